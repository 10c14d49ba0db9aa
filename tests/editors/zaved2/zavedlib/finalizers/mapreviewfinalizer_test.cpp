// The map review compile step over crafted props on the headless editor:
// which trees are warned about and marked, which are lifted onto the height
// map and how every tree is snapped, props that are not trees left alone,
// and the broken wires reported while the valid ones are not.
#include "mapreviewfinalizer.h"
#include "mapsteps_fixture.h"
#include "zav_debugcapture.h"
#include "zavedcable.h"

#include <algorithm>

using namespace mapsteps;

namespace
{
  class MapReviewTest : public MapStepTest
  {
  };
}

TEST_F(MapReviewTest, TreesSharingASpotAreWarnedAndEveryTreeIsPutOnTheGround)
{
  const float x = 600.0f, z = 650.0f;
  const float g = myWorld->GetHeight(x, z, false);
  const float g2 = myWorld->GetHeight(x + 40.0f, z, false);
  struct Row
  {
    const char* myName;
    const char* myType;
    KC_Vector3f myPosition;
    float mySnapDepth;  // the model's lowest vertices below the height map
    KC_Vector3f myExpected;
    int myWarned;
    bool myLifted;  // logged as set onto the height map first
  } locRows[] = {
    // Two trees at exactly one spot: each is warned naming the other.
    {"oak_a", "trees/oak.spt", KC_Vector3f(x, g, z), 0.0f, KC_Vector3f(x, g, z), 1, false},
    {"oak_b", "trees/oak.spt", KC_Vector3f(x, g, z), 0.0f, KC_Vector3f(x, g, z), 1, false},
    // A hundredth away is not the same spot.
    {"oak_c", "trees/oak.spt", KC_Vector3f(x + 0.01f, g, z), 0.0f, KC_Vector3f(x + 0.01f, g, z), 0, false},
    // Sunk more than 7 below: lifted, then snapped 0.5 under.
    {"pine_deep", "trees/pine.spt", KC_Vector3f(x + 20, g - 7.5f, z), 0.5f,
     KC_Vector3f(x + 20, myWorld->GetHeight(x + 20, z, false) - 0.5f, z), 0, true},
    // Less than 7 below: only snapped.
    {"pine_shallow", "trees/pine.spt", KC_Vector3f(x + 30, g - 6.5f, z), 0.25f,
     KC_Vector3f(x + 30, myWorld->GetHeight(x + 30, z, false) - 0.25f, z), 0, false},
    // A tree on a barn's spot is warned; the barn, no tree, is neither
    // moved nor marked, sunk as it is.
    {"birch", "trees/birch.spt", KC_Vector3f(x + 40, g2 - 9.0f, z), 0.0f, KC_Vector3f(x + 40, g2, z), 1, true},
    {"barn", "props/barn", KC_Vector3f(x + 40, g2 - 9.0f, z), 0.0f, KC_Vector3f(x + 40, g2 - 9.0f, z), 0, false},
  };
  std::vector<ProbeProp*> locProps;
  for (const Row& r : locRows)
  {
    locProps.push_back(AddProp(r.myName, r.myType, r.myPosition, r.mySnapDepth));
    ASSERT_NE(locProps.back(), nullptr) << r.myName;
  }
  MapReviewFinalizer locStep;
  locStep.SetWorld(myWorld);
  ProgressProbe locProgress;
  ASSERT_TRUE(locStep.Finalize("Demo", &locProgress)) << ZavedWorldFixture::Problems() << Errors();

  const std::vector<std::string> locWarnings = Problems(2, 26, 64, 1);
  const auto locHas = [&](const std::string& aText) {
    return std::count(locWarnings.begin(), locWarnings.end(), aText);
  };
  EXPECT_EQ(locWarnings.size(), 3u) << ZavedWorldFixture::Problems() << Errors();
  const std::string locPrefix = "Speed tree model '";
  const std::string locMiddle = "' is positioned too close to other speed tree model '";
  EXPECT_EQ(locHas(locPrefix + "oak_a" + locMiddle + "oak_b'"), 1);
  EXPECT_EQ(locHas(locPrefix + "oak_b" + locMiddle + "oak_a'"), 1);
  EXPECT_EQ(locHas(locPrefix + "birch" + locMiddle + "barn'"), 1);
  for (size_t i = 0; i < locProps.size(); ++i)
  {
    const Row& r = locRows[i];
    SCOPED_TRACE(r.myName);
    const KC_Vector3f p = locProps[i]->GetPosition();
    EXPECT_FLOAT_EQ(p.x, r.myExpected.x);
    EXPECT_NEAR(p.y, r.myExpected.y, 1e-4f);
    EXPECT_FLOAT_EQ(p.z, r.myExpected.z);
    EXPECT_EQ(locProps[i]->GetVelmInstance()->GetMemberValueInt("myWarnedFlag"), r.myWarned);
    EXPECT_EQ(myCapture.CountDebug(std::string("Tree '") + r.myName + "' (x = "), r.myLifted ? 1 : 0);
  }
  EXPECT_EQ(myCapture.CountDebug("Setting tree to hm!"), 2);
  // One step per prop, trees or not, and the last for the wires; the 32
  // starting drop zones are no props.
  ASSERT_FALSE(locProgress.myRanges.empty());
  EXPECT_EQ(locProgress.myRanges[0], 8);
  EXPECT_EQ(locProgress.mySteps, 8);
  EXPECT_EQ(locProgress.myTexts.front(), "Reviewing tree positions on map...");
}

