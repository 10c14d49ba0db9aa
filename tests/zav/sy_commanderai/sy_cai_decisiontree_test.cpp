// The decision trees: weights normalised per parent (equal shares when they
// sum to nothing), the walk's choice by weight, spending share and fitness
// (the earlier child on a tie), and the trees the factory refuses to build.
#include "sy_cai_commanderai_data.h"
#include "sy_cai_decisiontree.h"
#include "sy_cai_decisiontree_node_branching.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_manager.h"
#include "sy_cai_nodefactory.h"
#include "sy_cai_supportweapon.h"
#include "sy_cai_supportweaponmanager.h"

#include "kc_stringutils.h"
#include "sycotest.h"
#include "syco_supportthing.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // A manager whose answers the test sets; each act spends its cost.
  class ScriptedManager : public SY_CAI_Manager
  {
  public:
    // The cost serves three ends: the amount each act spends, the smallest budget CanAct accepts,
    // and the lowest cost reported to the parent.
    ScriptedManager(float aFitness, int aCost = 10) : SY_CAI_Manager(nullptr), myFitness(aFitness), myCost(aCost) {}
    void Act(int, int aContext) override
    {
      ++myActs;
      myContexts.push_back(aContext);
      // The sum feeds back into the next walk: a child that has just acted has a larger share of
      // the spending and so a smaller factor.
      mySpent += (float)myCost;
    }
    void Update() override {}
    bool CanAct(int aBudget) override { return myCanActFlag && aBudget >= myCost; }
    float GetFitness(void* aRequest, float aLowestCost) override
    {
      // Both arguments are kept so that a test can see what the walk handed down, even to a leaf
      // that was not chosen.
      myLastRequest = aRequest;
      myLastLowestCost = aLowestCost;
      return myFitness;
    }
    float GetSpent() override { return mySpent; }
    float GetLowestCost() override { return (float)myCost; }

    float myFitness;
    int myCost;
    float mySpent = 0;
    bool myCanActFlag = true;
    int myActs = 0;
    std::vector<int> myContexts;
    void* myLastRequest = nullptr;
    // Starts at -1, a value no cost used here has, so a manager that was not asked can be told
    // from one that was.
    float myLastLowestCost = -1;
  };

  // A branching node over scripted leaves with the given (normalised) weights.
  struct Branch
  {
    // Each pair is weight, then fitness. Nothing here normalises the weights, so callers pass
    // values that already sum to 1; in a tree built from a document the build does this.
    explicit Branch(const std::vector<std::pair<float, float>>& someWeightsAndFitnesses)
    {
      for (const auto& wf : someWeightsAndFitnesses)
      {
        // The leaf gets a plain pointer to its manager. Holding the managers by unique_ptr keeps
        // those addresses valid when the vector grows.
        myManagers.emplace_back(new ScriptedManager(wf.second));
        SY_CAI_DecisionTree_Node_Managing* n = new SY_CAI_DecisionTree_Node_Managing(myManagers.back().get());
        n->SetWeight(wf.first);
        EXPECT_TRUE(myNode.AddChild(n));
      }
    }
    // Declared before the node, so the node and its leaves are destroyed first, while the managers
    // they point to still exist.
    std::vector<std::unique_ptr<ScriptedManager>> myManagers;
    SY_CAI_DecisionTree_Node_Branching myNode;
  };

  // NodeList holds TreeNode and TreeNode has a NodeList of its own, which lets branches nest to
  // any depth. A node that gives no weight gets 0.
  const char* const ourTreeTypes = R"(SCRIPTCLASS NodeList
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
CLASS TreePair
{
Roots myTree
Roots mySupportWeaponTree
}
)";

  // The name is used both as the entry's name and as myNodeName, the text that the build's errors
  // quote. The default weapon is the one SetUp registers, so a leaf is valid unless a test passes
  // another manager or weapon.
  std::string Leaf(const std::string& aName, float aWeight, const std::string& aManager = "OFFENSIVE_SUPPORTWEAPON_MANAGER",
                   const std::string& aWeapon = "barrage")
  {
    return "TreeNode " + aName + "\n{\nmyNodeType MANAGING_NODE\nmyWeight " + std::to_string(aWeight) +
           "\nmyNodeName " + aName + "\nmyManager " + aManager + "\nmyManagedAgentType " + aWeapon + "\n}\n";
  }
  // Empty someChildren still writes a myChilds block with nothing in it, which is how the tests
  // describe a branch without children.
  std::string BranchText(const std::string& aName, float aWeight, const std::string& someChildren)
  {
    return "TreeNode " + aName + "\n{\nmyNodeType BRANCHING_NODE\nmyWeight " + std::to_string(aWeight) +
           "\nmyNodeName " + aName + "\nmyChilds\n{\n" + someChildren + "}\n}\n";
  }

  // A data record with one support-weapon record ("barrage") for the leaves'
  // managers, and the documents of the trees.
  class SY_CAI_DecisionTreeDocument : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The type file has to exist before the first document is compiled, since each document
      // includes it by name from the same directory.
      sycotest::WriteFile(myDir.Path() + "/tree.velmtype", ourTreeTypes);
      SYCO_SupportThing t(KC_Adler32Hash("barrage"));
      t.myCosts[0] = 40;
      t.myRechargeTime = 60;
      ASSERT_TRUE(myData.AddSupportWeapon("barrage", t));
      myFactory.Set(&myData, &myWrapper);
    }
    // The roots of a document whose Roots member holds someRoots.
    const Zek* Roots(const std::string& someRoots)
    {
      // The counter gives each document a file name of its own, so a test that builds several
      // trees does not overwrite a file whose document is still held.
      static int ourCount = 0;
      const std::string locPath = sycotest::CompileText(myDir.Path(), "tree" + std::to_string(ourCount++),
                                                        "INCLUDE tree.velmtype\nRoots R\n{\nmyChilds\n{\n" +
                                                          someRoots + "}\n}\n");
      // The fixture keeps the document because the pointer returned below leads into it.
      myDocuments.emplace_back(Zek::Create(locPath.c_str(), true));
      // Create also refuses a null root, so without this check a document that failed to load
      // would pass for a correctly refused tree.
      EXPECT_NE(myDocuments.back(), nullptr) << someRoots;
      return myDocuments.back() ? myDocuments.back()->GetMember("R.myChilds") : nullptr;
    }
    SY_CAI_DecisionTree* Build(const std::string& someRoots)
    {
      return SY_CAI_DecisionTree::Create(nullptr, Roots(someRoots), &myFactory);
    }

    // Members are destroyed in reverse order: the factory, which was given pointers to the data
    // record and the wrapper, goes before both of them.
    ZavTempDir myDir;
    SY_CAI_CommanderAI_Data myData;
    SY_CAI_GameWrapper myWrapper{nullptr, nullptr, nullptr};
    SY_CAI_NodeFactory myFactory;
    std::vector<std::unique_ptr<Zek>> myDocuments;
  };
}

