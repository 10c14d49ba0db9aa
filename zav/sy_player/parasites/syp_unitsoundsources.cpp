/*
 * Drives the looping and one-shot sounds of a unit's turret and engine. Each Create makes the
 * looping instances through locMakeSound and keeps the start and stop sounds as hashed ids.
 * SetActive opens the gate for Update, which polls the shooters or the mover every frame and acts
 * on the change between still and moving. The playing flag remembers the last state, so the start
 * and stop sounds play once per movement. The instances belong to the source and are destroyed
 * with it.
 */
#include "syp_unitsoundsources.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_utility.h"
#include "syp_mover.h"
#include "syp_multipleshooter.h"
#include "syp_shooter.h"
#include "syp_unit.h"
#include "zek.h"

namespace
{
  constexpr float FADE_IN_TIME = 0.3f;

  // SOUND_NONE is a valid outcome, a description that names no sound; the three after it are
  // failures, which the two Create methods treat differently.
  enum SoundResult
  {
    SOUND_MADE,
    SOUND_NONE,
    SOUND_UNREADABLE,
    SOUND_NOT_FOUND,
    SOUND_NOT_CREATED,
  };

  // An instance of the sound a 3D sound description names, with its flags
  // and base frequency; anOutId is the sound's id.
  SoundResult locMakeSound(KS2_Engine& anEngine, const Zek* aDefinition, const char* aMember, KS2_Sound*& anOut,
                           uint32_t& anOutId)
  {
    // Both outputs are cleared first, so an early return leaves a null sound and id 0.
    anOut = nullptr;
    anOutId = 0;
    const Zek* locDescription = aDefinition->GetMember(aMember, 2);
    if (!locDescription)
      return SOUND_UNREADABLE;
    const char* locName = locDescription->GetMemberValue("mySound", 2);
    if (!locName || !*locName)
      return SOUND_NONE;
    // The id is handed out before the lookup, so a caller can still log it when the sound is not
    // found.
    anOutId = KC_Adler32Hash(locName);
    KS2_Sound* locManaged = KS2_Utility::GetSound((int)anOutId);
    if (!locManaged || !locManaged->myTemplate)
      return SOUND_NOT_FOUND;
    anOut = anEngine.CreateSound(locManaged->myTemplate);
    if (!anOut)
      return SOUND_NOT_CREATED;
    anOut->myPitchBySpeedFlag = locDescription->GetMemberValueInt("mySpeedShiftFlag", 2) != 0;
    anOut->myDopplerFlag = locDescription->GetMemberValueInt("myDopplerShiftFlag", 2) != 0;
    const int locFrequency = locDescription->GetMemberValueInt("myBaseFrequency", 2);
    // A base frequency of zero or less leaves the new instance at the rate it already has.
    if (locFrequency > 0)
      anOut->SetRate(locFrequency);
    return SOUND_MADE;
  }

  // Returns 0 for a missing or empty name; locPlayAt takes 0 as nothing to play.
  uint32_t locSoundId(const Zek* aDefinition, const char* aMember)
  {
    const char* locName = aDefinition->GetMemberValue(aMember, 2);
    return locName && *locName ? KC_Adler32Hash(locName) : 0u;
  }

  void locPlayAt(uint32_t anId, const SYP_Unit& aHost)
  {
    // The one-shot gets the host's position at this moment and does not follow the unit
    // afterwards.
    if (anId)
      KS2_Utility::Play((int)anId, aHost.GetPositionCopy());
  }

  // Takes the pointer by reference and nulls it, so the owner keeps no dangling pointer and a
  // second call does nothing.
  void locDestroy(KS2_Sound*& aSound)
  {
    if (aSound)
    {
      aSound->Stop();
      KS2_Sound::Destroy(aSound);
    }
    aSound = nullptr;
  }
}

// ---- Aimer ---------------------------------------------------------------------------------------

SYP_AimerSoundSource* SYP_AimerSoundSource::Create(SYP_Unit* aHost, const Zek* aDefinition)
{
  if (!aDefinition)
    return nullptr;
  SYP_AimerSoundSource* locSource = new SYP_AimerSoundSource(aHost);
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  // Without an engine the source still exists, with null sounds and zero ids, so the unit gets a
  // valid parasite that stays silent.
  if (!locEngine)
    return locSource;
  uint32_t locId = 0;
  switch (locMakeSound(*locEngine, aDefinition, "myMovingSound", locSource->myMovingSound, locId))
  {
  case SOUND_UNREADABLE:
    delete locSource;
    return nullptr;
  // A missing or uncreated loop is not fatal here: myMovingSound stays null, Update checks for
  // that, and the start and stop sounds can still play.
  case SOUND_NOT_FOUND:
    KC_ERROR("Failed to get sound %u", locId);
    break;
  case SOUND_NOT_CREATED:
    KC_ERROR("Failed to create sound %u", locId);
    break;
  default:
    break;
  }
  locSource->myStartMovingSound = locSoundId(aDefinition, "myStartMovingSound");
  locSource->myStopMovingSound = locSoundId(aDefinition, "myStopMovingSound");
  return locSource;
}

SYP_AimerSoundSource::~SYP_AimerSoundSource()
{
  locDestroy(myMovingSound);
}

// Switching off stops the loop without the stop sound. Clearing the playing flag matters: a turret
// that is still turning at the next activation then starts again with its start sound and loop.
void SYP_AimerSoundSource::SetActive(bool anActiveFlag)
{
  if (myActiveFlag && !anActiveFlag)
  {
    if (myMovingSound)
      myMovingSound->Stop();
    myPlayingFlag = false;
  }
  myActiveFlag = anActiveFlag;
}

