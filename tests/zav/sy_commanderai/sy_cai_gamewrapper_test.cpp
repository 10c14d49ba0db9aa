// The game wrapper's reinforcement order over unit types read from a Velm
// unit-type document, and its player and drop-position answers.
#include "sy_cai_gamewrapper.h"

#include "kc_stringutils.h"
#include "syco_directory.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "sy_cai_unitfixture.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_globalunitvalues.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  // One unit type of the document: category, cost for the GENERAL role and
  // an optional mover.
  std::string Type(const std::string& aName, const std::string& aCategory, int aCost, const std::string& aMover)
  {
    // The text is nested by tabs and braces like the rest of the document. aMover lands inside
    // myParasites, so an empty string leaves that list empty.
    return "\tUnitType " + aName + "\n\t{\n\t\tmyTeam US\n\t\tmyUnitCategory " + aCategory +
           "\n\t\tmyRoleCosts\n\t\t{\n\t\t\tRoleCost general\n\t\t\t{\n\t\t\t\tmyRole GENERAL\n\t\t\t\tmyPrice " +
           std::to_string(aCost) +
           "\n\t\t\t\tmyPriceType REBATE_NORMAL\n\t\t\t}\n\t\t}\n\t\tmyRoleBlackList\n\t\t{\n\t\t}\n"
           "\t\tmyExperienceLevels\n\t\t{\n" +
           [] {
             // A lambda called on the spot lets the loop sit inside the string expression; it
             // writes six empty levels, l0 to l5.
             std::string l;
             for (int i = 0; i < 6; ++i)
               l += "\t\t\tExperienceLevel l" + std::to_string(i) + "\n\t\t\t{\n\t\t\t}\n";
             return l;
           }() +
           "\t\t}\n\t\tmyRep\n\t\t{\n\t\t}\n\t\tmyParasites\n\t\t{\n" + aMover + "\t\t}\n\t}\n";
  }

  class SY_CAI_GameWrapperTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The type definitions go into the directory first because both texts compiled below include
      // types/unittypes.velmtype.
      sycotest::CopyTypes(myDir.Path());
      myFolder.reset(new sycotest::WorkingFolder(myDir.Path()));
      const std::string locGameData = sycotest::MakeGameData(myDir.Path(), "");
      ASSERT_FALSE(locGameData.empty());
      ASSERT_NE(SYCO_Directory::Create(locGameData.c_str()), nullptr);
      const std::string locValues = sycotest::CompileText(
        myDir.Path(), "globals", "INCLUDE types/unittypes.velmtype\nGlobalUnitValuesRecord GlobalUnitValues\n{\n}\n");
      // The global values must exist before the set, which is constructed with a raw pointer to
      // them.
      myValues.reset(ZAVO_GlobalUnitValues::Create(locValues.c_str()));
      ASSERT_NE(myValues, nullptr);
      const std::string locAmphibious =
        "\t\t\tPythonMover swim\n\t\t\t{\n\t\t\t\tmyPathType AMPHIBIANS\n\t\t\t}\n";
      const std::string locText = "INCLUDE types/unittypes.velmtype\nUnitTypeList UnitTypes\n{\n" +
                                  Type("rifles", "INFANTRY", 100, "") + Type("tank", "TANKS", 400, "") +
                                  Type("copter", "COPTERS", 250, "") + Type("jeep", "VEHICLES", 150, "") +
                                  Type("boat", "VEHICLES", 200, locAmphibious) + Type("crate", "MISC", 10, "") +
                                  "}\n";
      const std::string locPath = sycotest::CompileText(myDir.Path(), "units", locText);
      ASSERT_FALSE(locPath.empty());
      mySet.reset(new SYCO_UnitTypeSet(nullptr, 1, myValues.get()));
      ASSERT_TRUE(mySet->InitFromFile(locPath.c_str()));
      // The role is the hash of the same word the document gives as myRole, so the prices passed
      // to Type are the ones this player pays.
      f.myMission.GetPlayerInfo(1)->SetRole((int)KC_Adler32Hash("GENERAL"));
      // Far above any order made in these tests, so the player's means refuse nothing unless a
      // test lowers them.
      f.myBot.SetCurrentAP(10000);
    }
    void TearDown() override
    {
      // Reverse order of SetUp: the set holds a raw pointer to the global values and has to go
      // before them, and the directory and working folder go last.
      mySet.reset();
      myValues.reset();
      SYCO_Directory::Destroy();
      myFolder.reset();
    }
    // The set owns the type, so the pointer is good only until TearDown; a name missing from the
    // document is not caught here.
    const SYCO_UnitType* T(const char* aName) { return mySet->GetUnitType(aName); }

    ZavTempDir myDir;
    std::unique_ptr<sycotest::WorkingFolder> myFolder;
    std::unique_ptr<ZAVO_GlobalUnitValues> myValues;
    std::unique_ptr<SYCO_UnitTypeSet> mySet;
    SY_CAI_UnitFixture f;
  };
}

