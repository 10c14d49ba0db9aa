// The tangible UI's selection rules, default-order thresholds, order modes,
// direct fire and line-of-fire border on a scripted world: a ground of
// chosen height, circular obstacles and a recorded navigation mesh.
#include "syp_tangibleui.h"
#include "syp_bridgelayer.h"
#include "syp_effectcontainer.h"
#include "syp_genericmodel.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "zavp_clientunitfixture.h"
#include "zavp_playerprobe.h"
#include "syp_player.h"
#include "syp_playertangibleui.h"
#include "syp_predefinedsquad.h"
#include "syp_squadcontainer.h"
#include "syp_unitselection.h"

#include "ki_time.h"

#include "sycotest.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Flat ground at height 0 (or a wall of ground beyond myGroundWall on +z),
// vertical pillars, every bridge-end probe recorded.
class ScriptedWorld : public SYP_TangibleUI::OrderWorld
{
public:
  struct Pillar
  {
    float myX, myZ, myRadius;
    // What the pillar stands for when a hit on it is asked about.
    HitTarget::Kind myKind = HitTarget::TARGET_OTHER;
    int myUnit = SYP_TangibleUI::NO_UNIT;
  };
  float GetGroundHeight(float, float) override { return 0.0f; }
  HitKind TestSegment(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const void* anIgnored, int aMode,
                      KC_Vector3f& anOutHit) override
  {
    ++mySegments;
    myModes.push_back(aMode);
    myLastIgnored = anIgnored;
    const KC_Vector3f locDelta = anEnd - aStart;
    float locBest = 2.0f;
    HitKind locKind = HIT_NONE;
    myHitPillar = -1;
    for (const Pillar& locPillar : myPillars)
    {
      // The ground-plane entry of the segment into the pillar's circle.
      const float locFx = aStart.x - locPillar.myX;
      const float locFz = aStart.z - locPillar.myZ;
      const float locA = locDelta.x * locDelta.x + locDelta.z * locDelta.z;
      const float locB = 2.0f * (locFx * locDelta.x + locFz * locDelta.z);
      const float locC = locFx * locFx + locFz * locFz - locPillar.myRadius * locPillar.myRadius;
      const float locDisc = locB * locB - 4.0f * locA * locC;
      if (locA <= 0.0f || locDisc < 0.0f)
        continue;
      const float locT = (-locB - std::sqrt(locDisc)) / (2.0f * locA);
      if (locT >= 0.0f && locT <= 1.0f && locT < locBest)
      {
        locBest = locT;
        locKind = HIT_OBJECT;
        myHitPillar = int(&locPillar - myPillars.data());
      }
    }
    if (myGroundWall > 0.0f && anEnd.z > myGroundWall && aStart.z <= myGroundWall && locDelta.z > 0.0f)
    {
      const float locT = (myGroundWall - aStart.z) / locDelta.z;
      if (locT < locBest)
      {
        locBest = locT;
        locKind = HIT_GROUND;
        myHitPillar = -1;
      }
    }
    if (locKind != HIT_NONE)
      anOutHit = aStart + locDelta * locBest;
    return locKind;
  }
  HitKind TestSegmentTarget(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const void* anIgnored, int aMode,
                            KC_Vector3f& anOutHit, HitTarget& anOutTarget) override
  {
    const HitKind locKind = TestSegment(aStart, anEnd, anIgnored, aMode, anOutHit);
    anOutTarget = HitTarget();
    if (myHitPillar >= 0)
    {
      const Pillar& locPillar = myPillars[size_t(myHitPillar)];
      anOutTarget.myKind = locPillar.myKind;
      anOutTarget.myUnit = locPillar.myUnit;
      if (locPillar.myKind == HitTarget::TARGET_BUILDING)
        anOutTarget.myBuilding = &locPillar;
    }
    return locKind;
  }
  float GetWaterLevel() override { return myWaterLevel; }
  bool IsPassable(const KC_Vector3f& aPoint, int aPathType) override
  {
    myPassProbes.push_back(aPoint);
    myPathTypes.push_back(aPathType);
    return myPassableFlag;
  }

  std::vector<Pillar> myPillars;
  float myGroundWall = 0.0f;
  float myWaterLevel = -1.0e30f;
  bool myPassableFlag = true;
  int mySegments = 0;
  std::vector<int> myModes;
  std::vector<KC_Vector3f> myPassProbes;
  std::vector<int> myPathTypes;
  const void* myLastIgnored = nullptr;
  int myHitPillar = -1;
};

class RecordingHooks : public SYP_TangibleUI::DirectFireHooks
{
public:
  void FadeIn(float aDuration, uint32_t aColour, int anEntry) override
  {
    myFades.push_back("in " + std::to_string(aDuration) + " " + std::to_string(aColour) + " " +
                      std::to_string(anEntry));
  }
  void FadeOut(float aDuration, int anEntry) override
  {
    myFades.push_back("out " + std::to_string(aDuration) + " " + std::to_string(anEntry));
  }
  bool CanTakeDirectFire() override { return myCanTakeFlag; }
  void SetGameDirectFire(bool anOnFlag) override { myToggles.push_back(anOnFlag ? 1 : 0); }
  void RestoreLastCamera() override { ++myCameraReturns; }
  bool IsDirectControlCameraCurrent() override { return myDirectCameraFlag; }
  // Unit 7 has 30 of 40 and is seen unless myHiddenFlag; unit 8 is dead;
  // every building has 50 of 200.
  bool GetUnitHealth(int aUnit, float& aHealth, float& aMaximum, bool& aVisibleFlag) override
  {
    if (aUnit != 7 && aUnit != 8)
      return false;
    aHealth = aUnit == 7 ? 30.0f : 0.0f;
    aMaximum = 40.0f;
    aVisibleFlag = !myHiddenFlag;
    return true;
  }
  bool GetBuildingHealth(const void* aBuilding, float& aHealth, float& aMaximum) override
  {
    if (!aBuilding)
      return false;
    aHealth = 50.0f;
    aMaximum = 200.0f;
    return true;
  }
  void ClearTargetHealth() override { myTargetHealth.push_back("clear"); }
  void SetTargetHealth(float aFraction) override { myTargetHealth.push_back("set " + std::to_string(aFraction)); }

  bool myHiddenFlag = false;
  std::vector<std::string> myTargetHealth;
  bool myCanTakeFlag = true;
  bool myDirectCameraFlag = false;
  std::vector<std::string> myFades;
  std::vector<int> myToggles;
  int myCameraReturns = 0;
};

class TangibleUIOrdersTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    sycotest::WriteFile(myDir.File("tui.velmtype"), "CLASS TuiSetup\n{\n\tTEXT mySkinFile\n}\n");
    const std::string locDoc = sycotest::CompileText(
        myDir.Path(), "tui", "INCLUDE tui.velmtype\nTuiSetup myTangibleUI\n{\n\tmySkinFile gui.zek\n}\n");
    ASSERT_FALSE(locDoc.empty());
    myDocument.reset(Zek::Create(locDoc.c_str(), false));
    ASSERT_NE(myDocument, nullptr);
    myUI.reset(SYP_TangibleUI::Create(nullptr, nullptr, nullptr, nullptr, myDocument->GetMember("myTangibleUI"),
                                      &myOrderMode, &myQueueFlag, nullptr, nullptr, SYP_TangibleUI::Settings()));
    ASSERT_NE(myUI, nullptr);
    myUI->SetOrderWorld(&myWorld);
    myUI->SetDirectFireHooks(&myHooks);
  }

  ZavTempDir myDir;
  std::unique_ptr<Zek> myDocument;
  std::unique_ptr<SYP_TangibleUI> myUI;
  int myOrderMode = 7;
  bool myQueueFlag = true;
  ScriptedWorld myWorld;
  RecordingHooks myHooks;
};

float Ground(const KC_Vector3f& anA, const KC_Vector3f& aB)
{
  return std::sqrt((anA.x - aB.x) * (anA.x - aB.x) + (anA.z - aB.z) * (anA.z - aB.z));
}
} // namespace

TEST_F(TangibleUIOrdersTest, ClicksAndBoxesFollowTheSelectionRules)
{
  // A quick box that found no own unit takes the one under the ray; a slow
  // one or one that found units does not.
  EXPECT_TRUE(SYP_TangibleUI::TakesRayUnit(0.05f, 0));
  EXPECT_FALSE(SYP_TangibleUI::TakesRayUnit(0.1f, 0));
  EXPECT_FALSE(SYP_TangibleUI::TakesRayUnit(0.05f, 2));

  // The double-click window is half a second, for the clicked unit only.
  myUI->OpenClickWindow(12, 10.0f);
  EXPECT_TRUE(myUI->IsDoubleClick(12, 10.49f));
  EXPECT_FALSE(myUI->IsDoubleClick(12, 10.5f));
  EXPECT_FALSE(myUI->IsDoubleClick(13, 10.1f));
  myUI->CloseClickWindow();
  EXPECT_FALSE(myUI->IsDoubleClick(12, 10.1f));

  struct Row
  {
    int myFriends, myEnemies;
    bool myForeign, myMap;
    int myMode;
    SYP_TangibleUI::BoxOutcome myOutcome;
  } locRows[] = {
      {0, 3, false, false, 0, SYP_TangibleUI::BOX_ATTACK}, // enemies boxed: attack, selection stays
      {0, 3, false, true, 0, SYP_TangibleUI::BOX_EMPTY},   // the same with the map open empties it
      {0, 3, true, false, 0, SYP_TangibleUI::BOX_EMPTY},   // a viewed foreign squad does not attack
      {0, 3, false, true, 1, SYP_TangibleUI::BOX_KEEP},    // adding keeps the selection
      {0, 0, false, false, 0, SYP_TangibleUI::BOX_EMPTY},  // an empty box in replace mode
      {2, 3, false, false, 0, SYP_TangibleUI::BOX_SELECT}, // own units are selected
  };
  for (const Row& locRow : locRows)
    EXPECT_EQ(SYP_TangibleUI::DecideBoxOutcome(locRow.myFriends, locRow.myEnemies, locRow.myForeign, locRow.myMap,
                                               locRow.myMode),
              locRow.myOutcome)
        << locRow.myFriends << " " << locRow.myEnemies << " " << locRow.myForeign << " " << locRow.myMap;
}

