/*
 * Takes a player's place in the match for a bot: the game reports events through the player
 * interface, and they are turned into calls on a commander AI. SY_AIPlayer::Create() builds the
 * bot first and then, through the registered factory, the commander it owns in myAI; without one
 * no bot is handed out, so the forwarding methods use myAI unchecked. Unit reports go through
 * FindUnit() to the commander's unit table, where answers to orders are kept as a response code.
 * Point changes are applied by the base class first and copied to the commander once accepted.
 * Script operations repack their zones into the arrays the commander takes, and the remaining
 * notices are accepted without effect.
 */
#include "sy_aiplayer.h"

#include "kc_debug.h"
#include "sy_aiplayercontainer.h"
#include "sy_cai_baseunit.h"
#include "sy_cai_gameobjectcontainer.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_type.h"
#include "syco_cloudtype.h"
#include "syco_unittype.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syco_persistencemanager.h"
#include "syco_playerinfo.h"
#include "zavo_request.h"

#include <algorithm>
#include <cmath>

SYCO_DEFINE_PERSISTENT(SY_AIPlayer)

namespace
{
  // The AI numbers whose script debug output is on, for all bots.
  CAI_GrowingArray<int>& locDebugOutputList()
  {
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static CAI_GrowingArray<int> ourList(16, 16);
    return ourList;
  }

  // Null until SetFactory() is called. That must happen before the first bot is made, or
  // SY_AIPlayerAI::Create() fails and no bot comes into being.
  SY_AIPlayerAI::Factory ourFactory = nullptr;

  // The slot is the bot's key. The bot of slot 0 takes the first free key
  // above the slots: the next free key could be a later bot's slot.
  uint32_t locKeyForSlot(uint8_t aSlot)
  {
    if (aSlot != 0)
      return aSlot;
    const SYCO_PersistenceManager::Database& locDatabase = SYCO_Persistent<SY_AIPlayer>::GetDatabase();
    // Starts at the first number that cannot be a slot and steps past keys in use: with MAX_SLOTS
    // and MAX_SLOTS + 1 taken, the result is MAX_SLOTS + 2.
    uint32_t locKey = SY_AIPlayerContainer::MAX_SLOTS;
    while (locDatabase.myKeyCounts.count(locKey))
      ++locKey;
    return locKey;
  }
}

void SY_AIPlayerAI::SetFactory(Factory aFactory)
{
  ourFactory = aFactory;
}

// Returns null when no factory is registered, and passes on whatever the factory returns, so the
// caller has to check the result.
SY_AIPlayerAI* SY_AIPlayerAI::Create(const Creation& aCreation)
{
  if (!ourFactory)
  {
    KC_ERROR("SY_AIPlayerAI::Create(): no commander AI is available for '%s'",
             aCreation.myAIDefinitionFile ? aCreation.myAIDefinitionFile : "");
    return nullptr;
  }
  return ourFactory(aCreation);
}

// ---- Creation and life ----------------------------------------------------------------------------------

SY_AIPlayer::SY_AIPlayer(SYCO_IGame* aGame, SYCO_MissionInfo* aMission, const ZAVO_Teams* someTeams, uint8_t aSlot,
                         SY_AIPlayerContainer* aContainer, SY_CAI_BaseTypeContainer* aTypeTable, int aUnitValue)
  : SYCO_IPlayer(aMission, aSlot, someTeams),
    SYCO_Persistent<SY_AIPlayer>(locKeyForSlot(aSlot)),
    myMission(aMission),
    myUnitValue(aUnitValue),
    myTypeTable(aTypeTable),
    myGame(aGame),
    myAI(nullptr),
    myErrorFlag(false),
    myContainer(aContainer)
{
  // Starts at (-1, -1) and is replaced as a pair by SetClaimedPoint().
  myClaimedPoint[0] = -1.0f;
  myClaimedPoint[1] = -1.0f;
  // Runs last, when each member already has its starting value. myAI is still null here;
  // SY_AIPlayer::Create() fills it in afterwards.
  LoadMembers();
}

SY_AIPlayer* SY_AIPlayer::Create(SYCO_IGame* aGame, SYCO_MissionInfo* aMission, const ZAVO_Teams* someTeams,
                                 uint8_t aSlot, const char* anAIDefinitionFile, SY_AIPlayerContainer* aContainer,
                                 SY_CAI_BaseTypeContainer* aTypeTable, int aUnitValue, int aRole)
{
  CAI_ASSERT_TEXT(someTeams, "ZAVG_Root::ourTeams");
  if (!someTeams || !aGame || !aMission)
  {
    KC_ERROR("SY_AIPlayer::Create(): no game, mission or team table for slot %d", (int)aSlot);
    return nullptr;
  }
  // The bot has to exist before its commander, because the creation record carries the bot's key
  // and its address. While the factory runs, myAI is still null, so the commander must not call
  // back into forwarding methods of its owner during construction.
  SY_AIPlayer* locBot = new SY_AIPlayer(aGame, aMission, someTeams, aSlot, aContainer, aTypeTable, aUnitValue);
  SY_AIPlayerAI::Creation locCreation;
  locCreation.myKey = locBot->SYCO_Persistent<SY_AIPlayer>::GetKey();
  locCreation.myAIDefinitionFile = anAIDefinitionFile;
  locCreation.mySlot = aSlot;
  locCreation.myRole = aRole;
  locCreation.mySinglePlayerFlag = aGame->IsSinglePlayer() != 0;
  locCreation.myGame = aGame;
  locCreation.myOwner = locBot;
  locCreation.myMission = aMission;
  locCreation.myTypeTable = aTypeTable;
  locCreation.myUnitValue = aUnitValue;
  locCreation.myContainer = aContainer;
  // A bot may be made without a container; the commander then gets no building types, and support
  // weapon lookups find nothing.
  locCreation.myBuildingTypes = aContainer ? aContainer->GetBuildingTypes() : nullptr;
  locBot->myAI = SY_AIPlayerAI::Create(locCreation);
  // Gives up the half-built bot. Its destructor deletes a null myAI, which does nothing.
  if (!locBot->myAI)
  {
    delete locBot;
    return nullptr;
  }
  // In single player a new bot stays off until SetEnabled() switches it on. While a saved game is
  // loading the state is left alone, so that a bot that was running is not switched off here.
  if (locCreation.mySinglePlayerFlag && !SYCO_PersistenceManager::IsLoading())
    locBot->myAI->SetEnabled(false);
  return locBot;
}

SY_AIPlayer::~SY_AIPlayer()
{
  // The bot owns its commander alone among its pointers; game, mission, type table and container
  // are left to others.
  delete myAI;
  myAI = nullptr;
}

void SY_AIPlayer::SetClaimedPoint(float anX, float aZ)
{
  myClaimedPoint[0] = anX;
  myClaimedPoint[1] = aZ;
}

// ---- Helpers ----------------------------------------------------------------------------------------------

SY_CAI_GameObjectContainer* SY_AIPlayer::GetUnitTable() const
{
  // Null as long as there is no commander. FindUnit() passes that on as an unknown unit, so its
  // callers need one check for both cases.
  return myAI ? myAI->GetUnitTable() : nullptr;
}

SY_CAI_GameUnit* SY_AIPlayer::FindUnit(int anId) const
{
  SY_CAI_GameObjectContainer* locTable = GetUnitTable();
  return locTable ? locTable->GetUnit(anId) : nullptr;
}

// Stores the game's answer to an order on the unit: MoverCantMove() passes 1,
// ResidentWillEnterBuilding() passes 0. The result tells whether the unit is known, not whether
// the order went through.
bool SY_AIPlayer::SetResponse(int aUnitId, int aResponse)
{
  SY_CAI_GameUnit* locUnit = FindUnit(aUnitId);
  if (!locUnit)
    return false;
  locUnit->SetOrderResponse(aResponse);
  return true;
}

const SY_AISupportWeapon* SY_AIPlayer::FindSupportWeapon(int anId) const
{
  // Without a container no weapon is known, which the callers treat like an unknown id.
  return myContainer ? myContainer->GetSupportWeapon((uint32_t)anId) : nullptr;
}

float SY_AIPlayer::Now() const
{
  // The clock on which kill zones expire. It reads 0 when there is no container or no world.
  const SY_CAI_World* locWorld = myContainer ? myContainer->GetWorld() : nullptr;
  return locWorld ? locWorld->GetTime() : 0.0f;
}

