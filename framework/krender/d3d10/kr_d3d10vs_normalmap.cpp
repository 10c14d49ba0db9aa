/*
 * Generates, compiles and binds the vertex shader variants of normal-map configurations on
 * Direct3D 10. CreateVertexShaders builds one element list per configuration, then runs each
 * variant the configuration has through text generation, rewriting and compilation. The first
 * variant compiled also yields the input layout that the others share. Handles are kept in the
 * pointer fields of the configuration and its variants, and are cast back when used. For drawing,
 * ActivateDevice must come before SetShaderObject, because it picks the layout that
 * SetShaderObject writes to the device-state record.
 */
#include "kr_d3d10vs_normalmap.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kr_d3d10vs_normalmesh.h"
#include "kr_d3dvs_nmgen.h"
#include "kr_d3dvs_nmvertices.h"
#include "kr_renderd3d10.h"
#include "kr_vertexdeclarations.h"

#include <cstdint>

KR_D3D10VS_Normalmap* KR_D3D10VS_Normalmap::ourInstance = nullptr;

namespace
{
  void* locAsPointer(GPU_Handle aHandle) { return reinterpret_cast<void*>(uintptr_t(aHandle)); }
  // Reverses locAsPointer; a null pointer becomes handle 0, which the code here reads as no
  // object.
  GPU_Handle locAsHandle(const void* aPointer) { return GPU_Handle(reinterpret_cast<uintptr_t>(aPointer)); }

