// The brain's assignment: every platoon rates every mission of the tick, the
// best (mission, platoon) pair is taken first until no pair is worth taking;
// and the bookkeeping of the missions in progress around it.
#include "sy_cai_militarybrain.h"

#include "ki_time.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_platoon.h"
#include "sy_cai_zone.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
  bool HasActiveFlag(int aType)
  {
    return SY_CAI_InterAiMissionMessage::IsActiveMissionType(aType);
  }

  // Compares the IDs position by position, so {4, 9} and {9, 4} count as different groups. The
  // totals are compared in full, the IDs only as far as the array reaches.
  bool SameIds(const SY_CAI_MissionDataSet& a, const SY_CAI_MissionDataSet& b)
  {
    if (a.myTarget.myNrOfObjectIDs != b.myTarget.myNrOfObjectIDs)
      return false;
    const int n = std::min<int>(a.myTarget.myNrOfObjectIDs, SY_CAI_MissionDataSet::MAX_OBJECT_IDS);
    for (int i = 0; i < n; ++i)
      if (a.myTarget.myObjectIDs[i] != b.myTarget.myObjectIDs[i])
        return false;
    return true;
  }

  bool SameVL(const SY_CAI_MissionDataSet& a, const SY_CAI_MissionDataSet& b)
  {
    return a.myTargetType == SY_CAI_VICTORYLOCATION && b.myTargetType == SY_CAI_VICTORYLOCATION &&
           a.myTarget.myVictoryLocationNumber == b.myTarget.myVictoryLocationNumber;
  }

  bool SameAreaXZ(const SY_CAI_MissionDataSet& a, const SY_CAI_MissionDataSet& b)
  {
    return a.myTargetType == SY_CAI_AREA && b.myTargetType == SY_CAI_AREA &&
           a.myTarget.myAreaPosition.myX == b.myTarget.myAreaPosition.myX &&
           a.myTarget.myAreaPosition.myZ == b.myTarget.myAreaPosition.myZ;
  }

  bool SameArea(const SY_CAI_MissionDataSet& a, const SY_CAI_MissionDataSet& b)
  {
    return SameAreaXZ(a, b) && a.myTarget.myAreaRadius == b.myTarget.myAreaRadius;
  }

  float AreaDistance(const SY_CAI_MissionDataSet& a, const SY_CAI_MissionDataSet& b)
  {
    const float dx = a.myTarget.myAreaPosition.myX - b.myTarget.myAreaPosition.myX;
    const float dz = a.myTarget.myAreaPosition.myZ - b.myTarget.myAreaPosition.myZ;
    return std::sqrt(dx * dx + dz * dz);
  }

  bool SameKillZones(const SY_CAI_MissionDataSet& a, const SY_CAI_MissionDataSet& b)
  {
    if (a.myNrOfKillZones != b.myNrOfKillZones)
      return false;
    for (int i = 0; i < a.myNrOfKillZones && i < SY_CAI_MissionDataSet::MAX_KILL_ZONES; ++i)
      if (a.myKillZones[i].myX != b.myKillZones[i].myX || a.myKillZones[i].myZ != b.myKillZones[i].myZ ||
          a.myKillZones[i].myRadius != b.myKillZones[i].myRadius)
        return false;
    return true;
  }
}

SY_CAI_MissionAnalysis SY_CAI_MilitaryBrain::Analyze(SY_CAI_Platoon& aPlatoon,
                                                     const SY_CAI_MissionDataSet& aMission) const
{
  if (myMissionAnalyzer)
    return myMissionAnalyzer(aPlatoon, aMission);
  return aPlatoon.AnalyzeMission(aMission);
}

int SY_CAI_MilitaryBrain::PlatoonIndexOf(int aPlatoonId) const
{
  const CAI_GrowingArray<SY_CAI_Platoon*>& p = myCommanderAIData->GetPlatoons();
  for (int i = 0; i < p.Count(); ++i)
    if (p[i]->myPlatoonID == aPlatoonId)
      return i;
  return -1;
}

