/*
 * Keeps the local client's view of the match mode and turns game-mode events into state, HUD
 * changes and sound. Connect builds the one local mode and puts the small functions below into
 * free slots of the player's hooks and of ourServices. Events enter through the hooks, find the
 * mode with GetLocal and pass the domination or assault handler before the base class stores the
 * value. Handlers test each ourServices entry before calling it, since it may be null. Update
 * times out the extended text and drives the track, and Disconnect empties the slots before
 * deleting the mode.
 */
#include "zavp_gamemode.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "syco_directory.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "sy3d_render.h"
#include "syp_generalfeedback.h"
#include "syp_player.h"
#include "syp_uihandler.h"
#include "zavp_gameeventshandler.h"
#include "zavp_root.h"
#include "zek.h"

ZAVP_GameMode::Services ZAVP_GameMode::ourServices;
ZAVP_GameMode* ZAVP_GameMode::ourLocal = nullptr;
const SYP_Player* ZAVP_GameMode::ourOwner = nullptr;

namespace
{
  // aFloatFlag decides which of the two values counts; the other is ignored. A float is stored and
  // reports true, while an integer can be refused by the mode's event handler, and that false goes
  // back to the caller.
  bool locData(int aType, int anInt, float aFloat, bool aFloatFlag)
  {
    ZAVP_GameMode* m = ZAVP_GameMode::GetLocal();
    if (!m)
      return false;
    if (aFloatFlag)
    {
      m->SetGameModeFloat(aType, aFloat);
      return true;
    }
    return m->SetGameModeData(aType, anInt);
  }

  bool locStart(bool aClockFlag)
  {
    ZAVP_GameMode* m = ZAVP_GameMode::GetLocal();
    if (!m)
      return false;
    if (aClockFlag)
      return m->StartTimer();
    m->StartMatch();
    return true;
  }

  void locRounds(const float* aFirst, int aFirstCount, const float* aSecond, int aSecondCount)
  {
    ZAVP_GameMode* m = ZAVP_GameMode::GetLocal();
    if (!m)
      return;
    KC_GrowingArray<float> a(0, 5), b(0, 5);
    for (int i = 0; aFirst && i < aFirstCount; ++i)
      a.Add(aFirst[i]);
    for (int i = 0; aSecond && i < aSecondCount; ++i)
      b.Add(aSecond[i]);
    m->SetRoundInfo(a, b);
  }

  bool locUpdate() { return !ZAVP_GameMode::GetLocal() || ZAVP_GameMode::GetLocal()->Update(); }
  // The owning client player is told each assault state.
  SYP_Player* ourStatePlayer = nullptr;
  void locAssaultState(int aState)
  {
    if (ourStatePlayer)
      ourStatePlayer->SetAssaultRoundState(aState);
  }
  bool locEnded() { return ZAVP_GameMode::GetLocal() && ZAVP_GameMode::GetLocal()->IsGameOver(); }

  // What the mode asks of the client around it, from the owning player.
  const SYP_Player* locOwner() { return ourStatePlayer; }
  int locLocalTeam()
  {
    const SYCO_PlayerInfo* p = locOwner() ? locOwner()->GetPlayerInfo() : nullptr;
    return p ? p->GetTeam() : 0;
  }
  // The combat page's widget of that name shown (0) or hidden (2).
  void locGuiValue(const char* aName, int aMode, float)
  {
    // The third service argument, the display time, is not used on this path. The widget goes away
    // because Update counts the time down and calls again with mode 2.
    if (ourStatePlayer)
      ourStatePlayer->SetWidgetStatus(aName, "Combat", aMode);
  }
  void locGameEventText(const KC_LocChar* aText)
  {
    const ZAVP_GameMode* m = ZAVP_GameMode::GetLocal();
    // The time is the mode's running countdown, so ShowExtendedText has to refill
    // myExtendedTextTime before it calls this service.
    ZAVP_GameEventsHandler::PostToLocalPlayer(aText, 1, m ? m->GetExtendedTextTime() : 10.0f);
  }
  void locScreenFade(int anId, float aTime)
  {
    if (SY3D_Render* r = SY3D_Render::GetInstance())
      r->FadeOut(aTime, anId);
  }
  void locCloseMegaMap()
  {
    if (ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsMegaMapOpen())
      ZAVP_Root::ourUIHandler->SetMegaMapOpen(false, false);
  }
  void locDeactivateGui(const char* aPage)
  {
    if (ZAVP_Root::ourUIHandler)
      ZAVP_Root::ourUIHandler->DeactivateGuiByName(aPage);
  }
  // The HUD controller's GUI switch and its drop-zone flags.
  void locHudStateSwitch(int aState)
  {
    if (ZAVP_Root::ourUIHandler)
      ZAVP_Root::ourUIHandler->RequestGuiSwitch(aState);
  }
  void locClearHudFlag(int aFlag)
  {
    SYP_UIHandler* h = ZAVP_Root::ourUIHandler;
    if (!h)
      return;
    if (aFlag == ZAVP_GameMode::HUD_FLAG_PREGAME_DROPZONE)
      h->SetPreGameDropZone(false);
    else if (aFlag == ZAVP_GameMode::HUD_FLAG_DROPZONE_SET)
      h->SetHasSetDZFlag(false);
  }
  void locKothStartsSound()
  {
    if (SYP_GeneralFeedback* f = locOwner() ? locOwner()->GetGeneralFeedback() : nullptr)
      f->PlayKothStarts();
  }

