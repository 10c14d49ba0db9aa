/*
 * Turns a bought set of unit types into units on the map after a timed delay. SetPayload checks
 * and charges the set, StartSpawn fixes the landing time, and Update makes the units once the
 * clock reaches it; Cancel ends the drop before then and refunds it. myIsSpawningFlag ties these
 * together: it blocks a new payload during a drop and lets Cancel and Update act. Saved payload
 * entries come back as name hashes, which may wait in myLoadedPayload until unit types can be
 * looked up, so code that reads myPayload for a drop, a save or a list resolves them first.
 */
#include "zar_spawner.h"

#include "kc_debug.h"
#include "syco_directory.h"
#include "syco_iplayer.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zavo_deploymentzonemanager.h"
#include "zavo_teams.h"
#include "zek.h"

#include <cmath>
#include <cstdlib>
#include <limits>

SYCO_DEFINE_PERSISTENT(ZAR_Spawner)

ZAR_Spawner::ZAR_Spawner(uint32_t aKey, ZAR_Game* aGame, ZAR_Player* anOwner, bool aCostDisabledFlag, int aPythonKey,
                         bool aScriptedFlag, bool aCreatedByScriptFlag)
  : SYCO_Persistent<ZAR_Spawner>(aKey),
    myGame(aGame),
    myUnitTypes(aGame ? aGame->GetUnitTypes() : nullptr),
    myPayload(15, 15),
    myLoadedPayload(4, 4),
    myDelayAfterSpawn(0.0f),
    myDelayBeforeSpawn(0.0f),
    myLastCost(0),
    myPythonKey(aPythonKey),
    myTeam(0),
    myNextSpawnAvailableTime(0.0f),
    mySpawnTime(-1.0f),
    myRallyPointDiff(0.0f, 0.0f, 0.0f),
    myOwner(anOwner),
    myIsSpawningFlag(false),
    myIsEnabledFlag(true),
    myCostDisabledFlag(aCostDisabledFlag),
    myScriptedFlag(aScriptedFlag),
    mySpawnSource(aCreatedByScriptFlag ? SPAWN_SOURCE_SCRIPT : 0),
    myDropPendingFlag(false)
{
  // NaN marks a position that was never set. A rally point set before the position would give NaN
  // offsets, so the position has to come first.
  const float locNaN = std::numeric_limits<float>::quiet_NaN();
  mySpawnPosition = KC_Vector3f(locNaN, locNaN, locNaN);
  // Registration hands over addresses and byte sizes, so a size must change with its field: 12 is
  // three floats. LoadMembers comes last because the members have to be registered before saved
  // values can be put into them.
  AddTimeMember("myNextSpawnAvailableTime", myNextSpawnAvailableTime);
  AddMemoryMember("mySpawnPosition", &mySpawnPosition, 12);
  AddMemoryMember("myRallyPointDiff", &myRallyPointDiff, 12);
  AddTimeMember("mySpawnTime", mySpawnTime);
  AddMemoryMember("myDelayAfterSpawn", &myDelayAfterSpawn, 4);
  AddMemoryMember("myDelayBeforeSpawn", &myDelayBeforeSpawn, 4);
  AddMemoryMember("myLastCost", &myLastCost, 4);
  AddMemoryMember("myIsSpawningFlag", &myIsSpawningFlag, 1);
  AddMemoryMember("myIsEnabledFlag", &myIsEnabledFlag, 1);
  AddMemoryMember("myCostDisabledFlag", &myCostDisabledFlag, 1);
  AddMemoryMember("myTeam", &myTeam, 4);
  AddMemoryMember("mySpawnSource", &mySpawnSource, 4);
  AddMemoryMember("myPythonKey", &myPythonKey, 4);
  LoadMembers();
}

// Without a game the clock stands at 0, so time comparisons still work.
float ZAR_Spawner::Now() const
{
  return myGame ? myGame->GetTime() : 0.0f;
}

// Leaves the present delays untouched when there are no definitions or no "Dropship" entry, so
// values given through SetDelays survive in that case.
void ZAR_Spawner::ReadDelays()
{
  const Zek* locDefinitions = SYCO_Directory::GetSpawnerDefinitions();
  const Zek* locDropship = locDefinitions ? locDefinitions->GetMember("Dropship", 0) : nullptr;
  if (!locDropship)
    return;
  myDelayAfterSpawn = locDropship->GetMemberValueFloat("myDelayAfterSpawn", 0);
  myDelayBeforeSpawn = locDropship->GetMemberValueFloat("myDelayBeforeSpawn", 0);
}

