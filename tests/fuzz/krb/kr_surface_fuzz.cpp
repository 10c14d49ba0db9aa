// Fuzz target of the surface reader: each input is written as a ".sur" file
// and loaded through the surface cache on the device-less renderer, which
// hands version 2 files to the shared reader (default textures, settings,
// configurations, passes and their blocks).
#include "kc_commandline.h"
#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_renderdummy.h"
#include "kr_surface.h"
#include "../zav_fuzzstats.h"
#include "../zav_fuzzassert.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
  const std::string& locSurfacePath()
  {
    static const std::string ourPath = [] {
      const char* locFolder = getenv("TMPDIR");
      return std::string(locFolder && *locFolder ? locFolder : "/tmp") + "/kr_surface_fuzz_" +
             std::to_string(getpid()) + ".sur";
    }();
    return ourPath;
  }
}

// Error reports of bad surfaces are expected by the thousand: they are
// silenced.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  KC_ImageFactory::Create();
  KR_RenderSettings locSettings;
  if (!KR_RenderDummy::Create(locSettings))
    abort();
  KR_Surface::InstallHooks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  FILE* locOut = fopen(locSurfacePath().c_str(), "wb");
  if (!locOut)
    return 0;
  fwrite(aData, 1, aSize, locOut);
  fclose(locOut);

  KR_Error::ResetForTest();
  KR_Surface* locSurface = KR_Surface::GetSurface(locSurfacePath().c_str(), nullptr);
  zavfuzz::Count("surface file", locSurface != nullptr);
  if (locSurface)
    locSurface->Release();
  return 0;
}
