/*
 * Starts and stops music through KS2_Engine and hands a finished interruption back to the track
 * below it. SYP_SoundTrackManager turns a match value into a list index in FindTrack and passes
 * that entry's definition to SYP_SoundTrack::SetTrack, which plays it and may push the current
 * track on the stack with a revert time. SYP_SoundTrack::Update has to be called regularly, since
 * it compares KI_Time::ourCurrentTime with that time, calls Revert and clears away finished
 * sounds. The revert time and the stack belong together: a negative time means that nothing waits
 * to come back.
 */
#include "syp_soundtrack.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "zek.h"

#include <algorithm>
#include <cmath>
#include <cstring>

template <>
SYCO_PersistentInstanceManager<SYP_SoundTrackManager> SYCO_PersistentInstanceManager<SYP_SoundTrackManager>::ourInstance(
  "SYP_PlayerSoundTrackManager");

namespace
{
  // A null text counts as no match, so a member the record lacks falls into the default branch of
  // each choice in Read.
  bool locEquals(const char* aText, const char* aWord) { return aText && !strcmp(aText, aWord); }

  // Clears the caller's pointer even when the engine is already gone, so no track is left holding
  // a dead sound.
  void locDestroy(KS2_Sound*& aSound)
  {
    if (aSound)
      if (KS2_Engine* locEngine = KS2_Engine::GetInstance())
        locEngine->DestroySound(aSound);
    aSound = nullptr;
  }
}

bool SoundTrackDefinition::Read(const Zek* aRecord)
{
  if (!aRecord)
    return false;
  const char* locFile = aRecord->GetMemberValue("myMusicFile", 2);
  myFileName = locFile ? locFile : "";
  // Anything but "MUSIC_PLAY", a missing member included, reads as a stop.
  myStopFlag = locEquals(aRecord->GetMemberValue("myAction", 2), "MUSIC_PLAY") ? 0 : 1;
  myFadeTime = aRecord->GetMemberValueFloat("myFadeTime", 2);
  // A negative count becomes 0 and so plays endlessly.
  myNumLoops = std::max(0, aRecord->GetMemberValueInt("myNumLoops", 2));
  myRevertState =
    locEquals(aRecord->GetMemberValue("myRevertState", 2), "REVERT_TO_SILENCE") ? REVERT_TO_SILENCE : REVERT_TO_START;
  const char* locChannel = aRecord->GetMemberValue("mySoundChannel", 2);
  // Music is 2 and ambience 1; a missing or other channel name gives 3.
  mySoundApplicationId = locEquals(locChannel, "CHANNEL_MUSIC") ? 2 : locEquals(locChannel, "CHANNEL_AMBIENCE") ? 1 : 3;
  return true;
}

// ---- One track and its stack ------------------------------------------------------------------

SYP_SoundTrack::SYP_SoundTrack() : myRevertTime(-1.0f), myTrackStack(2, 2, true) {}

// Stacked tracks still own their sounds, so these are destroyed along with the current one.
SYP_SoundTrack::~SYP_SoundTrack()
{
  locDestroy(myCurrentTrack.mySound);
  for (int i = 0; i < myTrackStack.Count(); ++i)
    locDestroy(myTrackStack[i].mySound);
}

bool SYP_SoundTrack::IsMusicOff() { return !KS2_Engine::GetInstance() || KC_CommandLine::IsPresent("nomusic"); }

// Leaves mySound null on every path but keeps myDefinition, which the callers replace or clear.
// The result tells them whether there is a sound to cross-fade with.
bool SYP_SoundTrack::FadeOutCurrent(float aFadeTime)
{
  KS2_Sound*& locSound = myCurrentTrack.mySound;
  if (!locSound)
    return false;
  const bool locPlaying = locSound->IsPlaying();
  if (locPlaying)
    locSound->FadeOut(aFadeTime, true);
  else
    locDestroy(locSound);
  // A released sound belongs to the engine from here on.
  locSound = nullptr;
  return locPlaying;
}

void SYP_SoundTrack::EmptyStack()
{
  for (int i = 0; i < myTrackStack.Count(); ++i)
    locDestroy(myTrackStack[i].mySound);
  myTrackStack.RemoveAll();
  // Has to go with the stack: Update takes a time of 0 or more to mean that a stacked track is
  // waiting.
  myRevertTime = -1.0f;
}

