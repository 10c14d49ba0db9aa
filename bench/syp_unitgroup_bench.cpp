// The per-frame grouping of the mega map: 512 units of four players
// scattered over the map, grouped and merged once a frame (goal: under
// 0.5 ms); and the health bars' sight test of 512 anchors against the hill
// map's terrain (goal: under 1 ms).
#include "kc_vector3f.h"
#include "syco_map.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitgroupmanager.h"
#include "syp_unitselection.h"
#include "zav_testutil.h"
#include "zavp_clientunitfixture.h"
#include "zavp_root.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
  // A fixed linear congruential sequence: the same scatter every run.
  struct Scatter
  {
    uint32_t myState = 12345u;
    float Next(float aRange)
    {
      // Unsigned arithmetic wraps at 2^32, which is the modulus of the sequence.
      myState = myState * 1664525u + 1013904223u;
      // The low 8 bits are dropped and the upper 24 fit a float exactly. Divided by 2^24 they give
      // a fraction from 0 to just below 1, so a state of 0x80000000 yields half of aRange.
      return aRange * (float)(myState >> 8) / 16777216.0f;
    }
  };

  void BM_GroupScatteredUnits(benchmark::State& aState)
  {
    ZAVP_ClientUnitFixture locKit;
    if (!locKit.IsReady())
    {
      aState.SkipWithError("the client unit kit could not be set up");
      return;
    }
    ZAVP_Root::ourMission = &locKit.myMission;
    Scatter s;
    for (int i = 0; i < 512; ++i)
    {
      // Owner and kind follow different remainders, so each owner gets both kinds: unit 0 is a
      // local jeep, 1 the other side's tank, 2 a local tank, 3 the other side's jeep.
      SYCO_PlayerInfo* locOwner = i % 2 ? locKit.OtherInfo() : locKit.LocalInfo();
      if (!locKit.Make(i, i % 3 ? "tank" : "jeep", 100.0f + s.Next(1400.0f), 100.0f + s.Next(1400.0f), 0, locOwner,
                       i % 2 ? 2 : 1))
      {
        aState.SkipWithError("a unit could not be made");
        return;
      }
    }
    std::unique_ptr<SYP_UnitGroupManager> locManager(SYP_UnitGroupManager::Create());
    int locGroups = 0;
    for (auto _ : aState)
    {
      locManager->Rebuild(true);
      locGroups = locManager->GetGroups(ZAVP_ClientUnitFixture::LOCAL_SLOT).Count() +
                  locManager->GetGroups(ZAVP_ClientUnitFixture::LOCAL_SLOT + 1).Count();
      benchmark::DoNotOptimize(locGroups);
    }
    aState.counters["groups"] = (double)locGroups;
    // The mission is a member of locKit, which dies on return, so the global pointer is cleared
    // first.
    ZAVP_Root::ourMission = nullptr;
  }
  BENCHMARK(BM_GroupScatteredUnits)->Unit(benchmark::kMicrosecond);

  KC_Vector3f ourCamera(768.0f, 30.0f, 300.0f);
  bool locCamera(KC_Vector3f& anOut)
  {
    anOut = ourCamera;
    return true;
  }

  void BM_HealthBarSight(benchmark::State& aState)
  {
    ZavTempDir locDir;
    const std::string locFile = locDir.File("hill.raw");
    {
      std::vector<uint8_t> locBytes(513 * 513 * 2);
      for (int z = 0; z < 513; ++z)
        for (int x = 0; x < 513; ++x)
        {
          // Sample 256 is the middle of 0 to 512, so the hill peaks there and the offsets run from
          // -768 to 768 at 3 units a sample.
          const float dx = (x - 256) * 3.0f, dz = (z - 256) * 3.0f;
          const float v = 100.0f * std::exp(-(dx * dx + dz * dz) / (2.0f * 200.0f * 200.0f));
          // At 512 steps per unit the peak of 100 becomes 51200 (0xC800), stored low byte first as
          // 00 C8. A height of 128 would no longer fit 16 bits.
          const uint16_t q = (uint16_t)std::lround(v * 512.0f);
          locBytes[(z * 513 + x) * 2] = (uint8_t)(q & 0xFF);
          locBytes[(z * 513 + x) * 2 + 1] = (uint8_t)(q >> 8);
        }
      // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
      // file before LoadHeightMap opens it.
      std::ofstream(locFile, std::ios::binary).write((const char*)locBytes.data(), (std::streamsize)locBytes.size());
    }
    SYCO_Map locMap;
    if (!locMap.LoadHeightMap(locFile.c_str()))
    {
      aState.SkipWithError("the hill map could not be loaded");
      return;
    }
    SYP_UnitSelection::ourOverlayMap = &locMap;
    SYP_UnitSelection::ourOverlayHooks.myCameraPosition = locCamera;
    std::vector<KC_Vector3f> locAnchors;
    Scatter s;
    for (int i = 0; i < 512; ++i)
    {
      const float x = 50.0f + s.Next(1436.0f), z = 50.0f + s.Next(1436.0f);
      // Anchors are placed before the timed loop, so the terrain lookup for their height is not
      // measured.
      locAnchors.push_back(KC_Vector3f(x, locMap.GetY(x, z) + 4.4f, z));
    }
    int locHidden = 0;
    for (auto _ : aState)
    {
      // Starting from zero each time makes the counter report one pass over the anchors, not a sum
      // over iterations.
      locHidden = 0;
      for (const KC_Vector3f& a : locAnchors)
        locHidden += SYP_UnitSelection::IsHiddenByTerrain(a) ? 1 : 0;
      benchmark::DoNotOptimize(locHidden);
    }
    aState.counters["hidden"] = (double)locHidden;
    SYP_UnitSelection::ourOverlayHooks.myCameraPosition = nullptr;
    SYP_UnitSelection::ourOverlayMap = nullptr;
  }
  BENCHMARK(BM_HealthBarSight)->Unit(benchmark::kMicrosecond);
}
