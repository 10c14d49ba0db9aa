/*
 * Tests EditAndSliderCollection, which ties pairs of an edit and a slider to number members of a
 * Velm instance. The fixture registers three pairs, attaches a RecordingSink and opens the
 * collection as a dialog would. Tests then send scroll and edit events or load an instance, and
 * compare the recorded controls, the stored members, the bound float and the applied values.
 */
#include "editandslidercollection.h"

#include "recordingsink.h"
#include "velmfixture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace
{
  // Fog is nested so that members are also reached by a dotted path such as "myFog.myDensity".
  const char* const locTypes = R"(CLASS Fog
{
	NUMBER myDensity 0
	NUMBER myHeight 0
}

CLASS Environment
{
	NUMBER myExposure 0
	Fog myFog
}
)";

  // The two instances differ in every member, so a copy from myTemplate into myEnvironment is
  // visible in each of them.
  const char* const locData = R"(Environment myEnvironment
{
	myExposure 0.25
	myFog
	{
		myDensity 1.75
		myHeight 40
	}
}

Environment myTemplate
{
	myExposure 0.75
	myFog
	{
		myDensity 0.5
		myHeight 12
	}
}
)";

  // Each slider's id is its edit's id plus one; the scroll test relies on this to find the edit.
  enum { EDIT_EXPOSURE = 1001, SLIDER_EXPOSURE = 1002, EDIT_DENSITY = 1003, SLIDER_DENSITY = 1004,
         EDIT_HEIGHT = 1005, SLIDER_HEIGHT = 1006 };

  std::vector<std::pair<unsigned int, float>> locApplied;
  bool locRecordApply(unsigned int anId, float aValue)
  {
    locApplied.push_back({anId, aValue});
    return true;
  }

  class EditAndSliderTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myVelm.Compile(locTypes, locData));
      myEnvironment = myVelm.Find("myEnvironment");
      myTemplate = myVelm.Find("myTemplate");
      ASSERT_TRUE(myEnvironment && myTemplate);
      locApplied.clear();
      EditAndSliderCollection::SetApplyFunction(&locRecordApply);
      myGroup = myCollection.AllocateGroupId();
      // The three items cover different settings: exposure has a bound float and function 22 but
      // no group, density has function 7 and the group, and height has the group alone. -1 means
      // none for both the function and the group.
      ASSERT_TRUE(myCollection.AddItem(EDIT_EXPOSURE, SLIDER_EXPOSURE, "myExposure", 0.0f, 1.0f, &myBound, 22, -1));
      ASSERT_TRUE(myCollection.AddItem(EDIT_DENSITY, SLIDER_DENSITY, "myFog.myDensity", 0.0f, 2.0f, nullptr, 7, myGroup));
      ASSERT_TRUE(myCollection.AddItem(EDIT_HEIGHT, SLIDER_HEIGHT, "myFog.myHeight", 0.0f, 200.0f, nullptr, -1, myGroup));
      myCollection.DoDataExchange(&mySink);
      myCollection.OnInitDialog();
    }
    void TearDown() override { EditAndSliderCollection::SetApplyFunction(nullptr); }

    // Returns the stored text without quotes, so that a test can check how a number was written
    // and not just its value.
    std::string Member(const char* aName) { return VelmType::StripQuotes(myEnvironment->FindMember("myFog")->GetMemberValue(aName)).GetString(); }

    VelmFixture myVelm;
    VelmType* myEnvironment = nullptr;
    VelmType* myTemplate = nullptr;
    EditAndSliderCollection myCollection;
    RecordingSink mySink;
    // Lies outside the exposure's range of 0 to 1, so a value written by the collection cannot be
    // confused with it.
    float myBound = -1.0f;
    int16_t myGroup = -1;
  };
}

