/*
 * Measures, for each tile of a 257 by 257 grid, how many steps run free in 16 directions over the
 * 513 by 513 building map, then scores the tiles round a platoon's target from those runs. The
 * runs are computed once from the building map and only read afterwards. For a target, Update
 * first gives each direction a state from the blockers and nearby groups, turns the states into
 * weights, and then fills a window of at most 41 by 41 tiles. GetValue looks fine cells up in that
 * window and answers 1 until an Update has succeeded.
 */
#include "sy_cai_platoontargetareamap.h"

#include "kc_debug.h"
#include "km_angleutils.h"
#include "sy_cai_groupsource.h"
#include "syco_map.h"

#include <cmath>
#include <cstring>
#include <new>

// Directions d and d + 8 are opposite steps, such as 1 at {-2, -1} and 9 at {2, 1}, and neighbours
// in the list are neighbours on the circle, which NextDirection and PreviousDirection rely on. The
// steps differ in length, so equal runs in two directions can cover different distances.
const int SY_CAI_PlatoonTargetAreaMap::ourDirections[NUM_DIRECTIONS][2] = {
  {-1, 0}, {-2, -1}, {-1, -1}, {-1, -2}, {0, -1}, {1, -2}, {1, -1}, {2, -1},
  {1, 0},  {2, 1},   {1, 1},   {1, 2},   {0, 1},  {-1, 2}, {-1, 1}, {-2, 1},
};

namespace
{
  // A 513-grid cell's tile factor (1 / 513) as the lookups use it.
  const float locCellToTile = 0.0019493178f;
  // The starting distance of each direction, far beyond THREAT_RANGE, so that a group close enough
  // to count is nearer.
  const float locFarAway = 10000000.0f;

  float locWorldSizeX()
  {
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    return locMap ? locMap->GetWorldSize().x : 0.0f;
  }
  float locWorldSizeZ()
  {
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    return locMap ? locMap->GetWorldSize().z : 0.0f;
  }

  // The tile of a world coordinate: the truncation of tiles x value, divided
  // (as integers) by the truncated world extent; -1 without an extent.
  int locGroupTile(int aTilesPerRow, float aValue, float anExtent)
  {
    // An extent below 1 truncates to 0 and must not reach the division. With 257 tiles, an extent
    // of 1539.9 and a value of 300, the result is 77100 / 1539 = 50.
    const int locExtent = (int)anExtent;
    return locExtent > 0 ? (int)((float)aTilesPerRow * aValue) / locExtent : -1;
  }
}

// ---- The map ----------------------------------------------------------------------------------

SY_CAI_PlatoonTargetAreaMap::SY_CAI_PlatoonTargetAreaMap() : myTiles(nullptr), myBuildingMap(nullptr) {}

SY_CAI_PlatoonTargetAreaMap::~SY_CAI_PlatoonTargetAreaMap()
{
  // The building map belongs to the caller and is not freed. After a failed Init myTiles is null,
  // which delete[] accepts.
  delete[] myTiles;
}

bool SY_CAI_PlatoonTargetAreaMap::Init(const int32_t* aBuildingMap)
{
  myBuildingMap = aBuildingMap;
  myTiles = new (std::nothrow) uint8_t[(size_t)NUM_TILES * NUM_DIRECTIONS];
  if (!myTiles)
  {
    KC_ERROR("SY_CAI_PlatoonTargetAreaMap: no memory for %d tiles", NUM_TILES);
    return false;
  }
  // A tile that has not been computed therefore reads as having no free step in any direction.
  std::memset(myTiles, 0, (size_t)NUM_TILES * NUM_DIRECTIONS);
  return true;
}

