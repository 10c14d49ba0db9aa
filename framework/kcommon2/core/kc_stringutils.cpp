/*
 * Null-tolerant string helpers, printf-style formatting for narrow and 16-bit text, number parsing
 * and several non-cryptographic hashes. The layers build on one another: the searches use the
 * case-blind comparisons, the wide formatter walks its format itself but sends numbers through the
 * narrow formatter and widens the result, and the float parser checks the syntax before it
 * converts. Locale-sensitive work goes to the OS_ functions, with hand-written paths for common
 * cases. Nothing is remembered between calls; progress lives in the caller's cursor, buffer or
 * hash words.
 */
#include "kc_stringutils.h"

#include "kc_numbertext.h"

#include "kc_string.h"
#include "os_process.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <xmmintrin.h>

// ---- Lengths, tests and searches ---------------------------------------------

int KC_Strlen(const char* aText)
{
  return aText ? int(strlen(aText)) : 0;
}

int KC_Strlen(const wchar_t* aText)
{
  return aText ? int(wcslen(aText)) : 0;
}

// Counts units up to the terminator, so a character made of a surrogate pair counts as two. Null
// counts as empty.
int KC_Strlen(const KC_LocChar* aText)
{
  if (!aText)
    return 0;
  const KC_LocChar* locEnd = aText;
  while (*locEnd)
    ++locEnd;
  return int(locEnd - aText);
}

// The loop ends before it compares the set's own terminator, so a zero aChar is never found. The
// tokenizer also relies on a null set containing nothing.
bool KC_CharInSet(const char* aSet, char aChar)
{
  if (!aSet)
    return false;
  for (; *aSet; ++aSet)
  {
    if (*aSet == aChar)
      return true;
  }
  return false;
}

// Case-blind for ASCII letters; '*' stands for any run, including an empty one, and '?' for
// exactly one character. The whole text must be used up, so "abc" does not match "ab". Null on
// either side is no match.
bool KC_WildcardMatch(const char* aText, const char* aPattern)
{
  if (!aText || !aPattern)
    return false;
  for (;;)
  {
    if (!*aText && !*aPattern)
      return true;
    if (!*aPattern)
      return false;
    if (*aPattern == '*')
    {
      ++aPattern;
      // A star at the end takes whatever is left, so no search is needed.
      if (!*aPattern)
        return true;
      // Try the rest of the pattern at every remaining position of the text.
      for (;;)
      {
        if (KC_WildcardMatch(aText, aPattern))
          return true;
        // The end is tested after the attempt, so the empty remainder is tried too: "a" against
        // "a**" needs that. For "abc" against "*C", the rest "C" fails at "abc" and "bc" and
        // matches at "c".
        if (!*aText)
          return false;
        ++aText;
      }
    }
    // The pattern still wants a character here, and even '?' cannot match the end of the text.
    if (!*aText)
      return false;
    if (*aPattern != '?' && KC_ToLowerAscii(*aPattern) != KC_ToLowerAscii(*aText))
      return false;
    ++aText;
    ++aPattern;
  }
}

// An empty or null part is found at the start of any non-null text, even an empty one.
const char* KC_StrFindNoCase(const char* aText, const char* aPart)
{
  if (!aText)
    return nullptr;
  if (!aPart || !aPart[0])
    return aText;
  size_t locPartLength = strlen(aPart);
  for (; *aText; ++aText)
  {
    // The comparison stops at the first difference, and the text's terminator differs from any
    // character of the part, so a part longer than the remaining text never reads past the end.
    if (KC_StrnCmpNoCase(aText, aPart, int(locPartLength)) == 0)
      return aText;
  }
  return nullptr;
}

char* KC_StrFindNoCase(char* aText, const char* aPart)
{
  return const_cast<char*>(KC_StrFindNoCase(static_cast<const char*>(aText), aPart));
}

// Returns an offset, or -1 when the part is absent or either pointer is null. An empty part gives
// 0.
int KC_StrFind(const char* aText, const char* aPart)
{
  if (!aText || !aPart)
    return -1;
  const char* locFound = strstr(aText, aPart);
  return locFound ? int(locFound - aText) : -1;
}

namespace
{
  // The last strlen(anEnd) characters of aText, or null when anEnd is the
  // longer text.
  const char* locTailAsLong(const char* aText, const char* anEnd)
  {
    size_t locTextLength = strlen(aText);
    size_t locEndLength = strlen(anEnd);
    if (locEndLength > locTextLength)
      return nullptr;
    return aText + locTextLength - locEndLength;
  }

