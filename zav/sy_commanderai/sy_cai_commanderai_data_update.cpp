// The world picture's per-tick refresh: expired avoid areas forgotten,
// contact reports turned into assumed enemies, the known enemies clustered
// into groups, the influence work's slow cycle advanced (the activity map's
// feed and the friendly distance map), the analysers and the scout map run,
// the platoons' unit books refreshed, the perimeter points collected again
// with the units' distances to them, the managers stepped, the free agents
// (own units in no platoon) listed, expired orders forgotten; and the areas
// that incoming shells will hit.
#include "sy_cai_commanderai_data.h"

#include "ki_time.h"
#include "sy_cai_analyser.h"
#include "sy_cai_attackpositiondb.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_oppenentactivitymap.h"
#include "sy_cai_platoon.h"
#include "sy_cai_scoutmap.h"
#include "sy_cai_supportweapon.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"
#include "syco_map.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
  // A unit of the visible enemies, then of the remembered ones.
  SY_CAI_GameUnit* locFindEnemy(const CAI_GrowingArray<SY_CAI_GameUnit*>& someVisible,
                                const CAI_GrowingArray<SY_CAI_GameUnit*>& someHistory, int anId)
  {
    // The visible list is searched first, so a unit found in both lists is taken from there.
    for (const CAI_GrowingArray<SY_CAI_GameUnit*>* l : {&someVisible, &someHistory})
    {
      for (SY_CAI_GameUnit* u : *l)
      {
        if (u && u->GetId() == anId)
          return u;
      }
    }
    return nullptr;
  }

  bool locHasId(const CAI_GrowingArray<SY_CAI_GameUnit*>& someUnits, int anId)
  {
    for (const SY_CAI_GameUnit* u : someUnits)
    {
      if (u && u->GetId() == anId)
        return true;
    }
    return false;
  }
}

// The order of the steps matters: later ones read the lists that earlier ones rebuild, and the
// managers come late so that they see this tick's enemies, groups, ready spawners and distances.
void SY_CAI_CommanderAI_Data::Update()
{
  const float locNow = KI_Time::ourCurrentTime;
  // Expiry runs before publishing, so the attack-position database gets no area whose time has
  // passed.
  ExpireAvoidAreas(locNow);
  PublishAvoidAreas();
  if (const SY_AIPlayerContainer* c = SY_AIPlayerContainer::GetInstance())
  {
    const int locTeam = myGameWrapper ? myGameWrapper->GetTeam() : -1;
    // Detour increases are stored per team as 0 or 1; a team that is neither A nor B gives -1 and
    // skips the bridge check.
    const int locIndex = locTeam == c->GetTeamA() ? 0 : (locTeam == c->GetTeamB() ? 1 : -1);
    if (locIndex >= 0)
      UpdateBridgeRepairWanted(c->GetDetours(), c->GetBridges(), locIndex);
  }
  UpdateZoneAverages();
  // Must precede the grouping, which takes the agents of the assumed enemies as candidates.
  UpdateAssumedEnemies(locNow);
  RebuildEnemyGroups(locNow);
  CollectReadySpawners();
  // Called each tick, since the call itself moves the counter on; the result is kept for the slow
  // work further down.
  const bool locSlowPass = AdvanceInfluenceCounter();
  for (SY_CAI_Analyser* a : myAnalysers)
  {
    if (a)
      a->Analyse();
  }
  if (myScoutMap)
    myScoutMap->Update();
  if (locSlowPass)
  {
    FeedOpponentActivity();
    RebuildFriendlyDistanceMap();
  }
  for (SY_CAI_Platoon* p : myPlatoons)
    if (p)
      p->UpdateUnits();
  CollectVictoryLocationMiniZones();
  ComputePerimeterPointDistances();
  // Each own unit scouts its surroundings; its own step runs in the AI
  // player's tick.
  if (myScoutMap)
  {
    for (SY_CAI_GameUnit* u : myUnits[STANDING_OWN])
    {
      if (u)
        myScoutMap->Scout(u->GetPosition(), u->GetAttackRange() * myStealthCompenstationFactor);
    }
  }
  UpdateManagers();
  // The spawner list holds indices into mySupportWeapons and serves just this tick's managers, so
  // it is emptied as soon as they have run.
  myReadySpawners.RemoveAll();
  // Done after the managers, so that units they moved into or out of platoons are listed
  // correctly.
  RebuildFreeAgents();
  for (SY_CAI_EnemyGroup* g : myEnemyGroups)
    g->GetCentre(g->myPosition[0], g->myPosition[1]);
  ExpireOrders();
  // Cleared last because AdvanceInfluenceCounter reads it to force the slow work on the first
  // update.
  myFirstUpdate = false;
}

