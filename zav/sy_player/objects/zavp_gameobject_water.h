// The game object of the map's water: an infinite plane at the water level
// that shots hit like any static object, but that never carries a decal.
#pragma once

#include "zavp_gameobject_meshed.h"
#include "zavp_gameobject_static.h"

class ZAVP_GameObject_Water : public ZAVP_GameObject_Static
{
public:
  explicit ZAVP_GameObject_Water(ZAVO_CollisionObject* aShape) : ZAVP_GameObject_Static(aShape) {}
  ~ZAVP_GameObject_Water() override;

  const char* GetClassName() const override { return "ZAVP_GameObject_Water"; }
  const char* GetSurfaceName() const { return "Water"; }
  // No decals on water, neither from a shot nor from a hit's effect entry.
  void SpawnImpactDecal(const ZAVP_GameObject_Meshed::HitRecord&, const SYP_EffectType*) {}
  void SpawnDecal(const SYP_EffectType&, const KC_Vector3f&) override {}
};
