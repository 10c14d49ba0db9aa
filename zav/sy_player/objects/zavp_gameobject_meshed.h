// A client game object drawn by a model of its own: the base of units,
// buildings, props, bridges and deployables. It adds no data to the static
// object; its impact decals go onto the model's main object, which the heirs
// that have one name.
#pragma once

#include "zavp_gameobject_static.h"

#include <cstdint>

class KR_MainObject;
class SYP_EffectType;

class ZAVP_GameObject_Meshed : public ZAVP_GameObject_Static
{
public:
  // What an impact decal needs of a shot: where it came from and where it hit.
  struct HitRecord
  {
    KC_Vector3f myOrigin;
    KC_Vector3f myHitPoint;
  };

  // The decal manager's create call for decals on a model. The default sink
  // forwards to the 3D layer's decal manager; tests put their own in place.
  class DecalSink
  {
  public:
    virtual ~DecalSink() {}
    virtual bool CreateDecal(KR_MainObject* aMainObject, const KC_Vector3f& aRayStart, const KC_Vector3f& aRayEnd,
                             float aSize, uint32_t aDecalId, uint32_t anObjectId, float aLifeTime,
                             bool aDecalOption) = 0;
  };

  enum
  {
    // How far beyond the hit point the decal ray reaches.
    DECAL_RAY_EXTENSION = 25,
  };
  // What GetObjectKind answers.
  enum ObjectKind
  {
    KIND_OTHER = 0,
    KIND_PROP = 4,
    KIND_BRIDGE = 5,
  };
  // Shots whose origin and hit point are closer than this (squared) make no
  // decal: the ray would have no direction.
  static constexpr float MIN_DECAL_RAY_LENGTH2 = 1e-5f;

  explicit ZAVP_GameObject_Meshed(ZAVO_CollisionObject* aShape) : ZAVP_GameObject_Static(aShape) {}
  ~ZAVP_GameObject_Meshed() override;

  const char* GetClassName() const override { return "ZAVP_GameObject_Meshed"; }
  // The name of the visual's model; null without a visual.
  virtual const char* GetSurfaceName() const;
  // A decal of one of the impact kind's decal descriptions on the main
  // object, along the shot, of a random size between the description's
  // bounds. Nothing without a main object or a decal description, or when
  // the shot's origin and hit point coincide.
  virtual void SpawnImpactDecal(const HitRecord& aHit, const SYP_EffectType* anImpactKind);
  // The main object of the visual; none in this class.
  virtual KR_MainObject* GetMainObject() const { return nullptr; }
  // The option flag handed to the decal manager with every decal.
  virtual bool GetDecalOption() const { return false; }
  // Props and bridges say so; every other meshed object answers KIND_OTHER.
  virtual int GetObjectKind() const { return KIND_OTHER; }

  // Decals on models are made by SpawnImpactDecal, which knows the shot;
  // nothing is placed on the ground.
  void SpawnDecal(const SYP_EffectType&, const KC_Vector3f&) override {}
  // A hit's decal: the impact decal of a shot that came one unit back along
  // its flight direction (the hit's first vector).
  void SpawnShotDecal(const SYP_EffectType& anEntry, const KC_Vector3f& aPosition,
                      const KC_Vector3f& aDirection) override;

  // Null: the 3D layer's decal manager.
  static DecalSink* ourDecalSink;
};