// Links a newly generated mission to the one already running for the same target. The first
// matching entry wins: it takes over the new weights and factors, while aMission takes over its
// ID. That shared ID is how the assignment later sees that a platoon already holds the mission.
// Without a match aMission is left unchanged.
bool SY_CAI_MilitaryBrain::MatchMissionInProgress(SY_CAI_MissionDataSet& aMission)
{
  for (SY_CAI_MissionDataSet& p : myMissionsInProgress)
  {
    if (p.myMissionType != aMission.myMissionType)
      continue;
    bool locSame = false;
    switch (aMission.myMissionType)
    {
      case SY_CAI_ATTACK:
        if (p.myTargetType == aMission.myTargetType)
        {
          if (p.myTargetType == SY_CAI_VICTORYLOCATION)
            locSame = SameVL(p, aMission);
          else if (p.myTargetType == SY_CAI_AREA)
            locSame = SameArea(p, aMission);
          else if (p.myTargetType == SY_CAI_ENEMYGROUP)
            locSame = SameIds(p, aMission);
        }
        break;
      case SY_CAI_CAPTURE:
      case SY_CAI_BREAK:
      case SY_CAI_AIR_ESCORT:
      case SY_CAI_HEALING:
        locSame = SameVL(p, aMission);
        break;
      case SY_CAI_DEFEND:
        locSame = SameVL(p, aMission) || SameArea(p, aMission);
        break;
      case SY_CAI_FIRE_SUPPORT:
        // Fire support may drift: a new centre 15 units from the running one is the same mission,
        // one 20 or more away is a new one.
        locSame = AreaDistance(p, aMission) < 20.0f;
        break;
      case SY_CAI_ANTI_AIR:
        CAI_ASSERT_TEXT(aMission.myTargetType == SY_CAI_VICTORYLOCATION || aMission.myTargetType == SY_CAI_AREA, "0");
        locSame = SameVL(p, aMission) || SameAreaXZ(p, aMission);
        break;
      case SY_CAI_BACKUP:
        // Several backup missions may name the same victory location. The flag marks an entry as
        // taken, so a second request skips it and looks for another; PostMissionsInProgress clears
        // it again.
        if (aMission.myTargetType == SY_CAI_VICTORYLOCATION)
          locSame = SameVL(p, aMission) && !p.myBackupMatchedFlag;
        else if (aMission.myTargetType == SY_CAI_ENEMYGROUP)
          locSame = p.myTargetType == SY_CAI_ENEMYGROUP && SameIds(p, aMission);
        if (locSame)
          p.myBackupMatchedFlag = true;
        break;
      case SY_CAI_KILL_FRENZY:
        // The area may move by less than its radius and still match. With radius 50, a centre 40
        // away matches and one 50 away does not.
        locSame = aMission.myTargetType == SY_CAI_AREA && p.myTargetType == SY_CAI_AREA &&
                  p.myTarget.myAreaRadius == aMission.myTarget.myAreaRadius &&
                  AreaDistance(p, aMission) < aMission.myTarget.myAreaRadius;
        break;
      case SY_CAI_HOLD_AREA:
        CAI_ASSERT_TEXT(aMission.myTargetType == SY_CAI_AREA || aMission.myTargetType == SY_CAI_VICTORYLOCATION,
                        "aMission.myTargetType==SY_CAI_AREA");
        locSame = SameVL(p, aMission) || SameAreaXZ(p, aMission);
        break;
      case SY_CAI_HOLD_SP_AREA:
        CAI_ASSERT_TEXT(aMission.myTargetType == SY_CAI_SP_HOLDAREA, "aMission.myTargetType==SY_CAI_SP_HOLDAREA");
        locSame = p.myMoveAreaZone.myX == aMission.myMoveAreaZone.myX &&
                  p.myMoveAreaZone.myZ == aMission.myMoveAreaZone.myZ &&
                  p.myMoveAreaZone.myRadius == aMission.myMoveAreaZone.myRadius && SameKillZones(p, aMission);
        break;
      case SY_CAI_HOLD_SP_LINE:
        CAI_ASSERT_TEXT(aMission.myTargetType == SY_CAI_SP_HOLDAREA, "aMission.myTargetType==SY_CAI_SP_HOLDAREA");
        locSame = p.myNumberOfHoldAreaMoveAreaStripes == aMission.myNumberOfHoldAreaMoveAreaStripes &&
                  p.myNrOfKillZones == aMission.myNrOfKillZones;
        for (int i = 0; locSame && i < aMission.myNumberOfHoldAreaMoveAreaStripes &&
                        i < SY_CAI_MissionDataSet::MAX_MOVE_AREA_STRIPES;
             ++i)
          locSame = p.myMoveAreaStripes[i].myX == aMission.myMoveAreaStripes[i].myX &&
                    p.myMoveAreaStripes[i].myZ == aMission.myMoveAreaStripes[i].myZ;
        break;
      default:
        break;
    }
    if (!locSame)
      continue;
    // Only ratings are refreshed. The running entry keeps its target and ETA, so a fire support
    // mission matched at 15 units still has its old position.
    p.myOrderWeight = aMission.myOrderWeight;
    p.myDesperationFactor = aMission.myDesperationFactor;
    p.myAreaFactor = aMission.myAreaFactor;
    p.myFrontLineFactor = aMission.myFrontLineFactor;
    p.myWeight = aMission.myWeight;
    p.myTerrainFactor = aMission.myTerrainFactor;
    p.myOpponentActivityFactor = aMission.myOpponentActivityFactor;
    if (aMission.myMissionType == SY_CAI_ATTACK)
    {
      p.myIsObjectiveFlag = aMission.myIsObjectiveFlag;
      p.myObjectiveId = aMission.myObjectiveId;
    }
    aMission.myMissionID = p.myMissionID;
    return true;
  }
  return false;
}

