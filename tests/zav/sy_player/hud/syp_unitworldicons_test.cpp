// The unit world icons' scale over the camera distance (the minimum from
// 1000 on, whole 32nds, the mega map's fixed scale), one squad icon at the
// visible members' average, the attack highlight's fade, the combined
// types that requests mark and the reveal of a request's hover text.
#include "syp_unitworldicons.h"

#include "kg_guidrawer.h"
#include "sycotest.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
  struct IconsTest : public ::testing::Test
  {
    void SetUp() override
    {
      // Create refuses a null drawer, so it gets the address of a plain int. No KG_GuiDrawer lives
      // there, and nothing may be called through it.
      myIcons.reset(SYP_UnitWorldIcons::Create(reinterpret_cast<KG_GuiDrawer*>(&myDrawerStandIn), nullptr, nullptr));
      ASSERT_NE(myIcons, nullptr);
      SYP_UnitWorldIcons::ScaleRange r;
      r.myMin = 0.5f;
      r.myMax = 1.3f;
      r.myMegaMap = 0.75f;
      myIcons->SetScaleRange(SYP_UnitWorldIcons::SCALE_UNIT_ICON, r);
    }
    // Declared before myIcons and so destroyed after it: the address handed to Create stays valid
    // for the icons' whole life.
    int myDrawerStandIn = 0;
    std::unique_ptr<SYP_UnitWorldIcons> myIcons;
  };
}

TEST_F(IconsTest, ScaleRunsFromTheMaximumDownToTheMinimumInThirtySecondths)
{
  // Expected: min + (max - min) * (1000 - min(d, 999.9)) / 1000, cut to 32nds.
  struct Case
  {
    // With the range 0.5 to 1.3, distance 500 gives 0.9, which is 28.8 thirty-seconds, cut to 28.
    // The GUI scale multiplies before the cut: at 0.1 and GUI scale 2, 2.59984 gives 83
    // thirty-seconds, where doubling the already cut 41 would give 82.
    float myDistance, myGuiScale, myExpected;
  } const locCases[] = {
    {1000.0f, 1.0f, 16.0f / 32.0f},  {5000.0f, 1.0f, 16.0f / 32.0f}, {0.1f, 1.0f, 41.0f / 32.0f},
    {0.0f, 1.0f, 41.0f / 32.0f},     {500.0f, 1.0f, 28.0f / 32.0f},  {750.0f, 1.0f, 22.0f / 32.0f},
    {1000.0f, 2.0f, 32.0f / 32.0f},  {0.1f, 2.0f, 83.0f / 32.0f},
  };
  for (const Case& c : locCases)
  {
    myIcons->SetGuiScale(c.myGuiScale);
    const float s = myIcons->GetScale(c.myDistance, SYP_UnitWorldIcons::SCALE_UNIT_ICON);
    EXPECT_FLOAT_EQ(s, c.myExpected) << "distance " << c.myDistance << " gui " << c.myGuiScale;
    EXPECT_FLOAT_EQ(s * 32.0f, std::floor(s * 32.0f)) << c.myDistance;
  }
  // The last case left the GUI scale at 2, so reading 1 shows that a negative value resets it
  // instead of being ignored.
  myIcons->SetGuiScale(-1.0f);
  EXPECT_FLOAT_EQ(myIcons->GetGuiScale(), 1.0f);
  myIcons->SetMegaMap(true);
  // By distance, 10 would give 41/32; on the mega map the distance plays no part.
  EXPECT_FLOAT_EQ(myIcons->GetScale(10.0f, SYP_UnitWorldIcons::SCALE_UNIT_ICON), 0.75f);
}

