/*
 * Carries a persistent object from registration through saving and loading to removal.
 * Registration links the object into its class's database and counts its key; the Add functions
 * then gather owned members over its fields. Saving hands those members to the write lump of the
 * object's key, and loading finds the read lump of the same key and lets each member restore
 * itself. The instance list, key counts and pointer-holder count in the database are shared by the
 * whole class, so registering and unregistering must stay in balance.
 */
#include "syco_persistent.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"

#include <new>

SYCO_PersistentBase::SYCO_PersistentBase(uint32_t aKey)
  : myKey(aKey), myNextInstance(nullptr), myDatabase(nullptr), myHasPointerMembers(false)
{
}

SYCO_PersistentBase::~SYCO_PersistentBase()
{
  // SYCO_Persistent's destructor runs first and empties the list through UnregisterInstance, so
  // members are normally gone by now.
  for (int i = myMembers.Count() - 1; i >= 0; --i)
    delete myMembers[i];
  myMembers.Realloc(0);
}

bool SYCO_PersistentBase::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  return true;
}

bool SYCO_PersistentBase::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  KC_DEBUG("%s::CreateDynamicMember(): warning, unhandled dynamic member (type: %s, key: %d)", GetTypeName(),
           aMember.myTypeName.GetString(), (int)aMember.myKey);
  // True lets loading go on past a dynamic member the class doesn't handle; false would stop
  // LoadMembers and make LoadMembersWhole fail the load.
  return true;
}

uint32_t SYCO_PersistentBase::GetValidKey(SYCO_PersistentBase* aFirstInstance, uint32_t aRequestedKey,
                                          const char* aTypeName)
{
  if (aRequestedKey != 0)
  {
    for (SYCO_PersistentBase* o = aFirstInstance; o; o = o->myNextInstance)
    {
      if (o->myKey == aRequestedKey)
      {
        KC_ERROR("SYCO_Persistent<%s>::GetValidKey(): invalid key value (%d) supplied by client", aTypeName,
                 (int)aRequestedKey);
        KC_ASSERT(0 && "SYCO_Persistent::GetValidKey(): invalid key value supplied by client");
      }
    }
    return aRequestedKey;
  }
  // Gaps are not reused: keys 2, 5, 3 take locKey from 1 to 3, then 6, where it stays. Zero is
  // never a starting value because a request of 0 means "assign one".
  uint32_t locKey = 1;
  for (SYCO_PersistentBase* o = aFirstInstance; o; o = o->myNextInstance)
    if (locKey <= o->myKey)
      locKey = o->myKey + 1;
  return locKey;
}

uint32_t SYCO_PersistentBase::GetValidKey(SYCO_PersistenceManager::Database& aDatabase, uint32_t aRequestedKey)
{
  if (aRequestedKey != 0)
  {
    if (aDatabase.myKeyCounts.count(aRequestedKey))
    {
      KC_ERROR("SYCO_Persistent<%s>::GetValidKey(): invalid key value (%d) supplied by client", aDatabase.myTypeName,
               (int)aRequestedKey);
      KC_ASSERT(0 && "SYCO_Persistent::GetValidKey(): invalid key value supplied by client");
    }
    return aRequestedKey;
  }
  // The counts are ordered by key, so the last entry holds the largest: keys 2, 3 and 5 give 6
  // without walking the instances.
  return aDatabase.myKeyCounts.empty() ? 1 : aDatabase.myKeyCounts.rbegin()->first + 1;
}

// Must run before any member is added: it sets up the member list, and AddPointerMemberImpl counts
// the object only once myDatabase is set.
void SYCO_PersistentBase::RegisterInstance(SYCO_PersistenceManager::Database& aDatabase)
{
  myMembers.Init(16, 16, false);
  myNextInstance = nullptr;
  myDatabase = &aDatabase;
  if (!aDatabase.myFirstInstance)
    aDatabase.myFirstInstance = this;
  else
  {
    SYCO_PersistentBase* locLast = aDatabase.myLastInstance;
    // The last instance is known; a list changed from outside is walked.
    if (!locLast || locLast->myNextInstance)
    {
      locLast = aDatabase.myFirstInstance;
      while (locLast->myNextInstance)
        locLast = locLast->myNextInstance;
    }
    locLast->myNextInstance = this;
  }
  aDatabase.myLastInstance = this;
  // A count rather than a flag, so a key held by two instances stays in use until both have gone.
  ++aDatabase.myKeyCounts[myKey];
  // Comes last, when key and list links are in place. T's own constructor hasn't run yet, so only
  // the object's address is ready for use, not its fields.
  SYCO_PersistenceManager::ResolvePointersTo(this, GetTypeName(), myKey);
}

