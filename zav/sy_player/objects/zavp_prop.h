// One placed prop of the map as the client shows it: its visual in the 3D
// world, its collision shape, an optional physics representation, the wires
// it carries, its death effect and its damage state ("STND" to "HUR3").
// Props fall over away from an impact ("DIR1" to "DIR8") and sink with the
// ground an explosion deforms. The prop container (zavp_propcontainer.h)
// makes, orders and moves them; the 3D world's steps go through
// ZAVP_PropServices so that a test can watch them.
#pragma once

#include "kc_matrix33.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "syco_named.h"
#include "zavp_gameobject_meshed.h"

#include <cstdint>

class KR_MainObject;
class SY3D_CableContainer;
class SY3D_Rep;
class SYCO_WreckMap;
class SYP_PhysRep;
class ZAVO_CollisionObject_Instance;
class ZAVO_PropType;
class ZAVP_DeathEffect;
class Zek;
struct SY3D_CreateInstanceData;
struct SY3D_ModelParamList;

// The 3D world's and the sound engine's part in a prop. Each hook left null
// takes the world's (or the engine's) own operation; a test installs its own.
struct ZAVP_PropServices
{
  // The prop's visual; null: SY3D_World::CreateProp (no world: none).
  static SY3D_Rep* (*ourCreateVisual)(const SY3D_ModelParamList& someParams, const KC_Vector3f& aPosition,
                                      const KC_Matrix33& anOrientation, const Zek* anInstance);
  // A named state on a visual; null: SY3D_Rep::SetState.
  static void (*ourSetState)(SY3D_Rep& aVisual, const char* aName, float aBlendTime, bool anEffectFlag);
  // A death effect in the world; null: SY3D_World::CreateDeathEffect.
  static void (*ourCreateDeathEffect)(const SY3D_CreateInstanceData& aRequest);
  // A positioned sound; null: the hit services' sound when there is one.
  static void (*ourPlaySound)(uint32_t aSoundId, const KC_Vector3f& aPosition);
  // The deformation depth under a prop; null: the game map's wreck depth.
  static bool (*ourGetDeformationDepth)(const SYCO_WreckMap* aMap, const KC_Vector3f& aPosition, float aRadius,
                                        const ZAVO_CollisionObject_Instance* aFootprint, float& anOutDepth);
  // The wire container; null: the 3D world's.
  static SY3D_CableContainer* (*ourGetWireContainer)();
  // Physics forced on whether or not a model carries physics data.
  static bool ourForcePhysics;
  // Frames until the shadow renderer redraws the static shadows; a prop
  // that follows the ground sets it, the shadow renderer counts it down.
  static int ourStaticShadowRefreshFrames;

  static void Reset();
};

class ZAVP_Prop : public SYCO_Named<int>, public ZAVP_GameObject_Meshed
{
public:
  enum
  {
    STATE_STANDING = 0,
    STATE_HURT_1 = 1,
    STATE_HURT_2 = 2,
    STATE_DESTROYED = 3,
    NUM_STATE_NAMES = 8,
  };
  // The frames the static shadows wait after a prop followed the ground.
  enum { SHADOW_REFRESH_FRAMES = 6 };
  // sin 22.5 degrees: the fall-over sectors are 45 degrees wide.
  static constexpr float FALL_SECTOR_SIN = 0.382683f;
  // A prop moves with the ground only by this much or more.
  static constexpr float MIN_GROUND_MOVE = 0.25f;

  // A prop made and initialised (no instance record), or null.
  static ZAVP_Prop* Create(ZAVO_PropType* aType, const Zek* aTypeRecord, const KC_Vector3f& aPosition,
                           const KC_Matrix33& anOrientation, const KC_Vector3f& aColorTint, uint8_t aRepBits, int anId,
                           const char* aName);

  ZAVP_Prop(ZAVO_PropType* aType, int anId, const char* aName, const KC_Vector3f& aPosition);
  // Removes the wires, deletes the visual, the physics and the death effect.
  ~ZAVP_Prop() override;

  using ZAVP_GameObject_Meshed::GetId;
  using ZAVP_GameObject_Meshed::Init;
  int GetPropId() const { return myId; }

  virtual bool Init(const Zek* aTypeRecord, const KC_Vector3f& aPosition, const KC_Matrix33& anOrientation,
                    const KC_Vector3f& aColorTint, uint8_t aRepBits, const Zek* anInstance);
  void InitWires();
  void RemoveWires();
  void SetDamageState(int aState, bool anEffectFlag);
  void SpawnDeathEffect(SY3D_Rep* aVisual, const ZAVP_DeathEffect* aDeathEffect);
  void PlayDestructionSound();
  // Removes the wires and the attached explosions, fades the visual out
  // (the world deletes it) and deletes the physics.
  void Vanish();
  // y of the impact is not used.
  void FallOver(float anX, float aY, float aZ);
  void ApplyGroundDeformation(const SYCO_WreckMap* aMap);
  void DrawDebugInfo();

  // A prop; bridges answer KIND_BRIDGE.
  int GetObjectKind() const override { return KIND_PROP; }
  // The visual's main object, null without one; and its decal option.
  KR_MainObject* GetMainObject() const override;
  bool GetDecalOption() const override;

  // State 3 blocks nothing: no hit, no block.
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal) override;
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal, uint32_t& anOutMaterial, int aCategory, int aReserved) override;
  bool TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aCategory, int aReserved) override;

  // The state name of a damage state (the table repeats after four), and
  // the fall-over name of a direction in the prop's frame.
  static const char* GetStateName(int aState);
  static const char* GetFallOverStateName(float aLocalX, float aLocalZ);

  ZAVO_PropType* GetType() const { return myType; }
  SY3D_Rep* GetVisual() const { return myVisual; }
  SYP_PhysRep* GetPhysRep() const { return myPhysRep; }
  const ZAVP_DeathEffect* GetDeathEffect() const { return myDeathEffect; }
  int GetDamageState() const { return myDamageState; }
  bool HasFallen() const { return myFallenFlag; }
  bool HasExternalAttachPoints() const { return myHasExternalAttachPointsFlag; }
  bool HasInternalWires() const { return myHasInternalWiresFlag; }
  float GetFallOverRadius() const { return myFallOverRadius; }
  float GetGroundDepth() const { return myGroundDepth; }
  float GetInitialHeight() const { return myInitialHeight; }
  const char* GetName() const { return myName.GetString(); }
  uint32_t GetDestructionSound() const { return myDestructionSound; }

protected:
  // The heading of the visual's main object (the prop's own without one).
  float GetVisualHeading() const;
  bool BuildWire(const Zek* aWire);
  // The visual's physics from the type's physics file, when the visual's
  // model carries physics data (or physics is forced); none without one.
  void InitPhysRep();

  ZAVO_PropType* myType;
  SY3D_Rep* myVisual;
  bool myFallenFlag;
  bool myHasExternalAttachPointsFlag;
  bool myHasInternalWiresFlag;
  float myFallOverRadius;
  KC_String myPhysModel;
  SYP_PhysRep* myPhysRep;
  ZAVP_DeathEffect* myDeathEffect;
  float myGroundDepth;
  uint32_t myDestructionSound;
  int myDamageState;
  KC_String myName;
  SY3D_CableContainer* myWires;
  float myInitialHeight;
};
