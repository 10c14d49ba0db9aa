/*
 * Keeps the player's selected squads as ids and looks each one up in the unit container when it is
 * needed, so users of the list must expect null for a squad that is gone. The nested Selection
 * holds the id list, a short primary list and a three-entry history; the live selection, the
 * stored groups and the arrived squads are all of that class. Changes to the live selection are
 * followed by a step that keeps the current type among the selected squads, and some of them also
 * tell the observers. The remaining methods walk the selected members to answer questions about
 * weapons, ground, ownership and speed. An instance comes from Create, because Init can fail on
 * incomplete data.
 */
#include "syp_unitselection.h"

#include "kc_debug.h"
#include "kr_console.h"
#include "kr_consolevariable.h"
#include "sy3d_console.h"
#include "ki_time.h"
#include "syco_directory.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syco_iplayer.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syp_container.h"
#include "syp_predefinedsquad.h"
#include "syp_multipleshooter.h"
#include "syp_shooter.h"
#include "syp_building.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "zavp_root.h"
#include "zavp_unitfeedbackmanager.h"
#include "zavo_navmeshmanager.h"
#include "zavo_triangle_container.h"
#include "zek.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

SYCO_DEFINE_PERSISTENT(SYP_UnitSelection)

bool SYP_UnitSelection::ourSelectionMadeFlag = false;

namespace
{
  SYP_PredefinedSquad* locSquad(int anId)
  {
    return SYP_UnitContainer::GetSquad(anId);
  }

  // Takes out one occurrence at most and tells whether there was one, which lets RemoveUnit call
  // it in a loop until an id is gone from a list.
  bool locRemoveFirst(KC_GrowingArray<int>& someIds, int anId)
  {
    for (int i = 0; i < someIds.Count(); ++i)
      if (someIds[i] == anId)
      {
        someIds.RemoveAtIndex(i);
        return true;
      }
    return false;
  }

  bool locContains(const KC_GrowingArray<int>& someIds, int anId)
  {
    for (int i = 0; i < someIds.Count(); ++i)
      if (someIds[i] == anId)
        return true;
    return false;
  }

  // Order counts: the same squads picked in another order make a different list, and so a separate
  // history entry in Refresh.
  bool locEqual(const KC_GrowingArray<int>& a, const KC_GrowingArray<int>& b)
  {
    if (a.Count() != b.Count())
      return false;
    for (int i = 0; i < a.Count(); ++i)
      if (a[i] != b[i])
        return false;
    return true;
  }

  // Without a local player the answer is false for every unit, so HasForeignUnits then takes each
  // unit for a foreign one.
  bool locIsLocal(const SYP_Unit* aUnit)
  {
    const SYCO_PlayerInfo* locLocal = ZAVP_Root::ourPlayer ? ZAVP_Root::ourPlayer->GetPlayerInfo() : nullptr;
    return aUnit && locLocal && aUnit->GetOwnerRecord() == locLocal;
  }

  // Accepts null, so the result of locSquad can be passed straight in. A missing squad and a squad
  // without a type both give null.
  SYCO_UnitType* locTypeOf(const SYP_PredefinedSquad* aSquad)
  {
    return aSquad ? aSquad->GetUnitType() : nullptr;
  }

  bool locIsInfantry(const SYP_PredefinedSquad* aSquad)
  {
    const SYCO_UnitType* t = locTypeOf(aSquad);
    return t && t->GetType() == SYCO_UnitType::TYPE_INFANTRY;
  }
}

// ---- Selection -----------------------------------------------------------------------------------

SYP_UnitSelection::Selection::Selection() : myLastRefreshTime(-1.0f)
{
  mySquadIds.Init(MAX_SQUADS, 16, true);
  myPrimary.Init(MAX_PRIMARY, 1);
  for (int i = 0; i < NUM_RECENT; ++i)
  {
    myRecent[i].Init(MAX_SQUADS, 16);
    myRecentOrder[i] = &myRecent[i];
  }
}

// A negative index is reported, one past the end quietly gives null. Callers rely on the latter
// when they ask for squad 0 of an empty selection. Null also comes back inside the range when the
// id no longer finds a squad, so Count() alone does not promise a squad.
SYP_PredefinedSquad* SYP_UnitSelection::Selection::GetSquad(int anIndex) const
{
  if (anIndex < 0)
  {
    KC_ERROR("SYP_UnitSelection::Selection::GetSquad(): negative index %d", anIndex);
    return nullptr;
  }
  return anIndex < mySquadIds.Count() ? locSquad(mySquadIds[anIndex]) : nullptr;
}

// Does not look for duplicates: SelectSquad, ToggleSquad and SetArrivedSquads ask ContainsSquad
// first. The first MAX_PRIMARY squads added also become primary squads; a full selection ignores
// the squad.
void SYP_UnitSelection::Selection::Add(SYP_PredefinedSquad* aSquad, bool aRefreshFlag)
{
  ourSelectionMadeFlag = true;
  if (mySquadIds.Count() < MAX_SQUADS && aSquad)
  {
    mySquadIds.Add(aSquad->GetSquadId());
    if (myPrimary.Count() < MAX_PRIMARY)
      myPrimary.Add(aSquad->GetSquadId());
  }
  if (aRefreshFlag)
    Refresh();
}

// Takes the squad out of both lists. With aRefreshFlag false the history does not learn of the
// change, which suits a caller that makes several changes in a row.
void SYP_UnitSelection::Selection::Remove(SYP_PredefinedSquad* aSquad, bool aRefreshFlag)
{
  if (!aSquad)
    return;
  locRemoveFirst(mySquadIds, aSquad->GetSquadId());
  locRemoveFirst(myPrimary, aSquad->GetSquadId());
  if (aRefreshFlag)
    Refresh();
}

// Touches the id list only: no history refresh, and the primary list stays as it is. It needs just
// the id, so it also works for a squad the container can no longer find.
bool SYP_UnitSelection::Selection::RemoveSquadId(int aSquadId)
{
  return locRemoveFirst(mySquadIds, aSquadId);
}

// The refresh records the empty list as the newest history entry, which pushes the selection held
// until now into the place RestorePrevious reads.
void SYP_UnitSelection::Selection::Clear()
{
  mySquadIds.RemoveAll();
  myPrimary.RemoveAll();
  Refresh();
}

// Brings the history up to date: entry 0 mirrors the current list, entry 1 is what RestorePrevious
// goes back to. Changes made at the same time value share one entry. For example, Clear followed
// by adding squad 7 in one frame first rotates, leaving the old selection in entry 1, and then
// only rewrites entry 0 to hold 7.
void SYP_UnitSelection::Selection::Refresh()
{
  const float locNow = KI_Time::ourCurrentTime;
  if (locNow != myLastRefreshTime)
  {
    // Only the pointers rotate: entry 0 becomes 1, 1 becomes 2, and the oldest list moves to the
    // front, where its contents are overwritten below.
    KC_GrowingArray<int>* locOld[NUM_RECENT] = {myRecentOrder[0], myRecentOrder[1], myRecentOrder[2]};
    myRecentOrder[2] = locOld[1];
    myRecentOrder[1] = locOld[0];
    myRecentOrder[0] = locOld[2];
  }
  KC_GrowingArray<int>& locNowList = *myRecentOrder[0];
  locNowList.RemoveAll();
  for (int i = 0; i < mySquadIds.Count(); ++i)
    locNowList.Add(mySquadIds[i]);
  // Going back to an empty list or to the very same selection would do nothing useful, so the
  // older entry takes the place in that case.
  if (myRecentOrder[1]->Count() == 0 || locEqual(*myRecentOrder[1], locNowList))
    std::swap(myRecentOrder[1], myRecentOrder[2]);
  myLastRefreshTime = locNow;
}

