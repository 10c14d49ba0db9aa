// The player's voices and music: the voice channel, the local player's unit
// voices (which the units reach through SYP_UnitServices), the HQ voice and
// the music and ambience tracks. The player's sound hooks that the layers
// above leave empty are answered by these: the unit-lost and error voices,
// the support weapons' lines, the enemy nuke warning and the music events.
#include "syp_player.h"

#include "kc_debug.h"
#include "ks2_engine.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "syco_persistencemanager.h"
#include "syco_playerinfo.h"
#include "syco_supportthing.h"
#include "syp_cameramanager.h"
#include "syp_clientlayer.h"
#include "syp_debugmenu.h"
#include "syp_generalfeedback.h"
#include "syp_physics.h"
#include "syp_soundtrack.h"
#include "syp_unit.h"
#include "syp_unitfeedback.h"
#include "syp_unitselection.h"
#include "syp_unitservices.h"
#include "zavo_teams.h"
#include "zavp_gamemode.h"
#include "zavp_scriptcamera.h"
#include "zavp_unitfeedbackmanager.h"
#include "zek.h"

#include <cstring>

// Builds the player's voices and music in CreateFeedback(), steps them in UpdateFeedback() and
// takes them down in DestroyFeedback(). Two small adapter classes let the unit voices and the HQ
// voice ask about the player's units, camera and match. The free functions further down answer
// static hooks; most of those calls carry no player, so they reach the voices through
// ourVoicePlayer. myDefaultHookMask notes which hooks this player filled, so that teardown empties
// those and leaves answers put in by others.
const Zek* SYP_Player::ourUnitFeedbackData = nullptr;
// When set, this record replaces the map's own "myMissionStats.mySoundTrack" as the source of the
// match music.
const Zek* SYP_Player::ourMatchMusicData = nullptr;
float (*SYP_Player::ourMatchSecondsLeftHook)() = nullptr;

// The result is the game length minus the match time, held at zero: a length of 1200 and a time of
// 1150 give 50, a time of 1210 gives 0. Zero also stands for a missing game mode or a timer that
// has not started. A value from the hook is returned as it comes, without that lower limit.
float SYP_Player::GetMatchSecondsLeft() const
{
  if (ourMatchSecondsLeftHook)
    return ourMatchSecondsLeftHook();
  // The local game mode is reached through a static, so it counts only when it belongs to this
  // player.
  const ZAVP_GameMode* locMode = ZAVP_GameMode::IsOwnedBy(this) ? ZAVP_GameMode::GetLocal() : nullptr;
  if (!locMode || !locMode->IsTimerStarted())
    return 0.0f;
  const float locLeft = locMode->GetGameLength() - locMode->GetMatchTime();
  return locLeft > 0.0f ? locLeft : 0.0f;
}

// On false the three outputs are left untouched, so a caller must check the result before reading
// them.
bool SYP_Player::GetMusicGameMode(int& aTypeOut, int& aStateOut, int& aTeamIndexOut) const
{
  const ZAVP_GameMode* locMode = ZAVP_GameMode::IsOwnedBy(this) ? ZAVP_GameMode::GetLocal() : nullptr;
  if (!locMode)
    return false;
  aTypeOut = locMode->GetMode();
  aStateOut = locMode->GetAssaultState();
  const SYCO_PlayerInfo* locInfo = GetPlayerInfo();
  const ZAVO_Teams* locTeams = SYP_ClientLayer::GetTeams();
  // Without the teams list the sides are the list's defaults, 1 and 2.
  const int locTeam = locInfo ? locInfo->GetTeam() : 0;
  // Without a list, team 1 gives index 0, team 2 gives 1, and anything else gives 2, including the
  // 0 used when there is no player info.
  aTeamIndexOut = locTeams ? locTeams->GetTeamIndex(locTeam) : locTeam == 1 ? 0 : locTeam == 2 ? 1 : 2;
  return true;
}