void SYP_SoundTrack::Stop(float aFadeTime)
{
  FadeOutCurrent(aFadeTime);
  myCurrentTrack.myDefinition = SoundTrackDefinition();
  EmptyStack();
}

// Cuts the current sound off at once, where Stop lets it fade.
void SYP_SoundTrack::Reset()
{
  locDestroy(myCurrentTrack.mySound);
  myCurrentTrack.myDefinition = SoundTrackDefinition();
  EmptyStack();
}

bool SYP_SoundTrack::SetTrack(const SoundTrackDefinition& aTrack)
{
  if (IsMusicOff())
    return true;
  if (aTrack.myStopFlag)
  {
    FadeOutCurrent(aTrack.myFadeTime);
    myCurrentTrack.myDefinition = SoundTrackDefinition();
    EmptyStack();
    return true;
  }
  // The same file simply runs on, and the new loop count, fade time and revert state are ignored.
  if (myCurrentTrack.mySound && myCurrentTrack.myDefinition.myFileName == aTrack.myFileName.GetString())
    return true;
  // Created before the current sound is touched, because its length is needed for the revert time
  // below.
  KS2_Sound* locSound =
    KS2_Engine::CreateSoundFromFile(aTrack.myFileName.GetString(), aTrack.mySoundApplicationId, nullptr, 0);
  if (!locSound)
  {
    FadeOutCurrent(aTrack.myFadeTime);
    KC_ERROR("SOUNDTEAM: Failed to load track '%s', reverting to silence!",
             aTrack.myFileName.GetLength() ? aTrack.myFileName.GetString() : "<empty>");
    return false;
  }
  KC_ASSERT_TEXT(aTrack.myRevertState == SoundTrackDefinition::REVERT_TO_START ||
                   aTrack.myRevertState == SoundTrackDefinition::REVERT_TO_SILENCE,
                 "aTrack.myRevertState == SoundTrackDefinition::REVERT_TO_START");
  bool locCrossfade = false;
  const float locNow = KI_Time::ourCurrentTime;
  if (!myCurrentTrack.mySound)
    locCrossfade = false;
  else if (aTrack.myNumLoops != 0 && aTrack.myRevertState == SoundTrackDefinition::REVERT_TO_START)
  {
    if (myCurrentTrack.mySound->IsPlaying())
    {
      // Faded without the stop flag, unlike in FadeOutCurrent, because the sound goes on the stack
      // and Revert plays it again.
      myCurrentTrack.mySound->FadeOut(aTrack.myFadeTime, false);
      locCrossfade = true;
    }
    myTrackStack.Add(myCurrentTrack);
    // The stack entry now holds the pointer; clearing it here keeps a single owner.
    myCurrentTrack.mySound = nullptr;
    // The hand-back begins one fade before the end: 2 loops of 30 seconds with a fade of 2,
    // started at 100, give 100 + 60 - 2 = 158. A fade longer than the music gives the present
    // time, so the next Update reverts.
    myRevertTime = std::max(locNow, locNow + locSound->GetLength() * float(aTrack.myNumLoops) - aTrack.myFadeTime);
  }
  else
  {
    // An endless track or one that reverts to silence has nothing to return to, so the waiting
    // tracks are dropped as well.
    locCrossfade = FadeOutCurrent(aTrack.myFadeTime);
    EmptyStack();
  }
  myCurrentTrack.mySound = locSound;
  myCurrentTrack.myDefinition = aTrack;
  KC_DEBUG("Starting track '%s'", aTrack.myFileName.GetString());
  // Fades in only against a sound that was playing; otherwise it starts at full level with a fade
  // of 0.
  locSound->Play(aTrack.myNumLoops == 0, locCrossfade ? aTrack.myFadeTime : 0.0f, aTrack.myNumLoops);
  return true;
}

