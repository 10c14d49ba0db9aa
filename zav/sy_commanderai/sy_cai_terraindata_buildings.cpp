// The terrain data's buildings: the AI building records, the building map
// drawn from the buildings' squares, and the queries over both.
#include "sy_cai_terraindata.h"

#include "kc_debug.h"
#include "sy_cai_platoontargetareamap.h"
#include "syco_map.h"
#include "zavo_navmeshmanager.h"

#include <cmath>

namespace
{
  // Compared with twice the signed area of a triangle in IsInTriangle, so corners on one line are
  // refused before the division.
  const float locDegenerateLimit = 0.000001f;
  // The world position of a 513-grid cell's centre is column x 3 + 1.5.
  const float locCellWorldSize = 3.0f;
  // Counted per axis, so AreCellsNear accepts a square block of 7 x 7 cells around a cell, corners
  // included.
  const int locNearCells = 3;
  const int locDeployGridSide = 256;

  // The bounds are exclusive and y has a lower bound but no upper one. A NaN coordinate fails its
  // comparison and counts as out of range.
  bool locInBuildingRange(const KC_Vector3f& aPosition)
  {
    const float locLow = SY_CAI_TerrainData::BUILDING_RANGE_LOW;
    const float locHigh = SY_CAI_TerrainData::BUILDING_RANGE_HIGH;
    return aPosition.x > locLow && aPosition.z > locLow && aPosition.y > locLow && aPosition.x < locHigh &&
           aPosition.z < locHigh;
  }
}

// ---- Squares --------------------------------------------------------------------------------------

bool SY_CAI_TerrainData::IsInTriangle(const KC_Vector2f& p, const KC_Vector2f& q, const KC_Vector2f& r, float anX,
                                      float aZ)
{
  // The sign of d depends on the winding of the corners. As u and v are both divided by it, either
  // winding works. For p (0,0), q (3,0), r (0,3), d is 9, and the point (1,1) gives u = v = 0.33,
  // a sum below 1, so it is inside.
  const float d = (r.y - p.y) * (q.x - p.x) - (r.x - p.x) * (q.y - p.y);
  if (d > -locDegenerateLimit && d < locDegenerateLimit)
    return false;
  const float u = ((anX - p.x) * (r.y - p.y) - (aZ - p.y) * (r.x - p.x)) / d;
  const float v = ((aZ - p.y) * (q.x - p.x) - (anX - p.x) * (q.y - p.y)) / d;
  // The comparisons include the borders, so a point on the diagonal shared by the two halves of a
  // square is not lost between them.
  return u >= 0.0f && u <= 1.0f && v >= 0.0f && u + v <= 1.0f;
}

// Splits the square along the line from corner 1 to corner 3, which needs the four corners stored
// in order around the outline.
bool SY_CAI_TerrainData::SquareContains(const SY_CAI_BuildingSquare& aSquare, float anX, float aZ)
{
  const KC_Vector2f* c = aSquare.myCorners;
  return IsInTriangle(c[0], c[1], c[3], anX, aZ) || IsInTriangle(c[1], c[2], c[3], anX, aZ);
}

// A linear search over mySquares, which BuildBuildings fills before drawing and empties
// afterwards, so later lookups must go through GetBuildingIdAt. A cell whose land-and-woods grid
// holds 1 has no building, whatever the squares say.
int32_t SY_CAI_TerrainData::FindBuildingAt(float anX, float aZ) const
{
  // Both axes use the x cell size, as the building map is drawn with it.
  const int locColumn = myFineCellSizeX > 0.0f ? (int)(anX / myFineCellSizeX) : -1;
  const int locRow = myFineCellSizeX > 0.0f ? (int)(aZ / myFineCellSizeX) : -1;
  const uint8_t* locWoods = myFineGrids[SY_CAI_PATH_LAND_AND_WOODS];
  // Without that grid, or for a point off it, this test is skipped and the squares alone decide.
  if (locWoods && locColumn >= 0 && locColumn < FINE_RESOLUTION && locRow >= 0 && locRow < FINE_RESOLUTION &&
      locWoods[locRow * FINE_RESOLUTION + locColumn] == 1)
    return -1;
  // Where squares overlap, the one earliest in the list gives the id.
  for (int i = 0; i < mySquares.Count(); ++i)
  {
    if (SquareContains(mySquares[i], anX, aZ))
      return mySquares[i].myBuildingId;
  }
  return -1;
}

