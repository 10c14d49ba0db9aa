/*
 * Measures how far a mover still is from its goal and decides when it has arrived, for a fixed
 * point and for a followed unit. Distances are taken in the x-z plane, so a height difference
 * never delays an arrival. A point answers from its own members, while a followed unit answers
 * through a cached pointer that Resolve looks up again from the saved id. After a load, Resolve
 * therefore has to run before the position, heading or distance of a followed unit means anything.
 */
#include "zar_unitmovertarget.h"

#include "kc_debug.h"
#include "syco_missioninfo.h"
#include "syco_unittype.h"
#include "zar_game.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"

#include <cmath>

SYCO_DEFINE_PERSISTENT(ZAR_PositionUnitMoverTarget)
SYCO_DEFINE_PERSISTENT(ZAR_UnitUnitMoverTarget)

namespace
{
  // Left squared so that range tests can compare against squared radii without a root; DistanceTo
  // takes the root itself.
  float PlaneSquared(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    const float locX = a.x - b.x;
    const float locZ = a.z - b.z;
    return locX * locX + locZ * locZ;
  }
}

ZAR_PositionUnitMoverTarget::ZAR_PositionUnitMoverTarget(uint32_t aKey)
  : SYCO_Persistent<ZAR_PositionUnitMoverTarget>(aKey),
    myPosition(0.0f, 0.0f, 0.0f),
    myHeading(0.0f),
    myRadiusSquared(0.0f)
{
  AddMemoryMember("myPosition", &myPosition, 12);
  AddMemoryMember("myHeading", &myHeading, 4);
  LoadMembers();
}

void ZAR_PositionUnitMoverTarget::Init(const KC_Vector3f& aPosition, float aHeading, float aRadius)
{
  myPosition = aPosition;
  myHeading = aHeading;
  myRadiusSquared = aRadius * aRadius;
}

bool ZAR_PositionUnitMoverTarget::IsCloseTo(const KC_Vector3f& aPoint) const
{
  // The factor applies to the square: a radius of 10 gives 0.3 * 100 = 30, so the point must lie
  // within about 5.48.
  return PlaneSquared(aPoint, myPosition) < 0.3f * myRadiusSquared;
}

bool ZAR_PositionUnitMoverTarget::IsReachedBy(const ZAR_Unit* anAgent) const
{
  if (!anAgent)
    return false;
  const float locRadius = anAgent->GetType() ? anAgent->GetType()->GetRadius() : 0.0f;
  // Summing squares gives a tighter limit than adding the radii: 3 and 4 make 9 + 16 = 25, a reach
  // of 5 and not 7. A unit without a type counts as a point.
  return PlaneSquared(anAgent->GetPosition(), myPosition) < myRadiusSquared + locRadius * locRadius;
}

float ZAR_PositionUnitMoverTarget::DistanceTo(const KC_Vector3f& aPoint) const
{
  return std::sqrt(PlaneSquared(aPoint, myPosition));
}

ZAR_UnitUnitMoverTarget::ZAR_UnitUnitMoverTarget(uint32_t aKey, ZAR_UnitContainer* someUnits)
  : SYCO_Persistent<ZAR_UnitUnitMoverTarget>(aKey), myUnits(someUnits), myAgentId(0xFFFF), myAgent(nullptr),
    myRange(0.0f)
{
  AddMemoryMember("myAgentId", &myAgentId, 2);
  AddMemoryMember("myRange", &myRange, 4);
  LoadMembers();
}

void ZAR_UnitUnitMoverTarget::Init(const ZAR_Unit* aUnit, float aRange)
{
  myAgent = aUnit;
  myAgentId = aUnit ? aUnit->GetId() : 0xFFFF;
  myRange = aRange;
}

// The pointer is replaced before any test, so a failed lookup leaves it null. A unit outside the
// playfield also gives false, but stays cached and can still be asked for its position.
bool ZAR_UnitUnitMoverTarget::Resolve()
{
  // Only units are followed: buildings (ids from 512) never move.
  myAgent = myUnits && myAgentId < 512 ? myUnits->GetUnit(myAgentId) : nullptr;
  if (!myAgent)
    return false;
  const ZAR_Game* locGame = myUnits->GetGame();
  const SYCO_MissionInfo* locMission = locGame ? locGame->GetMissionInfo() : nullptr;
  if (!locMission)
    return true;
  const SYCO_MissionInfo::Playfield& locField = locMission->GetPlayfield();
  // A mission without a playfield limits nothing.
  if (!(locField.myWorldMaxX > locField.myWorldMinX) || !(locField.myWorldMaxZ > locField.myWorldMinZ))
    return true;
  const KC_Vector3f locPosition = myAgent->GetPosition();
  return locPosition.x >= locField.myWorldMinX && locPosition.x <= locField.myWorldMaxX &&
         locPosition.z >= locField.myWorldMinZ && locPosition.z <= locField.myWorldMaxZ;
}

KC_Vector3f ZAR_UnitUnitMoverTarget::GetPosition() const
{
  if (!myAgent)
  {
    KC_ERROR("ZAR_UnitUnitMoverTarget::GetPosition(): the followed unit %u is not resolved", (unsigned)myAgentId);
    return KC_Vector3f(0.0f, 0.0f, 0.0f);
  }
  return myAgent->GetPosition();
}

float ZAR_UnitUnitMoverTarget::GetHeading() const
{
  return myAgent ? myAgent->GetBodyHeading() : 100.0f;
}

bool ZAR_UnitUnitMoverTarget::IsCloseTo(const KC_Vector3f& aPoint) const
{
  return myAgent && PlaneSquared(aPoint, myAgent->GetPosition()) < myRange * myRange;
}

bool ZAR_UnitUnitMoverTarget::IsReachedBy(const ZAR_Unit* anAgent) const
{
  return myAgent && anAgent && PlaneSquared(anAgent->GetPosition(), myAgent->GetPosition()) < myRange * myRange;
}

float ZAR_UnitUnitMoverTarget::DistanceTo(const KC_Vector3f& aPoint) const
{
  // An unresolved target also reports 0, so 0 alone does not prove arrival; IsCloseTo and
  // IsReachedBy return false in that state.
  if (!myAgent)
    return 0.0f;
  // With a range of 5, a unit 12 away leaves 7; one 3 away would give -2 and is clamped to 0.
  const float locDistance = std::sqrt(PlaneSquared(aPoint, myAgent->GetPosition())) - myRange;
  return locDistance > 0.0f ? locDistance : 0.0f;
}
