/*
 * Recognises style tags in UTF-16 text and strips them. TryParseTag reads one tag at an opening
 * angle bracket and pushes it on the caller's stack; StripMarkup calls it at each such bracket,
 * takes a closing tag straight back off together with the style it ends, and copies the remaining
 * characters. An opening tag counts only if a closing tag follows before the end of the text;
 * otherwise its characters stay as plain text.
 */
#include "kg_markup.h"

#include "kc_staticstring.h"

#include <cstdlib>

namespace
{
  // The low bytes of at most 31 characters of [aFrom, aTo).
  void locNarrow(const KC_LocChar* aFrom, const KC_LocChar* aTo, char (&aBuffer)[32])
  {
    int i = 0;
    for (; aFrom + i < aTo && i < 31; ++i)
      aBuffer[i] = char(aFrom[i] & 0xFF);
    aBuffer[i] = 0;
  }

  bool locIs(const KC_LocChar* p, const char* aForm)
  {
    for (int i = 0; aForm[i]; ++i)
      if (p[i] != KC_LocChar(aForm[i]))
        return false;
    return true;
  }
}

bool KG_Markup::HasClosingTag(const KC_LocChar* aFrom, const KC_LocChar* anEnd)
{
  for (const KC_LocChar* p = aFrom; p && p < anEnd; ++p)
  {
    const long locLeft = long(anEnd - p);
    // The length is tested first, so locIs does not read past anEnd.
    if (locLeft >= 3 && locIs(p, "</>"))
      return true;
    if (locLeft >= 4 && locIs(p, "</i>"))
      return true;
  }
  return false;
}

bool KG_Markup::TryParseTag(const KC_LocChar* aText, const KC_LocChar* anEnd, KG_MarkupTagStack& aStack)
{
  if (!aText || aText >= anEnd || *aText != '<')
    return false;
  const long n = long(anEnd - aText);
  KG_MarkupTag locTag;
  locTag.myColor = 0;
  // Colour: "<#rgb>" followed later by a closing tag.
  if (n >= 10 && aText[1] == '#' && aText[5] == '>' && HasClosingTag(aText + 6, anEnd))
  {
    char locDigits[7];
    // Each digit is doubled: f80 becomes ff8800 and, with full alpha added, 0xFFFF8800.
    for (int i = 0; i < 3; ++i)
      locDigits[2 * i] = locDigits[2 * i + 1] = char(aText[2 + i] & 0xFF);
    locDigits[6] = 0;
    locTag.myKind = KG_MarkupTag::COLOR;
    locTag.mySkip = 5;
    locTag.myColor = uint32_t(strtoul(locDigits, nullptr, 16)) | 0xFF000000u;
    return aStack.Add(locTag);
  }
  // Brightness: "<*value>".
  if (n >= 9 && aText[1] == '*')
  {
    int locClose = 2;
    while (aText + locClose < anEnd && aText[locClose] != '>')
      ++locClose;
    if (aText + locClose < anEnd && locClose > 2 && HasClosingTag(aText + locClose + 1, anEnd))
    {
      char locValue[32];
      locNarrow(aText + 2, aText + locClose, locValue);
      locTag.myKind = KG_MarkupTag::BRIGHTNESS;
      // The closing bracket's index equals the count of tag characters after the opening one: 5
      // for the value 0.5, made of the star, three characters and the bracket.
      locTag.mySkip = locClose;
      locTag.myFactor = float(atof(locValue));
      return aStack.Add(locTag);
    }
  }
  if (n >= 8 && (aText[1] == 'i' || aText[1] == 'b') && aText[2] == '>' && HasClosingTag(aText + 3, anEnd))
  {
    locTag.myKind = aText[1] == 'i' ? KG_MarkupTag::ITALIC : KG_MarkupTag::BOLD;
    locTag.mySkip = 2;
    return aStack.Add(locTag);
  }
  if (n >= 3 && locIs(aText, "</>"))
  {
    locTag.myKind = KG_MarkupTag::CLOSE;
    locTag.mySkip = 2;
    return aStack.Add(locTag);
  }
  if (n >= 4 && locIs(aText, "</i>"))
  {
    locTag.myKind = KG_MarkupTag::CLOSE;
    locTag.mySkip = 3;
    return aStack.Add(locTag);
  }
  return false;
}

KC_Str<KC_LocChar> KG_Markup::StripMarkup(const KC_LocChar* aText, const KC_LocChar* anEnd)
{
  KC_Str<KC_LocChar> locResult;
  if (!aText || anEnd <= aText)
    return locResult;
  // The result cannot be longer than the input, so it is sized once and cut to the used length at
  // the end.
  locResult.Resize(int(anEnd - aText));
  int locUsed = 0;
  KG_MarkupTagStack locStack;
  for (const KC_LocChar* p = aText; p < anEnd;)
  {
    if (*p == '<' && TryParseTag(p, anEnd, locStack))
    {
      const KG_MarkupTag locTag = locStack.GetLast();
      p += locTag.mySkip + 1;
      // Two entries go: the closing tag itself and the innermost style it ends. A stray closing
      // tag removes only itself, and its characters are left out too.
      if (locTag.myKind == KG_MarkupTag::CLOSE)
      {
        locStack.RemoveAtIndex(locStack.Count() - 1);
        if (locStack.Count() > 0)
          locStack.RemoveAtIndex(locStack.Count() - 1);
      }
      continue;
    }
    locResult[locUsed++] = *p++;
  }
  locResult.SetLength(locUsed);
  return locResult;
}
