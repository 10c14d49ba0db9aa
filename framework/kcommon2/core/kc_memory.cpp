#include "kc_memory.h"

#include "kc_assert.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace
{
  // The header in front of every block of a temporary buffer: 16 bytes. The
  // previous top is kept as an offset into the buffer so that the header keeps
  // its size with 64-bit pointers.
  struct TempMemHeader
  {
    uint32_t myMagic1;             // TEMP_MEM_MAGIC1
    int32_t myBlockSize;           // header plus rounded payload; -1 once freed below the top
    int32_t myPreviousTop;         // payload offset of the previous top block, -1 for none
    uint32_t myDebuggingThreadId;  // the allocating thread, when thread-id debugging is on
  };
  static_assert(sizeof(TempMemHeader) == 16, "temporary blocks keep a 16-byte header");

  const int32_t locHeaderSize = (int32_t)sizeof(TempMemHeader);
  const int32_t locNoBlock = -1;
  // Free bytes after the usage that are kept at TEMP_MEM_MAGIC_FREE and checked.
  const int32_t locGuardBytes = 20;

  // One per thread; trivially destructible so that it stays readable while
  // the thread's other objects are destroyed.
  struct TempMemRecord
  {
    unsigned char* myBuffer;       // TEMP_BUFFER_SIZE bytes, made on the first allocation
    bool myThreadIdDebugging;
    bool myInitialised;
    int32_t myUsage;               // bytes from the buffer start to the end of the top block
    int32_t myTop;                 // payload offset of the top block, or locNoBlock
    const char* myHighestStack;    // highest stack address seen on this thread
    int32_t mySavedCount;
    int32_t myTooBigCount;
    int32_t myMaxUsage;
  };

  constinit thread_local TempMemRecord locRecord = {nullptr, false, false, 0, locNoBlock, nullptr, 0, 0, 0};

  // Gives the buffer back when the thread ends with nothing left in it. A
  // buffer that still holds blocks stays, so that late frees find it.
  struct TempMemReaper
  {
    ~TempMemReaper()
    {
      if (locRecord.myBuffer && locRecord.myUsage == 0)
      {
        delete[] locRecord.myBuffer;
        locRecord.myBuffer = nullptr;
        locRecord.myInitialised = false;
      }
    }
  };
  thread_local TempMemReaper locReaper;

  std::atomic<bool> locTempMemoryEnabled{false};
  std::atomic<int> locTempMemoryDebugLevel{2};

  // A small per-thread number, never 0, for the allocating-thread check.
  uint32_t GetCurrentThreadId()
  {
    static std::atomic<uint32_t> locNextId{1};
    thread_local uint32_t locId = locNextId.fetch_add(1, std::memory_order_relaxed);
    return locId;
  }

  int locDebugLevel()
  {
    return locTempMemoryDebugLevel.load(std::memory_order_relaxed);
  }

  TempMemHeader* locHeaderOfPayload(int32_t aPayloadOffset)
  {
    return reinterpret_cast<TempMemHeader*>(locRecord.myBuffer + aPayloadOffset - locHeaderSize);
  }

  bool locIsInBuffer(const void* aPointer)
  {
    const unsigned char* locPointer = static_cast<const unsigned char*>(aPointer);
    return locRecord.myBuffer && locPointer >= locRecord.myBuffer && locPointer < locRecord.myBuffer + TEMP_BUFFER_SIZE;
  }

  // The header checks of a block of this thread's buffer; false when one failed.
  bool locCheckHeader(const TempMemHeader* header)
  {
    const char* locTempBuffer = reinterpret_cast<const char*>(locRecord.myBuffer);
    bool locOk = true;
    if (locRecord.myThreadIdDebugging)
    {
      locOk = locOk && header->myDebuggingThreadId == GetCurrentThreadId();
      KC_ASSERT(header->myDebuggingThreadId == GetCurrentThreadId());
    }
    bool locInside = (const char*)header >= locTempBuffer;
    KC_ASSERT((char*)header >= locTempBuffer);
    if (!locInside)
      return false;
    locOk = locOk && header->myMagic1 == TEMP_MEM_MAGIC1;
    KC_ASSERT(header->myMagic1 == TEMP_MEM_MAGIC1);
    return locOk;
  }

  void locRefillGuardBytes()
  {
    int32_t locEnd = std::min(locRecord.myUsage + locGuardBytes, (int32_t)TEMP_BUFFER_SIZE);
    if (locEnd > locRecord.myUsage)
      memset(locRecord.myBuffer + locRecord.myUsage, TEMP_MEM_MAGIC_FREE, (size_t)(locEnd - locRecord.myUsage));
  }

  void locInitialiseThread()
  {
    if (!locRecord.myBuffer)
    {
      locRecord.myBuffer = new (std::nothrow) unsigned char[TEMP_BUFFER_SIZE];
      (void)&locReaper;
    }
    if (!locRecord.myBuffer)
      return;
    locRecord.myInitialised = true;
    memset(locRecord.myBuffer, TEMP_MEM_MAGIC_FREE, TEMP_BUFFER_SIZE);
    locRecord.myThreadIdDebugging = locDebugLevel() > 0;
  }
}

