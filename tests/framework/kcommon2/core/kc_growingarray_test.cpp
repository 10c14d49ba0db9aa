/*
 * Checks how KC_GrowingArray allocates, grows, shifts, copies and deletes its items, and how it
 * answers bad calls. Arrays are mostly built through locMake and read back through locItems, so a
 * test compares contents, order and count in one step. Growth is judged by GetCapacity, moves by
 * the counters in Tracked, and deletions by the order recorded in Deleted. Tests of bad calls
 * create a ZavAssertCatcher first, which collects the failed expressions as text; without one a
 * bounds error ends the process. Those texts must equal the array's own conditions, so rewording a
 * condition there means changing the strings here.
 */
#include "kc_growingarray.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  // Copies from begin() to end(), so allocated but unused slots past Count() stay out of a
  // comparison.
  std::vector<int> locItems(const KC_GrowingArray<int>& anArray)
  {
    return std::vector<int>(anArray.begin(), anArray.end());
  }

  // Starts at size 0, so the first Add allocates one step and the capacity grows in multiples of
  // aStep: with the default, three items give 4 slots and five give 8.
  KC_GrowingArray<int> locMake(std::initializer_list<int> someItems, int aStep = 4)
  {
    KC_GrowingArray<int> locArray(0, aStep, false);
    for (int locItem : someItems)
      locArray.Add(locItem);
    return locArray;
  }

  // Counts how items are moved, to tell safe mode from byte copies.
  struct Tracked
  {
    // Both counters are shared by all Tracked objects and carry over between tests, so a test
    // zeroes ourAssignments right before the call it measures.
    static int ourAssignments;
    static int ourLive;
    int myValue = 0;
    Tracked() { ++ourLive; }
    Tracked(int aValue) : myValue(aValue) { ++ourLive; }
    // Copies must be counted here because ~Tracked counts them on the way out; otherwise ourLive
    // would drop below the real number of objects.
    Tracked(const Tracked& anOther) : myValue(anOther.myValue) { ++ourLive; }
    ~Tracked() { --ourLive; }
    Tracked& operator=(const Tracked& anOther)
    {
      ++ourAssignments;
      myValue = anOther.myValue;
      return *this;
    }
    bool operator==(const Tracked& anOther) const { return myValue == anOther.myValue; }
  };
  int Tracked::ourAssignments = 0;
  int Tracked::ourLive = 0;

  struct Deleted
  {
    // Filled by the destructors, so the order can still be read after the objects are gone. It is
    // static, so a test clears it before use.
    static std::vector<int> ourOrder;
    int myId;
    explicit Deleted(int anId) : myId(anId) {}
    ~Deleted() { ourOrder.push_back(myId); }
  };
  std::vector<int> Deleted::ourOrder;
}

TEST(KC_GrowingArray, NewArrayIsEmptyInSafeModeWithoutAList)
{
  KC_GrowingArray<int> locArray;
  EXPECT_EQ(locArray.Count(), 0);
  EXPECT_EQ(locArray.GetCapacity(), 0);
  EXPECT_EQ(locArray.GetIncreaseSize(), 0);
  EXPECT_TRUE(locArray.IsSafeMode());
  EXPECT_EQ(locArray.GetBuffer(), nullptr);
}

TEST(KC_GrowingArray, GrowsByItsStepOnly)
{
  // The expected capacity is the initial size plus whole steps: 2 slots with step 128 become 130
  // on the 3rd Add, and 3 slots with step 1 grow seven times to hold ten items.
  struct Case { int mySize, myStep, myAdds, myCapacity; };
  const Case locCases[] = {
    {0, 8, 1, 8},    // Init(0, ...) allocates nothing; the first Add grows to one step
    {4, 4, 4, 4},
    {4, 4, 5, 8},    // the 5th Add grows to exactly 8 slots
    {3, 1, 10, 10},
    {2, 128, 3, 130},
  };
  for (const Case& locCase : locCases)
  {
    KC_GrowingArray<int> locArray;
    ASSERT_TRUE(locArray.Init(locCase.mySize, locCase.myStep, false));
    if (locCase.mySize == 0)
    {
      EXPECT_EQ(locArray.GetBuffer(), nullptr);
    }
    for (int i = 0; i < locCase.myAdds; ++i)
      ASSERT_TRUE(locArray.Add(i * 10));
    EXPECT_EQ(locArray.GetCapacity(), locCase.myCapacity) << locCase.mySize << "/" << locCase.myStep;
    ASSERT_EQ(locArray.Count(), locCase.myAdds);
    for (int i = 0; i < locCase.myAdds; ++i)
      EXPECT_EQ(locArray[i], i * 10);
  }
}

