// The brain's mission generation: capture, break and defend missions on the
// victory locations, backup missions on them, air cover and healing on
// team-mates' requests, attack and backup missions on enemy groups, and the
// queries of the shared board's mission messages that the generators share.
#include "sy_cai_militarybrain.h"

#include "ki_time.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_oppenentactivitymap.h"
#include "sy_cai_platoon.h"
#include "sy_cai_scoutmap.h"
#include "sy_cai_strategicmap_order.h"
#include "sy_cai_zone.h"
#include "syco_map.h"
#include "zavo_request.h"

#include <algorithm>
#include <cmath>

namespace
{
  // The factors every generator takes at a target position.
  struct PlaceFactors
  {
    float myArea;      // A
    float myEnemy;     // n, in tiles
    float myFriendly;  // g, in tiles
    float myActivity;  // O
  };

  // Reads the scout map, the activity map and the tile value at one point. A missing scout map
  // counts as nothing seen, which gives an area factor of 1. A base of 10 and an average of 4 give
  // (10 - 4) / 10 = 0.6. A base of 0 cannot be divided by and gives 1 as well.
  PlaceFactors FactorsAt(const SY_CAI_CommanderAI_Data& aData, const KC_Vector3f& aPosition)
  {
    PlaceFactors f;
    float locSeen = 0;
    if (const SY_CAI_ScoutMap* locScout = aData.GetScoutMap())
      locSeen = locScout->GetAverageValue(aPosition, aData.myAwarnessModifierRadius);
    const float locBase = aData.myAwarnessModifierBase;
    f.myArea = locBase != 0 ? (locBase - locSeen) / locBase : 1.0f;
    // Without an activity map the enemy counts as very far away. A term such as 1 / (1 + 0.02 *
    // 65535) is then about 0.0008 and nearly cancels the order weight.
    f.myEnemy = 65535;
    float locActivity = 0;
    if (const SY_CAI_OpponentActivityMap* locMap = aData.GetOpponentActivityMap())
    {
      f.myEnemy = locMap->GetActivityDistance(aPosition.x, aPosition.z);
      locActivity = locMap->GetActivity(aPosition);
    }
    f.myFriendly = aData.GetTileValue(aPosition.x, aPosition.z);
    // Scales the activity so that 0 is neutral: 0 gives 1, 100 gives 1.5 and -200 gives 0. The
    // order weights multiply by this, so -200 wipes a weight out.
    f.myActivity = (locActivity + 200.0f) * 0.005f;
    return f;
  }

  int CountVictoryLocations(const SY_CAI_CommanderAI_Data& aData)
  {
    return aData.myOwnVictoryLocations.Count() + aData.myNeutralVictoryLocations.Count() +
           aData.myEnemyVictoryLocations.Count();
  }

  // Adds up perimeter points and not zones, so a location with many points weighs more in the
  // ratio built from this.
  int CountPerimeterPoints(const CAI_GrowingArray<SY_CAI_Zone*>& someZones)
  {
    int locCount = 0;
    for (const SY_CAI_Zone* z : someZones)
      locCount += z->myMiniZones.Count();
    return locCount;
  }

  // Starts a mission post from a cleared record. Clear leaves zeros, so the two factors that must
  // be neutral are set to 1, and the order id to -1, the mark for a mission without an order. The
  // mission type stays 0, which no enumerator has, so the generator must set it before it adds the
  // post.
  SY_CAI_BlackboardPost NewMission(int aMissionID)
  {
    SY_CAI_BlackboardPost locPost(SY_CAI_MISSION_POST);
    locPost.myMission.Clear();
    locPost.myMission.myMissionID = aMissionID;
    locPost.myMission.myWeight = 1;
    locPost.myMission.myTerrainFactor = 1;
    locPost.myMission.myStrategicMapOrderId = -1;
    return locPost;
  }

  // Writes target, priority and desperation from the zone. An objective zone gets desperation 1
  // whatever the caller passes, other zones take the caller's value. Because myOrderPriority is
  // set here as well, a caller that wants another priority must write it after this call, as the
  // hold missions do.
  void SetVictoryLocationTarget(SY_CAI_MissionDataSet& aMission, const SY_CAI_Zone& aZone, float aDesperation)
  {
    aMission.myTargetType = SY_CAI_VICTORYLOCATION;
    aMission.myTarget.myVictoryLocationNumber = aZone.myId;
    aMission.myOrderPriority = aZone.myOrderImportance;
    if (aZone.myIsObjectiveFlag)
    {
      aMission.myIsObjectiveFlag = true;
      aMission.myObjectiveId = aZone.myObjectiveName;
      aMission.myDesperationFactor = 1;
    }
    else
      aMission.myDesperationFactor = aDesperation;
  }

  // The generators here give these three kinds a victory location as target, so code that has
  // checked the kind may read myVictoryLocationNumber from the target union.
  bool IsCommandPointMission(int aType)
  {
    return aType == SY_CAI_CAPTURE || aType == SY_CAI_BREAK || aType == SY_CAI_DEFEND;
  }

  // The order kinds that ask the AI to hold a place.
  bool IsHoldOrder(const SY_CAI_StrategicMap_Order& anOrder)
  {
    const int t = anOrder.myOrderType;
    return t == SY_CAI_StrategicMap_Order::REQ_ATTENTION || t == SY_CAI_StrategicMap_Order::REQ_ADVANCEHERE ||
           t == SY_CAI_StrategicMap_Order::REQ_DEFENDHERE || t == SY_CAI_StrategicMap_Order::REQ_NEEDGROUNDSUPPORT;
  }

  // The two script kinds are served by GenerateSinglePlayerHoldMissions and passed over by
  // GenerateStrategicMapHoldMissions, so one order does not yield two missions.
  bool IsScriptHoldOrder(const SY_CAI_StrategicMap_Order& anOrder)
  {
    return anOrder.mySpOrderType == SY_CAI_StrategicMap_Order::SP_ZONE ||
           anOrder.mySpOrderType == SY_CAI_StrategicMap_Order::SP_ZONE_LINE;
  }

  // Twice (or one and a half times) the best capture or break mission; 1
  // when there was none.
  float HoldValue(float aBest, float aFactor)
  {
    // With a best of 0.8 and a factor of 2 the hold gets 1.6, above the mission it is measured
    // against. A best of 0 would multiply to 0 and leave the hold order without weight, hence the
    // fixed value.
    return aBest > 0 ? aFactor * aBest : 1.0f;
  }

  // A linear search, which also means that ids listed twice do no harm.
  bool Contains(const CAI_GrowingArray<int>& someIds, int anId)
  {
    for (int i : someIds)
      if (i == anId)
        return true;
    return false;
  }
}

// ---- Board queries --------------------------------------------------------------------------------

void SY_CAI_MilitaryBrain::CollectMessages(CAI_GrowingArray<SY_CAI_BlackboardPost*>& anOut) const
{
  // Emptied before the checks, so a brain without a shared board, or a board without the subject,
  // gives an empty list and not what the caller had in it. The queries built on this need no check
  // of their own and simply find nothing.
  anOut.RemoveAll();
  if (SY_CAI_Blackboard* locShared = Shared())
    if (locShared->FindSubject(SY_CAI_INTER_AI_MISSION_MESSAGE_POST))
      locShared->CollectMissionMessages(myCommanderAIData->myTargetKeys, anOut);
}

// Compares the team alone, so it does not leave out messages of this AI itself. Queries that want
// other AIs only compare myAINumber as well.
bool SY_CAI_MilitaryBrain::IsTeamPost(const SY_CAI_InterAiMissionMessage& aMessage) const
{
  return aMessage.myTeam == myTeam;
}

// Turns the active team messages that ask for one kind of help into requests. The results are
// appended and anOut is not emptied, unlike in GetTacticalAidRequestTargets, so callers pass a
// fresh array. A message that asks for several kinds of help shows up in the answer for each of
// them.
void SY_CAI_MilitaryBrain::GetSupportRequests(int aKind, CAI_GrowingArray<SY_CAI_MissionRequest>& anOut) const
{
  // Fire support has its own query by position, and anti-air missions are made from the air escort
  // requests, so neither kind may be asked for here.
  CAI_ASSERT_TEXT(aKind != SY_CAI_FIRE_SUPPORT && aKind != SY_CAI_ANTI_AIR, "Illegal case");
  CAI_ASSERT_TEXT(aKind == SY_CAI_AIR_ESCORT || aKind == SY_CAI_HEALING || aKind == SY_CAI_BACKUP ||
                    aKind == SY_CAI_FIRE_SUPPORT || aKind == SY_CAI_ANTI_AIR,
                  "Invalid mission type");
  CAI_GrowingArray<SY_CAI_BlackboardPost*> locPosts(10, 10);
  CollectMessages(locPosts);
  for (const SY_CAI_BlackboardPost* p : locPosts)
  {
    const SY_CAI_InterAiMissionMessage& m = p->myInterAiMissionMessage;
    if (!m.myActiveFlag || !IsTeamPost(m))
      continue;
    bool locWanted = false;
    if (aKind == SY_CAI_AIR_ESCORT)
      locWanted = m.myNeedAirCover;
    else if (aKind == SY_CAI_HEALING)
      locWanted = m.myNeedHealing;
    else if (aKind == SY_CAI_BACKUP)
      locWanted = m.myNeedBackup && m.myTargetType == SY_CAI_VICTORYLOCATION;
    if (!locWanted)
      continue;
    SY_CAI_MissionRequest r;
    r.myTarget = m.myTargetKey;
    r.myAI = m.myAINumber;
    r.myPlatoon = m.myPlatoonID;
    r.myETA = m.myETA;
    // Only a backup request passes on what the team-mate is doing; for air cover and healing -1
    // marks the kind as not given.
    r.myMissionType = aKind == SY_CAI_BACKUP ? m.myMissionType : -1;
    anOut.Add(r);
  }
}