TEST_F(TangibleUIOrdersTest, RightDragsMoveOnlyPastTheCameraThreshold)
{
  // The camera 100 units above the ground point: d^1.6 x 0.01 = 10^3.2 x 0.01
  // = 15.85 squared units, that is 3.98 units of drag.
  const KC_Vector3f locCamera(0.0f, 100.0f, 0.0f);
  const KC_Vector3f locStart(0.0f, 0.0f, 0.0f);
  EXPECT_FALSE(SYP_TangibleUI::IsDragMoved(locStart, KC_Vector3f(3.9f, 0.0f, 0.0f), locCamera, 0.01f));
  EXPECT_TRUE(SYP_TangibleUI::IsDragMoved(locStart, KC_Vector3f(4.05f, 0.0f, 0.0f), locCamera, 0.01f));
  // An attack drag needs twice the squared distance: 5.63 units.
  EXPECT_FALSE(SYP_TangibleUI::IsDragMoved(locStart, KC_Vector3f(0.0f, 0.0f, 5.5f), locCamera, 0.02f));
  EXPECT_TRUE(SYP_TangibleUI::IsDragMoved(locStart, KC_Vector3f(0.0f, 0.0f, 5.7f), locCamera, 0.02f));
  const KC_Vector3f locFacing = SYP_TangibleUI::GetDragFacing(locStart, KC_Vector3f(3.0f, 7.0f, 4.0f));
  EXPECT_NEAR(locFacing.x, 0.6f, 1e-5f);
  EXPECT_NEAR(locFacing.y, 0.0f, 1e-5f);
  EXPECT_NEAR(locFacing.z, 0.8f, 1e-5f);
  // More than nine queued orders: stack mode adds none.
  EXPECT_FALSE(SYP_TangibleUI::IsStackFull(9));
  EXPECT_TRUE(SYP_TangibleUI::IsStackFull(10));
}

TEST_F(TangibleUIOrdersTest, ForceAttackCircleAndStackEnd)
{
  struct Row
  {
    bool myBallistic;
    float myDistance, myRange, myHitChance, myRadius;
  } locRows[] = {
      {false, 0.0f, 0.0f, 0.1f, 2.5f},    // 0.1 x 15 = 1.5 is raised to 2.5
      {false, 0.0f, 0.0f, 0.5f, 7.5f},    // 0.5 x 15
      {true, 50.0f, 99.9f, 0.0f, 10.0f},  // 50 / 100 x 20
      {true, 5.0f, 99.9f, 0.9f, 2.5f},    // 1 is raised to 2.5
  };
  for (const Row& locRow : locRows)
    EXPECT_NEAR(SYP_TangibleUI::GetForceAttackRadius(locRow.myBallistic, locRow.myDistance, locRow.myRange,
                                                     locRow.myHitChance),
                locRow.myRadius, 1e-4f);

  // A press with "STACK" held, or no press, keeps the mode.
  EXPECT_FALSE(myUI->EndStackUnlessHeld(true, true, &myQueueFlag));
  EXPECT_FALSE(myUI->EndStackUnlessHeld(false, false, &myQueueFlag));
  EXPECT_EQ(myOrderMode, 7);
  EXPECT_TRUE(myQueueFlag);
  EXPECT_TRUE(myUI->EndStackUnlessHeld(true, false, &myQueueFlag));
  EXPECT_EQ(myOrderMode, 19);
  EXPECT_FALSE(myQueueFlag);
}

TEST_F(TangibleUIOrdersTest, BridgeSearchProbesFiveDistancesInTwentyDirections)
{
  myWorld.myPassableFlag = false;
  KC_Vector3f locA, locB;
  const KC_Vector3f locTarget(100.0f, 0.0f, 50.0f);
  EXPECT_FALSE(myUI->FindBridgeSpot(locTarget, KC_Vector3f(0.0f, 0.0f, 1.0f), 10.0f, 0.5f, locA, locB));
  ASSERT_EQ(myWorld.myPassProbes.size(), 100u);
  for (size_t locIndex = 0; locIndex < myWorld.myPassProbes.size(); ++locIndex)
  {
    // 5, 4, 3, 2, 1 x L x 0.1 with L = 10, twenty directions each, path type 1.
    const float locDistance = (float)(5 - (int)(locIndex / 20));
    EXPECT_NEAR(Ground(myWorld.myPassProbes[locIndex], locTarget), locDistance, 1e-3f) << locIndex;
    EXPECT_EQ(myWorld.myPathTypes[locIndex], 1);
    // Each direction 0.33 radians on from the last, starting after one turn.
    const KC_Vector3f& locProbe = myWorld.myPassProbes[locIndex];
    const float locAngle = std::atan2(locProbe.x - locTarget.x, locProbe.z - locTarget.z);
    const float locExpected = std::remainder(0.33f * (float)(locIndex % 20 + 1), 6.2831853f);
    EXPECT_NEAR(std::remainder(locAngle - locExpected, 6.2831853f), 0.0f, 1e-3f) << locIndex;
  }

  // Open dry ground: the first pair, 5 units out and L back towards the target.
  myWorld.myPassableFlag = true;
  myWorld.myPassProbes.clear();
  ASSERT_TRUE(myUI->FindBridgeSpot(locTarget, KC_Vector3f(0.0f, 0.0f, 1.0f), 10.0f, 0.5f, locA, locB));
  EXPECT_NEAR(Ground(locA, locTarget), 5.0f, 1e-3f);
  EXPECT_NEAR(Ground(locA, locB), 10.0f, 1e-3f);
  EXPECT_NEAR(Ground(locB, locTarget), 5.0f, 1e-3f);
  // Both ends under water: none.
  myWorld.myWaterLevel = 1.0f;
  EXPECT_FALSE(myUI->FindBridgeSpot(locTarget, KC_Vector3f(0.0f, 0.0f, 1.0f), 10.0f, 0.5f, locA, locB));
}

TEST_F(TangibleUIOrdersTest, DirectFireRequestsFadeAndToggleOnce)
{
  // The current state again: no timer, no fade.
  EXPECT_FALSE(myUI->RequestDirectFireMode(0));
  EXPECT_TRUE(myHooks.myFades.empty());
  EXPECT_FALSE(myUI->GetDirectFireTimer().myRunningFlag);
  // Not allowed: nothing either.
  myHooks.myCanTakeFlag = false;
  EXPECT_FALSE(myUI->RequestDirectFireMode(1));
  EXPECT_TRUE(myHooks.myFades.empty());

  myHooks.myCanTakeFlag = true;
  EXPECT_TRUE(myUI->RequestDirectFireMode(1));
  ASSERT_EQ(myHooks.myFades.size(), 1u);
  EXPECT_EQ(myHooks.myFades[0], "in " + std::to_string(0.2f) + " 0 1337");
  myUI->AdvanceDirectFireTimer(0.15f);
  EXPECT_TRUE(myHooks.myToggles.empty());
  myUI->AdvanceDirectFireTimer(0.05f);
  ASSERT_EQ(myHooks.myToggles, std::vector<int>{1});
  ASSERT_EQ(myHooks.myFades.size(), 2u);
  EXPECT_EQ(myHooks.myFades[1], "out " + std::to_string(0.2f) + " 1337");
  myUI->AdvanceDirectFireTimer(1.0f);
  EXPECT_EQ(myHooks.myToggles.size(), 1u);
  // The state itself waits for the game's answer.
  EXPECT_EQ(myUI->GetDirectFireState(), 0);
  myUI->SetDirectFireState(1);
  myUI->SetBusy(true);
  myHooks.myCanTakeFlag = false;
  EXPECT_FALSE(myUI->RequestDirectFireMode(1));
  // Leaving: the camera returns, the mouse is let go and the game is asked to
  // switch the unit off; the state stays on until the game says so.
  EXPECT_TRUE(myUI->RequestDirectFireMode(0));
  myUI->AdvanceDirectFireTimer(0.25f);
  EXPECT_EQ(myHooks.myToggles, (std::vector<int>{1, 0}));
  EXPECT_EQ(myHooks.myCameraReturns, 1);
  EXPECT_FALSE(myUI->IsBusy());
  EXPECT_EQ(myUI->GetDirectFireState(), 1);
  // While on, asking for on again asks nothing.
  myUI->ToggleDirectFireMode(1);
  EXPECT_EQ(myHooks.myToggles.size(), 2u);
  myUI->LeaveDirectFireUnit(true);
  EXPECT_EQ(myUI->GetDirectFireState(), 0);
  EXPECT_EQ(myHooks.myCameraReturns, 2);
  // Leaving again while off does nothing.
  myUI->LeaveDirectFireUnit(true);
  EXPECT_EQ(myHooks.myCameraReturns, 2);
  myUI->SetDirectFireState(1);
  myUI->ClearDirectFireState();
  EXPECT_EQ(myUI->GetDirectFireState(), 0);
}

