// Deleting, replacing and renaming the objects placed on a map: one object
// of any kind with what hangs from it (a command point's perimeter points, a
// perimeter point's fortifications, a prop's add-ons) and the numbers of
// its made names given back; the selection of a kind deleted in passes; the
// selected collections replaced by another type; command points renamed
// with their dependants; and the name the selected props share.
#include "zavedfacade.h"

#include "defensivefortificationinstance.h"
#include "guidispatcher.h"
#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "perimeterpointinstance.h"
#include "propaddon.h"
#include "propinstance.h"
#include "road.h"
#include "roadeditor.h"
#include "velmtype.h"
#include "zavedcable.h"
#include "zavedmapmetadata.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

#include <cstdlib>
#include <cstring>

namespace
{
  // Takes placed objects off the open map, swaps them or renames them, and keeps the facade's own
  // lists in step with the map. DeleteObject picks the path by kind; DeleteCollection calls itself
  // for dependants and DeletePropAddOn for add-ons, and both strike what they delete from the
  // selection. The methods that work through a selection therefore walk a copy, go from the back
  // or restart their scan. ReplaceCollection reads the old pose, deletes, then builds anew, in
  // that order. Renaming runs down the same tree as deleting, from command point to perimeter
  // points to fortifications.
  enum
  {
    OPERATION_DELETE_OBJECT = 64,
    REASON_EARLIER_PROBLEMS = 1,
    SOLUTION_EARLIER_ERRORS = 10,
  };

  // Gives a made name ("<base>__<n>") back to the map: the base is the name
  // before its last "_" less one character, the number what follows it.
  void locReleaseName(ZavedWorld* aWorld, const char* aName)
  {
    const char* locLast = aName ? strrchr(aName, '_') : nullptr;
    // A null name or one without an underscore has no number to give back. An underscore at the
    // very start is refused too, because the base length below would come out as -1.
    if (!locLast || locLast == aName || !aWorld->GetMetaData())
      return;
    // In "Tree__12" the last underscore is at index 5, so the base takes 5 - 1 = 4 characters,
    // "Tree", and atoi reads 12 from the rest.
    const KC_String locBase(aName, (int)(locLast - aName) - 1);
    aWorld->GetMetaData()->ReleaseInstanceName(locBase, atoi(locLast + 1));
  }

  InstanceContainer* locContainer(ZavedWorld* aWorld)
  {
    return aWorld ? dynamic_cast<InstanceContainer*>(aWorld->GetInstanceContainer()) : nullptr;
  }

  // The collections that go with an instance's: a command point's
  // perimeter points (of every division), a perimeter point's fortifications.
  void locGatherDependants(ZavedWorld* aWorld, Instance* anInstance, InstanceCollectionList& anOut)
  {
    // The map's perimeter points are searched for those whose parent is this instance. Several may
    // share one collection, hence AddUnique: the caller must not delete the same collection twice.
    if (dynamic_cast<CommandpointInstance*>(anInstance))
    {
      InstanceContainer* locInstances = locContainer(aWorld);
      InstanceList* locPoints =
        locInstances ? locInstances->GetInstancesOfType(INSTANCE_TYPE_PERIMETERPOINT, INSTANCE_DIVISION_ALL) : nullptr;
      for (int i = 0; locPoints && i < locPoints->Count(); ++i)
        if ((*locPoints)[i]->GetParent() == anInstance && (*locPoints)[i]->GetCollection())
          anOut.AddUnique((*locPoints)[i]->GetCollection());
    }
    else if (PerimeterpointInstance* locPoint = dynamic_cast<PerimeterpointInstance*>(anInstance))
    {
      KC_GrowingArray<DefensiveFortificationInstance*>* locForts = locPoint->GetFortifications();
      for (int i = 0; locForts && i < locForts->Count(); ++i)
        if ((*locForts)[i] && (*locForts)[i]->GetCollection())
          anOut.AddUnique((*locForts)[i]->GetCollection());
    }
  }

