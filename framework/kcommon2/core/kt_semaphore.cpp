/*
 * Wraps an operating system semaphore and marks the calling thread as waiting for as long as it
 * blocks.
 */
#include "kt_semaphore.h"

#include "kc_assert.h"
#include "kt_threadingtools.h"
#include "os_sync.h"

#include <cstddef>

KT_Semaphore::KT_Semaphore(int anInitialCount, int aMaximumCount)
  : mySemaphore(OS_CreateSemaphore(anInitialCount, aMaximumCount))
{
  KC_ASSERT_TEXT(mySemaphore != NULL, "mySemaphore != NULL");
}

KT_Semaphore::~KT_Semaphore()
{
  OS_DestroySemaphore(mySemaphore);
}

bool KT_Semaphore::Wait()
{
  if (!mySemaphore)
    return false;
  KT_ThreadingTools::SetWaitingForSemaphore(true);
  // The result is held back so that the mark is cleared after a failed wait too.
  bool locResult = OS_WaitSemaphore(mySemaphore);
  KT_ThreadingTools::SetWaitingForSemaphore(false);
  return locResult;
}

void KT_Semaphore::Release()
{
  if (mySemaphore)
    OS_ReleaseSemaphore(mySemaphore, 1);
}
