/*
 * Gives each thread that asks for one a slot in a fixed table, holding its name, its id and
 * whether it waits for a lock or a semaphore, and turns that table into text reports. A thread
 * takes its slot on first use and finds it again through a thread-local holder. Names and slot
 * ownership change under the table mutex, while the wait flags are plain relaxed stores by their
 * own thread. The reports copy one entry at a time out of the table, ask the system layer about
 * that thread, then log the text and copy it to the caller. They take the report mutex because
 * they build their text in shared static buffers.
 */
#include "kt_threadingtools.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stackwalker.h"
#include "os_thread.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
  // One cache line per entry: each thread writes its own wait flags often.
  struct alignas(64) locThreadEntry
  {
    char myName[128];
    // 0 until SetThreadName stores the id, and again after release; the reports skip an entry
    // whose id is 0.
    std::atomic<uint32_t> myThreadId;
    std::atomic<bool> myWaitingForSemaphore;
    std::atomic<bool> myWaitingForLock;
  };

  locThreadEntry locThreadTable[THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS];
  // Guards the index bookkeeping and the names (written by their own thread,
  // read by whoever prints the list).
  std::mutex locTableMutex;
  bool locIndexInUse[THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS];

  // The calling thread's index; gives it back when the thread ends, whoever
  // created the thread.
  struct locThreadIndexHolder
  {
    int myIndex = -1;
    // True while GetThreadIndex takes an index, so that a nested call from the assertion returns
    // -1 instead of asserting again.
    bool myAllocating = false;
    ~locThreadIndexHolder() { Release(); }

    void Release()
    {
      // Covers both "no index" (-1) and the table-full value, so a second release does nothing.
      // The destructor relies on this after ReleaseThreadIndex has already run.
      if (myIndex < 0 || myIndex >= THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS)
      {
        myIndex = -1;
        return;
      }
      std::lock_guard<std::mutex> locLock(locTableMutex);
      locThreadEntry& locEntry = locThreadTable[myIndex];
      locEntry.myThreadId.store(0, std::memory_order_relaxed);
      locEntry.myWaitingForLock.store(false, std::memory_order_relaxed);
      locEntry.myWaitingForSemaphore.store(false, std::memory_order_relaxed);
      locIndexInUse[myIndex] = false;
      myIndex = -1;
    }
  };

  thread_local locThreadIndexHolder locMyThreadIndex;

  // Takes the lowest free index; THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS when all are held.
  int locTakeIndex()
  {
    std::lock_guard<std::mutex> locLock(locTableMutex);
    for (int i = 0; i < THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS; ++i)
    {
      if (!locIndexInUse[i])
      {
        locIndexInUse[i] = true;
        locThreadEntry& locEntry = locThreadTable[i];
        // Release leaves the old name in place, so it is cleared here before the new holder can be
        // taken for the previous one.
        locEntry.myName[0] = 0;
        locEntry.myThreadId.store(0, std::memory_order_relaxed);
        locEntry.myWaitingForLock.store(false, std::memory_order_relaxed);
        locEntry.myWaitingForSemaphore.store(false, std::memory_order_relaxed);
        return i;
      }
    }
    return THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS;
  }

  // A bounded text that is never overrun; appends are cut at the end.
  struct locText
  {
    char* myBuffer;
    int mySize;
    int myUsed;

    locText(char* aBuffer, int aSize) : myBuffer(aBuffer), mySize(aSize), myUsed(0) { myBuffer[0] = 0; }

    // The format is argument 2 because the hidden this pointer counts as argument 1.
    void Append(const char* aFormat, ...) __attribute__((format(printf, 2, 3)))
    {
      if (myUsed >= mySize - 1)
        return;
      va_list locArgs;
      va_start(locArgs, aFormat);
      // vsnprintf returns the length the whole text would have had, not what fitted. With mySize
      // 16 and myUsed 10, a 20-character append stores 5 characters and the terminator but returns
      // 20; myUsed becomes 30 and is pulled back to 15, after which further appends return at
      // once.
      int locWritten = vsnprintf(myBuffer + myUsed, (size_t)(mySize - myUsed), aFormat, locArgs);
      va_end(locArgs);
      if (locWritten > 0)
        myUsed += locWritten;
      if (myUsed > mySize - 1)
        myUsed = mySize - 1;
    }
  };

  // Copies at most anOutSize - 1 characters and ends the copy.
  void locCopyOut(const char* aText, char* anOut, int anOutSize)
  {
    // A null or empty destination is allowed: callers that only want the log pass nullptr and 0.
    if (!anOut || anOutSize <= 0)
      return;
    size_t locLength = strnlen(aText, (size_t)anOutSize - 1);
    memcpy(anOut, aText, locLength);
    anOut[locLength] = 0;
  }

  const char* const locRule = "------------------------------------------------------\n";

  // The reports share their buffers; one report at a time.
  std::recursive_mutex locReportMutex;
  char locListText[32768];
  char locStackText[16384];
  char locAllText[32768];
}

