// Where newly bought units of a bot appear: a ring search around a start
// point and a sweep from one map edge over the team's deployment zones.
#include "sy_cai_terraindata.h"

#include "kc_debug.h"
#include "syco_map.h"
#include "syco_random.h"
#include "zavo_deploymentzonemanager.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
  // A deploy grid has DEPLOY_SIDE cells a side. Both searches stop collecting at MAX_CANDIDATES
  // and keep SPACING cells between hits on the same line.
  enum
  {
    DEPLOY_SIDE = 256,
    MAX_CANDIDATES = 100,
    SPACING = 5,
    DIRECTIONAL_TRIES = 20,
  };
  // Candidates are flat points while the zone test takes a 3D position, so this fixed height fills
  // the y.
  constexpr float SPAWN_TEST_HEIGHT = 20.0f;
}

// ---- The match's services ----------------------------------------------------------------------

const uint8_t* SY_CAI_MatchSpawnServices::GetTeamZoneMap(int aTeam)
{
  // A null result makes both searches skip their walk, so they go on as if no cell had been found.
  if (!ZAVO_DeploymentZoneManager::Exists() || aTeam < 0 || aTeam >= ZAVO_DeploymentZoneManager::NUM_TEAMS)
    return nullptr;
  return ZAVO_DeploymentZoneManager::GetInstance()->GetZoneMap((unsigned)aTeam);
}

uint8_t SY_CAI_MatchSpawnServices::GetEmptyZoneValue() const
{
  return ZAVO_DeploymentZoneManager::OUTSIDE_VALUE;
}

bool SY_CAI_MatchSpawnServices::IsInDeploymentZone(const KC_Vector3f& aPosition, int aTeam)
{
  // Negative teams are turned away before the cast, which would make them huge unsigned numbers.
  if (!ZAVO_DeploymentZoneManager::Exists() || aTeam < 0)
    return false;
  return ZAVO_DeploymentZoneManager::GetInstance()->IsInDeploymentZone(aPosition, (unsigned)aTeam);
}

bool SY_CAI_MatchSpawnServices::IsPointClaimed(const KC_Vector2f& aPoint, int aTeam)
{
  // Without a claims object no point counts as claimed, and the searches take their first choice.
  return myClaims && myClaims->IsPointClaimed(aPoint, aTeam);
}

void SY_CAI_MatchSpawnServices::CollectDeploymentTerrainIds(int aSlot)
{
  if (myClaims)
    myClaims->CollectDeploymentTerrainIds(aSlot);
}

float SY_CAI_MatchSpawnServices::GetRandom()
{
  return SYCO_Random::GetFloat();
}

// ---- Grids for the match -----------------------------------------------------------------------

bool SY_CAI_TerrainData::SetFineGrids(const uint8_t* const someGrids[SY_CAI_NUM_PATH_TYPES],
                                      const uint16_t* const someIds[SY_CAI_NUM_PATH_TYPES], float aWorldX,
                                      float aWorldZ)
{
  // Tested before anything is released, so a bad extent leaves the former grids and cell sizes in
  // place.
  if (!(aWorldX > 0.0f) || !(aWorldZ > 0.0f))
  {
    KC_ERROR("SY_CAI_TerrainData::SetFineGrids(): world extent %f x %f", aWorldX, aWorldZ);
    return false;
  }
  for (int t = 0; t < SY_CAI_NUM_PATH_TYPES; ++t)
  {
    // The terrain data keeps its own copies, so the old ones are freed here. A type for which the
    // caller passes no grid ends up null, and IsSpawnCell then refuses its cells.
    delete[] myFineGrids[t];
    myFineGrids[t] = nullptr;
    delete[] myTerrainIds[t];
    myTerrainIds[t] = nullptr;
    if (someGrids && someGrids[t])
    {
      myFineGrids[t] = new (std::nothrow) uint8_t[FINE_CELLS];
      if (!myFineGrids[t])
        return false;
      std::memcpy(myFineGrids[t], someGrids[t], FINE_CELLS);
    }
    if (someIds && someIds[t])
    {
      myTerrainIds[t] = new (std::nothrow) uint16_t[FINE_CELLS];
      if (!myTerrainIds[t])
        return false;
      std::memcpy(myTerrainIds[t], someIds[t], FINE_CELLS * sizeof(uint16_t));
    }
  }
  // A world 1539 wide on a 513-wide grid gives a cell size of 3.
  const float locFactor = 1.0f / (float)FINE_RESOLUTION;
  myFineCellSizeX = aWorldX * locFactor;
  myFineCellSizeZ = aWorldZ * locFactor;
  return true;
}

