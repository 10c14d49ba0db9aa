// The bridge layer on a real map and physics world: the laying timeline
// (height object in the map and the world after the delay, the unit's shape
// swapped for the bridge's, the body out of the world), removal and its
// folding time, a removal while laying, a bridge already down when the unit
// appears, the ghost bridge and a definition that cannot be loaded.
#include "syp_bridgelayer.h"

#include "kc_matrix33.h"
#include "ki_time.h"
#include "kp_engineworld.h"
#include "kp_rigidbody.h"
#include "kp_world.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "sy3d_rep.h"
#include "syco_map.h"
#include "syco_testsupport.h"
#include "sycotest.h"
#include "syp_effectcontainer.h"
#include "syp_mover.h"
#include "syp_physics.h"
#include "syp_physrep.h"
#include "za3d_physicsdata.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_visualrep.h"
#include "za3d_springmanager.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_getyobject.h"
#include "zavp_clientunitfixture.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  const char* const locClasses = R"(CLASS BridgeLayer
{
	DECIMAL myMaxAngle 0
	DECIMAL myBridgeLength 0
	DECIMAL myDelay 0
	TEXT mySound
	TEXT myBridgeGetYObject
	TEXT myGhostBridge
	TEXT myBridgePath
}
CLASS PathRecord
{
	NUMBER myValue 0
}
)";

  class SYP_BridgeLayerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(f.IsReady());
      myOldTime = KI_Time::ourCurrentTime;
      myOldElapsed = KI_Time::ourElapsedTime;
      KI_Time::ourCurrentTime = 100.0f;
      KI_Time::ourElapsedTime = STEP;
      // The units' effects are this test's, for the ghost.
      f.myUnits.reset();
      f.myUnits.reset(new SYP_UnitContainer(&myEffects, &f.myUnitRelations, &f.myBuildingRelations, f.LocalInfo(),
                                            nullptr, nullptr));
      f.myUnits->SetInited();

      // The ramp rises 3 over 12 in x about its origin (lwo_fixture.py).
      ASSERT_TRUE(SycoRunPython("lwo_fixture.py", f.myDir.Path()));
      sycotest::WriteFile(f.myDir.File("bridge.velmtype"), locClasses);
      const std::string locPathDoc =
        sycotest::CompileText(f.myDir.Path(), "bridgepath", "INCLUDE bridge.velmtype\nPathRecord path\n{\n}\n");
      ASSERT_FALSE(locPathDoc.empty());
      const std::string locDoc = sycotest::CompileText(
        f.myDir.Path(), "bridges",
        "INCLUDE bridge.velmtype\nBridgeLayer layer\n{\n\tmyDelay 8\n\tmyBridgeLength 12\n\tmyMaxAngle 0.3\n"
        "\tmyBridgeGetYObject " + f.myDir.File("ramp.lwo") + "\n\tmyGhostBridge ghost.krb\n\tmyBridgePath " +
          locPathDoc + "\n}\nBridgeLayer nopath\n{\n\tmyDelay 8\n\tmyBridgePath nosuch.zek\n}\n");
      ASSERT_FALSE(locDoc.empty());
      myData.reset(Zek::Create(locDoc.c_str(), false));
      ASSERT_TRUE(myData);

      // A flat map at height 0.
      const std::string locHeights = f.myDir.File("flat.raw");
      std::vector<char> locBytes(513 * 513 * 2, 0);
      std::ofstream(locHeights, std::ios::binary).write(locBytes.data(), (std::streamsize)locBytes.size());
      ASSERT_TRUE(myMap.LoadHeightMap(locHeights.c_str()));
      SYP_BridgeLayer::ourMap = &myMap;
      SYP_Physics::RegisterConsoleCommands();
      SYP_Physics::ourThreadedThisFrame = 0;
      KP_EngineWorld::Install();
      myPhysics.reset(new SYP_Physics());
      ASSERT_TRUE(myPhysics->Init(&myMap));

      myUnit = f.Make(1, "tank", 300, 300);
      ASSERT_NE(myUnit, nullptr);
      ASSERT_NE(myUnit->GetCollisionObject().GetObject(), nullptr);
      myLayer.reset(SYP_BridgeLayer::Create(myUnit, myData->GetMember("layer")));
      ASSERT_NE(myLayer, nullptr);
    }
    void TearDown() override
    {
      myLayer.reset();
      f.myUnits.reset();
      myPhysics.reset();
      KP_World::SetBackEnd(nullptr);
      if (ZA3D_SpringManager::GetInstance())
        ZA3D_SpringManager::Destroy();
      SYP_BridgeLayer::ourMap = nullptr;
      KI_Time::ourCurrentTime = myOldTime;
      KI_Time::ourElapsedTime = myOldElapsed;
    }
    // Frames of STEP seconds until the time.
    void RunTo(float aTime)
    {
      while (KI_Time::ourCurrentTime + STEP <= aTime + 1e-4f)
      {
        KI_Time::ourCurrentTime += STEP;
        myLayer->Update();
      }
    }
    bool HeightObjectIn() const
    {
      return myMap.GetNumGetYObjects() == 1 && myPhysics->GetNumGetYObjects() == 1 && myLayer->GetGetYObject();
    }
    bool HeightObjectOut() const
    {
      return myMap.GetNumGetYObjects() == 0 && myPhysics->GetNumGetYObjects() == 0 && !myLayer->GetGetYObject() &&
             !myLayer->GetPhysGetYObject();
    }

    static constexpr float STEP = 0.25f;
    ZAVP_ClientUnitFixture f;
    SYP_EffectContainer myEffects;
    SYCO_Map myMap;
    std::unique_ptr<SYP_Physics> myPhysics;
    std::unique_ptr<Zek> myData;
    std::unique_ptr<SYP_BridgeLayer> myLayer;
    SYP_Unit* myUnit = nullptr;
    float myOldTime = 0.0f;
    float myOldElapsed = 0.0f;
  };
}

