/*
 * Forwards the AI's requests to the game on behalf of its own player and looks after one
 * reinforcement order at a time. An order is built with AddToOrder under the budget, handed over
 * by PlaceOrder and emptied by DeployOrder; the list, its total cost and the loaded flag must
 * change together. Unit lookups go to the container, which has to be set first. Without a game,
 * requests do nothing or report failure, apart from SetUnitsMode, which returns true.
 */
#include "sy_cai_gamewrapper.h"

#include "kc_debug.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syco_supportthing.h"
#include "syco_iplayer.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "zavo_supportmanager.h"
#include "sy_cai_gameobjectcontainer.h"
#include "sy_cai_terraindata.h"
#include "sy_cai_type.h"

// The pointers are kept and not deleted by this class, so what they point at has to outlive it.
// The container starts null because creating one already takes a wrapper; SetGameObjectContainer
// supplies it afterwards.
SY_CAI_GameWrapper::SY_CAI_GameWrapper(SYCO_MissionInfo* aMission, SYCO_IPlayer* aPlayer, SYCO_IGame* aGame,
                                       const SY_CAI_PlayArea* aPlayArea, SY_CAI_DebugTextSink* aSink)
  : myMission(aMission),
    myPlayer(aPlayer),
    myDropPosition(-1, -1, -1),
    myOrder(10, 10),
    myBudget(0),
    mySpawerLoadedAndReadyToDeploy(false),
    myTotalCostForThisOrder(0),
    myPlayArea(aPlayArea),
    myGame(aGame),
    mySink(aSink),
    myGameObjectContainer(nullptr),
    mySpawnerAvailable(0)
{
}

SYCO_PlayerInfo* SY_CAI_GameWrapper::GetPlayerInfo() const
{
  return myPlayer ? myPlayer->GetPlayerInfo() : nullptr;
}

// Without player info the team is 0, as is the role, while a missing player gives the id -1.
int SY_CAI_GameWrapper::GetTeam() const
{
  const SYCO_PlayerInfo* locInfo = GetPlayerInfo();
  return locInfo ? locInfo->GetTeam() : 0;
}

int SY_CAI_GameWrapper::GetPlayerId() const
{
  return myPlayer ? (int)myPlayer->GetSlot() : -1;
}

int SY_CAI_GameWrapper::GetRoleValue() const
{
  const SYCO_PlayerInfo* locInfo = GetPlayerInfo();
  return locInfo ? locInfo->GetRole() : 0;
}

void SY_CAI_GameWrapper::UpdateDropPosition()
{
  KC_Vector3f locPosition;
  if (myGame && myGame->GetDropPosition(myPlayer, locPosition))
    myDropPosition = locPosition;
  else
    myDropPosition = KC_Vector3f(-1, -1, -1);
}

void SY_CAI_GameWrapper::SetGameObjectContainer(SY_CAI_GameObjectContainer* aContainer)
{
  CAI_ASSERT_TEXT(aContainer, "aGameObjectContainer");
  myGameObjectContainer = aContainer;
}

SY_CAI_GameUnit* SY_CAI_GameWrapper::GetUnit(int anId) const
{
  CAI_ASSERT(myGameObjectContainer);
  if (!myGameObjectContainer)
    return nullptr;
  return myGameObjectContainer->GetUnit(anId);
}

// Both limits are tested on the whole order: with a budget of 100 and 60 already ordered, a type
// costing 40 fits and one costing 41 is refused. A negative cost is refused as well. The total
// grows only after the list has taken the type, so the two stay in step.
bool SY_CAI_GameWrapper::AddToOrder(const SYCO_UnitType* aType)
{
  if (!aType || !myPlayer)
    return false;
  const int locCost = aType->GetCostForRole((uint32_t)GetRoleValue());
  if (locCost < 0 || myBudget < locCost + myTotalCostForThisOrder ||
      !myPlayer->CanAffordAP((unsigned)(locCost + myTotalCostForThisOrder)))
    return false;
  if (!myOrder.Add(aType))
    return false;
  myTotalCostForThisOrder += locCost;
  return true;
}

