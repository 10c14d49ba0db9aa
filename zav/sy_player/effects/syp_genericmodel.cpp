/*
 * Runs a model in the world together with its optional sound and path. Init records the placement,
 * asks the 3D world for a visual and only then starts the sound; Update checks the ways a model
 * can end and carries the sound along the path. The setters store their value where it can be read
 * back and pass it to the visual if there is one. Because the world owns the visual, every fade
 * with removal drops the pointer at once, and the later code takes a null visual as normal.
 */
#include "syp_genericmodel.h"

#include "kc_debug.h"
#include "kc_matrix33.h"
#include "kc_stringutils.h"
#include "kf_sdf.h"
#include "ki_time.h"
#include "km_angleutils.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_utility.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "zavo_splinepath.h"

#include <cmath>
#include <cstring>

namespace
{
  const float locPi = 3.14159265358979f;

  // Rows right, up and forward along the direction; the identity for a
  // vertical or zero direction.
  KC_Matrix33 locOrientation(const KC_Vector3f& aDirection)
  {
    // Right is the vertical axis cross the direction, and up is the direction cross right.
    // Direction (1, 0, 0) gives right (0, 0, -1) and up (0, 1, 0).
    KC_Vector3f locRight(aDirection.z, 0.0f, -aDirection.x);
    KC_Vector3f locUp = aDirection.Cross(locRight);
    // The length of up is the direction's length times its horizontal part, so short directions
    // count as none as well: (0, 0, 0.05) gives 6.25e-6 and the identity.
    if (locUp.Length2() < 1e-5f)
      return KC_Matrix33::Identity();
    KC_Vector3f locForward = aDirection;
    return KC_Matrix33(locRight.Normalize(), locUp.Normalize(), locForward.Normalize());
  }

  bool locEndsWithKrb(const char* aFile)
  {
    const size_t locLength = strlen(aFile);
    // The length test comes first, as a shorter name would put the pointer before the start of the
    // string.
    return locLength >= 4 && KC_StrCmpNoCase(aFile + locLength - 4, ".KRB") == 0;
  }

  // Whether the rep is already on its way out of the world.
  bool locIsDying(const SY3D_Rep& aRep)
  {
    return aRep.myFadeSpeed < 0.0f && (aRep.myFlags & SY3D_Rep::FLAG_DELETE_WHEN_FADED) != 0;
  }
}

bool SYP_GenericModel::IsDataPath(const char* aPath)
{
  // A path of exactly MAX_PATH_LENGTH characters is refused too, which leaves room for the
  // terminator.
  if (!aPath || !aPath[0] || strlen(aPath) >= (size_t)KF_SDF::MAX_PATH_LENGTH)
    return false;
  if (aPath[0] == '/' || aPath[0] == '\\' || strchr(aPath, ':'))
    return false;
  for (const char* p = aPath; *p;)
  {
    const char* locEnd = p;
    while (*locEnd && *locEnd != '/' && *locEnd != '\\')
      ++locEnd;
    // Only a whole component of two dots is refused: "a/../b" fails, while "a..b" and "a/.../b"
    // pass. Both kinds of slash end a component.
    if (locEnd - p == 2 && p[0] == '.' && p[1] == '.')
      return false;
    p = *locEnd ? locEnd + 1 : locEnd;
  }
  return true;
}

SYP_GenericModel* SYP_GenericModel::Create(const char* aModelFile, const KC_Vector3f& aPosition, float aLifeTime,
                                           const KC_Vector3f& aDirection, const SoundDescription* aSound,
                                           ZAVO_SplinePath* aPath, int anId)
{
  SYP_GenericModel* locModel = new SYP_GenericModel(aLifeTime, aSound, aPath, aDirection, anId);
  if (!locModel->Init(aModelFile, aPosition, aDirection))
  {
    // The path stays the caller's.
    locModel->myPath = nullptr;
    delete locModel;
    return nullptr;
  }
  return locModel;
}

