// The data record's initialisation from an AI definition document and the
// constants document it names: the base values' floor of 150, the optional
// mission parameters, the role ids in the log (against Python's zlib), and
// definitions that cannot be used.
#include "sy_cai_commanderai_data.h"

#include "kc_stringutils.h"
#include "sy_cai_attackpositiondb.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_gridmapper.h"
#include "sy_cai_openground.h"
#include "sy_cai_oppenentactivitymap.h"
#include "sy_cai_recordinggame.h"
#include "ki_time.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_scoutmap.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"
#include "syco_directory.h"
#include "syco_missionfixture.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_rolemanager.h"
#include "zavo_teams.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // Shapes of the records that the compiled documents use. ConstantsRecord belongs to the
  // constants document, the other records to the AI definition. The member names, odd spellings
  // included, are repeated as keys in the Documents texts below, so a rename has to be made in
  // both places.
  const char* const ourTypes = R"(CLASS ConstantsRecord
{
NUMBER myInfluenceMapResolution 0
NUMBER myScoutMapResolution 0
DECIMAL myStealthCompenstationFactor 0
NUMBER myInfluenceUpdateStep 0
}
CLASS AdvancedRecord
{
DECIMAL myDefaultAwareness 0
DECIMAL myVLRadius 0
DECIMAL myAwarnessModifierRadius 0
DECIMAL myEnemyGroupDistance 0
}
CLASS NearConstantsRecord
{
DECIMAL myOpponentActivityMapDecayRate 0
DECIMAL myAssumedEnemyRememberTime 0
}
CLASS BrainRecord
{
DECIMAL myEnemyVLBaseValue 0
DECIMAL myNeutralVLBaseValue 0
DECIMAL myVLBaseValue 0
DECIMAL myEnemyLZBaseValue 0
DECIMAL myNeutralLZBaseValue 0
DECIMAL myLZBaseValue 0
NUMBER myMaxNrOfUnits 0
}
CLASS Node
{
TEXT myNodeType
}
SCRIPTCLASS NodeList
{
Node
}
CLASS TreeRecord
{
NodeList myChilds
}
CLASS TreesRecord
{
TreeRecord myTree
TreeRecord mySupportWeaponTree
}
CLASS MissionParametersRecord
{
NUMBER myGenerateCaptureMissions 0
}
)";

  // Writes and compiles the documents a test feeds to Init, all inside one temporary directory.
  // The type file and the constants are made once by the constructor; Definition then compiles a
  // new AI definition on each call and returns what CompileText gives back, which the tests open
  // with Zek::Create.
  struct Documents
  {
    ZavTempDir myDir;
    std::string myConstants;

    Documents()
    {
      // Has to exist before the first CompileText call, because each compiled text names it in its
      // INCLUDE line.
      sycotest::WriteFile(myDir.Path() + "/ai.velmtype", ourTypes);
      // The influence resolution (32) and the scout resolution (16) differ on purpose for the
      // checks: a map built from the wrong one shows up in its tiles per row.
      myConstants = sycotest::CompileText(myDir.Path(), "constants",
                                          "INCLUDE ai.velmtype\nConstantsRecord Constants\n{\n"
                                          "\tmyInfluenceMapResolution 32\n\tmyScoutMapResolution 16\n"
                                          "\tmyStealthCompenstationFactor 1.25\n\tmyInfluenceUpdateStep 8\n}\n");
    }

    // Base values of 150 unless given; the groups named in someMissing are
    // left out.
    std::string Definition(const std::map<std::string, std::string>& someValues, const std::string& someMissing = "",
                           bool aMissionParameters = false, const std::string& aConstants = "")
    {
      // Renders one member line, taking the value from someValues if the name is there and the
      // default otherwise. A key in someValues that matches none of the names asked for below is
      // ignored without notice, so a misspelt key leaves the test running on the default.
      auto v = [&](const std::string& aName, const std::string& aDefault) {
        auto it = someValues.find(aName);
        return "\t" + aName + " " + (it == someValues.end() ? aDefault : it->second) + "\n";
      };
      // An empty aConstants selects the shared constants document made by the constructor; a test
      // passes its own path to point the definition at another or a nonexistent one.
      std::string t = "INCLUDE ai.velmtype\nTEXT ConstantsFile \"" + (aConstants.empty() ? myConstants : aConstants) +
                      "\"\n";
      // Groups are dropped by substring search, so one string may name several, as in "Advanced
      // myBrain". This works because no group name here is part of another.
      if (someMissing.find("Advanced") == std::string::npos)
        t += "AdvancedRecord Advanced\n{\n" + v("myDefaultAwareness", "-1") + v("myVLRadius", "80") +
             v("myAwarnessModifierRadius", "120") + v("myEnemyGroupDistance", "60") + "}\n";
      if (someMissing.find("NearConstants") == std::string::npos)
        t += "NearConstantsRecord NearConstants\n{\n" + v("myOpponentActivityMapDecayRate", "0.25") +
             v("myAssumedEnemyRememberTime", "30") + "}\n";
      if (someMissing.find("myBrain") == std::string::npos)
        t += "BrainRecord myBrain\n{\n" + v("myEnemyVLBaseValue", "150") + v("myNeutralVLBaseValue", "150") +
             v("myVLBaseValue", "150") + v("myEnemyLZBaseValue", "150") + v("myNeutralLZBaseValue", "150") +
             v("myLZBaseValue", "150") + v("myMaxNrOfUnits", "40") + "}\n";
      // The smallest content used for both trees: one child node of type Branch in each.
      if (someMissing.find("myTrees") == std::string::npos)
        t += "TreesRecord myTrees\n{\n\tmyTree\n\t{\n\t\tmyChilds\n\t\t{\n\t\t\tNode a\n\t\t\t{\n"
             "\t\t\t\tmyNodeType Branch\n\t\t\t}\n\t\t}\n\t}\n\tmySupportWeaponTree\n\t{\n\t\tmyChilds\n\t\t{\n"
             "\t\t\tNode b\n\t\t\t{\n\t\t\t\tmyNodeType Branch\n\t\t\t}\n\t\t}\n\t}\n}\n";
      if (aMissionParameters)
        t += "MissionParametersRecord myMissionParameters\n{\n\tmyGenerateCaptureMissions 1\n}\n";
      // Gives each compiled definition its own name (aidef0, aidef1 and so on), so a test that
      // holds several definitions does not have a later one written over an earlier one.
      static int ourCount = 0;
      return sycotest::CompileText(myDir.Path(), "aidef" + std::to_string(ourCount++), t);
    }
  };

  // Sets up the game directory and the role manager around each test and offers a short way to run
  // Init. gtest makes a new fixture object per test, so the directories and documents are not
  // shared between tests.
  class SY_CAI_DataInit : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The order matters: the directory is created on myGameData from the mission fixture, so
      // Build comes first. ASSERT leaves SetUp at the first failure, and gtest then skips the test
      // body.
      ASSERT_TRUE(myFixture.Build(myGameDir.Path()));
      ASSERT_TRUE(SYCO_Directory::Create(myFixture.myGameData.c_str()));
      ASSERT_TRUE(ZAVO_RoleManager::Create());
      // Role ids are the Adler-32 hash of the role's name. This one is compared with zlib's result
      // in NoMissionParametersIsFineAndRoleIdsAreAdler32.
      myArmorRole = KC_Adler32Hash("ARMOR_ROLE");
    }
    void TearDown() override
    {
      // Taken down in the reverse order of SetUp.
      ZAVO_RoleManager::Destroy();
      SYCO_Directory::Destroy();
    }

    // Init of a fresh record over a 513-sample map.
    bool Init(SY_CAI_CommanderAI_Data& d, const std::string& aPath, uint32_t aRole = 0)
    {
      // The document is released when this helper returns, so the checks a test makes afterwards
      // run on a record whose definition is already gone.
      std::unique_ptr<Zek> locDefinition(Zek::Create(aPath.c_str(), true));
      // EXPECT and not ASSERT, since gtest's ASSERT macros can only be used in functions that
      // return void.
      EXPECT_NE(locDefinition, nullptr) << aPath;
      // Set before Init because the cell sizes come from it: 1539 is 513 samples times 3, and 1539
      // / 32 gives cells of 48.09375.
      d.SetWorldSize(1539, 1539);
      // Role 0 stands for the armor role here, so a test cannot pass 0 itself through this helper.
      // The null last argument means Init runs without a game wrapper.
      return d.Init(2, aRole ? aRole : myArmorRole, locDefinition.get(), nullptr);
    }

    ZavTempDir myGameDir;
    SycoMissionFixture myFixture;
    Documents myDocs;
    uint32_t myArmorRole = 0;
  };
}

