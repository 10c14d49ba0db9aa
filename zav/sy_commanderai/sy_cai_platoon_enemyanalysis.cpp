#include "sy_cai_platoon_enemyanalysis.h"

#include "kc_debug.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_platoon.h"
#include "sy_cai_scoutmap.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"
#include "zavo_navmeshmanager.h"

#include <algorithm>
#include <cmath>
#include <functional>

SY_CAI_BlockingCircles::SY_CAI_BlockingCircles()
  : myCentres(50, 50, false), myRadii(50, 50, false), myActiveFlags(50, 50, false), myTypeMasks(50, 50, false)
{
}

int SY_CAI_BlockingCircles::Add(const KC_Vector2f& aCentre, float aRadius, int aTypeMask)
{
  myCentres.Add(aCentre);
  myRadii.Add(aRadius);
  myActiveFlags.Add(true);
  myTypeMasks.Add(aTypeMask);
  CAI_ASSERT(myCentres.Count() == myRadii.Count() && "positions.Count()==ranges.Count()");
  return myCentres.Count() - 1;
}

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
        if (ri == rj || (!(ri > d + rj) && !(rj > d + ri)))
        {
          const float locDiameter = ri + d + rj;
          const float locRadius = locDiameter / 2.0f;
          CAI_ASSERT((locDiameter / 2) >= 0.99f * rj && "(diameter/2)>=0.99f*ranges[j]");
          CAI_ASSERT((locDiameter / 2) >= 0.99f * ri && "(diameter/2)>=0.99f*ranges[i]");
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
  if (ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance())
    locMeshes->AddBlockingCircle(aRadius, anX, aZ, aPathType);
}

void SY_CAI_BlockingCircles::UpdatePressure(float& aStored, float aNew)
{
  const float locFall = aStored - aNew;
  if (locFall > 0.0f && locFall < 0.03f)
    return;
  aStored = aNew;
}

// ---- Mission targets ---------------------------------------------------------------------------

bool SY_CAI_Platoon::IsMissionValid(const SY_CAI_MissionDataSet& aMission) const
{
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
        if (aMission.myMissionType == SY_CAI_BREAK)
          return locData->FindEnemyVictoryLocation(locLocation) != nullptr;
        // Attack missions are not made for victory locations.
        CAI_ASSERT(aMission.myMissionType != SY_CAI_ATTACK && "0");
        return locData->FindNeutralVictoryLocation(locLocation) != nullptr;
      }
      if (aMission.myTargetType == SY_CAI_ENEMYGROUP && aMission.myMissionType == SY_CAI_ATTACK)
      {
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

// One side rated against the other: the rating of each unit of aSide by its
// own targetting type; someCounts the number of units rated above 0.
void locRateSide(const SY_CAI_Platoon::UnitList& aSide, const SY_CAI_Platoon::UnitList& anOther,
                 const float someOtherInverses[3], const std::function<float(const SY_CAI_GameUnit&)>& aFactor,
                 float someRatings[3], int someCounts[3])
{
  for (const SY_CAI_GameUnit* u : aSide)
  {
    if (!u)
      continue;
    const int t = u->GetTargettingType();
    if (t < 0 || t > 2)
      continue;
    float r = 0.0f;
    if (someOtherInverses[t] == 0.0f)
      r = locBaseStrength(*u);
    else
    {
      for (const SY_CAI_GameUnit* o : anOther)
        if (o && o->CanTarget(t) && u->CanTarget(o->GetTargettingType()))
          r += locBaseStrength(*o) * someOtherInverses[t] * locEffectiveness(*u, *o);
    }
    r *= aFactor(*u);
    someRatings[t] += r;
    if (r > 0.0f)
      ++someCounts[t];
  }
}
}  // namespace

float SY_CAI_Platoon::GetTerrainFactor(const SY_CAI_GameUnit& aUnit)
{
  const int locPathType = aUnit.GetPathType();
  if (locPathType != 1 && locPathType != 3)
    return 1.0f;
  const ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  return locMeshes && locMeshes->IsInForest(aUnit.GetPosition()) ? 1.5f : 1.0f;
}

bool SY_CAI_Platoon::RateForces(const UnitList& someEnemies, const UnitList& someFriends, float someFriendlyRatings[3],
                                float someEnemyRatings[3]) const
{
  float locEnemyInverse[3] = {0, 0, 0};
  float locFriendInverse[3] = {0, 0, 0};
  for (int t = 0; t < 3; ++t)
  {
    float locEnemySum = 0.0f, locFriendSum = 0.0f;
    for (const SY_CAI_GameUnit* e : someEnemies)
      if (e && e->CanTarget(t))
        locEnemySum += locBaseStrength(*e);
    for (const SY_CAI_GameUnit* f : someFriends)
      if (f && f->CanTarget(t))
        locFriendSum += locBaseStrength(*f);
    locEnemyInverse[t] = locEnemySum != 0.0f ? 1.0f / locEnemySum : 0.0f;
    locFriendInverse[t] = locFriendSum != 0.0f ? 1.0f / locFriendSum : 0.0f;
    someFriendlyRatings[t] = 0.0f;
    someEnemyRatings[t] = 0.0f;
  }
  int locFriendCounts[3] = {0, 0, 0};
  int locEnemyCounts[3] = {0, 0, 0};
  locRateSide(someFriends, someEnemies, locEnemyInverse, &SY_CAI_Platoon::GetTerrainFactor, someFriendlyRatings,
              locFriendCounts);
  const SY_CAI_CommanderAI_Data* locData = myCommanderAiData;
  const SY_CAI_ScoutMap* locScoutMap = locData ? locData->GetScoutMap() : nullptr;
  const float locBase = locData ? locData->myAwarnessModifierBase : 0.0f;
  auto locEnemyFactor = [&](const SY_CAI_GameUnit& anEnemy) {
    float locFactor = GetTerrainFactor(anEnemy);
    // Enemies in places long unseen count less; no scout map, no change.
    if (locScoutMap && locBase != 0.0f)
    {
      const float k = (locBase - locScoutMap->GetAverageValue(anEnemy.GetPosition(), 100.0f)) / locBase;
      if (k > 0.0f)
        locFactor *= k;
    }
    return locFactor;
  };
  locRateSide(someEnemies, someFriends, locFriendInverse, locEnemyFactor, someEnemyRatings, locEnemyCounts);
  for (int t = 0; t < 3; ++t)
    someFriendlyRatings[t] *= (float)(locFriendCounts[t] + 1) / (float)(locEnemyCounts[t] + 1);
  return true;
}

// ---- Enemy analysis ----------------------------------------------------------------------------

void SY_CAI_Platoon::AnalyzeEnemies(SY_CAI_TroopRequest& aRequest) const
{
  for (int t = 0; t < 4; ++t)
  {
    aRequest.myNeededDamageVsTargetingType[t] = 0.0f;
    aRequest.myOpponentDamageVsTargetingType[t] = 0.0f;
  }
  aRequest.myTotalOpponentDamage = 0.0f;
  if (myCurrentMissionID == -1 || !myCommanderAiData)
    return;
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
    const float locHealth = std::max(e->GetHealthRatio(), 0.1f);
    aRequest.myNeededDamageVsTargetingType[u] +=
      SY_CAI_BaseUnit_AnalyzerComponent::GetToughnessForType(e->GetTypeId()) * locHealth;
  }
}