TEST(SY_CAI_DecisionTree, TheWalkWeighsShareAgainstWeightAndKeepsTheEarlierChildOnATie)
{
  struct Case
  {
    const char* myWhat;
    float myWeights[2];
    float mySpent[2];
    float myFitness[2];
    int myChosen;
  };
  // Each child's product is (1 + weight - share of the level's spending) x fitness, and the
  // largest wins. In the last two cases the first child's factor is 1 + 0.25 - 1 = 0.25, so it
  // needs a fitness above 7 to beat 1.75: 7.1 gives 1.775, 6.9 gives 1.725. The tied products are
  // both exactly 3.75 in binary floats, so the tie is real and not a matter of rounding.
  const Case locCases[] = {
    // Nothing spent: factors 1 + weight; equal fitness, the heavier child.
    {"nothing spent, heavier wins", {0.25f, 0.75f}, {0, 0}, {1, 1}, 1},
    // Factors 1.25 and 0.75 (shares 0.25 and 0.75): 1.25 x 3 = 0.75 x 5.
    {"equal products, the first", {0.5f, 0.5f}, {10, 30}, {3, 5}, 0},
    {"equal products swapped, still the first", {0.5f, 0.5f}, {30, 10}, {5, 3}, 0},
    // All spending on the first (weight 0.25, share 1): 0.25; the second 1.75.
    {"held back: 0.25 x 7.1 beats 1.75", {0.25f, 0.75f}, {10, 0}, {7.1f, 1}, 0},
    {"held back: 0.25 x 6.9 loses to 1.75", {0.25f, 0.75f}, {10, 0}, {6.9f, 1}, 1},
  };
  for (const Case& c : locCases)
  {
    // A new branch per case starts with no acts, and the spending is set directly instead of being
    // built up by acting.
    Branch b({{c.myWeights[0], c.myFitness[0]}, {c.myWeights[1], c.myFitness[1]}});
    b.myManagers[0]->mySpent = c.mySpent[0];
    b.myManagers[1]->mySpent = c.mySpent[1];
    // Only the address matters; the value is not read.
    int locRequest = 0;
    b.myNode.Act(100, &locRequest, 17);
    EXPECT_EQ(b.myManagers[c.myChosen]->myActs, 1) << c.myWhat;
    EXPECT_EQ(b.myManagers[1 - c.myChosen]->myActs, 0) << c.myWhat;
    EXPECT_EQ(b.myManagers[c.myChosen]->myContexts, std::vector<int>{17}) << c.myWhat;
    // The request reaches the leaves untouched, with the level's lowest cost.
    EXPECT_EQ(b.myManagers[0]->myLastRequest, &locRequest) << c.myWhat;
    EXPECT_EQ(b.myManagers[0]->myLastLowestCost, 10.0f) << c.myWhat;
  }
}

