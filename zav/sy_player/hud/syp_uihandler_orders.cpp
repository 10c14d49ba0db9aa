// The HUD controller's unit groups, the order operations of the keys and the
// order palette, the reinforcement payload and its deployment, and the HUD
// observers.
#include "syp_uihandler.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "syco_igame.h"
#include "syco_unittype.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_cameramanager.h"
#include "syp_container.h"
#include "syp_player.h"
#include "syp_zavcamera.h"
#include "zavo_buildingtype.h"
#include "zavo_deploymentzonemanager.h"
#include "syp_predefinedsquad.h"
#include "syp_tangibleui.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitselection.h"
#include "zavp_root.h"

#include <algorithm>
#include <vector>

namespace
{
  // The nearby-entry searches: 85 units around each squad's leading unit.
  const float ourEntryRadius = 85.0f;
  // This is 85 * 85, so squared distances can be compared with it and no square root is needed. It
  // must change together with ourEntryRadius, which the container queries take unsquared.
  const float ourEntryRadius2 = 7225.0f;
  // A second press of the same group key within this time moves the camera to the group instead of
  // selecting it again.
  const float ourGroupDoubleTapSeconds = 0.5f;
  const float ourGroupFocusSeconds = 1.5f;

  // The result is the squared distance on the x/z plane. Height is left out, so a unit on a slope
  // counts as being as near as one on level ground. Compare it with squared limits only.
  float GroundDistance2(const SYP_Unit& anA, const SYP_Unit& aB)
  {
    const float dx = anA.GetPosition()->x - aB.GetPosition()->x;
    const float dz = anA.GetPosition()->z - aB.GetPosition()->z;
    return dx * dx + dz * dz;
  }

  // Ascending, the middle element as pivot.
  void QuickSort(uint16_t* someIds, int aLow, int aHigh)
  {
    if (aLow >= aHigh)
      return;
    // The pivot is copied by value because the swaps below may move the element it came from.
    // Halving the difference, not the sum, keeps the index inside the range: 2 and 7 give 4.
    const uint16_t locPivot = someIds[aLow + (aHigh - aLow) / 2];
    int i = aLow;
    int j = aHigh;
    while (i <= j)
    {
      // Both scans use strict comparisons, so they stop at ids equal to the pivot. In the first
      // pass this keeps them inside the range without a bounds test.
      while (someIds[i] < locPivot)
        ++i;
      while (someIds[j] > locPivot)
        --j;
      // Equality is included so that i and j still move past each other when they meet; otherwise
      // the outer loop would not end. With 3, 1, 2 the pivot is 1: 3 and 1 are swapped, i becomes
      // 1 and j becomes 0, and the right part 3, 2 is sorted next.
      if (i <= j)
      {
        std::swap(someIds[i], someIds[j]);
        ++i;
        --j;
      }
    }
    QuickSort(someIds, aLow, j);
    QuickSort(someIds, i, aHigh);
  }

  // Sorting makes two selections comparable whatever order their squads were picked in. The ids
  // are narrowed to 16 bits, and an empty selection gives an empty list.
  std::vector<uint16_t> SortedIds(const SYP_UnitSelection::Selection& aSelection)
  {
    std::vector<uint16_t> locIds;
    for (int i = 0; i < aSelection.Count(); ++i)
      locIds.push_back(uint16_t(aSelection.GetSquadId(i)));
    if (!locIds.empty())
      QuickSort(locIds.data(), 0, int(locIds.size()) - 1);
    return locIds;
  }
}

// The price of refilling a squad depends on the role this link reports, so the same squad may cost
// different roles different amounts.
int SYP_UIHandler::Link::GetResupplyCost(const SYP_PredefinedSquad& aSquad) const
{
  return aSquad.GetReinforceCost(GetRole());
}

// ---- Groups ------------------------------------------------------------------------------------------

void SYP_UIHandler::StoreGroup(int aGroup)
{
  // Groups are numbered from 1 here while the stored selections count from 0, hence the aGroup - 1
  // throughout. Group 1 is stored selection 0.
  if (aGroup < 1 || aGroup > NUM_GROUPS || !myUnitSelection)
    return;
  myUnitSelection->StoreSelection(aGroup - 1);
  // The formation is kept beside the stored squads; SetGroupFormation later overwrites it while
  // this group is the current one.
  myUnitSelection->GetStoredSelection(aGroup - 1).myFormation = myUnitSelection->GetFormationType();
  myCurrentGroup = aGroup;
  TellSelectionObservers();
}

// An invalid group number or a missing selection counts as size 0. IsGroupHit, FocusGroup and
// SelectGroup rely on this as their only range check before they index the stored selections.
int SYP_UIHandler::GetGroupSize(int aGroup) const
{
  if (aGroup < 1 || aGroup > NUM_GROUPS || !myUnitSelection)
    return 0;
  return myUnitSelection->GetStoredSelection(aGroup - 1).mySelection.Count();
}

