// The height tools driven through the facade with scripted view events on a
// new map: a stroke and one undo give the saved height map's bytes back, the
// history keeps the newest sixteen entries of a long stroke, an application
// that changes nothing leaves no entry and no gap in the stroke's count,
// smoothing at strength 0 records nothing, pinching and ramps undo at once,
// and Ctrl-click picks the target height.
#include "tools_fixture.h"

#include "generalbrushtool.h"
#include "tool.h"

namespace
{
  class HeightToolsTest : public ToolsMapTest
  {
  protected:
    static GeneralBrushTool* Select(int aToolId)
    {
      Facade()->SelectToolById(aToolId);
      return dynamic_cast<GeneralBrushTool*>(Facade()->GetCurrentTool());
    }
    static std::vector<KC_Vector2f> Line(int aCount, float aStep)
    {
      std::vector<KC_Vector2f> locPoints;
      for (int i = 0; i < aCount; ++i)
        locPoints.push_back(KC_Vector2f(0.4f + aStep * (float)i, 0.5f));
      return locPoints;
    }
  };
}

TEST_F(HeightToolsTest, TheHeightToolsAreMadeWithTheMap)
{
  for (int locId : {43, 44, 45, 59, 60})
  {
    Tool* locTool = Facade()->GetToolById(locId);
    ASSERT_NE(locTool, nullptr) << locId;
    EXPECT_EQ(locTool->GetToolId(), locId);
    EXPECT_TRUE(locTool->IsUndoable());
  }
}

TEST_F(HeightToolsTest, ATenApplicationStrokeAndOneUndoGiveTheOldBytesBack)
{
  ASSERT_NE(Select(44), nullptr);
  ASSERT_TRUE(Facade()->SetOption("myPlusMinusStepValue", 1.0f));
  const std::string locBefore = SavedHeightMap();
  ASSERT_EQ(locBefore.size(), 526338u);
  const unsigned locEntries = Commands()->GetNrOfEntries();
  Stroke(Line(10, 0.01f));
  EXPECT_EQ(Commands()->GetNrOfEntries(), locEntries + 10);
  EXPECT_TRUE(SavedHeightMap() != locBefore);
  EXPECT_TRUE(Commands()->Undo());
  EXPECT_TRUE(SavedHeightMap() == locBefore);
  // Shift lowers: a stroke and its undo the other way.
  Stroke(Line(3, 0.01f), true);
  const std::vector<uint16_t> locLowered = Heights();
  Commands()->Undo();
  const std::string locRestored = SavedHeightMap();
  EXPECT_TRUE(locRestored == locBefore);
  const std::vector<uint16_t> locOld = Heights();
  size_t locLower = 0;
  for (size_t i = 0; i < locOld.size(); ++i)
  {
    EXPECT_LE(locLowered[i], locOld[i]);
    locLower += locLowered[i] < locOld[i];
  }
  EXPECT_GE(locLower, 25u);
}

TEST_F(HeightToolsTest, OfATwentyApplicationStrokeOneUndoTakesBackTheSixteenKeptEntries)
{
  ASSERT_NE(Select(44), nullptr);
  ASSERT_TRUE(Facade()->SetOption("myPlusMinusStepValue", 1.0f));
  std::vector<std::vector<uint16_t>> locBefore;
  const std::vector<KC_Vector2f> locPoints = Line(20, 0.005f);
  locBefore.push_back(Heights());
  Facade()->OnLeftButtonDown(locPoints[0].x, locPoints[0].y, false, false, false);
  for (size_t i = 1; i < locPoints.size(); ++i)
  {
    locBefore.push_back(Heights());
    Facade()->OnLeftButtonDown(locPoints[i].x, locPoints[i].y, false, false, false);
    Facade()->OnMouseMove(locPoints[i].x, locPoints[i].y, false, false, false);
  }
  Facade()->OnLeftButtonUp(locPoints.back().x, locPoints.back().y, false, false, false);
  EXPECT_EQ(Commands()->GetNrOfEntries(), 16u);
  Commands()->Undo();
  EXPECT_TRUE(Heights() == locBefore[4]);
  EXPECT_FALSE(Heights() == locBefore[3]);
}

TEST_F(HeightToolsTest, AnApplicationThatChangesNothingLeavesNoEntryAndTheUndoStopsAtTheStroke)
{
  // Level ground at the target height, and an earlier raise the undo of
  // the next stroke must not reach.
  SetHeights(std::vector<uint16_t>(Heights().size(), 10240));
  ASSERT_NE(Select(44), nullptr);
  ASSERT_TRUE(Facade()->SetOption("myPlusMinusStepValue", 1.0f));
  Stroke({KC_Vector2f(0.3f, 0.7f)});
  const std::vector<uint16_t> locEarlier = Heights();
  ASSERT_EQ(Commands()->GetNrOfEntries(), 1u);
  // Paint to height: the raise is painted, then a press on level ground
  // changes nothing, then the raise is painted again.
  GeneralBrushTool* locTool = Select(43);
  ASSERT_NE(locTool, nullptr);
  Facade()->SetTargetHeight(20.0f);
  Facade()->SetPaintToHeightPressure(100);
  Stroke({KC_Vector2f(0.3f, 0.7f), KC_Vector2f(0.5f, 0.4f), KC_Vector2f(0.3f, 0.7f)});
  EXPECT_EQ(Commands()->GetNrOfEntries(), 3u);
  EXPECT_EQ(locTool->GetStrokeCount(), 1);
  EXPECT_FALSE(Heights() == locEarlier);
  Commands()->Undo();
  EXPECT_TRUE(Heights() == locEarlier);
  // A press on ground already at the target leaves no entry.
  Stroke({KC_Vector2f(0.5f, 0.4f)});
  EXPECT_EQ(Commands()->GetNrOfEntries(), 3u);
}

