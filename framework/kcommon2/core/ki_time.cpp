/*
 * Measures frame time and offers tick readings from one of three sources: the time-stamp counter,
 * the millisecond clock, or a performance counter checked against that clock. Creating the timer
 * picks the source, and each Update then limits the frame rate, reads the ticks since the last
 * frame, averages them and derives real and game time. The source and its state are shared by the
 * whole process, so GetTicks works without a timer too. One mutex guards that state and is locked
 * again by nested calls, so it must allow the same thread to lock it repeatedly.
 */
#include "ki_time.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kt_mutex.h"
#include "os_thread.h"
#include "os_time.h"

#include <cstdio>

// The real values are the averaged clock time. The elapsed and current time without that word are
// game time, which clamping, the callback, scaling and pausing affect.
double KI_Time::ourRealElapsedTime = 0.0;
double KI_Time::ourRealCurrentTime = 0.0;
float KI_Time::ourElapsedTime = 0.0f;
float KI_Time::ourCurrentTime = 0.0f;
uint32_t KI_Time::ourFrameCounter = 0;
uint32_t KI_Time::ourLastUpdateMs = 0;
KI_ElapsedTimeCallback KI_Time::ourElapsedTimeCallback = nullptr;
KI_Time* KI_Time::ourInstance = nullptr;

namespace
{
  // Guards creation, destruction, the checked counter and every update.
  KT_Mutex& locTimerMutex()
  {
    // Created at the first call and never deleted, so the mutex stays usable for code that asks
    // for the time while static objects are being destroyed.
    static KT_Mutex* locMutex = new KT_Mutex();
    return *locMutex;
  }

  // The entries are matched by position, so their order must follow the members of KI_TimeClock.
  const KI_TimeClock locSystemClock = {
    &OS_GetMilliseconds, &OS_QueryPerformanceCounter, &OS_QueryPerformanceFrequency, &OS_ReadTimeStampCounter,
    &OS_Sleep, &OS_BeginTimerPeriod, &OS_EndTimerPeriod,
  };
  // Time is read through this pointer everywhere below, which lets SetClock replace all the
  // functions at once.
  const KI_TimeClock* locClock = &locSystemClock;

  // Timer state.
  int locSource = KI_Time::SOURCE_CHECKED_PERFORMANCE_COUNTER;
  // 0 means that no source has been set up yet, and locEnsureSetUp relies on it.
  uint64_t locTicksPerSecond = 0;
  double locSecondsPerTick = 0.0;
  uint64_t locTicksPerMs = 0;
  uint64_t locLastTick = 0;
  // Stands in for the frame's delta when the checked counter rejects a reading.
  uint64_t locPreviousDelta = 0;
  uint64_t locFrameStartTick = 0;
  uint32_t locStartTime = 0;
  uint32_t locTimerPeriod = 0;
  bool locFellBack = false;
  uint64_t locMarks[8];

  // The checked performance counter: a virtual counter that only ever moves
  // by readings the millisecond clock agrees with.
  uint64_t locVirtualCounter = 0;
  uint64_t locLastRawCounter = 0;
  uint32_t locLastMs = 0;
  uint32_t locFailureCount = 0;
  bool locChecking = false;
  bool locCheckedStarted = false;

  // The last tick is taken afresh because the old one is in another unit. Without that, the next
  // frame would subtract a counter value from milliseconds. The frame history holds seconds and
  // stays valid across the switch.
  void locSwitchToMilliseconds(const char* aMessage)
  {
    locSource = KI_Time::SOURCE_MILLISECONDS;
    locLastTick = locClock->myGetMilliseconds();
    locTicksPerSecond = 1000;
    locSecondsPerTick = 0.001;
    locChecking = false;
    locFellBack = true;
    KC_DEBUG("%s", aMessage);
  }

  uint64_t locReadRawCounter()
  {
    uint64_t locCount = 0;
    if (!locClock->myQueryPerformanceCounter(&locCount))
      KC_ASSERT(0);
    return locCount;
  }

