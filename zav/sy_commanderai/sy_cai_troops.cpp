// The brain's troops: the platoons' requests for units, the purchases
// through the buy tree, the hand-out of free units to the platoons, and the
// deployment of a loaded order at a spawn position.
#include "sy_cai_militarybrain.h"

#include "kc_debug.h"
#include "sy_aiplayercontainer.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_decisiontree.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_platoon.h"
#include "sy_cai_terraindata.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"
#include "syco_missioninfo.h"
#include "syco_random.h"
#include "syco_unittype.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
  SY_CAI_TroopRequest NewRequest()
  {
    // Zeroed, then the position left unset.
    SY_CAI_TroopRequest r{};
    r.myPosition = KC_Vector3f();
    return r;
  }

  // The team index of a team: the default sides are teams 1 and 2.
  int TeamIndexOf(int aTeam) { return aTeam == 1 ? 0 : (aTeam == 2 ? 1 : 2); }
}

// Gives the action points to save up before a purchase. With a maximum of 1000, four platoons give
// 250 x 0.95 = 237.5. A single platoon outside FPM mode gives 800, and a cap of 600 lowers that to
// 540. A cap of 200 or less would be ignored.
float SY_CAI_MilitaryBrain::ComputeBuyShare(float aTeamMaxActionPoints, int aPlatoonCount, bool anFPMModeFlag,
                                            float anActionPointsCap)
{
  // The lower limit of 1 avoids a division by zero when there are no platoons.
  float s = aTeamMaxActionPoints / static_cast<float>(std::max(1, aPlatoonCount));
  if (aPlatoonCount == 1)
  {
    s *= anFPMModeFlag ? 0.5f : 0.8f;
    if (anActionPointsCap > 0.2f * aTeamMaxActionPoints)
      s = std::min(s, 0.9f * anActionPointsCap);
  }
  else if (aPlatoonCount >= 2)
    s *= 0.95f;
  return s;
}

// Keeps the list to one request per platoon: the first one collected in a tick stands.
bool SY_CAI_MilitaryBrain::HasResourceRequest(int aPlatoonID) const
{
  for (const ResourceRequest& r : myResourceRequests)
    if (r.myPlatoonID == aPlatoonID)
      return true;
  return false;
}

// Drops a request whose mission is already in the list, and drops any request while no platoon has
// a mission.
bool SY_CAI_MilitaryBrain::IsRequestRedundant(const SY_CAI_MissionAnalysis& anAnalysis) const
{
  for (const ResourceRequest& r : myResourceRequests)
    if (r.myAnalysis.myMissionID == anAnalysis.myMissionID)
      return true;
  for (const SY_CAI_Platoon* p : myCommanderAIData->GetPlatoons())
    if (p->myMission.myMissionID != -1)
      return false;
  return true;
}

// The result is an index into the platoon list, not a platoon id, and is -1 for an empty list. On
// equal counts the earlier platoon wins.
int SY_CAI_MilitaryBrain::GetPlatoonWithFewestUnitsToCommand() const
{
  const CAI_GrowingArray<SY_CAI_Platoon*>& locPlatoons = myCommanderAIData->GetPlatoons();
  int locBest = -1;
  for (int i = 0; i < locPlatoons.Count(); ++i)
    if (locBest < 0 ||
        locPlatoons[i]->GetNumberOfUnitsToCommand() < locPlatoons[locBest]->GetNumberOfUnitsToCommand())
      locBest = i;
  return locBest;
}

void SY_CAI_MilitaryBrain::Purchase(SY_CAI_TroopRequest& aRequest, int aPlatoonId)
{
  // A purchaser that has been set replaces the buy tree. With neither of them, the request has no
  // effect.
  if (myPurchaser)
    myPurchaser(BUY_TREE_BUDGET, aRequest, aPlatoonId);
  else if (myCommanderAIData->myDecisionTree)
    myCommanderAIData->myDecisionTree->Act(BUY_TREE_BUDGET, &aRequest, aPlatoonId);
}

