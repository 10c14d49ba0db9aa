/*
 * Shares one counted record per mission name: the registry's Get calls Acquire, which reuses the
 * table's entry or loads a new record, and Release takes the last one out again.
 */
#include "syco_missionrecord.h"

#include <new>

KC_HashMap<KC_String, SYCO_MissionRecord*> SYCO_MissionRecord::ourRecords(7);

namespace
{
  class SYCO_MissionRecordRegistry : public SYCO_MapEntryRegistry
  {
  public:
    SYCO_MapEntry* Get(const char* aName) override { return SYCO_MissionRecord::Acquire(aName, true); }
  };
}

SYCO_MissionRecord::SYCO_MissionRecord()
  : myFirstFields{0, 0, 0}, myMiddleFields{}, myIntegers{-1, -1, -1, -1}, myLastFields{0, 0}, myRefCount(1),
    myKeepFlag(0)
{
}

SYCO_MissionRecord::~SYCO_MissionRecord()
{
}

SYCO_MissionRecord* SYCO_MissionRecord::Acquire(const char* aName, bool aFlag)
{
  if (!aName)
    return nullptr;
  SYCO_MissionRecord* locFound = nullptr;
  if (ourRecords.Find(aName, locFound) && locFound)
  {
    locFound->AddRef();
    return locFound;
  }
  // The constructor starts the count at 1, which is the caller's reference, so this path needs no
  // AddRef.
  SYCO_MissionRecord* locRecord = new (std::nothrow) SYCO_MissionRecord();
  if (!locRecord)
    return nullptr;
  if (!locRecord->Load(aName, aFlag))
  {
    delete locRecord;
    return nullptr;
  }
  ourRecords[aName] = locRecord;
  return locRecord;
}

void SYCO_MissionRecord::Release()
{
  if (myRefCount > 1)
  {
    --myRefCount;
    return;
  }
  // The entry goes before the delete; otherwise a later Acquire would find a dangling pointer.
  ourRecords.RemoveValue(this, true);
  delete this;
}

bool SYCO_MissionRecord::Load(const char* aName, bool aFlag)
{
  (void)aName;
  (void)aFlag;
  return false;
}

void SYCO_MissionRecord::InstallRegistry()
{
  // Static, so the registry outlives this call.
  static SYCO_MissionRecordRegistry locRegistry;
  SYCO_MapEntryRegistry::Install(&locRegistry);
}
