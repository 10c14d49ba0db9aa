/*
 * Walks the registered databases for the steps of a save or a load and owns the one manager object
 * they share. A save is a single call that checks pointers, gathers members into a local write
 * directory and then writes that directory to the file. A load spans several calls: StartLoad
 * parses the stream into myDirectoryRead, restoring objects read from it through GetDatabaseRead
 * and announce themselves with ResolvePointersTo, and FinishLoad drops it and checks the pointers.
 * A non-null myDirectoryRead is the only sign that a load is under way, so its lifetime decides
 * what the other static methods do.
 */
#include "syco_persistencemanager.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "ki_time.h"
#include "syco_persistencestream.h"
#include "syco_persistent.h"

#include <cstring>
#include <new>

// Initialised with a constant, so a database that registers during static initialisation finds a
// valid null here whatever the order of the source files.
SYCO_PersistenceManager* SYCO_PersistenceManager::ourInstance = nullptr;

// ---- Database ---------------------------------------------------------------------

bool SYCO_PersistenceManager::Database::PreSaveValidatePointers()
{
  for (SYCO_PersistentBase* o = myFirstInstance; o; o = o->GetNextInstance())
  {
    if (!o->PreSaveValidatePointers())
    {
      KC_ERROR("SYCO_PersistentInstanceManager<%s>::PreSaveValidatePointers(): failed to validate pointers",
               myTypeName);
      return false;
    }
  }
  return true;
}

// Only fills the write structure; no byte reaches the file here. The first instance that cannot
// save its members ends the walk, and the manager then gives up the whole save.
bool SYCO_PersistenceManager::Database::Save(SYCO_PersistenceDirectoryWrite& aDirectory)
{
  // CreateDatabase refuses a name it already holds, so two databases registered under one type
  // name make the save fail here.
  SYCO_PersistenceDatabaseWrite* locDatabase = aDirectory.CreateDatabase(myTypeName);
  if (!locDatabase)
  {
    KC_ERROR("SYCO_PersistentInstanceManager<%s>::Save(): failed to create database for type", myTypeName);
    return false;
  }
  for (SYCO_PersistentBase* o = myFirstInstance; o; o = o->GetNextInstance())
  {
    if (!o->SaveMembers(*locDatabase))
    {
      KC_ERROR("SYCO_PersistentInstanceManager<%s>::Save(): failed to save member", myTypeName);
      return false;
    }
  }
  return true;
}

void SYCO_PersistenceManager::Database::ResolvePointersTo(SYCO_PersistentBase* anObject, const char* aTypeName,
                                                          uint32_t aKey)
{
  // The manager calls this on each database, so a class without pointer members drops out before
  // its instances are walked.
  if (myPointerHolders == 0)
    return;
  for (SYCO_PersistentBase* o = myFirstInstance; o; o = o->GetNextInstance())
    o->ResolvePointersTo(anObject, aTypeName, aKey);
}

bool SYCO_PersistenceManager::Database::PostLoadValidatePointers()
{
  // Only pointer members have anything to check.
  if (myPointerHolders == 0)
    return true;
  for (SYCO_PersistentBase* o = myFirstInstance; o; o = o->GetNextInstance())
  {
    if (!o->PostLoadValidatePointers())
    {
      KC_ERROR("SYCO_PersistentInstanceManager<%s>::PostLoadValidatePointers(): failed to validate pointers",
               myTypeName);
      return false;
    }
  }
  return true;
}

// The type name must match exactly. If several instances share a key, the one nearest the head of
// the list is returned; the cost grows with the number of instances.
SYCO_PersistentBase* SYCO_PersistenceManager::Database::FindInstance(const char* aTypeName, uint32_t aKey) const
{
  if (!aTypeName || strcmp(aTypeName, myTypeName) != 0)
    return nullptr;
  for (SYCO_PersistentBase* o = myFirstInstance; o; o = o->GetNextInstance())
    if (o->GetKey() == aKey)
      return o;
  return nullptr;
}

// Compares addresses only and never reads through anObject, so a stale pointer can be looked up
// too. The two outputs are written only on a match.
bool SYCO_PersistenceManager::Database::FindObjectForPointer(const SYCO_PersistentBase* anObject,
                                                             const char*& anOutTypeName, uint32_t& anOutKey) const
{
  for (SYCO_PersistentBase* o = myFirstInstance; o; o = o->GetNextInstance())
  {
    if (o == anObject)
    {
      anOutTypeName = myTypeName;
      anOutKey = o->GetKey();
      return true;
    }
  }
  return false;
}

int SYCO_PersistenceManager::Database::GetInstanceCount() const
{
  int locCount = 0;
  for (SYCO_PersistentBase* o = myFirstInstance; o; o = o->GetNextInstance())
    ++locCount;
  return locCount;
}

void SYCO_PersistenceManager::Database::DeleteAllInstances()
{
  // Takes the head anew on each turn: a deletion changes the list, so a next pointer remembered
  // from before it could be stale.
  while (myFirstInstance)
  {
    SYCO_PersistentBase* locFirst = myFirstInstance;
    delete locFirst;
    // An instance that failed to unlink itself must not be deleted twice.
    if (myFirstInstance == locFirst)
      myFirstInstance = locFirst->GetNextInstance();
    if (!myFirstInstance)
      myLastInstance = nullptr;
  }
}

