/*
 * Holds the description of one render pass and owns the arrays and nested passes behind it. The
 * setters free what they replace, and deleting a pass also deletes its light-type variants and
 * sub-passes, which are passes themselves.
 */
#include "kr_surfacepass.h"

#include "kc_stringutils.h"

#include <cstring>

KR_SurfacePass::KR_SurfacePass()
  : myName{}, myAlphaTestFlag(false), myHasFadeBlend(false), myCustomFogColorFlag(false), myAlphaRef(0),
    myDepthWrite(DEPTHWRITE_DEFAULT), myFogColor(0), myTextureIndexRemapList(nullptr), myNumTextureIndexRemaps(0),
    myNumTextureIndexRemapEntries(0), myTextureIndexRemapKinds(nullptr),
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
  delete[] myTextureIndexRemapKinds;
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
  delete[] myTextureIndexRemapKinds;
  myTextureIndexRemapKinds = nullptr;
  if (aCount < 0)
    aCount = 0;
  // A count of 0 still gives a non-null pointer, which HasTextureIndexRemapList and
  // GetSampledStage take to mean that a list exists.
  myTextureIndexRemapList = new int[aCount > 0 ? aCount : 1];
  for (int i = 0; i < aCount; ++i)
    myTextureIndexRemapList[i] = someIndices[i];
  myNumTextureIndexRemaps = aCount;
  myNumTextureIndexRemapEntries = aCount;
}

void KR_SurfacePass::SetTextureIndexRemapEntries(const int* someIndices, const int* someKinds, int anEntryCount,
                                                 int aCountedEntries)
{
  if (anEntryCount < 0)
    anEntryCount = 0;
  // Has to run before the kinds are stored, because it deletes the old kinds and sets both counts
  // to anEntryCount.
  SetTextureIndexRemapList(someIndices, anEntryCount);
  myTextureIndexRemapKinds = new int[anEntryCount > 0 ? anEntryCount : 1];
  for (int i = 0; i < anEntryCount; ++i)
    myTextureIndexRemapKinds[i] = someKinds[i];
  // With 5 entries of which 3 are counted, the remap count is 3 and GetSampledStage(3) gives -1,
  // though the list still holds entry 3.
  myNumTextureIndexRemaps = aCountedEntries < 0 ? 0 : (aCountedEntries > anEntryCount ? anEntryCount : aCountedEntries);
}

int KR_SurfacePass::GetSampledStage(int aSampler) const
{
  // Without a list, sampler n reads stage n. With the list {2, 0}, sampler 0 reads stage 2 and
  // sampler 2 gives -1.
  if (!myTextureIndexRemapList)
    return aSampler;
  return aSampler >= 0 && aSampler < myNumTextureIndexRemaps ? myTextureIndexRemapList[aSampler] : -1;
}

void KR_SurfacePass::SetSubPasses(KR_SurfacePass** somePasses, int aCount)
{
  // The old passes go first, so somePasses must be neither the current array nor hold any of its
  // passes.
  for (int i = 0; i < myNumSubPasses; ++i)
    delete mySubPasses[i];
  delete[] mySubPasses;
  mySubPasses = somePasses;
  myNumSubPasses = somePasses ? aCount : 0;
}