// Gives one count per request, zeros included, in the order of someRequests, so callers can use
// the same index for both arrays. Counted are messages of other AIs of the team that have the kind
// asked for, are not flagged active and target the same victory location. Two requests on one
// location get the same count.
void SY_CAI_MilitaryBrain::CountTeamMissionsOnTargets(const CAI_GrowingArray<SY_CAI_MissionRequest>& someRequests,
                                                      int aKind, CAI_GrowingArray<int>& anOut) const
{
  // Kinds below 9 and backup (11) pass, fire support (9) and anti-air (10) do not. The anti-air
  // generator therefore has to count by the air escort kind.
  CAI_ASSERT_TEXT(aKind < 9 || aKind == SY_CAI_BACKUP, "Illegal case");
  anOut.RemoveAll();
  CAI_GrowingArray<SY_CAI_BlackboardPost*> locPosts(10, 10);
  CollectMessages(locPosts);
  for (const SY_CAI_MissionRequest& r : someRequests)
  {
    int locCount = 0;
    for (const SY_CAI_BlackboardPost* p : locPosts)
    {
      const SY_CAI_InterAiMissionMessage& m = p->myInterAiMissionMessage;
      if (IsTeamPost(m) && m.myAINumber != myCommanderAIData->myAINumber && !m.myActiveFlag &&
          m.myMissionType == aKind && m.myTargetType == SY_CAI_VICTORYLOCATION && m.myTargetKey == r.myTarget)
        ++locCount;
    }
    anOut.Add(locCount);
  }
}

// Returns the first active team message on the location, without leaving out this AI's own. If
// there is none it gives AI and platoon 1000 and an estimate of now + 10. That estimate passes the
// window check in GenerateCommandPointBackupMissions, so the backup then carries now + 10 and not
// 0.
SY_CAI_MissionRequest SY_CAI_MilitaryBrain::GetActiveTeamMissionOnCommandPoint(int aVictoryLocation) const
{
  CAI_GrowingArray<SY_CAI_BlackboardPost*> locPosts(10, 10);
  CollectMessages(locPosts);
  for (const SY_CAI_BlackboardPost* p : locPosts)
  {
    const SY_CAI_InterAiMissionMessage& m = p->myInterAiMissionMessage;
    if (m.myActiveFlag && IsTeamPost(m) && m.myTargetType == SY_CAI_VICTORYLOCATION &&
        m.myTargetKey == aVictoryLocation)
    {
      // Holds because of the order of steps in the caller. A location whose active message asks
      // for backup has had its backup post from the request rounds, and
      // HasBackupMissionOnCommandPoint skips it before this query is made. Calling this ahead of
      // those rounds could trip the assertion.
      CAI_ASSERT_TEXT(m.myNeedBackup == false, "posts[i].myInterAiMissionMessage.myNeedBackup==false");
      return SY_CAI_MissionRequest{aVictoryLocation, m.myAINumber, m.myPlatoonID, m.myETA, m.myMissionType};
    }
  }
  return SY_CAI_MissionRequest{aVictoryLocation, 1000, 1000, Now() + 10.0f, -1};
}

// Lists locations where another AI of the team has an active mission. This AI's own are left out,
// because the command point generator drops the listed locations and would otherwise drop those
// this AI is working on. A location can be listed twice, which matters neither to a membership
// test nor to the artillery search, where a group once taken has left the list.
void SY_CAI_MilitaryBrain::GetCommandPointsTakenByTeamMates(CAI_GrowingArray<int>& anOut) const
{
  anOut.RemoveAll();
  CAI_GrowingArray<SY_CAI_BlackboardPost*> locPosts(10, 10);
  CollectMessages(locPosts);
  for (const SY_CAI_BlackboardPost* p : locPosts)
  {
    const SY_CAI_InterAiMissionMessage& m = p->myInterAiMissionMessage;
    if (m.myActiveFlag && IsTeamPost(m) && m.myAINumber != myCommanderAIData->myAINumber &&
        m.myTargetType == SY_CAI_VICTORYLOCATION)
      anOut.Add(m.myTargetKey);
  }
}

// Looks at the team and the request alone, not at the active flag or the target type, so a key
// listed here need not name a victory location.
void SY_CAI_MilitaryBrain::GetTacticalAidRequestTargets(CAI_GrowingArray<int>& anOut) const
{
  anOut.RemoveAll();
  CAI_GrowingArray<SY_CAI_BlackboardPost*> locPosts(10, 10);
  CollectMessages(locPosts);
  for (const SY_CAI_BlackboardPost* p : locPosts)
  {
    const SY_CAI_InterAiMissionMessage& m = p->myInterAiMissionMessage;
    if (IsTeamPost(m) && m.myNeedTacticalAid)
      anOut.Add(m.myTargetKey);
  }
}

// The target type is tested before the union is read. Backup posts on enemy groups have the same
// mission type but keep unit ids in the bytes of the location number, and could otherwise match by
// chance.
bool SY_CAI_MilitaryBrain::HasBackupMissionOnCommandPoint(const CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts,
                                                          int aVictoryLocation)
{
  for (const SY_CAI_BlackboardPost& p : somePosts)
    if (p.myMission.myMissionType == SY_CAI_BACKUP && p.myMission.myTargetType == SY_CAI_VICTORYLOCATION &&
        p.myMission.myTarget.myVictoryLocationNumber == aVictoryLocation)
      return true;
  return false;
}

// ---- The pass -----------------------------------------------------------------------------------

void SY_CAI_MilitaryBrain::GenerateMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts, float aDesperation,
                                            int aTotalMissions)
{
  // The order of the calls matters. Command point missions come first because they yield the
  // weight and priority that the hold missions are scaled from. Backup follows both, because it
  // reads the list so far and fills it up to aTotalMissions. The generators after it add their
  // posts without regard to the total, so the list can end up longer.
  const bool* a = myCommanderAIData->myAllowedMissions;
  // Used as they stand when the command point generator is not run: a hold on a victory location
  // then gets 2 * 1 = 2, and one on another place 1.5. When the generator runs it resets both to 0
  // first.
  float locWeight = 1;
  float locPriority = 1;
  // One of the three flags is enough to run the generator, which does not look at them again and
  // handles all three kinds.
  if (a[SY_CAI_CAPTURE_MISSIONS] || a[SY_CAI_BREAK_MISSIONS] || a[SY_CAI_DEFEND_MISSIONS])
    GenerateCommandPointMissions(somePosts, aDesperation, locWeight, locPriority);
  const int locRole = myCommanderAIData->myAIRoleType;
  if ((locRole == 0 || locRole == 1) && a[SY_CAI_REQUEST_MISSIONS] && a[SY_CAI_HOLDAREA_MISSIONS])
  {
    GenerateStrategicMapHoldMissions(somePosts, aDesperation, locWeight, locPriority);
    if (myCommanderAIData->myIsSinglePlayerGame)
      GenerateSinglePlayerHoldMissions(somePosts, aDesperation, locWeight, locPriority);
  }
  if (a[SY_CAI_BACKUP_MISSIONS])
    GenerateCommandPointBackupMissions(somePosts, aDesperation, aTotalMissions);
  // An AI of role 2 gets here with request missions alone, so it can answer artillery orders even
  // when its fire support flag is off.
  if (a[SY_CAI_FIRESUPPORT_MISSIONS] ||
      (myCommanderAIData->myAIRoleType == 2 && a[SY_CAI_REQUEST_MISSIONS]))
    GenerateFireSupportMissions(somePosts, aDesperation);
  if (a[SY_CAI_ANTIAIR_MISSIONS])
    GenerateAntiAirMissions(somePosts, aDesperation);
  if (a[SY_CAI_HEALING_MISSIONS])
    GenerateHealingMissions(somePosts);
  if (a[SY_CAI_AIRESCORT_MISSIONS])
    GenerateAirEscortMissions(somePosts, aDesperation);
  if (a[SY_CAI_ENEMYGROUP_MISSIONS] && !myCommanderAIData->myIsSinglePlayerGame)
    GenerateEnemyGroupMissions(somePosts, myCommanderAIData->myEnemyGroups, false);
  if (a[SY_CAI_ENEMYGROUPBACKUP_MISSIONS] && !myCommanderAIData->myIsSinglePlayerGame)
    GenerateEnemyGroupBackupMissions(somePosts);
}

// ---- Enemy groups --------------------------------------------------------------------------------

