/*
 * Shows a model for a limited time, with an optional sound, and can carry either along a spline
 * path turned to the marker's direction. Create constructs the marker and runs Init, deleting it
 * if Init fails. From then on Update drives it from the clock: it works out the path time, ends
 * the marker when its time is over, moves sound and model, and fades the model early when the
 * owner's team changes. The model pointer is cleared once a fade-out starts, so code that uses it
 * in Update tests it first.
 */
#include "syp_supportweaponmarker.h"

#include "kc_debug.h"
#include "kc_matrix33.h"
#include "ki_time.h"
#include "km_angleutils.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_utility.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_soundinfo.h"
#include "zavo_splinepath.h"
#include "zavp_root.h"

#include <cmath>

namespace
{
  // The team of the mission's player in a slot; -1 without a mission.
  int locTeamOfSlot(uint8_t aSlot)
  {
    const SYCO_PlayerInfo* locInfo = ZAVP_Root::ourMission ? ZAVP_Root::ourMission->GetPlayerInfo(aSlot) : nullptr;
    return locInfo ? locInfo->GetTeam() : -1;
  }

  constexpr float locSoundFadeIn = 0.5f;
  constexpr float locModelFadeIn = 0.5f;
}

SYP_SupportWeaponMarker* SYP_SupportWeaponMarker::Create(const char* aModelFile, const KC_Vector3f& aPosition,
                                                         float aTimeToLive, const KC_Vector3f& aDirection,
                                                         const SYCO_SoundInfo* aSound, ZAVO_SplinePath* aPath,
                                                         uint8_t aPlayerSlot, float aPathStartOffset,
                                                         bool aPathFollowingFlag)
{
  SYP_SupportWeaponMarker* locMarker =
    new SYP_SupportWeaponMarker(aTimeToLive, aDirection, aSound, aPath, aPathStartOffset, aPathFollowingFlag);
  if (!locMarker->Init(aModelFile, aPosition, aDirection, aPlayerSlot))
  {
    delete locMarker;
    return nullptr;
  }
  return locMarker;
}

// Start and end come from the same clock, so their difference is the lifetime passed in.
// myLastPathTime begins at the start offset, so the first Update's time step covers only the time
// since creation, not the offset.
SYP_SupportWeaponMarker::SYP_SupportWeaponMarker(float aTimeToLive, const KC_Vector3f& aDirection,
                                                 const SYCO_SoundInfo* aSound, ZAVO_SplinePath* aPath,
                                                 float aPathStartOffset, bool aPathFollowingFlag)
  : myModel(nullptr),
    myEndTime(KI_Time::ourCurrentTime + aTimeToLive),
    myPath(aPath),
    mySound(nullptr),
    mySoundDescription(aSound),
    myStartTime(KI_Time::ourCurrentTime),
    myPathStartOffset(aPathStartOffset),
    myLastPathTime(aPathStartOffset),
    myCurrentPosition(0.0f, 0.0f, 0.0f),
    myBasePosition(0.0f, 0.0f, 0.0f),
    myPathFollowingFlag(aPathFollowingFlag),
    myPlayerSlot((uint8_t)NO_SLOT),
    myOwnerTeam(-1),
    myDirection(aDirection)
{
}

SYP_SupportWeaponMarker::~SYP_SupportWeaponMarker()
{
  // The engine created the sound, so it is handed back to the engine, while the model is deleted
  // directly. The model is already null here if Update started its fade-out.
  if (mySound)
    if (KS2_Engine* locEngine = KS2_Engine::GetInstance())
      locEngine->DestroySound(mySound);
  mySound = nullptr;
  delete myModel;
  myModel = nullptr;
}

