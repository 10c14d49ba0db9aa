/*
 * Keeps the computer-controlled players of a match and the data they share. Bots come in through
 * CreatePlayer, which fills the mission's slot record, builds the bot and hands it to the server;
 * they leave through KickBot, or through RemoveBot, which makes no removal call to the server.
 * When humans leave or join, ConnectBotIfApplicable and KickBotForBalance decide whether a bot
 * fills or frees a place. For bridges, a baseline of spawn-to-perimeter distances is measured
 * first, and later state reports are compared with it to record detours that ChooseBridgeToRepair
 * ranks. Move orders and bot keys pass through the persistence methods at the end, where loading
 * rebuilds what saving wrote.
 */
#include "sy_aiplayercontainer.h"

#include "kc_debug.h"
#include "sy_aiplayer.h"
#include "sy_cai_baseunit.h"
#include "sy_cai_terraindata.h"
#include "sy_cai_type.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_playerinfo.h"
#include "syco_ticker.h"
#include "zavo_buildingtypeset.h"
#include "zavo_deploymentzonemanager.h"
#include "zavo_rolemanager.h"
#include "zek.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

SYCO_DEFINE_PERSISTENT(SY_AIPlayerContainer)

SY_AIPlayerContainer* SY_AIPlayerContainer::ourInstance = nullptr;

namespace
{
  // Stored as the distance when no spawn or path is found. It must stay above the 1000000 limit in
  // ReportPPDistanceBridgeDestroyed, which is how such points are counted as unreachable.
  const float locNoDistance = 10000000.0f;

  // A function-local static, so the keys belong to no container and outlive the one that collected
  // them. They stay until ClearLoadedBotKeys is called.
  CAI_GrowingArray<uint32_t>& locLoadedBotKeys()
  {
    static CAI_GrowingArray<uint32_t> ourKeys(16, 16);
    return ourKeys;
  }

  bool locIsHuman(const SYCO_PlayerInfo* anInfo) { return anInfo->myPlayerType == SYCO_PlayerInfo::PLAYER_HUMAN; }
  bool locIsAI(const SYCO_PlayerInfo* anInfo) { return anInfo->myPlayerType == SYCO_PlayerInfo::PLAYER_AI; }
  // mySecondFlag is the mark that a slot is occupied. CreatePlayer sets it and clears it again
  // when a later step fails, so the slot counts in this file follow it.
  bool locHasEntered(const SYCO_PlayerInfo* anInfo) { return anInfo->mySecondFlag != 0; }
}

// Registers the new container as the shared instance, replacing an earlier one. The formation
// ground points at a member of this object, so it needs no separate cleanup.
SY_AIPlayerContainer::SY_AIPlayerContainer(SYCO_MissionInfo* aMission, SY_AIServer* aServer, SY_CAI_World* aWorld,
                                           uint32_t aKey)
  : SYCO_Persistent<SY_AIPlayerContainer>(aKey),
    myMission(aMission),
    myBuildingTypes(nullptr),
    myServer(aServer),
    myWorld(aWorld),
    myHighestPlatoonValue(0.0f),
    myBaselineInProgressFlag(false),
    myTerrainData(nullptr),
    myTypeTable(nullptr),
    myUnitValue(0),
    myBotOptionsValidFlag(false),
    myDocument(nullptr),
    myTeamA(1),
    myTeamB(2),
    myLastCreationTime(0.0f),
    mySinglePlayerRoleFlag(false),
    myCloudTypes(nullptr),
    mySpawnSearch(&SearchTerrainSpawn),
    mySpawnServices(this),
    myMatchFormationGround(nullptr),
    myFormationGround(&myMatchFormationGround),
    myRemovingSlot(-1)
{
  myBots.Init(MAX_SLOTS, MAX_SLOTS);
  mySupportWeapons.Init(16, 16);
  mySharedBlackboard.AddSubject(SY_CAI_INTER_AI_COMMUNICATION_POST);
  mySharedBlackboard.AddSubject(SY_CAI_INTER_AI_MISSION_MESSAGE_POST);
  mySharedBlackboard.AddSubject(SY_CAI_INTER_AI_PREFERRED_MISSION_MESSAGE_POST);
  for (int t = 0; t < 2; ++t)
    for (int p = 0; p < 4; ++p)
      myReachableTerrainIds[t][p].Init(16, 16);
  myBaseline.Init(16, 16);
  myDetours.Init(4, 4);
  myBridges.Init(4, 4);
  myMoveOrders.Init(64, 64);
  myDestroyedBuildings.Init(16, 16);
  ourInstance = this;
  // Comes last, once the arrays are initialized, the blackboard subjects exist and ourInstance
  // points here.
  LoadMembers();
}

// Frees the bots and the helper objects handed in through the setters. The mission, server and
// world are not deleted, so their lifetime is managed elsewhere.
SY_AIPlayerContainer::~SY_AIPlayerContainer()
{
  // The mission may be null, hence the test in the loop condition. Clearing the flag on AI records
  // makes their slots read as free afterwards; human records are left alone.
  for (int i = 0; myMission && i < MAX_SLOTS; ++i)
  {
    SYCO_PlayerInfo* locInfo = myMission->GetPlayerInfo((uint8_t)i);
    if (locInfo && locIsAI(locInfo))
      locInfo->mySecondFlag = 0;
  }
  for (int i = 0; i < myBots.Count(); ++i)
    delete myBots[i];
  myBots.RemoveAll();
  delete myTerrainData;
  delete myTypeTable;
  delete myBuildingTypes;
  delete myDocument;
  myDocument = nullptr;
  // A newer container may have registered itself since, and its pointer must not be wiped by the
  // older one going away.
  if (ourInstance == this)
    ourInstance = nullptr;
}

// Takes ownership: the previous document is deleted here and the last one by the destructor.
// Passing the current pointer again must return early, or the object would be deleted while still
// in use.
void SY_AIPlayerContainer::SetDocument(Zek* aDocument)
{
  if (aDocument == myDocument)
    return;
  delete myDocument;
  myDocument = aDocument;
}

// Takes ownership of the terrain data and deletes the old one unless it is the same object. Null
// is accepted and leaves the container without terrain, which SearchTerrainSpawn,
// CollectDeploymentTerrainIds and IsPositionReachable check for.
void SY_AIPlayerContainer::SetTerrainData(SY_CAI_TerrainData* aTerrainData)
{
  if (myTerrainData != aTerrainData)
    delete myTerrainData;
  myTerrainData = aTerrainData;
  // Spawn services are attached even when the same object is set again, so the link is renewed on
  // each call with terrain data.
  if (myTerrainData)
    myTerrainData->SetSpawnServices(&mySpawnServices);
}

// The default for mySpawnSearch, used when perimeter distances are measured. aTeamIndex is 0 or 1
// and is translated to the real team number, since the terrain query takes a team, not an index.
bool SY_AIPlayerContainer::SearchTerrainSpawn(SY_AIPlayerContainer& aContainer, const KC_Vector3f& aPoint,
                                              int aTeamIndex, KC_Vector3f& anOutPosition)
{
  SY_CAI_TerrainData* locTerrain = aContainer.GetTerrainData();
  if (!locTerrain || aTeamIndex < 0 || aTeamIndex > 1)
    return false;
  const int locTeam = aTeamIndex == 0 ? aContainer.GetTeamA() : aContainer.GetTeamB();
  KC_Vector2f locSpawn;
  if (!locTerrain->GetValidSpawnPosition(aPoint.x, aPoint.z, locSpawn, 1, locTeam, false, -1))
    return false;
  // The spawn comes back as a ground-plane pair, so its y is the world z. The height is taken from
  // the requested point, not from the terrain.
  anOutPosition = KC_Vector3f(locSpawn.x, aPoint.y, locSpawn.y);
  return true;
}

