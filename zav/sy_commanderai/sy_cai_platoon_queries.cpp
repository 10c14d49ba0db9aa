// What a platoon answers about its units: positions, capabilities, ranges,
// strengths, path distances and travel estimates, and which unit goes to
// which of a set of positions.
#include "sy_cai_platoon.h"

#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"

#include <cmath>
#include <vector>

namespace
{
  // Measures on the ground plane: height plays no part, and a 2D point must be passed with its y
  // as aZ.
  float locDistance2D(const KC_Vector3f& a, float anX, float aZ)
  {
    const float dx = a.x - anX;
    const float dz = a.z - aZ;
    return std::sqrt(dx * dx + dz * dz);
  }

  // Gives 1e30 when there is no commander data or the mini zone has no index. The searches below
  // start at 1e28 or 1e30 and compare with a strict less-than, so such a point can never win.
  float locPathDistance(const SY_CAI_CommanderAI_Data* aData, const SY_CAI_GameUnit& aUnit,
                        const SY_CAI_MiniZone& aPoint)
  {
    if (!aData)
      return 1e30f;
    const int locIndex = aData->GetMiniZoneIndex(aPoint.myId);
    return locIndex < 0 ? 1e30f : aUnit.GetDistance(locIndex);
  }

  // Each unit takes its nearest position (2D, however far); then units move
  // from crowded positions to short ones, the one that gets there soonest
  // first, until no position is short of the share or every unit stands
  // alone. someChoice gets the index per unit.
  void locBalance(const KC_Vector3f* somePositions, int aPositionCount, const SY_CAI_Platoon::UnitList& someUnits,
                  std::vector<int>& someChoice, std::vector<int>& someCounts, std::vector<float>& someSpeeds)
  {
    // Callers must pass at least one position. With none, the first unit would be counted in an
    // empty someCounts, which is why the public methods return false beforehand.
    const int n = someUnits.Count();
    const int m = aPositionCount;
    someChoice.assign((size_t)n, 0);
    someCounts.assign((size_t)m, 0);
    someSpeeds.assign((size_t)n, 0.1f);
    // The share is rounded down and is at least 1. Seven units on three positions give 2, so one
    // unit is left over and may stay wherever it is; two units on five positions give 1.
    int locQuota = m > 0 ? n / m : 0;
    if (locQuota < 1)
      locQuota = 1;
    for (int i = 0; i < n; ++i)
    {
      const KC_Vector3f& u = someUnits[i]->GetPosition();
      int locBest = 0;
      float locBestDistance = 0;
      for (int p = 0; p < m; ++p)
      {
        const float d = locDistance2D(u, somePositions[p].x, somePositions[p].z);
        // Position 0 seeds the search, so a choice is made at whatever distance. On a tie the
        // lower index stays.
        if (p == 0 || d < locBestDistance)
        {
          locBest = p;
          locBestDistance = d;
        }
      }
      someChoice[(size_t)i] = locBest;
      ++someCounts[(size_t)locBest];
      const float v = someUnits[i]->GetSpeed();
      // The floor of 0.1 keeps the division by speed below defined for units that stand still.
      someSpeeds[(size_t)i] = v > 0.1f ? v : 0.1f;
    }
    if (n <= 1)
      return;
    // Each round moves one unit from an over position to an under one, so
    // the rounds end.
    for (int locRound = 0; locRound < n * m + 1; ++locRound)
    {
      int locUnder = -1;
      int locExact = 0;
      for (int p = 0; p < m; ++p)
      {
        const int c = someCounts[(size_t)p];
        if (c < locQuota && locUnder == -1)
          locUnder = p;
        if (c == locQuota)
          ++locExact;
      }
      // The second test matters when there are fewer units than positions. With two units on five
      // positions the share is 1, and once two positions hold one unit each the work is done,
      // although three remain empty and locUnder is still set.
      if (locUnder == -1 || locExact == n)
        return;
      const KC_Vector3f& q = somePositions[locUnder];
      int locClosest = -1;
      float locBest = 1e30f;
      for (int i = 0; i < n; ++i)
      {
        // Units move only from positions above the share. Giving one up leaves at least the share
        // behind, so a filled position never becomes short again and the total shortfall drops by
        // one per round.
        if (someCounts[(size_t)someChoice[(size_t)i]] <= locQuota)
          continue;
        const KC_Vector3f d = someUnits[i]->GetPosition() - q;
        const float t = (d.x * d.x + d.y * d.y + d.z * d.z) / someSpeeds[(size_t)i];
        if (t < locBest)
        {
          locBest = t;
          locClosest = i;
        }
      }
      CAI_ASSERT_TEXT(locClosest != -1, "closestID!=-1");
      // While a position is short and not all units stand alone, some position is above the share,
      // so a candidate exists. This is reached only if no score came in below 1e30.
      if (locClosest == -1)
        return;
      --someCounts[(size_t)someChoice[(size_t)locClosest]];
      ++someCounts[(size_t)locUnder];
      someChoice[(size_t)locClosest] = locUnder;
    }
  }
}

