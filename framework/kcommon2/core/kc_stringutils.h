// Free functions on C strings and the system's hashes. KC_Adler32Hash is the
// name hash that serves as the id of types, members and objects, so its exact
// results are part of the data formats. Text is handled byte by byte, case is
// folded for ASCII letters only, and numbers are always written and read in
// the C locale. The string classes themselves live in kc_string.h and
// kc_staticstring.h.
#pragma once

#include "kc_assert.h"

#include <cstdarg>
#include <cstdint>

// The 16-bit character of localised text (UTF-16 code units).
typedef char16_t KC_LocChar;

template <typename T, int N = 0, typename Policy = KC_AssertPolicy>
class KC_Str;
typedef KC_Str<char, 0> KC_String;

// ---- Lengths, tests and searches -------------------------------------------

// Length in characters; 0 for null.
int KC_Strlen(const char* aText);
int KC_Strlen(const wchar_t* aText);
int KC_Strlen(const KC_LocChar* aText);

// True when aChar occurs in the zero-terminated aSet.
bool KC_CharInSet(const char* aSet, char aChar);

// Match with "*" (any run, also empty) and "?" (any one character), ignoring
// the case of ASCII letters.
bool KC_WildcardMatch(const char* aText, const char* aPattern);

// First position in aText where aPart occurs ignoring case; null when absent
// or when aText is null; aText itself when aPart is null or empty.
const char* KC_StrFindNoCase(const char* aText, const char* aPart);
char* KC_StrFindNoCase(char* aText, const char* aPart);

// Byte index of the first occurrence of aPart in aText, or -1.
int KC_StrFind(const char* aText, const char* aPart);

// Tail comparisons. KC_EndsWith and KC_EndsWithNoCase are false when either
// text is null or empty or the ending is longer; KC_StrEndsWith does no null
// checks and an empty ending matches.
bool KC_EndsWith(const char* aText, const char* anEnd);
bool KC_EndsWithNoCase(const char* aText, const char* anEnd);
bool KC_StrEndsWith(const char* aText, const char* anEnd);
// True when aText begins with aStart (case-sensitive; an empty start matches).
bool KC_StartsWith(const char* aText, const char* aStart);

// Compares by unsigned 16-bit code units: -1 when a sorts first, 1 when b
// does, 0 when equal. Null reads as the empty text.
int KC_StrCmpW(const KC_LocChar* anA, const KC_LocChar* aB);

// Case-insensitive comparisons of ASCII letters, with strcmp's sign
// convention. Null reads as the empty text.
int KC_StrCmpNoCase(const char* anA, const char* aB);
int KC_StrnCmpNoCase(const char* anA, const char* aB, int aCount);

// Replaces the text at *aTarget (freed with delete[]) by a new[] copy of
// *aSource and returns the bytes copied (length + 1); a null *aSource makes
// *aTarget null and returns 0.
uint32_t KC_StrDuplicate(char** aTarget, const char* const* aSource);

// Case-map aCount characters in place with the full Unicode mapping of each
// 16-bit unit (surrogates are left alone).
void KC_StrToUpperWide(KC_LocChar* aText, int aCount);
void KC_StrToLowerWide(KC_LocChar* aText, int aCount);

// ASCII case mapping of one byte; other bytes come back unchanged.
inline char KC_ToLowerAscii(char aChar)
{
  return (aChar >= 'A' && aChar <= 'Z') ? char(aChar + ('a' - 'A')) : aChar;
}
inline char KC_ToUpperAscii(char aChar)
{
  return (aChar >= 'a' && aChar <= 'z') ? char(aChar - ('a' - 'A')) : aChar;
}

// Writes "%f" of aValue into the caller's 64-byte buffer (C locale, round to
// nearest whatever the current rounding mode). With aTrim, trailing zeros go
// while the character before is not "." (so 1.500000 -> 1.5, 2.000000 -> 2.0).
const char* KC_FloatToString(char* aBuffer, float aValue, bool aTrim);

// Skips the delimiters at *aCursor, returns the following run of
// non-delimiters and leaves *aCursor on the character after it. An empty
// string when nothing is left.
KC_String KC_Tokenize(char** aCursor, const char* aDelimiters);
KC_String KC_Tokenize(const char** aCursor, const char* aDelimiters);

// ---- Formatting and parsing in the C locale ---------------------------------