// Makes no visual and no sound; Init has to follow, as it does in Create.
SYP_GenericModel::SYP_GenericModel(float aLifeTime, const SoundDescription* aSound, ZAVO_SplinePath* aPath,
                                   const KC_Vector3f& aDirection, int anId)
  : myId(anId), myPath(aPath), myDirection(aDirection)
{
  if (aSound)
    mySoundDescription = *aSound;
  SetLifeTime(aLifeTime);
}

SYP_GenericModel::SYP_GenericModel(const char* aModelFile, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection,
                                   float aScale, void*, int anId)
  : myId(anId), myPath(nullptr), myDirection(aDirection)
{
  // Zero marks the model as kept. The result of Init is not looked at, so a file that fails to
  // load leaves a model without a visual.
  SetLifeTime(0.0f);
  if (SY3D_World::GetInstance())
    Init(aModelFile, aPosition, aDirection);
  else
    InitWithoutVisual(aModelFile, aPosition, aDirection);
  // Has to come after Init, because the scale is not stored but only passed to an existing visual.
  SetScale(aScale);
}

SYP_GenericModel::~SYP_GenericModel()
{
  if (mySound)
    if (KS2_Engine* locEngine = KS2_Engine::GetInstance())
      locEngine->DestroySound(mySound);
  mySound = nullptr;
  if (myPath)
    myPath->Release();
  myPath = nullptr;
  // A visual that is already fading out with removal keeps its own fade instead of getting a new
  // one.
  if (myVisual && !locIsDying(*myVisual))
  {
    myVisual->SetState("DEAD", -1.0f, true);
    myVisual->FadeOut(myFadeTime, true);
  }
  myVisual = nullptr;
}

void SYP_GenericModel::Place(const char* aModelFile, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection)
{
  myFileName = aModelFile ? aModelFile : "";
  // Three positions start out equal: myPosition follows SetPosition, myBasePosition is the origin
  // of the path, and myCurrentPosition is where the sound is.
  myPosition = aPosition;
  myBasePosition = aPosition;
  myCurrentPosition = aPosition;
  myDirection = aDirection;
}

void SYP_GenericModel::InitWithoutVisual(const char* aModelFile, const KC_Vector3f& aPosition,
                                         const KC_Vector3f& aDirection)
{
  Place(aModelFile, aPosition, aDirection);
  myCurrentPosition = PathPoint(0.0f);
  StartSound();
}

bool SYP_GenericModel::Init(const char* aModelFile, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection)
{
  Place(aModelFile, aPosition, aDirection);
  const KC_Matrix33 locRotation = locOrientation(aDirection);
  SY3D_World* locWorld = SY3D_World::GetInstance();
  if (aModelFile && aModelFile[0] && locEndsWithKrb(aModelFile))
  {
    myVisual = locWorld ? locWorld->CreateGenericModel(aModelFile, aPosition, locRotation, -1.0f) : nullptr;
  }
  else
  {
    myVisual = locWorld && aModelFile ? locWorld->CreateScriptModel(aModelFile, aPosition, locRotation) : nullptr;
    // A missing script model is returned without a log entry, so the error below is only reached
    // for a .krb file.
    if (!myVisual)
      return false;
  }
  if (!myVisual)
  {
    KC_ERROR("UNKNOWN: Failed to create generic model for file %s", aModelFile ? aModelFile : "");
    return false;
  }
  // PathPoint reads the base position and direction set by Place, and StartSound reads the point
  // stored here, so this order matters. A model that failed above has started no sound.
  myCurrentPosition = PathPoint(0.0f);
  StartSound();
  return true;
}

