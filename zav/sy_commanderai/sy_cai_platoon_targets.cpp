// The enemies a platoon fights, the attack orders on them, the filters that
// take out units that can already fire, the moving behaviour towards the
// mission target and the moves that spread units over positions.
#include "sy_cai_platoon_state.h"

#include "kc_debug.h"
#include "sy_cai_attackpositiondb.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_platoon.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"
#include "syco_random.h"

#include <algorithm>
#include <cmath>

namespace
{
  // Marks a position as not set, or as used up by SendUnitsToPositions.
  const KC_Vector2f locNullVector(-1.0f, -1.0f);

  // Both coordinates must be -1 for a position to count as unset; (-1, 5) is a real one.
  bool locIsSet(const KC_Vector2f& p) { return !(p.x == -1.0f && p.y == -1.0f); }

  float locDistance2D(const KC_Vector3f& a, float anX, float aZ)
  {
    // Distance on the ground plane; height is left out. Callers with a KC_Vector2f pass its y as
    // the z.
    return std::sqrt((a.x - anX) * (a.x - anX) + (a.z - aZ) * (a.z - aZ));
  }

  int locCategory(const SY_CAI_GameUnit* aUnit)
  {
    // A unit without a type gives -1, which matches none of the categories tested below.
    const SY_CAI_Type* t = aUnit->GetTypeEntry() ? aUnit->GetType() : nullptr;
    return t ? t->GetCategory() : -1;
  }

  float locFactor(const SY_CAI_GameUnit& anOwn, const SY_CAI_GameUnit& anEnemy)
  {
    // Until the statistics are ready all pairs rate 0, so ChooseTargetUnit then decides by health
    // alone.
    if (!SY_CAI_BaseUnit_AnalyzerComponent::AreStatisticsReady())
      return 0.0f;
    return SY_CAI_BaseUnit_AnalyzerComponent::GetUnitVsUnitStrength(anEnemy.GetTypeId(), anOwn.GetTypeId(), false);
  }

  // Where a unit will stand: its position when idle, else its move target.
  const KC_Vector3f& locReferencePoint(const SY_CAI_GameUnit& aUnit)
  {
    return aUnit.GetCurrentOrder() == SY_CAI_GameUnit::ORDER_IDLE ? aUnit.GetPosition() : aUnit.GetMoveTarget();
  }
}

// ---- Targets --------------------------------------------------------------------------------------------

SY_CAI_GameUnit* SY_CAI_Platoon_State::ChooseTargetUnit(const SY_CAI_UnitList& someEnemies,
                                                        const SY_CAI_GameUnit& aUnit) const
{
  // The start value lies below the 0 that locFactor gives without statistics, so a first suitable
  // enemy is taken even then.
  float locBestFactor = -1.0f;
  float locBestHealth = 1000000000.0f;
  SY_CAI_GameUnit* locResult = nullptr;
  // The first pass looks only at enemies that can hit the unit back; the second runs only if that
  // found nobody, and takes harmless ones too. An empty first pass leaves the best values
  // untouched, so the second starts fresh.
  for (int locPass = 0; locPass < 2 && !locResult; ++locPass)
  {
    for (SY_CAI_GameUnit* e : someEnemies)
    {
      if (!aUnit.CanTarget(e->GetTargettingType()))
        continue;
      if (locPass == 0 && !e->CanTarget(aUnit.GetTargettingType()))
        continue;
      const float f = locFactor(aUnit, *e);
      const float h = (float)e->GetHealth();
      // The higher factor wins and equal factors go to the lower health. With factors 0.5, 0.5 and
      // 0.3 and healths 80, 30 and 10, the second enemy is taken. A full tie keeps the earlier
      // one.
      if (f > locBestFactor || (f == locBestFactor && h < locBestHealth))
      {
        locBestFactor = f;
        locBestHealth = h;
        locResult = e;
      }
    }
  }
  return locResult;
}

