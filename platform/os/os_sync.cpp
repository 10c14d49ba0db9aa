#include "os_sync.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <semaphore.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// Sleeping is left to POSIX semaphores: posting one never waits, not even
// for a waiter that is suspended in the middle of its wait (condition
// variables can make a signaller wait for such a waiter).

struct OS_Semaphore
{
  sem_t mySemaphore;
  std::atomic<int> myCount{0};   // released and not yet taken, for the maximum
  int myMaximum = 0;
};

namespace
{
  void locWaitSem(sem_t* aSemaphore)
  {
    while (sem_wait(aSemaphore) != 0 && errno == EINTR)
    {
    }
  }
}

OS_Semaphore* OS_CreateSemaphore(int anInitialCount, int aMaximumCount)
{
  if (aMaximumCount <= 0 || anInitialCount < 0 || anInitialCount > aMaximumCount)
    return nullptr;
  OS_Semaphore* locSemaphore = new (std::nothrow) OS_Semaphore;
  if (!locSemaphore)
    return nullptr;
  if (sem_init(&locSemaphore->mySemaphore, 0, (unsigned)anInitialCount) != 0)
  {
    delete locSemaphore;
    return nullptr;
  }
  locSemaphore->myCount = anInitialCount;
  locSemaphore->myMaximum = aMaximumCount;
  return locSemaphore;
}

void OS_DestroySemaphore(OS_Semaphore* aSemaphore)
{
  if (!aSemaphore)
    return;
  sem_destroy(&aSemaphore->mySemaphore);
  delete aSemaphore;
}

bool OS_WaitSemaphore(OS_Semaphore* aSemaphore)
{
  if (!aSemaphore)
    return false;
  locWaitSem(&aSemaphore->mySemaphore);
  aSemaphore->myCount.fetch_sub(1, std::memory_order_acq_rel);
  return true;
}

bool OS_TryWaitSemaphore(OS_Semaphore* aSemaphore)
{
  if (!aSemaphore || sem_trywait(&aSemaphore->mySemaphore) != 0)
    return false;
  aSemaphore->myCount.fetch_sub(1, std::memory_order_acq_rel);
  return true;
}

bool OS_ReleaseSemaphore(OS_Semaphore* aSemaphore, int aCount)
{
  if (!aSemaphore || aCount <= 0)
    return false;
  int locCount = aSemaphore->myCount.load(std::memory_order_acquire);
  do
  {
    if (aCount > aSemaphore->myMaximum - locCount)
      return false;
  } while (!aSemaphore->myCount.compare_exchange_weak(locCount, locCount + aCount, std::memory_order_acq_rel));
  for (int i = 0; i < aCount; ++i)
    sem_post(&aSemaphore->mySemaphore);
  return true;
}

// A ring of keys that doubles when full; posting allocates only then. Idle
// waiters spin a little before they sleep, and a poster wakes a sleeper only
// when the keys outnumber the waiters already spinning or woken, so that a
// stream of keys neither wakes every waiter nor costs a sleep per key. A
// waiter that takes keys wakes up to two sleepers for what is left beyond
// the waiters awake, so that a burst (posted at once) wakes the waiters in a
// tree while its poster goes on with its own work.
struct OS_WorkQueue
{
  std::mutex myMutex;
  sem_t myWakeUps;         // one token per sleeper woken
  void** myRing = nullptr;
  int myCapacity = 0;      // a power of two
  int myHead = 0;          // next key to take
  int myCount = 0;
  int myNumWoken = 0;      // tokens posted and not yet taken

  // Read by spinning waiters without the lock, each on a line of its own so
  // that spinning does not slow the lock down. myAvailable changes only when
  // the queue turns empty or non-empty.
  alignas(64) std::atomic<int> myAvailable{0};
  alignas(64) std::atomic<int> myNumSpinning{0};
  // Waiting for a wake-up token; changed under the lock, read without it by
  // OS_CallWorkQueueWaiter.
  std::atomic<int> myNumSleeping{0};
  // 1 while a call for a waiter (OS_CallWorkQueueWaiter) is unanswered.
  alignas(64) std::atomic<int> myCalled{0};
};

namespace
{
  // Spinning rounds before a waiter sleeps, and the pauses between its looks
  // at the queue: looking less often lets a few keys gather per take.
  constexpr int locSpinRounds = 64;
  constexpr int locPausesPerRound = 32;
  constexpr int locGatherRounds = 4;

  void locPause()
  {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
  }

