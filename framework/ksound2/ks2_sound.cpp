/*
 * Runs one playing instance of a template: it keeps loop count, timing, fade and per-file volume
 * and rate, and leaves the channels to the engine. Play() fills the per-file values before it
 * calls the engine, which pushes them to the mixer while the sound runs. Stop() adds up the played
 * time and has the channels closed. The rate and fade setters just store values.
 */
#include "ks2_sound.h"

#include "kc_assert.h"
#include "ki_time.h"
#include "ks2_engine.h"

#include <cmath>

KS2_Sound::KS2_Sound()
  : mySamples(nullptr),
    myTemplate(nullptr),
    myPosition(0.0f, 0.0f, 0.0f),
    mySpeedValue(0.0f),
    myFileParams(nullptr),
    myPan(0.0f),
    myVolume(1.0f),
    myStartPlayingTime(-1.0f),
    myPlayedTime(-1.0f),
    myDestroyWhenStoppedFlag(false),
    myFadingFlag(false),
    myReleaseAtFadeEndFlag(false),
    myPitchBySpeedFlag(false),
    myDopplerFlag(false),
    myHoldingChannelsFlag(false),
    myFadeDuration(0.0f),
    myFadeStart(0.0f),
    myLastDistance(0.0f),
    myStartOffset(0.0f),
    myLoopCount(1)
{
}

KS2_Sound::~KS2_Sound()
{
  // Open channels hold a pointer to mySamples, so the engine must have closed them before this
  // runs.
  delete[] mySamples;
  delete[] myFileParams;
}

bool KS2_Sound::Play(bool aLoopFlag, float aFadeInTime, int aLoopCount)
{
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  if (!locEngine || !myTemplate)
    return false;
  if (IsPlaying())
    return true;
  // Zero means endless, and it sticks: a sound whose count is already 0 stays endless even with
  // aLoopFlag false and aLoopCount 3.
  myLoopCount = aLoopFlag || myLoopCount == 0 ? 0 : aLoopCount;
  myLastDistance = locEngine->DistanceToListener(myPosition);
  if (myTemplate->myCurrentNumActiveChannels >= myTemplate->myMaxNumActiveChannels)
  {
    // The caller must not touch a sound destroyed here.
    if (myDestroyWhenStoppedFlag)
    {
      locEngine->DestroySound(this);
      return false;
    }
    // A full template still reports true although nothing plays; false is left for a missing
    // engine or template and for a sound destroyed here.
    return true;
  }
  const float locVolume = locEngine->GetApplicationVolumeAtIndex(myTemplate->myApplicationIndex);
  for (uint32_t i = 0; i < myTemplate->myNumFiles; ++i)
  {
    myFileParams[i].myVolume = locVolume;
    myFileParams[i].myRate = myTemplate->myFiles[i].myRate;
  }
  myPan = 0.0f;
  locEngine->PlaySound(this);
  myStartPlayingTime = KI_Time::ourCurrentTime;
  myPlayedTime = 0.0f;
  if (aFadeInTime > 0.0f)
    FadeIn(aFadeInTime);
  else
    myFadingFlag = false;
  return true;
}

void KS2_Sound::Stop()
{
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  if (!locEngine || !IsPlaying())
    return;
  myPlayedTime += KI_Time::ourCurrentTime - myStartPlayingTime;
  // Reset before the engine call, because StopSound keeps a sound that still counts as playing in
  // its list.
  myStartPlayingTime = -1.0f;
  myFadingFlag = false;
  locEngine->StopSound(this);
}

void KS2_Sound::FadeIn(float aSeconds)
{
  KC_ASSERT_TEXT(myStartPlayingTime >= 0.0f, "myStartPlayingTime >= 0.0f");
  const float locTime = aSeconds < 0.0f ? 0.0f : aSeconds;
  myFadeStart = (float)KI_Time::ourRealCurrentTime;
  myFadeDuration = locTime > 0.01f ? locTime : 0.01f;
  myFadingFlag = true;
  myReleaseAtFadeEndFlag = false;
}

void KS2_Sound::FadeOut(float aSeconds, bool aReleaseFlag)
{
  KC_ASSERT_TEXT(myStartPlayingTime >= 0.0f, "myStartPlayingTime >= 0.0f");
  const float locTime = aSeconds < 0.0f ? 0.0f : aSeconds;
  myFadeStart = (float)KI_Time::ourRealCurrentTime;
  // The sign tells the direction: FadeOut(2) stores -2, FadeIn(2) stores 2. A zero or negative
  // time becomes 0.01, so the duration is not zero.
  myFadeDuration = -(locTime > 0.01f ? locTime : 0.01f);
  myFadingFlag = true;
  myReleaseAtFadeEndFlag = aReleaseFlag;
  if (aReleaseFlag)
    myDestroyWhenStoppedFlag = true;
}

void KS2_Sound::Pause(bool aPauseFlag)
{
  if (KS2_Engine* locEngine = KS2_Engine::GetInstance())
    locEngine->PauseSound(this, aPauseFlag);
}

void KS2_Sound::SetRate(int aHz)
{
  if (aHz == 0 || !myTemplate)
    return;
  for (uint32_t i = 0; i < myTemplate->myNumFiles; ++i)
    myFileParams[i].myRate = aHz;
}

void KS2_Sound::SetSpeed(float aFactor)
{
  if (!myTemplate)
    return;
  // Scales the file's own rate, not the current one, so repeated calls don't add up: 1.5 on 22050
  // gives 33075 each time.
  for (uint32_t i = 0; i < myTemplate->myNumFiles; ++i)
    myFileParams[i].myRate = (int)(aFactor * (float)myTemplate->myFiles[i].myRate);
}

float KS2_Sound::GetLength() const { return myTemplate ? myTemplate->myLength : 0.0f; }

float KS2_Sound::GetPlayPosition()
{
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  return locEngine ? locEngine->GetPlayPosition(this) : 0.0f;
}

void KS2_Sound::SetPlayPosition(float aSeconds, bool aRememberFlag)
{
  if (aRememberFlag)
    myStartOffset = aSeconds;
  if (KS2_Engine* locEngine = KS2_Engine::GetInstance())
    locEngine->SetPlayPosition(this, aSeconds);
}

float KS2_Sound::GetPlayedTime() const { return IsPlaying() ? -1.0f : myPlayedTime; }

int KS2_Sound::GetNumPlayedLoops() const
{
  if (IsPlaying())
    return -1;
  const float locLength = GetLength();
  if (locLength == 0.0f)
    return 0;
  // Whole loops, cut off: 7.5 seconds played of a 3 second sound give 2, and GetLoopPosition gives
  // the remaining 1.5.
  return (int)(myPlayedTime / locLength);
}

float KS2_Sound::GetLoopPosition() const
{
  if (IsPlaying())
    return -1.0f;
  const float locLength = GetLength();
  if (locLength == 0.0f)
    return 0.0f;
  return std::fmod(myPlayedTime, locLength);
}

void KS2_Sound::Destroy(KS2_Sound* aSound)
{
  if (KS2_Engine* locEngine = KS2_Engine::GetInstance())
  {
    if (aSound)
      locEngine->DestroySound(aSound);
  }
}