// ---- Manager ---------------------------------------------------------------------------

SYCO_PersistenceManager::SYCO_PersistenceManager() : myDirectoryRead(nullptr) {}

// Drops the directory of a load that was never finished. The databases in the list are not owned
// and are left alone.
SYCO_PersistenceManager::~SYCO_PersistenceManager()
{
  delete myDirectoryRead;
  myDirectoryRead = nullptr;
}

void SYCO_PersistenceManager::AddDatabase(Database* aDatabase)
{
  // The manager comes into being before aDatabase is tested, so even a null argument creates it.
  if (!ourInstance)
    ourInstance = new (std::nothrow) SYCO_PersistenceManager();
  KC_ASSERT(ourInstance);
  if (!ourInstance || !aDatabase)
    return;
  KC_ListIterator<Database*> i(ourInstance->myDatabases);
  for (i.First(); !i.IsDone(); i.Next())
  {
    if (i.CurrentItem() == aDatabase)
    {
      KC_ASSERT(0 && "SYCO_PersistenceManager::AddDatabase(): database already added");
      break;
    }
  }
  ourInstance->myDatabases.Add(aDatabase);
}

void SYCO_PersistenceManager::RemoveDatabase(Database* aDatabase)
{
  KC_ASSERT(ourInstance);
  if (!ourInstance)
    return;
  bool locFound = false;
  KC_ListIterator<Database*> i(ourInstance->myDatabases);
  for (i.First(); !i.IsDone(); i.Next())
  {
    if (i.CurrentItem() == aDatabase)
    {
      i.RemoveCurrent();
      locFound = true;
      break;
    }
  }
  if (!locFound)
    KC_ASSERT(0 && "SYCO_PersistenceManager::RemoveDatabase(): failed to find database!");
  // Deleting the manager also ends an open load, because its destructor deletes the read
  // directory. A later AddDatabase starts over with a fresh manager.
  if (ourInstance->myDatabases.Count() == 0)
  {
    delete ourInstance;
    ourInstance = nullptr;
  }
}

SYCO_PersistenceManager* SYCO_PersistenceManager::GetInstance()
{
  KC_ASSERT(ourInstance);
  return ourInstance;
}

// Asserts that a manager exists; code that may run before the first database registers can ask
// Exists() instead.
bool SYCO_PersistenceManager::IsLoading()
{
  KC_ASSERT(ourInstance);
  return ourInstance && ourInstance->myDirectoryRead != nullptr;
}

bool SYCO_PersistenceManager::Save(const char* aSaveGamePath, KF_File& aFile)
{
  KC_ASSERT(ourInstance);
  if (!ourInstance)
    return false;
  const char* locPath = aSaveGamePath ? aSaveGamePath : "";
  SYCO_PersistenceDirectoryWrite locDirectory;

  KC_DEBUG("SYCO_PersistenceManager::Save(): validating pointers...");
  {
    KC_ListIterator<Database*> i(ourInstance->myDatabases);
    for (i.First(); !i.IsDone(); i.Next())
    {
      if (!i.CurrentItem()->PreSaveValidatePointers())
      {
        KC_ERROR("SYCO_PersistenceManager::Save(): failed to validate pointers");
        break;
      }
    }
  }
  KC_DEBUG("SYCO_PersistenceManager::Save(): pointers validated");

  // All objects are gathered before the first write, so a member that fails to save returns while
  // aFile is still untouched.
  KC_ListIterator<Database*> i(ourInstance->myDatabases);
  for (i.First(); !i.IsDone(); i.Next())
  {
    if (!i.CurrentItem()->Save(locDirectory))
    {
      KC_ERROR("SYCO_PersistenceManager::Save(): failed to save database");
      return false;
    }
  }
  // A game with nothing to save writes an empty directory, which loads as
  // one; the stream's writer would refuse it.
  bool locAny = false;
  for (int k = 0; k < locDirectory.myDatabases.Count() && !locAny; ++k)
    locAny = locDirectory.myDatabases[k]->ShouldPersist();
  if (!locAny)
  {
    KC_DEBUG("SYCO_PersistenceManager::Save(): nothing to save to '%s'", locPath);
    return aFile.Write((unsigned int)0);
  }
  // Nothing is rolled back on failure: aFile keeps whatever was written up to that point.
  const bool locResult = locDirectory.Persist(aFile);
  if (locResult)
    KC_DEBUG("SYCO_PersistenceManager::Save(): successfully persisted to '%s'", locPath);
  else
    KC_ERROR("SYCO_PersistenceManager::Save(): failed to persist to '%s'", locPath);
  return locResult;
}

