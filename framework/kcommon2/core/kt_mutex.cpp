#include "kt_mutex.h"

#include "kc_assert.h"
#include "kt_threadingtools.h"
#include "os_thread.h"

KT_Mutex::KT_Mutex(int aSpinCount)
  : mySpinCount(aSpinCount > 0 ? aSpinCount : 0)
  , myNumLocks(0)
{
}

KT_Mutex::~KT_Mutex()
{
}

namespace
{
  // Only the owner changes the count, and only while it holds the lock, so a
  // plain read and write do: an atomic read-modify-write would add a locked
  // bus operation to every lock and unlock. Others only read it.
  void locAddLock(std::atomic<int>& aCount, int aDelta)
  {
    aCount.store(aCount.load(std::memory_order_relaxed) + aDelta, std::memory_order_relaxed);
  }
}

void KT_Mutex::Lock()
{
  bool locEntered = myCriticalSection.try_lock();
  for (int i = 0; !locEntered && i < mySpinCount; ++i)
  {
    OS_CpuPause();
    locEntered = myCriticalSection.try_lock();
  }
  if (!locEntered)
  {
    KT_ThreadingTools::SetWaitingForLock(true);
    myCriticalSection.lock();
    KT_ThreadingTools::SetWaitingForLock(false);
  }
  locAddLock(myNumLocks, 1);
}

bool KT_Mutex::TryLock()
{
  if (!myCriticalSection.try_lock())
    return false;
  locAddLock(myNumLocks, 1);
  return true;
}

void KT_Mutex::Unlock()
{
  KC_ASSERT(myNumLocks > 0);
  if (myNumLocks.load(std::memory_order_relaxed) <= 0)
    return;
  locAddLock(myNumLocks, -1);
  myCriticalSection.unlock();
}

KT_MutexLock::KT_MutexLock(KT_Mutex* aMutex)
  : myMutex(aMutex)
{
  KC_ASSERT(myMutex);
  if (myMutex)
    myMutex->Lock();
}

KT_MutexLock::~KT_MutexLock()
{
  if (myMutex)
  {
    myMutex->Unlock();
    myMutex = nullptr;
  }
}
