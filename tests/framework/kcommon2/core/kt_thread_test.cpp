/*
 * Runs small KT_Thread subclasses through starting, nested suspending, resuming and ending. Each
 * probe publishes what it sees or how far it got in atomics, and the tests spin on these before
 * they judge anything. Thread objects are created with new and ended with StopAndDelete, after
 * which a test no longer touches them, except where the stop is made to fail. GetNumThreads counts
 * for the whole process, so a test that left a thread running would upset the exact counts
 * expected by others.
 */
#include "kt_thread.h"

#include "kt_threadingtools.h"
#include "os_fpu.h"
#include "zav_testutil.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{
  // Records what the thread procedure set up before Run.
  class ProbeThread : public KT_Thread
  {
  public:
    // Runs in the new thread, so the index, the floating point mode and the id are those of that
    // thread, not of its starter.
    void Run() override
    {
      char locName[128];
      KT_ThreadingTools::GetThreadEntry(KT_ThreadingTools::GetThreadIndex(), locName, sizeof(locName), nullptr,
                                        nullptr, nullptr);
      myName = locName;
      myTruncating = OS_FpuIsRoundTowardZero();
      myTrapping = OS_FpuGetTrappingExceptions();
      myRegistered = KT_Thread::GetNumThreads();
      myIdSeen = GetThreadId();
      // Stored last: the starter spins on this atomic, and seeing it true makes the plain fields
      // written above visible to it.
      myRan = true;
    }
    std::string myName;
    bool myTruncating = false;
    int myTrapping = 0;
    int myRegistered = 0;
    uint32_t myIdSeen = 0;
    std::atomic<bool> myRan{false};
  };

  // Counts as fast as it can until stopped; the counter shows progress.
  class BusyThread : public KT_Thread
  {
  public:
    void Run() override
    {
      // The loop leaves only through the stop flag, so a suspended thread must be resumed before
      // it can end.
      while (!IsStopping())
        myProgress.fetch_add(1, std::memory_order_relaxed);
    }
    std::atomic<uint64_t> myProgress{0};
  };

  // Never looks at the stop flag until released.
  class StuckThread : public KT_Thread
  {
  public:
    void Run() override
    {
      while (!myRelease.load())
        KT_ThreadingTools::Yield();
    }
    std::atomic<bool> myRelease{false};
  };

  // Returns once the counter is strictly above aBeyond; 0 waits for the first increment. There is
  // no time limit, so a thread that never runs hangs the test.
  void WaitForProgress(BusyThread* aThread, uint64_t aBeyond)
  {
    while (aThread->myProgress.load() <= aBeyond)
      KT_ThreadingTools::Yield();
  }

  // Lets the suspended thread have plenty of chances to run: if it were not
  // stopped, its counter would move during these rounds.
  void GiveTime()
  {
    for (int i = 0; i < 200; ++i)
      KT_ThreadingTools::Sleep(0);
  }

  int locFakeSleepCalls = 0;
  // Counts the waiting rounds without waiting out their milliseconds.
  void FakeSleep(int)
  {
    ++locFakeSleepCalls;
    // Gives the stuck thread a chance to run in each round, although no time is waited out.
    KT_ThreadingTools::Yield();
  }
}

TEST(KT_Thread, NewThreadIsNamedRegisteredAndTruncating)
{
  // Read before the start, to be compared once the thread has come and gone.
  int locCallerTrapping = OS_FpuGetTrappingExceptions();
  ProbeThread* locThread = new ProbeThread;
  EXPECT_FALSE(locThread->IsRunning());
  // A thread that was not started yet already counts as stopping.
  EXPECT_TRUE(locThread->IsStopping());
  EXPECT_EQ(locThread->GetThreadId(), 0u);
  ASSERT_TRUE(locThread->Start());
  while (!locThread->myRan)
    KT_ThreadingTools::Yield();
  EXPECT_EQ(locThread->myName, "Unnamed KT_Thread");
  EXPECT_TRUE(locThread->myTruncating);
  EXPECT_EQ(locThread->myTrapping, OS_FPU_INVALID | OS_FPU_DIVBYZERO | OS_FPU_OVERFLOW);
  EXPECT_GE(locThread->myRegistered, 1);
  EXPECT_NE(locThread->myIdSeen, 0u);
  locThread->StopAndDelete();
  EXPECT_EQ(KT_Thread::GetNumThreads(), 0);
  // The starting thread's own mode is left alone.
  EXPECT_EQ(OS_FpuGetTrappingExceptions(), locCallerTrapping);
}

TEST(KT_Thread, ThousandThreadsStartAndEndInARow)
{
  ZavAssertCatcher locCatcher;
  // The loop does not wait for myRan, so the stop may arrive before, during or after Run.
  for (int i = 0; i < 1000; ++i)
  {
    ProbeThread* locThread = new ProbeThread;
    ASSERT_TRUE(locThread->Start()) << i;
    locThread->StopAndDelete();
  }
  EXPECT_EQ(locCatcher.Count(), 0);
  EXPECT_EQ(KT_Thread::GetNumThreads(), 0);
}

