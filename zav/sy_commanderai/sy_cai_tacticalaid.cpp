// The brain's use of tactical aid: per platoon, what it asks its team mates
// for (fire support, air cover, backup, tactical aid) in its mission post,
// and whether this AI fires tactical aid itself through the support-weapon
// tree, on its own judgement, on a victory location or on a human player's
// request.
#include "sy_cai_militarybrain.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "sy_aiplayercontainer.h"
#include "sy_cai_attackpositiondb.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_blackboard.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_decisiontree.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_platoon.h"
#include "sy_cai_strategicmap_order.h"
#include "sy_cai_supportweaponmanager.h"
#include "sy_cai_terraindata.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"
#include "syco_map.h"
#include "zavo_navmeshmanager.h"

#include <algorithm>
#include <cmath>

namespace
{
  // Without a loaded map the height is 0, so a target still gets its x and z and merely lies at
  // height zero.
  float GroundHeight(float anX, float aZ)
  {
    const SYCO_Map* m = SYCO_Map::GetInstance();
    return m ? m->GetY(anX, aZ) : 0.0f;
  }

  // Mean of the members' current speeds; an empty group gives 0 rather than a division by zero.
  float MeanSpeed(const SY_CAI_EnemyGroup& aGroup)
  {
    if (aGroup.myGroupMembers.Count() == 0)
      return 0.0f;
    float s = 0.0f;
    for (const SY_CAI_GameUnit* u : aGroup.myGroupMembers)
      s += u->GetSpeed();
    return s / static_cast<float>(aGroup.myGroupMembers.Count());
  }
}

// Rates a group by how dense, strong and still it is; larger is better. Six members in a radius of
// 12 with total strength 100, standing and without an active threat, give 1.5 * 1 * 2 * (6 / 12) *
// 100 = 150. An active threat doubles that to 300, which passes the limit of 250 the AI sets for
// firing on its own judgement.
float SY_CAI_MilitaryBrain::GetGroupScore(SY_CAI_EnemyGroup& aGroup)
{
  const int n = aGroup.myGroupMembers.Count();
  if (n == 0)
    return 0.0f;
  float x, z, r;
  aGroup.GetCentreAndRadius(x, z, r);
  const float k1 = n < 5 ? 1.0f : 1.5f;
  const float k2 = aGroup.HasActiveThreat() ? 2.0f : 1.0f;
  const float k3 = MeanSpeed(aGroup) <= 1.0f ? 2.0f : 1.0f;
  // Units on one spot can give a radius of 0, which counts as 1 so that the density stays finite.
  return k1 * k2 * k3 * (static_cast<float>(n) / (r > 0.0f ? r : 1.0f)) * aGroup.GetTotalStrength();
}

// The pointer leads into the blackboard's own post, so what a caller writes there is the request
// itself. Null means no shared blackboard or no post, and callers have to check for it.
SY_CAI_InterAiMissionMessage* SY_CAI_MilitaryBrain::FindOwnMissionMessage(int aPlatoonId) const
{
  // A platoon's post is made by the inter-AI refresh after this pass: in
  // a platoon's first tick with a mission there is none yet, and its
  // requests wait a tick.
  SY_CAI_Blackboard* locShared = Shared();
  SY_CAI_BlackboardPost* p =
    locShared ? locShared->FindMissionMessage(myCommanderAIData->myAINumber, aPlatoonId) : nullptr;
  return p ? &p->myInterAiMissionMessage : nullptr;
}

// A set orderer takes the place of the decision tree; with neither, nothing happens and the caller
// is not told. The budget drops the fraction, so 12.9 honors count as 12. The request is a local
// of the caller, so its address holds only during the call.
void SY_CAI_MilitaryBrain::OrderTacticalAid(SY_CAI_TacticalAidRequest& aRequest, int aPlatoonId)
{
  const int locBudget = static_cast<int>(myCommanderAIData->myHonors);
  if (myTacticalAidOrderer)
    myTacticalAidOrderer(locBudget, aRequest, aPlatoonId);
  else if (myCommanderAIData->mySupportWeaponDecisionTree)
    myCommanderAIData->mySupportWeaponDecisionTree->Act(locBudget, &aRequest, aPlatoonId);
}