TEST_F(SYP_BridgeLayerTest, ABridgeLaidAtTStandsFromTPlusTheDelayUntilItsRemovalHasRunTheDelay)
{
  const ZAVO_CollisionObject* locOwnShape = myUnit->GetCollisionObject().GetObject();
  const ZAVO_CollisionObject* locBridgeShape = myLayer->GetSwapSlot().GetObject();
  ASSERT_NE(locBridgeShape, nullptr);
  ASSERT_NE(locBridgeShape, locOwnShape);

  // t = 100.
  EXPECT_TRUE(myLayer->LayBridge(0.0f, KC_Vector3f(300, 20, 300), false));
  EXPECT_EQ(myLayer->GetState(), SYP_BridgeLayer::STATE_LAYING);
  EXPECT_STREQ(myUnit->GetVisualRep()->GetAnimationName(), "FIR1");
  EXPECT_FLOAT_EQ(myUnit->GetPosition()->y, 20.0f);
  RunTo(108.0f);
  // Exactly the delay is not yet more than it.
  EXPECT_EQ(myLayer->GetState(), SYP_BridgeLayer::STATE_LAYING);
  EXPECT_TRUE(HeightObjectOut());
  EXPECT_FALSE(myUnit->GetBridgeFlag());
  RunTo(108.25f);
  EXPECT_EQ(myLayer->GetState(), SYP_BridgeLayer::STATE_LAID);
  ASSERT_TRUE(HeightObjectIn());
  EXPECT_TRUE(myLayer->IsBridgeBuilt());
  EXPECT_TRUE(myUnit->GetBridgeFlag());
  // The unit wears the bridge's shape; its own waits in the slot.
  EXPECT_EQ(myUnit->GetCollisionObject().GetObject(), locBridgeShape);
  EXPECT_EQ(myLayer->GetSwapSlot().GetObject(), locOwnShape);

  // The ground under the bridge is the ramp's plane y = 20 + (x - 300 + 6) / 4,
  // in the map's queries and in the physics world.
  const ZAVO_GetYObject* locDeck = myLayer->GetGetYObject();
  for (float dx : {-4.0f, 0.0f, 3.0f, 5.5f})
  {
    const float locExpected = 20.0f + (dx + 6.0f) * 0.25f;
    EXPECT_NEAR(myMap.GetY(300 + dx, 301), locExpected, 1e-4f) << dx;
    float locDeckHeight = 0.0f;
    ASSERT_TRUE(locDeck->GetHeight(KC_Vector3f(300 + dx, 0, 301), locDeckHeight));
    EXPECT_FLOAT_EQ(myMap.GetY(300 + dx, 301), locDeckHeight) << dx;
    KC_Vector3f locHit(0, 0, 0);
    ASSERT_TRUE(myPhysics->GetWorld()->CastRay(KC_Vector3f(300 + dx, 60, 301), KC_Vector3f(300 + dx, -1, 301), locHit));
    EXPECT_NEAR(locHit.y, locExpected, 1e-3f) << dx;
  }
  // Beside the deck: the flat ground.
  EXPECT_FLOAT_EQ(myMap.GetY(320, 301), 0.0f);

  // Removal at t + 20.
  RunTo(120.0f);
  EXPECT_TRUE(myLayer->RemoveBridge());
  EXPECT_EQ(myLayer->GetState(), SYP_BridgeLayer::STATE_REMOVING);
  EXPECT_FALSE(myUnit->GetBridgeFlag());
  EXPECT_STREQ(myUnit->GetVisualRep()->GetAnimationName(), "RELD");
  RunTo(128.0f);
  EXPECT_EQ(myLayer->GetState(), SYP_BridgeLayer::STATE_REMOVING);
  EXPECT_TRUE(HeightObjectIn());
  RunTo(128.25f);
  EXPECT_EQ(myLayer->GetState(), SYP_BridgeLayer::STATE_IDLE);
  EXPECT_TRUE(HeightObjectOut());
  EXPECT_FALSE(myLayer->IsBridgeBuilt());
  EXPECT_FLOAT_EQ(myMap.GetY(303, 301), 0.0f);
  EXPECT_EQ(myUnit->GetCollisionObject().GetObject(), locOwnShape);
  EXPECT_EQ(myLayer->GetSwapSlot().GetObject(), locBridgeShape);
  // Idle: a removal changes nothing.
  EXPECT_TRUE(myLayer->RemoveBridge());
  EXPECT_EQ(myLayer->GetState(), SYP_BridgeLayer::STATE_IDLE);
}

