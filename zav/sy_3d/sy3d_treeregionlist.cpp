#include "sy3d_treeregionlist.h"

void SY3D_TreeRegionList::Set(const KC_Rect& aRect, int aValue)
{
  Clear(aRect);
  myRegions.Add(Region{aRect, aValue});
}

void SY3D_TreeRegionList::Clear(const KC_Rect& aRect)
{
  // Backwards, keeping the order of the regions that stay.
  for (int i = myRegions.Count() - 1; i >= 0; --i)
    if (myRegions[i].myRect.Overlaps(aRect))
      myRegions.RemoveAtIndex(i);
}
