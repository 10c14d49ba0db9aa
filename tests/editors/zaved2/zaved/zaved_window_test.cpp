// The editor program in its window under an X server of the test's own:
// the maximised frame with its status panes, the refused second instance
// and the starts the lock does not refuse, and the new map and save through
// the dialogs, driven by xdotool.
#include "zaved_window_fixture.h"

#include "os_instancelock.h"

#include <csignal>
#include <ctime>
#include <fstream>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

TEST_F(ZavedWindowTest, TheFrameComesUpMaximisedAndASecondStartIsRefused)
{
  const int locFirst = StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  const std::string locFrame = WaitForWindow("Untitled - ZAVEd");
  ASSERT_FALSE(locFrame.empty()) << ZavReadFile(Output(0));
  std::string locGeometry = Xdo("getwindowgeometry " + locFrame);
  EXPECT_NE(locGeometry.find("Geometry: 1280x"), std::string::npos) << locGeometry;

  const int locSecond = StartEditor(1);
  ASSERT_TRUE(WaitForOutput(1, "Cannot start another instance of ZaVEd since it is already running."))
    << ZavReadFile(Output(1));
  const std::string locBox = WaitForWindow("ZAVEd");
  ASSERT_FALSE(locBox.empty());
  Key(locBox, "Return");
  EXPECT_EQ(WaitForExit(locSecond, 30), 1) << ZavReadFile(Output(1));
  // The first is untouched.
  EXPECT_EQ(WaitForExit(locFirst, 1), -1);
  EXPECT_FALSE(WaitForWindow("Untitled - ZAVEd", 5).empty());
}

// New Map refuses "a b" with the name rule's text, then makes "test_map"
// with its map, metadata and cinematics folders and saves it at once; Save
// writes the height map again; a save whose height map cannot be written is
// reported, leaves the map modified and the map file as it was; quitting
// then asks to save the changes.
TEST_F(ZavedWindowTest, NewMapMakesItsFoldersAndSaveWritesTheMapOrSaysItFailed)
{
  const int locEditor = StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  const std::string locFrame = WaitForWindow("Untitled - ZAVEd");
  ASSERT_FALSE(locFrame.empty());

  Key(locFrame, "ctrl+n");
  std::string locDialog = WaitForWindow("New Map");
  ASSERT_FALSE(locDialog.empty()) << ZavReadFile(Output(0));
  Type(locDialog, "a b");
  Xdo("key Return");
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd box \"New Map\": Map name is not valid, please enter a name containing only "
                               "letters, numbers, '-' and '_'.",
                            30))
    << ZavReadFile(Output(0));
  // The refusal's box, then the form again with the name kept.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Xdo("key Return");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  locDialog = WaitForWindow("New Map");
  ASSERT_FALSE(locDialog.empty());
  Xdo("key ctrl+a BackSpace");
  Type(locDialog, "test_map");
  Xdo("key Return");
  ASSERT_FALSE(WaitForWindowConfirming("test_map - ZAVEd", 180).empty()) << ZavReadFile(Output(0));
  EXPECT_FALSE(std::filesystem::exists("maps/a b"));
  for (const char* locFolder : {"maps/test_map", "maps/test_map/metadata", "cinematics/test_map"})
    EXPECT_TRUE(std::filesystem::is_directory(locFolder)) << locFolder;
  ASSERT_TRUE(std::filesystem::exists("maps/test_map/test_map.velm"));
  ASSERT_EQ(std::filesystem::file_size("maps/test_map/HeightMap.raw"), 526338u);
  // Under a German locale the map file still holds decimal points.
  const std::string locMapText = ZavReadFile("maps/test_map/test_map.velm");
  EXPECT_TRUE(std::regex_search(locMapText, std::regex("[0-9]\\.[0-9]"))) << locMapText.substr(0, 400);
  EXPECT_FALSE(std::regex_search(locMapText, std::regex("[0-9],[0-9]")));

  // Save writes the height map again.
  std::filesystem::remove("maps/test_map/HeightMap.raw");
  Key(locFrame, "ctrl+s");
  ASSERT_TRUE(WaitForFileConfirming("maps/test_map/HeightMap.raw", 60)) << ZavReadFile(Output(0));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(std::filesystem::file_size("maps/test_map/HeightMap.raw"), 526338u);

  // A folder where the height map goes: the save fails, is reported and the
  // map stays modified; the map file is left as it was.
  std::filesystem::copy_file("maps/test_map/test_map.velm", "before.velm");
  std::filesystem::remove("maps/test_map/HeightMap.raw");
  std::filesystem::create_directories("maps/test_map/HeightMap.raw/kept");
  Key(locFrame, "ctrl+s");
  const std::string locReport = WaitForWindowConfirming("Error Report", 60);
  ASSERT_FALSE(locReport.empty()) << ZavReadFile(Output(0));
  Key(locReport, "Return");
  ASSERT_FALSE(WaitForWindow("test_map\\* - ZAVEd", 30).empty()) << ZavReadFile(Output(0));
  EXPECT_EQ(ZavReadFile("maps/test_map/test_map.velm"), ZavReadFile("before.velm"));
  EXPECT_TRUE(std::filesystem::is_directory("maps/test_map/HeightMap.raw/kept"));
  EXPECT_EQ(ZavReadFile(Output(0)).find("Map saved"), std::string::npos);

  // Quitting asks about the changes; No ends the program.
  Key(locFrame, "alt+F4");
  const std::string locAsk = WaitForWindow("ZAVEd", 30);
  ASSERT_FALSE(locAsk.empty());
  EXPECT_TRUE(WaitForOutput(0, "ZAVEd box \"ZAVEd\": Save changes to test_map", 10)) << ZavReadFile(Output(0));
  Key(locAsk, "alt+n");
  EXPECT_EQ(WaitForExit(locEditor, 60), 0) << ZavReadFile(Output(0));
}

