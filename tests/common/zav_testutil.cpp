/*
 * Gives tests controlled surroundings: recorded assertions, throwaway folders, a size-limited
 * disk, a German locale, child processes and a private X server. The classes acquire their
 * resource in the constructor and release it in the destructor; where the environment refuses,
 * most leave a state the caller can query instead of throwing. Assertion records are the exception
 * to per-object state, being one process-wide list behind a mutex.
 */
#include "zav_testutil.h"

#include "kc_assert.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
  std::mutex locCaughtMutex;
  std::vector<std::string> locCaught;

  // Runs on whichever thread failed the assertion, hence the lock; a null expression is kept as an
  // empty text so that it still counts.
  void locRecordAssert(const char* aFile, int aLine, const char* anExpression)
  {
    std::lock_guard<std::mutex> locLock(locCaughtMutex);
    locCaught.push_back(anExpression ? anExpression : "");
  }
}

// The list is emptied before the hook goes in, so records of an earlier catcher never mix with
// this one's. List and hook are shared by the process, so catchers must not overlap: a second one
// would clear the first one's records and, on ending, remove the hook for both.
ZavAssertCatcher::ZavAssertCatcher()
{
  std::lock_guard<std::mutex> locLock(locCaughtMutex);
  locCaught.clear();
  KC_SetAssertTestHook(&locRecordAssert);
}

ZavAssertCatcher::~ZavAssertCatcher()
{
  KC_SetAssertTestHook(nullptr);
}

int ZavAssertCatcher::Count() const
{
  std::lock_guard<std::mutex> locLock(locCaughtMutex);
  return (int)locCaught.size();
}

const std::vector<std::string>& ZavAssertCatcher::Expressions() const
{
  return locCaught;
}

ZavTempDir::ZavTempDir()
{
  std::string locTemplate = (std::filesystem::temp_directory_path() / "zavtest_XXXXXX").string();
  std::vector<char> locBuffer(locTemplate.begin(), locTemplate.end());
  // mkdtemp writes the chosen name over the X characters, so it needs a writable, terminated
  // buffer.
  locBuffer.push_back('\0');
  const char* locMade = mkdtemp(locBuffer.data());
  if (!locMade)
    ADD_FAILURE() << "could not create a temporary folder from " << locTemplate;
  else
    myPath = locMade;
}

ZavTempDir::~ZavTempDir()
{
  if (!myPath.empty())
  {
    std::error_code locError;
    std::filesystem::remove_all(myPath, locError);
  }
}