TEST_F(SYP_BridgeLayerTest, ARemovalWhileLayingNeverBuildsTheBridge)
{
  struct Step
  {
    float myTime;
    int myState;
  };
  myLayer->LayBridge(0.0f, KC_Vector3f(300, 20, 300), false);
  RunTo(103.0f);
  myLayer->RemoveBridge();
  EXPECT_EQ(myLayer->GetState(), SYP_BridgeLayer::STATE_REMOVE_REQUESTED);
  const Step locSteps[] = {
    {108.0f, SYP_BridgeLayer::STATE_REMOVE_REQUESTED},  // the delay since laying began is not yet over
    {108.25f, SYP_BridgeLayer::STATE_REMOVING},         // removing from now
    {116.25f, SYP_BridgeLayer::STATE_REMOVING},
    {116.5f, SYP_BridgeLayer::STATE_IDLE},
  };
  for (const Step& s : locSteps)
  {
    RunTo(s.myTime);
    EXPECT_EQ(myLayer->GetState(), s.myState) << s.myTime;
    EXPECT_TRUE(HeightObjectOut()) << s.myTime;
    EXPECT_FALSE(myUnit->GetBridgeFlag()) << s.myTime;
  }
}

TEST_F(SYP_BridgeLayerTest, ABridgeAlreadyDownIsBuiltAfterTwiceTheDelay)
{
  myLayer->LayBridge(0.0f, *myUnit->GetPosition(), true);
  EXPECT_DOUBLE_EQ(myLayer->GetStateStartTime(), 108.0);
  RunTo(116.0f);
  EXPECT_EQ(myLayer->GetState(), SYP_BridgeLayer::STATE_LAYING);
  EXPECT_TRUE(HeightObjectOut());
  RunTo(116.25f);
  EXPECT_EQ(myLayer->GetState(), SYP_BridgeLayer::STATE_LAID);
  EXPECT_TRUE(HeightObjectIn());
  // Deleting the layer takes the height object with it.
  myLayer.reset();
  EXPECT_EQ(myMap.GetNumGetYObjects(), 0);
  EXPECT_EQ(myPhysics->GetNumGetYObjects(), 0);
}

