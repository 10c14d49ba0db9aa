/*
 * Keeps a tree of the objects placed in the open world, sorted into fixed folders, and turns what
 * the user does in it into calls on the facade. Rebuild makes the folders and fills them; after
 * that single objects are added, removed, renamed or selected as the world changes. Each object's
 * node carries a record with the object's pointer and kind, and nodes are found again by that
 * pair, not by their text. Two flags hold back side effects: mySuppressSelection makes
 * OnSelectionChanged return at once, and the facade's tool switch flag decides whether a selection
 * also starts the edit tool.
 */
#include "cplacedobjectspage.h"

#include "commandmanager.h"
#include "guidispatcher.h"
#include "importedmesh.h"
#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "modelinstance.h"
#include "objectnames.h"
#include "propaddon.h"
#include "propinstance.h"
#include "road.h"
#include "roadeditor.h"
#include "roadintersection.h"
#include "velmtype.h"
#include "zavedcable.h"
#include "zavedfacade.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <cstring>

const char* const CPlacedObjectsPage::RENAME_CAPTION = "Rename placed object";
// Indexed by Folder, so the order must match that enumeration. "Trees" has to come before
// "Individuals" and "Groups", because Rebuild creates the folders in this order and hangs those
// two under it.
const char* const CPlacedObjectsPage::FOLDER_TEXTS[FOLDER_COUNT] = {
  "Props",          "Trees",         "Individuals",      "Groups",   "Agents",           "Areas",
  "Ambient Sounds", "Camera positions", "Command points", "Perimeter points", "Defensive fortification",
  "Wires",          "Prop AddOns",   "Roads",            "Intersections", "Block boxes",  "Terrain Extensions",
};

namespace
{
  // Asks whether the facade exists first, so looking for it gives null when there is none.
  ZavedFacade* locFacade() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr; }

  // Null without a facade or an open world. A world found here therefore means that the facade
  // exists, which Rebuild and RenameSelected rely on.
  ZavedWorld* locWorld()
  {
    ZavedFacade* f = locFacade();
    return f ? f->GetOpenWorld() : nullptr;
  }

  // Turns a missing object or a missing name into an empty string, so callers can pass the result
  // on without a test.
  const char* locVelmName(VelmType* aVelm) { return aVelm && aVelm->GetName() ? aVelm->GetName() : ""; }

  const char* locCollectionName(InstanceCollection* aCollection)
  {
    return aCollection ? locVelmName(aCollection->GetVelmInstance()) : "";
  }

  // A wire is listed by the name of its type.
  const char* locWireName(ZavedCable* aWire) { return aWire ? locVelmName(aWire->GetMaterial()) : ""; }

  // The first instance stands for the whole collection. The result is null when the collection is
  // empty or its first instance is not a model; aCollection itself must not be null.
  const ModelInstance* locFirstModel(InstanceCollection* aCollection)
  {
    return aCollection->GetInstances().Count() > 0 ? dynamic_cast<const ModelInstance*>(aCollection->GetInstances()[0])
                                                   : nullptr;
  }
}

// Until Rebuild has run no folder exists, and Insert uses NONE to tell this and refuse.
CPlacedObjectsPage::CPlacedObjectsPage()
{
  for (ObjectTree::Item& f : myFolders)
    f = ObjectTree::NONE;
}

// Picks the folder from the collection's instance type and, for type 0, from its first model. The
// answer is worked out afresh on each call, and removing or updating looks only in the folder
// given at that moment. Types without a case, such as 7 and 8, give FOLDER_NONE and are not
// listed.
CPlacedObjectsPage::Folder CPlacedObjectsPage::FolderFor(InstanceCollection* aCollection)
{
  if (!aCollection)
    return FOLDER_NONE;
  switch (aCollection->GetInstanceType())
  {
  case 0:
  {
    // An empty collection, or one whose first instance is no model, counts as a prop. The tree
    // test comes before the block box test, so a tree goes to a tree folder whatever its block box
    // setting.
    const ModelInstance* locModel = locFirstModel(aCollection);
    if (!locModel)
      return FOLDER_PROPS;
    if (locModel->IsSpeedTree())
      return aCollection->IsGroup() ? FOLDER_TREE_GROUPS : FOLDER_TREE_INDIVIDUALS;
    return locModel->IsDontDrawBlockBox() ? FOLDER_BLOCK_BOXES : FOLDER_PROPS;
  }
  case 1:
    return FOLDER_AGENTS;
  case 2:
    return FOLDER_AREAS;
  case 3:
    return FOLDER_CAMERAS;
  case 4:
    return FOLDER_COMMAND_POINTS;
  case 5:
    return FOLDER_PERIMETER_POINTS;
  case 6:
    return FOLDER_FORTIFICATIONS;
  case 9:
    return FOLDER_AMBIENT_SOUNDS;
  default:
    return FOLDER_NONE;
  }
}