// Replaces the current track outright and never stacks it. With aForceFlag even the file that is
// already current starts anew.
bool SYP_SoundTrack::SetTrack(const char* aFileName, int anApplicationId, bool aForceFlag, bool aLoopForeverFlag,
                              int aLoopCount, float aFadeTime)
{
  if (IsMusicOff())
    return true;
  if (myCurrentTrack.mySound && !aForceFlag && aFileName && myCurrentTrack.myDefinition.myFileName == aFileName)
    return true;
  KS2_Sound* locSound = KS2_Engine::CreateSoundFromFile(aFileName, anApplicationId, nullptr, 0);
  if (!locSound)
  {
    FadeOutCurrent(aFadeTime);
    KC_ERROR("SOUNDTEAM: Failed to load track '%s', reverting to silence!",
             aFileName && *aFileName ? aFileName : "<empty>");
    return false;
  }
  const int locPreviousLoops = myCurrentTrack.myDefinition.myNumLoops;
  const bool locCrossfade = FadeOutCurrent(aFadeTime);
  SoundTrackDefinition locDefinition;
  locDefinition.myFileName = aFileName;
  locDefinition.myStopFlag = 0;
  locDefinition.myFadeTime = aFadeTime;
  locDefinition.myRevertState = SoundTrackDefinition::REVERT_TO_SILENCE;
  locDefinition.myNumLoops = aLoopForeverFlag || locPreviousLoops == 0 ? 0 : aLoopCount;
  locDefinition.mySoundApplicationId = anApplicationId;
  // Also resets the revert time, so Update just waits for this sound to end.
  EmptyStack();
  myCurrentTrack.mySound = locSound;
  myCurrentTrack.myDefinition = locDefinition;
  KC_DEBUG("Starting track '%s'", aFileName);
  locSound->Play(aLoopCount == 0, locCrossfade ? aFadeTime : 0.0f, aLoopCount);
  return true;
}

void SYP_SoundTrack::Update()
{
  if (myRevertTime < 0.0f)
  {
    if (myCurrentTrack.mySound)
    {
      KC_ASSERT_TEXT(myTrackStack.Count() == 0, "myTrackStack.Count() == 0");
      // IsPlaying() of the track tests the pointer, so a sound that ran out counts as playing
      // until this step destroys it.
      if (!myCurrentTrack.mySound->IsPlaying())
        locDestroy(myCurrentTrack.mySound);
    }
    return;
  }
  if (KI_Time::ourCurrentTime < myRevertTime)
    return;
  KC_ASSERT_TEXT(myTrackStack.Count() > 0, "myTrackStack.Count() > 0");
  KC_ASSERT_TEXT(myCurrentTrack.myDefinition.myRevertState != SoundTrackDefinition::REVERT_TO_SILENCE,
                 "myCurrentTrack.myDefinition.myRevertState != SoundTrackDefinition::REVERT_TO_SILENCE");
  // Revert reads the last stack entry without a check of its own, so an empty stack must not reach
  // it.
  if (myTrackStack.Count() > 0)
    Revert();
}

