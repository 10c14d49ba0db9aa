// The tangible UI's selection and default orders and the unit order modes:
// the click window, the box's outcome, the drag thresholds, force attack's
// circle, stack mode's end and the bridge-spot search.
#include "syp_tangibleui.h"

#include "syp_bridgelayer.h"
#include "syp_cursor.h"
#include "syp_multipleshooter.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitselection.h"
#include "syco_unittype.h"

#include "kc_assert.h"
#include "ki_time.h"

#include <cmath>

namespace
{
// Seconds a click window stays open. It is shared by OpenClickWindow and DecideCameraFocus, so
// changing it alters both timings.
const float locClickWindow = 0.5f;
// Radians between neighbouring candidate directions in FindBridgeSpot, about 19 degrees. The arc
// searched is this times ourBridgeDirections, so the two values have to be tuned together.
const float locBridgeTurn = 0.33f;
const float locBridgeMaxHeightDifference = 0.5f;
const int locBridgePathType = 1;
// The value written to *myOrderMode when a mode ends. It must stay different from every MODE_
// value, or ending a mode would start another.
const int locOrderModeNone = 19;

// Squared distance on the ground plane, height ignored. Callers must compare it with a squared
// limit, or take the root as GetBridgeEndLength does.
float locGroundDistance2(const KC_Vector3f& anA, const KC_Vector3f& aB)
{
  const float locX = anA.x - aB.x;
  const float locZ = anA.z - aB.z;
  return locX * locX + locZ * locZ;
}
} // namespace

// Remembers the unit and the end of its window: a click at 12.0 stays open until 12.5. A later
// call replaces both, so only the last clicked unit has a window.
void SYP_TangibleUI::OpenClickWindow(int aUnitIndex, float aNow)
{
  myClickUnit = aUnitIndex;
  myClickWindowEnd = aNow + locClickWindow;
}

// Depends only on its arguments and changes no state. The tests run in priority order: one
// friendly unit in the box is enough to select, however many enemies are in it.
SYP_TangibleUI::BoxOutcome SYP_TangibleUI::DecideBoxOutcome(int aFriendlyCount, int anEnemyCount,
                                                            bool aForeignSquadSelected, bool aMegaMapOpenFlag,
                                                            int aSelectionMode)
{
  if (aFriendlyCount > 0)
    return BOX_SELECT;
  // Enemies alone are attacked by what is selected; the selection stays.
  if (anEnemyCount > 0 && !aForeignSquadSelected && !aMegaMapOpenFlag)
    return BOX_ATTACK;
  // Also reached with enemies in the box when a foreign squad is selected or the mega map is open.
  // So three enemies, no friends and an open mega map give BOX_EMPTY in selection mode 0 and
  // BOX_KEEP in any other.
  return aSelectionMode == 0 ? BOX_EMPTY : BOX_KEEP;
}

// The threshold grows with the camera's distance, so a drag needs more ground when seen from far
// away. With the camera 100 units off and a factor of 0.01, the squared limit is 10000^0.8 * 0.01,
// about 15.8, so the cursor must move roughly 4 units.
bool SYP_TangibleUI::IsDragMoved(const KC_Vector3f& aDragStart, const KC_Vector3f& aGround,
                                 const KC_Vector3f& aCamera, float aFactor)
{
  // Left squared on purpose: the power of 0.8 below is tuned for the squared distance, and the
  // left side of the comparison is squared too.
  const float locCamera2 = (aGround - aCamera).Length2();
  return locGroundDistance2(aDragStart, aGround) > std::pow(locCamera2, 0.8f) * aFactor;
}

// Height is dropped before normalizing, so a drag up a slope still gives a level facing. The
// argument order sets the direction, from the first point to the second; RunDragSteps swaps them
// for attack drags.
KC_Vector3f SYP_TangibleUI::GetDragFacing(const KC_Vector3f& aDragStart, const KC_Vector3f& aGround)
{
  KC_Vector3f locFacing(aGround.x - aDragStart.x, 0.0f, aGround.z - aDragStart.z);
  return locFacing.NormalizeSafe();
}

// Ballistic weapons spread with distance: 50 units at a maximum range of 99.9 gives 50 / 100 * 20
// = 10. Other weapons scale with the hit chance, where 0.1 gives 1.5, which the lower bound raises
// to 2.5. The added 0.1 keeps the divisor above zero for a range of 0.
float SYP_TangibleUI::GetForceAttackRadius(bool aBallisticFlag, float aDistance, float aMaxRange, float aHitChance)
{
  const float locRadius = aBallisticFlag ? aDistance / (aMaxRange + 0.1f) * 20.0f : aHitChance * 15.0f;
  return locRadius < 2.5f ? 2.5f : locRadius;
}

// Returns true only when this call ended the mode, which tells UpdateStack to skip the rest of its
// frame. The queue flag may be null, but myOrderMode must point at a live mode.
bool SYP_TangibleUI::EndStackUnlessHeld(bool aLeftPressFlag, bool aStackHeldFlag, bool* aQueueFlag)
{
  if (!aLeftPressFlag || aStackHeldFlag)
    return false;
  if (aQueueFlag)
    *aQueueFlag = false;
  *myOrderMode = locOrderModeNone;
  return true;
}