  // Maps a variant index to its record: 0 and up are the light variants, -1 is the vertex-color
  // variant and -2 the world-space one. Null means the configuration does not have that variant,
  // and callers skip it.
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

KR_D3D10VS_Normalmap::KR_D3D10VS_Normalmap() : myBoundShader(0), myBoundLayout(0)
{
}

KR_D3D10VS_Normalmap::~KR_D3D10VS_Normalmap()
{
  // Cleanup happens here because virtual calls made from a base class destructor would no longer
  // reach this class's ReleaseVertexShaders.
  ReleaseDeviceObjects();
  DropConfigurations();
  if (ourInstance == this)
    ourInstance = nullptr;
}

bool KR_D3D10VS_Normalmap::Create()
{
  // A second call keeps the existing instance and reports success.
  if (ourInstance)
    return true;
  ourInstance = new KR_D3D10VS_Normalmap();
  if (!ourInstance->CreateDeclarations())
  {
    ourInstance->Release();
    ourInstance = nullptr;
    return false;
  }
  return true;
}

void KR_D3D10VS_Normalmap::Destroy()
{
  if (!ourInstance)
    return;
  KR_D3D10VS_Normalmap* locShader = ourInstance;
  // Cleared before the release, so GetInstance already returns null while the shader is being torn
  // down.
  ourInstance = nullptr;
  locShader->Release();
}

KR_D3DVSDeviceFacts KR_D3D10VS_Normalmap::GetDeviceFacts() const
{
  KR_D3DVSDeviceFacts f;
  f.myVSVersion = GetShaderVersion();
  f.myMaxVSConstants = GetMaxConstants();
  f.myUseHLSL = true;
  f.myRendererType = 2;
  f.myD3DMajorVersion = 10;
  f.myUByte4Flag = true;
  return f;
}

bool KR_D3D10VS_Normalmap::CreateDeclarations()
{
  // The fixed element lists are the tables themselves; nothing is made on
  // the device until a configuration's first variant.
  myBoundShader = 0;
  myBoundLayout = 0;
  for (const KR_VertexElementEntry* locTable : {KR_D3DVS_NMVertices::ourPacked, KR_D3DVS_NMVertices::ourPackedColor,
                                                KR_D3DVS_NMVertices::ourRigid, KR_D3DVS_NMVertices::ourSkinned4})
  {
    // The built elements are thrown away and only success counts. A table that cannot be converted
    // thus fails Create at once, not at the first configuration that uses it.
    KR_D3D10InputElement locElements[KR_VertexDeclarations::MAX_ELEMENTS];
    int locCount = 0;
    if (!KR_VertexDeclarations::BuildD3D10FromEntries(locTable, locElements, &locCount))
    {
      KC_ERROR("TECHTEAM: A fixed input layout of the normal-map shader cannot be built");
      return false;
    }
  }
  return true;
}

GPU_Handle KR_D3D10VS_Normalmap::GetInputLayout(const KR_D3DVS_NMConfiguration& aConfiguration)
{
  return locAsHandle(aConfiguration.myVertexDeclaration);
}

// Takes one variant from generated text to a tracked shader. The caller must already have checked
// that the renderer and its device exist. The variant record is written only after the last step
// that can fail, so on failure it is unchanged.
bool KR_D3D10VS_Normalmap::CreateVariantShader(KR_D3DVS_NMConfiguration& aConfiguration,
                                               KR_D3DVS_NM_ShaderVariant& aVariant, int aVariantIndex,
                                               const KR_D3D10InputElement* someElements, int aNumElements)
{
  KR_RenderD3D10* locRender = KR_RenderD3D10::Get();
  KC_GrowingArray<char> locBuffer;
  locBuffer.SetCount(KR_D3DVS_NMGen::TEXT_BUFFER_SIZE);
  KR_D3DVS_NMGen locGenerator(aConfiguration.myConfig, aConfiguration.myVariants, GetDeviceFacts());
  if (!locGenerator.GenerateHLSL(aVariantIndex, locBuffer.GetBuffer()))
  {
    KC_ERROR("TECHTEAM: The normal-map vertex shader text of variant %d cannot be written", aVariantIndex);
    return false;
  }
  KC_String locText = locBuffer.GetBuffer();
  // The text is rewritten against the same element list that describes the layout, which keeps the
  // shader's inputs and the layout in agreement.
  if (!KR_VertexDeclarations::RewriteHLSL(locText, someElements, aNumElements))
  {
    KC_ERROR("TECHTEAM: The normal-map vertex shader text of variant %d cannot be rewritten for Direct3D 10",
             aVariantIndex);
    return false;
  }
  KC_String locErrors;
  const GPU_Handle locShader = locRender->CompileShaderCached(locText, GetSourceName(), "vs_4_0", &locErrors);
  if (!locShader)
  {
    KR_D3D10VS_NormalMesh::ReportCompileError(locText, locErrors);
    return false;
  }
  GPU_Device* locDevice = locRender->GetDevice();
  // Only the first variant finds this empty. Later ones reuse the layout, as their text was
  // rewritten for the same elements.
  if (!aConfiguration.myVertexDeclaration)
  {
    GPU_InputElement locGpu[KR_VertexDeclarations::MAX_ELEMENTS];
    for (int i = 0; i < aNumElements; ++i)
      locGpu[i] = GPU_InputElement{someElements[i].mySemanticName, someElements[i].mySemanticIndex,
                                   someElements[i].myFormat, someElements[i].myInputSlot, someElements[i].myByteOffset};
    const GPU_Handle locLayout = locDevice->CreateInputLayout(locGpu, uint32_t(aNumElements), locShader);
    if (!locLayout)
    {
      KC_ERROR("TECHTEAM: The input layout of the normal-map vertex shader cannot be made: %s",
               locDevice->GetLastError().c_str());
      // The shader is not yet stored in the variant, so ReleaseVertexShaders could not find it; it
      // has to be released here.
      locDevice->Release(locShader);
      return false;
    }
    aConfiguration.myVertexDeclaration = locAsPointer(locLayout);
    KR_RenderD3D::TrackResource(aConfiguration.myVertexDeclaration, "Normalmap VertexDeclNormal", __FILE__, __LINE__);
  }
  aVariant.myShaderObject = locAsPointer(locShader);
  KR_RenderD3D::TrackResource(aVariant.myShaderObject, "D3DVS_NormalMap vertex shader (HLSL)", __FILE__, __LINE__);
  return true;
}

// All or nothing: if one variant fails, those already made are released together with the layout.
bool KR_D3D10VS_Normalmap::CreateVertexShaders(KR_D3DVS_NMConfiguration& aConfiguration)
{
  KR_RenderD3D10* locRender = KR_RenderD3D10::Get();
  if (!locRender || !locRender->GetDevice())
  {
    KC_ERROR("TECHTEAM: The normal-map vertex shader cannot be compiled without a Direct3D 10 device");
    return false;
  }
  KR_D3D10InputElement locElements[KR_VertexDeclarations::MAX_ELEMENTS];
  int locCount = 0;
  if (!KR_D3DVS_NMVertices::BuildD3D10Layout(aConfiguration.myConfig, true, locElements, &locCount))
  {
    KC_ERROR("TECHTEAM: The input layout of a vertex format 0x%x of the normal-map shader cannot be built",
             aConfiguration.myConfig.myVertexFormatList[0]);
    return false;
  }
  for (int v = 0; v < KR_NM_NUM_LIGHT_VARIANTS + 2; ++v)
  {
    // With four light variants, v = 4 gives 4 - 1 - 4 = -1 and v = 5 gives -2.
    const int locIndex = v < KR_NM_NUM_LIGHT_VARIANTS ? v : KR_NM_NUM_LIGHT_VARIANTS - 1 - v;   // 0..3, -1, -2
    KR_D3DVS_NM_ShaderVariant* locRecord = locVariant(aConfiguration.myVariants, locIndex);
    if (locRecord && !CreateVariantShader(aConfiguration, *locRecord, locIndex, locElements, locCount))
    {
      ReleaseVertexShaders(aConfiguration);
      return false;
    }
  }
  return true;
}

void KR_D3D10VS_Normalmap::ReleaseVertexShaders(KR_D3DVS_NMConfiguration& aConfiguration)
{
  KR_RenderD3D10* locRender = KR_RenderD3D10::Get();
  GPU_Device* locDevice = locRender ? locRender->GetDevice() : nullptr;
  KR_D3D10DeviceState& s = KR_RenderD3D10::GetDeviceState();
  for (int v = 0; v < KR_NM_NUM_LIGHT_VARIANTS + 2; ++v)
  {
    const int locIndex = v < KR_NM_NUM_LIGHT_VARIANTS ? v : KR_NM_NUM_LIGHT_VARIANTS - 1 - v;
    KR_D3DVS_NM_ShaderVariant* locRecord = locVariant(aConfiguration.myVariants, locIndex);
    // Absent variants and empty records are passed over, so this also works on a configuration
    // that was only partly created.
    if (!locRecord || !locRecord->myShaderObject)
      continue;
    const GPU_Handle locShader = locAsHandle(locRecord->myShaderObject);
    KR_RenderD3D::UntrackResource(locRecord->myShaderObject);
    if (locDevice)
    {
      if (s.myVertexShader == locShader)
        s.myVertexShader = 0;
      locDevice->Release(locShader);
    }
    // Forgotten as well, so that a new object given the same handle value is not mistaken for the
    // one already bound.
    if (myBoundShader == locShader)
      myBoundShader = 0;
    locRecord->myShaderObject = nullptr;
  }
  if (aConfiguration.myVertexDeclaration)
  {
    const GPU_Handle locLayout = locAsHandle(aConfiguration.myVertexDeclaration);
    KR_RenderD3D::UntrackResource(aConfiguration.myVertexDeclaration);
    if (locDevice)
    {
      if (s.myInputLayout == locLayout)
        s.myInputLayout = 0;
      locDevice->Release(locLayout);
    }
    if (myBoundLayout == locLayout)
      myBoundLayout = 0;
    aConfiguration.myVertexDeclaration = nullptr;
  }
}

// Writes the record and marks it dirty only if the shader or layout differs, or if myBoundShader
// was reset. The layout comes from the last ActivateDevice.
void KR_D3D10VS_Normalmap::SetShaderObject(const KR_D3DVS_NM_ShaderVariant& aVariant)
{
  KR_D3D10DeviceState& s = KR_RenderD3D10::GetDeviceState();
  const GPU_Handle locShader = locAsHandle(aVariant.myShaderObject);
  if (s.myVertexShader != locShader || s.myInputLayout != myBoundLayout || myBoundShader != locShader)
  {
    s.myVertexShader = locShader;
    s.myInputLayout = myBoundLayout;
    s.myVertexShaderDirty = true;
    myBoundShader = locShader;
  }
}

void KR_D3D10VS_Normalmap::SetVertexShaderConstants(int aFirst, const float* someRegisters, int aCount)
{
  if (KR_RenderD3D10* locRender = KR_RenderD3D10::Get())
    if (aCount > 0)
      locRender->SetVertexShaderConstants(aFirst, someRegisters, aCount);
}

void KR_D3D10VS_Normalmap::ActivateDevice(bool aFirstFlag, const KR_D3DVS_NMConfiguration& aConfiguration)
{
  if (aFirstFlag)
    myBoundShader = 0;
  myBoundLayout = GetInputLayout(aConfiguration);
  KR_RenderD3D10::ourVertexShaderFogFlag = aConfiguration.myConfig.myFogFlag != 0;
}

void KR_D3D10VS_Normalmap::AfterConstants()
{
  // The generated constant block declares its bone array to the end of the
  // register file; OpenGL reads a block only from a buffer covering all of
  // it. (c0 is the shader's own (0, 2, 1, 0.5), not the clip projection.)
  KR_D3D10DeviceState& s = KR_RenderD3D10::GetDeviceState();
  const int locDeclaredEnd = GetMaxConstants();
  // The size only grows here. With 40 registers in use and a declared end of 256 it becomes 256;
  // an end above 256 leaves it alone.
  if (s.myConstantsSize < locDeclaredEnd && locDeclaredEnd <= 256)
  {
    s.myConstantsSize = locDeclaredEnd;
    s.myConstantsDirty = true;
  }
}
