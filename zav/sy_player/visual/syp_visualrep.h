// A unit's visual representation: its model placed at the unit and the
// model's named states: posture and action animations through the unit's
// animation table, idle animations, damage looks, the randomised equipment
// and weapon of a soldier, fading in and out, and the unit's physics
// representation. It is the first parasite of every unit. The model may be
// absent (units of types without a model, and units made without the 3D
// world); the states the representation sets are then only remembered.
#pragma once

#include "kc_matrix33.h"
#include "kc_matrix44.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "syp_unitparasite.h"

#include <cstdint>

class SY3D_Rep;
class SYP_PhysRep;
class ZAVP_AnimationTable;
class Zek;

class SYP_VisualRep : public SYP_UnitParasite
{
public:
  // The model states by index (the callers pass the index).
  enum State
  {
    STATE_STND = 0,
    STATE_WALK = 1,
    STATE_BACK = 2,
    STATE_RUUN = 3,
    STATE_FIRE = 4,
    STATE_STFR = 5,
    STATE_WLFR = 6,
    STATE_HUR0 = 7,
    STATE_HUR1 = 8,
    STATE_HUR2 = 9,
    STATE_HUR3 = 10,
    STATE_PRIM = 11,
    STATE_SECO = 12,
    STATE_ENRM = 13,
    STATE_ERPM = 14,
    STATE_HEAL = 15,
    STATE_NHEL = 16,
    STATE_IDLE = 17,
    STATE_IDL0 = 18,
    STATE_IDL1 = 19,
    STATE_IDL2 = 20,
    STATE_IDL3 = 21,
    STATE_WEA1 = 22,
    STATE_WEA2 = 23,
    STATE_OFFF = 24,
    STATE_ON01 = 25,
    STATE_ON02 = 26,
    STATE_ON03 = 27,
    STATE_FESF = 28,
    STATE_FEWF = 29,
    STATE_FEST = 30,
    STATE_FEWA = 31,
    STATE_GLAT = 32,
    STATE_GLST = 33,
    STATE_GLMV = 34,
    STATE_CRCH = 35,
    STATE_CRFR = 36,
    STATE_UNLD = 37,
    NUM_STATES = 38,
  };
  // The animation kinds the unit layer plays (state indices).
  enum
  {
    ANIM_STND = STATE_STND,
    ANIM_WALK = STATE_WALK,
    ANIM_CRCH = STATE_CRCH,
    ANIM_LEAVE_TRANSPORT = STATE_UNLD,
  };
  // A soldier carries at most this many pieces of equipment.
  enum { MAX_EQUIPMENT = 3 };
  static constexpr float IDLE_DELAY = 20.0f;
  static constexpr float IDLE_DELAY_RANDOM = 10.0f;
  static constexpr float IDLE_ALLOWED_DELAY = 30.0f;
  static constexpr float SHOW_DELAY = 1.0f;

  // A representation over a model the caller keeps (or none).
  SYP_VisualRep(SYP_Unit* aUnit, SY3D_Rep* aModel);
  // Deletes the physics representation, and the model when it made it.
  ~SYP_VisualRep() override;

  // ---- Creation from the unit type's visual rep record ----------------------------------------
  // The maker of the units' visual representations from their visual
  // definitions, when one is installed (the tests' kits). Without one, a
  // unit of a type with a record gets its model from the 3D world while
  // one exists; otherwise a representation without model and physics.
  typedef SYP_VisualRep* (*Factory)(SYP_Unit* aUnit, const void* aDefinition);
  static Factory ourFactory;
  static SYP_VisualRep* Create(SYP_Unit* aUnit, const void* aDefinition);
  // Makes the model in the 3D world from the record (the model, textures,
  // shadow, tracks and coloured emitters), draws a soldier's equipment,
  // registers the model and makes the physics of "myPhysFile". False when
  // the model cannot be made or registered, or required physics fails.
  bool Init(const Zek* aUnitTypeRecord);
  // The 3D world's model kind of a unit type kind and category.
  static int GetModelKind(int aTypeKind, int aCategory);
  // A soldier's equipment: OFFF, then none to three distinct states of
  // ON01 to ON03, then one of WEA1 and WEA2, drawn from SYCO_Random; the
  // number of state indices written (2 to 5).
  static int DrawInfantryEquipment(int someStatesOut[MAX_EQUIPMENT + 2]);
  static const char* GetStateName(int anIndex);

  // ---- The parasite's step --------------------------------------------------------------------
  // Counts down a delayed show and shows the model when it runs out.
  bool Update() override;

  // ---- States and animations ------------------------------------------------------------------
  // Sets a model state by index; a unit with an animation table or a timed
  // state keeps its animations (the idle time still moves).
  void SetState(int anIndex);
  // The posture and action animation of a unit with a table (the name
  // itself for one without), unless a timed state runs.
  void SetAnimation(const char* aName);
  // A unit with a table: the name as it stands (a posture transition).
  void PlayAnimation(const char* aName);
  void UpdateAnimation();
  void RefreshAnimation();
  void UpdateDamageLook();
  void ResetIdleTimer(float aNow);
  // The animation kinds of the unit layer, set on the model as they are.
  void PlayAnimationKind(int aKind);
  int GetAnimationKind() const { return myAnimationKind; }
  // The last state name set on the model.
  const char* GetAnimationName() const { return myLongNameFlag ? myAnimationName.GetString() : myShortName; }
  int GetNumRefreshes() const { return myNumRefreshes; }
  int GetStateIndex() const { return myStateIndex; }
  int GetDamageLook() const { return myDamageLook; }
  float GetNextIdleTime() const { return myNextIdleTime; }
  float GetIdleAllowedTime() const { return myIdleAllowedTime; }
  bool GetIdleResetFlag() const { return myIdleResetFlag; }
  void ReactToNearbyEvent(float aTime) { myLastNoticeTime = aTime; }
  float GetLastNoticeTime() const { return myLastNoticeTime; }
  // The damage look after a health change (the unit's health is set).
  void UpdateDamage(int aHealth);
  int GetShownHealth() const { return myShownHealth; }

