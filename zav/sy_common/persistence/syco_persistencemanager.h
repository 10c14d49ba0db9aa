// The persistence of game objects into save games: one database per
// persistent class (the registry of its live instances), kept in the order
// the classes registered, and the two cycles that walk them. Saving checks
// every persistent pointer, gathers the objects' registered members into a
// write structure and writes it; loading reads a whole stream into memory,
// lets the game re-create its objects (each restores itself and links the
// pointers to it), then drops the stream and checks every pointer.
#pragma once

#include "kc_list.h"

#include <cstdint>
#include <map>

class KF_File;
class SYCO_PersistenceDatabaseRead;
class SYCO_PersistenceDirectoryRead;
class SYCO_PersistenceDirectoryWrite;
class SYCO_PersistentBase;

class SYCO_PersistenceManager
{
public:
  // The registry of one persistent class: its name (the database's identity
  // in a save) and its singly linked list of live instances.
  class Database
  {
  public:
    explicit Database(const char* aTypeName)
      : myTypeName(aTypeName), myFirstInstance(nullptr), myLastInstance(nullptr), myPointerHolders(0)
    {
    }
    virtual ~Database() {}
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool PreSaveValidatePointers();
    bool Save(SYCO_PersistenceDirectoryWrite& aDirectory);
    void ResolvePointersTo(SYCO_PersistentBase* anObject, const char* aTypeName, uint32_t aKey);
    bool PostLoadValidatePointers();
    SYCO_PersistentBase* FindInstance(const char* aTypeName, uint32_t aKey) const;
    bool FindObjectForPointer(const SYCO_PersistentBase* anObject, const char*& anOutTypeName,
                              uint32_t& anOutKey) const;
    int GetInstanceCount() const;
    // Deletes every instance (each unlinks itself in its destructor).
    void DeleteAllInstances();

    const char* myTypeName;
    SYCO_PersistentBase* myFirstInstance;
    // Kept by the instances as they come and go, so that creating one costs
    // the same however many exist: the list's last instance, how many
    // instances use each key, and how many hold pointer members (only those
    // can take a pointer resolved while a save loads).
    SYCO_PersistentBase* myLastInstance;
    std::map<uint32_t, int> myKeyCounts;
    int myPointerHolders;
  };

  // The first database creates the manager; removing the last deletes it.
  static void AddDatabase(Database* aDatabase);
  static void RemoveDatabase(Database* aDatabase);
  static SYCO_PersistenceManager* GetInstance();
  static bool Exists() { return ourInstance != nullptr; }
  static bool IsLoading();

  // aSaveGamePath names the save in log lines only. The file is positioned
  // where the persistence data starts.
  static bool Save(const char* aSaveGamePath, KF_File& aFile);
  static bool StartLoad(const char* aSaveGamePath, KF_File& aFile);
  // False also when an object failed the load (FailLoad) since StartLoad.
  static bool FinishLoad();
  // An object found the save damaged: the load as a whole fails, and the
  // objects that restore whole (SYCO_PersistentBase::LoadMembersWhole)
  // restore nothing more from it.
  static void FailLoad();
  static bool HasLoadFailed();

  static SYCO_PersistentBase* FindInstance(const char* aTypeName, uint32_t aKey);
  static bool FindObjectForCurrentPointer(const SYCO_PersistentBase* anObject, const char*& anOutTypeName,
                                          uint32_t& anOutKey);
  static const SYCO_PersistenceDatabaseRead* GetDatabaseRead(const char* aTypeName);
  static void ResolvePointersTo(SYCO_PersistentBase* anObject, const char* aTypeName, uint32_t aKey);

  int GetNumDatabases() const { return myDatabases.Count(); }

private:
  SYCO_PersistenceManager();
  ~SYCO_PersistenceManager();
  SYCO_PersistenceManager(const SYCO_PersistenceManager&) = delete;
  SYCO_PersistenceManager& operator=(const SYCO_PersistenceManager&) = delete;

  KC_List<Database*> myDatabases;
  SYCO_PersistenceDirectoryRead* myDirectoryRead;
  bool myLoadFailedFlag = false;

  static SYCO_PersistenceManager* ourInstance;
};
