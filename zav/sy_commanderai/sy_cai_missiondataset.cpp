/*
 * Names and checks the allowed-mission flags, and fills the target and kill-zone parts of a
 * mission record. The name table and the flag array are both indexed by SY_CAI_AllowedMission, so
 * a change to that enumeration's order has to be made in the table too. The record's setters cut a
 * list that is too long to the fixed array and store the count beside it, so a reader must go by
 * the count.
 */
#include "sy_cai_missiondataset.h"

#include "kc_debug.h"

#include <cstring>

namespace
{
  const char* const locAllowedMissionMembers[SY_CAI_NUM_ALLOWED_MISSIONS] = {
    "myGenerateRequestMissions",       "myGenerateOnlyRequestMissions",      "myGenerateCaptureMissions",
    "myGenerateBreakMissions",         "myGenerateDefendMissions",           "myGenerateBackupMissions",
    "myGenerateFireSupportMissions",   "myGenerateAntiAirMissions",          "myGenerateHealingMissions",
    "myGenerateAirEscortMissions",     "myGenerateEnemyGroupMissions",       "myGenerateEnemyGroupBackupMissions",
    "myGenerateFortifyAreaMissions",   "myGenerateAttackAreaMissions",       "myGenerateHoldAreaMissions",
  };
}

const char* SY_CAI_GetAllowedMissionMemberName(int anIndex)
{
  return anIndex >= 0 && anIndex < SY_CAI_NUM_ALLOWED_MISSIONS ? locAllowedMissionMembers[anIndex] : nullptr;
}

const char* SY_CAI_CheckAllowedMissions(const bool someFlags[SY_CAI_NUM_ALLOWED_MISSIONS])
{
  if (!someFlags[SY_CAI_REQUESTONLY_MISSIONS])
    return nullptr;
  if (!someFlags[SY_CAI_REQUEST_MISSIONS])
    return "Invalid scripting of AI missions - REQUESTONLY_MISSIONS==true requires SY_CAI_REQUEST_MISSIONS==true";
  // Starts at 2, after the two request flags, so these cannot pass for a wanted kind.
  for (int i = SY_CAI_CAPTURE_MISSIONS; i < SY_CAI_NUM_ALLOWED_MISSIONS; ++i)
  {
    if (someFlags[i])
      return nullptr;
  }
  return "Invalid scripting of AI missions - if SY_CAI_REQUESTONLY_MISSIONS==true then all wanted missions must be "
         "scripted";
}

void SY_CAI_MissionDataSet::Clear()
{
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

bool SY_CAI_MissionDataSet::SetObjectIDs(const uint16_t* someIds, int aCount)
{
  if (!someIds || aCount <= 0)
    return false;
  if (aCount > MAX_OBJECT_IDS)
  {
    KC_ERROR("mission %d: %d object ids, the first %d are kept", myMissionID, aCount, int(MAX_OBJECT_IDS));
    aCount = MAX_OBJECT_IDS;
  }
  // Type, ids and count belong together because the target is made of unions: the ids overlay a
  // location number or area position, and the count shares its bytes with the area radius.
  myTargetType = SY_CAI_ENEMYGROUP;
  std::memcpy(myTarget.myObjectIDs, someIds, sizeof(uint16_t) * aCount);
  myTarget.myNrOfObjectIDs = aCount;
  return true;
}

int SY_CAI_MissionDataSet::SetKillZones(const Circle* someZones, int aCount)
{
  if (!someZones || aCount < 0)
    aCount = 0;
  if (aCount > MAX_KILL_ZONES)
  {
    KC_ERROR("mission %d: %d kill zones, the first %d are kept", myMissionID, aCount, int(MAX_KILL_ZONES));
    aCount = MAX_KILL_ZONES;
  }
  if (aCount > 0)
    std::memcpy(myKillZones, someZones, sizeof(Circle) * aCount);
  // Written for an empty list too, so a null pointer or a count of 0 drops earlier zones while the
  // old circles stay in the array.
  myNrOfKillZones = aCount;
  return aCount;
}
