// Persistent objects: a class T whose state goes into save games derives
// from SYCO_Persistent<T>; it registers named members over its own fields in
// its constructor and ends the constructor with LoadMembers, which restores
// them while a save is loading. Each class has one registry of its live
// instances, SYCO_PersistentInstanceManager<T>, declared in T's header with
// SYCO_DECLARE_PERSISTENT(T) and defined in one source file with
// SYCO_DEFINE_PERSISTENT(T), which registers it before main runs.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "syco_persistencemanager.h"

#include <cstdint>

class SYCO_PersistenceDatabaseWrite;
class SYCO_PersistenceDatabaseWriteLump;
class SYCO_PersistentDynamicMember;
class SYCO_PersistentMember;

class SYCO_PersistentBase
{
public:
  virtual ~SYCO_PersistentBase();
  SYCO_PersistentBase(const SYCO_PersistentBase&) = delete;
  SYCO_PersistentBase& operator=(const SYCO_PersistentBase&) = delete;

  virtual const char* GetTypeName() const = 0;
  // Adds the object's dynamic members to the lump being written.
  virtual bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump);
  // Re-creates what one loaded dynamic member describes; the default logs.
  virtual bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember);

  uint32_t GetKey() const { return myKey; }
  SYCO_PersistentBase* GetNextInstance() const { return myNextInstance; }

  // One more than the largest key in use (1 for the first instance), or the
  // requested key, which must not be in use.
  static uint32_t GetValidKey(SYCO_PersistentBase* aFirstInstance, uint32_t aRequestedKey, const char* aTypeName);
  // The same from the class's key counts.
  static uint32_t GetValidKey(SYCO_PersistenceManager::Database& aDatabase, uint32_t aRequestedKey);

  bool LoadMembers();
  // LoadMembers for an object that comes back whole or not at all: the
  // first saved dynamic member the object refuses (CreateDynamicMember logs
  // why) fails the load (SYCO_PersistenceManager::FailLoad) and the answer
  // is false; the caller then drops what it restored. After a failed load
  // nothing is restored and nothing more is logged, so a damaged save
  // reports one error.
  bool LoadMembersWhole();
  bool SaveMembers(SYCO_PersistenceDatabaseWrite& aDatabase);
  bool PreSaveValidatePointers();
  bool PostLoadValidatePointers();
  void ResolvePointersTo(SYCO_PersistentBase* anObject, const char* aTypeName, uint32_t aKey);
  int GetNumMembers() const { return myMembers.Count(); }

protected:
  explicit SYCO_PersistentBase(uint32_t aKey);

  void AddMemoryMember(const char* aName, void* anAddress, uint32_t aSize);
  void AddStringMember(const char* aName, KC_String& aField);
  void AddLocStringMember(const char* aName, KC_Str<KC_LocChar, 0>& aField);
  // aPointer holds a pointer to a persistent object (of any class) or null.
  template <class P>
  void AddPointerMember(const char* aName, P*& aPointer)
  {
    static_assert(sizeof(P*) == sizeof(SYCO_PersistentBase*), "pointer members hold object pointers");
    AddPointerMemberImpl(aName, reinterpret_cast<SYCO_PersistentBase**>(&aPointer));
  }
  // A game time in seconds, stored relative to the time of saving.
  void AddTimeMember(const char* aName, float& aField);

  void RegisterInstance(SYCO_PersistenceManager::Database& aDatabase);
  void UnregisterInstance(SYCO_PersistenceManager::Database& aDatabase);

private:
  friend class SYCO_PersistenceManager;
  void AddPointerMemberImpl(const char* aName, SYCO_PersistentBase** aPointer);
  void AddMember(SYCO_PersistentMember* aMember);

  KC_GrowingArray<SYCO_PersistentMember*> myMembers;
  uint32_t myKey;
  SYCO_PersistentBase* myNextInstance;
  SYCO_PersistenceManager::Database* myDatabase;
  bool myHasPointerMembers;
};

// The registry of class T's instances: one global object per class.
template <class T>
class SYCO_PersistentInstanceManager : public SYCO_PersistenceManager::Database
{
public:
  explicit SYCO_PersistentInstanceManager(const char* aTypeName) : Database(aTypeName)
  {
    SYCO_PersistenceManager::AddDatabase(this);
  }
  ~SYCO_PersistentInstanceManager() override
  {
    DeleteAllInstances();
    SYCO_PersistenceManager::RemoveDatabase(this);
  }
  static SYCO_PersistentInstanceManager ourInstance;
};

template <class T>
class SYCO_Persistent : public SYCO_PersistentBase
{
public:
  // A requested key of 0 assigns the next free key.
  explicit SYCO_Persistent(uint32_t aRequestedKey = 0)
    : SYCO_PersistentBase(GetValidKey(GetDatabase(), aRequestedKey))
  {
    RegisterInstance(GetDatabase());
  }
  ~SYCO_Persistent() override { UnregisterInstance(GetDatabase()); }

  const char* GetTypeName() const override { return GetDatabase().myTypeName; }
  static SYCO_PersistenceManager::Database& GetDatabase() { return SYCO_PersistentInstanceManager<T>::ourInstance; }
};

#define SYCO_DECLARE_PERSISTENT(T) \
  template <>                      \
  SYCO_PersistentInstanceManager<T> SYCO_PersistentInstanceManager<T>::ourInstance;
#define SYCO_DEFINE_PERSISTENT(T) \
  template <>                     \
  SYCO_PersistentInstanceManager<T> SYCO_PersistentInstanceManager<T>::ourInstance(#T);
