/*
 * Turns each variant of a vertex-shader configuration into generated text, keeps that text as the
 * variant's shader object, and passes stage states, fog and constants to the Direct3D 9 renderer.
 * PrepareLayout gives a configuration its vertex elements and CreateVertexShader gives a variant
 * its text, both led by the facts the shader reports about the device. The bound pointers only
 * borrow objects that configurations hold, so they are cleared when declarations are rebuilt and
 * when activation starts afresh. A single shader instance lives between Create and Destroy.
 */
#include "kr_d3d9vs_normalmesh.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kr_d3dvs_normalmeshgen.h"
#include "kr_renderd3d9.h"


KR_D3D9VS_NormalMesh* KR_D3D9VS_NormalMesh::ourInstance = nullptr;
bool KR_D3D9VS_NormalMesh::ourUseHLSL = false;

namespace
{
  // Direct3D 9 state numbers.
  enum
  {
    locTSS_TEXCOORDINDEX = 11,
    locTSS_TEXTURETRANSFORMFLAGS = 24,
    locRS_FOGENABLE = 28,
    // Direct3D 9's projected flag: the coordinates are divided by their last component before the
    // lookup.
    locTTFF_PROJECTED = 256,
  };
}

// ---- Configurations ------------------------------------------------------------------------------

KR_D3D9VS_CompiledVertexShaderData::KR_D3D9VS_CompiledVertexShaderData(KR_D3DVS_NormalMesh& anOwner)
  : KR_D3DVS_CompiledVertexShaderData(anOwner), myDeclarationCount(0), myFixedDeclarationFlag(false)
{
}

KR_D3D9VS_CompiledVertexShaderData::~KR_D3D9VS_CompiledVertexShaderData()
{
  // Released here, while this class's overrides are still in force; from the base destructor a
  // virtual call could no longer reach ReleaseShaderObject below.
  ReleaseVertexShaders();
}

bool KR_D3D9VS_CompiledVertexShaderData::PrepareLayout()
{
  const KR_D3DVSConfigData& c = myConfig;
  // A packed layout needs the packed flag set, the unpacked flag clear and a position kind other
  // than KR_XYZ_TRANSFORM_NORMAL. With both flags set, the elements come from the vertex formats
  // instead.
  myFixedDeclarationFlag = (c.myFlags & KR_VSFLAG_PACKED) && !(c.myFlags & KR_VSFLAG_UNPACKED) &&
                           c.myXYZW != KR_XYZ_TRANSFORM_NORMAL;
  bool locOk;
  if (myFixedDeclarationFlag)
  {
    // Skinning is tested first, so a skinned configuration gets ourSkinned4 even if it also needs
    // vertex colour.
    const KR_VertexElementEntry* locTable =
      c.myXYZW == KR_XYZ_TRANSFORM_SKINNED4       ? KR_VertexDeclarations::ourSkinned4
      : KR_D3DVS_NormalMeshGen::NeedsVertexColor(c) ? KR_VertexDeclarations::ourPacked2Color
                                                    : KR_VertexDeclarations::ourPacked2;
    locOk = KR_VertexDeclarations::BuildD3D9FromEntries(locTable, myDeclaration, &myDeclarationCount);
  }
  else
    locOk = KR_VertexDeclarations::BuildD3D9FromFormats(c.myNumStreams, c.myVertexFormatList,
                                                        myOwner.GetDeviceFacts().myUByte4Flag, myDeclaration,
                                                        &myDeclarationCount);
  if (!locOk)
    KC_ERROR("TECHTEAM: The declaration of a vertex format 0x%x of the standard shader cannot be built",
             c.myVertexFormatList[0]);
  KC_ASSERT(locOk && "myVertexDeclaration");
  return locOk;
}

bool KR_D3D9VS_CompiledVertexShaderData::CreateVertexShader(KR_D3DVS_ShaderVariant& aVariant, int aLightConfig)
{
  // Taken once, so the generator, the choice of language and the tracking label agree even if
  // ourUseHLSL is switched later.
  const KR_D3DVSDeviceFacts locFacts = myOwner.GetDeviceFacts();
  KC_GrowingArray<char> locBuffer;
  locBuffer.SetCount(KR_D3DVS_NormalMeshGen::TEXT_BUFFER_SIZE);
  KR_D3DVS_NormalMeshGen locGenerator(myConfig, locFacts);
  const bool locWritten = locFacts.myUseHLSL ? locGenerator.GenerateHLSL(aLightConfig, aVariant, locBuffer.GetBuffer())
                                             : locGenerator.GenerateAsm(aLightConfig, aVariant, locBuffer.GetBuffer());
  if (!locWritten)
  {
    KC_ERROR("error in surface vertex shader: the text of variant %d cannot be written", aLightConfig);
    return false;
  }
  // The variant holds this string as an untyped pointer until ReleaseShaderObject untracks and
  // deletes it.
  KC_String* locShader = new KC_String(locBuffer.GetBuffer());
  aVariant.myShaderObject = locShader;
  KR_RenderD3D::TrackResource(locShader,
                              locFacts.myUseHLSL ? "D3DVS_NormalMap vertex shader (HLSL)" : "D3DVS_NormalMap vertex shader",
                              __FILE__, __LINE__);
  return true;
}

// The cast back to KC_String is required: deleting through a void pointer would not run the
// string's destructor.
void KR_D3D9VS_CompiledVertexShaderData::ReleaseShaderObject(void* aShader)
{
  KR_RenderD3D::UntrackResource(aShader);
  delete static_cast<KC_String*>(aShader);
}

