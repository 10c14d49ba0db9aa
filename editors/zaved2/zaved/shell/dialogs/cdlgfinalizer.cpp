/*
 * Finalizes or compiles a map, or optimises the database, on a worker thread behind a modal
 * dialog. Start launches Run, which calls the work object and hands the outcome to ReportDone;
 * after a success OnFinalizeDone joins the worker and closes the dialog on the UI thread, while a
 * failure leaves it open for another run. myRunningFlag keeps runs from overlapping and the dialog
 * from closing meanwhile. Progress calls make the worker wait for the UI thread, whereas debug
 * lines go through a locked queue without waiting. FinalizerTree carries check box clicks into the
 * step and flag objects.
 */
#include "cdlgfinalizer.h"

#include "facadestepswork.h"
#include "ifinalizer.h"
#include "kc_debug.h"
#include "ui_dialogs.h"
#include "ui_invoke.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedshellbox.h"

#include <cstdio>

namespace
{
  const char* const CLOSE_REFUSED_TEXT = "You cannot close this dialog while a finalize is in progress";
  // Indexed by FinalizeMode, so the order must follow that enum.
  const char* const SUCCESS_TEXTS[3] = {"Finalize finished successfully!", "Optimize DB finished successfully!",
                                        "Map successfully compiled!"};
  // The main bar steps by 10, the task and sub-task bars by 1.
  const int BAR_STEPS[3] = {10, 1, 1};

  class FacadeFinalizeWork : public FacadeStepsWork<FinalizeWork>
  {
  public:
    bool FinalizeMission(const char* aMapFile) override { return Facade()->FinalizeMission(aMapFile, true, true, true); }
    bool CompileMission(const char* aMapFile) override { return Facade()->CompileMission(aMapFile); }
    void Render() override { Facade()->TryFrame(); }
  };
}

// One object shared by all callers and kept until the program ends; callers must not delete it.
FinalizeWork* GetFacadeFinalizeWork()
{
  static FacadeFinalizeWork ourWork;
  return &ourWork;
}

// ---- The tree of steps and flags ----------------------------------------------------------

void FinalizerTree::Build(const KC_GrowingArray<IFinalizer*>& someFinalizers)
{
  // Lays the tree out flat, each step followed by its flags, whose myParent is the step's index.
  // Two steps with two flags and one flag give the parents -1, 0, 0, -1, 3. InitDialog adds the
  // rows in this order, so an index means the same row here and in the window.
  myItems.clear();
  for (int i = 0; i < someFinalizers.Count(); ++i)
  {
    IFinalizer* locFinalizer = someFinalizers[i];
    const int locParent = int(myItems.size());
    myItems.push_back({locFinalizer->GetName(), -1, locFinalizer, nullptr, locFinalizer->IsEnabled()});
    KC_GrowingArray<FinalizerFlag*>* locFlags = locFinalizer->GetFlags();
    // A step may return null instead of a list of flags; it then gets a row without children.
    for (int f = 0; locFlags && f < locFlags->Count(); ++f)
    {
      FinalizerFlag* locFlag = (*locFlags)[f];
      KC_String locText;
      locText.Format("%s - %s", locFlag->myName.GetString(), locFlag->myDescription.GetString());
      myItems.push_back({locText, locParent, nullptr, locFlag, locFlag->myValue});
    }
  }
}

void FinalizerTree::OnItemChecked(int anItem, bool aCheckedFlag)
{
  if (anItem < 0 || anItem >= int(myItems.size()))
    return;
  Item& locItem = myItems[size_t(anItem)];
  locItem.myCheckedFlag = aCheckedFlag;
  if (locItem.myFinalizer)
  {
    locItem.myFinalizer->SetEnabled(aCheckedFlag);
    // The step's own answer decides, not aCheckedFlag: if it still reports itself enabled, its
    // flags are kept.
    if (locItem.myFinalizer->IsEnabled())
      return;
    // A step switched off takes its flags with it.
    for (Item& locChild : myItems)
      if (locChild.myParent == anItem)
      {
        locChild.myCheckedFlag = false;
        locChild.myFlag->myValue = false;
      }
    return;
  }
  // A flag switched on switches its step on.
  Item& locParent = myItems[size_t(locItem.myParent)];
  // Switching a flag off leaves its step as it is, even when no other flag is on.
  if (aCheckedFlag && !locParent.myFinalizer->IsEnabled())
  {
    locParent.myFinalizer->SetEnabled(true);
    locParent.myCheckedFlag = true;
  }
  locItem.myFlag->myValue = aCheckedFlag;
}