void SY_AIPlayer::SplitZones(const CAI_GrowingArray<SY_AIScriptZone>& someZones,
                             CAI_GrowingArray<KC_Vector3f>& somePoints, CAI_GrowingArray<float>& someRadii)
{
  // Entry i of both arrays describes the same zone, so the two must grow together. The arrays are
  // added to, not cleared; callers hand in fresh ones. Zones carry no height, so y is 0.
  for (int i = 0; i < someZones.Count(); ++i)
  {
    somePoints.Add(KC_Vector3f(someZones[i].myX, 0.0f, someZones[i].myZ));
    someRadii.Add(someZones[i].myRadius);
  }
}

// ---- The player interface ----------------------------------------------------------------------------------

bool SY_AIPlayer::SendMatchReadyCheck()
{
  // A bot has nothing to load or confirm, so it reports itself ready as soon as it is asked.
  myGame->PlayerReady(this);
  return true;
}

// The base class decides first. If it refuses the change, the commander is not told, which keeps
// the two accounts in step; the other point methods follow the same order.
bool SY_AIPlayer::AddCurrentAP(int aCount)
{
  if (!SYCO_IPlayer::AddCurrentAP(aCount))
    return false;
  myAI->AddPlayerPoints(aCount);
  // The commander's current points come from GetMaxAP(), read after the base class has applied the
  // change. Its player points are a separate figure, to which the change itself was added above.
  myAI->SetCurrentPoints((float)GetMaxAP());
  return true;
}

bool SY_AIPlayer::ChangeHonors(float aDelta)
{
  if (!SYCO_IPlayer::ChangeHonors(aDelta))
    return false;
  // The commander gets the new total rather than the change, so what it holds cannot drift from
  // the base class.
  myAI->SetHonors(GetTAPoints());
  return true;
}

bool SY_AIPlayer::AddAPInUse(int aCount)
{
  if (!SYCO_IPlayer::AddAPInUse(aCount))
    return false;
  // Points in use can shift both limits, so both are read again from the base class instead of
  // being worked out from aCount.
  myAI->SetMaxPoints((float)GetTeamMaxAP());
  myAI->SetCurrentPoints((float)GetMaxAP());
  return true;
}

bool SY_AIPlayer::AddAPInUseCapped(int aCount)
{
  if (!SYCO_IPlayer::AddAPInUseCapped(aCount))
    return false;
  myAI->SetMaxPoints((float)GetTeamMaxAP());
  myAI->SetCurrentPoints((float)GetMaxAP());
  return true;
}

// Sets the whole account at once. The commander gets its four figures in one go: player points,
// honors, the team's maximum and the current points.
bool SY_AIPlayer::SetAP(unsigned aCurrent, int anInUse, float aTA)
{
  if (!SYCO_IPlayer::SetAP(aCurrent, anInUse, aTA))
    return false;
  myAI->SetPlayerPoints((int)aCurrent);
  myAI->SetHonors(aTA);
  myAI->SetMaxPoints((float)GetTeamMaxAP());
  myAI->SetCurrentPoints((float)GetMaxAP());
  return true;
}

bool SY_AIPlayer::SetMaxAP(int aMax)
{
  if (!SYCO_IPlayer::SetMaxAP(aMax))
    return false;
  myAI->SetMaxPoints((float)aMax);
  myAI->SetCurrentPoints((float)GetMaxAP());
  return true;
}

bool SY_AIPlayer::SetCurrentAP(unsigned aCurrent)
{
  if (!SYCO_IPlayer::SetCurrentAP(aCurrent))
    return false;
  // Here the new amount replaces the commander's player points, whereas AddCurrentAP() passes a
  // difference.
  myAI->SetPlayerPoints((int)aCurrent);
  myAI->SetCurrentPoints((float)GetMaxAP());
  return true;
}

bool SY_AIPlayer::EnableSpecialAbility(uint16_t aUnitId, int anAbilityId)
{
  // The ability notices hand over plain ids without looking up the unit, and they answer true
  // whatever the commander makes of them.
  myAI->EnableSpecialAbility(aUnitId, anAbilityId);
  return true;
}

bool SY_AIPlayer::ResetSpecialAbility(uint16_t aUnitId, int anAbilityId)
{
  myAI->ResetSpecialAbility(aUnitId, anAbilityId);
  return true;
}

bool SY_AIPlayer::SpecialAbilityPending(uint16_t aUnitId, int anAbilityId)
{
  myAI->SpecialAbilityPending(aUnitId, anAbilityId);
  return true;
}

bool SY_AIPlayer::PlayerError(const char* aText)
{
  // A null text is logged as an empty one, because a null pointer must not reach %s.
  KC_DEBUG("SY_AIPlayer::PlayerError(): %s", aText ? aText : "");
  myErrorFlag = true;
  return true;
}

bool SY_AIPlayer::UpdateLOS(const int* someVisibleIds, int aCount)
{
  SY_CAI_GameObjectContainer* locTable = GetUnitTable();
  // The ids go straight to the commander's unit table. Without a table there is nothing to update,
  // and the notice still counts as handled.
  if (locTable)
    locTable->UpdateLOS(someVisibleIds, aCount);
  return true;
}

bool SY_AIPlayer::ProjectileStraightCreate(uint32_t aProjectileId, const KC_Vector3f&, const KC_Vector3f&,
                                           int aShooterIndex, uint16_t aUnitId)
{
  SY_CAI_GameUnit* locShooter = FindUnit(aUnitId);
  if (!locShooter)
    return false;
  // The commander registers the projectile before the unit is marked. If it refuses, the shot
  // leaves no trace on the shooter and the notice answers false.
  if (!myAI->ProjectileCreated((int)aProjectileId, aShooterIndex, aUnitId))
    return false;
  // Shots of a special ability weapon are left out, so the mark stands for ordinary fire alone.
  if (!locShooter->IsSpecialAbilityWeapon(aShooterIndex))
    locShooter->MarkOrdinaryShot();
  return true;
}

bool SY_AIPlayer::ProjectileBallisticCreate(uint32_t aProjectileId, const KC_Vector3f&, const KC_Vector3f&,
                                            int aShooterIndex, uint16_t aUnitId)
{
  SY_CAI_GameUnit* locShooter = FindUnit(aUnitId);
  if (!locShooter)
    return false;
  if (!myAI->ProjectileCreated((int)aProjectileId, aShooterIndex, aUnitId))
    return false;
  // Ballistic fire is reported a second time, by the shooter's type and weapon index. This happens
  // only after the projectile itself was accepted.
  myAI->BallisticShot(locShooter->GetTypeEntry(), aShooterIndex);
  if (!locShooter->IsSpecialAbilityWeapon(aShooterIndex))
    locShooter->MarkOrdinaryShot();
  return true;
}

bool SY_AIPlayer::ProjectileHomingUnitCreate(uint32_t aProjectileId, const KC_Vector3f&, const KC_Vector3f&,
                                             int aShooterIndex, float, uint16_t aTargetId, uint16_t aUnitId)
{
  SY_CAI_GameUnit* locShooter = FindUnit(aUnitId);
  if (!locShooter)
    return false;
  // The target is alerted before the projectile is registered, so the warning stands even if the
  // commander then refuses the projectile. A target the bot does not know is passed over.
  if (SY_CAI_GameUnit* locTarget = FindUnit(aTargetId))
    locTarget->RaiseAlert();
  if (!myAI->ProjectileCreated((int)aProjectileId, aShooterIndex, aUnitId))
    return false;
  if (!locShooter->IsSpecialAbilityWeapon(aShooterIndex))
    locShooter->MarkOrdinaryShot();
  return true;
}

bool SY_AIPlayer::ProjectileHomingTargetCreate(uint32_t aProjectileId, const KC_Vector3f&, const KC_Vector3f&,
                                               int aShooterIndex, float, const KC_Vector3f&, uint16_t aUnitId)
{
  SY_CAI_GameUnit* locShooter = FindUnit(aUnitId);
  if (!locShooter)
    return false;
  // This projectile homes in on a position, so there is no target unit to alert; the rest matches
  // the straight shot.
  if (!myAI->ProjectileCreated((int)aProjectileId, aShooterIndex, aUnitId))
    return false;
  if (!locShooter->IsSpecialAbilityWeapon(aShooterIndex))
    locShooter->MarkOrdinaryShot();
  return true;
}

bool SY_AIPlayer::AddCommandPoint(int aName, uint32_t, const KC_Vector3f& aPosition, int aTeam, bool aCapturableFlag)
{
  // The unnamed second argument is dropped; the commander's answer becomes the result.
  return myAI->AddCommandPoint(aName, aPosition, aTeam, aCapturableFlag);
}

bool SY_AIPlayer::AddPerimeterPoint(int aName, int aParent, const KC_Vector3f& aPosition, float aRadius, int aTeam)
{
  return myAI->AddPerimeterPoint(aName, aParent, aPosition, aRadius, aTeam);
}

