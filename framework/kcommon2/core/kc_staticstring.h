// Fixed-capacity strings held in place (inside the owning object or on the
// stack) with no heap use: KC_StaticString<S> keeps at most S-1 bytes and a
// terminator, KC_StaticLocString<S> the same in KC_LocChar. Text that does not
// fit fails the assertion "The static string buffer is too small" and is then
// cut to S-1 characters; the formatting constructor cuts silently.
#pragma once

#include "kc_assert.h"
#include "kc_stringutils.h"

#include <cstdarg>
#include <cstring>
#include <functional>

template <int S, typename Policy = KC_AssertPolicy>
class KC_StaticString
{
  static_assert(S >= 2, "a static string holds at least one character");

public:
  KC_StaticString() { myData[0] = 0; }
  ~KC_StaticString() { myData[0] = 0; }
  KC_StaticString(const char* aText)
  {
    myData[0] = 0;
    *this = aText;
  }
  KC_StaticString(const KC_StaticString& anOther)
  {
    myData[0] = 0;
    *this = anOther.myData;
  }
  // The formatting constructor: formats into the S bytes, cutting silently
  // at S-1 characters (no assertion). Needs at least one argument; a lone
  // text is the assignment constructor above.
  template <typename... Args>
    requires(sizeof...(Args) > 0)
  KC_StaticString(const char* aFormat, Args... someArgs)
  {
    myData[0] = 0;
    if (KC_SFormat(myData, S, aFormat, someArgs...) < 0)
      myData[0] = 0;
  }

  // The buffer-and-length constructor, as a named function so that it never
  // competes with the formatting constructor for ("%d", 5): copies aLength
  // bytes (at most S-1; a length of S or more fails the static-size
  // assertion); nothing for a null buffer or a length of 0 or less.
  static KC_StaticString FromBuffer(const char* aBuffer, int aLength)
  {
    KC_StaticString locResult;
    locResult.Assign(aBuffer, aLength);
    return locResult;
  }
  void Assign(const char* aBuffer, int aLength)
  {
    myData[0] = 0;
    if (!aBuffer || aLength <= 0)
      return;
    ClearAndReserve(aLength);
    int locCopy = aLength < S - 1 ? aLength : S - 1;
    memmove(myData, aBuffer, size_t(locCopy));
    myData[locCopy] = 0;
  }

  // ---- Assignment ---------------------------------------------------------------------

  KC_StaticString& operator=(const KC_StaticString& anOther) { return *this = anOther.myData; }
  template <int S2, typename P2>
  KC_StaticString& operator=(const KC_StaticString<S2, P2>& anOther)
  {
    return *this = static_cast<const char*>(anOther);
  }
  // Same pointer: nothing; null or "": empty; else the text, cut to S-1
  // characters after the static-size assertion.
  KC_StaticString& operator=(const char* aText)
  {
    if (aText == myData)
      return *this;
    if (!aText || !aText[0])
    {
      myData[0] = 0;
      return *this;
    }
    int locLength = int(strlen(aText));
    if (Overlaps(aText))
    {
      // Moving a part of our own text down: it fits, and zero-filling first
      // would destroy it.
      int locMove = locLength < S - 1 ? locLength : S - 1;
      memmove(myData, aText, size_t(locMove));
      myData[locMove] = 0;
      return *this;
    }
    ClearAndReserve(locLength);
    int locCopy = locLength < S - 1 ? locLength : S - 1;
    memcpy(myData, aText, size_t(locCopy));
    myData[locCopy] = 0;
    return *this;
  }
  void Set(const char* aText) { *this = aText; }

  // ---- Capacity ---------------------------------------------------------------------------

  static constexpr int GetBufferSize() { return S; }

  // An aLength of S or more fails the static-size assertion and is cut to
  // S-1; then characters 0 to aLength are zero-filled.
  void ClearAndReserve(int aLength)
  {
    if (aLength < 0)
      aLength = 0;
    if (aLength >= S)
    {
      TooSmall();
      aLength = S - 1;
    }
    memset(myData, 0, size_t(aLength) + 1);
  }

  // Only tests the room.
  void Reserve(int aLength) const { KC_ASSERT_POLICY(Policy, aLength < S); }

  void SetLength(int aLength)
  {
    if (aLength < 0)
      aLength = 0;
    if (aLength > S - 1)
    {
      TooSmall();
      aLength = S - 1;
    }
    myData[aLength] = 0;
  }

  // ---- Appending and inserting -------------------------------------------------------------