  template <typename F>
  void locInstall(F& aSlot, F aFunction)
  {
    // A slot that is already taken keeps its function, so a service installed before Connect wins
    // over the one here.
    if (!aSlot)
      aSlot = aFunction;
  }
  template <typename F>
  void locRemove(F& aSlot, F aFunction)
  {
    if (aSlot == aFunction)
      aSlot = nullptr;
  }
}

ZAVP_GameMode* ZAVP_GameMode::Connect(SYP_Player& aPlayer)
{
  if (ourLocal)
    return ourLocal;
  const SYCO_MissionInfo* locMission = ZAVP_Root::ourMission;
  // Nothing has been changed yet, so a caller that gets null can try again later. The player must
  // be the one registered in ZAVP_Root, because Init reads that entry and not aPlayer.
  if (!locMission || !locMission->IsLoaded() || !SYCO_Directory::Exists() || ZAVP_Root::ourPlayer != &aPlayer)
    return nullptr;
  const char* locName = aPlayer.IsMultiplayer() ? locMission->GetGameMode() : locMission->GetGameModeSinglePlayer();
  if (!locName || !*locName || !SYCO_Directory::GetGameMode(locName))
    return nullptr;
  ZAVP_GameMode* locMode = new ZAVP_GameMode();
  if (!locMode->Init(locName))
  {
    KC_ERROR("ZAVP_GameMode: could not set up the game mode %s", locName);
    delete locMode;
    return nullptr;
  }
  ourLocal = locMode;
  ourOwner = &aPlayer;
  SYP_Player::MatchHooks& h = SYP_Player::ourMatchHooks;
  if (!h.myGameModeData)
    h.myGameModeData = &locData;
  if (!h.myGameModeStart)
    h.myGameModeStart = &locStart;
  if (!h.myGameModeRounds)
    h.myGameModeRounds = &locRounds;
  if (!SYP_Player::ourHooks.myGameModeUpdate)
    SYP_Player::ourHooks.myGameModeUpdate = &locUpdate;
  if (!SYP_Player::ourHooks.myGameModeEnded)
    SYP_Player::ourHooks.myGameModeEnded = &locEnded;
  if (!ourServices.myAssaultState)
    ourServices.myAssaultState = &locAssaultState;
  ourStatePlayer = &aPlayer;
  Services& s = ourServices;
  locInstall(s.myLocalTeam, &locLocalTeam);
  locInstall(s.myGuiValue, &locGuiValue);
  locInstall(s.myGameEventText, &locGameEventText);
  locInstall(s.myScreenFade, &locScreenFade);
  locInstall(s.myCloseMegaMap, &locCloseMegaMap);
  locInstall(s.myDeactivateGui, &locDeactivateGui);
  locInstall(s.myKothStartsSound, &locKothStartsSound);
  locInstall(s.myHudStateSwitch, &locHudStateSwitch);
  locInstall(s.myClearHudFlag, &locClearHudFlag);
  return ourLocal;
}

