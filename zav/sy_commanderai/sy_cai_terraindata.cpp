/*
 * Builds the terrain analysis of a map: passability grids at three resolutions for each path type,
 * connected region ids on the fine grid, and the building data, all written to one analysis file.
 * Create makes the object and runs Init, whose steps depend on each other: cell sizes come before
 * allocation, the grids before the region ids, and the file last. In a passability grid 1 is open
 * and 0 blocked, judged at the cell's centre. A failed step makes Create delete the object and
 * return null.
 */
#include "sy_cai_terraindata.h"

#include "kc_debug.h"
#include "kf_file.h"
#include "sy_cai_analysisfile.h"
#include "sy_cai_platoontargetareamap.h"
#include "syco_map.h"
#include "zavo_edgetriangle.h"
#include "zavo_navgeometry.h"
#include "zavo_navmeshmanager.h"
#include "zavo_triangle_container.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace
{
  // Resolutions above this are no AI grid but a damaged constants file.
  const int locMaxGridResolution = 4096;
  // Edge of a fine cell as a share of the world's extent: an extent of 1539 gives cells of 1539 /
  // 513 = 3.
  const float locFineCellFactor = 1.0f / 513.0f;

  // The navigation mesh whose blocking triangles stop a path type; -1 for a
  // path type that nothing stops.
  int locBlockingContainer(int aPathType)
  {
    // Path types and meshes are numbered differently: type 0 is stopped by mesh 1, type 1 by mesh
    // 0, type 2 by mesh 2. A path type out of range also gives -1 and so counts as stopped by
    // nothing.
    static const int ourContainers[SY_CAI_NUM_PATH_TYPES] = {1, 0, 2, -1};
    return aPathType >= 0 && aPathType < SY_CAI_NUM_PATH_TYPES ? ourContainers[aPathType] : -1;
  }

  // Gives null instead of throwing when memory runs out. The cells are not initialised, so a grid
  // has to be filled before it is read.
  template <class T>
  T* locNewCells(int aCount)
  {
    return new (std::nothrow) T[(size_t)aCount];
  }
}

// Answers for a single position what FillPassabilityGrid works out for a whole grid; the two must
// keep the same rules or the grids will disagree with direct queries. Missing play area, manager
// or mesh all count as blocked.
bool SY_CAI_PlayArea::IsBlocked(const SY_CAI_PlayArea* aPlayArea, const KC_Vector3f& aPosition, int aPathType)
{
  if (!aPlayArea)
    return true;
  // Positions on the border are inside. Written as a negated test, it also blocks a coordinate
  // that is not a number.
  if (!(aPosition.x >= aPlayArea->myLowerX && aPosition.x <= aPlayArea->myUpperX &&
        aPosition.z >= aPlayArea->myLowerZ && aPosition.z <= aPlayArea->myUpperZ))
    return true;
  const int locContainer = locBlockingContainer(aPathType);
  if (locContainer < 0)
    return false;
  const ZAVO_NavMeshManager* locManager = ZAVO_NavMeshManager::GetInstance();
  if (!locManager || locContainer >= locManager->GetNumPathTypes())
    return true;
  return locManager->GetBlockingMesh(locContainer)->GetTriangle(KC_Vector2f(aPosition.x, aPosition.z)) != nullptr;
}

// ---- Life cycle -------------------------------------------------------------------------------

SY_CAI_TerrainData::SY_CAI_TerrainData()
  : myInfluenceResolution(0), myInfluenceCellSizeX(0.0f), myInfluenceCellSizeZ(0.0f),
    myReservedList(10000, 10000, false), myPlayArea(nullptr), myBuildingMap(nullptr), myBuildings(300, 300, false),
    myTargetAreaMap(nullptr), myRemovedBuildingIds(20, 20, false), myTerrainIdCounter(0), myFineCellSizeX(0.0f),
    myFineCellSizeZ(0.0f), myScoutResolution(0), myScoutCellSizeX(0.0f), myScoutCellSizeZ(0.0f),
    myLineTestCellSize(0.0f), mySquares(), myCheckDeploymentZonesFlag(1), mySpawnCandidates(100, 5, true)
{
  // The pointers must be null from the start, since the destructor also runs on an object whose
  // Init stopped before or during allocation.
  for (int t = 0; t < SY_CAI_NUM_PATH_TYPES; ++t)
  {
    myInfluenceGrids[t] = nullptr;
    myScoutGrids[t] = nullptr;
    myFineGrids[t] = nullptr;
    myTerrainIds[t] = nullptr;
  }
}