  KC_StaticString& operator+=(const char* aText)
  {
    int locOld = GetLength();
    int locAdd = aText ? int(strlen(aText)) : 0;
    if (locOld + locAdd <= 0 || locAdd == 0)
      return *this;
    SetLength(locOld + locAdd);
    int locCopy = locAdd < S - 1 - locOld ? locAdd : S - 1 - locOld;
    memmove(myData + locOld, aText, size_t(locCopy));
    myData[locOld + locCopy] = 0;
    return *this;
  }
  KC_StaticString& operator+=(char aChar)
  {
    char locText[2] = {aChar, 0};
    return *this += locText;
  }

  // Appends at most aCount characters of aText; nothing for a null text or a
  // count of 0 or less.
  void Append(const char* aText, int aCount)
  {
    if (!aText || aCount <= 0)
      return;
    int locOld = GetLength();
    if (locOld + aCount + 1 > S)
      Reserve(locOld + aCount);
    int toCopy = aCount < S - 1 - locOld ? aCount : S - 1 - locOld;
    KC_ASSERT_POLICY(Policy, toCopy >= 0);
    if (toCopy <= 0)
      return;
    int locAvailable = 0;
    while (locAvailable < toCopy && aText[locAvailable])
      ++locAvailable;
    memmove(myData + locOld, aText, size_t(locAvailable));
    myData[locOld + locAvailable] = 0;
  }

  // Inserts aText at aPosition (a negative position, or one at or past the
  // end, appends). Nothing is inserted when the result would not fit.
  void Insert(int aPosition, const char* aText)
  {
    if (!aText || !aText[0])
      return;
    if (Overlaps(aText))
    {
      KC_StaticString locCopy(aText);
      Insert(aPosition, locCopy.myData);
      return;
    }
    int locLength = GetLength();
    int locAdd = int(strlen(aText));
    Reserve(locLength + locAdd);
    if (locLength + locAdd + 1 > S)
      return;
    if (aPosition < 0 || aPosition >= locLength)
    {
      memcpy(myData + locLength, aText, size_t(locAdd) + 1);
      return;
    }
    memmove(myData + aPosition + locAdd, myData + aPosition, size_t(locLength - aPosition) + 1);
    memcpy(myData + aPosition, aText, size_t(locAdd));
  }

  // ---- Formatting -----------------------------------------------------------------------------

  // printf-style formatting (C locale); a result of S or more characters
  // fails the static-size assertion and is cut to S-1.
  __attribute__((format(printf, 2, 3))) void Format(const char* aFormat, ...)
  {
    va_list locArgs;
    va_start(locArgs, aFormat);
    FormatV(aFormat, locArgs);
    va_end(locArgs);
  }
  void FormatV(const char* aFormat, va_list someArgs)
  {
    va_list locMeasure;
    va_copy(locMeasure, someArgs);
    int stringLen = KC_VFormat(nullptr, 0, aFormat, locMeasure);
    va_end(locMeasure);
    if (stringLen < 0)
    {
      myData[0] = 0;
      return;
    }
    if (stringLen >= S)
    {
      TooSmall();
      KC_VFormat(myData, S, aFormat, someArgs);
      return;
    }
    int b = KC_VFormat(myData, S, aFormat, someArgs);
    KC_ASSERT_POLICY(Policy, b == stringLen);
  }

  // ---- Queries and edits ------------------------------------------------------------------------

  operator char*() { return myData; }
  operator const char*() const { return myData; }
  const char* GetString() const { return myData; }
  int GetLength() const { return int(strlen(myData)); }
  bool IsEmpty() const { return myData[0] == 0; }
  void MakeEmpty() { myData[0] = 0; }

  bool operator==(const char* aText) const { return strcmp(myData, aText ? aText : "") == 0; }
  bool operator==(const KC_StaticString& anOther) const { return strcmp(myData, anOther.myData) == 0; }

  // Index of the first aChar at or after aStart, -1 when absent.
  int FindChar(char aChar, int aStart = 0) const
  {
    if (aStart < 0)
      aStart = 0;
    int locLength = GetLength();
    if (aChar == 0 || aStart > locLength)
      return -1;
    const char* locFound = strchr(myData + aStart, aChar);
    return locFound ? int(locFound - myData) : -1;
  }
  // Index of the last aChar, -1 when absent.
  int ReverseFind(char aChar) const
  {
    if (aChar == 0)
      return -1;
    const char* locFound = strrchr(myData, aChar);
    return locFound ? int(locFound - myData) : -1;
  }
  // Index of the first occurrence of aText, -1 when absent or empty.
  int Find(const char* aText) const
  {
    if (!aText || !aText[0])
      return -1;
    const char* locFound = strstr(myData, aText);
    return locFound ? int(locFound - myData) : -1;
  }