TEST_F(TangibleUIOrdersTest, DirectFireToggleRefusesAnUndefinedState)
{
  myUI->SetDirectFireState(2);
  ZavAssertCatcher locCatcher;
  myUI->ToggleDirectFireMode(1);
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_NE(locCatcher.Expressions()[0].find("SYP_TangibleUI::ToggleDirectFireMode undefined directfirestate"),
            std::string::npos);
  EXPECT_TRUE(myHooks.myToggles.empty());
}

TEST_F(TangibleUIOrdersTest, CameraAimFallsBackWithoutTheDirectCamera)
{
  myWorld.myPillars.push_back({0.0f, 50.0f, 5.0f, ScriptedWorld::HitTarget::TARGET_UNIT, 7});
  const KC_Vector3f locCamera(0.0f, 10.0f, 0.0f);
  const KC_Vector3f locDirection(0.0f, 0.0f, 1.0f);
  const int locUnit = 0;
  // Without the direct-control camera, 95 % of the 1000-unit ray.
  KC_Vector3f locAim = myUI->GetCameraAimPoint(locCamera, locDirection, &locUnit);
  EXPECT_NEAR(locAim.z, 950.0f, 1e-3f);
  EXPECT_NEAR(locAim.y, 10.0f, 1e-3f);
  EXPECT_EQ(myWorld.mySegments, 0);
  // With it, the pillar's face, the unit ignored, query mode 4.
  myHooks.myDirectCameraFlag = true;
  locAim = myUI->GetCameraAimPoint(locCamera, locDirection, &locUnit);
  EXPECT_NEAR(locAim.z, 45.0f, 1e-3f);
  EXPECT_EQ(myWorld.myModes.back(), 4);
  EXPECT_EQ(myWorld.myLastIgnored, &locUnit);
  // A hit under the water is raised to the water level.
  myWorld.myWaterLevel = 20.0f;
  locAim = myUI->GetCameraAimPoint(locCamera, locDirection, &locUnit);
  EXPECT_NEAR(locAim.y, 20.0f, 1e-3f);
}