TEST_F(SYP_BridgeLayerTest, TheGhostStandsAtTheStartFacingTheEnd)
{
  SYP_GenericModel* locGhost = myLayer->GetGhost();
  ASSERT_NE(locGhost, nullptr);
  EXPECT_STREQ(locGhost->GetFileName(), "ghost.krb");
  // No bridge bone on this model: no offset, no bone motion.
  EXPECT_FLOAT_EQ(myLayer->GetBoneDistance(), 0.0f);
  EXPECT_FLOAT_EQ(myLayer->AnimateBone(SYP_BridgeLayer::BRIDGE_BONE, 0.0f), -1.0f);
  // Made hidden, shown half faded.
  EXPECT_FALSE(locGhost->IsShown());
  struct Case
  {
    KC_Vector3f myStart, myEnd;
    bool myWalking;
    KC_Vector3f myDirection;
    const char* myAnimation;
  };
  const Case locCases[] = {
    {KC_Vector3f(10, 0, 10), KC_Vector3f(10, 0, 22), true, KC_Vector3f(0, 0, 1), "WALK"},
    {KC_Vector3f(10, 0, 10), KC_Vector3f(13, 0, 14), false, KC_Vector3f(0.6f, 0, 0.8f), "STND"},
    // The same point twice: no direction, at the start.
    {KC_Vector3f(5, 1, 5), KC_Vector3f(5, 1, 5), false, KC_Vector3f(0, 0, 0), "STND"},
  };
  for (const Case& c : locCases)
  {
    myLayer->ShowGhostBridge(c.myStart, c.myEnd, c.myWalking);
    EXPECT_STREQ(locGhost->GetAnimation(), c.myAnimation);
    EXPECT_FLOAT_EQ(locGhost->GetPosition().x, c.myStart.x);
    EXPECT_FLOAT_EQ(locGhost->GetPosition().z, c.myStart.z);
    EXPECT_NEAR(locGhost->GetDirection().x, c.myDirection.x, 1e-6f);
    EXPECT_NEAR(locGhost->GetDirection().z, c.myDirection.z, 1e-6f);
    EXPECT_FLOAT_EQ(myLayer->GetGhostEnd().z, c.myEnd.z);
    EXPECT_TRUE(locGhost->IsShown());
    EXPECT_FLOAT_EQ(locGhost->GetOpacity(), 0.5f);
  }
}

TEST_F(SYP_BridgeLayerTest, ADefinitionWhosePathDoesNotLoadMakesNoLayer)
{
  ZavDebugCapture locCapture;
  EXPECT_EQ(SYP_BridgeLayer::Create(myUnit, myData->GetMember("nopath")), nullptr);
  EXPECT_EQ(locCapture.CountErrors("cannot load the bridge path"), 1);
  EXPECT_EQ(SYP_BridgeLayer::Create(myUnit, nullptr), nullptr);
}

