#include "roadpick.h"

#include "road.h"
#include "road_fixture.h"
#include "roadeditor.h"
#include "roadsplinecurve.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <vector>

using namespace roadtest;

namespace
{
  struct SegmentCase
  {
    const char* myName;
    KC_Vector3f a0, a1, b0, b1;
    float myDistance;
  };

  // Skew, crossing, parallel, collinear apart, end against end, degenerate.
  const SegmentCase locSegmentCases[] = {
    {"skew lines", {0, 0, 0}, {10, 0, 0}, {5, 3, -5}, {5, 3, 5}, 3.0f},
    {"crossing", {0, 0, 0}, {10, 0, 0}, {5, -5, 0}, {5, 5, 0}, 0.0f},
    {"parallel", {0, 0, 0}, {10, 0, 0}, {2, 0, 4}, {8, 0, 4}, 4.0f},
    {"collinear apart", {0, 0, 0}, {10, 0, 0}, {13, 0, 0}, {20, 0, 0}, 3.0f},
    {"beyond an end", {0, 0, 0}, {10, 0, 0}, {13, 4, -5}, {13, 4, 5}, 5.0f},
    {"point to segment", {5, 6, 0}, {5, 6, 0}, {0, 0, 0}, {10, 0, 0}, 6.0f},
    {"point to point", {1, 2, 2}, {1, 2, 2}, {0, 0, 0}, {0, 0, 0}, 3.0f},
  };

  class RoadPickTest : public ::testing::Test
  {
  protected:
    void SetUp() override { ASSERT_TRUE(ZavedProblemHandler::Create()); }
    void TearDown() override
    {
      RoadEditor::Destroy();
      RoadSplineCurve::SetIconQueue(nullptr);
      ZavedProblemHandler::Destroy();
    }

    // One straight road of width 10 along x at z = 100, waypoints every 50.
    RoadEditor* MakeEditor()
    {
      std::vector<WayPoint> locPoints = {{100, 100}, {150, 100}, {200, 100}};
      return RoadEditor::CreateForMetadata(myDocs.Metadata({{locPoints, {}}}));
    }

    // A vertical ray down through (x, z).
    RoadPickHitList PickDown(RoadEditor* anEditor, float anX, float aZ)
    {
      RoadPickHitList locHits(4, 4, false);
      anEditor->PickObjects(KC_Vector3f(anX, 500.0f, aZ), KC_Vector3f(anX, 0.0f, aZ), locHits);
      return locHits;
    }

    RoadDocuments myDocs;
  };

  std::vector<KC_Vector3f> locQueuedIcons;

  bool locRecordIcon(const char*, const KC_Vector3f& aPosition, uint32_t, float)
  {
    locQueuedIcons.push_back(aPosition);
    return true;
  }
}

TEST(RoadPickGeometry, SegmentDistances)
{
  for (const SegmentCase& c : locSegmentCases)
  {
    EXPECT_NEAR(RoadSegmentDistance(c.a0, c.a1, c.b0, c.b1), c.myDistance, 1e-5f) << c.myName;
    EXPECT_NEAR(RoadSegmentDistance(c.b1, c.b0, c.a1, c.a0), c.myDistance, 1e-5f) << c.myName << " (swapped)";
  }
  EXPECT_EQ(RoadPolylineDistance({0, 0, 0}, {1, 0, 0}, nullptr, 0), 999999.0f);
}

TEST(RoadPickGeometry, SegmentAgainstTriangles)
{
  const KC_Vector3f locQuad[] = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {10, 0, 10}};
  const uint16_t locIndices[] = {0, 1, 3, 0, 3, 2};
  const uint16_t locBadIndices[] = {0, 1, 7};
  struct
  {
    KC_Vector3f myStart, myEnd;
    bool myHit;
  } locCases[] = {
    {{5, 5, 5}, {5, -5, 5}, true},     // down through the middle
    {{2, -5, 8}, {2, 5, 8}, true},     // up through the back face
    {{5, 5, 5}, {5, 1, 5}, false},     // stops short
    {{15, 5, 5}, {15, -5, 5}, false},  // beside it
    {{0, 5, 0}, {0, -5, 0}, true},     // through a corner
  };
  for (const auto& c : locCases)
    EXPECT_EQ(RoadSegmentHitsTriangles(c.myStart, c.myEnd, locQuad, 4, locIndices, 6), c.myHit)
      << c.myStart.x << "," << c.myStart.z;
  EXPECT_FALSE(RoadSegmentHitsTriangles({5, 5, 5}, {5, -5, 5}, locQuad, 4, locBadIndices, 3));
  EXPECT_FALSE(RoadSegmentHitsTriangles({5, 5, 5}, {5, -5, 5}, locQuad, 4, nullptr, 6));
}

