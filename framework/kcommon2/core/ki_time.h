// The frame timer: measures each frame once and publishes the real and the
// game duration of the last frame and the real and game time since start in
// statics the whole system reads. It limits the frame rate, clamps, scales and
// pauses game time, and falls back to the millisecond clock when the
// high-resolution counter misbehaves.
#pragma once

#include <cstdint>

// The clocks the timer reads; tests hand in their own.
struct KI_TimeClock
{
  uint32_t (*myGetMilliseconds)();
  bool (*myQueryPerformanceCounter)(uint64_t* aCountOut);
  uint64_t (*myQueryPerformanceFrequency)();
  uint64_t (*myReadTimeStampCounter)();
  void (*mySleep)(int aMilliseconds);
  uint32_t (*myBeginTimerPeriod)();
  void (*myEndTimerPeriod)(uint32_t aPeriod);
};

typedef double (*KI_ElapsedTimeCallback)(double anElapsedTime);

class KI_Time
{
public:
  // Tick sources.
  enum
  {
    SOURCE_TIME_STAMP_COUNTER = 0,
    SOURCE_MILLISECONDS = 1,
    SOURCE_CHECKED_PERFORMANCE_COUNTER = 2
  };

  // Creates the timer when there is none; true. aTickSource is the source to
  // start with (the checked performance counter unless a caller knows better).
  static bool Create(int aTickSource = SOURCE_CHECKED_PERFORMANCE_COUNTER);
  static void Destroy();
  static KI_Time* GetInstance() { return ourInstance; }

  // Once per frame; does nothing while no timer exists.
  static void Update();

  // The frame limiter: frames last at least 1 / aRate (0 or less: off).
  static void SetMaxFrameRate(float aRate);
  // Game frames count at most 1 / aRate (0 or less: off).
  static void SetMinFrameRate(float aRate);
  // The game frame's cap set by SetMinFrameRate in seconds; 0 when off or
  // while no timer exists.
  static float GetFixedStep();
  static void SetTimeScale(float aScale);
  // 1 while no timer exists.
  static float GetTimeScale();
  static void SetPaused(bool anOnFlag);
  static bool IsPaused();
  static void ResetCurrentTime();

  // Raw ticks of the current source, and their length.
  static void GetTicks(uint64_t* aTicksOut);
  static double TicksToSeconds(const uint64_t* someTicks);
  // Eight stop-watch slots (0 to 7); the difference is absolute.
  static void MarkTicks(int aSlot);
  static uint64_t GetTicksSinceMark(int aSlot);

  // Local time as text for file names: "%04d%02d%02d" for the date, then "_"
  // and "%02dh", "%02dm", "%02ds" for the requested parts (20070131_09h05m07s).
  // anOut holds at least 32 characters.
  static void GetLocalTimeStamp(char* anOut, bool aDateFlag, bool anHoursFlag, bool aMinutesFlag, bool aSecondsFlag);
  static void GetLocalTime(int& aYear, int& aMonth, int& aDay, int& anHour, int& aMinute, int& aSecond,
                           int& aMillisecond);

  // The clocks to read (null: the system's); set only while no timer exists.
  static void SetClock(const KI_TimeClock* aClock);
  static int GetTickSource();
  static uint64_t GetTicksPerSecond();
  static uint32_t GetNumCounterFailures();

  // Published every frame; read anywhere without a lock.
  static double ourRealElapsedTime;   // real seconds of the last frame, averaged over three
  static double ourRealCurrentTime;   // real seconds since creation
  static float ourElapsedTime;        // game seconds of the last frame, never exactly 0
  static float ourCurrentTime;        // game seconds since creation
  static uint32_t ourFrameCounter;
  static uint32_t ourLastUpdateMs;    // the millisecond clock at the last update
  static KI_ElapsedTimeCallback ourElapsedTimeCallback;

private:
  KI_Time(int aTickSource);
  ~KI_Time();

  void UpdateFrame();

  double myHistory[3];
  double ourInternalCurrentTime;      // game seconds since creation
  int myHistoryIndex;
  float myMinFrameTime;               // below 0: off
  float myMaxFrameTime;               // below 0: off
  bool myPaused;
  float myTimeScale;

  static KI_Time* ourInstance;
};
