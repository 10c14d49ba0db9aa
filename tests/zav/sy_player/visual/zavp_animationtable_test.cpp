// The infantry animation tables: action names by their exact hash, the rows
// taken by position, the posture transitions, the manager's loading with
// its two failures, and the data set's own table.
#include "zavp_animationtable.h"

#include "syco_testsupport.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_state.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
  const char* const locTypes = R"(CLASS AnimationEntry
{
	TEXT myAction
	TEXT myMovingAnimation
	TEXT myNotMovingAnimation
}
SCRIPTCLASS AnimationList
{
	AnimationEntry
}
CLASS AnimationTableData
{
	AnimationList myAnimations_STAND
	AnimationList myAnimations_CROUCH
	AnimationList myAnimations_PRONE
}
)";

  std::string locEntry(int anIndex, const char* anAction, const char* aMoving, const char* aStill)
  {
    return "\t\tAnimationEntry Entry(" + std::to_string(anIndex) + ")\n\t\t{\n\t\t\tmyAction " + anAction +
           "\n\t\t\tmyMovingAnimation " + aMoving + "\n\t\t\tmyNotMovingAnimation " + aStill + "\n\t\t}\n";
  }

  // Standing lists "FIRE" before "NO_ACTION"; crouching has three entries,
  // the last with a name no action has; prone one.
  std::string locTableText(const std::string& aTypesFile, const char* aRecordName)
  {
    std::string t = "INCLUDE " + aTypesFile + "\nAnimationTableData " + aRecordName + "\n{\n";
    t += "\tmyAnimations_STAND\n\t{\n" + locEntry(0, "FIRE", "WLFR", "STFR") + locEntry(1, "NO_ACTION", "RUUN", "STND") +
         "\t}\n";
    t += "\tmyAnimations_CROUCH\n\t{\n" + locEntry(0, "NO_ACTION", "CRMV", "CRCH") + locEntry(1, "FIRE", "CRFM", "CRFR") +
         locEntry(2, "WAVE_", "CRWM", "CRWV") + "\t}\n";
    t += "\tmyAnimations_PRONE\n\t{\n" + locEntry(0, "NO_ACTION", "PRMV", "PRON") + "\t}\n";
    return t + "}\n";
  }

  class AnimationTableTest : public ::testing::Test
  {
  protected:
    std::string Write(const std::string& aName, const char* aRecordName)
    {
      const std::string locTypesFile = myDir.File("animationtables.velmtype");
      if (!SycoWriteTextFile(locTypesFile, locTypes))
        return std::string();
      return SycoMakeZek(myDir.Path(), aName, locTableText(locTypesFile, aRecordName));
    }
    ZavTempDir myDir;
  };
}