bool SYP_AimerSoundSource::Update()
{
  if (!myActiveFlag || !KS2_Engine::GetInstance())
    return true;
  SYP_MultipleShooter* locShooters = myUnit->GetShooter();
  // Turning is judged for the primary shooter's turret, so a unit without one has nothing to
  // follow.
  if (!locShooters || !locShooters->HasPrimaryShooter())
    return true;
  if (locShooters->IsTurretTurning())
  {
    if (myMovingSound)
    {
      // Position and speed are refreshed before the Play below, so a loop that starts in this
      // frame already has the right values.
      myMovingSound->myPosition = myUnit->GetPositionCopy();
      myMovingSound->mySpeedValue = locShooters->GetTurretRotationSpeed();
    }
    if (!myPlayingFlag)
    {
      locPlayAt(myStartMovingSound, *myUnit);
      if (myMovingSound)
        myMovingSound->Play(true, FADE_IN_TIME, 1);
      // Set even when there is no loop; otherwise the start sound would play again in every frame
      // of the turn.
      myPlayingFlag = true;
    }
  }
  else if (myPlayingFlag)
  {
    if (myMovingSound)
      myMovingSound->Stop();
    locPlayAt(myStopMovingSound, *myUnit);
    myPlayingFlag = false;
  }
  return true;
}

// ---- Engine --------------------------------------------------------------------------------------

SYP_EngineSoundSource* SYP_EngineSoundSource::Create(SYP_Unit* aHost, const Zek* aDefinition)
{
  if (!aDefinition)
    return nullptr;
  SYP_EngineSoundSource* locSource = new SYP_EngineSoundSource(aHost);
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  if (!locEngine)
    return locSource;
  const int locName = (int)aDefinition->GetNameHash();
  // One pass handles both loops. The third letter of the member name picks the field to fill: 'C'
  // for the constant sound, otherwise the moving one.
  for (const char* locMember : {"myConstantSound", "myMovingSound"})
  {
    KS2_Sound*& locSound =
      locMember[2] == 'C' ? locSource->myConstantSound : locSource->myMovingSound;
    uint32_t locId = 0;
    const SoundResult locResult = locMakeSound(*locEngine, aDefinition, locMember, locSound, locId);
    if (locResult == SOUND_UNREADABLE)
      KC_ERROR("Failed to init sound source type %d (%s)", locName, locMember);
    else if (locResult == SOUND_NOT_FOUND)
      KC_ERROR("Failed to get sound %d (%s)", locName, locMember);
    else if (locResult == SOUND_NOT_CREATED)
      KC_ERROR("Failed to get sound for template %d (%s)", locName, locMember);
    // Stricter than the aimer: one failed sound gives up the whole source. The delete also
    // releases a constant sound made in the first pass, through the destructor. A description
    // without a sound name is accepted.
    if (locResult != SOUND_MADE && locResult != SOUND_NONE)
    {
      delete locSource;
      return nullptr;
    }
  }
  locSource->myStartMovingSound = locSoundId(aDefinition, "myStartMovingSound");
  locSource->myStopMovingSound = locSoundId(aDefinition, "myStopMovingSound");
  return locSource;
}

SYP_EngineSoundSource::~SYP_EngineSoundSource()
{
  locDestroy(myConstantSound);
  locDestroy(myMovingSound);
}

void SYP_EngineSoundSource::SetActive(bool anActiveFlag)
{
  // The constant sound starts on the change from inactive to active, so repeated activation does
  // not restart it. The moving sound is left to Update, which starts it once the mover moves.
  if (!myActiveFlag && anActiveFlag && myConstantSound)
    myConstantSound->Play(true, FADE_IN_TIME, 1);
  else if (myActiveFlag && !anActiveFlag)
  {
    if (myConstantSound)
      myConstantSound->Stop();
    if (myMovingSound)
      myMovingSound->Stop();
    myPlayingFlag = false;
  }
  myActiveFlag = anActiveFlag;
}

bool SYP_EngineSoundSource::Update()
{
  if (!myActiveFlag || !KS2_Engine::GetInstance())
    return true;
  const float locSpeed = myUnit->GetMeasuredSpeed();
  // Comes before the mover check, so the constant sound follows the unit even when it has no
  // mover.
  if (myConstantSound)
  {
    myConstantSound->myPosition = myUnit->GetPositionCopy();
    myConstantSound->mySpeedValue = locSpeed;
  }
  SYP_Mover* locMover = myUnit->GetMover();
  if (!locMover)
    return true;
  if (locMover->IsMoving())
  {
    if (myMovingSound)
    {
      myMovingSound->myPosition = myUnit->GetPositionCopy();
      myMovingSound->mySpeedValue = locSpeed;
    }
    // Same edge logic as the aimer: the start sound and the loop begin in the first moving frame,
    // and the branch below ends them in the first still one.
    if (!myPlayingFlag)
    {
      locPlayAt(myStartMovingSound, *myUnit);
      if (myMovingSound)
        myMovingSound->Play(true, FADE_IN_TIME, 1);
      myPlayingFlag = true;
    }
  }
  else if (myPlayingFlag)
  {
    if (myMovingSound)
      myMovingSound->Stop();
    locPlayAt(myStopMovingSound, *myUnit);
    myPlayingFlag = false;
  }
  return true;
}
