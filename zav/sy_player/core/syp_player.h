// The running client: one per client, made once the mission's map is loaded
// and kept until the client leaves the match. It takes the match's events
// through its player interface, loads the mission's client world in Init and
// steps everything the client shows once a frame in Update. Every client
// object finds it through ZAVP_Root::ourPlayer.
//
// The layers the client world stands on that this build does not have yet
// (the replay recorder, the client script, the game mode, the HUD controller,
// the selection, the 3D world set-up) are reached through ourHooks; a null
// hook is a layer that is not there.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "syco_iplayer.h"
#include "syco_persistent.h"
#include "syp_buildingcontainer.h"
#include "syp_buildingrelation.h"
#include "syp_2daudio.h"
#include "syp_effectcontainer.h"
#include "syp_objectives.h"
#include "syp_squadcontainer.h"
#include "syp_unitcontainer.h"
#include "syp_unitrelation.h"
#include "zavp_animationtable.h"
#include "zavp_combatgrid.h"
#include "zavp_cnmh_container.h"
#include "zavp_commandpointcontainer.h"
#include "zavp_coverpositiongrid.h"
#include "zavp_gameobjectcontainer.h"
#include "zavo_destructiongrid.h"

#include <cstdint>
#include <memory>
#include <string>

class SYP_SoundSourceContainer;

class KG_Manager;
class SYCO_CloudType;
class SYCO_CloudTypeSet;
class SYCO_ControllerOptions;
class SYCO_GameOptions;
class SYCO_Profile;
class SYCO_UnitType;
class SYCO_UnitTypeSet;
class SYP_CameraManager;
class SYP_DemoRecorder;
class SYP_Cursor;
class SYP_Physics;
class ZAVO_DeploymentZone;
class ZAVO_PropTypeSet;
class ZAVP_CustomColorHandler;
class ZAVP_FenceContainer;
class ZAVP_PropContainer;
class ZAVP_SpecMeshContainer;
class SYP_UnitSelection;
class SYP_DeployableContainer;
class SYP_UnitGroupManager;
class ZAVO_DeployableTypeList;
class SYP_UnitFeedback;
class SYP_DebugMenu;
class SYP_UIHandler;
class SYP_GeneralFeedback;
class SYP_SoundTrack;
class SYP_SoundTrackManager;
class ZAVP_UnitFeedbackManager;
class SYP_MapMarker;
class ZAVO_BuildingTypeSet;
class Zek;
class SY3D_Rep;
class SYCO_SupportThing;
struct SYCO_SoundInfo;

class SYP_Player;
SYCO_DECLARE_PERSISTENT(SYP_Player)

class SYP_Player : public SYCO_IPlayer, public SYCO_Persistent<SYP_Player>
{
public:
  enum
  {
    MAX_PLAYERS = 16,
    NUM_OVERLAY_CHANNELS = 3,
    EXIT_NONE = 0,
    EXIT_LEAVE_MATCH = 1,
    EXIT_QUIT_APP = 3,
  };

  // ---- Voices, music and chat commands (syp_player_feedback.cpp, syp_player_chat.cpp) ----
  // Made once the sounds are loaded: the voice channel, the unit voices
  // (the units reach them through SYP_UnitServices), the HQ voice and the
  // music and ambience tracks; stepped each frame; gone first at teardown,
  // with the chat commands.
  bool CreateFeedback();
  void UpdateFeedback();
  void DestroyFeedback();
  // The chat history and the chat commands, answering through the player.
  bool CreateChat();
  void DestroyChat();
  // With "dev": the in-game debug menu ("DebugToggle" on the console) and
  // its keys (Left Shift with Backspace, F4 to F9).
  bool CreateDebugTools();
  void UpdateDebugTools();
  SYP_DebugMenu* GetDebugMenu() const { return myDebugMenu; }
  // The local player's profile (not owned): the debug menu takes the
  // toggles stored in it and writes them back after each change; null keeps
  // the toggles for this game only.
  void SetProfile(SYCO_Profile* aProfile);
  SYCO_Profile* GetProfile() const { return myProfile; }
  // ---- Debug overlays (syp_player_debugtools.cpp) ----
  // With "dev": the map drawers fed with the ground point under the cursor
  // (made with the debug menu, stepped with its keys, gone with it), and the
  // pre-render step's debug drawing: the map drawer, the debug lines, the
  // sound usage, the line-of-sight cheat's text and the debug menu.
  bool CreateMapDrawers();
  void UpdateMapDrawers();
  void DestroyMapDrawers();
  void DrawDebugTools();
  // The tester types a camera report's comment: the player's own keys rest.
  bool IsEditingCameraReport() const;
  class SYP_MapDrawerContainer* GetMapDrawers() const { return myMapDrawers; }
  // The kill voices of a destroyed unit; the killer may be null.
  void PlayKillFeedback(SYP_Unit* aKiller, SYP_Unit* aVictim);
  SYP_UnitFeedback* GetVoiceChannel() const { return myVoiceChannel; }
  ZAVP_UnitFeedbackManager* GetUnitFeedback() const { return myUnitFeedback; }
  SYP_GeneralFeedback* GetGeneralFeedback() const { return myGeneralFeedback; }
  SYP_SoundTrack* GetMusicTrack() const { return myMusicTrack; }
  SYP_SoundTrack* GetAmbienceTrack() const { return myAmbienceTrack; }
  SYP_SoundTrackManager* GetSoundTracks() const { return mySoundTracks; }
  // The generic unit-feedback document (null: the game directory's) and
  // the game mode's clock in seconds left (null: no clock, 0).
  // UTF-8 of a wide text (chat lines, talkers' names); an unpaired surrogate becomes '?'.
  static std::string Utf8Of(const KC_LocChar* aText);
  static const Zek* ourUnitFeedbackData;
  static float (*ourMatchSecondsLeftHook)();
  // The match music record (null: the mission's
  // "myMissionStats.mySoundTrack").
  static const Zek* ourMatchMusicData;

private:
  class FeedbackWorld;
  class FeedbackMatch;
  class ChatServices;
  SYP_UnitFeedback* myVoiceChannel = nullptr;
  FeedbackWorld* myFeedbackWorld = nullptr;
  ZAVP_UnitFeedbackManager* myUnitFeedback = nullptr;
  FeedbackMatch* myFeedbackMatch = nullptr;
  SYP_GeneralFeedback* myGeneralFeedback = nullptr;
  SYP_SoundTrack* myMusicTrack = nullptr;
  SYP_SoundTrack* myAmbienceTrack = nullptr;
  SYP_SoundTrackManager* mySoundTracks = nullptr;
  ChatServices* myChatServices = nullptr;
  SYP_DebugMenu* myDebugMenu = nullptr;
  SYCO_Profile* myProfile = nullptr;
  SYP_MapDrawerContainer* myMapDrawers = nullptr;
  class SYP_Log* myOwnLog = nullptr;  // made when no log existed
  bool myChatHistoryFlag = false;
  // The hooks this player filled in with its own voices and music (and
  // empties at teardown).
  unsigned myDefaultHookMask = 0;

public:
  // What the player asks of the layers above and beside it.
  struct Hooks
  {
    // Test seam in place of the replay recorder, made first of all (false:
    // Init fails), and its end; unset: the player's own recorder.
    bool (*myCreateDemoRecorder)(SYP_Player& aPlayer, bool aMultiplayerFlag);
    void (*myDeleteDemoRecorder)(SYP_Player& aPlayer);
    // Test seam in place of the 3D world of the mission with its environment,
    // trees and grass, and the precached drop-ship models; unset: the player
    // makes them through the 3D front end.
    bool (*myCreateVisualWorld)(SYP_Player& aPlayer);
    // The unit selection from the tangible-UI data (null: the player makes
    // its own from it); the HUD controller.
    bool (*myCreateUnitSelection)(SYP_Player& aPlayer, const Zek* aTangibleUI);
    bool (*myCreateUIHandler)(SYP_Player& aPlayer, const Zek* aTangibleUI);
    // The client script's "OnUpdate" (false: the frame fails).
    bool (*myScriptUpdate)();
    // The client script's camera sweep behind the menus started (true) or
    // stopped; false when the script refused. Unset: no script binding.
    bool (*myCameraSweepScript)(bool anOnFlag);
    // The game mode's frame step (false ends the frame) and whether it
    // reports the end of the match.
    bool (*myGameModeUpdate)();
    bool (*myGameModeEnded)();
    // The HUD controller: its input step, whether it lets the cameras take
    // input now, and its update (false: the frame fails).
    void (*myHudInput)();
    bool (*myHudAllowsCameraInput)();
    bool (*myHudUpdate)();
    // The debug keys (only with "dev"; false: the frame fails).
    bool (*myTempInput)(SYP_Player& aPlayer);
    // A screen message (type, seconds shown) and a message to the common
    // message queue (kind; unset: SYCO_MessageQueue's).
    void (*myPostScreenMessage)(const char* aText, int aType, float aSeconds);
    void (*myPostCommonMessage)(const char* aText, int aKind);
    // The replay recorder's copy of one event: its name and its arguments as
    // text ("UnitDestroy 5 512"); called only while a recorder exists.
    void (*myRecordEvent)(SYP_Player& aPlayer, const char* anEvent);
    // The HQ voice telling that one of the local player's units was lost.
    void (*myPlayUnitLostVoice)(SYP_Player& aPlayer);
    // The unit's "cannot" voice (its type's generic error line).
    void (*myPlayUnitErrorVoice)(SYP_Unit& aUnit);
    // The in-world text of a health change; set while the debug menu's
    // damage-number channel is on. Its answer is the event's.
    bool (*myShowHealthNumber)(const char* aText, const KC_Vector3f& aPosition, uint32_t aColour);
    // ---- Support weapons, projectiles, world effects, command points,
    // fortifications, buildings and relations (their events) ----
    // The support weapon of an id; unset: the support manager's.
    const SYCO_SupportThing* (*myFindSupportThing)(uint32_t anId);
    // The effect layer: a support weapon's projectile (kind 0 straight, 1
    // ballistic, 2 homing at aTarget, 3 homing at unit aTargetUnit), all
    // projectiles gone, one intercepted, a cloud, a weapon's spawned effect
    // and its marker smoke (an effect id, -1 when none was made) and the
    // smoke's end. Unset, a cloud is the player's effect container's.
    bool (*myCreateSupportProjectile)(int aKind, uint32_t aProjectileId, const SYCO_SupportThing& aWeapon,
                                      const KC_Vector3f& aPosition, const KC_Vector3f& aVector, float aTrackFactor,
                                      const KC_Vector3f& aTarget, int aTargetUnit, int aLevel);
    void (*myDestroyAllProjectiles)();
    void (*myDestroyProjectile)(uint32_t aProjectileId);
    bool (*myCreateCloud)(int aType, const KC_Vector3f& aPosition, float aHeading, float aTimeToLive);
    void (*myCreateSpawnedEffect)(const SYCO_SupportThing& aWeapon, const KC_Vector3f& aPosition, int aLevel,
                                  const KC_Vector3f& aDirection, float anAge);
    int (*myCreateMarkerEffect)(const SYCO_SupportThing& aWeapon, const KC_Vector3f& aPosition,
                                const KC_Vector3f& aDirection, int aLevel);
    void (*myRemoveMarkerEffect)(int anEffect);
    // The explosion on the world: destruction, props, physics, marks, blur.
    bool (*myApplyExplosion)(SYP_Player& aPlayer, const KC_Vector3f& aPosition, float aRadius, float aStrength,
                             float anExplosionForce, float aForestDestroyRadius);
    // A weapon's firing sound at a point.
    void (*myPlayPositionedSound)(const SYCO_SoundInfo& aSound, const KC_Vector3f& aPosition);
    // The unit-feedback line of a weapon (member name of its voices; false:
    // none played); whether the HQ voice warns of an enemy weapon itself.
    bool (*myPlayWeaponLine)(const SYCO_SupportThing& aWeapon, const char* aLine);
    bool (*myPlayEnemyWeaponWarning)(uint32_t aWeaponId);
    // The resupply line of a squad's first unit (unset: the unit voices').
    void (*myPlayResupplyVoice)(SYP_Unit& aUnit);
    // The tactical-aid menu (TACTICAL_*): its answer is the event's.
    bool (*myTacticalAid)(int anOperation, int aWeaponId, float aValue);
    // The HUD's support-marker container and the mini map: a weapon's
    // marker, a weapon shown on the map, a map signal, a named marker (hidden
    // at first; colour COLOUR_*), a resupply marker (RESUPPLY_*). Unset,
    // the map signal and the named markers go on the mini-map handler.
    void (*myAddSupportMarker)(const SYCO_SupportThing& aWeapon, int aTeam, const KC_Vector3f& aPosition,
                               const KC_Vector3f& aDirection, float aTime, int anOwner);
    void (*myShowWeaponOnMiniMap)(const SYCO_SupportThing& aWeapon, const KC_Vector3f& aPosition,
                                  const KC_Vector3f& aDirection);
    void (*myShowMapSignal)(uint8_t aPlayerSlot, const KC_Vector3f& aPosition);
    bool (*myAddMiniMapMarker)(const char* aName, const char* anIcon, float aRadius, int aColour);
    void (*myResupplyMarker)(int anOperation, int aSquadId, const KC_Vector3f& aPosition);
    // The fog of war's mini zones: a copy of a zone; a zone's end time.
    void (*myAddFogOfWarZone)(const SYCO_LOSArea& aZone);
    void (*mySetFogOfWarZoneEnd)(int aZoneId, float anEndTime);
    // The 3D world (each unset while its part is not there): a crater, the
    // environment's weather switch, the forest manager's tree state, the war
    // filter's "nuke" area and the end of its areas, the render facade's
    // start-of-match fade; and whether the match started faded.
    void (*myAddCrater)(const SYCO_GroundEffect& aCrater);
    bool (*mySetWeather)(const char* aName);
    bool (*myChangeTreeState)(const SYCO_TreeStateChange& aChange);
    bool (*myAddWarFilterNuke)(const SYCO_GroundEffect& aCrater);
    void (*myRemoveAllWarFilterAreas)();
    void (*myFadeOutStartScreen)(float aTime);
    bool (*myIsFadedStart)();
    // The navigation meshes' pathing hull from three values and a float.
    bool (*myCreatePathingHull)(int aFirst, int aSecond, int aThird, float aValue);
    // A record of the mission (MISSION_*) by name or name id; unset: the
    // mission's own instances and weathers (it holds no command-point
    // definitions). The deployment zone of a new command point; a point's
    // owner feedback (sounds, texts); whether the HUD is in its quiet mode
    // (unset: the HUD's hide flag).
    const Zek* (*myFindMissionRecord)(int aKind, const char* aName, uint32_t aNameHash);
    bool (*myAddCommandPointZone)(int aName);
    void (*myOwnerFeedback)(int aName, int aPerimeterName, int anOldOwner, int aNewOwner);
    bool (*myIsHudQuiet)();
    // The fortification-point container (FORTIFICATION_*).
    void (*myFortification)(int anOperation, int aZoneIndex, int aDropIndex, float aValue);
    void (*myAddOffensiveFortification)(const KC_Vector3f& aPosition, int anId, int anOffensiveId);
    // The prop container: a prop's state (repairable ones with health and
    // faction; false: no such prop) and a prop's model by name hash (first
    // list, then second); the deployable container.
    bool (*mySetPropState)(uint32_t aName, int aState, int aHealth, int aFaction, bool aDeathEffectFlag,
                           bool aRepairableFlag);
    SY3D_Rep* (*myFindPropModel)(uint32_t aNameHash);
    bool (*myCreateDeployable)(uint32_t aName, const SYCO_PlayerInfo* anOwner, uint32_t aTypeName,
                               const KC_Vector3f& aPosition, float aHeading, int aHealth);
    void (*myDamageDeployables)(uint32_t aName, int anAmount);
  };
  static Hooks ourHooks;
  // The id of the black screen a single-player match starts behind.
  static constexpr uint32_t START_SCREEN_FADE_ID = 0xABBAABBAu;
  // The tactical aid of an id: through the hook when one is set, else the
  // support-weapon database; null for a negative or unknown id or without
  // a database.
  static const SYCO_SupportThing* FindSupportThing(int anId);
  // The loading screen's progress (percent); skipped when unset.
  static void (*ourProgressHook)(float aPercent);