void SY_CAI_CommanderAI_Data::UpdateBridgeRepairWanted(
  const CAI_GrowingArray<SY_AIPlayerContainer::DetourRecord>& someDetours,
  const CAI_GrowingArray<SY_AIPlayerContainer::Bridge>& someBridges, int aTeamIndex)
{
  if (aTeamIndex < 0 || aTeamIndex > 1)
    return;
  bool locBlown = false;
  for (const SY_AIPlayerContainer::DetourRecord& d : someDetours)
    locBlown = locBlown || d.myAverageIncrease[aTeamIndex] > 100000.0f;
  // With no detour of this team above 100000 the flag keeps its previous value.
  if (!locBlown)
    return;
  bool locRepairable = false;
  for (const SY_AIPlayerContainer::Bridge& b : someBridges)
    locRepairable = locRepairable || b.myFlag;
  // With a flagged bridge, 11 honors give true and 12 give false; with no flagged bridge the
  // honors play no part.
  myBridgeRepairWanted = locRepairable ? myHonors < 12 : true;
}

void SY_CAI_CommanderAI_Data::UpdateZoneAverages()
{
  // Averages over all zones of the lists together, not over per-list averages: zones with 2, 4 and
  // 6 give 4 however they are split. A nonzero average is kept for good, while empty lists leave
  // it at 0 and the next tick tries again.
  const auto locAverage = [](float& anAverage, std::initializer_list<const CAI_GrowingArray<SY_CAI_Zone*>*> someLists) {
    if (anAverage != 0)
      return;
    float locSum = 0;
    int locCount = 0;
    for (const CAI_GrowingArray<SY_CAI_Zone*>* l : someLists)
    {
      for (const SY_CAI_Zone* z : *l)
      {
        locSum += z->myAPsPerSecond;
        ++locCount;
      }
    }
    if (locCount > 0)
      anAverage = locSum / (float)locCount;
  };
  locAverage(myAverageVLAPsPerSecond, {&myOwnVictoryLocations, &myEnemyVictoryLocations, &myNeutralVictoryLocations});
  locAverage(myAverageLZAPsPerSecond, {&myOwnLandingZones, &myEnemyLandingZones, &myNeutralLandingZones});
}

// Only queues the report, which the record owns until UpdateAssumedEnemies turns it into an
// assumed enemy or drops it, and deletes it either way.
void SY_CAI_CommanderAI_Data::AddEnemyReport(const KC_Vector3f& aPosition, int aValue, uint16_t aUnitId)
{
  myEnemyReports.Add(new SY_CAI_EnemyReport(aPosition, aValue, aUnitId));
}