namespace
{
  // A unit whose model has the bridge bone, 5 along x and 2 up from the
  // model's origin, pitched by 0.5 when the bridge is laid.
  class SYP_BridgeLayerBoneTest : public SYP_BridgeLayerTest
  {
  protected:
    void SetUp() override
    {
      SYP_BridgeLayerTest::SetUp();
      if (HasFatalFailure())
        return;
      KR_RenderSettings locSettings;
      ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      const std::string locScript =
        std::string(locSource ? locSource : "tests") + "/zav/sy_player/parasites/bridge_model.py";
      const std::string locPath = f.myDir.File("bridge.krb");
      int locStatus = -1;
      ZavRunCommand("python3 '" + locScript + "' '" + locPath + "'", &locStatus);
      ASSERT_EQ(locStatus, 0);
      myModel.reset(new SY3D_Rep(SY3D_Rep::KIND_UNIT));
      myModel->myMainObject = KR_MainObject::Create(locPath.c_str());
      ASSERT_NE(myModel->myMainObject, nullptr);
      myModel->SetOrientationFromAngles(0.0f, 0.5f, 0.0f);
      myModel->SetPosition(KC_Vector3f(200, 0, 200));
      ++KR_Render::ourFrameCount;
      myModel->myMainObject->Update(0);
      ASSERT_GE(myModel->FindBone(SYP_BridgeLayer::BRIDGE_BONE), 0);

      myBoneUnit.reset(new SYP_Unit(0, &myEffects, &f.myUnitRelations, &f.myBuildingRelations, f.LocalInfo(), 1, 7,
                                    f.Type("tank"), KC_Vector3f(200, 0, 200), 0.0f, 200, 0, 0.0f, nullptr, 0,
                                    f.LocalInfo(), nullptr, -1, 255, false));
      myBoneUnit->SetVisualRep(new SYP_VisualRep(myBoneUnit.get(), myModel.get()), false);
      // Its body: one hull box on the unit layer, kept by its mover.
      ZA3D_PhysicsData locHull;
      ZA3D_PhysicsRigidBody locBody;
      locBody.myName = "hull";
      locBody.myFlags = ZA3D_PHYSBODY_DYNAMIC | ZA3D_PHYSBODY_OBJECT_IS_CG;
      locBody.myMass = 10.0f;
      locBody.myInteractionLayer = 2;
      ZA3D_PhysicsElement locBox;
      locBox.myType = 0;
      locBox.myFlags = ZA3D_PHYSELEM_PHYSICS;
      locBox.myExtents = KC_Vector3f(1.5f, 0.5f, 3.0f);
      locBody.myElements.Add(locBox);
      locHull.myRigidBodies.Add(locBody);
      SYP_PhysRep::AddCacheEntry("units/bridgehull.zek", locHull);
      int locResult = -1;
      myPhysRep.reset(SYP_PhysRep::CreateUnit("units/bridgehull.zek", myModel->myMainObject, &locResult));
      ASSERT_NE(myPhysRep, nullptr) << locResult;
      ASSERT_NE(myPhysRep->GetRootBody(), nullptr);
      SYP_Mover* locMover = new SYP_Mover(myBoneUnit.get());
      locMover->SetPhysRep(myPhysRep.get());
      myBoneUnit->SetMover(locMover);
      myLayer.reset(SYP_BridgeLayer::Create(myBoneUnit.get(), myData->GetMember("layer")));
      ASSERT_NE(myLayer, nullptr);
    }
    void TearDown() override
    {
      myLayer.reset();
      myBoneUnit.reset();
      myPhysRep.reset();
      myModel.reset();
      SYP_BridgeLayerTest::TearDown();
      KR_Render::Destroy();
    }

    std::unique_ptr<SY3D_Rep> myModel;
    std::unique_ptr<SYP_Unit> myBoneUnit;
    std::unique_ptr<SYP_PhysRep> myPhysRep;
  };
}

