/*
 * Sorts instances and their collections into one list per type, a shared list for some types and a
 * list of everything, and keeps the matching Velm data in the map document's lists. SetData binds
 * the document lists first; filing an object and adding its data are separate calls, so a caller
 * can change one side without the other. Group membership comes from metadata: an instance is
 * looked up by name, its group's collection is found, and that collection takes it in. The group
 * index speeds up these look-ups while it exists, and the plain scans serve otherwise. The
 * remaining methods loop over the lists to draw, pick and select.
 */
#include "instancedivision.h"

#include "instance.h"
#include "instancecollection.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "velmtype.h"
#include "zavedcable.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cstring>

namespace
{
  // Problem-handler numbers of the division's data removal.
  enum
  {
    OP_DELETE_OBJECT = 64,
    R_DATA_NOT_FOUND = 10,
    S_BUG = 1,
    // An object whose data its list refuses (the placement's codes).
    OP_CREATE_OBJECT = 9,
    R_LIST_REFUSES = 70,
    S_CHECK_DATA = 11,
  };

  // A null type name matches nothing, so callers can pass a type name on without testing it.
  bool locIs(const char* aTypeName, const char* aName) { return aTypeName && strcmp(aTypeName, aName) == 0; }

  // A null owner or a missing member reads as 0, which lets locVector pass on whatever it found.
  float locFloat(VelmType* anOwner, const char* aName)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aName) : nullptr;
    return locMember ? locMember->GetValueFloat() : 0.0f;
  }

  // If the vector member itself is missing, locFloat gets a null owner three times and the result
  // is (0, 0, 0).
  KC_Vector3f locVector(VelmType* anOwner, const char* aName)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aName) : nullptr;
    return KC_Vector3f(locFloat(locMember, "myX"), locFloat(locMember, "myY"), locFloat(locMember, "myZ"));
  }

  // Points a reference member at the Velm instance it names.
  void locSetReference(VelmType* anOwner, const char* aMember, Instance* aTarget)
  {
    // The link is stored as the target's Velm name, not as a pointer. A target without Velm data
    // leaves the member as it was.
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    if (locMember && aTarget && aTarget->GetVelmInstance())
      locMember->Assign(aTarget->GetVelmInstance()->GetName());
  }

  // Appends; a full list doubles its room, so a load of thousands copies
  // each list a few times instead of once per step of the list's own size.
  template <class T>
  void locAppend(KC_GrowingArray<T>& aList, const T& anItem)
  {
    // Small lists keep their own growth step. With an increase size of 200, a list full at 200
    // items leaves the growth to Add, while one full at 400 reserves room for 800.
    const int locCount = aList.Count();
    if (locCount == aList.GetCapacity() && locCount > aList.GetIncreaseSize())
      aList.Reserve(2 * locCount);
    aList.Add(anItem);
  }

  // Null is accepted because the look-ups for the type list and the additional list both answer
  // null when there is none.
  void locSwapRemove(InstanceList* aList, Instance* anInstance)
  {
    if (aList)
      aList->RemoveCyclic(anInstance);
  }

  void locSwapRemove(InstanceCollectionList* aList, InstanceCollection* aCollection)
  {
    if (aList)
      aList->RemoveCyclic(aCollection);
  }
}

// The type starts as ALL, which the destructor takes to mean "owns nothing", so a data division
// must be given its own type before it holds collections. The document pointers stay null until
// SetData.
InstanceDivision::InstanceDivision()
  : myInstanceDivisionType(INSTANCE_DIVISION_ALL)
  , myAllInstances(500, 500)
  , myData(nullptr)
  , myAreaList(50, 50)
  , myAreaData(nullptr)
  , myModelList(400, 400)
  , myPropList(200, 200)
  , myPropData(nullptr)
  , myAgentList(200, 200)
  , myAgentData(nullptr)
  , mySpeedTreeData(nullptr)
  , myCameraList(50, 50)
  , myCompositeZoneList(40, 40)
  , myCommandpointList(10, 10)
  , myPerimeterpointList(30, 30)
  , myFortificationList(30, 30)
  , myDropZoneList(32, 16)
  , myAmbientSoundList(200, 200)
  , myMiscData(nullptr)
  , myAllCollections(500, 500)
  , myAreaCollections(50, 50)
  , myModelCollections(400, 400)
  , myPropCollections(200, 200)
  , myAgentCollections(200, 200)
  , myCameraCollections(50, 50)
  , myCompositeZoneCollections(40, 40)
  , myCommandpointCollections(10, 10)
  , myPerimeterpointCollections(30, 30)
  , myFortificationCollections(30, 30)
  , myDropZoneCollections(32, 16)
  , myAmbientSoundCollections(200, 200)
  , myGroupCollections(100, 100)
  , myWorld(nullptr)
  , myGroupList(nullptr)
  , myGroupedIndex(nullptr)
  , myGroupCollectionIndex(nullptr)
{
}

