/*
 * Answers one-shot questions about the machine: memory, disk space, graphics cards, displays with
 * their modes, and the OpenGL renderer. Each call asks the system afresh and caches no answers, so
 * the calls need no particular order. The list functions fill the caller's array from the front,
 * up to its limit, and return how many records they wrote. The others return false when the system
 * gives no answer. SDL's video subsystem is held only while a display query runs, whereas the EGL
 * display stays initialised after the GL probe.
 */
#include "os_hwprofile.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#ifdef ZAV_HAVE_SDL2
#include <SDL2/SDL.h>
#endif

bool OS_GetMemoryStatus(OS_MemoryStatus* anOut)
{
  struct sysinfo locInfo;
  if (!anOut || sysinfo(&locInfo) != 0)
    return false;
  // The kernel counts in units of mem_unit bytes, so the count is widened before multiplying:
  // 4194304 units of 4096 bytes make 17179869184 bytes, which 32 bits cannot hold.
  anOut->myPhysicalBytes = uint64_t(locInfo.totalram) * locInfo.mem_unit;
  anOut->myAvailablePageFileBytes = uint64_t(locInfo.freeswap) * locInfo.mem_unit;
  return true;
}

bool OS_GetDiskSpace(const char* aPath, uint64_t* aTotalBytesOut, uint64_t* aFreeBytesOut)
{
  struct statvfs locInfo;
  if (!aPath || statvfs(aPath, &locInfo) != 0)
    return false;
  // Either output may be null when the caller wants just one figure. Block counts are in units of
  // f_frsize, not of f_bsize.
  if (aTotalBytesOut)
    *aTotalBytesOut = uint64_t(locInfo.f_blocks) * locInfo.f_frsize;
  // f_bavail is what an unprivileged process may still use; blocks reserved for the superuser are
  // left out.
  if (aFreeBytesOut)
    *aFreeBytesOut = uint64_t(locInfo.f_bavail) * locInfo.f_frsize;
  return true;
}

namespace
{
  // Reads the start of a one-line file as a hexadecimal number. strtoul in base 16 accepts a
  // leading 0x and stops at the newline, so "0x1234" gives 4660. On failure the output is left as
  // it was.
  bool locReadHex(const std::string& aPath, uint32_t* anOut)
  {
    FILE* locFile = fopen(aPath.c_str(), "r");
    if (!locFile)
      return false;
    char locText[32] = {};
    const bool locRead = fgets(locText, sizeof(locText), locFile) != nullptr;
    fclose(locFile);
    if (!locRead)
      return false;
    char* locEnd = nullptr;
    const unsigned long locValue = strtoul(locText, &locEnd, 16);
    // No digit was consumed, so the text is no number; without this check it would pass for an id
    // of 0.
    if (locEnd == locText)
      return false;
    *anOut = uint32_t(locValue);
    return true;
  }
}

int OS_ListGpuIds(OS_GpuId* anOut, int aMax)
{
  DIR* locDir = opendir("/sys/class/drm");
  if (!locDir)
    return 0;
  std::vector<std::string> locCards;
  while (dirent* locEntry = readdir(locDir))
  {
    // "card0", not the connectors "card0-HDMI-A-1".
    if (strncmp(locEntry->d_name, "card", 4) == 0 && !strchr(locEntry->d_name, '-'))
      locCards.push_back(locEntry->d_name);
  }
  closedir(locDir);
  // readdir promises no order, so sorting keeps the result the same from call to call. The order
  // is by text: "card10" comes before "card2".
  std::sort(locCards.begin(), locCards.end());
  int locCount = 0;
  for (const std::string& locCard : locCards)
  {
    if (locCount >= aMax)
      break;
    // Each record is built aside and copied out once both ids are read, so a card that fails
    // leaves no half-filled slot and is not counted.
    OS_GpuId locId{};
    const std::string locBase = "/sys/class/drm/" + locCard + "/device/";
    if (!locReadHex(locBase + "vendor", &locId.myVendorId) || !locReadHex(locBase + "device", &locId.myDeviceId))
      continue;
    snprintf(locId.myName, sizeof(locId.myName), "%s", locCard.c_str());
    anOut[locCount++] = locId;
  }
  return locCount;
}

