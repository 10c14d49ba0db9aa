// The collision test the client's shots fly through: the closest hit of the
// player's game-object container (units, buildings, props, bridges,
// deployables, water and ground). The player installs it over the
// projectile's default test, which knows only the units and the ground, and
// takes it out again when its container goes.
#pragma once

#include "syp_projectile.h"

class ZAVP_GameObjectContainer;

class ZAVP_ShotCollision
{
public:
  // Makes aContainer the world the shots test (null: the default test).
  static void Install(ZAVP_GameObjectContainer* aContainer);
  // Back to the projectile's default test when aContainer is the one
  // installed; another container's test stays.
  static void Uninstall(const ZAVP_GameObjectContainer* aContainer);
  static ZAVP_GameObjectContainer* GetContainer() { return ourContainer; }

  // SYP_Projectile::CollisionTest over the installed container; objects with
  // a pushed exclusion (the shooter) are passed over. No container: no hit.
  static bool Test(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aFlags, SYP_Projectile::Hit& anOut);

private:
  static ZAVP_GameObjectContainer* ourContainer;
};
