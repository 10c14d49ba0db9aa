// The mission records the mission sets share: one record per mission name,
// found or made through a program-wide table, counted by reference and
// destroyed when its last holder lets go. The records are the map entries of
// the common layer's mission sets (syco_mapentry.h); the registry here is the
// one the script layer installs for them.
#pragma once

#include "kc_hashmap.h"
#include "kc_string.h"
#include "syco_mapentry.h"

#include <cstdint>

class SYCO_MissionRecord : public SYCO_MapEntry
{
public:
  SYCO_MissionRecord();
  ~SYCO_MissionRecord() override;
  SYCO_MissionRecord(const SYCO_MissionRecord&) = delete;
  SYCO_MissionRecord& operator=(const SYCO_MissionRecord&) = delete;

  // The record of that name with its count raised, or null: a name that is
  // not in the table is loaded into a new record, and a record whose load
  // fails is never entered.
  static SYCO_MissionRecord* Acquire(const char* aName, bool aFlag);
  void AddRef() { ++myRefCount; }
  // Drops one reference; the last one (a count of 1 or 0) takes the record
  // out of the table and deletes it.
  void Release() override;
  // Fills a new record from its name. Nothing in this system stores mission
  // records to load from, so it answers false.
  bool Load(const char* aName, bool aFlag);

  uint32_t GetRefCount() const { return myRefCount; }

  const char* GetName() const override { return myName.GetString(); }
  const KC_LocChar* GetUIName() const override { return myUIName.GetString(); }
  const char* GetMapCycleName() const override { return myMapName.GetString(); }
  uint32_t GetFirstKey() const override { return myFirstFields[0]; }
  uint32_t GetSecondKey() const override { return myFirstFields[1]; }
  bool GetKeepFlag() const override { return myKeepFlag != 0; }
  void SetKeepFlag(bool anOnFlag) override { myKeepFlag = anOnFlag ? 1 : 0; }

  // Installs the table of records as the mission sets' registry.
  static void InstallRegistry();

  // Mission name -> record; created with 7 entries at program start.
  static KC_HashMap<KC_String, SYCO_MissionRecord*> ourRecords;

private:
  uint32_t myFirstFields[3];
  KC_String myFirstText;
  uint32_t myMiddleFields[12];
  // The first of the seven texts is the mission's name.
  KC_String myName;
  KC_String myTexts[6];
  int32_t myIntegers[4];
  uint32_t myLastFields[2];
  KC_String myMapName;
  uint32_t myRefCount;
  uint8_t myKeepFlag;
  // The name the interface shows; nothing fills it while Load answers false.
  KC_Str<KC_LocChar> myUIName;
};