InstanceDivision::~InstanceDivision()
{
  // Runs before the ownership test because every division, ALL included, frees its own index.
  ClearGroupIndex();
  // Only a data division owns its collections; ALL merely indexes them.
  if (myInstanceDivisionType == INSTANCE_DIVISION_ALL)
    return;
  for (int i = myAllCollections.Count() - 1; i >= 0; --i)
    delete myAllCollections[i];
  myAllCollections.RemoveAll();
}

// The five list pointers are looked up once and kept, so this must be called again whenever the
// map's data object is replaced. Null unbinds them all. The division does not own the data: its
// destructor leaves it alone.
void InstanceDivision::SetData(VelmType* aData)
{
  myData = aData;
  myPropData = aData ? aData->FindMember("myPropInstances") : nullptr;
  myAgentData = aData ? aData->FindMember("myAgentInstances") : nullptr;
  mySpeedTreeData = aData ? aData->FindMember("mySpeedTreeInstances") : nullptr;
  myAreaData = aData ? aData->FindMember("myAreaInstances") : nullptr;
  myMiscData = aData ? aData->FindMember("myMiscInstances") : nullptr;
}

// A list that was set explicitly wins. Otherwise the world's metadata is asked on each call, so a
// change of metadata is seen at once; null means there is no place to read or store groups.
VelmType* InstanceDivision::GetGroupData() const
{
  if (myGroupList)
    return myGroupList;
  VelmType* locMetadata = myWorld ? myWorld->GetMetaData() ? myWorld->GetMetadataVelm() : nullptr : nullptr;
  return locMetadata ? locMetadata->FindMember("myInstanceGroups") : nullptr;
}

// ---- Lists by type --------------------------------------------------------------------

InstanceList* InstanceDivision::GetCorrectListForInstance(Instance* anInstance)
{
  return ListOfType(InstanceTypeFromName(anInstance ? anInstance->GetTypeName() : ""));
}

// Holds just the concrete types. Composite zone and model are classes that span several types and
// belong to ListOfClass; null tells AddInstance to refuse the object.
InstanceList* InstanceDivision::ListOfType(int anInstanceType)
{
  switch (anInstanceType)
  {
  case INSTANCE_TYPE_AREA: return &myAreaList;
  case INSTANCE_TYPE_CAMERA: return &myCameraList;
  case INSTANCE_TYPE_COMMANDPOINT: return &myCommandpointList;
  case INSTANCE_TYPE_PERIMETERPOINT: return &myPerimeterpointList;
  case INSTANCE_TYPE_FORTIFICATION: return &myFortificationList;
  case INSTANCE_TYPE_PROP: return &myPropList;
  case INSTANCE_TYPE_AGENT: return &myAgentList;
  case INSTANCE_TYPE_DROPZONE: return &myDropZoneList;
  case INSTANCE_TYPE_AMBIENTSOUND: return &myAmbientSoundList;
  default: return nullptr;
  }
}

// The second list an instance may sit in beside its type list. Null is an ordinary answer here and
// means that the instance has no shared class.
InstanceList* InstanceDivision::ListOfClass(int anInstanceClass)
{
  switch (anInstanceClass)
  {
  case INSTANCE_TYPE_COMPOSITE_ZONE: return &myCompositeZoneList;
  case INSTANCE_TYPE_MODEL: return &myModelList;
  default: return nullptr;
  }
}

InstanceList* InstanceDivision::GetAdditionalListForInstance(Instance* anInstance)
{
  // The class is tried first, and the type is checked only when no class list exists. A known type
  // without a class therefore returns null quietly, and just an unknown type is reported.
  const char* n = anInstance ? anInstance->GetTypeName() : "";
  if (InstanceList* locList = ListOfClass(InstanceClassFromName(n)))
    return locList;
  if (InstanceTypeFromName(n) == INSTANCE_TYPE_UNKNOWN)
  {
    KC_ERROR("InstanceDivision::GetAdditionalListForInstance - Unsupported instance type encountered in instance "
             "division: %d",
             myInstanceDivisionType);
  }
  return nullptr;
}

