// A console key bind: a key, mouse button or mouse axis with modifier keys
// and a command line that runs when the key goes down (or up, for a release
// bind). Beside the record: the console's own key-name tables, which the
// "Bind" and "FreeKey" commands read.
#pragma once

#include "kc_string.h"

class KR_ConsoleBind
{
public:
  enum Modifier
  {
    MODIFIER_SHIFT = 1,
    MODIFIER_CTRL = 2,
    MODIFIER_ALT = 4,
  };

  KR_ConsoleBind()
    : myReleaseFlag(false), myModifiers(0), myCode(0), myMouseButtonFlag(false), myMouseAxisFlag(false),
      myAxisDirection(0)
  {
  }

  // The first six fields make the bind's identity.
  bool IsSameBind(const KR_ConsoleBind& anOther) const;

  // Reads a key specification such as "ctrl+k" or "release+lmouse"; false,
  // with the part it did not know in anUnknownPart, for an unknown name.
  bool ParseKeySpecification(const char* aSpecification, KC_String& anUnknownPart);

  // The keyboard code of a key name, ignoring case; 0 when unknown. The
  // modifier names give 256 (shift), 257 (alt) and 258 (ctrl).
  static int GetKeyCode(const char* aName);
  // -1 when unknown.
  static int GetMouseButton(const char* aName);
  // -1 when unknown; aDirection becomes 1 for "up" names, -1 for "down" ones.
  static int GetMouseAxis(const char* aName, int& aDirection);
  static int GetNumKeyNames();

  bool myReleaseFlag;
  int myModifiers;
  int myCode;
  bool myMouseButtonFlag;
  bool myMouseAxisFlag;
  int myAxisDirection;
  KC_String myCommand;
  KC_String myKeyText;
};