  // Stores a count in either case, so aCountOut must not be null. The result is false when the raw
  // counter stood still, went back or ran too far ahead. The count still grows by one then, so
  // successive readings keep increasing.
  bool locCheckedRead(uint64_t* aCountOut)
  {
    KT_MutexLock locLock(locTimerMutex());
    if (!locCheckedStarted)
    {
      // The first call sets the base and then goes on to compare a second reading with it.
      locLastRawCounter = locReadRawCounter();
      locLastMs = locClock->myGetMilliseconds();
      locVirtualCounter = 1;
      locCheckedStarted = true;
    }
    uint64_t locRaw = locReadRawCounter();
    uint32_t locMs = locClock->myGetMilliseconds();
    uint64_t locDelta = locRaw - locLastRawCounter;
    uint32_t locMsDelta = locMs - locLastMs;
    // With 10000 ticks per millisecond and 16 ms passed, up to (16 + 50) x 10000 = 660000 ticks
    // are accepted. A step of 160000 passes and one of 1000000 does not. A counter that went back
    // gives a huge unsigned difference and fails the same test.
    if (locDelta != 0 && locDelta <= ((uint64_t)locMsDelta + 50u) * locTicksPerMs)
    {
      locVirtualCounter += locDelta;
      locLastRawCounter = locRaw;
      locLastMs = locMs;
      *aCountOut = locVirtualCounter;
      return true;
    }
    // Both clocks are read again so that the next comparison starts after the jump. With the old
    // base, one lasting jump would make the following readings fail as well.
    locLastRawCounter = locReadRawCounter();
    locLastMs = locClock->myGetMilliseconds();
    locVirtualCounter += 1;
    locFailureCount += 1;
    *aCountOut = locVirtualCounter;
    return false;
  }

  // Ticks are asked for before any timer exists too (short waits measured
  // at start-up): the checked counter then runs at its own frequency.
  void locEnsureSetUp()
  {
    if (locTicksPerSecond != 0)
      return;
    // Without a frequency the millisecond clock takes over, and the start time is noted so that
    // ticks count from about 0.
    uint64_t locFrequency = locClock->myQueryPerformanceFrequency();
    if (locFrequency == 0)
    {
      locSource = KI_Time::SOURCE_MILLISECONDS;
      locStartTime = locClock->myGetMilliseconds();
      locTicksPerSecond = 1000;
    }
    else
    {
      locSource = KI_Time::SOURCE_CHECKED_PERFORMANCE_COUNTER;
      locTicksPerSecond = locFrequency;
      locTicksPerMs = locFrequency / 1000u;
      locChecking = true;
    }
    locSecondsPerTick = 1.0 / (double)locTicksPerSecond;
  }

  uint64_t locAbsDiff(uint64_t anA, uint64_t aB)
  {
    return anA > aB ? anA - aB : aB - anA;
  }

  // The counter's rate against the millisecond clock over ten 100 ms sleeps,
  // the first round left out; 0 when the clocks gave nothing to go by.
  uint64_t locCalibrateTimeStampCounter()
  {
    uint64_t locSum = 0;
    int locRounds = 0;
    for (int i = 0; i < 10; ++i)
    {
      uint32_t locMs0 = locClock->myGetMilliseconds();
      uint64_t locTsc0 = locClock->myReadTimeStampCounter();
      locClock->mySleep(100);
      uint64_t locTsc1 = locClock->myReadTimeStampCounter();
      uint32_t locMs1 = locClock->myGetMilliseconds();
      uint64_t locMsDelta = locMs1 > locMs0 ? locMs1 - locMs0 : locMs0 - locMs1;
      // A round in which the millisecond clock did not move is skipped, as it would divide by
      // zero.
      if (i == 0 || locMsDelta == 0)
        continue;
      locSum += locAbsDiff(locTsc1, locTsc0) * 1000u / locMsDelta;
      ++locRounds;
    }
    return locRounds ? locSum / (uint64_t)locRounds : 0;
  }
}

namespace
{
  // The clock's period and start, and no failures, checks or marks yet.
  void locResetClock()
  {
    // The value returned here is kept because the destructor has to hand it back to end the
    // period.
    locTimerPeriod = locClock->myBeginTimerPeriod();
    locStartTime = locClock->myGetMilliseconds();
    locFailureCount = 0;
    locFellBack = false;
    locChecking = false;
    // Makes the next checked reading take a new base instead of comparing with one from before
    // this timer.
    locCheckedStarted = false;
    locPreviousDelta = 0;
    locFrameStartTick = 0;
    for (uint64_t& locMark : locMarks)
      locMark = 0;
  }

