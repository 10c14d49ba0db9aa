// The effect that shows one model of an effect type where something hit:
// an explosion or a lingering post effect, optionally following the object
// that was hit, fading out over the second half of its life, with physics
// debris, a random animation state and a wind push for the trees. Clouds
// are explosions turned about the vertical axis only.
#pragma once

#include "kc_matrix44.h"
#include "kc_vector3f.h"
#include "syp_effect.h"
#include "syp_effecttype.h"

class KG_GuiDrawer;
class SY3D_Rep;
class SYP_PhysRep;
class ZAVP_GameObject_Static;

class SYP_Explosion : public SYP_Effect
{
public:
  // Hit normals beyond this in any component are refused.
  static constexpr float MAX_HIT_NORMAL = 100000.0f;

  // No model and no end: what the hit objects' stand-ins build.
  SYP_Explosion();
  // A time to live below 0: no end, no fading and no following.
  SYP_Explosion(KG_GuiDrawer* aDrawer, float aTimeToLive, bool aFadeFlag);
  // Deletes the debris and the model and leaves the owner's list.
  ~SYP_Explosion() override;
  SYP_Explosion(const SYP_Explosion&) = delete;
  SYP_Explosion& operator=(const SYP_Explosion&) = delete;

  // The model effect at the hit, or null: without an effect, for a hit
  // normal beyond MAX_HIT_NORMAL (logged) or when the model is not made.
  static SYP_Explosion* CreateFromModelEffect(KG_GuiDrawer* aDrawer, const KC_Vector3f& aPosition,
                                              const KC_Vector3f& aDirection, const KC_Vector3f& aNormal,
                                              const SYP_EffectType::ModelEffect* anEffect, bool aFadeFlag);
  // The same for a model effect's id (SYP_EffectType::FindModelEffect).
  static SYP_Explosion* CreateFromEffectId(KG_GuiDrawer* aDrawer, const KC_Vector3f& aPosition,
                                           const KC_Vector3f& aDirection, const KC_Vector3f& aNormal,
                                           uint32_t anEffectId, bool aFadeFlag);
  // A cloud model turned by aYaw radians about the vertical axis, or null.
  static SYP_Explosion* CreateCloud(KG_GuiDrawer* aDrawer, const char* aModelFile, const KC_Vector3f& aPosition,
                                    float aTimeToLive, float aYaw);
  // Whether every component of a hit normal lies within MAX_HIT_NORMAL
  // (false for NaN); a refused normal is logged.
  static bool IsValidHitNormal(const KC_Vector3f& aNormal);

  // The wind push, the frame from the impact orientation, the model, its
  // debris and a random state.
  bool InitFromModelEffect(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection, const KC_Vector3f& aNormal,
                           const SYP_EffectType::ModelEffect& anEffect);
  bool InitCloud(const char* aModelFile, const KC_Vector3f& aPosition, float aYaw);

  // ---- SYP_Effect ----------------------------------------------------------------------
  // Follows the owner, fades, and is finished at the end time.
  bool Update() override;
  // "E" at the model's screen position.
  void Draw() override;

  // -1 without an end.
  float GetEndTime() const { return myEndTime; }
  float GetFadeStartTime() const { return myFadeStartTime; }
  bool GetFadeFlag() const { return myFadeFlag; }
  SY3D_Rep* GetModel() const { return myModel; }
  SYP_PhysRep* GetPhysRep() const { return myPhysRep; }

  // The object the explosion follows (it lists the explosion too), or null.
  ZAVP_GameObject_Static* myOwner;
  // When the owner let the explosion go.
  float myDetachTime;

private:
  // What every frame reads sits together at the front, before the frame.
  float myEndTime;
  bool myFadeFlag;
  float myFadeStartTime;
  SY3D_Rep* myModel;
  KG_GuiDrawer* myDrawer;
  SYP_PhysRep* myPhysRep;

  // Following the owner, and the fade.
  bool UpdateAttached(float aNow);

public:
  // The local frame: x, y and z axes and the position as rows; in the
  // owner's frame while there is an owner, else in the world.
  KC_Matrix44 myPlacement;
};
