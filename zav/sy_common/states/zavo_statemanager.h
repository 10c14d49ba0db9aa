// The single owner of the unit states: reads the state file, switches game
// objects between states when an input arrives, returns objects from timed
// states, and once per second decides the proximity conditions ENEMY_NEAR and
// NO_ENEMY_IN_RANGE from two distance grids over the map.
#pragma once

#include "kc_growingarray.h"
#include "km_grassfire.h"
#include "zavo_state.h"

#include <cstdint>

class ZAVO_GameObject;

class ZAVO_StateManager
{
public:
  enum
  {
    GRID_RESOLUTION = 256,
    // Grid values up to this count as near.
    NEAR_DISTANCE = 3,
  };
  static constexpr float GRID_CELL_SIZE = 6.0f;

  // Creates the global manager from a state file; false (and no manager) when
  // it cannot be read, or when one exists already.
  static bool Create(const char* aPath);
  static ZAVO_StateManager* GetInstance() { return ourInstance; }
  static void Destroy();

  ZAVO_StateManager();
  virtual ~ZAVO_StateManager();
  ZAVO_StateManager(const ZAVO_StateManager&) = delete;
  ZAVO_StateManager& operator=(const ZAVO_StateManager&) = delete;

  bool Init(const char* aPath);
  ZAVO_State* GetState(uint32_t anId) const;
  // The transition taken, or null when the object is locked, has no state,
  // or its state does not react to the input.
  const ZAVO_State::Transition* DoInput(ZAVO_GameObject* aGameObject, int anInput);
  void UpdateTimedStates();
  // The caller fills the candidates with every unit's object first.
  void UpdateConditions();

  KC_GrowingArray<ZAVO_GameObject*>& GetCandidates() { return myCandidates; }
  const KC_GrowingArray<ZAVO_State*>& GetStates() const { return myStates; }
  const KC_GrowingArray<ZAVO_State*>& GetStatesForInput(int anInput) const { return myInputStates[anInput]; }
  const KM_Grassfire<int>& GetTeamBGrid() const { return myTeamBGrid; }
  const KM_Grassfire<int>& GetOthersGrid() const { return myOthersGrid; }
  void SetTeams(int aTeamA, int aTeamB)
  {
    myTeamA = aTeamA;
    myTeamB = aTeamB;
  }
  bool GetUpdateTimedStates() const { return myUpdateTimedStatesFlag; }
  void SetUpdateTimedStates(bool anOnFlag) { myUpdateTimedStatesFlag = anOnFlag; }

  // The candidate filters of the condition pass (exposed for the layers that
  // evaluate SELF_UNDER_FIRE themselves).
  void GatherObjects(int anInput);
  void MarkNearEnemies();
  void FilterUnderFire();

private:
  KC_GrowingArray<ZAVO_State*> myInputStates[ZAVO_State::NUM_INPUTS];
  KC_GrowingArray<ZAVO_State*> myStates;
  KC_GrowingArray<ZAVO_GameObject*> myCandidates;
  KM_Grassfire<int> myTeamBGrid;
  KM_Grassfire<int> myOthersGrid;
  int myTeamA;
  int myTeamB;
  bool myUpdateTimedStatesFlag;
  int myGridResolution;
  float myGridCellSize;

  static ZAVO_StateManager* ourInstance;
};
