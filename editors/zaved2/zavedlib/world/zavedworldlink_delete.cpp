// The world's side of the delete command: the selection deleted through the
// facade, and what undo needs to put back the objects of every kind that
// went (collections are kept by the command itself from their Velm data).
#include "zavedworldlink.h"

#include "guidispatcher.h"
#include "importedmesh.h"
#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "perimeterpointinstance.h"
#include "propaddon.h"
#include "propinstance.h"
#include "road.h"
#include "roadeditor.h"
#include "roadintersection.h"
#include "velmtype.h"
#include "zavedcable.h"
#include "zavedfacade.h"
#include "zavedworld.h"

#include <cstring>

namespace
{
  // The number of selected objects that the facade deletes without saying so.
  int locSelectedRoadObjects(ZavedFacade* aFacade)
  {
    // The three counts are taken as one sum, so DeleteSelectedObjects can compare the selection
    // before and after with a single number.
    return aFacade->GetSelected(OBJECT_ROAD).Count() + aFacade->GetSelected(OBJECT_ROAD_INTERSECTION).Count() +
           aFacade->GetSelected(OBJECT_TERRAIN_EXTENSION).Count();
  }

  bool locAdd(KC_GrowingArray<ZavedDeletedObject>& anOut, ZavedDeletedObject& aRecord)
  {
    // On success the entry in anOut carries the clone on. When the add fails nothing else refers
    // to it, so it is deleted here and aRecord.myCopy must not be used afterwards.
    if (anOut.Add(aRecord))
      return true;
    delete aRecord.myCopy;
    return false;
  }

  // Null passes through, so callers can hand over a lookup result untested and check only the
  // clone.
  VelmType* locClone(const VelmType* aVelm) { return aVelm ? aVelm->Clone() : nullptr; }
}

bool ZavedWorldLink::DeleteSelectedObjects(int aKind)
{
  if (!Container() || !ZavedFacade::HasInstance())
    return false;
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  // Roads, intersections and terrain extensions count as deleted when they
  // left the selection.
  const int locBefore = locSelectedRoadObjects(locFacade);
  const bool locDeletedFlag = locFacade->DeleteSelected(ZavedObjectType(aKind));
  // Either sign is enough. With two roads and an intersection selected the sum is 3; if the facade
  // returns false but leaves one of them selected, 1 < 3 still reports a deletion.
  return locDeletedFlag || locSelectedRoadObjects(locFacade) < locBefore;
}

// Walks from the command points in the collection to the perimeter points whose parent is one of
// them, and gathers the collections of those points. anOut is not cleared: a collection already in
// it is not added again, whether it came from the caller or from an earlier point.
void ZavedWorldLink::GetDependantCollections(void* aCollection, KC_GrowingArray<void*>& anOut)
{
  InstanceContainer* locContainer = Container();
  InstanceCollection* locCollection = static_cast<InstanceCollection*>(aCollection);
  InstanceList* locPoints =
    locContainer ? locContainer->GetInstancesOfType(INSTANCE_TYPE_PERIMETERPOINT, INSTANCE_DIVISION_ALL) : nullptr;
  if (!locCollection || !locPoints)
    return;
  for (Instance* locInstance : locCollection->GetInstances())
  {
    if (!dynamic_cast<CommandpointInstance*>(locInstance))
      continue;
    for (int i = 0; i < locPoints->Count(); ++i)
      if ((*locPoints)[i]->GetParent() == locInstance && (*locPoints)[i]->GetCollection() &&
          anOut.Find((*locPoints)[i]->GetCollection()) < 0)
        anOut.Add((*locPoints)[i]->GetCollection());
  }
}