void SY_CAI_MilitaryBrain::GetTeamEnemyGroupTargets(CAI_GrowingArray<int>& anOut) const
{
  anOut.RemoveAll();
  CAI_GrowingArray<SY_CAI_BlackboardPost*> locPosts(10, 10);
  CollectMessages(locPosts);
  for (const SY_CAI_BlackboardPost* p : locPosts)
  {
    const SY_CAI_InterAiMissionMessage& m = p->myInterAiMissionMessage;
    if (m.myActiveFlag && IsTeamPost(m) && m.myTargetType == SY_CAI_ENEMYGROUP)
      anOut.Add(m.myTargetKey);
  }
}

void SY_CAI_MilitaryBrain::GenerateEnemyGroupBackupMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts)
{
  // The board names an enemy group by the id of a unit, so the group has to be looked up again. An
  // id for which no group is found is dropped. Two messages that lead to the same group give two
  // backup posts.
  CAI_GrowingArray<int> locIds(5, 5);
  GetTeamEnemyGroupTargets(locIds);
  CAI_GrowingArray<SY_CAI_EnemyGroup*> locGroups(5, 5);
  for (int id : locIds)
  {
    if (SY_CAI_EnemyGroup* g = myCommanderAIData->FindEnemyGroupOfUnit(id))
      locGroups.Add(g);
  }
  if (locGroups.Count() > 0)
    GenerateEnemyGroupMissions(somePosts, locGroups, true);
}

void SY_CAI_MilitaryBrain::GenerateEnemyGroupMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts,
                                                      const CAI_GrowingArray<SY_CAI_EnemyGroup*>& someGroups,
                                                      bool aBackupFlag)
{
  SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  // The strongest group of the list passed in is the measure for the others. For backup that list
  // holds just the groups the team is on, so a group can have a larger share there than in the
  // attack pass.
  float locStrongest = 0;
  for (SY_CAI_EnemyGroup* g : someGroups)
    locStrongest = std::max(locStrongest, g->GetTotalStrength());
  // Below a slider of 0.75 the willingness is divided by ten times the strength cap plus one: with
  // a cap of 2, a willingness of 1 becomes 1 / 21, about 0.048. The undivided willingness is a
  // factor of the order weight as well, so it counts twice in the result.
  float locDomination = d.myEnemyGroupAttackWillingness;
  if (d.myOffensiveSlider < 0.75f)
    locDomination = d.myEnemyGroupAttackWillingness / (10.0f * d.myParameters.myStrengthFactorCap + 1.0f);
  CAI_ASSERT_TEXT(locDomination > 0.0f, "dominationFactor>0.0f");
  const int locOwn = d.myOwnVictoryLocations.Count();
  // Own locations against own and enemy ones, with the neutral ones left out: 3 own and 1 enemy
  // give 0.75. The floor of 0.1 keeps the weights from dropping to 0 when no location is owned.
  float locRatio = (float)locOwn / (float)std::max(1, locOwn + d.myEnemyVictoryLocations.Count());
  if (locRatio < 0.1f)
    locRatio = 0.1f;
  CAI_ASSERT_TEXT(locRatio <= 1.0f, "cpRatio<=1.0");
  const float q = d.myAverageVLAPsPerSecond;
  // The average is a divisor, so 0 or less falls back to 20000, the result for an average of 1.
  const float locY = q > 0 ? 20000.0f / q : 20000.0f;
  float locWorld[2] = {0, 0};
  d.GetWorldSize(locWorld);
  const float locWorldLength = std::sqrt(locWorld[0] * locWorld[0] + locWorld[1] * locWorld[1]);
  const bool locSupport = d.myAIRoleType == 2;
  const SYCO_Map* locMap = SYCO_Map::GetInstance();

  for (SY_CAI_EnemyGroup* g : someGroups)
  {
    // Role 2 takes only groups with an air unit, and from these only the units whose targetting
    // type is 0. The assertion after the member loop needs the two tests to agree.
    if (locSupport && !g->HasAirUnit())
      continue;
    SY_CAI_BlackboardPost locPost = NewMission(myNextMissionID);
    SY_CAI_MissionDataSet& m = locPost.myMission;
    m.myMissionType = aBackupFlag ? SY_CAI_BACKUP : SY_CAI_ATTACK;
    const float locFactor = aBackupFlag ? 0.8f : 1.0f;
    m.myTargetType = SY_CAI_ENEMYGROUP;
    int locIds = 0;
    for (const SY_CAI_GameUnit* u : g->myGroupMembers)
    {
      // Ids are written straight into the fixed array and not through SetObjectIDs, so the limit
      // of 180 has to be kept here. Members beyond it are dropped without a log entry.
      if (locIds >= SY_CAI_MissionDataSet::MAX_OBJECT_IDS)
        break;
      if (locSupport && u->GetTargettingType() != 0)
        continue;
      m.myTarget.myObjectIDs[locIds++] = (uint16_t)u->GetId();
    }
    if (locSupport)
      CAI_ASSERT_TEXT(locIds > 0, "debug>0");
    m.myTarget.myNrOfObjectIDs = locIds;

    float x, z, r;
    g->GetCentreAndRadius(x, z, r);
    // Without a map instance the point lies at height 0, and this height enters the
    // three-dimensional distance to the locations below.
    const KC_Vector3f p(x, locMap ? locMap->GetInvisibleY(x, z) : 0.0f, z);
    PlaceFactors f = FactorsAt(d, p);
    // The group's own extent, not the awareness radius.
    float locSeen = 0;
    if (const SY_CAI_ScoutMap* locScout = d.GetScoutMap())
      locSeen = locScout->GetAverageValue(p, r);
    const float locBase = d.myAwarnessModifierBase;
    // The formula of FactorsAt over the group's radius; this value is used for the mission, and
    // f.myArea is not.
    const float locArea = locBase != 0 ? (locBase - locSeen) / locBase : 1.0f;

    // The nearest victory location: neutral, then own, then enemy.
    const SY_CAI_Zone* locNearest = nullptr;
    float locNearestDistance = 0;
    for (const CAI_GrowingArray<SY_CAI_Zone*>* l :
         {&d.myNeutralVictoryLocations, &d.myOwnVictoryLocations, &d.myEnemyVictoryLocations})
    {
      for (const SY_CAI_Zone* v : *l)
      {
        const float dx = v->myPosition.x - p.x;
        const float dy = v->myPosition.y - p.y;
        const float dz = v->myPosition.z - p.z;
        const float locDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The strict comparison keeps the earlier location on a tie, so at equal distance a
        // neutral one wins over an own one, and an own one over an enemy one.
        if (!locNearest || locDistance < locNearestDistance)
        {
          locNearest = v;
          locNearestDistance = locDistance;
        }
      }
    }
    const float locShare = locStrongest > 0 ? g->GetTotalStrength() / locStrongest : 0.0f;
    // Strength share minus the distance to the nearest location as a part of the map diagonal: a
    // share of 0.8 at a quarter of the diagonal gives about 0.55. A weak group far out can fall
    // below 0, for instance 0.1 - 0.5 = -0.4, and its order weight can then be negative too. The
    // added 1 rules out a division by zero.
    const float locRelevance = locShare - (locNearest ? locNearestDistance : 0.0f) / (locWorldLength + 1.0f);
    for (int t = 0; t < 3; ++t)
      m.myEnemyGroupStrengths[t] = g->GetStrengthAgainst(t);
    m.myOrderPriority = locNearest ? locNearest->myOrderImportance : 1.0f;
    m.myDesperationFactor = 1;
    m.myIsObjectiveFlag = false;
    m.myAreaFactor = locArea;
    m.myFrontLineFactor = (1.0f + 0.02f * f.myFriendly) / (1.0f + 0.02f * f.myEnemy);
    // The relevance takes the place of the neutral 1 that NewMission set, and is also the first
    // factor of the order weight.
    m.myTerrainFactor = locRelevance;
    m.myOpponentActivityFactor = f.myActivity;
    m.myOrderWeight = locRelevance * locArea * locFactor * locRatio * locDomination * locY *
                      d.myEnemyGroupAttackWillingness * f.myActivity / (1.0f + 0.02f * f.myEnemy);
    somePosts.Add(locPost);
  }
}

void SY_CAI_MilitaryBrain::GetFireSupportRequestPositions(CAI_GrowingArray<KC_Vector2f>& anOut) const
{
  anOut.RemoveAll();
  CAI_GrowingArray<SY_CAI_BlackboardPost*> locPosts(10, 10);
  CollectMessages(locPosts);
  for (const SY_CAI_BlackboardPost* p : locPosts)
  {
    const SY_CAI_InterAiMissionMessage& m = p->myInterAiMissionMessage;
    if (m.myActiveFlag && IsTeamPost(m) && m.myNeedFireSupport)
      anOut.Add(KC_Vector2f(m.myFireSupportX, m.myFireSupportZ));
  }
}

