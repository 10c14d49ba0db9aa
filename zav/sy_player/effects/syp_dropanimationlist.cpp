/*
 * Maps a drop's key to the model that shows it. Add() has the effect container create the model,
 * and Remove() and FadeOut() both go through End(), which stops or fades it and forgets the key.
 * Models can finish earlier on their own, so a stored pointer is used only after IsAlive() has
 * found it.
 */
#include "syp_dropanimationlist.h"

#include "syp_effectcontainer.h"
#include "syp_genericmodel.h"

SYP_DropAnimationList::SYP_DropAnimationList(SYP_EffectContainer* someEffects)
  : myEffects(someEffects), myDrops(5, 5, true), myFadeOutTime(0.0f), myLifeTime(0.0f)
{
}

SYP_DropAnimationList::~SYP_DropAnimationList()
{
  // The models are the effect container's.
  myDrops.Realloc(0);
}

bool SYP_DropAnimationList::Init(const char* aModelFile, float aLifeTime, float aFadeOutTime)
{
  myModelFile = aModelFile ? aModelFile : "";
  myLifeTime = aLifeTime;
  myFadeOutTime = aFadeOutTime;
  myDrops.RemoveAll();
  return true;
}

int SYP_DropAnimationList::Find(int aKey) const
{
  for (int i = 0; i < myDrops.Count(); ++i)
    if (myDrops[i].myKey == aKey)
      return i;
  return -1;
}

void SYP_DropAnimationList::Add(int aKey, const KC_Vector3f& aPosition)
{
  if (Find(aKey) >= 0)
    return;
  Drop locDrop;
  locDrop.myKey = aKey;
  if (myEffects)
    locDrop.myModel = myEffects->CreateGenericModel(myModelFile, aPosition, myLifeTime, KC_Vector3f(0.0f, 0.0f, 0.0f),
                                                    nullptr, nullptr, -1);
  // The drop is listed even when no model came back, so a second Add() with the key does nothing
  // and End() merely drops the entry.
  myDrops.Add(locDrop);
}

void SYP_DropAnimationList::End(int aKey, bool aFadeFlag)
{
  const int i = Find(aKey);
  if (i < 0)
    return;
  SYP_GenericModel* locModel = myDrops[i].myModel;
  // The container may have dropped the model already (its life time ended).
  if (locModel && myEffects && myEffects->IsAlive(locModel))
  {
    if (aFadeFlag)
      locModel->FadeOut(myFadeOutTime, true);
    else
      locModel->Stop();
  }
  myDrops.RemoveAtIndex(i);
}

void SYP_DropAnimationList::Remove(int aKey) { End(aKey, false); }

void SYP_DropAnimationList::FadeOut(int aKey) { End(aKey, true); }
