// For the test programs that draw through the Direct3D 10 renderer on the
// OpenGL 3.3 device: whether such a device can be made here at all, and the
// renderer made without a window of its own, before anything draws, as the
// editor's view makes its own device.
#pragma once

#include "gpu_device.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"
#include "kr_rendersettings.h"
#include "zav_testutil.h"

#include <cstdlib>
#include <memory>
#include <string>

// False, with the reason, where no off-screen OpenGL 3.3 device can be made.
inline bool ZavHasGl33Device(std::string* aReason)
{
  GPU_DeviceDesc locDesc{GPU_SURFACE_OFFSCREEN, 0, 16, 16, "probe"};
  std::unique_ptr<GPU_Device> locProbe(GPU_CreateDevice("gl33", locDesc, aReason));
  return locProbe != nullptr;
}

class ZavGl33Render : public KR_RenderD3D10
{
public:
  static ZavGl33Render* Make()
  {
    ourExternalWindowFlag = false;
    ourRenderWindow = nullptr;
    ZavGl33Render* locRender = new ZavGl33Render();
    ourInstance = locRender;
    KR_ExpVariableTable::Create();
    return locRender;
  }
};

// The Direct3D 10 renderer drawing into a window of the gl33 device under an
// X server of the test's own. Open says why not where no device or server can
// be had (the test skips); the device choice and DISPLAY go back when the
// scope ends, after the test has destroyed its renderer.
class ZavGl33WindowScope
{
public:
  ZavGl33WindowScope() = default;
  ~ZavGl33WindowScope()
  {
    if (!myOpenFlag)
      return;
    KR_RenderD3D10::SetDeviceKind(nullptr);
    KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
    KR_RenderD3D::ourRestoreRetryDelayMs = 500;
    unsetenv("DISPLAY");
  }
  ZavGl33WindowScope(const ZavGl33WindowScope&) = delete;
  ZavGl33WindowScope& operator=(const ZavGl33WindowScope&) = delete;

  bool Open(std::string* aSkipReason)
  {
    std::string locError;
    if (!ZavHasGl33Device(&locError))
    {
      *aSkipReason = "No OpenGL 3.3 device: " + locError;
      return false;
    }
    myServer = std::make_unique<ZavXServer>();
    if (myServer->Display().empty())
    {
      *aSkipReason = "Xvfb could not be started";
      return false;
    }
    setenv("DISPLAY", myServer->Display().c_str(), 1);
    KR_RenderD3D10::SetDeviceKind("gl33");
    KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_WINDOW);
    KR_RenderD3D::ourRestoreRetryDelayMs = 0;
    myOpenFlag = true;
    return true;
  }

  // The renderer over a window of that size, made and initialised (32-bit
  // colour with stencil); null when either step fails.
  static ZavGl33Render* MakeRender(int aWidth, int aHeight)
  {
    KR_RenderSettings locSettings;
    locSettings.myWidth = aWidth;
    locSettings.myHeight = aHeight;
    locSettings.myColorDepth = 32;
    locSettings.myStencilBuffer = true;
    ZavGl33Render* locRender = ZavGl33Render::Make();
    if (!locRender->CreateD3D(nullptr) || !locRender->Init(locSettings))
      return nullptr;
    return locRender;
  }

private:
  std::unique_ptr<ZavXServer> myServer;
  bool myOpenFlag = false;
};
