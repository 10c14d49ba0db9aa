// Fixed-capacity strings held in place (inside the owning object or on the
// stack) with no heap use: KC_StaticString<S> keeps at most S-1 bytes and a
// terminator, KC_StaticLocString<S> the same in KC_LocChar. Text that does not
// fit fails the assertion "The static string buffer is too small" and is then
// cut to S-1 characters; the formatting constructor cuts silently.
#pragma once

#include "kc_assert.h"
#include "kc_string.h"
#include "kc_stringutils.h"

#include <cstdarg>
#include <cstring>
#include <functional>

// What both widths share: the S characters in place, their room checks, the
// copying and appending of a text of the same width and the formatting.
template <typename Char, int S, typename Policy>
class KC_StaticStringBase
{
  static_assert(S >= 2, "a static string holds at least one character");

public:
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
    memset(myData, 0, (size_t(aLength) + 1) * sizeof(Char));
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

  // printf-style formatting (C locale; the wide form as KC_VFormatWide); a
  // result of S or more characters fails the static-size assertion and is
  // cut to S-1.
  void FormatV(const Char* aFormat, va_list someArgs)
  {
    va_list locMeasure;
    va_copy(locMeasure, someArgs);
    int stringLen = FormatInto(nullptr, 0, aFormat, locMeasure);
    va_end(locMeasure);
    if (stringLen < 0)
    {
      myData[0] = 0;
      return;
    }
    if (stringLen >= S)
    {
      TooSmall();
      FormatInto(myData, S, aFormat, someArgs);
      return;
    }
    int b = FormatInto(myData, S, aFormat, someArgs);
    KC_ASSERT_POLICY(Policy, b == stringLen);
  }

  operator Char*() { return myData; }
  operator const Char*() const { return myData; }
  const Char* GetString() const { return myData; }
  int GetLength() const { return TextLength(myData); }
  bool IsEmpty() const { return myData[0] == 0; }
  void MakeEmpty() { myData[0] = 0; }

protected:
  KC_StaticStringBase() { myData[0] = 0; }
  ~KC_StaticStringBase() { myData[0] = 0; }
  KC_StaticStringBase(const KC_StaticStringBase&) = delete;
  KC_StaticStringBase& operator=(const KC_StaticStringBase&) = delete;

  static void TooSmall() { KC_ASSERT_POLICY(Policy, 0 && "The static string buffer is too small"); }

  static int TextLength(const char* aText) { return aText ? int(strlen(aText)) : 0; }
  static int TextLength(const KC_LocChar* aText) { return KC_Strlen(aText); }

  bool Overlaps(const Char* aText) const
  {
    return std::less_equal<const Char*>()(myData, aText) && std::less<const Char*>()(aText, myData + S);
  }

  // Same pointer: nothing; null or empty: empty; else the text, cut to S-1
  // characters after the static-size assertion.
  void AssignText(const Char* aText)
  {
    if (aText == myData)
      return;
    int locLength = TextLength(aText);
    if (locLength == 0)
    {
      myData[0] = 0;
      return;
    }
    if (Overlaps(aText))
    {
      // Moving a part of our own text down: it fits, and zero-filling first
      // would destroy it.
      int locMove = locLength < S - 1 ? locLength : S - 1;
      memmove(myData, aText, size_t(locMove) * sizeof(Char));
      myData[locMove] = 0;
      return;
    }
    ClearAndReserve(locLength);
    int locCopy = locLength < S - 1 ? locLength : S - 1;
    memcpy(myData, aText, size_t(locCopy) * sizeof(Char));
    myData[locCopy] = 0;
  }

  // Appends aText; a result of S or more characters fails the static-size
  // assertion and is cut to S-1.
  void AppendText(const Char* aText)
  {
    int locOld = GetLength();
    int locAdd = TextLength(aText);
    if (locAdd == 0)
      return;
    SetLength(locOld + locAdd);
    int locCopy = locAdd < S - 1 - locOld ? locAdd : S - 1 - locOld;
    memmove(myData + locOld, aText, size_t(locCopy) * sizeof(Char));
    myData[locOld + locCopy] = 0;
  }

  Char myData[S];

private:
  static int FormatInto(char* aBuffer, int aSize, const char* aFormat, va_list someArgs)
  {
    return KC_VFormat(aBuffer, aSize, aFormat, someArgs);
  }
  static int FormatInto(KC_LocChar* aBuffer, int aSize, const KC_LocChar* aFormat, va_list someArgs)
  {
    return KC_VFormatWide(aBuffer, aSize, aFormat, someArgs);
  }
};