// Ages the existing entries, adds this tick's reports, removes duplicates and then drops what the
// history already covers. On return the report queue is empty and no two entries share a unit id.
void SY_CAI_CommanderAI_Data::UpdateAssumedEnemies(float aNow)
{
  const CAI_GrowingArray<SY_CAI_GameUnit*>& locVisible = myUnits[STANDING_ENEMY];
  // Forget the ones whose unit is gone or that are too old.
  for (int i = 0; i < myAssumedEnemies.Count();)
  {
    SY_CAI_AssumedEnemy* a = myAssumedEnemies[i];
    // The agent pointer is looked up again by id each tick, because the unit may have left both
    // lists since the last one.
    a->myAgent = locFindEnemy(locVisible, myEnemyHistory, a->myUnitId);
    if (!a->myAgent || aNow - a->myCreationTime > myAssumedEnemyRememberTime)
    {
      delete a;
      // The index stays put after a removal, since another entry may now occupy this slot.
      myAssumedEnemies.RemoveCyclicAtIndex(i);
      continue;
    }
    ++i;
  }
  for (int i = 0; i < myAssumedEnemies.Count();)
  {
    SY_CAI_AssumedEnemy* a = myAssumedEnemies[i];
    a->myAgent = locFindEnemy(locVisible, myEnemyHistory, a->myUnitId);
    if (!a->myAgent)
    {
      delete a;
      myAssumedEnemies.RemoveCyclicAtIndex(i);
      continue;
    }
    ++i;
  }

  // This tick's reports about units of other teams.
  const int locOwnTeam = myGameWrapper ? myGameWrapper->GetTeam() : -1;
  const SY_CAI_BaseUnit_AnalyzerComponent::Statistics& locStats = SY_CAI_BaseUnit_AnalyzerComponent::GetStatistics();
  for (const SY_CAI_EnemyReport* r : myEnemyReports)
  {
    SY_CAI_GameUnit* u = myGameWrapper ? myGameWrapper->GetUnit(r->myUnitId) : nullptr;
    // Reports whose unit no longer exists, or which concern our own team, make no entry; the loop
    // below still deletes them.
    if (!u || u->GetTeam() == locOwnTeam)
      continue;
    const SY_CAI_Type* locType = u->GetType();
    myAssumedEnemies.Add(new SY_CAI_AssumedEnemy(u, locStats.myAverageFirePower, locStats.myAverageHealthToughness,
                                                 aNow, r->mySecondPosition, r->myUnitId,
                                                 locType ? locType->GetMaxRange() : 0.0f));
  }
  for (SY_CAI_EnemyReport* r : myEnemyReports)
    delete r;
  myEnemyReports.RemoveAll();

  // One per unit: the first report stands.
  for (int i = 0; i < myAssumedEnemies.Count(); ++i)
  {
    // Entries from earlier ticks stand before the new ones, so a repeated report neither replaces
    // an entry nor renews its creation time. Ids 7, 9, 7 become 7, 9. RemoveAtIndex is used here
    // because the order decides which one survives.
    for (int j = i + 1; j < myAssumedEnemies.Count();)
    {
      if (myAssumedEnemies[j]->myUnitId == myAssumedEnemies[i]->myUnitId)
      {
        delete myAssumedEnemies[j];
        myAssumedEnemies.RemoveAtIndex(j);
        continue;
      }
      ++j;
    }
  }

  // A unit the history remembers needs no assumption.
  for (int i = myAssumedEnemies.Count() - 1; i >= 0; --i)
  {
    CAI_ASSERT_TEXT(myAssumedEnemies[i]->myAgent != nullptr, "myAssumedEnemies[i]->myAgent!=NULL");
    bool locRemembered = false;
    for (const SY_CAI_GameUnit* h : myEnemyHistory)
    {
      CAI_ASSERT_TEXT(h != nullptr, "myEnemyHistory[j]!=NULL");
      if (h && h->GetId() == myAssumedEnemies[i]->myUnitId)
        locRemembered = true;
    }
    if (locRemembered)
    {
      delete myAssumedEnemies[i];
      myAssumedEnemies.RemoveCyclicAtIndex(i);
    }
  }
}

// Accepts threats and healers that have been seen less than 20 time units ago. A unit last seen at
// 100 passes at 119 and fails at 120.
bool SY_CAI_CommanderAI_Data::IsGroupCandidate(const SY_CAI_GameUnit* aUnit, float aNow)
{
  return aUnit && (aUnit->IsThreat() || aUnit->CanHeal()) && aUnit->HasBeenSeen() &&
         aNow - aUnit->GetLastSeenTime() < 20.0f;
}

