// Times the lighting step of a water rebuild on a 513 by 513 map (a bowl
// with a ridge, its water level halfway up): every vertex of the detailed
// mesh lit on one thread, in order, beside the same vertices lit by 8
// workers. The workers should be about 5 times as fast on 8 free cores, and
// their bytes must equal the one-thread result (checked before timing).
#include "syco_map.h"
#include "za3d_water.h"
#include "za3d_watermeshbuilder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
  class BowlMap : public SYCO_Map
  {
  public:
    BowlMap()
    {
      const int n = 513;
      myHeightMap = new uint16_t[n * n];
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
        {
          const double dx = (c - 256) / 256.0, dz = (r - 256) / 256.0;
          const double h = 9000.0 + 30000.0 * (dx * dx + dz * dz) + 6000.0 * std::sin(c / 23.0) * std::cos(r / 31.0);
          myHeightMap[r * n + c] = uint16_t(std::fmin(std::fmax(h, 0.0), 65535.0));
        }
      myHeightMapSize = SizeI{n, n};
      mySampleAreaSize = SizeF{n * 3.0f, n * 3.0f};
      myWorldSize = SizeF{(n - 1) * 3.0f, (n - 1) * 3.0f};
      myHierarchicalHeightMap.Init(myHeightMap, n, n, myWorldSize.x, myWorldSize.z);
      ourInstance = this;
      // Halfway between the bowl's floor and its rim.
      myWaterLevel = 0.5f * (GetY(768.0f, 768.0f, false, false) + GetY(10.0f, 768.0f, false, false));
    }
    ~BowlMap() override
    {
      if (ourInstance == this)
        ourInstance = nullptr;
    }
  };

  struct Scene
  {
    Scene()
    {
      ZA3D_WaterMeshBuilder locBuilder(myMap.GetWaterLevel(), 0.5f, true, &myGround, &myProgress);
      if (!locBuilder.BuildWaterMesh())
        return;
      for (int i = 0; i < locBuilder.GetNumVerts(); ++i)
      {
        ZA3D_WaterMeshBuilder::Vertex v;
        locBuilder.GetVertex(i, &v);
        myVertices.push_back(ZA3D_WaterVertex{v.myX, myMap.GetWaterLevel(), v.myZ, 0u});
      }
    }
    std::vector<ZA3D_WaterVertex> Lit(int aWorkers)
    {
      std::vector<ZA3D_WaterVertex> locOut = myVertices;
      ZA3D_Water::LightVertices(myGround, locOut.data(), int(locOut.size()), myMap.GetWaterLevel(), myLight, aWorkers);
      return locOut;
    }

    BowlMap myMap;
    ZA3D_WaterGetGroundYObject myGround;
    ZA3D_ProgressObject myProgress;
    KC_Vector3f myLight{0.4f, -0.8f, 0.45f};
    std::vector<ZA3D_WaterVertex> myVertices;
  };

  Scene& locScene()
  {
    static Scene ourScene;
    return ourScene;
  }

  void BM_LightWaterMesh(benchmark::State& aState)
  {
    Scene& s = locScene();
    const int locWorkers = int(aState.range(0));
    if (s.myVertices.size() < 10000)
    {
      aState.SkipWithError("the bowl built no water mesh");
      return;
    }
    const std::vector<ZA3D_WaterVertex> locOne = s.Lit(1);
    const std::vector<ZA3D_WaterVertex> locMany = s.Lit(locWorkers);
    if (std::memcmp(locOne.data(), locMany.data(), locOne.size() * sizeof(ZA3D_WaterVertex)) != 0)
    {
      aState.SkipWithError("the workers' bytes differ from the one-thread result");
      return;
    }
    std::vector<ZA3D_WaterVertex> locVerts = s.myVertices;
    for (auto _ : aState)
    {
      ZA3D_Water::LightVertices(s.myGround, locVerts.data(), int(locVerts.size()), s.myMap.GetWaterLevel(), s.myLight,
                                locWorkers);
      benchmark::DoNotOptimize(locVerts.data());
      benchmark::ClobberMemory();
    }
    aState.counters["vertices"] = double(locVerts.size());
  }
  BENCHMARK(BM_LightWaterMesh)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
}