bool SY_AIPlayer::SetCommandPointCapturable(int aName, bool aCapturableFlag)
{
  return myAI->SetCommandPointCapturable(aName, aCapturableFlag);
}

bool SY_AIPlayer::SetCommandPointOwner(int aName, int aTeam)
{
  return myAI->SetCommandPointOwner(aName, aTeam);
}

bool SY_AIPlayer::SetPerimeterPointOwner(int aName, int aTeam)
{
  return myAI->SetPerimeterPointOwner(aName, aTeam);
}

bool SY_AIPlayer::SetCommandPointActive(int aName, bool anActiveFlag)
{
  // The point's name serves as the zone id. What showing or hiding the zone returned is ignored,
  // and the notice answers true.
  if (anActiveFlag)
    ShowZone(aName);
  else
    HideZone(aName);
  return true;
}

bool SY_AIPlayer::AddCNMH_Zone(int aCommandPointName, int aZoneId, int)
{
  return myAI->AddCNMH_Zone(aCommandPointName, aZoneId);
}

bool SY_AIPlayer::PlayerSetRole(int aSlot, int aRole)
{
  // Must come before the cast below: a slot of 256 would become 0 as a uint8_t and change another
  // player's role.
  if (aSlot < 0 || aSlot >= SY_AIPlayerContainer::MAX_SLOTS)
  {
    KC_ERROR("SY_AIPlayer::PlayerSetRole(): slot %d is not a player slot", aSlot);
    return false;
  }
  // The mission's record is updated for whichever player changed role. The commander hears of it
  // only when the slot is the bot's own.
  myMission->GetPlayerInfo((uint8_t)aSlot)->SetRole(aRole);
  if (aSlot == GetSlot())
    myAI->SetRole(aRole);
  return true;
}

bool SY_AIPlayer::BuildingDamaged(uint32_t aName, int aHealth, int, int)
{
  return myAI->BuildingDamaged(aName, aHealth);
}

bool SY_AIPlayer::RepairablePropDamaged(uint32_t aPropId, int aState, int aHealth, int aFaction, bool aDeathEffectFlag)
{
  // Only bridges matter, and of their states only two: 0 is reported to the container as 0 and 3
  // as 1. Other states and other props are accepted without a report.
  if (myContainer && myContainer->IsBridge((int)aPropId) && (aState == 0 || aState == 3))
    myContainer->ReportBridgeState((int)aPropId, aState == 0 ? 0 : 1, this);
  return true;
}

bool SY_AIPlayer::UnitCreate(const SYCO_UnitCreation& aCreation)
{
  SY_CAI_TypeEntry* locEntry = nullptr;
  // Stops at the first match. Without a type table the loop does not run at all, and the unit is
  // refused below as unknown.
  for (int i = 0; myTypeTable && i < myTypeTable->Count() && !locEntry; ++i)
  {
    SY_CAI_TypeEntry* locCandidate = myTypeTable->GetEntry(i);
    const SYCO_UnitType* locType = locCandidate ? locCandidate->GetUnitType() : nullptr;
    // An entry with a unit type is matched by the hash of its name, one without by its index. If
    // entry 4 has no unit type, it answers to the value 4.
    if (locType ? locType->GetNameHash() == aCreation.myUnitType : (uint32_t)i == aCreation.myUnitType)
      locEntry = locCandidate;
  }
  if (!locEntry)
  {
    // Without a type entry the commander could not be given the unit, so it is refused and later
    // reports about it find no unit.
    KC_ERROR("SY_AIPlayer::UnitCreate(): unit %d has a unit type the AI does not know (%u)",
             (int)aCreation.myUnitId, aCreation.myUnitType);
    return false;
  }
  return myAI->UnitCreate(locEntry, aCreation.myUnitId, aCreation.myOwner, aCreation.myTeam, aCreation.myPosition,
                          aCreation.myBodyHeading, aCreation.myHealth, aCreation.myExperience, aCreation.mySquadId,
                          aCreation.myCreationTagB, aCreation.myReplacementFlag);
}

bool SY_AIPlayer::UnitRemove(uint16_t aUnitId, int)
{
  SY_CAI_GameObjectContainer* locTable = GetUnitTable();
  // A removed unit is taken out of the table directly, whereas UnitDestroy() goes through the
  // commander, which gets to handle the loss.
  if (locTable)
    locTable->AgentRemove(aUnitId);
  return true;
}

bool SY_AIPlayer::UnitDestroy(const SYCO_UnitDestruction& aDestruction)
{
  return myAI->UnitDestroy(aDestruction.myUnitId);
}

bool SY_AIPlayer::UnitFrame(uint16_t aUnitId, const KC_Vector3f& aPosition, float aHeading, int aShooterCount,
                            const uint8_t* someFiringFlags)
{
  SY_CAI_GameUnit* locUnit = FindUnit(aUnitId);
  if (!locUnit)
    return false;
  bool locFiring = false;
  // One firing shooter is enough to count the unit as firing. A missing flag array means not
  // firing, whatever the count says.
  for (int i = 0; someFiringFlags && i < aShooterCount && !locFiring; ++i)
    locFiring = someFiringFlags[i] != 0;
  // A frame carries no health, so the unit's own value is handed back to it unchanged; new values
  // come through UnitHealth().
  locUnit->ReportFrame(aPosition, aHeading, locUnit->GetHealth(), locFiring);
  return true;
}

bool SY_AIPlayer::UnitHealth(uint16_t aUnitId, int aHealth, int)
{
  SY_CAI_GameUnit* locUnit = FindUnit(aUnitId);
  if (!locUnit)
    return false;
  locUnit->SetHealth(aHealth);
  return true;
}

bool SY_AIPlayer::UnitSetOwner(uint16_t aUnitId, const SYCO_PlayerInfo* anOwner)
{
  SY_CAI_GameUnit* locUnit = FindUnit(aUnitId);
  if (!locUnit)
    return false;
  locUnit->SetPlayer(anOwner);
  return true;
}

bool SY_AIPlayer::UnitSetTeam(uint16_t aUnitId, int aTeam)
{
  SY_CAI_GameUnit* locUnit = FindUnit(aUnitId);
  if (!locUnit)
    return false;
  locUnit->SetTeam(aTeam);
  return true;
}

bool SY_AIPlayer::MoverIsMoving(uint16_t aMoverId, const KC_Vector3f&, float, int)
{
  SY_CAI_GameUnit* locUnit = FindUnit(aMoverId);
  if (!locUnit)
    return false;
  // The start of a move changes two things: the unit counts as moving, and its order is answered
  // with 0. MoverCantMove() changes the response alone and leaves the moving flag as it was.
  locUnit->SetMoving(true);
  locUnit->SetOrderResponse(0);
  return true;
}

bool SY_AIPlayer::MoverCantMove(uint16_t aUnitId, const KC_Vector3f&, float)
{
  return SetResponse(aUnitId, 1);
}

bool SY_AIPlayer::MoverIsFollowing(uint16_t aUnitId)
{
  SY_CAI_GameUnit* locUnit = FindUnit(aUnitId);
  if (!locUnit)
    return false;
  // Following is treated as moving, so both kinds of order look alike on the unit.
  locUnit->SetMoving(true);
  locUnit->SetOrderResponse(0);
  return true;
}

bool SY_AIPlayer::MoverCantFollow(uint16_t aUnitId)
{
  return SetResponse(aUnitId, 1);
}

bool SY_AIPlayer::UnitStopped(uint16_t aUnitId)
{
  SY_CAI_GameUnit* locUnit = FindUnit(aUnitId);
  if (!locUnit)
    return false;
  // Ends what MoverIsMoving() or MoverIsFollowing() began. Without it the unit would go on
  // counting as moving.
  locUnit->SetMoving(false);
  locUnit->SetOrderResponse(0);
  return true;
}

bool SY_AIPlayer::UnitCantStop(uint16_t aUnitId)
{
  return SetResponse(aUnitId, 1);
}

bool SY_AIPlayer::ShooterIsAttacking_UnitList(uint16_t aUnitId)
{
  // The attack is marked on the unit before the order is answered. An unknown unit skips the mark,
  // and SetResponse() then answers false.
  if (SY_CAI_GameUnit* locUnit = FindUnit(aUnitId))
    locUnit->MarkAttack();
  return SetResponse(aUnitId, 0);
}

bool SY_AIPlayer::ShooterIsAttacking_Unit(uint16_t aUnitId)
{
  if (SY_CAI_GameUnit* locUnit = FindUnit(aUnitId))
    locUnit->MarkAttack();
  return SetResponse(aUnitId, 0);
}

