/*
 * Supplies the Direct3D 9 side of the normal-map vertex shader: vertex declarations, generated
 * shader texts and the device state they need. Create builds the single instance with its fixed
 * declarations; CreateVertexShaders then gives a configuration a declaration and one text per
 * variant it has, and ReleaseVertexShaders takes both away again. ActivateDevice selects the
 * declaration and sets texture stages and fog, and SetShaderObject selects the text. The two bound
 * pointers are borrowed from configurations or the fixed table, so they are cleared before what
 * they point to is deleted.
 */
#include "kr_d3d9vs_normalmap.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kr_d3dvs_nmgen.h"
#include "kr_d3dvs_nmvertices.h"
#include "kr_renderd3d9.h"

KR_D3D9VS_Normalmap* KR_D3D9VS_Normalmap::ourInstance = nullptr;
// Read through GetDeviceFacts when texts are generated, so a change affects later texts and leaves
// existing ones as they are.
bool KR_D3D9VS_Normalmap::ourUseHLSL = false;

namespace
{
  // Direct3D 9 state numbers.
  enum
  {
    locTSS_TEXCOORDINDEX = 11,
    locTSS_TEXTURETRANSFORMFLAGS = 24,
    locRS_FOGENABLE = 28,
    locTTFF_PROJECTED = 256,
  };

  // Maps a variant index to its record: 0 and up are the light variants, -1 the vertex colour one,
  // -2 the world space one. The last two give null unless the configuration has them, and callers
  // skip a null record.
  KR_D3DVS_NM_ShaderVariant* locVariant(KR_D3DVS_NM_Variants& someVariants, int anIndex)
  {
    if (anIndex >= 0 && anIndex < KR_NM_NUM_LIGHT_VARIANTS)
      return &someVariants.myVariants[anIndex];
    if (anIndex == -1 && someVariants.myHasVertexColor)
      return &someVariants.myVertexColorVariant;
    if (anIndex == -2 && someVariants.myHasWorldSpace)
      return &someVariants.myWorldSpaceVariant;
    return nullptr;
  }
}

KR_D3D9VS_Normalmap::KR_D3D9VS_Normalmap()
  : myBoundDeclaration(nullptr), myBoundShader(nullptr), myDeclarationChanges(0)
{
}

KR_D3D9VS_Normalmap::~KR_D3D9VS_Normalmap()
{
  ReleaseDeviceObjects();
  DropConfigurations();
  // Another instance may have taken the static pointer by now, so it is cleared only if it still
  // names this object.
  if (ourInstance == this)
    ourInstance = nullptr;
}

bool KR_D3D9VS_Normalmap::Create()
{
  if (ourInstance)
    return true;
  ourInstance = new KR_D3D9VS_Normalmap();
  if (!ourInstance->CreateDeclarations())
  {
    // A failed build leaves no half-made instance behind, so a later Create starts afresh instead
    // of returning true early.
    ourInstance->Release();
    ourInstance = nullptr;
    return false;
  }
  return true;
}

void KR_D3D9VS_Normalmap::Destroy()
{
  if (!ourInstance)
    return;
  KR_D3D9VS_Normalmap* locShader = ourInstance;
  // Cleared before Release, so code that runs during the release already finds no instance.
  ourInstance = nullptr;
  locShader->Release();
}

KR_D3DVSDeviceFacts KR_D3D9VS_Normalmap::GetDeviceFacts() const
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

bool KR_D3D9VS_Normalmap::CreateDeclarations()
{
  myBoundDeclaration = nullptr;
  myBoundShader = nullptr;
  // The order has to match the LAYOUT_ constants, since CreateVertexShaders picks entries of
  // myFixed by them.
  const KR_VertexElementEntry* locTables[NUM_LAYOUTS] = {KR_D3DVS_NMVertices::ourPacked,
                                                         KR_D3DVS_NMVertices::ourPackedColor,
                                                         KR_D3DVS_NMVertices::ourSkinned4, KR_D3DVS_NMVertices::ourRigid};
  for (int i = 0; i < NUM_LAYOUTS; ++i)
    if (!KR_VertexDeclarations::BuildD3D9FromEntries(locTables[i], myFixed[i].myElements, &myFixed[i].myCount))
    {
      KC_ERROR("TECHTEAM: A fixed declaration of the normal-map shader (D3DVS_NormalMap vertex declaration %d) "
               "cannot be built",
               i);
      return false;
    }
  return true;
}