  // The tick source asked for, falling back to milliseconds where the
  // counter has no frequency or does not move.
  void locChooseTickSource(int aTickSource)
  {
    locSource = aTickSource;
    switch (locSource)
    {
      case KI_Time::SOURCE_TIME_STAMP_COUNTER:
        locLastTick = locClock->myReadTimeStampCounter();
        // A placeholder that keeps the division after the switch finite until the calibration
        // below supplies the real rate.
        locTicksPerSecond = 1;
        break;
      case KI_Time::SOURCE_MILLISECONDS:
        locLastTick = locStartTime;
        locTicksPerSecond = 1000;
        break;
      case KI_Time::SOURCE_CHECKED_PERFORMANCE_COUNTER:
      {
        uint64_t locFrequency = locClock->myQueryPerformanceFrequency();
        if (locFrequency != 0)
        {
          locTicksPerSecond = locFrequency;
          // Must be set before the first checked reading, whose limit is computed from it.
          locTicksPerMs = locFrequency / 1000u;
          locChecking = true;
          locCheckedRead(&locLastTick);
        }
        else
        {
          locSource = KI_Time::SOURCE_MILLISECONDS;
          locLastTick = locStartTime;
          locTicksPerSecond = 1000;
          locChecking = false;
          locFellBack = true;
          KC_DEBUG("Timer problem detected in QueryPerformanceFrequency, switching to TimeGetTime");
        }
        break;
      }
      default:
        KC_ASSERT(0);
        locSource = KI_Time::SOURCE_MILLISECONDS;
        locLastTick = locStartTime;
        locTicksPerSecond = 1000;
        break;
    }
    locSecondsPerTick = 1.0 / (double)locTicksPerSecond;

    if (locSource == KI_Time::SOURCE_TIME_STAMP_COUNTER)
    {
      uint64_t locRate = locCalibrateTimeStampCounter();
      if (locRate == 0)
        // A counter that did not move cannot time anything.
        locSwitchToMilliseconds("Timer problem detected in the time-stamp counter, switching to TimeGetTime");
      else
      {
        locTicksPerSecond = locRate;
        locSecondsPerTick = 1.0 / (double)locRate;
        // Read again because the calibration slept for about a second, which would otherwise be
        // counted as part of the first frame.
        locLastTick = locClock->myReadTimeStampCounter();
      }
    }
  }
}

KI_Time::KI_Time(int aTickSource)
  : ourInternalCurrentTime(0.0)
  , myHistoryIndex(0)
  , myMinFrameTime(-1.0f)
  , myMaxFrameTime(-1.0f)
  , myPaused(false)
  , myTimeScale(1.0f)
{
  // Create already holds this lock when it gets here.
  KT_MutexLock locLock(locTimerMutex());
  ourRealElapsedTime = 0.0;
  ourRealCurrentTime = 0.0;
  ourElapsedTime = 0.0f;
  ourCurrentTime = 0.0f;
  ourFrameCounter = 0;
  // The average needs three entries from the first frame on, so they start at 1 ms. With steady 16
  // ms frames the first averages are 6, 11 and then 16 ms.
  for (double& locEntry : myHistory)
    locEntry = 0.001;

  locResetClock();
  locChooseTickSource(aTickSource);
}

KI_Time::~KI_Time()
{
  KT_MutexLock locLock(locTimerMutex());
  locClock->myEndTimerPeriod(locTimerPeriod);
}

// A second call keeps the existing timer, along with its tick source, and still returns true.
bool KI_Time::Create(int aTickSource)
{
  KT_MutexLock locLock(locTimerMutex());
  if (!ourInstance)
    ourInstance = new KI_Time(aTickSource);
  return true;
}

// Deleting null is harmless, so this may be called without a timer. The static times and the frame
// counter keep their last values.
void KI_Time::Destroy()
{
  KT_MutexLock locLock(locTimerMutex());
  delete ourInstance;
  ourInstance = nullptr;
}

void KI_Time::Update()
{
  KT_MutexLock locLock(locTimerMutex());
  if (ourInstance)
    ourInstance->UpdateFrame();
}

