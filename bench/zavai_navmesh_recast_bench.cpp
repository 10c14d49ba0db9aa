// The navigation build and path queries of the shared scenes (maps of 257,
// 513 and 1025 samples a side) measured beside Recast and Detour, each of
// ours next to its counterpart in the same run. Recast builds a single-tile
// navigation mesh from the same height field (the cells under water left
// out, the buildings marked unwalkable, the same 35 degree slope limit).
// Both sides answer the same trips: those of the scene's 10,000 whose two
// ends lie on a polygon of both meshes (the "unplaced_ours" and
// "unplaced_detour" counters say how many each side could not place). The
// search alone is our A* against findPath, both from known polygons and
// without a straight-line shortcut; the whole query is the manager's
// FindPath against two findNearestPoly lookups, a raycast (the shortcut the
// manager takes when the line is free), and findPath with findStraightPath
// when it is not. The query benchmarks report the mean path lengths of both
// sides over the trips both found, and their ratio (ours are paths through
// edge midpoints, Detour's are pulled taut). The server path handler's
// straight-line and on-mesh tests stand beside a raycast and a polygon
// look-up.
#include "zavai_navmesh_scene.h"
#include "zavai_astar.h"
#include "zavai_navmeshsearchdef.h"
#include "zavai_path.h"
#include "zavo_navgeometry.h"
#include "zar_pathhandler.h"
#include "interleaved_main.h"

#include <benchmark/benchmark.h>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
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

const TerrainSoup& GetSoup(int aSamples)
{
  static std::map<int, std::unique_ptr<TerrainSoup>> ourSoups;
  std::unique_ptr<TerrainSoup>& s = ourSoups[aSamples];
  if (!s)
    s = std::make_unique<TerrainSoup>(navbench::GetScene(aSamples).myMap);
  return *s;
}

// ---- Builds ---------------------------------------------------------------------------------------

// Argument: the map's samples a side.
void BM_OurBuild(benchmark::State& aState)
{
  navbench::Scene& s = navbench::GetScene((int)aState.range(0));
  const std::string locFolder = s.myFolder + "/";
  int locWalkable = 0, locBlocking = 0;
  for (auto _ : aState)
  {
    ZAVAI_TriangleNavMeshBuilder b(s.myMap.Terrain(), locFolder.c_str(), "bench");
    if (!b.Build(1, &s.myBoxes, nullptr, 0.0f, nullptr, 1))
      aState.SkipWithError("the meshes could not be written");
    locWalkable = b.GetWalkableContainer()->GetTriangleCount();
    locBlocking = b.GetBlockingContainer()->GetTriangleCount();
  }
  aState.counters["walkable"] = locWalkable;
  aState.counters["blocking"] = locBlocking;
  aState.counters["buildings"] = s.myBoxes.Count();
  aState.counters["asked"] = s.myAsked;
}

// Arguments: the map's samples a side, and the cell size in tenths of a world
// unit (30: the map's own 3-unit grid; 10: a third of it).
void BM_RecastBuild(benchmark::State& aState)
{
  const navbench::Scene& s = navbench::GetScene((int)aState.range(0));
  const TerrainSoup& locSoup = GetSoup((int)aState.range(0));
  const float locCellSize = (float)aState.range(1) / 10.0f;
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
  aState.counters["buildings"] = s.myBoxes.Count();
}

// ---- Queries --------------------------------------------------------------------------------------

// One trip as both sides start it.
struct Trip
{
  KC_Vector2f myFrom, myTo;
  ZAVO_EdgeTriangle* myStartPolygon;
  ZAVO_EdgeTriangle* myGoalPolygon;
  dtPolyRef myStartRef, myGoalRef;
  float myFrom3[3], myTo3[3];
};

constexpr int kMaxPath = 4096;
const float kExtents[3] = {3.0f, 20.0f, 3.0f};

// The scratch lists of Detour's queries, made once.
struct DetourScratch
{
  std::vector<dtPolyRef> myPath = std::vector<dtPolyRef>(kMaxPath);
  std::vector<float> myStraight = std::vector<float>((size_t)kMaxPath * 3);
  std::vector<unsigned char> myFlags = std::vector<unsigned char>(kMaxPath);
  std::vector<dtPolyRef> myStraightRefs = std::vector<dtPolyRef>(kMaxPath);
};

