/*
 * Holds a server's rotation as pointers to shared entries: myMissions keeps the order and the
 * set's references, myBag the entries not yet drawn in this round. Names become entries through
 * the installed registry, so it must be in place before loading. A map-cycle list is applied by
 * marking entries, dropping the unmarked ones, then ordering the rest. Code that takes an entry
 * out of myMissions must also clear it from myBag and myLastChosen, which hold no reference.
 */
#include "syco_missionset.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "syco_mapentry.h"
#include "syco_random.h"
#include "zek.h"

#include <cstring>

SYCO_MissionSet::SYCO_MissionSet() : myMissions(16, 16, true), myBag(16, 16, true), myLastChosen(nullptr)
{
}

SYCO_MissionSet::~SYCO_MissionSet()
{
  ReleaseAll();
}

void SYCO_MissionSet::ReleaseAll()
{
  for (SYCO_MapEntry* locEntry : myMissions)
  {
    if (locEntry)
      locEntry->Release();
  }
  // The entries may be gone: the lists no longer name them.
  myMissions.RemoveAll();
  myBag.RemoveAll();
  myLastChosen = nullptr;
}

// Forgets the entries without lowering their counts. This suits a set filled by AddMissionsFrom
// with borrowed pointers, where ReleaseAll or the destructor would give back references the set
// never took.
void SYCO_MissionSet::ClearLists()
{
  myMissions.RemoveAll();
  myBag.RemoveAll();
  myLastChosen = nullptr;
}

SYCO_MapEntry* SYCO_MissionSet::GetRandomMission()
{
  if (myMissions.Count() == 0)
    return nullptr;
  if (myBag.Count() == 0)
  {
    for (SYCO_MapEntry* locEntry : myMissions)
      myBag.Add(locEntry);
  }
  int locIndex = 0;
  SYCO_MapEntry* locCandidate = nullptr;
  // Right after a refill the bag holds the last map again, so a draw that hits it is repeated:
  // with A, B and C in the set and C drawn last, the new round opens with A or B. A lone entry is
  // accepted as it is.
  do
  {
    // A GetFloat of 0.5 gives 16383, and with five entries in the bag 16383 % 5 picks index 3.
    locIndex = (int)(SYCO_Random::GetFloat() * 32767.0f) % myBag.Count();
    locCandidate = myBag[locIndex];
  } while (myMissions.Count() > 1 && myBag.Count() > 1 && locCandidate == myLastChosen);
  myBag.RemoveCyclicAtIndex(locIndex);
  myLastChosen = locCandidate;
  return locCandidate;
}

SYCO_MapEntry* SYCO_MissionSet::FindMission(const char* aName) const
{
  for (SYCO_MapEntry* locEntry : myMissions)
  {
    if (aName && strcmp(locEntry->GetName(), aName) == 0)
      return locEntry;
  }
  return nullptr;
}

SYCO_MapEntry* SYCO_MissionSet::FindMissionByUIName(const KC_LocChar* aName) const
{
  for (SYCO_MapEntry* locEntry : myMissions)
  {
    if (aName && KC_StrCmpW(locEntry->GetUIName(), aName) == 0)
      return locEntry;
  }
  return nullptr;
}

SYCO_MapEntry* SYCO_MissionSet::AddMission(const char* aName)
{
  // A name already in the set is answered without asking the registry, so adding it again does not
  // raise the count a second time.
  if (SYCO_MapEntry* locFound = FindMission(aName))
    return locFound;
  SYCO_MapEntryRegistry* locRegistry = SYCO_MapEntryRegistry::GetInstance();
  SYCO_MapEntry* locEntry = locRegistry && aName ? locRegistry->Get(aName) : nullptr;
  if (!locEntry)
    return nullptr;
  if (!myMissions.Add(locEntry))
  {
    locEntry->Release();
    return nullptr;
  }
  myBag.Add(locEntry);
  return locEntry;
}

void SYCO_MissionSet::AddMissionsFrom(const KC_GrowingArray<SYCO_MapEntry*>& someEntries)
{
  for (SYCO_MapEntry* locEntry : someEntries)
  {
    myMissions.Add(locEntry);
    myBag.Add(locEntry);
  }
}

bool SYCO_MissionSet::AddMissionsFromZek(const Zek* aNode)
{
  const Zek* locList = aNode ? aNode->GetMember("MultiplayerMaps") : nullptr;
  if (!locList)
    return false;
  for (int i = 0; i < locList->GetNumMembers(); ++i)
  {
    const Zek* locMember = locList->GetMember((unsigned)i);
    const char* locName = locMember ? locMember->GetValue() : nullptr;
    // Loading stops at the first name the registry does not know; the maps added before it stay in
    // the set.
    if (!AddMission(locName))
      return false;
  }
  return true;
}

