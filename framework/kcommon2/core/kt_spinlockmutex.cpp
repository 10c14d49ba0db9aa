/*
 * Takes the lock by swapping 1 into the lock word until the value swapped out is 0.
 */
#include "kt_spinlockmutex.h"

#include "kc_assert.h"
#include "kt_threadingtools.h"

KT_SpinLockMutex::KT_SpinLockMutex()
  : myLock(0)
  , myUseCount(0)
{
}

KT_SpinLockMutex::~KT_SpinLockMutex()
{
}

void KT_SpinLockMutex::Lock()
{
  // Counted before spinning so that waiters show too; TryLock counts only once it holds the lock.
  myUseCount.fetch_add(1, std::memory_order_relaxed);
  KT_ThreadingTools::SetWaitingForLock(true);
  while (myLock.exchange(1, std::memory_order_acquire) != 0)
  {
  }
  KT_ThreadingTools::SetWaitingForLock(false);
}

bool KT_SpinLockMutex::TryLock()
{
  if (myLock.exchange(1, std::memory_order_acquire) != 0)
    return false;
  myUseCount.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void KT_SpinLockMutex::Unlock()
{
  myLock.exchange(0, std::memory_order_release);
  // Lowered after the release, so the count can briefly read 1 with the lock already free.
  myUseCount.fetch_sub(1, std::memory_order_relaxed);
}

KT_SpinLock::~KT_SpinLock()
{
  KC_ASSERT(myLock == 0);
}
