// The commander's tick over its platoons: inactive platoons neither blocked
// for nor stepped, the avoid areas blocked for each active platoon's paths
// only in multiplayer games and cleared after it, platoons added during the
// pass stepped in it; a definition that does not load; the units and
// transports a save restored taken back by their platoons.
#include "sy_cai_commanderai.h"

#include "sy_cai_ai.h"
#include "sy_cai_attackpositiondb.h"
#include "sy_cai_gridmapper.h"
#include "sy_cai_openground.h"
#include "sy_cai_recordinggame.h"
#include "sy_cai_gameobjectcontainer.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_terraindata.h"
#include "syco_map.h"
#include "syco_missioninfo.h"

#include "kc_stringutils.h"
#include "ki_time.h"
#include "sy_cai_decisiontree.h"
#include "sy_cai_militarybrain.h"
#include "sy_cai_platoon.h"
#include "sy_cai_platoonattackpattern.h"
#include "sy_cai_unitfixture.h"
#include "syco_directory.h"
#include "syco_missionfixture.h"
#include "sycotest.h"
#include "zavo_rolemanager.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // What the tick blocked, with the platoon being stepped.
  struct RecordingBlocker : SY_CAI_CommanderAI::PathBlocker
  {
    // Notes the call as text with the coordinates cut to whole numbers, then runs the hook. The
    // hook therefore acts in the middle of a commander's pass.
    void Block(float aRadius, float anX, float aZ, int aPathType) override
    {
      myCalls.push_back("block " + std::to_string((int)aRadius) + " " + std::to_string((int)anX) + " " +
                        std::to_string((int)aZ) + " " + std::to_string(aPathType));
      if (myOnBlock)
        myOnBlock();
    }
    void Clear() override { myCalls.push_back("clear"); }
    std::vector<std::string> myCalls;
    // Optional; left empty, Block merely records.
    std::function<void()> myOnBlock;
  };

  // A commander made from the smallest definition that loads, without a brain, so the tests decide
  // which platoons exist. Creation can fail without stopping the constructor, which is why each
  // test checks myRoot first. myRoot is declared last and so destroyed first, while the blocker
  // and the definition text it was given still exist.
  struct RootFixture : SY_CAI_UnitFixture
  {
    RootFixture()
    {
      sycotest::WriteFile(myDir.Path() + "/ai.velmtype",
                          "CLASS AdvancedRecord\n{\n\tNUMBER myUnitRenewBehaviourStepCount 0\n}\n");
      myDefinition = sycotest::CompileText(myDir.Path(), "aidef",
                                           "INCLUDE ai.velmtype\nAdvancedRecord Advanced\n{\n"
                                           "\tmyUnitRenewBehaviourStepCount 1\n}\n");
      SY_CAI_CommanderAI::Setup s;
      s.myGameWrapper = &myWrapper;
      s.myAIDefinitionFile = myDefinition.c_str();
      s.myMission = &myMission;
      s.mySlot = 1;
      myRoot.reset(SY_CAI_CommanderAI::Create(s));
      if (myRoot)
        myRoot->SetPathBlocker(&myBlocker);
    }

    // Adds a platoon to the commander's data. The counter starts at 0, and the tests read any
    // other value after a tick as proof that the platoon was stepped.
    SY_CAI_Platoon* Platoon(bool anActiveFlag)
    {
      SY_CAI_Platoon* p = new SY_CAI_Platoon(&myRoot->GetData());
      p->myIsActiveFlag = anActiveFlag;
      p->myFastUpdateCounter = 0;
      myRoot->GetData().AddPlatoon(p);
      return p;
    }

    ZavTempDir myDir;
    std::string myDefinition;
    RecordingBlocker myBlocker;
    std::unique_ptr<SY_CAI_CommanderAI> myRoot;
  };
}