// Takes ownership like the other setters. CreatePlayer passes this table to new bots, so replacing
// it deletes an object that bots were created with.
void SY_AIPlayerContainer::SetTypeTable(SY_CAI_BaseTypeContainer* aTypeTable)
{
  if (myTypeTable != aTypeTable)
    delete myTypeTable;
  myTypeTable = aTypeTable;
}

void SY_AIPlayerContainer::SetBuildingTypes(ZAVO_BuildingTypeSet* someTypes)
{
  if (myBuildingTypes != someTypes)
    delete myBuildingTypes;
  myBuildingTypes = someTypes;
}

// Copies the options field by field and marks them valid. Until this has run,
// ConnectBotIfApplicable and KickBotForBalance return -1 without looking at the slots.
void SY_AIPlayerContainer::SetBotOptions(const ZAVO_BotOptions& someOptions)
{
  myBotOptions.myBotMode = someOptions.myBotMode;
  myBotOptions.myAutoEvenTeamOptions[0] = someOptions.myAutoEvenTeamOptions[0];
  myBotOptions.myAutoEvenTeamOptions[1] = someOptions.myAutoEvenTeamOptions[1];
  for (int i = 0; i < 3; ++i)
    myBotOptions.myPvsBOptions[i] = someOptions.myPvsBOptions[i];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < ZAVO_BotOptions::NUM_ADVANCED; ++j)
      myBotOptions.myAdvancedOptions[i][j] = someOptions.myAdvancedOptions[i][j];
  myBotOptionsValidFlag = true;
}

// A new bridge starts in state 0, which ReportBridgeState treats as standing, so a first report of
// state 0 changes nothing. It has no repair position until SetBridgeRepairPosition supplies one.
void SY_AIPlayerContainer::AddBridge(int aBridgeId, bool aFlag)
{
  Bridge locBridge = {aBridgeId, 0, aFlag};
  myBridges.Add(locBridge);
}

// The result points into myBridges, so don't hold it across AddBridge, which may move the
// elements.
const SY_AIPlayerContainer::Bridge* SY_AIPlayerContainer::FindBridge(int aBridgeId) const
{
  for (const Bridge& b : myBridges)
    if (b.myBridgeId == aBridgeId)
      return &b;
  return nullptr;
}

// Picks the bridge whose loss hurts aSide most, in two passes. The first looks for perimeter
// points the side can't reach; the second, used when the first finds none, compares how much
// longer the routes became. Returns a bridge id, not an index, or -1 when no detour qualifies or
// aSide is not 0 or 1.
int SY_AIPlayerContainer::ChooseBridgeToRepair(const CAI_GrowingArray<DetourRecord>& someDetours,
                                               const CAI_GrowingArray<Bridge>& someBridges, int aSide)
{
  if (aSide < 0 || aSide > 1)
    return -1;
  const int o = aSide == 0 ? 1 : 0;
  auto locRepairable = [&](const DetourRecord& aDetour) {
    // A detour counts as repairable when its own flag is set and its bridge is listed with a known
    // repair position. A bridge id missing from someBridges is rejected.
    if (!aDetour.myFlag)
      return false;
    for (const Bridge& b : someBridges)
      if (b.myBridgeId == aDetour.myBridgeId)
        return b.myHasRepairPosition;
    return false;
  };
  int locBest = -1;
  int locBestCount = 0;
  for (int i = 0; i < someDetours.Count(); ++i)
  {
    const DetourRecord& r = someDetours[i];
    // Bridges that cut off the other side more are skipped; equal counts stay in. For side 0,
    // counts of 3 against 1 qualify, while 4 against 5 do not, although 4 is the larger number.
    if (!locRepairable(r) || r.myUnreachableCount[aSide] < r.myUnreachableCount[o])
      continue;
    // locBestCount starts at 0 and the test is strict, so a detour with no unreachable points
    // can't win here and is left to the second pass. On a tie the earlier detour stays.
    if (r.myUnreachableCount[aSide] > locBestCount)
    {
      locBest = i;
      locBestCount = r.myUnreachableCount[aSide];
    }
  }
  if (locBest < 0)
  {
    float locBestRatio = 0.0f;
    for (int i = 0; i < someDetours.Count(); ++i)
    {
      const DetourRecord& r = someDetours[i];
      const float s = r.myAverageIncrease[aSide];
      // Written as !(s > 0.0f) so that a NaN is rejected together with zero and negative values.
      if (!locRepairable(r) || !(s > 0.0f) || s < r.myAverageIncrease[o])
        continue;
      // The floor of 0.01 prevents a division by zero when the other side has no increase.
      // Averages of 30 against 10 give 3, while 20 against 0 gives 2000, so a detour that burdens
      // this side alone ranks far higher.
      const float locRatio = s / std::max(0.01f, r.myAverageIncrease[o]);
      if (locBest < 0 || locRatio > locBestRatio)
      {
        locBest = i;
        locBestRatio = locRatio;
      }
    }
  }
  return locBest < 0 ? -1 : someDetours[locBest].myBridgeId;
}

// Makes a bridge eligible for ChooseBridgeToRepair. Infinite or NaN coordinates are refused before
// the list is touched, and a second call for the same bridge overwrites the position.
bool SY_AIPlayerContainer::SetBridgeRepairPosition(int aBridgeId, const KC_Vector3f& aPosition)
{
  if (!std::isfinite(aPosition.x) || !std::isfinite(aPosition.y) || !std::isfinite(aPosition.z))
  {
    KC_ERROR("SY_AIPlayerContainer::SetBridgeRepairPosition(): bridge %d gets no finite position", aBridgeId);
    return false;
  }
  for (Bridge& b : myBridges)
  {
    if (b.myBridgeId == aBridgeId)
    {
      b.myRepairPosition = aPosition;
      b.myHasRepairPosition = true;
      return true;
    }
  }
  KC_ERROR("SY_AIPlayerContainer::SetBridgeRepairPosition(): unknown bridge %d", aBridgeId);
  return false;
}

// ---- Connecting and creating bots ---------------------------------------------------------------------

int SY_AIPlayerContainer::ChooseRole(int aTeam, KC_String& anOutFile, bool& anOutFailed)
{
  // Set first so that the early returns below report failure without further work. Callers must
  // test this flag and not the returned id, because 0 is what the failing paths return.
  anOutFailed = true;
  const ZAVO_RoleManager* locRoles = ZAVO_RoleManager::GetInstance();
  if (!locRoles)
  {
    KC_ERROR("SY_AIPlayerContainer: no roles for a new bot");
    return 0;
  }
  const ZAVO_RoleManager::PlayerRole* locRole = nullptr;
  // Single-player mode takes the first role marked for it, in index order. Otherwise a selectable
  // role is drawn at random, with the assertion checking that no special role is in that list.
  if (mySinglePlayerRoleFlag)
  {
    const KC_GrowingArray<ZAVO_RoleManager::PlayerRole*>& locAll = locRoles->GetRolesByIndex();
    for (int i = 0; i < locAll.Count() && !locRole; ++i)
      if (locAll[i] && locAll[i]->myIsSinglePlayerRole)
        locRole = locAll[i];
  }
  else
  {
    const KC_GrowingArray<ZAVO_RoleManager::PlayerRole*>& locSelectable = locRoles->GetSelectableRoles();
    if (locSelectable.Count() > 0)
      locRole = locSelectable[rand() % locSelectable.Count()];
    if (locRole)
      CAI_ASSERT_TEXT(locRole->myIsFPMRole == false && locRole->myIsSinglePlayerRole == false,
                      "role->myIsFPMRoleFlag==false && role->myIsSPRoleFlag==false");
  }
  if (!locRole)
  {
    KC_ERROR("SY_AIPlayerContainer: no role to give a new bot");
    return 0;
  }
  // aTeam is used as an index into myAINames, so it has to be in range first. The count test also
  // keeps the modulo below from dividing by zero.
  const bool locValidTeam = aTeam >= 0 && aTeam < ZAVO_RoleManager::NUM_FACTIONS;
  if (!locValidTeam || locRole->myAINames[aTeam].Count() == 0)
  {
    KC_ERROR("AI is lacking definitions file for this role");
    return 0;
  }
  const KC_GrowingArray<KC_String>& locFiles = locRole->myAINames[aTeam];
  anOutFile = locFiles[rand() % locFiles.Count()];
  if (anOutFile.GetLength() == 0)
  {
    KC_ERROR("Failed to create AI player due to missing AI definition file for specific faction");
    return 0;
  }
  anOutFailed = false;
  return (int)locRole->myId;
}

