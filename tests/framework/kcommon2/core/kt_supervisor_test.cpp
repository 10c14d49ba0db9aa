#include "kt_supervisor.h"

#include "kt_job.h"
#include "kt_taskpool.h"
#include "kt_threadingtools.h"
#include "os_fpu.h"
#include "os_thread.h"
#include "zav_testutil.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
  std::atomic<uint64_t> locSum{0};
  std::atomic<int> locCalls{0};
  std::atomic<int> locNotTruncating{0};

  void AddValue(void* someData)
  {
    uint32_t locValue;
    memcpy(&locValue, someData, sizeof(locValue));
    locSum.fetch_add(locValue);
    if (!OS_FpuIsRoundTowardZero())
      ++locNotTruncating;
    locCalls.fetch_add(1);
  }

  // Takes a while, so that the poster really has to wait.
  void SlowCount(void*)
  {
    for (int i = 0; i < 20; ++i)
      KT_ThreadingTools::Yield();
    locCalls.fetch_add(1);
  }

  unsigned char locSeen[48];
  void CopyOut(void* someData)
  {
    memcpy(locSeen, someData, sizeof(locSeen));
  }

  void ResetCounters()
  {
    locSum = 0;
    locCalls = 0;
    locNotTruncating = 0;
  }

  std::string TableNameOf(uint32_t aThreadId)
  {
    for (int i = 0; i < THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS; ++i)
    {
      char locName[128];
      uint32_t locId = 0;
      KT_ThreadingTools::GetThreadEntry(i, locName, sizeof(locName), &locId, nullptr, nullptr);
      if (locId == aThreadId)
        return locName;
    }
    return "<none>";
  }

  // One long task among short ones. The long task holds its worker until
  // every short task posted after it has run; a limit far beyond any run
  // keeps a fault from hanging the test.
  struct LongAndShort
  {
    int myNumShorts = 0;
    std::atomic<int> myShortsDone{0};
    std::atomic<int> myShortsDoneWhenLongEnded{-1};
    std::atomic<int> myGatesEntered{0};
    std::atomic<bool> myGatesOpen{false};
  };

  LongAndShort* RunOf(void* someData)
  {
    LongAndShort* locRun;
    memcpy(&locRun, someData, sizeof(locRun));
    return locRun;
  }

  void LongTask(void* someData)
  {
    LongAndShort* locRun = RunOf(someData);
    const auto locLimit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (locRun->myShortsDone.load() < locRun->myNumShorts && std::chrono::steady_clock::now() < locLimit)
      KT_ThreadingTools::Yield();
    locRun->myShortsDoneWhenLongEnded = locRun->myShortsDone.load();
  }

  void ShortTask(void* someData) { RunOf(someData)->myShortsDone.fetch_add(1); }

  // Holds a worker until the gates open.
  void GateTask(void* someData)
  {
    LongAndShort* locRun = RunOf(someData);
    locRun->myGatesEntered.fetch_add(1);
    while (!locRun->myGatesOpen.load())
      KT_ThreadingTools::Yield();
  }

  void WaitUntilNamed(KT_WorkerThread* aWorker)
  {
    while (aWorker->GetThreadId() == 0 || TableNameOf(aWorker->GetThreadId()) != aWorker->myName)
      KT_ThreadingTools::Yield();
  }
}

