// A server object with a placed collision shape: the shape is shared and
// reference counted, the object holds one reference through its collision
// instance (released with the object), and its position, orientation, radius
// and every line and swept-sphere test are the instance's. Without a shape
// the object is a point that nothing hits.
#pragma once

#include "kc_matrix33.h"
#include "zavg_gameobject.h"
#include "zavo_collisionobject_instance.h"

class ZAVO_CollisionObject;

class ZAVG_GameObject_Static : public ZAVG_GameObject
{
public:
  explicit ZAVG_GameObject_Static(ZAVO_CollisionObject* aShape = nullptr);
  ~ZAVG_GameObject_Static() override;

  int GetObjectKind() const override { return KIND_PROP; }
  // Another shape (or none) in the same place and turn.
  void SetCollisionObject(ZAVO_CollisionObject* aShape);
  void GetCollisionInstance(ZAVO_CollisionObject_Instance& anOut) const { anOut = myCollisionInstance; }
  const ZAVO_CollisionObject_Instance& GetCollisionInstance() const { return myCollisionInstance; }
  // The shape's radius; 0 without a shape.
  float GetRadius() const override;
  KC_Vector3f GetPosition() const override { return myCollisionInstance.GetPosition(); }
  void SetPosition(const KC_Vector3f& aPosition) { myCollisionInstance.SetPosition(aPosition); }
  const KC_Matrix33& GetOrientation() const { return myCollisionInstance.GetOrientation(); }
  void SetOrientation(const KC_Matrix33& aRotation) { myCollisionInstance.SetOrientation(aRotation); }
  // The shape's centre in its own space (the origin without a shape).
  void GetCollisionCenter(KC_Vector3f& anOut) const;
  // Where to aim at the object: the shape's centre turned by the object's
  // rotation and moved to its position (the position without a shape).
  void GetAimPoint(KC_Vector3f& anOut) const;

  bool IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius, KC_Vector3f& anOutHit,
                            KC_Vector3f& anOutNormal) const override;
  virtual bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                             KC_Vector3f& anOutNormal) const;
  virtual bool TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius) const;
  int TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aFlag,
               const ZAVG_GameObject* anAgent) const override;

private:
  ZAVO_CollisionObject_Instance myCollisionInstance;
};
