// The target area of a support barrage: a rectangle that starts at its origin
// and runs along its direction, with the two ways the server's barrage picks
// where the next shell lands (anywhere, or marching down the length shot by
// shot). Beside it the record of one ballistic strike that the server's
// ballistic shooter hands to the notice of incoming strikes.
#pragma once

#include "kc_vector3f.h"

class SYCO_BarrageArea
{
public:
  // aDirection is normalised when it has a length; aShotTotal is the number
  // of shots the marching generator spreads over the length.
  SYCO_BarrageArea(float aLength, float aWidth, const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection,
                   float aShotTotal);
  ~SYCO_BarrageArea() {}

  // A point anywhere in the area (two random draws).
  KC_Vector3f GetRandomImpactPoint();
  // The next shot's point: across at random, along at shots done / total of
  // the length; counts the shot.
  KC_Vector3f GetNextImpactPoint();

  float myLength;  // along the direction
  float myWidth;   // across it
  KC_Vector3f myOrigin;
  KC_Vector3f myDirection;
  float myShotTotal;
  int myShotsDone;

private:
  // The local point (x across, z along) in the world.
  KC_Vector3f ToWorld(float anX, float aZ) const;
};

struct SYCO_BallisticStrikeEvent
{
  SYCO_BallisticStrikeEvent(int aSequenceNumber, int aSupportWeaponId, const KC_Vector3f& aTarget, int aReserved,
                            int aTeam, const KC_Vector3f& aDirection, float aTime, int aPlayerSlot)
    : mySequenceNumber(aSequenceNumber), myTime(aTime), myTeam(aTeam), myPlayerSlot(aPlayerSlot),
      mySupportWeaponId(aSupportWeaponId), myTarget(aTarget), myReserved(aReserved), myDirection(aDirection)
  {
  }

  int mySequenceNumber;
  float myTime;
  int myTeam;
  int myPlayerSlot;
  int mySupportWeaponId;
  KC_Vector3f myTarget;
  int myReserved;
  KC_Vector3f myDirection;
};