TEST(KT_Supervisor, DefaultInstanceRunsAHundredThousandTasks)
{
  ResetCounters();
  KT_Supervisor::CreateDefaultInstance();
  KT_Supervisor* locSupervisor = KT_Supervisor::GetDefaultInstance();
  ASSERT_NE(locSupervisor, nullptr);
  EXPECT_EQ(locSupervisor->GetNumWorkers(), KT_Supervisor::GetDefaultWorkerCount());
  {
    KT_Job locJob(locSupervisor);
    for (uint32_t i = 1; i <= 100000; ++i)
      ASSERT_TRUE(locJob.AddTask(&AddValue, &i, sizeof(i)));
    locJob.WaitForCompletion();
    EXPECT_EQ(locJob.GetPendingCount(), 0);
  }
  EXPECT_EQ(locCalls.load(), 100000);
  EXPECT_EQ(locSum.load(), 100000ull * 100001ull / 2);
  EXPECT_EQ(locNotTruncating.load(), 0);

  for (int i = 0; i < locSupervisor->GetNumWorkers(); ++i)
    EXPECT_EQ(std::string(locSupervisor->GetWorker(i)->myName), "Task thread " + std::to_string(i));
  KT_Supervisor::DestroyDefaultInstance();
  EXPECT_EQ(KT_Supervisor::GetDefaultInstance(), nullptr);
  EXPECT_EQ(KT_Thread::GetNumThreads(), 0);
}

TEST(KT_Supervisor, SecondDefaultInstanceAsserts)
{
  KT_Supervisor::CreateDefaultInstance();
  KT_Supervisor* locFirst = KT_Supervisor::GetDefaultInstance();
  {
    ZavAssertCatcher locCatcher;
    KT_Supervisor::CreateDefaultInstance();
    ASSERT_EQ(locCatcher.Count(), 1);
    EXPECT_EQ(locCatcher.Expressions()[0], "ourDefaultInstance == 0");
  }
  EXPECT_EQ(KT_Supervisor::GetDefaultInstance(), locFirst);
  KT_Supervisor::DestroyDefaultInstance();
}

TEST(KT_Supervisor, WorkerCountsAndNames)
{
  struct Case
  {
    const char* myName;
    int myAsked;
    int myExpected;
    const char* myPrefix;
  };
  const Case locCases[] = {
    {"Blend", 3, 3, "Blend "},
    {"TextureTask", 1, 1, "TextureTask "},
    {nullptr, 2, 2, "Task thread "},
    {"Many", 20, KT_SUPERVISOR_MAX_NUM_WORKERS, "Many "},
    {"Auto", 0, KT_Supervisor::GetDefaultWorkerCount(), "Auto "},
  };
  for (const Case& locCase : locCases)
  {
    KT_Supervisor* locSupervisor = new KT_Supervisor(locCase.myName, locCase.myAsked);
    ASSERT_EQ(locSupervisor->GetNumWorkers(), locCase.myExpected) << locCase.myAsked;
    EXPECT_EQ(locSupervisor->GetWorker(locCase.myExpected), nullptr);
    for (int i = 0; i < locCase.myExpected; ++i)
    {
      KT_WorkerThread* locWorker = locSupervisor->GetWorker(i);
      EXPECT_EQ(std::string(locWorker->myName), locCase.myPrefix + std::to_string(i));
      WaitUntilNamed(locWorker);
    }
    delete locSupervisor;
    EXPECT_EQ(KT_Thread::GetNumThreads(), 0) << "every worker ended";
  }
}

TEST(KT_Supervisor, ProcessorCountIsCappedAtTheWorkerTable)
{
  int locExpected = OS_GetNumProcessors();
  if (locExpected > KT_SUPERVISOR_MAX_NUM_WORKERS)
    locExpected = KT_SUPERVISOR_MAX_NUM_WORKERS;
  EXPECT_EQ(KT_Supervisor::GetDefaultWorkerCount(), locExpected < 1 ? 1 : locExpected);
  // Machines with more processors than the table holds get a full table.
  const struct
  {
    int myProcessors;
    int myWorkers;
  } locCases[] = {{0, 1}, {1, 1}, {8, 8}, {KT_SUPERVISOR_MAX_NUM_WORKERS, KT_SUPERVISOR_MAX_NUM_WORKERS},
                  {KT_SUPERVISOR_MAX_NUM_WORKERS + 1, KT_SUPERVISOR_MAX_NUM_WORKERS},
                  {256, KT_SUPERVISOR_MAX_NUM_WORKERS}};
  for (const auto& locCase : locCases)
    EXPECT_EQ(KT_Supervisor::GetWorkerCountForProcessors(locCase.myProcessors), locCase.myWorkers) << locCase.myProcessors;
  EXPECT_EQ(KT_SUPERVISOR_MAX_NUM_WORKERS, 15);
}