// The player's world as the unit voices see it.
class SYP_Player::FeedbackWorld : public ZAVP_UnitFeedbackManager::World
{
public:
  // Only a reference is kept, so the player must outlive this object; DestroyFeedback() deletes it
  // after the unit voice manager that was given it.
  explicit FeedbackWorld(SYP_Player& aPlayer) : myPlayer(aPlayer) {}
  SYP_Unit* GetUnit(int anId) override { return myPlayer.FindUnit(anId); }
  void GetUnitsInRadius(float anX, float aZ, float aRadius, KC_GrowingArray<SYP_Unit*>& anOut) override
  {
    myPlayer.myUnits.GetUnitsInRadius(anX, aZ, aRadius, anOut);
  }
  bool GetCamera(KC_Vector3f& aPosition, float& aHeight) override
  {
    // Without a current camera neither output is written.
    if (!myPlayer.myCamera || !myPlayer.myCamera->HasCurrentCamera())
      return false;
    myPlayer.myCamera->GetCurrentCameraPosition(aPosition);
    // The height is measured above the ground below the camera, not from the world's zero: a
    // camera at y 80 over ground at 30 gives 50. Without physics the ground counts as 0 and the
    // height is y itself.
    aHeight = aPosition.y - (SYP_Physics::GetInstance() ? SYP_Physics::GetGroundHeight(aPosition.x, aPosition.z, 0.0f)
                                                          : 0.0f);
    return true;
  }
  bool IsInCombatCell(const KC_Vector3f& aPosition) override { return myPlayer.myUnitGrid.IsInCombat(aPosition); }

private:
  SYP_Player& myPlayer;
};

// The match as the HQ voice sees it.
class SYP_Player::FeedbackMatch : public SYP_GeneralFeedback::Match
{
public:
  explicit FeedbackMatch(SYP_Player& aPlayer) : myPlayer(aPlayer) {}
  bool IsMultiplayer() override { return myPlayer.myIsMultiplayerFlag; }
  bool IsMatchRunning() override { return !myPlayer.myGameEndHandledFlag; }
  // Without the game directory there is no HQ document.
  const Zek* GetGeneralFeedbackData() override
  {
    return SYCO_Directory::Exists() ? SYP_GeneralFeedback::Match::GetGeneralFeedbackData() : nullptr;
  }
  // In a match each side's headquarters speak from the side's HQ file that
  // the map names.
  const Zek* GetTeamFeedbackData(int aTeamIndex) override
  {
    const SYCO_MissionInfo* locMission = myPlayer.GetMissionInfo();
    // The comparison picks the side: index 0 passes false and index 1 passes true. Any other index
    // yields no headquarters, and so a null document.
    const Zek* locHQ = locMission && (aTeamIndex == 0 || aTeamIndex == 1) ? locMission->GetFactionHQ(aTeamIndex == 1)
                                                                          : nullptr;
    return locHQ ? locHQ->GetMember("FeedbackData", 2) : nullptr;
  }
  // Whether every side finds a document to read its lines from.
  bool HasDocuments()
  {
    // The general document is enough by itself. Failing that, a multiplayer match needs the files
    // of both sides; one side's file alone does not count.
    if (GetGeneralFeedbackData())
      return true;
    return IsMultiplayer() && GetTeamFeedbackData(0) && GetTeamFeedbackData(1);
  }
  // The client game mode's kind and assault round (none: neither).
  int GetGameMode() override
  {
    const ZAVP_GameMode* m = ZAVP_GameMode::IsOwnedBy(&myPlayer) ? ZAVP_GameMode::GetLocal() : nullptr;
    return m ? m->GetMode() : -1;
  }
  int GetAssaultState() override
  {
    const ZAVP_GameMode* m = ZAVP_GameMode::IsOwnedBy(&myPlayer) ? ZAVP_GameMode::GetLocal() : nullptr;
    return m ? m->GetAssaultState() : 0;
  }
  bool IsLocalSpectator() override
  {
    const SYCO_PlayerInfo* locInfo = myPlayer.GetPlayerInfo();
    return locInfo && locInfo->IsSpectator();
  }
  int GetLocalTeamIndex() override
  {
    const SYCO_PlayerInfo* locInfo = myPlayer.GetPlayerInfo();
    const ZAVO_Teams* locTeams = SYP_ClientLayer::GetTeams();
    const int locIndex = locInfo && locTeams ? locTeams->GetTeamIndex(locInfo->GetTeam()) : 0;
    // The index is forced to 0 or 1, the two values GetTeamFeedbackData() accepts. A player
    // outside both sides therefore counts as side 0, unlike in GetMusicGameMode(), which can
    // report 2.
    return locIndex == 1 ? 1 : 0;
  }

private:
  SYP_Player& myPlayer;
};

