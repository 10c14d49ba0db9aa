/*
 * Compiles the standard vertex shader's variants for Direct3D 10 and binds them with their layout.
 * Each KR_D3D10VS_CompiledVertexShaderData holds the element list, the input layout and the
 * variants of one configuration. PrepareLayout must fill the element list before
 * CreateVertexShader uses it, both to rewrite the text and to make the layout.
 * KR_D3D10VS_NormalMesh is the single shader object: it creates those configurations, writes the
 * chosen variant to the shared device-state record and uploads constants. SetShaderObject also
 * works out how many registers the variant declares, which UpdateClipProjection needs later.
 */
#include "kr_d3d10vs_normalmesh.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kr_d3dvs_normalmeshgen.h"
#include "kr_renderd3d10.h"

#include <cstdint>

KR_D3D10VS_NormalMesh* KR_D3D10VS_NormalMesh::ourInstance = nullptr;

namespace
{
  void* locAsPointer(GPU_Handle aHandle) { return reinterpret_cast<void*>(uintptr_t(aHandle)); }
  GPU_Handle locAsHandle(const void* aPointer) { return GPU_Handle(reinterpret_cast<uintptr_t>(aPointer)); }

  // The numbered listing of a text that did not compile, and the part from
  // "// Code start" on.
  void locReportCompileError(const char* aText, const char* anError)
  {
    KC_String locListing;
    int locNumber = 0;
    const char* p = aText;
    while (*p)
    {
      const char* locEnd = p;
      while (*locEnd && *locEnd != '\n')
        ++locEnd;
      KC_String locLine;
      // The text "a\nb" becomes " 1: a" and " 2: b". The precision limits the print to this line,
      // since the text is not terminated at its end.
      locLine.Format("%2d: %.*s\n", ++locNumber, int(locEnd - p), p);
      locListing += locLine;
      // Steps over the newline, or stays on the terminator after a last line without one, which
      // ends the loop.
      p = *locEnd ? locEnd + 1 : locEnd;
    }
    locListing += "\n\nERROR MSG: ";
    locListing += anError;
    // Searched after the error was appended, so the part cut out by Mid still ends with the
    // message. Without the marker the whole listing is reported.
    const int locStart = locListing.Find("// Code start");
    KC_ERROR("%s", anError);
    KC_ERROR("%s", aText);
    KC_ERROR("Shader ERROR: %s", static_cast<const char*>(locStart >= 0 ? locListing.Mid(locStart) : locListing));
  }
}

// Makes the local reporter available to the normal-map shader, whose compile errors are reported
// the same way.
void KR_D3D10VS_NormalMesh::ReportCompileError(const char* aText, const char* anError)
{
  locReportCompileError(aText, anError);
}

// ---- Configurations ------------------------------------------------------------------------------

KR_D3D10VS_CompiledVertexShaderData::KR_D3D10VS_CompiledVertexShaderData(KR_D3DVS_NormalMesh& anOwner)
  : KR_D3DVS_CompiledVertexShaderData(anOwner), myInputLayout(0), myElementCount(0)
{
}

KR_D3D10VS_CompiledVertexShaderData::~KR_D3D10VS_CompiledVertexShaderData()
{
  // Called here because this class's ReleaseShaderObject is out of reach once the base destructor
  // runs.
  ReleaseVertexShaders();
}

// Chooses the vertex elements for the configuration. No layout object is made yet, because that
// needs a compiled shader; CreateVertexShader makes it with the first variant.
bool KR_D3D10VS_CompiledVertexShaderData::PrepareLayout()
{
  const KR_D3DVSConfigData& c = myConfig;
  if (myInputLayout)
  {
    KR_RenderD3D10* locRender = KR_RenderD3D10::Get();
    if (locRender && locRender->GetDevice())
      locRender->GetDevice()->Release(myInputLayout);
    myInputLayout = 0;
  }
  // The fixed tables serve only packed vertices without the unpacked flag and with a transform
  // other than KR_XYZ_TRANSFORM_NORMAL. Everything else, including a configuration with both
  // flags, is built from its own format list.
  const bool locFixed = (c.myFlags & KR_VSFLAG_PACKED) && !(c.myFlags & KR_VSFLAG_UNPACKED) &&
                        c.myXYZW != KR_XYZ_TRANSFORM_NORMAL;
  bool locOk;
  if (locFixed)
  {
    // Skinning is tested first, so a four-bone configuration gets ourSkinned4 whether or not it
    // needs vertex color.
    const KR_VertexElementEntry* locTable =
      c.myXYZW == KR_XYZ_TRANSFORM_SKINNED4       ? KR_VertexDeclarations::ourSkinned4
      : KR_D3DVS_NormalMeshGen::NeedsVertexColor(c) ? KR_VertexDeclarations::ourPacked2Color
                                                    : KR_VertexDeclarations::ourPacked2;
    locOk = KR_VertexDeclarations::BuildD3D10FromEntries(locTable, myElements, &myElementCount);
  }
  else
    locOk = KR_VertexDeclarations::BuildD3D10FromFormats(c.myNumStreams, c.myVertexFormatList, true, myElements,
                                                         &myElementCount);
  if (!locOk)
    KC_ERROR("TECHTEAM: The input layout of a vertex format 0x%x of the standard shader cannot be built",
             c.myVertexFormatList[0]);
  return locOk;
}

