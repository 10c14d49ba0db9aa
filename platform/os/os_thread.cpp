/*
 * Keeps one heap record per started thread in a locked registry and runs the thread's life around
 * it. OS_StartThread creates and registers the record, and the new thread itself removes and frees
 * it when its procedure returns. A handle is just the record's address, so suspend and resume look
 * it up in the registry before they touch it. They then pair a signal with two semaphores, each
 * post being consumed by exactly one wait. The other functions work on the calling thread or on a
 * kernel thread id and need no record.
 */
#include "os_thread.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_set>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

// Suspension works by signal: the suspending thread raises the suspend count
// and, going from 0 to 1, sends the suspend signal; the target's handler
// reports that it has stopped and waits in sigsuspend until the count is back
// at 0 and the resume signal arrives. The resume signal is blocked inside the
// handler except while it waits, so a resume can never slip in between the
// count test and the wait.

struct OS_ThreadRecord
{
  OS_ThreadProc myProc = nullptr;
  void* myArgument = nullptr;
  pthread_t myPthread = {};
  // Stays 0 until the new thread runs. OS_GetThreadInfo refuses id 0, so a record in that state is
  // not matched.
  std::atomic<uint32_t> myThreadId{0};
  // Changed only under locRegistryMutex, but read by the signal handler, which cannot take the
  // lock; hence atomic.
  std::atomic<uint32_t> mySuspendCount{0};
  std::atomic<bool> myPriorityBoostDisabled{false};
  sem_t myStoppedSem;   // posted by the thread when it has stopped in the handler
  sem_t myRunningSem;   // posted by the thread when it leaves the handler
};

namespace
{
  // The records of running threads; guards every suspend and resume, so that a
  // thread cannot end (and free its record) while it is being suspended.
  std::mutex locRegistryMutex;
  // Created together with the signal handlers, so it is null until the first start, suspend or
  // resume.
  std::unordered_set<OS_ThreadRecord*>* locRegistry = nullptr;

  // Lets the suspend handler find its own record. It is null in threads that were not started
  // here, and the handler then returns at once.
  thread_local OS_ThreadRecord* locCurrentRecord = nullptr;

  int locSuspendSignal = 0;
  int locResumeSignal = 0;
  std::once_flag locSignalsOnce;

  uint32_t locGetTid()
  {
    return (uint32_t)syscall(SYS_gettid);
  }

  // A handled signal can end sem_wait early. Returning then would leave a post unconsumed and make
  // a later wait pass too soon.
  void locWaitSem(sem_t* aSem)
  {
    while (sem_wait(aSem) != 0 && errno == EINTR)
    {
    }
  }

  void locSuspendHandler(int, siginfo_t*, void*)
  {
    // The handler may run between a failed call and that code's look at errno, so the old value is
    // put back at the end.
    int locSavedErrno = errno;
    OS_ThreadRecord* locRecord = locCurrentRecord;
    if (locRecord)
    {
      sigset_t locWaitMask;
      // The mask in force here already blocks the resume signal through sa_mask. The copy opens
      // just that signal, and sigsuspend swaps it in and starts waiting in one atomic step.
      sigprocmask(SIG_BLOCK, nullptr, &locWaitMask);
      sigdelset(&locWaitMask, locResumeSignal);
      // Releases the suspender. sem_post may be called from a signal handler, which is not true of
      // mutexes or condition variables.
      sem_post(&locRecord->myStoppedSem);
      // Other signals can also end sigsuspend, so the count decides and not the wake-up itself.
      while (locRecord->mySuspendCount.load(std::memory_order_acquire) > 0)
        sigsuspend(&locWaitMask);
      sem_post(&locRecord->myRunningSem);
    }
    errno = locSavedErrno;
  }

  void locResumeHandler(int, siginfo_t*, void*)
  {
    // Only wakes sigsuspend in the suspend handler.
  }