  // The add-ons placed on a prop, in slot order.
  void locGatherAddOns(Instance* anInstance, KC_GrowingArray<PropAddOnPosContainer*>& anOut)
  {
    // An instance that is not a prop adds nothing. Slots without a rep are left out, as there is
    // nothing in them to remove.
    PropInstance* locProp = dynamic_cast<PropInstance*>(anInstance);
    KC_GrowingArray<PropAddOnPosContainer*>* locSlots = locProp ? locProp->GetAddOnPositions() : nullptr;
    for (int i = 0; locSlots && i < locSlots->Count(); ++i)
      if ((*locSlots)[i] && (*locSlots)[i]->GetRep())
        anOut.Add((*locSlots)[i]);
  }
}

// anObject is cast by aKind alone, so the two must match; a road passed as a collection would be
// read as one. On success the object also leaves its selection list, so a caller walking that list
// must expect it to shrink.
bool ZavedFacade::DeleteObject(void* anObject, ZavedObjectType aKind)
{
  ZavedWorld* locWorld = GetOpenWorld();
  if (!anObject || !locWorld)
    return false;
  switch (aKind)
  {
  case OBJECT_INSTANCE_COLLECTION: return DeleteCollection(locWorld, static_cast<InstanceCollection*>(anObject));
  case OBJECT_PROP_ADDON: return DeletePropAddOn(locWorld, static_cast<PropAddOnPosContainer*>(anObject));
  case OBJECT_WIRE:
  {
    ZavedCable* locWire = static_cast<ZavedCable*>(anObject);
    // The address is looked up before anything is read through it: a wire can have gone together
    // with a prop, and its pointer then leads nowhere.
    if (locWorld->GetWires().Find(locWire) < 0)
    {
      KC_DEBUG("Failed to delete Wire %s", "(a wire the map no longer has)");
      return false;
    }
    // Copied now, because the name is reached through the wire's cable and is still needed after
    // DeleteWire.
    const KC_String locName(locWire->GetCable() ? locWire->GetCable()->GetName() : "");
    if (!locWorld->DeleteWire(locWire, true))
    {
      KC_DEBUG("Failed to delete Wire %s", locName.GetString());
      return false;
    }
    locReleaseName(locWorld, locName);
    // From here on anObject is only an address to match against list entries; the wire behind it
    // may no longer exist.
    mySelectedWires.RemoveItem(anObject);
    myHoveredWires.RemoveItem(anObject);
    ClearHoverState();
    myDispatcher->NotifyWireDeleted(anObject);
    return true;
  }
  case OBJECT_ROAD:
  {
    mySelectedRoads.RemoveItem(anObject);
    ClearHoverState();
    if (RoadEditor* locRoads = locWorld->HasRoadEditor() ? locWorld->GetRoadEditor() : nullptr)
      locRoads->RemoveRoad(static_cast<Road*>(anObject));
    return true;
  }
  case OBJECT_TERRAIN_EXTENSION:
  {
    mySelectedTerrainExtensions.RemoveItem(anObject);
    bool locEmptyFlag = false;
    if (RoadEditor* locRoads = locWorld->HasRoadEditor() ? locWorld->GetRoadEditor() : nullptr)
      locRoads->RemoveImportedRoad(static_cast<ImportedMesh*>(anObject), locEmptyFlag);
    ClearHoverState();
    myDispatcher->NotifyTerrainExtensionDeleted(anObject);
    return true;
  }
  case OBJECT_ROAD_INTERSECTION:
  {
    mySelectedIntersections.RemoveItem(anObject);
    if (RoadEditor* locRoads = locWorld->HasRoadEditor() ? locWorld->GetRoadEditor() : nullptr)
      locRoads->RemoveIntersection(static_cast<RoadIntersection*>(anObject));
    return true;
  }
  case OBJECT_ALL: KC_ASSERT_TEXT(false, "anObjectType != ZavedObjectType::OBJECT_ALL"); break;
  }
  // Reached for OBJECT_ALL, which stands for several kinds and is split up by DeleteSelected, and
  // for values outside the cases above.
  KC_DEBUG("Unknown zaved object type: %d. Could not execute deletion.", int(aKind));
  return false;
}

