// Context and window creation of the gl33 device.
#include "gpu_gl33context.h"

#include <cfenv>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "gpu_device.h"

#if ZAV_HAVE_SDL2
#include <SDL.h>
#endif

namespace
{
// Default rounding, exceptions masked, for the scope; the caller's
// environment afterwards.
struct locDefaultFpu
{
  // Holds the whole environment, sticky exception flags included, so flags raised inside the scope
  // vanish when the destructor puts this back. An object of this type has to be a named local: a
  // temporary would restore at the end of its own statement.
  fenv_t mySaved;
  locDefaultFpu()
  {
    fegetenv(&mySaved);
    fesetenv(FE_DFL_ENV);
  }
  ~locDefaultFpu() { fesetenv(&mySaved); }
};

// Builds a surfaceless desktop GL 3.3 core context and leaves it current on the calling thread.
// The two out pointers are written only on success, and each failure after eglInitialize tears
// down what it made, so the caller's handles stay null and its destructor has nothing to undo.
bool locCreateEgl(void** aDisplayOut, void** aContextOut, std::string* anErrorOut)
{
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
  {
    *anErrorOut = "EGL has no surfaceless platform";
    return false;
  }
  EGLDisplay locDisplay = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint locMajor = 0;
  EGLint locMinor = 0;
  if (locDisplay == EGL_NO_DISPLAY || !eglInitialize(locDisplay, &locMajor, &locMinor))
  {
    *anErrorOut = "EGL surfaceless display could not be initialised";
    return false;
  }
  if (!eglBindAPI(EGL_OPENGL_API))
  {
    eglTerminate(locDisplay);
    *anErrorOut = "EGL has no desktop OpenGL";
    return false;
  }
  // The surface type is given as 0 because the default asks for window-capable configurations,
  // which a display without surfaces need not offer. If nothing matches, the count stays 0 and the
  // context is requested without a configuration.
  const EGLint locConfigAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
  EGLConfig locConfig = nullptr;
  EGLint locConfigCount = 0;
  eglChooseConfig(locDisplay, locConfigAttributes, &locConfig, 1, &locConfigCount);
  const EGLint locContextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                         EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                         EGL_NONE};
  EGLContext locContext =
    eglCreateContext(locDisplay, locConfigCount ? locConfig : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, locContextAttributes);
  if (locContext == EGL_NO_CONTEXT || !eglMakeCurrent(locDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, locContext))
  {
    if (locContext != EGL_NO_CONTEXT)
      eglDestroyContext(locDisplay, locContext);
    eglTerminate(locDisplay);
    *anErrorOut = "no OpenGL 3.3 core context through EGL";
    return false;
  }
  *aDisplayOut = locDisplay;
  *aContextOut = locContext;
  return true;
}
} // namespace

