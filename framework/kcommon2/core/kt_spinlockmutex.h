// Busy-waiting locks for very short critical sections: KT_SpinLockMutex keeps
// a count of the threads using it and marks waiters in the thread table;
// KT_SpinLock is the bare lock word. Neither sleeps nor is recursive.
#pragma once

#include <atomic>

class KT_SpinLockMutex
{
public:
  KT_SpinLockMutex();
  virtual ~KT_SpinLockMutex();

  KT_SpinLockMutex(const KT_SpinLockMutex&) = delete;
  KT_SpinLockMutex& operator=(const KT_SpinLockMutex&) = delete;

  void Lock();
  bool TryLock();
  void Unlock();
  // The threads holding or waiting for the lock.
  int GetLockCount() const { return myUseCount.load(std::memory_order_relaxed); }

private:
  std::atomic<int> myLock;      // 0 free, 1 held
  std::atomic<int> myUseCount;
};

class KT_SpinLock
{
public:
  KT_SpinLock() : myLock(0) {}
  // Asserts that the lock is free.
  ~KT_SpinLock();

  KT_SpinLock(const KT_SpinLock&) = delete;
  KT_SpinLock& operator=(const KT_SpinLock&) = delete;

  bool TryLock()
  {
    int locExpected = 0;
    return myLock.compare_exchange_strong(locExpected, 1, std::memory_order_acquire);
  }
  void Lock()
  {
    while (!TryLock())
    {
    }
  }
  void Unlock() { myLock.exchange(0, std::memory_order_release); }

private:
  std::atomic<int> myLock;
};