// Decides whether a platoon may go for a target that a team mate may have claimed. The first post
// for this team and target settles it: the platoon's own post passes, another one must be beaten
// on ETA. Without such a post the answer is true.
bool SY_CAI_MilitaryBrain::IsPreferredPlatoon(const CAI_GrowingArray<SY_CAI_BlackboardPost>& somePreferredPosts,
                                              float anETA, bool anIsCurrent, int aTargetKey,
                                              const SY_CAI_Platoon& aPlatoon) const
{
  for (const SY_CAI_BlackboardPost& p : somePreferredPosts)
  {
    const SY_CAI_PreferredMissionMessage& m = p.myPreferredMission;
    if (m.myTeam != myTeam || m.myTargetKey != aTargetKey)
      continue;
    if (m.myAINumber == myCommanderAIData->myAINumber && m.myPlatoonID == aPlatoon.myPlatoonID)
      return true;
    // The current holder gets a margin of 5, which keeps near-equal platoons from swapping.
    // Against a posted ETA of 100, an ETA of 103 passes for the holder but fails for a newcomer.
    return anETA < m.myETA + (anIsCurrent ? 5.0f : 0.0f);
  }
  return true;
}

void SY_CAI_MilitaryBrain::ReleaseMission(int aMissionID, bool aRemovePosts)
{
  // -1 marks a platoon without a mission, so going on would treat idle platoons as holders.
  if (aMissionID == -1)
    return;
  SY_CAI_Blackboard* locShared = Shared();
  for (SY_CAI_Platoon* p : myCommanderAIData->GetPlatoons())
  {
    if (p->myCurrentMissionID != aMissionID)
      continue;
    if (aRemovePosts && locShared)
    {
      if (locShared->FindMissionMessage(myCommanderAIData->myAINumber, p->myPlatoonID))
        locShared->RemoveMissionMessage(myCommanderAIData->myAINumber, p->myPlatoonID, aMissionID);
      // Has to run before ClearMission, as the target type is read from the platoon's own copy of
      // the mission.
      if (p->myMission.myTargetType == SY_CAI_VICTORYLOCATION &&
          locShared->FindSubject(SY_CAI_INTER_AI_COMMUNICATION_POST))
        locShared->RemoveCommunicationPosts(myCommanderAIData->myAINumber, p->myPlatoonID);
    }
    p->ClearMission();
  }
  for (int i = 0; i < myMissionsInProgress.Count(); ++i)
  {
    if (myMissionsInProgress[i].myMissionID != aMissionID)
      continue;
    CAI_ASSERT_TEXT(MissionRefCount(aMissionID) <= 1, "0");
    myMissionsInProgress.RemoveCyclicAtIndex(i);
    break;
  }
}