bool SYP_UnitSelection::Selection::ContainsSquad(const SYP_PredefinedSquad* aSquad) const
{
  return aSquad && locContains(mySquadIds, aSquad->GetSquadId());
}

// Compares unit ids through the squads' member lists, so it does not need the member units to be
// found.
bool SYP_UnitSelection::Selection::ContainsUnit(const SYP_Unit& aUnit) const
{
  for (int i = 0; i < mySquadIds.Count(); ++i)
    if (const SYP_PredefinedSquad* q = locSquad(mySquadIds[i]))
      for (int j = 0; j < q->Count(); ++j)
        if (q->GetUnitIndex(j) == aUnit.GetUnitId())
          return true;
  return false;
}

// Removes the unit from the selected squads themselves, not just from this selection, then drops
// the squads left empty. Both loops run backwards, so that a removal does not disturb the indices
// still to be visited.
void SYP_UnitSelection::Selection::RemoveUnit(const SYP_Unit& aUnit)
{
  for (int i = mySquadIds.Count() - 1; i >= 0; --i)
  {
    SYP_PredefinedSquad* q = locSquad(mySquadIds[i]);
    if (!q)
      continue;
    q->RemoveUnit(aUnit);
    if (q->Count() > 0)
      continue;
    // An emptied squad must not come back through RestorePrevious, so it leaves the history too.
    // This has to happen before the removal below, since the id is read from mySquadIds[i].
    for (KC_GrowingArray<int>& r : myRecent)
      while (locRemoveFirst(r, mySquadIds[i]))
        ;
    mySquadIds.RemoveCyclicAtIndex(i);
  }
  for (int i = myPrimary.Count() - 1; i >= 0; --i)
  {
    SYP_PredefinedSquad* q = locSquad(myPrimary[i]);
    if (!q)
      continue;
    q->RemoveUnit(aUnit);
    if (q->Count() == 0)
      myPrimary.RemoveAtIndex(i);
  }
  // Refills one free primary place with the first selected squad that is not primary yet. One call
  // adds one squad at most.
  if (myPrimary.Count() < MAX_PRIMARY)
    for (int i = 0; i < mySquadIds.Count(); ++i)
      if (!locContains(myPrimary, mySquadIds[i]))
      {
        myPrimary.Add(mySquadIds[i]);
        break;
      }
}

// Replaces the id list with history entry 1, dropping ids without a squad and, inside the
// remaining squads, members whose unit is gone. Nothing here speaks or tells observers;
// RestorePreviousSelection does that around it.
void SYP_UnitSelection::Selection::RestorePrevious()
{
  mySquadIds.RemoveAll();
  KC_GrowingArray<int>& locPrevious = *myRecentOrder[1];
  for (int i = 0; i < locPrevious.Count();)
  {
    SYP_PredefinedSquad* q = locSquad(locPrevious[i]);
    if (!q)
    {
      // The index stays where it is, because another id takes the removed one's place.
      locPrevious.RemoveCyclicAtIndex(i);
      continue;
    }
    for (int j = q->Count() - 1; j >= 0; --j)
      if (!q->GetUnit(j))
        q->RemoveIndex(j);
    mySquadIds.Add(locPrevious[i]);
    ++i;
  }
  // The two newest entries trade places, so a second call leads back to the selection that was
  // just left.
  std::swap(myRecentOrder[0], myRecentOrder[1]);
}

SYP_PredefinedSquad* SYP_UnitSelection::Selection::GetPrimarySquad(int anIndex) const
{
  return anIndex >= 0 && anIndex < myPrimary.Count() ? locSquad(myPrimary[anIndex]) : nullptr;
}

// On a tie the squad selected first wins, as only a strictly larger count replaces it.
SYP_PredefinedSquad* SYP_UnitSelection::Selection::GetLargestSquad() const
{
  SYP_PredefinedSquad* locBest = nullptr;
  for (int i = 0; i < mySquadIds.Count(); ++i)
    if (SYP_PredefinedSquad* q = locSquad(mySquadIds[i]); q && (!locBest || q->Count() > locBest->Count()))
      locBest = q;
  return locBest;
}

// The mean of the squad centres, each squad weighing the same whatever its size: a squad of five
// at x = 0 and a single unit at x = 10 give x = 5. With no squad to be found the result is the
// zero vector.
KC_Vector3f SYP_UnitSelection::Selection::GetCentroid() const
{
  KC_Vector3f locSum(0.0f, 0.0f, 0.0f);
  int n = 0;
  for (int i = 0; i < mySquadIds.Count(); ++i)
    if (const SYP_PredefinedSquad* q = locSquad(mySquadIds[i]))
    {
      locSum += q->GetCenter();
      ++n;
    }
  return n ? locSum * (1.0f / (float)n) : locSum;
}

// An empty selection answers false. Ids without a squad are passed over, whereas a squad without a
// unit type counts as not infantry.
bool SYP_UnitSelection::Selection::AreAllInfantry() const
{
  if (mySquadIds.Count() == 0)
    return false;
  for (int i = 0; i < mySquadIds.Count(); ++i)
    if (const SYP_PredefinedSquad* q = locSquad(mySquadIds[i]); q && !locIsInfantry(q))
      return false;
  return true;
}

// A unit riding in another carrier, or in none, makes the answer false. Members without a unit are
// passed over, and an empty selection is not inside anything.
bool SYP_UnitSelection::Selection::AreAllInside(const SYP_Unit& aCarrier) const
{
  if (mySquadIds.Count() == 0)
    return false;
  for (int i = 0; i < mySquadIds.Count(); ++i)
    if (const SYP_PredefinedSquad* q = locSquad(mySquadIds[i]))
      for (int j = 0; j < q->Count(); ++j)
        if (const SYP_Unit* u = q->GetUnit(j); u && u->GetTransport() != &aCarrier)
          return false;
  return true;
}

// The result is an index for GetSquad, not a squad id; -1 when no selected squad has the role.
int SYP_UnitSelection::Selection::FindSquadOfRole(int aRole) const
{
  for (int i = 0; i < mySquadIds.Count(); ++i)
    if (const SYCO_UnitType* t = locTypeOf(locSquad(mySquadIds[i])); t && t->GetRoleType() == aRole)
      return i;
  return -1;
}

SYP_Unit* SYP_UnitSelection::Selection::GetFirstBridgeLayer() const
{
  for (int i = 0; i < mySquadIds.Count(); ++i)
    if (const SYP_PredefinedSquad* q = locSquad(mySquadIds[i]))
      for (int j = 0; j < q->Count(); ++j)
        if (SYP_Unit* u = q->GetUnit(j); u && SYP_SquadUnitHasBridgeLayer(*u))
          return u;
  return nullptr;
}

