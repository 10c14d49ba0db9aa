// For the test programs that draw through the Direct3D 10 renderer on the
// OpenGL 3.3 device: whether such a device can be made here at all, and the
// renderer made without a window of its own, before anything draws, as the
// editor's view makes its own device.
#pragma once

#include "gpu_device.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"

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