  // The two public tests that call this treat an empty ending as no match, unlike KC_StrEndsWith.
  bool locBothNonEmpty(const char* aText, const char* anEnd)
  {
    return aText && anEnd && aText[0] && anEnd[0];
  }
}

bool KC_EndsWith(const char* aText, const char* anEnd)
{
  if (!locBothNonEmpty(aText, anEnd))
    return false;
  const char* locTail = locTailAsLong(aText, anEnd);
  return locTail && strcmp(locTail, anEnd) == 0;
}

bool KC_EndsWithNoCase(const char* aText, const char* anEnd)
{
  if (!locBothNonEmpty(aText, anEnd))
    return false;
  const char* locTail = locTailAsLong(aText, anEnd);
  return locTail && KC_StrCmpNoCase(locTail, anEnd) == 0;
}

// Unlike KC_EndsWith, an empty ending matches every text, because the tail is then the terminator
// itself. Both pointers must be non-null, since they go straight to strlen.
bool KC_StrEndsWith(const char* aText, const char* anEnd)
{
  const char* locTail = locTailAsLong(aText, anEnd);
  return locTail && strcmp(locTail, anEnd) == 0;
}

// Both pointers must be non-null. An empty start matches, and the length test first keeps memcmp
// inside the text.
bool KC_StartsWith(const char* aText, const char* aStart)
{
  size_t locStartLength = strlen(aStart);
  if (strlen(aText) < locStartLength)
    return false;
  return memcmp(aText, aStart, locStartLength) == 0;
}

// Orders by unit value, not by language rules, and returns exactly -1, 0 or 1. Null compares as
// empty.
int KC_StrCmpW(const KC_LocChar* anA, const KC_LocChar* aB)
{
  static const KC_LocChar ourEmpty[1] = {0};
  if (!anA)
    anA = ourEmpty;
  if (!aB)
    aB = ourEmpty;
  // Testing anA for its end is enough: if aB ends first, its zero differs from the unit in anA and
  // stops the loop.
  while (*anA && *anA == *aB)
  {
    ++anA;
    ++aB;
  }
  uint16_t locA = uint16_t(*anA);
  uint16_t locB = uint16_t(*aB);
  if (locA < locB)
    return -1;
  if (locA > locB)
    return 1;
  return 0;
}

// Null compares as empty. The result is the difference of the first unequal lower-cased bytes, so
// callers should rely on its sign or on zero: "a" against "C" gives 97 - 99 = -2.
int KC_StrCmpNoCase(const char* anA, const char* aB)
{
  if (!anA)
    anA = "";
  if (!aB)
    aB = "";
  for (;; ++anA, ++aB)
  {
    // Bytes are compared unsigned, so those above 127 sort after ASCII whatever the signedness of
    // char.
    unsigned char locA = (unsigned char)KC_ToLowerAscii(*anA);
    unsigned char locB = (unsigned char)KC_ToLowerAscii(*aB);
    if (locA != locB || !locA)
      return int(locA) - int(locB);
  }
}

// Compares at most aCount bytes and stops early at a shared terminator, so either text may be
// shorter than aCount. A count of zero or less gives 0.
int KC_StrnCmpNoCase(const char* anA, const char* aB, int aCount)
{
  if (!anA)
    anA = "";
  if (!aB)
    aB = "";
  for (int i = 0; i < aCount; ++i)
  {
    unsigned char locA = (unsigned char)KC_ToLowerAscii(anA[i]);
    unsigned char locB = (unsigned char)KC_ToLowerAscii(aB[i]);
    if (locA != locB || !locA)
      return int(locA) - int(locB);
  }
  return 0;
}

// Replaces the string owned by *aTarget, which must be null or come from new[]. The result counts
// the terminator, so "abc" gives 4, while a null source leaves a null target and gives 0.
uint32_t KC_StrDuplicate(char** aTarget, const char* const* aSource)
{
  // The old text goes before the source is read, so the source must not point into it.
  delete[] *aTarget;
  *aTarget = nullptr;
  if (!*aSource)
    return 0;
  size_t locBytes = strlen(*aSource) + 1;
  *aTarget = new char[locBytes];
  memcpy(*aTarget, *aSource, locBytes);
  return uint32_t(locBytes);
}

// Converts exactly aCount units in place and does not stop at a terminator, so the count must not
// exceed the buffer.
void KC_StrToUpperWide(KC_LocChar* aText, int aCount)
{
  for (int i = 0; aText && i < aCount; ++i)
    aText[i] = OS_ToUpperUnit(aText[i]);
}