TEST(KT_Supervisor, DataIsCopiedUpToFortyEightBytes)
{
  KT_Supervisor locSupervisor("Copy", 1);
  unsigned char locData[49];
  for (int i = 0; i < 49; ++i)
    locData[i] = (unsigned char)(i + 1);
  {
    KT_Job locJob(&locSupervisor);
    ASSERT_TRUE(locJob.AddTask(&CopyOut, locData, 48));
    memset(locData, 0, 48);  // the caller's buffer is free at once
    locJob.WaitForCompletion();
  }
  for (int i = 0; i < 48; ++i)
    ASSERT_EQ(locSeen[i], i + 1) << i;

  KT_Job locJob(&locSupervisor);
  ZavAssertCatcher locCatcher;
  int locAllocated = KT_TaskPool::GetNumAllocated();
  EXPECT_FALSE(locJob.AddTask(&CopyOut, locData, 49));
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "aDataSize <= sizeof(task->myData)");
  EXPECT_EQ(locJob.GetPendingCount(), 0);
  EXPECT_EQ(KT_TaskPool::GetNumAllocated(), locAllocated);
}

TEST(KT_Job, WaitsForEveryTask)
{
  ResetCounters();
  KT_Supervisor locSupervisor("Wait", 4);
  KT_Job locJob(&locSupervisor);
  locJob.WaitForCompletion();  // nothing posted: returns at once
  for (int i = 0; i < 1000; ++i)
    ASSERT_TRUE(locJob.AddTask(&SlowCount, nullptr, 0));
  locJob.WaitForCompletion();
  EXPECT_EQ(locCalls.load(), 1000);
  EXPECT_EQ(locJob.GetPendingCount(), 0);
}

TEST(KT_Job, NullSupervisorAssertsAndRefusesTasks)
{
  ZavAssertCatcher locCatcher;
  KT_Job locJob(nullptr);
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "mySupervisor");
  EXPECT_FALSE(locJob.AddTask(&SlowCount, nullptr, 0));
}

TEST(KT_Supervisor, TasksQueuedBeforeDestructionStillRun)
{
  ResetCounters();
  KT_Supervisor* locSupervisor = new KT_Supervisor("Drain", 3);
  for (uint32_t i = 1; i <= 5000; ++i)
    ASSERT_TRUE(locSupervisor->AddTask(&AddValue, &i, sizeof(i)));
  delete locSupervisor;
  EXPECT_EQ(locCalls.load(), 5000);
  EXPECT_EQ(locSum.load(), 5000ull * 5001ull / 2);
  EXPECT_EQ(KT_Thread::GetNumThreads(), 0);
}

