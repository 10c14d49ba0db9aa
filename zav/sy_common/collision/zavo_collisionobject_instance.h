// A shared collision shape placed in the world: a rotation (rows are the
// object's axes) and a position. Queries come in in world space, go to the
// shape in its object space and come back in world space. The instance holds
// one reference to its shape.
#pragma once

#include "kc_matrix33.h"
#include "kc_vector3f.h"

#include <cstdint>

class ZAVO_CollisionDebugDrawer;
class ZAVO_CollisionObject;

class ZAVO_CollisionObject_Instance
{
public:
  ZAVO_CollisionObject_Instance();
  // The position is left for the caller to set.
  explicit ZAVO_CollisionObject_Instance(ZAVO_CollisionObject* anObject);
  ZAVO_CollisionObject_Instance(const ZAVO_CollisionObject_Instance& anOther);
  ZAVO_CollisionObject_Instance& operator=(const ZAVO_CollisionObject_Instance& anOther);
  ~ZAVO_CollisionObject_Instance();

  // A new shape resets the placement to the origin and the identity.
  void SetObject(ZAVO_CollisionObject* anObject);
  ZAVO_CollisionObject* GetObject() const { return myObject; }
  void SetOrientation(const KC_Matrix33& aRotation);
  const KC_Matrix33& GetOrientation() const { return myRotation; }
  void SetPosition(const KC_Vector3f& aPosition) { myPosition = aPosition; }
  const KC_Vector3f& GetPosition() const { return myPosition; }

  bool TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo) const;
  bool TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius) const;
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal) const;
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal, uint32_t& anOutMaterial) const;
  bool IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius, KC_Vector3f& anOutPoint,
                            KC_Vector3f& anOutNormal) const;
  bool IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius, KC_Vector3f& anOutPoint,
                            KC_Vector3f& anOutNormal, uint32_t& anOutMaterial) const;
  void DebugDraw(ZAVO_CollisionDebugDrawer* aDrawer) const;

private:
  KC_Vector3f ToLocal(const KC_Vector3f& aPoint) const;
  void ToWorld(KC_Vector3f& aPoint, KC_Vector3f& aNormal) const;

  ZAVO_CollisionObject* myObject;
  KC_Matrix33 myRotation;
  KC_Matrix33 myTransposed;
  KC_Vector3f myPosition;
};
