// Fixed-rate ticks for game logic that must run independently of the frame
// rate: 100 game tickers and 10000 application tickers addressed by number,
// each accumulating the game clock's time and reporting at most one tick per
// query. One process-wide object.
#pragma once

class SYCO_Ticker
{
public:
  enum
  {
    MAX_NR_OF_TICKERS = 100,
    MAX_NR_OF_APPTICKERS = 10000,
  };

  struct Ticker
  {
    double myAccumulated;
    double myTotal;
    double myLastTime;
    double myInterval;
    bool myInUseFlag;
  };

  static SYCO_Ticker* GetInstance();

  // The ticker is in use from now on, ticking aFrequency times a second
  // after anInitialDelay seconds.
  bool Start(unsigned aTickID, float aFrequency, float anInitialDelay);
  bool StartApp(unsigned aTickID, float aFrequency, float anInitialDelay);
  // True when a tick is due. A game ticker that falls more than 200 intervals
  // behind ticks once and drops the backlog; an application ticker drops a
  // backlog of more than 10 intervals without ticking.
  bool Update(unsigned aTickID);
  bool UpdateApp(unsigned aTickID);
  // The first tick of an application ticker after aFrom, when it comes before
  // aBefore.
  bool NextAppTickTime(unsigned aTickID, double aFrom, double aBefore, double& anOutTime) const;
  double GetInterval(unsigned aTickID) const;
  double GetTotal(unsigned aTickID) const;
  // Frees the game tickers; application tickers are kept.
  void ResetTickers();

private:
  SYCO_Ticker();
  static void Begin(Ticker& aTicker, float aFrequency, float anInitialDelay);

  Ticker myTickers[MAX_NR_OF_TICKERS];
  Ticker myAppTickers[MAX_NR_OF_APPTICKERS];
};