// Works off the finished posts on the own board. Unlike ReleaseMission it clears no platoon: the
// assertion expects the mission's reference count to be 0 already.
void SY_CAI_MilitaryBrain::RemoveFinishedMissions()
{
  SY_CAI_Blackboard* locOwn = myBlackboard.myBlackboard;
  if (!locOwn)
    return;
  SY_CAI_Blackboard::SubjectEntry* locFinished = locOwn->FindSubject(SY_CAI_MISSION_FINISHED_POST);
  if (!locFinished)
    return;
  SY_CAI_Blackboard* locShared = Shared();
  for (const SY_CAI_BlackboardPost& post : locFinished->myPosts)
  {
    const SY_CAI_MissionFinishedMessage& f = post.myMissionFinished;
    int locCount = 0;
    for (int j = 0; j < myMissionsInProgress.Count(); ++j)
    {
      if (myMissionsInProgress[j].myMissionID != f.myMissionID)
        continue;
      CAI_ASSERT_TEXT(MissionRefCount(myMissionsInProgress[j].myMissionID) == 0,
                      "MissionRefCount(myMissionsInProgress[j].myMissionID)==0");
      if (locShared && locShared->FindMissionMessage(myCommanderAIData->myAINumber, f.myPlatoonID))
        locShared->RemoveMissionMessage(myCommanderAIData->myAINumber, f.myPlatoonID, f.myMissionID);
      myMissionsInProgress.RemoveCyclicAtIndex(j);
      ++locCount;
      break;
    }
    CAI_ASSERT_TEXT(locCount == 1, "count==1");
  }
  // Cleared after the loop, which reads the posts in place. Left on the board, they would be
  // handled again on the next call, when their entries are gone.
  locOwn->ClearSubject(SY_CAI_MISSION_FINISHED_POST);
}

void SY_CAI_MilitaryBrain::PostMissionsInProgress()
{
  SY_CAI_Blackboard* locOwn = myBlackboard.myBlackboard;
  if (!locOwn)
    return;
  locOwn->ClearSubject(SY_CAI_MISSION_IN_PROGRESS_POST);
  for (SY_CAI_MissionDataSet& m : myMissionsInProgress)
  {
    CAI_ASSERT_TEXT(m.myMissionType >= 0, "myMissionsInProgress[i].myMissionType>=0");
    // Reset before the copy is made, so that both the entry and its post start the next matching
    // unclaimed.
    if (m.myMissionType == SY_CAI_BACKUP)
      m.myBackupMatchedFlag = false;
    SY_CAI_BlackboardPost locPost(SY_CAI_MISSION_IN_PROGRESS_POST);
    locPost.myMission = m;
    locOwn->AddPost(locPost);
  }
}