bool SYCO_MissionSet::LoadFromZekFile(const char* aPath)
{
  Zek* locDocument = aPath ? Zek::Create(aPath, false) : nullptr;
  if (!locDocument)
    return false;
  const bool locResult = AddMissionsFromZek(locDocument);
  delete locDocument;
  return locResult;
}

bool SYCO_MissionSet::ReadFromFile(KF_File& aFile)
{
  // The set's own references go with the old lists.
  ReleaseAll();
  uint32_t locCount = 0;
  if (!aFile.Read(locCount))
    return false;
  // Each name takes at least its two-byte length.
  const uint32_t locLeft = aFile.GetSize() - aFile.GetPos();
  // With 10 bytes left at most 5 names can follow, so a count of 6 is refused before Reserve acts
  // on it.
  if (locCount > locLeft / 2)
  {
    KC_ERROR("The mission list '%s' names %u maps but holds %u bytes", aFile.GetFileName().GetString(), locCount,
             locLeft);
    return false;
  }
  myMissions.Reserve((int)locCount);
  for (uint32_t i = 0; i < locCount; ++i)
  {
    KC_String locName;
    if (!aFile.ReadShortString(locName) || locName.GetLength() >= MAX_NAME_LENGTH || !AddMission(locName.GetString()))
      return false;
  }
  return true;
}

bool SYCO_MissionSet::WriteToFile(KF_File& aFile) const
{
  bool locResult = aFile.Write((unsigned int)myMissions.Count());
  // The write stands left of the &&, so the remaining names are still attempted after one has
  // failed.
  for (const SYCO_MapEntry* locEntry : myMissions)
    locResult = aFile.WriteShortString(locEntry->GetName()) && locResult;
  return locResult;
}

bool SYCO_MissionSet::KeepMissionInList(const char* aMapCycleName)
{
  for (SYCO_MapEntry* locEntry : myMissions)
  {
    if (aMapCycleName && strcmp(locEntry->GetMapCycleName(), aMapCycleName) == 0)
    {
      locEntry->SetKeepFlag(true);
      return true;
    }
  }
  KC_ERROR("Invalid map name in map cycle file: %s.", aMapCycleName ? aMapCycleName : "");
  return false;
}

void SYCO_MissionSet::RemoveUnkeptMissions()
{
  // The walk goes downwards because the indices below i are still to be visited when an entry is
  // removed. Release comes last, as it may delete the entry.
  for (int i = myMissions.Count() - 1; i >= 0; --i)
  {
    SYCO_MapEntry* locEntry = myMissions[i];
    if (locEntry->GetKeepFlag())
      continue;
    // A draw must only return maps of the set: the bag forgets the entry too.
    while (myBag.RemoveCyclic(locEntry))
    {
    }
    if (myLastChosen == locEntry)
      myLastChosen = nullptr;
    myMissions.RemoveCyclicAtIndex(i);
    locEntry->Release();
  }
}

void SYCO_MissionSet::OrderByMapCycle(const KC_GrowingArray<KC_String>& someNames)
{
  // Each name claims the position of its own index by a swap: A, B, C ordered by the names C, A
  // becomes C, B, A and then C, A, B. A name without a match leaves its position as it was.
  for (int i = 0; i < someNames.Count() && i < myMissions.Count(); ++i)
  {
    for (int j = i; j < myMissions.Count(); ++j)
    {
      if (strcmp(myMissions[j]->GetMapCycleName(), someNames[i].GetString()) != 0)
        continue;
      if (j != i)
      {
        SYCO_MapEntry* locSwap = myMissions[i];
        myMissions[i] = myMissions[j];
        myMissions[j] = locSwap;
      }
      break;
    }
  }
}

SYCO_MapEntry* SYCO_MissionSet::GetMission(int8_t anIndex) const
{
  if (anIndex < 0 || anIndex >= myMissions.Count())
    return nullptr;
  return myMissions[anIndex];
}

// Gives null both for the last entry and for one that is not in the set; it does not wrap to the
// start.
SYCO_MapEntry* SYCO_MissionSet::GetNextMission(const SYCO_MapEntry* anEntry) const
{
  const int locIndex = myMissions.Find(const_cast<SYCO_MapEntry*>(anEntry));
  if (locIndex < 0 || locIndex + 1 >= myMissions.Count())
    return nullptr;
  return myMissions[locIndex + 1];
}

SYCO_MapEntry* SYCO_MissionSet::FindMissionByKeys(uint32_t aFirst, uint32_t aSecond) const
{
  for (SYCO_MapEntry* locEntry : myMissions)
  {
    if (locEntry->GetFirstKey() == aFirst && locEntry->GetSecondKey() == aSecond)
      return locEntry;
  }
  return nullptr;
}
