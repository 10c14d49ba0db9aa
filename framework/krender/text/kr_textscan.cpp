/*
 * Parses text against a scanf-like format without consulting the process locale. Scan walks the
 * format and the input with two pointers, hands numbers to ReadInt and ReadFloat and stores
 * results through its variable arguments. Both readers return the characters taken, leading blanks
 * and sign included, so that Scan can advance by that number; 0 means no match and leaves the
 * output untouched.
 */
#include "kr_textscan.h"

#include "kc_string.h"

#include <charconv>
#include <cstdarg>
#include <cstring>

namespace
{
  bool locIsSpace(char aChar)
  {
    return aChar == ' ' || aChar == '\t' || aChar == '\r' || aChar == '\n' || aChar == '\v' || aChar == '\f';
  }

  const char* locSkipSpaces(const char* aText)
  {
    while (locIsSpace(*aText))
      ++aText;
    return aText;
  }
}

int KR_TextScan::ReadFloat(const char* aText, float& aValue)
{
  const char* locStart = locSkipSpaces(aText);
  const char* locPos = locStart;
  bool locNegative = false;
  if (*locPos == '+' || *locPos == '-')
  {
    locNegative = *locPos == '-';
    ++locPos;
  }
  // The longest run that can be part of a decimal number; from_chars takes
  // what of it parses.
  const char* locEnd = locPos;
  // A sign belongs to the run just after an exponent letter, so "1e-5" stays whole while "1-5"
  // stops after the 1. Looking back at locEnd[-1] stays inside the text, because a sign in first
  // place was already taken above.
  while ((*locEnd >= '0' && *locEnd <= '9') || *locEnd == '.' || *locEnd == 'e' || *locEnd == 'E' ||
         ((*locEnd == '+' || *locEnd == '-') && (locEnd[-1] == 'e' || locEnd[-1] == 'E')))
    ++locEnd;
  double locValue = 0.0;
  std::from_chars_result locResult = std::from_chars(locPos, locEnd, locValue, std::chars_format::general);
  // A value outside the range of double comes back with another error code; it counts as read,
  // with locValue still 0.0.
  if (locResult.ec == std::errc::invalid_argument || locResult.ptr == locPos)
    return 0;
  aValue = float(locNegative ? -locValue : locValue);
  return int(locResult.ptr - aText);
}

int KR_TextScan::ReadInt(const char* aText, int& aValue)
{
  const char* locStart = locSkipSpaces(aText);
  const char* locPos = locStart;
  bool locNegative = false;
  if (*locPos == '+' || *locPos == '-')
  {
    locNegative = *locPos == '-';
    ++locPos;
  }
  if (*locPos < '0' || *locPos > '9')
    return 0;
  unsigned long long locValue = 0;
  while (*locPos >= '0' && *locPos <= '9')
  {
    locValue = locValue * 10 + unsigned(*locPos - '0');
    ++locPos;
  }
  // Negating and narrowing in unsigned arithmetic wraps instead of overflowing, so "4294967295"
  // gives -1.
  aValue = int(unsigned(locNegative ? 0ull - locValue : locValue));
  return int(locPos - aText);
}

int KR_TextScan::Scan(const char* aText, const char* aFormat, ...)
{
  if (!aText || !aFormat)
    return 0;
  va_list locArgs;
  va_start(locArgs, aFormat);
  int locAssigned = 0;
  const char* locIn = aText;
  const char* locFormat = aFormat;
  while (*locFormat)
  {
    if (locIsSpace(*locFormat))
    {
      locIn = locSkipSpaces(locIn);
      ++locFormat;
      continue;
    }
    if (*locFormat != '%' || locFormat[1] == '%')
    {
      // For "%%" this steps to the second percent sign, which is then compared like an ordinary
      // character.
      if (*locFormat == '%')
        ++locFormat;
      if (*locIn != *locFormat)
        break;
      ++locIn;
      ++locFormat;
      continue;
    }
    ++locFormat;
    const char locConversion = *locFormat++;
    if (locConversion == 'd')
    {
      int locValue;
      const int locUsed = ReadInt(locIn, locValue);
      if (locUsed == 0)
        break;
      *va_arg(locArgs, int*) = locValue;
      locIn += locUsed;
    }
    else if (locConversion == 'f')
    {
      float locValue;
      const int locUsed = ReadFloat(locIn, locValue);
      if (locUsed == 0)
        break;
      *va_arg(locArgs, float*) = locValue;
      locIn += locUsed;
    }
    else if (locConversion == 's')
    {
      locIn = locSkipSpaces(locIn);
      const char* locStart = locIn;
      while (*locIn && !locIsSpace(*locIn))
        ++locIn;
      if (locIn == locStart)
        break;
      *va_arg(locArgs, KC_String*) = KC_String(locStart, int(locIn - locStart));
    }
    else if (locConversion == '[' && *locFormat == '^')
    {
      // %[^set]: a "]" right after the "^" belongs to the set.
      const char* locSetStart = ++locFormat;
      const char* locSetEnd = strchr(locSetStart + 1, ']');
      if (!locSetEnd)
        break;
      // Unlike %d, %f and %s, this conversion keeps leading blanks: "%[^,]" on " a b,c" yields " a
      // b" and leaves the comma for the format to match.
      const char* locStart = locIn;
      while (*locIn && !memchr(locSetStart, *locIn, size_t(locSetEnd - locSetStart)))
        ++locIn;
      locFormat = locSetEnd + 1;
      if (locIn == locStart)
        break;
      *va_arg(locArgs, KC_String*) = KC_String(locStart, int(locIn - locStart));
    }
    else
      break;
    ++locAssigned;
  }
  va_end(locArgs);
  return locAssigned;
}
