// One console variable: a name bound to storage that belongs to its owner,
// with a type that says how the value reads and writes as text and flags that
// say whether it may be read, written and saved. The console never frees the
// storage; owners remove their variables before the storage goes.
#pragma once

#include "kc_string.h"

class KR_ConsoleVariable
{
public:
  enum Type
  {
    TYPE_INT = 0,      // int32_t
    TYPE_SHORT = 1,    // int16_t
    TYPE_CHAR = 2,     // int8_t
    TYPE_FLOAT = 3,
    TYPE_DOUBLE = 4,
    TYPE_VECTOR3 = 5,  // three floats
    TYPE_VECTOR2 = 6,  // two floats
    TYPE_BOOL = 7,     // one byte
    TYPE_STRING = 8,   // KC_String
    NUM_TYPES = 9,
  };
  enum Flag
  {
    FLAG_READABLE = 1,
    FLAG_WRITABLE = 2,
    FLAG_SAVED = 4,
  };
  enum { MAX_TEXT_LENGTH = 2047 };

  KR_ConsoleVariable() : myValue(nullptr), myFlags(0), myType(TYPE_INT) {}
  KR_ConsoleVariable(const char* aName, void* aValue, int aFlags, int aType)
    : myName(aName), myValue(aValue), myFlags(aFlags), myType(aType)
  {
  }

  // False when not readable; otherwise the text form (at most 2,047
  // characters): "%d", "%f", "%f %f %f", "%f %f", "yes"/"no" or the text.
  bool GetText(KC_String& anOut) const;
  // False when not writable; otherwise stores the value the text gives.
  // Vectors read "(x,y,z)" or "x y z"; components the text lacks keep their
  // values. Booleans are false for "0", "no" and "false" in any case.
  bool SetText(const char* aText);

  KC_String myName;
  void* myValue;
  int myFlags;
  int myType;
};