// One hit unit in any squad of the group is enough, and the search ends there. Empty squad and
// unit slots are skipped.
bool SYP_UIHandler::IsGroupHit(int aGroup) const
{
  if (GetGroupSize(aGroup) == 0)
    return false;
  const SYP_UnitSelection::Selection& locGroup = myUnitSelection->GetStoredSelection(aGroup - 1).mySelection;
  for (int i = 0; i < locGroup.Count(); ++i)
    if (const SYP_PredefinedSquad* locSquad = locGroup.GetSquad(i))
      for (int j = 0; j < locSquad->Count(); ++j)
        if (const SYP_Unit* locUnit = locSquad->GetUnit(j); locUnit && locUnit->WasHit())
          return true;
  return false;
}

void SYP_UIHandler::FocusGroup(int aGroup)
{
  if (GetGroupSize(aGroup) == 0 || IsMegaMapOpen())
    return;
  // Only the first squad of the group is considered. If it has no leader of the local player's,
  // the camera stays where it is and no other squad is tried.
  SYP_PredefinedSquad* locSquad = myUnitSelection->GetStoredSelection(aGroup - 1).mySelection.GetSquad(0);
  SYP_Unit* locLeader = locSquad ? locSquad->GetLeader() : nullptr;
  if (IsLocalUnit(locLeader))
    myLink->MoveCameraTo(*locLeader->GetPosition(), ourGroupFocusSeconds);
}

void SYP_UIHandler::SelectGroup(int aGroup, bool anAddFlag)
{
  if (GetGroupSize(aGroup) == 0)
    return;
  // Without the add flag the old selection is dropped and the observers hear of it before the
  // group is selected. This happens even if every squad of the group is then skipped below.
  if (!anAddFlag)
  {
    myUnitSelection->ClearSelection(true);
    myUnitSelection->UpdateObservers();
    CancelOrderMode(false);
  }
  SYP_UnitSelection::Selection& locGroup = myUnitSelection->GetStoredSelection(aGroup - 1).mySelection;
  for (int i = 0; i < locGroup.Count(); ++i)
  {
    SYP_PredefinedSquad* locSquad = locGroup.GetSquad(i);
    SYP_Unit* locLeader = locSquad ? locSquad->GetLeader() : nullptr;
    // Squads whose leader is inside a building stay in the stored group but are not selected. The
    // same goes for squads the local player does not own.
    if (!IsLocalUnit(locLeader) || locLeader->GetBuilding())
      continue;
    const SYP_Unit* locTransport = locLeader->GetTransport();
    // A squad riding in a transport can be selected only if the container shows its occupants; a
    // transport without a container counts as hiding them.
    if (locTransport && !(locTransport->GetContainer() && locTransport->GetContainer()->ShowsOccupants()))
      continue;
    myUnitSelection->SelectSquad(locSquad, true, true);
  }
  myCurrentGroup = aGroup;
  TellSelectionObservers();
}

void SYP_UIHandler::StoreGroupsFromKeys()
{
  // FindGroupKey gives a key index from 0, or a negative value for no key; adding 1 turns it into
  // a group number.
  const int locKey = FindGroupKey();
  if (locKey >= 0)
    StoreGroup(locKey + 1);
}

void SYP_UIHandler::SelectGroupByKeys(bool anAddFlag)
{
  const int locKey = FindGroupKey();
  if (locKey < 0)
    return;
  const float locNow = KI_Time::ourCurrentTime;
  // Key index 2 pressed at 10.0 selects group 3 and opens the window until 10.5. Pressed again at
  // 10.3 it moves the camera and closes the window, so a third press at 10.4 selects once more.
  // The add flag plays no part in the second press.
  if (locNow < myGroupDoubleTapUntil && locKey == myLastGroupKey)
  {
    if (GetGroupSize(locKey + 1) > 0)
      FocusGroup(locKey + 1);
    myLastGroupKey = 0;
    myGroupDoubleTapUntil = 0.0f;
  }
  else if (GetGroupSize(locKey + 1) > 0)
  {
    SelectGroup(locKey + 1, anAddFlag);
    myLastGroupKey = locKey;
    myGroupDoubleTapUntil = locNow + ourGroupDoubleTapSeconds;
  }
}

// The result is an index from 0, not a group number from 1, and -1 means no group. A unit whose
// squad is in several groups is reported in the lowest one.
int SYP_UIHandler::FindGroupOfUnit(const SYP_Unit& aUnit) const
{
  for (int i = 0; i < NUM_GROUPS; ++i)
    if (IsUnitInGroup(aUnit, i))
      return i;
  return -1;
}

