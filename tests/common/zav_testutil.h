// Helpers shared by the unit tests: catching assertions without ending the
// test program, temporary folders that clean up after themselves, reading a
// whole file, running a command, a small full disk and killed children.
#pragma once

#include <cfenv>
#include <string>
#include <vector>

// While alive, failed assertions are recorded instead of ending the process;
// the failing site carries on as an ignored assertion would.
class ZavAssertCatcher
{
public:
  ZavAssertCatcher();
  ~ZavAssertCatcher();
  int Count() const;
  // The expression texts of the caught assertions, oldest first.
  const std::vector<std::string>& Expressions() const;
};

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes. Path() ends without a separator.
class ZavTempDir
{
public:
  ZavTempDir();
  ~ZavTempDir();
  const std::string& Path() const { return myPath; }
  std::string File(const std::string& aName) const { return myPath + "/" + aName; }

private:
  std::string myPath;
};

// Makes a German locale current (decimal comma): an installed one, or one
// compiled into aFolder from the system's locale sources. False when neither
// works; the caller then skips its test.
bool ZavUseGermanLocale(const ZavTempDir& aFolder);

// The whole content of a file ("" when it cannot be read).
std::string ZavReadFile(const std::string& aPath);

// The absolute path of a source file as __FILE__ names it. A compiler cache
// shared by clones of the tree has the compiler name files relative to the
// build folder, above the one of the test programs.
std::string ZavSourcePath(const char* aFile);
// This source file's absolute path, to find the files beside it.
#define ZAV_SOURCE_FILE (ZavSourcePath(__FILE__))

// Runs a shell command; returns what it printed, and its exit status (as
// pclose gives it, -1 when it did not start) in *aStatus.
std::string ZavRunCommand(const std::string& aCommand, int* aStatus = nullptr);

// A small file system of its own at aFolder (created when missing), seen only
// by this process (a private mount namespace), so that writes there meet a
// full disk; unmounted when the object goes. IsMounted() is false where the
// process may not mount; the caller then skips its test.
class ZavSmallDisk
{
public:
  ZavSmallDisk(const std::string& aFolder, size_t aBytes);
  ~ZavSmallDisk();
  bool IsMounted() const { return myMounted; }

private:
  std::string myFolder;
  bool myMounted;
};

// Runs aBody in a child process and waits for it; true when the child was
// killed by SIGKILL (the body kills itself at the point it chooses), false
// when it ended any other way.
bool ZavRunChildUntilKilled(void (*aBody)(void*), void* aContext);

// The names in aFolder (not below), sorted.
std::vector<std::string> ZavListFolder(const std::string& aFolder);

// Rounds to nearest while it lives, then restores the mode it found: the
// renderer leaves the processor rounding toward zero for the rest of a
// process, and tests held to an independent model's figures (or to Python's
// printing) run after it in one test process.
class ZavNearestRounding
{
public:
  ZavNearestRounding() : myOld(fegetround()) { fesetround(FE_TONEAREST); }
  ~ZavNearestRounding() { fesetround(myOld); }
  ZavNearestRounding(const ZavNearestRounding&) = delete;
  ZavNearestRounding& operator=(const ZavNearestRounding&) = delete;

private:
  int myOld;
};

// An X server of the test's own (Xvfb, a screen of aScreen, 640 x 480 x 24
// unless given; no TCP) for the window tests; stopped when the object goes. Display() is ":N", or "" when Xvfb is
// missing or did not start (the caller then skips its test). ZAV_XVFB_LOG
// names a file for the server's messages.
class ZavXServer
{
public:
  explicit ZavXServer(const char* aScreen = "640x480x24");
  ~ZavXServer();
  ZavXServer(const ZavXServer&) = delete;
  ZavXServer& operator=(const ZavXServer&) = delete;
  const std::string& Display() const { return myDisplay; }
  // True once a window manager has announced itself on the screen's root
  // window, within aSeconds. A window manager started beside the tests
  // takes the frames' keys (alt+F4 closes through it) and places them: what
  // the test sends before then is lost.
  bool WaitForWindowManager(int aSeconds) const;

private:
  int myPid = -1;
  int myPipe = -1;
  std::string myDisplay;
};