namespace
{
  // Waits (sleeping a millisecond at a time while one is left) until
  // aMinFrameTime seconds have passed since the frame started; returns the
  // tick it ends at. No wait for a negative time.
  uint64_t locWaitForFrameEnd(float aMinFrameTime)
  {
    uint64_t locNow;
    KI_Time::GetTicks(&locNow);
    if (aMinFrameTime < 0.0f)
      return locNow;
    for (;;)
    {
      uint64_t locSinceStart = locNow - locFrameStartTick;
      double locPassed = KI_Time::TicksToSeconds(&locSinceStart);
      if (locPassed >= (double)aMinFrameTime)
        break;
      // With 6.7 ms left it sleeps for 1 ms and looks again. Below 1 ms it passes 0 and keeps
      // polling, so that a whole millisecond of sleep does not overshoot the end.
      locClock->mySleep((double)aMinFrameTime - locPassed >= 0.001 ? 1 : 0);
      KI_Time::GetTicks(&locNow);
    }
    return locNow;
  }

  // The current tick of the chosen source and the ticks since the last
  // frame's; false (asserted) for an unknown source.
  bool locReadFrameTicks(uint64_t& aTick, uint64_t& aDelta)
  {
    switch (locSource)
    {
      case KI_Time::SOURCE_TIME_STAMP_COUNTER:
        aTick = locClock->myReadTimeStampCounter();
        // The absolute difference keeps the delta from wrapping to a huge number if the counter
        // reads lower than before.
        aDelta = locAbsDiff(aTick, locLastTick);
        return true;
      case KI_Time::SOURCE_MILLISECONDS:
        aTick = locClock->myGetMilliseconds();
        // The cast to 32 bits carries the delta across the wrap of the millisecond clock: from
        // 4294967290 to 10 it gives 16.
        aDelta = (uint32_t)(aTick - locLastTick);
        return true;
      case KI_Time::SOURCE_CHECKED_PERFORMANCE_COUNTER:
        // A rejected reading reuses the previous frame's delta, so one bad
        // reading never makes a huge frame.
        if (locCheckedRead(&aTick))
          aDelta = aTick - locLastTick;
        else
          aDelta = locPreviousDelta;
        return true;
      default:
        KC_ASSERT(0);
        return false;
    }
  }
}

// Runs with the mutex held by Update. The order matters: the limiter waits first, so its wait is
// part of the delta measured after it.
void KI_Time::UpdateFrame()
{
  // 1. The frame limiter.
  locFrameStartTick = locWaitForFrameEnd(myMinFrameTime);

  // 2. and 3. This frame's ticks.
  uint32_t locMs = locClock->myGetMilliseconds();
  uint64_t locTick = 0;
  uint64_t locDelta = 0;
  if (!locReadFrameTicks(locTick, locDelta))
    return;
  // The three entries are used in turn, so a slow frame leaves the average after three updates.
  // Times of 16, 16 and 100 ms average to 44 ms.
  myHistory[myHistoryIndex] = TicksToSeconds(&locDelta);
  myHistoryIndex = (myHistoryIndex + 1) % 3;
  locPreviousDelta = locDelta;
  locLastTick = locTick;

  // 4. Real time, averaged over three frames.
  double locRealElapsed = (myHistory[0] + myHistory[1] + myHistory[2]) / 3.0;
  ourRealElapsedTime = locRealElapsed;
  // Real time adds up the averages and not the raw deltas, and the clamps below do not affect it.
  ourRealCurrentTime += locRealElapsed;
  KC_ASSERT(ourRealElapsedTime >= 0.0);

  // 5. to 8. Game time: clamped, filtered, scaled, paused.
  double locElapsed = locRealElapsed;
  if (myMinFrameTime >= 0.0f && locElapsed < (double)myMinFrameTime)
    locElapsed = myMinFrameTime;
  // Tested after the minimum, so the maximum wins if the two limits contradict each other. With a
  // maximum of 0.1 s, an average of 0.25 s moves the game by 0.1 s.
  if (myMaxFrameTime >= 0.0f && locElapsed > (double)myMaxFrameTime)
    locElapsed = myMaxFrameTime;
  // Gets the clamped time, and its result is still scaled or paused afterwards. It is called with
  // the timer mutex held.
  if (ourElapsedTimeCallback)
    locElapsed = ourElapsedTimeCallback(locElapsed);
  double locGameElapsed = myPaused ? 0.0 : locElapsed * (double)myTimeScale;
  // Summed in double, and the float is just a copy of it. Past 65536 s neighbouring floats are
  // about 0.008 s apart, so adding frame times in float would lose much of each step.
  ourInternalCurrentTime += locGameElapsed;
  KC_ASSERT(ourInternalCurrentTime >= 0.0);
  // A paused frame reports 0.00001 s instead of 0, so dividing by the elapsed time stays finite.
  // The current time is not advanced by that amount.
  ourElapsedTime = locGameElapsed == 0.0 ? 0.00001f : (float)locGameElapsed;
  ourCurrentTime = (float)ourInternalCurrentTime;
  KC_ASSERT(ourCurrentTime >= 0.0f);

  // 9.
  ++ourFrameCounter;
  ourLastUpdateMs = locMs;

  // 10. A counter that keeps failing is given up for the millisecond clock.
  if (locChecking && ourFrameCounter > 500)
  {
    // The first possible switch is at frame 501: 10 failures give 0.01996 and are tolerated, 11
    // give 0.02196 and are not. Rejected readings from GetTicks count too, not just those of the
    // frame update.
    if ((double)locFailureCount / (double)ourFrameCounter > 0.02)
      locSwitchToMilliseconds("Timer problem detected, switching to TimeGetTime");
  }
}

