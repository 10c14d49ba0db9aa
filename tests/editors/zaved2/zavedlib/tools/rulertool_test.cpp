// The ruler through the editor facade on a headless new map: a press on the
// ground starts a measurement and its repeats do not restart it, a drag
// moves the end over the ground (and keeps it when the pointer leaves the
// ground), the view gets a dashed line and "Distance: %.1f" of the 3D
// distance, and the release ends it. A press on the sky starts nothing.
#include "rulertool.h"

#include "kg_cachedata.h"
#include "kg_guidrawer.h"
#include "zavedgroundpick.h"
#include "tools_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
  class RulerToolTest : public ToolsMapTest
  {
  protected:
    void SetUp() override
    {
      ToolsMapTest::SetUp();
      if (HasFatalFailure())
        return;
      Facade()->SelectToolById(55);
      myRuler = dynamic_cast<RulerTool*>(Facade()->GetCurrentTool());
      ASSERT_NE(myRuler, nullptr);
      myDrawer = KG_GuiDrawer::GetInstance();
      ASSERT_NE(myDrawer, nullptr);
    }
    // What the ruler's Draw adds to the GUI drawer's queue.
    struct Drawn
    {
      int myLines = 0;
      KG_CacheData myLine{};
      std::string myText;
    };
    Drawn Draw()
    {
      myDrawer->DiscardQueued();
      myRuler->Draw();
      Drawn d;
      const KC_GrowingArray<KG_CacheData>& q = myDrawer->GetQueue();
      for (int i = 0; i < q.Count(); ++i)
        if (q[i].myType == KG_CacheData::LINE)
        {
          ++d.myLines;
          d.myLine = q[i];
        }
        else if (q[i].myType == KG_CacheData::TEXT)
          for (int k = 0; k < q[i].myTextLength; ++k)
            d.myText += (char)myDrawer->GetTextBuffer()[q[i].myTextStart + k];
      return d;
    }
    static KC_Vector3f Ground(float anX, float aY)
    {
      KC_Vector3f p;
      EXPECT_NE(ZavedGroundPick::Intersect(Renderer(), World(), KC_Vector2f(anX, aY), p), ZavedGroundPick::HIT_NONE);
      return p;
    }
    RulerTool* myRuler = nullptr;
    KG_GuiDrawer* myDrawer = nullptr;
  };
}

