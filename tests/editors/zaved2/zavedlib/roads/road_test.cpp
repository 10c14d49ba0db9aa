#include "road.h"

#include "road_fixture.h"
#include "roadconnector.h"
#include "roadeditor.h"
#include "roadintersection.h"
#include "roadsplinecurve.h"

#include <cmath>

using namespace roadtest;

namespace
{
  class RoadTest : public ::testing::Test
  {
  protected:
    void TearDown() override { RoadEditor::Destroy(); }

    Road* Open(const std::vector<WayPoint>& somePoints, const RoadSettings& aSettings = RoadSettings())
    {
      RoadEditor* locEditor = RoadEditor::CreateForMetadata(myDocs.Metadata({{somePoints, aSettings}}));
      return locEditor && locEditor->GetNumRoads() == 1 ? locEditor->GetRoad(0) : nullptr;
    }

    TestMap myMap{5 * 512};
    RoadDocuments myDocs;
  };

  std::vector<WayPoint> Straight(int aCount)
  {
    std::vector<WayPoint> locPoints;
    for (int i = 0; i < aCount; ++i)
      locPoints.push_back(WayPoint{300.0f, 300.0f + 40.0f * (float)i});
    return locPoints;
  }
}

// Setters keep their limits, in the instance and in the curve.
TEST_F(RoadTest, SettersClampToTheirLimits)
{
  Road* locRoad = Open(Straight(3));
  ASSERT_NE(locRoad, nullptr);
  struct Case
  {
    float myWidth;
    int mySmoothness;
    float myStoredWidth;
    int myStoredSmoothness;
  };
  const Case locCases[] = {
    {1500.0f, 0, 1000.0f, 1},  // too wide; 0 becomes 1
    {-3.0f, -5, 0.0f, 1000},   // negative width 0; negative smoothness 1000
    {12.5f, 4, 12.5f, 4},
  };
  for (const Case& c : locCases)
  {
    locRoad->SetWidth(c.myWidth);
    locRoad->SetSmoothness(c.mySmoothness);
    locRoad->SetSegmentation(c.mySmoothness);
    EXPECT_EQ(locRoad->GetWidth(), c.myStoredWidth);
    EXPECT_EQ(locRoad->GetVelm()->GetMemberValueFloat("myWidth"), c.myStoredWidth);
    EXPECT_EQ(locRoad->GetSmoothness(), c.myStoredSmoothness);
    EXPECT_EQ(locRoad->GetVelm()->GetMemberValueInt("mySmoothness"), c.myStoredSmoothness);
    EXPECT_EQ(locRoad->GetSegmentation(), c.myStoredSmoothness);
    EXPECT_EQ(locRoad->GetCurve()->GetNrOfSamples(), 3 * c.myStoredSmoothness);
  }
}

// The plain members are written as given; the file members read "" for
// "<empty>" and write "<empty>" for "".
TEST_F(RoadTest, PlainAndFileMembersAreWrittenAsGiven)
{
  Road* locRoad = Open(Straight(3));
  ASSERT_NE(locRoad, nullptr);
  locRoad->SetDisplayName("Old road");
  locRoad->SetMaterialId("gravel");
  locRoad->SetGroundDetailTextureId(5);
  locRoad->SetGroundDetailTextureIntensity(0.25f);
  EXPECT_STREQ(locRoad->GetName(), "Old road");
  EXPECT_EQ(std::string(locRoad->GetMaterialId()), "gravel");
  EXPECT_EQ(locRoad->GetGroundDetailTextureId(), 5);
  EXPECT_EQ(locRoad->GetVelm()->GetMemberValueInt("myGroundDetailTextureID"), 5);
  EXPECT_FLOAT_EQ(locRoad->GetGroundDetailTextureIntensity(), 0.25f);
  for (const char* locMember : {"myTextureFile", "myVariationFile", "mySpecMapFile", "myNormalMapFile",
                                "myGlobalOpacityMask", "myGlobalBrightnessMask"})
  {
    SCOPED_TRACE(locMember);
    locRoad->SetFile(locMember, "tex/a.dds");
    EXPECT_EQ(std::string(locRoad->GetFile(locMember)), "tex/a.dds");
    locRoad->SetFile(locMember, "");
    EXPECT_EQ(std::string(locRoad->GetFile(locMember)), "");
    EXPECT_STREQ(locRoad->GetVelm()->GetMemberValue(locMember), "<empty>");
  }
  // Without readable images the aspects stay 1 and no mask is held.
  EXPECT_EQ(locRoad->GetTextureAspect(), 1.0f);
  EXPECT_EQ(locRoad->GetBrightnessMask(), nullptr);
}

