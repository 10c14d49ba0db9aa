// The player's sounds: loading only the sounds the match's two teams use,
// the geiger clicks of the war filter, positioned one-shot sounds, the
// music and ambience tracks, overlay streams and the friendly-fire warning.
// Without a sound engine every one of them does nothing and succeeds.
#include "syp_player.h"
#include "syp_soundsourcecontainer.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_utility.h"
#include "sy3d_console.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "syp_clientlayer.h"
#include "za3d_warfilter.h"
#include "zavo_teams.h"
#include "zavp_gamemode.h"
#include "zavp_voipclient.h"
#include "zavp_votehandler.h"
#include "zavp_gameeventshandler.h"
#include "syco_playerinfo.h"
#include "zek.h"

#include <cstdlib>
#include <cstring>

// Loads the match's sounds and plays them, either directly through the sound engine or through
// ourPresentationHooks, whose entries are optional and tested before each call. InitSounds sets up
// a temporary load filter in KS2_Utility, loads the managed sounds under it and then builds the
// map's sound sources. The geiger methods share two sounds, a loop flag and the time of the last
// tick; CreateGeigerSounds has to run before UpdateGeiger has any effect. The multiplayer flag
// separates the rest: music events belong to single player, overlay streams and friendly-fire
// warnings to multiplayer. The voice-chat update turns the current talkers into screen texts.
float SYP_Player::ourGeigerSpacing = 0.015f;
SYP_Player::PresentationHooks SYP_Player::ourPresentationHooks = {};

namespace
{
  const char* const locGeigerSingleFile = "sound/interface/geiger_single.wav";
  const char* const locGeigerLoopFile = "sound/interface/geiger_looped.wav";
  const char* const locGeigerSpacingVariable = "WarFilter.Geiger.MaxFrequency";

  // True for faction 0 and the factions of the match's two teams.
  bool locIsInGame(int aFaction)
  {
    // Faction 0 is accepted before the teams are fetched, so neutral sounds load even without team
    // data.
    if (aFaction == 0)
      return true;
    const ZAVO_Teams* locTeams = SYP_ClientLayer::GetTeams();
    if (!locTeams)
      return false;
    // Index 0 or 1 means one of the two match teams; any other index counts as not in the game.
    const int locIndex = locTeams->GetTeamIndex(aFaction);
    return locIndex == 0 || locIndex == 1;
  }

  // A sound of one file through the engine's template cache; null when the
  // file cannot be loaded.
  KS2_Sound* locCreateFileSound(KS2_Engine& anEngine, const char* aFile)
  {
    KS2_CreateSoundData locRequest;
    // The id is the hash of the file name, so requests for the same file carry the same id.
    locRequest.myId = int(KC_Adler32Hash(aFile));
    KS2_CreateSoundData::FileSpec locSpec;
    locSpec.myFileName = aFile;
    if (!locRequest.myFileSpecs.Add(locSpec))
      return nullptr;
    KS2_SoundTemplate* locTemplate = anEngine.GetOrCreateTemplate(locRequest, KS2_CreateSoundData::FILENAME_VALID);
    if (!locTemplate)
      return nullptr;
    KS2_Sound* locSound = anEngine.CreateSound(locTemplate);
    // The template is released whether or not a sound came out of it, so the failure path does not
    // keep a hold on it.
    KS2_Engine::ReleaseTemplate(locTemplate);
    return locSound;
  }

  // A geiger tick's draw: the war filter's chance roll, unless a draw of
  // its own is hooked in.
  bool locRollChance(float aProbability)
  {
    // The comparison is strict: for a probability of 0.6 a draw of 0.59 succeeds and a draw of 0.6
    // does not.
    if (SYP_Player::ourPresentationHooks.myGeigerRandom)
      return SYP_Player::ourPresentationHooks.myGeigerRandom() < aProbability;
    return ZA3D_WarFilter::RollChance(aProbability);
  }
}