// File's Compile Map opens the compile dialog for the open map; while no
// run works, Escape closes it and the editor goes on.
TEST_F(ZavedWindowTest, CompileMapOpensTheCompileDialogForTheOpenMap)
{
  const int locEditor = StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  const std::string locDialog = OpenCompileDialogOnANewMap("compile_map");
  ASSERT_FALSE(locDialog.empty());
  Key(locDialog, "Escape");
  for (int i = 0; i < 50 && !WaitForWindow("Compile Map", 0).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(WaitForWindow("Compile Map", 0).empty());
  EXPECT_EQ(ZavReadFile(Output(0)).find("You cannot close this dialog"), std::string::npos);
  EXPECT_EQ(WaitForExit(locEditor, 1), -1);
}

// Open Map lists the saved maps with the day and minute they were last
// written ("YYYY-MM-DD  HH:MM"), and opens the one asked for in a new run
// of the editor.
TEST_F(ZavedWindowTest, OpenMapListsTheSavedMapsWithTheirTimeAndOpensOne)
{
  ASSERT_TRUE(MakeMapAndQuit(0, "first_map")) << ZavReadFile(Output(0));

  StartEditor(1);
  ASSERT_TRUE(WaitForOutput(1, "ZAVEd is ready")) << Report(1);
  const std::string locFrame = WaitForWindow("Untitled - ZAVEd");
  ASSERT_FALSE(locFrame.empty());
  Key(locFrame, "ctrl+o");
  const std::string locOpen = WaitForWindowConfirming("Open Map", 30);
  ASSERT_FALSE(locOpen.empty()) << ZavReadFile(Output(1));
  const std::string locText = ZavReadFile(Output(1));
  EXPECT_TRUE(std::regex_search(
    locText, std::regex("Open Map lists \"first_map {4}[0-9]{4}-[0-9]{2}-[0-9]{2}  [0-9]{2}:[0-9]{2}\"")))
    << locText;
  // The day listed is today's (the map was written moments ago).
  char locToday[16];
  const time_t locNow = time(nullptr);
  strftime(locToday, sizeof(locToday), "%Y-%m-%d", localtime(&locNow));
  EXPECT_NE(locText.find(std::string("first_map    ") + locToday), std::string::npos) << locText;

  Key(locOpen, "Tab");
  Type(locOpen, "first_map");
  Xdo("key Return");
  EXPECT_FALSE(WaitForWindowConfirming("first_map - ZAVEd", 180).empty()) << ZavReadFile(Output(1));
}

// A map made in one run is the first recent file of the next: the registry
// holds it, and File's first numbered item opens it.
TEST_F(ZavedWindowTest, TheLastMapMadeOpensFromTheRecentFilesAfterARestart)
{
  ASSERT_TRUE(MakeMapAndQuit(0, "recent_map")) << ZavReadFile(Output(0));
  const char* locConfig = getenv("XDG_CONFIG_HOME");
  ASSERT_NE(locConfig, nullptr);
  const std::string locRegistry = ZavReadFile(std::string(locConfig) + "/zaved/registry/current_user.txt");
  EXPECT_TRUE(std::regex_search(locRegistry, std::regex("\"File1\"=1:\"[^\"]*recent_map/recent_map\\.velm\"")))
    << locRegistry;

  StartEditor(1);
  ASSERT_TRUE(WaitForOutput(1, "ZAVEd is ready")) << Report(1);
  const std::string locFrame = WaitForWindow("Untitled - ZAVEd");
  ASSERT_FALSE(locFrame.empty());
  Key(locFrame, "alt+f");
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  Xdo("key 1");
  EXPECT_FALSE(WaitForWindowConfirming("recent_map - ZAVEd", 180).empty()) << ZavReadFile(Output(1));
}

// Minimising the frame takes the shown tool windows off the screen with it;
// restoring brings them back.
TEST_F(ZavedWindowTest, MinimisingTheFrameHidesTheToolPaletteAndRestoringShowsIt)
{
  const int locEditor = StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  const std::string locFrame = WaitForWindow("Untitled - ZAVEd");
  ASSERT_FALSE(locFrame.empty());
  ASSERT_FALSE(WaitForWindow("Tools", 20).empty()) << ZavReadFile(Output(0));
  Xdo("windowminimize --sync " + locFrame);
  bool locGone = false;
  for (int i = 0; i < 25 && !locGone; ++i)
    locGone = WaitForWindow("Tools", 0).empty();
  EXPECT_TRUE(locGone) << ZavReadFile(Output(0));
  Xdo("windowmap --sync " + locFrame);
  Xdo("windowactivate --sync " + locFrame);
  EXPECT_FALSE(WaitForWindow("Tools", 20).empty()) << ZavReadFile(Output(0));
  // The close key is pressed again should the first press reach the window
  // manager before the restored frame is active (seen on a busy machine).
  Key(locFrame, "alt+F4");
  int locCode = WaitForExit(locEditor, 10);
  if (locCode == -1 && !WaitForWindow("Untitled - ZAVEd", 0).empty())
    Key(locFrame, "alt+F4");
  if (locCode == -1)
    locCode = WaitForExit(locEditor, 60);
  EXPECT_EQ(locCode, 0) << ZavReadFile(Output(0));
}

// The tool palette comes back where the user left it: its placement goes to
// the registry when the editor ends and is restored at the next start.
TEST_F(ZavedWindowTest, TheToolPaletteComesBackWhereItWasLeft)
{
  auto locPosition = [this](const std::string& aWindow) {
    const std::string locText = Xdo("getwindowgeometry " + aWindow);
    std::smatch m;
    if (!std::regex_search(locText, m, std::regex("Position: (-?[0-9]+),(-?[0-9]+)")))
      return std::pair<int, int>(-10000, -10000);
    return std::pair<int, int>(std::stoi(m[1]), std::stoi(m[2]));
  };
  const int locFirstRun = StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  std::string locFrame = WaitForWindow("Untitled - ZAVEd");
  ASSERT_FALSE(locFrame.empty());
  std::string locPalette = WaitForWindow("Tools", 20);
  ASSERT_FALSE(locPalette.empty()) << ZavReadFile(Output(0));
  const std::pair<int, int> locDefault = locPosition(locPalette);
  Xdo("windowmove --sync " + locPalette + " 420 330");
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const std::pair<int, int> locMoved = locPosition(locPalette);
  ASSERT_NE(locMoved, locDefault);
  // Closed again while the frame still shows: a close pressed while the
  // editor was busy may be missed.
  ASSERT_EQ(CloseFrameAndWait(locFrame, locFirstRun, 60), 0) << ZavReadFile(Output(0));
  const char* locConfig = getenv("XDG_CONFIG_HOME");
  ASSERT_NE(locConfig, nullptr);
  const std::string locRegistry = ZavReadFile(std::string(locConfig) + "/zaved/registry/current_user.txt");
  EXPECT_NE(locRegistry.find("\"DlgToolbarPosX\""), std::string::npos) << locRegistry;
  EXPECT_NE(locRegistry.find("\"BugReportsDlgVisible\""), std::string::npos) << locRegistry;

  StartEditor(1);
  ASSERT_TRUE(WaitForOutput(1, "ZAVEd is ready")) << Report(1);
  locPalette = WaitForWindow("Tools", 20);
  ASSERT_FALSE(locPalette.empty()) << ZavReadFile(Output(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const std::pair<int, int> locAgain = locPosition(locPalette);
  EXPECT_LE(abs(locAgain.first - locMoved.first), 2) << locAgain.first << " " << locMoved.first;
  EXPECT_LE(abs(locAgain.second - locMoved.second), 2) << locAgain.second << " " << locMoved.second;
  // Bug reports were hidden: they stay so.
  EXPECT_TRUE(WaitForWindow("Bug Reports", 1).empty());
}

// The single-instance lock as a map maker meets it: a lock file that names a
// live process of another program (the PID of an earlier run, taken by
// another program since) does not stop a start, and an editor killed with
// kill -9, not yet reaped, does not stop the next one.
TEST_F(ZavedWindowTest, AStartAfterAKilledEditorOrWithAForeignPidInTheLockFileComesUp)
{
  // The editor's children share this test's runtime folder, and so its lock.
  {
    std::ofstream locLock(OS_GetInstanceLockPath("ZaVEd"), std::ios::trunc);
    locLock << getpid() << "\n";
  }
  const int locFirst = StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  EXPECT_FALSE(WaitForWindow("Untitled - ZAVEd").empty());

  // Killed: its lock goes with it, though the process is not reaped yet.
  // The kill only starts the end: a large process takes a while to drop its
  // memory and files, so the next start waits until it has died (it stays
  // unreaped: WNOWAIT leaves it a zombie).
  ASSERT_EQ(kill(locFirst, SIGKILL), 0);
  siginfo_t locDeath{};
  bool locDied = false;
  for (int i = 0; i < 300 && !locDied; ++i)
  {
    locDeath.si_pid = 0;
    locDied = waitid(P_PID, locFirst, &locDeath, WEXITED | WNOHANG | WNOWAIT) == 0 && locDeath.si_pid == locFirst;
    if (!locDied)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(locDied);
  const int locSecond = StartEditor(1);
  ASSERT_TRUE(WaitForOutput(1, "ZAVEd is ready")) << Report(1);
  EXPECT_EQ(ZavReadFile(Output(1)).find("Cannot start another instance"), std::string::npos) << Report(1);
  EXPECT_EQ(WaitForExit(locSecond, 1), -1);
}