// printf-style formatting whatever the process locale and rounding mode.
// Writes at most aSize - 1 characters and a terminator (nothing when aSize is
// 0 or aBuffer null) and returns the length of the full result, or -1 for a
// format error.
int KC_VFormat(char* aBuffer, int aSize, const char* aFormat, va_list someArgs);
int KC_SFormat(char* aBuffer, int aSize, const char* aFormat, ...) __attribute__((format(printf, 3, 4)));
// The wide form: in a wide format "%s" takes a KC_LocChar text and "%hs" or
// "%S" a narrow one, "%c" a KC_LocChar and "%hc" or "%C" a narrow character;
// numbers follow the narrow rules. "%n" is not supported (it prints nothing).
int KC_VFormatWide(KC_LocChar* aBuffer, int aSize, const KC_LocChar* aFormat, va_list someArgs);
int KC_SFormatWide(KC_LocChar* aBuffer, int aSize, const KC_LocChar* aFormat, ...);

// atof and atoi in the C locale (leading blanks skipped; 0 when nothing parses).
double KC_AtoF(const char* aText);
int KC_AtoI(const char* aText);

// ---- Hashes ------------------------------------------------------------------

// a = 1, b = 0; per byte a += c, b += a in wrapping 32-bit arithmetic, reduced
// mod 65521 only at the end: equal to Adler-32 for texts of up to 5,803 bytes,
// the wrapped value beyond (which stored data relies on). "" hashes to 1.
uint32_t KC_Adler32Hash(const char* aText);
// The same sums fed with the low then the high byte of each character.
uint32_t KC_Adler32HashWide(const KC_LocChar* aText);

// SuperFastHash started from aSeed instead of the length; 0 for a null buffer
// or a length of 0 or less.
uint32_t KC_SuperFastHash(const void* aData, int aLength, uint32_t aSeed);

// The steps of KC_SuperFastHash, for hashes of keys whose length is known at
// compile time: bytes are read as little-endian 16-bit halves.
namespace KC_SuperFastHashDetail
{
  inline uint32_t Get16(const unsigned char* someBytes)
  {
    return uint32_t(someBytes[0]) | (uint32_t(someBytes[1]) << 8);
  }

  // One 4-byte word, given as its low and high half.
  inline uint32_t Word(uint32_t aHash, uint32_t aLow, uint32_t aHigh)
  {
    aHash += aLow;
    const uint32_t locTemp = (aHigh << 11) ^ aHash;
    aHash = (aHash << 16) ^ locTemp;
    return aHash + (aHash >> 11);
  }

  // The last aCount (0 to 3) bytes; the odd byte counts with its sign.
  inline uint32_t Tail(uint32_t aHash, const unsigned char* someBytes, int aCount)
  {
    switch (aCount)
    {
    case 3:
      aHash += Get16(someBytes);
      aHash ^= aHash << 16;
      aHash ^= uint32_t(int32_t((signed char)someBytes[2])) << 18;
      aHash += aHash >> 11;
      break;
    case 2:
      aHash += Get16(someBytes);
      aHash ^= aHash << 11;
      aHash += aHash >> 17;
      break;
    case 1:
      aHash += uint32_t(int32_t((signed char)someBytes[0]));
      aHash ^= aHash << 10;
      aHash += aHash >> 1;
      break;
    default:
      break;
    }
    return aHash;
  }

  // The final avalanche.
  inline uint32_t Finish(uint32_t aHash)
  {
    aHash ^= aHash << 3;
    aHash += aHash >> 5;
    aHash ^= aHash << 4;
    aHash += aHash >> 17;
    aHash ^= aHash << 25;
    aHash += aHash >> 6;
    return aHash;
  }
}
inline uint32_t KC_HashBuffer(const void* aData, int aLength, uint32_t aSeed)
{
  return KC_SuperFastHash(aData, aLength, aSeed);
}
// The characters of a C string without its terminator.
uint32_t KC_HashString(const char* aText, uint32_t aSeed);

// Linear-congruential hashes: hash' = (hash ^ signed byte) * 214013 + 2531011.
uint32_t KC_LcgHashStep(uint32_t aHash, uint8_t aByte);
uint32_t KC_LcgHash(const void* aData, int aLength, uint32_t aSeed);
// Byte k goes to word k mod aCount of the caller's aWords.
void KC_LcgHashWords(const void* aData, int aLength, int aCount, uint32_t* someWords);
// The same after setting the words from anInitial (to 0 when it is null).
void KC_LcgHashWordsInit(const void* aData, int aLength, int aCount, uint32_t* someWords,
                         const uint32_t* anInitial);
// Two words from the two seeds; word 0 is the low half of the result.
uint64_t KC_LcgHash64(const void* aData, int aLength, uint32_t aSeed0, uint32_t aSeed1);
// The change-detection hash of the GUI's wrapped texts (the same step).
inline uint32_t KC_ByteHash(const void* aData, int aLength, uint32_t aSeed)
{
  return KC_LcgHash(aData, aLength, aSeed);
}

// KC_Tokenize returns a complete KC_String to every includer.
#include "kc_string.h"
