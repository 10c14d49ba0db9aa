// The deploy-mask floater over an owner of the test's own: it starts on
// "Circle" of size 10 and hands the owner a new brush for every choice (size
// 1 builds radius and half size 0); the mask list, its selection and the
// "+" and "-" buttons follow the owner.
#include "cdlgdeploymaskminifloater.h"

#include "deploymaskbrush.h"
#include "../controls/recordingsink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  class TestOwner : public DeployMaskOwner
  {
  public:
    void GetMaskList(KC_GrowingArray<KC_String>& someNamesOut, int& aCurrentOut, bool& anEditableOut) override
    {
      for (const std::string& n : myNames)
        someNamesOut.Add(n.c_str());
      aCurrentOut = myCurrent;
      anEditableOut = myEditableFlag;
    }
    void SelectMask(int anIndex) override { myCurrent = anIndex; }
    void AddMask() override
    {
      myNames.push_back("SPMask" + std::to_string(myNames.size()));
      myCurrent = int(myNames.size()) - 1;
    }
    void RemoveMask() override
    {
      myNames.erase(myNames.begin() + myCurrent);
      myCurrent = myCurrent > 0 ? myCurrent - 1 : 0;
    }
    void SetDeployMaskBrush(DeployMaskBrush* aBrush) override
    {
      myBrush.reset(aBrush);
      ++myBrushes;
    }
    // "Round 9", "Square 0", "Fill".
    std::string Brush() const
    {
      if (auto r = dynamic_cast<RoundBrush*>(myBrush.get()))
        return "Round " + std::to_string(r->GetRadius());
      if (auto s = dynamic_cast<SquareBrush*>(myBrush.get()))
        return "Square " + std::to_string(s->GetHalfSize());
      return dynamic_cast<FillBrush*>(myBrush.get()) ? "Fill" : "none";
    }
    std::vector<std::string> myNames;
    int myCurrent = 0;
    bool myEditableFlag = false;
    std::unique_ptr<DeployMaskBrush> myBrush;
    int myBrushes = 0;
  };
}

TEST(DeployMaskFloater, EachBrushOrSizeChoiceHandsTheOwnerANewBrush)
{
  using F = CDlgDeployMaskMiniFloater;
  TestOwner locOwner;
  RecordingSink locSink;
  F locFloater(locOwner);
  locFloater.Bind(&locSink);
  locFloater.InitControls();
  EXPECT_EQ(locSink.myRanges[F::SIZE_SLIDER], std::make_pair(1, 20));
  EXPECT_EQ(locSink.myPositions[F::SIZE_SLIDER], 10);
  EXPECT_EQ(locSink.myTexts[F::SIZE_TEXT], "10");
  EXPECT_EQ(locOwner.Brush(), "Round 9");
  struct Step
  {
    bool myBrushFlag; // a brush choice, else a size
    int myValue;
    const char* myBrush;
    const char* mySizeText;
  };
  const Step locSteps[] = {
    {true, F::BRUSH_SQUARE, "Square 9", "10"},
    {false, 1, "Square 0", "1"},
    {true, F::BRUSH_CIRCLE, "Round 0", "1"},
    {false, 20, "Round 19", "20"},
    {true, F::BRUSH_FILL, "Fill", "20"},
    {false, 25, "Fill", "20"}, // beyond the slider: its top
  };
  for (const Step& s : locSteps)
  {
    if (s.myBrushFlag)
      locFloater.OnBrushSelected(s.myValue);
    else
      locFloater.OnSizeScrolled(s.myValue);
    EXPECT_EQ(locOwner.Brush(), s.myBrush) << s.myValue;
    EXPECT_EQ(locSink.myTexts[F::SIZE_TEXT], s.mySizeText) << s.myValue;
  }
  EXPECT_EQ(locOwner.myBrushes, 7);
  EXPECT_STREQ(F::ourBrushTexts[0], "Circle");
  EXPECT_STREQ(F::ourBrushTexts[2], "Fill");
}

TEST(DeployMaskFloater, TheMaskListAndItsButtonsFollowTheOwner)
{
  using F = CDlgDeployMaskMiniFloater;
  TestOwner locOwner;
  locOwner.myNames = {"Team 1 deploy mask", "Team 2 deploy mask", "Alpha deploy mask"};
  RecordingSink locSink;
  F locFloater(locOwner);
  locFloater.Bind(&locSink);
  locFloater.RefreshMaskList();
  ASSERT_EQ(locFloater.GetMaskNames().Count(), 3);
  EXPECT_EQ(locFloater.GetMaskSelection(), 0);
  EXPECT_FALSE(locSink.myEnabled[F::ADD_BUTTON]);
  EXPECT_FALSE(locSink.myEnabled[F::REMOVE_BUTTON]);
  locFloater.OnMaskSelected(2);
  EXPECT_EQ(locOwner.myCurrent, 2);
  locFloater.OnMaskSelected(3); // no such entry
  EXPECT_EQ(locOwner.myCurrent, 2);
  // A multiplayer list cannot be edited.
  locFloater.OnAdd();
  EXPECT_EQ(locOwner.myNames.size(), 3u);

  // Single player: "+" adds and selects the new mask, "-" removes the
  // current one and selects the one before.
  locOwner.myNames = {"SPMask0"};
  locOwner.myCurrent = 0;
  locOwner.myEditableFlag = true;
  locFloater.RefreshMaskList();
  EXPECT_TRUE(locSink.myEnabled[F::ADD_BUTTON]);
  EXPECT_TRUE(locSink.myEnabled[F::REMOVE_BUTTON]);
  locFloater.OnAdd();
  ASSERT_EQ(locFloater.GetMaskNames().Count(), 2);
  EXPECT_STREQ(locFloater.GetMaskNames()[1], "SPMask1");
  EXPECT_EQ(locFloater.GetMaskSelection(), 1);
  locFloater.OnRemove();
  ASSERT_EQ(locFloater.GetMaskNames().Count(), 1);
  EXPECT_EQ(locFloater.GetMaskSelection(), 0);
}
