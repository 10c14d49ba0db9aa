// A 10 Hz tick of the match objects on the headless match of 16 players and
// a full unit table: 4 command points with 8 perimeter points of two
// fortifications each, worked on by players in their zones, 16 supports
// cooling their aids, one launch with its children, launch damage and one
// drop bought a tick. Beside it the unit table's own tick of the same match.
// The goal: the objects at most as much again as the table's tick, and
// under 1 ms.
#include "syco_unittypeset.h"
#include "zar_matchfixtures.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zar_spawner.h"
#include "zar_support.h"
#include "zavg_commandpoint.h"
#include "zavg_fortificationpoint.h"
#include "zavg_gamemode.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
  // Builds a 16-player match crowded with units and times two kinds of tick on it. Build sets up
  // the units, command points, supports and spawners, and has to return true before Objects runs,
  // because Objects indexes the lists Build fills. Each benchmark builds a Match of its own, moves
  // the game clock on by 0.1 before a tick and then runs either the unit table's update or
  // Objects. The harness's records are cleared with the timer stopped, so neither figure includes
  // that.
  struct Match
  {
    bool Build()
    {
      h.reset(new ZAR_ServerHarness(16, true));
      if (!h->IsReady() || !ZarLoadFortificationTypes(*h))
        return false;
      // The units stand on a grid 23 wide at a spacing of 62: unit 495 gets column 12 and row 21,
      // so x 784 and z 1342. The whole grid therefore stays short of the command points at z 1480.
      // Every eighth unit is a tank, 62 in all.
      for (int i = 0; i < 496; ++i)
        h->myUnits->CreateUnit(h->Creation(i % 8 == 0 ? "tank" : "crate", i % 16, 40.0f + 62.0f * (float)(i % 23),
                                           40.0f + 62.0f * (float)(i / 23)));
      SYCO_SupportThing* b = myThings.Add("barrage", 0, {"left", "right"});
      b->myNumScoreToTriggerTaunt = 100.0f;
      b->myRechargeTime = 2.0f;
      myThings.Add("left", 1)->myRechargeTime = 1.0f;
      myThings.Add("right", 2);
      myScript.reset(new ZAR_RecordingPlayer(&h->myMission, 255, &h->myTeams, &h->myLog));
      h->Players().SetScriptPlayer(new ZAR_Player(myScript.get(), h->myGame.get()));
      myMode.reset(new ZAVG_GameMode(h->myGame.get(), ZAVO_GameMode::MODE_DOMINATION));
      myPoints.reset(new ZAVG_CommandPointContainer(h->myGame.get()));
      myPoints->SetGameMode(myMode.get());
      myPoints->AddDefinition("zone");
      h->myMission.SetFortificatingValues(4, 0.5f, 1.0f);
      // The ids are built from the loop counters so that none collide: points 100 to 103,
      // perimeters 200 to 231, fortifications 1001 to 1312. For c = 2, p = 1, l = 2 they are 102,
      // 221 and 1212, with the perimeter at x 840 and the fortification at 856.
      for (int c = 0; c < 4; ++c)
      {
        myPoints->AddCommandPoint(100 + c, "zone", KC_Vector3f(200.0f + 300.0f * c, 0.0f, 1480.0f), 60.0f, 0, true, "");
        ZAVG_CommandPoint* cp = myPoints->FindCommandPoint(100 + c);
        for (int p = 0; p < 2; ++p)
        {
          const float x = 200.0f + 300.0f * c + 40.0f * p;
          ZAVG_PerimeterPoint* pp = new ZAVG_PerimeterPoint(x, 0.0f, 1480.0f, 10.0f, 200 + 10 * c + p, cp);
          cp->AddPerimeterPoint(pp);
          pp->SetFortified(true);
          for (int l = 1; l <= 2; ++l)
          {
            ZAVG_FortificationPoint::Placement locPlacement;
            locPlacement.myPosition = KC_Vector3f(x + 8.0f * l, 0.0f, 1490.0f);
            locPlacement.myDirectionZ = 1.0f;
            locPlacement.mySpawnedAgentType = KC_Adler32Hash("quick");
            if (!pp->AddFortificationPoint(
                  ZAVG_FortificationPoint::Create(1000 + 100 * c + 10 * p + l, pp, l, locPlacement)))
              return false;
          }
          // Plain pointers for Objects to walk; the destructor does not delete through them.
          myPerimeters.push_back(pp);
        }
        // Owners alternate between teams 1 and 2, so each team starts with two points.
        cp->SetOwner(c % 2 + 1);
      }
      myTaunts.reset(new ZAVG_TauntManager(h->myGame.get(), &myThings));
      for (int s = 0; s < 16; ++s)
      {
        ZAR_Player* locPlayer = h->Players().GetServerPlayer((unsigned)s);
        mySupports.emplace_back(new ZAR_Support(h->myGame.get(), locPlayer, myTaunts.get(), &myThings));
        mySupports.back()->AddSupportThing(KC_Adler32Hash("barrage"), 1);
        mySupports.back()->AddSupportThing(KC_Adler32Hash("left"), 1);
        mySpawners.emplace_back(new ZAR_Spawner(0, h->myGame.get(), locPlayer, true, s, false, false));
        mySpawners.back()->SetDelays(0.5f, 0.5f);
      }
      myPayload.Add(h->myGame->GetUnitTypes()->GetUnitType("crate"));
      // Whatever the setup recorded is dropped, so the first timed tick does not start with it.
      h->ClearRecords();
      return true;
    }

    // The objects' share of one tick.
    void Objects(int aTick)
    {
      for (size_t i = 0; i < myPerimeters.size(); ++i)
      {
        ZAVG_PerimeterPoint* pp = myPerimeters[i];
        pp->ClearPlayersInZone();
        for (int k = 0; k < 3; ++k)
        {
          // Three neighbouring slots work on each perimeter. Eight perimeters need 24 workers from
          // 16 players, so slots 0 to 7 serve twice: perimeter 5 takes slots 15, 0 and 1.
          const int locSlot = (int)((i * 3 + (size_t)k) % 16);
          pp->SetWork(locSlot, 2 + k);
          pp->AddPlayerInZone(&h->At(locSlot));
        }
      }
      myPoints->UpdateFortifications();
      // The launching support changes with the tick, so each has its turn every 16 ticks, or 1.6
      // seconds of game time. That is less than the barrage's recharge time of 2, and the Reset
      // comes before the use.
      ZAR_Support& s = *mySupports[(size_t)(aTick % 16)];
      // Barrages fly and are gone by the next launch of this support.
      s.Reset();
      s.UseFromScript(KC_Adler32Hash("barrage"), KC_Vector3f(500.0f, 0.0f, 500.0f), 1.0f, 0.0f, 0.0f);
      s.StartCooldown(KC_Adler32Hash("barrage"));
      for (int i = 0; i < s.GetBarrages().Count(); ++i)
        myTaunts->RegisterLaunch(nullptr, (uint8_t)(aTick % 16), s.GetBarrages()[i]->GetBarrageId(),
                                 s.GetBarrages()[i]->GetSupportThing(), 1);
      // Eight hits go round the barrages in turn, each credited to another player slot: tick 12
      // uses slots 12 to 15 and then 0 to 3.
      for (int k = 0; k < 8; ++k)
        myTaunts->AddLaunchDamage(s.GetBarrages()[k % s.GetBarrages().Count()]->GetBarrageId(), 20.0f,
                                  (unsigned)((aTick + k) % 16));
      // Keeps the records from growing with the number of iterations, which would make later ticks
      // dearer than early ones.
      if (myTaunts->GetNumRecords() > 64)
        myTaunts->Clear();
      // One support launches and one spawner buys, but all sixteen of both are updated every tick.
      for (auto& t : mySupports)
      {
        t->UpdateBarrages();
        t->UpdateCooling();
      }
      for (auto& d : mySpawners)
        d->Update();
      ZAR_Spawner& d = *mySpawners[(size_t)(aTick % 16)];
      // The tests run in order: if Cancel returns true, no payload is set and no spawn starts in
      // this tick.
      if (!d.Cancel() && d.SetPayload(myPayload))
        d.StartSpawn();
    }

    ~Match()
    {
      // Supports and spawners go first, while the taunt manager, the players and the game they
      // were given still exist. The remaining members follow in reverse order of declaration.
      mySupports.clear();
      mySpawners.clear();
      myPoints.reset();
    }

    // Declared first and so destroyed last: the objects below were built with pointers to its
    // game.
    std::unique_ptr<ZAR_ServerHarness> h;
    ZarTestSupportThings myThings;
    std::unique_ptr<ZAR_RecordingPlayer> myScript;
    std::unique_ptr<ZAVG_GameMode> myMode;
    std::unique_ptr<ZAVG_CommandPointContainer> myPoints;
    std::unique_ptr<ZAVG_TauntManager> myTaunts;
    std::vector<ZAVG_PerimeterPoint*> myPerimeters;
    std::vector<std::unique_ptr<ZAR_Support>> mySupports;
    std::vector<std::unique_ptr<ZAR_Spawner>> mySpawners;
    ZAR_Spawner::UnitTypes myPayload{2, 2};
  };
}