  bool locGrow(OS_WorkQueue* aQueue)
  {
    int locCapacity = aQueue->myCapacity ? aQueue->myCapacity * 2 : 1024;
    void** locRing = static_cast<void**>(malloc(sizeof(void*) * (size_t)locCapacity));
    if (!locRing)
      return false;
    for (int i = 0; i < aQueue->myCount; ++i)
      locRing[i] = aQueue->myRing[(aQueue->myHead + i) & (aQueue->myCapacity - 1)];
    free(aQueue->myRing);
    aQueue->myRing = locRing;
    aQueue->myCapacity = locCapacity;
    aQueue->myHead = 0;
    return true;
  }

  // Takes the caller's share of the keys; the caller holds the lock and has
  // seen at least one key. Never takes a key past a null one.
  int locTake(OS_WorkQueue* aQueue, void** someKeysOut, int aMaxKeys, int aShareDivisor)
  {
    int locShare = aQueue->myCount / (aShareDivisor > 0 ? aShareDivisor : 1);
    if (locShare < 1)
      locShare = 1;
    if (locShare > aMaxKeys)
      locShare = aMaxKeys;
    int locTaken = 0;
    while (locTaken < locShare)
    {
      void* locKey = aQueue->myRing[aQueue->myHead];
      aQueue->myHead = (aQueue->myHead + 1) & (aQueue->myCapacity - 1);
      --aQueue->myCount;
      someKeysOut[locTaken++] = locKey;
      if (!locKey)
        break;
    }
    if (aQueue->myCount == 0)
      aQueue->myAvailable.store(0, std::memory_order_release);
    return locTaken;
  }

  // Answers an unanswered call, if there is one.
  bool locAnswerCall(OS_WorkQueue* aQueue)
  {
    int locCalled = 1;
    return aQueue->myCalled.load(std::memory_order_seq_cst) != 0 &&
           aQueue->myCalled.compare_exchange_strong(locCalled, 0, std::memory_order_seq_cst);
  }

  // With the lock held: a token for the next sleeper when the keys left
  // outnumber the waiters spinning or already woken. True when the caller is
  // to post it after unlocking.
  bool locWakeForKeys(OS_WorkQueue* aQueue)
  {
    if (aQueue->myCount == 0 || aQueue->myNumSleeping.load(std::memory_order_relaxed) <= aQueue->myNumWoken ||
        aQueue->myCount <= aQueue->myNumWoken + aQueue->myNumSpinning.load(std::memory_order_acquire))
      return false;
    ++aQueue->myNumWoken;
    return true;
  }

  // With the lock held: a token for a sleeper that has none, so that an
  // unanswered call reaches a waiter. True when the caller is to post it
  // after unlocking.
  bool locWakeForCall(OS_WorkQueue* aQueue)
  {
    if (aQueue->myCalled.load(std::memory_order_seq_cst) == 0 ||
        aQueue->myNumSleeping.load(std::memory_order_relaxed) <= aQueue->myNumWoken)
      return false;
    ++aQueue->myNumWoken;
    return true;
  }

  // After a take, with the lock held: the tokens the caller is to post after
  // unlocking. Up to two sleepers for the keys left beyond the waiters awake,
  // so that a burst wakes the waiters in a tree rather than one after
  // another; else one for an unanswered call.
  int locWakeAfterTake(OS_WorkQueue* aQueue)
  {
    int locWakeUps = 0;
    while (locWakeUps < 2 && locWakeForKeys(aQueue))
      ++locWakeUps;
    if (locWakeUps == 0 && locWakeForCall(aQueue))
      ++locWakeUps;
    return locWakeUps;
  }

  void locPostWakeUps(OS_WorkQueue* aQueue, int aCount)
  {
    for (int i = 0; i < aCount; ++i)
      sem_post(&aQueue->myWakeUps);
  }
}

OS_WorkQueue* OS_CreateWorkQueue()
{
  OS_WorkQueue* locQueue = new (std::nothrow) OS_WorkQueue;
  if (!locQueue)
    return nullptr;
  if (sem_init(&locQueue->myWakeUps, 0, 0) != 0)
  {
    delete locQueue;
    return nullptr;
  }
  if (!locGrow(locQueue))
  {
    sem_destroy(&locQueue->myWakeUps);
    delete locQueue;
    return nullptr;
  }
  return locQueue;
}

void OS_DestroyWorkQueue(OS_WorkQueue* aQueue)
{
  if (!aQueue)
    return;
  free(aQueue->myRing);
  sem_destroy(&aQueue->myWakeUps);
  delete aQueue;
}