const IFinalizer* FinalizerTree::GetFinalizer(int anItem) const
{
  // Null for a flag's row as well as for an index out of range; OnTreeSelected then keeps the
  // description already shown.
  return anItem >= 0 && anItem < int(myItems.size()) ? myItems[size_t(anItem)].myFinalizer : nullptr;
}

// ---- The dialog -------------------------------------------------------------------------

void CDlgFinalizer::LogQueue::Flush()
{
  // The lines are swapped out under the lock and shown after its release, so printing threads do
  // not wait for the window, and a line printed while the log is being filled cannot deadlock on
  // the mutex. Clearing myPostedFlag under the same lock makes the next line post a new flush, so
  // none is stranded.
  std::vector<KC_String> locLines;
  UI_TaskDialog* locDialog = nullptr;
  {
    std::lock_guard<std::mutex> locLock(myMutex);
    locLines.swap(myLines);
    myPostedFlag = false;
    locDialog = myDialog;
  }
  if (!locDialog)
    return;
  for (const KC_String& locLine : locLines)
    UI_TaskAddLogLine(locDialog, locLine);
}

CDlgFinalizer::CDlgFinalizer(const char* aMapFile, UI_Window aParent, FinalizeWork* aWork)
  : CZavedDialog(DIALOG_ID, HELP_TOPIC), myMapName(aMapFile ? aMapFile : ""), myParent(aParent), myWork(aWork ? aWork : GetFacadeFinalizeWork()),
    myLog(std::make_shared<LogQueue>())
{
  // Lines can arrive from here on, before the window exists; Print drops them until InitDialog has
  // set the queue's dialog.
  KC_Debug::AddDebugListener(this);
}

CDlgFinalizer::~CDlgFinalizer()
{
  // The order matters: first no new lines can come in, then the worker ends while its controls
  // still exist, then the queue forgets the dialog, and only then is the window destroyed. A flush
  // still pending owns a share of the queue and finds a null dialog.
  KC_Debug::RemoveDebugListener(this);
  JoinWorker();
  {
    std::lock_guard<std::mutex> locLock(myLog->myMutex);
    myLog->myDialog = nullptr;
  }
  UI_DestroyTaskDialog(myDialog);
}

int CDlgFinalizer::DoModal()
{
  int locResult = 0;
  UI_InvokeSync([&]() {
    InitDialog();
    locResult = UI_RunTaskDialog(myDialog);
  });
  return locResult;
}

void CDlgFinalizer::InitDialog()
{
  const std::vector<UI_TaskControl> locControls = {
    {IDC_OPTIMISE_DATABASE, "Optimise Game Database", true, false},
    {IDC_MULTIPLAYER_ONLY, "Multiplayer maps only", true, true},
    {IDC_ADVANCED_MODE, "Advanced Mode >", false, false},
    {IDC_FINALIZE_ONLY, "Finalize Only", true, false},
    {IDC_COMPILE_TO_SDF, "Compile to SDF", false, false},
  };
  myDialog = UI_CreateTaskDialog(myParent, "Compile Map", 3, locControls, "Available finalizers", HasHelp(), this);
  {
    std::lock_guard<std::mutex> locLock(myLog->myMutex);
    // Set under the mutex because Print may read it from another thread at the same moment.
    myLog->myDialog = myDialog;
  }
  myTree.Build(myWork->GetFinalizers());
  const std::vector<FinalizerTree::Item>& locItems = myTree.GetItems();
  for (const FinalizerTree::Item& locItem : locItems)
    UI_TaskAddTreeItem(myDialog, locItem.myParent, locItem.myText, locItem.myCheckedFlag);
  for (size_t i = 0; i < locItems.size(); ++i)
    if (locItems[i].myParent < 0)
      UI_TaskExpandTreeItem(myDialog, int(i));
  // Matches the initial false of myAdvancedModeFlag, which the button toggles before each later
  // call.
  SetAdvancedMode(false);
}

void CDlgFinalizer::SetAdvancedMode(bool anAdvancedFlag)
{
  UI_TaskSetAdvanced(myDialog, anAdvancedFlag);
  UI_TaskSetControlText(myDialog, IDC_ADVANCED_MODE, anAdvancedFlag ? "Normal Mode >" : "Advanced Mode >");
  // The view behind the dialog is drawn again.
  myWork->Render();
}