// ---- Building records and the building map ----------------------------------------------------------

void SY_CAI_TerrainData::AddBuildingPositions(
  const KC_GrowingArray<SY_CAI_BuildingPositionInput>& someBuildingPositions)
{
  for (int i = 0; i < someBuildingPositions.Count(); ++i)
  {
    const SY_CAI_BuildingPositionInput& locInput = someBuildingPositions[i];
    // Such a building gets no record, but its squares are still drawn into the map. An id read
    // from the map can therefore be unknown to GetBuildingPosition.
    if (locInput.myDoorPoints.Count() == 0)
      continue;
    SY_CAI_BuildingPosition locBuilding;
    locBuilding.myBuildingId = locInput.myBuildingId;
    locBuilding.myPosition = locInput.myPosition;
    // Raised before the range test, so the test and the stored record both use the raised height.
    locBuilding.myPosition.y += BUILDING_Y_RAISE;
    if (!locInBuildingRange(locBuilding.myPosition))
    {
      KC_ERROR("AI building %d at (%f, %f, %f) lies outside -1 < x, z < 2000, y > -1 (after the raise of %.0f); "
               "it is left out of the analysis", (int)locBuilding.myBuildingId, locBuilding.myPosition.x,
               locBuilding.myPosition.y, locBuilding.myPosition.z, BUILDING_Y_RAISE);
      continue;
    }
    // The first door point decides the region. The terrain ids must be set by now, as GetTerrainId
    // otherwise gives 0.
    locBuilding.myTerrainId = GetTerrainId(SY_CAI_PATH_LAND_AND_WOODS, locInput.myDoorPoints[0]);
    myBuildings.Add(locBuilding);
  }
}

void SY_CAI_TerrainData::GenerateBuildingMap(const KC_GrowingArray<SY_CAI_BuildingPositionInput>* someBuildingPositions)
{
  if (!someBuildingPositions)
  {
    CAI_ASSERT(0);
    return;
  }
  AddBuildingPositions(*someBuildingPositions);
  KC_DEBUG("AI buildings: %i", myBuildings.Count());
  for (int x = 0; x < FINE_RESOLUTION; ++x)
  {
    for (int z = 0; z < FINE_RESOLUTION; ++z)
    {
      // Each cell is sampled once, at its centre: with a cell size of 3, x = 10 is tested at 31.5.
      // A square that covers no cell centre leaves no trace in the map.
      const int32_t locId = FindBuildingAt(((float)x + 0.5f) * myFineCellSizeX, ((float)z + 0.5f) * myFineCellSizeX);
      if (locId != -1)
        myBuildingMap[z * FINE_RESOLUTION + x] = locId;
    }
  }
}