bool SY_AIPlayer::ShooterIsAttacking_Pos(uint16_t aUnitId)
{
  // Attacks on a position are marked like attacks on units; the notice carries no position to
  // keep.
  if (SY_CAI_GameUnit* locUnit = FindUnit(aUnitId))
    locUnit->MarkAttack();
  return SetResponse(aUnitId, 0);
}

bool SY_AIPlayer::ShooterCantAttack_UnitList(uint16_t aUnitId)
{
  return SetResponse(aUnitId, 1);
}

bool SY_AIPlayer::ShooterCantAttack_Unit(uint16_t aUnitId)
{
  return SetResponse(aUnitId, 1);
}

bool SY_AIPlayer::ShooterCantAttack_Pos(uint16_t aUnitId)
{
  return SetResponse(aUnitId, 1);
}

bool SY_AIPlayer::SpawnerCantSetPayload()
{
  return false;
}

bool SY_AIPlayer::ContainerWillLoad(uint16_t aContainerId, int aSquadId, const KC_Vector3f&)
{
  KC_DEBUG("SY_AIPlayer::ContainerWillLoad(): container %d will load squad %d", (int)aContainerId, aSquadId);
  // The order was given to the container, so the answer goes to the container and not to the squad
  // it is to load.
  return SetResponse(aContainerId, 0);
}

bool SY_AIPlayer::ContainerCantLoad(uint16_t aContainerId, int anOtherId)
{
  KC_DEBUG("SY_AIPlayer::ContainerCantLoad(): %d failed to load %d", (int)aContainerId, anOtherId);
  return SetResponse(aContainerId, 1);
}

bool SY_AIPlayer::ContainerCantUnload(uint16_t aContainerId, int anOtherId)
{
  KC_DEBUG("SY_AIPlayer::ContainerCantUnload(): %d failed to unload %d", (int)aContainerId, anOtherId);
  return SetResponse(aContainerId, 1);
}

bool SY_AIPlayer::ContainerCantUnloadAll(uint16_t aContainerId)
{
  KC_DEBUG("SY_AIPlayer::ContainerCantUnloadAll(): %d failed to unload all", (int)aContainerId);
  return SetResponse(aContainerId, 1);
}

bool SY_AIPlayer::UnitWillLoadQueued(uint16_t aUnitId, int aContainerId)
{
  KC_DEBUG("SY_AIPlayer::UnitWillLoadQueued(): %d will load into %d", (int)aUnitId, aContainerId);
  // Here the order belongs to the unit that boards, so the response is set on the unit; the
  // container's id is only logged.
  return SetResponse(aUnitId, 0);
}

bool SY_AIPlayer::ContainerWillUnloadAllQueued(uint16_t aContainerId)
{
  KC_DEBUG("SY_AIPlayer::ContainerWillUnloadAllQueued(): %d will unload all", (int)aContainerId);
  return SetResponse(aContainerId, 0);
}

bool SY_AIPlayer::ResidentWillEnterBuilding(uint16_t aUnitId)
{
  return SetResponse(aUnitId, 0);
}

bool SY_AIPlayer::ResidentCantEnterBuilding(uint16_t aUnitId)
{
  return SetResponse(aUnitId, 1);
}

bool SY_AIPlayer::ResidentWillEnterBuildingQueued(uint16_t aUnitId)
{
  return SetResponse(aUnitId, 0);
}

bool SY_AIPlayer::BlowerBlew(uint16_t aUnitId)
{
  return SetResponse(aUnitId, 0);
}

bool SY_AIPlayer::RepairerWillRepair(uint16_t aUnitId, int)
{
  // The id of what is being repaired is not used; the response on the repairer is all that is
  // kept.
  return SetResponse(aUnitId, 0);
}

bool SY_AIPlayer::RepairerWillRepairQueued(uint16_t aUnitId, int)
{
  return SetResponse(aUnitId, 0);
}

bool SY_AIPlayer::RepairerCantRepair(uint16_t aUnitId, int aTargetId)
{
  KC_DEBUG("SY_AIPlayer::RepairerWillRepair(): %d cant repair %d", (int)aUnitId, aTargetId);
  return SetResponse(aUnitId, 1);
}

bool SY_AIPlayer::BridgeLayerWillLayBridge(uint16_t aUnitId)
{
  return SetResponse(aUnitId, 0);
}

bool SY_AIPlayer::Unnamed127(uint16_t aUnitId)
{
  return SetResponse(aUnitId, 1);
}

bool SY_AIPlayer::Unnamed128(uint16_t aUnitId)
{
  return SetResponse(aUnitId, 1);
}

bool SY_AIPlayer::BridgeLayerWillRemoveBridge(int aValue)
{
  return SetResponse(aValue, 1);
}

bool SY_AIPlayer::Unnamed130(uint16_t aUnitId)
{
  return SetResponse(aUnitId, 1);
}

bool SY_AIPlayer::SupportThingUsed(int aWeaponId)
{
  // The match names the weapon by id, while the commander wants the weapon itself. An unknown id
  // answers false and the commander hears nothing; the notices for ready and not used work the
  // same way.
  const SY_AISupportWeapon* locWeapon = FindSupportWeapon(aWeaponId);
  if (!locWeapon)
    return false;
  myAI->SupportWeaponUsed(*locWeapon);
  return true;
}

bool SY_AIPlayer::SupportThingReady(int aWeaponId)
{
  const SY_AISupportWeapon* locWeapon = FindSupportWeapon(aWeaponId);
  if (!locWeapon)
    return false;
  myAI->SupportWeaponReady(*locWeapon);
  return true;
}

bool SY_AIPlayer::SupportThingNotUsed(int aWeaponId)
{
  const SY_AISupportWeapon* locWeapon = FindSupportWeapon(aWeaponId);
  if (!locWeapon)
  {
    KC_DEBUG("Failed to GetSupportThing for id: %i", aWeaponId);
    return false;
  }
  myAI->SupportWeaponNotUsed(*locWeapon);
  return true;
}

bool SY_AIPlayer::SupportThingSpawned(int aWeaponId, float anX, float aZ, int aTeam, float aDirectionX, float aDirectionZ, int anUpgradeLevel, bool aWasSpawningPlayerFlag)
{
  // A weapon reported at its call has no time behind it, hence 0 elapsed. The upgrade level and
  // the last flag have no bearing on the kill zones.
  return SupportThingSpawnedDelayed(aWeaponId, anX, aZ, aTeam, aDirectionX, aDirectionZ, 0.0f);
}

bool SY_AIPlayer::SupportThingSpawnedDelayed(int aWeaponId, float anX, float aZ, int aTeam, float aDirectionX,
                                             float aDirectionZ, float anElapsed)
{
  const SY_AISupportWeapon* locWeapon = FindSupportWeapon(aWeaponId);
  if (!locWeapon)
    return false;
  const SYCO_PlayerInfo* locInfo = GetPlayerInfo();
  // Kill zones are added for support weapons of the bot's own team alone. Weapons marked as not to
  // be avoided, and those of other teams, count as handled.
  if (locWeapon->myDoNotAvoidFlag || !locInfo || aTeam != locInfo->GetTeam())
    return true;
  // Half the firing time plus the delay, less what has already passed. 10 shots at 0.4 apart with
  // a delay of 3 and 1 elapsed give 2 + 3 - 1, so the zone ends 4 from now.
  const float locExpiry =
    Now() + (float)locWeapon->myShotCount * locWeapon->myShotInterval * 0.5f + locWeapon->myDelay - anElapsed;
  const float r = locWeapon->myAreaRadius;
  // Without an area radius the larger of the two fallback radii is used, so the zone is not made
  // too small.
  if (r <= 0.0f)
  {
    myAI->AddKillZone(KC_Vector3f(anX, 0.0f, aZ), std::max(locWeapon->myFallbackRadii[0], locWeapon->myFallbackRadii[1]),
                      locExpiry);
    return true;
  }
  // A small area is covered by a single circle; the direction does not matter for it.
  if (r < 61.0f)
  {
    myAI->AddKillZone(KC_Vector3f(anX, 0.0f, aZ), r, locExpiry);
    return true;
  }
  static const float ourThree[] = {0.5f, 2.5f, 4.5f};
  static const float ourSeven[] = {-2.5f, -0.5f, 1.5f, 3.5f, 5.5f, 7.5f, 9.5f};
  // Larger areas become a row of small circles along the direction instead of one big circle,
  // which would also close the ground on both sides. Radii below 151 take three circles, larger
  // ones seven.
  const bool locThree = r < 151.0f;
  // With a radius of 120 the circles have radius 20 and lie 10, 50 and 90 along the direction.
  // With 200 they also have radius 20 but run from -50 to 190 in steps of 40.
  const float s = locThree ? r / 6.0f : r / 10.0f;
  const float* locSteps = locThree ? ourThree : ourSeven;
  const int locCount = locThree ? 3 : 7;
  for (int k = 0; k < locCount; ++k)
  {
    // The steps are 2 apart and the circles have radius s, so for a direction of length 1
    // neighbours just touch.
    const float locX = anX + locSteps[k] * aDirectionX * s;
    const float locZ = aZ + locSteps[k] * aDirectionZ * s;
    myAI->AddKillZone(KC_Vector3f(locX, 0.0f, locZ), s, locExpiry);
  }
  return true;
}

