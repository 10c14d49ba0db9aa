/*
 * Finds positions for units on the fine terrain grid: rings around a target, filled circles,
 * strips, buildings in range and a point to move to. A target search gathers candidates from the
 * preset list or from a ring, then drops those inside zones, behind blocked areas or with the
 * wrong line of sight; GetAttackPositions runs it over buildings, forest and open land in turn.
 * The window, circle restriction, presets, zones and blocked areas are shared state that must be
 * set before a search, because the searches read them directly. Two-dimensional points hold world
 * x and z, with z stored in y. The main queries can be logged with part of that state and replayed
 * later.
 */
#include "sy_cai_attackpositiondb.h"

#include "kc_debug.h"
#include "syco_igame.h"
#include "syco_map.h"
#include "syco_random.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_terraindata.h"
#include "sy_cai_type.h"
#include "zavo_navmeshmanager.h"

#include <algorithm>
#include <cmath>

namespace
{
  // Counts the nesting of the database's own queries while one runs.
  struct locDepthGuard
  {
    // The queries log themselves at depth 0, so a search made inside another one leaves no record
    // of its own. The guard's destructor lowers the count again on every way out, early returns
    // included.
    int& myDepth;
    explicit locDepthGuard(int& aDepth) : myDepth(aDepth) { ++myDepth; }
    ~locDepthGuard() { --myDepth; }
    locDepthGuard(const locDepthGuard&) = delete;
    locDepthGuard& operator=(const locDepthGuard&) = delete;
  };
  constexpr int locCells = SY_CAI_FineGridView::CELLS;
  constexpr int locNumCells = locCells * locCells;
  // Quadrant lists are preallocated for a typical ring.
  constexpr int locQuadrantCapacity = 350;
  constexpr int locQuadrantGrowth = 150;

  float locDefaultRandom(void*)
  {
    return SYCO_Random::GetFloat();
  }

  float locLength(float anX, float aZ)
  {
    return std::sqrt(anX * anX + aZ * aZ);
  }
}

// The view refers to the grids of the terrain and the map, so both have to stay alive as long as a
// database uses it. The forest grid is not filled here; while it is null, IsForestCell asks the
// navigation meshes instead.
SY_CAI_FineGridView SY_CAI_FineGridView::FromTerrain(const SY_CAI_TerrainData& aTerrain, const SYCO_Map& aMap)
{
  SY_CAI_FineGridView v;
  for (int t = 0; t < NUM_PATH_TYPES; ++t)
  {
    v.myPassability[t] = aTerrain.GetFineGrid(t);
    v.myTerrainIds[t] = aTerrain.GetTerrainIds(t);
  }
  v.myBuildingMap = aTerrain.GetBuildingMap();
  v.myHeights = aMap.GetCollisionHeightMap();
  v.myWorldX = aMap.GetWorldSize().x;
  v.myWorldZ = aMap.GetWorldSize().z;
  // The playfield is stored in the map's own units, not in world units; FindValidPositionNear
  // multiplies these four numbers by 3 before it compares positions with them.
  const SYCO_Map::Rect& locPlayArea = aMap.GetPlayfield();
  v.myPlayArea[0] = locPlayArea.x0;
  v.myPlayArea[1] = locPlayArea.z0;
  v.myPlayArea[2] = locPlayArea.x1;
  v.myPlayArea[3] = locPlayArea.z1;
  return v;
}

SY_CAI_AttackPositionRelationDBInterface::SY_CAI_AttackPositionRelationDBInterface(const SY_CAI_FineGridView& someGrids,
                                                                                   SY_CAI_TerrainData* aTerrain,
                                                                                   SYCO_IGame* aGame)
  : myPresetPositions(nullptr),
    myRestrictionCentre(-1, -1),
    myRestrictionRadius(0),
    myRestrictionOnFlag(false),
    myGrids(someGrids),
    myTerrain(aTerrain),
    myCellX(someGrids.myWorldX / (float)locCells),
    myCellZ(someGrids.myWorldZ / (float)locCells),
    myBlockedAreas(0, 8),
    myGame(aGame),
    myOrigin(0, 0, 0),
    myHasOriginFlag(false),
    myRandom(&locDefaultRandom),
    myRandomContext(nullptr)
{
  // The window is in cell indices and starts as the whole grid. In the ring search a row on the
  // window's edge is accepted while a column on the edge is not; the strip search leaves out both.
  myWindow[0] = 0;
  myWindow[1] = 0;
  myWindow[2] = locCells - 1;
  myWindow[3] = locCells - 1;
  for (int s = 0; s < NUM_SIDES; ++s)
  {
    myFirstKindCentres[s].Init(0, 8);
    mySecondKindCentres[s].Init(0, 8);
    myFirstKindRadii[s].Init(0, 8);
    mySecondKindRadii[s].Init(0, 8);
    mySecondKindExtras[s].Init(0, 8);
  }
}

void SY_CAI_AttackPositionRelationDBInterface::SetWindow(int aMinX, int aMinZ, int aMaxX, int aMaxZ)
{
  myWindow[0] = aMinX;
  myWindow[1] = aMinZ;
  myWindow[2] = aMaxX;
  myWindow[3] = aMaxZ;
}

// The circle limits ring cells, preset positions and the buildings of GetAttackPositions. Strips
// and FindValidPositionNear do not look at it. It stays in force until the next call, so a caller
// that wants it for one search has to switch it off again.
void SY_CAI_AttackPositionRelationDBInterface::SetCircleRestriction(const KC_Vector2f& aCentre, float aRadius,
                                                                    bool anOnFlag)
{
  myRestrictionCentre = aCentre;
  myRestrictionRadius = aRadius;
  myRestrictionOnFlag = anOnFlag;
}

bool SY_CAI_AttackPositionRelationDBInterface::IsInsideRestriction(const KC_Vector2f& aPoint) const
{
  if (!myRestrictionOnFlag)
    return true;
  return locLength(aPoint.x - myRestrictionCentre.x, aPoint.y - myRestrictionCentre.y) <= myRestrictionRadius;
}

// A null function brings back the default generator. The context is handed to the function
// unchanged on each draw. The index calculations expect values from 0 to 1; they clamp the upper
// end, so exactly 1 is allowed.
void SY_CAI_AttackPositionRelationDBInterface::SetRandom(float (*aRandom)(void*), void* aContext)
{
  myRandom = aRandom ? aRandom : &locDefaultRandom;
  myRandomContext = aContext;
}

float SY_CAI_AttackPositionRelationDBInterface::NextRandom()
{
  return myRandom(myRandomContext);
}

// ---- Cells --------------------------------------------------------------------------------

int SY_CAI_AttackPositionRelationDBInterface::GetCell(const KC_Vector2f& aPoint) const
{
  // The casts cut toward zero, so x = -0.5 would land in column 0; this is why the sign of the
  // point is tested too. With cells of 3 units, the point (7, 4) gives column 2 and row 1, thus
  // cell 1 * locCells + 2. Outside points give -1.
  const int c = (int)(aPoint.x / myCellX);
  const int r = (int)(aPoint.y / myCellZ);
  if (aPoint.x < 0 || aPoint.y < 0 || c >= locCells || r >= locCells)
    return -1;
  return r * locCells + c;
}

KC_Vector2f SY_CAI_AttackPositionRelationDBInterface::GetCellCentre(int aCell) const
{
  // The inverse of GetCell up to the cell's size: half a cell is added so that the point lies in
  // the middle, and passing it back to GetCell does not depend on rounding at an edge. The cell
  // must be a valid index.
  return KC_Vector2f(((float)(aCell % locCells) + 0.5f) * myCellX, ((float)(aCell / locCells) + 0.5f) * myCellZ);
}

// An outside point, an unknown path type and a missing grid all give 0, the same as impassable
// ground. Callers compare with 1 and so need no separate check for these cases.
int SY_CAI_AttackPositionRelationDBInterface::GetPassability(const KC_Vector2f& aPoint, int aPathType) const
{
  const int c = GetCell(aPoint);
  if (c < 0 || aPathType < 0 || aPathType >= SY_CAI_FineGridView::NUM_PATH_TYPES || !myGrids.myPassability[aPathType])
    return 0;
  return myGrids.myPassability[aPathType][c];
}

