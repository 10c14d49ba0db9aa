// Recording, showing and clearing problems, the code texts, and the lines the
// handler collects from the error channel and the Velm log.
#include "zavedproblemhandler.h"

#include "kc_debug.h"
#include "velmlog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <string>
#include <thread>
#include <vector>

namespace
{
  class EventRecorder : public KC_Subscriber<ZavedProblems::ZavedProblemEventType, int>
  {
  public:
    bool Receive(ZavedProblems::ZavedProblemEventType anEvent, int) override
    {
      myEvents.push_back(anEvent);
      return true;
    }
    std::vector<int> myEvents;
  };

  struct Handler : public ::testing::Test
  {
    void SetUp() override
    {
      ASSERT_TRUE(ZavedProblemHandler::Create());
      h = ZavedProblemHandler::GetInstance();
      for (int e = 0; e <= 3; ++e)
        h->Subscribe(ZavedProblems::ZavedProblemEventType(e), &myRecorder);
    }
    void TearDown() override { ZavedProblemHandler::Destroy(); }
    ZavedProblemHandler* h = nullptr;
    EventRecorder myRecorder;
  };
}

TEST_F(Handler, ShowingErrorsWithOnlyWarningsPostsNothingYetEmptiesTheLines)
{
  h->AddWarning(0, 1, 18, 6, nullptr, nullptr);
  KC_ERROR("a captured line");
  VelmLog::Error("a velm line");
  ASSERT_FALSE(h->GetCapturedMessages().Count() == 0);
  ASSERT_EQ(h->GetVelmMessages().Count(), 1);
  myRecorder.myEvents.clear();
  h->ShowProblems(ZavedProblems::ZAVED_ERROR);
  EXPECT_TRUE(myRecorder.myEvents.empty());
  EXPECT_EQ(h->GetCapturedMessages().Count(), 0);
  EXPECT_EQ(h->GetVelmMessages().Count(), 0);
  // The problem itself stays.
  EXPECT_EQ(h->GetProblems(ZavedProblems::ZAVED_WARNING).Count(), 1);
}

TEST_F(Handler, ShowEventsByKind)
{
  const struct
  {
    bool myError;
    bool myWarning;
    int myKind;
    std::vector<int> myPosted;
  } locRows[] = {
    {false, true, 0, {0}},   // one warning, show all
    {false, true, 2, {2}},   // show the warnings
    {true, false, 1, {1}},   // show the errors
    {true, false, 2, {}},    // no warning to show
    {false, false, 0, {}},   // nothing at all
  };
  for (const auto& r : locRows)
  {
    h->ClearProblems(0);
    if (r.myError)
      h->AddError(0, 1, 12, 3, nullptr, nullptr);
    if (r.myWarning)
      h->AddWarning(0, 1, 18, 6, nullptr, nullptr);
    myRecorder.myEvents.clear();
    h->ShowProblems(r.myKind);
    EXPECT_EQ(myRecorder.myEvents, r.myPosted) << r.myKind;
  }
}

TEST_F(Handler, AWarningRecordedPostsEventThreeOnlyWithAWarningListed)
{
  h->AddError(0, 1, 12, 3, nullptr, nullptr);
  myRecorder.myEvents.clear();
  // A detail of the error: the warning list stays empty.
  h->AddWarning(1, 1, 1, 10, nullptr, nullptr);
  EXPECT_TRUE(myRecorder.myEvents.empty());
  h->AddWarning(0, 1, 18, 6, nullptr, nullptr);
  EXPECT_EQ(myRecorder.myEvents, std::vector<int>{3});
}