// Goes by the collection's own instance type, not by a type name as the instance look-ups do.
// Null, after an error message, means that the collection cannot be filed.
InstanceCollectionList* InstanceDivision::GetCorrectListForInstanceCollection(InstanceCollection* aCollection)
{
  switch (aCollection ? aCollection->GetInstanceType() : INSTANCE_TYPE_UNKNOWN)
  {
  case INSTANCE_TYPE_AREA: return &myAreaCollections;
  case INSTANCE_TYPE_CAMERA: return &myCameraCollections;
  case INSTANCE_TYPE_COMMANDPOINT: return &myCommandpointCollections;
  case INSTANCE_TYPE_PERIMETERPOINT: return &myPerimeterpointCollections;
  case INSTANCE_TYPE_FORTIFICATION: return &myFortificationCollections;
  case INSTANCE_TYPE_PROP: return &myPropCollections;
  case INSTANCE_TYPE_AGENT: return &myAgentCollections;
  case INSTANCE_TYPE_DROPZONE: return &myDropZoneCollections;
  case INSTANCE_TYPE_AMBIENTSOUND: return &myAmbientSoundCollections;
  default:
    KC_ERROR("InstanceDivision::GetCorrectListForInstanceCollection - Unsupported instance collection type "
             "encountered in instance division: %d",
             myInstanceDivisionType);
    return nullptr;
  }
}

// Command points, perimeter points and fortifications share the composite zone list; props and
// agents share the model list. Unknown types give null without a message because
// GetCorrectListForInstanceCollection already reports them.
InstanceCollectionList* InstanceDivision::GetAdditionalListForInstanceCollection(InstanceCollection* aCollection)
{
  switch (aCollection ? aCollection->GetInstanceType() : INSTANCE_TYPE_UNKNOWN)
  {
  case INSTANCE_TYPE_COMMANDPOINT:
  case INSTANCE_TYPE_PERIMETERPOINT:
  case INSTANCE_TYPE_FORTIFICATION: return &myCompositeZoneCollections;
  case INSTANCE_TYPE_PROP:
  case INSTANCE_TYPE_AGENT: return &myModelCollections;
  default: return nullptr;
  }
}

VelmType* InstanceDivision::GetCorrectDataInstanceListForInstance(Instance* anInstance)
{
  const char* n = anInstance ? anInstance->GetTypeName() : "";
  // These two type names go to the misc list whatever type the name table gives them, so the exact
  // names must be tested before the switch on types.
  if (locIs(n, InstanceTypeNames::NPC_WAYPOINT) || locIs(n, InstanceTypeNames::NPC_SPAWNPOINT))
    return myMiscData;
  return GetAlternativeDataInstanceListForInstance(anInstance, false);
}

// Maps a type to its document list. Several types share one: the zone types are stored with the
// areas, and cameras, drop zones and ambient sounds with the misc instances.
VelmType* InstanceDivision::GetAlternativeDataInstanceListForInstance(Instance* anInstance, bool aTreeFlag)
{
  switch (InstanceTypeFromName(anInstance ? anInstance->GetTypeName() : ""))
  {
  case INSTANCE_TYPE_AREA:
  case INSTANCE_TYPE_COMMANDPOINT:
  case INSTANCE_TYPE_PERIMETERPOINT:
  case INSTANCE_TYPE_FORTIFICATION: return myAreaData;
  case INSTANCE_TYPE_CAMERA:
  case INSTANCE_TYPE_DROPZONE:
  case INSTANCE_TYPE_AMBIENTSOUND: return myMiscData;
  // With aTreeFlag set a prop goes to the tree list without asking the model. RemoveDataInstance
  // and HoldsDataOf use this to look there for a prop whose model does not report itself as a
  // tree.
  case INSTANCE_TYPE_PROP: return aTreeFlag || anInstance->IsTreeModel() ? mySpeedTreeData : myPropData;
  case INSTANCE_TYPE_AGENT: return myAgentData;
  default: return nullptr;
  }
}

// Returns a reference, so it cannot say "no such list": a type that is not named here yields all
// instances. Unlike ListOfType it also takes the two class values, composite zone and model.
InstanceList& InstanceDivision::GetInstancesOfType(int anInstanceType)
{
  switch (anInstanceType)
  {
  case INSTANCE_TYPE_PROP: return myPropList;
  case INSTANCE_TYPE_AGENT: return myAgentList;
  case INSTANCE_TYPE_AREA: return myAreaList;
  case INSTANCE_TYPE_CAMERA: return myCameraList;
  case INSTANCE_TYPE_COMMANDPOINT: return myCommandpointList;
  case INSTANCE_TYPE_PERIMETERPOINT: return myPerimeterpointList;
  case INSTANCE_TYPE_FORTIFICATION: return myFortificationList;
  case INSTANCE_TYPE_DROPZONE: return myDropZoneList;
  case INSTANCE_TYPE_AMBIENTSOUND: return myAmbientSoundList;
  case INSTANCE_TYPE_COMPOSITE_ZONE: return myCompositeZoneList;
  case INSTANCE_TYPE_MODEL: return myModelList;
  default: return myAllInstances;
  }
}

