// The editor-only data of one map: the metadata document
// "<maps>/<map>/metadata/<map>_zaved_metadata.velm" with its root instance
// "myZavedMetaData" and the name bases, the camera positions collected for
// bug reports, and what makes instance names unique: a counter per name base
// ("tank" for tank__12), so that numbers issued stay taken, and the collision
// fix that renames instances and wires whose names or Adler-32 name sums
// collide, listing what it changed in a debug file.
#pragma once

#include "kc_growingarray.h"
#include "kc_keytree.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "velmnamespace.h"
#include "velmtypemanager.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class EDC_IProgress;
class GuiDispatcher;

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
    // What the user interface is told about when the object was renamed:
    // an instance's Velm data (null: the index is not told apart).
    virtual void* GetEventObject(int anIndex) const { return nullptr; }
    // Called once the collision fix has gone over every object, whether it
    // renamed any or not (the wires' container is made again from the map
    // data).
    virtual void NamesFixed() {}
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
  // The folder of all maps and the metadata type file: the configuration's
  // "myMapBaseDir" and "myMetadataTypeFile" unless set here.
  void SetMapBaseDir(const char* aFolder) { myMapBaseDir = aFolder ? aFolder : ""; }
  void SetMetadataTypeFile(const char* aPath) { myMetadataTypeFile = aPath ? aPath : ""; }
  // Where the collision fix tells the user interface of each renamed
  // instance (event 30 with its data) and wire (event 62 with its new
  // name); null tells no one.
  void SetDispatcher(GuiDispatcher* aDispatcher) { myDispatcher = aDispatcher; }
  // The sub-task bar a load reports on (null: none).
  void SetProgress(EDC_IProgress* aProgress) { myProgress = aProgress; }

  // A fresh document for a new map from the configuration's prototype
  // "myZavedMetaDataPrototype"; false (logged) when there is none.
  bool InitNewMetaData(const char* aMapName);
  // The same from a prototype of the caller's (tools without a configuration).
  bool InitNewMetaData(const char* aMapName, VelmType* aPrototype);
  bool RenameMap(const char* aMapName);
  // Loads the document of an existing map; false (with a problem) when it is
  // missing, does not compile or lacks its name bases.
  bool InitMetaDataFromPath(const char* aPath);
  // Writes the document (creating it when missing) and the camera positions;
  // a failed write keeps the old file and records a problem.
  bool SaveMetaData();
  VelmType* GetMetadataVelm() { return myNameSpace.FindInstance("myZavedMetaData", false); }
  VelmType* GetCamPosDebugInfoList() { return myCamPosNameSpace.FindInstance("myCameraPosDebugInfoList", false); }
  bool InitCamPosDebugInfo();
  bool SaveCamPosDebugInfo();
  const KC_String& GetPath() const { return myPath; }

  // The three drop-zone pattern numbers, copied in on load and out on save.
  int myDropZonePatterns[3] = {0, 0, 0};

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
  // Name bases ordered by their bytes. A key views its text: a kept base's
  // lies in the metadata's key blocks, a looked-up one is the caller's.
  struct NameKey
  {
    const char* myView = "";
    const char* GetText() const { return myView; }
    bool operator<(const NameKey& anOther) const { return strcmp(myView, anOther.myView) < 0; }
    bool operator==(const NameKey& anOther) const { return strcmp(myView, anOther.myView) == 0; }
  };

  // The collision fix's tables: the number of objects carrying each name and
  // the Adler-32 sums seen, so that a map of thousands of names is checked in
  // one pass.
  class FixTables;

  // The length of a name's base (GetNameBase) without copying it.
  static int GetNameBaseLength(const char* aName);
  // GetUniqueInstanceName written into aCandidate, whose text it returns:
  // the fix reuses one buffer for all its renames.
  const char* MakeUniqueName(const char* aName, std::string& aCandidate);
  int* FindCounter(const char* aBaseName) const;
  // A copy of the text in the key blocks; null when memory runs out.
  const char* KeepKeyText(const char* aText);
  // A new counter of a base that has none; null when memory runs out.
  int* AddCounter(const char* aBaseName, int aCounter);
  bool IsNameTaken(const char* aName) const;
  // Another object of either list than (aList, anIndex) carries the name.
  bool IsNameShared(const NamedObjects* aList, int anIndex, const char* aName) const;
  // aFirstObject: the list's first object among all the fix counted.
  void FixNamesOf(NamedObjects* aList, bool anInstancesFlag, size_t aFirstObject);
  // False when the list kept the old name.
  bool Rename(NamedObjects* aList, int anIndex, const char* aNewName);
  // Notes the rename for its record (made when the fix ends) and tells the
  // user interface.
  void AddRenameRecord(const char* anOldName, NamedObjects* aList, int anIndex, bool anInstancesFlag);
  // The debug file and the warning after a fix; false when it renamed.
  bool ReportRenames();
  bool WriteDebugFile(const char* aPath) const;
  void SetNamesAndPath(const char* aMapName);
  bool FillNameBases(VelmType* aNameBases);
  KC_String GetCamPosPath() const;

  KC_String myPath;
  KC_String myMapBaseDir;
  KC_String myMetadataTypeFile;
  VelmNameSpace myNameSpace;
  VelmType* myMetaData;
  VelmTypeManager myTypeManager;
  VelmNameSpace myCamPosNameSpace;
  NamedObjects* myInstances;
  NamedObjects* myWires;
  GuiDispatcher* myDispatcher = nullptr;
  EDC_IProgress* myProgress = nullptr;
  KC_String myMapName;
  // The counters and their bases' texts are the metadata's own, kept in
  // blocks (a new base costs the tree its node alone) until it goes.
  KC_KeyTree<int*, NameKey> myNameCounters;
  std::deque<int> myCounterPool;
  std::vector<std::unique_ptr<char[]>> myKeyBlocks;
  size_t myKeyBlockFree = 0;
  // Only while the collision fix runs.
  FixTables* myFixTables;
  KC_GrowingArray<RenameRecord> myRenamedNames;
};