// Fills the place of a departed human with a bot when balancing is on and the team is below its
// target size. Returns the slot used, or -1 when nothing was connected. Team 0 is excluded, as are
// departures of players that aren't human.
int SY_AIPlayerContainer::ConnectBotIfApplicable(int aTeam, int aLeavingType)
{
  if (!myBotOptionsValidFlag || myBotOptions.myBotMode != 1 || aLeavingType != SYCO_PlayerInfo::PLAYER_HUMAN ||
      aTeam == 0)
    return -1;
  // Runs before the slots are counted, so changes it makes to the player records are already
  // reflected in the totals.
  if (myServer)
    myServer->CheckPlayerStatus();
  int locCount = 0;
  int locTeamCount = 0;
  for (int i = 0; i < MAX_SLOTS; ++i)
  {
    const SYCO_PlayerInfo* locInfo = myMission->GetPlayerInfo((uint8_t)i);
    // Spectating humans don't take up a match place, so they count neither towards the maximum nor
    // towards the team. Bots count whatever team they have.
    const bool locInMatch =
      locHasEntered(locInfo) && ((locIsHuman(locInfo) && !locInfo->IsSpectator()) || locIsAI(locInfo));
    if (!locInMatch)
      continue;
    ++locCount;
    if (locInfo->GetTeam() == aTeam)
      ++locTeamCount;
  }
  const SYCO_MissionStats* locSettings = myMission->GetMatchSettings();
  const int locMaxPlayers = locSettings ? locSettings->myMaxNumberOfPlayers : MAX_SLOTS;
  // Both limits must leave room. With a maximum of 16 and a team target of 4, a match of 9 with 3
  // on the team gets a bot; with 4 on the team it doesn't. Without match settings the slot count
  // serves as the maximum.
  if (locCount >= locMaxPlayers || locTeamCount >= myBotOptions.myAutoEvenTeamOptions[0])
    return -1;
  int locSlot = -1;
  // Takes the lowest slot that nobody has entered. Spectators still occupy their slots, so this
  // can fail even though the count above left room.
  for (int i = 0; i < MAX_SLOTS && locSlot < 0; ++i)
    if (!locHasEntered(myMission->GetPlayerInfo((uint8_t)i)))
      locSlot = i;
  if (locSlot < 0)
    return -1;
  KC_String locFile;
  bool locFailed = false;
  const int locRole = ChooseRole(aTeam, locFile, locFailed);
  if (locFailed)
    return -1;
  if (!CreatePlayer(locSlot, aTeam, myBotOptions.myAutoEvenTeamOptions[1], locFile.GetString(), locRole))
  {
    KC_ERROR("Failed to create AI player for balancing teams");
    return -1;
  }
  // Reported after CreatePlayer has succeeded, so the statistics don't gain a player that was
  // never added.
  if (myServer)
    myServer->StatsPlayerJoined(locSlot);
  return locSlot;
}

// Puts a bot on a slot that is free or already held by a bot. Returns the bot, which stays owned
// by the container, or null. Each failure after the record is filled clears the entered flag
// again, so that the slot reads as free.
SY_AIPlayer* SY_AIPlayerContainer::CreatePlayer(int aSlot, int aTeam, int anAddMode, const char* anAIDefinitionFile,
                                                int aRole)
{
  if (!IsSlotAvailableForBot(aSlot))
    return nullptr;
  // On a free slot this returns false, which is the ordinary case, so the result is not checked.
  KickBot(aSlot);
  Zek* locDocument = anAIDefinitionFile ? Zek::Create(anAIDefinitionFile, false) : nullptr;
  if (!locDocument)
  {
    KC_ERROR("SY_AIPlayerContainer::CreatePlayer(): failed to load the AI definition '%s'",
             anAIDefinitionFile ? anAIDefinitionFile : "");
    return nullptr;
  }
  KC_Str<KC_LocChar, 0> locName;
  if (const KC_LocChar* locUIName = locDocument->GetMemberValueLocString("Advanced.myUIName", 0))
    locName = locUIName;
  // Longer names are cut to their first MAX_NAME_CHARS characters before they go into the player
  // record.
  if (locName.GetLength() > MAX_NAME_CHARS)
    locName = KC_Str<KC_LocChar, 0>(locName.GetString(), MAX_NAME_CHARS);
  CAI_ASSERT_TEXT(locName.GetLength() <= MAX_NAME_CHARS, "name.GetLength()<=noOfChars");
  SYCO_IGame* locGame = myServer ? myServer->GetGame() : nullptr;
  // In single player the definition file may replace the role passed in. The member's presence is
  // tested first, so a file without it keeps the caller's role and does not fall back to 0.
  if (locGame && locGame->IsSinglePlayer() && locDocument->GetMember("Advanced.mySinglePlayerRoleType", 0))
    aRole = locDocument->GetMemberValueInt("Advanced.mySinglePlayerRoleType", 0);
  // The last read of the document is just above. The bot is given the file name below, not this
  // object.
  delete locDocument;

  // The record is completed, team and role included, before the bot is created from the mission
  // and slot and before the server is told about it.
  SYCO_PlayerInfo* locInfo = myMission->GetPlayerInfo((uint8_t)aSlot);
  locInfo->SetTeam(aTeam);
  locInfo->SetName(locName.GetString());
  locInfo->myAIConfigFile = anAIDefinitionFile;
  locInfo->myPlayerType = SYCO_PlayerInfo::PLAYER_AI;
  locInfo->mySecondFlag = 1;
  locInfo->SetRole(aRole);

  SY_AIPlayer* locBot = SY_AIPlayer::Create(locGame, myMission, myServer ? myServer->GetTeams() : nullptr,
                                            (uint8_t)aSlot, anAIDefinitionFile, this, myTypeTable, myUnitValue, aRole);
  if (!locBot)
  {
    KC_ERROR("SY_AIPlayerContainer::CreatePlayer(): failed to create ai player for config file '%s'",
             anAIDefinitionFile);
    // A filled record without a bot would count as a player in the match.
    locInfo->mySecondFlag = 0;
    return nullptr;
  }
  // Role 0 stands for no role here, so it is not passed on to the bot.
  if (aRole != 0)
    locBot->PlayerSetRole(aSlot, aRole);
  // Listed before the server call, so GetBot can already find the bot if AddPlayer leads back into
  // the container.
  myBots.Add(locBot);
  // Without a server this counts as a failure too, so a bot can't be created in that case. An add
  // mode of 0 is passed on as 2, and other modes as 1.
  if (!myServer || !myServer->AddPlayer(aSlot, anAddMode == 0 ? 2 : 1, locBot))
  {
    KC_ERROR("SY_AIPlayerContainer::CreatePlayer(): failed to add player on slot %d", aSlot);
    // The server does not hold the bot: it must not stay in the list.
    myBots.RemoveItem(locBot);
    delete locBot;
    locInfo->mySecondFlag = 0;
    return nullptr;
  }
  KC_DEBUG("SY_AIPlayerContainer::CreatePlayer(): created ai player from file %s on slot %d", anAIDefinitionFile,
           aSlot);
  const int locAINumber = locBot->GetAI()->GetAINumber();
  // Tick polls the ticker under the same id, the AI number plus 3, so the two must be changed
  // together. The last argument grows by 0.3125 per AI number, giving bots different values: AI 2
  // uses id 5 and 0.625.
  SYCO_Ticker::GetInstance()->Start((unsigned)(locAINumber + 3), 1.0f / 0.2f, (float)locAINumber * 0.3125f);
  myLastCreationTime = myWorld ? myWorld->GetTime() : 0.0f;
  return locBot;
}

