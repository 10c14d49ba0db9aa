// What the hit handling of the client's game objects needs of the layers
// around it: the effect set that names the effects of each material, the
// explosions it spawns into an effect container, and the sound, decal,
// bloom, war-filter, cloud and building services. Each service is a small
// interface that its owner registers here; an absent one is skipped.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syp_effecttype.h"
#include "syp_explosion.h"

#include <cstdint>

// The effect container's part in a hit: making explosions and keeping them.
class SYP_IEffectContainer
{
public:
  virtual ~SYP_IEffectContainer() {}
  // A new explosion of the model effect of that id (see
  // SYP_EffectType::FindModelEffect) at the position, or null; an attached
  // one is a post effect, which fades.
  virtual SYP_Explosion* CreateExplosion(const KC_Vector3f& aPosition, const KC_Vector3f& aFirstVector,
                                         const KC_Vector3f& aSecondVector, uint32_t anEffect, bool anAttachedFlag) = 0;
  // Adds the explosion to the container's list of effects.
  virtual bool AddEffect(SYP_Explosion* anExplosion) = 0;
};

class SYP_ISoundService
{
public:
  virtual ~SYP_ISoundService() {}
  virtual void Play(uint32_t aSoundId, const KC_Vector3f& aPosition) = 0;
};

class SYP_IDecalService
{
public:
  virtual ~SYP_IDecalService() {}
  virtual void CreateGroundDecal(uint32_t aDecalId, float aSize, const KC_Vector3f& aPosition, float aLifeTime) = 0;
  // Drops every decal that the object of that id owns.
  virtual void RemoveOwnedDecals(uint32_t anObjectId) = 0;
};

class SYP_IBloomService
{
public:
  virtual ~SYP_IBloomService() {}
  // A null setup: the bloom effect's own.
  virtual void StartBloomFlash(const char* aName, float anA, float aB, float aC, float aD, const char* aSetup) = 0;
};

class SYP_IWarFilterService
{
public:
  virtual ~SYP_IWarFilterService() {}
  virtual void AddArea(const char* aPreset, const KC_Vector3f& aPosition) = 0;
};

class SYP_ICloudService
{
public:
  virtual ~SYP_ICloudService() {}
  virtual void AddCloud(const KC_Vector3f& aPosition) = 0;
};

// What a scripted hit needs of a building.
class SYP_IHitBuilding
{
public:
  virtual ~SYP_IHitBuilding() {}
  virtual const KC_Vector3f& GetBuildingPosition() const = 0;
  virtual bool IsIntact() const = 0;
  virtual bool ChangeBuildingVisualRep(int aState, int aKind) = 0;
};

class SYP_IBuildingContainer
{
public:
  virtual ~SYP_IBuildingContainer() {}
  // The buildings within aRadius of (anX, 0, aZ).
  virtual void GetBuildingsInRadius(float anX, float aZ, float aRadius, KC_GrowingArray<SYP_IHitBuilding*>& anOut) = 0;
};

// The registered services; each is null while its owner does not exist.
class SYP_HitServices
{
public:
  static SYP_ISoundService* ourSound;
  static SYP_IDecalService* ourDecals;
  static SYP_IBloomService* ourBloom;
  static SYP_IWarFilterService* ourWarFilter;
  static SYP_ICloudService* ourClouds;
  static SYP_IBuildingContainer* ourBuildings;
  // "DecalLifeTimeGround": seconds a ground decal of a hit lives.
  static float ourDecalLifeTimeGround;
};