TEST(SY_CAI_CommanderAIRoot, ADefinitionThatDoesNotLoadGivesNoCommander)
{
  SY_CAI_UnitFixture f;
  ZavTempDir locDir;
  // The folder is new and empty, so nothing can be loaded from this path.
  const std::string locPath = locDir.Path() + "/missing.zek";
  SY_CAI_CommanderAI::Setup s;
  s.myGameWrapper = &f.myWrapper;
  s.myAIDefinitionFile = locPath.c_str();
  ZavDebugCapture locLog;
  EXPECT_EQ(SY_CAI_CommanderAI::Create(s), nullptr);
  EXPECT_EQ(locLog.CountErrors("SY_CAI_CommanderAI::Init(): failed to load '" + locPath + "'"), 1);
  // A null path fails in the same way as a wrong one, and the message shows it as empty text.
  s.myAIDefinitionFile = nullptr;
  EXPECT_EQ(SY_CAI_CommanderAI::Create(s), nullptr);
  EXPECT_EQ(locLog.CountErrors("SY_CAI_CommanderAI::Init(): failed to load ''"), 1);
}

TEST(SY_CAI_CommanderAIRoot, TheTickBlocksTheAvoidAreasForEachActivePlatoonOnly)
{
  // No brain means no platoons of its own making, so the recorded calls stem from the three added
  // below.
  RootFixture f;
  ASSERT_NE(f.myRoot, nullptr);
  EXPECT_FALSE(f.myRoot->HasBrain());
  SY_CAI_CommanderAI_Data& d = f.myRoot->GetData();
  // Set 1 holds both circles, set 0 none of them.
  d.AddTimedArea(KC_Vector2f(100, 200), 30, 1e6f);
  d.AddTimedArea(KC_Vector2f(400, 500), 12, 1e6f);
  // The three arrays run in parallel, one entry in each per circle. This circle of radius 99 sits
  // in the set the tick should not use, so it must not turn up among the calls.
  d.myAvoidAreas[0].myPositions.Add(KC_Vector2f(900, 900));
  d.myAvoidAreas[0].myRadii.Add(99);
  d.myAvoidAreas[0].myExpiryTimes.Add(1e6f);
  SY_CAI_Platoon* a = f.Platoon(true);
  SY_CAI_Platoon* b = f.Platoon(false);
  SY_CAI_Platoon* c = f.Platoon(true);
  EXPECT_TRUE(f.myRoot->Update());
  // One group of two blocks and a clear for each of a and c. The inactive b between them adds
  // nothing, not even a clear.
  const std::vector<std::string> locTwice = {"block 30 100 200 1", "block 12 400 500 1", "clear",
                                             "block 30 100 200 1", "block 12 400 500 1", "clear"};
  EXPECT_EQ(f.myBlocker.myCalls, locTwice);
  EXPECT_NE(a->myFastUpdateCounter, 0);
  EXPECT_EQ(b->myFastUpdateCounter, 0);
  EXPECT_NE(c->myFastUpdateCounter, 0);

  // A single-player game never blocks; the platoons are still stepped.
  f.myBlocker.myCalls.clear();
  d.myIsSinglePlayerGame = true;
  // The first tick left this counter non-zero, so it is set back to make the second step visible.
  a->myFastUpdateCounter = 0;
  EXPECT_TRUE(f.myRoot->Update());
  // The clear still comes once per active platoon although nothing was blocked before it.
  EXPECT_EQ(f.myBlocker.myCalls, std::vector<std::string>({"clear", "clear"}));
  EXPECT_NE(a->myFastUpdateCounter, 0);
  EXPECT_EQ(b->myFastUpdateCounter, 0);
}

TEST(SY_CAI_CommanderAIRoot, APlatoonAddedDuringThePassIsSteppedInIt)
{
  RootFixture f;
  ASSERT_NE(f.myRoot, nullptr);
  SY_CAI_CommanderAI_Data& d = f.myRoot->GetData();
  d.AddTimedArea(KC_Vector2f(100, 200), 30, 1e6f);
  f.Platoon(true);
  SY_CAI_Platoon* locAdded = nullptr;
  // The guard lets the hook add one platoon and no more. Added platoons join the running pass and
  // are blocked for in turn, so without it every block would add another and the pass would not
  // end.
  f.myBlocker.myOnBlock = [&] {
    if (!locAdded)
      locAdded = f.Platoon(true);
  };
  EXPECT_TRUE(f.myRoot->Update());
  ASSERT_NE(locAdded, nullptr);
  EXPECT_NE(locAdded->myFastUpdateCounter, 0);
  // The second group belongs to the added platoon, which shows that the pass does not stop at the
  // number of platoons it started with.
  EXPECT_EQ(f.myBlocker.myCalls,
            std::vector<std::string>({"block 30 100 200 1", "clear", "block 30 100 200 1", "clear"}));
}