// anIndex counts from 0. A unit matches only as the leader of its squad; for another member of a
// stored squad the answer is false.
bool SYP_UIHandler::IsUnitInGroup(const SYP_Unit& aUnit, int anIndex) const
{
  if (anIndex < 0 || anIndex >= NUM_GROUPS || !myUnitSelection)
    return false;
  const SYP_UnitSelection::Selection& locGroup = myUnitSelection->GetStoredSelection(anIndex).mySelection;
  for (int i = 0; i < locGroup.Count(); ++i)
    if (const SYP_PredefinedSquad* locSquad = locGroup.GetSquad(i); locSquad && locSquad->GetLeader() == &aUnit)
      return true;
  return false;
}

// The first group holding exactly the selected squads becomes the current one, whatever the order
// of selection. Squads 7, 3 match a group stored as 3, 7 but not one that also holds 9. Without a
// match myCurrentGroup keeps its value.
bool SYP_UIHandler::MatchSelectionToGroup()
{
  if (!myUnitSelection)
    return false;
  const std::vector<uint16_t> locSelected = SortedIds(myUnitSelection->GetSelection());
  for (int i = 0; i < NUM_GROUPS; ++i)
    if (SortedIds(myUnitSelection->GetStoredSelection(i).mySelection) == locSelected)
    {
      myCurrentGroup = i + 1;
      return true;
    }
  return false;
}

void SYP_UIHandler::SetGroupFormation(int aValue)
{
  // A myCurrentGroup outside 1 to NUM_GROUPS means no group is current, and nothing is stored.
  if (myCurrentGroup >= 1 && myCurrentGroup <= NUM_GROUPS && myUnitSelection)
    myUnitSelection->GetStoredSelection(myCurrentGroup - 1).myFormation = aValue;
}

void SYP_UIHandler::SetFormation(int aValue)
{
  if (myLink->IsSpectator() || !myUnitSelection)
    return;
  myUnitSelection->SetFormationType(aValue);
  // The current group takes over the new formation as well, so the stored value follows changes
  // made after StoreGroup.
  SetGroupFormation(aValue);
  if (aValue == 0)
    PostScreenMessage(u"myTUIText.myBoxFormation", 1, 10.0f);
  else if (aValue == 1)
    PostScreenMessage(u"myTUIText.myLineFormation", 1, 10.0f);
  else
    KC_ASSERT_TEXT(aValue == 2, "0");
}

// ---- Orders ------------------------------------------------------------------------------------------

void SYP_UIHandler::StopUnits()
{
  if (myUnitSelection)
    myUnitSelection->Stop();
}

void SYP_UIHandler::CycleBehaviour()
{
  if (!myUnitSelection)
    return;
  int locBehaviour = 0;
  const bool locShared = myUnitSelection->HaveSameFireBehaviour(locBehaviour);
  // A behaviour other than 0 shared by the whole selection is switched to 0; a mixed selection, or
  // one that shares 0, goes to 2. Repeated calls therefore alternate between 2 and 0 once the
  // units agree.
  myUnitSelection->SetFireBehaviour(locShared && locBehaviour != 0 ? 0 : 2);
}

void SYP_UIHandler::UnloadSelection()
{
  if (!myUnitSelection)
    return;
  SYP_UnitSelection::Selection& locSelection = myUnitSelection->GetSelection();
  for (int i = 0; i < locSelection.Count(); ++i)
    if (SYP_PredefinedSquad* locSquad = locSelection.GetSquad(i))
      for (int j = 0; j < locSquad->Count(); ++j)
        if (SYP_Unit* locUnit = locSquad->GetUnit(j); locUnit && locUnit->GetContainer() && ZAVP_Root::ourGame)
          ZAVP_Root::ourGame->ContainerUnloadAll(ZAVP_Root::ourPlayer, locUnit->GetUnitId(), myQueueOrdersFlag);
  // The queue flag is cleared only after the loop, so every container of the selection gets its
  // order with the same flag. The order mode ends with it; an unqueued unload leaves the mode
  // alone.
  if (myQueueOrdersFlag)
  {
    myQueueOrdersFlag = false;
    myOrderMode = ORDERMODE_NONE;
  }
}

void SYP_UIHandler::BlowSelection()
{
  if (!myUnitSelection || !ZAVP_Root::ourGame)
    return;
  // The ids first: the game may take a blown unit out of its squad at once.
  std::vector<int> locIds;
  SYP_UnitSelection::Selection& locSelection = myUnitSelection->GetSelection();
  // GetNthBlower is asked with rising n until it returns null. The search in locIds keeps an id
  // that turns up twice from being blown twice.
  for (int i = 0; i < locSelection.Count(); ++i)
    if (SYP_PredefinedSquad* locSquad = locSelection.GetSquad(i))
      for (int n = 0; SYP_Unit* locUnit = locSquad->GetNthBlower(n); ++n)
        if (std::find(locIds.begin(), locIds.end(), locUnit->GetUnitId()) == locIds.end())
          locIds.push_back(locUnit->GetUnitId());
  for (int locId : locIds)
    ZAVP_Root::ourGame->BlowerBlow(ZAVP_Root::ourPlayer, locId);
}

