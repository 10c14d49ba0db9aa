// The system's own thread object, from which every long-running worker
// derives. The thread procedure sets up each new thread the same way (table
// name, floating-point mode, registry entry) before it calls Run, and the
// process-wide registry lists exactly the threads whose Run is executing.
#pragma once

#include <atomic>
#include <cstdint>

#define KT_THREAD_MAX_NUM_THREADS 256

class KT_Thread
{
public:
  KT_Thread();

  // The thread's body; it should return soon after the stop flag is set.
  virtual void Run() = 0;
  // Asserts that the thread has ended; owners end threads with StopAndDelete.
  virtual ~KT_Thread();

  KT_Thread(const KT_Thread&) = delete;
  KT_Thread& operator=(const KT_Thread&) = delete;

  // Clears the stop flag and runs Run on a new thread; true when one started.
  bool Start();
  void Stop() { myStopFlag.store(true, std::memory_order_release); }
  // Stops the thread, waits for Run to return and deletes the object. A thread
  // that has not ended after 10,000 waiting rounds is reported as a deadlock.
  void StopAndDelete();

  // The previous suspend count, or 0xFFFFFFFF when the thread is not running.
  uint32_t Suspend();
  uint32_t Resume();
  // Suspends every registered thread whose id is not aThreadId (crash dumps).
  static void SuspendAllExcept(uint32_t aThreadId);

  bool IsStopping() const { return myStopFlag.load(std::memory_order_acquire); }
  bool IsRunning() const { return myThreadHandle.load(std::memory_order_acquire) != -1; }
  // 0 until the thread runs.
  uint32_t GetThreadId() const { return myThreadId.load(std::memory_order_acquire); }

  // The number of registered threads.
  static int GetNumThreads();
  static int ourNumThreads;

  // Test-only: the sleep of StopAndDelete's waiting rounds (null: the real one),
  // so that the deadlock report can be reached without waiting ten seconds.
  typedef void (*WaitSleepFunction)(int aMilliseconds);
  static void SetWaitSleepFunction(WaitSleepFunction aFunction);

protected:
  std::atomic<bool> myStopFlag;

private:
  static void ThreadProc(void* aThread);

  std::atomic<intptr_t> myThreadHandle;
  std::atomic<uint32_t> myThreadId;
};