bool OS_PostWorkQueue(OS_WorkQueue* aQueue, void* aKey)
{
  if (!aQueue)
    return false;
  bool locWake = false;
  {
    std::lock_guard<std::mutex> locLock(aQueue->myMutex);
    if (aQueue->myCount == aQueue->myCapacity && !locGrow(aQueue))
      return false;
    aQueue->myRing[(aQueue->myHead + aQueue->myCount) & (aQueue->myCapacity - 1)] = aKey;
    if (++aQueue->myCount == 1)
      aQueue->myAvailable.store(1, std::memory_order_release);
    // Waiters spinning or already woken will take keys; wake a sleeper only
    // for keys beyond them.
    int locAwake = aQueue->myNumWoken + aQueue->myNumSpinning.load(std::memory_order_acquire);
    if (aQueue->myNumSleeping.load(std::memory_order_relaxed) > aQueue->myNumWoken && aQueue->myCount > locAwake)
    {
      ++aQueue->myNumWoken;
      locWake = true;
    }
  }
  if (locWake)
    sem_post(&aQueue->myWakeUps);
  return true;
}

bool OS_PostWorkQueueMany(OS_WorkQueue* aQueue, void* const* someKeys, int aCount)
{
  if (!aQueue || aCount < 0 || (aCount > 0 && !someKeys))
    return false;
  if (aCount == 0)
    return true;
  bool locWake = false;
  {
    std::lock_guard<std::mutex> locLock(aQueue->myMutex);
    while (aQueue->myCount + aCount > aQueue->myCapacity)
    {
      if (!locGrow(aQueue))
        return false;
    }
    for (int i = 0; i < aCount; ++i)
      aQueue->myRing[(aQueue->myHead + aQueue->myCount + i) & (aQueue->myCapacity - 1)] = someKeys[i];
    aQueue->myCount += aCount;
    aQueue->myAvailable.store(1, std::memory_order_release);
    // A waiter spinning or already woken takes its share and wakes the next
    // sleepers for the rest; only with none awake is one woken here.
    if (aQueue->myNumWoken + aQueue->myNumSpinning.load(std::memory_order_acquire) == 0)
      locWake = locWakeForKeys(aQueue);
  }
  if (locWake)
    sem_post(&aQueue->myWakeUps);
  return true;
}

bool OS_ReturnWorkQueue(OS_WorkQueue* aQueue, void* const* someKeys, int aCount)
{
  if (!aQueue || aCount < 0 || (aCount > 0 && !someKeys))
    return false;
  int locWakeUps = 0;
  {
    std::lock_guard<std::mutex> locLock(aQueue->myMutex);
    while (aQueue->myCount + aCount > aQueue->myCapacity)
    {
      if (!locGrow(aQueue))
        return false;
    }
    for (int i = aCount - 1; i >= 0; --i)
    {
      aQueue->myHead = (aQueue->myHead - 1) & (aQueue->myCapacity - 1);
      aQueue->myRing[aQueue->myHead] = someKeys[i];
      ++aQueue->myCount;
    }
    if (aCount > 0)
      aQueue->myAvailable.store(1, std::memory_order_release);
    // As for posting: wake sleepers only for keys beyond the waiters awake.
    const int locSpinning = aQueue->myNumSpinning.load(std::memory_order_acquire);
    while (aQueue->myNumSleeping.load(std::memory_order_relaxed) > aQueue->myNumWoken &&
           aQueue->myCount > aQueue->myNumWoken + locSpinning)
    {
      ++aQueue->myNumWoken;
      ++locWakeUps;
    }
  }
  for (int i = 0; i < locWakeUps; ++i)
    sem_post(&aQueue->myWakeUps);
  return true;
}

