/*
 * Sorts cover points into a square grid by world position and lends each one to a single unit at a
 * time. A search walks just the cells around the destination and marks its winner occupied. The
 * flag on the point and the pointer kept in the unit together form one reservation, so they are
 * set and cleared as a pair.
 */
#include "zar_covergrid.h"

#include "kc_debug.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"

#include <cmath>

ZAR_CoverGrid::ZAR_CoverGrid(const ZAR_UnitContainer* someUnits) : myUnits(someUnits)
{
  for (auto& locRow : myCells)
    for (auto& locCell : locRow)
      locCell.Init(2, 4, true);
}

ZAR_CoverGrid::~ZAR_CoverGrid()
{
  for (auto& locRow : myCells)
    for (auto& locCell : locRow)
      locCell.DeleteAll();
}

bool ZAR_CoverGrid::AddCoverPoint(float anX, float aZ)
{
  const float locX = std::floor(anX / CELL_SIZE), locZ = std::floor(aZ / CELL_SIZE);
  // Negated so that NaN is refused too. With cells of 24, x = 1535 gives cell 63 and passes, while
  // 1536 gives 64 and -1 gives -1.
  if (!(locX >= 0.0f && locX < (float)NUM_CELLS && locZ >= 0.0f && locZ < (float)NUM_CELLS))
  {
    KC_ERROR("ZAR_CoverGrid::AddCoverPoint(): refused the point (%f, %f) outside the cover cells", anX, aZ);
    return false;
  }
  myCells[(int)locX][(int)locZ].Add(new ZAR_CoverPoint{anX, aZ, 0});
  return true;
}

int ZAR_CoverGrid::GetNumPoints() const
{
  int locCount = 0;
  for (const auto& locRow : myCells)
    for (const auto& locCell : locRow)
      locCount += locCell.Count();
  return locCount;
}

bool ZAR_CoverGrid::MoveToCover(ZAR_Unit* aUnit, KC_Vector3f& anOutPosition, float anX, float aY, float aZ,
                                float aRadius)
{
  if (!aUnit)
    return true;
  // Released before the search, so the unit's old point is a candidate again; when nothing
  // qualifies, the unit ends up without a point.
  if (ZAR_CoverPoint* locOld = aUnit->GetCoverPoint())
  {
    locOld->myOccupiedFlag = 0;
    aUnit->SetCoverPoint(nullptr);
  }
  if (!std::isfinite(anX) || !std::isfinite(aY) || !std::isfinite(aZ) || !std::isfinite(aRadius))
    return true;
  // The cell range; bounds below 1 become 0, above 62 become 63.
  const auto Bound = [](float aValue, bool aLowFlag) {
    int locCell = (int)std::floor(aValue / CELL_SIZE) + (aLowFlag ? 0 : 1);
    if (aLowFlag && locCell < 1)
      locCell = 0;
    if (!aLowFlag && locCell > 62)
      locCell = 63;
    return locCell < 0 ? 0 : (locCell > 63 ? 63 : locCell);
  };
  // For x = 100 and radius 30 this spans cells 2 to 6: 70 lies in cell 2, 130 in cell 5, plus one.
  const int locFirstX = Bound(anX - aRadius, true), locLastX = Bound(anX + aRadius, false);
  const int locFirstZ = Bound(aZ - aRadius, true), locLastZ = Bound(aZ + aRadius, false);
  ZAR_CoverPoint* locBest = nullptr;
  float locBestDistance = 1e20f;
  for (int x = locFirstX; x <= locLastX; ++x)
    for (int z = locFirstZ; z <= locLastZ; ++z)
      for (ZAR_CoverPoint* locPoint : myCells[x][z])
      {
        if (locPoint->myOccupiedFlag)
          continue;
        const float dx = locPoint->myX - anX, dz = locPoint->myZ - aZ;
        // Points lie at height 0, so the full aY counts: at aY = 30 a radius of 30 finds nothing.
        const float locDistance = dx * dx + aY * aY + dz * dz;
        if (!(locDistance < aRadius * aRadius) || !(locDistance < locBestDistance))
          continue;
        // Tested last, so that only a point nearer than the best so far costs a unit query.
        if (myUnits && !myUnits->IsAreaFreeOfStandingUnits(KC_Vector3f(locPoint->myX, 0.0f, locPoint->myZ), 1.0f))
          continue;
        locBest = locPoint;
        locBestDistance = locDistance;
      }
  if (locBest)
  {
    anOutPosition = KC_Vector3f(locBest->myX, 0.0f, locBest->myZ);
    locBest->myOccupiedFlag = 1;
    aUnit->SetCoverPoint(locBest);
  }
  return true;
}