// Without a building map ComputeTile returns at once, so these tiles stay zero until a caller
// writes them through GetTileData.
SY_CAI_PlatoonTargetAreaMap* SY_CAI_PlatoonTargetAreaMap::CreateEmpty()
{
  SY_CAI_PlatoonTargetAreaMap* locMap = new (std::nothrow) SY_CAI_PlatoonTargetAreaMap();
  if (locMap && !locMap->Init(nullptr))
  {
    delete locMap;
    return nullptr;
  }
  return locMap;
}

// The building map is kept by pointer and must stay alive as long as tiles may be computed again;
// reading finished tiles does not touch it.
SY_CAI_PlatoonTargetAreaMap* SY_CAI_PlatoonTargetAreaMap::Create(const int32_t* aBuildingMap)
{
  CAI_ASSERT(aBuildingMap != nullptr);
  if (!aBuildingMap)
    return nullptr;
  SY_CAI_PlatoonTargetAreaMap* locMap = new (std::nothrow) SY_CAI_PlatoonTargetAreaMap();
  if (!locMap || !locMap->Init(aBuildingMap))
  {
    delete locMap;
    return nullptr;
  }
  locMap->ComputeAllTiles();
  return locMap;
}

int SY_CAI_PlatoonTargetAreaMap::FreeRunLength(int aDirection, int aTile) const
{
  const int locTileX = aTile % myNUMBER_OF_TILES_ROW;
  const int locTileZ = aTile / myNUMBER_OF_TILES_ROW;
  // 513 / 257 is about 1.996, so start cells are not always two apart: tile column 2 starts at
  // 3.99, cut to 3, and column 256 at 511.
  const float locFactor = (float)BUILDING_MAP_SIDE / (float)myNUMBER_OF_TILES_ROW;
  const int locX = (int)((float)locTileX * locFactor);
  const int locZ = (int)((float)locTileZ * locFactor);
  const int locDx = ourDirections[aDirection][0];
  const int locDz = ourDirections[aDirection][1];
  for (int n = 1; n <= MAX_FREE_RUN; ++n)
  {
    const int x = locX + locDx * n;
    const int z = locZ + locDz * n;
    // The bounds come first so that the map is read only inside the grid. A building met at step 4
    // gives a run of 3. Only the cell a step lands on is tested; the cells a {-2, -1} step passes
    // over are not.
    if (x < 0 || x >= BUILDING_MAP_SIDE || z < 0 || z >= BUILDING_MAP_SIDE ||
        myBuildingMap[z * BUILDING_MAP_SIDE + x] != -1)
      return n - 1;
  }
  return MAX_FREE_RUN;
}

void SY_CAI_PlatoonTargetAreaMap::ComputeTile(int aTile)
{
  CAI_ASSERT(aTile >= 0 && aTile < myNUMBER_OF_TILES_ROW * myNUMBER_OF_TILES_ROW);
  if (aTile < 0 || aTile >= NUM_TILES || !myBuildingMap)
    return;
  // Each tile owns 16 consecutive bytes, one per direction, and the cap of 127 lets a run fit its
  // byte.
  uint8_t* locData = myTiles + (size_t)aTile * NUM_DIRECTIONS;
  for (int d = 0; d < NUM_DIRECTIONS; ++d)
    locData[d] = (uint8_t)FreeRunLength(d, aTile);
}

void SY_CAI_PlatoonTargetAreaMap::ComputeAllTiles()
{
  for (int locTile = 0; locTile < NUM_TILES; ++locTile)
    ComputeTile(locTile);
}

uint8_t* SY_CAI_PlatoonTargetAreaMap::GetTileData(int aTileX, int aTileZ)
{
  // Tiles lie row by row and the coordinates are not checked. Tile (3, 2) starts at byte (2 * 257
  // + 3) * 16 = 8272.
  return myTiles + ((size_t)aTileZ * myNUMBER_OF_TILES_ROW + aTileX) * NUM_DIRECTIONS;
}

const uint8_t* SY_CAI_PlatoonTargetAreaMap::GetTileData(int aTileX, int aTileZ) const
{
  return myTiles + ((size_t)aTileZ * myNUMBER_OF_TILES_ROW + aTileX) * NUM_DIRECTIONS;
}