  // The player for the local slot, initialised, or null (a failed Init
  // deletes it). The process-wide map must exist.
  static SYP_Player* Create(uint8_t aSlot, SYCO_UnitTypeSet* someUnitTypes, const Zek* aSoundTrackSetup,
                            KG_Manager* aGuiManager, SYP_Cursor* aCursor, void* aUIHandlerValue,
                            const Zek* someClientTexts, void* aDebugTool, bool aCreatorFlag,
                            SYCO_ControllerOptions* someControllerOptions, SYCO_GameOptions* someGameOptions,
                            const Zek* aPlayerData, const Zek* someEffectsData, const void* someDeployableTypes,
                            bool aHostFlag, bool aMultiplayerFlag, ZAVO_BuildingTypeSet* someBuildingTypes,
                            bool aReplayFlag);

  // Loads nothing.
  SYP_Player(uint8_t aSlot, SYCO_UnitTypeSet* someUnitTypes, KG_Manager* aGuiManager, SYP_Cursor* aCursor,
             void* aUIHandlerValue, const Zek* someClientTexts, void* aDebugTool, bool aCreatorFlag,
             SYCO_ControllerOptions* someControllerOptions, SYCO_GameOptions* someGameOptions,
             const char* aDefaultGuiSkinTexture, ZAVO_BuildingTypeSet* someBuildingTypes, bool aReplayFlag);
  ~SYP_Player() override;
  SYP_Player(const SYP_Player&) = delete;
  SYP_Player& operator=(const SYP_Player&) = delete;

  // ---- Console, start-up script, debug keys and services (syp_player_console.cpp,
  // syp_player_debuginput.cpp, syp_player_services.cpp) ----
  enum
  {
    NUM_NET_MESSAGES = 318,
    NUM_DUMPED_NET_MESSAGES = 304,
  };
  // The network layer counts each message it handles; an id outside the
  // table is refused (logged) and false.
  static bool CountNetMessage(int anId, int aBytes);
  static int GetNetMessageCalls(int anId);
  static int GetNetMessageBytes(int anId);
  // Writes "netstats.txt" (its header, a row per counted id below 304) and
  // clears the counts; false when the file cannot be opened.
  static bool DumpNetStats(const char* aFileName);
  // Runs "zavautoexec.txt" from the data set and then from the user's
  // documents folder: a line is one console command.
  void RunAutoexec();
  // The admin commands while the local slot is a server administrator.
  void SetAdminCommands(bool anAdminFlag);
  bool IsExtrapolating() const { return myExtrapolateFlag; }
  bool AreExtrapolationTweaksOn() const { return myExtrapolationTweaksFlag; }
  // The local player's name, cut to 24 characters, to the game.
  void SetName(const KC_LocChar* aName);
  // The folder the scene export writes into; empty while none runs.
  const KC_String& GetSceneExportFolder() const { return mySceneExportFolder; }
  void EndSceneExport() { mySceneExportFolder = ""; }
  // The controller binding of the action name (any case) fires as if its
  // key were pressed; false when no binding has that name.
  bool FakeActionPress(const char* anActionName);
  // What hides the in-world UI (fade time), until the HUD's own is here.
  static void (*ourHideInWorldUIHook)(float aFadeTime);
  // What the scene export starts with (the folder's name), until the
  // exporter is here; false refuses.
  static bool (*ourStartSceneExportHook)(const char* aFolderName);
  // One step of the running export, until the exporter is here: true when
  // it is done (unset: done at once). PreRender steps it and ends the export.
  static bool (*ourStepSceneExportHook)(const char* aFolderName);
  void StepSceneExport();

  // The debug keys of "dev" (step 8 of Update).
  bool TempInput();
  void HackPlaceUnits();
  // The debug text of the pre-render hook: the world point under the mouse
  // with its depth, the effects and the sound channels, a line each.
  void DrawDebugInfo();
  const KC_String& GetDebugInfoText() const { return myDebugInfoText; }
  const KC_GrowingArray<KC_String>& GetDebugTextLines() const { return myDebugTextLines; }
  // The overlay's colour of line k (ARGB): the title, the header, then by
  // the distance from the current entry.
  uint32_t GetDebugTextColour(int aLine) const;
  int GetSpawnerPosition() const { return mySpawnerPosition; }
  int GetPlacementTypeIndex() const { return myPlacementTypeIndex; }
  bool IsDebugDrawAll() const { return myDebugDrawAllFlag; }
  // The field of view the zoom keys change; the 3D front end's main camera
  // reads it.
  float GetDebugFov() const { return myDebugFov; }
  void SetDebugFov(float aDegrees) { myDebugFov = aDegrees; }
  // The world point under the mouse (false: the mouse is not over the world).
  bool GetMouseWorldPoint(KC_Vector3f& anOut) const;
  // What finds that point instead of the cursor and the camera (a replay's
  // or a test's mouse); null: the cursor's.
  static bool (*ourMouseWorldPointHook)(KC_Vector3f& anOut);
  // The unit selection the HUD works on (set by whoever makes it).
  // The selection the HUD works with; its orders speak with the player's unit
  // voices.
  void SetUnitSelection(SYP_UnitSelection* aSelection);
  SYP_UnitSelection* GetUnitSelection() const { return myUnitSelection; }
  // Takes the unit's id out of the squads of the current and the stored
  // selections.
  void RemoveUnitFromSelections(const SYP_Unit& aUnit);

  // Services to the HUD, the script binding and the replay.
  bool IsWinner() const;
  int GetWinningTeam() const { return myWinningTeam; }
  void SetWinningTeam(int aTeam) { myWinningTeam = aTeam; }
  int CountOwnUnits() const;
  int GetUpkeepLevelCount() const;
  int GetUpkeepLevel() const;
  float GetUpkeepFactor() const;
  // The upkeep level and factor for a maintenance sum s.
  int GetUpkeepLevelFor(int aSum) const;
  float GetUpkeepFactorFor(int aSum) const;
  bool IsTypeOfMatchFaction(const SYCO_UnitType& aType) const;
  bool CanDeploy(bool aHudAllowsDeployFlag) const;
  SYCO_UnitType* GetUnitTypeById(uint32_t anId) const;
  SYCO_UnitType* GetUnitTypeByName(const char* aName) const;
  static bool HasExtension(const char* aFileName, const char* anExtension);
  void SetLosCheat(bool aFlag) { myLosCheatFlag = aFlag; }
  void ToggleLosCheat() { myLosCheatFlag = !myLosCheatFlag; }
  bool IsLosCheat() const { return myLosCheatFlag; }
  void SetReinforcementsIncoming(bool aFlag) { myReinforcementsIncomingFlag = aFlag; }
  bool AreReinforcementsIncoming() const { return myReinforcementsIncomingFlag; }
  void SetLastEventPosition(const KC_Vector3f& aPosition) { myLastEventPosition = aPosition; }
  void StartConnectionLostTimer();
  void ScheduleLeave();
  float GetPendingLeaveTime() const { return myPendingLeaveTime; }
  // Volumes per sound category from the profile's values (0.1 x value).
  void SetProfileVolumes(int aFirstValue, int aSecondValue, int aFourthValue);
  void SetSoundVolumes(float aFirst, float aSecond, float aThird, float aFourth, float aTime);
  void RestoreSoundVolumes(bool aFirstFlag, bool aSecondFlag, bool aThirdFlag, bool aFourthFlag, float aTime);
  void RestoreAllSoundVolumes(float aTime);
  // The mood set-up the blend flag picks; the hook loads the mission's list
  // (true: "myMoodSetupFiles", false: "myMoodSetupOverrides").
  void SetMoodBlend(bool aFlag);
  bool GetMoodBlend() const { return myMoodBlendFlag; }
  static bool (*ourLoadMoodsHook)(bool aSetupFilesFlag);
  // The 3D layer's war filter for the client scripts (nothing, or false,
  // while it has none): an area of the named preset at a position; a
  // screen shake of an intensity over a time; the filter on (mode not 0)
  // or off. In syp_playereffects.cpp.
  bool AddWarFilterArea(const KC_Vector3f& aPosition, const char* aPresetName);
  void SetWarFilterShake(float anIntensity, float aTime);
  void SetWarFilterMode(int aMode);
  bool IsGameModeEnded() const;
  // The in-game menus shown now (by name; an empty name closes that one)
  // with their backgrounds; the answer is the background's.
  bool ShowIngameMenus(const char* aMenu, const char* aSecondMenu);
  uint32_t GetIngameMenuId(int anIndex) const { return myIngameMenuIds[anIndex & 1]; }
  float GetTickSpeed() const { return myTickSpeed; }
  float GetBalanceFactor() const { return myBalanceFactor; }

private:
  static int ourNetMessageCalls[NUM_NET_MESSAGES];
  static int ourNetMessageBytes[NUM_NET_MESSAGES];
  static float ourLastNetDumpTime;
  void RegisterConstructorCommands();
  void RemoveConstructorCommands();
  void RemoveConsoleCommands();
  // The player's command callbacks (user data: the player).
  static bool ConsoleCommand(char* aBuffer, void* aUserData);
  bool RunConsoleCommand(const char* aName, char* aBuffer);
  bool CreateUnitCommand(char* aBuffer);
  bool CreateUnitAtMouseCommand(char* aBuffer);
  bool KickBanCommand(char* aBuffer);
  bool TeamSpecCommand(const char* aName, int aCommand, char* aBuffer);
  bool SpecCommand(char* aBuffer);
  bool JoinCommand(char* aBuffer);
  bool ExportSceneCommand(char* aBuffer);
  int FactionOfSide(int aSide) const;
  void SendCheatChat();
  bool RunCreateUnitAt(const KC_Vector3f& aPoint, uint32_t aTypeId);
  void SpawnerStep();
  void BuildSpawnerOverlay();

