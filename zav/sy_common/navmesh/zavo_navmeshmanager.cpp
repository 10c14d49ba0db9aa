/*
 * Keeps one walkable and one blocking mesh per path type, each with its edge container, and one
 * forest density map shared by all types. Load fills four parallel arrays, and every query or
 * change picks its entry by path type. Passability and line queries read the blocking side, while
 * path searches run over the walkable triangles. Cut and Add move an outlined area from one mesh
 * to the other and need both to stay complementary; ClearForest ends in Add, so thinned forest
 * becomes walkable. World coordinates are divided by 3 to reach forest cells.
 */
#include "zavo_navmeshmanager.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kf_file.h"
#include "ki_time.h"
#include "syco_directory.h"
#include "syco_map.h"
#include "zavai_astar.h"
#include "zavai_navmeshsearchdef.h"
#include "zavai_path.h"
#include "zavo_edge.h"
#include "zavo_edge_container.h"
#include "zavo_edgepolygon.h"
#include "zavo_hull.h"
#include "zavo_triangle_container.h"
#include "zek.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

ZAVO_NavMeshManager* ZAVO_NavMeshManager::ourInstance = nullptr;

namespace
{
// The forest map of a map without one.
const int DEFAULT_FOREST_SIZE = 512;

double SecondsSince(uint64_t aStart)
{
  uint64_t locNow = 0;
  KI_Time::GetTicks(&locNow);
  const uint64_t locElapsed = locNow - aStart;
  return KI_Time::TicksToSeconds(&locElapsed);
}

// Frees fan triangles that no mesh has taken over. Each one is detached before its deletion, as in
// Cut and Add, and the list is emptied so that it keeps no dangling pointers.
void DeleteFan(ZAVO_Triangle_Container::PolygonList& someFan)
{
  for (int i = someFan.Count() - 1; i >= 0; --i)
  {
    someFan[i]->Detach();
    delete someFan[i];
  }
  someFan.RemoveAll();
}
}  // namespace

// Refuses a second instance by returning null and leaves the first one in place. The instance is
// already published while Load runs; if loading fails it is destroyed again, so a later Create can
// succeed.
ZAVO_NavMeshManager* ZAVO_NavMeshManager::Create(const char* aFolder)
{
  KC_ASSERT(ourInstance == NULL);
  if (ourInstance)
    return nullptr;
  ourInstance = new ZAVO_NavMeshManager();
  if (!ourInstance->Load(aFolder))
  {
    Destroy();
    return nullptr;
  }
  return ourInstance;
}

void ZAVO_NavMeshManager::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

// The playfield set here is a fallback in cells, used by FindPath while neither SetPlayfield nor a
// map has supplied one. A last search result of -1 means that no search ran.
ZAVO_NavMeshManager::ZAVO_NavMeshManager()
  : myForestMap(nullptr), myForestMapSize(0), myTreeLOSHeight(0.0f), myPlayfieldSet(false), myLastSearchResult(-1)
{
  myWalkableMeshes.Init(0, 5, true);
  myBlockingMeshes.Init(0, 5, true);
  myBlockingEdgeContainers.Init(0, 5, true);
  myWalkableEdgeContainers.Init(0, 5, true);
  myPlayfield[0] = 0;
  myPlayfield[1] = 0;
  myPlayfield[2] = 512;
  myPlayfield[3] = 512;
}

ZAVO_NavMeshManager::~ZAVO_NavMeshManager()
{
  // One index serves all four arrays because Load adds to them together. The meshes are deleted
  // before the edge containers they were constructed with; keep that order.
  for (int i = 0; i < myWalkableMeshes.Count(); ++i)
  {
    delete myWalkableMeshes[i];
    delete myBlockingMeshes[i];
    delete myWalkableEdgeContainers[i];
    delete myBlockingEdgeContainers[i];
  }
  delete[] myForestMap;
}