// Reads the live selection and clones what it finds, so it has to run before DeleteSelectedObjects
// empties that selection. Each record must hold everything RestoreObject needs, because the
// objects themselves will be gone by then.
void ZavedWorldLink::GetDeletedObjects(KC_GrowingArray<ZavedDeletedObject>& anOut)
{
  if (!Container() || !ZavedFacade::HasInstance())
    return;
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  for (void* locObject : locFacade->GetSelected(OBJECT_PROP_ADDON))
  {
    PropAddOnPosContainer* locAddOn = static_cast<PropAddOnPosContainer*>(locObject);
    // RestoreAddOn needs the owner's name and the add-on's data, so a slot without a rep, an owner
    // or data gives no record.
    if (!locAddOn->GetRep() || !locAddOn->GetOwner() || !locAddOn->GetAddOnData())
      continue;
    ZavedDeletedObject locRecord;
    locRecord.myKind = OBJECT_PROP_ADDON;
    locRecord.myCopy = locClone(locAddOn->GetAddOnData());
    // The owner and the slot are kept as names, not pointers, because undo may have to find them
    // on a prop that was itself deleted and put back.
    locRecord.myOwner = locAddOn->GetOwner()->GetName();
    locRecord.mySlot = locAddOn->GetDummyName();
    locAdd(anOut, locRecord);
  }
  for (void* locObject : locFacade->GetSelected(OBJECT_WIRE))
  {
    ZavedDeletedObject locRecord;
    locRecord.myKind = OBJECT_WIRE;
    locRecord.myCopy = locClone(static_cast<ZavedCable*>(locObject)->GetCable());
    locAdd(anOut, locRecord);
  }
  // Comes after the selected wires have been recorded. The call starts from that same selection as
  // already kept, so a wire that is both selected and hanging on a deleted prop gets one record.
  KeepWiresOfDeletedProps(anOut);
  for (void* locObject : locFacade->GetSelected(OBJECT_ROAD))
  {
    Road* locRoad = static_cast<Road*>(locObject);
    // A locked road gets no record; if it stayed in the world, undo would otherwise add a second
    // road from the clone.
    if (locRoad->IsLocked())
      continue;
    ZavedDeletedObject locRecord;
    locRecord.myKind = OBJECT_ROAD;
    locRecord.myCopy = locClone(locRoad->GetVelm());
    locAdd(anOut, locRecord);
  }
  for (void* locObject : locFacade->GetSelected(OBJECT_ROAD_INTERSECTION))
  {
    RoadIntersection* locIntersection = static_cast<RoadIntersection*>(locObject);
    ZavedDeletedObject locRecord;
    locRecord.myKind = OBJECT_ROAD_INTERSECTION;
    locRecord.myCopy = locClone(locIntersection->GetVelm());
    // For this kind myOwner holds the model file, not an owner. RestoreIntersection gives it back
    // together with the position and the yaw.
    locRecord.myOwner = locIntersection->GetModelFile();
    locRecord.myPosition = locIntersection->GetPosition();
    locRecord.myAngle = locIntersection->GetYaw();
    locAdd(anOut, locRecord);
  }
  for (void* locObject : locFacade->GetSelected(OBJECT_TERRAIN_EXTENSION))
  {
    ImportedMesh* locMesh = static_cast<ImportedMesh*>(locObject);
    ZavedDeletedObject locRecord;
    locRecord.myKind = OBJECT_TERRAIN_EXTENSION;
    // No Velm copy is made for this kind: the model file travels in myOwner, the mesh's
    // myDirection in myPosition and its mySpecData in myNumber. RestoreObject passes the three to
    // AddImportedRoad in the same roles.
    locRecord.myOwner = locMesh->myModelFile;
    locRecord.myPosition = locMesh->myDirection;
    locRecord.myNumber = locMesh->mySpecData;
    locAdd(anOut, locRecord);
  }
}

// Uses the facade without testing for it, so the caller must have done so, as GetDeletedObjects
// does.
void ZavedWorldLink::KeepWiresOfDeletedProps(KC_GrowingArray<ZavedDeletedObject>& anOut)
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  const KC_GrowingArray<ZavedCable*>& locWires = myWorld.GetWires();
  KC_GrowingArray<ZavedCable*> locKept(8, 8);
  // Seeds the list of kept wires with the selected ones, which GetDeletedObjects has already
  // recorded.
  for (void* locSelected : locFacade->GetSelected(OBJECT_WIRE))
    locKept.Add(static_cast<ZavedCable*>(locSelected));
  for (void* locSelected : locFacade->GetSelected(OBJECT_INSTANCE_COLLECTION))
  {
    InstanceCollection* locCollection = static_cast<InstanceCollection*>(locSelected);
    if (!locCollection->IsDeletable())
      continue;
    for (Instance* locInstance : locCollection->GetInstances())
      for (ZavedCable* locWire : locWires)
      {
        // Wires are matched to props by instance name. A wire strung between two props of deleted
        // collections is recorded at the first prop and skipped at the second, because it is in
        // locKept by then.
        if (locKept.Find(locWire) >= 0 || !dynamic_cast<PropInstance*>(locInstance) ||
            !locWire->HasPointOn(locInstance->GetName()))
          continue;
        locKept.Add(locWire);
        ZavedDeletedObject locRecord;
        locRecord.myKind = OBJECT_WIRE;
        locRecord.myCopy = locClone(locWire->GetCable());
        locAdd(anOut, locRecord);
      }
  }
}