void KC_StrToLowerWide(KC_LocChar* aText, int aCount)
{
  for (int i = 0; aText && i < aCount; ++i)
    aText[i] = OS_ToLowerUnit(aText[i]);
}

// aBuffer must hold 64 bytes: up to 63 characters and the terminator. The text has six decimals,
// and aTrim removes trailing zeros but keeps one digit after the point.
const char* KC_FloatToString(char* aBuffer, float aValue, bool aTrim)
{
  // to_chars is locale-free and rounds the exact binary value to nearest,
  // which is what "%f" gives in the C locale.
  std::to_chars_result locResult = std::to_chars(aBuffer, aBuffer + 63, aValue, std::chars_format::fixed, 6);
  if (locResult.ec != std::errc())
  {
    // Only values of more than 56 integer digits land here; "%f" then
    // keeps the first 63 characters.
    char locLong[64];
    KC_SFormat(locLong, sizeof(locLong), "%f", double(aValue));
    memcpy(aBuffer, locLong, 64);
    return aBuffer;
  }
  *locResult.ptr = 0;
  if (aTrim)
  {
    int locLast = int(locResult.ptr - aBuffer) - 1;
    // The test of the preceding character keeps that last decimal: "2.500000" becomes "2.5" and
    // "3.000000" becomes "3.0".
    while (locLast > 2 && aBuffer[locLast] == '0' && aBuffer[locLast - 1] != '.')
      aBuffer[locLast--] = 0;
  }
  return aBuffer;
}

// Skips leading delimiters, then takes text up to the next delimiter or the end. The cursor stays
// on that delimiter and the next call skips it, so runs of delimiters give no empty tokens:
// ",a,,b" with "," yields "a", "b", then an empty token that marks the end. A null cursor text
// also gives an empty token.
KC_String KC_Tokenize(const char** aCursor, const char* aDelimiters)
{
  const char* locText = *aCursor;
  if (!locText)
    return KC_String();
  while (*locText && KC_CharInSet(aDelimiters, *locText))
    ++locText;
  const char* locStart = locText;
  while (*locText && !KC_CharInSet(aDelimiters, *locText))
    ++locText;
  *aCursor = locText;
  return KC_String(locStart, int(locText - locStart));
}

// Runs on a const copy of the cursor, because a char** does not convert to a const char**, then
// writes the position back.
KC_String KC_Tokenize(char** aCursor, const char* aDelimiters)
{
  const char* locCursor = *aCursor;
  KC_String locToken = KC_Tokenize(&locCursor, aDelimiters);
  *aCursor = const_cast<char*>(locCursor);
  return locToken;
}

// ---- Formatting and parsing in the C locale -------------------------------------

int KC_VFormat(char* aBuffer, int aSize, const char* aFormat, va_list someArgs)
{
  if (!aFormat)
    return -1;
  // Without a usable buffer the call passes size 0, so nothing is stored and the result can serve
  // to measure the text.
  if (!aBuffer || aSize <= 0)
    return OS_VFormatC(nullptr, 0, aFormat, someArgs);
  return OS_VFormatC(aBuffer, size_t(aSize), aFormat, someArgs);
}

int KC_SFormat(char* aBuffer, int aSize, const char* aFormat, ...)
{
  va_list locArgs;
  va_start(locArgs, aFormat);
  int locResult = KC_VFormat(aBuffer, aSize, aFormat, locArgs);
  va_end(locArgs);
  return locResult;
}

namespace
{
  // The output of the wide formatter: counts every character and stores
  // those that fit, leaving room for the terminator.
  class WideSink
  {
  public:
    // A null buffer gets size 0, so Put only counts and Finish writes nothing.
    WideSink(KC_LocChar* aBuffer, int aSize) : myBuffer(aBuffer), mySize(aBuffer ? aSize : 0), myCount(0) {}

    void Put(KC_LocChar aChar)
    {
      // The count goes on after the buffer is full, so the caller learns the length needed. With
      // size 4, "abcdef" stores "abc", the terminator goes to index 3 and Count gives 6.
      if (myCount < mySize - 1)
        myBuffer[myCount] = aChar;
      ++myCount;
    }
    void PutRepeated(KC_LocChar aChar, int aCount)
    {
      for (int i = 0; i < aCount; ++i)
        Put(aChar);
    }
    void Finish()
    {
      if (mySize > 0)
        myBuffer[myCount < mySize - 1 ? myCount : mySize - 1] = 0;
    }
    int Count() const { return myCount; }

  private:
    KC_LocChar* myBuffer;
    int mySize;
    int myCount;
  };

