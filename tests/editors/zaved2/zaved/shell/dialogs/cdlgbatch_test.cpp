// The batch dialog on the headless editor: checked maps loaded invisibly and
// saved again on the worker while the test's thread stands in for the UI
// thread, a broken map reported with the others still saved, failures of
// each kind with their problem codes, and a close refused while the worker
// runs.
#include "cdlgbatch.h"

#include "ifinalizer.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "../../../zavedlib/core/zaved_missionfixture.h"
#include "../../../zavedlib/world/zavedworld_fixture.h"
#include "batch_fixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <filesystem>
#include <string>

namespace
{
  // The shell's answer to a save request (48) while a new map is made.
  struct SavingShell : ZavedEventSubscriber
  {
    // Acts on ZE_SAVE_MAP alone and answers true to whatever arrives. The path comes from the name
    // of the map then open: for "First" it is maps/First/First.velm, the folder and document name
    // the dialog later looks for.
    bool Receive(ZavedEventType anEvent, intptr_t) override
    {
      if (anEvent == ZE_SAVE_MAP)
      {
        ZavedFacade* locFacade = ZavedFacade::GetInstance();
        const std::string locName = locFacade->GetMapName().GetString();
        locFacade->SaveMission(("maps/" + locName + "/" + locName + ".velm").c_str());
      }
      return true;
    }
  };

  // The facade's operations; the error report counted instead of shown.
  struct CountingFacadeWork : BatchWork
  {
    // Asked for anew on each call, so this object keeps no pointer to the facade's work.
    BatchWork* Facade() { return GetFacadeBatchWork(); }
    const KC_GrowingArray<IFinalizer*>& GetFinalizers() override { return Facade()->GetFinalizers(); }
    IFinalizer* GetDatabaseFinalizer() override { return Facade()->GetDatabaseFinalizer(); }
    void SetProgress(EDC_IProgress* aProgress) override { Facade()->SetProgress(aProgress); }
    EDC_IProgress* GetProgress() override { return Facade()->GetProgress(); }
    // Passes the switch on and notes it, so a test can check both the order of the switches and
    // the facade's state after the run.
    void SetMessageBoxesAllowed(bool aFlag) override
    {
      Facade()->SetMessageBoxesAllowed(aFlag);
      mySwitches.push_back(aFlag);
    }
    bool LoadInvisible(const char* aMapName) override { return Facade()->LoadInvisible(aMapName); }
    bool Save(const char* aMapName) override { return Facade()->Save(aMapName); }
    bool Finalize(const char* aMapName) override { return Facade()->Finalize(aMapName); }
    void ShowErrors() override { ++myErrorReports; }
    int myErrorReports = 0;
    std::vector<bool> mySwitches;
  };

