// The agent manager over unit types read from a Velm unit-type document: the
// opponent, affordability and price factors of its fitness, what a purchase
// does to the order and the spent value, and a 3:1 tree buying 75 of 100.
#include "sy_cai_agentmanager.h"

#include "kc_stringutils.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_decisiontree.h"
#include "sy_cai_missiondataset.h"
#include "sy_cai_unitfixture.h"
#include "syco_directory.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_globalunitvalues.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
  // Writes one unit-type block with a single price, for the role GENERAL. SetUp gives the player
  // this same role, so the price found for the unit is aCost.
  std::string Type(const std::string& aName, const std::string& aCategory, int aCost)
  {
    return "\tUnitType " + aName + "\n\t{\n\t\tmyTeam US\n\t\tmyUnitCategory " + aCategory +
           "\n\t\tmyRoleCosts\n\t\t{\n\t\t\tRoleCost general\n\t\t\t{\n\t\t\t\tmyRole GENERAL\n\t\t\t\tmyPrice " +
           std::to_string(aCost) +
           "\n\t\t\t\tmyPriceType REBATE_NORMAL\n\t\t\t}\n\t\t}\n\t\tmyRoleBlackList\n\t\t{\n\t\t}\n"
           "\t\tmyExperienceLevels\n\t\t{\n" +
           [] {
             // Six empty experience levels, l0 to l5, written by a lambda that is called on the
             // spot to keep the text one expression.
             std::string l;
             for (int i = 0; i < 6; ++i)
               l += "\t\t\tExperienceLevel l" + std::to_string(i) + "\n\t\t\t{\n\t\t\t}\n";
             return l;
           }() +
           "\t\t}\n\t\tmyRep\n\t\t{\n\t\t}\n\t\tmyParasites\n\t\t{\n\t\t}\n\t}\n";
  }

  // TreeNode holds a NodeList of its own, so trees can nest to any depth. Roots gives a document a
  // named list of top nodes, which the decision tree is created from.
  const char* const ourManagerTypes = R"(SCRIPTCLASS NodeList
{
TreeNode
}
CLASS TreeNode
{
TEXT myNodeType
DECIMAL myWeight 0
TEXT myNodeName
TEXT myManager
TEXT myManagedAgentType
NodeList myChilds
}
CLASS Roots
{
NodeList myChilds
}
)";

  // The unit fixture's AI types on unit types of the document (the rifles
  // cost 100, the tank 400), and copies of the rifles that cost 0, 1, 50,
  // 500 and 100 ("free", "penny", "mortar", "heavy", "scouts").
  class SY_CAI_AgentManagerTest : public ::testing::Test
  {
  protected:
    // The order is fixed by who needs whom: folder and types first, then the directory, the global
    // values, the unit types built on them, and last the AI types that point at those unit types.
    void SetUp() override
    {
      sycotest::CopyTypes(myDir.Path());
      // The documents below include their types by relative path, so the temporary folder has to
      // be the working folder for the whole test.
      myFolder.reset(new sycotest::WorkingFolder(myDir.Path()));
      const std::string locGameData = sycotest::MakeGameData(myDir.Path(), "");
      ASSERT_FALSE(locGameData.empty());
      ASSERT_NE(SYCO_Directory::Create(locGameData.c_str()), nullptr);
      const std::string locValues = sycotest::CompileText(
        myDir.Path(), "globals", "INCLUDE types/unittypes.velmtype\nGlobalUnitValuesRecord GlobalUnitValues\n{\n}\n");
      myValues.reset(ZAVO_GlobalUnitValues::Create(locValues.c_str()));
      ASSERT_NE(myValues, nullptr);
      const std::string locText = "INCLUDE types/unittypes.velmtype\nUnitTypeList UnitTypes\n{\n" +
                                  Type("rifles", "INFANTRY", 100) + Type("tank", "TANKS", 400) +
                                  Type("free", "INFANTRY", 0) + Type("penny", "INFANTRY", 1) +
                                  Type("mortar", "INFANTRY", 50) + Type("heavy", "INFANTRY", 500) +
                                  Type("scouts", "INFANTRY", 100) + "}\n";
      const std::string locPath = sycotest::CompileText(myDir.Path(), "units", locText);
      ASSERT_FALSE(locPath.empty());
      // The set is given a plain pointer to the values, which is why TearDown drops the set first.
      mySet.reset(new SYCO_UnitTypeSet(nullptr, 1, myValues.get()));
      ASSERT_TRUE(mySet->InitFromFile(locPath.c_str()));
      // A role is kept as the Adler-32 hash of its name, and the spelling must match the GENERAL
      // written by Type.
      f.myMission.GetPlayerInfo(1)->SetRole((int)KC_Adler32Hash("GENERAL"));
      f.myBot.SetCurrentAP(1000000);
      // The unit type is set in two places, on the AI type and on its table entry, and both must
      // name the same one.
      f.myTypes.GetType(SY_CAI_UnitFixture::TYPE_RIFLES)->SetUnitType(T("rifles"));
      f.myTypes.GetEntry(SY_CAI_UnitFixture::TYPE_RIFLES)->myUnitType = T("rifles");
      f.myTypes.GetType(SY_CAI_UnitFixture::TYPE_TANK)->SetUnitType(T("tank"));
      f.myTypes.GetEntry(SY_CAI_UnitFixture::TYPE_TANK)->myUnitType = T("tank");
      for (const char* n : {"free", "penny", "mortar", "heavy", "scouts"})
      {
        // Copied from the rifles, so these types share their abilities and differ in name and
        // price. Ratings of two of them can thus be compared for the price alone.
        SY_CAI_Type* c = new SY_CAI_Type(*f.myTypes.GetType(SY_CAI_UnitFixture::TYPE_RIFLES));
        c->SetUnitType(T(n));
        f.myTypes.AddType(c);
      }
      sycotest::WriteFile(myDir.Path() + "/managers.velmtype", ourManagerTypes);
      // Budget, action points and unit limit are set far beyond what the tests use, so a limit
      // takes effect only where a test lowers it.
      f.myWrapper.SetBudget(100000);
      f.myData.myActionPoints = 100000;
      f.myData.myMaxNrOfUnits = 1000;
    }
    // Takes things down against the order of their making: managers before the documents they were
    // created from, the unit types before the values, the directory after both. The working folder
    // is left last, while the temporary folder still exists.
    void TearDown() override
    {
      myManagers.clear();
      myDocuments.clear();
      mySet.reset();
      myValues.reset();
      SYCO_Directory::Destroy();
      myFolder.reset();
    }
    const SYCO_UnitType* T(const char* aName) { return mySet->GetUnitType(aName); }

    const Zek* Document(const std::string& aText)
    {
      // The counter is static, so the file names go on counting across the tests of one run.
      static int ourCount = 0;
      const std::string locPath =
        sycotest::CompileText(myDir.Path(), "m" + std::to_string(ourCount++), "INCLUDE managers.velmtype\n" + aText);
      myDocuments.emplace_back(Zek::Create(locPath.c_str(), true));
      // EXPECT is used because ASSERT cannot stand in a function that returns a value; after a
      // failure the caller gets null.
      EXPECT_NE(myDocuments.back(), nullptr) << aText;
      return myDocuments.back().get();
    }
    // Null if the manager cannot be created, and then nothing is stored. Otherwise the test class
    // owns the manager and the caller only borrows it.
    SY_CAI_AgentManager* Manager(const char* aTypeName)
    {
      const Zek* d = Document(std::string("TreeNode n\n{\nmyManagedAgentType ") + aTypeName + "\n}\n");
      SY_CAI_AgentManager* m = SY_CAI_AgentManager::Create(&f.myTypes, &f.myData, d->GetMember("n"), &f.myWrapper);
      if (m)
        myManagers.emplace_back(m);
      return m;
    }
    static SY_CAI_TroopRequest Request()
    {
      SY_CAI_TroopRequest r{};
      r.myPosition = KC_Vector3f(0, 0, 0);
      // The affordability is divided by this factor, so 1 leaves the rating alone, which the zero
      // from the braces would not.
      r.myNumbersFactor = 1;
      return r;
    }

    // Declared first and so destroyed last, after the members that were read from its files.
    ZavTempDir myDir;
    std::unique_ptr<sycotest::WorkingFolder> myFolder;
    std::unique_ptr<ZAVO_GlobalUnitValues> myValues;
    std::unique_ptr<SYCO_UnitTypeSet> mySet;
    SY_CAI_UnitFixture f;
    std::vector<std::unique_ptr<Zek>> myDocuments;
    std::vector<std::unique_ptr<SY_CAI_AgentManager>> myManagers;
  };
}

