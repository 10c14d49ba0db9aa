#include "cdlgbatch.h"

#include "facadestepswork.h"
#include "ifinalizer.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "ui_invoke.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace
{
  const char* const SAVE_DONE_TEXT = "Saving of checked maps finished successfully!";
  const char* const FINALIZE_DONE_TEXT = "Finalize of checked maps finished successfully!";
  // The main bar steps by 10, the task and sub-task bars by 1.
  const int BAR_STEPS[3] = {10, 1, 1};

  // The map operations make the world's textures, which the 3D device can
  // only do on the thread it was made on (the UI thread): the worker hands
  // them over and waits. Without a UI thread to take work they run here.
  bool locOnUiThread(const std::function<bool()>& aWork)
  {
    bool locResult = false;
    if (!UI_InvokeSync([&]() { locResult = aWork(); }))
      locResult = aWork();
    return locResult;
  }

  class FacadeBatchWork : public FacadeStepsWork<BatchWork>
  {
  public:
    void SetMessageBoxesAllowed(bool aFlag) override { Facade()->SetMessageBoxesAllowed(aFlag); }
    bool LoadInvisible(const char* aMapName) override
    {
      return locOnUiThread([&]() { return Facade()->LoadMission(aMapName, true); });
    }
    bool Save(const char* aMapName) override
    {
      KC_String locPath;
      locPath.Format("%s/%s/%s.velm", Facade()->GetMapsFolder().GetString(), aMapName, aMapName);
      return locOnUiThread([&]() { return Facade()->SaveMission(locPath); });
    }
    bool Finalize(const char* aMapName) override
    {
      return locOnUiThread([&]() { return Facade()->FinalizeMission(aMapName, false, false, true); });
    }
  };

  // A detail of the latest problem (operation, reason 1, solution 10).
  void locAddError(int anOperation, const char* aText, bool aCapturedFlag = false)
  {
    ZavedAddError(1, anOperation, 1, 10, aText, aCapturedFlag);
  }
}

const char* const CDlgBatchFinalizer::CLOSE_REFUSED_TEXT = "You cannot close this dialog while a batch run is in progress";

BatchWork* GetFacadeBatchWork()
{
  static FacadeBatchWork ourWork;
  return &ourWork;
}

// ---- The log ---------------------------------------------------------------------------------

BatchLog::BatchLog(BatchView* aView) : myShared(std::make_shared<Shared>())
{
  myShared->myView = aView;
}

void BatchLog::Add(const char* aText)
{
  const char* locText = aText ? aText : "";
  const size_t locLength = strlen(locText);
  // The log's lines are far below 4 GB; a longer one is cut there.
  const uint32_t locKept = locLength > UINT32_MAX - 1 ? UINT32_MAX - 1 : uint32_t(locLength);
  Shared* locShared = myShared.get();
  {
    std::lock_guard<std::mutex> locLock(locShared->myPrintMutex);
    if (!locShared->myView.load())
      return;
    locShared->Append(locText, locKept);
  }
  // The line is published before the flag is looked at, and a flush lowers
  // the flag before it looks for lines: either the flush still to come sees
  // the line, or this post brings a new one. On the UI thread itself the
  // flush waits for the handler to return as well, so the lines keep their
  // order.
  if (!locShared->myPostedFlag.exchange(true))
    Shared::Post(myShared);
}

bool BatchLog::Shared::Post(const std::shared_ptr<Shared>& aShared)
{
  // The flush holds the shared part, which outlives the log when the window
  // has gone.
  if (UI_InvokeLater([aShared]() { aShared->Flush(); }))
    return true;
  aShared->myPostedFlag = false;
  return false;
}

void BatchLog::Detach()
{
  std::lock_guard<std::mutex> locPrint(myShared->myPrintMutex);
  std::lock_guard<std::mutex> locList(myShared->myListMutex);
  myShared->myView = nullptr;
  myShared->myCurrent = nullptr;
  myShared->myBlocks.clear();
}