// The whole Detour query of a trip; the path's length in the ground plane,
// or a negative value when no path reaches the goal polygon.
float DetourQuery(const DetourMesh& m, const dtQueryFilter& aFilter, const Trip& aTrip, DetourScratch& aScratch)
{
  dtPolyRef locStart = 0, locGoal = 0;
  float locFrom[3], locTo[3];
  m.myQuery->findNearestPoly(aTrip.myFrom3, kExtents, &aFilter, &locStart, locFrom);
  m.myQuery->findNearestPoly(aTrip.myTo3, kExtents, &aFilter, &locGoal, locTo);
  if (!locStart || !locGoal)
    return -1.0f;
  float t = 0.0f, locNormal[3];
  int locCount = 0;
  m.myQuery->raycast(locStart, locFrom, locTo, &aFilter, &t, locNormal, aScratch.myPath.data(), &locCount, kMaxPath);
  if (t == FLT_MAX)
    return std::hypot(locTo[0] - locFrom[0], locTo[2] - locFrom[2]);
  const dtStatus locStatus = m.myQuery->findPath(locStart, locGoal, locFrom, locTo, &aFilter, aScratch.myPath.data(),
                                                 &locCount, kMaxPath);
  if (dtStatusFailed(locStatus) || locCount == 0 || aScratch.myPath[locCount - 1] != locGoal)
    return -1.0f;
  int locStraightCount = 0;
  m.myQuery->findStraightPath(locFrom, locTo, aScratch.myPath.data(), locCount, aScratch.myStraight.data(),
                              aScratch.myFlags.data(), aScratch.myStraightRefs.data(), &locStraightCount, kMaxPath);
  float locLength = 0.0f;
  for (int i = 1; i < locStraightCount; ++i)
  {
    const float* a = &aScratch.myStraight[(size_t)(i - 1) * 3];
    const float* b = &aScratch.myStraight[(size_t)i * 3];
    locLength += std::hypot(b[0] - a[0], b[2] - a[2]);
  }
  return locLength;
}

// Our whole query of a trip, as DetourQuery.
float OurQuery(ZAVO_NavMeshManager* aManager, const Trip& aTrip)
{
  ZAVAI_Path* p = aManager->FindPath(aTrip.myFrom, aTrip.myTo, 0);
  if (!p)
    return -1.0f;
  float locLength = 0.0f;
  for (int i = 1; i < p->GetNumWaypoints(); ++i)
    locLength += (float)ZAVO_NavGeometry::Distance(p->GetWaypoint(i - 1), p->GetWaypoint(i));
  delete p;
  return locLength;
}

// Both meshes of one map and the trips both sides can place, with the
// lengths of both sides' paths found once beforehand.
struct Comparison
{
  explicit Comparison(int aSamples) : mySamples(aSamples), myQueries(navbench::GetQueries(aSamples))
  {
    const navbench::Scene& s = navbench::GetScene(aSamples);
    myBuilt = BuildWithRecast(s, GetSoup(aSamples), 3.0f, &myDetour, &myReason);
    myFilter.setIncludeFlags(1);
    myFilter.setExcludeFlags(0);
    if (!myBuilt)
      return;
    const int n = s.myMap.mySamples;
    auto locHeight = [&](const KC_Vector2f& p) {
      const int x = std::min(n - 1, (int)(p.x / 3.0f)), z = std::min(n - 1, (int)(p.y / 3.0f));
      return s.myMap.Get(x, z);
    };
    for (size_t i = 0; i < myQueries.myTrips.size(); ++i)
    {
      Trip t;
      t.myFrom = myQueries.myTrips[i].first;
      t.myTo = myQueries.myTrips[i].second;
      t.myStartPolygon = myQueries.myPolygons[i].first;
      t.myGoalPolygon = myQueries.myPolygons[i].second;
      const float locFrom[3] = {t.myFrom.x, locHeight(t.myFrom), t.myFrom.y};
      const float locTo[3] = {t.myTo.x, locHeight(t.myTo), t.myTo.y};
      bool locOverStart = false, locOverGoal = false;
      t.myStartRef = t.myGoalRef = 0;
      myDetour.myQuery->findNearestPoly(locFrom, kExtents, &myFilter, &t.myStartRef, t.myFrom3, &locOverStart);
      myDetour.myQuery->findNearestPoly(locTo, kExtents, &myFilter, &t.myGoalRef, t.myTo3, &locOverGoal);
      const bool locDetourPlaced = t.myStartRef && t.myGoalRef && locOverStart && locOverGoal;
      myUnplacedDetour += locDetourPlaced ? 0 : 1;
      if (locDetourPlaced && t.myStartPolygon && t.myGoalPolygon)
        myTrips.push_back(t);
    }
    DetourScratch locScratch;
    for (const Trip& t : myTrips)
    {
      const float locOurs = OurQuery(myQueries.myManager, t);
      const float locTheirs = DetourQuery(myDetour, myFilter, t, locScratch);
      if (locOurs >= 0.0f && locTheirs >= 0.0f)
      {
        myOurLength += locOurs;
        myDetourLength += locTheirs;
        ++myBothFound;
      }
    }
  }
  void Report(benchmark::State& aState) const
  {
    aState.counters["trips"] = (double)myTrips.size();
    aState.counters["unplaced_ours"] = myQueries.myUnplaced;
    aState.counters["unplaced_detour"] = myUnplacedDetour;
    aState.counters["detour_polygons"] = myDetour.myPolygons;
    aState.counters["our_polygons"] = myQueries.myManager->GetWalkableMesh(0)->GetTriangleCount();
  }
  void ReportLengths(benchmark::State& aState) const
  {
    aState.counters["both_found"] = myBothFound;
    aState.counters["our_mean_length"] = myBothFound ? myOurLength / myBothFound : 0.0;
    aState.counters["detour_mean_length"] = myBothFound ? myDetourLength / myBothFound : 0.0;
    aState.counters["length_ratio"] = myDetourLength > 0.0 ? myOurLength / myDetourLength : 0.0;
  }
  int mySamples;
  navbench::Queries& myQueries;
  DetourMesh myDetour;
  dtQueryFilter myFilter;
  bool myBuilt = false;
  const char* myReason = "";
  std::vector<Trip> myTrips;
  int myUnplacedDetour = 0;
  double myOurLength = 0.0, myDetourLength = 0.0;
  int myBothFound = 0;
};