void KT_ThreadingTools::Sleep(int aMilliseconds)
{
  OS_Sleep(aMilliseconds < 0 ? 0 : aMilliseconds);
}

void KT_ThreadingTools::Yield()
{
  OS_YieldThread();
}

int KT_ThreadingTools::AtomicIncrement(int* aValue)
{
  // fetch_add yields the value before the addition, so 1 is added to return the new one: from 4 it
  // stores and returns 5.
  return std::atomic_ref<int>(*aValue).fetch_add(1) + 1;
}

int KT_ThreadingTools::AtomicDecrement(int* aValue)
{
  return std::atomic_ref<int>(*aValue).fetch_sub(1) - 1;
}

int KT_ThreadingTools::GetNumLogicalProcessors()
{
  uint32_t locRegisters[4];
  // Leaf 0 returns the highest basic leaf in its first register; 0 there means leaf 1 cannot be
  // asked.
  if (!OS_CpuId(0, locRegisters) || locRegisters[0] == 0)
    return 1;
  if (!OS_CpuId(1, locRegisters))
    return 1;
  // Bit 28 of EDX tells whether the count in bits 16 to 23 of EBX is valid. An EBX of 0x00100800
  // gives 0x10, so 16. The field describes one processor package.
  if (locRegisters[3] & (1u << 28))
  {
    int locCount = (int)((locRegisters[1] >> 16) & 0xFF);
    return locCount > 0 ? locCount : 1;
  }
  return 1;
}

int KT_ThreadingTools::GetApicId()
{
  uint32_t locRegisters[4];
  if (!OS_CpuId(1, locRegisters))
    return 0;
  // The top byte of EBX is the initial APIC id of the processor that ran the instruction:
  // 0x05100800 gives 5. The answer can differ between calls when the thread moves to another
  // processor.
  return (int)(locRegisters[1] >> 24);
}

int KT_ThreadingTools::GetThreadIndex()
{
  locThreadIndexHolder& locHolder = locMyThreadIndex;
  // The usual path takes no lock, since only the calling thread touches its holder.
  if (locHolder.myIndex >= 0 && locHolder.myIndex < THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS)
    return locHolder.myIndex;
  // The assertion below logs, and logging may lock: no second report from there.
  if (locHolder.myAllocating)
    return -1;
  locHolder.myAllocating = true;
  locHolder.myIndex = locTakeIndex();
  // locTakeIndex has let go of the table mutex by now, so logging from the assertion may come back
  // into this class.
  KC_ASSERT_TEXT(locHolder.myIndex >= 0 && locHolder.myIndex < THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS,
                 "locMyThreadIndex >= 0 && locMyThreadIndex < THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS");
  // Callers test for a negative index only. As -1 also means "none yet", a later call tries the
  // table again.
  if (locHolder.myIndex >= THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS)
    locHolder.myIndex = -1;
  locHolder.myAllocating = false;
  return locHolder.myIndex;
}

void KT_ThreadingTools::ReleaseThreadIndex()
{
  // KT_Thread calls this before it marks itself as ended, so the index is free by the time its
  // owner sees that. A later GetThreadIndex on the same thread would take a new one.
  locMyThreadIndex.Release();
}