// Follows the same rule as GetInstancesOfType. Picking and rectangle selection depend on the
// default case, since passing a type that is not listed makes them search every collection.
InstanceCollectionList& InstanceDivision::GetInstanceCollectionsOfType(int anInstanceType)
{
  switch (anInstanceType)
  {
  case INSTANCE_TYPE_PROP: return myPropCollections;
  case INSTANCE_TYPE_AGENT: return myAgentCollections;
  case INSTANCE_TYPE_AREA: return myAreaCollections;
  case INSTANCE_TYPE_CAMERA: return myCameraCollections;
  case INSTANCE_TYPE_COMMANDPOINT: return myCommandpointCollections;
  case INSTANCE_TYPE_PERIMETERPOINT: return myPerimeterpointCollections;
  case INSTANCE_TYPE_FORTIFICATION: return myFortificationCollections;
  case INSTANCE_TYPE_DROPZONE: return myDropZoneCollections;
  case INSTANCE_TYPE_AMBIENTSOUND: return myAmbientSoundCollections;
  case INSTANCE_TYPE_COMPOSITE_ZONE: return myCompositeZoneCollections;
  case INSTANCE_TYPE_MODEL: return myModelCollections;
  default: return myAllCollections;
  }
}

// Counts the entries in the document, not the objects that were made from them, so it can differ
// from the length of myAllInstances. Unbound data is reported and counts as 0.
int InstanceDivision::GetNbrOfInstances() const
{
  if (!myData)
  {
    KC_ERROR("No instance data is assigned to instance division: %d", myInstanceDivisionType);
    return 0;
  }
  int locCount = 0;
  // A list that the map's data lacks adds nothing. With 3 props, 2 agents, no tree list, 1 area
  // and 4 misc entries the result is 10.
  const VelmType* locLists[] = {myPropData, myAgentData, mySpeedTreeData, myAreaData, myMiscData};
  for (const VelmType* l : locLists)
    if (l)
      locCount += l->GetNumMembers();
  return locCount;
}

// ---- Filing ---------------------------------------------------------------------------

bool InstanceDivision::AddInstance(Instance* anInstance)
{
  // The type and class lists from one look-up of the type name.
  int locType = INSTANCE_TYPE_UNKNOWN, locClass = INSTANCE_TYPE_UNKNOWN;
  InstanceTypeAndClassFromName(anInstance ? anInstance->GetTypeName() : "", locType, locClass);
  InstanceList* locList = ListOfType(locType);
  // The type is checked before any list is touched, so a refused instance is in none of them.
  if (!locList)
  {
    KC_ERROR("Unsupported instance collection type '%s' encountered in instance division: '%d'",
             anInstance ? anInstance->GetTypeName() : "", myInstanceDivisionType);
    return false;
  }
  // None of the appends looks for duplicates; an instance filed twice would be drawn from the
  // lists twice by every loop over them, so file each one once.
  locAppend(*locList, anInstance);
  if (InstanceList* locAdditional = ListOfClass(locClass))
    locAppend(*locAdditional, anInstance);
  locAppend(myAllInstances, anInstance);
  return true;
}

bool InstanceDivision::AddInstanceCollection(InstanceCollection* aCollection, bool anAddDataFlag)
{
  if (!aCollection)
    return false;
  // Filing a collection files its members as well, so they must not already be in this division's
  // lists.
  for (Instance* i : aCollection->GetInstances())
    AddInstance(i);
  InstanceCollectionList* locList = GetCorrectListForInstanceCollection(aCollection);
  if (!locList)
  {
    KC_ERROR("Unsupported instance collection type '%s' encountered in instance division: '%d'",
             aCollection->GetTypeName(), myInstanceDivisionType);
    return false;
  }
  locAppend(*locList, aCollection);
  if (InstanceCollectionList* locAdditional = GetAdditionalListForInstanceCollection(aCollection))
    locAppend(*locAdditional, aCollection);
  if (aCollection->IsGroup())
  {
    locAppend(myGroupCollections, aCollection);
    // The group's own entry goes into the document only when anAddDataFlag is set. The HasMember
    // test covers a group that was loaded from that list, whose entry is already there. The
    // members' data is not added here; that is the task of AddCollectionData.
    VelmType* locGroups = anAddDataFlag ? GetGroupData() : nullptr;
    if (locGroups && aCollection->GetVelmInstance() && !locGroups->HasMember(aCollection->GetVelmInstance()))
      locGroups->AddMember(aCollection->GetVelmInstance());
  }
  locAppend(myAllCollections, aCollection);
  return true;
}

// The lists are found again through the type name, so an instance must still have the type it was
// filed under, or it would stay behind in its old list.
void InstanceDivision::RemoveFromLists(Instance* anInstance)
{
  myAllInstances.RemoveItem(anInstance);
  locSwapRemove(GetCorrectListForInstance(anInstance), anInstance);
  locSwapRemove(GetAdditionalListForInstance(anInstance), anInstance);
}

