// For the test files that open Mesa's OpenGL drivers: included once by each.
// Under the leak checker Mesa, its drivers, SDL, fontconfig and D-Bus keep
// process-wide allocations for good; the drivers are kept loaded so that their
// frames have names to match. Both apply only in a run of a test of such a
// file: the other tests of its program run as they would without it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>

// Set once a test of such a file is to run; the leak checker's suppressions
// (zav_sanitizeroptions.cpp) then name the libraries above.
extern bool ourZavGlTestRuns;

namespace
{
  class ZavKeepDriversLoaded : public ::testing::EmptyTestEventListener
  {
    void OnTestProgramStart(const ::testing::UnitTest& aProgram) override
    {
      for (int s = 0; s < aProgram.total_test_suite_count(); ++s)
      {
        const ::testing::TestSuite* locSuite = aProgram.GetTestSuite(s);
        for (int t = 0; t < locSuite->total_test_count(); ++t)
        {
          const ::testing::TestInfo* locTest = locSuite->GetTestInfo(t);
          if (locTest->should_run() && strcmp(locTest->file(), __BASE_FILE__) == 0)
          {
            Load();
            return;
          }
        }
      }
    }

    static void Load()
    {
      ourZavGlTestRuns = true;
      for (const char* locLibrary :
           {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(locLibrary, RTLD_NOW | RTLD_NODELETE);
    }
  };

  [[maybe_unused]] const bool ourZavKeepDriversLoaded =
    (::testing::UnitTest::GetInstance()->listeners().Append(new ZavKeepDriversLoaded), true);
}