// Each task goes to one worker and tasks run in parallel: short tasks posted
// after a long one do not wait behind it while other workers are free, be the
// workers idle when the tasks come or busy until all of them are queued.
TEST(KT_Supervisor, ShortTasksPostedAfterALongOneFinishBeforeIt)
{
  enum class Workers
  {
    Idle,
    Asleep,
    Busy
  };
  const struct
  {
    Workers myWorkers;
    const char* myName;
  } locRows[] = {{Workers::Idle, "idle workers"}, {Workers::Asleep, "workers asleep"}, {Workers::Busy, "busy workers"}};
  for (const auto& locRow : locRows)
  {
    LongAndShort locRun;
    locRun.myNumShorts = 12;
    LongAndShort* locRunPointer = &locRun;
    KT_Supervisor locSupervisor("LongAndShort", 4);
    KT_Job locJob(&locSupervisor);
    if (locRow.myWorkers == Workers::Asleep)
      KT_ThreadingTools::Sleep(20);
    if (locRow.myWorkers == Workers::Busy)
    {
      for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(locJob.AddTask(&GateTask, &locRunPointer, sizeof(locRunPointer)));
      while (locRun.myGatesEntered.load() < 4)
        KT_ThreadingTools::Yield();
    }
    ASSERT_TRUE(locJob.AddTask(&LongTask, &locRunPointer, sizeof(locRunPointer)));
    for (int i = 0; i < locRun.myNumShorts; ++i)
      ASSERT_TRUE(locJob.AddTask(&ShortTask, &locRunPointer, sizeof(locRunPointer)));
    locRun.myGatesOpen = true;
    locJob.WaitForCompletion();
    EXPECT_EQ(locRun.myShortsDone.load(), 12) << locRow.myName;
    EXPECT_EQ(locRun.myShortsDoneWhenLongEnded.load(), 12) << locRow.myName;
  }
}

TEST(KT_TaskPool, RecordFiveHundredThirteenMakesANewBlock)
{
  // The pool is shared by the whole process, so count from what it holds now.
  std::vector<KT_Task*> locTasks;
  int locBlocks = KT_TaskPool::GetNumBlocks();
  int locAllocatedAtGrowth = -1;
  for (;;)
  {
    KT_Task* locTask = KT_TaskPool::Allocate();
    ASSERT_NE(locTask, nullptr);
    EXPECT_EQ((uintptr_t)locTask % 64, 0u);
    locTasks.push_back(locTask);
    if (KT_TaskPool::GetNumBlocks() != locBlocks)
    {
      locAllocatedAtGrowth = KT_TaskPool::GetNumAllocated();
      break;
    }
  }
  EXPECT_EQ(KT_TaskPool::GetNumBlocks(), locBlocks + 1);
  EXPECT_EQ(locAllocatedAtGrowth, KT_TASKPOOL_TASKS_PER_BLOCK * locBlocks + 1);

  // The new block's next records come in address order.
  KT_Task* locNext = KT_TaskPool::Allocate();
  EXPECT_EQ(locNext, locTasks.back() + 1);
  locTasks.push_back(locNext);
  for (KT_Task* locTask : locTasks)
    KT_TaskPool::Free(locTask);
  EXPECT_EQ(KT_TaskPool::GetNumAllocated(), locAllocatedAtGrowth - (int)locTasks.size() + 1);
}

TEST(KT_Supervisor, PostingDoesNotWaitForASuspendedWorker)
{
  ResetCounters();
  KT_Supervisor locSupervisor("Suspended", 1);
  KT_WorkerThread* locWorker = locSupervisor.GetWorker(0);
  WaitUntilNamed(locWorker);
  // Idle by now or soon: spinning or asleep on the queue, either way stopped here.
  ASSERT_EQ(locWorker->Suspend(), 0u);
  KT_Job locJob(&locSupervisor);
  for (uint32_t i = 1; i <= 100; ++i)
    ASSERT_TRUE(locJob.AddTask(&AddValue, &i, sizeof(i)));
  for (int i = 0; i < 200; ++i)
    KT_ThreadingTools::Sleep(0);
  EXPECT_EQ(locCalls.load(), 0) << "a suspended worker runs nothing";
  EXPECT_EQ(locWorker->Resume(), 1u);
  locJob.WaitForCompletion();
  EXPECT_EQ(locCalls.load(), 100);
  EXPECT_EQ(locSum.load(), 5050u);
}

namespace
{
  // A row task: writes the step's number into its row, now and then after a
  // pause, so that workers fall behind, idle, take batches and steal.
  struct RowTask
  {
    int* myRow;
    int myStep;
  };

