// The player's notice queue: posting, walking and what comes after the end.
#include "syco_messagequeue.h"

#include <gtest/gtest.h>

// The queue is one shared instance, so the test ends by destroying it and leaves nothing posted
// for a later test.
TEST(SycoMessageQueueTest, WalkAndPostAgain)
{
  SYCO_MessageQueue* q = SYCO_MessageQueue::Create();
  ASSERT_TRUE(q);
  EXPECT_EQ(SYCO_MessageQueue::Create(), q);
  EXPECT_EQ(q->Current(), nullptr);
  EXPECT_EQ(q->Next(), nullptr);
  q->Post(u"kicked", 3, "kicked");
  // A post with null texts still counts as a message: it keeps its place and code 4, and both
  // strings are empty.
  q->Post(nullptr, 4, nullptr);
  q->Post(u"banned", 5, nullptr);
  ASSERT_TRUE(q->Current());
  EXPECT_EQ(q->Current()->myCode, 3);
  EXPECT_TRUE(q->Current()->myText == u"kicked");
  EXPECT_TRUE(q->Current()->myNarrowText == "kicked");
  EXPECT_TRUE(q->Current()->myNewFlag);
  SYCO_MessageQueue::Message* locSecond = q->Next();
  ASSERT_TRUE(locSecond);
  EXPECT_EQ(locSecond->myCode, 4);
  EXPECT_TRUE(locSecond->myText.IsEmpty() && locSecond->myNarrowText.IsEmpty());
  EXPECT_EQ(q->Next()->myCode, 5);
  EXPECT_EQ(q->Next(), nullptr);
  EXPECT_EQ(q->Current(), nullptr);
  // Past the end the walk does not start again.
  EXPECT_EQ(q->Next(), nullptr);
  // A post after the end becomes current itself: the walk goes on at code 6 and does not return to
  // code 3.
  q->Post(u"lost", 6, "lost");
  ASSERT_TRUE(q->Current());
  EXPECT_EQ(q->Current()->myCode, 6);
  SYCO_MessageQueue::Destroy();
  EXPECT_EQ(SYCO_MessageQueue::GetInstance(), nullptr);
}