// The strip is hit across its whole width and missed beside it; without a
// mesh the centre line counts within 5; hidden roads are not picked.
TEST_F(RoadPickTest, PicksTheRoadByItsStripOrCentreLine)
{
  TestMap locMap(0);
  RoadEditor* locEditor = MakeEditor();
  ASSERT_NE(locEditor, nullptr);
  Road* locRoad = locEditor->GetRoad(0);
  struct
  {
    float myZ;
    bool myMeshHit;
    bool myLineHit;
  } locCases[] = {{100.0f, true, true}, {104.0f, true, true}, {106.0f, false, false}, {130.0f, false, false}};
  for (const auto& c : locCases)
  {
    RoadPickHitList locHits = PickDown(locEditor, 125.0f, c.myZ);
    ASSERT_EQ(locHits.Count(), c.myMeshHit ? 1 : 0) << "strip, z " << c.myZ;
    if (c.myMeshHit)
    {
      EXPECT_EQ(locHits[0].myObject, locRoad);
      EXPECT_EQ(locHits[0].myKind, (int)OBJECT_ROAD);
      EXPECT_NEAR(locHits[0].myDistance, c.myZ - 100.0f, 0.05f);
    }
  }
  locRoad->SetFlag("myGenerateMeshFlag", false);
  for (const auto& c : locCases)
    EXPECT_EQ(PickDown(locEditor, 125.0f, c.myZ).Count(), c.myLineHit ? 1 : 0) << "line, z " << c.myZ;
  locEditor->SetShowRoads(false);
  EXPECT_EQ(PickDown(locEditor, 125.0f, 100.0f).Count(), 0);
}

// A ray within 5 of a waypoint hovers it (the nearest wins) and picks the
// road even off its mesh; a ray elsewhere clears the hover.
TEST_F(RoadPickTest, RayNearAWayPointHoversIt)
{
  TestMap locMap(0);
  RoadEditor* locEditor = MakeEditor();
  ASSERT_NE(locEditor, nullptr);
  Road* locRoad = locEditor->GetRoad(0);
  struct
  {
    float myX, myZ;
    int myHovered;
    int myHits;
  } locCases[] = {
    {150.0f, 100.0f, 1, 1}, {152.0f, 100.0f, 1, 1}, {199.0f, 96.0f, 2, 1}, {175.0f, 100.0f, -1, 1}, {150.0f, 108.0f, -1, 0},
    {100.0f, 108.0f, -1, 0}, {203.0f, 103.0f, 2, 1},
  };
  for (const auto& c : locCases)
  {
    EXPECT_EQ(PickDown(locEditor, c.myX, c.myZ).Count(), c.myHits) << c.myX << "," << c.myZ;
    EXPECT_EQ(locRoad->GetHoveredWayPoint(), c.myHovered) << c.myX << "," << c.myZ;
    EXPECT_EQ(locRoad->GetCurve()->GetHoveredWayPoint(), c.myHovered);
  }
}

// Drawing queues one icon per waypoint, at the waypoints, and nothing while
// roads are hidden.
TEST_F(RoadPickTest, DrawQueuesTheWayPointIcons)
{
  TestMap locMap(0);
  RoadEditor* locEditor = MakeEditor();
  ASSERT_NE(locEditor, nullptr);
  RoadSplineCurve::SetIconQueue(locRecordIcon);
  locQueuedIcons.clear();
  locEditor->DrawRoads();
  ASSERT_EQ(locQueuedIcons.size(), 3u);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_FLOAT_EQ(locQueuedIcons[i].x, 100.0f + 50.0f * i);
    EXPECT_FLOAT_EQ(locQueuedIcons[i].z, 100.0f);
  }
  locEditor->SetShowRoads(false);
  locQueuedIcons.clear();
  locEditor->DrawRoads();
  EXPECT_TRUE(locQueuedIcons.empty());
}

// Hovering fades the overlay in by the distance to the ray: the line by its
// strip (full where the ray meets it) or its centre line, the waypoints by
// their own distance; the selected road and hidden roads keep their colours.
TEST_F(RoadPickTest, HoverFadesTheOverlayByTheRayDistance)
{
  TestMap locMap(0);
  RoadEditor* locEditor = MakeEditor();
  ASSERT_NE(locEditor, nullptr);
  Road* locRoad = locEditor->GetRoad(0);
  RoadSplineCurve* locCurve = locRoad->GetCurve();
  struct
  {
    float myOffset;
    bool myMeshFlag;
    uint32_t myLineAlpha;
    uint32_t myPointAlpha;
  } locCases[] = {
    {0.5f, true, 255, 229}, {2.5f, true, 255, 127}, {4.5f, true, 255, 25}, {5.5f, true, 0, 0},
    {0.5f, false, 229, 229}, {2.5f, false, 127, 127}, {7.0f, false, 0, 0},
  };
  const KC_Vector3f locDown(0.0f, -1.0f, 0.0f);
  for (const auto& c : locCases)
  {
    locRoad->SetFlag("myGenerateMeshFlag", c.myMeshFlag);
    locEditor->PickRoads(KC_Vector3f(150.0f, 500.0f, 100.0f + c.myOffset), locDown);
    EXPECT_EQ(locCurve->myColour >> 24, c.myLineAlpha) << c.myOffset << " mesh " << c.myMeshFlag;
    EXPECT_EQ(locCurve->GetWayPoint(1).myColour >> 24, c.myPointAlpha) << c.myOffset << " mesh " << c.myMeshFlag;
    EXPECT_EQ(locCurve->GetWayPoint(0).myColour >> 24, 0u);
    EXPECT_EQ(locCurve->myColour & 0x00FFFFFFu, 0x000000FFu);
  }
  locEditor->SetShowRoads(false);
  locEditor->PickRoads(KC_Vector3f(150.0f, 500.0f, 100.0f), locDown);
  EXPECT_EQ(locCurve->myColour >> 24, 0u);
  locEditor->SetShowRoads(true);
  locRoad->SetSelected(true);
  const uint32_t locSelected = locCurve->myColour;
  locEditor->PickRoads(KC_Vector3f(150.0f, 500.0f, 107.0f), locDown);
  EXPECT_EQ(locCurve->myColour, locSelected);
}