bool ZAVO_NavMeshManager::Load(const char* aFolder)
{
  const char* locFolder = aFolder ? aFolder : "";
  const size_t locLength = std::strlen(locFolder);
  char locName[1000] = "";
  // The base name is the folder without its first five characters and its last one. For
  // "maps/river/", 11 characters long, 5 are copied from offset 5, giving "river" and the file
  // "maps/river/river_path1.p3f". Folders of six characters or fewer leave the name empty.
  if (locLength > 6)
    std::snprintf(locName, sizeof(locName), "%.*s", (int)(locLength - 6), locFolder + 5);
  // Files are numbered from 1 and path types from 0, so file 1 becomes path type 0. The first
  // missing walkable file ends the loop, so a gap in the numbering hides the files after it;
  // finding none at all is not an error.
  for (int i = 1;; ++i)
  {
    char locWalkable[2100];
    char locBlocking[2100];
    std::snprintf(locWalkable, sizeof(locWalkable), "%s%s_path%i.p3f", locFolder, locName, i);
    std::snprintf(locBlocking, sizeof(locBlocking), "%s%s_path%i.p3b", locFolder, locName, i);
    {
      // The inner scope ends the probe before Read opens the same file.
      KF_File locProbe;
      if (!locProbe.Open(locWalkable, KF_File::OPEN_READ))
        break;
    }
    ZAVO_Edge_Container* locBlockingEdges = new ZAVO_Edge_Container(false, 20);
    ZAVO_Edge_Container* locWalkableEdges = new ZAVO_Edge_Container(false, 20);
    ZAVO_Triangle_Container* locWalkableMesh = new ZAVO_Triangle_Container(locWalkableEdges, false, 5);
    ZAVO_Triangle_Container* locBlockingMesh = new ZAVO_Triangle_Container(locBlockingEdges, false, 5);
    // All four objects are stored before anything is read, so the destructor frees them when a
    // read fails and the arrays keep equal lengths.
    myBlockingEdgeContainers.Add(locBlockingEdges);
    myWalkableEdgeContainers.Add(locWalkableEdges);
    myWalkableMeshes.Add(locWalkableMesh);
    myBlockingMeshes.Add(locBlockingMesh);
    if (!locBlockingMesh->Read(locBlocking) || !locWalkableMesh->Read(locWalkable))
    {
      KC_ERROR("ZAVO_NavMeshManager: the navigation meshes of path type %d in \"%s\" could not be loaded", i,
               locFolder);
      return false;
    }
  }
  char locForest[2100];
  std::snprintf(locForest, sizeof(locForest), "%sforestmap.tga", locFolder);
  KC_Image* locImage = nullptr;
  if (KC_ImageFactory::GetInstance() && KF_File::FileExists(locForest))
    locImage = KC_Image::Load(locForest, 8);
  if (locImage)
  {
    const int w = (int)locImage->GetWidth();
    KC_ASSERT(w == (int)locImage->GetHeight());
    // The map must be square with at least one byte per cell. The bytes are copied because the
    // image is deleted just below; a rejected image leads to the empty fallback map.
    if (w > 0 && w == (int)locImage->GetHeight() && locImage->GetData() && locImage->GetDataSize() >= w * w)
    {
      myForestMapSize = w;
      myForestMap = new uint8_t[(size_t)w * w];
      std::memcpy(myForestMap, locImage->GetData(), (size_t)w * w);
    }
    delete locImage;
  }
  if (!myForestMap)
  {
    myForestMapSize = DEFAULT_FOREST_SIZE;
    // The trailing parentheses zero the array, so a map without usable forest data counts as open
    // ground everywhere.
    myForestMap = new uint8_t[(size_t)DEFAULT_FOREST_SIZE * DEFAULT_FOREST_SIZE]();
  }
  if (SYCO_Directory::Exists() && SYCO_Directory::GetZavData())
    myTreeLOSHeight = SYCO_Directory::GetZavData()->GetMemberValueFloat("myTreeLOSHeight");
  return true;
}

// The limits are in cells, not world units. After this call FindPath uses them instead of asking
// SYCO_Map.
void ZAVO_NavMeshManager::SetPlayfield(int aMinX, int aMinZ, int aMaxX, int aMaxZ)
{
  myPlayfield[0] = aMinX;
  myPlayfield[1] = aMinZ;
  myPlayfield[2] = aMaxX;
  myPlayfield[3] = aMaxZ;
  myPlayfieldSet = true;
}

