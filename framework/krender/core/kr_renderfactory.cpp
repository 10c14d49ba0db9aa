/*
 * Keeps a creation function and an optional probe per renderer type in two parallel tables, and
 * builds the single renderer from them. A back end must be registered before CreateRenderer or
 * IsRendererAvailable can succeed for its type. ChooseRenderType picks a type number but creates
 * nothing.
 */
#include "kr_renderfactory.h"

#include "kc_debug.h"
#include "kr_render.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"

namespace
{
  const int locNumTypes = 3;
  KR_RenderFactory::CreateFunction locFunctions[locNumTypes] = {nullptr, nullptr, nullptr};
  KR_RenderFactory::ProbeFunction locProbes[locNumTypes] = {nullptr, nullptr, nullptr};
}

bool KR_RenderFactory::ourDirect3D10Active = false;

bool KR_RenderFactory::RegisterBackEnd(int aRenderType, CreateFunction aFunction, ProbeFunction aProbe)
{
  if (aRenderType < 0 || aRenderType >= locNumTypes)
    return false;
  locFunctions[aRenderType] = aFunction;
  // Removing a creation function drops its probe too, so no probe outlives its back end.
  locProbes[aRenderType] = aFunction ? aProbe : nullptr;
  return true;
}

bool KR_RenderFactory::CreateRenderer(const KR_RenderCreateOptions& someOptions, void* aWindowHandle, int aRenderType)
{
  if (KR_Render::ourInstance)
  {
    KC_ERROR("TECHTEAM: A renderer exists already; a second one is not created");
    return false;
  }
  if (aRenderType < 0 || aRenderType >= locNumTypes || !locFunctions[aRenderType])
  {
    KC_ERROR("TECHTEAM: No renderer of type %d is available", aRenderType);
    return false;
  }
  KR_Render* locRender = locFunctions[aRenderType](someOptions, aWindowHandle);
  if (!locRender)
  {
    KC_ERROR("TECHTEAM: The renderer of type %d could not be created", aRenderType);
    return false;
  }
  // Set before the reloads below, so that code they reach finds the new renderer. A failed
  // creation returns earlier and leaves both this pointer and the flag unchanged.
  KR_Render::ourInstance = locRender;
  ourDirect3D10Active = aRenderType == KR_Render::RENDERTYPE_D3D10;
  KR_Texture::ReleaseAllDeviceData();
  KR_Texture::ReloadAll();
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  if (locHooks.myReleaseAllRenderData)
    locHooks.myReleaseAllRenderData();
  if (locHooks.myReloadAll)
    locHooks.myReloadAll();
  return true;
}

bool KR_RenderFactory::IsRendererAvailable(int aRenderType)
{
  if (aRenderType < 0 || aRenderType >= locNumTypes || !locFunctions[aRenderType])
    return false;
  // A registered type without a probe counts as available.
  return !locProbes[aRenderType] || locProbes[aRenderType]();
}

int KR_RenderFactory::ChooseRenderType(bool aDx9Flag, void* aWindowHandle)
{
  if (!aWindowHandle)
    return KR_Render::RENDERTYPE_DEVICELESS;
  // With a window, aDx9Flag false and type 2 unregistered, the answer is 1; type 1 itself is not
  // checked here.
  if (aDx9Flag || !IsRendererAvailable(KR_Render::RENDERTYPE_D3D10))
    return KR_Render::RENDERTYPE_D3D9;
  return KR_Render::RENDERTYPE_D3D10;
}
