// Small helpers on zero-terminated KC_LocChar (UTF-16) text: wchar_t is 32
// bits here, so the C library's wide functions do not apply. Lengths and
// copies only; the text services build on them.
#pragma once

#include "kc_string.h"

int KG_LocLength(const KC_LocChar* aText);
// Copies at most aCount characters and a terminator into aBuffer of aSize.
// Returns the characters copied.
int KG_LocCopy(KC_LocChar* aBuffer, int aSize, const KC_LocChar* aText, int aCount = -1);
// Widens an 8-bit text character by character (Latin-1), at most aSize - 1
// characters; returns the characters written.
int KG_LocFromNarrow(KC_LocChar* aBuffer, int aSize, const char* aText);
// A wide string from an 8-bit text (for tests and narrow callers).
KC_Str<KC_LocChar> KG_LocString(const char* aText);
// The UTF-16 forms of the C library's wide number readers and case-blind
// compare: leading white space, a sign, digits (and for the real number a
// fraction and an exponent); what cannot be read gives 0. The compare folds
// ASCII letters only.
double KG_LocToFloat(const KC_LocChar* aText);
int KG_LocToInt(const KC_LocChar* aText);
int KG_LocCompareNoCase(const KC_LocChar* anA, const KC_LocChar* aB);
