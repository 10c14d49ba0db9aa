/*
 * Turns game-clock time into fixed-rate ticks. Begin sets a ticker up, and each update adds the
 * time since the last query to myAccumulated and pays out at most one interval from it. Callers
 * therefore have to keep polling, and a short backlog is worked off over several calls.
 */
#include "syco_ticker.h"

#include "kc_assert.h"
#include "ki_time.h"
#include "syco_persistencemanager.h"

#include <cstring>

SYCO_Ticker* SYCO_Ticker::GetInstance()
{
  static SYCO_Ticker ourInstance;
  return &ourInstance;
}

SYCO_Ticker::SYCO_Ticker()
{
  memset(myTickers, 0, sizeof(myTickers));
  memset(myAppTickers, 0, sizeof(myAppTickers));
}

void SYCO_Ticker::Begin(Ticker& aTicker, float aFrequency, float anInitialDelay)
{
  aTicker.myInUseFlag = true;
  aTicker.myInterval = 1.0 / (double)aFrequency;
  // The delay is a negative balance: at 4 ticks a second with a delay of 2, the count starts at -2
  // and the first tick comes once more than 2.25 seconds have passed.
  aTicker.myAccumulated = -(double)anInitialDelay;
  aTicker.myTotal = 0.0;
  aTicker.myLastTime = KI_Time::ourCurrentTime;
}

bool SYCO_Ticker::Start(unsigned aTickID, float aFrequency, float anInitialDelay)
{
  KC_ASSERT(aTickID < MAX_NR_OF_TICKERS);
  if (aTickID >= MAX_NR_OF_TICKERS)
    return false;
  Begin(myTickers[aTickID], aFrequency, anInitialDelay);
  return true;
}

bool SYCO_Ticker::StartApp(unsigned aTickID, float aFrequency, float anInitialDelay)
{
  KC_ASSERT(aTickID < MAX_NR_OF_APPTICKERS);
  if (aTickID >= MAX_NR_OF_APPTICKERS)
    return false;
  Begin(myAppTickers[aTickID], aFrequency, anInitialDelay);
  return true;
}

bool SYCO_Ticker::Update(unsigned aTickID)
{
  KC_ASSERT(aTickID < MAX_NR_OF_TICKERS);
  if (aTickID >= MAX_NR_OF_TICKERS)
    return false;
  Ticker& t = myTickers[aTickID];
  KC_ASSERT(myTickers[aTickID].myInUseFlag==true);
  // A ticker never started has no interval to count in: it never ticks.
  if (!t.myInUseFlag || !(t.myInterval > 0.0))
    return false;
  const double locNow = KI_Time::ourCurrentTime;
  t.myAccumulated += locNow - t.myLastTime;
  // The elapsed time is now banked in myAccumulated, so the clock mark moves on even when no tick
  // is due.
  t.myLastTime = locNow;
  if (t.myAccumulated <= t.myInterval)
    return false;
  if (t.myAccumulated > 200.0 * t.myInterval)
  {
    // Taking 200 intervals off at once shortens the loop below. At an interval of 0.1, a backlog
    // of 25 seconds drops to 5 and is then worn down to at most 0.1. myTotal does not move on this
    // path.
    t.myAccumulated -= 200.0 * t.myInterval;
    while (t.myAccumulated > t.myInterval)
      t.myAccumulated -= t.myInterval;
    return true;
  }
  t.myAccumulated -= t.myInterval;
  t.myTotal += t.myInterval;
  return true;
}

bool SYCO_Ticker::UpdateApp(unsigned aTickID)
{
  KC_ASSERT(aTickID < MAX_NR_OF_APPTICKERS);
  if (aTickID >= MAX_NR_OF_APPTICKERS)
    return false;
  Ticker& t = myAppTickers[aTickID];
  KC_ASSERT(myAppTickers[aTickID].myInUseFlag==true);
  // Written as a negated comparison so that a NaN interval is refused along with zero and negative
  // ones.
  if (!t.myInUseFlag || !(t.myInterval > 0.0))
    return false;
  // Returns before the clock mark moves, so time spent loading is counted by the first call
  // afterwards; if that exceeds ten intervals, it is dropped below without a tick.
  if (SYCO_PersistenceManager::Exists() && SYCO_PersistenceManager::IsLoading())
    return false;
  const double locNow = KI_Time::ourCurrentTime;
  t.myAccumulated += locNow - t.myLastTime;
  t.myLastTime = locNow;
  if (t.myAccumulated <= t.myInterval)
    return false;
  if (t.myAccumulated > 10.0 * t.myInterval)
  {
    while (t.myAccumulated > t.myInterval)
      t.myAccumulated -= t.myInterval;
    return false;
  }
  t.myAccumulated -= t.myInterval;
  t.myTotal += t.myInterval;
  return true;
}

bool SYCO_Ticker::NextAppTickTime(unsigned aTickID, double aFrom, double aBefore, double& anOutTime) const
{
  KC_ASSERT(aTickID < MAX_NR_OF_APPTICKERS);
  if (aTickID >= MAX_NR_OF_APPTICKERS)
    return false;
  const Ticker& t = myAppTickers[aTickID];
  double locTime = t.myTotal;
  // Counts on the scale of myTotal, not of the clock. With a total of 1.0, an interval of 0.5 and
  // aFrom 2.2, the quotient 2.4 is cut to 2 and raised to 3, giving 2.5. An aFrom at or before the
  // total yields the total itself.
  if (aFrom > locTime && t.myInterval > 0.0)
    locTime += t.myInterval * (double)((long long)((aFrom - locTime) / t.myInterval) + 1);
  if (locTime < aBefore)
  {
    anOutTime = locTime;
    return true;
  }
  return false;
}

double SYCO_Ticker::GetInterval(unsigned aTickID) const
{
  KC_ASSERT(aTickID < MAX_NR_OF_TICKERS);
  if (aTickID >= MAX_NR_OF_TICKERS)
    return 0.0;
  KC_ASSERT(myTickers[aTickID].myInUseFlag==true);
  return myTickers[aTickID].myInterval;
}

double SYCO_Ticker::GetTotal(unsigned aTickID) const
{
  KC_ASSERT(aTickID < MAX_NR_OF_TICKERS);
  if (aTickID >= MAX_NR_OF_TICKERS)
    return 0.0;
  KC_ASSERT(myTickers[aTickID].myInUseFlag==true);
  return myTickers[aTickID].myTotal;
}

void SYCO_Ticker::ResetTickers()
{
  // Clearing the flag is enough to stop Update from ticking; the old interval and total remain
  // until Start overwrites them.
  for (Ticker& locTicker : myTickers)
    locTicker.myInUseFlag = false;
}