// A slot held by a bot also counts as available, because CreatePlayer kicks that bot first. An
// entered human, spectator or not, blocks the slot.
bool SY_AIPlayerContainer::IsSlotAvailableForBot(int aSlot) const
{
  if (aSlot < 0 || aSlot >= MAX_SLOTS)
  {
    KC_ERROR("SY_AIPlayerContainer::IsSlotAvailableForBot(): slot %d is not a player slot", aSlot);
    return false;
  }
  const SYCO_PlayerInfo* locInfo = myMission->GetPlayerInfo((uint8_t)aSlot);
  return !locHasEntered(locInfo) || locIsAI(locInfo);
}

// Searches by slot because the position in myBots says nothing about it: bots are appended as they
// are created. Null means the container has no bot there.
SY_AIPlayer* SY_AIPlayerContainer::GetBot(int aSlot) const
{
  for (int i = 0; i < myBots.Count(); ++i)
    if (myBots[i]->GetSlot() == aSlot)
      return myBots[i];
  return nullptr;
}

void SY_AIPlayerContainer::Tick()
{
  SYCO_Ticker* locTicker = SYCO_Ticker::GetInstance();
  for (int i = 0; i < myBots.Count(); ++i)
  {
    SY_AIPlayerAI* locAI = myBots[i]->GetAI();
    // The ticker is polled before the enabled test, so the timer of a disabled bot is still
    // updated; just the AI's own Tick is skipped.
    if (locAI && locTicker->Update((unsigned)(locAI->GetAINumber() + 3)) && locAI->IsEnabled())
      locAI->Tick();
  }
}

// Missions are cancelled while the bot still exists and is still listed. It then leaves the list
// before being freed, so loops over myBots don't meet a dangling pointer.
void SY_AIPlayerContainer::DeleteBot(SY_AIPlayer* aBot)
{
  aBot->CancelPlatoonMissions();
  myBots.RemoveItem(aBot);
  delete aBot;
}

// Full removal through the server: the player is taken out there first, then the bot object is
// freed and the remaining bots are reset. Returns false and changes nothing if the slot has no
// entered bot or the server's player there isn't one.
bool SY_AIPlayerContainer::KickBot(int aSlot)
{
  if (aSlot < 0 || aSlot >= MAX_SLOTS)
    return false;
  const SYCO_PlayerInfo* locInfo = myMission->GetPlayerInfo((uint8_t)aSlot);
  if (!locIsAI(locInfo) || !locHasEntered(locInfo))
    return false;
  SYCO_IPlayer* locPlayer = myServer ? myServer->GetPlayer(aSlot) : nullptr;
  if (!locPlayer || !locPlayer->GetPlayerInfo() || !locIsAI(locPlayer->GetPlayerInfo()))
  {
    KC_ERROR("SY_AIPlayerContainer::KickBot(): the server holds no bot on slot %d", aSlot);
    return false;
  }
  // Marks the slot for the length of the two server calls, so code they run can ask
  // IsBotBeingRemoved. It has to be reset to -1 afterwards, or the slot would still look as if it
  // were being emptied.
  myRemovingSlot = aSlot;
  myServer->RemovePlayer(locPlayer, false, "Kicking bot as bot options changed");
  myServer->CheckPlayerStatus();
  myRemovingSlot = -1;
  // Looked up again after the server calls: if they led to RemoveBot for this slot, there is
  // nothing left to delete.
  if (SY_AIPlayer* locBot = GetBot(aSlot))
    DeleteBot(locBot);
  // Done after the deletion, so the reset reaches the remaining bots and not the one that left.
  ResetAIs();
  myServer->StatsPlayerLeft(aSlot);
  return true;
}

// Drops the bot object without asking the server to remove a player, and leaves the slot record as
// it is. Use KickBot when the server still has to let the player go.
bool SY_AIPlayerContainer::RemoveBot(int aSlot)
{
  if (aSlot < 0 || aSlot >= MAX_SLOTS || !locIsAI(myMission->GetPlayerInfo((uint8_t)aSlot)))
    return false;
  SY_AIPlayer* locBot = GetBot(aSlot);
  if (!locBot)
    return false;
  DeleteBot(locBot);
  ResetAIs();
  return true;
}

// Cancels the bot's missions and stops its AI, but keeps it in the list and on its slot. Tick
// skips it from then on while it stays disabled.
bool SY_AIPlayerContainer::DisableBot(int aSlot)
{
  if (aSlot == -1)
    return false;
  SY_AIPlayer* locBot = GetBot(aSlot);
  if (!locBot)
    return false;
  locBot->CancelPlatoonMissions();
  locBot->SetEnabled(false);
  return true;
}

// Makes room for a joining human by kicking at most one bot. Returns the slot that was emptied, or
// -1 when no bot had to go, none was found or the kick failed.
int SY_AIPlayerContainer::KickBotForBalance(int aTeam, int aJoiningType)
{
  if (!myBotOptionsValidFlag || myBotOptions.myBotMode != 1 || aJoiningType != SYCO_PlayerInfo::PLAYER_HUMAN)
    return -1;
  int locCount = 0;
  int locTeamCount = 0;
  int locTeamBot = -1;
  int locOtherBot = -1;
  for (int i = 0; i < MAX_SLOTS; ++i)
  {
    const SYCO_PlayerInfo* locInfo = myMission->GetPlayerInfo((uint8_t)i);
    if (!locHasEntered(locInfo))
      continue;
    // Humans count here when they are on one of the two playing teams, which is stricter than the
    // count in ConnectBotIfApplicable. A human who has not picked a side therefore doesn't cause a
    // kick.
    const bool locPlaying = locInfo->GetTeam() == myTeamA || locInfo->GetTeam() == myTeamB;
    const bool locHuman = locIsHuman(locInfo) && !locInfo->IsSpectator() && locPlaying;
    if (!locHuman && !locIsAI(locInfo))
      continue;
    ++locCount;
    const bool locOnTeam = locInfo->GetTeam() == aTeam;
    if (locOnTeam)
      ++locTeamCount;
    if (locIsAI(locInfo))
    {
      // Remembers the lowest slot with a bot on the joining team and the lowest with a bot
      // elsewhere.
      if (locOnTeam && locTeamBot < 0)
        locTeamBot = i;
      else if (!locOnTeam && locOtherBot < 0)
        locOtherBot = i;
    }
  }
  int locKick = -1;
  const SYCO_MissionStats* locSettings = myMission->GetMatchSettings();
  const int locMaxPlayers = locSettings ? locSettings->myMaxNumberOfPlayers : MAX_SLOTS;
  // A team at its target size gives up its own bot even if the match has room. With a target of 4
  // and a maximum of 16, a team of 4 with a bot loses it, while a team of 2 in a match of 10 loses
  // nobody. In a full match a bot of the other side goes if this team has none.
  if (locTeamBot >= 0 && locTeamCount >= myBotOptions.myAutoEvenTeamOptions[0])
    locKick = locTeamBot;
  else if (locCount < locMaxPlayers)
    return -1;
  else
    locKick = locTeamBot >= 0 ? locTeamBot : locOtherBot;
  if (locKick < 0)
    return -1;
  return KickBot(locKick) ? locKick : -1;
}