// Takes the collection and its members out of the lists without deleting anything. From then on
// the caller owns the returned collection, because this division's destructor no longer reaches
// it. The document is left as it is; RemoveCollectionData handles that side.
InstanceCollection* InstanceDivision::RemoveInstanceCollection(InstanceCollection* aCollection)
{
  // A collection of another division is not found here, so the call returns null and changes no
  // list.
  const int locIndex = aCollection ? myAllCollections.Find(aCollection) : -1;
  if (locIndex < 0)
    return nullptr;
  myAllCollections.RemoveCyclicAtIndex(locIndex);
  if (aCollection->IsGroup())
    myGroupCollections.RemoveCyclic(aCollection);
  locSwapRemove(GetCorrectListForInstanceCollection(aCollection), aCollection);
  locSwapRemove(GetAdditionalListForInstanceCollection(aCollection), aCollection);
  for (Instance* i : aCollection->GetInstances())
    RemoveFromLists(i);
  return aCollection;
}

bool InstanceDivision::AddDataInstance(Instance* anInstance)
{
  // The list is chosen by type, and for props also by whether the model is a tree. Without a list
  // or without Velm data there is nothing to store.
  VelmType* locList = GetCorrectDataInstanceListForInstance(anInstance);
  VelmType* locData = anInstance ? anInstance->GetVelmInstance() : nullptr;
  if (!locList || !locData)
    return false;
  // A list whose type does not allow this kind of object refuses it; the
  // object would then be in no document: not saved, and freed by no one.
  if (!locList->HasMember(locData) && !locList->AddMember(locData))
  {
    KC_String locText;
    locText.Format("The map's list %s (type %s) does not take objects of type %s, so %s cannot be made; the map's "
                   "types must allow that type in the list",
                   locList->GetName(), locList->GetTypeName(), locData->GetTypeName(), locData->GetName());
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, OP_CREATE_OBJECT, R_LIST_REFUSES, S_CHECK_DATA, locText);
    return false;
  }
  // The links are written on each successful call, even if the data was already in the list, so
  // calling again refreshes them. A fortification with parent P1 and grandparent C1 gets myParent
  // "P1" and myGrandParent "C1"; a perimeter point gets just myParent. Without a parent the stored
  // value stays.
  const int locType = InstanceTypeFromName(anInstance->GetTypeName());
  if (locType == INSTANCE_TYPE_PERIMETERPOINT || locType == INSTANCE_TYPE_FORTIFICATION)
  {
    if (Instance* locParent = anInstance->GetParent())
      locSetReference(locData, "myParent", locParent);
  }
  if (locType == INSTANCE_TYPE_FORTIFICATION)
  {
    if (Instance* locGrandParent = anInstance->GetGrandParent())
      locSetReference(locData, "myGrandParent", locGrandParent);
  }
  return true;
}

// Covers the members' data alone. A group's own entry is added by AddInstanceCollection, whereas
// RemoveCollectionData takes out both.
void InstanceDivision::AddCollectionData(InstanceCollection* aCollection)
{
  if (!aCollection)
    return;
  for (Instance* i : aCollection->GetInstances())
    AddDataInstance(i);
}

// Detaches the data from the document and, with aDeleteFlag, frees it. Without the flag the data
// lives on and the caller must put it into another list or delete it; with the flag the instance's
// Velm data must not be used after a successful call.
bool InstanceDivision::RemoveDataInstance(Instance* anInstance, bool aDeleteFlag)
{
  VelmType* locData = anInstance ? anInstance->GetVelmInstance() : nullptr;
  if (!locData)
    return false;
  // Wires end at a prop by its name; they go only with the prop's data.
  if (aDeleteFlag && myWorld && InstanceTypeFromName(anInstance->GetTypeName()) == INSTANCE_TYPE_PROP)
    myWorld->DeleteWiresOfProp(anInstance->GetName());
  // Tries the list where the data should be, then the alternative. A prop that does not count as a
  // tree but is stored with the trees is missed in myPropInstances and found in
  // mySpeedTreeInstances. The problem is reported only when both fail.
  VelmType* locList = GetCorrectDataInstanceListForInstance(anInstance);
  if (!locList || !locList->DetachMember(locData))
  {
    locList = GetAlternativeDataInstanceListForInstance(anInstance, true);
    if (!locList || !locList->DetachMember(locData))
    {
      ZavedAddError(0, OP_DELETE_OBJECT, R_DATA_NOT_FOUND, S_BUG, anInstance->GetName());
      return false;
    }
  }
  if (aDeleteFlag)
    delete locData;
  return true;
}

// Looks in the same two lists as RemoveDataInstance, so a true result means that a removal would
// find the data.
bool InstanceDivision::HoldsDataOf(Instance* anInstance)
{
  VelmType* locData = anInstance ? anInstance->GetVelmInstance() : nullptr;
  if (!locData)
    return false;
  VelmType* locList = GetCorrectDataInstanceListForInstance(anInstance);
  VelmType* locAlternative = GetAlternativeDataInstanceListForInstance(anInstance, true);
  return (locList && locList->HasMember(locData)) || (locAlternative && locAlternative->HasMember(locData));
}