// Takes fine-grid cells. Once set they take precedence over the map's playfield in
// GetPlayAreaCells. IsSpawnCell treats the maximum as the first cell outside.
void SY_CAI_TerrainData::SetPlayAreaCells(int aMinX, int aMinZ, int aMaxX, int aMaxZ)
{
  myPlayAreaCells[0] = aMinX;
  myPlayAreaCells[1] = aMinZ;
  myPlayAreaCells[2] = aMaxX;
  myPlayAreaCells[3] = aMaxZ;
  myHasPlayAreaCellsFlag = true;
}

// Tries three sources in order: cells set by hand, the map's playfield, then the whole fine grid.
// The output order is min x, min z, max x, max z.
void SY_CAI_TerrainData::GetPlayAreaCells(int someCells[4]) const
{
  if (myHasPlayAreaCellsFlag)
  {
    for (int i = 0; i < 4; ++i)
      someCells[i] = myPlayAreaCells[i];
    return;
  }
  if (const SYCO_Map* locMap = SYCO_Map::GetInstance())
  {
    const SYCO_Map::Rect& r = locMap->GetPlayfield();
    someCells[0] = r.x0;
    someCells[1] = r.z0;
    someCells[2] = r.x1;
    someCells[3] = r.z1;
    return;
  }
  someCells[0] = 0;
  someCells[1] = 0;
  someCells[2] = FINE_RESOLUTION;
  someCells[3] = FINE_RESOLUTION;
}

// ---- Shared parts of the searches --------------------------------------------------------------

bool SY_CAI_TerrainData::IsSpawnOccupied(const KC_Vector2f& aPoint, int aTeam)
{
  return Spawn().IsPointClaimed(aPoint, aTeam);
}

KC_Vector2f SY_CAI_TerrainData::CandidatePoint(const SY_CAI_SpawnCandidate& aCandidate) const
{
  // In a world 1536 wide a deploy cell measures 6, so column 10 has its centre at x = 63.
  const float locCellX = WorldX() / (float)DEPLOY_SIDE;
  const float locCellZ = WorldZ() / (float)DEPLOY_SIDE;
  const float locHalf = locCellX * 0.5f;
  return KC_Vector2f((float)aCandidate.myColumn * locCellX + locHalf, (float)aCandidate.myRow * locCellZ + locHalf);
}

// A diagnostic: a point outside the zone is logged, but the search keeps it.
void SY_CAI_TerrainData::CheckSpawnPoint(const KC_Vector2f& aPoint, int aTeam)
{
  if (!myCheckDeploymentZonesFlag)
    return;
  if (!Spawn().IsInDeploymentZone(KC_Vector3f(aPoint.x, SPAWN_TEST_HEIGHT, aPoint.y), aTeam))
    KC_DEBUG("Invalid spawn position for team: %i, at pos: %f,%f", aTeam, aPoint.x, aPoint.y);
}

