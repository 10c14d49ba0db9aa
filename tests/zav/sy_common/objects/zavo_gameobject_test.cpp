/*
 * Checks how a game object and its states point at each other, how state locks follow the game
 * clock, and how listeners and nested exclusion are counted. Further tests cover the physics side:
 * reference counts shared between a body and its force actions, and a world whose calls have no
 * effect. The clock is a global, so the lock test sets it through a guard that puts the old value
 * back.
 */
#include "zavo_gameobject.h"

#include "kp_action.h"
#include "kp_rigidbody.h"
#include "kp_world.h"
#include "ki_time.h"
#include "zav_testutil.h"
#include "zavo_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
  // Gives fixed answers for the overridden queries, so the tests exercise only the state, listener
  // and exclusion code of the base class.
  class TestObject : public ZAVO_GameObject
  {
  public:
    bool Init() override { return true; }
    uint32_t GetId() const override { return 1; }
    const KC_Vector3f* GetPosition() const override { return &myPosition; }
    const KC_Matrix33* GetOrientation() const override { return &myOrientation; }
    float GetRadius() const override { return 1.0f; }
    bool IsAlive() const override { return true; }
    int GetOwner() const override { return 0; }

    KC_Vector3f myPosition = KC_Vector3f(0, 0, 0);
    KC_Matrix33 myOrientation = KC_Matrix33::Identity();
  };

  // Keeps the arguments of each call in order, so a test can count the calls as well as read them.
  struct Listener : ZAVO_GameObject::StateChangeListener
  {
    void OnStateChanged(ZAVO_GameObject*, ZAVO_State* aState, float aLockTime) override
    {
      myStates.push_back(aState);
      myLockTimes.push_back(aLockTime);
    }
    std::vector<ZAVO_State*> myStates;
    std::vector<float> myLockTimes;
  };

  // The game clock set for one test.
  struct GameTime
  {
    // The old time is saved in the initialiser list, before the body overwrites the clock.
    explicit GameTime(float aTime) : myOld(KI_Time::ourCurrentTime) { KI_Time::ourCurrentTime = aTime; }
    ~GameTime() { KI_Time::ourCurrentTime = myOld; }
    float myOld;
  };
}

TEST(ZAVO_GameObject, StatesPreviousStateAndLock)
{
  GameTime locTime(100.0f);
  ZAVO_State locFirst, locSecond;
  TestObject locObject;
  EXPECT_FALSE(locObject.IsStateLocked());
  // With the clock at 100 a new object's lock ended one second ago, so it starts unlocked.
  EXPECT_FLOAT_EQ(locObject.GetStateLockEndTime(), 99.0f);

  // With no previous state there is nothing to restore, and the current state stays null.
  locObject.RestorePreviousState(1.0f);
  EXPECT_EQ(locObject.GetCurrentState(), nullptr);

  locObject.SetState(&locFirst, 2.0f);
  EXPECT_EQ(locObject.GetCurrentState(), &locFirst);
  EXPECT_EQ(locObject.GetPreviousState(), nullptr);
  EXPECT_EQ(locFirst.GetGameObjects().Count(), 1);
  EXPECT_TRUE(locObject.IsStateLocked());
  // The lock runs from 100 for 2 seconds. At exactly 102 it is already over.
  KI_Time::ourCurrentTime = 102.0f;
  EXPECT_FALSE(locObject.IsStateLocked());

  locObject.SetState(&locSecond, 0.0f);
  EXPECT_EQ(locObject.GetPreviousState(), &locFirst);
  EXPECT_EQ(locFirst.GetGameObjects().Count(), 0);
  // Restoring uses up the previous state, so the second restore below finds none and leaves the
  // first state in place.
  locObject.RestorePreviousState(0.5f);
  EXPECT_EQ(locObject.GetCurrentState(), &locFirst);
  EXPECT_EQ(locObject.GetPreviousState(), nullptr);
  locObject.RestorePreviousState(0.5f);
  EXPECT_EQ(locObject.GetCurrentState(), &locFirst);
}

TEST(ZAVO_GameObject, ListenersAreCalledPerRegistration)
{
  ZAVO_State locState;
  TestObject locObject;
  Listener locListener;
  locObject.AddStateChangeListener(&locListener);
  locObject.AddStateChangeListener(&locListener);
  locObject.SetState(&locState, 1.5f);
  ASSERT_EQ(locListener.myStates.size(), 2u);
  EXPECT_EQ(locListener.myStates[0], &locState);
  EXPECT_FLOAT_EQ(locListener.myLockTimes[1], 1.5f);
  // One removal drops both registrations of the same listener.
  locObject.RemoveStateChangeListener(&locListener);
  EXPECT_EQ(locObject.GetNumStateChangeListeners(), 0);
}

