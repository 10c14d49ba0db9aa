/*
 * Turns one record of the unit state file into a state object and keeps the list of game objects
 * now in that state. Init hashes the record's name into the id, passes modifiers to ReadModifier
 * by their type, and stores transitions whose targets are hashes of state names too. A target is
 * therefore looked up by id when an input arrives, and records may name states that come later in
 * the file. Transitions belong to the state; game objects are only borrowed.
 */
#include "zavo_state.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "zavo_collisionobject_hierarchy.h"
#include "zavo_gameobject.h"
#include "zek.h"

#include <cstdint>

namespace
{
  // The order must match the Input enum, because GetInputFromName returns the position in this
  // table as the input code.
  const char* const locInputNames[ZAVO_State::NUM_INPUTS] = {
    "SELF_UNDER_FIRE", "ALLY_UNDER_FIRE", "ENEMY_NEAR", "ENEMY_FAR", "NO_ENEMY_IN_RANGE", "EXPLOSION_NEAR",
    "ON_USER_ORDER", "ON_USER_ATTACKORDER", "FULL_HEALTH", "GAME_STAND", "GAME_CROUCH", "GAME_LAY"};

  struct DebugLook
  {
    const char* myName;
    uint32_t myColor;
  };
  // Looked up by the hash of the state's name in Init. A state not listed here keeps the
  // constructor's "UNDEF" and white.
  const DebugLook locDebugLooks[] = {
    {"InfantryNormal", 0xFFFFFFFF}, {"InfantryFeared", 0x0FFFF000}, {"InfantryShelled", 0xFFFF00FF},
    {"InfantryCrouch", 0xFF0000FF}, {"InfantryLay", 0xFF0000FF},    {"InfantryCover", 0xFF000000},
  };

  // A missing node or member becomes an empty string, so callers can hash or copy the result
  // without a null check.
  const char* locText(const Zek* aNode, const char* aPath)
  {
    const char* locValue = aNode ? aNode->GetMemberValue(aPath, 2) : nullptr;
    return locValue ? locValue : "";
  }

  // Unlike locText, this needs a node that is not null.
  bool locFlag(const Zek* aNode, const char* aPath)
  {
    return aNode->GetMemberValueInt(aPath, 2) != 0;
  }
}

// The defaults describe a state without modifiers: multipliers of 1 change nothing, and the NONE
// codes mean that no pose or building collision was given. Init overwrites only what the record's
// modifiers supply.
ZAVO_State::ZAVO_State()
  : myGameObjects(20, 40, true), myTransitions(2, 2, true), myId((uint32_t)-1), myDebugColor(0xFFFFFFFF),
    myDebugName("UNDEF"), myDuration(0.0f), myReturnTransitionTime(0.0f), myIsBlockingStateFlag(false),
    myStopUnitFlag(false), myDropTargetFlag(false), myMovementSpeedMultiplier(1.0f), mySecondSpeedMultiplier(1.0f),
    myAnimationState(ANIMATION_NONE), myCollisionFlag(false), myBuildingCollisionState(BUILDING_COLLISION_NONE),
    myViewRangeMultiplier(1.0f), myPerceptionRangeMultiplier(1.0f), myHealingRate(0.0f), myHealAmountPerTick(0.0f),
    myAmmoOverrideFlag(false), myTargetingOverrideFlag(false), myCanTargetAirFlag(false),
    myCanTargetGroundFlag(false), myCanTargetInfantryFlag(false), myCanTargetHeavyArmorFlag(false),
    myCanAttackGroundFlag(false), myCanAutoAcquireFlag(false)
{
}

ZAVO_State::~ZAVO_State()
{
  myTransitions.DeleteAll();
  // Objects are not owned, so they are told to drop their pointer to this state before the list is
  // emptied.
  for (ZAVO_GameObject* locObject : myGameObjects)
    locObject->ForgetCurrentState();
  myGameObjects.RemoveAll();
}

// Names are compared by Adler-32 hash, and null counts as the empty string. The manager's input
// lists stop before NUM_INPUTS, so a transition with an unknown condition puts its state in none
// of them.
int ZAVO_State::GetInputFromName(const char* aName)
{
  const uint32_t locHash = KC_Adler32Hash(aName ? aName : "");
  for (int i = 0; i < NUM_INPUTS; ++i)
  {
    if (KC_Adler32Hash(locInputNames[i]) == locHash)
      return i;
  }
  KC_ASSERT(0 && "Unknown state input condition");
  return NUM_INPUTS;
}