namespace
{
  // The player whose voices answer the hooks it filled in.
  SYP_Player* ourVoicePlayer = nullptr;

  // One bit for each hook in myDefaultHookMask. locFill() and locEmpty() must be given the same
  // bit for the same hook, or teardown would leave a default behind.
  enum
  {
    HOOK_UNIT_LOST = 1 << 0,
    HOOK_ERROR = 1 << 1,
    HOOK_WEAPON_LINE = 1 << 2,
    HOOK_ENEMY_WEAPON = 1 << 3,
    HOOK_SET_MUSIC = 1 << 4,
    HOOK_FADE_MUSIC = 1 << 5,
    HOOK_FIRST_TRACK = 1 << 6,
    HOOK_AMBIENCE = 1 << 7,
    HOOK_STOP_REMARKS = 1 << 8,
  };

  SoundTrackDefinition locDefinition(const SYP_Player::TrackDefinition& aTrack)
  {
    SoundTrackDefinition locOut;
    locOut.myFileName = aTrack.myMusicFile.GetString();
    // The sense is turned round here: a track marked to play gets stop flag 0, one not marked gets
    // 1.
    locOut.myStopFlag = aTrack.myPlayFlag ? 0 : 1;
    locOut.myFadeTime = aTrack.myFadeTime;
    locOut.myNumLoops = aTrack.myNumLoops;
    locOut.myRevertState =
        aTrack.myRevertToSilenceFlag ? SoundTrackDefinition::REVERT_TO_SILENCE : SoundTrackDefinition::REVERT_TO_START;
    locOut.mySoundApplicationId = aTrack.mySoundChannel;
    return locOut;
  }

  // The stage of a support weapon's line by its member name, as the unit
  // voices number them; -1 for a name they do not know.
  int locSupportStage(const char* aLine)
  {
    // A name's place in this list is its stage number, so "myEnemyKilledFeedback" gives 3.
    // Changing the order would make the weapons speak the wrong lines.
    static const char* const locNames[] = {"myDeployedFeedback",     "myFriendlyDeployedFeedback",
                                           "myEnemyDeployedFeedback", "myEnemyKilledFeedback",
                                           "myFriendlyKilledFeedback", "myGenericHitFeedback",
                                           "myNothingHitFeedback"};
    for (int i = 0; aLine && i < int(sizeof(locNames) / sizeof(locNames[0])); ++i)
      if (!strcmp(aLine, locNames[i]))
        return i;
    return -1;
  }

  // The weapon's own record: the one holding its "myFeedback" lists.
  const Zek* locWeaponRecord(const SYCO_SupportThing& aWeapon)
  {
    // The first list that has a parent decides; the record is two levels above it. The result can
    // be null, either because no list has a parent or because that parent is itself at the top.
    for (const Zek* locList : aWeapon.myFeedbacks)
      if (locList && locList->GetParent())
        return locList->GetParent()->GetParent();
    return nullptr;
  }

  void locUnitLostVoice(SYP_Player& aPlayer)
  {
    // This hook is handed its player, so it uses that one's HQ voice instead of going through
    // ourVoicePlayer.
    if (SYP_GeneralFeedback* locVoice = aPlayer.GetGeneralFeedback())
      locVoice->PlayUnitKilled();
  }

  void locErrorVoice(SYP_Unit& aUnit)
  {
    if (ZAVP_UnitFeedbackManager* locVoices = ourVoicePlayer ? ourVoicePlayer->GetUnitFeedback() : nullptr)
      locVoices->PlayErrorFeedback(&aUnit);
  }

  bool locWeaponLine(const SYCO_SupportThing& aWeapon, const char* aLine)
  {
    ZAVP_UnitFeedbackManager* locVoices = ourVoicePlayer ? ourVoicePlayer->GetUnitFeedback() : nullptr;
    const int locStage = locSupportStage(aLine);
    // An unknown line name is stopped here, so stage -1 does not reach the voice manager. The
    // false result tells the caller that no line was played.
    return locVoices && locStage >= 0 && locVoices->PlaySupportWeaponFeedback(locWeaponRecord(aWeapon), locStage);
  }