// Takes the top track off the stack, plays it for the loops it has left and makes it current,
// while the ending track fades out over the same time.
void SYP_SoundTrack::Revert()
{
  const float f = myCurrentTrack.myDefinition.myFadeTime;
  const float locNow = KI_Time::ourCurrentTime;
  // Copied before the removal; from here the copy carries the sound's pointer until it becomes the
  // current track.
  Track t = myTrackStack[myTrackStack.Count() - 1];
  myTrackStack.RemoveAtIndex(myTrackStack.Count() - 1);
  KC_DEBUG("Reverting to track '%s'", t.myDefinition.myFileName.GetString());
  // The sound was faded without a stop and may still be running, so it is ended before Play starts
  // it again.
  if (t.mySound && t.mySound->IsPlaying())
    t.mySound->Stop();
  const int n = t.myDefinition.myNumLoops;
  if (n > 0)
  {
    // A track of 5 loops with 2 played has 3 left. Endless tracks have a count of 0 and take the
    // other branch.
    int locLeft = n - (t.mySound ? std::max(0, t.mySound->GetNumPlayedLoops()) : 0);
    KC_ASSERT_TEXT(locLeft >= 0, "numLoopsLeft >= 0");
    if (locLeft <= 0)
    {
      KC_ASSERT_TEXT(false, "CODETEAM: Trying to play song from stack that's already finished playing");
      locLeft = 1;
    }
    if (t.myDefinition.myRevertState == SoundTrackDefinition::REVERT_TO_START)
    {
      KC_ASSERT_TEXT(myTrackStack.Count() > 0, "myTrackStack.Count() > 0");
      const float locLength = t.mySound ? t.mySound->GetLength() : 0.0f;
      // This track has to hand back in its turn, so it needs a new time: 3 loops of 20 seconds
      // with a fade of 2 give the present time plus 58.
      myRevertTime = std::max(locNow, locNow + locLength * float(locLeft) - f);
    }
    else
    {
      KC_ASSERT_TEXT(myTrackStack.Count() == 0, "myTrackStack.Count() == 0");
      myRevertTime = -1.0f;
    }
    if (t.mySound)
      t.mySound->Play(false, f, locLeft);
  }
  else
  {
    // SetTrack empties the stack before it starts an endless track, so such a track can only lie
    // at the bottom.
    KC_ASSERT_TEXT(myTrackStack.Count() == 0, "myTrackStack.Count() == 0");
    myRevertTime = -1.0f;
    if (t.mySound)
      t.mySound->Play(true, f, 0);
  }
  // Must come before the assignment below, which would otherwise overwrite the pointer to the
  // ending sound.
  FadeOutCurrent(f);
  myCurrentTrack = t;
}

// ---- The match music --------------------------------------------------------------------------

SYP_SoundTrackManager::SYP_SoundTrackManager(SYP_SoundTrack* aTrack, bool aMultiplayerFlag, uint32_t aKey) :
  SYCO_Persistent<SYP_SoundTrackManager>(aKey), myTrack(aTrack), myMultiplayerFlag(aMultiplayerFlag),
  myTracks(6, 1, true), myLastSwapTime(KI_Time::ourCurrentTime)
{
  // Registered before LoadMembers, which can then fill it. The triggers and the playing sound are
  // not registered and have to be set up again after a load.
  AddMemoryMember("mySoundTrackIndex", &mySoundTrackIndex, 4);
  LoadMembers();
}

SYP_SoundTrackManager::~SYP_SoundTrackManager()
{
  if (myTrack)
    myTrack->Stop(0.0f);
}

// Appends the entries in list order without sorting. FindTrack takes the first trigger that is
// high enough, so the list has to rise by trigger. Members of another type or without a music
// event are skipped.
bool SYP_SoundTrackManager::AddTracks(const Zek* aMusicRecord)
{
  if (!myMultiplayerFlag || !aMusicRecord)
    return false;
  myTimeBeforeSoundTrackSwap = aMusicRecord->GetMemberValueFloat("myTimeBeforeSoundTrackSwap", 2);
  myTimeTimeLeftOfMatchForCrescendo = aMusicRecord->GetMemberValueFloat("myTimeTimeLeftOfMatchForCrescendo", 2);
  const Zek* locList = aMusicRecord->GetMember("myTracks", 2);
  if (!locList)
  {
    KC_ERROR("REZUVID: Could not find multiplayer music events!");
    return false;
  }
  for (int i = 0; i < locList->GetNumMembers(); ++i)
  {
    const Zek* locMember = locList->GetMember(unsigned(i));
    if (!locMember->IsType("SoundTrack"))
      continue;
    Entry locEntry;
    if (!locEntry.myDefinition.Read(locMember->GetMember("myMusicEvent", 2)))
      continue;
    locEntry.myTrigger = locMember->GetMemberValueFloat("myPercentageTrigger", 2);
    myTracks.Add(locEntry);
  }
  return true;
}

void SYP_SoundTrackManager::StartFirstTrack()
{
  // With triggers of 0 or more, -1 matches the first entry.
  if (myMultiplayerFlag)
    FindTrack(-1.0f);
}

void SYP_SoundTrackManager::RestoreTriggers()
{
  if (!myMultiplayerFlag || myTracks.Count() == 0)
    return;
  const int locIndex = FindTrack(0.0f);
  if (locIndex < 0)
    return;
  myLowerTrigger = myTracks[locIndex].myTrigger;
  myUpperTrigger = locIndex + 1 < myTracks.Count() ? myTracks[locIndex + 1].myTrigger : 1.1f;
}

