#include "os_spawn.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fnmatch.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
  OS_RunResult locFromErrno(int anError)
  {
    switch (anError)
    {
      case ENOENT:
      case ENOTDIR:
        return OS_RUN_NOT_FOUND;
      case EACCES:
      case EPERM:
      case ENOEXEC:
        return OS_RUN_ACCESS_DENIED;
      case ENOMEM:
      case EAGAIN:
        return OS_RUN_NO_MEMORY;
      default:
        return OS_RUN_FAILED;
    }
  }

  // The program file itself is checked first, so that a missing or
  // unexecutable program is told apart from one that failed after starting.
  OS_RunResult locCheckProgram(const std::string& aPath)
  {
    struct stat locStat;
    if (stat(aPath.c_str(), &locStat) != 0)
      return locFromErrno(errno);
    if (S_ISDIR(locStat.st_mode) || access(aPath.c_str(), X_OK) != 0)
      return OS_RUN_ACCESS_DENIED;
    return OS_RUN_FINISHED;
  }

  int64_t locNowMs()
  {
    timespec locNow;
    clock_gettime(CLOCK_MONOTONIC, &locNow);
    return int64_t(locNow.tv_sec) * 1000 + locNow.tv_nsec / 1000000;
  }
}

OS_RunResult OS_RunProgram(const std::string& aProgram, const std::vector<std::string>& someArguments,
                           const std::string& aFolder, int aTimeLimitMs, int* anExitCode)
{
  if (anExitCode)
    *anExitCode = -1;
  std::string locPath = aProgram;
  if (!locPath.empty() && locPath[0] != '/' && !aFolder.empty())
    locPath = aFolder + "/" + locPath;
  const OS_RunResult locCheck = locCheckProgram(locPath);
  if (locCheck != OS_RUN_FINISHED)
    return locCheck;

  std::vector<char*> locArgv;
  locArgv.push_back(const_cast<char*>(locPath.c_str()));
  for (const std::string& locArgument : someArguments)
    locArgv.push_back(const_cast<char*>(locArgument.c_str()));
  locArgv.push_back(nullptr);

  posix_spawn_file_actions_t locActions;
  posix_spawnattr_t locAttributes;
  posix_spawn_file_actions_init(&locActions);
  posix_spawnattr_init(&locAttributes);
  // A process group of its own, so that the limit also stops its children.
  posix_spawnattr_setflags(&locAttributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&locAttributes, 0);
  if (!aFolder.empty())
    posix_spawn_file_actions_addchdir_np(&locActions, aFolder.c_str());
  pid_t locChild = -1;
  const int locError = posix_spawn(&locChild, locPath.c_str(), &locActions, &locAttributes, locArgv.data(), environ);
  posix_spawn_file_actions_destroy(&locActions);
  posix_spawnattr_destroy(&locAttributes);
  if (locError != 0)
    return locFromErrno(locError);

  const int64_t locDeadline = locNowMs() + (aTimeLimitMs > 0 ? aTimeLimitMs : 0);
  for (;;)
  {
    int locStatus = 0;
    const pid_t locDone = waitpid(locChild, &locStatus, WNOHANG);
    if (locDone == locChild)
    {
      if (anExitCode)
        *anExitCode = WIFEXITED(locStatus) ? WEXITSTATUS(locStatus) : 128 + WTERMSIG(locStatus);
      return OS_RUN_FINISHED;
    }
    if (locDone < 0 && errno != EINTR)
      return OS_RUN_FAILED;
    if (locNowMs() >= locDeadline)
    {
      kill(-locChild, SIGKILL);
      kill(locChild, SIGKILL);
      while (waitpid(locChild, &locStatus, 0) < 0 && errno == EINTR)
      {
      }
      return OS_RUN_TIMED_OUT;
    }
    timespec locPause{0, 5 * 1000 * 1000};
    nanosleep(&locPause, nullptr);
  }
}

bool OS_MatchFileName(const char* aPattern, const char* aName)
{
  return aPattern && aName && fnmatch(aPattern, aName, FNM_CASEFOLD) == 0;
}