  void WriteRow(void* someData)
  {
    RowTask locTask;
    memcpy(&locTask, someData, sizeof(locTask));
    if ((locTask.myStep + (int)((uintptr_t)locTask.myRow / sizeof(int))) % 97 == 0)
      for (int i = 0; i < 50; ++i)
        KT_ThreadingTools::Yield();
    *locTask.myRow = locTask.myStep;
  }

  // A poster's steps: each step posts a row task per row to a job of its
  // own, made anew on the stack, waits for it and counts the rows the wait
  // left unwritten.
  struct RowPoster
  {
    KT_Supervisor* mySupervisor = nullptr;
    int myNumRows = 0;
    int myNumSteps = 0;
    std::atomic<int> myMissedRows{0};
    std::atomic<int> myRefusedTasks{0};
    std::atomic<int> myFirstMissedStep{-1};

    void Run()
    {
      std::vector<int> locRows((size_t)myNumRows, -1);
      for (int locStep = 0; locStep < myNumSteps; ++locStep)
      {
        {
          KT_Job locJob(mySupervisor);
          for (int& locRow : locRows)
          {
            const RowTask locTask{&locRow, locStep};
            if (!locJob.AddTask(&WriteRow, &locTask, sizeof(locTask)))
              myRefusedTasks.fetch_add(1);
          }
          locJob.WaitForCompletion();
        }
        int locMissed = 0;
        for (int locRow : locRows)
          locMissed += locRow != locStep;
        if (locMissed)
        {
          int locNone = -1;
          myFirstMissedStep.compare_exchange_strong(locNone, locStep);
          myMissedRows.fetch_add(locMissed);
        }
      }
    }
  };
}

// Jobs made and waited for in quick succession by several threads at once,
// at the same stack addresses step after step: every task a job counted has
// run when its wait ends, whatever worker took it from the queue or a batch.
TEST(KT_Job, EveryRowOfEveryStepIsWrittenWhenTheWaitEnds)
{
  const struct
  {
    int myWorkers;
    int myPosters;
    int myRows;
    int mySteps;
  } locRows[] = {{8, 1, 513, 300}, {8, 3, 257, 200}, {3, 4, 64, 400}, {15, 2, 1025, 60}};
  for (const auto& locRow : locRows)
  {
    KT_Supervisor locSupervisor("Rows", locRow.myWorkers);
    std::vector<RowPoster> locPosters((size_t)locRow.myPosters);
    std::vector<std::thread> locThreads;
    for (RowPoster& locPoster : locPosters)
    {
      locPoster.mySupervisor = &locSupervisor;
      locPoster.myNumRows = locRow.myRows;
      locPoster.myNumSteps = locRow.mySteps;
      locThreads.emplace_back([&locPoster] { locPoster.Run(); });
    }
    for (std::thread& locThread : locThreads)
      locThread.join();
    for (const RowPoster& locPoster : locPosters)
    {
      EXPECT_EQ(locPoster.myRefusedTasks.load(), 0);
      EXPECT_EQ(locPoster.myMissedRows.load(), 0)
        << locRow.myWorkers << " workers, " << locRow.myPosters << " posters: first at step "
        << locPoster.myFirstMissedStep.load();
    }
  }
}