bool SY_AIPlayer::UpdateBalanceFactor(float aFactor)
{
  myAI->SetBalanceFactor(aFactor);
  return true;
}

bool SY_AIPlayer::AddAIUnitObjective(uint16_t aUnitId, const char* anObjectiveName)
{
  // Passes the commander's answer on, so the caller learns whether the objective was taken.
  return myAI->AddUnitObjective(aUnitId, anObjectiveName);
}

bool SY_AIPlayer::CreateCloud(int aType, const KC_Vector3f& aPosition, float, float, int)
{
  const SYCO_CloudTypeSet* locTypes = myContainer ? myContainer->GetCloudTypes() : nullptr;
  const SYCO_CloudType* locType = locTypes ? locTypes->GetCloudTypeForId((unsigned)aType) : nullptr;
  // Only clouds that block the line of sight matter to the commander. The radius comes from the
  // cloud type, not from the arguments, and an unknown type is passed over.
  if (locType && locType->myValues.myBlockLOSFlag)
    myAI->CreateCloud(aPosition, locType->myValues.myRadius, locType->myValues.myCloudID);
  return true;
}

bool SY_AIPlayer::SpawnerAvailable(bool anAvailableFlag)
{
  myAI->SetSpawnerAvailable(anAvailableFlag);
  return true;
}

bool SY_AIPlayer::SetGameModeData_Int(int anIndex, int aValue)
{
  // Only index 10 with the value 1 or 3 has an effect; other mode data is accepted unread. The
  // container's reset comes first, then this commander drops its strategic orders.
  if (anIndex == 10 && (aValue == 1 || aValue == 3))
  {
    if (myContainer)
      myContainer->ResetAIs();
    myAI->ClearStrategicOrders();
  }
  return true;
}

const char* SY_AIPlayer::Unnamed186()
{
  // Both texts are literals, so the caller may keep the pointer and must not free it.
  return myAI->IsEnabled() ? "ENABLED" : "DISABLED";
}

bool SY_AIPlayer::CreateUnitRelation(int aKind, uint16_t aFirstUnit, uint16_t aSecondUnit)
{
  return myAI->CreateUnitRelation(aKind, aFirstUnit, aSecondUnit);
}

bool SY_AIPlayer::DestroyUnitRelations_Unit(uint16_t aUnitId)
{
  return myAI->DestroyUnitRelations_Unit(aUnitId);
}

bool SY_AIPlayer::DestroyUnitRelations(int aKind, int aFirstUnit, int aSecondUnit)
{
  return myAI->DestroyUnitRelations(aKind, aFirstUnit, aSecondUnit);
}

bool SY_AIPlayer::CreateBuildingRelation(int aKind, uint16_t aUnitId, uint32_t aBuildingId)
{
  SY_CAI_GameUnit* locUnit = FindUnit(aUnitId);
  // Unit and building must both be known before anything is changed. Otherwise the unit would
  // carry the id of a building the commander does not have.
  if (!locUnit || !myAI->HasBuilding((int)aBuildingId))
    return false;
  locUnit->SetBuildingId((int)aBuildingId);
  return myAI->CreateBuildingRelation(aKind, aUnitId, (int)aBuildingId);
}

bool SY_AIPlayer::DestroyBuildingRelations_Unit(uint16_t aUnitId)
{
  // -1 stands for no building. The commander is told even when the unit is no longer in the table,
  // so that its own relations can still be cleared.
  if (SY_CAI_GameUnit* locUnit = FindUnit(aUnitId))
    locUnit->SetBuildingId(-1);
  return myAI->DestroyBuildingRelations_Unit(aUnitId);
}

bool SY_AIPlayer::DestroyBuildingRelations(int aKind, int aUnitId, uint32_t aBuildingId)
{
  if (SY_CAI_GameUnit* locUnit = FindUnit(aUnitId))
    locUnit->SetBuildingId(-1);
  // The unit's own record is reset before this call, so both places that know about the building
  // are brought up to date.
  return myAI->DestroyBuildingRelations(aKind, aUnitId, (int)aBuildingId);
}

bool SY_AIPlayer::RequestSent(int aRequestType, int aFromSlot, float anX, float aZ, int aValue)
{
  // Requests that are not orders to an AI answer false and never reach the commander.
  if (!ZAVO_Request::IsAIOrder(aRequestType))
    return false;
  // The request's value is its id, which its acceptance names again. The
  // match's request carries no unit and no tactical aid: the order is for
  // the position, open for the game data's request lifetime. The commander
  // checks the sender and the position: the request came over the network.
  return myAI->StrategicMapCreateOrder(aRequestType, aValue, aFromSlot, ZAVO_Request::GetDefaultLifeTime(), -1,
                                       KC_Vector2f(anX, aZ), 0);
}

bool SY_AIPlayer::RequestAccepted(int anOrderId, int anAcceptingSlot)
{
  // The commander takes the slot first and the order id second, the reverse of this method. Both
  // are ints, so the compiler would not notice a swap.
  return myAI->StrategicMapOrderAccepted(anAcceptingSlot, anOrderId);
}

bool SY_AIPlayer::PropagatePCC()
{
  return true;
}

// ---- Three more --------------------------------------------------------------------------------------------

bool SY_AIPlayer::HideZone(int anId)
{
  // Also reached through SetCommandPointActive(), which passes a command point's name as the id.
  return myAI->HideZone(anId);
}

bool SY_AIPlayer::ShowZone(int anId)
{
  return myAI->ShowZone(anId);
}

bool SY_AIPlayer::Unnamed258()
{
  return true;
}

// ---- Script operations -------------------------------------------------------------------------------------

void SY_AIPlayer::SetEnabled(bool aFlag)
{
  myAI->SetEnabled(aFlag);
}

bool SY_AIPlayer::IsEnabled() const
{
  return myAI->IsEnabled();
}

bool SY_AIPlayer::RemoveAIZone(int anId)
{
  return myAI->RemoveZone(anId);
}

bool SY_AIPlayer::HoldAreaLine(const CAI_GrowingArray<KC_Vector3f>* someStripes, int aStripeCount, float aWidth,
                               const CAI_GrowingArray<SY_AIScriptZone>& someZones, bool aFirstFlag, bool aSecondFlag,
                               bool aThirdFlag, int aStance)
{
  if (!someStripes || aStripeCount <= 0)
    return false;
  int locTotal = 0;
  // Each stripe counts its points plus one for the end marker added below, so the sum is exactly
  // the number of entries in the flat list.
  for (int i = 0; i < aStripeCount; ++i)
    locTotal += someStripes[i].Count() + 1;
  // Three stripes of 4 points make 15 and pass with a warning; five stripes of 5 points make 30
  // and are refused before anything reaches the commander.
  if (locTotal > 29)
  {
    KC_DEBUG("TOO MANY MOVE AREA STRIPES DEFINED (MORE THEN 29 incl +1 for each new stripe)");
    return false;
  }
  if (locTotal > 10)
    KC_DEBUG("MANY MOVE AREA STRIPES DEFINED (MORE THEN 10) - BE WATCHFUL OF PERFORMANCE");
  // Zones are optional here, so the starting size is kept at 1 or more when there are none.
  CAI_GrowingArray<KC_Vector3f> locPoints(std::max(1, someZones.Count()), 3);
  CAI_GrowingArray<float> locRadii(std::max(1, someZones.Count()), 3);
  SplitZones(someZones, locPoints, locRadii);
  CAI_GrowingArray<KC_Vector3f> locFlat(locTotal, 3);
  for (int i = 0; i < aStripeCount; ++i)
  {
    for (int j = 0; j < someStripes[i].Count(); ++j)
      locFlat.Add(someStripes[i][j]);
    // Ends a stripe, the last one included. The commander gets one list, and this marker is what
    // separates the stripes in it.
    locFlat.Add(KC_Vector3f(-1.0f, 0.0f, -1.0f));
  }
  myAI->HoldAreaLine(locFlat, aWidth, locPoints, locRadii, aFirstFlag, aSecondFlag, aThirdFlag, aStance);
  return true;
}

