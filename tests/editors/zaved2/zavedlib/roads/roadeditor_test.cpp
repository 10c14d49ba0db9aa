#include "roadeditor.h"

#include "kc_imagefactory.h"
#include "mapeditor.h"
#include "road.h"
#include "road_fixture.h"
#include "roadconnector.h"
#include "roadintersection.h"
#include "roadsplinecurve.h"
#include "zavedmap.h"
#include "zavedproblemhandler.h"

#include <cmath>
#include <filesystem>

using namespace roadtest;

namespace
{
  class RoadEditorTest : public ::testing::Test
  {
  protected:
    void SetUp() override { ASSERT_TRUE(ZavedProblemHandler::Create()); }
    void TearDown() override
    {
      RoadEditor::Destroy();
      ZavedProblemHandler::Destroy();
    }

    int Warnings(int aReason)
    {
      int locCount = 0;
      for (ZavedProblem* locProblem : ZavedProblemHandler::GetInstance()->GetProblems(0))
        locCount += locProblem->myReason == aReason ? 1 : 0;
      return locCount;
    }

    RoadDocuments myDocs;
  };

  std::vector<WayPoint> Line(float anX0, float aZ0, float anX1, float aZ1, int aCount)
  {
    std::vector<WayPoint> locPoints;
    for (int i = 0; i < aCount; ++i)
    {
      const float t = (float)i / (float)(aCount - 1);
      locPoints.push_back(WayPoint{anX0 + (anX1 - anX0) * t, aZ0 + (aZ1 - aZ0) * t});
    }
    return locPoints;
  }
}

TEST_F(RoadEditorTest, OneEditorAtATime)
{
  TestMap locMap(0);
  RoadEditor* locFirst = RoadEditor::CreateForMetadata(myDocs.Metadata({{Line(100, 100, 200, 100, 3), {}}}));
  ASSERT_NE(locFirst, nullptr);
  EXPECT_EQ(RoadEditor::CreateForMetadata(myDocs.Metadata({})), nullptr);
  EXPECT_EQ(RoadEditor::GetInstance(), locFirst);
  EXPECT_EQ(locFirst->GetNumRoads(), 1);
  RoadEditor::Destroy();
  EXPECT_EQ(RoadEditor::GetInstance(), nullptr);
}

// Markers L1, R1 and L2: one connector and one warning; scale 2 doubles the
// distance of each connector point from the centre.
TEST_F(RoadEditorTest, ConnectorsFromMarkerBones)
{
  const KC_Vector3f locCentre(600.0f, 10.0f, 600.0f);
  const RoadIntersectionBone locBones[] = {{"root", locCentre},
                                           {"L1", {590.0f, 10.0f, 620.0f}},
                                           {"R1", {610.0f, 10.0f, 620.0f}},
                                           {"L2", {620.0f, 10.0f, 590.0f}},
                                           {"Xtra", {0.0f, 0.0f, 0.0f}}};
  for (float locScale : {1.0f, 2.0f})
  {
    RoadIntersection locIntersection(myDocs.Intersection(0.0f, 0.0f, locScale), locCentre);
    EXPECT_EQ(locIntersection.BuildConnectors(locBones, 5), 1);
    ASSERT_EQ(locIntersection.GetNumConnectors(), 1);
    const KC_Vector3f locL = locIntersection.GetConnector(0)->GetLeft() - locCentre;
    const KC_Vector3f locR = locIntersection.GetConnector(0)->GetRight() - locCentre;
    EXPECT_FLOAT_EQ(locL.Length(), std::sqrt(500.0f) * locScale);
    EXPECT_FLOAT_EQ(locR.Length(), std::sqrt(500.0f) * locScale);
    EXPECT_FLOAT_EQ(locL.x, -10.0f * locScale);
  }
  EXPECT_EQ(Warnings(69), 2);
  RoadIntersection locTiny(myDocs.Intersection(0.0f, 0.0f, 0.0f), locCentre);
  EXPECT_FLOAT_EQ(locTiny.GetScale(), 0.1f);
}

