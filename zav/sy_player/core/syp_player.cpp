#include "syp_player.h"
#include "syp_soundsourcecontainer.h"
#include "syp_playerdeploymentzones.h"
#include "syp_cinematics.h"  // cinematics

#include "kc_commandline.h"
#include "kr_texture.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "kc_stringutils.h"
#include "kg_manager.h"
#include "sy3d_pausemode.h"
#include "sy3d_environment.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "za3d_utilities.h"
#include "sy3d_rep.h"
#include "za3d_moodmanager.h"
#include "zavp_request.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "sy3d_console.h"
#include "syco_cloudtype.h"
#include "syco_map.h"
#include "syco_messagequeue.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syco_persistencemanager.h"
#include "syp_building.h"
#include "syp_cameramanager.h"
#include "syco_directory.h"
#include "syp_clientlayer.h"
#include "syp_demorecorder.h"
#include "syp_deployablecontainer.h"
#include "syp_physics.h"
#include "syp_playereffects.h"
#include "syp_playerhud.h"
#include "syp_debugmenu.h"
#include "syp_predefinedsquad.h"
#include "syp_cursor.h"
#include "syp_unit.h"
#include "syp_unitformation.h"
#include "syp_unitgroupmanager.h"
#include "syp_unitselection.h"
#include "syp_uihandler.h"
#include "syp_unitservices.h"
#include "syp_zavcamera.h"
#include "za3d_cinematiccamera.h"
#include "zavo_deployabletype.h"
#include "zavo_proptypeset.h"
#include "zavp_savegamehandler.h"
#include "zavp_bridge.h"
#include "zavp_fencecontainer.h"
#include "zavp_perimeterpoint.h"
#include "zavp_propcontainer.h"
#include "zavp_gamemode.h"
#include "zavp_root.h"
#include "zavp_sceneexport.h"
#include "zavp_shotcollision.h"  // z95b
#include "zavp_scriptcamera.h"
#include "zavp_specmeshcontainer.h"
#include "zek.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

SYCO_DEFINE_PERSISTENT(SYP_Player)

// Every hook starts unset: the player makes its recorder and its 3D world
// itself; tests and tools set the hooks in their place.
SYP_Player::Hooks SYP_Player::ourHooks = {};
void (*SYP_Player::ourProgressHook)(float aPercent) = nullptr;

namespace
{
  // The commands of the match's lobby, votes and debug spawner; what each
  // does lives with the console commands of the player.
  const char* const ourInitCommands[] = {"spec",
                                         "join",
                                         "VoteChangeMap",
                                         "VoteLockChatFromSpec",
                                         "VoteTimeLimit",
                                         "Vote_Lock_Teams",
                                         "Vote_Unlock_Teams",
                                         "Vote_Invite_Player_To_Team",
                                         "Ready",
                                         "vote",
                                         "CreateUnit",
                                         "AddTA",
                                         "AddTAAll",
                                         "CreateUnitAtMouse",
                                         "KillSelectedUnits",
                                         "RemoveSelectedUnits",
                                         "QuickRecharge",
                                         "FakeActionPress"};

  const char* const ourTimeCommands[] = {"Time.Scale",      "Time.ScaleIncr",      "Time.ScaleDecr",
                                         "Time.ScaleRestore", "Time.FixedStep",     "Network.Extrapolate",
                                         "Network.EnableExtrapolationTweaks"};

  // The connection-lost text of the client texts with the seconds in place
  // of its first "%d"; the text comes from data, so nothing else in it is
  // read as a format.
  void locFormatSeconds(char* anOut, size_t aSize, const char* aFormat, int aSeconds)
  {
    std::string locOut;
    bool locDone = false;
    for (const char* p = aFormat; *p; ++p)
    {
      if (p[0] == '%' && p[1] == '%')
      {
        locOut += '%';
        ++p;
      }
      else if (!locDone && p[0] == '%' && p[1] == 'd')
      {
        locOut += std::to_string(aSeconds);
        locDone = true;
        ++p;
      }
      else
        locOut += *p;
    }
    snprintf(anOut, aSize, "%s", locOut.c_str());
  }

  const char* locText(const Zek* aNode, const char* aPath)
  {
    return aNode ? aNode->GetMemberValue(aPath, 0) : nullptr;
  }
}

// ---- Creation and destruction ------------------------------------------------------------------

SYP_Player* SYP_Player::Create(uint8_t aSlot, SYCO_UnitTypeSet* someUnitTypes, const Zek* aSoundTrackSetup,
                               KG_Manager* aGuiManager, SYP_Cursor* aCursor, void* aUIHandlerValue,
                               const Zek* someClientTexts, void* aDebugTool, bool aCreatorFlag,
                               SYCO_ControllerOptions* someControllerOptions, SYCO_GameOptions* someGameOptions,
                               const Zek* aPlayerData, const Zek* someEffectsData, const void* someDeployableTypes,
                               bool aHostFlag, bool aMultiplayerFlag, ZAVO_BuildingTypeSet* someBuildingTypes,
                               bool aReplayFlag)
{
  KC_ASSERT_TEXT(SYCO_Map::GetInstance(), "SYCO_Map::GetInstance()");
  const char* locSkin = locText(aPlayerData, "myDefaultGuiSkinTexture");
  SYP_Player* locPlayer =
      new SYP_Player(aSlot, someUnitTypes, aGuiManager, aCursor, aUIHandlerValue, someClientTexts, aDebugTool,
                     aCreatorFlag, someControllerOptions, someGameOptions, locSkin ? locSkin : "", someBuildingTypes,
                     aReplayFlag);
  if (!locPlayer->Init(aPlayerData, someEffectsData, aHostFlag, aMultiplayerFlag))
  {
    delete locPlayer;
    locPlayer = nullptr;
  }
  return locPlayer;
}

