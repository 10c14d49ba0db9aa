/*
 * Builds a vertex shader and its input layout from HLSL source and a vertex element table, and
 * puts both into the shared device-state record on activation. Init prepares the elements and the
 * program text once and keeps them, so that RestoreCallback can release the device objects and
 * later rebuild them without the source being prepared again. CreateD3DShaders leaves either both
 * handles set or both zero. Activate and Deactivate change only the record and its dirty flag, and
 * make no device call themselves.
 */
#include "kr_d3d10vs_customshader.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_customshadersource.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_vertexshader.h"

#include <cstdint>

namespace
{
  // Gives a handle the pointer form that resource tracking takes. The result is only a number in a
  // pointer's type and must not be dereferenced.
  void* locAsPointer(GPU_Handle aHandle) { return reinterpret_cast<void*>(uintptr_t(aHandle)); }
}

KR_D3D10VS_CustomShader::~KR_D3D10VS_CustomShader()
{
  // The callback goes first, so the renderer cannot call into an object that is being destroyed.
  if (myRegisteredFlag && KR_Render::GetInstance())
    KR_Render::GetInstance()->RemoveResourceCallback(&RestoreCallback, this);
  ReleaseD3DShaders();
}

bool KR_D3D10VS_CustomShader::Init(const char* aName, const char* aSource, const KR_VertexElementEntry* someEntries,
                                   int aUnused, bool aFogFlag)
{
  myName = aName ? aName : "";
  mySource = aSource ? aSource : "";
  if (!KR_VertexDeclarations::BuildD3D10FromEntries(someEntries, myElements, &myElementCount))
  {
    KC_ERROR("Failed to create vertex input for custom shader %s", static_cast<const char*>(myName));
    return false;
  }
  KC_String locProfile;
  // The order matters: CreateD3DShaders compiles the program and entry name that PrepareD3D10 has
  // just filled in.
  if (!KR_CustomShaderSource::PrepareD3D10(myName, mySource, someEntries, &myProgram, &myEntry, &locProfile) ||
      !CreateD3DShaders())
  {
    KC_ERROR("Failed to create vertex shader for custom shader %s", static_cast<const char*>(myName));
    return false;
  }
  if (KR_Render* locRender = KR_Render::GetInstance())
  {
    // Registration waits until creation has succeeded, so a shader that failed Init is never
    // restored. The flag tells the destructor that there is a callback to remove.
    locRender->AddResourceCallback(&RestoreCallback, this);
    myRegisteredFlag = true;
  }
  myFogFlag = aFogFlag;
  return true;
}

bool KR_D3D10VS_CustomShader::RestoreCallback(bool aReloadFlag, void* aUserData)
{
  KR_D3D10VS_CustomShader* locShader = static_cast<KR_D3D10VS_CustomShader*>(aUserData);
  if (aReloadFlag)
    return locShader->CreateD3DShaders();
  locShader->ReleaseD3DShaders();
  return true;
}

bool KR_D3D10VS_CustomShader::CreateD3DShaders()
{
  KR_RenderLock locLock;
  KR_RenderD3D10* locRender = KR_RenderD3D10::Get();
  if (!locRender || !locRender->GetDevice())
    return false;
  // On a reload the old pair is dropped before new handles overwrite the members, otherwise it
  // could no longer be released.
  ReleaseD3DShaders();
  KC_String locErrors;
  myShader = locRender->CompileShaderCached(myProgram, myName, "vs_4_0", &locErrors, myEntry);
  if (!myShader)
  {
    KC_ERROR("Error compiling custom shader: %s\n%s", static_cast<const char*>(myProgram),
             static_cast<const char*>(locErrors));
    return false;
  }
  KR_RenderD3D::TrackResource(locAsPointer(myShader), "custom vertex shader", __FILE__, __LINE__);
  GPU_InputElement locGpu[KR_VertexDeclarations::MAX_ELEMENTS];
  for (int i = 0; i < myElementCount; ++i)
    locGpu[i] = GPU_InputElement{myElements[i].mySemanticName, myElements[i].mySemanticIndex, myElements[i].myFormat,
                                 myElements[i].myInputSlot, myElements[i].myByteOffset};
  // Direct3D 10 checks a layout against the input signature of a compiled shader, so this has to
  // follow the compile.
  myInputLayout = locRender->GetDevice()->CreateInputLayout(locGpu, uint32_t(myElementCount), myShader);
  if (!myInputLayout)
  {
    KC_ERROR("TECHTEAM: The input layout of custom shader %s cannot be made: %s", static_cast<const char*>(myName),
             locRender->GetDevice()->GetLastError().c_str());
    ReleaseD3DShaders();
    return false;
  }
  KR_RenderD3D::TrackResource(locAsPointer(myInputLayout), "custom shader input layout", __FILE__, __LINE__);
  return true;
}

void KR_D3D10VS_CustomShader::ReleaseD3DShaders()
{
  KR_RenderD3D10* locRender = KR_RenderD3D10::Get();
  GPU_Device* locDevice = locRender ? locRender->GetDevice() : nullptr;
  KR_D3D10DeviceState& s = KR_RenderD3D10::GetDeviceState();
  for (GPU_Handle* locObject : {&myShader, &myInputLayout})
  {
    if (!*locObject)
      continue;
    KR_RenderD3D::UntrackResource(locAsPointer(*locObject));
    if (locDevice)
    {
      // The record is cleared only where it still names this object, so another shader bound in
      // the meantime stays bound.
      if (s.myVertexShader == *locObject)
        s.myVertexShader = 0;
      if (s.myInputLayout == *locObject)
        s.myInputLayout = 0;
      locDevice->Release(*locObject);
    }
    *locObject = 0;
  }
}

void KR_D3D10VS_CustomShader::Activate()
{
  KR_VertexShader::ourActiveShader = nullptr;
  KR_D3D10DeviceState& s = KR_RenderD3D10::GetDeviceState();
  s.myVertexShader = myShader;
  s.myInputLayout = myInputLayout;
  s.myVertexShaderDirty = true;
  KR_RenderD3D10::ourVertexShaderFogFlag = myFogFlag;
}

void KR_D3D10VS_CustomShader::Deactivate()
{
  KR_D3D10DeviceState& s = KR_RenderD3D10::GetDeviceState();
  // The layout and the fog flag stay as Activate left them.
  s.myVertexShader = 0;
  s.myVertexShaderDirty = true;
}

void KR_D3D10VS_CustomShader::SetConstants(int aFirst, int aCount, const float* someData)
{
  if (KR_RenderD3D10* locRender = KR_RenderD3D10::Get())
    locRender->SetVertexShaderConstants(aFirst, someData, aCount);
}
