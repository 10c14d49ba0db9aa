// The warning sign without its window: the tooltip counts the warnings (not
// the errors), a click shows the warnings' report with the button disabled
// meanwhile, and the sign hides only when the report left no warning; its
// picture is a yellow triangle with a dark mark on the transparent colour.
#include "cdlgwarningsign.h"
#include "cdlghelpinfo.h"

#include "zavedproblemhandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
  // Stands in for the problem viewer: sees the report open and may clear
  // the warnings as its "Clear All Warnings" button does.
  struct ViewerStandIn : KC_Subscriber<ZavedProblems::ZavedProblemEventType, int>
  {
    std::function<void()> myOnShow;
    int myShown = 0;
    bool Receive(ZavedProblems::ZavedProblemEventType anEvent, int) override
    {
      if (anEvent == ZavedProblems::SHOW_WARNINGS)
      {
        ++myShown;
        if (myOnShow)
          myOnShow();
      }
      return true;
    }
  };

  class WarningSignTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(ZavedProblemHandler::Create());
      Handler().Subscribe(ZavedProblems::SHOW_WARNINGS, &myViewer);
    }
    void TearDown() override
    {
      Handler().Unsubscribe(&myViewer);
      ZavedProblemHandler::Destroy();
    }
    static ZavedProblemHandler& Handler() { return *ZavedProblemHandler::GetInstance(); }

    ViewerStandIn myViewer;
  };
}

TEST_F(WarningSignTest, TheTooltipCountsTheWarningsOnly)
{
  CDlgWarningSign locSign;
  EXPECT_STREQ(CDlgWarningSign::FormatTooltip(1), "You have 1 warnings to take care of. Click here to display them.");
  Handler().AddWarning(0, 19, 67, 18, nullptr, nullptr);
  Handler().AddError(0, 67, 108, 1, nullptr, nullptr);
  Handler().AddWarning(0, 19, 67, 18, nullptr, nullptr);
  locSign.UpdateWarningCount();
  EXPECT_STREQ(locSign.GetTooltip(), "You have 2 warnings to take care of. Click here to display them.");
  EXPECT_EQ(locSign.GetPersistName(), KC_String("WarningSignDialog"));
  EXPECT_EQ(locSign.GetDialogId(), 1257);
  EXPECT_FALSE(locSign.HasHelp());
}

TEST_F(WarningSignTest, AClickShowsTheWarningsAndHidesTheSignOnlyWhenNoneIsLeft)
{
  const struct
  {
    bool myClearFlag;
    bool myVisibleAfter;
  } locCases[] = {{false, true}, {true, false}};
  for (const auto& c : locCases)
  {
    Handler().ClearProblems(0);
    Handler().AddWarning(0, 19, 67, 18, nullptr, nullptr);
    CDlgWarningSign locSign;
    locSign.UpdateWarningCount();
    locSign.Show(true);
    bool locEnabledWhileShown = true;
    myViewer.myShown = 0;
    myViewer.myOnShow = [&]() {
      locEnabledWhileShown = locSign.IsButtonEnabled();
      if (c.myClearFlag)
        Handler().ClearProblems(2);
    };
    locSign.OnControl(CDlgWarningSign::BUTTON_ID, UI_NOTE_CLICKED);
    EXPECT_EQ(myViewer.myShown, 1) << c.myClearFlag;
    EXPECT_FALSE(locEnabledWhileShown) << c.myClearFlag;
    EXPECT_TRUE(locSign.IsButtonEnabled()) << c.myClearFlag;
    EXPECT_EQ(locSign.IsVisible(), c.myVisibleAfter) << c.myClearFlag;
  }
  // Without warnings the handler posts no report, and the sign goes away.
  Handler().ClearProblems(0);
  CDlgWarningSign locSign;
  locSign.Show(true);
  myViewer.myShown = 0;
  locSign.OnWarningSignClicked();
  EXPECT_EQ(myViewer.myShown, 0);
  EXPECT_FALSE(locSign.IsVisible());
}

TEST(WarningSignPicture, AYellowTriangleWithAMarkOnTheTransparentColour)
{
  const std::vector<uint32_t> p = CDlgWarningSign::MakeBitmap();
  const int w = CDlgWarningSign::BITMAP_WIDTH, h = CDlgWarningSign::BITMAP_HEIGHT;
  ASSERT_EQ(p.size(), size_t(w * h));
  auto at = [&](int x, int y) { return p[y * w + x]; };
  EXPECT_EQ(at(0, 0), 0xFF00FFu);
  EXPECT_EQ(at(w - 1, 0), 0xFF00FFu);
  EXPECT_EQ(at(0, h - 1), 0x000000u);     // the base's edge spans the width
  EXPECT_EQ(at(w / 2 - 1, 8), 0x000000u);  // the mark's bar
  EXPECT_EQ(at(w / 2 - 1, h - 5), 0xFFD800u); // the gap above its dot
  EXPECT_EQ(at(w / 2 - 1, h - 3), 0x000000u); // the dot
  EXPECT_EQ(at(4, h - 3), 0xFFD800u);
  // Left-right symmetric about the mark's two middle columns.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      EXPECT_EQ(at(x, y), at(w - 1 - x, y)) << x << "," << y;
}

TEST(HelpInfo, TheNoteIsBrokenAtSpacesIntoLinesOfTheWidth)
{
  const struct
  {
    const char* myText;
    int myWidth;
    const char* myWrapped;
  } locCases[] = {
    {"", 10, ""},
    {"one two three", 7, "one two\nthree"},
    {"one two three", 3, "one\ntwo\nthree"},
    {"abcdefghij xy", 4, "abcdefghij\nxy"},
    {"  spaced   out  ", 20, "spaced out"},
  };
  for (const auto& c : locCases)
    EXPECT_STREQ(CDlgHelpInfo::WrapText(c.myText, c.myWidth), c.myWrapped) << c.myText << " / " << c.myWidth;
  // The dialog's own note keeps every word.
  const KC_String locNote = CDlgHelpInfo::WrapText(CDlgHelpInfo::ourText, 58);
  std::string locJoined(locNote.GetString());
  for (char& ch : locJoined)
    if (ch == '\n')
      ch = ' ';
  EXPECT_EQ(locJoined, CDlgHelpInfo::ourText);
}