void KT_ThreadingTools::SetThreadName(const char* aName)
{
  if (!aName)
    aName = "";
  OS_SetCurrentThreadName(aName);
  // Must come before the lock below: it may take locTableMutex itself, which is not recursive.
  int locIndex = GetThreadIndex();
  if (locIndex < 0)
    return;
  std::lock_guard<std::mutex> locLock(locTableMutex);
  locThreadEntry& locEntry = locThreadTable[locIndex];
  locCopyOut(aName, locEntry.myName, (int)sizeof(locEntry.myName));
  // With a name and an id the entry now shows up in the list; a thread named "" stays out of it.
  locEntry.myThreadId.store(OS_GetCurrentThreadId(), std::memory_order_relaxed);
}

void KT_ThreadingTools::SetWaitingForLock(bool anOnFlag)
{
  int locIndex = GetThreadIndex();
  // No table lock is needed, as the flag is atomic and feeds only the reports, which can do with a
  // slightly old value.
  if (locIndex >= 0)
    locThreadTable[locIndex].myWaitingForLock.store(anOnFlag, std::memory_order_relaxed);
}

void KT_ThreadingTools::SetWaitingForSemaphore(bool anOnFlag)
{
  int locIndex = GetThreadIndex();
  if (locIndex >= 0)
    locThreadTable[locIndex].myWaitingForSemaphore.store(anOnFlag, std::memory_order_relaxed);
}

bool KT_ThreadingTools::GetThreadEntry(int anIndex, char* aNameOut, int aNameOutSize, uint32_t* aThreadIdOut,
                                       bool* aWaitingForLockOut, bool* aWaitingForSemaphoreOut)
{
  // Only an index outside the table fails. An unused entry still returns true, with id 0, so
  // callers have to check the id.
  if (anIndex < 0 || anIndex >= THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS)
    return false;
  std::lock_guard<std::mutex> locLock(locTableMutex);
  const locThreadEntry& locEntry = locThreadTable[anIndex];
  if (aNameOut && aNameOutSize > 0)
    locCopyOut(locEntry.myName, aNameOut, aNameOutSize < (int)sizeof(locEntry.myName) ? aNameOutSize : (int)sizeof(locEntry.myName));
  if (aThreadIdOut)
    *aThreadIdOut = locEntry.myThreadId.load(std::memory_order_relaxed);
  if (aWaitingForLockOut)
    *aWaitingForLockOut = locEntry.myWaitingForLock.load(std::memory_order_relaxed);
  if (aWaitingForSemaphoreOut)
    *aWaitingForSemaphoreOut = locEntry.myWaitingForSemaphore.load(std::memory_order_relaxed);
  return true;
}

bool KT_ThreadingTools::PrintThreadList(char* anOut, int anOutSize)
{
  std::lock_guard<std::recursive_mutex> locReportLock(locReportMutex);
  locText locOut(locListText, (int)sizeof(locListText));
  locOut.Append("\n%s", locRule);
  locOut.Append("Thread status:\n");
  locOut.Append("   No.  Handle       ThreadID     cr se su bo pr   Name\n");
  locOut.Append("%s", locRule);

  uint32_t locSelf = OS_GetCurrentThreadId();
  for (int i = 0; i < THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS; ++i)
  {
    char locName[128];
    uint32_t locThreadId = 0;
    bool locWaitingForLock = false;
    bool locWaitingForSemaphore = false;
    // The table is locked for one entry at a time, so the list is not a snapshot of a single
    // moment; a thread may end before the system is asked about it, and is then skipped.
    GetThreadEntry(i, locName, (int)sizeof(locName), &locThreadId, &locWaitingForLock, &locWaitingForSemaphore);
    if (locThreadId == 0 || locName[0] == 0)
      continue;
    OS_ThreadInfo locInfo;
    if (!OS_GetThreadInfo(locThreadId, &locInfo))
      continue;
    bool locIsSelf = locThreadId == locSelf;
    uint32_t locHandle = locInfo.myHandle == OS_INVALID_THREAD_HANDLE ? 0u : (uint32_t)(uintptr_t)locInfo.myHandle;
    // The numbers under cr to pr are the lock flag, the semaphore flag, the suspend count (0 for
    // the caller), the boost-disabled flag and the priority. The handle is cut to 32 bits for its
    // column.
    locOut.Append(" %c %03d - 0x%08x - 0x%08x -  %d  %d  %d  %d  %d - \"%s\"\n", locIsSelf ? '*' : ' ', i, locHandle,
                  locThreadId, locWaitingForLock ? 1 : 0, locWaitingForSemaphore ? 1 : 0,
                  locIsSelf ? 0 : (int)locInfo.mySuspendCount, locInfo.myPriorityBoostDisabled ? 1 : 0,
                  locInfo.myPriority, locName);
  }
  KC_DEBUG("%s", locListText);
  locCopyOut(locListText, anOut, anOutSize);
  return true;
}

