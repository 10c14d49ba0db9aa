/*
 * Sorts the map's cover positions into square cells, so a search around a point visits few of
 * them, and keeps a second grid of expiry times for combat and air defence. Load fills the first
 * grid; AssignCoverPositions then gives units pointers into its cells and keeps myTaken in step
 * with them. The second grid accepts no marks and answers false until AllocateCells has succeeded.
 * Marks store the current time plus MARK_TIME and queries compare that with the clock, so nothing
 * has to clear old marks. Update marks and queries in one pass over the units.
 */
#include "zavp_covergrid.h"

#include "kc_debug.h"
#include "kf_file.h"
#include "ki_time.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syp_multipleshooter.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitservices.h"
#include "zavp_unitfeedbackmanager.h"

#include <cmath>

namespace
{
  // The cell of a coordinate (the integer part rounds towards zero); -1
  // for what lies outside the grid or is no number.
  int locCellOf(float aValue)
  {
    // Tested first because a NaN would fail both range comparisons below and reach the cast to
    // int.
    if (!std::isfinite(aValue))
      return -1;
    const float locCell = aValue / ZAVP_CoverPositionGrid::CELL_SIZE;
    // Accepts coordinates above -24 and below 1536 (64 * 24): 100 gives 4.17 and cell 4, -10 gives
    // -0.42 and cell 0, 1536 gives 64 and is refused.
    if (locCell <= -1.0f || locCell >= (float)ZAVP_CoverPositionGrid::NUM_CELLS_PER_SIDE)
      return -1;
    return (int)locCell;
  }

  // A file with three positions needs 4 + 3 * 8 = 28 bytes.
  enum { RECORD_BYTES = 8, COUNT_BYTES = 4 };
}

// ---- Cover positions --------------------------------------------------------------------------

ZAVP_CoverPositionGrid::ZAVP_CoverPositionGrid()
{
  // Cells allocate on their first position; they grow by 100.
  for (KC_GrowingArray<ZAVP_CoverPosition>& locCell : myCells)
    locCell.Init(0, 100, true);
}

ZAVP_CoverPositionGrid::~ZAVP_CoverPositionGrid() {}

// Does not touch the units' own pointers, so no unit may still hold a position when the grid is
// cleared or loaded again.
void ZAVP_CoverPositionGrid::Clear()
{
  for (KC_GrowingArray<ZAVP_CoverPosition>& locCell : myCells)
    locCell.RemoveAll();
}

int ZAVP_CoverPositionGrid::GetNumPositions() const
{
  int locCount = 0;
  for (const KC_GrowingArray<ZAVP_CoverPosition>& locCell : myCells)
    locCount += locCell.Count();
  return locCount;
}

