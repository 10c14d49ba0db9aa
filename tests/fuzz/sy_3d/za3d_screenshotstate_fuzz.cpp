// Fuzz target of the screenshot editor's state file reader. Whatever the
// reader keeps is written back and must read again to the same records and
// the same text.
#include "kc_commandline.h"
#include "za3d_screenshoteditor.h"
#include "../zav_fuzzassert.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  KC_GrowingArray<ZA3D_ScreenshotEditor::UnitState> locUnits(2, 64);
  ZA3D_ScreenshotEditor::ParseStateFile(reinterpret_cast<const char*>(aData), aSize, locUnits);
  if (locUnits.Count() > ZA3D_ScreenshotEditor::MAX_STATE_UNITS)
    abort();
  const KC_String locText = ZA3D_ScreenshotEditor::FormatStateFile(locUnits);
  KC_GrowingArray<ZA3D_ScreenshotEditor::UnitState> locAgain(2, 64);
  if (!ZA3D_ScreenshotEditor::ParseStateFile(locText.GetString(), (size_t)locText.GetLength(), locAgain) ||
      locAgain.Count() != locUnits.Count())
    abort();
  const KC_String locTextAgain = ZA3D_ScreenshotEditor::FormatStateFile(locAgain);
  if (strcmp(locText.GetString(), locTextAgain.GetString()) != 0)
    abort();
  return 0;
}
