#include "roadtool.h"

#include "../roads/road_fixture.h"
#include "road.h"
#include "roadeditor.h"

using namespace roadtest;

namespace
{
  // The road tool with the view's ground replaced by a scripted point (or a
  // miss) and the road prototype of the test's documents.
  class ScriptedRoadTool : public RoadTool
  {
  public:
    explicit ScriptedRoadTool(VelmType* aPrototype) : RoadTool(nullptr, nullptr, nullptr), myPrototype(aPrototype) {}

    bool myHitFlag = true;
    KC_Vector3f myGround{0.0f, 0.0f, 0.0f};

  protected:
    bool FindGroundPoint(const KC_Vector2f&, KC_Vector3f& anOut) override
    {
      anOut = myGround;
      return myHitFlag;
    }
    VelmType* GetRoadPrototype() override { return myPrototype; }

  private:
    VelmType* myPrototype;
  };

  class RoadToolTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myEditor = RoadEditor::CreateForMetadata(myDocs.Metadata({}));
      ASSERT_NE(myEditor, nullptr);
      myTool = new ScriptedRoadTool(myDocs.RoadVelm({{0.0f, 0.0f}}));
    }
    void TearDown() override
    {
      delete myTool;
      RoadEditor::Destroy();
    }

    // One scripted event: 'm' move, 'd' left down, 'u' left up, 'c' double
    // click, 'e' Escape, 's' start a new road, 'f' finish it.
    void Send(char anEvent, float anX, float aZ, bool aHitFlag = true)
    {
      myTool->myGround = KC_Vector3f(anX, 0.0f, aZ);
      myTool->myHitFlag = aHitFlag;
      const KC_Vector2f locView(0.5f, 0.5f);
      switch (anEvent)
      {
        case 'm': myTool->OnMouseMove(locView, false, false, false); break;
        case 'd': EXPECT_TRUE(myTool->OnLeftButtonDown(locView, false, false, false)); break;
        case 'u': EXPECT_TRUE(myTool->OnLeftButtonUp(locView, false, false, false)); break;
        case 'c': myTool->OnMouseDoubleClick(locView, false, false, false); break;
        case 'e': EXPECT_TRUE(myTool->OnKeyDown(RoadTool::KEY_ESCAPE)); break;
        case 's': myTool->StartNewRoad(); break;
        case 'f': myTool->FinishRoad(); break;
      }
    }

    TestMap myMap{0};
    RoadDocuments myDocs;
    RoadEditor* myEditor = nullptr;
    ScriptedRoadTool* myTool = nullptr;
  };
}

// The tool's states through scripted events: each row is one event, the
// state after it, the roads in the system and the current road's waypoints
// (-1 for no current road).
TEST_F(RoadToolTest, StateTable)
{
  struct Row
  {
    char myEvent;
    float myX;
    float myZ;
    bool myHit;
    int myState;
    int myRoads;
    int myWayPoints;
  };
  const Row locRows[] = {
    {'e', 0, 0, true, RoadTool::STATE_IDLE, 0, -1},       // Escape while idle: nothing
    {'c', 0, 0, true, RoadTool::STATE_IDLE, 0, -1},       // double click while idle: nothing
    {'s', 0, 0, true, RoadTool::STATE_STARTED, 1, 1},     // a new road with its trailing waypoint
    {'e', 0, 0, true, RoadTool::STATE_STARTED, 1, 1},     // Escape before the first move: nothing
    {'m', 100, 100, true, RoadTool::STATE_LAYING, 1, 1},  // the trailing waypoint follows
    {'d', 100, 100, true, RoadTool::STATE_BUTTON_HELD, 1, 2},
    {'d', 100, 100, true, RoadTool::STATE_BUTTON_HELD, 1, 2},  // repeated while held: nothing
    {'m', 150, 120, true, RoadTool::STATE_BUTTON_HELD, 1, 2},
    {'u', 150, 120, true, RoadTool::STATE_LAYING, 1, 2},
    {'d', 0, 0, false, RoadTool::STATE_BUTTON_HELD, 1, 2},  // the ray misses the map: no waypoint
    {'u', 0, 0, false, RoadTool::STATE_LAYING, 1, 2},
    {'d', 150, 120, true, RoadTool::STATE_BUTTON_HELD, 1, 3},
    {'u', 150, 120, true, RoadTool::STATE_LAYING, 1, 3},
    {'m', 220, 160, true, RoadTool::STATE_LAYING, 1, 3},
    {'c', 220, 160, true, RoadTool::STATE_STARTED, 2, 1},  // finished with 2 fixed; a fresh road
    {'m', 400, 400, true, RoadTool::STATE_LAYING, 2, 1},
    {'e', 400, 400, true, RoadTool::STATE_STARTED, 2, 1},  // only the trailing one: the road goes
    {'f', 400, 400, true, RoadTool::STATE_IDLE, 1, -1},
  };
  for (const Row& r : locRows)
  {
    Send(r.myEvent, r.myX, r.myZ, r.myHit);
    EXPECT_EQ(myTool->GetState(), r.myState) << r.myEvent << " at " << r.myX;
    EXPECT_EQ(myEditor->GetNumRoads(), r.myRoads) << r.myEvent << " at " << r.myX;
    Road* locRoad = myTool->GetCurrentRoad();
    EXPECT_EQ(locRoad ? (int)locRoad->GetNumWayPoints() : -1, r.myWayPoints) << r.myEvent << " at " << r.myX;
  }
  // The finished road keeps its two fixed waypoints where they were clicked.
  ASSERT_EQ(myEditor->GetNumRoads(), 1);
  Road* locKept = myEditor->GetRoad(0);
  ASSERT_EQ(locKept->GetNumWayPoints(), 2u);
  EXPECT_FLOAT_EQ(locKept->GetWayPointPosition(0).x, 100.0f);
  EXPECT_FLOAT_EQ(locKept->GetWayPointPosition(1).x, 150.0f);
  EXPECT_FALSE(locKept->IsSelected());
  EXPECT_EQ(locKept->GetVelm()->FindMember("myWayPoints")->GetNumMembers(), 2);
}

// Removing the current road elsewhere returns the tool to idle.
TEST_F(RoadToolTest, RemovedRoadReturnsToIdle)
{
  Send('s', 0, 0);
  Send('m', 50, 50);
  Road* locRoad = myTool->GetCurrentRoad();
  ASSERT_NE(locRoad, nullptr);
  EXPECT_TRUE(myTool->Receive(ZE_ROAD_REMOVED, (intptr_t)locRoad));
  EXPECT_EQ(myTool->GetState(), RoadTool::STATE_IDLE);
  EXPECT_EQ(myTool->GetCurrentRoad(), nullptr);
  EXPECT_FALSE(myTool->OnMouseDoubleClick(KC_Vector2f(0.5f, 0.5f), false, false, false));
  EXPECT_EQ(myTool->GetToolId(), 64);
}