// An empty platoon yields the origin, which a caller can't tell from a platoon that really stands
// there.
KC_Vector3f SY_CAI_Platoon::GetMeanPosition() const
{
  KC_Vector3f locSum(0, 0, 0);
  if (myUnits.Count() == 0)
    return locSum;
  for (const SY_CAI_GameUnit* u : myUnits)
    locSum = locSum + u->GetPosition();
  const float f = 1.0f / (float)myUnits.Count();
  return KC_Vector3f(locSum.x * f, locSum.y * f, locSum.z * f);
}

// Averages x and z weighted by GetStrength. Strengths 1 and 3 at x = 0 and x = 100 sum to 300 over
// a weight of 4, giving x = 75. The y of aCenter holds the world z.
void SY_CAI_Platoon::GetWeightedCenter(KC_Vector2f& aCenter, float& aTotalStrength) const
{
  CAI_ASSERT_TEXT(myUnits.Count() > 0, "myUnits.Count()>0");
  float x = 0, z = 0, w = 0;
  for (const SY_CAI_GameUnit* u : myUnits)
  {
    const float s = GetStrength(*u);
    x += s * u->GetPosition().x;
    z += s * u->GetPosition().z;
    w += s;
  }
  aTotalStrength = w;
  // A platoon of no strength stands at its mean position.
  if (w <= 0)
  {
    const KC_Vector3f m = GetMeanPosition();
    aCenter = KC_Vector2f(m.x, m.z);
    return;
  }
  aCenter = KC_Vector2f(x * (1.0f / w), z * (1.0f / w));
}

// The result is an index into myUnitsToCommand, not a unit id, so it holds only while that list is
// unchanged. It is -1 when no commanded unit is closer than 5000.
int SY_CAI_Platoon::FindNearestCommandedUnitIndex(float anX, float aZ) const
{
  int locBest = -1;
  float locBestDistance = 5000.0f;
  for (int i = 0; i < myUnitsToCommand.Count(); ++i)
  {
    const float d = locDistance2D(myUnitsToCommand[i]->GetPosition(), anX, aZ);
    if (d < locBestDistance)
    {
      locBestDistance = d;
      locBest = i;
    }
  }
  return locBest;
}

// Returns the unit's id and copies its position out. When no commanded unit is closer than 10000
// it returns -1 and leaves aPosition as the caller set it.
int SY_CAI_Platoon::FindNearestCommandedUnit(const KC_Vector3f& aPoint, KC_Vector3f& aPosition) const
{
  const SY_CAI_GameUnit* locBest = nullptr;
  float locBestDistance = 10000.0f;
  for (const SY_CAI_GameUnit* u : myUnitsToCommand)
  {
    const float d = locDistance2D(u->GetPosition(), aPoint.x, aPoint.z);
    if (d < locBestDistance)
    {
      locBestDistance = d;
      locBest = u;
    }
  }
  if (!locBest)
    return -1;
  aPosition = locBest->GetPosition();
  return locBest->GetId();
}