TEST(SY_CAI_CommanderAIRoot, PlatoonsTakeBackTheirRestoredUnitsAndTransports)
{
  RootFixture f;
  ASSERT_NE(f.myRoot, nullptr);
  SY_CAI_CommanderAI_Data& d = f.myRoot->GetData();
  // p has index 0 and q index 1, the numbers by which the restored records below refer to them.
  // Both are inactive, which does not keep them from taking their units back.
  SY_CAI_Platoon* p = f.Platoon(false);
  SY_CAI_Platoon* q = f.Platoon(false);
  SY_CAI_GameUnit* u = f.Add(31, SY_CAI_UnitFixture::TYPE_RIFLES, 1, 1, 7);
  SY_CAI_GameUnit* v = f.Add(32, SY_CAI_UnitFixture::TYPE_RIFLES, 1, 1, 7);
  SY_CAI_GameUnit* t = f.Add(90, SY_CAI_UnitFixture::TYPE_TRUCK, 1, 1, 8);
  ASSERT_TRUE(u && v && t);
  // Registers a unit only if the data does not know it yet, so none is listed twice.
  for (SY_CAI_GameUnit* w : {u, v, t})
    if (!d.FindOwnUnitById((uint16_t)w->GetId()))
      d.RegisterUnit(w, SY_CAI_CommanderAI_Data::STANDING_OWN);
  // Unit 31 of platoon 0 as saved; unit 32 saved with another creation time
  // (a new unit under an old id); unit 33 gone; platoon index 5 unknown.
  d.myRestoredPlatoonUnits.Add({0, 31, 7, u->GetCreationTime()});
  // The id and squad match, but the creation time is off by one second, so the record must not be
  // taken for this unit.
  d.myRestoredPlatoonUnits.Add({1, 32, 7, v->GetCreationTime() + 1.0f});
  d.myRestoredPlatoonUnits.Add({1, 33, 7, 0.0f});
  d.myRestoredPlatoonUnits.Add({5, 90, 8, t->GetCreationTime()});
  // Platoon 0 also had unit 31 waiting for a command; the entry can be resolved because that unit
  // exists.
  d.myRestoredUnitsToCommand.Add({0, 31});
  SY_CAI_CommanderAI_Data::RestoredTransportRelation r;
  r.myPlatoonIndex = 1;
  r.myRelation.myTransporterId = 90;
  r.myRelation.myTransportedSquadId = 7;
  d.myRestoredTransportRelations.Add(r);
  // The ids in these two lists belong together by position: 90 carries 32, and 91 carries 31.
  // Platoon 1 has a relation for transporter 90 and none for 91, so the second pair has nowhere to
  // go.
  d.myRestoredTransportIds.Add(90);
  d.myRestoredTransportedUnits.Add(32);
  d.myRestoredTransportIds.Add(91);
  d.myRestoredTransportedUnits.Add(31);
  // The result counts the units given back to platoons: one of the four records. Commands and
  // transports are not part of it.
  EXPECT_EQ(f.myRoot->TakeBackRestoredRecords(), 1);
  ASSERT_EQ(p->GetUnits().Count(), 1);
  EXPECT_EQ(p->GetUnits()[0], u);
  EXPECT_EQ(q->GetUnits().Count(), 0);
  ASSERT_EQ(p->myUnitsToCommand.Count(), 1);
  EXPECT_EQ(p->myUnitsToCommand[0], u);
  ASSERT_EQ(q->myTransportRelations.Count(), 1);
  ASSERT_EQ(q->myTransportRelations[0].myTransportedUnitIds.Count(), 1);
  // Unit 32 is listed here although its platoon record was refused: the relation keeps ids and
  // takes them from the transport lists, without the check on creation time.
  EXPECT_EQ(q->myTransportRelations[0].myTransportedUnitIds[0], 32);
  // The lists are emptied completely, refused records included, so a record that did not match
  // gets no second try.
  EXPECT_EQ(d.myRestoredPlatoonUnits.Count(), 0);
  EXPECT_EQ(d.myRestoredTransportRelations.Count(), 0);
  EXPECT_EQ(d.myRestoredTransportIds.Count(), 0);
  // Taking back again changes nothing.
  EXPECT_EQ(f.myRoot->TakeBackRestoredRecords(), 0);
  EXPECT_EQ(p->GetUnits().Count(), 1);
}