int SY_CAI_AttackPositionRelationDBInterface::TerrainIdOf(int aCell, int aPathType) const
{
  // Path type 3 has the single id 1 everywhere and does not use an id grid. The answer is 1 even
  // for cell -1, so IsValidPosition relies on the passability test to refuse an outside point of
  // this type.
  if (aPathType == 3)
    return 1;
  if (aCell < 0 || aPathType < 0 || aPathType >= SY_CAI_FineGridView::NUM_PATH_TYPES || !myGrids.myTerrainIds[aPathType])
    return 0;
  return myGrids.myTerrainIds[aPathType][aCell];
}

bool SY_CAI_AttackPositionRelationDBInterface::IsValidPosition(int aPathType, const KC_Vector2f& aPoint,
                                                               int aTerrainId) const
{
  // The id has to match exactly. The value -1, which stands for any id in a ring query, has no
  // such meaning here, so a caller must pass the real terrain id.
  return GetPassability(aPoint, aPathType) == 1 && TerrainIdOf(GetCell(aPoint), aPathType) == aTerrainId;
}

bool SY_CAI_AttackPositionRelationDBInterface::IsForestCell(int aCell) const
{
  if (aCell < 0 || aCell >= locNumCells)
    return false;
  // A forest grid in the view takes precedence over the navigation meshes. With neither present no
  // cell counts as forest, and a forest ring search then finds nothing.
  if (myGrids.myForest)
    return myGrids.myForest[aCell] != 0;
  const ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  return locMeshes && locMeshes->IsSampleInForest(aCell);
}

// ---- Line of sight ------------------------------------------------------------------------

bool SY_CAI_AttackPositionRelationDBInterface::HasLineOfSight(int aCellA, int aCellB, int aKindA, int aKindB) const
{
  // Logged ahead of the checks below, so a query with a bad cell or without a game is recorded as
  // well. Sight tests made by the guarded searches run at a greater depth and are left out.
  if (myQueryLog && myQueryDepth == 0)
  {
    QueryRecord r;
    r.myKind = QueryRecord::LINE_OF_SIGHT;
    r.myCellA = aCellA;
    r.myCellB = aCellB;
    r.myKindA = aKindA;
    r.myKindB = aKindB;
    LogQuery(r);
  }
  if (!myGame || aCellA < 0 || aCellB < 0 || aCellA >= locNumCells || aCellB >= locNumCells)
    return false;
  auto locEye = [](int aKind) { return aKind == 1 ? 0.5f : (aKind == 3 ? 18.0f : 0.0f); };
  auto locBuilding = [this](int aCell) { return myGrids.myBuildingMap ? myGrids.myBuildingMap[aCell] : -1; };
  auto locPoint = [&](int aCell, int aKind) {
    const KC_Vector2f c = GetCellCentre(aCell);
    // The map's invisible ground when a map is loaded, else the grid's sample.
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    const float locGround = locMap ? locMap->GetInvisibleY(c.x, c.y)
                                   : (myGrids.myHeights ? (float)myGrids.myHeights[aCell] / 512.0f : 0.0f);
    // Eye height over the ground is 1.5 plus the kind's extra, and 1 more in a building's cell.
    // For ground at 10, kind 1 gives 12, or 13 in a building, kind 3 gives 29.5 and the remaining
    // kinds 11.5. In the grid fallback 512 height steps make one unit.
    float y = locGround + locEye(aKind) + 1.5f;
    if (locBuilding(aCell) != -1)
      y += 1.0f;
    return KC_Vector3f(c.x, y, c.y);
  };
  return myGame->HasLineOfSight(locPoint(aCellA, aKindA), locPoint(aCellB, aKindB), locBuilding(aCellA),
                                locBuilding(aCellB));
}

bool SY_CAI_AttackPositionRelationDBInterface::CheckLineOfSightMode(int aCellA, int aCellB, int aKindA, int aMode) const
{
  // Mode 2 accepts the pair without asking the game, mode 0 wants a clear line and the other modes
  // want a blocked one. Since a cell of -1 counts as no sight, it fails mode 0 but passes mode 1.
  // The far end is tested with kind 0.
  if (aMode == 2)
    return true;
  const bool locClear = HasLineOfSight(aCellA, aCellB, aKindA, 0);
  return aMode == 0 ? locClear : !locClear;
}

// ---- Small operations ---------------------------------------------------------------------