namespace
{
// One bridge end: passable for the bridge's path type, above the water and
// not steeper than the layer allows.
bool locIsBridgeEnd(SYP_TangibleUI::OrderWorld& aWorld, KC_Vector3f& anEnd, float aMaxSlope)
{
  // The height is written back into the caller's point. It has to come first, because the
  // passability and water tests below use it, and FindBridgeSpot later compares the heights of
  // both ends.
  anEnd.y = aWorld.GetGroundHeight(anEnd.x, anEnd.z);
  if (!aWorld.IsPassable(anEnd, locBridgePathType))
    return false;
  if (anEnd.y <= aWorld.GetWaterLevel())
    return false;
  // Rounding can push the normal's y slightly outside -1 to 1, where acos gives NaN and the slope
  // test would reject flat ground. The angle is in radians, so aMaxSlope must be too.
  float locUp = aWorld.GetGroundNormal(anEnd.x, anEnd.z).y;
  locUp = locUp > 1.0f ? 1.0f : (locUp < -1.0f ? -1.0f : locUp);
  return std::acos(locUp) <= aMaxSlope;
}
} // namespace

// Returns the first spot that passes every test, not the best one, so the loop order decides the
// result. The outputs are written only on success.
bool SYP_TangibleUI::FindBridgeSpot(const KC_Vector3f& aTarget, const KC_Vector3f& aDirection, float aLength,
                                    float aMaxSlope, KC_Vector3f& anOutA, KC_Vector3f& anOutB)
{
  if (!myOrderWorld)
    return false;
  // Starts with the bridge centred on the target and then slides it along its direction. For a
  // unit direction and a length of 20, step 5 puts the ends 10 units either side of the target;
  // step 1 puts A 2 units and B 18 units away. The target therefore always lies between the ends.
  for (int locStep = 5; locStep >= 1; --locStep)
  {
    const float locDistance = (float)locStep * aLength * 0.1f;
    // Reset for each step, since the turns below accumulate in it. Every step thus tries the same
    // set of directions.
    KC_Vector3f locDirection(aDirection.x, 0.0f, aDirection.z);
    for (int locTurn = 0; locTurn < ourBridgeDirections; ++locTurn)
    {
      // Turns before the first test, so the layer's own direction is not tried unturned; the first
      // candidate is already 0.33 radians off.
      locDirection.RotateAroundY(locBridgeTurn);
      KC_Vector3f locA(aTarget.x + locDirection.x * locDistance, 0.0f, aTarget.z + locDirection.z * locDistance);
      if (!locIsBridgeEnd(*myOrderWorld, locA, aMaxSlope))
        continue;
      // Measured from A and not from the target, which keeps the span exactly one bridge length at
      // every step.
      KC_Vector3f locB(locA.x - locDirection.x * aLength, 0.0f, locA.z - locDirection.z * aLength);
      if (!locIsBridgeEnd(*myOrderWorld, locB, aMaxSlope))
        continue;
      // Both ends can be fine while something between them blocks the span, so the whole segment
      // is tested as well.
      if (!myOrderWorld->IsSegmentPassable(locA, locB, locBridgePathType))
        continue;
      if (std::fabs(locA.y - locB.y) >= locBridgeMaxHeightDifference)
        continue;
      anOutA = locA;
      anOutB = locB;
      return true;
    }
  }
  return false;
}

// ---- Default orders

namespace
{
const int locCategoryDeepWater = 5;
const float locDragDelay = 0.01f;
const int locMaxPathMembers = 16;
} // namespace

// Clears the queue flag along with the mode, so that orders given after stack mode are not queued
// by a leftover flag. Code that still needs the old mode must read it before calling this.
void SYP_TangibleUI::EndOrderMode()
{
  *myOrderMode = locOrderModeNone;
  if (myQueueOrders)
    *myQueueOrders = false;
}

// Passed to each PlanFormationMove call here, so that the preview and the order sent use the same
// cover distance.
float SYP_TangibleUI::GetCoverDistance() const
{
  return myCoverTargetFlag ? myCoverRadius + myCoverDelay : myCoverForestRadius + myCoverForestDelay;
}