void ZAVP_GameMode::Disconnect()
{
  SYP_Player::MatchHooks& h = SYP_Player::ourMatchHooks;
  if (h.myGameModeData == &locData)
    h.myGameModeData = nullptr;
  if (h.myGameModeStart == &locStart)
    h.myGameModeStart = nullptr;
  if (h.myGameModeRounds == &locRounds)
    h.myGameModeRounds = nullptr;
  if (SYP_Player::ourHooks.myGameModeUpdate == &locUpdate)
    SYP_Player::ourHooks.myGameModeUpdate = nullptr;
  if (SYP_Player::ourHooks.myGameModeEnded == &locEnded)
    SYP_Player::ourHooks.myGameModeEnded = nullptr;
  if (ourServices.myAssaultState == &locAssaultState)
    ourServices.myAssaultState = nullptr;
  Services& s = ourServices;
  locRemove(s.myLocalTeam, &locLocalTeam);
  locRemove(s.myGuiValue, &locGuiValue);
  locRemove(s.myGameEventText, &locGameEventText);
  locRemove(s.myScreenFade, &locScreenFade);
  locRemove(s.myCloseMegaMap, &locCloseMegaMap);
  locRemove(s.myDeactivateGui, &locDeactivateGui);
  locRemove(s.myKothStartsSound, &locKothStartsSound);
  locRemove(s.myHudStateSwitch, &locHudStateSwitch);
  locRemove(s.myClearHudFlag, &locClearHudFlag);
  ourStatePlayer = nullptr;
  // The slots are empty by now, so no function installed by Connect can reach the mode while its
  // destructor runs.
  delete ourLocal;
  ourLocal = nullptr;
  ourOwner = nullptr;
}

ZAVP_GameMode::ZAVP_GameMode() : ZAVO_GameMode(5), myRoundInfo1(0, 5), myRoundInfo2(0, 5)
{
  myFloatValue1 = 0.0f;
  myState = STATE_NOT_STARTED;
}

ZAVP_GameMode::~ZAVP_GameMode()
{
  if (myExtendedSound)
    KS2_Sound::Destroy(myExtendedSound);
  myExtendedSound = nullptr;
}

// Fails only when the mission or player is missing or the base class refuses the mode. A missing
// record or a sound that does not load still counts as success, with the texts left empty or the
// sound null.
bool ZAVP_GameMode::Init(const char* aGameModeName)
{
  KC_ASSERT(ZAVP_Root::ourMission && ZAVP_Root::ourPlayer);
  if (!ZAVP_Root::ourMission || !ZAVP_Root::ourPlayer)
    return false;
  SYP_Player* locPlayer = dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer);
  if (!ZAVO_GameMode::Init(ZAVP_Root::ourMission, aGameModeName, locPlayer && locPlayer->IsMultiplayer()))
    return false;
  if (locPlayer && !myTexts)
    myTexts = locPlayer->GetClientTexts();
  const Zek* locRecord = SYCO_Directory::Exists() ? SYCO_Directory::GetGameMode(aGameModeName) : nullptr;
  if (!locRecord)
    return true;
  const KC_LocChar* locText = locRecord->GetMemberValueLocString("myGameExtendedText", 2);
  myExtendedText = locText ? locText : u"";
  myExtendedTextDisplayTime = locRecord->GetMemberValueFloat("myGameExtendedTextDisplayTime", 2);
  myExtendedTextTime = myExtendedTextDisplayTime;
  myExtendedSoundLoopCount = locRecord->GetMemberValueInt("myGameExtendedSoundLoopCount", 2);
  const KC_LocChar* locDescription = locRecord->GetMemberValueLocString("myDescription", 2);
  myDescription = locDescription ? locDescription : u"";
  const KC_LocChar* locName = locRecord->GetMemberValueLocString("myName", 2);
  myName = locName ? locName : u"";
  // Overwrites the track file, so a file given through SetTrackFile lasts only when it is set
  // after Init.
  myTrackFile = GetWarningSoundFile();
  // ShowExtendedText is reached only from the domination handler, so the sound is loaded for that
  // mode alone.
  if (myMode == MODE_DOMINATION)
  {
    const char* locSound = locRecord->GetMemberValue("myGameExtendedSoundFile", 2);
    myExtendedSound = locSound && *locSound ? KS2_Engine::CreateSoundFromFile(locSound, 0, nullptr, 0) : nullptr;
    if (!myExtendedSound)
      KC_ERROR("Failed to find sound file for extended game information");
  }
  return true;
}

void ZAVP_GameMode::SetExtendedText(const KC_LocChar* aText, float aDisplayTime, int aLoopCount)
{
  myExtendedText = aText ? aText : u"";
  myExtendedTextDisplayTime = aDisplayTime;
  myExtendedTextTime = aDisplayTime;
  myExtendedSoundLoopCount = aLoopCount;
}