TEST_F(SY_CAI_AgentManagerTest, CreationReadsTheTypeAndRefusesUnknownNames)
{
  SY_CAI_AgentManager* m = Manager("tank");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetManagedAgentType(), SY_CAI_UnitFixture::TYPE_TANK);
  EXPECT_EQ(m->GetCost(), 400);
  EXPECT_EQ(m->GetLowestCost(), 400.0f);
  EXPECT_STREQ(m->GetTypeName(), "tank");
  EXPECT_EQ(m->GetSpent(), 0.0f);
  // The tank is a ground target (targetting type 1).
  EXPECT_EQ(m->GetTargettingType(), 1);
  EXPECT_GT(m->GetCombatValue(), 0.0f);
  EXPECT_GT(m->GetThreatValue(), 0.0f);
  // Money equal to the price is enough; one less is not.
  EXPECT_TRUE(m->CanAct(400));
  EXPECT_FALSE(m->CanAct(399));
  ZavDebugCapture locLog;
  // An unknown type name gives no manager and one error that names it.
  EXPECT_EQ(Manager("hovercraft"), nullptr);
  EXPECT_EQ(locLog.CountErrors("unit name: hovercraft"), 1);
}

TEST_F(SY_CAI_AgentManagerTest, OpponentDamagesOnItsTargettingTypeGiveTheFactor200)
{
  SY_CAI_AgentManager* m = Manager("rifles");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->GetTargettingType(), 2);
  SY_CAI_TroopRequest locPlain = Request();
  // Dividing by a plain request's rating cancels the factors that do not depend on the opponent,
  // so only the one under test remains.
  const float locBase = m->GetFitness(&locPlain, 0);
  ASSERT_GT(locBase, 0.0f);
  SY_CAI_TroopRequest r = Request();
  r.myOpponentDamageVsTargetingType[0] = 10;
  r.myOpponentDamageVsTargetingType[1] = 10;
  // (10 + 10 + 0) / 0.1, the entry at targetting type 2 raised in the request.
  EXPECT_NEAR(m->GetFitness(&r, 0) / locBase, 200.0, 200.0 * 1e-5);
  // GetFitness writes into the request it rates: the entry of the unit's own targetting type is
  // raised from 0 to 0.1 and stays so. The other entries keep their values.
  EXPECT_FLOAT_EQ(r.myOpponentDamageVsTargetingType[2], 0.1f);
  EXPECT_EQ(r.myOpponentDamageVsTargetingType[0], 10.0f);
  // No request: 1.
  EXPECT_EQ(m->GetFitness(nullptr, 0), 1.0f);
}

