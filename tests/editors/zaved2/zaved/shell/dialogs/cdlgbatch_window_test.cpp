// The batch dialog in a window of its own X server over maps of the test's
// own: the two map folders with their documents are listed (a folder
// without one is not), a save run over both is started, a close during the
// run is refused with the dialog's text while the run goes on, the run ends
// in the "Done!" box and the dialog then closes itself as Cancel does, with the counter of
// the last map and the worker's lines in its log.
#include "cdlgbatchwindow.h"

#include "kc_debug.h"
#include "ui_app.h"
#include "ui_invoke.h"
#include "ui_taskdialog.h"
#include "../zaved_host_fixture.h"
#include "zavedproblemhandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
  // Each map takes a while to save; the library's lines reach the log.
  class SlowWork : public BatchWork
  {
  public:
    const KC_GrowingArray<IFinalizer*>& GetFinalizers() override { return myNone; }
    IFinalizer* GetDatabaseFinalizer() override { return nullptr; }
    void SetProgress(EDC_IProgress* aProgress) override { myProgress = aProgress; }
    EDC_IProgress* GetProgress() override { return myProgress; }
    void SetMessageBoxesAllowed(bool) override {}
    bool LoadInvisible(const char* aMapName) override
    {
      KC_DEBUG("loading %s", aMapName);
      return true;
    }
    bool Save(const char* aMapName) override
    {
      fprintf(stderr, "saving %s\n", aMapName);
      for (int i = 0; i < 10; ++i)
      {
        KC_DEBUG("%s: part %d", aMapName, i);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
      return true;
    }
    bool Finalize(const char*) override { return false; }
    void ShowErrors() override { fprintf(stderr, "errors shown\n"); }
    KC_GrowingArray<IFinalizer*> myNone{2, 2};
    EDC_IProgress* myProgress = nullptr;
  };

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      if (!ZavedProblemHandler::Create())
        return false;
      myFrame = UI_CreateFrame("Batch Host", 900, 700, this);
      UI_ShowWindow(myFrame, true);
      UI_InvokeLater([this]() { RunDialog(); });
      return true;
    }
    void RunDialog()
    {
      CDlgBatchWindow locWindow("maps", myFrame, &myWork);
      CDlgBatchWindow* locPointer = &locWindow;
      UI_InvokeLater([locPointer]() {
        fprintf(stderr, "listed %d maps\n", int(locPointer->GetDialog().GetMaps().size()));
        locPointer->OnButton(CDlgBatchFinalizer::IDC_SELECT_ALL_MAPS);
        locPointer->OnButton(CDlgBatchFinalizer::IDC_SAVE_MAPS);
      });
      const int locResult = locWindow.DoModal();
      UI_TaskDialog* d = locWindow.GetTaskDialog();
      fprintf(stderr, "batch ended %d; running %d; log %d lines; main \"%s\"\n", locResult,
              int(locWindow.GetDialog().IsRunning()), UI_TaskGetLogLineCount(d), UI_TaskGetBarText(d, 0).c_str());
      UI_DestroyWindow(myFrame);
      UI_Quit();
    }
    int OnExit() override
    {
      ZavedProblemHandler::Destroy();
      return 0;
    }
    SlowWork myWork;
    UI_Window myFrame = nullptr;
  };

  class BatchDialogWindowTest : public ZavedHostWindowTest
  {
  protected:
    void SetUp() override
    {
      ZavedHostWindowTest::SetUp();
      if (IsSkipped())
        return;
      myOld = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      for (const char* locMap : {"One", "Two"})
      {
        std::filesystem::create_directories(std::string("maps/") + locMap);
        std::ofstream(std::string("maps/") + locMap + "/" + locMap + ".velm") << "\n";
      }
      std::filesystem::create_directories("maps/NoMap");
    }
    void TearDown() override
    {
      ZavedHostWindowTest::TearDown();
      if (!myOld.empty())
        std::filesystem::current_path(myOld);
    }
    ZavTempDir myDir;
    std::filesystem::path myOld;
  };

  const char* const REFUSAL = "ZAVEd box \"ZAVEd\": You cannot close this dialog while a batch run is in progress";
}

TEST_F(BatchDialogWindowTest, ACloseIsRefusedDuringTheRunWhichEndsInDoneAndClosesTheDialog)
{
  StartHostWith([]() {
    Host locHost;
    return RunHost(&locHost);
  });
  const std::string locDialog = WaitForWindow("Batch Dialog", 60);
  ASSERT_FALSE(locDialog.empty()) << Output();
  ASSERT_TRUE(WaitForOutput("listed 2 maps", 20)) << Output();
  ASSERT_TRUE(WaitForOutput("saving ", 30)) << Output();

  // The close box (the window manager's close) while the first map saves.
  // A close pressed while the machine is loaded may be lost on its way: it is
  // pressed again, while the run still saves, until the refusal shows.
  bool locRefused = false;
  for (int locTry = 0; locTry < 3 && !locRefused && Output().find("batch ended") == std::string::npos; ++locTry)
  {
    Key(locDialog, "alt+F4");
    locRefused = WaitForOutput(REFUSAL, 3);
  }
  ASSERT_TRUE(locRefused) << Output();
  const std::string locBox = WaitForWindow("ZAVEd", 30);
  ASSERT_FALSE(locBox.empty()) << Output();
  Key(locBox, "Return");
  EXPECT_FALSE(WaitForWindow("Batch Dialog", 5).empty());
  EXPECT_EQ(Output().find("batch ended"), std::string::npos);

  ASSERT_TRUE(WaitForOutput("saving One", 30)) << Output();
  ASSERT_TRUE(WaitForOutput("saving Two", 30)) << Output();
  const std::string locDone = WaitForWindow("Done!", 30);
  ASSERT_FALSE(locDone.empty()) << Output();
  EXPECT_TRUE(WaitForOutput("ZAVEd box \"Done!\": Saving of checked maps finished successfully!", 5)) << Output();
  Key(locDone, "Return");
  ASSERT_TRUE(WaitForOutput("batch ended 0; running 0", 20)) << Output();
  EXPECT_EQ(WaitForExit(30), 0) << Output();
  EXPECT_EQ(Output().find("errors shown"), std::string::npos) << Output();
  const std::string locEnd = Output().substr(Output().find("batch ended"));
  EXPECT_NE(locEnd.find("    2/2\""), std::string::npos) << locEnd;
  // Both maps' lines reached the log (a loading line and ten parts each).
  int locLines = 0;
  ASSERT_EQ(sscanf(locEnd.c_str(), "batch ended 0; running 0; log %d lines", &locLines), 1) << locEnd;
  EXPECT_GE(locLines, 22) << locEnd;
}