TEST(AnimationTableNames, ActionsMatchTheirExactNamesOnly)
{
  const struct
  {
    const char* myName;
    int myAction;
  } locCases[] = {
    {"NO_ACTION", 0},      {"FIRE", 1},        {"COWER", 2},     {"WAVE", 3},
    {"SECONDARY_FIRE", 4}, {"SPECIAL_ABILITY_FIRE", 5},          {"TURN_RIGHT", 6},
    {"TURN_LEFT", 7},      {"ACCELERATE", 8},  {"DECELERATE", 9},
    // A trailing blank, another case, nothing at all: no action.
    {"FIRE ", 11},         {"fire", 11},       {"", 11},         {" WAVE", 11},
    {nullptr, 11},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(ZAVP_AnimationTable::GetActionFromName(c.myName), c.myAction) << (c.myName ? c.myName : "(null)");
}

TEST(AnimationTableNames, PostureChangesPlayTheirTransitionAndEveryOtherPairStands)
{
  enum { S = ZAVO_State::VisualState::VS_STAND, C = ZAVO_State::VisualState::VS_CROUCH,
         P = ZAVO_State::VisualState::VS_PRONE, F = ZAVO_State::VisualState::VS_FOURTH };
  // (current, target, state)
  const struct
  {
    int myCurrent;
    int myTarget;
    const char* myState;
  } locCases[] = {
    {S, C, "STTC"}, {S, P, "STTP"}, {C, P, "CRTP"}, {P, S, "PRTS"}, {P, C, "PRTC"},
    // Crouch to stand has no transition of its own, nor has any pair with
    // the fourth posture or a posture to itself.
    {C, S, "STND"}, {S, S, "STND"}, {C, C, "STND"}, {P, P, "STND"}, {F, S, "STND"}, {S, F, "STND"},
  };
  for (const auto& c : locCases)
    EXPECT_STREQ(ZAVP_AnimationTable::GetTransitionAnimation(c.myTarget, c.myCurrent), c.myState)
      << c.myCurrent << " -> " << c.myTarget;
}

TEST_F(AnimationTableTest, RowsAreTakenByPositionWhateverActionTheEntryNames)
{
  const std::string locFile = Write("infantry", "AnimationTable");
  ASSERT_FALSE(locFile.empty());
  std::unique_ptr<Zek> locDocument(Zek::Create(locFile.c_str(), false));
  ASSERT_NE(locDocument, nullptr);
  std::unique_ptr<ZAVP_AnimationTable> locTable(
    ZAVP_AnimationTable::Create(locDocument->GetMember("AnimationTable", 2)));
  ASSERT_NE(locTable, nullptr);
  EXPECT_EQ(locTable->GetNameHash(), 0x291b0589u);  // zlib.adler32(b"AnimationTable")
  EXPECT_EQ(locTable->GetNumEntries(0), 2);
  EXPECT_EQ(locTable->GetNumEntries(1), 3);
  EXPECT_EQ(locTable->GetNumEntries(2), 1);
  EXPECT_EQ(locTable->GetNumEntries(3), 0);
  // The stored actions are as read; an unknown one is 11.
  EXPECT_EQ(locTable->GetEntryAction(0, 0), 1);
  EXPECT_EQ(locTable->GetEntryAction(0, 1), 0);
  EXPECT_EQ(locTable->GetEntryAction(1, 2), 11);

  // Action 0 of standing is the first entry, though that one names "FIRE".
  EXPECT_STREQ(locTable->GetAnimation(0, 0, false), "STFR");
  EXPECT_STREQ(locTable->GetAnimation(0, 0, true), "WLFR");
  EXPECT_STREQ(locTable->GetAnimation(0, 1, false), "STND");
  EXPECT_STREQ(locTable->GetAnimation(1, 2, true), "CRWM");
  EXPECT_STREQ(locTable->GetAnimation(2, 0, false), "PRON");
  EXPECT_STREQ(locTable->GetAnimation(2, 0, true), "PRMV");

  // Past the end of a row, and the fourth posture's empty row: nothing, a
  // data error in the log, no read outside the row.
  ZavDebugCapture locLog;
  EXPECT_STREQ(locTable->GetAnimation(0, 2, false), "");
  EXPECT_STREQ(locTable->GetAnimation(3, 0, true), "");
  EXPECT_EQ(locLog.CountErrors("DESIGNTEAM: animation table"), 2);

  // Posture and action outside their ranges are caller errors.
  ZavAssertCatcher locAsserts;
  EXPECT_STREQ(locTable->GetAnimation(4, 0, false), "");
  EXPECT_STREQ(locTable->GetAnimation(0, 11, false), "");
  EXPECT_STREQ(locTable->GetAnimation(-1, 0, false), "");
  ASSERT_EQ(locAsserts.Count(), 3);
  EXPECT_EQ(locAsserts.Expressions()[0], "aVisualState >= 0 && aVisualState < ZAVO_State::VisualState::VS_NUM_STATES");
  EXPECT_EQ(locAsserts.Expressions()[1], "anAction >= 0 && anAction < AM_NUM_ACTIONS");
  EXPECT_EQ(ZAVP_AnimationTable::Create(nullptr), nullptr);
}

TEST_F(AnimationTableTest, TheManagerFindsItsTablesByNameAndReportsFilesItCannotUse)
{
  ZAVP_AnimationManager locManager;
  EXPECT_EQ(locManager.GetAnimationTable("AnimationTable"), nullptr);

  ZavDebugCapture locLog;
  const std::string locMissing = myDir.File("missing.zek");
  EXPECT_FALSE(locManager.Init(locMissing.c_str()));
  EXPECT_EQ(locLog.CountErrors("Could not load animation table " + locMissing), 1);
  // A document whose table goes by another member name.
  const std::string locOther = Write("other", "SoldierTable");
  ASSERT_FALSE(locOther.empty());
  EXPECT_FALSE(locManager.Init(locOther.c_str()));
  EXPECT_EQ(locLog.CountErrors("Could not find member AnimationTable in animation table file " + locOther), 1);
  EXPECT_EQ(locManager.GetNumTables(), 0);

  const std::string locGood = Write("infantry", "AnimationTable");
  ASSERT_TRUE(locManager.Init(locGood.c_str()));
  EXPECT_EQ(locManager.GetNumTables(), 1);
  const ZAVP_AnimationTable* locTable = locManager.GetAnimationTable("AnimationTable");
  ASSERT_NE(locTable, nullptr);
  EXPECT_STREQ(locTable->GetAnimation(1, 1, false), "CRFR");
  // The table outlives the document it came from; no other name finds it.
  EXPECT_EQ(locManager.GetAnimationTable("AnimationTable "), nullptr);
  EXPECT_EQ(locManager.GetAnimationTable("SoldierTable"), nullptr);
  EXPECT_EQ(locManager.GetAnimationTable(""), nullptr);
}

TEST_F(AnimationTableTest, TheDataSetsInfantryTableListsEveryPostureInActionOrder)
{
  // The data set's document, compiled from its source with the data root as
  // the working folder (its include path is relative to it).
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  const std::string locRoot = std::string(locSource ? locSource : "tests") + "/../starterdata/text";
  char locSaved[4096];
  ASSERT_NE(getcwd(locSaved, sizeof(locSaved)), nullptr);
  ASSERT_EQ(chdir(locRoot.c_str()), 0);
  const std::string locZek = myDir.File("animationtables.zek");
  const bool locCompiled = SycoCompileVelm("game/data/animationtables.velm", locZek);
  ASSERT_EQ(chdir(locSaved), 0);
  ASSERT_TRUE(locCompiled);
  ZAVP_AnimationManager locManager;
  ASSERT_TRUE(locManager.Init(locZek.c_str()));
  const ZAVP_AnimationTable* locTable = locManager.GetAnimationTable("AnimationTable");
  ASSERT_NE(locTable, nullptr);
  for (int v = 0; v < 3; ++v)
  {
    ASSERT_EQ(locTable->GetNumEntries(v), 10) << v;
    for (int a = 0; a < 10; ++a)
    {
      EXPECT_EQ(locTable->GetEntryAction(v, a), a) << v << " " << a;
      EXPECT_NE(locTable->GetAnimation(v, a, false)[0], '\0');
      EXPECT_NE(locTable->GetAnimation(v, a, true)[0], '\0');
    }
  }
  EXPECT_EQ(locTable->GetNumEntries(3), 0);
  EXPECT_STREQ(locTable->GetAnimation(0, 0, false), "STND");
}