bool SY_AIPlayer::HoldZone(const CAI_GrowingArray<SY_AIScriptZone>& someZones, const SY_AIScriptZone* aMoveArea,
                           int aStance)
{
  // Either zones or a move area must be given; with neither there is nothing to hold.
  if (someZones.Count() == 0 && !aMoveArea)
    return false;
  CAI_GrowingArray<KC_Vector3f> locPoints(std::max(1, someZones.Count()), 3);
  CAI_GrowingArray<float> locRadii(std::max(1, someZones.Count()), 3);
  SplitZones(someZones, locPoints, locRadii);
  // Stands for no move area: position and radius are all -1. The commander takes plain numbers
  // here, so a missing area has to be expressed as a value.
  const SY_AIScriptZone locNone = {-1.0f, -1.0f, -1.0f};
  const SY_AIScriptZone& locArea = aMoveArea ? *aMoveArea : locNone;
  myAI->HoldZone(locPoints, locRadii, locArea.myRadius, aStance, locArea.myX, locArea.myZ);
  return true;
}

bool SY_AIPlayer::HoldCommandPointArea(int anA, int aB, int aC)
{
  // The commander takes the third argument first, then the first and second. All are ints, so a
  // change of order would still compile.
  return myAI->HoldCommandPointArea(aC, anA, aB);
}

void SY_AIPlayer::SetBuyEnabled(bool aFlag)
{
  myAI->SetBuyEnabled(aFlag);
}

void SY_AIPlayer::SetTAUseEnabled(bool aFlag)
{
  myAI->SetTAUseEnabled(aFlag);
}

void SY_AIPlayer::SetSpecialAbilities(bool anOffensiveFlag, bool aDefensiveFlag)
{
  myAI->SetSpecialAbilities(anOffensiveFlag, aDefensiveFlag);
}

void SY_AIPlayer::SetAISpecialAbilityOffensiveFactor(float aFactor)
{
  myAI->SetAISpecialAbilityOffensiveFactor(aFactor);
}

void SY_AIPlayer::SetInfantryEnterBuildings(bool aFlag)
{
  myAI->SetInfantryEnterBuildings(aFlag);
}

bool SY_AIPlayer::SetTAZones(const CAI_GrowingArray<SY_AIScriptZone>& someZones)
{
  // An empty list is refused and does not clear the zones: the commander keeps those it has.
  if (someZones.Count() == 0)
    return false;
  CAI_GrowingArray<KC_Vector3f> locPoints(someZones.Count(), 3);
  CAI_GrowingArray<float> locRadii(someZones.Count(), 3);
  SplitZones(someZones, locPoints, locRadii);
  myAI->SetTAZones(locPoints, locRadii);
  return true;
}

bool SY_AIPlayer::SetKillZones(const CAI_GrowingArray<SY_AIScriptZone>& someZones)
{
  // The same rule as for the tactical aid zones: an empty list changes nothing and answers false.
  if (someZones.Count() == 0)
    return false;
  CAI_GrowingArray<KC_Vector3f> locPoints(someZones.Count(), 3);
  CAI_GrowingArray<float> locRadii(someZones.Count(), 3);
  SplitZones(someZones, locPoints, locRadii);
  myAI->SetKillZones(locPoints, locRadii);
  return true;
}

bool SY_AIPlayer::DropTAUsingMeAsHost(uint32_t aWeaponId, const KC_Vector3f& aPosition, float anA, float aB, float aC)
{
  // Aiming must succeed before firing, since the shot itself is given no position. If the aim is
  // refused, nothing is fired.
  if (!myGame->AimSupportWeapon(this, aWeaponId, aPosition, anA, aB, aC))
    return false;
  return myGame->FireSupportWeapon(this, aWeaponId);
}

void SY_AIPlayer::EnableDebugOutput()
{
  // Added without looking for an earlier entry. Two calls put the number in the list twice, and it
  // then takes two calls of DisableDebugOutput() to silence the bot.
  locDebugOutputList().Add(myAI->GetAINumber());
}

void SY_AIPlayer::DisableDebugOutput()
{
  CAI_GrowingArray<int>& locList = locDebugOutputList();
  // Removes one entry, the newest with this number, and returns at once, so the loop does not run
  // on over the shortened list.
  for (int i = locList.Count() - 1; i >= 0; --i)
  {
    if (locList[i] == myAI->GetAINumber())
    {
      locList.RemoveAtIndex(i);
      return;
    }
  }
}

bool SY_AIPlayer::IsDebugOutputEnabled() const
{
  // Looks for the AI number and not for the bot itself, because the list is shared by all bots.
  return locDebugOutputList().Find(myAI->GetAINumber()) >= 0;
}

void SY_AIPlayer::CancelPlatoonMissions()
{
  myAI->CancelPlatoonMissions();
}

void SY_AIPlayer::AddKillZone(const KC_Vector3f& aPosition, float aRadius, float anExpiry)
{
  // The expiry is a point in time on the clock of Now(), not a duration, as in
  // SupportThingSpawnedDelayed().
  myAI->AddKillZone(aPosition, aRadius, anExpiry);
}

// ---- Operations without effect for a bot --------------------------------------------------------------------

bool SY_AIPlayer::PlayerJoinedTeam(uint8_t, int, int)
{
  // True means the notice was received. A bot has no screen or lobby to update, so in this section
  // that answer is nearly all there is.
  return true;
}

bool SY_AIPlayer::SpectatorJoinedTeam(uint8_t, int, int)
{
  return true;
}

bool SY_AIPlayer::MatchStarting(float)
{
  return true;
}

bool SY_AIPlayer::PlayerConnected(uint8_t)
{
  return true;
}

bool SY_AIPlayer::MakeVote(uint8_t, int, float, int, unsigned, const char*)
{
  return true;
}

bool SY_AIPlayer::VoteEnded(int, float, int, unsigned, const char*, bool)
{
  return true;
}

bool SY_AIPlayer::Vote(uint8_t, bool)
{
  return true;
}

bool SY_AIPlayer::SetAPReductionLevel(int, bool)
{
  return true;
}

bool SY_AIPlayer::SpecialAbilityStartProcessing(uint16_t, int, float)
{
  // The commander follows abilities through the enable, reset and pending notices; the processing
  // time is not passed on.
  return true;
}

bool SY_AIPlayer::PlayerEntersGame(uint8_t, const EnteringPlayer&)
{
  return true;
}

bool SY_AIPlayer::PlayerLeavesGame(uint8_t, float)
{
  return true;
}

bool SY_AIPlayer::PlayerReceiveChat(const SYCO_PlayerInfo*, const wchar_t*, bool)
{
  // Chat is accepted without an answer and is not shown to the commander.
  return true;
}

bool SY_AIPlayer::PlayerReceiveChatPrivate(uint8_t, const wchar_t*)
{
  return true;
}

bool SY_AIPlayer::RequestStartingUnits()
{
  return true;
}

bool SY_AIPlayer::BlinkUnit(int, int, float, float)
{
  return true;
}

bool SY_AIPlayer::AddLOSArea(const SYCO_LOSArea&)
{
  return true;
}

bool SY_AIPlayer::RemoveLOSArea(int, float)
{
  return true;
}

bool SY_AIPlayer::ProjectileStraightSupportCreate(uint32_t aProjectileId, uint32_t aSupportThing, const KC_Vector3f& aPosition, const KC_Vector3f& aVector, int anUpgradeLevel)
{
  // Unlike shots fired by units, support projectiles are not registered with the commander. It
  // learns of the danger through the kill zones made when the weapon is spawned.
  return true;
}

bool SY_AIPlayer::ProjectileBallisticSupportCreate(uint32_t aProjectileId, uint32_t aSupportThing, const KC_Vector3f& aPosition, const KC_Vector3f& aVector, int anUpgradeLevel)
{
  return true;
}

bool SY_AIPlayer::ProjectileHomingSupportCreate_Position(uint32_t aProjectileId, uint32_t aSupportThing, const KC_Vector3f& aSource, const KC_Vector3f& aVector, float aTrackFactor, const KC_Vector3f& aTarget, int anUpgradeLevel)
{
  return true;
}

bool SY_AIPlayer::ProjectileHomingSupportCreate_Unit(uint32_t aProjectileId, uint32_t aSupportThing, const KC_Vector3f& aSource, const KC_Vector3f& aVector, float aTrackFactor, uint16_t aTargetId, int anUpgradeLevel)
{
  return true;
}

bool SY_AIPlayer::DestroyAllProjectiles()
{
  return true;
}

bool SY_AIPlayer::CreateGenericModelFromScript(const char*, const KC_Vector3f&, float, const KC_Vector3f&, const char*, const char*, int)
{
  return true;
}

