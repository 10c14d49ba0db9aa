/*
 * Weighs the enemies a platoon knows of against its own side and turns the result into force
 * ratings, troop needs, path blocks and target lists. In a rating, a unit's effectiveness against
 * each opponent is weighted by that opponent's share of the opposing strength, then scaled by
 * terrain and, for enemies, by scouting. Area blocking rates each enemy group this way, puts
 * circles around the members of groups that are too strong, merges them and hands them to a sink.
 * Units and scouting values come from myCommanderAiData. Targetting types 0 to 2 index the rating
 * arrays and are the bits of the masks.
 */
#include "sy_cai_platoon_enemyanalysis.h"

#include "kc_debug.h"
#include "sy_cai_attackpositiondb.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_platoon.h"
#include "sy_cai_scoutmap.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"
#include "zavo_navmeshmanager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

SY_CAI_BlockingCircles::SY_CAI_BlockingCircles()
  : myCentres(50, 50, false), myRadii(50, 50, false), myActiveFlags(50, 50, false), myTypeMasks(50, 50, false)
{
}

// The four lists run in parallel: one index names one circle in all of them, so they must be
// appended to and cleared together. Circles are not taken out singly. Merge only switches their
// flags off, so an index returned here keeps naming its circle until RemoveAll, though Merge may
// move, enlarge or deactivate it.
int SY_CAI_BlockingCircles::Add(const KC_Vector2f& aCentre, float aRadius, int aTypeMask)
{
  myCentres.Add(aCentre);
  myRadii.Add(aRadius);
  myActiveFlags.Add(true);
  myTypeMasks.Add(aTypeMask);
  CAI_ASSERT(myCentres.Count() == myRadii.Count() && "positions.Count()==ranges.Count()");
  return myCentres.Count() - 1;
}

// Differs from Count() once Merge has run: absorbed circles still take up a place in the lists but
// are not counted here.
int SY_CAI_BlockingCircles::GetActiveCount() const
{
  int locCount = 0;
  for (int i = 0; i < myActiveFlags.Count(); ++i)
    locCount += myActiveFlags[i] ? 1 : 0;
  return locCount;
}

void SY_CAI_BlockingCircles::RemoveAll()
{
  myCentres.RemoveAll();
  myRadii.RemoveAll();
  myActiveFlags.RemoveAll();
  myTypeMasks.RemoveAll();
}

// Circle i absorbs circle j and j is switched off, so every merge lowers the active count by one
// and the outer loop must end. A grown circle i may now satisfy the test with a circle that was
// passed over earlier, which is why whole passes repeat until one of them merges nothing. Circles
// with different masks stay apart, as a merged circle can carry only one mask.
int SY_CAI_BlockingCircles::Merge()
{
  CAI_ASSERT(myCentres.Count() == myRadii.Count() && "positions.Count()==ranges.Count()");
  int locMerges = 0;
  bool locChanged = true;
  while (locChanged)
  {
    locChanged = false;
    for (int i = 0; i < myCentres.Count(); ++i)
    {
      if (!myActiveFlags[i])
        continue;
      for (int j = i + 1; j < myCentres.Count(); ++j)
      {
        if (!myActiveFlags[j] || myTypeMasks[j] != myTypeMasks[i])
          continue;
        // Both radii are read afresh for each j, because an earlier merge in this same inner loop
        // may have changed circle i. The test below is (ri + d + rj) / 2 < sqrt(ri^2 + rj^2)
        // solved for d. With ri = rj = 10 the limit is about 8.28; at d = 5 the merged radius is
        // 12.5, giving an area of 156.25 pi against 200 pi for the pair.
        const float ri = myRadii[i];
        const float rj = myRadii[j];
        const KC_Vector2f locOffset = myCentres[i] - myCentres[j];
        const float d = locOffset.Length();
        // Merge only when the enclosing circle is smaller in area than the
        // two together.
        if (!(d < 2.0f * std::sqrt(ri * ri + rj * rj) - ri - rj))
          continue;
        locChanged = true;
        ++locMerges;
        // The formula for the enclosing circle holds only when neither circle contains the other.
        // With ri = 10, rj = 2 and d = 3 it would give a radius of 7.5, smaller than circle i
        // itself, so in the containment cases the larger circle is kept unchanged.
        if (ri == rj || (!(ri > d + rj) && !(rj > d + ri)))
        {
          const float locDiameter = ri + d + rj;
          const float locRadius = locDiameter / 2.0f;
          CAI_ASSERT((locDiameter / 2) >= 0.99f * rj && "(diameter/2)>=0.99f*ranges[j]");
          CAI_ASSERT((locDiameter / 2) >= 0.99f * ri && "(diameter/2)>=0.99f*ranges[i]");
          // Concentric circles of equal radius arrive here with d = 0. The zero direction avoids a
          // division by zero and leaves the centre where it is, with the radius unchanged.
          // Otherwise the centre moves from j towards i by locRadius - rj: 2.5 for two circles of
          // radius 10 that are 5 apart.
          const KC_Vector2f locDirection = d > 0.0f ? locOffset * (1.0f / d) : KC_Vector2f(0.0f, 0.0f);
          myCentres[i] = myCentres[j] + locDirection * (locRadius - rj);
          myRadii[i] = locRadius;
        }
        else if (rj > d + ri)
        {
          myCentres[i] = myCentres[j];
          myRadii[i] = rj;
        }
        // Otherwise circle j lies inside circle i.
        myActiveFlags[j] = false;
      }
    }
  }
  return locMerges;
}

