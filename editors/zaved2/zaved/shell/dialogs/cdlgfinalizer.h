// The "Compile Map" dialog: the open map finalized, the game database
// optimised or the map compiled into the game's archive, on a worker thread
// while three bars and a log follow the work. The worker reaches the
// dialog's controls only through the UI thread; closing is refused while it
// runs. The steps and their flags are listed as a tree of check boxes in the
// advanced layout; their enabled states live in the step objects, so they
// carry over to the next opening.
#pragma once

#include "czaveddialog.h"
#include "edc_iprogress.h"
#include "kc_debuglistener.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "ui_taskdialog.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class FinalizerFlag;
class IFinalizer;
struct UI_TaskDialog;

// What the dialog runs: the facade's steps and operations (tests give their own).
// What every run over the finalizer steps needs of the editor: the steps,
// the database step, the progress the facade reports through, and the
// collected errors shown (the problem viewer).
class FinalizerStepsWork
{
public:
  virtual ~FinalizerStepsWork() = default;
  virtual const KC_GrowingArray<IFinalizer*>& GetFinalizers() = 0;
  virtual IFinalizer* GetDatabaseFinalizer() = 0;
  virtual void SetProgress(EDC_IProgress* aProgress) = 0;
  virtual EDC_IProgress* GetProgress() = 0;
  virtual void ShowErrors() = 0;
};

class FinalizeWork : public FinalizerStepsWork
{
public:
  // Mode 0 finalize, 2 compile; the map document's path.
  virtual bool FinalizeMission(const char* aMapFile) = 0;
  virtual bool CompileMission(const char* aMapFile) = 0;
  // One frame of the view behind the dialog.
  virtual void Render() {}
};

// The facade's steps and operations.
FinalizeWork* GetFacadeFinalizeWork();

// The tree of steps and flags and what a click on a check box does to it;
// kept apart from the window so that it can be checked on its own.
class FinalizerTree
{
public:
  struct Item
  {
    KC_String myText;
    int myParent; // -1: a step
    IFinalizer* myFinalizer;
    FinalizerFlag* myFlag;
    bool myCheckedFlag;
  };

  void Build(const KC_GrowingArray<IFinalizer*>& someFinalizers);
  const std::vector<Item>& GetItems() const { return myItems; }
  // The user set anItem's box to aCheckedFlag: the steps and flags follow,
  // and every item whose box must change is set in the items.
  void OnItemChecked(int anItem, bool aCheckedFlag);
  // The description of a step's item; null for a flag's item.
  const IFinalizer* GetFinalizer(int anItem) const;

private:
  std::vector<Item> myItems;
};

class CDlgFinalizer : public CZavedDialog, public EDC_BarProgress, public KC_DebugListener, public UI_TaskDialogHooks
{
public:
  enum FinalizeMode
  {
    MODE_FINALIZE = 0,
    MODE_OPTIMISE_DATABASE = 1,
    MODE_COMPILE = 2,
  };
  enum ControlId
  {
    IDC_OPTIMISE_DATABASE = 2028,
    IDC_MULTIPLAYER_ONLY = 1506,
    IDC_ADVANCED_MODE = 2062,
    IDC_FINALIZE_ONLY = 2353,
    IDC_COMPILE_TO_SDF = 1597,
  };
  static constexpr int DIALOG_ID = 1016;
  static constexpr int HELP_TOPIC = 401;

  // aMapFile: the map document's path; aWork null: the facade's.
  CDlgFinalizer(const char* aMapFile, UI_Window aParent, FinalizeWork* aWork = nullptr);
  ~CDlgFinalizer() override;
  CDlgFinalizer(const CDlgFinalizer&) = delete;
  CDlgFinalizer& operator=(const CDlgFinalizer&) = delete;

  // Runs the dialog modally (UI thread); 1 after a successful run closed it.
  int DoModal();
  bool IsRunning() const { return myRunningFlag.load(); }
  // The window's controls, on the UI thread (null before DoModal).
  UI_TaskDialog* GetTaskDialog() const { return myDialog; }
  // Starts a run in aMode; nothing while one runs.
  void Start(int aMode);

  // UI_TaskDialogHooks
  void OnButton(int anId) override;
  bool OnCloseRequest() override;
  void OnTreeChecked(int anItem, bool aCheckedFlag) override;
  void OnTreeSelected(int anItem) override;
  void OnHelp() override;

  // KC_DebugListener: any thread. Lines are queued and shown by the UI
  // thread without the printing thread waiting for it (the debug channel
  // waits for printers when a listener is removed).
  void Print(const char* aText) override;

private:
  struct LogQueue
  {
    std::mutex myMutex;
    std::vector<KC_String> myLines;
    UI_TaskDialog* myDialog = nullptr;
    bool myPostedFlag = false;
    void Flush();
  };

  void InitDialog();
  void SetAdvancedMode(bool anAdvancedFlag);
  void EnableControls(bool anEnableFlag);
  void Run(int aMode, const KC_String& aMapFile);
  void ReportDone(int aMode, bool aSuccessFlag);
  void OnFinalizeDone();
  void JoinWorker();
  void OnMultiplayerMapsOnly();
  // The progress bars: set from the worker, shown on the UI thread.
  void SetRange(int aBar, int aMax) override;
  void Step(int aBar) override;
  void SetPos(int aBar, int aPos) override;
  void SetText(int aBar, const char* aText) override;

  KC_String myMapName;
  UI_Window myParent;
  FinalizeWork* myWork;
  UI_TaskDialog* myDialog = nullptr;
  FinalizerTree myTree;
  bool myAdvancedModeFlag = false;
  std::atomic<bool> myRunningFlag{false};
  std::thread myWorker;
  std::shared_ptr<LogQueue> myLog;
};
