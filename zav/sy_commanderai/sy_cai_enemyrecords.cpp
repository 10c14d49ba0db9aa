/*
 * Keeps clusters of known enemies and answers questions about their place, strength, speed and
 * abilities. AddMember stores each unit's position and range as they are on joining, while the
 * centre, radius and most queries read the units themselves. Centre, strength and radius share one
 * cache flag, which AddMember clears and GetCentreAndRadius alone sets. The members are borrowed
 * pointers, so a unit must outlive its use in a group.
 */
#include "sy_cai_enemyrecords.h"

#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_type.h"

#include "zavo_navmeshmanager.h"

#include <algorithm>
#include <cmath>

namespace
{
  // Counts up for the whole process; ids are not handed back when a group goes.
  int locNextGroupId = 0;

  // A unit without an agent weighs nothing in the sums and in the centre.
  float locStrength(const SY_CAI_GameUnit* aUnit)
  {
    return aUnit->GetAgent() ? aUnit->GetAgent()->GetStrength() : 0.0f;
  }
}

SY_CAI_EnemyReport::SY_CAI_EnemyReport(const KC_Vector3f& aPosition, int aValue, uint16_t aUnitId)
  : myFirstInt(0),
    mySecondInt(0),
    myFirstPosition(aPosition),
    mySecondPosition(aPosition),
    myDirection(0, 0, 0),
    myFlags{false, false, false},
    myThirdInt(0),
    myFourthInt(0),
    myValue(aValue),
    myUnitId(aUnitId)
{
}

SY_CAI_AssumedEnemy::SY_CAI_AssumedEnemy(SY_CAI_GameUnit* anAgent, float aFirstNormalisation,
                                         float aSecondNormalisation, float aCreationTime,
                                         const KC_Vector3f& aPosition, uint16_t aUnitId, float aRange)
  : myAgent(anAgent),
    myNormalisation{aFirstNormalisation, aSecondNormalisation},
    myCreationTime(aCreationTime),
    myPosition(aPosition),
    myUnitId(aUnitId),
    myRange(aRange)
{
}

SY_CAI_EnemyGroup::SY_CAI_EnemyGroup(float aJoinDistance)
  : myGroupMembers(10, 5),
    myGroupId(locNextGroupId++),
    myPosition{-1, -1},
    myMemberPositions(10, 5),
    myMemberRanges(10, 5),
    myJoinDistance(aJoinDistance),
    myCacheValid(false),
    myTotalStrength(0),
    myCentre{0, 0},
    myRadius(0)
{
}

// Null is ignored, but duplicates are not looked for: a unit added twice counts twice. The three
// member arrays grow together, so one index means the same unit in each.
void SY_CAI_EnemyGroup::AddMember(SY_CAI_GameUnit* aUnit)
{
  if (!aUnit)
    return;
  myGroupMembers.Add(aUnit);
  myMemberPositions.Add(aUnit->GetPosition());
  float locRange = aUnit->GetAttackRange();
  const SY_CAI_Type* locType = aUnit->GetType();
  const float locTypeRange = locType ? locType->GetMaxRange() : 0.0f;
  // A unit without a type has a type range of 0, which caps its stored range at 0.
  if (locTypeRange < locRange)
    locRange = locTypeRange;
  myMemberRanges.Add(locRange);
  float x = 0;
  float z = 0;
  for (const KC_Vector3f& p : myMemberPositions)
  {
    x += p.x;
    z += p.z;
  }
  myPosition[0] = x / myMemberPositions.Count();
  myPosition[1] = z / myMemberPositions.Count();
  myCacheValid = false;
}

// Weighs positions by strength: strengths 3 at x = 0 and 1 at x = 40 put the centre at x = 10. The
// result is worked out again on each call until GetCentreAndRadius has marked the cache valid.
void SY_CAI_EnemyGroup::GetCentre(float& anOutX, float& anOutZ)
{
  if (!myCacheValid)
  {
    CAI_ASSERT_TEXT(myGroupMembers.Count() > 0, "myGroupMembers.Count()>0");
    float x = 0;
    float z = 0;
    float w = 0;
    for (const SY_CAI_GameUnit* u : myGroupMembers)
    {
      const float s = locStrength(u);
      x += u->GetPosition().x * s;
      z += u->GetPosition().z * s;
      w += s;
    }
    myTotalStrength = w;
    // When no member has strength the division is impossible, so the plain mean of the joining
    // positions stands in.
    myCentre[0] = w > 0 ? x / w : (myGroupMembers.Count() ? myPosition[0] : 0);
    myCentre[1] = w > 0 ? z / w : (myGroupMembers.Count() ? myPosition[1] : 0);
  }
  anOutX = myCentre[0];
  anOutZ = myCentre[1];
}

void SY_CAI_EnemyGroup::GetCentreAndRadius(float& anOutX, float& anOutZ, float& anOutRadius)
{
  if (!myCacheValid)
  {
    // Must come first, since the distances below are measured from the myCentre it fills.
    GetCentre(anOutX, anOutZ);
    float r = 0;
    for (const SY_CAI_GameUnit* u : myGroupMembers)
    {
      const float dx = u->GetPosition().x - myCentre[0];
      const float dz = u->GetPosition().z - myCentre[1];
      const float d = std::sqrt(dx * dx + dz * dz) + 8.0f;
      if (d > r)
        r = d;
    }
    myRadius = r;
    // Set only here because the radius is the last cached figure to be computed; setting it in
    // GetCentre would let an old radius pass as current. From now on moving members no longer
    // change the result until AddMember clears the flag.
    myCacheValid = true;
  }
  anOutX = myCentre[0];
  anOutZ = myCentre[1];
  anOutRadius = myRadius;
}

