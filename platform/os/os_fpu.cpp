/*
 * Sets and reports the calling thread's floating-point environment: the rounding direction and
 * which exceptions raise SIGFPE.
 */
#include "os_fpu.h"

#include <fenv.h>

namespace
{
  constexpr int locTrapped = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
}

void OS_FpuSetWorkerThreadMode()
{
  feclearexcept(FE_ALL_EXCEPT);
  fesetround(FE_TOWARDZERO);
  feclearexcept(FE_ALL_EXCEPT);
  fedisableexcept(FE_UNDERFLOW | FE_INEXACT);
  // Enabled last, after the flags are cleared: on x87 a flag still pending would trap at a
  // following floating-point instruction.
  feenableexcept(locTrapped);
}

void OS_FpuSetRoundTowardZero()
{
  fesetround(FE_TOWARDZERO);
}

bool OS_FpuIsRoundTowardZero()
{
  return fegetround() == FE_TOWARDZERO;
}

int OS_FpuGetTrappingExceptions()
{
  // FE_ values differ between architectures, so each bit is mapped separately.
  int locEnabled = fegetexcept();
  int locBits = 0;
  if (locEnabled & FE_INVALID)
    locBits |= OS_FPU_INVALID;
  if (locEnabled & FE_DIVBYZERO)
    locBits |= OS_FPU_DIVBYZERO;
  if (locEnabled & FE_OVERFLOW)
    locBits |= OS_FPU_OVERFLOW;
  if (locEnabled & FE_UNDERFLOW)
    locBits |= OS_FPU_UNDERFLOW;
  if (locEnabled & FE_INEXACT)
    locBits |= OS_FPU_INEXACT;
  return locBits;
}

void OS_FpuMaskAllExceptions()
{
  fedisableexcept(FE_ALL_EXCEPT);
}