// Collects the rest of the first queued path that passes near the point, starting at the point
// that was hit. The output is cleared first and may hold points even when the result is false, so
// callers must check the result and not the count.
bool SYP_TangibleUI::FindQueuedPathNear(const KC_Vector3f& aPoint, const QueuedPath* somePaths, int aCount,
                                        KC_GrowingArray<KC_Vector3f>& anOut)
{
  anOut.RemoveAll();
  const float locPick2 = PATH_PICK_DISTANCE * PATH_PICK_DISTANCE;
  for (int i = 0; i < aCount && anOut.Count() == 0; ++i)
  {
    const QueuedPath& locPath = somePaths[i];
    // A hit on the current move target takes the whole path: that target, then all queued points.
    // A hit on queued point j takes only j and what follows, so with 5 points and a hit on index 3
    // two are copied.
    if (locPath.myMovingFlag && locGroundDistance2(locPath.myMoveTarget, aPoint) <= locPick2)
    {
      anOut.Add(locPath.myMoveTarget);
      for (int j = 0; j < locPath.myQueuedCount; ++j)
        anOut.Add(locPath.myQueuedPoints[j]);
      break;
    }
    for (int j = 0; j < locPath.myQueuedCount; ++j)
      if (locGroundDistance2(locPath.myQueuedPoints[j], aPoint) <= locPick2)
      {
        for (int k = j; k < locPath.myQueuedCount; ++k)
          anOut.Add(locPath.myQueuedPoints[k]);
        // Leaves only the inner loop; the outer one stops because its condition requires an empty
        // output.
        break;
      }
  }
  // A single point is no path to follow. The loop after this also refuses a path whose points all
  // lie within PATH_MIN_LENGTH of the picked point.
  if (anOut.Count() < 2)
    return false;
  const float locLength2 = PATH_MIN_LENGTH * PATH_MIN_LENGTH;
  for (int i = 0; i < anOut.Count(); ++i)
    if (locGroundDistance2(anOut[i], aPoint) > locLength2)
      return true;
  return false;
}

// Mostly arms a move drag and sends nothing: RunDragSteps previews it while the button is held,
// and IssueDragMove sends it on release. Returns false, leaving the drag state untouched, when the
// stack is full or the target is not allowed.
bool SYP_TangibleUI::IssueMoveOrder(float aSpread, bool aQueueFlag)
{
  if (*myOrderMode == MODE_STACK && mySelection && IsStackFull(mySelection->GetMaxQueuedOrders()))
    return false;
  if (!IsTargetInPlayfield())
  {
    // Only a lone deep-water squad may head out of the playable area.
    bool locDeepWater = false;
    if (mySelection && mySelection->GetSelection().Count() == 1)
      if (SYP_PredefinedSquad* locSquad = mySelection->GetSelection().GetSquad(0))
        if (SYP_Unit* locLeader = locSquad->GetLeader())
          locDeepWater = locLeader->GetUnitType() &&
                         locLeader->GetUnitType()->GetUnitCategory() == locCategoryDeepWater;
    if (!locDeepWater)
      return false;
  }
  myMoveDragFlag = true;
  // Move and attack drags exclude each other. BeginOrderDrag sets the same two flags the other way
  // round, and RunDragSteps relies on at most one being set.
  myAttackDragFlag = false;
  myDragQueueFlag = aQueueFlag;
  myDragStartTime = (float)KI_Time::ourCurrentTime + locDragDelay;
  for (int i = 0; i < 3; ++i)
    myDragStart[i] = myGroundTarget[i];
  myOrderSpreadFactor = aSpread;
  // On the mega map the move goes at once, unless a viewed squad is selected.
  if (IsMegaMapOpen() && mySelection && mySelection->GetSelection().Count() > 0 && !mySelection->HasForeignUnits())
  {
    const KC_Vector3f locStart(myDragStart[0], myDragStart[1], myDragStart[2]);
    mySelection->PlanFormationMove(locStart, locStart, mySelection->GetFormationType(), true, aSpread, false, false,
                                   GetCoverDistance());
    mySelection->Move(false, aQueueFlag ? 1 : 0, mySelection->GetSlowestSpeed(), locStart);
  }
  myDraggedFlag = false;
  return true;
}