// Throws away all groups and clusters the candidates anew, so a group pointer held from an earlier
// tick is dangling after this call.
void SY_CAI_CommanderAI_Data::RebuildEnemyGroups(float aNow)
{
  for (SY_CAI_EnemyGroup* g : myEnemyGroups)
    delete g;
  myEnemyGroups.RemoveAll();

  const CAI_GrowingArray<SY_CAI_GameUnit*>& locVisible = myUnits[STANDING_ENEMY];
  CAI_GrowingArray<SY_CAI_GameUnit*> locCandidates(locVisible.Count() + myEnemyHistory.Count() + 1, 50);
  // Visible units go in unfiltered; the clustering loop applies IsGroupCandidate to them and steps
  // over those that fail.
  for (SY_CAI_GameUnit* u : locVisible)
    locCandidates.Add(u);
  for (SY_CAI_GameUnit* u : myEnemyHistory)
  {
    if (IsGroupCandidate(u, aNow))
      locCandidates.Add(u);
  }
  for (const SY_CAI_AssumedEnemy* a : myAssumedEnemies)
  {
    CAI_ASSERT_TEXT(a->myAgent != nullptr, "myAssumedEnemies[i]->myAgent");
    // An assumed enemy that is also visible is already a candidate, and adding it again could put
    // it in two groups.
    if (a->myAgent && IsGroupCandidate(a->myAgent, aNow) && !locHasId(locVisible, a->myUnitId))
      locCandidates.Add(a->myAgent);
  }

  for (int j = 0; j < locCandidates.Count();)
  {
    if (!IsGroupCandidate(locCandidates[j], aNow))
    {
      ++j;
      continue;
    }
    // The first remaining candidate seeds a group, which then absorbs the later ones near it.
    // Absorbed units leave the list, so they cannot seed or join another group.
    SY_CAI_EnemyGroup* locGroup = new SY_CAI_EnemyGroup(myEnemyGroupDistance);
    locGroup->AddMember(locCandidates[j]);
    myEnemyGroups.Add(locGroup);
    bool locAdded = true;
    // A member added late can bring a unit into reach that was passed over earlier in the same
    // sweep, hence the repeats. They end when a sweep adds nothing, or after four.
    for (int locSweep = 0; locSweep < 4 && locAdded; ++locSweep)
    {
      locAdded = false;
      for (int k = j + 1; k < locCandidates.Count();)
      {
        SY_CAI_GameUnit* c = locCandidates[k];
        if (IsGroupCandidate(c, aNow) && locGroup->IsUnitNearGroup(c))
        {
          locGroup->AddMember(c);
          locCandidates.RemoveCyclicAtIndex(k);
          locAdded = true;
          continue;
        }
        ++k;
      }
    }
    // The seed is removed only now, as the inner loop starts right behind it. Index j then holds a
    // candidate not yet handled, so it is not advanced.
    locCandidates.RemoveCyclicAtIndex(j);
  }

  for (SY_CAI_EnemyGroup* g : myEnemyGroups)
  {
    float x, z, r;
    g->GetCentreAndRadius(x, z, r);
  }
}

// Stores positions in mySupportWeapons rather than pointers, so the result holds only while that
// list is unchanged. Weapons that are not ready or name no spawned unit type are passed over.
void SY_CAI_CommanderAI_Data::CollectReadySpawners()
{
  for (int i = 0; i < mySupportWeapons.Count(); ++i)
  {
    const SY_CAI_SupportWeapon* w = mySupportWeapons[i];
    if (!w || !w->myIsReady || w->mySpawnedUnitType.GetLength() == 0)
      continue;
    if (myTypeContainer)
      myTypeContainer->GetTypeIdForString(w->mySpawnedUnitType.c_str());
    myReadySpawners.Add(i);
  }
}

// Adds activity from three sources: enemy zones over their whole radius, visible threats and
// assumed enemies at one point each. The decay step comes last, once per slow pass, so that it
// works on the complete input.
void SY_CAI_CommanderAI_Data::FeedOpponentActivity()
{
  if (!myOpponentActivityMap)
    return;
  for (const CAI_GrowingArray<SY_CAI_Zone*>* l : {&myEnemyLandingZones, &myEnemyVictoryLocations})
  {
    for (const SY_CAI_Zone* z : *l)
      myOpponentActivityMap->AddActivityInRadius(z->myPosition, z->myRadius);
  }
  for (const SY_CAI_GameUnit* u : myUnits[STANDING_ENEMY])
  {
    if (u && u->IsActivitySource() && u->IsThreat())
      myOpponentActivityMap->AddActivity(u->GetPosition().x, u->GetPosition().z);
  }
  for (const SY_CAI_AssumedEnemy* a : myAssumedEnemies)
    myOpponentActivityMap->AddActivity(a->myPosition.x, a->myPosition.z);
  myOpponentActivityMap->DecayAndUpdateDistances();
}

