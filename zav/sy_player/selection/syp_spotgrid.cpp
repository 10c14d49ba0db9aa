/*
 * Files spots by map cell and moves ordered units onto the nearest free one. Each hold is recorded
 * twice, in the spot's myHolder and in the unit's myHeld entry, and Snap and Release write both so
 * that the two agree. Cells keep indices into mySpots; spots are only appended or cleared all
 * together, so an index stays good until Clear. Snap goes through the units in list order, so an
 * earlier unit has first pick.
 */
#include "syp_spotgrid.h"

#include "kc_debug.h"
#include "syp_unit.h"

#include <algorithm>
#include <cmath>

SYP_SpotGrid* SYP_SpotGrid::ourPlayerGrid = nullptr;

SYP_SpotGrid::SYP_SpotGrid() : mySpots(64, 64)
{
  for (int i = 0; i < CELLS_PER_SIDE * CELLS_PER_SIDE; ++i)
    myCells[i].Init(0, 4);
  for (int i = 0; i < MAX_HOLDERS; ++i)
    myHeld[i] = -1;
}

int SYP_SpotGrid::CellOf(float aCoordinate)
{
  // The negated test refuses NaN along with negative values.
  if (!(aCoordinate >= 0.0f))
    return -1;
  // The upper bound is compared as a float, before the cast, so a huge coordinate cannot overflow
  // the int. With cells of 24, 1535.9 gives cell 63, while 1536 gives 64 and is refused.
  const float c = std::floor(aCoordinate / CELL_SIZE);
  return c < (float)CELLS_PER_SIDE ? (int)c : -1;
}

bool SYP_SpotGrid::AddSpot(const KC_Vector3f& aPosition, int* anIndex)
{
  const int cx = CellOf(aPosition.x), cz = CellOf(aPosition.z);
  if (cx < 0 || cz < 0)
  {
    KC_ERROR("SYP_SpotGrid::AddSpot(): (%g, %g) lies outside the spot grid", aPosition.x, aPosition.z);
    return false;
  }
  Spot s;
  s.myX = aPosition.x;
  s.myZ = aPosition.z;
  s.myHolder = -1;
  const int locIndex = mySpots.Count();
  mySpots.Add(s);
  myCells[cz * CELLS_PER_SIDE + cx].Add(locIndex);
  if (anIndex)
    *anIndex = locIndex;
  return true;
}

void SYP_SpotGrid::Clear()
{
  mySpots.RemoveAll();
  for (int i = 0; i < CELLS_PER_SIDE * CELLS_PER_SIDE; ++i)
    myCells[i].RemoveAll();
  // A hold left behind here would index the emptied list on the unit's next Release.
  for (int i = 0; i < MAX_HOLDERS; ++i)
    myHeld[i] = -1;
}

KC_Vector3f SYP_SpotGrid::GetSpotPosition(int anIndex) const
{
  if (anIndex < 0 || anIndex >= mySpots.Count())
    return KC_Vector3f(0.0f, 0.0f, 0.0f);
  return KC_Vector3f(mySpots[anIndex].myX, 0.0f, mySpots[anIndex].myZ);
}

bool SYP_SpotGrid::IsTaken(int anIndex) const
{
  return anIndex >= 0 && anIndex < mySpots.Count() && mySpots[anIndex].myHolder >= 0;
}

int SYP_SpotGrid::GetHeldSpot(uint16_t aUnitId) const
{
  return aUnitId < MAX_HOLDERS ? myHeld[aUnitId] : -1;
}

void SYP_SpotGrid::Release(uint16_t aUnitId)
{
  if (aUnitId >= MAX_HOLDERS || myHeld[aUnitId] < 0)
    return;
  mySpots[myHeld[aUnitId]].myHolder = -1;
  myHeld[aUnitId] = -1;
}

int SYP_SpotGrid::FindNearestFree(float anX, float aZ, float aRadius) const
{
  if (!(aRadius > 0.0f))
    return -1;
  // The cells that cover the square of +- radius, cut to the grid.
  const int locLast = CELLS_PER_SIDE - 1;
  const float x0 = std::floor((anX - aRadius) / CELL_SIZE), x1 = std::floor((anX + aRadius) / CELL_SIZE);
  const float z0 = std::floor((aZ - aRadius) / CELL_SIZE), z1 = std::floor((aZ + aRadius) / CELL_SIZE);
  if (x1 < 0.0f || z1 < 0.0f || x0 > (float)locLast || z0 > (float)locLast)
    return -1;
  const int cx0 = std::max(0, (int)x0), cx1 = std::min(locLast, (int)x1);
  const int cz0 = std::max(0, (int)z0), cz1 = std::min(locLast, (int)z1);

  const float locLimit = aRadius * aRadius;
  float locBest = locLimit;
  int locFound = -1;
  for (int cz = cz0; cz <= cz1; ++cz)
    for (int cx = cx0; cx <= cx1; ++cx)
    {
      const KC_GrowingArray<int>& locCell = myCells[cz * CELLS_PER_SIDE + cx];
      for (int k = 0; k < locCell.Count(); ++k)
      {
        const Spot& s = mySpots[locCell[k]];
        if (s.myHolder >= 0)
          continue;
        const float dx = s.myX - anX, dz = s.myZ - aZ;
        const float d = dx * dx + dz * dz;
        // Strictly less, starting from the squared radius: a spot exactly aRadius away is not
        // taken, and of two equally near spots the first one met stays.
        if (d < locBest)
        {
          locBest = d;
          locFound = locCell[k];
        }
      }
    }
  return locFound;
}

bool SYP_SpotGrid::Snap(const KC_GrowingArray<SYP_Unit*>& someUnits, SYP_OrderPositionList& somePositions,
                        int aCount, float aRadius)
{
  const int n = std::min(aCount, std::min(someUnits.Count(), somePositions.Count()));
  bool locAny = false;
  for (int i = 0; i < n; ++i)
  {
    const SYP_Unit* u = someUnits[i];
    if (!u || u->GetUnitId() >= MAX_HOLDERS)
      continue;
    const uint16_t locId = u->GetUnitId();
    SYP_OrderPosition& p = somePositions[i];
    // Released before the search so that the unit's own old spot can be chosen again. If nothing
    // is in reach, the unit ends up holding no spot and its position stays as ordered.
    Release(locId);
    p.myIsSnapped = 0;
    const int locSpot = FindNearestFree(p.myPosition.x, p.myPosition.z, aRadius);
    if (locSpot < 0)
      continue;
    mySpots[locSpot].myHolder = locId;
    myHeld[locId] = locSpot;
    p.myPosition = KC_Vector3f(mySpots[locSpot].myX, 0.0f, mySpots[locSpot].myZ);
    p.myIsSnapped = 1;
    locAny = true;
  }
  return locAny;
}