  // One conversion of a format: the text from "%" to the conversion letter.
  struct WideSpec
  {
    // Not terminated; myFlagCount says how many entries are valid, which is why the lookup uses
    // memchr.
    char myFlags[8];
    int myFlagCount;
    int myWidth;       // -1: none
    int myPrecision;   // -1: none
    // Holds at most two letters and a terminator; the "I64" prefix is kept as just "I".
    char myLength[3];  // "", "h", "hh", "l", "ll", "L", "z", "j", "t", "I64"
    char myConversion;
  };

  bool locHasFlag(const WideSpec& aSpec, char aFlag)
  {
    return memchr(aSpec.myFlags, aFlag, size_t(aSpec.myFlagCount)) != nullptr;
  }

  // Builds the narrow printf conversion of a number (width and
  // precision already resolved).
  void locNarrowSpec(const WideSpec& aSpec, char* aSpecOut, size_t aSize, const char* aLength)
  {
    int locAt = 0;
    aSpecOut[locAt++] = '%';
    for (int i = 0; i < aSpec.myFlagCount; ++i)
      aSpecOut[locAt++] = aSpec.myFlags[i];
    aSpecOut[locAt] = 0;
    char locTail[40];
    if (aSpec.myWidth >= 0 && aSpec.myPrecision >= 0)
      snprintf(locTail, sizeof(locTail), "%d.%d%s%c", aSpec.myWidth, aSpec.myPrecision, aLength, aSpec.myConversion);
    else if (aSpec.myWidth >= 0)
      snprintf(locTail, sizeof(locTail), "%d%s%c", aSpec.myWidth, aLength, aSpec.myConversion);
    else if (aSpec.myPrecision >= 0)
      snprintf(locTail, sizeof(locTail), ".%d%s%c", aSpec.myPrecision, aLength, aSpec.myConversion);
    else
      snprintf(locTail, sizeof(locTail), "%s%c", aLength, aSpec.myConversion);
    snprintf(aSpecOut + locAt, aSize - size_t(locAt), "%s", locTail);
  }

  // Formats one number through the narrow C-locale formatter and widens it.
  // The narrow format is built from the wide one at run time.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  template <typename V>
  void locPutNumber(WideSink& aSink, const WideSpec& aSpec, const char* aLength, V aValue)
  {
    char locSpec[64];
    locNarrowSpec(aSpec, locSpec, sizeof(locSpec), aLength);
    char locSmall[128];
    // Most numbers fit the stack buffer. A longer result, such as one with a large width or many
    // decimals, is formatted a second time into a string sized from this first length.
    int locLength = KC_SFormat(locSmall, sizeof(locSmall), locSpec, aValue);
    // A failed conversion adds nothing to the output, and the rest of the format still runs.
    if (locLength < 0)
      return;
    if (locLength < int(sizeof(locSmall)))
    {
      for (int i = 0; i < locLength; ++i)
        aSink.Put(KC_LocChar((unsigned char)locSmall[i]));
      return;
    }
    KC_String locLarge;
    locLarge.ClearAndReserve(locLength);
    KC_SFormat(const_cast<char*>(static_cast<const char*>(locLarge)), locLength + 1, locSpec, aValue);
    for (int i = 0; i < locLength; ++i)
      aSink.Put(KC_LocChar((unsigned char)locLarge[i]));
  }
#pragma GCC diagnostic pop

  // Handles narrow and wide text alike, with "(null)" for a null pointer. Precision caps the
  // characters taken and width pads with spaces: "%-5.2s" and "abc" give "ab" and three spaces.
  template <typename C>
  void locPutText(WideSink& aSink, const WideSpec& aSpec, const C* aText)
  {
    static const C ourNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    if (!aText)
      aText = ourNull;
    int locLength = 0;
    while (aText[locLength] && (aSpec.myPrecision < 0 || locLength < aSpec.myPrecision))
      ++locLength;
    int locPad = aSpec.myWidth > locLength ? aSpec.myWidth - locLength : 0;
    bool locLeft = locHasFlag(aSpec, '-');
    if (!locLeft)
      aSink.PutRepeated(u' ', locPad);
    for (int i = 0; i < locLength; ++i)
    {
      // Narrow bytes are sign-extended, not decoded: 0xE9 becomes the unit 0xFFE9, while ASCII
      // keeps its value.
      if constexpr (sizeof(C) == 1)
        aSink.Put(KC_LocChar(uint16_t(int16_t((signed char)aText[i]))));
      else
        aSink.Put(KC_LocChar(aText[i]));
    }
    if (locLeft)
      aSink.PutRepeated(u' ', locPad);
  }

