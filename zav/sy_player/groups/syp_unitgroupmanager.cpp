/*
 * Clusters the visible units of each player slot by distance. Rebuild empties the lists and sorts
 * the units into slots; BuildSlot then makes one group for a single unit or an infantry squad, and
 * MergeSlot joins near groups of the same team. Recompute derives a group's centre, radius,
 * heading and move target from its units, and the merge compares small copies of these values. The
 * groups hold plain pointers to units they do not own, so their contents must not be used after a
 * unit is gone.
 */
#include "syp_unitgroupmanager.h"

#include "kc_debug.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "zavp_root.h"

#include <cmath>

SYP_UnitGroup::SYP_UnitGroup()
  : myCenterX(0.0f),
    myCenterZ(0.0f),
    myRadius(0.0f),
    myHeading(0.0f),
    myMoveTargetX(0.0f),
    myMoveTargetZ(0.0f),
    myMoveTargetValidFlag(false),
    myUnits{},
    myNumUnits(0),
    myTeam(-1),
    myOverflowReportedFlag(false)
{
}

bool SYP_UnitGroup::AddUnit(SYP_Unit* aUnit)
{
  // The overflow flag is shared with AddUnits, so a full group logs once whichever of the two
  // meets the limit first.
  if (myNumUnits >= MAX_UNITS)
  {
    if (!myOverflowReportedFlag)
    {
      KC_ERROR("SYP_UnitGroup::AddUnit(): the group holds %d units; unit %u and any further are left out", MAX_UNITS,
               aUnit ? (unsigned)aUnit->GetUnitId() : 65535u);
      myOverflowReportedFlag = true;
    }
    return false;
  }
  myUnits[myNumUnits++] = aUnit;
  // The count is raised before this call because Recompute divides by it and reads the new unit
  // too.
  Recompute();
  // A team of -1 marks a group that has not taken a unit through AddUnit yet. A mismatch is only
  // logged: the unit stays in and its team becomes the group's.
  if (myTeam != -1 && myTeam != aUnit->GetTeam())
    KC_ERROR("Assertion failed: (myTeam == -1 || myTeam == aUnit->GetTeam()) && \"A unit group with same owner, but "
             "different teams?\"");
  myTeam = aUnit->GetTeam();
  return true;
}

// Leaves myTeam as it is, so the caller must pass groups of the same team, as MergeSlot does.
// Units are copied in order until the group is full.
void SYP_UnitGroup::AddUnits(const SYP_UnitGroup& anOther)
{
  for (int i = 0; i < anOther.myNumUnits; ++i)
  {
    if (myNumUnits >= MAX_UNITS)
    {
      if (!myOverflowReportedFlag)
      {
        KC_ERROR("SYP_UnitGroup::AddUnits(): the group holds %d units; %d further units are left out", MAX_UNITS,
                 anOther.myNumUnits - i);
        myOverflowReportedFlag = true;
      }
      break;
    }
    myUnits[myNumUnits++] = anOther.myUnits[i];
  }
  // Two empty groups joined leave nothing to average, and Recompute would log an assertion.
  if (myNumUnits > 0)
    Recompute();
}

void SYP_UnitGroup::RemoveUnitAt(int anIndex)
{
  if (anIndex < 0 || anIndex >= myNumUnits)
    return;
  for (int i = anIndex + 1; i < myNumUnits; ++i)
    myUnits[i - 1] = myUnits[i];
  // Centre, radius and the other derived values stay those of the old set until Recompute is
  // called, which must not happen on a group that has become empty.
  --myNumUnits;
}

void SYP_UnitGroup::Recompute()
{
  if (myNumUnits <= 0)
  {
    KC_ERROR("Assertion failed: myNumUnits > 0");
    return;
  }
  const float locCount = (float)myNumUnits;
  float locX = 0.0f, locZ = 0.0f, locHeading = 0.0f;
  for (int i = 0; i < myNumUnits; ++i)
  {
    const KC_Vector3f& locShown = myUnits[i]->GetLastShownPosition();
    locX += locShown.x;
    locZ += locShown.z;
    locHeading += myUnits[i]->GetHeading();
  }
  myCenterX = locX / locCount;
  myCenterZ = locZ / locCount;
  // The first unit decides for the whole group whether there is a move target; the target itself
  // is the mean over all units.
  myMoveTargetValidFlag = myUnits[0]->GetLongMoveFlag();
  if (myMoveTargetValidFlag)
  {
    float locTargetX = 0.0f, locTargetZ = 0.0f;
    for (int i = 0; i < myNumUnits; ++i)
    {
      locTargetX += myUnits[i]->GetLongMoveTarget()[0];
      locTargetZ += myUnits[i]->GetLongMoveTarget()[1];
    }
    myMoveTargetX = locTargetX / locCount;
    myMoveTargetZ = locTargetZ / locCount;
  }
  myHeading = locHeading / locCount;
  // The radius is the distance on the ground from the centre to the farthest unit. Two units at x
  // 0 and x 40 with equal z, shown where they stand, give centre 20 and radius 20; a lone unit
  // gives 0.
  float locRadius = 0.0f;
  for (int i = 0; i < myNumUnits; ++i)
  {
    const KC_Vector3f* locPosition = myUnits[i]->GetPosition();
    const float dx = locPosition->x - myCenterX, dz = locPosition->z - myCenterZ;
    const float d = std::sqrt(dx * dx + dz * dz);
    locRadius = d > locRadius ? d : locRadius;
  }
  myRadius = locRadius;
}