// Ends the move drag begun by IssueMoveOrder, and also serves UpdateMoveOrder's direct click. A
// queued order that starts on an existing path follows that path; otherwise a formation move is
// sent. Only the path case ends the order mode here, so a caller wanting that after a plain move
// must do it itself.
SYP_TangibleUI::OrderSent SYP_TangibleUI::IssueDragMove(bool aQueueFlag, bool aBackwardsFlag)
{
  const bool locMapOpen = IsMegaMapOpen();
  // Outside the mega map the shared queue flag replaces the argument, even when it is false; on
  // the mega map the argument counts. Stack mode queues in both cases.
  bool locQueue = aQueueFlag;
  if (!locMapOpen && myQueueOrders)
    locQueue = *myQueueOrders;
  if (*myOrderMode == MODE_STACK)
    locQueue = true;
  const bool locBackwards =
      aBackwardsFlag || IsActionHeld("BACKWARDS_MOVE_MODIFIER") || *myOrderMode == MODE_MOVE_BACKWARDS;
  const bool locHasSquads = mySelection && mySelection->GetSelection().Count() > 0;
  const KC_Vector3f locStart(myDragStart[0], myDragStart[1], myDragStart[2]);

  if (locQueue && !locMapOpen && myQueuedPathSource)
  {
    QueuedPath locPaths[64];
    const int locCount = myQueuedPathSource(locPaths, 64);
    if (FindQueuedPathNear(locStart, locPaths, locCount, myLastPath))
    {
      myMoveDragFlag = false;
      if (locHasSquads)
      {
        // One copy of the path is needed per member, so the largest selected squad sets the
        // number. Squads of 4 and 7 give 7 copies; the cap of locMaxPathMembers keeps the count
        // inside the array.
        int locMembers = 1;
        for (int i = 0; i < mySelection->GetSelection().Count(); ++i)
          if (SYP_PredefinedSquad* locSquad = mySelection->GetSelection().GetSquad(i))
            locMembers = locSquad->Count() > locMembers ? locSquad->Count() : locMembers;
        KC_GrowingArray<KC_Vector3f> locCopies[locMaxPathMembers];
        if (locMembers > locMaxPathMembers)
          locMembers = locMaxPathMembers;
        for (int i = 0; i < locMembers; ++i)
          if (locCopies[i].Init(myLastPath.Count(), 8))
            for (int j = 0; j < myLastPath.Count(); ++j)
            locCopies[i].Add(myLastPath[j]);
        mySelection->FollowPaths(locCopies, locMembers, (int)mySelection->GetSlowestSpeed(), 1, locBackwards ? 1 : 0,
                                 0);
      }
      myDraggedFlag = false;
      EndOrderMode();
      return SENT_PATH;
    }
  }
  myMoveDragFlag = false;
  // All three coordinates at zero mean that no ground target has been set, so nothing is sent.
  const bool locTargetSet = myGroundTarget[0] != 0.0f || myGroundTarget[1] != 0.0f || myGroundTarget[2] != 0.0f;
  if (!locHasSquads || !locTargetSet)
    return SENT_NONE;
  const KC_Vector3f locTarget(myGroundTarget[0], myGroundTarget[1], myGroundTarget[2]);
  const KC_Vector3f locFacing(myDragFacing[0], myDragFacing[1], myDragFacing[2]);
  mySelection->PlanFormationMove(locTarget, myDraggedFlag ? locTarget + locFacing : locTarget,
                                 mySelection->GetFormationType(), true, myOrderSpreadFactor, false, false,
                                 GetCoverDistance());
  mySelection->Move(locBackwards, locQueue ? 1 : 0, mySelection->GetSlowestSpeed(), locTarget);
  return SENT_MOVE;
}

// Arms an attack drag on the enemies under the cursor or on a building. With neither it returns
// false and leaves the drag flags as they were, so the caller can try another order.
bool SYP_TangibleUI::BeginOrderDrag(const SYP_Building* aBuilding, bool aQueueFlag)
{
  KC_ASSERT_TEXT(!IsMegaMapOpen(),
                 "!ZAVP_Root::ourPlayer->GetMegaMap()->IsEnabled() && \"Should not happen in megamap mode!\"");
  // Copied because picking refills myEnemyTargets while the button is held; the attack must go to
  // what was under the cursor at the press.
  myDragTargets.RemoveAll();
  for (int i = 0; i < myEnemyTargets.Count(); ++i)
    myDragTargets.Add(myEnemyTargets[i]);
  myDragBuilding = aBuilding;
  if (myDragTargets.Count() == 0 && !myDragBuilding)
    return false;
  myAttackDragFlag = true;
  myMoveDragFlag = false;
  myDraggedFlag = false;
  myDragQueueFlag = aQueueFlag;
  myDragStartTime = (float)KI_Time::ourCurrentTime + locDragDelay;
  for (int i = 0; i < 3; ++i)
    myDragStart[i] = myGroundTarget[i];
  return true;
}

SYP_TangibleUI::OrderSent SYP_TangibleUI::EndOrderDrag(bool aQueueFlag, bool aBackwardsFlag)
{
  // Read before the attack is issued, because IssueAttackOrder resets the mode itself.
  const bool locStack = *myOrderMode == MODE_STACK;
  bool locQueue = aQueueFlag || myDragQueueFlag;
  myAttackDragFlag = false;
  // A moved drag first walks to its start, the attack queued behind it.
  if (myDraggedFlag && mySelection && mySelection->GetSelection().Count() > 0)
  {
    const KC_Vector3f locStart(myDragStart[0], myDragStart[1], myDragStart[2]);
    const KC_Vector3f locFacing(myDragFacing[0], myDragFacing[1], myDragFacing[2]);
    mySelection->PlanFormationMove(locStart, locStart + locFacing, mySelection->GetFormationType(), true,
                                   myOrderSpreadFactor, false, false, GetCoverDistance());
    mySelection->Move(aBackwardsFlag, locQueue ? 1 : 0, mySelection->GetSlowestSpeed(), locStart);
    // Without this the attack would replace the walk just ordered instead of following it.
    locQueue = true;
  }
  myDraggedFlag = false;
  const OrderSent locSent = IssueAttackOrder(&myDragTargets, myDragBuilding, locQueue, 0, 5.0f);
  myDragBuilding = nullptr;
  // IssueAttackOrder returns early while the mega map is open and then leaves the mode alone, so
  // stack mode is also ended here.
  if (locStack)
    EndOrderMode();
  return locSent;
}