TEST_F(HeightToolsTest, SmoothingAtStrengthZeroRecordsNothingAndOtherwiseOneEntryPerApplication)
{
  // A bump to smooth under the pointer.
  ASSERT_NE(Select(44), nullptr);
  ASSERT_TRUE(Facade()->SetOption("myPlusMinusStepValue", 20.0f));
  Stroke({KC_Vector2f(0.5f, 0.5f)});
  ASSERT_NE(Select(60), nullptr);
  const std::vector<uint16_t> locBumped = Heights();
  const unsigned locEntries = Commands()->GetNrOfEntries();
  Facade()->SetSmoothPressure(0);
  Stroke(Line(3, 0.05f));
  EXPECT_EQ(Commands()->GetNrOfEntries(), locEntries);
  EXPECT_TRUE(Heights() == locBumped);
  Facade()->SetSmoothPressure(100);
  Stroke({KC_Vector2f(0.5f, 0.5f), KC_Vector2f(0.5f, 0.5f)});
  EXPECT_EQ(Commands()->GetNrOfEntries(), locEntries + 2);
  const std::vector<uint16_t> locTwice = Heights();
  EXPECT_FALSE(locTwice == locBumped);
  Commands()->Undo();
  EXPECT_FALSE(Heights() == locTwice);
  EXPECT_FALSE(Heights() == locBumped);
  Commands()->Undo();
  EXPECT_TRUE(Heights() == locBumped);
}

TEST_F(HeightToolsTest, APinchStrokeLiftsFromTheSnapshotAndUndoesAtOnce)
{
  ASSERT_NE(Select(59), nullptr);
  const std::vector<uint16_t> locBefore = Heights();
  const unsigned locEntries = Commands()->GetNrOfEntries();
  // Press, then drag the pointer up the view twice: each step starts from
  // the press's heights, so the second is not added to the first.
  Facade()->OnLeftButtonDown(0.5f, 0.5f, false, false, false);
  const KC_Vector3f p = Facade()->GetCurrentBrush()->GetPosition();
  int cx = 0, cz = 0;
  ZavedWorld::WorldToCell(p, cx, cz);
  std::vector<int> locLifts;
  for (float y : {0.45f, 0.42f, 0.45f})
  {
    Facade()->OnLeftButtonDown(0.5f, y, false, false, false);
    Facade()->OnMouseMove(0.5f, y, false, false, false);
    locLifts.push_back((int)Heights()[(size_t)cz * 513 + cx] - (int)locBefore[(size_t)cz * 513 + cx]);
  }
  Facade()->OnLeftButtonUp(0.5f, 0.45f, false, false, false);
  EXPECT_GT(locLifts[0], 0);
  EXPECT_GT(locLifts[1], locLifts[0]);
  EXPECT_EQ(locLifts[2], locLifts[0]);
  EXPECT_EQ(Commands()->GetNrOfEntries(), locEntries + 3);
  EXPECT_TRUE(Commands()->Undo());
  EXPECT_TRUE(Heights() == locBefore);
}

TEST_F(HeightToolsTest, ARampFromPressToReleaseUndoesAtOnceAndCtrlClickPicksTheTargetHeight)
{
  ASSERT_NE(Select(45), nullptr);
  Facade()->SetRampPressure(100);
  const std::vector<uint16_t> locBefore = Heights();
  Stroke({KC_Vector2f(0.4f, 0.45f), KC_Vector2f(0.5f, 0.5f), KC_Vector2f(0.6f, 0.6f)});
  EXPECT_EQ(Commands()->GetNrOfEntries(), 1u);
  EXPECT_FALSE(Heights() == locBefore);
  EXPECT_TRUE(Commands()->Undo());
  EXPECT_TRUE(Heights() == locBefore);
  // Ctrl-click: the ground height under the pointer becomes the target
  // (event 9), and nothing is painted.
  ASSERT_NE(Select(43), nullptr);
  const int locNotices = myFixture.myEvents.Count(ZE_TARGET_HEIGHT_CHANGED);
  Facade()->OnLeftButtonDown(0.5f, 0.5f, false, true, false);
  Facade()->OnLeftButtonUp(0.5f, 0.5f, false, true, false);
  Facade()->OnMouseMove(0.5f, 0.5f, false, false, false);
  const KC_Vector3f g = *Facade()->GetCurrentTool()->GetMouseGroundPosition();
  EXPECT_NEAR(Facade()->GetTargetHeight(), World()->GetHeight(g.x, g.z), 1e-3f);
  EXPECT_GT(Facade()->GetTargetHeight(), 0.0f);
  EXPECT_EQ(myFixture.myEvents.Count(ZE_TARGET_HEIGHT_CHANGED), locNotices + 1);
  EXPECT_TRUE(Heights() == locBefore);
}
