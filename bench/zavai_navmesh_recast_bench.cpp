// The navigation build and path queries of the shared scene measured beside
// Recast and Detour: Recast builds a single-tile navigation mesh from the
// same height field (the cells under water left out, the buildings marked
// unwalkable, the same 35 degree slope limit), and Detour answers the same
// 10,000 trips with findPath and findStraightPath.
#include "zavai_navmesh_scene.h"

#include <benchmark/benchmark.h>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// The terrain as a triangle soup: two triangles per cell, the cells whose
// highest corner lies more than 0.8 under the water left out (they block
// every walking path type).
struct TerrainSoup
{
  explicit TerrainSoup(const navtest::TestMap& aMap)
  {
    const int n = aMap.mySamples;
    for (int z = 0; z < n; ++z)
    {
      for (int x = 0; x < n; ++x)
      {
        myVertices.push_back((float)x * 3.0f);
        myVertices.push_back(aMap.Get(x, z));
        myVertices.push_back((float)z * 3.0f);
      }
    }
    for (int z = 0; z + 1 < n; ++z)
    {
      for (int x = 0; x + 1 < n; ++x)
      {
        const int a = z * n + x, b = a + 1, c = a + n, d = c + 1;
        const float locHigh =
          std::max(std::max(aMap.Get(x, z), aMap.Get(x + 1, z)), std::max(aMap.Get(x, z + 1), aMap.Get(x + 1, z + 1)));
        if (aMap.myWaterLevel - 0.8f > locHigh)
          continue;
        // Counter-clockwise seen from above, as Recast expects (y up).
        const int t[6] = {a, c, d, a, d, b};
        myTriangles.insert(myTriangles.end(), t, t + 6);
      }
    }
  }
  std::vector<float> myVertices;
  std::vector<int> myTriangles;
};

struct RecastSettings
{
  float myCellSize;
};

// What one Recast build leaves: the Detour mesh and its query object.
struct DetourMesh
{
  DetourMesh() = default;
  DetourMesh(const DetourMesh&) = delete;
  DetourMesh& operator=(const DetourMesh&) = delete;
  ~DetourMesh()
  {
    dtFreeNavMeshQuery(myQuery);
    dtFreeNavMesh(myMesh);
  }
  dtNavMesh* myMesh = nullptr;
  dtNavMeshQuery* myQuery = nullptr;
  int myPolygons = 0;
  int myVertices = 0;
};