  // The character is put even when it is zero, and it counts in the length. Precision has no
  // effect here.
  void locPutChar(WideSink& aSink, const WideSpec& aSpec, KC_LocChar aChar)
  {
    int locPad = aSpec.myWidth > 1 ? aSpec.myWidth - 1 : 0;
    bool locLeft = locHasFlag(aSpec, '-');
    if (!locLeft)
      aSink.PutRepeated(u' ', locPad);
    aSink.Put(aChar);
    if (locLeft)
      aSink.PutRepeated(u' ', locPad);
  }

  // Reads one conversion after its "%"; returns the character after it,
  // or null for a conversion the formatter does not know.
  const KC_LocChar* locReadSpec(const KC_LocChar* aFormat, WideSpec& aSpec, va_list* someArgs)
  {
    aSpec.myFlagCount = 0;
    aSpec.myWidth = -1;
    aSpec.myPrecision = -1;
    aSpec.myLength[0] = 0;
    while (*aFormat == u'-' || *aFormat == u'+' || *aFormat == u' ' || *aFormat == u'#' || *aFormat == u'0')
    {
      if (aSpec.myFlagCount < int(sizeof(aSpec.myFlags)))
        aSpec.myFlags[aSpec.myFlagCount++] = char(*aFormat);
      ++aFormat;
    }
    if (*aFormat == u'*')
    {
      aSpec.myWidth = va_arg(*someArgs, int);
      if (aSpec.myWidth < 0)
      {
        // A negative width argument means left alignment.
        if (aSpec.myFlagCount < int(sizeof(aSpec.myFlags)))
          aSpec.myFlags[aSpec.myFlagCount++] = '-';
        aSpec.myWidth = -aSpec.myWidth;
      }
      ++aFormat;
    }
    else
    {
      while (*aFormat >= u'0' && *aFormat <= u'9')
      {
        aSpec.myWidth = (aSpec.myWidth < 0 ? 0 : aSpec.myWidth) * 10 + int(*aFormat - u'0');
        // Checking after each digit stops a long run of digits before it can overflow the int; the
        // precision below has the same limit.
        if (aSpec.myWidth > 100000)
          return nullptr;
        ++aFormat;
      }
    }
    if (*aFormat == u'.')
    {
      ++aFormat;
      // A point without digits means precision 0, not none, so "%.f" prints no decimals.
      aSpec.myPrecision = 0;
      if (*aFormat == u'*')
      {
        aSpec.myPrecision = va_arg(*someArgs, int);
        ++aFormat;
      }
      else
      {
        while (*aFormat >= u'0' && *aFormat <= u'9')
        {
          aSpec.myPrecision = aSpec.myPrecision * 10 + int(*aFormat - u'0');
          if (aSpec.myPrecision > 100000)
            return nullptr;
          ++aFormat;
        }
      }
    }
    int locLengthAt = 0;
    if (aFormat[0] == u'I' && aFormat[1] == u'6' && aFormat[2] == u'4')
    {
      aSpec.myLength[locLengthAt++] = 'I';
      aFormat += 3;
    }
    else
    {
      // At most two letters are taken; a third would be read as the conversion and rejected by the
      // caller's switch.
      while ((*aFormat == u'h' || *aFormat == u'l' || *aFormat == u'L' || *aFormat == u'z' || *aFormat == u'j' ||
              *aFormat == u't') &&
             locLengthAt < 2)
        aSpec.myLength[locLengthAt++] = char(*aFormat++);
    }
    aSpec.myLength[locLengthAt] = 0;
    // A format that ends inside a conversion, such as "%5", fails here, as does a non-ASCII letter
    // that would not survive the cut to char.
    if (!*aFormat || *aFormat > 127)
      return nullptr;
    aSpec.myConversion = char(*aFormat);
    return aFormat + 1;
  }

  // The type given to va_arg has to agree with what the caller passed, or the following arguments
  // are misread. So the length picks the type first, and signedness the variant.
  void locPutInteger(WideSink& aSink, WideSpec& aSpec, va_list* someArgs)
  {
    const char* locLength = aSpec.myLength;
    bool locSigned = aSpec.myConversion == 'd' || aSpec.myConversion == 'i';
    if (strcmp(locLength, "ll") == 0 || strcmp(locLength, "I") == 0 || strcmp(locLength, "j") == 0)
    {
      if (locSigned)
        locPutNumber(aSink, aSpec, "ll", (long long)va_arg(*someArgs, long long));
      else
        locPutNumber(aSink, aSpec, "ll", (unsigned long long)va_arg(*someArgs, unsigned long long));
    }
    else if (strcmp(locLength, "l") == 0 || strcmp(locLength, "z") == 0 || strcmp(locLength, "t") == 0)
    {
      if (locSigned)
        locPutNumber(aSink, aSpec, "l", (long)va_arg(*someArgs, long));
      else
        locPutNumber(aSink, aSpec, "l", (unsigned long)va_arg(*someArgs, unsigned long));
    }
    else
    {
      // int, short and char all arrive as int; "h" and "hh" cut them in the
      // narrow formatter.
      const char* locNarrow = (strcmp(locLength, "h") == 0 || strcmp(locLength, "hh") == 0) ? locLength : "";
      if (locSigned)
        locPutNumber(aSink, aSpec, locNarrow, va_arg(*someArgs, int));
      else
        locPutNumber(aSink, aSpec, locNarrow, va_arg(*someArgs, unsigned int));
    }
  }
}