// Clears the messages between AIs on both the server's and the container's blackboard, then
// cancels the platoon missions of the listed bots, so that they don't go on with plans involving a
// bot that has left.
void SY_AIPlayerContainer::ResetAIs()
{
  if (myServer)
  {
    myServer->ClearBlackboardSubject(7);
    myServer->ClearBlackboardSubject(8);
    myServer->ClearBlackboardSubject(9);
  }
  mySharedBlackboard.ClearSubject(SY_CAI_INTER_AI_COMMUNICATION_POST);
  mySharedBlackboard.ClearSubject(SY_CAI_INTER_AI_MISSION_MESSAGE_POST);
  mySharedBlackboard.ClearSubject(SY_CAI_INTER_AI_PREFERRED_MISSION_MESSAGE_POST);
  for (int i = 0; i < myBots.Count(); ++i)
    myBots[i]->CancelPlatoonMissions();
}

bool SY_AIPlayerContainer::IsBotBeingRemoved(int aSlot) const
{
  // -1 is the idle value of myRemovingSlot, so without the first test a query for slot -1 would be
  // true whenever no removal is running.
  return aSlot != -1 && aSlot == myRemovingSlot;
}

// ---- Shared data ------------------------------------------------------------------------------------------

void SY_AIPlayerContainer::RaiseHighestPlatoonValue(float aValue)
{
  // A running maximum: a lower value is ignored, and so is NaN, for which the comparison is false.
  if (aValue > myHighestPlatoonValue)
    myHighestPlatoonValue = aValue;
}

// Looks up by id, not by index. An unknown id is logged and gives null, so callers must check the
// result, which points into mySupportWeapons.
const SY_AISupportWeapon* SY_AIPlayerContainer::GetSupportWeapon(uint32_t anId) const
{
  for (int i = 0; i < mySupportWeapons.Count(); ++i)
    if (mySupportWeapons[i].myId == anId)
      return &mySupportWeapons[i];
  KC_ERROR("SY_AIPlayerContainer::GetSupportWeapon(): no support weapon has id %u", anId);
  return nullptr;
}

// The bot is identified by its AI number, which is not the slot that GetBot takes. Bots without an
// AI object are passed over.
bool SY_AIPlayerContainer::SetClaimedPoint(int anAINumber, float anX, float aZ)
{
  for (int i = 0; i < myBots.Count(); ++i)
  {
    if (myBots[i]->GetAI() && myBots[i]->GetAI()->GetAINumber() == anAINumber)
    {
      myBots[i]->SetClaimedPoint(anX, aZ);
      return true;
    }
  }
  KC_ERROR("SY_AIPlayerContainer::SetClaimedPoint(): Invalid AI id %d", anAINumber);
  return false;
}

// Tests the claims of the bots on aTeam, with the terrain data deciding how near counts as the
// same point. The asking bot is not left out, so its own claim can make this true.
bool SY_AIPlayerContainer::IsPointClaimed(int aTeam, float anX, float aZ) const
{
  for (int i = 0; i < myBots.Count(); ++i)
  {
    const SY_AIPlayer* locBot = myBots[i];
    const SYCO_PlayerInfo* locInfo = locBot->GetPlayerInfo();
    if (!locInfo || locInfo->GetTeam() != aTeam)
      continue;
    if (SY_CAI_TerrainData::IsWithinClaimDistance(KC_Vector2f(locBot->GetClaimedX(), locBot->GetClaimedZ()),
                                                  KC_Vector2f(anX, aZ)))
      return true;
  }
  return false;
}

// Rebuilds the terrain ids that each team can start from and then measures the bridge baseline. If
// the zones or the terrain data are missing, it returns early and keeps the previous ids. aSlot
// must hold a bot when there are bridges, as that bot supplies the perimeter points.
void SY_AIPlayerContainer::CollectDeploymentTerrainIds(int aSlot)
{
  ZAVO_DeploymentZoneManager* locZones = ZAVO_DeploymentZoneManager::Exists()
                                           ? ZAVO_DeploymentZoneManager::GetInstance()
                                           : nullptr;
  if (!locZones || !myTerrainData)
    return;
  const int locTeams[2] = {myTeamA, myTeamB};
  for (int t = 0; t < 2; ++t)
  {
    for (int p = 0; p < 4; ++p)
      myReachableTerrainIds[t][p].RemoveAll();
    // A team without a zone map keeps the empty lists made just above, so nothing is reachable for
    // it.
    const uint8_t* locMap = locZones->GetZoneMap((unsigned)locTeams[t]);
    if (!locMap)
      continue;
    const uint8_t* locGrids[4];
    const uint16_t* locIds[4];
    for (int p = 0; p < 4; ++p)
    {
      locGrids[p] = myTerrainData->GetFineGrid(p);
      locIds[p] = myTerrainData->GetTerrainIds(p);
    }
    CollectZoneTerrainIds(t, locMap, locZones->GetOutsideValue(), locGrids, locIds);
  }
  InitBridgeDistances(aSlot);
}

void SY_AIPlayerContainer::CollectZoneTerrainIds(int aTeamIndex, const uint8_t* aZoneMap, int anOutsideValue,
                                                 const uint8_t* const someGrids[4], const uint16_t* const someIds[4])
{
  for (int z = 0; z < 256; ++z)
  {
    for (int x = 0; x < 256; ++x)
    {
      // The outside value is narrowed to a byte to match the map's cells; without the cast, a
      // value such as -1 could not equal a stored 255.
      if (aZoneMap[z * 256 + x] == (uint8_t)anOutsideValue)
        continue;
      // Scales the 256-cell zone map to the 513-cell terrain grid, rounding down. Cell x=100,
      // z=128 becomes column 200 and row 256, so the index is 256 * 513 + 200 = 131528. The row
      // has to be divided before it is multiplied by the width, or the index would land in the
      // wrong row.
      const int locCell = (z * 513 / 256) * 513 + x * 513 / 256;
      for (int p = 0; p < 4; ++p)
        if (someGrids[p] && someIds[p] && someGrids[p][locCell] == 1 && someIds[p][locCell] > 0)
          AddReachableTerrainId(aTeamIndex, p, someIds[p][locCell]);
    }
  }
}

void SY_AIPlayerContainer::AddReachableTerrainId(int aTeamIndex, int aPathType, int aTerrainId)
{
  if (aTeamIndex < 0 || aTeamIndex > 1 || aPathType < 0 || aPathType > 3)
    return;
  // Keeps the list free of duplicates. Neighbouring cells mostly share one id, so without this the
  // lists would grow with the size of the zone.
  if (myReachableTerrainIds[aTeamIndex][aPathType].Find(aTerrainId) < 0)
    myReachableTerrainIds[aTeamIndex][aPathType].Add(aTerrainId);
}

bool SY_AIPlayerContainer::IsTerrainIdReachable(int aTeamIndex, int aPathType, int aTerrainId) const
{
  if (aTeamIndex < 0 || aTeamIndex > 1 || aPathType < 0 || aPathType > 3)
    return false;
  return myReachableTerrainIds[aTeamIndex][aPathType].Find(aTerrainId) >= 0;
}

