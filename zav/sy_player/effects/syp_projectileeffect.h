// One projectile kind as the client shows it: its model, its flying sound
// and the hit-effect set (one effect type per material) its impacts use.
// Built once from the projectile's Zek data and the hit-effect document when
// the effect container starts; read-only afterwards.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "syco_named.h"
#include "syp_effecttype.h"

#include <cstdint>

class Zek;

class SYP_ProjectileEffect : public SYCO_Named<int>
{
public:
  // "mySoundSource" of the projectile data.
  struct FlyingSound
  {
    int myBaseFrequency = 0;
    // Adler-32 hash of "mySound"; 0 without one.
    uint32_t mySoundHash = 0;
    bool mySpeedShiftFlag = false;
    bool myDopplerShiftFlag = false;
  };

  // A new projectile effect of aProjectileData whose hit effects come from
  // the set of aHitEffects that the data names, or null (logged).
  static SYP_ProjectileEffect* Create(const Zek* aProjectileData, const Zek* aHitEffects);
  virtual ~SYP_ProjectileEffect();
  SYP_ProjectileEffect(const SYP_ProjectileEffect&) = delete;
  SYP_ProjectileEffect& operator=(const SYP_ProjectileEffect&) = delete;

  // Chooses the hit-effect set (the last of that "myName"), reads its
  // effect types and the flying sound, and precaches the models.
  bool Init(const Zek* aHitEffects);

  // The first hit effect of the material, else the first hit effect; null
  // without hit effects.
  const SYP_EffectType* GetHitEffect(uint32_t aMaterial) const;
  // The same choice as the effect set the hit objects take.
  const SYP_EffectSet* GetEffectSet() const { return &myEffectSet; }
  // Precaches the model of every explosion, then of every post effect;
  // false at the first failure.
  bool PrecacheEffectType(const SYP_EffectType* anEffectType) const;

  const char* GetModelFile() const { return myModelFile.GetString(); }
  float GetPostHitTimeToLive() const { return myPostHitTimeToLive; }
  const FlyingSound& GetFlyingSound() const { return myFlyingSound; }
  // -1 until Init has chosen the set.
  int GetHitEffectSetIndex() const { return myHitEffectSetIndex; }
  int GetNumHitEffects() const { return myHitEffects.Count(); }
  const SYP_EffectType* GetHitEffectAt(int anIndex) const
  {
    return anIndex >= 0 && anIndex < myHitEffects.Count() ? myHitEffects[anIndex] : nullptr;
  }
  const Zek* GetData() const { return myData; }

private:
  explicit SYP_ProjectileEffect(const Zek* aProjectileData);
  void ReadFlyingSound();

  KC_String myModelFile;
  float myPostHitTimeToLive;
  FlyingSound myFlyingSound;
  int myHitEffectSetIndex;
  KC_GrowingArray<SYP_EffectType*> myHitEffects;
  const Zek* myData;
  SYP_EffectSet myEffectSet;
};