TEST_F(EditAndSliderTest, SlidersRunOverAThousandStepsAndShowTheValueByMagnitude)
{
  EXPECT_EQ(mySink.myRanges[SLIDER_DENSITY], std::make_pair(0, 1000));
  EXPECT_EQ(myGroup, 0);
  EXPECT_EQ(myCollection.AllocateGroupId(), 1);

  // A position is a thousandth of the range: 62 on the height slider is 62 / 1000 x 200 = 12.4,
  // shown as "12.40".
  struct Case
  {
    int mySlider, myPosition;
    const char* myText;
  } locCases[] = {
    {SLIDER_DENSITY, 250, "0.500"},   // 0..2: a quarter of the way
    {SLIDER_DENSITY, 1000, "2.000"},  // the right end is exactly the top
    {SLIDER_HEIGHT, 750, "150.0"},    // above 100: one decimal
    {SLIDER_HEIGHT, 62, "12.40"},     // above 10: two
    {SLIDER_HEIGHT, 0, "0.000"},
  };
  for (const Case& locCase : locCases)
  {
    myCollection.OnHScroll(myEnvironment, locCase.mySlider, locCase.myPosition);
    const int locEdit = locCase.mySlider - 1;
    EXPECT_EQ(mySink.myTexts[locEdit], locCase.myText) << locCase.myPosition;
    // The member receives the same rounded text as the edit, not the unrounded number.
    EXPECT_EQ(Member(locCase.mySlider == SLIDER_DENSITY ? "myDensity" : "myHeight"), locCase.myText);
  }
  EXPECT_EQ(std::string(EditAndSliderCollection::SliderText(12.5f)), "12.50");
  EXPECT_EQ(std::string(EditAndSliderCollection::SliderText(150.0f)), "150.0");
  // Only the density has a function: applied with each of its values.
  ASSERT_EQ(locApplied.size(), 2u);
  EXPECT_EQ(locApplied[0], std::make_pair(7u, 0.5f));
  EXPECT_EQ(locApplied[1], std::make_pair(7u, 2.0f));
}

TEST_F(EditAndSliderTest, SliderPositionsAreCutTowardZeroAndLimited)
{
  // The position is the distance from the minimum over the range, times 1000: -5 in -10..10 gives
  // 5 / 20 x 1000 = 250, and 0.0025 in 0..2 gives 1.25, cut to 1. 3 in 0..2 would give 1500 and is
  // held at 1000.
  struct Case
  {
    float myValue, myMin, myMax;
    int myPosition;
  } locCases[] = {
    {0.5f, 0.0f, 2.0f, 250},
    {0.0025f, 0.0f, 2.0f, 1},   // halfway between positions 1 and 2 gives the lower
    {2.0f, 0.0f, 2.0f, 1000},
    {3.0f, 0.0f, 2.0f, 1000},
    {-1.0f, 0.0f, 2.0f, 0},
    {-5.0f, -10.0f, 10.0f, 250},
    {1.0f, 1.0f, 1.0f, 0},      // an empty range stands at the left
  };
  for (const Case& locCase : locCases)
    EXPECT_EQ(EditAndSliderCollection::SliderPosition(locCase.myValue, locCase.myMin, locCase.myMax), locCase.myPosition)
      << locCase.myValue;
}

TEST_F(EditAndSliderTest, TypedNumbersMoveTheSliderAndOthersChangeNothing)
{
  myCollection.OnEditChange(myEnvironment, EDIT_EXPOSURE, "0.5");
  EXPECT_FLOAT_EQ(myBound, 0.5f);
  EXPECT_EQ(mySink.myPositions[SLIDER_EXPOSURE], 500);
  // A typed text is stored as typed; the slider would have written "0.500" for the same value.
  EXPECT_EQ(std::string(myEnvironment->GetMemberValue("myExposure")), "0.5");

  // Half-typed or no numbers: value, bound float, member and slider stay.
  for (const char* locText : {"1.", "abc", "", "-", "0,7", "5x"})
  {
    // Cleared for each text, so that even writing the old position again would be noticed.
    mySink.myPositions.clear();
    locApplied.clear();
    // The whole text has to be a number: "5x" is refused and does not count as 5, and "0,7" does
    // not count as 0.
    myCollection.OnEditChange(myEnvironment, EDIT_EXPOSURE, locText);
    EXPECT_FLOAT_EQ(myBound, 0.5f) << locText;
    EXPECT_FLOAT_EQ(myCollection.GetItem(0).myValue, 0.5f) << locText;
    EXPECT_EQ(std::string(myEnvironment->GetMemberValue("myExposure")), "0.5") << locText;
    EXPECT_TRUE(mySink.myPositions.empty()) << locText;
    EXPECT_TRUE(locApplied.empty()) << locText;
  }

  // Beyond the range: the limit in the edit and in the member.
  myCollection.OnEditChange(myEnvironment, EDIT_DENSITY, "5");
  // The limit is written back with six decimals, unlike the slider's text, which would be "2.000".
  EXPECT_EQ(mySink.myTexts[EDIT_DENSITY], "2.000000");
  EXPECT_FLOAT_EQ(myEnvironment->FindMember("myFog")->GetMemberValueFloat("myDensity"), 2.0f);
  EXPECT_EQ(mySink.myPositions[SLIDER_DENSITY], 1000);

  // Control id 0 never matches.
  mySink.myTexts.clear();
  // "0.1" would be valid for the exposure, so the unchanged 0.5 shows that no item was matched.
  myCollection.OnEditChange(myEnvironment, 0, "0.1");
  EXPECT_TRUE(mySink.myTexts.empty());
  EXPECT_FLOAT_EQ(myBound, 0.5f);
}

