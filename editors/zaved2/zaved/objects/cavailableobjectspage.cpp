/*
 * Builds a tree of placeable types for one category and turns a picked item into calls on the
 * source. ShowCategory fills the tree, storing the VelmType behind an item as its data; a user's
 * selection or a search hit then goes to ApplyItem, which reads that data's type name to choose
 * the place mode and the current type. The change-set and import items are told apart by their
 * handles, which ShowCategory resets on each call. Typing in the search edit and "Next" share one
 * text and one skip count.
 */
#include "cavailableobjectspage.h"

#include "kc_assert.h"
#include "kc_stringutils.h"
#include "velmtype.h"

#include <cstdio>
#include <cstring>

const char* const CAvailableObjectsPage::CHANGE_SET_TEXT = "<Change Set>";
const char* const CAvailableObjectsPage::IMPORT_TEXT = "<Import>";
const char* const CAvailableObjectsPage::SEARCH_CAPTION = "Search completed";

namespace
{
  bool locIsType(VelmType* anInstance, const char* aTypeName)
  {
    return anInstance && anInstance->GetTypeName() && strcmp(anInstance->GetTypeName(), aTypeName) == 0;
  }

  // A missing instance or name becomes an empty string, so callers can pass the result straight to
  // strcmp or Insert.
  const char* locName(VelmType* anInstance) { return anInstance && anInstance->GetName() ? anInstance->GetName() : ""; }

  const char* locMemberValue(VelmType* anInstance, const char* aMember)
  {
    VelmType* locMember = anInstance ? anInstance->FindMember(aMember) : nullptr;
    return locMember && locMember->GetValue() ? locMember->GetValue() : "";
  }

  bool locEndsWith(const char* aText, const char* anEnd)
  {
    const size_t locLength = strlen(aText);
    const size_t locEndLength = strlen(anEnd);
    // The length test must come first, since the unsigned subtraction would wrap for a short text.
    // For "oak.SPT" and ".spt" the offset is 7 - 4 = 3, and the comparison without case matches.
    return locLength >= locEndLength && KC_StrCmpNoCase(aText + locLength - locEndLength, anEnd) == 0;
  }

  // Model paths are written with either separator.
  bool locHasBlockBoxFolder(const char* aPath)
  {
    KC_String locPath(aPath);
    locPath.Replace('\\', '/');
    // The folder needs a slash before it: "maps\blockboxes\dontdraw\a" matches once its separators
    // are turned, "blockboxes/dontdraw/a" does not.
    return locPath.Find("/blockboxes/dontdraw/") >= 0;
  }
}

// A source passed in stays the caller's and must outlive the page; only one made here is deleted
// by the destructor.
CAvailableObjectsPage::CAvailableObjectsPage(AvailableObjectsSource* aSource)
  : mySource(aSource ? aSource : CreateFacadeObjectsSource())
  , myOwnsSource(aSource == nullptr)
{
}

CAvailableObjectsPage::~CAvailableObjectsPage()
{
  if (myOwnsSource)
    delete mySource;
}

// Calls itself for each group entry, with the group's new item as the parent, and passes a failed
// insertion up through all levels. Entries of unlisted types are skipped without failing.
bool CAvailableObjectsPage::FillTypes(ObjectTree::Item aParent, VelmType* aList, bool aForestFlag, bool aBlockBoxFlag)
{
  // Under this text the groups get no items of their own: their entries go straight under aParent,
  // and the recursion sees the same parent and stays flat. The text must match the root that
  // ShowCategory inserts for category 12.
  const bool locFlatFlag = myTree.GetText(aParent) == "Block boxes";
  const int locCount = aList ? aList->GetNumMembers() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    VelmType* locEntry = aList->GetMember(i);
    if (locIsType(locEntry, "XPropTypeList") || locIsType(locEntry, "KS_SoundGroup"))
    {
      ObjectTree::Item locGroup = aParent;
      if (!locFlatFlag)
      {
        locGroup = myTree.Insert(aParent, locName(locEntry), locEntry);
        if (locGroup == ObjectTree::NONE)
          return false;
        myTree.SortChildren(aParent);
      }
      const bool locFilled = FillTypes(locGroup, locEntry, aForestFlag, aBlockBoxFlag);
      // Checked after the recursion, so groups whose entries were all filtered out vanish from the
      // innermost outwards. In the flat case locGroup is the caller's parent and must not be
      // deleted.
      if (!locFlatFlag && !myTree.HasChildren(locGroup))
        myTree.Delete(locGroup);
      if (!locFilled)
        return false;
      continue;
    }
    const bool locProp = locIsType(locEntry, "XPropType");
    if (!locProp && !locIsType(locEntry, "UnitType") && !locIsType(locEntry, "KS_Sound") &&
        !locIsType(locEntry, "KS_MultiSound"))
      continue;
    // Only props are filtered by their model; for units and sounds both flags have no effect.
    if (locProp)
    {
      const char* locModel = locMemberValue(locEntry, "myVisualModel");
      if (mySource->ClassifyModelPath(locModel) == 2)
        continue;
      // The flag must equal the test's result: with aForestFlag false "oak.spt" is skipped and a
      // model with another ending goes on, with true it is the reverse.
      if (aForestFlag != locEndsWith(locModel, ".spt"))
        continue;
      if (aBlockBoxFlag != locHasBlockBoxFolder(locModel))
        continue;
    }
    if (myTree.Insert(aParent, locName(locEntry), locEntry) == ObjectTree::NONE)
      return false;
    // Sorting after each insertion keeps this level in order even when a later insertion ends the
    // fill.
    myTree.SortChildren(aParent);
  }
  return true;
}