TEST_F(SY_CAI_AgentManagerTest, AffordabilityFromTheOrderBudgetAndWhatTheRequestStillNeeds)
{
  SY_CAI_AgentManager* m = Manager("mortar");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->GetCost(), 50);
  // Order budget 1000, action points 600, one unit of 500 in the order.
  f.myWrapper.SetBudget(1000);
  // The money left is the smaller of budget and action points, less the order's cost: 1000 - 500 =
  // 500 against 600 - 500 = 100, so the action points decide.
  f.myData.myActionPoints = 600;
  ASSERT_TRUE(f.myWrapper.AddToOrder(T("heavy")));
  ASSERT_EQ(f.myWrapper.GetTotalCost(), 500);
  SY_CAI_TroopRequest r = Request();
  // The 40 is the price held back for each further unit the request still needs; it plays no part
  // while no number of units is asked for.
  const float locReference = m->GetFitness(&r, 40);
  ASSERT_GT(locReference, 0.0f);
  struct Case
  {
    const char* myWhat;
    float myActionPoints;
    float myNumbersFactor;
    int myNumberOfUnits;
    double myRatio;
  };
  // The factor 0.00001 marks a unit that cannot be paid for now: it still rates above nothing.
  // With 520 action points the money is 20, so 20 / 50 = 0.4 is scaled by it; with 499 the money
  // is -1 and the rating is 0.
  const Case locCases[] = {
    // Money 100 for a cost of 50: 2, capped at 1 (the reference).
    {"capped", 600, 1, 0, 1.0},
    {"numbers factor 4: 100 / 50 / 4", 600, 4, 0, 0.5},
    // Four wanted, one in the order: 100 - 2 x 40 = 20 is below 50.
    {"the budget case", 600, 1, 4, 0.00001},
    {"two wanted: 100 - 40 still buys one", 600, 1, 2, 1.0},
    // Money 20: 20 / 50, and below the cost.
    {"too little money", 520, 1, 0, 0.4 * 0.00001},
    {"no money left", 499, 1, 0, 0.0},
  };
  for (const Case& c : locCases)
  {
    f.myData.myActionPoints = c.myActionPoints;
    // A fresh request for each case, since the rating before has written into the old one.
    r = Request();
    r.myNumbersFactor = c.myNumbersFactor;
    r.myNumberOfUnits = c.myNumberOfUnits;
    // The tolerance is relative to the expected ratio, so the last case, with ratio 0, has to
    // match exactly.
    EXPECT_NEAR(m->GetFitness(&r, 40) / locReference, c.myRatio, c.myRatio * 1e-4) << c.myWhat;
  }
}