// The connector search: none without intersections, the nearest on the
// inner side within the mouth's width, the first of two equal ones, and a
// connector in use only for the road end holding it.
TEST_F(RoadEditorTest, FindConnectorNear)
{
  TestMap locMap(0);
  RoadEditor* locEditor = RoadEditor::CreateForMetadata(myDocs.Metadata({}));
  ASSERT_NE(locEditor, nullptr);
  EXPECT_EQ(locEditor->FindConnectorNear(500.0f, 500.0f, nullptr), nullptr);
  RoadIntersection* locIntersection =
    new RoadIntersection(myDocs.Intersection(0.0f, 0.0f), KC_Vector3f(500.0f, 0.0f, 500.0f));
  // Two mouths facing -z and +z, both 10 from (500, 500).
  const RoadIntersectionBone locBones[] = {{"root", {500.0f, 0.0f, 500.0f}},
                                           {"L1", {490.0f, 0.0f, 490.0f}},
                                           {"R1", {510.0f, 0.0f, 490.0f}},
                                           {"L2", {510.0f, 0.0f, 510.0f}},
                                           {"R2", {490.0f, 0.0f, 510.0f}}};
  ASSERT_EQ(locIntersection->BuildConnectors(locBones, 5), 0);
  locEditor->AddIntersection(locIntersection);
  RoadConnector* c1 = locIntersection->GetConnector(0);
  RoadConnector* c2 = locIntersection->GetConnector(1);
  struct Case
  {
    float myX;
    float myZ;
    RoadConnector* myExpected;
  };
  const Case locCases[] = {
    {500.0f, 480.0f, c1},      // outside the first mouth
    {500.0f, 520.0f, c2},      // outside the second
    {500.0f, 500.0f, nullptr}, // the centre is inside both mouths
    {500.0f, 400.0f, nullptr}, // farther than the mouth is wide
  };
  for (const Case& c : locCases)
    EXPECT_EQ(locEditor->FindConnectorNear(c.myX, c.myZ, nullptr), c.myExpected) << c.myX << " " << c.myZ;
  c1->SetInUse(true);
  EXPECT_EQ(locEditor->FindConnectorNear(500.0f, 480.0f, nullptr), nullptr);
  EXPECT_EQ(locEditor->FindConnectorNear(500.0f, 480.0f, c1), c1);
}

// The ground affect beside a numpy cosine falloff.
TEST_F(RoadEditorTest, GroundAffectIsACosineFalloff)
{
  std::vector<uint16_t> locHeights(513 * 513);
  for (int i = 0; i < 513 * 513; ++i)
    locHeights[i] = (uint16_t)(1000 + 37 * (i % 513));
  RoadIntersection locIntersection(myDocs.Intersection(12.0f, 40.0f, 1.5f), KC_Vector3f(31.0f, 20.0f, 800.0f));
  locIntersection.ApplyGroundAffect(locHeights.data());
  std::ofstream(myDocs.Dir().File("after.raw"), std::ios::binary)
    .write((const char*)locHeights.data(), (std::streamsize)(locHeights.size() * 2));
  const std::string locOut = RunPython(myDocs.Dir(), R"(import numpy as np
before = (1000 + 37 * (np.arange(513 * 513) % 513)).reshape(513, 513).astype(np.int64)
after = np.fromfile('after.raw', dtype='<u2').reshape(513, 513).astype(np.int64)
ro = int(np.floor(40 * 1.5 / 3 + 0.5)); ri = int(np.floor(12 * 1.5 / 3 + 0.5))
cx, cz = int(31 / 3 + 0.5), int(800 / 3 + 0.5)
target = int(max(0.0, (20 - 0.1) * 512))
expected = before.copy()
zz, xx = np.mgrid[0:513, 0:513]
box = (abs(xx - cx) <= ro) & (abs(zz - cz) <= ro)
d = np.hypot(cx - xx, cz - zz)
t = np.where(d <= ri, 1.0, np.where(d > ro, 0.0, 1 - (d - ri) / (ro - ri)))
e = (1 - np.cos(t * np.pi)) / 2
blend = np.trunc(before * (1 - e)) + np.trunc(target * e)
expected[box] = blend[box]
print(int((np.abs(expected - after) > 1).sum()), int((after == target).sum()) > 20)
)");
  EXPECT_EQ(locOut, "0 True\n");
}

