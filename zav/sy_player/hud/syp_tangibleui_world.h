// The tangible UI's world in play: the player's game objects answer the
// collision query, the collision terrain gives the ground's height and
// normal, the water plane the water level. The navigation mesh's answers
// come from the passability tests when set, else from the client's
// navigation meshes; a path type without a mesh passes everywhere.
#pragma once

#include "syp_tangibleui.h"

class ZAVP_GameObject;
class ZAVP_GameObjectContainer;

class SYP_TangibleUIWorld : public SYP_TangibleUI::OrderWorld
{
public:
  explicit SYP_TangibleUIWorld(ZAVP_GameObjectContainer& someObjects) : myObjects(someObjects) {}

  // The navigation mesh's tests for a path type; unset: the meshes'.
  bool (*myIsPassable)(const KC_Vector3f& aPoint, int aPathType) = nullptr;
  bool (*myIsSegmentPassable)(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, int aPathType) = nullptr;

  float GetGroundHeight(float anX, float aZ) override;
  KC_Vector3f GetGroundNormal(float anX, float aZ) override;
  float GetWaterLevel() override;
  // The ground and the water count as ground; anything else as an object.
  HitKind TestSegment(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const void* anIgnored, int aMode,
                      KC_Vector3f& anOutHit) override;
  // The same test naming the unit or building an object hit struck.
  HitKind TestSegmentTarget(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const void* anIgnored, int aMode,
                            KC_Vector3f& anOutHit, HitTarget& anOutTarget) override;
  bool IsPassable(const KC_Vector3f& aPoint, int aPathType) override;
  bool IsSegmentPassable(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, int aPathType) override;

  // The one world of the tangible UI, made over the player's objects; a
  // second call moves it over to the new objects.
  static SYP_TangibleUIWorld* Attach(SYP_TangibleUI& aTangibleUI, ZAVP_GameObjectContainer& someObjects);

private:
  HitKind FindHit(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const void* anIgnored, int aMode,
                  KC_Vector3f& anOutHit, ZAVP_GameObject*& anOutObject);
  bool CastDown(float anX, float aZ, KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal) const;

  ZAVP_GameObjectContainer& myObjects;
};
