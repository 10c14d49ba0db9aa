/*
 * Loads the map's cover positions into square cells by x and z, then serves two kinds of search
 * over them. Load reads the whole file into memory, closes it and decodes the bytes, so no later
 * step depends on the open file. AssignCoverPositions changes the state that units share with the
 * grid: a held position has myTaken set and the unit keeps a pointer to it. GetPositionsInRadius
 * only copies coordinates out. Both searches get their block of cells from CellRange and then test
 * exact distances.
 */
#include "zavp_coverpositiongrid.h"

#include "kc_bytereader.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "syp_unit.h"

#include <cmath>
#include <memory>

namespace
{
  // The cell of a coordinate (the integer part rounds towards zero); -1
  // for what lies outside the grid or is no number.
  int locCellOf(float aValue)
  {
    // NaN compares false with everything, so the range test below would let it through to the
    // cast.
    if (!std::isfinite(aValue))
      return -1;
    const float locCell = aValue / ZAVP_CoverPositionGrid::CELL_SIZE;
    if (locCell <= -1.0f || locCell >= (float)ZAVP_CoverPositionGrid::NUM_CELLS_PER_SIDE)
      return -1;
    // The cast cuts off the fraction: 60 / 24 = 2.5 gives cell 2, and anything between -24 and 0
    // falls into cell 0.
    return (int)locCell;
  }

  // The file: a 32-bit count, then per position two 32-bit floats (x, z).
  enum { COUNT_BYTES = 4, RECORD_BYTES = 8 };
}

// ---- Cover positions --------------------------------------------------------------------------

ZAVP_CoverPositionGrid::ZAVP_CoverPositionGrid()
{
  // Cells allocate on their first position; they grow by 100.
  for (KC_GrowingArray<ZAVP_CoverPosition>& locCell : myCells)
    locCell.Init(0, 100, true);
}

ZAVP_CoverPositionGrid::~ZAVP_CoverPositionGrid() {}

// Units that hold a position keep their pointer, so they must have given it back before this runs.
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

bool ZAVP_CoverPositionGrid::Load(const char* aFileName, bool aSwapBytesFlag)
{
  // Done before the first possible failure, so each false return below leaves an empty grid.
  Clear();
  KF_File locFile;
  const uint32_t locMode = KF_File::OPEN_READ | (aSwapBytesFlag ? (uint32_t)KF_File::OPEN_SWAP_BYTES : 0u);
  if (!aFileName || !aFileName[0] || !locFile.Open(aFileName, locMode))
    return false;
  const uint32_t locSize = locFile.GetSize();
  // An empty file still gets a one-byte buffer and skips the read, so it ends at the missing-count
  // error and not at the read error.
  std::unique_ptr<uint8_t[]> locBytes(new uint8_t[locSize ? locSize : 1]);
  const bool locReadFlag = locSize == 0 || locFile.Read(locBytes.get(), locSize);
  // Asked of the file before it is closed, as the reader below needs the byte order.
  const bool locSwapped = (locFile.GetFlags() & KF_File::OPEN_SWAP_BYTES) != 0;
  locFile.Close();
  if (!locReadFlag)
  {
    KC_ERROR("DESIGNTEAM: cover file %s could not be read", aFileName);
    return false;
  }
  // The file's 32-bit values are in the machine's order unless the file is
  // flagged as swapped.
  KC_ByteReader locReader(locBytes.get(), locSize, aFileName,
                          locSwapped ? KC_ByteOrder::BIG : KC_ByteOrder::LITTLE);
  // A file with a count of 3 must hold 3 * 8 = 24 more bytes after these four.
  uint32_t locCount = 0;
  if (!locReader.ReadU32(locCount))
  {
    KC_ERROR("DESIGNTEAM: cover file %s has no count", aFileName);
    return false;
  }
  // The count comes from the file: the records must all be there.
  if (!locReader.HasRoomFor(locCount, RECORD_BYTES))
  {
    KC_ERROR("DESIGNTEAM: cover file %s names %u positions but holds %u bytes; no cover positions loaded", aFileName,
             (unsigned)locCount, (unsigned)locSize);
    return false;
  }
  int locOutside = 0;
  for (uint32_t i = 0; i < locCount; ++i)
  {
    ZAVP_CoverPosition locPosition = {0.0f, 0.0f, 0};
    // The results need no check, because the room for all records was established before the loop.
    locReader.ReadF32(locPosition.myX);
    locReader.ReadF32(locPosition.myZ);
    const int locColumn = locCellOf(locPosition.myX);
    const int locRow = locCellOf(locPosition.myZ);
    if (locColumn < 0 || locRow < 0)
    {
      // Skipped records do not fail the load; they are counted so that one message covers them
      // all.
      ++locOutside;
      continue;
    }
    // Column times 64 plus row, as GetCell in the header expects: column 2, row 5 is index 133.
    myCells[locColumn * NUM_CELLS_PER_SIDE + locRow].Add(locPosition);
  }
  if (locOutside > 0)
    KC_ERROR("DESIGNTEAM: cover file %s has %d positions outside the map; they are skipped", aFileName, locOutside);
  for (KC_GrowingArray<ZAVP_CoverPosition>& locCell : myCells)
    if (locCell.Count() > 0)
      locCell.Reinit(locCell.Count(), 100, true);
  return true;
}

