// The "Batch Dialog": every map of the map base folder listed with a check
// box, and the checked maps loaded invisibly one after another on a worker
// thread, then saved again or finalized with the steps checked in the
// finalizer tree. Like the compile dialog it is the facade's progress and a
// debug listener with a log. The worker reaches the window only through the
// UI thread (bars, counter and enabling wait for it; log lines are queued and
// shown in batches, one post per burst); the dialog cannot be closed while a
// run is under way and joins the worker before it goes.
#pragma once

#include "cdlgfinalizer.h"
#include "czaveddialog.h"
#include "edc_iprogress.h"
#include "kc_debuglistener.h"
#include "kc_string.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class IFinalizer;

// What a batch run does to each map: the facade's operations (tests may
// give their own).
class BatchWork : public FinalizerStepsWork
{
public:
  virtual void SetMessageBoxesAllowed(bool aFlag) = 0;
  // aMapName: the map's folder name.
  virtual bool LoadInvisible(const char* aMapName) = 0;
  virtual bool Save(const char* aMapName) = 0;
  virtual bool Finalize(const char* aMapName) = 0;
};

// The facade's operations.
BatchWork* GetFacadeBatchWork();

// The window's side: called on the UI thread only.
class BatchView
{
public:
  virtual ~BatchView() = default;
  virtual void SetBarRange(int aBar, int aMax) = 0;
  virtual void SetBarPos(int aBar, int aPos) = 0;
  virtual int GetBarPos(int aBar) = 0;
  virtual void SetBarText(int aBar, const char* aText) = 0;
  virtual void SetCounterText(const char* aText) = 0;
  // The lines of one burst, in order (valid during the call).
  virtual void AddLogLines(const std::vector<const char*>& someLines) = 0;
  virtual void EnableControls(bool anEnableFlag) = 0;
  virtual void ShowMessage(const char* aText, const char* aCaption, bool anErrorFlag) = 0;
  // The dialog ends as Cancel ends it.
  virtual void Close() = 0;
};

// Log lines from any thread, shown by the UI thread in batches: the first
// line of a burst posts one flush, later lines join it until it runs. A
// flush shows every line printed so far while printing goes on: the
// printers and the flush share no lock but the short one of the block list,
// so a busy printer never keeps the flush waiting.
class BatchLog
{
public:
  explicit BatchLog(BatchView* aView);
  void Add(const char* aText);
  // After this no line reaches the view (the window went). UI thread only,
  // as the flush.
  void Detach();

private:
  // The lines one after another in blocks of fixed room, each line its
  // length (4 bytes) then its text and a zero: a printer only copies into
  // the block that stays put (no allocation per line, nothing moved as the
  // burst grows) and then publishes the block's new end, up to which the
  // flush reads; the flush finds the lines without scanning. A block that
  // is full (sealed) and read comes back for later lines.
  struct Block
  {
    static constexpr size_t ROOM = 64 * 1024;
    explicit Block(size_t aRoom) : myText(new char[aRoom]), myRoom(aRoom) {}
    std::unique_ptr<char[]> myText;
    size_t myRoom;
    std::atomic<size_t> myUsed{0};      // published by the printer
    std::atomic<bool> mySealedFlag{false}; // the printer went on to the next block
    size_t myRead = 0;                  // shown by the flush (UI thread)
  };
  struct Shared
  {
    // At most this many emptied blocks wait for later lines.
    static constexpr size_t MAX_FREE_BLOCKS = 32;
    // Printers one at a time (they also hold it to see the view go).
    std::mutex myPrintMutex;
    Block* myCurrent = nullptr; // the printers' block, under myPrintMutex
    // The blocks not yet read and the free ones.
    std::mutex myListMutex;
    std::vector<std::unique_ptr<Block>> myBlocks; // in order
    std::vector<std::unique_ptr<Block>> myFree;
    std::atomic<BatchView*> myView{nullptr};
    std::atomic<bool> myPostedFlag{false};
    // The flush's list of lines, kept with its room (UI thread).
    std::vector<const char*> myLines;
    // aText (aLength bytes) appended; under myPrintMutex.
    void Append(const char* aText, uint32_t aLength);
    // The flush, run by the UI thread (false when it could not be posted).
    static bool Post(const std::shared_ptr<Shared>& aShared);
    void Flush();
    // The lines not yet shown go to the view.
    void ShowNewLines(BatchView* aView);
  };
  std::shared_ptr<Shared> myShared;
};

