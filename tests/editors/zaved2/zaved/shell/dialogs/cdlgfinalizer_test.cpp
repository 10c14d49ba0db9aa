// The compile dialog's tree of steps and flags: a step's box follows its
// enabled state and its flags' boxes their values; switching a step off
// clears its flags; switching a flag on switches its step on.
#include "cdlgfinalizer.h"

#include "ifinalizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  // A step with a chosen number of flags and no work of its own: the tests here build trees from
  // it and never run it, so Finalize just succeeds.
  class FakeStep : public IFinalizer
  {
  public:
    FakeStep(const char* aName, int aFlagCount) : IFinalizer(nullptr, aName), myName(aName)
    {
      for (int i = 0; i < aFlagCount; ++i)
      {
        const std::string locName = "flag" + std::to_string(i);
        myFlags.Add(new FinalizerFlag(locName.c_str(), "does a thing", this));
      }
    }
    bool Finalize(const char*, EDC_IProgress*) override { return true; }
    KC_String GetName() const override { return myName.c_str(); }
    KC_String GetDescription() const override { return (myName + " in words").c_str(); }
    KC_String GetSkipWarning() const override { return "skipped"; }
    std::string myName;
  };

  // The unique_ptrs own the steps and myList holds bare pointers to them, in run order. The tests
  // declare a Steps before the tree built from it, so the steps are destroyed after the tree.
  struct Steps
  {
    Steps()
    {
      myFirst = std::make_unique<FakeStep>("Trees", 2);
      mySecond = std::make_unique<FakeStep>("Paths", 1);
      myList.Add(myFirst.get());
      myList.Add(mySecond.get());
    }
    std::unique_ptr<FakeStep> myFirst, mySecond;
    KC_GrowingArray<IFinalizer*> myList{4, 4};
  };

  // One character per item in tree order, x for a checked box. "x.x.." reads as Trees on, flag0
  // off, flag1 on, Paths off and its flag off.
  std::string locChecks(const FinalizerTree& aTree)
  {
    std::string locText;
    for (const FinalizerTree::Item& i : aTree.GetItems())
      locText += i.myCheckedFlag ? 'x' : '.';
    return locText;
  }
}

TEST(FinalizerTree, StepsAndTheirFlagsInRunOrder)
{
  Steps locSteps;
  (*locSteps.myFirst->GetFlags())[1]->myValue = true;
  // Both changes come before Build, which takes the boxes from the state the steps and flags have
  // at that moment. Trees is left alone and is expected to be on from the start.
  locSteps.mySecond->SetEnabled(false);
  FinalizerTree locTree;
  locTree.Build(locSteps.myList);
  const std::vector<FinalizerTree::Item>& locItems = locTree.GetItems();
  ASSERT_EQ(locItems.size(), 5u);
  EXPECT_STREQ(locItems[0].myText, "Trees");
  EXPECT_STREQ(locItems[1].myText, "flag0 - does a thing");
  EXPECT_STREQ(locItems[3].myText, "Paths");
  // A step has parent -1 and a flag has the index of its step's item. Trees and its two flags take
  // items 0 to 2, so Paths lands at 3 and its flag points to 3.
  const int locParents[] = {-1, 0, 0, -1, 3};
  for (size_t i = 0; i < locItems.size(); ++i)
    EXPECT_EQ(locItems[i].myParent, locParents[i]) << i;
  EXPECT_EQ(locChecks(locTree), "x.x..");
  EXPECT_EQ(locTree.GetFinalizer(3), locSteps.mySecond.get());
  // Only a step's item gives a finalizer: item 1 is a flag and item 9 lies past the end, and both
  // give null.
  EXPECT_EQ(locTree.GetFinalizer(1), nullptr);
  EXPECT_EQ(locTree.GetFinalizer(9), nullptr);
}

TEST(FinalizerTree, ClicksMoveStepsAndFlagsTogether)
{
  struct Case
  {
    const char* myName;
    const char* myBefore; // boxes of Trees, flag0, flag1, Paths, flag0
    int myItem;
    bool myChecked;
    const char* myAfter;
  };
  const Case locCases[] = {
    {"a step switched off clears its flags", "xxxx.", 0, false, "...x."},
    {"a step switched on keeps its flags off", "...x.", 0, true, "x..x."},
    {"a flag of a disabled step enables the step", "...x.", 2, true, "x.xx."},
    {"a flag of an enabled step leaves the step", "x..x.", 1, true, "xx.x."},
    {"a flag switched off leaves its step on", "xx.x.", 1, false, "x..x."},
    {"the other step's flag", "x....", 4, true, "x..xx"},
    {"an item outside the tree changes nothing", "x.x..", 7, true, "x.x.."},
  };
  for (const Case& c : locCases)
  {
    Steps locSteps;
    // Both arrays are indexed by tree item, and exactly one of them is non-null at each index, so
    // testing locOwners[i] is enough to tell a step from a flag.
    IFinalizer* locOwners[] = {locSteps.myFirst.get(), nullptr, nullptr, locSteps.mySecond.get(), nullptr};
    FinalizerFlag* locFlags[] = {nullptr, (*locSteps.myFirst->GetFlags())[0], (*locSteps.myFirst->GetFlags())[1],
                                 nullptr, (*locSteps.mySecond->GetFlags())[0]};
    for (int i = 0; i < 5; ++i)
    {
      // A step comes before its flags in this order, so a flag's value is written after its step's
      // state and is what Build finds.
      const bool locOn = c.myBefore[i] == 'x';
      if (locOwners[i])
        locOwners[i]->SetEnabled(locOn);
      else
        locFlags[i]->myValue = locOn;
    }
    FinalizerTree locTree;
    locTree.Build(locSteps.myList);
    // For example, checking item 2 in "...x." turns on flag1 and its parent, item 0, while flag0
    // stays off: "x.xx.".
    locTree.OnItemChecked(c.myItem, c.myChecked);
    EXPECT_EQ(locChecks(locTree), c.myAfter) << c.myName;
    // The objects hold what the boxes show, for the next opening.
    for (int i = 0; i < 5; ++i)
    {
      const bool locState = locOwners[i] ? locOwners[i]->IsEnabled() : locFlags[i]->myValue;
      EXPECT_EQ(locState, c.myAfter[i] == 'x') << c.myName << " item " << i;
    }
  }
}