SYP_Player::SYP_Player(uint8_t aSlot, SYCO_UnitTypeSet* someUnitTypes, KG_Manager* aGuiManager, SYP_Cursor* aCursor,
                       void* aUIHandlerValue, const Zek* someClientTexts, void* aDebugTool, bool aCreatorFlag,
                       SYCO_ControllerOptions* someControllerOptions, SYCO_GameOptions* someGameOptions,
                       const char* aDefaultGuiSkinTexture, ZAVO_BuildingTypeSet* someBuildingTypes, bool aReplayFlag)
  : SYCO_IPlayer(ZAVP_Root::ourMission, aSlot, SYP_ClientLayer::GetTeams()),
    SYCO_Persistent<SYP_Player>(0),
    myUnitTypes(someUnitTypes),
    myGuiManager(aGuiManager),
    myCursor(aCursor),
    myClientTexts(someClientTexts),
    myDebugTool(aDebugTool),
    myUIHandlerValue(aUIHandlerValue),
    myUnits(&myEffects, &myUnitRelations, &myBuildingRelations, GetPlayerInfo(), SYCO_Map::GetInstance(),
            &myGameObjects),
    myCreatorFlag(aCreatorFlag),
    myBuildingContainer(&myBuildingRelations, &myGameObjects, someBuildingTypes),
    myObjectives(ZAVP_Root::ourMission),
    myDefaultGuiSkinTexture(aDefaultGuiSkinTexture ? aDefaultGuiSkinTexture : ""),
    myControllerOptions(someControllerOptions),
    myGameOptions(someGameOptions),
    myIsReplayFlag(aReplayFlag)
{
  AddMemoryMember("mySpawnerEnabledFlag", &mySpawnerEnabledFlag, 1);
  AddMemoryMember("mySpawnerAvailableFlag", &mySpawnerAvailableFlag, 1);
  AddMemoryMember("myElapsedTimeOnMap", &myElapsedTimeOnMap, 4);
  myTeam1DropShipModels.Init(4, 2, true);
  myTeam2DropShipModels.Init(4, 2, true);
  myBenchmarkFrameTimes.Init(0, 1024, false);
  for (IncomingDrop& d : myIncomingDrops)
    d.myUnitTypes.Init(10, 2, false);

  if (SY3D_Console::Exists())
    SY3D_Console::AddFloatVariable("FovChangeSpeed", &myFovChangeSpeed, 0);
  RegisterConstructorCommands();
  ourLastNetDumpTime = KI_Time::ourCurrentTime;
  for (int i = 0; i < NUM_NET_MESSAGES; ++i)
    ourNetMessageCalls[i] = ourNetMessageBytes[i] = 0;

  myUnitGrid.AllocateCells();
  ZAVP_Root::ourPlayer = this;
  LoadMembers();
  myDevFlag = KC_CommandLine::IsPresent("dev");
  myBenchmarkFlag = KC_CommandLine::IsPresent("benchmark") || KC_CommandLine::IsPresent("benchmarksaveandexit") ||
                    KC_CommandLine::IsPresent("benchmarkautoexit");
}

SYP_Player::~SYP_Player()
{
  // Cinematics.
  SYP_Cinematics::Destroy(*this);
  // The HUD uses the effects' support markers: it goes first.
  SYP_PlayerHud::Release(*this);
  SYP_PlayerEffects::Release(*this);
  DestroyGeigerSounds();
  DeleteTimedReps();
  delete myCloudTypes;
  myCloudTypes = nullptr;
  DestroyFeedback();
  ReleaseGuis();
  // The client game mode goes with the player.
  if (ZAVP_GameMode::IsOwnedBy(this))
    ZAVP_GameMode::Disconnect();
  SYP_PlayerDeploymentZones::Disconnect(this);
  if (SY3D_Console::Exists())
  {
    if (myTimeCommandsFlag)
    {
      for (const char* locName : ourTimeCommands)
        SY3D_Console::Remove(locName);
      SY3D_Console::Remove("Network.TimeBetweenUnitFrames");
    }
  }
  RemoveConsoleCommands();
  KI_Time::SetTimeScale(1.0f);
  // The landscape set's texture suffix ends with the match.
  KR_Texture::SetSuffix(1, nullptr);

  if (ZAVP_Root::ourPlayer == this)
    ZAVP_Root::ourPlayer = nullptr;
  if (SYP_UnitServices::ourCombatGrid == &myUnitGrid)
    SYP_UnitServices::ourCombatGrid = nullptr;
  // z95b: no shot tests this player's game objects any more.
  ZAVP_ShotCollision::Uninstall(&myGameObjects);
  if (SY3D_Console::Exists())
  {
    SY3D_Console::Remove("FovChangeSpeed");
    if (myInitCommandsFlag)
      for (const char* locName : ourInitCommands)
        SY3D_Console::Remove(locName);
  }

  if (KS2_Engine* locSound = KS2_Engine::GetInstance())
    locSound->ResumeAll();
  // The scene export reads the props and roads this player made.
  // z95b: an export this player started ends with it.
  if (mySceneExportFolder.GetLength() > 0)
    ZAVP_SceneExport::EndForPlayer();
  if (ZAVP_SceneExport::ourSources.myRoads == myRoads)
    ZAVP_SceneExport::ourSources.myRoads = nullptr;
  if (ZAVP_SceneExport::ourSources.myProps == myProps)
    ZAVP_SceneExport::ourSources.myProps = nullptr;
  delete myRoads;
  myRoads = nullptr;
  if (myPhysics)
    myPhysics->SetPropContainer(nullptr);
  myUnits.SetFences(nullptr);
  delete myFences;
  myFences = nullptr;
  delete myProps;
  myProps = nullptr;
  ZAVP_Bridge::UninstallFactory();
  delete myPropTypes;
  myPropTypes = nullptr;
  myBuildingContainer.Clear();
  // The groups point at units and the deployables at their types.
  if (myUnitGroupManager == myOwnUnitGroupManager.get())
    myUnitGroupManager = nullptr;
  myOwnUnitGroupManager.reset();
  myDeployables.reset();
  myDeployableTypes.reset();
  // The squads let go of their units before the units go.
  for (int i = 0; i < SYP_UnitContainer::MAX_UNITS; ++i)
    if (SYP_Unit* locUnit = myUnits.GetUnit(i))
      mySquads.RemoveUnit(*locUnit, false);
  myUnits.DeleteAllUnits();
  while (mySquads.GetNumSquads() > 0)
    if (!mySquads.RemoveSquad(mySquads.GetSquadAt(0)))
      break;

  if (myUnitSelection == myOwnUnitSelection.get())
    myUnitSelection = nullptr;
  myOwnUnitSelection.reset();
  if (SYP_UnitSelection::ourIsAtCommandPoint == &SYP_Player::IsAtCommandPoint && !ZAVP_Root::ourPlayer)
    SYP_UnitSelection::ourIsAtCommandPoint = nullptr;
  // The fortification points read the unit types no longer.
  if (ZAVP_CNMH_Container::ourServices.myUnitTypes == myUnitTypes)
    ZAVP_CNMH_Container::ourServices.myUnitTypes = nullptr;
  if (myClientModeFlag)
    ZAVP_Root::ourClientModeFlag = false;

  delete myCamera;
  myCamera = nullptr;
  delete mySoundSources;
  mySoundSources = nullptr;

  // A pause of this player's game ends with it.
  KI_Time::SetPaused(false);
  if (SYP_UnitFormation::ourSpotGrid == &myCoverGrids)
    SYP_UnitFormation::ourSpotGrid = nullptr;

  // The world this player had the front end make goes with it.
  if (myOwnWorldFlag)
    if (SY3D_Render* locFrontEnd = SY3D_Render::GetInstance())
      locFrontEnd->DropWorld();

  delete myPhysics;
  myPhysics = nullptr;
  for (IncomingDrop& d : myIncomingDrops)
    d.myUnitTypes.RemoveAll();
  if (myOwnDemoRecorderFlag)
    SYP_DemoRecorder::DeleteForPlayer(*this);
  else if (myDemoRecorderFlag && ourHooks.myDeleteDemoRecorder)
    ourHooks.myDeleteDemoRecorder(*this);
}