// Roles 0 and 1 go through every platoon, fill in its mission post and may fire for it. Roles 2
// and 3 write no requests here; they only evaluate firing, platoon by platoon, until one
// evaluation reports an order.
void SY_CAI_MilitaryBrain::UpdateTacticalAidUse()
{
  SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  const int locRole = d.myAIRoleType;
  const CAI_GrowingArray<SY_CAI_Platoon*>& locPlatoons = d.GetPlatoons();
  if (locRole == 0 || locRole == 1)
  {
    // Set through the reference parameter of the victory-location overload. Once true it keeps
    // that overload from being called for later platoons in this pass.
    bool locOrdered = false;
    bool locAskedAirAndBackup = false;
    for (int i = 0; i < locPlatoons.Count(); ++i)
    {
      SY_CAI_Platoon& p = *locPlatoons[i];
      const SY_CAI_MissionDataSet& m = p.myMission;
      // Platoons holding a strongpoint area or line take the single-player branch, which looks at
      // enemy groups within the allowed zones, and they ask their team mates for nothing.
      if (m.myMissionType == SY_CAI_HOLD_SP_AREA || m.myMissionType == SY_CAI_HOLD_SP_LINE)
      {
        EvaluateTacticalAidUse(p.GetPlatoonID(), true);
        continue;
      }
      if (p.myCurrentMissionID == -1 || m.myMissionType == SY_CAI_BACKUP || m.myTargetType == SY_CAI_ENEMYGROUP)
        continue;
      // In these two modes cover and backup are asked for whatever the odds. This stands before
      // the check of the success probability, so a platoon without a usable analysis asks too; the
      // flag then skips the requests that depend on the odds.
      if (d.myGameMode == SY_CAI_CommanderAI_Data::SY_CAI_Assault ||
          d.myGameMode == SY_CAI_CommanderAI_Data::SY_CAI_TugOfWar)
      {
        RequestAirCover(p.GetPlatoonID(), m.myETA);
        RequestBackup(p.GetPlatoonID());
        locAskedAirAndBackup = true;
      }
      const float locP = p.myMissionAnalysis.myCurrentSucessProbability;
      const float locE = p.myMissionAnalysis.myEnemyStrength;
      if (locP == -1.0f || locP == 0.0f || p.GetNumberOfUnitsToCommand() == 0)
        continue;
      SY_CAI_InterAiMissionMessage* locPost = FindOwnMissionMessage(p.GetPlatoonID());
      if (!locPost)
        continue;
      const bool locOnLocation = m.myTargetType == SY_CAI_VICTORYLOCATION;
      // The order of the tests matters: RequestFireSupport writes to the post, and it runs only
      // for a victory location with odds below 2 and a known enemy. It returns true when it asked
      // for nothing, and then an older request is cleared here.
      if (locP >= 2.0f || locE <= 0.0f || (locOnLocation && RequestFireSupport(p.GetPlatoonID())))
      {
        locPost->myNeedFireSupport = false;
        locPost->myFireSupportX = -1.0f;
        locPost->myFireSupportZ = -1.0f;
      }
      if (!locAskedAirAndBackup)
      {
        // Air cover is asked for at weaker need than backup: on a victory location with odds of
        // 1.5 against a strength of 40 the platoon asks for cover only, with odds of 0.8 for both.
        if ((locP < 2.0f || locE == 0.0f) && locOnLocation)
          RequestAirCover(p.GetPlatoonID(), m.myETA);
        if (locP < 1.0f && locE > 0.0f && locOnLocation)
          RequestBackup(p.GetPlatoonID());
      }
      // An AI that fires only on request still has to look for human players' orders, which the
      // two-argument overload does; its own wish to fire on the victory location is not evaluated.
      if (d.myParameters.myFireTaOnlyOnRequest)
        EvaluateTacticalAidUse(p.GetPlatoonID(), false);
      else if (locP < 1.0f && locE > 0.0f)
      {
        if (!locOrdered && locOnLocation)
          EvaluateTacticalAidUse(p.GetPlatoonID(), m.myTarget.myVictoryLocationNumber, locOrdered);
      }
      else
        locPost->myNeedTacticalAid = false;
    }
    return;
  }
  if (locRole == 2 || locRole == 3)
  {
    for (SY_CAI_Platoon* p : locPlatoons)
    {
      // The first platoon whose evaluation orders something ends the pass, so these roles place at
      // most one order per pass.
      const int t = p->myMission.myMissionType;
      if (EvaluateTacticalAidUse(p->GetPlatoonID(), t == SY_CAI_HOLD_SP_AREA || t == SY_CAI_HOLD_SP_LINE))
        return;
    }
  }
}