// Lets the first commanded unit judge for the whole platoon: ChooseTargetUnit names the best enemy
// of each list and the better of the two is remembered as the last target. With both lists empty
// the memory is cleared, so no old target outlives its enemies.
KC_Vector3f SY_CAI_Platoon_State::ChooseTarget(const SY_CAI_UnitList& someEnemiesA, const SY_CAI_UnitList& someEnemiesB,
                                               const KC_Vector3f& aDefaultPosition)
{
  if (someEnemiesA.Count() == 0 && someEnemiesB.Count() == 0)
  {
    myLastUpdateTargetUnitId = -1;
    myLastUpdateTargetUnit = nullptr;
    return aDefaultPosition;
  }
  CAI_ASSERT_TEXT(myOwningPlatoon->myUnitsToCommand.Count() > 0, "myOwningPlatoon->myUnitsToCommand.Count()>0");
  if (myOwningPlatoon->myUnitsToCommand.Count() == 0)
    return aDefaultPosition;
  const SY_CAI_GameUnit& u = *myOwningPlatoon->myUnitsToCommand[0];
  SY_CAI_GameUnit* a = someEnemiesA.Count() > 0 ? ChooseTargetUnit(someEnemiesA, u) : nullptr;
  SY_CAI_GameUnit* b = someEnemiesB.Count() > 0 ? ChooseTargetUnit(someEnemiesB, u) : nullptr;
  SY_CAI_GameUnit* locTaken = a;
  if (a && b)
    locTaken = locFactor(u, *a) > locFactor(u, *b) ? a : b;
  else if (b)
    locTaken = b;
  if (!locTaken)
    return aDefaultPosition;
  myLastUpdateTargetUnit = locTaken;
  myLastUpdateTargetUnitId = locTaken->GetId();
  return locTaken->GetPosition();
}

void SY_CAI_Platoon_State::CollectAntiAirCandidates(SY_CAI_UnitList& anOut) const
{
  if (!myCommanderAiData)
    return;
  // Pure anti-air on the ground: a unit that can also fire at ground units or infantry is left
  // out, and so are anti-air infantry and aircraft, whose own targetting type is not ground.
  for (SY_CAI_GameUnit* e : myCommanderAiData->GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY))
    if (e->CanTarget(SY_CAI_TargettingType::METATYPE_AIR) && !e->CanTarget(SY_CAI_TargettingType::METATYPE_GROUND) &&
        !e->CanTarget(SY_CAI_TargettingType::METATYPE_INFANTRY) &&
        e->GetTargettingType() == SY_CAI_TargettingType::METATYPE_GROUND)
      anOut.Add(e);
}

SY_CAI_GameUnit* SY_CAI_Platoon_State::FindHealingTarget(const SY_CAI_PositionList& somePositions) const
{
  if (!myCommanderAiData)
    return nullptr;
  SY_CAI_GameUnit* locResult = nullptr;
  // Lower ratings are better. Within 150 the distance share is below 1, so a damaged ally with a
  // health ratio of at most 1 beats this start value.
  float locBest = 1.0f;
  for (SY_CAI_GameUnit* a : myCommanderAiData->GetUnits(SY_CAI_CommanderAI_Data::STANDING_ALLY))
  {
    if (!a->IsDamaged())
      continue;
    for (const KC_Vector2f& p : somePositions)
    {
      const float d = locDistance2D(a->GetPosition(), p.x, p.y);
      if (d < 150.0f)
      {
        // Near and badly hurt both lower the rating: an ally 75 away at half health gets 0.5 * 0.5
        // = 0.25, one 30 away at 0.9 gets 0.2 * 0.9 = 0.18 and is preferred.
        const float locRating = d * (1.0f / 150.0f) * a->GetHealthRatio();
        if (locRating < locBest)
        {
          locBest = locRating;
          locResult = a;
        }
        break;
      }
    }
  }
  return locResult;
}

// ---- Line-of-sight filters -------------------------------------------------------------------------------------

