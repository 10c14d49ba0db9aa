/*
 * Creates one support thing per entry of each database group and keeps them in a flat list that
 * the lookups scan. Create publishes the manager only after Init succeeds, while Reload refills
 * the live instance. The manager owns the document and the things, so pointers it hands out are
 * valid until Reload or Destroy.
 */
#include "zavo_supportmanager.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "syco_directory.h"
#include "syco_supportthing.h"
#include "zek.h"

#include <new>

ZAVO_SupportManager* ZAVO_SupportManager::ourInstance = nullptr;

ZAVO_SupportManager::ZAVO_SupportManager() : myDocument(nullptr), myDatabase(nullptr), mySupportThings(30, 10, true) {}

ZAVO_SupportManager::~ZAVO_SupportManager()
{
  Clear();
}

void ZAVO_SupportManager::Clear()
{
  mySupportThings.DeleteAll();
  delete myDocument;
  myDocument = nullptr;
  // myDatabase is a node inside myDocument, so it is reset and not deleted.
  myDatabase = nullptr;
}

bool ZAVO_SupportManager::Create()
{
  if (ourInstance)
  {
    KC_ASSERT(false && "ZAVO_SupportManager already created");
    Destroy();
  }
  ZAVO_SupportManager* locManager = new (std::nothrow) ZAVO_SupportManager();
  if (!locManager)
    return false;
  if (!locManager->Init())
  {
    delete locManager;
    return false;
  }
  ourInstance = locManager;
  return true;
}

void ZAVO_SupportManager::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

bool ZAVO_SupportManager::Reload()
{
  // The old definitions are gone before the new load begins, so a false result does not bring them
  // back.
  Clear();
  return Init();
}

bool ZAVO_SupportManager::Init()
{
  const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  const char* locPath = locData ? locData->GetMemberValue("mySupportWeaponDatabase") : nullptr;
  if (!locPath || !locPath[0])
  {
    KC_ERROR("ZAVO_SupportManager::Init(): the global data names no support-weapon database");
    return false;
  }
  myDocument = Zek::Create(locPath, false);
  if (!myDocument)
    return false;
  myDatabase = myDocument->GetMember("SupportWeaponDatabase");
  if (!myDatabase)
  {
    delete myDocument;
    myDocument = nullptr;
    return false;
  }
  // The groups are flattened: after a first group of 3 entries, the first entry of the second
  // group gets index 3.
  for (int g = 0; g < myDatabase->GetNumMembers(); ++g)
  {
    const Zek* locGroup = myDatabase->GetMember((unsigned)g);
    for (int e = 0; e < locGroup->GetNumMembers(); ++e)
    {
      SYCO_SupportThing* locThing = SYCO_SupportThing::Create(locGroup->GetMember((unsigned)e));
      if (!locThing)
      {
        KC_ERROR("ZAVO_SupportManager::Init(): failed to create support thing");
        return false;
      }
      if (!mySupportThings.Add(locThing))
      {
        delete locThing;
        return false;
      }
    }
  }
  return true;
}

SYCO_SupportThing* ZAVO_SupportManager::GetSupportWeaponForIndex(int anIndex) const
{
  // The unsigned cast covers both bounds in one test: -1 becomes 4294967295 and is rejected.
  if ((unsigned)anIndex >= (unsigned)mySupportThings.Count())
  {
    KC_ERROR("ZAVO_SupportManager::GetSupportThingForId(): invalid support thing index '%d'", anIndex);
    return nullptr;
  }
  return mySupportThings[anIndex];
}

SYCO_SupportThing* ZAVO_SupportManager::GetSupportThingForId(uint32_t anId) const
{
  for (int i = 0; i < mySupportThings.Count(); ++i)
    if (mySupportThings[i]->GetId() == anId)
      return mySupportThings[i];
  return nullptr;
}

SYCO_SupportThing* ZAVO_SupportManager::GetSupportThingForTeam(int aTeam, int aNumber) const
{
  int locSeen = 0;
  for (int i = 0; i < mySupportThings.Count(); ++i)
  {
    if (mySupportThings[i]->GetTeam() != aTeam)
      continue;
    // Counts matching things only: with the teams 1, 2, 1 in the list, team 1 and number 1 give
    // the thing at index 2.
    if (locSeen++ == aNumber)
      return mySupportThings[i];
  }
  return nullptr;
}

int ZAVO_SupportManager::GetIndexOfSupportThing(const SYCO_SupportThing* aThing) const
{
  // Compares pointers, not ids, so a copy of a definition gives -1.
  for (int i = 0; i < mySupportThings.Count(); ++i)
    if (mySupportThings[i] == aThing)
      return i;
  return -1;
}
