// One of the map's drop zones: an area whose whole circle, pick margin
// included, stays inside the playable area. The zone draws nothing itself;
// the container hides every drop zone as soon as it is made.
#pragma once

#include "areainstance.h"

class DropZoneInstance : public AreaInstance
{
public:
  // The data must be a "ZavedDropZoneInstance"; null when allocation fails.
  static DropZoneInstance* Create(ZavedWorld* aWorld, VelmType* aData);

  void SubDraw(ZavedRender* aView) override;
  // Clamps a copy of the position so that "myRadius" + PICK_MARGIN lies
  // inside the playable area and stores it; true when the copy differs.
  bool SetPosition(const KC_Vector3f& aPosition) override;

protected:
  DropZoneInstance(ZavedWorld* aWorld, VelmType* aData) : AreaInstance(aWorld, aData) {}
};
