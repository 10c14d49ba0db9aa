// What the commands need of the open map's editor world: its data, its
// placed objects and their collections, and the few world operations the
// commands start. The editor world implements it and installs itself while a
// map is open; without one, the commands that need it report the missing
// world and change nothing. Objects travel as the same opaque pointers the
// facade's selections hold.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

class MissionStats;
class VelmType;
class ZavedMap;

// An object of another kind than a collection that deleting the selection
// takes away, kept so that undo can put it back: its kind (the facade's
// object kinds), a copy of its Velm data (owned by whoever keeps the
// record), and what else it needs to stand where it stood: an add-on's prop
// and slot names, an intersection's place and yaw and model, a terrain
// extension's model file, direction and spec data.
struct ZavedDeletedObject
{
  int myKind = 0;
  VelmType* myCopy = nullptr;
  KC_String myOwner;
  KC_String mySlot;
  KC_Vector3f myPosition{0.0f, 0.0f, 0.0f};
  float myAngle = 0.0f;
  int myNumber = 0;
};

class ZavedCommandWorld
{
public:
  // Collection kinds the commands tell apart.
  enum
  {
    COLLECTION_PERIMETER_POINT = 5,
    COLLECTION_DEFENSIVE_FORTIFICATION = 6,
    COLLECTION_DROP_ZONE = 8,
  };

  virtual ~ZavedCommandWorld();

  // The world of the open map, or null.
  static ZavedCommandWorld* GetCurrent() { return ourCurrent; }
  static void SetCurrent(ZavedCommandWorld* aWorld) { ourCurrent = aWorld; }

  // ---- The map's data --------------------------------------------------------------
  virtual VelmType* GetMapData() = 0;
  virtual VelmType* GetMetadataVelm() = 0;
  virtual ZavedMap* GetLogicalMap() = 0;
  // Height-map samples per axis (513 for a map).
  virtual int GetHeightmapSize() const = 0;

  // ---- Collections and instances ----------------------------------------------------------
  // Every collection of every division, in list order.
  virtual void GetAllCollections(KC_GrowingArray<void*>& anOut) = 0;
  // Every instance of every kind and division, in list order.
  virtual void GetAllInstances(KC_GrowingArray<void*>& anOut) = 0;
  // The instances of the selected collections, in selection order.
  virtual void GetSelectedInstances(KC_GrowingArray<void*>& anOut) = 0;
  virtual VelmType* GetCollectionVelm(void* aCollection) = 0;
  virtual int GetCollectionType(void* aCollection) = 0;
  // The instance division the collection lives in (0 multiplayer, 1 single
  // player).
  virtual int GetCollectionDivision(void* aCollection) = 0;
  virtual bool IsCollectionLocked(void* aCollection) = 0;
  virtual void SetCollectionLocked(void* aCollection, bool aLockedFlag) = 0;
  virtual void GetCollectionInstances(void* aCollection, KC_GrowingArray<void*>& anOut) = 0;
  // The collections of the fortifications attached to a perimeter point.
  virtual void GetAttachedFortificationCollections(void* aPerimeterPoint, KC_GrowingArray<void*>& anOut) = 0;
  // Whether a fortification collection is attached to a perimeter point.
  virtual bool IsFortificationAttached(void* aCollection) = 0;
  virtual VelmType* GetInstanceVelm(void* anInstance) = 0;
  virtual void* FindInstanceByName(const char* aName) = 0;
  virtual void SetParent(void* anInstance, void* aParent) = 0;
  virtual void SetGrandParent(void* anInstance, void* aGrandParent) = 0;
  // A new collection (and its instances) from the Velm data, a copy of it
  // when aCopyFlag is set, in that division; null on failure.
  virtual void* CreateInstanceCollection(VelmType* aVelm, bool aCopyFlag, int aDivision) = 0;
  // Snaps the instances of the division that lie in the rectangle; true when
  // any moved.
  virtual bool SnapToGround(int aDivision, float aMinX, float aMinZ, float aMaxX, float aMaxZ) = 0;
  // Deletes the selected objects of that kind where allowed (never locked
  // collections or drop zones, a fortification only when it is attached to
  // no perimeter point); true when anything went.
  virtual bool DeleteSelectedObjects(int aKind) = 0;
  // The collections a collection takes with it when it is deleted (a
  // command point's perimeter points, of every division), in list order.
  // Worlds whose collections have no dependants add none.
  virtual void GetDependantCollections(void* aCollection, KC_GrowingArray<void*>& anOut) {}
  // What deleting the selection takes away besides the collections: the
  // selected add-ons, wires, roads (not locked ones), intersections and
  // terrain extensions, and the wires hanging on the props that go; the
  // copies are the caller's. Worlds without such objects add none.
  virtual void GetDeletedObjects(KC_GrowingArray<ZavedDeletedObject>& anOut) {}
  // Puts a kept object back (a wire that lost points takes the kept ones
  // again); false when it cannot be made again.
  virtual bool RestoreObject(const ZavedDeletedObject& aRecord) { return false; }
  // For a selected collection of exactly one prop: the prop type's name and
  // its visual model's path; false otherwise.
  virtual bool GetSinglePropOf(void* aCollection, KC_String& aTypeName, KC_String& aVisualModel) = 0;

  // The prop type of a prop instance (its "myType" in the world's database),
  // null for other instances.
  virtual VelmType* GetPropTypeOf(void* anInstance) = 0;
  virtual KC_Vector3f GetInstancePosition(void* anInstance) = 0;
  // Shows or hides the status arrows above the prop and agent instances; the
  // models themselves stay.
  virtual void SetStatusArrowsVisible(bool aVisibleFlag) = 0;

  // ---- Gameplay -----------------------------------------------------------------------
  virtual MissionStats* GetMissionStats() = 0;
  // The command point instances of the common division, in list order.
  virtual void GetCommandPoints(KC_GrowingArray<void*>& anOut) = 0;
  // {x0, z0, x1, z1} in world units.
  virtual void GetPlayableArea(float (&aRect)[4]) = 0;
  // The bounding rectangle of the perimeter points whose parent it is.
  virtual void GetCommandPointArea(void* aCommandPoint, float (&aRect)[4]) = 0;
  // The world's Velm instance "mySinglePlayerData", or null.
  virtual VelmType* GetSinglePlayerData() = 0;

  // ---- World operations -----------------------------------------------------------------
  virtual void ReloadAllRoads() = 0;
  // Reloads the ground texture tiles of the rectangle (end exclusive) and
  // the map's other terrain textures after their files changed.
  virtual void ReloadTiles(int anX0, int aY0, int anX1, int aY1) = 0;
  virtual void ReloadMapTextures() = 0;
  // Ground height at x, z: the map inside it, the surround outside.
  virtual float GetGroundHeight(float anX, float aZ) = 0;
  // A 512 x 512 8-bit top-down coverage of the whole play area, of the props
  // alone or of the buildings alone, saved to aPath.
  virtual bool SaveTopDownMap(const char* aPath, bool aBuildingsFlag) = 0;
  // The path map of the playable area: 513 x 513 8-bit pixels, 255 where
  // units can go; null when it cannot be built. Owned by the world.
  virtual const unsigned char* BuildPathMap() = 0;

protected:
  ZavedCommandWorld() {}

private:
  ZavedCommandWorld(const ZavedCommandWorld&) = delete;
  ZavedCommandWorld& operator=(const ZavedCommandWorld&) = delete;

  static ZavedCommandWorld* ourCurrent;
};

// Logs and records that aName (a command) found no world of an open map.
void ZavedReportMissingWorld(const char* aName);
