// The client's physics world: fixed-rate stepping in its three modes, the
// layer pairs it enables, explosion areas, deferred removals, the threaded
// step switch, the sync guard, and the ground and water over a real map on
// the engine world.
#include "syp_physics.h"

#include "kc_commandline.h"
#include "ki_time.h"
#include "kp_aabbphantom.h"
#include "kp_engineworld.h"
#include "kp_rigidbody.h"
#include "kp_world.h"
#include "kr_console.h"
#include "syco_map.h"
#include "syco_testsupport.h"
#include "za3d_springmanager.h"
#include "zav_testutil.h"
#include "zavo_getyobject.h"
#include "zavp_recordingworld.h"

#include <gtest/gtest.h>

#include <cfenv>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

namespace
{
  // Runs on the recording world by default, which logs steps, explosions and bodies. Tests that
  // need real collisions or layer filtering install the engine world before calling Start.
  class PhysicsWorldTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ZAVP_RecordingWorld::Install();
      SYP_Physics::RegisterConsoleCommands();
      // The stepping switches are static and outlive a test, so their values are kept here and put
      // back in TearDown.
      mySavedThreaded = SYP_Physics::ourThreadedUpdate;
      mySavedMode = SYP_Physics::ourUpdateSteppingMode;
    }
    void TearDown() override
    {
      // The physics goes first, while the back end and the spring manager it works with still
      // exist.
      myPhysics.reset();
      SYP_Physics::ourThreadedUpdate = mySavedThreaded;
      SYP_Physics::ourThreadedThisFrame = mySavedThreaded;
      SYP_Physics::ourUpdateSteppingMode = mySavedMode;
      SYP_Physics::SetQuality(2);
      KP_World::SetBackEnd(nullptr);
      if (ZA3D_SpringManager::GetInstance())
        ZA3D_SpringManager::Destroy();
    }

    // Replaces any earlier physics object, so a reference from a previous call is dead afterwards.
    // The back end installed at this moment decides which kind of world Init gets.
    SYP_Physics& Start(const SYCO_Map* aMap = nullptr)
    {
      myPhysics.reset(new SYP_Physics());
      EXPECT_TRUE(myPhysics->Init(aMap));
      return *myPhysics;
    }

    // The cast is unchecked and holds only while the recording back end is the one Start used.
    // Tests on the engine world go through GetWorld instead.
    ZAVP_RecordingWorld& World() { return *static_cast<ZAVP_RecordingWorld*>(myPhysics->GetWorld()); }

    std::unique_ptr<SYP_Physics> myPhysics;
    int mySavedThreaded = 1;
    int mySavedMode = 1;
  };
}