TEST(SY_CAI_DecisionTree, OnlyChildrenThatCanActAreChosenAndNoneMeansNoAct)
{
  // The first child would win on weight (1.75 against 1.25), so the act going to the second shows
  // that a child unable to act is left out before the products are compared.
  Branch b({{0.75f, 1}, {0.25f, 1}});
  b.myManagers[0]->myCanActFlag = false;
  b.myNode.Act(100, nullptr, 0);
  EXPECT_EQ(b.myManagers[1]->myActs, 1);
  // Neither can act with a budget below their cost of 10.
  b.myManagers[0]->myCanActFlag = true;
  b.myNode.Act(9, nullptr, 0);
  // The one act is that of the first walk; the walk with 9 added none.
  EXPECT_EQ(b.myManagers[0]->myActs + b.myManagers[1]->myActs, 1);
  EXPECT_FALSE(b.myNode.CanAct(9));
  // A budget equal to the cost is enough.
  EXPECT_TRUE(b.myNode.CanAct(10));
  // A subtree's fitness is that of its best leaf that could act at all.
  b.myManagers[0]->myFitness = 4;
  b.myManagers[1]->myFitness = 6;
  b.myManagers[1]->myCanActFlag = false;
  // The better leaf (6) cannot act, so 4 is the answer. The lowest cost passed is 0, less than
  // either leaf's cost of 10, so it does not serve as the budget when leaves are sorted out.
  EXPECT_EQ(b.myNode.GetFitness(nullptr, 0), 4.0f);
  b.myManagers[0]->myCanActFlag = false;
  // With no leaf able to act the result is -1, below the fitness values used here.
  EXPECT_EQ(b.myNode.GetFitness(nullptr, 0), -1.0f);
  EXPECT_EQ(b.myNode.GetSpent(), 10.0f);
  // Spending and lowest cost are still reported while both leaves are switched off.
  EXPECT_EQ(b.myNode.GetLowestCost(), 10.0f);
}

TEST(SY_CAI_DecisionTree, ThreeToOneSpendsThreeQuartersOnTheFirst)
{
  // Equal prices and fitness: the shares follow the weights.
  Branch b({{0.75f, 1}, {0.25f, 1}});
  // The first walks by hand: 1.75 against 1.25 picks the first child; it then has all the
  // spending, so 0.75 against 1.25 picks the second; at equal shares and at 2 to 1 the first wins
  // again. At 3 to 1 both factors are 1 and the tie goes to the first. The split thus keeps
  // swinging around 3 to 1, which is why one act of tolerance is allowed.
  for (int i = 0; i < 100; ++i)
    b.myNode.Act(100, nullptr, 0);
  EXPECT_NEAR(b.myManagers[0]->myActs, 75, 1);
  EXPECT_NEAR(b.myManagers[1]->myActs, 25, 1);
  EXPECT_EQ(b.myManagers[0]->myActs + b.myManagers[1]->myActs, 100);
}

