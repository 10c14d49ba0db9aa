// What the editor's start-up makes of the 3D layer's hardware tests: the
// errors of the eight test slots in one box at every start (OK ends the
// start-up, Cancel or closing the box goes on), otherwise the warnings this
// machine has not shown yet in one box, remembered in the local machine's
// key "SOFTWARE\Korvane AB\ZAVEd" when that key exists (it is never made
// here): "HardwareCheckVersion" 8 and the mask "HardwareChecks".
#pragma once

#include "kc_stringutils.h"

#include <cstdint>
#include <functional>
#include <string>

class SY3D_HardwareTestData;

namespace ZavedHardwareCheck
{
  extern const char* const KEY;
  enum { CHECK_VERSION = 8 };

  // Shows a box (text, caption, UI_BOX_* style of ui_dialogs.h) and gives
  // the UI_ANSWER_* answer.
  typedef std::function<int(const char* aText, const char* aCaption, int aStyle)> BoxFunction;

  // The texts document the tests read: "errors.zek" of the working folder
  // (on disk or in a mounted archive), else the editor's own copy beside the
  // program; "errors.zek" when neither is there.
  std::string GetErrorsDocument();

  // Runs the tests of this machine on that document. False when start-up
  // stops: the tests could not run (no box), or OK on the error box.
  bool Run(const BoxFunction& aBox);

  // The judgement of a finished run; false when start-up stops.
  bool Judge(const SY3D_HardwareTestData& aData, const BoxFunction& aBox);

  // The UTF-8 form of a wide text (null: empty).
  std::string ToUtf8(const KC_LocChar* aText);
}