void SY_CAI_MilitaryBrain::GetArtilleryTargetCandidates(CAI_GrowingArray<KC_Vector2f>& somePositions,
                                                        CAI_GrowingArray<float>& someFitness) const
{
  const SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  const SY_CAI_MilitaryBrain_Parameters& p = d.myParameters;
  // Enemy groups worth a barrage: in forest, or seen lately and not all air.
  CAI_GrowingArray<SY_CAI_EnemyGroup*> locGroups(10, 10);
  // The forest test stands by itself: a group with a forest unit is a candidate even if it has not
  // been seen lately or is all air.
  for (SY_CAI_EnemyGroup* g : d.myEnemyGroups)
    if (g->HasForestUnit() || (g->WasSeenRecently(Now()) && !g->IsAllAir()))
      locGroups.Add(g);
  const int locCount = locGroups.Count();
  // Lists one group as a target if its speed class is wanted, and takes it out of locGroups, so
  // that the later pass cannot list it again with a lower fitness. A refused group stays in the
  // list, which the assertions below count on. Position and fitness are added together to keep the
  // two output arrays parallel.
  const auto locTake = [&](int anIndex, float aSlowFitness, float aFastFitness) {
    SY_CAI_EnemyGroup* g = locGroups[anIndex];
    const bool locSlow = g->GetMeanSpeed() < 5.0f;
    if (locSlow ? !p.myArtilleryTargetSlowTargets : !p.myArtilleryTargetFastTargets)
      return;
    float x, z;
    g->GetCentre(x, z);
    somePositions.Add(KC_Vector2f(x, z));
    someFitness.Add(locSlow ? aSlowFitness : aFastFitness);
    locGroups.RemoveCyclicAtIndex(anIndex);
  };
  // Near the locations team-mates have taken, first.
  CAI_GrowingArray<int> locTaken(5, 5);
  GetCommandPointsTakenByTeamMates(locTaken);
  for (int id : locTaken)
  {
    const SY_CAI_Zone* v = d.FindVictoryLocation(id);
    if (!v)
      continue;
    // Runs downwards because locTake may remove the element at i. Near a taken location slow
    // groups get 1.5 and fast ones 0.8, against 1.0 and 0.5 in the pass over the rest.
    for (int i = locGroups.Count() - 1; i >= 0; --i)
    {
      float x, z;
      locGroups[i]->GetCentre(x, z);
      const float dx = x - v->myPosition.x;
      const float dz = z - v->myPosition.z;
      if (std::sqrt(dx * dx + dz * dz) < p.myArtilleryBarrageAreaRadius)
        locTake(i, 1.5f, 0.8f);
    }
  }
  for (int i = locGroups.Count() - 1; i >= 0; --i)
    locTake(i, 1.0f, 0.5f);
  // With both speed classes wanted the second pass takes whatever is left, so the list must be
  // empty. With neither wanted, nothing may have been removed.
  if (p.myArtilleryTargetSlowTargets && p.myArtilleryTargetFastTargets && p.myArtilleryTargetBlindEnemyPerimiterPoints)
    CAI_ASSERT_TEXT(locGroups.Count() == 0, "enemies.Count()==0");
  if (!p.myArtilleryTargetSlowTargets && !p.myArtilleryTargetFastTargets && !p.myArtilleryTargetBlindEnemyPerimiterPoints)
    CAI_ASSERT_TEXT(locGroups.Count() == locCount, "enemies.Count()==count");
  if (!p.myArtilleryTargetBlindEnemyPerimiterPoints)
    return;
  // Perimeter points of neutral locations held by another team that no
  // visible enemy stands near.
  for (const SY_CAI_Zone* v : d.myNeutralVictoryLocations)
  {
    // At most one point per location is used. The loop has no break, so it is the last one held by
    // another team. Points with owner 0 do not count as held.
    const SY_CAI_MiniZone* locPoint = nullptr;
    for (const SY_CAI_MiniZone* z : v->myMiniZones)
      if (z->myOwnerTeam != 0 && z->myOwnerTeam != myTeam)
        locPoint = z;
    if (!locPoint)
      continue;
    bool locSeen = false;
    for (const SY_CAI_GameUnit* u : d.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY))
    {
      const float dx = u->GetPosition().x - locPoint->myPosition.x;
      const float dz = u->GetPosition().z - locPoint->myPosition.z;
      // Compares squares, which saves the root: an enemy 30 by 30 away gives 1800, under 2500, and
      // rules the point out.
      locSeen = locSeen || dx * dx + dz * dz < 50.0f * 50.0f;
    }
    if (!locSeen)
    {
      somePositions.Add(KC_Vector2f(locPoint->myPosition.x, locPoint->myPosition.z));
      someFitness.Add(1.0f);
    }
  }
}

void SY_CAI_MilitaryBrain::GenerateFireSupportMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts,
                                                       float /*aDesperation*/)
{
  const SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  const CAI_GrowingArray<SY_CAI_Simple_Zone>& locZones = d.myParameters.myAllowedArtilleryZones;
  // Builds the post for requests, candidates and orders alike, so the three share the zone rule
  // and the weighing. In a single-player game with zones listed, a point outside all of them
  // yields no post. An empty zone list sets no limit, and outside single-player the list is not
  // looked at.
  auto Add = [&](float anX, float aZ, float aFitness, int anOrderId) {
    if (d.myIsSinglePlayerGame && locZones.Count() > 0)
    {
      bool locInside = false;
      for (const SY_CAI_Simple_Zone& z : locZones)
        locInside = locInside || (anX - z.myX) * (anX - z.myX) + (aZ - z.myZ) * (aZ - z.myZ) <= z.myRadius * z.myRadius;
      if (!locInside)
        return;
    }
    const KC_Vector3f p(anX, 0, aZ);
    const PlaceFactors f = FactorsAt(d, p);
    // Evaluated from left to right this is 1 / ((1 + 0.02 * g) * (1 + 0.02 * n)). With 50 tiles
    // for both it gives 1 / (2 * 2) = 0.25, and a larger value of either lowers it.
    const float locFront = 1.0f / (1.0f + 0.02f * f.myFriendly) * 1.0f / (1.0f + 0.02f * f.myEnemy);
    const float locEnemy = d.GetEnemyGroupStrengthNear(300.0f, anX, aZ);
    SY_CAI_BlackboardPost locPost = NewMission(myNextMissionID);
    SY_CAI_MissionDataSet& m = locPost.myMission;
    m.myMissionType = SY_CAI_FIRE_SUPPORT;
    m.myTargetType = SY_CAI_AREA;
    m.myTarget.myAreaPosition = {anX, aZ};
    m.myTarget.myAreaRadius = 100;
    m.myOrderPriority = 1;
    m.myDesperationFactor = 1;
    m.myAreaFactor = f.myArea;
    m.myFrontLineFactor = locFront;
    m.myOpponentActivityFactor = f.myActivity;
    // The enemy strength is a plain factor, so where it is 0 the post is still added, but with
    // weight 0.
    m.myOrderWeight = aFitness * locFront * f.myActivity * locEnemy;
    m.myStrategicMapOrderId = anOrderId;
    somePosts.Add(locPost);
  };
  if (!d.myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS])
  {
    CAI_GrowingArray<KC_Vector2f> locRequests(5, 5);
    GetFireSupportRequestPositions(locRequests);
    // The y of these flat vectors holds the map's z, for requests, candidates and order positions
    // alike.
    for (const KC_Vector2f& r : locRequests)
      Add(r.x, r.y, 1.0f, -1);
    CAI_GrowingArray<KC_Vector2f> locCandidates(5, 5);
    CAI_GrowingArray<float> locFitness(5, 5);
    GetArtilleryTargetCandidates(locCandidates, locFitness);
    CAI_ASSERT_TEXT(locCandidates.Count() == locFitness.Count(), "candidatesList.Count()==candidatesListFitness.Count()");
    for (int i = 0; i < locCandidates.Count(); ++i)
      Add(locCandidates[i].x, locCandidates[i].y, locFitness[i], -1);
  }
  // Orders are served under the request-only flag too, which cuts out just the two sources above.
  // The order's id goes into the mission, where the other sources pass -1.
  if (d.myAllowedMissions[SY_CAI_REQUEST_MISSIONS])
    for (const SY_CAI_StrategicMap_Order* o : d.myStrategicMapOrders)
      if (o->myOrderType == ZAVO_Request::REQ_NEEDARTILLERY)
        Add(o->myPosition.x, o->myPosition.y, 1.0f, o->myOrderId);
}

void SY_CAI_MilitaryBrain::GenerateAntiAirMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts,
                                                   float aDesperation)
{
  GenerateAirCoverMissions(somePosts, aDesperation, true);
}

void SY_CAI_MilitaryBrain::GenerateAirEscortMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts,
                                                     float aDesperation)
{
  GenerateAirCoverMissions(somePosts, aDesperation, false);
}

