// The commander AI's door to the running game: requests for its own player
// (reinforcement orders and their deployment) go through it to the game
// interface with the AI's player first, and it answers the AI's questions
// about its player, its drop position and its units by id.
#pragma once

#include "cai_assert.h"
#include "kc_vector3f.h"

class SYCO_IGame;
class SYCO_IPlayer;
class SYCO_MissionInfo;
class SYCO_PlayerInfo;
class SYCO_UnitType;
class SY_CAI_GameObjectContainer;
class SY_CAI_GameUnit;

class SY_CAI_GameWrapper
{
public:
  SY_CAI_GameWrapper(SYCO_MissionInfo* aMission, SYCO_IPlayer* aPlayer, SYCO_IGame* aGame);
  SY_CAI_GameWrapper(const SY_CAI_GameWrapper&) = delete;
  SY_CAI_GameWrapper& operator=(const SY_CAI_GameWrapper&) = delete;

  int GetTeam() const;
  SYCO_PlayerInfo* GetPlayerInfo() const;
  int GetPlayerId() const;
  int GetRoleValue() const;
  SYCO_IPlayer* GetPlayer() const { return myPlayer; }
  SYCO_IGame* GetGame() const { return myGame; }

  // (-1, -1, -1) when the game has none.
  void UpdateDropPosition();
  const KC_Vector3f& GetDropPosition() const { return myDropPosition; }

  void SetGameObjectContainer(SY_CAI_GameObjectContainer* aContainer);
  // Null for ids above 511.
  SY_CAI_GameUnit* GetUnit(int anId) const;

  void SetBudget(int aBudget) { myBudget = aBudget; }
  void SetSpawnerAvailable(int aFlag) { mySpawnerAvailable = aFlag; }
  bool AddToOrder(const SYCO_UnitType* aType);
  bool PlaceOrder();
  void DeployOrder();
  void ClearOrder();
  int GetWorstPathTypeFromPayload();
  int GetOrderCount() const { return myOrder.Count(); }
  int GetTotalCost() const { return myTotalCostForThisOrder; }
  bool IsLoaded() const { return mySpawerLoadedAndReadyToDeploy; }

private:
  SYCO_MissionInfo* myMission;
  SYCO_IPlayer* myPlayer;
  KC_Vector3f myDropPosition;
  CAI_GrowingArray<const SYCO_UnitType*> myOrder;
  int myBudget;
  bool mySpawerLoadedAndReadyToDeploy;
  int myTotalCostForThisOrder;
  SYCO_IGame* myGame;
  SY_CAI_GameObjectContainer* myGameObjectContainer;
  int mySpawnerAvailable;
};
