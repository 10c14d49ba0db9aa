// A point where the instance container starts an ambient sound: a blue box
// in the view, all its data in its Velm instance.
#pragma once

#include "instance.h"

class AmbientSoundInstance : public Instance
{
public:
  static constexpr float PICK_RADIUS = 3.0f;

  // The data must be a "ZavedAmbientSoundInstance"; always succeeds.
  static AmbientSoundInstance* Create(ZavedWorld* aWorld, VelmType* aData);

  void SubDraw(ZavedRender* aView) override;
  bool GetLabelFlag() const override;
  float GetRadius() const override { return PICK_RADIUS; }

protected:
  AmbientSoundInstance(ZavedWorld* aWorld, VelmType* aData) : Instance(aWorld, aData) {}
};
