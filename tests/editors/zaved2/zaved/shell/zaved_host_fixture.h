// Windows of the editor's own, run in a child process on an X server of
// the test's own (a display number the server found free) with a window
// manager, driven by xdotool. Tests skip (with the reason) where Xvfb,
// openbox or xdotool is missing.
#pragma once

#include "ui_app.h"
#include "ui_invoke.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

class ZavedHostWindowTest : public testing::Test
{
protected:
  void SetUp() override
  {
    for (const char* locTool : {"/usr/bin/openbox", "/usr/bin/xdotool"})
      if (access(locTool, X_OK) != 0)
        GTEST_SKIP() << locTool << " is missing: the window tests need it (scripts/setup.sh installs it)";
    // A server of the test's own on a display number it found free; display
    // 0, which other sessions on the machine claim first, is passed over.
    std::unique_ptr<ZavXServer> locPassedOver;
    myServer = std::make_unique<ZavXServer>("1024x768x24");
    if (myServer->Display() == ":0")
    {
      locPassedOver = std::move(myServer);
      myServer = std::make_unique<ZavXServer>("1024x768x24");
    }
    if (myServer->Display().empty() || myServer->Display() == ":0")
      GTEST_SKIP() << "Xvfb is missing or did not start on a display of its own";
    myOutput = testing::TempDir() + "window_host_" + std::to_string(getpid()) + ".out";
    unlink(myOutput.c_str());
    myWindowManager = fork();
    if (myWindowManager == 0)
    {
      setenv("DISPLAY", myServer->Display().c_str(), 1);
      const int locNull = open("/dev/null", O_WRONLY);
      dup2(locNull, 1);
      dup2(locNull, 2);
      execl("/usr/bin/openbox", "openbox", "--sm-disable", (char*)nullptr);
      _exit(127);
    }
    ASSERT_TRUE(myServer->WaitForWindowManager(30)) << "the window manager did not take the screen";
  }
  void TearDown() override
  {
    for (int locPid : {myHost, myWindowManager})
      if (locPid > 0)
      {
        kill(locPid, SIGTERM);
        waitpid(locPid, nullptr, 0);
      }
  }
  // Runs aHost's program in a child process on the test's display; its
  // output goes to Output().
  void StartHostWith(const std::function<int()>& aHost)
  {
    myHost = fork();
    if (myHost != 0)
      return;
    setenv("DISPLAY", myServer->Display().c_str(), 1);
    const int locOut = open(myOutput.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(locOut, 1);
    dup2(locOut, 2);
    _exit(aHost());
  }
  static int RunHost(UI_AppHooks* aHooks)
  {
    char locName[] = "window_host";
    char* locArgs[] = {locName, nullptr};
    return UI_RunApplication(1, locArgs, aHooks);
  }
  std::string Output() const { return ZavReadFile(myOutput); }
public:
  // In the host: aReport on the UI thread every aMilliseconds, for as long
  // as the host runs (so that the test reads places after the window
  // manager placed the windows).
  static void ReportEvery(int aMilliseconds, std::function<void()> aReport)
  {
    std::thread([aMilliseconds, aReport]() {
      for (;;)
      {
        std::this_thread::sleep_for(std::chrono::milliseconds(aMilliseconds));
        UI_InvokeLater(aReport);
      }
    }).detach();
  }

protected:
  // The host's last line starting with aPrefix (without its end), or empty.
  std::string LastLine(const std::string& aPrefix) const
  {
    const std::string locText = Output();
    size_t p = locText.rfind("\n" + aPrefix);
    p = p == std::string::npos ? (locText.compare(0, aPrefix.size(), aPrefix) == 0 ? 0 : p) : p + 1;
    return p == std::string::npos ? std::string() : locText.substr(p, locText.find('\n', p) - p);
  }
  // Waits until the last line starting with aPrefix begins with aLine. The
  // wait is long for a loaded machine; a line that matches ends it at once.
  bool WaitForLastLine(const std::string& aPrefix, const std::string& aLine, int aSeconds = 20)
  {
    for (int i = 0; i < aSeconds * 10; ++i)
    {
      if (LastLine(aPrefix).compare(0, aLine.size(), aLine) == 0)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Waits until the last line starting with aPrefix holds aText anywhere.
  bool WaitForInLastLine(const std::string& aPrefix, const std::string& aText, int aSeconds)
  {
    for (int i = 0; i < aSeconds * 10; ++i)
    {
      if (LastLine(aPrefix).find(aText) != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // The first aCount numbers after "; at " in the last line starting with
  // aPrefix (the screen places a host reports); false when fewer stand there.
  bool PlacesAfterAt(const std::string& aPrefix, int* somePlaces, int aCount) const
  {
    const std::string l = LastLine(aPrefix);
    const size_t locAt = l.find("; at ");
    if (locAt == std::string::npos)
      return false;
    std::istringstream locIn(l.substr(locAt + 5));
    for (int n = 0; n < aCount; ++n)
      if (!(locIn >> somePlaces[n]))
        return false;
    return true;
  }
  // The screen place the host last reported for control anId, in its line
  // "at<id> x y".
  bool ControlPlace(int anId, int& x, int& y) const
  {
    const std::string l = LastLine("at" + std::to_string(anId) + " ");
    return !l.empty() && std::sscanf(l.c_str() + l.find(' '), "%d %d", &x, &y) == 2;
  }
  void ClickAt(int anX, int aY) { Xdo("mousemove --sync " + std::to_string(anX) + " " + std::to_string(aY) + " click 1"); }
  // Types aText over the text of the edit at anX, aY (clicked, all selected).
  void TypeOver(int anX, int aY, const std::string& aText)
  {
    ClickAt(anX, aY);
    Xdo("key --delay 50 ctrl+a");
    Xdo("type --delay 80 '" + aText + "'");
  }
  // Clicks control anId at its reported place until the last "state " line
  // begins with aState (a click lost on a loaded machine is given again).
  bool ClickControlUntil(int anId, const std::string& aState)
  {
    for (int locTry = 0; locTry < 3; ++locTry)
    {
      int x = 0, y = 0;
      if (!ControlPlace(anId, x, y))
        return false;
      ClickAt(x, y);
      if (WaitForLastLine("state ", aState, 10))
        return true;
    }
    return false;
  }
  bool WaitForOutput(const std::string& aText, int aSeconds)
  {
    for (int i = 0; i < aSeconds * 10; ++i)
    {
      if (Output().find(aText) != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Waits until the window manager has taken aWindow (it set the frame's
  // extents) and the host's last line starting with aPrefix (a screen x and
  // y next) lies in the window's client area where the server has it now:
  // the window manager moves a window after it shows, so a place the host
  // reported before then is stale. A host that reports its places again and
  // again can be asked for someFreshReports lines more once the window
  // manager has the window: a place inside the window can still be stale
  // when the window moved by less than its size.
  bool WaitForPlaced(const std::string& aWindow, const std::string& aPrefix, int aSeconds, int someFreshReports = 0)
  {
    const std::string locDisplay = "DISPLAY=" + myServer->Display();
    auto locCount = [&]() {
      const std::string locText = "\n" + Output();
      int n = 0;
      for (size_t p = locText.find("\n" + aPrefix); p != std::string::npos; p = locText.find("\n" + aPrefix, p + 1))
        ++n;
      return n;
    };
    int locNeeded = -1;
    for (int i = 0; i < aSeconds * 10; ++i)
    {
      const std::string locExtents =
        ZavRunCommand(locDisplay + " /usr/bin/xprop -id " + aWindow + " _NET_FRAME_EXTENTS 2>&1");
      const bool locTaken = locExtents.find(" = ") != std::string::npos;
      if (locTaken && locNeeded < 0)
        locNeeded = locCount() + someFreshReports;
      const std::string locLine = LastLine(aPrefix);
      if (locTaken && !locLine.empty() && locCount() >= locNeeded)
      {
        const std::string locInfo = ZavRunCommand(locDisplay + " /usr/bin/xwininfo -id " + aWindow + " 2>&1");
        auto locField = [&](const char* aName) {
          const size_t locAt = locInfo.find(aName);
          return locAt == std::string::npos ? -1 : atoi(locInfo.c_str() + locAt + strlen(aName));
        };
        int x = -1, y = -1;
        std::istringstream(locLine.substr(aPrefix.size())) >> x >> y;
        const int locLeft = locField("Absolute upper-left X:"), locTop = locField("Absolute upper-left Y:");
        if (x >= locLeft && y >= locTop && x < locLeft + locField("Width:") && y < locTop + locField("Height:"))
          return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  std::string Xdo(const std::string& someArguments, int* aStatus = nullptr)
  {
    return ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xdotool " + someArguments + " 2>&1", aStatus);
  }
  std::string WaitForWindow(const std::string& aTitle, int aSeconds)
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
  void Key(const std::string& aWindow, const std::string& aKeys)
  {
    Xdo("windowactivate --sync " + aWindow);
    Xdo("key --delay 50 " + aKeys);
  }
  int WaitForExit(int aSeconds)
  {
    for (int i = 0; i < aSeconds * 10; ++i)
    {
      int locStatus = 0;
      if (waitpid(myHost, &locStatus, WNOHANG) == myHost)
      {
        myHost = -1;
        return WIFEXITED(locStatus) ? WEXITSTATUS(locStatus) : 128 + WTERMSIG(locStatus);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }

  std::unique_ptr<ZavXServer> myServer;
  std::string myOutput;
  int myWindowManager = -1;
  int myHost = -1;
};

