// The ragdoll handle: its live count, the ragdoll reference it holds, and
// the rule that nothing of it runs while the client physics steps, which
// ends the program.
#include "syp_physragdoll.h"

#include "kp_ragdoll.h"
#include "syp_physics.h"

#include <gtest/gtest.h>

#include <memory>

TEST(PhysRagdollTest, HandlesAreCountedWhileTheyLiveAndHoldTheirRagdoll)
{
  ASSERT_FALSE(SYP_Physics::ourIsUpdatingFlag);
  const int locBefore = SYP_PhysRagdoll::GetNumLive();
  std::unique_ptr<SYP_PhysRagdoll> locFirst(SYP_PhysRagdoll::Create(nullptr, nullptr));
  ASSERT_NE(locFirst, nullptr);
  EXPECT_EQ(SYP_PhysRagdoll::GetNumLive(), locBefore + 1);
  ASSERT_NE(locFirst->GetRagdoll(), nullptr);
  EXPECT_EQ(locFirst->GetRagdoll()->GetType(), KP_Object::TYPE_RAGDOLL);
  EXPECT_EQ(locFirst->GetRagdoll()->GetRefCount(), 1);
  {
    std::unique_ptr<SYP_PhysRagdoll> locSecond(SYP_PhysRagdoll::Create(nullptr, nullptr));
    ASSERT_NE(locSecond, nullptr);
    EXPECT_NE(locSecond->GetRagdoll(), locFirst->GetRagdoll());
    EXPECT_EQ(SYP_PhysRagdoll::GetNumLive(), locBefore + 2);
  }
  EXPECT_EQ(SYP_PhysRagdoll::GetNumLive(), locBefore + 1);
  // A second holder keeps the ragdoll alive past its handle.
  KP_Ragdoll* locRagdoll = locFirst->GetRagdoll();
  locRagdoll->AddRef();
  locFirst->Update();
  locFirst->SyncModel();
  EXPECT_EQ(locFirst->GetNumUpdates(), 1);
  locFirst.reset();
  EXPECT_EQ(SYP_PhysRagdoll::GetNumLive(), locBefore);
  EXPECT_EQ(locRagdoll->GetRefCount(), 1);
  locRagdoll->Release();
}

TEST(PhysRagdollDeathTest, ACreateDuringThePhysicsUpdateIsAFatalSyncProblem)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
    {
      SYP_Physics::ourIsUpdatingFlag = true;
      SYP_PhysRagdoll::Create(nullptr, nullptr);
    },
    "Assert failed \\(!SYP_Physics::ourIsUpdatingFlag && \"Physics sync problem detected\"\\)");
  // The same for a live handle's step and its destruction.
  std::unique_ptr<SYP_PhysRagdoll> locHandle(SYP_PhysRagdoll::Create(nullptr, nullptr));
  ASSERT_NE(locHandle, nullptr);
  EXPECT_DEATH(
    {
      SYP_Physics::ourIsUpdatingFlag = true;
      locHandle->Update();
    },
    "Physics sync problem detected");
  EXPECT_DEATH(
    {
      SYP_Physics::ourIsUpdatingFlag = true;
      locHandle.reset();
    },
    "Physics sync problem detected");
  EXPECT_FALSE(SYP_Physics::ourIsUpdatingFlag);
}