void SY_CAI_Platoon_State::RemoveUnitsWithLineOfSight(const KC_Vector3f& aTarget, SY_CAI_UnitList& someUnits)
{
  // Without the position database nothing can be judged, so the list stays whole.
  SY_CAI_AttackPositionRelationDBInterface* db = myCommanderAiData ? myCommanderAiData->myAttackPositionDB : nullptr;
  if (!db)
    return;
  const int locTargetCell = db->GetCell(KC_Vector2f(aTarget.x, aTarget.z));
  // Backwards, so that a removal does not disturb the entries still to be checked.
  for (int i = someUnits.Count() - 1; i >= 0; --i)
  {
    SY_CAI_GameUnit* u = someUnits[i];
    // A unit under way is judged by where it is going, so one already heading for a good spot also
    // leaves the list and is not sent elsewhere.
    const KC_Vector3f& p = locReferencePoint(*u);
    if (!db->HasLineOfSight(db->GetCell(KC_Vector2f(p.x, p.z)), locTargetCell, u->GetPathType(), 0))
      continue;
    // Only an idle unit is turned towards the target; a moving one keeps its order.
    if (u->GetCurrentOrder() == SY_CAI_GameUnit::ORDER_IDLE)
      myOwningPlatoon->FaceSquadTowards(aTarget, u);
    someUnits.RemoveCyclicAtIndex(i);
  }
}

// Stricter than RemoveUnitsWithLineOfSight: a unit leaves the list only if its reference point has
// both the range and the line of sight to the target. The line of sight here also takes the
// target's path type into account.
void SY_CAI_Platoon_State::RemoveUnitsInRangeOf(const SY_CAI_GameUnit& aTarget, SY_CAI_UnitList& someUnits)
{
  SY_CAI_AttackPositionRelationDBInterface* db = myCommanderAiData ? myCommanderAiData->myAttackPositionDB : nullptr;
  if (!db)
    return;
  const KC_Vector3f& t = aTarget.GetPosition();
  const int locTargetCell = db->GetCell(KC_Vector2f(t.x, t.z));
  for (int i = someUnits.Count() - 1; i >= 0; --i)
  {
    SY_CAI_GameUnit* u = someUnits[i];
    const KC_Vector3f& p = locReferencePoint(*u);
    // The comparison is strict, so a unit exactly at its maximum range counts as out of reach and
    // stays in the list.
    if (!(locDistance2D(p, t.x, t.z) < u->GetMaxRange()))
      continue;
    if (!db->HasLineOfSight(db->GetCell(KC_Vector2f(p.x, p.z)), locTargetCell, u->GetPathType(),
                            aTarget.GetPathType()))
      continue;
    if (u->GetCurrentOrder() == SY_CAI_GameUnit::ORDER_IDLE)
      myOwningPlatoon->AttackUnitWithAll(const_cast<SY_CAI_GameUnit*>(&aTarget));
    someUnits.RemoveCyclicAtIndex(i);
  }
}

// ---- Attacks ------------------------------------------------------------------------------------------------------

void SY_CAI_Platoon_State::AttackWithUnits(const SY_CAI_UnitList& someEnemyUnits, SY_CAI_UnitList& someUnitsToValidate,
                                           const KC_Vector3f& aTarget)
{
  // Mode 1: idle units attack only if they see the target point from where they stand.
  AttackWithUnits(someEnemyUnits, someUnitsToValidate, aTarget, 1);
}