double SY_CAI_BlockingCircles::GetActiveArea() const
{
  double locArea = 0.0;
  for (int i = 0; i < myRadii.Count(); ++i)
    if (myActiveFlags[i])
      locArea += M_PI * (double)myRadii[i] * (double)myRadii[i];
  return locArea;
}

// Call Merge first if the circles are to be reduced; this only reads the lists and skips inactive
// entries. A circle is handed over once per bit of its mask, so mask 5 gives one call for type 0
// and one for type 2. With a radius of 30 and a tile width of 4 the sink receives 38.
void SY_CAI_BlockingCircles::Block(float aTileWidth, Sink& aSink) const
{
  for (int i = 0; i < myCentres.Count(); ++i)
  {
    if (!myActiveFlags[i])
      continue;
    const float locRadius = myRadii[i] + 2.0f * aTileWidth;
    for (int t = 0; t < 3; ++t)
    {
      if (!(myTypeMasks[i] & (1 << t)))
        continue;
      aSink.BlockPath(locRadius, myCentres[i].x, myCentres[i].y, t == 0 ? ZAVO_NavMeshManager::PATH_TYPE_AIR : 1);
      aSink.AddBlockedCircle(myCentres[i].x, myCentres[i].y, t, locRadius);
    }
  }
}

void SY_CAI_BlockingCircles::BlockInNavMeshes(float aRadius, float anX, float aZ, int aPathType)
{
  // With no manager instance the circle is dropped silently, so blocking has no effect rather than
  // failing.
  if (ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance())
    locMeshes->AddBlockingCircle(aRadius, anX, aZ, aPathType);
}

void SY_CAI_BlockingCircles::UpdatePressure(float& aStored, float aNew)
{
  // The comparison is with the stored value and not with the last one computed, so a slow decline
  // still gets through once it adds up. From 0.50, a new 0.48 is ignored and 0.50 stays; a
  // following 0.46 is 0.04 lower and is taken. A rise is taken at once, however small.
  const float locFall = aStored - aNew;
  if (locFall > 0.0f && locFall < 0.03f)
    return;
  aStored = aNew;
}

// ---- Mission targets ---------------------------------------------------------------------------

bool SY_CAI_Platoon::IsMissionValid(const SY_CAI_MissionDataSet& aMission) const
{
  // The answer depends on the commander's current lists, so a mission that was valid can stop
  // being so when its target changes hands or disappears. Without commander data no mission is
  // valid, not even one against an area.
  const SY_CAI_CommanderAI_Data* locData = myCommanderAiData;
  if (!locData)
    return false;
  const int locLocation = aMission.myTarget.myVictoryLocationNumber;
  // A mission made without the objective flag still names the objective it
  // serves; it stands while that objective does.
  auto locHasObjective = [&]() {
    for (const SY_CAI_Objective* o : locData->myObjectives)
      if (o && o->myObjectiveName == aMission.myObjectiveId)
        return true;
    return false;
  };
  switch (aMission.myMissionType)
  {
    case SY_CAI_BREAK:
    case SY_CAI_ATTACK:
    case SY_CAI_CAPTURE:
      if (aMission.myTargetType == SY_CAI_AREA)
        return true;
      if (aMission.myTargetType == SY_CAI_VICTORYLOCATION)
      {
        // The kind of mission decides which list must still hold the location: breaking needs it
        // among the enemy's, capturing among the neutral ones. A capture mission therefore lapses
        // as soon as the location is no longer neutral.
        if (aMission.myMissionType == SY_CAI_BREAK)
          return locData->FindEnemyVictoryLocation(locLocation) != nullptr;
        // Attack missions are not made for victory locations.
        CAI_ASSERT(aMission.myMissionType != SY_CAI_ATTACK && "0");
        return locData->FindNeutralVictoryLocation(locLocation) != nullptr;
      }
      if (aMission.myTargetType == SY_CAI_ENEMYGROUP && aMission.myMissionType == SY_CAI_ATTACK)
      {
        // The stored count is clamped to 0..MAX_OBJECT_IDS, so a bad count cannot make the lookup
        // read past the id array.
        const int locCount = std::max(0, std::min<int>(aMission.myTarget.myNrOfObjectIDs,
                                                       SY_CAI_MissionDataSet::MAX_OBJECT_IDS));
        return locData->FindEnemyGroupForUnitIds(aMission.myTarget.myObjectIDs, locCount) != nullptr;
      }
      return false;
    case SY_CAI_DEFEND:
      if (aMission.myTargetType == SY_CAI_VICTORYLOCATION)
        return locData->FindOwnVictoryLocation(locLocation) != nullptr;
      if (aMission.myTargetType == SY_CAI_AREA)
        return locHasObjective();
      return false;
    case 5:
      return true;
    case SY_CAI_OBJECTIVE:
      return locHasObjective();
    default:
      return false;
  }
}