TEST_F(SY_CAI_DataInit, BaseValuesUnder150FailWithTheFirstMessageAnd150Passes)
{
  {
    ZavDebugCapture locLog;
    SY_CAI_CommanderAI_Data d;
    // 149.9 is just under the floor: a comparison on a value rounded to 150 would let it pass.
    EXPECT_FALSE(Init(d, myDocs.Definition({{"myLZBaseValue", "149.9"}})));
    EXPECT_EQ(locLog.CountErrors("myBrain.myLZBaseValue is under 150. FIX THIS, MISSION DESIGNERS!"), 1);
    // The finishing line is logged by a successful Init only, so its absence shows that the
    // failure was not merely reported and passed over.
    EXPECT_EQ(locLog.CountDebug("CAI DATA FINISHED"), 0);
  }
  {
    // Every value under 150: only the landing-zone line.
    ZavDebugCapture locLog;
    SY_CAI_CommanderAI_Data d;
    EXPECT_FALSE(Init(d, myDocs.Definition({{"myEnemyVLBaseValue", "1"}, {"myNeutralVLBaseValue", "1"},
                                             {"myVLBaseValue", "1"}, {"myEnemyLZBaseValue", "1"},
                                             {"myNeutralLZBaseValue", "1"}, {"myLZBaseValue", "1"}})));
    EXPECT_EQ(locLog.CountErrors("is under 150"), 1);
    EXPECT_EQ(locLog.CountErrors("myBrain.myLZBaseValue is under 150."), 1);
  }
  // Each entry lowers one value to 149 and leaves the other five at 150, so the message must come
  // from that value. Entry i belongs to locMessages[i]; keep the two arrays in step.
  const std::map<std::string, std::string> locOrder[] = {
    {{"myEnemyLZBaseValue", "149"}}, {{"myNeutralLZBaseValue", "149"}}, {{"myVLBaseValue", "149"}},
    {{"myEnemyVLBaseValue", "149"}}, {{"myNeutralVLBaseValue", "149"}}};
  // Unlike the myLZBaseValue message above, these have no full stop after 150. The texts are
  // matched as they stand, so the difference must be kept.
  const char* const locMessages[] = {
    "myBrain.myEnemyLZBaseValue is under 150 FIX THIS, MISSION DESIGNERS!",
    "myBrain.myNeutralLZBaseValue is under 150 FIX THIS, MISSION DESIGNERS!",
    "myBrain.myVLBaseValue is under 150 FIX THIS, MISSION DESIGNERS!",
    "myBrain.myEnemyVLBaseValue is under 150 FIX THIS, MISSION DESIGNERS!",
    "myBrain.myNeutralVLBaseValue is under 150 FIX THIS, MISSION DESIGNERS!"};
  for (int i = 0; i < 5; ++i)
  {
    // A new capture and a new record per pass keep the count to this one Init.
    ZavDebugCapture locLog;
    SY_CAI_CommanderAI_Data d;
    EXPECT_FALSE(Init(d, myDocs.Definition(locOrder[i])));
    EXPECT_EQ(locLog.CountErrors(locMessages[i]), 1) << locMessages[i];
  }
  ZavDebugCapture locLog;
  SY_CAI_CommanderAI_Data d;
  // With no overrides all six base values are exactly 150, which shows that the floor itself is
  // allowed.
  ASSERT_TRUE(Init(d, myDocs.Definition({})));
  EXPECT_EQ(locLog.CountErrors("is under 150"), 0);
  EXPECT_EQ(locLog.CountDebug("CAI DATA FINISHED"), 1);
}

