// Numbers typed into and shown by the dialogs' edits, always in the C locale
// (a decimal point, whatever the user's locale says). A text counts as a
// number only when it is complete: "", "-", "1." and letters are refused, so
// that a half-typed edit never replaces the last valid value.
#pragma once

#include "kc_string.h"

namespace ZavedNumberText
{
  // Optional "-", digits, optionally "." followed by digits; at least one digit.
  bool ParseFloat(const char* aText, float& aValue);
  // Optional "-" and digits only.
  bool ParseInt(const char* aText, int& aValue);
  // The value with aDecimals digits after the point ("%.*f" in the C locale).
  KC_String FormatFloat(float aValue, int aDecimals);
  KC_String FormatInt(int aValue);
}
