// Call stacks of the running process: return addresses of the calling thread
// or of another thread, and the function, source file, line and module
// behind an address, read from the program's own symbol tables and debug
// information. The text a call stack is shown as is the caller's.
#pragma once

#include <cstdint>

enum { OS_SYMBOL_TEXT_SIZE = 1024 };

struct OS_FrameSymbol
{
  char myFunction[OS_SYMBOL_TEXT_SIZE];  // demangled, with parameters; "" when unknown
  char myFile[OS_SYMBOL_TEXT_SIZE];      // source file; "" when no line information
  int myLine;                            // 0 when no line information
  char myModule[OS_SYMBOL_TEXT_SIZE];    // executable or shared object; "" when unknown
};

// Loads the stack unwinder and opens the symbol session of the process, so
// that a crash later needs neither. Repeated calls do nothing. False when the
// debug information reader is not available (names may still come from the
// dynamic symbol table).
bool OS_LoadSymbols();
void OS_UnloadSymbols();

// Return addresses of the calling thread, innermost first, without this call
// and the aSkip frames inside it. Returns the count (at most aMax).
int OS_CaptureStack(uint64_t* someAddresses, int aMax, int aSkip);

// The calling thread's frames from the one at aStart outwards: aStart is the
// faulting instruction of a crash (anIsExact) or a return address. When that
// frame is not found (an unwinder that cannot pass a signal frame), the
// walk starts at aStart followed by every frame of the calling thread.
int OS_CaptureStackFrom(uint64_t aStart, bool anIsExact, uint64_t* someAddresses, int aMax);

// Return addresses of another thread of this process, by kernel thread id:
// the thread is interrupted for the moment it takes to walk its own stack.
// False when the thread does not answer (it is gone or blocks the signal).
bool OS_CaptureThreadStack(uint32_t aThreadId, uint64_t* someAddresses, int aMax, int* aCount);

// Looks up one frame. anIsReturnAddress selects the call instruction just
// before the address (every frame but a crash's faulting one). True when
// the function name was found; the other fields are filled as far as known.
bool OS_LookupFrame(uint64_t anAddress, bool anIsReturnAddress, OS_FrameSymbol& anOut);
