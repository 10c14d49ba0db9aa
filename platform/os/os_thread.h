// Operating-system threads behind the core's thread objects: starting detached
// threads, thread ids, sleeping and yielding, debugger names, suspension through
// a per-thread signal with a suspend counter of our own. A suspended thread
// still answers the stack walker's requests. The core keeps the thread table.
#pragma once

#include <atomic>
#include <cstdint>

// A started thread's handle: the address of the layer's record of the thread,
// or OS_INVALID_THREAD_HANDLE. Valid from OS_StartThread until the thread ends.
typedef intptr_t OS_ThreadHandle;
constexpr OS_ThreadHandle OS_INVALID_THREAD_HANDLE = -1;

// The failure value of the suspend-count calls.
constexpr uint32_t OS_SUSPEND_FAILED = 0xFFFFFFFFu;

typedef void (*OS_ThreadProc)(void* anArgument);

// Starts aProc(anArgument) on a new detached thread with the default stack size.
// The handle is written to *aHandleOut before the new thread can run, so that
// the thread may rely on finding it there; on failure it is set to
// OS_INVALID_THREAD_HANDLE and false is returned. The thread ends when aProc
// returns; its handle is invalid from then on.
bool OS_StartThread(OS_ThreadProc aProc, void* anArgument, std::atomic<OS_ThreadHandle>* aHandleOut);

// The kernel's id of the calling thread (never 0).
uint32_t OS_GetCurrentThreadId();

// Sleeps at least aMilliseconds (0: yields); interruptions by signals resume the sleep.
void OS_Sleep(int aMilliseconds);
// Gives the rest of the time slice to another ready thread.
void OS_YieldThread();
// A short processor pause for spin loops.
void OS_CpuPause();

// Names the calling thread for debuggers and process listings; failures are
// ignored. The system keeps 15 characters: a longer name is cut to its first 15
// there (the core's thread table keeps the whole name).
void OS_SetCurrentThreadName(const char* aName);

// Suspends a thread started by OS_StartThread and returns its previous suspend
// count, or OS_SUSPEND_FAILED when the handle is not a running thread. The call
// returns once the thread has stopped. Suspending the calling thread stops it
// until another thread resumes it.
uint32_t OS_SuspendThread(OS_ThreadHandle aHandle);
// Lowers the suspend count; at 0 the thread runs again (the call returns once it
// does). Returns the previous count (0: it was not suspended), or OS_SUSPEND_FAILED.
uint32_t OS_ResumeThread(OS_ThreadHandle aHandle);

// Switches off dynamic priority boosts for the calling thread (recorded for the
// thread list; Linux has no such boosts) and resets its priority to normal.
void OS_DisableCurrentThreadPriorityBoost();
void OS_SetCurrentThreadPriorityNormal();
// Raises the calling thread to the highest priority it may take: the lowest nice
// value the process's RLIMIT_NICE allows (-20 with the privilege). Returns the
// priority reached (0 is normal, higher runs first, as OS_ThreadInfo reports it);
// *aRaisedOut says whether it is above where the thread was.
int OS_SetCurrentThreadPriorityHighest(bool* aRaisedOut);

struct OS_ThreadInfo
{
  uint32_t mySuspendCount;      // 0 for threads the layer did not start
  bool myPriorityBoostDisabled;
  int myPriority;               // 0 is normal, higher runs first
  OS_ThreadHandle myHandle;     // OS_INVALID_THREAD_HANDLE for threads the layer did not start
};

// True when aThreadId is a live thread of this process; fills anInfo.
bool OS_GetThreadInfo(uint32_t aThreadId, OS_ThreadInfo* anInfo);

// Processor facts for the core's thread tools.
int OS_GetNumProcessors();
// cpuid: fills the four registers of aLeaf; false (registers 0) when the
// processor has no cpuid, its highest leaf is 0, or aLeaf is beyond it.
bool OS_CpuId(uint32_t aLeaf, uint32_t someRegisters[4]);
