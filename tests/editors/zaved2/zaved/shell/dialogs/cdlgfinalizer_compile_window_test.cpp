// A real compile from the editor's window: a new map, File's Compile Map,
// "Compile to SDF". The facade's steps run on the compile dialog's worker
// while the OpenGL context of the view stays on the UI thread (the steps'
// device work reaches it through the invoke): the navigation step writes its
// meshes and forest maps, and the steps the test data cannot serve (the
// terrain renderer's surfaces and the game database are not in it) are
// reported in the error report, shown on the UI thread while the worker
// waits. The dialog stays for another run, closes by Escape once the run
// ended, and the editor goes on.
#include "../../zaved_window_fixture.h"

#include <filesystem>

TEST_F(ZavedWindowTest, ARealCompileFromTheWindowRunsTheStepsOnTheWorkerAndReportsTheirErrors)
{
  const int locEditor = StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  const std::string locDialog = OpenCompileDialogOnANewMap("compile_map");
  ASSERT_FALSE(locDialog.empty());
  // The navigation step's files, made again by the run.
  for (const char* locFile : {"compile_map_path5.p3b", "forestmap.tga"})
    std::filesystem::remove(std::string("maps/compile_map/") + locFile);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  // "Compile to SDF": the second button of the bottom row (its place in the
  // normal mode's layout).
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(ClientRect(locDialog, x, y, w, h));
  ClickAt(locDialog, 240, h - 28);

  // Each error report the run brings up is closed with OK, until the run
  // reported its end.
  const char* const LODS_REPORT = "ZAVEd box \"Error Report\": Lod subtiling failed | Lods finalizer |";
  bool locEndedFlag = false;
  for (int i = 0; i < 600 && !locEndedFlag; ++i)
  {
    const std::string locReport = WaitForWindowConfirming("Error Report", 1);
    if (!locReport.empty())
      Key(locReport, "Return");
    locEndedFlag = ZavReadFile(Output(0)).find("The run of mode 2 did not succeed") != std::string::npos ||
                   !WaitForWindow("Done!", 0).empty();
  }
  ASSERT_TRUE(locEndedFlag) << Report(0);
  const std::string locText = ZavReadFile(Output(0));
  EXPECT_NE(std::string::npos, locText.find(LODS_REPORT)) << locText;
  EXPECT_EQ(std::string::npos, locText.find("Map successfully compiled!")) << locText;
  // The navigation step's work, done on the worker.
  for (const char* locFile : {"compile_map_path5.p3b", "forestmap.tga"})
    EXPECT_TRUE(std::filesystem::exists(std::string("maps/compile_map/") + locFile)) << locFile;

  // The dialog stays for another run; with no run working Escape closes it
  // (the focus came back with the controls).
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const std::string locStill = WaitForWindowConfirming("Compile Map", 10);
  ASSERT_FALSE(locStill.empty()) << Report(0);
  Key(locStill, "Escape");
  for (int i = 0; i < 100 && !WaitForWindow("Compile Map", 0).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(WaitForWindow("Compile Map", 0).empty()) << Report(0);
  EXPECT_EQ(WaitForExit(locEditor, 1), -1) << Report(0);
}