// Only a null node fails, and then the fields keep their old values. Otherwise each field is
// written, with a default where the member is missing: empty file name, fade 0, not playing, 0
// loops, no revert to silence, channel 3.
bool SYP_Player::TrackDefinition::Read(const Zek* aNode)
{
  if (!aNode)
    return false;
  const char* locFile = aNode->GetMemberValue("myMusicFile", 0);
  myMusicFile = locFile ? locFile : "";
  const char* locFade = aNode->GetMemberValue("myFadeTime", 0);
  myFadeTime = locFade ? float(atof(locFade)) : 0.0f;
  const char* locAction = aNode->GetMemberValue("myAction", 0);
  // The match is exact and case-sensitive, and any other action text means not playing.
  myPlayFlag = locAction && !strcmp(locAction, "MUSIC_PLAY");
  const char* locLoops = aNode->GetMemberValue("myNumLoops", 0);
  myNumLoops = locLoops ? atoi(locLoops) : 0;
  // A negative count is raised to 0, so "-3" and a missing member give the same result.
  if (myNumLoops < 0)
    myNumLoops = 0;
  const char* locRevert = aNode->GetMemberValue("myRevertState", 0);
  myRevertToSilenceFlag = locRevert && !strcmp(locRevert, "REVERT_TO_SILENCE");
  const char* locChannel = aNode->GetMemberValue("mySoundChannel", 0);
  mySoundChannel = 3;
  if (locChannel && !strcmp(locChannel, "CHANNEL_MUSIC"))
    mySoundChannel = 2;
  else if (locChannel && !strcmp(locChannel, "CHANNEL_AMBIENCE"))
    mySoundChannel = 1;
  return true;
}

bool SYP_Player::InitSounds()
{
  if (!KS2_Engine::GetInstance())
    return true;
  // A filter that is already on is traced as unexpected, but the load goes on and the old value is
  // put back afterwards.
  if (KS2_Utility::ourUseSoundsToLoad)
    KC_Debug::InternalPosTracer(2, __FILE__, "SYP_Player::InitSounds", __LINE__)("%s",
                                                                                  "!KS2_Utility::ourUseSoundsToLoad");
  const bool locRemembered = KS2_Utility::ourUseSoundsToLoad;
  // The nosoundloadopt switch only keeps this method from turning the filter on. If it was on
  // beforehand, the list below is still built.
  if (!KC_CommandLine::IsPresent("nosoundloadopt"))
    KS2_Utility::ourUseSoundsToLoad = true;
  if (KS2_Utility::ourUseSoundsToLoad)
  {
    // The sounds of the unit types the match's teams can field; support
    // weapons and projectile effects bring theirs once they are part of
    // this client.
    KS2_Utility::ourSoundsToLoad.RemoveAll();
    for (int i = 0; myUnitTypes && i < myUnitTypes->GetNumTypes(); ++i)
    {
      const SYCO_UnitType* locType = myUnitTypes->GetUnitTypeByIndex(i);
      if (!locType || !locIsInGame(locType->GetTeam()))
        continue;
      const KC_GrowingArray<uint32_t>& locSounds = locType->GetSounds();
      for (int s = 0; s < locSounds.Count(); ++s)
        KS2_Utility::ourSoundsToLoad.Add(int(locSounds[s]));
    }
  }
  const SYCO_MissionInfo* locMission = GetMissionInfo();
  const char* locList = locMission && locMission->GetMapRoot() ? locMission->GetAgentSoundsFile() : nullptr;
  // No list, or an empty file name, counts as loaded. Only a named file that fails to load makes
  // the method return false.
  const bool locLoaded = !locList || !*locList || KS2_Utility::AddManagedSoundsFromFile(locList, 0);
  KS2_Utility::ourSoundsToLoad.RemoveAll();
  // The shared filter is emptied and its flag restored before the failure return, so that later
  // loads elsewhere are not filtered by this match's list.
  KS2_Utility::ourUseSoundsToLoad = locRemembered;
  if (!locLoaded)
    return false;
  // The map's ambient sound sources, on the destruction map: the ones with
  // several sounds change them as their surroundings are destroyed.
  delete mySoundSources;
  // The container is given the address of a member, so it must not be used after the player is
  // gone. The old one was deleted just before, which lets InitSounds run again, and a failed
  // Create leaves the pointer null rather than dangling.
  mySoundSources = SYP_SoundSourceContainer::Create(&myDestructionMap);
  if (!mySoundSources)
    return false;
  const Zek* locSoundTypes = locMission ? locMission->GetSoundTypes() : nullptr;
  if (locSoundTypes)
    mySoundSources->AddMissionSoundSources(locSoundTypes, *locMission);
  return true;
}