void SYP_Player::LoadCoverGrids()
{
  // The cover file lies beside the map's files; a map without one has no
  // cover positions.
  const SYCO_MissionInfo* locMission = GetMissionInfo();
  const char* locMapFile = locMission ? locMission->GetMissionFile() : "";
  const char* locSlash = strrchr(locMapFile, '/');
  const std::string locFolder(locMapFile, locSlash ? (size_t)(locSlash - locMapFile + 1) : 0);
  const std::string locPath = locFolder + "coverfile.nnn";
  myCoverGrids.Load(locPath.c_str());
  // Formations snap onto the same spots.
  SYP_UnitFormation::ourSpotGrid = &myCoverGrids;
}

bool SYP_Player::InitAnimationTables()
{
  // Without the game data (tools and tests that run the player alone) there
  // are no tables to load; infantry then animates without one.
  if (!SYCO_Directory::Exists())
    return true;
  const Zek* locData = SYCO_Directory::GetZavData();
  const char* locFile = locData ? locData->GetMemberValue("myUnitAnimationTablesFile", 2) : nullptr;
  if (!myAnimationManager.Init(locFile))
    return false;
  myUnits.SetInfantryAnimationTable(myAnimationManager.GetAnimationTable("AnimationTable"));
  return true;
}

SYP_DemoRecorder* SYP_Player::GetDemoRecorder() const
{
  return myDemoRecorderFlag ? SYP_DemoRecorder::ourPlayerRecorder : nullptr;
}

void SYP_Player::ExitApp()
{
  myExitFlag = EXIT_QUIT_APP;
  KC_DEBUG("Exits app.");
  SYCO_IGame* locGame = ZAVP_Root::ourGame;
  if (GetSlot() == 0 && locGame && !locGame->IsDeferring())
    locGame->myQuitFlag = 1;
}

bool SYP_Player::StartPhysics()
{
  if (myPhysics)
    return true;
  myPhysics = new SYP_Physics();
  if (!myPhysics->Init(SYCO_Map::GetInstance()))
  {
    delete myPhysics;
    myPhysics = nullptr;
    return false;
  }
  return true;
}

void SYP_Player::SetConnectionLost(float aTime)
{
  myConnectionLostTime = aTime;
  myNextConnectionLostMessageTime = aTime;
}

// ---- Initialisation ----------------------------------------------------------------------------

bool SYP_Player::Fail(const char* aText)
{
  KC_Debug::InternalPosTracer(2, __FILE__, "SYP_Player::Init", __LINE__)("%s", aText);
  return false;
}

void SYP_Player::Progress(float aPercent)
{
  if (ourProgressHook)
    ourProgressHook(aPercent);
}

void SYP_Player::RegisterTimeCommands()
{
  if (!SY3D_Console::Exists())
    return;
  for (const char* locName : ourTimeCommands)
  {
    SY3D_Console::Remove(locName);
    SY3D_Console::AddCommandWithUserData(locName, &SYP_Player::ConsoleCommand, const_cast<char*>(locName), 0, "");
  }
  SY3D_Console::Remove("Network.TimeBetweenUnitFrames");
  SY3D_Console::AddFloatVariable("Network.TimeBetweenUnitFrames", &myTimeBetweenUnitFrames, 0);
  myTimeCommandsFlag = true;
}

void SYP_Player::RegisterInitCommands()
{
  if (!SY3D_Console::Exists())
    return;
  for (const char* locName : ourInitCommands)
  {
    if (!strcmp(locName, "CreateUnit") && !myDevFlag)
      continue;
    SY3D_Console::Remove(locName);
    SY3D_Console::AddCommandWithUserData(locName, &SYP_Player::ConsoleCommand, const_cast<char*>(locName), 0, "");
  }
  myInitCommandsFlag = true;
}

void SYP_Player::ReadLandscapeSuffix()
{
  // Whole words, case kept: the landscape set's textures carry its suffix.
  const SYCO_MissionInfo* locMission = GetMissionInfo();
  const Zek* locMapRoot = locMission ? locMission->GetMapRoot() : nullptr;
  const char* locSet = locMapRoot ? locMapRoot->GetMemberValue("myMissionStats.myLandscapeTextureSet", 0) : nullptr;
  const char* locSuffix = "";
  if (locSet && !strcmp(locSet, "Desert"))
    locSuffix = "_desert";
  else if (locSet && !strcmp(locSet, "Winter"))
    locSuffix = "_winter";
  else if (locSet && !strcmp(locSet, "Easter"))
    locSuffix = "_easter";
  myLandscapeSuffix = locSuffix;
  KR_Texture::SetSuffix(1, locSuffix[0] ? locSuffix : nullptr);
}

void SYP_Player::ReadDropShipData()
{
  // The global drop-ship data and the mission's two factions; without the
  // data set the cargo space and delays stay 0 and no drop-ship model is
  // known.
  myTeam1DropShipModels.RemoveAll();
  myTeam2DropShipModels.RemoveAll();
  const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  if (locData)
  {
    const Zek* locModels = locData->GetMember("Dropship.mySpawnerModels", 0);
    const char* locMarker = locData->GetMemberValue("PlayerMarker.myModelFile", 0);
    myPlayerMarkerModel = locMarker ? locMarker : "";
    const SYCO_MissionInfo* locMission = GetMissionInfo();
    const Zek* locMapRoot = locMission ? locMission->GetMapRoot() : nullptr;
    const bool locSingle = !myIsMultiplayerFlag;
    const char* const locFactionPaths[2] = {
      locSingle ? "myMissionStats.myAllowedTeam1SinglePlayer" : "myMissionStats.myAllowedTeam1",
      locSingle ? "myMissionStats.myAllowedTeam2SinglePlayer" : "myMissionStats.myAllowedTeam2"};
    KC_GrowingArray<KC_String>* const locLists[2] = {&myTeam1DropShipModels, &myTeam2DropShipModels};
    for (int t = 0; t < 2; ++t)
    {
      const char* locFaction = locMapRoot ? locMapRoot->GetMemberValue(locFactionPaths[t], 0) : nullptr;
      if (!locModels || !locFaction || !locFaction[0])
        continue;
      for (int n = 1; n <= 4; ++n)
      {
        char locName[96];
        snprintf(locName, sizeof(locName), "%s_%d", locFaction, n);
        const char* locModel = locModels->GetMemberValue(locName, 0);
        if (locModel && locModel[0])
          locLists[t]->Add(KC_String(locModel));
      }
    }
    static const char* const locCargo[3] = {"Dropship.myCargoSpace1", "Dropship.myCargoSpace2",
                                            "Dropship.myCargoSpace3"};
    for (int i = 0; i < 3; ++i)
      myCargoSpace[i] = locData->GetMemberValueInt(locCargo[i], 0);
    // The sound and the flight path are named by a data set's drop-ship
    // record; one without them only says so. The sound must load where
    // sounds play.
    const bool locHasRecord = locData->GetMember("Dropship", 0) != nullptr;
    const char* locSound = locData->GetMemberValue("Dropship.mySpawnerSoundFile", 0);
    myDropShipSound = locSound ? locSound : "";
    bool locSoundOk = myDropShipSound.GetLength() > 0;
    if (locSoundOk && KS2_Engine::GetInstance())
    {
      KS2_Sound* locTry = KS2_Engine::CreateSoundFromFile(myDropShipSound.GetString(), 0, nullptr, 0);
      locSoundOk = locTry != nullptr;
      if (locTry)
        KS2_Sound::Destroy(locTry);
    }
    if (locHasRecord && !locSoundOk)
      KC_ERROR("SOUNDTEAM: Failed to load drop ship sound");
    const char* locSpline = locData->GetMemberValue("Dropship.mySpawnerSplineObject", 0);
    myDropShipSpline = locSpline ? locSpline : "";
    if (locHasRecord && myDropShipSpline.GetLength() == 0)
      KC_ERROR("ARTTEAM: Missing drop ship spline '%s'", myDropShipSpline.GetString());
    myDropShipDelayAfterSpawn = locData->GetMemberValueFloat("Dropship.myDelayAfterSpawn", 0);
    myDropShipDelayBeforeSpawn = locData->GetMemberValueFloat("Dropship.myDelayBeforeSpawn", 0);
  }
  myDropShipTotalDelay = myDropShipDelayAfterSpawn + myDropShipDelayBeforeSpawn;
}

