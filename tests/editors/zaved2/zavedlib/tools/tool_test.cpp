// The camera navigation every mouse tool inherits, driven through the editor
// facade with scripted view events on a headless new map: the wheel's height
// steps and orbit zoom, the orbit pivot of a selection, the clamped move
// speed, Ctrl switching a drag between moving and turning, and the ground
// point under the pointer.
#include "tool.h"

#include "instance.h"
#include "instancecollection.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zavedfacade.h"
#include "zavedrender.h"
#include "zavedworld.h"
#include "../world/zavedworld_fixture.h"
#include "../core/zaved_missionfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
  // A tool with nothing but the base's camera handling.
  class CameraTool : public Tool
  {
  public:
    CameraTool(ZavedRender* aRenderer, ZavedWorld* aWorld) : Tool(aRenderer, aWorld, nullptr) {}
    bool IsUndoable() override { return false; }
    int GetToolId() const override { return 55; }
    bool OnLeftButtonDown(const KC_Vector2f&, bool, bool, bool) override { return false; }
    bool OnLeftButtonUp(const KC_Vector2f&, bool, bool, bool) override { return false; }
    const KC_Vector3f& GetPivot() const { return myRotatePoint; }
  };

  class PlacedThing : public Instance
  {
  public:
    PlacedThing(VelmType* aData) : Instance(nullptr, aData) {}
    void SubDraw(ZavedRender*) override {}
    bool GetLabelFlag() const override { return false; }
    float GetRadius() const override { return 1.0f; }
  };

  const char* const locTypes = "CLASS Vec\n{\n\tDECIMAL myX 0\n\tDECIMAL myY 0\n\tDECIMAL myZ 0\n}\n"
                               "CLASS Thing\n{\n\tVec myPosition\n}\n"
                               "CLASS CameraSettings\n{\n\tDECIMAL myCameraMoveSpeed 0\n\tDECIMAL myCameraHeightSpeed 0\n"
                               "\tDECIMAL myCameraRotateSpeed 0\n\tDECIMAL mySlowDownRate 0\n}\n"
                               "CLASS ToolConfig\n{\n\tCameraSettings myTool\n}\n"
                               "CLASS BareConfig\n{\n\tDECIMAL myOther 0\n}\n";
  const char* const locDocument =
    "ToolConfig myCameraTool\n{\n\tmyTool\n\t{\n\t\tmyCameraMoveSpeed 12\n\t\tmyCameraHeightSpeed 3\n"
    "\t\tmyCameraRotateSpeed 2\n\t\tmySlowDownRate 0.25\n\t}\n}\n"
    "BareConfig myBareTool\n{\n}\n"
    "Thing first\n{\n\tmyPosition\n\t{\n\t\tmyX 0\n\t\tmyY 0\n\t\tmyZ 0\n\t}\n}\n"
    "Thing second\n{\n\tmyPosition\n\t{\n\t\tmyX 10\n\t\tmyY 0\n\t\tmyZ 20\n\t}\n}\n";

  class ToolCameraTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(missionfixture::NameTheDatabase());
      ASSERT_TRUE(myFixture.StartEditor());
      ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false))
        << ZavedWorldFixture::Problems();
      ZavedFacadeFixture::Write("tooltypes.velmtype", locTypes);
      ZavedFacadeFixture::Write("tooldoc.velm", std::string("INCLUDE tooltypes.velmtype\n") + locDocument);
      ASSERT_TRUE(VelmCompiler::Compile(myDocument, "tooldoc.velm", &myTypes, nullptr));
      myTool = std::make_unique<CameraTool>(Renderer(), Renderer()->GetWorld());
      ASSERT_TRUE(myTool->Init(myDocument.FindInstance("myCameraTool", true)));
      Facade()->SetCurrentTool(myTool.get());
      Facade()->SetContinuousRenderingFlag(true);
    }
    void TearDown() override
    {
      if (ZavedFacade::HasInstance())
      {
        Facade()->ClearSelection(OBJECT_INSTANCE_COLLECTION);
        Facade()->SetCurrentTool(nullptr);
      }
      myCollections.clear();
      myFixture.StopEditor();
    }
    static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }
    static ZavedRender* Renderer() { return Facade()->GetRenderer(); }
    static KC_Vector3f Camera() { return *Renderer()->GetCameraPosition(); }
    static float Ground(float anX, float aZ) { return Renderer()->GetWorld()->GetHeight(anX, aZ, false); }
    // The camera at a height above the ground, looking north and down.
    static void PlaceCamera(float anX, float anAboveGround, float aZ, float aPitch = 0.6f)
    {
      Renderer()->SetCameraPosition(KC_Vector3f(anX, Ground(anX, aZ) + anAboveGround, aZ));
      const float locAngles[2] = {aPitch, 0.0f};
      Renderer()->SetCameraAngles(locAngles);
    }
    void SelectThing(const char* aName)
    {
      VelmType* locData = myDocument.FindInstance(aName, true);
      ASSERT_NE(locData, nullptr);
      auto locCollection = std::make_unique<InstanceCollection>(aName, locData, 0);
      locCollection->SetSingleInstance(new PlacedThing(locData));
      Facade()->SelectObject(locCollection.get(), OBJECT_INSTANCE_COLLECTION);
      myCollections.push_back(std::move(locCollection));
    }
    // Starts an orbit with Shift and the right button at the view centre.
    static void StartOrbit()
    {
      Facade()->OnRightButtonDown(0.5f, 0.5f, true, false, false);
      Facade()->OnRightButtonUp(0.5f, 0.5f, true, false, false);
    }

    ZavedWorldFixture myFixture;
    VelmTypeManager myTypes;
    VelmNameSpace myDocument;
    std::unique_ptr<CameraTool> myTool;
    std::vector<std::unique_ptr<InstanceCollection>> myCollections;
  };
}

