// The filter of the texture usage page: a profile of "tex_usage.cfg" names
// patterns a texture name must not or must contain, a format and the range
// of sides the page lists.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class KR_TextureUsageFilter
{
public:
  KR_TextureUsageFilter();

  // Reads the named profile; a missing file leaves the defaults.
  void Load(const char* aFileName, const char* aProfile);
  bool Match(const char* aTextureName, const char* aFormatName, int aWidth, int aHeight) const;

  struct Pattern
  {
    char myText[64];
  };
  KC_GrowingArray<Pattern> myExcludes;
  KC_GrowingArray<Pattern> myIncludes;
  char myFormat[64];
  int myMinSide;
  int myMaxSide;
};

// Text made safe for HTML (element text and quoted attributes).
KC_String KR_EscapeHtml(const char* aText);
// Text made safe inside a single-quoted JavaScript string.
KC_String KR_EscapeScriptString(const char* aText);