// Decides whether a deploy cell can take a unit, for both searches. Column and row must lie in 0
// to 255, the path type in range and the zone map must not be null; the callers check this.
// aSweepFlag selects the region rule and the offset of the logged position.
bool SY_CAI_TerrainData::IsSpawnCell(const uint8_t* aZoneMap, uint8_t anEmpty, int aColumn, int aRow, int aPathType,
                                     int aStartId, bool anAnyRegion, const int someBounds[4], int aTeam,
                                     bool aSweepFlag)
{
  if (aZoneMap[aRow * DEPLOY_SIDE + aColumn] == anEmpty)
    return false;
  // Deploy cells are coarser than fine cells, so each one is judged by a single fine cell. On a
  // 513-wide grid, column 128 reads fine column 256.
  const int x = (int)((float)aColumn * (1.0f / (float)DEPLOY_SIDE) * (float)FINE_RESOLUTION);
  const int z = (int)((float)aRow * (1.0f / (float)DEPLOY_SIDE) * (float)FINE_RESOLUTION);
  const int locCell = z * FINE_RESOLUTION + x;
  const uint8_t* locGrid = myFineGrids[aPathType];
  if (!locGrid || locGrid[locCell] != 1)
    return false;
  // Path type 3 goes everywhere: one region.
  int locId = 1;
  // A missing id array counts as region 0, which the sweep refuses.
  if (aPathType != SY_CAI_PATH_NONE)
    locId = myTerrainIds[aPathType] ? myTerrainIds[aPathType][locCell] : 0;
  if (aSweepFlag)
  {
    // The sweep has no start point, so it accepts any region whose id is positive as a signed
    // 16-bit number. An id of 40000 becomes -25536 and is refused.
    if ((int16_t)locId <= 0)
      return false;
  }
  else if (!anAnyRegion && locId != aStartId)
    return false;
  // Half-open in fine cells: with bounds 10 and 20, cell 10 is inside and cell 20 is not.
  if (!(someBounds[0] <= x && x < someBounds[2] && someBounds[1] <= z && z < someBounds[3]))
    return false;
  // This zone test writes to the log and does not affect the result.
  if (myCheckDeploymentZonesFlag)
  {
    const float locCellX = WorldX() / (float)DEPLOY_SIDE;
    const float locCellZ = WorldZ() / (float)DEPLOY_SIDE;
    const float locOffsetX = aSweepFlag ? locCellX * 0.5f : 3.0f;
    const float locOffsetZ = aSweepFlag ? locCellX * 0.5f : 3.0f;
    const float locX = (float)aColumn * locCellX + locOffsetX;
    const float locZ = (float)aRow * locCellZ + locOffsetZ;
    if (!Spawn().IsInDeploymentZone(KC_Vector3f(locX, SPAWN_TEST_HEIGHT, locZ), aTeam))
      KC_DEBUG("Invalid spawn position for team: %i, at pos: %f,%f", aTeam, locX, locZ);
  }
  return true;
}

// ---- The ring search ---------------------------------------------------------------------------

bool SY_CAI_TerrainData::GetValidSpawnPositionAt(KC_Vector2f& anOut, int aPathType, int aTeam, int aDeploySlot,
                                                 float anX, float aZ)
{
  return GetValidSpawnPosition(anX, aZ, anOut, aPathType, aTeam, false, aDeploySlot);
}

