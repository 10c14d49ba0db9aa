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