// The order matters: squares in, map cleared, map drawn, squares dropped, target areas made. The
// cell size and the fine grids must already be set, since the drawing reads both.
bool SY_CAI_TerrainData::BuildBuildings(KC_GrowingArray<SY_CAI_BuildingPositionInput>* someBuildingPositions,
                                        KC_GrowingArray<SY_CAI_BuildingSquare>* someSquares)
{
  CAI_ASSERT(someBuildingPositions != nullptr && "someBuildingPositionsZAVED!=NULL");
  CAI_ASSERT(someSquares != nullptr && "someSquares!=NULL");
  if (!someBuildingPositions || !someSquares)
  {
    KC_ERROR("SY_CAI_TerrainData::Init(): no building list or no square list given");
    return false;
  }
  mySquares.Init(someSquares->Count() > 1000 ? someSquares->Count() : 1000, 500, true);
  for (int i = 0; i < someSquares->Count(); ++i)
    mySquares.Add((*someSquares)[i]);
  myBuildings.RemoveAll();
  // GenerateBuildingMap writes hits alone, so without this reset the cells of an earlier build
  // would survive. The value -1 means no building.
  for (int i = 0; i < FINE_CELLS; ++i)
    myBuildingMap[i] = -1;
  KC_DEBUG("Entering buildings");
  GenerateBuildingMap(someBuildingPositions);
  mySquares.RemoveAll();
  // Made from the finished map, so it has to follow the drawing. If it fails, the records and the
  // map stay filled although the result is false.
  myTargetAreaMap = SY_CAI_PlatoonTargetAreaMap::Create(myBuildingMap);
  if (!myTargetAreaMap)
  {
    KC_ERROR("SY_CAI_TerrainData::Init(): the target-area map could not be made");
    return false;
  }
  return true;
}

// ---- Queries ------------------------------------------------------------------------------------------

uint16_t SY_CAI_TerrainData::GetTerrainId(int aPathType, const KC_Vector3f& aPosition) const
{
  // The result 0 stands for no region and also for an unusable request. Writing the size tests as
  // a negated "greater than" catches NaN as well.
  if (aPathType < 0 || aPathType >= SY_CAI_NUM_PATH_TYPES || !myTerrainIds[aPathType] || !(myFineCellSizeX > 0.0f) ||
      !(myFineCellSizeZ > 0.0f))
    return 0;
  const float locColumn = aPosition.x / myFineCellSizeX;
  const float locRow = aPosition.z / myFineCellSizeZ;
  // Compared before the truncation, so that NaN and huge values stay out.
  if (!(locColumn > -1.0f && locColumn < (float)FINE_RESOLUTION && locRow > -1.0f && locRow < (float)FINE_RESOLUTION))
    return 0;
  // The cast truncates towards zero, which is why the lower bound is -1: with a cell size of 3, x
  // = -2 gives -0.67 and lands in column 0, while x = -3 gives -1 and is refused.
  return myTerrainIds[aPathType][(int)locRow * FINE_RESOLUTION + (int)locColumn];
}

// Reads the drawn map with one index, where FindBuildingAt walks the squares. Off the map, or
// without one, the answer is the same -1 as for open ground.
int32_t SY_CAI_TerrainData::GetBuildingIdAt(float anX, float aZ) const
{
  if (!myBuildingMap || !(myFineCellSizeX > 0.0f) || !(myFineCellSizeZ > 0.0f))
    return -1;
  const float locColumn = anX / myFineCellSizeX;
  const float locRow = aZ / myFineCellSizeZ;
  if (!(locColumn > -1.0f && locColumn < (float)FINE_RESOLUTION && locRow > -1.0f && locRow < (float)FINE_RESOLUTION))
    return -1;
  return myBuildingMap[(int)locRow * FINE_RESOLUTION + (int)locColumn];
}

// An unknown id gives -1 on all three axes, which no stored record can match because
// AddBuildingPositions demands coordinates above -1. The y returned includes the raise.
KC_Vector3f SY_CAI_TerrainData::GetBuildingPosition(int32_t anId) const
{
  for (int i = 0; i < myBuildings.Count(); ++i)
  {
    if (myBuildings[i].myBuildingId == anId)
      return myBuildings[i].myPosition;
  }
  return KC_Vector3f(-1.0f, -1.0f, -1.0f);
}

// Drops the first record with this id and leaves the map alone; RemoveBuilding clears the cells.
bool SY_CAI_TerrainData::RemoveBuildingRecord(int32_t anId)
{
  for (int i = 0; i < myBuildings.Count(); ++i)
  {
    if (myBuildings[i].myBuildingId == anId)
    {
      myBuildings.RemoveAtIndex(i);
      return true;
    }
  }
  return false;
}