// The play area is not deleted here: the object only keeps the caller's pointer, which has to stay
// valid while the grids are filled.
SY_CAI_TerrainData::~SY_CAI_TerrainData()
{
  for (int t = 0; t < SY_CAI_NUM_PATH_TYPES; ++t)
  {
    delete[] myInfluenceGrids[t];
    delete[] myScoutGrids[t];
    delete[] myFineGrids[t];
    delete[] myTerrainIds[t];
  }
  delete[] myBuildingMap;
  delete myTargetAreaMap;
}

SY_CAI_TerrainData* SY_CAI_TerrainData::Create(SY_CAI_PlayArea* aPlayArea, int anInfluenceResolution,
                                               int aScoutResolution, const char* anAnalysisPath,
                                               const char* aStrengthHintPath, const uint8_t* aProtectedMap,
                                               int aFineResolution, const int32_t* aBuildingIdMap,
                                               KC_GrowingArray<SY_CAI_BuildingPositionInput>* someBuildingPositions,
                                               KC_GrowingArray<SY_CAI_BuildingSquare>* someSquares)
{
  (void)aStrengthHintPath;
  (void)aProtectedMap;
  (void)aBuildingIdMap;
  SY_CAI_TerrainData* locData = new (std::nothrow) SY_CAI_TerrainData();
  if (!locData)
  {
    KC_ERROR("SY_CAI_TerrainData::Create(): no memory for the terrain data");
    return nullptr;
  }
  // Whatever Init had allocated before it failed is released by the destructor.
  if (!locData->Init(anInfluenceResolution, aPlayArea, aScoutResolution, anAnalysisPath, aFineResolution,
                     someBuildingPositions, someSquares))
  {
    delete locData;
    return nullptr;
  }
  return locData;
}

// ---- Init and its steps -------------------------------------------------------------------------

bool SY_CAI_TerrainData::SetCellSizes(int anInfluenceResolution, int aScoutResolution, int aFineResolution)
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  // The negated comparisons also refuse an extent that is not a number; a zero extent would make
  // every cell size 0 and later divide by it.
  if (!locMap || !(locMap->GetWorldSize().x > 0.0f) || !(locMap->GetWorldSize().z > 0.0f))
  {
    KC_ERROR("SY_CAI_TerrainData::Init(): no map with a world extent is loaded; no terrain analysis");
    return false;
  }
  // The upper limit also keeps the cell counts within an int: 4096 * 4096 is 16777216. The fine
  // resolution is checked only from below, as it sizes no grid here.
  if (anInfluenceResolution < 1 || anInfluenceResolution > locMaxGridResolution || aScoutResolution < 1 ||
      aScoutResolution > locMaxGridResolution || aFineResolution < 1)
  {
    KC_ERROR("SY_CAI_TerrainData::Init(): grid resolutions %d (influence), %d (scout), %d (fine) are not 1..%d",
             anInfluenceResolution, aScoutResolution, aFineResolution, locMaxGridResolution);
    return false;
  }
  const SYCO_Map::SizeF locExtent = locMap->GetWorldSize();
  myInfluenceResolution = anInfluenceResolution;
  myScoutResolution = aScoutResolution;
  // The fine grids take their cell size from the fixed factor, not from aFineResolution, which
  // only sets the cell size of the line test below.
  myFineCellSizeX = locExtent.x * locFineCellFactor;
  myFineCellSizeZ = locExtent.z * locFineCellFactor;
  myInfluenceCellSizeX = locExtent.x / (float)anInfluenceResolution;
  myInfluenceCellSizeZ = locExtent.z / (float)anInfluenceResolution;
  myScoutCellSizeX = locExtent.x / (float)aScoutResolution;
  myScoutCellSizeZ = locExtent.z / (float)aScoutResolution;
  myLineTestCellSize = locExtent.x / (float)aFineResolution;
  return true;
}

