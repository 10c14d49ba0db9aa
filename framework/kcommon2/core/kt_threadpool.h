// Reusable threads for longer callbacks: the pool hands a callback to its first
// idle thread and starts a new one when all are busy. Pooled threads live
// until their pool is destroyed; a thread is idle while its callback slot is empty.
#pragma once

#include "kc_growingarray.h"
#include "kt_semaphore.h"
#include "kt_thread.h"

#include <atomic>

class KT_PooledThread;
class KT_ThreadPool;

typedef void (*KT_PooledThreadCallback)(KT_PooledThread* aThread, void* someData);

class KT_PooledThread : public KT_Thread
{
public:
  KT_PooledThread();
  void Run() override;
  ~KT_PooledThread() override;

  bool IsIdle() const { return myCallback.load(std::memory_order_acquire) == nullptr; }

  // Written by the pool under its mutex, data before callback; the thread
  // clears the callback once it has returned.
  std::atomic<KT_PooledThreadCallback> myCallback;
  void* myData;
  KT_ThreadPool* myPool;
  char myName[32];
  KT_Semaphore mySemaphore;
};

class KT_ThreadPool
{
public:
  KT_ThreadPool();
  // Wakes and ends every thread; callbacks still running are waited for.
  ~KT_ThreadPool();

  KT_ThreadPool(const KT_ThreadPool&) = delete;
  KT_ThreadPool& operator=(const KT_ThreadPool&) = delete;

  // Runs aCallback(thread, someData) on an idle thread or on a new one named
  // "KT_PooledThread%d" after the number of threads before it. False when no
  // thread could take it.
  bool Run(KT_PooledThreadCallback aCallback, void* someData);

  int GetNumThreads() const;

  static void CreateDefaultInstance();
  static KT_ThreadPool* GetDefaultInstance() { return ourDefaultInstance; }
  static void DestroyDefaultInstance();

private:
  KC_GrowingArray<KT_PooledThread*> myThreads;

  static KT_ThreadPool* ourDefaultInstance;
};