// Leaves the flag alone when it sums, as centre and radius may still be out of date.
float SY_CAI_EnemyGroup::GetTotalStrength()
{
  if (!myCacheValid)
  {
    float w = 0;
    for (const SY_CAI_GameUnit* u : myGroupMembers)
      w += locStrength(u);
    myTotalStrength = w;
  }
  return myTotalStrength;
}

// Takes the centre and radius from the caller and compares squares, avoiding a root. With a join
// distance of 30 and a radius of 8, a unit 37 away is in reach and one exactly 38 away is not.
bool SY_CAI_EnemyGroup::IsUnitInReach(const SY_CAI_GameUnit* aUnit, float aRadius, const float aCentre[2]) const
{
  if (!aUnit || myGroupMembers.Count() == 0)
    return false;
  const float dx = aUnit->GetPosition().x - aCentre[0];
  const float dz = aUnit->GetPosition().z - aCentre[1];
  const float r = myJoinDistance + aRadius;
  return r * r > dx * dx + dz * dz && aUnit->GetTeam() == myGroupMembers[0]->GetTeam();
}

bool SY_CAI_EnemyGroup::IsUnitNearGroup(const SY_CAI_GameUnit* aUnit)
{
  if (!aUnit || myGroupMembers.Count() == 0)
    return false;
  float locCentre[2];
  float locRadius;
  GetCentreAndRadius(locCentre[0], locCentre[1], locRadius);
  return IsUnitInReach(aUnit, locRadius, locCentre);
}

float SY_CAI_EnemyGroup::GetStrengthAgainst(int aTargettingType) const
{
  float s = 0;
  for (const SY_CAI_GameUnit* u : myGroupMembers)
  {
    if (u->CanTarget(aTargettingType))
      s += locStrength(u);
  }
  return s;
}

void SY_CAI_EnemyGroup::GetMemberIds(CAI_GrowingArray<uint16_t>& anOut) const
{
  anOut.RemoveAll();
  for (const SY_CAI_GameUnit* u : myGroupMembers)
    anOut.Add((uint16_t)u->GetId());
}

float SY_CAI_EnemyGroup::GetMeanSpeed() const
{
  if (myGroupMembers.Count() == 0)
    return 0;
  float s = 0;
  for (const SY_CAI_GameUnit* u : myGroupMembers)
    s += u->GetMeasuredSpeed();
  return s / (float)myGroupMembers.Count();
}

// Averages sines and cosines because angles wrap around: headings just left and just right of zero
// would average to the opposite direction, whereas here they give a vector pointing along zero.
// The vector gets shorter the more the headings differ, and is not scaled back to length 1.
void SY_CAI_EnemyGroup::GetMeanHeading(float& anOutSin, float& anOutCos) const
{
  anOutSin = anOutCos = 0;
  if (myGroupMembers.Count() == 0)
    return;
  for (const SY_CAI_GameUnit* u : myGroupMembers)
  {
    anOutSin += std::sin(u->GetHeading());
    anOutCos += std::cos(u->GetHeading());
  }
  anOutSin /= (float)myGroupMembers.Count();
  anOutCos /= (float)myGroupMembers.Count();
}

float SY_CAI_EnemyGroup::GetGreatestRange() const
{
  float r = 0;
  for (const SY_CAI_GameUnit* u : myGroupMembers)
    r = std::max(r, u->GetMaxRange());
  return r;
}

// Without a mesh manager there is no forest to test against, and the answer is false.
bool SY_CAI_EnemyGroup::HasForestUnit() const
{
  const ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  if (!locMeshes)
    return false;
  for (const SY_CAI_GameUnit* u : myGroupMembers)
  {
    if (u->GetPathType() == 2 && locMeshes->IsInForest(u->GetPosition()))
      return true;
  }
  return false;
}

bool SY_CAI_EnemyGroup::HasAirUnit() const
{
  for (const SY_CAI_GameUnit* u : myGroupMembers)
  {
    if (u->GetPathType() == 3)
      return true;
  }
  return false;
}

bool SY_CAI_EnemyGroup::HasActiveThreat() const
{
  for (const SY_CAI_GameUnit* u : myGroupMembers)
  {
    if (u->IsActiveThreat())
      return true;
  }
  return false;
}

// aNow must come from the same clock as the units' last seen times. A unit seen at 95 counts at
// 104 but no longer at 105.
bool SY_CAI_EnemyGroup::WasSeenRecently(float aNow) const
{
  for (const SY_CAI_GameUnit* u : myGroupMembers)
  {
    if (aNow - u->GetLastSeenTime() < 10.0f)
      return true;
  }
  return false;
}

bool SY_CAI_EnemyGroup::IsAllAir() const
{
  for (const SY_CAI_GameUnit* u : myGroupMembers)
  {
    if (u->GetPathType() != 3)
      return false;
  }
  return true;
}

bool SY_CAI_EnemyGroup::HasMemberId(int anId) const
{
  for (const SY_CAI_GameUnit* u : myGroupMembers)
  {
    if (u->GetId() == anId)
      return true;
  }
  return false;
}
