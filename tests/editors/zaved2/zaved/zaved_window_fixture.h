// The editor program in its window: an X server of the test's own with a
// window manager, a working folder with the editor's data, the program
// started there, and xdotool to drive it. Tests skip (with the reason) where
// Xvfb, openbox or xdotool is missing.
#pragma once

#include "../zavedlib/world/zavedworld_fixture.h"
#include "../zavedlib/world/zavedworld_starterdata.h"
#include "os_registrystore.h"
#include "zaved_programpath.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>

class ZavedWindowTest : public testing::Test
{
protected:
  void SetUp() override
  {
    const char* locDocuments = getenv("XDG_DOCUMENTS_DIR");
    myOuterDocuments = locDocuments ? locDocuments : "";
    for (const char* locTool : {"/usr/bin/openbox", "/usr/bin/xdotool"})
      if (access(locTool, X_OK) != 0)
        GTEST_SKIP() << locTool << " is missing: the window tests need it (scripts/setup.sh installs it)";
    // A display number another machine user's server also answers on can
    // refuse clients: such a server is kept while the next one is tried.
    std::vector<std::unique_ptr<ZavXServer>> locRefused;
    for (int locTry = 0; locTry < 4; ++locTry)
    {
      myServer = std::make_unique<ZavXServer>("1280x1024x24");
      if (myServer->Display().empty())
        GTEST_SKIP() << "Xvfb is missing or did not start: the window tests need an X server of their own";
      int locStatus = -1;
      Xdo("getdisplaygeometry", &locStatus);
      // Display 0 is the one other users' sessions claim first (seen to
      // refuse the toolkit while xdotool got through): a later number is used.
      if (locStatus == 0 && myServer->Display() != ":0")
        break;
      locRefused.push_back(std::move(myServer));
    }
    ASSERT_TRUE(myServer) << "no X server of the test's own took clients";
    myWindowManager = Spawn({"/usr/bin/openbox", "--sm-disable"}, "/dev/null", "");
    ASSERT_TRUE(myServer->WaitForWindowManager(30)) << "the window manager did not take the screen";
    if (myStarterDataFlag)
    {
      // The editor's data is the starter set the build makes, copied into
      // the test's own folder.
      ASSERT_TRUE(ZavedCopyStarterData(myWorld.myDir.Path())) << "the starter data set is not built";
      std::filesystem::current_path(myWorld.myDir.Path());
      // The quick start at start-up and the help hint after a new or opened
      // map are modal windows: off unless a test patches them on.
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype",
                                           "\tTEXT myQuickStartActiveFlag \"true\"\n\tTEXT myHelpButtonHelpActiveFlag \"true\"\n",
                                           "\tTEXT myQuickStartActiveFlag \"false\"\n"
                                           "\tTEXT myHelpButtonHelpActiveFlag \"false\"\n"));
    }
    else
    {
      ASSERT_TRUE(myWorld.BuildWorld());
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                                           "CLASS ZavedPaths\n{\n\tTEXT myDatabaseFile\n"));
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                           "\tmyMapBaseDir maps\n\tmyDatabaseFile database/hub.velm\n"));
      // The quick start at start-up and the help hint after a new or opened
      // map are modal windows: off unless a test patches them on.
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS DefaultOptions\n{\n",
                                           "CLASS DefaultOptions\n{\n\tTEXT myHelpButtonHelpActiveFlag \"false\"\n"
                                           "\tTEXT myQuickStartActiveFlag \"false\"\n"));
    }
    myFolder = std::filesystem::current_path().string();
    std::filesystem::create_directories(myFolder + "/home");
    // The start-up's hardware warnings show once per machine: this machine
    // has shown them all (check version 8, every slot's bit), so no warning
    // box stops a test. The texts of the checks are the program's own copy.
    const char* const locHardwareKey = "SOFTWARE\\Korvane AB\\ZAVEd";
    const uint32_t locVersion = 8;
    const uint32_t locShown = 0xFF;
    OS_RegistryStore::Forget();
    ASSERT_TRUE(OS_RegistryStore::CreateKey(OS_REGISTRY_LOCAL_MACHINE, locHardwareKey));
    ASSERT_TRUE(OS_RegistryStore::SetValue(OS_REGISTRY_LOCAL_MACHINE, locHardwareKey, "HardwareCheckVersion",
                                           OS_REGISTRY_DWORD, &locVersion, 4));
    ASSERT_TRUE(OS_RegistryStore::SetValue(OS_REGISTRY_LOCAL_MACHINE, locHardwareKey, "HardwareChecks",
                                           OS_REGISTRY_DWORD, &locShown, 4));
  }

  void TearDown() override
  {
    for (int locPid : myEditors)
      Stop(locPid);
    if (myWindowManager > 0)
      Stop(myWindowManager);
    if (myOuterDocuments.empty())
      unsetenv("XDG_DOCUMENTS_DIR");
    else
      setenv("XDG_DOCUMENTS_DIR", myOuterDocuments.c_str(), 1);
  }

  // Starts a program with the test's display; its output goes to anOutput.
  // A program started in aFolder has its home and its documents folder
  // (the editor's debug and error files, downloaded maps) below it, where
  // Report finds them; the test process points its documents folder there
  // too (until TearDown), so that what it reads of them is the program's.
  int Spawn(const std::vector<std::string>& someArguments, const std::string& anOutput, const std::string& aFolder)
  {
    if (!aFolder.empty())
      setenv("XDG_DOCUMENTS_DIR", (aFolder + "/home/Documents").c_str(), 1);
    const int locPid = fork();
    if (locPid == 0)
    {
      if (!aFolder.empty() && chdir(aFolder.c_str()) != 0)
        _exit(126);
      setenv("DISPLAY", myServer->Display().c_str(), 1);
      if (!aFolder.empty())
        setenv("HOME", (aFolder + "/home").c_str(), 1);
      // Under the leak checker: what the toolkit's own libraries keep until exit.
      if (const char* locTests = getenv("ZAV_TEST_SOURCE_DIR"))
      {
        const char* locOld = getenv("LSAN_OPTIONS");
        const std::string locLsan = std::string(locOld ? locOld : "") + (locOld && locOld[0] ? ":" : "") +
                                    "suppressions=" + locTests + "/editors/zaved2/zaved/zaved_toolkit.supp";
        setenv("LSAN_OPTIONS", locLsan.c_str(), 1);
        // The editor loads Mesa's drivers as the OpenGL tests do: without
        // this the leak checker's tracer reads the thread-local blocks of
        // unloaded libraries and dies after the run (zav_sanitizeroptions.cpp).
        const char* locAsan = getenv("ASAN_OPTIONS");
        const std::string locAsanOptions =
          std::string(locAsan ? locAsan : "") + (locAsan && locAsan[0] ? ":" : "") + "intercept_tls_get_addr=0";
        setenv("ASAN_OPTIONS", locAsanOptions.c_str(), 1);
      }
      // The X server's OpenGL is Mesa's software rasteriser, which by default
      // starts a drawing thread per core. An editor drawing continuously (the
      // starter set's option) draws frame after frame for as long as a test
      // waits, and with a thread per core each frame took more of them: the
      // first-run tests' editor spent two cores over the test. With one
      // drawing thread it draws the same frames, fewer a second, on about one
      // core. A caller's own LP_NUM_THREADS is kept.
      setenv("LP_NUM_THREADS", "1", 0);
      // A user whose locale writes decimal commas: the editor's files keep points.
      setenv("LANG", "de_DE.UTF-8", 1);
      setenv("LC_ALL", "de_DE.UTF-8", 1);
      const int locOut = open(anOutput.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(locOut, 1);
      dup2(locOut, 2);
      std::vector<char*> locArgs;
      for (const std::string& a : someArguments)
        locArgs.push_back(const_cast<char*>(a.c_str()));
      locArgs.push_back(nullptr);
      execv(locArgs[0], locArgs.data());
      _exit(127);
    }
    return locPid;
  }

  static void Stop(int aPid)
  {
    kill(aPid, SIGTERM);
    for (int i = 0; i < 50; ++i)
    {
      if (waitpid(aPid, nullptr, WNOHANG) == aPid)
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(aPid, SIGKILL);
    waitpid(aPid, nullptr, 0);
  }

  // Starts the editor; its output is Output(anIndex).
  int StartEditor(int anIndex)
  {
    const int locPid = Spawn({ZAV_ZAVED_PATH}, Output(anIndex), myFolder);
    myEditors.push_back(locPid);
    return locPid;
  }
  std::string Output(int anIndex) const { return myFolder + "/zaved" + std::to_string(anIndex) + ".out"; }
  // What the editor printed and wrote to its error files.
  std::string Report(int anIndex) const
  {
    std::string locText = ZavReadFile(Output(anIndex));
    if (!std::filesystem::is_directory(myFolder + "/home"))
      return locText;
    for (const auto& e : std::filesystem::recursive_directory_iterator(myFolder + "/home"))
      if (e.path().filename().string().find("_errors.txt") != std::string::npos)
        locText += "\n" + e.path().string() + ":\n" + ZavReadFile(e.path().string());
    return locText;
  }

  // Waits until aText shows in the output or the program ended; true when it showed.
  bool WaitForOutput(int anIndex, const std::string& aText, int aSeconds = 120)
  {
    for (int i = 0; i < aSeconds * 10; ++i)
    {
      if (ZavReadFile(Output(anIndex)).find(aText) != std::string::npos)
        return true;
      if (anIndex < int(myEditors.size()) && HasEnded(myEditors[size_t(anIndex)]))
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // The program ended (a zombie not yet waited for).
  static bool HasEnded(int aPid)
  {
    const std::string locStat = ZavReadFile("/proc/" + std::to_string(aPid) + "/stat");
    const size_t locEnd = locStat.rfind(") ");
    return locStat.empty() || (locEnd != std::string::npos && locStat[locEnd + 2] == 'Z');
  }

  // An exit code within aSeconds, or -1 when still running.
  static int WaitForExit(int aPid, int aSeconds)
  {
    for (int i = 0; i < aSeconds * 10; ++i)
    {
      int locStatus = 0;
      if (waitpid(aPid, &locStatus, WNOHANG) == aPid)
        return WIFEXITED(locStatus) ? WEXITSTATUS(locStatus) : 128 + WTERMSIG(locStatus);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }

  std::string Xdo(const std::string& someArguments, int* aStatus = nullptr)
  {
    return ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xdotool " + someArguments + " 2>&1", aStatus);
  }

  // A window's client area on the screen, as xwininfo reports it.
  bool ClientRect(const std::string& aWindow, int& anX, int& aY, int& aWidth, int& aHeight)
  {
    return ClientRectOf(ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwininfo -id " + aWindow), anX, aY,
                        aWidth, aHeight);
  }

  // The client area in the report anInfo of xwininfo.
  static bool ClientRectOf(const std::string& anInfo, int& anX, int& aY, int& aWidth, int& aHeight)
  {
    auto locField = [&](const char* aName) {
      const size_t locAt = anInfo.find(aName);
      return locAt == std::string::npos ? -1 : atoi(anInfo.c_str() + locAt + strlen(aName));
    };
    anX = locField("Absolute upper-left X:");
    aY = locField("Absolute upper-left Y:");
    aWidth = locField("Width:");
    aHeight = locField("Height:");
    return anX >= 0 && aY >= 0 && aWidth > 0 && aHeight > 0;
  }

  // Clicks the left button at (anX, aY) of aWindow's client area.
  void ClickAt(const std::string& aWindow, int anX, int aY)
  {
    int x = 0, y = 0, w = 0, h = 0;
    if (!ClientRect(aWindow, x, y, w, h))
      return;
    Xdo("mousemove --sync " + std::to_string(x + anX) + " " + std::to_string(y + aY) + " click 1");
  }

  // The id of the first visible window with that exact title, waiting for it; "" when none came.
  std::string WaitForWindow(const std::string& aTitle, int aSeconds = 60)
  {
    for (int i = 0; i < aSeconds * 5 || i == 0; ++i)
    {
      int locStatus = -1;
      const std::string locIds = Xdo("search --onlyvisible --name '^" + aTitle + "$'", &locStatus);
      if (locStatus == 0 && !locIds.empty())
        return locIds.substr(0, locIds.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return "";
  }

  // The captions of the editor's notices and warnings (the test data's gaps
  // bring some up): the Confirming waits press Return on them.
  static constexpr const char* NOTICE_BOXES = "(ZAVEd|Information!|Warning!|Error!)";

  // Waits for the window aTitle, confirming every notice box the editor
  // shows meanwhile.
  std::string WaitForWindowConfirming(const std::string& aTitle, int aSeconds)
  {
    for (int i = 0; i < aSeconds; ++i)
    {
      const std::string locWindow = WaitForWindow(aTitle, 1);
      if (!locWindow.empty())
        return locWindow;
      const std::string locBox = WaitForWindow(NOTICE_BOXES, 0);
      if (!locBox.empty())
        Key(locBox, "Return");
    }
    return "";
  }

  // Waits for aPath to exist, confirming the editor's notice boxes meanwhile.
  bool WaitForFileConfirming(const std::string& aPath, int aSeconds)
  {
    for (int i = 0; i < aSeconds * 2; ++i)
    {
      if (std::filesystem::exists(aPath))
        return true;
      const std::string locBox = WaitForWindow(NOTICE_BOXES, 0);
      if (!locBox.empty())
        Key(locBox, "Return");
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return std::filesystem::exists(aPath);
  }

  // With a started editor's "Untitled" frame up, makes the map aName
  // through New Map: the map's frame, or "" when a window did not come.
  std::string NewMapFrame(const std::string& aName)
  {
    const std::string locFrame = WaitForWindow("Untitled - ZAVEd");
    if (locFrame.empty())
      return "";
    Key(locFrame, "ctrl+n");
    const std::string locNew = WaitForWindow("New Map");
    if (locNew.empty())
      return "";
    Type(locNew, aName);
    Xdo("key Return");
    return WaitForWindowConfirming(aName + " - ZAVEd", 180);
  }

  // Closes editor run aPid's frame aFrame by alt+F4, a question about
  // changes answered No; whether the editor ended.
  bool QuitAnsweringNo(const std::string& aFrame, int aPid)
  {
    Key(aFrame, "alt+F4");
    for (int i = 0; i < 30 && WaitForExit(aPid, 1) == -1; ++i)
    {
      const std::string locAsk = WaitForWindow("ZAVEd", 0);
      if (!locAsk.empty())
        Key(locAsk, "alt+n");
    }
    return HasEnded(aPid) || WaitForExit(aPid, 1) >= 0;
  }

  // A run of editor anIndex that makes the map aName through New Map and
  // quits (a question about changes answered No); false when it did not.
  bool MakeMapAndQuit(int anIndex, const std::string& aName)
  {
    const int locRun = StartEditor(anIndex);
    if (!WaitForOutput(anIndex, "ZAVEd is ready"))
      return false;
    const std::string locFrame = NewMapFrame(aName);
    return !locFrame.empty() && QuitAnsweringNo(locFrame, locRun);
  }

  // Types into the focused window of aWindow and waits a little for it to settle.
  void Type(const std::string& aWindow, const std::string& aText)
  {
    Xdo("windowactivate --sync " + aWindow);
    Xdo("type --delay 20 '" + aText + "'");
  }
  void Key(const std::string& aWindow, const std::string& aKeys)
  {
    Xdo("windowactivate --sync " + aWindow);
    Xdo("key --delay 50 " + aKeys);
  }

  // Whether aWindow is still mapped and viewable.
  bool IsShown(const std::string& aWindow)
  {
    return ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwininfo -id " + aWindow + " 2>&1")
             .find("Map State: IsViewable") != std::string::npos;
  }

  // Closes editor run aPid's frame aFrame by alt+F4 and waits up to aSeconds
  // for the editor to end: its exit status, or -1. Just after start-up the
  // editor may still be raising its floaters, and a key pressed then can miss
  // the frame; while the frame still shows, the key is pressed again every
  // five seconds.
  int CloseFrameAndWait(const std::string& aFrame, int aPid, int aSeconds)
  {
    for (int locWaited = 0; locWaited < aSeconds; locWaited += 5)
    {
      if (!IsShown(aFrame))
        return WaitForExit(aPid, aSeconds - locWaited);
      Key(aFrame, "alt+F4");
      const int locStatus = WaitForExit(aPid, std::min(5, aSeconds - locWaited));
      if (locStatus != -1)
        return locStatus;
    }
    return -1;
  }

  // With editor 0 up, New Map aName, then File's Compile Map: the compile
  // dialog's window; "" (with the failure reported) when a window did not come.
  std::string OpenCompileDialogOnANewMap(const std::string& aName)
  {
    const std::string locMapFrame = NewMapFrame(aName);
    EXPECT_FALSE(locMapFrame.empty()) << ZavReadFile(Output(0));
    if (locMapFrame.empty())
      return "";
    Key(locMapFrame, "alt+f");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Xdo("key c");
    const std::string locDialog = WaitForWindowConfirming("Compile Map", 30);
    EXPECT_FALSE(locDialog.empty()) << ZavReadFile(Output(0));
    return locDialog;
  }

  // A window the window manager shows over a view: its id and its
  // rectangle relative to the view.
  struct WindowOverView
  {
    std::string myId;
    int x = 0, y = 0, w = 0, h = 0;
  };

  // The managed windows other than the frame aFrame that are shown over the
  // view aView (tool windows; windows moved off the screen that the window
  // manager keeps partly on it).
  std::vector<WindowOverView> WindowsOverTheView(const std::string& aView, const std::string& aFrame)
  {
    std::vector<WindowOverView> locOver;
    int vx = 0, vy = 0, vw = 0, vh = 0;
    if (!ClientRect(aView, vx, vy, vw, vh))
      return locOver;
    const unsigned long locFrame = strtoul(aFrame.c_str(), nullptr, 0);
    const std::string locList =
      ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xprop -root _NET_CLIENT_LIST_STACKING");
    const size_t locAt = locList.find('#');
    std::istringstream locIds(locAt == std::string::npos ? std::string() : locList.substr(locAt + 1));
    std::string locId;
    while (std::getline(locIds, locId, ','))
    {
      const unsigned long locWindow = strtoul(locId.c_str(), nullptr, 0);
      if (locWindow == 0 || locWindow == locFrame)
        continue;
      const std::string locInfo =
        ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwininfo -id " + std::to_string(locWindow));
      if (locInfo.find("Map State: IsViewable") == std::string::npos)
        continue;
      int x = 0, y = 0, w = 0, h = 0;
      ClientRectOf(locInfo, x, y, w, h);
      if (w > 0 && h > 0 && x < vx + vw && y < vy + vh && x + w > vx && y + h > vy)
        locOver.push_back({std::to_string(locWindow), x - vx, y - vy, w, h});
    }
    return locOver;
  }

  // Takes the windows shown over the view aView of the frame aFrame off the
  // screen, once the tool windows the open map shows have come (the tool
  // palette on the view's left, the object editor, shown with the edit
  // tool, on its right), so that a shot of the view shows the map alone;
  // how many it took. The palette is waited for up to 20 seconds, the
  // object editor, which comes with it or not at all, 5. They are unmapped:
  // the window manager keeps part of a window moved off the screen on it,
  // at the view's corner, and iconifies a tool window's frame with it.
  // (Minimising does not hold: both are owned by the frame, and raising the
  // frame brings them back.) A later look (aWaitFlag false) takes what came
  // since at once: the windows unmapped before are no longer found, so
  // waiting for them would only pass the time.
  int ClearTheView(const std::string& aView, const std::string& aFrame, bool aWaitFlag = true)
  {
    if (aWaitFlag)
      for (const auto& [locTitle, locSeconds] : {std::pair<const char*, int>{"Tools", 20}, {"Object Editor", 5}})
        WaitForWindow(locTitle, locSeconds);
    const std::vector<WindowOverView> locOver = WindowsOverTheView(aView, aFrame);
    for (const WindowOverView& locWindow : locOver)
      Xdo("windowunmap " + locWindow.myId);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return int(locOver.size());
  }

  // The X window of the frame's 3D view: the largest window below the frame
  // (the view's canvas is the one native child of that size); "" when none.
  std::string ViewWindow(const std::string& aFrame)
  {
    const std::string locTree =
      ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwininfo -tree -id " + aFrame);
    std::string locBest;
    long locBestArea = 0;
    std::istringstream locLines(locTree);
    std::string locLine;
    while (std::getline(locLines, locLine))
    {
      const size_t locId = locLine.find("0x");
      int w = 0, h = 0, x = 0, y = 0;
      const size_t locGeometry = locLine.find(")  ");
      if (locId == std::string::npos || locGeometry == std::string::npos ||
          sscanf(locLine.c_str() + locGeometry + 3, "%dx%d+%d+%d", &w, &h, &x, &y) != 4)
        continue;
      const std::string locWindow = locLine.substr(locId, locLine.find(' ', locId) - locId);
      if (long(w) * h > locBestArea && locWindow != aFrame)
      {
        locBestArea = long(w) * h;
        locBest = locWindow;
      }
    }
    return locBest;
  }

  // Set by a test's constructor: the editor's data is the built starter set
  // rather than the fixture's own partial one.
  bool myStarterDataFlag = false;
  std::unique_ptr<ZavXServer> myServer;
  int myWindowManager = -1;
  std::vector<int> myEditors;
  ZavedWorldFixture myWorld;
  std::string myFolder;
  // The documents folder the test program had before the editor's.
  std::string myOuterDocuments;
};