// Returns the full length without the terminator, even when the buffer was too small, or -1 for a
// null format or an unknown conversion. After an unknown conversion the buffer still holds the
// terminated text made so far.
int KC_VFormatWide(KC_LocChar* aBuffer, int aSize, const KC_LocChar* aFormat, va_list someArgs)
{
  if (!aFormat)
    return -1;
  va_list locArgs;
  // Where va_list is an array type, a parameter of that type is really a pointer, and its address
  // would have the wrong type for the helpers. The local copy has an address that can be passed
  // on.
  va_copy(locArgs, someArgs);
  WideSink locSink(aBuffer, aSize);
  bool locFailed = false;
  while (*aFormat && !locFailed)
  {
    if (*aFormat != u'%')
    {
      locSink.Put(*aFormat++);
      continue;
    }
    ++aFormat;
    if (*aFormat == u'%')
    {
      locSink.Put(u'%');
      ++aFormat;
      continue;
    }
    WideSpec locSpec;
    const KC_LocChar* locNext = locReadSpec(aFormat, locSpec, &locArgs);
    if (!locNext)
    {
      locFailed = true;
      break;
    }
    aFormat = locNext;
    // True for both "h" and "hh"; it makes %s and %c read narrow text, which they otherwise take
    // as wide.
    bool locNarrowText = locSpec.myLength[0] == 'h';
    switch (locSpec.myConversion)
    {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      locPutInteger(locSink, locSpec, &locArgs);
      break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      if (strcmp(locSpec.myLength, "L") == 0)
        locPutNumber(locSink, locSpec, "L", va_arg(locArgs, long double));
      else
        locPutNumber(locSink, locSpec, "", va_arg(locArgs, double));
      break;
    case 'p':
      // Precision has no defined meaning for a pointer, so it is dropped before the narrow format
      // is built.
      locSpec.myPrecision = -1;
      locPutNumber(locSink, locSpec, "", va_arg(locArgs, void*));
      break;
    case 's':
      if (locNarrowText)
        locPutText(locSink, locSpec, va_arg(locArgs, const char*));
      else
        locPutText(locSink, locSpec, va_arg(locArgs, const KC_LocChar*));
      break;
    case 'S':
      locPutText(locSink, locSpec, va_arg(locArgs, const char*));
      break;
    case 'c':
      if (locNarrowText)
        locPutChar(locSink, locSpec, KC_LocChar(uint16_t(int16_t((signed char)va_arg(locArgs, int)))));
      else
        locPutChar(locSink, locSpec, KC_LocChar(va_arg(locArgs, int)));
      break;
    case 'C':
      locPutChar(locSink, locSpec, KC_LocChar(uint16_t(int16_t((signed char)va_arg(locArgs, int)))));
      break;
    // The pointer is still taken from the list so that later conversions get their own arguments.
    case 'n':
      // Writing through a pointer from the argument list is never done.
      (void)va_arg(locArgs, void*);
      break;
    default:
      locFailed = true;
      break;
    }
  }
  // Reached on failure too, since every va_copy needs its va_end and the text so far needs its
  // terminator.
  va_end(locArgs);
  locSink.Finish();
  return locFailed ? -1 : locSink.Count();
}

int KC_SFormatWide(KC_LocChar* aBuffer, int aSize, const KC_LocChar* aFormat, ...)
{
  va_list locArgs;
  va_start(locArgs, aFormat);
  int locResult = KC_VFormatWide(aBuffer, aSize, aFormat, locArgs);
  va_end(locArgs);
  return locResult;
}