// Aims at the edge of the platoon's victory location nearest to its units. The outcome is in
// anOrdered; the return value is false on every path, so a caller has to read the reference.
bool SY_CAI_MilitaryBrain::EvaluateTacticalAidUse(int aPlatoonId, int aVictoryLocation, bool& anOrdered)
{
  anOrdered = false;
  SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  CAI_ASSERT(d.myAIRoleType == 0 || d.myAIRoleType == 1);
  const SY_CAI_Platoon* p = d.GetPlatoonById(aPlatoonId);
  // Tactical aid is held back for 30 seconds after the last recorded use, and a platoon without
  // units to command has no position to measure from.
  if (!p || Now() - d.myLastTacticalAidTime < 30.0f || p->GetNumberOfUnitsToCommand() == 0)
    return false;
  const SY_CAI_Zone* z = d.FindVictoryLocation(aVictoryLocation);
  if (!z)
    return false;
  // The perimeter point nearest to any commanded unit.
  const SY_CAI_MiniZone* locAim = nullptr;
  float locBest = 0.0f;
  for (const SY_CAI_MiniZone* m : z->myMiniZones)
  {
    for (const SY_CAI_GameUnit* u : p->myUnitsToCommand)
    {
      const float dx = u->GetPosition().x - m->myPosition.x;
      const float dz = u->GetPosition().z - m->myPosition.z;
      const float dist = std::sqrt(dx * dx + dz * dz);
      if (!locAim || dist < locBest)
      {
        locAim = m;
        locBest = dist;
      }
    }
  }
  // No pair was found when the location has no perimeter points. Otherwise the nearest unit must
  // be within 200 of the point: at 180 the evaluation goes on, at 240 the platoon is still too far
  // off.
  if (!locAim || locBest > 200.0f)
    return false;
  // With 12 honors or fewer the platoon asks its team mates for the strike instead of ordering it.
  // The flag goes into the post and nothing is fired in this call.
  if (d.myHonors <= 12.0f)
  {
    if (SY_CAI_InterAiMissionMessage* locPost = FindOwnMissionMessage(aPlatoonId))
      locPost->myNeedTacticalAid = true;
    return false;
  }
  if (d.myParameters.myFireTaOnlyOnRequest)
    return false;
  // A bridge repair goes first and counts as this pass's order, so the strike on the victory
  // location is not ordered as well.
  if (EvaluateBridgeRepairer(aPlatoonId))
  {
    anOrdered = true;
    return false;
  }
  // A place has no speed and no extent of its own: the delay factor is a fixed 1 and the radius
  // -1, where a request on an enemy group carries the group's mean speed and measured radius.
  SY_CAI_TacticalAidRequest r{};
  r.myDelayFactor = 1.0f;
  r.myTargetPosition =
    KC_Vector3f(locAim->myPosition.x, GroundHeight(locAim->myPosition.x, locAim->myPosition.z), locAim->myPosition.z);
  r.myRequestKind = SY_CAI_TacticalAidRequest::KIND_VICTORY_LOCATION;
  r.myAIRole = d.myAIRoleType;
  r.myTargetRadius = -1.0f;
  KC_DEBUG("****1 TA ordered by AI: %i, Role type: %i", d.myAINumber, d.myAIRoleType);
  OrderTacticalAid(r, aPlatoonId);
  anOrdered = true;
  return false;
}