// Tasks posted in one go run once each on their own slice of the data (the
// sum of 1..n and the count show a lost, doubled or shifted slice), counted
// in the job until they have run; runs longer than one lock's worth and a
// data size that is not a power of two included. Bad arguments post nothing.
TEST(KT_Supervisor, TasksPostedAtOnceRunOnceEachOnTheirOwnData)
{
  struct Case
  {
    int myWorkers;
    int myCount;
  };
  const Case locCases[] = {{1, 1}, {3, 63}, {3, 64}, {4, 65}, {8, 1000}};
  for (const Case& locCase : locCases)
  {
    ResetCounters();
    KT_Supervisor locSupervisor("Many", locCase.myWorkers);
    // 12 bytes a task: the value in the middle, guards either side (and one
    // word more: the tasks' slices start 4 bytes in, so the last ends 4 past
    // the last guard).
    std::vector<uint32_t> locData(size_t(locCase.myCount) * 3 + 1);
    for (int i = 0; i < locCase.myCount; ++i)
      locData[3 * i] = 0xdeadbeefu, locData[3 * i + 1] = uint32_t(i + 1), locData[3 * i + 2] = 0xfeedfaceu;
    KT_Job locJob(&locSupervisor);
    const int locAllocated = KT_TaskPool::GetNumAllocated();
    // A task reads its value at its data's start: skip the first guard.
    EXPECT_EQ(locJob.AddTasks(&AddValue, reinterpret_cast<const uint8_t*>(locData.data()) + 4, 12, locCase.myCount),
              locCase.myCount);
    locJob.WaitForCompletion();
    EXPECT_EQ(locCalls.load(), locCase.myCount) << locCase.myCount;
    EXPECT_EQ(locSum.load(), uint64_t(locCase.myCount) * uint64_t(locCase.myCount + 1) / 2) << locCase.myCount;
    EXPECT_EQ(locJob.GetPendingCount(), 0);
    // The records go back to the pool once the workers have settled.
    for (int i = 0; i < 1000 && KT_TaskPool::GetNumAllocated() > locAllocated; ++i)
      KT_ThreadingTools::Sleep(1);
    EXPECT_EQ(KT_TaskPool::GetNumAllocated(), locAllocated) << locCase.myCount;
  }

  ResetCounters();
  KT_Supervisor locSupervisor("Refused", 2);
  KT_Job locJob(&locSupervisor);
  uint32_t locValue = 5;
  EXPECT_EQ(locJob.AddTasks(&AddValue, &locValue, 4, 0), 0);
  EXPECT_EQ(locJob.AddTasks(&AddValue, &locValue, 4, -3), 0);
  EXPECT_EQ(locJob.AddTasks(nullptr, &locValue, 4, 1), 0);
  EXPECT_EQ(locJob.AddTasks(&AddValue, nullptr, 4, 1), 0);
  {
    ZavAssertCatcher locCatcher;
    EXPECT_EQ(locJob.AddTasks(&CopyOut, &locValue, 49, 1), 0);
    EXPECT_EQ(locCatcher.Count(), 1);
  }
  EXPECT_EQ(locJob.GetPendingCount(), 0);
  locJob.WaitForCompletion();
  EXPECT_EQ(locCalls.load(), 0);
}

// A burst posted at once while every worker sleeps reaches all of them: each
// task holds its worker until every worker has one, so the burst finishes
// only if the wake-ups pass from worker to worker (the poster wakes one).
TEST(KT_Supervisor, ABurstPostedAtOnceWakesEverySleepingWorker)
{
  static std::atomic<int> locArrived{0};
  static std::atomic<int> locStuck{0};
  static std::atomic<int> locNeeded{0};
  struct Gate
  {
    static void Run(void*)
    {
      ++locArrived;
      const auto locGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (locArrived.load() < locNeeded.load())
      {
        if (std::chrono::steady_clock::now() > locGiveUp)
        {
          ++locStuck;
          return;
        }
        std::this_thread::yield();
      }
    }
  };
  constexpr int locWorkers = 6;
  KT_Supervisor locSupervisor("Burst", locWorkers);
  locArrived = 0;
  locStuck = 0;
  for (int r = 0; r < 10 && locStuck.load() == 0; ++r)
  {
    // Long enough for every worker to stop spinning and sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    locNeeded = (r + 1) * locWorkers;
    KT_Job locJob(&locSupervisor);
    ASSERT_EQ(locJob.AddTasks(&Gate::Run, nullptr, 0, locWorkers), locWorkers);
    locJob.WaitForCompletion();
  }
  EXPECT_EQ(locStuck.load(), 0);
  EXPECT_EQ(locArrived.load(), 10 * locWorkers);
}