// Accepts a sign, digits with an optional point and an optional exponent, and nothing else: no
// spaces, hexadecimal, "inf" or "nan". The output is written only on success.
bool KC_ParseDecimalFloat(const char* aText, size_t aLength, float* aValueOut)
{
  if (!aText || !aValueOut)
    return false;
  const char* p = aText;
  if (*p == '-' || *p == '+')
    ++p;
  int locDigits = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    ++locDigits;
  if (*p == '.')
    for (++p; *p >= '0' && *p <= '9'; ++p)
      ++locDigits;
  // An exponent needs a digit before it and one after its sign, so "1e" and "e5" fail while "1.",
  // ".5" and "1e+5" pass.
  if (locDigits > 0 && (*p == 'e' || *p == 'E'))
  {
    ++p;
    if (*p == '-' || *p == '+')
      ++p;
    if (!(*p >= '0' && *p <= '9'))
      return false;
    while (*p >= '0' && *p <= '9')
      ++p;
  }
  // The number must end exactly at aLength: "12.5" with length 2 fails, because the scan stops at
  // 4. This matters because KC_AtoF gets no length and reads as far as the number goes.
  if (locDigits == 0 || p != aText + aLength)
    return false;
  const double locValue = KC_AtoF(aText);
  const float locFloat = (float)locValue;
  // The float needs its own test: 1e39 is finite as a double but overflows to infinity when
  // narrowed.
  if (!std::isfinite(locValue) || !std::isfinite(locFloat))
    return false;
  *aValueOut = locFloat;
  return true;
}

namespace
{
  // The powers of ten a double holds exactly.
  const double locExactPowersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

  // A plain decimal (sign, digits, a point and digits, no exponent) whose
  // digits make an integer of at most 2^53 with at most 22 after the point:
  // that integer and the power of ten are exact doubles, so one division
  // rounds to the nearest double, which is what the C library's conversion
  // gives. False for every other text, and when the SSE rounding is not to
  // nearest (the division would round otherwise).
  bool locPlainDecimal(const char* aText, double& aValueOut)
  {
    const char* p = aText;
    const bool locNegative = *p == '-';
    if (*p == '-' || *p == '+')
      ++p;
    uint64_t locDigits = 0;
    int locCount = 0;
    // Nineteen decimal digits fit in 64 bits, so the sum cannot wrap. Leading zeros count towards
    // the limit as well.
    for (; *p >= '0' && *p <= '9' && locCount < 19; ++p, ++locCount)
      locDigits = locDigits * 10 + uint64_t(*p - '0');
    int locAfterPoint = 0;
    if (*p == '.')
      for (++p; *p >= '0' && *p <= '9' && locCount < 19; ++p, ++locCount, ++locAfterPoint)
        locDigits = locDigits * 10 + uint64_t(*p - '0');
    // More digits, an exponent, a hexadecimal number or nothing at all: the
    // library's own reading.
    if (locCount == 0 || (*p >= '0' && *p <= '9') || *p == 'e' || *p == 'E' || *p == 'x' || *p == 'X' ||
        locDigits > (uint64_t(1) << 53) || locAfterPoint > 22 || (_mm_getcsr() & 0x6000) != 0)
      return false;
    const double locValue = double(locDigits) / locExactPowersOfTen[locAfterPoint];
    // The sign is applied to the double, not to the integer, so "-0" keeps its negative zero.
    aValueOut = locNegative ? -locValue : locValue;
    return true;
  }
}

// Null gives 0. Leading spaces, exponents, hexadecimal and very long numbers fail the quick path
// and go to the library conversion.
double KC_AtoF(const char* aText)
{
  if (!aText)
    return 0.0;
  double locValue;
  if (locPlainDecimal(aText, locValue))
    return locValue;
  return OS_StrToDoubleC(aText, nullptr);
}

// Skips white space, takes one sign and reads digits up to the first other character. Null or text
// without digits gives 0.
int KC_AtoI(const char* aText)
{
  if (!aText)
    return 0;
  while (*aText == ' ' || (*aText >= '\t' && *aText <= '\r'))
    ++aText;
  bool locNegative = false;
  if (*aText == '+' || *aText == '-')
    locNegative = *aText++ == '-';
  // Accumulate in 64 bits and saturate like the C library does on overflow.
  long long locValue = 0;
  while (*aText >= '0' && *aText <= '9')
  {
    locValue = locValue * 10 + (*aText++ - '0');
    // The cap is one above the largest int so that the smallest int stays reachable.
    // "-99999999999" is held at 2147483648 and negated to -2147483648, while the positive number
    // is lowered to 2147483647 below.
    if (locValue > 2147483648LL)
      locValue = 2147483648LL;
  }
  if (locNegative)
    locValue = -locValue;
  if (locValue > 2147483647LL)
    locValue = 2147483647LL;
  return int(locValue);
}