TEST_F(EditAndSliderTest, UnderAGermanLocaleTheMembersStillGetDecimalPoints)
{
  // Copied into a string, because a later setlocale call may overwrite the text that the returned
  // pointer refers to.
  const std::string locOld = setlocale(LC_ALL, nullptr);
  if (!setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "no German locale";
  // German uses a decimal comma, so formatting or parsing that follows the locale would write
  // "0,500" or stop reading "0.75" at the point.
  myCollection.OnHScroll(myEnvironment, SLIDER_DENSITY, 250);
  myCollection.OnEditChange(myEnvironment, EDIT_EXPOSURE, "0.75");
  // The locale belongs to the whole process, so it is put back before the checks and the tests
  // that follow.
  setlocale(LC_ALL, locOld.c_str());
  EXPECT_EQ(mySink.myTexts[EDIT_DENSITY], "0.500");
  EXPECT_EQ(Member("myDensity"), "0.500");
  EXPECT_FLOAT_EQ(myBound, 0.75f);
}

TEST_F(EditAndSliderTest, ReadingTheDataShowsStoredTextsAndCopiesIntoTheSecondInstance)
{
  // Values come from myTemplate and are copied into myEnvironment, whose own values were
  // different.
  myCollection.UpdateFromData(myTemplate, true, myEnvironment);
  EXPECT_EQ(mySink.myTexts[EDIT_EXPOSURE], "0.75");
  // The stored text is shown as it is; formatted like a slider value it would be "12.00".
  EXPECT_EQ(mySink.myTexts[EDIT_HEIGHT], "12");
  EXPECT_EQ(mySink.myPositions[SLIDER_DENSITY], 250);
  // 12 of 200 is 0.06 of the range, hence position 60.
  EXPECT_EQ(mySink.myPositions[SLIDER_HEIGHT], 60);
  EXPECT_FLOAT_EQ(myBound, 0.75f);
  EXPECT_FLOAT_EQ(myEnvironment->GetMemberValueFloat("myExposure"), 0.75f);
  EXPECT_FLOAT_EQ(myEnvironment->FindMember("myFog")->GetMemberValueFloat("myHeight"), 12.0f);
  ASSERT_EQ(locApplied.size(), 2u); // exposure (22) and density (7); the height has no function
  EXPECT_EQ(locApplied[0].first, 22u);
  EXPECT_EQ(locApplied[1].first, 7u);

  myCollection.EnableGroup(myGroup, false);
  EXPECT_FALSE(mySink.myEnabled[EDIT_DENSITY]);
  EXPECT_FALSE(mySink.myEnabled[SLIDER_HEIGHT]);
  // count tells that Enable was never called for this control; reading it with [] would insert a
  // false entry and hide the difference.
  EXPECT_EQ(mySink.myEnabled.count(EDIT_EXPOSURE), 0u);
  myCollection.EnableAll(true);
  // EnableAll reaches the exposure, which has no group, as well as the members of the group
  // disabled before.
  EXPECT_TRUE(mySink.myEnabled[EDIT_EXPOSURE] && mySink.myEnabled[SLIDER_DENSITY]);
  myCollection.ClearAll();
  EXPECT_EQ(mySink.myTexts[EDIT_HEIGHT], "");
  EXPECT_EQ(mySink.myPositions[SLIDER_DENSITY], 0);
}