void BatchLog::Shared::Append(const char* aText, uint32_t aLength)
{
  const size_t locNeeded = sizeof(uint32_t) + size_t(aLength) + 1;
  Block* locBlock = myCurrent;
  size_t locUsed = locBlock ? locBlock->myUsed.load(std::memory_order_relaxed) : 0;
  if (!locBlock || locBlock->myRoom - locUsed < locNeeded)
  {
    // A line longer than a block gets a block of its own size.
    std::unique_ptr<Block> locNew;
    std::lock_guard<std::mutex> locLock(myListMutex);
    if (locNeeded <= Block::ROOM && !myFree.empty())
    {
      locNew = std::move(myFree.back());
      myFree.pop_back();
      locNew->myUsed = 0;
      locNew->mySealedFlag = false;
      locNew->myRead = 0;
    }
    else
      locNew = std::make_unique<Block>(std::max(Block::ROOM, locNeeded));
    // Sealed after its last line was published: a flush that sees the seal
    // sees the block's final end.
    if (locBlock)
      locBlock->mySealedFlag = true;
    locBlock = locNew.get();
    myBlocks.push_back(std::move(locNew));
    myCurrent = locBlock;
    locUsed = 0;
  }
  char* locAt = locBlock->myText.get() + locUsed;
  memcpy(locAt, &aLength, sizeof(uint32_t));
  memcpy(locAt + sizeof(uint32_t), aText, aLength);
  locAt[sizeof(uint32_t) + aLength] = '\0';
  locBlock->myUsed = locUsed + locNeeded;
}

void BatchLog::Shared::Flush()
{
  // Lowered before the lines are looked for: a line published after this
  // posts the next flush.
  myPostedFlag = false;
  BatchView* locView = myView.load();
  if (locView)
    ShowNewLines(locView);
}

void BatchLog::Shared::ShowNewLines(BatchView* aView)
{
  // The blocks stay put while the printers go on: only the flush and
  // Detach, both on the UI thread, take them away.
  myLines.clear();
  std::vector<Block*> locBlocks;
  {
    std::lock_guard<std::mutex> locLock(myListMutex);
    for (const std::unique_ptr<Block>& b : myBlocks)
      locBlocks.push_back(b.get());
  }
  for (Block* b : locBlocks)
  {
    const size_t locEnd = b->myUsed.load();
    for (size_t i = b->myRead; i < locEnd;)
    {
      uint32_t locLength = 0;
      memcpy(&locLength, b->myText.get() + i, sizeof(uint32_t));
      myLines.push_back(b->myText.get() + i + sizeof(uint32_t));
      i += sizeof(uint32_t) + size_t(locLength) + 1;
    }
    b->myRead = locEnd;
  }
  if (!myLines.empty())
    aView->AddLogLines(myLines);
  // Sealed blocks read to their end come back (the printers' block is
  // never sealed).
  std::lock_guard<std::mutex> locLock(myListMutex);
  size_t locDone = 0;
  while (locDone < myBlocks.size() && myBlocks[locDone]->mySealedFlag.load() &&
         myBlocks[locDone]->myRead == myBlocks[locDone]->myUsed.load())
    ++locDone;
  for (size_t i = 0; i < locDone; ++i)
    if (myBlocks[i]->myRoom == Block::ROOM && myFree.size() < MAX_FREE_BLOCKS)
      myFree.push_back(std::move(myBlocks[i]));
  myBlocks.erase(myBlocks.begin(), myBlocks.begin() + long(locDone));
}

// ---- The dialog ------------------------------------------------------------------------------

CDlgBatchFinalizer::CDlgBatchFinalizer(const char* aMapBaseDir, BatchView* aView, BatchWork* aWork)
  : CZavedDialog(DIALOG_ID, HELP_TOPIC), myMapBaseDir(aMapBaseDir ? aMapBaseDir : ""), myView(aView),
    myWork(aWork ? aWork : GetFacadeBatchWork()), myLog(aView)
{
  KC_Debug::AddDebugListener(this);
}