bool SY_CAI_Platoon::IsAnyCommandedUnitNear(const CAI_GrowingArray<KC_Vector2f>& somePoints) const
{
  for (const SY_CAI_GameUnit* u : myUnitsToCommand)
  {
    for (const KC_Vector2f& p : somePoints)
    {
      // The point's y is the world z here. A unit exactly 150 away counts as near.
      if (locDistance2D(u->GetPosition(), p.x, p.y) <= 150.0f)
        return true;
    }
  }
  return false;
}

// aPoint is both input and output: it holds the place to search from and is overwritten with the
// zone's position. On false it is unchanged.
bool SY_CAI_Platoon::FindNearestOwnLandingZone(KC_Vector2f& aPoint) const
{
  if (!myCommanderAiData || myCommanderAiData->myOwnLandingZones.Count() == 0)
    return false;
  const SY_CAI_Zone* locBest = nullptr;
  float locBestDistance = 0;
  for (const SY_CAI_Zone* z : myCommanderAiData->myOwnLandingZones)
  {
    const float dx = z->myPosition.x - aPoint.x;
    const float dz = z->myPosition.z - aPoint.y;
    // Squared distance is enough because the values are only compared with each other.
    const float d = dx * dx + dz * dz;
    if (!locBest || d < locBestDistance)
    {
      locBest = z;
      locBestDistance = d;
    }
  }
  aPoint = KC_Vector2f(locBest->myPosition.x, locBest->myPosition.z);
  return true;
}

// One capable unit is enough here, whereas CanTarget needs the whole of myUnits to be capable.
bool SY_CAI_Platoon::CanAnyUnitTarget(int aTargettingType) const
{
  CAI_ASSERT_TEXT(myUnits.Count() != 0, "myUnits.Count()!=0");
  for (const SY_CAI_GameUnit* u : myUnits)
  {
    if (u->CanTarget(aTargettingType))
      return true;
  }
  return false;
}

bool SY_CAI_Platoon::CanTarget(int aTargettingType) const
{
  // Without this test the loop would find no objection in an empty platoon and report that it can
  // target anything.
  if (myUnits.Count() == 0)
    return false;
  for (const SY_CAI_GameUnit* u : myUnits)
  {
    if (!u->CanTarget(aTargettingType))
      return false;
  }
  return true;
}

bool SY_CAI_Platoon::HasStraightLineUnit() const
{
  for (const SY_CAI_GameUnit* u : myUnits)
  {
    if (u->GetType()->myDirectDistanceFlag)
      return true;
  }
  return false;
}

// Looks at the commanded units, while GetTotalHealerRating sums over myUnits, so the two can
// differ wherever those lists do.
bool SY_CAI_Platoon::HasHealer() const
{
  for (const SY_CAI_GameUnit* u : myUnitsToCommand)
    if (u->CanHeal())
      return true;
  return false;
}

// Returns the targetting type most common among the commanded units. With no units to command,
// role type 3 gives air, and any other role or missing commander data gives ground.
int SY_CAI_Platoon::GetMainTargettingType() const
{
  if (myUnitsToCommand.Count() == 0)
    return myCommanderAiData && myCommanderAiData->myAIRoleType == 3 ? SY_CAI_TargettingType::METATYPE_AIR
                                                                       : SY_CAI_TargettingType::METATYPE_GROUND;
  int locCounts[3] = {0, 0, 0};
  for (const SY_CAI_GameUnit* u : myUnitsToCommand)
  {
    const int t = u->GetTargettingType();
    // The type doubles as the array index, so values outside 0 to 2 are left out of the vote.
    if (t >= 0 && t < 3)
      ++locCounts[t];
  }
  int locIndex = 0;
  for (int t = 1; t < 3; ++t)
  {
    // The strict comparison lets the lower type win a tie: counts of 1, 3 and 3 give type 1. If
    // nothing was counted the result is 0.
    if (locCounts[t] > locCounts[locIndex])
      locIndex = t;
  }
  CAI_ASSERT_TEXT(locIndex > -1, "index>-1");
  return locIndex;
}

// The first unit speaks for the whole platoon. The list must not be empty, since there is no check
// before the access.
int SY_CAI_Platoon::GetPathType() const
{
  return myUnits[0]->GetPathType();
}