bool KR_D3D9VS_Normalmap::IsFixedDeclaration(const KR_D3D9VS_NMDeclaration* aDeclaration) const
{
  // Fixed declarations are elements of this object's own array, so the address alone tells them
  // from the heap ones that a configuration owns.
  return aDeclaration >= &myFixed[0] && aDeclaration < &myFixed[NUM_LAYOUTS];
}

bool KR_D3D9VS_Normalmap::CreateVertexShaders(KR_D3DVS_NMConfiguration& aConfiguration)
{
  const KR_D3DVSNMConfigData& c = aConfiguration.myConfig;
  // Taken once before the loop, so all variants of a configuration are generated in the same
  // language.
  const KR_D3DVSDeviceFacts locFacts = GetDeviceFacts();
  if (!aConfiguration.myVertexDeclaration)
  {
    // The layouts are compared by table address, not by content. A configuration that matches none
    // of the four gets its own heap declaration, which ReleaseVertexShaders deletes.
    const KR_VertexElementEntry* locTable = KR_D3DVS_NMVertices::GetFixedLayout(c);
    if (locTable == KR_D3DVS_NMVertices::ourPacked)
      aConfiguration.myVertexDeclaration = &myFixed[LAYOUT_PACKED];
    else if (locTable == KR_D3DVS_NMVertices::ourPackedColor)
      aConfiguration.myVertexDeclaration = &myFixed[LAYOUT_PACKEDCOLOR];
    else if (locTable == KR_D3DVS_NMVertices::ourSkinned4)
      aConfiguration.myVertexDeclaration = &myFixed[LAYOUT_SKINNED4];
    else if (locTable == KR_D3DVS_NMVertices::ourRigid)
      aConfiguration.myVertexDeclaration = &myFixed[LAYOUT_RIGID];
    else
    {
      KR_D3D9VS_NMDeclaration* locOwn = new KR_D3D9VS_NMDeclaration;
      if (!KR_VertexDeclarations::BuildD3D9FromFormats(c.myNumStreams, c.myVertexFormatList, locFacts.myUByte4Flag,
                                                       locOwn->myElements, &locOwn->myCount))
      {
        KC_ERROR("TECHTEAM: The declaration of a vertex format 0x%x of the normal-map shader cannot be built",
                 c.myVertexFormatList[0]);
        delete locOwn;
        return false;
      }
      aConfiguration.myVertexDeclaration = locOwn;
    }
  }
  KC_ASSERT(aConfiguration.myVertexDeclaration && "myVertexDeclaration");
  // One buffer serves all variants; each text is copied into its own KC_String before the next one
  // overwrites it.
  KC_GrowingArray<char> locBuffer;
  locBuffer.SetCount(KR_D3DVS_NMGen::TEXT_BUFFER_SIZE);
  for (int v = 0; v < KR_NM_NUM_LIGHT_VARIANTS + 2; ++v)
  {
    const int locIndex = v < KR_NM_NUM_LIGHT_VARIANTS ? v : KR_NM_NUM_LIGHT_VARIANTS - 1 - v;   // 0..3, -1, -2
    KR_D3DVS_NM_ShaderVariant* locRecord = locVariant(aConfiguration.myVariants, locIndex);
    if (!locRecord)
      continue;
    KR_D3DVS_NMGen locGenerator(c, aConfiguration.myVariants, locFacts);
    const bool locWritten = locFacts.myUseHLSL ? locGenerator.GenerateHLSL(locIndex, locBuffer.GetBuffer())
                                               : locGenerator.GenerateAsm(locIndex, locBuffer.GetBuffer());
    if (!locWritten)
    {
      KC_ERROR("error in surface vertex shader: the normal-map text of variant %d cannot be written", locIndex);
      // Variants finished before the failing one are already stored in their records, so this call
      // frees them together with the declaration.
      ReleaseVertexShaders(aConfiguration);
      return false;
    }
    KC_String* locShader = new KC_String(locBuffer.GetBuffer());
    // The record owns the string through an untyped pointer. ReleaseVertexShaders casts it back to
    // KC_String to delete it, so the type stored here and the cast there must agree.
    locRecord->myShaderObject = locShader;
    KR_RenderD3D::TrackResource(locShader,
                                locFacts.myUseHLSL ? "D3DVS_NormalMap vertex shader (HLSL)"
                                                   : "D3DVS_NormalMap vertex shader",
                                __FILE__, __LINE__);
  }
  return true;
}