bool SY_AIPlayer::DeleteGenericModel(int)
{
  return true;
}

bool SY_AIPlayer::AntiProjectile(uint32_t aProjectileId)
{
  return true;
}

bool SY_AIPlayer::SetRoundInfo(const float*, int, const float*, int)
{
  return true;
}

bool SY_AIPlayer::StartCNMH_Timer(int, int)
{
  // Of the CNMH notices only AddCNMH_Zone() reaches the commander; timers, arrivals and deliveries
  // end here.
  return true;
}

bool SY_AIPlayer::StartCNMH_Arrival(int, int)
{
  return true;
}

bool SY_AIPlayer::StartCNMH_Delivery(int aZoneIndex, int aDropIndex)
{
  return true;
}

bool SY_AIPlayer::AbortCNMH(int aZoneIndex, int aDropIndex)
{
  return true;
}

bool SY_AIPlayer::UpdateCNMH_BuildPercentage(int, float, bool)
{
  return true;
}

bool SY_AIPlayer::AddOffensiveFortificationPoint(const KC_Vector3f& aPosition, int anId, int anOffensiveId)
{
  return true;
}

bool SY_AIPlayer::OffensiveFortificationSetOwner(int aZoneIndex, int aPlayer)
{
  return true;
}

bool SY_AIPlayer::Unnamed60()
{
  return true;
}

bool SY_AIPlayer::Unnamed62(int, int)
{
  return true;
}

bool SY_AIPlayer::BuildingCreate(uint32_t aName, uint32_t aTypeName, const KC_Vector3f& aMin, const KC_Vector3f& aMax, int aRep, int aState, int aHealth, int aMaterial)
{
  // The commander is not told of new buildings through this notice, while damage to them is passed
  // on by BuildingDamaged().
  return true;
}

bool SY_AIPlayer::BuildingSetSlotState(uint32_t, int, bool, uint16_t)
{
  return true;
}

bool SY_AIPlayer::PropDamaged(uint32_t, int, bool)
{
  return true;
}

bool SY_AIPlayer::Unnamed68(int)
{
  return true;
}

bool SY_AIPlayer::DeployableCreate(uint32_t, const SYCO_PlayerInfo*, uint32_t, const KC_Vector3f&, float, int)
{
  return true;
}

bool SY_AIPlayer::DeployableDamaged(uint32_t, int, int)
{
  return true;
}

bool SY_AIPlayer::SpawnExplosion(const KC_Vector3f& aPosition, float aRadius, float aStrength, float anExplosionForce, float aForestDestroyRadius)
{
  // An explosion as such changes nothing for the bot. Its effect on units arrives as health,
  // removal and destruction notices.
  return true;
}

bool SY_AIPlayer::SpawnExplosionWithCrater(const KC_Vector3f& aPosition, float aRadius, float aStrength, float anExplosionForce, float aForestDestroyRadius, int aCraterHitEffectIndex)
{
  return true;
}

bool SY_AIPlayer::Unnamed76()
{
  return true;
}

bool SY_AIPlayer::Unnamed81()
{
  return true;
}

bool SY_AIPlayer::SetState_Unit(uint16_t, uint32_t, float)
{
  return true;
}

bool SY_AIPlayer::AddUnlockedUnit(uint32_t)
{
  return true;
}

bool SY_AIPlayer::RemoveUnlockedUnit(uint32_t)
{
  return true;
}

bool SY_AIPlayer::BroadcastLongMove(uint16_t, const KC_Vector2f&)
{
  return true;
}

bool SY_AIPlayer::SendTATaunt(uint8_t, uint8_t, int, int)
{
  return true;
}

bool SY_AIPlayer::SetDirectControlMode(uint8_t, uint16_t, bool)
{
  return true;
}

bool SY_AIPlayer::ResetDirectControlMode(int)
{
  return true;
}

bool SY_AIPlayer::SwitchDirectControlUnit(uint8_t, uint16_t)
{
  return true;
}

bool SY_AIPlayer::Unnamed90()
{
  return true;
}

bool SY_AIPlayer::Unnamed91()
{
  return true;
}

bool SY_AIPlayer::Unnamed92()
{
  return true;
}

bool SY_AIPlayer::ClearOrderQueue(uint16_t)
{
  // Leaves the unit's order response as it was.
  return true;
}

bool SY_AIPlayer::MoverHalted(uint16_t)
{
  // Does not clear the moving flag; UnitStopped() is the notice that does.
  return true;
}

bool SY_AIPlayer::MoverQueued(uint16_t, const KC_Vector3f&, float, float)
{
  // A queued move is not yet a move: neither the moving flag nor the response changes until the
  // mover reports that it is under way.
  return true;
}

bool SY_AIPlayer::ShooterAcquiredTarget(uint16_t, uint16_t)
{
  return true;
}

bool SY_AIPlayer::SwitchShooter(uint16_t, int)
{
  return true;
}

bool SY_AIPlayer::ShooterQueuedAttack(uint16_t, const KC_Vector3f&)
{
  // Likewise for a queued attack, which is marked only when the shooter reports that it is
  // attacking.
  return true;
}

bool SY_AIPlayer::SpawnerSetPayload()
{
  return true;
}

bool SY_AIPlayer::BridgeLayerIsBridge(uint16_t)
{
  return true;
}

bool SY_AIPlayer::UnitSetFireBehaviour(uint16_t, int)
{
  return true;
}

bool SY_AIPlayer::UnitSetMaxSpeedModifier(uint16_t, float)
{
  return true;
}

bool SY_AIPlayer::Unnamed133()
{
  return true;
}

bool SY_AIPlayer::SupportThingFeedback(int aWeaponId, int aTeam)
{
  return true;
}

bool SY_AIPlayer::SupportThingMarker(int, int, const KC_Vector3f&, int, int, const KC_Vector3f&, float)
{
  return true;
}

bool SY_AIPlayer::SupportThingMarkerStopped(int anEventId)
{
  return true;
}

bool SY_AIPlayer::SupportThingHitFeedback(int aWeaponId, int aKind)
{
  return true;
}

bool SY_AIPlayer::SetSupportThingTimer(int aWeaponId, float aTime)
{
  // The commander is not given the remaining time; it hears from SupportThingReady() when the
  // weapon can be used.
  return true;
}

bool SY_AIPlayer::ResupplyBegin(uint8_t aPlayerSlot, uint16_t aSquadId, const KC_Vector3f& aPosition)
{
  return true;
}

bool SY_AIPlayer::Unnamed145(int aValue)
{
  return true;
}

bool SY_AIPlayer::ResupplyCanceled(uint8_t, uint16_t, int)
{
  return true;
}

bool SY_AIPlayer::ResupplyFinished(uint16_t aSquadId)
{
  return true;
}

bool SY_AIPlayer::MapSignal(uint8_t aPlayerSlot, const KC_Vector3f& aPosition)
{
  return true;
}

bool SY_AIPlayer::SetWeatherEffect(const char*)
{
  return true;
}

bool SY_AIPlayer::SetKRBState(int, int)
{
  return true;
}

bool SY_AIPlayer::ShowMinimapIcon(const char*, const KC_Vector3f&, float, float, float, float, float)
{
  return true;
}

bool SY_AIPlayer::SetAllUnitsDisabled(bool)
{
  return true;
}

bool SY_AIPlayer::RefreshRoleUnitTypes()
{
  // The bot's own role change arrives through PlayerSetRole().
  return true;
}

bool SY_AIPlayer::ShowSystemMessage(int, int, bool, const wchar_t*)
{
  return true;
}

bool SY_AIPlayer::ShowMessageBox(uint32_t, int, int, const KC_Vector3f&, bool)
{
  return true;
}

bool SY_AIPlayer::HideMessageBox(float)
{
  return true;
}

bool SY_AIPlayer::PurgeMessageBoxQueue()
{
  return true;
}

bool SY_AIPlayer::ShowPlayerGiveTANotification(uint8_t, uint8_t, int)
{
  return true;
}

bool SY_AIPlayer::SetWidgetStatus(const char*, int)
{
  return true;
}

bool SY_AIPlayer::FlashWidget(const char*, float, uint32_t)
{
  return true;
}

bool SY_AIPlayer::Unnamed157()
{
  return true;
}

bool SY_AIPlayer::Unnamed158()
{
  return true;
}

bool SY_AIPlayer::Unnamed159(int, int, int)
{
  return true;
}

bool SY_AIPlayer::Unnamed160(int, int)
{
  return true;
}

bool SY_AIPlayer::Unnamed161()
{
  return true;
}

bool SY_AIPlayer::UpdateTickSpeed(int)
{
  return true;
}