bool SYP_UIHandler::IsCarryingOwnUnits(const SYP_Unit& aUnit) const
{
  // This asks about containers that are not the local player's, so a local unit is refused at once
  // whatever it carries.
  if (IsLocalUnit(&aUnit) || !aUnit.GetContainer())
    return false;
  const KC_GrowingArray<SYP_Unit*>& locOccupants = aUnit.GetContainer()->GetOccupants();
  // The first occupant stands for all of them; the count is tested first because an empty
  // container has no element 0.
  return locOccupants.Count() > 0 && IsLocalUnit(locOccupants[0]);
}

void SYP_UIHandler::DeselectSquadForBuilding(const SYP_Unit& aUnit, SYP_Building* aBuilding)
{
  if (!myUnitSelection)
    return;
  SYP_UnitSelection::Selection& locSelection = myUnitSelection->GetSelection();
  // locSelection is a reference, so its count changes with RemoveSquad and the earlier state has
  // to be noted here. The building is selected only when this removal emptied the selection, not
  // when it was empty before.
  const bool locHadSelection = locSelection.Count() > 0;
  if (SYP_PredefinedSquad* locSquad = SYP_UnitContainer::GetSquad(aUnit.GetSquadId()))
    myUnitSelection->RemoveSquad(locSquad);
  if (locHadSelection && locSelection.Count() == 0)
    SetSelectedBuilding(aBuilding);
  TellSelectionObservers();
}

void SYP_UIHandler::EnterNearbyTransports()
{
  if (!myUnitSelection)
    return;
  const uint32_t locRole = myLink->GetRole();
  SYP_UnitSelection::Selection& locSelection = myUnitSelection->GetSelection();
  std::vector<SYP_Unit*> locLeaders;
  std::vector<SYP_Unit*> locCandidates;
  for (int i = 0; i < locSelection.Count(); ++i)
  {
    SYP_PredefinedSquad* locSquad = locSelection.GetSquad(i);
    SYP_Unit* locLeader = locSquad ? locSquad->GetLeader() : nullptr;
    if (!locLeader)
      continue;
    // Every leader is kept as a possible transport, while only visible infantry of the local
    // player's becomes a candidate for boarding.
    locLeaders.push_back(locLeader);
    const SYCO_UnitType* locType = locLeader->GetUnitType();
    if (locLeader->IsVisible() && locType && locType->GetUnitCategory() == SYCO_UnitType::CATEGORY_INFANTRY &&
        IsLocalUnit(locLeader))
      locCandidates.push_back(locLeader);
  }
  // The dearest squads choose first.
  std::stable_sort(locCandidates.begin(), locCandidates.end(), [locRole](const SYP_Unit* a, const SYP_Unit* b) {
    return a->GetUnitType()->GetCostForRole(locRole) < b->GetUnitType()->GetCostForRole(locRole);
  });
  // Reversing the stable ascending sort puts the dearest first and, at equal cost, the later
  // selected first. Costs A 10, B 20, C 20 come out as C, B, A.
  std::reverse(locCandidates.begin(), locCandidates.end());

  std::vector<const SYP_Unit*> locChosen;
  auto locFits = [&](const SYP_Unit& aCandidate, const SYP_Unit& aTransport, int aMembers) {
    const SYP_Container* locContainer = aTransport.GetContainer();
    // A transport must hold the whole squad, be empty and not be promised to an earlier squad of
    // this round. With 5 members a capacity of 4 is refused. locChosen is captured by reference,
    // so each search sees the choices made before it.
    return &aTransport != &aCandidate && locContainer && int(locContainer->GetCapacity()) >= aMembers &&
           !locContainer->IsOccupied() && locContainer->GetOccupants().Count() == 0 &&
           std::find(locChosen.begin(), locChosen.end(), &aTransport) == locChosen.end() &&
           GroundDistance2(aCandidate, aTransport) <= ourEntryRadius2;
  };
  auto locNearest = [&](const SYP_Unit& aCandidate, const std::vector<SYP_Unit*>& someUnits, int aMembers) {
    SYP_Unit* locBest = nullptr;
    float locBestDistance = 0.0f;
    // The strict comparison keeps the first found of two equally near units.
    for (SYP_Unit* locUnit : someUnits)
      if (locUnit && locFits(aCandidate, *locUnit, aMembers) &&
          (!locBest || GroundDistance2(aCandidate, *locUnit) < locBestDistance))
      {
        locBest = locUnit;
        locBestDistance = GroundDistance2(aCandidate, *locUnit);
      }
    return locBest;
  };
  std::vector<std::pair<SYP_Unit*, SYP_Unit*>> locPairs;
  for (SYP_Unit* locCandidate : locCandidates)
  {
    const SYP_PredefinedSquad* locSquad = SYP_UnitContainer::GetSquad(locCandidate->GetSquadId());
    const int locMembers = locSquad ? locSquad->Count() : 1;
    // Selected units are tried first, so a selected transport in range wins over a nearer one that
    // is not selected. Only if none fits are the surrounding units searched.
    SYP_Unit* locTransport = locNearest(*locCandidate, locLeaders, locMembers);
    if (!locTransport && SYP_UnitContainer::ourUnitContainer)
    {
      KC_GrowingArray<SYP_Unit*> locAround(16, 16);
      SYP_UnitContainer::ourUnitContainer->GetUnitsInRadius(locCandidate->GetPosition()->x,
                                                            locCandidate->GetPosition()->z, ourEntryRadius, locAround);
      std::vector<SYP_Unit*> locList(locAround.GetBuffer(), locAround.GetBuffer() + locAround.Count());
      locTransport = locNearest(*locCandidate, locList, locMembers);
    }
    if (locTransport)
    {
      locChosen.push_back(locTransport);
      locPairs.emplace_back(locCandidate, locTransport);
    }
  }
  // The orders go out after all pairs are settled, so every search above worked on the state from
  // before this round.
  for (const auto& locPair : locPairs)
    myUnitSelection->EnterContainer(*locPair.first, *locPair.second, myQueueOrdersFlag);
}