TEST_F(ToolCameraTest, InitNeedsTheCameraSettingsAndReadsThem)
{
  CameraTool locTool(Renderer(), Renderer()->GetWorld());
  EXPECT_FALSE(locTool.Init(nullptr));
  EXPECT_FALSE(locTool.Init(myDocument.FindInstance("myBareTool", true)));
  // The read speeds drive the wheel: Alt slows a step to a quarter.
  PlaceCamera(768.0f, 100.0f, 768.0f);
  const float y0 = Camera().y;
  EXPECT_TRUE(Facade()->OnMouseWheel(0.5f, 0.5f, false, false, true, true));
  EXPECT_NEAR(Camera().y - y0, 0.25f * 0.2f * 100.0f, 1e-3f);
}

TEST_F(ToolCameraTest, TheWheelStepsByAFifthOfTheClampedHeightAboveGround)
{
  struct Row
  {
    float myAbove;
    bool myUp;
    float myStep;
  };
  const Row locRows[] = {
    {1.0f, true, 0.4f}, {100.0f, true, 20.0f}, {100.0f, false, -20.0f}, {5000.0f, true, 200.0f},
  };
  for (const Row& r : locRows)
  {
    PlaceCamera(600.0f, r.myAbove, 700.0f);
    const KC_Vector3f c0 = Camera();
    EXPECT_TRUE(Facade()->OnMouseWheel(0.5f, 0.5f, false, false, false, r.myUp)) << r.myAbove;
    EXPECT_NEAR(Camera().y - c0.y, r.myStep, 1e-3f * r.myAbove) << r.myAbove;
    EXPECT_EQ(Camera().x, c0.x);
    EXPECT_EQ(Camera().z, c0.z);
  }
  // Ctrl or Shift outside an orbit: not handled, and with continuous
  // rendering the facade answers false without drawing.
  for (int locFlags = 1; locFlags < 3; ++locFlags)
  {
    PlaceCamera(600.0f, 100.0f, 700.0f);
    const KC_Vector3f c0 = Camera();
    const int locFrames = Facade()->GetFrameCount();
    EXPECT_FALSE(Facade()->OnMouseWheel(0.5f, 0.5f, locFlags == 2, locFlags == 1, false, true));
    EXPECT_EQ(Facade()->GetFrameCount(), locFrames);
    EXPECT_EQ(Camera().y, c0.y);
  }
}