void SYP_Player::CreateGeigerSounds()
{
  if (SY3D_Console::Exists())
  {
    // Removing the variable first lets this method run again without registering it twice. The
    // console gets the address of the static spacing, so a change there takes effect at the next
    // tick.
    SY3D_Console::Remove(locGeigerSpacingVariable);
    SY3D_Console::AddFloatVariable(locGeigerSpacingVariable, &ourGeigerSpacing, 0);
  }
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  if (!locEngine)
    return;
  // Each sound is made only if it is missing, so a repeated call keeps existing sounds and retries
  // one that failed to load earlier.
  if (!myGeigerSound)
    myGeigerSound = locCreateFileSound(*locEngine, locGeigerSingleFile);
  if (!myGeigerLoopSound)
    myGeigerLoopSound = locCreateFileSound(*locEngine, locGeigerLoopFile);
}

void SYP_Player::DestroyGeigerSounds()
{
  if (SY3D_Console::Exists())
    SY3D_Console::Remove(locGeigerSpacingVariable);
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  // Sounds are destroyed only through a living engine. Without one the pointers are just dropped,
  // and clearing them makes a second call harmless.
  if (locEngine)
  {
    if (myGeigerSound)
      locEngine->DestroySound(myGeigerSound);
    if (myGeigerLoopSound)
      locEngine->DestroySound(myGeigerLoopSound);
  }
  myGeigerSound = nullptr;
  myGeigerLoopSound = nullptr;
  myGeigerLoopFlag = false;
}

void SYP_Player::UpdateGeiger()
{
  // Both sounds are needed: if either file failed to load, neither clicks nor loop are heard.
  if (!myGeigerSound || !myGeigerLoopSound)
    return;
  const float locNow = KI_Time::ourCurrentTime;
  ZA3D_WarFilter* locFilter = ZA3D_WarFilter::GetInstance();
  // At most one tick is drawn per update, however much time has passed. The default spacing of
  // 0.015 seconds allows about 66 ticks a second.
  if (locFilter && locNow - myLastGeigerTime > ourGeigerSpacing)
  {
    const float s = locFilter->GetStrength();
    // The added 0.1 makes weak radiation audible: strength 0.05 clicks with a chance of 0.15, and
    // from about 0.9 the chance reaches 1. Strength 0 is ruled out first, or it would still click
    // one time in ten.
    if (s > 0.0f && locRollChance(s + 0.1f))
    {
      // A click still sounding is stopped so that the new one starts from the beginning.
      if (myGeigerSound->IsPlaying())
        myGeigerSound->Stop();
      myGeigerSound->Play(false, 0.0f, 1);
    }
    myLastGeigerTime = locNow;
    if (s > 0.95f)
    {
      // The flag keeps a loop that was already started from being started again on later ticks.
      if (!myGeigerLoopSound->IsPlaying() && !myGeigerLoopFlag)
        myGeigerLoopSound->Play(true, 0.1f, 0);
      myGeigerLoopFlag = true;
      return;
    }
  }
  // A loop already fading out is left to end on its own.
  const bool locFadingOut = myGeigerLoopSound->myFadingFlag && myGeigerLoopSound->myFadeDuration < 0.0f;
  if (myGeigerLoopSound->IsPlaying() && !locFadingOut)
  {
    // The flag marks a loop that has not been told to end yet. It gets a short fade and loses the
    // flag; a loop found playing without the flag and without a fade out is stopped outright.
    if (myGeigerLoopFlag)
    {
      myGeigerLoopSound->FadeOut(0.1f, false);
      myGeigerLoopFlag = false;
    }
    else
      myGeigerLoopSound->Stop();
  }
}