// A highest rate is a shortest frame: 50 frames per second become 0.02 s. Zero or a negative rate
// stores -1, which turns the limiter off. Without a timer the setting is not remembered.
void KI_Time::SetMaxFrameRate(float aRate)
{
  KT_MutexLock locLock(locTimerMutex());
  if (ourInstance)
    ourInstance->myMinFrameTime = aRate > 0.0f ? 1.0f / aRate : -1.0f;
}

// The lowest rate becomes the longest step game time may take: 10 frames per second give 0.1 s. It
// does not speed up the frames themselves.
void KI_Time::SetMinFrameRate(float aRate)
{
  KT_MutexLock locLock(locTimerMutex());
  if (ourInstance)
    ourInstance->myMaxFrameTime = aRate > 0.0f ? 1.0f / aRate : -1.0f;
}

// Returns the longest frame time set through SetMinFrameRate, or 0 when there is no such limit or
// no timer.
float KI_Time::GetFixedStep()
{
  KT_MutexLock locLock(locTimerMutex());
  return ourInstance && ourInstance->myMaxFrameTime > 0.0f ? ourInstance->myMaxFrameTime : 0.0f;
}

float KI_Time::GetTimeScale()
{
  KT_MutexLock locLock(locTimerMutex());
  return ourInstance ? ourInstance->myTimeScale : 1.0f;
}

// Takes effect at the next Update. A scale of 0 holds game time still, as pausing does.
void KI_Time::SetTimeScale(float aScale)
{
  KT_MutexLock locLock(locTimerMutex());
  if (ourInstance)
    ourInstance->myTimeScale = aScale;
}

void KI_Time::SetPaused(bool anOnFlag)
{
  KT_MutexLock locLock(locTimerMutex());
  if (ourInstance)
    ourInstance->myPaused = anOnFlag;
}

bool KI_Time::IsPaused()
{
  KT_MutexLock locLock(locTimerMutex());
  return ourInstance && ourInstance->myPaused;
}

// Both values have to be cleared, because Update computes the float from the double and would
// bring the old time back. Real time and the frame counter go on.
void KI_Time::ResetCurrentTime()
{
  KT_MutexLock locLock(locTimerMutex());
  if (ourInstance)
    ourInstance->ourInternalCurrentTime = 0.0;
  ourCurrentTime = 0.0f;
}

// The unit depends on the source, so a difference of two readings needs TicksToSeconds to mean
// anything. A null aTicksOut is allowed.
void KI_Time::GetTicks(uint64_t* aTicksOut)
{
  KT_MutexLock locLock(locTimerMutex());
  locEnsureSetUp();
  uint64_t locTicks = 0;
  switch (locSource)
  {
    case SOURCE_TIME_STAMP_COUNTER:
      locTicks = locClock->myReadTimeStampCounter();
      break;
    case SOURCE_MILLISECONDS:
      locTicks = (uint32_t)(locClock->myGetMilliseconds() - locStartTime);
      break;
    case SOURCE_CHECKED_PERFORMANCE_COUNTER:
      // The result is ignored because a rejected reading still delivers a usable count, one higher
      // than the last. It does add to the failure count.
      locCheckedRead(&locTicks);
      break;
    default:
      KC_ASSERT(0);
      break;
  }
  if (aTicksOut)
    *aTicksOut = locTicks;
}