CDlgBatchFinalizer::~CDlgBatchFinalizer()
{
  KC_Debug::RemoveDebugListener(this);
  // The worker may still be on its way out after its last post.
  JoinWorker();
  myLog.Detach();
}

void CDlgBatchFinalizer::InitDialog()
{
  myMaps.clear();
  KF_File::DirList locList;
  if (KF_File::GetDir(myMapBaseDir, locList))
  {
    for (KF_File::DirList::Entry* e = locList.GetFirst(); e; e = e->myNext)
    {
      if (!e->myIsDirectory)
        continue;
      KC_String locFile;
      locFile.Format("%s/%s/%s.velm", myMapBaseDir.GetString(), e->myName.GetString(), e->myName.GetString());
      if (KF_File::GetFileInfo(locFile))
        myMaps.push_back({e->myName, false});
    }
  }
  myTree.Build(myWork->GetFinalizers());
}

void CDlgBatchFinalizer::SetMapChecked(int anIndex, bool aCheckedFlag)
{
  if (anIndex >= 0 && anIndex < int(myMaps.size()))
    myMaps[size_t(anIndex)].myCheckedFlag = aCheckedFlag;
}

void CDlgBatchFinalizer::SetAllMapsChecked(bool aCheckedFlag)
{
  for (MapItem& locMap : myMaps)
    locMap.myCheckedFlag = aCheckedFlag;
}

void CDlgBatchFinalizer::SetAllFinalizersChecked(bool aCheckedFlag)
{
  const std::vector<FinalizerTree::Item>& locItems = myTree.GetItems();
  for (size_t i = 0; i < locItems.size(); ++i)
  {
    if (locItems[i].myParent >= 0)
      continue;
    myTree.OnItemChecked(int(i), aCheckedFlag);
    // Every flag of the step follows it, on or off.
    for (size_t f = i + 1; f < locItems.size() && locItems[f].myParent == int(i); ++f)
      myTree.OnItemChecked(int(f), aCheckedFlag);
  }
}

void CDlgBatchFinalizer::OnMultiplayerOnly(bool aCheckedFlag)
{
  IFinalizer* locDatabase = myWork->GetDatabaseFinalizer();
  KC_GrowingArray<FinalizerFlag*>* locFlags = locDatabase ? locDatabase->GetFlags() : nullptr;
  for (int i = 0; locFlags && i < locFlags->Count(); ++i)
    (*locFlags)[i]->myValue = aCheckedFlag;
}

bool CDlgBatchFinalizer::OptimiseDatabase()
{
  IFinalizer* locDatabase = myWork->GetDatabaseFinalizer();
  if (!locDatabase || myRunningFlag.load())
    return false;
  locDatabase->SetEnabled(true);
  myWork->SetProgress(this);
  const bool locSuccess = locDatabase->Finalize("", myWork->GetProgress());
  if (locSuccess)
    myView->ShowMessage("Database optimised successfully!", "Done!", false);
  else
    myWork->ShowErrors();
  myWork->SetProgress(nullptr);
  return locSuccess;
}

bool CDlgBatchFinalizer::Start(int aMode)
{
  if (myRunningFlag.load() || (aMode != MODE_SAVE && aMode != MODE_FINALIZE))
    return false;
  JoinWorker();
  std::vector<KC_String> locMaps;
  for (const MapItem& locMap : myMaps)
    if (locMap.myCheckedFlag)
      locMaps.push_back(locMap.myName);
  myRunningFlag.store(true);
  myWorker = std::thread([this, aMode, locMaps]() { Run(aMode, locMaps); });
  return true;
}

bool CDlgBatchFinalizer::OnCloseRequest()
{
  if (!myRunningFlag.load())
    return true;
  myView->ShowMessage(CLOSE_REFUSED_TEXT, "ZAVEd", true);
  return false;
}