TEST_F(Handler, ClearingTheErrorsKeepsTheWarning)
{
  h->AddError(0, 1, 1, 1, nullptr, "e1");
  h->AddError(0, 1, 2, 1, nullptr, "e2");
  h->AddWarning(0, 1, 3, 1, nullptr, "w");
  h->AddError(0, 1, 4, 1, nullptr, "e3");
  h->ClearProblems(ZavedProblems::ZAVED_ERROR);
  const KC_GrowingArray<ZavedProblem*>& locAll = h->GetProblems(0);
  ASSERT_EQ(locAll.Count(), 1);
  EXPECT_EQ(locAll[0]->mySeverity, ZavedProblems::ZAVED_WARNING);
  EXPECT_EQ(h->GetProblems(ZavedProblems::ZAVED_ERROR).Count(), 0);
  EXPECT_EQ(h->GetProblems(ZavedProblems::ZAVED_WARNING).Count(), 1);
  // The current problem went with the errors: a detail now starts a new one.
  h->AddError(1, 5, 1, 10, nullptr, nullptr);
  EXPECT_EQ(h->GetProblems(ZavedProblems::ZAVED_ERROR).Count(), 1);
}

TEST_F(Handler, ADetailWithoutATopLevelProblemBecomesOne)
{
  h->AddError(1, 1, 1, 10, nullptr, "orphan");
  ASSERT_EQ(h->GetProblems(ZavedProblems::ZAVED_ERROR).Count(), 1);
  h->AddError(1, 1, 1, 10, nullptr, "detail");
  ASSERT_EQ(h->GetProblems(0).Count(), 1);
  EXPECT_EQ(h->GetProblems(0)[0]->mySubProblems.Count(), 1);
}

TEST_F(Handler, MessagesAndTextTravelWithTheProblemAsGiven)
{
  KC_GrowingArray<KC_String> locLines(2, 2, true);
  locLines.Add(KC_String("first"));
  locLines.Add(KC_String("second"));
  h->AddError(0, 1, 1, 1, &locLines, "100% done");
  const ZavedProblem* p = h->GetProblems(1)[0];
  ASSERT_EQ(p->myMessages.Count(), 3);
  EXPECT_STREQ(p->myMessages[0], "first");
  EXPECT_STREQ(p->myMessages[2], "100% done");
}

TEST(ProblemTexts, CodesAndDefaults)
{
  const struct
  {
    const char* (*myLookup)(int);
    int myCode;
    const char* myText;
  } locRows[] = {
    {ZavedProblemHandler::GetOperationText, 0, "Unknown operation"},
    {ZavedProblemHandler::GetOperationText, 1, "Configurating ZavEd"},
    {ZavedProblemHandler::GetOperationText, 70, "Tile blending"},
    {ZavedProblemHandler::GetOperationText, 71, "Unknown operation."},
    {ZavedProblemHandler::GetOperationText, -1, "Unknown operation."},
    {ZavedProblemHandler::GetReasonText, 12, "Failed to create directory.zek"},
    {ZavedProblemHandler::GetReasonText, 111, "Missing mid surround mesh tile."},
    {ZavedProblemHandler::GetReasonText, 112, "Unknown reason."},
    {ZavedProblemHandler::GetSolutionText, 3, "Make sure you have the latest version of ZavEd installed."},
    {ZavedProblemHandler::GetSolutionText, 24,
     "Regenerate surround mesh textures or add a surround mesh mid tile at "
     "/maps/<mapname>/metadata/surroundfader/SurrMeshTextureMid.tga."},
    {ZavedProblemHandler::GetSolutionText, 25, "Unknown solution."},
  };
  for (const auto& r : locRows)
    EXPECT_STREQ(r.myLookup(r.myCode), r.myText) << r.myCode;
}