// Works from the leaves inward: add-ons, then dependants with their own, then the collection. A
// command point thus recurses two levels, to its perimeter points and on to their fortifications.
// The collection leaves the facade's lists before the world is asked to delete it, so after a
// false result it is unselected as well.
bool ZavedFacade::DeleteCollection(ZavedWorld* aWorld, InstanceCollection* aCollection)
{
  const InstanceList& locInstances = aCollection->GetInstances();
  for (int i = locInstances.Count() - 1; i >= 0; --i)
  {
    Instance* locInstance = locInstances[i];
    locReleaseName(aWorld, locInstance->GetName());
    // Gathered first: deleting one changes the lists they come from.
    KC_GrowingArray<PropAddOnPosContainer*> locAddOns(4, 4);
    locGatherAddOns(locInstance, locAddOns);
    for (int k = locAddOns.Count() - 1; k >= 0; --k)
      DeletePropAddOn(aWorld, locAddOns[k]);
    InstanceCollectionList locDependants(4, 4);
    locGatherDependants(aWorld, locInstance, locDependants);
    // A dependant kept in this same collection is skipped; calling DeleteCollection for it would
    // start over on the same instances without end.
    for (InstanceCollection* locDependant : locDependants)
      if (locDependant != aCollection)
        DeleteCollection(aWorld, locDependant);
  }
  // The selection, the focus, the candidates and highlights may hold the
  // collection: none outlives it.
  mySelectedCollections.RemoveItem(aCollection);
  if (myFocusCollection == aCollection)
    myFocusCollection = nullptr;
  ClearHoverState();
  if (!aWorld->DeleteInstanceCollection(aCollection))
  {
    ZavedAddError(1, OPERATION_DELETE_OBJECT, REASON_EARLIER_PROBLEMS, SOLUTION_EARLIER_ERRORS, nullptr, true);
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
    return false;
  }
  // A prop's wires may have gone with it: no list keeps them.
  for (KC_GrowingArray<void*>* locWires : {&mySelectedWires, &myHoveredWires})
    for (int i = locWires->Count() - 1; i >= 0; --i)
      if (aWorld->GetWires().Find(static_cast<ZavedCable*>((*locWires)[i])) < 0)
        locWires->RemoveAtIndex(i);
  myDispatcher->SetModifiedFlag(true);
  return true;
}

// anAddOn is the slot on the prop, not the thing placed in it. RemoveAddOn empties the slot, which
// is why it can still be used afterwards.
bool ZavedFacade::DeletePropAddOn(ZavedWorld* aWorld, PropAddOnPosContainer* anAddOn)
{
  if (InstanceContainer* locInstances = locContainer(aWorld))
    locInstances->RemovePropAddOn(anAddOn);
  anAddOn->SetSelected(false);
  if (!anAddOn->RemoveAddOn())
  {
    if (anAddOn->GetOwner())
      KC_DEBUG("Failed to delete PropAddOnRep for container: %s", anAddOn->GetOwner()->GetName());
    return false;
  }
  mySelectedPropAddOns.RemoveItem(anAddOn);
  myHoveredPropAddOns.RemoveItem(anAddOn);
  myDispatcher->NotifyPropAddOnDeleted(anAddOn);
  return true;
}

// Collections go first because they take other objects along: deleting a prop removes its add-ons
// and may remove its wires, and those are struck from the lists that the later steps work on.
bool ZavedFacade::DeleteSelected(ZavedObjectType aKind)
{
  const bool locAll = aKind == OBJECT_ALL;
  bool locDeletedFlag = false;
  if (locAll || aKind == OBJECT_INSTANCE_COLLECTION)
    locDeletedFlag = DeleteSelectedCollections();
  // The call stands left of the || so that it runs even when something was deleted before; the
  // other way round the add-ons would be skipped.
  if (locAll || aKind == OBJECT_PROP_ADDON)
    locDeletedFlag = DeleteSelectedList(mySelectedPropAddOns, OBJECT_PROP_ADDON) || locDeletedFlag;
  if (locAll || aKind == OBJECT_WIRE)
    locDeletedFlag = DeleteSelectedList(mySelectedWires, OBJECT_WIRE) || locDeletedFlag;
  // Roads (a locked road stays), terrain extensions and intersections, each
  // from the last selected.
  for (ZavedObjectType locKind : {OBJECT_ROAD, OBJECT_TERRAIN_EXTENSION, OBJECT_ROAD_INTERSECTION})
  {
    if (!locAll && aKind != locKind)
      continue;
    KC_GrowingArray<void*>& locList = *SelectedList(locKind);
    for (int i = locList.Count() - 1; i >= 0; --i)
    {
      // One deletion may take several entries out of this live list. With three selected, if
      // deleting index 2 leaves one entry, index 1 is past the end and is skipped, and index 0 is
      // still handled.
      if (i >= locList.Count())
        continue;
      if (locKind == OBJECT_ROAD && static_cast<Road*>(locList[i])->IsLocked())
        continue;
      DeleteObject(locList[i], locKind);
    }
  }
  return locDeletedFlag;
}

