// For the test programs that open Mesa's OpenGL drivers: included once, by
// one source file of the program. Under the leak checker Mesa, its drivers,
// SDL, fontconfig and D-Bus keep process-wide allocations for good; the
// drivers are kept loaded so that their frames have names to match.
#pragma once

#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libdbus-1.so\nleak:libSDL2\nleak:libX11\nleak:libxcb\nleak:swrast_dri.so\nleak:libEGL_mesa\n"
         "leak:libGLX_mesa\nleak:libLLVM\nleak:libglapi\nleak:libgallium\nleak:libfontconfig\n";
}

namespace
{
  struct ZavKeepDriversLoaded
  {
    ZavKeepDriversLoaded()
    {
      for (const char* locLibrary :
           {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(locLibrary, RTLD_NOW | RTLD_NODELETE);
    }
  } ourZavKeepDriversLoaded;
}