bool SYP_UnitSelection::Selection::Iterator::AtEnd() const
{
  return !mySelection || myIndex >= mySelection->mySquadIds.Count();
}

// Null is possible even before the end, when the id at this place finds no squad.
SYP_PredefinedSquad* SYP_UnitSelection::Selection::Iterator::GetSquad() const
{
  if (AtEnd())
  {
    KC_ERROR("SYP_UnitSelection::Selection::Iterator::GetSquad(): !AtEnd() fails");
    return nullptr;
  }
  return mySelection->GetSquad(myIndex);
}

// The index is not advanced: after the removal the iterator stands on the squad that followed. A
// loop that also steps forward after this call would skip that squad.
void SYP_UnitSelection::Selection::Iterator::RemoveCurrent()
{
  if (AtEnd())
  {
    KC_ERROR("SYP_UnitSelection::Selection::Iterator::RemoveCurrent(): !AtEnd() fails");
    return;
  }
  mySelection->mySquadIds.RemoveAtIndex(myIndex);
}

// ---- Life ------------------------------------------------------------------------------------------

SYP_UnitSelection* SYP_UnitSelection::Create(const Zek& aPlayerData)
{
  SYP_UnitSelection* s = new SYP_UnitSelection();
  if (!s->Init(aPlayerData))
  {
    delete s;
    return nullptr;
  }
  return s;
}

SYP_UnitSelection::SYP_UnitSelection(uint32_t aKey)
  : SYCO_Persistent<SYP_UnitSelection>(aKey),
    mySelectionIterator(mySelection),
    myObservers(10, 10),
    myBuoyFadeoutTime(0.0f),
    myBuoyHeight(0.0f),
    myCurrentType(nullptr),
    myRequestTextColor(0xFFFFA0A0u),
    myHoverStart(-1.0f),
    myHoverEnd(-1.0f)
{
  // Runs in the body, after the defaults above have been set, so they cannot overwrite anything it
  // loads.
  LoadMembers();
}

SYP_UnitSelection::~SYP_UnitSelection()
{
  ReleaseOutlineSurface();
}

// Reads the order markers' look and the overlay settings from the player data, and the request
// text colour from the directory data. Missing buoy names are tolerated; a missing section, or
// markers that cannot be made, fails the whole call, and Create then throws the object away.
bool SYP_UnitSelection::Init(const Zek& aPlayerData)
{
  const Zek* locComponents = aPlayerData.GetMember("myVisualComponents", 0);
  if (!locComponents)
  {
    KC_ERROR("SYP_UnitSelection::Init(): the player data has no myVisualComponents");
    return false;
  }
  // Only its presence is tested here; no value is read from it in this method.
  if (!aPlayerData.GetMember("myVisualExperience", 0))
  {
    KC_ERROR("SYP_UnitSelection::Init(): the player data has no myVisualExperience");
    return false;
  }
  // A missing member, or one without a value, becomes an empty string and is no reason to fail.
  auto locText = [&](const char* aName, KC_String& anOut) {
    const Zek* m = locComponents->GetMember(aName, 0);
    anOut = m && m->GetValue() ? m->GetValue() : "";
  };
  locText("myOrderBuoy", myOrderBuoy);
  locText("myOrderBuoyDirection", myOrderBuoyDirection);
  locText("myOrderDeniedBouy", myOrderDeniedBuoy);
  myUnitFormation.SetDeniedBuoyName((const char*)myOrderDeniedBuoy);
  myBuoyFadeoutTime = locComponents->GetMemberValueFloat("myBuoyFadeoutTime", 0);
  myBuoyHeight = locComponents->GetMemberValueFloat("myBuoyHeight", 0);
  myFeedbackMarkers.reset(ZAVP_FeedbackMarkerContainer::Create(locComponents));
  if (!myFeedbackMarkers)
  {
    KC_ERROR("SYP_UnitSelection::Init(): the order markers could not be made");
    return false;
  }
  ReadOverlaySettings(aPlayerData);
  RegisterHealthBarVariables();

  const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  const Zek* locMap = locData ? locData->GetMember("myPlayState.myStrategicMap", 0) : nullptr;
  if (!locMap)
  {
    KC_ERROR("SYP_UnitSelection::Init(): directory.zek has no myPlayState.myStrategicMap");
    return false;
  }
  // Optional: without the entry the colour set in the constructor stays.
  if (const Zek* c = locMap->GetMember("myRequestTextColor", 0))
    myRequestTextColor = SYCO_MissionInfo::ReadColor(c);
  return true;
}

void SYP_UnitSelection::RegisterHealthBarVariables()
{
  // Once for every console: a console made again later gets them again.
  KR_Console* locConsole = SY3D_Console::GetConsole();
  // Both variables are added together below, so finding the width is proof enough for the height
  // as well.
  if (!locConsole || locConsole->FindVariable("HealthBarWidth"))
    return;
  const int locFlags = KR_ConsoleVariable::FLAG_READABLE | KR_ConsoleVariable::FLAG_WRITABLE;
  SY3D_Console::AddFloatVariable("HealthBarWidth", &ourHealthBarWidth, locFlags);
  SY3D_Console::AddFloatVariable("HealthBarHeight", &ourHealthBarHeight, locFlags);
}

// ---- Selecting ---------------------------------------------------------------------------------------

SYP_Unit* SYP_UnitSelection::GetFirstSelectedUnit() const
{
  const SYP_PredefinedSquad* q = mySelection.GetSquad(0);
  return q ? q->GetLeader() : nullptr;
}

// Answers true when the squad is selected already or has been handled now, false for null or when
// there is no room. It does not call UpdateObservers itself.
bool SYP_UnitSelection::SelectSquad(SYP_PredefinedSquad* aSquad, bool aSelectBuildingFlag, bool aFeedbackFlag)
{
  if (!aSquad || mySelection.Count() >= MAX_SQUADS)
    return false;
  if (mySelection.ContainsSquad(aSquad))
    return true;
  SYP_Unit* locLeader = aSquad->GetLeader();
  // A squad inside a building is not added when aSelectBuildingFlag is set. The building is handed
  // to the HUD in its place, though only for a local leader and while the selection is still
  // empty.
  SYP_Building* locBuilding = locLeader ? locLeader->GetBuilding() : nullptr;
  // The first squad of a new selection answers.
  if (mySelection.Count() == 0 && locIsLocal(locLeader))
  {
    if (locBuilding && aSelectBuildingFlag)
    {
      if (SYP_UIHandler* h = ZAVP_Root::ourUIHandler)
        h->SetSelectedBuilding(locBuilding);
      if (aFeedbackFlag && myUnitFeedback)
        myUnitFeedback->PlayOrderVoice(locLeader, ZAVP_UnitFeedbackManager::VOICE_SELECT_IN_BUILDING);
    }
    else if (aFeedbackFlag && myUnitFeedback)
      myUnitFeedback->PlayOrderVoice(locLeader, ZAVP_UnitFeedbackManager::VOICE_SELECT);
  }
  if (!(locBuilding && aSelectBuildingFlag))
    mySelection.Add(aSquad, true);
  // Done in the building case as well, where the squad itself stays out of the selection.
  SetCurrentTypeIfNone(aSquad);
  if (SYCO_IGame* g = ZAVP_Root::ourGame)
    g->PlayerEvent(ZAVP_Root::ourPlayer, mySelection.Count() == 1 ? 0 : 1);
  return true;
}

