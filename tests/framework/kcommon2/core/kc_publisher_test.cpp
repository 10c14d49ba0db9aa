/*
 * Tests a publisher that keeps an ordered list of subscribers per event and calls them with the
 * event and an argument. The recorders append what they receive to one shared list, ourCalls, so a
 * single comparison checks who was called, in what order and with what. That list is cleared
 * before the posts to be checked. Recorders can also run an action from inside Receive, which lets
 * the tests change the subscriptions while a post is walking over them by index. A post returns
 * true when the event still has subscribers at its end.
 */
#include "kc_publisher.h"

#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace
{
  enum TestEvent { EVENT_LOADED = 1, EVENT_SAVED = 2, EVENT_CLOSED = 3 };

  typedef KC_Publisher<TestEvent, int> TestPublisher;

  std::vector<std::string> ourCalls;

  // Logs name, event and argument, as in a:1:7, then runs the optional action, then answers with
  // myResult. Logging comes first, so a call is on record before its action changes the lists.
  class Recorder : public KC_Subscriber<TestEvent, int>
  {
  public:
    explicit Recorder(const char* aName, bool aResult = true) : myName(aName), myResult(aResult) {}
    bool Receive(TestEvent anEvent, int anArgument) override
    {
      ourCalls.push_back(myName + ":" + std::to_string((int)anEvent) + ":" + std::to_string(anArgument));
      if (myAction)
        myAction(*this);
      return myResult;
    }
    std::string myName;
    bool myResult;
    std::function<void(Recorder&)> myAction;
  };

  // Collects error text for as long as it lives; the constructor and destructor add and remove it,
  // so the debug system is not left with a pointer to a dead listener. Lines are copied into
  // strings.
  class ErrorCapture : public KC_DebugListener
  {
  public:
    ErrorCapture() { KC_Debug::AddErrorListener(this); }
    ~ErrorCapture() override { KC_Debug::RemoveErrorListener(this); }
    void Print(const char* aText) override { myLines.push_back(aText); }
    int CountContaining(const char* aText) const
    {
      int locCount = 0;
      for (const std::string& locLine : myLines)
        locCount += locLine.find(aText) != std::string::npos ? 1 : 0;
      return locCount;
    }
    std::vector<std::string> myLines;
  };
}

TEST(KC_Publisher, DeliversInSubscriptionOrderOncePerSubscriber)
{
  ourCalls.clear();
  TestPublisher locPublisher;
  Recorder a("a"), b("b"), c("c");
  EXPECT_TRUE(locPublisher.Subscribe(EVENT_LOADED, &b));
  EXPECT_TRUE(locPublisher.Subscribe(EVENT_LOADED, &a));
  // Subscribing again also answers true, and b keeps its first place, ahead of a.
  EXPECT_TRUE(locPublisher.Subscribe(EVENT_LOADED, &b));  // held once
  EXPECT_TRUE(locPublisher.Subscribe(EVENT_LOADED, &c));
  EXPECT_TRUE(locPublisher.Subscribe(EVENT_SAVED, &c));
  EXPECT_TRUE(locPublisher.Post(EVENT_LOADED, 7));
  EXPECT_TRUE(locPublisher.Post(EVENT_SAVED, 8));
  EXPECT_FALSE(locPublisher.Post(EVENT_CLOSED, 9));  // nobody subscribed
  EXPECT_EQ(ourCalls, (std::vector<std::string>{"b:1:7", "a:1:7", "c:1:7", "c:2:8"}));

  ourCalls.clear();
  // Unsubscribe takes no event: c leaves both lists it was in.
  locPublisher.Unsubscribe(&c);
  EXPECT_FALSE(locPublisher.Post(EVENT_SAVED, 1));  // emptied list: false, nobody called
  EXPECT_TRUE(locPublisher.Post(EVENT_LOADED, 2));
  EXPECT_EQ(ourCalls, (std::vector<std::string>{"b:1:2", "a:1:2"}));
}

TEST(KC_Publisher, FailedReceiveIsLoggedAndPostingContinues)
{
  ourCalls.clear();
  ZavAssertCatcher locCatcher;
  ErrorCapture locErrors;
  TestPublisher locPublisher;
  Recorder a("a"), b("b", false), c("c");
  locPublisher.Subscribe(EVENT_LOADED, &a);
  locPublisher.Subscribe(EVENT_LOADED, &b);
  locPublisher.Subscribe(EVENT_LOADED, &c);
  // A false from Receive does not change the result of Post, nor does it keep c from its call.
  EXPECT_TRUE(locPublisher.Post(EVENT_LOADED, 1));
  EXPECT_EQ(ourCalls, (std::vector<std::string>{"a:1:1", "b:1:1", "c:1:1"}));
  EXPECT_EQ(locCatcher.Count(), 0);
  EXPECT_EQ(locErrors.CountContaining("KC_Publisher::Post(): subscriber indicated that a Receive() failed"), 1);
}

