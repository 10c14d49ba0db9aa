/*
 * Answers the extent, aim and hit queries of a game object by forwarding them to one collision
 * instance, which holds the shape together with its position and rotation. An object without a
 * shape is valid: it has radius 0 and nothing hits it.
 */
#include "zavg_gameobject_static.h"

#include "zavo_collisionobject.h"

ZAVG_GameObject_Static::ZAVG_GameObject_Static(ZAVO_CollisionObject* aShape) : myCollisionInstance(aShape)
{
  myCollisionInstance.SetPosition(KC_Vector3f(0.0f, 0.0f, 0.0f));
}

ZAVG_GameObject_Static::~ZAVG_GameObject_Static() {}

void ZAVG_GameObject_Static::SetCollisionObject(ZAVO_CollisionObject* aShape)
{
  // Position and rotation are read before the shape is exchanged and written back after it, so the
  // object stays where it was whatever SetObject does to them.
  const KC_Vector3f locPosition = myCollisionInstance.GetPosition();
  const KC_Matrix33 locRotation = myCollisionInstance.GetOrientation();
  myCollisionInstance.SetObject(aShape);
  myCollisionInstance.SetOrientation(locRotation);
  myCollisionInstance.SetPosition(locPosition);
}

float ZAVG_GameObject_Static::GetRadius() const
{
  const ZAVO_CollisionObject* locShape = myCollisionInstance.GetObject();
  return locShape ? locShape->GetRadius() : 0.0f;
}

void ZAVG_GameObject_Static::GetCollisionCenter(KC_Vector3f& anOut) const
{
  if (const ZAVO_CollisionObject* locShape = myCollisionInstance.GetObject())
    locShape->GetCenter(anOut);
  else
    anOut = KC_Vector3f(0.0f, 0.0f, 0.0f);
}

void ZAVG_GameObject_Static::GetAimPoint(KC_Vector3f& anOut) const
{
  // The centre is in the shape's own space, so it has to be turned and moved into the world;
  // without a shape the aim point comes from the local origin.
  KC_Vector3f locCentre;
  GetCollisionCenter(locCentre);
  anOut = ZAVO_CollisionObject::ToWorldPoint(locCentre, GetPosition(), GetOrientation());
}

bool ZAVG_GameObject_Static::IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius,
                                                  KC_Vector3f& anOutHit, KC_Vector3f& anOutNormal) const
{
  // The shape is tested first, so the instance is never queried without one; the out values are
  // then left unwritten.
  return myCollisionInstance.GetObject() &&
         myCollisionInstance.IntersectSweptSphere(aFrom, aTo, aRadius, anOutHit, anOutNormal);
}

bool ZAVG_GameObject_Static::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                                           KC_Vector3f& anOutNormal) const
{
  return myCollisionInstance.GetObject() && myCollisionInstance.IntersectLine(aFrom, aTo, anOutPoint, anOutNormal);
}

bool ZAVG_GameObject_Static::TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius) const
{
  return myCollisionInstance.GetObject() && myCollisionInstance.TestSweptSphere(aFrom, aTo, aRadius);
}

// The caller's flag and agent play no part here; only the shape decides.
int ZAVG_GameObject_Static::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int,
                                     const ZAVG_GameObject*) const
{
  return myCollisionInstance.GetObject() && myCollisionInstance.TestLine(aFrom, aTo) ? 1 : 0;
}