  // Runs real saves through the started editor. Paths such as maps/First are relative, so the
  // tests rely on the current directory being the one the editor works in.
  class BatchRunTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // The order matters: the world's files first, then the database name, then the editor. A
      // failed step leaves SetUp at once, yet gtest still calls TearDown.
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(missionfixture::NameTheDatabase());
      ASSERT_TRUE(missionfixture::StartWithCommands(myFixture, [](ZavedDatabase*, VelmType*) -> ZavedInstanceHost* {
        return new TestInstanceHost;
      }));
      ZavedFacade::GetInstance()->Subscribe(ZE_SAVE_MAP, &myShell);
    }
    void TearDown() override
    {
      // The facade may be absent if SetUp stopped early. The shell is a member of this object, so
      // it is unsubscribed before the editor stops and before it is destroyed.
      if (ZavedFacade::HasInstance())
        ZavedFacade::GetInstance()->Unsubscribe(&myShell);
      myFixture.StopEditor();
    }
    // Runs the dialog's save run over the checked names to its close.
    void RunSave(CDlgBatchFinalizer& aDialog, RecordingBatchView& aView)
    {
      // One view serves several runs and its count goes on rising, so the wait is for one close
      // more than before the start. Waiting for a fixed count of 1 would end a second run's wait
      // at once.
      const int locCloses = aView.myCloses;
      ASSERT_TRUE(aDialog.Start(CDlgBatchFinalizer::MODE_SAVE));
      ASSERT_TRUE(myUi.PumpUntil([&]() { return aView.myCloses > locCloses; }, 300));
      EXPECT_FALSE(aDialog.IsRunning());
    }
    static std::vector<std::string> Names(const CDlgBatchFinalizer& aDialog)
    {
      std::vector<std::string> locNames;
      for (const CDlgBatchFinalizer::MapItem& locMap : aDialog.GetMaps())
        locNames.push_back(locMap.myName.GetString());
      // Sorted so that the comparison does not depend on the order in which the folders were
      // listed.
      std::sort(locNames.begin(), locNames.end());
      return locNames;
    }
    // The maps' height maps and documents an hour old.
    void SetBack(const std::vector<std::string>& someMaps)
    {
      // With the present at 12:00 the files are stamped 11:00 and the limit is 11:01. An untouched
      // file stays below the limit and one saved now lies far above it; the minute between them
      // absorbs rounding of file times.
      const auto locOld = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
      myOldTime = locOld + std::chrono::minutes(1);
      for (const std::string& locMap : someMaps)
        for (const std::string& locFile : {std::string("HeightMap.raw"), locMap + ".velm"})
          if (std::filesystem::exists("maps/" + locMap + "/" + locFile))
            std::filesystem::last_write_time("maps/" + locMap + "/" + locFile, locOld);
    }
    // Whether First's and Second's height map were written since.
    std::vector<bool> Saved() const
    {
      // Needs a SetBack before the run, which sets the limit. The result is in the order First,
      // Second, and a missing height map throws, which fails the test.
      std::vector<bool> locSaved;
      for (const char* locMap : {"First", "Second"})
        locSaved.push_back(std::filesystem::last_write_time(std::string("maps/") + locMap + "/HeightMap.raw") > myOldTime);
      return locSaved;
    }
    // Sets the mark of each listed map, also to off, so a second call replaces the first
    // selection. A name that is not listed is passed over silently.
    void Check(CDlgBatchFinalizer& aDialog, const std::set<std::string>& someNames)
    {
      for (size_t i = 0; i < aDialog.GetMaps().size(); ++i)
        aDialog.SetMapChecked(int(i), someNames.count(aDialog.GetMaps()[i].myName.GetString()) > 0);
    }

    ZavedWorldFixture myFixture;
    SavingShell myShell;
    TestUiThread myUi;
    std::filesystem::file_time_type myOldTime;
  };
}