namespace
{
  // The record types a full definition is written in. NodeList holds TreeNodes and a TreeNode
  // holds a NodeList again, so trees can nest to any depth. A TreePair carries the main tree and
  // the one for support weapons.
  const char* const ourMindTypes = R"(CLASS ConstantsRecord
{
NUMBER myInfluenceMapResolution 0
NUMBER myScoutMapResolution 0
NUMBER myInfluenceUpdateStep 0
}
CLASS AdvancedRecord
{
DECIMAL myDefaultAwareness 0
}
CLASS NearConstantsRecord
{
DECIMAL myOpponentActivityMapDecayRate 0
}
CLASS BrainRecord
{
DECIMAL myEnemyVLBaseValue 0
DECIMAL myNeutralVLBaseValue 0
DECIMAL myVLBaseValue 0
DECIMAL myEnemyLZBaseValue 0
DECIMAL myNeutralLZBaseValue 0
DECIMAL myLZBaseValue 0
NUMBER myNumberOfActivePlatoons 0
}
SCRIPTCLASS NodeList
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

  // The role manager and the game data a full definition needs.
  class SY_CAI_CommanderAIMind : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // Build writes the game data whose path the directory needs next, and the role manager is
      // created after the directory. TearDown undoes the two in reverse order.
      ASSERT_TRUE(myFixture.Build(myGameDir.Path()));
      ASSERT_TRUE(SYCO_Directory::Create(myFixture.myGameData.c_str()));
      ASSERT_TRUE(ZAVO_RoleManager::Create());
      sycotest::WriteFile(myDir.Path() + "/ai.velmtype", ourMindTypes);
      // The constants go into a file of their own, which the definition names by path. The
      // influence resolution of 32 is what the grid mapper test expects to find again.
      myConstants = sycotest::CompileText(myDir.Path(), "constants",
                                          "INCLUDE ai.velmtype\nConstantsRecord Constants\n{\n"
                                          "\tmyInfluenceMapResolution 32\n\tmyScoutMapResolution 16\n"
                                          "\tmyInfluenceUpdateStep 8\n}\n");
    }
    void TearDown() override
    {
      ZAVO_RoleManager::Destroy();
      SYCO_Directory::Destroy();
    }

    // A full definition whose support-weapon tree's root has the children
    // given; the leaves buy tanks.
    std::string Definition(const std::string& someSupportChildren)
    {
      // A leaf under a given name, which serves both as the node's tag and as its myNodeName.
      auto locLeaf = [](const std::string& aName) {
        return "TreeNode " + aName + "\n{\nmyNodeType MANAGING_NODE\nmyWeight 1\nmyNodeName " + aName +
               "\nmyManager AGENT_MANAGER\nmyManagedAgentType tank\n}\n";
      };
      // A branch wrapped around ready-made child text; empty text would give a branch without
      // children.
      auto locBranch = [](const std::string& aName, const std::string& someChildren) {
        return "TreeNode " + aName + "\n{\nmyNodeType BRANCHING_NODE\nmyWeight 1\nmyNodeName " + aName +
               "\nmyChilds\n{\n" + someChildren + "}\n}\n";
      };
      // The main tree is the same for all tests: a branch "units" with one leaf. The children
      // passed in go under the branch "aid", the single child of the support tree's root, so a
      // test can spoil that tree alone.
      const std::string t =
        "INCLUDE ai.velmtype\nTEXT ConstantsFile \"" + myConstants +
        "\"\nAdvancedRecord Advanced\n{\n\tmyDefaultAwareness -1\n}\n"
        "NearConstantsRecord NearConstants\n{\n\tmyOpponentActivityMapDecayRate 0.25\n}\n"
        "BrainRecord myBrain\n{\n\tmyEnemyVLBaseValue 150\n\tmyNeutralVLBaseValue 150\n\tmyVLBaseValue 150\n"
        "\tmyEnemyLZBaseValue 150\n\tmyNeutralLZBaseValue 150\n\tmyLZBaseValue 150\n"
        "\tmyNumberOfActivePlatoons 2\n}\n"
        "TreePair myTrees\n{\nmyTree\n{\nmyChilds\n{\n" +
        locBranch("units", locLeaf("a")) + "}\n}\nmySupportWeaponTree\n{\nmyChilds\n{\n" +
        locBranch("aid", someSupportChildren) + "}\n}\n}\n";
      // Numbers the output, mind0, mind1 and so on, so that definitions made in one test do not
      // overwrite each other.
      static int ourCount = 0;
      return sycotest::CompileText(myDir.Path(), "mind" + std::to_string(ourCount++), t);
    }

    // The setup keeps aPath.c_str() and not a copy of the text. Callers must hold the path in a
    // variable that lives as long as the setup is used; a temporary is enough only when Create
    // runs in the same expression.
    SY_CAI_CommanderAI::Setup MakeSetup(const std::string& aPath)
    {
      SY_CAI_CommanderAI::Setup s;
      s.myGameWrapper = &f.myWrapper;
      s.myAIDefinitionFile = aPath.c_str();
      s.myMission = &f.myMission;
      s.myTypeTable = &f.myTypes;
      s.myRole = (int)KC_Adler32Hash("ARMOR_ROLE");
      s.mySlot = 1;
      // 1539 units on both axes; with the resolution of 32 this gives the cell size checked
      // further down.
      s.myWorldSizeX = s.myWorldSizeZ = 1539;
      return s;
    }

    ZavTempDir myGameDir;
    ZavTempDir myDir;
    SycoMissionFixture myFixture;
    std::string myConstants;
    SY_CAI_UnitFixture f;
  };
}