TEST_F(SY_CAI_AgentManagerTest, APriceOf0IsRatedAs1AndLoggedOnEveryRating)
{
  SY_CAI_AgentManager* locFree = Manager("free");
  SY_CAI_AgentManager* locPenny = Manager("penny");
  ASSERT_NE(locFree, nullptr);
  ASSERT_NE(locPenny, nullptr);
  SY_CAI_TroopRequest r = Request();
  // With half an action point both managers are short of a price of 1, so a price of 0 taken as
  // free would show at once as a higher rating.
  f.myData.myActionPoints = 0.5f;
  const float locOne = locPenny->GetFitness(&r, 0);
  // The capture starts after both managers exist, so the counts below come from the two ratings
  // alone: one error and one debug line for each.
  ZavDebugCapture locLog;
  EXPECT_EQ(locFree->GetFitness(&r, 0), locOne);
  EXPECT_EQ(locFree->GetFitness(&r, 0), locOne);
  EXPECT_EQ(locLog.CountErrors("Unit scripted with 0 cost: free"), 2);
  EXPECT_EQ(locLog.CountDebug("Unit scripted with 0 cost: free"), 2);
  // Half an action point buys half a unit of price 1.
  f.myData.myActionPoints = 1;
  const float locWhole = locPenny->GetFitness(&r, 0);
  EXPECT_NEAR(locOne / locWhole, 0.5 * 0.00001, 1e-9);
}

TEST_F(SY_CAI_AgentManagerTest, AUnitThatCanTargetOnlyInfantryRatesNothingWithoutNeeds)
{
  SY_CAI_Type* locOnlyInfantry = f.myTypes.GetType(SY_CAI_UnitFixture::TYPE_RIFLES);
  // Takes away the ground targets, targetting type 1, before the manager is created, which leaves
  // the rifles infantry, type 2.
  locOnlyInfantry->myCanTargetFlags[1] = false;
  SY_CAI_AgentManager* m = Manager("rifles");
  ASSERT_NE(m, nullptr);
  SY_CAI_TroopRequest r = Request();
  EXPECT_EQ(m->GetFitness(&r, 0), 0.0f);
  // With a need for infantry damage it rates again.
  r.myNeededDamageVsTargetingType[2] = 5;
  EXPECT_GT(m->GetFitness(&r, 0), 0.0f);
}

