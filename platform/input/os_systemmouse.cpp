/*
 * Forwards the desktop's mouse settings to an installed table of functions, and falls back to
 * fixed answers where the table or an entry is missing.
 */
#include "os_systemmouse.h"

#include <atomic>

namespace
{
  std::atomic<const OS_SystemMouseProvider*> locProvider{nullptr};
  // The desktop's middle speed.
  const int locDefaultSpeed = 10;
}

void OS_SetSystemMouseProvider(const OS_SystemMouseProvider* aProvider)
{
  locProvider.store(aProvider);
}

bool OS_GetSystemMouseSpeed(int* aSpeedOut)
{
  // Loaded once, so the null checks and the call use the same table even if another thread swaps
  // the provider meanwhile.
  const OS_SystemMouseProvider* locCurrent = locProvider.load();
  if (locCurrent && locCurrent->myGetSpeed)
    return locCurrent->myGetSpeed(aSpeedOut);
  if (aSpeedOut)
    *aSpeedOut = locDefaultSpeed;
  return true;
}

bool OS_SetSystemMouseSpeed(int aSpeed)
{
  const OS_SystemMouseProvider* locCurrent = locProvider.load();
  return locCurrent && locCurrent->mySetSpeed && locCurrent->mySetSpeed(aSpeed);
}

bool OS_AreSystemMouseButtonsSwapped()
{
  const OS_SystemMouseProvider* locCurrent = locProvider.load();
  return locCurrent && locCurrent->myAreButtonsSwapped && locCurrent->myAreButtonsSwapped();
}
