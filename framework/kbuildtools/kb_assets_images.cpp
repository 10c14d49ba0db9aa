// Image assets: shipped textures with their variants, numbered frames and
// compressed twins, and the six faces of a cube map.
#include "kb_assets.h"

#include "kb_tools.h"
#include "kc_debug.h"
#include "kc_stringutils.h"

#include <cstdio>
#include <cstring>

namespace
{
  const char* const ourVariantWords[] = {"v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9", "v10",
                                         "winter", "desert", "easter", "lastlod"};

  // Matches the whole word without regard to case, so "V2" passes and "v21" does not.
  bool locIsVariantWord(const char* aWord)
  {
    for (const char* locWord : ourVariantWords)
      if (KC_StrCmpNoCase(aWord, locWord) == 0)
        return true;
    return false;
  }

  // "rand%dof%d" with the second number aCount and the first at most aCount.
  bool locIsRandomWord(const char* aWord, int aCount)
  {
    // A count of one or less means the texture is not the first of a random set, so no rand word
    // can match it.
    if (aCount <= 1 || !strstr(aWord, "rand"))
      return false;
    int locFirst = 0, locSecond = 0;
    return sscanf(aWord, "rand%dof%d", &locFirst, &locSecond) == 2 && locSecond == aCount && locFirst >= 1 &&
           locFirst <= aCount;
  }

  bool locEndsWithNoCase(const KC_String& aText, const char* anEnd)
  {
    // The length test runs first; without it a text shorter than the ending would be read from
    // before its start.
    const int locLength = aText.GetLength(), locEnd = int(strlen(anEnd));
    return locLength >= locEnd && KC_StrCmpNoCase(aText.GetString() + locLength - locEnd, anEnd) == 0;
  }

  KC_String locWithoutExtension(const char* aPath)
  {
    const char* locDot = strrchr(aPath, '.');
    const char* locSlash = strrchr(aPath, '/');
    // A dot before the last slash belongs to a folder, so "maps.old/wall" comes back whole.
    if (!locDot || (locSlash && locDot < locSlash))
      return KC_String(aPath);
    return KC_String(aPath, int(locDot - aPath));
  }

  bool locExists(const KC_String& aPath) { return KB_Tools::FileExists(aPath.GetString()); }
}

// Lists the siblings of aPath, strips stem and extension from each name and adds those made up of
// nothing but variant words. Finding none is still success; false means that an asset could not be
// added, which the Track methods turn into KB_ASSET_INTERNAL_ERROR.
bool KB_Asset::TrackTextureVariants(const char* aPath)
{
  KC_String locBase = locWithoutExtension(aPath);
  int locRandomCount = 0;
  KC_String locFolder, locFile;
  KB_Tools::SplitPath(locBase.GetString(), locFolder, locFile);
  if (locFolder.IsEmpty() && locFile.IsEmpty())
    locFile = locBase;
  const int locRand = locFile.Find("_rand");
  if (locRand >= 0)
  {
    int locFirst = 0, locSecond = 0;
    // Only the first texture of a set stands for the others: "wall_rand1of3" gives the stem "wall"
    // and the count 3, so "wall_rand2of3" is found below. "wall_rand2of3" keeps its full name as
    // stem and finds just its own variants.
    if (sscanf(locFile.GetString() + locRand, "_rand%dof%d", &locFirst, &locSecond) == 2 && locFirst == 1 &&
        locSecond > 1)
    {
      locRandomCount = locSecond;
      locFile = locFile.Left(locRand);
    }
  }
  KC_String locPattern;
  locPattern.Format("%s_*.???", locFile.GetString());
  KC_GrowingArray<KC_String> locNames(0, 2);
  KB_Tools::ListMatching(locNames, locFolder.GetString(), locPattern.GetString());
  // The names keep their case: the file system tells names apart by it.
  for (KC_String& locName : locNames)
    locName.Replace('\\', '/');
  const int locStem = locFile.GetLength();
  for (const KC_String& locName : locNames)
  {
    const bool locTga = locEndsWithNoCase(locName, "tga");
    if (!locTga && !locEndsWithNoCase(locName, "dds"))
      continue;
    if (locTga)
    {
      // With both "wall_v2.tga" and "wall_v2.dds" listed, only the dds is added.
      KC_String locTwin = locName.Left(locName.GetLength() - 3) + "dds";
      if (locNames.Find(locTwin) >= 0)
        continue;
    }
    // The words between the stem and the extension, each a variant word.
    KC_String locMiddle = locName.Mid(locStem, locName.GetLength() - 4 - locStem);
    // The rand test is case-sensitive, so it needs lower case. Only this copy changes; locName
    // keeps its case for the path.
    locMiddle.MakeLower();
    bool locAllPass = true;
    int locWords = 0;
    // strtok writes into the text it splits, hence the copy. With the stem "wall",
    // "wall_winter_v2.dds" leaves "_winter_v2", which splits into "winter" and "v2"; the leading
    // underscore yields no empty word.
    for (char* locWord = strtok(&locMiddle[0], "_"); locWord; locWord = strtok(nullptr, "_"))
    {
      ++locWords;
      if (!locIsRandomWord(locWord, locRandomCount) && !locIsVariantWord(locWord))
      {
        locAllPass = false;
        break;
      }
    }
    // A foreign word, as in "wall_broken_v2", marks a different texture. No words at all, as in
    // "wall_.dds", is no variant either.
    if (!locAllPass || locWords == 0)
      continue;
    KC_String locPath = locFolder.IsEmpty() ? locName : locFolder + "/" + locName;
    if (!AddPotentialAsset(aPath, locPath.GetString()))
      return false;
  }
  return true;
}