// Fills an n by n grid, indexed row * n + column, with the number of horizontal and vertical steps
// to the nearest friendly tile. Own units and own zones are the zeros; 65535 means not reached.
void SY_CAI_CommanderAI_Data::RebuildFriendlyDistanceMap()
{
  const int n = myInfluenceMapResolution;
  const float c = myInfluenceCellSize[0];
  if (!myFriendlyDistanceMap || n <= 0 || !(c > 0))
    return;
  uint16_t* m = myFriendlyDistanceMap;
  const int locTiles = n * n;
  for (int i = 0; i < locTiles; ++i)
    m[i] = 65535;
  for (const SY_CAI_GameUnit* u : myUnits[STANDING_OWN])
  {
    if (!u)
      continue;
    const KC_Vector3f& p = u->GetPosition();
    // Checked before the cast, which truncates toward zero and would put a slightly negative
    // position into tile 0. The negated form also rejects NaN.
    if (!(p.x >= 0) || !(p.z >= 0))
      continue;
    const int locColumn = (int)(p.x / c);
    const int locRow = (int)(p.z / c);
    if (locColumn < n && locRow < n)
      m[locRow * n + locColumn] = 0;
  }
  for (const CAI_GrowingArray<SY_CAI_Zone*>* l : {&myOwnLandingZones, &myOwnVictoryLocations})
  {
    for (const SY_CAI_Zone* z : *l)
    {
      const int r = (int)(z->myRadius / c);
      const int locRow0 = (int)std::floor(z->myPosition.z / c);
      const int locColumn0 = (int)std::floor(z->myPosition.x / c);
      for (int i = -r; i < r; ++i)
      {
        for (int k = -r; k < r; ++k)
        {
          // A column outside the grid yields the index of a tile in a neighbouring row: with n
          // 100, row 5 and column -1 give 499, which is row 4, column 99. The distance test below
          // therefore derives the tile's centre from the index itself.
          const int locIndex = (locRow0 + i) * n + locColumn0 + k;
          if (locIndex < 0 || locIndex >= locTiles)
            continue;
          const float dx = ((float)(locIndex % n) + 0.5f) * c - z->myPosition.x;
          const float dz = ((float)(locIndex / n) + 0.5f) * c - z->myPosition.z;
          if (std::sqrt(dx * dx + dz * dz) <= z->myRadius)
            m[locIndex] = 0;
        }
      }
    }
  }
  // Two sweeps give the step distance; the border stays unreachable.
  for (int row = 0; row < n; ++row)
  {
    // The forward sweep carries distances right and down, the backward one left and up. With n 10
    // and a zero at row 3, column 3, the first gives row 3, column 5 the value 2, and the second
    // gives row 2, column 5 the value 3.
    for (int col = 0; col < n; ++col)
    {
      uint16_t& t = m[row * n + col];
      if (t == 0)
        continue;
      if (row == 0 || col == 0)
      {
        t = 65535;
        continue;
      }
      // The test below also prevents overflow: a neighbour smaller than t is at most 65534, so
      // adding 1 still fits in 16 bits.
      const uint16_t locMin = std::min(m[row * n + col - 1], m[(row - 1) * n + col]);
      if (locMin < t)
        t = (uint16_t)(locMin + 1);
    }
  }
  for (int row = n - 1; row >= 0; --row)
  {
    for (int col = n - 1; col >= 0; --col)
    {
      uint16_t& t = m[row * n + col];
      if (t == 0)
        continue;
      if (row == n - 1 || col == n - 1)
      {
        t = 65535;
        continue;
      }
      const uint16_t locMin = std::min(m[row * n + col + 1], m[(row + 1) * n + col]);
      if (locMin < t)
        t = (uint16_t)(locMin + 1);
    }
  }
}

