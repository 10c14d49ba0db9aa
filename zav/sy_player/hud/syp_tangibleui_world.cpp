/*
 * Answers the tangible UI's questions about the map: ground height and normal, water level, what a
 * segment hits, and whether a point or a segment is passable. Attach builds the single instance
 * and hands the UI a plain pointer to it. Height and normal go through CastDown to a vertical cast
 * on the terrain, while both segment tests share FindHit, which sorts a hit into none, ground or
 * object. Passability asks a settable test first and the navigation meshes second, and passes when
 * neither can answer.
 */
#include "syp_tangibleui_world.h"

#include "syp_building.h"
#include "syp_unit.h"
#include "zavo_collisionobject.h"
#include "zavp_gameobject.h"
#include "zavp_gameobject_ground.h"
#include "zavp_gameobject_water.h"
#include "zavp_gameobjectcontainer.h"
#include "zavo_navmeshmanager.h"

#include <memory>

namespace
{
// Far above and below anything on a map.
const float locCastTop = 100000.0f;
const float locCastBottom = -100000.0f;
const float locNoWater = -1.0e30f;

// Owns the one instance. The UI is given a bare pointer to it, so replacing this object must go
// together with setting the UI's pointer anew, as Attach does.
std::unique_ptr<SYP_TangibleUIWorld> locWorld;

// The vertical line through (x, z) into a shape: the long cast finds it, a
// short one around that hit gives the height to full float precision.
bool locCastDown(ZAVO_CollisionObject& aShape, float anX, float aZ, KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal)
{
  if (!aShape.IntersectLine(KC_Vector3f(anX, locCastTop, aZ), KC_Vector3f(anX, locCastBottom, aZ), anOutPoint,
                            anOutNormal))
    return false;
  KC_Vector3f locPoint, locNormal;
  // Floats near 100000 lie 1/128 apart, which limits what the long cast can resolve. For a hit at
  // height 50 this cast runs from 51 to 49, where floats are far denser. If it misses, the long
  // cast's result stands and the call still succeeds.
  if (aShape.IntersectLine(KC_Vector3f(anX, anOutPoint.y + 1.0f, aZ), KC_Vector3f(anX, anOutPoint.y - 1.0f, aZ),
                           locPoint, locNormal))
  {
    anOutPoint = locPoint;
    anOutNormal = locNormal;
  }
  return true;
}
} // namespace

bool SYP_TangibleUIWorld::CastDown(float anX, float aZ, KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal) const
{
  ZAVO_CollisionObject* locTerrain = myObjects.GetTerrain();
  if (!locTerrain)
    return false;
  return locCastDown(*locTerrain, anX, aZ, anOutPoint, anOutNormal);
}

// Without terrain, or beside it, the result is 0, which a caller cannot tell from real ground at
// height 0.
float SYP_TangibleUIWorld::GetGroundHeight(float anX, float aZ)
{
  KC_Vector3f locPoint, locNormal;
  return CastDown(anX, aZ, locPoint, locNormal) ? locPoint.y : 0.0f;
}

KC_Vector3f SYP_TangibleUIWorld::GetGroundNormal(float anX, float aZ)
{
  KC_Vector3f locPoint, locNormal;
  if (!CastDown(anX, aZ, locPoint, locNormal))
    return KC_Vector3f(0.0f, 1.0f, 0.0f);
  return locNormal;
}

float SYP_TangibleUIWorld::GetWaterLevel()
{
  ZAVO_CollisionObject* locWater = myObjects.GetWaterPlane();
  if (!locWater)
    return locNoWater;
  KC_Vector3f locPoint, locNormal;
  // One sample at (0, 0) stands for the whole plane, so the level does not depend on where the
  // caller looks.
  if (!locCastDown(*locWater, 0.0f, 0.0f, locPoint, locNormal))
    return locNoWater;
  return locPoint.y;
}