TEST_F(SY_CAI_DataInit, ReadsTheDocumentsAndMakesTheMaps)
{
  SY_CAI_CommanderAI_Data d;
  ASSERT_TRUE(Init(d, myDocs.Definition({{"myMaxNrOfUnits", "37"}, {"myVLBaseValue", "212.5"}}, "", true)));
  EXPECT_EQ(d.myAINumber, 2);
  EXPECT_EQ(d.myRoleId, myArmorRole);
  EXPECT_EQ(d.myAIRoleType, ZAVO_RoleManager::AIROLE_ARMOR);
  EXPECT_EQ(d.myMaxNrOfUnits, 37);
  // Exact comparison is fine for 212.5, 0.25 and 1.25 as well as for the whole numbers, since
  // binary floats hold them without rounding.
  EXPECT_EQ(d.myVLBaseValue, 212.5f);
  EXPECT_EQ(d.myVLRadius, 80.0f);
  EXPECT_EQ(d.myAwarnessModifierRadius, 120.0f);
  EXPECT_EQ(d.myEnemyGroupDistance, 60.0f);
  EXPECT_EQ(d.myAssumedEnemyRememberTime, 30.0f);
  EXPECT_EQ(d.myOpponentActivityMapDecayRate, 0.25f);
  EXPECT_EQ(d.myStealthCompenstationFactor, 1.25f);
  EXPECT_EQ(d.myInfluenceUpdateStep, 8u);
  EXPECT_EQ(d.myInfluenceMapResolution, 32);
  EXPECT_FLOAT_EQ(d.myInfluenceCellSize[0], 1539.0f / 32);
  EXPECT_FALSE(d.myNoTacticalAidFlag);
  ASSERT_NE(d.GetScoutMap(), nullptr);
  // The scout map takes its own resolution, 16, while the activity map below follows the influence
  // resolution, 32.
  EXPECT_EQ(d.GetScoutMap()->GetNrOfTilesPerRow(), 16);
  EXPECT_EQ(d.GetScoutMap()->GetDefaultAwareness(), -1.0f);
  ASSERT_NE(d.GetOpponentActivityMap(), nullptr);
  EXPECT_EQ(d.GetOpponentActivityMap()->GetNrOfTilesPerRow(), 32);
  EXPECT_EQ(d.GetAttackPatterns().Count(), 15);
  // Both coordinates lie outside the 1539 by 1539 world, one below and one above. Such a place
  // yields 65535 instead of an index past the grid.
  EXPECT_EQ(d.GetTileValue(-10, 5000), 65535);
}


