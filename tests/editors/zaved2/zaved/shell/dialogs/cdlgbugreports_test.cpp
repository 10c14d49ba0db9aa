// The bug reports dialog over a list of reports: the filters and what is
// shown with none visible, the navigation buttons at each end, comments
// stored with backslash-n and shown with line breaks, a report marked fixed
// while fixed ones are hidden, and the warning for edits not submitted.
#include "cdlgbugreports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  struct Report
  {
    std::string myDescription;
    bool myFixed;
  };

  struct TestReports : BugReportList
  {
    int Count() override { return int(myReports.size()); }
    bool IsFixed(int i) override { return myReports[size_t(i)].myFixed; }
    void SetFixed(int i, bool f) override { myReports[size_t(i)].myFixed = f; }
    KC_String GetDescription(int i) override { return myReports[size_t(i)].myDescription.c_str(); }
    void SetDescription(int i, const char* t) override { myReports[size_t(i)].myDescription = t; }
    bool AddAtCamera() override
    {
      myReports.push_back({"", false});
      return true;
    }
    void ShowInView(int i) override { myShownInView.push_back(i); }
    std::vector<Report> myReports;
    std::vector<int> myShownInView;
  };

  std::string locNavigation(const CDlgBugReports& aDialog)
  {
    std::string locText;
    for (bool b : aDialog.GetShown().myNavigation)
      locText += b ? 'x' : '.';
    return locText;
  }
}

TEST(BugReports, BothFiltersOffShowNoReportAndDisableTheControls)
{
  TestReports locReports;
  locReports.myReports = {{"first\\n", false}, {"second\\n", true}};
  CDlgBugReports locDialog;
  locDialog.InitControls();
  locDialog.LoadData(&locReports);
  EXPECT_STREQ(locDialog.GetShown().myCounter, "1/2");
  locDialog.OnShowPending(false);
  EXPECT_STREQ(locDialog.GetShown().myCounter, "1/1");
  EXPECT_STREQ(locDialog.GetShown().myComment, "second\r\n");
  locDialog.OnShowFixed(false);
  EXPECT_STREQ(locDialog.GetShown().myComment, CDlgBugReports::NO_REPORTS_TEXT);
  EXPECT_STREQ(locDialog.GetShown().myCounter, "0/0");
  EXPECT_EQ(locNavigation(locDialog), "....");
  EXPECT_FALSE(locDialog.GetShown().myCommentEnabled);
  EXPECT_FALSE(locDialog.GetShown().myFixedEnabled);
  // Without a map the same.
  locDialog.InitControls();
  locDialog.LoadData(nullptr);
  EXPECT_STREQ(locDialog.GetShown().myComment, CDlgBugReports::NO_REPORTS_TEXT);
  EXPECT_EQ(locDialog.GetCurrentIndex(), -1);
}

TEST(BugReports, CommentsAreStoredWithBackslashNAndShownWithLineBreaks)
{
  struct Case
  {
    const char* myBox;
    const char* myStored;
  };
  const Case locCases[] = {
    {"first line\r\nsecond line", "first line\\nsecond line\\n"},
    {"first line\nsecond line", "first line\\nsecond line\\n"},
    {"", "\\n"},
    {"one\r\n", "one\\n\\n"},
  };
  for (const Case& c : locCases)
    EXPECT_STREQ(CDlgBugReports::EncodeComment(c.myBox), c.myStored) << c.myBox;
  // A line is read up to 256 characters.
  const std::string locLong(300, 'a');
  EXPECT_EQ(std::string(CDlgBugReports::EncodeComment(locLong.c_str())), std::string(256, 'a') + "\\n");
  EXPECT_STREQ(CDlgBugReports::DecodeComment("a\\r\\nb\\nc"), "a\r\nb\r\nc");

  TestReports locReports;
  locReports.myReports = {{"old\\n", false}};
  CDlgBugReports locDialog;
  int locModified = 0;
  locDialog.mySetModified = [&]() { ++locModified; };
  locDialog.InitControls();
  locDialog.LoadData(&locReports);
  EXPECT_TRUE(locDialog.OnClose().IsEmpty());
  locDialog.OnCommentChanged("first line\r\nsecond line");
  EXPECT_EQ(locReports.myReports[0].myDescription, "first line\\nsecond line\\n");
  EXPECT_EQ(locModified, 1);
  EXPECT_STREQ(locDialog.OnClose(), "Camposdebuginfo has been edited but is not submitted");
  locDialog.OnSubmitted();
  EXPECT_TRUE(locDialog.OnClose().IsEmpty());
}

TEST(BugReports, NavigationAtEachEndAndFixingWhileFixedOnesAreHidden)
{
  TestReports locReports;
  locReports.myReports = {{"a", false}, {"b", false}, {"c", true}, {"d", false}};
  CDlgBugReports locDialog;
  locDialog.InitControls();
  locDialog.LoadData(&locReports);
  struct Step
  {
    int myButton;
    int myIndex;
    const char* myNavigation; // First Prev Next Last
  };
  const Step locSteps[] = {{CDlgBugReports::NEXT, 1, "xxxx"}, {CDlgBugReports::LAST, 3, "xx.."},
                           {CDlgBugReports::PREV, 2, "xxxx"}, {CDlgBugReports::FIRST, 0, "..xx"}};
  for (const Step& s : locSteps)
  {
    locDialog.OnNavigate(s.myButton);
    EXPECT_EQ(locDialog.GetCurrentIndex(), s.myIndex);
    EXPECT_EQ(locNavigation(locDialog), s.myNavigation) << s.myButton;
  }
  EXPECT_EQ(locReports.myShownInView.back(), 0);
  // The fixed report: its comment is locked.
  locDialog.OnNavigate(CDlgBugReports::NEXT);
  locDialog.OnNavigate(CDlgBugReports::NEXT);
  EXPECT_TRUE(locDialog.GetShown().myFixedChecked);
  EXPECT_FALSE(locDialog.GetShown().myCommentEnabled);
  // With fixed ones hidden, marking the shown report fixed goes to the first visible.
  locDialog.OnShowFixed(false);
  locDialog.OnNavigate(CDlgBugReports::NEXT);
  EXPECT_EQ(locDialog.GetCurrentIndex(), 1);
  locDialog.OnFixed(true);
  EXPECT_TRUE(locReports.myReports[1].myFixed);
  EXPECT_EQ(locDialog.GetCurrentIndex(), 0);
  EXPECT_STREQ(locDialog.GetShown().myComment, "a");
  EXPECT_STREQ(locDialog.GetShown().myCounter, "1/2");
  // A single visible report: no navigation at all.
  locDialog.OnShowPending(false);
  locDialog.OnShowFixed(true);
  EXPECT_STREQ(locDialog.GetShown().myCounter, "1/2");
  locReports.myReports = {{"only", false}};
  locDialog.OnShowPending(true);
  EXPECT_EQ(locNavigation(locDialog), "....");
  // A new report switches pending on and shows the new last one.
  locDialog.OnShowPending(false);
  locDialog.OnNewReport();
  EXPECT_TRUE(locDialog.GetShown().myShowPending);
  EXPECT_EQ(locDialog.GetCurrentIndex(), 1);
  EXPECT_TRUE(locDialog.IsEdited());
}