TEST_F(SYP_BridgeLayerBoneTest, TheBoneSwingsDownWhileLayingAndFoldsBackInTheLastFiveSecondsOfRemoving)
{
  // The bone's distance from the unit: sqrt(5 * 5 + 2 * 2).
  EXPECT_NEAR(myLayer->GetBoneDistance(), std::sqrt(29.0f), 1e-4f);
  ZavDebugCapture locCapture;
  KP_RigidBody* locRoot = myPhysRep->GetRootBody();
  EXPECT_TRUE(locRoot->IsInWorld());
  myLayer->LayBridge(0.0f, KC_Vector3f(200, 0, 200), false);
  EXPECT_FLOAT_EQ(myLayer->GetStartPitch(), 0.5f);
  // pi / 5 rad/s from 0.5 down to 0: 0.157 a frame of 0.25 s.
  struct Sample
  {
    float myTime;
    float myPitch;
  };
  const float locFrame = 0.62831855f * STEP;
  const Sample locLaying[] = {
    {100.25f, 0.5f - locFrame},
    {100.5f, 0.5f - 2 * locFrame},
    {100.75f, 0.5f - 3 * locFrame},
    {101.0f, 0.0f},  // reached, and held
    {107.0f, 0.0f},
  };
  for (const Sample& s : locLaying)
  {
    RunTo(s.myTime);
    EXPECT_NEAR(myLayer->GetBonePitch(), s.myPitch, 1e-5f) << s.myTime;
  }
  RunTo(108.25f);
  ASSERT_TRUE(HeightObjectIn());
  // The unit's own body leaves the world while it is a bridge.
  EXPECT_FALSE(locRoot->IsInWorld());
  // The deck stands at the bone's height: 2 up, turned by the model's pitch
  // of 0.5 about x to 2 cos 0.5; the ramp's 1.5 on top.
  EXPECT_NEAR(myMap.GetY(200, 201), 2.0f * std::cos(0.5f) + 1.5f, 1e-4f);
  // This unit has no collision shape of its own to trade.
  EXPECT_EQ(locCapture.CountErrors("no collision shape to swap"), 1);

  RunTo(120.0f);
  // The model has moved on meanwhile; the body comes back where it stands.
  myBoneUnit->GetVisualRep()->GetTransformForUpdate()(3, 0) = 230.0f;
  myBoneUnit->GetVisualRep()->GetTransformForUpdate()(3, 2) = 240.0f;
  myLayer->RemoveBridge();
  const Sample locRemoving[] = {
    {122.75f, 0.0f},  // still down
    {123.0f, 0.0f},   // exactly 3 s in: not yet more than the delay less 5
    {123.25f, locFrame},
    {123.5f, 2 * locFrame},
    {124.0f, 0.5f},
    {128.0f, 0.5f},
  };
  for (const Sample& s : locRemoving)
  {
    RunTo(s.myTime);
    EXPECT_NEAR(myLayer->GetBonePitch(), s.myPitch, 1e-5f) << s.myTime;
    EXPECT_TRUE(HeightObjectIn()) << s.myTime;
    EXPECT_FALSE(locRoot->IsInWorld()) << s.myTime;
  }
  RunTo(128.25f);
  EXPECT_EQ(myLayer->GetState(), SYP_BridgeLayer::STATE_IDLE);
  EXPECT_TRUE(HeightObjectOut());
  EXPECT_TRUE(locRoot->IsInWorld());
  EXPECT_NEAR(locRoot->GetPosition().x, 230.0f, 0.01f);
  EXPECT_NEAR(locRoot->GetPosition().z, 240.0f, 0.01f);
}