void SYP_UIHandler::EnterNearbyBuildings()
{
  // The handler's own building container takes precedence over the global one.
  SYP_BuildingContainer* locBuildings = myBuildings ? myBuildings : SYP_BuildingContainer::ourBuildingContainer;
  if (!myUnitSelection || !locBuildings)
    return;
  const uint32_t locRole = myLink->GetRole();
  SYP_UnitSelection::Selection& locSelection = myUnitSelection->GetSelection();
  std::vector<SYP_Unit*> locCandidates;
  for (int i = 0; i < locSelection.Count(); ++i)
  {
    SYP_PredefinedSquad* locSquad = locSelection.GetSquad(i);
    SYP_Unit* locLeader = locSquad ? locSquad->GetLeader() : nullptr;
    const SYCO_UnitType* locType = locLeader ? locLeader->GetUnitType() : nullptr;
    // Infantry of the local player's that is not inside a building already.
    if (locLeader && locLeader->IsVisible() && locType &&
        locType->GetUnitCategory() == SYCO_UnitType::CATEGORY_INFANTRY && locLeader->GetBuildingId() == -1 &&
        IsLocalUnit(locLeader))
      locCandidates.push_back(locLeader);
  }
  std::stable_sort(locCandidates.begin(), locCandidates.end(), [locRole](const SYP_Unit* a, const SYP_Unit* b) {
    return a->GetUnitType()->GetCostForRole(locRole) < b->GetUnitType()->GetCostForRole(locRole);
  });
  std::reverse(locCandidates.begin(), locCandidates.end());

  // The squads each building takes in this round beside those inside.
  std::vector<std::pair<SYP_Building*, int>> locTaken;
  // Squads assigned in this round are not residents yet, so they are counted separately. Without
  // this, several squads could be sent to the same last free place.
  auto locTakenBy = [&locTaken](const SYP_Building* aBuilding) {
    for (auto& t : locTaken)
      if (t.first == aBuilding)
        return t.second;
    return 0;
  };
  std::vector<std::pair<SYP_Unit*, SYP_Building*>> locPairs;
  for (SYP_Unit* locCandidate : locCandidates)
  {
    const KC_Vector3f& p = *locCandidate->GetPosition();
    KC_GrowingArray<SYP_Building*> locAround(8, 8);
    locBuildings->GetBuildingsInRadius(p.x, p.z, ourEntryRadius, locAround);
    SYP_Building* locBest = nullptr;
    float locBestDistance = 0.0f;
    for (int i = 0; i < locAround.Count(); ++i)
    {
      SYP_Building* b = locAround[i];
      const ZAVO_BuildingType* locType = b ? b->GetType() : nullptr;
      if (!locType)
        continue;
      // The local player's building, or nobody's with no one to be seen in
      // it: another player's is never entered.
      const SYCO_PlayerInfo* locOwner = b->GetOwnerInfo();
      const SYCO_PlayerInfo* locLocal = locCandidate->GetLocalPlayerInfo();
      if (!((locOwner && locOwner == locLocal) || (!locOwner && !b->HasVisibleResident())))
        continue;
      // With room for 3 squads, 1 inside and 1 assigned, the sum 2 still admits one more; the next
      // squad finds 3 and looks at other buildings. Full buildings are skipped before the distance
      // test, so a farther one with room can win.
      if (b->GetNumResidentSquads() + locTakenBy(b) >= locType->GetMaxNumSquads())
        continue;
      const float dx = b->GetPosition()->x - p.x;
      const float dz = b->GetPosition()->z - p.z;
      const float d = dx * dx + dz * dz;
      if (d <= ourEntryRadius2 && (!locBest || d < locBestDistance))
      {
        locBest = b;
        locBestDistance = d;
      }
    }
    if (!locBest)
      continue;
    bool locCounted = false;
    // Each building has a single entry in locTaken, because locTakenBy returns the first match and
    // does not add up several.
    for (auto& t : locTaken)
      if (t.first == locBest)
      {
        ++t.second;
        locCounted = true;
      }
    if (!locCounted)
      locTaken.emplace_back(locBest, 1);
    locPairs.emplace_back(locCandidate, locBest);
  }
  for (const auto& locPair : locPairs)
    myUnitSelection->OrderSquadOfUnitIntoBuilding(*locPair.first, *locPair.second, myQueueOrdersFlag);
}