// A collection that was tried leaves the selection whether or not it went, so those left after a
// pass are the ones IsDeletable refused. They are asked again in the next pass, as the deletions
// in between may change the answer. A pass that deletes nothing ends the loop.
bool ZavedFacade::DeleteSelectedCollections()
{
  if (mySelectedCollections.Count() > 1)
    myDispatcher->SetBulkUpdate(true);
  // Deleting a collection can take others with it: passes go on while the
  // last one deleted anything.
  bool locDeletedFlag = false;
  for (bool locPassFlag = true; locPassFlag && mySelectedCollections.Count() > 0;)
  {
    locPassFlag = false;
    KC_GrowingArray<void*> locPass(mySelectedCollections.Count(), 16, false);
    for (void* locSelected : mySelectedCollections)
      locPass.Add(locSelected);
    for (void* locSelected : locPass)
    {
      // A collection may have gone with one deleted before it in this pass.
      InstanceCollection* locCollection = static_cast<InstanceCollection*>(locSelected);
      // Find has to come before IsDeletable: a collection that went along with an earlier one is
      // off the selection, and its pointer must not be followed.
      if (mySelectedCollections.Find(locSelected) < 0 || !locCollection->IsDeletable())
        continue;
      if (DeleteObject(locCollection, OBJECT_INSTANCE_COLLECTION))
        locPassFlag = locDeletedFlag = true;
    }
  }
  myDispatcher->SetBulkUpdate(false);
  if (ZavedWorld* locWorld = GetOpenWorld())
    locWorld->UpdateWires();
  ClearHoverState();
  UpdateFocusCollection();
  return locDeletedFlag;
}

bool ZavedFacade::DeleteSelectedList(KC_GrowingArray<void*>& aList, ZavedObjectType aKind)
{
  if (aList.Count() > 1)
    myDispatcher->SetBulkUpdate(true);
  bool locDeletedFlag = false;
  // aList is one of the facade's own selection lists, and DeleteObject removes entries from it, so
  // the walk needs a copy.
  KC_GrowingArray<void*> locSelected(aList.Count(), 16, false);
  for (void* locObject : aList)
    locSelected.Add(locObject);
  // Front to back; one that fails stays and is stepped over.
  for (void* locObject : locSelected)
    locDeletedFlag = DeleteObject(locObject, aKind) || locDeletedFlag;
  myDispatcher->SetBulkUpdate(false);
  ClearHoverState();
  // Whatever could not be deleted is still on the map, but is no longer selected after this.
  aList.RemoveAll();
  return locDeletedFlag;
}

// ---- Replacing ----------------------------------------------------------------------------------

InstanceCollection* ZavedFacade::CreateCollectionOfType(ZavedWorld* aWorld, VelmType* aPrototype,
                                                        const KC_String& aTypeName, int aDivision)
{
  VelmType* locData =
    aPrototype ? aPrototype->Instantiate(GetUniqueInstanceName(ZavedWorld::GetBaseTypeName(aTypeName))) : nullptr;
  if (!locData)
    return nullptr;
  if (VelmType* locMember = locData->FindMember("myType"))
    locMember->Assign(aTypeName);
  ZavedInstanceRequest locRequest;
  locRequest.myDefinition = locData;
  locRequest.myCloneFlag = true;
  locRequest.myPlacementA = 1;
  locRequest.myPlacementB = aDivision;
  locRequest.myDivision = aDivision;
  InstanceCollection* locNew = aWorld->CreateInstanceGroup(locRequest);
  // This method owns locData and deletes it whether or not a group was made, so the new group must
  // not point into it.
  delete locData;
  return locNew;
}

