// What the editor world asks of the map's instance container: loading the
// placed objects from the map documents, creating instances and collections,
// listing them by kind and division, deleting them and writing them back. The
// container itself (instances, collections, divisions, their tools) is its
// own library; the world reaches it only through this interface, and a world
// without one simply has no placed objects.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

class Instance;
class InstanceCollection;
class VelmType;
class ZavedDatabase;
class ZavedWorld;

class ZavedInstanceHost
{
public:
  // Collection kinds and divisions the world uses.
  enum
  {
    KIND_PROP = 0,
    KIND_PERIMETER_POINT = 5,
    KIND_DROP_ZONE = 8,
    DIVISION_COMMON = 0,
    DIVISION_SINGLE_PLAYER = 1,
    DIVISION_CINEMATICS = 2,
    DIVISION_ALL = 3,
  };

  virtual ~ZavedInstanceHost() {}

  // The map data's "myInstanceData" and the two companion documents'
  // instance data (either may be null).
  virtual bool Load(ZavedWorld* aWorld, VelmType* anInstanceData, VelmType* aSinglePlayerData,
                    VelmType* aCinematicsData) = 0;
  // Null when the container refuses the data. aMoveToCommonOut is set when
  // the instance would have to move to the common division.
  virtual Instance* CreateInstance(ZavedWorld* aWorld, VelmType* aData, bool aCloneFlag, int aPlacementA,
                                   bool& aMoveToCommonOut, int aPlacementB) = 0;
  virtual VelmType* GetVelmInstance(Instance* anInstance) = 0;
  // False when the division's data lists do not take the instance's data
  // (the map's types do not allow it there): the data is then held by no
  // document, and the caller discards the instance.
  virtual bool AddDataInstance(Instance* anInstance, int aDivision) = 0;
  // An instance just made whose data could not be filed leaves every list
  // and is deleted; its Velm data stays the caller's.
  virtual void DiscardInstance(Instance* anInstance) = 0;
  virtual void RefreshDerivedData() = 0;
  virtual InstanceCollection* CreateInstanceCollection(const char* aName, bool aCloneFlag, int aDivision,
                                                       VelmType* aData) = 0;
  virtual bool AddInstance(InstanceCollection* aCollection, Instance* anInstance) = 0;
  // Adds an instance at a position and rotation relative to the focus.
  virtual bool GroupInstance(InstanceCollection* aCollection, Instance* anInstance, const KC_Vector3f& aPosition,
                             const KC_Vector3f& aRotation) = 0;
  virtual void SetMidPosition(InstanceCollection* aCollection, const KC_Vector3f& aPosition) = 0;
  virtual void SetHeading(InstanceCollection* aCollection, float aHeading) = 0;
  virtual void GetInstancesOfType(int aKind, int aDivision, KC_GrowingArray<InstanceCollection*>& anOut) = 0;
  // False for null or a collection in no division.
  virtual bool DeleteInstanceCollection(InstanceCollection* aCollection) = 0;
  // Writes every instance back into the Velm data.
  virtual bool Save() = 0;

  // Per-frame work, ground snapping after a height change, wire attachments
  // of the props, fortifications of perimeter points (aKind -1: all), and
  // the props hidden while the overview maps are rendered.
  virtual void Update() {}
  virtual void PutInstancesOnGround(const KC_Vector3f& aMin, const KC_Vector3f& aMax) {}
  virtual void UpdateWireAttachments() {}
  virtual void DropFortifications(int aKind) {}
  virtual bool HasInstanceNamed(const char* aName) { return false; }
  virtual void SetDontDrawPropsHidden(bool aHiddenFlag) {}
};

// Makes the container of a world; installed by the library that provides it.
typedef ZavedInstanceHost* (*ZavedInstanceHostFactory)(ZavedDatabase* aDatabase, VelmType* aConfig);
