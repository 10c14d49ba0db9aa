// The world's cell culling and visible-list building for 5,000 props and 200
// units on a 513 x 513 map, seen by a camera that takes in a quarter of it,
// beside a plain loop that tests every object's sphere against the frustum.
#include "kc_matrix44.h"
#include "kc_vector4f.h"
#include "kr_camera.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "kr_rendersettings.h"
#include "kr_view.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "syco_map.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
  const int locNumProps = 5000;
  const int locNumUnits = 200;

  struct Scene
  {
    Scene()
    {
      KR_RenderSettings locSettings;
      locSettings.myWidth = 512;
      locSettings.myHeight = 512;
      KR_RenderDummy::Create(locSettings);
      // A flat 513 x 513 height map in a temporary file.
      char locPath[] = "/tmp/sy3d_worldcells_benchXXXXXX";
      const int locFile = mkstemp(locPath);
      if (locFile >= 0)
      {
        std::vector<uint16_t> locHeights(513 * 513, 0);
        FILE* locOut = fdopen(locFile, "wb");
        fwrite(locHeights.data(), 2, locHeights.size(), locOut);
        fclose(locOut);
        const std::string locRaw = std::string(locPath) + ".raw";
        rename(locPath, locRaw.c_str());
        myMap.LoadHeightMap(locRaw.c_str());
        remove(locRaw.c_str());
      }
      myWorld = new SY3D_World();
      myWorld->SetGameMap(&myMap);
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      myWorld->Init(locParams);
      // Props of radius 1 to 9 and units of radius 3 spread over the map.
      uint32_t locSeed = 12345;
      auto locNext = [&locSeed]() {
        locSeed = locSeed * 1664525u + 1013904223u;
        return float(locSeed >> 8) / float(1 << 24);
      };
      // The reps lie in one block, as a loader that makes them in one go
      // would leave them; both loops read the same memory.
      myRepBlock.reset(new SY3D_Rep[locNumProps + locNumUnits]);
      for (int i = 0; i < locNumProps + locNumUnits; ++i)
      {
        const bool locUnit = i >= locNumProps;
        SY3D_Rep* locRep = &myRepBlock[i];
        locRep->myKind = locUnit ? SY3D_Rep::KIND_UNIT : SY3D_Rep::KIND_PROP;
        locRep->myPosition = KC_Vector3f(locNext() * 1535.0f, 0.0f, locNext() * 1535.0f);
        locRep->myRadius = locUnit ? 3.0f : 1.0f + 8.0f * locNext();
        if (locUnit)
          myWorld->AddUnit(locRep);
        else
          myWorld->AddProp(locRep);
        myReps.push_back(locRep);
      }
      // Looking straight down from above the middle of the first quarter,
      // the view takes in x and z from 0 to 768.
      KR_Camera locCamera;
      locCamera.myMatrix = KC_Matrix44::Identity();
      locCamera.myMatrix(1, 1) = 0.0f;
      locCamera.myMatrix(1, 2) = 1.0f;
      locCamera.myMatrix(2, 1) = -1.0f;
      locCamera.myMatrix(2, 2) = 0.0f;
      locCamera.myMatrix(3, 0) = 384.0f;
      locCamera.myMatrix(3, 1) = 1500.0f;
      locCamera.myMatrix(3, 2) = 384.0f;
      locCamera.myFov = 2.0f * std::atan(384.0f / 1500.0f);
      locCamera.SetViewport(0, 0, 512, 512, 1.0f);
      myWorld->SetCamera(locCamera);
      myWorld->myView->myCamera.SetNearFar(1.5f, 5000.0f);
      myWorld->myView->myCullingViewProjection = myWorld->myView->myViewProjection;
      // What the terrain renderer would give as the visible ground.
      myWorld->myMap->myUseOverrideRect = true;
      myWorld->myMap->myOverrideRect = {0.0f, 0.0f, 768.0f, 768.0f};
    }
    ~Scene()
    {
      for (SY3D_Rep* locRep : myReps)
        myWorld->RemoveRep(locRep);
      delete myWorld;
      KR_Render::Destroy();
    }
    SYCO_Map myMap;
    SY3D_World* myWorld;
    std::unique_ptr<SY3D_Rep[]> myRepBlock;
    std::vector<SY3D_Rep*> myReps;
  };
}