class CDlgBatchFinalizer : public CZavedDialog, public EDC_BarProgress, public KC_DebugListener
{
public:
  enum BatchMode
  {
    MODE_SAVE = 0,
    MODE_FINALIZE = 1,
  };
  enum ControlId
  {
    IDC_MAPS = 1378,
    IDC_SELECT_ALL_MAPS = 1923,
    IDC_DESELECT_ALL_MAPS = 1925,
    IDC_FINALIZERS = 1377,
    IDC_SELECT_ALL_FINALIZERS = 1927,
    IDC_DESELECT_ALL_FINALIZERS = 1929,
    IDC_OPTIMISE_DB = 2028,
    IDC_MULTIPLAYER_ONLY = 1505,
    IDC_SAVE_MAPS = 1407,
    IDC_FINALIZE_MAPS = 1354,
    IDC_RESET_FORTIFICATIONS = 1525,
    IDC_COUNTER = 1933,
    IDC_LOG = 1910,
  };
  static constexpr int DIALOG_ID = 1207;
  static constexpr int HELP_TOPIC = 400;

  struct MapItem
  {
    KC_String myName;
    bool myCheckedFlag;
  };

  // aWork null: the facade's.
  CDlgBatchFinalizer(const char* aMapBaseDir, BatchView* aView, BatchWork* aWork = nullptr);
  ~CDlgBatchFinalizer() override;
  CDlgBatchFinalizer(const CDlgBatchFinalizer&) = delete;
  CDlgBatchFinalizer& operator=(const CDlgBatchFinalizer&) = delete;

  // Lists the maps and fills the finalizer tree (UI thread).
  void InitDialog();
  const std::vector<MapItem>& GetMaps() const { return myMaps; }
  void SetMapChecked(int anIndex, bool aCheckedFlag);
  void SetAllMapsChecked(bool aCheckedFlag);
  FinalizerTree& GetFinalizerTree() { return myTree; }
  void SetAllFinalizersChecked(bool aCheckedFlag);
  void OnMultiplayerOnly(bool aCheckedFlag);
  void OnResetFortifications(bool aCheckedFlag) { myResetFortificationsFlag = aCheckedFlag; }
  bool GetResetFortifications() const { return myResetFortificationsFlag; }
  // The database optimisation, on the UI thread.
  bool OptimiseDatabase();

  // Starts a run on the worker; false (nothing started) while one runs.
  bool Start(int aMode);
  bool IsRunning() const { return myRunningFlag.load(); }
  // The close box or Escape: refused with a message while a run is under way.
  bool OnCloseRequest();

  // KC_DebugListener: any thread.
  void Print(const char* aText) override;

  static const char* const CLOSE_REFUSED_TEXT;

private:
  void Run(int aMode, std::vector<KC_String> someMaps);
  bool RunMap(int aMode, const KC_String& aMap);
  void ReportEnd(int aMode, bool anAllWellFlag);
  void OnRunDone();
  void JoinWorker();
  void SetRange(int aBar, int aMax) override;
  void Step(int aBar) override;
  void SetPos(int aBar, int aPos) override;
  void SetText(int aBar, const char* aText) override;

  KC_String myMapBaseDir;
  BatchView* myView;
  BatchWork* myWork;
  BatchLog myLog;
  std::vector<MapItem> myMaps;
  FinalizerTree myTree;
  bool myResetFortificationsFlag = false;
  std::atomic<bool> myRunningFlag{false};
  std::thread myWorker;
  // Work posted by the worker finds the dialog gone when this has expired.
  std::shared_ptr<int> myAlive = std::make_shared<int>(0);
};