// One map's comparison at a time (the manager holds one map).
Comparison* GetComparison(benchmark::State& aState)
{
  static std::unique_ptr<Comparison> ourComparison;
  const int locSamples = (int)aState.range(0);
  if (!ourComparison || ourComparison->mySamples != locSamples)
  {
    ourComparison.reset();
    ourComparison = std::make_unique<Comparison>(locSamples);
  }
  if (!ourComparison->myBuilt)
  {
    aState.SkipWithError(ourComparison->myReason);
    return nullptr;
  }
  return ourComparison.get();
}

// The search alone from known polygons, no shortcut. Argument: the map's
// samples a side.
void BM_OurSearch(benchmark::State& aState)
{
  Comparison* c = GetComparison(aState);
  if (!c)
    return;
  ZAVAI_AStar* locSearch = ZAVAI_AStar::CreateInstance();
  ZAVO_Triangle_Container* locMesh = c->myQueries.myManager->GetWalkableMesh(0);
  int locReached = 0;
  for (auto _ : aState)
  {
    locReached = 0;
    for (const Trip& t : c->myTrips)
    {
      ZAVAI_Path p(0, 0);
      const ZAVAI_NavMeshSearchDef d(t.myTo, t.myGoalPolygon);
      locReached += locSearch->FindPath(d, locMesh, t.myStartPolygon, p) == 0 ? 1 : 0;
    }
  }
  ZAVAI_AStar::ReleaseInstance();
  c->Report(aState);
  aState.counters["reached"] = locReached;
}

void BM_DetourSearch(benchmark::State& aState)
{
  Comparison* c = GetComparison(aState);
  if (!c)
    return;
  DetourScratch locScratch;
  int locReached = 0;
  for (auto _ : aState)
  {
    locReached = 0;
    for (const Trip& t : c->myTrips)
    {
      int locCount = 0;
      const dtStatus locStatus = c->myDetour.myQuery->findPath(t.myStartRef, t.myGoalRef, t.myFrom3, t.myTo3,
                                                               &c->myFilter, locScratch.myPath.data(), &locCount,
                                                               kMaxPath);
      locReached += (!dtStatusFailed(locStatus) && locCount > 0 && locScratch.myPath[locCount - 1] == t.myGoalRef)
                      ? 1
                      : 0;
    }
  }
  c->Report(aState);
  aState.counters["reached"] = locReached;
}

// The whole query from two points, with the straight-line shortcut.
void BM_OurQuery(benchmark::State& aState)
{
  Comparison* c = GetComparison(aState);
  if (!c)
    return;
  int locFound = 0;
  for (auto _ : aState)
  {
    locFound = 0;
    for (const Trip& t : c->myTrips)
    {
      ZAVAI_Path* p = c->myQueries.myManager->FindPath(t.myFrom, t.myTo, 0);
      locFound += p ? 1 : 0;
      delete p;
    }
  }
  c->Report(aState);
  c->ReportLengths(aState);
  aState.counters["found"] = locFound;
}