// ---- Force ratings -----------------------------------------------------------------------------

namespace
{
// A unit without an analyser counts as having no effect, so it adds nothing to a weighted sum.
float locEffectiveness(const SY_CAI_GameUnit& anAttacker, const SY_CAI_GameUnit& aTarget)
{
  const SY_CAI_BaseUnit_AnalyzerComponent* locAgent = anAttacker.GetAgent();
  return locAgent ? locAgent->GetStrengthVs(&aTarget) : 0.0f;
}

// The strength of a unit for the force rating: infantry counts a sixth.
float locBaseStrength(const SY_CAI_GameUnit& aUnit)
{
  const float locStrength = SY_CAI_Platoon::GetStrength(aUnit);
  return aUnit.GetPathType() == 1 ? locStrength * (1.0f / 6.0f) : locStrength;
}

// A unit of a rated side, its base strength, targetting type and the kinds
// it can target read once per rating instead of once per pair.
struct locRatedUnit
{
  const SY_CAI_GameUnit* myUnit;
  float myBaseStrength;
  int myKind;
  int myTargetMask; // bit t: can target kind t (0..2)
  int myTypeId;
  int myHealth;
  bool myInsideFlag; // in a building
  // The unit's analyser, and whether it rates this very unit (then a pair's
  // effectiveness is read from the table here).
  const SY_CAI_BaseUnit_AnalyzerComponent* myAgent;
  bool myOwnAgentFlag;
};

// Null entries are left out, so the later loops can use myUnit unchecked. The table holds plain
// pointers to the units and is only meaningful while those units exist, that is during the rating
// it was read for.
void locReadSide(const SY_CAI_Platoon::UnitList& aSide, std::vector<locRatedUnit>& someRated)
{
  someRated.clear();
  for (const SY_CAI_GameUnit* u : aSide)
  {
    if (!u)
      continue;
    int locMask = 0;
    for (int t = 0; t < 3; ++t)
      locMask |= u->CanTarget(t) ? 1 << t : 0;
    const SY_CAI_BaseUnit_AnalyzerComponent* locAgent = u->GetAgent();
    someRated.push_back({u, locBaseStrength(*u), u->GetTargettingType(), locMask, u->GetTypeId(), u->GetHealth(),
                         u->GetBuildingId() != -1, locAgent, locAgent && locAgent->GetUnit() == u});
  }
}

// The effectiveness of anAttacker against aTarget for a pair of the rating,
// where each can target the other's kind; as the analyser's GetStrengthVs.
float locPairEffectiveness(const locRatedUnit& anAttacker, const locRatedUnit& aTarget)
{
  if (!anAttacker.myAgent)
    return 0.0f;
  // An analyser that belongs to another unit is asked directly, because the values copied into the
  // table would not describe the unit it rates.
  if (!anAttacker.myOwnAgentFlag)
    return anAttacker.myAgent->GetStrengthVs(aTarget.myUnit);
  const float d = SY_CAI_BaseUnit_AnalyzerComponent::GetUnitVsUnitStrength(aTarget.myTypeId, anAttacker.myTypeId,
                                                                           aTarget.myInsideFlag);
  const float e = SY_CAI_BaseUnit_AnalyzerComponent::GetUnitVsUnitStrength(anAttacker.myTypeId, aTarget.myTypeId,
                                                                           anAttacker.myInsideFlag);
  // Health divided by the strength faced, capped at 100, multiplies the strength dealt. With
  // health 50, e = 2 and d = 3 the result is 25 * 3 = 75. The floor of 0.1 keeps a tiny e from
  // blowing up the quotient, and e = 0 goes straight to the cap.
  if (e != 0.0f)
    return std::min((float)anAttacker.myHealth / std::max(e, 0.1f), 100.0f) * d;
  return d * 100.0f;
}

bool locCanTarget(const locRatedUnit& aUnit, int aKind)
{
  // The mask covers only kinds 0 to 2; for other values the shift would be meaningless, so the
  // unit itself is asked.
  return aKind >= 0 && aKind < 3 ? (aUnit.myTargetMask & (1 << aKind)) != 0 : aUnit.myUnit->CanTarget(aKind);
}

// One side rated against the other: the rating of each unit of aSide by its
// own targetting type; someCounts the number of units rated above 0.
void locRateSide(const std::vector<locRatedUnit>& aSide, const std::vector<locRatedUnit>& anOther,
                 const float someOtherInverses[3], const std::function<float(const SY_CAI_GameUnit&)>& aFactor,
                 float someRatings[3], int someCounts[3])
{
  for (const locRatedUnit& u : aSide)
  {
    const int t = u.myKind;
    if (t < 0 || t > 2)
      continue;
    // An inverse of 0 marks that nobody on the other side can target kind t, and the unit then
    // counts with its plain base strength. Otherwise r is a weighted mean: two opponents of
    // strength 3 and 1 give an inverse of 0.25, so effectiveness 40 and 80 make 0.75 * 40 + 0.25 *
    // 80 = 50. An opponent the unit cannot target adds nothing but keeps its share of the weight.
    float r = 0.0f;
    if (someOtherInverses[t] == 0.0f)
      r = u.myBaseStrength;
    else
    {
      for (const locRatedUnit& o : anOther)
        if ((o.myTargetMask & (1 << t)) && locCanTarget(u, o.myKind))
          r += o.myBaseStrength * someOtherInverses[t] * locPairEffectiveness(u, o);
    }
    r *= aFactor(*u.myUnit);
    someRatings[t] += r;
    if (r > 0.0f)
      ++someCounts[t];
  }
}
}  // namespace