// Needs the resolutions from SetCellSizes. On failure the grids already made stay in their members
// for the destructor. The building map is left unfilled, so it must be set before the analysis is
// written.
bool SY_CAI_TerrainData::AllocateGrids()
{
  const int locInfluenceCells = myInfluenceResolution * myInfluenceResolution;
  const int locScoutCells = myScoutResolution * myScoutResolution;
  for (int t = 0; t < SY_CAI_NUM_PATH_TYPES; ++t)
  {
    myInfluenceGrids[t] = locNewCells<uint8_t>(locInfluenceCells);
    myScoutGrids[t] = locNewCells<uint8_t>(locScoutCells);
    myFineGrids[t] = locNewCells<uint8_t>(FINE_CELLS);
    myTerrainIds[t] = locNewCells<uint16_t>(FINE_CELLS);
    if (!myInfluenceGrids[t] || !myScoutGrids[t] || !myFineGrids[t] || !myTerrainIds[t])
    {
      KC_ERROR("SY_CAI_TerrainData::Init(): no memory for the passability grids");
      return false;
    }
  }
  myBuildingMap = locNewCells<int32_t>(FINE_CELLS);
  if (!myBuildingMap)
  {
    KC_ERROR("SY_CAI_TerrainData::Init(): no memory for the building map");
    return false;
  }
  return true;
}

// Leaves 1 in the cells open to the path type and 0 elsewhere. Polygons only ever clear cells, so
// their order does not matter and overlapping ones do no harm.
void SY_CAI_TerrainData::FillPassabilityGrid(const SY_CAI_PlayArea* aPlayArea, uint8_t* aGrid, int aResolution,
                                             float aCellSizeX, float aCellSizeZ, int aPathType)
{
  // The play area first; then each blocking polygon clears the cells whose
  // centres it contains, tested only near it (a triangle only along each
  // row's cross-section). This gives the grid of one mesh query a cell
  // (IsBlocked) at a fraction of the cost.
  FillPlayArea(aPlayArea, aGrid, aResolution, aCellSizeX, aCellSizeZ);
  // A path type without a blocking mesh keeps the plain play area as its grid.
  const int locContainer = locBlockingContainer(aPathType);
  if (locContainer < 0)
    return;
  ZAVO_NavMeshManager* locManager = ZAVO_NavMeshManager::GetInstance();
  // A missing mesh closes the whole grid, as IsBlocked does, rather than leaving the play area
  // open.
  if (!locManager || locContainer >= locManager->GetNumPathTypes())
  {
    std::memset(aGrid, 0, (size_t)aResolution * aResolution);
    return;
  }
  ZAVO_Triangle_Container* locMesh = locManager->GetBlockingMesh(locContainer);
  for (int i = 0; i < locMesh->GetTriangleCount(); ++i)
    ClearCellsOf(locMesh->GetTriangleAt(i), aGrid, aResolution, aCellSizeX, aCellSizeZ);
}

// The play area test is a box, so a cell is inside exactly when its column
// and its row are: each column's and row's answer is worked out once, with the
// same centres and comparisons as a query a cell.
void SY_CAI_TerrainData::FillPlayArea(const SY_CAI_PlayArea* aPlayArea, uint8_t* aGrid, int aResolution,
                                      float aCellSizeX, float aCellSizeZ)
{
  const size_t locCells = (size_t)aResolution * aResolution;
  if (!aPlayArea)
  {
    std::memset(aGrid, 0, locCells);
    return;
  }
  std::vector<uint8_t> locColumns((size_t)aResolution);
  for (int x = 0; x < aResolution; ++x)
  {
    // The test is made at the cell's centre: with cells of 4, column 2 is judged at (2 + 0.5) * 4
    // = 10.
    const float locX = ((float)x + 0.5f) * aCellSizeX;
    locColumns[x] = locX >= aPlayArea->myLowerX && locX <= aPlayArea->myUpperX ? 1 : 0;
  }
  for (int z = 0; z < aResolution; ++z)
  {
    const float locZ = ((float)z + 0.5f) * aCellSizeZ;
    uint8_t* locRow = aGrid + (size_t)z * aResolution;
    if (locZ >= aPlayArea->myLowerZ && locZ <= aPlayArea->myUpperZ)
      std::memcpy(locRow, locColumns.data(), (size_t)aResolution);
    else
      std::memset(locRow, 0, (size_t)aResolution);
  }
}