  void locInstall(int aSignal, void (*aHandler)(int, siginfo_t*, void*), int aBlockedSignal)
  {
    struct sigaction locAction;
    memset(&locAction, 0, sizeof(locAction));
    locAction.sa_sigaction = aHandler;
    locAction.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&locAction.sa_mask);
    if (aBlockedSignal)
      sigaddset(&locAction.sa_mask, aBlockedSignal);
    sigaction(aSignal, &locAction, nullptr);
  }

  void locInstallSignals()
  {
    std::call_once(locSignalsOnce, [] {
      // SIGRTMIN + 4 is the stack walker's request signal.
      locSuspendSignal = SIGRTMIN + 8;
      locResumeSignal = SIGRTMIN + 9;
      locInstall(locSuspendSignal, &locSuspendHandler, locResumeSignal);
      locInstall(locResumeSignal, &locResumeHandler, 0);
      locRegistry = new std::unordered_set<OS_ThreadRecord*>();
    });
  }

  // Call with locRegistryMutex held. Only the address is compared, so a handle whose record is
  // already freed can be passed without reading it.
  bool locIsLive(OS_ThreadRecord* aRecord)
  {
    return locRegistry && locRegistry->count(aRecord) != 0;
  }

  void* locThreadMain(void* anArgument)
  {
    OS_ThreadRecord* locRecord = static_cast<OS_ThreadRecord*>(anArgument);
    // The id and the record pointer have to be in place before the signal is unblocked below,
    // because the handler relies on locCurrentRecord.
    locRecord->myThreadId.store(locGetTid(), std::memory_order_release);
    locCurrentRecord = locRecord;

    // The suspend signal was blocked by the starter; from here on it can be handled.
    sigset_t locSet;
    sigemptyset(&locSet);
    sigaddset(&locSet, locSuspendSignal);
    pthread_sigmask(SIG_UNBLOCK, &locSet, nullptr);

    locRecord->myProc(locRecord->myArgument);

    {
      // Waits for a suspend or resume in progress. After the erase no call can find the record, so
      // this thread alone may free it.
      std::lock_guard<std::mutex> locLock(locRegistryMutex);
      locRegistry->erase(locRecord);
    }
    // Blocked before the teardown so that the handler cannot run on destroyed semaphores.
    pthread_sigmask(SIG_BLOCK, &locSet, nullptr);
    locCurrentRecord = nullptr;
    sem_destroy(&locRecord->myStoppedSem);
    sem_destroy(&locRecord->myRunningSem);
    delete locRecord;
    return nullptr;
  }
}

bool OS_StartThread(OS_ThreadProc aProc, void* anArgument, std::atomic<OS_ThreadHandle>* aHandleOut)
{
  locInstallSignals();

  OS_ThreadRecord* locRecord = new OS_ThreadRecord;
  locRecord->myProc = aProc;
  locRecord->myArgument = anArgument;
  sem_init(&locRecord->myStoppedSem, 0, 0);
  sem_init(&locRecord->myRunningSem, 0, 0);

  pthread_attr_t locAttr;
  pthread_attr_init(&locAttr);
  pthread_attr_setdetachstate(&locAttr, PTHREAD_CREATE_DETACHED);

  // The new thread starts with the suspend signal blocked until it knows its record.
  sigset_t locSet, locOld;
  sigemptyset(&locSet);
  sigaddset(&locSet, locSuspendSignal);
  pthread_sigmask(SIG_BLOCK, &locSet, &locOld);

  int locResult;
  {
    // The lock spans pthread_create so that nobody signals the thread before myPthread is filled
    // in. A thread that finishes at once also has to wait for the lock before it can free the
    // record being written here.
    std::lock_guard<std::mutex> locLock(locRegistryMutex);
    locRegistry->insert(locRecord);
    aHandleOut->store((OS_ThreadHandle)locRecord, std::memory_order_release);
    locResult = pthread_create(&locRecord->myPthread, &locAttr, &locThreadMain, locRecord);
    if (locResult != 0)
    {
      locRegistry->erase(locRecord);
      aHandleOut->store(OS_INVALID_THREAD_HANDLE, std::memory_order_release);
    }
  }
  // The new thread has inherited the blocked mask by now; the caller gets its own mask back.
  pthread_sigmask(SIG_SETMASK, &locOld, nullptr);
  pthread_attr_destroy(&locAttr);

  if (locResult != 0)
  {
    // No thread exists to free the record, so the starter does it.
    sem_destroy(&locRecord->myStoppedSem);
    sem_destroy(&locRecord->myRunningSem);
    delete locRecord;
    return false;
  }
  return true;
}

uint32_t OS_GetCurrentThreadId()
{
  // Cached per thread to save the system call; 0 means not fetched yet.
  static thread_local uint32_t locId = 0;
  if (!locId)
    locId = locGetTid();
  return locId;
}