// Removing a squad may take away the last one of the current type, so the type is checked again;
// adding one can only fill a type that is not set. A new squad is ignored while the selection is
// full.
void SYP_UnitSelection::ToggleSquad(SYP_PredefinedSquad* aSquad)
{
  if (!aSquad)
    return;
  if (mySelection.ContainsSquad(aSquad))
  {
    mySelection.Remove(aSquad, true);
    ValidateCurrentType();
  }
  else if (mySelection.Count() < MAX_SQUADS)
  {
    mySelection.Add(aSquad, true);
    SetCurrentTypeIfNone(aSquad);
  }
}

void SYP_UnitSelection::RemoveSquad(SYP_PredefinedSquad* aSquad)
{
  if (aSquad)
    mySelection.RemoveSquadId(aSquad->GetSquadId());
  ValidateCurrentType();
}

// Types are compared by address. An id without a squad has a null type and is therefore removed
// too, unless aSquad has no type either. Returns whether the selection changed.
bool SYP_UnitSelection::KeepOnlyType(const SYP_PredefinedSquad& aSquad)
{
  bool locRemoved = false;
  KC_GrowingArray<int>& ids = mySelection.mySquadIds;
  for (int i = 0; i < ids.Count();)
    if (locTypeOf(locSquad(ids[i])) != aSquad.GetUnitType())
    {
      ids.RemoveAtIndex(i);
      locRemoved = true;
    }
    else
      ++i;
  ValidateCurrentType();
  return locRemoved;
}

// The counterpart of KeepOnlyType: ids without a squad stay, as their null type differs from any
// real one.
bool SYP_UnitSelection::RemoveType(const SYP_PredefinedSquad& aSquad)
{
  bool locRemoved = false;
  KC_GrowingArray<int>& ids = mySelection.mySquadIds;
  for (int i = 0; i < ids.Count();)
    if (locTypeOf(locSquad(ids[i])) == aSquad.GetUnitType())
    {
      ids.RemoveAtIndex(i);
      locRemoved = true;
    }
    else
      ++i;
  ValidateCurrentType();
  return locRemoved;
}

// With aResetTypeFlag the next squad selected sets the current type afresh. Without it the old
// type stays until ValidateCurrentType runs, as RestorePreviousSelection does at its end.
void SYP_UnitSelection::ClearSelection(bool aResetTypeFlag)
{
  mySelection.Clear();
  if (aResetTypeFlag)
    myCurrentType = nullptr;
}

// Drops a squad from the live selection and the stored groups by its id. The history lists keep
// the id; RestorePrevious discards it there once the squad cannot be found.
void SYP_UnitSelection::SquadRemoved(const SYP_PredefinedSquad& aSquad)
{
  // The observers see the stored selections and the current type already
  // cleaned.
  const bool locWasSelected = mySelection.RemoveSquadId(aSquad.GetSquadId());
  for (StoredSelection& s : myStoredSelections)
    s.mySelection.RemoveSquadId(aSquad.GetSquadId());
  ValidateCurrentType();
  if (locWasSelected)
    UpdateObservers();
}

void SYP_UnitSelection::UnitRemoved(const SYP_Unit& aUnit)
{
  mySelection.RemoveUnit(aUnit);
  for (StoredSelection& s : myStoredSelections)
    s.mySelection.RemoveUnit(aUnit);
  ValidateCurrentType();
  UpdateObservers();
}

// Works from the id alone, with no unit object needed. The selections store ids of shared squads,
// so the change is made in the squads themselves, which stay selected even when this empties them.
void SYP_UnitSelection::RemoveUnitIdFromSquads(int aUnitId)
{
  auto locFrom = [aUnitId](const Selection& s) {
    for (int i = 0; i < s.Count(); ++i)
      if (SYP_PredefinedSquad* q = s.GetSquad(i))
        for (int j = q->Count() - 1; j >= 0; --j)
          if (q->GetUnitIndex(j) == aUnitId)
            q->RemoveIndex(j);
  };
  locFrom(mySelection);
  for (StoredSelection& s : myStoredSelections)
    locFrom(s.mySelection);
}

// A squad can be picked when its leader belongs to the local player, is outside any building, and
// is either on foot or carried by a unit whose container shows its occupants.
bool SYP_UnitSelection::IsSelectableLeader(const SYP_Unit* aLeader)
{
  if (!aLeader || !locIsLocal(aLeader) || aLeader->GetBuilding())
    return false;
  const SYP_Unit* locCarrier = aLeader->GetTransport();
  return !locCarrier || (locCarrier->GetContainer() && locCarrier->GetContainer()->ShowsOccupants());
}

// Turns unit ids into squads, each entered once: three arrived units of one squad give one entry.
// Ids without a unit are skipped.
void SYP_UnitSelection::SetArrivedSquads(const KC_GrowingArray<int>& someUnitIds)
{
  myArrivedSquads.mySquadIds.RemoveAll();
  myArrivedSquads.myPrimary.RemoveAll();
  for (int i = 0; i < someUnitIds.Count(); ++i)
    if (const SYP_Unit* u = SYP_UnitContainer::LookupUnit(someUnitIds[i]))
      if (SYP_PredefinedSquad* q = locSquad(u->GetSquadId()); q && !myArrivedSquads.ContainsSquad(q))
        myArrivedSquads.Add(q, true);
}

// With no arrived squads the present selection is left alone. Otherwise it is replaced, and squads
// whose leader has since become unselectable, for instance by entering a building, are left out.
void SYP_UnitSelection::SelectArrivedSquads()
{
  if (myArrivedSquads.Count() == 0)
    return;
  ClearSelection(true);
  if (SYP_UIHandler* h = ZAVP_Root::ourUIHandler)
    h->ResetOrderMode();
  UpdateObservers();
  for (int i = 0; i < myArrivedSquads.Count(); ++i)
  {
    SYP_PredefinedSquad* q = myArrivedSquads.GetSquad(i);
    if (q && IsSelectableLeader(q->GetLeader()))
      SelectSquad(q, true, true);
  }
}

// Overwrites the group with the squads selected now; ids that find no squad are not taken over.
// The group's formation value is not touched, and a bad index is ignored.
void SYP_UnitSelection::StoreSelection(int anIndex)
{
  if (anIndex < 0 || anIndex >= NUM_STORED_SELECTIONS)
    return;
  Selection& s = myStoredSelections[anIndex].mySelection;
  s.mySquadIds.RemoveAll();
  s.myPrimary.RemoveAll();
  for (int i = 0; i < mySelection.Count(); ++i)
    if (SYP_PredefinedSquad* q = mySelection.GetSquad(i))
      s.Add(q, true);
}