// The usual single-tile pipeline (as in Recast's own sample): rasterise,
// filter, erode by the agent radius, mark the buildings, watershed regions,
// contours, polygons of up to six sides, detail mesh, Detour data. Returns
// false with a reason when a step fails.
bool BuildWithRecast(const navbench::Scene& aScene, const TerrainSoup& aSoup, float aCellSize, DetourMesh* anOut,
                     const char** aReason)
{
  rcContext locContext(false);
  rcConfig c;
  std::memset(&c, 0, sizeof(c));
  c.cs = aCellSize;
  c.ch = 0.2f;
  c.walkableSlopeAngle = 35.0f;
  const float locAgentHeight = 2.0f, locAgentClimb = 0.9f, locAgentRadius = 0.6f;
  c.walkableHeight = (int)std::ceil(locAgentHeight / c.ch);
  c.walkableClimb = (int)std::floor(locAgentClimb / c.ch);
  c.walkableRadius = (int)std::ceil(locAgentRadius / c.cs);
  c.maxEdgeLen = (int)(12.0f / c.cs);
  c.maxSimplificationError = 1.3f;
  c.minRegionArea = 8 * 8;
  c.mergeRegionArea = 20 * 20;
  c.maxVertsPerPoly = 6;
  c.detailSampleDist = 6.0f * c.cs;
  c.detailSampleMaxError = 1.0f * c.ch;
  rcCalcBounds(aSoup.myVertices.data(), (int)aSoup.myVertices.size() / 3, c.bmin, c.bmax);
  c.bmax[1] += 10.0f;
  rcCalcGridSize(c.bmin, c.bmax, c.cs, &c.width, &c.height);

  const int locVertexCount = (int)aSoup.myVertices.size() / 3;
  const int locTriangleCount = (int)aSoup.myTriangles.size() / 3;
  std::unique_ptr<rcHeightfield, void (*)(rcHeightfield*)> locSolid(rcAllocHeightfield(), rcFreeHeightField);
  if (!rcCreateHeightfield(&locContext, *locSolid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch))
    return (*aReason = "height field"), false;
  std::vector<unsigned char> locAreas((size_t)locTriangleCount, 0);
  rcMarkWalkableTriangles(&locContext, c.walkableSlopeAngle, aSoup.myVertices.data(), locVertexCount,
                          aSoup.myTriangles.data(), locTriangleCount, locAreas.data());
  if (!rcRasterizeTriangles(&locContext, aSoup.myVertices.data(), locVertexCount, aSoup.myTriangles.data(),
                            locAreas.data(), locTriangleCount, *locSolid, c.walkableClimb))
    return (*aReason = "rasterisation"), false;
  rcFilterLowHangingWalkableObstacles(&locContext, c.walkableClimb, *locSolid);
  rcFilterLedgeSpans(&locContext, c.walkableHeight, c.walkableClimb, *locSolid);
  rcFilterWalkableLowHeightSpans(&locContext, c.walkableHeight, *locSolid);

  std::unique_ptr<rcCompactHeightfield, void (*)(rcCompactHeightfield*)> locCompact(rcAllocCompactHeightfield(),
                                                                                     rcFreeCompactHeightfield);
  if (!rcBuildCompactHeightfield(&locContext, c.walkableHeight, c.walkableClimb, *locSolid, *locCompact))
    return (*aReason = "compact height field"), false;
  locSolid.reset();
  if (!rcErodeWalkableArea(&locContext, c.walkableRadius, *locCompact))
    return (*aReason = "erosion"), false;
  // The buildings, as convex volumes from far below to far above the ground.
  for (int i = 0; i < aScene.myBoxes.Count(); ++i)
  {
    const ZAVAI_ObstacleBox& b = aScene.myBoxes[i];
    float locCorners[12];
    for (int k = 0; k < 4; ++k)
    {
      locCorners[k * 3 + 0] = b.myCorners[k].x;
      locCorners[k * 3 + 1] = 0.0f;
      locCorners[k * 3 + 2] = b.myCorners[k].y;
    }
    rcMarkConvexPolyArea(&locContext, locCorners, 4, c.bmin[1] - 10.0f, c.bmax[1] + 10.0f, RC_NULL_AREA, *locCompact);
  }
  if (!rcBuildDistanceField(&locContext, *locCompact))
    return (*aReason = "distance field"), false;
  if (!rcBuildRegions(&locContext, *locCompact, 0, c.minRegionArea, c.mergeRegionArea))
    return (*aReason = "regions"), false;

  std::unique_ptr<rcContourSet, void (*)(rcContourSet*)> locContours(rcAllocContourSet(), rcFreeContourSet);
  if (!rcBuildContours(&locContext, *locCompact, c.maxSimplificationError, c.maxEdgeLen, *locContours))
    return (*aReason = "contours"), false;
  std::unique_ptr<rcPolyMesh, void (*)(rcPolyMesh*)> locPolygons(rcAllocPolyMesh(), rcFreePolyMesh);
  if (!rcBuildPolyMesh(&locContext, *locContours, c.maxVertsPerPoly, *locPolygons))
    return (*aReason = "polygon mesh"), false;
  std::unique_ptr<rcPolyMeshDetail, void (*)(rcPolyMeshDetail*)> locDetail(rcAllocPolyMeshDetail(),
                                                                           rcFreePolyMeshDetail);
  if (!rcBuildPolyMeshDetail(&locContext, *locPolygons, *locCompact, c.detailSampleDist, c.detailSampleMaxError,
                             *locDetail))
    return (*aReason = "detail mesh"), false;
  locCompact.reset();
  locContours.reset();

  for (int i = 0; i < locPolygons->npolys; ++i)
    locPolygons->flags[i] = locPolygons->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
  dtNavMeshCreateParams p;
  std::memset(&p, 0, sizeof(p));
  p.verts = locPolygons->verts;
  p.vertCount = locPolygons->nverts;
  p.polys = locPolygons->polys;
  p.polyAreas = locPolygons->areas;
  p.polyFlags = locPolygons->flags;
  p.polyCount = locPolygons->npolys;
  p.nvp = locPolygons->nvp;
  p.detailMeshes = locDetail->meshes;
  p.detailVerts = locDetail->verts;
  p.detailVertsCount = locDetail->nverts;
  p.detailTris = locDetail->tris;
  p.detailTriCount = locDetail->ntris;
  p.walkableHeight = locAgentHeight;
  p.walkableRadius = locAgentRadius;
  p.walkableClimb = locAgentClimb;
  rcVcopy(p.bmin, locPolygons->bmin);
  rcVcopy(p.bmax, locPolygons->bmax);
  p.cs = c.cs;
  p.ch = c.ch;
  p.buildBvTree = true;
  unsigned char* locData = nullptr;
  int locDataSize = 0;
  if (!dtCreateNavMeshData(&p, &locData, &locDataSize))
    return (*aReason = "Detour data (too many vertices for one tile?)"), false;
  anOut->myPolygons = locPolygons->npolys;
  anOut->myVertices = locPolygons->nverts;
  anOut->myMesh = dtAllocNavMesh();
  if (dtStatusFailed(anOut->myMesh->init(locData, locDataSize, DT_TILE_FREE_DATA)))
  {
    dtFree(locData);
    return (*aReason = "Detour mesh"), false;
  }
  anOut->myQuery = dtAllocNavMeshQuery();
  if (dtStatusFailed(anOut->myQuery->init(anOut->myMesh, 65535)))
    return (*aReason = "Detour query"), false;
  return true;
}

const TerrainSoup& GetSoup()
{
  static const TerrainSoup ourSoup(navbench::GetScene().myMap);
  return ourSoup;
}