TEST_F(PhysicsWorldTest, SteppingModesSliceTheFrameTime)
{
  struct Case
  {
    int myMode;
    float myFrame;
    int mySteps;
    float myStepTime;
    float myValue;      // 1.5 in modes 1 and 2, the camera's field of view in mode 0
    // Time left in the accumulator after the call. In mode 1, 0.05 - 3 * 0.016 leaves 0.002.
    float myKept;
  };
  const Case locCases[] = {
    {1, 0.05f, 3, 0.016f, 1.5f, 0.002f},     // three slices, 2 ms wait for the next frame
    {1, 0.5f, 6, 0.016f, 1.5f, 0.0f},        // cut to 0.1 s, six slices, the rest dropped
    {0, 0.05f, 4, 0.0125f, 0.8f, 0.0f},      // 0.05 / 0.016 = 3, plus one: four of 0.0125
    {2, 0.05f, 1, 0.05f, 1.5f, 0.0f},        // one step of everything
    {1, 0.00005f, 0, 0.0f, 0.0f, 0.00005f},  // under 0.0001: nothing, the time stays
    {0, 0.00005f, 0, 0.0f, 0.0f, 0.00005f},
  };
  for (const Case& c : locCases)
  {
    // Mode and frame time share one number in the trace: 10.05 means mode 1 with a frame of 0.05.
    SCOPED_TRACE(c.myMode * 10 + c.myFrame);
    SYP_Physics::ourUpdateSteppingMode = c.myMode;
    // A new object per case starts with no kept time and an empty step log, so the counts don't
    // carry over.
    SYP_Physics& locPhysics = Start();
    locPhysics.SetCameraView(KC_Vector3f(1, 2, 3), 0.5f, 0.25f, 0.8f);
    locPhysics.Step(c.myFrame);
    ASSERT_EQ((int)World().mySteps.size(), c.mySteps);
    for (const ZAVP_RecordingWorld::StepRecord& s : World().mySteps)
    {
      EXPECT_NEAR(s.myTime, c.myStepTime, 1e-6f);
      EXPECT_FLOAT_EQ(s.myValue, c.myValue);
    }
    EXPECT_NEAR(locPhysics.GetAccumulatedTime(), c.myKept, 1e-6f);
    // The last step size is static and may still hold an earlier case's value when nothing was
    // stepped, so it is checked only after a step.
    if (c.mySteps > 0)
    {
      EXPECT_NEAR(SYP_Physics::ourLastStepSize, c.myStepTime, 1e-6f);
    }
  }
  // The kept 2 ms make a fourth slice with the next 14 ms, also when the
  // sum falls short of the slice by rounding toward zero, as the game
  // rounds.
  for (int locRounding : {FE_TONEAREST, FE_TOWARDZERO})
  {
    // The rounding mode belongs to the whole thread. The results are copied into locals and the
    // old mode is restored before the checks, so that neither the comparisons nor later code run
    // with the changed rounding.
    const int locOldRounding = fegetround();
    fesetround(locRounding);
    SYP_Physics::ourUpdateSteppingMode = 1;
    SYP_Physics& locRounded = Start();
    locRounded.Step(0.05f);
    locRounded.Step(0.014f);
    const size_t locSteps = World().mySteps.size();
    const float locKept = locRounded.GetAccumulatedTime();
    fesetround(locOldRounding);
    EXPECT_EQ(locSteps, 4u) << locRounding;
    // Taking a full slice from a sum that fell just short of it must not leave a negative
    // remainder.
    EXPECT_GE(locKept, 0.0f) << locRounding;
    EXPECT_LT(locKept, 1e-6f) << locRounding;
  }
  SYP_Physics::ourUpdateSteppingMode = 1;
  SYP_Physics& locPhysics = Start();
  locPhysics.Step(0.05f);
  locPhysics.Step(0.014f);
  EXPECT_EQ(World().mySteps.size(), 4u);
  // The step scale multiplies every step's time.
  locPhysics.myStepScale = 2.0f;
  // The two frames before used up 0.064 as four slices, so this one gives a single new slice of
  // 0.016, recorded as 0.032 with the scale of 2.
  locPhysics.Step(0.016f);
  EXPECT_NEAR(World().mySteps.back().myTime, 0.032f, 1e-6f);
}

TEST_F(PhysicsWorldTest, TheEngineWorldGetsExactlyTheListedLayerPairs)
{
  // Replaces the recording back end from SetUp, because the layer filter of the real world is what
  // is being asked here.
  KP_EngineWorld::Install();
  SYP_Physics& locPhysics = Start();
  // The pairs as listed, written out independently of the code's loops.
  std::set<std::pair<int, int>> locListed;
  // Stores the smaller layer first, so {8, 5} is kept as (5, 8) and the order in the lists below
  // doesn't matter.
  auto locAdd = [&](int a, int b) { locListed.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a)); };
  const int locFixed[][2] = {{1, 1}, {1, 2}, {1, 4}, {1, 3}, {1, 5}, {1, 20}, {1, 9}, {8, 5}, {8, 20}, {8, 9},
                             {7, 20}, {7, 3}, {7, 9}, {6, 9}, {6, 20}, {10, 10}, {10, 1}, {10, 20}, {10, 5},
                             {10, 3}, {10, 4}, {17, 1}, {17, 2}, {17, 3}, {17, 5}, {17, 6}, {17, 7}, {17, 8}};
  for (const auto& p : locFixed)
    locAdd(p[0], p[1]);
  // Layers 11 and 12 meet the same layers as 13 to 16 below, and 10 and 7 in addition.
  for (int i : {11, 12})
    for (int j : {10, 7, 1, 9, 20, 3, 4, 5, 2})
      locAdd(i, j);
  for (int i : {13, 14, 15, 16})
    for (int j : {1, 9, 20, 3, 4, 5, 2})
      locAdd(i, j);
  KP_World& locWorld = *locPhysics.GetWorld();
  // Walks all 32 * 32 ordered pairs. This also catches a pair that is enabled without being
  // listed, and one that is enabled in one direction only.
  for (int a = 0; a < 32; ++a)
    for (int b = 0; b < 32; ++b)
      EXPECT_EQ(locWorld.AreLayersInteracting(a, b), locListed.count(a < b ? std::make_pair(a, b)
                                                                            : std::make_pair(b, a)) != 0)
        << a << " / " << b;
  // The cases named for the world: layer 8 keeps the ground and GetY
  // objects but not the units; layer 0 meets nothing.
  EXPECT_TRUE(locWorld.AreLayersInteracting(8, 20));
  EXPECT_TRUE(locWorld.AreLayersInteracting(8, 5));
  EXPECT_TRUE(locWorld.AreLayersInteracting(8, 9));
  EXPECT_FALSE(locWorld.AreLayersInteracting(8, 2));
  for (int b = 0; b < 32; ++b)
    EXPECT_FALSE(locWorld.AreLayersInteracting(0, b));
}