int SY_CAI_PlatoonTargetAreaMap::AngleToDirection(float anAngle)
{
  // One turn at most is added, so the input must lie between -2 pi and 2 pi. An angle of -0.1
  // becomes about 6.18 and ends in sector 15.
  float locAngle = anAngle;
  if (locAngle < 0.0f)
    locAngle += KM_AngleUtils::TWO_PIf;
  CAI_ASSERT(locAngle >= 0 && locAngle <= 2 * KM_AngleUtils::PIf);
  // Sector 0 ends at pi/16 and sector 1 at pi/4; from there on every sector
  // is pi/8 wide, up to 15 which ends at 2 pi.
  const float locEighth = KM_AngleUtils::PIf / 8.0f;
  // The negated test also sends NaN to sector 0. A tiny negative angle can round up to exactly 2
  // pi above, which is the same heading as 0.
  if (!(locAngle >= KM_AngleUtils::PIf / 16.0f) || locAngle >= KM_AngleUtils::TWO_PIf)
    return 0;
  if (locAngle < 2.0f * locEighth)
    return 1;
  // Going down from 15, the first lower bound not above the angle decides: 1.0 is about 2.55
  // eighths of pi, so it gives sector 2.
  for (int d = NUM_DIRECTIONS - 1; d >= 2; --d)
  {
    if (locAngle >= (float)d * locEighth)
      return d;
  }
  return 2;
}

// Height is ignored. The wrapper passes the blocker or group as aFrom and the centre as aTo;
// swapping them would reverse the vector and mark other sectors.
int SY_CAI_PlatoonTargetAreaMap::AngleToDirection(const KC_Vector3f& aFrom, const KC_Vector3f& aTo)
{
  return AngleToDirection(KM_AngleUtils::VectorToAngle(aTo.z - aFrom.z, aTo.x - aFrom.x));
}

// ---- The wrapper --------------------------------------------------------------------------------

SY_CAI_PlatoonTargetAreaMapWrapper::SY_CAI_PlatoonTargetAreaMapWrapper()
  : myValidFlag(false), myMinX(0), myMinZ(0), myMaxX(0), myMaxZ(0),
    myTilesPerRow(SY_CAI_PlatoonTargetAreaMap::myNUMBER_OF_TILES_ROW), myPlatoon(nullptr),
    myCommanderAIData(nullptr), myLocalMap(nullptr), myThreatenedWeight(15), myFreeWeight(1), myOtherWeight(1),
    myCentreX(-1.0f), myCentreZ(-1.0f), myValue(0.0f)
{
  for (int d = 0; d < SY_CAI_PlatoonTargetAreaMap::NUM_DIRECTIONS; ++d)
  {
    myDirectionStates[d] = STATE_FREE;
    myNearestGroupTiles[d][0] = -1;
    myNearestGroupTiles[d][1] = -1;
    myDirectionWeights[d] = myFreeWeight;
  }
}

SY_CAI_PlatoonTargetAreaMapWrapper::~SY_CAI_PlatoonTargetAreaMapWrapper()
{
  delete[] myLocalMap;
}

SY_CAI_PlatoonTargetAreaMapWrapper* SY_CAI_PlatoonTargetAreaMapWrapper::Create(SY_CAI_Platoon* aPlatoon,
                                                                               SY_CAI_GroupSource* aCommanderAIData)
{
  SY_CAI_PlatoonTargetAreaMapWrapper* locWrapper = new (std::nothrow) SY_CAI_PlatoonTargetAreaMapWrapper();
  if (locWrapper && !locWrapper->Init(aPlatoon, aCommanderAIData))
  {
    delete locWrapper;
    return nullptr;
  }
  return locWrapper;
}