bool SYP_Player::PlayPositionedSound(const PositionedSound* aRecord, const KC_Vector3f& aPosition)
{
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  if (!locEngine || !aRecord)
    return false;
  // The managed sound only lends its template. Playing a new sound made from it gives every shot
  // its own position, rate and flags, so shots can overlap.
  KS2_Sound* locManaged = KS2_Utility::GetSound(aRecord->mySoundId);
  if (!locManaged || !locManaged->myTemplate)
    return false;
  KS2_Sound* locSound = locEngine->CreateSound(locManaged->myTemplate);
  if (!locSound)
    return false;
  locSound->myDopplerFlag = aRecord->myDopplerShiftFlag != 0;
  locSound->myPitchBySpeedFlag = aRecord->mySpeedShiftFlag != 0;
  // A base frequency of 0 or less keeps the rate the sound was created with.
  if (aRecord->myBaseFrequency > 0.0f)
    locSound->SetRate(int(aRecord->myBaseFrequency));
  locSound->myPosition = aPosition;
  // A one-shot: the engine lets it go once it has played.
  locSound->myDestroyWhenStoppedFlag = true;
  return locSound->Play(false, 0.0f, 1);
}

void SYP_Player::PlayMusicEvent(const Zek* aNode)
{
  if (myIsMultiplayerFlag)
    return;
  TrackDefinition locTrack;
  // Read fails on a null node, so an event without data leaves the current music alone.
  if (locTrack.Read(aNode) && ourPresentationHooks.mySetMusicTrack)
    ourPresentationHooks.mySetMusicTrack(locTrack);
}

bool SYP_Player::PlayOverlaySound(int aChannel, const void* someData, uint32_t aSize)
{
  // Single player has no overlay streams, and the request counts as done.
  if (!myIsMultiplayerFlag)
    return true;
  // The channel indexes myOverlayAudio below, so it has to be checked before anything else is
  // touched.
  if (aChannel < 0 || aChannel >= NUM_OVERLAY_CHANNELS)
  {
    KC_Debug::InternalPosTracer(2, __FILE__, "SYP_Player::PlayOverlaySound", __LINE__)("overlay channel %d",
                                                                                       aChannel);
    return false;
  }
  // Channel 2 takes the match music's place: the music fades first.
  if (aChannel == 2 && ourPresentationHooks.myFadeOutMusic)
    ourPresentationHooks.myFadeOutMusic(1.0f);
  // The player's own audio and the hook both receive the data, but only the result of the player's
  // own audio is returned.
  const bool locPlayed = myOverlayAudio[aChannel].PlayOverlaySound(aChannel, someData, aSize);
  if (ourPresentationHooks.myPlayOverlaySound)
    ourPresentationHooks.myPlayOverlaySound(aChannel, someData, aSize);
  return locPlayed;
}

void SYP_Player::StartAmbientAndMusic()
{
  if (myIsMultiplayerFlag)
  {
    if (myIsReplayFlag)
      SetStartCameraView();
    if (ourPresentationHooks.myStartFirstTrack)
      ourPresentationHooks.myStartFirstTrack();
  }
  const SYCO_MissionInfo* locMission = GetMissionInfo();
  const Zek* locRoot = locMission ? locMission->GetMapRoot() : nullptr;
  // The member name is a dotted path that leads from the map root through the mission stats.
  const Zek* locAmbient = locRoot ? locRoot->GetMember("myMissionStats.myAmbientSound", 0) : nullptr;
  TrackDefinition locTrack;
  if (locAmbient && locTrack.Read(locAmbient))
  {
    // The channel is forced to 1 whatever Read found. The hook gets the address of a local
    // variable, so it must not keep that pointer after the call.
    locTrack.mySoundChannel = 1;
    if (ourPresentationHooks.mySetAmbientTrack)
      ourPresentationHooks.mySetAmbientTrack(&locTrack, 0.0f);
  }
  else if (ourPresentationHooks.mySetAmbientTrack)
    ourPresentationHooks.mySetAmbientTrack(nullptr, 2.0f);
}

