// The rectangles of the ground in which the tree forests apply a value of
// their own (x and z in world units). Setting a rectangle replaces every
// rectangle it overlaps; the world forwards its tree-region operations here
// and the forests read the list.
#pragma once

#include "kc_growingarray.h"
#include "kc_rect.h"

class SY3D_TreeRegionList
{
public:
  struct Region
  {
    KC_Rect myRect;
    int myValue;
  };

  // Removes the regions the rectangle overlaps, then adds it with the value.
  void Set(const KC_Rect& aRect, int aValue);
  // Removes the regions the rectangle overlaps.
  void Clear(const KC_Rect& aRect);
  void ClearAll() { myRegions.RemoveAll(); }

  int Count() const { return myRegions.Count(); }
  const Region& Get(int anIndex) const { return myRegions[anIndex]; }

private:
  KC_GrowingArray<Region> myRegions{8, 8};
};