void SYCO_PersistentBase::UnregisterInstance(SYCO_PersistenceManager::Database& aDatabase)
{
  for (int i = myMembers.Count() - 1; i >= 0; --i)
    delete myMembers[i];
  myMembers.RemoveAll();
  // Takes back the single count made for this object, however many pointer members it had.
  if (myHasPointerMembers)
  {
    --aDatabase.myPointerHolders;
    myHasPointerMembers = false;
  }
  bool locFound = false;
  SYCO_PersistentBase* locBefore = nullptr;
  if (aDatabase.myFirstInstance == this)
  {
    aDatabase.myFirstInstance = myNextInstance;
    locFound = true;
  }
  else
  {
    for (SYCO_PersistentBase* o = aDatabase.myFirstInstance; o; o = o->myNextInstance)
    {
      if (o->myNextInstance == this)
      {
        o->myNextInstance = myNextInstance;
        locBefore = o;
        locFound = true;
        break;
      }
    }
  }
  if (!locFound)
  {
    KC_ASSERT(0 && "SYCO_PersistentBase::UnregisterInstance(): object not in its class's list");
    return;
  }
  // locBefore is null when the object was first in the list; being last as well, it was the only
  // one, so the list ends up empty. Removing C from A, B, C makes B the last.
  if (aDatabase.myLastInstance == this)
    aDatabase.myLastInstance = locBefore;
  myNextInstance = nullptr;
  auto locCount = aDatabase.myKeyCounts.find(myKey);
  if (locCount != aDatabase.myKeyCounts.end() && --locCount->second <= 0)
    aDatabase.myKeyCounts.erase(locCount);
}

void SYCO_PersistentBase::AddMember(SYCO_PersistentMember* aMember)
{
  // Takes ownership: a member the list can't take is deleted here. Null arrives when the callers'
  // non-throwing new runs out of memory.
  SYCO_PersistentMember* m = aMember;
  KC_ASSERT(m);
  if (m && !myMembers.Add(m))
    delete m;
}

void SYCO_PersistentBase::AddMemoryMember(const char* aName, void* anAddress, uint32_t aSize)
{
  AddMember(new (std::nothrow) SYCO_PersistentMemoryMember(aName, anAddress, aSize));
}

void SYCO_PersistentBase::AddStringMember(const char* aName, KC_String& aField)
{
  AddMember(new (std::nothrow) SYCO_PersistentStringMember(aName, aField));
}

void SYCO_PersistentBase::AddLocStringMember(const char* aName, KC_Str<KC_LocChar, 0>& aField)
{
  AddMember(new (std::nothrow) SYCO_PersistentLocStringMember(aName, aField));
}

void SYCO_PersistentBase::AddPointerMemberImpl(const char* aName, SYCO_PersistentBase** aPointer)
{
  // Only the first pointer member raises the count, so it counts objects, not pointers.
  // PostLoadValidatePointers relies on the same flag to skip objects without any.
  if (!myHasPointerMembers && myDatabase)
  {
    myHasPointerMembers = true;
    ++myDatabase->myPointerHolders;
  }
  AddMember(new (std::nothrow) SYCO_PersistentPointerMember(aName, aPointer));
}

void SYCO_PersistentBase::AddTimeMember(const char* aName, float& aField)
{
  AddMember(new (std::nothrow) SYCO_PersistentTimeMember(aName, aField));
}

void SYCO_PersistentBase::ResolvePointersTo(SYCO_PersistentBase* anObject, const char* aTypeName, uint32_t aKey)
{
  for (int i = 0; i < myMembers.Count(); ++i)
    myMembers[i]->ResolvePointer(anObject, aTypeName, aKey);
}