void CDlgFinalizer::EnableControls(bool anEnableFlag)
{
  UI_TaskEnableTree(myDialog, anEnableFlag);
  for (int locId : {IDC_COMPILE_TO_SDF, IDC_OPTIMISE_DATABASE, IDC_ADVANCED_MODE, IDC_FINALIZE_ONLY})
    UI_TaskEnableControl(myDialog, locId, anEnableFlag);
}

void CDlgFinalizer::OnButton(int anId)
{
  switch (anId)
  {
    case IDC_COMPILE_TO_SDF: Start(MODE_COMPILE); break;
    case IDC_FINALIZE_ONLY: Start(MODE_FINALIZE); break;
    case IDC_OPTIMISE_DATABASE:
      // Without a database step the run still starts, and Run then reports it as failed.
      if (IFinalizer* locDatabase = myWork->GetDatabaseFinalizer())
        locDatabase->SetEnabled(true);
      Start(MODE_OPTIMISE_DATABASE);
      break;
    case IDC_ADVANCED_MODE:
      myAdvancedModeFlag = !myAdvancedModeFlag;
      SetAdvancedMode(myAdvancedModeFlag);
      break;
    case IDC_MULTIPLAYER_ONLY: OnMultiplayerMapsOnly(); break;
    default: break;
  }
}

void CDlgFinalizer::OnMultiplayerMapsOnly()
{
  IFinalizer* locDatabase = myWork->GetDatabaseFinalizer();
  KC_GrowingArray<FinalizerFlag*>* locFlags = locDatabase ? locDatabase->GetFlags() : nullptr;
  const bool locChecked = UI_TaskIsChecked(myDialog, IDC_MULTIPLAYER_ONLY);
  for (int i = 0; locFlags && i < locFlags->Count(); ++i)
    (*locFlags)[i]->myValue = locChecked;
}

bool CDlgFinalizer::OnCloseRequest()
{
  // The flag stays set through the success message until OnFinalizeDone, so the dialog cannot be
  // closed under a worker that still uses it.
  if (!myRunningFlag.load())
    return true;
  ZavedShellNote(CLOSE_REFUSED_TEXT, "ZAVEd");
  UI_MessageBox(UI_GetTaskDialogWindow(myDialog), CLOSE_REFUSED_TEXT, "ZAVEd", UI_BOX_OK | UI_BOX_WARNING);
  return false;
}

void CDlgFinalizer::OnTreeChecked(int anItem, bool aCheckedFlag)
{
  // The items are updated first and the boxes then brought in line with them, since one click can
  // change several rows: ticking a flag under an unticked step ticks the step too.
  myTree.OnItemChecked(anItem, aCheckedFlag);
  const std::vector<FinalizerTree::Item>& locItems = myTree.GetItems();
  for (size_t i = 0; i < locItems.size(); ++i)
    if (UI_TaskIsTreeItemChecked(myDialog, int(i)) != locItems[i].myCheckedFlag)
      UI_TaskSetTreeItemChecked(myDialog, int(i), locItems[i].myCheckedFlag);
}

void CDlgFinalizer::OnTreeSelected(int anItem)
{
  if (const IFinalizer* locFinalizer = myTree.GetFinalizer(anItem))
    UI_TaskSetDescription(myDialog, locFinalizer->GetDescription());
}

void CDlgFinalizer::OnHelp()
{
  CZavedDialog::OnHelp();
}

void CDlgFinalizer::Start(int aMode)
{
  // The range check also protects ReportDone, which uses the mode as an index into SUCCESS_TEXTS.
  if (myRunningFlag.load() || aMode < MODE_FINALIZE || aMode > MODE_COMPILE)
    return;
  // A worker that reported its end may still be returning.
  JoinWorker();
  myWork->SetProgress(this);
  EnableControls(false);
  // Set before the thread exists: a worker that fails at once clears the flag, and setting it
  // afterwards would leave the dialog refusing to close.
  myRunningFlag.store(true);
  const KC_String locMap = aMode == MODE_OPTIMISE_DATABASE ? KC_String() : myMapName;
  // Mode and map are captured by value because Start returns while the worker is still running.
  myWorker = std::thread([this, aMode, locMap]() { Run(aMode, locMap); });
}