TEST(UnitWorldIcons, HiddenLeaderGivesOneIconAtTheVisibleMembersAverage)
{
  // The first member is hidden and must not count: x is (10 + 30 + 50) / 3 = 30, while all four
  // would give 47.5.
  const KC_Vector3f locMembers[4] = {{100, 0, 100}, {10, 2, 20}, {30, 4, 40}, {50, 0, 0}};
  const bool locVisible[4] = {false, true, true, true};
  KC_Vector3f locAt(0, 0, 0);
  ASSERT_TRUE(SYP_UnitWorldIcons::GetSquadIconPosition(locMembers, locVisible, 4, locAt));
  EXPECT_FLOAT_EQ(locAt.x, 30.0f);
  EXPECT_FLOAT_EQ(locAt.y, 2.0f);
  EXPECT_FLOAT_EQ(locAt.z, 20.0f);
  const bool locNone[4] = {false, false, false, false};
  EXPECT_FALSE(SYP_UnitWorldIcons::GetSquadIconPosition(locMembers, locNone, 4, locAt));
}

TEST_F(IconsTest, AttackHighlightIsLitThenFades)
{
  // Lit for 2 seconds, then fading for 3; the calls below pass the attack's time first, then the
  // current time.
  myIcons->SetAttackTimes(2.0f, 3.0f);
  EXPECT_FLOAT_EQ(myIcons->GetAttackAlpha(10.0f, 11.0f), 1.0f);
  EXPECT_FLOAT_EQ(myIcons->GetAttackAlpha(10.0f, 12.0f), 1.0f);
  // 1 - (now - t - lit) / (fade + lit)
  EXPECT_FLOAT_EQ(myIcons->GetAttackAlpha(10.0f, 14.5f), 1.0f - 2.5f / 5.0f);
  // The formula alone would still give 0.3 here. Past lit plus fade the result is negative
  // instead, as it is for a time before the attack.
  EXPECT_LT(myIcons->GetAttackAlpha(10.0f, 15.5f), 0.0f);
  EXPECT_LT(myIcons->GetAttackAlpha(10.0f, 9.0f), 0.0f);
}

TEST(UnitWorldIcons, RequestTypesMarkTheirCombinedTypes)
{
  const int locTypes[] = {7, 9, 3, 11};
  // Left uninitialised on purpose of the check: GetRequestMarks has to write the unmarked entries
  // too.
  bool locMarks[SYP_UnitWorldIcons::NUM_COMBINED_TYPES];
  SYP_UnitWorldIcons::GetRequestMarks(locTypes, 4, locMarks);
  const bool locExpected[SYP_UnitWorldIcons::NUM_COMBINED_TYPES] = {true, true, true, false, false,
                                                                    false, false, true, true};
  for (int c = 0; c < SYP_UnitWorldIcons::NUM_COMBINED_TYPES; ++c)
    EXPECT_EQ(locMarks[c], locExpected[c]) << c;
  const int locOthers[] = {8, 10};
  // The same array goes in again, so entry 2, marked by the first call, must be cleared by this
  // one.
  SYP_UnitWorldIcons::GetRequestMarks(locOthers, 2, locMarks);
  EXPECT_TRUE(locMarks[6]);
  EXPECT_TRUE(locMarks[4]);
  EXPECT_FALSE(locMarks[2]);
}

TEST_F(IconsTest, RequestTextOfFortyLettersIsCompleteAfterFourTenths)
{
  EXPECT_EQ(myIcons->GetRevealedLetters(40, 3.0f), 0);
  // Frames at 60 fps from the hover start.
  const float locStart = 20.0f;
  // Starts the hover. The repeated calls in the loop must not move its start, or the text would
  // never advance.
  myIcons->UpdateRequestHover(true, locStart);
  int locFrameOfAll = -1;
  for (int f = 0; f <= 60; ++f)
  {
    const float locNow = locStart + float(f) / 60.0f;
    myIcons->UpdateRequestHover(true, locNow);
    const int n = myIcons->GetRevealedLetters(40, locNow);
    // A hundred letters a second: frame 1 shows 1, frame 3 shows 5, frame 24 all 40. The small
    // addend keeps a whole result from being floored to one less.
    EXPECT_EQ(n, std::min(40, int(std::floor(f * 100.0 / 60.0 + 1e-6)))) << "frame " << f;
    if (n == 40 && locFrameOfAll < 0)
      locFrameOfAll = f;
  }
  EXPECT_EQ(locFrameOfAll, 24);
  EXPECT_EQ(myIcons->GetRevealedLetters(40, locStart + 0.4f), 40);
  // The count depends on the time passed in, so asking for an earlier moment gives fewer letters
  // again.
  EXPECT_EQ(myIcons->GetRevealedLetters(40, locStart + 0.2f), 20);
  // Leaving ends the hover; coming back starts the text over.
  myIcons->UpdateRequestHover(false, locStart + 2.0f);
  EXPECT_FALSE(myIcons->IsRequestHovered());
  EXPECT_EQ(myIcons->GetRevealedLetters(40, locStart + 2.0f), 0);
  myIcons->UpdateRequestHover(true, locStart + 3.0f);
  // Counted from the new start, 0.1 seconds give 10; the old start would give all 40.
  EXPECT_EQ(myIcons->GetRevealedLetters(40, locStart + 3.1f), 10);
}