TEST_F(SY_CAI_AgentManagerTest, PurchasesFillTheOrderAndPlaceItWhenItIsFull)
{
  SY_CAI_AgentManager* m = Manager("tank");
  ASSERT_NE(m, nullptr);
  // The budget holds exactly two tanks at 400, so the third purchase is the first that does not
  // fit.
  f.myWrapper.SetBudget(800);
  m->Act(0, 3);
  ASSERT_EQ(f.myData.myOrderedTypes.Count(), 1);
  EXPECT_EQ(f.myData.myOrderedTypes[0], (unsigned)SY_CAI_UnitFixture::TYPE_TANK);
  // The price times one plus the ordered tank.
  EXPECT_EQ(m->GetSpent(), 800.0f);
  // 400 + 400 = 800 reaches the budget exactly and is still accepted.
  m->Act(0, 3);
  EXPECT_EQ(f.myWrapper.GetOrderCount(), 2);
  // The third does not fit; without a spawner nothing is placed.
  m->Act(0, 3);
  EXPECT_EQ(f.myWrapper.GetOrderCount(), 2);
  EXPECT_TRUE(f.myGame.CallsOf("PlaceReinforcementOrder").empty());
  // The list of ordered types must keep in step with the order: a purchase that failed may not add
  // to it.
  EXPECT_EQ(f.myData.myOrderedTypes.Count(), 2);
  f.myWrapper.SetSpawnerAvailable(1);
  m->Act(0, 3);
  // The order is still full, so this call buys nothing and sends it off instead. Once it is
  // placed, the ordered types are emptied for the next one.
  EXPECT_EQ(f.myGame.CallsOf("PlaceReinforcementOrder").size(), 1u);
  EXPECT_TRUE(f.myWrapper.IsLoaded());
  EXPECT_EQ(f.myData.myOrderedTypes.Count(), 0);
  // With as many units as allowed, nothing is bought and nothing placed.
  f.myWrapper.ClearOrder();
  f.myGame.ClearCalls();
  f.myData.myMaxNrOfUnits = 0;
  m->Act(0, 3);
  EXPECT_EQ(f.myWrapper.GetOrderCount(), 0);
  EXPECT_TRUE(f.myGame.Calls().empty());
}

TEST_F(SY_CAI_AgentManagerTest, AThreeToOneTreeBuysSeventyFiveOfAHundred)
{
  // Both types cost 100, so a split of the spending by the weights 3 and 1 is also a split of the
  // number of units.
  const Zek* d = Document("Roots R\n{\nmyChilds\n{\nTreeNode root\n{\nmyNodeType BRANCHING_NODE\nmyChilds\n{\n"
                          "TreeNode a\n{\nmyNodeType MANAGING_NODE\nmyWeight 3\nmyManager AGENT_MANAGER\n"
                          "myManagedAgentType rifles\n}\n"
                          "TreeNode b\n{\nmyNodeType MANAGING_NODE\nmyWeight 1\nmyManager AGENT_MANAGER\n"
                          "myManagedAgentType scouts\n}\n}\n}\n}\n}\n");
  SY_CAI_NodeFactory locFactory(&f.myData, &f.myWrapper);
  std::unique_ptr<SY_CAI_DecisionTree> t(SY_CAI_DecisionTree::Create(&f.myTypes, d->GetMember("R.myChilds"), &locFactory));
  ASSERT_NE(t, nullptr);
  // The tree's two managers are found through the shared data, where creating the tree has entered
  // them.
  ASSERT_EQ(f.myData.GetManagers().Count(), 2);
  // Without a request each manager's fitness is 1, which leaves the weights to decide. 100 units
  // at 100 come to 10000, well below the budget of 100000.
  for (int i = 0; i < 100; ++i)
    t->Act(10000, nullptr, 0);
  int locRifles = 0, locScouts = 0;
  const int locScoutsId = f.myTypes.GetTypeIdForString("scouts");
  for (unsigned int locType : f.myData.myOrderedTypes)
  {
    // Each comparison adds 1 or 0. The total of 100 below then shows that each round bought
    // exactly one unit, and of these two types only.
    locRifles += locType == (unsigned)SY_CAI_UnitFixture::TYPE_RIFLES;
    locScouts += (int)locType == locScoutsId;
  }
  EXPECT_NEAR(locRifles, 75, 1);
  EXPECT_NEAR(locScouts, 25, 1);
  EXPECT_EQ(locRifles + locScouts, 100);
  EXPECT_EQ(f.myWrapper.GetOrderCount(), 100);
}

