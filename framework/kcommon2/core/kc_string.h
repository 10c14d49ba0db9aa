// The dynamic string of the framework: one pointer to the characters, with the
// capacity (in characters, terminator included) in the 4 bytes in front of
// them. Every empty string points at one shared read-only block, so an empty
// string costs no allocation. Blocks come from the temporary-memory allocator
// with the string object as owner. No growth factor: a block is exactly as
// large as the last growing operation asked for, and only replaced when too
// small. Fixed-size strings are in kc_staticstring.h.
#pragma once

#include "kc_assert.h"
#include "kc_memory.h"
#include "kc_stringutils.h"

#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

// The block of every empty string, of either width: a capacity word of 0 and
// one zero character. Never written and never freed.
alignas(8) inline const int32_t KC_ourEmptyStringBlock[2] = {0, 0};

namespace KC_StrDetail
{
  inline int Length(const KC_LocChar* aText)
  {
    return KC_Strlen(aText);
  }
  inline int Length(const char* aText)
  {
    return aText ? int(strlen(aText)) : 0;
  }

  template <typename T>
  inline int Compare(const T* anA, const T* aB)
  {
    while (*anA && *anA == *aB)
    {
      ++anA;
      ++aB;
    }
    using U = std::make_unsigned_t<T>;
    return int(U(*anA)) - int(U(*aB));
  }
  inline int Compare(const char* anA, const char* aB)
  {
    return strcmp(anA, aB);
  }

  // Index of the first occurrence of aPart in the aLength characters of
  // aText at or after aStart, or -1. An empty aPart is never found.
  template <typename T>
  inline int Find(const T* aText, int aLength, const T* aPart, int aStart)
  {
    int locPartLength = Length(aPart);
    if (locPartLength == 0)
      return -1;
    for (int i = aStart; i + locPartLength <= aLength; ++i)
    {
      if (aText[i] == aPart[0] && memcmp(aText + i, aPart, size_t(locPartLength) * sizeof(T)) == 0)
        return i;
    }
    return -1;
  }

  // A blank for trimming: any byte that is at most 32 as a signed 8-bit
  // number (control characters, the space and bytes 128 to 255), other than
  // the terminator.
  inline bool IsBlank(char aChar)
  {
    return aChar != 0 && (signed char)aChar <= 32;
  }

  // The in-place edits both the dynamic and the fixed-size strings make.

  // Replaces every aFrom by aTo; returns the number replaced (0 for a
  // terminator as aFrom).
  template <typename T>
  inline int ReplaceChar(T* aText, T aFrom, T aTo)
  {
    if (aFrom == 0)
      return 0;
    int locCount = 0;
    for (T* locChar = aText; *locChar; ++locChar)
    {
      if (*locChar == aFrom)
      {
        *locChar = aTo;
        ++locCount;
      }
    }
    return locCount;
  }

  inline void LowerAscii(char* aText)
  {
    for (char* locChar = aText; *locChar; ++locChar)
      *locChar = KC_ToLowerAscii(*locChar);
  }
  inline void UpperAscii(char* aText)
  {
    for (char* locChar = aText; *locChar; ++locChar)
      *locChar = KC_ToUpperAscii(*locChar);
  }

  // Moves the text down over its leading blanks.
  inline void TrimLeftBlanks(char* aText)
  {
    int locFirst = 0;
    while (IsBlank(aText[locFirst]))
      ++locFirst;
    if (locFirst > 0)
      memmove(aText, aText + locFirst, strlen(aText + locFirst) + 1);
  }
  // Overwrites the trailing blanks of the aLength characters with terminators.
  inline void TrimRightBlanks(char* aText, int aLength)
  {
    for (int i = aLength - 1; i >= 0 && IsBlank(aText[i]); --i)
      aText[i] = 0;
  }

  template <typename T>
  inline T& Dummy()
  {
    static thread_local T ourDummy;
    ourDummy = 0;
    return ourDummy;
  }
}

template <typename T, int N, typename Policy>
class KC_Str
{
  static_assert(N == 0, "only the dynamic form of KC_Str exists");
  static_assert(std::same_as<T, char> || std::same_as<T, KC_LocChar>, "KC_Str holds char or KC_LocChar");

public:
  // The other width: KC_LocChar for the narrow string, char for the wide one.
  using OtherChar = std::conditional_t<std::same_as<T, char>, KC_LocChar, char>;
  static constexpr bool ourIsNarrow = std::same_as<T, char>;