// Tries its sources in a fixed order: bridge repair, human players' orders, team mates' requests,
// then its own judgement. The first source with entries decides alone; if its targets are too weak
// the result is false and the later ones are not tried. The single-player flag replaces all of
// this with a search of the allowed zones. True means a request was handed on, not that a weapon
// was fired.
bool SY_CAI_MilitaryBrain::EvaluateTacticalAidUse(int aPlatoonId, bool aSinglePlayerFlag)
{
  SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  if (Now() - d.myLastTacticalAidTime < 30.0f || d.myHonors <= 10.0f)
    return false;
  // Builds a request on a group from its present centre, radius and mean speed. A standing group
  // gives a delay factor of 0.
  auto locGroupRequest = [&](SY_CAI_EnemyGroup& g) {
    float x, z, radius;
    g.GetCentreAndRadius(x, z, radius);
    SY_CAI_TacticalAidRequest r{};
    r.myDelayFactor = MeanSpeed(g);
    r.myTargetPosition = KC_Vector3f(x, GroundHeight(x, z), z);
    r.myRequestKind = SY_CAI_TacticalAidRequest::KIND_ENEMY_GROUPS;
    r.myAIRole = d.myAIRoleType;
    r.myTargetRadius = radius;
    return r;
  };
  if (aSinglePlayerFlag)
  {
    if (d.myParameters.myFireTaOnlyOnRequest)
      return false;
    const CAI_GrowingArray<SY_CAI_Simple_Zone>& locZones = d.myParameters.myAllowedTAZones;
    SY_CAI_EnemyGroup* locBest = nullptr;
    float locBestScore = 0.0f;
    for (SY_CAI_EnemyGroup* g : d.myEnemyGroups)
    {
      if (g->myGroupMembers.Count() < 2)
        continue;
      float x, z;
      g->GetCentre(x, z);
      // An empty list of allowed zones permits the whole map; otherwise the group's centre must
      // lie strictly inside at least one zone.
      bool locInside = locZones.Count() == 0;
      for (const SY_CAI_Simple_Zone& a : locZones)
        locInside = locInside || std::sqrt((x - a.myX) * (x - a.myX) + (z - a.myZ) * (z - a.myZ)) < a.myRadius;
      if (!locInside)
        continue;
      const float s = GetGroupScore(*g);
      // The first candidate is taken whatever its score, and a later one must score strictly
      // higher, so on a tie the earlier group stays.
      if (!locBest || s > locBestScore)
      {
        locBest = g;
        locBestScore = s;
      }
    }
    if (!locBest)
      return false;
    SY_CAI_TacticalAidRequest r = locGroupRequest(*locBest);
    KC_DEBUG("****4 TA ordered by SINGLE PLAYER AI: %i, Role type: %i", d.myAINumber, d.myAIRoleType);
    OrderTacticalAid(r, aPlatoonId);
    return true;
  }
  if (EvaluateBridgeRepairer(aPlatoonId))
    return true;
  CAI_GrowingArray<KC_Vector2f> locPositions(4, 4);
  CAI_GrowingArray<int> locIds(4, 4);
  // The two arrays run in parallel: locIds[i] is the order that named locPositions[i].
  GetTacticalAidOrders(locPositions, locIds);
  if (locPositions.Count() > 0)
  {
    SY_CAI_EnemyGroup* locBest = nullptr;
    float locBestScore = 0.0f;
    int locBestOrder = -1;
    // Each ordered place is paired with the groups whose centre is less than 100 away. When two
    // orders lie near the same group its score is equal for both, so the earlier order is the one
    // confirmed later.
    for (int i = 0; i < locPositions.Count(); ++i)
    {
      for (SY_CAI_EnemyGroup* g : d.myEnemyGroups)
      {
        if (g->myGroupMembers.Count() == 0)
          continue;
        float x, z;
        g->GetCentre(x, z);
        // The positions are map points in two dimensions, so their y is the world's z.
        const float dx = x - locPositions[i].x;
        const float dz = z - locPositions[i].y;
        if (!(std::sqrt(dx * dx + dz * dz) < 100.0f))
          continue;
        const float s = GetGroupScore(*g);
        if (!locBest || s > locBestScore)
        {
          locBest = g;
          locBestScore = s;
          locBestOrder = locIds[i];
        }
      }
    }
    // A human order needs only a score above 10, far less than the 250 for the AI's own choice.
    // Two moving units in a radius of 20 with total strength 50 score 2 / 20 * 50 = 5 and are
    // refused; an active threat and standing still bring them to 20, which is enough.
    if (!locBest || !(locBestScore > 10.0f))
      return false;
    SY_CAI_TacticalAidRequest r = locGroupRequest(*locBest);
    KC_DEBUG("****4 TA ordered by AI: %i, Role type: %i - on human player demand", d.myAINumber, d.myAIRoleType);
    OrderTacticalAid(r, aPlatoonId);
    // Only the order that led to the chosen group is confirmed; the others stay unanswered in this
    // call.
    ConfirmTacticalAidOrder(locBestOrder);
    return true;
  }
  // Bridge repairs and human orders have had their turn by now; an AI that fires only on request
  // does not go on to team requests or its own judgement.
  if (d.myParameters.myFireTaOnlyOnRequest)
    return false;
  // A place the avoid areas of the ground units cover gets no barrage.
  auto locBlocked = [&](float anX, float aZ) {
    return d.myAttackPositionDB && d.myAttackPositionDB->IsInSecondKindZoneOfSide1(KC_Vector2f(anX, aZ));
  };
  CAI_GrowingArray<int> locRequests(4, 4);
  GetTacticalAidRequestTargets(locRequests);
  if (locRequests.Count() > 0)
  {
    // Team mates ask for aid on victory locations: the perimeter point with
    // the most enemy strength near it, slow units weighing more.
    const CAI_GrowingArray<SY_CAI_GameUnit*>* locEnemies[2] = {&d.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY),
                                                               &d.myEnemyHistory};
    const SY_CAI_MiniZone* locBestPoint = nullptr;
    float locBestSum = 0.0f;
    for (int locTarget : locRequests)
    {
      const SY_CAI_Zone* z = d.FindVictoryLocation(locTarget);
      if (!z)
      {
        KC_DEBUG("SY_CAI_MilitaryBrain::EvaluateTacticalAidUse: requested location %i is unknown (AI no: %i)",
                 locTarget, d.myAINumber);
        continue;
      }
      for (const SY_CAI_MiniZone* m : z->myMiniZones)
      {
        float locSum = 0.0f;
        // Both the enemies seen now and the remembered ones add to the sum.
        for (const CAI_GrowingArray<SY_CAI_GameUnit*>* l : locEnemies)
          for (const SY_CAI_GameUnit* u : *l)
          {
            const float dx = u->GetPosition().x - m->myPosition.x;
            const float dz = u->GetPosition().z - m->myPosition.z;
            // Units up to 20 beyond the point's radius count. The divisor is the root of the
            // speed, at least 1: strength 60 adds 60 when standing but 60 / 3 = 20 at speed 9.
            if (std::sqrt(dx * dx + dz * dz) <= m->myRadius + 20.0f)
              locSum += SY_CAI_Platoon::GetStrength(*u) / std::max(1.0f, std::sqrt(u->GetSpeed()));
          }
        if (!locBestPoint || locSum > locBestSum)
        {
          locBestPoint = m;
          locBestSum = locSum;
        }
      }
    }
    // A requested location with no known enemy near its edge sums to 0 and gets no strike. Only
    // the best point is tested against the avoid areas; there is no second choice.
    if (!locBestPoint || !(locBestSum > 0.0f) || locBlocked(locBestPoint->myPosition.x, locBestPoint->myPosition.z))
      return false;
    SY_CAI_TacticalAidRequest r{};
    r.myDelayFactor = 1.0f;
    r.myTargetPosition = KC_Vector3f(locBestPoint->myPosition.x,
                                     GroundHeight(locBestPoint->myPosition.x, locBestPoint->myPosition.z),
                                     locBestPoint->myPosition.z);
    r.myRequestKind = SY_CAI_TacticalAidRequest::KIND_VICTORY_LOCATION;
    r.myAIRole = d.myAIRoleType;
    r.myTargetRadius = -1.0f;
    KC_DEBUG("****2 TA ordered by AI: %i, Role type: %i", d.myAINumber, d.myAIRoleType);
    OrderTacticalAid(r, aPlatoonId);
    return true;
  }
  // No requests: the AI's own judgement on the strongest groups.
  SY_CAI_EnemyGroup* locBest = nullptr;
  float locBestScore = 0.0f;
  for (SY_CAI_EnemyGroup* g : d.myEnemyGroups)
  {
    // Single units and groups below the brain's minimum strength are left out before scoring,
    // however dense or still they are.
    if (g->myGroupMembers.Count() < 2 || g->GetTotalStrength() < myMinimumTacticalAidStrength)
      continue;
    const float s = GetGroupScore(*g);
    if (!locBest || s > locBestScore)
    {
      locBest = g;
      locBestScore = s;
    }
  }
  if (!locBest || !(locBestScore > 250.0f))
    return false;
  {
    // The avoid areas are tested at the centre of the winning group only; a blocked winner ends
    // the evaluation without trying the next best.
    float x, z;
    locBest->GetCentre(x, z);
    if (locBlocked(x, z))
      return false;
  }
  SY_CAI_TacticalAidRequest r = locGroupRequest(*locBest);
  KC_DEBUG("****3 TA ordered by AI: %i, Role type: %i", d.myAINumber, d.myAIRoleType);
  OrderTacticalAid(r, aPlatoonId);
  return true;
}

