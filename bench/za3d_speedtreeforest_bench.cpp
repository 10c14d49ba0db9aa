// The forest's per-frame update of 65,000 trees (9 types of 7,221 instances
// over a 1536-unit square) seen by a camera whose four side planes take in a
// quarter of the map, beside a plain loop of the same sphere tests over the
// same trees' centres and radii. The camera moves every frame, so no tree
// is left to the staggered update.
#include "kc_vector3f.h"
#include "kc_vector4f.h"
#include "ki_time.h"
#include "za3d_speedtreeforest.h"
#include "za3d_speedtreeforest_document.h"

#include <benchmark/benchmark.h>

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
}

static void BM_ForestUpdate(benchmark::State& aState)
{
  Scene& s = locScene();
  ZA3D_SpeedTree& t = *ZA3D_SpeedTree::GetInstance();
  float locX = 0.0f;
  for (auto _ : aState)
  {
    KI_Time::ourCurrentTime += 0.033f;
    ++KI_Time::ourFrameCounter;
    locX = locX > 700.0f ? 0.0f : locX + 30.0f;
    t.myFrameInput.myCameraPosition = KC_Vector3f(locX, 60.0f, 0.0f);
    t.UpdateVisibleTrees();
    t.UpdateForests();
    benchmark::DoNotOptimize(t.myForests[0]->myTreeFlags[0]);
  }
  aState.counters["trees"] = double(s.mySpheres.size());
}
BENCHMARK(BM_ForestUpdate)->Unit(benchmark::kMillisecond);

static void BM_PlainSphereTests(benchmark::State& aState)
{
  Scene& s = locScene();
  const ZA3D_SpeedTree::FrameInput& in = ZA3D_SpeedTree::GetInstance()->myFrameInput;
  std::vector<uint32_t> locFlags(s.mySpheres.size());
  for (auto _ : aState)
  {
    for (size_t i = 0; i < s.mySpheres.size(); ++i)
    {
      const KC_Vector4f& c = s.mySpheres[i];
      bool locIn = true;
      for (int p = 0; p < in.myNumPlanes && locIn; ++p)
        locIn = in.myPlanes[p].x * c.x + in.myPlanes[p].y * c.y + in.myPlanes[p].z * c.z + in.myPlanes[p].w >= -c.w;
      locFlags[i] = (locFlags[i] & ~2u) | (locIn ? 2u : 0u);
    }
    benchmark::DoNotOptimize(locFlags.data());
  }
  aState.counters["trees"] = double(s.mySpheres.size());
}
BENCHMARK(BM_PlainSphereTests)->Unit(benchmark::kMillisecond);