void CDlgBatchFinalizer::Run(int aMode, std::vector<KC_String> someMaps)
{
  UI_InvokeSync([this]() { myView->EnableControls(false); });
  myWork->SetMessageBoxesAllowed(false);
  myWork->SetProgress(this);
  const int locCount = int(someMaps.size());
  SetMainRange(locCount);
  bool locAllWell = true;
  for (int n = 0; n < locCount; ++n)
  {
    SetMainText(someMaps[size_t(n)]);
    KC_String locCounter;
    locCounter.Format("%d/%d", n + 1, locCount);
    UI_InvokeSync([&]() { myView->SetCounterText(locCounter); });
    locAllWell = RunMap(aMode, someMaps[size_t(n)]) && locAllWell;
    StepMain();
  }
  ReportEnd(aMode, locAllWell);
}

bool CDlgBatchFinalizer::RunMap(int aMode, const KC_String& aMap)
{
  KC_String locText;
  const bool locLoaded = myWork->LoadInvisible(aMap);
  if (aMode == MODE_SAVE)
  {
    if (locLoaded && myWork->Save(aMap))
      return true;
    locText.Format(locLoaded ? "Failed to save map: %s." : "Failed to load map '%s' invisible.", aMap.GetString());
    locAddError(11, locText);
    return false;
  }
  if (locLoaded)
  {
    if (myWork->Finalize(aMap))
      return true;
    locText.Format("Failed to finalize map: %s.", aMap.GetString());
    locAddError(19, locText);
    return false;
  }
  KC_ERROR("CDlgBatchFinalizer::FinalizeMarkedMaps: Failed to load map :%s invisible", aMap.GetString());
  locAddError(19, nullptr, true);
  return false;
}

void CDlgBatchFinalizer::ReportEnd(int aMode, bool anAllWellFlag)
{
  if (aMode == MODE_FINALIZE)
    myWork->SetProgress(nullptr);
  if (anAllWellFlag)
  {
    const char* locText = aMode == MODE_SAVE ? SAVE_DONE_TEXT : FINALIZE_DONE_TEXT;
    KC_DEBUG("%s", locText);
    UI_InvokeSync([&]() { myView->ShowMessage(locText, "Done!", false); });
  }
  else
  {
    // The error report is shown on the UI thread while this thread waits.
    myWork->ShowErrors();
  }
  if (aMode == MODE_SAVE)
    myWork->SetProgress(nullptr);
  myWork->SetMessageBoxesAllowed(true);
  // The last the worker does: the dialog closes once the worker has ended.
  std::weak_ptr<int> locAlive = myAlive;
  UI_InvokeLater([this, locAlive]() {
    if (!locAlive.expired())
      OnRunDone();
  });
}

void CDlgBatchFinalizer::OnRunDone()
{
  JoinWorker();
  myRunningFlag.store(false);
  myView->EnableControls(true);
  myView->Close();
}

void CDlgBatchFinalizer::JoinWorker()
{
  if (myWorker.joinable() && myWorker.get_id() != std::this_thread::get_id())
    myWorker.join();
}

void CDlgBatchFinalizer::Print(const char* aText)
{
  myLog.Add(aText);
}

void CDlgBatchFinalizer::SetRange(int aBar, int aMax)
{
  UI_InvokeSync([&]() {
    myView->SetBarRange(aBar, aMax);
    myView->SetBarPos(aBar, 0);
  });
}

void CDlgBatchFinalizer::Step(int aBar)
{
  UI_InvokeSync([&]() { myView->SetBarPos(aBar, myView->GetBarPos(aBar) + BAR_STEPS[aBar]); });
}

void CDlgBatchFinalizer::SetPos(int aBar, int aPos)
{
  UI_InvokeSync([&]() { myView->SetBarPos(aBar, aPos); });
}

void CDlgBatchFinalizer::SetText(int aBar, const char* aText)
{
  const KC_String locText(aText ? aText : "");
  UI_InvokeSync([&]() { myView->SetBarText(aBar, locText); });
}