namespace
{
// Cells of a grid that a polygon's bounding box (with its slack) covers.
struct locCellWindow
{
  int myC0, myC1, myR0, myR1;
};

// The window of a polygon's corners with one cell of slack each way (the
// containment test decides); false when it lies off the grid.
bool locWindowOf(const KC_Vector2f* somePoints, int aCount, int aResolution, float aCellSizeX, float aCellSizeZ,
                 locCellWindow& aWindow)
{
  // Starts from the first corner, so there must be at least one point. The y of a point is the
  // world's z.
  float locMinX = somePoints[0].x, locMaxX = somePoints[0].x, locMinZ = somePoints[0].y, locMaxZ = somePoints[0].y;
  for (int k = 1; k < aCount; ++k)
  {
    locMinX = std::min(locMinX, somePoints[k].x);
    locMaxX = std::max(locMaxX, somePoints[k].x);
    locMinZ = std::min(locMinZ, somePoints[k].y);
    locMaxZ = std::max(locMaxZ, somePoints[k].y);
  }
  const float locLimit = (float)aResolution;
  // The limits are held to the grid while still floats, so a far-off corner cannot overflow the
  // conversion to int. With cells of 4, corners from x = 10 to 18 give columns 2 - 1 = 1 to 4 + 1
  // = 5.
  const float locC0 = std::max(0.0f, std::floor(locMinX / aCellSizeX) - 1.0f);
  const float locC1 = std::min(locLimit - 1.0f, std::floor(locMaxX / aCellSizeX) + 1.0f);
  const float locR0 = std::max(0.0f, std::floor(locMinZ / aCellSizeZ) - 1.0f);
  const float locR1 = std::min(locLimit - 1.0f, std::floor(locMaxZ / aCellSizeZ) + 1.0f);
  // A polygon wholly beyond an edge leaves the first index above the last, for instance columns
  // 130 to 127 in a grid of 128.
  if (!(locC0 <= locC1 && locR0 <= locR1))
    return false;
  aWindow = {(int)locC0, (int)locC1, (int)locR0, (int)locR1};
  return true;
}

// Where the line z = aZ (held to the triangle's z range) crosses the
// triangle: the smallest and largest x of its cross-section.
void locTriangleSpan(const KC_Vector2f someCorners[3], double aZ, double& aLowX, double& aHighX)
{
  const double locMinZ = std::min({someCorners[0].y, someCorners[1].y, someCorners[2].y});
  const double locMaxZ = std::max({someCorners[0].y, someCorners[1].y, someCorners[2].y});
  // A row just above or below the triangle is moved to its nearest edge instead of being dropped,
  // so that the containment test, not this estimate, decides about cells on the border.
  const double z = std::min(std::max(aZ, locMinZ), locMaxZ);
  aLowX = 1e30;
  aHighX = -1e30;
  for (int k = 0; k < 3; ++k)
  {
    const KC_Vector2f& a = someCorners[k];
    const KC_Vector2f& b = someCorners[(k + 1) % 3];
    if (z < std::min(a.y, b.y) || z > std::max(a.y, b.y))
      continue;
    // An edge lying along the row adds both its ends; any other edge adds its one crossing. For
    // corners (0, 0), (10, 0) and (0, 10) at z = 5 the slanted edge gives x = 5 and the upright
    // one x = 0, so the span is 0 to 5.
    double x0 = a.x, x1 = b.x;
    if (a.y != b.y)
      x0 = x1 = a.x + (z - a.y) / ((double)b.y - a.y) * ((double)b.x - a.x);
    aLowX = std::min({aLowX, x0, x1});
    aHighX = std::max({aHighX, x0, x1});
  }
}

// Clears the open cells of a triangle row by row. Only the cells within a cell
// of the row's cross-section are tested, with the same test as ContainsPoint:
// every other cell of the window lies at least a cell outside the triangle.
void locClearTriangle(const KC_Vector2f someCorners[3], const locCellWindow& aWindow, uint8_t* aGrid,
                      int aResolution, float aCellSizeX, float aCellSizeZ)
{
  const ZAVO_TriangleXZ locTriangle(someCorners[0], someCorners[1], someCorners[2]);
  for (int z = aWindow.myR0; z <= aWindow.myR1; ++z)
  {
    const float locZ = ((float)z + 0.5f) * aCellSizeZ;
    double locLowX, locHighX;
    locTriangleSpan(someCorners, locZ, locLowX, locHighX);
    if (locLowX > locHighX)
      continue;
    // Subtracting 0.5 turns a position into the index of a cell centre. With cells of 4 and a span
    // of 9 to 15, the low end is floor(1.75) - 1 = 0 and the high end ceil(3.25) + 1 = 5. The
    // extra cell each way absorbs rounding; the exact test below then clears just columns 2 and 3,
    // with centres 10 and 14.
    const int locC0 = std::max(aWindow.myC0, (int)std::floor(locLowX / aCellSizeX - 0.5) - 1);
    const int locC1 = std::min(aWindow.myC1, (int)std::ceil(locHighX / aCellSizeX - 0.5) + 1);
    uint8_t* locRow = aGrid + (size_t)z * aResolution;
    for (int x = locC0; x <= locC1; ++x)
    {
      // Cells already closed are skipped first, which saves the containment test outside the play
      // area and under overlapping polygons.
      if (locRow[x] && locTriangle.Contains(KC_Vector2f(((float)x + 0.5f) * aCellSizeX, locZ)))
        locRow[x] = 0;
    }
  }
}

// Clears every open cell of the window whose centre the polygon contains.
void locClearPolygon(ZAVO_EdgeTriangle* aPolygon, const locCellWindow& aWindow, uint8_t* aGrid, int aResolution,
                     float aCellSizeX, float aCellSizeZ)
{
  for (int z = aWindow.myR0; z <= aWindow.myR1; ++z)
  {
    const float locZ = ((float)z + 0.5f) * aCellSizeZ;
    uint8_t* locRow = aGrid + (size_t)z * aResolution;
    for (int x = aWindow.myC0; x <= aWindow.myC1; ++x)
    {
      // For polygons other than triangles no cross-section is worked out, so every open cell of
      // the window is tested.
      if (locRow[x] && aPolygon->ContainsPoint(KC_Vector2f(((float)x + 0.5f) * aCellSizeX, locZ)))
        locRow[x] = 0;
    }
  }
}
}  // namespace

