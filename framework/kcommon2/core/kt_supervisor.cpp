#include "kt_supervisor.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kt_job.h"
#include "kt_threadingtools.h"
#include "os_sync.h"
#include "os_thread.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

KT_Supervisor* KT_Supervisor::ourDefaultInstance = nullptr;

namespace
{
  // The most keys a worker takes from the shared queue at once: the one it
  // runs and a batch behind it.
  constexpr int locMaxTake = KT_TASKBATCH_MAX_KEYS;
}

KT_WorkerThread::KT_WorkerThread()
  : mySupervisor(nullptr)
  , myStopAfterBatch(false)
  , myLastTakeFull(false)
  , myNumFreeRecords(0)
  , myDoneJob(nullptr)
  , myNumDone(0)
{
  myName[0] = 0;
}

KT_WorkerThread::~KT_WorkerThread()
{
}

// What the worker owes back: the records of tasks it has run and the finished
// count of the job it runs tasks of. Settling in batches keeps the pool's lock
// word and the job's counter from bouncing between processors on every task;
// everything is settled before the worker idles.
void KT_WorkerThread::Settle()
{
  if (myDoneJob && myNumDone)
    myDoneJob->myPendingCount.fetch_sub(myNumDone, std::memory_order_acq_rel);
  myDoneJob = nullptr;
  myNumDone = 0;
  KT_TaskPool::FreeMany(myFreeRecords, myNumFreeRecords);
  myNumFreeRecords = 0;
}

void KT_WorkerThread::Run()
{
  KC_ASSERT(mySupervisor);
  if (!mySupervisor)
    return;
  KT_ThreadingTools::SetThreadName(myName);
  OS_DisableCurrentThreadPriorityBoost();

  while (!IsStopping())
  {
    KT_Task* locTask = nullptr;
    bool locStop = false;
    if (!TakeNext(&locTask, &locStop))
    {
      KC_DEBUG("HYPERFATAL ULTRA (%u)! CompletionPort deleted while workers are active!!!", (unsigned)errno);
      Stop();
      break;
    }
    // The empty packet: the supervisor ends its workers, one packet each.
    if (locStop)
    {
      Stop();
      break;
    }
    KT_Job* locJob = locTask->myJob;
    locTask->myCallback(locTask->myData);

    // The job's count goes down only after the callback has returned.
    if (locJob)
    {
      if (locJob != myDoneJob && myNumDone)
      {
        myDoneJob->myPendingCount.fetch_sub(myNumDone, std::memory_order_acq_rel);
        myNumDone = 0;
      }
      myDoneJob = locJob;
      if (++myNumDone >= KT_TASKBATCH_MAX_KEYS)
      {
        locJob->myPendingCount.fetch_sub(myNumDone, std::memory_order_acq_rel);
        myNumDone = 0;
      }
    }
    myFreeRecords[myNumFreeRecords] = locTask;
    if (++myNumFreeRecords >= KT_TASKBATCH_MAX_KEYS)
    {
      KT_TaskPool::FreeMany(myFreeRecords, myNumFreeRecords);
      myNumFreeRecords = 0;
    }
  }
  Settle();
}

bool KT_WorkerThread::TakeNext(KT_Task** aTaskOut, bool* aStopOut)
{
  void* locKey = nullptr;
  if (ClaimFrom(myBatch, &locKey))
  {
    *aTaskOut = static_cast<KT_Task*>(locKey);
    return true;
  }
  if (myStopAfterBatch)
  {
    myStopAfterBatch = false;
    *aStopOut = true;
    return true;
  }

  // A share of what is queued; the tasks beyond the one run here go to the
  // batch, where idle workers can take them. Straight back to the queue only
  // after a full batch (a backlog): a worker that keeps up goes through the
  // wait, whose pauses let a few tasks gather instead of taking them one by
  // one from under the poster's hands.
  KT_Supervisor* locSupervisor = mySupervisor;
  OS_WorkQueue* locPort = locSupervisor->myCompletionPort;
  const int locDivisor = locSupervisor->myNumWorkersAskedFor;
  void* locKeys[locMaxTake];
  int locCount = 0;
  if (myLastTakeFull)
    locCount = OS_TakeWorkQueue(locPort, locKeys, locMaxTake, locDivisor, false);

  if (!locCount)
  {
    // Idle from here: settle first, so that no job waits on a worker that
    // waits itself. Counted as idle before looking at the others' batches:
    // a batch made from now on calls an idle worker over (KeepBatch), and the
    // wait below returns without a task to answer such a call.
    Settle();
    myLastTakeFull = false;
    locSupervisor->myNumIdleWorkers.fetch_add(1, std::memory_order_seq_cst);
    bool locStolen = false;
    while (!locCount)
    {
      locStolen = StealTask(aTaskOut);
      if (locStolen)
        break;
      locCount = OS_TakeWorkQueue(locPort, locKeys, locMaxTake, locDivisor, true);
      if (!locCount && !locPort)
        break;
    }
    locSupervisor->myNumIdleWorkers.fetch_sub(1, std::memory_order_seq_cst);
    if (locStolen)
    {
      // More left in the batches: call the next idle worker.
      if (locSupervisor->myNumBatches.load(std::memory_order_seq_cst) != 0 &&
          locSupervisor->myNumIdleWorkers.load(std::memory_order_seq_cst) != 0)
        OS_CallWorkQueueWaiter(locPort);
      return true;
    }
    if (!locCount)
      return false;
  }

  myLastTakeFull = locCount == locMaxTake;
  // The take never goes past an empty packet, so one can only come last.
  if (!locKeys[0])
  {
    *aStopOut = true;
    return true;
  }
  *aTaskOut = static_cast<KT_Task*>(locKeys[0]);
  int locRest = locCount - 1;
  if (locRest > 0 && !locKeys[locCount - 1])
  {
    myStopAfterBatch = true;
    --locRest;
  }
  if (locRest > 0)
    KeepBatch(locKeys + 1, locRest);
  return true;
}