void* KC_GlobalArrayAlloc(size_t aSize)
{
  return new (std::nothrow) char[aSize];
}

void KC_GlobalArrayFree(void* aPointer)
{
  delete[] static_cast<char*>(aPointer);
}

void KC_EnableTempMemory()
{
  locTempMemoryEnabled.store(true, std::memory_order_relaxed);
}

bool KC_IsTempMemoryEnabled()
{
  return locTempMemoryEnabled.load(std::memory_order_relaxed);
}

void KC_SetTempMemoryDebugLevel(int aLevel)
{
  locTempMemoryDebugLevel.store(aLevel, std::memory_order_relaxed);
}

void KC_TempMemoryCheck()
{
  if (!KC_IsTempMemoryEnabled() || locDebugLevel() <= 0)
    return;

  const int32_t locTempBufferUsage = locRecord.myUsage;
  KC_ASSERT(locTempBufferUsage <= TEMP_BUFFER_SIZE);
  if (locRecord.myInitialised && locRecord.myBuffer)
  {
    const unsigned char* locTempBuffer = locRecord.myBuffer;
    int32_t locEnd = std::min(locTempBufferUsage + locGuardBytes, (int32_t)TEMP_BUFFER_SIZE);
    for (int32_t i = locTempBufferUsage; i < locEnd; ++i)
      KC_ASSERT(locTempBuffer[i] == TEMP_MEM_MAGIC_FREE);
  }

  if (locDebugLevel() < 2 || locRecord.myTop == locNoBlock)
    return;
  locCheckHeader(locHeaderOfPayload(locRecord.myTop));

  if (locDebugLevel() < 3)
    return;
  // Every block down the chain; the walk stops at a header that fails.
  int32_t locBlock = locHeaderOfPayload(locRecord.myTop)->myPreviousTop;
  while (locBlock != locNoBlock && locBlock >= locHeaderSize && locBlock <= TEMP_BUFFER_SIZE)
  {
    const TempMemHeader* locHeader = locHeaderOfPayload(locBlock);
    if (!locCheckHeader(locHeader))
      break;
    locBlock = locHeader->myPreviousTop;
  }
}

void* KC_TempAlloc(uint32_t aSize)
{
  if (!KC_IsTempMemoryEnabled())
    return KC_GlobalArrayAlloc(aSize);

  if (!locRecord.myInitialised)
  {
    locInitialiseThread();
    if (!locRecord.myBuffer)
    {
      ++locRecord.myTooBigCount;
      return KC_GlobalArrayAlloc(aSize);
    }
  }
  KC_TempMemoryCheck();

  uint64_t locPayload = ((uint64_t)(aSize ? aSize : 1) + 15) & ~(uint64_t)15;
  uint64_t locBlockSize = locPayload + locHeaderSize;
  if ((uint64_t)(TEMP_BUFFER_SIZE - locRecord.myUsage) < locBlockSize)
  {
    ++locRecord.myTooBigCount;
    void* locHeap = KC_GlobalArrayAlloc(aSize);
    if (locDebugLevel() > 0)
      KC_TempMemoryCheck();
    return locHeap;
  }

  TempMemHeader* locHeader = reinterpret_cast<TempMemHeader*>(locRecord.myBuffer + locRecord.myUsage);
  locHeader->myMagic1 = TEMP_MEM_MAGIC1;
  locHeader->myBlockSize = (int32_t)locBlockSize;
  locHeader->myPreviousTop = locRecord.myTop;
  if (locRecord.myThreadIdDebugging)
    locHeader->myDebuggingThreadId = GetCurrentThreadId();
  locRecord.myTop = locRecord.myUsage + locHeaderSize;
  locRecord.myUsage += (int32_t)locBlockSize;
  ++locRecord.mySavedCount;
  locRecord.myMaxUsage = std::max(locRecord.myMaxUsage, locRecord.myUsage);
  locRefillGuardBytes();
  if (locDebugLevel() > 0)
    KC_TempMemoryCheck();
  return locRecord.myBuffer + locRecord.myTop;
}