bool SY_CAI_TerrainData::RemoveBuilding(int32_t anId)
{
  // An id without a record ends here, so its cells in the map, if it has some, stay as they are.
  if (!RemoveBuildingRecord(anId))
    return false;
  if (myBuildingMap)
  {
    for (int i = 0; i < FINE_CELLS; ++i)
    {
      if (myBuildingMap[i] == anId)
        myBuildingMap[i] = -1;
    }
  }
  return myRemovedBuildingIds.Add(anId);
}

// Samples the line in the xz plane and reports the first building cell that belongs to neither of
// the two given ids. Height plays no part, and a null aBuildingMap selects the terrain's own map.
bool SY_CAI_TerrainData::IsLineBlockedByBuilding(const int32_t* aBuildingMap, int32_t anIdA, int32_t anIdB,
                                                 const KC_Vector3f& aFrom, const KC_Vector3f& aTo) const
{
  const int32_t* locMap = aBuildingMap ? aBuildingMap : myBuildingMap;
  const float locCell = myLineTestCellSize;
  if (!locMap || !(locCell > 0.0f))
    return false;
  // Half a cell per step keeps the walk from jumping across a whole cell, though a corner that is
  // barely clipped can fall between two samples.
  const float locStep = locCell * 0.5f;
  const float locDx = aTo.x - aFrom.x;
  const float locDz = aTo.z - aFrom.z;
  const float locLength = std::sqrt(locDx * locDx + locDz * locDz);
  // Written this way so that NaN is refused along with huge lengths before the step count is cast
  // to int.
  if (!(locLength < 1.0e6f))
    return false;
  const float locStepX = locLength > 0.0f ? locDx / locLength * locStep : 0.0f;
  const float locStepZ = locLength > 0.0f ? locDz / locLength * locStep : 0.0f;
  // The two extra samples carry the walk to the end point. With cells of 3 and a length of 10 the
  // step is 1.5, giving 6 + 2 samples, the last at 10.5.
  const int locSteps = (int)(locLength / locStep) + 2;
  auto locCellOf = [locCell](float anX, float aZ) {
    const float c = anX / locCell;
    const float r = aZ / locCell;
    if (!(c > -1.0f && c < (float)FINE_RESOLUTION && r > -1.0f && r < (float)FINE_RESOLUTION))
      return -1;
    return (int)r * FINE_RESOLUTION + (int)c;
  };
  const int locTarget = locCellOf(aTo.x, aTo.z);
  float x = aFrom.x;
  float z = aFrom.z;
  for (int i = 0; i < locSteps; ++i, x += locStepX, z += locStepZ)
  {
    const int locIndex = locCellOf(x, z);
    // Samples off the map are skipped without ending the walk, since the line may still enter the
    // map.
    if (locIndex < 0)
      continue;
    // Tested before the map value is read, so a building standing in the target cell does not
    // block the line to it.
    if (locIndex == locTarget)
      return false;
    const int32_t locValue = locMap[locIndex];
    if (locValue != -1 && locValue != anIdA && locValue != anIdB)
      return true;
  }
  return false;
}

// Index 515 on a 513-wide grid is column 2, row 1, so the result is (7.5, 4.5). The y of the
// result holds the world z.
KC_Vector2f SY_CAI_TerrainData::CellToWorld(int aCellIndex)
{
  const int locColumn = aCellIndex % FINE_RESOLUTION;
  const int locRow = aCellIndex / FINE_RESOLUTION;
  return KC_Vector2f((float)locColumn * locCellWorldSize + locCellWorldSize * 0.5f,
                     (float)locRow * locCellWorldSize + locCellWorldSize * 0.5f);
}

bool SY_CAI_TerrainData::AreCellsNear(int aCellA, int aCellB)
{
  // Columns and rows are compared separately because neighbouring indices can lie far apart: on a
  // 513-wide grid 512 ends row 0 and 513 starts row 1.
  const int locDx = aCellA % FINE_RESOLUTION - aCellB % FINE_RESOLUTION;
  const int locDz = aCellA / FINE_RESOLUTION - aCellB / FINE_RESOLUTION;
  return locDx <= locNearCells && locDx >= -locNearCells && locDz <= locNearCells && locDz >= -locNearCells;
}