static void BM_UnitTableTick(benchmark::State& state)
{
  Match m;
  if (!m.Build())
  {
    state.SkipWithError("the fixture match did not load");
    return;
  }
  float locNow = 100.0f;
  for (auto _ : state)
  {
    locNow += 0.1f;
    m.h->myGame->SetTime(locNow);
    m.h->myUnits->UpdateTick(locNow, 0.1f);
    state.PauseTiming();
    m.h->ClearRecords();
    state.ResumeTiming();
  }
  state.counters["units"] = m.h->myUnits->GetCount();
}
BENCHMARK(BM_UnitTableTick)->Unit(benchmark::kMicrosecond);

static void BM_MatchObjectsTick(benchmark::State& state)
{
  Match m;
  if (!m.Build())
  {
    state.SkipWithError("the fixture match did not load");
    return;
  }
  float locNow = 100.0f;
  int locTick = 0;
  for (auto _ : state)
  {
    locNow += 0.1f;
    m.h->myGame->SetTime(locNow);
    m.Objects(++locTick);
    state.PauseTiming();
    m.h->ClearRecords();
    state.ResumeTiming();
  }
  int locBuilt = 0;
  for (ZAVG_PerimeterPoint* pp : m.myPerimeters)
    for (int i = 0; i < pp->GetNumFortificationPoints(); ++i)
      locBuilt += pp->GetFortificationPointByIndex(i)->IsBuilt();
  // At most 16, from eight perimeters with two fortifications each; it shows how far the players'
  // work got during the run.
  state.counters["built"] = locBuilt;
  state.counters["units"] = m.h->myUnits->GetCount();
}
BENCHMARK(BM_MatchObjectsTick)->Unit(benchmark::kMicrosecond);
