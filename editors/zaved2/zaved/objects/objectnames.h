// The rule a placed object's new name must keep wherever the map maker
// renames it (the placed-objects page and the instance name page): ASCII
// letters, digits, '_' and '-' only, and not already in use.
#pragma once

#include "kc_string.h"

namespace ObjectNames
{
  extern const char* const INVALID_NAME_TEXT;
  extern const char* const NAME_IN_USE_TEXT;
  extern const char* const NAME_IN_USE_CAPTION;

  // True for a non-empty name of letters a to z and A to Z, digits, '_' and '-'.
  bool IsValid(const char* aName);
  // "Name already in use: " followed by the name.
  KC_String InUseText(const char* aName);
}