static void BM_CellCullingAndLists(benchmark::State& aState)
{
  Scene locScene;
  SY3D_World& locWorld = *locScene.myWorld;
  int locVisible = 0, locCells = 0, locInside = 0;
  for (auto locUnused : aState)
  {
    locWorld.BuildVisiblePropList();
    KR_View::ourCurrentView = locWorld.myView;
    for (int i = 0; i < locWorld.myUnits.Count(); ++i)
      if (locWorld.myUnits[i]->IsShown() && locWorld.myUnits[i]->IsInView())
        locWorld.AddVisibleUnit(locWorld.myUnits[i]);
    KR_View::ourCurrentView = nullptr;
    locVisible = locWorld.myVisibleProps.Count() + locWorld.myVisibleUnits.Count();
    locCells = locWorld.myVisibleCells.Count();
    locInside = 0;
    for (int i = 0; i < locCells; ++i)
      locInside += locWorld.myVisibleCells[i]->myFullyInside;
    benchmark::DoNotOptimize(locVisible);
    locWorld.ClearFrameLists();
  }
  aState.counters["visible"] = double(locVisible);
  aState.counters["cells"] = double(locCells);
  aState.counters["inside"] = double(locInside);
  aState.SetItemsProcessed(int64_t(aState.iterations()) * (locNumProps + locNumUnits));
}
BENCHMARK(BM_CellCullingAndLists);

// The cell step alone (the cells' culling and the staggered bounds refresh),
// to show what the lists add.
static void BM_CellCullingOnly(benchmark::State& aState)
{
  Scene locScene;
  SY3D_World& locWorld = *locScene.myWorld;
  KR_View::ourCurrentView = locWorld.myView;
  for (auto locUnused : aState)
  {
    locWorld.CullCells();
    benchmark::DoNotOptimize(locWorld.myVisibleCells.Count());
  }
  KR_View::ourCurrentView = nullptr;
  aState.SetItemsProcessed(int64_t(aState.iterations()) * (locNumProps + locNumUnits));
}
BENCHMARK(BM_CellCullingOnly);

// Every object through the same sphere test the frame uses for one rep.
static void BM_BruteForceFrustumLoop(benchmark::State& aState)
{
  Scene locScene;
  std::vector<SY3D_Rep*> locVisibleList;
  locVisibleList.reserve(locScene.myReps.size());
  KR_View::ourCurrentView = locScene.myWorld->myView;
  for (auto locUnused : aState)
  {
    locVisibleList.clear();
    for (SY3D_Rep* locRep : locScene.myReps)
      if (locRep->IsShown() && locRep->IsInView())
        locVisibleList.push_back(locRep);
    benchmark::DoNotOptimize(locVisibleList.data());
  }
  KR_View::ourCurrentView = nullptr;
  aState.counters["visible"] = double(locVisibleList.size());
  aState.SetItemsProcessed(int64_t(aState.iterations()) * (locNumProps + locNumUnits));
}
BENCHMARK(BM_BruteForceFrustumLoop);

// The same loop with the sphere test written out in place (no calls).
static void BM_BruteForceInlineLoop(benchmark::State& aState)
{
  Scene locScene;
  const KR_View& locView = *locScene.myWorld->myView;
  const KR_Camera& locCamera = *locView.GetCullingCamera();
  std::vector<SY3D_Rep*> locVisibleList;
  locVisibleList.reserve(locScene.myReps.size());
  for (auto locUnused : aState)
  {
    locVisibleList.clear();
    for (SY3D_Rep* locRep : locScene.myReps)
    {
      const KC_Vector3f& locP = locRep->myPosition;
      const KC_Vector4f locClip = locView.myCullingViewProjection.Transform(KC_Vector4f(locP.x, locP.y, locP.z, 1.0f));
      if (locRep->IsShown() && !locCamera.IsSphereOutside(locClip, locRep->myRadius))
        locVisibleList.push_back(locRep);
    }
    benchmark::DoNotOptimize(locVisibleList.data());
  }
  aState.counters["visible"] = double(locVisibleList.size());
  aState.SetItemsProcessed(int64_t(aState.iterations()) * (locNumProps + locNumUnits));
}
BENCHMARK(BM_BruteForceInlineLoop);
