/*
 * Keeps the health of a static object and turns damage into one of four states. A hit runs through
 * TakeHit, TakeDamage and UpdateState, which picks the state from the share of health left, raises
 * a script event on destruction and reports to the players through the container. The collision
 * overrides read the same state, so the object stops being hit as soon as it is destroyed. The
 * flag, health and state are registered for the save; angles, armour and maximum health come from
 * whoever constructs the object.
 */
#include "zavg_destroyable.h"

#include "kc_debug.h"
#include "zar_playercontainer.h"
#include "zavg_python.h"
#include "syco_iplayer.h"
#include "zavo_collisionobject.h"

#include <cmath>

SYCO_DEFINE_PERSISTENT(ZAVG_GameObject_Destroyable)

namespace
{
  // The centre is zero because the constructor places the object with SetPosition; the sphere is
  // relative to that position.
  ZAVO_CollisionObject* MakeSphere(float aRadius)
  {
    return new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), aRadius, 0);
  }
}

ZAVG_GameObject_Destroyable::ZAVG_GameObject_Destroyable(ZAVO_CollisionObject* aShape, int anArmor, int aHealth,
                                                         int aMaxHealth, const KC_Vector3f& aPosition,
                                                         const KC_Vector3f& someAngles, uint32_t anObjectId,
                                                         ZAR_PlayerContainer* aPlayerContainer, uint32_t aKey)
  : ZAVG_GameObject_Static(aShape),
    SYCO_Persistent<ZAVG_GameObject_Destroyable>(aKey),
    myPlayerContainer(aPlayerContainer),
    myState(STATE_INTACT),
    myAngles(someAngles),
    myArmor(anArmor),
    myHealth(aHealth),
    myMaxHealth(aMaxHealth),
    myObjectId(anObjectId),
    myIsInvurnableFlag(false)
{
  const float sh = std::sin(someAngles.x), ch = std::cos(someAngles.x);
  const float sp = std::sin(someAngles.y), cp = std::cos(someAngles.y);
  const float sr = std::sin(someAngles.z), cr = std::cos(someAngles.z);
  // Zero angles give the identity matrix. With a heading h alone the rows are (cos h, 0, -sin h),
  // (0, 1, 0) and (sin h, 0, cos h).
  SetOrientation(KC_Matrix33(KC_Vector3f(sp * sh * sr + cr * ch, cp * sr, sp * ch * sr - cr * sh),
                             KC_Vector3f(sp * cr * sh - ch * sr, cp * cr, sp * cr * ch + sh * sr),
                             KC_Vector3f(cp * sh, -sp, cp * ch)));
  SetPosition(aPosition);
  AddMemoryMember("myIsInvurnableFlag", &myIsInvurnableFlag, 1);
  AddMemoryMember("myHealth", &myHealth, 4);
  AddMemoryMember("myState", &myState, 4);
  // Has to follow the registrations above, since it fills the registered members from a save. The
  // state is not derived from the health here: a new object given less than its maximum stays
  // intact until TakeDamage first runs UpdateState.
  LoadMembers();
}

ZAVG_GameObject_Destroyable::ZAVG_GameObject_Destroyable(float aRadius, int anArmor, int aHealth, int aMaxHealth,
                                                         const KC_Vector3f& aPosition, const KC_Vector3f& someAngles,
                                                         uint32_t anObjectId, ZAR_PlayerContainer* aPlayerContainer,
                                                         uint32_t aKey)
  : ZAVG_GameObject_Destroyable(MakeSphere(aRadius), anArmor, aHealth, aMaxHealth, aPosition, someAngles, anObjectId,
                                aPlayerContainer, aKey)
{
}

bool ZAVG_GameObject_Destroyable::IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius,
                                                       KC_Vector3f& anOutHit, KC_Vector3f& anOutNormal) const
{
  return myState != STATE_DESTROYED &&
         ZAVG_GameObject_Static::IntersectSweptSphere(aFrom, aTo, aRadius, anOutHit, anOutNormal);
}

bool ZAVG_GameObject_Destroyable::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal) const
{
  return myState != STATE_DESTROYED && ZAVG_GameObject_Static::IntersectLine(aFrom, aTo, anOutPoint, anOutNormal);
}

bool ZAVG_GameObject_Destroyable::TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                  float aRadius) const
{
  return myState != STATE_DESTROYED && ZAVG_GameObject_Static::TestSweptSphere(aFrom, aTo, aRadius);
}

int ZAVG_GameObject_Destroyable::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aFlag,
                                          const ZAVG_GameObject* anAgent) const
{
  return myState == STATE_DESTROYED ? 0 : ZAVG_GameObject_Static::TestLine(aFrom, aTo, aFlag, anAgent);
}

// The answer is true even when the object is invulnerable or its armour absorbs the whole hit.
bool ZAVG_GameObject_Destroyable::TakeHit(int anAmount)
{
  TakeDamage(anAmount);
  return true;
}

void ZAVG_GameObject_Destroyable::TakeDamage(int anAmount)
{
  if (myIsInvurnableFlag)
    return;
  // With armour 3, a hit of 10 costs 7 health and a hit of 3 costs none. The health is not held at
  // 0 and can end below it. UpdateState runs either way, so an absorbed hit is still reported.
  const int locLost = anAmount - myArmor;
  if (locLost >= 1)
    myHealth -= locLost;
  UpdateState();
}

void ZAVG_GameObject_Destroyable::UpdateState()
{
  // Destroyed is final, which keeps OnDestroyed to a single call. With a maximum of 100, health 70
  // is intact, 50 damaged, 20 heavily damaged, and 0 or less destroyed.
  if (myState != STATE_DESTROYED)
  {
    const float locHealth = (float)myHealth, locMax = (float)myMaxHealth;
    if (locHealth > 0.66f * locMax)
      myState = STATE_INTACT;
    else if (locHealth > 0.33f * locMax)
      myState = STATE_DAMAGED;
    else if (locHealth > 0.0f)
      myState = STATE_HEAVILY_DAMAGED;
    else
    {
      // Set before the script event, so that anything the script asks of this object already finds
      // it destroyed.
      myState = STATE_DESTROYED;
      OnDestroyed();
    }
  }
  ReportState(1);
}

void ZAVG_GameObject_Destroyable::OnDestroyed()
{
  ZAVG_Python::CallScriptedEvent("OnDestroyableObjectDestroyed", "i", (int)myObjectId);
}

void ZAVG_GameObject_Destroyable::ReportState(int aFlag)
{
  if (myPlayerContainer)
    myPlayerContainer->DestroyableState(myObjectId, myState, aFlag);
}

bool ZAVG_GameObject_Destroyable::SendStateTo(SYCO_IPlayer* aPlayer) const
{
  return aPlayer && aPlayer->DeployableDamaged(myObjectId, myState, 0);
}
