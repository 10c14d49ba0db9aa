// Clocks behind the frame timer: a millisecond counter, a high-resolution
// counter with its frequency, the processor's time-stamp counter, the timer
// period that makes short sleeps precise, and the local time of day.
#pragma once

#include <cstdint>

// Milliseconds of a monotonic clock; wraps around after 2^32.
uint32_t OS_GetMilliseconds();
// A monotonic high-resolution count; false when it cannot be read.
bool OS_QueryPerformanceCounter(uint64_t* aCountOut);
// Counts per second of OS_QueryPerformanceCounter; 0 when there is none.
uint64_t OS_QueryPerformanceFrequency();
// The processor's time-stamp counter (0 where there is none).
uint64_t OS_ReadTimeStampCounter();

// Asks for the finest timer period and returns it in milliseconds (the
// system's sleeps are already that fine here); give it back with the same value.
uint32_t OS_BeginTimerPeriod();
void OS_EndTimerPeriod(uint32_t aPeriod);

struct OS_LocalTime
{
  int myYear;
  int myMonth;        // 1 to 12
  int myDay;          // 1 to 31
  int myHour;
  int myMinute;
  int mySecond;
  int myMillisecond;
};
void OS_GetLocalTime(OS_LocalTime* aTimeOut);
