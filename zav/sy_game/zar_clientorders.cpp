/*
 * Receives a client's orders through the game interface and passes just one kind, the lay-bridge
 * order, on to the match's game. The other overrides here read none of their arguments, change
 * nothing and return false. The game is held by reference, so it has to outlive this object.
 */
#include "zar_clientorders.h"

#include "kc_debug.h"
#include "zar_game.h"

ZAR_ClientOrders::ZAR_ClientOrders(ZAR_Game& aGame) : SYCO_IGame(0), myGame(aGame), myNumRefusedLayBridges(0) {}

// The interface returns nothing here, so a caller learns of a refusal only from the counter or the
// log.
void ZAR_ClientOrders::LayBridge(SYCO_IPlayer* aPlayer, int aUnitId, float anX, float aY, float aZ, int aValue,
                                 int aSecondValue)
{
  if (myGame.LayBridge(aPlayer, aUnitId, anX, aY, aZ, aValue, aSecondValue))
    return;
  // The game logged why; the client heard it on its unit's slot.
  ++myNumRefusedLayBridges;
  KC_DEBUG("ZAR_ClientOrders::LayBridge(): unit %d lays no bridge at (%g, %g, %g)", aUnitId, (double)anX,
           (double)aY, (double)aZ);
}

bool ZAR_ClientOrders::ClearUnitOrders(SYCO_IPlayer* aPlayer, int aUnitId)
{
  return false;
}

bool ZAR_ClientOrders::AttackPosition(SYCO_IPlayer* aPlayer, int aUnitId, const KC_Vector3f& aPosition)
{
  return false;
}

// The target list is not read, so a null list or a count of zero gets the same answer.
bool ZAR_ClientOrders::AttackUnits(SYCO_IPlayer* aPlayer, int aUnitId, const int* someTargetIds, int aCount)
{
  return false;
}

bool ZAR_ClientOrders::CeaseFire(SYCO_IPlayer* aPlayer, int aUnitId)
{
  return false;
}

bool ZAR_ClientOrders::UnloadAll(SYCO_IPlayer* aPlayer, int aUnitId)
{
  return false;
}

bool ZAR_ClientOrders::EnterBuilding(SYCO_IPlayer* aPlayer, int aUnitId, int aBuildingId)
{
  return false;
}

bool ZAR_ClientOrders::UseSpecialAbility(SYCO_IPlayer* aPlayer, int aUnitId, int anAbilityId)
{
  return false;
}

bool ZAR_ClientOrders::UseSpecialAbilityOnTarget(SYCO_IPlayer* aPlayer, int aUnitId, int anAbilityId, int aTargetId)
{
  return false;
}

bool ZAR_ClientOrders::PlaceReinforcementOrder(SYCO_IPlayer* aPlayer, const SYCO_UnitType* const* someTypes, int aCount)
{
  return false;
}

bool ZAR_ClientOrders::DeployReinforcements(SYCO_IPlayer* aPlayer, int aCount)
{
  return false;
}

// aPosition is left as the caller passed it, so it holds a drop point only if the caller put one
// there; the result has to be checked first.
bool ZAR_ClientOrders::GetDropPosition(SYCO_IPlayer* aPlayer, KC_Vector3f& aPosition)
{
  return false;
}

bool ZAR_ClientOrders::UnitRequest(SYCO_IPlayer* aPlayer, int aUnitId, int aValue)
{
  return false;
}

bool ZAR_ClientOrders::UnitTargetRequest(SYCO_IPlayer* aPlayer, int aUnitId, int aTargetId, int aValue)
{
  return false;
}

bool ZAR_ClientOrders::SetUnitMode(SYCO_IPlayer* aPlayer, int aUnitId, int aMode)
{
  return false;
}

// The text goes nowhere: it is neither stored nor passed to the receiver.
bool ZAR_ClientOrders::SendTextToPlayer(SYCO_IPlayer* aPlayer, const char* aText, const SYCO_PlayerInfo* aReceiver)
{
  return false;
}

bool ZAR_ClientOrders::RequestForPlayer(SYCO_IPlayer* aPlayer, int anOtherPlayer, int aValue)
{
  return false;
}

bool ZAR_ClientOrders::GameRequest(SYCO_IPlayer* aPlayer, int aValue)
{
  return false;
}

// Aiming leaves no target behind, and FireSupportWeapon refuses whether or not this was called
// before it.
bool ZAR_ClientOrders::AimSupportWeapon(SYCO_IPlayer* aPlayer, uint32_t aWeaponId, const KC_Vector3f& aTarget,
                                        float anA, float aB, float aC)
{
  return false;
}

bool ZAR_ClientOrders::FireSupportWeapon(SYCO_IPlayer* aPlayer, uint32_t aWeaponId)
{
  return false;
}