  bool myExtrapolateFlag = true;
  bool myExtrapolationTweaksFlag = true;
  bool myConstructorCommandsFlag = false;
  bool myAdminCommandsFlag = false;
  KC_String mySceneExportFolder;
  SYP_UnitSelection* myUnitSelection = nullptr;
  KC_GrowingArray<KC_String> myDebugTextLines{16, 16, true};
  bool myDebugDrawAllFlag = false;
  float myDebugFov = 60.0f;
  int mySpawnerPosition = 0;
  float mySpawnerLastStepTime = -1.0f;
  float mySpawnerRepeatDelay = 0.0f;
  int mySpawnerWindowStart = 0;
  int mySpawnerCurrentLine = 0;
  KC_GrowingArray<SYCO_UnitType*> mySpawnerTypes{20, 10, false};
  int myPlacementTypeIndex = 1;
  int myPlacementSlots[7] = {1, 1, 1, 1, 1, 1, 1};
  int myWinningTeam = -1;
  bool myReinforcementsIncomingFlag = false;
  float myTickSpeed = 1.0f;
  float myBalanceFactor = 1.0f;
  int myProfileVolumes[3] = {10, 10, 10};
  uint32_t myIngameMenuIds[2] = {1, 1};
  KC_String myDebugInfoText;

public:
  // ---- end of the console, debug-key and service block ----

  bool Init(const Zek* aPlayerData, const Zek* someEffectsData, bool aHostFlag, bool anIsMultiplayer);
  // Once a frame: 0 keep running, 1 failed, else the exit code (1 leave the
  // match, 3 quit the application).
  int Update(bool aHandleInputFlag);
  void PreRender();
  // The replay recorder while one records this client's match, else null.
  SYP_DemoRecorder* GetDemoRecorder() const;
  void ExitApp();

  bool IsMultiplayer() const { return myIsMultiplayerFlag; }
  // The replay this client plays back: its start must open as a replay
  // (false, logged, and none kept otherwise). The playback panel reads its
  // total time from it.
  bool SetReplayName(const char* aFileName);
  const KC_String& GetReplayName() const { return myReplayName; }
  bool IsReplay() const { return myIsReplayFlag; }
  // A benchmark run ("benchmark", "benchmarksaveandexit" or
  // "benchmarkautoexit" on the command line) records each frame's real time
  // from the first frame until the match ends, then hands them to the
  // results page. Called once a frame with whether the match has ended.
  void UpdateBenchmark(bool anEndedFlag);
  const KC_GrowingArray<float>& GetBenchmarkFrameTimes() const { return myBenchmarkFrameTimes; }
  bool GetCreatorFlag() const { return myCreatorFlag; }
  bool IsDev() const { return myDevFlag; }
  int GetExitFlag() const { return myExitFlag; }
  void SetExitFlag(int aFlag) { myExitFlag = aFlag; }
  bool IsPaused() const { return myPausedFlag; }
  void SetPaused(bool aFlag) { myPausedFlag = aFlag; }
  void SetInputEnabled(bool aFlag) { myInputEnabledFlag = aFlag; }
  void SetHideWorld(bool aFlag) { myHideWorldFlag = aFlag; }
  bool IsSpawnerEnabled() const { return mySpawnerEnabledFlag; }
  bool IsSpawnerAvailable() const { return mySpawnerAvailableFlag; }
  float GetElapsedTimeOnMap() const { return myElapsedTimeOnMap; }
  // The connection to the host is lost from now (a time of -1 clears it).
  void SetConnectionLost(float aTime);
  void SetPendingLeaveTime(float aTime) { myPendingLeaveTime = aTime; }
  bool IsGameEndHandled() const { return myGameEndHandledFlag; }
  const KC_Vector3f& GetLastEventPosition() const { return myLastEventPosition; }
  void SetDebugDraw(bool aFlag) { myDebugDrawFlag = aFlag; }

  SYP_Physics* GetPhysics() const { return myPhysics; }
  SYP_CameraManager* GetCamera() const { return myCamera; }
  // ---- Services (syp_player_services.cpp) ----
  // The "CustomColorPicker" page's handler (null: not made).
  ZAVP_CustomColorHandler* GetCustomColorGui() const;
  // The first slot 0..15 whose drop-zone marker holds the point, -1: none.
  int GetDropZoneSlotAt(const KC_Vector3f& aPosition);
  // A camera manager set up from the player data's camera record; null
  // (nothing left over) when its Init fails.
  static SYP_CameraManager* CreateCameraManager(SYCO_ControllerOptions& someControllerOptions,
                                                SYCO_GameOptions& someGameOptions, const float aMin[2],
                                                const float aMax[2], SYP_Cursor* aCursor, const Zek* aCameraData);
  // The 3D layer's pause mode asked to end: false without one, true when it
  // is not on, else its answer.
  bool ReleasePauseMode();
  // The client script's camera sweep behind the menus: a change goes to the
  // script, which may refuse it (the flag then stays). False without a
  // script binding or when it refused.
  bool SetCameraSweep(bool anOnFlag);
  bool IsCameraSweepRunning() const { return myCameraSweepFlag; }
  // A deployment zone's marker on the mini map (named by the zone's image
  // name) and its removal; false without the mini map.
  bool AddZoneMiniMapMarker(const ZAVO_DeploymentZone& aZone, bool aFlag);
  bool RemoveZoneMiniMapMarker(const ZAVO_DeploymentZone& aZone);
  // The header of the side and role choice pages (both must be made).
  bool SetTeamScreenTexts(const KC_LocChar* aText);
  // The fog of war draws itself afresh (unless aFlag is set).
  void ForceFogOfWarRefresh(bool aFlag);
  // Every prop of both prop lists destroyed (state 3) with its death effect.
  void SetAllPropsState();
  SYP_Cursor* GetCursor() const { return myCursor; }
  // The HUD controller made in Init (null before, or when a hook made it).
  SYP_UIHandler* GetUIHandler() const { return myUIHandler; }
  SYP_UnitContainer& GetUnits() { return myUnits; }
  SYP_EffectContainer& GetEffects() { return myEffects; }
  SYP_BuildingContainer& GetBuildingContainer() { return myBuildingContainer; }
  ZAVP_GameObjectContainer& GetGameObjects() { return myGameObjects; }
  // The roads and surround meshes; null before Init or when they failed.
  ZAVP_SpecMeshContainer* GetRoads() const { return myRoads; }
  // The mission's props; null before Init.
  ZAVP_PropContainer* GetProps() const { return myProps; }
  ZAVP_FenceContainer* GetFences() const { return myFences; }
  // z95b: the mission's single-player data loaded anew, then the props and
  // the buildings remade from it; false when a step fails.
  bool ReloadPropsAndBuildings();
  // The mission objectives the game sets through the objective calls.
  SYP_Objectives& GetObjectives() { return myObjectives; }
  // The client's command points (flag models, perimeter points, capture
  // feedback), fed by the command-point events.
  ZAVP_CommandPointContainer& GetCommandPointContainer() { return myCommandPointContainer; }
  // The fortification points of the perimeter points and the mission.
  ZAVP_CNMH_Container& GetFortifications() { return myFortifications; }
  SYP_SquadContainer& GetSquads() { return mySquads; }
  SYP_UnitRelation& GetUnitRelations() { return myUnitRelations; }
  SYP_BuildingRelation& GetBuildingRelations() { return myBuildingRelations; }
  SYCO_UnitTypeSet* GetUnitTypes() const { return myUnitTypes; }
  const Zek* GetPlayerData() const { return myPlayerData; }
  const Zek* GetClientTexts() const { return myClientTexts; }
  // ---- The options the tip pages and in-game menus read ----
  SYCO_GameOptions* GetGameOptions() const { return myGameOptions; }
  SYCO_ControllerOptions* GetControllerOptions() const { return myControllerOptions; }
  const char* GetLandscapeSuffix() const { return myLandscapeSuffix.c_str(); }
  int GetCargoSpace(int anIndex) const { return anIndex >= 0 && anIndex < 3 ? myCargoSpace[anIndex] : 0; }
  float GetDropShipTotalDelay() const { return myDropShipTotalDelay; }

  // Starts the client physics (false: none could be made).
  bool StartPhysics();