// A placed order stays in the list until DeployOrder. A failed attempt, even one made while no
// spawner is available, empties the list, so the order has to be built again. Calling this twice
// returns false the second time but leaves the loaded order alone.
bool SY_CAI_GameWrapper::PlaceOrder()
{
  if (!mySpawerLoadedAndReadyToDeploy && mySpawnerAvailable == 1 && myOrder.Count() > 0 && myGame &&
      myGame->PlaceReinforcementOrder(myPlayer, myOrder.GetBuffer(), myOrder.Count()))
  {
    mySpawerLoadedAndReadyToDeploy = true;
    return true;
  }
  if (!(mySpawerLoadedAndReadyToDeploy && myOrder.Count() > 0))
    ClearOrder();
  return false;
}

void SY_CAI_GameWrapper::DeployOrder()
{
  CAI_ASSERT_TEXT(mySpawerLoadedAndReadyToDeploy, "mySpawerLoadedAndReadyToDeploy==true");
  // The count is read before the list is emptied, because the game is told how many units to
  // deploy. Afterwards the spawner counts as unavailable, so PlaceOrder fails until
  // SetSpawnerAvailable(1) is called.
  const int locCount = myOrder.Count();
  myOrder.RemoveAll();
  myTotalCostForThisOrder = 0;
  if (myGame)
    myGame->DeployReinforcements(myPlayer, locCount);
  mySpawnerAvailable = 0;
  mySpawerLoadedAndReadyToDeploy = false;
}

void SY_CAI_GameWrapper::ClearOrder()
{
  mySpawerLoadedAndReadyToDeploy = false;
  myTotalCostForThisOrder = 0;
  myOrder.RemoveAll();
}

// Finds the most restrictive path type in the order. Infantry alone gives land and woods; infantry
// with an amphibious vehicle gives land and water; adding an ordinary tank gives land, which ends
// the search. The amphibious test precedes the category test, so an amphibious tank does not count
// as land only. An empty order also clears the loaded flag.
int SY_CAI_GameWrapper::GetWorstPathTypeFromPayload()
{
  if (myOrder.Count() == 0)
  {
    mySpawerLoadedAndReadyToDeploy = false;
    return SY_CAI_Type::SY_CAI_PATH_NONE;
  }
  int worstPathType = SY_CAI_Type::SY_CAI_PATH_NONE;
  bool locOnlyInfantry = true;
  for (const SYCO_UnitType* locType : myOrder)
  {
    const int locCategory = locType->GetUnitCategory();
    if (locCategory == SYCO_UnitType::CATEGORY_INFANTRY)
      continue;
    locOnlyInfantry = false;
    if (locCategory == SYCO_UnitType::CATEGORY_COPTERS)
      continue;  // 3 is the largest value: nothing changes
    // The unit-type data says a unit crosses water by its mover's path type.
    if (locType->GetPathType() == SYCO_UnitType::PATH_AMPHIBIANS)
    {
      if (SY_CAI_Type::SY_CAI_PATH_LAND_AND_WATER < worstPathType)
        worstPathType = SY_CAI_Type::SY_CAI_PATH_LAND_AND_WATER;
      continue;
    }
    if (locCategory == SYCO_UnitType::CATEGORY_VEHICLES || locCategory == SYCO_UnitType::CATEGORY_TANKS)
      return SY_CAI_Type::SY_CAI_PATH_LAND;
    KC_DEBUG("INVALID MetaCategory: %i", locCategory);
  }
  if (locOnlyInfantry)
  {
    CAI_ASSERT_TEXT(worstPathType == SY_CAI_Type::SY_CAI_PATH_NONE,
                    "worstPathType==SY_CAI_Type::SY_CAI_PathType::SY_CAI_PATH_NONE");
    return SY_CAI_Type::SY_CAI_PATH_LAND_AND_WOODS;
  }
  return worstPathType;
}

// ---- Requests -----------------------------------------------------------------------------

