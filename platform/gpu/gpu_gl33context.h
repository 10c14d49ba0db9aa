// The OpenGL 3.3 core context of the gl33 device and the windows it shows
// in: EGL without surface (off-screen), an SDL2 window of its own, or an
// adopted native window. Everything here is made under default rounding with
// floating-point exceptions masked, so that Mesa's threads start that way.
#pragma once

#include <cstdint>
#include <string>

struct GPU_DeviceDesc;

class GPU_Gl33Context
{
public:
  ~GPU_Gl33Context();
  bool Create(const GPU_DeviceDesc& aDesc, std::string* anErrorOut);
  // An extra window sharing the context; returns its index (from 1), or 0.
  uint32_t CreateExtraWindow(uint32_t aWidth, uint32_t aHeight, int32_t anX, int32_t aY, const char* aTitle,
                             std::string* anErrorOut);
  void DestroyExtraWindow(uint32_t aWindow);
  // Window 0 is the device's own surface. Makes the window current, the
  // caller draws into its default framebuffer, then the window is shown.
  bool HasWindow(uint32_t aWindow) const;
  bool BeginPresent(uint32_t aWindow, uint32_t* aWidthOut, uint32_t* aHeightOut);
  void EndPresent(uint32_t aWindow, uint32_t aSyncInterval);

private:
  void* myEglDisplay = nullptr;
  void* myEglContext = nullptr;
  void* mySdlWindows[4] = {};
  void* mySdlContext = nullptr;
  bool mySdlStarted = false;
};