SYP_TangibleUI::OrderWorld::HitKind SYP_TangibleUIWorld::FindHit(const KC_Vector3f& aStart, const KC_Vector3f& anEnd,
                                                                  const void* anIgnored, int aMode,
                                                                  KC_Vector3f& anOutHit, ZAVP_GameObject*& anOutObject)
{
  KC_Vector3f locNormal;
  anOutObject = nullptr;
  uint32_t locMaterial = 0;
  if (!myObjects.FindClosestHit(aStart, anEnd, anOutHit, locNormal, anOutObject, locMaterial, aMode,
                                static_cast<const ZAVP_GameObject*>(anIgnored)))
    return HIT_NONE;
  const ZAVP_GameObject* locGround = myObjects.GetGroundObject();
  const ZAVP_GameObject* locWater = myObjects.GetWaterObject();
  // A hit that names no object counts as ground. HIT_OBJECT therefore guarantees a non-null
  // anOutObject, which TestSegmentTarget builds on.
  if (!anOutObject || anOutObject == locGround || anOutObject == locWater)
    return HIT_GROUND;
  return HIT_OBJECT;
}

SYP_TangibleUI::OrderWorld::HitKind SYP_TangibleUIWorld::TestSegment(const KC_Vector3f& aStart,
                                                                     const KC_Vector3f& anEnd,
                                                                     const void* anIgnored, int aMode,
                                                                     KC_Vector3f& anOutHit)
{
  ZAVP_GameObject* locObject = nullptr;
  return FindHit(aStart, anEnd, anIgnored, aMode, anOutHit, locObject);
}

SYP_TangibleUI::OrderWorld::HitKind SYP_TangibleUIWorld::TestSegmentTarget(const KC_Vector3f& aStart,
                                                                           const KC_Vector3f& anEnd,
                                                                           const void* anIgnored, int aMode,
                                                                           KC_Vector3f& anOutHit,
                                                                           HitTarget& anOutTarget)
{
  ZAVP_GameObject* locObject = nullptr;
  const HitKind locKind = FindHit(aStart, anEnd, anIgnored, aMode, anOutHit, locObject);
  // Reset before the early return, so a miss or a ground hit never leaves the caller with the
  // target of an earlier test.
  anOutTarget = HitTarget();
  if (locKind != HIT_OBJECT)
    return locKind;
  if (const SYP_Unit* locUnit = dynamic_cast<const SYP_Unit*>(locObject))
  {
    anOutTarget.myKind = HitTarget::TARGET_UNIT;
    anOutTarget.myUnit = locUnit->GetUnitId();
  }
  else if (const SYP_Building* locBuilding = dynamic_cast<const SYP_Building*>(locObject))
  {
    anOutTarget.myKind = HitTarget::TARGET_BUILDING;
    // A unit is passed on by id but a building by address, so this pointer is good only while the
    // building exists.
    anOutTarget.myBuilding = locBuilding;
  }
  else
    anOutTarget.myKind = HitTarget::TARGET_OTHER;
  return locKind;
}

namespace
{
  // The client's navigation meshes when they hold the path type.
  const ZAVO_NavMeshManager* locMeshes(int aPathType)
  {
    const ZAVO_NavMeshManager* m = ZAVO_NavMeshManager::GetInstance();
    // With three path types, 0 to 2 give the manager and -1 or 3 give null, which both callers
    // turn into "passable".
    return m && aPathType >= 0 && aPathType < m->GetNumPathTypes() ? m : nullptr;
  }
}

bool SYP_TangibleUIWorld::IsPassable(const KC_Vector3f& aPoint, int aPathType)
{
  // A set test replaces the meshes entirely; its "no" is not checked against them.
  if (myIsPassable)
    return myIsPassable(aPoint, aPathType);
  const ZAVO_NavMeshManager* m = locMeshes(aPathType);
  return !m || m->IsPassable(aPoint, aPathType);
}

bool SYP_TangibleUIWorld::IsSegmentPassable(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, int aPathType)
{
  if (myIsSegmentPassable)
    return myIsSegmentPassable(aStart, anEnd, aPathType);
  const ZAVO_NavMeshManager* m = locMeshes(aPathType);
  return !m || !m->SegmentCrossesBlocking(aStart, anEnd, aPathType);
}

SYP_TangibleUIWorld* SYP_TangibleUIWorld::Attach(SYP_TangibleUI& aTangibleUI, ZAVP_GameObjectContainer& someObjects)
{
  // The new world starts with both passability tests unset, so they have to be set again after
  // each call. Pointers returned earlier are dead from here on, and someObjects must outlive the
  // world because it is held by reference.
  locWorld.reset(new SYP_TangibleUIWorld(someObjects));
  aTangibleUI.SetOrderWorld(locWorld.get());
  return locWorld.get();
}