bool SY_CAI_PlatoonTargetAreaMapWrapper::Init(SY_CAI_Platoon* aPlatoon, SY_CAI_GroupSource* aCommanderAIData)
{
  CAI_ASSERT(aPlatoon != nullptr);
  myPlatoon = aPlatoon;
  myCommanderAIData = aCommanderAIData;
  myValidFlag = false;
  myLocalMap = new (std::nothrow) uint8_t[myMAP_SIZE * myMAP_SIZE];
  if (!myLocalMap)
  {
    KC_ERROR("SY_CAI_PlatoonTargetAreaMapWrapper: no memory for the local map");
    return false;
  }
  // 1 is the lowest value TileValue gives and also what GetValue returns outside the window.
  std::memset(myLocalMap, 1, myMAP_SIZE * myMAP_SIZE);
  return true;
}

// The corners are in tiles and belong to the last Update that found a map; a failed one leaves the
// older window in place, so check IsValid first.
void SY_CAI_PlatoonTargetAreaMapWrapper::GetWindow(int& aMinX, int& aMinZ, int& aMaxX, int& aMaxZ) const
{
  aMinX = myMinX;
  aMinZ = myMinZ;
  aMaxX = myMaxX;
  aMaxZ = myMaxZ;
}

// Must run on freshly freed states and before the threats, which do not override a blocked or
// beside-blocked sector. The y of a blocking position is the world z.
void SY_CAI_PlatoonTargetAreaMapWrapper::MarkBlockedDirections(const KC_Vector2f* someBlockingPositions,
                                                               int aBlockingCount)
{
  const KC_Vector3f locCentre(myCentreX, 0.0f, myCentreZ);
  for (int i = 0; i < aBlockingCount; ++i)
  {
    const KC_Vector3f locPosition(someBlockingPositions[i].x, 0.0f, someBlockingPositions[i].y);
    const int d = SY_CAI_PlatoonTargetAreaMap::AngleToDirection(locPosition, locCentre);
    // The sides of a blocked sector were marked when it was blocked. Blockers in sectors 0 and
    // then 1 leave 0 and 1 blocked, and 15 and 2 beside them.
    if (myDirectionStates[d] == STATE_BLOCKED)
      continue;
    myDirectionStates[d] = STATE_BLOCKED;
    const int locSides[2] = {SY_CAI_PlatoonTargetAreaMap::NextDirection(d),
                             SY_CAI_PlatoonTargetAreaMap::PreviousDirection(d)};
    for (int locSide : locSides)
    {
      if (myDirectionStates[locSide] != STATE_BLOCKED)
        myDirectionStates[locSide] = STATE_BESIDE_BLOCKED;
    }
  }
}

void SY_CAI_PlatoonTargetAreaMapWrapper::Threaten(int aDirection, float aDistance, int aTileX, int aTileZ,
                                                  float someDistances[16])
{
  // State, distance and tile are written together so that they describe the same group.
  myDirectionStates[aDirection] = STATE_THREATENED;
  someDistances[aDirection] = aDistance;
  myNearestGroupTiles[aDirection][0] = aTileX;
  myNearestGroupTiles[aDirection][1] = aTileZ;
}

