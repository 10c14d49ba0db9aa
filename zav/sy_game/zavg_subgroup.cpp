/*
 * Gives a group of units a joint attack: one path spreads them over a formation and sends them at
 * a target, the other lets those able to hit it aim while the rest follow. Requests arrive at the
 * manager with the id of one member and are passed to that unit's group. Membership is held twice,
 * as an id in the group and as a pointer in the unit, and both sides must be kept in step. Each
 * group performs one successful spread and handles one target type call.
 */
#include "zavg_subgroup.h"

#include "kc_debug.h"
#include "syco_unittype.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "syco_isfinite.h"

#include <cmath>

namespace
{
  // Left squared, as comparing distances needs no root. The starting best of 9999999 in Nearest
  // therefore corresponds to about 3162 units.
  float SquaredDistance(const KC_Vector3f& aFirst, const KC_Vector3f& aSecond)
  {
    const float x = aFirst.x - aSecond.x;
    const float y = aFirst.y - aSecond.y;
    const float z = aFirst.z - aSecond.z;
    return x * x + y * y + z * z;
  }


  // The spread's spacing for the mover's path type.
  float SpacingFor(int aPathType)
  {
    if (aPathType == 0)
      return 4.0f;
    if (aPathType == 3)
      return 20.0f;
    return 10.0f;
  }

  // The first candidate below the initial best (9999999), or the first one
  // left when every candidate is farther (an over-large map).
  int Nearest(const KC_Vector3f* somePoints, const bool* someTaken, int aCount, const KC_Vector3f& aTo)
  {
    int locBest = -1;
    float locBestDistance = 9999999.0f;
    int locFirstLeft = -1;
    for (int i = 0; i < aCount; ++i)
    {
      if (someTaken[i])
        continue;
      if (locFirstLeft < 0)
        locFirstLeft = i;
      const float locDistance = SquaredDistance(somePoints[i], aTo);
      // The strict comparison gives a tie to the lower index. A NaN distance fails it as well, so
      // such a point is picked only through locFirstLeft.
      if (locDistance < locBestDistance)
      {
        locBestDistance = locDistance;
        locBest = i;
      }
    }
    // Gives -1 only when every candidate is taken. Spread takes one place and one member per pass
    // and makes as many passes as there are units, so it does not reach that case.
    return locBest >= 0 ? locBest : locFirstLeft;
  }
}

void ZAVG_LineFormation::PlaceFormation(int aCount, const KC_Vector3f& aCentre, const KC_Vector3f& aTargetPosition,
                                        float aDirectionX, float aDirectionZ, KC_Vector3f* somePositions,
                                        const int* somePathTypes, float aSpacing)
{
  (void)aCentre;
  (void)somePathTypes;
  float locAcrossX = 1.0f;
  float locAcrossZ = 0.0f;
  const float locLength = std::sqrt(aDirectionX * aDirectionX + aDirectionZ * aDirectionZ);
  if (locLength > 0.0f && std::isfinite(locLength))
  {
    // The direction turned by a quarter in the ground plane, at unit length: facing (0, 1) gives
    // the line (-1, 0). A zero or non-finite direction keeps the X axis set above, which avoids
    // dividing by zero.
    locAcrossX = -aDirectionZ / locLength;
    locAcrossZ = aDirectionX / locLength;
  }
  for (int i = 0; i < aCount; ++i)
  {
    // Centres the line on the target position: three units at spacing 10 get -10, 0 and 10, four
    // get -15, -5, 5 and 15.
    const float locOffset = ((float)i - (float)(aCount - 1) * 0.5f) * aSpacing;
    somePositions[i] = KC_Vector3f(aTargetPosition.x + locOffset * locAcrossX, aTargetPosition.y,
                                   aTargetPosition.z + locOffset * locAcrossZ);
  }
}

// ---- Sub-group --------------------------------------------------------------------

ZAVG_SubGroup::ZAVG_SubGroup(ZAVG_SubGroupManager* aManager, bool aFollowOnTargetFlag)
  : myManager(aManager), myUnits(4, 4), mySpreadPendingFlag(1), myFollowOnTargetFlag(aFollowOnTargetFlag ? 1 : 0),
    myDoneFlag(0)
{
}