// The result is true even when nothing was selected or a single replacement failed; failures show
// in the messages, not in the result.
bool ZavedFacade::ReplaceSelected()
{
  ZavedWorld* locWorld = GetOpenWorld();
  if (!locWorld || mySelectedCollections.Count() == 0)
    return true;
  if (!myReplacePropType && !myReplaceAgentType && !myReplaceAmbientSoundType)
  {
    // The replace dialog chooses a type before it replaces; without one
    // nothing is replaced.
    KC_ERROR("Illegal replace type: no prop, agent or ambient sound type is chosen to replace with");
    return true;
  }
  // New collections wait here until the loop is done. If they were selected at once, the scan
  // would find them unlocked and replace them again without end.
  KC_GrowingArray<InstanceCollection*> locMade(mySelectedCollections.Count(), 16);
  // Each round scans from the front, since one replacement may take other collections out of the
  // selection. ReplaceCollection takes locOld off it on success and on failure alike, which is
  // what ends the loop; locked collections stay selected.
  for (;;)
  {
    InstanceCollection* locOld = nullptr;
    for (void* locSelected : mySelectedCollections)
      if (!static_cast<InstanceCollection*>(locSelected)->IsLocked())
      {
        locOld = static_cast<InstanceCollection*>(locSelected);
        break;
      }
    if (!locOld)
      break;
    if (InstanceCollection* locNew = ReplaceCollection(locWorld, locOld))
      locMade.Add(locNew);
  }
  for (InstanceCollection* locNew : locMade)
  {
    myDispatcher->NotifyInstanceCollectionAdded(locNew);
    SelectObject(locNew, OBJECT_INSTANCE_COLLECTION);
  }
  return true;
}

// Null covers two outcomes: the old collection could not be deleted and still stands, or it is
// gone and no new one could be made.
InstanceCollection* ZavedFacade::ReplaceCollection(ZavedWorld* aWorld, InstanceCollection* aCollection)
{
  // Where and how it stood; then it goes.
  const KC_Vector3f locPosition = aCollection->GetMidPosition();
  const float locHeading = aCollection->GetMidHeading();
  const float locPitch = aCollection->GetMidPitch();
  const float locBank = aCollection->GetMidBank();
  const int locDivision = aCollection->GetInstanceDivision();
  if (!DeleteObject(aCollection, OBJECT_INSTANCE_COLLECTION))
  {
    // Kept in place: it leaves the selection so that the others still go.
    DeselectObject(aCollection, OBJECT_INSTANCE_COLLECTION);
    return nullptr;
  }
  // The prototype of the replace type under a fresh name.
  VelmType* locType = myReplacePropType ? myReplacePropType
                      : myReplaceAgentType ? myReplaceAgentType
                                           : myReplaceAmbientSoundType;
  // Chosen in the same order as locType, prop before agent before sound. The two must agree, or a
  // type would be written into a prototype of another kind.
  VelmType* locPrototype = myReplacePropType ? myPropInstancePrototype
                           : myReplaceAgentType ? myAgentInstancePrototype
                                                : myAmbientSoundInstancePrototype;
  const KC_String locTypeName(locType->GetName());
  // A collection of it where the old one stood, then the offsets.
  InstanceCollection* locNew = CreateCollectionOfType(aWorld, locPrototype, locTypeName, locDivision);
  if (!locNew)
  {
    KC_ERROR("Failed to replace an instance collection by the type '%s'", locTypeName.GetString());
    return nullptr;
  }
  locNew->SetMidPosition(locPosition, false);
  locNew->SetMidHeading(locHeading, false);
  locNew->SetMidPitch(locPitch);
  locNew->SetMidBank(locBank);
  locNew->ApplyReplaceOffsets(aWorld, myReplaceHeightOffset, myReplaceHeightOffsetMode, myReplaceHeadingOffset,
                              myReplaceAbsHeadingOffsetFlag, myReplacePitchOffset, myReplaceAbsPitchOffsetFlag,
                              myReplaceBankOffset, myReplaceAbsBankOffsetFlag);
  return locNew;
}

// ---- Renaming -----------------------------------------------------------------------------------