bool ZavUseGermanLocale(const ZavTempDir& aFolder)
{
  for (const char* locName : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
  {
    if (setlocale(LC_ALL, locName))
      return true;
  }
  // The output is named after the locale because setlocale looks for a folder of that name below
  // LOCPATH.
  const std::string locCommand = "localedef -i de_DE -f UTF-8 '" + aFolder.File("de_DE.UTF-8") + "' >/dev/null 2>&1";
  if (system(locCommand.c_str()) != 0)
    return false;
  setenv("LOCPATH", aFolder.Path().c_str(), 1);
  return setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

std::string ZavReadFile(const std::string& aPath)
{
  std::ifstream locIn(aPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
}

std::string ZavRunCommand(const std::string& aCommand, int* aStatus)
{
  std::string locOutput;
  FILE* locPipe = popen(aCommand.c_str(), "r");
  if (!locPipe)
  {
    if (aStatus)
      *aStatus = -1;
    return locOutput;
  }
  char locBuffer[4096];
  size_t locRead;
  while ((locRead = fread(locBuffer, 1, sizeof(locBuffer), locPipe)) > 0)
    locOutput.append(locBuffer, locRead);
  // pclose waits for the shell and gives a wait status, not the bare exit code: on Linux, exit 1
  // arrives as 256.
  const int locStatus = pclose(locPipe);
  if (aStatus)
    *aStatus = locStatus;
  return locOutput;
}

ZavSmallDisk::ZavSmallDisk(const std::string& aFolder, size_t aBytes) : myFolder(aFolder), myMounted(false)
{
  std::error_code locError;
  std::filesystem::create_directories(aFolder, locError);
  // The order matters: the process first gets its own mount namespace, then marks every mount in
  // it private. Without the second step a shared root would pass the new mount on to the rest of
  // the system.
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return;
  const std::string locOptions = "size=" + std::to_string(aBytes);
  myMounted = mount("zav_small_disk", aFolder.c_str(), "tmpfs", 0, locOptions.c_str()) == 0;
}

ZavSmallDisk::~ZavSmallDisk()
{
  // A detaching unmount succeeds even while a file below the folder is still open.
  if (myMounted)
    umount2(myFolder.c_str(), MNT_DETACH);
}

bool ZavRunChildUntilKilled(void (*aBody)(void*), void* aContext)
{
  // Output still buffered at the fork would exist in both processes and could be printed twice.
  fflush(nullptr);
  const pid_t locChild = fork();
  if (locChild < 0)
    return false;
  if (locChild == 0)
  {
    aBody(aContext);
    // Skips exit handlers and static destructors, which belong to the parent; a body that returns
    // therefore makes the result false.
    _exit(0);
  }
  int locStatus = 0;
  while (waitpid(locChild, &locStatus, 0) < 0)
  {
    // A signal may interrupt the wait; only other errors give up.
    if (errno != EINTR)
      return false;
  }
  return WIFSIGNALED(locStatus) && WTERMSIG(locStatus) == SIGKILL;
}

std::vector<std::string> ZavListFolder(const std::string& aFolder)
{
  std::vector<std::string> locNames;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code locError;
  for (const auto& locEntry : std::filesystem::directory_iterator(aFolder, locError))
    locNames.push_back(locEntry.path().filename().string());
  std::sort(locNames.begin(), locNames.end());
  return locNames;
}

ZavXServer::ZavXServer(const char* aScreen)
{
  if (access("/usr/bin/Xvfb", X_OK) != 0)
    return;
  int locPipe[2];
  if (pipe(locPipe) != 0)
    return;
  myPid = fork();
  if (myPid == 0)
  {
    close(locPipe[0]);
    // With -displayfd the server picks a free display itself and writes its number to this
    // descriptor, which stays open across execl.
    const std::string locFd = std::to_string(locPipe[1]);
    const char* locLog = getenv("ZAV_XVFB_LOG");
    const int locNull = open(locLog ? locLog : "/dev/null", O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(locNull, 2);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", locFd.c_str(), "-screen", "0", aScreen, "-nolisten", "tcp", "-noreset",
          (char*)nullptr);
    _exit(127);
  }
  // The parent must drop its write end, or the read below would never see the end of the pipe if
  // the server died. When execl fails, the child's exit closes the last write end, the read gives
  // 0 and the display stays empty.
  close(locPipe[1]);
  char locNumber[16] = {};
  const ssize_t locRead = myPid > 0 ? read(locPipe[0], locNumber, sizeof(locNumber) - 1) : -1;
  // Kept open: the server writes its number again should it reset.
  myPipe = locPipe[0];
  // The number ends with a newline, which is cut off: "99\n" becomes ":99".
  if (locRead > 0)
    myDisplay = ":" + std::string(locNumber, strcspn(locNumber, "\n"));
}

ZavXServer::~ZavXServer()
{
  if (myPid > 0)
  {
    kill(myPid, SIGTERM);
    // Reaps the server, so that none outlives the object or stays as a zombie.
    waitpid(myPid, nullptr, 0);
  }
  if (myPipe >= 0)
    close(myPipe);
}

std::string ZavSourcePath(const char* aFile)
{
  const std::filesystem::path locFile(aFile);
  if (locFile.is_absolute())
    return locFile.string();
  // The compiler ran in the build folder; the test programs are in its
  // "tests" folder.
  char locSelf[4096];
  const ssize_t locLength = readlink("/proc/self/exe", locSelf, sizeof(locSelf) - 1);
  if (locLength > 0)
  {
    // readlink adds no terminator, so the length bounds the text.
    const std::filesystem::path locProgram(std::string(locSelf, size_t(locLength)));
    // For a program /b/tests/prog the build folder is /b, and ../src/a.cpp resolves to /src/a.cpp.
    const std::filesystem::path locBuild = locProgram.parent_path().parent_path();
    const std::filesystem::path locPath = (locBuild / locFile).lexically_normal();
    std::error_code locError;
    if (std::filesystem::exists(locPath, locError))
      return locPath.string();
  }
  // A copy of a program elsewhere: the name below the tree's top, whose tests
  // folder the harness names.
  const char* locTests = getenv("ZAV_TEST_SOURCE_DIR");
  std::filesystem::path locBelowTop;
  bool locLeading = true;
  // Only leading dot parts are dropped: ../../tests/common/a.cpp becomes tests/common/a.cpp, which
  // is then joined to the parent of the tests folder.
  for (const std::filesystem::path& locPart : locFile)
  {
    if (locLeading && (locPart == ".." || locPart == "."))
      continue;
    locLeading = false;
    locBelowTop /= locPart;
  }
  if (locTests)
    return (std::filesystem::path(locTests).parent_path() / locBelowTop).string();
  return locFile.string();
}