TEST_F(PhysicsWorldTest, LayerCommandsActOnTheRunningWorld)
{
  KR_Console locConsole;
  // SetUp registered the commands before this console was set, so they are registered again to
  // reach it.
  SYP_Physics::SetConsole(&locConsole);
  SYP_Physics::RegisterConsoleCommands();
  KP_EngineWorld::Install();
  SYP_Physics& locPhysics = Start();
  EXPECT_TRUE(locConsole.FindVariable("PhysSlice"));
  EXPECT_TRUE(locConsole.FindVariable("PhysStatsFrames"));
  const KR_ConsoleTextBuffer& locText = locConsole.GetText();
  // The pair 8 and 2 is off by default, so the command makes a visible change. The check asks in
  // the reverse order, and the disable command is given reversed as well.
  locConsole.ExecCommand("PhysEnableLayer 8 2", false);
  EXPECT_STREQ(locText.GetLine(locText.Count() - 1).GetString(), "Enabled interactions between layer 8 and 2");
  EXPECT_TRUE(locPhysics.GetWorld()->AreLayersInteracting(2, 8));
  locConsole.ExecCommand("PhysDisableLayer 2 8", false);
  EXPECT_STREQ(locText.GetLine(locText.Count() - 1).GetString(), "Disabled interactions between layer 2 and 8");
  EXPECT_FALSE(locPhysics.GetWorld()->AreLayersInteracting(8, 2));
  // The command takes a quality level and not the factor itself: level 0 gives 0.5 and level 4
  // gives 1.5. TearDown sets level 2 again.
  locConsole.ExecCommand("PhysSetQuality 0", false);
  EXPECT_FLOAT_EQ(SYP_Physics::GetQualityFactor(), 0.5f);
  locConsole.ExecCommand("PhysSetQuality 4", false);
  EXPECT_FLOAT_EQ(SYP_Physics::GetQualityFactor(), 1.5f);
  locConsole.ExecCommand("PhysVars", false);
  EXPECT_STREQ(locText.GetLine(locText.Count() - 1).GetString(),
               "0 reps, 0 ragdolls, 0 deathfx, 0 rbs, 0 box, 0 caps, 0 active islands, 0 active entities");
  // The physics takes its variables out of the console when it is destroyed. That has to happen
  // while the local console is alive, so it can't wait for TearDown.
  myPhysics.reset();
  EXPECT_FALSE(locConsole.FindVariable("PhysSlice"));
  SYP_Physics::UnregisterConsoleCommands();
  // The static pointer must not outlast the local console.
  SYP_Physics::SetConsole(nullptr);
}

