/*
 * Steers the object editor: category buttons, editor events and the rename, delete and replace
 * actions are passed to the page with the available types, the page with the placed objects, or
 * the facade. myPlacedActive decides which page a category button or a delete applies to. Either
 * page may be null, and the pages are not deleted here. Editor events keep the placed page's tree
 * in step, with its selection suppressed during many of the changes, and removals in a batch are
 * replaced by one reload at its end.
 */
#include "cdlgobjectsettings.h"

#include "commandmanager.h"
#include "guidispatcher.h"
#include "instancecollection.h"
#include "velmtype.h"
#include "zavedfacade.h"

#include <cstring>

// Event arguments are cast to pointers to these types, for which a declaration is enough. Event 34
// also calls a method of InstanceCollection, so that one needs its header as well.
class ImportedMesh;
class InstanceCollection;
class PropAddOnPosContainer;
class Road;
class RoadIntersection;
class ZavedCable;

const int CDlgObjectSettings::BUTTON_IDS[BUTTON_COUNT] = {2039, 2058, 2075, 2087, 2095};
const char* const CDlgObjectSettings::PERSIST_NAME = "ObjectSettingsDlg";
const char* const CDlgObjectSettings::CAPTION = "Object Editor";

// CATEGORY_COUNT fixes the size, so a row removed without lowering it leaves a zero-filled entry
// at the end instead of an error.
const CDlgObjectSettings::Category CDlgObjectSettings::CATEGORIES[CATEGORY_COUNT] = {
  {1100, 1127, 1233, 0, "Props"},
  {1102, 1131, 1160, 2, "Forest"},
  {1101, 1128, 1177, 8, "Roads"},
  {1107, 1125, 1156, 11, "Command Points"},
  {1103, 1132, 1161, 7, "Wires"},
  {1229, 1126, 1157, 6, "Prop AddOns"},
  {1097, 1120, 1152, 4, "Agents"},
  {1099, 1122, 1154, 5, "Areas"},
  {1098, 1121, 1153, 3, "Ambient Sounds"},
  {1123, 1124, 1155, 12, "Block Boxes"},
  {1129, 1130, 1159, 13, "Terrain Extensions"},
};

CDlgObjectSettings::CDlgObjectSettings(CAvailableObjectsPage* anAvailablePage, CPlacedObjectsPage* aPlacedPage)
  : myAvailablePage(anAvailablePage)
  , myPlacedPage(aPlacedPage)
{
  // Sets the offset and both arrow flags together, so they agree from the start.
  ScrollCategories(0);
}

CDlgObjectSettings::~CDlgObjectSettings()
{
  // A subscription left behind would let the facade call a destroyed object. The facade may also
  // be gone already, hence the second test.
  if (mySubscribedFlag && ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Unsubscribe(this);
}

void CDlgObjectSettings::InitAfterCreate()
{
  // The flag keeps the result, so a second call does not subscribe twice, while a failed attempt
  // can be tried again.
  if (!mySubscribedFlag && ZavedFacade::HasInstance())
    mySubscribedFlag = ZavedFacade::GetInstance()->Subscribe(ZE_TOOL_CHANGED, this);
  ScrollCategories(0);
}

bool CDlgObjectSettings::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  if (anEvent == ZE_TOOL_CHANGED)
    OnToolChanged(int(anArgument));
  return true;
}

void CDlgObjectSettings::ScrollCategories(int anOffset)
{
  // Compared unsigned, so a step left of 0 lands on the last offset.
  const unsigned locOffset = (unsigned)anOffset < (unsigned)MAX_SCROLL_OFFSET ? (unsigned)anOffset : MAX_SCROLL_OFFSET;
  myScrollOffset = (int)locOffset;
  // Each arrow is hidden at its own end: the left one at offset 0, the right one at
  // MAX_SCROLL_OFFSET.
  myScrollLeftShown = myScrollOffset > 0;
  myScrollRightShown = myScrollOffset != MAX_SCROLL_OFFSET;
}

void CDlgObjectSettings::OnCategoryButton(int anIndex)
{
  if (anIndex < 0 || anIndex >= BUTTON_COUNT)
    return;
  // The button's position is translated to a category before it is handed to the page in front. If
  // that page is null, the click does nothing.
  const int locCategory = GetButtonCategory(anIndex).myCategory;
  if (myPlacedActive && myPlacedPage)
    myPlacedPage->SelectCategoryRoot(locCategory);
  else if (!myPlacedActive && myAvailablePage)
    myAvailablePage->ShowCategory(locCategory);
}

void CDlgObjectSettings::LoadData()
{
  if (myAvailablePage)
    myAvailablePage->ShowCategory(0);
  if (myPlacedPage)
    myPlacedPage->Rebuild();
}

// Callers raise the flag before changing the tree and must lower it afterwards, or the placed
// page's selection stays suppressed.
void CDlgObjectSettings::SetTreeUpdatePending(bool aFlag)
{
  myTreeUpdatePending = aFlag;
  if (myPlacedPage)
    myPlacedPage->SetSelectionSuppressed(aFlag);
}