void ZAR_Spawner::SetDelays(float aBeforeSpawn, float anAfterSpawn)
{
  myDelayBeforeSpawn = aBeforeSpawn;
  myDelayAfterSpawn = anAfterSpawn;
}

// Sums the price of the types for the owner's role. Null entries cost nothing, and role 0 is used
// when the owner has no player info.
int ZAR_Spawner::GetPayloadCost(const UnitTypes& someTypes) const
{
  const SYCO_PlayerInfo* locInfo =
    myOwner && myOwner->GetInterface() ? myOwner->GetInterface()->GetPlayerInfo() : nullptr;
  const uint32_t locRole = locInfo ? (uint32_t)locInfo->GetRole() : 0;
  int locCost = 0;
  for (const SYCO_UnitType* locType : someTypes)
    if (locType)
      locCost += locType->GetCostForRole(locRole);
  return locCost;
}

bool ZAR_Spawner::SetPayload(const UnitTypes& someTypes)
{
  // The payload of a running drop is what Update will create and what myLastCost refunds, so it is
  // frozen until the drop ends.
  if (myIsSpawningFlag)
    return false;
  SYCO_IPlayer* locInterface = myOwner ? myOwner->GetInterface() : nullptr;
  const SYCO_PlayerInfo* locInfo = locInterface ? locInterface->GetPlayerInfo() : nullptr;
  const int locCost = GetPayloadCost(someTypes);
  // The role and team rules hold in multiplayer matches alone. The first entry that breaks one
  // refuses the whole payload before points are touched, and this path returns without calling
  // SpawnerCantSetPayload.
  if (myGame && !myGame->IsSinglePlayer())
  {
    const uint32_t locRole = locInfo ? (uint32_t)locInfo->GetRole() : 0;
    const ZAVO_Teams* locTeams = myGame->GetTeams();
    // Side 2 stands for an owner whose side can't be found; SetSpawnPosition likewise treats
    // indexes above 1 as no side.
    const int locOwnerSide = locTeams && locInfo ? locTeams->GetTeamIndex(locInfo->GetTeam()) : 2;
    for (const SYCO_UnitType* locType : someTypes)
    {
      const char* locRule = nullptr;
      if (!locType)
        locRule = "Unit type missing";
      else if (!locType->IsAllowedForRole(locRole))
        locRule = "Unit not allowed for current Player Role";
      else if (locType->IsLimitedForRole(locRole))
        locRule = "Unit not allowed for current Player Role (was LIMITED, not valid in multiplayer matches!)";
      else if (!locTeams || locTeams->GetTeamIndex(locType->GetTeam()) != locOwnerSide)
        locRule = "Unit not allowed for current Player Team (unit was from the other team, not allowed in "
                  "multiplayer matches!)";
      if (locRule)
      {
        KC_ERROR("ZAR_Spawner::SetPayload(): %s", locRule);
        return false;
      }
    }
  }
  // An empty request is not a way to clear the payload: it falls through to the failure path below
  // and the old payload stays.
  if (someTypes.Count() == 0)
    KC_DEBUG("ZAR_Spawner::SetPayload(): Requested Payload was empty");
  else if (myCostDisabledFlag)
  {
    myPayload = someTypes;
    // Hashes still waiting from a saved game belong to the replaced payload. If they stayed, the
    // next resolve would append them to the new one.
    myLoadedPayload.RemoveAll();
    myLastCost = 0;
    return true;
  }
  else if (locInterface && locCost >= 0 && locInterface->CanAffordAP((unsigned)locCost))
  {
    // The payload changes only once the points are spent: a failed charge
    // keeps the payload that was paid for.
    if (locInterface->SpendAP((unsigned)locCost))
    {
      myPayload = someTypes;
      myLoadedPayload.RemoveAll();
      KC_DEBUG("ZAR_Spawner::SetPayload(): Set %d units, cost %d AP", someTypes.Count(), locCost);
      // Remembered so that Cancel can pay back exactly this amount.
      myLastCost = locCost;
      return true;
    }
  }
  if (locInterface)
    locInterface->SpawnerCantSetPayload();
  KC_DEBUG("ZAR_Spawner::SetPayload(): Failed to set %d units, cost %d AP", someTypes.Count(), locCost);
  return false;
}