ZAVG_SubGroup::~ZAVG_SubGroup()
{
  if (myUnits.Count() == 0)
    return;
  // Reached when a group is deleted with members still listed. Their pointers to it are cleared so
  // they do not dangle, but a unit that already points to another group keeps that pointer.
  KC_ERROR("STILL UNITS IN SUBGROUP! (%d)", myUnits.Count());
  ZAR_UnitContainer* locUnits = myManager ? myManager->GetUnits() : nullptr;
  for (uint16_t locId : myUnits)
    if (ZAR_Unit* locUnit = locUnits ? locUnits->GetUnit(locId) : nullptr)
      if (locUnit->GetSubGroup() == this)
        locUnit->SetSubGroup(nullptr);
}

// Changes the id list alone; the unit's own pointer to the group is left to the caller. Returns
// the number of ids removed, 0 for a unit that is not listed.
int ZAVG_SubGroup::RemoveUnit(uint16_t aUnitId)
{
  const int locIndex = myUnits.Find(aUnitId);
  if (locIndex < 0)
    return 0;
  myUnits.RemoveAtIndex(locIndex);
  return 1;
}

bool ZAVG_SubGroup::Spread(const KC_Vector3f& aTargetPosition, const KC_Vector3f& aDirection, uint16_t aTargetId)
{
  // The flag is cleared only at the end of a successful spread, so a refused request can be
  // repeated, while later requests from other members return false.
  if (!mySpreadPendingFlag)
    return false;
  if (myUnits.Count() == 0)
  {
    KC_ERROR("ZAVG_SubGroup::Spread(): NO UNITS IN SUBGROUP.");
    return false;
  }
  ZAR_UnitContainer* locUnits = myManager ? myManager->GetUnits() : nullptr;
  const ZAR_Unit* locTarget = locUnits ? locUnits->GetUnit(aTargetId) : nullptr;
  if (!locTarget)
    return false;
  // myManager needs no check here: a target was found, which takes a unit container and so a
  // manager.
  ZAVG_FormationPlacement* locPlacement = myManager->GetFormationPlacement();
  if (!locPlacement)
  {
    KC_ERROR("ZAVG_SubGroup::Spread(): NO AIPLAYERCONTAINER FOUND");
    return false;
  }
  const int locCount = myUnits.Count();
  // The arrays below have MAX_UNITS elements, and a group of exactly that size is refused too.
  if (locCount >= ZAVG_FormationPlacement::MAX_UNITS || !SYCO_IsFinite(aTargetPosition) || !SYCO_IsFinite(aDirection))
  {
    KC_ERROR("ZAVG_SubGroup::Spread(): refused a spread of %d units", locCount);
    return false;
  }
  KC_Vector3f locMembers[ZAVG_FormationPlacement::MAX_UNITS];
  KC_Vector3f locPlaces[ZAVG_FormationPlacement::MAX_UNITS];
  int locPathTypes[ZAVG_FormationPlacement::MAX_UNITS];
  float locSpacing = 10.0f;
  for (int i = 0; i < locCount; ++i)
  {
    // All members are checked before the first order goes out, so one missing or immobile unit
    // stops the spread without leaving half the group on its way.
    const ZAR_Unit* locUnit = locUnits->GetUnit(myUnits[i]);
    if (!locUnit || !locUnit->HasMover())
    {
      KC_ERROR("ZAVG_SubGroup::Spread(): UNIT ERROR IN SUBGROUP (unit %d)", (int)myUnits[i]);
      return false;
    }
    locMembers[i] = locUnit->GetPosition();
    // Starts as the member's own position, so an entry the placement does not write keeps that
    // unit where it stands.
    locPlaces[i] = locMembers[i];
    locPathTypes[i] = locUnit->GetMoverPathType();
    locSpacing = SpacingFor(locPathTypes[i]);
  }
  locPlacement->PlaceFormation(locCount, locTarget->GetPosition(), aTargetPosition, aDirection.x, aDirection.z,
                               locPlaces, locPathTypes, locSpacing);

  // Each member goes once: the members are taken from a copy, since an
  // order may change the group.
  const KC_GrowingArray<uint16_t> locIds(myUnits);
  bool locPlaceTaken[ZAVG_FormationPlacement::MAX_UNITS] = {};
  bool locMemberSent[ZAVG_FormationPlacement::MAX_UNITS] = {};
  const KC_Vector3f locTargetPosition = locTarget->GetPosition();
  for (int n = 0; n < locCount; ++n)
  {
    // Greedy matching: the free place nearest the target is filled first, by the unsent member
    // nearest to that place. With the target at 0, places at 10 and 20 and members at 30 and 12,
    // the member at 12 gets place 10 and the one at 30 gets place 20.
    const int locPlace = Nearest(locPlaces, locPlaceTaken, locCount, locTargetPosition);
    locPlaceTaken[locPlace] = true;
    const int locMember = Nearest(locMembers, locMemberSent, locCount, locPlaces[locPlace]);
    locMemberSent[locMember] = true;
    AttackWithUnit(locIds[locMember], aTargetId, locPlaces[locPlace]);
  }
  mySpreadPendingFlag = 0;
  return true;
}