// Handles the batch, type selection and refresh events first, each with its own return. The
// remaining events go to the placed page through the switch, where the event number alone tells
// what type the argument points to.
void CDlgObjectSettings::OnEditorEvent(int anEvent, intptr_t anArgument)
{
  // For these events the page call runs with the selection suppressed. Others in the switch, such
  // as 11 or 27, run without that.
  static const int locAnnounced[] = {10, 12, 14, 16, 28, 32, 33, 60, 61, 63, 64, 65, 66, 67};
  // A removal inside an open batch waits for the batch's end.
  if (anEvent == 28 && myBatchOpen)
    return;
  bool locAnnounce = false;
  for (int e : locAnnounced)
    locAnnounce = locAnnounce || e == anEvent;
  if (anEvent == 29)
  {
    // The old state is kept to spot the moment a batch closes. After 29 with 1, three removals and
    // 29 with 0, the removals are skipped and LoadData runs once. A closing event with no batch
    // open reloads nothing.
    const bool locWasOpen = myBatchOpen;
    myBatchOpen = anArgument != 0;
    if (locWasOpen && !myBatchOpen)
    {
      SetTreeUpdatePending(true);
      LoadData();
      SetTreeUpdatePending(false);
    }
    return;
  }
  if (anEvent == 34)
  {
    // The argument is the facade's placement collection (or null): its data
    // names the type the place tool will place in "myType" (a group by its
    // own name).
    const InstanceCollection* locCollection = reinterpret_cast<const InstanceCollection*>(anArgument);
    VelmType* locData = locCollection ? locCollection->GetVelmInstance() : nullptr;
    VelmType* locType = locData && strcmp(locData->GetTypeName(), "ZavedInstanceGroup") != 0
                          ? locData->FindMember("myType")
                          : nullptr;
    // The name comes from "myType" if there is one, else from the data itself, which covers groups
    // and data without that member. Without data it is null, and the page is told that too.
    const char* locName = locType ? locType->GetValue() : (locData ? locData->GetName() : nullptr);
    if (myAvailablePage)
      myAvailablePage->SelectTypeNamed(locName);
    return;
  }
  // Event 42 carries a dialog id and counts just when it names this dialog.
  if (anEvent == 19 || anEvent == 20 || (anEvent == 42 && anArgument == TOOL_DIALOG))
  {
    Refresh();
    return;
  }
  // The events above are handled before this test, so they do not depend on the placed page.
  CPlacedObjectsPage* p = myPlacedPage;
  if (!p)
    return;
  if (locAnnounce)
    SetTreeUpdatePending(true);
  void* locObject = reinterpret_cast<void*>(anArgument);
  switch (anEvent)
  {
  case 10: p->AddRoad(static_cast<Road*>(locObject)); break;
  case 11: p->RemoveRoad(static_cast<Road*>(locObject)); break;
  case 12: p->SelectRoad(static_cast<Road*>(locObject)); break;
  case 14: p->AddIntersection(static_cast<RoadIntersection*>(locObject)); break;
  case 15: p->RemoveIntersection(static_cast<RoadIntersection*>(locObject)); break;
  case 16: p->SelectIntersection(static_cast<RoadIntersection*>(locObject)); break;
  case 17: p->AddTerrainExtension(static_cast<ImportedMesh*>(locObject)); break;
  case 18: p->RemoveTerrainExtension(static_cast<ImportedMesh*>(locObject)); break;
  case 27: p->AddCollection(static_cast<InstanceCollection*>(locObject)); break;
  case 28: p->RemoveCollection(static_cast<InstanceCollection*>(locObject)); break;
  case 30: p->UpdateCollection(static_cast<InstanceCollection*>(locObject)); break;
  case 32: p->SelectCollection(static_cast<InstanceCollection*>(locObject)); break;
  // No object comes with this event; the null clears the collection selection, as event 67 does
  // for add-ons.
  case 33: p->SelectCollection(nullptr); break;
  case 60: p->AddWire(static_cast<ZavedCable*>(locObject)); break;
  case 61: p->RemoveWire(static_cast<ZavedCable*>(locObject)); break;
  case 62: p->UpdateWire(static_cast<ZavedCable*>(locObject)); break;
  case 63: p->SelectWire(static_cast<ZavedCable*>(locObject)); break;
  case 64: p->AddAddon(static_cast<PropAddOnPosContainer*>(locObject)); break;
  case 65: p->RemoveAddon(static_cast<PropAddOnPosContainer*>(locObject)); break;
  case 66: p->SelectAddon(static_cast<PropAddOnPosContainer*>(locObject)); break;
  case 67: p->SelectAddon(nullptr); break;
  default: break;
  }
  // The selections decide whether the selected object may be renamed.
  for (int e : {12, 16, 32, 33, 63, 66, 67})
    if (e == anEvent)
      myRenameEnabled = p->IsRenameEnabled();
  // No return lies between raising the flag and this point, so it cannot stay set. It is lowered
  // after the rename state has been read.
  if (locAnnounce)
    SetTreeUpdatePending(false);
}

void CDlgObjectSettings::OnToolChanged(int aToolId)
{
  // Switching to the place tool brings the page with the available types to the front, if the
  // placed objects were showing.
  if (aToolId == PLACE_TOOL && myPlacedActive)
    SetPlacedPageActive(false);
}

void CDlgObjectSettings::OnRename()
{
  if (IsRenameEnabled() && myPlacedPage)
    myPlacedPage->RenameSelected();
}

void CDlgObjectSettings::OnDelete()
{
  ZavedFacade* f = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  // With the available types in front there is no tree selection to act on, so the facade's own
  // selection is deleted, for all object kinds.
  if (!myPlacedActive)
  {
    if (f)
      f->DeleteSelected(OBJECT_ALL);
    return;
  }
  if (myPlacedPage)
    myPlacedPage->DeleteSelected();
  // Sent after the deletion, so listeners do not go on holding the objects that were selected.
  if (f && f->GetDispatcher())
    f->GetDispatcher()->NotifyInstanceSelectionCleared();
}

void CDlgObjectSettings::OnReplace()
{
  ZavedFacade* f = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  // The replacing itself is left to the command, which needs a facade that has a command manager;
  // otherwise nothing happens.
  if (f && f->HasCommandManager())
    f->GetCommandManager()->ExecuteCommand(REPLACE_COMMAND);
}