bool SYP_Player::Init(const Zek* aPlayerData, const Zek* someEffectsData, bool aHostFlag, bool anIsMultiplayer)
{
  // 1. The replay recorder, told the multiplayer flag as it stands before
  // this Init sets it.
  if (ourHooks.myCreateDemoRecorder)
  {
    if (!ourHooks.myCreateDemoRecorder(*this, myIsMultiplayerFlag))
      return Fail("Failed to create demo recorder!");
  }
  else
  {
    myOwnDemoRecorderFlag = SYP_DemoRecorder::CreateForPlayer(*this, myIsMultiplayerFlag);
    if (!myOwnDemoRecorderFlag)
      return Fail("Failed to create demo recorder!");
  }
  myDemoRecorderFlag = true;
  myPlayerData = aPlayerData;

  // 2. A single-player game starts with the world's sound categories silent;
  // the match fades them in.
  KS2_Engine* locSound = KS2_Engine::GetInstance();
  if (ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer() && locSound)
    for (int locCategory : {0, 1, 4, 5})
      locSound->SetApplicationVolume(locCategory, 0.0f, 0.0f, false);

  // 3.
  myIsMultiplayerFlag = anIsMultiplayer;
  myMoodBlendFlag = anIsMultiplayer;

  // 4.
  RegisterTimeCommands();

  // 5. The role chosen in the front end is the player record's own.

  // 6.
  if (!StartPhysics())
    return Fail("Failed to start physics!");

  // 7 (the game mode connects with the GUIs), 8.
  ReadLandscapeSuffix();

  // 9.
  myHostFlag = aHostFlag;
  ReadDropShipData();

  // 10, 11.
  Progress(30.0f);
  KC_DEBUG("Creating visual world...");

  // 12 to 15: the 3D world, its environment, trees and grass.
  // The war filter's presets are chosen with the world and loaded at 32.
  const std::string locWarFilterFile = SYP_PlayerEffects::GetWarFilterPresetsFile(GetMissionInfo());
  if (ourHooks.myCreateVisualWorld)
  {
    if (!ourHooks.myCreateVisualWorld(*this))
      return Fail("Failed to create visual world");
    Progress(35.0f);
    Progress(45.0f);
    KC_DEBUG("Preloading dropships...");
  }
  else if (!CreateVisualWorld())
    return false;

  // 16 to 18.
  KC_DEBUG("Creating props...");
  {
    // A mission that was never loaded, or lists no props, needs no prop
    // types (they need the building templates).
    SYCO_MissionInfo* locMission = GetMissionInfo();
    const bool locLoaded = locMission && locMission->GetMapRoot();
    int locNumProps = 0;
    for (int locSet = 0; locLoaded && locSet < SYCO_MissionInfo::NUM_SETS; ++locSet)
      if (const Zek* locList = locMission->GetInstanceList(SYCO_MissionInfo::INSTANCE_PROP, locSet))
        locNumProps += locList->GetNumMembers();
    if (myPhysics)
      myPhysics->SetPropContainer(nullptr);
    if (ZAVP_SceneExport::ourSources.myProps == myProps)
      ZAVP_SceneExport::ourSources.myProps = nullptr;
    // The fences and car wrecks read their props: they go first.
    myUnits.SetFences(nullptr);
    delete myFences;
    myFences = new ZAVP_FenceContainer();
    myUnits.SetFences(myFences);
    delete myProps;
    myProps = nullptr;
    delete myPropTypes;
    myPropTypes = locNumProps > 0 ? ZAVO_PropTypeSet::Create(locMission) : nullptr;
    ZAVP_Bridge::InstallFactory(myPropTypes);
    // Without the types (their templates missing from the game data) the
    // map is played without its props, said in the log.
    if (locNumProps > 0 && !myPropTypes)
      KC_ERROR("SYP_Player::Init(): no prop types; the map's %d props are left out", locNumProps);
    myProps =
      ZAVP_PropContainer::Create(&myGameObjects, myFences, myPropTypes ? locMission : nullptr, myPropTypes);
    if (!myProps)
      return Fail("Failed to create props!");
    if (myPhysics)
      myPhysics->SetPropContainer(myProps);
    ZAVP_SceneExport::ourSources.myProps = myProps;
  }
  KC_DEBUG("Creating roads and scenery...");
  if (ZAVP_SceneExport::ourSources.myRoads == myRoads)
    ZAVP_SceneExport::ourSources.myRoads = nullptr;
  delete myRoads;
  myRoads = ZAVP_SpecMeshContainer::Create();
  if (!myRoads)
    return Fail("Failed to create roads and scenery!");
  ZAVP_SceneExport::ourSources.myRoads = myRoads;
  Progress(60.0f);

  // 19.
  KC_DEBUG("Precaching objects...");
  if (!PrecacheObjects())
    return Fail("Failed to precache objects");
  if (myPhysics && aPlayerData)
  {
    const char* locSplash = aPlayerData->GetMemberValue("myPhysicsWaterSplashKRB", 0);
    if (locSplash)
      myPhysics->SetWaterSplashModel(locSplash);
  }
  Progress(75.0f);

  // 20.
  KC_DEBUG("Initing effects...");
  if (!SYP_PlayerEffects::Init(*this, aPlayerData, someEffectsData, myIsReplayFlag))
    return Fail("Failed to init effects!");
  InitFortifications();
  Progress(90.0f);

  // 21.
  KC_DEBUG("Loading sounds...");
  if (!InitSounds())
    return Fail("Failed to load sounds!");
  if (!CreateFeedback())
    return Fail("Failed to load sounds!");

  // 22.
  const Zek* locTangibleUI = aPlayerData ? aPlayerData->GetMember("myTangibleUI", 0) : nullptr;
  if (!locTangibleUI)
    return Fail("Failed to find myTangibleUI data!");
  if (ourHooks.myCreateUnitSelection)
  {
    if (!ourHooks.myCreateUnitSelection(*this, locTangibleUI))
      return Fail("Failed to create unit selection!");
  }
  else
  {
    myOwnUnitSelection.reset(SYP_UnitSelection::Create(*locTangibleUI));
    if (!myOwnUnitSelection)
      return Fail("Failed to create unit selection!");
    myOwnUnitSelection->SetUnitFeedback(myUnitFeedback);
    myUnitSelection = myOwnUnitSelection.get();
  }
  // Move orders say so when they lead onto one of the command points.
  SYP_UnitSelection::ourIsAtCommandPoint = &SYP_Player::IsAtCommandPoint;
  // A replay being watched takes no orders: no requests are accepted.
  if (myIsReplayFlag && !ZAVP_Root::ourClientModeFlag)
    ZAVP_Root::ourClientModeFlag = myClientModeFlag = true;
  Progress(99.5f);

  // 23.
  if (ourHooks.myCreateUIHandler ? !ourHooks.myCreateUIHandler(*this, locTangibleUI)
                                 : !SYP_PlayerHud::Create(*this, locTangibleUI))
    return false;

  // 24.
  const Zek* locCameraData = aPlayerData->GetMember("myCameraManager", 0);
  if (!myControllerOptions || !myGameOptions || !locCameraData)
    return Fail("Failed to create camera!");
  float locMin[2] = {0.0f, 0.0f}, locMax[2] = {0.0f, 0.0f};
  if (const SYCO_MissionInfo* locMission = GetMissionInfo())
  {
    const SYCO_MissionInfo::CameraPlayfield& locField = locMission->GetCameraPlayfield();
    locMin[0] = locField.myMinX;
    locMin[1] = locField.myMinZ;
    locMax[0] = locField.myMaxX;
    locMax[1] = locField.myMaxZ;
  }
  myCamera = CreateCameraManager(*myControllerOptions, *myGameOptions, locMin, locMax, myCursor, locCameraData);
  if (!myCamera)
    return Fail("Failed to create camera!");

  // 25: the cover grids; the units mark their fights in the combat grid.
  LoadCoverGrids();
  {
    // The ground's file names come from a loaded mission only.
    const SYCO_MissionInfo* locMission = GetMissionInfo();
    myGameObjects.InitGroundAndWater(
      SYCO_Directory::Exists() ? SYCO_Directory::GetZavData()->GetMember("myMaterials", 2) : nullptr,
      SYCO_Map::GetInstance(), locMission && locMission->GetMapRoot() ? locMission : nullptr);
  }
  SYP_UnitServices::ourCombatGrid = &myUnitGrid;
  // z95b: the shots fly through the whole world of the game objects.
  ZAVP_ShotCollision::Install(&myGameObjects);

  // 27: the mission's buildings, where a save game left them; one that
  // cannot stand becomes one of the props.
  SYP_BuildingContainer::ourPropContainer = myProps;
  if (GetMissionInfo() &&
      myBuildingContainer.Init(GetMissionInfo(), &myBuildingRelations, myBuildingContainer.GetBuildingTypes()))
    myBuildingContainer.RestorePlacements(*GetMissionInfo());
  SYP_BuildingContainer::ourPropContainer = nullptr;

  // 28: the unit groups (unless one was handed in) and the deployables.
  if (!myUnitGroupManager)
  {
    myOwnUnitGroupManager.reset(SYP_UnitGroupManager::Create());
    if (!myOwnUnitGroupManager)
      return Fail("Failed to create unit group manager!");
    myUnitGroupManager = myOwnUnitGroupManager.get();
  }
  myDeployableTypes.reset(new ZAVO_DeployableTypeList());
  if (myUnitTypes)
    myDeployableTypes->Build(*myUnitTypes);
  myDeployables.reset(new SYP_DeployableContainer(myDeployableTypes.get(), nullptr));
  myDeployables->SetGameObjects(&myGameObjects);

  // 26, 29 to 33: mega map, requests, fortifications, war filter and markers.
  SYP_PlayerEffects::InitWarFilter(locWarFilterFile.c_str(), GetMissionInfo());
  myUnits.SetInited();

  // 34.
  RegisterInitCommands();
  if (ZAVP_ScriptCamera* locScriptCamera = ZAVP_ScriptCamera::GetInstance())
    locScriptCamera->RegisterConsole();
  // Cinematics: the cinematic camera and the presentation player, with the
  // client's answers to them.
  if (!SYP_Cinematics::GetInstance())
    SYP_Cinematics::Create(*this);
  // End of cinematics.

  // 35: the start-up script and the replay recording ("quib" until the
  // replay is saved under its name).
  RunAutoexec();
  if (!myIsReplayFlag)
    if (SYP_DemoRecorder* locRecorder = GetDemoRecorder())
      locRecorder->Start("quib");
  MarkBuildingsInDestructionMap();

  // 36.
  CreateGeigerSounds();

  // 37 to 39: the world's saved members, the chat queue, deployment zones.
  CreateChat();

  // 40.
  if (!InitAnimationTables())
    return false;

  // 41: the debug view.
  if (!CreateDebugTools())
    return Fail("Failed to create debug view!");

  // 42: the mission's weight of the destruction in the mood blend.
  const Zek* locMapRoot = GetMissionInfo() ? GetMissionInfo()->GetMapRoot() : nullptr;
  const float locMultiplier =
      locMapRoot ? locMapRoot->GetMemberValueFloat("myGlobalDestructionMultiplier", 0) : 0.0f;
  myGlobalDestructionMultiplier = std::isfinite(locMultiplier) && locMultiplier > 0.0f ? locMultiplier : 1.0f;
  return true;
}

