#include "zavg_destroyable.h"

#include "kc_debug.h"
#include "zar_playercontainer.h"
#include "zavg_python.h"

#include <cmath>

SYCO_DEFINE_PERSISTENT(ZAVG_GameObject_Destroyable)

ZAVG_GameObject_Destroyable::ZAVG_GameObject_Destroyable(float aRadius, int anArmor, int aHealth, int aMaxHealth,
                                                         const KC_Vector3f& aPosition, const KC_Vector3f& someAngles,
                                                         uint32_t anObjectId, ZAR_PlayerContainer* aPlayerContainer,
                                                         uint32_t aKey)
  : SYCO_Persistent<ZAVG_GameObject_Destroyable>(aKey),
    myPlayerContainer(aPlayerContainer),
    myRadius(aRadius),
    myPosition(aPosition),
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
  myRotation[0] = KC_Vector3f(sp * sh * sr + cr * ch, cp * sr, sp * ch * sr - cr * sh);
  myRotation[1] = KC_Vector3f(sp * cr * sh - ch * sr, cp * cr, sp * cr * ch + sh * sr);
  myRotation[2] = KC_Vector3f(cp * sh, -sp, cp * ch);
  AddMemoryMember("myIsInvurnableFlag", &myIsInvurnableFlag, 1);
  AddMemoryMember("myHealth", &myHealth, 4);
  AddMemoryMember("myState", &myState, 4);
  LoadMembers();
}

int ZAVG_GameObject_Destroyable::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int,
                                          const ZAVG_GameObject*) const
{
  if (myState == STATE_DESTROYED)
    return 0;
  const KC_Vector3f d = aTo - aFrom, w = myPosition - aFrom;
  const float l2 = d.x * d.x + d.y * d.y + d.z * d.z;
  float t = l2 > 0.0f ? (w.x * d.x + w.y * d.y + w.z * d.z) / l2 : 0.0f;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  const KC_Vector3f p = aFrom + d * t - myPosition;
  return p.x * p.x + p.y * p.y + p.z * p.z <= myRadius * myRadius ? 1 : 0;
}

bool ZAVG_GameObject_Destroyable::TakeHit(int anAmount)
{
  TakeDamage(anAmount);
  return true;
}

void ZAVG_GameObject_Destroyable::TakeDamage(int anAmount)
{
  if (myIsInvurnableFlag)
    return;
  const int locLost = anAmount - myArmor;
  if (locLost >= 1)
    myHealth -= locLost;
  UpdateState();
}

void ZAVG_GameObject_Destroyable::UpdateState()
{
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
