// A collision shape made of oriented boxes, built from a physics description
// (the rigid bodies and their collision elements of a Zek record). The
// hierarchy's own box and bounding sphere enclose its children, so that a
// query that misses the sphere never visits a child.
#pragma once

#include "kc_growingarray.h"
#include "zavo_collisionobject.h"

class Zek;

class ZAVO_CollisionObject_Hierarchy : public ZAVO_CollisionObject_BB
{
public:
  typedef KC_GrowingArray<ZAVO_CollisionObject*> ChildList;

  // Takes over the children (deleted with the hierarchy, last first). The
  // orientation must be the identity. With anAimPoint the centre offset is
  // that point, else the centre of the children's bounds.
  ZAVO_CollisionObject_Hierarchy(const KC_Vector3f& aPosition, const KC_Matrix33& anOrientation, uint32_t aMaterial,
                                 ChildList& someChildren, const KC_Vector3f* anAimPoint);
  ~ZAVO_CollisionObject_Hierarchy() override;

  // One box per collision element of the description's rigid bodies; null
  // only when memory runs out.
  static ZAVO_CollisionObject_Hierarchy* Create(const Zek* aDescription);

  using ZAVO_CollisionObject::IntersectLine;
  using ZAVO_CollisionObject::IntersectSweptSphere;
  void SetOrientation(const KC_Matrix33& anOrientation) override;
  void GetCenter(KC_Vector3f& anOut) const override;
  void GetCenterOffset(KC_Vector3f& anOut) const override;
  bool IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius, KC_Vector3f& anOutPoint,
                            KC_Vector3f& anOutNormal, uint32_t& anOutMaterial) override;
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal, uint32_t& anOutMaterial) override;
  bool IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius, KC_Vector3f& anOutPoint,
                            KC_Vector3f& anOutNormal) override;
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal) override;
  bool TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius) override;
  bool TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo) override;
  void DebugDraw(ZAVO_CollisionDebugDrawer* aDrawer, const KC_Vector3f& aPosition,
                 const KC_Matrix33& anOrientation) const override;

  int GetNumChildren() const { return myChildren.Count(); }
  ZAVO_CollisionObject* GetChild(int anIndex) const { return myChildren[anIndex]; }

  // The rotation of heading, pitch and bank (radians) with the object's axes
  // as rows.
  static KC_Matrix33 RotationFromHPB(float aHeading, float aPitch, float aBank);

private:
  static void AssertIdentity(const KC_Matrix33& anOrientation);
  // The nearest child hit of a line (aRadius < 0) or swept query in the
  // hierarchy's frame; false when no child hits.
  bool IntersectChildren(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius, KC_Vector3f& anOutPoint,
                         KC_Vector3f& anOutNormal, uint32_t& anOutMaterial);

  ChildList myChildren;
  KC_Vector3f myCenterOffset;
};
