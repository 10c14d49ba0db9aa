// A place on a perimeter point where the owning team's defensive structure
// is built up while the team holds the perimeter point: the point waits out
// its initial delay (shortened by the players working in the zone), the
// structure is dropped in after the drop delay and becomes a unit of the
// owner's team, a damaged structure is repaired over time and a destroyed
// one sends the point back to idle. Its progress pays fortification score
// to the players who worked on it.
#pragma once

#include "kc_vector3f.h"
#include "syco_persistent.h"

#include <cstdint>

class ZAVG_PerimeterPoint;

class ZAVG_FortificationPoint : public SYCO_Persistent<ZAVG_FortificationPoint>
{
public:
  enum State
  {
    STATE_IDLE = 0,
    STATE_WAITING = 1,
    STATE_REPAIRING = 2,
    STATE_DROPPING = 3,
    STATE_DONE = 4,
  };
  enum
  {
    NUM_TEAMS = 9,
  };

  // Where the mission places the point and which fortification it builds.
  struct Placement
  {
    KC_Vector3f myPosition;
    // x and z of the direction; y is taken as 1.
    float myDirectionX = 0.0f;
    float myDirectionZ = 0.0f;
    uint32_t mySpawnedAgentType = 0;
    const char* mySpawnedAgentTypeName = "";
  };

  // A point of the mission instance anId; null (logged) for bad mission or
  // type data.
  static ZAVG_FortificationPoint* Create(int anId, ZAVG_PerimeterPoint* aPerimeterPoint, int aLevel);
  // The same from a placement given by the caller.
  static ZAVG_FortificationPoint* Create(int anId, ZAVG_PerimeterPoint* aPerimeterPoint, int aLevel,
                                         const Placement& aPlacement);
  // While a save loads only: the saved members restore the rest.
  static ZAVG_FortificationPoint* CreateLoaded(int anId, ZAVG_PerimeterPoint* aPerimeterPoint, int aLevel,
                                               uint32_t aKey);
  ~ZAVG_FortificationPoint() override {}

  void Update(int aCurrentLevel, int aTotalWork);
  void StartWaitingIfLevel(int aLevel);
  void Reset();
  bool IsBuilt() const { return myState >= STATE_REPAIRING && myState <= STATE_DONE; }
  int GetState() const { return myState; }
  int GetLastState() const { return myLastState; }
  bool SetLevel(int aTeam);
  bool Remove(bool aKillFlag);

  int GetId() const { return myId; }
  int GetLevel() const { return myLevel; }
  const KC_Vector3f& GetPosition() const { return myPosition; }
  const KC_Vector3f& GetOrientation() const { return myOrientation; }
  float GetTimer() const { return myTimer; }
  float GetTimeAtLevelStart() const { return myTimeAtLevelStart; }
  float GetSpeed() const { return myCurrentFortificationSpeed; }
  float GetScore() const { return myScore; }
  float GetInitialDelay() const { return myInitialDelay; }
  float GetDropDelay() const { return myDropDelay; }
  int GetUnitId() const { return myUnitId; }
  int GetUnitTeam() const { return myUnitTeam; }
  bool IsPaused() const { return myIsPausedFlag; }
  float GetLastUpdateProgress() const { return myLastUpdateProgress; }
  uint32_t GetFortificationUnitType(int aTeam) const
  {
    return aTeam >= 0 && aTeam < NUM_TEAMS ? myFortificationUnitTypes[aTeam] : 0;
  }
  // The speed as the zone's work and players make it.
  float ComputeSpeed(int aTotalWork, int aNumPlayersInZone) const;

private:
  ZAVG_FortificationPoint(int anId, ZAVG_PerimeterPoint* aPerimeterPoint, int aLevel, uint32_t aKey);
  bool Init(const Placement& aPlacement);
  float Now() const;
  void StartWaiting();
  void WaitingStep();
  void RepairStep();
  void Repair();
  void ReportProgress();
  void StartDrop();
  void SetDone();
  void UnitCheck();
  void Unpause();
  void Pause();

  KC_Vector3f myPosition;
  KC_Vector3f myOrientation;
  int myId;
  int myLevel;
  uint32_t myFortificationUnitTypes[NUM_TEAMS];
  float myInitialDelay;
  float myDropDelay;
  int myState;
  int myLastState;
  ZAVG_PerimeterPoint* myPerimeterPoint;
  float myTimer;
  float myTimeAtLevelStart;
  float myTimeAtLastRepairBlock;
  int myUnitId;
  int myUnitTeam;
  float myCurrentFortificationSpeed;
  float myPauseTimeStamp;
  bool myIsPausedFlag;
  float myScore;
  float myLastUpdateProgress;
};
SYCO_DECLARE_PERSISTENT(ZAVG_FortificationPoint)