TEST_F(SY_CAI_DataInit, TheDatabaseHandedToInitIsUnderTheInfluenceGridMapper)
{
  SY_CAI_OpenGround g;
  SY_CAI_RecordingGame locGame;
  // Two separate databases over the same view and game, so that the checks can tell which of them
  // the mapper writes to.
  SY_CAI_AttackPositionRelationDBInterface locDB(g.myView, nullptr, &locGame);
  SY_CAI_AttackPositionRelationDBInterface locLaterDB(g.myView, nullptr, &locGame);
  const std::string locPath = myDocs.Definition({});
  std::unique_ptr<Zek> locDefinition(Zek::Create(locPath.c_str(), true));
  ASSERT_NE(locDefinition, nullptr);

  // Without a database the mapper is made all the same, over no holder.
  {
    SY_CAI_CommanderAI_Data d;
    EXPECT_EQ(d.GetInfluenceGridMapper(), nullptr);
    // A world that is not square gives different cell sizes for the two axes, so swapped axes
    // would show.
    d.SetWorldSize(1539, 1026);
    ASSERT_TRUE(d.Init(2, myArmorRole, locDefinition.get(), nullptr));
    ASSERT_NE(d.GetInfluenceGridMapper(), nullptr);
    EXPECT_EQ(d.GetInfluenceGridMapper()->GetHolder(), nullptr);
    EXPECT_EQ(d.myAttackPositionDB, nullptr);
  }

  SY_CAI_CommanderAI_Data d;
  d.SetWorldSize(1539, 1026);
  ASSERT_TRUE(d.Init(2, myArmorRole, locDefinition.get(), nullptr, &locDB));
  EXPECT_EQ(d.myAttackPositionDB, &locDB);
  SY_CAI_GridMapper* m = d.GetInfluenceGridMapper();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetHolder(), &locDB);
  // The constants' resolution 32; 1539 / 32 = 48.09375 and 1026 / 32 = 32.0625.
  EXPECT_EQ(m->GetResolution(), 32);
  EXPECT_EQ(m->GetCellSize()[0], 48.09375f);
  EXPECT_EQ(m->GetCellSize()[1], 32.0625f);
  EXPECT_TRUE(m->AddBlockedCircle(KC_Vector3f(300, 0, 400), 2, 25));
  // The probe lies 425 - 400 = 25 from the centre, equal to the last argument of AddBlockedCircle,
  // so the edge counts as inside. The third component of the 3D position becomes the second of the
  // 2D one.
  EXPECT_TRUE(locDB.IsInFirstKindZone(2, KC_Vector2f(300, 425)));
  // The same place is free for number 1: the circle holds only for the number it was added with.
  EXPECT_FALSE(locDB.IsInFirstKindZone(1, KC_Vector2f(300, 425)));

  // A database handed in later: the mapper follows with the same grid.
  d.SetAttackPositionDB(&locLaterDB);
  EXPECT_EQ(d.myAttackPositionDB, &locLaterDB);
  // Fetched again after the change of database, as the old pointer need not be the current mapper.
  m = d.GetInfluenceGridMapper();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetHolder(), &locLaterDB);
  EXPECT_EQ(m->GetResolution(), 32);
  EXPECT_EQ(m->GetCellSize()[0], 48.09375f);
  EXPECT_EQ(m->GetCellSize()[1], 32.0625f);
  m->ClearBlockedCircles();
  // The clearing went to the later database, so the circle in the first one is still there. If the
  // mapper still held the first, this would fail.
  EXPECT_TRUE(locDB.IsInFirstKindZone(2, KC_Vector2f(300, 425)));
}