// Goes through SelectSquad, so the first squad speaks and sets the current type. Squads that
// cannot be selected at the moment remain in the group for a later recall. An empty group leaves
// the selection empty.
void SYP_UnitSelection::RecallSelection(int anIndex)
{
  if (anIndex < 0 || anIndex >= NUM_STORED_SELECTIONS)
    return;
  ClearSelection(true);
  const Selection& s = myStoredSelections[anIndex].mySelection;
  for (int i = 0; i < s.Count(); ++i)
    if (SYP_PredefinedSquad* q = s.GetSquad(i); q && IsSelectableLeader(q->GetLeader()))
      SelectSquad(q, true, true);
}

// ---- The current type --------------------------------------------------------------------------------

void SYP_UnitSelection::SetCurrentTypeIfNone(const SYP_PredefinedSquad* aSquad)
{
  if (!myCurrentType && aSquad)
    myCurrentType = aSquad->GetUnitType();
}

// Keeps the rule that the current type is one found in the selection. A type still present stays;
// otherwise the first squad's type takes over, or null when there is none. To be called after
// squads are removed or the list is replaced.
void SYP_UnitSelection::ValidateCurrentType()
{
  for (int i = 0; i < mySelection.Count(); ++i)
    if (const SYP_PredefinedSquad* q = mySelection.GetSquad(i); q && myCurrentType && q->GetUnitType() == myCurrentType)
      return;
  const SYP_PredefinedSquad* locFirst = mySelection.GetSquad(0);
  myCurrentType = locFirst ? locFirst->GetUnitType() : nullptr;
}

// Looks for the first squad of the current type, then for the next one after it of another type,
// in selection order. With types A, A, B selected, A leads to B; from B nothing follows, so it
// wraps to the first squad's type, A.
void SYP_UnitSelection::NextCurrentType()
{
  bool locFound = false;
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    const SYP_PredefinedSquad* q = mySelection.GetSquad(i);
    if (!q)
      continue;
    if (!locFound)
      locFound = q->GetUnitType() == myCurrentType;
    else if (q->GetUnitType() != myCurrentType)
    {
      myCurrentType = q->GetUnitType();
      return;
    }
  }
  const SYP_PredefinedSquad* locFirst = mySelection.GetSquad(0);
  myCurrentType = locFirst ? locFirst->GetUnitType() : nullptr;
}

// Like NextCurrentType, but in an order that does not depend on how the squads were selected.
// Squads with type numbers 3, 1, 3, 2 sort to 1, 2, 3, 3: going forward 3 wraps to 1, going
// backward 3 leads to 2.
void SYP_UnitSelection::CycleCurrentType(bool aForwardFlag)
{
  if (mySelection.Count() == 0)
  {
    myCurrentType = nullptr;
    return;
  }
  // The sort works on a copy, so the order of the selection itself does not change.
  KC_GrowingArray<SYP_PredefinedSquad*> locSquads(MAX_SQUADS, 16);
  for (int i = 0; i < mySelection.Count(); ++i)
    if (SYP_PredefinedSquad* q = mySelection.GetSquad(i))
      locSquads.Add(q);
  if (locSquads.Count() == 0)
    return;
  SYP_PredefinedSquad** locBegin = locSquads.GetBuffer();
  SYP_PredefinedSquad** locEnd = locBegin + locSquads.Count();
  // A fixed, total order among the types: their type numbers, then their
  // addresses.
  std::stable_sort(locBegin, locEnd, [](SYP_PredefinedSquad* a, SYP_PredefinedSquad* b) {
    const SYCO_UnitType* ta = a->GetUnitType();
    const SYCO_UnitType* tb = b->GetUnitType();
    const int ia = ta ? ta->GetIndex() : -1;
    const int ib = tb ? tb->GetIndex() : -1;
    if (ia != ib)
      return ia < ib;
    // Comparing unrelated pointers with < has no guaranteed order in C++, while std::less does,
    // and the sort needs a strict and consistent one.
    return std::less<const SYCO_UnitType*>()(ta, tb);
  });
  // Reversing the list lets the same forward search below serve both directions.
  if (!aForwardFlag)
    std::reverse(locBegin, locEnd);
  for (int i = 0; i < locSquads.Count(); ++i)
  {
    if (locSquads[i]->GetUnitType() != myCurrentType)
      continue;
    for (int j = i + 1; j < locSquads.Count(); ++j)
      if (locSquads[j]->GetUnitType() != myCurrentType)
      {
        myCurrentType = locSquads[j]->GetUnitType();
        return;
      }
    // The inner loop has already looked at all that follows, so further squads of the current type
    // cannot add anything.
    break;
  }
  // Reached at the end of the order and also when the current type is not among the selected
  // squads.
  myCurrentType = locSquads[0]->GetUnitType();
}

// Goes back to the selection before this one, then adapts it to where its first squad is now: in a
// building the building is selected instead, in a transport the carrier's squad takes its place.
// Only the first squad is examined.
void SYP_UnitSelection::RestorePreviousSelection()
{
  mySelection.RestorePrevious();
  SYP_PredefinedSquad* q = mySelection.GetSquad(0);
  if (!q)
  {
    if (mySelection.Count() == 0)
      if (SYP_UIHandler* h = ZAVP_Root::ourUIHandler)
        h->SetSelectedBuilding(nullptr);
  }
  else if (SYP_Unit* locLeader = q->GetLeader())
  {
    // The leader answers unless a transport carries it; then the carrier does.
    SYP_Unit* locSpeaker = locLeader;
    if (SYP_Building* b = locLeader->GetBuilding())
    {
      ClearSelection(false);
      if (SYP_UIHandler* h = ZAVP_Root::ourUIHandler)
        h->SetSelectedBuilding(b);
    }
    else if (SYP_Unit* locCarrier = locLeader->GetTransport())
    {
      if (SYP_PredefinedSquad* locCarrierSquad = locSquad(locCarrier->GetSquadId()))
      {
        // Swapped without a refresh, so the exchange does not enter the history.
        mySelection.Remove(q, false);
        mySelection.Add(locCarrierSquad, false);
      }
      locSpeaker = locCarrier;
    }
    if (myUnitFeedback)
      myUnitFeedback->PlayOrderVoice(locSpeaker, ZAVP_UnitFeedbackManager::VOICE_SELECT);
  }
  ValidateCurrentType();
  UpdateObservers();
}

// Missing members are passed on as null so that the list keeps the squad's order; the indices in
// someResult are thus member indices of the squad.
void SYP_UnitSelection::AssignUnitsToPositions(const SYP_PredefinedSquad& aSquad,
                                               const SYP_OrderPositionList& somePositions,
                                               KC_GrowingArray<int>& someResult)
{
  KC_GrowingArray<SYP_Unit*> locUnits(SYP_PredefinedSquad::MAX_MEMBERS, 6);
  for (int i = 0; i < aSquad.Count(); ++i)
    locUnits.Add(aSquad.GetUnit(i));
  AssignUnitsToPositions(locUnits, somePositions, someResult);
}