// True means a repair was ordered, and the callers then place no other order. Without a repairer,
// a player container or a bridge worth choosing it returns false and changes nothing.
bool SY_CAI_MilitaryBrain::EvaluateBridgeRepairer(int aPlatoonId)
{
  SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  const SY_AIPlayerContainer* c = SY_AIPlayerContainer::GetInstance();
  if (!d.myHasBridgeRepairer || !c)
    return false;
  const int locTeam = myGameWrapper ? myGameWrapper->GetTeam() : -1;
  // Turns the team number into the side that the choice of bridge works with: 0 for team A, 1 for
  // team B, -1 for neither.
  const int locSide = locTeam == c->GetTeamA() ? 0 : (locTeam == c->GetTeamB() ? 1 : -1);
  const int locBridge = SY_AIPlayerContainer::ChooseBridgeToRepair(c->GetDetours(), c->GetBridges(), locSide);
  if (locBridge < 0)
    return false;
  // The bridge is named by its id alone; no target position is filled in.
  SY_CAI_TacticalAidRequest r{};
  r.myRequestKind = SY_CAI_TacticalAidRequest::KIND_BRIDGE_REPAIR;
  r.myAIRole = d.myAIRoleType;
  r.myBridgeId = locBridge;
  KC_DEBUG("**** BRIDGE TA ordered by AI: %i, Role type: %i", d.myAINumber, d.myAIRoleType);
  OrderTacticalAid(r, aPlatoonId);
  return true;
}