TEST(UnitWorldIcons, CreationNeedsADrawer)
{
  EXPECT_EQ(SYP_UnitWorldIcons::Create(nullptr, nullptr, nullptr), nullptr);
}

TEST(UnitWorldIcons, ScalesComeFromThePlayState)
{
  ZavTempDir locDir;
  // The type file has to be on disk before the compile below, whose text includes it.
  sycotest::WriteFile(locDir.File("icons.velmtype"),
                      "CLASS Icons\n{\n\tDECIMAL myUnitIconScaleMin 0\n\tDECIMAL myUnitIconScaleMax 0\n"
                      "\tDECIMAL myUnitIconMegaMapScale 0\n\tDECIMAL myRequestIconScaleMin 0\n"
                      "\tDECIMAL myRequestIconScaleMax 0\n}\n"
                      "CLASS PlayState\n{\n\tIcons myUnitWorldIcons\n}\n"
                      "CLASS Data\n{\n\tPlayState myPlayState\n}\n"
                      "CLASS Other\n{\n\tDECIMAL myFoo 0\n}\n");
  const std::string locDoc = sycotest::CompileText(
    locDir.Path(), "icons",
    "INCLUDE icons.velmtype\nData myRoot\n{\n\tmyPlayState\n\t{\n\t\tmyUnitWorldIcons\n\t\t{\n"
    "\t\t\tmyUnitIconScaleMin 0.25\n\t\t\tmyUnitIconScaleMax 1.0\n\t\t\tmyUnitIconMegaMapScale 0.5\n"
    "\t\t\tmyRequestIconScaleMin 0.5\n\t\t\tmyRequestIconScaleMax 2.0\n\t\t}\n\t}\n}\n"
    "Other myEmpty\n{\n}\n");
  ASSERT_FALSE(locDoc.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locDoc.c_str(), false));
  ASSERT_NE(locData, nullptr);
  static int locDrawerStandIn = 0;
  std::unique_ptr<SYP_UnitWorldIcons> locIcons(
    SYP_UnitWorldIcons::Create(reinterpret_cast<KG_GuiDrawer*>(&locDrawerStandIn), nullptr, nullptr));
  ASSERT_TRUE(locIcons->ReadSettings(locData->GetMember("myRoot")));
  EXPECT_FLOAT_EQ(locIcons->GetScale(2000.0f, SYP_UnitWorldIcons::SCALE_UNIT_ICON), 0.25f);
  // 0.5 + 1.5 * 0.5 = 1.25 at 500.
  EXPECT_FLOAT_EQ(locIcons->GetScale(500.0f, SYP_UnitWorldIcons::SCALE_REQUEST_ICON), 1.25f);
  // This root has no play state: reading fails and the scales read before stay in force.
  EXPECT_FALSE(locIcons->ReadSettings(locData->GetMember("myEmpty")));
  EXPECT_FLOAT_EQ(locIcons->GetScale(2000.0f, SYP_UnitWorldIcons::SCALE_UNIT_ICON), 0.25f);
  locIcons->SetMegaMap(true);
  EXPECT_FLOAT_EQ(locIcons->GetScale(2000.0f, SYP_UnitWorldIcons::SCALE_UNIT_ICON), 0.5f);
}