// Adds a node under a folder, or returns NONE if the folder is FOLDER_NONE or not built yet. The
// record keeps the object as a void pointer, so code that casts it back must name the same type
// that was passed in, as told by aKind.
ObjectTree::Item CPlacedObjectsPage::Insert(Folder aFolder, const char* aText, void* anObject, int aKind)
{
  if (aFolder == FOLDER_NONE || myFolders[aFolder] == ObjectTree::NONE)
    return ObjectTree::NONE;
  return myTree.Insert(myFolders[aFolder], aText, nullptr, new ObjectTreeRecord{anObject, aKind});
}

// Looks only at the folder's direct children. Pointer and kind must both match, so two objects
// with the same name are kept apart.
ObjectTree::Item CPlacedObjectsPage::FindChild(Folder aFolder, void* anObject, int aKind) const
{
  if (aFolder == FOLDER_NONE)
    return ObjectTree::NONE;
  for (ObjectTree::Item c : myTree.GetChildren(myFolders[aFolder]))
  {
    const ObjectTreeRecord* r = myTree.GetRecord(c);
    if (r && r->myObject == anObject && r->myKind == aKind)
      return c;
  }
  return ObjectTree::NONE;
}

// Searches the whole tree, so the object is found even if FolderFor would now name another folder.
ObjectTree::Item CPlacedObjectsPage::FindRecord(void* anObject, int aKind) const
{
  return myTree.FindFirst([&](ObjectTree::Item i) {
    const ObjectTreeRecord* r = myTree.GetRecord(i);
    return r && r->myObject == anObject && r->myKind == aKind;
  });
}

// Deletes all nodes of the object in the folder, in case it was added more than once. The search
// starts again after each deletion because the list of children has changed. The suppress flag
// goes back to its former value, so a caller that had raised it keeps it raised.
void CPlacedObjectsPage::RemoveChildren(Folder aFolder, void* anObject, int aKind)
{
  const bool locSuppressed = mySuppressSelection;
  mySuppressSelection = true;
  for (ObjectTree::Item c = FindChild(aFolder, anObject, aKind); c != ObjectTree::NONE;
       c = FindChild(aFolder, anObject, aKind))
    myTree.Delete(c);
  mySuppressSelection = locSuppressed;
}

// Starts again from an empty tree, so items kept from before must not be used afterwards. The
// folders come first because the inserts below need them.
void CPlacedObjectsPage::Rebuild()
{
  myTree.Clear();
  // The folders, in their order; the tree folders under "Trees".
  for (int f = 0; f < FOLDER_COUNT; ++f)
  {
    const bool locUnderTrees = f == FOLDER_TREE_INDIVIDUALS || f == FOLDER_TREE_GROUPS;
    myFolders[f] = myTree.Insert(locUnderTrees ? myFolders[FOLDER_TREES] : ObjectTree::NONE, FOLDER_TEXTS[f]);
  }
  // Several of the adding methods below select their new node; with the flag up,
  // OnSelectionChanged ignores selection changes until the tree is full.
  mySuppressSelection = true;
  ZavedFacade* f = locFacade();
  ZavedWorld* locWorld = ::locWorld();
  InstanceContainer* locContainer = locWorld ? dynamic_cast<InstanceContainer*>(locWorld->GetInstanceContainer()) : nullptr;
  InstanceCollectionList* locCollections = locContainer ? locContainer->GetAllInstanceCollections(myDivision) : nullptr;
  for (int i = 0; locCollections && i < locCollections->Count(); ++i)
  {
    InstanceCollection* c = (*locCollections)[i];
    const Folder locFolder = FolderFor(c);
    // Only collections of the active division are listed. The facade needs no null test here,
    // since there are no collections without a world and no world without the facade.
    if (locFolder == FOLDER_NONE || c->GetInstanceDivision() != f->GetActiveInstanceDivisionType())
      continue;
    Insert(locFolder, locCollectionName(c), c, KIND_COLLECTION);
  }
  if (locWorld)
    for (ZavedCable* w : locWorld->GetWires())
      AddWire(w);
  // Add-ons have no list of their own here: they are reached through the props that carry them,
  // and AddAddon leaves out those of another type.
  InstanceList* locProps = locContainer ? locContainer->GetInstancesOfType(INSTANCE_TYPE_PROP, myDivision) : nullptr;
  for (int i = 0; locProps && i < locProps->Count(); ++i)
    if (PropInstance* p = dynamic_cast<PropInstance*>((*locProps)[i]))
      for (PropAddOnPosContainer* a : *p->GetAddOnPositions())
        AddAddon(a);
  RoadEditor* locRoads = RoadEditor::GetInstance();
  for (int i = 0; locRoads && i < locRoads->GetNumImportedRoads(); ++i)
    AddTerrainExtension(locRoads->GetImportedRoad(i));
  for (int i = 0; locRoads && i < locRoads->GetNumRoads(); ++i)
    AddRoad(locRoads->GetRoad(i));
  for (int i = 0; locRoads && i < locRoads->GetNumIntersections(); ++i)
    AddIntersection(locRoads->GetIntersection(i));
  mySuppressSelection = false;
}

