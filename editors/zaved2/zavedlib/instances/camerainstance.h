// A camera marker the map maker places: a blue sphere in the view, all its
// data in its Velm instance.
#pragma once

#include "instance.h"

class CameraInstance : public Instance
{
public:
  static constexpr float PICK_RADIUS = 2.5f;
  static constexpr float SPHERE_RADIUS = 2.0f;

  // The data must be a "ZavedCameraInstance"; always succeeds.
  static CameraInstance* Create(ZavedWorld* aWorld, VelmType* aData);

  void SubDraw(ZavedRender* aView) override;
  bool GetLabelFlag() const override;
  float GetRadius() const override { return PICK_RADIUS; }

protected:
  CameraInstance(ZavedWorld* aWorld, VelmType* aData) : Instance(aWorld, aData) {}
};