TEST(KC_GrowingArray, AddOfABufferRoundsTheCapacityToTheNextStep)
{
  std::vector<int> locSource(40);
  for (int i = 0; i < 40; ++i)
    locSource[i] = 100 + i;
  // A buffer add that has to grow takes (needed / step + 1) steps, so an exact multiple gets one
  // step more. With step 8, 10 items give 16 slots but 16 items give 24. Ten single adds reach 16
  // slots, and adding 6 more still moves to 24 although 16 would just fit. Three plus one stays at
  // 8.
  struct Case { int myBefore, myAdded, myCapacity; };
  const Case locCases[] = { {0, 10, 16}, {0, 16, 24}, {10, 6, 24}, {3, 1, 8} };
  // The rounding must not depend on how items are moved, so both modes share the same expected
  // numbers.
  for (bool locSafe : {false, true})
  {
    for (const Case& locCase : locCases)
    {
      KC_GrowingArray<int> locArray(0, 8, locSafe);
      for (int i = 0; i < locCase.myBefore; ++i)
        locArray.Add(i);
      EXPECT_TRUE(locArray.Add(locSource.data(), locCase.myAdded));
      EXPECT_EQ(locArray.Count(), locCase.myBefore + locCase.myAdded);
      EXPECT_EQ(locArray.GetCapacity(), locCase.myCapacity);
      EXPECT_EQ(locArray.GetLast(), 100 + locCase.myAdded - 1);
    }
  }

  // Adding one value many times rounds like a buffer does: 10 copies with step 8 need two steps,
  // hence 16 slots.
  KC_GrowingArray<int> locRepeated(0, 8, false);
  EXPECT_TRUE(locRepeated.Add(7, 10));
  EXPECT_EQ(locItems(locRepeated), std::vector<int>(10, 7));
  EXPECT_EQ(locRepeated.GetCapacity(), 16);
}

TEST(KC_GrowingArray, UninitialisedArrayAssertsOnItsStepAndStoresNothing)
{
  ZavAssertCatcher locCatcher;
  KC_GrowingArray<int> locArray;
  const int locBuffer[3] = {1, 2, 3};
  EXPECT_FALSE(locArray.Add(5));
  EXPECT_FALSE(locArray.Add(locBuffer, 3));  // must not divide by the step of 0
  EXPECT_FALSE(locArray.Add(5, 2));
  EXPECT_FALSE(locArray.InsertItemAtIndex(0, 5));
  EXPECT_EQ(locArray.Count(), 0);
  EXPECT_EQ(locArray.GetBuffer(), nullptr);
  // One entry per refused call: the three forms of Add and the insertion each check the step
  // before touching storage, so none of them may allocate first.
  ASSERT_EQ(locCatcher.Count(), 4);
  for (const std::string& locText : locCatcher.Expressions())
    EXPECT_EQ(locText, "myItemIncreaseSize > 0");
}

TEST(KC_GrowingArray, InitTwiceAsserts)
{
  ZavAssertCatcher locCatcher;
  KC_GrowingArray<int> locArray(4, 4, false);
  // The constructor has already allocated 4 slots, so this Init must refuse and leave that list in
  // place rather than replace it with 8 slots.
  EXPECT_FALSE(locArray.Init(8, 8, false));
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "myItemList == NULL");
  EXPECT_EQ(locArray.GetCapacity(), 4);
}

