/*
 * Divides a rectangle of ground into cells that each hold two expiry times, one for combat and one
 * for air defence. Marking writes the current time plus a fixed duration, so marks lapse without a
 * clearing pass and queries only compare the stored time with the clock. AllocateCells must
 * succeed first; until then marks are ignored and queries answer false. Update marks the
 * surroundings of visible anti-air units of other teams and warns the local player's attack
 * helicopters inside marked cells.
 */
#include "zavp_combatgrid.h"

#include "ki_time.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syp_multipleshooter.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitservices.h"
#include "zavp_unitfeedbackmanager.h"

#include <cmath>

// The y of both corners is world z. Cells need not be square: 1000 by 500 units with 50 cells per
// side gives cells of 20 by 10.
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

bool ZAVP_CombatGrid::AllocateCells()
{
  delete[] myCells;
  myCells = nullptr;
  // Written as negated comparisons so that NaN sizes are refused along with zero and negative
  // ones, since GetCellOf divides by them. The old cells are already gone, so a refused call
  // leaves the grid empty.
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
  // Each axis is checked by itself because the combined index would hide an overrun: with 10 cells
  // per side, column 10 of row 0 would land on column 0 of row 1.
  if (aColumn < 0 || aColumn >= myNumCells || aRow < 0 || aRow >= myNumCells)
    return nullptr;
  return GetCell(aColumn + aRow * myNumCells);
}

bool ZAVP_CombatGrid::GetCellOf(float anX, float aZ, int& aColumnOut, int& aRowOut) const
{
  // Converting a NaN or infinite value to int is undefined, so such positions are turned away
  // before the casts below.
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

void ZAVP_CombatGrid::MarkArea(const KC_Vector3f& aPosition, float aRadius, Mark aMark)
{
  int c = 0, w = 0;
  if (!GetCellOf(aPosition.x, aPosition.z, c, w) || !std::isfinite(aRadius))
    return;
  // Radii past the grid mark the whole grid.
  const float locMost = (float)myNumCells;
  // Capping before the cast keeps the value within int range and the loops short. With cells 20
  // wide, a radius of 30 gives 1, and the loop runs from column c - 2 to c + 1; GetCell drops
  // those off the grid.
  const int k = (int)std::fmin(std::fabs(aRadius) / myCellWidth, locMost);
  const int m = (int)std::fmin(std::fabs(aRadius) / myCellDepth, locMost);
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
  // No bounds check is needed, as GetCellOf has already confirmed that the cells exist and that
  // both indices lie inside the grid.
  return &myCells[c + w * myNumCells];
}

bool ZAVP_CombatGrid::IsInCombat(const KC_Vector3f& aPosition) const
{
  const Cell* locCell = CellAt(aPosition);
  return locCell && locCell->myCombatUntil > KI_Time::ourCurrentTime;
}

bool ZAVP_CombatGrid::IsUnderAirDefence(const KC_Vector3f& aPosition) const
{
  const Cell* locCell = CellAt(aPosition);
  return locCell && locCell->myAirDefenceUntil > KI_Time::ourCurrentTime;
}

void ZAVP_CombatGrid::Update(const SYP_UnitContainer& someUnits)
{
  // Marking and warning share one pass in id order, so a helicopter with a lower id than a newly
  // seen anti-air unit is warned on the next update. The marked radius is 1.2 times the weapon
  // range: 120 for a range of 100.
  for (int locId = 0; locId < SYP_Unit::MAX_UNITS; ++locId)
  {
    SYP_Unit* locUnit = someUnits.GetUnit(locId);
    if (!locUnit)
      continue;
    const SYCO_UnitType* locType = locUnit->GetUnitType();
    // A unit without a type gets -1, meant to match neither of the two kinds tested below.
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
        // The flag limits the warning to one per stay under air defence; it is cleared once the
        // helicopter is in an unmarked cell or the mark has expired. It is set even when there is
        // no feedback manager to play the warning.
        if (!locUnit->GetAAWarnedFlag())
        {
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
