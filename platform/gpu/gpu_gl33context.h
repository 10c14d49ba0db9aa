// The OpenGL 3.3 core context of the gl33 device and the windows it shows
// in: EGL without surface (off-screen), an SDL2 window of its own, or an
// adopted native window. Everything here is made under default rounding with
// floating-point exceptions masked, so that Mesa's threads start that way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GPU_DeviceDesc;
struct GPU_DisplayMode;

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
  // A window's size and full-screen state (false for a window that is not
  // there or that the display refuses to change).
  bool ResizeWindow(uint32_t aWindow, uint32_t aWidth, uint32_t aHeight);
  bool SetFullscreen(uint32_t aWindow, bool aFullscreenFlag);
  bool IsFullscreen(uint32_t aWindow) const;
  // The displays SDL2 sees (starting its video part when no window did) and
  // the modes of one, as DXGI formats (32-bit modes as both 8-bit orders).
  uint32_t GetDisplayCount();
  bool GetDisplayModes(uint32_t aDisplay, std::vector<GPU_DisplayMode>* aModesOut);

private:
  void* myEglDisplay = nullptr;
  void* myEglContext = nullptr;
  void* mySdlWindows[4] = {};
  void* mySdlContext = nullptr;
  bool mySdlStarted = false;
  bool myDisplayQueryStarted = false;
  int myWindowedRects[4][4] = {};  // x, y, width, height before full screen
  bool myFullscreen[4] = {};
  // The swap interval each window was last given (-1: none yet).
  int mySwapIntervals[4] = {-1, -1, -1, -1};
};