// For each position, someResult gets the index in someUnits of the unit that should go there, or
// -1. The group is shifted in thought so that its centre meets the centre of the positions, then
// each unit takes the nearest free one. Units at x = 0 and 4 with positions 14 and 10 shift by 10:
// unit 0 wants 10, unit 1 wants 14, and the result is 1, 0. This keeps the units' relative places
// and limits crossing paths.
void SYP_UnitSelection::AssignUnitsToPositions(const KC_GrowingArray<SYP_Unit*>& someUnits,
                                               const SYP_OrderPositionList& somePositions,
                                               KC_GrowingArray<int>& someResult)
{
  const int locNumPositions = somePositions.Count();
  // Filled before the early return, so the result has one entry per position even when there is no
  // unit.
  someResult.RemoveAll();
  for (int p = 0; p < locNumPositions; ++p)
    someResult.Add(-1);
  // Maps the dense numbering used below back to places in someUnits, since null units are left out
  // of it.
  KC_GrowingArray<int> locMembers(someUnits.Count() > 0 ? someUnits.Count() : 1, 16);
  KC_Vector3f locUnitCenter(0.0f, 0.0f, 0.0f), locPositionCenter(0.0f, 0.0f, 0.0f);
  for (int i = 0; i < someUnits.Count(); ++i)
    if (const SYP_Unit* u = someUnits[i])
    {
      locMembers.Add(i);
      locUnitCenter += *u->GetPosition();
    }
  const int locNumUnits = locMembers.Count();
  if (locNumUnits == 0 || locNumPositions == 0)
    return;
  locUnitCenter *= 1.0f / (float)locNumUnits;
  for (int p = 0; p < locNumPositions; ++p)
    locPositionCenter += somePositions[p].myPosition;
  locPositionCenter *= 1.0f / (float)locNumPositions;
  const KC_Vector3f locOffset = locPositionCenter - locUnitCenter;
  // Horizontal and squared: height plays no part, and comparing needs no square root.
  auto locDistance2 = [](const KC_Vector3f& a, const KC_Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
  };
  // Handled units and taken positions, sized to the call.
  KC_GrowingArray<bool> locHandled(locNumUnits, 16), locTaken(locNumPositions, 16);
  for (int i = 0; i < locNumUnits; ++i)
    locHandled.Add(false);
  for (int p = 0; p < locNumPositions; ++p)
    locTaken.Add(false);
  // With three units and two positions the last unit in the order gets none; with spare positions
  // the rest keep -1. The bound also guarantees that both searches below find something, so the
  // indices are never -1 when used.
  const int locRounds = std::min(locNumUnits, locNumPositions);
  for (int k = 0; k < locRounds; ++k)
  {
    // The unit nearest the units' centroid that has no position yet.
    int locUnit = -1;
    float locBest = 0.0f;
    for (int i = 0; i < locNumUnits; ++i)
    {
      if (locHandled[i])
        continue;
      const float d = locDistance2(*someUnits[locMembers[i]]->GetPosition(), locUnitCenter);
      if (locUnit < 0 || d < locBest)
      {
        locUnit = i;
        locBest = d;
      }
    }
    locHandled[locUnit] = true;
    const KC_Vector3f locWanted = *someUnits[locMembers[locUnit]]->GetPosition() + locOffset;
    // locBest still holds a value from the unit search, but the test for a negative index makes
    // the first free position replace it.
    int locPosition = -1;
    for (int p = 0; p < locNumPositions; ++p)
    {
      if (locTaken[p])
        continue;
      const float d = locDistance2(somePositions[p].myPosition, locWanted);
      if (locPosition < 0 || d < locBest)
      {
        locPosition = p;
        locBest = d;
      }
    }
    locTaken[locPosition] = true;
    someResult[locPosition] = locMembers[locUnit];
  }
}

// ---- Observers ---------------------------------------------------------------------------------------

void SYP_UnitSelection::AddObserver(Observer* anObserver)
{
  myObservers.Add(anObserver);
}

void SYP_UnitSelection::RemoveObserver(Observer* anObserver)
{
  for (int i = 0; i < myObservers.Count(); ++i)
    if (myObservers[i] == anObserver)
    {
      myObservers.RemoveAtIndex(i);
      return;
    }
}

// Stops at the first observer that answers false; those after it are not told of the change.
bool SYP_UnitSelection::UpdateObservers()
{
  for (int i = 0; i < myObservers.Count(); ++i)
    if (!myObservers[i]->SelectionChanged())
    {
      KC_ERROR("SY_UnitSelection::UpdateObservers failed.");
      return false;
    }
  return true;
}

// ---- Queries -----------------------------------------------------------------------------------------

bool SYP_UnitSelection::IsMixed() const
{
  const SYP_PredefinedSquad* locFirst = mySelection.GetSquad(0);
  if (!locFirst)
    return false;
  if (locFirst->Count() == 0)
  {
    KC_ERROR("SYP_UnitSelection::IsMixed(): mySelection.GetSquad(0)->Count() fails");
    return false;
  }
  const SYP_Unit* locFirstUnit = locFirst->GetUnit(0);
  const SYCO_UnitType* t0 = locFirstUnit ? locFirstUnit->GetUnitType() : nullptr;
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    const SYP_PredefinedSquad* q = mySelection.GetSquad(i);
    if (!q)
      continue;
    for (int j = 0; j < q->Count(); ++j)
    {
      const SYP_Unit* u = q->GetUnit(j);
      const SYCO_UnitType* t = u ? u->GetUnitType() : nullptr;
      if (!u || t == t0)
        continue;
      const bool locBothInfantry = t && t0 && t->GetType() == SYCO_UnitType::TYPE_INFANTRY &&
                                   t0->GetType() == SYCO_UnitType::TYPE_INFANTRY;
      if (!locBothInfantry)
        return true;
      if (q != locFirst && (q->GetSquadName() != locFirst->GetSquadName() || q->GetSquadName() == 0 ||
                            locFirst->GetSquadName() == 0))
        return true;
    }
  }
  return false;
}

bool SYP_UnitSelection::HasForeignUnits() const
{
  for (int i = 0; i < mySelection.Count(); ++i)
    if (const SYP_PredefinedSquad* q = mySelection.GetSquad(i))
      for (int j = 0; j < q->Count(); ++j)
        if (const SYP_Unit* u = q->GetUnit(j); u && !locIsLocal(u))
          return true;
  return false;
}

// An empty selection gives true here, unlike in AreAllOfKind, so a caller that needs residents
// must check the count itself. An existing squad without members gives false.
bool SYP_UnitSelection::AreAllResidents() const
{
  for (int i = 0; i < mySelection.Count(); ++i)
    if (const SYP_PredefinedSquad* q = mySelection.GetSquad(i))
    {
      if (q->Count() == 0)
        return false;
      for (int j = 0; j < q->Count(); ++j)
        if (const SYP_Unit* u = q->GetUnit(j); u && !u->IsResident())
          return false;
    }
  return true;
}

// Stricter than AreAllInfantry: an id without a squad or a squad without a type makes the answer
// false.
bool SYP_UnitSelection::AreAllOfKind(int aKind) const
{
  if (mySelection.Count() == 0)
    return false;
  for (int i = 0; i < mySelection.Count(); ++i)
    if (const SYCO_UnitType* t = locTypeOf(mySelection.GetSquad(i)); !t || t->GetType() != aKind)
      return false;
  return true;
}