bool KR_D3D10VS_CompiledVertexShaderData::CreateVertexShader(KR_D3DVS_ShaderVariant& aVariant, int aLightConfig)
{
  KR_RenderD3D10* locRender = KR_RenderD3D10::Get();
  const KR_D3DVSDeviceFacts locFacts = myOwner.GetDeviceFacts();
  // KR_D3D10VS_NormalMesh reports HLSL as on, so this stops only an owner that reports otherwise.
  if (!locFacts.myUseHLSL)
  {
    KC_ASSERT(0 && "asm shaders not supported in dx10");
    return false;
  }
  if (!locRender || !locRender->GetDevice())
  {
    KC_ERROR("TECHTEAM: The standard vertex shader cannot be compiled without a Direct3D 10 device");
    return false;
  }
  KC_GrowingArray<char> locBuffer;
  locBuffer.SetCount(KR_D3DVS_NormalMeshGen::TEXT_BUFFER_SIZE);
  KR_D3DVS_NormalMeshGen locGenerator(myConfig, locFacts);
  if (!locGenerator.GenerateHLSL(aLightConfig, aVariant, locBuffer.GetBuffer()))
  {
    KC_ERROR("TECHTEAM: The standard vertex shader text of variant %d cannot be written", aLightConfig);
    return false;
  }
  KC_String locText = locBuffer.GetBuffer();
  if (!KR_VertexDeclarations::RewriteHLSL(locText, myElements, myElementCount))
  {
    KC_ERROR("TECHTEAM: The standard vertex shader text of variant %d cannot be rewritten for Direct3D 10",
             aLightConfig);
    return false;
  }
  KC_String locErrors;
  const GPU_Handle locShader =
    locRender->CompileShaderCached(locText, KR_D3D10VS_NormalMesh::GetSourceName(), "vs_4_0", &locErrors);
  if (!locShader)
  {
    locReportCompileError(locText, locErrors);
    return false;
  }
  GPU_Device* locDevice = locRender->GetDevice();
  // Made once per configuration; the following variants find it set and share it.
  if (!myInputLayout)
  {
    GPU_InputElement locGpu[KR_VertexDeclarations::MAX_ELEMENTS];
    for (int i = 0; i < myElementCount; ++i)
      locGpu[i] = GPU_InputElement{myElements[i].mySemanticName, myElements[i].mySemanticIndex, myElements[i].myFormat,
                                   myElements[i].myInputSlot, myElements[i].myByteOffset};
    myInputLayout = locDevice->CreateInputLayout(locGpu, uint32_t(myElementCount), locShader);
    if (!myInputLayout)
    {
      KC_ERROR("TECHTEAM: The input layout of the standard vertex shader cannot be made: %s",
               locDevice->GetLastError().c_str());
      // Nothing else holds this shader yet, so leaving without a release would leak it.
      locDevice->Release(locShader);
      return false;
    }
    KR_RenderD3D::TrackResource(locAsPointer(myInputLayout), "Normalmap", __FILE__, __LINE__);
  }
  KC_ASSERT(myInputLayout && "myVertexDeclaration");
  aVariant.myShaderObject = locAsPointer(locShader);
  KR_RenderD3D::TrackResource(aVariant.myShaderObject, "D3DVS_NormalMesh vertex shader (HLSL)", __FILE__, __LINE__);
  return true;
}

// Frees one variant's shader. Without a device it is only taken off the tracking list.
void KR_D3D10VS_CompiledVertexShaderData::ReleaseShaderObject(void* aShader)
{
  KR_RenderD3D::UntrackResource(aShader);
  KR_RenderD3D10* locRender = KR_RenderD3D10::Get();
  if (locRender && locRender->GetDevice())
    locRender->GetDevice()->Release(locAsHandle(aShader));
}

void KR_D3D10VS_CompiledVertexShaderData::ReleaseVertexShaders()
{
  if (myInputLayout)
  {
    KR_RenderD3D::UntrackResource(locAsPointer(myInputLayout));
    KR_RenderD3D10* locRender = KR_RenderD3D10::Get();
    if (locRender && locRender->GetDevice())
    {
      // The record must not keep naming a layout that is about to be released.
      if (KR_RenderD3D10::GetDeviceState().myInputLayout == myInputLayout)
        KR_RenderD3D10::GetDeviceState().myInputLayout = 0;
      locRender->GetDevice()->Release(myInputLayout);
    }
    // Zeroed so that a repeated call, such as the destructor's, does not release it twice.
    myInputLayout = 0;
  }
  ReleaseVariantShaders();
}

// ---- The shader ----------------------------------------------------------------------------------