// Waypoint editing: removal keeps at least two, splitting the hovered
// middle waypoint leaves two 20 apart around it, insertion keeps order.
TEST_F(RoadTest, WayPointEditing)
{
  Road* locRoad = Open(Straight(2));
  ASSERT_NE(locRoad, nullptr);
  locRoad->RemoveWayPoint(0);
  EXPECT_EQ(locRoad->GetNumWayPoints(), 2u);
  ASSERT_TRUE(locRoad->InsertWayPoint(0, KC_Vector3f(300.0f, 0.0f, 320.0f)));
  ASSERT_EQ(locRoad->GetNumWayPoints(), 3u);
  const float locZ[3] = {300.0f, 320.0f, 340.0f};
  for (int i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(locRoad->GetWayPointPosition(i).z, locZ[i]) << i;
  locRoad->SetHoveredWayPoint(1);
  EXPECT_EQ(locRoad->SplitHoveredWayPoint(), 1);
  ASSERT_EQ(locRoad->GetNumWayPoints(), 4u);
  const float locSplit[4] = {300.0f, 310.0f, 330.0f, 340.0f};
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(locRoad->GetWayPointPosition(i).z, locSplit[i], 1e-3f) << i;
  EXPECT_EQ(locRoad->GetVelm()->FindMember("myWayPoints")->GetNumMembers(), 4);
  // Selecting the hovered waypoint, then removing it.
  locRoad->SetHoveredWayPoint(2);
  locRoad->SetSelected(true);
  EXPECT_EQ(locRoad->GetSelectedWayPoint(), 2);
  locRoad->SetSelectedWayPointOpacity(0.5f);
  EXPECT_FLOAT_EQ(locRoad->GetSelectedWayPointOpacity(), 0.5f);
  EXPECT_TRUE(locRoad->RemoveSelectedWayPoint());
  EXPECT_EQ(locRoad->GetNumWayPoints(), 3u);
  EXPECT_EQ(locRoad->GetSelectedWayPoint(), -1);
}

// A locked road ignores dragging, raising and removal, and selecting it
// selects no waypoint.
TEST_F(RoadTest, LockedRoadIgnoresEdits)
{
  RoadSettings locSettings;
  locSettings.myLocked = "IsLocked";
  Road* locRoad = Open(Straight(4), locSettings);
  ASSERT_NE(locRoad, nullptr);
  ASSERT_TRUE(locRoad->IsLocked());
  EXPECT_FALSE(locRoad->GetCurve()->myDrawControlPointsFlag);
  locRoad->SetHoveredWayPoint(1);
  locRoad->SetSelected(true);
  EXPECT_EQ(locRoad->GetSelectedWayPoint(), -1);
  locRoad->DragSelectedWayPoint(KC_Vector3f(50.0f, 0.0f, 0.0f));
  locRoad->RaiseHeight(3.0f);
  EXPECT_FALSE(locRoad->RemoveSelectedWayPoint());
  EXPECT_EQ(locRoad->GetNumWayPoints(), 4u);
  EXPECT_FLOAT_EQ(locRoad->GetWayPointPosition(1).x, 300.0f);
  EXPECT_EQ(locRoad->GetHeightModifier(), 0.0f);
}

// Moving the last waypoint into a free connector's mouth attaches the end;
// its selected waypoint's values stay the waypoint's own, not a handle's.
TEST_F(RoadTest, MovingAnEndIntoAConnectorAttachesIt)
{
  std::vector<WayPoint> locPoints = Straight(3);
  locPoints[0].myOpacity = 0.75f;
  Road* locRoad = Open(locPoints);
  ASSERT_NE(locRoad, nullptr);
  RoadEditor* locEditor = RoadEditor::GetInstance();
  RoadIntersection* locIntersection =
    new RoadIntersection(myDocs.Intersection(0.0f, 0.0f), KC_Vector3f(300.0f, 5.0f, 420.0f));
  // A mouth facing the road's end: L to the road's left looking at it.
  const RoadIntersectionBone locBones[] = {{"root", {300.0f, 5.0f, 420.0f}},
                                           {"L1", {290.0f, 5.0f, 400.0f}},
                                           {"R1", {310.0f, 5.0f, 400.0f}}};
  ASSERT_EQ(locIntersection->BuildConnectors(locBones, 3), 0);
  locEditor->AddIntersection(locIntersection);
  RoadConnector* locConnector = locIntersection->GetConnector(0);
  locRoad->MoveWayPoint(2, KC_Vector3f(300.0f, 0.0f, 395.0f));
  EXPECT_EQ(locRoad->GetCurve()->GetConnector(false), locConnector);
  EXPECT_TRUE(locConnector->IsInUse());
  EXPECT_EQ(locRoad->GetNumWayPoints(), 3u);
  // Moving it away again lets the connector go.
  locRoad->MoveWayPoint(2, KC_Vector3f(300.0f, 0.0f, 300.0f + 80.0f));
  EXPECT_EQ(locRoad->GetCurve()->GetConnector(false), nullptr);
  EXPECT_FALSE(locConnector->IsInUse());
  locRoad->SetHoveredWayPoint(0);
  locRoad->SetSelected(true);
  EXPECT_FLOAT_EQ(locRoad->GetSelectedWayPointOpacity(), 0.75f);
}
