// One partition of a map's placed objects: typed lists of its instances and
// collections, the binding to one map document's Velm instance lists (and to
// the metadata's group list), and the per-division loops of drawing,
// picking, rubber-band selection and dropping to the ground. The ALL
// division indexes the other three and owns nothing.
#pragma once

#include "instancetypes.h"
#include "kc_hashmap.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

class KG_GuiDrawer;
class VelmType;
class ZavedRender;
class ZavedWorld;

class InstanceDivision
{
public:
  InstanceDivision();
  ~InstanceDivision();

  void SetType(int aDivision) { myInstanceDivisionType = aDivision; }
  int GetType() const { return myInstanceDivisionType; }
  // Binds the Velm object and its five lists (all null for null).
  void SetData(VelmType* aData);
  VelmType* GetData() const { return myData; }
  void SetWorld(ZavedWorld* aWorld) { myWorld = aWorld; }
  // The metadata list "myInstanceGroups" the groups are filed in (null:
  // the world's metadata, when there is a world).
  void SetGroupList(VelmType* aList) { myGroupList = aList; }

  bool AddInstance(Instance* anInstance);
  bool AddInstanceCollection(InstanceCollection* aCollection, bool anAddDataFlag);
  // Null when the collection is not in this division.
  InstanceCollection* RemoveInstanceCollection(InstanceCollection* aCollection);
  // False (reported) when the data list refuses the instance's data.
  bool AddDataInstance(Instance* anInstance);
  // Out of the instance lists (all, typed, additional); the collections are untouched.
  void RemoveFromLists(Instance* anInstance);
  void AddCollectionData(InstanceCollection* aCollection);
  bool RemoveDataInstance(Instance* anInstance, bool aDeleteFlag);
  bool RemoveCollectionData(InstanceCollection* aCollection, bool aDeleteFlag);
  // The instance's data is in this division's lists (the group's data in
  // the group list).
  bool HoldsDataOf(Instance* anInstance);
  bool HoldsGroupDataOf(InstanceCollection* aCollection) const;
  // Joins the instance to the group whose metadata entry names it.
  bool AddInstanceToInstanceGroup(Instance* anInstance);
  // While a map loads, the group entries and group collections are found
  // by name through an index instead of a walk over all of them.
  void BuildGroupIndex();
  void ClearGroupIndex();

  InstanceList* GetCorrectListForInstance(Instance* anInstance);
  InstanceList* GetAdditionalListForInstance(Instance* anInstance);
  InstanceCollectionList* GetCorrectListForInstanceCollection(InstanceCollection* aCollection);
  InstanceCollectionList* GetAdditionalListForInstanceCollection(InstanceCollection* aCollection);
  VelmType* GetCorrectDataInstanceListForInstance(Instance* anInstance);
  VelmType* GetAlternativeDataInstanceListForInstance(Instance* anInstance, bool aTreeFlag);
  InstanceList& GetInstancesOfType(int anInstanceType);
  InstanceCollectionList& GetInstanceCollectionsOfType(int anInstanceType);
  InstanceList& GetAllInstances() { return myAllInstances; }
  InstanceCollectionList& GetAllInstanceCollections() { return myAllCollections; }
  InstanceCollectionList& GetGroupCollections() { return myGroupCollections; }
  int GetNbrOfInstances() const;

  void DrawCollections(ZavedRender* aView, KG_GuiDrawer* aDrawer);
  bool PlaceOnGroundInRect(ZavedWorld* aWorld, const KC_Vector2f& aMin, const KC_Vector2f& aMax);
  void PickCollections(const KC_Vector3f& aTarget, InstancePickCandidateList& aCandidates, int anInstanceType);
  // Along the ray from anOrigin to aTarget: the wires ending at the nearest
  // attach point, and the nearest add-on slot.
  void PickWires(const KC_Vector3f& anOrigin, const KC_Vector3f& aTarget, InstancePickCandidateList& aCandidates);
  void PickPropAddOnPositions(const KC_Vector3f& anOrigin, const KC_Vector3f& aTarget,
                              InstancePickCandidateList& aCandidates);
  bool FindNearestAttachPoint(const KC_Vector3f& aCamera, const KC_Vector3f& aDirection, Instance*& aPropOut,
                              PropAttachPoint*& aPointOut, float& aBest);
  bool FindNearestAddOnPosition(const KC_Vector3f& aCamera, const KC_Vector3f& aDirection, Instance*& aPropOut,
                                PropAddOnPosContainer*& aSlotOut, float& aBest);
  void UpdatePropIconStates(const KC_Vector3f& aCamera, const KC_Vector3f& aDirection, float aRange);
  void SelectCollectionsInRect(ZavedWorld* aWorld, const KC_Vector2f& aMin, const KC_Vector2f& aMax,
                               InstanceCollectionList& aList, int anInstanceType);

private:
  // The typed list of an InstanceType, the additional list of an instance
  // class (null for the others).
  InstanceList* ListOfType(int anInstanceType);
  InstanceList* ListOfClass(int anInstanceClass);
  InstanceDivision(const InstanceDivision&) = delete;
  InstanceDivision& operator=(const InstanceDivision&) = delete;

  VelmType* GetGroupData() const;
  // The grouped entry that names the instance, and its group entry.
  VelmType* FindGroupedEntry(const char* aName, VelmType*& aGroupOut);
  InstanceCollection* FindGroupCollection(const char* aName);

  int myInstanceDivisionType;
  InstanceList myAllInstances;
  VelmType* myData;
  InstanceList myAreaList;
  VelmType* myAreaData;
  InstanceList myModelList;
  InstanceList myPropList;
  VelmType* myPropData;
  InstanceList myAgentList;
  VelmType* myAgentData;
  VelmType* mySpeedTreeData;
  InstanceList myCameraList;
  InstanceList myCompositeZoneList;
  InstanceList myCommandpointList;
  InstanceList myPerimeterpointList;
  InstanceList myFortificationList;
  InstanceList myDropZoneList;
  InstanceList myAmbientSoundList;
  VelmType* myMiscData;
  InstanceCollectionList myAllCollections;
  InstanceCollectionList myAreaCollections;
  InstanceCollectionList myModelCollections;
  InstanceCollectionList myPropCollections;
  InstanceCollectionList myAgentCollections;
  InstanceCollectionList myCameraCollections;
  InstanceCollectionList myCompositeZoneCollections;
  InstanceCollectionList myCommandpointCollections;
  InstanceCollectionList myPerimeterpointCollections;
  InstanceCollectionList myFortificationCollections;
  InstanceCollectionList myDropZoneCollections;
  InstanceCollectionList myAmbientSoundCollections;
  InstanceCollectionList myGroupCollections;
  ZavedWorld* myWorld;
  VelmType* myGroupList;
  // Name of a grouped instance -> its first grouped entry; group name ->
  // its collection. Only while a map loads.
  KC_HashMap<const char*, VelmType*>* myGroupedIndex;
  KC_HashMap<const char*, InstanceCollection*>* myGroupCollectionIndex;
};