// Selects the folder that belongs to a category number. Numbers without a row, such as 1, 9 and
// 10, return false and leave the selection as it was.
bool CPlacedObjectsPage::SelectCategoryRoot(int aCategory)
{
  struct Root
  {
    int myCategory;
    Folder myFolder;
  };
  static const Root locRoots[] = {
    {0, FOLDER_PROPS},  {2, FOLDER_TREES},  {3, FOLDER_AMBIENT_SOUNDS}, {4, FOLDER_AGENTS},
    {5, FOLDER_AREAS},  {6, FOLDER_ADDONS}, {7, FOLDER_WIRES},          {8, FOLDER_ROADS},
    {11, FOLDER_COMMAND_POINTS}, {12, FOLDER_BLOCK_BOXES}, {13, FOLDER_TERRAIN_EXTENSIONS},
  };
  for (const Root& r : locRoots)
    if (r.myCategory == aCategory)
    {
      myTree.Select(myFolders[r.myFolder]);
      return true;
    }
  return false;
}

void CPlacedObjectsPage::AddCollection(InstanceCollection* aCollection)
{
  // The folder is sorted only after a successful insert, which also keeps FOLDER_NONE from being
  // used as an index.
  const Folder locFolder = FolderFor(aCollection);
  if (Insert(locFolder, locCollectionName(aCollection), aCollection, KIND_COLLECTION) != ObjectTree::NONE)
    myTree.SortChildren(myFolders[locFolder]);
}

void CPlacedObjectsPage::RemoveCollection(InstanceCollection* aCollection)
{
  myTree.Delete(FindChild(FolderFor(aCollection), aCollection, KIND_COLLECTION));
}

// Renews the node's text, or deletes the node when the collection is no longer in the active
// division or there is no facade. A null collection finds no node and returns before it is used.
void CPlacedObjectsPage::UpdateCollection(InstanceCollection* aCollection)
{
  const ObjectTree::Item locItem = FindChild(FolderFor(aCollection), aCollection, KIND_COLLECTION);
  if (locItem == ObjectTree::NONE)
    return;
  ZavedFacade* f = locFacade();
  if (f && aCollection->GetInstanceDivision() == f->GetActiveInstanceDivisionType())
    myTree.SetText(locItem, locCollectionName(aCollection));
  else
    myTree.Delete(locItem);
}

// Selects the collection's node, or nothing for null. Renaming is switched off for null and also
// for perimeter points and fortifications, although these are still selected.
void CPlacedObjectsPage::SelectCollection(InstanceCollection* aCollection)
{
  myRenameEnabled = aCollection != nullptr;
  if (!aCollection)
  {
    myTree.Select(ObjectTree::NONE);
    return;
  }
  myTree.Select(FindRecord(aCollection, KIND_COLLECTION));
  const int locType = aCollection->GetInstanceType();
  if (locType == INSTANCE_TYPE_PERIMETERPOINT || locType == INSTANCE_TYPE_FORTIFICATION)
    myRenameEnabled = false;
}