void ZAVP_GameMode::StartMatch()
{
  // IsMatchRunning also looks at the game-over flag, so a start after the end leaves it false
  // until type 6 arrives with 0.
  myState = STATE_RUNNING;
  myMatchStarted = true;
  if (ourServices.myScreenFade)
    ourServices.myScreenFade(4103, 2.0f);
}

float ZAVP_GameMode::GetMatchTime() const
{
  if (!IsTimerStarted())
    return 0.0f;
  // The end of the game freezes the clock: a timer started at 30 with the end at 630 gives 600
  // from then on. An end at or before the start gives 0, not a negative time.
  const float locEnd = myGameOverFlag ? myGameOverTime : KI_Time::ourCurrentTime;
  return locEnd > GetTimerStartTime() ? locEnd - GetTimerStartTime() : 0.0f;
}

bool ZAVP_GameMode::SetGameModeData(int aType, int aValue)
{
  // A nonzero value ends the game and 0 reopens it. An end at 100 repeated at 105 keeps 100; after
  // a 0 the clock follows the current time again and the next end takes a new moment.
  if (aType == 6)
  {
    // The clock stops when the game ends; a repeated end keeps the first.
    if (aValue != 0 && !myGameOverFlag)
      myGameOverTime = KI_Time::ourCurrentTime;
    myGameOverFlag = aValue != 0;
    myFlag = myGameOverFlag;
    return true;
  }
  if (aType == 5)
  {
    myValue5 = aValue;
    return true;
  }
  // A handler that answers false keeps the value from being stored. Only an assault event whose
  // zone reset fails does so; modes without a handler here go straight to the store.
  bool locStore = true;
  if (myMode == MODE_DOMINATION)
    locStore = OnDominationEvent(aType, aValue);
  else if (myMode == MODE_ASSAULT)
    locStore = OnAssaultEvent(aType, aValue);
  if (!locStore)
    return false;
  return SetGameModeDataInt(aType, aValue);
}

