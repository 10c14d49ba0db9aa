#include "kt_thread.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_memory.h"
#include "kt_threadingtools.h"
#include "os_fpu.h"
#include "os_signals.h"
#include "os_thread.h"

#include <mutex>

int KT_Thread::ourNumThreads = 0;

namespace
{
  std::mutex locRegistryMutex;
  KT_Thread* locRegistry[KT_THREAD_MAX_NUM_THREADS];

  KT_Thread::WaitSleepFunction locWaitSleep = nullptr;

  bool locRegister(KT_Thread* aThread)
  {
    std::lock_guard<std::mutex> locLock(locRegistryMutex);
    KC_ASSERT(KT_Thread::ourNumThreads < 256);
    if (KT_Thread::ourNumThreads >= KT_THREAD_MAX_NUM_THREADS)
      return false;
    locRegistry[KT_Thread::ourNumThreads++] = aThread;
    return true;
  }

  void locUnregister(KT_Thread* aThread)
  {
    std::lock_guard<std::mutex> locLock(locRegistryMutex);
    for (int i = 0; i < KT_Thread::ourNumThreads; ++i)
    {
      if (locRegistry[i] == aThread)
      {
        // The last entry takes its place.
        locRegistry[i] = locRegistry[--KT_Thread::ourNumThreads];
        locRegistry[KT_Thread::ourNumThreads] = nullptr;
        return;
      }
    }
  }
}

KT_Thread::KT_Thread()
  : myStopFlag(true)
  , myThreadHandle(-1)
  , myThreadId(0)
{
}

KT_Thread::~KT_Thread()
{
  KC_ASSERT(myThreadHandle == -1);
}

bool KT_Thread::Start()
{
  myStopFlag.store(false, std::memory_order_release);
  // The layer stores the handle before the thread runs, so the procedure can
  // never mark the object as ended before the handle is there.
  if (!OS_StartThread(&KT_Thread::ThreadProc, this, &myThreadHandle))
  {
    KC_ERROR("Could not start a thread");
    return false;
  }
  return true;
}

void KT_Thread::ThreadProc(void* aThread)
{
  KT_Thread* locThread = static_cast<KT_Thread*>(aThread);

  // Records the top of this thread's stack for the temporary memory.
  KC_IsOnCurrentThreadStack(nullptr);
  // Faults on this thread, a stack overflow included, still reach the crash handler.
  OS_PrepareThreadCrashStack();
  KT_ThreadingTools::SetThreadName("Unnamed KT_Thread");
  OS_FpuSetWorkerThreadMode();

  bool locRegistered = locRegister(locThread);
  locThread->myThreadId.store(OS_GetCurrentThreadId(), std::memory_order_release);
  locThread->Run();

  if (locRegistered)
    locUnregister(locThread);
  OS_FpuMaskAllExceptions();
  OS_ReleaseThreadCrashStack();
  KT_ThreadingTools::ReleaseThreadIndex();
  // The last touch of the object: from here on its owner may delete it.
  locThread->myThreadHandle.store(-1, std::memory_order_release);
}

void KT_Thread::StopAndDelete()
{
  Stop();
  for (int locRound = 0; myThreadHandle.load(std::memory_order_acquire) != -1; ++locRound)
  {
    if (locRound == 10000)
    {
      KC_ERROR("Deadlock in StopAndDelete");
      KT_ThreadingTools::PrintAllThreads(true, nullptr, 0);
      KC_ASSERT(0 && "Stuck in KC_Thread::StopAndDelete");
      // Only reached past an ignored assertion: the object still runs and must live on.
      return;
    }
    int locMilliseconds = locRound < 100 ? 0 : 1;
    if (locWaitSleep)
      locWaitSleep(locMilliseconds);
    else
      KT_ThreadingTools::Sleep(locMilliseconds);
  }
  delete this;
}

uint32_t KT_Thread::Suspend()
{
  for (;;)
  {
    intptr_t locHandle = myThreadHandle.load(std::memory_order_acquire);
    if (locHandle == -1)
      return OS_SUSPEND_FAILED;
    uint32_t locPrevious = OS_SuspendThread(locHandle);
    if (locPrevious != OS_SUSPEND_FAILED)
      return locPrevious;
    KT_ThreadingTools::Yield();
  }
}

uint32_t KT_Thread::Resume()
{
  intptr_t locHandle = myThreadHandle.load(std::memory_order_acquire);
  if (locHandle == -1)
    return OS_SUSPEND_FAILED;
  return OS_ResumeThread(locHandle);
}

void KT_Thread::SuspendAllExcept(uint32_t aThreadId)
{
  std::lock_guard<std::mutex> locLock(locRegistryMutex);
  for (int i = 0; i < ourNumThreads; ++i)
  {
    KT_Thread* locThread = locRegistry[i];
    if (locThread->GetThreadId() != aThreadId)
      OS_SuspendThread(locThread->myThreadHandle.load(std::memory_order_acquire));
  }
}

int KT_Thread::GetNumThreads()
{
  std::lock_guard<std::mutex> locLock(locRegistryMutex);
  return ourNumThreads;
}

void KT_Thread::SetWaitSleepFunction(WaitSleepFunction aFunction)
{
  locWaitSleep = aFunction;
}