  // ---- The match events, in the interface's order (syp_player_events.cpp) ----
  bool SendMatchReadyCheck() override;
  bool PlayerConnected(uint8_t aSlot) override;
  bool EnableSpecialAbility(uint16_t aUnitId, int anAbilityId) override;
  bool ResetSpecialAbility(uint16_t aUnitId, int anAbilityId) override;
  bool SpecialAbilityStartProcessing(uint16_t aUnitId, int anAbilityId, float aMaxTime) override;
  bool SpecialAbilityPending(uint16_t aUnitId, int anAbilityId) override;
  bool PlayerError(const char* aText) override;
  bool UpdateLOS(const int* someVisibleIds, int aCount) override;
  bool PlayerLeavesGame(uint8_t aSlot, float aRemovalTime) override;
  bool PlayerReceiveChat(const SYCO_PlayerInfo* aSender, const wchar_t* aMessage, bool aTeamChatFlag) override;
  bool RequestStartingUnits() override;
  bool BlinkUnit(int aUnitId, int anOnFlag, float aDuration, float anInterval) override;
  bool AddLOSArea(const SYCO_LOSArea& anArea) override;
  bool RemoveLOSArea(int anAreaId, float aTimeLeft) override;
  bool ProjectileStraightCreate(uint32_t aProjectileId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, int aShooterIndex, uint16_t aUnitId) override;
  bool ProjectileBallisticCreate(uint32_t aProjectileId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, int aShooterIndex, uint16_t aUnitId) override;
  bool ProjectileHomingUnitCreate(uint32_t aProjectileId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, int aShooterIndex, float aTrackFactor, uint16_t aTargetId, uint16_t aUnitId) override;
  bool ProjectileHomingTargetCreate(uint32_t aProjectileId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, int aShooterIndex, float aTrackFactor, const KC_Vector3f& aTarget, uint16_t aUnitId) override;
  bool ProjectileStraightSupportCreate(uint32_t aProjectileId, uint32_t aSupportThing, const KC_Vector3f& aPosition, const KC_Vector3f& aVector, int anUpgradeLevel) override;
  bool ProjectileBallisticSupportCreate(uint32_t aProjectileId, uint32_t aSupportThing, const KC_Vector3f& aPosition, const KC_Vector3f& aVector, int anUpgradeLevel) override;
  bool ProjectileHomingSupportCreate_Position(uint32_t aProjectileId, uint32_t aSupportThing, const KC_Vector3f& aSource, const KC_Vector3f& aVector, float aTrackFactor, const KC_Vector3f& aTarget, int anUpgradeLevel) override;
  bool ProjectileHomingSupportCreate_Unit(uint32_t aProjectileId, uint32_t aSupportThing, const KC_Vector3f& aSource, const KC_Vector3f& aVector, float aTrackFactor, uint16_t aTargetId, int anUpgradeLevel) override;
  bool DestroyAllProjectiles() override;
  bool CreateGenericModelFromScript(const char* aModelFile, const KC_Vector3f& aPosition, float aTimeToLive, const KC_Vector3f& aDirection, const char* aSoundSource, const char* aSplineFile, int anId) override;
  bool DeleteGenericModel(int anId) override;
  bool AntiProjectile(uint32_t aProjectileId) override;
  bool AddCommandPoint(int aName, uint32_t aDefinition, const KC_Vector3f& aPosition, int aTeam, bool aCapturableFlag) override;
  bool AddPerimeterPoint(int aName, int aParent, const KC_Vector3f& aPosition, float aRadius, int aTeam) override;
  bool SetCommandPointCapturable(int aName, bool aCapturableFlag) override;
  bool SetCommandPointOwner(int aName, int aTeam) override;
  bool SetPerimeterPointOwner(int aName, int aTeam) override;
  bool SetCommandPointActive(int aName, bool anActiveFlag) override;
  bool AddCNMH_Zone(int aCommandPointName, int aZoneId, int aLevel) override;
  bool StartCNMH_Timer(int aZoneIndex, int aDropIndex) override;
  bool StartCNMH_Arrival(int aZoneIndex, int aDropIndex) override;
  bool StartCNMH_Delivery(int aZoneIndex, int aDropIndex) override;
  bool AbortCNMH(int aZoneIndex, int aDropIndex) override;
  bool UpdateCNMH_BuildPercentage(int aZoneIndex, float aPercentage, bool aContributingFlag) override;
  bool AddOffensiveFortificationPoint(const KC_Vector3f& aPosition, int anId, int anOffensiveId) override;
  bool OffensiveFortificationSetOwner(int aZoneIndex, int aPlayer) override;
  bool Unnamed60() override;
  bool PlayerSetRole(int aSlot, int aRole) override;
  bool BuildingCreate(uint32_t aName, uint32_t aTypeName, const KC_Vector3f& aMin, const KC_Vector3f& aMax, int aRep, int aState, int aHealth, int aMaterial) override;
  bool BuildingDamaged(uint32_t aName, int aHealth, int aState, int aFlag) override;
  bool BuildingSetSlotState(uint32_t aBuildingName, int aSlot, bool aWillOccupyFlag, uint16_t aUnitId) override;
  bool PropDamaged(uint32_t aName, int aState, bool aDeathEffectFlag) override;
  bool RepairablePropDamaged(uint32_t aPropId, int aState, int aHealth, int aFaction, bool aDeathEffectFlag) override;
  bool DeployableCreate(uint32_t aName, const SYCO_PlayerInfo* anOwner, uint32_t aTypeName, const KC_Vector3f& aPosition, float aHeading, int aHealth) override;
  bool DeployableDamaged(uint32_t anObjectId, int aState, int aFlag) override;
  bool SpawnExplosion(const KC_Vector3f& aPosition, float aRadius, float aStrength, float anExplosionForce, float aForestDestroyRadius) override;
  bool SpawnExplosionWithCrater(const KC_Vector3f& aPosition, float aRadius, float aStrength, float anExplosionForce, float aForestDestroyRadius, int aCraterHitEffectIndex) override;
  bool UnitCreate(const SYCO_UnitCreation& aCreation) override;
  bool UnitRemove(uint16_t aUnitId, int aRemoveValue) override;
  bool UnitDestroy(const SYCO_UnitDestruction& aDestruction) override;
  bool Unnamed76() override;
  bool UnitFrame(uint16_t aUnitId, const KC_Vector3f& aPosition, float aHeading, int aShooterCount, const uint8_t* someFiringFlags) override;
  bool UnitHealth(uint16_t aUnitId, int aHealth, int anArgument) override;
  bool UnitSetOwner(uint16_t aUnitId, const SYCO_PlayerInfo* anOwner) override;
  bool UnitSetTeam(uint16_t aUnitId, int aTeam) override;
  bool Unnamed81() override;
  bool SetState_Unit(uint16_t aUnitId, uint32_t aState, float aValue) override;
  bool BroadcastLongMove(uint16_t aMover, const KC_Vector2f& aPosition) override;
  bool SendTATaunt(uint8_t aUserSlot, uint8_t aHitSlot, int aTAIndex, int aLevel) override;
  bool SetDirectControlMode(uint8_t aSlot, uint16_t aUnit, bool aFlag) override;
  bool ResetDirectControlMode(int aValue) override;
  bool SwitchDirectControlUnit(uint8_t aSlot, uint16_t aUnit) override;
  bool Unnamed90() override;
  bool Unnamed91() override;
  bool Unnamed92() override;
  bool ClearOrderQueue(uint16_t aUnitId) override;
  bool MoverIsMoving(uint16_t aMoverId, const KC_Vector3f& aPosition, float aHeading, int anAdvanceFlag) override;
  bool MoverCantMove(uint16_t aUnitId, const KC_Vector3f& aPosition, float aHeading) override;
  bool MoverIsFollowing(uint16_t aUnitId) override;
  bool MoverCantFollow(uint16_t aUnitId) override;
  bool MoverHalted(uint16_t aUnitId) override;
  bool UnitStopped(uint16_t aUnitId) override;
  bool UnitCantStop(uint16_t aUnitId) override;
  bool MoverQueued(uint16_t aMover, const KC_Vector3f& aPosition, float aHeading, float aSpeed) override;
  bool ShooterIsAttacking_UnitList(uint16_t aUnitId) override;
  bool ShooterIsAttacking_Unit(uint16_t aUnitId) override;
  bool ShooterIsAttacking_Pos(uint16_t aUnitId) override;
  bool ShooterCantAttack_UnitList(uint16_t aUnitId) override;
  bool ShooterCantAttack_Unit(uint16_t aUnitId) override;
  bool ShooterCantAttack_Pos(uint16_t aUnitId) override;
  bool ShooterAcquiredTarget(uint16_t aShooter, uint16_t aTargetUnit) override;
  bool SwitchShooter(uint16_t aUnitId, int aShooterIndex) override;
  bool ShooterQueuedAttack(uint16_t aShooter, const KC_Vector3f& aPosition) override;
  bool SpawnerSetPayload() override;
  bool SpawnerCantSetPayload() override;
  bool ContainerWillLoad(uint16_t aContainerId, int aSquadId, const KC_Vector3f& aPosition) override;
  bool ContainerCantLoad(uint16_t aContainerId, int anOtherId) override;
  bool ContainerCantUnload(uint16_t aContainerId, int anOtherId) override;
  bool ContainerCantUnloadAll(uint16_t aContainerId) override;
  bool UnitWillLoadQueued(uint16_t aUnitId, int aContainerId) override;
  bool ContainerWillUnloadAllQueued(uint16_t aContainerId) override;
  bool ResidentWillEnterBuilding(uint16_t aUnitId) override;
  bool ResidentCantEnterBuilding(uint16_t aUnitId) override;
  bool ResidentWillEnterBuildingQueued(uint16_t aUnitId) override;
  bool BlowerBlew(uint16_t aUnitId) override;
  bool RepairerWillRepair(uint16_t aUnitId, int aTargetId) override;
  bool RepairerWillRepairQueued(uint16_t aUnitId, int aTargetId) override;
  bool RepairerCantRepair(uint16_t aUnitId, int aTargetId) override;
  bool BridgeLayerWillLayBridge(uint16_t aUnitId) override;
  bool Unnamed127(uint16_t aUnitId) override;
  bool Unnamed128(uint16_t aUnitId) override;
  bool BridgeLayerWillRemoveBridge(int aValue) override;
  bool Unnamed130(uint16_t aUnitId) override;
  bool BridgeLayerIsBridge(uint16_t aBridgeLayer) override;
  bool UnitSetFireBehaviour(uint16_t aUnitId, int aBehaviour) override;
  bool UnitSetMaxSpeedModifier(uint16_t aUnitId, float aModifier) override;
  bool Unnamed133() override;
  bool SupportThingUsed(int aWeaponId) override;
  bool SupportThingReady(int aWeaponId) override;
  bool SupportThingNotUsed(int aWeaponId) override;
  bool SupportThingSpawned(int aWeaponId, float anX, float aZ, int aTeam, float aDirectionX, float aDirectionZ, int anUpgradeLevel, bool aWasSpawningPlayerFlag) override;
  bool SupportThingSpawnedDelayed(int aWeaponId, float anX, float aZ, int aTeam, float aDirectionX, float aDirectionZ, float anElapsed) override;
  bool SupportThingFeedback(int aWeaponId, int aTeam) override;
  bool SupportThingMarker(int anEventId, int anId, const KC_Vector3f& aPosition, int aTeam, int aLevel, const KC_Vector3f& aDirection, float aTime) override;
  bool SupportThingMarkerStopped(int anEventId) override;
  bool SupportThingHitFeedback(int aWeaponId, int aKind) override;
  bool ResupplyBegin(uint8_t aPlayerSlot, uint16_t aSquadId, const KC_Vector3f& aPosition) override;
  bool Unnamed145(int aValue) override;
  bool ResupplyCanceled(uint8_t aPlayerSlot, uint16_t aSquadId, int aTeam) override;
  bool ResupplyFinished(uint16_t aSquadId) override;
  bool MapSignal(uint8_t aPlayerSlot, const KC_Vector3f& aPosition) override;
  bool SetWeatherEffect(const char* aWeatherName) override;
  bool SetKRBState(int aFirst, int aSecond) override;
  bool ShowMinimapIcon(const char* anIconName, const KC_Vector3f& aPosition, float aFirst, float aSecond,
                       float aThird, float aFourth, float aFifth) override;
  bool SetAllUnitsDisabled(bool aDisableFlag) override;
  bool RefreshRoleUnitTypes() override;
  bool ShowMessageBox(uint32_t aHashedMessageBoxId, int aMsgId, int aUnitId, const KC_Vector3f& aWorldPos, bool aBlinkFlag) override;
  bool HideMessageBox(float aFadeTime) override;
  bool PurgeMessageBoxQueue() override;
  // The combat interface's widget (see SetWidgetStatus below); a flash
  // blinks twice a second.
  bool FlashWidget(const char* aWidgetName, float aTime, uint32_t aColour) override;
  bool Unnamed157() override;
  bool Unnamed158() override;
  bool Unnamed161() override;
  bool UpdateBalanceFactor(float aFactor) override;
  bool AddAIUnitObjective(uint16_t aUnitId, const char* anObjectiveName) override;
  bool CreateCloud(int aType, const KC_Vector3f& aPosition, float aHeading, float aTimeToLive, int aTeam) override;
  bool TeamWins(int aTeam, int aReason) override;
  bool SetScoreAtGameEnd(const SYCO_GameEndScore& aScore) override;
  bool SetExperienceLevel(uint16_t aUnitId, int aLevel) override;
  bool SpawnerAvailable(bool anAvailableFlag) override;
  bool SpawnerDeployed(int aSpawnerSlot, int aTeam, int aPayload, const KC_Vector3f& aPosition, float aTime, int aFlag) override;
  bool RemoveAllSpawners() override;
  bool SpawnerSpawning() override;
  bool SetGameModeData_Int(int anIndex, int aValue) override;
  bool SetUnitPrisoner(int aUnit, bool aPrisonerFlag) override;
  bool StartGameLogic() override;
  bool StartGameTime() override;
  bool Unnamed181() override;
  bool Unnamed182() override;
  bool Unnamed183() override;
  bool Unnamed184() override;
  const char* Unnamed186() override;
  bool CreateUnitRelation(int aKind, uint16_t aFirstUnit, uint16_t aSecondUnit) override;
  bool DestroyUnitRelations_Unit(uint16_t aUnitId) override;
  bool DestroyUnitRelations(int aKind, int aFirstUnit, int aSecondUnit) override;
  bool CreateBuildingRelation(int aKind, uint16_t aUnitId, uint32_t aBuildingId) override;
  bool DestroyBuildingRelations_Unit(uint16_t aUnitId) override;
  bool DestroyBuildingRelations(int aKind, int aUnitId, uint32_t aBuildingId) override;
  bool HostShuttingDown() override;
  bool Unnamed196() override;
  bool Unnamed197() override;
  bool Unnamed198() override;
  bool Unnamed199() override;
  bool Unnamed200() override;
  bool Unnamed201() override;
  bool Unnamed202() override;
  bool Unnamed203() override;
  bool Unnamed204() override;
  bool Unnamed205() override;
  bool Unnamed206() override;
  bool Unnamed207() override;
  bool Unnamed208() override;
  bool Unnamed209() override;
  bool Unnamed210() override;
  bool Unnamed211() override;
  bool Unnamed212() override;
  bool Unnamed213() override;
  bool SpeedTreeStateChange(const SYCO_TreeStateChange& aChange) override;
  bool NukeGroundEffectBeforeJoin(const SYCO_GroundEffect& aCrater) override;
  bool Unnamed216() override;
  bool Unnamed217() override;
  bool CameraSetPositionAndTarget(const KC_Vector3f& aPosition, const KC_Vector3f& aTarget) override;
  bool CameraSplineFromFile(const char* aPath, int aType, float aDuration, float aFieldOfView, const KC_Vector3f& anOffset, const KC_Vector3f& aDirection) override;
  bool SetObjective(uint32_t anObjectiveHashName, int aTotalObjectiveCount, bool aHasNoPosFlag, int anOptionalVisualisationUnitId, const KC_Vector3f& anOptionalVisualisationPos, int anObjectiveState, bool anObjectiveType) override;
  bool UpdateObjective(uint32_t anObjectiveHashName, uint32_t aNewObjectiveHashName, int anObjectiveCounter, bool aHasNoPosFlag, int anOptionalVisualisationUnitId, const KC_Vector3f& anOptionalVisualisationPos, bool anObjectiveType) override;
  int AddSubObjectiveMarker(uint32_t anObjectiveHashName, int anOptionalVisualisationUnitId, const KC_Vector3f& anOptionalVisualisationPos) override;
  bool RemoveSubObjectiveMarker(uint32_t anObjectiveHashName, int anSubObjectiveId, bool anIsUnitPosFlag) override;
  bool ShowTimer(int aTimer, const char* aLocTextIdentifier, float aTime) override;
  bool AddSupportThing(int aWeaponId) override;
  bool RemoveSupportThing(int aWeaponId) override;
  bool RemoveAllSupportThings() override;
  bool Unnamed228() override;
  bool Unnamed229() override;
  bool CreatePathingHull(int aFirst, int aSecond, int aThird, float aValue) override;
  bool SetDestructionCell(int aCellIndex, float aValue) override;
  bool Unnamed233() override;
  bool Unnamed234(uint32_t aFirst, uint32_t aSecond) override;
  bool RemoveAllWarfilters() override;
  bool RequestSent(int aRequestType, int aFromSlot, float anX, float aZ, int aValue) override;
  bool RequestAccepted(int anOrderId, int aTeam) override;
  bool Unnamed245() override;
  bool Unnamed246() override;
  bool Unnamed247() override;
  bool PropagatePCC() override;