TEST_F(SY_CAI_CommanderAIMind, AFullDefinitionMakesTheBrainAndTheTickStepsIt)
{
  // One valid leaf for the support tree, so the whole definition can be built.
  const std::string locPath = Definition("TreeNode b\n{\nmyNodeType MANAGING_NODE\nmyWeight 1\nmyNodeName b\n"
                                         "myManager AGENT_MANAGER\nmyManagedAgentType tank\n}\n");
  ZavDebugCapture locLog;
  std::unique_ptr<SY_CAI_CommanderAI> c(SY_CAI_CommanderAI::Create(MakeSetup(locPath)));
  ASSERT_NE(c, nullptr) << locLog.Errors().size();
  ASSERT_TRUE(c->HasBrain());
  EXPECT_EQ(locLog.CountDebug("Brain finished"), 1);
  EXPECT_EQ(locLog.CountDebug("CAI finished"), 1);
  ASSERT_NE(c->GetData().myDecisionTree, nullptr);
  ASSERT_NE(c->GetData().mySupportWeaponDecisionTree, nullptr);
  // The two platoons match myNumberOfActivePlatoons 2 in the definition; the test adds none
  // itself.
  EXPECT_EQ(c->GetData().GetPlatoons().Count(), 2);
  // The first tick runs the brain's first update.
  KI_Time::ourCurrentTime = 42.0f;
  // Creation leaves the first update pending. The clock is set before the tick, so a start time of
  // 42 shows that the tick, and not Init, set it.
  EXPECT_TRUE(c->GetBrain()->myFirstUpdatePending);
  EXPECT_TRUE(c->Update());
  EXPECT_FALSE(c->GetBrain()->myFirstUpdatePending);
  EXPECT_EQ(c->GetBrain()->myStartTime, 42.0f);
}

TEST_F(SY_CAI_CommanderAIMind, ATreeThatCannotBeBuiltFailsInit)
{
  const std::string locPath =
    Definition("TreeNode hollow\n{\nmyNodeType BRANCHING_NODE\nmyWeight 1\nmyNodeName hollow\nmyChilds\n{\n}\n}\n");
  ZavDebugCapture locLog;
  EXPECT_EQ(SY_CAI_CommanderAI::Create(MakeSetup(locPath)), nullptr);
  EXPECT_EQ(locLog.CountErrors("Branching node hollow has no children"), 1);
  // Init gives up before the brain is done, so its closing message is absent.
  EXPECT_EQ(locLog.CountDebug("Brain finished"), 0);
}

