/*
 * Builds a custom vertex shader from its source text and keeps track of which one is bound. Init
 * makes the declaration, splits off an HLSL header if there is one, creates the shader and
 * registers RestoreCallback, which later drops the shader or makes it again from the stored text.
 * Activate and Deactivate move the shared ourBound pointer, while constants and the fog state go
 * to the D3D9 renderer when one exists.
 */
#include "kr_d3d9vs_customshader.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_customshadersource.h"
#include "kr_renderd3d9.h"
#include "kr_renderlock.h"
#include "kr_vertexshader.h"

const KR_D3D9VS_CustomShader* KR_D3D9VS_CustomShader::ourBound = nullptr;

KR_D3D9VS_CustomShader::~KR_D3D9VS_CustomShader()
{
  // The callback was registered with a raw this pointer, so it must be removed before the object
  // goes away.
  if (myRegisteredFlag && KR_Render::GetInstance())
    KR_Render::GetInstance()->RemoveResourceCallback(&RestoreCallback, this);
  ReleaseD3DShaders();
  if (ourBound == this)
    ourBound = nullptr;
}

bool KR_D3D9VS_CustomShader::Init(const char* aName, const char* aSource, const KR_VertexElementEntry* someEntries,
                                  int aUnused, bool aFogFlag)
{
  myName = aName ? aName : "";
  mySource = aSource ? aSource : "";
  if (!KR_VertexDeclarations::BuildD3D9FromEntries(someEntries, myDeclaration, &myDeclarationCount))
  {
    KC_ERROR("Failed to create vertex input for custom shader %s", static_cast<const char*>(myName));
    return false;
  }
  myHLSLFlag = KR_CustomShaderSource::ParseHLSLHeader(mySource, &myProfile, &myEntry, &myProgram);
  if (!myHLSLFlag)
  {
    myProfile.Clear();
    myEntry.Clear();
  }
  if (!CreateD3DShaders())
  {
    KC_ERROR("Failed to create vertex shader for custom shader %s", static_cast<const char*>(myName));
    return false;
  }
  // Registration follows the steps that can fail, so a failing one returns before a callback is
  // added.
  if (KR_Render* locRender = KR_Render::GetInstance())
  {
    locRender->AddResourceCallback(&RestoreCallback, this);
    myRegisteredFlag = true;
  }
  myFogFlag = aFogFlag;
  return true;
}

bool KR_D3D9VS_CustomShader::RestoreCallback(bool aReloadFlag, void* aUserData)
{
  KR_D3D9VS_CustomShader* locShader = static_cast<KR_D3D9VS_CustomShader*>(aUserData);
  if (aReloadFlag)
    return locShader->CreateD3DShaders();
  locShader->ReleaseD3DShaders();
  return true;
}

bool KR_D3D9VS_CustomShader::CreateD3DShaders()
{
  KR_RenderLock locLock;
  if (!KR_RenderD3D9::Get() || !KR_RenderD3D9::Get()->GetDevice())
    return false;
  // Releasing first keeps this object from being tracked twice when a reload comes without a
  // release before it.
  ReleaseD3DShaders();
  // The recording device keeps the program as its shader; nothing assembles it.
  if (!myHLSLFlag)
    myProgram = mySource;
  if (myProgram.IsEmpty())
  {
    KC_ERROR("TECHTEAM: Custom shader %s has no program text", static_cast<const char*>(myName));
    return false;
  }
  myShaderMadeFlag = true;
  KR_RenderD3D::TrackResource(this, "custom vertex shader", __FILE__, __LINE__);
  return true;
}

void KR_D3D9VS_CustomShader::ReleaseD3DShaders()
{
  // The flag makes a repeated release do nothing. The text members stay, so a reload needs no new
  // header parse.
  if (!myShaderMadeFlag)
    return;
  KR_RenderD3D::UntrackResource(this);
  myShaderMadeFlag = false;
  if (ourBound == this)
    ourBound = nullptr;
}

void KR_D3D9VS_CustomShader::Activate()
{
  KR_VertexShader::ourActiveShader = nullptr;
  // A shader that isn't made leaves nothing bound, yet the fog state below is still set.
  ourBound = myShaderMadeFlag ? this : nullptr;
  if (KR_RenderD3D9* locRender = KR_RenderD3D9::Get())
    locRender->SetRenderState(28, myFogFlag ? 1u : 0u);   // fog enable
}

void KR_D3D9VS_CustomShader::Deactivate()
{
  ourBound = nullptr;
}

void KR_D3D9VS_CustomShader::SetConstants(int aFirst, int aCount, const float* someData)
{
  if (KR_RenderD3D9* locRender = KR_RenderD3D9::Get())
    locRender->SetVertexShaderConstants(aFirst, someData, aCount);
}