TEST_F(SY_CAI_DataInit, NoMissionParametersIsFineAndRoleIdsAreAdler32)
{
  ZavDebugCapture locLog;
  SY_CAI_CommanderAI_Data d;
  ASSERT_TRUE(Init(d, myDocs.Definition({}, "", false)));
  // Python's adler32 is unsigned while the log prints a signed 32-bit number, hence the
  // subtraction of 2^32 from 2^31 upwards. For ARMOR_ROLE the two sums are 787 and 4320, so the id
  // is 4320 * 65536 + 787 = 283116307 and stays positive.
  std::string locPython = sycotest::Run(
    "/usr/bin/python3 -c 'import zlib\nfor n in (b\"ARMOR_ROLE\", b\"AIR_ROLE\", b\"ENGINEER_ROLE\", b\"ARMY_ROLE\"): "
    "print(zlib.adler32(n) - (1 << 32 if zlib.adler32(n) >= 1 << 31 else 0))'");
  std::istringstream in(locPython);
  long long locIds[4] = {};
  for (long long& v : locIds)
    in >> v;
  // The stream fails if fewer than four numbers came back, for example when Python could not be
  // run; the output is then shown.
  ASSERT_TRUE(in) << locPython;
  EXPECT_EQ(static_cast<long long>(static_cast<int32_t>(myArmorRole)), locIds[0]);
  // Labels fill ten characters in the log, and the last two are not the hashed names: SUPPORT_RO
  // goes with ENGINEER_ROLE and INF_ROLE with ARMY_ROLE. The order must match the names in the
  // Python call.
  const char* const locLines[4] = {"*** ARMOR_ROLE ", "*** AIR_ROLE   ", "*** SUPPORT_RO ", "*** INF_ROLE   "};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(locLog.CountDebug(locLines[i] + std::to_string(locIds[i]) + " *********"), 1) << locLines[i];
}

TEST_F(SY_CAI_DataInit, UnusableDefinitionsFailLogged)
{
  // One unusable definition. Empty strings and role 0 mean the usual choice: no group left out,
  // the shared constants document, the armor role. Each case therefore has a single cause of
  // failure.
  struct Case
  {
    std::string myMissing;
    std::string myConstants;
    uint32_t myRole;
    const char* myError;
  };
  const std::vector<Case> locCases = {
    {"Advanced", "", 0, "no group Advanced"},
    {"NearConstants", "", 0, "no group NearConstants"},
    {"myBrain", "", 0, "no group myBrain"},
    {"myTrees", "", 0, "no group myTrees"},
    {"", myDocs.myDir.Path() + "/missing.zek", 0, "cannot load the constants document"},
    {"", "", 12345, "unknown role id 12345"},
  };
  for (const Case& c : locCases)
  {
    ZavDebugCapture locLog;
    SY_CAI_CommanderAI_Data d;
    EXPECT_FALSE(Init(d, myDocs.Definition({}, c.myMissing, false, c.myConstants), c.myRole)) << c.myError;
    EXPECT_EQ(locLog.CountErrors(c.myError), 1) << c.myError;
    // In all of these cases Init gives up without leaving a scout map behind.
    EXPECT_EQ(d.GetScoutMap(), nullptr);
  }
  // A constants document without its group.
  const std::string locEmpty =
    sycotest::CompileText(myDocs.myDir.Path(), "noconstants", "INCLUDE ai.velmtype\nAdvancedRecord Other\n{\n}\n");
  // This document loads, but holds only a record named Other, so the error differs from that of
  // the document that cannot be loaded.
  ZavDebugCapture locLog;
  SY_CAI_CommanderAI_Data d;
  EXPECT_FALSE(Init(d, myDocs.Definition({}, "", false, locEmpty)));
  EXPECT_EQ(locLog.CountErrors("no group Constants"), 1);
}