// Announces a platoon's mission on the shared board, with the target reduced to a key or a point,
// then hands the mission to the platoon. Without a shared board only the announcement is left out.
void SY_CAI_MilitaryBrain::PostMissionMessage(int aPlatoonIndex, const SY_CAI_MissionDataSet& aMission)
{
  SY_CAI_Platoon& locPlatoon = *myCommanderAIData->GetPlatoons()[aPlatoonIndex];
  SY_CAI_BlackboardPost locPost(SY_CAI_INTER_AI_MISSION_MESSAGE_POST);
  SY_CAI_InterAiMissionMessage& m = locPost.myInterAiMissionMessage;
  m.myAINumber = myCommanderAIData->myAINumber;
  m.myPlatoonID = locPlatoon.myPlatoonID;
  m.myMissionID = aMission.myMissionID;
  m.myMissionType = aMission.myMissionType;
  m.myTeam = myTeam;
  m.myTargetType = aMission.myTargetType;
  m.myTargetZ = -1.0f;
  switch (aMission.myTargetType)
  {
    case SY_CAI_VICTORYLOCATION:
      m.myTargetKey = aMission.myTarget.myVictoryLocationNumber;
      break;
    case SY_CAI_AREA:
      m.myTargetX = aMission.myTarget.myAreaPosition.myX;
      m.myTargetZ = aMission.myTarget.myAreaPosition.myZ;
      break;
    case SY_CAI_ENEMYGROUP:
      m.myTargetX = -1.0f;
      // The first member that is still known stands for the group. With IDs 5 and 8 of which only
      // 8 is known, the key is 8.
      for (int i = 0; i < aMission.myTarget.myNrOfObjectIDs && i < SY_CAI_MissionDataSet::MAX_OBJECT_IDS; ++i)
        if (myCommanderAIData->IsUnitKnown(aMission.myTarget.myObjectIDs[i]))
        {
          m.myTargetKey = aMission.myTarget.myObjectIDs[i];
          break;
        }
      break;
    case SY_CAI_SP_HOLDAREA:
      // The point comes from the first source that has one: a kill zone, then a stripe for a line
      // mission, then the move area, whose radius must be above 0.
      if (aMission.myNrOfKillZones > 0)
      {
        m.myTargetX = aMission.myKillZones[0].myX;
        m.myTargetZ = aMission.myKillZones[0].myZ;
      }
      else if (aMission.myMissionType == SY_CAI_HOLD_SP_LINE && aMission.myNumberOfHoldAreaMoveAreaStripes > 0)
      {
        m.myTargetX = aMission.myMoveAreaStripes[0].myX;
        m.myTargetZ = aMission.myMoveAreaStripes[0].myZ;
      }
      else
      {
        CAI_ASSERT_TEXT(aMission.myMoveAreaZone.myRadius > 0, "Invalid SP hold area script");
        m.myTargetX = aMission.myMoveAreaZone.myX;
        m.myTargetZ = aMission.myMoveAreaZone.myZ;
      }
      break;
    default:
      CAI_ASSERT_TEXT(false, "Mission target type invalid");
      break;
  }
  if (HasActiveFlag(aMission.myMissionType))
  {
    m.myActiveFlag = true;
    m.myExtra[0] = m.myExtra[1] = m.myExtra[2] = -1;
    m.myETA = aMission.myETA;
  }
  else
  {
    m.myActiveFlag = false;
    m.myExtra[0] = 1;
  }
  // A platoon larger than the message's unit array is cut to its first MAX_UNITS units, which
  // keeps the copy within bounds.
  const int locUnits = std::min(locPlatoon.myUnitIDs.Count(), (int)SY_CAI_InterAiMissionMessage::MAX_UNITS);
  m.myNumberOfUnits = (uint16_t)locUnits;
  for (int i = 0; i < locUnits; ++i)
    m.myUnitIds[i] = locPlatoon.myUnitIDs[i];
  if (SY_CAI_Blackboard* locShared = Shared())
    locShared->AddPost(locPost);
  locPlatoon.SetMission(aMission);
}

// Records a mission as in progress, announces it and queues a resource request with its rating.
// The caller must already have released the platoon's old mission. An unknown platoon ID changes
// nothing.
void SY_CAI_MilitaryBrain::AssignMission(SY_CAI_MissionDataSet& aMission, const SY_CAI_MissionAnalysis& anAnalysis,
                                         int aPlatoonId)
{
  const int locIndex = PlatoonIndexOf(aPlatoonId);
  if (locIndex == -1)
    return;
  // A match overwrites aMission's ID with that of the running attack, so the release hits the
  // running one and this call assigns nothing.
  if (aMission.myMissionType == SY_CAI_ATTACK && aMission.myTargetType == SY_CAI_ENEMYGROUP &&
      MatchMissionInProgress(aMission))
  {
    ReleaseMission(aMission.myMissionID, true);
    return;
  }
  CAI_ASSERT_TEXT(aMission.myMissionType >= 0, "aMission.myMissionType>=0");
  myMissionsInProgress.Add(aMission);
  PostMissionMessage(locIndex, aMission);
  myResourceRequests.Add(ResourceRequest{anAnalysis, aPlatoonId});
}

