// The mega map's per-frame icon lists: 17 slots holding 512 units in squads
// of eight of mixed classes, projected and laid out every frame. The class
// icons' bitmaps are looked up once by path, not per squad or frame (the
// "bitmap lookups" counter stays at the number of classes).
#include "zavp_megamap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
  // Answers the map from tables built once in the constructor, so the link's own cost stays small.
  // The squads point into myUnits, which therefore must not be resized after they are made.
  struct BenchLink : ZAVP_MegaMap::Link
  {
    BenchLink()
    {
      mySquads.resize(ZAVP_MegaMap::NUM_ICON_LISTS);
      myUnits.resize(512);
      // These are made-up addresses that must never be dereferenced. The low four bits carry the
      // class, which GetUnitClass reads back with % 16: u = 5 gives 16 * 6 + 35 % 9 = 104, and 104
      // % 16 = 8. Classes run from 0 to 8, and no pointer is null.
      for (int u = 0; u < 512; ++u)
        myUnits[size_t(u)] = reinterpret_cast<SYP_Unit*>(intptr_t(16 * (u + 1) + (u * 7) % 9));
      // 64 squads of 8 cover the 512 units exactly. Dealt out over 17 lists, the first 13 get four
      // squads and the other four get three.
      for (int q = 0; q < 64; ++q)
      {
        ZAVP_MegaMap::Squad s{float(q * 23 % 1536), float(q * 41 % 1536), 0.0f, 0.0f, false,
                              myUnits.data() + 8 * q, 8};
        mySquads[size_t(q % ZAVP_MegaMap::NUM_ICON_LISTS)].push_back(s);
      }
      for (int c = 0; c < ZAVP_MegaMap::NUM_UNIT_CLASSES; ++c)
        myPaths[c] = "data/gui/icons/class" + std::to_string(c) + ".dds";
    }
    bool IsPlayerSlot(int) const override { return true; }
    int GetNumSquads(int aSlot) const override { return int(mySquads[size_t(aSlot)].size()); }
    bool GetSquad(int aSlot, int anIndex, ZAVP_MegaMap::Squad& aSquad) const override
    {
      aSquad = mySquads[size_t(aSlot)][size_t(anIndex)];
      return true;
    }
    int GetUnitClass(const SYP_Unit* aUnit) const override { return int(reinterpret_cast<intptr_t>(aUnit) % 16); }
    const char* GetClassIconPath(int aClass) const override { return myPaths[aClass].c_str(); }
    // Hands out ids from 1 upwards, so the last id is also the number of bitmaps loaded.
    int AddBitmap(const char*) override { return ++myBitmaps; }
    bool GetBitmapSize(int, float& aWidth, float& aHeight) const override
    {
      aWidth = 0.02f;
      aHeight = 0.03f;
      return true;
    }
    // Scales a 1536-wide world to 0 to 1 and flips z, so that z = 384 lands at y = 0.75. No point
    // is rejected.
    bool WorldToScreen(const KC_Vector3f& aPoint, float& anX, float& aY) const override
    {
      anX = aPoint.x / 1536.0f;
      aY = 1.0f - aPoint.z / 1536.0f;
      return true;
    }
    std::vector<std::vector<ZAVP_MegaMap::Squad>> mySquads;
    std::vector<SYP_Unit*> myUnits;
    std::string myPaths[ZAVP_MegaMap::NUM_UNIT_CLASSES];
    int myBitmaps = 0;
  };

  void BM_MegaMapIconLists512Units(benchmark::State& aState)
  {
    BenchLink locLink;
    ZAVP_MegaMap* locMap = ZAVP_MegaMap::Create(&locLink, nullptr);
    locMap->SetEnabled(true, 0.5f, true);
    for (auto _ : aState)
    {
      locMap->Update(false, 0.5f, 0.5f);
      benchmark::DoNotOptimize(locMap->GetIconList(0).Count());
    }
    // Counted after the timing, from the lists the last Update left behind.
    int locIcons = 0;
    for (int s = 0; s < ZAVP_MegaMap::NUM_ICON_LISTS; ++s)
      locIcons += locMap->GetIconList(s).Count();
    aState.counters["icons"] = double(locIcons);
    aState.counters["bitmap lookups"] = double(locMap->GetBitmapLookups());
    aState.counters["bitmaps loaded"] = double(locLink.myBitmaps);
    // The map goes before locLink, which it was created with and which lives until the function
    // returns.
    delete locMap;
  }
  BENCHMARK(BM_MegaMapIconLists512Units)->Unit(benchmark::kMicrosecond);
}