// Repeats aRound until the game reports a loaded order, the round returns false or the limit is
// reached. The round receives its number counted from 0. Without a game wrapper there is a single
// round, as nothing could report the order as loaded.
void SY_CAI_MilitaryBrain::BuyRounds(const std::function<bool(int)>& aRound, bool aFirstRoundAlways)
{
  myLastBuyingRounds = 0;
  const bool locLoaded = myGameWrapper && myGameWrapper->IsLoaded();
  // InitialPurchase passes false and so leaves an order that is already loaded alone.
  // UpdateTroopRequests passes true because it has just cleared the order.
  if (!aFirstRoundAlways && locLoaded)
    return;
  for (;;)
  {
    if (myLastBuyingRounds == MAX_BUYING_ROUNDS)
    {
      // The game never took the order: give up for this tick. Logged the
      // first time and every 100th time after.
      if (myBuyingGiveUps++ % 100 == 0)
        KC_ERROR("SY_CAI_MilitaryBrain: AI %d bought for %d rounds without a loaded order; buying stops this tick "
                 "(%d times)",
                 myCommanderAIData->myAINumber, MAX_BUYING_ROUNDS, myBuyingGiveUps);
      // Without this limit a game that never loads the order would hold the loop, and with it the
      // tick, forever.
      return;
    }
    ++myLastBuyingRounds;
    if (!aRound(myLastBuyingRounds - 1))
      return;
    if (!myGameWrapper || myGameWrapper->IsLoaded())
      return;
  }
}

void SY_CAI_MilitaryBrain::InitialPurchase()
{
  SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  const CAI_GrowingArray<SY_CAI_Platoon*>& locPlatoons = d.GetPlatoons();
  CAI_ASSERT_TEXT(locPlatoons.Count() > 0, "myCommanderAIData->myPlatoons.Count()>0");
  if (locPlatoons.Count() == 0 || !myGameWrapper)
    return;
  SY_CAI_TroopRequest r = NewRequest();
  r.myNumbersFactor = 1.0f;
  const int locFirst = locPlatoons[0]->GetPlatoonID();
  // Role 2 repeats one and the same request through BuyRounds until the order is loaded. The other
  // roles make a single pass without waiting for that.
  if (d.myAIRoleType == 2)
  {
    r.myWantsStraightLineUnits = 1;
    r.myWantsFirstWeaponUnits = 0;
    BuyRounds(
      [&](int) {
        Purchase(r, locFirst);
        return true;
      },
      false);
    return;
  }
  // Used when FindSpawnZone finds no zone.
  KC_Vector3f locPosition(750, 0, 750);
  if (const SY_CAI_Zone* z = FindSpawnZone(TeamIndexOf(myGameWrapper->GetTeam())))
  {
    const int n = z->myMiniZones.Count();
    if (n > 0)
    {
      // With 4 mini zones a random value of 0.6 gives 2.4 and so index 2. The clamp below covers a
      // value of exactly 1.
      int i = static_cast<int>(std::floor(SYCO_Random::GetFloat() * static_cast<float>(n)));
      CAI_ASSERT_TEXT(i < n && i > -1, "indexToSpawTo<zone->myMiniZones.Count() && indexToSpawTo>-1");
      i = std::min(std::max(i, 0), n - 1);
      locPosition = z->myMiniZones[i]->myPosition;
    }
    else
      locPosition = z->myPosition;
  }
  r.myPosition = locPosition;
  r.myCheckReachability = true;
  switch (d.myAIRoleType)
  {
    case 1:
      r.myNumberOfUnits = d.GetMaxMiniZoneCount();
      r.myNumbersFactor = 9.0f;
      for (int k = 0; k < locPlatoons.Count(); ++k)
      {
        r.myNeededDamageVsTargetingType[1] = 1000.0f;
        for (int t = 0; t < 3; ++t)
          r.myOpponentDamageVsTargetingType[t] = 1000.0f;
        // Read again for each platoon, so what was ordered for the earlier ones can change the
        // request for the next.
        if (myGameWrapper->GetOrderCount() >= 2)
        {
          r.myWantsSpecialValue = 1;
          r.myBridgeBlownCase = d.myBridgeRepairWanted;
        }
        else
        {
          r.myWantsSpecialValue = 0;
          r.myWantsCaptureUnits = 1;
        }
        Purchase(r, locPlatoons[k]->GetPlatoonID());
      }
      break;
    case 3:
      r.myNumberOfUnits = 0;
      r.myWantsSecondWeaponUnits = 1;
      Purchase(r, locFirst);
      break;
    case 0:
      r.myNumberOfUnits = d.GetMaxMiniZoneCount();
      r.myNumbersFactor = 9.0f;
      r.myBridgeBlownCase = d.myBridgeRepairWanted;
      r.myNeededDamageVsTargetingType[1] = 100.0f;
      for (int k = 0; k < locPlatoons.Count(); ++k)
        Purchase(r, locPlatoons[k]->GetPlatoonID());
      break;
    default:
      CAI_ASSERT_TEXT(false, "0");
      break;
  }
}

