// Tool windows sticking to the main view and to each other: the edges they
// land on within 20 pixels, the docking that makes them follow the view,
// and undocking by dragging away.
#include "snapper.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  class View : public SnapperParent
  {
  public:
    SnapRect GetSnapRect() const override { return myRect; }
    SnapRect myRect{100, 100, 900, 700};
  };

  class Tool : public SnapperChild
  {
  public:
    explicit Tool(View* aView, SnapRect aRect = {0, 0, 200, 150}) : myView(aView), myRect(aRect) {}
    SnapRect GetSnapRect() const override { return myRect; }
    bool IsSnapVisible() const override { return myVisibleFlag; }
    bool IsWindowVisible() const override { return myVisibleFlag; }
    void MoveWindow(int anX, int aY) override { myRect = {anX, aY, anX + myRect.Width(), aY + myRect.Height()}; }
    SnapperParent* GetSnapParent() const override { return myView; }
    // A drag that ended with the window at aRect.
    void DragTo(SnapRect aRect)
    {
      OnMoving(aRect, false);
      myRect = aRect;
    }
    View* myView;
    SnapRect myRect;
    bool myVisibleFlag = true;
  };

  void locMoveView(View& aView, int aDx, int aDy, int aGrowX = 0)
  {
    aView.myRect = {aView.myRect.myLeft + aDx, aView.myRect.myTop + aDy, aView.myRect.myRight + aDx + aGrowX,
                    aView.myRect.myBottom + aDy};
    aView.PlaceAllChildren();
  }
}

TEST(Snapper, AWindowLandsOnEdgesWithinTheSnapDistance)
{
  struct Case
  {
    const char* myName;
    SnapRect myDropped;
    SnapRect myLanded;
    bool myDockedFlag;
  };
  const Case locCases[] = {
    {"left edge 19 px inside the view's left", {119, 300, 319, 450}, {100, 300, 300, 450}, true},
    {"left edge 20 px inside stays", {120, 300, 320, 450}, {120, 300, 320, 450}, false},
    {"right edge 10 px inside the view's right", {690, 300, 890, 450}, {700, 300, 900, 450}, true},
    {"top edge near the view's top", {300, 110, 500, 260}, {300, 100, 500, 250}, true},
    {"bottom edge near the view's bottom", {300, 545, 500, 695}, {300, 550, 500, 700}, true},
    {"the top-left corner takes both edges", {115, 95, 315, 245}, {100, 100, 300, 250}, true},
    {"beside the view's right side, outside", {905, 300, 1105, 450}, {900, 300, 1100, 450}, true},
    {"beside the view's left side, outside", {-110, 300, 90, 450}, {-100, 300, 100, 450}, true},
    {"below the view", {300, 712, 500, 862}, {300, 700, 500, 850}, true},
    {"far above with the left edge lined up", {100, -100, 300, 50}, {100, -100, 300, 50}, false},
    {"21 px apart beside the view", {921, 300, 1121, 450}, {921, 300, 1121, 450}, false},
    {"in the middle of the view", {400, 300, 600, 450}, {400, 300, 600, 450}, false},
  };
  for (const Case& c : locCases)
  {
    View locView;
    Tool locTool(&locView);
    locTool.DragTo(c.myDropped);
    EXPECT_EQ(locTool.myRect, c.myLanded) << c.myName;
    EXPECT_EQ(locView.IsDocked(&locTool), c.myDockedFlag) << c.myName;
    EXPECT_EQ(locTool.myRect.Width(), 200) << c.myName;
  }
}

TEST(Snapper, DockedWindowsFollowTheView)
{
  View locView;
  Tool locRight(&locView), locBeside(&locView), locFree(&locView);
  locRight.DragTo({690, 300, 890, 450});
  locBeside.DragTo({905, 320, 1105, 470});
  locFree.DragTo({400, 300, 600, 450});
  ASSERT_EQ(locView.GetDockedCount(), 2);

  // Wider: the inside window keeps its distance to the right edge.
  locMoveView(locView, 0, 0, 100);
  EXPECT_EQ(locRight.myRect, (SnapRect{800, 300, 1000, 450}));
  // The outside one docked its left edge at an offset from the view's left.
  EXPECT_EQ(locBeside.myRect, (SnapRect{900, 320, 1100, 470}));
  // Moved: both follow with their offsets from the top; the free one stays.
  locMoveView(locView, 50, 40);
  EXPECT_EQ(locRight.myRect, (SnapRect{850, 340, 1050, 490}));
  EXPECT_EQ(locBeside.myRect, (SnapRect{950, 360, 1150, 510}));
  EXPECT_EQ(locFree.myRect, (SnapRect{400, 300, 600, 450}));
}