// Makes anti-air and air escort missions from the same team requests. The two differ in the kind
// of order they answer, in the mission type, and in the factor for enemy flyers, which is applied
// for anti-air only.
void SY_CAI_MilitaryBrain::GenerateAirCoverMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts,
                                                    float aDesperation, bool anAntiAir)
{
  const SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  const float locNow = Now();
  // The team's requests for air cover, then the orders asking for it, each
  // on the victory location nearest to the order.
  CAI_GrowingArray<SY_CAI_MissionRequest> locEntries(5, 5);
  CAI_GrowingArray<int> locOrders(5, 5);
  GetSupportRequests(SY_CAI_AIR_ESCORT, locEntries);
  // locOrders runs parallel to locEntries and tells where an entry comes from: -1 for a team
  // request, else the index in myStrategicMapOrders. An entry added to one array needs its partner
  // in the other.
  for (int i = 0; i < locEntries.Count(); ++i)
    locOrders.Add(-1);
  const int locOrderKind = anAntiAir ? ZAVO_Request::REQ_NEEDANTIAIR : ZAVO_Request::REQ_NEEDAIRSUPPORT;
  for (int i = 0; i < d.myStrategicMapOrders.Count(); ++i)
  {
    const SY_CAI_StrategicMap_Order& o = *d.myStrategicMapOrders[i];
    if (o.myOrderType != locOrderKind)
      continue;
    const SY_CAI_Zone* v = d.GetVictoryLocationClosestToPosition(o.myPosition.x, o.myPosition.y);
    if (!v)
      continue;
    // An order has no platoon behind it, so AI and platoon are -1. The estimate of now + 9 meets
    // the assertion in the loop below even at time 0.
    locEntries.Add(SY_CAI_MissionRequest{v->myId, -1, -1, locNow + 9.0f, -1});
    locOrders.Add(i);
  }
  // Team-mates' air-escort missions share the work.
  CAI_GrowingArray<int> locCounts(5, 5);
  CountTeamMissionsOnTargets(locEntries, SY_CAI_AIR_ESCORT, locCounts);
  const float locAll = (float)std::max(1, CountVictoryLocations(d));
  // Share of the locations that are not owned: 3 neutral and 2 enemy out of 10 give 0.5, and with
  // a bonus of 1 the value is multiplied by 1.5. Since locAll is at least 1, a map without
  // locations does not divide by zero.
  const float r = (d.myEnemyVictoryLocations.Count() + d.myNeutralVictoryLocations.Count()) / locAll;
  for (int i = 0; i < locEntries.Count(); ++i)
  {
    const SY_CAI_MissionRequest& e = locEntries[i];
    const SY_CAI_Zone* v = d.FindVictoryLocation(e.myTarget);
    if (!v)
      continue;
    CAI_ASSERT_TEXT(e.myETA > 1 && e.myETA < 10000000.0f, "1<ETA<10000000");
    const PlaceFactors f = FactorsAt(d, v->myPosition);
    float locAir = 1.0f;
    if (anAntiAir)
    {
      CAI_GrowingArray<SY_CAI_GameUnit*> locFlyers(5, 5);
      d.GetAirEnemiesNear(v->myPosition.x, v->myPosition.z, locFlyers);
      // Starts at 0.1 and not at 0, so an anti-air mission keeps a small weight while no enemy
      // flyer is near.
      locAir = 0.1f;
      for (const SY_CAI_GameUnit* u : locFlyers)
        locAir += SY_CAI_Platoon::GetStrength(*u);
    }
    float locValue = (d.myNeutralVLMaxBonus * r + 1.0f) * d.myNeutralVLBaseValue * v->myWeight * locAir * f.myArea;
    // A zero average skips the division and, with it, the factor for the number of perimeter
    // points.
    if (myCommanderAIData->myAverageVLAPsPerSecond != 0)
      locValue = locValue / myCommanderAIData->myAverageVLAPsPerSecond * v->myMiniZones.Count();
    const float locFront = 1.0f / (1.0f + 0.02f * f.myEnemy);

    SY_CAI_BlackboardPost locPost = NewMission(myNextMissionID);
    SY_CAI_MissionDataSet& m = locPost.myMission;
    float locBonus = 1.0f;
    if (locOrders[i] != -1)
    {
      const SY_CAI_StrategicMap_Order& o = *d.myStrategicMapOrders[locOrders[i]];
      m.myStrategicMapOrderId = o.myOrderId;
      m.myHelpPosition = {o.myPosition.x, o.myPosition.y};
      // Twice as much when the sender asked for the help of this AI's kind.
      locBonus = o.myWantedRoleHelp == 1 ? 4.0f : 2.0f;
    }
    else
    {
      // These -1 values are what the mission carries when there is no shared board or no
      // communication subject on it.
      float x = -1;
      float z = -1;
      int locUnit = -1;
      if (SY_CAI_Blackboard* locShared = Shared())
        if (locShared->FindSubject(SY_CAI_INTER_AI_COMMUNICATION_POST))
          locShared->FindCommunicationPost(myTeam, e.myTarget, x, z, locUnit);
      m.myHelpPosition = {x, z};
      m.myHelpPostValue = locUnit;
    }
    m.myMissionType = anAntiAir ? SY_CAI_ANTI_AIR : SY_CAI_AIR_ESCORT;
    m.myTargetType = SY_CAI_VICTORYLOCATION;
    m.myTarget.myVictoryLocationNumber = v->myId;
    m.myOrderPriority = v->myOrderImportance;
    m.myDesperationFactor = aDesperation;
    m.myActiveAIId = e.myAI;
    m.myActivePlatoonId = e.myPlatoon;
    m.myActivePlatoonETA = e.myETA;
    m.myAreaFactor = f.myArea;
    m.myFrontLineFactor = locFront;
    m.myOpponentActivityFactor = f.myActivity;
    // Team-mates on the same job divide the weight: the divisor is 1 with none, 3 with one and 5
    // with two. An order with bonus 2 and one team-mate thus ends at two thirds of the plain
    // weight.
    m.myOrderWeight = locBonus * locValue * f.myActivity * locFront / (2.0f * locCounts[i] + 1.0f);
    somePosts.Add(locPost);
  }
}

void SY_CAI_MilitaryBrain::GenerateHealingMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts)
{
  const SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  // Healing is made from team requests alone and no order is read here, so under the request-only
  // flag there is nothing to do.
  if (d.myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS])
    return;
  CAI_GrowingArray<SY_CAI_MissionRequest> locRequests(5, 5);
  CAI_GrowingArray<int> locCounts(5, 5);
  GetSupportRequests(SY_CAI_HEALING, locRequests);
  // Team-mates' backup missions on the same location share the work.
  CountTeamMissionsOnTargets(locRequests, SY_CAI_BACKUP, locCounts);
  for (int i = 0; i < locRequests.Count(); ++i)
  {
    const SY_CAI_MissionRequest& r = locRequests[i];
    const SY_CAI_Zone* v = d.FindVictoryLocation(r.myTarget);
    if (!v)
      continue;
    CAI_ASSERT_TEXT(r.myETA > 1 && r.myETA < 10000000.0f, "1<ETA<10000000");
    const PlaceFactors f = FactorsAt(d, v->myPosition);
    const float locFront = 1.0f / (1.0f + 0.02f * f.myFriendly) * 1.0f / (1.0f + 0.02f * f.myEnemy);
    const float locEnemy = d.GetEnemyGroupStrengthNear(300.0f, v->myPosition.x, v->myPosition.z);
    const float locTeam = 1.0f / (2.0f * locCounts[i] + 1.0f);
    SY_CAI_BlackboardPost locPost = NewMission(myNextMissionID);
    SY_CAI_MissionDataSet& m = locPost.myMission;
    m.myMissionType = SY_CAI_HEALING;
    m.myTargetType = SY_CAI_VICTORYLOCATION;
    m.myTarget.myVictoryLocationNumber = v->myId;
    // Priority and desperation are fixed at 1, so neither the zone's importance nor the
    // desperation of the pass affects healing, unlike air cover.
    m.myOrderPriority = 1;
    m.myDesperationFactor = 1;
    m.myActiveAIId = r.myAI;
    m.myActivePlatoonId = r.myPlatoon;
    m.myActivePlatoonETA = r.myETA;
    m.myAreaFactor = f.myArea;
    m.myFrontLineFactor = locFront;
    m.myOpponentActivityFactor = f.myActivity;
    // Where the enemy strength near the location is 0 the weight is 0, though the post is still
    // added.
    m.myOrderWeight = locFront * f.myActivity * locEnemy * locTeam;
    somePosts.Add(locPost);
  }
}