void KR_D3D9VS_Normalmap::ReleaseVertexShaders(KR_D3DVS_NMConfiguration& aConfiguration)
{
  for (int v = 0; v < KR_NM_NUM_LIGHT_VARIANTS + 2; ++v)
  {
    // The same index walk as in CreateVertexShaders. With four light variants, v = 4 gives 4 - 1 -
    // 4 = -1 and v = 5 gives -2.
    const int locIndex = v < KR_NM_NUM_LIGHT_VARIANTS ? v : KR_NM_NUM_LIGHT_VARIANTS - 1 - v;
    KR_D3DVS_NM_ShaderVariant* locRecord = locVariant(aConfiguration.myVariants, locIndex);
    if (!locRecord || !locRecord->myShaderObject)
      continue;
    KC_String* locShader = static_cast<KC_String*>(locRecord->myShaderObject);
    KR_RenderD3D::UntrackResource(locShader);
    // A stale pointer could match a new string allocated at the same address, so it is dropped
    // before the delete.
    if (myBoundShader == locShader)
      myBoundShader = nullptr;
    delete locShader;
    locRecord->myShaderObject = nullptr;
  }
  KR_D3D9VS_NMDeclaration* locDeclaration = static_cast<KR_D3D9VS_NMDeclaration*>(aConfiguration.myVertexDeclaration);
  // Only a declaration made for this configuration is deleted; the fixed ones are shared and live
  // as long as this object.
  if (locDeclaration && !IsFixedDeclaration(locDeclaration))
  {
    if (myBoundDeclaration == locDeclaration)
      myBoundDeclaration = nullptr;
    delete locDeclaration;
  }
  aConfiguration.myVertexDeclaration = nullptr;
}

void KR_D3D9VS_Normalmap::SetShaderObject(const KR_D3DVS_NM_ShaderVariant& aVariant)
{
  const KC_String* locShader = GetShaderText(aVariant);
  // Only the pointer is recorded; no call goes to the device here.
  if (locShader != myBoundShader)
    myBoundShader = locShader;
}

void KR_D3D9VS_Normalmap::SetVertexShaderConstants(int aFirst, const float* someRegisters, int aCount)
{
  if (KR_RenderD3D9* locRender = KR_RenderD3D9::Get())
    if (aCount > 0)
      locRender->SetVertexShaderConstants(aFirst, someRegisters, aCount);
}

void KR_D3D9VS_Normalmap::ActivateDevice(bool aFirstFlag, const KR_D3DVS_NMConfiguration& aConfiguration)
{
  KR_RenderD3D9* locRender = KR_RenderD3D9::Get();
  if (aFirstFlag)
  {
    // Forgetting the bound pointers makes the declaration test below start from null, whatever was
    // bound earlier. Each of the eight stages is also set to read the texture coordinate set of
    // its own number.
    myBoundDeclaration = nullptr;
    myBoundShader = nullptr;
    if (locRender)
      for (int s = 0; s < 8; ++s)
        locRender->SetTextureStageState(s, locTSS_TEXCOORDINDEX, uint32_t(s));
  }
  const KR_D3D9VS_NMDeclaration* locDeclaration = GetDeclaration(aConfiguration);
  // Compared by address, so the counter rises only when the declaration differs from the one bound
  // last. This is done even without a renderer.
  if (locDeclaration != myBoundDeclaration)
  {
    myBoundDeclaration = locDeclaration;
    ++myDeclarationChanges;
  }
  if (!locRender)
    return;
  // oT<stage> is output slot stage + 2; screen and light projections divide.
  const KR_D3DVSNMConfigData& c = aConfiguration.myConfig;
  // All eight stages are written on each call, so a projected flag from the previous configuration
  // can't linger. Stage 0 takes its code from myOutputs[2]; a stage whose slot lies past the last
  // output uses code 0.
  for (int s = 0; s < 8; ++s)
  {
    const int locCode = s + 2 < KR_VS_NUM_OUTPUTS ? c.myOutputs[s + 2] : 0;
    const bool locProjected = locCode == KR_NMOUT_SCREENUV || locCode == KR_NMOUT_LIGHTPROJECTION;
    locRender->SetTextureStageState(s, locTSS_TEXTURETRANSFORMFLAGS, locProjected ? uint32_t(locTTFF_PROJECTED) : 0u);
  }
  locRender->SetRenderState(locRS_FOGENABLE, uint32_t(c.myFogFlag != 0));
}