bool SY_AIPlayerContainer::IsPositionReachable(const KC_Vector3f& aPosition, int aPathType, int aTeamIndex) const
{
  // Path type 3 skips the lookup and uses id 1 for any position, so the answer then depends solely
  // on whether id 1 was collected for the team.
  int locId = 1;
  if (aPathType != 3)
  {
    if (myTerrainData)
      locId = myTerrainData->GetTerrainId(aPathType, aPosition);
    else
      locId = myWorld ? myWorld->GetTerrainId(aPosition, aPathType) : 0;
  }
  return IsTerrainIdReachable(aTeamIndex, aPathType, locId);
}

// ---- Bridges -------------------------------------------------------------------------------------------------

bool SY_AIPlayerContainer::IsBridge(int anId) const
{
  for (int i = 0; i < myBridges.Count(); ++i)
    if (myBridges[i].myBridgeId == anId)
      return true;
  return false;
}

// Measures the route from each team's spawn to the perimeter points of the visible victory
// locations, then files the result as a new baseline or as a detour. The bot just gives access to
// those points. Returns false if there is no AI to ask.
bool SY_AIPlayerContainer::ComputePerimeterDistances(int aBridgeId, bool aRepairedFlag, SY_AIPlayer* aBot)
{
  SY_AIPlayerAI* locAI = aBot ? aBot->GetAI() : nullptr;
  if (!locAI)
  {
    KC_ERROR("SY_AIPlayerContainer: no bot to measure the perimeter distances for bridge %d", aBridgeId);
    return false;
  }
  CAI_GrowingArray<DistanceRecord> locDistances(16, 16);
  for (int v = 0; v < locAI->GetNumVictoryLocations(); ++v)
  {
    if (locAI->IsVictoryLocationHidden(v))
      continue;
    for (int b = 0; b < locAI->GetNumPerimeterPoints(v); ++b)
    {
      DistanceRecord locRecord = {};
      KC_Vector3f locPoint;
      locAI->GetPerimeterPoint(v, b, locRecord.myPerimeterPointId, locPoint);
      for (int t = 0; t < 2; ++t)
      {
        // The marker is set first, so the two continue statements below leave the point recorded
        // as unreachable for this team instead of dropping it.
        locRecord.myDistance[t] = locNoDistance;
        KC_Vector3f locSpawn;
        if (!mySpawnSearch || !mySpawnSearch(*this, locPoint, t, locSpawn) || !myWorld)
          continue;
        float locLength = 0.0f;
        KC_Vector3f locLast;
        if (!myWorld->FindPath(locSpawn, locPoint, 1, locLength, locLast))
          continue;
        // The total is the path length plus the straight ground distance from the spawn to the
        // point FindPath returned. If that point lies 3 and 4 units away along x and z and the
        // length is 100, the distance is 5 + 100 = 105.
        const float dx = locLast.x - locSpawn.x;
        const float dz = locLast.z - locSpawn.z;
        locRecord.myDistance[t] = std::sqrt(dx * dx + dz * dz) + locLength;
      }
      locDistances.Add(locRecord);
    }
  }
  if (aRepairedFlag)
    ReportPPDistanceBridgeRepaired(aBridgeId, locDistances);
  else
    ReportPPDistanceBridgeDestroyed(aBridgeId, locDistances);
  return true;
}

// Compares the new distances with the baseline, stores the difference as a detour record for this
// bridge, and makes the new distances the baseline. A bridge that already has a record is refused,
// which leaves the baseline untouched.
void SY_AIPlayerContainer::ReportPPDistanceBridgeDestroyed(int aBridgeId,
                                                           const CAI_GrowingArray<DistanceRecord>& someDistances)
{
  for (int i = 0; i < myDetours.Count(); ++i)
  {
    if (myDetours[i].myBridgeId == aBridgeId)
    {
      KC_ERROR("SY_AIPlayerContainer: bridge %d is already destroyed", aBridgeId);
      return;
    }
  }
  if (someDistances.Count() == 0)
  {
    // Nothing to measure the detour by; the old baseline stays.
    KC_DEBUG("SY_AIPlayerContainer: bridge %d destroyed with no perimeter point to measure", aBridgeId);
    return;
  }
  CAI_GrowingArray<DistanceRecord> locNew(someDistances.Count(), 16);
  for (int i = 0; i < someDistances.Count(); ++i)
  {
    DistanceRecord locRecord = someDistances[i];
    for (int t = 0; t < 2; ++t)
    {
      locRecord.myIncrease[t] = 0.0f;
      locRecord.myIncreasedFlag[t] = false;
    }
    for (int j = 0; j < myBaseline.Count(); ++j)
    {
      // A point without a baseline entry keeps an increase of 0, since there is nothing to compare
      // it with.
      if (myBaseline[j].myPerimeterPointId != locRecord.myPerimeterPointId)
        continue;
      for (int t = 0; t < 2; ++t)
      {
        // Shorter or equal distances count as no increase. A point that was already unreachable
        // compares equal, so it adds no increase for this bridge but is still counted as
        // unreachable below.
        if (locRecord.myDistance[t] > myBaseline[j].myDistance[t])
        {
          locRecord.myIncrease[t] = locRecord.myDistance[t] - myBaseline[j].myDistance[t];
          locRecord.myIncreasedFlag[t] = true;
        }
      }
      break;
    }
    locNew.Add(locRecord);
  }
  // Zeroed first because the counters below are incremented in place. An unlisted bridge keeps
  // myFlag false, so ChooseBridgeToRepair passes over it.
  DetourRecord locDetour = {};
  locDetour.myBridgeId = aBridgeId;
  for (int b = 0; b < myBridges.Count(); ++b)
    if (myBridges[b].myBridgeId == aBridgeId)
      locDetour.myFlag = myBridges[b].myFlag;
  for (int t = 0; t < 2; ++t)
  {
    float locSum = 0.0f;
    for (int i = 0; i < locNew.Count(); ++i)
    {
      if (locNew[i].myIncreasedFlag[t])
      {
        ++locDetour.myIncreasedCount[t];
        locSum += locNew[i].myIncrease[t];
      }
      if (locNew[i].myDistance[t] > 1000000.0f)
        ++locDetour.myUnreachableCount[t];
    }
    // The average is taken over all measured points, not just the ones that got farther: increases
    // of 100 and 60 among four points give 40. The early return for an empty list keeps the
    // divisor above zero.
    locDetour.myAverageIncrease[t] = locSum / (float)locNew.Count();
  }
  myDetours.Add(locDetour);
  // From here on, distances include the loss of this bridge, so the next destroyed bridge is
  // charged just with what it adds.
  myBaseline.RemoveAll();
  for (int i = 0; i < locNew.Count(); ++i)
    myBaseline.Add(locNew[i]);
}

// Drops the detour record of the bridge and takes the given distances as the new baseline. Records
// of other bridges keep the figures from the time they were destroyed. It also serves to store the
// very first baseline.
void SY_AIPlayerContainer::ReportPPDistanceBridgeRepaired(int aBridgeId,
                                                          const CAI_GrowingArray<DistanceRecord>& someDistances)
{
  bool locFound = false;
  for (int i = 0; i < myDetours.Count() && !locFound; ++i)
  {
    if (myDetours[i].myBridgeId == aBridgeId)
    {
      // The last record fills the gap, which is quick but changes the order. If the match is
      // itself the last record, it is copied onto itself and then removed.
      myDetours[i] = myDetours[myDetours.Count() - 1];
      myDetours.RemoveAtIndex(myDetours.Count() - 1);
      locFound = true;
    }
  }
  if (!locFound && !myBaselineInProgressFlag)
    KC_DEBUG("Bridge not found - probably b/c bots added in game - then it is a valid case");
  myBaseline.RemoveAll();
  for (int i = 0; i < someDistances.Count(); ++i)
    myBaseline.Add(someDistances[i]);
}