bool ZAVO_NavMeshManager::IsValidPathType(int aPathType) const
{
  KC_ASSERT(aPathType >= 0 && aPathType < myWalkableMeshes.Count() && "KC_GrowingArray BOUNDS ERROR!");
  // The range is tested again after the assert, so that callers get false rather than an
  // out-of-range index if execution continues.
  return aPathType >= 0 && aPathType < myWalkableMeshes.Count();
}

// ---- Queries -------------------------------------------------------------------------------------

bool ZAVO_NavMeshManager::IsPassable(const KC_Vector2f& aPosition, int aPathType) const
{
  if (!IsValidPathType(aPathType))
    return false;
  // The walkable mesh is not consulted: a point covered by neither mesh counts as passable.
  return myBlockingMeshes[aPathType]->GetTriangle(aPosition) == nullptr;
}

bool ZAVO_NavMeshManager::IsPassable(const KC_Vector3f& aPosition, int aPathType) const
{
  return IsPassable(KC_Vector2f(aPosition.x, aPosition.z), aPathType);
}

bool ZAVO_NavMeshManager::SegmentCrossesBlocking(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, int aPathType) const
{
  // An unknown path type reads as blocked, matching IsPassable, which answers false for it.
  if (!IsValidPathType(aPathType))
    return true;
  return myBlockingEdgeContainers[aPathType]->IntersectsAnyEdge(aFrom, aTo);
}

bool ZAVO_NavMeshManager::SegmentCrossesBlocking(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aPathType) const
{
  return SegmentCrossesBlocking(KC_Vector2f(aFrom.x, aFrom.z), KC_Vector2f(aTo.x, aTo.z), aPathType);
}

bool ZAVO_NavMeshManager::IsLineFree(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, int aPathType) const
{
  return !SegmentCrossesBlocking(aFrom, aTo, aPathType);
}

// Tries the cheapest answer first: a free straight line, then a shared triangle, then the A*
// search. The caller owns the returned path; null means that there is none. GetTriangle failing
// for the start falls back to the closest triangle, but a goal off the walkable mesh fails.
// myLastSearchResult stays -1 unless the search itself ran.
ZAVAI_Path* ZAVO_NavMeshManager::FindPath(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, int aPathType)
{
  myLastSearchResult = -1;
  if (!IsValidPathType(aPathType))
    return nullptr;
  int locPlayfield[4] = {myPlayfield[0], myPlayfield[1], myPlayfield[2], myPlayfield[3]};
  if (!myPlayfieldSet && SYCO_Map::GetInstance())
  {
    const SYCO_Map::Rect& r = SYCO_Map::GetInstance()->GetPlayfield();
    locPlayfield[0] = r.x0;
    locPlayfield[1] = r.z0;
    locPlayfield[2] = r.x1;
    locPlayfield[3] = r.z1;
  }
  // Cells are scaled by 3 to world units, so the default 0 to 512 allows targets from 0 to 1536
  // inclusive. The start position is not checked.
  if (aTo.x < (float)locPlayfield[0] * 3.0f || aTo.x > (float)locPlayfield[2] * 3.0f ||
      aTo.y < (float)locPlayfield[1] * 3.0f || aTo.y > (float)locPlayfield[3] * 3.0f)
    return nullptr;
  ZAVAI_Path* locPath = new ZAVAI_Path(0, aPathType);
  if (IsLineFree(aFrom, aTo, aPathType))
  {
    // Waypoints are stored from the goal back to the start, so the target goes in first here and
    // in the branches below.
    locPath->AddWaypoint(aTo);
    locPath->AddWaypoint(aFrom);
    return locPath;
  }
  ZAVO_Triangle_Container* locMesh = myWalkableMeshes[aPathType];
  ZAVO_EdgeTriangle* locStart = locMesh->GetTriangle(aFrom);
  if (!locStart)
    locStart = locMesh->GetClosestTriangle(aFrom);
  ZAVO_EdgeTriangle* locGoal = locStart ? locMesh->GetTriangle(aTo) : nullptr;
  if (!locStart || !locGoal)
  {
    delete locPath;
    return nullptr;
  }
  if (locStart == locGoal)
  {
    locPath->AddWaypoint(aTo);
    locPath->AddWaypoint(aFrom);
    return locPath;
  }
  locPath->AddWaypoint(aTo);
  bool locOwnSearch = false;
  // A search instance that already exists is borrowed and left alone; one created here is released
  // after use.
  ZAVAI_AStar* locSearch = ZAVAI_AStar::GetInstance();
  if (!locSearch)
  {
    locSearch = ZAVAI_AStar::CreateInstance();
    locOwnSearch = true;
  }
  if (!locSearch)
  {
    delete locPath;
    return nullptr;
  }
  const ZAVAI_NavMeshSearchDef locDefinition(aTo, locGoal);
  myLastSearchResult = locSearch->FindPath(locDefinition, locMesh, locStart, *locPath);
  if (locOwnSearch)
    ZAVAI_AStar::ReleaseInstance();
  // Any result other than 0 means that the search gave no usable path, so the partly filled one is
  // deleted.
  if (myLastSearchResult != 0)
  {
    delete locPath;
    return nullptr;
  }
  return locPath;
}