// Splits someUnitsToValidate and gives the attack orders. Units that attack, and units busy with
// some order other than moving, leave the list; what remains has no shot from its reference point,
// or is held back by the mode or the attack behaviour, and is the caller's to deal with. In mode 0
// idle units attack without a line of sight; in modes other than 0 and 1 they do not attack at
// all.
void SY_CAI_Platoon_State::AttackWithUnits(const SY_CAI_UnitList& someEnemyUnits, SY_CAI_UnitList& someUnitsToValidate,
                                           const KC_Vector3f& aTarget, int aMode)
{
  CAI_ASSERT(someUnitsToValidate.Count() < 100);
  CAI_ASSERT(someEnemyUnits.Count() > 0);
  if (someEnemyUnits.Count() == 0)
    return;
  // A draw above 0.8 skips the whole attack. It comes before the sorting, so the caller's list is
  // still complete.
  if (SYCO_Random::GetFloat() > 0.8f)
    return;
  CAI_ASSERT(myOwningPlatoon->myUnits.Count() != 0);
  // The scratch lists belong to the state and keep their storage between calls, so they have to be
  // emptied first. A nested call on the same state would overwrite them.
  SY_CAI_UnitList& locTargets = myAttackScratch.myTargets;
  locTargets.RemoveAll();
  // One unit of the platoon able to hit the enemy is enough to keep it; this does not mean that
  // each attacker can.
  for (SY_CAI_GameUnit* e : someEnemyUnits)
    if (e->IsVisible() && myOwningPlatoon->CanAnyUnitTarget(e->GetTargettingType()))
      locTargets.Add(e);

  SY_CAI_AttackPositionRelationDBInterface* db = myCommanderAiData ? myCommanderAiData->myAttackPositionDB : nullptr;
  const int locTargetCell = db ? db->GetCell(KC_Vector2f(aTarget.x, aTarget.z)) : -1;
  // Sight is tested to the cell of aTarget, not to the single enemies. Without a database nobody
  // sees anything, so only idle units in mode 0 can attack.
  auto locSees = [&](const KC_Vector3f& aFrom, const SY_CAI_GameUnit& aUnit) {
    return db && db->HasLineOfSight(db->GetCell(KC_Vector2f(aFrom.x, aFrom.z)), locTargetCell, aUnit.GetPathType(), 0);
  };
  // With attack behaviour 2 moving units finish their move; they stay in the caller's list.
  const bool locHoldMoving = myCommanderAiData && myCommanderAiData->myParameters.myAttackBehavior == 2;
  SY_CAI_UnitList& unitsToAttackWith = myAttackScratch.myAttackers;
  unitsToAttackWith.RemoveAll();
  // Going backwards makes removal possible in the loop and puts the attackers in reverse order of
  // the caller's list.
  for (int i = someUnitsToValidate.Count() - 1; i >= 0; --i)
  {
    SY_CAI_GameUnit* u = someUnitsToValidate[i];
    bool locAttacker = false;
    bool locDrop = false;
    switch (u->GetCurrentOrder())
    {
      case SY_CAI_GameUnit::ORDER_IDLE:
        locAttacker = aMode == 0 || (aMode == 1 && locSees(u->GetPosition(), *u));
        break;
      case SY_CAI_GameUnit::ORDER_MOVING:
        // A moving unit is judged from its destination, not from where it is now.
        locAttacker = !locHoldMoving && locSees(u->GetMoveTarget(), *u);
        break;
      default:
        // A unit with another order, such as a running attack, keeps it and is taken off the list
        // so that nobody orders it anew.
        locDrop = true;
        break;
    }
    if (locAttacker)
      unitsToAttackWith.Add(u);
    if (locAttacker || locDrop)
      someUnitsToValidate.RemoveCyclicAtIndex(i);
  }
  if (unitsToAttackWith.Count() == 0)
    return;
  // Has to come before the orders below, since going idle afterwards would cancel them.
  myOwningPlatoon->SetSquadsIdle(unitsToAttackWith);

  // Nothing visible to shoot at: the attackers turn to the target point and wait. They have
  // already left the caller's list.
  if (locTargets.Count() == 0)
  {
    for (SY_CAI_GameUnit* u : unitsToAttackWith)
      myOwningPlatoon->FaceSquadTowards(aTarget, u);
    return;
  }
  if (locTargets.Count() == 1)
  {
    for (SY_CAI_GameUnit* u : unitsToAttackWith)
      u->AttackOrder(locTargets[0], false);
    return;
  }
  // A target without a type has category -1 and makes this false, so the type read in the infantry
  // branch is there for each target.
  bool locAllInfantry = true;
  for (const SY_CAI_GameUnit* t : locTargets)
    locAllInfantry = locAllInfantry && locCategory(t) == 0;
  // The limit is at least the number of attackers, so the loop guards stay below it: 120 attackers
  // give a limit of 120 and guards 0 to 119.
  const int guardLimit = std::max(100, unitsToAttackWith.Count());
  if (locAllInfantry)
  {
    CAI_GrowingArray<bool> locAssigned(locTargets.Count(), 16);
    for (const SY_CAI_GameUnit* t : locTargets)
    {
      CAI_ASSERT_TEXT(t->GetType()->GetMaxDamageShooterIndex() != -1, "myMaxDamageShooterIndex!=-1");
      locAssigned.Add(false);
    }
    int guard = 0;
    // Spreads the fire: each attacker takes the first target nobody has yet. When all are taken
    // locPick stays 0, so the surplus goes to the first target. Five attackers on three targets
    // get 0, 1, 2, 0, 0.
    for (SY_CAI_GameUnit* u : unitsToAttackWith)
    {
      CAI_ASSERT_TEXT(guard < guardLimit, "guard<__max(100,unitsToAttackWith.Count())");
      ++guard;
      int locPick = 0;
      for (int k = 0; k < locTargets.Count(); ++k)
      {
        if (!locAssigned[k])
        {
          locPick = k;
          locAssigned[k] = true;
          break;
        }
      }
      u->AttackOrder(locTargets[locPick], false);
    }
    return;
  }
  auto locWeakest = [&](bool aTanksOnly) {
    // Starts above a full health ratio of 1, so that undamaged targets can be chosen as well.
    // Equal ratios keep the earlier target.
    float locBest = 2.0f;
    int indexOfWeakestTank = -1;
    for (int k = 0; k < locTargets.Count(); ++k)
    {
      const SY_CAI_GameUnit* t = locTargets[k];
      if (aTanksOnly ? locCategory(t) != 2 : !myOwningPlatoon->CanAnyUnitTarget(t->GetTargettingType()))
        continue;
      const float h = t->GetHealthRatio();
      if (h < locBest)
      {
        locBest = h;
        indexOfWeakestTank = k;
      }
    }
    return indexOfWeakestTank;
  };
  // Category 2 goes first whatever the health of the others: a tank at 0.9 is chosen over a gun at
  // 0.2. Only without such a target does the weakest of the rest count.
  int indexOfWeakestTank = locWeakest(true);
  if (indexOfWeakestTank == -1)
    indexOfWeakestTank = locWeakest(false);
  CAI_ASSERT(indexOfWeakestTank > -1);
  if (indexOfWeakestTank < 0)
    return;
  int guard = 0;
  // Unlike the infantry case, all attackers fire at the same target to bring it down sooner.
  for (SY_CAI_GameUnit* u : unitsToAttackWith)
  {
    CAI_ASSERT_TEXT(guard < guardLimit, "guard<__max(100,unitsToAttackWith.Count())");
    ++guard;
    u->AttackOrder(locTargets[indexOfWeakestTank], false);
  }
}

