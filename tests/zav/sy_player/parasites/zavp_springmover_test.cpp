// The spring mover on a real physics representation (the model tests'
// "rigid2" fixture on the engine world): the vehicle takes its half width
// and length from the root body's box and its depth from the body's water
// class, and the spring step carries the body along with the unit.
#include "zavp_springmover.h"

#include "ki_time.h"
#include "kp_engineworld.h"
#include "kp_rigidbody.h"
#include "kp_world.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "syp_physics.h"
#include "syp_physrep.h"
#include "syp_unit.h"
#include "za3d_physicsdata.h"
#include "za3d_springmanager.h"
#include "zav_testutil.h"
#include "zavp_clientunitfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
  // A hull box of half sizes (1.5, 0.5, 3) with the given water class, the
  // centre of gravity on the unit layer, and a small second body.
  ZA3D_PhysicsData locHull(int aWaterClass)
  {
    ZA3D_PhysicsData d;
    ZA3D_PhysicsRigidBody b;
    b.myName = "quad";
    // The body counts as dynamic, and the second flag puts the object's origin at its centre of
    // gravity, which lets the test compare the body's position directly with the place the unit
    // was moved to.
    b.myFlags = ZA3D_PHYSBODY_DYNAMIC | ZA3D_PHYSBODY_OBJECT_IS_CG;
    b.myMass = 10.0f;
    b.myInteractionLayer = 2;
    b.myRestFriction = 0.5f;
    b.myWaterDepth = aWaterClass;
    ZA3D_PhysicsElement e;
    e.myType = 0;
    e.myFlags = ZA3D_PHYSELEM_PHYSICS;
    // These are half sizes: x comes back as the vehicle's half width of 1.5 and z as its half
    // length of 3.
    e.myExtents = KC_Vector3f(1.5f, 0.5f, 3.0f);
    b.myElements.Add(e);
    d.myRigidBodies.Add(b);
    return d;
  }

  class SpringMoverTest : public ::testing::Test
  {
  protected:
    // The order matters: the renderer exists before a model is created, and the engine world is
    // installed before Init builds a world. The spring manager is checked last because it has to
    // exist once Init has run.
    void SetUp() override
    {
      ASSERT_TRUE(myWorld.IsReady());
      KR_RenderSettings locSettings;
      ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
      myModelPath = myDir.File("rigid2.krb");
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      const std::string locWriter =
        std::string(locSource ? locSource : "tests") + "/framework/krender/model/krb_writer.py";
      int locStatus = -1;
      // The model file is generated by a script. A non-zero exit status ends the setup here,
      // before a model could be loaded from a missing file.
      ZavRunCommand("python3 '" + locWriter + "' '" + myModelPath + "' rigid2", &locStatus);
      ASSERT_EQ(locStatus, 0);
      myOldElapsed = KI_Time::ourElapsedTime;
      KI_Time::ourCurrentTime = 10.0f;
      KI_Time::ourElapsedTime = 0.05f;
      SYP_Physics::RegisterConsoleCommands();
      SYP_Physics::ourThreadedThisFrame = 0;
      KP_EngineWorld::Install();
      myPhysics.reset(new SYP_Physics());
      ASSERT_TRUE(myPhysics->Init(nullptr));
      ASSERT_NE(ZA3D_SpringManager::GetInstance(), nullptr);
    }
    // Teardown runs in reverse order of use: the reps go first because they were built on the
    // models, then the physics, and then the back end its world came from. The spring manager is
    // checked first, since TearDown also runs when SetUp stopped early.
    void TearDown() override
    {
      myReps.clear();
      myModels.clear();
      myPhysics.reset();
      KP_World::SetBackEnd(nullptr);
      if (ZA3D_SpringManager::GetInstance())
        ZA3D_SpringManager::Destroy();
      SYP_Physics::ourThreadedThisFrame = SYP_Physics::ourThreadedUpdate;
      KR_Render::Destroy();
      KI_Time::ourElapsedTime = myOldElapsed;
      KI_Time::ourCurrentTime = 0.0f;
    }

    // Registers the hull in the cache under aName and then creates the rep by that same name. The
    // fixture keeps ownership of both model and rep, so the returned pointer stays valid until
    // TearDown and must not be deleted by the caller.
    SYP_PhysRep* UnitRep(const char* aName, int aWaterClass)
    {
      SYP_PhysRep::AddCacheEntry(aName, locHull(aWaterClass));
      myModels.emplace_back(KR_MainObject::Create(myModelPath.c_str()));
      EXPECT_NE(myModels.back().get(), nullptr);
      ++KR_Render::ourFrameCount;
      myModels.back()->Update(0);
      int locResult = -1;
      SYP_PhysRep* locRep = SYP_PhysRep::CreateUnit(aName, myModels.back().get(), &locResult);
      EXPECT_NE(locRep, nullptr) << locResult;
      myReps.emplace_back(locRep);
      return locRep;
    }

    ZAVP_ClientUnitFixture myWorld;
    ZavTempDir myDir;
    std::string myModelPath;
    float myOldElapsed = 0.0f;
    std::unique_ptr<SYP_Physics> myPhysics;
    std::vector<std::unique_ptr<KR_MainObject>> myModels;
    std::vector<std::unique_ptr<SYP_PhysRep>> myReps;
  };
}