TEST_F(TangibleUIOrdersTest, AimingShowsTheHealthOfASeenUnitOrABuildingOnly)
{
  typedef ScriptedWorld::HitTarget Target;
  struct Case
  {
    const char* myWhat;
    Target::Kind myKind;
    int myUnit;
    bool myHiddenFlag;
    bool myGroundFlag;
    bool myExpected;
    std::vector<std::string> myDisplay;
  };
  const Case locCases[] = {
    {"seen unit", Target::TARGET_UNIT, 7, false, false, true, {"clear", "set 0.750000"}},
    {"hidden unit", Target::TARGET_UNIT, 7, true, false, false, {"clear"}},
    {"unknown unit", Target::TARGET_UNIT, 3, false, false, false, {"clear"}},
    {"dead unit", Target::TARGET_UNIT, 8, false, false, true, {"clear", "set 0.000000"}},
    {"building", Target::TARGET_BUILDING, SYP_TangibleUI::NO_UNIT, false, false, true, {"clear", "set 0.250000"}},
    {"other object", Target::TARGET_OTHER, SYP_TangibleUI::NO_UNIT, false, false, false, {"clear"}},
    {"ground", Target::TARGET_OTHER, SYP_TangibleUI::NO_UNIT, false, true, false, {"clear"}},
    {"nothing", Target::TARGET_NONE, SYP_TangibleUI::NO_UNIT, false, false, false, {"clear"}},
  };
  myHooks.myDirectCameraFlag = true;
  myWorld.myWaterLevel = 3.0f;
  for (const Case& c : locCases)
  {
    myWorld.myPillars.clear();
    myWorld.myGroundWall = c.myGroundFlag ? 30.0f : 0.0f;
    if (c.myKind != Target::TARGET_NONE && !c.myGroundFlag)
      myWorld.myPillars.push_back({0.0f, 50.0f, 5.0f, c.myKind, c.myUnit});
    myHooks.myHiddenFlag = c.myHiddenFlag;
    myHooks.myTargetHealth.clear();
    KC_Vector3f locHit(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(myUI->AimThroughCamera(KC_Vector3f(0.0f, 1.0f, 0.0f), KC_Vector3f(0.0f, 0.0f, 1000.0f), locHit,
                                     nullptr),
              c.myExpected)
        << c.myWhat;
    EXPECT_EQ(myHooks.myTargetHealth, c.myDisplay) << c.myWhat;
    if (c.myExpected)
    {
      // The pillar's face, raised from 1 to the water level.
      EXPECT_NEAR(locHit.z, 45.0f, 1e-3f) << c.myWhat;
      EXPECT_NEAR(locHit.y, 3.0f, 1e-3f) << c.myWhat;
    }
  }
  // Without the direct-control camera the display is left alone.
  myHooks.myDirectCameraFlag = false;
  myHooks.myTargetHealth.clear();
  KC_Vector3f locHit;
  EXPECT_FALSE(
      myUI->AimThroughCamera(KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(0.0f, 0.0f, 1000.0f), locHit, nullptr));
  EXPECT_TRUE(myHooks.myTargetHealth.empty());
}

TEST_F(TangibleUIOrdersTest, LineOfFireProbes)
{
  const KC_Vector3f locStart(0.0f, 2.0f, 0.0f);
  const KC_Vector3f locEnd(0.0f, 2.0f, 100.0f);
  KC_Vector3f locOut;
  // A clear ray gives no point: the border point stays at full range.
  EXPECT_FALSE(myUI->ProbeLineOfFire(locStart, locEnd, nullptr, 1, 2.0f, locOut));
  EXPECT_EQ(myWorld.mySegments, 4);
  // An object on the full ray: its face.
  myWorld.myPillars.push_back({0.0f, 60.0f, 2.0f});
  ASSERT_TRUE(myUI->ProbeLineOfFire(locStart, locEnd, nullptr, 1, 2.0f, locOut));
  EXPECT_NEAR(locOut.z, 58.0f, 1e-3f);
  // Ground rising at z = 30: the ground hit is the farthest reach.
  myWorld.myPillars.clear();
  myWorld.myGroundWall = 30.0f;
  ASSERT_TRUE(myUI->ProbeLineOfFire(locStart, locEnd, nullptr, 1, 2.0f, locOut));
  EXPECT_NEAR(locOut.z, 30.0f, 1e-3f);
  // Ground at 80: the full probe hits it, the clear 0.75 probe (75) is not
  // farther and ends the probing.
  myWorld.myGroundWall = 80.0f;
  myWorld.mySegments = 0;
  ASSERT_TRUE(myUI->ProbeLineOfFire(locStart, locEnd, nullptr, 1, 2.0f, locOut));
  EXPECT_NEAR(locOut.z, 80.0f, 1e-3f);
  EXPECT_EQ(myWorld.mySegments, 2);
}

TEST_F(TangibleUIOrdersTest, BorderRefinesOnlyDropsOfTwoOrMorePoints)
{
  // One point, or none: never refined.
  SYP_TangibleUI::LineOfFirePoints locPoints(8, 8);
  SYP_TangibleUI::LineOfFirePolygon locPolygon(8, 8);
  locPoints.Add({KC_Vector3f(0.0f, 2.0f, 10.0f), 0.0f});
  myUI->RefineBorder(locPoints, KC_Vector3f(0.0f, 2.0f, 0.0f), 100.0f, nullptr, 2.0f, locPolygon);
  EXPECT_EQ(locPolygon.Count(), 1);
  EXPECT_EQ(locPoints.Count(), 0);
  EXPECT_EQ(myWorld.mySegments, 0);

  // An open field: 36 points at full range, no refinement.
  myUI->BuildLineOfFireBorderAround(KC_Vector3f(0.0f, 2.0f, 0.0f), 100.0f, nullptr);
  const SYP_TangibleUI::LineOfFirePolygon& locOpen = myUI->GetLineOfFirePolygon();
  ASSERT_EQ(locOpen.Count(), 36);
  for (int locIndex = 0; locIndex < locOpen.Count(); ++locIndex)
    EXPECT_NEAR(Ground(locOpen[locIndex], KC_Vector3f(0.0f, 0.0f, 0.0f)), 100.0f, 1e-2f) << locIndex;
  EXPECT_NEAR(locOpen[0].z, 100.0f, 1e-3f);

  // A pillar right of the first direction cuts the border short; the drops
  // into its shadow are split down to 1.25 degrees, each new point probed.
  myWorld.myPillars.push_back({8.0f, 30.0f, 4.0f});
  myUI->BuildLineOfFireBorderAround(KC_Vector3f(0.0f, 2.0f, 0.0f), 100.0f, nullptr);
  const SYP_TangibleUI::LineOfFirePolygon& locCut = myUI->GetLineOfFirePolygon();
  EXPECT_GT(locCut.Count(), 36);
  EXPECT_LE(locCut.Count(), 36 + 64);
  int locShort = 0;
  for (int locIndex = 0; locIndex < locCut.Count(); ++locIndex)
    locShort += Ground(locCut[locIndex], KC_Vector3f(0.0f, 0.0f, 0.0f)) < 50.0f ? 1 : 0;
  EXPECT_GT(locShort, 0);
}

TEST_F(TangibleUIOrdersTest, BorderSplitsTheLastOpenPairUntilTooNarrow)
{
  // Three points over a clear field, the drop between the last two (100 to
  // 50 from the centre): that pair is split at its middle again and again,
  // each new point at full range, until its angle is 1.5 degrees or less
  // from the last point: 0.75, 0.875, 0.9375, 0.96875, 0.984375 radians.
  SYP_TangibleUI::LineOfFirePoints locPoints(8, 8);
  SYP_TangibleUI::LineOfFirePolygon locPolygon(8, 8);
  locPoints.Add({KC_Vector3f(0.0f, 2.0f, 100.0f), 0.0f});
  locPoints.Add({KC_Vector3f(100.0f * std::sin(0.5f), 2.0f, 100.0f * std::cos(0.5f)), 0.5f});
  locPoints.Add({KC_Vector3f(50.0f * std::sin(1.0f), 2.0f, 50.0f * std::cos(1.0f)), 1.0f});
  myUI->RefineBorder(locPoints, KC_Vector3f(0.0f, 2.0f, 0.0f), 100.0f, nullptr, 2.0f, locPolygon);
  const float locAngles[] = {0.0f, 0.5f, 0.75f, 0.875f, 0.9375f, 0.96875f, 0.984375f};
  ASSERT_EQ(locPolygon.Count(), 8);
  for (int locIndex = 0; locIndex < 7; ++locIndex)
  {
    EXPECT_NEAR(locPolygon[locIndex].x, 100.0f * std::sin(locAngles[locIndex]), 1e-3f) << locIndex;
    EXPECT_NEAR(locPolygon[locIndex].z, 100.0f * std::cos(locAngles[locIndex]), 1e-3f) << locIndex;
    EXPECT_NEAR(locPolygon[locIndex].y, 2.0f, 1e-6f) << locIndex;
  }
  EXPECT_NEAR(locPolygon[7].x, 50.0f * std::sin(1.0f), 1e-4f);
  EXPECT_NEAR(locPolygon[7].z, 50.0f * std::cos(1.0f), 1e-4f);
  EXPECT_EQ(locPoints.Count(), 0);
}

namespace
{
// The services and queued paths the default orders read, reset after each case.
struct OrderScene
{
  static float ourGround[3];
  static bool ourMapOpen;
  static std::vector<KC_Vector3f> ourQueued;
  static SYP_TangibleUI::QueuedPath ourPath;

  static bool CastGround(float, float, float (&anOut)[3], bool& aDownward)
  {
    for (int i = 0; i < 3; ++i)
      anOut[i] = ourGround[i];
    aDownward = true;
    return true;
  }
  static bool PlayableArea(float (&anOut)[4])
  {
    anOut[0] = 0.0f;
    anOut[1] = 0.0f;
    anOut[2] = 100.0f;
    anOut[3] = 100.0f;
    return true;
  }
  static bool MapOpen() { return ourMapOpen; }
  static int Paths(SYP_TangibleUI::QueuedPath* anOut, int aMaximum)
  {
    if (aMaximum < 1)
      return 0;
    ourPath.myQueuedPoints = ourQueued.data();
    ourPath.myQueuedCount = (int)ourQueued.size();
    anOut[0] = ourPath;
    return 1;
  }
};
float OrderScene::ourGround[3] = {50.0f, 0.0f, 50.0f};
bool OrderScene::ourMapOpen = false;
std::vector<KC_Vector3f> OrderScene::ourQueued;
SYP_TangibleUI::QueuedPath OrderScene::ourPath;

class TangibleUIDefaultOrdersTest : public TangibleUIOrdersTest
{
protected:
  void SetUp() override
  {
    TangibleUIOrdersTest::SetUp();
    mySavedServices = SYP_TangibleUI::ourServices;
    SYP_TangibleUI::ourServices.myCastGround = &OrderScene::CastGround;
    SYP_TangibleUI::ourServices.myGetPlayableArea = &OrderScene::PlayableArea;
    SYP_TangibleUI::ourServices.myIsMegaMapOpen = &OrderScene::MapOpen;
    OrderScene::ourMapOpen = false;
    OrderScene::ourQueued.clear();
    OrderScene::ourPath = SYP_TangibleUI::QueuedPath();
    myOrderMode = SYP_TangibleUI::MODE_MOVE;
    myQueueFlag = false;
    mySavedTime = KI_Time::ourCurrentTime;
    KI_Time::ourCurrentTime = 100.0f;
  }
  void TearDown() override
  {
    SYP_TangibleUI::ourServices = mySavedServices;
    KI_Time::ourCurrentTime = mySavedTime;
  }
  void PickAt(float anX, float aZ)
  {
    OrderScene::ourGround[0] = anX;
    OrderScene::ourGround[1] = 0.0f;
    OrderScene::ourGround[2] = aZ;
    myUI->Pick(true, -1);
  }

  SYP_TangibleUI::Services mySavedServices;
  float mySavedTime = 0.0f;
};

KC_Vector3f V(float anX, float aZ)
{
  return KC_Vector3f(anX, 0.0f, aZ);
}
} // namespace

TEST(TangibleUIPathRule, QueuedPathsNearTheReleaseContinue)
{
  struct Row
  {
    const char* myName;
    bool myMoving;
    KC_Vector3f myTarget;
    std::vector<KC_Vector3f> myQueued;
    bool myTaken;
    std::vector<KC_Vector3f> myPath;
  };
  const std::vector<Row> locRows = {
      // The move target 3 units away starts the path, the queue follows.
      {"target", true, V(3, 0), {V(20, 0), V(40, 0)}, true, {V(3, 0), V(20, 0), V(40, 0)}},
      // A far target: the first queued point within 6 units (5.66 away) on.
      {"queued", true, V(50, 50), {V(50, 0), V(4, 4), V(30, 0)}, true, {V(4, 4), V(30, 0)}},
      // Exactly 6 units away still counts.
      {"edge", false, V(0, 0), {V(0, 6), V(0, 30)}, true, {V(0, 6), V(0, 30)}},
      {"beyond", false, V(0, 0), {V(0, 6.05f), V(0, 30)}, false, {}},
      // Found, but no point lies farther than 15: a plain move.
      {"short", false, V(0, 0), {V(5, 0), V(10, 0), V(0, 15)}, false, {V(5, 0), V(10, 0), V(0, 15)}},
      // A single point is no path.
      {"single", true, V(2, 0), {}, false, {V(2, 0)}},
  };
  for (const Row& locRow : locRows)
  {
    SYP_TangibleUI::QueuedPath locPath;
    locPath.myMovingFlag = locRow.myMoving;
    locPath.myMoveTarget = locRow.myTarget;
    locPath.myQueuedPoints = locRow.myQueued.data();
    locPath.myQueuedCount = (int)locRow.myQueued.size();
    KC_GrowingArray<KC_Vector3f> locOut(8, 8);
    EXPECT_EQ(SYP_TangibleUI::FindQueuedPathNear(V(0, 0), &locPath, 1, locOut), locRow.myTaken) << locRow.myName;
    ASSERT_EQ(locOut.Count(), (int)locRow.myPath.size()) << locRow.myName;
    for (int i = 0; i < locOut.Count(); ++i)
    {
      EXPECT_EQ(locOut[i].x, locRow.myPath[i].x) << locRow.myName << " " << i;
      EXPECT_EQ(locOut[i].z, locRow.myPath[i].z) << locRow.myName << " " << i;
    }
  }

  // The first unit with points near the release gives them; later ones are not read.
  const KC_Vector3f locFirst[] = {V(80, 0)};
  const KC_Vector3f locSecond[] = {V(1, 1), V(25, 0)};
  const KC_Vector3f locThird[] = {V(0, 1), V(0, 90)};
  SYP_TangibleUI::QueuedPath locPaths[3];
  locPaths[0].myQueuedPoints = locFirst;
  locPaths[0].myQueuedCount = 1;
  locPaths[1].myQueuedPoints = locSecond;
  locPaths[1].myQueuedCount = 2;
  locPaths[2].myQueuedPoints = locThird;
  locPaths[2].myQueuedCount = 2;
  KC_GrowingArray<KC_Vector3f> locOut(8, 8);
  EXPECT_TRUE(SYP_TangibleUI::FindQueuedPathNear(V(0, 0), locPaths, 3, locOut));
  ASSERT_EQ(locOut.Count(), 2);
  EXPECT_EQ(locOut[1].x, 25.0f);
}

TEST_F(TangibleUIDefaultOrdersTest, MoveDragsStartInsideThePlayableAreaOnly)
{
  // Outside the playable area nothing starts (no lone deep-water squad).
  PickAt(120.0f, 50.0f);
  EXPECT_FALSE(myUI->IssueMoveOrder(1.0f, false));
  EXPECT_FALSE(myUI->IsMoveDragRunning());

  PickAt(30.0f, 40.0f);
  EXPECT_TRUE(myUI->IssueMoveOrder(2.0f, true));
  EXPECT_TRUE(myUI->IsMoveDragRunning());
  EXPECT_TRUE(myUI->IsDragQueued());
  EXPECT_FLOAT_EQ(myUI->GetDragStartTime(), 100.01f);
  EXPECT_EQ(myUI->GetDragStart()[0], 30.0f);
  EXPECT_EQ(myUI->GetDragStart()[2], 40.0f);

  // A release without queue and without squads sends nothing and keeps the mode.
  EXPECT_EQ(myUI->IssueDragMove(false, false), SYP_TangibleUI::SENT_NONE);
  EXPECT_FALSE(myUI->IsMoveDragRunning());
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_MOVE);
}