  bool locEnemyWeaponWarning(uint32_t aWeaponId)
  {
    // A support weapon's id is the name hash of its record.
    SYP_GeneralFeedback* locVoice = ourVoicePlayer ? ourVoicePlayer->GetGeneralFeedback() : nullptr;
    return locVoice && locVoice->PlayNukeDetected(aWeaponId);
  }

  void locSetMusic(const SYP_Player::TrackDefinition& aTrack)
  {
    if (SYP_SoundTrack* locTrack = ourVoicePlayer ? ourVoicePlayer->GetMusicTrack() : nullptr)
      locTrack->SetTrack(locDefinition(aTrack));
  }

  void locFadeOutMusic(float aSeconds)
  {
    if (SYP_SoundTrack* locTrack = ourVoicePlayer ? ourVoicePlayer->GetMusicTrack() : nullptr)
      locTrack->Stop(aSeconds);
  }

  void locStartFirstTrack()
  {
    if (SYP_SoundTrackManager* locTracks = ourVoicePlayer ? ourVoicePlayer->GetSoundTracks() : nullptr)
      locTracks->StartFirstTrack();
  }

  void locSetAmbience(const SYP_Player::TrackDefinition* aTrack, float aFadeSeconds)
  {
    SYP_SoundTrack* locTrack = ourVoicePlayer ? ourVoicePlayer->GetAmbienceTrack() : nullptr;
    if (!locTrack)
      return;
    // A null track means silence, faded over aFadeSeconds. With a track given, the fade comes from
    // its own definition and aFadeSeconds is not used.
    if (aTrack)
      locTrack->SetTrack(locDefinition(*aTrack));
    else
      locTrack->Stop(aFadeSeconds);
  }

  // A cutscene silences the units' remarks.
  void locStopRemarks()
  {
    if (ZAVP_UnitFeedbackManager* locVoices = ourVoicePlayer ? ourVoicePlayer->GetUnitFeedback() : nullptr)
      locVoices->StopAllCaesar();
  }

  // Fills an empty hook with the player's own answer and notes it in the mask.
  template <typename T>
  void locFill(T& aHook, T aDefault, unsigned aBit, unsigned& aMask)
  {
    // A hook that already has an answer keeps it and its bit stays clear, so this player will not
    // empty it later.
    if (!aHook)
    {
      aHook = aDefault;
      aMask |= aBit;
    }
  }

  template <typename T>
  void locEmpty(T& aHook, T aDefault, unsigned aBit, unsigned aMask)
  {
    // Both tests are needed: the bit shows that this player filled the hook, and the comparison
    // shows that nobody has replaced the answer since.
    if ((aMask & aBit) && aHook == aDefault)
      aHook = nullptr;
  }
}

