/*
 * Puts the batch dialog on screen through the UI layer's task dialog and passes traffic both ways.
 * Clicks and tree checks go into myDialog, whose BatchView calls come back here as changes to
 * bars, log lines and enabled controls. DoModal creates the window before it initialises the
 * dialog, because the view methods work on myWindow. The check state of the maps lives both in the
 * dialog and in the tree, and the handlers keep the two in step.
 */
#include "cdlgbatchwindow.h"

#include "ui_dialogs.h"
#include "ui_invoke.h"
#include "zavedshellbox.h"

// The dialog gets this object as its view. It is the last member of the class, so the window
// pointer and the two texts are already initialised when it is built.
CDlgBatchWindow::CDlgBatchWindow(const char* aMapBaseDir, UI_Window aParent, BatchWork* aWork)
  : myParent(aParent), myDialog(aMapBaseDir, this, aWork)
{
}

CDlgBatchWindow::~CDlgBatchWindow()
{
  UI_DestroyTaskDialog(myWindow);
}

// The lambda writes locResult by reference, so the invoke has to finish it before the value is
// returned.
int CDlgBatchWindow::DoModal()
{
  int locResult = 0;
  UI_InvokeSync([&]() {
    using ID = CDlgBatchFinalizer;
    const std::vector<UI_TaskControl> locControls = {
      {ID::IDC_SELECT_ALL_MAPS, "Select all maps", false, false},
      {ID::IDC_DESELECT_ALL_MAPS, "Deselect all maps", false, false},
      {ID::IDC_SELECT_ALL_FINALIZERS, "Select all finalizers", false, false},
      {ID::IDC_DESELECT_ALL_FINALIZERS, "Deselect all finalizers", false, false},
      {ID::IDC_OPTIMISE_DB, "Optimise DB", false, false},
      {ID::IDC_MULTIPLAYER_ONLY, "multiplayer.velm only", false, true},
      {ID::IDC_RESET_FORTIFICATIONS, "Reset all def.fort.", false, true},
      {ID::IDC_SAVE_MAPS, "Save Maps", false, false},
      {ID::IDC_FINALIZE_MAPS, "Finalize Maps", false, false},
    };
    myWindow = UI_CreateTaskDialog(myParent, "Batch Dialog", 3, locControls, "Maps to operate on:", true, this);
    // Fills the map list that the loop below reads. Tree items are added in list order, and
    // OnButton and OnTreeChecked rely on an item's number being its map's index.
    myDialog.InitDialog();
    for (const CDlgBatchFinalizer::MapItem& locMap : myDialog.GetMaps())
      UI_TaskAddTreeItem(myWindow, -1, locMap.myName, locMap.myCheckedFlag);
    // Enabled only once the first run has ended.
    UI_TaskEnableControl(myWindow, ID::IDC_RESET_FORTIFICATIONS, false);
    UI_TaskSetBarText(myWindow, 0, "Current map:");
    UI_TaskSetBarText(myWindow, 1, "Current task:");
    UI_TaskSetBarText(myWindow, 2, "Current sub task:");
    locResult = UI_RunTaskDialog(myWindow);
  });
  return locResult;
}

void CDlgBatchWindow::SetBarRange(int aBar, int aMax)
{
  UI_TaskSetBarRange(myWindow, aBar, aMax);
}

void CDlgBatchWindow::SetBarPos(int aBar, int aPos)
{
  UI_TaskSetBarPos(myWindow, aBar, aPos);
}

int CDlgBatchWindow::GetBarPos(int aBar)
{
  return UI_TaskGetBarPos(myWindow, aBar);
}

void CDlgBatchWindow::SetBarText(int aBar, const char* aText)
{
  if (aBar != 0)
  {
    UI_TaskSetBarText(myWindow, aBar, aText);
    return;
  }
  // The main bar's line carries the map counter after the map's name.
  myMainText = aText;
  SetCounterText(myCounter);
}