// Runs in four steps: collect the posted requests, buy if nothing is free and enough points are
// saved, hand out the free units, and forget the requests. Units bought here are handed out once
// they show up among the free agents.
void SY_CAI_MilitaryBrain::UpdateTroopRequests()
{
  SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  if (SY_CAI_Blackboard* locOwn = myBlackboard.myBlackboard)
  {
    if (SY_CAI_Blackboard::SubjectEntry* e = locOwn->FindSubject(SY_CAI_TROOP_REQUEST_POST))
    {
      for (const SY_CAI_BlackboardPost& p : e->myPosts)
      {
        const SY_CAI_MissionAnalysisMessage& m = p.myMissionAnalysis;
        // Both tests look at the list as it grows, so of two posts from one platoon, or for one
        // mission, the second is dropped.
        if (!HasResourceRequest(m.myPlatoonID) && !IsRequestRedundant(m.myAnalysis))
          myResourceRequests.Add(ResourceRequest{m.myAnalysis, m.myPlatoonID});
      }
    }
    // Posts are read once. A request that is not served in this tick has to be posted again.
    locOwn->ClearSubject(SY_CAI_TROOP_REQUEST_POST);
  }
  const CAI_GrowingArray<SY_CAI_Platoon*>& locPlatoons = d.GetPlatoons();
  bool locAnyMission = false;
  for (const SY_CAI_Platoon* p : locPlatoons)
    locAnyMission = locAnyMission || p->myCurrentMissionID != -1;
  // This return also skips the hand-out, so free units wait until there is a request and a platoon
  // on a mission.
  if (myResourceRequests.Count() == 0 || !locAnyMission)
  {
    myResourceRequests.RemoveAll();
    return;
  }

  // Buying waits until the free units have been given away.
  if (d.myFreeAgents.Count() == 0 && myGameWrapper && myGameWrapper->IsSpawnerAvailable() &&
      d.myParameters.myAICanBuy)
  {
    const int locCount = locPlatoons.Count();
    const float s = ComputeBuyShare(d.myTeamMaxActionPoints, locCount, myFPMModeFlag, d.myActionPointsCap);
    // Nothing is ordered until the saved points cover the full share.
    if (s <= d.myActionPoints && locCount > 0)
    {
      const int k = GetPlatoonWithFewestUnitsToCommand();
      // There is at least one request at this point, so n cannot become negative. With k = 3 and
      // two requests n is 1.
      int n = std::min(k, myResourceRequests.Count() - 1);
      // The old order is cleared before the new budget is set. The cast drops the fraction, so a
      // share of 237.5 becomes 237.
      myGameWrapper->ClearOrder();
      myGameWrapper->SetBudget(static_cast<int>(s));
      BuyRounds(
        [&](int) {
          switch (d.myAIRoleType)
          {
            case 2:
            {
              // Made anew in each round, so no wish from an earlier round is carried along.
              SY_CAI_TroopRequest r = NewRequest();
              if (locCount < 2)
              {
                CAI_ASSERT_TEXT(locCount == 1, "myCommanderAIData->myPlatoons.Count()==1");
                r.myWantsStraightLineUnits = 1;
                n = 0;
              }
              else
              {
                // n is captured by reference, so once it has moved to 1 it stays there for the
                // remaining rounds. The first platoon is served until it has units, then the
                // second.
                if (locPlatoons[0]->GetUnits().Count() > 0 && n == 0)
                  n = 1;
                if (n != 0)
                  r.myWantsFirstWeaponUnits = 1;
                else
                  r.myWantsStraightLineUnits = 1;
              }
              r.myNumbersFactor = 1.0f;
              Purchase(r, locPlatoons[std::min(n, locCount - 1)]->GetPlatoonID());
              return true;
            }
            case 1:
            {
              ResourceRequest& e = myResourceRequests[n];
              // A reference into the request list: changes made in one round are still there in
              // the next, until the list is emptied at the end of the tick.
              SY_CAI_TroopRequest& r = e.myAnalysis.myTroopRequest;
              int a = 0;
              int b = 0;
              // Counts the order as it stands in this round. With two units of combined type 5 and
              // one containable unit, the special value is requested; once the counts are equal,
              // the request switches to mobility. The order thus stays balanced between the two
              // groups.
              for (int i = 0; i < myGameWrapper->GetOrderCount(); ++i)
              {
                const SYCO_UnitType* t = myGameWrapper->GetOrderedType(i);
                if (!t)
                  continue;
                if (t->GetCombinedType() == 5)
                  ++a;
                else if (t->GetParasite("Containable"))
                  ++b;
              }
              if (b < a)
              {
                r.myWantsSpecialValue = 1;
                r.myBridgeBlownCase = d.myBridgeRepairWanted;
              }
              else
              {
                r.myWantsSpecialValue = 0;
                r.myNeededMobillity = 1.0f;
              }
              // A factor of 0 means that the sender left it unset.
              if (r.myNumbersFactor == 0.0f)
                r.myNumbersFactor = 1.0f;
              Purchase(r, e.myPlatoonID);
              return true;
            }
            case 3:
            {
              // Once each platoon has units to command, returning false ends the buying even
              // though no order is loaded.
              bool locAllHaveUnits = true;
              for (const SY_CAI_Platoon* p : locPlatoons)
                locAllHaveUnits = locAllHaveUnits && p->GetNumberOfUnitsToCommand() > 0;
              if (locAllHaveUnits)
                return false;
              SY_CAI_TroopRequest r = NewRequest();
              // k does not change during the rounds, so all of them ask for the same weapon: the
              // second for an even platoon index, the first for an odd one.
              r.myWantsSecondWeaponUnits = (k % 2 == 0) ? 1 : 0;
              r.myWantsFirstWeaponUnits = (k % 2 == 0) ? 0 : 1;
              r.myNumbersFactor = 1.0f;
              Purchase(r, locPlatoons[std::min(n, locCount - 1)]->GetPlatoonID());
              return true;
            }
            default:
            {
              ResourceRequest& e = myResourceRequests[n];
              SY_CAI_TroopRequest& r = e.myAnalysis.myTroopRequest;
              if (r.myNumbersFactor == 0.0f)
                r.myNumbersFactor = 1.0f;
              r.myBridgeBlownCase = d.myBridgeRepairWanted;
              Purchase(r, e.myPlatoonID);
              return true;
            }
          }
        },
        true);
    }
  }
  if (d.myFreeAgents.Count() > 0)
    HandOutFreeAgents();
  // Emptied whether or not something was bought, so that old missions do not steer the next tick's
  // purchase.
  myResourceRequests.RemoveAll();
}