  // ---- GUI set-up, sounds and music, camera views and world events ------------------------------
  // (syp_player_gui.cpp, syp_player_sounds.cpp, syp_player_views.cpp)

  // A music or ambience track read from its data node.
  struct TrackDefinition
  {
    KC_String myMusicFile;
    float myFadeTime = 0.0f;
    bool myPlayFlag = false;
    int myNumLoops = 0;
    bool myRevertToSilenceFlag = false;
    // 1 ambience, 2 music, 3 any other.
    int mySoundChannel = 3;
    bool Read(const Zek* aNode);
  };

  // What these reach of the HUD, the presentation layer and the music that
  // this build does not have yet; a null hook is a layer that is not there.
  struct PresentationHooks
  {
    // A game event of the game-events output: its name's hash, the
    // objective's field, the text and the priority.
    void (*myPostGameEvent)(uint32_t anEventId, int aField, const char* aText, int aPriority);
    // A GUI sound by its data name ("myFriendlyFireWarningSound"; unset: the
    // game data's file of that name on the player's GUI audio).
    void (*myPlayGuiSound)(const char* aSoundName);
    // A line of the message log (client messages, talkers' names).
    void (*myAppendLog)(const char* aText);
    // The music: the current track takes a definition; a fade of the current
    // music track; the first multiplayer track; the ambient track (null:
    // fade out over the seconds).
    void (*mySetMusicTrack)(const TrackDefinition& aTrack);
    void (*myFadeOutMusic)(float aSeconds);
    void (*myStartFirstTrack)();
    void (*mySetAmbientTrack)(const TrackDefinition* aTrack, float aFadeSeconds);
    // An overlay stream on channel 0 to 2 was handed to its player: the
    // replay's memory block and its size in bytes.
    void (*myPlayOverlaySound)(int aChannel, const void* someData, uint32_t aSize);
    // The war filter's random draw in [0, 1) for a geiger tick (null: rand).
    float (*myGeigerRandom)();
    // The order palette's button of an order; the reinforcement menu's
    // button of a unit type (unset: the palette's and the menu's own).
    int (*myOrderButtonIndex)(int anOrder);
    int (*myBuyButtonIndex)(const SYCO_UnitType* aUnitType);
  };
  static PresentationHooks ourPresentationHooks;
  // The game's global data (its "myObjectiveGuiInfo"); null until the host
  // sets it.
  static const Zek* ourGlobalData;

  // A one-shot sound played at a position.
  struct PositionedSound
  {
    float myBaseFrequency = 0.0f;
    int mySoundId = 0;
    uint8_t mySpeedShiftFlag = 0;
    uint8_t myDopplerShiftFlag = 0;
  };

  // An explosion spread over the world.
  struct Explosion
  {
    KC_Vector3f myPosition;
    float myRadius = 0.0f;
    float myValue1 = 0.0f;
    float myValue2 = 0.0f;
    float myBlast = 0.0f;
  };

  // A camera flight, advanced once a frame.
  struct CameraGlide
  {
    KC_Vector3f myStartPosition = KC_Vector3f(-1.0f, -1.0f, -1.0f);
    float myStartHeading = -1.0f, myStartPitch = -1.0f;
    KC_Vector3f myEndPosition = KC_Vector3f(-1.0f, -1.0f, -1.0f);
    float myEndHeading = -1.0f, myEndPitch = -1.0f;
    KC_Vector3f myLookAt = KC_Vector3f(-1.0f, -1.0f, -1.0f);
    float myDuration = -1.0f, myElapsed = -1.0f;
    bool myIdleFlag = true;
    bool myCameraFlag = false;
    bool myLookAtFlag = false;

    // Every value -1, no flight.
    void Reset();
    // A flight from one view (position, heading, pitch) to another in
    // aTime seconds; a flight of no time lands on its end at the next step.
    void SetFlight(const KC_Vector3f& aStartPosition, float aStartHeading, float aStartPitch,
                   const KC_Vector3f& anEndPosition, float anEndHeading, float anEndPitch, float aTime,
                   bool aCameraFlag);
    // A flight to anEndPosition that keeps looking at aLookAt.
    void SetLookAtFlight(const KC_Vector3f& aStartPosition, const KC_Vector3f& anEndPosition,
                         const KC_Vector3f& aLookAt, float aTime, bool aCameraFlag);
    // Stretches (above 1) or shortens the flight; where it stands keeps.
    void ScaleTimes(float aFactor);
  };
  // The flight's times scaled (CameraGlide::ScaleTimes); a running flight
  // with more than aSeconds to go ends in aSeconds (the HUD's skip keys).
  void ScaleCameraGlideTimes(float aFactor);
  bool IsCameraGlideRunning() const { return !myCameraGlide.myIdleFlag; }
  void EndCameraGlide(float aSeconds);

  // GUI set-up: the handlers of the pages, in their fixed order, then the
  // start pages. Needs a GUI manager and the HUD controller.
  bool SetUpGuis();
  bool ActivateStartGuis(bool anAsSpectatorFlag);
  // The handler of a page made by SetUpGuis (null when it was not made).
  class KG_Handler* GetGuiHandler(const char* aPageName) const;
  // A screen message to the test hook when one is set, else to the
  // "GameEvents" page's output.
  void PostScreenText(const char* aText, int aType, float aSeconds);
  int GetNumGuiHandlers() const { return myGuiHandlers.Count(); }
  // Deletes the handlers and ends every flash (the widgets get their
  // colour and state back).
  void ReleaseGuis();
  // ---- Chat, votes and team requests (syp_player_talk.cpp) ----
  // The vote handler and the team requests, made with the GUIs (their match
  // hooks unless a test put its own in place), their frame step, and the
  // links of the chat and request pages.
  bool CreateTalk();
  void DestroyTalk();
  // The vote handler's frame step (its keys); false fails the frame.
  bool UpdateTalk();
  class ZAVP_VoteHandler* GetVoteHandler() const { return myVoteHandler; }
  class ZAVP_Request* GetRequests() const { return myRequests; }
  class KG_Handler* MakeTalkPage(const char* aPageName);
  // A notice's click on a request: with the mega map open the request is
  // marked seen (state 3); else the camera moves to its position in 1.5 s.
  // Outside replays a tactical-aid request naming a support weapon starts
  // aiming it. False when there is no such request.
  bool FocusRequest(int aRequestId);
  // The current camera looks at the command point; false without one.
  bool FocusCommandPoint(int aCommandPointId);
  // The current camera moves to look at aPoint from its height and heading
  // in aSeconds; false without a camera.
  bool MoveCameraToPoint(const KC_Vector3f& aPoint, float aSeconds);
  // ---- end of chat, votes and team requests ----
  // ---- Game end, replay and assault round pages (syp_player_endpages.cpp) ----
  // Whether this player makes the page aPageName there (the assault pages
  // only with the client texts), and its handler (null stops the set-up).
  bool IsEndPage(const char* aPageName) const;
  class KG_Handler* MakeEndPage(const char* aPageName);
  // ---- end of game end, replay and assault round pages ----
  void FlashWidget(class KG_Widget* aWidget, float aDuration, uint32_t aColour, float aPeriod);
  bool FlashWidgetAny(const char* aWidgetName, const char* aPageName, float aDuration, uint32_t aColour,
                      float aPeriod);
  bool FlashOrderButton(int anOrder, float aDuration, uint32_t aColour);
  // The mission's full-screen tip of that name hash: false when the tip page
  // refuses it; the page opens unless the profile turned help tips off.
  bool ShowTipText(uint32_t aNameHash);
  bool FlashBuyButton(const SYCO_UnitType* aUnitType, float aDuration, uint32_t aColour);
  // The flashers' step of the frame; the widgets done flashing get their
  // colour and state back.
  void UpdateWidgetFlashes(float anElapsed);
  int GetNumWidgetFlashes() const { return myWidgetFlashes.Count(); }
  float GetWidgetFlashRemaining(const KG_Widget* aWidget) const;
  bool SetWidgetStatus(const char* aWidgetName, const char* aPageName, int aStatus);
  bool StartObjectiveFade(KG_Widget* aWidget);
  // An objective's change as the objectives hand it to the game events: the
  // change kind and the objective kind of PostObjectiveEvent, the name, the
  // objective's field and its two counter values.
  struct ObjectiveEvent
  {
    int myChange = 0;
    int myObjectiveKind = 0;
    KC_String myName;
    int myField = 0;
    int myCounter = 0;
    int myTotal = 0;
  };
  // An objective change: kind 0 completed, 1 canceled, 2 failed, 3 new, 4
  // updated; objective kind 0 primary, 1 secondary, 2 attack, 3 defend.
  void PostObjectiveEvent(int aChange, int anObjectiveKind, const char* aName, int aField, int aCounter,
                          int aTotal);
  void PostObjectiveEvent(const ObjectiveEvent& anEvent);
  // An objective was set: the browser refreshed, the game-events list told.
  bool OnObjectiveSet(uint32_t aKey);
  bool PostClientMessage(const char* aText, bool aUseClientFormatFlag);
  KC_String GetDropShipModel(int aTeam) const;
  // The drop-ship models of a side (0 or 1) by size, smallest first.
  const KC_GrowingArray<KC_String>& GetDropShipModels(int aTeam) const
  {
    return aTeam == 1 ? myTeam2DropShipModels : myTeam1DropShipModels;
  }
  const char* GetDropShipSound() const { return myDropShipSound.GetString(); }
  const char* GetDropShipSpline() const { return myDropShipSpline.GetString(); }
  const char* GetPlayerMarkerModel() const { return myPlayerMarkerModel.GetString(); }
  bool CloseTacticalAidMenu();
  void SetAssaultRoundState(int aState);
  int GetAssaultRoundState() const { return myAssaultRoundState; }
  bool IsDominationBarShown() const { return myDominationBarShownFlag; }

  // Sounds and music.
  bool InitSounds();
  void CreateGeigerSounds();
  void DestroyGeigerSounds();
  bool PlayPositionedSound(const PositionedSound* aRecord, const KC_Vector3f& aPosition);
  void PlayMusicEvent(const Zek* aNode);
  // A replay's overlay stream (channel 0 to 2, the overlay types of
  // SYP_2DAudio) on the channel's own player; false when it cannot play.
  bool PlayOverlaySound(int aChannel, const void* someData, uint32_t aSize);
  const SYP_2DAudio& GetOverlayAudio(int aChannel) const { return myOverlayAudio[aChannel]; }
  // The player of the HUD's own sounds (the friendly-fire warning).
  const SYP_2DAudio& GetGuiAudio() const { return myGuiAudio; }
  void StartAmbientAndMusic();
  void UpdateGeiger();
  // Step 6 of Update: once the connected voice chat knows the own player's
  // voice, the names of the players talking now go to the message log and
  // the screen while the local player watches, or while a vote is open in a
  // running match.
  void UpdateVoiceChatTalkers();
  bool IsVoiceChatOn() const { return myVoiceChatFlag; }
  const KC_GrowingArray<KC_String>& GetVoiceChatTalkers() const { return myTempChatMessages; }
  void FriendlyFireWarning();
  class KS2_Sound* GetGeigerSound() const { return myGeigerSound; }
  KS2_Sound* GetGeigerLoopSound() const { return myGeigerLoopSound; }
  bool IsGeigerLoopOn() const { return myGeigerLoopFlag; }
  static float ourGeigerSpacing;

  // Camera views, flights and world events.
  KC_Vector3f GetCameraPosition() const;
  // (heading, pitch).
  void GetCameraOrientation(float anOut[2]) const;
  int UpdateCameraGlide();
  void RecordCamera();
  void FlyCameraTo(const KC_Vector3f& aTarget, float aTime, bool aScaleByDistanceFlag);
  void FocusOnStartView(float aTime, bool aFlyFlag);
  void SetStartCameraView();
  void JumpToNextUnitGroup();
  void SetUnitGroupManager(class SYP_UnitGroupManager* aManager) { myUnitGroupManager = aManager; }
  SYP_UnitGroupManager* GetUnitGroupManager() const { return myUnitGroupManager; }
  // The deployables of the match (made by Init; null before).
  SYP_DeployableContainer* GetDeployables() const { return myDeployables.get(); }
  bool ApplyExplosion(const Explosion& anExplosion);
  bool FindFreeDropPosition(const SYCO_UnitType* aUnitType, const KC_Vector3f& aCentre, KC_Vector3f& anOut) const;
  const CameraGlide& GetCameraGlide() const { return myCameraGlide; }
  // A drop search gives up past this ring radius.
  static constexpr float MAX_DROP_SEARCH_RADIUS = 200.0f;