// ---- Forest -----------------------------------------------------------------------------------------

int ZAVO_NavMeshManager::ForestAt(int aColumn, int aRow) const
{
  // Cells outside the map give -1. Tests for forest (over 64) fail on that by themselves, while
  // tests for open ground must also ask for 0 or more.
  if (aColumn < 0 || aRow < 0 || aColumn >= myForestMapSize || aRow >= myForestMapSize)
    return -1;
  return myForestMap[(size_t)aRow * myForestMapSize + aColumn];
}

bool ZAVO_NavMeshManager::IsInForest(const KC_Vector3f& aPosition) const
{
  return ForestAt((int)(aPosition.x / 3.0f), (int)(aPosition.z / 3.0f)) > 64;
}

bool ZAVO_NavMeshManager::IsSampleInForest(int aSampleIndex) const
{
  if (aSampleIndex < 0)
    return false;
  // Samples lie on a grid of 513 per row, one more than the 512 cells, so the last column and row
  // use the cell before them. Sample 1025 is column 512, row 1, and reads cell (511, 1).
  int locColumn = aSampleIndex % 513;
  int locRow = aSampleIndex / 513;
  locColumn = locColumn > 511 ? 511 : locColumn;
  locRow = locRow > 511 ? 511 : locRow;
  return ForestAt(locColumn, locRow) > 64;
}

// Gives 0 inside forest and also off the map. Otherwise it probes cells shifted by 1 to 4 in both
// x and z, and the first forest cell found decides: the smaller shift times 3, so j = 2 and k = 3
// give 6. INT_MAX means that no probed cell is forest.
int ZAVO_NavMeshManager::GetDistanceToForest(const KC_Vector3f& aPosition) const
{
  const int x = (int)(aPosition.x / 3.0f);
  const int z = (int)(aPosition.z / 3.0f);
  const int locHere = ForestAt(x, z);
  if (locHere < 0 || locHere >= 65)
    return 0;
  for (int j = 1; j <= 4; ++j)
  {
    for (int k = 1; k <= 4; ++k)
    {
      const int locCells[4][2] = {{x - j, z - k}, {x - j, z + k}, {x + j, z - k}, {x + j, z + k}};
      for (int c = 0; c < 4; ++c)
      {
        if (ForestAt(locCells[c][0], locCells[c][1]) > 64)
          return (j < k ? j : k) * 3;
      }
    }
  }
  return INT_MAX;
}

bool ZAVO_NavMeshManager::IsNextToOpenGround(const KC_Vector3f& aPosition) const
{
  const int x = (int)(aPosition.x / 3.0f);
  const int z = (int)(aPosition.z / 3.0f);
  // The position's own cell is part of the 3 by 3 block, so standing on open ground also gives
  // true. Cells off the map do not count as open.
  for (int dz = -1; dz <= 1; ++dz)
  {
    for (int dx = -1; dx <= 1; ++dx)
    {
      const int v = ForestAt(x + dx, z + dz);
      if (v >= 0 && v < 65)
        return true;
    }
  }
  return false;
}