void CPlacedObjectsPage::SelectInFolder(Folder aFolder, void* anObject, int aKind)
{
  myRenameEnabled = anObject != nullptr;
  myTree.Select(anObject ? FindChild(aFolder, anObject, aKind) : ObjectTree::NONE);
  if (!anObject)
    myRenameEnabled = false;
}

// The new wire also becomes the selected node.
void CPlacedObjectsPage::AddWire(ZavedCable* aWire)
{
  const ObjectTree::Item locItem = Insert(FOLDER_WIRES, locWireName(aWire), aWire, KIND_WIRE);
  myTree.SortChildren(myFolders[FOLDER_WIRES]);
  myTree.Select(locItem);
}

void CPlacedObjectsPage::RemoveWire(ZavedCable* aWire) { myTree.Delete(FindChild(FOLDER_WIRES, aWire, KIND_WIRE)); }

void CPlacedObjectsPage::UpdateWire(ZavedCable* aWire)
{
  myTree.SetText(FindChild(FOLDER_WIRES, aWire, KIND_WIRE), locWireName(aWire));
}

void CPlacedObjectsPage::SelectWire(ZavedCable* aWire) { SelectInFolder(FOLDER_WIRES, aWire, KIND_WIRE); }

// Lists an add-on only if its data has exactly the type name "ZavedAddonProp"; a null add-on or
// one without data is passed over.
void CPlacedObjectsPage::AddAddon(PropAddOnPosContainer* anAddon)
{
  VelmType* locData = anAddon ? anAddon->GetAddOnData() : nullptr;
  if (!locData || !locData->GetTypeName() || strcmp(locData->GetTypeName(), "ZavedAddonProp") != 0)
    return;
  const ObjectTree::Item locItem = Insert(FOLDER_ADDONS, locVelmName(locData), anAddon, KIND_ADDON);
  myTree.SortChildren(myFolders[FOLDER_ADDONS]);
  myTree.Select(locItem);
}

void CPlacedObjectsPage::RemoveAddon(PropAddOnPosContainer* anAddon)
{
  myTree.Delete(FindChild(FOLDER_ADDONS, anAddon, KIND_ADDON));
}

void CPlacedObjectsPage::SelectAddon(PropAddOnPosContainer* anAddon) { SelectInFolder(FOLDER_ADDONS, anAddon, KIND_ADDON); }

// The tool switch flag is down during the insert, so a selection change it causes does not start
// the edit tool. Afterwards the flag is true, whatever it was before.
void CPlacedObjectsPage::AddRoad(Road* aRoad)
{
  ZavedFacade* f = locFacade();
  if (f)
    f->SetToolSwitchFlag(false);
  if (aRoad)
    Insert(FOLDER_ROADS, aRoad->GetName(), aRoad, KIND_ROAD);
  if (f)
    f->SetToolSwitchFlag(true);
}

void CPlacedObjectsPage::RemoveRoad(Road* aRoad) { RemoveChildren(FOLDER_ROADS, aRoad, KIND_ROAD); }

void CPlacedObjectsPage::SelectRoad(Road* aRoad) { SelectInFolder(FOLDER_ROADS, aRoad, KIND_ROAD); }

void CPlacedObjectsPage::AddIntersection(RoadIntersection* anIntersection)
{
  ZavedFacade* f = locFacade();
  if (f)
    f->SetToolSwitchFlag(false);
  if (anIntersection)
    Insert(FOLDER_INTERSECTIONS, anIntersection->GetName(), anIntersection, KIND_INTERSECTION);
  if (f)
    f->SetToolSwitchFlag(true);
}

void CPlacedObjectsPage::RemoveIntersection(RoadIntersection* anIntersection)
{
  RemoveChildren(FOLDER_INTERSECTIONS, anIntersection, KIND_INTERSECTION);
}

void CPlacedObjectsPage::SelectIntersection(RoadIntersection* anIntersection)
{
  SelectInFolder(FOLDER_INTERSECTIONS, anIntersection, KIND_INTERSECTION);
}