void SY_CAI_TerrainData::ClearCellsOf(ZAVO_EdgeTriangle* aPolygon, uint8_t* aGrid, int aResolution, float aCellSizeX,
                                      float aCellSizeZ)
{
  // Inactive polygons block nothing and leave the grid as it is.
  if (!aPolygon || !aPolygon->IsActive())
    return;
  locCellWindow locWindow;
  if (aPolygon->GetEdgeCount() == 3)
  {
    KC_Vector2f locCorners[3];
    aPolygon->GetTriangleVertices(locCorners);
    if (locWindowOf(locCorners, 3, aResolution, aCellSizeX, aCellSizeZ, locWindow))
      locClearTriangle(locCorners, locWindow, aGrid, aResolution, aCellSizeX, aCellSizeZ);
    return;
  }
  KC_Vector2f locPoints[ZAVO_EdgeTriangle::MAX_POINTS];
  // Fewer than three points enclose no area, and the count is tested first so that locWindowOf
  // never reads a point that was not filled in.
  const int locCount = aPolygon->GetPoints(locPoints);
  if (locCount >= 3 && locWindowOf(locPoints, locCount, aResolution, aCellSizeX, aCellSizeZ, locWindow))
    locClearPolygon(aPolygon, locWindow, aGrid, aResolution, aCellSizeX, aCellSizeZ);
}

void SY_CAI_TerrainData::FillAllFineGrids()
{
  for (int t = 0; t < SY_CAI_NUM_PATH_TYPES; ++t)
    FillPassabilityGrid(myPlayArea, myFineGrids[t], FINE_RESOLUTION, myFineCellSizeX, myFineCellSizeZ, t);
}