// Asks about the group list, which can come from the world's metadata and is then not tied to one
// division. True therefore does not prove that this division holds the collection.
bool InstanceDivision::HoldsGroupDataOf(InstanceCollection* aCollection) const
{
  VelmType* locGroups = GetGroupData();
  return aCollection && aCollection->GetVelmInstance() && locGroups &&
         locGroups->HasMember(aCollection->GetVelmInstance());
}

bool InstanceDivision::RemoveCollectionData(InstanceCollection* aCollection, bool aDeleteFlag)
{
  if (!aCollection)
    return false;
  bool locResult = true;
  // The call stands to the left of the && so that it runs for every member even after one has
  // failed. One failure still makes the final result false.
  for (Instance* i : aCollection->GetInstances())
    locResult = RemoveDataInstance(i, aDeleteFlag) && locResult;
  if (aCollection->IsGroup())
  {
    // The group's entry is detached but not deleted, whatever aDeleteFlag says; the flag applies
    // to the members' data.
    VelmType* locGroups = GetGroupData();
    if (!locGroups || !aCollection->GetVelmInstance() || !locGroups->DetachMember(aCollection->GetVelmInstance()))
      locResult = false;
  }
  return locResult;
}

// Replaces the nested scan over all groups and members with two hash look-ups: instance name to
// grouped entry, and group name to collection. The maps hold bare name pointers and do not follow
// later changes, so groups, entries and names must stay as they are until ClearGroupIndex or a
// rebuild.
void InstanceDivision::BuildGroupIndex()
{
  ClearGroupIndex();
  VelmType* locGroups = GetGroupData();
  const int locGroupCount = locGroups ? locGroups->GetNumMembers() : 0;
  // Sized from the number of groups, not from a count of the members: 10 groups give 83, and 20
  // group collections give 43 in the second map.
  myGroupedIndex = new KC_HashMap<const char*, VelmType*>(locGroupCount * 8 + 3);
  myGroupCollectionIndex = new KC_HashMap<const char*, InstanceCollection*>(myGroupCollections.Count() * 2 + 3);
  for (int g = 0; g < locGroupCount; ++g)
  {
    VelmType* locGroup = locGroups->GetMember(g);
    VelmType* locMembers = locGroup ? locGroup->FindMember("myGroupedInstances") : nullptr;
    for (int m = 0; locMembers && m < locMembers->GetNumMembers(); ++m)
    {
      VelmType* locMember = locMembers->GetMember(m);
      const char* locName = locMember ? locMember->GetMemberValue("myInstanceName", true) : "";
      // The first group in list order keeps a name that two groups claim.
      if (locMember && !myGroupedIndex->Find(locName))
        (*myGroupedIndex)[locName] = locMember;
    }
  }
  // The first collection with a name wins here too, which matches what the plain scan in
  // FindGroupCollection returns.
  for (InstanceCollection* c : myGroupCollections)
    if (!myGroupCollectionIndex->Find(c->GetName().GetString()))
      (*myGroupCollectionIndex)[c->GetName().GetString()] = c;
}

// Null pointers switch the look-ups back to scanning the live lists, so clearing costs speed but
// not results. It may be called when no index exists.
void InstanceDivision::ClearGroupIndex()
{
  delete myGroupedIndex;
  delete myGroupCollectionIndex;
  myGroupedIndex = nullptr;
  myGroupCollectionIndex = nullptr;
}

// Finds the metadata entry that puts the named instance into a group, and that group. Both ways of
// searching return the first match in list order, and aGroupOut is null whenever the result is
// null.
VelmType* InstanceDivision::FindGroupedEntry(const char* aName, VelmType*& aGroupOut)
{
  aGroupOut = nullptr;
  if (myGroupedIndex)
  {
    VelmType* locEntry = nullptr;
    // While the index exists a miss is final and the lists are not scanned, so an entry added
    // after BuildGroupIndex stays unknown until the next build.
    if (!myGroupedIndex->Find(aName, locEntry) || !locEntry)
      return nullptr;
    // grouped entry -> "myGroupedInstances" -> the group entry
    aGroupOut = locEntry->GetParent() ? locEntry->GetParent()->GetParent() : nullptr;
    return aGroupOut ? locEntry : nullptr;
  }
  // Without an index every group and member is compared, so the cost of one look-up grows with the
  // total number of grouped instances.
  VelmType* locGroups = GetGroupData();
  for (int g = 0; locGroups && g < locGroups->GetNumMembers(); ++g)
  {
    VelmType* locCandidate = locGroups->GetMember(g);
    VelmType* locMembers = locCandidate ? locCandidate->FindMember("myGroupedInstances") : nullptr;
    for (int m = 0; locMembers && m < locMembers->GetNumMembers(); ++m)
    {
      VelmType* locMember = locMembers->GetMember(m);
      if (locMember && strcmp(locMember->GetMemberValue("myInstanceName", true), aName) == 0)
      {
        aGroupOut = locCandidate;
        return locMember;
      }
    }
  }
  return nullptr;
}

