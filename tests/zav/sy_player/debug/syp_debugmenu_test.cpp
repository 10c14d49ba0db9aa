#include "syp_debugmenu.h"

#include "kc_stringutils.h"
#include "kr_console.h"
#include "syco_profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += (char)*p;
    return locOut;
  }

  // Every character 0.01 wide, every line 0.04 high.
  class FixedMetrics : public SYP_DebugMenu::TextMetrics
  {
  public:
    float GetWidth(const KC_LocChar* aText) override { return 0.01f * (float)KC_Strlen(aText); }
    float GetHeight(const KC_LocChar*) override { return 0.04f; }
  };

  class SYP_DebugMenuTest : public ::testing::Test
  {
  protected:
    SYP_DebugMenuTest() : myProfile(nullptr) {}
    void SetUp() override
    {
      ASSERT_TRUE(myMenu.Init(&myProfile, &myConsole));
      myMenu.SetTextMetrics(&myMetrics);
    }
    // The console's answer to "DebugToggle <argument>".
    std::string Command(const char* anArgument)
    {
      KR_ConsoleCommand* locCommand = myConsole.FindCommand("DebugToggle");
      if (!locCommand)
        return "(no command)";
      char locBuffer[KR_Console::BUFFER_SIZE];
      KC_SFormat(locBuffer, sizeof(locBuffer), "%s", anArgument);
      EXPECT_TRUE(locCommand->Run(locBuffer));
      return locBuffer;
    }
    std::vector<int> Values(std::initializer_list<int> someToggles)
    {
      std::vector<int> locOut;
      for (int t : someToggles)
        locOut.push_back(myMenu.GetValue(t));
      return locOut;
    }

    KR_Console myConsole;
    SYCO_Profile myProfile;
    FixedMetrics myMetrics;
    SYP_DebugMenu myMenu;
  };
}

TEST_F(SYP_DebugMenuTest, TheMapModeCountsToNineAndTheProfileKeepsTheBlock)
{
  for (int i = 1; i <= 9; ++i)
  {
    EXPECT_EQ(Command("MapMode"), "");
    EXPECT_EQ(myMenu.GetValue(SYP_DebugMenu::TOGGLE_MAP_MODE), i % 9) << i;
  }
  EXPECT_TRUE(myMenu.IsShown());
  EXPECT_FALSE(myMenu.IsActive());
  // Shown with "=%i" as 0.
  myMenu.SetActive(true);
  std::vector<SYP_DebugMenu::DrawnText> locTexts;
  myMenu.GetDrawList(locTexts);
  bool locFound = false;
  for (const auto& locText : locTexts)
    locFound = locFound || Narrow(locText.myText) == "Toggle Mode=0";
  EXPECT_FALSE(locFound);  // hidden while "=Map View=" is off
  EXPECT_EQ(Command("MapData"), "");
  myMenu.SetActive(true);
  myMenu.GetDrawList(locTexts);
  for (const auto& locText : locTexts)
    locFound = locFound || Narrow(locText.myText) == "Toggle Mode=0";
  EXPECT_TRUE(locFound);

  // The whole block reads back from the profile into a new menu, the map
  // mode apart.
  EXPECT_EQ(Command("Forest"), "unknown command");
  EXPECT_EQ(Command("DVF_ART_PATHFINDING_VEHICLES"), "");
  EXPECT_EQ(Command("LOS"), "");
  ASSERT_TRUE(myProfile.myDebugViewFlagsLoadedFlag);
  EXPECT_EQ(std::memcmp(myProfile.GetDebugViewFlags(), myMenu.GetValues(), sizeof(int) * 57), 0);
  KR_Console locOtherConsole;
  SYP_DebugMenu locAgain;
  ASSERT_TRUE(locAgain.Init(&myProfile, &locOtherConsole));
  EXPECT_EQ(locAgain.GetValue(SYP_DebugMenu::TOGGLE_MAP_MODE), 0);
  EXPECT_EQ(locAgain.GetValue(40), 1);
  EXPECT_EQ(locAgain.GetValue(SYP_DebugMenu::TOGGLE_LOS), 1);
  EXPECT_EQ(locAgain.GetValue(30), 1);
}

TEST_F(SYP_DebugMenuTest, TheCommandNamesAreExact)
{
  struct Case
  {
    const char* myArgument;
    const char* myAnswer;
  } locCases[] = {
    {"", "bad command"}, {"   ", "bad command"}, {"mapmode", "unknown command"}, {"MAPMODE", "unknown command"},
    {"Toggle", "unknown command"}, {"MapModeX", "unknown command"}, {"  LOS  extra", ""},
  };
  for (const Case& c : locCases)
    EXPECT_EQ(Command(c.myArgument), c.myAnswer) << "'" << c.myArgument << "'";
  EXPECT_EQ(myMenu.GetValue(SYP_DebugMenu::TOGGLE_LOS), 1);
  // A word longer than any name is not cut to one.
  std::string locLong(70, 'x');
  locLong += "LOS";
  EXPECT_EQ(Command(locLong.c_str()), "unknown command");
}