void KC_TempFree(void* aPointer)
{
  if (!KC_IsTempMemoryEnabled())
  {
    KC_GlobalArrayFree(aPointer);
    return;
  }
  KC_TempMemoryCheck();
  if (!aPointer)
    return;
  if (!locIsInBuffer(aPointer))
  {
    KC_GlobalArrayFree(aPointer);
    return;
  }

  int32_t locPayload = (int32_t)(static_cast<unsigned char*>(aPointer) - locRecord.myBuffer);
  TempMemHeader* locHeader = locHeaderOfPayload(locPayload);
  if (!locCheckHeader(locHeader))
    return;
  if (locPayload != locRecord.myTop)
  {
    // Blocks above it are still alive: released when they are.
    locHeader->myBlockSize = -1;
    return;
  }

  int32_t locTop = locHeader->myPreviousTop;
  while (locTop != locNoBlock && locHeaderOfPayload(locTop)->myBlockSize == -1)
  {
    TempMemHeader* locBelow = locHeaderOfPayload(locTop);
    if (!locCheckHeader(locBelow))
      break;
    locTop = locBelow->myPreviousTop;
  }
  locRecord.myTop = locTop;
  locRecord.myUsage = locTop == locNoBlock ? 0 : locTop - locHeaderSize + locHeaderOfPayload(locTop)->myBlockSize;
  locRefillGuardBytes();
  KC_TempMemoryCheck();
}

bool KC_IsOnCurrentThreadStack(const void* aPointer)
{
  if (!KC_IsTempMemoryEnabled())
    return false;
  KC_TempMemoryCheck();

  const char* locHere = static_cast<const char*>(__builtin_frame_address(0));
  if (!locRecord.myHighestStack || locRecord.myHighestStack < locHere)
    locRecord.myHighestStack = locHere;
  const char* locPointer = static_cast<const char*>(aPointer);
  if (locPointer >= locHere && locPointer <= locRecord.myHighestStack)
    return true;
  return locIsInBuffer(aPointer);
}

void* KC_TempAllocIfOnStack(const void* anOwner, int aSize)
{
  uint32_t locSize = aSize > 0 ? (uint32_t)aSize : 1u;
  if (!KC_IsTempMemoryEnabled())
    return KC_GlobalArrayAlloc(locSize);

  if (locDebugLevel() > 0)
    KC_TempMemoryCheck();
  void* locResult = KC_IsOnCurrentThreadStack(anOwner) ? KC_TempAlloc(locSize) : KC_GlobalArrayAlloc(locSize);
  KC_TempMemoryCheck();
  return locResult;
}

void KC_GetTempMemoryStats(int32_t someStatsOut[KC_TEMPSTAT_COUNT])
{
  someStatsOut[KC_TEMPSTAT_SAVED] = locRecord.mySavedCount;
  someStatsOut[KC_TEMPSTAT_TOO_BIG] = locRecord.myTooBigCount;
  someStatsOut[KC_TEMPSTAT_USAGE] = locRecord.myUsage;
  someStatsOut[KC_TEMPSTAT_MAX_USAGE] = locRecord.myMaxUsage;
  someStatsOut[KC_TEMPSTAT_BUFFER_SIZE] = TEMP_BUFFER_SIZE;
}
