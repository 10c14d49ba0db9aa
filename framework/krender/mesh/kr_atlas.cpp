/*
 * Keeps sub-images ordered by name hash, so that names and keys both resolve through one binary
 * search; additions break that order until Sort runs.
 */
#include "kr_atlas.h"

#include "kc_assert.h"
#include "kc_stringutils.h"

#include <algorithm>

void KR_Atlas::Reserve(int aCount)
{
  if (aCount > 0)
    mySubImages.Reserve(aCount);
}

void KR_Atlas::AddSubImage(const char* aName, const KC_Vector2f& aPosition, const KC_Vector2f& aSize)
{
  SubImage locEntry;
  locEntry.myName = aName ? aName : "";
  // The hash is taken exactly as FindIndexByName and GetByName take it, a null name counting as
  // the empty one, so an entry answers to its own name.
  locEntry.myKey = KC_Adler32Hash(aName ? aName : "");
  locEntry.myPosition = aPosition;
  locEntry.mySize = aSize;
  mySubImages.Add(locEntry);
}

void KR_Atlas::Sort()
{
  mySubImages.Sort([](const SubImage& anA, const SubImage& aB) { return anA.myKey < aB.myKey; });
}

// lower_bound stops at the first key not below aKey: with keys 3, 7, 7 a search for 7 gives index
// 1, while 5 stops on a 7, fails the equality test and gives -1.
int KR_Atlas::FindIndex(uint32_t aKey) const
{
  auto locFound = std::lower_bound(mySubImages.begin(), mySubImages.end(), aKey,
                                   [](const SubImage& anEntry, uint32_t aValue) { return anEntry.myKey < aValue; });
  if (locFound == mySubImages.end() || locFound->myKey != aKey)
    return -1;
  return int(locFound - mySubImages.begin());
}

int KR_Atlas::FindIndexByName(const char* aName) const
{
  return FindIndex(KC_Adler32Hash(aName ? aName : ""));
}

const KR_Atlas::SubImage* KR_Atlas::GetByKey(uint32_t aKey) const
{
  const int locIndex = FindIndex(aKey);
  return locIndex < 0 ? nullptr : &mySubImages[locIndex];
}

const KR_Atlas::SubImage* KR_Atlas::GetByName(const char* aName) const
{
  return GetByKey(KC_Adler32Hash(aName ? aName : ""));
}

const KR_Atlas::SubImage* KR_Atlas::GetSubImage(int anIndex) const
{
  const bool locValid = anIndex >= 0 && anIndex < mySubImages.Count();
  KC_ASSERT(locValid && "anIndex >= 0 && anIndex < mySubImages.Count()");
  return locValid ? &mySubImages[anIndex] : nullptr;
}