TEST(KC_GrowingArray, BoundsErrorsAssertAndTouchNothing)
{
  ZavAssertCatcher locCatcher;
  KC_GrowingArray<int> locArray = locMake({1, 2, 3});
  const std::string locBounds = "anIndex >= 0 && anIndex < myUsedNrOfItems && \"KC_GrowingArray BOUNDS ERROR!\"";
  const std::string locRemove = "anItemNumber >= 0 && anItemNumber < myUsedNrOfItems && \"KC_GrowingArray BOUNDS ERROR!\"";

  // With the catcher alive, a bad index still yields something assignable. These writes must not
  // reach the three items, which is compared below.
  locArray[3] = 99;
  locArray[-1] = 99;
  EXPECT_FALSE(locArray.RemoveItemAtIndex(7));
  locArray.RemoveAtIndex(3);
  locArray.RemoveCyclicAtIndex(-1);
  // Index 3 equals the count and would append, so 4 is the first index refused for three items.
  EXPECT_FALSE(locArray.InsertItemAtIndex(4, 9));
  KC_GrowingArray<int> locEmpty(0, 4, false);
  locEmpty.GetLast();

  EXPECT_EQ(locItems(locArray), (std::vector<int>{1, 2, 3}));
  // Entries follow the order of the calls above. The cyclic removal has a condition without the
  // message text, insertion allows the index to equal the count, and GetLast on an empty array
  // reports the same text as the index operator.
  const std::vector<std::string> locExpected = {
    locBounds, locBounds, locRemove, locRemove,
    "anItemNumber >= 0 && anItemNumber < myUsedNrOfItems",
    "anIndex >= 0 && anIndex <= myUsedNrOfItems && \"KC_GrowingArray BOUNDS ERROR!\"",
    locBounds,
  };
  EXPECT_EQ(locCatcher.Expressions(), locExpected);
}

TEST(KC_GrowingArrayDeathTest, BoundsErrorIsFatalWithoutACatcher)
{
  // The threadsafe style runs the test again in a child process up to the EXPECT_DEATH statement,
  // so the setup before it has to work from scratch. No catcher may be alive here, as it would
  // keep the failed check from being fatal.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  KC_GrowingArray<int> locArray = locMake({1});
  EXPECT_DEATH(locArray[1] = 0, "KC_GrowingArray BOUNDS ERROR!");
}