bool ZAVG_SubGroup::AttackWithUnit(uint16_t aUnitId, uint16_t aTargetId, const KC_Vector3f& aPosition)
{
  ZAR_UnitContainer* locUnits = myManager ? myManager->GetUnits() : nullptr;
  ZAR_Unit* locUnit = locUnits ? locUnits->GetUnit(aUnitId) : nullptr;
  const ZAR_Unit* locTarget = locUnits ? locUnits->GetUnit(aTargetId) : nullptr;
  if (!locUnit)
  {
    KC_ERROR("ZAVG_SubGroup::AttackWithUnit(): NO UNIT FOUND (%d)", (int)aUnitId);
    return false;
  }
  if (!locTarget)
  {
    KC_ERROR("ZAVG_SubGroup::AttackWithUnit(): NO TARGET FOUND (%d)", (int)aTargetId);
    return false;
  }
  const bool locMoved = locUnit->MoveToPosition(aPosition, 100.0f, 0.0f, 0, locUnit->GetMoverPathType(), true);
  // Queued after the move and issued even if the move was refused; the result is true only when
  // both were accepted.
  const bool locQueued = locUnit->QueueAttack(locTarget);
  return locMoved && locQueued;
}

void ZAVG_SubGroup::OnTargetType(uint16_t aTargetId)
{
  if (myDoneFlag)
    return;
  // Set before the checks, so the first call uses up the group's one turn even if there is no
  // target or following is off.
  myDoneFlag = 1;
  ZAR_UnitContainer* locUnits = myManager ? myManager->GetUnits() : nullptr;
  const ZAR_Unit* locTarget = locUnits ? locUnits->GetUnit(aTargetId) : nullptr;
  if (!myFollowOnTargetFlag || !locTarget || !locTarget->GetType())
    return;
  const int locTypeIndex = locTarget->GetType()->GetType();
  ZAR_Unit* locLeader = nullptr;
  KC_GrowingArray<ZAR_Unit*> locFollowers(8, 8);
  for (uint16_t locId : myUnits)
  {
    ZAR_Unit* locUnit = locUnits->GetUnit(locId);
    if (!locUnit || !locUnit->HasMover())
    {
      KC_ERROR("ZAVG_SubGroup::OnTargetType(): UNIT ERROR IN SUBGROUP (%d)", (int)locId);
      continue;
    }
    // Every member that can attack the target aims its primary shooter at
    // it; the last of them leads.
    if (locUnit->CanTargetTypeIndex(locTypeIndex))
    {
      // Overwritten by each capable member. If A and C can hit the target and B cannot, A and C
      // aim at it, C leads, and B follows C.
      locLeader = locUnit;
      locUnit->SetPrimaryTarget(aTargetId);
    }
    else
      locFollowers.Add(locUnit);
  }
  if (!locLeader)
    return;
  // Runs after the loop because the leader is not settled until the last member has been seen.
  // Without a capable member nobody is told to follow.
  for (ZAR_Unit* locUnit : locFollowers)
    locUnit->FollowUnit(locLeader->GetId(), 4.0f);
}