// ---- Moves -----------------------------------------------------------------------------------------------------------

void SY_CAI_Platoon_State::SendUnitsToPositions(const SY_CAI_UnitList& someUnits, SY_CAI_PositionList& positions)
{
  // positions[i] belongs to someUnits[i]. The list is used up: an entry is set to the null vector
  // once its order is given, so the caller cannot read the positions afterwards.
  CAI_ASSERT_TEXT(someUnits.Count() == positions.Count(), "someUnits.Count()==positions.Count()");
  // Keeps the loops inside both lists when the counts differ and asserts are off.
  const int n = std::min(someUnits.Count(), positions.Count());
  for (int i = 0; i < n; ++i)
    CAI_ASSERT_TEXT(locIsSet(positions[i]), "positions[i]!=nullVector");
  for (int i = 0; i < n; ++i)
  {
    if (!locIsSet(positions[i]))
      continue;
    // Has to be a copy: the entry is overwritten below, while the search for companions still
    // compares with the old value.
    const KC_Vector2f p = positions[i];
    const KC_Vector3f locTo(p.x, 0.0f, p.y);
    SY_CAI_GameUnit* u = someUnits[i];
    const int c = locCategory(u);
    positions[i] = locNullVector;
    // Infantry gets an order of its own even when several units share a position.
    if (c == SY_CAI_Platoon::CATEGORY_INFANTRY)
    {
      myOwningPlatoon->MoveUnitTo(u, locTo);
      continue;
    }
    SY_CAI_UnitList locGroup(4, 8);
    locGroup.Add(u);
    // Later units of the same category with exactly the same position join the group and move on
    // one order. Two tanks at A and a gun at B make one order for both tanks and one for the gun.
    // Clearing their entries makes the outer loop pass over them.
    for (int k = i + 1; k < n; ++k)
    {
      if (locIsSet(positions[k]) && positions[k].x == p.x && positions[k].y == p.y && locCategory(someUnits[k]) == c)
      {
        locGroup.Add(someUnits[k]);
        positions[k] = locNullVector;
      }
    }
    myOwningPlatoon->MoveUnitsTo(locGroup, locTo);
  }
  for (int i = 0; i < positions.Count(); ++i)
    CAI_ASSERT_TEXT(!locIsSet(positions[i]), "positions[i]==nullVector");
}