  // State of the above.
  struct WidgetFlash
  {
    KG_Widget* myWidget = nullptr;
    float myRemaining = 0.01f;
    float myStartTime = 0.0f;
    float myPeriod = 0.5f;
    uint32_t myFlashColour = 0;
    uint32_t myOwnColour = 0;
    int mySavedState = 0;
    bool myKeepAliveFlag = false;
  };
  KC_GrowingArray<KG_Handler*> myGuiHandlers{48, 8, false};
  KC_GrowingArray<WidgetFlash*> myWidgetFlashes{2, 2, false};
  int myAssaultRoundState = 0;
  bool myDominationBarShownFlag = false;
  KS2_Sound* myGeigerSound = nullptr;
  KS2_Sound* myGeigerLoopSound = nullptr;
  // The overlay streams of a replay, one player per channel.
  SYP_2DAudio myOverlayAudio[NUM_OVERLAY_CHANNELS];
  bool myGeigerLoopFlag = false;
  float myLastGeigerTime = -1.0e9f;
  float myLastFriendlyFireWarningTime = -1.0e9f;
  CameraGlide myCameraGlide;
  SYP_UnitGroupManager* myUnitGroupManager = nullptr;
  // The manager Init makes when none was set, and the deployables with
  // their types.
  std::unique_ptr<SYP_UnitGroupManager> myOwnUnitGroupManager;
  // The selection Init makes from the tangible-UI data when no hook makes one.
  std::unique_ptr<SYP_UnitSelection> myOwnUnitSelection;
  // This player set the process's client mode (a replay being watched).
  bool myClientModeFlag = false;
  std::unique_ptr<ZAVO_DeployableTypeList> myDeployableTypes;
  std::unique_ptr<SYP_DeployableContainer> myDeployables;
  bool myHasLastUnitGroupFlag = false;
  float myLastUnitGroup[2] = {0.0f, 0.0f};
  // ---- end of GUI set-up, sounds and music, camera views and world events ----

private:
  // ---- Players, teams, roles, chat and messages; match flow, reinforcements
  // and objectives (syp_player_matchevents.cpp). Events whose interface slot
  // carries no arguments take them through the overloads here; the slot
  // itself only records that it came. ----
public:
  // What the HUD, the GUIs and the presentation layer are asked by these
  // events (MatchHooks::myRequest), with the value they take.
  enum MatchRequest
  {
    REQUEST_SCREEN,              // the HUD's requested screen := value
    REQUEST_HUD_TEAM,            // the HUD remembers the team (value)
    REQUEST_TEAM_CHOSEN,         // the HUD's team-chosen flag
    REQUEST_ROLE_CHOSEN,         // the HUD's role-chosen flag
    REQUEST_VIEW_MODES,          // both view modes of the combat GUI := value
    REQUEST_TACTICAL_AID_MENU,   // the tactical-aid menu rebuilds
    REQUEST_TACTICAL_AID_TEXTS,  // an active "TacticalAids" GUI re-reads its texts
    REQUEST_TA_POINTS,           // the open tactical-aid point display refreshes
    REQUEST_REINFORCEMENT_MENU,  // the reinforcement menu refreshes (value 1: rebuilds for the role)
    REQUEST_REINFORCEMENT_DISPLAY, // the combat GUI refreshes its reinforcement display
    REQUEST_ROLE_WIDGET,         // the combat GUI refreshes its role widget
    REQUEST_COMMAND_POINT_COLOURS, // the command points refresh their owner colours
    REQUEST_CLOSE_SELECT_TEAM,   // an active "SelectTeam" GUI closes
    REQUEST_OPEN_SELECT_ROLE,    // the role selection opens with the role (value)
    REQUEST_CLOSE_SELECT_ROLE,   // an active "SelectRole" GUI closes
    REQUEST_LEAD_CHECK_BOX,      // the role selection's check box: value bit 0 checked, bit 1 enabled
    REQUEST_COMBAT_SHOW,         // the combat GUI's show flag
    REQUEST_CLOSE_MEGA_MAP,      // the mega map closes
    REQUEST_COMBAT_READY,        // the combat GUI's ready flag := value
    REQUEST_READY_CHECK,         // the HUD's ready-check flag := value
    REQUEST_MATCH_MODE,          // the HUD's match-mode flag
    REQUEST_MATCH_TIMER,         // "MatchMode_Timer" counts from the time
    REQUEST_DROP_COUNTDOWN,      // the combat GUI's drop countdown: value 0 with the total delay, 1 with the lead time
    REQUEST_MINIMAP_FLASH,       // the mini map flashes its two widgets
    REQUEST_TIP,                 // the first-time tip (value)
    REQUEST_LEAVE_DIRECT_FIRE,   // the in-world UI leaves direct-fire mode
    REQUEST_PAUSE_SCREEN,        // the HUD shows (1) or hides (0) its pause screen
    REQUEST_SCREEN_STATE,        // the HUD switches to the screen state (value) and updates
    REQUEST_END_MUSIC,           // the music switches to the end-of-match music
    REQUEST_DOMINATION_BAR,      // the HUD shows (1) or hides (0) its domination bar
    REQUEST_DEACTIVATE_GUIS,     // every GUI is deactivated
    REQUEST_REINFORCEMENTS_GUI,  // "Reinforcements_Menu" is activated (1) or deactivated (0)
    REQUEST_NEW_ARRIVALS,        // the selection's new arrivals are replaced (value: squads, time unused)
    REQUEST_TIP_TIMERS,          // the first-time tips' timers from the step (value: the tip)
  };
  // The voices of the general feedback these events play.
  enum MatchVoice
  {
    VOICE_SPAWNER_READY,
    VOICE_SPAWNER_DEPLOYING,
    VOICE_SPAWNER_SPAWNING,
  };
  // One incoming-drop effect: a unit type's own drop or the drop ship.
  struct DropEffect
  {
    int myPlayerSlot;
    const char* myModel;
    KC_Vector3f myPosition;
    float myTime;
    KC_Vector3f myDirection;
    const char* mySound;
    const char* mySpline;
    float myLeadTime;
    bool myShipFlag;
  };
  // The record a player enters the game with.
  struct PresetTeam
  {
    uint32_t myProfileId;
    int myTeam;
  };
  struct MatchHooks
  {
    void (*myRequest)(int aRequest, int aValue, float aTime);
    // A line for the game-chat list.
    void (*myAddChatLine)(const char* aText);
    // The vote handler (null: the vote events answer false).
    bool (*myMakeVote)(uint8_t aSlot, int aVote, float aFloat, int anInt, unsigned aUInt, const char* aText);
    bool (*myEndVote)(int aVote, float aFloat, int anInt, unsigned aUInt, const char* aText, bool aResultFlag);
    bool (*myCountVote)(uint8_t aSlot, bool aYesFlag);
    // The system-message GUI's popup and the player's client messages.
    void (*myShowSystemPopup)(const char* aText, int anError);
    void (*myPostClientMessage)(const char* aText, bool anAppendFlag);
    // The message-box GUI.
    bool (*myShowMessageBox)(const Zek* aBox, int aMsgId, int aUnitId, const KC_Vector3f& aPosition, bool aBlinkFlag);
    void (*myHideMessageBox)(float aFadeTime);
    void (*myPurgeMessageBoxQueue)();
    // The client script module (null: there is none).
    bool (*myRunScriptCommand)(const char* aCommand, char* anOutput, int anOutputSize);
    // The administrator console commands, on or off.
    void (*mySetAdminCommands)(bool anOnFlag);
    // The combat GUI (null: there is none).
    bool (*mySetCoreSystemState)(int aSystem, int aState);
    bool (*mySetWidgetStatus)(const char* aName, int aStatus);
    void (*myGameEndScore)(const SYCO_GameEndScore& aScore);
    // The deployment zones: rebuilt for a team index; a zone added (0),
    // removed (1), added to (2) or removed from (3) a team index: false when
    // the zone is not there.
    bool (*myRebuildDeploymentZones)(int aTeamIndex);
    bool (*myDeploymentZone)(int anOperation, const char* aName, int aTeamIndex);
    // The effect container's drop-zone markers and incoming drops (slot 255:
    // every slot).
    void (*myPlaceDropZoneMarker)(uint8_t aSlot, const char* aModel);
    void (*myRemoveDropZoneMarker)(uint8_t aSlot);
    void (*myRemoveIncomingDrops)(uint8_t aSlot);
    void (*myAddDropEffect)(const DropEffect& anEffect);
    // A free landing spot for a unit type near the point (false: none).
    bool (*myFindFreeDropPosition)(const SYCO_UnitType& aType, KC_Vector3f& aPoint,
                                   const KC_GrowingArray<KC_Vector3f>& someUsedPoints);
    void (*myPlayVoice)(int aVoice);
    void (*myFriendlyFireWarning)();
    // Data texts: a support weapon's member by the weapon's index (null:
    // no such weapon), a role's name and its drop-zone marker model.
    const char* (*mySupportWeaponText)(int aWeaponIndex, const char* aMember);
    const char* (*myRoleName)(int aRoleId);
    const char* (*myRoleMarkerModel)(int aRoleId);
    // The mission's localised text of an identifier (null or empty: none).
    const char* (*myLocalisedText)(const char* anIdentifier);
    // The game mode (null: there is none).
    bool (*myGameModeData)(int aType, int anInt, float aFloat, bool aFloatFlag);
    bool (*myGameModeStart)(bool aClockFlag);
    void (*myGameModeRounds)(const float* aFirst, int aFirstCount, const float* aSecond, int aSecondCount);
    bool (*myRequestStartingUnits)(SYP_Player& aPlayer);
    // The game's faded start of the match (the combat GUI shows at once).
    bool (*myFadedStart)();
    // Objectives, their timer and the game-events list. The four objective
    // calls, when set, answer in place of the player's own objectives.
    bool (*mySetObjective)(uint32_t aHash, int aCount, bool aNoPosFlag, int aUnitId, const KC_Vector3f& aPosition,
                           int aState, bool aType);
    bool (*myUpdateObjective)(uint32_t aHash, uint32_t aNewHash, int aCounter, bool aNoPosFlag, int aUnitId,
                              const KC_Vector3f& aPosition, bool aType);
    int (*myAddSubObjectiveMarker)(uint32_t aHash, int aUnitId, const KC_Vector3f& aPosition);
    bool (*myRemoveSubObjectiveMarker)(uint32_t aHash, int anId, bool anIsUnitPosFlag);
    // The objectives' pending event, handed over once (false: none).
    bool (*myTakeObjectiveEvent)(ObjectiveEvent& anOut);
    // The objective browser refreshed while it is shown; the game-events
    // list told that an objective was set (its answer).
    void (*myRefreshObjectiveBrowser)();
    bool (*myGameEventsObjectiveSet)(uint32_t aKey);
    void (*myReplaceGameEvent)(uint32_t anOldHash, uint32_t aNewHash);
    bool (*myShowTimer)(int aTimer, const char* aText, float aTime);
    bool (*myAddScriptEvent)(const char* aName, int anInstance);
    bool (*myAddRequest)(int aType, int aFromSlot, float anX, float aZ, int aValue);
    bool (*myAcceptRequest)(int anId, int aPlayer);
    // The mini map while it is active (null: not active).
    bool (*myAddMiniMapIcon)(const char* anIcon, float anX, float aZ, float aSize, float anAlpha, float aValue,
                             float aTime, int anId);
    // The 3D layer's pause mode: -1 none, 0 off, 1 on, 2 on and asked to end.
    int (*myPauseMode)();
    // Freezing (true) or thawing (false) the world's projectiles, temporary
    // decals and war-filter areas; the tactical-aid cool-downs move by the time.
    void (*myFreezeWorld)(bool aFreezeFlag);
    void (*myDelayTacticalAids)(float aSeconds);
  };
  static MatchHooks ourMatchHooks;
  // The match settings these events follow.
  struct MatchOptions
  {
    bool myRoleSelectionFlag = false;
    bool myPresetTeamsFlag = false;
    // A team lead chooses the team's roles; the game mode's flag keeps the
    // lead's check box locked.
    bool myTeamLeadSelectionFlag = false;
    bool myGameModeLockFlag = false;
  };
  void SetMatchOptions(const MatchOptions& someOptions) { myMatchOptions = someOptions; }
  int GetBotMode() const { return myBotMode; }

