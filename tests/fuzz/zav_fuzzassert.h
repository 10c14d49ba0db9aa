// A failed assertion ends the process with an exit code, which libFuzzer does
// not take for a crash: it keeps no input. In the fuzz targets a failed
// assertion aborts instead, so the input that reached it is kept as a finding.
#pragma once

#include "kc_assert.h"

#include <cstdio>
#include <cstdlib>

namespace zavfuzz
{
  inline void AbortOnAssert()
  {
    KC_SetAssertTestHook([](const char* aFile, int aLine, const char* anExpression) {
      fprintf(stderr, "%s(%d): Assert failed (%s)\n", aFile, aLine, anExpression);
      abort();
    });
  }
}
