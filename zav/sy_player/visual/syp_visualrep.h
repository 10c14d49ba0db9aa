// A unit's visual representation: its model placed at the unit, the
// animations it plays, its visibility and blinking, its contained state and
// its damage look. It is the first parasite of every unit. Here: what the
// unit itself asks of it; the model may be absent (units of the tests and of
// types without a model).
#pragma once

#include "kc_matrix44.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "syp_unitparasite.h"

#include <cstdint>

class SY3D_Rep;
class SYP_PhysRep;

class SYP_VisualRep : public SYP_UnitParasite
{
public:
  enum
  {
    ANIM_STND = 0,
    ANIM_WALK = 1,
    ANIM_CRCH = 35,
    ANIM_LEAVE_TRANSPORT = 37,
  };

  SYP_VisualRep(SYP_Unit* aUnit, SY3D_Rep* aModel);
  ~SYP_VisualRep() override;

  void SetPosition(const KC_Vector3f& aPosition) { myPosition = aPosition; }
  const KC_Vector3f& GetPosition() const { return myPosition; }
  void SetOrientation(float aHeading, float aPitch, float aBank);
  float GetHeading() const { return myHeading; }
  float GetPitch() const { return myPitch; }
  float GetBank() const { return myBank; }
  // Turns the model to face the direction (placement only, no rotation of
  // the unit).
  void SetDirection(const KC_Vector3f& aDirection) { myDirection = aDirection; }
  const KC_Vector3f& GetDirection() const { return myDirection; }

  void Show(bool aShowFlag, float aFadeValue);
  bool IsVisible() const { return myVisibleFlag; }
  void SetContained(bool aFlag) { myContainedFlag = aFlag; }
  bool IsContained() const { return myContainedFlag; }
  void PlayAnimationKind(int aKind);
  void PlayAnimation(const char* aName);
  int GetAnimationKind() const { return myAnimationKind; }
  const char* GetAnimationName() const { return myAnimationName.GetString(); }
  void RefreshAnimation() { ++myNumRefreshes; }
  int GetNumRefreshes() const { return myNumRefreshes; }
  void ReactToNearbyEvent(float aTime) { myLastNoticeTime = aTime; }
  float GetLastNoticeTime() const { return myLastNoticeTime; }
  // The damage look after a health change.
  void UpdateDamage(int aHealth) { myShownHealth = aHealth; }
  int GetShownHealth() const { return myShownHealth; }

  SY3D_Rep* GetModel() const { return myModel; }
  // The model's placement and its flag word; null and 0 without a model.
  const KC_Matrix44* GetModelTransform() const { return myModel ? &myTransform : nullptr; }
  KC_Matrix44& GetTransformForUpdate() { return myTransform; }
  uint32_t GetTransformFlags() const { return myTransformFlags; }
  void SetTransformFlags(uint32_t aFlags) { myTransformFlags = aFlags; }
  // Whether the model is drawn: shown and not held.
  bool IsModelShown() const;
  bool HasPhysRep() const { return myHasPhysRepFlag || myPhysRep != nullptr; }
  void SetHasPhysRep(bool aFlag) { myHasPhysRepFlag = aFlag; }
  // The physics representation of the model (the spring movers ride it);
  // owned, null without one.
  void SetPhysRep(SYP_PhysRep* aPhysRep);
  SYP_PhysRep* GetPhysRep() const { return myPhysRep; }

  // The maker of the units' visual representations from their visual
  // definitions: the presentation layer installs it. Without one a unit gets
  // a representation without model and physics.
  typedef SYP_VisualRep* (*Factory)(SYP_Unit* aUnit, const void* aDefinition);
  static Factory ourFactory;
  static SYP_VisualRep* Create(SYP_Unit* aUnit, const void* aDefinition);

protected:
  SY3D_Rep* myModel;
  KC_Matrix44 myTransform;
  uint32_t myTransformFlags;
  KC_Vector3f myPosition;
  KC_Vector3f myDirection;
  float myHeading;
  float myPitch;
  float myBank;
  float myFadeValue;
  float myLastNoticeTime;
  int myAnimationKind;
  int myNumRefreshes;
  int myShownHealth;
  KC_String myAnimationName;
  bool myVisibleFlag;
  bool myContainedFlag;
  bool myHasPhysRepFlag;
  SYP_PhysRep* myPhysRep;
};