float SY_CAI_Platoon::GetTerrainFactor(const SY_CAI_GameUnit& aUnit)
{
  // Only path types 1 and 3 gain from forest. Without a navigation-mesh manager the factor is 1,
  // so ratings stay usable.
  const int locPathType = aUnit.GetPathType();
  if (locPathType != 1 && locPathType != 3)
    return 1.0f;
  const ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  return locMeshes && locMeshes->IsInForest(aUnit.GetPosition()) ? 1.5f : 1.0f;
}

bool SY_CAI_Platoon::RateForces(const UnitList& someEnemies, const UnitList& someFriends, float someFriendlyRatings[3],
                                float someEnemyRatings[3]) const
{
  // Kept between ratings so that the tables are not allocated every time.
  static thread_local std::vector<locRatedUnit> ourEnemies;
  static thread_local std::vector<locRatedUnit> ourFriends;
  // The tables still hold the units of the previous rating until locReadSide clears them, so both
  // sides must be read before anything else uses them. They are shared by all platoons on a
  // thread, so nothing called during the rating may start another one.
  locReadSide(someEnemies, ourEnemies);
  locReadSide(someFriends, ourFriends);
  float locEnemyInverse[3] = {0, 0, 0};
  float locFriendInverse[3] = {0, 0, 0};
  for (int t = 0; t < 3; ++t)
  {
    float locEnemySum = 0.0f, locFriendSum = 0.0f;
    for (const locRatedUnit& e : ourEnemies)
      if (e.myTargetMask & (1 << t))
        locEnemySum += e.myBaseStrength;
    for (const locRatedUnit& f : ourFriends)
      if (f.myTargetMask & (1 << t))
        locFriendSum += f.myBaseStrength;
    locEnemyInverse[t] = locEnemySum != 0.0f ? 1.0f / locEnemySum : 0.0f;
    locFriendInverse[t] = locFriendSum != 0.0f ? 1.0f / locFriendSum : 0.0f;
    // locRateSide adds to the ratings, so the caller's arrays have to be zeroed before either side
    // is rated.
    someFriendlyRatings[t] = 0.0f;
    someEnemyRatings[t] = 0.0f;
  }
  int locFriendCounts[3] = {0, 0, 0};
  int locEnemyCounts[3] = {0, 0, 0};
  // Each side gets the inverses of its opponent, since these turn the opponent's strengths into
  // weights. Swapping them would leave weights that no longer add up to 1.
  locRateSide(ourFriends, ourEnemies, locEnemyInverse, &SY_CAI_Platoon::GetTerrainFactor, someFriendlyRatings,
              locFriendCounts);
  const SY_CAI_CommanderAI_Data* locData = myCommanderAiData;
  const SY_CAI_ScoutMap* locScoutMap = locData ? locData->GetScoutMap() : nullptr;
  const float locBase = locData ? locData->myAwarnessModifierBase : 0.0f;
  auto locEnemyFactor = [&](const SY_CAI_GameUnit& anEnemy) {
    float locFactor = GetTerrainFactor(anEnemy);
    // Enemies in places long unseen count less; no scout map, no change.
    if (locScoutMap && locBase != 0.0f)
    {
      // With a base of 100 and an average of 25 around the enemy, k is 0.75 and its rating falls
      // by a quarter. The base is tested for 0 beforehand because it is the divisor.
      const float k = (locBase - locScoutMap->GetAverageValue(anEnemy.GetPosition(), 100.0f)) / locBase;
      if (k > 0.0f)
        locFactor *= k;
    }
    return locFactor;
  };
  locRateSide(ourEnemies, ourFriends, locFriendInverse, locEnemyFactor, someEnemyRatings, locEnemyCounts);
  // Numbers count beyond the ratings themselves, and only on the friendly side: 5 rated friends
  // against 2 rated enemies double the rating, (5 + 1) / (2 + 1). The added 1 keeps the division
  // defined when no enemy was rated.
  for (int t = 0; t < 3; ++t)
    someFriendlyRatings[t] *= (float)(locFriendCounts[t] + 1) / (float)(locEnemyCounts[t] + 1);
  return true;
}

