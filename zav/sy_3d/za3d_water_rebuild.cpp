// The water mesh rebuild: the subdivided mesh lit per vertex (sun shadow,
// sky occlusion, shore width, depth baked into the colour word), then the
// unsubdivided low mesh, both handed to the water's static buffers.
#include "za3d_water.h"

#include "kc_debug.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "syco_map.h"
#include "za3d_watermeshbuilder.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
  class DefaultRebuildProgress : public ZA3D_ProgressObject
  {
  public:
    void WaterProgressCallback() override { KC_DEBUG("    %d%% completed", int(myProgress * 100.0f)); }
  };
  DefaultRebuildProgress ourDefaultRebuildProgress;

  int locByte(float aValue) { return std::clamp(int(aValue), 0, 255); }
}

uint32_t ZA3D_Water::LightVertex(ZA3D_WaterGetGroundYObject& aGround, float anX, float aZ, float aLevel,
                                 const KC_Vector3f& aLightDirection)
{
  const float locGround = aGround.GetGroundY(anX, aZ, false);
  KC_Vector3f p(anX, aLevel, aZ);
  if (locGround > aLevel)
    p.y = locGround + 0.1f;
  float s = 1.0f;
  const KC_Vector3f d(-1000.0f * aLightDirection.x, -1000.0f * aLightDirection.y, -1000.0f * aLightDirection.z);
  for (int o = -40; o <= 150; o += 10)
  {
    const KC_Vector3f q(p.x + d.x, p.y + d.y - float(o), p.z + d.z);
    if (q.y < p.y)
      break;
    if (aGround.IsLineBlocked(p, q, true))
      s -= 0.018f;
  }
  for (int r = 100; r <= 250; r += 50)
    for (int k = 0; k < 7; ++k)
    {
      const float a = float(k) * 0.897571f;
      const KC_Vector3f q(p.x + 500.0f * std::cos(a), p.y + float(r), p.z + 500.0f * std::sin(a));
      if (aGround.IsLineBlocked(p, q, true))
        s -= 0.008f;
    }
  const KC_Vector3f locShore(anX, aLevel + 1.0f, aZ);
  float w[5];
  for (int k = 0; k < 5; ++k)
  {
    const float a = float(k) * 0.628319f;
    const KC_Vector3f locDir(std::cos(a), 0.0f, std::sin(a)), locBack(-locDir.x, 0.0f, -locDir.z);
    w[k] = aGround.GetDistanceToGround(locShore, locDir, 50.0f) + aGround.GetDistanceToGround(locShore, locBack, 50.0f);
  }
  std::sort(w, w + 5);
  const int locSun = std::clamp(int(s * 255.99f), 0, 255);
  const int locWidth = locByte((w[0] + w[1]) / 90.0f * 255.0f);
  const int locDepth = locByte(((aLevel - locGround) * 0.1f + 0.5f) * 255.0f);
  return uint32_t(locDepth) << 24 | uint32_t(locSun) << 16 | uint32_t(locSun) << 8 | uint32_t(locWidth);
}

void ZA3D_Water::LightVertices(ZA3D_WaterGetGroundYObject& aGround, ZA3D_WaterVertex* someVertices, int aCount,
                               float aLevel, const KC_Vector3f& aLightDirection, int aWorkers)
{
  // Vertices cost very different amounts (a shadow ray stops at its first
  // blocked sample, shore rays at the ground), so the workers take small
  // runs in turn from a shared counter rather than one range each. Every
  // vertex is lit on its own, so the bytes do not depend on who lit it, as
  // long as every worker rounds as the caller does (the renderer's start
  // switches the calling thread to truncation; a new thread rounds to nearest).
  enum { RUN = 64 };
  std::atomic<int> locNext{0};
  auto locWork = [&]() {
    for (int locFirst = locNext.fetch_add(RUN); locFirst < aCount; locFirst = locNext.fetch_add(RUN))
    {
      const int locEnd = std::min(aCount, locFirst + int(RUN));
      for (int i = locFirst; i < locEnd; ++i)
        someVertices[i].myColor =
          LightVertex(aGround, someVertices[i].myX, someVertices[i].myZ, aLevel, aLightDirection);
    }
  };
  const int locWorkers = std::clamp(std::min(aWorkers, aCount / RUN), 1, 64);
  if (locWorkers == 1)
  {
    locWork();
    return;
  }
  const int locRounding = fegetround();
  std::vector<std::thread> locThreads;
  locThreads.reserve(size_t(locWorkers - 1));
  for (int w = 1; w < locWorkers; ++w)
    locThreads.emplace_back([&locWork, locRounding]() {
      fesetround(locRounding);
      locWork();
    });
  locWork();
  for (std::thread& locThread : locThreads)
    locThread.join();
}