void SY_CAI_PlatoonTargetAreaMapWrapper::MarkThreatenedDirections(float someDistances[16])
{
  if (!myCommanderAIData)
    return;
  const KC_Vector3f locCentre(myCentreX, 0.0f, myCentreZ);
  const float locExtentX = locWorldSizeX();
  const float locExtentZ = locWorldSizeZ();
  for (int i = 0; i < myCommanderAIData->GetNumGroups(); ++i)
  {
    const KC_Vector3f locGroup = myCommanderAIData->GetGroupPosition(i);
    const float locDx = myCentreX - locGroup.x;
    const float locDz = myCentreZ - locGroup.z;
    const float locDistance = std::sqrt(locDx * locDx + locDz * locDz);
    // Written as a negation so that a NaN distance is skipped as well.
    if (!(locDistance < THREAT_RANGE))
      continue;
    const int d = SY_CAI_PlatoonTargetAreaMap::AngleToDirection(KC_Vector3f(locGroup.x, 0.0f, locGroup.z), locCentre);
    const int locTileX = locGroupTile(myTilesPerRow, locGroup.x, locExtentX);
    const int locTileZ = locGroupTile(myTilesPerRow, locGroup.z, locExtentZ);
    // A group at 120 in a free sector 4 also marks 3 and 5 if they are free. A later one at 80 in
    // sector 4 replaces the entry of 4 alone. Groups in blocked or beside-blocked sectors have no
    // effect.
    if (myDirectionStates[d] == STATE_THREATENED)
    {
      if (locDistance < someDistances[d])
        Threaten(d, locDistance, locTileX, locTileZ, someDistances);
    }
    else if (myDirectionStates[d] == STATE_FREE)
    {
      Threaten(d, locDistance, locTileX, locTileZ, someDistances);
      const int locSides[2] = {SY_CAI_PlatoonTargetAreaMap::NextDirection(d),
                               SY_CAI_PlatoonTargetAreaMap::PreviousDirection(d)};
      for (int locSide : locSides)
      {
        if (myDirectionStates[locSide] == STATE_FREE || myDirectionStates[locSide] == STATE_THREATENED)
          Threaten(locSide, locDistance, locTileX, locTileZ, someDistances);
      }
    }
  }
}

// Adds up the weights of directions whose run is short: below 2 steps for a threatened one, 0 for
// a free one. Threatened runs of 0, 1 and 5 with one free run of 0 give 15 + 15 + 1 = 31.
// Beside-blocked directions add nothing.
uint8_t SY_CAI_PlatoonTargetAreaMapWrapper::TileValue(const uint8_t* someFreeRuns) const
{
  int locSum = 0;
  for (int d = 0; d < SY_CAI_PlatoonTargetAreaMap::NUM_DIRECTIONS; ++d)
  {
    const int locState = myDirectionStates[d];
    const int locRun = someFreeRuns[d];
    // A building right next to the tile towards a blocked direction overrides whatever the other
    // directions have added.
    if (locState == STATE_BLOCKED && locRun == 0)
      return 1;
    if ((locState == STATE_THREATENED && locRun < 2) || (locState == STATE_FREE && locRun == 0))
      locSum += myDirectionWeights[d];
  }
  if (locSum == 0)
    return 1;
  return locSum > 255 ? 255 : (uint8_t)locSum;
}

void SY_CAI_PlatoonTargetAreaMapWrapper::BuildLocalMap(const SY_CAI_PlatoonTargetAreaMap& aMap)
{
  const float locExtentX = locWorldSizeX();
  const float locExtentZ = locWorldSizeZ();
  const int locCentreX = locExtentX > 0.0f ? (int)(myCentreX / locExtentX * (float)myTilesPerRow) : 0;
  const int locCentreZ = locExtentZ > 0.0f ? (int)(myCentreZ / locExtentZ * (float)myTilesPerRow) : 0;
  const int locHalf = myMAP_SIZE / 2;
  const int locLast = myTilesPerRow - 1;
  // The window reaches 20 tiles to each side and is cut at the grid's edge, so the tiles read
  // below stay inside it. Centre tile 128 gives 108 to 148, centre tile 5 gives 0 to 25; slots
  // without a tile keep the 1 set below.
  myMinX = locCentreX - locHalf > 0 ? locCentreX - locHalf : 0;
  myMinZ = locCentreZ - locHalf > 0 ? locCentreZ - locHalf : 0;
  myMaxX = locCentreX + locHalf < locLast ? locCentreX + locHalf : locLast;
  myMaxZ = locCentreZ + locHalf < locLast ? locCentreZ + locHalf : locLast;
  std::memset(myLocalMap, 1, myMAP_SIZE * myMAP_SIZE);
  for (int z = myMinZ; z <= myMaxZ; ++z)
  {
    for (int x = myMinX; x <= myMaxX; ++x)
    {
      const int locColumn = x - myMinX;
      const int locRow = z - myMinZ;
      CAI_ASSERT((locColumn < myMAP_SIZE + 1) && (locRow < myMAP_SIZE + 1));
      // Keeps the write inside the 41 by 41 array. The row stride stays 41 even when the window is
      // narrower.
      if (locColumn < 0 || locColumn >= myMAP_SIZE || locRow < 0 || locRow >= myMAP_SIZE)
        continue;
      myLocalMap[locRow * myMAP_SIZE + locColumn] = TileValue(aMap.GetTileData(x, z));
    }
  }
}

