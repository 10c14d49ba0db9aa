// The rules of the match's mode that client and server share: which of the
// four modes, the game length, the playfield, the deployment-zone size limit,
// the battle-honor factor of kills, the team-imbalance limit and the match
// state. The client derives its game mode from it; the server sends the
// values that change as game-mode data.
#pragma once

#include "kc_string.h"

class SYCO_MissionInfo;

class ZAVO_GameMode
{
public:
  enum Mode
  {
    MODE_DOMINATION = 0,
    MODE_ASSAULT = 1,
    MODE_TUGOFWAR = 2,
    MODE_TEAMDEATHMATCH = 3,
    MODE_UNKNOWN = 4,
  };
  enum State
  {
    STATE_NOT_STARTED = 0,
    STATE_RUNNING = 1,
  };

  // Constructing without a mode is an error (assertion).
  ZAVO_GameMode();
  explicit ZAVO_GameMode(int aMode);
  virtual ~ZAVO_GameMode();
  virtual bool IsOver() const { return myState > STATE_RUNNING; }
  virtual int GetState() const { return myState; }
  virtual bool IsRunning() const { return myState == STATE_RUNNING; }
  virtual bool IsShowingResults() const { return false; }
  virtual int Start();
  virtual bool StartTimer();
  virtual void OnPlayerEvent(int aPlayer, int anEvent, int aValue);
  virtual void OnTeamEvent(int aTeam, int anEvent);
  virtual void OnEvent(int anEvent);
  virtual bool CanJoin(int aPlayer) const;
  virtual bool CanChangeTeam(int aPlayer, int aTeam) const;
  virtual bool CanSpawn(int aPlayer, int aTeam) const;

  // Reads the mode's entry of the game-mode document and the mission's
  // playfield and deployment direction. A multiplayer game length is scaled
  // by the match's game-length factor.
  bool Init(const SYCO_MissionInfo* aMissionInfo, const char* aModeName, bool aMultiplayerFlag,
            float aGameLengthFactor = 1.0f);
  static int GetModeFromName(const char* aName);

  int SetGameModeDataFloat(int anId, float aValue);
  bool SetGameModeDataInt(int anId, int aValue);
  void ScaleGameLength(float aFactor) { myGameLength = myBaseGameLength * aFactor; }
  static int OtherTeam(int aTeam) { return aTeam == 1 ? 2 : 1; }

  float GetFloatValue1() const { return myFloatValue1; }
  float GetGameLength() const { return myGameLength; }
  float GetKillBattleHonorFactor() const { return myKillBattleHonorFactor; }
  int GetMode() const { return myMode; }
  int GetTeam1DeploymentDirection() const { return myTeam1DeploymentDirection; }
  float GetMaxDeploymentZoneSize() const { return myMaxDeploymentZoneSize; }
  float GetPlayfieldMinX() const { return myPlayfieldMinX; }
  float GetPlayfieldMinZ() const { return myPlayfieldMinZ; }
  float GetPlayfieldMaxX() const { return myPlayfieldMaxX; }
  float GetPlayfieldMaxZ() const { return myPlayfieldMaxZ; }
  const char* GetWarningSoundFile() const { return myWarningSoundFile.GetString(); }
  bool GetFlag() const { return myFlag; }
  int GetMaxTeamImbalanceCount() const { return myMaxTeamImbalanceCount; }
  bool IsTimerStarted() const { return myTimerStartedFlag; }
  float GetTimerStartTime() const { return myTimerStartTime; }
  float GetBaseGameLength() const { return myBaseGameLength; }

protected:
  float myFloatValue1;
  float myGameLength;
  float myKillBattleHonorFactor;
  int myState;
  int myMode;
  int myTeam1DeploymentDirection;
  float myMaxDeploymentZoneSize;
  float myPlayfieldMinX;
  float myPlayfieldMinZ;
  float myPlayfieldMaxX;
  float myPlayfieldMaxZ;
  KC_String myWarningSoundFile;
  bool myFlag;
  int myMaxTeamImbalanceCount;
  bool myTimerStartedFlag;
  float myTimerStartTime;
  float myBaseGameLength;
};

// Game information for the game layers; nothing here implements it.
class ZAVO_IGameInfo
{
public:
  ZAVO_IGameInfo() : myValue(0) {}
  virtual int GetNumPlayers() const = 0;
  virtual int GetNumTeams() const = 0;
  virtual int GetTeamScore(int aTeam) const = 0;
  virtual float GetTimeLeft() const = 0;
  virtual int GetGameMode() const = 0;
  virtual bool IsGameOver() const = 0;
  virtual ~ZAVO_IGameInfo() {}

protected:
  int myValue;
};