TEST(KC_GrowingArray, RemovalsAndInsertions)
{
  struct Case
  {
    const char* myName;
    // A plain function pointer: the lambdas below convert to it only as long as they capture
    // nothing.
    void (*myOperation)(KC_GrowingArray<int>&);
    std::vector<int> myResult;
  };
  // Cyclic removal fills the gap with the last item, so {1, 2, 3} without slot 0 is {3, 2}, while
  // RemoveAtIndex shifts and gives {2, 3}. In the rows named "when full", Realloc(3) cuts the 4
  // slots to the item count, so the next addition has to grow while its argument still refers into
  // the old buffer.
  const Case locCases[] = {
    {"RemoveCyclicAtIndex(0)", [](KC_GrowingArray<int>& a) { a.RemoveCyclicAtIndex(0); }, {3, 2}},
    {"RemoveCyclicAtIndex(last)", [](KC_GrowingArray<int>& a) { a.RemoveCyclicAtIndex(2); }, {1, 2}},
    {"RemoveAtIndex(0)", [](KC_GrowingArray<int>& a) { a.RemoveAtIndex(0); }, {2, 3}},
    {"RemoveItemAtIndex(1)", [](KC_GrowingArray<int>& a) { EXPECT_TRUE(a.RemoveItemAtIndex(1)); }, {1, 3}},
    {"InsertItemAtIndex(count)", [](KC_GrowingArray<int>& a) { EXPECT_TRUE(a.InsertItemAtIndex(3, 9)); }, {1, 2, 3, 9}},
    {"InsertItemAtIndex(0)", [](KC_GrowingArray<int>& a) { EXPECT_TRUE(a.InsertItemAtIndex(0, 9)); }, {9, 1, 2, 3}},
    {"RemoveCyclic(present)", [](KC_GrowingArray<int>& a) { EXPECT_TRUE(a.RemoveCyclic(1)); }, {3, 2}},
    {"RemoveCyclic(absent)", [](KC_GrowingArray<int>& a) { EXPECT_FALSE(a.RemoveCyclic(7)); }, {1, 2, 3}},
    {"RemoveFirstItems(2)", [](KC_GrowingArray<int>& a) { a.RemoveFirstItems(2); }, {3}},
    {"AddUnique(present)", [](KC_GrowingArray<int>& a) { a.AddUnique(2); }, {1, 2, 3}},
    {"AddUnique(absent)", [](KC_GrowingArray<int>& a) { a.AddUnique(4); }, {1, 2, 3, 4}},
    {"SetCount(1)", [](KC_GrowingArray<int>& a) { a.SetCount(1); }, {1}},
    {"Add(own item) when full", [](KC_GrowingArray<int>& a) { a.Realloc(3); EXPECT_TRUE(a.Add(a[0])); }, {1, 2, 3, 1}},
    {"Add(own items) when full", [](KC_GrowingArray<int>& a) { a.Realloc(3); EXPECT_TRUE(a.Add(a.GetBuffer(), 3)); }, {1, 2, 3, 1, 2, 3}},
    {"Insert(own item) when full", [](KC_GrowingArray<int>& a) { a.Realloc(3); EXPECT_TRUE(a.InsertItemAtIndex(0, a[2])); }, {3, 1, 2, 3}},
  };
  for (const Case& locCase : locCases)
  {
    KC_GrowingArray<int> locArray = locMake({1, 2, 3});
    locCase.myOperation(locArray);
    EXPECT_EQ(locItems(locArray), locCase.myResult) << locCase.myName;
  }

  // With true the search takes the last match, so the 5 at the end goes; without it the first
  // match goes. Both keep the order of the remaining items.
  KC_GrowingArray<int> locDuplicates = locMake({5, 1, 5, 2, 5});
  EXPECT_TRUE(locDuplicates.RemoveItem(5, true));
  EXPECT_EQ(locItems(locDuplicates), (std::vector<int>{5, 1, 5, 2}));
  EXPECT_TRUE(locDuplicates.RemoveItem(5));
  EXPECT_EQ(locItems(locDuplicates), (std::vector<int>{1, 5, 2}));
  EXPECT_FALSE(locDuplicates.RemoveItem(8));
  // Searching an empty array is a normal miss and not misuse, so these calls return false and no
  // catcher is needed.
  KC_GrowingArray<int> locEmpty(0, 4, false);
  EXPECT_FALSE(locEmpty.RemoveItem(1));
  EXPECT_FALSE(locEmpty.RemoveCyclic(1));
}

TEST(KC_GrowingArray, FindStartsAtItsStartIndex)
{
  // The start index itself is searched: from 1 the next 4 is at slot 2, from 3 there is none left,
  // and the 9 at slot 3 is found from 3.
  KC_GrowingArray<int> locArray = locMake({4, 7, 4, 9});
  EXPECT_EQ(locArray.Find(4), 0);
  EXPECT_EQ(locArray.Find(4, 1), 2);
  EXPECT_EQ(locArray.Find(4, 3), -1);
  EXPECT_EQ(locArray.Find(8), -1);
  EXPECT_EQ(locArray.Find(9, 3), 3);
}

