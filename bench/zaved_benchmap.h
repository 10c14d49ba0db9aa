// A benchmark's map made from a test fixture: made once, on first use, and
// stopped at exit before the program's other objects go. Map is a test
// fixture made usable outside a test run, with Make() (false: it could not
// be made, and it is dropped unstopped) and Stop().
#pragma once

#include <cstdlib>

template <class Map> Map* ZavedBenchMap()
{
  static Map* ourMap = nullptr;
  static bool ourTried = false;
  if (!ourTried)
  {
    ourTried = true;
    // The fixtures' helper scripts lie in the source tree's tests.
    setenv("ZAV_TEST_SOURCE_DIR", ZAV_BENCH_TEST_SOURCE_DIR, 0);
    ourMap = new Map;
    if (!ourMap->Make())
    {
      delete ourMap;
      ourMap = nullptr;
    }
    std::atexit([] {
      if (!ourMap)
        return;
      ourMap->Stop();
      delete ourMap;
      ourMap = nullptr;
    });
  }
  return ourMap;
}