// Two runs on one dialog, one view and one work object. What these record adds up over both runs
// unless it is cleared in between.
TEST_F(BatchRunTest, TwoCheckedMapsAreSavedInvisiblyAndABrokenThirdIsReportedWithTheOthersSaved)
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  // Making a mission raises the save request that SavingShell answers, so both maps have their
  // documents on disk before the dialog lists the folder.
  for (const char* locName : {"First", "Second"})
    ASSERT_TRUE(locFacade->CreateNewMission(locName, "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();
  // A map document that cannot be read, and a folder that is no map.
  ZavedFacadeFixture::Write("maps/Broken/Broken.velm", "CLASS {{{ not a map");
  // This folder does hold a .velm file, but not one named after the folder, so it must stay out of
  // the list.
  std::filesystem::create_directories("maps/NoMap/sub");
  ZavedFacadeFixture::Write("maps/NoMap/Other.velm", "");

  // The dialog is given pointers to the view and the work, so both are declared before it and
  // outlive it.
  RecordingBatchView locView;
  CountingFacadeWork locWork;
  CDlgBatchFinalizer locDialog("maps", &locView, &locWork);
  locDialog.InitDialog();
  // Broken is listed too: its document has the right name, and its unreadable content first
  // matters when it is loaded.
  EXPECT_EQ(Names(locDialog), (std::vector<std::string>{"Broken", "First", "Second"}));
  for (const CDlgBatchFinalizer::MapItem& locMap : locDialog.GetMaps())
    EXPECT_FALSE(locMap.myCheckedFlag);

  // The save writes each map's height map again: its time is set back first.
  Check(locDialog, {"First", "Second"});
  SetBack({"First", "Second", "Broken"});
  // Leaves out of the run's result whatever problems making the maps may have left.
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  // Making the maps may already have raised this event, so later counts are compared with this
  // start value.
  const int locSaves = myFixture.myEvents.Count(ZE_MAP_SAVED);
  RunSave(locDialog, locView);
  EXPECT_EQ(locView.myMessages, (std::vector<std::string>{"Done!: Saving of checked maps finished successfully!"}));
  EXPECT_EQ(locWork.myErrorReports, 0) << ZavedWorldFixture::Problems();
  EXPECT_EQ(Saved(), (std::vector<bool>{true, true}));
  EXPECT_EQ(myFixture.myEvents.Count(ZE_MAP_SAVED), locSaves + 2);
  // The total is the number of checked maps, 2, and not the 3 that are listed.
  EXPECT_EQ(locView.myCounters, (std::vector<std::string>{"1/2", "2/2"}));
  // The controls are switched off once for the run and on once after it.
  EXPECT_EQ(locView.myEnabling, (std::vector<bool>{false, true}));
  // Library boxes are off for the run and on again after it; the progress goes.
  EXPECT_EQ(locWork.mySwitches, (std::vector<bool>{false, true}));
  EXPECT_TRUE(locFacade->AreMessageBoxesAllowed());
  EXPECT_EQ(locFacade->GetProgress(), nullptr);
  EXPECT_FALSE(locView.myLog.empty());

  // With the broken map between them the others are still saved.
  Check(locDialog, {"First", "Second", "Broken"});
  // Set back again, or the files written by the first run would pass as saved by the second.
  SetBack({"First", "Second", "Broken"});
  // The counters, enabling and switches are not cleared and still hold the first run's entries, so
  // they are not compared again below.
  locView.myMessages.clear();
  RunSave(locDialog, locView);
  // One failed map is enough to withhold the success box, though the other two were saved.
  EXPECT_TRUE(locView.myMessages.empty());
  EXPECT_EQ(locWork.myErrorReports, 1);
  EXPECT_EQ(Saved(), (std::vector<bool>{true, true}));
  // Two saves from each run; Broken adds none.
  EXPECT_EQ(myFixture.myEvents.Count(ZE_MAP_SAVED), locSaves + 4);
  // Looks through the messages of all sub-problems for one with these three codes and exactly this
  // text. Other problems may stand beside it without failing the test.
  bool locReported = false;
  for (ZavedProblem* locProblem : ZavedProblemHandler::GetInstance()->GetProblems(0))
    for (ZavedProblem* locSub : locProblem->mySubProblems)
      for (int i = 0; i < locSub->myMessages.Count(); ++i)
        locReported |= locSub->myOperation == 11 && locSub->myReason == 1 && locSub->mySolution == 10 &&
                       std::string(locSub->myMessages[i]) == "Failed to load map 'Broken' invisible.";
  EXPECT_TRUE(locReported) << ZavedWorldFixture::Problems();
  // A map that failed to load must not be saved, since that would overwrite its document. The
  // unchanged text shows it was left alone.
  EXPECT_EQ(ZavReadFile("maps/Broken/Broken.velm"), "CLASS {{{ not a map");
}

namespace
{
  // Scripted outcomes; a save may be held until the test lets it go.
  struct ScriptedWork : BatchWork
  {
    const KC_GrowingArray<IFinalizer*>& GetFinalizers() override { return myFinalizers; }
    IFinalizer* GetDatabaseFinalizer() override { return nullptr; }
    void SetProgress(EDC_IProgress* aProgress) override { myProgress = aProgress; }
    EDC_IProgress* GetProgress() override { return myProgress; }
    void SetMessageBoxesAllowed(bool) override {}
    bool LoadInvisible(const char*) override { return myLoadFlag; }
    // Reports its entry before it waits, so a test that sees myInSaveFlag knows the worker is
    // inside a save and stays there until myHoldFlag is cleared.
    bool Save(const char*) override
    {
      myInSaveFlag = true;
      while (myHoldFlag)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return mySaveFlag;
    }
    bool Finalize(const char*) override { return myFinalizeFlag; }
    void ShowErrors() override { ++myErrorReports; }
    KC_GrowingArray<IFinalizer*> myFinalizers{4, 4};
    EDC_IProgress* myProgress = nullptr;
    // Plain flags, as the tests set them before the run starts. The two below are atomic because
    // the test's thread uses them while the worker is in Save.
    bool myLoadFlag = true, mySaveFlag = true, myFinalizeFlag = true;
    std::atomic<bool> myHoldFlag{false}, myInSaveFlag{false};
    int myErrorReports = 0;
  };

  // These tests start no editor, so they make the problem handler themselves. Declared ahead of
  // the dialog, it is destroyed after it.
  struct ProblemHandlerScope
  {
    ProblemHandlerScope() { ZavedProblemHandler::Create(); }
    ~ProblemHandlerScope() { ZavedProblemHandler::Destroy(); }
  };
}

TEST(BatchDialog, EachFailureGivesItsProblemAndNoSuccessBox)
{
  struct Case
  {
    // As the expected texts show, 0 runs the save and 1 the finalize.
    int myMode;
    bool myLoad, mySave, myFinalize;
    const char* myMessage;  // the success box, or empty
    int myOperation;        // the problem's operation, or -1
    const char* myText;     // its text, or empty (captured output instead)
  };
  // The same failed load gives operation 11 in a save run and 19 in a finalize run, so the load is
  // tested in both modes.
  const Case locCases[] = {
    {0, true, true, true, "Done!: Saving of checked maps finished successfully!", -1, ""},
    {0, true, false, true, "", 11, "Failed to save map: Alpha."},
    {0, false, true, true, "", 11, "Failed to load map 'Alpha' invisible."},
    {1, true, true, true, "Done!: Finalize of checked maps finished successfully!", -1, ""},
    {1, true, true, false, "", 19, "Failed to finalize map: Alpha."},
    {1, false, true, true, "", 19, ""},
  };
  TestUiThread locUi;
  for (const Case& c : locCases)
  {
    ScriptedWork locWork;
    locWork.myLoadFlag = c.myLoad, locWork.mySaveFlag = c.mySave, locWork.myFinalizeFlag = c.myFinalize;
    SCOPED_TRACE(c.myText);
    ProblemHandlerScope locAgain;
    // A problem from before the run. The later check for exactly one top problem holds only if the
    // run clears this one away.
    ZavedAddError(0, 5, 1, 10, "earlier");
    RecordingBatchView locView2;
    std::filesystem::path locOld = std::filesystem::current_path();
    ZavTempDir locDir;
    // The dialog is given the relative folder "maps", so the current directory is moved to the
    // case's own folder and moved back once the dialog is gone.
    std::filesystem::current_path(locDir.Path());
    // An empty document will do: the map is listed by its name, and ScriptedWork never opens it.
    ZavedFacadeFixture::Write("maps/Alpha/Alpha.velm", "");
    {
      CDlgBatchFinalizer locDialog("maps", &locView2, &locWork);
      locDialog.InitDialog();
      ASSERT_EQ(locDialog.GetMaps().size(), 1u);
      locDialog.SetAllMapsChecked(true);
      ASSERT_TRUE(locDialog.Start(c.myMode));
      ASSERT_TRUE(locUi.PumpUntil([&]() { return locView2.myCloses == 1; }));
    }
    std::filesystem::current_path(locOld);
    EXPECT_EQ(locView2.myMessages, c.myMessage[0] ? std::vector<std::string>{c.myMessage} : std::vector<std::string>{});
    EXPECT_EQ(locWork.myErrorReports, c.myOperation < 0 ? 0 : 1);
    // The progress object must be withdrawn after a failed run as well as after a good one.
    EXPECT_EQ(locWork.myProgress, nullptr);
    if (c.myOperation < 0)
      continue;
    const KC_GrowingArray<ZavedProblem*>& locTop = ZavedProblemHandler::GetInstance()->GetProblems(0);
    ASSERT_EQ(locTop.Count(), 1);
    ASSERT_EQ(locTop[0]->mySubProblems.Count(), 1);
    const ZavedProblem* locSub = locTop[0]->mySubProblems[0];
    EXPECT_EQ(locSub->myOperation, c.myOperation);
    EXPECT_EQ(locSub->myReason, 1);
    EXPECT_EQ(locSub->mySolution, 10);
    std::string locLines;
    for (int i = 0; i < locSub->myMessages.Count(); ++i)
      locLines += std::string(locSub->myMessages[i]) + "\n";
    // A given text must be the whole message, such as "Failed to save map: Alpha." with its line
    // end. Captured output may hold other lines too, so there the text is just searched for.
    if (c.myText[0])
      EXPECT_EQ(locLines, std::string(c.myText) + "\n");
    else
      EXPECT_NE(locLines.find("Failed to load map :Alpha invisible"), std::string::npos) << locLines;
  }
}

TEST(BatchDialog, WithoutMapsASaveRunEndsAtOnceWithTheSuccessBox)
{
  TestUiThread locUi;
  ProblemHandlerScope locProblems;
  RecordingBatchView locView;
  ScriptedWork locWork;
  // A folder that does not exist gives an empty list, and the run still starts, shows its box and
  // closes.
  CDlgBatchFinalizer locDialog("no/such/folder", &locView, &locWork);
  locDialog.InitDialog();
  EXPECT_TRUE(locDialog.GetMaps().empty());
  ASSERT_TRUE(locDialog.Start(CDlgBatchFinalizer::MODE_SAVE));
  ASSERT_TRUE(locUi.PumpUntil([&]() { return locView.myCloses == 1; }));
  EXPECT_EQ(locView.myMessages, (std::vector<std::string>{"Done!: Saving of checked maps finished successfully!"}));
  EXPECT_TRUE(locView.myCounters.empty());
}

TEST(BatchDialog, ACloseIsRefusedWhileTheWorkerRunsAndAllowedAfterIt)
{
  TestUiThread locUi;
  ProblemHandlerScope locProblems;
  RecordingBatchView locView;
  ScriptedWork locWork;
  // Set before the start, so the worker cannot get through its save before the close is tried.
  locWork.myHoldFlag = true;
  std::filesystem::path locOld = std::filesystem::current_path();
  ZavTempDir locDir;
  std::filesystem::current_path(locDir.Path());
  ZavedFacadeFixture::Write("maps/Alpha/Alpha.velm", "");
  {
    CDlgBatchFinalizer locDialog("maps", &locView, &locWork);
    locDialog.InitDialog();
    EXPECT_TRUE(locDialog.OnCloseRequest());
    locDialog.SetAllMapsChecked(true);
    ASSERT_TRUE(locDialog.Start(CDlgBatchFinalizer::MODE_SAVE));
    ASSERT_TRUE(locUi.PumpUntil([&]() { return locWork.myInSaveFlag.load(); }));
    // Asked twice because each refusal must show its own box; the messages at the end hold the
    // text twice.
    EXPECT_FALSE(locDialog.OnCloseRequest());
    EXPECT_FALSE(locDialog.OnCloseRequest());
    // A second start while the first runs is ignored.
    EXPECT_FALSE(locDialog.Start(CDlgBatchFinalizer::MODE_FINALIZE));
    EXPECT_EQ(locView.myCloses, 0);
    locWork.myHoldFlag = false;
    // The close reaches the view while this thread pumps, so the test must go on pumping after it
    // lets the worker go.
    ASSERT_TRUE(locUi.PumpUntil([&]() { return locView.myCloses == 1; }));
    EXPECT_TRUE(locDialog.OnCloseRequest());
  }
  std::filesystem::current_path(locOld);
  const std::string locRefusal = std::string("ZAVEd: ") + CDlgBatchFinalizer::CLOSE_REFUSED_TEXT + " (error)";
  EXPECT_EQ(locView.myMessages, (std::vector<std::string>{locRefusal, locRefusal,
                                                          "Done!: Saving of checked maps finished successfully!"}));
}

TEST(BatchLog, AWorkersLinesArriveInOrderInBurstsAndNoneAfterTheWindowWent)
{
  TestUiThread locUi;
  RecordingBatchView locView;
  BatchLog locLog(&locView);
  // Empty lines, and every thousandth one longer than the log's blocks.
  auto locLine = [](int i) {
    return i % 7 == 0 ? std::string() : "line " + std::to_string(i) + std::string(i % 1000 == 1 ? 70000 : 0, 'x');
  };
  std::thread locWorker([&locLog, &locLine]() {
    for (int i = 0; i < 5000; ++i)
      locLog.Add(locLine(i).c_str());
  });
  ASSERT_TRUE(locUi.PumpUntil([&]() { return locView.myLog.size() == 5000u; }));
  locWorker.join();
  for (int i = 0; i < 5000; ++i)
    ASSERT_EQ(locView.myLog[size_t(i)], locLine(i)) << i;
  // Fewer deliveries than lines means that at least some lines were handed over together.
  EXPECT_LT(locView.myLogBatches, 5000);
  // A line printed after the window went is dropped, also one already queued.
  locLog.Add("queued");
  // This thread has not pumped since "queued" was added, so that line is still waiting when the
  // view is detached.
  locLog.Detach();
  locLog.Add("late");
  const auto locEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  // The result is not needed: pumping for 200 ms gives a wrong late delivery time to show itself
  // before the counts are checked.
  locUi.PumpUntil([&]() { return std::chrono::steady_clock::now() > locEnd; });
  EXPECT_TRUE(locUi.myQueue.empty());
  EXPECT_EQ(locView.myLog.size(), 5000u);
}

TEST(BatchLog, LinesOfSeveralPrintersAndOfTheUiThreadAllArriveEachPrintersInOrder)
{
  TestUiThread locUi;
  RecordingBatchView locView;
  BatchLog locLog(&locView);
  const int PRINTERS = 4;
  const int LINES = 20000;
  // Lengths that fill blocks unevenly, now and then one longer than a block.
  auto locLine = [](int aPrinter, int i) {
    return std::to_string(aPrinter) + ":" + std::to_string(i) + std::string(i % 4999 == 3 ? 70000 : i % 97, 'x');
  };
  std::vector<std::thread> locPrinters;
  // The printer's number is captured by value because p changes with the loop; the log and locLine
  // are shared and outlive the threads, which are joined below.
  for (int p = 0; p < PRINTERS; ++p)
    locPrinters.emplace_back([&locLog, &locLine, p]() {
      for (int i = 0; i < LINES; ++i)
        locLog.Add(locLine(p, i).c_str());
    });
  // The UI thread prints too while it shows the others' lines.
  int locOwn = 0;
  ASSERT_TRUE(locUi.PumpUntil([&]() {
    // Each check of the condition prints one line as printer 4, so adding and showing alternate on
    // this thread. The wait ends at 5 times 20000, or 100000 lines.
    if (locOwn < LINES)
      locLog.Add(locLine(PRINTERS, locOwn++).c_str());
    return locView.myLog.size() == size_t((PRINTERS + 1) * LINES);
  }));
  for (std::thread& t : locPrinters)
    t.join();
  std::vector<int> locNext(PRINTERS + 1, 0);
  for (const std::string& locText : locView.myLog)
  {
    // One digit is enough for printers 0 to 4. More than ten printers would need the number read
    // up to the colon.
    const int p = locText[0] - '0';
    ASSERT_TRUE(p >= 0 && p <= PRINTERS) << locText.substr(0, 20);
    // Comparing with the printer's next expected line finds a lost, doubled, swapped or damaged
    // one. The order between different printers is left open.
    ASSERT_EQ(locText, locLine(p, locNext[size_t(p)])) << "printer " << p;
    ++locNext[size_t(p)];
  }
  EXPECT_EQ(locNext, std::vector<int>(PRINTERS + 1, LINES));
}