TEST(SY_CAI_DecisionTree, ListEndsWithAnEmptySlot)
{
  SY_CAI_DecisionTree_Node_Branching n;
  std::vector<std::unique_ptr<ScriptedManager>> locManagers;
  // Stops one short of the maximum: the last slot stays null and marks the end of the list.
  for (int i = 0; i < SY_CAI_MAX_NR_OF_CHILD_NODES - 1; ++i)
  {
    locManagers.emplace_back(new ScriptedManager(1));
    EXPECT_TRUE(n.AddChild(new SY_CAI_DecisionTree_Node_Managing(locManagers.back().get()))) << i;
  }
  locManagers.emplace_back(new ScriptedManager(1));
  // A refused child stays with the caller, so this node is held by a unique_ptr and only lent to
  // AddChild. The children accepted above are passed as plain pointers and not deleted here.
  std::unique_ptr<SY_CAI_DecisionTree_Node> locFortieth(new SY_CAI_DecisionTree_Node_Managing(locManagers.back().get()));
  ZavDebugCapture locLog;
  EXPECT_FALSE(n.AddChild(locFortieth.get()));
  EXPECT_EQ(locLog.CountErrors("already has 39 children"), 1);
  EXPECT_EQ(n.GetNrOfChilds(), 39);
  EXPECT_EQ(n.GetChild(39), nullptr);
}

TEST_F(SY_CAI_DecisionTreeDocument, WeightsAreNormalisedPerParentAndZeroSumsShareEqually)
{
  // The inner branch has weight 0 itself and only children of weight 0, so one document covers
  // both a zero share among siblings and a level that sums to nothing.
  std::unique_ptr<SY_CAI_DecisionTree> t(
    Build(BranchText("root", 1, Leaf("a", 3) + Leaf("b", 1) + BranchText("inner", 0, Leaf("c", 0) + Leaf("d", 0)))));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->GetNrOfTrees(), 1);
  SY_CAI_DecisionTree_Node* r = t->GetTree(0);
  ASSERT_EQ(r->GetNrOfChilds(), 3);
  EXPECT_STREQ(r->GetNodeName(), "root");
  // 3, 1 and 0 sum to 4.
  EXPECT_FLOAT_EQ(r->GetChild(0)->GetWeight(), 0.75f);
  EXPECT_FLOAT_EQ(r->GetChild(1)->GetWeight(), 0.25f);
  EXPECT_FLOAT_EQ(r->GetChild(2)->GetWeight(), 0.0f);
  // Children whose weights sum to 0: equal shares, no division by zero.
  SY_CAI_DecisionTree_Node* locInner = r->GetChild(2);
  EXPECT_FLOAT_EQ(locInner->GetChild(0)->GetWeight(), 0.5f);
  EXPECT_FLOAT_EQ(locInner->GetChild(1)->GetWeight(), 0.5f);
  // Four leaves, four managers, each registered with the data record once.
  EXPECT_EQ(myData.GetManagers().Count(), 4);
  // The used root is the first; a negative index makes the tree do nothing.
  EXPECT_EQ(t->GetCurrentlyUsedTree(), 0);
  t->SetCurrentlyUsedTree(-1);
  // Nothing is asserted afterwards; the point is that the call returns without using -1 as an
  // index.
  t->Act(1000, nullptr, 0);
}

TEST_F(SY_CAI_DecisionTreeDocument, FaultyTreesAreRefusedWhenBuilt)
{
  // One leaf more than a node can hold; the list of 39 below is the largest that still builds.
  std::string locFortyLeaves;
  for (int i = 0; i < 40; ++i)
    locFortyLeaves += Leaf("l" + std::to_string(i), 1);
  std::string locThirtyNine;
  for (int i = 0; i < 39; ++i)
    locThirtyNine += Leaf("l" + std::to_string(i), 1);
  struct Case
  {
    const char* myWhat;
    std::string myRoots;
    const char* myError;
  };
  const Case locCases[] = {
    {"a branching node without children", BranchText("empty", 1, ""), "Branching node empty has no children"},
    {"a 40th child", BranchText("wide", 1, locFortyLeaves), "Node wide already has 39 children"},
    {"an inner node without children", BranchText("root", 1, Leaf("a", 1) + BranchText("hollow", 1, "")),
     "Branching node hollow has no children"},
    {"a scout manager", BranchText("root", 1, Leaf("s", 1, "SCOUT_MANAGER")), "Unsupported manager 'SCOUT_MANAGER'"},
    {"a victory-location manager", BranchText("root", 1, Leaf("v", 1, "VP_MANAGER")),
     "Unsupported manager 'VP_MANAGER'"},
    {"a weapon the AI does not have", BranchText("root", 1, Leaf("w", 1, "OFFENSIVE_SUPPORTWEAPON_MANAGER", "laser")),
     "No support weapon 'laser'"},
  };
  for (const Case& c : locCases)
  {
    // Opened inside the loop so that each case counts only its own errors.
    ZavDebugCapture locLog;
    // One faulty node at any level refuses the whole tree, even where its siblings are sound, as
    // with the hollow branch beside leaf a.
    EXPECT_EQ(Build(c.myRoots), nullptr) << c.myWhat;
    EXPECT_EQ(locLog.CountErrors(c.myError), 1) << c.myWhat;
  }
  // Without any root the tree is refused too.
  {
    ZavDebugCapture locLog;
    // A null root list counts as zero trees and fails the check for at least one.
    EXPECT_EQ(SY_CAI_DecisionTree::Create(nullptr, nullptr, &myFactory), nullptr);
    EXPECT_EQ(locLog.CountErrors("nrOfTrees>=1"), 1);
  }
  // 39 children are the most a node holds.
  std::unique_ptr<SY_CAI_DecisionTree> t(Build(BranchText("full", 1, locThirtyNine)));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetTree(0)->GetNrOfChilds(), 39);
  EXPECT_FLOAT_EQ(t->GetTree(0)->GetChild(38)->GetWeight(), 1.0f / 39);
  // An unknown node type adds nothing and is no failure.
  std::unique_ptr<SY_CAI_DecisionTree> u(
    Build(BranchText("root", 1, Leaf("a", 1) + "TreeNode odd\n{\nmyNodeType Branching_Node\n}\n" +
                                   "TreeNode odd2\n{\nmyNodeType LEAF\n}\n")));
  ASSERT_NE(u, nullptr);
  // Only leaf a remains. Node types are compared with regard to case, so Branching_Node is as
  // unknown as LEAF, and both are skipped.
  EXPECT_EQ(u->GetTree(0)->GetNrOfChilds(), 1);
}