void CDlgFinalizer::Run(int aMode, const KC_String& aMapFile)
{
  bool locSuccess = false;
  switch (aMode)
  {
    case MODE_FINALIZE: locSuccess = myWork->FinalizeMission(aMapFile); break;
    case MODE_OPTIMISE_DATABASE:
    {
      IFinalizer* locDatabase = myWork->GetDatabaseFinalizer();
      locSuccess = locDatabase && locDatabase->Finalize("", myWork->GetProgress());
      break;
    }
    case MODE_COMPILE: locSuccess = myWork->CompileMission(aMapFile); break;
    default: return;
  }
  ReportDone(aMode, locSuccess);
}

void CDlgFinalizer::ReportDone(int aMode, bool aSuccessFlag)
{
  // Still on the worker thread. The buttons come back to life here, but Start refuses a new run
  // until myRunningFlag is cleared.
  UI_InvokeSync([this]() { EnableControls(true); });
  myWork->SetProgress(nullptr);
  if (!aSuccessFlag)
  {
    KC_DEBUG("The run of mode %d did not succeed", aMode);
    // The error report is shown on the UI thread while this thread waits.
    myWork->ShowErrors();
    // Cleared only after the error report, so that no new run starts and the dialog does not close
    // while it is shown.
    myRunningFlag.store(false);
    // The shell's output tells how its runs ended.
    fprintf(stderr, "The run of mode %d did not succeed\n", aMode);
    fflush(stderr);
    return;
  }
  ZavedShellNote(SUCCESS_TEXTS[aMode], "Done!");
  UI_MessageBox(UI_GetTaskDialogWindow(myDialog), SUCCESS_TEXTS[aMode], "Done!", UI_BOX_OK | UI_BOX_INFORMATION);
  // The last the worker does: the dialog closes once it has ended.
  UI_InvokeLater([this]() { OnFinalizeDone(); });
}

void CDlgFinalizer::OnFinalizeDone()
{
  // Posting this call was the worker's last act, so the wait is short. The 1 passed below becomes
  // DoModal's result.
  JoinWorker();
  myRunningFlag.store(false);
  UI_EndTaskDialog(myDialog, 1);
}

void CDlgFinalizer::JoinWorker()
{
  // A finished thread stays joinable, and assigning a new std::thread over a joinable one
  // terminates the program, so Start comes through here first. The id check keeps the worker from
  // waiting for itself.
  if (myWorker.joinable() && myWorker.get_id() != std::this_thread::get_id())
    myWorker.join();
}

void CDlgFinalizer::Print(const char* aText)
{
  // The posted call captures this copy, not the dialog, so the queue lives on even if the dialog
  // is gone by then.
  std::shared_ptr<LogQueue> locLog = myLog;
  {
    std::lock_guard<std::mutex> locLock(locLog->myMutex);
    if (!locLog->myDialog)
      return;
    locLog->myLines.push_back(KC_String(aText ? aText : ""));
    // At most one flush is pending: ten lines printed before the UI thread gets to it are shown by
    // a single call.
    if (locLog->myPostedFlag)
      return;
    locLog->myPostedFlag = true;
  }
  UI_InvokeLater([locLog]() { locLog->Flush(); });
}

void CDlgFinalizer::SetRange(int aBar, int aMax)
{
  UI_InvokeSync([&]() { UI_TaskSetBarRange(myDialog, aBar, aMax); });
}

void CDlgFinalizer::Step(int aBar)
{
  // Reading and writing the position in one call on the UI thread keeps the step whole. From 20
  // the main bar goes to 30, the others to 21. aBar must be 0 to 2, as it indexes BAR_STEPS.
  UI_InvokeSync([&]() { UI_TaskSetBarPos(myDialog, aBar, UI_TaskGetBarPos(myDialog, aBar) + BAR_STEPS[aBar]); });
}

void CDlgFinalizer::SetPos(int aBar, int aPos)
{
  UI_InvokeSync([&]() { UI_TaskSetBarPos(myDialog, aBar, aPos); });
}

void CDlgFinalizer::SetText(int aBar, const char* aText)
{
  // Null becomes an empty text, which clears the bar's label but is not printed. Texts of bar 2,
  // the sub-task, are shown but never printed.
  const KC_String locText(aText ? aText : "");
  // The shell's output names each stage and each task of a run ("Running <step>").
  if (aBar <= 1 && !locText.IsEmpty())
  {
    fprintf(stderr, "Finalizer %s: %s\n", aBar == 0 ? "stage" : "task", locText.GetString());
    fflush(stderr);
  }
  UI_InvokeSync([&]() { UI_TaskSetBarText(myDialog, aBar, locText); });
}
