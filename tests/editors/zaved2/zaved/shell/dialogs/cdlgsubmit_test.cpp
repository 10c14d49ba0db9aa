// The submit dialog's area selection: the finalizers the checked top-level
// areas need are checked and enabled, once each, whatever order the clicks
// come in; sub-areas take no part; opening disables every finalizer.
#include "cdlgsubmit.h"

#include "ifinalizer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{
  class FakeStep : public IFinalizer
  {
  public:
    explicit FakeStep(const char* anId) : IFinalizer(nullptr, anId) {}
    bool Finalize(const char*, EDC_IProgress*) override { return true; }
    KC_String GetName() const override { return GetId(); }
    KC_String GetDescription() const override { return ""; }
    KC_String GetSkipWarning() const override { return ""; }
  };

  struct Fixture
  {
    Fixture()
    {
      for (const char* locId : {"TREES", "NAV_PATH", "LIGHT"})
      {
        mySteps.push_back(std::make_unique<FakeStep>(locId));
        myList.Add(mySteps.back().get());
      }
      mySelection.SetFinalizers(myList);
      // Two areas that need the path map, one that needs light, one sub-area.
      myFirst = mySelection.AddArea(-1, "Terrain", {"NAV_PATH"}, reinterpret_cast<VelmType*>(1));
      mySub = mySelection.AddArea(myFirst, "Terrain detail", {"LIGHT"}, reinterpret_cast<VelmType*>(2));
      mySecond = mySelection.AddArea(-1, "Roads", {"NAV_PATH", "TREES", "NAV_PATH"}, reinterpret_cast<VelmType*>(3));
      myThird = mySelection.AddArea(-1, "Sun", {"LIGHT"}, reinterpret_cast<VelmType*>(4));
      mySelection.mySelectArea = [this](VelmType* anArea, bool aFlag) { myTold[intptr_t(anArea)] = aFlag; };
    }
    // "TNL": which of TREES, NAV_PATH, LIGHT are checked; the enabled states must agree.
    std::string Checked() const
    {
      std::string locText;
      for (const SubmitSelection::Finalizer& f : mySelection.GetFinalizers())
      {
        EXPECT_EQ(f.myCheckedFlag, f.myFinalizer->IsEnabled());
        locText += f.myCheckedFlag ? f.myFinalizer->GetId()[0] : '.';
      }
      return locText;
    }
    std::vector<std::unique_ptr<FakeStep>> mySteps;
    KC_GrowingArray<IFinalizer*> myList{4, 4};
    SubmitSelection mySelection;
    int myFirst, mySub, mySecond, myThird;
    std::map<intptr_t, bool> myTold;
  };
}

TEST(SubmitSelection, OpeningDisablesEveryFinalizer)
{
  FakeStep locStep("NAV_PATH");
  KC_GrowingArray<IFinalizer*> locList(2, 2);
  locList.Add(&locStep);
  ASSERT_TRUE(locStep.IsEnabled());
  SubmitSelection locSelection;
  locSelection.SetFinalizers(locList);
  EXPECT_FALSE(locStep.IsEnabled());
  ASSERT_EQ(locSelection.GetFinalizers().size(), 1u);
  EXPECT_FALSE(locSelection.GetFinalizers()[0].myCheckedFlag);
}

TEST(SubmitSelection, TwoAreasNeedingThePathMapKeepItUntilBothAreUnchecked)
{
  Fixture f;
  struct Click
  {
    int Fixture::*myArea;
    const char* myChecked;
  };
  const Click locClicks[] = {
    {&Fixture::myFirst, ".N."},  // Terrain on
    {&Fixture::mySecond, "TN."}, // Roads on: the path map once, trees
    {&Fixture::myFirst, "TN."},  // Terrain off: Roads keeps the path map
    {&Fixture::mySub, "TN."},    // a sub-area's box changes nothing
    {&Fixture::myThird, "TNL"},  // Sun on
    {&Fixture::mySecond, "..L"}, // Roads off
    {&Fixture::myThird, "..."},  // the last off: nothing enabled
  };
  for (const Click& c : locClicks)
  {
    f.mySelection.OnAreaChecked(f.*c.myArea);
    EXPECT_EQ(f.Checked(), c.myChecked) << f.mySelection.GetAreas()[size_t(f.*c.myArea)].myName.GetString();
  }
  // The facade heard every top-level area's state on each click, never the sub-area's.
  EXPECT_EQ(f.myTold, (std::map<intptr_t, bool>{{1, false}, {3, false}, {4, false}}));
  EXPECT_TRUE(f.mySelection.GetAreas()[size_t(f.mySub)].myCheckedFlag);
}