bool SY_CAI_GameWrapper::IsBlocked(const KC_Vector3f& aPosition, int aPathType) const
{
  return SY_CAI_PlayArea::IsBlocked(myPlayArea, aPosition, aPathType);
}

bool SY_CAI_GameWrapper::FireSupportWeapon(const char* aName, const KC_Vector3f& aTarget, float anA, float aB, float aC)
{
  const ZAVO_SupportManager* locManager = ZAVO_SupportManager::GetInstance();
  if (!locManager || !myGame || !aName)
    return false;
  const int locTeam = GetTeam();
  const SYCO_SupportThing* locWeapon = nullptr;
  for (int i = 0; i < locManager->GetNumSupportThings() && !locWeapon; ++i)
  {
    const SYCO_SupportThing* locThing = locManager->GetSupportThingForTeam(locTeam, i);
    if (locThing && locThing->IsNamed(aName))
      locWeapon = locThing;
  }
  if (!locWeapon)
    return false;
  KC_DEBUG("Player: %i, Team: %i", GetPlayerId(), locTeam);
  // Aiming comes first because the fire call carries only the weapon's id, not the target; if
  // aiming fails, nothing is fired.
  if (!myGame->AimSupportWeapon(myPlayer, locWeapon->GetId(), aTarget, anA, aB, aC))
    return false;
  return myGame->FireSupportWeapon(myPlayer, locWeapon->GetId());
}

void SY_CAI_GameWrapper::SendUnitRequest(int aUnitId)
{
  if (myGame)
    myGame->UnitRequest(myPlayer, aUnitId, 0);
}

bool SY_CAI_GameWrapper::SendUnitTargetRequest(int aUnitId, int aTargetId)
{
  return myGame && myGame->UnitTargetRequest(myPlayer, aUnitId, aTargetId, 0);
}

bool SY_CAI_GameWrapper::SetUnitsMode(const int* someUnitIds, int aCount, int aMode)
{
  // True here does not mean that a mode was sent: a missing game or suppressed requests give the
  // same result.
  if (!myGame || myGame->IsSuppressingRequests())
    return true;
  for (int i = 0; i < aCount; ++i)
    myGame->SetUnitMode(myPlayer, someUnitIds[i], aMode);
  return true;
}

bool SY_CAI_GameWrapper::SendTextToPlayer(const char* aText, int aPlayerIndex)
{
  // The range is checked before the cast to eight bits, which would otherwise turn index 256 into
  // player 0.
  const SYCO_PlayerInfo* locReceiver =
    myMission && aPlayerIndex >= 0 && aPlayerIndex <= 255 ? myMission->GetPlayerInfo((uint8_t)aPlayerIndex) : nullptr;
  if (!myGame || !locReceiver)
  {
    KC_ERROR("SY_CAI_GameWrapper::SendTextToPlayer(): no player %d to send to", aPlayerIndex);
    return false;
  }
  return myGame->SendTextToPlayer(myPlayer, aText, locReceiver);
}

void SY_CAI_GameWrapper::RequestForPlayer(int anOtherPlayer, int aValue)
{
  if (myGame && !myGame->IsSuppressingRequests())
    myGame->RequestForPlayer(myPlayer, anOtherPlayer, aValue);
}

void SY_CAI_GameWrapper::AcceptRequest(int anOrderId)
{
  if (myGame && !myGame->IsSuppressingRequests())
    myGame->GameRequest(myPlayer, anOrderId);
}

void SY_CAI_GameWrapper::GameRequest(int aValue)
{
  if (myGame)
    myGame->GameRequest(myPlayer, aValue);
}

bool SY_CAI_GameWrapper::ShowDebugText(int aPlayer, const char* aText)
{
  // A missing sink counts as success, so callers need not care whether debug output is shown.
  return mySink ? mySink->ShowDebugText(aPlayer, aText) : true;
}

bool SY_CAI_GameWrapper::ShowDebugLabel(int aPlayer, const void* someData)
{
  return mySink ? mySink->ShowDebugLabel(aPlayer, someData) : true;
}