#ifdef ZAV_HAVE_SDL2
namespace
{
  // The video subsystem only while asked; false without a display server.
  struct SdlVideo
  {
    // SDL counts the starts of a subsystem, so this start and the matching quit leave any other
    // user of SDL video undisturbed.
    SdlVideo() : myOkFlag(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~SdlVideo()
    {
      // A failed start took no reference, so there is none to give back.
      if (myOkFlag)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool myOkFlag;
  };
}
#endif

int OS_ListDisplays(OS_DisplayInfo* anOut, int aMax)
{
#ifdef ZAV_HAVE_SDL2
  SdlVideo locVideo;
  if (!locVideo.myOkFlag)
    return 0;
  const int locNum = SDL_GetNumVideoDisplays();
  int locCount = 0;
  // SDL reports failure as a negative count, which skips the loop and returns 0. A display that
  // cannot be queried is skipped too, so a position in anOut can differ from the SDL index that
  // OS_ListDisplayModes expects.
  for (int i = 0; i < locNum && locCount < aMax; ++i)
  {
    SDL_Rect locBounds;
    SDL_DisplayMode locMode;
    if (SDL_GetDisplayBounds(i, &locBounds) != 0 || SDL_GetDesktopDisplayMode(i, &locMode) != 0)
      continue;
    OS_DisplayInfo& locInfo = anOut[locCount++];
    locInfo.myX = locBounds.x;
    locInfo.myY = locBounds.y;
    locInfo.myWidth = locBounds.w;
    locInfo.myHeight = locBounds.h;
    // A 24-bit colour format in a 32-bit pixel counts as 32 bits.
    const int locBits = int(SDL_BITSPERPIXEL(locMode.format));
    // For example, 24 colour bits stored in 4 bytes become 32, while a 16-bit format in 2 bytes
    // stays 16.
    locInfo.myBitsPerPixel = locBits == 24 && SDL_BYTESPERPIXEL(locMode.format) == 4 ? 32 : locBits;
    const char* locName = SDL_GetDisplayName(i);
    snprintf(locInfo.myName, sizeof(locInfo.myName), "%s", locName ? locName : "");
  }
  return locCount;
#else
  return 0;
#endif
}

int OS_ListDisplayModes(int aDisplay, OS_DisplayModeInfo* anOut, int aMax)
{
#ifdef ZAV_HAVE_SDL2
  SdlVideo locVideo;
  if (!locVideo.myOkFlag)
    return 0;
  const int locNum = SDL_GetNumDisplayModes(aDisplay);
  int locCount = 0;
  for (int i = 0; i < locNum && locCount < aMax; ++i)
  {
    SDL_DisplayMode locMode;
    if (SDL_GetDisplayMode(aDisplay, i, &locMode) != 0)
      continue;
    // Here every four-byte pixel counts as 32 bits, whatever its colour depth.
    const int locBits = SDL_BYTESPERPIXEL(locMode.format) == 4 ? 32 : int(SDL_BITSPERPIXEL(locMode.format));
    bool locSeen = false;
    // The refresh rate is not recorded, so 1920x1080 at 60 Hz and at 144 Hz would be the same
    // entry. The first one keeps its place, which preserves SDL's order, and repeats use up none
    // of aMax.
    for (int j = 0; j < locCount && !locSeen; ++j)
      locSeen = anOut[j].myWidth == locMode.w && anOut[j].myHeight == locMode.h && anOut[j].myBitsPerPixel == locBits;
    if (!locSeen)
      anOut[locCount++] = {locMode.w, locMode.h, locBits};
  }
  return locCount;
#else
  return 0;
#endif
}

static bool locGetGlInfo(OS_GlInfo* anOut);

bool OS_GetGlInfo(OS_GlInfo* anOut)
{
  if (!anOut)
    return false;
  // The driver runs with the C library's default floating-point environment.
  fenv_t locEnvironment;
  // The caller's rounding mode and exception masks are saved here and put back after the probe.
  // The probe is a function of its own so that each of its early returns still passes through the
  // restore.
  fegetenv(&locEnvironment);
  fesetenv(FE_DFL_ENV);
  const bool locResult = locGetGlInfo(anOut);
  fesetenv(&locEnvironment);
  return locResult;
}

static bool locGetGlInfo(OS_GlInfo* anOut)
{
  // Clearing first means a probe that stops early leaves empty strings and zeros, and a driver
  // with neither memory extension leaves the video memory at 0.
  memset(anOut, 0, sizeof(*anOut));
  // The surfaceless platform needs no window or display server. It is a client extension, hence
  // the query without a display.
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    return false;
  EGLDisplay locDisplay = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (locDisplay == EGL_NO_DISPLAY)
    return false;
  EGLint locMajor = 0;
  EGLint locMinor = 0;
  if (!eglInitialize(locDisplay, &locMajor, &locMinor))
    return false;
  bool locResult = false;
  EGLConfig locConfig = nullptr;
  EGLint locNumConfigs = 0;
  // A surface type of 0 drops the default demand for window support, which a surfaceless driver
  // need not offer.
  const EGLint locConfigAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
  const EGLint locContextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                         EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                         EGL_NONE};
  if (eglBindAPI(EGL_OPENGL_API))
  {
    eglChooseConfig(locDisplay, locConfigAttributes, &locConfig, 1, &locNumConfigs);
    // If no config matched, the context is requested without one, which works where the driver
    // supports contexts without a config.
    EGLContext locContext = eglCreateContext(locDisplay, locNumConfigs ? locConfig : EGL_NO_CONFIG_KHR,
                                             EGL_NO_CONTEXT, locContextAttributes);
    if (locContext != EGL_NO_CONTEXT)
    {
      if (eglMakeCurrent(locDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, locContext))
      {
        const char* locVendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
        const char* locRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const char* locVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        snprintf(anOut->myVendor, sizeof(anOut->myVendor), "%s", locVendor ? locVendor : "");
        snprintf(anOut->myRenderer, sizeof(anOut->myRenderer), "%s", locRenderer ? locRenderer : "");
        snprintf(anOut->myVersion, sizeof(anOut->myVersion), "%s", locVersion ? locVersion : "");
        glGetIntegerv(GL_MAJOR_VERSION, &anOut->myMajorVersion);
        glGetIntegerv(GL_MINOR_VERSION, &anOut->myMinorVersion);
        // Sizes in kilobytes; kept in 64 bits so that cards of 2 GB and more
        // are not taken for small ones.
        if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info"))
        {
          GLint locKb = 0;
          glGetIntegerv(0x9047 /* GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX */, &locKb);
          anOut->myVideoMemoryMB = int64_t(locKb) / 1024;
        }
        else if (epoxy_has_gl_extension("GL_ATI_meminfo"))
        {
          GLint locKb[4] = {};
          // This query writes four integers, so the array must hold four. The first is the free
          // texture memory, not the installed amount: 4194304 KB becomes 4096 MB.
          glGetIntegerv(0x87FC /* GL_TEXTURE_FREE_MEMORY_ATI */, locKb);
          anOut->myVideoMemoryMB = int64_t(locKb[0]) / 1024;
        }
        // 4.0 passes by its major number and 3.3 by both, while 3.2 fails. The strings and numbers
        // stay filled in either way.
        locResult = anOut->myMajorVersion > 3 || (anOut->myMajorVersion == 3 && anOut->myMinorVersion >= 3);
        // The context is released first, because destroying one that is still current only marks
        // it for deletion.
        eglMakeCurrent(locDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      }
      eglDestroyContext(locDisplay, locContext);
    }
  }
  // The display stays initialised for the rest of the run (the next probe
  // takes it again): terminating it unloads the driver, whose process-wide
  // allocations (made once, kept for good) would then be lost with it.
  return locResult;
}
