// Recording, showing and clearing problems, the code texts, and the lines the
// handler collects from the error channel and the Velm log.
#include "zavedproblemhandler.h"

#include "kc_debug.h"
#include "velmlog.h"

#include <gtest/gtest.h>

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

TEST_F(Handler, LinesFromEightThreadsAllArrive)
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
  const KC_GrowingArray<KC_String> locLines = h->GetCapturedMessages();
  std::vector<int> locSeen(THREADS * LINES, 0);
  for (const KC_String& locLine : locLines)
  {
    const char* locAt = strstr(locLine, "thread ");
    int t = -1, i = -1;
    if (locAt && sscanf(locAt, "thread %d line %d", &t, &i) == 2 && t >= 0 && t < THREADS && i >= 0 && i < LINES)
      ++locSeen[t * LINES + i];
  }
  for (int k = 0; k < THREADS * LINES; ++k)
    EXPECT_EQ(locSeen[k], 1) << k;
  EXPECT_EQ(h->GetProblems(ZavedProblems::ZAVED_WARNING).Count(), 50);
}