// Collects candidates on growing square rings around the start, sorts them by distance and takes
// the nearest unclaimed one. If the start's region yields none, it repeats the search over all
// regions. False means that anOut merely holds the start point.
bool SY_CAI_TerrainData::GetValidSpawnPosition(float anX, float aZ, KC_Vector2f& anOut, int aPathType, int aTeam,
                                               bool anAnyRegion, int aDeploySlot)
{
  // The list is a member shared with the edge sweep, so its contents hold for one search at a
  // time.
  mySpawnCandidates.RemoveAll();
  if (aPathType < 0 || aPathType >= SY_CAI_NUM_PATH_TYPES || !(WorldX() > 0.0f) || !(WorldZ() > 0.0f))
  {
    KC_ERROR("SY_CAI_TerrainData::GetValidSpawnPosition(): path type %d or no analysis", aPathType);
    anOut = KC_Vector2f(anX, aZ);
    return false;
  }
  SY_CAI_SpawnServices& locServices = Spawn();
  // The value -1 skips the collecting. The repeat over all regions passes it because the first
  // pass has already been here.
  if (aDeploySlot != -1)
    locServices.CollectDeploymentTerrainIds(aDeploySlot);
  // Matches the id IsSpawnCell assumes for the path type without regions, so the comparison there
  // succeeds.
  int locStartId = 1;
  if (aPathType != SY_CAI_PATH_NONE)
  {
    locStartId = GetTerrainId(aPathType, KC_Vector3f(anX, 0.0f, aZ));
    CAI_ASSERT_TEXT(locStartId != -1, "terrainId!=-1");
  }
  const float locColumnF = anX / WorldX() * (float)DEPLOY_SIDE;
  const float locRowF = aZ / WorldZ() * (float)DEPLOY_SIDE;
  // Start points far off the map (or not numbers) search from its corner.
  const int c0 = locColumnF > -1.0e6f && locColumnF < 1.0e6f ? (int)locColumnF : 0;
  const int r0 = locRowF > -1.0e6f && locRowF < 1.0e6f ? (int)locRowF : 0;
  const uint8_t* locZones = locServices.GetTeamZoneMap(aTeam);
  const uint8_t locEmpty = locServices.GetEmptyZoneValue();
  int locBounds[4];
  GetPlayAreaCells(locBounds);

  if (locZones)
  {
    // Rings start at distance 1, so the start cell itself is not a candidate.
    for (int k = 1; k <= DEPLOY_SIDE && mySpawnCandidates.Count() < MAX_CANDIDATES; ++k)
    {
      bool locFull = false;
      // Rows above and below, then the columns left and right between them.
      for (int locSide = 0; locSide < 2 && !locFull; ++locSide)
      {
        const int r = locSide == 0 ? r0 - k : r0 + k;
        if (r < 1 || r > DEPLOY_SIDE - 1)
          continue;
        int locLast = -1;
        for (int c = c0 - k; c <= c0 + k; ++c)
        {
          // After a hit at column 10 the next possible one is 15. As locLast begins at -1, the
          // first column considered is 4.
          if (c < 0 || c > DEPLOY_SIDE - 1 || c < locLast + SPACING)
            continue;
          // Cells outside the zone (most of a ring) are refused here already,
          // as IsSpawnCell's first test would.
          if (locZones[r * DEPLOY_SIDE + c] == locEmpty)
            continue;
          if (!IsSpawnCell(locZones, locEmpty, c, r, aPathType, locStartId, anAnyRegion, locBounds, aTeam, false))
            continue;
          // The distance is counted in steps along both axes: a hit 2 columns aside on ring 3 gets
          // 5. A ring's corner can thus rank behind the middle of the next ring, which is why the
          // list is sorted afterwards.
          SY_CAI_SpawnCandidate s = {c, r, (c > c0 ? c - c0 : c0 - c) + k};
          mySpawnCandidates.Add(s);
          locLast = c;
          if (mySpawnCandidates.Count() >= MAX_CANDIDATES)
          {
            locFull = true;
            break;
          }
        }
      }
      for (int locSide = 0; locSide < 2 && !locFull; ++locSide)
      {
        const int c = locSide == 0 ? c0 - k : c0 + k;
        if (c < 1 || c > DEPLOY_SIDE - 1)
          continue;
        int locLast = -1;
        // Runs one cell short at both ends because the corners belong to the rows above, and would
        // otherwise be added twice.
        for (int r = r0 - k + 1; r <= r0 + k - 1; ++r)
        {
          if (r < 0 || r > DEPLOY_SIDE - 1 || r < locLast + SPACING)
            continue;
          if (locZones[r * DEPLOY_SIDE + c] == locEmpty)
            continue;
          if (!IsSpawnCell(locZones, locEmpty, c, r, aPathType, locStartId, anAnyRegion, locBounds, aTeam, false))
            continue;
          SY_CAI_SpawnCandidate s = {c, r, (r > r0 ? r - r0 : r0 - r) + k};
          mySpawnCandidates.Add(s);
          locLast = r;
          if (mySpawnCandidates.Count() >= MAX_CANDIDATES)
          {
            locFull = true;
            break;
          }
        }
      }
    }
  }

  const int n = mySpawnCandidates.Count();
  if (n == 0)
  {
    // Runs at most once, since the inner call has anAnyRegion set and goes on to the error
    // instead.
    if (!anAnyRegion)
      return GetValidSpawnPosition(anX, aZ, anOut, aPathType, aTeam, true, -1);
    KC_ERROR("REZUVID: (SINGLEPLAYER TEAM) You need to define valid spawnareas");
    // The callers expect a position: they get the start point and false.
    anOut = KC_Vector2f(anX, aZ);
    return false;
  }
  // Equal distances keep the order in which the walk took them.
  std::stable_sort(mySpawnCandidates.begin(), mySpawnCandidates.end(), CompareSpawnCandidates);
  // The list is sorted by now, so the first unclaimed point is also the nearest.
  for (int i = 0; i < n; ++i)
  {
    const KC_Vector2f p = CandidatePoint(mySpawnCandidates[i]);
    if (!IsSpawnOccupied(p, aTeam))
    {
      anOut = p;
      CheckSpawnPoint(anOut, aTeam);
      return true;
    }
  }
  // With each candidate claimed, a random one is used anyway and the result is still true. For n =
  // 10 a random value of 0.37 picks index 3.
  int i = (int)(locServices.GetRandom() * (float)n);
  CAI_ASSERT_TEXT(i < n, "randomValue<noOfAddedTiles");
  // A random value of exactly 1 would give n, one past the end.
  i = std::min(std::max(i, 0), n - 1);
  anOut = CandidatePoint(mySpawnCandidates[i]);
  CheckSpawnPoint(anOut, aTeam);
  return true;
}

// ---- The edge sweep ----------------------------------------------------------------------------

