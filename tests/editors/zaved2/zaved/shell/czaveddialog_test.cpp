// The dialog bases: where the help button goes for each kind of window,
// when help opens, and the tool windows' scroll strips, stored placement
// and closing.
#include "czaveddialog.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
  // The HelpButtonRectangles rows are worked out from these sizes, so changing one means
  // recalculating the expected rectangles.
  const ZavedFrameMetrics METRICS{4, 4, 3, 3, 17, 17, 18, 18};

  // Swaps the static help opener, which all dialogs share, for one that records the topic and
  // reports success. TearDown has to put the old one back: the lambda captures this fixture and
  // would otherwise be called after the fixture is gone.
  class CZavedDialogHelp : public testing::Test
  {
  protected:
    void SetUp() override
    {
      myOld = CZavedDialog::ourShowHelp;
      CZavedDialog::ourShowHelp = [this](unsigned int aTopic) {
        myTopics.push_back(aTopic);
        return true;
      };
    }
    void TearDown() override { CZavedDialog::ourShowHelp = myOld; }
    std::function<bool(unsigned int)> myOld;
    std::vector<unsigned int> myTopics;
  };

  // Counts the OnHidden calls, so a test can tell a close that really hid the window from one that
  // had nothing to hide.
  class CountingDialog : public CZavedModelessDialog
  {
  public:
    using CZavedModelessDialog::CZavedModelessDialog;
    void OnHidden() override { ++myHiddenCount; }
    int myHiddenCount = 0;
  };
}

// Rectangles are left, top, right, bottom in window coordinates. For the fixed dialog the right
// edge is 300 - 3 = 297 and the left 297 - 18 = 279; a sizing frame moves the top from 5 to 6. A
// tool window's button is 16 x 13, and its close box pushes it 18 px left, from 278 to 260. The
// plain dialog's bottom button has equal left and right edges, so it takes no room.
TEST(CZavedDialog, HelpButtonRectangles)
{
  struct Case
  {
    const char* myName;
    bool myBottomFlag;
    ZavedDialogStyle myStyle;
    SnapRect myRect;
  };
  // Window 300 x 200.
  const Case locCases[] = {
    {"caption of a fixed dialog", false, {false, false, true}, {279, 5, 297, 23}},
    {"caption of a sizing dialog", false, {false, true, true}, {279, 6, 297, 24}},
    {"tool window without close box", false, {true, false, false}, {278, 5, 294, 18}},
    {"tool window with close box", false, {true, true, true}, {260, 6, 276, 19}},
    {"bottom corner of a tool window", true, {true, false, false}, {278, 181, 294, 194}},
    {"bottom corner of a plain dialog: no size", true, {false, false, false}, {294, 194, 294, 194}},
  };
  for (const Case& c : locCases)
  {
    CZavedDialog locDialog(1016, 401, c.myBottomFlag);
    EXPECT_EQ(locDialog.GetHelpButtonRect(300, 200, c.myStyle, METRICS), c.myRect) << c.myName;
  }
}

TEST_F(CZavedDialogHelp, F1AndTheButtonOpenTheTopic)
{
  CZavedDialog locWithHelp(1016, 401), locWithout(1049, 0);
  EXPECT_TRUE(locWithHelp.HasHelp());
  EXPECT_FALSE(locWithout.HasHelp());
  // F1 is taken either way; only a topic opens.
  EXPECT_TRUE(locWithout.OnHelp());
  EXPECT_TRUE(locWithHelp.OnHelp());
  EXPECT_EQ(myTopics, (std::vector<unsigned int>{401}));

  // Released inside (edges included), outside, and without a press.
  locWithHelp.OnHelpButtonDown();
  EXPECT_TRUE(locWithHelp.IsHelpButtonPressed());
  EXPECT_TRUE(locWithHelp.OnHelpButtonUp(16, 9, 16, 9));
  // A release counts just once per press and clears the pressed state even when it lands outside.
  // Here x = 17 is past the width of 16, so no topic opens, and the later release at 3, 3 fails
  // although it is inside, because no press is left.
  locWithHelp.OnHelpButtonDown();
  EXPECT_FALSE(locWithHelp.OnHelpButtonUp(17, 3, 16, 9));
  EXPECT_FALSE(locWithHelp.IsHelpButtonPressed());
  EXPECT_FALSE(locWithHelp.OnHelpButtonUp(3, 3, 16, 9));
  EXPECT_EQ(myTopics, (std::vector<unsigned int>{401, 401}));
}