bool ZavedWorldLink::RestoreObject(const ZavedDeletedObject& aRecord)
{
  // Stays null in a world without a road editor; the road and terrain extension cases then return
  // false instead of failing on it.
  RoadEditor* locRoads = myWorld.HasRoadEditor() ? myWorld.GetRoadEditor() : nullptr;
  switch (aRecord.myKind)
  {
  case OBJECT_PROP_ADDON: return RestoreAddOn(aRecord);
  case OBJECT_WIRE: return myWorld.RestoreWire(aRecord.myCopy);
  case OBJECT_ROAD:
  {
    // The Velm data goes into mySplines before a Road is built on it, so the metadata and the
    // editor's road share one object. The record's own copy is cloned and stays intact for another
    // undo. If the list refuses the clone, it still belongs to this function and is deleted.
    VelmType* locSplines = locRoads && locRoads->GetMetadata() ? locRoads->GetMetadata()->FindMember("mySplines") : nullptr;
    VelmType* locRoadVelm = locSplines ? locClone(aRecord.myCopy) : nullptr;
    if (!locRoadVelm || !locSplines->AddMember(locRoadVelm))
    {
      delete locRoadVelm;
      return false;
    }
    locRoads->AddRoad(new Road(locRoadVelm, nullptr));
    return true;
  }
  case OBJECT_ROAD_INTERSECTION: return RestoreIntersection(aRecord);
  case OBJECT_TERRAIN_EXTENSION:
  {
    // The imported road's entry is looked up by the bare file name, while the mesh is added with
    // the full name from the record.
    VelmType* locEntry = locRoads ? locRoads->FindImportedRoadEntry(KF_File::GetFileName(aRecord.myOwner)) : nullptr;
    ImportedMesh* locMesh =
      locRoads ? locRoads->AddImportedRoad(aRecord.myOwner, aRecord.myPosition, aRecord.myNumber, locEntry) : nullptr;
    if (locMesh && ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->GetDispatcher()->NotifyRoadMeshImported(locMesh);
    return locMesh != nullptr;
  }
  default: return false;
  }
}

// Finds the prop by name and the slot by its dummy name, then restores the data first and the
// visible rep second. Returns false when the prop, its list or a matching slot is not there.
bool ZavedWorldLink::RestoreAddOn(const ZavedDeletedObject& aRecord)
{
  InstanceContainer* locContainer = Container();
  PropInstance* locProp =
    locContainer ? dynamic_cast<PropInstance*>(locContainer->FindInstanceByName(aRecord.myOwner)) : nullptr;
  KC_GrowingArray<PropAddOnPosContainer*>* locSlots = locProp ? locProp->GetAddOnPositions() : nullptr;
  VelmType* locList = locProp ? locProp->GetVelmInstance()->FindMember("myAddonPropList") : nullptr;
  // The loop condition also covers the failed lookups above: without slots or without a list the
  // body never runs.
  for (int i = 0; locSlots && locList && i < locSlots->Count(); ++i)
  {
    PropAddOnPosContainer* locSlot = (*locSlots)[i];
    if (!locSlot || locSlot->GetDummyName() != aRecord.mySlot)
      continue;
    // A prop that came back brought its add-on with it.
    if (locSlot->GetRep())
      return locSlot->GetAddOnData() && aRecord.myCopy &&
             strcmp(locSlot->GetAddOnData()->GetName(), aRecord.myCopy->GetName()) == 0;
    VelmType* locEntry = locClone(aRecord.myCopy);
    if (!locEntry || !locList->AddMember(locEntry))
    {
      delete locEntry;
      return false;
    }
    if (!locSlot->CreateRep(locEntry))
    {
      // The list holds the entry by now, so it is taken out through the list and not with a plain
      // delete. Otherwise the prop's data would name an add-on that has no rep.
      locList->DeleteMember(locEntry);
      return false;
    }
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->GetDispatcher()->NotifyPropAddOnAdded(locSlot);
    return true;
  }
  return false;
}

bool ZavedWorldLink::RestoreIntersection(const ZavedDeletedObject& aRecord)
{
  RoadEditor* locRoads = myWorld.HasRoadEditor() ? myWorld.GetRoadEditor() : nullptr;
  VelmType* locList =
    locRoads && locRoads->GetMetadata() ? locRoads->GetMetadata()->FindMember("myRoadIntersections") : nullptr;
  VelmType* locVelm = locList ? locClone(aRecord.myCopy) : nullptr;
  // Same ownership rule as for roads: until AddMember succeeds the clone is ours to delete, and
  // deleting null does nothing.
  if (!locVelm || !locList->AddMember(locVelm))
  {
    delete locVelm;
    return false;
  }
  // The yaw and the model file are set before the intersection is added and announced, so
  // listeners on the dispatcher are told of a complete object.
  RoadIntersection* locIntersection = new RoadIntersection(locVelm, aRecord.myPosition, &myWorld);
  locIntersection->SetYaw(aRecord.myAngle);
  locIntersection->SetModelFile(aRecord.myOwner);
  locRoads->AddIntersection(locIntersection);
  if (ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->GetDispatcher()->NotifyIntersectionAdded(locIntersection);
  return true;
}