// ---- Enemy analysis ----------------------------------------------------------------------------

void SY_CAI_Platoon::AnalyzeEnemies(SY_CAI_TroopRequest& aRequest) const
{
  // The request is cleared before the early return, so a platoon without a mission yields zeros
  // and not the values of an earlier analysis. The arrays have four entries, but only 0 to 2 are
  // filled below.
  for (int t = 0; t < 4; ++t)
  {
    aRequest.myNeededDamageVsTargetingType[t] = 0.0f;
    aRequest.myOpponentDamageVsTargetingType[t] = 0.0f;
  }
  aRequest.myTotalOpponentDamage = 0.0f;
  if (myCurrentMissionID == -1 || !myCommanderAiData)
    return;
  // An enemy may be both remembered and seen at present; the search before each insertion makes it
  // count once.
  UnitList locEnemies(30, 10, false);
  for (SY_CAI_GameUnit* e : myCommanderAiData->myEnemyHistory)
    if (e && locEnemies.Find(e) == -1)
      locEnemies.Add(e);
  for (SY_CAI_GameUnit* e : myCommanderAiData->GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY))
    if (e && locEnemies.Find(e) == -1)
      locEnemies.Add(e);
  for (const SY_CAI_GameUnit* e : locEnemies)
  {
    const float locFirePower = SY_CAI_BaseUnit_AnalyzerComponent::GetFirePower(e->GetTypeId());
    if (locFirePower < -0.1f || locFirePower > 500.0f)
    {
      const SY_CAI_Type* locType = e->GetType();
      KC_DEBUG("GetFire power returns bad value for: %s, firepower: %f", locType ? locType->GetName() : "?",
               locFirePower);
    }
    // The total takes each enemy once, while the per-type entries take its full fire power for
    // every type it can target. An enemy of fire power 10 that can target types 1 and 2 adds 10 to
    // the total and 10 to each entry, so the entries may add up to more than the total.
    aRequest.myTotalOpponentDamage += locFirePower;
    for (int t = 0; t < 3; ++t)
      if (e->CanTarget(t))
        aRequest.myOpponentDamageVsTargetingType[t] += locFirePower;
  }
  for (const SY_CAI_GameUnit* e : locEnemies)
  {
    const int u = e->GetTargettingType();
    if (u < 0 || u > 2)
    {
      CAI_ASSERT(u >= 0 && u <= 2 && "0");
      continue;
    }
    // Toughness is scaled by remaining health, but never below a tenth: an enemy of toughness 200
    // at 5 % health still asks for 20.
    const float locHealth = std::max(e->GetHealthRatio(), 0.1f);
    aRequest.myNeededDamageVsTargetingType[u] +=
      SY_CAI_BaseUnit_AnalyzerComponent::GetToughnessForType(e->GetTypeId()) * locHealth;
  }
}

// ---- Area blocking -----------------------------------------------------------------------------