// ---- Manager ----------------------------------------------------------------------------------------

SYP_UnitGroupManager::SYP_UnitGroupManager()
{
}

SYP_UnitGroupManager::~SYP_UnitGroupManager()
{
}

SYP_UnitGroupManager* SYP_UnitGroupManager::Create()
{
  // Init can fail, which a constructor could not report, so the lists are made in a second step
  // and a half-made manager is deleted here.
  SYP_UnitGroupManager* locManager = new SYP_UnitGroupManager;
  if (!locManager->Init())
  {
    KC_ERROR("SYP_UnitGroupManager::Create(): the group lists could not be made");
    delete locManager;
    return nullptr;
  }
  return locManager;
}

bool SYP_UnitGroupManager::Init()
{
  for (int i = 0; i < NUM_SLOTS; ++i)
  {
    if (!myGroups[i].Init(8, 8, true) || !myUnits[i].Init(32, 16, true))
      return false;
  }
  return myMergeKeys.Init(32, 32, true);
}

void SYP_UnitGroupManager::Clear()
{
  for (int i = 0; i < NUM_SLOTS; ++i)
  {
    myGroups[i].RemoveAll();
    myUnits[i].RemoveAll();
  }
}

bool SYP_UnitGroupManager::IsNear(float anAX, float anAZ, float aBX, float aBZ, float aRadiusA, float aRadiusB)
{
  // The floor keeps lone units, whose radius is about 0, able to merge: two of them are near up to
  // 15 + 15 + 30 = 60 apart, the limit included. Radii of 25 and 10 reach 25 + 15 + 30 = 70.
  const float locA = aRadiusA > MIN_RADIUS ? aRadiusA : MIN_RADIUS;
  const float locB = aRadiusB > MIN_RADIUS ? aRadiusB : MIN_RADIUS;
  const float dx = aBX - anAX, dz = aBZ - anAZ;
  return locA + locB + MERGE_GAP >= std::sqrt(dx * dx + dz * dz);
}

void SYP_UnitGroupManager::Rebuild(bool anAllUnitsFlag)
{
  // Clearing comes before the checks, so without a unit container or mission the lists end up
  // empty instead of keeping the last frame's units.
  Clear();
  const SYP_UnitContainer* locContainer = SYP_UnitContainer::ourUnitContainer;
  const SYCO_MissionInfo* locMission = ZAVP_Root::ourMission;
  if (!locContainer || !locMission)
    return;
  const SYCO_PlayerInfo* locLocal = nullptr;
  int locVisited = 0;
  const int locTotal = locContainer->GetCount();
  // Ids may have gaps, so the loop counts the units it has found and stops once it has seen them
  // all, without walking the remaining ids.
  for (int id = 0; id < SYP_UnitContainer::MAX_UNITS && locVisited < locTotal; ++id)
  {
    SYP_Unit* locUnit = locContainer->GetUnit(id);
    if (!locUnit)
      continue;
    ++locVisited;
    if (!locLocal)
      locLocal = locUnit->GetLocalPlayerInfo();
    const SYCO_PlayerInfo* locOwner = locUnit->GetOwnerRecord();
    if (!locOwner || !locUnit->IsVisible())
      continue;
    if (!anAllUnitsFlag && locOwner != locUnit->GetLocalPlayerInfo())
      continue;
    const uint8_t locSlot = locMission->GetSlotForPlayerInfo(locOwner);
    // The observer slot 255 would lie far outside the arrays and is folded to the last index, 16;
    // the record lookup below turns it back into 255.
    const int locIndex = locSlot == 255 ? OBSERVER_INDEX : (int)locSlot;
    if (locIndex < 0 || locIndex >= NUM_SLOTS)
      continue;
    myUnits[locIndex].Add(locUnit);
  }
  for (int s = 0; s < NUM_SLOTS; ++s)
  {
    if (myUnits[s].Count() == 0)
      continue;
    const SYCO_PlayerInfo* locRecord = locMission->GetPlayerInfo((uint8_t)(s == OBSERVER_INDEX ? 255 : s));
    if (!locRecord)
    {
      KC_ERROR("SYP_UnitGroupManager::Rebuild(): slot %d has units but no player record", s);
      continue;
    }
    // If no local player is known the slot counts as friendly, which makes the merge stricter
    // because move targets are compared as well.
    const bool locFriendly = !locLocal || locRecord->IsSameTeam(locLocal);
    BuildSlot(s, locFriendly);
    MergeSlot(s, locFriendly);
  }
}