// Runs the drag armed by IssueMoveOrder or BeginOrderDrag. While the button is held it only
// updates the preview and returns SENT_NONE; on release it hands over to IssueDragMove or
// EndOrderDrag, which use the myDraggedFlag and facing left by the last held step.
SYP_TangibleUI::OrderSent SYP_TangibleUI::RunDragSteps(const DragInput& anInput)
{
  if (!myMoveDragFlag && !myAttackDragFlag)
    return SENT_NONE;
  // Tested before the delay below, so a click shorter than locDragDelay still sends its order. Not
  // being held counts as a release too, which ends the drag if the release itself was not seen.
  if (anInput.myRightReleasedFlag || !anInput.myRightHeldFlag)
  {
    const bool locBackwards = IsActionHeld("BACKWARDS_MOVE_MODIFIER") || *myOrderMode == MODE_MOVE_BACKWARDS;
    if (myMoveDragFlag)
      return IssueDragMove(myDragQueueFlag, locBackwards);
    return EndOrderDrag(myDragQueueFlag, locBackwards);
  }
  if (anInput.myNow < myDragStartTime)
    return SENT_NONE;
  float locCameraAt[3] = {0.0f, 0.0f, 0.0f};
  if (ourServices.myGetCameraPosition)
    ourServices.myGetCameraPosition(locCameraAt);
  const KC_Vector3f locCamera(locCameraAt[0], locCameraAt[1], locCameraAt[2]);
  const KC_Vector3f locStart(myDragStart[0], myDragStart[1], myDragStart[2]);
  const KC_Vector3f locGround(myGroundTarget[0], myGroundTarget[1], myGroundTarget[2]);
  const bool locMapOpen = IsMegaMapOpen();
  const bool locHasSquads = mySelection && mySelection->GetSelection().Count() > 0;
  if (myMoveDragFlag)
  {
    // Worked out anew each step, so moving the cursor back near the start turns the drag into a
    // plain click again.
    myDraggedFlag = !locMapOpen && IsDragMoved(locStart, locGround, locCamera, 0.01f);
    if (myDraggedFlag)
    {
      const KC_Vector3f locFacing = GetDragFacing(locStart, locGround);
      myDragFacing[0] = locFacing.x;
      myDragFacing[1] = locFacing.y;
      myDragFacing[2] = locFacing.z;
      if (locHasSquads)
        mySelection->PlanFormationMove(locStart, locStart + locFacing, mySelection->GetFormationType(), true,
                                       myOrderSpreadFactor, false, false, GetCoverDistance());
    }
    else if (locHasSquads)
      mySelection->PlanFormationMove(locStart, locStart, mySelection->GetFormationType(), true, myOrderSpreadFactor,
                                     false, false, GetCoverDistance());
    return SENT_NONE;
  }
  // The attack drag: a moved one previews the walk to its start, with the
  // red line from there to the cursor and the facing back along it.
  myDraggedFlag = IsDragMoved(locStart, locGround, locCamera, 0.02f);
  if (!myDraggedFlag)
    return SENT_NONE;
  KC_Vector3f locFacing = GetDragFacing(locGround, locStart);
  myDragFacing[0] = locFacing.x;
  myDragFacing[1] = locFacing.y;
  myDragFacing[2] = locFacing.z;
  if (locHasSquads)
    mySelection->PlanFormationMove(locStart, locStart + locFacing, mySelection->GetFormationType(), true,
                                   myOrderSpreadFactor, false, false, GetCoverDistance());
  if (ourServices.myDrawLine)
  {
    const auto locHeight = [](float anX, float aZ) {
      return ourServices.myGetTerrainHeight ? ourServices.myGetTerrainHeight(anX, aZ) : 0.0f;
    };
    const float locStartHeight = locHeight(locStart.x, locStart.z);
    const float locFrom[3] = {locStart.x, locStartHeight + 1.0f, locStart.z};
    // Outside the playable area the line's far end takes the start's height instead of looking up
    // the terrain there.
    const float locTo[3] = {locGround.x, IsTargetInPlayfield() ? locHeight(locGround.x, locGround.z) : locStartHeight,
                            locGround.z};
    ourServices.myDrawLine(locFrom, locTo, ATTACK_DRAG_LINE_COLOR, 1.0f);
  }
  return SENT_NONE;
}

int SYP_TangibleUI::GetAttackOrderFlags(bool aQueueFlag, bool aStackModeFlag, bool aGroundWeaponFlag)
{
  int locFlags = 0;
  if (aQueueFlag || aStackModeFlag)
    locFlags |= ORDER_QUEUE;
  if (aGroundWeaponFlag)
    locFlags |= ORDER_GROUND;
  return locFlags;
}

