/*
 * Measures, copies, widens, parses and compares zero-terminated UTF-16 text in plain loops over
 * the characters. The functions share no state and accept a null text, which counts as empty.
 * Those that fill a caller's buffer write a terminator whenever the buffer has room for one, so a
 * text that is too long is cut short.
 */
#include "kg_locstring.h"

#include <cstdlib>

int KG_LocLength(const KC_LocChar* aText)
{
  if (!aText)
    return 0;
  int locLength = 0;
  while (aText[locLength])
    ++locLength;
  return locLength;
}

int KG_LocCopy(KC_LocChar* aBuffer, int aSize, const KC_LocChar* aText, int aCount)
{
  if (!aBuffer || aSize <= 0)
    return 0;
  int i = 0;
  if (aText)
    for (; i < aSize - 1 && (aCount < 0 || i < aCount) && aText[i]; ++i)
      aBuffer[i] = aText[i];
  aBuffer[i] = 0;
  return i;
}

int KG_LocFromNarrow(KC_LocChar* aBuffer, int aSize, const char* aText)
{
  if (!aBuffer || aSize <= 0)
    return 0;
  int i = 0;
  // The cast through unsigned char keeps a byte such as 0xE9 at 0x00E9; a signed char would be
  // widened to 0xFFE9.
  if (aText)
    for (; i < aSize - 1 && aText[i]; ++i)
      aBuffer[i] = KC_LocChar(static_cast<unsigned char>(aText[i]));
  aBuffer[i] = 0;
  return i;
}

KC_Str<KC_LocChar> KG_LocString(const char* aText)
{
  KC_Str<KC_LocChar> locResult;
  const int locLength = aText ? int(strlen(aText)) : 0;
  locResult.Resize(locLength);
  for (int i = 0; i < locLength; ++i)
    locResult[i] = KC_LocChar(static_cast<unsigned char>(aText[i]));
  return locResult;
}

double KG_LocToFloat(const KC_LocChar* aText)
{
  if (!aText)
    return 0.0;
  // Only the characters a number can hold are narrowed, then read by the
  // C library in the classic form.
  char locBuffer[64];
  int n = 0;
  const KC_LocChar* c = aText;
  while (*c == ' ' || (*c >= 9 && *c <= 13))
    ++c;
  for (; *c && n < int(sizeof(locBuffer)) - 1; ++c)
  {
    const KC_LocChar ch = *c;
    if (!((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.' || ch == 'e' || ch == 'E'))
      break;
    locBuffer[n++] = char(ch);
  }
  locBuffer[n] = 0;
  char* locEnd = nullptr;
  const double locValue = strtod(locBuffer, &locEnd);
  return locEnd == locBuffer ? 0.0 : locValue;
}

int KG_LocToInt(const KC_LocChar* aText)
{
  if (!aText)
    return 0;
  const KC_LocChar* c = aText;
  while (*c == ' ' || (*c >= 9 && *c <= 13))
    ++c;
  bool locNegative = false;
  if (*c == '-' || *c == '+')
    locNegative = *c++ == '-';
  long long locValue = 0;
  for (; *c >= '0' && *c <= '9'; ++c)
  {
    locValue = locValue * 10 + (*c - '0');
    // Capping in each round keeps a long run of digits from overflowing. The cap is one above the
    // largest int so that -2147483648 can still be read; a positive 3000000000 ends as 2147483647.
    if (locValue > 2147483648LL)
      locValue = 2147483648LL;
  }
  if (locNegative)
    locValue = -locValue;
  if (locValue > 2147483647LL)
    locValue = 2147483647LL;
  return int(locValue);
}

int KG_LocCompareNoCase(const KC_LocChar* anA, const KC_LocChar* aB)
{
  const KC_LocChar* a = anA ? anA : u"";
  const KC_LocChar* b = aB ? aB : u"";
  auto lower = [](KC_LocChar ch) { return ch >= 'A' && ch <= 'Z' ? KC_LocChar(ch - 'A' + 'a') : ch; };
  for (;; ++a, ++b)
  {
    const KC_LocChar x = lower(*a), y = lower(*b);
    // A shorter text sorts before a longer one that begins with it, as its terminator compares as
    // 0.
    if (x != y || x == 0)
      return int(x) - int(y);
  }
}