// Empties the grid before anything can fail, so a false result leaves no positions of an earlier
// load. A count of 0 is a success with an empty grid, and bytes after the last counted record are
// ignored.
bool ZAVP_CoverPositionGrid::Load(const char* aFileName, bool aSwapBytesFlag)
{
  Clear();
  KF_File locFile;
  const uint32_t locMode = KF_File::OPEN_READ | (aSwapBytesFlag ? (uint32_t)KF_File::OPEN_SWAP_BYTES : 0u);
  if (!aFileName || !aFileName[0] || !locFile.Open(aFileName, locMode))
    return false;
  uint32_t locCount = 0;
  if (locFile.GetSize() < (uint32_t)COUNT_BYTES || !locFile.Read(locCount))
  {
    KC_ERROR("DESIGNTEAM: cover file %s has no count", aFileName);
    locFile.Close();
    return false;
  }
  // The count comes from the file: it must fit the bytes that follow.
  const uint64_t locNeeded = (uint64_t)COUNT_BYTES + (uint64_t)locCount * RECORD_BYTES;
  // The size is worked out in 64 bits because a count of 536870912 times 8 is 2^32, which would
  // wrap to 0 in 32 bits and pass this test.
  if (locNeeded > (uint64_t)locFile.GetSize())
  {
    KC_ERROR("DESIGNTEAM: cover file %s names %u positions but holds %u bytes; no cover positions loaded", aFileName,
             (unsigned)locCount, (unsigned)locFile.GetSize());
    locFile.Close();
    return false;
  }
  int locOutside = 0;
  for (uint32_t i = 0; i < locCount; ++i)
  {
    ZAVP_CoverPosition locPosition = {0.0f, 0.0f, 0};
    if (!locFile.Read(locPosition.myX) || !locFile.Read(locPosition.myZ))
    {
      KC_ERROR("DESIGNTEAM: cover file %s ends in position %u of %u", aFileName, (unsigned)i, (unsigned)locCount);
      locFile.Close();
      // Drops the records sorted in so far, so a failed load never leaves half a file in the grid.
      Clear();
      return false;
    }
    const int locColumn = locCellOf(locPosition.myX);
    const int locRow = locCellOf(locPosition.myZ);
    if (locColumn < 0 || locRow < 0)
    {
      // Both floats of the record have been read by now, so the next pass starts at the next
      // record.
      ++locOutside;
      continue;
    }
    // The column is the major index: x 100 and z 50 give column 4, row 2 and index 4 * 64 + 2 =
    // 258. The searches below index the same way; the combat grid has the row as its major index.
    myCells[locColumn * NUM_CELLS_PER_SIDE + locRow].Add(locPosition);
  }
  locFile.Close();
  if (locOutside > 0)
    KC_ERROR("DESIGNTEAM: cover file %s has %d positions outside the map; they are skipped", aFileName, locOutside);
  // Comes after the last Add and before any position of this load can be handed out by pointer.
  // Empty cells are passed over.
  for (KC_GrowingArray<ZAVP_CoverPosition>& locCell : myCells)
    if (locCell.Count() > 0)
      locCell.Reinit(locCell.Count(), 100, true);
  return true;
}

// For value 100 and radius 30 the first cell is 70 / 24 = 2 and the last is 130 / 24 + 1 = 6, one
// past the cell that holds 130. The extra cell costs a few distance tests but no wrong results,
// since callers check each distance. A range wholly past the far side ends up with first above
// last, so the callers' loops do not run.
void ZAVP_CoverPositionGrid::CellRange(float aValue, float aRadius, int& aFirstOut, int& aLastOut)
{
  aFirstOut = (int)((aValue - aRadius) / CELL_SIZE);
  aLastOut = (int)((aValue + aRadius) / CELL_SIZE + 1.0f);
  if (aFirstOut < 0)
    aFirstOut = 0;
  if (aLastOut > NUM_CELLS_PER_SIDE - 1)
    aLastOut = NUM_CELLS_PER_SIDE - 1;
}

