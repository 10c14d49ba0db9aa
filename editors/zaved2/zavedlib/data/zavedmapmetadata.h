// The editor-only data of one map. This part holds what makes instance names
// unique: a counter per name base ("tank" for tank__12), so that numbers
// issued stay taken, and the collision fix that renames instances and wires
// whose names or Adler-32 name sums collide, listing what it changed in a
// debug file. The metadata document itself (load, save, camera positions) is
// still to come.
#pragma once

#include "kc_growingarray.h"
#include "kc_hashmap.h"
#include "kc_keytree.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>
#include <cstring>

class ZavedMapMetaData
{
public:
  // The named things of the map whose names must be unique: the instances of
  // the all-instances division, or the wires.
  class NamedObjects
  {
  public:
    virtual ~NamedObjects() {}
    virtual int GetCount() const = 0;
    virtual const char* GetName(int anIndex) const = 0;
    virtual void SetName(int anIndex, const char* aName) = 0;
    virtual KC_Vector3f GetPosition(int anIndex) const = 0;
  };

  struct RenameRecord
  {
    KC_String myNewName;
    KC_String myOldName;
    KC_Vector3f myPosition;
  };

  // Either list may be null (a map without wires, say).
  ZavedMapMetaData(NamedObjects* someInstances, NamedObjects* someWires);
  ~ZavedMapMetaData();
  ZavedMapMetaData(const ZavedMapMetaData&) = delete;
  ZavedMapMetaData& operator=(const ZavedMapMetaData&) = delete;

  void SetMapName(const char* aMapName) { myMapName = aMapName ? aMapName : ""; }

  // "<base>__<n>" with the next number no instance or wire carries; numbering
  // suffixes of the given name are stripped first (tank__12 counts as tank).
  KC_String GetUniqueInstanceName(const char* aBaseName);
  // Gives n back when it was the last number issued for the base.
  void ReleaseInstanceName(const char* aBaseName, int aNumber);
  // The next number of a base; -1 when the base has none.
  int GetNameCounter(const char* aBaseName) const;
  void SetNameCounter(const char* aBaseName, int aCounter);

  // Renames colliding instances and wires; false when it changed anything,
  // after writing "maps/<map>/AutoFixNameCollsions_Debug_<map>.txt" and
  // recording a warning that names it.
  bool AutoFixNameCollisions();
  const KC_GrowingArray<RenameRecord>& GetRenamedNames() const { return myRenamedNames; }

  // The base of a numbered name: tank__12, tank__3__4 and tank__ give tank.
  static KC_String GetNameBase(const char* aName);

private:
  // Name bases ordered by their bytes (KC_String alone would compare its
  // pointers).
  struct NameKey
  {
    KC_String myText;
    bool operator<(const NameKey& anOther) const { return strcmp(myText, anOther.myText) < 0; }
    bool operator==(const NameKey& anOther) const { return strcmp(myText, anOther.myText) == 0; }
  };

  int* FindCounter(const char* aBaseName) const;
  bool IsNameTaken(const char* aName) const;
  // Another object of either list than (aList, anIndex) carries the name.
  bool IsNameShared(const NamedObjects* aList, int anIndex, const char* aName) const;
  void FixNamesOf(NamedObjects* aList, bool anInstancesFlag);
  void Rename(NamedObjects* aList, int anIndex, const char* aNewName);
  bool WriteDebugFile(const char* aPath) const;

  NamedObjects* myInstances;
  NamedObjects* myWires;
  KC_String myMapName;
  KC_KeyTree<int*, NameKey> myNameCounters;
  // The Adler-32 sums seen by the collision fix, and while it runs the
  // number of objects carrying each name, so that a map of thousands of
  // names is checked in one pass.
  KC_HashMap<uint32_t, bool> myNameHashes;
  KC_HashMap<const char*, int>* myNameCounts;
  KC_GrowingArray<RenameRecord> myRenamedNames;
};