TEST_F(SYP_DebugMenuTest, RadioButtonsGroupsAndLinks)
{
  // "Forest": the map mode 8, the other choices off, again keeps it on.
  myMenu.Toggle(37);
  EXPECT_EQ(myMenu.GetValue(31), 3);
  EXPECT_EQ(myMenu.Toggle(40), 1);
  EXPECT_EQ(myMenu.GetValue(31), 8);
  EXPECT_EQ(Values({36, 37, 38, 39, 40}), (std::vector<int>{0, 0, 0, 0, 1}));
  EXPECT_EQ(myMenu.Toggle(40), 1);
  EXPECT_EQ(myMenu.GetValue(31), 8);
  // "=Toggle all in Game=" switches every leaf under "=Game=" on; the
  // groups in between keep their values.
  myMenu.Toggle(32);
  EXPECT_EQ(Values({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), (std::vector<int>{0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  myMenu.Toggle(32);
  EXPECT_EQ(Values({3, 9, 12}), (std::vector<int>{0, 0, 0}));
  // "Physical Rep" copies its value into "Unit Physic Rep".
  myMenu.Toggle(45);
  EXPECT_EQ(Values({45, 19}), (std::vector<int>{1, 1}));
  myMenu.Toggle(45);
  EXPECT_EQ(Values({45, 19}), (std::vector<int>{0, 0}));
}

TEST_F(SYP_DebugMenuTest, ClosedGroupsHideTheirChildren)
{
  // "=Game=" sits under a toggle-all group: always shown; "Unit Damage"
  // waits for both "=Player=" and "Units".
  EXPECT_TRUE(myMenu.IsVisible(1));
  EXPECT_TRUE(myMenu.IsVisible(14));
  EXPECT_FALSE(myMenu.IsVisible(2));
  EXPECT_FALSE(myMenu.IsVisible(17));
  myMenu.Toggle(14);
  EXPECT_TRUE(myMenu.IsVisible(16));
  EXPECT_FALSE(myMenu.IsVisible(17));
  myMenu.Toggle(16);
  EXPECT_TRUE(myMenu.IsVisible(17));
  EXPECT_EQ(myMenu.GetDepth(17), 2);
  EXPECT_EQ(myMenu.GetDepth(1), 0);
  EXPECT_EQ(myMenu.GetDepth(0), 0);
}

TEST_F(SYP_DebugMenuTest, PresetsAndKeys)
{
  struct Case
  {
    SYP_DebugMenu::Key myKey;
    std::vector<int> myToggles;
    std::vector<int> myValues;
  } locCases[] = {
    {SYP_DebugMenu::KEY_F4, {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 0}},
    {SYP_DebugMenu::KEY_F5, {1, 2, 6, 7, 8, 9, 3}, {1, 1, 1, 1, 1, 1, 0}},
    {SYP_DebugMenu::KEY_F6, {14, 16, 17, 18, 19, 20, 21, 24, 25, 15, 23, 22}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
    {SYP_DebugMenu::KEY_F7, {14, 27, 28, 29}, {1, 1, 1, 1}},
    {SYP_DebugMenu::KEY_F9, {1, 10, 11, 12, 14, 21, 22}, {1, 1, 1, 1, 1, 1, 1}},
    {SYP_DebugMenu::KEY_F8, {30, 31}, {1, 1}},
  };
  for (const Case& c : locCases)
  {
    KR_Console locConsole;
    SYCO_Profile locProfile(nullptr);
    SYP_DebugMenu locMenu;
    ASSERT_TRUE(locMenu.Init(&locProfile, &locConsole));
    locMenu.HandleKey(c.myKey);
    std::vector<int> locValues;
    for (int t : c.myToggles)
      locValues.push_back(locMenu.GetValue(t));
    EXPECT_EQ(locValues, c.myValues) << c.myKey;
    EXPECT_TRUE(locMenu.IsShown());
    EXPECT_FALSE(locMenu.IsActive());
    EXPECT_EQ(std::memcmp(locProfile.GetDebugViewFlags(), locMenu.GetValues(), sizeof(int) * 57), 0);
    // The same key again switches the preset's toggle back off.
    if (c.myKey == SYP_DebugMenu::KEY_F4)
    {
      locMenu.HandleKey(c.myKey);
      EXPECT_EQ(locMenu.GetValue(3), 0);
      EXPECT_EQ(locMenu.GetValue(4), 0);
    }
  }
  // Backspace makes the menu active and flips it.
  myMenu.HandleKey(SYP_DebugMenu::KEY_BACKSPACE);
  EXPECT_TRUE(myMenu.IsShown());
  EXPECT_TRUE(myMenu.IsActive());
  myMenu.HandleKey(SYP_DebugMenu::KEY_BACKSPACE);
  EXPECT_FALSE(myMenu.IsShown());
}

TEST_F(SYP_DebugMenuTest, ClicksHitTheRowsTheMenuDraws)
{
  myMenu.HandleKey(SYP_DebugMenu::KEY_BACKSPACE);
  // Visible at first: 0 "=Effects=", 1 "=Game=", 13, 14, 30, 32, 33, 34,
  // one row of 0.04 each from 0.05.
  std::vector<SYP_DebugMenu::DrawnText> locTexts;
  myMenu.GetDrawList(locTexts);
  ASSERT_EQ(locTexts.size(), 16u);
  EXPECT_EQ(Narrow(locTexts[1].myText), "=Effects=");
  EXPECT_EQ(locTexts[1].myColor, SYP_DebugMenu::OFF_COLOR);
  EXPECT_EQ(locTexts[0].myColor, SYP_DebugMenu::SHADOW_COLOR);
  EXPECT_EQ(Narrow(locTexts[3].myText), "+=Game=");
  EXPECT_EQ(locTexts[3].myColor, SYP_DebugMenu::OFF_GROUP_COLOR);
  EXPECT_FLOAT_EQ(locTexts[3].myRect[1], 0.09f);
  EXPECT_FLOAT_EQ(locTexts[1].myRect[0], 0.05f);
  // A click on "=Game=" (0.05 .. 0.11 wide, 0.09 .. 0.13 high) opens it.
  myMenu.UpdateWith(0.06f, 0.10f, false);
  EXPECT_EQ(myMenu.GetValue(1), 0);
  myMenu.UpdateWith(0.115f, 0.10f, true);  // right of the name
  EXPECT_EQ(myMenu.GetValue(1), 0);
  myMenu.UpdateWith(0.05f, 0.09f, true);  // the corner belongs to the row
  EXPECT_EQ(myMenu.GetValue(1), 1);
  EXPECT_EQ(myProfile.GetDebugViewFlags()[1], 1);
  myMenu.GetDrawList(locTexts);
  // "Game stuff", "Players", "Relations", "=Triggers=" now follow it, indented once.
  ASSERT_EQ(locTexts.size(), 24u);
  EXPECT_EQ(Narrow(locTexts[5].myText), "+Game stuff");
  EXPECT_FLOAT_EQ(locTexts[5].myRect[0], 0.08f);
  EXPECT_EQ(locTexts[3].myColor, SYP_DebugMenu::ON_GROUP_COLOR);
  // The calculator: S 300, M 83, F 10, neither refl nor t2.
  EXPECT_FLOAT_EQ(myMenu.myCalculator.myMaMp5Tk, 33.2f);
  EXPECT_FLOAT_EQ(myMenu.myCalculator.myMpm, 60.0f * 16.6f);
  myMenu.myCalculator.myRefl = myMenu.myCalculator.myT2 = true;
  myMenu.UpdateWith(0.9f, 0.9f, false);
  // h = (300 / 5 + 14) * 0.5 * 0.3 = 11.1
  EXPECT_FLOAT_EQ(myMenu.myCalculator.myMaSpiTk, 22.2f);
  EXPECT_FLOAT_EQ(myMenu.myCalculator.myMaPtk, 33.2f + 22.2f);
  EXPECT_FLOAT_EQ(myMenu.myCalculator.myMpf, 5.0f * (60.0f * 16.6f + 60.0f * 11.1f));
}

TEST_F(SYP_DebugMenuTest, TallMenusContinueInANewColumn)
{
  // Every toggle on: everything visible; rows below 0.75 start a column
  // 0.25 to the right.
  for (int i = 0; i < 57; ++i)
    if (myMenu.GetEntry(i).myKind == SYP_DebugMenu::KIND_TOGGLE)
      myMenu.Toggle(i);
  myMenu.HandleKey(SYP_DebugMenu::KEY_BACKSPACE);
  std::vector<SYP_DebugMenu::DrawnText> locTexts;
  myMenu.GetDrawList(locTexts);
  ASSERT_EQ(locTexts.size(), 2u * 57u);
  // Rows at 0.05 + 0.04 k; the first top past 0.75 is k = 18 (0.77), so
  // row 19 starts the second column.
  EXPECT_FLOAT_EQ(locTexts[2 * 19 + 1].myRect[1], 0.05f);
  EXPECT_NEAR(locTexts[2 * 18 + 1].myRect[1], 0.77f, 1e-5f);
  EXPECT_EQ(myConsole.FindVariable("myQuib_spi") != nullptr, true);
}