// Averages hit deviation angle and distance over the armed members of each squad, then over the
// squads, so a large squad weighs no more than a small one. An angle of 0.1 radians at distance
// 100 with scale 1 gives tan(0.1) * 100 / pi, about 3.2. Returns 0 when no member has a primary
// shooter.
float SYP_UnitSelection::GetDeviationEstimate(const KC_Vector3f& aTarget, float aScale) const
{
  float locAngleSum = 0.0f, locDistanceSum = 0.0f;
  int locSquads = 0;
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    const SYP_PredefinedSquad* q = mySelection.GetSquad(i);
    float locAngle = 0.0f, locDistance = 0.0f;
    int locMembers = 0;
    for (int m = 0; q && m < q->Count(); ++m)
    {
      const SYP_Unit* u = q->GetUnit(m);
      const SYP_MultipleShooter* s = u ? u->GetShooter() : nullptr;
      if (!s || s->GetNumPrimaryShooters() == 0)
        continue;
      locAngle += s->GetCurrentPrimaryShooter()->GetHitDeviation(aTarget, SYP_Unit::ourAccuracyModel);
      locDistance += (aTarget - *u->GetPosition()).Length();
      ++locMembers;
    }
    if (locMembers == 0)
      continue;
    locAngleSum += locAngle / (float)locMembers;
    locDistanceSum += locDistance / (float)locMembers;
    ++locSquads;
  }
  if (locSquads == 0)
    return 0.0f;
  const float locAngle = locAngleSum / (float)locSquads;
  const float locDistance = locDistanceSum / (float)locSquads;
  // Raising the scale to at least 1 rules out a division by zero and keeps small scales from
  // enlarging the estimate.
  return std::tan(locAngle) * locDistance / (std::max(aScale, 1.0f) * 3.1415927f);
}

int SYP_UnitSelection::GetMaxQueuedOrders() const
{
  int locMax = 0;
  for (int i = 0; i < mySelection.Count(); ++i)
    if (const SYP_PredefinedSquad* q = mySelection.GetSquad(i))
      locMax = std::max(locMax, q->GetMaxQueuedOrders());
  return locMax;
}

// Compares speed after the modifier: a unit of speed 10 at 1.0 and one of speed 12 at 0.5 give 6.
// Returns 0 when there is no unit.
float SYP_UnitSelection::GetSlowestSpeed() const
{
  bool locAny = false;
  float locMin = 0.0f;
  for (int i = 0; i < mySelection.Count(); ++i)
    if (const SYP_PredefinedSquad* q = mySelection.GetSquad(i))
      for (int j = 0; j < q->Count(); ++j)
        if (const SYP_Unit* u = q->GetUnit(j))
        {
          const float s = u->GetSpeedModifier() * u->GetSpeed();
          // The first unit sets the minimum outright; comparing it with the initial 0 would always
          // yield 0.
          locMin = locAny ? std::min(locMin, s) : s;
          locAny = true;
        }
  return locMin;
}

// Gives the unit only when the selection is one squad of exactly one unit and that unit has a
// container; otherwise null.
SYP_Unit* SYP_UnitSelection::GetSingleContainerUnit() const
{
  if (mySelection.Count() != 1)
    return nullptr;
  const SYP_PredefinedSquad* q = mySelection.GetSquad(0);
  SYP_Unit* u = q && q->Count() == 1 ? q->GetUnit(0) : nullptr;
  return u && u->GetContainer() ? u : nullptr;
}

// Needs exactly one selected unit with a direct fire parasite, owned by the script player, tied to
// a fortification and on the local player's team. A unit with any other owner is refused, and so
// is a spectator.
bool SYP_UnitSelection::CanTakeDirectControl() const
{
  if (mySelection.Count() != 1)
    return false;
  const SYP_PredefinedSquad* q = mySelection.GetSquad(0);
  const SYP_Unit* u = q && q->Count() == 1 ? q->GetUnit(0) : nullptr;
  if (!u || !u->GetDirectFireModeParasite())
    return false;
  // Fortification guns belong to the script player; the zone a gun stands
  // in is the one it was made for, and its team is the gun's own team.
  const SYCO_PlayerInfo* locOwner = u->GetOwnerRecord();
  const SYCO_PlayerInfo* locLocal = u->GetLocalPlayerInfo();
  if (!locOwner || locOwner->myPlayerType != SYCO_PlayerInfo::PLAYER_SCRIPT || !locLocal)
    return false;
  if (u->GetFortificationId() < 0 || u->GetTeam() != locLocal->GetTeam())
    return false;
  return ZAVP_Root::ourPlayer && !ZAVP_Root::ourPlayer->IsSpectator();
}

// ---- Persistence -------------------------------------------------------------------------------------

bool SYP_UnitSelection::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  SYCO_PersistentDynamicMember* m = aLump.PersistDynamicMember("myStoredSelections", GetKey());
  if (!m)
    return false;
  // Ample for the longest name: 37 fixed characters and two integers.
  char locName[96];
  for (int i = 0; i < NUM_STORED_SELECTIONS; ++i)
  {
    const StoredSelection& s = myStoredSelections[i];
    std::snprintf(locName, sizeof(locName), "myStoredSelection%d.myFormation", i);
    m->AddParameter(locName, s.myFormation);
    std::snprintf(locName, sizeof(locName), "myStoredSelection%d.mySelection.numSquads", i);
    m->AddParameter(locName, s.mySelection.Count());
    for (int j = 0; j < s.mySelection.Count(); ++j)
    {
      std::snprintf(locName, sizeof(locName), "myStoredSelection%d.mySelection.mySquad%d", i, j);
      m->AddParameter(locName, s.mySelection.GetSquadId(j));
    }
  }
  return true;
}

// Answers false for a member of another type name. The ids are added to the groups as they are,
// without emptying them first. The squads have to exist by the time this runs, since an id that
// finds none is dropped.
bool SYP_UnitSelection::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName != "myStoredSelections")
    return false;
  char locName[96];
  for (int i = 0; i < NUM_STORED_SELECTIONS; ++i)
  {
    StoredSelection& s = myStoredSelections[i];
    std::snprintf(locName, sizeof(locName), "myStoredSelection%d.myFormation", i);
    s.myFormation = aMember.GetParameterValueInt(locName);
    std::snprintf(locName, sizeof(locName), "myStoredSelection%d.mySelection.numSquads", i);
    const int n = aMember.GetParameterValueInt(locName);
    for (int j = 0; j < n; ++j)
    {
      std::snprintf(locName, sizeof(locName), "myStoredSelection%d.mySelection.mySquad%d", i, j);
      // A squad that no longer exists restores nothing.
      if (SYP_PredefinedSquad* q = locSquad(aMember.GetParameterValueInt(locName)))
        s.mySelection.Add(q, true);
    }
  }
  return true;
}

// ---- Weapons and ground ---------------------------------------------------------------------------------