// Numbers the connected open regions from 1 in scan order and returns how many there are; blocked
// cells keep 0. Cells connect through their four sides, so two that touch only at a corner are
// separate regions. The fine grid is used up: each numbered cell is set to 0, which also marks it
// as visited.
int SY_CAI_TerrainData::FillTerrainIds(uint8_t* aFineGrid, uint16_t* someIds, int aPathType)
{
  std::memset(someIds, 0, sizeof(uint16_t) * FINE_CELLS);
  CAI_GrowingArray<int> locStack(50000, 100000, false);
  int locCounter = 1;
  for (int locStart = 0; locStart < FINE_CELLS; ++locStart)
  {
    if (aFineGrid[locStart] != 1)
      continue;
    // Checked before the region is filled, so no id goes above the limit and the return value is
    // then the limit itself.
    if (locCounter > MAX_TERRAIN_ID)
    {
      KC_ERROR("SY_CAI_TerrainData: path type %d has more than %d passable regions; the rest keep terrain id 0",
               aPathType, (int)MAX_TERRAIN_ID);
      break;
    }
    // The region of locStart, filled from an explicit stack.
    locStack.Add(locStart);
    while (locStack.Count() > 0)
    {
      const int locCell = locStack.GetLast();
      locStack.RemoveAtIndex(locStack.Count() - 1);
      // A cell can be on the stack more than once, pushed by different neighbours before its turn
      // came; the first visit closes it and later ones stop here.
      if (aFineGrid[locCell] != 1)
        continue;
      aFineGrid[locCell] = 0;
      someIds[locCell] = (uint16_t)locCounter;
      // The column tests keep a step sideways from running over the end of a row, where the next
      // index is the first cell of the following row.
      const int locColumn = locCell % FINE_RESOLUTION;
      if (locColumn < FINE_RESOLUTION - 1 && aFineGrid[locCell + 1] == 1)
        locStack.Add(locCell + 1);
      if (locColumn > 0 && aFineGrid[locCell - 1] == 1)
        locStack.Add(locCell - 1);
      if (locCell + FINE_RESOLUTION < FINE_CELLS && aFineGrid[locCell + FINE_RESOLUTION] == 1)
        locStack.Add(locCell + FINE_RESOLUTION);
      if (locCell - FINE_RESOLUTION >= 0 && aFineGrid[locCell - FINE_RESOLUTION] == 1)
        locStack.Add(locCell - FINE_RESOLUTION);
    }
    ++locCounter;
  }
  return locCounter - 1;
}

bool SY_CAI_TerrainData::ComputeTerrainIds()
{
  for (int t = 0; t < SY_CAI_NUM_PATH_TYPES; ++t)
  {
    const int locRegions = FillTerrainIds(myFineGrids[t], myTerrainIds[t], t);
    // One above the last id used, so two regions give 3, and held to the maximum.
    myTerrainIdCounter = (uint16_t)(locRegions + 1 > MAX_TERRAIN_ID ? MAX_TERRAIN_ID : locRegions + 1);
  }
  return true;
}

// Runs once per object, and the order of its steps is fixed. False at any point leaves the object
// half built, and Create then deletes it.
bool SY_CAI_TerrainData::Init(int anInfluenceResolution, SY_CAI_PlayArea* aPlayArea, int aScoutResolution,
                              const char* anAnalysisPath, int aFineResolution,
                              KC_GrowingArray<SY_CAI_BuildingPositionInput>* someBuildingPositions,
                              KC_GrowingArray<SY_CAI_BuildingSquare>* someSquares)
{
  KC_DEBUG("Entering terraindata");
  CAI_ASSERT(myFineGrids[0] == nullptr && "Init runs once");
  // A second run would overwrite the grid pointers and lose the memory they hold.
  if (myFineGrids[0])
    return false;
  if (!anAnalysisPath || !anAnalysisPath[0] || !aPlayArea)
  {
    KC_ERROR("SY_CAI_TerrainData::Init(): no analysis path or no play area given");
    return false;
  }
  myPlayArea = aPlayArea;
  if (!SetCellSizes(anInfluenceResolution, aScoutResolution, aFineResolution))
    return false;
  const ZAVO_NavMeshManager* locManager = ZAVO_NavMeshManager::GetInstance();
  // Path types 0 to 2 use meshes 1, 0 and 2, so all three must be there. With fewer,
  // FillPassabilityGrid would quietly close whole grids instead of reporting it.
  if (!locManager || locManager->GetNumPathTypes() < 3)
  {
    KC_ERROR("SY_CAI_TerrainData::Init(): the map's navigation meshes are not loaded (%d of 3 path types); no "
             "terrain analysis for \"%s\"", locManager ? locManager->GetNumPathTypes() : 0, anAnalysisPath);
    return false;
  }
  if (!AllocateGrids())
    return false;
  for (int t = 0; t < SY_CAI_NUM_PATH_TYPES; ++t)
    FillPassabilityGrid(myPlayArea, myInfluenceGrids[t], myInfluenceResolution, myInfluenceCellSizeX,
                        myInfluenceCellSizeZ, t);
  for (int t = 0; t < SY_CAI_NUM_PATH_TYPES; ++t)
  {
    FillPassabilityGrid(myPlayArea, myScoutGrids[t], myScoutResolution, myScoutCellSizeX, myScoutCellSizeZ, t);
    FillPassabilityGrid(myPlayArea, myFineGrids[t], FINE_RESOLUTION, myFineCellSizeX, myFineCellSizeZ, t);
  }
  // Must come after the fine grids are filled and before anything else reads them, since numbering
  // the regions sets them to 0.
  ComputeTerrainIds();
  // The fill consumed the fine grids.
  FillAllFineGrids();
  if (!BuildBuildings(someBuildingPositions, someSquares))
    return false;
  if (!WriteAnalysis(anAnalysisPath))
    return false;
  KC_DEBUG("Terrainsetup done");
  return true;
}