int KB_AssetAsIs::Track(const char* aPath) { return KB_Tools::FileExists(aPath) ? KB_ASSET_SHIPPED : KB_ASSET_MISSING; }

int KB_AssetDds::Track(const char* aPath)
{
  // Variants are added before the file itself is looked for, so they count even when aPath is
  // missing.
  if (!TrackTextureVariants(aPath))
    return KB_ASSET_INTERNAL_ERROR;
  return KB_Tools::FileExists(aPath) ? KB_ASSET_SHIPPED : KB_ASSET_MISSING;
}

// A ".sur" file of the same name takes the place of the texture and ends the search early.
// Otherwise variants and frames are added first, and a dds twin then goes in place of the tga.
int KB_AssetTga::Track(const char* aPath)
{
  const KC_String locBase = locWithoutExtension(aPath);
  const KC_String locSurface = locBase + ".sur";
  if (locExists(locSurface) && AddDependency(aPath, locSurface.GetString()))
    return KB_ASSET_HANDLED;
  if (!TrackTextureVariants(aPath))
    return KB_ASSET_INTERNAL_ERROR;
  // Numbered frames: "...000d" is followed by d+1, d+2, ... while they exist.
  const int locLength = locBase.GetLength();
  // Only names ending in 0000 to 0009 start a sequence. "fire0003.tga" has the prefix "fire" and
  // looks for "fire0004" onwards; the first gap ends the run, and the limit keeps numbers to four
  // digits.
  if (locLength >= 4 && strncmp(locBase.GetString() + locLength - 4, "000", 3) == 0 &&
      locBase[locLength - 1] >= '0' && locBase[locLength - 1] <= '9')
  {
    const KC_String locPrefix = locBase.Left(locLength - 4);
    for (int locFrame = locBase[locLength - 1] - '0' + 1; locFrame < 10000; ++locFrame)
    {
      KC_String locDds, locTgaFrame;
      locDds.Format("%s%04d.dds", locPrefix.GetString(), locFrame);
      locTgaFrame.Format("%s%04d.tga", locPrefix.GetString(), locFrame);
      const KC_String* locFound = locExists(locDds) ? &locDds : locExists(locTgaFrame) ? &locTgaFrame : nullptr;
      if (!locFound)
        break;
      if (!AddPotentialAsset(aPath, locFound->GetString()))
        return KB_ASSET_INTERNAL_ERROR;
    }
  }
  const KC_String locDds = locBase + ".dds";
  if (locExists(locDds))
    return AddDependency(aPath, locDds.GetString()) ? KB_ASSET_HANDLED : KB_ASSET_INTERNAL_ERROR;
  return KB_Tools::FileExists(aPath) ? KB_ASSET_SHIPPED : KB_ASSET_MISSING;
}

int KB_AssetCube::Track(const char* aPath)
{
  const int locLength = int(strlen(aPath));
  // Five is the length of ".cube", so "sky.cube" looks for "sky_NX.dds" and the rest. A shorter
  // path gives an empty base instead of a negative length.
  const KC_String locBase(aPath, locLength >= 5 ? locLength - 5 : 0);
  static const char* const ourFaces[] = {"_NX", "_NY", "_NZ", "_PX", "_PY", "_PZ"};
  // All six faces are found before any is shipped: a cube map without one of
  // them is missing as a whole and ships no stray faces.
  KC_String locFound[6];
  for (int i = 0; i < 6; ++i)
  {
    const KC_String locDds = locBase + ourFaces[i] + ".dds", locTga = locBase + ourFaces[i] + ".tga";
    // The dds is preferred for each face separately, so one cube map may mix both formats.
    locFound[i] = locExists(locDds) ? locDds : locExists(locTga) ? locTga : KC_String();
    if (locFound[i].IsEmpty())
      return KB_ASSET_MISSING;
  }
  for (const KC_String& locFace : locFound)
    if (!AddPotentialAsset(aPath, locFace.GetString()))
      return KB_ASSET_INTERNAL_ERROR;
  return KB_ASSET_HANDLED;
}