void BM_DetourQuery(benchmark::State& aState)
{
  Comparison* c = GetComparison(aState);
  if (!c)
    return;
  DetourScratch locScratch;
  int locFound = 0;
  for (auto _ : aState)
  {
    locFound = 0;
    for (const Trip& t : c->myTrips)
      locFound += DetourQuery(c->myDetour, c->myFilter, t, locScratch) >= 0.0f ? 1 : 0;
  }
  c->Report(aState);
  c->ReportLengths(aState);
  aState.counters["found"] = locFound;
}

// The server path handler's two mesh queries on every trip: can a unit on
// path type 0 drive straight from the start to the goal, and is the goal on
// its mesh. Beside it, the same two questions to Detour: the start's polygon
// looked up and a raycast to the goal, and the goal's polygon looked up
// (over a polygon counts as on the mesh). The counters say how many lines
// and points each side found free.
void BM_PathHandlerLines(benchmark::State& aState)
{
  Comparison* c = GetComparison(aState);
  if (!c)
    return;
  ZAR_PathHandler locHandler(0, nullptr, 0);
  int locFree = 0, locOnMesh = 0;
  for (auto _ : aState)
  {
    locFree = locOnMesh = 0;
    for (const Trip& t : c->myTrips)
    {
      const KC_Vector3f a(t.myFrom.x, t.myFrom3[1], t.myFrom.y), b(t.myTo.x, t.myTo3[1], t.myTo.y);
      locFree += locHandler.IsDirectlyPassable(a, b) ? 1 : 0;
      locOnMesh += locHandler.IsPassable(b) ? 1 : 0;
    }
  }
  c->Report(aState);
  aState.counters["free_lines"] = locFree;
  aState.counters["on_mesh"] = locOnMesh;
}

void BM_DetourLines(benchmark::State& aState)
{
  Comparison* c = GetComparison(aState);
  if (!c)
    return;
  DetourScratch locScratch;
  int locFree = 0, locOnMesh = 0;
  for (auto _ : aState)
  {
    locFree = locOnMesh = 0;
    for (const Trip& t : c->myTrips)
    {
      dtPolyRef locStart = 0, locGoal = 0;
      float locFrom[3], locTo[3];
      bool locOver = false;
      c->myDetour.myQuery->findNearestPoly(t.myFrom3, kExtents, &c->myFilter, &locStart, locFrom);
      if (locStart)
      {
        float r = 0.0f, locNormal[3];
        int locCount = 0;
        c->myDetour.myQuery->raycast(locStart, locFrom, t.myTo3, &c->myFilter, &r, locNormal,
                                     locScratch.myPath.data(), &locCount, kMaxPath);
        locFree += r == FLT_MAX ? 1 : 0;
      }
      c->myDetour.myQuery->findNearestPoly(t.myTo3, kExtents, &c->myFilter, &locGoal, locTo, &locOver);
      locOnMesh += locGoal && locOver ? 1 : 0;
    }
  }
  c->Report(aState);
  aState.counters["free_lines"] = locFree;
  aState.counters["on_mesh"] = locOnMesh;
}

// The fastest of the repetitions, reported beside their median.
double Fastest(const std::vector<double>& someTimes)
{
  return someTimes.empty() ? 0.0 : *std::min_element(someTimes.begin(), someTimes.end());
}

// Each of ours beside its counterpart, map by map; five repetitions each, of
// which the median and the fastest are the figures to read.
void RegisterAll()
{
  auto locAdd = [](const char* aName, void (*aFunction)(benchmark::State&), const std::vector<int64_t>& someArgs) {
    benchmark::RegisterBenchmark(aName, aFunction)
      ->Args(someArgs)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(1.0)
      ->Repetitions(5)
      ->ComputeStatistics("min", Fastest);
  };
  for (int n : {257, 513, 1025})
  {
    locAdd("BM_OurBuild", BM_OurBuild, {n});
    locAdd("BM_RecastBuild", BM_RecastBuild, {n, 30});
    if (n < 1025)
      locAdd("BM_RecastBuild", BM_RecastBuild, {n, 10});
    locAdd("BM_OurSearch", BM_OurSearch, {n});
    locAdd("BM_DetourSearch", BM_DetourSearch, {n});
    locAdd("BM_OurQuery", BM_OurQuery, {n});
    locAdd("BM_DetourQuery", BM_DetourQuery, {n});
    locAdd("BM_PathHandlerLines", BM_PathHandlerLines, {n});
    locAdd("BM_DetourLines", BM_DetourLines, {n});
  }
}
const int ourRegistered = (RegisterAll(), 0);
}  // namespace

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
