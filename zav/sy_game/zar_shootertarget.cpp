/*
 * Represents what a weapon is attacking: a fixed point, an agent found by id, a unit, or a list of
 * these that acts through its first entry. A setter stores the target and ends in a validity
 * check; after that the weapon asks for validity, line of fire and aim point, has FollowTarget
 * drive the host or its carrier into range, and launches homing projectiles through the target.
 * Agents and units are looked up again by id on use, so no stored pointer has to outlive a tick.
 * Following shares state with the shooter, which keeps the saved target point and own position
 * that FindFiringPosition works from.
 */
#include "zar_shootertarget.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "syco_iplayer.h"
#include "syco_map.h"
#include "syco_persistentmember.h"
#include "syco_persistencestream.h"
#include "syco_unittype.h"
#include "zar_game.h"
#include "zar_mover.h"
#include "zar_playercontainer.h"
#include "zar_projectilecontainer.h"
#include "zar_shooter.h"
#include "zar_shootermath.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zar_unitrelation.h"
#include "zavg_agentcontainer.h"
#include "zavg_subgroup.h"
#include "zavo_edgetriangle.h"
#include "syco_isfinite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// ZAR_UnitShooterTarget has no entry here: it passes its key to its agent base, so unit and agent
// targets share one set of keys.
SYCO_DEFINE_PERSISTENT(ZAR_PositionShooterTarget)
SYCO_DEFINE_PERSISTENT(ZAVG_AgentShooterTarget)
SYCO_DEFINE_PERSISTENT(ZAVG_MultiAgentShooterTarget)

using namespace ZAR_ShooterMath;

namespace
{
  // The final heading of a follow order that wants none.
  constexpr float locNoHeading = 100.0f;
  constexpr float locQuarterTurn = 1.5707964f;

  // Ranges are compared on the ground plane, so a difference in height never puts a target out of
  // range here.
  float DistanceXZ(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
  }