void SY_CAI_PlatoonTargetAreaMapWrapper::Update(float aValue, const KC_Vector2f* someBlockingPositions,
                                                int aBlockingCount, const KC_Vector3f& aCentre)
{
  myCentreX = aCentre.x;
  myCentreZ = aCentre.z;
  myValue = aValue;
  float locDistances[SY_CAI_PlatoonTargetAreaMap::NUM_DIRECTIONS];
  for (int d = 0; d < SY_CAI_PlatoonTargetAreaMap::NUM_DIRECTIONS; ++d)
  {
    locDistances[d] = locFarAway;
    myDirectionStates[d] = STATE_FREE;
    myNearestGroupTiles[d][0] = -1;
    myNearestGroupTiles[d][1] = -1;
  }
  // A null list counts as empty. The order matters: blocked sectors first, then threats, then the
  // weights that TileValue reads.
  MarkBlockedDirections(someBlockingPositions, someBlockingPositions ? aBlockingCount : 0);
  MarkThreatenedDirections(locDistances);
  for (int d = 0; d < SY_CAI_PlatoonTargetAreaMap::NUM_DIRECTIONS; ++d)
  {
    const int locState = myDirectionStates[d];
    myDirectionWeights[d] =
      locState == STATE_THREATENED ? myThreatenedWeight : (locState == STATE_FREE ? myFreeWeight : myOtherWeight);
  }
  const SY_CAI_PlatoonTargetAreaMap* locMap = myCommanderAIData ? myCommanderAIData->GetTargetAreaMap() : nullptr;
  if (!locMap)
  {
    KC_ERROR("SY_CAI_PlatoonTargetAreaMapWrapper::Update(): no target-area map; the local map stays invalid");
    // The direction states and nearest groups are already those of the new centre; only the local
    // map is unusable, and GetValue answers 1.
    myValidFlag = false;
    return;
  }
  myTilesPerRow = locMap->GetTilesPerRow();
  BuildLocalMap(*locMap);
  myValidFlag = true;
}

uint8_t SY_CAI_PlatoonTargetAreaMapWrapper::GetValue(int aFineCellIndex) const
{
  if (!myValidFlag)
  {
    CAI_ASSERT(0);
    return 1;
  }
  const int locSide = SY_CAI_PlatoonTargetAreaMap::BUILDING_MAP_SIDE;
  // Maps 513 cells onto 257 tiles. Cell 5230 is column 100 of row 10, so x is 100 * 257 / 513 =
  // 50.1, tile 50, and z is 5.01, tile 5.
  const int locTileX = (int)((float)(aFineCellIndex % locSide) * (float)myTilesPerRow * locCellToTile);
  const int locTileZ = (int)((float)(aFineCellIndex / locSide) * (float)myTilesPerRow * locCellToTile);
  if (locTileX >= myMinX && locTileX < myMaxX && locTileZ >= myMinZ && locTileZ < myMaxZ)
    return myLocalMap[(locTileZ - myMinZ) * myMAP_SIZE + (locTileX - myMinX)];
  return 1;
}