KR_D3D10VS_NormalMesh::KR_D3D10VS_NormalMesh() : myBoundShader(0), myDeclaredEnd(1)
{
}

KR_D3D10VS_NormalMesh::~KR_D3D10VS_NormalMesh()
{
  if (ourInstance == this)
    ourInstance = nullptr;
}

bool KR_D3D10VS_NormalMesh::Create()
{
  if (ourInstance)
    return true;
  ourInstance = new KR_D3D10VS_NormalMesh();
  if (!ourInstance->CreateDeclarations())
  {
    ourInstance->Release();
    ourInstance = nullptr;
    return false;
  }
  return true;
}

void KR_D3D10VS_NormalMesh::Destroy()
{
  if (!ourInstance)
    return;
  KR_D3D10VS_NormalMesh* locShader = ourInstance;
  // The static is emptied before the release, so the instance cannot be fetched during its own
  // teardown.
  ourInstance = nullptr;
  locShader->Release();
}

KR_D3DVSDeviceFacts KR_D3D10VS_NormalMesh::GetDeviceFacts() const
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

bool KR_D3D10VS_NormalMesh::CreateDeclarations()
{
  myBoundShader = 0;
  return KR_D3DVS_NormalMesh::CreateDeclarations();
}

KR_D3DVS_CompiledVertexShaderData* KR_D3D10VS_NormalMesh::NewCompiledShader()
{
  // SetShaderObject casts configurations to this type without a check, so nothing else may be
  // created here.
  return new KR_D3D10VS_CompiledVertexShaderData(*this);
}

void KR_D3D10VS_NormalMesh::SetShaderObject(const KR_D3DVS_ShaderVariant& aVariant,
                                            KR_D3DVS_CompiledVertexShaderData& aConfig)
{
  KR_D3D10DeviceState& s = KR_RenderD3D10::GetDeviceState();
  const GPU_Handle locShader = locAsHandle(aVariant.myShaderObject);
  const GPU_Handle locLayout = static_cast<KR_D3D10VS_CompiledVertexShaderData&>(aConfig).myInputLayout;
  const int R = KR_D3DVS_NormalMeshGen::GetRegistersPerBone(aConfig.myConfig);
  const int locBase = aVariant.myBoneAndAddressRegistryFirstConstant;
  // The end of the bone registers: whole bones only, stopping at least three registers short of
  // the maximum. The division truncates before the multiplication, so with a maximum of 256, a
  // base of 40 and 4 registers per bone, 213 / 4 * 4 = 212 and the end is 252.
  myDeclaredEnd = locBase + (GetMaxConstants() - locBase - 3) / R * R;
  // Comparing the handles avoids setting the dirty flag when the same variant is chosen again.
  if (s.myVertexShader != locShader || s.myInputLayout != locLayout || myBoundShader != locShader)
  {
    s.myVertexShader = locShader;
    s.myInputLayout = locLayout;
    s.myVertexShaderDirty = true;
    myBoundShader = locShader;
  }
}

void KR_D3D10VS_NormalMesh::ActivateDevice(bool aFirstFlag, KR_D3DVS_CompiledVertexShaderData* aConfig,
                                           const KR_D3DVS_CompiledVertexShaderData* aPrevious)
{
  if (aFirstFlag)
    myBoundShader = 0;
  // Fog needs both view selector 0 and a configuration with fog; any other view turns the flag
  // off.
  KR_RenderD3D10::ourVertexShaderFogFlag = GetViewSelector() == 0 && aConfig->myConfig.myFogFlag != 0;
}

void KR_D3D10VS_NormalMesh::UploadConstants(int aFirst, const float* someValues, int aCount)
{
  if (KR_RenderD3D10* locRender = KR_RenderD3D10::Get())
    locRender->SetVertexShaderConstants(aFirst, someValues, aCount);
}

void KR_D3D10VS_NormalMesh::UpdateClipProjection()
{
  KR_RenderD3D10* locRender = KR_RenderD3D10::Get();
  if (!locRender)
    return;
  int locWidth = 0, locHeight = 0;
  locRender->GetRenderTargetSize(&locWidth, &locHeight);
  // An empty target would mean a division by zero below, so the constants stay as they were.
  if (locWidth <= 0 || locHeight <= 0)
    return;
  // Register 0 receives the size of a target pixel, with y negated: 1280 x 720 gives (0.00078125,
  // -0.00138889, 0, 0).
  KR_RenderD3D10::GetDeviceState().SetFirstVertexShaderConstant(0, 1.0f / float(locWidth), -1.0f / float(locHeight),
                                                               0.0f, 0.0f);
  KR_D3D10DeviceState& s = KR_RenderD3D10::GetDeviceState();
  // Relies on SetShaderObject having run for the current variant; until then the end is 1. An end
  // of 252 with 40 registers in use raises the size to 252, and a larger size is never reduced.
  if (s.myConstantsSize < myDeclaredEnd && myDeclaredEnd <= 256)
  {
    s.myConstantsSize = myDeclaredEnd;
    s.myConstantsDirty = true;
  }
}
