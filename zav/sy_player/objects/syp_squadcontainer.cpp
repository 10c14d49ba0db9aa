/*
 * Keeps one squad object per squad id and owns those objects from the moment they are added to the
 * list. Units come and go through AddUnit and RemoveUnit, which look up the squad by the id stored
 * in the unit, so that id must not change between the two calls. Squads appear on demand, either
 * for a unit, for feedback data or while a save is loaded. A static pointer gives other code
 * access to the container made last.
 */
#include "syp_squadcontainer.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ks2_sound.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"

#include <cstring>

SYCO_DEFINE_PERSISTENT(SYP_SquadContainer)

SYP_SquadContainer* SYP_SquadContainer::ourLocalSquads = nullptr;

SYP_SquadContainer::SYP_SquadContainer(uint32_t aKey) : SYCO_Persistent<SYP_SquadContainer>(aKey)
{
  // CreateDynamicMember adds to this list, so it is set up before LoadMembers restores anything.
  mySquads.Init(5, 5, true);
  ourLocalSquads = this;
  LoadMembers();
}

SYP_SquadContainer::~SYP_SquadContainer()
{
  mySquads.DeleteAll();
  // Cleared only while it still points here; a container made later keeps its own registration.
  if (ourLocalSquads == this)
    ourLocalSquads = nullptr;
}

SYP_PredefinedSquad* SYP_SquadContainer::FindSquad(int aSquadId) const
{
  for (int i = 0; i < mySquads.Count(); ++i)
    if (mySquads[i]->GetSquadId() == aSquadId)
      return mySquads[i];
  return nullptr;
}

SYP_PredefinedSquad* SYP_SquadContainer::GetSquadAt(int anIndex) const
{
  return anIndex >= 0 && anIndex < mySquads.Count() ? mySquads[anIndex] : nullptr;
}

SYP_PredefinedSquad* SYP_SquadContainer::FindOrCreate(int aSquadId)
{
  SYP_PredefinedSquad* locSquad = FindSquad(aSquadId);
  if (locSquad)
    return locSquad;
  locSquad = new SYP_PredefinedSquad(aSquadId);
  if (!mySquads.Add(locSquad))
  {
    // The list did not take the squad, so nothing would own it; it is deleted and the caller gets
    // null.
    KC_ERROR("Squad %d could not be stored", aSquadId);
    delete locSquad;
    return nullptr;
  }
  return locSquad;
}

SYP_Unit* SYP_SquadContainer::GetSquadLeader(int aSquadId) const
{
  SYP_PredefinedSquad* locSquad = FindSquad(aSquadId);
  return locSquad ? locSquad->GetLeader() : nullptr;
}

bool SYP_SquadContainer::IsSquadLeader(const SYP_Unit& aUnit) const
{
  SYP_PredefinedSquad* locSquad = FindSquad(aUnit.GetSquadId());
  return locSquad && locSquad->GetLeader() == &aUnit;
}

int SYP_SquadContainer::AddUnit(SYP_Unit& aUnit)
{
  if (aUnit.GetSquadId() == 0)
    return 0;
  SYP_PredefinedSquad* locSquad = FindOrCreate(aUnit.GetSquadId());
  // Refusal covers both a full squad and a squad that could not be stored.
  return locSquad && locSquad->AddUnit(aUnit) ? 1 : -1;
}

void SYP_SquadContainer::RemoveUnit(SYP_Unit& aUnit, bool aKeepEmptyFlag)
{
  if (aUnit.GetSquadId() == 0)
    return;
  SYP_PredefinedSquad* locSquad = FindSquad(aUnit.GetSquadId());
  if (!locSquad)
  {
    KC_ERROR("Assertion failed: 0 && \"member died in nonexistant squad\" (squad %d, unit %u)", aUnit.GetSquadId(),
             (unsigned)aUnit.GetUnitId());
    return;
  }
  // The entry goes before the election, since ElectNewLeader picks the first existing member and
  // could otherwise pick the unit that is leaving.
  locSquad->RemoveFirstEntry(aUnit);
  if (aUnit.IsSquadLeader())
    locSquad->ElectNewLeader();
  if (!aKeepEmptyFlag)
    RemoveEmptySquads();
}

void SYP_SquadContainer::RemoveEmptySquads()
{
  for (int i = 0; i < mySquads.Count();)
  {
    if (mySquads[i]->Count() == 0)
    {
      delete mySquads[i];
      // The index stays put after a removal, because another squad may now stand at i and still
      // has to be tested.
      mySquads.RemoveAtIndex(i);
    }
    else
    {
      ++i;
    }
  }
}

bool SYP_SquadContainer::RemoveSquad(SYP_PredefinedSquad* aSquad)
{
  for (int i = 0; i < mySquads.Count(); ++i)
  {
    if (mySquads[i] == aSquad)
    {
      KC_ASSERT_TEXT(mySquads[i]->Count() == 0, "mySquads[i]->Count() == 0");
      // The squad is only taken off the list, not deleted; from here on the container no longer
      // owns it.
      mySquads.RemoveAtIndex(i);
      return true;
    }
  }
  return false;
}

bool SYP_SquadContainer::InitSquadFeedback(int aSquadId, const Zek* aParasiteData, int aTypeId)
{
  SYP_PredefinedSquad* locSquad = FindOrCreate(aSquadId);
  if (!locSquad)
    return true;
  locSquad->SetSquadName(aTypeId);
  if (aParasiteData)
    locSquad->InitFeedback(*aParasiteData);
  return true;
}

void SYP_SquadContainer::PlayFeedback(const SYP_Unit& aUnit, int aFeedback)
{
  SYP_PredefinedSquad* locSquad = FindSquad(aUnit.GetSquadId());
  KS2_Sound* locSound = locSquad ? locSquad->GetFeedback(aFeedback).myInstance : nullptr;
  if (!locSound)
    return;
  // The squad has one instance per feedback, so it is moved to this unit before it plays.
  locSound->myPosition = *aUnit.GetPosition();
  locSound->Play(true, 0.3f, 1);
}

void SYP_SquadContainer::PlayStartMovingFeedback(const SYP_Unit& aUnit)
{
  PlayFeedback(aUnit, SYP_PredefinedSquad::FEEDBACK_START_MOVING);
}

void SYP_SquadContainer::PlayStopMovingFeedback(const SYP_Unit& aUnit)
{
  PlayFeedback(aUnit, SYP_PredefinedSquad::FEEDBACK_STOP_MOVING);
}

bool SYP_SquadContainer::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (int i = 0; i < mySquads.Count(); ++i)
  {
    SYCO_PersistentDynamicMember* locMember =
      aLump.PersistDynamicMember("SYP_SquadContainer::mySquads", (uint32_t)(mySquads[i]->GetSquadId() + 1));
    if (!locMember)
      return false;
    locMember->AddParameter("mySquadId", mySquads[i]->GetSquadId());
  }
  return true;
}

bool SYP_SquadContainer::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (std::strcmp(aMember.myTypeName.GetString(), "SYP_SquadContainer::mySquads") != 0)
    return false;
  const int locId = aMember.GetParameterValueInt("mySquadId");
  if (FindSquad(locId))
  {
    KC_ERROR("Squad %d is saved twice; the second is skipped", locId);
    return false;
  }
  // Building the squad from the saved id gives it the key it was saved under.
  SYP_PredefinedSquad* locSquad = new SYP_PredefinedSquad(locId);
  if (!mySquads.Add(locSquad))
  {
    delete locSquad;
    return false;
  }
  return true;
}
