// The resupply drops under way: one model of the drop at each drop position
// from the moment the drop starts until it lands or is removed. The models
// belong to the effect container; the list only keeps which drop shows which.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

class SYP_EffectContainer;
class SYP_GenericModel;

class SYP_DropAnimationList
{
public:
  struct Drop
  {
    int myKey = -1;
    SYP_GenericModel* myModel = nullptr;
  };

  explicit SYP_DropAnimationList(SYP_EffectContainer* someEffects);
  ~SYP_DropAnimationList();
  SYP_DropAnimationList(const SYP_DropAnimationList&) = delete;
  SYP_DropAnimationList& operator=(const SYP_DropAnimationList&) = delete;

  // The drop model ("myDropAnimation"), its life time ("myDropDelay") and
  // the fade of a landed drop ("myDropAnimationFadeOutTime"). Always true.
  bool Init(const char* aModelFile, float aLifeTime, float aFadeOutTime);
  // A model at the position for a new key; nothing for a key already there.
  void Add(int aKey, const KC_Vector3f& aPosition);
  // The drop ends: its model stops at once (Remove) or fades out over the
  // fade-out time (FadeOut); the other drops keep their order.
  void Remove(int aKey);
  void FadeOut(int aKey);

  int GetNumDrops() const { return myDrops.Count(); }
  const Drop& GetDrop(int anIndex) const { return myDrops[anIndex]; }
  float GetLifeTime() const { return myLifeTime; }
  float GetFadeOutTime() const { return myFadeOutTime; }

private:
  int Find(int aKey) const;
  void End(int aKey, bool aFadeFlag);

  SYP_EffectContainer* myEffects;
  KC_GrowingArray<Drop> myDrops;
  float myFadeOutTime;
  float myLifeTime;
  KC_String myModelFile;
};