  bool PlayerJoinedTeam(uint8_t aSlot, int aTeam, int aNumRemainingChanges) override;
  bool SpectatorJoinedTeam(uint8_t aSlot, int aTeam, int aSpectatorLos) override;
  bool MakeVote(uint8_t aSlot, int aVote, float aFloat, int anInt, unsigned aUInt, const char* aText) override;
  bool VoteEnded(int aVote, float aFloat, int anInt, unsigned aUInt, const char* aText, bool aResultFlag) override;
  bool Vote(uint8_t aSlot, bool aYesFlag) override;
  bool PlayerEntersGame(uint8_t aSlot, const EnteringPlayer& aRecord) override;
  bool PlayerReceiveChatPrivate(uint8_t aSlot, const wchar_t* aMessage) override;
  bool PlayerChooseRole(float aTimeToGameStart);
  bool SetTeamLeadSlot(uint8_t aSlot, bool anOnFlag);
  bool AllowJoinTeamScreenWithStayOnTeam(bool aForceFlag);
  bool ShowSystemMessage(int anError, int anArgument, bool aPopupFlag, const wchar_t* aText) override;
  bool ShowPlayerGiveTANotification(uint8_t aFromSlot, uint8_t aToSlot, int aNumTA) override;
  // Runs script text of the host in the client script: only in a
  // single-player game on this machine.
  bool RunScriptCommand(const char* aCommand, char* anOutput, int anOutputSize) override;
  void ShutdownImminentWarning(int aNumSeconds) override;
  void SetCoreSystemState(int aSystem, int aState) override;
  bool RefreshRoleGuis();
  bool SetPlayerLANName(uint8_t aSlot, const KC_LocChar* aName) override;
  bool PropagatePCC(uint32_t anId, uint32_t aSeqNum, uint8_t aType, const char* anUrl);
  bool BotModeChanged(int aNewMode) override;
  bool SetServerAdmin(uint8_t aSlot, bool aYesFlag);
  bool Unnamed254(int aSlot, int aYesFlag) override;
  bool Unnamed62(int aSlot, int anOnFlag) override;
  void SetPresetTeamInfo(const PresetTeam someEntries[MAX_PLAYERS]);
  bool MatchStarting(float anElapsedTime) override;
  bool SetRoundInfo(const float* aFirst, int aFirstCount, const float* aSecond, int aSecondCount) override;
  bool SpawnerSetPayload(int aSpawner);
  bool SpawnerCantSetPayload(int aSpawner);
  bool SetWidgetStatus(const char* aName, int aStatus) override;
  bool UpdateTickSpeed(int aTickSpeed) override;
  bool SetScore(uint8_t aSlot, int aScore) override;
  bool SpawnerDeployed(uint8_t aSlot, int aTeam, const KC_Vector3f& aPosition, const uint32_t* somePayload,
                       int aCount, float aTimeToDeployment, bool aNoDropShipFlag);
  bool SpawnerSetPosition(uint8_t aSlot, const KC_Vector3f& aPosition) override;
  bool SpawnerSpawningDone(const int* someUnitIds, int aCount) override;
  bool SetGameModeData_Float(int aType, float aValue) override;
  bool AddDeploymentZone(const char* aZoneName) override;
  bool RemoveDeploymentZone(const char* aZoneName) override;
  bool AddDeploymentZoneToTeam(const char* aZoneName, int aTeam) override;
  bool RemoveDeploymentZoneFromTeam(const char* aZoneName, int aTeam) override;
  bool SetPauseState(bool aState) override;
  const char* GetEnabledStatusText() const;
  int WriteDebugOutput();
  bool AddMiniMapIcon(const char* anIcon, const KC_Vector3f& aPosition, float aSize, float anAlpha, float aValue,
                      float aTime, int anId);
  void EnableSpawner(int anOnFlag) override;
  bool AddScriptEvent(const char* aName, int anInstance) override;
  bool SetTimeFrozen(bool aFlag);
  // The drop-ship data: cargo spaces, the model lists of the two sides, the
  // spline, sound and delays.
  void SetDropShipData(const int someCargoSpaces[3], const char* const* someTeam1Models, int aTeam1Count,
                       const char* const* someTeam2Models, int aTeam2Count, const char* aSpline,
                       const char* aSound, float aDelayBeforeSpawn, float aDelayAfterSpawn);
  void SetPlayerMarkerModel(const char* aModel) { myPlayerMarkerModel = aModel ? aModel : ""; }
  void SetChatPrefixes(const char* aTeamPrefix, const char* anAllPrefix)
  {
    myChatToTeamPrefix = aTeamPrefix ? aTeamPrefix : "";
    myChatToAllPrefix = anAllPrefix ? anAllPrefix : "";
  }
  void SetShowTeamScreenOnce(bool aFlag) { myShowTeamScreenOnceFlag = aFlag; }
  int GetWinType() const { return myWinType; }
  int GetLastScore() const { return myLastScore; }
  bool IsTimeFrozen() const { return myTimeFrozenFlag; }
  float GetIncomingDropTime(int aSlot) const;
  int GetNumIncomingDropTypes(int aSlot) const;
  // The unit type at anIndex of the slot's incoming drop; null out of range.
  const SYCO_UnitType* GetIncomingDropType(int aSlot, int anIndex) const;
  int GetRemainingTeamChanges(int aSlot) const;
  int GetSpectatorLos(int aSlot) const;
  bool IsServerAdmin(int aSlot) const;
  int GetTeamLeadSlot(int aTeamIndex) const;
  const PresetTeam& GetPresetTeam(int aSlot) const { return myPresetTeams[aSlot & (MAX_PLAYERS - 1)]; }

private:
  // The local slot, or -1 without an own record.
  int LocalSlot() const;
  int TeamIndex(int aFaction) const;
  // The slot's record for a slot of a player (below 16); refuses, with a
  // message naming the event, any other slot.
  SYCO_PlayerInfo* SlotRecord(int aSlot, const char* anEvent) const;
  // The layers these events reach when their match hooks are unset: the role
  // manager's drop-zone marker of a role; whether the match started faded;
  // the objectives' event of their last change; a deployment zone added
  // (0), removed (1), added to (2) or removed from (3) a team index on the
  // common zone manager (false: no such zone or team).
  KC_String RoleMarkerModel(int aRole) const;
  bool IsFadedStart() const;
  bool TakeObjectiveEvent(ObjectiveEvent& anOut);
  bool DeploymentZone(int anOperation, const char* aZoneName, int aTeamIndex);
  void PostText(const char* aText, int aType);
  void ChatAndScreen(const char* aText, int aType);
  void Ask(int aRequest, int aValue = 0, float aTime = 0.0f);
  // A client text by its dotted path with its placeholders filled in order
  // from someValues (missing values give empty text); the text of the data
  // is never used as a format.
  KC_String ClientText(const char* aPath, const char* const* someValues, int aCount) const;

  int myRemainingTeamChanges[MAX_PLAYERS] = {};
  int mySpectatorLos[MAX_PLAYERS] = {};
  bool myAdminFlags[MAX_PLAYERS] = {};
  int myTeamLeadSlots[2] = {-1, -1};
  PresetTeam myPresetTeams[MAX_PLAYERS] = {};
  bool myShowTeamScreenOnceFlag = false;
  bool myEnabledFlag = true;
  KC_String myDropShipSpline;
  KC_String myDropShipSound;
  KC_String myChatToTeamPrefix;
  KC_String myChatToAllPrefix;
  int myWinType = 0;
  int myLastScore = 0;
  bool myTimeFrozenFlag = false;
  float myTimeFrozenSince = -1.0f;
  MatchOptions myMatchOptions;
  int myBotMode = 0;
  // ---- end of the match events' block ----

  // A reinforcement drop on its way for one player slot.
  struct IncomingDrop
  {
    float myDropTime = -1.0f;
    KC_GrowingArray<const SYCO_UnitType*> myUnitTypes;
  };

