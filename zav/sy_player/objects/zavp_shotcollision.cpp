/*
 * Routes the projectiles' static collision hook to one game-object container kept in a static
 * pointer. Install sets the pointer and the hook together, Test hands each shot's segment to the
 * container's closest-hit search, and Uninstall undoes both.
 */
#include "zavp_shotcollision.h"

#include "zavp_gameobjectcontainer.h"

ZAVP_GameObjectContainer* ZAVP_ShotCollision::ourContainer = nullptr;

void ZAVP_ShotCollision::Install(ZAVP_GameObjectContainer* aContainer)
{
  ourContainer = aContainer;
  SYP_Projectile::ourCollisionTest = aContainer ? &ZAVP_ShotCollision::Test : &SYP_Projectile::DefaultCollisionTest;
}

void ZAVP_ShotCollision::Uninstall(const ZAVP_GameObjectContainer* aContainer)
{
  if (!aContainer || aContainer != ourContainer)
    return;
  ourContainer = nullptr;
  // The hook is reset only while it still points at Test, so another test set after Install is
  // kept.
  if (SYP_Projectile::ourCollisionTest == &ZAVP_ShotCollision::Test)
    SYP_Projectile::ourCollisionTest = &SYP_Projectile::DefaultCollisionTest;
}

bool ZAVP_ShotCollision::Test(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aFlags, SYP_Projectile::Hit& anOut)
{
  if (!ourContainer)
    return false;
  // The search works on copies, so a miss leaves anOut as it was.
  KC_Vector3f locPoint = anOut.myPosition;
  KC_Vector3f locNormal = anOut.myNormal;
  ZAVP_GameObject* locObject = nullptr;
  uint32_t locMaterial = anOut.myMaterial;
  if (!ourContainer->FindClosestHit(aFrom, aTo, locPoint, locNormal, locObject, locMaterial, aFlags, nullptr))
    return false;
  anOut.myObject = locObject;
  anOut.myPosition = locPoint;
  anOut.myNormal = locNormal;
  anOut.myMaterial = locMaterial;
  return true;
}
