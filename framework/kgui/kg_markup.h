// GUI text markup: the style tags in angle brackets that wide GUI texts may
// carry (italic, bold, colour, brightness and the closing tag), read one at a
// time onto a tag stack, and the text with its tags taken out. Applying the
// tags is the text renderer's and the wrapper's.
#pragma once

#include "kc_hybridarray.h"
#include "kc_string.h"

#include <cstdint>

struct KG_MarkupTag
{
  enum Kind
  {
    CLOSE = 0,
    ITALIC = 1,
    BOLD = 2,
    COLOR = 3,
    BRIGHTNESS = 4,
  };
  int myKind;
  // Characters after the '<' that still belong to the tag.
  int mySkip;
  union
  {
    uint32_t myColor;
    float myFactor;
  };
};

typedef KC_HybridArray<KG_MarkupTag, 4> KG_MarkupTagStack;

class KG_Markup
{
public:
  // aText points at a '<'; anEnd one past the last character. Pushes the tag
  // found there and returns true; false (nothing pushed) when none matches.
  static bool TryParseTag(const KC_LocChar* aText, const KC_LocChar* anEnd, KG_MarkupTagStack& aStack);
  // Whether a closing tag lies somewhere in [aFrom, anEnd).
  static bool HasClosingTag(const KC_LocChar* aFrom, const KC_LocChar* anEnd);
  // The text of [aText, anEnd) without its tags.
  static KC_Str<KC_LocChar> StripMarkup(const KC_LocChar* aText, const KC_LocChar* anEnd);
};
