// The terrain brushes of the open map, made from the configuration's brush
// list when a map is created or loaded, and the current one that every
// height tool works with. The set owns its brushes.
#pragma once

#include "kc_growingarray.h"

class GroundBrush;
class VelmType;
class ZavedRender;

class GroundBrushSet
{
public:
  GroundBrushSet() = default;
  ~GroundBrushSet() { Clear(); }
  GroundBrushSet(const GroundBrushSet&) = delete;
  GroundBrushSet& operator=(const GroundBrushSet&) = delete;

  // One brush per member of aBrushData's "myBrushes" (value: mask image,
  // name: brush name), the current one at "myDefaultBrushIndex" or the
  // first. False only when the list is missing; brushes that cannot be made
  // are left out with a warning.
  bool Create(ZavedRender* aRenderer, VelmType* aBrushData);
  void Clear();

  int Count() const { return myBrushes.Count(); }
  // Null for an index out of range.
  GroundBrush* Get(int anIndex) const;
  GroundBrush* GetCurrent() const { return myCurrent; }
  // False (current unchanged) for an index out of range.
  bool SetCurrent(int anIndex);

private:
  KC_GrowingArray<GroundBrush*> myBrushes{8, 8};
  GroundBrush* myCurrent = nullptr;
};
