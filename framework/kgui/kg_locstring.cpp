#include "kg_locstring.h"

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