  bool Fail(const char* aText);
  // Hands an event's text to ourHooks.myRecordEvent and gives the replay
  // recorder that writes the event, or null while none records.
  SYP_DemoRecorder* Record(const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
  bool GenericUnitFeedback(int aUnitId, bool aPositiveFlag);
  void PlayErrorVoice(int aUnitId);
  bool IsLocal(const SYP_Unit& aUnit) const;
  SYP_Unit* FindUnit(int anId) const;
  static void Progress(float aPercent);
  void RegisterTimeCommands();
  void RegisterInitCommands();
  void ReadLandscapeSuffix();
  void ReadDropShipData();
  // Steps 12 to 16 of Init on the 3D layer: the map set-up record, the world,
  // the environment, the forests and grass, the drop-ship models.
  bool CreateVisualWorld();
  void ConnectionWatchdog();

  SYP_UnitRelation myUnitRelations;
  SYP_BuildingRelation myBuildingRelations;
  bool myHideWorldFlag = true;
  bool mySpawnerAvailableFlag = false;
  bool mySpawnerEnabledFlag = true;
  SYP_Physics* myPhysics = nullptr;
  SYP_SquadContainer mySquads;
  bool myInputEnabledFlag = true;
  SYCO_UnitTypeSet* myUnitTypes;
  KG_Manager* myGuiManager;
  SYP_Cursor* myCursor;
  const Zek* myClientTexts;
  // Chat, votes and team requests (syp_player_talk.cpp).
  struct TalkLinks;
  TalkLinks* myTalkLinks = nullptr;
  class ZAVP_VoteHandler* myVoteHandler = nullptr;
  class ZAVP_Request* myRequests = nullptr;
  void* myDebugTool;
  void* myUIHandlerValue;
  // The HUD controller (owned); made, stepped and deleted by SYP_PlayerHud.
  SYP_UIHandler* myUIHandler = nullptr;
  friend class SYP_PlayerHud;
  // Every game object of the world (units, buildings, props) for the
  // shots' and the queries' grid; the units and buildings enter it.
  ZAVP_GameObjectContainer myGameObjects;
  SYP_EffectContainer myEffects;
  SYP_UnitContainer myUnits;
  SYP_CameraManager* myCamera = nullptr;
  bool myCreatorFlag;
  SYP_BuildingContainer myBuildingContainer;
  SYP_Objectives myObjectives;
  ZAVP_SpecMeshContainer* myRoads = nullptr;
  ZAVO_PropTypeSet* myPropTypes = nullptr;
  ZAVP_PropContainer* myProps = nullptr;
  ZAVP_FenceContainer* myFences = nullptr;
  // The fortification points; their models come from the effects. The
  // perimeter points tell them when they go: they outlive the command points.
  ZAVP_CNMH_Container myFortifications{&myEffects};
  // The command points' capture and loss sounds play on their own player.
  SYP_2DAudio myCommandPointAudio;
  SYP_2DAudio myGuiAudio;
  // The match's cloud types in the order the game numbers them (its support
  // weapons', then its unit types'), made at the first cloud.
  SYCO_CloudTypeSet* myCloudTypes = nullptr;
  ZAVP_CommandPointContainer myCommandPointContainer{&myCommandPointAudio};
  int myExitFlag = EXIT_NONE;
  float myConnectionLostTime = -1.0f;
  float myNextConnectionLostMessageTime = -1.0f;
  bool myPausedFlag = false;
  KC_String myDefaultGuiSkinTexture;
  const Zek* myPlayerData = nullptr;
  bool myIsMultiplayerFlag = true;
  bool myFirstUpdateFlag = true;
  bool myGameEndHandledFlag = false;
  bool myHostFlag = false;
  SYCO_ControllerOptions* myControllerOptions;
  SYCO_GameOptions* myGameOptions;
  IncomingDrop myIncomingDrops[MAX_PLAYERS];
  KC_GrowingArray<KC_String> myTeam1DropShipModels;
  KC_GrowingArray<KC_String> myTeam2DropShipModels;
  KC_String myPlayerMarkerModel;
  KC_String myLandscapeSuffix;
  int myCargoSpace[3] = {0, 0, 0};
  float myDropShipDelayAfterSpawn = 0.0f;
  float myDropShipDelayBeforeSpawn = 0.0f;
  float myDropShipTotalDelay = 0.0f;
  float myFovChangeSpeed = 15.0f;
  float myTimeBetweenUnitFrames = 0.0f;
  bool myIsReplayFlag;
  bool myMoodBlendFlag = false;
  // The voice chat has found the own player's voice (for good), and the
  // names of this frame's talkers.
  bool myVoiceChatFlag = false;
  KC_GrowingArray<KC_String> myTempChatMessages{32, 16};
  // The client script's camera sweep runs.
  bool myCameraSweepFlag = false;
  float myElapsedTimeOnMap = 0.0f;
  float myGlobalDestructionMultiplier = 1.0f;
  float myPendingLeaveTime = 0.0f;
  bool myDevFlag = false;
  KC_String myReplayName;
  KC_GrowingArray<float> myBenchmarkFrameTimes;
  double myBenchmarkLastTime = -1.0;
  float myBenchmarkTotalTime = 0.0f;
  bool myBenchmarkFlag = false;
  bool myBenchmarkShownFlag = false;
  bool myDemoRecorderFlag = false;
  // The recorder, world and environment this player made itself (no hook).
  bool myOwnDemoRecorderFlag = false;
  bool myOwnWorldFlag = false;
  bool myLosCheatFlag = false;
  bool myDebugDrawFlag = false;
  float myLastUnitLostTime = -1.0e9f;
  KC_Vector3f myLastEventPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
  bool myTimeCommandsFlag = false;
  bool myInitCommandsFlag = false;

  // ---- Support weapons, projectiles, world effects, command points,
  // fortifications, buildings and relations (syp_player_worldevents.cpp) ----
public:
  enum
  {
    // What the tactical-aid menu is asked (ourHooks.myTacticalAid).
    TACTICAL_USED = 0,
    TACTICAL_READY = 1,
    TACTICAL_NOT_USED = 2,
    TACTICAL_TIMER = 3,
    TACTICAL_ADD = 4,
    TACTICAL_REMOVE = 5,
    TACTICAL_REMOVE_ALL = 6,
    // The new honors handed over (the value); the menu closing.
    TACTICAL_HONORS = 7,
    TACTICAL_CLOSE = 8,
    // A squad's resupply marker (ourHooks.myResupplyMarker).
    RESUPPLY_SHOW = 0,
    RESUPPLY_FADE_OUT = 1,
    RESUPPLY_REMOVE = 2,
    // The colours of a mini-map marker (ourHooks.myAddMiniMapMarker).
    COLOUR_NEUTRAL = 0,
    COLOUR_OWN = 1,
    COLOUR_ENEMY = 2,
    // What the fortification-point container is asked (ourHooks.myFortification).
    FORTIFICATION_TIMER = 0,
    FORTIFICATION_ARRIVAL = 1,
    FORTIFICATION_DELIVERY = 2,
    FORTIFICATION_ABORT = 3,
    FORTIFICATION_PERCENTAGE = 4,
    FORTIFICATION_SET_OWNER = 5,
    // The mission's records (ourHooks.myFindMissionRecord).
    MISSION_INSTANCE = 0,
    MISSION_COMMAND_POINT = 1,
    MISSION_WEATHER = 2,
    // The destruction grid over the world square, cells a side.
    DESTRUCTION_CELLS = 4,
  };
  // The cloud type of the game's id, or null (none of that id, or no unit
  // types to find it in).
  const SYCO_CloudType* FindCloudType(int aType);
  // The HUD's quiet mode (ourHooks.myIsHudQuiet, else the HUD's hide flag,
  // which also keeps the units from blinking): no owner feedback.
  bool IsHudQuiet() const;
  // The visual configuration's colour of a mini-map marker (COLOUR_*).
  static uint32_t GetMarkerColour(int aColour);
  // A capture area of a command point, known by its own name id.
  struct PerimeterPoint
  {
    int myName;
    int myParent;
    KC_Vector3f myPosition;
    float myRadius;
    int myTeam;
    int myOwner;
    uint32_t myType;
    uint32_t myMegaMapType;
    KC_Vector3f myDirection;
    int myZoneId;
    int myZoneLevel;
  };
  // A command point and its perimeter points, in the order they came.
  struct CommandPoint
  {
    CommandPoint();
    ~CommandPoint();
    CommandPoint(const CommandPoint&) = delete;
    CommandPoint& operator=(const CommandPoint&) = delete;
    int myName;
    uint32_t myDefinition;
    KC_Vector3f myPosition;
    int myTeam;
    int myOwner;
    bool myCapturableFlag;
    bool myActiveFlag;
    uint32_t myType;
    int myCaptureOrder;
    float myUpdateValue;
    KC_String myTexts[4];
    uint32_t mySounds[12];
    KC_GrowingArray<PerimeterPoint*> myPerimeterPoints;
  };

  bool SetSupportThingTimer(int aWeaponId, float aTime) override;
  bool NavMeshCut(const ZAVO_Hull& aHull, int aPathType) override;
  bool NavMeshAdd(const ZAVO_Hull& aHull, int aPathType) override;
  void FadeInGame(float aTime) override;
  // The named state on the visual model of the first prop (first list, then
  // second) or building of that name; false when none has the name.
  bool SetObjectRepState(const char* aName, const char* aStateName);
  CommandPoint* GetCommandPoint(int aName) const;
  PerimeterPoint* GetPerimeterPoint(int aName) const;
  int GetNumCommandPoints() const { return myWorldEvents.myCommandPoints.Count(); }
  // The first active command point whose pick radius (10) or one of whose
  // capture areas holds the ground point (x and z), null when none does.
  const CommandPoint* FindCommandPointContaining(const KC_Vector3f& aPosition) const;
  // The same test on the current player's command points, for the orders of
  // its selection.
  static bool IsAtCommandPoint(const KC_Vector3f& aPosition);
  // The active command points that a team holds.
  int CountCommandPointsOfTeam(int aTeam) const;
  // Once a frame from the HUD: the value to every command point.
  void UpdateCommandPoints(float aValue);
  // The client command points follow the events' records: a new command
  // point with its data, a new perimeter point; the match they see.
  void AddClientCommandPoint(const CommandPoint& aPoint, const Zek& aDefinition, const Zek& anInstance);
  // The point's client side with its five mini-map markers (any may be
  // null: no mini map).
  void AddClientPerimeterPoint(const PerimeterPoint& aPoint, SYP_MapMarker* const (&someMarkers)[5]);
  void InitFortifications();
  void UpdateCommandPointMatch();
  // The destruction value the cell was given (0 outside the grid).
  float GetDestructionCell(int anIndex) const;
  // The mean destruction level of the grid's cells (as of its last update).
  float GetGlobalDestruction() const;
  const ZAVO_DestructionGrid& GetDestructionMap() const { return myDestructionMap; }
  SYP_SoundSourceContainer* GetSoundSources() const { return mySoundSources; }
  // With the mood blend on: the mood manager's frame and blend value follow
  // the global destruction (times the mission's multiplier, four times
  // over, at most 1).
  void UpdateMoodBlend();
  // Each overlay channel plays at the current time scale.
  void UpdateOverlaySpeeds();
  // Something else holds the keys the camera would take this frame: an
  // online-service page, a camera report's comment, the objective view.
  bool IsCameraInputHeld() const;
  // The line-of-sight set (a bit per unit id) of the local player's team
  // record, as the last UpdateLOS left it; null without the record.
  const class KC_BitVector* GetOwnTeamLosSet() const;
  // The weather's factors on view and weapon ranges (1 without weather).
  float GetViewRangeFactor() const { return myViewRangeFactor; }
  float GetWeaponRangeFactor() const { return myWeaponRangeFactor; }
  int GetNumSupportMarkers() const { return myWorldEvents.mySupportMarkers.Count(); }
  // Ends the marker smoke whose time is up.
  void UpdateSupportMarkers();
  // A marker model shown until its end time (a positive game time); the
  // player owns and deletes it then, or at teardown. False (and the model
  // deleted) without a model.
  bool AddTimedRep(SY3D_Rep* aRep, float anEndTime);
  int GetNumTimedReps() const { return myTimedReps.Count(); }
  // The explosions of the last 10 s of game time: where, how wide, until when.
  struct ExplosionMark
  {
    KC_Vector3f myPosition;
    float myRadius;
    float myEndTime;
  };
  const KC_GrowingArray<ExplosionMark>& GetExplosionMarks() const { return myExplosionMarks; }
  // Every building's position in the destruction map (a mark of no damage:
  // its cell tells its observers again at the next update).
  void MarkBuildingsInDestructionMap();
  float GetGlobalDestructionMultiplier() const { return myGlobalDestructionMultiplier; }
  // The game mode's seconds left on the match clock (the hook's when set;
  // 0 without a running clock) and the game mode as the music sees it
  // (false without a client game mode).
  float GetMatchSecondsLeft() const;
  bool GetMusicGameMode(int& aTypeOut, int& aStateOut, int& aTeamIndexOut) const;

private:
  struct TimedRep
  {
    SY3D_Rep* myRep;
    float myEndTime;
  };
  void UpdateTimedReps();
  void DeleteTimedReps();
  void UpdateExplosionMarks();
  // Per frame: the console's queued input action fired as a key press.
  void FireQueuedConsoleAction();
  // Per frame: with "lowperf", the O key switches the main camera's
  // low-performance look; then the front end's viewport step.
  void StepFrontEnd();
  KC_GrowingArray<TimedRep> myTimedReps{4, 4};
  KC_GrowingArray<ExplosionMark> myExplosionMarks{50, 50};
  // A support weapon's marker smoke, by the event that placed it.
  struct SupportMarker
  {
    int myEffect;
    int myEventId;
    float myEndTime;
  };
  struct WorldEventLists
  {
    ~WorldEventLists();
    KC_GrowingArray<CommandPoint*> myCommandPoints{8, 8};
    KC_GrowingArray<SupportMarker> mySupportMarkers{8, 8};
  };
  bool CreateSupportProjectile(const char* anEvent, int aKind, uint32_t aProjectileId, uint32_t aSupportThing,
                               const KC_Vector3f& aPosition, const KC_Vector3f& aVector, float aTrackFactor,
                               const KC_Vector3f& aTarget, int aTargetUnit, int aLevel);
  bool IsLocalTeam(int aTeam) const;
  static const Zek* FindMissionRecord(int aKind, const char* aName, uint32_t aNameHash);
  WorldEventLists myWorldEvents;
  // How destroyed the world square is, 4 x 4 cells: the server's cell
  // values and the explosions seen here; the ambient sound sources follow it.
  ZAVO_DestructionGrid myDestructionMap{-270.0f, -270.0f, 1806.0f, 1806.0f, DESTRUCTION_CELLS};
  // The map's ambient sound sources, made at sound start-up.
  SYP_SoundSourceContainer* mySoundSources = nullptr;
  class KC_BitVector* FindOwnTeamLosSet() const;
  float myViewRangeFactor = 1.0f;
  float myWeaponRangeFactor = 1.0f;

public:
  // The world's cover positions (from the map's cover file), the grid of
  // combat and air-defence areas over the world square, and the unit
  // animation tables of the game data.
  const ZAVP_CoverPositionGrid& GetCoverGrids() const { return myCoverGrids; }
  ZAVP_CoverPositionGrid& GetCoverGrids() { return myCoverGrids; }
  const ZAVP_CombatGrid& GetUnitGrid() const { return myUnitGrid; }
  const ZAVP_AnimationManager& GetAnimationManager() const { return myAnimationManager; }

private:
  // Init's steps of the cover grids and of the animation tables.
  void LoadCoverGrids();
  bool InitAnimationTables();
  ZAVP_CoverPositionGrid myCoverGrids;
  ZAVP_CombatGrid myUnitGrid{KC_Vector2f(-270.0f, -270.0f), KC_Vector2f(1806.0f, 1806.0f), 45};
  ZAVP_AnimationManager myAnimationManager;

  // ---- Honors, action points, saved unit states and shooters (syp_player_unitstate.cpp) ----
public:
  bool ChangeHonors(float aDelta) override;
  bool SetMaxAP(int aMax) override;
  bool SaveClientStateForUnit(int aUnitId) override;
  bool RestoreClientStateForUnit(int anOldUnitId, int aNewUnitId) override;
  bool SetShooterNumRounds(int aUnitId, int aShooterIndex, int aNumRounds) override;
  bool SetShooterAmmoType(int aUnitId, int aShooterIndex, int anAmmoName) override;
  int GetNumSavedUnitStates() const { return mySavedUnitStates.Count(); }
  // Init's precache pass (syp_player_precache.cpp): the weathers' models,
  // every unit type of the match's sides into the 3D world, the support
  // weapons, the script models, then the water splash and the cinematic;
  // false at the first part that fails. Without a 3D world no model is
  // loaded.
  bool PrecacheObjects();
  bool PrecacheUnitTypes();
  static bool PrecacheUnitType(const SYCO_UnitType& aType);
  // In single player: the models of the mission's list of script models
  // (a mission without the list fails).
  static bool PrecacheScriptModels(const SYCO_MissionInfo* aMission);
  // The models of every weather entry of the list (fog border, clouds,
  // camera effect, world spawn; each only when named): false at the first
  // that does not load. Nothing to do without a 3D world or a list.
  static bool PrecacheCloudTypes(const Zek* someWeathers);
  // The support weapons of the match's sides (and the neutral ones): the
  // models of their support animation, smoke marker and ground marker and
  // their projectile's model. A model that does not load is only logged:
  // true.
  static bool PrecacheSupportWeapons();
  static void PrecacheSupportWeapon(const class SYCO_SupportThing& aWeapon);
  // In single player: the mission's cinematic movie is loaded ahead by the
  // cinematics' movie player (made for this player when there is none
  // yet). False when nothing was handed on.
  bool PreloadCinematic(const char* aMovieFile);
  // The faction is one of the match's two sides.
  static bool IsTeamInGame(int aTeam);
  // The model's state whose tag (as it stands or in lower case) has the
  // name hash; false when the model has none (syp_player_modelstate.cpp).
  static bool SetRepStateByHash(SY3D_Rep& aModel, uint32_t aStateHash);
  // The tactical-aid menu's count of the aids it offers; the combat GUI's
  // tactical-aid widget that flashes when the count grows (null: no combat
  // GUI) and its notification sound (false: none).
  struct UnitStateHooks
  {
    int (*myTacticalAidCount)();
    class KG_Widget* (*myCombatGuiAidWidget)();
    bool (*myPlayCombatGuiNotification)();
    // The in-world UI leaving direct control (its flag cleared).
    void (*myResetDirectControl)();
  };
  static UnitStateHooks ourUnitStateHooks;

private:
  // A unit's client state kept over its replacement: the model state of
  // its visual representation, its health and its fire behaviour.
  struct SavedUnitState
  {
    uint16_t myUnitId;
    int myModelState;
    int myHealth;
    int myFireBehaviour;
  };
  KC_GrowingArray<SavedUnitState> mySavedUnitStates{2, 2};
};