void SYP_UIHandler::SwapSelectionToTransport(const SYP_Unit& aUnit)
{
  if (!myUnitSelection)
    return;
  SYP_UnitSelection::Selection& locSelection = myUnitSelection->GetSelection();
  // The test for null keeps an absent squad from matching an empty slot of the selection.
  auto locSelected = [&locSelection](const SYP_PredefinedSquad* aSquad) {
    for (int i = 0; i < locSelection.Count(); ++i)
      if (aSquad && locSelection.GetSquad(i) == aSquad)
        return true;
    return false;
  };
  SYP_Unit* locTransport = aUnit.GetTransport();
  SYP_PredefinedSquad* locSquad = SYP_UnitContainer::GetSquad(aUnit.GetSquadId());
  SYP_PredefinedSquad* locTransportSquad = locTransport ? SYP_UnitContainer::GetSquad(locTransport->GetSquadId()) : nullptr;
  const bool locHidden = locTransport && !(locTransport->GetContainer() && locTransport->GetContainer()->ShowsOccupants());
  // A selected squad inside a transport that hides it gives way to the transport. It leaves the
  // selection even when the transport is not the local player's and cannot take its place.
  if (locHidden && locSelected(locSquad))
  {
    if (locTransportSquad && IsLocalUnit(&aUnit) && IsLocalUnit(locTransport))
      myUnitSelection->SelectSquad(locTransportSquad, true, false);
    myUnitSelection->RemoveSquad(locSquad);
  }
  else if (IsLocalUnit(&aUnit) && locSquad && locSelected(locTransportSquad))
  {
    // In the other direction, a selected transport is exchanged for the squad it carries, and the
    // rest of the selection is dropped too. If neither case applies, nothing changes and the
    // observers are not told.
    myUnitSelection->ClearSelection(true);
    myUnitSelection->SelectSquad(locSquad, true, false);
  }
  else
    return;
  TellSelectionObservers();
}

// A manager set on the handler wins over the player's camera; the result is null when there is
// neither, and callers must test for it.
SYP_CameraManager* SYP_UIHandler::GetCameraManager() const
{
  return myCameraManager ? myCameraManager : myPlayer ? myPlayer->GetCamera() : nullptr;
}

void SYP_UIHandler::SetDirectControlCamera(int aValue)
{
  SYP_CameraManager* locCameras = GetCameraManager();
  if (!locCameras)
    return;
  // The switch has to come first, because GetCurrentCamera below must return the direct control
  // camera for FollowUnit to reach it.
  locCameras->SetCurrentCamera(SYP_CameraManager::DIRECT_CONTROL_CAMERA);
  if (SYP_ZavCamera* locCamera = locCameras->GetCurrentCamera())
    locCamera->FollowUnit(aValue);
}

void SYP_UIHandler::RestoreLastCamera()
{
  if (SYP_CameraManager* locCameras = GetCameraManager())
    locCameras->RestoreLastCamera();
}

namespace
{
  // The deployment-zone manager's answer for the local side (0 or 1).
  int ManagerZoneAt(float anX, float aZ, int aSide)
  {
    ZAVO_DeploymentZoneManager* locZones =
      ZAVO_DeploymentZoneManager::Exists() ? ZAVO_DeploymentZoneManager::GetInstance() : nullptr;
    KC_GrowingArray<ZAVO_DeploymentZone*> locSideZones(4, 4);
    // The answer has three values: 1 inside, 0 outside and -1 when nothing can be said, because
    // there is no manager, the side is out of range or the side has no zones.
    if (!locZones || aSide < 0 || aSide >= ZAVO_DeploymentZoneManager::NUM_TEAMS ||
        !locZones->GetTeamZones(unsigned(aSide), locSideZones))
      return -1;
    return locZones->IsInDeploymentZone(KC_Vector3f(anX, 0.0f, aZ), unsigned(aSide)) ? 1 : 0;
  }
}

