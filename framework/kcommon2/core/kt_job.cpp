/*
 * Posts tasks with this job attached and waits by polling a count that the supervisor raises
 * before queueing and workers lower after callbacks return.
 */
#include "kt_job.h"

#include "kc_assert.h"
#include "kt_supervisor.h"
#include "kt_threadingtools.h"

KT_Job::KT_Job(KT_Supervisor* aSupervisor)
  : mySupervisor(aSupervisor)
  , myPendingCount(0)
{
  KC_ASSERT(mySupervisor);
}

KT_Job::~KT_Job()
{
  WaitForCompletion();
}

bool KT_Job::AddTask(KT_TaskCallback aCallback, const void* someData, uint32_t aDataSize)
{
  if (!mySupervisor)
    return false;
  return mySupervisor->AddTask(aCallback, someData, aDataSize, this);
}

int KT_Job::AddTasks(KT_TaskCallback aCallback, const void* someData, uint32_t aDataSize, int aCount)
{
  if (!mySupervisor)
    return 0;
  return mySupervisor->AddTasks(aCallback, someData, aDataSize, aCount, this);
}

void KT_Job::WaitForCompletion()
{
  // Never ends when called from one of the job's own tasks, which stays counted until its callback
  // returns.
  while (myPendingCount.load(std::memory_order_acquire) != 0)
    KT_ThreadingTools::Sleep(0);
}
