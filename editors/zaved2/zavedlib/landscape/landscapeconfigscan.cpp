/*
 * Matches one text line against a scanf-like pattern in a single left-to-right pass.
 * ScanConfigLine walks the pattern, compares literals and blanks itself and hands each conversion
 * to ScanField, which moves both the text and the pattern pointer on. One running index numbers
 * the fields of all kinds, so an integer followed by a float fills myInts[0] and myFloats[1].
 */
#include "landscapeconfigscan.h"

#include "kc_stringutils.h"
#include "os_process.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
bool IsBlank(char aChar)
{
  return aChar == ' ' || (aChar >= '\t' && aChar <= '\r');
}

const char* SkipBlanks(const char* aText)
{
  while (IsBlank(*aText))
    ++aText;
  return aText;
}

// One conversion at *aText; false on a mismatch. aPattern points past '%'
// and is moved past the conversion.
bool ScanField(const char*& aText, const char*& aPattern, int anIndex, LandscapeConfigFields& someFields)
{
  const char locKind = *aPattern++;
  // A bracket field keeps its leading blanks; the other conversions skip them first.
  if (locKind != '[')
    aText = SkipBlanks(aText);
  char* locEnd = nullptr;
  switch (locKind)
  {
  case 'd':
    someFields.myInts[anIndex] = int(std::strtol(aText, &locEnd, 10));
    break;
  case 'u':
    someFields.myInts[anIndex] = int(unsigned(std::strtoul(aText, &locEnd, 10)));
    break;
  case 'f':
  {
    const double locValue = OS_StrToDoubleC(aText, &locEnd);
    // A number such as 1e39 is finite as a double but overflows float, so the test is made after
    // narrowing.
    if (locEnd != aText && !std::isfinite(float(locValue)))
      return false;
    someFields.myFloats[anIndex] = float(locValue);
    break;
  }
  case 's':
  case '[':
  {
    char locStop = 0;
    if (locKind == '[')
    {
      // Only the forms "[^c]" occur.
      if (aPattern[0] != '^' || aPattern[1] == 0 || aPattern[2] != ']')
        return false;
      locStop = aPattern[1];
      aPattern += 3;
    }
    int locLength = 0;
    char* locOut = someFields.myTexts[anIndex];
    // Stops after 255 characters to leave room for the terminator; the rest of the text stays for
    // the next pattern element.
    while (aText[locLength] && locLength < LandscapeConfigFields::MAX_TEXT - 1 &&
           (locKind == '[' ? aText[locLength] != locStop : !IsBlank(aText[locLength])))
    {
      locOut[locLength] = aText[locLength];
      ++locLength;
    }
    locOut[locLength] = 0;
    locEnd = const_cast<char*>(aText) + locLength;
    break;
  }
  default:
    return false;
  }
  // Nothing consumed means a mismatch, so an empty bracket field fails too.
  if (locEnd == aText)
    return false;
  aText = locEnd;
  return true;
}
}

// Slots from the returned count upwards hold nothing usable. The pattern "size %d,%f" on "SIZE
// 12,x" stores 12 in myInts[0], fails at x and returns 1.
int ScanConfigLine(const char* aLine, const char* aPattern, LandscapeConfigFields& someFields)
{
  int locCount = 0;
  const char* locText = aLine;
  const char* locPattern = aPattern;
  while (*locPattern)
  {
    if (IsBlank(*locPattern))
    {
      // A blank in the pattern matches any run of blanks, including none.
      locPattern = SkipBlanks(locPattern);
      locText = SkipBlanks(locText);
      continue;
    }
    if (*locPattern != '%')
    {
      // Keys are case-blind; the conversions keep the text as written.
      if (KC_ToLowerAscii(*locText) != KC_ToLowerAscii(*locPattern))
        break;
      ++locText;
      ++locPattern;
      continue;
    }
    ++locPattern;
    if (locCount >= LandscapeConfigFields::MAX_FIELDS || !ScanField(locText, locPattern, locCount, someFields))
      break;
    ++locCount;
  }
  return locCount;
}
