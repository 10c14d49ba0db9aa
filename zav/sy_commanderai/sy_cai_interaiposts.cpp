/*
 * Refreshes this AI's posts on the shared board in two passes over the same collected mission
 * messages. The first writes each platoon's current unit ids and ETA into its message. The second
 * publishes, for messages that ask for air cover, a communication post with the position of the
 * unit nearest the target. Messages of other AIs are passed over, and one whose platoon is not
 * found is skipped after the assert.
 */
#include "sy_cai_interaiposts.h"

#include "sy_cai_blackboard.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_platoon.h"
#include "sy_cai_zone.h"

#include <cmath>

namespace
{
  SY_CAI_Platoon* locFindPlatoon(const SY_CAI_CommanderAI_Data& aData, int anId)
  {
    for (SY_CAI_Platoon* p : aData.GetPlatoons())
    {
      if (p->GetPlatoonID() == anId)
        return p;
    }
    return nullptr;
  }
}

void SY_CAI_UpdateInterAiPosts(SY_CAI_CommanderAI_Data& aData, SY_CAI_Blackboard& aSharedBoard, int aTeam,
                               float aNow)
{
  CAI_GrowingArray<SY_CAI_BlackboardPost*> locPosts(16, 16);
  aSharedBoard.CollectMissionMessages(aData.myTargetKeys, locPosts);
  for (SY_CAI_BlackboardPost* post : locPosts)
  {
    SY_CAI_InterAiMissionMessage& m = post->myInterAiMissionMessage;
    if (m.myAINumber != aData.myAINumber)
      continue;
    SY_CAI_Platoon* locPlatoon = locFindPlatoon(aData, m.myPlatoonID);
    CAI_ASSERT_TEXT(locPlatoon != nullptr, "platoon");
    if (!locPlatoon)
      continue;
    int locCount = locPlatoon->myUnitIDs.Count();
    // The message holds at most MAX_UNITS ids. The count is cut before it is stored, so it matches
    // the ids written; units past the limit are left out.
    if (locCount > SY_CAI_InterAiMissionMessage::MAX_UNITS)
      locCount = SY_CAI_InterAiMissionMessage::MAX_UNITS;
    m.myNumberOfUnits = static_cast<uint16_t>(locCount);
    for (int i = 0; i < locCount; ++i)
      m.myUnitIds[i] = locPlatoon->myUnitIDs[i];
    if (m.myActiveFlag)
    {
      // A reference, so a corrected ETA also lands in the platoon's own mission. The negated
      // comparison below catches NaN too. At now = 300 an ETA of 10400 is past 10300 and becomes
      // 2300.
      float& locETA = locPlatoon->myMission.myETA;
      CAI_ASSERT_TEXT(locETA > 1, "platoon->myMission.myETA>1");
      // ETAs are absolute: one far beyond now is no estimate.
      if (!(locETA <= aNow + SY_CAI_MAX_ETA_AHEAD))
        locETA = aNow + SY_CAI_NO_ETA_AHEAD;
      m.myETA = locETA;
    }
  }

  for (int i = locPosts.Count() - 1; i >= 0; --i)
  {
    const SY_CAI_InterAiMissionMessage& m = locPosts[i]->myInterAiMissionMessage;
    if (m.myAINumber != aData.myAINumber || !m.myNeedAirCover)
      continue;
    SY_CAI_Platoon* locPlatoon = locFindPlatoon(aData, m.myPlatoonID);
    CAI_ASSERT_TEXT(locPlatoon != nullptr, "platoon");
    if (!locPlatoon)
      continue;
    const SY_CAI_MissionDataSet& locMission = locPlatoon->myMission;
    // An x of -1 stands for no target position and skips the search for the nearest unit below.
    KC_Vector3f locTarget(-1, -1, -1);
    int locTargetKey = -1;
    if (m.myTargetType == SY_CAI_VICTORYLOCATION)
    {
      locTargetKey = m.myTargetKey;
      if (const SY_CAI_Zone* z = aData.FindVictoryLocation(m.myTargetKey))
        locTarget = z->myPosition;
    }
    else if (locPlatoon->myUnits.Count() > 0)
    {
      // With the first unit's own position as the target, the search below finds that unit at
      // distance 0.
      locTarget = locPlatoon->myUnits[0]->GetPosition();
    }
    if (locMission.myTargetType == SY_CAI_VICTORYLOCATION && locTargetKey == -1)
      locTargetKey = locMission.myTarget.myVictoryLocationNumber;
    SY_CAI_BlackboardPost locPost(SY_CAI_INTER_AI_COMMUNICATION_POST);
    SY_CAI_CommunicationMessage& c = locPost.myCommunication;
    c.myAINumber = aData.myAINumber;
    c.myPlatoonID = m.myPlatoonID;
    c.myTeam = aTeam;
    c.myMessageKind = 7;
    c.myTargetKey = locTargetKey;
    c.myUnitId = -1;
    c.myX = c.myY = c.myZ = -1;
    if (locTarget.x >= 0)
    {
      const SY_CAI_GameUnit* locNearest = nullptr;
      // Also the limit of the search: when no unit is closer than this, the post keeps -1 for the
      // unit id and the position.
      float locBest = 10000.0f;
      for (const SY_CAI_GameUnit* u : locPlatoon->myUnits)
      {
        const float dx = u->GetPosition().x - locTarget.x;
        const float dz = u->GetPosition().z - locTarget.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d < locBest)
        {
          locBest = d;
          locNearest = u;
        }
      }
      if (locNearest)
      {
        c.myUnitId = locNearest->GetId();
        c.myX = locNearest->GetPosition().x;
        c.myY = locNearest->GetPosition().y;
        c.myZ = locNearest->GetPosition().z;
      }
    }
    aSharedBoard.UpdateCommunicationPost(locPost);
  }
}