// ---- Hashes ------------------------------------------------------------------------

uint32_t KC_Adler32Hash(const char* aText)
{
  uint32_t locA = 1;
  uint32_t locB = 0;
  if (aText)
  {
    for (const unsigned char* locByte = (const unsigned char*)aText; *locByte; ++locByte)
    {
      locA += *locByte;
      locB += locA;
    }
  }
  return ((locB % 65521u) << 16) | (locA % 65521u);
}

// Feeds the low byte of each unit, then the high byte, whatever the machine's byte order. The zero
// high byte of ASCII still adds to the second sum, so u"a" gives 0x00C40062 and not the narrow
// hash.
uint32_t KC_Adler32HashWide(const KC_LocChar* aText)
{
  uint32_t locA = 1;
  uint32_t locB = 0;
  if (aText)
  {
    for (; *aText; ++aText)
    {
      uint16_t locUnit = uint16_t(*aText);
      locA += locUnit & 0xFFu;
      locB += locA;
      locA += locUnit >> 8;
      locB += locA;
    }
  }
  return ((locB % 65521u) << 16) | (locA % 65521u);
}

// Takes four bytes a step as two 16-bit halves, then the last zero to three: ten bytes make two
// steps and a tail of two. Null or empty data gives 0 whatever the seed.
uint32_t KC_SuperFastHash(const void* aData, int aLength, uint32_t aSeed)
{
  if (!aData || aLength <= 0)
    return 0;
  using namespace KC_SuperFastHashDetail;
  const unsigned char* locData = static_cast<const unsigned char*>(aData);
  uint32_t locHash = aSeed;
  for (int locWords = aLength >> 2; locWords > 0; --locWords, locData += 4)
    locHash = Word(locHash, Get16(locData), Get16(locData + 2));
  return Finish(Tail(locHash, locData, aLength & 3));
}

uint32_t KC_HashString(const char* aText, uint32_t aSeed)
{
  return KC_SuperFastHash(aText, KC_Strlen(aText), aSeed);
}

// The byte is sign-extended before the exclusive or, so 0x80 and above also flip the upper 24
// bits. Arithmetic wraps at 32 bits; hash 0 and byte 1 give 214013 + 2531011 = 2745024.
uint32_t KC_LcgHashStep(uint32_t aHash, uint8_t aByte)
{
  return (aHash ^ uint32_t(int32_t(int8_t(aByte)))) * 214013u + 2531011u;
}

// Null or empty data returns the seed. The state is the hash itself, so passing one result as the
// seed for the next piece equals hashing both pieces together.
uint32_t KC_LcgHash(const void* aData, int aLength, uint32_t aSeed)
{
  const uint8_t* locData = static_cast<const uint8_t*>(aData);
  uint32_t locHash = aSeed;
  for (int i = 0; locData && i < aLength; ++i)
    locHash = KC_LcgHashStep(locHash, locData[i]);
  return locHash;
}

// Deals the bytes out in turn: with two words and five bytes, word 0 takes bytes 0, 2 and 4, word
// 1 takes 1 and 3. It continues from the values already in someWords, so they must be set
// beforehand. Each call starts at word 0, so data hashed in pieces must be split at multiples of
// aCount to give the same result.
void KC_LcgHashWords(const void* aData, int aLength, int aCount, uint32_t* someWords)
{
  if (aCount <= 0 || !someWords)
    return;
  const uint8_t* locData = static_cast<const uint8_t*>(aData);
  for (int i = 0; locData && i < aLength; ++i)
  {
    uint32_t& locWord = someWords[i % aCount];
    locWord = KC_LcgHashStep(locWord, locData[i]);
  }
}

// Sets the words from anInitial, or to zero when it is null, and then hashes. With no data the
// words keep these starting values.
void KC_LcgHashWordsInit(const void* aData, int aLength, int aCount, uint32_t* someWords,
                         const uint32_t* anInitial)
{
  if (aCount <= 0 || !someWords)
    return;
  for (int i = 0; i < aCount; ++i)
    someWords[i] = anInitial ? anInitial[i] : 0;
  KC_LcgHashWords(aData, aLength, aCount, someWords);
}

uint64_t KC_LcgHash64(const void* aData, int aLength, uint32_t aSeed0, uint32_t aSeed1)
{
  uint32_t locWords[2] = {aSeed0, aSeed1};
  KC_LcgHashWords(aData, aLength, 2, locWords);
  // The even-positioned bytes end up in the low half and the odd ones in the high half, each
  // started from its own seed.
  return uint64_t(locWords[0]) | (uint64_t(locWords[1]) << 32);
}