bool SYP_Player::CreateVisualWorld()
{
  // 12. The 3D front end reads the map set-up record (quality, low-end
  // surface, terrain files, ground layers and sub-tiles, "INTERNAL_SOLID",
  // explosion brushes, deployment masks) from the mission's map root, the
  // graphics options, the command line and the game data as it makes the
  // world (SY3D_World::FillMapRendererSettings), freed with the world's Init.
  SY3D_Render* locFrontEnd = SY3D_Render::GetInstance();
  if (!locFrontEnd)
    return Fail("Failed to create SY3D_Render instance!");
  KC_ASSERT_TEXT(myPhysics, "myPhysics != NULL");
  const SYCO_MissionInfo* locMission = GetMissionInfo();
  const Zek* locMapRoot = locMission ? locMission->GetMapRoot() : nullptr;
  auto locValue = [locMapRoot](const char* aPath) -> const char* {
    const char* locText = locMapRoot ? locMapRoot->GetMemberValue(aPath, 0) : nullptr;
    return locText && locText[0] ? locText : nullptr;
  };

  // 13. The world with the mission's bloom file and set-up and its cube map.
  const Zek* locWater = locMission && locMapRoot ? locMission->GetWaterData() : nullptr;
  SY3D_World* locWorld =
    locFrontEnd->CreateWorld(0, nullptr, locWater != nullptr, locValue("myBloomConfigFile"), locValue("myBloomSetup"),
                             locMapRoot, locValue("myEnvironment.myMapEnvmap"), locWater);
  if (!locWorld)
    return Fail("Failed to create visual world");
  myOwnWorldFlag = true;

  // 14. The environment of this mission in place of any earlier one.
  SY3D_Environment::Destroy();
  if (!SY3D_Environment::Create())
    return Fail("Failed to create environment");
  SY3D_Environment* locEnvironment = SY3D_Environment::GetInstance();
  locEnvironment->SetMap(SYCO_Map::GetInstance());
  if (!locEnvironment->Init(locMapRoot ? locMission->GetEnvironment() : nullptr,
                            locMission ? locMission->GetWeathers() : nullptr))
    return Fail("Failed to init environment");
  Progress(35.0f);

  // 15. Forests, grass, and the front end's first frame step.
  if (!locWorld->InitAndLoadSpeedTrees(locValue("mySpeedTreeForest")))
    return Fail("Speedtrees failed!");
  if (const Zek* locGrass = locMapRoot ? locMission->GetGrassData() : nullptr)
  {
    KC_GrowingArray<ZA3D_GrassCreateData> locLayers(2, 4);
    ZA3D_ReadGrassTypes(locGrass, nullptr, locLayers);
    if (locLayers.Count() > 0)
      locWorld->LoadGrassLayers(locLayers);
  }
  locFrontEnd->UpdateViewport(1.0f, false);
  Progress(45.0f);
  KC_DEBUG("Preloading dropships...");

  // 16.
  for (const KC_GrowingArray<KC_String>* locModels : {&myTeam1DropShipModels, &myTeam2DropShipModels})
    for (int i = 0; i < locModels->Count(); ++i)
      locWorld->PrecacheKRB((*locModels)[i].GetString(), true, true);
  if (myPlayerMarkerModel.GetLength() > 0)
    locWorld->PrecacheKRB(myPlayerMarkerModel.GetString(), true, true);
  return true;
}