// Picks one kind of target in a fixed order: units, then the building, then the ground. The ground
// is used only if ORDER_GROUND is set, by the caller or by a selected unit's weapon, and only that
// case uses aRadius. The result names the kind chosen.
SYP_TangibleUI::OrderSent SYP_TangibleUI::IssueAttackOrder(const FixedList<uint16_t>* someUnits,
                                                           const SYP_Building* aBuilding, bool aQueueFlag,
                                                           int someFlags, float aRadius)
{
  if (IsMegaMapOpen())
    return SENT_NONE;
  const bool locStack = *myOrderMode == MODE_STACK;
  // The ground-attack bit: a selected unit carries a weapon that fires at
  // the ground, wherever the target lies.
  bool locGroundWeapon = false;
  const SYP_UnitSelection::Selection* locSelected = mySelection ? &mySelection->GetSelection() : nullptr;
  for (int i = 0; locSelected && !locGroundWeapon && i < locSelected->Count(); ++i)
  {
    const SYP_PredefinedSquad* locSquad = locSelected->GetSquad(i);
    for (int m = 0; locSquad && !locGroundWeapon && m < locSquad->Count(); ++m)
    {
      const SYP_Unit* locUnit = locSquad->GetUnit(m);
      locGroundWeapon = locUnit && locUnit->GetShooter() && locUnit->GetShooter()->CanAttackGround();
    }
  }
  const int locFlags = someFlags | GetAttackOrderFlags(aQueueFlag || (myQueueOrders && *myQueueOrders), locStack,
                                                       locGroundWeapon);
  OrderSent locSent = SENT_NONE;
  if (someUnits && someUnits->Count() > 0)
  {
    if (mySelection)
    {
      // Sized from the count, which is above zero here, and filled with ids because AttackUnits
      // takes a growing array and not the fixed list.
      KC_GrowingArray<uint16_t> locIds(someUnits->Count(), 16);
      for (int i = 0; i < someUnits->Count(); ++i)
        locIds.Add((*someUnits)[i]);
      mySelection->AttackUnits(locIds, false, locFlags);
    }
    locSent = SENT_UNITS;
  }
  else if (aBuilding)
  {
    if (mySelection)
      mySelection->AttackBuilding(*aBuilding, locFlags, 0);
    locSent = SENT_BUILDING;
  }
  else if (locFlags & ORDER_GROUND)
  {
    if (mySelection)
      mySelection->AttackGround(KC_Vector3f(myGroundTarget[0], myGroundTarget[1], myGroundTarget[2]), locFlags,
                                aRadius);
    locSent = SENT_GROUND;
  }
  if (locStack)
    EndOrderMode();
  return locSent;
}

// The first press on a unit moves the camera and opens a window; a second press on the same unit
// inside it focuses the unit. Presses at 10.0, 10.3 and 10.4 give FOCUS_MOVE, FOCUS_UNIT and
// FOCUS_MOVE.
SYP_TangibleUI::CameraFocus SYP_TangibleUI::DecideCameraFocus(int aUnitIndex, bool aSpecialFlag,
                                                              bool aRightPressFlag, float aNow)
{
  if (!aSpecialFlag || !aRightPressFlag)
    return FOCUS_NONE;
  if (aUnitIndex == myFocusUnit && aNow < myFocusWindowEnd)
  {
    // Closes the window, so a third quick press starts a new pair instead of focusing again.
    myFocusWindowEnd = -1.0f;
    return FOCUS_UNIT;
  }
  myFocusUnit = aUnitIndex;
  myFocusWindowEnd = aNow + locClickWindow;
  return FOCUS_MOVE;
}

// ---- Order-mode steps

void SYP_TangibleUI::RegisterOrderSteps()
{
  ourSteps.myModes[MODE_MOVE] = &SYP_TangibleUI::UpdateMoveOrder;
  ourSteps.myModes[MODE_MOVE_BACKWARDS] = &SYP_TangibleUI::UpdateMoveOrder;
  ourSteps.myModes[MODE_STACK] = &SYP_TangibleUI::UpdateStack;
  ourSteps.myModes[MODE_FOLLOW] = &SYP_TangibleUI::UpdateFollow;
  ourSteps.myModes[MODE_LAY_BRIDGE] = &SYP_TangibleUI::UpdateLayBridge;
  ourSteps.myModes[MODE_FORCE_ATTACK] = &SYP_TangibleUI::UpdateForceAttack;
  ourSteps.myModes[MODE_REPAIR] = &SYP_TangibleUI::UpdateRepair;
  ourSteps.myModes[MODE_PLACE_REQUEST] = &SYP_TangibleUI::UpdatePlaceRequest;
  ourSteps.myExplicitPoint = &SYP_TangibleUI::UpdateExplicitPoint;
  ourSteps.myDirectControl = &SYP_TangibleUI::EnterDirectControl;
  ourSteps.myBoxStep = &SYP_TangibleUI::UpdateBoxStep;
  ourSteps.myFinishSelectionBox = &SYP_TangibleUI::FinishSelectionBox;
}

void SYP_TangibleUI::UpdateStack()
{
  const bool locLeftPress = myCursor && myCursor->WasButtonPressed(0);
  // Comes first, so the press that ends the mode is not also handled as a box or idle click in the
  // same frame.
  if (EndStackUnlessHeld(locLeftPress, IsActionHeld("STACK"), myQueueOrders))
  {
    SetCursor(SYP_Cursor::SHAPE_STANDARD, false, -1);
    return;
  }
  if (myBoxRunningFlag)
  {
    RunStep(ourSteps.myBoxStep);
    RunStep(ourSteps.myFinishSelectionBox);
  }
  else
    UpdateIdle();
}

