// The forest's per-frame update of 65,000 trees (9 types of 7,221 instances
// over a 1536-unit square) seen by a camera whose four side planes take in a
// quarter of the map, beside a plain loop of the same sphere tests over the
// same trees' centres and radii. The camera moves every frame, so no tree
// is left to the staggered update. Before the timing, the forest's
// visible bits are checked against the plain loop's after a frame, tree by
// tree; the arms run interleaved.
#include "interleaved_main.h"
#include "kc_vector3f.h"
#include "kc_vector4f.h"
#include "ki_time.h"
#include "za3d_speedtreeforest.h"
#include "za3d_speedtreeforest_document.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  constexpr int locTypes = 9;
  constexpr int locInstances = 7221;  // 9 x (1 + 7221) = 64,998 trees

  struct Scene
  {
    std::string myFolder;
    std::vector<KC_Vector4f> mySpheres;  // centre and radius of every tree

    Scene()
    {
      char locTemplate[] = "/tmp/za3d_forest_benchXXXXXX";
      myFolder = mkdtemp(locTemplate);
      const std::string locModel = myFolder + "/bench.spt";
      std::ofstream(locModel) << "ztree 1\nheight 12\nbranches 4\nfronds 4\nleaves 40\nleaf_lods 3\n";
      ZA3D_SpeedTree::Create();
      ZA3D_SpeedTree& t = *ZA3D_SpeedTree::GetInstance();
      ZA3D_SpeedTreeDocumentForest locRecord;
      locRecord.myName = "bench";
      uint32_t locSeed = 1;
      for (int k = 0; k < locTypes; ++k)
      {
        ZA3D_SpeedTreeDocumentType* locType = new ZA3D_SpeedTreeDocumentType();
        locType->myFilename = locModel.c_str();
        locType->mySize = 12.0f;
        locType->mySizeVariance = 2.0f;
        for (int i = 0; i < locInstances; ++i)
        {
          ZA3D_SpeedTreeDocumentPlacement p;
          locSeed = locSeed * 1103515245u + 12345u;
          p.myX = float(locSeed % 15360u) * 0.1f;
          locSeed = locSeed * 1103515245u + 12345u;
          p.myZ = float(locSeed % 15360u) * 0.1f;
          p.mySeed = locSeed % 30000u + 1u;
          p.myHasSeed = true;
          locType->myInstances.Add(p);
        }
        locRecord.myTypes.Add(locType);
      }
      ZA3D_SpeedTreeForest* f = new ZA3D_SpeedTreeForest();
      f->myName = "bench";
      if (!f->CreateForest(locRecord, nullptr, false))
      {
        fprintf(stderr, "the bench forest did not load\n");
        exit(1);
      }
      t.myForests.Add(f);
      // A quarter of the map: x and z from 0 to 768.
      ZA3D_SpeedTree::FrameInput& in = t.myFrameInput;
      in.myNumPlanes = 4;
      in.myPlanes[0] = KC_Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
      in.myPlanes[1] = KC_Vector4f(-1.0f, 0.0f, 0.0f, 768.0f);
      in.myPlanes[2] = KC_Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
      in.myPlanes[3] = KC_Vector4f(0.0f, 0.0f, -1.0f, 768.0f);
      in.myHasEnvironment = true;
      in.myWindStrength = 1.0f;
      in.myWindDirectionX = 1.0f;
      for (int i = 0; i < f->myTrees.Count(); ++i)
      {
        const ZA3D_SpeedTreeObject& o = *f->myTrees[i];
        const KC_Vector3f c = o.myTransform.TransformPoint(o.GetTemplateData()->myCentre * o.myScale);
        mySpheres.push_back(KC_Vector4f(c.x, c.y, c.z, o.GetTemplateData()->myRadius));
      }
    }
    ~Scene() { ZA3D_SpeedTree::Destroy(); }
  };

  Scene& locScene()
  {
    static Scene locInstance;
    return locInstance;
  }

  // Bit 0x02 (in view) of every tree's frame flags, as the forest keeps them.
  void PlainSphereTests(const Scene& aScene, const ZA3D_SpeedTree::FrameInput& anInput, std::vector<uint32_t>& someFlags)
  {
    for (size_t i = 0; i < aScene.mySpheres.size(); ++i)
    {
      const KC_Vector4f& c = aScene.mySpheres[i];
      bool locIn = true;
      for (int p = 0; p < anInput.myNumPlanes && locIn; ++p)
        locIn = anInput.myPlanes[p].x * c.x + anInput.myPlanes[p].y * c.y + anInput.myPlanes[p].z * c.z +
                  anInput.myPlanes[p].w >= -c.w;
      someFlags[i] = (someFlags[i] & ~2u) | (locIn ? 2u : 0u);
    }
  }

  void ForestFrame(float& anX)
  {
    ZA3D_SpeedTree& t = *ZA3D_SpeedTree::GetInstance();
    KI_Time::ourCurrentTime += 0.033f;
    ++KI_Time::ourFrameCounter;
    anX = anX > 700.0f ? 0.0f : anX + 30.0f;
    t.myFrameInput.myCameraPosition = KC_Vector3f(anX, 60.0f, 0.0f);
    t.UpdateVisibleTrees();
    t.UpdateForests();
  }

  // After a frame of the forest, its in-view bits beside the plain loop's.
  bool SameVisibleTrees()
  {
    static const bool ourSame = []
    {
      Scene& s = locScene();
      float locX = 0.0f;
      ForestFrame(locX);
      std::vector<uint32_t> locFlags(s.mySpheres.size());
      PlainSphereTests(s, ZA3D_SpeedTree::GetInstance()->myFrameInput, locFlags);
      const ZA3D_SpeedTreeForest& f = *ZA3D_SpeedTree::GetInstance()->myForests[0];
      for (size_t i = 0; i < locFlags.size(); ++i)
        if ((f.myTreeFlags[int(i)] & 2u) != locFlags[i])
        {
          fprintf(stderr, "tree %zu: the forest and the plain loop disagree on its view test\n", i);
          return false;
        }
      return true;
    }();
    return ourSame;
  }

  double Fastest(const std::vector<double>& someTimes)
  {
    return someTimes.empty() ? 0.0 : *std::min_element(someTimes.begin(), someTimes.end());
  }
}

static void BM_ForestUpdate(benchmark::State& aState)
{
  Scene& s = locScene();
  if (!SameVisibleTrees())
  {
    aState.SkipWithError("the forest's view tests differ from the plain loop's");
    return;
  }
  ZA3D_SpeedTree& t = *ZA3D_SpeedTree::GetInstance();
  float locX = 0.0f;
  for (auto _ : aState)
  {
    ForestFrame(locX);
    benchmark::DoNotOptimize(t.myForests[0]->myTreeFlags[0]);
  }
  aState.counters["trees"] = double(s.mySpheres.size());
}
BENCHMARK(BM_ForestUpdate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);

static void BM_PlainSphereTests(benchmark::State& aState)
{
  Scene& s = locScene();
  if (!SameVisibleTrees())
  {
    aState.SkipWithError("the forest's view tests differ from the plain loop's");
    return;
  }
  const ZA3D_SpeedTree::FrameInput& in = ZA3D_SpeedTree::GetInstance()->myFrameInput;
  std::vector<uint32_t> locFlags(s.mySpheres.size());
  for (auto _ : aState)
  {
    PlainSphereTests(s, in, locFlags);
    benchmark::DoNotOptimize(locFlags.data());
  }
  aState.counters["trees"] = double(s.mySpheres.size());
}
BENCHMARK(BM_PlainSphereTests)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