TEST_F(MapReviewTest, OnlyTheBrokenWiresAreReported)
{
  VelmType* locMisc = myWorld->GetMapData()->FindMember("myInstanceData.myMiscInstances");
  VelmType* locA = myWorld->GetVelmTypeManager().AddScriptClassMember(locMisc, "ZavedPropInstance", "A");
  VelmType* locB = myWorld->GetVelmTypeManager().AddScriptClassMember(locMisc, "ZavedPropInstance", "B");
  ASSERT_NE(locA, nullptr);
  ASSERT_NE(locB, nullptr);
  for (int w = 0; w < 2; ++w)
  {
    ASSERT_TRUE(myWorld->StartWire());
    ASSERT_TRUE(myWorld->AddPointToCurrentWire(locA, "bone1"));
    ASSERT_TRUE(myWorld->AddPointToCurrentWire(locB, "bone2"));
    ASSERT_TRUE(myWorld->CommitCurrentWire());
  }
  MapReviewFinalizer locStep;
  locStep.SetWorld(myWorld);
  ProgressProbe locProgress;
  ASSERT_TRUE(locStep.Finalize("Demo", &locProgress));
  EXPECT_TRUE(Problems(2, 26, 65, 15).empty()) << ZavedWorldFixture::Problems() << Errors();
  EXPECT_EQ(locProgress.myRanges, (std::vector<int>{1, 2}));
  EXPECT_EQ(locProgress.mySteps, 1 + 2);

  // The second wire loses a point: a wire of one point is broken.
  ZavedCable* locBroken = myWorld->GetWires()[1];
  locBroken->RemoveLastPoint();
  const std::string locName = locBroken->GetCable()->GetName();
  ASSERT_TRUE(locStep.Finalize("Demo", nullptr));
  const std::vector<std::string> locWarnings = Problems(2, 26, 65, 15);
  ASSERT_EQ(locWarnings.size(), 1u) << ZavedWorldFixture::Problems() << Errors();
  EXPECT_EQ(locWarnings[0], "Wire instance '" + locName +
                              "' is too long or has been invalidated by hash collision auto correcting code. " +
                              std::string(10, '\t') +
                              "  Please remove the wire from map. The invalid wire is marked in yellow in world.");
}