TEST_F(PhysicsWorldTest, ExplosionAreasMergeAndEnterTheWorldAfterTheirDelay)
{
  SYP_Physics& locPhysics = Start();
  // The numbers after the position are the radius at 4, the strength at 200 and the delay at 0.01
  // s.
  locPhysics.AddExplosionArea(KC_Vector3f(10, 0, 10), 4.0f, 0.0f, 200.0f, 0.01f);
  // 0.3 apart in x: merged into the first.
  locPhysics.AddExplosionArea(KC_Vector3f(10.3f, 0, 10), 2.0f, 0.0f, 100.0f, 5.0f);
  // Too small or too weak: ignored.
  locPhysics.AddExplosionArea(KC_Vector3f(50, 0, 50), 0.4f, 0.0f, 500.0f, 0.0f);
  // The strength of 99 lies just under the 100 that the areas below still get in with.
  locPhysics.AddExplosionArea(KC_Vector3f(60, 0, 60), 4.0f, 0.0f, 99.0f, 0.0f);
  // 0.9 apart in z still merges (the z bound is 1); 0.6 in y does not.
  locPhysics.AddExplosionArea(KC_Vector3f(100, 0, 100), 2.0f, 0.0f, 100.0f, 0.0f);
  locPhysics.AddExplosionArea(KC_Vector3f(100, 0, 100.9f), 2.0f, 0.0f, 100.0f, 0.0f);
  locPhysics.AddExplosionArea(KC_Vector3f(100, 0.6f, 100), 2.0f, 0.0f, 100.0f, 0.0f);
  // A reference to the live list, so the counts further down follow each update without asking
  // again.
  const KC_GrowingArray<SYP_Physics::ExplosionArea>& locAreas = locPhysics.GetExplosionAreas();
  // Left over are the merged pair at x 10, the merged pair at z 100, and the area 0.6 higher.
  ASSERT_EQ(locAreas.Count(), 3);
  // Merging moves the area to the midpoint: (10 + 10.3) / 2 = 10.15, and likewise 100.45 in z
  // below.
  EXPECT_FLOAT_EQ(locAreas[0].myPosition.x, 10.15f);
  EXPECT_FLOAT_EQ(locAreas[0].myRadius, 5.0f);       // 4 + 2 / 2
  EXPECT_FLOAT_EQ(locAreas[0].myStrength, 250.0f);   // 200 + 100 / 2
  EXPECT_FLOAT_EQ(locAreas[0].myDelay, 0.01f);       // the first area's delay stays
  EXPECT_FLOAT_EQ(locAreas[1].myPosition.z, 100.45f);

  // Delay 0 goes in at the first update; delay 0.01 once its age (0 at the
  // first check, then 0.016) has reached it.
  locPhysics.Update(0.016f);
  // Both areas around (100, 0, 100) had delay 0 and are in the world now. The one still listed is
  // the first, with its delay of 0.01.
  EXPECT_EQ(World().myExplosionCentres.size(), 2u);
  ASSERT_EQ(locAreas.Count(), 1);
  locPhysics.Update(0.016f);
  ASSERT_EQ(World().myExplosionCentres.size(), 3u);
  EXPECT_FLOAT_EQ(World().myExplosionRadii.back(), 5.0f);
  EXPECT_FLOAT_EQ(World().myExplosionStrengths.back(), 250.0f);
  EXPECT_EQ(locAreas.Count(), 0);
  // The delay of 1 s is there so the area is still waiting when the list is cleared.
  locPhysics.AddExplosionArea(KC_Vector3f(1, 1, 1), 2.0f, 0.0f, 100.0f, 1.0f);
  locPhysics.ClearExplosionAreas();
  EXPECT_EQ(locAreas.Count(), 0);
}

TEST_F(PhysicsWorldTest, ADeferredBodyStaysForTheNextStepAndGoesAfterThatUpdate)
{
  // With the threaded step off for this frame, Update does the stepping itself.
  SYP_Physics::ourThreadedThisFrame = 0;
  SYP_Physics& locPhysics = Start();
  KP_RigidBody* locBody = new KP_RigidBody();
  locPhysics.GetWorld()->AddBody(locBody);
  // Counted after AddBody, so the number includes the body that is about to go.
  const int locHeld = (int)World().myBodies.size();
  SYP_Physics::DeferRemoval(locBody);   // hands over the creator's reference
  locPhysics.Update(0.02f);
  ASSERT_EQ(World().mySteps.size(), 1u);
  // The step still saw the body. It left the world between the end of the step and the end of
  // Update, which is why the count below is one lower. No Release follows here, since the
  // reference was given away.
  EXPECT_EQ(World().mySteps[0].myNumBodies, locHeld);
  EXPECT_EQ((int)World().myBodies.size(), locHeld - 1);
  EXPECT_EQ(SYP_Physics::GetNumDeferredRemovals(), 0);
}

