/*
 * Keeps the state of a rigid body in the handle and mirrors it to an engine body while one is set.
 * Setters store the value first and then pass it on, so a body can be placed and given a velocity
 * before it has an engine body. Transform, velocity and activity are read from the engine body
 * when there is one, otherwise from the stored members. The shape is held by a counted reference,
 * while listeners, owner and world are plain pointers.
 */
#include "kp_rigidbody.h"

#include "kp_world.h"
#include "phy_world.h"

#include <cstring>

KP_RigidBodyCreationInfo::KP_RigidBodyCreationInfo()
  : myTransform(KC_Matrix44::Identity()), myCenterOfMass(0.0f, 0.0f, 0.0f), myShape(nullptr), myFriction(0.5f),
    myRestitution(0.5f), myMass(0.0f), myLayer(0), myWaterDepthClass(0), myMotionKind(MOTION_FIXED),
    myUnitFlag(false)
{
}

KP_RigidBody::KP_RigidBody()
  : KP_Object(TYPE_RIGID_BODY), myTransform(KC_Matrix44::Identity()), myLinearVelocity(0.0f, 0.0f, 0.0f),
    myValue(-1.0f), myUserData(nullptr), myOwner(nullptr), myListeners(0, 2, true), myOwnedBuffer(nullptr),
    myShape(nullptr), myWorld(nullptr), myEngineBody(nullptr), myActiveFlag(false)
{
}

KP_RigidBody::~KP_RigidBody()
{
  // The world is told first, while the engine body and the shape still exist for it to work with.
  if (myWorld)
    myWorld->RemoveBody(this);
  PHY_DestroyBody(myEngineBody);
  delete[] myOwnedBuffer;
  if (myShape)
    myShape->Release();
}

bool KP_RigidBody::Init(const KP_RigidBodyCreationInfo& anInfo)
{
  if (!anInfo.myShape)
    return false;
  myInfo = anInfo;
  // The copied description must not keep a shape pointer that holds no reference; the counted one
  // lives in myShape, so GetCreationInfo always shows a null shape after Init.
  myInfo.myShape = nullptr;
  SetShapeFromCreationInfo(anInfo);
  myTransform = anInfo.myTransform;
  myActiveFlag = anInfo.myMotionKind != KP_RigidBodyCreationInfo::MOTION_FIXED;
  return true;
}

// With an engine body, each call overwrites the stored matrix with the simulated one. Writing
// through the returned reference therefore doesn't move the body and is lost at the next call; use
// SetTransform for that.
KC_Matrix44& KP_RigidBody::GetTransform()
{
  if (myEngineBody)
    PHY_GetTransform(myEngineBody, myTransform.GetData());
  return myTransform;
}

const KC_Matrix44& KP_RigidBody::GetTransform() const
{
  if (myEngineBody)
    PHY_GetTransform(myEngineBody, myTransform.GetData());
  return myTransform;
}

KC_Vector3f KP_RigidBody::GetLinearVelocity() const
{
  if (!myEngineBody)
    return myLinearVelocity;
  float v[3];
  PHY_GetLinearVelocity(myEngineBody, v);
  return KC_Vector3f(v[0], v[1], v[2]);
}

void KP_RigidBody::SetTransform(const KC_Matrix44& aTransform)
{
  myTransform = aTransform;
  if (myEngineBody)
    PHY_SetTransform(myEngineBody, aTransform.GetData());
}

void KP_RigidBody::SetLinearVelocity(const KC_Vector3f& aVelocity)
{
  myLinearVelocity = aVelocity;
  if (myEngineBody)
  {
    const float v[3] = {aVelocity.x, aVelocity.y, aVelocity.z};
    PHY_SetLinearVelocity(myEngineBody, v);
  }
}

void KP_RigidBody::SetLayer(int aLayer)
{
  myInfo.myLayer = aLayer;
  if (myEngineBody)
    PHY_SetLayer(myEngineBody, aLayer);
}

void KP_RigidBody::AddListener(KP_Listener* aListener)
{
  if (aListener)
    myListeners.Add(aListener);
}

void KP_RigidBody::RemoveListener(KP_Listener* aListener)
{
  // Runs to the front without stopping, because a listener added twice has two entries and both
  // must go. Counting down keeps the indices still to be visited valid after a removal.
  for (int i = myListeners.Count() - 1; i >= 0; --i)
    if (myListeners[i] == aListener)
      myListeners.RemoveAtIndex(i);
}

void KP_RigidBody::KeyframeTo(const KC_Matrix44& aTransform, float aTime)
{
  myTransform = aTransform;
  if (myEngineBody)
    PHY_KeyframeTo(myEngineBody, aTransform.GetData(), aTime);
}

void KP_RigidBody::Activate()
{
  // A fixed body stays inactive in the stored flag even when it is activated.
  myActiveFlag = myInfo.myMotionKind != KP_RigidBodyCreationInfo::MOTION_FIXED;
  if (myEngineBody)
    PHY_Activate(myEngineBody);
}

void KP_RigidBody::Deactivate()
{
  myActiveFlag = false;
  if (myEngineBody)
    PHY_Deactivate(myEngineBody);
}

bool KP_RigidBody::IsActive() const
{
  if (myEngineBody)
    return PHY_IsActive(myEngineBody);
  // Without an engine body, the flag counts only while the body is in a world.
  return myActiveFlag && myWorld;
}

bool KP_RigidBody::TestExplosion(const KC_Vector3f& aPosition, float aRadius) const
{
  if (myEngineBody)
  {
    const float c[3] = {aPosition.x, aPosition.y, aPosition.z};
    return PHY_TouchesSphere(myEngineBody, c, aRadius);
  }
  // Without an engine body only the position is tested, not the extent of the shape. A body at (3,
  // 4, 0) is 5 from the origin, so a radius of 5 still reaches it and 4.9 doesn't.
  return (GetPosition() - aPosition).Length() <= aRadius;
}

void KP_RigidBody::SetShapeFromCreationInfo(const KP_RigidBodyCreationInfo& anInfo)
{
  // The new reference is taken before the old one is released. If both are the same shape with a
  // count of 1, it goes to 2 and back to 1; the other order would delete it in between.
  if (anInfo.myShape)
    anInfo.myShape->AddRef();
  if (myShape)
    myShape->Release();
  myShape = anInfo.myShape;
}

void KP_RigidBody::SetOwnedBuffer(uint8_t* aBuffer)
{
  // Setting the buffer already held must not free it, or the body would keep a dangling pointer.
  if (aBuffer != myOwnedBuffer)
    delete[] myOwnedBuffer;
  myOwnedBuffer = aBuffer;
}
