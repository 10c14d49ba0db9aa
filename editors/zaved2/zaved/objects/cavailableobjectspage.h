// The object editor's "Available" page: a tree per category of everything
// the map maker can place, the type picked made current for the place
// tool, and a search by part of a name. The lists and the calls that make a
// type current come through AvailableObjectsSource (the facade's by
// default), so the page's rules run without a window or an open map.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "objecttree.h"

#include <functional>

class VelmType;

class AvailableObjectsSource
{
public:
  virtual ~AvailableObjectsSource() = default;
  // The database's type lists (groups hold their types as members).
  virtual VelmType* GetPropTypes() = 0;
  virtual VelmType* GetSoundTypes() = 0;
  virtual VelmType* GetAgentTypes() = 0;
  virtual VelmType* GetAddOnGroups() = 0;
  // The configuration's "myZavedAreaTypes" and the facade's wire types.
  virtual VelmType* GetAreaTypes() = 0;
  virtual VelmType* GetWireTypes() = 0;
  // The instance brushes that belong to a loaded tree set.
  virtual void GetForestBrushes(KC_GrowingArray<VelmType*>& anOut) = 0;
  // Template names of a template type (3 roads, 7 intersections).
  virtual KC_GrowingArray<KC_String> GetTemplateNames(int aType) = 0;
  // The metadata's "mySplines" and "myRoadIntersections" members, which
  // the template items carry.
  virtual VelmType* GetRoadList() = 0;
  virtual VelmType* GetIntersectionList() = 0;
  virtual VelmType* GetCommandPointPrototype() = 0;
  // 0 under an allowed model folder, 1 under a dummy folder, 2 elsewhere.
  virtual int ClassifyModelPath(const char* aPath) = 0;

  virtual bool SetCurrentPropType(const char* aName) = 0;
  virtual bool SetCurrentForestBrush(VelmType* aBrush) = 0;
  virtual bool SetCurrentAgentType(const char* aName) = 0;
  virtual bool SetCurrentSoundType(const char* aName) = 0;
  virtual void SetCurrentWireType(VelmType* aType) = 0;
  virtual void SetCurrentAddOn(const char* aName) = 0;
  virtual void SetRoadTemplate(const char* aName) = 0;
  virtual void SetIntersectionTemplate(const char* aName) = 0;
  // The place tool's mode; selects the place tool while the tool-switch
  // flag is set.
  virtual void SetPlaceMode(int aMode) = 0;
  virtual void SetToolSwitch(bool aFlag) = 0;
  virtual void ShowToolDialog(int aDialog) = 0;
  virtual void PostEvent(int anEvent) = 0;
  virtual void ShowProblems() = 0;
};

// The source over the facade, its world's database and the configuration.
AvailableObjectsSource* CreateFacadeObjectsSource();

class CAvailableObjectsPage
{
public:
  static constexpr int DIALOG_ID = 1222;
  static constexpr int IDC_TREE = 1452;
  static constexpr int IDC_SEARCH = 1628;
  static constexpr int IDC_NEXT = 1869;
  static constexpr int VEGETATION_DIALOG = 19;
  static constexpr int EVENT_IMPORT_TERRAIN_EXTENSION = 102;
  static const char* const CHANGE_SET_TEXT;
  static const char* const IMPORT_TEXT;
  static const char* const SEARCH_CAPTION;

  // Without a source the facade's is made (and owned).
  explicit CAvailableObjectsPage(AvailableObjectsSource* aSource = nullptr);
  ~CAvailableObjectsPage();
  CAvailableObjectsPage(const CAvailableObjectsPage&) = delete;
  CAvailableObjectsPage& operator=(const CAvailableObjectsPage&) = delete;

  // Rebuilds the tree for a category (0 props, 2 forest, 3 sounds, 4 agents,
  // 5 areas, 6 add-ons, 7 wires, 8 roads, 11 command points, 12 block
  // boxes, 13 terrain extensions); false for any other number.
  bool ShowCategory(int aCategory);
  // The item of the type (by its name), or none.
  void SelectType(VelmType* aPlacementInstance);
  void SelectTypeNamed(const char* aName);
  // Makes the type of an item current; true for a placeable type.
  bool ApplyItem(ObjectTree::Item anItem);

  // The tree's selection changed by mouse or keyboard (aUserFlag), or
  // through the page (ignored).
  void OnSelectionChanged(ObjectTree::Item anItem, bool aUserFlag);
  void OnDoubleClick(ObjectTree::Item anItem);
  // The search edit's text changed; aReturnDownFlag: the Return key is held.
  void OnSearchChanged(const char* aText, bool aReturnDownFlag);
  void OnNext();
  void SetSearchText(const char* aText) { mySearchText = aText ? aText : ""; }

  const ObjectTree& GetTree() const { return myTree; }
  ObjectTree& GetTree() { return myTree; }
  ObjectTree::Item GetCategoryRoot() const { return myCategoryRoot; }
  ObjectTree::Item GetChangeSetItem() const { return myChangeSetItem; }
  ObjectTree::Item GetImportItem() const { return myImportItem; }
  int GetCategory() const { return myCategory; }

  // An OK message box (text, caption); replaceable for tests.
  std::function<void(const char*, const char*)> myMessageBox;
  // The focus goes back to the search edit.
  std::function<void()> myFocusSearch;

private:
  // The props, sounds or agents of a list under aParent; false when an
  // insertion failed (the fill ends there).
  bool FillTypes(ObjectTree::Item aParent, VelmType* aList, bool aForestFlag, bool aBlockBoxFlag);
  void FillSortedNames(ObjectTree::Item aParent, VelmType* aList, const char* aNameMember);
  bool Search(int aSkipCount);
  // Selects anItem with every folder above it unfolded, so that the
  // selection is shown (NONE clears it).
  void SelectShown(ObjectTree::Item anItem);
  // The search found nothing: after typing, or after "Next".
  void Message(bool aNextFlag) const;

  AvailableObjectsSource* mySource;
  bool myOwnsSource;
  ObjectTree myTree;
  int mySearchSkipCount = 0;
  int myCategory = -1;
  KC_String mySearchText;
  ObjectTree::Item myCategoryRoot = ObjectTree::NONE;
  ObjectTree::Item myChangeSetItem = ObjectTree::NONE;
  ObjectTree::Item myImportItem = ObjectTree::NONE;
};
