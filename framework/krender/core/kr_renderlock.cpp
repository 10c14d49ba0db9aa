/*
 * Two process-wide mutexes, each paired with a per-thread count of nested holds. A guard locks its
 * mutex when the thread's count leaves zero and unlocks it when the count returns there. The full
 * and try guards of the render lock share one count, so they nest in each other freely.
 */
#include "kr_renderlock.h"

#include "kc_assert.h"
#include "kt_mutex.h"

#include <atomic>

namespace
{
  // Created on first use, so guards work during static initialisation too.
  KT_Mutex& locRenderMutex()
  {
    static KT_Mutex locInstance;
    return locInstance;
  }

  KT_Mutex& locLoadMutex()
  {
    static KT_Mutex locInstance;
    return locInstance;
  }

  thread_local int locThreadLocalRecursionCount = 0;
  thread_local int locLoadThreadLocalRecursionCount = 0;

  std::atomic<KR_LockWaiter> locWaiter{nullptr};

  // Takes the render lock's aMutex, through the waiter while another thread
  // holds it.
  void locTake(KT_Mutex& aMutex)
  {
    if (aMutex.TryLock())
      return;
    const KR_LockWaiter locCurrent = locWaiter.load();
    // True means the lambda's TryLock succeeded and this thread owns the mutex already, so Lock
    // must not follow.
    if (locCurrent && locCurrent([&aMutex]() { return aMutex.TryLock(); }))
      return;
    aMutex.Lock();
  }
}

void KR_RenderLock::SetContendedWaiter(KR_LockWaiter aWaiter)
{
  locWaiter.store(aWaiter);
}

KR_RenderLock::KR_RenderLock()
{
  if (locThreadLocalRecursionCount <= 0)
  {
    locTake(locRenderMutex());
    locThreadLocalRecursionCount = 1;
    // Taking the render lock while holding the load lock reverses the lock order and could
    // deadlock with a thread that nests them correctly.
    KC_ASSERT(locLoadThreadLocalRecursionCount == 0);
  }
  else
  {
    ++locThreadLocalRecursionCount;
  }
}

KR_RenderLock::~KR_RenderLock()
{
  // Three nested guards count down 2, 1, 0, and only the last one unlocks.
  if (--locThreadLocalRecursionCount == 0)
    locRenderMutex().Unlock();
}

int KR_RenderLock::GetThreadRecursionCount()
{
  return locThreadLocalRecursionCount;
}

int KR_RenderLock::ReleaseAllHolds()
{
  const int locCount = locThreadLocalRecursionCount;
  if (locCount > 0)
  {
    // Guards still in scope will count down later, so RestoreHolds must run before they are
    // destroyed or the count drops below zero.
    locThreadLocalRecursionCount = 0;
    locRenderMutex().Unlock();
  }
  return locCount;
}

void KR_RenderLock::RestoreHolds(int aCount)
{
  if (aCount <= 0 || locThreadLocalRecursionCount > 0)
    return;
  // One lock serves all restored holds: with aCount 3, the mutex is taken once and three guard
  // destructors release it.
  locTake(locRenderMutex());
  locThreadLocalRecursionCount = aCount;
  KC_ASSERT(locLoadThreadLocalRecursionCount == 0);
}

KR_RenderTryLock::KR_RenderTryLock() : myLockedFlag(false)
{
  if (locThreadLocalRecursionCount > 0)
  {
    ++locThreadLocalRecursionCount;
    myLockedFlag = true;
    return;
  }
  if (!locRenderMutex().TryLock())
    return;
  locThreadLocalRecursionCount = 1;
  myLockedFlag = true;
  KC_ASSERT(locLoadThreadLocalRecursionCount == 0);
}

KR_RenderTryLock::~KR_RenderTryLock()
{
  // A failed try added nothing to the count, so it must not subtract.
  if (!myLockedFlag)
    return;
  if (--locThreadLocalRecursionCount == 0)
    locRenderMutex().Unlock();
}

KR_LoadLock::KR_LoadLock()
{
  if (locLoadThreadLocalRecursionCount <= 0)
  {
    locLoadMutex().Lock();
    locLoadThreadLocalRecursionCount = 1;
  }
  else
  {
    ++locLoadThreadLocalRecursionCount;
  }
}

KR_LoadLock::~KR_LoadLock()
{
  if (--locLoadThreadLocalRecursionCount == 0)
    locLoadMutex().Unlock();
}

int KR_LoadLock::GetThreadRecursionCount()
{
  return locLoadThreadLocalRecursionCount;
}