TEST(KT_Thread, ManyThreadsRunAtOnceAndAllEnd)
{
  ZavAssertCatcher locCatcher;
  BusyThread* locThreads[24];
  for (BusyThread*& locThread : locThreads)
  {
    locThread = new BusyThread;
    ASSERT_TRUE(locThread->Start());
  }
  // No thread is stopped before all 24 have counted at least once, so they are all inside Run
  // together when the number is checked.
  for (BusyThread* locThread : locThreads)
    WaitForProgress(locThread, 0);
  EXPECT_EQ(KT_Thread::GetNumThreads(), 24);
  for (BusyThread* locThread : locThreads)
    locThread->StopAndDelete();
  EXPECT_EQ(KT_Thread::GetNumThreads(), 0);
  EXPECT_EQ(locCatcher.Count(), 0);
}

TEST(KT_Thread, SuspendStopsProgressUntilTheLastResume)
{
  BusyThread* locThread = new BusyThread;
  ASSERT_TRUE(locThread->Start());
  WaitForProgress(locThread, 0);

  // Suspend and Resume return the count from before the call. Two suspensions give 0 and 1, and
  // the resumes then give 2 and 1; only the second one lets the thread go on.
  EXPECT_EQ(locThread->Suspend(), 0u);
  EXPECT_EQ(locThread->Suspend(), 1u);
  // Read after Suspend has returned: the thread must be at rest by then, or the counter could
  // still move past this value.
  uint64_t locFrozen = locThread->myProgress.load();
  GiveTime();
  EXPECT_EQ(locThread->myProgress.load(), locFrozen);

  EXPECT_EQ(locThread->Resume(), 2u);
  GiveTime();
  EXPECT_EQ(locThread->myProgress.load(), locFrozen) << "one suspension is still held";

  EXPECT_EQ(locThread->Resume(), 1u);
  WaitForProgress(locThread, locFrozen);
  // A surplus Resume must not push the count below zero; the next Suspend therefore still returns
  // 0.
  EXPECT_EQ(locThread->Resume(), 0u) << "not suspended any more";

  // Again, to see that a resumed thread can be stopped once more.
  EXPECT_EQ(locThread->Suspend(), 0u);
  locFrozen = locThread->myProgress.load();
  GiveTime();
  EXPECT_EQ(locThread->myProgress.load(), locFrozen);
  EXPECT_EQ(locThread->Resume(), 1u);
  WaitForProgress(locThread, locFrozen);

  locThread->StopAndDelete();
}

TEST(KT_Thread, SuspendAndResumeOfAThreadThatDoesNotRunFail)
{
  BusyThread* locThread = new BusyThread;
  // The all-ones value marks failure and cannot be mistaken for a small suspend count.
  EXPECT_EQ(locThread->Suspend(), 0xFFFFFFFFu);
  EXPECT_EQ(locThread->Resume(), 0xFFFFFFFFu);
  // StopAndDelete is also the way to dispose of an object that was never started.
  locThread->StopAndDelete();
}

TEST(KT_Thread, SuspendAllExceptSparesTheNamedThread)
{
  BusyThread* locSpared = new BusyThread;
  BusyThread* locStopped = new BusyThread;
  ASSERT_TRUE(locSpared->Start());
  ASSERT_TRUE(locStopped->Start());
  WaitForProgress(locSpared, 0);
  WaitForProgress(locStopped, 0);

  KT_Thread::SuspendAllExcept(locSpared->GetThreadId());
  uint64_t locFrozen = locStopped->myProgress.load();
  // Taken after the suspension, so that progress beyond it proves the spared thread still runs
  // now.
  uint64_t locSparedBefore = locSpared->myProgress.load();
  WaitForProgress(locSpared, locSparedBefore);
  GiveTime();
  EXPECT_EQ(locStopped->myProgress.load(), locFrozen);

  // The 1 shows that the thread was suspended exactly once. It has to run again before
  // StopAndDelete, since it could not see the stop flag otherwise.
  EXPECT_EQ(locStopped->Resume(), 1u);
  WaitForProgress(locStopped, locFrozen);
  locSpared->StopAndDelete();
  locStopped->StopAndDelete();
}

TEST(KT_Thread, StopAndDeleteReportsAThreadThatNeverEnds)
{
  StuckThread* locThread = new StuckThread;
  ASSERT_TRUE(locThread->Start());
  // With the fake in place the full 10000 waiting rounds pass quickly.
  KT_Thread::SetWaitSleepFunction(&FakeSleep);
  locFakeSleepCalls = 0;
  {
    // The catcher records the assertion and lets the test continue; its scope ends before the
    // proper stop below.
    ZavAssertCatcher locCatcher;
    locThread->StopAndDelete();
    ASSERT_EQ(locCatcher.Count(), 1);
    EXPECT_EQ(locCatcher.Expressions()[0], "0 && \"Stuck in KC_Thread::StopAndDelete\"");
  }
  // Removed before the final stop, so that its waiting does not go through the fake.
  KT_Thread::SetWaitSleepFunction(nullptr);
  EXPECT_EQ(locFakeSleepCalls, 10000);
  // Past the ignored assertion the object lives on; end it properly.
  EXPECT_TRUE(locThread->IsRunning());
  // Run watches only this flag, so without it the second StopAndDelete would get stuck like the
  // first.
  locThread->myRelease = true;
  locThread->StopAndDelete();
}