// ---- Every frame -------------------------------------------------------------------------------

void SYP_Player::ConnectionWatchdog()
{
  const float locNow = KI_Time::ourCurrentTime;
  if (myNextConnectionLostMessageTime > 0.0f && myNextConnectionLostMessageTime <= locNow)
  {
    const char* locFormat = locText(myClientTexts, "myErrors.myConnectionLostMessage");
    char locText[512];
    locFormatSeconds(locText, sizeof(locText), locFormat ? locFormat : "Connection lost (%d s)",
                     int(locNow - myConnectionLostTime));
    PostScreenText(locText, 0, 10.0f);
    myNextConnectionLostMessageTime = locNow + 2.0f;
  }
  if (myConnectionLostTime > 0.0f && locNow - myConnectionLostTime > 30.0f)
  {
    const char* locLost = ::locText(myClientTexts, "myErrors.myServerConnectionLost");
    if (ourHooks.myPostCommonMessage)
      ourHooks.myPostCommonMessage(locLost ? locLost : "", 3);
    else if (SYCO_MessageQueue* locQueue = SYCO_MessageQueue::Create())
    {
      // The menus show it once the match is left.
      KC_Str<KC_LocChar> locWide;
      locWide = locLost ? locLost : "";
      locQueue->Post(locWide.GetString(), 3, locLost);
    }
    myExitFlag = EXIT_LEAVE_MATCH;
  }
}

int SYP_Player::Update(bool aHandleInputFlag)
{
  // 1.
  if (ourHooks.myScriptUpdate && !ourHooks.myScriptUpdate())
  {
    KC_ERROR("Python main update failed.");
    return 1;
  }
  // 2.
  if (myExitFlag == EXIT_QUIT_APP)
  {
    KC_DEBUG("exit app flag set, exiting app...");
    return myExitFlag;
  }
  if (myExitFlag != EXIT_NONE)
  {
    KC_DEBUG("exit flag set, exiting...");
    return myExitFlag;
  }
  // 3.
  ConnectionWatchdog();
  // 4: the save page (also the one writing a save below).
  ZAVP_SaveGameHandler* locSavePage = dynamic_cast<ZAVP_SaveGameHandler*>(GetGuiHandler("Ingame_SavePopup"));
  if (locSavePage)
    locSavePage->RefreshList();
  // 5.
  if (ourHooks.myGameModeUpdate && !ourHooks.myGameModeUpdate())
  {
    KC_DEBUG("GameMode update failed");
    return myExitFlag;
  }
  // 6.
  UpdateVoiceChatTalkers();
  // 7.
  FireQueuedConsoleAction();
  // 8.
  if (aHandleInputFlag && myInputEnabledFlag)
  {
    if (myDevFlag && !(ourHooks.myTempInput ? ourHooks.myTempInput(*this) : TempInput()))
    {
      KC_ERROR("TempInput() failed");
      return 1;
    }
    if (ourHooks.myHudInput)
      ourHooks.myHudInput();
    else
      SYP_PlayerHud::Input(*this);
    const bool locHudAllows =
      ourHooks.myHudAllowsCameraInput ? ourHooks.myHudAllowsCameraInput() : SYP_PlayerHud::AllowsCameraInput(*this);
    if (myCamera && locHudAllows && !myFirstUpdateFlag && myCameraGlide.myIdleFlag && !IsCameraInputHeld())
      myCamera->Input(0);
  }
  // 9.
  UpdateDebugTools();
  // ---- A save under way takes its screenshot and is written ----
  if (locSavePage)
    locSavePage->UpdateSave();
  // 10.
  const bool locEnded = ourHooks.myGameModeEnded && ourHooks.myGameModeEnded();
  if (locEnded && !myGameEndHandledFlag)
  {
    // The HUD goes to its end pages; an assault match in multiplayer ends
    // on the round summary.
    if (SYP_UIHandler* locHud = myUIHandler ? myUIHandler : ZAVP_Root::ourUIHandler)
    {
      const ZAVP_GameMode* locMode = ZAVP_GameMode::IsOwnedBy(this) ? ZAVP_GameMode::GetLocal() : nullptr;
      const bool locAssault = myIsMultiplayerFlag && locMode && locMode->GetMode() == 1;
      locHud->RequestGuiSwitch(locAssault ? SYP_UIHandler::SWITCHTOGUI_ASSAULTSUMMARY
                                          : SYP_UIHandler::SWITCHTOGUI_GAMEEND);
    }
    myGameEndHandledFlag = true;
  }
  UpdateBenchmark(locEnded);
  // 11.
  if (myFirstUpdateFlag)
  {
    StartAmbientAndMusic();
    myFirstUpdateFlag = false;
  }
  // 12.
  UpdateTimedReps();
  // 13.
  if (myCamera)
  {
    myCamera->Update();
    if (myPhysics && myCamera->HasCurrentCamera())
    {
      KC_Vector3f locPosition;
      myCamera->GetCurrentCameraPosition(locPosition);
      const SYP_ZavCamera* locCurrent = myCamera->GetCurrentCamera();
      const float* locAngles = locCurrent->GetOrientation();
      myPhysics->SetCameraView(locPosition, locAngles[1], locAngles[0], locCurrent->GetFov());
    }
    RecordCamera();
  }
  if (ZAVP_ScriptCamera* locScriptCamera = ZAVP_ScriptCamera::GetInstance())
    locScriptCamera->Update();
  // The cinematic camera's keys, editor and playback, after the client's
  // own cameras so that a playing path has the last word.
  if (ZA3D_CinematicCamera* locCinematic = ZA3D_CinematicCamera::GetInstance())
    locCinematic->Update();
  // Cinematics: a running presentation's frame.
  if (SYP_Cinematics* locCinematics = SYP_Cinematics::GetInstance())
    locCinematics->Update();
  // End of cinematics.
  // 14.
  myDestructionMap.Update();
  UpdateGeiger();
  // 15.
  UpdateMoodBlend();
  // 16.
  myUnitGrid.Update(myUnits);
  UpdateFeedback();
  // 18.
  if (!myPausedFlag)
  {
    UpdateExplosionMarks();
    myUnits.Update();
    if (myRequests)
      myRequests->Update();
    if (myFences)
      myFences->Update();
    if (!locEnded)
      myElapsedTimeOnMap += KI_Time::ourElapsedTime;
  }
  // 19: the props follow the finished ground deformations, also while
  // paused; the bridges under repair show their bars.
  if (myProps)
  {
    myProps->Update();
    myProps->DrawBridgeRepairBars();
  }
  myBuildingContainer.Update();
  UpdateCommandPointMatch();
  myCommandPointContainer.Update();
  myFortifications.Update();
  // 20.
  if (ourHooks.myHudUpdate ? !ourHooks.myHudUpdate() : !SYP_PlayerHud::Update(*this))
  {
    KC_ERROR("myUIHandler->Update() failed");
    return 1;
  }
  // 21: the physics world steps with the 3D front end's frame.
  if (myPhysics)
    myPhysics->Update();
  StepFrontEnd();
  // 22: with the marker smoke whose time is up.
  if (!myPausedFlag)
  {
    myEffects.Update();
    SYP_PlayerEffects::Update();
    UpdateWidgetFlashes(KI_Time::ourElapsedTime);
    UpdateSupportMarkers();
  }
  // 23.
  UpdateCameraGlide();
  // 24.
  if (!UpdateTalk())
    return 1;
  // 25.
  if (myPendingLeaveTime > 0.0f && myPendingLeaveTime <= KI_Time::ourCurrentTime)
  {
    PlayerLeavesGame(GetSlot(), 0.0f);
    myPendingLeaveTime = 0.0f;
  }
  // 26.
  UpdateOverlaySpeeds();
  return 0;
}