// Moves the last free unit and the others of its squad, so a squad is not split between platoons.
// The free list must not be empty.
void SY_CAI_MilitaryBrain::MoveSquadTo(SY_CAI_Platoon& aPlatoon)
{
  CAI_GrowingArray<SY_CAI_GameUnit*>& locFree = myCommanderAIData->myFreeAgents;
  SY_CAI_GameUnit* u = locFree[locFree.Count() - 1];
  locFree.RemoveCyclicAtIndex(locFree.Count() - 1);
  aPlatoon.AddUnit(u, false);
  const int locSquad = u->GetSquadId();
  // Walks backwards so that a removal does not disturb the entries still to be visited.
  for (int i = locFree.Count() - 1; i >= 0; --i)
  {
    if (locFree[i]->GetSquadId() != locSquad)
      continue;
    aPlatoon.AddUnit(locFree[i], false);
    locFree.RemoveCyclicAtIndex(i);
  }
}

// Roles 0 and 1 refill the weakest platoon completely, while roles 2 and 3 sort squads by unit
// type. Without platoons the units simply stay free.
void SY_CAI_MilitaryBrain::HandOutFreeAgents()
{
  SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  const CAI_GrowingArray<SY_CAI_Platoon*>& locPlatoons = d.GetPlatoons();
  CAI_GrowingArray<SY_CAI_GameUnit*>& locFree = d.myFreeAgents;
  if (locPlatoons.Count() == 0)
    return;
  // With a single platoon there is nothing to choose, and the code below may rely on having at
  // least two.
  if (locPlatoons.Count() == 1)
  {
    for (int i = locFree.Count() - 1; i >= 0; --i)
    {
      locPlatoons[0]->AddUnit(locFree[i], false);
      locFree.RemoveCyclicAtIndex(i);
    }
    return;
  }
  if (d.myAIRoleType == 0 || d.myAIRoleType == 1)
  {
    // The platoon with the fewest units to command takes the free units in
    // place of its own, which then go squad by squad to the others.
    const int l = GetPlatoonWithFewestUnitsToCommand();
    SY_CAI_Platoon& locLowest = *locPlatoons[l];
    // Taken before the units are cleared, as the expected number of free units after the swap.
    const int locHeld = locLowest.GetUnits().Count();
    // Comes before ClearUnits, while the platoon still holds the units its transports refer to.
    locLowest.ReleaseAllTransports();
    locLowest.ClearUnits();
    for (SY_CAI_GameUnit* u : locFree)
      locLowest.AddUnit(u, false);
    locFree.RemoveAll();
    // Collects the units that the platoon gave up. If it held 3 and took over 5 free ones, 3
    // should be free now; another number is logged.
    d.RebuildFreeAgents();
    if (locFree.Count() != locHeld)
      KC_ERROR("SY_CAI_MilitaryBrain: platoon %d held %d units but %d are free after the refill",
               locLowest.GetPlatoonID(), locHeld, locFree.Count());
    while (locFree.Count() > 0)
    {
      int t = -1;
      // Chosen again for each squad, so the squads spread out as the counts rise. The refilled
      // platoon l is left out, and with two or more platoons another one is always found.
      for (int i = 0; i < locPlatoons.Count(); ++i)
        if (i != l && (t < 0 || locPlatoons[i]->GetNumberOfUnitsToCommand() <
                                  locPlatoons[t]->GetNumberOfUnitsToCommand()))
          t = i;
      MoveSquadTo(*locPlatoons[t]);
    }
    d.RebuildFreeAgents();
    if (locFree.Count() != 0)
      KC_ERROR("SY_CAI_MilitaryBrain: %d units stay free after the refill", locFree.Count());
    return;
  }
  // Each squad goes whole to the platoon the role picks, chosen again
  // before every squad.
  while (locFree.Count() > 0)
  {
    // MoveSquadTo takes this same last unit, so one unit's type decides for its whole squad.
    SY_CAI_GameUnit* u = locFree[locFree.Count() - 1];
    int t = 0;
    switch (d.myAIRoleType)
    {
      case 2:
      {
        const SY_CAI_Type* locType = u->GetType();
        // Leaves t at 0: threats with the direct-distance flag go to the first platoon. The rest
        // go to the one with the fewest units among the others.
        if (locType && locType->IsThreat() && locType->myDirectDistanceFlag)
          break;
        t = 1;
        for (int i = 2; i < locPlatoons.Count(); ++i)
          if (locPlatoons[i]->GetUnits().Count() < locPlatoons[t]->GetUnits().Count())
            t = i;
        break;
      }
      case 3:
      {
        // Anti-air units of kind 2 fly with the second platoon.
        const SY_CAI_Type* locType = u->GetType();
        t = locType && locType->myCategory == 2 && locType->CanTarget(0) ? 1 : 0;
        break;
      }
      default:
        CAI_ASSERT_TEXT(false, "0");
        return;
    }
    MoveSquadTo(*locPlatoons[t]);
  }
}

