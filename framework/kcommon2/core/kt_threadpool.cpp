#include "kt_threadpool.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kt_mutex.h"
#include "kt_threadingtools.h"
#include "os_thread.h"

#include <cstdio>

KT_ThreadPool* KT_ThreadPool::ourDefaultInstance = nullptr;

namespace
{
  // One lock for every pool's bookkeeping.
  KT_Mutex& locPoolMutex()
  {
    static KT_Mutex locMutex;
    return locMutex;
  }
}

KT_PooledThread::KT_PooledThread()
  : myCallback(nullptr)
  , myData(nullptr)
  , myPool(nullptr)
  , mySemaphore(0, 1)
{
  myName[0] = 0;
}

KT_PooledThread::~KT_PooledThread()
{
}

void KT_PooledThread::Run()
{
  KT_ThreadingTools::SetThreadName(myName);
  while (!IsStopping())
  {
    KT_PooledThreadCallback locCallback = myCallback.load(std::memory_order_acquire);
    if (locCallback)
    {
      locCallback(this, myData);
      // The callback may have changed the priority.
      OS_SetCurrentThreadPriorityNormal();
      myCallback.store(nullptr, std::memory_order_release);
    }
    if (IsStopping())
      break;
    mySemaphore.Wait();
  }
}

KT_ThreadPool::KT_ThreadPool()
{
  KT_MutexLock locLock(locPoolMutex());
  myThreads.Init(16, 16, true);
}

KT_ThreadPool::~KT_ThreadPool()
{
  KT_MutexLock locLock(locPoolMutex());
  for (KT_PooledThread* locThread : myThreads)
  {
    for (;;)
    {
      uint32_t locPrevious = locThread->Resume();
      if (locPrevious == OS_SUSPEND_FAILED || locPrevious <= 1)
        break;
    }
  }
  for (KT_PooledThread* locThread : myThreads)
    locThread->Stop();
  for (KT_PooledThread* locThread : myThreads)
    locThread->mySemaphore.Release();
  for (KT_PooledThread* locThread : myThreads)
    locThread->StopAndDelete();
  myThreads.RemoveAll();
}

bool KT_ThreadPool::Run(KT_PooledThreadCallback aCallback, void* someData)
{
  KC_ASSERT(aCallback);
  if (!aCallback)
    return false;
  KT_MutexLock locLock(locPoolMutex());
  for (KT_PooledThread* locThread : myThreads)
  {
    if (locThread->IsIdle())
    {
      locThread->myPool = this;
      locThread->myData = someData;
      locThread->myCallback.store(aCallback, std::memory_order_release);
      locThread->mySemaphore.Release();
      return true;
    }
  }

  KT_PooledThread* locThread = new KT_PooledThread;
  locThread->myPool = this;
  locThread->myData = someData;
  locThread->myCallback.store(aCallback, std::memory_order_release);
  snprintf(locThread->myName, sizeof(locThread->myName), "KT_PooledThread%d", myThreads.Count());
  if (!locThread->Start())
  {
    KC_ERROR("Could not start pooled thread \"%s\"", locThread->myName);
    delete locThread;
    return false;
  }
  if (!myThreads.Add(locThread))
  {
    // Not listed, it would never be ended: end it once the callback is done.
    KC_ERROR("Could not list pooled thread \"%s\"", locThread->myName);
    locThread->StopAndDelete();
    return false;
  }
  return true;
}

int KT_ThreadPool::GetNumThreads() const
{
  KT_MutexLock locLock(locPoolMutex());
  return myThreads.Count();
}

void KT_ThreadPool::CreateDefaultInstance()
{
  KC_ASSERT(ourDefaultInstance == 0);
  if (ourDefaultInstance)
    return;
  ourDefaultInstance = new KT_ThreadPool;
}

void KT_ThreadPool::DestroyDefaultInstance()
{
  delete ourDefaultInstance;
  ourDefaultInstance = nullptr;
}
