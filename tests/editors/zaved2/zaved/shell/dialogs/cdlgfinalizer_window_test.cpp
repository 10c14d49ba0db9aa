// The compile dialog in a window of its own X server, over steps of the
// test's own: the first run's second step fails, the second run succeeds.
// While the first run works, Escape and the close box are refused with the
// dialog's text and the run goes on; its failure shows the error report
// with the reason of an unknown code; the second run ends in the "Done!"
// box, after which the dialog closes itself with its bars full and the log
// holding the steps' lines.
#include "cdlgfinalizer.h"
#include "cdlgproblemviewer.h"
#include "ifinalizer.h"
#include "kc_debug.h"
#include "ui_app.h"
#include "ui_invoke.h"
#include "ui_taskdialog.h"
#include "../zaved_host_fixture.h"
#include "zavedproblemhandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
  // With 200 ms a part, a step lasts about 3 seconds and a run of two steps about 6, which leaves
  // time to try closing the dialog while the first run works.
  constexpr int PARTS_PER_STEP = 15;

  class FakeStep : public IFinalizer
  {
  public:
    // aFailingRun points to the work's run counter, or is null for a step that succeeds in every
    // run.
    FakeStep(const char* aName, const int* aFailingRun) : IFinalizer(nullptr, aName), myName(aName), myFailingRun(aFailingRun) {}
    bool Finalize(const char*, EDC_IProgress* aProgress) override
    {
      aProgress->SetSubTaskRange(PARTS_PER_STEP);
      for (int i = 0; i < PARTS_PER_STEP; ++i)
      {
        KC_DEBUG("%s: part %d", myName.c_str(), i);
        aProgress->StepSubTask();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      // The failure comes after the loop, so a failing step has also logged its 15 parts and
      // filled its bar. The counter is read here, at the end of the step, and not when the step is
      // built.
      if (myFailingRun && *myFailingRun == 1)
      {
        // The error is added before false is returned, so that it is already there when ShowErrors
        // asks for the report.
        ZavedAddError(0, 67, 112, 1, "The step's own test failure", false);
        return false;
      }
      return true;
    }
    KC_String GetName() const override { return myName.c_str(); }
    KC_String GetDescription() const override { return "A step of the test"; }
    KC_String GetSkipWarning() const override { return "skipped"; }
    std::string myName;
    const int* myFailingRun;
  };

  // Stands in for the editor's compile: it runs the two steps in order and drives the progress it
  // was given. The list points at the object's own members, so a copy would still refer to the
  // steps of the first object.
  class FakeWork : public FinalizeWork
  {
  public:
    // myRun is declared after the steps and has no value yet, but only its address is taken here.
    FakeWork() : myFirst("Fake Step A", nullptr), mySecond("Fake Step B", &myRun)
    {
      mySteps.Add(&myFirst);
      mySteps.Add(&mySecond);
    }
    const KC_GrowingArray<IFinalizer*>& GetFinalizers() override { return mySteps; }
    IFinalizer* GetDatabaseFinalizer() override { return nullptr; }
    void SetProgress(EDC_IProgress* aProgress) override { myProgress = aProgress; }
    EDC_IProgress* GetProgress() override { return myProgress; }
    bool FinalizeMission(const char*) override { return false; }
    bool CompileMission(const char* aMapFile) override
    {
      // Counted before the steps run, so the second step sees 1 in the first run and fails, and
      // sees 2 in the next and succeeds.
      ++myRun;
      myProgress->SetMainRange(200);
      myProgress->SetMainText("Compiling map...");
      myProgress->SetTaskRange(mySteps.Count());
      for (int i = 0; i < mySteps.Count(); ++i)
      {
        KC_String locText;
        locText.Format("Running %s", mySteps[i]->GetName().GetString());
        myProgress->SetTaskText(locText);
        fprintf(stderr, "run %d: %s\n", myRun, locText.GetString());
        // The first failing step ends the run before its own StepTask, so the first run stops with
        // the task bar at 1 of 2 and the main bar at 100 of 200.
        if (!mySteps[i]->Finalize(aMapFile, myProgress))
          return false;
        myProgress->StepTask();
        // Each step is worth 100, so two steps fill the range of 200 set above.
        myProgress->SetMainPos(100 * (i + 1));
      }
      return true;
    }
    void ShowErrors() override
    {
      ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
      fprintf(stderr, "the error report was closed\n");
      // The user starts again once the dialog is free.
      CDlgFinalizer* locDialog = myDialog;
      // The wait is on a thread of its own so that ShowErrors can return and the dialog can end
      // the failed run. That thread only sleeps; the button press is handed on through
      // UI_InvokeLater.
      std::thread([locDialog]() {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        UI_InvokeLater([locDialog]() { locDialog->OnButton(CDlgFinalizer::IDC_COMPILE_TO_SDF); });
      }).detach();
    }
    FakeStep myFirst, mySecond;
    KC_GrowingArray<IFinalizer*> mySteps{4, 4};
    EDC_IProgress* myProgress = nullptr;
    CDlgFinalizer* myDialog = nullptr;
    int myRun = 0;
  };

  // Answers the request to show errors with the real report window. DoModal returns once the
  // report is closed, which is why ShowErrors prints its line only after that.
  class ReportShower : public KC_Subscriber<ZavedProblems::ZavedProblemEventType, int>
  {
  public:
    bool Receive(ZavedProblems::ZavedProblemEventType anEvent, int) override
    {
      CDlgProblemViewer locViewer(int(anEvent), myParent);
      return locViewer.DoModal();
    }
    UI_Window myParent = nullptr;
  };

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      // The handler has to exist before anything can subscribe to it, and the subscription has to
      // be in place before the first run fails.
      if (!ZavedProblemHandler::Create())
        return false;
      ZavedProblemHandler::GetInstance()->Subscribe(ZavedProblems::SHOW_ERRORS, &myShower);
      myFrame = UI_CreateFrame("Compile Host", 900, 700, this);
      myShower.myParent = myFrame;
      UI_ShowWindow(myFrame, true);
      // Deferred so that OnStart can return first: RunDialog stays in DoModal until the dialog
      // ends.
      UI_InvokeLater([this]() { RunDialog(); });
      return true;
    }
    void RunDialog()
    {
      CDlgFinalizer locDialog("/maps/fake_map/fake_map.velm", myFrame, &myWork);
      myWork.myDialog = &locDialog;
      // Queued before DoModal because DoModal does not return while the dialog is open; the press
      // is carried out once the dialog is up.
      UI_InvokeLater([&locDialog]() { locDialog.OnButton(CDlgFinalizer::IDC_COMPILE_TO_SDF); });
      const int locResult = locDialog.DoModal();
      // The dialog object is still in scope after DoModal, so its bars and log can be read as the
      // last run left them. The test parses this line, so its wording must match the checks below.
      UI_TaskDialog* d = locDialog.GetTaskDialog();
      fprintf(stderr, "dialog ended %d after %d runs; log %d lines; bars %d/%d %d/%d %d/%d; \"%s\"\n", locResult,
              myWork.myRun, UI_TaskGetLogLineCount(d), UI_TaskGetBarPos(d, 0), UI_TaskGetBarRange(d, 0),
              UI_TaskGetBarPos(d, 1), UI_TaskGetBarRange(d, 1), UI_TaskGetBarPos(d, 2), UI_TaskGetBarRange(d, 2),
              UI_TaskGetBarText(d, 1).c_str());
      UI_DestroyWindow(myFrame);
      UI_Quit();
    }
    int OnExit() override
    {
      ZavedProblemHandler::Destroy();
      return 0;
    }
    FakeWork myWork;
    ReportShower myShower;
    UI_Window myFrame = nullptr;
  };

  class CompileDialogWindowTest : public ZavedHostWindowTest
  {
  protected:
    void StartHost()
    {
      // The host is a local of the function that runs it, so the work, the subscriber and the
      // frame handle last until RunHost returns.
      StartHostWith([]() {
        Host locHost;
        return RunHost(&locHost);
      });
    }
  };

  const char* const REFUSAL = "ZAVEd box \"ZAVEd\": You cannot close this dialog while a finalize is in progress";
}

