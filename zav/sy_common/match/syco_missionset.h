// The maps of a server's rotation: loaded from a Zek list or a small binary
// list file, ordered or filtered by a map-cycle list, and drawn at random
// without repeating the last map and without repeating any map until every
// one was played.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class KF_File;
class SYCO_MapEntry;
class Zek;

class SYCO_MissionSet
{
public:
  enum
  {
    MAX_NAME_LENGTH = 256,
  };

  SYCO_MissionSet();
  // Releases every entry.
  ~SYCO_MissionSet();
  SYCO_MissionSet(const SYCO_MissionSet&) = delete;
  SYCO_MissionSet& operator=(const SYCO_MissionSet&) = delete;

  void ReleaseAll();
  void ClearLists();

  SYCO_MapEntry* GetRandomMission();
  SYCO_MapEntry* FindMission(const char* aName) const;
  SYCO_MapEntry* FindMissionByUIName(const KC_LocChar* aName) const;
  // The set's entry of that name, fetched from the map-entry registry the
  // first time; null when the registry has none.
  SYCO_MapEntry* AddMission(const char* aName);
  void AddMissionsFrom(const KC_GrowingArray<SYCO_MapEntry*>& someEntries);
  bool AddMissionsFromZek(const Zek* aNode);
  bool LoadFromZekFile(const char* aPath);
  // A u32 count, then per map a u16 length and the name's bytes.
  bool ReadFromFile(KF_File& aFile);
  bool WriteToFile(KF_File& aFile) const;

  bool KeepMissionInList(const char* aMapCycleName);
  // Releases the maps the map cycle did not keep (and forgets them in the bag).
  void RemoveUnkeptMissions();
  void OrderByMapCycle(const KC_GrowingArray<KC_String>& someNames);

  SYCO_MapEntry* GetMission(int8_t anIndex) const;
  SYCO_MapEntry* GetNextMission(const SYCO_MapEntry* anEntry) const;
  SYCO_MapEntry* FindMissionByKeys(uint32_t aFirst, uint32_t aSecond) const;
  int GetNumMissions() const { return myMissions.Count(); }
  const KC_GrowingArray<SYCO_MapEntry*>& GetMissions() const { return myMissions; }
  int GetBagCount() const { return myBag.Count(); }

private:
  KC_GrowingArray<SYCO_MapEntry*> myMissions;
  KC_GrowingArray<SYCO_MapEntry*> myBag;
  SYCO_MapEntry* myLastChosen;
};