template <int S, typename Policy = KC_AssertPolicy>
class KC_StaticString : public KC_StaticStringBase<char, S, Policy>
{
  typedef KC_StaticStringBase<char, S, Policy> Base;
  using Base::myData;
  using Base::Overlaps;
  using Base::TooSmall;

public:
  using Base::ClearAndReserve;
  using Base::GetLength;
  using Base::SetLength;

  KC_StaticString() {}
  KC_StaticString(const char* aText) { *this = aText; }
  KC_StaticString(const KC_StaticString& anOther) { *this = anOther.myData; }
  // The formatting constructor: formats into the S bytes, cutting silently
  // at S-1 characters (no assertion). Needs at least one argument; a lone
  // text is the assignment constructor above.
  template <typename... Args>
    requires(sizeof...(Args) > 0)
  KC_StaticString(const char* aFormat, Args... someArgs)
  {
    // The caller's format passes straight through; a template cannot carry
    // the format attribute that would check it here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if (KC_SFormat(myData, S, aFormat, someArgs...) < 0)
      myData[0] = 0;
#pragma GCC diagnostic pop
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
    this->AssignText(aText);
    return *this;
  }
  void Set(const char* aText) { *this = aText; }

  // ---- Capacity ---------------------------------------------------------------------------

  // Only tests the room.
  void Reserve(int aLength) const { KC_ASSERT_POLICY(Policy, aLength < S); }

  // ---- Appending and inserting -------------------------------------------------------------

  KC_StaticString& operator+=(const char* aText)
  {
    this->AppendText(aText);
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
    this->FormatV(aFormat, locArgs);
    va_end(locArgs);
  }

  // ---- Queries and edits ------------------------------------------------------------------------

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
  int Replace(char aFrom, char aTo) { return KC_StrDetail::ReplaceChar(myData, aFrom, aTo); }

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
    KC_StrDetail::LowerAscii(myData);
    return *this;
  }
  KC_StaticString& ToLower() { return MakeLower(); }
  KC_StaticString& MakeUpper()
  {
    KC_StrDetail::UpperAscii(myData);
    return *this;
  }

  // Removes leading, or trailing, bytes of at most 32 as signed values
  // (control characters, the space and bytes 128 to 255).
  KC_StaticString& TrimLeft()
  {
    KC_StrDetail::TrimLeftBlanks(myData);
    return *this;
  }
  KC_StaticString& TrimRight()
  {
    KC_StrDetail::TrimRightBlanks(myData, GetLength());
    return *this;
  }

private:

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
};

// The wide form, in KC_LocChar.
template <int S, typename Policy = KC_AssertPolicy>
class KC_StaticLocString : public KC_StaticStringBase<KC_LocChar, S, Policy>
{
  typedef KC_StaticStringBase<KC_LocChar, S, Policy> Base;
  using Base::myData;

public:
  KC_StaticLocString() {}
  KC_StaticLocString(const KC_LocChar* aText) { *this = aText; }
  KC_StaticLocString(const char* aText) { *this = aText; }
  KC_StaticLocString(const KC_StaticLocString& anOther) { *this = anOther.myData; }

  KC_StaticLocString& operator=(const KC_StaticLocString& anOther) { return *this = anOther.myData; }
  KC_StaticLocString& operator=(const KC_LocChar* aText)
  {
    this->AssignText(aText);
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
    this->ClearAndReserve(locLength);
    int locCopy = locLength < S - 1 ? locLength : S - 1;
    for (int i = 0; i < locCopy; ++i)
      myData[i] = KC_LocChar(uint16_t(int16_t((signed char)aText[i])));
    myData[locCopy] = 0;
    return *this;
  }

  KC_StaticLocString& operator+=(const KC_LocChar* aText)
  {
    this->AppendText(aText);
    return *this;
  }

  // Wide printf-style formatting (see KC_VFormatWide); a result of S or more
  // characters fails the static-size assertion and is cut to S-1.
  void Format(const KC_LocChar* aFormat, ...)
  {
    va_list locArgs;
    va_start(locArgs, aFormat);
    this->FormatV(aFormat, locArgs);
    va_end(locArgs);
  }

  bool operator==(const KC_LocChar* aText) const { return KC_StrCmpW(myData, aText) == 0; }
  bool operator==(const KC_StaticLocString& anOther) const { return KC_StrCmpW(myData, anOther.myData) == 0; }
};
