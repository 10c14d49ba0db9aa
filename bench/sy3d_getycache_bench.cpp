// The ground-following shader's work for a frame of N meshes standing on
// rolling hills (24 vertices each, 50 models in N places): with the height
// cache looked up by hash, with the cache walked entry by entry, and with
// the cache off (every vertex asks the terrain). Each frame ends with the
// cache sweep of the viewport update.
#include "ki_time.h"
#include "kr_mesh.h"
#include "sy3d_customshaders.h"
#include "sy3d_getycache.h"
#include "syco_map.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
  // A map filled in memory instead of from a file. It sets the inherited height, size and water
  // fields directly, so the constructor has to leave them consistent with one another.
  class BenchMap : public SYCO_Map
  {
  public:
    BenchMap()
    {
      const int n = 513;
      myHeightMap = new uint16_t[n * n];
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
          myHeightMap[r * n + c] =
            (uint16_t)(20000.0 + 9000.0 * sin(c / 37.0) * cos(r / 53.0) + 7000.0 * sin((c + 2 * r) / 91.0));
      myHeightMapSize = SizeI{n, n};
      mySampleAreaSize = SizeF{n * 3.0f, n * 3.0f};
      // 513 samples in a row have 512 gaps between them: the world is 1536 wide while the sample
      // area is 1539.
      myWorldSize = SizeF{(n - 1) * 3.0f, (n - 1) * 3.0f};
      // This has to follow the height loop and the line above, since it is handed both the samples
      // and the world size.
      myHierarchicalHeightMap.Init(myHeightMap, n, n, myWorldSize.x, myWorldSize.z);
      myWaterLevel = 30.0f;
    }
  };

  const int locVerts = 24;
  const int locModels = 50;

  struct Scene
  {
    Scene()
    {
      for (int m = 0; m < locModels; ++m)
      {
        auto locMesh = std::make_unique<KR_Mesh>();
        locMesh->myVertexSize = 12;
        float* v = new float[locVerts * 3];
        for (int i = 0; i < locVerts; ++i)
        {
          // The remainders keep x within -5 to 5 and z within -6 to 6. The model number shifts
          // both patterns, and as 11 and 13 share no factor, no two of the 50 models get the same
          // vertices.
          v[i * 3 + 0] = float((i * 7 + m) % 11) - 5.0f;
          v[i * 3 + 1] = float(i % 3);
          v[i * 3 + 2] = float((i * 5 + m) % 13) - 6.0f;
        }
        uint16_t* locInds = new uint16_t[locVerts];
        for (int i = 0; i < locVerts; ++i)
          locInds[i] = uint16_t(i);
        KR_MeshLod* l = new KR_MeshLod[1];
        l[0] = KR_MeshLod{};
        l[0].myNumVerts = locVerts;
        l[0].myNumIndices = locVerts;
        locMesh->SetGeometry(reinterpret_cast<uint8_t*>(v), locVerts, locInds, locVerts, l, 1);
        myMeshes.push_back(std::move(locMesh));
      }
      SY3D_GetY_VShader::Create();
      // Where the objects stand: turned and spread over the map.
      for (int i = 0; i < 4000; ++i)
      {
        KC_Matrix44 w = KC_Matrix44::Identity();
        const float a = float(i) * 0.37f;
        w(0, 0) = std::cos(a);
        w(0, 2) = -std::sin(a);
        w(2, 0) = std::sin(a);
        w(2, 2) = std::cos(a);
        // x and z run from 20 to 1499. A vertex lies at most about 7.8 from its origin, so however
        // an object is turned its vertices stay inside the 1536 wide map.
        w(3, 0) = 20.0f + float((i * 37) % 1480);
        w(3, 2) = 20.0f + float((i * 91) % 1480);
        myPlacements.push_back(w);
      }
    }
    ~Scene() { SY3D_GetY_VShader::Destroy(); }

    // One frame of aCount meshes; the placements stand still between frames.
    void Frame(int aCount, std::vector<float>& someScratch)
    {
      // The instance exists from the Scene constructor to its destructor. aCount must not exceed
      // the 4000 placements, as the index below is not checked.
      SY3D_GetY_VShader* s = SY3D_GetY_VShader::GetInstance();
      ++KI_Time::ourFrameCounter;
      for (int i = 0; i < aCount; ++i)
      {
        const KR_Mesh& m = *myMeshes[i % locModels];
        const KC_Matrix44& w = myPlacements[size_t(i)];
        SY3D_MeshRange r;
        SY3D_SelectMeshRange(m, 0, 0.0f, r);
        // Restores the model's own vertices before the call that works on them in place, so no
        // mesh starts from another's result. Every model has 72 floats, so after the first one the
        // vector reuses its memory.
        someScratch.assign(reinterpret_cast<const float*>(m.myVerts),
                           reinterpret_cast<const float*>(m.myVerts) + locVerts * 3);
        s->FollowGround(m, r, w, reinterpret_cast<uint8_t*>(someScratch.data()), 12, myMap);
      }
      SY3D_GetY_VShader::Update();
    }

    BenchMap myMap;
    std::vector<std::unique_ptr<KR_Mesh>> myMeshes;
    std::vector<KC_Matrix44> myPlacements;
  };

  Scene& TheScene()
  {
    // Built on first use and shared by the three benchmarks, which keeps the setup out of the
    // timed loops.
    static Scene ourScene;
    return ourScene;
  }

  void locRun(benchmark::State& aState, bool aCache, bool aLinear)
  {
    Scene& s = TheScene();
    SY3D_GetY_VShader::ourEnableCache = aCache;
    SY3D_GetY_VShader::ourLinearLookup = aLinear;
    const int n = int(aState.range(0));
    std::vector<float> locScratch;
    s.Frame(n, locScratch);  // the first frame fills the cache
    for (auto _ : aState)
    {
      s.Frame(n, locScratch);
      benchmark::DoNotOptimize(locScratch.data());
    }
    // Has to be read before the Clear below, which would leave no entries to count.
    aState.counters["entries"] = SY3D_GetY_VShader::GetInstance()->GetCache().GetNumEntries();
    // The cache and its switches are static and outlive this run. Resetting them lets the next
    // run, hashed or linear, fill the cache itself in its untimed first frame.
    SY3D_GetY_VShader::GetInstance()->GetCache().Clear();
    SY3D_GetY_VShader::ourCacheSize = 0;
    SY3D_GetY_VShader::ourEnableCache = true;
    SY3D_GetY_VShader::ourLinearLookup = false;
  }
}

static void BM_GetY_CacheHashed(benchmark::State& aState)
{
  locRun(aState, true, false);
}
static void BM_GetY_CacheLinear(benchmark::State& aState)
{
  locRun(aState, true, true);
}
static void BM_GetY_CacheOff(benchmark::State& aState)
{
  locRun(aState, false, false);
}
// The argument is the number of meshes: 2000 make 48,000 vertices a frame, and 4000, the most the
// placements allow, make 96,000.
BENCHMARK(BM_GetY_CacheHashed)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetY_CacheLinear)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetY_CacheOff)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);