// Works like AddRoad, but also selects the new node, and does so while the tool switch flag is
// still down.
void CPlacedObjectsPage::AddTerrainExtension(ImportedMesh* aMesh)
{
  ZavedFacade* f = locFacade();
  if (f)
    f->SetToolSwitchFlag(false);
  if (aMesh)
    myTree.Select(Insert(FOLDER_TERRAIN_EXTENSIONS, aMesh->GetName(), aMesh, KIND_TERRAIN_EXTENSION));
  if (f)
    f->SetToolSwitchFlag(true);
}

void CPlacedObjectsPage::RemoveTerrainExtension(ImportedMesh* aMesh)
{
  RemoveChildren(FOLDER_TERRAIN_EXTENSIONS, aMesh, KIND_TERRAIN_EXTENSION);
}

// Asks for a new name and gives it to the selected object. Collections, wires, add-ons and roads
// can be renamed; other kinds return before the user is asked. A cancelled, invalid, unchanged or
// already used name changes nothing.
void CPlacedObjectsPage::RenameSelected()
{
  const ObjectTree::Item locItem = myTree.GetSelected();
  const ObjectTreeRecord* r = myTree.GetRecord(locItem);
  if (!r || !r->myObject)
    return;
  KC_String locCurrent;
  switch (r->myKind)
  {
  case KIND_COLLECTION:
    locCurrent = locCollectionName(static_cast<InstanceCollection*>(r->myObject));
    break;
  case KIND_WIRE:
    locCurrent = locVelmName(static_cast<ZavedCable*>(r->myObject)->GetCable());
    break;
  case KIND_ADDON:
    locCurrent = locVelmName(static_cast<PropAddOnPosContainer*>(r->myObject)->GetAddOnData());
    break;
  case KIND_ROAD:
    locCurrent = static_cast<Road*>(r->myObject)->GetName();
    break;
  default:
    return;
  }
  KC_String locName;
  if (!myEditValue || !myEditValue(RENAME_CAPTION, locCurrent, locName))
    return;
  if (!ObjectNames::IsValid(locName))
  {
    if (myMessageBox)
      myMessageBox(ObjectNames::INVALID_NAME_TEXT, "");
    return;
  }
  // Has to come before the uniqueness test, which could otherwise refuse the object's own name as
  // already in use.
  if (locName == locCurrent)
    return;
  ZavedWorld* locWorld = ::locWorld();
  if (!locWorld || !locWorld->HasUniqueInstanceName(locName))
  {
    if (myMessageBox)
      myMessageBox(ObjectNames::InUseText(locName), ObjectNames::NAME_IN_USE_CAPTION);
    return;
  }
  switch (r->myKind)
  {
  case KIND_COLLECTION:
    locFacade()->RenameInstanceCollection(static_cast<InstanceCollection*>(r->myObject), locName);
    break;
  case KIND_WIRE:
    static_cast<ZavedCable*>(r->myObject)->GetCable()->SetName(locName);
    break;
  case KIND_ADDON:
    static_cast<PropAddOnPosContainer*>(r->myObject)->GetAddOnData()->SetName(locName);
    break;
  // Only a road can get here, because the first switch returned for the kinds it does not list. A
  // kind added there needs its own case here too.
  default:
    static_cast<Road*>(r->myObject)->SetDisplayName(locName);
    break;
  }
  myTree.SetText(locItem, locName);
}

// Leaves the deletion to the facade and marks the map as modified only if it succeeded. The kind
// is passed on as a ZavedObjectType, so the two sets of values must agree. The record is not used
// after the call, since its node may be gone by then.
bool CPlacedObjectsPage::DeleteSelected()
{
  const ObjectTreeRecord* r = myTree.GetRecord(myTree.GetSelected());
  ZavedFacade* f = locFacade();
  if (!r || !f || !f->DeleteObject(r->myObject, ZavedObjectType(r->myKind)))
    return false;
  if (f->GetDispatcher())
    f->GetDispatcher()->SetModifiedFlag(true);
  return true;
}

