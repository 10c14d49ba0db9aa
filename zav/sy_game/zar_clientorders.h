// The server's end of the game interface through which a client sends its
// player's orders: whoever connects a client to this match's game points
// the client's game (ZAVP_Root::ourGame) here, and each order arrives with
// the ordering player's interface first. The server carries out the
// lay-bridge order (ZAR_Game::LayBridge, with the heading the client gives
// in whole degrees); the orders the interface leaves to the commander AI's
// own game (the bots order through the game their container is given) are
// refused here, false; every other operation keeps the interface's default.
#pragma once

#include "syco_igame.h"

class ZAR_Game;

class ZAR_ClientOrders : public SYCO_IGame
{
public:
  explicit ZAR_ClientOrders(ZAR_Game& aGame);
  ZAR_ClientOrders(const ZAR_ClientOrders&) = delete;
  ZAR_ClientOrders& operator=(const ZAR_ClientOrders&) = delete;

  // The selection's lay-bridge order: the unit, the site and the two
  // values the HUD passes through (the heading in whole degrees, and one
  // that is not read). The game's answer is logged when it refuses.
  void LayBridge(SYCO_IPlayer* aPlayer, int aUnitId, float anX, float aY, float aZ, int aValue,
                 int aSecondValue) override;
  int GetNumRefusedLayBridges() const { return myNumRefusedLayBridges; }

  // The bots' orders: refused.
  bool ClearUnitOrders(SYCO_IPlayer* aPlayer, int aUnitId) override;
  bool AttackPosition(SYCO_IPlayer* aPlayer, int aUnitId, const KC_Vector3f& aPosition) override;
  bool AttackUnits(SYCO_IPlayer* aPlayer, int aUnitId, const int* someTargetIds, int aCount) override;
  bool CeaseFire(SYCO_IPlayer* aPlayer, int aUnitId) override;
  bool UnloadAll(SYCO_IPlayer* aPlayer, int aUnitId) override;
  bool EnterBuilding(SYCO_IPlayer* aPlayer, int aUnitId, int aBuildingId) override;
  bool UseSpecialAbility(SYCO_IPlayer* aPlayer, int aUnitId, int anAbilityId) override;
  bool UseSpecialAbilityOnTarget(SYCO_IPlayer* aPlayer, int aUnitId, int anAbilityId, int aTargetId) override;
  bool PlaceReinforcementOrder(SYCO_IPlayer* aPlayer, const SYCO_UnitType* const* someTypes, int aCount) override;
  bool DeployReinforcements(SYCO_IPlayer* aPlayer, int aCount) override;
  bool GetDropPosition(SYCO_IPlayer* aPlayer, KC_Vector3f& aPosition) override;
  bool UnitRequest(SYCO_IPlayer* aPlayer, int aUnitId, int aValue) override;
  bool UnitTargetRequest(SYCO_IPlayer* aPlayer, int aUnitId, int aTargetId, int aValue) override;
  bool SetUnitMode(SYCO_IPlayer* aPlayer, int aUnitId, int aMode) override;
  bool SendTextToPlayer(SYCO_IPlayer* aPlayer, const char* aText, const SYCO_PlayerInfo* aReceiver) override;
  bool RequestForPlayer(SYCO_IPlayer* aPlayer, int anOtherPlayer, int aValue) override;
  bool GameRequest(SYCO_IPlayer* aPlayer, int aValue) override;
  bool AimSupportWeapon(SYCO_IPlayer* aPlayer, uint32_t aWeaponId, const KC_Vector3f& aTarget, float anA, float aB,
                        float aC) override;
  bool FireSupportWeapon(SYCO_IPlayer* aPlayer, uint32_t aWeaponId) override;

private:
  ZAR_Game& myGame;
  int myNumRefusedLayBridges;
};