TEST_F(PhysicsWorldTest, TheThreadedSwitchDecidesWhereTheStepRuns)
{
  SYP_Physics& locPhysics = Start();
  SYP_Physics::ourThreadedUpdate = 1;
  // In mode 1 each stepping call in this test yields one slice of 0.016 and keeps the rest: 0.004,
  // then 0.008, then 0.012. A call that the switch turns away must not add its time, or a later
  // call would make two slices.
  locPhysics.UpdateThreaded(0.02f);
  locPhysics.Update(0.02f);
  EXPECT_EQ(World().mySteps.size(), 1u);   // only the threaded call stepped
  SYP_Physics::ourThreadedUpdate = 0;
  locPhysics.UpdateThreaded(0.02f);
  EXPECT_EQ(World().mySteps.size(), 1u);
  locPhysics.Update(0.02f);
  EXPECT_EQ(World().mySteps.size(), 2u);

  // "nophysthreading" clears both flags at registration.
  ASSERT_TRUE(KC_CommandLine::Create("game -nophysthreading"));
  // Both flags are raised first so that their clearing by the registration can be seen.
  SYP_Physics::ourThreadedUpdate = 1;
  SYP_Physics::ourThreadedThisFrame = 1;
  SYP_Physics::RegisterConsoleCommands();
  // The command line is global, so it is removed as soon as the registration has read it.
  KC_CommandLine::Destroy();
  EXPECT_EQ(SYP_Physics::ourThreadedUpdate, 0);
  locPhysics.UpdateThreaded(0.02f);
  locPhysics.Update(0.02f);
  EXPECT_EQ(World().mySteps.size(), 3u);
}

TEST_F(PhysicsWorldTest, PhysicsCallsDuringAStepAreCaught)
{
  SYP_Physics& locPhysics = Start();
  // Collects failed asserts so that they can be counted and read here.
  ZavAssertCatcher locCatcher;
  // Stands in for a step in progress: the flag is raised by hand around one call from outside the
  // step. It is static, so it is lowered again before the checks and before teardown.
  SYP_Physics::ourIsUpdatingFlag = true;
  locPhysics.AddExplosionArea(KC_Vector3f(1, 1, 1), 2.0f, 0.0f, 100.0f, 1.0f);
  SYP_Physics::ourIsUpdatingFlag = false;
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_NE(locCatcher.Expressions()[0].find("Physics sync problem detected"), std::string::npos);
}

TEST_F(PhysicsWorldTest, WorldHandleGoesBackOnce)
{
  SYP_Physics& locPhysics = Start();
  // 77 is the handle the recording world gives out.
  EXPECT_EQ(locPhysics.GetWorldHandle(), 77);
  locPhysics.ReleaseWorldHandle();
  // The second call must do nothing. The world's log holds 77 a single time, and the handle reads
  // -1 after the first release.
  locPhysics.ReleaseWorldHandle();
  EXPECT_EQ(World().myReleasedHandles, std::vector<int32_t>{77});
  EXPECT_EQ(locPhysics.GetWorldHandle(), -1);
}