// Follows the line cell by cell and reports forest only when it is entered from open ground and
// left again. Cell values 0, 200, 0 give true; 200, 200, 0 and 0, 200, 200 give false, so a line
// that merely starts or ends among trees is not blocked.
bool ZAVO_NavMeshManager::WalkForest(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, bool aHeightFlag) const
{
  int x = (int)(aFrom.x / 3.0f), z = (int)(aFrom.z / 3.0f);
  const int x1 = (int)(aTo.x / 3.0f), z1 = (int)(aTo.z / 3.0f);
  const int dx = std::abs(x1 - x), dz = std::abs(z1 - z);
  const int sx = x < x1 ? 1 : -1, sz = z < z1 ? 1 : -1;
  const int locSteps = dx > dz ? dx : dz;
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  const uint16_t* locHeights = locMap ? locMap->GetHeightMap() : nullptr;
  // The tree height is subtracted from the line once, instead of being added to each ground
  // sample. Heights are scaled by 512 to match the height map: with trees of 10, a line at 15
  // becomes 2560 and lies below the tree tops over a ground sample of 5120.
  double locHeight = ((double)aFrom.y - myTreeLOSHeight) * 512.0;
  const double locHeightStep = locSteps > 0 ? ((double)aTo.y - aFrom.y) * 512.0 / locSteps : 0.0;
  const int locStart = ForestAt(x, z);
  bool locSeenOpen = locStart >= 0 && locStart < 129;
  bool locInForest = false;
  int locError = (dx > dz ? dx : -dz) / 2;
  for (int i = 0; i <= locSteps; ++i)
  {
    const int v = ForestAt(x, z);
    // Cells off the map leave the state as it was, but the walk goes on, since the line may come
    // back onto the map.
    if (v >= 0)
    {
      bool locBelowTrees = true;
      if (aHeightFlag && locHeights)
      {
        // Both indices are non-negative here because ForestAt accepted the cell, so only the upper
        // end needs limiting to the 513 samples per row.
        const int locSample = (x > 512 ? 512 : x) + 513 * (z > 512 ? 512 : z);
        locBelowTrees = locHeight < (double)locHeights[locSample];
      }
      if (v > 128)
      {
        if (locSeenOpen && locBelowTrees)
          locInForest = true;
      }
      else
      {
        // A value of exactly 128 counts as open for a later entry, but does not end a stretch of
        // forest.
        if (locInForest && v < 128)
          return true;
        locSeenOpen = true;
      }
    }
    if (i == locSteps)
      break;
    // One Bresenham step along the major axis.
    const int e2 = locError;
    if (e2 > -dx)
    {
      locError -= dz;
      x += sx;
    }
    if (e2 < dz)
    {
      locError += dx;
      z += sz;
    }
    locHeight += locHeightStep;
  }
  return false;
}

bool ZAVO_NavMeshManager::ForestBlocksLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo) const
{
  return WalkForest(aFrom, aTo, false);
}

bool ZAVO_NavMeshManager::ForestBlocksLineOfSight(const KC_Vector3f& aFrom, const KC_Vector3f& aTo) const
{
  return WalkForest(aFrom, aTo, true);
}

// The box of dense forest cells (over 64) in the cell range; false when there are none.
bool ZAVO_NavMeshManager::FindDenseForest(int fx, int fz, int lx, int lz, int someBox[4]) const
{
  // The limits start out inverted, so the first dense cell sets all four and a range without one
  // leaves x0 above x1. In that case the box holds no usable cells and the caller must stop.
  int x0 = INT_MAX, z0 = INT_MAX, x1 = INT_MIN, z1 = INT_MIN;
  for (int z = fz; z <= lz; ++z)
  {
    for (int x = fx; x <= lx; ++x)
    {
      if (ForestAt(x, z) > 64)
      {
        x0 = x < x0 ? x : x0;
        x1 = x > x1 ? x : x1;
        z0 = z < z0 ? z : z0;
        z1 = z > z1 ? z : z1;
      }
    }
  }
  someBox[0] = x0;
  someBox[1] = z0;
  someBox[2] = x1;
  someBox[3] = z1;
  return x0 <= x1;
}

