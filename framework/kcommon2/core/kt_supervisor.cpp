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

KT_WorkerThread::KT_WorkerThread()
  : mySupervisor(nullptr)
{
  myName[0] = 0;
}

KT_WorkerThread::~KT_WorkerThread()
{
}

void KT_WorkerThread::Run()
{
  KC_ASSERT(mySupervisor);
  if (!mySupervisor)
    return;
  KT_ThreadingTools::SetThreadName(myName);
  OS_DisableCurrentThreadPriorityBoost();

  // What the worker owes back: the records of tasks it has run and the
  // finished count of the job it runs tasks of. Settling in batches keeps the
  // pool's lock word and the job's counter from bouncing between processors
  // on every task; everything is settled before the worker waits.
  constexpr int locSettleBatch = 16;
  KT_Task* locFree[locSettleBatch];
  int locNumFree = 0;
  KT_Job* locDoneJob = nullptr;
  int locNumDone = 0;

  auto locSettleRecords = [&] {
    KT_TaskPool::FreeMany(locFree, locNumFree);
    locNumFree = 0;
  };
  auto locSettleJob = [&] {
    if (locDoneJob && locNumDone)
      locDoneJob->myPendingCount.fetch_sub(locNumDone, std::memory_order_acq_rel);
    locDoneJob = nullptr;
    locNumDone = 0;
  };

  // A worker takes its share of what is queued, at most a settling batch.
  OS_WorkQueue* locPort = mySupervisor->myCompletionPort;
  int locShareDivisor = mySupervisor->myNumWorkersAskedFor;
  void* locKeys[locSettleBatch];
  int locNumKeys = 0;
  while (!IsStopping())
  {
    // Straight back to the queue only after a full batch (a backlog): a
    // worker that keeps up pauses first and lets a few tasks gather instead
    // of taking them one by one from under the poster's hands.
    if (locNumKeys == locSettleBatch)
      locNumKeys = OS_TakeWorkQueue(locPort, locKeys, locSettleBatch, locShareDivisor, false);
    else
      locNumKeys = 0;
    if (!locNumKeys)
    {
      locSettleJob();
      locSettleRecords();
      locNumKeys = OS_TakeWorkQueue(locPort, locKeys, locSettleBatch, locShareDivisor, true);
      if (!locNumKeys)
      {
        KC_DEBUG("HYPERFATAL ULTRA (%u)! CompletionPort deleted while workers are active!!!", (unsigned)errno);
        Stop();
        break;
      }
    }
    for (int i = 0; i < locNumKeys; ++i)
    {
      // The empty packet: the supervisor ends its workers. A batch never
      // goes past one, so each worker gets its own.
      if (!locKeys[i])
      {
        Stop();
        break;
      }
      KT_Task* locTask = static_cast<KT_Task*>(locKeys[i]);
      KT_Job* locJob = locTask->myJob;
      locTask->myCallback(locTask->myData);

      // The job's count goes down only after the callback has returned.
      if (locJob)
      {
        if (locJob != locDoneJob)
          locSettleJob();
        locDoneJob = locJob;
        if (++locNumDone >= locSettleBatch)
          locSettleJob();
      }
      locFree[locNumFree] = locTask;
      if (++locNumFree >= locSettleBatch)
        locSettleRecords();
    }
  }
  locSettleJob();
  locSettleRecords();
}

KT_Supervisor::KT_Supervisor(const char* aName, int aWorkerCount)
  : myCompletionPort(OS_CreateWorkQueue())
  , myNumWorkersAskedFor(1)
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
  }
}

KT_Supervisor::~KT_Supervisor()
{
  int locCount = GetNumWorkers();
  for (int i = 0; i < locCount; ++i)
    OS_PostWorkQueue(myCompletionPort, nullptr);
  KT_ThreadingTools::Sleep(1);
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

void KT_Supervisor::CreateDefaultInstance()
{
  KC_ASSERT(ourDefaultInstance == 0);
  if (ourDefaultInstance)
    return;
  ourDefaultInstance = new KT_Supervisor(nullptr, 0);
}

void KT_Supervisor::DestroyDefaultInstance()
{
  delete ourDefaultInstance;
  ourDefaultInstance = nullptr;
}