TEST_F(SY_CAI_CommanderAIMind, TheMissionsGameModeChoosesTheAttackPatterns)
{
  const std::string locPath = Definition("TreeNode b\n{\nmyNodeType MANAGING_NODE\nmyWeight 1\nmyNodeName b\n"
                                         "myManager AGENT_MANAGER\nmyManagedAgentType tank\n}\n");
  // One mission mode and what it should lead to. An empty myMode leaves the entry out of the
  // mission altogether; where myMade is false, the last two fields are not read.
  struct Case
  {
    const char* myMode;
    bool myMade;
    int myGameMode;
    int myFirstPatternSlots;
  };
  // Stance 2: in Assault (and tug of war) the first row leads with an extra
  // ring-0 slot; a mission without a mode plays Domination.
  const Case locCases[] = {{"", true, SY_CAI_CommanderAI_Data::SY_CAI_Domination, 2},
                           {"Assault", true, SY_CAI_CommanderAI_Data::SY_CAI_Assault, 3},
                           {"TeamDeathmatch", true, SY_CAI_CommanderAI_Data::SY_CAI_TeamDeathmatch, 2},
                           {"Skirmish", false, 0, 0}};
  for (const Case& c : locCases)
  {
    // Every case gets its own folder, mission and log capture, so neither files nor counted
    // messages carry over from the case before.
    ZavTempDir locGameDir;
    SycoMissionFixture locFixture;
    SycoMissionFixture::Options locOptions;
    if (*c.myMode)
      locOptions.myMissionStatsMembers = std::string("\t\tmyGameMode ") + c.myMode + "\n";
    ASSERT_TRUE(locFixture.Build(locGameDir.Path(), locOptions));
    SYCO_MissionInfo locMission(nullptr);
    ASSERT_TRUE(locMission.Init(locFixture.myMission.c_str())) << c.myMode;
    SY_CAI_CommanderAI::Setup locSetup = MakeSetup(locPath);
    // Replaces the shared mission set by MakeSetup; all else in the setup stays equal, so
    // differences between cases come from the mode.
    locSetup.myMission = &locMission;
    ZavDebugCapture locLog;
    ZavAssertCatcher locAsserts;
    std::unique_ptr<SY_CAI_CommanderAI> locCommander(SY_CAI_CommanderAI::Create(locSetup));
    if (!c.myMade)
    {
      EXPECT_EQ(locCommander, nullptr);
      // An unknown mode trips an assert with the expression 0, logs the mode's name and yields no
      // commander. The continue then keeps the null commander from being used below.
      EXPECT_EQ(locAsserts.Expressions(), std::vector<std::string>{"0"});
      EXPECT_EQ(locLog.CountErrors("does not know the game mode 'Skirmish'"), 1);
      continue;
    }
    ASSERT_NE(locCommander, nullptr) << c.myMode;
    EXPECT_TRUE(locAsserts.Expressions().empty()) << c.myMode;
    EXPECT_EQ(static_cast<int>(locCommander->GetData().myGameMode), c.myGameMode) << c.myMode;
    ASSERT_GT(locCommander->GetData().GetAttackPatterns().Count(), 0);
    // The first pattern is enough to tell the modes apart: three slots in Assault against two in
    // the others.
    EXPECT_EQ(locCommander->GetData().GetAttackPatterns()[0]->mySlots.Count(), c.myFirstPatternSlots) << c.myMode;
  }
}