// A negative start time means that the clock has not started and nothing is due. The wait is at
// least 2.0, so a configured delay of 0.5 has no effect and one of 5 does.
bool SY_CAI_MilitaryBrain::IsDeploymentDue() const
{
  return myStartTime >= 0.0f &&
         Now() - myStartTime > std::max(myCommanderAIData->myEnforcedBuyDelay, 2.0f);
}

// Team index 0 uses the mission's direction and the others the opposite one: 1 becomes 3, and 3
// becomes (3 + 2) % 4 = 1. The result -1 makes FindDeploymentPoint fail.
int SY_CAI_MilitaryBrain::GetSearchDirection(int aTeam1Direction, int aTeamIndex)
{
  if (aTeam1Direction < 0 || aTeam1Direction > 3)
  {
    KC_ERROR("SY_CAI_MilitaryBrain: Not allowed deployment direction %d", aTeam1Direction);
    return -1;
  }
  return aTeamIndex == 0 ? aTeam1Direction : (aTeam1Direction + 2) % 4;
}

// Returns the first zone in which each mini zone has at least one terrain id the team can reach.
// Neutral zones are tried first, then enemy ones, then the team's own.
SY_CAI_Zone* SY_CAI_MilitaryBrain::FindSpawnZone(int aTeamIndex) const
{
  const SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  const CAI_GrowingArray<SY_CAI_Zone*>* locLists[3] = {&d.myNeutralVictoryLocations, &d.myEnemyVictoryLocations,
                                                       &d.myOwnVictoryLocations};
  const SY_AIPlayerContainer* c = SY_AIPlayerContainer::GetInstance();
  // The outer loop is over the path types, so a zone that fits type 0 in the last list beats one
  // that fits type 2 in the first.
  for (int locPathType : {0, 2})
  {
    for (const CAI_GrowingArray<SY_CAI_Zone*>* l : locLists)
    {
      for (SY_CAI_Zone* z : *l)
      {
        bool locAll = true;
        // A zone without mini zones passes this loop at once, which is why InitialPurchase has a
        // branch for an empty list.
        for (int m = 0; locAll && m < z->myMiniZones.Count(); ++m)
        {
          bool locOne = false;
          for (int id : z->myMiniZones[m]->myTerrainIds[locPathType])
            locOne = locOne || (c && c->IsTerrainIdReachable(aTeamIndex, locPathType, id));
          locAll = locOne;
        }
        if (locAll)
          return z;
      }
    }
  }
  return nullptr;
}