// Finds the best remaining pair. The success probability is capped by the platoon's fitness
// maximum before it scales the value: value 10, probability 0.8 and maximum 0.5 give 5. Null cells
// belong to missions or platoons already dealt with. If no cell scores above -100, both indexes
// stay -1.
float SY_CAI_MilitaryBrain::FindBestCell(int aMissions, int aPlatoons, int& anOutMission, int& anOutPlatoon) const
{
  const CAI_GrowingArray<SY_CAI_Platoon*>& locPlatoons = myCommanderAIData->GetPlatoons();
  float locBest = -100.0f;
  anOutMission = -1;
  anOutPlatoon = -1;
  for (int i = 0; i < aMissions; ++i)
  {
    for (int j = 0; j < aPlatoons; ++j)
    {
      const SY_CAI_MissionAnalysis* a = myAnalyses[i][j];
      if (!a)
        continue;
      float s;
      // Negative ratings are used as they are. Multiplied, a value of -2 and a probability of -0.5
      // would come out as +1 and look attractive.
      if (a->myMissionValue < 0)
        s = a->myMissionValue;
      else if (a->myCurrentSucessProbability < 0)
        s = a->myCurrentSucessProbability;
      else
        s = a->myMissionValue * std::min(a->myCurrentSucessProbability, locPlatoons[j]->myFitnessMaxValue);
      // Only a strictly better cell replaces: ties keep the earlier mission, then platoon.
      if (s > locBest)
      {
        locBest = s;
        anOutMission = i;
        anOutPlatoon = j;
      }
    }
  }
  return locBest;
}

// Claims one further target for a platoon whose assigned mission is still far off. Keys are tried
// in order, and the search ends with the first that is near enough and not better claimed.
void SY_CAI_MilitaryBrain::OfferPreferredMission(int aMissionType, const SY_CAI_Platoon& aPlatoon,
                                                 const CAI_GrowingArray<int>& someOfferedKeys,
                                                 const CAI_GrowingArray<SY_CAI_BlackboardPost>& somePreferred)
{
  SY_CAI_Blackboard* locShared = Shared();
  if (!locShared || !locShared->FindSubject(SY_CAI_INTER_AI_PREFERRED_MISSION_MESSAGE_POST))
    return;
  for (int k : someOfferedKeys)
  {
    const SY_CAI_Zone* z = myCommanderAIData->FindVictoryLocation(k);
    if (!z)
      continue;
    const float t = aPlatoon.GetTravelEstimateToZone(*z, aMissionType);
    // The estimate is an arrival time on the same clock as Now(): at time 100, 112 is near enough
    // and 115 is not. Passing false withholds the holder's margin.
    if (t < Now() + 15.0f && IsPreferredPlatoon(somePreferred, t, false, k, aPlatoon))
    {
      // Removing the old posts first leaves one claim per target and team, which matters because
      // IsPreferredPlatoon stops at the first it finds.
      locShared->RemovePreferredPosts(k, myTeam);
      SY_CAI_BlackboardPost locPost(SY_CAI_INTER_AI_PREFERRED_MISSION_MESSAGE_POST);
      locPost.myPreferredMission = SY_CAI_PreferredMissionMessage{aMissionType, k, myCommanderAIData->myAINumber,
                                                                  aPlatoon.myPlatoonID, myTeam, t};
      locShared->AddPost(locPost);
      return;
    }
  }
}