// Entry point for bridge changes: state 0 is standing and 1 is destroyed. While a baseline is
// being taken, a report is used to measure it and its id and state are not checked. Returns false
// for an unknown bridge or another state.
bool SY_AIPlayerContainer::ReportBridgeState(int aBridgeId, int aState, SY_AIPlayer* aBot)
{
  if (myBaselineInProgressFlag)
  {
    ComputePerimeterDistances(aBridgeId, true, aBot);
    myBaselineInProgressFlag = false;
    return true;
  }
  Bridge* locBridge = nullptr;
  for (int i = 0; i < myBridges.Count() && !locBridge; ++i)
    if (myBridges[i].myBridgeId == aBridgeId)
      locBridge = &myBridges[i];
  if (!locBridge)
  {
    KC_ERROR("SY_AIPlayerContainer::ReportBridgeState(): unknown bridge %d", aBridgeId);
    return false;
  }
  if (aState != 0 && aState != 1)
  {
    KC_ERROR("SY_AIPlayerContainer::ReportBridgeState(): bridge %d has no state %d", aBridgeId, aState);
    return false;
  }
  // A repeated report must stop here, since measuring again would replace the baseline or run into
  // the detour already recorded.
  if (locBridge->myState == aState)
    return true;
  // The index remains valid if myBridges is reallocated during the measurement, where the pointer
  // would not.
  const int locIndex = (int)(locBridge - &myBridges[0]);
  ComputePerimeterDistances(aBridgeId, aState == 0, aBot);
  // The state is stored even if the measurement fails, so the same report is not tried again.
  myBridges[locIndex].myState = aState;
  return true;
}

// Takes the starting baseline through the bot on aSlot. With no bridges it succeeds without
// needing a bot; otherwise the slot must hold an entered AI that this container knows.
bool SY_AIPlayerContainer::InitBridgeDistances(int aSlot)
{
  if (myBridges.Count() == 0)
    return true;
  const SYCO_PlayerInfo* locInfo =
    aSlot >= 0 && aSlot < MAX_SLOTS ? myMission->GetPlayerInfo((uint8_t)aSlot) : nullptr;
  if (!locInfo || !locIsAI(locInfo) || !locHasEntered(locInfo))
  {
    KC_ERROR("SY_AIPlayerContainer::InitBridgeDistances(): slot %d holds no bot in the game", aSlot);
    return false;
  }
  SY_AIPlayer* locBot = GetBot(aSlot);
  if (!locBot)
  {
    KC_ERROR("SY_AIPlayerContainer::InitBridgeDistances(): no bot on slot %d", aSlot);
    return false;
  }
  myDetours.RemoveAll();
  myBaselineInProgressFlag = true;
  // The first bridge merely supplies an id. With the detours just emptied there is no record to
  // remove, and the repaired path stores the distances directly as the baseline.
  ComputePerimeterDistances(myBridges[0].myBridgeId, true, locBot);
  // The baseline is complete here; the next bridge report is a real one.
  myBaselineInProgressFlag = false;
  return true;
}

// ---- Move orders -------------------------------------------------------------------------------------------------

void SY_AIPlayerContainer::AddMoveOrder(const SY_CAI_BaseUnit& aUnit, const KC_Vector3f& aTarget, bool aQueueFlag,
                                        bool aBackwardsFlag, SYCO_IPlayer* aPlayer, float aSpeed, float aHeading,
                                        float anEarliestTime)
{
  // A new order replaces earlier ones for the unit, even when aQueueFlag is set, so the list
  // doesn't build up several orders for one unit.
  RemoveMoveOrders(aUnit.GetId());
  // A negative heading asks for the direction from the unit to its target. With x as the first
  // argument, 0 points along +z and a target straight along +x gives about 1.571. The computed
  // angle may itself be negative, about -1.571 towards -x, and is stored as it is.
  if (aHeading < 0.0f)
  {
    const KC_Vector3f& locFrom = aUnit.GetPosition();
    aHeading = std::atan2(aTarget.x - locFrom.x, aTarget.z - locFrom.z);
  }
  MoveOrder locOrder;
  locOrder.myUnitId = aUnit.GetId();
  locOrder.mySquadId = aUnit.GetSquadId();
  locOrder.myLoggedTime = myWorld ? myWorld->GetTime() : 0.0f;
  locOrder.myTarget = aTarget;
  locOrder.myHeading = aHeading;
  locOrder.myQueueFlag = aQueueFlag;
  locOrder.myMoveBackwardsFlag = aBackwardsFlag;
  locOrder.myPlayer = aPlayer;
  locOrder.myEarliestMoveTime = anEarliestTime;
  locOrder.myMoveSpeed = aSpeed;
  // The slot is kept beside the pointer, because a loaded order has no pointer and would otherwise
  // lose its owner at the next save.
  locOrder.myOwnerSlot = aPlayer ? aPlayer->GetSlot() : -1;
  myMoveOrders.Add(locOrder);
}

// Gives unit i target i, with one common speed so that the group stays together. Surplus targets
// are ignored, but too few or an empty group is refused. The checks come before the first order is
// added, so a refusal leaves existing orders alone.
bool SY_AIPlayerContainer::AddGroupMoveOrders(const CAI_GrowingArray<const SY_CAI_BaseUnit*>& someUnits,
                                              const CAI_GrowingArray<KC_Vector3f>& someTargets, bool aQueueFlag,
                                              bool aBackwardsFlag, SYCO_IPlayer* aPlayer, float aHeading,
                                              float anEarliestTime)
{
  if (someUnits.Count() == 0 || someTargets.Count() < someUnits.Count())
  {
    KC_ERROR("SY_AIPlayerContainer::AddGroupMoveOrders(): %d units for %d targets", someUnits.Count(),
             someTargets.Count());
    return false;
  }
  // A starting value above the 900000 limit below, so a group that yields no usable speed is
  // caught there. Speeds of 5, 3 and 8 give 3.
  float locSpeed = 999999.0f;
  if (someUnits.Count() == 1)
    locSpeed = someUnits[0]->GetSpeed();
  else
    for (int i = 0; i < someUnits.Count(); ++i)
      locSpeed = std::fmin(locSpeed, someUnits[i]->GetSpeed());
  // The negated form also refuses NaN, which a lone unit could pass straight through. In a larger
  // group std::fmin skips a NaN in favour of the other value.
  if (!(locSpeed > 0.0f && locSpeed < 900000.0f))
  {
    KC_ERROR("SY_AIPlayerContainer::AddGroupMoveOrders(): no usable speed (%f)", locSpeed);
    return false;
  }
  for (int i = 0; i < someUnits.Count(); ++i)
    AddMoveOrder(*someUnits[i], someTargets[i], aQueueFlag, aBackwardsFlag, aPlayer, locSpeed, aHeading,
                 anEarliestTime);
  return true;
}

// Places the units in a line or a block on the current formation ground. Both arrays must have
// room for aCount entries, and the caller has to check the returned result.
SY_AIFormation::Result SY_AIPlayerContainer::LayOutFormation(int aCount, const KC_Vector3f& aTarget,
                                                             const KC_Vector2f& aDirection, float aSpacing,
                                                             bool aLineFlag, const int* somePathTypes,
                                                             KC_Vector3f* someOutPositions)
{
  return aLineFlag ? SY_AIFormation::PlaceLine(*myFormationGround, aCount, aTarget, aDirection, aSpacing,
                                               somePathTypes, someOutPositions)
                   : SY_AIFormation::PlaceBlock(*myFormationGround, aCount, aTarget, aDirection, aSpacing,
                                                somePathTypes, someOutPositions);
}

