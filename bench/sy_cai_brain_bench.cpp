// The brain's tick for 16 bots over 600 ticks: the whole tick with the
// troop requests (each platoon asking for units, the purchase walking the
// buy tree for its 100 rounds because nothing loads the order) and the
// tactical aid through the support-weapon tree (enemy groups, a human
// player's order, the platoons' posts), beside the tick
// without them (finished missions, assignment, the inter-AI posts and the
// missions in progress). The whole tick should cost at most 1.2 times the
// tick without them.
#include "interleaved_main.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "sy_cai_blackboard.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_interaiposts.h"
#include "sy_cai_militarybrain.h"
#include "sy_cai_platoon.h"
#include "sy_cai_strategicmap_order.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"
#include "syco_supportthing.h"
#include "sycotest.h"
#include "zav_testutil.h"
#include "zek.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
  // One benchmark iteration runs 16 x 600 = 9,600 brain ticks. With the four requests that
  // PostRequests makes per bot, that is 38,400 posts. Both arms use the same constants, so their
  // times compare directly.
  const int BOTS = 16;
  const int TICKS = 600;
  const int PLATOONS = 4;

  // The trees of every bot: tanks bought for troop requests, a barrage
  // fired for tactical aid.
  const Zek* Trees()
  {
    static ZavTempDir ourDir;
    static std::unique_ptr<Zek> ourTrees;
    // A failed Create leaves the pointer null, so the next call tries again. After a success the
    // compiled trees are kept and shared by the bots, which must not delete them.
    if (!ourTrees)
    {
      // The tree text below includes this type file by name, so it has to be on disk before
      // CompileText runs.
      sycotest::WriteFile(ourDir.Path() + "/tree.velmtype",
                          "SCRIPTCLASS NodeList\n{\nTreeNode\n}\nCLASS TreeNode\n{\nTEXT myNodeType\n"
                          "DECIMAL myWeight 0\nTEXT myNodeName\nTEXT myManager\nTEXT myManagedAgentType\n"
                          "NodeList myChilds\n}\nCLASS Roots\n{\nNodeList myChilds\n}\nCLASS TreePair\n{\n"
                          "Roots myTree\nRoots mySupportWeaponTree\n}\n");
      // Builds the text of one leaf. The name is used twice, as the instance name and as
      // myNodeName, and the fixed weight of 1 leaves tanks and rifles equally weighted.
      auto locLeaf = [](const char* aName, const char* aManager, const char* aType) {
        return std::string("TreeNode ") + aName + "\n{\nmyNodeType MANAGING_NODE\nmyWeight 1\nmyNodeName " +
               aName + "\nmyManager " + aManager + "\nmyManagedAgentType " + aType + "\n}\n";
      };
      auto locBranch = [](const char* aName, const std::string& someChildren) {
        return std::string("TreeNode ") + aName + "\n{\nmyNodeType BRANCHING_NODE\nmyWeight 1\nmyNodeName " +
               aName + "\nmyChilds\n{\n" + someChildren + "}\n}\n";
      };
      // The result is myTree > units > {tanks, rifles} and mySupportWeaponTree > aid > barrage.
      // The name "barrage" is repeated where Bot registers its support weapon, so change both
      // together.
      const std::string locText =
        "INCLUDE tree.velmtype\nTreePair myTrees\n{\nmyTree\n{\nmyChilds\n{\n" +
        locBranch("units", locLeaf("tanks", "AGENT_MANAGER", "tank") + locLeaf("rifles", "AGENT_MANAGER", "rifles")) +
        "}\n}\nmySupportWeaponTree\n{\nmyChilds\n{\n" +
        locBranch("aid", locLeaf("barrage", "OFFENSIVE_SUPPORTWEAPON_MANAGER", "barrage")) + "}\n}\n}\n";
      ourTrees.reset(Zek::Create(sycotest::CompileText(ourDir.Path(), "trees", locText).c_str(), true));
    }
    return ourTrees.get();
  }

  // One bot with its whole world. The data holds plain pointers to other members (mission,
  // wrapper, shared board, zones), so a Bot must stay at one address, which is why Bots() keeps it
  // behind a unique_ptr. Members die in reverse order: the brain goes before the boards and the
  // data it was given.
  struct Bot
  {
    explicit Bot(int anAI)
    {
      for (int s : {7, 8, 9})
        myShared.AddSubject(s);
      SY_CAI_CommanderAI_Data& d = fx.myData;
      // Here the shared board belongs to a single bot, so the 16 bots do not see each other's
      // inter-AI posts.
      d.mySharedBlackboard = &myShared;
      d.myAINumber = anAI;
      d.myAIRoleType = 0;
      d.myMissionInfo = &fx.myMission;
      d.myGameWrapper = &fx.myWrapper;
      d.myPlayerSlot = 1;
      d.myParameters.myAIScriptStance = 2;
      d.myTeamMaxActionPoints = 1000;
      d.myActionPoints = 1000;
      d.myHonors = 100;
      // The benchmark clock starts at 100, so on the first tick the last aid lies 1,100 back, well
      // beyond the barrage's recharge time of 60.
      d.myLastTacticalAidTime = -1000;
      d.myRoleTypeOfRole = [](int) { return 0; };
      fx.myWrapper.SetSpawnerAvailable(1);
      myBrain.reset(new SY_CAI_MilitaryBrain(&myOwn, &fx.myWrapper));
      myBrain->Init(nullptr, &d, &myOwn);
      // Cleared after Init, so that nothing Init does to the flag can survive into the timed
      // ticks.
      myBrain->myInitialPurchasePending = false;
      for (int z = 0; z < 4; ++z)
      {
        myZones.emplace_back(new SY_CAI_Zone());
        SY_CAI_Zone* v = myZones.back().get();
        v->myId = z + 1;
        v->myPosition = KC_Vector3f(200.0f + 300.0f * z, 0, 500);
        // Four points 15 apart, starting 20 left of the centre. For z = 1 the centre is x = 500,
        // the points are x = 480, 495, 510 and 525, and their ids are 200 to 203.
        for (int m = 0; m < 4; ++m)
          v->AddMiniZone(KC_Vector3f(180.0f + 300.0f * z + 15.0f * m, 0, 500), (z + 1) * 100 + m, 20);
        d.myNeutralVictoryLocations.Add(v);
      }
      d.CollectVictoryLocationMiniZones();
      // The counter runs on through both unit loops, so ids stay unique: 1 to 12 for the platoons'
      // tanks and 13 to 36 for the enemies.
      int locId = 1;
      for (int i = 0; i < PLATOONS; ++i)
      {
        SY_CAI_Platoon* p = new SY_CAI_Platoon(&d);
        p->myCurrentMissionID = 10 + i;
        p->myMission.myMissionID = 10 + i;
        p->myMission.myMissionType = 1;
        p->myMission.myTargetType = SY_CAI_VICTORYLOCATION;
        // Matches the zone ids set above (z + 1). Platoon 2, for instance, targets zone 3 at x =
        // 800 and its tanks stand at that x, 60 to 62 further along z.
        p->myMission.myTarget.myVictoryLocationNumber = 1 + i % 4;
        p->myMissionAnalysis.myCurrentSucessProbability = 0.5f;
        p->myMissionAnalysis.myEnemyStrength = 10.0f;
        for (int k = 0; k < 3; ++k)
          if (SY_CAI_GameUnit* u = fx.Add(locId++, SY_CAI_UnitFixture::TYPE_TANK, 1, 1, 100 + i))
          {
            u->SetPosition(KC_Vector3f(200.0f + 300.0f * (i % 4), 0, 560.0f + k));
            p->myUnitsToCommand.Add(u);
          }
        d.AddPlatoon(p);
      }
      for (int g = 0; g < 6; ++g)
      {
        SY_CAI_EnemyGroup* e = new SY_CAI_EnemyGroup(50);
        for (int k = 0; k < 4; ++k)
          if (SY_CAI_GameUnit* u = fx.Add(locId++, SY_CAI_UnitFixture::TYPE_TANK, 3, 2, 200 + g))
          {
            u->SetPosition(KC_Vector3f(150.0f + 220.0f * g + 3.0f * k, 0, 700));
            e->AddMember(u);
            d.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
          }
        d.myEnemyGroups.Add(e);
      }
      // The ordered spot (400, 700) is 21 from the nearest tank of enemy group 1, whose members
      // stand at x = 370 to 379.
      d.StrategicMapCreateOrder(SY_CAI_StrategicMap_Order::REQ_TACAID, 77, 2, 1e6f, -1, KC_Vector2f(400, 700), 1);
      SYCO_SupportThing locBarrage(KC_Adler32Hash("barrage"));
      locBarrage.myCosts[0] = 40;
      locBarrage.myRechargeTime = 60;
      d.AddSupportWeapon("barrage", locBarrage);
      // Comes last, once the barrage is registered. A constructor has no return value, so the
      // result is kept for the benchmark to test.
      myTreesBuilt = d.BuildDecisionTrees(&fx.myTypes, Trees(), &fx.myWrapper);
    }
    bool myTreesBuilt = false;
    // The enemy groups were made with new and are deleted here. The zones belong to myZones, which
    // is destroyed before fx, so the data has to let go of them first.
    ~Bot()
    {
      for (SY_CAI_EnemyGroup* g : fx.myData.myEnemyGroups)
        delete g;
      fx.myData.myEnemyGroups.RemoveAll();
      fx.myData.myNeutralVictoryLocations.RemoveAll();
      fx.myData.DeleteStrategicMapOrders();
      fx.myData.mySharedBlackboard = nullptr;
    }
    // Each platoon asks for units, as its tick does.
    void PostRequests()
    {
      for (const SY_CAI_Platoon* p : fx.myData.GetPlatoons())
      {
        SY_CAI_BlackboardPost post(SY_CAI_TROOP_REQUEST_POST);
        // Zeroes the fields that are not set below, so it must come before the assignments. The
        // cast to void* avoids the compiler's warning about clearing a class object.
        std::memset(static_cast<void*>(&post.myMissionAnalysis), 0, sizeof(post.myMissionAnalysis));
        post.myMissionAnalysis.myPlatoonID = p->myPlatoonID;
        post.myMissionAnalysis.myAnalysis.myMissionID = p->myCurrentMissionID;
        post.myMissionAnalysis.myAnalysis.myTroopRequest.myNumbersFactor = 1;
        myOwn.AddPost(post);
      }
    }

    SY_CAI_UnitFixture fx;
    SY_CAI_Blackboard myOwn;
    SY_CAI_Blackboard myShared;
    std::unique_ptr<SY_CAI_MilitaryBrain> myBrain;
    std::vector<std::unique_ptr<SY_CAI_Zone>> myZones;
  };

  // Builds the bots on first use and hands the same ones to both benchmarks, so brain state
  // carries over from one run to the next.
  std::vector<std::unique_ptr<Bot>>& Bots()
  {
    static std::vector<std::unique_ptr<Bot>> ourBots;
    if (ourBots.empty())
      for (int i = 0; i < BOTS; ++i)
        ourBots.emplace_back(new Bot(i));
    return ourBots;
  }

  void BM_BrainTickWithTroopsAndTacticalAid(benchmark::State& aState)
  {
    std::vector<std::unique_ptr<Bot>>& b = Bots();
    if (!b[0]->myTreesBuilt)
      aState.SkipWithError("the trees were not built");
    for (auto _ : aState)
    {
      for (int t = 0; t < TICKS; ++t)
      {
        // Computed from t instead of being summed up, so no rounding error builds up. An iteration
        // covers 100 to 219.8 and the next one starts at 100 again.
        KI_Time::ourCurrentTime = 100.0f + 0.2f * (float)t;
        for (std::unique_ptr<Bot>& bot : b)
        {
          bot->PostRequests();
          bot->myBrain->Update();
        }
      }
    }
  }
  BENCHMARK(BM_BrainTickWithTroopsAndTacticalAid)->Unit(benchmark::kMillisecond);

  void BM_BrainTickAlone(benchmark::State& aState)
  {
    std::vector<std::unique_ptr<Bot>>& b = Bots();
    for (auto _ : aState)
    {
      for (int t = 0; t < TICKS; ++t)
      {
        KI_Time::ourCurrentTime = 100.0f + 0.2f * (float)t;
        for (std::unique_ptr<Bot>& bot : b)
        {
          // Posted in this arm too, so the cost of posting is in both times and drops out of the
          // comparison.
          bot->PostRequests();
          SY_CAI_MilitaryBrain& m = *bot->myBrain;
          m.RemoveFinishedMissions();
          // Empties the list of missions to drop before assignment, so that the assignment starts
          // with none pending.
          bot->fx.myData.myMissionIdsToDrop.RemoveAll();
          m.AnalyzeAndAssignMissions();
          SY_CAI_UpdateInterAiPosts(bot->fx.myData, bot->myShared, m.myTeam, KI_Time::ourCurrentTime);
          m.PostMissionsInProgress();
          // This arm never calls Update, so it clears the two subjects itself. Otherwise the four
          // requests just posted would still be on the board at the next tick.
          bot->myOwn.ClearSubject(SY_CAI_MISSION_ANALYSIS_POST);
          bot->myOwn.ClearSubject(SY_CAI_TROOP_REQUEST_POST);
        }
      }
    }
  }
  BENCHMARK(BM_BrainTickAlone)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
