/*
 * Shows the submit dialog as a window and serves as the view that the dialog logic in myDialog
 * writes its bars, log and messages to. DoModal creates the controls, runs myInit to fill the
 * selection, and copies the finalizers and areas into two check trees. Tree items and selection
 * entries are linked through myFinalizerItems and myAreaOfItem. A click on an area updates the
 * selection first and the finalizer tree after it.
 */
#include "cdlgsubmitwindow.h"

#include "ifinalizer.h"
#include "ui_dialogs.h"
#include "ui_listcontrols.h"
#include "zavedshellbox.h"

#include <iterator>

namespace
{
  const int WIDTH = 520;
  const int HEIGHT = 444;
}

CDlgSubmitWindow::CDlgSubmitWindow(const char* aMapName, UI_Window aParent)
  : myParent(aParent), myDialog(aMapName, this)
{
  // Both callbacks capture this and read its members when called, so myWindow may still be null at
  // this point.
  myInit = [this]() { myDialog.InitDialog(); };
  myShowBox = [this](const char* aText, const char* aCaption, bool anErrorFlag) {
    ZavedShellNote(aText, aCaption);
    UI_MessageBox(myWindow, aText, aCaption, UI_BOX_OK | (anErrorFlag ? UI_BOX_WARNING : UI_BOX_INFORMATION));
  };
}

CDlgSubmitWindow::~CDlgSubmitWindow()
{
  if (myWindow)
    UI_DestroyWindow(myWindow);
}

bool CDlgSubmitWindow::MakeControls()
{
  // The trees stand side by side, from 7 to 257 and from 263 to 513, within the width of 520. The
  // lowest control ends at 412 + 26 = 438, within the height of 444.
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_STATIC, IDC_AREAS_LABEL, 7, 7, 250, 16, "Areas to submit:"},
    {UI_CONTROL_CHECK_TREE, IDC_AREAS, 7, 25, 250, 200, ""},
    {UI_CONTROL_STATIC, IDC_FINALIZERS_LABEL, 263, 7, 250, 16, "Finalizers that will be run:"},
    {UI_CONTROL_CHECK_TREE, IDC_FINALIZERS, 263, 25, 250, 200, ""},
    {UI_CONTROL_STATIC, BAR_TEXTS[0], 7, 232, 506, 16, ""},
    {UI_CONTROL_PROGRESS, BARS[0], 7, 250, 506, 16, ""},
    {UI_CONTROL_STATIC, BAR_TEXTS[1], 7, 270, 506, 16, ""},
    {UI_CONTROL_PROGRESS, BARS[1], 7, 288, 506, 16, ""},
    {UI_CONTROL_STATIC, BAR_TEXTS[2], 7, 308, 506, 16, ""},
    {UI_CONTROL_PROGRESS, BARS[2], 7, 326, 506, 16, ""},
    {UI_CONTROL_LIST, IDC_LOG, 7, 348, 506, 58, ""},
    {UI_CONTROL_BUTTON, IDC_SUBMIT, 7, 412, 170, 26, "Submit marked areas"},
  };
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))))
    return false;
  return UI_ListAddColumn(myWindow, IDC_LOG, "", 480, UI_LIST_TEXT);
}

int CDlgSubmitWindow::DoModal()
{
  myWindow = UI_CreateToolWindow(myParent, "Submit Map", WIDTH, HEIGHT, UI_TOOL_CAPTION, this);
  // On failure the result is -1; a window that was already created is left to the destructor.
  if (!myWindow || !MakeControls())
    return -1;
  // Has to run before the loops below, which only read the selection that it fills.
  myInit();
  const SubmitSelection& locSelection = myDialog.GetSelection();
  // The finalizers with their flags, shown only.
  for (const SubmitSelection::Finalizer& f : locSelection.GetFinalizers())
  {
    const int locItem = UI_TreeAddItem(myWindow, IDC_FINALIZERS, -1, f.myFinalizer->GetName());
    // Kept in finalizer order, so that ShowFinalizers can pair both lists by index. The flag items
    // below are not recorded, and their boxes keep the values set here.
    myFinalizerItems.push_back(locItem);
    KC_GrowingArray<FinalizerFlag*>* locFlags = f.myFinalizer->GetFlags();
    for (int i = 0; locFlags && i < locFlags->Count(); ++i)
    {
      KC_String locText;
      locText.Format("%s - %s", (*locFlags)[i]->myName.GetString(), (*locFlags)[i]->myDescription.GetString());
      UI_TreeSetChecked(myWindow, IDC_FINALIZERS, UI_TreeAddItem(myWindow, IDC_FINALIZERS, locItem, locText),
                        (*locFlags)[i]->myValue);
    }
    UI_TreeExpand(myWindow, IDC_FINALIZERS, locItem);
  }
  // The user cannot change these boxes; they follow the checked areas through ShowFinalizers.
  UI_EnableControl(myWindow, IDC_FINALIZERS, false);
  // The areas, depth first: a parent is listed before its sub-areas.
  std::vector<int> locItemOfArea;
  for (const SubmitSelection::Area& a : locSelection.GetAreas())
  {
    // The parent's entry already exists, because the selection lists a parent before its
    // sub-areas.
    const int locParent = a.myParent >= 0 ? locItemOfArea[size_t(a.myParent)] : -1;
    const int locItem = UI_TreeAddItem(myWindow, IDC_AREAS, locParent, a.myName);
    locItemOfArea.push_back(locItem);
    // Maps a tree item back to its area, with -1 for numbers that belong to no area. If item 3
    // follows item 0, the list grows to four entries and entries 1 and 2 are -1.
    if (locItem >= int(myAreaOfItem.size()))
      myAreaOfItem.resize(size_t(locItem) + 1, -1);
    // The size less one is the index of the area just pushed.
    myAreaOfItem[size_t(locItem)] = int(locItemOfArea.size()) - 1;
    if (locParent >= 0)
      UI_TreeExpand(myWindow, IDC_AREAS, locParent);
  }
  return UI_RunToolWindowModal(myWindow);
}

