// A client game object with a placed collision shape, an object id and the
// hit handling every hittable object shares: the impact explosion, a post
// effect that may stick to the object, the impact sound, a decal and the
// scripted hit commands of the material's effect entry.
#pragma once

#include "kc_growingarray.h"
#include "zavo_collisionobject_instance.h"
#include "zavp_gameobject.h"

class KC_Matrix44;
class SYP_EffectType;
class SYP_Explosion;
class SY3D_Rep;
class ZAVO_CollisionObject;

class ZAVP_GameObject_Static : public ZAVP_GameObject
{
public:
  enum : uint32_t
  {
    FIRST_OBJECT_ID = 1000000,
    LAST_OBJECT_ID = 1999999,
  };

  explicit ZAVP_GameObject_Static(ZAVO_CollisionObject* aShape);
  // Drops the object's decals, detaches its post effects and releases the
  // shape.
  ~ZAVP_GameObject_Static() override;

  // For an object built without a shape.
  void SetCollisionObject(ZAVO_CollisionObject* aShape, const KC_Vector3f& aPosition);
  // The explosions attached to this object lose their owner and get the
  // current time as their detach time.
  void DetachPostEffects();
  int GetNumPostEffects() const { return myPostEffects.Count(); }
  const ZAVO_CollisionObject_Instance& GetCollisionObject() const { return myCollisionObject; }
  // The id the next object will get.
  static uint32_t GetNextObjectId() { return ourNextObjectId; }

  // ---- ZAVO_GameObject ----------------------------------------------------------------
  bool Init() override;
  uint32_t GetId() const override { return myObjectId; }
  const KC_Vector3f* GetPosition() const override { return &myPosition; }
  const KC_Matrix33* GetOrientation() const override { return &myCollisionObject.GetOrientation(); }
  float GetRadius() const override { return GetCollisionRadius(); }
  bool IsAlive() const override { return true; }
  // No owning player slot.
  int GetOwner() const override { return -1; }

  // ---- ZAVP_GameObject ----------------------------------------------------------------
  void SetCollisionInstance(const ZAVO_CollisionObject_Instance& anInstance) override;
  float GetCollisionRadius() const override;
  void SetPosition(const KC_Vector3f& aPosition) override { myPosition = aPosition; }
  bool IsQueryable() const override { return true; }
  void GetCollisionCenter(KC_Vector3f& anOut) const override;
  const char* GetClassName() const override { return "ZAVP_GameObject_Static"; }
  const char* GetTypeName() const override { return nullptr; }
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal) override;
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal, uint32_t& anOutMaterial, int aCategory, int aReserved) override;
  bool TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aCategory, int aReserved) override;
  int OnHit(const SYP_EffectSet* anEffectSet, const KC_Vector3f& aPosition, const KC_Vector3f& aFirstVector,
            const KC_Vector3f& aSecondVector, uint32_t aMaterial, SYP_IEffectContainer* aContainer) override;
  const SYCO_PlayerInfo* GetOwnerInfo() const override { return nullptr; }

  // ---- The hit's steps ------------------------------------------------------------------
  // The hit above, then, when the entry's size x 0.5 is above 0, aModel
  // dented at the hit position with that radius: the dent's result then
  // (1 when a vertex moved, 0 without a model).
  int OnHitAndDent(SY3D_Rep* aModel, const SYP_EffectSet* anEffectSet, const KC_Vector3f& aPosition,
                   const KC_Vector3f& aFirstVector, const KC_Vector3f& aSecondVector, uint32_t aMaterial,
                   SYP_IEffectContainer* aContainer);
  virtual bool RunHitScript(const SYP_EffectType& anEntry, const KC_Vector3f& aPosition);
  virtual bool SpawnHitExplosion(const SYP_EffectType& anEntry, const KC_Vector3f& aPosition,
                                 const KC_Vector3f& aFirstVector, const KC_Vector3f& aSecondVector,
                                 SYP_IEffectContainer* aContainer);
  virtual void SpawnPostEffect(const SYP_EffectType& anEntry, const KC_Vector3f& aPosition,
                               const KC_Vector3f& aFirstVector, const KC_Vector3f& aSecondVector,
                               SYP_IEffectContainer* aContainer);
  virtual void SpawnImpactSound(const SYP_EffectType& anEntry, const KC_Vector3f& aPosition);
  virtual void SpawnDecal(const SYP_EffectType& anEntry, const KC_Vector3f& aPosition) = 0;
  // The decal of a shot flying along aDirection (a unit vector, or zero when
  // it is not known): by default the object's SpawnDecal at the position.
  virtual void SpawnShotDecal(const SYP_EffectType& anEntry, const KC_Vector3f& aPosition,
                              const KC_Vector3f& aDirection)
  {
    (void)aDirection;
    SpawnDecal(anEntry, aPosition);
  }
  // The object's placement in the world; null for objects without one.
  virtual const KC_Matrix44* GetTransform() const { return nullptr; }
  virtual const void* GetModelData() const { return nullptr; }

protected:
  KC_GrowingArray<SYP_Explosion*> myPostEffects;
  ZAVO_CollisionObject_Instance myCollisionObject;
  KC_Vector3f myPosition;
  uint32_t myObjectId;

private:
  static uint32_t ourNextObjectId;
};