// Searches this division's group collections only. As with the entries, a miss in the index is
// final.
InstanceCollection* InstanceDivision::FindGroupCollection(const char* aName)
{
  if (myGroupCollectionIndex)
  {
    InstanceCollection* locCollection = nullptr;
    return myGroupCollectionIndex->Find(aName, locCollection) ? locCollection : nullptr;
  }
  for (InstanceCollection* c : myGroupCollections)
    if (c->GetName() == aName)
      return c;
  return nullptr;
}

// Joins an instance to the group that the metadata names for it. The group collections must have
// been filed in this division before, since none is made here. False covers both an instance that
// belongs to no group and one that could not be joined.
bool InstanceDivision::AddInstanceToInstanceGroup(Instance* anInstance)
{
  if (!anInstance)
    return false;
  const char* locName = anInstance->GetName();
  VelmType* locGroup = nullptr;
  VelmType* locEntry = FindGroupedEntry(locName, locGroup);
  if (!locEntry)
    return false;
  // locGroup needs no test: FindGroupedEntry returns an entry only together with its group.
  const char* locGroupName = locGroup->GetMemberValue("myInstanceGroupName", true);
  InstanceCollection* locCollection = FindGroupCollection(locGroupName);
  if (!locCollection)
  {
    // Metadata that names a group the division does not hold (another
    // division's, or one whose entry was lost): the instance stays single.
    KC_ERROR("InstanceDivision::AddInstanceToInstanceGroup - No instance collection found even though data is "
             "found: group '%s' of instance '%s'",
             locGroupName, locName);
    return false;
  }
  // The stored placement is relative to the group's focus instance, so it is handed to the
  // collection unchanged. A missing position or rotation reads as (0, 0, 0).
  return locCollection->GroupInstance(anInstance, locVector(locEntry, "myPositionRelFocusInstance"),
                                      locVector(locEntry, "myHPBRelFocusInstance"));
}

// ---- Per-division loops ----------------------------------------------------------------

void InstanceDivision::DrawCollections(ZavedRender* aView, KG_GuiDrawer* aDrawer)
{
  for (int i = 0; i < myAllCollections.Count(); ++i)
    myAllCollections[i]->Draw(aView, aDrawer);
}

bool InstanceDivision::PlaceOnGroundInRect(ZavedWorld* aWorld, const KC_Vector2f& aMin, const KC_Vector2f& aMax)
{
  // Changes are limited to the division that is being edited. When no facade exists there is no
  // active division to compare with, and the placement goes ahead.
  if (ZavedFacade::HasInstance() &&
      ZavedFacade::GetInstance()->GetActiveInstanceDivisionType() != myInstanceDivisionType)
    return false;
  bool locChanged = false;
  // The loop does not stop at the first change, because every collection has to be placed; the
  // result just tells whether at least one moved.
  for (InstanceCollection* c : myAllCollections)
    if (c->PlaceOnGroundInRect(aWorld, aMin, aMax))
      locChanged = true;
  return locChanged;
}

void InstanceDivision::PickCollections(const KC_Vector3f& aTarget, InstancePickCandidateList& aCandidates,
                                       int anInstanceType)
{
  for (InstanceCollection* c : GetInstanceCollectionsOfType(anInstanceType))
  {
    if (!c->IsVisible())
      continue;
    float locDistance = -1.0f;
    // PickByRay fills in the distance that goes into the candidate. Drop zones are left out even
    // when the caller asks for that type.
    if (c->PickByRay(aTarget, locDistance) && c->GetInstanceType() != INSTANCE_TYPE_DROPZONE)
    {
      InstancePickCandidate locCandidate;
      locCandidate.myObject = c;
      locCandidate.myKind = OBJECT_INSTANCE_COLLECTION;
      locCandidate.myDistance = locDistance;
      aCandidates.Add(locCandidate);
    }
  }
}