void CAvailableObjectsPage::FillSortedNames(ObjectTree::Item aParent, VelmType* aList, const char* aNameMember)
{
  const int locCount = aList ? aList->GetNumMembers() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    VelmType* locEntry = aList->GetMember(i);
    // Without aNameMember the entry's own name is shown, otherwise the value of that member, or an
    // empty text when it is missing.
    myTree.Insert(aParent, aNameMember ? locMemberValue(locEntry, aNameMember) : locName(locEntry), locEntry);
  }
  myTree.SortChildren(aParent);
}

bool CAvailableObjectsPage::ShowCategory(int aCategory)
{
  myTree.Clear();
  // The handles belong to the tree just cleared. They must go back to NONE, or an item of the new
  // category could be taken for an old special one.
  myChangeSetItem = ObjectTree::NONE;
  myImportItem = ObjectTree::NONE;
  myCategoryRoot = ObjectTree::NONE;
  myCategory = aCategory;
  ObjectTree::Item locRoot = ObjectTree::NONE;
  switch (aCategory)
  {
  case 0:
    locRoot = myTree.Insert(ObjectTree::NONE, "Props");
    FillTypes(locRoot, mySource->GetPropTypes(), false, false);
    break;
  case 2:
  {
    locRoot = myTree.Insert(ObjectTree::NONE, "Forest");
    const ObjectTree::Item locBrushes = myTree.Insert(locRoot, "Brushes");
    KC_GrowingArray<VelmType*> locBrushList(8, 8);
    mySource->GetForestBrushes(locBrushList);
    for (VelmType* b : locBrushList)
      myTree.Insert(locBrushes, locName(b), b);
    myTree.SortChildren(locBrushes);
    const ObjectTree::Item locIndividuals = myTree.Insert(locRoot, "Individuals");
    // The same prop list as in category 0, this time keeping only the ".spt" models.
    FillTypes(locIndividuals, mySource->GetPropTypes(), true, false);
    myChangeSetItem = myTree.Insert(locRoot, CHANGE_SET_TEXT);
    break;
  }
  case 3:
    locRoot = myTree.Insert(ObjectTree::NONE, "Ambient Sounds");
    FillTypes(locRoot, mySource->GetSoundTypes(), false, false);
    break;
  case 4:
    locRoot = myTree.Insert(ObjectTree::NONE, "Agents");
    FillTypes(locRoot, mySource->GetAgentTypes(), false, false);
    break;
  case 5:
    locRoot = myTree.Insert(ObjectTree::NONE, "Areas");
    FillSortedNames(locRoot, mySource->GetAreaTypes(), "myName");
    break;
  case 6:
  {
    locRoot = myTree.Insert(ObjectTree::NONE, "Prop AddOns");
    VelmType* locGroups = mySource->GetAddOnGroups();
    for (int g = 0; locGroups && g < locGroups->GetNumMembers(); ++g)
    {
      VelmType* locGroup = locGroups->GetMember(g);
      const ObjectTree::Item locItem = myTree.Insert(locRoot, locName(locGroup), locGroup);
      for (int a = 0; a < locGroup->GetNumMembers(); ++a)
        myTree.Insert(locItem, locName(locGroup->GetMember(a)), locGroup->GetMember(a));
    }
    break;
  }
  case 7:
    locRoot = myTree.Insert(ObjectTree::NONE, "Wires");
    FillSortedNames(locRoot, mySource->GetWireTypes(), nullptr);
    break;
  case 8:
  {
    locRoot = myTree.Insert(ObjectTree::NONE, "Road");
    // Each template item carries the whole road list as its data, so only the item's text tells
    // the templates apart. Intersections work alike, under a second root that does not become the
    // category root.
    for (const KC_String& n : mySource->GetTemplateNames(3))
      myTree.Insert(locRoot, n, mySource->GetRoadList());
    const ObjectTree::Item locIntersections = myTree.Insert(ObjectTree::NONE, "Intersections");
    for (const KC_String& n : mySource->GetTemplateNames(7))
      myTree.Insert(locIntersections, n, mySource->GetIntersectionList());
    break;
  }
  case 11:
    locRoot = myTree.Insert(ObjectTree::NONE, "Command Points");
    myTree.Insert(locRoot, "Command Point", mySource->GetCommandPointPrototype());
    break;
  case 12:
    locRoot = myTree.Insert(ObjectTree::NONE, "Block boxes");
    FillTypes(locRoot, mySource->GetPropTypes(), false, true);
    break;
  case 13:
    locRoot = myTree.Insert(ObjectTree::NONE, "Terrain Extensions");
    myImportItem = myTree.Insert(locRoot, IMPORT_TEXT);
    break;
  default:
    KC_ASSERT_TEXT(false, "0");
    // The tree was cleared above, so an unknown number leaves it empty, with no root.
    myCategory = -1;
    return false;
  }
  myCategoryRoot = locRoot;
  myTree.Select(locRoot);
  myTree.Expand(locRoot);
  return true;
}

