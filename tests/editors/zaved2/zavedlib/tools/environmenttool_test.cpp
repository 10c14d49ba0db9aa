// The environment tool over a new map: selecting it shows the environment
// dialogs, and the view's pointer then drags a rectangle of texture splits
// through the map's ground texture generation tool.
#include "tools_fixture.h"
#include "environmenttool.h"
#include "groundtexturegenerationtool.h"

#include <utility>
#include <vector>

namespace
{
  std::vector<std::pair<int, intptr_t>> DialogEvents(const ZavedWorldFixture::Events& someEvents)
  {
    std::vector<std::pair<int, intptr_t>> locOut;
    for (const auto& e : someEvents.myEvents)
      if (e.first == ZE_SHOW_DIALOG || e.first == ZE_HIDE_DIALOG)
        locOut.push_back({e.first, e.second});
    return locOut;
  }

  int SelectedCount(const GroundSplitGrid& aGrid)
  {
    int locCount = 0;
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y)
        locCount += aGrid[x][y] != 0;
    return locCount;
  }
}

TEST_F(ToolsMapTest, EnvironmentToolShowsItsDialogsAndHidesThemWithTheExtraOne)
{
  Tool* locTool = Facade()->GetToolById(67);
  ASSERT_NE(dynamic_cast<EnvironmentTool*>(locTool), nullptr);
  Commands()->SelectTool(55, nullptr);
  myFixture.myEvents.myEvents.clear();

  // The generation tool's own dialogs (9 and 10) are not what is shown.
  Commands()->SelectTool(67, nullptr);
  EXPECT_EQ(Facade()->GetCurrentTool(), locTool);
  const std::vector<std::pair<int, intptr_t>> locShown = {{ZE_SHOW_DIALOG, 11}, {ZE_SHOW_DIALOG, 9}};
  EXPECT_EQ(DialogEvents(myFixture.myEvents), locShown);

  myFixture.myEvents.myEvents.clear();
  Commands()->SelectTool(55, nullptr);
  const std::vector<std::pair<int, intptr_t>> locHidden = {
    {ZE_HIDE_DIALOG, 11}, {ZE_HIDE_DIALOG, 9}, {ZE_HIDE_DIALOG, 27}};
  EXPECT_EQ(DialogEvents(myFixture.myEvents), locHidden);
}

TEST_F(ToolsMapTest, EnvironmentToolDragsSplitsThroughTheGenerationTool)
{
  auto* locLender = dynamic_cast<GroundTextureGenerationTool*>(Facade()->GetToolById(63));
  ASSERT_NE(locLender, nullptr);
  Commands()->SelectTool(67, nullptr);
  ASSERT_EQ(Facade()->GetCurrentTool()->GetToolId(), 67);
  myFixture.myEvents.myEvents.clear();

  // The view's centre looks at split column 3, row 4; the drag widens the
  // rectangle from there, as under the generation tool itself.
  Facade()->OnLeftButtonDown(0.5f, 0.5f, false, false, false);
  ASSERT_TRUE(locLender->IsDragging());
  EXPECT_EQ(SelectedCount(locLender->GetSelection()), 1);
  EXPECT_TRUE(locLender->GetSelection()[3][4]);
  Facade()->OnMouseMove(0.85f, 0.75f, false, false, false);
  Facade()->OnLeftButtonUp(0.85f, 0.75f, false, false, false);
  EXPECT_FALSE(locLender->IsDragging());
  const SplitRect r = GroundTextureGenerationTool::BoundingRect(locLender->GetSelection());
  EXPECT_GT(SelectedCount(locLender->GetSelection()), 1);
  EXPECT_EQ(SelectedCount(locLender->GetSelection()), (r.right - r.left) * (r.top - r.bottom));
  EXPECT_TRUE(r.left <= 3 && r.right > 3 && r.bottom <= 4 && r.top > 4);
  EXPECT_EQ(myFixture.myEvents.Count(ZavedEventType(78)), 1);
  EXPECT_GE(myFixture.myEvents.Count(ZavedEventType(79)), 2);

  // Leaving the view ends a drag: later moves with the button up select
  // nothing more.
  Facade()->OnLeftButtonDown(0.5f, 0.5f, false, false, false);
  ASSERT_TRUE(locLender->IsDragging());
  Facade()->OnMouseLeave(0.5f, 0.5f, false, false, false);
  EXPECT_FALSE(locLender->IsDragging());
  Facade()->OnMouseMove(0.85f, 0.75f, false, false, false);
  EXPECT_EQ(SelectedCount(locLender->GetSelection()), 1);
}
