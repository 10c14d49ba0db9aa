// Stencil shadow volume updates: 2,000 moving casters of a 500-triangle
// closed shadow mesh under a turning sun (every volume rebuilt every frame),
// eight to a task on 8 job workers beside all inline (the drawing thread
// takes batches too: run on 9 processors, `taskset -c 1-9`, so that it has
// one of its own; ZA3D_SHADOW_BENCH_WORKERS asks for another worker count,
// 0 one per processor); first the updates alone, then the whole
// drawing step, which also appends every volume to the draw batches on the
// calling thread. Before timing, one frame is built both ways and the
// volumes compared byte for byte. Then the capped builder beside a plain
// loop over the same triangles and edges (lit test, transform, emit), which
// bounds what the cache and the vertex map may cost.
#include "kc_commandline.h"
#include "kc_misc.h"
#include "kr_mainobject.h"
#include "kr_templateobject.h"
#include "kt_supervisor.h"
#include "sy3d_worldvariables.h"
#include "za3d_shadow.h"
#include "za3d_stencilshadow.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
  void locPut32(std::vector<uint8_t>& b, uint32_t v)
  {
    for (int i = 0; i < 4; ++i)
      b.push_back(uint8_t(v >> (8 * i)));
  }
  void locPutF(std::vector<uint8_t>& b, float f)
  {
    uint32_t v;
    memcpy(&v, &f, 4);
    locPut32(b, v);
  }
  void locPut16(std::vector<uint8_t>& b, uint16_t v)
  {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  }

  // A closed sphere of 25 slices and 11 stacks: 2 x 25 x 10 = 500 triangles.
  std::vector<uint8_t> locSphereFile()
  {
    const int S = 25, R = 11;
    std::vector<KC_Vector3f> v;
    v.emplace_back(0.0f, 1.0f, 0.0f);
    for (int r = 1; r < R; ++r)
      for (int s = 0; s < S; ++s)
      {
        const float a = 3.14159265f * r / R, b = 6.2831853f * s / S;
        v.emplace_back(std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b));
      }
    v.emplace_back(0.0f, -1.0f, 0.0f);
    const int locBottom = int(v.size()) - 1;
    auto ring = [&](int r, int s) { return 1 + (r - 1) * S + (s % S); };
    std::vector<std::array<int, 3>> t;
    for (int s = 0; s < S; ++s)
      t.push_back({0, ring(1, s + 1), ring(1, s)});
    for (int r = 1; r < R - 1; ++r)
      for (int s = 0; s < S; ++s)
      {
        t.push_back({ring(r, s), ring(r, s + 1), ring(r + 1, s)});
        t.push_back({ring(r, s + 1), ring(r + 1, s + 1), ring(r + 1, s)});
      }
    for (int s = 0; s < S; ++s)
      t.push_back({locBottom, ring(R - 1, s), ring(R - 1, s + 1)});
    std::map<std::pair<int, int>, int> locDirected;
    for (int i = 0; i < int(t.size()); ++i)
      for (int c = 0; c < 3; ++c)
        locDirected[{t[i][c], t[i][(c + 1) % 3]}] = i;
    std::vector<std::array<int, 4>> e;
    for (const auto& [k, tri] : locDirected)
      if (k.first < k.second)
        e.push_back({tri, locDirected[{k.second, k.first}], k.first, k.second});

    std::vector<uint8_t> b = {'S', 'D', 'W', 2};
    locPut32(b, 1);
    locPut32(b, 0);
    locPut32(b, 1);
    b.push_back(0);
    locPut32(b, uint32_t(v.size()));
    for (const KC_Vector3f& p : v)
      locPutF(b, p.x), locPutF(b, p.y), locPutF(b, p.z);
    locPut32(b, uint32_t(e.size()));
    for (const auto& x : e)
      for (int k : x)
        locPut16(b, uint16_t(k));
    locPut32(b, uint32_t(t.size()));
    for (const auto& x : t)
    {
      const KC_Vector3f a = v[x[0]], c = v[x[1]], d = v[x[2]];
      KC_Vector3f n = (c - a).Cross(d - a);
      n.NormalizeSafe();
      locPutF(b, n.x), locPutF(b, n.y), locPutF(b, n.z);
    }
    for (const auto& x : t)
      for (int k : x)
        locPut16(b, uint16_t(k));
    return b;
  }

  struct Scene
  {
    Scene()
    {
      KC_CommandLine::Create("-shhh");
      // The rounding the renderer sets on the drawing thread when it starts;
      // the job workers run with it too.
      KC_Misc::SetFloatRoundingTruncate();
      if (!KT_Supervisor::GetDefaultInstance())
      {
        const char* locWorkers = std::getenv("ZA3D_SHADOW_BENCH_WORKERS");
        KT_Supervisor::CreateDefaultInstance(locWorkers ? std::atoi(locWorkers) : 8);
      }
      ZA3D_ShadowManager::Create("", "", "");
      myManager = ZA3D_ShadowManager::GetInstance();
      SY3D_WorldVariables::ourShadowsSoftEnabled = true;
      const std::vector<uint8_t> locFile = locSphereFile();
      myTemplate = ZA3D_ShadowTemplate::CreateFromBytes("bench.sdw", locFile.data(), uint32_t(locFile.size()), false, "");
    }
    std::vector<ZA3D_ShadowStencilInstance*> Casters(int aCount)
    {
      std::vector<ZA3D_ShadowStencilInstance*> locOut;
      for (int i = 0; i < aCount; ++i)
      {
        const std::string locName = "bench/model" + std::to_string(myModels.size()) + ".krb";
        KR_TemplateObject* t = KR_TemplateObject::CreateInMemory(locName.c_str());
        t->myRadius = 1.0f;
        myModels.emplace_back(new KR_MainObject(t));
        t->Release();
        myModels.back()->myMatrix.SetTranslation(KC_Vector3f(float(i % 50) * 10.0f, 0.0f, float(i / 50) * 10.0f));
        ZA3D_ShadowStencilInstance* s = static_cast<ZA3D_ShadowStencilInstance*>(myTemplate->CreateInstance(myModels.back().get()));
        s->myMoving = true;
        locOut.push_back(s);
      }
      return locOut;
    }
    static ZA3D_ShadowLight Sun(int aFrame)
    {
      // A turning sun rebuilds every volume every frame.
      const float a = 0.001f * float(aFrame);
      return ZA3D_ShadowLight{KC_Vector3f(0, 1000, 0), KC_Vector3f(std::sin(a) * 0.5f, -1.0f, 0.3f), 0};
    }
    // The updates alone (the visibility pass, the hand-out and the wait),
    // in seconds; the drawing step after them, untimed, empties the list.
    double Updates(const std::vector<ZA3D_ShadowStencilInstance*>& someCasters, int aFrame)
    {
      const ZA3D_ShadowLight locSun = Sun(aFrame);
      for (ZA3D_ShadowStencilInstance* s : someCasters)
        myManager->AddForRendering(s, -1);
      const auto locStart = std::chrono::steady_clock::now();
      myManager->RenderStencil_Start(locSun);
      const auto locMid = std::chrono::steady_clock::now();
      myManager->FinishUpdates();
      const auto locEnd = std::chrono::steady_clock::now();
      myVisibilitySeconds += std::chrono::duration<double>(locMid - locStart).count();
      myManager->RenderStencil(locSun, 0, false);
      return std::chrono::duration<double>(locEnd - locStart).count();
    }
    void Frame(const std::vector<ZA3D_ShadowStencilInstance*>& someCasters, int aFrame)
    {
      const ZA3D_ShadowLight locSun = Sun(aFrame);
      for (ZA3D_ShadowStencilInstance* s : someCasters)
        myManager->AddForRendering(s, -1);
      myManager->RenderStencil_Start(locSun);
      myManager->RenderStencil(locSun, 0, false);
    }
    // Every byte the builders leave in the volumes of someCasters.
    static std::vector<uint8_t> Bytes(const std::vector<ZA3D_ShadowStencilInstance*>& someCasters)
    {
      std::vector<uint8_t> locOut;
      auto locAdd = [&](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        locOut.insert(locOut.end(), b, b + n);
      };
      for (const ZA3D_ShadowStencilInstance* s : someCasters)
        for (int i = 0; i < s->myNumVolumes; ++i)
        {
          const ZA3D_ShadowStencilBoneVolume& v = s->myVolumes[i];
          const int locCounts[5] = {v.myNumVertices, v.myNumIndices, v.myNumCapIndices, v.myNumSideIndices,
                                    v.myNumSoftVertices};
          locAdd(locCounts, sizeof(locCounts));
          locAdd(v.myVertices, sizeof(KC_Vector3f) * size_t(v.myNumVertices));
          locAdd(v.myIndices, sizeof(uint16_t) * size_t(v.myNumIndices));
          if (v.mySoftVertices)
            locAdd(v.mySoftVertices, sizeof(KC_Vector3f) * size_t(v.myNumSoftVertices));
          locAdd(&s->myExtrusionInUse, sizeof(s->myExtrusionInUse));
        }
      return locOut;
    }
    // One frame built inline and the same frame built on the workers; the
    // built bytes equal and every volume rebuilt.
    bool SameBothWays(const std::vector<ZA3D_ShadowStencilInstance*>& someCasters, std::string& aWhyNot)
    {
      const bool locSaved = SY3D_WorldVariables::ourShadowsThreadedUpdate;
      std::vector<uint8_t> locBytes[2];
      for (int locThreaded = 0; locThreaded < 2; ++locThreaded)
      {
        SY3D_WorldVariables::ourShadowsThreadedUpdate = locThreaded != 0;
        // A frame of another sun first, so that the compared frame rebuilds.
        Frame(someCasters, 7 + locThreaded);
        Frame(someCasters, 1);
        if (locThreaded && myManager->GetInlineUpdateCount() != 0)
          aWhyNot = "the threaded frame updated casters inline";
        locBytes[locThreaded] = Bytes(someCasters);
      }
      SY3D_WorldVariables::ourShadowsThreadedUpdate = locSaved;
      if (locBytes[0].empty())
        aWhyNot = "no volume was built";
      else if (locBytes[0] != locBytes[1])
        aWhyNot = "the threaded volumes differ from the inline ones";
      return aWhyNot.empty();
    }
    // The visibility pass with the hand-out of the tasks (threaded) or the
    // updates themselves (inline), summed over the timed frames.
    double myVisibilitySeconds = 0.0;
    ZA3D_ShadowManager* myManager = nullptr;
    ZA3D_ShadowTemplate* myTemplate = nullptr;
    std::vector<std::unique_ptr<KR_MainObject>> myModels;
  };

  Scene& locScene()
  {
    static Scene locOne;
    return locOne;
  }

  const std::vector<ZA3D_ShadowStencilInstance*>& locCasters()
  {
    static std::vector<ZA3D_ShadowStencilInstance*> locAll = locScene().Casters(2000);
    return locAll;
  }

  // aState.range(0): threaded; aWhole: the whole drawing step.
  void locVolumes(benchmark::State& aState, bool aWhole)
  {
    Scene& s = locScene();
    const std::vector<ZA3D_ShadowStencilInstance*>& c = locCasters();
    std::string locWhyNot;
    if (!s.SameBothWays(c, locWhyNot))
    {
      aState.SkipWithError(locWhyNot.c_str());
      return;
    }
    SY3D_WorldVariables::ourShadowsThreadedUpdate = aState.range(0) != 0;
    int locFrame = 0;
    for (auto _ : aState)
    {
      if (aWhole)
      {
        const auto locStart = std::chrono::steady_clock::now();
        s.Frame(c, ++locFrame);
        aState.SetIterationTime(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - locStart).count());
      }
      else
        aState.SetIterationTime(s.Updates(c, ++locFrame));
    }
    aState.SetItemsProcessed(aState.iterations() * int64_t(c.size()));
    if (!aWhole)
      aState.counters["visibility_ms"] = s.myVisibilitySeconds * 1000.0 / double(aState.iterations());
    s.myVisibilitySeconds = 0.0;
    aState.counters["workers"] = KT_Supervisor::GetDefaultInstance()->GetNumWorkers();
    const auto* locStencil = static_cast<const ZA3D_ShadowStencilTemplate*>(s.myTemplate);
    aState.counters["triangles"] = locStencil ? locStencil->myBones[0]->myNumTriangles : 0;
  }
  void BM_VolumeUpdates(benchmark::State& aState) { locVolumes(aState, false); }
  void BM_VolumeFrame(benchmark::State& aState) { locVolumes(aState, true); }
  BENCHMARK(BM_VolumeUpdates)->Arg(1)->ArgName("threaded")->UseManualTime()->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_VolumeUpdates)->Arg(0)->ArgName("threaded")->UseManualTime()->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_VolumeFrame)->Arg(1)->ArgName("threaded")->UseManualTime()->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_VolumeFrame)->Arg(0)->ArgName("threaded")->UseManualTime()->Unit(benchmark::kMillisecond);

  // One capped build of one bone, the cache forced stale.
  void BM_CappedBuilder(benchmark::State& aState)
  {
    Scene& s = locScene();
    static std::vector<ZA3D_ShadowStencilInstance*> locOne = s.Casters(1);
    ZA3D_ShadowStencilInstance& i = *locOne[0];
    s.Frame(locOne, 1);
    const ZA3D_ShadowStencilTemplate& t = *i.GetStencilTemplate();
    // Hard: the plain loop builds no soft vertex set either.
    i.mySoftThisFrame = false;
    for (auto _ : aState)
    {
      i.myVolumes[0].myCacheKey[0] = 1234.5f;
      ZA3D_ShadowStencilRenderer::BuildCappedVolume(i, i.myVolumes[0], *t.myBones[0], *i.myVolumes[0].myBoundMatrix, false);
      benchmark::DoNotOptimize(i.myVolumes[0].myNumIndices);
    }
  }
  BENCHMARK(BM_CappedBuilder);

  // The same work as a plain loop: lit test, near and far of every corner
  // of a lit triangle, caps and silhouette sides.
  void BM_PlainLoop(benchmark::State& aState)
  {
    Scene& s = locScene();
    const ZA3D_ShadowStencilTemplate& t = *static_cast<const ZA3D_ShadowStencilTemplate*>(s.myTemplate);
    const ZA3D_ShadowStencilBoneData& b = *t.myBones[0];
    std::vector<KC_Vector3f> locVerts(2 * b.myNumVertices);
    std::vector<uint16_t> locIndices(6 * (b.myNumTriangles + b.myNumEdges));
    std::vector<uint8_t> locLit(b.myNumTriangles);
    const KC_Vector3f e(0.2f, 0.9f, 0.1f), D = e * -200.0f;
    volatile float locOne = 1.0f;
    const float m[9] = {locOne, 0, 0, 0, locOne, 0, 0, 0, locOne};
    for (auto _ : aState)
    {
      int n = 0;
      for (int v = 0; v < b.myNumVertices; ++v)
      {
        const KC_Vector3f& p = b.myVertices[v];
        const KC_Vector3f locNear(p.x * m[0] + p.y * m[3] + p.z * m[6], p.x * m[1] + p.y * m[4] + p.z * m[7],
                                  p.x * m[2] + p.y * m[5] + p.z * m[8]);
        locVerts[2 * v] = locNear;
        locVerts[2 * v + 1] = locNear + D;
      }
      for (int tr = 0; tr < b.myNumTriangles; ++tr)
      {
        locLit[tr] = b.myTriangleNormals[tr].Dot(e) >= 0.0f;
        if (!locLit[tr])
          continue;
        const uint16_t* c = b.myTriangles + 3 * tr;
        const uint16_t locCap[6] = {uint16_t(2 * c[0]), uint16_t(2 * c[2]), uint16_t(2 * c[1]),
                                    uint16_t(2 * c[0] + 1), uint16_t(2 * c[1] + 1), uint16_t(2 * c[2] + 1)};
        memcpy(&locIndices[n], locCap, sizeof(locCap));
        n += 6;
      }
      for (int ed = 0; ed < b.myNumEdges; ++ed)
      {
        const uint16_t* x = b.myEdges + 4 * ed;
        if (locLit[x[0]] == locLit[x[1]])
          continue;
        const uint16_t locSide[6] = {uint16_t(2 * x[2]), uint16_t(2 * x[3]), uint16_t(2 * x[2] + 1),
                                     uint16_t(2 * x[3]), uint16_t(2 * x[3] + 1), uint16_t(2 * x[2] + 1)};
        memcpy(&locIndices[n], locSide, sizeof(locSide));
        n += 6;
      }
      benchmark::DoNotOptimize(n);
      benchmark::DoNotOptimize(locVerts.data());
    }
  }
  BENCHMARK(BM_PlainLoop);
}