// The platoon moves at the pace of its slowest unit. With no units the start value of 100000000
// comes back, so callers should not read it as a real speed.
float SY_CAI_Platoon::GetSpeed() const
{
  float locSpeed = 100000000.0f;
  for (const SY_CAI_GameUnit* u : myUnits)
  {
    if (u->GetSpeed() < locSpeed)
      locSpeed = u->GetSpeed();
  }
  return locSpeed;
}

float SY_CAI_Platoon::GetLargestAttackRange() const
{
  float r = 0;
  for (const SY_CAI_GameUnit* u : myUnits)
    r = u->GetAttackRange() > r ? u->GetAttackRange() : r;
  return r;
}

float SY_CAI_Platoon::GetLargestMaxRange() const
{
  float r = 0;
  for (const SY_CAI_GameUnit* u : myUnits)
    r = u->GetType()->GetMaxRange() > r ? u->GetType()->GetMaxRange() : r;
  return r;
}

// Differs from the largest-range queries in that its start value is huge, so an empty platoon
// needs its own exit to give 0.
float SY_CAI_Platoon::GetSmallestMaxRange() const
{
  if (myUnits.Count() == 0)
    return 0;
  float r = 1000000000.0f;
  for (const SY_CAI_GameUnit* u : myUnits)
    r = u->GetType()->GetMaxRange() < r ? u->GetType()->GetMaxRange() : r;
  // A smallest range above 1000000 is reported as 0, the same answer as for no units.
  return r > 1000000.0f ? 0 : r;
}

float SY_CAI_Platoon::GetLargestStraightLineRange() const
{
  float r = 0;
  for (const SY_CAI_GameUnit* u : myUnits)
  {
    if (u->GetType()->myDirectDistanceFlag && u->GetType()->GetMaxRange() > r)
      r = u->GetType()->GetMaxRange();
  }
  return r;
}

// Adds up the units with myDirectDistanceFlag that reach aDistance, a range exactly equal to it
// included. Strengths 2 and 5 with ranges 100 and 200 give 5 at a distance of 150.
float SY_CAI_Platoon::GetStraightLineStrengthInRange(float aDistance) const
{
  float s = 0;
  for (const SY_CAI_GameUnit* u : myUnits)
  {
    if (u->GetType()->myDirectDistanceFlag && u->GetType()->GetMaxRange() >= aDistance)
      s += GetStrength(*u);
  }
  return s;
}

float SY_CAI_Platoon::GetTotalStrength() const
{
  float s = 0;
  for (const SY_CAI_GameUnit* u : myUnits)
    s += GetStrength(*u);
  return s;
}

// This is the mean of the squares, not the square of the mean: strengths 2 and 4 give (4 + 16) / 2
// = 10, not 9. Strong units therefore weigh more.
float SY_CAI_Platoon::GetMeanSquaredStrength() const
{
  if (myUnits.Count() == 0)
    return 0;
  float s = 0;
  for (const SY_CAI_GameUnit* u : myUnits)
    s += GetStrength(*u) * GetStrength(*u);
  return s / (float)myUnits.Count();
}

float SY_CAI_Platoon::GetMeanSpeedToRangeRatio() const
{
  if (myUnits.Count() == 0)
    return 0;
  float s = 0;
  for (const SY_CAI_GameUnit* u : myUnits)
  {
    // The range test guards the division on the next line. Units skipped here still count in the
    // divisor: two units at 10 / 100 in a platoon of four give 0.2 / 4 = 0.05.
    if (u->IsThreat() && IsActivitySource(*u) && u->GetAttackRange() > 0)
      s += u->GetSpeed() / u->GetAttackRange();
  }
  return s / (float)myUnits.Count();
}

int SY_CAI_Platoon::GetTotalHealerRating() const
{
  int locTotal = 0;
  for (const SY_CAI_GameUnit* u : myUnits)
    if (u->CanHeal())
      locTotal += u->GetHealerRating();
  return locTotal;
}