TEST_F(TangibleUIDefaultOrdersTest, QueuedReleasesNearAPathFollowIt)
{
  myUI->SetQueuedPathSource(&OrderScene::Paths);
  OrderScene::ourQueued = {V(32, 41), V(60, 41), V(60, 80)};
  PickAt(30.0f, 40.0f);

  // Not queued: no path move.
  ASSERT_TRUE(myUI->IssueMoveOrder(1.0f, false));
  EXPECT_EQ(myUI->IssueDragMove(false, false), SYP_TangibleUI::SENT_NONE);

  // The HUD's queue flag asks for it: the path from (32, 41) on; the mode
  // and the queue flag end.
  myQueueFlag = true;
  ASSERT_TRUE(myUI->IssueMoveOrder(1.0f, true));
  EXPECT_EQ(myUI->IssueDragMove(false, false), SYP_TangibleUI::SENT_PATH);
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_NONE);
  EXPECT_FALSE(myQueueFlag);
  EXPECT_FALSE(myUI->IsMoveDragRunning());
  ASSERT_EQ(myUI->GetLastPath().Count(), 3);
  EXPECT_EQ(myUI->GetLastPath()[2].z, 80.0f);

  // Stack mode queues whatever the flag says.
  myOrderMode = SYP_TangibleUI::MODE_STACK;
  ASSERT_TRUE(myUI->IssueMoveOrder(1.0f, false));
  EXPECT_EQ(myUI->IssueDragMove(false, false), SYP_TangibleUI::SENT_PATH);

  // With the mega map open the queue flag is the caller's and no path is followed.
  myOrderMode = SYP_TangibleUI::MODE_MOVE;
  OrderScene::ourMapOpen = true;
  myQueueFlag = true;
  ASSERT_TRUE(myUI->IssueMoveOrder(1.0f, true));
  EXPECT_EQ(myUI->IssueDragMove(true, false), SYP_TangibleUI::SENT_NONE);
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_MOVE);
}

TEST_F(TangibleUIDefaultOrdersTest, AttackOrdersQueueAndEndStackMode)
{
  struct Row
  {
    bool myQueue, myStack, myGround;
    int myFlags;
  } locRows[] = {
      {false, false, false, 0},
      {true, false, false, SYP_TangibleUI::ORDER_QUEUE},
      {false, true, false, SYP_TangibleUI::ORDER_QUEUE},
      {false, false, true, SYP_TangibleUI::ORDER_GROUND},
      {true, true, true, SYP_TangibleUI::ORDER_QUEUE | SYP_TangibleUI::ORDER_GROUND},
  };
  for (const Row& locRow : locRows)
    EXPECT_EQ(SYP_TangibleUI::GetAttackOrderFlags(locRow.myQueue, locRow.myStack, locRow.myGround), locRow.myFlags)
        << locRow.myQueue << locRow.myStack << locRow.myGround;

  SYP_TangibleUI::FixedList<uint16_t> locTargets;
  locTargets.Add(17);
  // Stack mode ends after one attack; other modes stay.
  myOrderMode = SYP_TangibleUI::MODE_STACK;
  myQueueFlag = true;
  EXPECT_EQ(myUI->IssueAttackOrder(&locTargets, nullptr, false, 0, 5.0f), SYP_TangibleUI::SENT_UNITS);
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_NONE);
  EXPECT_FALSE(myQueueFlag);
  myOrderMode = SYP_TangibleUI::MODE_FORCE_ATTACK;
  EXPECT_EQ(myUI->IssueAttackOrder(&locTargets, nullptr, false, SYP_TangibleUI::ORDER_FORCE, 5.0f),
            SYP_TangibleUI::SENT_UNITS);
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_FORCE_ATTACK);
  // No units, no building and no weapon for the ground: nothing.
  SYP_TangibleUI::FixedList<uint16_t> locNone;
  EXPECT_EQ(myUI->IssueAttackOrder(&locNone, nullptr, false, 0, 5.0f), SYP_TangibleUI::SENT_NONE);
  // Nothing with the mega map open, and stack mode is kept.
  OrderScene::ourMapOpen = true;
  myOrderMode = SYP_TangibleUI::MODE_STACK;
  EXPECT_EQ(myUI->IssueAttackOrder(&locTargets, nullptr, false, 0, 5.0f), SYP_TangibleUI::SENT_NONE);
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_STACK);
}

TEST_F(TangibleUIDefaultOrdersTest, CameraFocusClicksAndGroupSelectRadius)
{
  using UI = SYP_TangibleUI;
  // Only special units and only a right press.
  EXPECT_EQ(myUI->DecideCameraFocus(4, false, true, 10.0f), UI::FOCUS_NONE);
  EXPECT_EQ(myUI->DecideCameraFocus(4, true, false, 10.0f), UI::FOCUS_NONE);
  // The first press moves the camera over and opens the window; a second
  // within 0.5 s points the camera at the unit and closes it.
  EXPECT_EQ(myUI->DecideCameraFocus(4, true, true, 10.0f), UI::FOCUS_MOVE);
  EXPECT_EQ(myUI->DecideCameraFocus(4, true, true, 10.49f), UI::FOCUS_UNIT);
  EXPECT_EQ(myUI->DecideCameraFocus(4, true, true, 10.6f), UI::FOCUS_MOVE);
  EXPECT_EQ(myUI->DecideCameraFocus(4, true, true, 11.1f), UI::FOCUS_MOVE);
  EXPECT_EQ(myUI->DecideCameraFocus(5, true, true, 11.2f), UI::FOCUS_MOVE);
  EXPECT_EQ(myUI->DecideCameraFocus(4, true, true, 11.3f), UI::FOCUS_MOVE);

  UI::Settings locSettings;
  locSettings.myGroupSelectRadius = 30.0f;
  int locMode = UI::MODE_NONE;
  std::unique_ptr<UI> locUI(UI::Create(nullptr, nullptr, nullptr, nullptr, myDocument->GetMember("myTangibleUI"),
                                       &locMode, nullptr, nullptr, nullptr, locSettings));
  ASSERT_NE(locUI, nullptr);
  EXPECT_EQ(locUI->GetGroupSelectRadius(false), 30.0f);
  EXPECT_EQ(locUI->GetGroupSelectRadius(true), 10000000.0f);
}

namespace
{
// The game's side of direct fire, every call recorded in order.
class GameHooks : public RecordingHooks
{
public:
  bool UnitExists(int aUnit) override { return aUnit == 5 || aUnit == 9; }
  bool IsLocalPlayerSlot(int aSlot) override { return aSlot == 2; }
  int GetFirstSelectedUnit() override { return 5; }
  void DeactivatePage(const char* aName) override { myCalls.push_back(std::string("page ") + aName); }
  void ClearCurrentGroup() override { myCalls.push_back("group"); }
  void SetDirectControlCamera(int aUnit) override { myCalls.push_back("camera " + std::to_string(aUnit)); }
  void MarkDirectFireUnit(int aUnit, bool aFlag) override
  {
    myCalls.push_back("mark " + std::to_string(aUnit) + (aFlag ? " on" : " off"));
  }
  void ResetUnitAim(int aUnit) override { myCalls.push_back("reset " + std::to_string(aUnit)); }
  void SelectSquadOfUnit(int aUnit) override { myCalls.push_back("select " + std::to_string(aUnit)); }
  void TellSelectionObservers() override { myCalls.push_back("observers"); }
  void RestoreLastCamera() override { myCalls.push_back("return"); }
  bool IsUnitInDirectFire(int) override { return myInDirectFire; }
  bool GetCursorRay(KC_Vector3f& aPosition, KC_Vector3f& aDirection) override
  {
    aPosition = KC_Vector3f(0.0f, 10.0f, 0.0f);
    aDirection = KC_Vector3f(0.0f, 0.0f, 1.0f);
    return true;
  }
  bool GetWeaponRay(int, KC_Vector3f& aPosition, KC_Vector3f& aDirection) override
  {
    aPosition = KC_Vector3f(0.0f, 1.0f, 0.0f);
    aDirection = KC_Vector3f(1.0f, 0.0f, 0.0f);
    return true;
  }
  void PrepareFire(int aUnit) override { myCalls.push_back("prepare " + std::to_string(aUnit)); }
  void SetFireTrigger(int aUnit, bool aFlag) override
  {
    myCalls.push_back("trigger " + std::to_string(aUnit) + (aFlag ? " down" : " up"));
  }
  void SetAimDirection(int aUnit, const KC_Vector3f& anAim) override
  {
    myCalls.push_back("aim " + std::to_string(aUnit) + " " + std::to_string((int)anAim.x) + " " +
                      std::to_string((int)anAim.y) + " " + std::to_string((int)anAim.z));
  }
  void ShowAimPoints(const KC_Vector3f& aCamera, const KC_Vector3f& aWeapon) override
  {
    myShown.push_back({aCamera, aWeapon});
  }
  std::vector<std::string> Take()
  {
    std::vector<std::string> locCalls;
    locCalls.swap(myCalls);
    return locCalls;
  }