void SYP_SoundTrackManager::RestoreTrack()
{
  // The index is -1 until a track is chosen and may come from loaded data, so it is checked
  // against the list.
  if (mySoundTrackIndex >= 0 && mySoundTrackIndex < myTracks.Count() && myTrack)
    myTrack->SetTrack(myTracks[mySoundTrackIndex].myDefinition);
}

void SYP_SoundTrackManager::StopTrack()
{
  if (myTrack)
    myTrack->Stop(1.0f);
}

// Picks the first entry whose trigger is at or above the percentage and, if that is a change, also
// starts it. With triggers 0.3, 0.6 and 1.0, a percentage of 0.5 picks index 1 and sets the bounds
// to 0.6 and 1.0.
int SYP_SoundTrackManager::FindTrack(float aPercentage)
{
  if (!myMultiplayerFlag)
    return -1;
  KC_ASSERT_TEXT(aPercentage <= 1.0f, "aPercentage <= 1.0f");
  int locIndex = -1;
  for (int i = 0; i < myTracks.Count() && locIndex < 0; ++i)
    if (myTracks[i].myTrigger >= aPercentage)
      locIndex = i;
  // An unchanged choice neither restarts the music nor delays the next swap.
  if (locIndex < 0 || locIndex == mySoundTrackIndex)
    return locIndex;
  mySoundTrackIndex = locIndex;
  if (myTrack)
    myTrack->SetTrack(myTracks[locIndex].myDefinition);
  myLastSwapTime = KI_Time::ourCurrentTime;
  myLowerTrigger = myTracks[locIndex].myTrigger;
  // The last track has no successor; 1.1 is a bound that a value of at most 1 cannot reach.
  myUpperTrigger = locIndex + 1 < myTracks.Count() ? myTracks[locIndex + 1].myTrigger : 1.1f;
  return locIndex;
}

float SYP_SoundTrackManager::ComputeMusicValue(float anX, const GameMode* aGameMode)
{
  if (!aGameMode)
    return -1.0f;
  // Measures the distance from an even match: 0.5 gives 0, while 0.9 and 0.1 both give 0.8.
  if (aGameMode->myType == 0)
    return std::fabs(anX - 0.5f) * 2.0f;
  if (aGameMode->myType != 1)
    return 0.5f;
  const int locTeam = aGameMode->myTeamIndex;
  if (locTeam == 2)
    return 0.5f;
  // The two sides get mirrored values: at 0.7 team 1 hears 0.7 and the other 0.3, and state 3
  // swaps them.
  if (aGameMode->myState == 1)
    return locTeam == 1 ? anX : 1.0f - anX;
  if (aGameMode->myState == 3)
    return locTeam == 1 ? 1.0f - anX : anX;
  return 0.5f;
}

bool SYP_SoundTrackManager::Update(int aSecondsLeft, float aMatchValue, const GameMode* aGameMode)
{
  if (!myMultiplayerFlag || aSecondsLeft == 0)
    return false;
  if (KI_Time::ourCurrentTime - myLastSwapTime < myTimeBeforeSoundTrackSwap)
    return false;
  float locTarget;
  if (float(aSecondsLeft) < myTimeTimeLeftOfMatchForCrescendo)
  {
    // Near the end the target is the highest trigger, so the music climbs one track per interval
    // up to the last.
    locTarget = 0.0f;
    for (int i = 0; i < myTracks.Count(); ++i)
      locTarget = std::max(locTarget, myTracks[i].myTrigger);
  }
  else
    locTarget = ComputeMusicValue(aMatchValue, aGameMode);
  // Asks for the bound and not for the target, which limits a rise to one step: with triggers 0.3,
  // 0.6 and 1.0, a target of 1.0 on the first track leads to the second. The cap at 1 respects
  // FindTrack's assertion.
  if (locTarget >= myUpperTrigger)
    return FindTrack(std::min(myUpperTrigger, 1.0f)) >= 0;
  if (locTarget < myLowerTrigger)
    return FindTrack(myLowerTrigger) >= 0;
  return false;
}