// Dense cells of the box thin to 64; each empty cell still inside the
// shrinking box cuts it back along its shorter side, on the side nearer the cell.
void ZAVO_NavMeshManager::ThinDenseForest(int someBox[4])
{
  // These are references, so the shrunken box reaches the caller. The scan below uses copies of
  // the original limits, because it must still thin cells that the box has already given up.
  int& x0 = someBox[0];
  int& z0 = someBox[1];
  int& x1 = someBox[2];
  int& z1 = someBox[3];
  const int ox0 = x0, ox1 = x1, oz0 = z0, oz1 = z1;
  for (int z = oz0; z <= oz1; ++z)
  {
    for (int x = ox0; x <= ox1; ++x)
    {
      uint8_t& v = myForestMap[(size_t)z * myForestMapSize + x];
      if (v > 64)
      {
        v = 64;
      }
      else if (v == 0 && x >= x0 && x <= x1 && z >= z0 && z <= z1)
      {
        // For a box of x 10 to 19 and z 10 to 14, an empty cell at z = 11 cuts along z, as 4 is
        // less than 9. It is 1 from the low side and 3 from the high side, so z0 becomes 12.
        // Repeated cuts can leave the box empty, with a minimum above its maximum.
        if (x1 - x0 <= z1 - z0)
        {
          if (x - x0 <= x1 - x)
            x0 = x + 1;
          else
            x1 = x - 1;
        }
        else
        {
          if (z - z0 <= z1 - z)
            z0 = z + 1;
          else
            z1 = z - 1;
        }
      }
    }
  }
}

// Cells of the range that are not fully dense become 64 beside a fully dense
// neighbour and 0 elsewhere.
void ZAVO_NavMeshManager::ResetForestBorder(int ax, int az, int bx, int bz)
{
  // Works in place in any scan order: the test looks for 255 and the loop writes just 64 or 0, so
  // cells already rewritten cannot change a neighbour's result. The range must lie inside the map,
  // as the cells are indexed directly.
  for (int z = az; z <= bz; ++z)
  {
    for (int x = ax; x <= bx; ++x)
    {
      uint8_t& v = myForestMap[(size_t)z * myForestMapSize + x];
      if (v == 255)
        continue;
      bool locNextToDense = false;
      for (int dz = -1; dz <= 1 && !locNextToDense; ++dz)
        for (int dx = -1; dx <= 1 && !locNextToDense; ++dx)
          locNextToDense = (dx || dz) && ForestAt(x + dx, z + dz) == 255;
      v = locNextToDense ? 64 : 0;
    }
  }
}

// Thins the forest in the square around a world position and opens the ground that remains in the
// box. The box must be found before thinning, which removes the very values that mark dense cells.
// Without a dense cell in range, neither map nor meshes change.
void ZAVO_NavMeshManager::ClearForest(float anX, float aZ, float aRadius)
{
  auto locClamp = [](int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); };
  const int locLimit = myForestMapSize - 1;
  // With anX = 30 and a radius of 6 the columns run from 8 to 13. The lower clamp of 1 keeps
  // column and row 0 out of the search.
  const int fx = locClamp((int)((anX - aRadius) / 3.0f), 1, locLimit);
  const int fz = locClamp((int)((aZ - aRadius) / 3.0f), 1, locLimit);
  const int lx = locClamp((int)std::floor((anX + aRadius) / 3.0f) + 1, 1, locLimit);
  const int lz = locClamp((int)std::floor((aZ + aRadius) / 3.0f) + 1, 1, locLimit);
  int locBox[4];
  if (!FindDenseForest(fx, fz, lx, lz, locBox))
    return;
  ThinDenseForest(locBox);
  const int ax = locClamp(fx - 1, 1, myForestMapSize - 2), bx = locClamp(lx - 1, 1, myForestMapSize - 2);
  const int az = locClamp(fz - 1, 1, myForestMapSize - 2), bz = locClamp(lz - 1, 1, myForestMapSize - 2);
  ResetForestBorder(ax, az, bx, bz);
  const int x0 = locBox[0], z0 = locBox[1], x1 = locBox[2], z1 = locBox[3];
  if (x0 > x1 || z0 > z1)
    return;
  // What stays of the box becomes walkable for the path types that have a mesh.
  ZAVO_Hull locHull;
  // The far sides use x1 + 1 and z1 + 1 to include the whole last cell: columns 8 to 12 span 24 to
  // 39 in world units.
  locHull.AddPoint(KC_Vector2f((float)x0 * 3.0f, (float)z0 * 3.0f));
  locHull.AddPoint(KC_Vector2f((float)(x1 + 1) * 3.0f, (float)z0 * 3.0f));
  locHull.AddPoint(KC_Vector2f((float)(x1 + 1) * 3.0f, (float)(z1 + 1) * 3.0f));
  locHull.AddPoint(KC_Vector2f((float)x0 * 3.0f, (float)(z1 + 1) * 3.0f));
  for (int locType = 1; locType <= 2; ++locType)
  {
    if (locType < myWalkableMeshes.Count())
      Add(locHull, locType);
  }
}