  bool myInDirectFire = true;
  std::vector<std::string> myCalls;
  std::vector<std::pair<KC_Vector3f, KC_Vector3f>> myShown;
};

class TangibleUIDirectFireEventsTest : public TangibleUIOrdersTest
{
protected:
  void SetUp() override
  {
    TangibleUIOrdersTest::SetUp();
    myUI->SetDirectFireHooks(&myGame);
  }
  GameHooks myGame;
};

typedef std::vector<std::string> Calls;
} // namespace

TEST_F(TangibleUIDirectFireEventsTest, TheGameAnswersSwitchUnitsAndCameras)
{
  myUI->ToggleDirectFireMode(1);
  EXPECT_EQ(myUI->GetDirectFireUnit(), 5);
  EXPECT_EQ(myGame.myToggles, std::vector<int>({1}));

  // Another player's start only marks the unit.
  myUI->OnDirectFireStarted(3);
  EXPECT_EQ(myUI->GetDirectFireState(), 0);
  EXPECT_EQ(myGame.Take(), Calls({"mark 5 on"}));

  myUI->OnDirectFireStarted(2);
  EXPECT_EQ(myUI->GetDirectFireState(), 1);
  EXPECT_EQ(myGame.Take(), Calls({"page TacticalAids", "group", "camera 5", "observers", "mark 5 on"}));

  // Another player's change leaves ours alone; our own moves over to unit 9.
  myUI->OnDirectFireUnitChanged(3, 9);
  EXPECT_EQ(myUI->GetDirectFireUnit(), 5);
  myGame.Take();
  myUI->OnDirectFireUnitChanged(2, 9);
  EXPECT_EQ(myUI->GetDirectFireUnit(), 9);
  EXPECT_EQ(myGame.Take(), Calls({"mark 5 on", "mark 5 off", "return", "camera 9", "select 9", "observers"}));

  // Removing another unit resets its aim only; removing ours ends the mode.
  myUI->SetBusy(true);
  myUI->OnUnitRemoved(5);
  EXPECT_EQ(myUI->GetDirectFireState(), 1);
  myUI->OnUnitRemoved(9);
  EXPECT_EQ(myUI->GetDirectFireState(), 0);
  EXPECT_FALSE(myUI->IsBusy());
  EXPECT_EQ(myGame.Take(), Calls({"reset 5", "reset 9"}));
}

TEST_F(TangibleUIDirectFireEventsTest, DirectControlAimsPressesAndReleasesTheTrigger)
{
  myUI->ToggleDirectFireMode(1);
  myUI->OnDirectFireStarted(2);
  myGame.myDirectCameraFlag = true;
  myGame.Take();

  SYP_TangibleUI::DirectControlInput locIn;
  // Nothing hit: the camera aim is 95 % of the 1000 ray from (0, 10, 0),
  // the weapon aim the full ray from (0, 1, 0).
  myUI->RunDirectControl(locIn);
  EXPECT_TRUE(myUI->IsBusy());
  EXPECT_EQ(myGame.Take(), Calls({"aim 5 0 10 950"}));
  ASSERT_EQ(myGame.myShown.size(), 1u);
  EXPECT_NEAR(myGame.myShown[0].second.x, 1000.0f, 1e-3f);
  EXPECT_NEAR(myGame.myShown[0].second.y, 1.0f, 1e-3f);

  // The press fires and sends no aim that frame; holding aims; letting go
  // releases the trigger.
  locIn.myLeftPressFlag = true;
  locIn.myLeftHeldFlag = true;
  myUI->RunDirectControl(locIn);
  EXPECT_TRUE(myUI->IsTriggerPressed());
  EXPECT_EQ(myGame.Take(), Calls({"prepare 5", "trigger 5 down"}));
  locIn.myLeftPressFlag = false;
  myUI->RunDirectControl(locIn);
  EXPECT_EQ(myGame.Take(), Calls({"aim 5 0 10 950"}));
  locIn.myLeftHeldFlag = false;
  myUI->RunDirectControl(locIn);
  EXPECT_FALSE(myUI->IsTriggerPressed());
  EXPECT_EQ(myGame.Take(), Calls({"trigger 5 up"}));

  // The unit's own flag going off leaves it: the camera returns, the state ends.
  myGame.myInDirectFire = false;
  myUI->RunDirectControl(locIn);
  EXPECT_EQ(myUI->GetDirectFireState(), 0);
  EXPECT_EQ(myGame.Take(), Calls({"return"}));
}

namespace
{
std::vector<std::pair<KC_Vector3f, KC_Vector3f>> ourBorderLines;
std::vector<uint32_t> ourBorderColours;
} // namespace

TEST_F(TangibleUIOrdersTest, TheLineOfFireBorderIsDrawnAsAClosedLoop)
{
  const SYP_TangibleUI::Services locSaved = SYP_TangibleUI::ourServices;
  ourBorderLines.clear();
  ourBorderColours.clear();
  SYP_TangibleUI::ourServices.myDrawLineOnGround = [](const float (&aFrom)[3], const float (&aTo)[3],
                                                      uint32_t aColour, float, const char*) {
    ourBorderLines.push_back({KC_Vector3f(aFrom[0], aFrom[1], aFrom[2]), KC_Vector3f(aTo[0], aTo[1], aTo[2])});
    ourBorderColours.push_back(aColour);
  };
  // Nothing before a border was built.
  myUI->DrawLineOfFireBorder();
  EXPECT_TRUE(ourBorderLines.empty());

  myUI->BuildLineOfFireBorderAround(KC_Vector3f(0.0f, 0.0f, 0.0f), 100.0f, nullptr);
  ASSERT_EQ(myUI->GetLineOfFirePolygon().Count(), 36);
  myUI->DrawLineOfFireBorder();
  SYP_TangibleUI::ourServices = locSaved;
  ASSERT_EQ(ourBorderLines.size(), 36u);
  for (size_t i = 0; i < ourBorderLines.size(); ++i)
  {
    const KC_Vector3f& locNext = ourBorderLines[(i + 1) % ourBorderLines.size()].first;
    EXPECT_EQ(ourBorderLines[i].second.x, locNext.x) << i;
    EXPECT_EQ(ourBorderLines[i].second.z, locNext.z) << i;
    EXPECT_EQ(ourBorderColours[i] >> 24, 0xFFu) << i;
  }
  // The first point lies on +z at the range (angle 0).
  EXPECT_NEAR(ourBorderLines[0].first.z, 100.0f, 1e-3f);
}

TEST_F(TangibleUIOrdersTest, TheBridgeLayerWaitsOnTheNearBank)
{
  // Ends 10 apart across a river along x; the approach distance 3.
  const KC_Vector3f locA(20.0f, 1.0f, 0.0f), locB(30.0f, 1.2f, 0.0f);
  SYP_TangibleUI::BridgeApproach locPlan;
  ASSERT_TRUE(SYP_TangibleUI::PlanBridgeApproach(locA, 25.0f, locB, 40.0f, 3.0f, locPlan));
  EXPECT_EQ(locPlan.myStart.x, 20.0f);
  EXPECT_EQ(locPlan.myFar.x, 30.0f);
  EXPECT_NEAR(locPlan.myApproach.x, 17.0f, 1e-5f);
  EXPECT_NEAR(locPlan.myApproach.z, 0.0f, 1e-5f);
  EXPECT_NEAR(locPlan.myHeading, 3.14159265f / 2.0f, 1e-5f); // facing +x, across
  // B nearer: the plan turns round.
  ASSERT_TRUE(SYP_TangibleUI::PlanBridgeApproach(locA, 50.0f, locB, 12.0f, 3.0f, locPlan));
  EXPECT_NEAR(locPlan.myApproach.x, 33.0f, 1e-5f);
  // Neither end reachable: no order.
  EXPECT_FALSE(SYP_TangibleUI::PlanBridgeApproach(locA, SYP_TangibleUI::UNREACHABLE_LENGTH, locB,
                                                  SYP_TangibleUI::UNREACHABLE_LENGTH, 3.0f, locPlan));

  // Without a path the straight distance counts while the segment passes.
  const KC_Vector3f locUnit(0.0f, 0.0f, 0.0f);
  EXPECT_NEAR(myUI->GetBridgeEndLength(locUnit, KC_Vector3f(3.0f, 5.0f, 4.0f)), 5.0f, 1e-5f);
  myOrderMode = SYP_TangibleUI::MODE_LAY_BRIDGE;
  EXPECT_TRUE(myUI->IssueBridgeOrder(locA, locB, locUnit, 3.0f));
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_NONE);
}

namespace
{
bool TenUnitLayer(SYP_TangibleUI::BridgeLayerTraits& anOut)
{
  anOut.myLength = 10.0f;
  anOut.myMaxSlope = 0.5f;
  anOut.myApproachDistance = 2.0f;
  anOut.myUnitPosition = KC_Vector3f(-40.0f, 0.0f, 0.0f);
  anOut.myDirection = KC_Vector3f(1.0f, 0.0f, 0.0f);
  return true;
}
} // namespace

