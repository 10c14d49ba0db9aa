// A named circular area of the map (drop zones derive from it): its size is
// "myRadius"; its centre may lie up to 1000 units outside the playable area.
#pragma once

#include "instance.h"

class AreaInstance : public Instance
{
public:
  // The pick radius reaches this far beyond "myRadius".
  static constexpr float PICK_MARGIN = 2.0f;

  // The data must be a "ZavedAreaInstance"; always succeeds.
  static AreaInstance* Create(ZavedWorld* aWorld, VelmType* aData);

  void SubDraw(ZavedRender* aView) override;
  bool GetLabelFlag() const override;
  // Keeps the centre within the playable area widened by 1000.
  bool SetPosition(const KC_Vector3f& aPosition) override;
  // "myRadius" = the distance from the position to the point.
  void ResizeToPoint(const KC_Vector3f& aPoint) override;
  // "myRadius" + PICK_MARGIN.
  float GetRadius() const override;

protected:
  AreaInstance(ZavedWorld* aWorld, VelmType* aData) : Instance(aWorld, aData) {}
};
