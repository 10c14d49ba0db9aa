// A client game object drawn by a model of its own: the base of units and
// props. It adds no data to the static object; its decals go onto the model.
#pragma once

#include "zavp_gameobject_static.h"

class ZAVP_GameObject_Meshed : public ZAVP_GameObject_Static
{
public:
  explicit ZAVP_GameObject_Meshed(ZAVO_CollisionObject* aShape) : ZAVP_GameObject_Static(aShape) {}

  const char* GetClassName() const override { return "ZAVP_GameObject_Meshed"; }
  // Decals on models are drawn by the model's own decal list, which the
  // presentation layer keeps; nothing is placed on the ground.
  void SpawnDecal(const SYP_EffectType&, const KC_Vector3f&) override {}
};
