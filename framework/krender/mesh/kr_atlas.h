// The named sub-images of an atlas texture: where each picture lies, sorted
// by the Adler-32 sum of its name so that decals find theirs by binary search.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector2f.h"

#include <cstdint>

class KR_Atlas
{
public:
  struct SubImage
  {
    KC_String myName;
    uint32_t myKey;
    KC_Vector2f myPosition;
    KC_Vector2f mySize;
  };

  void Reserve(int aCount);
  // Appends unsorted; Sort before the next lookup.
  void AddSubImage(const char* aName, const KC_Vector2f& aPosition, const KC_Vector2f& aSize);
  // Stable by key.
  void Sort();
  int FindIndex(uint32_t aKey) const;
  int FindIndexByName(const char* aName) const;
  const SubImage* GetByKey(uint32_t aKey) const;
  const SubImage* GetByName(const char* aName) const;
  const SubImage* GetSubImage(int anIndex) const;
  int GetCount() const { return mySubImages.Count(); }

private:
  KC_GrowingArray<SubImage> mySubImages{0, 64};
};
