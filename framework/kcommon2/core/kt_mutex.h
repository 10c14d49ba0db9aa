// The recursive lock of the system and its scoped holder. A KT_Mutex counts
// how deep its owner holds it and marks the thread as waiting in the thread
// table while it blocks, so that deadlock reports can name the waiters.
#pragma once

#include <atomic>
#include <mutex>

class KT_Mutex
{
public:
  // A plain lock for aSpinCount <= 0; otherwise Lock first retries that many
  // times before it blocks.
  explicit KT_Mutex(int aSpinCount = 0);
  virtual ~KT_Mutex();

  KT_Mutex(const KT_Mutex&) = delete;
  KT_Mutex& operator=(const KT_Mutex&) = delete;

  // Recursive: the owner may lock again.
  void Lock();
  // Enters only if free or already owned by the caller.
  bool TryLock();
  void Unlock();
  // How deep the owning thread holds the lock.
  int GetNumLocks() const { return myNumLocks.load(std::memory_order_relaxed); }

private:
  std::recursive_mutex myCriticalSection;
  int mySpinCount;
  std::atomic<int> myNumLocks;
};

// Holds a KT_Mutex for the rest of a scope.
class KT_MutexLock
{
public:
  explicit KT_MutexLock(KT_Mutex* aMutex);
  explicit KT_MutexLock(KT_Mutex& aMutex) : KT_MutexLock(&aMutex) {}
  ~KT_MutexLock();

  KT_MutexLock(const KT_MutexLock&) = delete;
  KT_MutexLock& operator=(const KT_MutexLock&) = delete;

private:
  KT_Mutex* myMutex;
};
