// A group of tasks posted to one job supervisor, so that the poster can wait
// until every one of them has run. A job must outlive its tasks: its
// destructor waits for them.
#pragma once

#include "kt_taskpool.h"

#include <atomic>
#include <cstdint>

class KT_Supervisor;

class KT_Job
{
public:
  // Asserts when aSupervisor is null.
  explicit KT_Job(KT_Supervisor* aSupervisor);
  ~KT_Job();

  KT_Job(const KT_Job&) = delete;
  KT_Job& operator=(const KT_Job&) = delete;

  // Posts a task to the job's supervisor, counted in the job until it has run.
  bool AddTask(KT_TaskCallback aCallback, const void* someData, uint32_t aDataSize);
  // Posts aCount tasks at once (KT_Supervisor::AddTasks), each counted in the
  // job; the number posted.
  int AddTasks(KT_TaskCallback aCallback, const void* someData, uint32_t aDataSize, int aCount);
  // Returns when every task posted to the job has run, yielding meanwhile.
  void WaitForCompletion();

  int GetPendingCount() const { return myPendingCount.load(std::memory_order_acquire); }
  KT_Supervisor* GetSupervisor() const { return mySupervisor; }

private:
  friend class KT_Supervisor;
  friend class KT_WorkerThread;

  KT_Supervisor* mySupervisor;
  // On a line of its own: workers lower it while the poster polls it.
  alignas(64) std::atomic<int> myPendingCount;
};