TEST_F(TangibleUIDefaultOrdersTest, LayBridgeSearchesOnlyOverWaterAndOrdersOnAPress)
{
  myUI->SetBridgeLayerSource(&TenUnitLayer);
  myWorld.myWaterLevel = -0.5f;
  myOrderMode = SYP_TangibleUI::MODE_LAY_BRIDGE;
  SYP_TangibleUI::LayBridgeInput locIn;
  locIn.myPickFlags = SYP_TangibleUI::PICK_GROUND;

  // Dry ground: no search at all.
  PickAt(30.0f, 30.0f);
  EXPECT_EQ(myUI->RunLayBridge(locIn), SYP_TangibleUI::BRIDGE_NONE);
  EXPECT_TRUE(myWorld.myPassProbes.empty());

  // In the water (below -0.5): the first ends, 5 units out, pass on this flat bank.
  OrderScene::ourGround[1] = -1.0f;
  myUI->Pick(true, -1);
  EXPECT_EQ(myUI->RunLayBridge(locIn), SYP_TangibleUI::BRIDGE_SPOT);
  EXPECT_EQ(myWorld.myPassProbes.size(), 2u);
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_LAY_BRIDGE);
  locIn.myLeftPressFlag = true;
  EXPECT_EQ(myUI->RunLayBridge(locIn), SYP_TangibleUI::BRIDGE_ORDERED);
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_NONE);

  // A right press cancels whatever lies under the cursor.
  myOrderMode = SYP_TangibleUI::MODE_LAY_BRIDGE;
  myQueueFlag = true;
  locIn.myRightPressFlag = true;
  EXPECT_EQ(myUI->RunLayBridge(locIn), SYP_TangibleUI::BRIDGE_CANCELLED);
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_NONE);
  EXPECT_FALSE(myQueueFlag);
}

namespace
{
SYP_BridgeLayer* locGhostLayer = nullptr;
bool TenUnitLayerWithGhost(SYP_TangibleUI::BridgeLayerTraits& anOut)
{
  TenUnitLayer(anOut);
  anOut.myLayer = locGhostLayer;
  return true;
}
} // namespace

TEST_F(TangibleUIDefaultOrdersTest, TheSpotFoundForABridgeLayerShowsItsGhostBridgeThere)
{
  // A tank of the client kit with a real bridge layer whose ghost is a model
  // without a world.
  ZAVP_ClientUnitFixture locKit;
  ASSERT_TRUE(locKit.IsReady());
  SYP_EffectContainer locEffects;
  locKit.myUnits.reset(new SYP_UnitContainer(&locEffects, &locKit.myUnitRelations, &locKit.myBuildingRelations,
                                             locKit.LocalInfo(), nullptr, nullptr));
  locKit.myUnits->SetInited();
  sycotest::WriteFile(locKit.myDir.File("bridge.velmtype"),
                      "CLASS BridgeLayer\n{\n\tDECIMAL myMaxAngle 0\n\tDECIMAL myBridgeLength 0\n\tDECIMAL myDelay 0\n"
                      "\tTEXT mySound\n\tTEXT myBridgeGetYObject\n\tTEXT myGhostBridge\n\tTEXT myBridgePath\n}\n"
                      "CLASS PathRecord\n{\n\tNUMBER myValue 0\n}\n");
  const std::string locPath = sycotest::CompileText(locKit.myDir.Path(), "bridgepath",
                                                    "INCLUDE bridge.velmtype\nPathRecord path\n{\n}\n");
  ASSERT_FALSE(locPath.empty());
  const std::string locDoc = sycotest::CompileText(
    locKit.myDir.Path(), "bridges",
    "INCLUDE bridge.velmtype\nBridgeLayer layer\n{\n\tmyDelay 8\n\tmyBridgeLength 10\n\tmyGhostBridge ghost.krb\n"
    "\tmyBridgePath " + locPath + "\n}\n");
  ASSERT_FALSE(locDoc.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locDoc.c_str(), false));
  ASSERT_NE(locData, nullptr);
  SYP_Unit* locUnit = locKit.Make(1, "tank", 300, 300);
  ASSERT_NE(locUnit, nullptr);
  std::unique_ptr<SYP_BridgeLayer> locLayer(SYP_BridgeLayer::Create(locUnit, locData->GetMember("layer")));
  ASSERT_NE(locLayer, nullptr);
  SYP_GenericModel* locGhost = locLayer->GetGhost();
  ASSERT_NE(locGhost, nullptr);
  ASSERT_FALSE(locGhost->IsShown());
  locGhostLayer = locLayer.get();
  myUI->SetBridgeLayerSource(&TenUnitLayerWithGhost);
  myWorld.myWaterLevel = -0.5f;
  myOrderMode = SYP_TangibleUI::MODE_LAY_BRIDGE;
  SYP_TangibleUI::LayBridgeInput locIn;
  locIn.myPickFlags = SYP_TangibleUI::PICK_GROUND;

  // Dry ground: no spot, no ghost.
  PickAt(30.0f, 30.0f);
  EXPECT_EQ(myUI->RunLayBridge(locIn), SYP_TangibleUI::BRIDGE_NONE);
  EXPECT_FALSE(locGhost->IsShown());
  // Over the water the ends of the spot the search finds for the layer's
  // length and direction carry the ghost: at the first end (no bridge
  // bone), facing the other, half faded, standing.
  OrderScene::ourGround[1] = -1.0f;
  myUI->Pick(true, -1);
  const float* t = myUI->GetGroundTarget();
  KC_Vector3f locA, locB;
  ASSERT_TRUE(myUI->FindBridgeSpot(KC_Vector3f(t[0], t[1], t[2]), KC_Vector3f(1.0f, 0.0f, 0.0f), 10.0f, 0.5f, locA,
                                   locB));
  EXPECT_EQ(myUI->RunLayBridge(locIn), SYP_TangibleUI::BRIDGE_SPOT);
  EXPECT_TRUE(locGhost->IsShown());
  EXPECT_FLOAT_EQ(locGhost->GetOpacity(), 0.5f);
  EXPECT_STREQ(locGhost->GetAnimation(), "STND");
  EXPECT_EQ(locLayer->GetGhostStart(), locA);
  EXPECT_EQ(locLayer->GetGhostEnd(), locB);
  const float dx = locB.x - locA.x, dz = locB.z - locA.z;
  EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 10.0f, 1e-4f);
  EXPECT_NEAR(locGhost->GetPosition().x, locA.x, 1e-4f);
  EXPECT_NEAR(locGhost->GetPosition().z, locA.z, 1e-4f);
  EXPECT_NEAR(locGhost->GetDirection().x, dx / 10.0f, 1e-5f);
  EXPECT_NEAR(locGhost->GetDirection().z, dz / 10.0f, 1e-5f);
  myUI->SetBridgeLayerSource(nullptr);
  locGhostLayer = nullptr;
  locLayer.reset();
  locKit.myUnits.reset();
}