// Sums the strength of allied units within 150 of the mission's target, on the ground plane.
// Victory locations and areas are the target types with a place here; others hit the assert.
float SY_CAI_Platoon::GetAlliedStrengthAtTarget(const SY_CAI_MissionDataSet& aMission) const
{
  float x = -1, z = -1;
  if (aMission.myTargetType == SY_CAI_VICTORYLOCATION)
  {
    if (const SY_CAI_Zone* locZone =
          myCommanderAiData ? myCommanderAiData->FindVictoryLocation(aMission.myTarget.myVictoryLocationNumber)
                            : nullptr)
    {
      x = locZone->myPosition.x;
      z = locZone->myPosition.z;
    }
  }
  else if (aMission.myTargetType == SY_CAI_AREA)
  {
    x = aMission.myTarget.myAreaPosition.myX;
    z = aMission.myTarget.myAreaPosition.myZ;
  }
  else
  {
    CAI_ASSERT_TEXT(0, "0");
  }
  float s = 0;
  if (!myCommanderAiData)
    return s;
  for (const SY_CAI_GameUnit* u : myCommanderAiData->GetUnits(SY_CAI_CommanderAI_Data::STANDING_ALLY))
  {
    if (locDistance2D(u->GetPosition(), x, z) <= 150.0f)
      s += GetStrength(*u);
  }
  return s;
}

// The shortest path from any commanded unit to any mini zone of the zone. It stays at 1e28 when
// nothing is reachable or no unit is commanded, which GetTravelEstimateToZone treats as too far.
float SY_CAI_Platoon::GetPathDistanceToZone(const SY_CAI_Zone& aZone) const
{
  float locBest = 1e28f;
  for (const SY_CAI_GameUnit* u : myUnitsToCommand)
  {
    for (const SY_CAI_MiniZone* p : aZone.myMiniZones)
    {
      const float d = locPathDistance(myCommanderAiData, *u, *p);
      if (d < locBest)
        locBest = d;
    }
  }
  return locBest;
}

// Estimates how far the platoon must go to put a different unit on each mini zone. Points are
// served in list order, each taking the nearest unit still free, and the longest of those legs is
// the result.
float SY_CAI_Platoon::GetPathDistanceToOccupyZone(const SY_CAI_Zone& aZone) const
{
  const int n = myUnitsToCommand.Count();
  const int m = aZone.myMiniZones.Count();
  // One row per unit, one column per mini zone. Paths are looked up once, and the table then
  // doubles as the record of which units are taken.
  std::vector<float> d((size_t)n * (size_t)m, 1e30f);
  for (int u = 0; u < n; ++u)
    for (int k = 0; k < m; ++k)
      d[(size_t)u * m + k] = locPathDistance(myCommanderAiData, *myUnitsToCommand[u], *aZone.myMiniZones[k]);
  float locResult = 0;
  for (int k = 0; k < m; ++k)
  {
    int locUnit = -1;
    float locBest = 1e28f;
    for (int u = 0; u < n; ++u)
    {
      if (d[(size_t)u * m + k] < locBest)
      {
        locBest = d[(size_t)u * m + k];
        locUnit = u;
      }
    }
    // Happens when no free unit can reach the point, and so also whenever there are fewer units
    // than mini zones.
    if (locUnit == -1)
      return 1e30f;
    locResult = locBest > locResult ? locBest : locResult;
    // Blanking the row takes the unit out of later picks. If A is 10 and 20 from two points and B
    // is 30 and 90, A takes the first, B is left with the second, and the result is 90.
    for (int j = 0; j < m; ++j)
      d[(size_t)locUnit * m + j] = 1e30f;
  }
  return locResult;
}

// Returns null with aDistance at 1e30 when no commanded unit has a path to the zone, so the
// pointer must be checked before use.
const SY_CAI_MiniZone* SY_CAI_Platoon::GetPerimeterPointNearestByPath(const SY_CAI_Zone& aZone,
                                                                      float& aDistance) const
{
  const SY_CAI_MiniZone* locBest = nullptr;
  aDistance = 1e30f;
  for (const SY_CAI_MiniZone* p : aZone.myMiniZones)
  {
    for (const SY_CAI_GameUnit* u : myUnitsToCommand)
    {
      const float d = locPathDistance(myCommanderAiData, *u, *p);
      if (d < aDistance)
      {
        aDistance = d;
        locBest = p;
      }
    }
  }
  return locBest;
}