// Re-making an intersection's connectors (it moved) detaches every road
// from the old ones, a locked road too, so that no road keeps a pointer to
// a deleted connector.
TEST_F(RoadEditorTest, NewConnectorsDetachEveryRoad)
{
  TestMap locMap(0);
  RoadSettings locLocked;
  locLocked.myLocked = "IsLocked";
  RoadEditor* locEditor = RoadEditor::CreateForMetadata(
    myDocs.Metadata({{Line(500, 480, 500, 400, 3), {}}, {Line(500, 520, 500, 600, 3), locLocked}}));
  ASSERT_NE(locEditor, nullptr);
  RoadIntersection* locIntersection =
    new RoadIntersection(myDocs.Intersection(0.0f, 0.0f), KC_Vector3f(500.0f, 0.0f, 500.0f));
  const RoadIntersectionBone locBones[] = {{"root", {500.0f, 0.0f, 500.0f}},
                                           {"L1", {490.0f, 0.0f, 490.0f}},
                                           {"R1", {510.0f, 0.0f, 490.0f}},
                                           {"L2", {510.0f, 0.0f, 510.0f}},
                                           {"R2", {490.0f, 0.0f, 510.0f}}};
  ASSERT_EQ(locIntersection->BuildConnectors(locBones, 5), 0);
  locEditor->AddIntersection(locIntersection);
  locEditor->UpdateRoadConnections(false);
  Road* locOpen = locEditor->GetRoad(0);
  Road* locClosed = locEditor->GetRoad(1);
  ASSERT_EQ(locOpen->GetCurve()->GetConnector(true), locIntersection->GetConnector(0));
  // The locked road was attached before it was locked.
  locClosed->GetCurve()->SetConnector(true, locIntersection->GetConnector(1));
  ASSERT_NE(locClosed->GetCurve()->GetConnector(true), nullptr);
  ASSERT_EQ(locIntersection->BuildConnectors(locBones, 5), 0);
  EXPECT_EQ(locClosed->GetCurve()->GetConnector(true), nullptr);
  EXPECT_EQ(locOpen->GetCurve()->GetConnector(true), nullptr);
  locEditor->UpdateRoadConnections(false);
  EXPECT_EQ(locOpen->GetCurve()->GetConnector(true), locIntersection->GetConnector(0));
  // Removing the only intersection leaves the roads unattached.
  locEditor->RemoveIntersection(locIntersection);
  EXPECT_EQ(locOpen->GetCurve()->GetConnector(true), nullptr);
  EXPECT_EQ(locOpen->GetCurve()->GetNrOfControlPoints(), 3);
}

// Every rebuild sets an unlocked intersection 0.01 above the ground without
// the deformation, its connectors lifted with it; a locked one stays, and
// the ground pressed flat under it does not pull it down.
TEST_F(RoadEditorTest, IntersectionsSitOnTheUndeformedGround)
{
  TestMap locMap(1000);
  const float locLifted = 1000.0f / 512.0f + RoadIntersection::GROUND_LIFT;
  RoadEditor* locEditor = RoadEditor::CreateForMetadata(myDocs.Metadata({}));
  ASSERT_NE(locEditor, nullptr);
  RoadIntersection* locFree = new RoadIntersection(myDocs.Intersection(12.0f, 40.0f), KC_Vector3f(500, 7, 500));
  const RoadIntersectionBone locBones[] = {
    {"root", {500.0f, 7.0f, 500.0f}}, {"L1", {490.0f, 9.0f, 490.0f}}, {"R1", {510.0f, 9.0f, 490.0f}}};
  ASSERT_EQ(locFree->BuildConnectors(locBones, 3), 0);
  VelmType* locLockedVelm = myDocs.Intersection(12.0f, 40.0f);
  locLockedVelm->FindMember("myIsLockedFlag")->Assign("TRUE");
  RoadIntersection* locLocked = new RoadIntersection(locLockedVelm, KC_Vector3f(900, 7, 900));
  locEditor->AddIntersection(locFree);
  locEditor->AddIntersection(locLocked);
  struct Step
  {
    const char* myName;
    bool myDeformFlag;
  } const locSteps[] = {{"plain rebuild", false}, {"deformed", true}, {"deformed again", true}};
  for (const Step& c : locSteps)
  {
    if (c.myDeformFlag)
      locEditor->EnableGroundDeformation();
    locEditor->Rebuild(nullptr, nullptr, false);
    EXPECT_FLOAT_EQ(locFree->GetPosition().y, locLifted) << c.myName;
    EXPECT_FLOAT_EQ(locFree->GetConnector(0)->GetLeft().y, locLifted + 2.0f) << c.myName;
    EXPECT_FLOAT_EQ(locLocked->GetPosition().y, 7.0f) << c.myName;
    EXPECT_FALSE(locFree->SnapToGround(true)) << c.myName;
  }
  // The centre sample was pressed to trunc((y - 0.1) x 512).
  EXPECT_EQ(locMap.Heights()[167 * 513 + 167], (uint16_t)((locLifted - 0.1f) * 512.0f));
}