void SY_CAI_MilitaryBrain::GenerateCommandPointMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts,
                                                        float aDesperation, float& anOutWeight, float& anOutPriority)
{
  const SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  const int locOwnPoints = CountPerimeterPoints(d.myOwnVictoryLocations);
  const int locEnemyPoints = CountPerimeterPoints(d.myEnemyVictoryLocations);
  // Counts perimeter points, not locations: 6 own and 14 enemy points give 0.3. Points of neutral
  // locations are left out, and the floor of 0.1 covers a side that owns none.
  float locCpRatio = (float)locOwnPoints / (float)std::max(1, locOwnPoints + locEnemyPoints);
  locCpRatio = std::max(0.1f, locCpRatio);
  CAI_ASSERT_TEXT(locCpRatio <= 1.0f, "cpRatio<=1.0");
  float locSlider = d.myOffensiveSlider;
  // Values near the middle snap to 0.5, so small shifts there do not move the balance between the
  // kinds. A slider of 0.65 and a ratio of 0.45 both become 0.5, and o is then sqrt(0.25) = 0.5.
  if (locSlider > 0.4f && locSlider < 0.7f)
    locSlider = 0.5f;
  if (locCpRatio > 0.4f && locCpRatio < 0.6f)
    locCpRatio = 0.5f;
  // Splits the interest between the kinds: capture and break values are multiplied by 1 - o,
  // defend values by o. The ratio lies between 0.1 and 1, so the assertions rest on the slider
  // being neither negative nor too large.
  const float o = std::sqrt(locCpRatio * locSlider);
  CAI_ASSERT_TEXT(o <= 1.0f, "offensiveSlider<=1.0f");
  CAI_ASSERT_TEXT(o >= 0.0f, "offensiveSlider>=0.0f");

  // Locations team-mates hold, and those the hold orders name (the hold
  // missions serve them).
  CAI_GrowingArray<int> locExcluded(5, 5);
  GetCommandPointsTakenByTeamMates(locExcluded);
  for (const SY_CAI_StrategicMap_Order* r : d.myStrategicMapOrders)
    if (IsHoldOrder(*r))
      if (const SY_CAI_Zone* z = d.GetVictoryLocationClosestToPosition(r->myPosition.x, r->myPosition.y))
        locExcluded.Add(z->myId);

  // Reset before the request-only return, so that the hold missions then get 1 from HoldValue and
  // not a multiple of the caller's starting values.
  anOutWeight = 0;
  anOutPriority = 0;
  if (d.myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS])
    return;

  const float locAll = (float)std::max(1, CountVictoryLocations(d));
  const float locNow = Now();
  // Sets what the three kinds share. The order weight is left to the loops, and the defend loop
  // replaces the area factor after the call.
  auto Fill = [&](SY_CAI_MissionDataSet& m, int aType, const SY_CAI_Zone& z, const PlaceFactors& f, float aFront) {
    m.myMissionType = aType;
    SetVictoryLocationTarget(m, z, aDesperation);
    m.myAreaFactor = f.myArea;
    m.myFrontLineFactor = aFront;
    m.myOpponentActivityFactor = f.myActivity;
    m.myActivePlatoonETA = locNow + 2000.0f;
    // Stays below the bound of now + 2100 in GenerateCommandPointBackupMissions. At time 100 the
    // mission carries 2100, under 2200, so a backup derived from it in the last step takes this
    // value over.
    m.myETA = locNow + 2000.0f;
  };

  for (const SY_CAI_Zone* v : d.myNeutralVictoryLocations)
  {
    if (Contains(locExcluded, v->myId))
      continue;
    CAI_ASSERT_TEXT(v->myMiniZones.Count() > 0, "neutralZone->myMiniZones.Count()>0");
    int locOwnHeld = 0;
    int locFoeHeld = 0;
    for (const SY_CAI_MiniZone* p : v->myMiniZones)
    {
      if (p->myOwnerTeam == myTeam)
        ++locOwnHeld;
      else if (p->myOwnerTeam != 0)
        ++locFoeHeld;
    }
    const float locPoints = (float)std::max(1, v->myMiniZones.Count());
    // Points held by this team raise the weight up to twofold, points held by others lower it down
    // to a third. With 4 points, 1 own and 2 foreign, the factors are 1.25 and 2, and the weight
    // is multiplied by 1.25 / 2 = 0.625.
    const float locOwn = locOwnHeld / locPoints + 1.0f;
    const float locFoe = 2.0f * locFoeHeld / locPoints + 1.0f;
    const PlaceFactors f = FactorsAt(d, v->myPosition);
    const float locValue = (d.myNeutralVLMaxBonus * d.myNeutralVictoryLocations.Count() / locAll + 1.0f) *
                           d.myNeutralVLBaseValue * v->myWeight * (1.0f - o) * f.myArea;
    // Limited to a half: up to 50 tiles from the enemy the factor stays 0.5, and at 150 tiles it
    // is 1 / 4. Without the lower bound of 2 a location right at the front would count double.
    const float locFront = 1.0f / std::max(2.0f, 1.0f + 0.02f * f.myEnemy);
    SY_CAI_BlackboardPost locPost = NewMission(myNextMissionID);
    Fill(locPost.myMission, SY_CAI_CAPTURE, *v, f, locFront);
    locPost.myMission.myOrderWeight = locFront / locFoe * f.myActivity * locValue * locOwn;
    somePosts.Add(locPost);
  }
  for (const SY_CAI_Zone* v : d.myEnemyVictoryLocations)
  {
    if (Contains(locExcluded, v->myId))
      continue;
    const PlaceFactors f = FactorsAt(d, v->myPosition);
    // Weighed like a neutral location but with the enemy bonus and base, and without the factors
    // for who holds the points.
    const float locValue = (d.myEnemyVLMaxBonus * d.myEnemyVictoryLocations.Count() / locAll + 1.0f) *
                           d.myEnemyVLBaseValue * v->myWeight * (1.0f - o) * f.myArea;
    const float locFront = 1.0f / std::max(2.0f, 1.0f + 0.02f * f.myEnemy);
    SY_CAI_BlackboardPost locPost = NewMission(myNextMissionID);
    Fill(locPost.myMission, SY_CAI_BREAK, *v, f, locFront);
    locPost.myMission.myOrderWeight = locFront * f.myActivity * locValue;
    somePosts.Add(locPost);
  }
  for (const SY_CAI_Zone* v : d.myOwnVictoryLocations)
  {
    if (Contains(locExcluded, v->myId))
      continue;
    const PlaceFactors f = FactorsAt(d, v->myPosition);
    const float locArea = f.myArea * o;
    // The weakest perimeter point decides. Points with 2 of 4 and 4 of 4 slots built have levels
    // 0.5 and 1, so the location gets 0.5. A point without slots has level 0 and so leaves the
    // defend value at its full size.
    float locLevel = 1.0f;
    for (int i = 0; i < v->myMiniZones.Count(); ++i)
    {
      const SY_CAI_MiniZone& p = *v->myMiniZones[i];
      const int locSlots = p.myFortificationIds.Count();
      const int locBuilt = d.CountAlliedFortificationsOfPoint(p);
      CAI_ASSERT_TEXT(std::max(1, locSlots) >= locBuilt, "maxNoofFort>=noofFort");
      const float locPointLevel = std::min(1.0f, (float)locBuilt / (float)std::max(1, locSlots));
      locLevel = i == 0 ? locPointLevel : std::min(locLevel, locPointLevel);
    }
    // A location with every slot built keeps 0.3 of its value, so its defend mission does not drop
    // to weight 0 for that reason.
    const float locValue = (d.myVLMaxBonus * d.myOwnVictoryLocations.Count() / locAll + 1.0f) * d.myVLBaseValue *
                           v->myWeight * std::max(0.3f, 1.0f - locLevel) * locArea;
    const float locFront = 1.0f / std::max(2.0f, 1.0f + 0.02f * f.myEnemy);
    SY_CAI_BlackboardPost locPost = NewMission(myNextMissionID);
    Fill(locPost.myMission, SY_CAI_DEFEND, *v, f, locFront);
    // Has to follow Fill, which stores the area factor without o.
    locPost.myMission.myAreaFactor = locArea;
    locPost.myMission.myOrderWeight = locFront * f.myActivity * locValue;
    somePosts.Add(locPost);
  }
  // Reads the whole list passed in, not just the posts added here, and leaves defend missions out.
  // Weight and priority are taken separately and may come from two different missions.
  for (const SY_CAI_BlackboardPost& p : somePosts)
  {
    if (p.myMission.myMissionType == SY_CAI_CAPTURE || p.myMission.myMissionType == SY_CAI_BREAK)
    {
      anOutWeight = std::max(anOutWeight, p.myMission.myOrderWeight);
      anOutPriority = std::max(anOutPriority, p.myMission.myOrderPriority);
    }
  }
}

// ---- Hold missions ------------------------------------------------------------------------------

