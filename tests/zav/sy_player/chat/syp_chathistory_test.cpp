/*
 * Checks the chat history through its public calls: lines are added, read back by index and
 * trimmed from the old end, and one draft text is kept beside them. The history registers itself
 * as a single instance, so a test holds it in a History object that frees it before the next test
 * makes another. Reading a line that is not there leaves the caller's text alone, whereas reading
 * a draft writes the stored text even when it reports that there is none.
 */
#include "syp_chathistory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  std::u16string Text(const SYP_ChatHistory::Line& aLine) { return std::u16string(aLine.GetString()); }

  // Makes a single digit, so aNumber must stay within 0 to 9. The longest list filled here has
  // eight lines, numbered 0 to 7.
  std::u16string Numbered(int aNumber) { return u"line " + std::u16string(1, (char16_t)(u'0' + aNumber)); }

  struct History
  {
    History() : myHistory(SYP_ChatHistory::Create()) {}
    // A failed ASSERT only leaves this function, so the calling test carries on with a shorter
    // list.
    void Fill(int aCount)
    {
      for (int i = 0; i < aCount; ++i)
        ASSERT_TRUE(myHistory->AddLine(Numbered(i).c_str()));
    }
    std::unique_ptr<SYP_ChatHistory> myHistory;
  };
}

TEST(SYP_ChatHistoryTest, TheInstanceIsReachableWhileItLives)
{
  {
    History h;
    ASSERT_TRUE(h.myHistory);
    EXPECT_EQ(SYP_ChatHistory::GetInstance(), h.myHistory.get());
    EXPECT_EQ(h.myHistory->GetCount(), 0);
  }
  EXPECT_EQ(SYP_ChatHistory::GetInstance(), nullptr);
}

TEST(SYP_ChatHistoryTest, LinesOutsideTheListLeaveTheTextAlone)
{
  History h;
  h.Fill(3);
  // The marker text shows whether a failed GetLine() wrote to its output.
  SYP_ChatHistory::Line locOut(u"untouched");
  for (int locIndex : {-1, 3, 1000})
  {
    EXPECT_FALSE(h.myHistory->GetLine(locIndex, locOut)) << locIndex;
    EXPECT_EQ(Text(locOut), u"untouched") << locIndex;
  }
  ASSERT_TRUE(h.myHistory->GetLine(2, locOut));
  EXPECT_EQ(Text(locOut), u"line 2");
}

TEST(SYP_ChatHistoryTest, KeepLastDropsTheOldestInOrder)
{
  struct Case
  {
    int myLines;
    int myKeep;
    int myFirst;  // the number of the first line kept
    int myCount;
  } locCases[] = {
    {3, 5, 0, 3}, {8, 5, 3, 5}, {5, 5, 0, 5}, {4, 0, 0, 0}, {4, -2, 0, 0},
  };
  for (const Case& c : locCases)
  {
    History h;
    h.Fill(c.myLines);
    h.myHistory->KeepLast(c.myKeep);
    ASSERT_EQ(h.myHistory->GetCount(), c.myCount) << c.myLines << " keep " << c.myKeep;
    for (int i = 0; i < c.myCount; ++i)
    {
      SYP_ChatHistory::Line locOut;
      ASSERT_TRUE(h.myHistory->GetLine(i, locOut));
      EXPECT_EQ(Text(locOut), Numbered(c.myFirst + i)) << c.myLines << " keep " << c.myKeep;
    }
    // The list still grows after it was trimmed, even to nothing.
    EXPECT_TRUE(h.myHistory->AddLine(u"after"));
    SYP_ChatHistory::Line locLast;
    // The new line goes directly behind the kept ones, so its index is the count from before it
    // was added.
    ASSERT_TRUE(h.myHistory->GetLine(c.myCount, locLast));
    EXPECT_EQ(Text(locLast), u"after");
  }
}

TEST(SYP_ChatHistoryTest, ManyLinesGrowPastTheFirstHundred)
{
  History h;
  for (int i = 0; i < 250; ++i)
    ASSERT_TRUE(h.myHistory->AddLine(u"x"));
  EXPECT_EQ(h.myHistory->GetCount(), 250);
  h.myHistory->KeepLast(1);
  EXPECT_EQ(h.myHistory->GetCount(), 1);
}

TEST(SYP_ChatHistoryTest, TheDraftOutlivesItsFlag)
{
  History h;
  SYP_ChatHistory::Line locOut(u"before");
  EXPECT_FALSE(h.myHistory->HasDraft());
  EXPECT_FALSE(h.myHistory->GetDraft(locOut));
  // Unlike GetLine(), a failing GetDraft() still writes its output: "before" is replaced by the
  // empty stored text.
  EXPECT_EQ(Text(locOut), u"");
  h.myHistory->SetDraft(u"half a sentence");
  EXPECT_TRUE(h.myHistory->HasDraft());
  EXPECT_TRUE(h.myHistory->GetDraft(locOut));
  EXPECT_EQ(Text(locOut), u"half a sentence");
  h.myHistory->ClearDraft();
  EXPECT_FALSE(h.myHistory->HasDraft());
  locOut = u"other";
  EXPECT_FALSE(h.myHistory->GetDraft(locOut));
  // ClearDraft() drops only the flag. The text stays stored and is still copied out, so callers
  // have to go by the return value.
  EXPECT_EQ(Text(locOut), u"half a sentence");
}