namespace
{
  const char* const locMapTypes = R"(CLASS Color
{
	NUMBER myR 0
	NUMBER myG 0
	NUMBER myB 0
}

CLASS ZavedLight
{
	DECIMAL myDirection 30
	DECIMAL myElevation 45
	Color myColor
	TEXT myOverbrightFactor
}

CLASS Environment
{
	ZavedLight myDirectionalLight
	DECIMAL myWaterLevel 0
}

CLASS MapData
{
	Environment myEnvironment
	FILE myHeightMapFile
}
)";

  // The editor's own map and map editor over a sloped grid.
  class RoadSaveTest : public RoadEditorTest
  {
  protected:
    void SetUp() override
    {
      RoadEditorTest::SetUp();
      if (!KC_ImageFactory::GetInstance())
        KC_ImageFactory::Create();
      std::ofstream(myDocs.Dir().File("map.velmtype")) << locMapTypes;
      std::ofstream(myDocs.Dir().File("mapdata.velm")) << "INCLUDE map.velmtype\n\nMapData myMapData\n{\n}\n";
      std::filesystem::create_directories(myDocs.Dir().File("maps/testmap"));
      const std::filesystem::path locOld = std::filesystem::current_path();
      std::filesystem::current_path(myDocs.Dir().Path());
      ASSERT_TRUE(VelmCompiler::Compile(mySpace, "mapdata.velm", &myTypes, nullptr));
      std::filesystem::current_path(locOld);
      myMap = ZavedMap::Create(mySpace.FindInstance("myMapData", true), nullptr);
      ASSERT_NE(myMap, nullptr);
      for (int i = 0; i < 513 * 513; ++i)
        myMap->GetHeightMapForEditing()[i] = (uint16_t)(3000 + 20 * (i % 513) + 11 * (i / 513));
      myEditor = MapEditor::Create(mySpace.FindInstance("myMapData", true), myMap, myDocs.Dir().File("maps").c_str());
      ASSERT_NE(myEditor, nullptr);
    }
    void TearDown() override
    {
      RoadEditor::Destroy();
      delete myEditor;
      delete myMap;
      RoadEditorTest::TearDown();
    }

    std::string Save()
    {
      EXPECT_TRUE(myEditor->SaveHeightmap("testmap"));
      return ZavReadFile(myDocs.Dir().File("maps/testmap/HeightMap.raw"));
    }

    std::vector<uint16_t> Heights() const
    {
      return std::vector<uint16_t>(myMap->GetHeightMap(), myMap->GetHeightMap() + 513 * 513);
    }

    VelmNameSpace mySpace;
    VelmTypeManager myTypes;
    ZavedMap* myMap = nullptr;
    MapEditor* myEditor = nullptr;
  };
}

