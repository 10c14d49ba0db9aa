/*
 * Starts the 3D front end on the gl33 device inside a scratch copy of its data, and takes it down
 * again. Start changes process-wide state (the surface hooks, the working folder, the device kind
 * and the restore delay), then makes the device and the front end on top. Texture collects what it
 * makes, so that Stop can release it while the renderer still exists. Stop may be called at any
 * time, also after a start that got only part of the way.
 */
#include "sy3d_gl33front.h"

#include "kr_render.h"
#include "kr_renderd3d.h"
#include "kr_renderlock.h"
#include "kr_renderd3d10.h"
#include "kr_renderdummy.h"
#include "kr_surface.h"
#include "kr_texture.h"
#include "kr_vertexshader.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_render.h"
#include "zav_gl33render.h"

#include <cstdlib>

std::string Sy3dGl33Front::Start(int aWidth, int aHeight, bool aNeedMeshShaders)
{
  // A skip noted by an earlier start must not colour this one.
  mySkippedFlag = false;
  {
    std::string locError;
    if (!ZavHasGl33Device(&locError))
    {
      mySkippedFlag = true;
      return "No OpenGL 3.3 device: " + locError;
    }
  }
  // The renderer's own surfaces, whatever an earlier test put in their place.
  KR_Surface::InstallHooks();
  const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
  myOldFolder = std::filesystem::current_path();
  // Copied before the working folder changes, because the fallback root "." is relative to the old
  // one.
  std::filesystem::copy(std::string(locRoot ? locRoot : ".") + "/../zav/sy_3d/data", myDir.Path(),
                        std::filesystem::copy_options::recursive);
  std::filesystem::current_path(myDir.Path());
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderD3D::ourRestoreRetryDelayMs = 0;
  // Set before the steps that can still fail, so that Stop also undoes a start that ends in one of
  // the returns below.
  myStartedFlag = true;
  SY3D_GfxOptions locOptions;
  locOptions.myGraphicsCardId[0] = SY3D_GetHardwareProfile().myDeviceId;
  locOptions.myGraphicsCardId[1] = SY3D_GetHardwareProfile().myVendorId;
  locOptions.myWidth = aWidth;
  locOptions.myHeight = aHeight;
  locOptions.myFSAA = 0;
  ZavGl33Render* locGl = ZavGl33Render::Make();
  if (!locGl->CreateD3D(nullptr))
    return "The gl33 device could not be made";
  myFront = new SY3D_Render();
  if (!myFront->InitEngine(&locOptions, nullptr, nullptr, nullptr, 0))
    return "The front end did not start on the gl33 device";
  if (aNeedMeshShaders && dynamic_cast<KR_DummyVShader*>(KR_VertexShader::GetDefaultShader()))
  {
    mySkippedFlag = true;
    return "This check needs the generated vertex shaders";
  }
  return "";
}

KR_Texture* Sy3dGl33Front::Texture(const char* aName, uint32_t* somePixels, int aWidth, int aHeight)
{
  KR_Render* locRender = KR_Render::GetInstance();
  KR_Texture* locTexture = locRender ? locRender->CreateTextureFromPixels(aName, somePixels, aWidth, aHeight) : nullptr;
  if (locTexture)
    myTextures.push_back(locTexture);
  return locTexture;
}

void Sy3dGl33Front::Stop()
{
  // The destructor calls Stop too; after an explicit call the second one ends here.
  if (!myStartedFlag)
    return;
  myStartedFlag = false;
  {
    // The lock covers only the releases; its block ends before the front end is deleted.
    KR_RenderLock locLock;
    for (KR_Texture* locTexture : myTextures)
      locTexture->Release();
    myTextures.clear();
  }
  delete myFront;
  myFront = nullptr;
  KR_RenderD3D10::SetDeviceKind(nullptr);
  KR_RenderD3D::ourRestoreRetryDelayMs = 500;
  // Leaves the scratch folder while myDir still exists, since members are destroyed only after the
  // destructor's body has run.
  std::filesystem::current_path(myOldFolder);
}