TEST(KC_PublisherDeathTest, FailedReceiveDoesNotEndTheProcess)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto locPost = []() {
    TestPublisher locPublisher;
    Recorder locFailing("f", false);
    locPublisher.Subscribe(EVENT_LOADED, &locFailing);
    locPublisher.Post(EVENT_LOADED, 0);
    // Exit code 42 is reached only when both posts return and the second answers true; otherwise
    // the code is 1 or the process has already ended.
    exit(locPublisher.Post(EVENT_LOADED, 0) ? 42 : 1);
  };
  EXPECT_EXIT(locPost(), ::testing::ExitedWithCode(42), "");
}

TEST(KC_Publisher, ChangesDuringAPostFollowTheLiveList)
{
  ourCalls.clear();
  TestPublisher locPublisher;
  Recorder a("a"), b("b"), c("c"), late("late");
  a.myAction = [&](Recorder&) { locPublisher.Subscribe(EVENT_LOADED, &late); };
  b.myAction = [&](Recorder& aSelf) { locPublisher.Unsubscribe(&aSelf); };
  locPublisher.Subscribe(EVENT_LOADED, &a);
  locPublisher.Subscribe(EVENT_LOADED, &b);
  locPublisher.Subscribe(EVENT_LOADED, &c);
  locPublisher.Post(EVENT_LOADED, 5);
  // late is called in the same post; c moved into b's place and is skipped.
  EXPECT_EQ(ourCalls, (std::vector<std::string>{"a:1:5", "b:1:5", "late:1:5"}));
  ourCalls.clear();
  // b is gone and no removal happens this time, so c gets its call.
  locPublisher.Post(EVENT_LOADED, 6);
  EXPECT_EQ(ourCalls, (std::vector<std::string>{"a:1:6", "c:1:6", "late:1:6"}));
}

TEST(KC_Publisher, StringArgumentsArriveAsCopies)
{
  struct TextSubscriber : KC_Subscriber<int, std::string>
  {
    bool Receive(int, std::string aText) override
    {
      myTexts.push_back(aText);
      // Changes this subscriber's own copy; b is called after a and still gets the text as posted.
      aText = "changed";
      return true;
    }
    std::vector<std::string> myTexts;
  };
  KC_Publisher<int, std::string> locPublisher;
  TextSubscriber a, b;
  locPublisher.Subscribe(4, &a);
  locPublisher.Subscribe(4, &b);
  const std::string locText = "maps/valley";
  EXPECT_TRUE(locPublisher.Post(4, locText));
  EXPECT_EQ(a.myTexts, (std::vector<std::string>{"maps/valley"}));
  EXPECT_EQ(b.myTexts, (std::vector<std::string>{"maps/valley"}));
}

namespace
{
  // The same kind of recorder for plain int events, named by number so that many can be made in a
  // loop.
  class NumberRecorder : public KC_Subscriber<int, int>
  {
  public:
    explicit NumberRecorder(int aName) : myName(aName) {}
    bool Receive(int anEvent, int anArgument) override
    {
      ourCalls.push_back(std::to_string(myName) + ":" + std::to_string(anEvent) + ":" + std::to_string(anArgument));
      if (myAction)
        myAction(*this);
      return true;
    }
    int myName;
    std::function<void(NumberRecorder&)> myAction;
  };
}