  // ---- Visibility -----------------------------------------------------------------------------
  // Shown one second after being asked for (at once when a delay already
  // counts); hidden at once.
  void SetVisible(bool aFlag);
  // Fades in or out over the time; nothing when the flag is already set.
  void SetVisibleFaded(bool aFlag, float aFadeTime, bool anEffectFlag);
  float GetShowDelay() const { return myShowDelay; }
  bool GetWantedVisibleFlag() const { return myWantedVisibleFlag; }
  // The unit layer's show and hide with its fade value.
  void Show(bool aShowFlag, float aFadeValue);
  // The unit's own show and hide: the unit layer's flag as Show sets it,
  // the model fading in or out over the fade value (its tracks go with it).
  void ShowFaded(bool aShowFlag, float aFadeValue);
  // A standing unit without a timed state turns to one of its four idle
  // states once both the next idle time and the idle-allowed time are past.
  bool IsIdleDue(float aNow) const { return aNow >= myNextIdleTime && aNow >= myIdleAllowedTime; }
  void PlayIdle();
  bool IsVisible() const { return myVisibleFlag; }
  void SetContained(bool aFlag) { myContainedFlag = aFlag; }
  bool IsContained() const { return myContainedFlag; }

  // ---- Placement, forwarded to the model ------------------------------------------------------
  void SetPosition(const KC_Vector3f& aPosition);
  const KC_Vector3f& GetPosition() const { return myPosition; }
  void SetOrientation(float aHeading, float aPitch, float aBank);
  void SetOrientation(const KC_Matrix33& anOrientation);
  KC_Matrix33 GetOrientation() const;
  bool SetBoneOrientation(int aBone, float aHeading, float aPitch, float aBank);
  bool SetBoneOrientation(int aBone, const KC_Matrix33& anOrientation);
  int FindBone(const char* aName) const;
  // The model's own rotation rows, which aimed bones start from; the
  // identity without a model.
  KC_Matrix33 GetBaseRotation() const;
  // The bone's matrix in the model's own frame when the model plays the
  // named animation (its first four characters) from its start for aTime
  // seconds; bones without that animation take their first one. False
  // (anOut untouched) without a model or for a bone it does not have.
  bool GetAnimationBoneMatrix(const char* anAnimation, int aBone, float aTime, KC_Matrix44* anOut) const;
  // Gives the bone its rotation (rows in the world, as the orientation
  // forwarders take them) and, when aModelPosition is not null, its place
  // given in the model's own frame as the animations give it; the bone then
  // keeps that place when the model moves. False without a model or for a
  // bone it does not have.
  bool SetBoneMatrix(int aBone, const KC_Matrix33& aRotation, const KC_Vector3f* aModelPosition);
  float GetHeading() const { return myHeading; }
  float GetPitch() const { return myPitch; }
  float GetBank() const { return myBank; }
  // Turns the model to face the direction (placement only, no rotation of
  // the unit).
  void SetDirection(const KC_Vector3f& aDirection) { myDirection = aDirection; }
  const KC_Vector3f& GetDirection() const { return myDirection; }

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

protected:
  // Sets the name on the model (and remembers it).
  void SetModelState(const char* aName);
  // Whether the name is the one remembered; remembering a name.
  bool IsAnimationName(const char* aName) const;
  void RememberAnimationName(const char* aName);
  void SetTableState(const char* aName);
  // The table's animation for the unit's posture with the action and the
  // moving flag.
  const char* TableAnimation(int anAction, bool aMovingFlag) const;
  // The same with the table and posture already looked up.
  static const char* TableAnimation(const ZAVP_AnimationTable* aTable, int aPosture, int anAction, bool aMovingFlag);
  bool HasTable() const;
  bool IsTimedStateRunning() const;
  bool IsMoverMoving() const;
  int BaseAction() const;
  void PushIdleTime();
  // The unit's frame looks at its representation only once the later of
  // the two idle times is past.
  void NoteIdleDueTime();

  float myNextIdleTime;
  // The last state name: a short one (all the model states are four
  // characters) in place beside the model, so that the check made every
  // frame reads no other memory; a longer one in the string below.
  enum { SHORT_NAME_SIZE = 12 };
  char myShortName[SHORT_NAME_SIZE];
  SY3D_Rep* myModel;
  SYP_PhysRep* myPhysRep;
  float myIdleAllowedTime;
  float myShowDelay;
  int myDamageLook;
  int myStateIndex;
  bool myIdleResetFlag;
  bool myWantedVisibleFlag;
  bool myOwnsModelFlag;
  bool myLongNameFlag;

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
};