// The two arrays run in parallel. Order matters: a position that an early unit gives back is open
// to later ones, while one still held by a later unit is not open to earlier ones. An entry whose
// unit held nothing and finds nothing keeps the cover flag the caller gave it.
bool ZAVP_CoverPositionGrid::AssignCoverPositions(SYP_Unit* const* someUnits, TargetEntry* someEntries, int aCount,
                                                  float aRadius)
{
  bool locAnyFlag = false;
  const float locRadius2 = aRadius * aRadius;
  for (int i = 0; i < aCount; ++i)
  {
    SYP_Unit* locUnit = someUnits[i];
    TargetEntry& locEntry = someEntries[i];
    // 1.
    if (locUnit && locUnit->GetCoverPosition())
    {
      locEntry.myCoverFlag = false;
      // Freed before the search, so the unit can get the same position again if it is still the
      // nearest.
      locUnit->GetCoverPosition()->myTaken = 0;
      locUnit->SetCoverPosition(nullptr);
    }
    // 2, 3.
    const float locX = locEntry.myPosition.x;
    const float locZ = locEntry.myPosition.z;
    // Non-finite input would make the cell range meaningless. The old position has already been
    // given back here, and the entry keeps its target.
    if (!std::isfinite(locX) || !std::isfinite(locZ) || !std::isfinite(aRadius))
      continue;
    int locFirstColumn, locLastColumn, locFirstRow, locLastRow;
    CellRange(locX, aRadius, locFirstColumn, locLastColumn);
    CellRange(locZ, aRadius, locFirstRow, locLastRow);
    ZAVP_CoverPosition* locBest = nullptr;
    // Starting from the squared radius lets one comparison serve as both range test and nearest
    // test. A position exactly at the radius is not taken, and of two equally near ones the first
    // found wins.
    float locBest2 = locRadius2;
    for (int a = locFirstColumn; a <= locLastColumn; ++a)
      for (int b = locFirstRow; b <= locLastRow; ++b)
      {
        KC_GrowingArray<ZAVP_CoverPosition>& locCell = myCells[a * NUM_CELLS_PER_SIDE + b];
        for (int k = 0; k < locCell.Count(); ++k)
        {
          ZAVP_CoverPosition& locPosition = locCell[k];
          if (locPosition.myTaken)
            continue;
          const float dx = locPosition.myX - locX;
          const float dz = locPosition.myZ - locZ;
          const float locDistance2 = dx * dx + dz * dz;
          if (locDistance2 < locBest2)
          {
            locBest2 = locDistance2;
            // Points into the cell's own array; it stays good because only Load adds to the cells
            // or resizes them.
            locBest = &locPosition;
          }
        }
      }
    // 4.
    if (locBest)
    {
      locEntry.myPosition = KC_Vector3f(locBest->myX, 0.0f, locBest->myZ);
      if (locUnit)
        locUnit->SetCoverPosition(locBest);
      // Set even for an entry without a unit, so later entries in the same call cannot get the
      // same spot.
      locBest->myTaken = 1;
      locEntry.myCoverFlag = true;
      locAnyFlag = true;
    }
  }
  return locAnyFlag;
}

// Does not look at myTaken, so positions held by units are returned too. The output is emptied
// first and is therefore empty whenever the result is false.
bool ZAVP_CoverPositionGrid::GetPositionsInRadius(float anX, float aZ, float aRadius,
                                                  KC_GrowingArray<KC_Vector2f>& someOutPositions) const
{
  someOutPositions.RemoveAll();
  if (!std::isfinite(anX) || !std::isfinite(aZ) || !std::isfinite(aRadius))
    return false;
  int locFirstColumn, locLastColumn, locFirstRow, locLastRow;
  CellRange(anX, aRadius, locFirstColumn, locLastColumn);
  CellRange(aZ, aRadius, locFirstRow, locLastRow);
  const float locRadius2 = aRadius * aRadius;
  for (int a = locFirstColumn; a <= locLastColumn; ++a)
    for (int b = locFirstRow; b <= locLastRow; ++b)
    {
      const KC_GrowingArray<ZAVP_CoverPosition>& locCell = myCells[a * NUM_CELLS_PER_SIDE + b];
      for (int k = 0; k < locCell.Count(); ++k)
      {
        const float dx = locCell[k].myX - anX;
        const float dz = locCell[k].myZ - aZ;
        if (dx * dx + dz * dz < locRadius2)
          someOutPositions.Add(KC_Vector2f(locCell[k].myX, locCell[k].myZ));
      }
    }
  return someOutPositions.Count() > 0;
}

// ---- The combat grid --------------------------------------------------------------------------