TEST_F(SY_CAI_DataInit, APositiveDefaultAwarenessIsClampedOnRead)
{
  ZavDebugCapture locLog;
  SY_CAI_CommanderAI_Data d;
  // Unlike a base value under its floor, a default awareness above 0 does not fail Init: 4 becomes
  // 0 and one error is logged.
  ASSERT_TRUE(Init(d, myDocs.Definition({{"myDefaultAwareness", "4"}})));
  EXPECT_EQ(d.GetScoutMap()->GetDefaultAwareness(), 0.0f);
  EXPECT_EQ(locLog.CountErrors("myDefaultAwareness"), 1);
}

TEST_F(SY_CAI_DataInit, CreateTakesTheGameModeAndDropsRecordsThatFail)
{
  std::unique_ptr<Zek> locGood(Zek::Create(myDocs.Definition({}).c_str(), true));
  // 10 is under the floor of 150, so Init fails on this definition and Create returns null.
  std::unique_ptr<Zek> locBad(Zek::Create(myDocs.Definition({{"myVLBaseValue", "10"}}).c_str(), true));
  SY_CAI_OpenGround g;
  SY_CAI_RecordingGame locGame;
  SY_CAI_AttackPositionRelationDBInterface locDB(g.myView, nullptr, &locGame);
  std::unique_ptr<SY_CAI_CommanderAI_Data> d(
    SY_CAI_CommanderAI_Data::Create(0, locGood.get(), nullptr, "Assault", 1, myArmorRole, 1539, 1539, &locDB));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->myGameMode, SY_CAI_CommanderAI_Data::SY_CAI_Assault);
  EXPECT_EQ(d->myAttackPositionDB, &locDB);
  ASSERT_NE(d->GetInfluenceGridMapper(), nullptr);
  EXPECT_EQ(d->GetInfluenceGridMapper()->GetHolder(), &locDB);
  // Stance 2 in Assault: row 1 leads with an extra ring-0 slot.
  EXPECT_EQ(d->GetAttackPatterns()[0]->mySlots.Count(), 3);
  ZavDebugCapture locLog;
  EXPECT_EQ(SY_CAI_CommanderAI_Data::Create(0, locBad.get(), nullptr, "TeamDeathmatch", 1, myArmorRole, 1539, 1539),
            nullptr);
  EXPECT_EQ(locLog.CountErrors("myBrain.myVLBaseValue is under 150"), 1);
  // Catches the assertion raised for an unknown game mode so that the test can go on and look at
  // it. The good definition is used here, which leaves the mode name as the only reason for the
  // null result.
  ZavAssertCatcher locAsserts;
  EXPECT_EQ(SY_CAI_CommanderAI_Data::Create(0, locGood.get(), nullptr, "Skirmish", 1, myArmorRole, 1539, 1539),
            nullptr);
  EXPECT_EQ(locAsserts.Expressions(), std::vector<std::string>{"0"});
}

