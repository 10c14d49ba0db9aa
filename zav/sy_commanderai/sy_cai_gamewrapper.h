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
struct SY_CAI_PlayArea;

// Where the AI's debug texts and labels go (a debug overlay); may be absent.
class SY_CAI_DebugTextSink
{
public:
  virtual ~SY_CAI_DebugTextSink() {}
  virtual bool ShowDebugText(int aPlayer, const char* aText) = 0;
  virtual bool ShowDebugLabel(int aPlayer, const void* someData) = 0;
};

class SY_CAI_GameWrapper
{
public:
  SY_CAI_GameWrapper(SYCO_MissionInfo* aMission, SYCO_IPlayer* aPlayer, SYCO_IGame* aGame,
                     const SY_CAI_PlayArea* aPlayArea = nullptr, SY_CAI_DebugTextSink* aSink = nullptr);
  SY_CAI_GameWrapper(const SY_CAI_GameWrapper&) = delete;
  SY_CAI_GameWrapper& operator=(const SY_CAI_GameWrapper&) = delete;

  int GetTeam() const;
  SYCO_PlayerInfo* GetPlayerInfo() const;
  int GetPlayerId() const;
  int GetRoleValue() const;
  SYCO_IPlayer* GetPlayer() const { return myPlayer; }
  SYCO_IGame* GetGame() const { return myGame; }

  bool IsBlocked(const KC_Vector3f& aPosition, int aPathType) const;

  // Requests for the AI's player. A support weapon is found by name among
  // the weapons of the player's team; false when none matches.
  bool FireSupportWeapon(const char* aName, const KC_Vector3f& aTarget, float anA, float aB, float aC);
  void SendUnitRequest(int aUnitId);
  bool SendUnitTargetRequest(int aUnitId, int aTargetId);
  // Sends nothing while the game suppresses requests.
  bool SetUnitsMode(const int* someUnitIds, int aCount, int aMode);
  bool SendTextToPlayer(const char* aText, int aPlayerIndex);
  void RequestForPlayer(int anOtherPlayer, int aValue);
  void GameRequest(int aValue);
  bool ShowDebugText(int aPlayer, const char* aText);
  bool ShowDebugLabel(int aPlayer, const void* someData);

  // (-1, -1, -1) when the game has none.
  void UpdateDropPosition();
  const KC_Vector3f& GetDropPosition() const { return myDropPosition; }

  void SetGameObjectContainer(SY_CAI_GameObjectContainer* aContainer);
  // Null for ids above 511.
  SY_CAI_GameUnit* GetUnit(int anId) const;

  void SetBudget(int aBudget) { myBudget = aBudget; }
  int GetBudget() const { return myBudget; }
  void SetSpawnerAvailable(int aFlag) { mySpawnerAvailable = aFlag; }
  bool IsSpawnerAvailable() const { return mySpawnerAvailable == 1; }
  bool AddToOrder(const SYCO_UnitType* aType);
  bool PlaceOrder();
  void DeployOrder();
  void ClearOrder();
  int GetWorstPathTypeFromPayload();
  int GetOrderCount() const { return myOrder.Count(); }
  const SYCO_UnitType* GetOrderedType(int anIndex) const { return myOrder[anIndex]; }
  // Where the next deployment goes, as the AI chose it; (-1, -1, -1) when
  // none was set.
  void SetSpawnPosition(const KC_Vector3f& aPosition) { mySpawnPosition = aPosition; }
  const KC_Vector3f& GetSpawnPosition() const { return mySpawnPosition; }
  // The AI's player takes a player's request (the order id as the game
  // request); nothing while the game suppresses requests.
  void AcceptRequest(int anOrderId);
  // A text from the AI's player to the player of that slot.
  bool SendMessageToPlayer(const char* aText, int aSlot) { return SendTextToPlayer(aText, aSlot); }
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
  const SY_CAI_PlayArea* myPlayArea;
  SYCO_IGame* myGame;
  SY_CAI_DebugTextSink* mySink;
  SY_CAI_GameObjectContainer* myGameObjectContainer;
  int mySpawnerAvailable;
  KC_Vector3f mySpawnPosition = KC_Vector3f(-1, -1, -1);
};