  // Replaces every byte aFrom by aTo; returns the count.
  int Replace(char aFrom, char aTo)
  {
    if (aFrom == 0)
      return 0;
    int locCount = 0;
    for (char* locChar = myData; *locChar; ++locChar)
    {
      if (*locChar == aFrom)
      {
        *locChar = aTo;
        ++locCount;
      }
    }
    return locCount;
  }

  // Replaces every non-overlapping occurrence of aSearch by aReplacement and
  // returns the count; a result of S or more characters fails the static-size
  // assertion and is cut to S-1.
  int Replace(const char* aSearch, const char* aReplacement)
  {
    int locSearchLength = aSearch ? int(strlen(aSearch)) : 0;
    if (locSearchLength == 0)
      return 0;
    int locCount = 0;
    for (const char* locHit = strstr(myData, aSearch); locHit; locHit = strstr(locHit + locSearchLength, aSearch))
      ++locCount;
    if (locCount == 0)
      return 0;
    KC_StaticString locText(myData);
    KC_StaticString locSearch(aSearch);
    KC_StaticString locReplacement(aReplacement);
    int locReplacementLength = locReplacement.GetLength();
    int locWanted = locText.GetLength() + locCount * (locReplacementLength - locSearchLength);
    bool locCut = false;
    if (locWanted >= S)
    {
      TooSmall();
      locCut = true;
    }
    int locTo = 0;
    const char* locFrom = locText.myData;
    for (int k = 0; k < locCount; ++k)
    {
      const char* locHit = strstr(locFrom, locSearch.myData);
      int findIndex = locHit ? int(locHit - locText.myData) : -1;
      KC_ASSERT_POLICY(Policy, findIndex >= 0);
      if (findIndex < 0)
        break;
      locTo = Put(locTo, locFrom, int(locHit - locFrom));
      locTo = Put(locTo, locReplacement.myData, locReplacementLength);
      locFrom = locHit + locSearchLength;
    }
    locTo = Put(locTo, locFrom, int(strlen(locFrom)));
    myData[locTo] = 0;
    (void)locCut;
    return locCount;
  }

  // ASCII case mapping in place.
  KC_StaticString& MakeLower()
  {
    for (char* locChar = myData; *locChar; ++locChar)
      *locChar = KC_ToLowerAscii(*locChar);
    return *this;
  }
  KC_StaticString& ToLower() { return MakeLower(); }
  KC_StaticString& MakeUpper()
  {
    for (char* locChar = myData; *locChar; ++locChar)
      *locChar = KC_ToUpperAscii(*locChar);
    return *this;
  }

  // Removes leading, or trailing, bytes of at most 32 as signed values
  // (control characters, the space and bytes 128 to 255).
  KC_StaticString& TrimLeft()
  {
    int locFirst = 0;
    while (IsBlank(myData[locFirst]))
      ++locFirst;
    if (locFirst > 0)
      memmove(myData, myData + locFirst, strlen(myData + locFirst) + 1);
    return *this;
  }
  KC_StaticString& TrimRight()
  {
    for (int i = GetLength() - 1; i >= 0 && IsBlank(myData[i]); --i)
      myData[i] = 0;
    return *this;
  }

private:
  static void TooSmall() { KC_ASSERT_POLICY(Policy, 0 && "The static string buffer is too small"); }
  static bool IsBlank(char aChar) { return aChar != 0 && (signed char)aChar <= 32; }

  bool Overlaps(const char* aText) const
  {
    return std::less_equal<const char*>()(myData, aText) && std::less<const char*>()(aText, myData + S);
  }

  // Copies up to aCount characters to aTo, stopping at S-1; returns the new end.
  int Put(int aTo, const char* aText, int aCount)
  {
    int locRoom = S - 1 - aTo;
    if (aCount > locRoom)
      aCount = locRoom;
    if (aCount > 0)
    {
      memcpy(myData + aTo, aText, size_t(aCount));
      aTo += aCount;
    }
    return aTo;
  }

  char myData[S];
};

// The wide form, in KC_LocChar.
template <int S, typename Policy = KC_AssertPolicy>
class KC_StaticLocString
{
  static_assert(S >= 2, "a static string holds at least one character");

public:
  KC_StaticLocString() { myData[0] = 0; }
  ~KC_StaticLocString() { myData[0] = 0; }
  KC_StaticLocString(const KC_LocChar* aText)
  {
    myData[0] = 0;
    *this = aText;
  }
  KC_StaticLocString(const char* aText)
  {
    myData[0] = 0;
    *this = aText;
  }
  KC_StaticLocString(const KC_StaticLocString& anOther)
  {
    myData[0] = 0;
    *this = anOther.myData;
  }