// Fixes both times from the same clock reading. Started at 100 with delays of 5 before and 10
// after, the drop lands at 105 and the next start is possible from 115. Cancel doesn't move that
// second time back.
bool ZAR_Spawner::StartSpawn()
{
  const float locNow = Now();
  if (myNextSpawnAvailableTime > locNow || !myIsEnabledFlag)
    return false;
  myNextSpawnAvailableTime = locNow + myDelayBeforeSpawn + myDelayAfterSpawn;
  mySpawnTime = locNow + myDelayBeforeSpawn;
  myIsSpawningFlag = true;
  myDropPendingFlag = true;
  return true;
}

bool ZAR_Spawner::Cancel()
{
  if (!myIsSpawningFlag)
    return false;
  // The refund has to come before myLastCost is cleared. Drops with the cost disabled were never
  // charged, so they give nothing back.
  if (!myCostDisabledFlag && myOwner && myLastCost != 0)
    myOwner->AddAcquisitionPoints(myLastCost);
  myLastCost = 0;
  myIsSpawningFlag = false;
  myDropPendingFlag = false;
  if (myOwner)
    myOwner->SetDropPending(false);
  return true;
}

// The position is stored even when the zone check then fails; the result tells the caller whether
// it was valid, not whether it was taken.
bool ZAR_Spawner::SetSpawnPosition(const KC_Vector3f& aPosition, bool aCheckZoneFlag)
{
  mySpawnPosition = aPosition;
  // The rally point is kept as an offset from the spawn position, so a new position makes the old
  // offset meaningless. Set the rally point after the position.
  myRallyPointDiff = KC_Vector3f(0.0f, 0.0f, 0.0f);
  if (!aCheckZoneFlag)
    return true;
  const ZAVO_Teams* locTeams = myGame ? myGame->GetTeams() : nullptr;
  const int locSide = locTeams ? locTeams->GetTeamIndex(myTeam) : 2;
  if (locSide > 1 || !ZAVO_DeploymentZoneManager::Exists())
    return false;
  ZAVO_DeploymentZoneManager* locZones = ZAVO_DeploymentZoneManager::GetInstance();
  return locZones->IsActive() && locZones->IsInDeploymentZone(aPosition, (unsigned)locSide);
}

// Stores the horizontal offset alone; height plays no part in the heading that Update derives from
// it.
void ZAR_Spawner::SetRallyPoint(const KC_Vector3f& aPosition)
{
  myRallyPointDiff = KC_Vector3f(aPosition.x - mySpawnPosition.x, 0.0f, aPosition.z - mySpawnPosition.z);
}

// Goes negative once the landing time has passed, and also when no drop was started, since
// mySpawnTime then holds -1.
float ZAR_Spawner::GetTimeUntilSpawn() const
{
  return mySpawnTime - Now();
}

void ZAR_Spawner::EnableSpawner(bool anEnabledFlag)
{
  myIsEnabledFlag = anEnabledFlag;
  if (myOwner && myOwner->GetInterface())
    myOwner->GetInterface()->EnableSpawner(anEnabledFlag ? 1 : 0);
}

// Clears the drop without a refund, unlike Cancel. The enabled flag, the position and the rally
// offset are kept.
void ZAR_Spawner::ResetTiming()
{
  ReadDelays();
  myLastCost = 0;
  mySpawnTime = -1.0f;
  myIsSpawningFlag = false;
  myDropPendingFlag = false;
  myNextSpawnAvailableTime = Now();
  myPayload.RemoveAll();
  myLoadedPayload.RemoveAll();
}

void ZAR_Spawner::PrepareTiming()
{
  ReadDelays();
  // During a load the restored payload, times and position must survive, so the reset and the
  // default position below are skipped; the delays are still read afresh.
  if (SYCO_PersistenceManager::IsLoading())
    return;
  ResetTiming();
  // Slot 255 covers a missing owner as well and leads to a fixed position instead of a player's
  // starting place.
  const uint8_t locSlot = myOwner ? myOwner->GetSlot() : 255;
  if (locSlot == 255)
    mySpawnPosition = KC_Vector3f(750.0f, 20.0f, 750.0f);
  else if (myGame)
    mySpawnPosition = myGame->GetPlayers().GetStartingPosition(myTeam, locSlot);
}