TEST(KC_Publisher, EveryEventValueReachesOnlyItsOwnSubscribers)
{
  // Small values, values at and past the end of the small range, negative
  // and very large ones, subscribed out of order.
  const int locEvents[] = {1024, 0, -1, 1023, 7, 1 << 30, INT_MIN, 1, 100000};
  const int locCount = (int)(sizeof(locEvents) / sizeof(locEvents[0]));
  KC_Publisher<int, int> locPublisher;
  std::vector<NumberRecorder> locRecorders;
  // The recorders are all built before the first address is taken, since a growing vector would
  // move them and leave the publisher with dangling pointers.
  for (int i = 0; i < locCount; ++i)
    locRecorders.emplace_back(i);
  for (int i = 0; i < locCount; ++i)
    EXPECT_TRUE(locPublisher.Subscribe(locEvents[i], &locRecorders[i]));
  for (int i = 0; i < locCount; ++i)
  {
    SCOPED_TRACE(locEvents[i]);
    ourCalls.clear();
    EXPECT_TRUE(locPublisher.Post(locEvents[i], i));
    // One entry proves that the other eight recorders were not called: for i = 2 the event is -1
    // and the entry is 2:-1:2.
    EXPECT_EQ(ourCalls, (std::vector<std::string>{std::to_string(i) + ":" + std::to_string(locEvents[i]) + ":" + std::to_string(i)}));
  }
  // Values next to subscribed ones, such as 1022 and 1025 beside 1023 and 1024, must not share
  // their lists.
  for (int locNobody : {2, 1022, 1025, -2, INT_MAX})
    EXPECT_FALSE(locPublisher.Post(locNobody, 0)) << locNobody;

  for (NumberRecorder& r : locRecorders)
    locPublisher.Unsubscribe(&r);
  ourCalls.clear();
  for (int i = 0; i < locCount; ++i)
    EXPECT_FALSE(locPublisher.Post(locEvents[i], i)) << locEvents[i];
  EXPECT_TRUE(ourCalls.empty());
}

TEST(KC_Publisher, ListsGrowingDuringAPostAreFollowed)
{
  // The first subscriber adds twenty more to the posted event (its list
  // grows past its first capacity) and subscribes other events, small and
  // large (the publisher's own tables grow); the post reaches all twenty
  // in order, and the other events have their subscribers at once.
  ourCalls.clear();
  KC_Publisher<int, int> locPublisher;
  NumberRecorder locFirst(0);
  std::vector<NumberRecorder> locLate;
  // Built in full first, because the action passes the addresses of these elements to the
  // publisher.
  for (int i = 1; i <= 20; ++i)
    locLate.emplace_back(i);
  NumberRecorder locOther(99);
  locFirst.myAction = [&](NumberRecorder&) {
    for (NumberRecorder& r : locLate)
      locPublisher.Subscribe(3, &r);
    // Adds 36 more events, 4 to 39, while the list of event 3 is being walked, so Post must not
    // hold on to a place in a table that has grown.
    for (int e = 4; e < 40; ++e)
      locPublisher.Subscribe(e, &locOther);
    locPublisher.Subscribe(900, &locOther);
    locPublisher.Subscribe(5000, &locOther);
    locFirst.myAction = nullptr;
  };
  locPublisher.Subscribe(3, &locFirst);
  EXPECT_TRUE(locPublisher.Post(3, 8));
  std::vector<std::string> locExpected{"0:3:8"};
  for (int i = 1; i <= 20; ++i)
    locExpected.push_back(std::to_string(i) + ":3:8");
  EXPECT_EQ(ourCalls, locExpected);

  ourCalls.clear();
  EXPECT_TRUE(locPublisher.Post(39, 1));
  EXPECT_TRUE(locPublisher.Post(900, 2));
  EXPECT_TRUE(locPublisher.Post(5000, 3));
  EXPECT_EQ(ourCalls, (std::vector<std::string>{"99:39:1", "99:900:2", "99:5000:3"}));
}

TEST(KC_Publisher, EmptyingTheListDuringAPostEndsIt)
{
  // Each subscriber takes itself and the one after it off; the walk goes on
  // over the live list, and the post answers false once nobody is left.
  ourCalls.clear();
  TestPublisher locPublisher;
  Recorder a("a"), b("b"), c("c"), d("d");
  a.myAction = [&](Recorder&) { locPublisher.Unsubscribe(&a); locPublisher.Unsubscribe(&b); };
  c.myAction = [&](Recorder&) { locPublisher.Unsubscribe(&c); locPublisher.Unsubscribe(&d); };
  for (Recorder* r : {&a, &b, &c, &d})
    locPublisher.Subscribe(EVENT_CLOSED, r);
  // a leaves with b: c moves to index 0 and d to 1, so the walk resumes at d,
  // which is now index 1; c is not called.
  EXPECT_TRUE(locPublisher.Post(EVENT_CLOSED, 1));
  // The post answers true because c and d are still subscribed.
  EXPECT_EQ(ourCalls, (std::vector<std::string>{"a:3:1", "d:3:1"}));
  ourCalls.clear();
  // The call to c empties the list, so the answer is false although a subscriber received the
  // event: what counts is who is left at the end.
  EXPECT_FALSE(locPublisher.Post(EVENT_CLOSED, 2));  // c leaves with d
  EXPECT_EQ(ourCalls, (std::vector<std::string>{"c:3:2"}));
  ourCalls.clear();
  EXPECT_FALSE(locPublisher.Post(EVENT_CLOSED, 3));
  EXPECT_TRUE(ourCalls.empty());
}