// Rescales both arguments in place with truncation, as IsSpawnCell does: on a 513-wide grid deploy
// cell 128 becomes 256.5 and so 256.
void SY_CAI_TerrainData::DeployCellToMapCell(int& anX, int& aZ)
{
  anX = (int)((float)anX / (float)locDeployGridSide * (float)FINE_RESOLUTION);
  aZ = (int)((float)aZ / (float)locDeployGridSide * (float)FINE_RESOLUTION);
}

float SY_CAI_TerrainData::GetForestCostFactor(const KC_Vector3f& aPosition, int aPathType)
{
  if (aPathType != SY_CAI_PATH_LAND_AND_WOODS && aPathType != SY_CAI_PATH_NONE)
    return 1.0f;
  const ZAVO_NavMeshManager* locManager = ZAVO_NavMeshManager::GetInstance();
  if (locManager && locManager->IsInForest(KC_Vector3f(aPosition.x, 0.0f, aPosition.z)))
    return 1.5f;
  return 1.0f;
}

float SY_CAI_TerrainData::FindLowestWeightedCell(const SY_CAI_WeightedGrids& anOwner, KC_Vector3f& anOutPosition,
                                                 uint16_t anExcludedId)
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  const int n = anOwner.myResolution;
  if (!locMap || n <= 0 || !(anOwner.myCellSizeX > 0.0f) || !(anOwner.myCellSizeZ > 0.0f) || !anOwner.myFirstGrid ||
      !anOwner.myWeights || !anOwner.myThirdGrid)
    return 0.0f;
  const SYCO_Map::Rect& locPlayfield = locMap->GetPlayfield();
  // With a cell size of 12, an x0 of 10 gives 60 / 12 = column 5. The far column and row are
  // included in the loops below.
  const int locColumn0 = (int)((float)locPlayfield.x0 * 6.0f / anOwner.myCellSizeX);
  const int locRow0 = (int)((float)locPlayfield.z0 * 6.0f / anOwner.myCellSizeZ);
  const int locColumn1 = (int)((float)locPlayfield.x1 * 6.0f / anOwner.myCellSizeX);
  const int locRow1 = (int)((float)locPlayfield.z1 * 6.0f / anOwner.myCellSizeZ);
  const int locMaxTies = 10;
  int locTies[locMaxTies];
  int locTieCount = 0;
  // Also serves as an upper limit, since cells with a larger product are passed over.
  double locBest = 1.0e14;
  for (int r = locRow0; r <= locRow1; ++r)
  {
    for (int c = locColumn0; c <= locColumn1; ++c)
    {
      const int locCell = r * n + c;
      if (c < 0 || r < 0 || locCell < 0 || locCell >= n * n)
        continue;
      // One entry of the first grid serves four consecutive indices, so cells 8 to 11 read entry
      // 2.
      const double locValue = (double)anOwner.myFirstGrid[locCell / 4] * (double)anOwner.myWeights[locCell];
      const uint16_t locMark = anOwner.myThirdGrid[locCell];
      // A product of zero does not count as the lowest. Equal products pass this test and are
      // collected as ties.
      if (locValue == 0.0 || locMark <= 8 || locMark == anExcludedId || locValue > locBest)
        continue;
      if (locValue < locBest)
      {
        locBest = locValue;
        locTieCount = 0;
      }
      if (locTieCount < locMaxTies)
        locTies[locTieCount++] = locCell;
    }
  }
  if (locTieCount == 0)
    return 0.0f;
  // Of equal cells the first found is taken.
  const int locCell = locTies[0];
  anOutPosition = KC_Vector3f(((float)(locCell % n) + 0.5f) * anOwner.myCellSizeX, 0.0f,
                              ((float)(locCell / n) + 0.5f) * anOwner.myCellSizeZ);
  return (float)locCell;
}