// Without a post the request is dropped silently; the next pass that still sees the need makes it
// again.
void SY_CAI_MilitaryBrain::RequestAirCover(int aPlatoonId, float anETA)
{
  if (SY_CAI_InterAiMissionMessage* p = FindOwnMissionMessage(aPlatoonId))
  {
    p->myNeedAirCover = true;
    p->myETA = anETA;
  }
}

void SY_CAI_MilitaryBrain::RequestBackup(int aPlatoonId)
{
  if (SY_CAI_InterAiMissionMessage* p = FindOwnMissionMessage(aPlatoonId))
    p->myNeedBackup = true;
}

// The result is the reverse of what the name suggests: false when a target was written to the
// post, true when there was no target or no post. The caller relies on this to clear the fire
// support fields.
bool SY_CAI_MilitaryBrain::RequestFireSupport(int aPlatoonId)
{
  CAI_GrowingArray<SY_CAI_GameUnit*> locCandidates(8, 8);
  GetFireSupportTargetCandidates(locCandidates, aPlatoonId);
  const SY_CAI_GameUnit* locBest = nullptr;
  float locBestStrength = 0.0f;
  for (const SY_CAI_GameUnit* u : locCandidates)
  {
    const float s = u->GetAgent() ? u->GetAgent()->GetStrength() : 0.0f;
    // Starting from 0 with a strict comparison leaves out units without an agent or without
    // strength, so a list of only such units yields no target.
    if (s > locBestStrength)
    {
      locBest = u;
      locBestStrength = s;
    }
  }
  if (!locBest)
    return true;
  SY_CAI_InterAiMissionMessage* p = FindOwnMissionMessage(aPlatoonId);
  if (!p)
    return true;
  p->myNeedFireSupport = true;
  p->myFireSupportX = locBest->GetPosition().x;
  p->myFireSupportZ = locBest->GetPosition().z;
  return false;
}

