/*
 * Tests CColorButton and CColorTintPicker without a window: a RecordingSink takes the place of the
 * dialog's controls, and functions set by the tests take the place of the colour dialog, the apply
 * call and the picker's run. The fixture compiles a small Velm text, binds the button to the sink
 * and installs the dialog and apply functions. A test then drives the button and compares its own
 * colour, the channels in the data and what was recorded. The dialog script and the list of
 * applied values live outside the fixture, so they are reset before a test runs.
 */
#include "ccolorbutton.h"

#include "ccolortintpicker.h"
#include "edc_settingsmanager.h"
#include "os_registrystore.h"
#include "recordingsink.h"
#include "velmfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
  // The channels are plain NUMBERs, so one class can hold fractions as well as whole numbers. The
  // two empty classes exist for the instances that CreateSettings looks up.
  const char* const locTypes = R"(CLASS Color
{
	NUMBER myR 0
	NUMBER myG 0
	NUMBER myB 0
}

CLASS Light
{
	Color myColor
	Color myTint
}

CLASS ToolsAndCommands
{
}

CLASS DefaultOptions
{
}
)";

  // myColor keeps its channels as fractions of 1, myTint as whole numbers. 300 does not fit in a
  // byte, which makes cutting to the low 8 bits (44) distinguishable from limiting to 255.
  const char* const locData = R"(Light myLight
{
	myColor
	{
		myR 1.0
		myG 0.5
		myB 0.0
	}
	myTint
	{
		myR 300
		myG 255
		myB 7
	}
}

ToolsAndCommands myToolsAndCommands
{
}

DefaultOptions myDefaultOptions
{
}
)";

  enum { BUTTON = 2040 };

  // The colour dialog as the user works it: answers, custom colours and the
  // start colour it was shown with.
  struct DialogScript
  {
    bool myConfirmFlag = true;
    uint32_t myChosen = 0;
    // A packed colour here uses three bytes, so this start value cannot be mistaken for a colour
    // the dialog was really shown.
    uint32_t myShownStart = 0xFFFFFFFF;
    uint32_t myShownCustom[16] = {0};
    uint32_t myNewCustom[16] = {0};
    int myRuns = 0;
  } locScript;

  // Both parameters carry values in and out. What came in is recorded first, before the answer
  // overwrites it.
  bool locDialog(uint32_t& aColour, uint32_t (&someCustom)[16])
  {
    ++locScript.myRuns;
    locScript.myShownStart = aColour;
    for (int i = 0; i < 16; ++i)
      locScript.myShownCustom[i] = someCustom[i];
    // Cancel returns before either parameter is written, as a user who closes the dialog would
    // leave them.
    if (!locScript.myConfirmFlag)
      return false;
    aColour = locScript.myChosen;
    for (int i = 0; i < 16; ++i)
      someCustom[i] = locScript.myNewCustom[i];
    return true;
  }

  std::vector<std::pair<unsigned int, float>> locApplied;
  bool locRecordApply(unsigned int anId, float aValue)
  {
    locApplied.push_back({anId, aValue});
    return true;
  }

  class ColorButtonTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      OS_RegistryStore::SetFolder(myVelm.myDir.File("registry").c_str());
      // A fatal failure in SetUp skips the test body, but TearDown still runs.
      ASSERT_TRUE(myVelm.Compile(locTypes, locData));
      myLight = myVelm.Find("myLight");
      ASSERT_TRUE(myLight);
      // Both objects outlive a single test; without the reset, counts and colours of the test
      // before would be seen here.
      locScript = DialogScript();
      locApplied.clear();
      CColorButton::SetColorDialogFunction(&locDialog);
      CColorButton::SetApplyFunction(&locRecordApply);
      myButton.Bind(&mySink, BUTTON);
    }
    void TearDown() override
    {
      // The installed functions are static and would stay in place for the next test. The picker's
      // run function is removed here too, because a test body may have set it.
      CColorButton::SetColorDialogFunction(nullptr);
      CColorButton::SetApplyFunction(nullptr);
      CColorTintPicker::SetRunFunction(nullptr);
      EDC_SettingsManager::Destroy();
      OS_RegistryStore::SetFolder(nullptr);
    }
    // Not part of SetUp: just the tests with custom colours need the settings, and one of them
    // creates the manager twice to act out a restart.
    bool CreateSettings()
    {
      return EDC_SettingsManager::Create("SOFTWARE\\Korvane\\ZAVEd", myVelm.Find("myToolsAndCommands"),
                                         myVelm.Find("myDefaultOptions"), nullptr) != nullptr;
    }
    // Reads the channel from the Velm data and not from the button, so it shows whether a colour
    // was written back.
    float Channel(const char* aMember, const char* aChannel)
    {
      return myLight->FindMember(aMember)->GetMemberValueFloat(aChannel);
    }

    VelmFixture myVelm;
    VelmType* myLight = nullptr;
    RecordingSink mySink;
    CColorButton myButton;
  };
}

