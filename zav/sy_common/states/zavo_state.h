// One behaviour state of the unit state machine, read from a record of the
// unit state file: the modifiers that apply to the objects in it (speed,
// ranges, healing, pose, collision, ammunition and targeting overrides) and
// its transitions (input condition, target state, lock time). The objects in
// the state are listed here; ZAVO_StateManager owns the states.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "zavo_collisionobject_instance.h"

#include <cstdint>

class Zek;
class ZAVO_GameObject;

class ZAVO_State
{
public:
  // The input conditions, by their names in the state file.
  enum Input
  {
    SELF_UNDER_FIRE = 0,
    ALLY_UNDER_FIRE,
    ENEMY_NEAR,
    ENEMY_FAR,
    NO_ENEMY_IN_RANGE,
    EXPLOSION_NEAR,
    ON_USER_ORDER,
    ON_USER_ATTACKORDER,
    FULL_HEALTH,
    GAME_STAND,
    GAME_CROUCH,
    GAME_LAY,
    NUM_INPUTS,
  };

  // Animation poses; ANIMATION_NONE keeps the unit's own, an unknown name
  // gives ANIMATION_INVALID.
  enum Animation
  {
    ANIMATION_NORMAL = 0,
    ANIMATION_CROUCH = 1,
    ANIMATION_LAY = 2,
    ANIMATION_NONE = 3,
    ANIMATION_INVALID = 4,
  };

  // The body postures of a soldier (the rows of the client's animation
  // tables); the data names no animations for the fourth.
  struct VisualState
  {
    enum
    {
      VS_STAND = 0,
      VS_CROUCH = 1,
      VS_PRONE = 2,
      VS_FOURTH = 3,
      VS_NUM_STATES = 4,
    };
  };

  enum BuildingCollision
  {
    BUILDING_COLLISION_NORMAL = 0,
    BUILDING_COLLISION_DESTROYED = 1,
    BUILDING_COLLISION_NONE = 2,
    BUILDING_COLLISION_INVALID = 3,
  };

  struct Transition
  {
    int myInput;
    uint32_t myTargetState;
    float myTransitionTime;
  };

  ZAVO_State();
  // Objects still in the state lose it.
  ~ZAVO_State();
  ZAVO_State(const ZAVO_State&) = delete;
  ZAVO_State& operator=(const ZAVO_State&) = delete;

  // Every member is optional; a state record never fails.
  bool Init(const Zek* aRecord);

  void AddGameObject(ZAVO_GameObject* anObject);
  void RemoveGameObject(ZAVO_GameObject* anObject);
  // The first transition for the input, or null.
  const Transition* GetTransition(int anInput) const;

  // The input index of a condition name (NUM_INPUTS, after an assertion, for
  // an unknown one) and the codes of the pose and building collision names.
  static int GetInputFromName(const char* aName);
  static int GetAnimationFromName(const char* aName);
  static int GetBuildingCollisionFromName(const char* aName);

  const KC_GrowingArray<ZAVO_GameObject*>& GetGameObjects() const { return myGameObjects; }
  int GetNumTransitions() const { return myTransitions.Count(); }
  const Transition* GetTransitionAt(int anIndex) const { return myTransitions[anIndex]; }
  uint32_t GetId() const { return myId; }
  uint32_t GetDebugColor() const { return myDebugColor; }
  const char* GetDebugName() const { return myDebugName.GetString(); }
  float GetDuration() const { return myDuration; }
  float GetReturnTransitionTime() const { return myReturnTransitionTime; }
  bool IsBlockingState() const { return myIsBlockingStateFlag; }
  bool GetStopUnitFlag() const { return myStopUnitFlag; }
  bool GetDropTargetFlag() const { return myDropTargetFlag; }
  const ZAVO_CollisionObject_Instance& GetCollision() const { return myCollision; }
  float GetMovementSpeedMultiplier() const { return myMovementSpeedMultiplier; }
  float GetSecondSpeedMultiplier() const { return mySecondSpeedMultiplier; }
  const char* GetPhysFile() const { return myPhysFile.GetString(); }
  int GetAnimationState() const { return myAnimationState; }
  bool HasCollision() const { return myCollisionFlag; }
  int GetBuildingCollisionState() const { return myBuildingCollisionState; }
  float GetViewRangeMultiplier() const { return myViewRangeMultiplier; }
  float GetPerceptionRangeMultiplier() const { return myPerceptionRangeMultiplier; }
  float GetHealingRate() const { return myHealingRate; }
  float GetHealAmountPerTick() const { return myHealAmountPerTick; }
  bool HasAmmoOverride() const { return myAmmoOverrideFlag; }
  const char* GetAmmoShooterName() const { return myAmmoShooterName.GetString(); }
  const char* GetAmmoName() const { return myAmmoName.GetString(); }
  bool HasTargetingOverride() const { return myTargetingOverrideFlag; }
  const char* GetTargetingShooterName() const { return myTargetingShooterName.GetString(); }
  bool CanTargetAir() const { return myCanTargetAirFlag; }
  bool CanTargetGround() const { return myCanTargetGroundFlag; }
  bool CanTargetInfantry() const { return myCanTargetInfantryFlag; }
  bool CanTargetHeavyArmor() const { return myCanTargetHeavyArmorFlag; }
  bool CanAttackGround() const { return myCanAttackGroundFlag; }
  bool CanAutoAcquire() const { return myCanAutoAcquireFlag; }

private:
  void ReadModifier(const Zek* aModifier, const char* aStateName);
  void ReadCollision(const char* aFileName, const char* aStateName);

  KC_GrowingArray<ZAVO_GameObject*> myGameObjects;
  KC_GrowingArray<Transition*> myTransitions;
  uint32_t myId;
  uint32_t myDebugColor;
  KC_String myDebugName;
  float myDuration;
  float myReturnTransitionTime;
  bool myIsBlockingStateFlag;
  bool myStopUnitFlag;
  bool myDropTargetFlag;
  ZAVO_CollisionObject_Instance myCollision;
  float myMovementSpeedMultiplier;
  float mySecondSpeedMultiplier;
  KC_String myPhysFile;
  int myAnimationState;
  bool myCollisionFlag;
  int myBuildingCollisionState;
  float myViewRangeMultiplier;
  float myPerceptionRangeMultiplier;
  float myHealingRate;
  float myHealAmountPerTick;
  bool myAmmoOverrideFlag;
  KC_String myAmmoShooterName;
  KC_String myAmmoName;
  bool myTargetingOverrideFlag;
  KC_String myTargetingShooterName;
  bool myCanTargetAirFlag;
  bool myCanTargetGroundFlag;
  bool myCanTargetInfantryFlag;
  bool myCanTargetHeavyArmorFlag;
  bool myCanAttackGroundFlag;
  bool myCanAutoAcquireFlag;
};