// Parses the whole stream at once, so damage to its structure shows here, before any object is
// restored from it.
bool SYCO_PersistenceManager::StartLoad(const char* aSaveGamePath, KF_File& aFile)
{
  KC_ASSERT(ourInstance);
  if (!ourInstance)
    return false;
  KC_DEBUG("SYCO_PersistenceManager::StartLoad(): loading from '%s', current time is %f",
           aSaveGamePath ? aSaveGamePath : "", KI_Time::ourCurrentTime);
  SYCO_PersistenceDirectoryRead* locDirectory = SYCO_PersistenceDirectoryRead::Create(aFile);
  if (!locDirectory)
    return false;
  // The earlier directory is replaced only once the new one has parsed; a failed start leaves an
  // open load and its failure flag as they were.
  delete ourInstance->myDirectoryRead;
  ourInstance->myDirectoryRead = locDirectory;
  ourInstance->myLoadFailedFlag = false;
  return true;
}

// Ignored while no load is open, so a late report cannot mark the next load as failed.
void SYCO_PersistenceManager::FailLoad()
{
  if (ourInstance && ourInstance->myDirectoryRead)
    ourInstance->myLoadFailedFlag = true;
}

// Valid only between StartLoad and FinishLoad; afterwards it is false again, and the result of
// FinishLoad carries the outcome.
bool SYCO_PersistenceManager::HasLoadFailed()
{
  return ourInstance && ourInstance->myDirectoryRead && ourInstance->myLoadFailedFlag;
}

// Returns true when no load was open. Pointers are checked even if an object has already failed
// the load, so their errors are logged as well.
bool SYCO_PersistenceManager::FinishLoad()
{
  KC_ASSERT(ourInstance);
  if (!ourInstance)
    return false;
  bool locResult = true;
  if (ourInstance->myDirectoryRead)
  {
    // The flag is copied before it is cleared, and the directory is gone before the pointers are
    // checked: IsLoading() is already false inside PostLoadValidatePointers.
    const bool locFailed = ourInstance->myLoadFailedFlag;
    ourInstance->myLoadFailedFlag = false;
    delete ourInstance->myDirectoryRead;
    ourInstance->myDirectoryRead = nullptr;
    KC_DEBUG("validating pointers...");
    KC_ListIterator<Database*> i(ourInstance->myDatabases);
    for (i.First(); !i.IsDone() && locResult; i.Next())
      locResult = i.CurrentItem()->PostLoadValidatePointers();
    if (locResult)
      KC_DEBUG("validated pointers");
    else
      KC_ERROR("failed to validate pointers");
    // The object that found the save damaged has logged why.
    if (locFailed)
    {
      KC_DEBUG("the save is damaged; the load failed");
      locResult = false;
    }
  }
  else
    KC_DEBUG("wasn't loading");
  KC_DEBUG("finished loading, current time is %f", KI_Time::ourCurrentTime);
  return locResult;
}

SYCO_PersistentBase* SYCO_PersistenceManager::FindInstance(const char* aTypeName, uint32_t aKey)
{
  KC_ASSERT(ourInstance);
  if (!ourInstance)
    return nullptr;
  KC_ListIterator<Database*> i(ourInstance->myDatabases);
  for (i.First(); !i.IsDone(); i.Next())
    if (SYCO_PersistentBase* locFound = i.CurrentItem()->FindInstance(aTypeName, aKey))
      return locFound;
  return nullptr;
}

// On failure the outputs stay unset and the pointer is logged. A null pointer ends up here too,
// since no instance has that address.
bool SYCO_PersistenceManager::FindObjectForCurrentPointer(const SYCO_PersistentBase* anObject,
                                                          const char*& anOutTypeName, uint32_t& anOutKey)
{
  KC_ASSERT(ourInstance);
  if (ourInstance)
  {
    KC_ListIterator<Database*> i(ourInstance->myDatabases);
    for (i.First(); !i.IsDone(); i.Next())
      if (i.CurrentItem()->FindObjectForPointer(anObject, anOutTypeName, anOutKey))
        return true;
  }
  KC_DEBUG("SYCO_PersistenceManager::FindObjectForCurrentPointer(): failed to find object for current pointer %p",
           (const void*)anObject);
  return false;
}

// Null outside a load as well as for a type the save does not hold. The result belongs to the read
// directory and dies with it in FinishLoad, so it must not be kept.
const SYCO_PersistenceDatabaseRead* SYCO_PersistenceManager::GetDatabaseRead(const char* aTypeName)
{
  KC_ASSERT(ourInstance);
  if (!ourInstance || !ourInstance->myDirectoryRead)
    return nullptr;
  return ourInstance->myDirectoryRead->FindDatabase(aTypeName);
}

// Asks every database, because an instance of any class may hold a pointer to the restored object.
// Outside a load it returns quietly, without an assert.
void SYCO_PersistenceManager::ResolvePointersTo(SYCO_PersistentBase* anObject, const char* aTypeName, uint32_t aKey)
{
  if (!ourInstance || !ourInstance->myDirectoryRead)
    return;
  KC_ListIterator<Database*> i(ourInstance->myDatabases);
  for (i.First(); !i.IsDone(); i.Next())
    i.CurrentItem()->ResolvePointersTo(anObject, aTypeName, aKey);
}
