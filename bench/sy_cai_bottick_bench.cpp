// What the bots of a match do in one 0.2 s tick at most, for 16 bots: a
// spawn search for a bought unit, 40 attack positions around a target and
// the move positions of a 99-unit block, all on the 513 x 513 analysis
// grids; beside it a plain loop over the same grid bytes (every cell of the
// passability, terrain-id and zone grids once a bot), the floor the tick
// is compared with.
#include "sy_ai_formation.h"
#include "sy_cai_attackpositiondb.h"
#include "sy_cai_terraindata.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
  const int N = SY_CAI_TerrainData::FINE_RESOLUTION;
  const int D = 256;
  const float WORLD = 1536.0f;
  const int BOTS = 16;

  // Answers the spawn search from fixed data, the same for every team, so the time measured is the
  // search's own and not that of a game behind it.
  class BenchSpawnServices : public SY_CAI_SpawnServices
  {
  public:
    explicit BenchSpawnServices(const std::vector<uint8_t>& someZones) : myZones(someZones) {}
    const uint8_t* GetTeamZoneMap(int) override { return myZones.data(); }
    // Must equal the value the Scene fills its zone grid with, or untouched cells would no longer
    // read as empty.
    uint8_t GetEmptyZoneValue() const override { return 5; }
    bool IsInDeploymentZone(const KC_Vector3f&, int) override { return true; }
    bool IsPointClaimed(const KC_Vector2f& aPoint, int) override
    {
      for (const KC_Vector2f& c : myClaims)
        if (SY_CAI_TerrainData::IsWithinClaimDistance(c, aPoint))
          return true;
      return false;
    }
    void CollectDeploymentTerrainIds(int) override {}
    // A constant instead of a random number, so repeated ticks do the same work and their times
    // can be compared.
    float GetRandom() override { return 0.5f; }

    // A reference, not a copy: the Scene paints the team zones after this object is made, and they
    // show through here. The vector must outlive the services.
    const std::vector<uint8_t>& myZones;
    std::vector<KC_Vector2f> myClaims;
  };

  // The formation ground read from the passability grid.
  class GridGround : public SY_AIFormationGround
  {
  public:
    explicit GridGround(const uint8_t* aGrid) : myGrid(aGrid) {}
    bool IsFreeInPlayArea(const KC_Vector3f& p, int) override { return Passable(p); }
    bool IsInBlockingTriangle(const KC_Vector3f& p, int) override { return !Passable(p); }
    // A way is judged by the cell at its end alone, so this costs one grid read however long the
    // way is. The blocked test below does the same.
    bool IsWayClear(const KC_Vector3f&, const KC_Vector3f& aTo, int) override { return Passable(aTo); }
    bool IsPassable(const KC_Vector3f& p, int) override { return Passable(p); }
    bool IsStraightWayBlocked(const KC_Vector3f&, const KC_Vector3f& aTo, int) override { return !Passable(aTo); }
    int GetNumBlockingSets() override { return 4; }

  private:
    bool Passable(const KC_Vector3f& p) const
    {
      // Scales a world position to a cell and drops the fraction: x = 700 gives 700 * 513 / 1536 =
      // 233.8, so column 233. x = 1536 gives 513, which the range test below turns into not
      // passable before the grid is read.
      const int c = (int)(p.x * (float)N / WORLD);
      const int r = (int)(p.z * (float)N / WORLD);
      return c >= 0 && c < N && r >= 0 && r < N && myGrid[r * N + c] == 1;
    }
    const uint8_t* myGrid;
  };

  struct Scene
  {
    // Map-like ground: 120 blocked rectangles of 3 to 30 cells a side; or,
    // the worst case, one cell in nine blocked at random, where no block
    // of 99 fits anywhere and every one is spread.
    explicit Scene(bool aScatterFlag) : myZones(D * D, 5), myServices(myZones)
    {
      // 1 is passable and 0 blocked, the same meaning GridGround reads from these bytes.
      myPass.assign(N * N, 1);
      uint32_t s = 7;
      // A fixed seed makes the same ground on every run. The upper 16 bits of the state are
      // returned, so the values go from 0 to 65535.
      auto Next = [&s]() {
        s = s * 1103515245u + 12345u;
        return s >> 16;
      };
      if (aScatterFlag)
      {
        for (int i = 0; i < N * N; ++i)
          if (Next() % 9 == 0)
            myPass[i] = 0;
      }
      else
      {
        for (int k = 0; k < 120; ++k)
        {
          const int x0 = (int)(Next() % N), z0 = (int)(Next() % N);
          const int w = 3 + (int)(Next() % 28), h = 3 + (int)(Next() % 28);
          // A rectangle that starts near the far edge is cut off there: with z0 = 510 and a height
          // of 10, rows 510 to 512 are blocked. Rectangles may overlap.
          for (int z = z0; z < z0 + h && z < N; ++z)
            for (int x = x0; x < x0 + w && x < N; ++x)
              myPass[z * N + x] = 0;
        }
      }
      // The fill gets a copy to work on, so nothing it writes there can reach myPass, which still
      // serves as the passability grid below.
      std::vector<uint8_t> locWork(myPass);
      myIds.assign(N * N, 0);
      SY_CAI_TerrainData::FillTerrainIds(locWork.data(), myIds.data(), 0);
      myBuildings.assign(N * N, -1);
      myHeights.assign(N * N, 0);
      // The four passability grids are one and the same array, as are the three terrain-id grids,
      // so the path types do not differ in this scene.
      const uint8_t* g[4] = {myPass.data(), myPass.data(), myPass.data(), myPass.data()};
      const uint16_t* t[4] = {myIds.data(), myIds.data(), myIds.data(), nullptr};
      myTerrain.SetFineGrids(g, t, WORLD, WORLD);
      myTerrain.SetPlayAreaCells(5, 5, 508, 508);
      myTerrain.SetSpawnServices(&myServices);
      myTerrain.SetCheckDeploymentZonesFlag(false);
      // Two teams' zones at opposite corners.
      for (int r = 10; r < 70; ++r)
        for (int c = 10; c < 70; ++c)
        {
          myZones[r * D + c] = 1;
          // Mirrors the cell through the middle of the grid: (10, 10) also marks (245, 245). Both
          // squares get the value 1 and are 60 cells a side.
          myZones[(D - 1 - r) * D + (D - 1 - c)] = 1;
        }
      for (int i = 0; i < 4; ++i)
        myView.myPassability[i] = myPass.data();
      for (int i = 0; i < 3; ++i)
        myView.myTerrainIds[i] = myIds.data();
      myView.myBuildingMap = myBuildings.data();
      myView.myHeights = myHeights.data();
      myForest.assign(N * N, 0);
      myView.myForest = myForest.data();
    }

    std::vector<uint8_t> myPass;
    std::vector<uint16_t> myIds;
    std::vector<int32_t> myBuildings;
    std::vector<uint16_t> myHeights;
    std::vector<uint8_t> myForest;
    std::vector<uint8_t> myZones;
    BenchSpawnServices myServices;
    SY_CAI_TerrainData myTerrain;
    SY_CAI_FineGridView myView;
  };

  Scene& GetScene(bool aScatterFlag)
  {
    // The first call builds both scenes, whichever one it asks for. The benchmarks call this
    // before their timed loops, so that cost is not measured.
    static Scene locMapLike(false);
    static Scene locScatter(true);
    return aScatterFlag ? locScatter : locMapLike;
  }

  void BM_BotTick16(benchmark::State& aState)
  {
    Scene& s = GetScene(aState.range(0) != 0);
    SY_CAI_AttackPositionRelationDBInterface db(s.myView, &s.myTerrain, nullptr);
    db.SetRandom([](void*) { return 0.5f; }, nullptr);
    GridGround locGround(s.myPass.data());
    CAI_GrowingArray<KC_Vector2f> locPoints(64, 64);
    std::vector<KC_Vector3f> locPositions(SY_AIFormation::WORK_POSITIONS);
    std::vector<int> locTypes(SY_AIFormation::WORK_POSITIONS, 0);
    int64_t locFound = 0;
    int locSpread = 0;
    for (auto _ : aState)
    {
      // Starts again with each tick, so the counter reports how many of the 16 blocks were spread
      // in the last one, not a total over the iterations.
      locSpread = 0;
      for (int b = 0; b < BOTS; ++b)
      {
        // Each bot's start point and target differ.
        const float x = 150.0f + 9.0f * (float)b;
        const float z = 160.0f + 7.0f * (float)b;
        KC_Vector2f locSpawn;
        locFound += s.myTerrain.GetValidSpawnPosition(x, z, locSpawn, 0, 0, false, -1);
        SY_CAI_AttackPositionRelationDBInterface::RingQuery q;
        // The array is shared by the bots. Without this the positions of earlier bots would stay
        // in it and be counted again below.
        locPoints.RemoveAll();
        q.myOutPoints = &locPoints;
        // The targets move apart with the bot number, from (700, 760) for bot 0 to (1000, 535) for
        // bot 15, so no two bots ask the same question.
        q.myX = 700.0f + 20.0f * (float)b;
        q.myZ = 760.0f - 15.0f * (float)b;
        q.myMinRange = 30.0f;
        q.myMaxRange = 120.0f;
        q.myPathType = 0;
        q.myMaxCount = 40;
        db.GenerateRingPositions(q);
        locFound += locPoints.Count();
        // The comparison adds 1 for a block that had to be spread and 0 otherwise. The direction
        // (0.6, 0.8) has length one.
        locSpread += SY_AIFormation::PlaceBlock(locGround, 99, KC_Vector3f(q.myX, 0, q.myZ), KC_Vector2f(0.6f, 0.8f), 4.0f,
                                   locTypes.data(), locPositions.data()) == SY_AIFormation::SPREAD;
        benchmark::DoNotOptimize(locPositions.data());
      }
    }
    benchmark::DoNotOptimize(locFound);
    // The rate flag multiplies the 16 bots by the iterations and divides by the time; the invert
    // flag turns that into seconds per bot. A tick of 3.2 ms gives 0.0002, shown with a micro
    // prefix as 200.
    aState.counters["per_bot_us"] =
      benchmark::Counter((double)BOTS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
    // The array was emptied before each bot's query, so this is the count of the last bot alone.
    aState.counters["attack_positions"] = (double)locPoints.Count();
    aState.counters["spread"] = (double)locSpread;
  }
  // Argument 0: the map-like ground; 1: the scattered worst case.
  BENCHMARK(BM_BotTick16)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

  void BM_PlainLoopOverTheGrids16(benchmark::State& aState)
  {
    Scene& s = GetScene(false);
    for (auto _ : aState)
    {
      uint64_t locSum = 0;
      for (int b = 0; b < BOTS; ++b)
      {
        const uint8_t* p = s.myPass.data();
        const uint16_t* t = s.myIds.data();
        // One bot's pass reads 263,169 cells from each of the two fine grids, and the loop after
        // it another 65,536 zone cells.
        for (int i = 0; i < N * N; ++i)
          locSum += (uint64_t)p[i] + t[i];
        for (int i = 0; i < D * D; ++i)
          locSum += s.myZones[i];
        // Stands inside the bot loop so that the sum is needed after every pass and the 16 equal
        // passes are not dropped as unused work.
        benchmark::DoNotOptimize(locSum);
      }
    }
  }
  BENCHMARK(BM_PlainLoopOverTheGrids16)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