void OS_Sleep(int aMilliseconds)
{
  if (aMilliseconds <= 0)
  {
    sched_yield();
    return;
  }
  struct timespec locLeft;
  locLeft.tv_sec = aMilliseconds / 1000;
  // 1500 ms becomes 1 s and 500000000 ns, as tv_nsec has to stay below one second.
  locLeft.tv_nsec = (long)(aMilliseconds % 1000) * 1000000L;
  // nanosleep writes the remaining time back, so an interrupted sleep continues and does not start
  // over.
  while (nanosleep(&locLeft, &locLeft) != 0 && errno == EINTR)
  {
  }
}

void OS_YieldThread()
{
  sched_yield();
}

void OS_CpuPause()
{
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}

void OS_SetCurrentThreadName(const char* aName)
{
  // The kernel keeps 15 characters.
  char locShort[16];
  snprintf(locShort, sizeof(locShort), "%s", aName ? aName : "");
  pthread_setname_np(pthread_self(), locShort);
}

uint32_t OS_SuspendThread(OS_ThreadHandle aHandle)
{
  if (aHandle == OS_INVALID_THREAD_HANDLE || aHandle == 0)
    return OS_SUSPEND_FAILED;
  locInstallSignals();
  OS_ThreadRecord* locRecord = reinterpret_cast<OS_ThreadRecord*>(aHandle);

  // Holding the lock also means that the target cannot own it while it is stopped, which would
  // block the later resume.
  std::unique_lock<std::mutex> locLock(locRegistryMutex);
  if (!locIsLive(locRecord))
    return OS_SUSPEND_FAILED;
  // The count goes up before the signal is sent, since the handler leaves at once when it reads 0.
  uint32_t locPrevious = locRecord->mySuspendCount.fetch_add(1, std::memory_order_acq_rel);
  // The thread is stopped already. Only the nesting grows, and as many resumes are needed.
  if (locPrevious != 0)
    return locPrevious;

  if (locRecord == locCurrentRecord)
  {
    // Stopping oneself: the resumer needs the registry, so let go of it first.
    locLock.unlock();
    // A signal a thread sends to itself is delivered before pthread_kill returns, so the thread
    // stops inside this call. The wait after it merely consumes the handler's post and brings the
    // semaphore back to 0.
    pthread_kill(locRecord->myPthread, locSuspendSignal);
    locWaitSem(&locRecord->myStoppedSem);
    return locPrevious;
  }
  if (pthread_kill(locRecord->myPthread, locSuspendSignal) != 0)
  {
    // Nothing was stopped, so the count is taken back.
    locRecord->mySuspendCount.fetch_sub(1, std::memory_order_acq_rel);
    return OS_SUSPEND_FAILED;
  }
  locWaitSem(&locRecord->myStoppedSem);
  return locPrevious;
}

uint32_t OS_ResumeThread(OS_ThreadHandle aHandle)
{
  if (aHandle == OS_INVALID_THREAD_HANDLE || aHandle == 0)
    return OS_SUSPEND_FAILED;
  locInstallSignals();
  OS_ThreadRecord* locRecord = reinterpret_cast<OS_ThreadRecord*>(aHandle);

  std::lock_guard<std::mutex> locLock(locRegistryMutex);
  if (!locIsLive(locRecord))
    return OS_SUSPEND_FAILED;
  uint32_t locPrevious = locRecord->mySuspendCount.load(std::memory_order_acquire);
  if (locPrevious == 0)
    return 0;
  // Stored before the signal so that the woken handler sees 0. With a count of 2 the first resume
  // returns 2 and sends nothing; the second returns 1 and wakes the thread.
  locRecord->mySuspendCount.store(locPrevious - 1, std::memory_order_release);
  if (locPrevious == 1)
  {
    pthread_kill(locRecord->myPthread, locResumeSignal);
    // Waiting for the handler to leave its loop keeps a following suspend from meeting the old
    // stop.
    locWaitSem(&locRecord->myRunningSem);
  }
  return locPrevious;
}

void OS_DisableCurrentThreadPriorityBoost()
{
  if (locCurrentRecord)
    locCurrentRecord->myPriorityBoostDisabled.store(true, std::memory_order_relaxed);
}

void OS_SetCurrentThreadPriorityNormal()
{
  // -1 is a valid nice value as well as the error result, so only errno can tell them apart, and
  // it has to be cleared first.
  errno = 0;
  int locNice = getpriority(PRIO_PROCESS, (id_t)locGetTid());
  // Only a raised priority is reset; a thread with a positive nice value keeps it.
  if (errno == 0 && locNice < 0)
    setpriority(PRIO_PROCESS, (id_t)locGetTid(), 0);
}