// The result is an index into aZone.myMiniZones, or -1 when the unit can reach none of them.
int SY_CAI_Platoon::FindPerimeterPointNearestToUnit(const SY_CAI_Zone& aZone, const SY_CAI_GameUnit& aUnit) const
{
  int locBest = -1;
  float locBestDistance = 1e30f;
  for (int k = 0; k < aZone.myMiniZones.Count(); ++k)
  {
    const float d = locPathDistance(myCommanderAiData, aUnit, *aZone.myMiniZones[k]);
    if (d < locBestDistance)
    {
      locBestDistance = d;
      locBest = k;
    }
  }
  return locBest;
}

// Finds the point with the shortest path from any of someUnits. The index refers to somePoints,
// and -1 means no unit reaches any point. On a tie the earlier point stays.
int SY_CAI_Platoon::FindPerimeterPointNearestByPath(const CAI_GrowingArray<const SY_CAI_MiniZone*>& somePoints,
                                                    const UnitList& someUnits) const
{
  int locBest = -1;
  float locBestDistance = 1e30f;
  for (int k = 0; k < somePoints.Count(); ++k)
  {
    for (const SY_CAI_GameUnit* u : someUnits)
    {
      const float d = locPathDistance(myCommanderAiData, *u, *somePoints[k]);
      if (d < locBestDistance)
      {
        locBestDistance = d;
        locBest = k;
      }
    }
  }
  return locBest;
}

int SY_CAI_Platoon::FindPerimeterPointNearestByPath(const CAI_GrowingArray<const SY_CAI_MiniZone*>& somePoints) const
{
  if (somePoints.Count() == 0)
    return -1;
  return FindPerimeterPointNearestByPath(somePoints, myUnitsToCommand);
}

float SY_CAI_Platoon::GetTravelEstimateToZone(const SY_CAI_Zone& aZone, float& aDistance, int aMissionType) const
{
  if (myUnitsToCommand.Count() == 0)
  {
    // 2002 lies above the cap of 2000 used below, so this distance can't be confused with a
    // measured one.
    aDistance = 2002;
    return 2001;
  }
  // A capture needs a unit on each mini zone, so the longest leg counts; for other missions the
  // first unit to touch the zone is enough.
  const float d = aMissionType == SY_CAI_CAPTURE ? GetPathDistanceToOccupyZone(aZone) : GetPathDistanceToZone(aZone);
  const float locNow = Now();
  // The cap also catches the 1e28 and 1e30 that stand for unreachable, so these never enter the
  // time sum.
  if (d > 2000)
  {
    aDistance = 2000;
    return locNow + 2000;
  }
  aDistance = d;
  // The result is a point in time, not a duration: 600 at a speed of 3 gives now + 200. The floor
  // of 0.1 bounds the estimate for a platoon that can't move, so a distance of 50 gives now + 500.
  const float s = GetSpeed() > 0.1f ? GetSpeed() : 0.1f;
  return locNow + d / s;
}

float SY_CAI_Platoon::GetTravelEstimateToZone(const SY_CAI_Zone& aZone, int aMissionType) const
{
  // Left unset on purpose to be filled by the call, which writes the distance on all its paths.
  float locDistance;
  return GetTravelEstimateToZone(aZone, locDistance, aMissionType);
}