void SY_CAI_MilitaryBrain::GenerateStrategicMapHoldMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts,
                                                            float aDesperation, float aWeight, float aPriority)
{
  const SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  if (!d.myAllowedMissions[SY_CAI_REQUEST_MISSIONS])
    return;
  // Orders near a victory location hold that location (the first order on
  // it counts); the others hold their place.
  CAI_GrowingArray<const SY_CAI_Zone*> locZones(5, 5);
  CAI_GrowingArray<int> locZoneOrders(5, 5);
  CAI_GrowingArray<const SY_CAI_StrategicMap_Order*> locPlaces(5, 5);
  // Two orders near one location make a single mission with the id of the first, which
  // locZoneOrders keeps at the same index as the zone. Orders away from a location are not merged,
  // so each of them gives its own mission.
  for (const SY_CAI_StrategicMap_Order* r : d.myStrategicMapOrders)
  {
    if (!IsHoldOrder(*r) || IsScriptHoldOrder(*r))
      continue;
    if (const SY_CAI_Zone* z = d.GetVictorylocationIfCloseToPosition(r->myPosition.x, r->myPosition.y))
    {
      bool locKnown = false;
      for (const SY_CAI_Zone* k : locZones)
        locKnown = locKnown || k == z;
      if (!locKnown)
      {
        locZones.Add(z);
        locZoneOrders.Add(r->myOrderId);
      }
    }
    else
      locPlaces.Add(r);
  }

  const float locZoneWeight = HoldValue(aWeight, 2.0f);
  const float locZonePriority = HoldValue(aPriority, 2.0f);
  for (int i = 0; i < locZones.Count(); ++i)
  {
    const SY_CAI_Zone& z = *locZones[i];
    const PlaceFactors f = FactorsAt(d, z.myPosition);
    SY_CAI_BlackboardPost locPost = NewMission(myNextMissionID);
    SY_CAI_MissionDataSet& m = locPost.myMission;
    m.myMissionType = SY_CAI_HOLD_AREA;
    m.mySubMissionType = SY_CAI_HOLD_AREA;
    SetVictoryLocationTarget(m, z, aDesperation);
    m.myOrderWeight = locZoneWeight;
    m.myOrderPriority = locZonePriority;
    m.myAreaFactor = f.myArea;
    m.myFrontLineFactor = 1.0f / std::max(2.0f, 1.0f + 0.02f * f.myEnemy);
    m.myOpponentActivityFactor = f.myActivity;
    m.myStrategicMapOrderId = locZoneOrders[i];
    somePosts.Add(locPost);
  }

  // The factor 1.5 against 2 ranks places below victory locations: a best weight of 0.8 gives 1.2
  // here and 1.6 there. Without a best weight both get 1.
  const float locPlaceWeight = HoldValue(aWeight, 1.5f);
  const float locPlacePriority = HoldValue(aPriority, 1.5f);
  for (const SY_CAI_StrategicMap_Order* r : locPlaces)
  {
    const PlaceFactors f = FactorsAt(d, KC_Vector3f(r->myPosition.x, 0, r->myPosition.y));
    SY_CAI_BlackboardPost locPost = NewMission(myNextMissionID);
    SY_CAI_MissionDataSet& m = locPost.myMission;
    m.myMissionType = SY_CAI_HOLD_AREA;
    m.mySubMissionType = SY_CAI_HOLD_AREA;
    m.myTargetType = SY_CAI_AREA;
    m.myTarget.myAreaPosition = {r->myPosition.x, r->myPosition.y};
    m.myTarget.myAreaRadius = r->myHoldAreaRadius;
    m.myOrderWeight = locPlaceWeight;
    m.myOrderPriority = locPlacePriority;
    m.myDesperationFactor = aDesperation;
    m.myAreaFactor = f.myArea;
    m.myFrontLineFactor = 1.0f / std::max(2.0f, 1.0f + 0.02f * f.myEnemy);
    m.myOpponentActivityFactor = f.myActivity;
    m.myStrategicMapOrderId = r->myOrderId;
    somePosts.Add(locPost);
  }
}

void SY_CAI_MilitaryBrain::GenerateSinglePlayerHoldMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts,
                                                            float aDesperation, float aWeight, float aPriority)
{
  const SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  if (!d.myAllowedMissions[SY_CAI_REQUEST_MISSIONS])
    return;
  if (!d.myIsSinglePlayerGame)
  {
    KC_ERROR("SY_CAI_MilitaryBrain::GenerateSinglePlayerHoldMissions(): not a single-player game (AI no: %i)",
             d.myAINumber);
    return;
  }
  // The loop has no break, so the last script hold order in the list is the one that counts, and a
  // call adds at most one mission.
  const SY_CAI_StrategicMap_Order* r = nullptr;
  for (const SY_CAI_StrategicMap_Order* o : d.myStrategicMapOrders)
    if (IsHoldOrder(*o) && IsScriptHoldOrder(*o))
      r = o;
  if (!r)
    return;

  const SY_CAI_Simple_Zone& locMoveArea = r->GetMoveAreaZone();
  // Both coordinates at -1 mark a move area that was not given; with just one of them at -1 it is
  // still taken as a place.
  const bool locHasMoveArea = !(locMoveArea.myX == -1.0f && locMoveArea.myZ == -1.0f);
  const bool locLine = r->mySpOrderType == SY_CAI_StrategicMap_Order::SP_ZONE_LINE;
  // A script order that reached the list without what its kind needs (a
  // restored save, say) holds nothing.
  if (!locLine && r->myKillZones.Count() == 0 && !locHasMoveArea)
  {
    KC_ERROR("SY_CAI_MilitaryBrain::GenerateSinglePlayerHoldMissions(): No killzones and no move areas are specified "
             "- at least one has to be specified! (AI no: %i)",
             d.myAINumber);
    return;
  }
  if (locLine && r->myMoveAreaStripes.Count() == 0)
  {
    KC_ERROR("SY_CAI_MilitaryBrain::GenerateSinglePlayerHoldMissions(): At least 1 Line has to be defined for "
             "mission SY_CAI_HOLD_SP_LINE (AI no: %i)",
             d.myAINumber);
    return;
  }
  // Refuses from 30 points on, so 29 is the longest line held. A longer one is dropped whole,
  // while surplus kill zones below are merely cut off.
  if (locLine && r->myMoveAreaStripes.Count() >= SY_CAI_MissionDataSet::MAX_MOVE_AREA_STRIPES)
  {
    KC_ERROR("SY_CAI_MilitaryBrain::GenerateSinglePlayerHoldMissions(): %i stripe points, at most %i are held (AI "
             "no: %i)",
             r->myMoveAreaStripes.Count(), int(SY_CAI_MissionDataSet::MAX_MOVE_AREA_STRIPES) - 1, d.myAINumber);
    return;
  }

  SY_CAI_BlackboardPost locPost = NewMission(myNextMissionID);
  SY_CAI_MissionDataSet& m = locPost.myMission;
  m.myMissionType = locLine ? SY_CAI_HOLD_SP_LINE : SY_CAI_HOLD_SP_AREA;
  m.myTargetType = SY_CAI_SP_HOLDAREA;
  // The order keeps its zones in another type, so they are copied field by field into circles. The
  // count is limited first, which keeps the loop inside the local array and leaves SetKillZones
  // nothing to cut, so the cut is logged here instead.
  SY_CAI_MissionDataSet::Circle locZones[SY_CAI_MissionDataSet::MAX_KILL_ZONES];
  const int locZoneCount = std::min(r->myKillZones.Count(), int(SY_CAI_MissionDataSet::MAX_KILL_ZONES));
  for (int i = 0; i < locZoneCount; ++i)
    locZones[i] = {r->myKillZones[i].myX, r->myKillZones[i].myZ, r->myKillZones[i].myRadius};
  if (r->myKillZones.Count() > locZoneCount)
    KC_ERROR("SY_CAI_MilitaryBrain::GenerateSinglePlayerHoldMissions(): %i kill zones, the first %i are held",
             r->myKillZones.Count(), locZoneCount);
  m.SetKillZones(locZones, locZoneCount);
  m.myMoveAreaZone = {locMoveArea.myX, locMoveArea.myZ, locMoveArea.myRadius};
  // The place where the factors are read. The first kill zone has precedence, then the first point
  // of a line, then the centre of the move area. The checks above make sure that one of them is
  // given, so the mark (-1, -1) is not used as a place.
  KC_Vector2f locReference(locMoveArea.myX, locMoveArea.myZ);
  if (locLine)
  {
    for (int i = 0; i < r->myMoveAreaStripes.Count(); ++i)
      m.myMoveAreaStripes[i] = {r->myMoveAreaStripes[i].x, r->myMoveAreaStripes[i].y};
    m.myNumberOfHoldAreaMoveAreaStripes = r->myMoveAreaStripes.Count();
    m.myMoveAreaStripesWidth = r->myMoveAreaStripesWidth;
    m.myUseSpreadOutPositions = r->myUseSpreadOutPositions;
    m.myUseHeightAdv = r->myUseHeightAdv;
    m.myUseFlanking = r->myUseFlanking;
    locReference = r->myMoveAreaStripes[0];
  }
  if (r->myKillZones.Count() > 0)
    locReference = KC_Vector2f(r->myKillZones[0].myX, r->myKillZones[0].myZ);
  const PlaceFactors f = FactorsAt(d, KC_Vector3f(locReference.x, 0, locReference.y));
  m.myOrderWeight = HoldValue(aWeight, 2.0f);
  m.myOrderPriority = HoldValue(aPriority, 2.0f);
  m.myDesperationFactor = aDesperation;
  m.myStrategicMapOrderId = r->myOrderId;
  m.myAreaFactor = f.myArea;
  m.myFrontLineFactor = 1.0f / std::max(2.0f, 1.0f + 0.02f * f.myEnemy);
  m.myOpponentActivityFactor = f.myActivity;
  somePosts.Add(locPost);
}

// ---- Backup on victory locations -------------------------------------------------------------------