void KR_D3D9VS_CompiledVertexShaderData::ReleaseVertexShaders()
{
  ReleaseVariantShaders();
}

// ---- The shader ----------------------------------------------------------------------------------

KR_D3D9VS_NormalMesh::KR_D3D9VS_NormalMesh()
  : myBoundDeclaration(nullptr), myBoundShader(nullptr), myDeclarationChanges(0)
{
}

KR_D3D9VS_NormalMesh::~KR_D3D9VS_NormalMesh()
{
  if (ourInstance == this)
    ourInstance = nullptr;
}

// Calling again while an instance exists succeeds without building anything. If the declarations
// fail, the instance is released and the pointer cleared, so a later call can try anew.
bool KR_D3D9VS_NormalMesh::Create()
{
  if (ourInstance)
    return true;
  ourInstance = new KR_D3D9VS_NormalMesh();
  if (!ourInstance->CreateDeclarations())
  {
    ourInstance->Release();
    ourInstance = nullptr;
    return false;
  }
  return true;
}

void KR_D3D9VS_NormalMesh::Destroy()
{
  if (!ourInstance)
    return;
  KR_D3D9VS_NormalMesh* locShader = ourInstance;
  // Cleared before Release, so GetInstance already gives null while the object is being let go.
  ourInstance = nullptr;
  locShader->Release();
}

KR_D3DVSDeviceFacts KR_D3D9VS_NormalMesh::GetDeviceFacts() const
{
  KR_D3DVSDeviceFacts f;
  f.myVSVersion = GetShaderVersion();
  f.myMaxVSConstants = GetMaxConstants();
  f.myUseHLSL = ourUseHLSL;
  f.myRendererType = 1;
  f.myD3DMajorVersion = 9;
  f.myUByte4Flag = true;
  return f;
}

bool KR_D3D9VS_NormalMesh::CreateDeclarations()
{
  // Reset before the base class builds, so that no pointer to an earlier configuration or text
  // survives as bound.
  myBoundDeclaration = nullptr;
  myBoundShader = nullptr;
  return KR_D3DVS_NormalMesh::CreateDeclarations();
}

KR_D3DVS_CompiledVertexShaderData* KR_D3D9VS_NormalMesh::NewCompiledShader()
{
  return new KR_D3D9VS_CompiledVertexShaderData(*this);
}

void KR_D3D9VS_NormalMesh::SetShaderObject(const KR_D3DVS_ShaderVariant& aVariant, KR_D3DVS_CompiledVertexShaderData&)
{
  const KC_String* locShader = KR_D3D9VS_CompiledVertexShaderData::GetShaderText(aVariant);
  if (locShader != myBoundShader)
    myBoundShader = locShader;
}

void KR_D3D9VS_NormalMesh::ActivateDevice(bool aFirstFlag, KR_D3DVS_CompiledVertexShaderData* aConfig,
                                          const KR_D3DVS_CompiledVertexShaderData* aPrevious)
{
  KR_RenderD3D9* locRender = KR_RenderD3D9::Get();
  if (aFirstFlag)
  {
    myBoundDeclaration = nullptr;
    myBoundShader = nullptr;
    if (locRender)
      for (int s = 0; s < 8; ++s)
        locRender->SetTextureStageState(s, locTSS_TEXCOORDINDEX, uint32_t(s));
  }
  const KR_D3D9VS_CompiledVertexShaderData* locConfig = static_cast<KR_D3D9VS_CompiledVertexShaderData*>(aConfig);
  // The configuration's address stands for its declaration. Activating A, A, then B, with the
  // first flag only on the first call, counts two changes.
  if (locConfig != myBoundDeclaration)
  {
    myBoundDeclaration = locConfig;
    ++myDeclarationChanges;
  }
  if (!locRender)
    return;
  // Without a previous configuration all eight stages count as used, so every stage beyond the new
  // ones is reset.
  const int locPreviousStages = aPrevious ? aPrevious->myConfig.myNumTextureStages : 8;
  const bool locSpecial = GetViewSelector() != 0;
  const int locStages = locSpecial ? 0 : aConfig->myConfig.myNumTextureStages;
  for (int s = 0; s < locStages && s < 8; ++s)
    locRender->SetTextureStageState(
      s, locTSS_TEXTURETRANSFORMFLAGS,
      (aConfig->myConfig.myTextureStageGen[s] & KR_STAGEGEN_PROJECTED) ? uint32_t(locTTFF_PROJECTED) : 0u);
  // Clears what the previous configuration may have left: going from 5 stages to 2 sets stages 0
  // and 1 above and zeroes 2, 3 and 4 here. A non-zero view selector uses no stages and turns fog
  // off.
  for (int s = locStages; s < locPreviousStages && s < 8; ++s)
    locRender->SetTextureStageState(s, locTSS_TEXTURETRANSFORMFLAGS, 0);
  locRender->SetRenderState(locRS_FOGENABLE, locSpecial ? 0u : uint32_t(aConfig->myConfig.myFogFlag));
}

void KR_D3D9VS_NormalMesh::UploadConstants(int aFirst, const float* someValues, int aCount)
{
  if (KR_RenderD3D9* locRender = KR_RenderD3D9::Get())
    locRender->SetVertexShaderConstants(aFirst, someValues, aCount);
}
