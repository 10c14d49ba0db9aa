/*
 * Passes blocked circles given in world space on to a zone holder it does not own, and keeps the
 * resolution and cell sizes of the grid. Without a holder, adding returns false and clearing does
 * nothing.
 */
#include "sy_cai_gridmapper.h"

#include "kc_debug.h"
#include "sy_cai_attackpositiondb.h"

#include <new>

SY_CAI_GridMapper* SY_CAI_GridMapper::Create(SY_CAI_AttackPositionRelationDBInterface* aHolder, int aResolution,
                                             float aWorldSizeX, float aWorldSizeZ)
{
  if (aResolution < 1)
  {
    KC_ERROR("SY_CAI_GridMapper: resolution %d is not positive", aResolution);
    return nullptr;
  }
  SY_CAI_GridMapper* m = new (std::nothrow) SY_CAI_GridMapper;
  if (!m)
    return nullptr;
  m->myHolder = aHolder;
  m->myResolution = aResolution;
  // The check above keeps the divisor at 1 or more. A world 1500 wide at resolution 100 gives
  // cells of 15.
  m->myCellSize[0] = aWorldSizeX / aResolution;
  m->myCellSize[1] = aWorldSizeZ / aResolution;
  return m;
}

SY_CAI_GridMapper* SY_CAI_GridMapper::CreateOver(SY_CAI_AttackPositionRelationDBInterface* aHolder) const
{
  SY_CAI_GridMapper* m = new (std::nothrow) SY_CAI_GridMapper(*this);
  if (m)
    m->myHolder = aHolder;
  return m;
}

bool SY_CAI_GridMapper::AddBlockedCircle(const KC_Vector3f& aPosition, int aCategory, float aRadius)
{
  // The height is dropped: world z becomes the second component of the flat vector.
  return myHolder && myHolder->AddFirstKindZone(aRadius, KC_Vector2f(aPosition.x, aPosition.z), aCategory);
}

void SY_CAI_GridMapper::ClearBlockedCircles()
{
  if (myHolder)
    myHolder->ClearFirstKindZones();
}