// Teardown runs against the order of creation: context, then windows, then the video subsystem. It
// also covers a Create that stopped halfway, because every handle is tested before use.
GPU_Gl33Context::~GPU_Gl33Context()
{
  locDefaultFpu locFpu;
#if ZAV_HAVE_SDL2
  if (mySdlContext)
    SDL_GL_DeleteContext((SDL_GLContext)mySdlContext);
  for (void*& locWindow : mySdlWindows)
    if (locWindow)
      SDL_DestroyWindow((SDL_Window*)locWindow);
  if (mySdlStarted)
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // SDL counts starts of a subsystem, so each flag pays back one SDL_InitSubSystem. Both are set
  // when the displays were listed before Create opened a window, and then two quits are due.
  if (myDisplayQueryStarted)
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
#endif
  if (myEglContext)
  {
    eglMakeCurrent((EGLDisplay)myEglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext((EGLDisplay)myEglDisplay, (EGLContext)myEglContext);
  }
  if (myEglDisplay)
    eglTerminate((EGLDisplay)myEglDisplay);
}

// Chooses EGL for an off-screen surface and SDL for the two window kinds. A failure on the SDL
// path leaves what was already made in the members, to be freed by the destructor, so a failed
// object should be dropped and not used for another try.
bool GPU_Gl33Context::Create(const GPU_DeviceDesc& aDesc, std::string* anErrorOut)
{
  locDefaultFpu locFpu;
  if (aDesc.mySurface == GPU_SURFACE_OFFSCREEN)
    return locCreateEgl(&myEglDisplay, &myEglContext, anErrorOut);
#if ZAV_HAVE_SDL2
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
  {
    *anErrorOut = std::string("no display for a window: ") + SDL_GetError();
    return false;
  }
  mySdlStarted = true;
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before either call.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_Window* locWindow = nullptr;
  if (aDesc.mySurface == GPU_SURFACE_ADOPTED)
  {
    // SDL only gives an adopted window OpenGL support if this hint is set before
    // SDL_CreateWindowFrom; otherwise SDL_GL_CreateContext would refuse the window.
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    locWindow = SDL_CreateWindowFrom((const void*)aDesc.myNativeWindow);
  }
  else
    locWindow = SDL_CreateWindow(aDesc.myTitle ? aDesc.myTitle : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                 (int)(aDesc.myWidth ? aDesc.myWidth : 640), (int)(aDesc.myHeight ? aDesc.myHeight : 480),
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!locWindow)
  {
    *anErrorOut = std::string("the window could not be made: ") + SDL_GetError();
    return false;
  }
  mySdlWindows[0] = locWindow;
  // -1 matches neither interval EndPresent can ask for (0 or 1), so the first present sets it.
  mySwapIntervals[0] = -1;
  mySdlContext = SDL_GL_CreateContext(locWindow);
  if (!mySdlContext || SDL_GL_MakeCurrent(locWindow, (SDL_GLContext)mySdlContext) != 0)
  {
    *anErrorOut = std::string("no OpenGL 3.3 core context for the window: ") + SDL_GetError();
    return false;
  }
  return true;
#else
  *anErrorOut = "windows need SDL2, which this build lacks";
  return false;
#endif
}

// Takes the first free slot from 1 to 3, slot 0 being the device's own window, so at most three
// extra windows exist at once. A slot freed by DestroyExtraWindow is handed out again with the
// same index. No second context is made: the one context is moved between the windows.
uint32_t GPU_Gl33Context::CreateExtraWindow(uint32_t aWidth, uint32_t aHeight, int32_t anX, int32_t aY,
                                            const char* aTitle, std::string* anErrorOut)
{
#if ZAV_HAVE_SDL2
  if (!mySdlContext)
  {
    *anErrorOut = "an off-screen device has no windows";
    return 0;
  }
  locDefaultFpu locFpu;
  for (uint32_t i = 1; i < 4; ++i)
    if (!mySdlWindows[i])
    {
      SDL_Window* locWindow = SDL_CreateWindow(aTitle ? aTitle : "", anX, aY, (int)aWidth, (int)aHeight,
                                               SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
      if (!locWindow)
      {
        *anErrorOut = std::string("the window could not be made: ") + SDL_GetError();
        return 0;
      }
      mySdlWindows[i] = locWindow;
      mySwapIntervals[i] = -1;
      // Leaves window 0 current, which BeginPresent relies on when it skips the bind for that
      // window.
      SDL_GL_MakeCurrent((SDL_Window*)mySdlWindows[0], (SDL_GLContext)mySdlContext);
      return i;
    }
  *anErrorOut = "too many windows";
#else
  *anErrorOut = "windows need SDL2, which this build lacks";
#endif
  return 0;
}

void GPU_Gl33Context::DestroyExtraWindow(uint32_t aWindow)
{
#if ZAV_HAVE_SDL2
  if (aWindow > 0 && aWindow < 4 && mySdlWindows[aWindow])
  {
    SDL_DestroyWindow((SDL_Window*)mySdlWindows[aWindow]);
    mySdlWindows[aWindow] = nullptr;
    mySwapIntervals[aWindow] = -1;
    myFullscreen[aWindow] = false;
    SDL_GL_MakeCurrent((SDL_Window*)mySdlWindows[0], (SDL_GLContext)mySdlContext);
  }
#endif
}

bool GPU_Gl33Context::HasWindow(uint32_t aWindow) const
{
  return aWindow < 4 && mySdlWindows[aWindow] != nullptr;
}

// First half of a present. Extra windows are bound here, while window 0 is taken to be current
// already; EndPresent restores that. The size returned is in pixels, which on high-density
// displays can exceed the window size in SDL's units. On false the outputs are untouched.
bool GPU_Gl33Context::BeginPresent(uint32_t aWindow, uint32_t* aWidthOut, uint32_t* aHeightOut)
{
#if ZAV_HAVE_SDL2
  if (!HasWindow(aWindow))
    return false;
  SDL_Window* locWindow = (SDL_Window*)mySdlWindows[aWindow];
  if (aWindow != 0)
    SDL_GL_MakeCurrent(locWindow, (SDL_GLContext)mySdlContext);
  int locWidth = 0;
  int locHeight = 0;
  SDL_GL_GetDrawableSize(locWindow, &locWidth, &locHeight);
  *aWidthOut = (uint32_t)locWidth;
  *aHeightOut = (uint32_t)locHeight;
  return true;
#else
  return false;
#endif
}

void GPU_Gl33Context::EndPresent(uint32_t aWindow, uint32_t aSyncInterval)
{
#if ZAV_HAVE_SDL2
  SDL_Window* locWindow = (SDL_Window*)mySdlWindows[aWindow];
  // Set again only when it changes: the call may ask the display server.
  const int locInterval = aSyncInterval ? 1 : 0;
  // The stored value changes only when SDL accepts the interval, so a refused one is asked for
  // again at the next present. Intervals above 1 count as 1: a request of 3 gives locInterval 1.
  if (mySwapIntervals[aWindow] != locInterval && SDL_GL_SetSwapInterval(locInterval) == 0)
    mySwapIntervals[aWindow] = locInterval;
  SDL_GL_SwapWindow(locWindow);
  if (aWindow != 0)
    SDL_GL_MakeCurrent((SDL_Window*)mySdlWindows[0], (SDL_GLContext)mySdlContext);
  // Keeps the windows answering the display server; the events stay queued
  // for whoever reads them.
  SDL_PumpEvents();
#endif
}

bool GPU_Gl33Context::ResizeWindow(uint32_t aWindow, uint32_t aWidth, uint32_t aHeight)
{
#if ZAV_HAVE_SDL2
  if (!HasWindow(aWindow) || aWidth == 0 || aHeight == 0)
    return false;
  locDefaultFpu locFpu;
  SDL_SetWindowSize((SDL_Window*)mySdlWindows[aWindow], (int)aWidth, (int)aHeight);
  SDL_PumpEvents();
  return true;
#else
  return false;
#endif
}

bool GPU_Gl33Context::SetFullscreen(uint32_t aWindow, bool aFullscreenFlag)
{
#if ZAV_HAVE_SDL2
  if (!HasWindow(aWindow))
    return false;
  locDefaultFpu locFpu;
  SDL_Window* locWindow = (SDL_Window*)mySdlWindows[aWindow];
  // A repeated request is done already. Without this test a second switch to full screen would
  // save the full-screen rectangle as the windowed one.
  if (aFullscreenFlag == myFullscreen[aWindow])
    return true;
  // Full screen is a window without border over its whole display, in the
  // desktop's mode; it needs no window manager to place it.
  if (aFullscreenFlag)
  {
    SDL_Rect locBounds = {};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(locWindow), &locBounds) != 0)
      return false;
    // Saved before anything changes and only once the display bounds are known, so a false return
    // leaves the window as it was.
    SDL_GetWindowPosition(locWindow, &myWindowedRects[aWindow][0], &myWindowedRects[aWindow][1]);
    SDL_GetWindowSize(locWindow, &myWindowedRects[aWindow][2], &myWindowedRects[aWindow][3]);
    SDL_SetWindowBordered(locWindow, SDL_FALSE);
    SDL_SetWindowPosition(locWindow, locBounds.x, locBounds.y);
    SDL_SetWindowSize(locWindow, locBounds.w, locBounds.h);
    SDL_RaiseWindow(locWindow);
  }
  else
  {
    SDL_SetWindowBordered(locWindow, SDL_TRUE);
    SDL_SetWindowSize(locWindow, myWindowedRects[aWindow][2], myWindowedRects[aWindow][3]);
    SDL_SetWindowPosition(locWindow, myWindowedRects[aWindow][0], myWindowedRects[aWindow][1]);
  }
  myFullscreen[aWindow] = aFullscreenFlag;
  SDL_PumpEvents();
  return true;
#else
  return false;
#endif
}