TEST(ZAVO_GameObject, ExclusionNests)
{
  ZavAssertCatcher locCatcher;
  TestObject locObject;
  locObject.SetExcluded(true);
  locObject.SetExcluded(true);
  locObject.SetExcluded(false);
  EXPECT_TRUE(locObject.IsExcluded());
  locObject.SetExcluded(false);
  EXPECT_FALSE(locObject.IsExcluded());
  EXPECT_EQ(locCatcher.Count(), 0);
  // One release too many asserts once and still counts down, to -1. A negative count reads as not
  // excluded.
  locObject.SetExcluded(false);
  EXPECT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locObject.GetExcludeStack(), -1);
  EXPECT_FALSE(locObject.IsExcluded());
}

TEST(ZAVO_GameObject, DestroyedStateAndObjectForgetEachOther)
{
  TestObject locObject;
  {
    // The state dies first here, so its destructor must clear the object's pointer to it.
    ZAVO_State locState;
    locObject.SetState(&locState, 0.0f);
  }
  EXPECT_EQ(locObject.GetCurrentState(), nullptr);
  ZAVO_State locState;
  {
    // The reverse order: the object dies first and must leave the state's list, or the state would
    // keep a dangling pointer.
    TestObject locShortLived;
    locShortLived.SetState(&locState, 0.0f);
    EXPECT_EQ(locState.GetGameObjects().Count(), 1);
  }
  EXPECT_EQ(locState.GetGameObjects().Count(), 0);
}

TEST(KP_Object, ReferencesAndForceActions)
{
  // A new body starts with one reference, which belongs to its creator.
  KP_RigidBody* locBody = new KP_RigidBody();
  EXPECT_EQ(locBody->GetType(), KP_Object::TYPE_RIGID_BODY);
  EXPECT_EQ(locBody->GetRefCount(), 1);
  EXPECT_FLOAT_EQ(locBody->GetValue(), -1.0f);
  EXPECT_EQ(locBody->GetTransform(), KC_Matrix44::Identity());

  KP_DecayForceAction* locAction = new KP_DecayForceAction(locBody, 0.25f, 1.0f, 0.0f, 0.0f);
  EXPECT_EQ(locBody->GetRefCount(), 2);
  // From 0.25 the timer goes to 0.15, 0.05 and -0.05.
  locAction->Update(0.1f);
  locAction->Update(0.1f);
  locAction->Update(0.1f);
  // Counts down past 0 once, then stops.
  EXPECT_NEAR(locAction->GetTimer(), -0.05f, 1e-6f);
  locAction->Update(0.1f);
  EXPECT_NEAR(locAction->GetTimer(), -0.05f, 1e-6f);

  // The results are random, so only the ranges are tested: a point between the two corners and a
  // timer between 1 and 2.
  KP_PositionalForceAction* locPush = KP_PositionalForceAction::CreateRandom(
    locBody, KC_Vector3f(0, 1, 0), KC_Vector3f(0, 0, 0), KC_Vector3f(10, 0, 0), 1, 2, 3, 4, 5, 6, 7);
  EXPECT_GE(locPush->GetPoint().x, 0.0f);
  EXPECT_LE(locPush->GetPoint().x, 10.0f);
  EXPECT_GE(locPush->GetTimer(), 1.0f);
  EXPECT_LE(locPush->GetTimer(), 2.0f);
  EXPECT_GE(locPush->GetSecondParameter(), 5.0f);
  EXPECT_EQ(locBody->GetRefCount(), 3);
  // With the flag at -1 Update leaves the timer alone.
  locPush->SetActiveFlag(-1);
  const float locTimer = locPush->GetTimer();
  locPush->Update(0.5f);
  EXPECT_FLOAT_EQ(locPush->GetTimer(), locTimer);

  // The creator lets go first; the actions keep the body alive until they go.
  EXPECT_EQ(locBody->Release(), 2);
  // Nobody else holds the actions, so one Release ends each of them.
  EXPECT_EQ(locPush->Release(), 0);
  EXPECT_EQ(locAction->Release(), 0);
}

TEST(KP_World, EmptyWorldDoesNothing)
{
  KP_World* locWorld = KP_World::Create();
  ASSERT_NE(locWorld, nullptr);
  KP_RigidBody* locBody = new KP_RigidBody();
  locWorld->AddBody(locBody);
  locWorld->Step(0.1f);
  KC_Vector3f locHit(0, 0, 0);
  EXPECT_FALSE(locWorld->CastRay(KC_Vector3f(0, 0, 0), KC_Vector3f(1, 0, 0), locHit));
  EXPECT_EQ(locWorld->GetShapeFactory()->CreateBox(KC_Vector3f(1, 1, 1)), nullptr);
  EXPECT_STREQ(locWorld->GetStatisticsText(), "");
  EXPECT_EQ(locWorld->GetSimulationTime(), 0.0f);
  const KC_Vector3f locGravity = locWorld->GetGravity();
  uint32_t locBits = 0;
  // All bits set is a NaN, which compares unequal even to itself, so the bits are compared instead
  // of the float.
  memcpy(&locBits, &locGravity.y, 4);
  EXPECT_EQ(locBits, 0xFFFFFFFFu);
  locWorld->RemoveBody(locBody);
  locBody->Release();
  delete locWorld;
}