void SY_CAI_Platoon_State::MoveUnitsOutOfBlockedAreas(const SY_CAI_UnitList& someUnits)
{
  // No probes: the reference point of the first unit decides which blocked area is to be left.
  SY_CAI_PositionList locNone(0, 1);
  MoveUnitsOutOfBlockedAreas(someUnits, locNone);
}

// Finds the blocked area in question and sends the units to retreat positions around the point
// that lies in it. With probes the first one inside a blocked area counts. If no area is found the
// units keep their orders.
void SY_CAI_Platoon_State::MoveUnitsOutOfBlockedAreas(const SY_CAI_UnitList& someUnits,
                                                      const SY_CAI_PositionList& someProbes)
{
  if (someUnits.Count() == 0)
    return;
  SY_CAI_PlatoonAttackPattern locPattern;
  locPattern.myUnitCategories.Add(SY_CAI_PlatoonAttackPattern::ALL_UNIT_CATEGORIES);
  locPattern.myTargetCodes.Add(SY_CAI_PlatoonAttackPattern::ALL_TARGET_CODES);
  locPattern.myKind = RETREAT;
  locPattern.mySlots.Add({SLOT_SPREAD_OUT, SY_CAI_PlatoonAttackPattern::RANGE_3});
  // The first unit speaks for the whole list: its targetting type decides which blocked areas
  // count.
  const SY_CAI_GameUnit& u = *someUnits[0];
  const int locType = u.GetTargettingType();
  KC_Vector3f locReference;
  const SY_CAI_BlockedArea* locCircle = nullptr;
  if (someProbes.Count() == 0)
  {
    // A moving unit is judged by its destination. The Idle state passes in units by their present
    // position, so a first unit still on blocked ground but bound for clear ground finds no area
    // here, and its move is not ordered again in each update.
    locReference = u.GetCurrentOrder() == SY_CAI_GameUnit::ORDER_IDLE ? u.GetPosition() : u.GetMoveTarget();
    locCircle = FindDeepestBlockedArea(locReference, locType);
  }
  else
  {
    for (const KC_Vector2f& p : someProbes)
    {
      locReference = KC_Vector3f(p.x, 0.0f, p.y);
      locCircle = FindDeepestBlockedArea(locReference, locType);
      // Stopping here keeps locReference and locCircle a pair; both are used together below.
      if (locCircle)
        break;
    }
  }
  if (!locCircle)
    return;
  SY_CAI_PositionList positions(someUnits.Count(), 50);
  // Units move only if the search succeeds; otherwise their orders stay as they were.
  if (GetPositionsForUnits(someUnits, positions, locPattern, locReference, locCircle->myRadius, 30.0f))
    SendUnitsToPositions(someUnits, positions);
}

// Spreads the units in a defensive pattern around the point. There is no test for units already
// there, so each successful call gives new orders; pass only those that should move.
void SY_CAI_Platoon_State::MoveUnitsToArea(const SY_CAI_UnitList& someUnits, const KC_Vector2f& aTarget)
{
  if (someUnits.Count() == 0)
    return;
  SY_CAI_PlatoonAttackPattern locPattern;
  locPattern.myUnitCategories.Add(SY_CAI_PlatoonAttackPattern::ALL_UNIT_CATEGORIES);
  locPattern.myTargetCodes.Add(SY_CAI_PlatoonAttackPattern::ALL_TARGET_CODES);
  locPattern.myKind = DEFENSIVE;
  locPattern.mySlots.Add({SLOT_SPREAD_OUT, SY_CAI_PlatoonAttackPattern::RANGE_2});
  SY_CAI_PositionList positions(someUnits.Count(), 50);
  if (GetPositionsForUnits(someUnits, positions, locPattern, KC_Vector3f(aTarget.x, 0.0f, aTarget.y), 10.0f, 40.0f))
    SendUnitsToPositions(someUnits, positions);
}

