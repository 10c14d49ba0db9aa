// The server's game mode: the kind of match, its state and its winner, the
// end of the match with the win log and the script hook, the pause state,
// and the command-point operations the command points report to. The four
// mode managers that decide who has won are persistent types of their own;
// their win rules are open, so each keeps only its registration. Beside it
// the match's weather record and the formation keepers.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "syco_persistent.h"
#include "zavo_gamemode.h"

#include <cstdint>

class ZAR_Game;

class ZAVG_GameMode : public ZAVO_GameMode
{
public:
  enum
  {
    STATE_ENDING = 2,
    STATE_ENDED = 3,
    SIDE_NONE = 2,
    NUM_TEAM_NAMES = 9,
  };

  ZAVG_GameMode(ZAR_Game* aGame, int aMode);

  // aWinningSide 0 or 1 names a side, 2 no winner; another side is refused
  // (logged, nothing changes). "-winlog" appends the result to "WinLog.txt".
  bool GameOver(int aWinningSide, int aValue);
  bool IsGameOver() const { return myState > STATE_RUNNING; }
  int GetWinningTeam() const { return myWinningTeam; }
  // The team a script declares the winner (0 for none) before it ends the
  // match; false (nothing changes) for a team outside 0..8.
  bool SetWinningTeam(int aTeam);
  void SetState(int aState) { myState = aState; }

  void SetGameModePauseState(int aPausedFlag);
  int GetPauseState() const { return myPauseState; }
  // The domination mode's total-domination factor of each side (0 and 1);
  // 1 until a script sets it. Another side reads 0.
  void SetTotalDominationFactor(int aFirstSide, int aSecondSide)
  {
    myTotalDominationFactor[0] = aFirstSide;
    myTotalDominationFactor[1] = aSecondSide;
  }
  int GetTotalDominationFactor(int aSide) const
  {
    return aSide == 0 || aSide == 1 ? myTotalDominationFactor[aSide] : 0;
  }
  void UpdateDominationBalance(float aFirstSideValue, float aSecondSideValue);
  void UpdateTick(int aFirstSideValue, int aSecondSideValue);

  // What the command points ask and tell: the team new command points
  // take (0: the one they are given), their registration and their changes
  // of owner (the side index: 0, 1, or 2 for none). The mode's win rules
  // read them; the base keeps the registrations and the last change.
  virtual int GetCommandPointTeam() const { return 0; }
  virtual void RegisterCommandPoint(int anId) { myCommandPoints.Add(anId); }
  virtual void OnCommandPointOwnerChanged(int anId, int aSide)
  {
    myLastOwnerChange[0] = anId;
    myLastOwnerChange[1] = aSide;
  }
  const KC_GrowingArray<int>& GetRegisteredCommandPoints() const { return myCommandPoints; }
  int GetLastOwnerChangeId() const { return myLastOwnerChange[0]; }
  int GetLastOwnerChangeSide() const { return myLastOwnerChange[1]; }

  // The team names of the win log, by team number 0 to 8.
  static const char* GetWinLogTeamName(int aTeam);
  // "[stamp] map - name won." or "[stamp] map - No winner." with "\r\n";
  // the map name is written as UTF-8.
  static KC_String MakeWinLogLine(const char* aStamp, const KC_LocChar* aMapName, int aWinningTeam);

private:
  ZAR_Game* myGame;
  int myPauseState;
  int myWinningTeam;
  KC_GrowingArray<int> myCommandPoints;
  int myLastOwnerChange[2];
  int myTotalDominationFactor[2] = {1, 1};
};

// The mode managers: persistent types whose win rules are open.
class ZAVG_ModeTDM : public SYCO_Persistent<ZAVG_ModeTDM>
{
};
class ZAVG_ModeTOW : public SYCO_Persistent<ZAVG_ModeTOW>
{
};
class ZAVG_ModeAssault : public SYCO_Persistent<ZAVG_ModeAssault>
{
};
class ZAVG_ModeDomination : public SYCO_Persistent<ZAVG_ModeDomination>
{
};
SYCO_DECLARE_PERSISTENT(ZAVG_ModeTDM)
SYCO_DECLARE_PERSISTENT(ZAVG_ModeTOW)
SYCO_DECLARE_PERSISTENT(ZAVG_ModeAssault)
SYCO_DECLARE_PERSISTENT(ZAVG_ModeDomination)

// The weather of the match as the ranges see it.
class ZAR_Weather : public SYCO_Persistent<ZAR_Weather>
{
public:
  explicit ZAR_Weather(uint32_t aKey = 0);
  void SetViewRangeFactor(float aFactor, const char* aWeatherName);
  void SetWeaponRangeFactor(float aFactor, const char* aWeatherName);
  float GetViewRangeFactor() const { return myViewRangeFactor; }
  float GetWeaponRangeFactor() const { return myWeaponRangeFactor; }
  const char* GetWeatherName() const { return myWeatherName.GetString(); }

private:
  float myViewRangeFactor;
  float myWeaponRangeFactor;
  KC_String myWeatherName;
};
SYCO_DECLARE_PERSISTENT(ZAR_Weather)

// The formation keepers of the match: each holds the ids of the units that
// keep its formation.
class ZAR_FormationKeeper
{
public:
  // Drops the first entry of the unit; the others keep their order.
  bool RemoveUnit(uint16_t aUnitId);
  void AddUnit(uint16_t aUnitId) { myMembers.Add(aUnitId); }
  int GetNumMembers() const { return myMembers.Count(); }
  const KC_GrowingArray<uint16_t>& GetMembers() const { return myMembers; }

private:
  KC_GrowingArray<uint16_t> myMembers{8, 8};
};

class ZAR_FormationKeeperContainer : public SYCO_Persistent<ZAR_FormationKeeperContainer>
{
public:
  ZAR_FormationKeeperContainer();
  ~ZAR_FormationKeeperContainer() override;
  ZAR_FormationKeeperContainer(const ZAR_FormationKeeperContainer&) = delete;
  ZAR_FormationKeeperContainer& operator=(const ZAR_FormationKeeperContainer&) = delete;
  // Takes ownership.
  void AddKeeper(ZAR_FormationKeeper* aKeeper) { myKeepers.Add(aKeeper); }
  // Every keeper drops the unit; a keeper left empty is deleted and the
  // last keeper takes its place.
  void RemoveUnit(uint16_t aUnitId);
  int GetNumKeepers() const { return myKeepers.Count(); }
  ZAR_FormationKeeper* GetKeeper(int anIndex) const
  {
    return anIndex >= 0 && anIndex < myKeepers.Count() ? myKeepers[anIndex] : nullptr;
  }

private:
  KC_GrowingArray<ZAR_FormationKeeper*> myKeepers;
};
SYCO_DECLARE_PERSISTENT(ZAR_FormationKeeperContainer)

// The match's helpers over pointer lists of objects with ids.
template <class T>
T* FindById(const KC_GrowingArray<T*>& aList, uint32_t anId)
{
  for (T* locObject : aList)
    if (locObject && locObject->GetId() == anId)
      return locObject;
  return nullptr;
}

// Deletes every object from the last to the first and empties the list.
template <class T>
void DeleteAll(KC_GrowingArray<T*>& aList)
{
  for (int i = aList.Count() - 1; i >= 0; --i)
    delete aList[i];
  aList.RemoveAll();
}
