/*
 * Converts between text and numbers with the charconv functions, which ignore the locale. Both
 * parsers first measure the text with one shared scanner, then convert it, and write the caller's
 * value only after both steps have succeeded.
 */
#include "zavednumbertext.h"

#include <charconv>
#include <cstring>

namespace
{
  // The extent of a complete decimal number at aText, or 0 when it is none.
  size_t locNumberLength(const char* aText, bool aFractionFlag)
  {
    size_t locAt = 0;
    if (aText[locAt] == '-')
      ++locAt;
    size_t locDigits = 0;
    while (aText[locAt] >= '0' && aText[locAt] <= '9')
      ++locAt, ++locDigits;
    // Without aFractionFlag a point ends the scan: "1.5" measures 1, which is not its full length,
    // so ParseInt refuses it.
    if (aFractionFlag && aText[locAt] == '.')
    {
      ++locAt;
      size_t locFraction = 0;
      while (aText[locAt] >= '0' && aText[locAt] <= '9')
        ++locAt, ++locFraction;
      if (locFraction == 0)
        return 0;
      // Digits on either side of the point count, so ".5" is accepted.
      locDigits += locFraction;
    }
    return locDigits > 0 ? locAt : 0;
  }
}

bool ZavedNumberText::ParseFloat(const char* aText, float& aValue)
{
  if (!aText)
    return false;
  const size_t locLength = locNumberLength(aText, true);
  // Anything left after the number, a space or an exponent included, makes the lengths differ.
  if (locLength == 0 || locLength != strlen(aText))
    return false;
  float locValue = 0.0f;
  const std::from_chars_result locResult = std::from_chars(aText, aText + locLength, locValue);
  // A well-formed number can still lie outside float's range; aValue then stays as it was.
  if (locResult.ec != std::errc() || locResult.ptr != aText + locLength)
    return false;
  aValue = locValue;
  return true;
}

bool ZavedNumberText::ParseInt(const char* aText, int& aValue)
{
  if (!aText)
    return false;
  const size_t locLength = locNumberLength(aText, false);
  if (locLength == 0 || locLength != strlen(aText))
    return false;
  int locValue = 0;
  const std::from_chars_result locResult = std::from_chars(aText, aText + locLength, locValue);
  // "3000000000" passes the scan and is refused here as too big for an int.
  if (locResult.ec != std::errc() || locResult.ptr != aText + locLength)
    return false;
  aValue = locValue;
  return true;
}

KC_String ZavedNumberText::FormatFloat(float aValue, int aDecimals)
{
  // to_chars writes no terminator, so one byte is held back for it.
  char locBuffer[64];
  const std::to_chars_result locResult =
    std::to_chars(locBuffer, locBuffer + sizeof(locBuffer) - 1, (double)aValue, std::chars_format::fixed, aDecimals);
  *locResult.ptr = 0;
  return KC_String(locBuffer);
}

KC_String ZavedNumberText::FormatInt(int aValue)
{
  char locBuffer[16];
  const std::to_chars_result locResult = std::to_chars(locBuffer, locBuffer + sizeof(locBuffer) - 1, aValue);
  *locResult.ptr = 0;
  return KC_String(locBuffer);
}