TEST(CZavedModelessDialog, StripsRangesAndStoredPlacement)
{
  struct Case
  {
    const char* myName;
    bool myVerticalFlag, myHorizontalFlag;
    int myClientWidth, myClientHeight;
    bool myMaximisedFlag;
    bool myHorizontalStrip, myVerticalStrip;
    int myRangeX, myRangeY;
  };
  // Designed 400 x 300.
  const Case locCases[] = {
    {"no flags never show a strip", false, false, 100, 100, false, false, false, 37, 50},
    {"7 px narrower: no strip", true, true, 393, 300, false, false, false, 0, 0},
    {"8 px narrower: the strip with one unit", true, true, 392, 300, false, true, false, 1, 0},
    {"8 px lower: the vertical strip", true, true, 400, 292, false, false, true, 0, 2},
    {"maximised shows the flagged strip", false, true, 800, 600, true, true, false, -50, -75},
    {"lower without the vertical flag", false, true, 400, 200, false, false, false, 0, 25},
  };
  for (const Case& c : locCases)
  {
    CZavedModelessDialog locDialog("ToolDlg", 1234, 0, c.myVerticalFlag, c.myHorizontalFlag);
    // The designed size has to be set before Layout, which measures against it. The expected
    // ranges are the missing pixels in units of 8 across and 4 down, cut towards zero: 393 wide
    // gives 7 / 8 = 0, 392 gives 1, and 292 high gives 8 / 4 = 2. A client area larger than
    // designed gives a negative range, as 800 wide gives -50. The ranges are kept even where no
    // flag lets a strip show.
    locDialog.OnInitialised(400, 300);
    locDialog.Layout(c.myClientWidth, c.myClientHeight, c.myMaximisedFlag);
    EXPECT_EQ(locDialog.IsHorizontalStripShown(), c.myHorizontalStrip) << c.myName;
    EXPECT_EQ(locDialog.IsVerticalStripShown(), c.myVerticalStrip) << c.myName;
    EXPECT_EQ(locDialog.GetScrollRangeX(), c.myRangeX) << c.myName;
    EXPECT_EQ(locDialog.GetScrollRangeY(), c.myRangeY) << c.myName;
    EXPECT_EQ(locDialog.GetPersistFlags(), c.myVerticalFlag || c.myHorizontalFlag ? 15 : 5) << c.myName;
  }
  CZavedModelessDialog locDialog("ToolDlg", 1234, 0, true, false);
  // Starting from -1 shows that the call really writes the maximum width: before OnInitialised it
  // is 0, afterwards the designed 400 x 300 is the upper limit.
  int w = -1, h = -1, mw = -1, mh = -1;
  locDialog.GetTrackLimits(&w, &h, &mw, &mh);
  EXPECT_EQ(mw, 0);
  locDialog.OnInitialised(400, 300);
  locDialog.GetTrackLimits(&w, &h, &mw, &mh);
  EXPECT_EQ(w, 50);
  EXPECT_EQ(h, 50);
  EXPECT_EQ(mw, 400);
  EXPECT_EQ(mh, 300);
  EXPECT_STREQ(locDialog.GetPersistName(), "ToolDlg");
}

TEST(CZavedModelessDialog, ClosingHidesAndTellsOnlyWhenItWasShown)
{
  CountingDialog locDialog("ToolDlg", 1234, 0, false, false);
  // This dialog was never shown, so closing it must not reach OnHidden.
  locDialog.OnClose();
  EXPECT_EQ(locDialog.myHiddenCount, 0);
  locDialog.SetVisible(true);
  locDialog.OnClose();
  EXPECT_FALSE(locDialog.IsVisible());
  EXPECT_EQ(locDialog.myHiddenCount, 1);
}
