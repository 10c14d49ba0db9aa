// The object editor's "Placed" page: everything on the open map under
// fixed folders (the collections of the active division, wires, prop
// add-ons, roads, intersections, terrain extensions). Selecting an item
// selects its object; the editor events that the dialog forwards keep the
// tree in step; the page renames, deletes and finds objects and moves the
// camera to one. The window mirrors the tree kept here.
#pragma once

#include "objecttree.h"

#include <functional>

class ImportedMesh;
class InstanceCollection;
class PropAddOnPosContainer;
class Road;
class RoadIntersection;
class ZavedCable;

class CPlacedObjectsPage
{
public:
  static constexpr int DIALOG_ID = 1221;
  static constexpr int IDC_TREE = 1538;
  static constexpr int IDC_SEARCH = 1628;
  static constexpr int IDC_NEXT = 1869;
  static constexpr int EDIT_TOOL = 50;
  static constexpr int POPUP_DIALOG = 26;
  static const char* const RENAME_CAPTION;
  // The kinds the records carry (the editor's object kinds).
  enum
  {
    KIND_COLLECTION = 0,
    KIND_ADDON = 6,
    KIND_WIRE = 7,
    KIND_ROAD = 8,
    KIND_INTERSECTION = 9,
    KIND_TERRAIN_EXTENSION = 13,
  };
  enum Folder
  {
    FOLDER_PROPS,
    FOLDER_TREES,
    FOLDER_TREE_INDIVIDUALS,
    FOLDER_TREE_GROUPS,
    FOLDER_AGENTS,
    FOLDER_AREAS,
    FOLDER_AMBIENT_SOUNDS,
    FOLDER_CAMERAS,
    FOLDER_COMMAND_POINTS,
    FOLDER_PERIMETER_POINTS,
    FOLDER_FORTIFICATIONS,
    FOLDER_WIRES,
    FOLDER_ADDONS,
    FOLDER_ROADS,
    FOLDER_INTERSECTIONS,
    FOLDER_BLOCK_BOXES,
    FOLDER_TERRAIN_EXTENSIONS,
    FOLDER_COUNT,
    FOLDER_NONE = -1,
  };
  static const char* const FOLDER_TEXTS[FOLDER_COUNT];

  CPlacedObjectsPage();

  void Rebuild();
  void SetSelectionSuppressed(bool aFlag) { mySuppressSelection = aFlag; }
  bool IsSelectionSuppressed() const { return mySuppressSelection; }
  // False for a category without a folder.
  bool SelectCategoryRoot(int aCategory);
  static Folder FolderFor(InstanceCollection* aCollection);

  void AddCollection(InstanceCollection* aCollection);
  void RemoveCollection(InstanceCollection* aCollection);
  void UpdateCollection(InstanceCollection* aCollection);
  void SelectCollection(InstanceCollection* aCollection);
  void AddWire(ZavedCable* aWire);
  void RemoveWire(ZavedCable* aWire);
  void UpdateWire(ZavedCable* aWire);
  void SelectWire(ZavedCable* aWire);
  void AddAddon(PropAddOnPosContainer* anAddon);
  void RemoveAddon(PropAddOnPosContainer* anAddon);
  void SelectAddon(PropAddOnPosContainer* anAddon);
  void AddRoad(Road* aRoad);
  void RemoveRoad(Road* aRoad);
  void SelectRoad(Road* aRoad);
  void AddIntersection(RoadIntersection* anIntersection);
  void RemoveIntersection(RoadIntersection* anIntersection);
  void SelectIntersection(RoadIntersection* anIntersection);
  void AddTerrainExtension(ImportedMesh* aMesh);
  void RemoveTerrainExtension(ImportedMesh* aMesh);

  // "Rename" and "Delete" of the dialog.
  void RenameSelected();
  bool DeleteSelected();

  void OnSelectionChanged(ObjectTree::Item anItem);
  void OnDoubleClick(ObjectTree::Item anItem, bool aShiftFlag);
  // A right click on an item (NONE: beside the items).
  void OnRightClick(ObjectTree::Item anItem);
  void OnSearchChanged(const char* aText, bool aReturnDownFlag);
  void OnNext();

  const ObjectTree& GetTree() const { return myTree; }
  ObjectTree::Item GetFolder(Folder aFolder) const { return myFolders[aFolder]; }
  ObjectTree::Item FindRecord(void* anObject, int aKind) const;
  bool IsRenameEnabled() const { return myRenameEnabled; }

  // The value editor (title, start; false when cancelled), a message box
  // (text, caption), the popup shown next to the cursor; replaceable for tests.
  std::function<bool(const char*, const char*, KC_String&)> myEditValue;
  std::function<void(const char*, const char*)> myMessageBox;
  std::function<void()> myShowPopup;
  // Gives the search edit the focus back after a search.
  std::function<void()> myFocusSearch;

private:
  ObjectTree::Item Insert(Folder aFolder, const char* aText, void* anObject, int aKind);
  ObjectTree::Item FindChild(Folder aFolder, void* anObject, int aKind) const;
  void RemoveChildren(Folder aFolder, void* anObject, int aKind);
  void SelectInFolder(Folder aFolder, void* anObject, int aKind);
  void Search(int aSkipCount);

  ObjectTree myTree;
  ObjectTree::Item myFolders[FOLDER_COUNT];
  KC_String mySearchText;
  int mySearchSkipCount = 0;
  int myDivision = 3;
  bool mySuppressSelection = false;
  bool myRenameEnabled = false;
};