// Collects enemies within the platoon's largest range, measured from its mean position, that suit
// a team mate's guns better than its own. One reason is enough: immobile type, in a building, in a
// forest, not targetable by the platoon, or visibly slow.
void SY_CAI_MilitaryBrain::GetFireSupportTargetCandidates(CAI_GrowingArray<SY_CAI_GameUnit*>& anOut,
                                                          int aPlatoonId) const
{
  const SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  const SY_CAI_Platoon* p = d.GetPlatoonById(aPlatoonId);
  if (!p)
  {
    KC_ERROR("SY_CAI_MilitaryBrain::GetFireSupportTargetCandidates - No platoon found for Id %d", aPlatoonId);
    return;
  }
  const float r = p->GetLargestMaxRange();
  const KC_Vector3f c = p->GetMeanPosition();
  const SY_CAI_TerrainData* locTerrain = d.GetTerrainData();
  const ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  auto locConsider = [&](SY_CAI_GameUnit* u, bool aVisible) {
    const SY_CAI_Type* t = u->GetType();
    // A unit without a type gets kind 0 and is dropped together with those that are no target.
    const int locKind = t ? t->myTargettingTypeAsTarget : 0;
    if (locKind == 0)
      return;
    const float dx = u->GetPosition().x - c.x;
    const float dz = u->GetPosition().z - c.z;
    if (std::sqrt(dx * dx + dz * dz) > r)
      return;
    const bool locStill = t && t->mySpeed <= 0.1f;
    // In a building or a forest the platoon's own guns do poorly.
    const bool locInBuilding = locTerrain && locTerrain->GetBuildingIdAt(u->GetPosition().x, u->GetPosition().z) != -1;
    const bool locInForest = locMeshes && locMeshes->IsInForest(u->GetPosition());
    const bool locUnreachable = !p->CanTarget(locKind);
    // Speed counts only for enemies in sight; a remembered one needs one of the other reasons.
    const bool locSlow = aVisible && u->GetSpeed() <= 1.0f;
    if (locStill || locInBuilding || locInForest || locUnreachable || locSlow)
      anOut.Add(u);
  };
  for (SY_CAI_GameUnit* u : d.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY))
    locConsider(u, true);
  for (SY_CAI_GameUnit* u : d.myEnemyHistory)
    locConsider(u, false);
}

// Every order adds to both arrays or to neither, since GetTacticalAidOrders' caller pairs them by
// index. A negative unit id marks an order on a place.
void SY_CAI_MilitaryBrain::GetTacticalAidOrders(CAI_GrowingArray<KC_Vector2f>& somePositions,
                                                CAI_GrowingArray<int>& someIds) const
{
  const SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  for (const SY_CAI_StrategicMap_Order* o : d.myStrategicMapOrders)
  {
    if (o->myOrderType != SY_CAI_StrategicMap_Order::REQ_TACAID)
      continue;
    if (o->myTargetUnitId < 0)
      somePositions.Add(o->myPosition);
    else
    {
      // The range is checked before the cast to 16 bits; otherwise an id such as 65537 would wrap
      // to 1 and name another unit.
      const SY_CAI_GameUnit* u =
        o->myTargetUnitId <= 65535 ? d.GetUnitById(static_cast<uint16_t>(o->myTargetUnitId)) : nullptr;
      // An order on a unit that is gone or out of sight is passed over for now but stays in the
      // list.
      if (!u || !u->IsVisible())
        continue;
      somePositions.Add(KC_Vector2f(u->GetPosition().x, u->GetPosition().z));
    }
    someIds.Add(o->myOrderId);
  }
}

// Answers the player who gave the order: accepts the request, marks the order as answered and
// sends a message. Without a game wrapper only the mark is set.
void SY_CAI_MilitaryBrain::ConfirmTacticalAidOrder(int anOrderId)
{
  for (SY_CAI_StrategicMap_Order* o : myCommanderAIData->myStrategicMapOrders)
  {
    if (o->myOrderId != anOrderId)
      continue;
    if (myGameWrapper)
      myGameWrapper->AcceptRequest(anOrderId);
    o->AcceptIsSent = true;
    CAI_ASSERT_TEXT(o->myOrderType == SY_CAI_StrategicMap_Order::REQ_TACAID,
                    "myCommanderAIData->myStrategicMapOrders[i]->myOrderType==ZAVO_Request::RequestType::REQ_TACAID");
    if (myGameWrapper)
      myGameWrapper->SendMessageToPlayer("[TA] Placing TA barrage - stay clear.", o->mySendingPlayerId);
  }
}