void CPlacedObjectsPage::OnSelectionChanged(ObjectTree::Item anItem)
{
  if (mySuppressSelection)
    return;
  myTree.Select(anItem);
  static const Folder locExpanded[] = {FOLDER_PROPS,  FOLDER_TREES,    FOLDER_ROADS,          FOLDER_INTERSECTIONS,
                                       FOLDER_COMMAND_POINTS, FOLDER_WIRES, FOLDER_ADDONS,     FOLDER_AGENTS,
                                       FOLDER_AREAS,  FOLDER_AMBIENT_SOUNDS, FOLDER_BLOCK_BOXES, FOLDER_TERRAIN_EXTENSIONS};
  // For these folders a click just opens the folder and leaves the facade's selection alone.
  for (Folder locFolder : locExpanded)
    if (anItem == myFolders[locFolder])
    {
      myTree.Expand(anItem);
      return;
    }
  // Folders are inserted without a record, so those not in the list above end here. Terrain
  // extensions are selected in the tree but not in the facade.
  const ObjectTreeRecord* r = myTree.GetRecord(anItem);
  ZavedFacade* f = locFacade();
  if (!r || r->myKind == KIND_TERRAIN_EXTENSION || !f)
    return;
  // Cleared first so that the object replaces the old selection instead of joining it.
  f->ClearSelection(OBJECT_ALL);
  f->SelectObject(r->myObject, ZavedObjectType(r->myKind));
  if (f->GetToolSwitchFlag() && f->HasCommandManager())
    f->GetCommandManager()->ExecuteCommand(EDIT_TOOL);
}

// With shift held, moves the camera to look at the collection's middle from outside its bounding
// radius. For a middle at 100, 10, 100 and a radius of 5 the camera stands at x and z 75; with the
// ground there at height 8 it is at 8 + 5 + 20 = 33.
void CPlacedObjectsPage::OnDoubleClick(ObjectTree::Item anItem, bool aShiftFlag)
{
  const ObjectTreeRecord* r = myTree.GetRecord(anItem);
  ZavedFacade* f = locFacade();
  ZavedWorld* locWorld = ::locWorld();
  if (!aShiftFlag || !r || r->myKind != KIND_COLLECTION || !f || !f->HasRenderer() || !locWorld)
    return;
  InstanceCollection* c = static_cast<InstanceCollection*>(r->myObject);
  const KC_Vector3f locAt = c->GetMidPosition();
  const float locRadius = c->GetBoundingRadius();
  const float locX = locAt.x - locRadius - 20.0f;
  const float locZ = locAt.z - locRadius - 20.0f;
  f->GetRenderer()->LookAt(KC_Vector3f(locX, locWorld->GetHeight(locX, locZ) + locRadius + 20.0f, locZ), locAt);
}

void CPlacedObjectsPage::OnRightClick(ObjectTree::Item anItem)
{
  // The item is selected before the popup opens, so the popup's commands act on what was clicked.
  // A click beside the items keeps the old selection.
  if (anItem != ObjectTree::NONE)
    OnSelectionChanged(anItem);
  if (myShowPopup)
    myShowPopup();
}

// Selects a leaf that matches the search text, with aSkipCount telling how many matches to pass
// over. An empty text ends quietly, without the message. The suppress flag is up during the
// selection, so a hit is marked in the tree without being selected in the facade.
void CPlacedObjectsPage::Search(int aSkipCount)
{
  const KC_String locText = ObjectTree::SearchText(mySearchText);
  if (locText.IsEmpty())
    return;
  mySuppressSelection = true;
  const ObjectTree::Item locFound = myTree.FindLeaf(locText, aSkipCount);
  if (locFound != ObjectTree::NONE)
    myTree.Select(locFound);
  mySuppressSelection = false;
  if (locFound != ObjectTree::NONE)
  {
    if (ZavedFacade* f = locFacade())
      f->SetToolSwitchFlag(true);
    return;
  }
  KC_String locMessage;
  locMessage.Format("No names containing substring '%s' found among placed instances.", locText.GetString());
  if (myMessageBox)
    myMessageBox(locMessage, "Search completed");
}

// Changed text starts again at the first match, while Return moves on to the next one: typing
// searches with 0, the first Return with 1, the second with 2. The text is stored first because
// both ways search with it.
void CPlacedObjectsPage::OnSearchChanged(const char* aText, bool aReturnDownFlag)
{
  mySearchText = aText ? aText : "";
  if (aReturnDownFlag)
  {
    OnNext();
    return;
  }
  mySearchSkipCount = 0;
  Search(0);
  if (myFocusSearch)
    myFocusSearch();
}

// The count is raised before the search, so that the match already shown is passed over.
void CPlacedObjectsPage::OnNext()
{
  ++mySearchSkipCount;
  Search(mySearchSkipCount);
  if (myFocusSearch)
    myFocusSearch();
}
