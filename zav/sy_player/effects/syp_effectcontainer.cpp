#include "syp_effectcontainer.h"

#include "ki_time.h"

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

void SYP_GenericModel::FadeOut(float aSeconds, bool aReleaseFlag)
{
  myFadeTime = aSeconds;
  myFadeEnd = KI_Time::ourCurrentTime + aSeconds;
  myReleaseFlag = aReleaseFlag;
}

SYP_EffectContainer::SYP_EffectContainer() : myGenericModels(16, 16) {}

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

bool SYP_EffectContainer::IsAlive(const SYP_GenericModel* aModel) const
{
  if (!aModel)
    return false;
  for (const SYP_GenericModel* locModel : myGenericModels)
    if (locModel == aModel)
      return !locModel->myFinishedFlag;
  return false;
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
    if (locModel->myFinishedFlag)
    {
      delete locModel;
      myGenericModels.RemoveAtIndex(i);
    }
  }
}