int ZAVO_State::GetAnimationFromName(const char* aName)
{
  const uint32_t locHash = KC_Adler32Hash(aName ? aName : "");
  if (locHash == KC_Adler32Hash("NORMAL"))
    return ANIMATION_NORMAL;
  if (locHash == KC_Adler32Hash("CROUCH"))
    return ANIMATION_CROUCH;
  if (locHash == KC_Adler32Hash("LAY"))
    return ANIMATION_LAY;
  // An unknown name gives INVALID, not NONE; NONE comes from the constructor and means that no
  // animation modifier was read.
  return ANIMATION_INVALID;
}

int ZAVO_State::GetBuildingCollisionFromName(const char* aName)
{
  const uint32_t locHash = KC_Adler32Hash(aName ? aName : "");
  if (locHash == KC_Adler32Hash("NORMAL"))
    return BUILDING_COLLISION_NORMAL;
  if (locHash == KC_Adler32Hash("DESTROYED"))
    return BUILDING_COLLISION_DESTROYED;
  // As with the poses, INVALID marks a name that was given but not recognised, while NONE is the
  // constructor's value.
  return BUILDING_COLLISION_INVALID;
}

// The record must not be null: locText would accept it, but the member reads below use it
// directly.
bool ZAVO_State::Init(const Zek* aRecord)
{
  const char* locName = locText(aRecord, "myName");
  // Transition targets are hashed with the same function, so a target name and this id compare
  // equal without the text being kept.
  myId = KC_Adler32Hash(locName);
  for (const DebugLook& locLook : locDebugLooks)
  {
    if (KC_Adler32Hash(locLook.myName) == myId)
    {
      myDebugName = locLook.myName;
      myDebugColor = locLook.myColor;
      break;
    }
  }

  const Zek* locModifiers = aRecord->GetMember("myModifiers", 2);
  const int locNumModifiers = locModifiers ? locModifiers->GetNumMembers() : 0;
  for (int i = 0; i < locNumModifiers; ++i)
  {
    const Zek* locModifier = locModifiers->GetMember((unsigned)i);
    if (locModifier)
      ReadModifier(locModifier, locName);
  }

  const Zek* locTransitions = aRecord->GetMember("myTransitions", 2);
  const int locNumTransitions = locTransitions ? locTransitions->GetNumMembers() : 0;
  for (int i = 0; i < locNumTransitions; ++i)
  {
    const Zek* locEntry = locTransitions->GetMember((unsigned)i);
    if (!locEntry)
      continue;
    // The array owns the transition once Add succeeds; if Add fails, it is still ours and is
    // deleted here.
    Transition* locTransition = new Transition;
    locTransition->myInput = GetInputFromName(locText(locEntry, "myInput"));
    locTransition->myTransitionTime = locEntry->GetMemberValueFloat("myTransitionTime", 2);
    locTransition->myTargetState = KC_Adler32Hash(locText(locEntry, "myTargetState"));
    if (!myTransitions.Add(locTransition))
      delete locTransition;
  }

  // A duration of exactly 0 means the state has no time limit, since UpdateTimedStates skips it.
  myDuration = aRecord->GetMemberValueFloat("myDuration", 2);
  myReturnTransitionTime = aRecord->GetMemberValueFloat("myReturnTransitionTime", 2);
  myIsBlockingStateFlag = locFlag(aRecord, "myIsBlockingStateFlag");
  myStopUnitFlag = locFlag(aRecord, "myStopUnitFlag");
  myDropTargetFlag = locFlag(aRecord, "myDropTargetFlag");
  return true;
}