// Meant for differences of ticks: with the millisecond source 250 becomes 0.25. Null gives 0.
double KI_Time::TicksToSeconds(const uint64_t* someTicks)
{
  KT_MutexLock locLock(locTimerMutex());
  locEnsureSetUp();
  return someTicks ? (double)*someTicks * locSecondsPerTick : 0.0;
}

void KI_Time::MarkTicks(int aSlot)
{
  KC_ASSERT(aSlot >= 0 && aSlot < 8);
  if (aSlot < 0 || aSlot >= 8)
    return;
  uint64_t locNow;
  GetTicks(&locNow);
  KT_MutexLock locLock(locTimerMutex());
  locMarks[aSlot] = locNow;
}

// The result is in ticks. A slot that was not marked since the timer was created holds 0, so the
// distance is then measured from tick 0.
uint64_t KI_Time::GetTicksSinceMark(int aSlot)
{
  KC_ASSERT(aSlot >= 0 && aSlot < 8);
  if (aSlot < 0 || aSlot >= 8)
    return 0;
  uint64_t locNow;
  GetTicks(&locNow);
  KT_MutexLock locLock(locTimerMutex());
  return locAbsDiff(locNow, locMarks[aSlot]);
}

// The buffer must hold 32 bytes. With all parts the text has 8 digits, an underscore and 9
// characters for the time, 18 in all. Without the date it starts with the underscore, as in
// _09h05m.
void KI_Time::GetLocalTimeStamp(char* anOut, bool aDateFlag, bool anHoursFlag, bool aMinutesFlag, bool aSecondsFlag)
{
  if (!anOut)
    return;
  OS_LocalTime locTime;
  OS_GetLocalTime(&locTime);
  const size_t locSize = 32;
  int locUsed = 0;
  anOut[0] = 0;
  if (aDateFlag)
    locUsed += snprintf(anOut + locUsed, locSize - locUsed, "%04d%02d%02d", locTime.myYear, locTime.myMonth,
                        locTime.myDay);
  if (anHoursFlag || aMinutesFlag || aSecondsFlag)
  {
    locUsed += snprintf(anOut + locUsed, locSize - locUsed, "_");
    if (anHoursFlag)
      locUsed += snprintf(anOut + locUsed, locSize - locUsed, "%02dh", locTime.myHour);
    if (aMinutesFlag)
      locUsed += snprintf(anOut + locUsed, locSize - locUsed, "%02dm", locTime.myMinute);
    if (aSecondsFlag)
      snprintf(anOut + locUsed, locSize - locUsed, "%02ds", locTime.mySecond);
  }
}

void KI_Time::GetLocalTime(int& aYear, int& aMonth, int& aDay, int& anHour, int& aMinute, int& aSecond,
                           int& aMillisecond)
{
  // One reading fills all seven values, so they belong to the same moment.
  OS_LocalTime locTime;
  OS_GetLocalTime(&locTime);
  aYear = locTime.myYear;
  aMonth = locTime.myMonth;
  aDay = locTime.myDay;
  anHour = locTime.myHour;
  aMinute = locTime.myMinute;
  aSecond = locTime.mySecond;
  aMillisecond = locTime.myMillisecond;
}

// Allowed only while no timer exists. The pointer is kept and not copied, so the clock must
// outlive its use, and null brings the system clock back. Clearing the two values below makes the
// next reading set up its source and base again from the new clock.
void KI_Time::SetClock(const KI_TimeClock* aClock)
{
  KT_MutexLock locLock(locTimerMutex());
  KC_ASSERT(!ourInstance);
  locClock = aClock ? aClock : &locSystemClock;
  locTicksPerSecond = 0;
  locCheckedStarted = false;
}

// May differ from the source passed to Create, since a counter that does not work is replaced by
// the millisecond clock.
int KI_Time::GetTickSource()
{
  KT_MutexLock locLock(locTimerMutex());
  return locSource;
}

// Is 0 until a timer or a first tick reading has set up the source.
uint64_t KI_Time::GetTicksPerSecond()
{
  KT_MutexLock locLock(locTimerMutex());
  return locTicksPerSecond;
}

uint32_t KI_Time::GetNumCounterFailures()
{
  KT_MutexLock locLock(locTimerMutex());
  return locFailureCount;
}