// ---- The analysis file ----------------------------------------------------------------------------

bool SY_CAI_TerrainData::WriteGridsAndBuildings(KF_File& aFile) const
{
  // The order of the writes is the file's layout: version, influence, scout and fine grids,
  // terrain ids, building map, then the building count and records. A reader has to follow the
  // same order, and a change here needs a matching one there. After the first failed write the
  // remaining ones are skipped.
  const uint32_t locInfluenceSize = (uint32_t)(myInfluenceResolution * myInfluenceResolution);
  const uint32_t locScoutSize = (uint32_t)(myScoutResolution * myScoutResolution);
  bool locOk = aFile.Write((unsigned int)SY_CAI_AnalysisFile::VERSION);
  for (int t = 0; t < SY_CAI_NUM_PATH_TYPES; ++t)
    locOk = locOk && aFile.Write(myInfluenceGrids[t], locInfluenceSize);
  for (int t = 0; t < SY_CAI_NUM_PATH_TYPES; ++t)
    locOk = locOk && aFile.Write(myScoutGrids[t], locScoutSize);
  for (int t = 0; t < SY_CAI_NUM_PATH_TYPES; ++t)
    locOk = locOk && aFile.Write(myFineGrids[t], SY_CAI_AnalysisFile::FINE_GRID_SIZE);
  // The cells are written as they lie in memory, which is little-endian on
  // every platform the system runs on.
  static_assert(sizeof(uint16_t) * FINE_CELLS == SY_CAI_AnalysisFile::TERRAIN_ID_GRID_SIZE);
  static_assert(sizeof(int32_t) * FINE_CELLS == SY_CAI_AnalysisFile::BUILDING_MAP_SIZE);
  for (int t = 0; t < SY_CAI_NUM_PATH_TYPES; ++t)
    locOk = locOk && aFile.Write(myTerrainIds[t], SY_CAI_AnalysisFile::TERRAIN_ID_GRID_SIZE);
  locOk = locOk && aFile.Write(myBuildingMap, SY_CAI_AnalysisFile::BUILDING_MAP_SIZE);
  locOk = locOk && aFile.Write((unsigned int)myBuildings.Count());
  for (int i = 0; i < myBuildings.Count() && locOk; ++i)
  {
    // Each record is written field by field rather than as a struct, which keeps padding out of
    // the file.
    const SY_CAI_BuildingPosition& locBuilding = myBuildings[i];
    locOk = aFile.Write((unsigned int)locBuilding.myBuildingId) && aFile.Write(locBuilding.myPosition) &&
            aFile.Write((unsigned short)locBuilding.myTerrainId);
  }
  return locOk;
}

bool SY_CAI_TerrainData::WriteAnalysis(const char* anAnalysisPath) const
{
  // The file is made whole beside the old one and replaces it only at Close,
  // so a failed write leaves an earlier analysis as it was.
  KF_File locFile;
  if (!locFile.Open(anAnalysisPath, KF_File::OPEN_WRITE))
  {
    KC_ERROR("Could not open AI Analysis file for write! (%s)", anAnalysisPath);
    return false;
  }
  KC_DEBUG("Writing data");
  bool locOk = WriteGridsAndBuildings(locFile);
  // The target areas are the last block of the file. Without a target area map the write counts as
  // failed, so no file lacking that block replaces an older one.
  locOk = locOk && myTargetAreaMap &&
          locFile.Write(myTargetAreaMap->GetAllTiles(), SY_CAI_AnalysisFile::TARGET_AREA_SIZE);
  if (!locOk)
  {
    locFile.Discard();
    KC_ERROR("Could not write the AI analysis file %s; an older one is left as it was", anAnalysisPath);
    return false;
  }
  // Close can fail too, and since it is the step that puts the new file in place, success is
  // reported only after it.
  if (!locFile.Close())
  {
    KC_ERROR("Could not write the AI analysis file %s; an older one is left as it was", anAnalysisPath);
    return false;
  }
  return true;
}