// Picks the fields to fill by the hash of the modifier's type. Types not listed are ignored, and
// when a type occurs twice the later modifier overwrites the values of the earlier one.
void ZAVO_State::ReadModifier(const Zek* aModifier, const char* aStateName)
{
  const uint32_t locType = aModifier->GetTypeHash();
  if (locType == KC_Adler32Hash("StateModifier_Movement"))
    myMovementSpeedMultiplier = aModifier->GetMemberValueFloat("myMovementSpeedMultiplier", 2);
  else if (locType == KC_Adler32Hash("StateModifier_Collision"))
  {
    myPhysFile = locText(aModifier, "myPhysFile");
    // Must be set before ReadCollision runs, because that method clears the flag again when no
    // shape can be built.
    myCollisionFlag = !myPhysFile.IsEmpty();
    ReadCollision(myPhysFile.GetString(), aStateName);
  }
  else if (locType == KC_Adler32Hash("StateModifier_Animation"))
    myAnimationState = GetAnimationFromName(locText(aModifier, "myAnimationState"));
  else if (locType == KC_Adler32Hash("StateModifier_BuildingCollision"))
    myBuildingCollisionState = GetBuildingCollisionFromName(locText(aModifier, "myBuildingCollisionState"));
  else if (locType == KC_Adler32Hash("StateModifier_ViewRange"))
    myViewRangeMultiplier = aModifier->GetMemberValueFloat("myViewRangeMultiplier", 2);
  else if (locType == KC_Adler32Hash("StateModifier_PerceptionRange"))
    myPerceptionRangeMultiplier = aModifier->GetMemberValueFloat("myPerceptionRangeMultiplier", 2);
  else if (locType == KC_Adler32Hash("StateModifier_Restoration"))
  {
    myHealingRate = aModifier->GetMemberValueFloat("myHealingRate", 2);
    myHealAmountPerTick = aModifier->GetMemberValueFloat("myHealAmountPerTick", 2);
  }
  else if (locType == KC_Adler32Hash("StateModifier_AmmoType"))
  {
    myAmmoShooterName = locText(aModifier, "myShooterName");
    myAmmoName = locText(aModifier, "myAmmoName");
    // Records that the modifier was present, whatever names it holds, so users can tell an
    // override from the defaults.
    myAmmoOverrideFlag = true;
  }
  else if (locType == KC_Adler32Hash("StateModifier_TargetingFlags"))
  {
    myTargetingShooterName = locText(aModifier, "myShooterName");
    myCanTargetAirFlag = locFlag(aModifier, "myCanTargetAirFlag");
    myCanTargetGroundFlag = locFlag(aModifier, "myCanTargetGroundFlag");
    myCanTargetInfantryFlag = locFlag(aModifier, "myCanTargetInfantryFlag");
    myCanTargetHeavyArmorFlag = locFlag(aModifier, "myCanTargetHeavyArmorFlag");
    myCanAttackGroundFlag = locFlag(aModifier, "myCanAttackGroundFlag");
    myCanAutoAcquireFlag = locFlag(aModifier, "myCanAutoAcquireFlag");
    myTargetingOverrideFlag = true;
  }
}

void ZAVO_State::ReadCollision(const char* aFileName, const char* aStateName)
{
  // A collision modifier without a file name is not treated as an error: it leaves a debug line
  // and no shape.
  if (!aFileName || !aFileName[0])
  {
    KC_DEBUG("No physics object scripted for state %s", aStateName);
    return;
  }
  Zek* locDocument = Zek::Create(aFileName, false);
  if (!locDocument)
  {
    KC_ERROR("Failed to init Zek %s for physics object %s", aFileName, aStateName);
    return;
  }
  ZAVO_CollisionObject_Hierarchy* locShape = ZAVO_CollisionObject_Hierarchy::Create(locDocument);
  if (locShape)
    myCollision.SetObject(locShape);
  else
  {
    KC_ERROR("Failed to init physics object %s from Zek for state %s", aFileName, aStateName);
    myCollisionFlag = false;
  }
  // The document is needed only while the shape is built and is released whether or not that
  // worked.
  delete locDocument;
}

// The search before adding keeps each object in the list at most once, so a single removal takes
// it out completely. The check is repeated as a condition so that the list stays right if
// execution goes on after the assertion.
void ZAVO_State::AddGameObject(ZAVO_GameObject* anObject)
{
  KC_DEBUG_EXTRA("State (%i) - Adding Object(%i)", (int)myId, (int)(intptr_t)anObject);
  KC_ASSERT_TEXT(myGameObjects.GetBuffer() != nullptr, "Gameobject not inited");
  const bool locPresent = myGameObjects.Find(anObject) >= 0;
  KC_ASSERT_TEXT(!locPresent, "Gameobject already registered");
  if (!locPresent)
    myGameObjects.Add(anObject);
}

// Shrinks the list that GetGameObjects exposes, so code that may cause a removal while walking it
// must walk a copy, as UpdateTimedStates does.
void ZAVO_State::RemoveGameObject(ZAVO_GameObject* anObject)
{
  KC_DEBUG_EXTRA("State (%i) - Removing Object(%i)", (int)myId, (int)(intptr_t)anObject);
  KC_ASSERT_TEXT(myGameObjects.GetBuffer() != nullptr, "Gameobject not inited");
  const int locIndex = myGameObjects.Find(anObject);
  KC_ASSERT_TEXT(locIndex >= 0, "Gameobject already removed");
  if (locIndex >= 0)
    myGameObjects.RemoveAtIndex(locIndex);
}

// Searches in file order, so a later transition for the same input is never returned. The result
// belongs to the state and lives as long as it does.
const ZAVO_State::Transition* ZAVO_State::GetTransition(int anInput) const
{
  for (const Transition* locTransition : myTransitions)
  {
    if (locTransition->myInput == anInput)
      return locTransition;
  }
  return nullptr;
}
