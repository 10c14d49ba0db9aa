/*
 * Checks the list that keeps one model per drop key while an effect container owns the models.
 * Removing or fading a drop takes its entry off the list at once, but the model stays until the
 * container's own update deletes it. The tests therefore look at both sides.
 */
#include "syp_dropanimationlist.h"

#include "ki_time.h"
#include "sycotest.h"
#include "syp_effectcontainer.h"
#include "syp_genericmodel.h"

#include <gtest/gtest.h>

namespace
{
  class DropAnimationListTest : public ::testing::Test
  {
  protected:
    void SetUp() override { ASSERT_TRUE(myList.Init("drops/crate.krb", 6.0f, 1.5f)); }

    sycotest::GameTime myTime{20.0f};
    // Declared before the list, which holds its address, so the container is destroyed after the
    // list.
    SYP_EffectContainer myEffects;
    SYP_DropAnimationList myList{&myEffects};
  };
}

TEST_F(DropAnimationListTest, OneModelPerKeyAtTheDropPositionForTheDropDelay)
{
  myList.Add(7, KC_Vector3f(100.0f, 5.0f, 200.0f));
  // Key 7 is already listed, so this call adds nothing and the first position stays.
  myList.Add(7, KC_Vector3f(300.0f, 5.0f, 400.0f));
  myList.Add(9, KC_Vector3f(10.0f, 0.0f, 20.0f));
  ASSERT_EQ(myList.GetNumDrops(), 2);
  EXPECT_EQ(myEffects.GetNumGenericModels(), 2);
  const SYP_GenericModel* m = myList.GetDrop(0).myModel;
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->GetFileName(), "drops/crate.krb");
  EXPECT_EQ(m->GetBasePosition(), KC_Vector3f(100.0f, 5.0f, 200.0f));
  // Start time 20 plus the 6 s drop delay.
  EXPECT_FLOAT_EQ(m->GetEndTime(), 26.0f);
  EXPECT_EQ(m->GetId(), -1);
  EXPECT_EQ(m->GetSound(), nullptr);
  EXPECT_EQ(m->GetPath(), nullptr);
}

TEST_F(DropAnimationListTest, RemovingStopsFadingFadesAndTheOthersKeepTheirOrder)
{
  for (int k : {1, 2, 3, 4})
    myList.Add(k, KC_Vector3f(float(k), 0.0f, 0.0f));
  // Fetched now, because the list gives no access to a model once its entry is gone.
  SYP_GenericModel* locSecond = myList.GetDrop(1).myModel;
  SYP_GenericModel* locThird = myList.GetDrop(2).myModel;

  myList.Remove(5);  // not there: nothing changes
  EXPECT_EQ(myList.GetNumDrops(), 4);

  myList.Remove(2);
  ASSERT_EQ(myList.GetNumDrops(), 3);
  EXPECT_EQ(myList.GetDrop(0).myKey, 1);
  EXPECT_EQ(myList.GetDrop(1).myKey, 3);
  EXPECT_EQ(myList.GetDrop(2).myKey, 4);
  EXPECT_TRUE(locSecond->IsStopped());

  myList.FadeOut(3);
  ASSERT_EQ(myList.GetNumDrops(), 2);
  EXPECT_EQ(myList.GetDrop(1).myKey, 4);
  EXPECT_FALSE(locThird->IsStopped());
  // Time 20 plus the 1.5 s fade.
  EXPECT_FLOAT_EQ(locThird->GetRemovalTime(), 21.5f);

  // The stopped model leaves the container at its next update.
  myEffects.Update();
  EXPECT_FALSE(myEffects.IsAlive(locSecond));
  EXPECT_TRUE(myEffects.IsAlive(locThird));
}

TEST_F(DropAnimationListTest, AModelTheContainerAlreadyDroppedIsOnlyForgotten)
{
  myList.Add(1, KC_Vector3f(0.0f, 0.0f, 0.0f));
  ASSERT_EQ(myEffects.GetNumGenericModels(), 1);
  // The life time ends before the drop lands; the container deletes it.
  myTime.Set(27.0f);
  // 27 is past the end time of 26.
  myEffects.Update();
  ASSERT_EQ(myEffects.GetNumGenericModels(), 0);
  // The entry's model is already deleted here, so the list must not fade it.
  myList.FadeOut(1);
  EXPECT_EQ(myList.GetNumDrops(), 0);
}