TEST_F(SY_CAI_GameWrapperTest, AnOrderMayReachTheBudgetExactly)
{
  SY_CAI_GameWrapper& w = f.myWrapper;
  ASSERT_NE(T("tank"), nullptr);
  EXPECT_EQ(T("tank")->GetCostForRole(KC_Adler32Hash("GENERAL")), 400);
  w.SetBudget(500);
  EXPECT_TRUE(w.AddToOrder(T("tank")));
  // The rifles fit (400 + 100), the crate would make 510, so the pair is false. A refusal of the
  // rifles would also make it false, which is why the total of 500 is checked next.
  EXPECT_FALSE(w.AddToOrder(T("rifles")) && w.AddToOrder(T("crate")));
  // 400 + 100 = 500 is the budget: accepted; one more crate is not.
  EXPECT_EQ(w.GetTotalCost(), 500);
  EXPECT_FALSE(w.AddToOrder(T("crate")));
  // The refused crates left no trace in the order: it still holds the tank and the rifles.
  EXPECT_EQ(w.GetOrderCount(), 2);
  // What the player cannot afford is refused even within the budget.
  w.ClearOrder();
  // One point short of the tank's 400 while the budget is still 500, so only the player's means
  // can refuse it; the rifles at 100 pass both limits.
  f.myBot.SetCurrentAP(399);
  EXPECT_FALSE(w.AddToOrder(T("tank")));
  EXPECT_TRUE(w.AddToOrder(T("rifles")));
}

TEST_F(SY_CAI_GameWrapperTest, TheWorstPathTypeOfThePayload)
{
  // An empty order answers 3, and so does one whose types add nothing beside a copter. The jeep
  // and the boat share the VEHICLES category, but the boat's AMPHIBIANS mover makes it 2 where the
  // jeep gives 0, and 0 wins when both ride together.
  const struct
  {
    std::vector<const char*> myTypes;
    int myExpected;
  } locCases[] = {
    {{}, 3},
    {{"rifles", "rifles"}, 1},  // only infantry
    {{"rifles", "copter"}, 3},  // infantry adds nothing
    {{"copter", "tank"}, 0},    // a tank answers at once
    {{"copter", "boat"}, 2},
    {{"boat", "jeep"}, 0},
    {{"copter", "crate"}, 3},   // an unknown category adds nothing
  };
  SY_CAI_GameWrapper& w = f.myWrapper;
  // The dearest payload costs 650 (copter and tank), so the budget refuses none of them and the
  // ASSERT_TRUE below can demand every addition.
  w.SetBudget(100000);
  for (const auto& c : locCases)
  {
    // One wrapper serves all the cases; without this the types of earlier cases would still count.
    w.ClearOrder();
    for (const char* locName : c.myTypes)
      ASSERT_TRUE(w.AddToOrder(T(locName))) << locName;
    // Started after the additions and anew for each case, so it counts only what the query itself
    // logs.
    ZavDebugCapture locCapture;
    EXPECT_EQ(w.GetWorstPathTypeFromPayload(), c.myExpected) << c.myTypes.size();
    // The size is tested first because the empty case has no second element to read.
    if (c.myTypes.size() == 2 && std::string(c.myTypes[1]) == "crate")
    {
      EXPECT_EQ(locCapture.CountDebug("INVALID MetaCategory: 4"), 1);
    }
  }
}

TEST_F(SY_CAI_GameWrapperTest, PlacingAndDeployingAnOrder)
{
  SY_CAI_GameWrapper& w = f.myWrapper;
  w.SetBudget(1000);
  // Without an available spawner nothing is placed and the order is dropped.
  w.AddToOrder(T("rifles"));
  EXPECT_FALSE(w.PlaceOrder());
  EXPECT_EQ(w.GetOrderCount(), 0);
  w.SetSpawnerAvailable(1);
  w.AddToOrder(T("rifles"));
  w.AddToOrder(T("jeep"));
  // Scripts one refusal. The call is still recorded, and the next placing, which has no scripted
  // answer, succeeds.
  f.myGame.Script("PlaceReinforcementOrder", {false});
  EXPECT_FALSE(w.PlaceOrder());
  // A refusal by the game drops the order just as a missing spawner does, so both types are added
  // again below.
  EXPECT_EQ(w.GetTotalCost(), 0);
  w.AddToOrder(T("rifles"));
  w.AddToOrder(T("jeep"));
  EXPECT_TRUE(w.PlaceOrder());
  EXPECT_TRUE(w.IsLoaded());
  // Loaded with an order: a second placing keeps it.
  EXPECT_FALSE(w.PlaceOrder());
  EXPECT_EQ(w.GetOrderCount(), 2);
  w.DeployOrder();
  EXPECT_FALSE(w.IsLoaded());
  EXPECT_EQ(w.GetOrderCount(), 0);
  // PlaceOrder ran four times but reached the game twice: the first call stopped for want of a
  // spawner and the fourth because an order was already loaded.
  const std::vector<std::string> locExpected = {"PlaceReinforcementOrder 1 2", "PlaceReinforcementOrder 1 2",
                                                "DeployReinforcements 1 2"};
  EXPECT_EQ(f.myGame.Calls(), locExpected);
  // The spawner is used up.
  w.AddToOrder(T("rifles"));
  EXPECT_FALSE(w.PlaceOrder());
}