TEST_F(SpringMoverTest, TheVehicleTakesTheRootBodysSizeAndWaterDepthAndTheBodyFollowsTheUnit)
{
  struct Case
  {
    int myWaterClass;
    float myDepth;
  };
  const Case locCases[] = {{0, 1.2f}, {1, 1.7f}, {2, 2.1f}, {3, 2.3f}};
  int locId = 200;
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myWaterClass);
    // Each water class gets its own cache name, such as "units/hull2.zek", so that no case picks
    // up the hull of an earlier one.
    const std::string locName = "units/hull" + std::to_string(c.myWaterClass) + ".zek";
    SYP_PhysRep* locRep = UnitRep(locName.c_str(), c.myWaterClass);
    ASSERT_NE(locRep, nullptr);
    ASSERT_NE(locRep->GetRootBody(), nullptr);
    SYP_Unit* u = myWorld.Make(locId++, "tank", 100.0f, 100.0f);
    ZAVP_SpringMover* m = new ZAVP_SpringMover(u);
    // The rep must be set before Init, because the vehicle takes its size from the rep's root
    // body.
    m->SetPhysRep(locRep);
    // Without a definition ("TankNonMover"): configuration 0 on two pairs.
    ASSERT_TRUE(m->Init(nullptr));
    u->SetMover(m);
    ASSERT_GE(m->GetSpringVehicleId(), 0);
    const ZA3D_SpringVehicle& v = ZA3D_SpringManager::GetInstance()->GetVehicle(m->GetSpringVehicleId());
    EXPECT_EQ(v.myWheelPairs, 2);
    EXPECT_FLOAT_EQ(v.myHalfWidth, 1.5f);
    EXPECT_FLOAT_EQ(v.myHalfLength, 3.0f);
    // The depth follows the class and not the box: class 1 gives 1.7 although the half height is
    // 0.5 in every case.
    EXPECT_FLOAT_EQ(v.myDepth, c.myDepth);
    EXPECT_EQ(ZA3D_SpringManager::GetInstance()->GetSpring(v.myFirstSpring).myType, 0);

    // A jump onto a new place teleports the body there.
    KI_Time::ourCurrentTime += KI_Time::ourElapsedTime;
    // The unit was made at (100, 100), so this is a move of 30 in x and 40 in z, 50 units within
    // one 0.05 s frame. That is far enough for the mover to reset the springs instead of pulling
    // the body along.
    u->Frame(KC_Vector3f(130.0f, 0.0f, 140.0f), 0.0f, 0.0f, 0.0f, 0.0f, 0, nullptr);
    m->Update();
    EXPECT_TRUE(m->GetLastSpringWasReset());
    const KC_Vector3f locAt = locRep->GetPosition();
    EXPECT_NEAR(locAt.x, 130.0f, 0.05f);
    EXPECT_NEAR(locAt.z, 140.0f, 0.05f);
  }
}