void SYP_Player::FireQueuedConsoleAction()
{
  KC_String locAction;
  if (!SY3D_Console::PopQueuedInputAction(locAction) || locAction.GetLength() == 0)
    return;
  std::string locName = locAction.GetString();
  for (char& c : locName)
    c = (char)toupper((unsigned char)c);
  FakeActionPress(locName.c_str());
}

void SYP_Player::StepFrontEnd()
{
  // The main view's viewport and the world's camera step of this frame,
  // the extra view marked for drawing.
  if (SY3D_Render* locFrontEnd = SY3D_Render::GetInstance())
    locFrontEnd->UpdateViewport(1.0f, true);
}

bool SYP_Player::AddTimedRep(SY3D_Rep* aRep, float anEndTime)
{
  if (!aRep)
    return false;
  if (!myTimedReps.Add(TimedRep{aRep, anEndTime}))
  {
    delete aRep;
    return false;
  }
  return true;
}

void SYP_Player::UpdateTimedReps()
{
  const float locNow = KI_Time::ourCurrentTime;
  for (int i = myTimedReps.Count() - 1; i >= 0; --i)
  {
    const TimedRep& r = myTimedReps[i];
    if (r.myRep && r.myEndTime > 0.0f && r.myEndTime < locNow)
    {
      delete r.myRep;
      myTimedReps.RemoveAtIndex(i);
    }
  }
}

void SYP_Player::DeleteTimedReps()
{
  for (int i = 0; i < myTimedReps.Count(); ++i)
    delete myTimedReps[i].myRep;
  myTimedReps.RemoveAll();
}

void SYP_Player::UpdateExplosionMarks()
{
  const float locNow = KI_Time::ourCurrentTime;
  for (int i = myExplosionMarks.Count() - 1; i >= 0; --i)
    if (myExplosionMarks[i].myEndTime <= locNow)
      myExplosionMarks.RemoveAtIndex(i);
}

void SYP_Player::MarkBuildingsInDestructionMap()
{
  // A mark adds no damage: the level of a cell comes from explosions and
  // the server's cell values only.
  for (int i = 0; i < myBuildingContainer.GetNumBuildings(); ++i)
    if (SYP_Building* locBuilding = myBuildingContainer.GetBuilding(i))
    {
      if (const KC_Vector3f* p = locBuilding->GetPosition())
        myDestructionMap.AddDamage(p->x, p->y, p->z, 0.0f);
    }
}

bool SYP_Player::IsCameraInputHeld() const
{
  // The online-service pages take the keys while they are open.
  if (SYP_UIHandler::IsServicePageOpen(myGuiManager))
    return true;
  // A camera report's comment being typed, or the objective view's fade.
  if (IsEditingCameraReport())
    return true;
  const SY3D_PauseMode* locFade = SY3D_PauseMode::GetInstance();
  return locFade && locFade->IsActive();
}

void SYP_Player::UpdateMoodBlend()
{
  ZA3D_MoodManager* locMoods = myMoodBlendFlag ? ZA3D_MoodManager::GetInstance() : nullptr;
  const int n = locMoods ? locMoods->GetNumFrames() : 0;
  if (n <= 0)
    return;
  locMoods->Update();
  float d = GetGlobalDestruction() * myGlobalDestructionMultiplier * 4.0f;
  if (!(d < 1.0f))
    d = 1.0f;
  if (d < 0.0f)
    d = 0.0f;
  float locBlend = 1.0f;
  if (d < 1.0f)
  {
    const int locFrame = std::min(int(d * float(n)), n - 1);
    if (locFrame != locMoods->myCurrentFrame)
    {
      const bool locSet = locMoods->SetFrame(locFrame, -1.0f);
      KC_ASSERT(locSet && "mood frame refused");
      (void)locSet;
    }
    const float locStep = 1.0f / float(n);
    locBlend = fmodf(d, locStep) / locStep;
    KC_ASSERT(locBlend >= 0.0f && locBlend <= 1.0f);
  }
  locMoods->SetInterpolation(locBlend);
}

void SYP_Player::UpdateOverlaySpeeds()
{
  const float locScale = KI_Time::GetTimeScale();
  for (SYP_2DAudio& locChannel : myOverlayAudio)
    locChannel.SetSpeed(locScale);
}

