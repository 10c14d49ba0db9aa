// A static object of the match with health and four damage states (intact,
// damaged, heavily damaged, destroyed): the base of deployables. Hits take
// its armour off first; every update is reported to the players, and a
// destroyed object leaves the line tests.
#pragma once

#include "kc_vector3f.h"
#include "syco_persistent.h"
#include "zavg_gameobject.h"

#include <cstdint>

class ZAR_PlayerContainer;

class ZAVG_GameObject_Destroyable : public ZAVG_GameObject, public SYCO_Persistent<ZAVG_GameObject_Destroyable>
{
public:
  enum
  {
    STATE_INTACT = 0,
    STATE_DAMAGED = 1,
    STATE_HEAVILY_DAMAGED = 2,
    STATE_DESTROYED = 3,
  };

  // someAngles: heading, pitch and bank in radians. aRadius stands for the
  // collision shape. aKey 0 takes a fresh key.
  ZAVG_GameObject_Destroyable(float aRadius, int anArmor, int aHealth, int aMaxHealth, const KC_Vector3f& aPosition,
                              const KC_Vector3f& someAngles, uint32_t anObjectId,
                              ZAR_PlayerContainer* aPlayerContainer, uint32_t aKey = 0);

  int GetObjectKind() const override { return KIND_PROP; }
  float GetRadius() const override { return myRadius; }
  KC_Vector3f GetPosition() const override { return myPosition; }
  // A destroyed object is hit by nothing; otherwise its sphere.
  int TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aFlag,
               const ZAVG_GameObject* anAgent) const override;

  // A weapon's hit and plain damage: ignored while invulnerable; the armour
  // is taken off the amount, and what is left of 1 or more is lost.
  bool TakeHit(int anAmount);
  void TakeDamage(int anAmount);
  void SetInvulnerable(bool aFlag) { myIsInvurnableFlag = aFlag; }

  int GetState() const { return myState; }
  int GetHealth() const { return myHealth; }
  uint32_t GetObjectId() const { return myObjectId; }
  // Row r of the rotation built from the angles.
  KC_Vector3f GetRotationRow(int aRow) const { return myRotation[aRow < 0 ? 0 : (aRow > 2 ? 2 : aRow)]; }
  // Tells every present player the object's id, state and aFlag.
  void ReportState(int aFlag);

private:
  void UpdateState();
  void OnDestroyed();

  ZAR_PlayerContainer* myPlayerContainer;
  float myRadius;
  KC_Vector3f myPosition;
  KC_Vector3f myRotation[3];
  int myState;
  KC_Vector3f myAngles;
  int myArmor;
  int myHealth;
  int myMaxHealth;
  uint32_t myObjectId;
  // The key is spelt so in saved games.
  bool myIsInvurnableFlag;
};
SYCO_DECLARE_PERSISTENT(ZAVG_GameObject_Destroyable)