int OS_TakeWorkQueue(OS_WorkQueue* aQueue, void** someKeysOut, int aMaxKeys, int aShareDivisor, bool aBlockFlag)
{
  if (!aQueue || !someKeysOut || aMaxKeys <= 0)
    return 0;
  if (!aBlockFlag)
  {
    if (aQueue->myAvailable.load(std::memory_order_acquire) == 0)
      return 0;
    std::unique_lock<std::mutex> locLock(aQueue->myMutex);
    if (aQueue->myCount == 0)
      return 0;
    const int locTaken = locTake(aQueue, someKeysOut, aMaxKeys, aShareDivisor);
    const bool locWake = locWakeForKeys(aQueue);
    locLock.unlock();
    if (locWake)
      sem_post(&aQueue->myWakeUps);
    return locTaken;
  }

  // Spin first; the count of spinners is raised before the first look, so a
  // poster (or caller) that sees it can rely on this waiter looking again.
  aQueue->myNumSpinning.fetch_add(1, std::memory_order_seq_cst);
  int locRoundsSeen = 0;
  for (int i = 0; i < locSpinRounds; ++i)
  {
    for (int j = 0; j < locPausesPerRound; ++j)
      locPause();
    if (locAnswerCall(aQueue))
    {
      // A poster that saw this waiter spinning woke no sleeper: the keys
      // this waiter leaves go to the next one.
      aQueue->myNumSpinning.fetch_sub(1, std::memory_order_seq_cst);
      bool locWake = false;
      if (aQueue->myAvailable.load(std::memory_order_acquire) != 0)
      {
        std::lock_guard<std::mutex> locLock(aQueue->myMutex);
        locWake = locWakeForKeys(aQueue);
      }
      if (locWake)
        sem_post(&aQueue->myWakeUps);
      return 0;
    }
    // A busy lock means others are at the queue: look again later rather
    // than queue up behind them in the kernel.
    if (aQueue->myAvailable.load(std::memory_order_acquire) != 0)
    {
      std::unique_lock<std::mutex> locLock(aQueue->myMutex, std::try_to_lock);
      // A lone waiter lets a stream gather for a few rounds before it takes,
      // rather than take each key the moment it arrives. The count is read
      // only with the lock held.
      const bool locGathering = locLock.owns_lock() && aShareDivisor <= 1 && aQueue->myCount < aMaxKeys &&
                                ++locRoundsSeen < locGatherRounds;
      if (locLock.owns_lock() && aQueue->myCount > 0 && !locGathering)
      {
        // A caller that saw this waiter spinning woke no sleeper: pass its
        // call on to one.
        aQueue->myNumSpinning.fetch_sub(1, std::memory_order_seq_cst);
        const int locTaken = locTake(aQueue, someKeysOut, aMaxKeys, aShareDivisor);
        const int locWakeUps = locWakeAfterTake(aQueue);
        locLock.unlock();
        locPostWakeUps(aQueue, locWakeUps);
        return locTaken;
      }
    }
  }

  std::unique_lock<std::mutex> locLock(aQueue->myMutex);
  aQueue->myNumSpinning.fetch_sub(1, std::memory_order_seq_cst);
  while (aQueue->myCount == 0)
  {
    // Counted as sleeping before the last look at the call, so that a caller
    // either sees this sleeper or the sleeper sees the call.
    aQueue->myNumSleeping.fetch_add(1, std::memory_order_seq_cst);
    if (locAnswerCall(aQueue))
    {
      aQueue->myNumSleeping.fetch_sub(1, std::memory_order_seq_cst);
      return 0;
    }
    locLock.unlock();
    locWaitSem(&aQueue->myWakeUps);
    locLock.lock();
    aQueue->myNumSleeping.fetch_sub(1, std::memory_order_seq_cst);
    --aQueue->myNumWoken;
  }
  const int locTaken = locTake(aQueue, someKeysOut, aMaxKeys, aShareDivisor);
  const int locWakeUps = locWakeAfterTake(aQueue);
  locLock.unlock();
  locPostWakeUps(aQueue, locWakeUps);
  return locTaken;
}

void OS_CallWorkQueueWaiter(OS_WorkQueue* aQueue)
{
  if (!aQueue || aQueue->myCalled.exchange(1, std::memory_order_seq_cst) != 0)
    return;
  // A spinning waiter answers soon, and one that leaves with keys instead
  // passes the call to a sleeper (it looks at the call after it stopped
  // counting as spinning).
  if (aQueue->myNumSpinning.load(std::memory_order_seq_cst) != 0 ||
      aQueue->myNumSleeping.load(std::memory_order_seq_cst) == 0)
    return;
  bool locWake = false;
  {
    std::lock_guard<std::mutex> locLock(aQueue->myMutex);
    locWake = locWakeForCall(aQueue);
  }
  if (locWake)
    sem_post(&aQueue->myWakeUps);
}

bool OS_WaitWorkQueue(OS_WorkQueue* aQueue, void** aKeyOut)
{
  return OS_TakeWorkQueue(aQueue, aKeyOut, 1, 1, true) == 1;
}

bool OS_TryWaitWorkQueue(OS_WorkQueue* aQueue, void** aKeyOut)
{
  return OS_TakeWorkQueue(aQueue, aKeyOut, 1, 1, false) == 1;
}

int OS_GetWorkQueueCount(OS_WorkQueue* aQueue)
{
  if (!aQueue)
    return 0;
  std::lock_guard<std::mutex> locLock(aQueue->myMutex);
  return aQueue->myCount;
}
