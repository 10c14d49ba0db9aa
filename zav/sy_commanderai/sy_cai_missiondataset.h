// The mission record that the brain, its blackboard posts and the platoons
// share by value, its enumerations, and the platoon's rating of a mission with
// the troops it would want bought for it.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>
#include <type_traits>

enum SY_CAI_MissionType : int32_t
{
  SY_CAI_ATTACK = 1,
  SY_CAI_CAPTURE = 2,
  SY_CAI_BREAK = 3,
  SY_CAI_DEFEND = 4,
  SY_CAI_OBJECTIVE = 6,
  SY_CAI_AIR_ESCORT = 7,
  SY_CAI_HEALING = 8,
  SY_CAI_FIRE_SUPPORT = 9,
  SY_CAI_ANTI_AIR = 10,
  SY_CAI_BACKUP = 11,
  SY_CAI_KILL_FRENZY = 12,
  SY_CAI_HOLD_AREA = 13,
  SY_CAI_HOLD_SP_AREA = 14,
  SY_CAI_HOLD_SP_LINE = 15,
};

// Values 1-4 and 7-15 name a mission a platoon can carry out.
inline bool SY_CAI_IsPlatoonMissionType(int aType)
{
  return (aType >= 1 && aType <= 4) || (aType >= 7 && aType <= 15);
}

enum SY_CAI_TargetType : int32_t
{
  SY_CAI_VICTORYLOCATION = 0,
  SY_CAI_AREA = 3,
  SY_CAI_ENEMYGROUP = 4,
  SY_CAI_SP_HOLDAREA = 7,
};

// Indexes of the data record's myAllowedMissions.
enum SY_CAI_AllowedMission
{
  SY_CAI_REQUEST_MISSIONS = 0,
  SY_CAI_REQUESTONLY_MISSIONS,
  SY_CAI_CAPTURE_MISSIONS,
  SY_CAI_BREAK_MISSIONS,
  SY_CAI_DEFEND_MISSIONS,
  SY_CAI_BACKUP_MISSIONS,
  SY_CAI_FIRESUPPORT_MISSIONS,
  SY_CAI_ANTIAIR_MISSIONS,
  SY_CAI_HEALING_MISSIONS,
  SY_CAI_AIRESCORT_MISSIONS,
  SY_CAI_ENEMYGROUP_MISSIONS,
  SY_CAI_ENEMYGROUPBACKUP_MISSIONS,
  SY_CAI_FORTIFYAREA_MISSIONS,
  SY_CAI_ATTACKAREA_MISSIONS,
  SY_CAI_HOLDAREA_MISSIONS,
  SY_CAI_NUM_ALLOWED_MISSIONS,
};

// The member of myMissionParameters that sets each allowed-mission flag.
const char* SY_CAI_GetAllowedMissionMemberName(int anIndex);
// The two rules of the flags: request-only missions need request missions and
// at least one wanted kind (2 to 14). Null when they hold, else the text of
// the broken rule.
const char* SY_CAI_CheckAllowedMissions(const bool someFlags[SY_CAI_NUM_ALLOWED_MISSIONS]);

struct SY_CAI_MissionDataSet
{
  enum
  {
    MAX_OBJECT_IDS = 180,
    MAX_KILL_ZONES = 30,
    MAX_MOVE_AREA_STRIPES = 30,
  };

  struct Circle
  {
    float myX;
    float myZ;
    float myRadius;
  };
  struct Point
  {
    float myX;
    float myZ;
  };

  // One block whose reading follows myTargetType.
  struct TargetDescription
  {
    union
    {
      int32_t myVictoryLocationNumber;
      Point myAreaPosition;
      uint16_t myObjectIDs[MAX_OBJECT_IDS];
    };
    union
    {
      float myAreaRadius;
      int32_t myNrOfObjectIDs;
    };
  };

  int32_t myMissionType;
  int32_t myMissionID;
  bool myBackupMatchedFlag;
  int32_t myTargetType;
  float myOrderWeight;
  float myOrderPriority;
  float myDesperationFactor;
  TargetDescription myTarget;
  bool myIsObjectiveFlag;
  int32_t myObjectiveId;
  float myAreaFactor;
  float myFrontLineFactor;
  float myWeight;
  float myTerrainFactor;
  float myOpponentActivityFactor;
  int32_t myStrategicMapOrderId;
  Point myHelpPosition;
  int32_t myHelpPostValue;
  float myEnemyGroupStrengths[3];
  int32_t myActiveAIId;
  int32_t myActivePlatoonId;
  float myActivePlatoonETA;
  float myETA;
  int32_t mySubMissionType;
  Circle myKillZones[MAX_KILL_ZONES];
  int32_t myNrOfKillZones;
  Circle myMoveAreaZone;
  Point myMoveAreaStripes[MAX_MOVE_AREA_STRIPES];
  int32_t myNumberOfHoldAreaMoveAreaStripes;
  float myMoveAreaStripesWidth;
  bool myUseSpreadOutPositions;
  bool myUseHeightAdv;
  bool myUseFlanking;

  // Every byte 0: a victory-location target with location 0.
  void Clear();
  // An enemy-group target with the ids; past 180 ids the first 180 are kept
  // and the cut is logged. False (and the record unchanged) for no ids.
  bool SetObjectIDs(const uint16_t* someIds, int aCount);
  // The kill zones of a hold order; past 30 the first 30 are kept and the
  // cut is logged once. Returns how many were kept.
  int SetKillZones(const Circle* someZones, int aCount);
};
static_assert(std::is_trivially_copyable<SY_CAI_MissionDataSet>::value, "missions are copied as plain values");

struct SY_CAI_TroopRequest
{
  float myNeededMobillity;
  float myNeededStrength;
  float myNeededDamageVsTargetingType[4];
  float myNumbersFactor;
  int32_t myNumberOfUnits;
  float myOpponentDamageVsTargetingType[4];
  float myTotalOpponentDamage;
  int32_t myWantsCaptureUnits;
  int32_t myWantsStraightLineUnits;
  int32_t myWantsSpecialFlag;
  int32_t myWantsFirstWeaponUnits;
  int32_t myWantsSpecialValue;
  int32_t myWantsSecondWeaponUnits;
  bool myCheckReachability;
  bool myBridgeBlownCase;
  float myUnused;
  KC_Vector3f myPosition;
};
static_assert(std::is_trivially_copyable<SY_CAI_TroopRequest>::value, "requests are copied as plain values");

struct SY_CAI_MissionAnalysis
{
  int32_t myMissionID;
  float myMissionValue;
  float myMissionFitness;
  float myCurrentSucessProbability;
  float myRawSucessProbability;
  float myEngageSuccessProbability;
  float myNeededStrength;
  float myRawNeededStrength;
  float myEngageNeededStrength;
  float myStrength;
  float myEngageStrength;
  float myMissionImportance;
  float myBaseNeededStrength;
  float myEnemyStrength;
  float myBaseWantedStrength;
  SY_CAI_TroopRequest myTroopRequest;
  KC_Vector3f myEngagementPosition;
  float myETA;
};
static_assert(std::is_trivially_copyable<SY_CAI_MissionAnalysis>::value, "analyses are copied as plain values");
