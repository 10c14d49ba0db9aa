// A support weapon the commander AI may use, with the figures of its support
// thing and the rated effect of its payloads.
#pragma once

#include "cai_assert.h"

#include <cstdint>

class SYCO_SupportThing;

class SY_CAI_SupportWeapon
{
public:
  struct Payload
  {
    float myArmorPiercing;
    int myDamage;
    float myRadius;
  };

  // The record of the thing under that name for the role; aRechargeFactor is
  // the mission's factor on recharge times.
  static SY_CAI_SupportWeapon* Create(const SYCO_SupportThing& aThing, const char* aName, uint32_t aRoleId,
                                      float aRechargeFactor);

  CAI_String myName;
  int myDeviationRadius;
  int myNumberOfProjectiles;
  float myStartHeight;
  float mySpeed;
  float myRateOfFire;
  int mySpawnerKind;
  float myCost;
  float myRechargeTime;
  CAI_String mySpawnedUnitType;
  bool myInUse;
  uint32_t myId;
  bool myIsAvailable;
  bool myIsReady;
  float myMarkerTimeToLive;
  float myTargetAreaLength;
  float myTargetAreaWidth;
  float myBlastEffect;
  float myDirectEffect;
  float myGreatestBlastRadius;
  bool myIsBridgeRepairer;
  int myProjectileType;
  CAI_GrowingArray<Payload> myPayloads;

private:
  SY_CAI_SupportWeapon();
};