// Works from the attach point to the wires: the nearest point on a prop gives a bone name, and
// prop name and bone together identify the wires. Three wires on that point give three candidates;
// wires on points further away are not offered.
void InstanceDivision::PickWires(const KC_Vector3f& anOrigin, const KC_Vector3f& aTarget,
                                 InstancePickCandidateList& aCandidates)
{
  Instance* locProp = nullptr;
  PropAttachPoint* locPoint = nullptr;
  float locBest = 10000.0f;
  // Picking passes a target position, but the search wants a direction, so the origin is
  // subtracted. The direction is not normalised here.
  if (!myWorld || !FindNearestAttachPoint(anOrigin, aTarget - anOrigin, locProp, locPoint, locBest))
    return;
  const char* locBone = locProp->GetAttachPointBone(locPoint);
  if (!locBone)
    return;
  KC_GrowingArray<ZavedCable*> locWires = myWorld->GetWiresAttachedTo(locProp->GetName(), locBone);
  for (ZavedCable* w : locWires)
  {
    InstancePickCandidate locCandidate;
    locCandidate.myObject = w;
    locCandidate.myKind = OBJECT_WIRE;
    aCandidates.Add(locCandidate);
  }
}

// Adds one candidate at most, the nearest slot among all props, where PickWires can add several.
void InstanceDivision::PickPropAddOnPositions(const KC_Vector3f& anOrigin, const KC_Vector3f& aTarget,
                                              InstancePickCandidateList& aCandidates)
{
  Instance* locProp = nullptr;
  PropAddOnPosContainer* locSlot = nullptr;
  float locBest = 10000.0f;
  if (!FindNearestAddOnPosition(anOrigin, aTarget - anOrigin, locProp, locSlot, locBest))
    return;
  InstancePickCandidate locCandidate;
  locCandidate.myObject = locSlot;
  locCandidate.myKind = OBJECT_PROP_ADDON;
  aCandidates.Add(locCandidate);
}

// aBest is both input and output: the caller sets the search limit and gets back the distance of
// the hit. Passing the same variable through several divisions yields the nearest point of them
// all. The outputs are untouched when nothing closer is found, so the caller must initialise them.
bool InstanceDivision::FindNearestAttachPoint(const KC_Vector3f& aCamera, const KC_Vector3f& aDirection,
                                              Instance*& aPropOut, PropAttachPoint*& aPointOut, float& aBest)
{
  bool locFound = false;
  for (Instance* p : myPropList)
  {
    float locDistance = 0.0f;
    PropAttachPoint* locPoint = nullptr;
    // From a limit of 10000, hits at 40, 25 and 30 leave 25 as the result. The strict comparison
    // keeps the earlier prop when two are equally near.
    if (p->PickAttachPoint(aCamera, aDirection, locDistance, locPoint) && locDistance < aBest)
    {
      aBest = locDistance;
      aPropOut = p;
      aPointOut = locPoint;
      locFound = true;
    }
  }
  return locFound;
}

// Uses aBest as FindNearestAttachPoint does, as a limit that each closer hit lowers, so results
// can be carried from one division to the next.
bool InstanceDivision::FindNearestAddOnPosition(const KC_Vector3f& aCamera, const KC_Vector3f& aDirection,
                                                Instance*& aPropOut, PropAddOnPosContainer*& aSlotOut, float& aBest)
{
  bool locFound = false;
  for (Instance* p : myPropList)
  {
    float locDistance = 0.0f;
    PropAddOnPosContainer* locSlot = nullptr;
    if (p->PickAddOnPosition(aCamera, aDirection, locDistance, locSlot) && locDistance < aBest)
    {
      aBest = locDistance;
      aPropOut = p;
      aSlotOut = locSlot;
      locFound = true;
    }
  }
  return locFound;
}

void InstanceDivision::UpdatePropIconStates(const KC_Vector3f& aCamera, const KC_Vector3f& aDirection, float aRange)
{
  // Every prop is updated, not just the ones near the ray, and aRange is applied by the prop. This
  // way a prop that has gone out of range also gets the chance to change its state.
  for (Instance* p : myPropList)
    p->UpdateIconStates(aCamera, aDirection, aRange);
}

// Adds to aList without clearing it, so the caller can collect from several divisions. A
// collection is judged by its mid position alone, not by its extent on the screen.
void InstanceDivision::SelectCollectionsInRect(ZavedWorld* aWorld, const KC_Vector2f& aMin, const KC_Vector2f& aMax,
                                               InstanceCollectionList& aList, int anInstanceType)
{
  if (!aWorld)
    return;
  for (InstanceCollection* c : GetInstanceCollectionsOfType(anInstanceType))
  {
    if (!c->IsVisible())
      continue;
    float x = 0.0f;
    float y = 0.0f;
    // A mid position that cannot be projected has no usable screen coordinates, so the collection
    // is skipped.
    if (!aWorld->WorldToScreen(c->GetMidPosition(), &x, &y))
      continue;
    // The edges count as inside: with corners (100, 100) and (300, 200) a point at (300, 150) is
    // selected and one at (301, 150) is not. aMin must hold the smaller value on both axes, or
    // nothing matches.
    if (aMin.x <= x && x <= aMax.x && aMin.y <= y && y <= aMax.y)
      aList.Add(c);
  }
}
