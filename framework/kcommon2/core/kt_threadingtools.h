// The thread tools every lock and thread uses: sleeping and yielding,
// interlocked counters, processor facts, and the process-wide thread table that
// names threads, gives each running thread a small index, records which threads
// wait on a lock or a semaphore, and prints the thread list and call stacks.
#pragma once

#include <cstdint>

#define THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS 256

class KT_ThreadingTools
{
public:
  // Negative values sleep 0 ms; 0 gives up the rest of the time slice.
  static void Sleep(int aMilliseconds);
  static void Yield();

  // Interlocked; return the new value.
  static int AtomicIncrement(int* aValue);
  static int AtomicDecrement(int* aValue);

  // 1 unless the processor reports hyper-threading, then its logical count.
  static int GetNumLogicalProcessors();
  static int GetApicId();

  // The calling thread's index in the thread table, handed out on its first
  // call. Indices of ended threads are handed out again, so at most 256 threads
  // hold one at the same time; a 257th asserts and gets -1.
  static int GetThreadIndex();
  // Gives the calling thread's index back at once (done by threads that end
  // while the process goes on); the entry keeps its name until reused.
  static void ReleaseThreadIndex();

  // Names the calling thread for a debugger and in its table entry (at most
  // 127 characters) and stores its thread id there.
  static void SetThreadName(const char* aName);
  static void SetWaitingForLock(bool anOnFlag);
  static void SetWaitingForSemaphore(bool anOnFlag);

  // Reads an entry of the table (for reports and tests); false when the
  // index is out of range. The name may be empty and the id 0 for free entries.
  static bool GetThreadEntry(int anIndex, char* aNameOut, int aNameOutSize, uint32_t* aThreadIdOut,
                             bool* aWaitingForLockOut, bool* aWaitingForSemaphoreOut);

  // Reports for deadlocks and crashes: the text goes to the debug output and,
  // when anOut is given, into it (cut to anOutSize - 1 characters).
  static bool PrintThreadList(char* anOut, int anOutSize);
  static bool PrintThreadCallStack(int anIndex, char* anOut, int anOutSize);
  static bool PrintAllThreads(bool anAllFlag, char* anOut, int anOutSize);
};