KC_Vector2f SY_CAI_AttackPositionRelationDBInterface::FindValidPositionNear(const KC_Vector2f& aPoint, int aTerrainId,
                                                                            int aPathType) const
{
  // The starting point is returned unchanged when it is valid, without a look at the playfield.
  // The playfield limits apply to the shifted candidates further down.
  if (IsValidPosition(aPathType, aPoint, aTerrainId))
    return aPoint;
  const float locMinX = (float)myGrids.myPlayArea[0] * 3.0f;
  const float locMinZ = (float)myGrids.myPlayArea[1] * 3.0f;
  const float locMaxX = (float)myGrids.myPlayArea[2] * 3.0f;
  const float locMaxZ = (float)myGrids.myPlayArea[3] * 3.0f;
  KC_Vector2f locCandidate = aPoint;
  int n = 0;
  // Five steps make one round. The first step widens the distance and tests the previous candidate
  // again; the other four try the diagonal corners. With cells of 3 units the corners lie 6 units
  // away in x and z in the first round, 12 in the second and 18 in the third, so nearer points
  // win.
  for (int k = 0; k < FIND_STEPS; ++k)
  {
    const int locPhase = k % 5;
    if (locPhase == 0)
      ++n;
    else
    {
      const float d = 2.0f * (float)n * myCellX;
      static const float locSigns[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
      locCandidate = KC_Vector2f(aPoint.x + locSigns[locPhase - 1][0] * d, aPoint.y + locSigns[locPhase - 1][1] * d);
    }
    if (locCandidate.x < locMinX || locCandidate.x > locMaxX || locCandidate.y < locMinZ || locCandidate.y > locMaxZ)
      continue;
    if (IsValidPosition(aPathType, locCandidate, aTerrainId))
      return locCandidate;
  }
  // The point (-1, -1) means that nothing was found. Callers have to test for it before they use
  // the result as a position.
  return KC_Vector2f(-1, -1);
}

// The given areas are appended to those already held, so repeated calls add up. Their key is the
// side they count for, which FilterCandidates compares with its own side.
void SY_CAI_AttackPositionRelationDBInterface::SetBlockedAreas(const CAI_GrowingArray<SY_CAI_BlockedArea>& someAreas)
{
  for (const SY_CAI_BlockedArea& a : someAreas)
    myBlockedAreas.Add(a);
}

void SY_CAI_AttackPositionRelationDBInterface::SetOrigin(float anX, float aY, float aZ)
{
  myOrigin = KC_Vector3f(anX, aY, aZ);
  myHasOriginFlag = true;
}

void SY_CAI_AttackPositionRelationDBInterface::ShuffleInts(CAI_GrowingArray<int>& aList)
{
  const int n = aList.Count();
  for (int i = 0; i < n; ++i)
  {
    // The clamp covers a generator that returns exactly 1: with 4 entries the product is 4, one
    // past the end, and becomes 3. An empty list does not reach this line.
    const int j = std::min((int)(NextRandom() * (float)n), n - 1);
    std::swap(aList[i], aList[j]);
  }
}

void SY_CAI_AttackPositionRelationDBInterface::ShufflePoints(CAI_GrowingArray<KC_Vector2f>& aList)
{
  const int n = aList.Count();
  for (int i = 0; i < n; ++i)
  {
    const int j = std::min((int)(NextRandom() * (float)n), n - 1);
    std::swap(aList[i], aList[j]);
  }
}

void SY_CAI_AttackPositionRelationDBInterface::SortEntries(CAI_GrowingArray<SY_CAI_AttackPositionEntry>& aList)
{
  // Highest score first. The stable sort keeps entries of equal score in the order they were
  // generated, so the same grids and query give the same list, and a ring's forest cells, which
  // share one score, stay in scan order.
  std::stable_sort(aList.begin(), aList.end(), [](const SY_CAI_AttackPositionEntry& a,
                                                  const SY_CAI_AttackPositionEntry& b) { return a.myScore > b.myScore; });
}

// ---- Ring generator -----------------------------------------------------------------------

void SY_CAI_AttackPositionRelationDBInterface::GenerateRingPositions(const RingQuery& q) const
{
  // The side of the square that fits inside the inner circle, in cells, used to skip cells that
  // are surely too near. For a minimum of 60 and cells of 3 units, 0.707 * 60 is cut to 42, which
  // makes 14 cells; a maximum of 90 makes 30. The exact distance test below settles the cells in
  // between.
  const int locInner = (int)((float)(int)(std::sin(3.14159265f / 4.0f) * q.myMinRange) / myCellX);
  const int locOuter = (int)((float)(int)q.myMaxRange / myCellX);
  const int c0 = (int)(q.myX / myCellX);
  const int r0 = (int)(q.myZ / myCellZ);
  const int locCentreCell = r0 * locCells + c0;
  const int locTargetBuilding = (myGrids.myBuildingMap && c0 >= 0 && r0 >= 0 && c0 < locCells && r0 < locCells)
                                  ? myGrids.myBuildingMap[locCentreCell]
                                  : -1;
  const int locStep = std::max(q.myStep, 1);
  CAI_GrowingArray<SY_CAI_AttackPositionEntry> locQuadrants[4];
  for (auto& l : locQuadrants)
    l.Init(locQuadrantCapacity, locQuadrantGrowth);

  const uint8_t* locPass = q.myPathType >= 0 && q.myPathType < SY_CAI_FineGridView::NUM_PATH_TYPES
                             ? myGrids.myPassability[q.myPathType]
                             : nullptr;
  auto locTest = [&](int aColumn, int aRow, int aQuadrant) {
    // Tests one cell and files it under its quadrant. The window is set by callers and not clamped
    // to the grid, so the grid bounds are checked as well before the cell number indexes an array.
    if (aRow < myWindow[1] || aRow > myWindow[3] || aColumn <= myWindow[0] || aColumn >= myWindow[2])
      return;
    if (aRow < 0 || aColumn < 0 || aRow >= locCells || aColumn >= locCells)
      return;
    const int locCell = aRow * locCells + aColumn;
    int locScore;
    // Forest cells skip the tests for passability, terrain id and buildings, and share the score
    // 1, so height plays no part in their order. Other cells score by their ground height.
    if (q.myForestFlag)
    {
      if (!IsForestCell(locCell))
        return;
      locScore = 1;
    }
    else
    {
      if (!locPass || locPass[locCell] != 1)
        return;
      if (q.myTerrainId != -1 && TerrainIdOf(locCell, q.myPathType) != q.myTerrainId)
        return;
      if (myGrids.myBuildingMap && myGrids.myBuildingMap[locCell] != -1)
        return;
      // Height in whole units, as the division drops the fraction: samples of 5200 and 5600 both
      // score 10. Small bumps therefore do not change the order of neighbouring cells.
      locScore = myGrids.myHeights ? (int)(myGrids.myHeights[locCell] / 512) : 0;
    }
    const KC_Vector2f c = GetCellCentre(locCell);
    if (!IsInsideRestriction(c))
      return;
    locQuadrants[aQuadrant].Add(SY_CAI_AttackPositionEntry{locScore, locCell, c.x, 0.0f, c.y});
  };

  // Walks one quarter of the ring and mirrors each hit into the other three. A step above 1 thins
  // the grid: with step 2 the offsets are 0, 2, 4 and so on from the centre cell.
  for (int i = 0; i < locOuter; i += locStep)
  {
    for (int j = 0; j < locOuter; j += locStep)
    {
      if (i < locInner && j < locInner)
        continue;
      const float cx = ((float)(c0 + j) + 0.5f) * myCellX;
      const float cz = ((float)(r0 + i) + 0.5f) * myCellX;
      const float d = locLength(cx - q.myX, cz - q.myZ);
      // Both ends of the range are excluded. The distance is measured for the first quarter's cell
      // and reused for its mirrors, whose own distance can differ slightly because the centre need
      // not lie in the middle of its cell.
      if (!(q.myMinRange < d && d < q.myMaxRange))
        continue;
      // The mirror cells of a cell on an axis are the cell itself: each
      // cell is tested once, in the first quadrant that reaches it.
      locTest(c0 + j, r0 + i, 0);
      if (j != 0)
        locTest(c0 - j, r0 + i, 1);
      if (i != 0)
        locTest(c0 - j, r0 - i, 2);
      if (i != 0 && j != 0)
        locTest(c0 + j, r0 - i, 3);
    }
  }
  // Sorting by quadrant instead of over the whole ring keeps high ground on one side from taking
  // up the entire result, so that positions spread around the centre.
  for (auto& l : locQuadrants)
    SortEntries(l);

  if (q.myOutCells)
  {
    // Each quadrant may give a quarter of the maximum. A quota that one quadrant cannot fill is
    // not passed on to the others, so the result can be smaller than the number of usable cells.
    // Refused cells do not count toward the quota; the next lower one is tried instead.
    const int locPerQuadrant = q.myMaxCount / 4;
    const KC_Vector3f locTarget(q.myX, 0.0f, q.myZ);
    for (auto& l : locQuadrants)
    {
      const int locFirstTaken = q.myOutCells->Count();
      int locTaken = 0;
      for (int e = 0; e < l.Count() && locTaken < locPerQuadrant; ++e)
      {
        const int locCell = l[e].myCell;
        // Needed for forest queries, whose cells were collected without a building test. For other
        // queries this repeats a test that has already passed.
        if (myGrids.myBuildingMap && myGrids.myBuildingMap[locCell] != -1)
          continue;
        bool locNear = false;
        // Spacing is checked against the cells taken from the same quadrant, starting at
        // locFirstTaken. Cells from other quadrants and entries the caller already had in the list
        // do not count.
        for (int k = locFirstTaken; k < q.myOutCells->Count() && !locNear; ++k)
          locNear = SY_CAI_TerrainData::AreCellsNear(locCell, (*q.myOutCells)[k]);
        if (locNear)
          continue;
        // This line test comes last, after the cheaper lookups. Path type 3 is exempt from it, and
        // without terrain data it is left out.
        if (q.myPathType != 3 && myTerrain &&
            myTerrain->IsLineBlockedByBuilding(myGrids.myBuildingMap, locTargetBuilding, -1,
                                               KC_Vector3f(l[e].myX, 0.0f, l[e].myZ), locTarget))
          continue;
        q.myOutCells->Add(locCell);
        ++locTaken;
      }
    }
    return;
  }
  if (!q.myOutPoints)
    return;
  int locTotal = 0;
  for (const auto& l : locQuadrants)
    locTotal += l.Count();
  // Takes the best of each quadrant in turn, then the second best, and so on. With quadrants of 3,
  // 1, 0 and 2 entries and a maximum of 5, the first round gives 3 points and the second gives 2.
  // Spacing and blocked lines are not tested for this output.
  const int locWanted = std::min(q.myMaxCount, locTotal);
  int locOut = 0;
  for (int r = 0; locOut < locWanted; ++r)
  {
    int locAdded = 0;
    for (int k = 0; k < 4 && locOut < locWanted; ++k)
    {
      if (r < locQuadrants[k].Count())
      {
        q.myOutPoints->Add(KC_Vector2f(locQuadrants[k][r].myX, locQuadrants[k][r].myZ));
        ++locOut;
        ++locAdded;
      }
    }
    // As locWanted does not exceed the number of entries, a round adds at least one point. The
    // break keeps the loop from running forever if that rule is ever broken.
    if (locAdded == 0)
    {
      CAI_ASSERT(0);
      break;
    }
  }
}

void SY_CAI_AttackPositionRelationDBInterface::GetRingCells(CAI_GrowingArray<int>& anOut, float anX, float aZ,
                                                            float aMin, float aMax, int aPathType, int aTerrainId,
                                                            bool aForestFlag) const
{
  RingQuery q;
  q.myOutCells = &anOut;
  q.myX = anX;
  q.myZ = aZ;
  q.myMinRange = aMin;
  q.myMaxRange = aMax;
  q.myPathType = aPathType;
  q.myTerrainId = aTerrainId;
  // Forest is sampled at every fourth cell and other ground at every second. Together with
  // RING_MAX, which is shared out by quadrant, this bounds the work of the filter that follows.
  q.myStep = aForestFlag ? 4 : 2;
  q.myMaxCount = RING_MAX;
  q.myForestFlag = aForestFlag;
  GenerateRingPositions(q);
}

void SY_CAI_AttackPositionRelationDBInterface::GetPositionsInCircle(const KC_Vector2f& aCentre, float aRadius,
                                                                    CAI_GrowingArray<KC_Vector2f>& anOut) const
{
  if (!(aRadius > 0.0f))
    return;
  // A circle with a radius of 5.64 cells covers 100 cells, so the step grows with the radius to
  // keep the sample below roughly that number. For radius 60 and cells of 3 units, g is 5.64 / 20
  // = 0.28 and the step is 3 + 1 = 4, which leaves about 79 samples. Circles up to 5.64 cells use
  // step 2.
  const float g = std::sqrt(100.0f / 3.14159265f) / (aRadius / myCellX);
  const int increment = g >= 1.0f ? 2 : (int)(1.0f / g) + 1;
  CAI_ASSERT(increment >= 2);
  RingQuery q;
  q.myOutPoints = &anOut;
  q.myX = aCentre.x;
  q.myZ = aCentre.y;
  // With a minimum of 0 no inner square is skipped, but the range test is strict, so a cell whose
  // middle is exactly the centre point is left out.
  q.myMinRange = 0;
  q.myMaxRange = aRadius;
  q.myPathType = 0;
  q.myTerrainId = -1;
  q.myStep = increment;
  q.myMaxCount = CIRCLE_MAX;
  GenerateRingPositions(q);
}

void SY_CAI_AttackPositionRelationDBInterface::SelectPositions(CAI_GrowingArray<KC_Vector2f>& anOut, bool aRandomFlag,
                                                               bool anOrderedFlag,
                                                               const CAI_GrowingArray<KC_Vector2f>& someList)
{
  // The list is cut before it is shuffled: the random order mixes the first MAX_SELECTED entries
  // and does not bring in later ones. The ordered flag wins over the random flag.
  const int n = std::min(someList.Count(), (int)MAX_SELECTED);
  if (!anOrderedFlag && aRandomFlag)
  {
    CAI_GrowingArray<int> locIndices(n > 0 ? n : 1, 8);
    for (int i = 0; i < n; ++i)
      locIndices.Add(i);
    ShuffleInts(locIndices);
    for (int i : locIndices)
      anOut.Add(someList[i]);
    return;
  }
  for (int i = 0; i < n; ++i)
    anOut.Add(someList[i]);
}

// ---- Zones --------------------------------------------------------------------------------

bool SY_CAI_AttackPositionRelationDBInterface::IsSide(int aSide, const char* anOperation) const
{
  // Guards the arrays that are indexed by side. A bad side is logged with the name of the calling
  // operation, and the caller then returns its neutral result, false or 0, without touching an
  // array.
  if (aSide >= 0 && aSide < NUM_SIDES)
    return true;
  KC_ERROR("SY_CAI_AttackPositionRelationDBInterface::%s(): no side %d", anOperation, aSide);
  return false;
}

bool SY_CAI_AttackPositionRelationDBInterface::AddFirstKindZone(float aRadius, const KC_Vector2f& aCentre, int aSide)
{
  if (!IsSide(aSide, "AddFirstKindZone"))
    return false;
  myFirstKindCentres[aSide].Add(aCentre);
  myFirstKindRadii[aSide].Add(aRadius);
  return true;
}

// The three arrays of a side run in parallel: index i means the same zone in each. Whatever adds
// or removes a zone has to change all three together, as ClearSecondKindZones does.
bool SY_CAI_AttackPositionRelationDBInterface::AddSecondKindZone(float aRadius, float anExtra,
                                                                 const KC_Vector2f& aCentre, int aSide)
{
  if (!IsSide(aSide, "AddSecondKindZone"))
    return false;
  mySecondKindCentres[aSide].Add(aCentre);
  mySecondKindRadii[aSide].Add(aRadius);
  mySecondKindExtras[aSide].Add(anExtra);
  return true;
}

void SY_CAI_AttackPositionRelationDBInterface::ClearFirstKindZones()
{
  for (int s = 0; s < NUM_SIDES; ++s)
  {
    myFirstKindCentres[s].RemoveAll();
    myFirstKindRadii[s].RemoveAll();
  }
}

void SY_CAI_AttackPositionRelationDBInterface::ClearSecondKindZones()
{
  for (int s = 0; s < NUM_SIDES; ++s)
  {
    mySecondKindCentres[s].RemoveAll();
    mySecondKindRadii[s].RemoveAll();
    mySecondKindExtras[s].RemoveAll();
  }
}

int SY_CAI_AttackPositionRelationDBInterface::GetSecondKindZoneCount(int aSide) const
{
  return IsSide(aSide, "GetSecondKindZoneCount") ? mySecondKindCentres[aSide].Count() : 0;
}

float SY_CAI_AttackPositionRelationDBInterface::GetSecondKindExtra(int aSide, int anIndex) const
{
  if (!IsSide(aSide, "GetSecondKindExtra") || anIndex < 0 || anIndex >= mySecondKindExtras[aSide].Count())
    return 0.0f;
  return mySecondKindExtras[aSide][anIndex];
}

namespace
{
  bool locInZone(const KC_Vector2f& aCentre, float aRadius, const KC_Vector2f& aPoint)
  {
    // A point exactly on the edge counts as inside, which agrees with FindBestZone, where a margin
    // of 0 is enough.
    return locLength(aPoint.x - aCentre.x, aPoint.y - aCentre.y) <= aRadius;
  }
}

bool SY_CAI_AttackPositionRelationDBInterface::IsInFirstKindZone(int aSide, const KC_Vector2f& aPoint) const
{
  if (!IsSide(aSide, "IsInFirstKindZone"))
    return false;
  for (int i = 0; i < myFirstKindCentres[aSide].Count(); ++i)
    if (locInZone(myFirstKindCentres[aSide][i], myFirstKindRadii[aSide][i], aPoint))
      return true;
  return false;
}

bool SY_CAI_AttackPositionRelationDBInterface::IsInAnyZone(const KC_Vector2f& aPoint, int aSide) const
{
  if (!IsSide(aSide, "IsInAnyZone"))
    return false;
  if (IsInFirstKindZone(aSide, aPoint))
    return true;
  for (int i = 0; i < mySecondKindCentres[aSide].Count(); ++i)
    if (locInZone(mySecondKindCentres[aSide][i], mySecondKindRadii[aSide][i], aPoint))
      return true;
  return false;
}

bool SY_CAI_AttackPositionRelationDBInterface::IsInSecondKindZoneOfSide1(const KC_Vector2f& aPoint) const
{
  for (int i = 0; i < mySecondKindCentres[1].Count(); ++i)
    if (locInZone(mySecondKindCentres[1][i], mySecondKindRadii[1][i], aPoint))
      return true;
  return false;
}

// Picks the zone in which the point lies deepest, not the one with the nearest centre. At 45 from
// the centre of a zone of radius 50 the margin is 5; at 8 from the centre of one of radius 20 it
// is 12, so the smaller zone wins. On equal margins the earlier zone stays, first kind before
// second. Without a match the two outputs keep their values.
bool SY_CAI_AttackPositionRelationDBInterface::FindBestZone(const KC_Vector2f& aPoint, int aSide, KC_Vector2f& aCentre,
                                                            float& aRadius) const
{
  if (!IsSide(aSide, "FindBestZone"))
    return false;
  bool locFound = false;
  float locBest = 0;
  auto locConsider = [&](const CAI_GrowingArray<KC_Vector2f>& someCentres, const CAI_GrowingArray<float>& someRadii) {
    for (int i = 0; i < someCentres.Count(); ++i)
    {
      const float locMargin = someRadii[i] - locLength(aPoint.x - someCentres[i].x, aPoint.y - someCentres[i].y);
      if (locMargin >= 0.0f && (!locFound || locMargin > locBest))
      {
        locFound = true;
        locBest = locMargin;
        aCentre = someCentres[i];
        aRadius = someRadii[i];
      }
    }
  };
  locConsider(myFirstKindCentres[aSide], myFirstKindRadii[aSide]);
  locConsider(mySecondKindCentres[aSide], mySecondKindRadii[aSide]);
  return locFound;
}

bool SY_CAI_AttackPositionRelationDBInterface::IsFreePosition(const KC_Vector2f& aPoint, int aPathType, int aSide) const
{
  // A bad side counts as having no zones, with an error logged, so passability alone decides then.
  return GetPassability(aPoint, aPathType) == 1 && !IsInAnyZone(aPoint, aSide);
}

// ---- Candidates ---------------------------------------------------------------------------

int SY_CAI_AttackPositionRelationDBInterface::FilterCandidates(const KC_Vector2f& aReference,
                                                               const CAI_GrowingArray<KC_Vector2f>& someCandidates,
                                                               float aTargetX, float aTargetZ, int aSide, int aLosType,
                                                               const KC_Vector2f& anAttacker, int aNearAreaMode,
                                                               int aLosMode, CAI_GrowingArray<int>& anOutIndices) const
{
  CAI_ASSERT_TEXT(someCandidates.Count() > 0, "someCandidatePositions.Count()>0");
  // A negative x in the reference means that none was given, and sight is then tested against the
  // target itself.
  const int locReferenceCell = GetCell(aReference.x >= 0 ? aReference : KC_Vector2f(aTargetX, aTargetZ));
  // The caller's list may already hold indices. They are left alone, and the result code is based
  // on the entries added from here on.
  const int locFirst = anOutIndices.Count();
  for (int i = 0; i < someCandidates.Count(); ++i)
  {
    const KC_Vector2f& p = someCandidates[i];
    if (IsInAnyZone(p, aSide))
      continue;
    const float dx = p.x - anAttacker.x;
    const float dz = p.y - anAttacker.y;
    const float d = locLength(dx, dz);
    const float ux = d > 0 ? dx / d : 0.0f;
    const float uz = d > 0 ? dz / d : 0.0f;
    bool locBlocked = false;
    for (const SY_CAI_BlockedArea& a : myBlockedAreas)
    {
      if (a.myKey != aSide)
        continue;
      const float vx = a.myX - anAttacker.x;
      const float vz = a.myZ - anAttacker.y;
      const float e = locLength(vx, vz);
      // An area centred exactly on the attacker has no direction to compare with, so it is passed
      // over.
      if (!(e > 0.0f))
        continue;
      const float vnx = vx / e;
      const float vnz = vz / e;
      // Moves from the area's centre sideways to the line of attack by its radius, which gives a
      // point on the area's rim. The angle between centre and rim, seen from the attacker, is the
      // half width of the shadow the area casts.
      const float sx = vx + a.myRadius * uz;
      const float sz = vz - a.myRadius * ux;
      const float sl = locLength(sx, sz);
      const float snx = sl > 0 ? sx / sl : 0.0f;
      const float snz = sl > 0 ? sz / sl : 0.0f;
      const float vu = vnx * ux + vnz * uz;
      const float sv = snx * vnx + snz * vnz;
      // The cosines compare angles: a candidate is shadowed when it is no further off the centre's
      // direction than the rim, and beyond the centre. With the attacker at (0, 0) and radius 20
      // at (100, 0), the point (200, 0) has 1 against 0.98 and is blocked; (200, 60) has 0.96
      // against 0.98 and passes. Near mode 1 also blocks the whole half plane toward an area whose
      // centre is within its radius plus 20.
      if ((vu >= 0.0f && vu >= sv && e < d) || (aNearAreaMode == 1 && vu >= 0.0f && e <= a.myRadius + 20.0f))
      {
        locBlocked = true;
        break;
      }
    }
    if (!locBlocked)
      anOutIndices.Add(i);
  }
  // Told apart from the result after the sight tests, so a caller can see whether zones and
  // blocked areas or the line of sight removed the last candidate.
  if (anOutIndices.Count() == locFirst)
    return FILTER_ALL_BLOCKED;
  // Runs backwards so that a removal does not move entries that are still to be visited. The sight
  // test comes after the geometric ones because it can cost a game query for each candidate. The
  // aLosType argument sets the eye height at the candidate's end.
  for (int k = anOutIndices.Count() - 1; k >= locFirst; --k)
  {
    if (!CheckLineOfSightMode(GetCell(someCandidates[anOutIndices[k]]), locReferenceCell, aLosType, aLosMode))
      anOutIndices.RemoveAtIndex(k);
  }
  return anOutIndices.Count() > locFirst ? FILTER_SOME_LEFT : FILTER_NONE_IN_SIGHT;
}

bool SY_CAI_AttackPositionRelationDBInterface::CollectCandidates(CAI_GrowingArray<KC_Vector2f>& anOut, float anX,
                                                                 float aZ, float aMin, float aMax, int aPathType,
                                                                 int aTerrainId, bool aForestFlag) const
{
  // A preset list replaces the ring altogether: its points are checked against the circle
  // restriction, but not against range, path type or terrain id. The return value tells the caller
  // whether the points came from a ring, even an empty one.
  if (myPresetPositions)
  {
    for (const KC_Vector2f& p : *myPresetPositions)
      if (IsInsideRestriction(p))
        anOut.Add(p);
    return false;
  }
  CAI_GrowingArray<int> locCells(RING_MAX, 16);
  GetRingCells(locCells, anX, aZ, aMin, aMax, aPathType, aTerrainId, aForestFlag);
  for (int c : locCells)
    anOut.Add(GetCellCentre(c));
  return true;
}

void SY_CAI_AttackPositionRelationDBInterface::LogQuery(QueryRecord& aRecord) const
{
  // Completes the record with the presets and the restriction in force. The presets are copied
  // because the database holds just a pointer to the caller's list. The log pointer must be set,
  // which the callers check.
  aRecord.myHasPresetsFlag = myPresetPositions != nullptr;
  if (myPresetPositions)
    for (const KC_Vector2f& p : *myPresetPositions)
      aRecord.myPresets.push_back(p);
  aRecord.myRestrictedFlag = myRestrictionOnFlag;
  aRecord.myRestrictionCentre = myRestrictionCentre;
  aRecord.myRestrictionRadius = myRestrictionRadius;
  myQueryLog->push_back(aRecord);
}

// Runs a recorded query again and returns the number of its results, or 1 or 0 for a yes-or-no
// query. Zones, blocked areas and the window are taken as they are now, since the record does not
// hold them. The record keeps a pointer to its unit, so that unit must still exist.
int SY_CAI_AttackPositionRelationDBInterface::Replay(const QueryRecord& r)
{
  CAI_GrowingArray<KC_Vector2f> locPresets((int)r.myPresets.size() + 1, 16);
  for (const KC_Vector2f& p : r.myPresets)
    locPresets.Add(p);
  const CAI_GrowingArray<KC_Vector2f>* locOldPresets = myPresetPositions;
  const bool locOldOn = myRestrictionOnFlag;
  const KC_Vector2f locOldCentre = myRestrictionCentre;
  const float locOldRadius = myRestrictionRadius;
  myPresetPositions = r.myHasPresetsFlag ? &locPresets : nullptr;
  SetCircleRestriction(r.myRestrictionCentre, r.myRestrictionRadius, r.myRestrictedFlag);
  CAI_GrowingArray<KC_Vector2f> locPoints(RING_MAX, 16);
  int locCount = 0;
  if (r.myKind == QueryRecord::LINE_OF_SIGHT)
    locCount = HasLineOfSight(r.myCellA, r.myCellB, r.myKindA, r.myKindB) ? 1 : 0;
  else if (r.myKind == QueryRecord::MOVE_POSITION && r.myUnit)
  {
    KC_Vector2f locAt;
    locCount = FindMovePosition(*r.myUnit, r.myTarget.x, r.myTarget.z, r.myMax, r.myAwayFlag, locAt) ? 1 : 0;
  }
  else if (r.myKind == QueryRecord::ATTACK_POSITIONS && r.myUnit)
  {
    CAI_GrowingArray<SY_CAI_BuildingPosition> locBuildings(8, 8);
    GetAttackPositions(locBuildings, locPoints, r.myTarget, r.myMin, r.myMax, r.mySide, r.myPathType, r.myAttacker,
                       r.myUnitCount, *r.myUnit, r.myNearAreaMode, r.myLosMode, r.myReference);
    locCount = locBuildings.Count() + locPoints.Count();
  }
  else
  {
    GetPositionsForTarget(locPoints, KC_Vector2f(r.myTarget.x, r.myTarget.z), r.myMin, r.myMax, r.mySide,
                          r.myPathType, r.myTerrainId, KC_Vector2f(r.myAttacker.x, r.myAttacker.z), r.myNearAreaMode,
                          r.myLosMode, r.myReference, r.myForestFlag);
    locCount = locPoints.Count();
  }
  // Has to happen before the return: the presets used for the replay are a local list, and the
  // pointer to it would outlive it.
  myPresetPositions = locOldPresets;
  SetCircleRestriction(locOldCentre, locOldRadius, locOldOn);
  return locCount;
}

int SY_CAI_AttackPositionRelationDBInterface::GetPositionsForTarget(
  CAI_GrowingArray<KC_Vector2f>& anOut, const KC_Vector2f& aTarget, float aMin, float aMax, int aSide, int aPathType,
  int aTerrainId, const KC_Vector2f& anAttacker, int aNearAreaMode, int aLosMode, const KC_Vector2f& aReference,
  bool aForestFlag)
{
  if (myQueryLog && myQueryDepth == 0)
  {
    QueryRecord r;
    r.myTarget = KC_Vector3f(aTarget.x, 0.0f, aTarget.y);
    r.myMin = aMin;
    r.myMax = aMax;
    r.mySide = aSide;
    r.myPathType = aPathType;
    r.myTerrainId = aTerrainId;
    r.myAttacker = KC_Vector3f(anAttacker.x, 0.0f, anAttacker.y);
    r.myNearAreaMode = aNearAreaMode;
    r.myLosMode = aLosMode;
    r.myReference = aReference;
    r.myForestFlag = aForestFlag;
    LogQuery(r);
  }
  const locDepthGuard locGuard(myQueryDepth);
  CAI_GrowingArray<KC_Vector2f> locCandidates(RING_MAX, 16);
  // CollectCandidates has to stand first in the condition, as it fills the list. Ring results with
  // a maximum range up to 30 are shuffled unless the game is single player; presets and longer
  // ranges keep their order. A forest search samples with path type 1, whatever type was passed
  // in.
  if (CollectCandidates(locCandidates, aTarget.x, aTarget.y, aMin, aMax, aForestFlag ? 1 : aPathType, aTerrainId,
                        aForestFlag) &&
      aMax <= 30.0f && !(myGame && myGame->IsSinglePlayer()))
    ShufflePoints(locCandidates);
  // Returns ahead of the filter, which asserts that it has at least one candidate.
  if (locCandidates.Count() == 0)
    return FILTER_NO_RING;
  CAI_GrowingArray<int> locKept(locCandidates.Count(), 16);
  const int locCode = FilterCandidates(aReference, locCandidates, aTarget.x, aTarget.y, aSide, aPathType, anAttacker,
                                       aNearAreaMode, aLosMode, locKept);
  // The output list grows just in this case, so after another code it holds what the caller put
  // there.
  if (locCode == FILTER_SOME_LEFT)
  {
    for (int i : locKept)
      anOut.Add(locCandidates[i]);
  }
  return locCode;
}

float SY_CAI_AttackPositionRelationDBInterface::MoveSearchRadius(float aWantedRange, float aDistance)
{
  // The gap between wanted and present distance plus 10, held within 50 and 150. Wanting 200 at a
  // distance of 120 gives 90; wanting 100 at 95 gives 15, raised to 50; wanting 300 at 50 gives
  // 260, cut to 150.
  return std::clamp(std::fabs(aWantedRange - aDistance) + 10.0f, 50.0f, 150.0f);
}

bool SY_CAI_AttackPositionRelationDBInterface::FindMovePosition(const SY_CAI_GameUnit& aUnit, float aTargetX,
                                                                float aTargetZ, float aWantedRange,
                                                                bool anAwayFromTargetFlag, KC_Vector2f& anOut) const
{
  if (myQueryLog && myQueryDepth == 0)
  {
    QueryRecord r;
    r.myKind = QueryRecord::MOVE_POSITION;
    r.myUnit = &aUnit;
    r.myTarget = KC_Vector3f(aTargetX, 0.0f, aTargetZ);
    r.myMax = aWantedRange;
    r.myAwayFlag = anAwayFromTargetFlag;
    LogQuery(r);
  }
  const locDepthGuard locGuard(myQueryDepth);
  const KC_Vector3f& u = aUnit.GetPosition();
  const float e = locLength(u.x - aTargetX, u.z - aTargetZ);
  const float r = MoveSearchRadius(aWantedRange, e);
  CAI_GrowingArray<KC_Vector2f> locAll(RING_MAX, 16);
  const int locTerrain = aUnit.GetLastValidTerrainId() > 0 ? aUnit.GetLastValidTerrainId() : -1;
  // The ring lies around the unit, not the target, and is 30 wide. A terrain id above 0 keeps the
  // search on the unit's own terrain; otherwise any id will do.
  CollectCandidates(locAll, u.x, u.z, r, r + 30.0f, aUnit.GetPathType(), locTerrain, false);
  CAI_GrowingArray<KC_Vector2f> locCandidates(locAll.Count() > 0 ? locAll.Count() : 1, 16);
  for (const KC_Vector2f& p : locAll)
  {
    const float locToTarget = locLength(p.x - aTargetX, p.y - aTargetZ);
    // Keeps points that change the distance in the wanted direction, measured against where the
    // unit stands now. A point at the same distance is dropped in both cases.
    if (anAwayFromTargetFlag ? locToTarget > e : locToTarget < e)
      locCandidates.Add(p);
  }
  if (locCandidates.Count() == 0)
    return false;
  float locBest = 100000.0f;
  int locChoice = -1;
  for (int i = 0; i < locCandidates.Count(); ++i)
  {
    const KC_Vector2f& p = locCandidates[i];
    const float locToTarget = locLength(p.x - aTargetX, p.y - aTargetZ);
    if (!(locToTarget > r))
      continue;
    // Adds the distance to the target beyond r to the way from the unit. With r = 90, a point 190
    // from the target and 95 from the unit costs 195, one at 205 and 91 costs 206, so the first is
    // chosen.
    const float locCost = locToTarget - r + locLength(p.x - u.x, p.y - u.z);
    if (locCost < locBest)
    {
      locBest = locCost;
      locChoice = i;
    }
  }
  // When no candidate lies farther than r from the target, the first one is used, so a non-empty
  // candidate list still yields a position.
  anOut = locCandidates[locChoice >= 0 ? locChoice : 0];
  return true;
}

// ---- Strips, buildings, stripes and attack positions -------------------------------------

int SY_CAI_AttackPositionRelationDBInterface::GenerateStripPositions(
  const KC_Vector2f& aFrom, const KC_Vector2f& aTo, float aWidth, int aMaxCount,
  CAI_GrowingArray<SY_CAI_AttackPositionEntry>* anOutEntries, CAI_GrowingArray<KC_Vector2f>* anOutPoints) const
{
  const float dxw = aFrom.x - aTo.x;
  const float dzw = aFrom.y - aTo.y;
  const float locLengthWorld = locLength(dxw, dzw);
  const float L = locLengthWorld / myCellX;
  const float W = aWidth / myCellX;
  // A strip of no length or width has no rectangle to sample.
  if (!(L > 0.0f) || !(W > 0.0f) || aMaxCount <= 0)
  {
    KC_ERROR("SY_CAI_AttackPositionRelationDBInterface::GenerateStripPositions(): no strip of length %f, width %f "
             "and %d positions",
             L, W, aMaxCount);
    return 0;
  }
  // Solves for two counts whose product is aMaxCount and whose ratio is that of the sides. A strip
  // of 40 by 10 cells with 100 positions gives 5 across and 20 along. Both loops include their
  // end, so 6 * 21 = 126 samples are taken and the list is cut after sorting.
  const float widthNoofIncrementsF = std::sqrt((float)aMaxCount / (L / W));
  const float lengthNoofIncrementsF = (L / W) * widthNoofIncrementsF;
  CAI_ASSERT_TEXT(widthNoofIncrementsF * lengthNoofIncrementsF < (float)(aMaxCount)*1.05f &&
                    widthNoofIncrementsF * lengthNoofIncrementsF > (float)(aMaxCount)*0.95f,
                  "widthNoofIncrementsF*lengthNoofIncrementsF<(float)(aMaxNumberOfReturnPos)*1.05 && "
                  "widthNoofIncrementsF*lengthNoofIncrementsF>(float)(aMaxNumberOfReturnPos)*0.95");
  const int w = (int)widthNoofIncrementsF;
  const int n = (int)lengthNoofIncrementsF;
  const float ux = dxw / locLengthWorld;
  const float uz = dzw / locLengthWorld;
  // The start is aTo moved half the width sideways. For a strip running along +x and 10 cells wide
  // it lies 5 rows above aTo's row number; i then walks the rows down across the width, while j
  // walks the columns toward aFrom.
  const int locStartColumn = (int)(aTo.x / myCellX) + (int)(-0.5f * W * uz);
  const int locStartRow = (int)(aTo.y / myCellX) + (int)(0.5f * W * ux);
  // A very narrow strip can give a count of 0 after the cast; taking at least 1 avoids a division
  // by zero.
  const float locWidthStep = W / (float)std::max(w, 1);
  const float locLengthStep = L / (float)std::max(n, 1);
  CAI_GrowingArray<SY_CAI_AttackPositionEntry> locEntries((w + 1) * (n + 1), 64);
  for (int i = 0; i <= w; ++i)
  {
    for (int j = 0; j <= n; ++j)
    {
      const int c = locStartColumn + (int)((float)i * locWidthStep * uz) + (int)((float)j * locLengthStep * ux);
      const int r = locStartRow + (int)(-(float)i * locWidthStep * ux) + (int)((float)j * locLengthStep * uz);
      if (!(c > myWindow[0] && c < myWindow[2] && r > myWindow[1] && r < myWindow[3]))
        continue;
      if (c < 0 || r < 0 || c >= locCells || r >= locCells)
        continue;
      const int locCell = r * locCells + c;
      if (!myGrids.myPassability[0] || myGrids.myPassability[0][locCell] != 1)
        continue;
      if (myGrids.myBuildingMap && myGrids.myBuildingMap[locCell] != -1)
        continue;
      const int locScore = myGrids.myHeights ? (int)(myGrids.myHeights[locCell] / 512) : 0;
      const KC_Vector2f p = GetCellCentre(locCell);
      locEntries.Add(SY_CAI_AttackPositionEntry{locScore, locCell, p.x, 0.0f, p.y});
    }
  }
  if (locEntries.Count() == 0)
    return 0;
  // Sorted before the cut, so when there are more samples than allowed, the lowest ground is given
  // up first.
  SortEntries(locEntries);
  const int locOut = std::min(locEntries.Count(), aMaxCount);
  for (int k = 0; k < locOut; ++k)
  {
    if (anOutEntries)
      anOutEntries->Add(locEntries[k]);
    if (anOutPoints)
      anOutPoints->Add(KC_Vector2f(locEntries[k].myX, locEntries[k].myZ));
  }
  return locOut;
}

bool SY_CAI_AttackPositionRelationDBInterface::GetBuildingsInRange(CAI_GrowingArray<SY_CAI_BuildingPosition>& anOut,
                                                                   const KC_Vector2f& aTarget, float aMinDistance,
                                                                   float aMaxDistance) const
{
  if (!myTerrain)
    return false;
  const int32_t locTargetBuilding = myTerrain->GetBuildingIdAt(aTarget.x, aTarget.y);
  const KC_Vector3f locTarget(aTarget.x, 0.0f, aTarget.y);
  bool locAdded = false;
  for (const SY_CAI_BuildingPosition& b : myTerrain->GetBuildings())
  {
    // Both ends of the range are included here, unlike in the ring search. The circle restriction
    // is not applied; GetAttackPositions does that on the list it gets back.
    const float d = locLength(b.myPosition.x - aTarget.x, b.myPosition.z - aTarget.y);
    if (d < aMinDistance || d > aMaxDistance)
      continue;
    if (myTerrain->IsLineBlockedByBuilding(nullptr, b.myBuildingId, locTargetBuilding, b.myPosition, locTarget))
      continue;
    anOut.Add(b);
    locAdded = true;
  }
  return locAdded;
}

void SY_CAI_AttackPositionRelationDBInterface::SelectPositionsFromStripes(
  CAI_GrowingArray<KC_Vector2f>& anOut, bool aUseStripesFlag, bool anOrderedFlag,
  const CAI_GrowingArray<KC_Vector2f>& someAllPositions, const CAI_GrowingArray<const SY_CAI_Stripe*>& someStripes)
{
  const int aNumberOfPositionsToReturn = MAX_SELECTED;
  if (!aUseStripesFlag)
  {
    const int n = std::min(someAllPositions.Count(), aNumberOfPositionsToReturn);
    if (anOrderedFlag)
    {
      for (int i = 0; i < n; ++i)
        anOut.Add(someAllPositions[i]);
      return;
    }
    CAI_GrowingArray<int> rndIndices(someAllPositions.Count() > 0 ? someAllPositions.Count() : 1, 16);
    for (int i = 0; i < someAllPositions.Count(); ++i)
      rndIndices.Add(i);
    // The whole list is shuffled before the first n are taken, so any stored position can be
    // chosen, not just the leading ones.
    ShuffleInts(rndIndices);
    int noofAdded = 0;
    for (; noofAdded < n; ++noofAdded)
      anOut.Add(someAllPositions[rndIndices[noofAdded]]);
    CAI_ASSERT_TEXT(noofAdded <= someAllPositions.Count() && noofAdded <= rndIndices.Count(),
                    "noofAdded<=someStoredPositionsStripesTotalList.Count() && noofAdded<=rndIndices.Count()");
    CAI_ASSERT_TEXT(noofAdded <= aNumberOfPositionsToReturn, "noofAdded<=aNumberOfPositionsToReturn");
    return;
  }
  // Also keeps the division by the number of stripes below from dividing by zero.
  if (someStripes.Count() == 0)
    return;
  // More stripes than positions to give: one from each of the first ones.
  int noofPositionsPerStripe = aNumberOfPositionsToReturn / someStripes.Count();
  // The quota is rounded down and the rest is not handed out: a limit of 20 over 3 stripes, say,
  // gives 6 from each and 18 in total. More stripes than the limit would give 0, hence the step up
  // to 1.
  if (noofPositionsPerStripe <= 0)
  {
    KC_ERROR("SY_CAI_AttackPositionRelationDBInterface: %d stripes for %d positions; one from each of the first",
             someStripes.Count(), aNumberOfPositionsToReturn);
    noofPositionsPerStripe = 1;
  }
  CAI_GrowingArray<KC_Vector2f> tempPositions(aNumberOfPositionsToReturn, 16);
  for (const SY_CAI_Stripe* locStripe : someStripes)
  {
    if (!locStripe)
      continue;
    const int n = std::min(locStripe->myPositions.Count(), noofPositionsPerStripe);
    // The second condition matters when the quota was raised to 1: it stops at the limit, and the
    // stripes after that contribute nothing.
    for (int i = 0; i < n && tempPositions.Count() < aNumberOfPositionsToReturn; ++i)
      tempPositions.Add(locStripe->myPositions[i]);
  }
  if (anOrderedFlag)
  {
    for (const KC_Vector2f& p : tempPositions)
      anOut.Add(p);
    return;
  }
  while (tempPositions.Count() > 0)
  {
    // Draws without putting back, so each stored entry comes out once in random order, and the
    // loop ends because every pass removes one.
    const int randomValue = std::min((int)(NextRandom() * (float)tempPositions.Count()), tempPositions.Count() - 1);
    CAI_ASSERT(randomValue < tempPositions.Count());
    anOut.Add(tempPositions[randomValue]);
    tempPositions.RemoveAtIndex(randomValue);
  }
}

void SY_CAI_AttackPositionRelationDBInterface::FillUp(CAI_GrowingArray<KC_Vector2f>& somePoints, int aBuildingCount,
                                                      int aUnitCount)
{
  CAI_ASSERT_TEXT(somePoints.Count() > 0, "someReturnPositions.Count()>0");
  if (somePoints.Count() == 0)
    return;
  // Copied before the loop, since adding to the list can move its storage. For 5 units with 1
  // building and 2 points, two copies of the first point are added, so that buildings and points
  // together cover the units.
  const KC_Vector2f locFirst = somePoints[0];
  while (somePoints.Count() + aBuildingCount < aUnitCount)
    somePoints.Add(locFirst);
}

// Land-and-water units get a single ring search. The others try buildings first, then forest, then
// open land, and stop once there are enough places for aUnitCount units. Both output lists are
// appended to, and points are padded by repeating the first one.
int SY_CAI_AttackPositionRelationDBInterface::GetAttackPositions(
  CAI_GrowingArray<SY_CAI_BuildingPosition>& anOutBuildings, CAI_GrowingArray<KC_Vector2f>& anOutPoints,
  const KC_Vector3f& aTarget, float aMin, float aMax, int aSide, int aPathType, const KC_Vector3f& anAttacker,
  int aUnitCount, const SY_CAI_GameUnit& anAttackingUnit, int aNearAreaMode, int aLosMode,
  const KC_Vector2f& aReference)
{
  if (myQueryLog && myQueryDepth == 0)
  {
    QueryRecord r;
    r.myKind = QueryRecord::ATTACK_POSITIONS;
    r.myTarget = aTarget;
    r.myMin = aMin;
    r.myMax = aMax;
    r.mySide = aSide;
    r.myPathType = aPathType;
    r.myAttacker = anAttacker;
    r.myUnitCount = aUnitCount;
    r.myUnit = &anAttackingUnit;
    r.myNearAreaMode = aNearAreaMode;
    r.myLosMode = aLosMode;
    r.myReference = aReference;
    LogQuery(r);
  }
  // The searches it makes are its own.
  const locDepthGuard locGuard(myQueryDepth);
  const KC_Vector2f locTarget(aTarget.x, aTarget.z);
  const KC_Vector2f locAttacker(anAttacker.x, anAttacker.z);
  const int locUnitTerrain = anAttackingUnit.GetLastValidTerrainId();
  const int locTerrain = locUnitTerrain > 0 ? locUnitTerrain : -1;
  if (aPathType == SY_CAI_Type::SY_CAI_PATH_LAND_AND_WATER)
  {
    CAI_ASSERT_TEXT(anAttackingUnit.GetPathType() == SY_CAI_Type::SY_CAI_PATH_LAND_AND_WATER,
                    "aAttackingUnit->GetPathType()==SY_CAI_Type::SY_CAI_PathType::SY_CAI_PATH_LAND_AND_WATER");
    const int locCode = GetPositionsForTarget(anOutPoints, locTarget, aMin, aMax, aSide, anAttackingUnit.GetPathType(),
                                              locTerrain, locAttacker, aNearAreaMode, aLosMode, aReference, false);
    // A failed search is accepted when the caller's list already held points. Otherwise it returns
    // here, so FillUp does not meet an empty list.
    if (locCode != FILTER_SOME_LEFT && anOutPoints.Count() == 0)
      return FILTER_NO_RING;
    FillUp(anOutPoints, anOutBuildings.Count(), aUnitCount);
    return FILTER_SOME_LEFT;
  }
  CAI_ASSERT_TEXT(anAttackingUnit.GetPathType() == SY_CAI_Type::SY_CAI_PATH_LAND_AND_WOODS,
                  "aAttackingUnit->GetPathType()==SY_CAI_Type::SY_CAI_PathType::SY_CAI_PATH_LAND_AND_WOODS");
  CAI_GrowingArray<SY_CAI_BuildingPosition> buildincandidates(8, 8);
  // Buildings may lie up to 30 nearer than the minimum range, but not below 0: a minimum of 50
  // becomes 20, and one of 20 becomes 0.
  if (GetBuildingsInRange(buildincandidates, locTarget, std::max(aMin - 30.0f, 0.0f), aMax))
  {
    for (int i = buildincandidates.Count() - 1; i >= 0; --i)
    {
      const KC_Vector3f& b = buildincandidates[i].myPosition;
      if (!IsInsideRestriction(KC_Vector2f(b.x, b.z)))
        buildincandidates.RemoveAtIndex(i);
    }
  }
  if (buildincandidates.Count() > 0)
  {
    CAI_ASSERT(buildincandidates.Count() > 0);
    CAI_GrowingArray<KC_Vector2f> locPoints(buildincandidates.Count(), 8);
    for (const SY_CAI_BuildingPosition& b : buildincandidates)
      locPoints.Add(KC_Vector2f(b.myPosition.x, b.myPosition.z));
    CAI_GrowingArray<int> locKept(locPoints.Count(), 8);
    // The points were built in the order of the buildings, so a kept index is valid for both
    // lists. Removing entries from one of them in between would break that.
    if (FilterCandidates(aReference, locPoints, aTarget.x, aTarget.z, aSide, aPathType, locAttacker, aNearAreaMode,
                         aLosMode, locKept) == FILTER_SOME_LEFT)
    {
      for (int i : locKept)
        anOutBuildings.Add(buildincandidates[i]);
    }
    if (anOutBuildings.Count() >= aUnitCount)
      return FILTER_SOME_LEFT;
  }
  CAI_ASSERT_TEXT(anOutPoints.Count() < aUnitCount, "someReturnPositions.Count()<aNumberOfUnits");
  // Forest positions are appended as they are, whatever the filter found.
  GetPositionsForTarget(anOutPoints, locTarget, aMin, aMax, aSide, SY_CAI_Type::SY_CAI_PATH_LAND_AND_WOODS, locTerrain,
                        locAttacker, aNearAreaMode, aLosMode, aReference, true);
  // Open land is the last resort. With 6 units, 2 buildings and 3 forest points there are 5
  // places, so this search runs; with 4 forest points it would not.
  if (anOutPoints.Count() + anOutBuildings.Count() < aUnitCount)
  {
    CAI_ASSERT_TEXT(anOutPoints.Count() < aUnitCount, "someReturnPositions.Count()<aNumberOfUnits");
    const int locCode = GetPositionsForTarget(anOutPoints, locTarget, aMin, aMax, aSide, SY_CAI_Type::SY_CAI_PATH_LAND,
                                              locTerrain, locAttacker, aNearAreaMode, aLosMode, aReference, false);
    // Failure is reported when there is no point at all. Buildings found earlier stay in their
    // list even then.
    if (locCode != FILTER_SOME_LEFT && anOutPoints.Count() == 0)
      return FILTER_NO_RING;
    FillUp(anOutPoints, anOutBuildings.Count(), aUnitCount);
  }
  return FILTER_SOME_LEFT;
}
