// The single-instance lock: held by one process at a time, given back by the
// kernel when its holder is killed (before the parent has reaped it), and
// never fooled by the PID the lock file names.
#include "os_instancelock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
  const char* const locName = "zav_lock_test";

  // A child that takes the lock, says whether it got it through a pipe, then
  // waits to be killed.
  pid_t locStartHolder(bool& aHeldOut)
  {
    int locPipe[2];
    if (pipe(locPipe) != 0)
      return -1;
    const pid_t locChild = fork();
    if (locChild == 0)
    {
      close(locPipe[0]);
      const char locHeld = OS_AcquireInstanceLock(locName) ? 1 : 0;
      if (write(locPipe[1], &locHeld, 1) != 1)
        _exit(2);
      for (;;)
        pause();
    }
    close(locPipe[1]);
    char locHeld = 0;
    aHeldOut = locChild > 0 && read(locPipe[0], &locHeld, 1) == 1 && locHeld == 1;
    close(locPipe[0]);
    return locChild;
  }
}

TEST(OS_InstanceLock, OneHolderAtATimeAndAKilledHolderLeavesNoLock)
{
  OS_ReleaseInstanceLock();
  bool locHeld = false;
  const pid_t locHolder = locStartHolder(locHeld);
  ASSERT_GT(locHolder, 0);
  ASSERT_TRUE(locHeld);
  EXPECT_FALSE(OS_AcquireInstanceLock(locName)) << "a second process got the lock";

  // kill -9, and not reaped yet: the holder is a zombie whose files are
  // closed, so its lock is gone.
  ASSERT_EQ(kill(locHolder, SIGKILL), 0);
  siginfo_t locInfo;
  ASSERT_EQ(waitid(P_PID, (id_t)locHolder, &locInfo, WEXITED | WNOWAIT), 0);
  EXPECT_TRUE(OS_AcquireInstanceLock(locName));
  // Held by this process now: a child is refused, and a release frees it.
  bool locChildHeld = true;
  pid_t locChild = locStartHolder(locChildHeld);
  EXPECT_FALSE(locChildHeld);
  kill(locChild, SIGKILL);
  waitpid(locChild, nullptr, 0);
  OS_ReleaseInstanceLock();
  locChild = locStartHolder(locChildHeld);
  EXPECT_TRUE(locChildHeld);
  kill(locChild, SIGKILL);
  waitpid(locChild, nullptr, 0);
  waitpid(locHolder, nullptr, 0);
}

TEST(OS_InstanceLock, ALockFileNamingALiveProcessOfAnotherProgramDoesNotStopAStart)
{
  OS_ReleaseInstanceLock();
  // After a restart the PID in the file may belong to any program: here the
  // lock file names this test's parent and the first process, both alive.
  for (const pid_t locOther : {getppid(), pid_t(1)})
  {
    {
      std::ofstream locFile(OS_GetInstanceLockPath(locName), std::ios::trunc);
      locFile << locOther << "\n";
    }
    EXPECT_TRUE(OS_AcquireInstanceLock(locName)) << "PID " << locOther;
    OS_ReleaseInstanceLock();
  }
  // The file names whoever holds it.
  ASSERT_TRUE(OS_AcquireInstanceLock(locName));
  std::ifstream locFile(OS_GetInstanceLockPath(locName));
  long locPid = 0;
  locFile >> locPid;
  EXPECT_EQ(locPid, (long)getpid());
  OS_ReleaseInstanceLock();
}