bool SYP_SupportWeaponMarker::Init(const char* aModelFile, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection,
                                   uint8_t aPlayerSlot)
{
  myBasePosition = aPosition;
  // For these two slot values the marker keeps NO_SLOT and team -1.
  if (aPlayerSlot != NO_SLOT && aPlayerSlot != NO_SLOT_OBSERVER)
  {
    // The slot comes with a host's event: a slot outside the mission's
    // players is refused rather than trusted.
    if (aPlayerSlot >= NUM_PLAYER_SLOTS)
    {
      KC_ERROR("SYP_SupportWeaponMarker::Init: player slot %u is no player slot (model %s)", (unsigned)aPlayerSlot,
               aModelFile ? aModelFile : "<null>");
      return false;
    }
    myPlayerSlot = aPlayerSlot;
    myOwnerTeam = locTeamOfSlot(aPlayerSlot);
  }
  if (!aModelFile || !aModelFile[0])
    return false;

  SY3D_World* locWorld = SY3D_World::GetInstance();
  myModel = locWorld ? locWorld->CreateGenericModel(aModelFile, aPosition, KC_Matrix33::Identity(), myPathStartOffset)
                     : nullptr;
  if (!myModel)
  {
    KC_ERROR("SYP_SupportWeaponMarker::Init: Failed to Create Model for file %s", aModelFile);
    return false;
  }
  // Must come before StartSound, which places the sound at myCurrentPosition.
  myCurrentPosition = myPath ? GetPathPosition(myPathStartOffset) : myBasePosition;
  StartSound();
  // A model that follows its path gets its direction from Update instead; the others are turned
  // once, here.
  if (!myPathFollowingFlag)
    myModel->SetDirection(-aDirection);
  myModel->ShowAndFadeIn(locModelFadeIn, false);
  myModel->myFlags |= SY3D_Rep::FLAG_MEGAMAP;
  return true;
}

void SYP_SupportWeaponMarker::StartSound()
{
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  // The sound is optional: each early return leaves mySound null, and Init still succeeds.
  if (!locEngine || !mySoundDescription || mySoundDescription->mySound == 0)
    return;
  KS2_Sound* locManaged = KS2_Utility::GetSound((int)mySoundDescription->mySound);
  if (!locManaged || !locManaged->myTemplate)
    return;
  mySound = locEngine->CreateSound(locManaged->myTemplate);
  if (!mySound)
    return;
  mySound->myDopplerFlag = mySoundDescription->myDopplerShiftFlag;
  mySound->myPitchBySpeedFlag = mySoundDescription->mySpeedShiftFlag;
  mySound->myPosition = myCurrentPosition;
  // The speed the speed shift reads (units a second), not the playback
  // rate: a path's sound starts at rest.
  if (myPath)
    mySound->mySpeedValue = 0.0f;
  // Starting takes the template's rates: the base frequency and the path's
  // start offset are applied to the playing sound.
  mySound->Play(true, locSoundFadeIn, 0);
  mySound->SetRate(mySoundDescription->myBaseFrequency);
  mySound->SetPlayPosition(myPathStartOffset, false);
}

float SYP_SupportWeaponMarker::PathHeading() const
{
  KC_Vector3f locAngles;
  KM_AngleUtils::PolarAnglesFromVector(locAngles, myDirection);
  // Half a turn is added, so this is the heading opposite to myDirection.
  float locHeading = locAngles.y + KM_AngleUtils::PIf;
  KM_AngleUtils::CropAngle(locHeading);
  return locHeading;
}

KC_Vector3f SYP_SupportWeaponMarker::TurnByPath(const KC_Vector3f& aVector) const
{
  // A turn about the vertical axis by -h in the sense of headings: (0, 0, 1)
  // turned by a points along (sin a, 0, cos a).
  const float a = -PathHeading();
  const float c = std::cos(a), s = std::sin(a);
  // With a = pi/2, (0, 0, 1) becomes (1, 0, 0). Height is unchanged.
  return KC_Vector3f(aVector.x * c + aVector.z * s, aVector.y, -aVector.x * s + aVector.z * c);
}

KC_Vector3f SYP_SupportWeaponMarker::GetPathPosition(float aTime) const
{
  if (!myPath)
    return myBasePosition;
  // Path points are relative to the base position, so the turn comes first; adding the base before
  // it would swing the marker around the world's origin.
  return TurnByPath(myPath->GetPosition(aTime)) + myBasePosition;
}

void SYP_SupportWeaponMarker::SetEndTime(float aTime)
{
  // A time already past is ignored and the old end time stays.
  if (aTime >= KI_Time::ourCurrentTime)
    myEndTime = aTime;
}