int OS_SetCurrentThreadPriorityHighest(bool* aRaisedOut)
{
  id_t locTid = (id_t)locGetTid();
  errno = 0;
  int locNice = getpriority(PRIO_PROCESS, locTid);
  if (errno != 0)
    locNice = 0;
  // RLIMIT_NICE's soft limit r allows nice values down to 20 - r.
  int locLowest = 20;
  struct rlimit locLimit;
  // A soft limit of 30 gives -10, and 40 or more gives -20. A limit of 0 gives 20, which is above
  // every nice value and therefore skipped below.
  if (getrlimit(RLIMIT_NICE, &locLimit) == 0)
    locLowest = locLimit.rlim_cur == RLIM_INFINITY || locLimit.rlim_cur >= 40 ? -20 : 20 - (int)locLimit.rlim_cur;
  bool locRaised = false;
  // Try the very top first (privileged), then the lowest the limit grants.
  for (int locTarget : {-20, locLowest})
  {
    // Skipping targets that are not below the current value means this call cannot lower the
    // priority.
    if (locTarget >= locNice)
      continue;
    if (setpriority(PRIO_PROCESS, locTid, locTarget) == 0)
    {
      locNice = locTarget;
      locRaised = true;
      break;
    }
  }
  if (aRaisedOut)
    *aRaisedOut = locRaised;
  // The sign is flipped so that higher runs first: nice -10 is returned as 10.
  return -locNice;
}

bool OS_GetThreadInfo(uint32_t aThreadId, OS_ThreadInfo* anInfo)
{
  if (aThreadId == 0)
    return false;
  char locPath[64];
  snprintf(locPath, sizeof(locPath), "/proc/self/task/%u", aThreadId);
  // This directory lists the process's own threads, so the id of another process's thread fails
  // here.
  if (access(locPath, F_OK) != 0)
    return false;

  OS_ThreadInfo locInfo = {0, false, 0, OS_INVALID_THREAD_HANDLE};
  {
    std::lock_guard<std::mutex> locLock(locRegistryMutex);
    if (locRegistry)
    {
      for (OS_ThreadRecord* locRecord : *locRegistry)
      {
        if (locRecord->myThreadId.load(std::memory_order_acquire) == aThreadId)
        {
          locInfo.mySuspendCount = locRecord->mySuspendCount.load(std::memory_order_acquire);
          locInfo.myPriorityBoostDisabled = locRecord->myPriorityBoostDisabled.load(std::memory_order_relaxed);
          locInfo.myHandle = (OS_ThreadHandle)locRecord;
          break;
        }
      }
    }
  }
  errno = 0;
  int locNice = getpriority(PRIO_PROCESS, (id_t)aThreadId);
  // If the nice value cannot be read, the priority stays at the preset 0.
  if (errno == 0)
    locInfo.myPriority = -locNice;
  if (anInfo)
    *anInfo = locInfo;
  return true;
}

int OS_GetNumProcessors()
{
  cpu_set_t locSet;
  CPU_ZERO(&locSet);
  // Counts the processors the calling thread may run on: pinned to 4 of 16, it gets 4. The online
  // count is only the fallback.
  if (sched_getaffinity(0, sizeof(locSet), &locSet) == 0)
  {
    int locCount = CPU_COUNT(&locSet);
    if (locCount > 0)
      return locCount;
  }
  long locOnline = sysconf(_SC_NPROCESSORS_ONLN);
  return locOnline > 0 ? (int)locOnline : 1;
}

bool OS_CpuId(uint32_t aLeaf, uint32_t someRegisters[4])
{
#if defined(__x86_64__) || defined(__i386__)
  unsigned int locA = 0, locB = 0, locC = 0, locD = 0;
  // Basic and extended leaves have separate maxima. The top bit of aLeaf picks the range, so 7 is
  // checked against the basic maximum and 0x80000001 against the extended one.
  unsigned int locMax = __get_cpuid_max(aLeaf & 0x80000000u, nullptr);
  if (locMax == 0 || aLeaf > locMax)
  {
    someRegisters[0] = someRegisters[1] = someRegisters[2] = someRegisters[3] = 0;
    return false;
  }
  // Leaves with sub-leaves are read at sub-leaf 0.
  __cpuid_count(aLeaf, 0, locA, locB, locC, locD);
  someRegisters[0] = locA;
  someRegisters[1] = locB;
  someRegisters[2] = locC;
  someRegisters[3] = locD;
  return true;
#else
  someRegisters[0] = someRegisters[1] = someRegisters[2] = someRegisters[3] = 0;
  return false;
#endif
}