namespace
{
// The sink used when the caller passes none. It passes on the path blocks and ignores the per-type
// circles.
struct NavMeshSink : SY_CAI_BlockingCircles::Sink
{
  void BlockPath(float aRadius, float anX, float aZ, int aPathType) override
  {
    SY_CAI_BlockingCircles::BlockInNavMeshes(aRadius, anX, aZ, aPathType);
  }
  // The blocked-area holder comes with the data record's grid mapper.
  void AddBlockedCircle(float, float, int, float) override {}
};

// Copies the bit pattern instead of converting, so that a fraction survives in an integer word;
// memcpy does this without breaking the aliasing rules. A reader of the word has to copy it back
// the same way.
int locFloatBits(float aValue)
{
  int locBits;
  std::memcpy(&locBits, &aValue, sizeof(locBits));
  return locBits;
}
}  // namespace

// Fills two separate outputs. someAreas, which must come in empty, gets one entry per dangerous
// group and type, while the circles around single members are merged and go to the sink. All
// groups are collected before Merge runs, so circles of different groups can merge too.
void SY_CAI_Platoon::BlockAreasForEnemyGroups(CAI_GrowingArray<SY_CAI_BlockedArea>& someAreas,
                                              const CAI_GrowingArray<uint16_t>& someAlliedIds,
                                              SY_CAI_BlockingCircles::Sink* aSink)
{
  CAI_ASSERT(someAreas.Count() == 0 && "someInfo.Count()==0");
  SY_CAI_CommanderAI_Data* locData = myCommanderAiData;
  if (!locData)
    return;
  const float locTileWidth = locData->myInfluenceCellSize[0];
  const SY_CAI_ScoutMap* locScoutMap = locData->GetScoutMap();
  const float locAwareness = locData->myAwarnessModifierBase;
  SY_CAI_BlockingCircles locCircles;
  UnitList locFriends(10, 5, false);
  CAI_GrowingArray<int> locFriendIds(10, 5, false);
  const UnitList& locAllies = locData->GetUnits(SY_CAI_CommanderAI_Data::STANDING_ALLY);

  for (SY_CAI_EnemyGroup* g : locData->myEnemyGroups)
  {
    if (!g || g->myGroupMembers.Count() == 0)
      continue;
    CAI_ASSERT(myUnits.Count() > 0 && "myUnits.Count()>0");
    if (myUnits.Count() == 0)
      return;
    float cx, cz, locRadius;
    g->GetCentreAndRadius(cx, cz, locRadius);
    float locReach = 0.0f, locSpeed = 0.0f, locSin = 0.0f, locCos = 0.0f;
    for (const SY_CAI_GameUnit* m : g->myGroupMembers)
    {
      locReach = std::max(locReach, m->GetAttackRange());
      locSpeed += m->GetMeasuredSpeed();
      // Sine and cosine are averaged rather than the angles, which would go wrong at the wrap:
      // headings of 0.1 and 6.18 average to 3.14, the opposite direction, whereas the summed
      // components point close to 0. Opposed headings cancel out towards 0.
      locSin += std::sin(m->GetHeading());
      locCos += std::cos(m->GetHeading());
    }
    const float locCount = (float)g->myGroupMembers.Count();
    locSpeed /= locCount;
    locSin /= locCount;
    locCos /= locCount;

    float locInverse[3];
    for (int t = 0; t < 3; ++t)
    {
      float s = 0.0f;
      for (const SY_CAI_GameUnit* m : g->myGroupMembers)
        if (m->CanTarget(t))
          s += GetStrength(*m);
      locInverse[t] = s != 0.0f ? 1.0f / s : 0.0f;
    }

    // The friendly units that can affect the fight, each once.
    locFriends.RemoveAll();
    locFriendIds.RemoveAll();
    auto locAddFriend = [&](SY_CAI_GameUnit* u) {
      if (!u)
        return;
      if (locFriendIds.Find(u->GetId()) != -1)
      {
        KC_DEBUG("Same id for two units! - unit id: %i, squad id: %i, create time: %f", u->GetId(), u->GetSquadId(),
                 u->GetCreationTime());
        return;
      }
      locFriends.Add(u);
      locFriendIds.Add(u->GetId());
    };
    auto locIsNear = [&](const SY_CAI_GameUnit* u) {
      const float dx = u->GetPosition().x - cx, dz = u->GetPosition().z - cz;
      const float d = std::sqrt(dx * dx + dz * dz);
      // A friend takes part if it can reach the group, or if the group could reach it with some
      // margin. With a tile width of 10, a group reach of 100 and a group radius of 20, the second
      // test accepts friends closer than 190, whatever their own range.
      return d < u->GetRadius() + u->GetMaxRange() + locRadius ||
             d < 2.0f * locTileWidth + locReach + locRadius + 50.0f;
    };
    for (SY_CAI_GameUnit* u : locAllies)
      if (u && (locIsNear(u) || someAlliedIds.Find((uint16_t)u->GetId()) != -1))
        locAddFriend(u);
    for (const SY_CAI_Platoon* p : locData->GetPlatoons())
      if (p && p->myPlatoonID != myPlatoonID)
        for (SY_CAI_GameUnit* u : p->myUnits)
          if (u && locIsNear(u))
            locAddFriend(u);
    // The platoon's own units join without a distance test, since it is their paths that are being
    // decided. That is also why the platoon is skipped in the loop above.
    for (SY_CAI_GameUnit* u : myUnits)
      locAddFriend(u);

    float locOwn[3] = {0, 0, 0}, locEnemy[3] = {0, 0, 0};
    int locOwnCount[3] = {0, 0, 0}, locEnemyCount[3] = {0, 0, 0};
    for (const SY_CAI_GameUnit* u : locFriends)
    {
      const float f = GetTerrainFactor(*u);
      // Here t is a type the unit can target, so one unit can add to several entries; RateForces
      // instead files a unit under its own type. Strengths are used without the reduction for path
      // type 1.
      for (int t = 0; t < 3; ++t)
      {
        if (!u->CanTarget(t))
          continue;
        float v = 0.0f;
        if (locInverse[t] == 0.0f)
          v = GetStrength(*u);
        else
          for (const SY_CAI_GameUnit* m : g->myGroupMembers)
            if (m->CanTarget(t) && u->CanTarget(m->GetTargettingType()))
              v += GetStrength(*m) * locInverse[t] * locEffectiveness(*u, *m);
        v *= f;
        locOwn[t] += v;
        if (v > 0.0f)
          ++locOwnCount[t];
      }
    }
    float a = 1.0f;
    if (locScoutMap && locAwareness != 0.0f)
      a = (locAwareness - locScoutMap->GetAverageValue(KC_Vector3f(cx, 0.0f, cz), 100.0f)) / locAwareness;
    for (const SY_CAI_GameUnit* m : g->myGroupMembers)
    {
      const float f = GetTerrainFactor(*m);
      for (int t = 0; t < 3; ++t)
      {
        if (!m->CanTarget(t))
          continue;
        ++locEnemyCount[t];
        float locOpposing = 0.0f;
        for (const SY_CAI_GameUnit* u : locFriends)
          if (u->CanTarget(t))
            locOpposing += GetStrength(*u);
        float v = 0.0f;
        if (locOpposing == 0.0f)
          v = GetStrength(*m);
        else
          for (const SY_CAI_GameUnit* u : locFriends)
            if (u->CanTarget(t) && m->CanTarget(u->GetTargettingType()))
              v += GetStrength(*u) / locOpposing * locEffectiveness(*m, *u);
        locEnemy[t] += a * v * f;
      }
    }

    const float locNeeded =
      myMission.myOrderPriority * myMission.myDesperationFactor * myPlatoonEngageSucessProbability;
    int locMask = 0;
    for (int t = 0; t < 3; ++t)
    {
      // An own unit counts only with a rating above 0, an enemy as soon as it can target the type.
      // Despite its name, myEnemyPressure grows with the platoon's advantage: own 30 against enemy
      // 7 gives 30 / (2 * 7 + 1) = 2. A type is blocked when that value falls short of locNeeded.
      locOwn[t] *= (float)(locOwnCount[t] + 1) / (float)(locEnemyCount[t] + 1);
      SY_CAI_BlockingCircles::UpdatePressure(myEnemyPressure[t], locOwn[t] / (2.0f * locEnemy[t] + 1.0f));
      if (!(myEnemyPressure[t] >= locNeeded))
        locMask |= 1 << t;
    }
    if (locMask == 0)
      continue;
    for (const SY_CAI_GameUnit* m : g->myGroupMembers)
      locCircles.Add(KC_Vector2f(m->GetPosition().x, m->GetPosition().z),
                     std::min(m->GetMaxRange(), m->GetAttackRange()), locMask);
    for (int t = 0; t < 3; ++t)
    {
      if (!(locMask & (1 << t)))
        continue;
      SY_CAI_BlockedArea locArea;
      locArea.myX = cx;
      locArea.myY = 0.0f;
      locArea.myZ = cz;
      locArea.myRadius = locReach + locRadius;
      locArea.myKey = t;
      locArea.myWords[0] = locFloatBits(locSpeed);
      locArea.myWords[1] = locFloatBits(locSin);
      locArea.myWords[2] = locFloatBits(locCos);
      someAreas.Add(locArea);
    }
  }

  // The area must be taken before Merge, as it is compared afterwards. Each merge is accepted only
  // if it shrinks the area, so the total may not grow; the factor just above 1 allows for
  // rounding.
  const double locBefore = locCircles.GetActiveArea();
  locCircles.Merge();
  NavMeshSink locMeshes;
  locCircles.Block(locTileWidth, aSink ? *aSink : locMeshes);
  CAI_ASSERT(locBefore * (1.0 + 1e-6) >= locCircles.GetActiveArea() && "areaBefore>=areaAfter");
}