void SYP_UnitGroupManager::BuildSlot(int aSlotIndex, bool)
{
  KC_GrowingArray<SYP_UnitGroup>& locGroups = myGroups[aSlotIndex];
  const KC_GrowingArray<SYP_Unit*>& locUnits = myUnits[aSlotIndex];
  for (int i = 0; i < locUnits.Count(); ++i)
  {
    SYP_Unit* locUnit = locUnits[i];
    // A passenger shows through its transport.
    if (locUnit->GetTransport())
      continue;
    const SYCO_UnitType* locType = locUnit->GetUnitType();
    SYP_PredefinedSquad* locSquad =
      locType && locType->GetType() == SYCO_UnitType::TYPE_INFANTRY ? SYP_UnitContainer::GetSquad(locUnit->GetSquadId())
                                                                     : nullptr;
    SYP_UnitGroup locGroup;
    if (locSquad)
    {
      // A squad is entered once, through its leader; the other members add no group. If the leader
      // is not among the slot's units, for example because it is not visible, the squad has no
      // group.
      if (locSquad->GetLeader() != locUnit)
        continue;
      locGroup.AddUnit(locUnit);
      float locX = 0.0f, locZ = 0.0f;
      for (int m = 0; m < locSquad->Count(); ++m)
      {
        const SYP_Unit* locMember = locSquad->GetUnit(m);
        if (!locMember)
          continue;
        locX += locMember->GetPosition()->x;
        locZ += locMember->GetPosition()->z;
      }
      if (locSquad->Count() > 0)
      {
        // AddUnit has centred the group on the leader, and this moves the centre to the squad's
        // positions. The group still holds only the leader, so a later merge recomputes the centre
        // from the leaders.
        locGroup.myCenterX = locX / (float)locSquad->Count();
        locGroup.myCenterZ = locZ / (float)locSquad->Count();
      }
    }
    else
      locGroup.AddUnit(locUnit);
    locGroups.Add(locGroup);
  }
  // Walking from the end keeps the indices still to be visited valid when a group is removed.
  for (int g = locGroups.Count() - 1; g >= 0; --g)
  {
    if (locGroups[g].GetNumUnits() == 0)
      locGroups.RemoveAtIndex(g);
  }
}

void SYP_UnitGroupManager::MergeSlot(int aSlotIndex, bool aFriendlyFlag)
{
  KC_GrowingArray<SYP_UnitGroup>& locGroups = myGroups[aSlotIndex];
  // The merge reads only the centres, radii and teams: a compact copy of
  // them keeps the repeated scans in the cache.
  myMergeKeys.RemoveAll();
  for (int g = 0; g < locGroups.Count(); ++g)
    myMergeKeys.Add(MakeMergeKey(locGroups[g], aFriendlyFlag));
  for (int a = 0; a < myMergeKeys.Count(); ++a)
  {
    for (int b = a + 1; b < myMergeKeys.Count(); ++b)
    {
      const MergeKey& locA = myMergeKeys[a];
      const MergeKey& locB = myMergeKeys[b];
      if (locA.myTeam == -1 || locB.myTeam == -1)
      {
        KC_ERROR("Assertion failed: group1.myTeam != -1 && group2.myTeam != -1 && \"A team-less unit group was "
                 "found?\"");
        continue;
      }
      if (locA.myTeam != locB.myTeam || !IsNear(locA.myX, locA.myZ, locB.myX, locB.myZ, locA.myRadius, locB.myRadius))
        continue;
      // Friendly groups must be near each other both now and at their destinations. Two small ones
      // 40 apart but heading for points 200 apart stay separate, while groups of a non-friendly
      // slot at that distance merge.
      if (aFriendlyFlag &&
          !IsNear(locA.myTargetX, locA.myTargetZ, locB.myTargetX, locB.myTargetZ, locA.myRadius, locB.myRadius))
        continue;
      locGroups[a].AddUnits(locGroups[b]);
      // The joined group has a new centre and radius, so its key is made anew before the next
      // comparison.
      myMergeKeys[a] = MakeMergeKey(locGroups[a], aFriendlyFlag);
      // Key and group share an index. Both arrays must drop b by the same kind of removal, or
      // later keys would describe the wrong groups.
      locGroups.RemoveCyclicAtIndex(b);
      myMergeKeys.RemoveCyclicAtIndex(b);
      // The grown group is compared with the others again.
      b = a;
    }
  }
}

SYP_UnitGroupManager::MergeKey SYP_UnitGroupManager::MakeMergeKey(const SYP_UnitGroup& aGroup, bool aFriendlyFlag)
{
  MergeKey k;
  k.myX = aGroup.myCenterX;
  k.myZ = aGroup.myCenterZ;
  // A friendly group is also judged by where it heads.
  const bool locTarget = aFriendlyFlag && aGroup.myMoveTargetValidFlag;
  // Without a valid target the group's own centre stands in, so a halted group is compared as if
  // it were heading for the place it is at.
  k.myTargetX = locTarget ? aGroup.myMoveTargetX : aGroup.myCenterX;
  k.myTargetZ = locTarget ? aGroup.myMoveTargetZ : aGroup.myCenterZ;
  k.myRadius = aGroup.myRadius;
  k.myTeam = aGroup.myTeam;
  return k;
}