int SYP_UIHandler::LocalZoneAt(float anX, float aZ) const
{
  // A service that is set answers alone, and the zone manager is not asked.
  if (ourServices.myDeploymentZoneAt)
    return ourServices.myDeploymentZoneAt(anX, aZ);
  // Without a service to name the side, every team but 2 counts as the first side.
  const bool locFirstSide =
    ourServices.myLocalTeamIsFirstSide ? ourServices.myLocalTeamIsFirstSide() : GetPlayerTeam() != 2;
  return ManagerZoneAt(anX, aZ, locFirstSide ? 0 : 1);
}

bool SYP_UIHandler::PlaceDropZoneAt(float anX, float aZ)
{
  // Only a definite 1 counts as inside, so an unknown answer of -1 refuses the drop zone.
  // DeployOrder is more lenient and holds back only on 0.
  const bool locInside = LocalZoneAt(anX, aZ) == 1;
  myOrderCursor = locInside ? 7 : 1;
  return locInside;
}

void SYP_UIHandler::ResupplySquads()
{
  if (!myUnitSelection || myLink->IsResupplyDisabled())
    return;
  std::vector<std::pair<const SYP_PredefinedSquad*, int>> locSquads;
  SYP_UnitSelection::Selection& locSelection = myUnitSelection->GetSelection();
  for (int i = 0; i < locSelection.Count(); ++i)
  {
    const SYP_PredefinedSquad* locSquad = locSelection.GetSquad(i);
    SYP_Unit* locLeader = locSquad ? locSquad->GetLeader() : nullptr;
    const SYCO_UnitType* locType = locSquad ? locSquad->GetUnitType() : nullptr;
    // Only infantry squads below their initial strength are listed. The leader is checked here
    // because its unit id is what the order below is sent with.
    if (IsLocalUnit(locLeader) && locType && locType->GetCombinedType() == SYCO_UnitType::COMBINED_INFANTRY &&
        locSquad->Count() < locSquad->GetInitialMemberCount())
      locSquads.emplace_back(locSquad, myLink->GetResupplyCost(*locSquad));
  }
  // Dearest first; of equal costs the earlier selected.
  std::stable_sort(locSquads.begin(), locSquads.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  // The budget is a local copy that is reduced with each order, so the orders of one call are
  // weighed against each other. With 100 points and costs 60, 50 and 30, the first leaves 40, the
  // second is passed over and the third still goes through.
  int locBudget = myLink->GetActionPoints();
  for (const auto& locEntry : locSquads)
    if (locEntry.second < locBudget)
    {
      myLink->ResupplySquad(locEntry.first->GetLeader()->GetUnitId());
      locBudget -= locEntry.second;
    }
}

// ---- Deployment --------------------------------------------------------------------------------------

bool SYP_UIHandler::ConfigureAndSendSpawnerToLandingZone(const KC_Vector3f& /*aPoint*/)
{
  if (myPayload.Count() == 0 || !myLink->CanSpawn())
    return false;
  const uint32_t locRole = myLink->GetRole();
  // Every limited type must have an item for each time it is listed before
  // any item is taken.
  std::vector<std::pair<SYCO_UnitType*, int>> locNeeds;
  for (int i = 0; i < myPayload.Count(); ++i)
  {
    SYCO_UnitType* locType = myPayload[i];
    if (!locType || !locType->IsLimitedForRole(locRole))
      continue;
    // Repeated types are added up into one entry. A payload of A, A, B with only A limited gives
    // the single need A 2, which is refused if just 1 is left.
    auto locAt = std::find_if(locNeeds.begin(), locNeeds.end(), [locType](const auto& p) { return p.first == locType; });
    if (locAt == locNeeds.end())
      locNeeds.emplace_back(locType, 1);
    else
      ++locAt->second;
  }
  for (const auto& locNeed : locNeeds)
    if (locNeed.first->GetLimitedPurchasesLeft() < locNeed.second)
    {
      KC_ERROR("Trying to purchase invalid limited unit");
      return false;
    }
  for (const auto& locNeed : locNeeds)
    locNeed.first->TakeLimitedPurchases(locNeed.second);
  // The sent payload is a copy made before the order, as myPayload is emptied once the order is
  // accepted.
  mySentPayload.RemoveAll();
  for (int i = 0; i < myPayload.Count(); ++i)
    mySentPayload.Add(myPayload[i]);

  if (!ZAVP_Root::ourGame || !ZAVP_Root::ourGame->PlaceReinforcementOrder(ZAVP_Root::ourPlayer, myPayload.GetBuffer(),
                                                                          myPayload.Count()))
  {
    // The game took nothing: the items go back.
    for (const auto& locNeed : locNeeds)
      locNeed.first->AddLimitedPurchases(locNeed.second);
    mySentPayload.RemoveAll();
    KC_ERROR("Failed to set payload");
    return false;
  }

  // The payload is cleared only after the game has accepted it; on the failures above it stays as
  // it was.
  myPayload.RemoveAll();
  myReinforcementsCost = 0;
  mySwitchToGui = SWITCHTOGUI_CLOSEREINFORCEMENTS;
  NotifyPlayerAction(SPAWNER_DEPLOY);
  mySelectedReinforcement = 0;
  SetOrderMode(ORDERMODE_NONE);
  // From here on the order has been placed, so a false result can also mean that an observer
  // failed, not that nothing was sent.
  if (myUnitSelection && !myUnitSelection->UpdateObservers())
    return false;
  return UpdateObservers();
}

bool SYP_UIHandler::DeployOrder()
{
  if (myLink->IsSpectator() || myLink->IsReplayPlaying() || myPayload.Count() == 0 || !myLink->HasUsableSpawner())
    return false;
  const KC_Vector3f locPoint = myLink->GetStartingPosition();
  // A starting position outside the side's deployment zones needs a drop
  // zone placed on the mega map first.
  if (LocalZoneAt(locPoint.x, locPoint.z) == 0)
  {
    myLink->SetMegaMapPlacingDropZone(true);
    SetMegaMapOpen(true, false);
    return false;
  }
  if (!myLink->CanSpawn())
  {
    KC_ERROR("SYP_UIHandler::DeployOrder(): CanSpawn() returned false. This should never occur here.");
    return false;
  }
  CancelTargeting();
  ConfigureAndSendSpawnerToLandingZone(locPoint);
  if (ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->DeployReinforcements(ZAVP_Root::ourPlayer, uint8_t(myPayload.Count()));
  mySwitchToGui = SWITCHTOGUI_CLOSEREINFORCEMENTS;
  CancelOrderMode(true);
  myHasSetDZFlag = true;
  return true;
}

// ---- Observers ---------------------------------------------------------------------------------------

void SYP_UIHandler::AddObserver(Observer* anObserver)
{
  // Duplicates are not filtered: an observer added twice is called twice and has to be removed
  // twice.
  myObservers.Add(anObserver);
}

void SYP_UIHandler::RemoveObserver(Observer* anObserver)
{
  for (int i = 0; i < myObservers.Count(); ++i)
    if (myObservers[i] == anObserver)
    {
      // Only the first match is removed, and the loop ends at once because the removal shifts the
      // indices.
      myObservers.RemoveAtIndex(i);
      return;
    }
}

bool SYP_UIHandler::UpdateObservers()
{
  // Observers are called in the order of the list, and the first one to return false ends the
  // round, so those after it are not told of this change.
  for (int i = 0; i < myObservers.Count(); ++i)
    if (!myObservers[i]->HudChanged())
    {
      KC_ERROR("SY_UIHandler::UpdateObservers failed.");
      return false;
    }
  return true;
}

// ---- Camera focus, support weapons and explicit points ------------------------------------------------

void SYP_UIHandler::FocusUnit(int aUnitIndex)
{
  SYP_Unit* locUnit = SYP_UnitContainer::LookupUnit(aUnitIndex);
  if (!locUnit)
    return;
  SYP_PredefinedSquad* locSquad = SYP_UnitContainer::GetSquadOfUnit(aUnitIndex);
  // The camera goes to the leader of the unit's squad; the unit itself is used only when it has no
  // squad or the squad has no leader.
  if (SYP_Unit* locLeader = locSquad ? locSquad->GetLeader() : nullptr)
    locUnit = locLeader;
  myLink->LookAt(*locUnit->GetPosition());
}

void SYP_UIHandler::SelectSupportWeapon(int anIndex)
{
  if (myTangibleUI)
    myTangibleUI->CancelDrag();
  // The index is remembered for ReportSupportWeapon and FireSupportWeapon, which take no index of
  // their own, so a weapon must be chosen before either is called.
  mySupportWeaponIndex = anIndex;
  mySupportWeaponMode = true;
  NotifyPlayerAction(TACTICAL_AID_CHOOSEN);
}

void SYP_UIHandler::ReportSupportWeapon()
{
  myLink->ReportSupportWeapon(mySupportWeaponIndex);
}

// The parameter is a reference to an array of exactly six floats, so an array of another length
// does not compile. The values are passed on unchanged.
void SYP_UIHandler::FireSupportWeapon(const float (&someValues)[6])
{
  myLink->UseSupportWeapon(mySupportWeaponIndex, someValues);
}

void SYP_UIHandler::SendExplicitPoint(const KC_Vector3f& aPoint)
{
  myLink->SendExplicitPoint(aPoint);
  // The order mode ends only after the point has been handed to the link.
  CancelOrderMode(true);
}