// ---- Changes -------------------------------------------------------------------------------------------

bool ZAVO_NavMeshManager::Cut(const ZAVO_Hull& aHull, int aPathType)
{
  if (!IsValidPathType(aPathType))
    return false;
  uint64_t locStart = 0;
  KI_Time::GetTicks(&locStart);
  ZAVO_Triangle_Container* locWalkable = myWalkableMeshes[aPathType];
  ZAVO_Triangle_Container* locBlocking = myBlockingMeshes[aPathType];
  ZAVO_Edge_Container* locBlockingEdges = myBlockingEdgeContainers[aPathType];
  // Emptied first, so that the clean-up loop further down looks at pieces from this cut and not at
  // those of an earlier change.
  locWalkable->ClearAdded();
  const int n = aHull.GetPointCount();
  ZAVO_Triangle_Container::PolygonList locFan(n > 2 ? n : 1, 16, false);
  // Splits the hull into triangles that all start at point 0; n points give n - 2 of them. Each is
  // built for the blocking mesh and also serves as the cutter for the walkable one. With fewer
  // than three points nothing is cut and the result is still true.
  for (int c = 1; c + 1 < n; ++c)
  {
    const KC_Vector2f& a = aHull.GetPoint(0);
    const KC_Vector2f& b = aHull.GetPoint(c);
    const KC_Vector2f& d = aHull.GetPoint(c + 1);
    ZAVO_Edge* e[3] = {new ZAVO_Edge(a, b, locBlockingEdges, true), new ZAVO_Edge(b, d, locBlockingEdges, true),
                       new ZAVO_Edge(d, a, locBlockingEdges, true)};
    ZAVO_EdgePolygon* locTriangle = new ZAVO_EdgePolygon(e, locBlocking, true);
    locFan.Add(locTriangle);
    locWalkable->CutTriangle(locTriangle, aHull);
  }
  // Only once every side of the hull runs along mesh edges does each piece
  // lie wholly inside or outside it; a piece covered by one fan triangle may
  // reach past the sides the later ones cut.
  for (int i = 0; i < locFan.Count(); ++i)
    locWalkable->RemoveCovered(locFan[i]);
  for (int i = locWalkable->GetAddedCount() - 1; i >= 0; --i)
  {
    // Deleting a piece can shorten the list by more than the one entry, so the index is checked
    // again before use.
    if (i >= locWalkable->GetAddedCount())
      continue;
    ZAVO_EdgeTriangle* locPiece = locWalkable->GetAdded(i);
    if (aHull.IsInside(locPiece->GetCentre()))
    {
      locPiece->Detach();
      delete locPiece;
    }
  }
  // Runs last, because edges can lose their final triangle in any of the removals above.
  myWalkableEdgeContainers[aPathType]->RemoveUnusedEdges();
  KC_DEBUG("Cut took %f seconds", SecondsSince(locStart));
  return true;
}

