// A whole 10 Hz tick of the server's unit table on the headless match: 512
// units of 16 players, the table's tick (timers, due damage, components,
// removals), one ring query of 60 units around every unit, and 32 hits and
// heals reported to all players. The goal is under 2 ms a tick. Beside it
// the same table of 512 armed vehicles, each attacking an enemy neighbour:
// the tick of their weapon groups (aim, line of fire, firing and reload).
#include "ki_time.h"
#include "zar_player.h"
#include "zar_serverharness.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace
{
  void ClearRecords(ZAR_ServerHarness& h)
  {
    h.myLog.clear();
    for (int i = 0; i < 16; ++i)
    {
      h.At(i).myEvents.clear();
      h.At(i).myValues.clear();
    }
  }
}

static void BM_ServerTickOf512Units(benchmark::State& state)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
  if (!h->IsReady())
  {
    state.SkipWithError("the fixture match did not load");
    return;
  }
  // 448 crates on a grid and 64 tanks between them.
  for (int i = 0; i < 512; ++i)
  {
    const bool locTank = i % 8 == 0;
    ZAR_Unit::Creation c = h->Creation(locTank ? "tank" : "crate", i % 16, 40.0f + 62.0f * (float)(i % 23),
                                       40.0f + 62.0f * (float)(i / 23) + (locTank ? 31.0f : 0.0f));
    c.myCreationTagB = 0;
    h->myUnits->CreateUnit(c);
  }
  if (h->myUnits->GetCount() != 512)
  {
    state.SkipWithError("the table is not full");
    return;
  }
  ClearRecords(*h);
  std::mt19937 r(76);
  ZAR_UnitContainer::UnitList locNear(64, 64);
  float locNow = 0.0f;
  long locFound = 0;
  for (auto _ : state)
  {
    locNow += 0.1f;
    h->myGame->SetTime(locNow);
    h->myUnits->UpdateTick(locNow, 0.1f);
    for (unsigned i = 0; i < ZAR_UnitContainer::MAX_UNITS; ++i)
      if (ZAR_Unit* u = h->myUnits->GetUnit(i))
      {
        locNear.RemoveAll();
        h->myUnits->FindUnitsInRing(u->GetPosition(), 0.0f, 60.0f, locNear);
        locFound += locNear.Count();
      }
    for (int k = 0; k < 32; ++k)
      if (ZAR_Unit* u = h->myUnits->GetUnit(r() % 512u))
      {
        u->Damage(1, &h->At(k % 16), 0, nullptr);
        u->ChangeHealth(1, &h->At(k % 16), 0, nullptr);
      }
    state.PauseTiming();
    ClearRecords(*h);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(locFound);
  state.counters["units"] = h->myUnits->GetCount();
}
BENCHMARK(BM_ServerTickOf512Units)->Unit(benchmark::kMicrosecond);

static void BM_ServerTickOf512ArmedUnits(benchmark::State& state)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
  if (!h->IsReady())
  {
    state.SkipWithError("the fixture match did not load");
    return;
  }
  for (int i = 0; i < 512; ++i)
  {
    ZAR_Unit::Creation c =
      h->Creation("raider", i % 16, 40.0f + 62.0f * (float)(i % 23), 40.0f + 62.0f * (float)(i / 23));
    c.myCreationTagB = 0;
    h->myUnits->CreateUnit(c);
  }
  if (h->myUnits->GetCount() != 512)
  {
    state.SkipWithError("the table is not full");
    return;
  }
  for (int s = 0; s < 16; ++s)
    for (int u = 0; u < 512; ++u)
      h->myGame->SetUnitSeen(s, u, true);
  // Every unit attacks the first neighbour of another team in reach.
  int locAttacking = 0;
  for (unsigned i = 0; i < ZAR_UnitContainer::MAX_UNITS; ++i)
    if (ZAR_Unit* u = h->myUnits->GetUnit(i))
      for (int d : {1, -1, 23, -23, 24, -24, 22, -22})
      {
        ZAR_Unit* t = h->myUnits->GetUnit((unsigned)((int)i + d) % 512u);
        if (t && t->GetTeam() != u->GetTeam() && (t->GetPosition() - u->GetPosition()).Length() < 95.0f &&
            u->AttackUnit(t))
        {
          ++locAttacking;
          break;
        }
      }
  ClearRecords(*h);
  float locNow = 0.0f;
  long locShots = 0;
  KI_Time::ourElapsedTime = 0.1f;
  for (auto _ : state)
  {
    locNow += 0.1f;
    KI_Time::ourCurrentTime = locNow;
    h->myGame->SetTime(locNow);
    h->myUnits->UpdateTick(locNow, 0.1f);
    state.PauseTiming();
    locShots += h->At(0).Count("ProjectileStraightCreate");
    ClearRecords(*h);
    state.ResumeTiming();
  }
  state.counters["units"] = h->myUnits->GetCount();
  state.counters["attacking"] = locAttacking;
  state.counters["shots_per_tick"] = benchmark::Counter((double)locShots, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ServerTickOf512ArmedUnits)->Unit(benchmark::kMicrosecond);