void SYP_TangibleUI::UpdateFollow()
{
  if (IsMegaMapOpen())
    return;
  myFriendlyTargets.RemoveAll();
  myEnemyTargets.RemoveAll();
  // Refreshes myHoverUnits, so it must run before the hovered unit is read below.
  const int locFlags = Pick(true, -1);
  // A visible unit of the local team under the cursor is the one to follow.
  SYP_Unit* locTarget = nullptr;
  HoverUnit u;
  if ((locFlags & PICK_UNIT) && GetVisibleHoverUnit(u) && u.myLocalTeamFlag)
    locTarget = SYP_UnitContainer::LookupUnit(myHoverUnits[0]);
  if (locTarget)
    myFriendlyTargets.Add((uint16_t)myHoverUnits[0]);
  SetCursor(SYP_Cursor::SHAPE_FOLLOW, locTarget != nullptr, -1);
  // Tested before the left button, so cancelling wins when both are pressed in one frame.
  if (myCursor && myCursor->WasButtonPressed(1))
  {
    EndOrderMode();
    return;
  }
  // Without a followable friend under the cursor a left press still ends the mode.
  if (myCursor && myCursor->WasButtonPressed(0))
  {
    if (locTarget && mySelection)
      mySelection->Follow(*locTarget);
    EndOrderMode();
  }
}

void SYP_TangibleUI::UpdateMoveOrder()
{
  SetCursor(SYP_Cursor::SHAPE_EXPLICIT, true, -1);
  if (myCursor && myCursor->WasButtonPressed(1))
  {
    EndOrderMode();
    return;
  }
  const int locFlags = Pick(true, -1);
  const float locNow = (float)KI_Time::ourCurrentTime;
  const bool locSquads = ourServices.myHasSelectedSquads && ourServices.myHasSelectedSquads();
  bool locFeedbackStarted = false;
  if (!(locFlags & PICK_GROUND))
  {
    // A downward ray past the ground's edge with squads selected: the
    // playable area shows and the move is not allowed.
    if (locSquads && myPickDownwardFlag)
    {
      StartPlayfieldFeedback(locNow);
      SetCursor(SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, true, -1);
      myPlayfieldFeedbackEnd = locNow + myPlayfieldBorder.myFadeTime;
    }
    else if (myPlayfieldFeedbackFlag)
    {
      myPlayfieldFeedbackEnd = locNow + myPlayfieldBorder.myFadeTime;
      myPlayfieldFeedbackFlag = false;
    }
    return;
  }
  const bool locBackwards = IsActionHeld("BACKWARDS_MOVE_MODIFIER") || *myOrderMode == MODE_MOVE_BACKWARDS;
  if (locBackwards)
    SetCursor(SYP_Cursor::SHAPE_BACKWARDS, true, -1);
  // A target the selection cannot reach: outside the playable area the
  // border shows; the cursor says the move is not allowed.
  if (locSquads && !IsMegaMapOpen() &&
      ((ourServices.mySelectionReaches && !ourServices.mySelectionReaches(myGroundTarget)) || !IsTargetInPlayfield()))
  {
    if (!IsTargetInPlayfield())
    {
      StartPlayfieldFeedback(locNow);
      locFeedbackStarted = true;
    }
    SetCursor(SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, true, -1);
  }
  // The feedback fades out once the cursor leaves the outside.
  if (myPlayfieldFeedbackFlag)
  {
    myPlayfieldFeedbackEnd = locNow + myPlayfieldBorder.myFadeTime;
    if (!locFeedbackStarted)
      myPlayfieldFeedbackFlag = false;
  }
  if (myCursor && myCursor->WasButtonPressed(0))
  {
    // This mode has no drag, so the click serves as the drag's start and the flag is cleared.
    // IssueDragMove then looks for a queued path at the click and plans without a facing.
    for (int i = 0; i < 3; ++i)
      myDragStart[i] = myGroundTarget[i];
    myDraggedFlag = false;
    IssueDragMove(false, locBackwards);
    // Must follow IssueDragMove, which still reads the mode and the queue flag that this resets.
    EndOrderMode();
  }
}

// ---- The bridge order

float SYP_TangibleUI::GetBridgeEndLength(const KC_Vector3f& aFrom, const KC_Vector3f& anEnd)
{
  if (!myOrderWorld)
    return UNREACHABLE_LENGTH;
  float locLength = 0.0f;
  if (myOrderWorld->GetPathLength(aFrom, anEnd, locBridgePathType, locLength))
    return locLength;
  if (myOrderWorld->IsSegmentPassable(aFrom, anEnd, locBridgePathType))
    return std::sqrt(locGroundDistance2(aFrom, anEnd));
  return UNREACHABLE_LENGTH;
}

