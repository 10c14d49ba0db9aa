// What the commander AI knows of the enemy beyond what it sees: contact
// reports of its player, enemies reported but not seen, and clusters of
// known enemies.
#pragma once

#include "cai_assert.h"
#include "kc_vector3f.h"

#include <cstdint>

class SY_CAI_GameUnit;

// One contact report of the AI's player.
struct SY_CAI_EnemyReport
{
  // Both positions are the reported one; the rest starts cleared.
  SY_CAI_EnemyReport(const KC_Vector3f& aPosition, int aValue, uint16_t aUnitId);

  int myFirstInt;
  int mySecondInt;
  KC_Vector3f myFirstPosition;
  KC_Vector3f mySecondPosition;
  KC_Vector3f myDirection;
  bool myFlags[3];
  int myThirdInt;
  int myFourthInt;
  int myValue;
  uint16_t myUnitId;
};

struct SY_CAI_AssumedEnemy
{
  SY_CAI_AssumedEnemy(SY_CAI_GameUnit* anAgent, float aFirstNormalisation, float aSecondNormalisation,
                      float aCreationTime, const KC_Vector3f& aPosition, uint16_t aUnitId, float aRange);

  uint16_t GetUnitId() const { return myUnitId; }
  KC_Vector3f GetPosition() const { return myPosition; }

  SY_CAI_GameUnit* myAgent;
  float myNormalisation[2];
  float myCreationTime;
  KC_Vector3f myPosition;
  uint16_t myUnitId;
  float myRange;
};

class SY_CAI_EnemyGroup
{
public:
  // Takes the next group id of the process.
  explicit SY_CAI_EnemyGroup(float aJoinDistance);

  // Appends the unit with its position and the smaller of its attack range
  // and its type's greatest range; the group's position becomes the mean
  // of the members' positions.
  void AddMember(SY_CAI_GameUnit* aUnit);
  int GetGroupId() const { return myGroupId; }
  // The strength-weighted centre (x, z), cached; the group must have members.
  void GetCentre(float& anOutX, float& anOutZ);
  // The centre and the greatest member distance from it + 8.
  void GetCentreAndRadius(float& anOutX, float& anOutZ, float& anOutRadius);
  float GetTotalStrength();
  // Within join distance + radius of the centre, and of the first member's team.
  bool IsUnitInReach(const SY_CAI_GameUnit* aUnit, float aRadius, const float aCentre[2]) const;
  // Within join distance + the group's radius of its centre, and of the
  // first member's team.
  bool IsUnitNearGroup(const SY_CAI_GameUnit* aUnit);
  // Some member flies.
  bool HasAirUnit() const;
  // Some member is a threat that attacked lately.
  bool HasActiveThreat() const;
  // The summed strength of the members that can target the kind.
  float GetStrengthAgainst(int aTargettingType) const;
  // The members' unit ids, in member order.
  void GetMemberIds(CAI_GrowingArray<uint16_t>& anOut) const;
  // The mean of the members' current speeds (0 without members).
  float GetMeanSpeed() const;
  // (mean sin, mean cos) of the members' headings; (0, 0) without members.
  void GetMeanHeading(float& anOutSin, float& anOutCos) const;
  // The greatest positive weapon range among the members (0 when none).
  float GetGreatestRange() const;
  // Some member of path type 2 stands in forest (the process's meshes).
  bool HasForestUnit() const;
  // Some member was seen less than 10 s before aNow.
  bool WasSeenRecently(float aNow) const;
  // Every member flies (true without members).
  bool IsAllAir() const;
  bool HasMemberId(int anId) const;

  CAI_GrowingArray<SY_CAI_GameUnit*> myGroupMembers;
  int myGroupId;
  float myPosition[2];
  CAI_GrowingArray<KC_Vector3f> myMemberPositions;
  CAI_GrowingArray<float> myMemberRanges;
  float myJoinDistance;
  bool myCacheValid;
  float myTotalStrength;
  float myCentre[2];
  float myRadius;
};