// Computing the distances is shared: one unit computes them and hands the result to units of the
// same path class close by. The platoons' commanded units and the perimeter points must be current
// before the call.
void SY_CAI_CommanderAI_Data::ComputePerimeterPointDistances()
{
  // Position and path class of each collected unit, read once for the pair
  // search; the tables are kept between ticks.
  struct locEntry
  {
    SY_CAI_GameUnit* myUnit;
    float myX;
    float myZ;
    int myPathClass;
    bool myDone;
  };
  static thread_local std::vector<locEntry> ourUnits;
  static thread_local CAI_GrowingArray<KC_Vector3f> ourPoints(20, 20);
  ourUnits.clear();
  for (SY_CAI_Platoon* p : myPlatoons)
  {
    if (!p)
      continue;
    for (SY_CAI_GameUnit* u : p->myUnitsToCommand)
    {
      if (!u)
        continue;
      // Clears the result of the last tick for all units first, so the closing assert catches one
      // that received nothing.
      u->SetDistances(nullptr);
      ourUnits.push_back({u, u->GetPosition().x, u->GetPosition().z, u->GetPathClass(), false});
    }
  }
  ourPoints.RemoveAll();
  for (const SY_CAI_MiniZone* z : myVictoryLocationMiniZones)
    ourPoints.Add(z->myPosition);
  const SY_CAI_DistanceRequest locRequest{myPathDistancesFlag};
  const size_t n = ourUnits.size();
  for (size_t i = 0; i < n; ++i)
  {
    if (ourUnits[i].myDone)
      continue;
    // The reference stays valid because nothing is added to ourUnits during the search.
    const locEntry& u = ourUnits[i];
    u.myUnit->ComputeTargetDistances(ourPoints, locRequest);
    CAI_GrowingArray<float>* locDistances = u.myUnit->GetDistances();
    for (size_t j = i + 1; j < n; ++j)
    {
      locEntry& o = ourUnits[j];
      if (o.myDone || o.myPathClass != u.myPathClass)
        continue;
      const float dx = o.myX - u.myX;
      const float dz = o.myZ - u.myZ;
      // Closeness is measured to the computing unit, never to another receiver, so sharing does
      // not spread along a chain. Offsets of 36 and 48 sum to 3600 when squared, exactly 60 apart,
      // and are not shared.
      if (dx * dx + dz * dz < 60.0f * 60.0f)
      {
        o.myUnit->SetDistances(locDistances);
        o.myDone = true;
      }
    }
  }
  for (const locEntry& e : ourUnits)
    CAI_ASSERT_TEXT(e.myUnit->GetDistances() != nullptr, "unitsToCountDistanceFor[i]->GetUnitDistancesToPP()");
}

void SY_CAI_CommanderAI_Data::RebuildFreeAgents()
{
  myFreeAgents.RemoveAll();
  myReservedFreeAgents.RemoveAll();
  // The ids the platoons hold (as their HasUnit reads them), sorted once for
  // all the own units.
  static thread_local std::vector<uint16_t> ourHeld;
  ourHeld.clear();
  for (const SY_CAI_Platoon* p : myPlatoons)
  {
    if (!p)
      continue;
    // The smaller count keeps the loop within both arrays should they differ in length.
    const int n = std::min(p->myUnits.Count(), p->myUnitIDs.Count());
    for (int i = 0; i < n; ++i)
      ourHeld.push_back(p->myUnitIDs[i]);
  }
  // binary_search below needs the ids in sorted order.
  std::sort(ourHeld.begin(), ourHeld.end());
  for (SY_CAI_GameUnit* u : myUnits[STANDING_OWN])
  {
    if (!u || u->IsUnownableType())
      continue;
    const int locId = u->GetId();
    // The range check must come before the narrowing cast: id 65537 would become 1 and match a
    // platoon's unit 1.
    if (locId >= 0 && locId <= 0xffff && std::binary_search(ourHeld.begin(), ourHeld.end(), (uint16_t)locId))
      continue;
    if (u->IsReserved())
      myReservedFreeAgents.Add(u);
    else
      myFreeAgents.Add(u);
  }
}