bool ZAVO_NavMeshManager::Add(const ZAVO_Hull& aHull, int aPathType)
{
  if (!IsValidPathType(aPathType))
    return false;
  uint64_t locStart = 0;
  KI_Time::GetTicks(&locStart);
  ZAVO_Triangle_Container* locWalkable = myWalkableMeshes[aPathType];
  ZAVO_Triangle_Container* locBlocking = myBlockingMeshes[aPathType];
  ZAVO_Edge_Container* locWalkableEdges = myWalkableEdgeContainers[aPathType];
  locWalkable->ClearAdded();
  const int n = aHull.GetPointCount();
  // The fan over the hull, its triangles sharing their diagonals; the
  // triangles belong to no mesh until the walkable mesh takes them.
  ZAVO_Triangle_Container::PolygonList locFan(n > 2 ? n : 1, 16, false);
  ZAVO_Edge* locDiagonal = nullptr;
  for (int c = 2; c < n; ++c)
  {
    const KC_Vector2f& a = aHull.GetPoint(0);
    const KC_Vector2f& b = aHull.GetPoint(c - 1);
    const KC_Vector2f& d = aHull.GetPoint(c);
    ZAVO_Edge* e[3] = {locDiagonal ? locDiagonal : new ZAVO_Edge(a, b, locWalkableEdges, true),
                       new ZAVO_Edge(b, d, locWalkableEdges, true), new ZAVO_Edge(d, a, locWalkableEdges, true)};
    // The side from d back to a is the first side of the next triangle, so both use one edge
    // object. Five points give the triangles 0-1-2, 0-2-3 and 0-3-4 with two shared diagonals.
    locDiagonal = e[2];
    locFan.Add(new ZAVO_EdgePolygon(e, locWalkable, false));
  }
  // The area leaves the blocking mesh first.
  locBlocking->ClearAdded();
  for (int i = 0; i < locFan.Count(); ++i)
    locBlocking->CutTriangle(locFan[i], aHull);
  for (int i = locBlocking->GetAddedCount() - 1; i >= 0; --i)
  {
    if (i >= locBlocking->GetAddedCount())
      continue;
    ZAVO_EdgeTriangle* locPiece = locBlocking->GetAdded(i);
    // A piece is judged by its centre, which is enough once the cuts have split the pieces along
    // the hull's sides.
    if (aHull.IsInside(locPiece->GetCentre()))
    {
      locPiece->Detach();
      delete locPiece;
    }
  }
  for (int i = 0; i < locFan.Count(); ++i)
    locBlocking->RemoveCovered(locFan[i]);
  const bool locAdded = locFan.Count() > 0 ? locWalkable->Add(locFan, aHull) : true;
  // If the walkable mesh refuses the fan, its triangles still belong to this method and are freed
  // here. After a successful merge they must not be deleted. The return value reports just that
  // the path type was valid.
  if (!locAdded)
    DeleteFan(locFan);
  KC_DEBUG("Addt took %f seconds", SecondsSince(locStart));
  return true;
}

void ZAVO_NavMeshManager::MarkTrianglesNear(float aRadius, float anX, float aZ, int aPathType)
{
  if (!IsValidPathType(aPathType))
    return;
  // Deactivates triangles without changing the mesh geometry; ClearTriangleMarks brings them back.
  myWalkableMeshes[aPathType]->DeactivateInCircle(aRadius, anX, aZ);
}

void ZAVO_NavMeshManager::ClearTriangleMarks()
{
  // Reactivates the triangles of every path type, whichever method deactivated them.
  for (int i = 0; i < myWalkableMeshes.Count(); ++i)
    myWalkableMeshes[i]->ReactivateAll();
}

void ZAVO_NavMeshManager::AddBlockingCircle(float aRadius, float anX, float aZ, int aPathType)
{
  // Unsuitable path types are ignored silently, without the assert in IsValidPathType. Writing the
  // radius test as a negation also turns away NaN along with negative values.
  if (aPathType == PATH_TYPE_AIR || aPathType < 0 || aPathType >= myWalkableMeshes.Count() || !(aRadius >= 0.0f))
    return;
  myWalkableMeshes[aPathType]->DeactivateInCircle(aRadius, anX, aZ);
}

void ZAVO_NavMeshManager::ClearBlockingCircles()
{
  // Circles and marks share the same triangle state, so this also drops what MarkTrianglesNear
  // set.
  ClearTriangleMarks();
}