ZAVP_CombatGrid::ZAVP_CombatGrid(const KC_Vector2f& aNearCorner, const KC_Vector2f& aFarCorner, int aNumCellsPerSide)
  : myCells(nullptr)
  , myNearCorner(aNearCorner)
  , myFarCorner(aFarCorner)
  , myCellWidth(aNumCellsPerSide > 0 ? (aFarCorner.x - aNearCorner.x) / (float)aNumCellsPerSide : 0.0f)
  , myCellDepth(aNumCellsPerSide > 0 ? (aFarCorner.y - aNearCorner.y) / (float)aNumCellsPerSide : 0.0f)
  , myNumCells(aNumCellsPerSide > 0 ? aNumCellsPerSide : 0)
  , myReserved0(0.0f)
  , myReserved1(0.0f)
{
}

ZAVP_CombatGrid::~ZAVP_CombatGrid()
{
  delete[] myCells;
}

// May be called again, which discards all marks. The negated comparisons also refuse a NaN cell
// size, and corners in the wrong order give a negative one and fail here.
bool ZAVP_CombatGrid::AllocateCells()
{
  delete[] myCells;
  myCells = nullptr;
  if (myNumCells <= 0 || !(myCellWidth > 0.0f) || !(myCellDepth > 0.0f))
    return false;
  myCells = new Cell[(size_t)myNumCells * (size_t)myNumCells];
  for (int i = 0; i < myNumCells * myNumCells; ++i)
    myCells[i] = Cell{0.0f, 0.0f};
  return true;
}

ZAVP_CombatGrid::Cell* ZAVP_CombatGrid::GetCell(int anIndex)
{
  return myCells && anIndex >= 0 && anIndex < myNumCells * myNumCells ? &myCells[anIndex] : nullptr;
}

ZAVP_CombatGrid::Cell* ZAVP_CombatGrid::GetCell(int aColumn, int aRow)
{
  // Column and row are checked separately because the index alone would hide an error: with 10
  // cells per side, column -1 of row 1 gives index 9, a real cell of row 0.
  if (aColumn < 0 || aColumn >= myNumCells || aRow < 0 || aRow >= myNumCells)
    return nullptr;
  return GetCell(aColumn + aRow * myNumCells);
}

bool ZAVP_CombatGrid::GetCellOf(float anX, float aZ, int& aColumnOut, int& aRowOut) const
{
  // Cells exist only when width and depth are above 0, so this test also guards the divisions
  // below. The outputs stay untouched on false.
  if (!myCells || !std::isfinite(anX) || !std::isfinite(aZ))
    return false;
  const float locColumn = (anX - myNearCorner.x) / myCellWidth;
  const float locRow = (aZ - myNearCorner.y) / myCellDepth;
  // Integer parts round towards zero: just below the near corner still
  // counts as the first cell.
  if (locColumn <= -1.0f || locColumn >= (float)myNumCells || locRow <= -1.0f || locRow >= (float)myNumCells)
    return false;
  aColumnOut = (int)locColumn;
  aRowOut = (int)locRow;
  return true;
}

// Marks a rectangle of cells, not a circle. With cells 10 wide, a radius of 25 and a position in
// column 7, k is 2 and columns 4 to 9 are marked. A position outside the grid marks nothing, even
// if its radius reaches in; cells beyond the edge are dropped by GetCell.
void ZAVP_CombatGrid::MarkArea(const KC_Vector3f& aPosition, float aRadius, Mark aMark)
{
  int c = 0, w = 0;
  if (!GetCellOf(aPosition.x, aPosition.z, c, w) || !std::isfinite(aRadius))
    return;
  // Radii past the grid mark the whole grid.
  const float locMost = (float)myNumCells;
  const int k = (int)std::fmin(std::fabs(aRadius) / myCellWidth, locMost);
  const int m = (int)std::fmin(std::fabs(aRadius) / myCellDepth, locMost);
  // Replaces the old time instead of adding to it, so repeated hits keep a cell marked until five
  // seconds after the last one.
  const float locUntil = KI_Time::ourCurrentTime + MARK_TIME;
  for (int locColumn = c - k - 1; locColumn <= c + k; ++locColumn)
    for (int locRow = w - m - 1; locRow <= w + m; ++locRow)
      if (Cell* locCell = GetCell(locColumn, locRow))
      {
        if (aMark == MARK_COMBAT)
          locCell->myCombatUntil = locUntil;
        else
          locCell->myAirDefenceUntil = locUntil;
      }
}