TEST(Snapper, ASisterAttractsOnlyWhenDockedAndShownAndTheViewLeads)
{
  View locView;
  Tool locFirst(&locView), locSecond(&locView);
  locFirst.DragTo({110, 300, 310, 450});
  ASSERT_EQ(locFirst.myRect.myLeft, 100);
  // Dropped 5 px right of the first: lands on its right side.
  locSecond.DragTo({305, 320, 505, 470});
  EXPECT_EQ(locSecond.myRect, (SnapRect{300, 320, 500, 470}));
  EXPECT_TRUE(locView.IsDocked(&locSecond));
  // The view moves; the second follows the view (its offset is the view's).
  locMoveView(locView, 50, 40);
  EXPECT_EQ(locFirst.myRect, (SnapRect{150, 340, 350, 490}));
  EXPECT_EQ(locSecond.myRect, (SnapRect{350, 360, 550, 510}));

  // A hidden sister attracts nothing.
  locFirst.myVisibleFlag = false;
  locSecond.DragTo({405, 500, 605, 650});
  EXPECT_EQ(locSecond.myRect, (SnapRect{405, 500, 605, 650}));
  EXPECT_FALSE(locView.IsDocked(&locSecond));
  // Nor does a shown one that is not docked.
  locFirst.myVisibleFlag = true;
  Tool locThird(&locView);
  locThird.DragTo({610, 500, 810, 650});
  EXPECT_EQ(locThird.myRect, (SnapRect{610, 500, 810, 650}));
}

TEST(Snapper, DraggingAwayUndocksAndDestroyingForgets)
{
  View locView;
  auto locTool = std::make_unique<Tool>(&locView);
  locTool->DragTo({119, 300, 319, 450});
  ASSERT_TRUE(locView.IsDocked(locTool.get()));
  EXPECT_TRUE(locTool->IsDockedTo(SnapperChild::EDGE_LEFT));
  locTool->DragTo({400, 300, 600, 450});
  EXPECT_FALSE(locView.IsDocked(locTool.get()));
  EXPECT_FALSE(locTool->IsDockedTo(SnapperChild::EDGE_LEFT));
  locMoveView(locView, 30, 30);
  EXPECT_EQ(locTool->myRect, (SnapRect{400, 300, 600, 450}));

  locTool->DragTo({119, 300, 319, 450});
  ASSERT_EQ(locView.GetDockedCount(), 1);
  locTool.reset();
  EXPECT_EQ(locView.GetDockedCount(), 0);
  locView.PlaceAllChildren();
}

TEST(Snapper, CornersAndTheCursorGrab)
{
  const struct
  {
    int myCorner;
    SnapRect myPlace;
  } locCases[] = {
    {0, {100, 100, 300, 250}},
    {1, {100, 550, 300, 700}},
    {2, {700, 100, 900, 250}},
    {3, {700, 550, 900, 700}},
  };
  for (const auto& c : locCases)
  {
    View locView;
    Tool locTool(&locView, {400, 300, 600, 450});
    locTool.DockToCorner(c.myCorner);
    EXPECT_EQ(locTool.myRect, c.myPlace) << c.myCorner;
    EXPECT_TRUE(locView.IsDocked(&locTool));
  }
  // Held 30, 10 inside the window: the rectangle goes where the cursor is.
  View locView;
  Tool locTool(&locView, {400, 300, 600, 450});
  locTool.SetGrabPoint(430, 310);
  SnapRect locRect{0, 0, 200, 150};
  locTool.OnMoving(locRect, true, 160, 420);
  EXPECT_EQ(locRect, (SnapRect{130, 410, 330, 560}));
  locRect = {0, 0, 200, 150};
  locTool.OnMoving(locRect, true, 140, 420);
  EXPECT_EQ(locRect, (SnapRect{100, 410, 300, 560}));
}
