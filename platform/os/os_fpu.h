// The floating-point environment of the calling thread: the rounding mode the
// system computes with (truncation) and which exceptions trap. Trapping is
// switched on only for the system's own threads, never for library threads.
#pragma once

// Exception bits of the queries below.
enum
{
  OS_FPU_INVALID = 1,
  OS_FPU_DIVBYZERO = 2,
  OS_FPU_OVERFLOW = 4,
  OS_FPU_UNDERFLOW = 8,
  OS_FPU_INEXACT = 16
};

// Clears pending flags, rounds by truncation, clears again, and traps
// invalid operations, division by zero and overflow while underflow, inexact
// (and denormal) results stay masked.
void OS_FpuSetWorkerThreadMode();

// Rounding by truncation without touching the exception masks.
void OS_FpuSetRoundTowardZero();
bool OS_FpuIsRoundTowardZero();

// The OS_FPU_* bits of the exceptions that trap on the calling thread.
int OS_FpuGetTrappingExceptions();
// Masks every exception again (for threads that leave the system's code).
void OS_FpuMaskAllExceptions();