bool GPU_Gl33Context::IsFullscreen(uint32_t aWindow) const
{
  return HasWindow(aWindow) && myFullscreen[aWindow];
}

uint32_t GPU_Gl33Context::GetDisplayCount()
{
#if ZAV_HAVE_SDL2
  locDefaultFpu locFpu;
  if (!mySdlStarted && !myDisplayQueryStarted)
  {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      return 0;
    myDisplayQueryStarted = true;
  }
  const int locCount = SDL_GetNumVideoDisplays();
  return locCount > 0 ? (uint32_t)locCount : 0;
#else
  return 0;
#endif
}

bool GPU_Gl33Context::GetDisplayModes(uint32_t aDisplay, std::vector<GPU_DisplayMode>* aModesOut)
{
  aModesOut->clear();
#if ZAV_HAVE_SDL2
  if (aDisplay >= GetDisplayCount())
    return false;
  locDefaultFpu locFpu;
  const int locCount = SDL_GetNumDisplayModes((int)aDisplay);
  for (int i = 0; i < locCount; ++i)
  {
    SDL_DisplayMode locMode = {};
    if (SDL_GetDisplayMode((int)aDisplay, i, &locMode) != 0 || locMode.w <= 0 || locMode.h <= 0)
      continue;
    const uint32_t locRate = locMode.refresh_rate > 0 ? (uint32_t)locMode.refresh_rate : 60u;
    const uint32_t locBits = SDL_BITSPERPIXEL(locMode.format);
    // 24 is included because SDL counts colour bits only: its RGB888 format takes four bytes a
    // pixel but reports 24. Such a mode of 1920 by 1080 gives two entries. Depths other than 16,
    // 24 and 32 are left out.
    if (locBits == 24 || locBits == 32)
      for (uint32_t locFormat : {(uint32_t)GPU_FORMAT_R8G8B8A8_UNORM, (uint32_t)GPU_FORMAT_B8G8R8A8_UNORM})
        aModesOut->push_back(GPU_DisplayMode{(uint32_t)locMode.w, (uint32_t)locMode.h, locRate, 1, locFormat});
    else if (locBits == 16)
      aModesOut->push_back(GPU_DisplayMode{(uint32_t)locMode.w, (uint32_t)locMode.h, locRate, 1,
                                           (uint32_t)GPU_FORMAT_B5G6R5_UNORM});
  }
  return true;
#else
  (void)aDisplay;
  return false;
#endif
}