void CDlgSubmitWindow::ShowFinalizers()
{
  const std::vector<SubmitSelection::Finalizer>& locFinalizers = myDialog.GetSelection().GetFinalizers();
  for (size_t i = 0; i < locFinalizers.size() && i < myFinalizerItems.size(); ++i)
    UI_TreeSetChecked(myWindow, IDC_FINALIZERS, myFinalizerItems[i], locFinalizers[i].myCheckedFlag);
}

void CDlgSubmitWindow::OnItem(int aControlId, int aNote, int anItem, int)
{
  // Only checks in the area tree count. A -1 from the map would pass this test, but OnAreaChecked
  // ignores negative numbers.
  if (aControlId != IDC_AREAS || aNote != UI_NOTE_CHECKED || anItem < 0 || anItem >= int(myAreaOfItem.size()))
    return;
  // The tree has toggled the box already; the selection toggles its own
  // state the same way.
  myDialog.GetSelection().OnAreaChecked(myAreaOfItem[size_t(anItem)]);
  ShowFinalizers();
}

void CDlgSubmitWindow::OnControl(int aControlId, int aNote)
{
  // OnSubmit ends by calling Close on this window, so a click here also finishes the modal run.
  if (aControlId == IDC_SUBMIT && aNote == UI_NOTE_CLICKED)
    myDialog.OnSubmit();
}

void CDlgSubmitWindow::SetBarRange(int aBar, int aMax)
{
  // A bar number outside 0 to 2 is ignored in all four bar methods; GetBarPos answers 0 for it.
  if (aBar >= 0 && aBar < 3)
    UI_SetSliderRange(myWindow, BARS[aBar], 0, aMax);
}

void CDlgSubmitWindow::SetBarPos(int aBar, int aPos)
{
  if (aBar >= 0 && aBar < 3)
    UI_SetSliderPos(myWindow, BARS[aBar], aPos);
}

int CDlgSubmitWindow::GetBarPos(int aBar)
{
  return aBar >= 0 && aBar < 3 ? UI_GetSliderPos(myWindow, BARS[aBar]) : 0;
}

void CDlgSubmitWindow::SetBarText(int aBar, const char* aText)
{
  if (aBar >= 0 && aBar < 3)
    UI_SetControlText(myWindow, BAR_TEXTS[aBar], aText);
}

void CDlgSubmitWindow::AddLogLines(const std::vector<const char*>& someLines)
{
  int locRow = -1;
  for (const char* locLine : someLines)
  {
    locRow = UI_ListAddRow(myWindow, IDC_LOG);
    UI_ListSetText(myWindow, IDC_LOG, locRow, 0, locLine);
  }
  // Selects the last line added. With no lines locRow is still -1 and the selection stays where it
  // was.
  if (locRow >= 0)
    UI_ListSelect(myWindow, IDC_LOG, locRow);
}

void CDlgSubmitWindow::EnableControls(bool anEnableFlag)
{
  // The finalizer tree is left out because it stays disabled throughout.
  UI_EnableControl(myWindow, IDC_AREAS, anEnableFlag);
  UI_EnableControl(myWindow, IDC_SUBMIT, anEnableFlag);
}

void CDlgSubmitWindow::ShowMessage(const char* aText, const char* aCaption, bool anErrorFlag)
{
  myShowBox(aText, aCaption, anErrorFlag);
}

void CDlgSubmitWindow::Close()
{
  // Only ends the modal run; the window itself is destroyed in the destructor.
  UI_EndToolWindowModal(myWindow, 2);
}
