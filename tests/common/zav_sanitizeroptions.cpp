// Compiled into every test program: the sanitizer defaults the tests need,
// before the environment's ASAN_OPTIONS (which still override them).
//
// The OpenGL tests load Mesa's drivers, which load and unload further
// libraries with thread-local storage. AddressSanitizer's interception of
// __tls_get_addr keeps a record of every such block and LeakSanitizer's
// tracer reads them at exit; a record of an unloaded library points at
// unmapped memory and the tracer dies after the tests have passed. Without
// the interception the leak check still scans every thread's static TLS and
// stacks.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
  return "intercept_tls_get_addr=0";
}
#endif

// Set by zav_gltest.h when a test that opens Mesa's drivers runs.
bool ourZavGlTestRuns = false;
// Set by the script tests' fixture when a test starts the embedded
// interpreter, which by design does not give back all of its memory when it
// is finalised (its types, interned texts and caches stay for the process).
bool ourZavPythonTestRuns = false;

// Asked for at the leak check, at exit: in a run of an OpenGL test, Mesa, its
// drivers, SDL, fontconfig and D-Bus keep process-wide allocations for good.
extern "C" const char* __lsan_default_suppressions()
{
  if (ourZavPythonTestRuns && !ourZavGlTestRuns)
    return "leak:libpython3.11.so\n";
  if (!ourZavGlTestRuns)
    return "";
  return "leak:libdbus-1.so\nleak:libSDL2\nleak:libX11\nleak:libxcb\nleak:swrast_dri.so\nleak:libEGL_mesa\n"
         "leak:libGLX_mesa\nleak:libLLVM\nleak:libglapi\nleak:libgallium\nleak:libfontconfig\n";
}