TEST_F(ColorButtonTest, FloatMembersShowAsBytesAndWriteBackAsFractions)
{
  // The third argument says that the channels are fractions; myTint below passes false for whole
  // numbers. 3 is the id handed to the apply function.
  myButton.Setup("myColor", 3, true, "Sun colour");
  EXPECT_EQ(myButton.GetColor(), 0u);
  // Source and target are the same instance, so the byte value replaces the stored fraction: 0.5
  // becomes 127, and 127 / 255 is written back as 0.498039.
  myButton.UpdateFromData(myLight, true, myLight);
  uint8_t locRed, locGreen, locBlue;
  myButton.GetColorBytes(locRed, locGreen, locBlue);
  EXPECT_EQ(locRed, 255);
  EXPECT_EQ(locGreen, 127); // 0.5 x 255 cut toward zero
  EXPECT_EQ(locBlue, 0);
  // Red sits in the low byte: 0xFF, then 0x7F shifted by 8, then 0 shifted by 16 give 0x007FFF.
  EXPECT_EQ(mySink.myFaces[BUTTON], 0x007FFFu);
  EXPECT_FLOAT_EQ(Channel("myColor", "myR"), 1.0f);
  EXPECT_NEAR(Channel("myColor", "myG"), 0.498039f, 1e-6);
  EXPECT_FLOAT_EQ(Channel("myColor", "myB"), 0.0f);
  ASSERT_EQ(locApplied.size(), 1u);
  EXPECT_EQ(locApplied[0], std::make_pair(3u, -1.0f)); // the function reads the colour from the data

  // Integer members keep their low 8 bits.
  CColorButton locTint;
  locTint.Setup("myTint", -1, false, "Tint");
  // This button was never bound to a sink, and no target instance is given; reading the colour
  // works without both.
  locTint.UpdateFromData(myLight, false, nullptr);
  // 300 is 256 + 44, so red becomes 44, while 255 and 7 fit and stay as they are.
  EXPECT_EQ(locTint.GetColor(), 44u | (255u << 8) | (7u << 16));
}

TEST_F(ColorButtonTest, CancellingTheDialogLeavesButtonDataAndCustomColours)
{
  ASSERT_TRUE(CreateSettings());
  // Gives the dialog a custom colour to show and the cancelled run something it could wrongly
  // replace.
  EDC_SettingsManager::GetInstance()->AddCustomColor("Custom0", 0x123456);
  myButton.Setup("myColor", 3, true, "Sun colour");
  myButton.SetColorFromBytes(10, 20, 30);
  locScript.myConfirmFlag = false;
  EXPECT_FALSE(myButton.ChooseColor(myLight, true));
  // The dialog starts from the button's bytes and not from the data, which still holds 1.0, 0.5
  // and 0.0.
  EXPECT_EQ(locScript.myShownStart, 10u | (20u << 8) | (30u << 16));
  EXPECT_EQ(locScript.myShownCustom[0], 0x123456u);
  EXPECT_EQ(myButton.GetColor(), 10u | (20u << 8) | (30u << 16));
  EXPECT_FLOAT_EQ(Channel("myColor", "myR"), 1.0f);
  EXPECT_TRUE(locApplied.empty());
  KC_GrowingArray<int> locColours(16, 4);
  EDC_SettingsManager::GetInstance()->GetCustomColors(locColours);
  // The count is still the one colour added above: a cancelled run stores none of the sixteen
  // slots.
  ASSERT_EQ(locColours.Count(), 1);
  EXPECT_EQ(locColours[0], 0x123456);
}

TEST_F(ColorButtonTest, ChosenCustomColoursComeBackAfterARestart)
{
  ASSERT_TRUE(CreateSettings());
  myButton.Setup("myColor", 3, true, "Sun colour");
  locScript.myChosen = 0x0000FF; // red
  // Sixteen different colours, from 0x010203 up to 0x102030, so that a lost or misplaced slot
  // shows up in the comparison.
  for (int i = 0; i < 16; ++i)
    locScript.myNewCustom[i] = uint32_t(0x010203 * (i + 1));
  EXPECT_TRUE(myButton.ChooseColor(myLight, true));
  EXPECT_EQ(myButton.GetColor(), 0x0000FFu);
  EXPECT_FLOAT_EQ(Channel("myColor", "myR"), 1.0f);
  EXPECT_FLOAT_EQ(Channel("myColor", "myG"), 0.0f);
  EXPECT_EQ(locApplied.size(), 1u);
  // Must come before Destroy: the second manager can know the colours only through the store.
  ASSERT_TRUE(EDC_SettingsManager::GetInstance()->Persist());

  // The editor closes and starts again: the store is read anew.
  EDC_SettingsManager::Destroy();
  ASSERT_TRUE(CreateSettings());
  // The second dialog may be cancelled, because the colours are recorded before it answers.
  locScript.myConfirmFlag = false;
  EXPECT_FALSE(myButton.ChooseColor(myLight, false));
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(locScript.myShownCustom[i], uint32_t(0x010203 * (i + 1))) << i;
}