TEST_F(SY_CAI_DataInit, TheSlowPassFeedsTheActivityMapAndRebuildsTheFriendlyMap)
{
  SY_CAI_UnitFixture u;
  SY_CAI_CommanderAI_Data d;
  ASSERT_TRUE(Init(d, myDocs.Definition({})));
  ASSERT_NE(d.GetOpponentActivityMap(), nullptr);
  // Attached only now, since the Init helper passes no wrapper.
  d.myGameWrapper = &u.myWrapper;
  // Has to follow Init, which fills this field with the document's 30.
  d.myAssumedEnemyRememberTime = 100;
  // Step 8, every 9 ticks: first, then at counter 4.
  ASSERT_EQ(d.myInfluenceUpdateStep, 8u);
  SY_CAI_GameUnit* own = u.Add(1, SY_CAI_UnitFixture::TYPE_TANK, 1, 1);
  SY_CAI_GameUnit* enemy = u.Add(2, SY_CAI_UnitFixture::TYPE_TANK, 3, 2);
  SY_CAI_GameUnit* truck = u.Add(3, SY_CAI_UnitFixture::TYPE_TRUCK, 3, 2);
  ASSERT_TRUE(own && enemy && truck);
  own->SetPosition(KC_Vector3f(100, 0, 100));
  enemy->SetPosition(KC_Vector3f(1000, 0, 1000));
  // No threat: no activity.
  truck->SetPosition(KC_Vector3f(1200, 0, 300));
  d.RegisterUnit(own, SY_CAI_CommanderAI_Data::STANDING_OWN);
  d.RegisterUnit(enemy, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  d.RegisterUnit(truck, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
  // A report about the visible enemy, placed elsewhere: its place counts.
  d.AddEnemyReport(KC_Vector3f(300, 0, 1200), 1, 2);
  SY_CAI_Zone z;
  z.myPosition = KC_Vector3f(600, 0, 400);
  z.myRadius = 60;
  // The list keeps a pointer to a local that is destroyed before d, which is why it is emptied at
  // the end of the test.
  d.myEnemyVictoryLocations.Add(&z);
  KI_Time::ourCurrentTime = 10;

  const SY_CAI_OpponentActivityMap& a = *d.GetOpponentActivityMap();
  d.Update();
  EXPECT_GT(a.GetActivity(KC_Vector3f(1000, 0, 1000)), 0.0f);
  EXPECT_GT(a.GetActivity(KC_Vector3f(300, 0, 1200)), 0.0f);
  EXPECT_GT(a.GetActivity(KC_Vector3f(600, 0, 400)), 0.0f);
  EXPECT_EQ(a.GetActivity(KC_Vector3f(1200, 0, 300)), 0.0f);
  EXPECT_EQ(a.GetActivityDistance(1000, 1000), 0);
  // The tile value counts grid steps to the nearest own unit, so it is 0 where the unit stands.
  EXPECT_EQ(d.GetTileValue(100, 100), 0);
  // Two tiles of 48.1 away on the grid.
  EXPECT_EQ(d.GetTileValue(100 + 2 * 48.1f, 100), 2);

  // The own unit moves; the map follows only on the next slow pass, at the
  // fourth tick from here (counter 4).
  own->SetPosition(KC_Vector3f(700, 0, 700));
  for (int t = 1; t <= 4; ++t)
  {
    SCOPED_TRACE(t);
    d.Update();
    // Up to the third tick the old place still reads 0 and the new one does not; on the fourth
    // both change together, which shows a full rebuild and not an addition to the old map.
    EXPECT_EQ(d.GetTileValue(100, 100) == 0, t < 4);
    EXPECT_EQ(d.GetTileValue(700, 700) == 0, t == 4);
  }
  // Done by hand before the scope ends, while the zone and the units still exist.
  d.myEnemyVictoryLocations.RemoveAll();
  d.ClearUnitLists();
}

TEST_F(SY_CAI_DataInit, TheTeamsActionPointLimitComesFromTheMatchSettings)
{
  // Match limits 700 and 900 for the first and second team (factions 1 and
  // 2); the bot holds no action points yet. A bot on neither team fails
  // Init with the invariant's line and the process goes on.
  const struct
  {
    int myFaction;
    bool myInitFlag;
    float myLimit;
  } locCases[] = {{1, true, 700.0f}, {2, true, 900.0f}, {3, false, 0.0f}, {0, false, 0.0f}};
  for (const auto& c : locCases)
  {
    SYCO_MissionStats locStats;
    // Indexed from 0, so faction 1 reads entry 0 and faction 2 entry 1.
    locStats.myMaxAP[0] = 700;
    locStats.myMaxAP[1] = 900;
    SYCO_MissionInfo locMission(&locStats);
    ZAVO_Teams locTeams;
    // The team is set on the mission's player 1, the same number the bot below is made with.
    locMission.GetPlayerInfo(1)->SetTeam(c.myFaction);
    SYCO_TestPlayer locBot(&locMission, 1, &locTeams);
    SY_CAI_RecordingGame locGame;
    SY_CAI_GameWrapper locWrapper(&locMission, &locBot, &locGame);
    std::unique_ptr<Zek> locDefinition(Zek::Create(myDocs.Definition({}).c_str(), true));
    ASSERT_NE(locDefinition, nullptr);
    ZavDebugCapture locLog;
    SY_CAI_CommanderAI_Data d;
    d.SetWorldSize(1539, 1539);
    EXPECT_EQ(d.Init(2, myArmorRole, locDefinition.get(), &locWrapper), c.myInitFlag) << c.myFaction;
    // Factions 0 and 3 would give the indexes -1 and 2, outside the two limits, and log the
    // invariant once.
    EXPECT_EQ(locLog.CountErrors("team>=0 && team<=1"), c.myInitFlag ? 0 : 1) << c.myFaction;
    EXPECT_EQ(locLog.CountDebug("CAI DATA FINISHED"), c.myInitFlag ? 1 : 0) << c.myFaction;
    if (c.myInitFlag)
    {
      EXPECT_EQ(d.myTeamMaxActionPoints, c.myLimit) << c.myFaction;
    }
  }
  {
    // A player without a team table cannot be placed on a team either.
    SYCO_MissionStats locStats;
    SYCO_MissionInfo locMission(&locStats);
    locMission.GetPlayerInfo(1)->SetTeam(1);
    // The faction is a valid 1 here; the null team table alone makes Init fail, with the same line
    // as for a bot on neither team.
    SYCO_TestPlayer locBot(&locMission, 1, nullptr);
    SY_CAI_RecordingGame locGame;
    SY_CAI_GameWrapper locWrapper(&locMission, &locBot, &locGame);
    std::unique_ptr<Zek> locDefinition(Zek::Create(myDocs.Definition({}).c_str(), true));
    ZavDebugCapture locLog;
    SY_CAI_CommanderAI_Data d;
    d.SetWorldSize(1539, 1539);
    EXPECT_FALSE(d.Init(2, myArmorRole, locDefinition.get(), &locWrapper));
    EXPECT_EQ(locLog.CountErrors("team>=0 && team<=1"), 1);
  }
}

TEST_F(SY_CAI_DataInit, InitPreparesTheStrengthFiguresOverTheUnitTypes)
{
  // Three types (rifles, tank, truck): one table entry per type id, each
  // rating every type, ready before the first unit is rated.
  SY_CAI_UnitFixture locUnits;
  // The figures are static and shared by all records, so this test needs that no earlier one left
  // them behind.
  ASSERT_FALSE(SY_CAI_BaseUnit_AnalyzerComponent::AreStatisticsReady());
  std::unique_ptr<Zek> locDefinition(Zek::Create(myDocs.Definition({}).c_str(), true));
  ASSERT_NE(locDefinition, nullptr);
  SY_CAI_CommanderAI_Data d;
  d.SetWorldSize(1539, 1539);
  // Must be set before Init, which prepares the figures only if it finds a type container.
  d.myTypeContainer = &locUnits.myTypes;
  ASSERT_TRUE(d.Init(2, myArmorRole, locDefinition.get(), nullptr));
  ASSERT_TRUE(SY_CAI_BaseUnit_AnalyzerComponent::AreStatisticsReady());
  const auto& locTable = SY_CAI_BaseUnit_AnalyzerComponent::GetTable();
  ASSERT_EQ(locTable.Count(), 3);
  for (int i = 0; i < 3; ++i)
  {
    // The position in the table equals the type id, so lookups by id depend on this order.
    EXPECT_EQ(locTable[i]->myId, i);
    EXPECT_EQ(locTable[i]->myStrengths.Count(), 3);
  }
  // The truck cannot attack: it rates 0 against everything; the rifles
  // rate above 0 against the rifles.
  for (int j = 0; j < 3; ++j)
    EXPECT_EQ(SY_CAI_BaseUnit_AnalyzerComponent::GetUnitVsUnitStrength(j, SY_CAI_UnitFixture::TYPE_TRUCK, false), 0.0f);
  EXPECT_GT(SY_CAI_BaseUnit_AnalyzerComponent::GetUnitVsUnitStrength(SY_CAI_UnitFixture::TYPE_RIFLES,
                                                                     SY_CAI_UnitFixture::TYPE_RIFLES, false),
            0.0f);
  // Without this release the static table would outlive the first record and the last check below
  // would find it ready.
  SY_CAI_BaseUnit_AnalyzerComponent::ReleaseStatistics();

  // Without a unit-type database Init leaves the figures to the first unit.
  SY_CAI_CommanderAI_Data e;
  e.SetWorldSize(1539, 1539);
  ASSERT_TRUE(e.Init(2, myArmorRole, locDefinition.get(), nullptr));
  EXPECT_FALSE(SY_CAI_BaseUnit_AnalyzerComponent::AreStatisticsReady());
}