bool SY_CAI_TerrainData::GetValidSpawnPositionDirectional(KC_Vector2f& anOut, int aPathType, int aTeam,
                                                          int aDirection, int aDeploySlot)
{
  mySpawnCandidates.RemoveAll();
  SY_CAI_SpawnServices& locServices = Spawn();
  locServices.CollectDeploymentTerrainIds(aDeploySlot);
  // The first line and the step of the sweep; lines are rows for 0 and 2.
  int locFirst = 0;
  int locStep = 0;
  bool locRowsFlag = false;
  // Directions 0 and 2 sweep the same rows from opposite edges, and 1 and 3 do so with the
  // columns. GetSearchDirection relies on this when it adds 2 for the other team.
  switch (aDirection)
  {
    case 0: locFirst = 1, locStep = 1, locRowsFlag = true; break;
    case 1: locFirst = 1, locStep = 1, locRowsFlag = false; break;
    case 2: locFirst = DEPLOY_SIDE - 1, locStep = -1, locRowsFlag = true; break;
    case 3: locFirst = DEPLOY_SIDE - 1, locStep = -1, locRowsFlag = false; break;
    default:
      // Directions come from scripts: an unknown one is reported, not trusted.
      KC_ERROR("SY_CAI_TerrainData::GetValidSpawnPositionDirectional(): direction %d", aDirection);
      // anOut is left untouched here, unlike in the ring search.
      return false;
  }
  if (aPathType < 0 || aPathType >= SY_CAI_NUM_PATH_TYPES || !(WorldX() > 0.0f) || !(WorldZ() > 0.0f))
  {
    KC_ERROR("SY_CAI_TerrainData::GetValidSpawnPositionDirectional(): path type %d or no analysis", aPathType);
    return false;
  }
  const uint8_t* locZones = locServices.GetTeamZoneMap(aTeam);
  const uint8_t locEmpty = locServices.GetEmptyZoneValue();
  int locBounds[4];
  GetPlayAreaCells(locBounds);
  if (locZones)
  {
    int locLine = locFirst;
    for (int l = 0; l < DEPLOY_SIDE && mySpawnCandidates.Count() < MAX_CANDIDATES; ++l, locLine += locStep)
    {
      if (locLine < 0 || locLine > DEPLOY_SIDE - 1)
        continue;
      // Chosen so that cell 0 of a line can be taken. The spacing applies within a line, so hits
      // on neighbouring lines may touch.
      int locLast = -SPACING;
      for (int p = 0; p < DEPLOY_SIDE; ++p)
      {
        if (p < locLast + SPACING)
          continue;
        const int c = locRowsFlag ? p : locLine;
        const int r = locRowsFlag ? locLine : p;
        // The start id and the any-region flag have no effect here, because the sweep flag selects
        // the positive-id rule.
        if (!IsSpawnCell(locZones, locEmpty, c, r, aPathType, 0, true, locBounds, aTeam, true))
          continue;
        SY_CAI_SpawnCandidate s = {c, r, 0};
        mySpawnCandidates.Add(s);
        locLast = p;
        if (mySpawnCandidates.Count() >= MAX_CANDIDATES)
          break;
      }
    }
  }
  const int n = mySpawnCandidates.Count();
  // An empty sweep falls back to the ring search around a fixed point, which clears and refills
  // the candidate list.
  if (n == 0)
    return GetValidSpawnPositionAt(anOut, aPathType, aTeam, 1, 750.0f, 750.0f);
  auto locPick = [&]() {
    int i = (int)(locServices.GetRandom() * (float)n);
    CAI_ASSERT_TEXT(i < n, "randomValue<noOfAddedTiles");
    return std::min(std::max(i, 0), n - 1);
  };
  // The draws are random and may repeat: with 3 candidates there are 3 draws, and a free one can
  // be missed.
  const int locTries = std::min(n, (int)DIRECTIONAL_TRIES);
  for (int t = 0; t < locTries; ++t)
  {
    const KC_Vector2f p = CandidatePoint(mySpawnCandidates[locPick()]);
    if (!IsSpawnOccupied(p, aTeam))
    {
      anOut = p;
      CheckSpawnPoint(anOut, aTeam);
      return true;
    }
  }
  // The final draw is accepted without asking whether the point is claimed, so a non-empty sweep
  // does yield a position.
  anOut = CandidatePoint(mySpawnCandidates[locPick()]);
  CheckSpawnPoint(anOut, aTeam);
  return true;
}