  KC_Str() : myData(EmptyData()) {}
  KC_Str(const T* aText) : myData(EmptyData()) { *this = aText; }
  KC_Str(const OtherChar* aText) : myData(EmptyData()) { *this = aText; }
  KC_Str(const KC_Str& anOther) : myData(EmptyData()) { *this = anOther.myData; }
  // Copies exactly aLength characters (the text ends at the first zero among
  // them); nothing for a null buffer or a length of 0 or less.
  KC_Str(const T* aBuffer, int aLength) : myData(EmptyData())
  {
    if (aBuffer && aLength > 0)
    {
      Reserve(aLength);
      memcpy(myData, aBuffer, size_t(aLength) * sizeof(T));
      myData[aLength] = 0;
    }
  }
  // aCount copies of aChar.
  KC_Str(int aCount, T aChar) : myData(EmptyData())
  {
    if (aCount > 0)
    {
      ClearAndReserve(aCount);
      for (int i = 0; i < aCount; ++i)
        myData[i] = aChar;
    }
  }
  ~KC_Str() { Clear(); }

  // ---- Capacity -------------------------------------------------------------

  void Clear()
  {
    if (!IsShared())
      KC_TempFree(reinterpret_cast<char*>(myData) - sizeof(int32_t));
    myData = EmptyData();
  }

  int GetBufferSize() const
  {
    if (IsShared())
      return 0;
    int32_t locSize;
    memcpy(&locSize, reinterpret_cast<const char*>(myData) - sizeof(int32_t), sizeof(locSize));
    return locSize;
  }

  void SetBufferSize(int aSize)
  {
    if (IsShared())
      return;
    int32_t locSize = aSize;
    memcpy(reinterpret_cast<char*>(myData) - sizeof(int32_t), &locSize, sizeof(locSize));
  }

  // Drops the content and guarantees room for aLength characters plus the
  // terminator, then zero-fills characters 0 to aLength.
  void ClearAndReserve(int aLength)
  {
    if (aLength < 0)
      return;
    if (GetBufferSize() < aLength + 1)
    {
      Clear();
      myData = Allocate(aLength + 1);
    }
    memset(myData, 0, size_t(aLength + 1) * sizeof(T));
  }

  // Guarantees room for aLength characters keeping the content, then writes a
  // terminator at aLength (which cuts a longer text).
  void Resize(int aLength)
  {
    if (aLength < 0)
    {
      KC_ASSERT_POLICY(Policy, aLength >= 0 && "String boundscheck");
      return;
    }
    if (GetBufferSize() < aLength + 1)
    {
      T* locNew = Allocate(aLength + 1);
      memset(locNew, 0, size_t(aLength + 1) * sizeof(T));
      int locKeep = GetLength();
      if (locKeep > aLength)
        locKeep = aLength;
      memcpy(locNew, myData, size_t(locKeep) * sizeof(T));
      Clear();
      myData = locNew;
    }
    myData[aLength] = 0;
  }

  void Reserve(int aLength)
  {
    if (aLength < GetBufferSize())
      return;
    Resize(aLength);
  }

  void SetLength(int aLength)
  {
    Reserve(aLength);
    (*this)[aLength] = 0;
  }

  // ---- Assignment and appending ------------------------------------------------

  KC_Str& operator=(const KC_Str& anOther)
  {
    if (&anOther != this)
      *this = anOther.myData;
    return *this;
  }

  KC_Str& operator=(const T* aText)
  {
    if (aText == myData)
      return *this;
    if (Overlaps(aText))
    {
      // A text inside our own block: copy it aside before the block is reused.
      KC_Str locCopy(aText);
      return *this = locCopy.myData;
    }
    int locLength = KC_StrDetail::Length(aText);
    if (locLength == 0)
    {
      Clear();
      return *this;
    }
    ClearAndReserve(locLength);
    int locCopy = locLength;
    if (locCopy > GetBufferSize() - 1)
      locCopy = GetBufferSize() - 1;
    memcpy(myData, aText, size_t(locCopy) * sizeof(T));
    myData[locCopy] = 0;
    return *this;
  }

  // Narrowing keeps the low byte of each wide character; widening extends
  // each byte with its sign (bytes 128 to 255 become 0xFF80 to 0xFFFF), so a
  // narrow text survives narrow -> wide -> narrow unchanged.
  KC_Str& operator=(const OtherChar* aText)
  {
    int locLength = KC_StrDetail::Length(aText);
    if (locLength == 0)
    {
      Clear();
      return *this;
    }
    ClearAndReserve(locLength);
    for (int i = 0; i < locLength; ++i)
      myData[i] = Convert(aText[i]);
    return *this;
  }

