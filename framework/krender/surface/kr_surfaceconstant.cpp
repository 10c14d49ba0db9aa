/*
 * Gives a constant binding its defaults and translates a source word of a surface file into a kind
 * and a register count. Fixed words are looked up whole in a table, then numbered words are split
 * into prefix and digits. The outputs are written only on success, so a caller's values survive a
 * false return.
 */
#include "kr_surfaceconstant.h"

#include "kc_stringutils.h"

#include <cstring>

KR_SurfaceConstant::KR_SurfaceConstant()
  : mySourceKind(KIND_COLOR), myFirstRegister(0), myNumRegisters(1), myLiteral{0.0f, 0.0f, 0.0f, 0.0f},
    myScale{1.0f, 1.0f, 1.0f, 1.0f}
{
}

bool KR_SurfaceConstant::FindSource(const char* aWord, int& aKindOut, int& aNumRegistersOut)
{
  struct Source
  {
    const char* myWord;
    int myKind;
    int myNumRegisters;
  };
  // Matching is exact and the word must not be null. AMB_COLOR and SIDESPEC_DATA4X3 are second
  // spellings of kinds already listed. KIND_LITERAL has no word here, so a literal vector yields
  // false.
  static const Source locSources[] = {
    {"COLOR", KIND_COLOR, 1},
    {"COLORBX2", KIND_COLORBX2, 1},
    {"INVCOLOR", KIND_INVCOLOR, 1},
    {"AMBIENCE", KIND_AMBIENCE, 1},
    {"AMB_COLOR", KIND_AMBIENCE, 1},
    {"WORLDTOCAMERA33", KIND_WORLDTOCAMERA33, 3},
    {"TO_SUN_VECTOR", KIND_TO_SUN_VECTOR, 1},
    {"TO_SUN_VECTOR_XZ", KIND_TO_SUN_VECTOR_XZ, 1},
    {"TO_SUN_VECTOR_CAMERA_SPACE", KIND_TO_SUN_VECTOR_CAMERA_SPACE, 1},
    {"SUN_COLOR", KIND_SUN_COLOR, 1},
    {"AMB_PLUS_HALF_SUN_COLOR", KIND_AMB_PLUS_HALF_SUN_COLOR, 1},
    {"RIMLIGHT_DATA4X3", KIND_RIMLIGHT_DATA4X3, 3},
    {"SIDESPEC_DATA4X3", KIND_RIMLIGHT_DATA4X3, 3},
    {"VIEWPORT", KIND_VIEWPORT, 1},
  };
  for (const Source& locSource : locSources)
  {
    if (strcmp(locSource.myWord, aWord) == 0)
    {
      aKindOut = locSource.myKind;
      aNumRegistersOut = locSource.myNumRegisters;
      return true;
    }
  }
  // Numbered sources: the digits must be the whole rest of the word.
  struct Numbered
  {
    const char* myPrefix;
    int myFirstKind;
    int myCount;
  };
  static const Numbered locNumbered[] = {
    {"PIXELOFFSETTEXTURE", KIND_PIXELOFFSETTEXTURE0, 10},
    {"CUSTOM", KIND_CUSTOM0, 16},
  };
  for (const Numbered& locEntry : locNumbered)
  {
    const int locPrefixLength = int(strlen(locEntry.myPrefix));
    if (strncmp(aWord, locEntry.myPrefix, size_t(locPrefixLength)) != 0)
      continue;
    const char* locDigits = aWord + locPrefixLength;
    // Rejects a bare "CUSTOM", and the limit of two digits keeps the number at 99 or less.
    if (!*locDigits || strlen(locDigits) > 2)
      return false;
    int locNumber = 0;
    for (const char* c = locDigits; *c; ++c)
    {
      if (*c < '0' || *c > '9')
        return false;
      locNumber = locNumber * 10 + (*c - '0');
    }
    // Keeps the sum inside the prefix's own range of kinds: CUSTOM15 gives 22 + 15 = 37, while
    // CUSTOM16 would give 38, which is KIND_VIEWPORT. A leading zero is accepted, so CUSTOM07
    // equals CUSTOM7.
    if (locNumber >= locEntry.myCount)
      return false;
    aKindOut = locEntry.myFirstKind + locNumber;
    aNumRegistersOut = 1;
    return true;
  }
  return false;
}