// The first target id that still resolves to a unit decides the estimate; later ids are not looked
// at. Distance is a straight line on the ground, not a path as for zones.
float SY_CAI_Platoon::GetTravelEstimateToMissionUnits(const SY_CAI_MissionDataSet& aMission, float& aDistance) const
{
  CAI_ASSERT_TEXT(aMission.myTarget.myNrOfObjectIDs > 0, "aMissionDataSet->myNrOfObjectIDs>0");
  const float locNow = Now();
  for (int i = 0; myCommanderAiData && i < aMission.myTarget.myNrOfObjectIDs; ++i)
  {
    const SY_CAI_GameUnit* u = myCommanderAiData->GetUnitById(aMission.myTarget.myObjectIDs[i]);
    if (!u)
      continue;
    const KC_Vector3f p = u->GetPosition();
    KC_Vector3f q(-1, -1, -1);
    FindNearestCommandedUnit(p, q);
    aDistance = locDistance2D(p, q.x, q.z);
    const float s = GetSpeed() > 0.1f ? GetSpeed() : 0.1f;
    return locNow + aDistance / s;
  }
  // Fixed answer for when there is no commander data or none of the ids resolves.
  aDistance = 1500;
  return locNow + 2000;
}

bool SY_CAI_Platoon::MatchPositionsToUnits(const CAI_GrowingArray<KC_Vector3f>& somePositions,
                                           const UnitList& someUnits, CAI_GrowingArray<KC_Vector3f>& anAssigned) const
{
  if (somePositions.Count() == 0)
    return false;
  // The scratch buffers belong to the platoon and are written even though the method is const, so
  // two matching calls on the same platoon must not overlap.
  BalanceScratch& b = myBalanceScratch;
  locBalance(somePositions.GetBuffer(), somePositions.Count(), someUnits, b.myChoice, b.myCount, b.mySpeed);
  // myChoice has one entry per unit, so the positions come out in the order of someUnits. They are
  // appended: anAssigned is not cleared first.
  for (int c : b.myChoice)
    anAssigned.Add(somePositions[c]);
  return true;
}

bool SY_CAI_Platoon::MatchPositionsToUnits(const CAI_GrowingArray<KC_Vector2f>& somePositions,
                                           const UnitList& someUnits, CAI_GrowingArray<KC_Vector3f>& anAssigned) const
{
  CAI_GrowingArray<KC_Vector3f>& locPositions = myBalanceScratch.myPositions;
  // The buffer still holds the positions of an earlier call and must be emptied. Handing it to the
  // overload is fine because locBalance writes to the other scratch members, not this one.
  locPositions.RemoveAll();
  for (const KC_Vector2f& p : somePositions)
    locPositions.Add(KC_Vector3f(p.x, 0, p.y));
  return MatchPositionsToUnits(locPositions, someUnits, anAssigned);
}

// Same matching as MatchPositionsToUnits, but it reports indices into somePositions, which lets
// the caller map a unit back to its own data for that position.
bool SY_CAI_Platoon::AssignUnitPositionsToIndices(const CAI_GrowingArray<KC_Vector3f>& somePositions,
                                                  const UnitList& someUnits, CAI_GrowingArray<int>& anIndices) const
{
  if (somePositions.Count() == 0)
    return false;
  BalanceScratch& b = myBalanceScratch;
  locBalance(somePositions.GetBuffer(), somePositions.Count(), someUnits, b.myChoice, b.myCount, b.mySpeed);
  for (int c : b.myChoice)
    anIndices.Add(c);
  return true;
}

bool SY_CAI_Platoon::AssignUnitsToPerimeterPoints(const CAI_GrowingArray<SY_CAI_MiniZone*>& somePoints,
                                                  const UnitList& someUnits, CAI_GrowingArray<int>& anIndices) const
{
  CAI_GrowingArray<KC_Vector3f>& locPositions = myBalanceScratch.myPositions;
  locPositions.RemoveAll();
  // Positions are added one for one, so an index from the matching is also an index into
  // somePoints.
  for (const SY_CAI_MiniZone* p : somePoints)
    locPositions.Add(p->myPosition);
  return AssignUnitPositionsToIndices(locPositions, someUnits, anIndices);
}

// Orders go to commanded units that count as a threat; the others keep what they were doing.
void SY_CAI_Platoon::AttackUnitWithAll(SY_CAI_GameUnit* aTarget)
{
  if (!aTarget)
    return;
  for (SY_CAI_GameUnit* u : myUnitsToCommand)
  {
    if (u->IsThreat())
      u->Attack(aTarget);
  }
}
