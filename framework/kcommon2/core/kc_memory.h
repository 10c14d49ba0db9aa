// Special-purpose memory of the core: the per-thread stack-like temporary
// buffer that containers and strings allocate through (off unless a program
// turns it on), and the global array allocator behind it.
#pragma once

#include <cstdint>

// The allocation function of every core container and string; anOwner is the
// address of the container object that will own the memory.
void* KC_TempAllocIfOnStack(const void* anOwner, int aSize);
// Frees memory from either source; the release function of every core
// container and string. Null is ignored.
void KC_TempFree(void* aPointer);
