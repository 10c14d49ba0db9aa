/*
 * Creates engine sound instances from managed sounds and ties their lifetime to a source object. A
 * single source starts its instance in the constructor and destroys it in the destructor. A multi
 * source instead gets an idle instance per AddSound after Init, and OnDestructionChanged then lets
 * SelectSound fade from one to the next as the ratio rises.
 */
#include "syp_soundsource.h"

#include "kr_render.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_utility.h"

SYCO_DEFINE_PERSISTENT(SYP_SoundSource)

SYP_SoundSource::SYP_SoundSource(uint32_t aKey, int aName, int aSoundId, const KC_Vector3f& aPosition,
                                 int aPlaybackRate)
  : SYCO_Named<int>(aName),
    SYCO_Persistent<SYP_SoundSource>(aKey),
    mySoundId(aSoundId),
    myPosition(aPosition),
    myPlaybackRate(aPlaybackRate),
    mySound(nullptr)
{
  // Stays null when the id is 0. The multi source relies on this: it passes 0 and fills its own
  // list later.
  mySound = StartSound(mySoundId, myPlaybackRate, myPosition, true);
}

SYP_SoundSource::~SYP_SoundSource()
{
  KS2_Sound::Destroy(mySound);
  mySound = nullptr;
}

KS2_Sound* SYP_SoundSource::StartSound(int aSoundId, int aPlaybackRate, const KC_Vector3f& aPosition, bool aPlayFlag)
{
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  if (!locEngine || aSoundId == 0)
    return nullptr;
  KS2_Sound* locManaged = KS2_Utility::GetSound(aSoundId);
  if (!locManaged || !locManaged->myTemplate)
    return nullptr;
  KS2_Sound* locSound = locEngine->CreateSound(locManaged->myTemplate);
  if (!locSound)
    return nullptr;
  locSound->myDopplerFlag = true;
  locSound->myPitchBySpeedFlag = false;
  locSound->mySpeedValue = 0.0f;
  locSound->SetRate(aPlaybackRate);
  // Everything is set before Play, so the sound starts at its place and rate.
  locSound->myPosition = aPosition;
  if (aPlayFlag)
    locSound->Play(true, FADE_IN_TIME, 1);
  return locSound;
}

void SYP_SoundSource::DebugDraw()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  const uint32_t locYellow = 0xFFFFFF00;
  locRender->AddDebugLine(myPosition, KC_Vector3f(myPosition.x, myPosition.y + 50.0f, myPosition.z), locYellow,
                          locYellow);
}

// ---- Multi-sound sources ---------------------------------------------------------------------------

SYP_MultiSoundSource::SYP_MultiSoundSource(uint32_t aKey, int aName, const KC_Vector3f& aPosition)
  : SYP_SoundSource(aKey, aName, 0, aPosition, 0), myCurrentThreshold(-1.0f)
{
}

SYP_MultiSoundSource::~SYP_MultiSoundSource()
{
  // The sound playing now is one of these and goes once.
  for (int i = 0; i < myTransitionSounds.Count(); ++i)
    KS2_Sound::Destroy(myTransitionSounds[i].mySound);
  myTransitionSounds.RemoveAll();
  // Keeps the base destructor from destroying an instance that the loop has already destroyed.
  mySound = nullptr;
}

bool SYP_MultiSoundSource::Init() { return myTransitionSounds.Init(2, 1, true); }

// The order of the calls matters: SelectSound takes the first entry above the ratio, so thresholds
// should be added in ascending order.
bool SYP_MultiSoundSource::AddSound(int aSoundId, int aPlaybackRate, float aThreshold)
{
  KS2_Sound* locSound = StartSound(aSoundId, aPlaybackRate, myPosition, false);
  if (!locSound)
    return false;
  if (!myTransitionSounds.Add({aThreshold, locSound}))
  {
    // An instance that did not get into the list would have no owner, so it is destroyed here.
    KS2_Sound::Destroy(locSound);
    return false;
  }
  return true;
}

void SYP_MultiSoundSource::OnDestructionChanged(float aRatio)
{
  // Starting from -1, even a ratio of 0 selects a sound. With thresholds 0.3 and 1.1, ratio 0
  // picks the first sound, 0.3 keeps it and 0.5 moves to the second. A falling ratio never goes
  // back.
  if (aRatio > myCurrentThreshold)
    SelectSound(aRatio);
}

KC_Vector3f* SYP_MultiSoundSource::GetPosition(KC_Vector3f& anOut)
{
  anOut = myPosition;
  return &anOut;
}

void SYP_MultiSoundSource::SelectSound(float aRatio)
{
  if (mySound)
  {
    // Faded to silence without release: the instance stays ours until the
    // source goes (a released instance would be freed under our list).
    if (mySound->IsPlaying())
      mySound->FadeOut(FADE_OUT_TIME, false);
    mySound = nullptr;
  }
  // When no threshold lies above the ratio, the source stays silent and myCurrentThreshold keeps
  // its value.
  for (int i = 0; i < myTransitionSounds.Count(); ++i)
  {
    if (!(myTransitionSounds[i].myThreshold > aRatio))
      continue;
    myCurrentThreshold = myTransitionSounds[i].myThreshold;
    mySound = myTransitionSounds[i].mySound;
    mySound->Play(true, SWAP_FADE_IN_TIME, 1);
    return;
  }
}