// The parts are made in order of need: the channel and the adapters exist before the managers that
// take pointers to them. The player owns them all until DestroyFeedback().
bool SYP_Player::CreateFeedback()
{
  myVoiceChannel = new SYP_UnitFeedback();
  myFeedbackWorld = new FeedbackWorld(*this);
  // A record set from outside wins over the game directory. With neither, the manager is still
  // made, with a null record.
  const Zek* locVoices = ourUnitFeedbackData;
  if (!locVoices && SYCO_Directory::Exists())
    locVoices = SYCO_Directory::GetGenericUnitFeedback();
  myUnitFeedback = new ZAVP_UnitFeedbackManager(locVoices, myFeedbackWorld);
  // The selection may have been set before the voices existed, so it is handed them here as well
  // as in SetUnitSelection().
  SYP_UnitServices::ourUnitFeedback = myUnitFeedback;
  if (myUnitSelection)
    myUnitSelection->SetUnitFeedback(myUnitFeedback);

  myMusicTrack = new SYP_SoundTrack();
  myAmbienceTrack = new SYP_SoundTrack();
  // The manager works on the music track it is given, which is why teardown deletes the manager
  // first.
  mySoundTracks = new SYP_SoundTrackManager(myMusicTrack, myIsMultiplayerFlag);
  if (myIsMultiplayerFlag && KS2_Engine::GetInstance())
  {
    const SYCO_MissionInfo* locMission = GetMissionInfo();
    const Zek* locRoot = locMission ? locMission->GetMapRoot() : nullptr;
    const Zek* locMusic = ourMatchMusicData;
    if (!locMusic)
      locMusic = locRoot ? locRoot->GetMember("myMissionStats.mySoundTrack", 0) : nullptr;
    // A failure here is only logged: the match goes on without its music list, and no saved track
    // is restored.
    if (!mySoundTracks->AddTracks(locMusic))
      KC_Debug::InternalPosTracer(2, __FILE__, "SYP_Player::InitSounds", __LINE__)(
          "%s", "SOUNDTEAM: Failed to create multiplayer sound track files");
    else if (SYCO_PersistenceManager::IsLoading())
      // A saved game: the track chosen last (loaded with the manager) plays again.
      mySoundTracks->RestoreTrack();
  }

  // The default answers do nothing while this is null. If several players create voices, the last
  // one answers.
  ourVoicePlayer = this;
  Hooks& h = ourHooks;
  locFill(h.myPlayUnitLostVoice, &locUnitLostVoice, HOOK_UNIT_LOST, myDefaultHookMask);
  locFill(h.myPlayUnitErrorVoice, &locErrorVoice, HOOK_ERROR, myDefaultHookMask);
  locFill(h.myPlayWeaponLine, &locWeaponLine, HOOK_WEAPON_LINE, myDefaultHookMask);
  locFill(h.myPlayEnemyWeaponWarning, &locEnemyWeaponWarning, HOOK_ENEMY_WEAPON, myDefaultHookMask);
  PresentationHooks& p = ourPresentationHooks;
  locFill(p.mySetMusicTrack, &locSetMusic, HOOK_SET_MUSIC, myDefaultHookMask);
  locFill(p.myFadeOutMusic, &locFadeOutMusic, HOOK_FADE_MUSIC, myDefaultHookMask);
  locFill(p.myStartFirstTrack, &locStartFirstTrack, HOOK_FIRST_TRACK, myDefaultHookMask);
  locFill(p.mySetAmbientTrack, &locSetAmbience, HOOK_AMBIENCE, myDefaultHookMask);
  locFill(ZAVP_ScriptCameraHooks::Get().myStopUnitFeedback, &locStopRemarks, HOOK_STOP_REMARKS, myDefaultHookMask);

  // The HQ voice's lists load with a sound engine; its answer is the step's.
  // Without the game's HQ document it stays silent.
  myFeedbackMatch = new FeedbackMatch(*this);
  myGeneralFeedback = new SYP_GeneralFeedback();
  // The HQ voice object exists even when it stays silent, but Init() is skipped and creation still
  // counts as a success. Without a sound engine this test is passed over and Init() gives the
  // result.
  if (KS2_Engine::GetInstance() && !myFeedbackMatch->HasDocuments())
  {
    KC_DEBUG("No general feedback document: the HQ voice stays silent.");
    return true;
  }
  return myGeneralFeedback->Init(myVoiceChannel, myFeedbackMatch);
}

void SYP_Player::UpdateFeedback()
{
  // The voice channel stands for the whole set: it is null before CreateFeedback() and again after
  // DestroyFeedback().
  if (!myVoiceChannel)
    return;
  const float locSecondsLeft = GetMatchSecondsLeft();
  const bool locEnded = ourHooks.myGameModeEnded && ourHooks.myGameModeEnded();
  // The HQ voice rests between the moment the game mode reports its end and the moment this player
  // has handled it, then goes on.
  if (myGeneralFeedback && (!locEnded || myGameEndHandledFlag))
    myGeneralFeedback->Update(locSecondsLeft, myBalanceFactor);
  // A pause holds back the unit voices only; the HQ voice, the music and the ambience are still
  // stepped.
  if (myUnitFeedback && !myPausedFlag)
    myUnitFeedback->Update();
  // The match music plays in multiplayer only, by the client game mode's
  // standing (none: the music keeps its track).
  if (mySoundTracks && myIsMultiplayerFlag)
  {
    SYP_SoundTrackManager::GameMode locMode{};
    const bool locHasMode = GetMusicGameMode(locMode.myType, locMode.myState, locMode.myTeamIndex);
    // The seconds lose their fraction, so 59.9 is passed as 59.
    mySoundTracks->Update(int(locSecondsLeft), myBalanceFactor, locHasMode ? &locMode : nullptr);
  }
  if (myMusicTrack)
    myMusicTrack->Update();
  if (myAmbienceTrack)
    myAmbienceTrack->Update();
}