void CDlgBatchWindow::SetCounterText(const char* aText)
{
  // Kept as a member so that a new map name can be shown with the last counter, and a new counter
  // with the last name. With "north" and "3/12" the line reads "north    3/12".
  myCounter = aText;
  KC_String locLine;
  locLine.Format("%s    %s", myMainText.GetString(), myCounter.GetString());
  UI_TaskSetBarText(myWindow, 0, locLine);
}

void CDlgBatchWindow::AddLogLines(const std::vector<const char*>& someLines)
{
  for (const char* locLine : someLines)
    UI_TaskAddLogLine(myWindow, locLine);
}

void CDlgBatchWindow::EnableControls(bool anEnableFlag)
{
  using ID = CDlgBatchFinalizer;
  UI_TaskEnableTree(myWindow, anEnableFlag);
  // The reset check box is in this list too, so the first call with true lifts the disabling done
  // in DoModal.
  for (int locId : {ID::IDC_SELECT_ALL_MAPS, ID::IDC_DESELECT_ALL_MAPS, ID::IDC_SELECT_ALL_FINALIZERS,
                    ID::IDC_DESELECT_ALL_FINALIZERS, ID::IDC_MULTIPLAYER_ONLY, ID::IDC_RESET_FORTIFICATIONS,
                    ID::IDC_OPTIMISE_DB, ID::IDC_SAVE_MAPS, ID::IDC_FINALIZE_MAPS})
    UI_TaskEnableControl(myWindow, locId, anEnableFlag);
}

void CDlgBatchWindow::ShowMessage(const char* aText, const char* aCaption, bool anErrorFlag)
{
  ZavedShellNote(aText, aCaption);
  UI_MessageBox(UI_GetTaskDialogWindow(myWindow), aText, aCaption,
                UI_BOX_OK | (anErrorFlag ? UI_BOX_WARNING : UI_BOX_INFORMATION));
}

void CDlgBatchWindow::Close()
{
  // The value 2 is the Cancel ending that BatchView asks for.
  UI_EndTaskDialog(myWindow, 2);
}

void CDlgBatchWindow::OnButton(int anId)
{
  using ID = CDlgBatchFinalizer;
  switch (anId)
  {
    case ID::IDC_SELECT_ALL_MAPS:
    case ID::IDC_DESELECT_ALL_MAPS:
      myDialog.SetAllMapsChecked(anId == ID::IDC_SELECT_ALL_MAPS);
      // SetAllMapsChecked changes only the dialog's list, so the tree's boxes are set one by one
      // to match.
      for (size_t i = 0; i < myDialog.GetMaps().size(); ++i)
        UI_TaskSetTreeItemChecked(myWindow, int(i), anId == ID::IDC_SELECT_ALL_MAPS);
      break;
    case ID::IDC_SELECT_ALL_FINALIZERS: myDialog.SetAllFinalizersChecked(true); break;
    case ID::IDC_DESELECT_ALL_FINALIZERS: myDialog.SetAllFinalizersChecked(false); break;
    case ID::IDC_MULTIPLAYER_ONLY: myDialog.OnMultiplayerOnly(UI_TaskIsChecked(myWindow, anId)); break;
    case ID::IDC_RESET_FORTIFICATIONS: myDialog.OnResetFortifications(UI_TaskIsChecked(myWindow, anId)); break;
    case ID::IDC_OPTIMISE_DB: myDialog.OptimiseDatabase(); break;
    // The result of Start is dropped: a click during a run starts nothing and needs no further
    // handling.
    case ID::IDC_SAVE_MAPS: myDialog.Start(ID::MODE_SAVE); break;
    case ID::IDC_FINALIZE_MAPS: myDialog.Start(ID::MODE_FINALIZE); break;
    default: break;
  }
}

// The dialog decides, since it knows whether its worker is still running; false keeps the window
// open.
bool CDlgBatchWindow::OnCloseRequest()
{
  return myDialog.OnCloseRequest();
}

void CDlgBatchWindow::OnTreeChecked(int anItem, bool aCheckedFlag)
{
  myDialog.SetMapChecked(anItem, aCheckedFlag);
}