TEST_F(CompileDialogWindowTest, AFailedRunIsReportedAndTheNextEndsInDone)
{
  StartHost();
  const std::string locDialog = WaitForWindow("Compile Map", 60);
  ASSERT_FALSE(locDialog.empty()) << Output();
  // The key must wait for this line: with no run working, Escape would close the dialog instead of
  // being refused.
  ASSERT_TRUE(WaitForOutput("run 1: Running Fake Step A", 30)) << Output();

  // Escape, then the close box: both refused while the run works.
  Key(locDialog, "Escape");
  ASSERT_TRUE(WaitForOutput(REFUSAL, 10)) << Output();
  std::string locBox = WaitForWindow("ZAVEd", 30);
  ASSERT_FALSE(locBox.empty()) << Output();
  Key(locBox, "Return");
  Key(locDialog, "alt+F4");
  // The first refusal is already in the output, so waiting for the text again would succeed at
  // once. The test pauses and counts instead: two refusals mean one for Escape and one for the
  // close box.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const std::string locText = Output();
  size_t locCount = 0;
  for (size_t p = locText.find(REFUSAL); p != std::string::npos; p = locText.find(REFUSAL, p + 1))
    ++locCount;
  EXPECT_EQ(locCount, 2u) << locText;
  locBox = WaitForWindow("ZAVEd", 30);
  ASSERT_FALSE(locBox.empty()) << Output();
  Key(locBox, "Return");
  EXPECT_FALSE(WaitForWindow("Compile Map", 5).empty());

  // The second step fails: the error report with the unknown code's reason.
  ASSERT_TRUE(WaitForOutput("run 1: Running Fake Step B", 30)) << Output();
  const std::string locReport = WaitForWindow("Error Report", 30);
  ASSERT_FALSE(locReport.empty()) << Output();
  EXPECT_TRUE(WaitForOutput("ZAVEd box \"Error Report\": Unknown reason. | Compile map | "
                            "Probably a bug in ZavEd, hard to solve by yourself.",
                            5))
    << Output();
  // The failed run must not bring up the success box.
  EXPECT_EQ(Output().find("Done!"), std::string::npos);
  // Closing the report lets ShowErrors go on, and that is what starts the second run.
  Key(locReport, "Return");
  ASSERT_TRUE(WaitForOutput("the error report was closed", 10)) << Output();

  // The run again, to its end.
  ASSERT_TRUE(WaitForOutput("run 2: Running Fake Step B", 30)) << Output();
  const std::string locDone = WaitForWindow("Done!", 30);
  ASSERT_FALSE(locDone.empty()) << Output();
  EXPECT_TRUE(WaitForOutput("ZAVEd box \"Done!\": Map successfully compiled!", 5)) << Output();
  Key(locDone, "Return");
  ASSERT_TRUE(WaitForOutput("dialog ended 1 after 2 runs", 20)) << Output();
  EXPECT_EQ(WaitForExit(30), 0) << Output();
  // The line was waited for above, so find gives a valid position for substr.
  const std::string locEnd = Output().substr(Output().find("dialog ended"));
  // The bars show the second run alone: 2 steps of 100, 2 of 2 tasks and 15 of 15 parts, with the
  // last step's name still as the task text.
  EXPECT_NE(locEnd.find("bars 200/200 2/2 15/15; \"Running Fake Step B\""), std::string::npos) << locEnd;
  // Every part of both runs' steps reached the log (45 parts and more).
  int locLines = 0;
  // A result of 1 means that the one number, the log's line count, was read.
  ASSERT_EQ(sscanf(locEnd.c_str(), "dialog ended 1 after 2 runs; log %d lines", &locLines), 1) << locEnd;
  EXPECT_GE(locLines, 3 * PARTS_PER_STEP) << locEnd;
}
