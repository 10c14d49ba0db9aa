// The job supervisor: a fixed set of worker threads that take small tasks (a
// function and up to 48 bytes of copied data) from one shared queue, posted by
// any thread. The process has a default supervisor with one worker per
// processor; grouping tasks so that a poster can wait for them is KT_Job's.
#pragma once

#include "kt_taskpool.h"
#include "kt_thread.h"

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

  int GetNumWorkers() const;
  KT_WorkerThread* GetWorker(int anIndex) const;

  // The worker count that a count of 0 stands for: one per processor of
  // GetWorkerCountForProcessors, which keeps it within the worker table.
  static int GetDefaultWorkerCount();
  static int GetWorkerCountForProcessors(int aProcessorCount);

  static void CreateDefaultInstance();
  static KT_Supervisor* GetDefaultInstance() { return ourDefaultInstance; }
  static void DestroyDefaultInstance();

private:
  friend class KT_WorkerThread;

  KT_WorkerThread* myWorkers[KT_SUPERVISOR_NUM_WORKER_SLOTS];
  OS_WorkQueue* myCompletionPort;
  // The workers asked for, fixed before the first starts: each takes about
  // this share of what is queued.
  int myNumWorkersAskedFor;

  static KT_Supervisor* ourDefaultInstance;
};