TEST(KC_GrowingArray, ReallocNeverDropsItemsAndZeroFreesTheList)
{
  KC_GrowingArray<int> locArray = locMake({1, 2, 3, 4, 5});
  // Realloc returns the capacity it really set. A request of 2 is raised to the 5 items held,
  // which still trims the 8 slots that locMake left.
  EXPECT_EQ(locArray.Realloc(2), 5);
  EXPECT_EQ(locArray.GetCapacity(), 5);
  EXPECT_EQ(locItems(locArray), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(locArray.Realloc(9), 9);
  EXPECT_EQ(locItems(locArray), (std::vector<int>{1, 2, 3, 4, 5}));
  // Zero is the exception to that rule: it drops the items as well as the list.
  EXPECT_EQ(locArray.Realloc(0), 0);
  EXPECT_EQ(locArray.Count(), 0);
  EXPECT_EQ(locArray.GetBuffer(), nullptr);
  EXPECT_TRUE(locArray.Add(6));  // the step survives
  EXPECT_EQ(locArray.GetCapacity(), 4);

  locArray.Reserve(20);
  EXPECT_EQ(locArray.GetCapacity(), 20);
  // Reserve only raises the capacity, so a smaller request leaves the 20 slots alone.
  locArray.Reserve(3);
  EXPECT_EQ(locArray.GetCapacity(), 20);

  EXPECT_TRUE(locArray.Reinit(2, 16, true));  // keeps the item, takes the new step and mode
  EXPECT_EQ(locItems(locArray), (std::vector<int>{6}));
  // Unlike Reserve, Reinit can lower the capacity, here from 20 to 2; the one item still fits.
  EXPECT_EQ(locArray.GetCapacity(), 2);
  EXPECT_EQ(locArray.GetIncreaseSize(), 16);
  EXPECT_TRUE(locArray.IsSafeMode());
}

TEST(KC_GrowingArray, SafeModeMovesItemsByAssignmentByteModeDoesNot)
{
  for (bool locSafe : {true, false})
  {
    {
      KC_GrowingArray<Tracked> locArray(2, 2, locSafe);
      EXPECT_EQ(Tracked::ourLive, 2);  // every slot holds a constructed item
      locArray.Add(Tracked(1));
      locArray.Add(Tracked(2));
      // Reset after filling the two slots, so that only the growing Add is counted.
      Tracked::ourAssignments = 0;
      locArray.Add(Tracked(3));  // grows: two items move
      // Safe mode assigns the two old items into the new list and then stores the third, which
      // makes 3. Byte mode copies the old items without operator=, so only the store counts.
      EXPECT_EQ(Tracked::ourAssignments, locSafe ? 3 : 1) << (locSafe ? "safe" : "byte copy");
      EXPECT_EQ(locArray.GetCapacity(), 4);
      // The live count must match the 4 slots in both modes, so the two old slots may neither stay
      // counted nor be destroyed twice.
      EXPECT_EQ(Tracked::ourLive, 4);
      EXPECT_EQ(locArray[0].myValue, 1);
      EXPECT_EQ(locArray[1].myValue, 2);
      EXPECT_EQ(locArray[2].myValue, 3);
    }
    // Checked after the inner scope has destroyed the array; anything but 0 means that
    // constructions and destructions do not pair up.
    EXPECT_EQ(Tracked::ourLive, 0);
  }
}

TEST(KC_GrowingArray, CopiesAreDeepAndKeepTheSettings)
{
  KC_GrowingArray<Tracked> locSource(3, 5, true);
  locSource.Add(Tracked(1));
  locSource.Add(Tracked(2));
  KC_GrowingArray<Tracked> locCopy(locSource);
  EXPECT_EQ(locCopy.Count(), 2);
  EXPECT_EQ(locCopy.GetCapacity(), 3);
  EXPECT_EQ(locCopy.GetIncreaseSize(), 5);
  // Separate buffers are what make the copy deep; the write through locCopy below must not show in
  // locSource.
  EXPECT_NE(locCopy.GetBuffer(), locSource.GetBuffer());
  locCopy[0].myValue = 10;
  EXPECT_EQ(locSource[0].myValue, 1);

  KC_GrowingArray<Tracked> locAssigned(1, 1, false);
  locAssigned.Add(Tracked(9));
  // Assignment replaces the old item 9 and takes over the mode too: the target began in byte mode
  // and ends in safe mode.
  locAssigned = locSource;
  EXPECT_EQ(locAssigned.Count(), 2);
  EXPECT_EQ(locAssigned[1].myValue, 2);
  EXPECT_TRUE(locAssigned.IsSafeMode());
  // Assigning to itself must not free the list before reading from it.
  locAssigned = locAssigned;
  EXPECT_EQ(locAssigned.Count(), 2);

  // An array that never allocated must copy to another one without a list.
  KC_GrowingArray<Tracked> locNoList;
  KC_GrowingArray<Tracked> locNoListCopy(locNoList);
  EXPECT_EQ(locNoListCopy.GetBuffer(), nullptr);
}

TEST(KC_GrowingArray, PointerItemsAreDeletedLastFirst)
{
  Deleted::ourOrder.clear();
  KC_GrowingArray<Deleted*> locArray(0, 4, false);
  locArray.Add(new Deleted(1));
  locArray.Add(nullptr);
  locArray.Add(new Deleted(2));
  locArray.Add(new Deleted(3));
  // Object 1 is deleted here and the array becomes 3, null, 2. DeleteAll then runs from the end:
  // 2, the null item, and 3. Going forwards would have recorded 1, 3, 2.
  locArray.DeleteCyclicAtIndex(0);  // 3 moves into slot 0
  EXPECT_EQ(locArray.Count(), 3);
  EXPECT_EQ(locArray[0]->myId, 3);
  locArray.DeleteAll();
  EXPECT_EQ(locArray.Count(), 0);
  EXPECT_EQ(Deleted::ourOrder, (std::vector<int>{1, 2, 3}));
}

TEST(KC_GrowingArray, SortIsAscending)
{
  KC_GrowingArray<int> locArray = locMake({3, 1, 2, 1});
  locArray.Sort();
  EXPECT_EQ(locItems(locArray), (std::vector<int>{1, 1, 2, 3}));
  // The predicate says whether its first argument comes before the second, so a greater-than test
  // sorts downwards.
  locArray.Sort([](int a, int b) { return a > b; });
  EXPECT_EQ(locItems(locArray), (std::vector<int>{3, 2, 1, 1}));
}

namespace
{
  struct AiPolicy
  {
    static int ourCalls;
    // Receives the failed checks of arrays that name this policy as their second template
    // argument, and counts them instead of raising an assertion.
    static bool Fail(const char*, int, const char*, bool*)
    {
      ++ourCalls;
      return false;
    }
  };
  int AiPolicy::ourCalls = 0;
}

TEST(KC_GrowingArray, FailedChecksGoToTheArraysPolicy)
{
  ZavAssertCatcher locCatcher;
  KC_GrowingArray<int, AiPolicy> locArray;
  EXPECT_FALSE(locArray.Add(1));
  // Indexing the empty array is the second failed check, after the Add with a step of 0. The
  // catcher must see neither of them.
  locArray[0];
  EXPECT_EQ(AiPolicy::ourCalls, 2);
  EXPECT_EQ(locCatcher.Count(), 0);
}

TEST(KC_GrowingArray, FailedReservationAssertsAndKeepsTheItems)
{
  ZavAssertCatcher locCatcher;
  KC_GrowingArray<int> locArray = locMake({1, 2});
  const int locCapacity = locArray.GetCapacity();
  locArray.SetCount(0x40000000);  // more bytes than the allocator can give
  EXPECT_EQ(locArray.GetCapacity(), locCapacity);
  EXPECT_EQ(locItems(locArray), (std::vector<int>{1, 2}));
  // A refused request returns the unchanged capacity, so a caller can compare the result with what
  // it asked for.
  EXPECT_EQ(locArray.Realloc(0x40000000), locCapacity);
  // The two oversized requests together leave exactly one recorded assertion; a second entry would
  // fail this comparison.
  EXPECT_EQ(locCatcher.Expressions(), (std::vector<std::string>{"tempList != NULL"}));
}