TEST_F(SY_CAI_DecisionTreeDocument, TheDataRecordBuildsBothTreesOrFails)
{
  // Both trees sit in one object named myTrees, the name that also appears in the error checked at
  // the end.
  const std::string locText = "INCLUDE tree.velmtype\nTreePair myTrees\n{\nmyTree\n{\nmyChilds\n{\n" +
                              BranchText("units", 1, Leaf("a", 1)) + "}\n}\nmySupportWeaponTree\n{\nmyChilds\n{\n" +
                              BranchText("aid", 1, Leaf("b", 1)) + "}\n}\n}\n";
  const std::string locPath = sycotest::CompileText(myDir.Path(), "definition", locText);
  std::unique_ptr<Zek> locDefinition(Zek::Create(locPath.c_str(), true));
  ASSERT_NE(locDefinition, nullptr);
  ASSERT_TRUE(myData.BuildDecisionTrees(nullptr, locDefinition.get(), &myWrapper));
  ASSERT_NE(myData.myDecisionTree, nullptr);
  ASSERT_NE(myData.mySupportWeaponDecisionTree, nullptr);
  EXPECT_STREQ(myData.myDecisionTree->GetTree(0)->GetNodeName(), "units");
  EXPECT_STREQ(myData.mySupportWeaponDecisionTree->GetTree(0)->GetNodeName(), "aid");
  EXPECT_EQ(myData.GetManagers().Count(), 2);
  // Built again, the old trees and managers go.
  ASSERT_TRUE(myData.BuildDecisionTrees(nullptr, locDefinition.get(), &myWrapper));
  // Each tree has one leaf and so one manager. If the second build added to the first, the count
  // would be 4.
  EXPECT_EQ(myData.GetManagers().Count(), 2);

  // The unit tree is the same as before and sound; only the support-weapon tree has a branch
  // without children. The build must fail as a whole, and its error must name the tree at fault.
  const std::string locBadPath = sycotest::CompileText(
    myDir.Path(), "bad", "INCLUDE tree.velmtype\nTreePair myTrees\n{\nmyTree\n{\nmyChilds\n{\n" +
                           BranchText("units", 1, Leaf("a", 1)) +
                           "}\n}\nmySupportWeaponTree\n{\nmyChilds\n{\n" + BranchText("aid", 1, "") + "}\n}\n}\n");
  std::unique_ptr<Zek> locBad(Zek::Create(locBadPath.c_str(), true));
  ASSERT_NE(locBad, nullptr);
  ZavDebugCapture locLog;
  EXPECT_FALSE(myData.BuildDecisionTrees(nullptr, locBad.get(), &myWrapper));
  EXPECT_EQ(locLog.CountErrors("the support-weapon decision tree (myTrees.mySupportWeaponTree) could not be built"), 1);
}