bool SY_AIPlayer::TeamWins(int, int)
{
  return true;
}

bool SY_AIPlayer::SetScore(uint8_t, int)
{
  return true;
}

bool SY_AIPlayer::SetScoreAtGameEnd(const SYCO_GameEndScore&)
{
  return true;
}

bool SY_AIPlayer::SetExperienceLevel(uint16_t, int)
{
  // Through this class the commander gets a unit's experience once, with UnitCreate(); later
  // levels are not passed on.
  return true;
}

bool SY_AIPlayer::SpawnerDeployed(int, int, int, const KC_Vector3f&, float, int)
{
  return true;
}

bool SY_AIPlayer::SpawnerSetPosition(uint8_t, const KC_Vector3f&)
{
  return true;
}

bool SY_AIPlayer::RemoveAllSpawners()
{
  return true;
}

bool SY_AIPlayer::AddDeploymentZone(const char*)
{
  return true;
}

bool SY_AIPlayer::RemoveDeploymentZone(const char*)
{
  return true;
}

bool SY_AIPlayer::AddDeploymentZoneToTeam(const char*, int)
{
  return true;
}

bool SY_AIPlayer::RemoveDeploymentZoneFromTeam(const char*, int)
{
  return true;
}

bool SY_AIPlayer::NavMeshCut(const ZAVO_Hull&, int)
{
  // The bot keeps no mesh of its own to cut. The formation code asks ZAVO_NavMeshManager each time
  // it needs an answer.
  return true;
}

bool SY_AIPlayer::NavMeshAdd(const ZAVO_Hull&, int)
{
  return true;
}

bool SY_AIPlayer::SpawnerSpawning()
{
  return true;
}

bool SY_AIPlayer::SpawnerSpawningDone(const int*, int)
{
  return true;
}

bool SY_AIPlayer::SetGameModeData_Float(int, float)
{
  // Only whole-number mode data can have an effect, in SetGameModeData_Int().
  return true;
}

bool SY_AIPlayer::SetUnitPrisoner(int, bool)
{
  return true;
}

bool SY_AIPlayer::StartGameLogic()
{
  return true;
}

bool SY_AIPlayer::StartGameTime()
{
  return true;
}

bool SY_AIPlayer::Unnamed181()
{
  return true;
}

bool SY_AIPlayer::Unnamed182()
{
  return true;
}

bool SY_AIPlayer::Unnamed183()
{
  return true;
}

bool SY_AIPlayer::Unnamed184()
{
  return true;
}

bool SY_AIPlayer::SetPauseState(bool)
{
  // The commander is not told about a pause; whatever it times by the world's clock depends on
  // that clock alone.
  return true;
}

bool SY_AIPlayer::RunScriptCommand(const char*, char* anOutput, int anOutputSize)
{
  // The command is not run, but the caller may read the buffer afterwards, so it is left as an
  // empty string. A missing or zero-sized buffer is not touched.
  if (anOutput && anOutputSize > 0)
    anOutput[0] = '\0';
  return true;
}

bool SY_AIPlayer::HostShuttingDown()
{
  return true;
}

void SY_AIPlayer::ShutdownImminentWarning(int)
{
}

bool SY_AIPlayer::Unnamed196()
{
  return true;
}

bool SY_AIPlayer::Unnamed197()
{
  return true;
}

bool SY_AIPlayer::Unnamed198()
{
  return true;
}

bool SY_AIPlayer::Unnamed199()
{
  return true;
}

bool SY_AIPlayer::Unnamed200()
{
  return true;
}

bool SY_AIPlayer::Unnamed201()
{
  return true;
}

bool SY_AIPlayer::Unnamed202()
{
  return true;
}

bool SY_AIPlayer::Unnamed203()
{
  return true;
}

bool SY_AIPlayer::Unnamed204()
{
  return true;
}

bool SY_AIPlayer::Unnamed205()
{
  return true;
}

bool SY_AIPlayer::Unnamed206()
{
  return true;
}

bool SY_AIPlayer::Unnamed207()
{
  return true;
}

bool SY_AIPlayer::Unnamed208()
{
  return true;
}

bool SY_AIPlayer::Unnamed209()
{
  return true;
}

bool SY_AIPlayer::Unnamed210()
{
  return true;
}

bool SY_AIPlayer::Unnamed211()
{
  return true;
}

bool SY_AIPlayer::Unnamed212()
{
  return true;
}

bool SY_AIPlayer::Unnamed213()
{
  return true;
}

bool SY_AIPlayer::SpeedTreeStateChange(const SYCO_TreeStateChange& aChange)
{
  return true;
}

bool SY_AIPlayer::NukeGroundEffectBeforeJoin(const SYCO_GroundEffect& aCrater)
{
  return true;
}

bool SY_AIPlayer::Unnamed216()
{
  return true;
}

bool SY_AIPlayer::Unnamed217()
{
  return true;
}

bool SY_AIPlayer::CameraSetPositionAndTarget(const KC_Vector3f&, const KC_Vector3f&)
{
  return true;
}

bool SY_AIPlayer::CameraSplineFromFile(const char*, int, float, float, const KC_Vector3f&, const KC_Vector3f&)
{
  return true;
}

bool SY_AIPlayer::SetObjective(uint32_t, int, bool, int, const KC_Vector3f&, int, bool)
{
  // Mission objectives are for the player's display. Those meant for the AI's units come through
  // AddAIUnitObjective().
  return true;
}

bool SY_AIPlayer::UpdateObjective(uint32_t, uint32_t, int, bool, int, const KC_Vector3f&, bool)
{
  return true;
}

// A bot shows no markers; any id will do.
int SY_AIPlayer::AddSubObjectiveMarker(uint32_t, int, const KC_Vector3f&)
{
  return 0;
}

bool SY_AIPlayer::RemoveSubObjectiveMarker(uint32_t, int, bool)
{
  return true;
}

bool SY_AIPlayer::ShowTimer(int, const char*, float)
{
  return true;
}

bool SY_AIPlayer::AddSupportThing(int aWeaponId)
{
  // The bot keeps no list of its own weapons; FindSupportWeapon() asks the container by id.
  return true;
}

bool SY_AIPlayer::RemoveSupportThing(int aWeaponId)
{
  return true;
}

bool SY_AIPlayer::RemoveAllSupportThings()
{
  return true;
}

bool SY_AIPlayer::Unnamed228()
{
  return true;
}

bool SY_AIPlayer::Unnamed229()
{
  return true;
}

bool SY_AIPlayer::CreatePathingHull(int aFirst, int aSecond, int aThird, float aValue)
{
  return true;
}

bool SY_AIPlayer::Unnamed231()
{
  return true;
}

bool SY_AIPlayer::SetDestructionCell(int aCellIndex, float aValue)
{
  return true;
}

bool SY_AIPlayer::Unnamed233()
{
  return true;
}

bool SY_AIPlayer::Unnamed234(uint32_t aFirst, uint32_t aSecond)
{
  return true;
}

bool SY_AIPlayer::RemoveAllWarfilters()
{
  return true;
}

void SY_AIPlayer::SetCoreSystemState(int, int)
{
}

void SY_AIPlayer::FadeInGame(float)
{
}

void SY_AIPlayer::EnableSpawner(int)
{
}

bool SY_AIPlayer::AddScriptEvent(const char*, int)
{
  return true;
}

void SY_AIPlayer::Unnamed242(int)
{
}

void SY_AIPlayer::Unnamed243()
{
}

bool SY_AIPlayer::SetPlayerLANName(uint8_t, const KC_LocChar*)
{
  return true;
}

bool SY_AIPlayer::Unnamed245()
{
  return true;
}

bool SY_AIPlayer::Unnamed246()
{
  return true;
}

bool SY_AIPlayer::Unnamed247()
{
  return true;
}

bool SY_AIPlayer::SetShooterNumRounds(int, int, int)
{
  // Ammunition is not tracked for the bot's units, so the number of rounds is accepted and
  // dropped.
  return true;
}

bool SY_AIPlayer::SetShooterAmmoType(int, int, int)
{
  return true;
}

bool SY_AIPlayer::SaveClientStateForUnit(int)
{
  return true;
}

bool SY_AIPlayer::RestoreClientStateForUnit(int, int)
{
  return true;
}

bool SY_AIPlayer::BotModeChanged(int)
{
  // Does not touch the commander; switching it on or off goes through SetEnabled().
  return true;
}

bool SY_AIPlayer::Unnamed254(int, int)
{
  return true;
}

void SY_AIPlayer::Unnamed255(int)
{
}

void SY_AIPlayer::Unnamed256(int)
{
}

void SY_AIPlayer::Unnamed257(int)
{
}