bool KT_WorkerThread::ClaimFrom(KT_TaskBatch& aBatch, void** aKeyOut)
{
  bool locLast = false;
  if (!aBatch.Claim(aKeyOut, &locLast))
    return false;
  if (locLast)
    mySupervisor->myNumBatches.fetch_sub(1, std::memory_order_seq_cst);
  return true;
}

void KT_WorkerThread::KeepBatch(void* const* someKeys, int aCount)
{
  myBatch.Fill(someKeys, aCount);
  mySupervisor->myNumBatches.fetch_add(1, std::memory_order_seq_cst);
  // A worker that turned idle while the batch was made may have looked at the
  // batches before this one was there: it is called away from its wait to
  // look again. A worker that turns idle later sees the batch itself.
  KT_Supervisor* locSupervisor = mySupervisor;
  if (locSupervisor->myNumIdleWorkers.load(std::memory_order_seq_cst) != 0)
    OS_CallWorkQueueWaiter(locSupervisor->myCompletionPort);
}

bool KT_WorkerThread::StealTask(KT_Task** aTaskOut)
{
  KT_Supervisor* locSupervisor = mySupervisor;
  // Counted as idle before this look: a batch counted after it calls an idle
  // worker over.
  if (locSupervisor->myNumBatches.load(std::memory_order_seq_cst) == 0)
    return false;
  const int locCount = locSupervisor->myNumListedWorkers.load(std::memory_order_acquire);
  for (int i = 0; i < locCount; ++i)
  {
    KT_WorkerThread* locOther = locSupervisor->myWorkers[i];
    void* locKey = nullptr;
    if (locOther != this && ClaimFrom(locOther->myBatch, &locKey))
    {
      *aTaskOut = static_cast<KT_Task*>(locKey);
      return true;
    }
  }
  return false;
}

KT_Supervisor::KT_Supervisor(const char* aName, int aWorkerCount)
  : myCompletionPort(OS_CreateWorkQueue())
  , myNumWorkersAskedFor(1)
  , myNumListedWorkers(0)
  , myNumIdleWorkers(0)
  , myNumBatches(0)
{
  for (KT_WorkerThread*& locSlot : myWorkers)
    locSlot = nullptr;
  if (!myCompletionPort)
    KC_DEBUG("Error: %u", (unsigned)errno);
  KC_ASSERT(myCompletionPort);
  if (!myCompletionPort)
    return;

  int locCount = aWorkerCount;
  if (locCount <= 0)
    locCount = GetDefaultWorkerCount();
  else if (locCount > KT_SUPERVISOR_MAX_NUM_WORKERS)
  {
    KC_DEBUG("Supervisor \"%s\" asked for %d workers; it has room for %d", aName ? aName : "Task thread", locCount,
             KT_SUPERVISOR_MAX_NUM_WORKERS);
    locCount = KT_SUPERVISOR_MAX_NUM_WORKERS;
  }

  myNumWorkersAskedFor = locCount;
  int locListed = 0;
  for (int i = 0; i < locCount; ++i)
  {
    KT_WorkerThread* locWorker = new KT_WorkerThread;
    locWorker->mySupervisor = this;
    snprintf(locWorker->myName, sizeof(locWorker->myName), "%s %u", aName ? aName : "Task thread", (unsigned)i);
    if (!locWorker->Start())
    {
      KC_ERROR("Could not start worker \"%s\"", locWorker->myName);
      delete locWorker;
      continue;
    }
    myWorkers[locListed++] = locWorker;
    myNumListedWorkers.store(locListed, std::memory_order_release);
  }
}

KT_Supervisor::~KT_Supervisor()
{
  int locCount = GetNumWorkers();
  for (int i = 0; i < locCount; ++i)
    OS_PostWorkQueue(myCompletionPort, nullptr);
  KT_ThreadingTools::Sleep(1);
  // Workers look at one another's batches until they end: none is deleted
  // before each has taken its packet and ended (a worker still running after
  // a long wait is left to StopAndDelete, which reports it).
  for (int locRound = 0; locRound < 10000; ++locRound)
  {
    bool locRunning = false;
    for (int i = 0; i < locCount && !locRunning; ++i)
      locRunning = myWorkers[i]->IsRunning();
    if (!locRunning)
      break;
    KT_ThreadingTools::Sleep(locRound < 100 ? 0 : 1);
  }
  for (int i = 0; i < locCount; ++i)
  {
    myWorkers[i]->StopAndDelete();
    myWorkers[i] = nullptr;
  }
  OS_DestroyWorkQueue(myCompletionPort);
  myCompletionPort = nullptr;
}

