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
  myNumLocks.fetch_add(1, std::memory_order_relaxed);
}

bool KT_Mutex::TryLock()
{
  if (!myCriticalSection.try_lock())
    return false;
  myNumLocks.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void KT_Mutex::Unlock()
{
  KC_ASSERT(myNumLocks > 0);
  if (myNumLocks.load(std::memory_order_relaxed) <= 0)
    return;
  myNumLocks.fetch_sub(1, std::memory_order_relaxed);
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