// The type name of the item's data picks the branch. Where the source's setter reports success,
// its answer is the result; the other placeable types count as chosen. An item without data gives
// false.
bool CAvailableObjectsPage::ApplyItem(ObjectTree::Item anItem)
{
  VelmType* locData = myTree.GetData(anItem);
  if (!locData || !locData->GetTypeName())
    return false;
  const char* locType = locData->GetTypeName();
  const char* locName = ::locName(locData);
  // Compares whole names with case, so each type name matches at most one branch.
  auto locIs = [locType](const char* aName) { return strcmp(locType, aName) == 0; };
  bool locResult = true;
  if (locIs("XPropType"))
  {
    locResult = mySource->SetCurrentPropType(locName);
    mySource->SetPlaceMode(0);
  }
  else if (locIs("ZavedInstanceBrush"))
  {
    locResult = mySource->SetCurrentForestBrush(locData);
    mySource->SetPlaceMode(0);
  }
  else if (locIs("UnitType"))
  {
    locResult = mySource->SetCurrentAgentType(locName);
    mySource->SetPlaceMode(0);
  }
  else if (locIs("KS_Sound") || locIs("KS_MultiSound"))
  {
    locResult = mySource->SetCurrentSoundType(locName);
    mySource->SetPlaceMode(0);
  }
  else if (locIs("ZavedAreaType"))
    mySource->SetPlaceMode(5);
  else if (locIs("ZavedCommandpointInstance"))
    mySource->SetPlaceMode(11);
  else if (locIs("ZavedWireType"))
  {
    mySource->SetPlaceMode(7);
    mySource->SetCurrentWireType(locData);
  }
  else if (locIs("AddonProp"))
  {
    mySource->SetPlaceMode(6);
    mySource->SetCurrentAddOn(locName);
  }
  else if (locIs("ZavedSplines"))
  {
    mySource->SetPlaceMode(8);
    // The data is the list shared by all road templates, so the template's name has to come from
    // the item's text.
    mySource->SetRoadTemplate(myTree.GetText(anItem));
  }
  else if (locIs("ZavedRoadIntersections"))
  {
    mySource->SetIntersectionTemplate(myTree.GetText(anItem));
    mySource->SetPlaceMode(9);
  }
  else
    locResult = false;
  if (locResult)
    fprintf(stderr, "Object editor: '%s' chosen to place\n", myTree.GetText(anItem).GetString());
  return locResult;
}