TEST_F(RulerToolTest, PressDragAndReleaseMeasureOverTheGround)
{
  // The ground rises to the north, so that the distance includes a height difference.
  for (int z = 0; z < 513; ++z)
    for (int x = 0; x < 513; ++x)
      Sample(x, z) = (uint16_t)(std::min(100.0f, 10.0f + std::max(0.0f, 3.0f * z - 450.0f) * 0.3f) * 512.0f);
  World()->RefreshTerrain(true);
  const KC_Vector3f locStart = Ground(0.5f, 0.6f);
  Facade()->OnMouseMove(0.5f, 0.6f, false, false, false);
  Facade()->OnLeftButtonDown(0.5f, 0.6f, false, false, false);
  ASSERT_TRUE(myRuler->IsMeasuring());
  // The view's repeat of the press during the drag starts nothing new.
  Facade()->OnLeftButtonDown(0.2f, 0.4f, false, false, false);
  Facade()->OnMouseMove(0.2f, 0.4f, false, false, false);
  const KC_Vector3f locEnd = Ground(0.2f, 0.4f);
  EXPECT_EQ((myRuler->GetRulerStart() - locStart).Length(), 0.0f);
  EXPECT_EQ((myRuler->GetRulerEnd() - locEnd).Length(), 0.0f);
  // The points lie on the ground the map reports, one of them on the hill.
  // (The pick walks the ray in steps of 1.5 units over a slope of 0.3.)
  EXPECT_NEAR(locStart.y, World()->GetHeight(locStart.x, locStart.z, false), 0.5f);
  EXPECT_NEAR(locEnd.y, World()->GetHeight(locEnd.x, locEnd.z, false), 0.5f);
  EXPECT_GT(std::fabs(locEnd.y - locStart.y), 5.0f);

  const Drawn d = Draw();
  ASSERT_EQ(d.myLines, 1);
  EXPECT_EQ(d.myLine.myColor, 0x990055FFu);
  EXPECT_EQ(d.myLine.myLineStyle, (int)KG_CacheData::LINE_DASHED);
  EXPECT_FLOAT_EQ(d.myLine.myWidth, 4.0f);
  EXPECT_FLOAT_EQ(d.myLine.myDashLength, 8.0f);
  EXPECT_NEAR(d.myLine.myRect[0], 0.5f, 2e-3f);
  EXPECT_NEAR(d.myLine.myRect[1], 0.6f, 2e-3f);
  EXPECT_NEAR(d.myLine.myRect[2], 0.2f, 2e-3f);
  EXPECT_NEAR(d.myLine.myRect[3], 0.4f, 2e-3f);
  const double locDistance = std::sqrt(double(locEnd.x - locStart.x) * (locEnd.x - locStart.x) +
                                       double(locEnd.y - locStart.y) * (locEnd.y - locStart.y) +
                                       double(locEnd.z - locStart.z) * (locEnd.z - locStart.z));
  // One decimal of the 3D distance.
  ASSERT_EQ(d.myText.rfind("Distance: ", 0), 0u) << d.myText;
  const std::string locNumber = d.myText.substr(10);
  ASSERT_EQ(locNumber.size() - locNumber.find('.'), 2u) << d.myText;
  EXPECT_NEAR(std::stod(locNumber), locDistance, 0.05 + 1e-4) << d.myText;

  // Off the ground (the sky above a level camera) the end stays.
  const float locLevel[2] = {0.0f, 0.0f};
  Renderer()->SetCameraAngles(locLevel);
  KC_Vector3f p;
  ASSERT_EQ(ZavedGroundPick::Intersect(Renderer(), World(), KC_Vector2f(0.5f, 0.05f), p), ZavedGroundPick::HIT_NONE);
  Facade()->OnLeftButtonDown(0.5f, 0.05f, false, false, false);
  Facade()->OnMouseMove(0.5f, 0.05f, false, false, false);
  EXPECT_EQ((myRuler->GetRulerEnd() - locEnd).Length(), 0.0f);
  EXPECT_TRUE(myRuler->IsMeasuring());

  Facade()->OnLeftButtonUp(0.5f, 0.05f, false, false, false);
  EXPECT_FALSE(myRuler->IsMeasuring());
  const Drawn locAfter = Draw();
  EXPECT_EQ(locAfter.myLines, 0);
  EXPECT_EQ(locAfter.myText, "");
}

TEST_F(RulerToolTest, APressOnTheSkyStartsNothing)
{
  // The camera looks level: the top of the view is sky.
  const float locAngles[2] = {0.0f, 0.0f};
  Renderer()->SetCameraAngles(locAngles);
  KC_Vector3f p;
  ASSERT_EQ(ZavedGroundPick::Intersect(Renderer(), World(), KC_Vector2f(0.5f, 0.05f), p), ZavedGroundPick::HIT_NONE);
  Facade()->OnLeftButtonDown(0.5f, 0.05f, false, false, false);
  EXPECT_FALSE(myRuler->IsMeasuring());
  EXPECT_EQ(Draw().myLines, 0);
  Facade()->OnLeftButtonUp(0.5f, 0.05f, false, false, false);
  LookDown(768.0f, 500.0f);
  Facade()->OnLeftButtonDown(0.5f, 0.5f, false, false, false);
  EXPECT_TRUE(myRuler->IsMeasuring());
  Facade()->OnLeftButtonUp(0.5f, 0.5f, false, false, false);
}

TEST_F(RulerToolTest, TheRulerKeepsNoUndoRecord)
{
  EXPECT_EQ(myRuler->GetToolId(), 55);
  EXPECT_FALSE(myRuler->Execute());
  EXPECT_FALSE(myRuler->Undo());
  EXPECT_EQ(myRuler->CreateMemento(), nullptr);
  EXPECT_TRUE(myRuler->WasNoOp());
  EXPECT_FALSE(myRuler->IsUndoable());
  EXPECT_FALSE(myRuler->OnKeyDown(65));
  EXPECT_FALSE(myRuler->OnKeyUp(16));
  EXPECT_FALSE(myRuler->OnLeftButtonDown(KC_Vector2f(0.5f, 0.5f), false, false, false));
  EXPECT_FALSE(myRuler->OnLeftButtonUp(KC_Vector2f(0.5f, 0.5f), false, false, false));
}