  KC_Str& operator+=(const T* aText)
  {
    if (Overlaps(aText))
    {
      KC_Str locCopy(aText);
      return *this += locCopy.myData;
    }
    int locOld = GetLength();
    int locAdd = KC_StrDetail::Length(aText);
    if (locOld + locAdd <= 0 || locAdd == 0)
      return *this;
    Resize(locOld + locAdd);
    int locCopy = locAdd;
    if (locCopy > GetBufferSize() - locOld - 1)
      locCopy = GetBufferSize() - locOld - 1;
    memcpy(myData + locOld, aText, size_t(locCopy) * sizeof(T));
    myData[locOld + locCopy] = 0;
    return *this;
  }
  KC_Str& operator+=(const KC_Str& anOther) { return *this += anOther.myData; }

  // Appends one character; a narrow character added to a wide string is
  // widened with its sign.
  KC_Str& operator+=(T aChar)
  {
    int locOld = GetLength();
    Resize(locOld + 1);
    myData[locOld] = aChar;
    return *this;
  }
  KC_Str& operator+=(char aChar) requires(!ourIsNarrow) { return *this += Convert(aChar); }
  // Appends a narrow text to a wide string, widening each byte.
  KC_Str& operator+=(const char* aText) requires(!ourIsNarrow)
  {
    KC_Str locWide(aText);
    return *this += locWide.myData;
  }

  // Appends at most aCount characters of aText; nothing for a null text or a
  // count of 0 or less.
  void Append(const T* aText, int aCount)
  {
    if (!aText || aCount <= 0)
      return;
    int locAvailable = 0;
    while (locAvailable < aCount && aText[locAvailable])
      ++locAvailable;
    if (Overlaps(aText))
    {
      KC_Str locCopy(aText, locAvailable);
      Append(locCopy.myData, locAvailable);
      return;
    }
    int locOld = GetLength();
    Reserve(locOld + locAvailable);
    int toCopy = GetBufferSize() - locOld - 1;
    if (toCopy > locAvailable)
      toCopy = locAvailable;
    KC_ASSERT_POLICY(Policy, toCopy >= 0);
    if (toCopy < 0)
      return;
    memcpy(myData + locOld, aText, size_t(toCopy) * sizeof(T));
    myData[locOld + toCopy] = 0;
  }

  KC_Str operator+(const T* aText) const
  {
    KC_Str locResult(*this);
    locResult += aText;
    return locResult;
  }
  KC_Str operator+(const KC_Str& anOther) const { return *this + anOther.myData; }

  // ---- Comparison and access -------------------------------------------------------

  // Character-by-character comparison; null reads as the empty text.
  bool operator==(const T* aText) const
  {
    return KC_StrDetail::Compare(myData, aText ? aText : EmptyData()) == 0;
  }
  bool operator==(const KC_Str& anOther) const { return KC_StrDetail::Compare(myData, anOther.myData) == 0; }

  // Bounds-tested access. Index 0 is always accepted, so the terminator of an
  // empty string reads as 0. An index that fails the test, or a write access
  // to the shared empty block, reaches a scratch character instead of memory
  // the string does not own.
  template <std::integral I>
  T& operator[](I anIndex)
  {
    if (!CheckIndex(anIndex) || IsShared())
      return KC_StrDetail::Dummy<T>();
    return myData[anIndex];
  }
  template <std::integral I>
  const T& operator[](I anIndex) const
  {
    if (!CheckIndex(anIndex))
      return KC_StrDetail::Dummy<T>();
    return myData[anIndex];
  }

  operator const T*() const { return myData; }
  const T* GetString() const { return myData; }
  // The standard library's name for GetString, for tests and outside code
  // written against std::string.
  const T* c_str() const { return myData; }
  int GetLength() const { return KC_StrDetail::Length(static_cast<const T*>(myData)); }
  bool IsEmpty() const { return myData[0] == 0; }

  // Writes a terminator at 0 when the string has a block of its own; keeps
  // the block.
  void MakeEmpty()
  {
    if (GetBufferSize() > 0)
      myData[0] = 0;
  }

  // ---- Formatting ----------------------------------------------------------------------

