#include "sy_cai_enemyrecords.h"

#include "sy_cai_gameunit.h"
#include "sy_cai_type.h"

namespace
{
  int locNextGroupId = 0;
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

void SY_CAI_EnemyGroup::AddMember(SY_CAI_GameUnit* aUnit)
{
  if (!aUnit)
    return;
  myGroupMembers.Add(aUnit);
  myMemberPositions.Add(aUnit->GetPosition());
  float locRange = aUnit->GetAttackRange();
  const SY_CAI_Type* locType = aUnit->GetType();
  const float locTypeRange = locType ? locType->GetMaxRange() : 0.0f;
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