TEST_F(Handler, ManyLinesThenAProblemCarryTheNewestInOrderWithTheDroppedCounted)
{
  const int MAX = ZavedCapturedLines::MAX_LINES;
  const struct
  {
    int myLines;
    int myDropped;
  } locRows[] = {
    {0, 0},              // nothing captured: nothing carried
    {MAX - 1, 0},        // below the bound: all of them
    {MAX, 0},            // exactly full
    {MAX + 1, 1},        // one over: the first goes
    {10 * MAX + 7, 9 * MAX + 7},  // a per-frame error over many frames
  };
  for (const auto& r : locRows)
  {
    h->ClearCapturedMessages();
    h->ClearProblems(0);
    for (int i = 0; i < r.myLines; ++i)
      h->Print(("line " + std::to_string(i)).c_str());
    ZavedAddError(0, 1, 18, 6, "after the lines", true);
    ASSERT_EQ(h->GetProblems(ZavedProblems::ZAVED_ERROR).Count(), 1) << r.myLines;
    const KC_GrowingArray<KC_String>& m = h->GetProblems(ZavedProblems::ZAVED_ERROR)[0]->myMessages;
    std::vector<std::string> locExpected;
    if (r.myDropped > 0)
      locExpected.push_back("(" + std::to_string(r.myDropped) + " earlier lines were dropped)");
    for (int i = r.myDropped; i < r.myLines; ++i)
      locExpected.push_back("line " + std::to_string(i));
    std::vector<std::string> locCarried;
    for (const KC_String& locLine : m)
      locCarried.push_back(locLine.GetString());
    // The problem's own text follows the captured lines.
    locExpected.push_back("after the lines");
    EXPECT_EQ(locCarried, locExpected) << r.myLines;
    // Showing empties the store; the next lines start a new count.
    h->ShowProblems(0);
    EXPECT_EQ(h->GetCapturedMessages().Count(), 0) << r.myLines;
  }
  // The Velm log's lines are bounded the same way.
  for (int i = 0; i < MAX + 3; ++i)
    VelmLog::Error("velm line");
  const KC_GrowingArray<KC_String> locVelm = h->GetVelmMessages();
  ASSERT_EQ(locVelm.Count(), MAX + 1);
  EXPECT_STREQ(locVelm[0], "(3 earlier lines were dropped)");
}

TEST_F(Handler, LinesFromEightThreadsKeepTheNewestOfEachInOrder)
{
  h->ClearCapturedMessages();
  enum { THREADS = 8, LINES = 200 };
  std::vector<std::thread> locThreads;
  for (int t = 0; t < THREADS; ++t)
    locThreads.emplace_back([t] {
      for (int i = 0; i < LINES; ++i)
        KC_ERROR("thread %d line %d", t, i);
    });
  // Problems recorded meanwhile on this thread.
  for (int i = 0; i < 50; ++i)
    h->AddWarning(0, 1, 18, 6, nullptr, nullptr);
  for (std::thread& locThread : locThreads)
    locThread.join();
  // Far more lines came than are kept: the bound holds, the note comes
  // first, and what is kept of each thread is its latest lines, in order,
  // none twice (each error is several lines; its own line names it).
  const KC_GrowingArray<KC_String> locLines = h->GetCapturedMessages();
  ASSERT_EQ(locLines.Count(), ZavedCapturedLines::MAX_LINES + 1);
  EXPECT_NE(strstr(locLines[0], "earlier lines were dropped"), nullptr) << locLines[0].GetString();
  std::vector<int> locLast(THREADS, -1);
  int locNamed = 0;
  for (int k = 1; k < locLines.Count(); ++k)
  {
    const char* locAt = strstr(locLines[k], "thread ");
    int t = -1, i = -1;
    if (!locAt || sscanf(locAt, "thread %d line %d", &t, &i) != 2)
      continue;
    ASSERT_TRUE(t >= 0 && t < THREADS && i >= 0 && i < LINES) << locLines[k].GetString();
    EXPECT_GT(i, locLast[t]) << locLines[k].GetString();
    locLast[t] = i;
    ++locNamed;
  }
  EXPECT_GT(locNamed, 0);
  // The newest line of all is from the last error of some thread.
  EXPECT_NE(std::find(locLast.begin(), locLast.end(), LINES - 1), locLast.end());
  EXPECT_EQ(h->GetProblems(ZavedProblems::ZAVED_WARNING).Count(), 50);
}