  // printf-style formatting (C locale); the block is sized to the result.
  __attribute__((format(printf, 2, 3))) void Format(const char* aFormat, ...) requires(ourIsNarrow)
  {
    va_list locArgs;
    va_start(locArgs, aFormat);
    FormatV(aFormat, locArgs);
    va_end(locArgs);
  }
  void Format(const KC_LocChar* aFormat, ...) requires(!ourIsNarrow)
  {
    va_list locArgs;
    va_start(locArgs, aFormat);
    FormatV(aFormat, locArgs);
    va_end(locArgs);
  }
  void FormatV(const T* aFormat, va_list someArgs)
  {
    va_list locMeasure;
    va_copy(locMeasure, someArgs);
    int stringLen = FormatInto(nullptr, 0, aFormat, locMeasure);
    va_end(locMeasure);
    if (stringLen < 0)
    {
      Clear();
      return;
    }
    ClearAndReserve(stringLen);
    int b = FormatInto(myData, GetBufferSize(), aFormat, someArgs);
    KC_ASSERT_POLICY(Policy, b == stringLen);
  }

  // ---- Pieces ------------------------------------------------------------------------------

  // The first min(aCount, length) characters; empty for aCount <= 0.
  KC_Str Left(int aCount) const
  {
    if (aCount <= 0)
      return KC_Str();
    int locLength = GetLength();
    return KC_Str(myData, aCount < locLength ? aCount : locLength);
  }

  // The last min(aCount, length) characters; empty for aCount <= 0.
  KC_Str Right(int aCount) const
  {
    if (aCount <= 0)
      return KC_Str();
    int locLength = GetLength();
    int locTake = aCount < locLength ? aCount : locLength;
    return KC_Str(myData + locLength - locTake, locTake);
  }

  // aCount characters from aStart; a negative count, or one that runs past
  // the end, means "to the end"; a start at or beyond the length or a count
  // of 0 gives an empty string.
  KC_Str Mid(int aStart, int aCount = -1) const
  {
    KC_ASSERT_POLICY(Policy, aStart >= 0);
    if (aStart < 0)
      aStart = 0;
    int locLength = GetLength();
    if (aCount == 0 || aStart >= locLength)
      return KC_Str();
    if (aCount < 0 || aCount > locLength - aStart)
      aCount = locLength - aStart;
    return KC_Str(myData + aStart, aCount);
  }

  // Removes aCount characters from aStart (to the end for a negative count).
  void Erase(int aStart, int aCount)
  {
    int locLength = GetLength();
    if (aStart < 0 || aStart >= locLength || aCount == 0 || IsShared())
      return;
    if (aCount < 0 || aCount > locLength - aStart)
      aCount = locLength - aStart;
    memmove(myData + aStart, myData + aStart + aCount, size_t(locLength - aStart - aCount + 1) * sizeof(T));
  }

  // Index of the first aChar at or after aStart (a negative start counts as
  // 0); -1 when absent or when the start is beyond the length.
  int FindChar(T aChar, int aStart = 0) const
  {
    if (aStart < 0)
      aStart = 0;
    int locLength = GetLength();
    if (aStart > locLength || aChar == 0)
      return -1;
    for (int i = aStart; i < locLength; ++i)
    {
      if (myData[i] == aChar)
        return i;
    }
    return -1;
  }

  // Index of the last aChar, -1 when absent.
  int ReverseFind(T aChar) const
  {
    if (aChar == 0)
      return -1;
    for (int i = GetLength() - 1; i >= 0; --i)
    {
      if (myData[i] == aChar)
        return i;
    }
    return -1;
  }

  // Index of the first occurrence of aText, -1 when absent or empty.
  int Find(const T* aText, int aStart = 0) const
  {
    if (aStart < 0)
      aStart = 0;
    return KC_StrDetail::Find(static_cast<const T*>(myData), GetLength(), aText, aStart);
  }

  // Replaces every aFrom by aTo in place; returns the number replaced.
  int Replace(T aFrom, T aTo)
  {
    if (IsShared())
      return 0;
    return KC_StrDetail::ReplaceChar(myData, aFrom, aTo);
  }

