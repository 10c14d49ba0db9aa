#include "syp_effectcontainer.h"

#include "ki_time.h"
#include "km_angleutils.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_utility.h"
#include "zavo_splinepath.h"

#include <cmath>

SYP_GenericModel::SYP_GenericModel(const char* aFileName, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection,
                                   float aScale, void* anOwner, int anId)
  : myFileName(aFileName)
  , myPosition(aPosition)
  , myDirection(aDirection)
  , myScale(aScale)
  , myFadeTime(0.0f)
  , myFadeEnd(-1.0f)
  , myOpacity(1.0f)
  , myOwner(anOwner)
  , myId(anId)
  , myShownFlag(true)
  , myFinishedFlag(false)
  , myReleaseFlag(false)
{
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
}

void SYP_GenericModel::SetLifeTime(float aTime)
{
  myEndTime = KI_Time::ourCurrentTime + aTime;
  myStartTime = aTime == 0.0f ? 0.0f : KI_Time::ourCurrentTime;
  myLastElapsed = 0.0f;
}

void SYP_GenericModel::SetPath(ZAVO_SplinePath* aPath)
{
  if (myPath && myPath != aPath)
    myPath->Release();
  myPath = aPath;
  mySoundPosition = PathPoint(0.0f);
}

KC_Vector3f SYP_GenericModel::PathPoint(float aTime) const
{
  if (!myPath)
    return myPosition;
  // The path is drawn in the model's frame: turned by its heading.
  KC_Vector3f locAngles;
  KM_AngleUtils::PolarAnglesFromVector(locAngles, myDirection);
  float locHeading = locAngles.y;
  KM_AngleUtils::CropAngle(locHeading);
  const float a = -(locHeading + 3.14159265358979f);
  const KC_Vector3f p = myPath->GetPosition(aTime);
  const float c = std::cos(a), s = std::sin(a);
  return KC_Vector3f(p.x * c + p.z * s, p.y, -p.x * s + p.z * c) + myPosition;
}

void SYP_GenericModel::SetSound(const SoundDescription& aSound)
{
  mySoundDescription = aSound;
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  if (mySound || !locEngine || aSound.mySoundId == 0)
    return;
  KS2_Sound* locManaged = KS2_Utility::GetSound((int)aSound.mySoundId);
  if (!locManaged || !locManaged->myTemplate)
    return;
  mySound = locEngine->CreateSound(locManaged->myTemplate);
  if (!mySound)
    return;
  mySound->myPitchBySpeedFlag = aSound.myOptions[0] != 0;
  mySound->myDopplerFlag = aSound.myOptions[1] != 0;
  if (aSound.myChannelValue != 0)
    mySound->SetRate(aSound.myChannelValue);
  mySoundPosition = PathPoint(0.0f);
  mySound->myPosition = myPosition;
  mySound->Play(false, 0.0f, 1);
  if (myPath)
  {
    mySound->SetSpeed(0.0f);
    mySound->myPosition = mySoundPosition;
  }
}

bool SYP_GenericModel::Step()
{
  const float locElapsed = KI_Time::ourCurrentTime - myStartTime;
  const float dt = locElapsed - myLastElapsed;
  myLastElapsed = locElapsed;
  if (myStartTime != 0.0f && KI_Time::ourCurrentTime > myEndTime)
  {
    if (mySound)
      mySound->Stop();
    return false;
  }
  if (myPath && mySound)
  {
    const KC_Vector3f p = PathPoint(locElapsed);
    const float locDistance = (p - mySoundPosition).Length();
    mySound->SetSpeed(dt > 0.0f ? locDistance / dt : locDistance);
    mySound->myPosition = p;
    mySoundPosition = p;
  }
  return true;
}

void SYP_GenericModel::FadeOut(float aSeconds, bool aReleaseFlag)
{
  myFadeTime = aSeconds;
  myFadeEnd = KI_Time::ourCurrentTime + aSeconds;
  myReleaseFlag = aReleaseFlag;
}

SYP_EffectContainer::SYP_EffectContainer() : myGenericModels(16, 16), myUnitDeathRecords(4, 4) {}

SYP_EffectContainer::~SYP_EffectContainer() { myGenericModels.DeleteAll(); }

SYP_GenericModel* SYP_EffectContainer::CreateGenericModel(const char* aFileName, const KC_Vector3f& aPosition,
                                                          const KC_Vector3f& aDirection, float aScale, void* anOwner,
                                                          int anId)
{
  if (!aFileName || !aFileName[0])
    return nullptr;
  SYP_GenericModel* locModel = new SYP_GenericModel(aFileName, aPosition, aDirection, aScale, anOwner, anId);
  myGenericModels.Add(locModel);
  return locModel;
}

SYP_GenericModel* SYP_EffectContainer::CreateGenericModel(const char* aFileName, const KC_Vector3f& aPosition,
                                                          float aLifeTime, const KC_Vector3f& aDirection,
                                                          const SYP_GenericModel::SoundDescription* aSound,
                                                          ZAVO_SplinePath* aPath, void* anOwner, int anId)
{
  SYP_GenericModel* locModel = CreateGenericModel(aFileName, aPosition, aDirection, 1.0f, anOwner, anId);
  if (!locModel)
  {
    if (aPath)
      aPath->Release();
    return nullptr;
  }
  locModel->SetLifeTime(aLifeTime);
  locModel->SetPath(aPath);
  if (aSound)
    locModel->SetSound(*aSound);
  return locModel;
}

bool SYP_EffectContainer::IsAlive(const SYP_GenericModel* aModel) const
{
  if (!aModel)
    return false;
  for (const SYP_GenericModel* locModel : myGenericModels)
    if (locModel == aModel)
      return !locModel->myFinishedFlag;
  return false;
}

SYP_GenericModel* SYP_EffectContainer::FindGenericModel(int anId) const
{
  for (SYP_GenericModel* locModel : myGenericModels)
    if (locModel->myId == anId)
      return locModel;
  return nullptr;
}

void SYP_EffectContainer::DeleteGenericModel(int anId)
{
  for (int i = myGenericModels.Count() - 1; i >= 0; --i)
    if (myGenericModels[i]->myId == anId)
    {
      delete myGenericModels[i];
      myGenericModels.RemoveAtIndex(i);
    }
}

void SYP_EffectContainer::Update()
{
  for (int i = myGenericModels.Count() - 1; i >= 0; --i)
  {
    SYP_GenericModel* locModel = myGenericModels[i];
    if (locModel->myReleaseFlag && locModel->myFadeEnd >= 0.0f && KI_Time::ourCurrentTime >= locModel->myFadeEnd)
      locModel->myFinishedFlag = true;
    if (!locModel->myFinishedFlag && !locModel->Step())
      locModel->myFinishedFlag = true;
    if (locModel->myFinishedFlag)
    {
      delete locModel;
      myGenericModels.RemoveAtIndex(i);
    }
  }
}

void SYP_EffectContainer::CreateUnitDeathEffect(const SYP_UnitDeathRecord& aRecord)
{
  if (aRecord.myUnitType)
    myUnitDeathRecords.Add(aRecord);
}