void CAvailableObjectsPage::OnSelectionChanged(ObjectTree::Item anItem, bool aUserFlag)
{
  // Selections made by the page itself stop here; Search calls ApplyItem on its own, so its hit is
  // not applied twice.
  if (!aUserFlag)
    return;
  myTree.Select(anItem);
  bool locPlaced = false;
  // The test against NONE matters: outside category 2 myChangeSetItem is NONE too, and clearing
  // the selection would otherwise open the dialog. The same holds for the import item and the root
  // below.
  if (anItem != ObjectTree::NONE && anItem == myChangeSetItem)
  {
    mySource->ShowToolDialog(VEGETATION_DIALOG);
    locPlaced = true;
  }
  else if (anItem != ObjectTree::NONE && anItem == myImportItem)
  {
    mySource->PostEvent(EVENT_IMPORT_TERRAIN_EXTENSION);
    locPlaced = true;
  }
  else if (anItem != ObjectTree::NONE && anItem == myCategoryRoot)
  {
    myTree.Expand(anItem);
    locPlaced = true;
  }
  else if (anItem != ObjectTree::NONE)
    locPlaced = ApplyItem(anItem);
  if (!locPlaced)
    mySource->ShowProblems();
}

void CAvailableObjectsPage::OnDoubleClick(ObjectTree::Item anItem)
{
  // Runs a special item's action again even when it is already the selected one. Ordinary types
  // need no double click, since selecting them applies them.
  if (anItem != ObjectTree::NONE && (anItem == myChangeSetItem || anItem == myImportItem))
    OnSelectionChanged(anItem, true);
}

void CAvailableObjectsPage::Message(bool aNextFlag) const
{
  const KC_String locSearch = ObjectTree::SearchText(mySearchText);
  KC_String locText;
  if (aNextFlag)
    locText.Format("No more names containing substring '%s' found among available types.", locSearch.GetString());
  else
    locText.Format("No names containing substring '%s' found among available types.", locSearch.GetString());
  // The callback may be unset, and calling an empty std::function throws.
  if (myMessageBox)
    myMessageBox(locText, SEARCH_CAPTION);
}

bool CAvailableObjectsPage::Search(int aSkipCount)
{
  const KC_String locText = ObjectTree::SearchText(mySearchText);
  // An empty search counts as found, so that clearing the edit brings up no message and leaves the
  // selection alone.
  if (locText.IsEmpty())
    return true;
  const ObjectTree::Item locFound = myTree.FindLeaf(locText, aSkipCount);
  if (locFound == ObjectTree::NONE)
    return false;
  SelectShown(locFound);
  ApplyItem(locFound);
  return true;
}

void CAvailableObjectsPage::SelectShown(ObjectTree::Item anItem)
{
  // Starts at the parent, so the item itself is not unfolded. An invalid item skips the loop, and
  // NONE then clears the selection.
  for (ObjectTree::Item p = myTree.IsValid(anItem) ? myTree.GetParent(anItem) : ObjectTree::NONE;
       p != ObjectTree::NONE; p = myTree.GetParent(p))
    myTree.Expand(p);
  myTree.Select(anItem);
}

void CAvailableObjectsPage::OnSearchChanged(const char* aText, bool aReturnDownFlag)
{
  mySearchText = aText ? aText : "";
  // With Return held the change counts as "Next": the skip count grows instead of starting again
  // at 0.
  if (aReturnDownFlag)
  {
    OnNext();
    return;
  }
  mySearchSkipCount = 0;
  if (!Search(0))
    Message(false);
  if (myFocusSearch)
    myFocusSearch();
}

void CAvailableObjectsPage::OnNext()
{
  // The count is the number of matches passed over: after typing has shown match 0, the first
  // "Next" asks for 1, the second for 2.
  ++mySearchSkipCount;
  // With the switch off, SetPlaceMode sets the mode without selecting the place tool while the
  // user steps through matches. It must be on again before returning, or later picks would not
  // select the tool either.
  mySource->SetToolSwitch(false);
  const bool locFound = Search(mySearchSkipCount);
  mySource->SetToolSwitch(true);
  if (!locFound)
    Message(true);
  if (myFocusSearch)
    myFocusSearch();
}

void CAvailableObjectsPage::SelectType(VelmType* aPlacementInstance)
{
  if (!aPlacementInstance)
  {
    myTree.Select(ObjectTree::NONE);
    return;
  }
  SelectTypeNamed(::locName(aPlacementInstance));
}

void CAvailableObjectsPage::SelectTypeNamed(const char* aName)
{
  if (!aName || !aName[0])
  {
    myTree.Select(ObjectTree::NONE);
    return;
  }
  const char* locName = aName;
  // Compares the name of the item's data, not its text, which can differ for areas and road
  // templates. With no match SelectShown gets NONE and clears the selection.
  SelectShown(myTree.FindFirst([&](ObjectTree::Item anItem) {
    VelmType* locData = myTree.GetData(anItem);
    return locData && strcmp(::locName(locData), locName) == 0;
  }));
}