bool KT_Supervisor::AddTask(KT_TaskCallback aCallback, const void* someData, uint32_t aDataSize, KT_Job* aJob)
{
  KT_Task* locTask = KT_TaskPool::Allocate();
  if (!locTask)
    return false;
  KC_ASSERT_TEXT(aDataSize <= sizeof(locTask->myData), "aDataSize <= sizeof(task->myData)");
  if (aDataSize > sizeof(locTask->myData) || !aCallback || !myCompletionPort)
  {
    KT_TaskPool::Free(locTask);
    return false;
  }
  if (aJob)
    aJob->myPendingCount.fetch_add(1, std::memory_order_acq_rel);
  if (aDataSize)
    memcpy(locTask->myData, someData, aDataSize);
  locTask->myCallback = aCallback;
  locTask->myJob = aJob;
  locTask->mySupervisor = this;
  if (!OS_PostWorkQueue(myCompletionPort, locTask))
  {
    KC_ERROR("Could not post a task to the supervisor");
    if (aJob)
      aJob->myPendingCount.fetch_sub(1, std::memory_order_acq_rel);
    KT_TaskPool::Free(locTask);
    return false;
  }
  return true;
}

int KT_Supervisor::AddTasks(KT_TaskCallback aCallback, const void* someData, uint32_t aDataSize, int aCount,
                           KT_Job* aJob)
{
  if (aCount <= 0 || !aCallback || !myCompletionPort || (aDataSize && !someData))
    return 0;
  KC_ASSERT_TEXT(aDataSize <= sizeof(KT_Task::myData), "aDataSize <= sizeof(task->myData)");
  if (aDataSize > sizeof(KT_Task::myData))
    return 0;
  // In runs of up to this many: the records are made, then queued together.
  constexpr int locRun = 64;
  const uint8_t* locData = static_cast<const uint8_t*>(someData);
  int locPosted = 0;
  while (locPosted < aCount)
  {
    void* locKeys[locRun];
    int locMade = 0;
    for (; locMade < locRun && locPosted + locMade < aCount; ++locMade)
    {
      KT_Task* locTask = KT_TaskPool::Allocate();
      if (!locTask)
        break;
      if (aDataSize)
        memcpy(locTask->myData, locData + size_t(locPosted + locMade) * aDataSize, aDataSize);
      locTask->myCallback = aCallback;
      locTask->myJob = aJob;
      locTask->mySupervisor = this;
      locKeys[locMade] = locTask;
    }
    if (locMade == 0)
      break;
    // Counted before a worker can run one.
    if (aJob)
      aJob->myPendingCount.fetch_add(locMade, std::memory_order_acq_rel);
    if (!OS_PostWorkQueueMany(myCompletionPort, locKeys, locMade))
    {
      KC_ERROR("Could not post %d tasks to the supervisor", locMade);
      if (aJob)
        aJob->myPendingCount.fetch_sub(locMade, std::memory_order_acq_rel);
      for (int i = 0; i < locMade; ++i)
        KT_TaskPool::Free(static_cast<KT_Task*>(locKeys[i]));
      break;
    }
    locPosted += locMade;
    if (locMade < locRun && locPosted < aCount)
      break;
  }
  return locPosted;
}

int KT_Supervisor::GetNumWorkers() const
{
  int locCount = 0;
  while (locCount < KT_SUPERVISOR_NUM_WORKER_SLOTS && myWorkers[locCount])
    ++locCount;
  return locCount;
}

KT_WorkerThread* KT_Supervisor::GetWorker(int anIndex) const
{
  if (anIndex < 0 || anIndex >= GetNumWorkers())
    return nullptr;
  return myWorkers[anIndex];
}

int KT_Supervisor::GetDefaultWorkerCount()
{
  return GetWorkerCountForProcessors(OS_GetNumProcessors());
}

int KT_Supervisor::GetWorkerCountForProcessors(int aProcessorCount)
{
  int locCount = aProcessorCount;
  if (locCount < 1)
    locCount = 1;
  if (locCount > KT_SUPERVISOR_MAX_NUM_WORKERS)
    locCount = KT_SUPERVISOR_MAX_NUM_WORKERS;
  return locCount;
}

void KT_Supervisor::CreateDefaultInstance(int aWorkerCount)
{
  KC_ASSERT(ourDefaultInstance == 0);
  if (ourDefaultInstance)
    return;
  ourDefaultInstance = new KT_Supervisor(nullptr, aWorkerCount);
}

void KT_Supervisor::DestroyDefaultInstance()
{
  delete ourDefaultInstance;
  ourDefaultInstance = nullptr;
}