// ---- Manager ------------------------------------------------------------------------

ZAVG_SubGroupManager::ZAVG_SubGroupManager(ZAR_UnitContainer* someUnits)
  : myUnitContainer(someUnits), myPlacement(nullptr), myGroups(4, 4)
{
}

ZAVG_SubGroupManager::~ZAVG_SubGroupManager()
{
  // The unit table lets its units go first; whatever is left loses its
  // members here.
  for (ZAVG_SubGroup* locGroup : myGroups)
  {
    for (uint16_t locId : locGroup->myUnits)
      if (ZAR_Unit* locUnit = myUnitContainer ? myUnitContainer->GetUnit(locId) : nullptr)
        if (locUnit->GetSubGroup() == locGroup)
          locUnit->SetSubGroup(nullptr);
    // Emptied before the delete, so that the group's destructor finds no members and reports no
    // error.
    locGroup->myUnits.RemoveAll();
    delete locGroup;
  }
  myGroups.RemoveAll();
}

ZAVG_SubGroup* ZAVG_SubGroupManager::CreateSubGroup(const uint16_t* someUnitIds, int aCount, bool aFollowOnTargetFlag)
{
  if (!myUnitContainer || !someUnitIds || aCount <= 0)
    return nullptr;
  ZAVG_SubGroup* locGroup = nullptr;
  for (int i = 0; i < aCount; ++i)
  {
    ZAR_Unit* locUnit = myUnitContainer->GetUnit(someUnitIds[i]);
    // An id given twice is skipped, because its unit already points to the new group: 5, 5, 9
    // yields the members 5 and 9. Ids without a unit are passed over as well.
    if (!locUnit || (locGroup && locUnit->GetSubGroup() == locGroup))
      continue;
    // Created with the first unit found, so a list without any existing unit returns null and
    // leaves no empty group behind.
    if (!locGroup)
    {
      locGroup = new ZAVG_SubGroup(this, aFollowOnTargetFlag);
      myGroups.Add(locGroup);
    }
    // Has to come before SetSubGroup, so that the unit leaves its former group and not the one it
    // is joining.
    locUnit->LeaveSubGroup();
    locGroup->myUnits.Add(locUnit->GetId());
    locUnit->SetSubGroup(locGroup);
  }
  return locGroup;
}

bool ZAVG_SubGroupManager::RequestSpread(uint16_t aUnitId, uint16_t aTargetId, const KC_Vector3f& aTargetPosition,
                                         const KC_Vector3f& aDirection)
{
  ZAR_Unit* locUnit = myUnitContainer ? myUnitContainer->GetUnit(aUnitId) : nullptr;
  if (!locUnit)
  {
    KC_ERROR("ZAVG_SubGroupManager::RequestSpread(): NO UNIT FOUND (%d)", (int)aUnitId);
    return false;
  }
  ZAVG_SubGroup* locGroup = locUnit->GetSubGroup();
  // A unit without a group gets false with no error logged, unlike an unknown unit id.
  return locGroup && locGroup->Spread(aTargetPosition, aDirection, aTargetId);
}

void ZAVG_SubGroupManager::OnTargetType(uint16_t aUnitId, uint16_t aTargetId)
{
  ZAR_Unit* locUnit = myUnitContainer ? myUnitContainer->GetUnit(aUnitId) : nullptr;
  if (!locUnit)
  {
    KC_ERROR("ZAVG_SubGroupManager::OnTargetType(): NO UNIT FOUND (%d)", (int)aUnitId);
    return;
  }
  if (ZAVG_SubGroup* locGroup = locUnit->GetSubGroup())
    locGroup->OnTargetType(aTargetId);
}

void ZAVG_SubGroupManager::DeleteSubGroup(ZAVG_SubGroup* aGroup)
{
  // Deletes only a group that was still in the list, so a pointer this manager does not hold is
  // left alone. Members still in the group are detached by its destructor.
  if (aGroup && myGroups.RemoveCyclic(aGroup))
    delete aGroup;
}