bool KT_ThreadingTools::PrintThreadCallStack(int anIndex, char* anOut, int anOutSize)
{
  char locName[128];
  uint32_t locThreadId = 0;
  if (!GetThreadEntry(anIndex, locName, (int)sizeof(locName), &locThreadId, nullptr, nullptr))
    return false;
  // The calling thread is refused: once suspended by its own call, it could not go on to resume
  // itself.
  if (locThreadId == 0 || locName[0] == 0 || locThreadId == OS_GetCurrentThreadId())
    return false;
  OS_ThreadInfo locInfo;
  if (!OS_GetThreadInfo(locThreadId, &locInfo))
    return false;

  std::lock_guard<std::recursive_mutex> locReportLock(locReportMutex);
  locText locOut(locStackText, (int)sizeof(locStackText));
  locOut.Append("\n%s", locRule);
  locOut.Append("   %03d - \"%s\"\n", anIndex, locName);
  locOut.Append("%s", locRule);

  // Threads we started are held still while the walker reads their stack.
  bool locSuspended = false;
  if (locInfo.myHandle != OS_INVALID_THREAD_HANDLE)
    locSuspended = OS_SuspendThread(locInfo.myHandle) != OS_SUSPEND_FAILED;
  // Static to keep it off the caller's stack; the report mutex guards it.
  static char locCallStack[KC_StackWalker::OUTPUT_SIZE];
  locCallStack[0] = 0;
  bool locCaptured;
  if (KC_StackWalker* locWalker = KC_GetStackWalker())
    locCaptured = locWalker->CaptureCallStack(locCallStack, locThreadId);
  else
  {
    KC_StackWalker locTemporary;
    locCaptured = locTemporary.CaptureCallStack(locCallStack, locThreadId);
  }
  // Resumed only if the suspend succeeded, which keeps the suspend count balanced. This comes
  // before the text is logged, because a suspended thread might hold a lock that logging needs.
  if (locSuspended)
    OS_ResumeThread(locInfo.myHandle);
  // Without a capture the report still has its heading, and the method still returns true.
  if (locCaptured)
    locOut.Append("%s", locCallStack);
  KC_DEBUG("%s", locStackText);
  locCopyOut(locStackText, anOut, anOutSize);
  return true;
}

bool KT_ThreadingTools::PrintAllThreads(bool anAllFlag, char* anOut, int anOutSize)
{
  // Held across the whole report and taken again by the two methods called below, which is why the
  // mutex is recursive.
  std::lock_guard<std::recursive_mutex> locReportLock(locReportMutex);
  static char locList[8192];
  // The copy is cut at 8191 characters, but PrintThreadList has already logged its own larger
  // buffer.
  PrintThreadList(locList, (int)sizeof(locList));
  locText locOut(locAllText, (int)sizeof(locAllText));
  locOut.Append("%s", locList);
  for (int i = 0; i < THREAD_TOOLS_ABSOLUTE_MAX_NUM_THREADS; ++i)
  {
    bool locWaitingForLock = false;
    bool locWaitingForSemaphore = false;
    uint32_t locThreadId = 0;
    GetThreadEntry(i, nullptr, 0, &locThreadId, &locWaitingForLock, &locWaitingForSemaphore);
    if (locThreadId == 0)
      continue;
    // Without anAllFlag only threads marked as waiting get a call stack; the list above names the
    // others too.
    if (!anAllFlag && !locWaitingForLock && !locWaitingForSemaphore)
      continue;
    static char locStack[16384];
    if (PrintThreadCallStack(i, locStack, (int)sizeof(locStack)))
      locOut.Append("%s", locStack);
  }
  // Not logged here, since the list and each stack were logged as they were made; stacks that no
  // longer fit locAllText are missing from this copy only.
  locCopyOut(locAllText, anOut, anOutSize);
  return true;
}