bool SYP_SupportWeaponMarker::Update()
{
  const float locNow = KI_Time::ourCurrentTime;
  // Path time is the marker's age plus the start offset: started at 100 with offset 2, it is 5 at
  // time 103.
  const float t = locNow - myStartTime + myPathStartOffset;
  const float dt = t - myLastPathTime;
  myLastPathTime = t;

  if (locNow > myEndTime)
  {
    if (myModel)
      myModel->FadeOut(0.0f, true);
    // Cleared without a delete after the fade-out call, so the destructor no longer deletes the
    // model. The sound is only stopped here; the destructor destroys it.
    myModel = nullptr;
    if (mySound)
      mySound->Stop();
    return false;
  }

  // With a sound but no path following, the sound travels along the path while the model stays
  // where it was created.
  if (myPath && (mySound || myPathFollowingFlag))
  {
    KC_Vector3f locPosition = GetPathPosition(t);
    // The map the 3D world stands on (the process's map unless it was given another).
    const SY3D_World* locWorld = SY3D_World::GetInstance();
    if (const SYCO_Map* locMap = locWorld ? locWorld->GetGameMap() : SYCO_Map::GetInstance())
    {
      const float locGround = locMap->GetY(locPosition.x, locPosition.z, true, true);
      // Path points below the ground are lifted to it; points above are left alone.
      if (locPosition.y < locGround)
        locPosition.y = locGround;
    }
    const float d = (locPosition - myCurrentPosition).Length();
    if (mySound)
    {
      // Distance since the last Update over the time step: 3 units in 0.1 seconds give 30. A zero
      // step uses the bare distance, which avoids dividing by zero.
      mySound->mySpeedValue = dt > 0.0f ? d / dt : d;
      mySound->myPosition = locPosition;
    }
    if (myPathFollowingFlag && myModel)
    {
      myModel->SetPosition(locPosition);
      const float locLife = myEndTime - myStartTime;
      float k = 1.0f;
      if (locLife > 0.0f)
      {
        // The weight of myDirection grows with the square of the elapsed share: at t = 5 of a life
        // of 10 it is 0.25, so the path's forward still counts for 0.75. The start offset is part
        // of t and can push the ratio past 1, hence the cap.
        k = (t / locLife) * (t / locLife);
        if (k > 1.0f)
          k = 1.0f;
      }
      // The path's forward at t from its heading and pitch channels.
      const KC_Vector3f locRotation = myPath->GetRotation(t);
      const float h = locRotation.x, p = locRotation.y;
      // Heading 0 and pitch 0 give (0, 0, 1), and a positive pitch points down. The vector gets
      // the same turn as the path's positions, so that facing and movement agree.
      const KC_Vector3f v =
        TurnByPath(KC_Vector3f(std::cos(p) * std::sin(h), -std::sin(p), std::cos(p) * std::cos(h)));
      // The y part is set to 0, which keeps the model level on steep stretches of the path.
      myModel->SetDirection(
        KC_Vector3f((1.0f - k) * v.x + k * myDirection.x, 0.0f, (1.0f - k) * v.z + k * myDirection.z));
    }
    // Kept for the next Update, which measures its distance from here.
    myCurrentPosition = locPosition;
  }

  if (HasOwner())
  {
    // Read anew at each Update and compared with the team stored by Init; a slot without player
    // info reads as -1 and so also counts as a change.
    const int locTeam = locTeamOfSlot(myPlayerSlot);
    if (locTeam != myOwnerTeam)
    {
      float locRemaining = myEndTime - locNow;
      // The fade can only shorten the marker's life: less remaining time than OWNER_LEFT_FADE is
      // kept as it is.
      if (locRemaining > OWNER_LEFT_FADE)
        locRemaining = OWNER_LEFT_FADE;
      if (myModel)
        myModel->FadeOut(locRemaining, true);
      myModel = nullptr;
      // The end time moves to the end of the fade, so that the sound stops with the model. Storing
      // the new team keeps the next Update from starting this again.
      myEndTime = locNow + locRemaining;
      myOwnerTeam = locTeam;
    }
  }
  return true;
}
