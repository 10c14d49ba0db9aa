// Fuzz target of the surface reader: each input is written as a ".sur" file
// and loaded through the surface cache on the Direct3D 9 renderer over its
// recording device, whose surface preparation reads the file with the shared
// reader (default textures, settings, configurations, passes and their
// blocks). The device-less renderer reads only the older syntax.
#include "kc_commandline.h"
#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d9.h"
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
  // The back end as the renderer factory would make it, minus the factory.
  class FuzzRender : public KR_RenderD3D9
  {
  public:
    static FuzzRender* Make()
    {
      FuzzRender* locRender = new FuzzRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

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
  locSettings.myWidth = 64;
  locSettings.myHeight = 32;
  locSettings.myColorDepth = 32;
  locSettings.myFullscreen = false;
  FuzzRender* locRender = FuzzRender::Make();
  if (!locRender->CreateD3D(nullptr) || !locRender->Init(locSettings))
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