namespace
{
  // Calls aVisit for every existing member of the selection until it answers true.
  template <class Visit>
  bool locAnyMember(const SYP_UnitSelection::Selection& aSelection, Visit aVisit)
  {
    for (int i = 0; i < aSelection.Count(); ++i)
    {
      const SYP_PredefinedSquad* q = aSelection.GetSquad(i);
      for (int m = 0; q && m < q->Count(); ++m)
        if (const SYP_Unit* u = q->GetUnit(m); u && aVisit(*u))
          return true;
    }
    return false;
  }
}

// Looks at every primary shooter of every unit, current or not; the visitor returns false
// throughout so that the walk does not end early. Returns 0 when nothing is armed.
float SYP_UnitSelection::GetMaxWeaponRange() const
{
  float locMax = 0.0f;
  locAnyMember(mySelection, [&](const SYP_Unit& u) {
    const SYP_MultipleShooter* s = u.GetShooter();
    for (int k = 0; s && k < s->GetNumPrimaryShooters(); ++k)
      if (const SYP_Shooter* w = s->GetShooterAt(k))
        locMax = std::max(locMax, w->GetMaxRange());
    return false;
  });
  return locMax;
}

// Counts only the shooter each unit has active. If one unit has ranges 60 (active) and 90 and
// another has 80, this gives 60 where GetMaxWeaponRange gives 90. The start value of 10000 is also
// the upper limit, and the answer for an unarmed selection.
float SYP_UnitSelection::GetShortestModeRange() const
{
  float locMin = 10000.0f;
  locAnyMember(mySelection, [&](const SYP_Unit& u) {
    const SYP_MultipleShooter* s = u.GetShooter();
    if (s && s->GetNumPrimaryShooters() > 0 && s->GetCurrentPrimaryShooter())
      locMin = std::min(locMin, s->GetCurrentPrimaryShooter()->GetMaxRange());
    return false;
  });
  return locMin;
}

// The point must suit every selected unit: inside a walkable triangle and outside all blocking
// ones of that unit's path type. Without a nav mesh manager, or with nothing selected, it counts
// as passable.
bool SYP_UnitSelection::IsPositionPassable(const KC_Vector3f& aPosition) const
{
  const ZAVO_NavMeshManager* locNav = ZAVO_NavMeshManager::GetInstance();
  if (!locNav)
    return true;
  const KC_Vector2f locPoint(aPosition.x, aPosition.z);
  const bool locBlocked = locAnyMember(mySelection, [&](const SYP_Unit& u) {
    const int p = u.GetNavMeshIndex();
    // A unit without a valid path type has no say in the answer.
    if (p < 0 || p >= locNav->GetNumPathTypes())
      return false;
    const ZAVO_Triangle_Container* b = locNav->GetBlockingMesh(p);
    const ZAVO_Triangle_Container* w = locNav->GetWalkableMesh(p);
    // The meshes are treated differently when absent: no blocking mesh means nothing is blocked,
    // no walkable mesh means nothing can be walked on.
    return (b && b->GetTriangle(locPoint) != nullptr) || !w || w->GetTriangle(locPoint) == nullptr;
  });
  return !locBlocked;
}

bool SYP_UnitSelection::HasBallisticWeapon() const
{
  for (int i = 0; i < mySelection.Count(); ++i)
    if (const SYP_PredefinedSquad* q = mySelection.GetSquad(i); q && q->HasBallisticShooter())
      return true;
  return false;
}

bool SYP_UnitSelection::HasBallisticWeaponInRange(const KC_Vector3f& aPosition) const
{
  for (int i = 0; i < mySelection.Count(); ++i)
    if (const SYP_PredefinedSquad* q = mySelection.GetSquad(i); q && q->CanBallisticFireAt(aPosition))
      return true;
  return false;
}

// One weapon is enough, but the same weapon must both accept the target and reach it. The distance
// is horizontal, so a difference in height does not count.
bool SYP_UnitSelection::CanHit(const SYP_Unit& aUnit) const
{
  const KC_Vector3f locTarget = aUnit.GetPositionCopy();
  return locAnyMember(mySelection, [&](const SYP_Unit& u) {
    const SYP_MultipleShooter* s = u.GetShooter();
    const KC_Vector3f p = u.GetPositionCopy();
    const float dx = locTarget.x - p.x, dz = locTarget.z - p.z;
    const float locDistance = std::sqrt(dx * dx + dz * dz);
    for (int k = 0; s && k < s->GetNumPrimaryShooters(); ++k)
    {
      const SYP_Shooter* w = s->GetShooterAt(k);
      if (w && w->CanTargetUnit(&aUnit) && w->IsInRange(locDistance))
        return true;
    }
    return false;
  });
}

// Writes anOutBehaviour only when it answers true. With squads selected they alone decide,
// measured against the first unit; the building in the HUD is asked only when the selection is
// empty.
bool SYP_UnitSelection::HaveSameFireBehaviour(int& anOutBehaviour) const
{
  if (mySelection.Count() > 0)
  {
    const SYP_PredefinedSquad* locFirstSquad = mySelection.GetSquad(0);
    const SYP_Unit* locFirst = locFirstSquad && locFirstSquad->Count() > 0 ? locFirstSquad->GetUnit(0) : nullptr;
    if (!locFirst)
      return false;
    const int locBehaviour = locFirst->GetFireBehaviour();
    if (locAnyMember(mySelection, [&](const SYP_Unit& u) { return u.GetFireBehaviour() != locBehaviour; }))
      return false;
    anOutBehaviour = locBehaviour;
    return true;
  }
  // The local player's residents of the building selected in the HUD.
  const SYP_UIHandler* h = ZAVP_Root::ourUIHandler;
  const SYP_Building* locBuilding = h ? h->GetSelectedBuilding() : nullptr;
  if (!locBuilding)
    return false;
  bool locAnyFlag = false;
  int locBehaviour = 0;
  const KC_GrowingArray<int>& locResidents = locBuilding->GetResidents();
  for (int i = 0; i < locResidents.Count(); ++i)
  {
    const SYP_Unit* locUnit = SYP_UnitContainer::LookupUnit(locResidents[i]);
    // The owner is tested for null first, as a missing owner and a missing local player would
    // otherwise compare equal.
    if (!locUnit || !locUnit->GetOwnerRecord() || locUnit->GetOwnerRecord() != locUnit->GetLocalPlayerInfo())
      continue;
    // This variable hides the helper function locSquad, so the container is asked directly.
    // Several residents of one squad lead to the same members again, which only repeats the
    // comparison.
    const SYP_PredefinedSquad* locSquad = SYP_UnitContainer::GetSquad(locUnit->GetSquadId());
    for (int m = 0; locSquad && m < locSquad->Count(); ++m)
    {
      const SYP_Unit* u = locSquad->GetUnit(m);
      if (!u)
        continue;
      // The flag marks that a behaviour has been read; without it the first unit would be compared
      // with the initial 0.
      if (locAnyFlag && u->GetFireBehaviour() != locBehaviour)
        return false;
      locBehaviour = u->GetFireBehaviour();
      locAnyFlag = true;
    }
  }
  if (locAnyFlag)
    anOutBehaviour = locBehaviour;
  return locAnyFlag;
}