TEST_F(SY_CAI_CommanderAIMind, TheDatabaseGoesToTheDataAtInitAndUnderBothGridMappers)
{
  SY_CAI_OpenGround g;
  SY_CAI_RecordingGame locGame;
  SY_CAI_AttackPositionRelationDBInterface locDB(g.myView, nullptr, &locGame);
  // A second database of the same make, so that after the swap the pointers show which one is in
  // use.
  SY_CAI_AttackPositionRelationDBInterface locLaterDB(g.myView, nullptr, &locGame);
  const std::string locPath = Definition("TreeNode b\n{\nmyNodeType MANAGING_NODE\nmyWeight 1\nmyNodeName b\n"
                                         "myManager AGENT_MANAGER\nmyManagedAgentType tank\n}\n");
  SY_CAI_CommanderAI::Setup locSetup = MakeSetup(locPath);
  locSetup.myAttackPositionDB = &locDB;
  std::unique_ptr<SY_CAI_CommanderAI> c(SY_CAI_CommanderAI::Create(locSetup));
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(c->HasBrain());
  // The data took the database at Init; both mappers lie over it at the
  // constants' resolution 32, 1539 / 32 = 48.09375 units a cell.
  EXPECT_EQ(c->GetData().myAttackPositionDB, &locDB);
  // The root's own mapper and the one in the data are two objects, as checked below, and must
  // agree in holder, resolution and cell size.
  SY_CAI_GridMapper* const locMappers[2] = {c->GetGridMapper(), c->GetData().GetInfluenceGridMapper()};
  for (SY_CAI_GridMapper* m : locMappers)
  {
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetHolder(), &locDB);
    EXPECT_EQ(m->GetResolution(), 32);
    // 48.09375 is 48 + 3/32, which a float holds exactly, so comparing for equality is sound.
    EXPECT_EQ(m->GetCellSize()[0], 48.09375f);
    EXPECT_EQ(m->GetCellSize()[1], 48.09375f);
  }
  EXPECT_NE(locMappers[0], locMappers[1]);
  // The platoons the brain made lay their circles into the same database.
  ASSERT_GT(c->GetData().GetPlatoons().Count(), 0);
  SY_CAI_GridMapper* locPlatoonMapper = c->GetData().GetPlatoons()[0]->GetInfluenceGridMapper();
  ASSERT_NE(locPlatoonMapper, nullptr);
  EXPECT_EQ(locPlatoonMapper->GetHolder(), &locDB);
  EXPECT_TRUE(c->GetGridMapper()->AddBlockedCircle(KC_Vector3f(600, 0, 700), 0, 12));
  // The point lies exactly 12 units from the centre at x 600, on the rim of the circle, and still
  // counts as inside.
  EXPECT_TRUE(locDB.IsInFirstKindZone(0, KC_Vector2f(612, 700)));
  // The circle was laid through the root's mapper and is cleared through the data's. That works
  // because the circles live in the shared database and not in a mapper.
  c->GetData().GetInfluenceGridMapper()->ClearBlockedCircles();
  EXPECT_FALSE(locDB.IsInFirstKindZone(0, KC_Vector2f(612, 700)));

  // A database handed in later: the data and both mappers follow it.
  c->SetAttackPositionDB(&locLaterDB);
  EXPECT_EQ(c->GetData().myAttackPositionDB, &locLaterDB);
  EXPECT_EQ(c->GetGridMapper()->GetHolder(), &locLaterDB);
  EXPECT_EQ(c->GetData().GetInfluenceGridMapper()->GetHolder(), &locLaterDB);
  EXPECT_EQ(c->GetGridMapper()->GetResolution(), 32);
  EXPECT_EQ(c->GetData().GetPlatoons()[0]->GetInfluenceGridMapper()->GetHolder(), &locLaterDB);

  // Without a database the root's mapper is still made, over no holder.
  std::unique_ptr<SY_CAI_CommanderAI> locBare(SY_CAI_CommanderAI::Create(MakeSetup(locPath)));
  ASSERT_NE(locBare, nullptr);
  ASSERT_NE(locBare->GetGridMapper(), nullptr);
  EXPECT_EQ(locBare->GetGridMapper()->GetHolder(), nullptr);
}

namespace
{
  // A map of the given world size only, for the bot's grids.
  class SizeOnlyMap : public SYCO_Map
  {
  public:
    // Sets the size and puts itself in as the global map instance. The object must therefore exist
    // before a bot that reads the map is created, and stay alive as long as the bot.
    SizeOnlyMap(float anX, float aZ)
    {
      myWorldSize = SizeF{anX, aZ};
      ourInstance = this;
    }
  };
}