void ZAVP_GameMode::OnDominatingTeam(int aValue)
{
  if (aValue < 1)
  {
    myTrack.Stop(1.0f);
    return;
  }
  const int locTeam = ourServices.myLocalTeam ? ourServices.myLocalTeam() : 0;
  // With local team 2, a value of 2 picks the winning text and 1 the losing one. An unknown local
  // team is 0, which equals no value that gets this far, so it reads as losing.
  const char* locMember = aValue == locTeam ? "myGameMode.myDominatingWin" : "myGameMode.myDominatingLose";
  const KC_LocChar* locText = myTexts ? myTexts->GetMemberValueLocString(locMember, 2) : nullptr;
  if (locText && ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->PostScreenMessage(locText, 1, 10.0f);
  // Winning and losing play the same file.
  if (myTrackFile.GetLength())
    myTrack.SetTrack(myTrackFile.GetString(), 5, false, true, 0, 3.0f);
}

bool ZAVP_GameMode::OnDominationEvent(int aType, int aValue)
{
  if (aType == 8)
    OnDominatingTeam(aValue);
  else if (aType == 11)
    ShowExtendedText();
  return true;
}

bool ZAVP_GameMode::OnKothEvent(int aType, int aValue)
{
  if (aType == 8)
    OnDominatingTeam(aValue);
  else if (aType == 9 && aValue == 2 && ourServices.myKothStartsSound)
    ourServices.myKothStartsSound();
  return true;
}

void ZAVP_GameMode::ShowExtendedText()
{
  // Repeated events are dropped while the text is up; once Update has hidden it, the next event
  // shows it anew and plays the sound again.
  if (myExtendedTextShown)
    return;
  if (myExtendedSound)
    myExtendedSound->Play(false, 0.0f, myExtendedSoundLoopCount);
  // Refilled before the services run, because the event text service reads the remaining time back
  // from the mode. Update leaves it at 0 after an earlier showing.
  myExtendedTextTime = myExtendedTextDisplayTime;
  if (ourServices.myGuiValue)
  {
    ourServices.myGuiValue("myExtendedGameText", 0, myExtendedTextDisplayTime);
    ourServices.myGuiValue("MapTime", 0, 0.0f);
  }
  if (ourServices.myGameEventText)
    ourServices.myGameEventText(myExtendedText.GetString());
  myExtendedTextShown = true;
}

void ZAVP_GameMode::ClearHudFlag(int aFlag)
{
  if (ourServices.myClearHudFlag)
    ourServices.myClearHudFlag(aFlag);
}

bool ZAVP_GameMode::ResetStartingZones()
{
  return ourServices.myResetStartingZones ? ourServices.myResetStartingZones() : true;
}

bool ZAVP_GameMode::OnAssaultEvent(int aType, int aValue)
{
  if (aType != 10)
    return true;
  // Recorded before the state is handled: if the zone reset then fails, GetAssaultState already
  // gives the new state although the base class has not stored it.
  myAssaultState = aValue;
  const float t = KI_Time::ourCurrentTime;
  switch (aValue)
  {
    case ASSAULT_WAITING:
      KC_DEBUG("waiting %2.2f", t);
      return true;
    case ASSAULT_ROUND1:
      KC_DEBUG("round1 %2.2f", t);
      myRoundRunning = true;
      myMatchStarted = true;
      ClearHudFlag(HUD_FLAG_PREGAME_DROPZONE);
      if (ourServices.myAssaultState)
        ourServices.myAssaultState(ASSAULT_ROUND1);
      return ResetStartingZones();
    case ASSAULT_PAUSE:
      KC_DEBUG("pause %2.2f", t);
      myRoundRunning = false;
      ClearHudFlag(HUD_FLAG_PREGAME_DROPZONE);
      myMatchStarted = true;
      if (ourServices.myCloseMegaMap)
        ourServices.myCloseMegaMap();
      if (ourServices.myAssaultState)
        ourServices.myAssaultState(ASSAULT_PAUSE);
      if (ourServices.myHudStateSwitch)
        ourServices.myHudStateSwitch(1);
      ClearHudFlag(HUD_FLAG_DROPZONE_SET);
      return ResetStartingZones();
    case ASSAULT_ROUND2:
    {
      KC_DEBUG("round2 %2.2f", t);
      // Round one and the pause both set myMatchStarted and reset the zones, so a client that went
      // through them needs no reset now. One that reaches round two with the flag still false has
      // had none and gets it below.
      const bool locStartedBefore = myMatchStarted;
      myRoundRunning = true;
      ClearHudFlag(HUD_FLAG_PREGAME_DROPZONE);
      if (ourServices.myDeactivateGui)
      {
        ourServices.myDeactivateGui("Summary");
        ourServices.myDeactivateGui("MatchMode_AssaultRound2");
      }
      if (ourServices.myAssaultState)
        ourServices.myAssaultState(ASSAULT_ROUND2);
      if (!locStartedBefore)
        return ResetStartingZones();
      return true;
    }
    case ASSAULT_ENDED:
      KC_DEBUG("ended %2.2f", t);
      myRoundRunning = false;
      if (ourServices.myAssaultState)
        ourServices.myAssaultState(ASSAULT_ENDED);
      return true;
    default:
      return true;
  }
}

void ZAVP_GameMode::SetRoundInfo(const KC_GrowingArray<float>& aFirst, const KC_GrowingArray<float>& aSecond)
{
  // The lists are emptied before the arguments are read, so neither argument may be a reference
  // obtained from GetRoundInfo of this same mode.
  myRoundInfo1.RemoveAll();
  myRoundInfo2.RemoveAll();
  for (int i = 0; i < aFirst.Count(); ++i)
    myRoundInfo1.Add(aFirst[i]);
  for (int i = 0; i < aSecond.Count(); ++i)
    myRoundInfo2.Add(aSecond[i]);
}

bool ZAVP_GameMode::Update()
{
  if (myExtendedTextShown)
  {
    // Counted in game time: a 10 second text with frames of 0.5 seconds is hidden in the 20th
    // update.
    myExtendedTextTime -= KI_Time::ourElapsedTime;
    if (myExtendedTextTime <= 0.0f)
    {
      myExtendedTextTime = 0.0f;
      myExtendedTextShown = false;
      if (ourServices.myGuiValue)
        ourServices.myGuiValue("myExtendedGameText", 2, 0.0f);
    }
  }
  // A type 6 event sets the game-over flag and leaves myState alone, so the end of the game does
  // not by itself stop the track here.
  if (myState != STATE_RUNNING && myTrack.IsPlaying())
    myTrack.Stop(1.0f);
  myTrack.Update();
  return true;
}
