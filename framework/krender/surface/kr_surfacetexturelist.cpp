/*
 * Turns a caller's texture name or names into the array of fixed-size names for one stage.
 * SetTextureName strips the extension and, for a numbered name, probes the file system for the
 * frames that follow; a plain name goes through SetTextureNames. Copies are deep, so each list
 * frees its own array.
 */
#include "kr_surfacetexturelist.h"

#include "kc_stringutils.h"
#include "kf_file.h"

#include <cstring>

namespace
{
  // The highest frame number that fits the four digits of a frame name.
  constexpr int locLastFrame = 9999;
}

KR_SurfaceTextureList::KR_SurfaceTextureList()
  : myKind(0), myTextureNames(nullptr), myNumTextures(0), myAnimationRate(1.0f)
{
}

KR_SurfaceTextureList::KR_SurfaceTextureList(const KR_SurfaceTextureList& anOther)
  : myKind(anOther.myKind), myTextureNames(nullptr), myNumTextures(0), myAnimationRate(anOther.myAnimationRate)
{
  if (anOther.myNumTextures > 0 && anOther.myTextureNames)
  {
    myTextureNames = new Name[anOther.myNumTextures];
    memcpy(myTextureNames, anOther.myTextureNames, sizeof(Name) * size_t(anOther.myNumTextures));
    myNumTextures = anOther.myNumTextures;
  }
}

KR_SurfaceTextureList& KR_SurfaceTextureList::operator=(const KR_SurfaceTextureList& anOther)
{
  if (this != &anOther)
  {
    KR_SurfaceTextureList locCopy(anOther);
    Clear();
    myKind = locCopy.myKind;
    myAnimationRate = locCopy.myAnimationRate;
    myTextureNames = locCopy.myTextureNames;
    myNumTextures = locCopy.myNumTextures;
    // The array now belongs to this list; without the null, the destructor of locCopy would free
    // it.
    locCopy.myTextureNames = nullptr;
    locCopy.myNumTextures = 0;
  }
  return *this;
}

KR_SurfaceTextureList::~KR_SurfaceTextureList()
{
  Clear();
}

void KR_SurfaceTextureList::Clear()
{
  // Only the names go; the kind and the rate keep their values.
  delete[] myTextureNames;
  myTextureNames = nullptr;
  myNumTextures = 0;
}

void KR_SurfaceTextureList::SetTextureNames(const char* const* someNames, int aCount)
{
  Clear();
  if (aCount <= 0)
    return;
  myTextureNames = new Name[aCount];
  for (int i = 0; i < aCount; ++i)
    KC_SFormat(myTextureNames[i], NAME_SIZE, "%s", someNames[i] ? someNames[i] : "");
  myNumTextures = aCount;
}

bool KR_SurfaceTextureList::SetTextureName(const char* aFileName)
{
  // Frees the old names before aFileName is read, so aFileName must not point into this list.
  Clear();
  char locName[NAME_SIZE];
  KC_SFormat(locName, sizeof(locName), "%s", aFileName ? aFileName : "");
  int locLength = int(strlen(locName));
  // A dot four characters from the end marks the extension: "wall.dds" becomes "wall", while
  // "wall.jpeg" stays whole.
  if (locLength >= 4 && locName[locLength - 4] == '.')
  {
    locLength -= 4;
    locName[locLength] = 0;
  }
  // "fire0003" starts a sequence at frame 3; "fire0012" does not, as its last four characters do
  // not begin with 000.
  const bool locNumbered = locLength >= 4 && strncmp(locName + locLength - 4, "000", 3) == 0 &&
                           locName[locLength - 1] >= '0' && locName[locLength - 1] <= '9';
  if (!locNumbered)
  {
    const char* locOne = locName;
    SetTextureNames(&locOne, 1);
    return true;
  }
  const int locFirst = locName[locLength - 1] - '0';
  char locFrame[NAME_SIZE + 16];
  char locPath[NAME_SIZE + 32];
  auto locFrameName = [&](int aFrame) {
    KC_SFormat(locFrame, sizeof(locFrame), "%.*s%04d", locLength - 4, locName, aFrame);
    return locFrame;
  };
  // The first frame is counted without a look at the disk. From fire0003, with frames 4 and 5
  // present and 6 missing, the count ends at 3.
  int locCount = 1;
  while (locFirst + locCount <= locLastFrame)
  {
    const char* locCandidate = locFrameName(locFirst + locCount);
    KC_SFormat(locPath, sizeof(locPath), "%s.dds", locCandidate);
    bool locExists = KF_File::FileExists(locPath);
    if (!locExists)
    {
      KC_SFormat(locPath, sizeof(locPath), "%s.tga", locCandidate);
      locExists = KF_File::FileExists(locPath);
    }
    if (!locExists)
      break;
    ++locCount;
  }
  myTextureNames = new Name[locCount];
  for (int i = 0; i < locCount; ++i)
    KC_SFormat(myTextureNames[i], NAME_SIZE, "%s", locFrameName(locFirst + i));
  myNumTextures = locCount;
  myAnimationRate = 20.0f;
  return true;
}
