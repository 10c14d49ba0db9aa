// The support weapons' smoke on the 3D layer's test world: one visual per
// use, counted down with the frames, removed from the effect container with
// its event, never twice.
#include "syp_cachedsmokecontainer.h"

#include "kc_commandline.h"
#include "ki_time.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syp_effectcontainer.h"
#include "syp_supportweaponmarker.h"
#include "zav_testutil.h"
#include "zavp_world3dtest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  class CachedSmokeTest : public syptest::World3dTest
  {
  protected:
    void SetUp() override
    {
      syptest::World3dTest::SetUp();
      if (HasFatalFailure())
        return;
      myEffects = std::make_unique<SYP_EffectContainer>();
      mySmoke = std::make_unique<SYP_CachedSmokeContainer>(myEffects.get());
    }
    void TearDown() override
    {
      if (mySmoke)
        mySmoke->DeleteAll();
      mySmoke.reset();
      myEffects.reset();
      syptest::World3dTest::TearDown();
      KC_CommandLine::Destroy();
    }
    SYP_SupportWeaponMarker* Smoke(int anId, float aSmokeTime, float aTimeToLive = 60.0f)
    {
      return mySmoke->AddSmoke(anId, aSmokeTime, "unit.krb", 4.0f, KC_Vector3f(100.0f, 0.0f, 50.0f),
                               KC_Vector3f(1.0f, 0.0f, 0.0f), aTimeToLive);
    }
    // A frame of aSeconds: the smoke counts down, then the effects step.
    void Frame(float aSeconds)
    {
      KI_Time::ourElapsedTime = aSeconds;
      KI_Time::ourCurrentTime += aSeconds;
      mySmoke->Update();
      myEffects->Update();
    }

    std::unique_ptr<SYP_EffectContainer> myEffects;
    std::unique_ptr<SYP_CachedSmokeContainer> mySmoke;
  };
}

TEST_F(CachedSmokeTest, OneVisualPerUse)
{
  EXPECT_EQ(SYP_CachedSmokeContainer::GetInstance(), mySmoke.get());
  SYP_SupportWeaponMarker* locFirst = Smoke(5, 30.0f);
  ASSERT_NE(locFirst, nullptr);
  // Half the scale along the direction.
  EXPECT_EQ(locFirst->GetBasePosition(), KC_Vector3f(102.0f, 0.0f, 50.0f));
  EXPECT_EQ(Smoke(5, 30.0f), nullptr);
  EXPECT_EQ(mySmoke->Count(), 1);
  EXPECT_EQ(myEffects->GetNumEffects(), 1);
  EXPECT_TRUE(mySmoke->Contains(5));
  EXPECT_FALSE(mySmoke->Contains(6));
  ASSERT_NE(Smoke(6, 30.0f), nullptr);
  EXPECT_EQ(myEffects->GetNumEffects(), 2);
}

TEST_F(CachedSmokeTest, WithoutSmokeTheUseIsListedWithoutAVisual)
{
  ASSERT_TRUE(KC_CommandLine::Create("game -nosmoke"));
  EXPECT_EQ(Smoke(5, 30.0f), nullptr);
  EXPECT_EQ(Smoke(5, 30.0f), nullptr);
  EXPECT_EQ(mySmoke->Count(), 1);
  EXPECT_EQ(myEffects->GetNumEffects(), 0);
}

TEST_F(CachedSmokeTest, EventsEndWithTheirTimeAndTakeTheirVisualsAlong)
{
  Smoke(1, 1.0f);
  Smoke(2, 3.0f);
  Smoke(3, 1.0f);
  Frame(0.5f);
  EXPECT_EQ(mySmoke->Count(), 3);
  EXPECT_FLOAT_EQ(mySmoke->GetEvent(1).myTimeLeft, 2.5f);
  // Both short events end in the same frame; the last moves into the
  // first's place and is counted in the same pass.
  Frame(0.5f);
  ASSERT_EQ(mySmoke->Count(), 1);
  EXPECT_EQ(mySmoke->GetEvent(0).myId, 2);
  EXPECT_FLOAT_EQ(mySmoke->GetEvent(0).myTimeLeft, 2.0f);
  EXPECT_EQ(myEffects->GetNumEffects(), 1);
  Frame(2.0f);
  EXPECT_EQ(mySmoke->Count(), 0);
  EXPECT_EQ(myEffects->GetNumEffects(), 0);
}

TEST_F(CachedSmokeTest, TheServerEndsASmokeEarlyByItsId)
{
  Smoke(1, 30.0f);
  Smoke(2, 30.0f);
  mySmoke->Remove(7);
  EXPECT_EQ(mySmoke->Count(), 2);
  mySmoke->Remove(1);
  ASSERT_EQ(mySmoke->Count(), 1);
  EXPECT_EQ(mySmoke->GetEvent(0).myId, 2);
  EXPECT_EQ(myEffects->GetNumEffects(), 1);
}

TEST_F(CachedSmokeTest, AVisualTheContainerEndedFirstIsNotRemovedTwice)
{
  // The visual lives 2 s, the smoke 5 s: the container deletes the visual
  // first; the event's end must not touch it again.
  ASSERT_NE(Smoke(1, 5.0f, 2.0f), nullptr);
  Frame(2.5f);
  EXPECT_EQ(myEffects->GetNumEffects(), 0);
  EXPECT_EQ(mySmoke->Count(), 1);
  Frame(3.0f);
  EXPECT_EQ(mySmoke->Count(), 0);
}

TEST_F(CachedSmokeTest, AContainerDestroyedWithEventsReportsItAndLeavesNothing)
{
  Smoke(1, 30.0f);
  ZavAssertCatcher locAsserts;
  mySmoke.reset();
  ASSERT_EQ(locAsserts.Count(), 1);
  EXPECT_EQ(locAsserts.Expressions()[0], "myEvents.Count() == 0");
  EXPECT_EQ(myEffects->GetNumEffects(), 0);
  EXPECT_EQ(SYP_CachedSmokeContainer::GetInstance(), nullptr);
}