// Casts round towards zero and the last cell gets one extra: value 10 with radius 30 gives -0.83,
// so first 0, and 2.67, so last 2. The clamps keep the callers' indices inside the 64 cells per
// side.
void ZAVP_CoverPositionGrid::CellRange(float aValue, float aRadius, int& aFirstOut, int& aLastOut)
{
  aFirstOut = (int)((aValue - aRadius) / CELL_SIZE);
  aLastOut = (int)((aValue + aRadius) / CELL_SIZE + 1.0f);
  if (aFirstOut < 0)
    aFirstOut = 0;
  if (aLastOut > NUM_CELLS_PER_SIDE - 1)
    aLastOut = NUM_CELLS_PER_SIDE - 1;
}

// Greedy and order-dependent: each unit takes the best spot left by those before it, with no
// attempt at the best result for the group.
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
      // The mark is cleared through the unit's pointer before that pointer is dropped; the other
      // way round the position could not be reached any more.
      locUnit->GetCoverPosition()->myTaken = 0;
      locUnit->SetCoverPosition(nullptr);
    }
    // 2, 3.
    const float locX = locEntry.myPosition.x;
    const float locZ = locEntry.myPosition.z;
    // Leaves the entry without a new position, though a held one has been released by now.
    if (!std::isfinite(locX) || !std::isfinite(locZ) || !std::isfinite(aRadius))
      continue;
    int locFirstColumn, locLastColumn, locFirstRow, locLastRow;
    CellRange(locX, aRadius, locFirstColumn, locLastColumn);
    CellRange(locZ, aRadius, locFirstRow, locLastRow);
    ZAVP_CoverPosition* locBest = nullptr;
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
          // Squared distances avoid a root: with radius 10, an offset of (6, 7) gives 85 and is
          // within 100, while (6, 8) gives exactly 100 and is refused.
          if (locDistance2 < locBest2)
          {
            locBest2 = locDistance2;
            locBest = &locPosition;
          }
        }
      }
    // 4.
    if (locBest)
    {
      // The target moves onto the position itself, with its height set to 0.
      locEntry.myPosition = KC_Vector3f(locBest->myX, 0.0f, locBest->myZ);
      if (locUnit)
        locUnit->SetCoverPosition(locBest);
      locBest->myTaken = 1;
      locEntry.myCoverFlag = true;
      locAnyFlag = true;
    }
  }
  return locAnyFlag;
}

// Reports free and taken positions alike, in cell order and not by distance. Non-finite input
// gives false and an empty list.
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