void SY_CAI_Platoon_State::UpdateMovingState()
{
  // A platoon on the move has no target, so the memory that ChooseTarget fills is cleared before
  // any early return.
  myLastUpdateTargetUnitId = -1;
  myTargettedPP = -1;
  myLastUpdateTargetUnit = nullptr;
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  const SY_CAI_Platoon::UnitList& locCommanded = myOwningPlatoon->myUnitsToCommand;
  if (m.myTargetType == SY_CAI_VICTORYLOCATION)
  {
    SY_CAI_Zone* zone = myCommanderAiData ? myCommanderAiData->FindVictoryLocation(m.myTarget.myVictoryLocationNumber)
                                          : nullptr;
    CAI_ASSERT(zone != nullptr);
    if (!zone)
      return;
    // A zone holds up to its maximum of perimeter points, all of them valid.
    CAI_ASSERT_TEXT(zone->myMiniZones.Count() > 0, "zone->myMiniZones.Count()>0");
    CAI_ASSERT_TEXT(zone->myMiniZones.Count() <= SY_CAI_Zone::MAX_MINI_ZONES,
                    "zone->myMiniZones.Count()<=SY_CAI_Zone::MAX_MINI_ZONES");
    const int locPoints = zone->myMiniZones.Count();
    if (locPoints == 0)
      return;
    // One list per perimeter point, with the same index as in zone->myMiniZones.
    CAI_GrowingArray<SY_CAI_UnitList> unitsCP(locPoints, 8);
    for (int k = 0; k < locPoints; ++k)
    {
      SY_CAI_UnitList locList(4, 8);
      unitsCP.Add(locList);
    }
    for (SY_CAI_GameUnit* u : locCommanded)
    {
      float locBest = 1e30f;
      int indexOfFound = -1;
      for (int k = 0; k < locPoints; ++k)
      {
        const SY_CAI_MiniZone& p = *zone->myMiniZones[k];
        // Distance to the edge of the point's circle, 0 inside it. A point 60 away with radius 30
        // gives 30 and beats one 50 away with radius 10, which gives 40. Ties go to the lower
        // index, so a unit inside two circles belongs to the first.
        const float d = std::max(0.0f, locDistance2D(u->GetPosition(), p.myPosition.x, p.myPosition.z) - p.myRadius);
        if (d < locBest)
        {
          locBest = d;
          indexOfFound = k;
        }
      }
      CAI_ASSERT(indexOfFound != -1);
      if (indexOfFound >= 0)
        unitsCP[indexOfFound].Add(u);
    }
    for (int zoneCounter = 0; zoneCounter < locPoints; ++zoneCounter)
    {
      const SY_CAI_UnitList& locUnits = unitsCP[zoneCounter];
      // Points that are nearest to nobody are passed over, so the position search gets no empty
      // list.
      if (locUnits.Count() == 0)
        continue;
      const SY_CAI_MiniZone& p = *zone->myMiniZones[zoneCounter];
      // The radius for the search is 5 less than that of the point but at least 5: 30 gives 25,
      // and 8 gives 5.
      const float r = p.myRadius - 5.0f > 5.0f ? p.myRadius - 5.0f : 5.0f;
      const SY_CAI_PlatoonAttackPattern* locPattern = GetAttackPattern(2, OFFENSIVE, 5);
      if (!locPattern)
        return;
      SY_CAI_PositionList positions(locUnits.Count(), 50);
      // A point without positions leaves its own units as they are; the other points are still
      // served.
      if (!GetPositionsForUnits(locUnits, positions, *locPattern, p.myPosition, 100.0f, r))
        continue;
      CAI_ASSERT_TEXT(locUnits.Count() == positions.Count(), "unitsCP[zoneCounter].Count()==positions.Count()");
      for (int i = 0; i < locUnits.Count() && i < positions.Count(); ++i)
      {
        CAI_ASSERT_TEXT(locIsSet(positions[i]), "positions[i]!=nullVector");
        myOwningPlatoon->MoveUnitToPosition(locUnits[i], KC_Vector3f(positions[i].x, 0.0f, positions[i].y), false);
      }
    }
    return;
  }
  if (m.myTargetType != SY_CAI_AREA && m.myTargetType != SY_CAI_ENEMYGROUP)
  {
    CAI_ASSERT_TEXT(false, "0");
    return;
  }
  KC_Vector2f locTarget = locNullVector;
  if (m.myTargetType == SY_CAI_AREA)
    locTarget = KC_Vector2f(m.myTarget.myAreaPosition.myX, m.myTarget.myAreaPosition.myZ);
  else
  {
    // The count comes with the mission data, so it is capped at the array size before it is used
    // as an index limit.
    const int locCount = std::min<int>(m.myTarget.myNrOfObjectIDs, SY_CAI_MissionDataSet::MAX_OBJECT_IDS);
    for (int k = 0; k < locCount && !locIsSet(locTarget); ++k)
    {
      const SY_CAI_GameUnit* e = myCommanderAiData ? myCommanderAiData->FindEnemyUnitById(m.myTarget.myObjectIDs[k])
                                                   : nullptr;
      // The first group member still found gives the target for the whole platoon: with ids 7, 9
      // and 12 and 7 gone, the platoon heads for 9.
      if (e)
        locTarget = KC_Vector2f(e->GetPosition().x, e->GetPosition().z);
    }
    // Nobody found, which is also the case without commander data: the log gets a message and the
    // units keep their orders.
    if (!locIsSet(locTarget))
    {
      const char* locStars = "*******************************************";
      for (int k = 0; k < 3; ++k)
        KC_DEBUG("SY_CAI_Platoon_State::UpdateMovingState(): %s", locStars);
      KC_DEBUG("SY_CAI_Platoon_State::UpdateMovingState(): %s", "    ALL UNITS IN ENEMY GROUP ARE DEAD!     ");
      for (int k = 0; k < 3; ++k)
        KC_DEBUG("SY_CAI_Platoon_State::UpdateMovingState(): %s", locStars);
      return;
    }
  }
  MoveUnitsTowardsPoint(locTarget);
}

