// The problem viewer's contents: problems by their reason with their
// sub-problems below, the texts of the selected one (details joined by a
// line feed and a carriage return, unknown codes by the tables' own
// words), and what ending the viewer forgets.
#include "cdlgproblemviewer.h"

#include "zavedproblemhandler.h"

#include <gtest/gtest.h>

namespace
{
  // Checks the viewer's static functions against a real problem handler, without opening a window.
  // The handler is a single shared instance made before and destroyed after each test, so no
  // problem carries over and Handler() is valid only in between. Tests add problems by code, then
  // look at the list, the texts or what is left after the viewer ends.
  class ProblemViewerTest : public testing::Test
  {
  protected:
    void SetUp() override { ASSERT_TRUE(ZavedProblemHandler::Create()); }
    void TearDown() override { ZavedProblemHandler::Destroy(); }
    ZavedProblemHandler& Handler() { return *ZavedProblemHandler::GetInstance(); }
  };
}

TEST_F(ProblemViewerTest, TitlesByKind)
{
  EXPECT_STREQ(CDlgProblemViewer::GetTitle(0), "Errors and Warnings");
  EXPECT_STREQ(CDlgProblemViewer::GetTitle(1), "Error Report");
  EXPECT_STREQ(CDlgProblemViewer::GetTitle(2), "Warnings");
}

TEST_F(ProblemViewerTest, ProblemsAndSubProblemsByReason)
{
  // The arguments are the level, then the codes of operation, reason and solution. Level 1 puts a
  // problem below the one added before it.
  Handler().AddError(0, 67, 108, 1, nullptr, nullptr);
  Handler().AddError(1, 19, 1, 10, nullptr, nullptr);
  Handler().AddWarning(0, 19, 67, 18, nullptr, nullptr);
  Handler().AddError(0, 11, 112, 25, nullptr, nullptr);

  const std::vector<CDlgProblemViewer::Item> locErrors = CDlgProblemViewer::ListProblems(Handler(), 1);
  ASSERT_EQ(locErrors.size(), 3u);
  EXPECT_STREQ(locErrors[0].myText, "Zaved Tracker failed to track files.");
  EXPECT_EQ(locErrors[0].myParent, -1);
  EXPECT_STREQ(locErrors[1].myText, "Consequence of earlier problems");
  // The parent is an index into the same list, and -1 marks a top problem.
  EXPECT_EQ(locErrors[1].myParent, 0);
  EXPECT_STREQ(locErrors[2].myText, "Unknown reason.");
  EXPECT_EQ(locErrors[2].myParent, -1);

  const std::vector<CDlgProblemViewer::Item> locWarnings = CDlgProblemViewer::ListProblems(Handler(), 2);
  ASSERT_EQ(locWarnings.size(), 1u);
  EXPECT_STREQ(locWarnings[0].myText, "Finalizer not enabled");
  // Kind 0 takes both kinds: three errors and one warning.
  EXPECT_EQ(CDlgProblemViewer::ListProblems(Handler(), 0).size(), 4u);

  // Codes past the tables' ends.
  const CDlgProblemViewer::Texts locTexts = CDlgProblemViewer::DescribeProblem(*locErrors[2].myProblem);
  // Each code is looked up by itself: operation 11 keeps its text although reason 112 and solution
  // 25 have none.
  EXPECT_STREQ(locTexts.myOperation, "Saving map.");
  EXPECT_STREQ(locTexts.mySolution, "Unknown solution.");
  EXPECT_STREQ(ZavedProblemHandler::GetOperationText(71), "Unknown operation.");
}

TEST_F(ProblemViewerTest, DetailLinesAreJoinedWithoutATrailingBreak)
{
  const struct
  {
    std::vector<const char*> myLines;
    const char* myDetails;
  } locCases[] = {
    {{}, ""},
    {{"one"}, "one"},
    {{"one", "two", "three"}, "one\n\rtwo\n\rthree"},
  };
  for (const auto& c : locCases)
  {
    KC_GrowingArray<KC_String> locLines(4, 4);
    for (const char* l : c.myLines)
      locLines.Add(KC_String(l));
    // Without this, index 0 below would still be the problem of the first case.
    Handler().ClearProblems(0);
    Handler().AddError(0, 13, 33, 4, &locLines, nullptr);
    const CDlgProblemViewer::Texts locTexts = CDlgProblemViewer::DescribeProblem(*Handler().GetProblems(1)[0]);
    EXPECT_STREQ(locTexts.myDetails, c.myDetails) << c.myLines.size();
    EXPECT_STREQ(locTexts.myOperation, "Saving heightmap data.");
    EXPECT_STREQ(locTexts.mySolution, "Check so your hard drive is not full or not read only for target.");
  }
}

TEST_F(ProblemViewerTest, OkForgetsTheErrorsAndCancelNothing)
{
  Handler().AddError(0, 67, 108, 1, nullptr, nullptr);
  Handler().AddWarning(0, 19, 67, 18, nullptr, nullptr);
  // Cancel is tried first, since OK removes the error that both checks need.
  CDlgProblemViewer::OnEnded(Handler(), false);
  EXPECT_EQ(Handler().GetProblems(1).Count(), 1);
  EXPECT_EQ(Handler().GetProblems(2).Count(), 1);
  CDlgProblemViewer::OnEnded(Handler(), true);
  EXPECT_EQ(Handler().GetProblems(1).Count(), 0);
  // OK clears the errors alone; the warning stays.
  EXPECT_EQ(Handler().GetProblems(2).Count(), 1);
}
