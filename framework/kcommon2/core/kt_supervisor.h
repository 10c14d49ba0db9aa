// The job supervisor: a fixed set of worker threads that take small tasks (a
// function and up to 48 bytes of copied data) from one shared queue, posted by
// any thread. Each task runs on one worker, tasks in parallel. The process has
// a default supervisor with one worker per processor; grouping tasks so that a
// poster can wait for them is KT_Job's.
#pragma once

#include "kt_taskbatch.h"
#include "kt_taskpool.h"
#include "kt_thread.h"

#include <atomic>
#include <cstdint>

struct OS_WorkQueue;
class KT_Supervisor;

// 16 slots, the list ending at the first empty one.
#define KT_SUPERVISOR_NUM_WORKER_SLOTS 16
#define KT_SUPERVISOR_MAX_NUM_WORKERS (KT_SUPERVISOR_NUM_WORKER_SLOTS - 1)

class KT_WorkerThread : public KT_Thread
{
public:
  KT_WorkerThread();
  void Run() override;
  ~KT_WorkerThread() override;

  KT_Supervisor* mySupervisor;
  char myName[256];

private:
  // The next task to run: from this worker's batch, the shared queue, or
  // another worker's batch, waiting when there is none. Sets *aStopOut for
  // the empty packet; false when the wait failed.
  bool TakeNext(KT_Task** aTaskOut, bool* aStopOut);
  // Runs the first of someKeys and offers the rest to the batch.
  void KeepBatch(void* const* someKeys, int aCount);
  bool StealTask(KT_Task** aTaskOut);
  // Claims from a batch, keeping the supervisor's count of batches that
  // hold tasks.
  bool ClaimFrom(KT_TaskBatch& aBatch, void** aKeyOut);
  // Before the worker idles: hands back what it owes (records, job counts).
  void Settle();

  // Tasks taken beyond the one running; other workers may take them.
  KT_TaskBatch myBatch;
  // The empty packet came with the last batch: stop once it is run.
  bool myStopAfterBatch;
  // The last take from the shared queue filled a whole batch.
  bool myLastTakeFull;
  KT_Task* myFreeRecords[KT_TASKBATCH_MAX_KEYS];
  int myNumFreeRecords;
  KT_Job* myDoneJob;
  int myNumDone;
};

class KT_Supervisor
{
public:
  // aWorkerCount 0 (or less) means one worker per processor; the count is
  // capped at KT_SUPERVISOR_MAX_NUM_WORKERS. Workers are named "%s %u" after
  // aName ("Task thread" when null) and their index.
  KT_Supervisor(const char* aName, int aWorkerCount);
  // Ends every worker once the tasks queued before have run. No task may be
  // posted while the supervisor is being destroyed.
  ~KT_Supervisor();

  KT_Supervisor(const KT_Supervisor&) = delete;
  KT_Supervisor& operator=(const KT_Supervisor&) = delete;

  // Copies aDataSize bytes (at most 48) and has a worker call aCallback on
  // the copy; counted in aJob when given. The caller's buffer may be reused at
  // once. False when the task could not be posted.
  bool AddTask(KT_TaskCallback aCallback, const void* someData, uint32_t aDataSize, KT_Job* aJob = nullptr);
  // Posts aCount tasks of aCallback in one go, task i on the aDataSize bytes
  // at someData + i * aDataSize; counted in aJob when given. The queue is
  // locked once and at most one idle worker is woken by the caller: the
  // workers that take the tasks wake the others. Returns the number posted,
  // the first ones of the list (fewer than aCount only when task records or
  // memory ran out).
  int AddTasks(KT_TaskCallback aCallback, const void* someData, uint32_t aDataSize, int aCount, KT_Job* aJob = nullptr);

  int GetNumWorkers() const;
  KT_WorkerThread* GetWorker(int anIndex) const;

  // The worker count that a count of 0 stands for: one per processor of
  // GetWorkerCountForProcessors, which keeps it within the worker table.
  static int GetDefaultWorkerCount();
  static int GetWorkerCountForProcessors(int aProcessorCount);

  // The process's supervisor; aWorkerCount as for the constructor (0: one
  // worker per processor).
  static void CreateDefaultInstance(int aWorkerCount = 0);
  static KT_Supervisor* GetDefaultInstance() { return ourDefaultInstance; }
  static void DestroyDefaultInstance();

private:
  friend class KT_WorkerThread;

  KT_WorkerThread* myWorkers[KT_SUPERVISOR_NUM_WORKER_SLOTS];
  OS_WorkQueue* myCompletionPort;
  // The workers asked for, fixed before the first starts: each takes about
  // this share of what is queued.
  int myNumWorkersAskedFor;
  // The workers listed so far; they look at one another's batches.
  std::atomic<int> myNumListedWorkers;
  // Workers that found nothing to run and look for work or wait for it. A
  // worker that makes a batch while this is not 0 calls one of them away
  // from its wait to take from the batch.
  alignas(64) std::atomic<int> myNumIdleWorkers;
  // Batches that may hold tasks: idle workers look at the batches only when
  // this is not 0.
  alignas(64) std::atomic<int> myNumBatches;

  static KT_Supervisor* ourDefaultInstance;
};
