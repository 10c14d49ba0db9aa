#include "vid_libav.h"

#ifdef ZAV_HAVE_LIBAV

#include <dlfcn.h>

namespace
{
// The file names of the libraries, from the major versions their headers
// declare (a library of another major version has another interface).
#define VID_LIBAV_TEXT2(aValue) #aValue
#define VID_LIBAV_TEXT(aValue) VID_LIBAV_TEXT2(aValue)
constexpr const char* LIBAVUTIL_FILE = "libavutil.so." VID_LIBAV_TEXT(LIBAVUTIL_VERSION_MAJOR);
constexpr const char* LIBSWSCALE_FILE = "libswscale.so." VID_LIBAV_TEXT(LIBSWSCALE_VERSION_MAJOR);
constexpr const char* LIBAVCODEC_FILE = "libavcodec.so." VID_LIBAV_TEXT(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* LIBAVFORMAT_FILE = "libavformat.so." VID_LIBAV_TEXT(LIBAVFORMAT_VERSION_MAJOR);

struct LoadedLibav
{
  VID_LibavCalls myCalls;
  bool myLoadedFlag = false;
  std::string myError;
};

void* locOpen(const char* aFile, std::string& anError)
{
  void* locHandle = dlopen(aFile, RTLD_NOW | RTLD_LOCAL);
  if (!locHandle && anError.empty())
  {
    const char* locReason = dlerror();
    anError = std::string("cannot load ") + aFile + ": " + (locReason ? locReason : "unknown reason");
  }
  return locHandle;
}

// Looks aFunction up in aHandle; a missing one is the reason the libraries
// are unusable.
template <typename T>
void locFind(void* aHandle, const char* aFunction, T& aCall, std::string& anError)
{
  if (!aHandle)
    return;
  aCall = reinterpret_cast<T>(dlsym(aHandle, aFunction));
  if (!aCall && anError.empty())
    anError = std::string("the movie libraries have no function ") + aFunction;
}

LoadedLibav* locLoad()
{
  LoadedLibav* locLoaded = new LoadedLibav;  // kept for the process, as the libraries are
  std::string& locError = locLoaded->myError;
  void* locAvutil = locOpen(LIBAVUTIL_FILE, locError);
  void* locSwscale = locOpen(LIBSWSCALE_FILE, locError);
  void* locAvcodec = locOpen(LIBAVCODEC_FILE, locError);
  void* locAvformat = locOpen(LIBAVFORMAT_FILE, locError);
#define VID_LIBAV_FIND(aLibrary, aFunction) locFind(loc##aLibrary, #aFunction, locLoaded->myCalls.aFunction, locError);
  VID_LIBAV_FUNCTIONS(VID_LIBAV_FIND)
#undef VID_LIBAV_FIND
  locLoaded->myLoadedFlag = locError.empty();
  return locLoaded;
}
}

const VID_LibavCalls* VID_GetLibav(std::string* anError)
{
  static const LoadedLibav* ourLoaded = locLoad();  // once, even with several threads
  if (!ourLoaded->myLoadedFlag)
  {
    if (anError)
      *anError = ourLoaded->myError;
    return nullptr;
  }
  return &ourLoaded->myCalls;
}

#endif
