// A whole 10 Hz tick of the server's unit table on the headless match: 512
// units of 16 players, the table's tick (timers, due damage, components,
// removals), one ring query of 60 units around every unit, and 32 hits and
// heals reported to all players. The goal is under 2 ms a tick. Beside it
// the same table of 512 armed vehicles, each attacking an enemy neighbour:
// the tick of their weapon groups (aim, line of fire, firing and reload);
// and the movement of 512 tanks driving orders of about 100 units on the
// navigation meshes: a 10 Hz tick is about 3,300 fixed steps with their
// waypoint and path tests; the goal is under 5 ms. Last, the table full of
// the match objects' kinds.
#include "ki_time.h"
#include "navmesh_maps.h"
#include "syco_unittype.h"
#include "zar_mover.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zek.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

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
  h->ClearRecords();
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
    h->ClearRecords();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(locFound);
  state.counters["units"] = h->myUnits->GetCount();
}
BENCHMARK(BM_ServerTickOf512Units)->Unit(benchmark::kMicrosecond);

// The match tick's line-of-sight pass over a full table: 512 spotters
// (sight 100) of 16 players on both sides, about 8 within sight of each.
static void BM_VisibilityOf512Seers(benchmark::State& state)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
  if (!h->IsReady())
  {
    state.SkipWithError("the fixture match did not load");
    return;
  }
  for (int i = 0; i < 512; ++i)
    h->myUnits->CreateUnit(h->Creation("spotter", i % 16, 40.0f + 62.0f * (float)(i % 23), 40.0f + 62.0f * (float)(i / 23)));
  if (h->myUnits->GetCount() != 512)
  {
    state.SkipWithError("the table is not full");
    return;
  }
  for (auto _ : state)
    h->myUnits->UpdateVisibility();
  int locSeen = 0;
  for (int u = 0; u < 512; ++u)
    locSeen += h->myGame->IsUnitSeen(0, u) ? 1 : 0;
  state.counters["seen"] = locSeen;
}
BENCHMARK(BM_VisibilityOf512Seers)->Unit(benchmark::kMicrosecond);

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
  h->ClearRecords();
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
    h->ClearRecords();
    state.ResumeTiming();
  }
  state.counters["units"] = h->myUnits->GetCount();
  state.counters["attacking"] = locAttacking;
  state.counters["shots_per_tick"] = benchmark::Counter((double)locShots, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ServerTickOf512ArmedUnits)->Unit(benchmark::kMicrosecond);

static void BM_MoverTickOf512Units(benchmark::State& state)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
  if (!h->IsReady())
  {
    state.SkipWithError("the fixture match did not load");
    return;
  }
  std::vector<ZAVAI_ObstacleBox> locBoxes[3];
  std::mt19937 r(78);
  for (int i = 0; i < 24; ++i)
  {
    const float x = 100.0f + (float)(r() % 1300u), z = 100.0f + (float)(r() % 1300u);
    for (int t = 0; t < 3; ++t)
      locBoxes[t].push_back(navtest::MakeBox(x, z, 12.0f, 12.0f, 0.3f * (float)i));
  }
  if (!h->BuildNavigation(locBoxes))
  {
    state.SkipWithError("the navigation meshes were not built");
    return;
  }
  const SYCO_UnitType* locType = h->Type("heavy");
  const Zek* locRecord = locType && locType->GetParasites() ? locType->GetParasites()->GetMember(0u) : nullptr;
  std::vector<std::unique_ptr<ZAR_Mover>> locMovers;
  for (int i = 0; i < 512; ++i)
  {
    ZAR_Unit::Creation c =
      h->Creation("heavy", i % 16, 60.0f + 62.0f * (float)(i % 23), 60.0f + 62.0f * (float)(i / 23));
    c.myCreationTagB = 0;
    ZAR_Unit* u = h->myUnits->CreateUnit(c);
    if (u)
      locMovers.emplace_back(ZAR_Mover::Create(u, 1000u + u->GetId(), locRecord, h->myUnits.get()));
    if (!locMovers.empty() && !locMovers.back())
      locMovers.pop_back();
  }
  if (locMovers.size() != 512)
  {
    state.SkipWithError("not every tank got its mover");
    return;
  }
  auto Order = [&](ZAR_Mover& m) {
    const KC_Vector3f p = m.GetHost()->GetPosition();
    for (int k = 0; k < 8; ++k)
    {
      const float a = 6.2831853f * (float)(r() % 1000u) / 1000.0f;
      const KC_Vector3f locGoal(p.x + 100.0f * std::sin(a), 0.0f, p.z + 100.0f * std::cos(a));
      if (locGoal.x > 20.0f && locGoal.x < 1500.0f && locGoal.z > 20.0f && locGoal.z < 1500.0f &&
          m.MoveToPosition(locGoal, 100.0f, 0.0f, 0.0f, false, -1))
        return;
    }
  };
  KI_Time::ourCurrentTime = 1.0f;
  for (auto& m : locMovers)
  {
    Order(*m);
    m->ParasiteUpdate();
  }
  h->ClearRecords();
  uint32_t locStepsBefore = 0;
  for (auto& m : locMovers)
    locStepsBefore += m->GetNumSteps();
  long locTicks = 0;
  for (auto _ : state)
  {
    KI_Time::ourCurrentTime += 0.1f;
    for (auto& m : locMovers)
      m->ParasiteUpdate();
    state.PauseTiming();
    for (auto& m : locMovers)
      if (!m->IsMoving())
        Order(*m);
    h->ClearRecords();
    ++locTicks;
    state.ResumeTiming();
  }
  uint32_t locSteps = 0;
  for (auto& m : locMovers)
    locSteps += m->GetNumSteps();
  state.counters["steps_per_tick"] = locTicks ? (double)(locSteps - locStepsBefore) / (double)locTicks : 0.0;
  locMovers.clear();
}
BENCHMARK(BM_MoverTickOf512Units)->Unit(benchmark::kMicrosecond);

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
  h->ClearRecords();
  float locNow = 0.0f;
  for (auto _ : state)
  {
    locNow += 0.1f;
    KI_Time::ourCurrentTime = locNow;
    h->myGame->SetTime(locNow);
    h->myUnits->UpdateTick(locNow, 0.1f);
    h->myMarkers->Update(locNow);
    state.PauseTiming();
    h->ClearRecords();
    state.ResumeTiming();
  }
  state.counters["units"] = h->myUnits->GetCount();
}
BENCHMARK(BM_ServerTickOf512MatchObjects)->Unit(benchmark::kMicrosecond);
