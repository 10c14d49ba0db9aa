/*
 * Wraps a counted collision shape with a placement, so that one shape can serve several
 * placements. A world-space query has both its ends moved into object space by ToLocal, runs on
 * the shape there, and on a hit has its point and normal brought back by ToWorld. Constructors,
 * assignment, SetObject and the destructor keep AddRef and Release in balance, one reference for
 * each instance that has a shape. A null shape is allowed while the instance is idle, but a query
 * on it asserts and reports a miss.
 */
#include "zavo_collisionobject_instance.h"

#include "kc_assert.h"
#include "zavo_collisionobject.h"

ZAVO_CollisionObject_Instance::ZAVO_CollisionObject_Instance()
  : myObject(nullptr), myRotation(KC_Matrix33::Identity()), myTransposed(KC_Matrix33::Identity()),
    myPosition(0.0f, 0.0f, 0.0f)
{
}

ZAVO_CollisionObject_Instance::ZAVO_CollisionObject_Instance(ZAVO_CollisionObject* anObject)
  : myObject(anObject), myRotation(KC_Matrix33::Identity()), myTransposed(KC_Matrix33::Identity())
{
  if (myObject)
    myObject->AddRef();
}

ZAVO_CollisionObject_Instance::ZAVO_CollisionObject_Instance(const ZAVO_CollisionObject_Instance& anOther)
  : myObject(anOther.myObject), myRotation(anOther.myRotation), myTransposed(anOther.myTransposed),
    myPosition(anOther.myPosition)
{
  // The copy takes a reference of its own, since both instances will release the shape when they
  // are destroyed.
  if (myObject)
    myObject->AddRef();
}

ZAVO_CollisionObject_Instance& ZAVO_CollisionObject_Instance::operator=(const ZAVO_CollisionObject_Instance& anOther)
{
  // With the same shape on both sides the reference already held is kept. Releasing first could
  // drop the last reference and delete the shape before AddRef runs. The test covers
  // self-assignment as well.
  if (anOther.myObject != myObject)
  {
    if (myObject)
      myObject->Release();
    myObject = anOther.myObject;
    if (myObject)
      myObject->AddRef();
  }
  myRotation = anOther.myRotation;
  myTransposed = anOther.myTransposed;
  myPosition = anOther.myPosition;
  return *this;
}

ZAVO_CollisionObject_Instance::~ZAVO_CollisionObject_Instance()
{
  if (myObject)
    myObject->Release();
}

void ZAVO_CollisionObject_Instance::SetObject(ZAVO_CollisionObject* anObject)
{
  // Setting the shape that is already held changes nothing, so the placement survives too; the
  // reset below happens only when the shape differs.
  if (anObject == myObject)
    return;
  if (myObject)
    myObject->Release();
  myObject = anObject;
  if (myObject)
    myObject->AddRef();
  myPosition.Set(0.0f, 0.0f, 0.0f);
  myRotation = KC_Matrix33::Identity();
  myTransposed = KC_Matrix33::Identity();
}

void ZAVO_CollisionObject_Instance::SetOrientation(const KC_Matrix33& aRotation)
{
  myRotation = aRotation;
  myTransposed = aRotation.GetTransposed();
}

KC_Vector3f ZAVO_CollisionObject_Instance::ToLocal(const KC_Vector3f& aPoint) const
{
  return ZAVO_CollisionObject::ToLocal(aPoint, myPosition, myRotation);
}

// Converts both arguments in place. The position applies to the point but not to the normal, which
// is a direction: at position (10, 0, 0) with the identity rotation, point (1, 0, 0) becomes (11,
// 0, 0) and normal (1, 0, 0) stays.
void ZAVO_CollisionObject_Instance::ToWorld(KC_Vector3f& aPoint, KC_Vector3f& aNormal) const
{
  aPoint = ZAVO_CollisionObject::ToWorldPoint(aPoint, myPosition, myRotation);
  aNormal = ZAVO_CollisionObject::ToWorldDirection(aNormal, myRotation);
}

bool ZAVO_CollisionObject_Instance::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo) const
{
  KC_ASSERT(myObject);
  if (!myObject)
    return false;
  return myObject->TestLine(ToLocal(aFrom), ToLocal(aTo));
}

bool ZAVO_CollisionObject_Instance::TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                    float aRadius) const
{
  KC_ASSERT(myObject);
  if (!myObject)
    return false;
  // The radius goes through unchanged, because the placement has a rotation and a position but no
  // scale.
  return myObject->TestSweptSphere(ToLocal(aFrom), ToLocal(aTo), aRadius);
}

bool ZAVO_CollisionObject_Instance::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                  KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal) const
{
  KC_ASSERT(myObject);
  // On a miss the outputs are not converted to world space, so callers should read them only after
  // a true result.
  if (!myObject || !myObject->IntersectLine(ToLocal(aFrom), ToLocal(aTo), anOutPoint, anOutNormal))
    return false;
  ToWorld(anOutPoint, anOutNormal);
  return true;
}

bool ZAVO_CollisionObject_Instance::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                  KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal,
                                                  uint32_t& anOutMaterial) const
{
  KC_ASSERT(myObject);
  if (!myObject || !myObject->IntersectLine(ToLocal(aFrom), ToLocal(aTo), anOutPoint, anOutNormal, anOutMaterial))
    return false;
  ToWorld(anOutPoint, anOutNormal);
  return true;
}

bool ZAVO_CollisionObject_Instance::IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                         float aRadius, KC_Vector3f& anOutPoint,
                                                         KC_Vector3f& anOutNormal) const
{
  KC_ASSERT(myObject);
  if (!myObject || !myObject->IntersectSweptSphere(ToLocal(aFrom), ToLocal(aTo), aRadius, anOutPoint, anOutNormal))
    return false;
  ToWorld(anOutPoint, anOutNormal);
  return true;
}

bool ZAVO_CollisionObject_Instance::IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                         float aRadius, KC_Vector3f& anOutPoint,
                                                         KC_Vector3f& anOutNormal, uint32_t& anOutMaterial) const
{
  KC_ASSERT(myObject);
  if (!myObject ||
      !myObject->IntersectSweptSphere(ToLocal(aFrom), ToLocal(aTo), aRadius, anOutPoint, anOutNormal, anOutMaterial))
    return false;
  ToWorld(anOutPoint, anOutNormal);
  return true;
}

void ZAVO_CollisionObject_Instance::DebugDraw(ZAVO_CollisionDebugDrawer* aDrawer) const
{
  // Unlike the queries, drawing accepts an instance without a shape and does nothing.
  if (myObject)
    myObject->DebugDraw(aDrawer, myPosition, myRotation);
}