// Runs one round: needs are read, missions are generated and matched with those in progress, and
// each mission is rated for each platoon in a grid. The best cell is then taken repeatedly and its
// row and column retired, so no platoon or mission is picked twice. The choice is greedy: if
// mission A rates 10 and 9 for two platoons and mission B rates 9 and 1, it takes 10 and then 1,
// not 9 and 9.
void SY_CAI_MilitaryBrain::AnalyzeAndAssignMissions()
{
  SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  const CAI_GrowingArray<SY_CAI_Platoon*>& locPlatoons = d.GetPlatoons();
  const int P = locPlatoons.Count();
  CAI_GrowingArray<SY_CAI_MissionDataSet> locSnapshot(std::max(1, P), 2);
  SY_CAI_Blackboard* locOwn = myBlackboard.myBlackboard;
  SY_CAI_Blackboard* locShared = Shared();

  // The needs of the own board: the last desperation need sets the factor.
  float locDesperation = 1.0f;
  myNeedPosts.RemoveAll();
  if (locOwn)
  {
    if (const SY_CAI_Blackboard::SubjectEntry* locNeeds = locOwn->FindSubject(SY_CAI_NEED_POST))
    {
      for (const SY_CAI_BlackboardPost& p : locNeeds->myPosts)
      {
        // Kept as a copy, because the need posts are cleared from the board right after this loop.
        myNeedPosts.Add(p);
        if (p.myNeed.myNeedType == 4)
          locDesperation = p.myNeed.myDesperationFactor;
        else
          CAI_ASSERT_TEXT(p.myNeed.myNeedType == 2 || p.myNeed.myNeedType == 3 || p.myNeed.myNeedType == 6, "0");
      }
    }
    locOwn->ClearSubject(SY_CAI_NEED_POST);
    locOwn->ClearSubject(SY_CAI_MISSION_POST);
  }
  const bool locGround = d.myAIRoleType == 0 || d.myAIRoleType == 1;
  CAI_GrowingArray<int> locOfferedKeys(5, 5);
  CAI_GrowingArray<SY_CAI_BlackboardPost> locPreferred(5, 5);
  int locExtra = 0;
  if (locShared && locShared->FindSubject(SY_CAI_INTER_AI_PREFERRED_MISSION_MESSAGE_POST))
  {
    // Own claims from earlier rounds go first, so that the platoons are not measured against them
    // below.
    locShared->RemovePreferredPostsOfAI(d.myAINumber);
    if (locGround)
    {
      GetCommandPointsTakenByTeamMates(locOfferedKeys);
      locShared->CollectPosts(SY_CAI_INTER_AI_PREFERRED_MISSION_MESSAGE_POST, d.myTargetKeys, locPreferred);
      // Each claim by a team mate raises the number of missions asked for: three platoons and two
      // such claims pass 5 to GenerateMissions.
      for (const SY_CAI_BlackboardPost& p : locPreferred)
        if (p.myPreferredMission.myTeam == myTeam && p.myPreferredMission.myAINumber != d.myAINumber)
          ++locExtra;
    }
  }

  myTickMissions.RemoveAll();
  CAI_GrowingArray<SY_CAI_BlackboardPost> locGenerated(10, 10);
  GenerateMissions(locGenerated, locDesperation, P + locExtra);
  for (const SY_CAI_BlackboardPost& p : locGenerated)
    myTickMissions.Add(p);

  // For role type 2, too few missions means a fresh start. The missions held by platoons are
  // released before matching, so no new mission can match them and keep a platoon in place.
  if (d.myAIRoleType == 2 && locGenerated.Count() < P)
    for (SY_CAI_Platoon* p : locPlatoons)
      if (p->myCurrentMissionID != -1)
        ReleaseMission(p->myCurrentMissionID, true);

  myCurrentMissions.RemoveAll();
  for (SY_CAI_BlackboardPost& p : locGenerated)
  {
    // The ID is provisional. With the counter at 12, a mission that matches running mission 7
    // becomes 7, and 12 stays free for the next one that matches nothing.
    p.myMission.myMissionID = myNextMissionID;
    if (!MatchMissionInProgress(p.myMission))
      ++myNextMissionID;
    if (locOwn)
      locOwn->AddPost(p);
    else
      myCurrentMissions.Add(p);
  }
  if (locOwn)
    if (const SY_CAI_Blackboard::SubjectEntry* locMissions = locOwn->FindSubject(SY_CAI_MISSION_POST))
      for (const SY_CAI_BlackboardPost& p : locMissions->myPosts)
        myCurrentMissions.Add(p);
  const int M = myCurrentMissions.Count();

  // Grid of missions by platoons, each cell allocated singly. A null cell is used up; the
  // remaining ones are freed at the end.
  myAnalyses = new SY_CAI_MissionAnalysis**[std::max(1, M)];
  for (int i = 0; i < M; ++i)
  {
    myAnalyses[i] = new SY_CAI_MissionAnalysis*[std::max(1, P)];
    const SY_CAI_MissionDataSet& m = myCurrentMissions[i].myMission;
    for (int j = 0; j < P; ++j)
    {
      SY_CAI_Platoon& locPlatoon = *locPlatoons[j];
      SY_CAI_MissionAnalysis* a = new SY_CAI_MissionAnalysis(Analyze(locPlatoon, m));
      const bool locHolds = locPlatoon.myCurrentMissionID == m.myMissionID;
      // Favours staying on the job: at equal probability, a held mission worth 7 counts as 11.2
      // and beats a new one worth 10.
      if (locHolds)
        a->myMissionValue *= 1.6f;
      // A target better claimed by another platoon is pushed down, not removed. A value of 50
      // drops to 0.005, so it can still be taken when nothing better is left.
      if (locGround && HasActiveFlag(m.myMissionType) && m.myTargetType == SY_CAI_VICTORYLOCATION &&
          !IsPreferredPlatoon(locPreferred, a->myETA, locHolds, m.myTarget.myVictoryLocationNumber, locPlatoon))
        a->myMissionValue *= 0.0001f;
      myAnalyses[i][j] = a;
    }
  }
  // Remembers the mission each platoon held at the start, in platoon order, because releases
  // inside the loop clear the platoons themselves.
  for (SY_CAI_Platoon* p : locPlatoons)
  {
    p->myMission.myMissionID = p->myCurrentMissionID;
    locSnapshot.Add(p->myMission);
  }

  int R = P;
  int N = M;
  // While the initial purchase is pending, a single platoon with a mission is enough to stop new
  // assignments in this round.
  if (myInitialPurchasePending)
    for (SY_CAI_Platoon* p : locPlatoons)
      if (p->myCurrentMissionID != -1)
        R = 0;
  while (R >= 1 && N >= 1)
  {
    int locMission = -1;
    int locPlatoon = -1;
    const float locBest = FindBestCell(M, P, locMission, locPlatoon);
    // Slightly negative pairs are still taken: -0.5 is accepted, -1.2 ends the round.
    if (locMission == -1 || locBest < -1.0f)
      break;
    SY_CAI_Platoon& p = *locPlatoons[locPlatoon];
    SY_CAI_MissionDataSet& m = myCurrentMissions[locMission].myMission;
    const SY_CAI_MissionAnalysis& a = *myAnalyses[locMission][locPlatoon];
    bool locLastRound = false;
    if (p.myCurrentMissionID != m.myMissionID)
    {
      // A platoon whose mission has just gone to another one has -1 here. Without the test, its
      // old ID from the snapshot would be released again and taken from the new holder.
      if (p.myCurrentMissionID != -1)
        ReleaseMission(locSnapshot[locPlatoon].myMissionID, true);
      // Frees the mission from another holder. It must precede AssignMission, or it would remove
      // the entry just added.
      ReleaseMission(m.myMissionID, true);
      // Set before the assignment, since PostMissionMessage copies the ETA into the announcement.
      m.myETA = a.myETA;
      AssignMission(m, a, p.myPlatoonID);
      locLastRound = myInitialPurchasePending;
    }
    // Must come before the cells are deleted, as the rating used here is one of them. At time 100
    // an ETA of 126 leads to an offer, 125 does not.
    if (locGround && HasActiveFlag(m.myMissionType) && a.myETA > Now() + 25.0f)
      OfferPreferredMission(m.myMissionType, p, locOfferedKeys, locPreferred);
    for (int i = 0; i < M; ++i)
    {
      delete myAnalyses[i][locPlatoon];
      myAnalyses[i][locPlatoon] = nullptr;
    }
    for (int j = 0; j < P; ++j)
    {
      // The crossing cell is already null from the loop above, and deleting null does nothing.
      delete myAnalyses[locMission][j];
      myAnalyses[locMission][j] = nullptr;
    }
    --N;
    --R;
    if (locLastRound)
      R = 0;
  }

  for (int i = 0; i < M; ++i)
  {
    for (int j = 0; j < P; ++j)
      delete myAnalyses[i][j];
    delete[] myAnalyses[i];
  }
  delete[] myAnalyses;
  myAnalyses = nullptr;
}