TEST_F(PhysicsWorldTest, ABoxDroppedOnTheHillMapRestsOnTheGround)
{
  // The hill map: a round hill of 100 units at the centre of 513 x 513
  // samples (heights are sample / 512), written as a raw height map.
  ZavTempDir locDir;
  const std::string locFile = locDir.File("hill.raw");
  {
    // Two bytes per sample, row by row in z.
    std::vector<uint8_t> locBytes(513 * 513 * 2);
    for (int z = 0; z < 513; ++z)
      for (int x = 0; x < 513; ++x)
      {
        // Samples are 3 units apart, and sample 256 is the middle one, which puts the hilltop at
        // 256 * 3 = 768 in x and z.
        const float dx = (x - 256) * 3.0f;
        const float dz = (z - 256) * 3.0f;
        const float h = 100.0f * std::exp(-(dx * dx + dz * dz) / (2.0f * 200.0f * 200.0f));
        // The peak of 100 becomes 51200, which still fits in 16 bits. Heights of 128 and more
        // would not.
        const uint16_t v = (uint16_t)std::lround(h * 512.0f);
        // Low byte first: 51200 is 0xC800 and is written as 0x00, 0xC8.
        locBytes[(z * 513 + x) * 2] = (uint8_t)(v & 0xFF);
        locBytes[(z * 513 + x) * 2 + 1] = (uint8_t)(v >> 8);
      }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the map loads it.
    std::ofstream(locFile, std::ios::binary).write((const char*)locBytes.data(), (std::streamsize)locBytes.size());
  }
  SYCO_Map locMap;
  ASSERT_TRUE(locMap.LoadHeightMap(locFile.c_str()));
  // The level is set before Start because Init builds the water volume from the map.
  locMap.SetWaterLevel(20.0f);
  KP_EngineWorld::Install();
  SYP_Physics::ourThreadedThisFrame = 0;
  SYP_Physics& locPhysics = Start(&locMap);
  ASSERT_NE(locPhysics.GetGroundBody(), nullptr);
  EXPECT_EQ(locPhysics.GetGroundBody()->GetLayer(), 20);
  ASSERT_NE(locPhysics.GetWaterVolume(), nullptr);
  // Centred on the map, its top 1.2 below the water level.
  EXPECT_FLOAT_EQ(locPhysics.GetWaterVolume()->GetCentre().y, 20.0f - 1.7f);
  // 512 gaps of 3 units make the map 1536 wide, half of which is 768.
  EXPECT_FLOAT_EQ(locPhysics.GetWaterVolume()->GetHalfExtents().x, 768.0f);
  EXPECT_EQ(locPhysics.GetWaterVolume()->GetLayer(), 4);

  KP_World& locWorld = *locPhysics.GetWorld();
  KP_Object* locShape = locWorld.GetShapeFactory()->CreateBox(KC_Vector3f(0.5f, 0.5f, 0.5f));
  ASSERT_NE(locShape, nullptr);
  KP_RigidBodyCreationInfo locInfo;
  locInfo.myShape = locShape;
  locInfo.myMass = 20.0f;
  // Layer 1 is one of those that meet the ground's layer 20. On a layer without that pair the box
  // would fall through.
  locInfo.myLayer = 1;
  locInfo.myMotionKind = KP_RigidBodyCreationInfo::MOTION_DYNAMIC;
  locInfo.myRestitution = 0.0f;
  // Row 3 of the transform holds the position. The box starts over the hilltop at height 110, 9.5
  // above where it comes to rest.
  locInfo.myTransform(3, 0) = 768.0f;
  locInfo.myTransform(3, 1) = 110.0f;
  locInfo.myTransform(3, 2) = 768.0f;
  KP_RigidBody* locBox = new KP_RigidBody();
  ASSERT_TRUE(locBox->Init(locInfo));
  // Gives back the creator's reference once the body has been set up with the shape.
  locShape->Release();
  locWorld.AddBody(locBox);
  // 300 updates of 0.02 s are 6 s of simulated time, enough to land, settle and fall asleep.
  for (int i = 0; i < 300; ++i)
    locPhysics.Update(1.0f / 50.0f);
  // The top sample is 51200 / 512 = 100 exactly; the box's centre sits half
  // its size above.
  EXPECT_NEAR(locBox->GetPosition().y, 100.5f, 0.05f);
  // The hill is level and symmetric at its top, so the box must not drift sideways.
  EXPECT_NEAR(locBox->GetPosition().x, 768.0f, 0.05f);
  EXPECT_FALSE(locBox->IsActive());
  // The box leaves the world before its creator's reference is dropped.
  locWorld.RemoveBody(locBox);
  locBox->Release();
}