void SYP_GenericModel::StartSound()
{
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  // A model that has a sound keeps it: calling this again, as SetSound does, neither restarts nor
  // replaces it.
  if (mySound || !locEngine || mySoundDescription.mySoundId == 0)
    return;
  KS2_Sound* locManaged = KS2_Utility::GetSound((int)mySoundDescription.mySoundId);
  if (!locManaged || !locManaged->myTemplate)
    return;
  mySound = locEngine->CreateSound(locManaged->myTemplate);
  if (!mySound)
    return;
  mySound->myPitchBySpeedFlag = mySoundDescription.myOptions[0] != 0;
  mySound->myDopplerFlag = mySoundDescription.myOptions[1] != 0;
  mySound->myPosition = myBasePosition;
  // The speed the speed shift reads (units a second), not the playback
  // rate: a path's sound starts at rest.
  if (myPath)
  {
    mySound->mySpeedValue = 0.0f;
    mySound->myPosition = myCurrentPosition;
  }
  // Starting takes the template's rate: the description's rate is applied
  // to the playing sound.
  mySound->Play(false, 0.0f, 1);
  // A rate of 0 leaves the template's own rate in place.
  if (mySoundDescription.myChannelValue != 0)
    mySound->SetRate(mySoundDescription.myChannelValue);
}

KC_Vector3f SYP_GenericModel::PathPoint(float aTime) const
{
  if (!myPath)
    return myBasePosition;
  // The path is drawn in the model's frame: turned by its heading.
  KC_Vector3f locAngles;
  KM_AngleUtils::PolarAnglesFromVector(locAngles, myDirection);
  float locHeading = locAngles.y;
  KM_AngleUtils::CropAngle(locHeading);
  KC_Vector3f locPoint = myPath->GetPosition(aTime);
  // Even a heading of 0 turns the path by half a circle: point (1, 0, 0) becomes (-1, 0, 0), and
  // with a base of (10, 0, 0) the result is (9, 0, 0). Heights are not changed.
  locPoint.RotateAroundY(-(locHeading + locPi));
  return locPoint + myBasePosition;
}

bool SYP_GenericModel::Update()
{
  const float locNow = KI_Time::ourCurrentTime;
  const float locElapsed = locNow - myStartTime;
  const float locDt = locElapsed - myLastElapsed;
  // Stored before the early returns, so the next step is measured from this update.
  myLastElapsed = locElapsed;
  if (myStoppedFlag)
    return false;
  if (myRemovalTime >= 0.0f && locNow >= myRemovalTime)
    return false;
  // A start time of 0 means kept, so the end time is not looked at. Otherwise the visual is
  // dropped here, and the destructor no longer gives it the "DEAD" state.
  if (myStartTime != 0.0f && locNow > myEndTime)
  {
    if (myVisual)
      myVisual->FadeOut(0.0f, true);
    myVisual = nullptr;
    if (mySound)
      mySound->Stop();
    return false;
  }
  // The path is only sampled for a sound; without one myCurrentPosition stays as it was.
  if (myPath && mySound)
  {
    const KC_Vector3f p = PathPoint(locElapsed);
    const float locDistance = (p - myCurrentPosition).Length();
    // Moving 2 units in 0.1 seconds gives a speed of 20. With no time passed the distance itself
    // is taken, which avoids a division by zero.
    mySound->mySpeedValue = locDt > 0.0f ? locDistance / locDt : locDistance;
    mySound->myPosition = p;
    myCurrentPosition = p;
  }
  return true;
}

void SYP_GenericModel::SetLifeTime(float aTime)
{
  const float locNow = KI_Time::ourCurrentTime;
  // At clock 50 a life of 5 gives end 55, start 50 and last elapsed 0. A life of 0 gives start 0
  // and last elapsed 50, so elapsed time is then the clock itself. Resetting myLastElapsed keeps
  // the next step small in both cases.
  myEndTime = locNow + aTime;
  myStartTime = aTime == 0.0f ? 0.0f : locNow;
  myLastElapsed = locNow - myStartTime;
}