void SY_CAI_MilitaryBrain::AddCommandPointBackup(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts,
                                                 const SY_CAI_Zone& aZone, float aDesperation, float aK, int anAI,
                                                 int aPlatoon, float anETA)
{
  // Shared by the request rounds and the later steps of GenerateCommandPointBackupMissions, which
  // differ in aK: at most 0.5 for a team request, 0.05 for the rest. The value is built from the
  // neutral bonus and base whoever owns the zone. The post is appended to somePosts, so a caller
  // should not use a reference into that list after the call.
  const SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  const PlaceFactors f = FactorsAt(d, aZone.myPosition);
  const float locAll = (float)std::max(1, CountVictoryLocations(d));
  const float r = (d.myNeutralVictoryLocations.Count() + d.myEnemyVictoryLocations.Count()) / locAll;
  float locValue = (d.myNeutralVLMaxBonus * r + 1.0f) * d.myNeutralVLBaseValue * aZone.myWeight * f.myArea;
  if (myCommanderAIData->myAverageVLAPsPerSecond != 0)
    locValue = locValue / myCommanderAIData->myAverageVLAPsPerSecond * aZone.myMiniZones.Count();
  const float locFront = 1.0f / (1.0f + 0.02f * f.myFriendly) * 1.0f / (1.0f + 0.02f * f.myEnemy);

  SY_CAI_BlackboardPost locPost = NewMission(myNextMissionID);
  SY_CAI_MissionDataSet& m = locPost.myMission;
  m.myMissionType = SY_CAI_BACKUP;
  m.myTargetType = SY_CAI_VICTORYLOCATION;
  m.myTarget.myVictoryLocationNumber = aZone.myId;
  // A quarter of the zone's importance, so by priority a backup ranks below a capture, break or
  // defend mission on the same location, which takes the importance in full.
  m.myOrderPriority = aZone.myOrderImportance * 0.25f;
  m.myDesperationFactor = aDesperation;
  m.myAreaFactor = f.myArea;
  m.myFrontLineFactor = locFront;
  m.myOpponentActivityFactor = f.myActivity;
  m.myOrderWeight = locFront * locValue * f.myActivity * aK;
  m.myActiveAIId = anAI;
  m.myActivePlatoonId = aPlatoon;
  m.myActivePlatoonETA = anETA;
  somePosts.Add(locPost);
}

void SY_CAI_MilitaryBrain::GenerateCommandPointBackupMissions(CAI_GrowingArray<SY_CAI_BlackboardPost>& somePosts,
                                                              float aDesperation, int aTotalMissions)
{
  const SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  if (d.myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS])
    return;
  const float locNow = Now();

  // 1 and 2: the team's requests for backup, a second round only while missions are wanted.
  CAI_GrowingArray<SY_CAI_MissionRequest> locRequests(5, 5);
  CAI_GrowingArray<int> locCounts(5, 5);
  GetSupportRequests(SY_CAI_BACKUP, locRequests);
  CountTeamMissionsOnTargets(locRequests, SY_CAI_BACKUP, locCounts);
  // The first round answers the requests even if the list grows past aTotalMissions; the second
  // repeats them until the total is reached. With 4 posts, 3 requests and a total of 8, the first
  // round makes 7, and the second adds one and returns.
  for (int round = 0; round < 2; ++round)
  {
    for (int i = 0; i < locRequests.Count(); ++i)
    {
      if (round == 1 && somePosts.Count() >= aTotalMissions)
        return;
      const SY_CAI_MissionRequest& r = locRequests[i];
      CAI_ASSERT_TEXT(r.myETA > 1 && r.myETA < 10000000.0f, "1<ETA<10000000");
      const SY_CAI_Zone* z = d.FindVictoryLocation(r.myTarget);
      if (!z)
        continue;
      // Gives 0.5 in all when no team-mate has a backup there and about 0.17 with one. It takes
      // five of them to fall below the 0.05 of the later steps, since 0.5 / 11 is about 0.045.
      const float locTeam = 1.0f / (2.0f * locCounts[i] + 1.0f);
      AddCommandPointBackup(somePosts, *z, aDesperation, 0.5f * locTeam, r.myAI, r.myPlatoon, r.myETA);
    }
  }
  if (somePosts.Count() >= aTotalMissions)
    return;

  // 3: backup for the capture, break and defend missions of the list.
  const int locListed = somePosts.Count();
  // The bound was taken before the loop because AddCommandPointBackup appends to the list being
  // walked. The kind is tested before the location number is read, since posts on areas or enemy
  // groups keep other data in those bytes.
  for (int i = 0; i < locListed && somePosts.Count() < aTotalMissions; ++i)
  {
    const SY_CAI_MissionDataSet& m = somePosts[i].myMission;
    if (!IsCommandPointMission(m.myMissionType) ||
        HasBackupMissionOnCommandPoint(somePosts, m.myTarget.myVictoryLocationNumber))
      continue;
    const SY_CAI_Zone* z = d.FindVictoryLocation(m.myTarget.myVictoryLocationNumber);
    if (z)
      AddCommandPointBackup(somePosts, *z, aDesperation, 0.05f, -1, -1, locNow + 20.0f);
  }

  // 4: every victory location without backup, neutral, then enemy, then own.
  const CAI_GrowingArray<SY_CAI_Zone*>* locLists[] = {&d.myNeutralVictoryLocations, &d.myEnemyVictoryLocations,
                                                     &d.myOwnVictoryLocations};
  for (const CAI_GrowingArray<SY_CAI_Zone*>* l : locLists)
  {
    for (const SY_CAI_Zone* z : *l)
    {
      // Tested before each location, so when few places are left the neutral locations, which come
      // first, get them.
      if (somePosts.Count() >= aTotalMissions)
        return;
      if (HasBackupMissionOnCommandPoint(somePosts, z->myId))
        continue;
      const SY_CAI_MissionRequest r = GetActiveTeamMissionOnCommandPoint(z->myId);
      // A team-mate's estimate far ahead (the board keeps up to 10000 s) is
      // no estimate for the backup.
      const float locETA = r.myETA > 1 && r.myETA < 2100 + locNow ? r.myETA : 0.0f;
      AddCommandPointBackup(somePosts, *z, aDesperation, 0.05f, r.myAI, r.myPlatoon, locETA);
    }
  }

  // 5: more backup on the victory locations of the list, sweep after sweep.
  // Hold missions on areas and single-player hold missions of the same pass
  // have no victory location and are passed over.
  auto TargetsVictoryLocation = [](const SY_CAI_MissionDataSet& m) {
    return m.myTargetType == SY_CAI_VICTORYLOCATION &&
           (IsCommandPointMission(m.myMissionType) || m.myMissionType == SY_CAI_BACKUP);
  };
  // Guards the loop below, which ends when the total is reached. With no post on a victory
  // location a sweep would add nothing and the loop would not end.
  bool locAny = false;
  for (const SY_CAI_BlackboardPost& p : somePosts)
    locAny = locAny || TargetsVictoryLocation(p.myMission);
  while (locAny && somePosts.Count() < aTotalMissions)
  {
    // A sweep walks the length the list had at its start, and what it adds is walked by the next
    // one. With 3 fitting posts and a total of 10 the first sweep makes 6 and the second stops at
    // 10.
    const int locSwept = somePosts.Count();
    for (int i = 0; i < locSwept && somePosts.Count() < aTotalMissions; ++i)
    {
      // A copy and not a reference, so it stays valid while AddCommandPointBackup adds to the
      // list.
      const SY_CAI_MissionDataSet m = somePosts[i].myMission;
      if (!TargetsVictoryLocation(m))
        continue;
      const SY_CAI_Zone* z = d.FindVictoryLocation(m.myTarget.myVictoryLocationNumber);
      if (!z)
        continue;
      const bool locIsBackup = m.myMissionType == SY_CAI_BACKUP;
      // A backup has its estimate in myActivePlatoonETA, and its myETA is still 0 from Clear, so
      // the field to read depends on the kind.
      float locETA = locIsBackup ? m.myActivePlatoonETA : m.myETA;
      CAI_ASSERT_TEXT(locETA >= 0, "(posts[i].myMission.myMissionType!=SY_CAI_BACKUP && posts[i].myMission.myETA>=0) || "
                                   "(posts[i].myMission.myMissionType==SY_CAI_BACKUP && "
                                   "posts[i].myMission.myActivePlatoonETA>=0)");
      // A backup from the step before may carry an estimate of 0. It passes the assertion but not
      // the lower bound of 1, and so comes through here.
      if (!(locETA > 1 && locETA < 2100 + locNow))
      {
        KC_DEBUG("SY_CAI_MilitaryBrain::GenerateCommandPointBackupMissions: Backup case when not enough missions");
        KC_DEBUG("Mission type: %i", m.myMissionType);
        KC_DEBUG("Missions to choose from: posts.Count()=%i", somePosts.Count());
        for (const SY_CAI_BlackboardPost& p : somePosts)
        {
          KC_DEBUG(" Mission type: %i", p.myMission.myMissionType);
          if (p.myMission.myMissionType == SY_CAI_BACKUP)
            KC_DEBUG("  Mission (BU mission) myActivePlatoonETA=%f", p.myMission.myActivePlatoonETA);
          else
            KC_DEBUG("  Mission (not BU mission) myETA=%f", p.myMission.myETA);
        }
        // A capture, break or defend mission has no estimate yet (now + 2000
        // lies outside the window): the backup carries none either.
        locETA = 0;
      }
      AddCommandPointBackup(somePosts, *z, aDesperation, 0.05f, m.myActiveAIId, m.myActivePlatoonId, locETA);
    }
  }
  // After the check ahead of step 3, posts are added only while the count is below the total, so
  // the limit holds here. The request rounds can pass it, but the function has then returned
  // already.
  CAI_ASSERT_TEXT(somePosts.Count() <= aTotalMissions || locListed > aTotalMissions, "posts.Count()<=aTotalMissions");
}
