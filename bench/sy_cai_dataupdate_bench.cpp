// One bot's per-tick data update with 30 clusters of commanded units (two
// units each, in six platoons) and three locations of five perimeter points,
// beside the path queries it makes (one unit of each cluster asked for its
// distances to the 15 points directly). The update on top of the queries
// should cost at most 30% more. Beside them, 16 bots' full tick (data
// update, platoons, brain) over the same unit table, each bot with its own
// world picture, platoons and brain: under 5 ms.
#include "interleaved_main.h"
#include "ki_time.h"
#include "sy_cai_blackboard.h"
#include "sy_cai_militarybrain.h"
#include "sy_cai_platoon.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
  // Paths of a fixed small cost: a short walk over a few waypoints.
  class BenchWorld : public SY_CAI_World
  {
  public:
    // The same instant as KI_Time in Scene and the enemies' MarkSeen, so in this world time stands
    // still and sightings do not age.
    float GetTime() const override { return 100; }
    float GetGroundHeight(float, float) const override { return 0; }
    // Takes 16 steps whatever the distance and adds up their lengths, so a query costs the same
    // for near and far points. A sine bends the line in x: the last step ends about 0.56 past
    // aTo.x (4 x sin 3), while aLastPoint reports aTo itself. It never fails, and the unnamed int
    // is ignored.
    bool FindPath(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int, float& aLength,
                  KC_Vector3f& aLastPoint) const override
    {
      float locLength = 0;
      KC_Vector3f p = aFrom;
      for (int i = 1; i <= 16; ++i)
      {
        const float t = (float)i / 16.0f;
        const KC_Vector3f q(aFrom.x + (aTo.x - aFrom.x) * t + std::sin(t * 3.0f) * 4, 0,
                            aFrom.z + (aTo.z - aFrom.z) * t);
        locLength += std::sqrt((q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z));
        p = q;
      }
      aLength = locLength;
      aLastPoint = aTo;
      return true;
    }
  };

  // The shared world: 60 own units in 30 pairs, 8 enemies and 3 zones. myWorld is declared before
  // fx because the units point to it and it must outlive them.
  struct Scene
  {
    Scene()
    {
      KI_Time::ourCurrentTime = 100;
      SY_CAI_CommanderAI_Data& d = fx.myData;
      d.myGameWrapper = &fx.myWrapper;
      d.myPathDistancesFlag = true;
      d.myEnemyGroupDistance = 50;
      d.myInfluenceUpdateStep = 10;
      for (int v = 0; v < 3; ++v)
      {
        myZones.emplace_back(new SY_CAI_Zone());
        SY_CAI_Zone* z = myZones.back().get();
        z->myId = v + 1;
        z->myPosition = KC_Vector3f(300.0f + 450 * v, 0, 900);
        // Five points 20 apart per zone, 15 in all, the number BM_DataUpdate tests for. Zone 2 has
        // x = 750 to 830 and ids 20 to 24.
        for (int k = 0; k < 5; ++k)
          z->AddMiniZone(KC_Vector3f(300.0f + 450 * v + 20 * k, 0, 900), (v + 1) * 10 + k, 20);
        d.myNeutralVictoryLocations.Add(z);
      }
      int locId = 1;
      for (int p = 0; p < 6; ++p)
      {
        SY_CAI_Platoon* q = new SY_CAI_Platoon(&d);
        d.AddPlatoon(q);
        for (int c = 0; c < 5; ++c)
        {
          const int locCluster = p * 5 + c;
          // Lays the 30 clusters out in six columns and five rows. Cluster 17 is column 5, row 2,
          // so it stands at (1100, 400). The two units of a pair are 10 apart and neighbouring
          // clusters at least 150, which keeps the pairs distinct.
          const KC_Vector3f locAt(100.0f + 200 * (locCluster % 6), 0, 100.0f + 150 * (locCluster / 6));
          for (int k = 0; k < 2; ++k)
          {
            SY_CAI_GameUnit* u = Add(locId, locId, 1, 1);
            u->SetPosition(KC_Vector3f(locAt.x + 10 * k, 0, locAt.z));
            d.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
            q->AddUnit(u);
            // The first unit of a pair stands for its cluster, which gives 30 leaders for the
            // direct path queries.
            if (k == 0)
              myLeaders.push_back(u);
            ++locId;
          }
        }
      }
      // Ids start at 300, clear of the own units' 1 to 60.
      for (int e = 0; e < 8; ++e)
      {
        SY_CAI_GameUnit* u = Add(300 + e, 300 + e, 3, 2);
        u->SetPosition(KC_Vector3f(1200.0f + 30 * e, 0, 1300));
        u->MarkSeen(100);
        d.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
      }
      d.CollectVictoryLocationMiniZones();
      // Copies the positions from the collected list, so the direct queries ask for the same 15
      // points as the update. The collection must have run first.
      for (const SY_CAI_MiniZone* m : d.myVictoryLocationMiniZones)
        myPoints.Add(m->myPosition);
    }
    // myZones is destroyed before fx, so the data drops its zone and point pointers here while
    // they are still valid.
    ~Scene()
    {
      fx.myData.ClearUnitLists();
      fx.myData.myNeutralVictoryLocations.RemoveAll();
      fx.myData.myVictoryLocationMiniZones.RemoveAll();
    }

    // Builds the unit by hand so that its world can be set to BenchWorld before the table creates
    // it; its path queries then go to the fixed-cost FindPath. Callers use the result without a
    // null test, so anId must be new to the table.
    SY_CAI_GameUnit* Add(int anId, int aSquad, int aSlot, int aTeam)
    {
      SY_CAI_GameObjectContainer::Creation c;
      c.myUnit = fx.Data(anId, SY_CAI_UnitFixture::TYPE_TANK, aSlot, aTeam, aSquad, 100);
      c.myUnit.myWorld = &myWorld;
      c.myTypeTable = &fx.myTypes;
      c.myBuildingRelations = &fx.myBuildingRelations;
      fx.myTable->AgentCreated(c);
      return fx.myTable->GetUnit(anId);
    }

    BenchWorld myWorld;
    SY_CAI_UnitFixture fx;
    std::vector<std::unique_ptr<SY_CAI_Zone>> myZones;
    std::vector<SY_CAI_GameUnit*> myLeaders;
    CAI_GrowingArray<KC_Vector3f> myPoints{16, 16};
  };

  // One scene for the three benchmarks. The bots register these same units, so what one benchmark
  // changes on a unit is there for the next.
  Scene& TheScene()
  {
    static Scene locScene;
    return locScene;
  }

  void BM_DataUpdate(benchmark::State& aState)
  {
    Scene& s = TheScene();
    for (auto _ : aState)
    {
      s.fx.myData.Update();
      benchmark::DoNotOptimize(s.fx.myData.myEnemyGroups.Count());
    }
    // Tested after the loop, since the distances come from the update. The order of the tests
    // matters: no leader or no distance list ends the chain before Count() is called on it.
    if (s.myLeaders.empty() || !s.myLeaders[0]->GetDistances() || s.myLeaders[0]->GetDistances()->Count() != 15)
      aState.SkipWithError("the leaders have no distances to the 15 points");
  }
  BENCHMARK(BM_DataUpdate)->Unit(benchmark::kMicrosecond);

  // The same 30 path-distance computations, asked directly.
  void BM_PathQueriesAlone(benchmark::State& aState)
  {
    Scene& s = TheScene();
    const SY_CAI_DistanceRequest locRequest{true};
    for (auto _ : aState)
    {
      // 30 calls of 15 points, one per cluster, although the scene has 60 own units.
      for (SY_CAI_GameUnit* u : s.myLeaders)
        u->ComputeTargetDistances(s.myPoints, locRequest);
      benchmark::DoNotOptimize(s.myLeaders[0]->GetDistances());
    }
  }
  BENCHMARK(BM_PathQueriesAlone)->Unit(benchmark::kMicrosecond);
  // One more bot over the scene's units: its own data, six platoons of the
  // same units, a brain with capture, break, defend and enemy-group
  // missions.
  struct Bot
  {
    Bot(Scene& aScene, SY_CAI_Blackboard& aShared, int aNumber)
    {
      SY_CAI_CommanderAI_Data& s = aScene.fx.myData;
      myData.myGameWrapper = &aScene.fx.myWrapper;
      myData.mySharedBlackboard = &aShared;
      myData.myAINumber = aNumber;
      myData.myPathDistancesFlag = true;
      myData.myEnemyGroupDistance = 50;
      myData.myInfluenceUpdateStep = 10;
      myData.myNeutralVLBaseValue = 200;
      myData.myEnemyGroupAttackWillingness = 1;
      myData.SetPlayableArea(0, 0, 1536, 1536);
      myData.SetWorldSize(1536, 1536);
      // The zones are borrowed from the scene, as are the units below. The bot owns neither, so
      // its destructor just empties the lists.
      for (SY_CAI_Zone* z : s.myNeutralVictoryLocations)
        myData.myNeutralVictoryLocations.Add(z);
      myData.CollectVictoryLocationMiniZones();
      for (int st = 0; st < SY_CAI_CommanderAI_Data::NUM_STANDINGS; ++st)
        for (SY_CAI_GameUnit* u : s.GetUnits((SY_CAI_CommanderAI_Data::Standing)st))
          myData.RegisterUnit(u, (SY_CAI_CommanderAI_Data::Standing)st);
      SY_CAI_MilitaryBrain::Settings locSettings;
      locSettings.myTeam = 1;
      myBrain = std::make_unique<SY_CAI_MilitaryBrain>(&myOwn, &aScene.fx.myWrapper);
      myBrain->Init(nullptr, &myData, &myOwn, locSettings);
      // Everything is switched off first, so the allowed set is exactly the four kinds below,
      // whatever Init left in the array.
      for (bool& b : myData.myAllowedMissions)
        b = false;
      for (int k : {SY_CAI_CAPTURE_MISSIONS, SY_CAI_BREAK_MISSIONS, SY_CAI_DEFEND_MISSIONS, SY_CAI_ENEMYGROUP_MISSIONS})
        myData.myAllowedMissions[k] = true;
      myBrain->myInitialPurchasePending = false;
      // Makes a twin of each scene platoon with the same ten units but its own state and this
      // bot's blackboard. ResetToIdle comes last, when the units are in.
      for (const SY_CAI_Platoon* p : s.GetPlatoons())
      {
        SY_CAI_Platoon* q = new SY_CAI_Platoon(&myData);
        q->myBlackboard = &myOwn;
        q->myFitnessMaxValue = 0.8f;
        q->myAttackFitnessDistanceNormalisationValue = 800;
        q->myDefendFitnessDistanceNormalisationValue = 800;
        myData.AddPlatoon(q);
        for (SY_CAI_GameUnit* u : p->GetUnits())
          q->AddUnit(u);
        q->ResetToIdle();
      }
    }
    ~Bot()
    {
      // The brain goes first, because it was given pointers to myData and myOwn, which are taken
      // apart next.
      myBrain.reset();
      myData.ClearUnitLists();
      myData.myNeutralVictoryLocations.RemoveAll();
      myData.myVictoryLocationMiniZones.RemoveAll();
      myData.mySharedBlackboard = nullptr;
    }
    // The data is refreshed before the platoons and the brain use it. Platoons and brain share
    // myOwn, so a post a platoon makes in its update is already there when the brain runs in the
    // same tick.
    void Tick()
    {
      myData.Update();
      for (SY_CAI_Platoon* p : myData.GetPlatoons())
        p->Update();
      myBrain->Update();
    }

    SY_CAI_CommanderAI_Data myData;
    SY_CAI_Blackboard myOwn;
    std::unique_ptr<SY_CAI_MilitaryBrain> myBrain;
  };

  void BM_SixteenBotsTick(benchmark::State& aState)
  {
    Scene& s = TheScene();
    // One board for all 16 bots, declared before locBots so that it outlives them. Building the
    // bots stays outside the timed loop.
    SY_CAI_Blackboard locShared;
    for (int k : {7, 8, 9})
      locShared.AddSubject(k);
    std::vector<std::unique_ptr<Bot>> locBots;
    for (int b = 0; b < 16; ++b)
      locBots.push_back(std::make_unique<Bot>(s, locShared, b + 1));
    for (auto _ : aState)
    {
      for (auto& b : locBots)
        b->Tick();
      benchmark::DoNotOptimize(locBots[0]->myBrain->myMissionsInProgress.Count());
    }
    // Without missions the loop would have timed idle bots, so such a run is reported as an error.
    // Bot 0 stands for the rest.
    if (locBots[0]->myBrain->myMissionsInProgress.Count() == 0)
      aState.SkipWithError("the bots took no missions");
  }
  BENCHMARK(BM_SixteenBotsTick)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