bool SYP_TangibleUI::PlanBridgeApproach(const KC_Vector3f& anA, float aLengthToA, const KC_Vector3f& aB,
                                        float aLengthToB, float aDistance, BridgeApproach& anOut)
{
  // One reachable end is enough, as the comparison below then picks it. Equal lengths choose A.
  if (aLengthToA >= UNREACHABLE_LENGTH && aLengthToB >= UNREACHABLE_LENGTH)
    return false;
  const bool locNearA = aLengthToA <= aLengthToB;
  anOut.myStart = locNearA ? anA : aB;
  anOut.myFar = locNearA ? aB : anA;
  // Points from the far end to the near one, so adding it to the start moves away from the water.
  // With the start at the origin, the far end at (20, 0, 0) and a distance of 5, the approach is
  // (-5, 0, 0) and the heading is a quarter turn; a heading of 0 faces along +z.
  KC_Vector3f locBack(anOut.myStart.x - anOut.myFar.x, 0.0f, anOut.myStart.z - anOut.myFar.z);
  locBack.NormalizeSafe();
  // The layer waits on the near bank, facing across.
  anOut.myApproach = anOut.myStart + locBack * aDistance;
  anOut.myHeading = std::atan2(-locBack.x, -locBack.z);
  return true;
}

bool SYP_TangibleUI::IssueBridgeOrder(const KC_Vector3f& anA, const KC_Vector3f& aB, const KC_Vector3f& aUnitPosition,
                                      float anApproachDistance)
{
  if (IsMegaMapOpen())
    return false;
  BridgeApproach locPlan;
  if (!PlanBridgeApproach(anA, GetBridgeEndLength(aUnitPosition, anA), aB, GetBridgeEndLength(aUnitPosition, aB),
                          anApproachDistance, locPlan))
    return false;
  if (mySelection && mySelection->GetSelection().Count() > 0)
  {
    const KC_Vector3f locAcross = locPlan.myFar - locPlan.myStart;
    mySelection->PlanFormationMove(locPlan.myApproach, locPlan.myApproach + locAcross, mySelection->GetFormationType(),
                                   true, myOrderSpreadFactor, false, false, GetCoverDistance());
    mySelection->Move(false, 0, mySelection->GetSlowestSpeed(), locPlan.myApproach);
    // The heading is planned in radians but passed on as whole degrees, rounded to the nearest.
    mySelection->LayBridge(locPlan.myApproach.x, locPlan.myApproach.y, locPlan.myApproach.z,
                           (int)std::lround(locPlan.myHeading * 180.0f / 3.14159265f), 0);
  }
  *myOrderMode = locOrderModeNone;
  return true;
}

void SYP_TangibleUI::UpdateLayBridge()
{
  if (IsMegaMapOpen())
    return;
  LayBridgeInput locInput;
  locInput.myPickFlags = Pick(true, -1);
  locInput.myLeftPressFlag = myCursor && myCursor->WasButtonPressed(0);
  locInput.myLeftReleaseFlag = myCursor && myCursor->WasButtonReleased(0);
  locInput.myRightPressFlag = myCursor && myCursor->WasButtonPressed(1);
  RunLayBridge(locInput);
}

// Takes its input as a struct and returns the outcome, while UpdateLayBridge does the picking and
// reads the buttons. Cancelling is tested first, so a right press works even with no ground under
// the cursor.
SYP_TangibleUI::LayBridgeResult SYP_TangibleUI::RunLayBridge(const LayBridgeInput& anInput)
{
  if (anInput.myRightPressFlag)
  {
    EndOrderMode();
    return BRIDGE_CANCELLED;
  }
  if (!(anInput.myPickFlags & PICK_GROUND))
    return BRIDGE_NONE;
  // Only a target in the water looks for a spot.
  const bool locWater = (anInput.myPickFlags & PICK_WATER) ||
                        (myOrderWorld && myGroundTarget[1] <= myOrderWorld->GetWaterLevel());
  BridgeLayerTraits locLayer;
  if (!locWater || !myBridgeLayerSource || !myBridgeLayerSource(locLayer))
    return BRIDGE_NONE;
  const KC_Vector3f locTarget(myGroundTarget[0], myGroundTarget[1], myGroundTarget[2]);
  KC_Vector3f locA, locB;
  if (!FindBridgeSpot(locTarget, locLayer.myDirection, locLayer.myLength, locLayer.myMaxSlope, locA, locB))
    return BRIDGE_NONE;
  // The layer shows where its bridge would lie.
  if (locLayer.myLayer)
    locLayer.myLayer->ShowGhostBridge(locA, locB, false);
  // Either edge of the left button gives the order. A press where no spot was found can thus still
  // be completed by releasing over a valid one.
  if (!anInput.myLeftPressFlag && !anInput.myLeftReleaseFlag)
    return BRIDGE_SPOT;
  // A refused order keeps the mode active and reports only the spot, so the player can try again.
  return IssueBridgeOrder(locA, locB, locLayer.myUnitPosition, locLayer.myApproachDistance) ? BRIDGE_ORDERED
                                                                                             : BRIDGE_SPOT;
}