bool SYCO_PersistentBase::PreSaveValidatePointers()
{
  bool locResult = true;
  // Goes on after a failure so that every missing target is logged, not just the first.
  for (int i = 0; i < myMembers.Count(); ++i)
  {
    if (!myMembers[i]->PreSaveValidatePointer(GetTypeName(), myKey))
    {
      KC_ERROR("%s[%d].%s had no pointer target.", GetTypeName(), (int)myKey, myMembers[i]->myName.GetString());
      locResult = false;
    }
  }
  return locResult;
}

bool SYCO_PersistentBase::PostLoadValidatePointers()
{
  if (!myHasPointerMembers)
    return true;
  for (int i = 0; i < myMembers.Count(); ++i)
    if (!myMembers[i]->PostLoadValidatePointer(GetTypeName(), myKey))
      return false;
  return true;
}

bool SYCO_PersistentBase::LoadMembersWhole()
{
  if (!SYCO_PersistenceManager::Exists() || !SYCO_PersistenceManager::IsLoading())
    return true;
  if (SYCO_PersistenceManager::HasLoadFailed())
    return false;
  const SYCO_PersistenceDatabaseRead* locDatabase = SYCO_PersistenceManager::GetDatabaseRead(GetTypeName());
  // FindStoredLump leaves the lump's record lists unfilled, as members restore straight from the
  // stored records.
  const SYCO_PersistenceDatabaseReadLump* locLump = locDatabase ? locDatabase->FindStoredLump(myKey) : nullptr;
  if (!locLump)
    return true;
  // Members come before dynamic members, so CreateDynamicMember can use the restored fields.
  for (int i = 0; i < myMembers.Count(); ++i)
    myMembers[i]->Load(*locLump);
  for (int i = 0; i < locLump->myDynamicMembers.Count(); ++i)
    if (!CreateDynamicMember(*locLump->myDynamicMembers[i]))
    {
      SYCO_PersistenceManager::FailLoad();
      return false;
    }
  return true;
}

bool SYCO_PersistentBase::SaveMembers(SYCO_PersistenceDatabaseWrite& aDatabase)
{
  SYCO_PersistenceDatabaseWriteLump* locLump = aDatabase.GetLump(myKey);
  if (!locLump)
  {
    KC_ERROR("%s::SaveMembers(): failed to open lump %d for writing", GetTypeName(), (int)myKey);
    return false;
  }
  // Members are added in registration order. Loading asks for them in that order too, which suits
  // the read lump's shortcut of trying the next record first.
  for (int i = 0; i < myMembers.Count(); ++i)
    if (!locLump->AddMember(myMembers[i]))
      return false;
  if (!PersistDynamicMembers(*locLump))
  {
    KC_ERROR("%s::SaveMembers(): PersistDynamicMembers() failed for instance %d of type '%s'", GetTypeName(),
             (int)myKey, GetTypeName());
    return false;
  }
  return true;
}

bool SYCO_PersistentBase::LoadMembers()
{
  // The same constructor runs for objects made outside a load; they keep their initial values and
  // this counts as success.
  if (!SYCO_PersistenceManager::Exists() || !SYCO_PersistenceManager::IsLoading())
    return true;
  const SYCO_PersistenceDatabaseRead* locDatabase = SYCO_PersistenceManager::GetDatabaseRead(GetTypeName());
  if (!locDatabase)
  {
    KC_DEBUG("%s::LoadMembers(): not setup for loading", GetTypeName());
    KC_ASSERT(myMembers.Count() == 0);
    return true;
  }
  const SYCO_PersistenceDatabaseReadLump* locLump = locDatabase->FindStoredLump(myKey);
  if (!locLump)
    return true;
  for (int i = 0; i < myMembers.Count(); ++i)
    myMembers[i]->Load(*locLump);
  for (int i = 0; i < locLump->myDynamicMembers.Count(); ++i)
  {
    const SYCO_PersistentDynamicMember* locMember = locLump->myDynamicMembers[i];
    // A refusal stops the remaining dynamic members but, unlike in LoadMembersWhole, doesn't call
    // FailLoad; the caller gets only the false.
    if (!CreateDynamicMember(*locMember))
    {
      KC_ERROR("%s::LoadMembers(): failed to created dynamic member (type: %s, key: %d)", GetTypeName(),
               locMember->myTypeName.GetString(), (int)locMember->myKey);
      return false;
    }
  }
  return true;
}
