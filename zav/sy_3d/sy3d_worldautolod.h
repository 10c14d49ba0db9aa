// The automatic level-of-detail settings: one process-wide record of how far
// away each kind of object switches to a coarser mesh or thins its
// particles. The world loads it per map; the console tunes it live.
#pragma once

// The record's members, in their order: X(member, default).
#define SY3D_AUTOLOD_FLOAT_MEMBERS(X)                                                                            \
  X(myPropsLargeDetailScale, 7.0f) X(myPropsLargeWindowScale, 10.0f) X(myPropsLargeScale, 70.0f)               \
  X(myPropsSmallDetailScale, 7.0f) X(myPropsSmallWindowScale, 10.0f) X(myPropsSmallScale, 60.0f)               \
  X(myPropsLargeThreshhold, 14.0f) X(myAddonPropScale, 4.0f) X(myPropsMaxLod4Distance, 600.0f)                 \
  X(myUnitDetailScale, 15.0f) X(myUnitWindowScale, 20.0f) X(myUnitScale, 140.0f)                               \
  X(myInfantryDetailScale, 15.0f) X(myInfantryWindowScale, 20.0f) X(myInfantryScale, 140.0f)                   \
  X(myDeathLargeScale, 30.0f) X(myDeathSmallScale, 50.0f) X(myDeathLargeThreshold, 10.0f)                      \
  X(myWreckFxScale, 25.0f) X(mySlotRepScale, 100.0f) X(myProjectileScale, 80.0f) X(myExplosionScale, 10.0f)    \
  X(myPropsParticleScale, 30.0f) X(myUnitParticleScale, 30.0f) X(myDeathParticleScale, 30.0f)                  \
  X(myProjectileParticleScale, 90.0f) X(myExplosionParticleScale, 40.0f) X(myWreckFxParticleScale, 30.0f)      \
  X(mySlotRepParticleScale, 50.0f) X(myPropsLargeLod2Percent, 0.07f) X(myPropsLargeLod3Percent, 0.25f)         \
  X(myPropsLargeLod4Percent, 0.56f) X(myPropsSmallLod2Percent, 0.07f) X(myPropsSmallLod3Percent, 0.25f)        \
  X(myPropsSmallLod4Percent, 0.56f) X(myUnitLod2Percent, 0.07f) X(myUnitLod3Percent, 0.25f)                    \
  X(myUnitLod4Percent, 0.56f) X(myInfantryLod2Percent, 0.07f) X(myInfantryLod3Percent, 0.25f)                  \
  X(myInfantryLod4Percent, 0.56f) X(myOtherLod2Percent, 0.07f) X(myOtherLod3Percent, 0.25f)                    \
  X(myOtherLod4Percent, 0.56f) X(myPropsWiresScale, 350.0f) X(mySpeedTreeDistanceScale, 1.0f)                  \
  X(myLandscapeScale, 1.0f)

struct SY3D_AutolodData
{
#define SY3D_AUTOLOD_DECLARE(aMember, aDefault) float aMember;
  SY3D_AUTOLOD_FLOAT_MEMBERS(SY3D_AUTOLOD_DECLARE)
#undef SY3D_AUTOLOD_DECLARE
  float myLodLevelDistanceFactor;
  bool myUseVolume;

  SY3D_AutolodData() { Reset(); }
  void Reset();
  // The factor of the `myObjectLODLevelDistance` option (clamped to 0..4).
  static float GetLodLevelDistanceFactor(int anOption);
};