// With the ground deformed, "HeightMap.raw" is byte for byte the undeformed
// grid and the deformation is back after the save; with it off it stays off.
TEST_F(RoadSaveTest, SavesTheUndeformedHeightsAndKeepsTheDeformation)
{
  const std::string locUndeformed = Save();
  ASSERT_EQ(locUndeformed.size(), 526338u);
  RoadEditor* locEditor = RoadEditor::CreateForMetadata(
    myDocs.Metadata({{Line(300, 300, 700, 500, 4), {}}, {Line(900, 200, 800, 900, 5), {}}}));
  ASSERT_NE(locEditor, nullptr);
  EXPECT_EQ(Save(), locUndeformed);
  EXPECT_FALSE(locEditor->IsGroundDeformed());
  locEditor->EnableGroundDeformation();
  const std::vector<uint16_t> locDeformed = Heights();
  int locChanged = 0;
  for (int i = 0; i < 513 * 513; ++i)
    locChanged += locDeformed[i] != (uint16_t)(3000 + 20 * (i % 513) + 11 * (i / 513)) ? 1 : 0;
  EXPECT_GT(locChanged, 500);
  EXPECT_EQ(Save(), locUndeformed);
  EXPECT_TRUE(locEditor->IsGroundDeformed());
  EXPECT_EQ(Heights(), locDeformed);
}

// Under the deformation, another edit of the heights (a brush stroke, its
// undo) is kept through the next rebuild and written by the next save.
TEST_F(RoadSaveTest, OtherHeightChangesSurviveTheDeformation)
{
  RoadEditor* locEditor = RoadEditor::CreateForMetadata(myDocs.Metadata({{Line(300, 300, 700, 500, 4), {}}}));
  ASSERT_NE(locEditor, nullptr);
  locEditor->EnableGroundDeformation();
  // A stroke far from the road and one across it.
  const int locFar = 400 * 513 + 50;
  const int locUnder = 133 * 513 + 167;  // (501, 399) lies under the road
  myMap->GetHeightMapForEditing()[locFar] = 7;
  myMap->GetHeightMapForEditing()[locUnder] = 9;
  locEditor->RebuildRoad(locEditor->GetRoad(0));
  EXPECT_EQ(myMap->GetHeightMap()[locFar], 7);
  EXPECT_NE(myMap->GetHeightMap()[locUnder], 9);  // pressed by the road again
  Save();
  locEditor->DisableGroundDeformation();
  EXPECT_EQ(myMap->GetHeightMap()[locFar], 7);
  EXPECT_EQ(myMap->GetHeightMap()[locUnder], 9);
}

// Dragging a waypoint under the deformation remakes only what the road
// covered and covers: the heights equal those of a rebuild of everything,
// for roads apart and for a road that crosses another.
TEST_F(RoadEditorTest, DragUnderDeformationEqualsAFullRebuild)
{
  TestMap locMap(6000, 9);
  RoadEditor* locEditor = RoadEditor::CreateForMetadata(myDocs.Metadata({{Line(200, 200, 500, 260, 6), {}},
                                                                         {Line(330, 120, 380, 400, 5), {}},
                                                                         {Line(900, 900, 1200, 1000, 4), {}}}));
  ASSERT_NE(locEditor, nullptr);
  locEditor->EnableGroundDeformation();
  struct Drag
  {
    int myRoad;
    int myWayPoint;
    float myDX;
    float myDZ;
  };
  const Drag locDrags[] = {
    {2, 1, 4.0f, -3.0f},   // a road on its own
    {0, 2, 0.0f, 25.0f},   // across the other road's blend
    {1, 0, -30.0f, 0.0f},  // the crossing road's end
  };
  for (const Drag& d : locDrags)
  {
    Road* locRoad = locEditor->GetRoad(d.myRoad);
    locRoad->SetHoveredWayPoint(d.myWayPoint);
    locRoad->SetSelected(true);
    locRoad->DragSelectedWayPoint(KC_Vector3f(d.myDX, 0.0f, d.myDZ));
    const std::vector<uint16_t> locDragged(locMap.Heights(), locMap.Heights() + 513 * 513);
    locEditor->Rebuild(nullptr, nullptr, false);
    const std::vector<uint16_t> locFull(locMap.Heights(), locMap.Heights() + 513 * 513);
    int locDifferent = 0;
    for (int i = 0; i < 513 * 513; ++i)
      locDifferent += locDragged[i] != locFull[i] ? 1 : 0;
    EXPECT_EQ(locDifferent, 0) << "road " << d.myRoad;
  }
}
