// A whole 10 Hz tick of the server's unit table on the headless match: 512
// units of 16 players, the table's tick (timers, due damage, components,
// removals), one ring query of 60 units around every unit, and 32 hits and
// heals reported to all players. The goal is under 2 ms a tick.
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

// The same table full of the match objects' kinds (mines, triggers,
// regenerators, seers, death effects, transports with squads, crewed
// positions, ability units and residents), with the support markers' step:
// what the components and services add to a tick. Goal: at most as much
// again as the tick above, and under 1 ms.
static void BM_ServerTickOf512MatchObjects(benchmark::State& state)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
  if (!h->IsReady())
  {
    state.SkipWithError("the fixture match did not load");
    return;
  }
  const char* const locKinds[] = {"mine", "sweeper", "medic", "spotter", "smoker", "truck",
                                  "sergeant", "gunpost", "crewman", "smokelayer", "dweller"};
  std::mt19937 r(76);
  for (int i = 0; h->myUnits->GetCount() < 512 && i < 2000; ++i)
  {
    ZAR_Unit::Creation c = h->Creation(locKinds[r() % 11], i % 16, 40.0f + (float)(r() % 1450),
                                       40.0f + (float)(r() % 1450));
    c.myCreationTagB = 0;
    h->myUnits->CreateUnit(c);
  }
  if (h->myUnits->GetCount() != 512)
  {
    state.SkipWithError("the table is not full");
    return;
  }
  for (int m = 0; m < 64; ++m)
  {
    ZAR_SupportMarker locMarker;
    locMarker.myId = m;
    locMarker.myTeam = 1 + m % 2;
    locMarker.myOwnerSlot = m % 16;
    locMarker.myPoint = KC_Vector3f((float)(r() % 1536), 0.0f, (float)(r() % 1536));
    locMarker.myLifetime = 1e9f;
    h->myMarkers->AddSupportMarker(locMarker);
  }
  ClearRecords(*h);
  float locNow = 0.0f;
  for (auto _ : state)
  {
    locNow += 0.1f;
    KI_Time::ourCurrentTime = locNow;
    h->myGame->SetTime(locNow);
    h->myUnits->UpdateTick(locNow, 0.1f);
    h->myMarkers->Update(locNow);
    state.PauseTiming();
    ClearRecords(*h);
    state.ResumeTiming();
  }
  state.counters["units"] = h->myUnits->GetCount();
}
BENCHMARK(BM_ServerTickOf512MatchObjects)->Unit(benchmark::kMicrosecond);