TEST_F(SY_CAI_CommanderAIMind, EveryTickOfTheBotRefillsTheUnitListsFromItsTable)
{
  SizeOnlyMap locMap(1539, 1539);
  const std::string locPath = Definition("TreeNode b\n{\nmyNodeType MANAGING_NODE\nmyWeight 1\nmyNodeName b\n"
                                         "myManager AGENT_MANAGER\nmyManagedAgentType tank\n}\n");
  SY_CAI_TerrainData locTerrain;
  SY_CAI_AI::References r;
  r.myGame = &f.myGame;
  r.myOwner = &f.myBot;
  r.myMission = &f.myMission;
  r.myTypeTable = &f.myTypes;
  // This terrain, together with the map above, lets the bot make its own attack-position database,
  // as no database is given in r yet.
  r.myTerrain = &locTerrain;
  r.myWorld = &f.myWorld;
  ZavDebugCapture locLog;
  std::unique_ptr<SY_CAI_AI> ai(SY_CAI_AI::Create(0, locPath.c_str(), r, 1, (int)KC_Adler32Hash("ARMOR_ROLE"), false));
  ASSERT_NE(ai, nullptr) << (locLog.Errors().empty() ? std::string() : locLog.Errors()[0]);
  ASSERT_NE(ai->GetCommander(), nullptr);
  ASSERT_TRUE(ai->GetCommander()->HasBrain());
  const SY_CAI_CommanderAI_Data& d = ai->GetCommander()->GetData();
  const int locTeam = ai->GetGameWrapper().GetTeam();
  // Reports a new unit to the bot as the game would, all at the same spot, so id, type, slot and
  // team are what sets the units apart.
  auto locAdd = [&](int anId, int aType, int aSlot, int aTeam) {
    return ai->UnitCreate(f.myTypes.GetEntry(aType), anId, f.myMission.GetPlayerInfo((uint8_t)aSlot), aTeam,
                          KC_Vector3f(100, 0, 100), 0, 100, 0, 0, -1, false);
  };
  // Slot 1 is the bot's own, slot 2 is another player on its team, and slot 3 plays for another
  // team: one unit for each of the three lists.
  ASSERT_TRUE(locAdd(1, SY_CAI_UnitFixture::TYPE_TANK, 1, locTeam));
  ASSERT_TRUE(locAdd(2, SY_CAI_UnitFixture::TYPE_TANK, 2, locTeam));
  ASSERT_TRUE(locAdd(3, SY_CAI_UnitFixture::TYPE_TANK, 3, locTeam + 1));
  // An enemy is listed only while it is seen, so unit 3 has to be made visible before the first
  // tick.
  ai->GetUnitTable()->GetUnit(3)->SetVisible(true);
  KI_Time::ourCurrentTime = 10.0f;
  // Several ticks are needed to see the refill: lists that were added to without being emptied
  // would count 1, 2, 3.
  for (int t = 0; t < 3; ++t)
  {
    SCOPED_TRACE(t);
    ai->Tick();
    // Own, allied and the seen enemy, once each however many ticks pass.
    EXPECT_EQ(d.GetUnits(SY_CAI_CommanderAI_Data::STANDING_OWN).Count(), 1);
    EXPECT_EQ(d.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ALLY).Count(), 1);
    EXPECT_EQ(d.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY).Count(), 1);
    KI_Time::ourCurrentTime += 0.1f;
  }
  // An enemy out of sight leaves the visible list on the next tick.
  ai->GetUnitTable()->GetUnit(3)->SetVisible(false);
  ai->Tick();
  EXPECT_EQ(d.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY).Count(), 0);

  // Given a terrain analysis and a map, the bot makes its own attack-position
  // database and hands it to its commander: the data, both grid mappers and
  // the platoons work on it.
  ASSERT_NE(d.myAttackPositionDB, nullptr);
  // The test never sees this database being made, so it takes the pointer from the data and checks
  // that the others hold the same one.
  EXPECT_EQ(ai->GetCommander()->GetGridMapper()->GetHolder(), d.myAttackPositionDB);
  EXPECT_EQ(d.GetInfluenceGridMapper()->GetHolder(), d.myAttackPositionDB);
  ASSERT_GT(d.GetPlatoons().Count(), 0);
  EXPECT_EQ(d.GetPlatoons()[0]->GetInfluenceGridMapper()->GetHolder(), d.myAttackPositionDB);

  // A database handed in is taken instead.
  SY_CAI_OpenGround g;
  SY_CAI_AttackPositionRelationDBInterface locDB(g.myView, nullptr, &f.myGame);
  // r still carries the terrain, so this bot could make a database of its own; the one handed in
  // has to win.
  r.myAttackPositionDB = &locDB;
  std::unique_ptr<SY_CAI_AI> locGiven(
    SY_CAI_AI::Create(0, locPath.c_str(), r, 2, (int)KC_Adler32Hash("ARMOR_ROLE"), false));
  ASSERT_NE(locGiven, nullptr);
  ASSERT_NE(locGiven->GetCommander(), nullptr);
  EXPECT_EQ(locGiven->GetCommander()->GetData().myAttackPositionDB, &locDB);
  // The commander's mapper must lie over the given database too, not just the data.
  EXPECT_EQ(locGiven->GetCommander()->GetGridMapper()->GetHolder(), &locDB);
}
