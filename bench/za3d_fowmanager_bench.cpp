// The fog of war's grid with 4,096 units of the local team spread over a
// flat 1536-unit playfield (view ranges 40 to 120, one in eight moving 3
// units a frame): a whole sweep of the grid, one frame of the update with
// the default cost budget and with the block budget alone, and beside them
// the plain loop that tests every cell against every unit.
#include "ki_time.h"
#include "kc_misc.h"
#include "syco_map.h"
#include "syco_playerinfo.h"
#include "za3d_fowmanager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
  class FlatMap : public SYCO_Map
  {
  public:
    FlatMap()
    {
      const int n = 513;
      myHeightMap = new uint16_t[n * n];
      for (int i = 0; i < n * n; ++i)
        myHeightMap[i] = 0x2000;
      myHeightMapSize = SizeI{n, n};
      mySampleAreaSize = SizeF{n * 3.0f, n * 3.0f};
      myWorldSize = SizeF{(n - 1) * 3.0f, (n - 1) * 3.0f};
      myPlayfield = Rect{0, 0, n - 1, n - 1};
      myHierarchicalHeightMap.Init(myHeightMap, n, n, myWorldSize.x, myWorldSize.z);
      ourInstance = this;
    }
    ~FlatMap() override { ourInstance = nullptr; }
  };

  class BenchUnit : public ZA3D_FOWUnit
  {
  public:
    KC_Vector3f GetFOWPosition() const override { return myPosition; }
    int GetFOWTeam() const override { return 1; }
    float GetViewRange() const override { return myRange; }
    KC_Vector3f myPosition;
    float myRange;
  };

  const int locUnits = 4096;

  struct Scene
  {
    Scene()
    {
      KC_SRand(66);
      myUnits.resize(locUnits);
      for (BenchUnit& u : myUnits)
      {
        u.myPosition = KC_Vector3f(1536.0f * (float)KC_Rand() / 32768.0f, 16.0f, 1536.0f * (float)KC_Rand() / 32768.0f);
        u.myRange = 40.0f + 80.0f * (float)KC_Rand() / 32768.0f;
      }
      myInfo.SetTeam(1);
      myInfo.SetSpectator(false);
      ZA3D_FOWManager::Create();
      ZA3D_FOWManager::GetInstance()->SetLocalPlayerInfo(&myInfo);
      for (BenchUnit& u : myUnits)
        ZA3D_FOWManager::GetInstance()->AddUnit(&u);
    }
    ~Scene() { ZA3D_FOWManager::Destroy(); }
    void Move(int aFrame)
    {
      for (size_t i = (size_t)(aFrame & 7); i < myUnits.size(); i += 8)
      {
        KC_Vector3f& p = myUnits[i].myPosition;
        p.x += (i & 16) ? 3.0f : -3.0f;
        if (p.x < 0.0f || p.x > 1536.0f)
          p.x = 768.0f;
      }
    }
    FlatMap myMap;
    std::vector<BenchUnit> myUnits;
    SYCO_PlayerInfo myInfo;
  };

  void BM_FogSweep(benchmark::State& aState)
  {
    Scene locScene;
    ZA3D_FOWManager& f = *ZA3D_FOWManager::GetInstance();
    f.myMaxAllowedCostPerUpdate = 1 << 30;
    int locFrame = 0;
    for (auto _ : aState)
    {
      locScene.Move(locFrame++);
      const int locTarget = f.GetNumSweeps() + 1;
      while (f.GetNumSweeps() < locTarget)
        f.Update(false);
    }
  }
  BENCHMARK(BM_FogSweep)->Unit(benchmark::kMillisecond);

  void BM_FogFrame(benchmark::State& aState)
  {
    Scene locScene;
    ZA3D_FOWManager& f = *ZA3D_FOWManager::GetInstance();
    // Settle first: every unit seen once with the budget off.
    f.myMaxAllowedCostPerUpdate = 1 << 30;
    while (f.GetNumSweeps() < 3)
      f.Update(false);
    // Argument: the cost budget (5000 is the console default; a huge one
    // leaves the 80-block budget alone to bound the frame).
    f.myMaxAllowedCostPerUpdate = (int)aState.range(0);
    int locFrame = 0;
    for (auto _ : aState)
    {
      locScene.Move(locFrame++);
      f.Update(false);
    }
  }
  BENCHMARK(BM_FogFrame)->Arg(5000)->Arg(1 << 30)->Unit(benchmark::kMicrosecond);

  void BM_PlainLoopSweep(benchmark::State& aState)
  {
    Scene locScene;
    const ZA3D_FOWManager& f = *ZA3D_FOWManager::GetInstance();
    std::vector<short> locGrid(128 * 128);
    // Argument 1: stop at a cell's first witness; 0: test every unit.
    const bool locFirstHit = aState.range(0) != 0;
    int locFrame = 0;
    for (auto _ : aState)
    {
      locScene.Move(locFrame++);
      for (int z = 0; z < 128; ++z)
        for (int x = 0; x < 128; ++x)
        {
          KC_Vector3f p = f.GetCellPosition(x, z);
          p.y = locScene.myMap.GetY(p.x, p.z, true, true);
          short locValue = -1;
          for (int u = 0; u < locUnits && !(locFirstHit && locValue >= 0); ++u)
          {
            const BenchUnit& b = locScene.myUnits[(size_t)u];
            if (b.myRange * b.myRange > (b.myPosition - p).Length2())
              locValue = (short)u;
          }
          locGrid[(size_t)z * 128 + (size_t)x] = locValue;
        }
      benchmark::DoNotOptimize(locGrid.data());
    }
  }
  BENCHMARK(BM_PlainLoopSweep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}