void SYP_GenericModel::SetDirection(const KC_Vector3f& aDirection)
{
  if (myVisual)
    myVisual->SetDirection(aDirection);
  // PathPoint takes its heading from this, so a new direction also turns the path.
  myDirection = aDirection;
}

void SYP_GenericModel::SetState(const char* aName)
{
  // The name is remembered without a visual too. A null name clears it but leaves the visual in
  // its state.
  myAnimation = aName ? aName : "";
  if (myVisual && aName)
    myVisual->SetState(aName, -1.0f, true);
}

void SYP_GenericModel::Hide()
{
  myShownFlag = false;
  if (myVisual)
    myVisual->Hide();
}

void SYP_GenericModel::Show()
{
  myShownFlag = true;
  if (myVisual)
    myVisual->Show(false);
}

void SYP_GenericModel::SetPosition(const KC_Vector3f& aPosition)
{
  // The base position is not changed, so the path and the sound stay where they were.
  myPosition = aPosition;
  if (myVisual)
    myVisual->SetPosition(aPosition);
}

void SYP_GenericModel::QuickFadeOut()
{
  myLastFadeTime = 0.5f;
  if (myVisual)
    myVisual->FadeOut(0.5f, false);
}

void SYP_GenericModel::SetScale(float aScale)
{
  if (myVisual && aScale > 0.0f)
    myVisual->SetScale(KC_Vector3f(aScale, aScale, aScale));
}

void SYP_GenericModel::SetColor(unsigned anRgb)
{
  if (myVisual)
    myVisual->SetColor(anRgb, -1);
}

void SYP_GenericModel::FadeOut(float aSeconds, bool aRemoveFlag)
{
  myLastFadeTime = aSeconds;
  if (aRemoveFlag)
  {
    const float locEnd = KI_Time::ourCurrentTime + (aSeconds > 0.0f ? aSeconds : 0.0f);
    // The earliest removal wins: with 12 already set, a fade of 5 seconds asked for at 10 would
    // end at 15 and changes nothing. Negative seconds count as 0.
    if (myRemovalTime < 0.0f || locEnd < myRemovalTime)
      myRemovalTime = locEnd;
  }
  if (!myVisual)
    return;
  myVisual->FadeOut(aSeconds, aRemoveFlag);
  if (aRemoveFlag)
    myVisual = nullptr;
}

void SYP_GenericModel::SetAlphaPulse(bool anOnFlag, float aMinimumAlpha, float aFrequency, float aDuration)
{
  if (myVisual)
    myVisual->SetAlphaPulse(anOnFlag, aMinimumAlpha, aFrequency, aDuration);
}

// Asks the visual itself, whereas IsShown only returns the flag last set by Show or Hide.
bool SYP_GenericModel::IsVisible() const { return myVisual && myVisual->IsShown(); }

void SYP_GenericModel::PlayAnimation(const char* aName) { SetState(aName); }

void SYP_GenericModel::Show(bool aFlag)
{
  if (aFlag)
    Show();
  else
    Hide();
}

void SYP_GenericModel::SetOpacity(float anOpacity)
{
  myOpacity = anOpacity < 0.0f ? 0.0f : (anOpacity > 1.0f ? 1.0f : anOpacity);
  // Adding 0.5 rounds to the nearest step: an opacity of 0.5 gives 128.
  if (myVisual)
    myVisual->SetAlpha(int(myOpacity * 255.0f + 0.5f));
}

void SYP_GenericModel::SetSound(const SoundDescription& aSound)
{
  mySoundDescription = aSound;
  StartSound();
}

void SYP_GenericModel::SetPath(ZAVO_SplinePath* aPath)
{
  // The model takes over the caller's reference and gives back the old one. Setting the path it
  // already holds releases nothing, as that would end the reference still in use.
  if (myPath && myPath != aPath)
    myPath->Release();
  myPath = aPath;
  myCurrentPosition = PathPoint(0.0f);
}
