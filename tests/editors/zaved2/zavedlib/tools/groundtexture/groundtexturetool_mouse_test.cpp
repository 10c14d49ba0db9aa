// The tool as the facade makes it for a new map: dragging a rectangle of
// splits through the view, with the page refreshes and the status line.
#include "../tools_fixture.h"
#include "groundtexturegenerationtool.h"
#include "guidispatcher.h"

#include <string>

TEST_F(ToolsMapTest, GroundTextureToolDragsASplitRectangleAndRefreshesThePages)
{
  auto* locTool = dynamic_cast<GroundTextureGenerationTool*>(Facade()->GetToolById(63));
  ASSERT_NE(locTool, nullptr);
  Facade()->SetCurrentTool(locTool);
  myFixture.myEvents.myEvents.clear();

  // The view's centre looks at (768, ~616): split column 3, row 4.
  Facade()->OnLeftButtonDown(0.5f, 0.5f, false, false, false);
  ASSERT_TRUE(locTool->IsDragging());
  EXPECT_TRUE(locTool->GetSelection()[3][4]);
  Facade()->OnMouseMove(0.85f, 0.75f, false, false, false);
  Facade()->OnLeftButtonUp(0.85f, 0.75f, false, false, false);
  EXPECT_FALSE(locTool->IsDragging());

  // The selection is one rectangle holding the start split.
  const SplitRect r = GroundTextureGenerationTool::BoundingRect(locTool->GetSelection());
  int locCount = 0;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y)
      locCount += locTool->GetSelection()[x][y] != 0;
  EXPECT_EQ(locCount, (r.right - r.left) * (r.top - r.bottom));
  EXPECT_TRUE(r.left <= 3 && r.right > 3 && r.bottom <= 4 && r.top > 4);
  EXPECT_EQ(myFixture.myEvents.Count(ZavedEventType(78)), 1);
  EXPECT_GE(myFixture.myEvents.Count(ZavedEventType(79)), 2);
  EXPECT_EQ(std::string(Facade()->GetDispatcher()->GetStatusText()).rfind("Texture generation mode: ", 0), 0u);

  // In the resolution view the button does not select.
  locTool->SetDisplayMode(1);
  Facade()->OnLeftButtonDown(0.5f, 0.5f, false, false, false);
  EXPECT_FALSE(locTool->IsDragging());
  Facade()->OnLeftButtonUp(0.5f, 0.5f, false, false, false);
}