int ZAR_Spawner::Update()
{
  if (!myIsSpawningFlag || Now() < mySpawnTime)
    return 0;
  ResolveLoadedPayload();
  ZAR_UnitContainer* locUnits = myGame ? myGame->GetUnits() : nullptr;
  int locMade = 0;
  for (int i = 0; locUnits && i < myPayload.Count(); ++i)
  {
    ZAR_Unit::Creation locCreation;
    locCreation.myOwner = myOwner;
    locCreation.myType = myPayload[i];
    // Columns lie 6 and 2 units to either side of the centre, and each row is 4 further along z.
    // Unit 5 is in column 1 of row 1: x - 2, z + 4.
    locCreation.myPosition = KC_Vector3f(mySpawnPosition.x + 4.0f * (float)(i % 4 - 1.5f), mySpawnPosition.y,
                                         mySpawnPosition.z + 4.0f * (float)(i / 4));
    // Units face the rally point, with heading 0 along +z. An offset of (10, 0, 0) gives a quarter
    // turn, and no offset gives 0.
    locCreation.myHeading = std::atan2(myRallyPointDiff.x, myRallyPointDiff.z);
    locCreation.mySpawnSource = mySpawnSource;
    if (locUnits->CreateUnit(locCreation))
      ++locMade;
    else
      KC_ERROR("ZAR_Spawner::Update(): unit %d of the drop could not be made", i);
  }
  // The drop ends even if some units could not be made; they are logged and left out of the
  // returned count.
  myIsSpawningFlag = false;
  myDropPendingFlag = false;
  myLastCost = 0;
  myPayload.RemoveAll();
  return locMade;
}

void ZAR_Spawner::CollectPayloadTypes(KC_GrowingArray<int>& aList) const
{
  ResolveLoadedPayload();
  // A null entry adds 0, so positions in the list still match those in the payload.
  for (const SYCO_UnitType* locType : myPayload)
    aList.Add(locType ? locType->GetType() : 0);
}

// Falls back to asking the game at each call, because the set may not have existed when the
// constructor took its pointer.
const SYCO_UnitTypeSet* ZAR_Spawner::UnitTypeSet() const
{
  return myUnitTypes ? myUnitTypes : (myGame ? myGame->GetUnitTypes() : nullptr);
}

// Const so that getters can call it; the two lists it changes are mutable. Without a type set the
// hashes stay queued for a later call. Otherwise they are appended in saved order, unknown ones
// are logged and dropped, and the queue is emptied so no entry is added twice.
void ZAR_Spawner::ResolveLoadedPayload() const
{
  const SYCO_UnitTypeSet* locTypes = myLoadedPayload.Count() ? UnitTypeSet() : nullptr;
  if (!locTypes)
    return;
  for (uint32_t locHash : myLoadedPayload)
    if (const SYCO_UnitType* locType = locTypes->GetUnitTypeByHash(locHash))
      myPayload.Add(locType);
    else
      KC_ERROR("ZAR_Spawner::CreateDynamicMember(): the saved payload names no known unit type (%u)", locHash);
  myLoadedPayload.RemoveAll();
}

bool ZAR_Spawner::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  ResolveLoadedPayload();
  for (int i = 0; i < myPayload.Count(); ++i)
  {
    // Entries are numbered from 1, so payload index 0 is saved under 1.
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember("ZAR_Spawner::myPayload", (uint32_t)i + 1);
    if (!locMember)
      return false;
    locMember->AddParameter("unitType", (unsigned)myPayload[i]->GetNameHash());
  }
  return true;
}

bool ZAR_Spawner::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName != "ZAR_Spawner::myPayload")
    return false;
  const char* locText = aMember.GetParameterValueString("unitType");
  if (!locText)
  {
    KC_ERROR("ZAR_Spawner::CreateDynamicMember(): a saved payload entry without its unit type");
    return false;
  }
  // The hash is read back as decimal text and must match the name hash that PersistDynamicMembers
  // writes.
  const uint32_t locHash = (uint32_t)std::strtoul(locText, nullptr, 10);
  const SYCO_UnitTypeSet* locTypes = UnitTypeSet();
  if (!locTypes)
  {
    // Counts as success although the hash is unchecked: an unknown one is reported later by
    // ResolveLoadedPayload.
    myLoadedPayload.Add(locHash);
    return true;
  }
  const SYCO_UnitType* locType = locTypes->GetUnitTypeByHash(locHash);
  if (!locType)
  {
    KC_ERROR("ZAR_Spawner::CreateDynamicMember(): the saved payload names no known unit type (%s)", locText);
    return false;
  }
  myPayload.Add(locType);
  return true;
}