// ---- Engageable enemies ------------------------------------------------------------------------

namespace
{
  // An own unit's reach, read once per refresh instead of once per enemy.
  struct locUnitReach
  {
    const SY_CAI_GameUnit* myUnit;
    float myAttackReach; // 1.5 x attack range
    float myMaxReach;    // 1.5 x greatest weapon range
    float myMaxRange;
  };
}

void SY_CAI_Platoon::UpdateEngageableEnemies()
{
  // The old count is saved before the list is emptied, so callers can tell whether the number of
  // engageable enemies changed. Both lists are cleared ahead of the early returns and never keep
  // stale enemies.
  myPreviousEngageableEnemyCount = myEngageableEnemies.Count();
  myEngageableEnemies.RemoveAll();
  myEnemiesInFireRange.RemoveAll();
  if (!myCommanderAiData)
    return;
  auto locIsLoaded = [this](const SY_CAI_GameUnit& aUnit) { return myGame && myGame->IsLoaded(aUnit); };
  auto locDistance = [](const KC_Vector3f& a, const KC_Vector3f& b) {
    const KC_Vector3f d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  };
  const UnitList& locSeen = myCommanderAiData->GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  const UnitList& locHistory = myCommanderAiData->myEnemyHistory;
  if (locSeen.Count() == 0 && locHistory.Count() == 0)
    return;
  // Kept between refreshes so that the table is not allocated every tick.
  static thread_local std::vector<locUnitReach> ourReach;
  ourReach.clear();
  for (const SY_CAI_GameUnit* u : myUnits)
  {
    const float locMax = u->GetMaxRange();
    ourReach.push_back({u, 1.5f * u->GetAttackRange(), 1.5f * locMax, locMax});
  }
  // Seen enemies may also be close by the own unit's greatest weapon range;
  // remembered ones only by the attack ranges and the enemy's reach.
  auto locCollect = [&](const UnitList& someEnemies, bool aSeenFlag) {
    // One own unit that is close enough and can target the enemy suffices, and the break then
    // stops it from being added again for another unit. With an own attack range of 40 and a
    // maximum range of 60, a seen enemy 80 away is close (90 > 80), but a remembered one is not
    // (60 < 80) unless its own reach covers the distance.
    for (SY_CAI_GameUnit* e : someEnemies)
    {
      if (!e || locIsLoaded(*e))
        continue;
      const KC_Vector3f& locAt = e->GetPosition();
      const float locAttackReach = 1.5f * e->GetAttackRange();
      const float locMaxReach = 1.1f * e->GetMaxRange();
      const int locKind = e->GetTargettingType();
      for (const locUnitReach& r : ourReach)
      {
        const float d = locDistance(locAt, r.myUnit->GetPosition());
        const bool locClose = r.myAttackReach > d || (aSeenFlag && r.myMaxReach > d) || locAttackReach > d ||
                              locMaxReach > d;
        if (locClose && r.myUnit->CanTarget(locKind))
        {
          myEngageableEnemies.Add(e);
          break;
        }
      }
    }
  };
  locCollect(locSeen, true);
  locCollect(locHistory, false);
  for (SY_CAI_GameUnit* e : locSeen)
  {
    if (!e || locIsLoaded(*e))
      continue;
    // The line of sight runs from 1 above the own unit's position to 0.475 times the enemy's
    // radius above the enemy's, 1.9 for a radius of 4, so that the ground at either end does not
    // get in the way. Unlike the first list, this one needs the true maximum range without a
    // margin, and it takes only enemies seen now.
    const KC_Vector3f locTarget = e->GetPosition() + KC_Vector3f(0.0f, 0.95f * 0.5f * e->GetRadius(), 0.0f);
    const int locKind = e->GetTargettingType();
    for (const locUnitReach& r : ourReach)
    {
      if (!(locDistance(e->GetPosition(), r.myUnit->GetPosition()) < r.myMaxRange) || !r.myUnit->CanTarget(locKind))
        continue;
      const KC_Vector3f locEye = r.myUnit->GetPosition() + KC_Vector3f(0.0f, 1.0f, 0.0f);
      if (!myGame || !myGame->IsSegmentBlocked(locEye, locTarget))
      {
        myEnemiesInFireRange.Add(e);
        break;
      }
    }
  }
}
