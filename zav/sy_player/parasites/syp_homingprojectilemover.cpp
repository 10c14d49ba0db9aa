/*
 * Builds homing flights for the client and supplies the point they steer towards. Each flight gets
 * a target object, which is asked anew for its position, so a moving unit is followed and a
 * vanished one is noticed.
 */
#include "syp_homingprojectilemover.h"

#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "zavp_root.h"

#include <new>

bool SYP_HomingProjectileMover::UnitTarget::GetPosition(KC_Vector3f& anOut)
{
  // The unit is looked up by id on every call, so no pointer to a unit that has gone is kept.
  SYP_Unit* locUnit = myUnits ? myUnits->GetUnit(myUnitId) : nullptr;
  if (!locUnit)
    return false;
  // Without a list of visible units the last shown position is used.
  if (myVisibleUnits && myVisibleUnits->Find(locUnit) >= 0)
    anOut = locUnit->GetWorldCollisionCenter();
  else
    anOut = locUnit->GetLastShownPosition();
  return true;
}

SYP_HomingProjectileMover* SYP_HomingProjectileMover::CreateToPosition(const KC_Vector3f& aStart,
                                                                       const KC_Vector3f& aVelocity,
                                                                       float aTrackFactor,
                                                                       const KC_Vector3f& aPosition)
{
  Target* locTarget = new PositionTarget(aPosition);
  SYP_HomingProjectileMover* locMover =
    new (std::nothrow) SYP_HomingProjectileMover(ZAVP_Root::ourMission, aStart, aVelocity, aTrackFactor, locTarget);
  if (!locMover)
  {
    // When the allocation fails the constructor never runs, so nothing else has received the
    // target and it must be deleted here.
    delete locTarget;
    return nullptr;
  }
  locMover->myTargetCopy = locTarget;
  return locMover;
}

SYP_HomingProjectileMover* SYP_HomingProjectileMover::CreateToUnit(const KC_Vector3f& aStart,
                                                                   const KC_Vector3f& aVelocity, float aTrackFactor,
                                                                   const SYP_UnitContainer* someUnits,
                                                                   uint16_t aUnitId,
                                                                   const KC_GrowingArray<SYP_Unit*>* aVisibleUnits)
{
  // The target keeps the pointers to the container and the visible list, so both must outlive the
  // flight.
  Target* locTarget = new UnitTarget(someUnits, aUnitId, aVisibleUnits);
  SYP_HomingProjectileMover* locMover =
    new (std::nothrow) SYP_HomingProjectileMover(ZAVP_Root::ourMission, aStart, aVelocity, aTrackFactor, locTarget);
  if (!locMover)
  {
    delete locTarget;
    return nullptr;
  }
  // This is a second pointer to the target already given to the constructor, kept so
  // GetTargetPosition can ask it.
  locMover->myTargetCopy = locTarget;
  return locMover;
}

bool SYP_HomingProjectileMover::GetTargetPosition(KC_Vector3f& anOut)
{
  return myTargetCopy && myTargetCopy->GetPosition(anOut);
}