void SY_CAI_Platoon_State::MoveUnitsTowardsPoint(const KC_Vector2f& aTarget)
{
  myLastUpdateTargetUnitId = -1;
  myTargettedPP = -1;
  myLastUpdateTargetUnit = nullptr;
  const SY_CAI_Platoon::UnitList& locCommanded = myOwningPlatoon->myUnitsToCommand;
  // Room for at least one entry, even if the platoon commands no unit.
  SY_CAI_UnitList units(locCommanded.Count() > 0 ? locCommanded.Count() : 1, 16);
  // Compares the move target, not the position, so a unit already on its way to within 150 of the
  // point is not ordered again in each update.
  for (SY_CAI_GameUnit* u : locCommanded)
    if (locDistance2D(u->GetMoveTarget(), aTarget.x, aTarget.y) > 150.0f)
      units.Add(u);
  if (units.Count() == 0)
    return;
  // The first unit sets the figures for all. A reach of 100 gives r = 20; 300 would give 60 and is
  // cut to 40; 30 would give 6 and is raised to 10.
  const float c = std::min(units[0]->GetAttackRange(), units[0]->GetMaxRange());
  const float r = std::clamp(c * 0.2f, 10.0f, 40.0f);
  const SY_CAI_PlatoonAttackPattern* locPattern = GetAttackPattern(2, OFFENSIVE, 5);
  if (!locPattern)
    return;
  SY_CAI_PositionList positions(units.Count(), 50);
  if (!GetPositionsForUnits(units, positions, *locPattern, KC_Vector3f(aTarget.x, 0.0f, aTarget.y), c, r))
    return;
  CAI_ASSERT_TEXT(units.Count() == positions.Count(), "units.Count()==positions.Count()");
  // Positions are matched to units by index, and the double limit keeps the loop inside both lists
  // should their counts differ.
  for (int i = 0; i < units.Count() && i < positions.Count(); ++i)
  {
    CAI_ASSERT_TEXT(locIsSet(positions[i]), "positions[i]!=nullVector");
    myOwningPlatoon->MoveUnitToPosition(units[i], KC_Vector3f(positions[i].x, 0.0f, positions[i].y), false);
  }
}
