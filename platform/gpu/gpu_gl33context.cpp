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
  fenv_t mySaved;
  locDefaultFpu()
  {
    fegetenv(&mySaved);
    fesetenv(FE_DFL_ENV);
  }
  ~locDefaultFpu() { fesetenv(&mySaved); }
};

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
#endif
  if (myEglContext)
  {
    eglMakeCurrent((EGLDisplay)myEglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext((EGLDisplay)myEglDisplay, (EGLContext)myEglContext);
  }
  if (myEglDisplay)
    eglTerminate((EGLDisplay)myEglDisplay);
}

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
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_Window* locWindow = nullptr;
  if (aDesc.mySurface == GPU_SURFACE_ADOPTED)
  {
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
    SDL_GL_MakeCurrent((SDL_Window*)mySdlWindows[0], (SDL_GLContext)mySdlContext);
  }
#endif
}

bool GPU_Gl33Context::HasWindow(uint32_t aWindow) const
{
  return aWindow < 4 && mySdlWindows[aWindow] != nullptr;
}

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
  SDL_GL_SetSwapInterval(aSyncInterval ? 1 : 0);
  SDL_GL_SwapWindow(locWindow);
  if (aWindow != 0)
    SDL_GL_MakeCurrent((SDL_Window*)mySdlWindows[0], (SDL_GLContext)mySdlContext);
  // Keeps the windows answering the display server; the events stay queued
  // for whoever reads them.
  SDL_PumpEvents();
#endif
}