// Turns the role and the chosen platoon's mission into a start point for the ring search, or uses
// the edge sweep where there is no mission to aim at. False means that nothing should be deployed
// now.
bool SY_CAI_MilitaryBrain::FindDeploymentPoint(KC_Vector2f& anOut, int aPathType, int aTeamIndex)
{
  SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  SY_CAI_TerrainData* locTerrain = d.GetTerrainData();
  const int locTeam = myGameWrapper->GetTeam();
  const CAI_GrowingArray<SY_CAI_Platoon*>& locPlatoons = d.GetPlatoons();
  const int locRole = d.myAIRoleType;
  // Roles 0 and 1 deploy near their mission. Role 2 joins them when the first ordered type has a
  // combined type other than 2, and otherwise uses the edge sweep.
  bool locLikeGround = locRole == 0 || locRole == 1;
  if (locRole == 2 && myGameWrapper->GetOrderCount() > 0 && myGameWrapper->GetOrderedType(0) &&
      myGameWrapper->GetOrderedType(0)->GetCombinedType() != 2)
    locLikeGround = true;
  // The search can widen to other regions by itself if the start's region has no room.
  auto locNear = [&](float anX, float aZ) {
    return locTerrain && locTerrain->GetValidSpawnPosition(anX, aZ, anOut, aPathType, locTeam, false, d.myPlayerIndex);
  };
  auto locDirectional = [&]() {
    const SYCO_MissionInfo* m = d.myMissionInfo;
    // Without mission info the sweep direction counts as 0.
    const int locDirection = GetSearchDirection(m ? m->GetTeam1DeploymentDirection() : 0, aTeamIndex);
    return locDirection >= 0 && locTerrain &&
           locTerrain->GetValidSpawnPositionDirectional(anOut, aPathType, locTeam, locDirection, d.myPlayerIndex);
  };
  if (locLikeGround)
  {
    const int l = GetPlatoonWithFewestUnitsToCommand();
    CAI_ASSERT_TEXT(l >= 0, "myCommanderAIData->myPlatoons.Count()>0");
    if (l < 0)
      return false;
    const SY_CAI_Platoon& p = *locPlatoons[l];
    if (p.myCurrentMissionID == -1)
      return locDirectional();
    const SY_CAI_MissionDataSet& m = p.myMission;
    switch (m.myTargetType)
    {
      case SY_CAI_VICTORYLOCATION:
      {
        const SY_CAI_Zone* z = d.FindVictoryLocation(m.myTarget.myVictoryLocationNumber);
        CAI_ASSERT_TEXT(z, "zone");
        if (!z || z->myMiniZones.Count() == 0)
          return false;
        const int n = z->myMiniZones.Count();
        // A random mini zone spreads the arrivals over the location. The clamp keeps a random
        // value of 1 inside the list.
        const int i = std::min(std::max(static_cast<int>(SYCO_Random::GetFloat() * n), 0), n - 1);
        return locNear(z->myMiniZones[i]->myPosition.x, z->myMiniZones[i]->myPosition.z);
      }
      case SY_CAI_AREA:
        return locNear(m.myTarget.myAreaPosition.myX, m.myTarget.myAreaPosition.myZ);
      case SY_CAI_SP_HOLDAREA:
        if (m.myMissionType == SY_CAI_HOLD_SP_LINE && m.myNumberOfHoldAreaMoveAreaStripes > 0)
          return locNear(m.myMoveAreaStripes[0].myX, m.myMoveAreaStripes[0].myZ);
        // The move area comes first, with -1 marking it as unset, then the first kill zone. A
        // mission with neither reaches the error below, as does a hold line without stripes.
        if (m.myMissionType == SY_CAI_HOLD_SP_AREA)
        {
          if (m.myMoveAreaZone.myX != -1.0f && m.myMoveAreaZone.myZ != -1.0f)
            return locNear(m.myMoveAreaZone.myX, m.myMoveAreaZone.myZ);
          if (m.myNrOfKillZones > 0)
            return locNear(m.myKillZones[0].myX, m.myKillZones[0].myZ);
        }
        KC_ERROR("SY_CAI_MilitaryBrain: INVALID TARGETTYPE FOR INF OR ARMOR ROLE MISSIONS SINGLE PLAYER");
        return false;
      case SY_CAI_ENEMYGROUP:
      {
        // Takes the first listed unit that can still be found. If there is none, the fixed point
        // below is the start.
        for (int i = 0; i < m.myTarget.myNrOfObjectIDs && i < SY_CAI_MissionDataSet::MAX_OBJECT_IDS; ++i)
          if (const SY_CAI_GameUnit* u = d.GetUnitById(m.myTarget.myObjectIDs[i]))
            return locNear(u->GetPosition().x, u->GetPosition().z);
        return locNear(750, 750);
      }
      default:
        KC_ERROR("SY_CAI_MilitaryBrain: INVALID TARGETTYPE FOR INF OR ARMOR ROLE MISSIONS");
        return false;
    }
  }
  if (locRole == 3)
  {
    // Looks at platoons on a mission alone, unlike GetPlatoonWithFewestUnitsToCommand, and so
    // cannot use that method.
    int l = -1;
    for (int i = 0; i < locPlatoons.Count(); ++i)
      if (locPlatoons[i]->myCurrentMissionID != -1 &&
          (l < 0 || locPlatoons[i]->GetNumberOfUnitsToCommand() < locPlatoons[l]->GetNumberOfUnitsToCommand()))
        l = i;
    if (l < 0)
      return locNear(750, 750);
    const SY_CAI_MissionDataSet& m = locPlatoons[l]->myMission;
    if (m.myTargetType == SY_CAI_VICTORYLOCATION)
    {
      const SY_CAI_Zone* z = d.FindVictoryLocation(m.myTarget.myVictoryLocationNumber);
      if (!z || z->myMiniZones.Count() == 0)
        return false;
      // Uses the first mini zone, where the ground roles draw one at random.
      return locNear(z->myMiniZones[0]->myPosition.x, z->myMiniZones[0]->myPosition.z);
    }
    if (m.myTargetType == SY_CAI_AREA)
      return locNear(m.myTarget.myAreaPosition.myX, m.myTarget.myAreaPosition.myZ);
    KC_ERROR("SY_CAI_MilitaryBrain: INVALID TARGETTYPE FOR INF OR ARMOR ROLE MISSIONS");
    return false;
  }
  if (locRole == 2)
    return locDirectional();
  KC_ERROR("SY_CAI_MilitaryBrain: INVALID ROLE %d", locRole);
  return false;
}