TEST_F(SY_CAI_AgentManagerTest, TheRequestsSwitchesScaleTheFitness)
{
  SY_CAI_AgentManager* locRifles = Manager("rifles");
  SY_CAI_AgentManager* locTank = Manager("tank");
  ASSERT_NE(locRifles, nullptr);
  ASSERT_NE(locTank, nullptr);
  struct Case
  {
    const char* myWhat;
    SY_CAI_AgentManager* myManager;
    // A plain function pointer is enough, as none of the lambdas captures anything.
    void (*mySet)(SY_CAI_TroopRequest&);
    double myRatio;
  };
  // The rifles: no special ability, no straight-line flag, no air weapon,
  // special value 0; the tank has an offensive ability.
  const Case locCases[] = {
    {"mobility needed", locRifles, [](SY_CAI_TroopRequest& r) { r.myNeededMobillity = 1; }, 2.0},
    {"straight-line units wanted", locRifles, [](SY_CAI_TroopRequest& r) { r.myWantsStraightLineUnits = 1; }, 1e-9},
    {"special flag wanted, none", locRifles, [](SY_CAI_TroopRequest& r) { r.myWantsSpecialFlag = 1; }, 1e-9},
    {"special flag wanted, the tank's", locTank, [](SY_CAI_TroopRequest& r) { r.myWantsSpecialFlag = 1; }, 2.0},
    {"first-weapon units, no air target", locRifles, [](SY_CAI_TroopRequest& r) { r.myWantsFirstWeaponUnits = 1; },
     1e-9},
    {"second-weapon units, not an air unit", locTank,
     [](SY_CAI_TroopRequest& r) { r.myWantsSecondWeaponUnits = 1; }, 1e-9},
    {"special value wanted, none", locRifles, [](SY_CAI_TroopRequest& r) { r.myWantsSpecialValue = 1; }, 0.0001},
    {"a switch at 2 is off", locRifles, [](SY_CAI_TroopRequest& r) { r.myWantsSpecialValue = 2; }, 1.0},
  };
  for (const Case& c : locCases)
  {
    // The reference comes from the same manager as the case, so rifles and tank are never compared
    // with each other and the ratio shows the one switch.
    SY_CAI_TroopRequest locBase = Request();
    const float locReference = c.myManager->GetFitness(&locBase, 0);
    ASSERT_GT(locReference, 0.0f) << c.myWhat;
    SY_CAI_TroopRequest r = Request();
    c.mySet(r);
    EXPECT_NEAR(c.myManager->GetFitness(&r, 0) / locReference, c.myRatio, c.myRatio * 1e-4) << c.myWhat;
  }
}

// Covers the two ways reachability is decided: with the bridge blown the path type alone answers,
// otherwise the bot container is asked.
TEST_F(SY_CAI_AgentManagerTest, WithTheBridgeBlownOnlyAmphibiansAndFlyersAreReachable)
{
  SY_CAI_AgentManager* m = Manager("rifles");
  ASSERT_NE(m, nullptr);
  SY_CAI_TroopRequest r = Request();
  r.myCheckReachability = true;
  r.myBridgeBlownCase = true;
  // The rifles walk (path type 1): not across.
  EXPECT_EQ(m->GetFitness(&r, 0), 0.0f);
  SY_CAI_TroopRequest locUnchecked = Request();
  // The rating without the check; a unit that can get across must reach exactly this value, so
  // passing the check adds no factor.
  const float locFree = m->GetFitness(&locUnchecked, 0);
  for (int locPathType : {SY_CAI_Type::SY_CAI_PATH_LAND_AND_WATER, SY_CAI_Type::SY_CAI_PATH_NONE})
  {
    // The path type changes after the manager was created, so it has to be read anew for each
    // rating.
    f.myTypes.GetType(SY_CAI_UnitFixture::TYPE_RIFLES)->myPathType = locPathType;
    EXPECT_EQ(m->GetFitness(&r, 0), locFree) << locPathType;
  }
  // Without the bot container nothing can say where units get to: 0, logged.
  r.myBridgeBlownCase = false;
  ZavDebugCapture locLog;
  // The type still has the flyers' path type from the loop, so it is the absent container that
  // gives 0 here and not the way the unit moves.
  EXPECT_EQ(m->GetFitness(&r, 0), 0.0f);
  EXPECT_EQ(locLog.CountErrors("No bot container to say what rifles can reach"), 1);
}