TEST_F(ColorButtonTest, TheTintPickerEditsOffsetsFromMidGrey)
{
  // The picker opens on the button's colour as offsets and the user confirms at once.
  static int8_t locShown[3];
  // The lambda captures nothing and reaches locShown because that is static. The tint is read
  // before the edits change it.
  CColorTintPicker::SetRunFunction([](CColorTintPicker& aPicker) {
    aPicker.GetTint(locShown[0], locShown[1], locShown[2]);
    aPicker.OnEditChange(CColorTintPicker::EDIT_RED, "0");
    aPicker.OnEditChange(CColorTintPicker::EDIT_GREEN, "0");
    aPicker.OnEditChange(CColorTintPicker::EDIT_BLUE, "0");
    return true;
  });
  myButton.Setup("myColor", 3, true, "Sun colour");
  myButton.SetColorFromBytes(255, 0, 128);
  EXPECT_TRUE(myButton.ChooseTint(myLight));
  // An offset is the byte minus 128: 255 gives 127, 0 gives -128 and 128 gives 0, which spans the
  // whole int8_t range.
  EXPECT_EQ(locShown[0], 127);
  EXPECT_EQ(locShown[1], -128);
  EXPECT_EQ(locShown[2], 0);
  EXPECT_EQ(myButton.GetColor(), 128u | (128u << 8) | (128u << 16)); // offsets 0, 0, 0: grey
  EXPECT_NEAR(Channel("myColor", "myB"), 128.0f / 255.0f, 1e-6);
  // ChooseTint writes the data but does not call the apply function, although the button has id 3;
  // ChooseColor does call it.
  EXPECT_TRUE(locApplied.empty());
}

// The cases share one picker and build on each other: a text that is no number keeps the value of
// the case before, here -128 from "-300". "12" has to stay last, since the checks after the loop
// start from it.
TEST(ColorTintPicker, TypedOffsetsAreLimitedAndOnlyNumbersCount)
{
  struct Listener : CColorTintPicker::Listener
  {
    void OnTint(int8_t aRed, int8_t, int8_t) override { myReds.push_back(aRed); }
    std::vector<int> myReds;
  } locListener;
  RecordingSink locSink;
  CColorTintPicker locPicker(5, 0, 0, &locListener);
  locPicker.DoDataExchange(&locSink);
  EXPECT_EQ(locSink.myRanges[CColorTintPicker::SLIDER_RED], std::make_pair(-128, 127));
  struct Case
  {
    const char* myText;
    int myRed;
    const char* myShown;
  } locCases[] = {
    {"300", 127, "127"}, {"-300", -128, "-128"}, {"abc", -128, "-128"}, {"", -128, "-128"},
    {"-", -128, "-128"}, {"12", 12, "12"},
  };
  for (const Case& locCase : locCases)
  {
    locPicker.OnEditChange(CColorTintPicker::EDIT_RED, locCase.myText);
    int8_t locRed, locGreen, locBlue;
    locPicker.GetTint(locRed, locGreen, locBlue);
    EXPECT_EQ(locRed, locCase.myRed) << locCase.myText;
    EXPECT_EQ(locSink.myTexts[CColorTintPicker::EDIT_RED], locCase.myShown) << locCase.myText;
    EXPECT_EQ(locSink.myPositions[CColorTintPicker::SLIDER_RED], locCase.myRed) << locCase.myText;
  }
  // Writing the unchanged value back does not tell the listener again.
  const size_t locTold = locListener.myReds.size();
  // Compared by count, because a second notice would carry the same value 12 and could not be told
  // from the first.
  locPicker.OnEditChange(CColorTintPicker::EDIT_RED, "12");
  EXPECT_EQ(locListener.myReds.size(), locTold);
  // The slider goes the other way round: its position sets the edit's text and the listener hears
  // the new value.
  locPicker.OnHScroll(CColorTintPicker::SLIDER_RED, -20);
  EXPECT_EQ(locSink.myTexts[CColorTintPicker::EDIT_RED], "-20");
  EXPECT_EQ(locListener.myReds.back(), -20);
}