TEST_F(TangibleUIDefaultOrdersTest, ThePlayersSelectedBridgeLayerGivesTheSearchItsLengthAndFacing)
{
  // A real player whose selected squad holds a tank with a 12-unit bridge,
  // facing heading 0.5; the in-world interface asks the player for it.
  ZAVP_ClientUnitFixture locKit;
  ASSERT_TRUE(locKit.IsReady());
  ZAVP_PlayerProbe locProbe{locKit};
  std::string locOut;
  ASSERT_TRUE(locProbe.Run("player start", locOut));
  SYP_Player* locPlayer = locProbe.GetPlayer();
  ASSERT_NE(locPlayer, nullptr);
  ASSERT_NE(locPlayer->GetUnitSelection(), nullptr);
  sycotest::WriteFile(locKit.myDir.File("bridge.velmtype"),
                      "CLASS BridgeLayer\n{\n\tDECIMAL myMaxAngle 0\n\tDECIMAL myBridgeLength 0\n\tDECIMAL myDelay 0\n"
                      "\tTEXT mySound\n\tTEXT myBridgeGetYObject\n\tTEXT myGhostBridge\n\tTEXT myBridgePath\n}\n"
                      "CLASS PathRecord\n{\n\tNUMBER myValue 0\n}\n");
  const std::string locPath = sycotest::CompileText(locKit.myDir.Path(), "bridgepath",
                                                    "INCLUDE bridge.velmtype\nPathRecord path\n{\n}\n");
  ASSERT_FALSE(locPath.empty());
  const std::string locDoc = sycotest::CompileText(
    locKit.myDir.Path(), "bridges",
    "INCLUDE bridge.velmtype\nBridgeLayer layer\n{\n\tmyDelay 8\n\tmyBridgeLength 12\n\tmyMaxAngle 0.3\n"
    "\tmyGhostBridge ghost.krb\n\tmyBridgePath " + locPath + "\n}\n");
  ASSERT_FALSE(locDoc.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locDoc.c_str(), false));
  ASSERT_NE(locData, nullptr);
  SYP_Unit* u = locKit.MakeIn(locPlayer->GetUnits(), 41, "tank", 110.0f, 320.0f, 21, locKit.LocalInfo(),
                              ZAVP_ClientUnitFixture::LOCAL_TEAM);
  ASSERT_NE(u, nullptr);
  u->SetHeading(0.5f);
  SYP_BridgeLayer* locLayer = SYP_BridgeLayer::Create(u, locData->GetMember("layer"));
  ASSERT_NE(locLayer, nullptr);
  ZAVP_ClientUnitFixture::SetBridgeLayer(*u, locLayer);
  ASSERT_GE(locPlayer->GetSquads().AddUnit(*u), 0);
  SYP_PredefinedSquad* locSquad = locPlayer->GetSquads().FindSquad(21);
  ASSERT_NE(locSquad, nullptr);
  SYP_GenericModel* locGhost = locLayer->GetGhost();
  ASSERT_NE(locGhost, nullptr);

  myUI->SetBridgeLayerSource(&SYP_PlayerTangibleUI::FindBridgeLayer);
  myWorld.myWaterLevel = -0.5f;
  myOrderMode = SYP_TangibleUI::MODE_LAY_BRIDGE;
  SYP_TangibleUI::LayBridgeInput locIn;
  locIn.myPickFlags = SYP_TangibleUI::PICK_GROUND;
  PickAt(40.0f, 60.0f);
  OrderScene::ourGround[1] = -1.0f;
  myUI->Pick(true, -1);
  // Nothing selected: no layer, no spot.
  EXPECT_EQ(myUI->RunLayBridge(locIn), SYP_TangibleUI::BRIDGE_NONE);
  EXPECT_FALSE(locGhost->IsShown());

  locPlayer->GetUnitSelection()->GetSelection().Add(locSquad, false);
  EXPECT_EQ(myUI->RunLayBridge(locIn), SYP_TangibleUI::BRIDGE_SPOT);
  EXPECT_TRUE(locGhost->IsShown());
  // On this flat bank the first ends pass: A lies 5 x 12 x 0.1 = 6 from the
  // target, the facing turned once by 0.33 (cos 0.33 = 0.946042343528387,
  // Python), and B the bridge's 12 back along that direction.
  const KC_Vector3f locA = locLayer->GetGhostStart(), locB = locLayer->GetGhostEnd();
  const float ax = locA.x - 40.0f, az = locA.z - 60.0f;
  EXPECT_NEAR(std::sqrt(ax * ax + az * az), 6.0f, 1e-4f);
  EXPECT_NEAR((ax * 0.479425538604203f + az * 0.8775825618903728f) / 6.0f, 0.946042343528387f, 1e-5f);
  EXPECT_NEAR(locB.x, locA.x - 2.0f * ax, 1e-4f);
  EXPECT_NEAR(locB.z, locA.z - 2.0f * az, 1e-4f);

  myUI->SetBridgeLayerSource(nullptr);
  locPlayer->GetUnitSelection()->GetSelection().Clear();
  locProbe.Run("player end", locOut);
}

TEST_F(TangibleUIDefaultOrdersTest, AttackDragsNeedATargetAndEndStackMode)
{
  PickAt(20.0f, 25.0f);
  // No enemy under the cursor and no building: no drag.
  EXPECT_FALSE(myUI->BeginOrderDrag(nullptr, false));
  EXPECT_FALSE(myUI->IsAttackDragRunning());

  // A building target (only its address is kept: no selection reads it).
  alignas(16) static char locBuilding[64];
  const SYP_Building* locTarget = reinterpret_cast<const SYP_Building*>(locBuilding);
  myOrderMode = SYP_TangibleUI::MODE_STACK;
  myQueueFlag = true;
  ASSERT_TRUE(myUI->BeginOrderDrag(locTarget, true));
  EXPECT_TRUE(myUI->IsAttackDragRunning());
  EXPECT_FLOAT_EQ(myUI->GetDragStartTime(), 100.01f);
  EXPECT_EQ(myUI->GetDragStart()[2], 25.0f);
  EXPECT_EQ(myUI->EndOrderDrag(false, false), SYP_TangibleUI::SENT_BUILDING);
  EXPECT_FALSE(myUI->IsAttackDragRunning());
  EXPECT_EQ(myOrderMode, SYP_TangibleUI::MODE_NONE);
  EXPECT_FALSE(myQueueFlag);

  // The mega map never starts one.
  OrderScene::ourMapOpen = true;
  ZavAssertCatcher locCatcher;
  myUI->BeginOrderDrag(locTarget, false);
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_NE(locCatcher.Expressions()[0].find("Should not happen in megamap mode!"), std::string::npos);
}

namespace
{
struct DrawnLine
{
  float myFrom[3], myTo[3];
  uint32_t myColor;
  float myWidth;
};
std::vector<DrawnLine> ourDrawnLines;
} // namespace

TEST_F(TangibleUIDefaultOrdersTest, RightDragsPreviewTheirFacingAndAttackDragsDrawTheRedLine)
{
  using UI = SYP_TangibleUI;
  ourDrawnLines.clear();
  UI::Services& s = UI::ourServices;
  // The camera 100 above the drag start: a drag moves past 0.01 x (d^2)^0.8
  // (about 15.87 squared for 4 units) and an attack drag past twice that.
  s.myGetCameraPosition = [](float (&anOut)[3]) {
    anOut[0] = 30.0f;
    anOut[1] = 100.0f;
    anOut[2] = 40.0f;
    return true;
  };
  s.myGetTerrainHeight = [](float anX, float) { return anX * 0.1f; };
  s.myDrawLine = [](const float (&aFrom)[3], const float (&aTo)[3], uint32_t aColor, float aWidth) {
    DrawnLine l;
    for (int i = 0; i < 3; ++i)
    {
      l.myFrom[i] = aFrom[i];
      l.myTo[i] = aTo[i];
    }
    l.myColor = aColor;
    l.myWidth = aWidth;
    ourDrawnLines.push_back(l);
  };
  UI::DragInput locHeld;
  locHeld.myRightHeldFlag = true;

  // A move drag: nothing before its start time, 3 units is no drag, 4 is,
  // facing along the drag on the ground plane.
  PickAt(30.0f, 40.0f);
  ASSERT_TRUE(myUI->IssueMoveOrder(1.0f, false));
  locHeld.myNow = 100.0f;
  PickAt(30.0f, 60.0f);
  EXPECT_EQ(myUI->RunDragSteps(locHeld), UI::SENT_NONE);
  EXPECT_FALSE(myUI->IsDragged());
  locHeld.myNow = 100.02f;
  PickAt(30.0f, 43.0f);
  myUI->RunDragSteps(locHeld);
  EXPECT_FALSE(myUI->IsDragged());
  PickAt(30.0f, 44.0f);
  myUI->RunDragSteps(locHeld);
  EXPECT_TRUE(myUI->IsDragged());
  EXPECT_FLOAT_EQ(myUI->GetDragFacing()[0], 0.0f);
  EXPECT_FLOAT_EQ(myUI->GetDragFacing()[2], 1.0f);
  EXPECT_TRUE(ourDrawnLines.empty());
  // The release ends the drag (no squads here: no order goes out).
  UI::DragInput locRelease;
  locRelease.myRightReleasedFlag = true;
  locRelease.myNow = 100.03f;
  myUI->RunDragSteps(locRelease);
  EXPECT_FALSE(myUI->IsMoveDragRunning());

  // An attack drag: 5 units is no drag, 6 is; the red line runs from 1 above
  // the start's ground to the ground under the cursor, the facing back along it.
  alignas(16) static char locBuilding[64];
  PickAt(30.0f, 40.0f);
  ASSERT_TRUE(myUI->BeginOrderDrag(reinterpret_cast<const SYP_Building*>(locBuilding), false));
  PickAt(35.0f, 40.0f);
  myUI->RunDragSteps(locHeld);
  EXPECT_FALSE(myUI->IsDragged());
  EXPECT_TRUE(ourDrawnLines.empty());
  PickAt(36.0f, 40.0f);
  myUI->RunDragSteps(locHeld);
  EXPECT_TRUE(myUI->IsDragged());
  ASSERT_EQ(ourDrawnLines.size(), 1u);
  const DrawnLine& l = ourDrawnLines[0];
  EXPECT_EQ(l.myColor, 0xFFFF0000u);
  EXPECT_EQ(l.myWidth, 1.0f);
  EXPECT_FLOAT_EQ(l.myFrom[0], 30.0f);
  EXPECT_FLOAT_EQ(l.myFrom[1], 4.0f);
  EXPECT_FLOAT_EQ(l.myTo[0], 36.0f);
  EXPECT_FLOAT_EQ(l.myTo[1], 3.6f);
  EXPECT_FLOAT_EQ(myUI->GetDragFacing()[0], -1.0f);
  EXPECT_FLOAT_EQ(myUI->GetDragFacing()[2], 0.0f);
  // Outside the playable area the line ends at the start's height.
  PickAt(130.0f, 40.0f);
  myUI->RunDragSteps(locHeld);
  ASSERT_EQ(ourDrawnLines.size(), 2u);
  EXPECT_FLOAT_EQ(ourDrawnLines[1].myTo[0], 130.0f);
  EXPECT_FLOAT_EQ(ourDrawnLines[1].myTo[1], 3.0f);
  // The release attacks the building.
  PickAt(36.0f, 40.0f);
  EXPECT_EQ(myUI->RunDragSteps(locRelease), UI::SENT_BUILDING);
  EXPECT_FALSE(myUI->IsAttackDragRunning());
}