TEST_F(SYP_BridgeLayerBoneTest, TheBoneTurnsFromThePitchItsControllerHoldsElseFromTheModels)
{
  SY3D_Rep& locModel = *myModel;
  const int locBone = locModel.FindBone(SYP_BridgeLayer::BRIDGE_BONE);
  const float locFrame = 0.62831855f * STEP;
  // No controller on the bone yet: the model's pitch of 0.5.
  EXPECT_FLOAT_EQ(SYP_BridgeLayer::CurrentBonePitch(locModel, locBone), 0.5f);
  // An animation holds the bone at 0.4: laying starts from there, not from
  // the model's pitch.
  ASSERT_TRUE(locModel.SetBoneOrientationFromAngles(locBone, 0.0f, 0.4f, 0.0f));
  myLayer->LayBridge(0.0f, KC_Vector3f(200, 0, 200), false);
  EXPECT_NEAR(myLayer->GetStartPitch(), 0.4f, 1e-6f);
  RunTo(100.25f);
  EXPECT_NEAR(myLayer->GetBonePitch(), 0.4f - locFrame, 1e-5f);
  // Something else moves the bone to 0.3 between two frames: the next turn
  // starts from what the bone holds.
  ASSERT_TRUE(locModel.SetBoneOrientationFromAngles(locBone, 1.0f, 0.3f, 0.0f));
  RunTo(100.5f);
  EXPECT_NEAR(myLayer->GetBonePitch(), 0.3f - locFrame, 1e-5f);
  EXPECT_NEAR(SYP_BridgeLayer::CurrentBonePitch(locModel, locBone), 0.3f - locFrame, 1e-5f);
  // A pitch past the controller's range is clamped, not NaN: -asin(1).
  KC_Matrix33 locSteep(KC_Vector3f(1, 0, 0), KC_Vector3f(0, 0, 1), KC_Vector3f(0, -1, 0));
  ASSERT_TRUE(locModel.myMainObject->SetChildOrientationOverride(locSteep, locBone, 0.0f));
  EXPECT_NEAR(SYP_BridgeLayer::CurrentBonePitch(locModel, locBone), 1.5707964f, 1e-5f);
}

TEST_F(SYP_BridgeLayerTest, LayingTurnsTheUnitAndItsAimOntoTheBridge)
{
  const struct
  {
    float myHeading;
    bool myAlreadyLaidFlag;
  } locCases[] = {{1.2f, false}, {-2.5f, true}, {0.0f, false}};
  for (const auto& c : locCases)
  {
    myUnit->SetHeading(0.7f);
    myUnit->SetAimHeading(0.9f);
    EXPECT_TRUE(myLayer->LayBridge(c.myHeading, KC_Vector3f(310, 0, 290), c.myAlreadyLaidFlag));
    EXPECT_FLOAT_EQ(myUnit->GetHeading(), c.myHeading);
    EXPECT_FLOAT_EQ(myUnit->GetAimHeading(), c.myHeading);
    EXPECT_FLOAT_EQ(myLayer->GetBridgeHeading(), c.myHeading);
    EXPECT_FLOAT_EQ(myUnit->GetPosition()->x, 310.0f);
    EXPECT_FLOAT_EQ(myUnit->GetPosition()->z, 290.0f);
  }
}

TEST_F(SYP_BridgeLayerTest, AFrozenPeriodHoldsTheLayingAndTheRemovingBack)
{
  // Laid at t = 100 with delay 8; frozen for 3 s on the way: built after 111.
  myLayer->LayBridge(0.0f, KC_Vector3f(300, 20, 300), false);
  RunTo(104.0f);
  myLayer->DelayTimers(3.0f);
  EXPECT_DOUBLE_EQ(myLayer->GetStateStartTime(), 103.0);
  RunTo(111.0f);
  EXPECT_EQ(myLayer->GetState(), SYP_BridgeLayer::STATE_LAYING);
  EXPECT_TRUE(HeightObjectOut());
  RunTo(111.25f);
  EXPECT_EQ(myLayer->GetState(), SYP_BridgeLayer::STATE_LAID);
  EXPECT_TRUE(HeightObjectIn());
  // Removed at 120, frozen 2 s: the height object goes after 130.
  RunTo(120.0f);
  myLayer->RemoveBridge();
  myLayer->DelayTimers(2.0f);
  RunTo(130.0f);
  EXPECT_EQ(myLayer->GetState(), SYP_BridgeLayer::STATE_REMOVING);
  EXPECT_TRUE(HeightObjectIn());
  RunTo(130.25f);
  EXPECT_EQ(myLayer->GetState(), SYP_BridgeLayer::STATE_IDLE);
  EXPECT_TRUE(HeightObjectOut());
}
