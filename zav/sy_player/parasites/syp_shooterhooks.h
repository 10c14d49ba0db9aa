// What a shooter asks of the layers that draw it: the bones of the unit's
// model that its turret and barrel turn, and the projectile effects of its
// shots. The bones go through the unit's visual representation to its model
// unless a table of another kind is installed; a shot has no effect to show
// until the effects layer installs its table.
#pragma once

#include "kc_matrix33.h"
#include "kc_vector3f.h"

#include <cstdint>

class SYP_EffectContainer;
class SYP_Shooter;
class SYP_VisualRep;

// The aiming bones of a visual representation. Rotations are rows (right,
// up, forward) as the 3D layer keeps them.
class SYP_ShooterBones
{
public:
  virtual ~SYP_ShooterBones() {}
  // The bone's id, or -1 when the model has no bone of that name.
  virtual int FindBone(SYP_VisualRep& aRep, const char* aName);
  // The rotation the aimed bones start from: the model's own (identity
  // without a model).
  virtual KC_Matrix33 GetBaseRotation(SYP_VisualRep& aRep);
  // The bone's matrix in the model's frame in the named animation at its
  // start; false (and the identity, no translation) when the model cannot
  // tell.
  virtual bool GetAnimationBoneMatrix(SYP_VisualRep& aRep, const char* anAnimation, int aBone,
                                      KC_Matrix33& anOutRotation, KC_Vector3f& anOutTranslation);
  // Gives the bone its orientation (rows in the world), and its position
  // (in the model's frame) when aTranslation is not null.
  virtual void SetBoneMatrix(SYP_VisualRep& aRep, int aBone, const KC_Matrix33& aRotation,
                             const KC_Vector3f* aTranslation);

  // The table in use: the installed one, else this one over the visual
  // representation.
  static SYP_ShooterBones& Get();
  static SYP_ShooterBones* ourInstalled;
};

// The projectile effects of the shots; each answers whether it made one.
class SYP_ShooterEffects
{
public:
  virtual ~SYP_ShooterEffects() {}
  virtual bool CreateStraightProjectile(SYP_EffectContainer* aContainer, uint32_t aProjectileId,
                                        SYP_Shooter& aShooter, const KC_Vector3f& aPosition,
                                        const KC_Vector3f& aVector) = 0;
  virtual bool CreateBallisticProjectile(SYP_EffectContainer* aContainer, uint32_t aProjectileId,
                                         SYP_Shooter& aShooter, const KC_Vector3f& aPosition,
                                         const KC_Vector3f& aVector) = 0;
  virtual bool CreateHomingProjectileAtPosition(SYP_EffectContainer* aContainer, uint32_t aProjectileId,
                                                SYP_Shooter& aShooter, const KC_Vector3f& aPosition,
                                                const KC_Vector3f& aVector, float aTrackFactor,
                                                const KC_Vector3f& aTarget) = 0;
  virtual bool CreateHomingProjectileAtUnit(SYP_EffectContainer* aContainer, uint32_t aProjectileId,
                                            SYP_Shooter& aShooter, const KC_Vector3f& aPosition,
                                            const KC_Vector3f& aVector, float aTrackFactor, int aTargetId) = 0;

  // Null until the effects layer installs its table.
  static SYP_ShooterEffects* ourInstalled;
};
