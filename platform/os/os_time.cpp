/*
 * Turns system clock readings into counters and calendar fields. The millisecond and performance
 * counters read the monotonic clock, so setting the wall clock does not move them; only the local
 * time follows the real-time clock.
 */
#include "os_time.h"

#include <ctime>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

uint32_t OS_GetMilliseconds()
{
  struct timespec locNow;
  clock_gettime(CLOCK_MONOTONIC, &locNow);
  // 5 s and 250000000 ns give 5250. The cast keeps the low 32 bits, so an unsigned difference of
  // two readings stays right across one wrap.
  return (uint32_t)((uint64_t)locNow.tv_sec * 1000u + (uint64_t)locNow.tv_nsec / 1000000u);
}

bool OS_QueryPerformanceCounter(uint64_t* aCountOut)
{
  struct timespec locNow;
  if (!aCountOut || clock_gettime(CLOCK_MONOTONIC, &locNow) != 0)
    return false;
  *aCountOut = (uint64_t)locNow.tv_sec * 1000000000u + (uint64_t)locNow.tv_nsec;
  return true;
}

uint64_t OS_QueryPerformanceFrequency()
{
  // Has to match the nanoseconds that OS_QueryPerformanceCounter returns.
  return 1000000000u;
}

uint64_t OS_ReadTimeStampCounter()
{
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  return 0;
#endif
}

uint32_t OS_BeginTimerPeriod()
{
  return 1;
}

void OS_EndTimerPeriod(uint32_t)
{
}

void OS_GetLocalTime(OS_LocalTime* aTimeOut)
{
  if (!aTimeOut)
    return;
  struct timespec locNow;
  clock_gettime(CLOCK_REALTIME, &locNow);
  time_t locSeconds = locNow.tv_sec;
  struct tm locParts;
  localtime_r(&locSeconds, &locParts);
  // struct tm counts years from 1900 and months from 0.
  aTimeOut->myYear = locParts.tm_year + 1900;
  aTimeOut->myMonth = locParts.tm_mon + 1;
  aTimeOut->myDay = locParts.tm_mday;
  aTimeOut->myHour = locParts.tm_hour;
  aTimeOut->myMinute = locParts.tm_min;
  aTimeOut->mySecond = locParts.tm_sec;
  aTimeOut->myMillisecond = (int)(locNow.tv_nsec / 1000000);
}