// Argument: the cell size in tenths of a world unit (30: the map's own 3-unit
// grid; 10: a third of it).
void BM_RecastBuildLakeAnd200Buildings(benchmark::State& aState)
{
  const navbench::Scene& s = navbench::GetScene();
  const TerrainSoup& locSoup = GetSoup();
  const float locCellSize = (float)aState.range(0) / 10.0f;
  int locPolygons = 0, locVertices = 0;
  for (auto _ : aState)
  {
    DetourMesh m;
    const char* locReason = "";
    if (!BuildWithRecast(s, locSoup, locCellSize, &m, &locReason))
    {
      aState.SkipWithError(locReason);
      break;
    }
    locPolygons = m.myPolygons;
    locVertices = m.myVertices;
  }
  aState.counters["polygons"] = locPolygons;
  aState.counters["vertices"] = locVertices;
}
BENCHMARK(BM_RecastBuildLakeAnd200Buildings)->Arg(30)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same 10,000 trips on the Detour mesh. First argument: the cell size
// as above. Second: 0 times findPath and findStraightPath with the start and
// goal polygons found beforehand (as the search-only figure of our mesh
// does); 1 also times the two findNearestPoly lookups (as the manager's
// FindPath looks up its polygons).
void BM_Detour10000PathQueries(benchmark::State& aState)
{
  const bool locLookUp = aState.range(1) != 0;
  const navbench::Scene& s = navbench::GetScene();
  navbench::Queries& q = navbench::GetQueries();
  DetourMesh m;
  const char* locReason = "";
  if (!BuildWithRecast(s, GetSoup(), (float)aState.range(0) / 10.0f, &m, &locReason))
  {
    aState.SkipWithError(locReason);
    for (auto _ : aState)
    {
    }
    return;
  }
  dtQueryFilter locFilter;
  locFilter.setIncludeFlags(1);
  locFilter.setExcludeFlags(0);
  const float locExtents[3] = {3.0f, 20.0f, 3.0f};
  struct Trip
  {
    dtPolyRef myStart, myGoal;
    float myFrom[3], myTo[3];
  };
  std::vector<Trip> locTrips;
  int locUnplaced = 0;
  for (const auto& t : q.myTrips)
  {
    Trip r;
    const float locFrom[3] = {t.first.x, s.myMap.Get((int)(t.first.x / 3.0f), (int)(t.first.y / 3.0f)), t.first.y};
    const float locTo[3] = {t.second.x, s.myMap.Get((int)(t.second.x / 3.0f), (int)(t.second.y / 3.0f)), t.second.y};
    m.myQuery->findNearestPoly(locFrom, locExtents, &locFilter, &r.myStart, r.myFrom);
    m.myQuery->findNearestPoly(locTo, locExtents, &locFilter, &r.myGoal, r.myTo);
    if (!r.myStart || !r.myGoal)
    {
      ++locUnplaced;
      continue;
    }
    locTrips.push_back(r);
  }
  constexpr int kMaxPath = 4096;
  std::vector<dtPolyRef> locPath(kMaxPath);
  std::vector<float> locStraight((size_t)kMaxPath * 3);
  std::vector<unsigned char> locFlags(kMaxPath);
  std::vector<dtPolyRef> locStraightRefs(kMaxPath);
  int locComplete = 0;
  for (auto _ : aState)
  {
    locComplete = 0;
    for (const Trip& c : locTrips)
    {
      Trip t = c;
      if (locLookUp)
      {
        const float locFrom[3] = {c.myFrom[0], c.myFrom[1], c.myFrom[2]};
        const float locTo[3] = {c.myTo[0], c.myTo[1], c.myTo[2]};
        m.myQuery->findNearestPoly(locFrom, locExtents, &locFilter, &t.myStart, t.myFrom);
        m.myQuery->findNearestPoly(locTo, locExtents, &locFilter, &t.myGoal, t.myTo);
      }
      int locCount = 0;
      const dtStatus locStatus =
        m.myQuery->findPath(t.myStart, t.myGoal, t.myFrom, t.myTo, &locFilter, locPath.data(), &locCount, kMaxPath);
      if (dtStatusFailed(locStatus) || locCount == 0)
        continue;
      locComplete += (locPath[locCount - 1] == t.myGoal && !dtStatusDetail(locStatus, DT_PARTIAL_RESULT)) ? 1 : 0;
      float locEnd[3];
      m.myQuery->closestPointOnPoly(locPath[locCount - 1], t.myTo, locEnd, nullptr);
      int locStraightCount = 0;
      m.myQuery->findStraightPath(t.myFrom, locEnd, locPath.data(), locCount, locStraight.data(), locFlags.data(),
                                  locStraightRefs.data(), &locStraightCount, kMaxPath);
      benchmark::DoNotOptimize(locStraightCount);
    }
  }
  aState.counters["trips"] = (double)locTrips.size();
  aState.counters["unplaced"] = locUnplaced;
  aState.counters["complete"] = locComplete;
  aState.counters["polygons"] = m.myPolygons;
}
BENCHMARK(BM_Detour10000PathQueries)->Args({30, 0})->Args({30, 1})->Args({10, 0})->Args({10, 1})->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace
