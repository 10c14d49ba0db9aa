// A static object of the match with health and four damage states (intact,
// damaged, heavily damaged, destroyed): the base of deployables. Hits take
// its armour off first; every update is reported to the players, and a
// destroyed object leaves the line tests.
#pragma once

#include "kc_vector3f.h"
#include "syco_persistent.h"
#include "zavg_gameobject_static.h"

#include <cstdint>

class SYCO_IPlayer;
class ZAR_PlayerContainer;
class ZAVO_CollisionObject;

class ZAVG_GameObject_Destroyable : public ZAVG_GameObject_Static, public SYCO_Persistent<ZAVG_GameObject_Destroyable>
{
public:
  enum
  {
    STATE_INTACT = 0,
    STATE_DAMAGED = 1,
    STATE_HEAVILY_DAMAGED = 2,
    STATE_DESTROYED = 3,
  };

  // someAngles: heading, pitch and bank in radians; the rotation built from
  // them turns the collision shape. aKey 0 takes a fresh key.
  ZAVG_GameObject_Destroyable(ZAVO_CollisionObject* aShape, int anArmor, int aHealth, int aMaxHealth,
                              const KC_Vector3f& aPosition, const KC_Vector3f& someAngles, uint32_t anObjectId,
                              ZAR_PlayerContainer* aPlayerContainer, uint32_t aKey = 0);
  // The same with a sphere of aRadius round the position for its shape.
  ZAVG_GameObject_Destroyable(float aRadius, int anArmor, int aHealth, int aMaxHealth, const KC_Vector3f& aPosition,
                              const KC_Vector3f& someAngles, uint32_t anObjectId,
                              ZAR_PlayerContainer* aPlayerContainer, uint32_t aKey = 0);

  // A destroyed object is hit by nothing; otherwise its shape.
  bool IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius, KC_Vector3f& anOutHit,
                            KC_Vector3f& anOutNormal) const override;
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal) const override;
  bool TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius) const override;
  int TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aFlag,
               const ZAVG_GameObject* anAgent) const override;
  // The heading it was placed with.
  float GetHeading() const { return myAngles.x; }

  // A weapon's hit and plain damage: ignored while invulnerable; the armour
  // is taken off the amount, and what is left of 1 or more is lost.
  bool TakeHit(int anAmount);
  void TakeDamage(int anAmount);
  void SetInvulnerable(bool aFlag) { myIsInvurnableFlag = aFlag; }
  bool IsInvulnerable() const { return myIsInvurnableFlag; }
  int GetArmor() const { return myArmor; }
  int GetMaxHealth() const { return myMaxHealth; }

  int GetState() const { return myState; }
  int GetHealth() const { return myHealth; }
  uint32_t GetObjectId() const { return myObjectId; }
  // Row r of the rotation built from the angles.
  KC_Vector3f GetRotationRow(int aRow) const { return GetOrientation()[aRow < 0 ? 0 : (aRow > 2 ? 2 : aRow)]; }
  // Tells every present player the object's id, state and aFlag.
  void ReportState(int aFlag);
  // Tells one player the object's id and state (with flag 0), as a player
  // that joins late learns it; nothing for a null player. Its answer.
  bool SendStateTo(SYCO_IPlayer* aPlayer) const;

private:
  void UpdateState();
  void OnDestroyed();

  ZAR_PlayerContainer* myPlayerContainer;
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