TEST_F(PhysicsWorldTest, TheMapsGetYObjectsStandInTheWorldOnLayerFive)
{
  ZavTempDir locDir;
  // The script writes the ramp model into the temporary folder.
  ASSERT_TRUE(SycoRunPython("lwo_fixture.py", locDir.Path()));
  // The ramp rises 3 over 12 in x around its origin: 1.5 above it at its
  // centre.
  SYCO_Map locMap;
  ASSERT_TRUE(locMap.AddGetYObject(
    ZAVO_GetYObject::Create(locDir.File("ramp.lwo").c_str(), KC_Vector3f(300, 20, 300), KC_Vector3f(0, 0, 0))));
  KP_EngineWorld::Install();
  SYP_Physics& locPhysics = Start(&locMap);
  ASSERT_EQ(locPhysics.GetNumGetYObjects(), 1);
  KC_Vector3f locHit(0, 0, 0);
  // The ray runs straight down through the ramp's centre. The object stands at y 20 and its
  // surface is 1.5 higher there, hence 21.5.
  ASSERT_TRUE(locPhysics.GetWorld()->CastRay(KC_Vector3f(300, 50, 300), KC_Vector3f(300, 0, 300), locHit));
  EXPECT_NEAR(locHit.y, 21.5f, 1e-3f);
  // The bridge layer takes it out and puts it back.
  SYP_PhysGetYObject* locObject = locPhysics.AddGetYObject(locMap.GetGetYObject(0));
  ASSERT_NE(locObject, nullptr);
  EXPECT_EQ(locObject->GetBody()->GetLayer(), 5);
  EXPECT_FLOAT_EQ(locObject->GetBody()->GetCreationInfo().myFriction, 0.9f);
  EXPECT_EQ(locPhysics.GetNumGetYObjects(), 2);
  // Removal takes the object off the list without deleting it. The second call finds nothing and
  // returns false, and the object can still be used below.
  EXPECT_TRUE(locPhysics.RemoveGetYObject(locObject));
  EXPECT_FALSE(locPhysics.RemoveGetYObject(locObject));
  locObject->RemoveFromWorld();
  EXPECT_FALSE(locObject->GetBody()->IsInWorld());
  locObject->AddToWorld();
  EXPECT_TRUE(locObject->GetBody()->IsInWorld());
  // After RemoveGetYObject the object belongs to the caller.
  delete locObject;
  // The map is a local of this test, so the physics built on it is destroyed before it goes out of
  // scope.
  myPhysics.reset();
}

TEST_F(PhysicsWorldTest, FrameInfoDumpsGoIntoTheDebugFolder)
{
  ZavTempDir locDir;
  KR_Console locConsole;
  SYP_Physics::SetConsole(&locConsole);
  SYP_Physics::RegisterConsoleCommands();
  KP_EngineWorld::Install();
  SYP_Physics& locPhysics = Start();
  // One step, so that there is a frame to report on.
  locPhysics.Step(0.02f);
  const std::string locSaved = std::filesystem::current_path().string();
  // The dump goes to "debug" relative to the current directory. The test moves into the temporary
  // folder for the command and returns right after, before a check could end the test early.
  std::filesystem::current_path(locDir.Path());
  locConsole.ExecCommand("PhysDumpFrameInfo", false);
  std::filesystem::current_path(locSaved);
  // The frame counter names both files. Nothing advances it between the command and this line, so
  // it is the number the dump used.
  const unsigned locFrame = KI_Time::ourFrameCounter;
  const std::string locInfo = locDir.File("debug/frameinfo_" + std::to_string(locFrame) + ".txt");
  const std::string locSnapshot = locDir.File("debug/snapshot_" + std::to_string(locFrame) + ".xml");
  EXPECT_EQ(ZavReadFile(locInfo), locPhysics.GetFrameInfo());
  EXPECT_NE(ZavReadFile(locSnapshot).find("<world>"), std::string::npos);
  const KR_ConsoleTextBuffer& locText = locConsole.GetText();
  EXPECT_EQ(std::string(locText.GetLine(locText.Count() - 1).GetString()),
            "written to debug/frameinfo_" + std::to_string(locFrame) + ".txt");
  // The deactivation threshold answers with the number it was given.
  locConsole.ExecCommand("PhysSetDeactivationThreshold 0.5", false);
  EXPECT_STREQ(locText.GetLine(locText.Count() - 1).GetString(), "set deactivation threshold to 0.500000.");
  // Same order as in the layer command test: physics first, then the commands, then the console
  // pointer.
  myPhysics.reset();
  SYP_Physics::UnregisterConsoleCommands();
  SYP_Physics::SetConsole(nullptr);
}