void SYP_Player::SetUnitSelection(SYP_UnitSelection* aSelection)
{
  // A selection handed back keeps no voices of this player.
  if (myUnitSelection && myUnitSelection != aSelection && myUnitFeedback &&
      myUnitSelection->GetUnitFeedback() == myUnitFeedback)
    myUnitSelection->SetUnitFeedback(nullptr);
  myUnitSelection = aSelection;
  // If the voices do not exist yet, CreateFeedback() hands them to the selection later.
  if (aSelection && myUnitFeedback)
    aSelection->SetUnitFeedback(myUnitFeedback);
}

void SYP_Player::PlayKillFeedback(SYP_Unit* aKiller, SYP_Unit* aVictim)
{
  // A unit that destroys itself earns no remark.
  if (!myUnitFeedback || !aKiller || !aVictim || aKiller == aVictim)
    return;
  // A local killer speaks only with a shooter of its own.
  if (IsLocal(*aKiller))
  {
    // A local killer without a shooter leaves before both calls, so it gets neither line. A killer
    // that is not local skips only the kill-shot line.
    if (!aKiller->GetShooter())
      return;
    myUnitFeedback->PlayKillShotFeedback(aKiller, aVictim);
  }
  myUnitFeedback->PlayCaesarKill(aKiller, aVictim);
}

void SYP_Player::DestroyFeedback()
{
  // The hooks are emptied before anything is deleted, so no event can reach a voice that is
  // already gone.
  Hooks& h = ourHooks;
  locEmpty(h.myPlayUnitLostVoice, &locUnitLostVoice, HOOK_UNIT_LOST, myDefaultHookMask);
  locEmpty(h.myPlayUnitErrorVoice, &locErrorVoice, HOOK_ERROR, myDefaultHookMask);
  locEmpty(h.myPlayWeaponLine, &locWeaponLine, HOOK_WEAPON_LINE, myDefaultHookMask);
  locEmpty(h.myPlayEnemyWeaponWarning, &locEnemyWeaponWarning, HOOK_ENEMY_WEAPON, myDefaultHookMask);
  PresentationHooks& p = ourPresentationHooks;
  locEmpty(p.mySetMusicTrack, &locSetMusic, HOOK_SET_MUSIC, myDefaultHookMask);
  locEmpty(p.myFadeOutMusic, &locFadeOutMusic, HOOK_FADE_MUSIC, myDefaultHookMask);
  locEmpty(p.myStartFirstTrack, &locStartFirstTrack, HOOK_FIRST_TRACK, myDefaultHookMask);
  locEmpty(p.mySetAmbientTrack, &locSetAmbience, HOOK_AMBIENCE, myDefaultHookMask);
  locEmpty(ZAVP_ScriptCameraHooks::Get().myStopUnitFeedback, &locStopRemarks, HOOK_STOP_REMARKS, myDefaultHookMask);
  // With the mask cleared, a second call finds no bits set and leaves the hooks alone.
  myDefaultHookMask = 0;
  if (ourVoicePlayer == this)
    ourVoicePlayer = nullptr;

  DestroyChat();
  DestroyMapDrawers();
  delete myDebugMenu;
  myDebugMenu = nullptr;
  // The static is cleared only if it still points at this player's manager; another player may
  // have put its own there.
  if (SYP_UnitServices::ourUnitFeedback == myUnitFeedback)
    SYP_UnitServices::ourUnitFeedback = nullptr;
  // The selection is not owned here and may live on, so it must drop its pointer while the manager
  // still exists.
  if (myUnitSelection && myUnitFeedback && myUnitSelection->GetUnitFeedback() == myUnitFeedback)
    myUnitSelection->SetUnitFeedback(nullptr);
  // From here on users go before what they were given: the track manager before the music track,
  // the HQ voice before its match, the unit voices before their world, and the shared channel
  // last.
  delete mySoundTracks;
  mySoundTracks = nullptr;
  delete myMusicTrack;
  myMusicTrack = nullptr;
  delete myAmbienceTrack;
  myAmbienceTrack = nullptr;
  delete myGeneralFeedback;
  myGeneralFeedback = nullptr;
  delete myFeedbackMatch;
  myFeedbackMatch = nullptr;
  delete myUnitFeedback;
  myUnitFeedback = nullptr;
  delete myFeedbackWorld;
  myFeedbackWorld = nullptr;
  delete myVoiceChannel;
  myVoiceChannel = nullptr;
}
