// Special-purpose memory of the core: the per-thread stack-like temporary
// buffer that containers and strings allocate through (off unless a program
// turns it on), and the global array allocator behind it. The small-block
// page allocator is KC_FastAlloc (kc_fastalloc.h).
#pragma once

#include <cstddef>
#include <cstdint>

// Each thread's temporary buffer. Every block in it has a 16-byte header in
// front of its payload; unused bytes hold TEMP_MEM_MAGIC_FREE.
constexpr int TEMP_BUFFER_SIZE = 65536;
constexpr uint32_t TEMP_MEM_MAGIC1 = 0xFEE1FEE1u;
constexpr unsigned char TEMP_MEM_MAGIC_FREE = 0xFF;

// The global array allocator (new[] and delete[] of bytes); null is ignored
// on release.
void* KC_GlobalArrayAlloc(size_t aSize);
void KC_GlobalArrayFree(void* aPointer);

// Process-wide switches. Temporary memory is off until enabled, and nothing
// switches it off again. The debug level (0 to 3, initially 2) selects how
// much KC_TempMemoryCheck verifies.
void KC_EnableTempMemory();
bool KC_IsTempMemoryEnabled();
void KC_SetTempMemoryDebugLevel(int aLevel);

// Stack-wise allocation from the calling thread's buffer; a block that does
// not fit comes from the global array allocator and counts as too big. Off:
// always the global array allocator.
void* KC_TempAlloc(uint32_t aSize);
// Frees memory from either source; the release function of every core
// container and string. Null is ignored. Blocks of the buffer may be freed in
// any order, but only on the thread that allocated them: a block freed below
// the top is released once every block above it is gone.
void KC_TempFree(void* aPointer);
// The allocation function of every core container and string; anOwner is the
// address of the container object that will own the memory. Only containers
// that live on this thread's stack (or in its buffer) draw from the buffer.
void* KC_TempAllocIfOnStack(const void* anOwner, int aSize);

// True when aPointer lies on the calling thread's stack between the current
// position and the highest position seen so far, or inside its buffer. Always
// false while temporary memory is off.
bool KC_IsOnCurrentThreadStack(const void* aPointer);

// The consistency check of the calling thread's buffer, as deep as the debug
// level says: 1 the usage and the free bytes after it, 2 also the top block's
// header, 3 every header down the chain.
void KC_TempMemoryCheck();

// The calling thread's counts, in this order.
enum
{
  KC_TEMPSTAT_SAVED,        // blocks served from the buffer
  KC_TEMPSTAT_TOO_BIG,      // blocks that did not fit and came from the heap
  KC_TEMPSTAT_USAGE,        // bytes in use now
  KC_TEMPSTAT_MAX_USAGE,    // most bytes ever in use
  KC_TEMPSTAT_BUFFER_SIZE,  // TEMP_BUFFER_SIZE
  KC_TEMPSTAT_COUNT
};
void KC_GetTempMemoryStats(int32_t someStatsOut[KC_TEMPSTAT_COUNT]);