  // Replaces every non-overlapping occurrence of aSearch (left to right) by
  // aReplacement; returns the count. Nothing changes when aSearch is empty or
  // absent.
  int Replace(const T* aSearch, const T* aReplacement)
  {
    int locSearchLength = KC_StrDetail::Length(aSearch);
    if (locSearchLength == 0)
      return 0;
    int locLength = GetLength();
    int locCount = 0;
    for (int i = KC_StrDetail::Find(static_cast<const T*>(myData), locLength, aSearch, 0); i >= 0;
         i = KC_StrDetail::Find(static_cast<const T*>(myData), locLength, aSearch, i + locSearchLength))
      ++locCount;
    if (locCount == 0)
      return 0;
    // The search and replacement texts may point into this string.
    KC_Str locText(*this);
    KC_Str locSearch(aSearch);
    KC_Str locReplacement(aReplacement);
    int locReplacementLength = locReplacement.GetLength();
    ClearAndReserve(locLength + locCount * (locReplacementLength - locSearchLength));
    int locFrom = 0;
    int locTo = 0;
    for (int k = 0; k < locCount; ++k)
    {
      int findIndex = KC_StrDetail::Find(static_cast<const T*>(locText.myData), locLength, locSearch.myData, locFrom);
      KC_ASSERT_POLICY(Policy, findIndex >= 0);
      if (findIndex < 0)
        break;
      memcpy(myData + locTo, locText.myData + locFrom, size_t(findIndex - locFrom) * sizeof(T));
      locTo += findIndex - locFrom;
      memcpy(myData + locTo, locReplacement.myData, size_t(locReplacementLength) * sizeof(T));
      locTo += locReplacementLength;
      locFrom = findIndex + locSearchLength;
    }
    memcpy(myData + locTo, locText.myData + locFrom, size_t(locLength - locFrom) * sizeof(T));
    locTo += locLength - locFrom;
    myData[locTo] = 0;
    return locCount;
  }

  // ASCII case mapping in place (narrow); the Unicode mapping of each unit
  // (wide). Nothing for an empty string.
  KC_Str& MakeLower()
  {
    if constexpr (ourIsNarrow)
      KC_StrDetail::LowerAscii(myData);
    else if (!IsShared())
      KC_StrToLowerWide(myData, GetLength());
    return *this;
  }
  KC_Str& MakeUpper()
  {
    if constexpr (ourIsNarrow)
      KC_StrDetail::UpperAscii(myData);
    else if (!IsShared())
      KC_StrToUpperWide(myData, GetLength());
    return *this;
  }

  // Removes leading blanks (bytes of at most 32 as signed values: control
  // characters, the space and bytes 128 to 255), moving the rest down.
  KC_Str& TrimLeft() requires(ourIsNarrow)
  {
    if (!IsShared())
      KC_StrDetail::TrimLeftBlanks(myData);
    return *this;
  }
  // Overwrites trailing blanks with terminators.
  KC_Str& TrimRight() requires(ourIsNarrow)
  {
    if (!IsShared())
      KC_StrDetail::TrimRightBlanks(myData, GetLength());
    return *this;
  }

private:
  static T* EmptyData()
  {
    return reinterpret_cast<T*>(const_cast<int32_t*>(KC_ourEmptyStringBlock + 1));
  }
  bool IsShared() const { return myData == EmptyData(); }

  // True when aText points into this string's own block.
  bool Overlaps(const T* aText) const
  {
    if (!aText || IsShared())
      return false;
    std::less_equal<const T*> locLessEqual;
    return locLessEqual(myData, aText) && std::less<const T*>()(aText, myData + GetBufferSize());
  }

  T* Allocate(int aCapacity)
  {
    int locBytes = int(sizeof(int32_t)) + aCapacity * int(sizeof(T));
    char* locBlock = static_cast<char*>(KC_TempAllocIfOnStack(this, locBytes));
    int32_t locSize = aCapacity;
    memcpy(locBlock, &locSize, sizeof(locSize));
    return reinterpret_cast<T*>(locBlock + sizeof(int32_t));
  }

  template <std::integral I>
  bool CheckIndex(I anIndex) const
  {
    if constexpr (std::is_signed_v<I>)
    {
      KC_ASSERT_POLICY(Policy, anIndex >= 0 && "String boundscheck");
      KC_ASSERT_POLICY(Policy, (anIndex == 0 || anIndex < GetBufferSize()) && "String boundscheck");
      return anIndex >= 0 && (anIndex == 0 || anIndex < GetBufferSize());
    }
    else
    {
      KC_ASSERT_POLICY(Policy, (anIndex == 0 || int(anIndex) < GetBufferSize()) && "String boundscheck");
      return anIndex == 0 || (anIndex < I(INT32_MAX) && int(anIndex) < GetBufferSize());
    }
  }

  static T Convert(OtherChar aChar)
  {
    if constexpr (ourIsNarrow)
      return T(uint8_t(uint16_t(aChar)));
    else
      return T(uint16_t(int16_t((signed char)aChar)));
  }

  static int FormatInto(char* aBuffer, int aSize, const char* aFormat, va_list someArgs)
  {
    return KC_VFormat(aBuffer, aSize, aFormat, someArgs);
  }
  static int FormatInto(KC_LocChar* aBuffer, int aSize, const KC_LocChar* aFormat, va_list someArgs)
  {
    return KC_VFormatWide(aBuffer, aSize, aFormat, someArgs);
  }

  T* myData;
};