  KC_StaticLocString& operator=(const KC_StaticLocString& anOther) { return *this = anOther.myData; }
  KC_StaticLocString& operator=(const KC_LocChar* aText)
  {
    if (aText == myData)
      return *this;
    int locLength = KC_Strlen(aText);
    if (locLength == 0)
    {
      myData[0] = 0;
      return *this;
    }
    if (std::less_equal<const KC_LocChar*>()(myData, aText) && std::less<const KC_LocChar*>()(aText, myData + S))
    {
      memmove(myData, aText, (size_t(locLength) + 1) * sizeof(KC_LocChar));
      return *this;
    }
    ClearAndReserve(locLength);
    int locCopy = locLength < S - 1 ? locLength : S - 1;
    memcpy(myData, aText, size_t(locCopy) * sizeof(KC_LocChar));
    myData[locCopy] = 0;
    return *this;
  }
  // Widens each byte with its sign (bytes 128 to 255 become 0xFF80 to 0xFFFF).
  KC_StaticLocString& operator=(const char* aText)
  {
    int locLength = KC_Strlen(aText);
    if (locLength == 0)
    {
      myData[0] = 0;
      return *this;
    }
    ClearAndReserve(locLength);
    int locCopy = locLength < S - 1 ? locLength : S - 1;
    for (int i = 0; i < locCopy; ++i)
      myData[i] = KC_LocChar(uint16_t(int16_t((signed char)aText[i])));
    myData[locCopy] = 0;
    return *this;
  }

  static constexpr int GetBufferSize() { return S; }

  void ClearAndReserve(int aLength)
  {
    if (aLength < 0)
      aLength = 0;
    if (aLength >= S)
    {
      TooSmall();
      aLength = S - 1;
    }
    memset(myData, 0, (size_t(aLength) + 1) * sizeof(KC_LocChar));
  }

  void SetLength(int aLength)
  {
    if (aLength < 0)
      aLength = 0;
    if (aLength > S - 1)
    {
      TooSmall();
      aLength = S - 1;
    }
    myData[aLength] = 0;
  }

  KC_StaticLocString& operator+=(const KC_LocChar* aText)
  {
    int locOld = GetLength();
    int locAdd = KC_Strlen(aText);
    if (locAdd == 0)
      return *this;
    SetLength(locOld + locAdd);
    int locCopy = locAdd < S - 1 - locOld ? locAdd : S - 1 - locOld;
    memmove(myData + locOld, aText, size_t(locCopy) * sizeof(KC_LocChar));
    myData[locOld + locCopy] = 0;
    return *this;
  }

  // Wide printf-style formatting (see KC_VFormatWide); a result of S or more
  // characters fails the static-size assertion and is cut to S-1.
  void Format(const KC_LocChar* aFormat, ...)
  {
    va_list locArgs;
    va_start(locArgs, aFormat);
    FormatV(aFormat, locArgs);
    va_end(locArgs);
  }
  void FormatV(const KC_LocChar* aFormat, va_list someArgs)
  {
    va_list locMeasure;
    va_copy(locMeasure, someArgs);
    int stringLen = KC_VFormatWide(nullptr, 0, aFormat, locMeasure);
    va_end(locMeasure);
    if (stringLen < 0)
    {
      myData[0] = 0;
      return;
    }
    if (stringLen >= S)
    {
      TooSmall();
      KC_VFormatWide(myData, S, aFormat, someArgs);
      return;
    }
    int b = KC_VFormatWide(myData, S, aFormat, someArgs);
    KC_ASSERT_POLICY(Policy, b == stringLen);
  }

  operator KC_LocChar*() { return myData; }
  operator const KC_LocChar*() const { return myData; }
  const KC_LocChar* GetString() const { return myData; }
  int GetLength() const { return KC_Strlen(myData); }
  bool IsEmpty() const { return myData[0] == 0; }
  void MakeEmpty() { myData[0] = 0; }
  bool operator==(const KC_LocChar* aText) const { return KC_StrCmpW(myData, aText) == 0; }
  bool operator==(const KC_StaticLocString& anOther) const { return KC_StrCmpW(myData, anOther.myData) == 0; }

private:
  static void TooSmall() { KC_ASSERT_POLICY(Policy, 0 && "The static string buffer is too small"); }

  KC_LocChar myData[S];
};