  // Turns (x, z) by the angle: (x cos a + z sin a, -x sin a + z cos a).
  KC_Vector3f TurnedXZ(const KC_Vector3f& v, float anAngle)
  {
    const float c = std::cos(anAngle);
    const float s = std::sin(anAngle);
    return KC_Vector3f(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
  }

  // The unit's owner is a present player of the match: its slot; else 16.
  int PresentSlotOf(const ZAR_Unit* aUnit)
  {
    const SYCO_IPlayer* locOwner = aUnit ? aUnit->GetOwnerInterface() : nullptr;
    const ZAR_PlayerContainer* locPlayers = aUnit ? aUnit->GetPlayerContainer() : nullptr;
    // The slot is checked against the limit before it is used to fetch a player. The last test
    // turns away an owner whose slot is held by somebody else.
    if (!locOwner || !locPlayers || locOwner->GetSlot() >= ZAR_ShooterTarget::NO_PLAYER_SLOT ||
        locPlayers->GetPlayer(locOwner->GetSlot()) != locOwner)
      return ZAR_ShooterTarget::NO_PLAYER_SLOT;
    return locOwner->GetSlot();
  }
}

// ---- Shared ----------------------------------------------------------------------------

KC_Vector3f ZAR_ShooterTarget::GetScatteredPoint(float aRadius)
{
  // Each draw runs from -50 to 49 and gives only a direction; the length is drawn separately, from
  // 0 to 0.99 of the radius, so points gather towards the middle. With radius 10, draws of 80 for
  // x, 50 for z and 40 for length land 4 units along +x. If both direction draws are 50 the offset
  // is zero and the target's own position comes back.
  KC_Vector3f locOffset((float)(rand() % 100 - 50), 0.0f, (float)(rand() % 100 - 50));
  locOffset = Normalised(locOffset);
  const float locLength = (float)(rand() % 100) * aRadius * 0.01f;
  return GetPosition() + locOffset * locLength;
}

ZAR_Unit* ZAR_ShooterTarget::GetMovingUnit() const
{
  // A carried unit is moved by its carrier or not at all: if the carrier has no mover the answer
  // is null, even if the host has one. Callers must test for null.
  ZAR_Unit* locHost = myShooter->GetHost();
  if (ZAR_UnitContainer* locUnits = UnitsOf(locHost))
    if (ZAR_Unit* locCarrier = locUnits->GetRelations().GetOther(2, nullptr, locHost))
      return locCarrier->HasMover() ? locCarrier : nullptr;
  return locHost->HasMover() ? locHost : nullptr;
}

KC_Vector3f ZAR_ShooterTarget::FindFiringPosition(const KC_Vector3f& aGoal, const KC_Vector3f& aTarget,
                                                  ObstacleRule aRule)
{
  ZAR_Unit* locHost = myShooter->GetHost();
  // Both are references into the shooter, so what is written here is still there at the next call.
  // While the goal stays within the host's maximum range of the saved point, the search keeps
  // working from the old pair.
  KC_Vector3f& locTarget = myShooter->SavedTargetPoint();
  KC_Vector3f& locOwn = myShooter->SavedOwnPosition();
  bool locSkipSides = false;
  if (myShooter->GetHostMaxRange() < DistanceXZ(aGoal, locTarget))
  {
    // The goal has moved too far from the saved point, so the search starts afresh from the
    // present positions. The side spots are left out this once, and the direct spot is tried
    // first.
    locTarget = aGoal;
    locOwn = locHost->GetPosition();
    locSkipSides = true;
  }
  KC_Vector3f locDir = locOwn - locTarget;
  // Height is dropped before normalising so that the ranges below are ground distances. If the
  // saved points lie straight above each other the direction is zero and the candidates all fall
  // on the saved target point.
  locDir.y = 0.0f;
  locDir = Normalised(locDir);
  // A candidate the unit can stand on (inside the map and on the mesh of its
  // mover's path type, the carrier's for a unit that rides) whose line to
  // the target passes the match's obstacles by the rule.
  const ZAR_Unit* locDriver = locHost->HasMover() ? locHost : GetMovingUnit();
  const ZAR_Mover* locMover = locDriver ? locDriver->GetMover() : nullptr;
  ZAR_UnitContainer* locUnits = UnitsOf(locHost);
  ZAR_Game* locGame = locUnits ? locUnits->GetGame() : nullptr;
  auto Accepted = [&](const KC_Vector3f& aCandidate) {
    if (!SYCO_IsFinite(aCandidate) || (locMover && !locMover->IsPassable(aCandidate)))
      return false;
    if (!locGame)
      return true;
    const bool locMeets = locGame->GetObstacleGrid().TestSegment(aCandidate, aTarget, 1, nullptr);
    // LINE_CLEAR accepts a spot only if the segment meets nothing; LINE_MEETS_OBSTACLE accepts it
    // only if it meets something. The segment ends at aTarget, though the candidates are laid out
    // around the saved point.
    return locMeets == (aRule == LINE_MEETS_OBSTACLE);
  };
  if (!locSkipSides)
  {
    const float r = myShooter->GetPreferredRange();
    // The side spots lie at the preferred range, a quarter turn to either side of the line from
    // the saved target to the saved own position.
    KC_Vector3f locPlus = locTarget + TurnedXZ(locDir, locQuarterTurn) * r;
    KC_Vector3f locMinus = locTarget + TurnedXZ(locDir, -locQuarterTurn) * r;
    locPlus.y = locMinus.y = locTarget.y;
    const bool locPlusFirst = DistanceXZ(locPlus, locOwn) < DistanceXZ(locMinus, locOwn);
    const KC_Vector3f& locFirst = locPlusFirst ? locPlus : locMinus;
    const KC_Vector3f& locSecond = locPlusFirst ? locMinus : locPlus;
    if (Accepted(locFirst))
      return locFirst;
    if (Accepted(locSecond))
      return locSecond;
  }
  // Then a spot straight back along that line, halfway between minimum and preferred range: 20 and
  // 60 give 40.
  const float locDirect = (myShooter->GetHostMinRange() + myShooter->GetPreferredRange()) * 0.5f;
  const KC_Vector3f locCandidate = locTarget + locDir * locDirect;
  if (Accepted(locCandidate))
    return locCandidate;
  // The last resort, one unit from the saved target, is returned without being tested. Callers
  // therefore have to cope with a mover that refuses the order.
  return locTarget + locDir;
}

// ---- Point -----------------------------------------------------------------------------

ZAR_PositionShooterTarget::ZAR_PositionShooterTarget(ZAR_Shooter* aShooter, ZAR_ProjectileContainer* aContainer,
                                                     uint32_t aKey, bool aLOFRequiredFlag)
  : ZAR_ShooterTarget(aShooter, aContainer),
    SYCO_Persistent<ZAR_PositionShooterTarget>(aKey),
    myLOFRequiredFlag(aLOFRequiredFlag),
    myFollowOutOfRangeTargetFlag(false),
    myPosition(0.0f, 0.0f, 0.0f),
    myTimeToNextOutOfRangeCheck(KI_Time::ourCurrentTime)
{
  // The members are registered by name and with a size written by hand, 12 being three floats, so
  // a change of type has to be made here as well. Registration comes before LoadMembers.
  AddMemoryMember("myLOFRequiredFlag", &myLOFRequiredFlag, 1);
  AddMemoryMember("myFollowOutOfRangeTargetFlag", &myFollowOutOfRangeTargetFlag, 1);
  AddMemoryMember("myPosition", &myPosition, 12);
  AddTimeMember("myTimeToNextOutOfRangeCheck", myTimeToNextOutOfRangeCheck);
  LoadMembers();
}

bool ZAR_PositionShooterTarget::SetTarget(const KC_Vector3f& aPoint, bool aFollowFlag)
{
  // Refused before anything is stored, so the former point and follow flag stay as they were.
  if (!SYCO_IsFinite(aPoint))
  {
    KC_ERROR("ZAR_PositionShooterTarget::SetTarget(): a point that is not finite is refused");
    return false;
  }
  // Must be set before IsValid runs at the end, which skips the line of fire for a target that is
  // to be followed.
  myFollowOutOfRangeTargetFlag = aFollowFlag;
  myPosition = aPoint;
  // Lifts a point below the terrain up to it but leaves one above alone: with terrain at 7, a
  // height of 3 becomes 7 and a height of 12 stays 12.
  if (const SYCO_Map* locMap = ZAR_Shooter::GetTerrain())
    myPosition.y = std::max(myPosition.y, locMap->GetY(aPoint.x, aPoint.z, false, true));
  return IsValid(false);
}

bool ZAR_PositionShooterTarget::HasLineOfFire()
{
  if (!myLOFRequiredFlag)
    return true;
  if (myShooter->HasLineOfFire(myPosition))
    return true;
  // Direct fire by hand overrides a blocked line.
  return myShooter->GetHost()->IsDirectFireMode();
}

bool ZAR_PositionShooterTarget::IsValid(bool aSkipFlag)
{
  (void)aSkipFlag;
  // A blocked line makes the point invalid only if the weapon needs the line and may not move to
  // get it. A followed point stays valid, and FollowTarget does the rest.
  if (myLOFRequiredFlag && !myFollowOutOfRangeTargetFlag)
    return myShooter->GetHost()->IsDirectFireMode() || myShooter->HasLineOfFire(myPosition);
  return true;
}

void ZAR_PositionShooterTarget::FollowTarget()
{
  ZAR_Unit* locMover = GetMovingUnit();
  // Without leave to follow, or with a weapon that cannot move and fire, being asked to follow
  // ends the attack.
  if (!myFollowOutOfRangeTargetFlag || !myShooter->CanMoveAndFire())
  {
    myShooter->StopAttack(true);
    return;
  }
  const float locNow = KI_Time::ourCurrentTime;
  if (locNow < myTimeToNextOutOfRangeCheck || !locMover)
    return;
  ZAR_Unit* locHost = myShooter->GetHost();
  const float d = DistanceXZ(locHost->GetPosition(), myPosition);
  const float m = myShooter->GetHostMinRange();
  // Closer than the minimum range: the unit has to move to another spot before it can fire. It is
  // given 8 to get there, and a refused order ends the attack.
  if (m > d)
  {
    const KC_Vector3f locSpot = FindFiringPosition(myPosition, myPosition, LINE_CLEAR);
    if (locMover->GetMover()->MoveToPosition(locSpot, locNoHeading, 0.0f, 0.0f, false, -1))
    {
      myShooter->SetMovingToFire(true);
      myTimeToNextOutOfRangeCheck = locNow + 8.0f;
    }
    else
      myShooter->StopAttack(true);
    return;
  }
  // The stop distance goes with the order; the mover drives to the point
  // until the weapon can fire and stops it.
  myShooter->SetMovingToFire(true);
  (void)locMover->GetMover()->MoveToPosition(myPosition, locNoHeading, 0.0f, 0.0f, false, -1);
  // Approaching is looked at again after 2, so a refused approach is simply tried again and does
  // not end the attack.
  myTimeToNextOutOfRangeCheck = locNow + 2.0f;
}

bool ZAR_PositionShooterTarget::Launch(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, uint16_t aUnitId,
                                       uint8_t anOwnerSlot, const Zek* someParasites, float aTrackFactor)
{
  return myContainer && myContainer->CreateHomingProjectile(aStart, aVelocity, myShooter->GetShooterIndex(),
                                                            anOwnerSlot, someParasites, aTrackFactor, myPosition,
                                                            aUnitId, myShooter->GetIgnoreForestFlag(), 0.0f);
}

// ---- Agent -----------------------------------------------------------------------------

ZAVG_AgentShooterTarget::ZAVG_AgentShooterTarget(ZAR_Shooter* aShooter, ZAR_ProjectileContainer* aContainer,
                                                 uint32_t aKey, bool aLOFRequiredFlag, bool aForceFireFlag)
  : ZAR_ShooterTarget(aShooter, aContainer),
    SYCO_Persistent<ZAVG_AgentShooterTarget>(aKey),
    myFollowOutOfRangeTargetFlag(false),
    myLOFRequiredFlag(aLOFRequiredFlag),
    myTargetId(0xFFFF),
    myOffsetTargetPosition(0.0f, 0.0f, 0.0f),
    myWasForceFireFlag(aForceFireFlag),
    myTimeToNextOutOfRangeCheck(KI_Time::ourCurrentTime),
    myAgent(nullptr)
{
  // The id is registered but the agent pointer is not, since a pointer means nothing after
  // loading; Agent() finds the object again from the id.
  AddMemoryMember("myFollowOutOfRangeTargetFlag", &myFollowOutOfRangeTargetFlag, 1);
  AddMemoryMember("myLOFRequiredFlag", &myLOFRequiredFlag, 1);
  AddMemoryMember("myTargetId", &myTargetId, 2);
  AddMemoryMember("myOffsetTargetPosition", &myOffsetTargetPosition, 12);
  AddMemoryMember("myWasForceFireFlag", &myWasForceFireFlag, 1);
  AddTimeMember("myTimeToNextOutOfRangeCheck", myTimeToNextOutOfRangeCheck);
  LoadMembers();
}

ZAVG_Agent* ZAVG_AgentShooterTarget::LookUpAgent() const
{
  // 0xFFFF stands for no target. This does not touch myAgent, which lets it be const and serve
  // SortByLaunchedMissiles.
  return myTargetId == 0xFFFF ? nullptr : myShooter->FindAgent(myTargetId);
}

ZAVG_Agent* ZAVG_AgentShooterTarget::Agent()
{
  // Looked up again every time: an agent of the table may go between
  // ticks, and a pointer kept over that would dangle.
  myAgent = LookUpAgent();
  return myAgent;
}

bool ZAVG_AgentShooterTarget::SetBuildingTarget(uint16_t anAgentId, bool aFollowFlag)
{
  // Only the id is stored. IsValid looks the agent up, so an id without an agent is answered with
  // false.
  myTargetId = anAgentId;
  myFollowOutOfRangeTargetFlag = aFollowFlag;
  myAgent = nullptr;
  return IsValid(false);
}

bool ZAVG_AgentShooterTarget::Resolve()
{
  return Agent() != nullptr;
}

KC_Vector3f ZAVG_AgentShooterTarget::GetPosition()
{
  // Once the agent is gone the last stored position is returned, so callers go on aiming at the
  // place where it was and not at the origin.
  if (const ZAVG_Agent* locAgent = Agent())
    myOffsetTargetPosition = locAgent->GetPosition();
  return myOffsetTargetPosition;
}

KC_Vector3f ZAVG_AgentShooterTarget::GetAimPosition(float)
{
  // No lead for a plain agent; ZAR_UnitShooterTarget replaces this for targets that move.
  return GetPosition();
}

float ZAVG_AgentShooterTarget::GetRadius()
{
  const ZAVG_Agent* locAgent = Agent();
  return locAgent ? locAgent->GetRadius() : 0.0f;
}

bool ZAVG_AgentShooterTarget::HasLineOfFire()
{
  if (!myLOFRequiredFlag)
    return true;
  const ZAVG_Agent* locAgent = Agent();
  if (locAgent && myShooter->HasLineOfFire(locAgent->GetPosition()))
    return true;
  return myShooter->GetHost()->IsDirectFireMode();
}

bool ZAVG_AgentShooterTarget::IsValid(bool aSkipFlag)
{
  const ZAVG_Agent* locAgent = Agent();
  ZAR_Unit* locHost = myShooter->GetHost();
  // The null test has to come first, as the tests after it read the agent.
  if (!locAgent || locAgent == locHost || locAgent->IsGloballyDisabled() || locAgent->IsInvulnerable())
    return false;
  // Only a forced attack goes on at an object that no player owns.
  if (!myWasForceFireFlag && !locAgent->GetOwner())
    return false;
  if (locAgent->IsLosDisabled() || locAgent->IsExcluded() || !locAgent->IsTargetable() ||
      !myShooter->CanTargetAgent(locAgent, true))
    return false;
  // Allies (a neutral object is every team's) are attacked only by hand:
  // no agent of this match asks to be attackable by its allies.
  if (locAgent->IsAlly(*locHost) && !locHost->IsDirectFireMode())
    return false;
  // Ids below NO_UNIT belong to units, and only those have to be seen; other agents can be
  // attacked without sight.
  if (myTargetId < ZAR_Unit::NO_UNIT && !myShooter->CanSee(dynamic_cast<const ZAR_Unit*>(locAgent)))
    return false;
  // aSkipFlag leaves out just the line of fire; the tests above apply in any case. A followed
  // target passes as well, because the unit can still move to a clear line.
  if (aSkipFlag || !myLOFRequiredFlag || myFollowOutOfRangeTargetFlag)
    return true;
  return locHost->IsDirectFireMode() || myShooter->HasLineOfFire(locAgent->GetPosition());
}

namespace
{
  // The point of the triangle nearest to aPoint (x-z).
  KC_Vector2f ClosestOnTriangle(const KC_Vector2f& aPoint, const KC_Vector2f someCorners[3])
  {
    // The sign tells on which side of the edge a to b the point lies. The y of these vectors holds
    // the world's z.
    auto locSide = [](const KC_Vector2f& a, const KC_Vector2f& b, const KC_Vector2f& p) {
      return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    const float d0 = locSide(someCorners[0], someCorners[1], aPoint);
    const float d1 = locSide(someCorners[1], someCorners[2], aPoint);
    const float d2 = locSide(someCorners[2], someCorners[0], aPoint);
    // Three equal signs mean inside, for corners listed in either direction. A point on an edge
    // gives 0 and counts as inside.
    if ((d0 >= 0.0f && d1 >= 0.0f && d2 >= 0.0f) || (d0 <= 0.0f && d1 <= 0.0f && d2 <= 0.0f))
      return aPoint;
    KC_Vector2f locBest = someCorners[0];
    float locBestDistance = -1.0f;
    for (int i = 0; i < 3; ++i)
    {
      const KC_Vector2f& a = someCorners[i];
      const KC_Vector2f& b = someCorners[(i + 1) % 3];
      const float ex = b.x - a.x, ez = b.y - a.y;
      const float locLength = ex * ex + ez * ez;
      // Projects the point onto the edge; a zero-length edge uses its first corner to avoid
      // dividing by 0. Clamping t keeps the result on the edge. For corners (0,0), (4,0), (0,4)
      // and point (6,-1), the first edge gives t = 1.5, cut to 1, so the nearest point is (4,0).
      float t = locLength > 0.0f ? ((aPoint.x - a.x) * ex + (aPoint.y - a.y) * ez) / locLength : 0.0f;
      t = std::min(1.0f, std::max(0.0f, t));
      const KC_Vector2f q(a.x + t * ex, a.y + t * ez);
      const float locDistance = (q.x - aPoint.x) * (q.x - aPoint.x) + (q.y - aPoint.y) * (q.y - aPoint.y);
      // The negative start value means that no edge has been measured yet, so the first one is
      // taken whatever its distance.
      if (locBestDistance < 0.0f || locDistance < locBestDistance)
      {
        locBest = q;
        locBestDistance = locDistance;
      }
    }
    return locBest;
  }

  // An agent's aim point at ground level, moved onto the mover's mesh (the
  // nearest point of its nearest triangle) when it lies off it.
  KC_Vector3f GoalOnMesh(const ZAVG_Agent& anAgent, const ZAR_Mover& aMover)
  {
    KC_Vector3f locGoal;
    anAgent.GetAimPoint(locGoal);
    locGoal.y = 0.0f;
    if (aMover.IsPassable(locGoal))
      return locGoal;
    const KC_Vector2f locPlane(locGoal.x, locGoal.z);
    ZAVO_EdgeTriangle* locTriangle = aMover.GetClosestTriangle(locGoal);
    // With no triangle to move to, the goal goes back as it is, though it lies off the mesh.
    if (!locTriangle)
      return locGoal;
    KC_Vector2f locCorners[3];
    locTriangle->GetTriangleVertices(locCorners);
    KC_Vector2f locOn = ClosestOnTriangle(locPlane, locCorners);
    // The nearest point lies on the triangle's rim, which the mesh's own
    // point test may count as outside: a twentieth of a unit inwards.
    const KC_Vector2f locCentre((locCorners[0].x + locCorners[1].x + locCorners[2].x) / 3.0f,
                                (locCorners[0].y + locCorners[1].y + locCorners[2].y) / 3.0f);
    const float locToCentre = std::hypot(locCentre.x - locOn.x, locCentre.y - locOn.y);
    if (locToCentre > 0.0f)
    {
      // The share of the way to the centre that makes 0.05 units: with the centre 2 away f is
      // 0.025. A centre closer than that gives f = 1, so the point stops there and does not
      // overshoot.
      const float f = std::min(0.05f, locToCentre) / locToCentre;
      locOn = KC_Vector2f(locOn.x + (locCentre.x - locOn.x) * f, locOn.y + (locCentre.y - locOn.y) * f);
    }
    return KC_Vector3f(locOn.x, 0.0f, locOn.y);
  }
}

void ZAVG_AgentShooterTarget::FollowTarget()
{
  ZAR_Unit* locMover = GetMovingUnit();
  if (!myFollowOutOfRangeTargetFlag || !myShooter->CanMoveAndFire())
  {
    myShooter->StopAttack(true);
    return;
  }
  const float locNow = KI_Time::ourCurrentTime;
  const ZAVG_Agent* locAgent = Agent();
  // Nothing happens when the agent is gone; ending such an attack is left to the validity check.
  if (locNow < myTimeToNextOutOfRangeCheck || !locMover || !locAgent)
    return;
  // The distance is measured to this point on the mesh, while the line for a firing spot is tested
  // to the agent's own position.
  const KC_Vector3f locGoal = GoalOnMesh(*locAgent, *locMover->GetMover());
  ZAR_Unit* locHost = myShooter->GetHost();
  const float d = DistanceXZ(locHost->GetPosition(), locGoal);
  const float R = myShooter->GetHostMinRange();
  if (R > d)
  {
    const KC_Vector3f locSpot = FindFiringPosition(locGoal, locAgent->GetPosition(), LINE_MEETS_OBSTACLE);
    if (locMover->GetMover()->MoveToPosition(locSpot, locNoHeading, 0.0f, 0.0f, false, -1))
      myShooter->SetMovingToFire(true);
    else
    {
      myShooter->StopAttack(true);
      return;
    }
  }
  else
  {
    myShooter->SetMovingToFire(true);
    (void)locMover->GetMover()->MoveToPosition(locGoal, locNoHeading, 0.0f, 0.0f, false, -1);
  }
  // Both branches wait 8 here, whereas points and units are approached with a wait of 2.
  myTimeToNextOutOfRangeCheck = locNow + 8.0f;
}

bool ZAVG_AgentShooterTarget::Launch(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, uint16_t aUnitId,
                                     uint8_t anOwnerSlot, const Zek* someParasites, float aTrackFactor)
{
  const ZAVG_Agent* locAgent = Agent();
  if (!locAgent || !myContainer)
    return false;
  // For a unit the projectile gets the id, for any other agent the position at launch.
  if (myTargetId < ZAR_Unit::NO_UNIT)
    return myContainer->CreateHomingProjectile(aStart, aVelocity, myShooter->GetShooterIndex(), anOwnerSlot,
                                               someParasites, aTrackFactor, myTargetId, aUnitId,
                                               myShooter->GetIgnoreForestFlag(), 0.0f);
  return myContainer->CreateHomingProjectile(aStart, aVelocity, myShooter->GetShooterIndex(), anOwnerSlot,
                                             someParasites, aTrackFactor, locAgent->GetPosition(), aUnitId,
                                             myShooter->GetIgnoreForestFlag(), 0.0f);
}

int ZAVG_AgentShooterTarget::GetTargetPlayerSlot()
{
  // The cast gives null for an agent that is not a unit, or for none, and PresentSlotOf turns that
  // into NO_PLAYER_SLOT.
  return PresentSlotOf(dynamic_cast<const ZAR_Unit*>(Agent()));
}

// ---- Unit ------------------------------------------------------------------------------

ZAR_UnitShooterTarget::ZAR_UnitShooterTarget(ZAR_Shooter* aShooter, ZAR_ProjectileContainer* aContainer, uint32_t aKey,
                                             bool aLOFRequiredFlag)
  : ZAVG_AgentShooterTarget(aShooter, aContainer, aKey, aLOFRequiredFlag, false),
    myUnit(nullptr),
    myNextStanceCheck(KI_Time::ourCurrentTime + 5.0f)
{
}

// Refreshes myUnit and the base class's myAgent together from the id, so the two agree. An id of
// NO_UNIT or above, or a missing container, gives null.
ZAR_Unit* ZAR_UnitShooterTarget::Unit()
{
  ZAR_UnitContainer* locUnits = UnitsOf(myShooter->GetHost());
  myUnit = locUnits && myTargetId < ZAR_Unit::NO_UNIT ? locUnits->GetUnit(myTargetId) : nullptr;
  myAgent = myUnit;
  return myUnit;
}

bool ZAR_UnitShooterTarget::SetTarget(ZAR_Unit* aUnit, bool aFollowFlag)
{
  if (!aUnit)
    return false;
  myTargetId = aUnit->GetId();
  myUnit = aUnit;
  myFollowOutOfRangeTargetFlag = aFollowFlag;
  return IsValid(false);
}

bool ZAR_UnitShooterTarget::Resolve()
{
  return Unit() != nullptr;
}

KC_Vector3f ZAR_UnitShooterTarget::GetPosition()
{
  if (const ZAR_Unit* locUnit = Unit())
    myOffsetTargetPosition = locUnit->GetPosition();
  return myOffsetTargetPosition;
}

float ZAR_UnitShooterTarget::GetRadius()
{
  const ZAR_Unit* locUnit = Unit();
  return locUnit ? locUnit->GetRadius() : 0.0f;
}

KC_Vector3f ZAR_UnitShooterTarget::GetAimPosition(float aLeadTime)
{
  const KC_Vector3f locTarget = GetPosition();
  // Relies on the GetPosition call just above, which has looked myUnit up again; read earlier, the
  // pointer could be out of date.
  const ZAR_Unit* locUnit = myUnit;
  const ZAR_Mover* locMover = locUnit ? locUnit->GetMover() : nullptr;
  if (!locMover)
    return locTarget;
  // The lead runs along the target mover's velocity for the lead time; the
  // shooter's lead skill, with a random share on top, decides how far.
  const KC_Vector3f locLead = locMover->GetVelocity() * aLeadTime;
  const float locLength = locLead.Length();
  const ZAR_Unit* locHost = myShooter->GetHost();
  const float locDistance = (locTarget - locHost->GetPosition()).Length();
  // A standing target, or one where the shooter stands, is aimed at as it
  // is (no random number is drawn then).
  if (!(locLength > 0.0f) || !(locDistance > 0.0f) || !std::isfinite(locLength))
    return locTarget;
  const KC_Vector3f locDirection = locLead * (1.0f / locLength);
  const float locSkill = myShooter->ToExperiencedLead(1.0f);
  // Scales the lead by the distance to the led point over the present distance, so it grows for a
  // target moving away and shrinks for one closing in. At distance 100 with a lead of 10 straight
  // away it is 110 / 100 * 10 = 11.
  const float locReach = (locTarget + locLead - myShooter->GetFiringPosition()).Length() / locDistance * locLength;
  const float locRandom = ZAR_Shooter::Random();
  // Skill and luck add up but are capped at 1, so the aim never goes past the full lead. Skill 0.6
  // and a draw of 0.3 give 0.9, which turns a reach of 11 into 9.9.
  const float locFactor = locRandom + locSkill > 1.0f ? 1.0f : locRandom + locSkill;
  // This overwrites the stored position with the led one until GetPosition next finds the unit and
  // stores its real place.
  myOffsetTargetPosition = locTarget + locDirection * (locReach * locFactor);
  return myOffsetTargetPosition;
}

bool ZAR_UnitShooterTarget::HasLineOfFire()
{
  if (!myLOFRequiredFlag)
    return true;
  const ZAR_Unit* locUnit = Unit();
  // The extra height counts only while the host is moving into position; a weapon that is not
  // doing so tests with 0.
  const float locHeight = myShooter->IsMovingToFire() ? myShooter->GetAttackMoveLOFOffset() : 0.0f;
  if (locUnit && myShooter->HasLineOfFire(locUnit, locHeight, false))
    return true;
  return myShooter->GetHost()->IsDirectFireMode();
}

bool ZAR_UnitShooterTarget::IsValid(bool aSkipFlag)
{
  ZAR_Unit* locUnit = Unit();
  ZAR_Unit* locHost = myShooter->GetHost();
  if (!locUnit || locUnit == locHost || !locUnit->IsEnabledAndAlive() || locUnit->IsGloballyDisabled() ||
      locUnit->IsInvulnerable() || locUnit->IsLosDisabled() || locUnit->IsExcluded() || locUnit->IsInsideBuilding() ||
      !myShooter->CanTargetType(locUnit))
    return false;
  const bool locDirect = locHost->IsDirectFireMode();
  // Neutral units are let through here although they count as allies. Other allies need direct
  // fire by hand.
  if (locUnit->IsAlly(*locHost) && !locUnit->IsNeutral() && !locDirect)
    return false;
  if (!myShooter->CanSee(locUnit))
    return false;
  if (aSkipFlag)
    return true;
  const SYCO_UnitType* locType = locHost->GetType();
  const bool locInfantry = locType && locType->GetUnitCategory() == SYCO_UnitType::CATEGORY_INFANTRY;
  const float locNow = KI_Time::ourCurrentTime;
  // When an infantry host's check is due, the stance search alone decides, even for a followed
  // target or a weapon that needs no line. The constructor puts the first check 5 after creation;
  // between checks the ordinary rules below apply.
  if (locInfantry && locNow >= myNextStanceCheck)
  {
    myNextStanceCheck = locNow + 5.0f;
    return myShooter->FindStanceWithLineOfFire(locUnit);
  }
  if (!myLOFRequiredFlag || myFollowOutOfRangeTargetFlag || locDirect)
    return true;
  if (myShooter->HasLineOfFire(locUnit, 0.0f, true))
    return true;
  // Infantry gets a second chance when the line is blocked: another stance may clear it. For other
  // hosts the target is invalid.
  return locInfantry && myShooter->FindStanceWithLineOfFire(locUnit);
}

void ZAR_UnitShooterTarget::FollowTarget()
{
  ZAR_Unit* locMover = GetMovingUnit();
  if (!myFollowOutOfRangeTargetFlag || !myShooter->CanMoveAndFire())
  {
    myShooter->StopAttack(true);
    return;
  }
  const float locNow = KI_Time::ourCurrentTime;
  ZAR_Unit* locUnit = Unit();
  if (locNow < myTimeToNextOutOfRangeCheck || !locMover || !locUnit)
    return;
  ZAR_Unit* locHost = myShooter->GetHost();
  const KC_Vector3f locGoal = locUnit->GetPosition();
  const float d = DistanceXZ(locHost->GetPosition(), locGoal);
  const float R = myShooter->GetHostMinRange();
  // Too close to fire: move to a spot with a clear line and leave the order 8 to be carried out.
  if (R > d)
  {
    const KC_Vector3f locSpot = FindFiringPosition(locGoal, locGoal, LINE_CLEAR);
    if (!locMover->GetMover()->MoveToPosition(locSpot, locNoHeading, 0.0f, 0.0f, false, -1))
    {
      myShooter->StopAttack(true);
      return;
    }
    myShooter->SetMovingToFire(true);
    myTimeToNextOutOfRangeCheck = locNow + 8.0f;
  }
  else
  {
    myShooter->SetMovingToFire(true);
    const float locPreferred = myShooter->GetPreferredRange();
    // Stops at the preferred range if the host is at or beyond it. A host already inside it goes
    // closer, down to the minimum range but not nearer than the two radii: with preferred range
    // 40, distance 30, minimum 10 and radii 2 and 3 it stops at 10.
    const float locDistance =
      locPreferred <= d ? locPreferred : std::max(R, locHost->GetRadius() + locUnit->GetRadius());
    (void)locMover->GetMover()->MoveToUnit(locUnit, locDistance, 0.0f, false, -1);
    myTimeToNextOutOfRangeCheck = locNow + 2.0f;
  }
  // Reached only after a move was ordered above; the early returns skip it, so the subgroups hear
  // of a moving target no more often than the host is redirected.
  if (locUnit->IsMoving())
    if (ZAR_UnitContainer* locUnits = UnitsOf(locHost))
      locUnits->GetSubGroups().OnTargetType(locHost->GetId(), locUnit->GetId());
}

bool ZAR_UnitShooterTarget::RequestSubgroupSpread()
{
  const ZAR_Unit* locUnit = Unit();
  // Spreading is asked for only around a target that could move but is standing still.
  if (!locUnit || !locUnit->HasMover() || locUnit->IsMoving())
    return false;
  ZAR_Unit* locHost = myShooter->GetHost();
  ZAR_UnitContainer* locUnits = UnitsOf(locHost);
  if (!locUnits)
    return false;
  const KC_Vector3f locDirection = Normalised(locUnit->GetPosition() - locHost->GetPosition());
  return locUnits->GetSubGroups().RequestSpread(locHost->GetId(), locUnit->GetId(), locHost->GetPosition(),
                                                locDirection);
}

// ---- List ------------------------------------------------------------------------------

ZAVG_MultiAgentShooterTarget::ZAVG_MultiAgentShooterTarget(ZAR_Shooter* aShooter, ZAR_ProjectileContainer* aContainer,
                                                           uint32_t aKey, bool aLOFRequiredFlag)
  : ZAR_ShooterTarget(aShooter, aContainer),
    SYCO_Persistent<ZAVG_MultiAgentShooterTarget>(aKey),
    myTargets(),
    myNumTargets(0),
    myLOFRequiredFlag(aLOFRequiredFlag),
    myFirstTargetId(0xFFFF)
{
  LoadMembers();
}

ZAVG_MultiAgentShooterTarget::~ZAVG_MultiAgentShooterTarget()
{
  Clear();
}

// The list owns its entries. All places are gone through, not just the used ones, and each is set
// to null so that a second call deletes nothing twice. myFirstTargetId keeps its value.
void ZAVG_MultiAgentShooterTarget::Clear()
{
  for (int i = 0; i < SY_MAX_SHOOTER_TARGETS; ++i)
  {
    delete myTargets[i];
    myTargets[i] = nullptr;
  }
  myNumTargets = 0;
}

uint32_t ZAVG_MultiAgentShooterTarget::NewTargetKey() const
{
  const uint32_t locKey = GetKey();
  // Each list key has eight keys of its own for its entries: key 5 has 40 to 47. From 0x20000000
  // on, eight times the key no longer fits into 32 bits.
  if (locKey < 0x20000000u)
  {
    for (uint32_t p = 0; p < SY_MAX_SHOOTER_TARGETS; ++p)
    {
      const uint32_t locCandidate = 8u * locKey + p;
      // 0 is passed over because this method returns it to ask for a free key, so a list with key
      // 0 starts at 1.
      if (locCandidate != 0 && !SYCO_Persistent<ZAVG_AgentShooterTarget>::GetDatabase().myKeyCounts.count(locCandidate))
        return locCandidate;
    }
  }
  // A weapon key too large for the eight places of its own (or places
  // taken by another list): the next free key.
  return 0;
}

bool ZAVG_MultiAgentShooterTarget::AddTarget(uint16_t anAgentId, bool aFollowFlag, bool aForceFireFlag)
{
  if (myNumTargets >= SY_MAX_SHOOTER_TARGETS)
    return false;
  ZAVG_AgentShooterTarget* locTarget = nullptr;
  bool locTaken = false;
  // The id range decides the class: units get the target that leads and checks stances, other
  // agents the plain one. Only the plain one takes the force-fire flag.
  if (anAgentId < ZAR_Unit::NO_UNIT)
  {
    ZAR_UnitContainer* locUnits = UnitsOf(myShooter->GetHost());
    ZAR_Unit* locUnit = locUnits ? locUnits->GetUnit(anAgentId) : nullptr;
    if (!locUnit)
      return false;
    ZAR_UnitShooterTarget* locUnitTarget = new ZAR_UnitShooterTarget(myShooter, myContainer, NewTargetKey(),
                                                                     myLOFRequiredFlag);
    locTaken = locUnitTarget->SetTarget(locUnit, aFollowFlag);
    locTarget = locUnitTarget;
  }
  else
  {
    locTarget = new ZAVG_AgentShooterTarget(myShooter, myContainer, NewTargetKey(), myLOFRequiredFlag, aForceFireFlag);
    locTaken = locTarget->SetBuildingTarget(anAgentId, aFollowFlag);
  }
  // The setters validate, so a refused target never enters the list and has to be deleted here.
  if (!locTaken)
  {
    delete locTarget;
    return false;
  }
  myTargets[myNumTargets++] = locTarget;
  myFirstTargetId = myTargets[0]->GetTargetId();
  return true;
}

bool ZAVG_MultiAgentShooterTarget::SetTarget(uint16_t anAgentId, bool aFollowFlag)
{
  // The old list goes first, so a refused target leaves the weapon with an empty list and not with
  // its former one.
  Clear();
  AddTarget(anAgentId, aFollowFlag, false);
  return myNumTargets > 0;
}

bool ZAVG_MultiAgentShooterTarget::SetTargets(const uint16_t* someAgentIds, int aCount, bool aFollowFlag,
                                              bool aForceFireFlag)
{
  Clear();
  // Ends at the first refusal with false, yet the targets added before it stay in the list. Ids
  // beyond the maximum are passed over without an error.
  for (int i = 0; i < aCount && i < SY_MAX_SHOOTER_TARGETS; ++i)
    if (!AddTarget(someAgentIds[i], aFollowFlag, aForceFireFlag))
      return false;
  return myNumTargets > 0;
}

void ZAVG_MultiAgentShooterTarget::SortByLaunchedMissiles()
{
  // Units with the fewest launched missiles come first, which spreads shots over the list.
  // Anything that is not a unit, or is gone, gets 1e30 and goes last: counts of 3 and 0 and a
  // building end up as 0, 3, building. Equal counts keep their order.
  auto locKey = [](ZAVG_AgentShooterTarget* aTarget) {
    const ZAR_Unit* locUnit = dynamic_cast<const ZAR_Unit*>(aTarget->LookUpAgent());
    return locUnit ? locUnit->GetLaunchedMissiles() : 1e30f;
  };
  std::stable_sort(myTargets, myTargets + myNumTargets,
                   [&](ZAVG_AgentShooterTarget* anA, ZAVG_AgentShooterTarget* aB) { return locKey(anA) < locKey(aB); });
}

bool ZAVG_MultiAgentShooterTarget::IsValid(bool aSkipFlag)
{
  // This check changes the list: invalid entries at the front are deleted and the rest move up
  // until a valid one leads. With A and B invalid, A, B, C, D becomes C, D. Later entries are not
  // tested until they reach the front, and the list may end up empty.
  while (myNumTargets > 0 && !myTargets[0]->IsValid(aSkipFlag))
  {
    delete myTargets[0];
    for (int i = 1; i < myNumTargets; ++i)
      myTargets[i - 1] = myTargets[i];
    myTargets[--myNumTargets] = nullptr;
  }
  return myNumTargets > 0;
}

KC_Vector3f ZAVG_MultiAgentShooterTarget::GetPosition()
{
  // This and the other forwarding methods expect a list that is not empty, so IsValid should have
  // returned true beforehand. If it is empty they assert and give back a zero or false value.
  KC_ASSERT(myNumTargets);
  return myNumTargets ? myTargets[0]->GetPosition() : KC_Vector3f();
}

bool ZAVG_MultiAgentShooterTarget::HasLineOfFire()
{
  KC_ASSERT(myNumTargets);
  return myNumTargets && myTargets[0]->HasLineOfFire();
}

void ZAVG_MultiAgentShooterTarget::FollowTarget()
{
  KC_ASSERT(myNumTargets);
  if (myNumTargets)
    myTargets[0]->FollowTarget();
}

KC_Vector3f ZAVG_MultiAgentShooterTarget::GetAimPosition(float aLeadTime)
{
  KC_ASSERT(myNumTargets);
  return myNumTargets ? myTargets[0]->GetAimPosition(aLeadTime) : KC_Vector3f();
}

float ZAVG_MultiAgentShooterTarget::GetRadius()
{
  KC_ASSERT(myNumTargets);
  return myNumTargets ? myTargets[0]->GetRadius() : 0.0f;
}

bool ZAVG_MultiAgentShooterTarget::Launch(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, uint16_t aUnitId,
                                          uint8_t anOwnerSlot, const Zek* someParasites, float aTrackFactor)
{
  KC_ASSERT(myNumTargets);
  return myNumTargets && myTargets[0]->Launch(aStart, aVelocity, aUnitId, anOwnerSlot, someParasites, aTrackFactor);
}

void ZAVG_MultiAgentShooterTarget::StopFollowing()
{
  // All entries are told, not just the first, because a later one may move to the front and would
  // otherwise still follow.
  for (int i = 0; i < myNumTargets; ++i)
    myTargets[i]->StopFollowing();
}

bool ZAVG_MultiAgentShooterTarget::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (int i = 0; i < myNumTargets; ++i)
  {
    // Both kinds are saved under the agent's type name and their own key; the parameter added
    // below is what tells them apart.
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember("ZAVG_AgentShooterTarget",
                                                                         myTargets[i]->GetKey());
    if (!locMember)
      return false;
    // A unit comes back as a unit target (its validity is a unit's).
    locMember->AddParameter("unit", myTargets[i]->IsUnitTarget() ? 1 : 0);
  }
  return true;
}

bool ZAVG_MultiAgentShooterTarget::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName != "ZAVG_AgentShooterTarget")
  {
    KC_ERROR("ZAVG_MultiAgentShooterTarget::CreateDynamicMember(): unknown member %s", aMember.myTypeName.c_str());
    return false;
  }
  // Checked before anything is created, since a further entry would be written past the end of
  // myTargets.
  if (myNumTargets >= SY_MAX_SHOOTER_TARGETS)
  {
    KC_ERROR("ZAVG_MultiAgentShooterTarget::CreateDynamicMember(): more than %d targets saved; myNumTargets <= "
             "SY_MAX_SHOOTER_TARGETS",
             (int)SY_MAX_SHOOTER_TARGETS);
    return false;
  }
  const char* locUnit = aMember.FindParameterValue("unit");
  ZAVG_AgentShooterTarget* locTarget = nullptr;
  // The saved key is used again in place of a new one, so the entry can find its own members.
  // Nothing is validated here, unlike in AddTarget; IsValid drops bad entries from the front
  // later.
  if (locUnit && std::atoi(locUnit) != 0)
    locTarget = new ZAR_UnitShooterTarget(myShooter, myContainer, aMember.myKey, myLOFRequiredFlag);
  else
    locTarget = new ZAVG_AgentShooterTarget(myShooter, myContainer, aMember.myKey, myLOFRequiredFlag, false);
  myTargets[myNumTargets++] = locTarget;
  if (myNumTargets == 1)
    myFirstTargetId = locTarget->GetTargetId();
  return true;
}
