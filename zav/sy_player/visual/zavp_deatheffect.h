// The ways a destroyed object can look (wreck model, shadow, physics,
// ragdoll and gib data, ground-height object, hit-direction states) and the
// sounds it can make, read from one Zek node; picks an entry and a sound at
// random with the core's 15-bit generator. The 3D world makes the wreck of
// an entry; the cable container's sparks are such an effect, installed here
// for it (InstallSparkEffects).
#pragma once

#include "kc_growingarray.h"
#include "sy3d_deatheffect.h"
#include "syco_named.h"

#include <cstdint>

class Zek;

class ZAVP_DeathEffect : public SYCO_Named<const int>
{
public:
  typedef SY3D_DeathEffectInfo Info;

  // A new effect read from aData (see Init), or null; aPrecacheFlag loads the
  // entries' models into the world's cache.
  static ZAVP_DeathEffect* Create(const Zek* aData, int anId, bool aPrecacheFlag);
  virtual ~ZAVP_DeathEffect() {}

  // The sounds of "mySounds"; then either the very-low-quality replacement
  // model or every entry of "myDeathEffects". Always true.
  bool Init(const Zek* aData, bool aPrecacheFlag);

  // Null without entries, the only one, or the entry at KC_Rand() modulo the
  // count.
  const Info* GetRandomInfo() const;
  // 0 without sounds, else the hash at KC_Rand() modulo the count.
  uint32_t GetRandomSound() const;

  int GetNumInfos() const { return myInfos.Count(); }
  const Info& GetInfo(int anIndex) const { return myInfos[anIndex]; }
  int GetNumSounds() const { return mySounds.Count(); }

  // One entry's members: life time below 60 (or missing) gives 60, a
  // velocity scale below 0.01 (or missing) gives 1, the state ids only with
  // the hit-direction flag.
  static Info ReadInfo(const Zek* anEntry);

  // Makes the cable container build its spark effect as one of these
  // (from the node, with id 0 and precaching), or forgets that again.
  static void InstallSparkEffects(bool anOnFlag);

private:
  explicit ZAVP_DeathEffect(int anId) : SYCO_Named<const int>(anId) {}
  ZAVP_DeathEffect(const ZAVP_DeathEffect&) = delete;
  ZAVP_DeathEffect& operator=(const ZAVP_DeathEffect&) = delete;

  bool ReadVeryLowReplacement(const Zek* aData);
  void Precache() const;

  KC_GrowingArray<Info> myInfos{2, 4};
  KC_GrowingArray<uint32_t> mySounds{2, 4};
};