TEST_F(ToolCameraTest, AnOrbitAroundTheSelectionZoomsWithTheWheel)
{
  SelectThing("first");
  SelectThing("second");
  PlaceCamera(900.0f, 300.0f, 400.0f);
  StartOrbit();
  EXPECT_EQ(myTool->GetPivot(), KC_Vector3f(5.0f, 0.0f, 10.0f));
  // Distance, wheel direction, distance after.
  struct Row
  {
    float myDistance;
    bool myUp;
    float myAfter;
  };
  const Row locRows[] = {
    {2000.0f, true, 1428.5714f}, {2000.0f, false, 2000.0f}, {1000.0f, false, 1400.0f}, {1000.0f, true, 714.2857f},
    {3000.0f, true, 2142.857f},
  };
  const KC_Vector3f p(5.0f, 0.0f, 10.0f);
  // Along (3, 4, 0) / 5, so that every distance of the table is exact.
  const KC_Vector3f locDirection(0.6f, 0.8f, 0.0f);
  for (const Row& r : locRows)
  {
    Renderer()->SetCameraPosition(p + KC_Vector3f(r.myDistance * 3.0f / 5.0f, r.myDistance * 4.0f / 5.0f, 0.0f));
    EXPECT_TRUE(Facade()->OnMouseWheel(0.5f, 0.5f, true, false, false, r.myUp));
    const KC_Vector3f v = Camera() - p;
    EXPECT_NEAR(v.Length(), r.myAfter, 0.05f) << r.myDistance << r.myUp;
    // The camera stays on its line through the pivot.
    EXPECT_NEAR(v.Dot(locDirection), v.Length(), 0.05f);
  }
  // Releasing Shift ends the orbit at the next move; the wheel then steps.
  Facade()->OnMouseMove(0.5f, 0.5f, false, false, false);
  PlaceCamera(900.0f, 100.0f, 400.0f);
  const float y0 = Camera().y;
  EXPECT_TRUE(Facade()->OnMouseWheel(0.5f, 0.5f, false, false, false, true));
  EXPECT_NEAR(Camera().y - y0, 20.0f, 1e-2f);
}

TEST_F(ToolCameraTest, AnOrbitDragKeepsThePivotsDistanceAndSkipsTheRecentringMove)
{
  PlaceCamera(768.0f, 200.0f, 300.0f, 0.7f);
  Facade()->OnRightButtonDown(0.5f, 0.5f, true, false, false);
  const KC_Vector3f p = myTool->GetPivot();
  // Without a selection the pivot is the map's ground under the pointer.
  EXPECT_NEAR(p.y, Ground(p.x, p.z), 0.05f);
  EXPECT_GT(p.z, 300.0f);
  const KC_Vector3f c0 = Camera();
  const float d0 = (c0 - p).Length();
  // The press re-centres the pointer at once; the move that causes is
  // ignored, and so is every second move of the drag.
  const int locCentres = myFixture.myEvents.Count(ZE_CENTER_CURSOR);
  EXPECT_GE(locCentres, 1);
  Facade()->OnMouseMove(0.5f, 0.5f, true, false, false);
  EXPECT_EQ(Camera(), c0);
  Facade()->OnMouseMove(0.6f, 0.55f, true, false, false);
  const KC_Vector3f c1 = Camera();
  EXPECT_GT((c1 - c0).Length(), 1.0f);
  EXPECT_NEAR((c1 - p).Length(), d0, 0.01f * d0);
  EXPECT_EQ(myFixture.myEvents.Count(ZE_CENTER_CURSOR), locCentres + 1);
  Facade()->OnMouseMove(0.5f, 0.5f, true, false, false);
  EXPECT_EQ(Camera(), c1);
  // The pivot projects back to the view centre after the turn.
  float locScreen[4];
  ASSERT_TRUE(myTool->ProjectToScreen(p, locScreen));
  EXPECT_NEAR(locScreen[0], 0.5f, 0.02f);
  EXPECT_NEAR(locScreen[1], 0.5f, 0.02f);
  EXPECT_EQ(locScreen[2], 1.0f);
  Facade()->OnRightButtonUp(0.5f, 0.5f, true, false, false);
}

