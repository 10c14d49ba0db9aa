// The server's match frame: what the server start-up runs once a match has
// started and then at every tick. It steps the match's parts in one fixed
// order, so that a tick's events reach the players in the same order on
// every run of the same match:
//   1. the game object: the game time, then the bots whose ticker is due;
//   2. the unit table: every unit's components, then the blasts;
//   3. each player's tactical aids (slots 0..15, then the script player):
//      the barrages count the shells that fall due and drop when spent,
//      then the finished cooldowns are reported;
//   4. each player's drops: the main spawner, then the extra spawners in
//      the order they were made;
//   5. the support markers that have lived their time leave;
//   6. the command points' fortifications take the work reported since the
//      previous tick.
// Once the match is over or the game is shutting down only the game time
// moves on (the bots rest, no unit moves, no drop lands).
//
// Two clocks meet here, as the match's parts read them: the server's clock
// (KI_Time::ourCurrentTime, advanced by the owner of the frame loop before
// each tick), which units, their components and the support markers read;
// and the game time (ZAR_Game::GetTime), the seconds of the match, which
// drops, tactical aids and the bots' orders read. The game time is the
// server's clock less the clock's reading when the match started.
#pragma once

#include <cstdint>

class SYCO_IGame;
class SY_AIPlayerContainer;
class SY_CAI_World;
class ZAR_Game;
class ZAR_Player;
class ZAR_SupportMarkers;
class ZAR_UnitContainer;

class ZAR_ServerFrame
{
public:
  // The match's game object and unit table (neither owned, both outlive the
  // frame); the support markers may be null (a match without them).
  ZAR_ServerFrame(ZAR_Game& aGame, ZAR_UnitContainer& someUnits, ZAR_SupportMarkers* someMarkers);
  ZAR_ServerFrame(const ZAR_ServerFrame&) = delete;
  ZAR_ServerFrame& operator=(const ZAR_ServerFrame&) = delete;

  // The match starts at the server clock's reading: a new match at game
  // time 0, a loaded one at the game time its save game gave back. With
  // aBotGame its bot side is set up over the game's player container (once;
  // a second start answers the same container and keeps the first start's
  // clock); the bots order through aBotGame and see aWorld; aKey is a
  // loading save game's key, else 0. A first start while a save game loads
  // also brings back the players' extra spawners. The match's bots, or null
  // without a bot game or mission.
  SY_AIPlayerContainer* StartMatch(SYCO_IGame* aBotGame, SY_CAI_World* aWorld, uint32_t aKey = 0);
  bool IsStarted() const { return myStartedFlag; }

  // One tick, aStep seconds of the server clock after the previous one (the
  // clock already reads the tick's time). Refused (logged, nothing stepped,
  // false) before the match started, for a step below 0 or not finite, or
  // when the clock is not finite.
  bool Tick(float aStep);

  // What the ticks so far did: ticks run, barrage shells that fell due,
  // units landed by drops.
  int GetNumTicks() const { return myNumTicks; }
  int GetNumShellsDue() const { return myNumShellsDue; }
  int GetNumDropped() const { return myNumDropped; }

private:
  void StepPlayer(ZAR_Player& aPlayer);

  ZAR_Game& myGame;
  ZAR_UnitContainer& myUnits;
  ZAR_SupportMarkers* myMarkers;
  bool myStartedFlag;
  float myStartClock;
  int myNumTicks;
  int myNumShellsDue;
  int myNumDropped;
};