// Finds a point, claims it, sets it as the spawn position and releases the order, in that
// sequence. A return before that leaves the order loaded, so a later call can try again.
bool SY_CAI_MilitaryBrain::DeployOrderedUnits()
{
  if (!myGameWrapper || !myGameWrapper->IsLoaded())
    return false;
  SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  if (d.GetPlatoons().Count() >= 101)
  {
    KC_ERROR("SY_CAI_MilitaryBrain: AI %d has %d platoons; nothing is deployed", d.myAINumber,
             d.GetPlatoons().Count());
    return false;
  }
  const int t = TeamIndexOf(myGameWrapper->GetTeam());
  const int locPathType = myGameWrapper->GetWorstPathTypeFromPayload();
  KC_Vector2f p(-1, -1);
  // The point starts at (-1, -1), and if it still has that value the search counts as failed even
  // when it reported success.
  if (!FindDeploymentPoint(p, locPathType, t) || (p.x == -1.0f && p.y == -1.0f))
    return false;
  if (SY_AIPlayerContainer* c = SY_AIPlayerContainer::GetInstance())
    c->SetClaimedPoint(d.myAINumber, p.x, p.y);
  // Has to come before DeployOrder, which takes no position of its own.
  myGameWrapper->SetSpawnPosition(KC_Vector3f(p.x, 0, p.y));
  myGameWrapper->DeployOrder();
  return true;
}