void SYP_Player::FriendlyFireWarning()
{
  if (!myIsMultiplayerFlag)
    return;
  const float locNow = KI_Time::ourCurrentTime;
  // A warning at 100.0 silences further ones up to and including 105.0. The time is stored only
  // after a warning has gone out, so suppressed calls do not lengthen the pause.
  if (!(locNow > myLastFriendlyFireWarningTime + 5.0f))
    return;
  const char* locText = myClientTexts ? myClientTexts->GetMemberValue("myPlayer.myFriendlyFireWarning", 0) : nullptr;
  PostClientMessage(locText ? locText : "", false);
  static const char* const locSoundName = "myPlayState.myPlayer.myGuiSounds.myFriendlyFireWarningSound";
  // With the hook in place the local playback below is skipped, so the warning sounds once.
  if (ourPresentationHooks.myPlayGuiSound)
    ourPresentationHooks.myPlayGuiSound(locSoundName);
  else
  {
    const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
    const char* locFile = locData ? locData->GetMemberValue(locSoundName, 0) : nullptr;
    if (locFile && *locFile)
      myGuiAudio.PlaySound(locFile);
  }
  myLastFriendlyFireWarningTime = locNow;
}

// ---- Voice-chat talkers ---------------------------------------------------------------------------

namespace
{
  // A voice id of 0 or -1 is no voice.
  bool locIsVoice(int aVoiceId) { return aVoiceId != 0 && aVoiceId != -1; }
}

void SYP_Player::UpdateVoiceChatTalkers()
{
  // Only a voice chat whose server has welcomed this client (it named the
  // client's own index) counts as connected.
  ZAVP_VoipClient* locVoice = ZAVP_GameEventsHandler::ourVoipClient;
  KVoip_Client* locClient = locVoice ? locVoice->GetClient() : nullptr;
  if (!locClient || locClient->GetServerIndex() < 0)
    return;
  // The slots as the voice chat sees them.
  const ZAVP_VoipClient::SlotSource& locSlots = ZAVP_VoipClient::ourSlotSource;
  const int locLocalSlot = locSlots.myLocalSlot ? locSlots.myLocalSlot() : -1;
  // Once a voice id is seen for the local slot, the flag stays set for later updates even if the
  // id goes away. The range test comes before the slot is used for the lookup.
  if (!myVoiceChatFlag && locSlots.myVoiceId && locLocalSlot >= 0 && locLocalSlot < ZAVP_VoipClient::NUM_SLOTS &&
      locIsVoice(locSlots.myVoiceId(locLocalSlot)))
    myVoiceChatFlag = true;
  if (!myVoiceChatFlag)
    return;
  const SYCO_PlayerInfo* locOwn = locSlots.myPlayerInfo ? locSlots.myPlayerInfo(locLocalSlot) : nullptr;
  const bool locSpectatorFlag = locOwn && locOwn->IsSpectator();
  const ZAVP_GameMode* locMode = ZAVP_GameMode::GetLocal();
  const bool locRunningFlag = locMode && locMode->IsMatchRunning();
  const bool locVoteFlag = myVoteHandler && myVoteHandler->IsVoteActive();
  // Otherwise the voice chat only takes its own step, which its thread runs.
  if (!locSpectatorFlag && (!locRunningFlag || !locVoteFlag))
    return;
  // The list is rebuilt on every pass, so a player who has stopped talking is not posted again.
  myTempChatMessages.RemoveAll();
  for (int s = 0; s < ZAVP_VoipClient::NUM_SLOTS && locSlots.myVoiceId; ++s)
  {
    const int locId = locSlots.myVoiceId(s);
    if (!locIsVoice(locId) || !locVoice->IsTalking(locId))
      continue;
    const SYCO_PlayerInfo* locInfo = locSlots.myPlayerInfo ? locSlots.myPlayerInfo(s) : nullptr;
    myTempChatMessages.Add(KC_String(SYP_Player::Utf8Of(locInfo ? locInfo->myName.GetString() : nullptr).c_str()));
  }
  for (int i = 0; i < myTempChatMessages.Count(); ++i)
  {
    char locText[256];
    // Passing the name through "%s" keeps percent signs in it from being read as format codes.
    // Names longer than 255 bytes are cut to fit the buffer.
    snprintf(locText, sizeof(locText), "%s", myTempChatMessages[i].GetString());
    if (ourPresentationHooks.myAppendLog)
      ourPresentationHooks.myAppendLog(locText);
    PostScreenText(locText, 2, 10.0f);
  }
}