void ZAVP_CombatGrid::MarkCombat(const KC_Vector3f& aPosition, float aRadius)
{
  MarkArea(aPosition, aRadius, MARK_COMBAT);
}

void ZAVP_CombatGrid::MarkAirDefence(const KC_Vector3f& aPosition, float aRadius)
{
  MarkArea(aPosition, aRadius, MARK_AIR_DEFENCE);
}

const ZAVP_CombatGrid::Cell* ZAVP_CombatGrid::CellAt(const KC_Vector3f& aPosition) const
{
  int c = 0, w = 0;
  if (!GetCellOf(aPosition.x, aPosition.z, c, w))
    return nullptr;
  // GetCellOf has already made sure that the cells exist and the indices are in range.
  return &myCells[c + w * myNumCells];
}

bool ZAVP_CombatGrid::IsInCombat(const KC_Vector3f& aPosition) const
{
  const Cell* locCell = CellAt(aPosition);
  // A mark made at time 10 holds until just before 15; at 15 the cell is quiet again.
  return locCell && locCell->myCombatUntil > KI_Time::ourCurrentTime;
}

bool ZAVP_CombatGrid::IsUnderAirDefence(const KC_Vector3f& aPosition) const
{
  const Cell* locCell = CellAt(aPosition);
  return locCell && locCell->myAirDefenceUntil > KI_Time::ourCurrentTime;
}

void ZAVP_CombatGrid::Update(const SYP_UnitContainer& someUnits)
{
  // Marking and warning share this pass in id order, so an aircraft with a lower id than a newly
  // seen air-defence unit meets its mark only in the next call. As marks outlive the frame, cover
  // also lingers up to five seconds after the shooter drops out of sight.
  for (int locId = 0; locId < SYP_Unit::MAX_UNITS; ++locId)
  {
    SYP_Unit* locUnit = someUnits.GetUnit(locId);
    if (!locUnit)
      continue;
    const SYCO_UnitType* locType = locUnit->GetUnitType();
    const int locCombined = locType ? locType->GetCombinedType() : -1;
    const SYCO_PlayerInfo* locLocal = locUnit->GetLocalPlayerInfo();
    const int locLocalTeam = locLocal ? locLocal->GetTeam() : 0;
    // 1.
    if (locUnit->GetTeam() != locLocalTeam && locCombined == SYCO_UnitType::COMBINED_ANTIAIR &&
        locUnit->GetShooter() && locUnit->IsVisible())
      MarkAirDefence(*locUnit->GetPosition(), locUnit->GetShooter()->GetRange() * 1.2f);
    // 2.
    if (locUnit->GetOwnerRecord() && locUnit->GetOwnerRecord() == locUnit->GetLocalPlayerInfo() &&
        locCombined == SYCO_UnitType::COMBINED_ATTACKHELI)
    {
      if (IsUnderAirDefence(*locUnit->GetPosition()))
      {
        // The flag limits the warning to one per entry: it stays set while the aircraft remains in
        // cover and is cleared by the first pass that finds it outside, so a later entry warns
        // again.
        if (!locUnit->GetAAWarnedFlag())
        {
          // Set whether or not a feedback manager exists, so one that appears later does not warn
          // for cover already entered.
          locUnit->SetAAWarnedFlag(true);
          if (ZAVP_UnitFeedbackManager* locFeedback = SYP_UnitServices::ourUnitFeedback)
            locFeedback->PlayAAWarningFeedback(locUnit);
        }
      }
      else
        locUnit->SetAAWarnedFlag(false);
    }
  }
}