void SY_CAI_CommanderAI_Data::ExpireAvoidAreas(float aNow)
{
  for (AvoidAreas& a : myAvoidAreas)
  {
    for (int i = a.myExpiryTimes.Count() - 1; i >= 0; --i)
    {
      // An area whose time is now still stands this tick.
      if (!(aNow > a.myExpiryTimes[i]))
        continue;
      // Position, radius and expiry time of an area share one index, so all three arrays must
      // undergo the same removal to stay aligned.
      a.myPositions.RemoveCyclicAtIndex(i);
      a.myRadii.RemoveCyclicAtIndex(i);
      a.myExpiryTimes.RemoveCyclicAtIndex(i);
    }
  }
}

void SY_CAI_CommanderAI_Data::PublishAvoidAreas()
{
  // The attack-position database keeps the avoid areas as its second kind
  // of zones, one side per unit category; they are rebuilt from ours.
  if (!myAttackPositionDB)
    return;
  // Without the clear, areas still standing would be added again on each tick.
  myAttackPositionDB->ClearSecondKindZones();
  for (int c = 0; c < 3; ++c)
  {
    const AvoidAreas& a = myAvoidAreas[c];
    for (int i = 0; i < a.myExpiryTimes.Count(); ++i)
      myAttackPositionDB->AddSecondKindZone(a.myRadii[i], a.myExpiryTimes[i], a.myPositions[i], c);
  }
}

// The counter runs from 0 to myInfluenceUpdateStep inclusive, so a cycle takes one tick more than
// the step. With a step of 10 it lasts 11 ticks, and the slow pass falls where the counter is 5.
bool SY_CAI_CommanderAI_Data::AdvanceInfluenceCounter()
{
  if (++myInfluenceUpdateCounter > myInfluenceUpdateStep)
    myInfluenceUpdateCounter = 0;
  return myInfluenceUpdateCounter == myInfluenceUpdateStep / 2 || myFirstUpdate;
}

// Predicts where a shell lands from its start and velocity, without drag, and marks the place
// until impact. Velocity (30, 49.1, 40) gives 10 seconds of flight at a horizontal speed of 50, so
// the shell lands 300 further in x and 400 in z.
void SY_CAI_CommanderAI_Data::AddProjectileAvoidArea(const KC_Vector3f& aVelocity, const KC_Vector3f& aStart)
{
  if (myIsSinglePlayerGame)
    return;
  const float g = 9.82f;
  float t = aVelocity.y * (2.0f / g);
  const float h = std::sqrt(aVelocity.x * aVelocity.x + aVelocity.z * aVelocity.z);
  // Straight up: the shell comes down where it started.
  const float dx = h > 0.0f ? aVelocity.x / h : 0.0f;
  const float dz = h > 0.0f ? aVelocity.z / h : 0.0f;
  KC_Vector2f locImpact(aStart.x + dx * t * h, aStart.z + dz * t * h);
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  const float locDelta = locMap ? locMap->GetY(locImpact.x, locImpact.y) - aStart.y : 0.0f;
  // The first estimate assumes landing at the starting height. When the ground there differs by
  // more than 5, the flight time is solved again for that height, once. In the example, ground
  // 98.2 higher gives u = 25 - 20 = 5 and a time of about 7.24.
  if (std::fabs(locDelta) > 5.0f)
  {
    const float u = aVelocity.y * aVelocity.y * (1.0f / (g * g)) - locDelta * (2.0f / g);
    // A negative value means that the shell's highest point lies below that ground, so there is no
    // landing time and no area is added.
    if (u < 0.0f)
      return;
    t = std::sqrt(u) + aVelocity.y * (1.0f / g);
    locImpact = KC_Vector2f(aStart.x + dx * t * h, aStart.z + dz * t * h);
  }
  AddTimedArea(locImpact, 10.0f, KI_Time::ourCurrentTime + t);
}