int ZA3D_Water::GetLightingWorkers()
{
  return std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
}

bool ZA3D_Water::ReCreateWaterMesh()
{
  KR_RenderLock locLock;
  ZA3D_ProgressObject* locProgress = myProgressObject ? myProgressObject : &ourDefaultRebuildProgress;
  locProgress->Reset();
  KC_DEBUG("Building water mesh ...");
  const auto locStart = std::chrono::steady_clock::now();
  ZA3D_WaterData::ourReCreateWaterMesh = false;
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  const float locLevel = locMap ? locMap->GetWaterLevel() : 0.0f;
  const SYCO_Map::Light* locLight = locMap ? locMap->GetLight(0) : nullptr;
  const KC_Vector3f locLightDirection = locLight ? locLight->myDirection : KC_Vector3f(0.0f, -1.0f, 0.0f);

  ZA3D_WaterMeshBuilder locBuilder(locLevel, 0.5f, true, myGroundObject, locProgress);
  if (!locBuilder.BuildWaterMesh())
    return false;
  ClearMeshes();
  KC_DEBUG("  Water: Calculating Lighting");
  // The progress (and a cancel) goes vertex by vertex in order; each block
  // of vertices is then lit by the workers together.
  const int locCount = locBuilder.GetNumVerts();
  const int locWorkers = GetLightingWorkers();
  const int locBlock = 4096;
  for (int locFirst = 0; locFirst < locCount; locFirst += locBlock)
  {
    const int locEnd = std::min(locCount, locFirst + locBlock);
    for (int i = locFirst; i < locEnd; ++i)
    {
      if (locProgress->Advance(0.3f / float(locCount + 1)))
      {
        ClearMeshes();
        ReleaseBuffers();
        return false;
      }
      ZA3D_WaterMeshBuilder::Vertex v;
      locBuilder.GetVertex(i, &v);
      myMeshVerts.Add(ZA3D_WaterVertex{v.myX, locLevel, v.myZ, 0u});
    }
    LightVertices(*myGroundObject, &myMeshVerts[locFirst], locEnd - locFirst, locLevel, locLightDirection, locWorkers);
  }
  for (int i = 0; i < locBuilder.GetNumInds(); ++i)
    myMeshIndices.Add(uint16_t(locBuilder.GetIndex(i)));
  KC_DEBUG("  Water: Optimizing Index List");
  KR_Render* locRender = KR_Render::GetInstance();
  if (locRender && myMeshIndices.Count() > 0)
    locRender->OptimizeMeshFaces(&myMeshIndices[0], myMeshIndices.Count(), myMeshVerts.Count());

  locBuilder.Reset(locLevel, 0.2f, false);
  if (!locBuilder.BuildWaterMesh())
    return false;
  for (int i = 0; i < locBuilder.GetNumVerts(); ++i)
  {
    ZA3D_WaterMeshBuilder::Vertex v;
    locBuilder.GetVertex(i, &v);
    myLowMeshVerts.Add(ZA3D_WaterVertex{v.myX, locLevel, v.myZ, 0xFFFFFFFFu});
  }
  for (int i = 0; i < locBuilder.GetNumInds(); ++i)
    myLowMeshIndices.Add(uint16_t(locBuilder.GetIndex(i)));
  KC_DEBUG("  Water: Optimizing Index List (No Subdivide)");
  if (locRender && myLowMeshIndices.Count() > 0)
    locRender->OptimizeMeshFaces(&myLowMeshIndices[0], myLowMeshIndices.Count(), myLowMeshVerts.Count());

  ReleaseBuffers();
  if (CreateBuffers())
    FillBuffers();
  const long long locMillis =
    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - locStart).count();
  KC_DEBUG("Entire water mesh built.  Verts: %d.  Tris: %d.  (Low: %d verts, %d tris)   (total %d millis).",
           myMeshVerts.Count(), myMeshIndices.Count() / 3, myLowMeshVerts.Count(), myLowMeshIndices.Count() / 3,
           int(locMillis));
  return true;
}