TEST_F(SY_CAI_GameWrapperTest, PlayerAndDropPosition)
{
  SY_CAI_GameWrapper& w = f.myWrapper;
  EXPECT_EQ(w.GetTeam(), 1);
  EXPECT_EQ(w.GetPlayerId(), 1);
  EXPECT_EQ(w.GetRoleValue(), (int)KC_Adler32Hash("GENERAL"));
  w.UpdateDropPosition();
  // Until the game has a drop position the answer is -1 in both x and z, which callers can tell
  // from a place on the map.
  EXPECT_EQ(w.GetDropPosition().x, -1.0f);
  EXPECT_EQ(w.GetDropPosition().z, -1.0f);
  f.myGame.SetDropPosition(KC_Vector3f(10, 20, 30));
  w.UpdateDropPosition();
  EXPECT_EQ(w.GetDropPosition().z, 30.0f);
}

TEST_F(SY_CAI_GameWrapperTest, RequestsGoAsTheBotAndSuppressionHoldsModesAndPlayerRequests)
{
  SY_CAI_GameWrapper& w = f.myWrapper;
  w.SendUnitRequest(7);
  // Only the first request is refused; the same request then passes, and both show in the call
  // list.
  f.myGame.Script("UnitTargetRequest", {false});
  EXPECT_FALSE(w.SendUnitTargetRequest(7, 9));
  EXPECT_TRUE(w.SendUnitTargetRequest(7, 9));
  // The game is told of each unit separately, so one call for units 3 and 4 gives two SetUnitMode
  // entries.
  const int locUnits[] = {3, 4};
  EXPECT_TRUE(w.SetUnitsMode(locUnits, 2, 2));
  w.RequestForPlayer(5, 1);
  w.GameRequest(8);
  EXPECT_TRUE(w.SendTextToPlayer("hello", 3));
  EXPECT_EQ(f.myGame.myLastReceiver, f.myMission.GetPlayerInfo(3));
  const std::vector<std::string> locExpected = {
    "UnitRequest 1 7 0",   "UnitTargetRequest 1 7 9 0", "UnitTargetRequest 1 7 9 0", "SetUnitMode 1 3 2",
    "SetUnitMode 1 4 2",   "RequestForPlayer 1 5 1",    "GameRequest 1 8",           "SendTextToPlayer 1 hello"};
  EXPECT_EQ(f.myGame.Calls(), locExpected);

  // Emptied so that the comparison below sees only what gets through while requests are
  // suppressed.
  f.myGame.ClearCalls();
  f.myGame.SetSuppressingRequests(true);
  // A suppressed mode change still reports success, so the return value does not tell whether the
  // game was called.
  EXPECT_TRUE(w.SetUnitsMode(locUnits, 2, 0));
  w.RequestForPlayer(5, 1);
  w.GameRequest(9);
  // Neither the modes nor the player request arrive; the plain game request is not held back.
  EXPECT_EQ(f.myGame.Calls(), (std::vector<std::string>{"GameRequest 1 9"}));

  // A player index the mission has no record for is refused and logged.
  ZavDebugCapture locCapture;
  // One index above the mission's records and one below zero; each logs its own error, hence the
  // count of 2.
  EXPECT_FALSE(w.SendTextToPlayer("hello", 40));
  EXPECT_FALSE(w.SendTextToPlayer("hello", -1));
  EXPECT_EQ(locCapture.CountErrors("no player"), 2);
  // Without a support manager there is no weapon to fire; without a debug
  // sink debug texts count as shown.
  EXPECT_FALSE(w.FireSupportWeapon("artillery", KC_Vector3f(1, 2, 3), 0, 0, 0));
  EXPECT_TRUE(w.ShowDebugText(1, "Mission Finished"));
  // Without a play area every position is blocked.
  EXPECT_TRUE(w.IsBlocked(KC_Vector3f(100, 0, 100), 0));
}
