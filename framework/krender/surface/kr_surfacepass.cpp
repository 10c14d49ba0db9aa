#include "kr_surfacepass.h"

#include "kc_stringutils.h"

#include <cstring>

KR_SurfacePass::KR_SurfacePass()
  : myName{}, myAlphaTestFlag(false), myHasFadeBlend(false), myCustomFogColorFlag(false), myAlphaRef(0),
    myDepthWrite(DEPTHWRITE_DEFAULT), myFogColor(0), myTextureIndexRemapList(nullptr), myNumTextureIndexRemaps(0),
    mySrcBlend(BLEND_ONE), myDstBlend(BLEND_ZERO), myFadeSrcBlend(BLEND_SRCALPHA), myFadeDstBlend(BLEND_INVSRCALPHA),
    myAlphaFunc(7), myColorWriteDefault(true), myColorWrite{true, true, true, false}, myDepthBiasDefault(true),
    myDepthBias(0.0f), mySlopeScaledDepthBias(0.0f), myShaderType(KR_SURSHADERTYPE_ASM), myShaderProfile("ps_0_0"),
    myConstants(0, 4), myLightTypePasses{nullptr, nullptr, nullptr}, mySubPasses(nullptr), myNumSubPasses(0),
    myRenderSpecificData(nullptr)
{
}

KR_SurfacePass::~KR_SurfacePass()
{
  delete[] myTextureIndexRemapList;
  for (KR_SurfacePass*& locVariant : myLightTypePasses)
  {
    delete locVariant;
    locVariant = nullptr;
  }
  SetSubPasses(nullptr, 0);
}

void KR_SurfacePass::SetName(const char* aName)
{
  KC_SFormat(myName, sizeof(myName), "%s", aName ? aName : "");
}

void KR_SurfacePass::SetTextureIndexRemapList(const int* someIndices, int aCount)
{
  delete[] myTextureIndexRemapList;
  if (aCount < 0)
    aCount = 0;
  myTextureIndexRemapList = new int[aCount > 0 ? aCount : 1];
  for (int i = 0; i < aCount; ++i)
    myTextureIndexRemapList[i] = someIndices[i];
  myNumTextureIndexRemaps = aCount;
}

int KR_SurfacePass::GetSampledStage(int aSampler) const
{
  if (!myTextureIndexRemapList)
    return aSampler;
  return aSampler >= 0 && aSampler < myNumTextureIndexRemaps ? myTextureIndexRemapList[aSampler] : -1;
}

void KR_SurfacePass::SetSubPasses(KR_SurfacePass** somePasses, int aCount)
{
  for (int i = 0; i < myNumSubPasses; ++i)
    delete mySubPasses[i];
  delete[] mySubPasses;
  mySubPasses = somePasses;
  myNumSubPasses = somePasses ? aCount : 0;
}