void SYP_Player::PreRender()
{
  // A scene export runs its steps also while the world is hidden.
  StepSceneExport();
  if (myHideWorldFlag)
    return;
  if (myCamera)
    myCamera->RenderCurrentCamera();
  // The groups of the local player's units (all units need the mega map).
  if (myUnitGroupManager)
    myUnitGroupManager->Rebuild(false);
  // The support markers, and with "dev" and debug toggle 0 the effects'
  // debug view.
  SYP_PlayerEffects::Draw(myDevFlag && myDebugMenu && myDebugMenu->IsOn(0));
  // The buildings' squad-place markers and health bars of this frame.
  myBuildingContainer.DrawSlotMarkers();
  // The command points' render step: the tug-of-war front line and the
  // perimeter highlights of this frame.
  myCommandPointContainer.Update();
  SYP_PlayerHud::Render(*this);
  // The fortification points' build bars over the HUD's frame.
  myFortifications.Draw();
  // The debug overlays and the debug menu ("dev").
  DrawDebugTools();
}

// ---- Client command points --------------------------------------------------------------------------

void SYP_Player::UpdateCommandPointMatch()
{
  ZAVP_CommandPoint::Match& m = ZAVP_CommandPoint::ourMatch;
  const SYCO_PlayerInfo* locOwn = GetPlayerInfo();
  m.myLocalTeam = locOwn ? locOwn->GetTeam() : 0;
  // What the perimeter points' drawing reads beyond that.
  ZAVP_PerimeterPoint::View& v = ZAVP_PerimeterPoint::ourView;
  v.mySpectatorAllTeamsFlag = locOwn && locOwn->GetSpectatorViewMode() == 2;
  v.myCameraSweepFlag =
      SYP_ZavCamera::ourHooks.myIsCameraSweepRunning && SYP_ZavCamera::ourHooks.myIsCameraSweepRunning();
  m.myReplayFlag = myIsReplayFlag;
  m.myHudDrawingFlag = !(ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->GetHideFlag());
  if (ZAVP_Root::ourMission)
    m.myTeam1DeploymentDirection = ZAVP_Root::ourMission->GetTeam1DeploymentDirection();
}

void SYP_Player::AddClientCommandPoint(const CommandPoint& aPoint, const Zek& aDefinition, const Zek& anInstance)
{
  static const char* const locSounds[ZAVP_CommandPoint::NUM_SOUNDS] = {
      "myTeam1LostSound", "myTeam1CaptureSound", "myTeam1EnemyCapturedSound", "myTeam2LostSound",
      "myTeam2CaptureSound", "myTeam2EnemyCapturedSound", "myAssaultRound2Team1LostSound",
      "myAssaultRound2Team1CaptureSound", "myAssaultRound2Team1EnemyCapturedSound", "myAssaultRound2Team2LostSound",
      "myAssaultRound2Team2CaptureSound", "myAssaultRound2Team2EnemyCapturedSound"};
  UpdateCommandPointMatch();
  ZAVP_CommandPoint::Setup locSetup;
  locSetup.myPosition = aPoint.myPosition;
  for (int i = 0; i < ZAVP_CommandPoint::NUM_SOUNDS; ++i)
    locSetup.mySounds[i] = aDefinition.GetMemberValue(locSounds[i], 0);
  KC_Str<KC_LocChar> locTexts[ZAVP_CommandPoint::NUM_TEXTS];
  for (int i = 0; i < ZAVP_CommandPoint::NUM_TEXTS; ++i)
  {
    locTexts[i] = aPoint.myTexts[i].GetString();
    locSetup.myTexts[i] = locTexts[i].GetString();
  }
  locSetup.myOwner = aPoint.myOwner;
  // The record holds the hash of the instance's "myCommandPointType".
  locSetup.myType = ZAVP_Root::ourMission ? ZAVP_Root::ourMission->GetPropType(aPoint.myType) : nullptr;
  locSetup.myNode = &aDefinition;
  const char* locMask = aDefinition.GetMemberValue("myDeploymentAreaMask", 0);
  locSetup.myDeploymentAreaMask = locMask ? locMask : anInstance.GetMemberValue("myDeploymentAreaMask", 0);
  locSetup.myCaptureOrder = aPoint.myCaptureOrder;
  locSetup.myCapturable = aPoint.myCapturableFlag;
  myCommandPointContainer.Add(aPoint.myName, locSetup);
}

void SYP_Player::AddClientPerimeterPoint(const PerimeterPoint& aPoint, SYP_MapMarker* const (&someMarkers)[5])
{
  ZAVP_CommandPoint* locParent = myCommandPointContainer.FindById(aPoint.myParent);
  if (!locParent || locParent->FindPerimeterPoint(aPoint.myName))
    return;
  // The instance's type members name the props of the 3D view and the mega
  // map; the mini map's markers stay the mini-map handler's.
  const Zek* locInstance = FindMissionRecord(MISSION_INSTANCE, nullptr, (uint32_t)aPoint.myName);
  const Zek* locType = locInstance ? locInstance->GetMember("myPerimeterPointType", 0) : nullptr;
  const Zek* locMegaMapType = locInstance ? locInstance->GetMember("myPerimeterPointTypeMegaMap", 0) : nullptr;
  ZAVP_PerimeterPoint::Markers locMarkers;
  for (int i = 0; i < ZAVP_PerimeterPoint::NUM_MARKERS; ++i)
    locMarkers.myMarkers[i] = someMarkers[i];
  ZAVP_PerimeterPoint* locPoint =
      new ZAVP_PerimeterPoint(aPoint.myPosition, aPoint.myRadius, aPoint.myName, locType, locMegaMapType,
                              aPoint.myOwner, locMarkers, locParent, &myFortifications);
  locPoint->SetDirection(aPoint.myDirection);
  if (!locParent->AddPerimeterPoint(locPoint))
    delete locPoint;
}

void SYP_Player::InitFortifications()
{
  ZAVP_CNMH_Container::Services& s = ZAVP_CNMH_Container::ourServices;
  s.myUnitTypes = myUnitTypes;
  s.myFindInstance = [](uint32_t anId) { return FindMissionRecord(MISSION_INSTANCE, nullptr, anId); };
  s.myCursor = [](float (&anOut)[2]) {
    const SYP_Player* p = static_cast<SYP_Player*>(ZAVP_Root::ourPlayer);
    const SYP_Cursor* c = p ? p->GetCursor() : nullptr;
    if (!c)
      return false;
    anOut[0] = c->GetX();
    anOut[1] = c->GetY();
    return true;
  };
  // A unit of the local side, or one it sees, stands on the point.
  s.myUnitHoldsEffect = [](int aUnitIndex) {
    const SYP_Player* p = static_cast<SYP_Player*>(ZAVP_Root::ourPlayer);
    const SYP_Unit* u = SYP_UnitContainer::LookupUnit(aUnitIndex);
    const SYCO_PlayerInfo* locOwn = p ? p->GetPlayerInfo() : nullptr;
    return u && ((locOwn && locOwn->GetTeam() == u->GetTeam()) || u->IsVisible());
  };
  // Game data without fortification points plays without them (logged).
  myFortifications.Init(SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr);
}