void ZavedFacade::RenameInstanceCollection(InstanceCollection* aCollection, const char* aName)
{
  if (!aCollection || !aName)
    return;
  // The first instance decides the kind for the whole collection; an empty collection simply takes
  // aName.
  Instance* locFirst = aCollection->GetInstances().Count() > 0 ? aCollection->GetInstances()[0] : nullptr;
  if (dynamic_cast<CommandpointInstance*>(locFirst))
  {
    // For "Alpha" the command point becomes "CP_Alpha", its perimeter points "PP_Alpha_1",
    // "PP_Alpha_2", and the first point's fortifications "PP_Alpha_1_DefFort1" and so on.
    aCollection->SetName(KC_String("CP_") + aName);
    RenameDependants(aCollection, (KC_String("PP_") + aName).GetString(), INSTANCE_TYPE_PERIMETERPOINT);
  }
  else
    aCollection->SetName(aName);
  // A perimeter point renamed on its own gets no prefix: "North" gives fortifications
  // "North_DefFort1", "North_DefFort2". The name is read back from the collection, so it must be
  // set before this call.
  if (dynamic_cast<PerimeterpointInstance*>(locFirst))
    RenameDependants(aCollection, aCollection->GetName().GetString(), INSTANCE_TYPE_FORTIFICATION);
  myDispatcher->NotifyInstanceCollectionChanged(aCollection);
}

// aKind is the kind of the dependants, not of the parent. It decides what is searched for, how the
// names are built and whether the method calls itself: only perimeter points lead one level
// further, so the recursion ends at the fortifications.
void ZavedFacade::RenameDependants(InstanceCollection* aParent, const char* aPrefix, int aKind)
{
  InstanceContainer* locInstances = locContainer(GetOpenWorld());
  InstanceList* locCandidates = locInstances ? locInstances->GetInstancesOfType(aKind, INSTANCE_DIVISION_ALL) : nullptr;
  Instance* locParent = aParent->GetInstances().Count() > 0 ? aParent->GetInstances()[0] : nullptr;
  // Gathered first: a renamed collection may move in the lists.
  InstanceCollectionList locDependants(8, 8);
  for (int i = 0; locParent && locCandidates && i < locCandidates->Count(); ++i)
    if ((*locCandidates)[i]->GetParent() == locParent && (*locCandidates)[i]->GetCollection())
      locDependants.AddUnique((*locCandidates)[i]->GetCollection());
  // Numbers start at 1 for each parent and follow the order of gathering, not the numbers the
  // collections had before.
  int locCounter = 1;
  for (InstanceCollection* locDependant : locDependants)
  {
    KC_String locName;
    if (aKind == INSTANCE_TYPE_PERIMETERPOINT)
      locName.Format("%s_%d", aPrefix, locCounter++);
    else
      locName.Format("%s_DefFort%d", aPrefix, locCounter++);
    // The references follow the parent's new name (and its parent's).
    for (Instance* locInstance : locDependant->GetInstances())
    {
      locInstance->SetParent(locParent);
      if (aKind == INSTANCE_TYPE_FORTIFICATION && locParent->GetParent())
        locInstance->SetGrandParent(locParent->GetParent());
    }
    locDependant->SetName(locName);
    // The point already bears its new name here, which its fortifications' names and references
    // build on.
    if (aKind == INSTANCE_TYPE_PERIMETERPOINT)
      RenameDependants(locDependant, locName, INSTANCE_TYPE_FORTIFICATION);
    myDispatcher->NotifyInstanceCollectionChanged(locDependant);
  }
}

// For props labelled "Barrel", "Barrel" and "Crate" the name is "Barrel", the flag false and the
// result true. With no prop selected the flag stays true and the name empty, so the result has to
// be looked at first.
bool ZavedFacade::GetCommonPropName(KC_String& aNameOut, bool& anAllEqualFlag)
{
  aNameOut.MakeEmpty();
  anAllEqualFlag = true;
  bool locFoundFlag = false;
  for (Instance* locInstance : GetSelectedInstances())
  {
    if (!dynamic_cast<PropInstance*>(locInstance) || locInstance->IsTreeModel())
      continue;
    const KC_String locName = InstanceCollection::LabelWord(locInstance->GetVelmInstance());
    if (!locFoundFlag)
    {
      aNameOut = locName;
      locFoundFlag = true;
    }
    else if (strcmp(locName, aNameOut) != 0)
      anAllEqualFlag = false;
  }
  return locFoundFlag;
}