TEST_F(ToolCameraTest, AMoveDragsSpeedFollowsTheClampedHeightAndCtrlTurnsInstead)
{
  // Height above ground, expected sideways travel for a tenth of the view:
  // (height + 100, at most 1000) / 120 x speed 12 x 0.1.
  const std::pair<float, float> locRows[] = {{0.0f, 1.0f}, {1000.0f, 10.0f}, {5000.0f, 10.0f}};
  for (const auto& r : locRows)
  {
    PlaceCamera(768.0f, r.first, 768.0f);
    const float locGroundBefore = Ground(768.0f, 768.0f);
    Renderer()->SetCameraPosition(KC_Vector3f(768.0f, locGroundBefore + r.first, 768.0f));
    Facade()->OnMouseMove(0.5f, 0.5f, false, false, false);
    Facade()->OnRightButtonDown(0.5f, 0.5f, false, false, false);
    Facade()->OnMouseMove(0.5f, 0.5f, false, false, false);
    EXPECT_EQ(Camera().x, 768.0f);
    Facade()->OnMouseMove(0.4f, 0.5f, false, false, false);
    EXPECT_NEAR(Camera().x - 768.0f, r.second, 1e-3f) << r.first;
    EXPECT_NEAR(Camera().z, 768.0f, 1e-3f);
    Facade()->OnRightButtonUp(0.4f, 0.5f, false, false, false);
  }
  // Ctrl in the middle of the drag turns the camera on the next move, and
  // letting it go moves again.
  PlaceCamera(768.0f, 500.0f, 768.0f);
  Facade()->OnMouseMove(0.5f, 0.5f, false, false, false);
  Facade()->OnRightButtonDown(0.5f, 0.5f, false, false, false);
  Facade()->OnMouseMove(0.5f, 0.5f, false, false, false);
  const float locHeading0 = Renderer()->GetCameraAngles()[1];
  Facade()->OnMouseMove(0.6f, 0.5f, false, true, false);
  EXPECT_EQ(Camera().x, 768.0f);
  EXPECT_NEAR(Renderer()->GetCameraAngles()[1] - locHeading0, 0.1f * 2.0f, 1e-4f);
  Facade()->OnMouseMove(0.7f, 0.5f, false, false, false);
  EXPECT_NE(Camera().x, 768.0f);
  EXPECT_NEAR(Renderer()->GetCameraAngles()[1] - locHeading0, 0.2f, 1e-4f);
  Facade()->OnRightButtonUp(0.7f, 0.5f, false, false, false);
  // A plain move reports the ground point under the pointer (event 39).
  const int locMoves = myFixture.myEvents.Count(ZE_POINTER_MOVED);
  PlaceCamera(768.0f, 200.0f, 300.0f, 0.7f);
  Facade()->OnMouseMove(0.5f, 0.5f, false, false, false);
  EXPECT_EQ(myFixture.myEvents.Count(ZE_POINTER_MOVED), locMoves + 1);
  const KC_Vector3f g = *myTool->GetMouseGroundPosition();
  EXPECT_NEAR(g.y, Ground(g.x, g.z), 0.05f);
  EXPECT_NEAR(g.x, 768.0f, 1.0f);
  EXPECT_GT(g.z, 300.0f);
}