// Lays out a formation and turns its positions into orders, in the order of someUnits. Returns
// false without adding orders if the count, the layout or the group speed is refused.
bool SY_AIPlayerContainer::MoveGroup(const CAI_GrowingArray<const SY_CAI_BaseUnit*>& someUnits,
                                     const KC_Vector3f& aTarget, const KC_Vector2f& aDirection, float aSpacing,
                                     bool aLineFlag, bool aQueueFlag, bool aBackwardsFlag, SYCO_IPlayer* aPlayer,
                                     float aHeading, float anEarliestTime)
{
  const int n = someUnits.Count();
  // The arrays below have a fixed size of MAX_UNITS, so this test must come before they are
  // filled.
  if (n < 1 || n > SY_AIFormation::MAX_UNITS)
  {
    KC_ERROR("SY_AIPlayerContainer::MoveGroup(): %d units, the formations take 1 to %d", n,
             (int)SY_AIFormation::MAX_UNITS);
    return false;
  }
  int locPathTypes[SY_AIFormation::MAX_UNITS];
  KC_Vector3f locPositions[SY_AIFormation::MAX_UNITS];
  for (int i = 0; i < n; ++i)
    locPathTypes[i] = someUnits[i]->GetPathType();
  // Just REFUSED stops the move; other results are taken as usable positions.
  if (LayOutFormation(n, aTarget, aDirection, aSpacing, aLineFlag, locPathTypes, locPositions) ==
      SY_AIFormation::REFUSED)
    return false;
  CAI_GrowingArray<KC_Vector3f> locTargets(n, 16);
  for (int i = 0; i < n; ++i)
    locTargets.Add(locPositions[i]);
  return AddGroupMoveOrders(someUnits, locTargets, aQueueFlag, aBackwardsFlag, aPlayer, aHeading, anEarliestTime);
}

// Compares the low 16 bits of the ids, so 65541 and 5 are the same unit here.
void SY_AIPlayerContainer::RemoveMoveOrders(int aUnitId)
{
  const uint16_t locId = (uint16_t)aUnitId;
  int locKept = 0;
  // Moves the kept orders forward in place, preserving their order, and the loop below then trims
  // the leftovers from the end.
  for (int i = 0; i < myMoveOrders.Count(); ++i)
    if ((uint16_t)myMoveOrders[i].myUnitId != locId)
      myMoveOrders[locKept++] = myMoveOrders[i];
  while (myMoveOrders.Count() > locKept)
    myMoveOrders.RemoveAtIndex(myMoveOrders.Count() - 1);
}

// ---- Save games ------------------------------------------------------------------------------------------------

bool SY_AIPlayerContainer::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  const uint32_t locKey = GetKey();
  // Just the key of each bot is written here. On load, CreateDynamicMember collects these keys.
  for (int i = 0; i < myBots.Count(); ++i)
    if (!aLump.PersistDynamicMember("SY_AIPlayer", myBots[i]->SYCO_Persistent<SY_AIPlayer>::GetKey()))
      return false;
  if (myTerrainData)
  {
    const CAI_GrowingArray<int>& locDestroyed = myTerrainData->GetRemovedBuildingIds();
    for (int i = 0; i < locDestroyed.Count(); ++i)
    {
      // The key is built from the container's key and the index: with container key 7, entry 3
      // gets 703. The move orders below use the same scheme under another type name.
      SYCO_PersistentDynamicMember* m = aLump.PersistDynamicMember("SY_CAI_DestroyedBuildings", i + locKey * 100);
      if (!m)
        return false;
      m->AddParameter("myBuildingId", locDestroyed[i]);
    }
  }
  for (int j = 0; j < myMoveOrders.Count(); ++j)
  {
    const MoveOrder& o = myMoveOrders[j];
    SYCO_PersistentDynamicMember* m = aLump.PersistDynamicMember("SY_CAI_UnitMoveOrders", locKey * 100 + j);
    if (!m)
      return false;
    // A live player's slot is preferred, with the stored one as fallback. An order that was loaded
    // and never reconnected to a player thus keeps its owner when saved again.
    m->AddParameter("myOwner", o.myPlayer ? (int)o.myPlayer->GetSlot() : o.myOwnerSlot);
    m->AddParameter("myUnitId", o.myUnitId);
    m->AddParameter("myUnitSquadId", o.mySquadId);
    // Written as a constant, as is myEarliestMoveTime below, so the order's own times are not
    // carried over and a loaded order starts with these values.
    m->AddParameter("myLoggedTimeStamp", 1000000000.0f);
    m->AddParameter("myX", o.myTarget.x);
    m->AddParameter("myY", o.myTarget.y);
    m->AddParameter("myZ", o.myTarget.z);
    m->AddParameter("myHeading", o.myHeading);
    m->AddParameter("myQueueFlag", o.myQueueFlag ? 1 : 0);
    m->AddParameter("myMoveBackwardsFlag", o.myMoveBackwardsFlag ? 1 : 0);
    m->AddParameter("myEarliestMoveTime", -1.0f);
    m->AddParameter("myMoveSpeed", o.myMoveSpeed);
  }
  return true;
}

// Counterpart of PersistDynamicMembers: the type name selects how an entry is restored, and a name
// not tested for is read as a move order. Parameter names must match the ones written there.
bool SY_AIPlayerContainer::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName == "SY_AIPlayer")
  {
    // Just notes the key; no bot is created here. Code that restores the bots reads the list
    // through GetLoadedBotKeys.
    locLoadedBotKeys().Add(aMember.myKey);
    return true;
  }
  if (aMember.myTypeName == "SY_CAI_DestroyedBuildings")
  {
    // Goes into the container's own list, although the ids were saved from the terrain data.
    myDestroyedBuildings.Add(aMember.GetParameterValueInt("myBuildingId"));
    return true;
  }
  MoveOrder o;
  o.myOwnerSlot = aMember.GetParameterValueInt("myOwner");
  // A pointer can't be restored from a save, so the owner is known by slot alone until something
  // sets it.
  o.myPlayer = nullptr;
  o.myUnitId = aMember.GetParameterValueInt("myUnitId");
  o.mySquadId = aMember.GetParameterValueInt("myUnitSquadId");
  o.myLoggedTime = aMember.GetParameterValueFloat("myLoggedTimeStamp");
  o.myTarget = KC_Vector3f(aMember.GetParameterValueFloat("myX"), aMember.GetParameterValueFloat("myY"),
                           aMember.GetParameterValueFloat("myZ"));
  o.myHeading = aMember.GetParameterValueFloat("myHeading");
  o.myQueueFlag = aMember.GetParameterValueInt("myQueueFlag") != 0;
  o.myMoveBackwardsFlag = aMember.GetParameterValueInt("myMoveBackwardsFlag") != 0;
  o.myEarliestMoveTime = aMember.GetParameterValueFloat("myEarliestMoveTime");
  o.myMoveSpeed = aMember.GetParameterValueFloat("myMoveSpeed");
  myMoveOrders.Add(o);
  return true;
}

// The returned reference is to the shared list itself, so it changes with further loading and is
// emptied by ClearLoadedBotKeys.
const CAI_GrowingArray<uint32_t>& SY_AIPlayerContainer::GetLoadedBotKeys()
{
  return locLoadedBotKeys();
}

// Call this once the keys have been used. The list is static, so keys from one load would
// otherwise still be there at the next.
void SY_AIPlayerContainer::ClearLoadedBotKeys()
{
  locLoadedBotKeys().RemoveAll();
}
