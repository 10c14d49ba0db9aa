// The tangible UI's force-attack, repair, place-request and explicit-point
// modes, the selection of a unit's type around it, the enter order and the
// box step's building selection. Each frame the step picks, shows the mode's cursor and, on the
// deciding click, orders the selection and ends the mode.
#include "syp_tangibleui.h"

#include "kc_vector3f.h"
#include "sy3d_rep.h"

#include "syp_buildingcontainer.h"
#include "syp_cursor.h"
#include "syp_uihandler.h"
#include "syp_unitselection.h"

#include "ki_time.h"
#include "zavp_root.h"
#include "zek.h"

#include <cmath>

namespace
{
// Runs the tangible UI's order modes and its clicks on units and buildings, one step per frame.
// The Update methods and their like read the pick and the buttons, then pass plain values to a
// matching Run method, which sets the cursor, issues orders and reports the outcome. The steps
// share the hover lists filled by the pick, the friendly and enemy target lists, the ground target
// and the current order mode. The game is reached through optional service callbacks, which are
// tested before use. The building to enter is remembered between frames, so RunEnterOrder depends
// on its earlier calls.
const Zek* locMember(const Zek* aNode, const char* aName) { return aNode ? aNode->GetMember(aName) : nullptr; }
} // namespace

// A missing cursor reads as no press. The persistent flag is not set here; UpdateForceAttack adds
// it.
SYP_TangibleUI::ModeInput SYP_TangibleUI::ReadModeInput(int somePickFlags) const
{
  ModeInput locInput;
  locInput.myPickFlags = somePickFlags;
  locInput.myLeftPressFlag = myCursor && myCursor->WasButtonPressed(0);
  locInput.myRightPressFlag = myCursor && myCursor->WasButtonPressed(1);
  return locInput;
}

// Looks at the first hover unit only. anOut may already be filled when the answer is false, so
// callers must go by the return value.
bool SYP_TangibleUI::GetVisibleHoverUnit(HoverUnit& anOut) const
{
  if (myHoverUnits.Count() == 0 || !ourServices.myGetHoverUnit || !ourServices.myGetHoverUnit(myHoverUnits[0], anOut))
    return false;
  float locGround = 0.0f, locDistance = 0.0f;
  // Without this service there is no ground hit, and the terrain test works with zeros.
  const bool locGroundHit = ourServices.myGetGroundBeforeUnit &&
                            ourServices.myGetGroundBeforeUnit(myHoverUnits[0], locGround, locDistance);
  return anOut.myVisibleFlag && !IsHiddenByTerrain(anOut.myIconDrawnFlag, locGroundHit, locGround, locDistance);
}

// ---- Force attack

void SYP_TangibleUI::UpdateForceAttack()
{
  // Tested before the pick, so an open map leaves the hover and target lists as they were.
  if (IsMegaMapOpen())
    return;
  // The step empties the target lists before its pick fills the hover lists.
  myFriendlyTargets.RemoveAll();
  myEnemyTargets.RemoveAll();
  ModeInput locInput = ReadModeInput(Pick(true, -1));
  // While the action is held, an order does not end the mode and several targets can be attacked
  // in turn.
  locInput.myPersistentFlag = IsActionHeld("ATTACK");
  RunForceAttack(locInput);
}

// Handles the first match of unit, building and ground. Each click on a valid target gives one
// order and, unless the input is persistent, ends the mode.
SYP_TangibleUI::ModeResult SYP_TangibleUI::RunForceAttack(const ModeInput& anInput)
{
  if (IsMegaMapOpen())
    return STEP_NONE;
  // Repeated here because this step can also be called with ready input, without
  // UpdateForceAttack.
  myFriendlyTargets.RemoveAll();
  myEnemyTargets.RemoveAll();
  // Stamped only when the mode was on neither in the last frame nor already in this one, so the
  // time marks the start of an unbroken run.
  if (!myForceAttackLastFrameFlag && !myForceAttackFlag)
    myForceAttackStartTime = KI_Time::ourCurrentTime;
  myForceAttackFlag = true;

  const int locFlags = anInput.myPickFlags;
  const bool locGroundWeapon = ourServices.myFirstUnitFiresAtGround && ourServices.myFirstUnitFiresAtGround();
  ModeResult locResult = STEP_NONE;
  // Ends the mode after an order unless it is persistent, and hands the result back so that a
  // branch can return or store it.
  auto locOrdered = [&](ModeResult aResult) {
    if (!anInput.myPersistentFlag)
      EndOrderMode();
    return aResult;
  };

  // A weapon that fires at the ground skips this branch, so a picked unit falls through to the
  // building or ground below it.
  if ((locFlags & PICK_UNIT) && myHoverUnits.Count() > 0 && !locGroundWeapon)
  {
    HoverUnit u;
    if (GetVisibleHoverUnit(u))
    {
      if (u.myLocalTeamFlag)
      {
        SetCursor(SYP_Cursor::SHAPE_EXPLICIT, true, -1);
        // A unit of the local team goes into the friendly list, so a click on it reaches the order
        // below with no enemy list.
        myFriendlyTargets.Add(myHoverUnits[0]);
      }
      else
      {
        myEnemyTargets.Add(myHoverUnits[0]);
        const int locPreview = ourServices.myGetAttackPreview ? ourServices.myGetAttackPreview(myHoverUnits[0]) : 3;
        const bool locInRange = IsAttackType(locPreview) && IsTargetInPlayfield();
        SetCursor(locInRange ? SYP_Cursor::SHAPE_ATTACK : SYP_Cursor::SHAPE_ATTACK_OOR, true, -1);
      }
    }
    if (anInput.myLeftPressFlag)
    {
      // An empty list is passed as null. The click counts whether or not the unit was visible, and
      // the result is the same.
      IssueAttackOrder(myEnemyTargets.Count() > 0 ? &myEnemyTargets : nullptr, nullptr, false, ORDER_FORCE,
                       FORCE_ATTACK_UNIT_RADIUS);
      return locOrdered(STEP_ATTACK_UNITS);
    }
    // Over a unit a right press cancels even a persistent mode; the test at the end of this method
    // does not.
    if (anInput.myRightPressFlag)
    {
      EndOrderMode();
      return STEP_CANCELLED;
    }
    return STEP_NONE;
  }

  // Shared by the building and ground branches; without the service nothing on the ground can be
  // attacked.
  const bool locCanAttack = ourServices.mySelectionCanAttackGround &&
                            ourServices.mySelectionCanAttackGround(myGroundTarget) && IsTargetInPlayfield();
  if ((locFlags & PICK_BUILDING) && myHoverBuildings.Count() > 0)
  {
    if (locCanAttack)
      ShowAttackCursor(1, myGroundTarget, 1.0f);
    else
      SetCursor(SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, false, -1);
    if (anInput.myLeftPressFlag && locCanAttack)
    {
      // If the id is not found no order goes out, but the click is still used and the mode ends as
      // usual.
      const SYP_Building* locBuilding = myBuildings ? myBuildings->FindBuilding((int)myHoverBuildings[0]) : nullptr;
      if (locBuilding)
        IssueAttackOrder(nullptr, locBuilding, false, ORDER_FORCE, 0.0f);
      locResult = locOrdered(STEP_ATTACK_BUILDING);
    }
  }
  else if (locFlags & PICK_GROUND)
  {
    if (locCanAttack)
    {
      float locRadius = 0.0f;
      const bool locBallistic = ourServices.myIsSelectionBallistic && ourServices.myIsSelectionBallistic();
      float locMinimum = 0.0f, locMaximum = 0.0f, locCentre[3] = {0.0f, 0.0f, 0.0f};
      const bool locRanges =
        ourServices.myGetSelectionRanges && ourServices.myGetSelectionRanges(locMinimum, locMaximum, locCentre);
      // The distance formula needs the ranges, so a ballistic selection without them falls back to
      // the hit chance.
      if (locBallistic && locRanges)
      {
        // The full distance, height included: offsets of 30, 0 and 40 from the centre give 50.
        const float locX = myGroundTarget[0] - locCentre[0];
        const float locY = myGroundTarget[1] - locCentre[1];
        const float locZ = myGroundTarget[2] - locCentre[2];
        locRadius = GetForceAttackRadius(true, std::sqrt(locX * locX + locY * locY + locZ * locZ), locMaximum, 0.0f);
      }
      else
      {
        const float locChance = ourServices.myGetHitChance ? ourServices.myGetHitChance(myGroundTarget, 0.0f) : 0.0f;
        locRadius = GetForceAttackRadius(false, 0.0f, 0.0f, locChance);
      }
      myCircleShownFlag = true;
      for (int i = 0; i < 3; ++i)
        myCircleCentre[i] = myGroundTarget[i];
      myCircleRadius = locRadius;
      SetCursor(SYP_Cursor::SHAPE_ATTACK, true, -1);
      if (anInput.myLeftPressFlag)
      {
        // The circle fades out from here, a little smaller.
        myCircleShownFlag = false;
        myCircleFadeRemaining = myCircleFadeTime;
        // The radius is set anew each frame above, so the shrink applies once, to the circle that
        // fades.
        myCircleRadius -= FORCE_ATTACK_CIRCLE_SHRINK;
        IssueAttackOrder(nullptr, nullptr, false, ORDER_FORCE | ORDER_GROUND, 0.0f);
        locResult = locOrdered(STEP_ATTACK_GROUND);
      }
    }
    else
      SetCursor(SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, false, -1);
  }

  // A result already set wins over a right press in the same step.
  if (locResult == STEP_NONE && anInput.myRightPressFlag && !anInput.myPersistentFlag)
  {
    EndOrderMode();
    return STEP_CANCELLED;
  }
  return locResult;
}

// ---- Repair

void SYP_TangibleUI::UpdateRepair()
{
  if (IsMegaMapOpen())
    return;
  myFriendlyTargets.RemoveAll();
  myEnemyTargets.RemoveAll();
  // The argument is evaluated first, so the pick has filled the hover lists before the buttons are
  // read and the step begins.
  RunRepair(ReadModeInput(Pick(true, -1)));
}

// Sorts the hovered unit into the friendly list if it can be repaired, otherwise into the enemy
// list; the click below looks only at the friendly one.
SYP_TangibleUI::ModeResult SYP_TangibleUI::RunRepair(const ModeInput& anInput)
{
  if (IsMegaMapOpen())
    return STEP_NONE;
  myFriendlyTargets.RemoveAll();
  myEnemyTargets.RemoveAll();
  HoverUnit u;
  // The pick flag is tested first, so u is filled only when a unit was picked this time.
  if ((anInput.myPickFlags & PICK_UNIT) && GetVisibleHoverUnit(u))
  {
    const int locUnit = myHoverUnits[0];
    const bool locAttackable = ourServices.myCanAttackUnit && ourServices.myCanAttackUnit(locUnit);
    // Full health refuses even an own unit: 100 of 100 is turned down, 80 of 100 accepted. A unit
    // of another team passes if it is damaged and cannot be attacked.
    if ((!u.myLocalTeamFlag && locAttackable) || u.myHealth >= u.myMaxHealth)
    {
      myEnemyTargets.Add((uint16_t)locUnit);
      SetCursor(SYP_Cursor::SHAPE_REPAIR, false, -1);
    }
    else
    {
      myFriendlyTargets.Add((uint16_t)locUnit);
      SetCursor(SYP_Cursor::SHAPE_REPAIR, true, -1);
      if (ourServices.myShowTooltip)
      {
        // Stands in for a missing label, so that the format is never given a null string.
        static const KC_LocChar locEmpty[] = {0};
        const Zek* locTexts = locMember(myData, "myTUIText");
        const KC_LocChar* locLabel = locTexts ? locTexts->GetMemberValueLocString("myHealth", 0) : nullptr;
        KC_LocChar locHealth[128];
        KC_SFormatWide(locHealth, 128, u"%s %d/%d", locLabel ? locLabel : locEmpty, u.myHealth, u.myMaxHealth);
        const KC_LocChar* locLines[1] = {locHealth};
        ourServices.myShowTooltip(locLines, 1);
      }
    }
  }
  else
    SetCursor(SYP_Cursor::SHAPE_REPAIR, false, -1);

  // A click with nothing to repair leaves the mode running.
  if (anInput.myLeftPressFlag && myFriendlyTargets.Count() > 0)
  {
    if (mySelection)
    {
      // The target list holds 16-bit indices while Repair takes an array of int, hence the copy.
      KC_GrowingArray<int> locIds(myFriendlyTargets.Count(), 4);
      for (int i = 0; i < myFriendlyTargets.Count(); ++i)
        locIds.Add(myFriendlyTargets[i]);
      mySelection->Repair(locIds, 0);
    }
    // Ends the mode even if there was no selection to send the order to.
    EndOrderMode();
    return STEP_REPAIR;
  }
  if (anInput.myRightPressFlag)
  {
    EndOrderMode();
    return STEP_CANCELLED;
  }
  return STEP_NONE;
}

// ---- Place request and explicit point

void SYP_TangibleUI::UpdatePlaceRequest()
{
  // The pick keeps the ground target current for the HUD's request placement.
  Pick(true, -1);
  // Only the cancel is decided here; a left press is not read.
  if (myCursor && myCursor->WasButtonPressed(1))
    EndOrderMode();
}

void SYP_TangibleUI::UpdateExplicitPoint()
{
  const bool locRightPress = myCursor && myCursor->WasButtonPressed(1);
  ModeInput locInput;
  locInput.myRightPressFlag = locRightPress;
  // The cancelling press skips the pick, so the ground target is left as it was.
  if (!locRightPress)
    locInput = ReadModeInput(Pick(true, -1));
  RunExplicitPoint(locInput);
}

namespace
{
void locEndExplicitPoint()
{
  if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->ClearExplicitPointMode();
}
} // namespace

// Both ways out end the order mode and also clear the UI handler's explicit point mode; doing one
// without the other would leave the two out of step. A right press wins over a left one.
SYP_TangibleUI::ModeResult SYP_TangibleUI::RunExplicitPoint(const ModeInput& anInput)
{
  if (anInput.myRightPressFlag)
  {
    // Cancelling also stops a selection box in progress, which setting the point does not do.
    myBoxRunningFlag = false;
    EndOrderMode();
    locEndExplicitPoint();
    return STEP_CANCELLED;
  }
  SetCursor(SYP_Cursor::SHAPE_EXPLICIT, true, -1);
  if (!anInput.myLeftPressFlag)
    return STEP_NONE;
  if (ourServices.mySendExplicitPoint)
    ourServices.mySendExplicitPoint(myGroundTarget);
  EndOrderMode();
  locEndExplicitPoint();
  return STEP_EXPLICIT_POINT;
}

// ---- Same type around a unit

int SYP_TangibleUI::SelectSameTypeAround(int aUnit)
{
  // An unknown unit adds nothing and shows no marker.
  HoverUnit u;
  if (!ourServices.myGetHoverUnit || !ourServices.myGetHoverUnit(aUnit, u))
    return 0;
  const float locRadius = GetGroupSelectRadius(u.mySpecialFlag);
  int locAdded = 0;
  if (ourServices.myGetSameTypeAround)
  {
    uint16_t locUnits[LIST_CAPACITY];
    const int locCount = ourServices.myGetSameTypeAround(aUnit, locRadius, locUnits, LIST_CAPACITY);
    // The count is bounded again in case the service reports more than fits. Units already listed,
    // or refused by Add, are not counted, so the result is the number newly added.
    for (int i = 0; i < locCount && i < LIST_CAPACITY; ++i)
      if (!myFriendlyTargets.Contains(locUnits[i]) && myFriendlyTargets.Add(locUnits[i]))
        ++locAdded;
  }
  // A special unit still gathers its type, but gets no marker.
  if (!u.mySpecialFlag)
  {
    const float locGround =
      ourServices.myGetTerrainHeight ? ourServices.myGetTerrainHeight(u.myPosition[0], u.myPosition[2]) : 0.0f;
    const float locPoint[3] = {u.myPosition[0], locGround + mySettings.myGroupSelectHeight, u.myPosition[2]};
    // The scale is a diameter: a radius of 30 gives 60.
    ShowGroupSelectMarker(locPoint, 2.0f * locRadius, GROUP_SELECT_MARKER_COLOR, mySettings.myGroupSelectFadeoutTime);
  }
  return locAdded;
}

void SYP_TangibleUI::ShowGroupSelectMarker(const float (&aPoint)[3], float aScale, uint32_t aColor, float aFadeTime)
{
  // The service replaces the built-in marker entirely; the two are never both shown.
  if (ourServices.myShowGroupSelectMarker)
  {
    ourServices.myShowGroupSelectMarker(aPoint, aScale, aColor, aFadeTime);
    return;
  }
  if (!myGroupSelectMarker)
    return;
  myGroupSelectMarker->SetPosition(KC_Vector3f(aPoint[0], aPoint[1], aPoint[2]));
  myGroupSelectMarker->SetUniformScale(aScale);
  // Drops the top byte, so 0xFF00FF00 is passed as 0x0000FF00.
  myGroupSelectMarker->SetColor(aColor & 0x00FFFFFFu);
  myGroupSelectMarker->SetState("STND");
  myGroupSelectMarker->Show(false);
  myGroupSelectMarker->FadeOut(aFadeTime, false);
}

// ---- Enter order

bool SYP_TangibleUI::IsEnterBuildingUsable(const EnterBuilding& aBuilding)
{
  // A building with no owner is open to all, an owned one only to the local team.
  const bool locEnterable = aBuilding.myEnterableFlag && (!aBuilding.myOwnedFlag || aBuilding.myLocalTeamFlag);
  const bool locTeam = !aBuilding.myHasTeamFlag || aBuilding.myLocalTeamFlag;
  // At least one place must be free: 4 residents of 5 pass, 5 of 5 do not.
  return locEnterable && locTeam && aBuilding.myResidents < aBuilding.myCapacity && !aBuilding.myOtherPlayerFlag;
}

// An enemy building stays on offer as long as no resident is visible. RunEnterOrder then goes on
// to the enter cursor for it although IsEnterBuildingUsable refuses it.
bool SYP_TangibleUI::KeepsEnterBuilding(const EnterBuilding& aBuilding)
{
  return aBuilding.myEnterableFlag && aBuilding.myOwnedFlag && !aBuilding.myLocalTeamFlag &&
         !aBuilding.myVisibleResidentFlag;
}

bool SYP_TangibleUI::IssueEnterOrder()
{
  EnterInput locInput;
  locInput.myRightPressFlag = myCursor && myCursor->WasButtonPressed(1);
  locInput.myRightHeldFlag = myCursor && myCursor->IsButtonDown(1);
  return RunEnterOrder(locInput);
}

// Fixes a building on the press and keeps it while the button is held, even if the cursor moves
// off it. The press gives the order, holding shows the cursor, and the first step without the
// button clears the building. Returns true when it has taken the cursor or the order was accepted.
bool SYP_TangibleUI::RunEnterOrder(const EnterInput& anInput)
{
  const bool locSquads = ourServices.myHasSelectedSquads && ourServices.myHasSelectedSquads();
  const bool locForeign = ourServices.myHasForeignSquadSelected && ourServices.myHasForeignSquadSelected();
  // Forgetting the building here keeps a later selection from inheriting it.
  if (!locSquads || locForeign || IsMegaMapOpen())
  {
    myEnterBuildingId = NO_ENTER_BUILDING;
    return false;
  }
  // Only filled when empty, so a building under the moving cursor does not replace the one pressed
  // on.
  if (myEnterBuildingId == NO_ENTER_BUILDING && myHoverBuildings.Count() > 0)
    myEnterBuildingId = myHoverBuildings[0];
  EnterBuilding b;
  if (myEnterBuildingId == NO_ENTER_BUILDING || !ourServices.myGetEnterBuilding ||
      !ourServices.myGetEnterBuilding(myEnterBuildingId, b))
  {
    myEnterBuildingId = NO_ENTER_BUILDING;
    return false;
  }
  const bool locUsable = IsEnterBuildingUsable(b);

  // myEnterBlockedFlag is set when RunOwnUnitTarget has just boarded a unit, so that the same
  // press does not order a building entered too.
  if (anInput.myRightPressFlag && !myEnterBlockedFlag)
  {
    // A full building of the own team gets no order; an enemy one is entered
    // as well, and the selection decides what that means.
    const bool locFullOwn = !locUsable && b.myHasTeamFlag && b.myLocalTeamFlag && b.myResidents >= b.myCapacity;
    if (locFullOwn)
      return false;
    // Read before EndOrderMode, which may change the mode.
    const bool locStack = *myOrderMode == MODE_STACK;
    const bool locAnswer = ourServices.myEnterBuildingOrder &&
                           ourServices.myEnterBuildingOrder(myEnterBuildingId, myGroundTarget, locStack);
    if (locStack)
      EndOrderMode();
    return locAnswer;
  }
  if (!anInput.myRightPressFlag && anInput.myRightHeldFlag)
  {
    // The first squad decides while the button is held; the idle preview further down asks whether
    // any squad can enter.
    if (locUsable && ourServices.myFirstSquadCanEnterBuildings && ourServices.myFirstSquadCanEnterBuildings())
    {
      SetCursor(SYP_Cursor::SHAPE_ENTER, true, -1);
      return true;
    }
    return false;
  }
  // Neither enterable nor kept on offer, so the next step may choose another building.
  if (!locUsable && !KeepsEnterBuilding(b))
  {
    myEnterBuildingId = NO_ENTER_BUILDING;
    return false;
  }
  bool locResult = false;
  if (ourServices.myAnySquadCanEnterBuildings && ourServices.myAnySquadCanEnterBuildings())
  {
    SetCursor(SYP_Cursor::SHAPE_ENTER, true, -1);
    if (ourServices.myShowEnterPreview)
      ourServices.myShowEnterPreview(myEnterBuildingId);
    locResult = true;
  }
  // A press gets this far only when the order was blocked; the building is then kept for the hold
  // that follows.
  if (!anInput.myRightPressFlag)
    myEnterBuildingId = NO_ENTER_BUILDING;
  return locResult;
}

// ---- Own and allied units under the cursor

SYP_TangibleUI::OwnTargetServices SYP_TangibleUI::ourOwnTargetServices;

// During a replay right presses are dropped, so cursors may change but no order follows from a
// click.
bool SYP_TangibleUI::HandleOwnUnitTarget(int somePickFlags)
{
  return RunOwnUnitTarget(somePickFlags, !IsReplayPlaying() && myCursor && myCursor->WasButtonPressed(1));
}

// Tries the numbered cases below in order and returns true at the first that takes the unit. False
// leaves the target to the caller.
bool SYP_TangibleUI::RunOwnUnitTarget(int somePickFlags, bool aRightPressFlag)
{
  const OwnTargetServices& o = ourOwnTargetServices;
  const bool locSquads = ourServices.myHasSelectedSquads && ourServices.myHasSelectedSquads();
  const bool locNothingSelected = !locSquads && mySelectedBuildings.Count() == 0;
  // Orders queue either through the switch, which may be absent, or through stack mode.
  const bool locQueue = (myQueueOrders && *myQueueOrders) || *myOrderMode == MODE_STACK;

  // 1. A lone building under the cursor: its squads are ordered out.
  if (locNothingSelected && myHoverBuildings.Count() == 1 && aRightPressFlag && !IsMegaMapOpen())
  {
    const SYP_Building* locBuilding =
      ourServices.myFindBuilding ? ourServices.myFindBuilding(myHoverBuildings[0]) : nullptr;
    if (locBuilding && HandleBuildingTarget(locBuilding))
      return true;
  }
  if (myHoverUnits.Count() == 0)
    return false;
  const int locUnit = myHoverUnits[0];
  HoverUnit u;
  // Keep the result: u holds usable values only if this is true.
  const bool locKnown = ourServices.myGetHoverUnit && ourServices.myGetHoverUnit(locUnit, u);

  // 2. One unit that is no special unit: an own loaded container is
  // unloaded; the unit of the only selected squad walks where it points.
  if (myHoverUnits.Count() == 1 && locKnown && !u.mySpecialFlag)
  {
    if (locNothingSelected && o.myIsOwnLoadedContainer && o.myIsOwnLoadedContainer(locUnit))
    {
      SetCursor(SYP_Cursor::SHAPE_ENTER, true, -1);
      if (aRightPressFlag && o.myUnloadContainer)
        o.myUnloadContainer(locUnit, locQueue);
      return true;
    }
    // Pointing at the selected squad's own unit counts as pointing at the ground, so it becomes a
    // move.
    if (locSquads && aRightPressFlag && o.myIsInOnlySelectedSquad && o.myIsInOnlySelectedSquad(locUnit))
      return IssueMoveOrder(1.0f, locQueue);
  }

  // 3. The selected squads in turn: the first that can repair, load or board the unit decides.
  if (locSquads)
  {
    // Set before the loop as the default; a squad with an action overrides it.
    SetCursor(SYP_Cursor::SHAPE_STANDARD, false, -1);
    const int locCount = o.myGetSelectedSquadCount ? o.myGetSelectedSquadCount() : 0;
    for (int i = 0; i < locCount; ++i)
    {
      // Squads are asked in selection order, and the first with an action ends the search, even if
      // a later one could do something else.
      const int locAction = o.mySquadActionOn ? o.mySquadActionOn(i, locUnit) : TARGET_NONE;
      if (locAction == TARGET_REPAIR)
      {
        SetCursor(SYP_Cursor::SHAPE_REPAIR, true, -1);
        if (!myFriendlyTargets.Contains((uint16_t)locUnit))
          myFriendlyTargets.Add((uint16_t)locUnit);
        // Without a press only the cursor and the friendly list change.
        if (aRightPressFlag && o.myRepair)
        {
          uint16_t locTargets[LIST_CAPACITY];
          for (int j = 0; j < myFriendlyTargets.Count(); ++j)
            locTargets[j] = myFriendlyTargets[j];
          o.myRepair(locTargets, myFriendlyTargets.Count(), *myOrderMode == MODE_STACK);
        }
        return true;
      }
      if (locAction == TARGET_LOAD)
      {
        SetCursor(SYP_Cursor::SHAPE_ENTER, true, -1);
        if (aRightPressFlag)
        {
          const bool locTaken = o.myLoadIntoContainer && o.myLoadIntoContainer(locUnit);
          // Offered to other containers only if the direct load was refused and the unit belongs
          // to the local team.
          if (!locTaken && u.myOwnedFlag && u.myLocalTeamFlag && o.myOfferToContainers)
            o.myOfferToContainers(locUnit);
        }
        return true;
      }
      if (locAction == TARGET_BOARD)
      {
        SetCursor(SYP_Cursor::SHAPE_ENTER, true, -1);
        if (aRightPressFlag)
        {
          // With a building picked as well, only a unit nearer to the
          // cursor's ground point than the building is boarded.
          bool locNearer = true;
          if ((somePickFlags & PICK_BUILDING) && myHoverBuildings.Count() > 0 && o.myBuildingDistanceSquared)
          {
            const float dx = u.myPosition[0] - myGroundTarget[0];
            const float dz = u.myPosition[2] - myGroundTarget[2];
            // Both sides are squared: offsets of 3 and 4 give 25, which beats a building at 36. On
            // a tie the unit is not boarded.
            locNearer = dx * dx + dz * dz < o.myBuildingDistanceSquared(myHoverBuildings[0], myGroundTarget);
          }
          if (locNearer && o.myBoard)
          {
            o.myBoard(i, locUnit);
            // Keeps RunEnterOrder from answering the same press with a second order.
            myEnterBlockedFlag = true;
          }
        }
        return true;
      }
    }
    // Squads are selected but none can act on the unit, so the cursor falls back to standard and
    // the target stays open.
    return false;
  }

  // 4. Nothing selected: the unit may be selected, and a special unit takes the camera.
  if (locNothingSelected)
  {
    SetCursor(SYP_Cursor::SHAPE_POSSIBLE_TO_SELECT, false, -1);
    if (locKnown)
      RunCameraFocusClick(locUnit, aRightPressFlag, (float)KI_Time::ourCurrentTime);
    return true;
  }
  // Reached when only buildings are selected; RunSelectedBuildingsOnUnit is the method for that
  // case.
  return false;
}

// Sends each squad out on its own: select it, point the move at the exit, issue it, clear the
// selection. The ground target keeps the exit point afterwards. Returns true if at least one move
// was sent.
bool SYP_TangibleUI::HandleBuildingTarget(const SYP_Building* aBuilding)
{
  const OwnTargetServices& o = ourOwnTargetServices;
  if (!aBuilding || IsMegaMapOpen() || !o.myGetExitSquads)
    return false;
  float locExit[3] = {0.0f, 0.0f, 0.0f};
  if (!o.myGetExitPoint || !o.myGetExitPoint(aBuilding, locExit))
    return false;
  int locSquads[LIST_CAPACITY];
  int locCount = o.myGetExitSquads(aBuilding, locSquads, LIST_CAPACITY);
  // The service may report more squads than the array holds; the surplus is not ordered.
  if (locCount > LIST_CAPACITY)
    locCount = LIST_CAPACITY;
  bool locOrdered = false;
  for (int i = 0; i < locCount; ++i)
  {
    SetCursor(SYP_Cursor::SHAPE_ENTER, true, -1);
    if (o.mySelectSquadAlone)
      o.mySelectSquadAlone(locSquads[i]);
    for (int j = 0; j < 3; ++j)
    {
      // Target and drag start are the same point, so the drag move has no length and gives no
      // direction. Set for each squad, in case the move changes them.
      myGroundTarget[j] = locExit[j];
      myDragStart[j] = locExit[j];
    }
    myDraggedFlag = false;
    if (IssueDragMove(false, false) != SENT_NONE)
      locOrdered = true;
    // Cleared after each squad, so that the next move does not include it.
    if (ourServices.myClearUnitSelection)
      ourServices.myClearUnitSelection();
  }
  return locOrdered;
}

// Attacks only if the first selected building is the player's own and the unit belongs to another
// team. An own-team unit gets the camera click instead, and an unowned one is left alone.
bool SYP_TangibleUI::RunSelectedBuildingsOnUnit(const HoverUnit& aUnit, int aUnitIndex, bool aRightPressFlag)
{
  const OwnTargetServices& o = ourOwnTargetServices;
  const bool locOwn = o.myIsFirstSelectedBuildingOwn && o.myIsFirstSelectedBuildingOwn();
  if (!locOwn || (aUnit.myOwnedFlag && aUnit.myLocalTeamFlag))
  {
    RunCameraFocusClick(aUnitIndex, aRightPressFlag, (float)KI_Time::ourCurrentTime);
    return false;
  }
  if (!aUnit.myOwnedFlag)
    return false;
  if (!myEnemyTargets.Contains((uint16_t)aUnitIndex))
    myEnemyTargets.Add((uint16_t)aUnitIndex);
  if (ourServices.mySetAttackTarget)
    ourServices.mySetAttackTarget(aUnitIndex);
  const int locPreview = o.myGetBuildingsAttackPreview ? o.myGetBuildingsAttackPreview(aUnitIndex) : 3;
  // Attack types show the attack cursor, 0 the out-of-range one, and the rest that attacking is
  // not allowed.
  if (IsAttackType(locPreview))
    SetCursor(SYP_Cursor::SHAPE_ATTACK, true, -1);
  else if (locPreview != 0)
    SetCursor(SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, true, -1);
  else
    SetCursor(SYP_Cursor::SHAPE_ATTACK_OOR, true, -1);
  // Only 3 holds the order back, so a press on a unit shown as out of range still sends it.
  if (aRightPressFlag && locPreview != 3 && o.myBuildingsAttackUnits)
  {
    uint16_t locTargets[LIST_CAPACITY];
    for (int i = 0; i < myEnemyTargets.Count(); ++i)
      locTargets[i] = myEnemyTargets[i];
    o.myBuildingsAttackUnits(locTargets, myEnemyTargets.Count());
  }
  return true;
}

// True means that the building has been dealt with, not that it is attacked: one that is not
// hostile just gets the standard cursor.
bool SYP_TangibleUI::RunSelectedBuildingsOnBuilding(uint32_t aBuilding, bool aRightPressFlag)
{
  const OwnTargetServices& o = ourOwnTargetServices;
  EnterBuilding b;
  const bool locKnown = ourServices.myGetEnterBuilding && ourServices.myGetEnterBuilding(aBuilding, b);
  // Hostile: owned by a player and of another team than the local player's.
  const bool locHostile = locKnown && b.myOwnedFlag && b.myHasTeamFlag && !b.myLocalTeamFlag;
  if (!locHostile)
  {
    SetCursor(SYP_Cursor::SHAPE_STANDARD, false, -1);
    return true;
  }
  if (!o.myIsFirstSelectedBuildingOwn || !o.myIsFirstSelectedBuildingOwn())
    return false;
  const int locPreview = GetBuildingAttackPreview(aBuilding);
  // 4 refuses the attack but still claims the cursor; values other than 0, 1 and 4 are left to the
  // caller.
  if (locPreview == 4)
  {
    SetCursor(SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, true, -1);
    return true;
  }
  if (locPreview != 0 && locPreview != 1)
    return false;
  SetCursor(locPreview == 1 ? SYP_Cursor::SHAPE_ATTACK : SYP_Cursor::SHAPE_ATTACK_OOR, true, -1);
  // Sent for 0 as well as 1, so an out-of-range building can be ordered attacked.
  if (aRightPressFlag && o.myBuildingsAttackBuilding)
    o.myBuildingsAttackBuilding(aBuilding);
  return true;
}

SYP_TangibleUI::CameraFocus SYP_TangibleUI::CameraFocusClick(int aUnit)
{
  return RunCameraFocusClick(aUnit, !IsReplayPlaying() && myCursor && myCursor->WasButtonPressed(1),
                             (float)KI_Time::ourCurrentTime);
}

// Takes the press and the time as arguments, so callers that have already read the button do not
// read it again. DecideCameraFocus makes the choice, and the result is returned even if no service
// carries it out.
SYP_TangibleUI::CameraFocus SYP_TangibleUI::RunCameraFocusClick(int aUnit, bool aRightPressFlag, float aNow)
{
  HoverUnit u;
  if (!ourServices.myGetHoverUnit || !ourServices.myGetHoverUnit(aUnit, u))
    return FOCUS_NONE;
  const CameraFocus locFocus = DecideCameraFocus(aUnit, u.mySpecialFlag, aRightPressFlag, aNow);
  if (locFocus == FOCUS_UNIT && ourOwnTargetServices.myFocusCameraOn)
    ourOwnTargetServices.myFocusCameraOn(aUnit);
  else if (locFocus == FOCUS_MOVE && ourOwnTargetServices.myMoveCameraTo)
    ourOwnTargetServices.myMoveCameraTo(aUnit, CAMERA_FOCUS_MOVE_TIME);
  return locFocus;
}

// ---- The box step's buildings

bool SYP_TangibleUI::UpdateSelectionBox()
{
  const bool locHeld = myCursor && myCursor->IsButtonDown(0);
  const bool locReleased = myCursor && myCursor->WasButtonReleased(0);
  return RunSelectionBoxStep(locHeld, locReleased);
}

// Acts once the button is up or released, and replaces the building selection with what is
// hovered. While it is held nothing changes.
bool SYP_TangibleUI::RunSelectionBoxStep(bool aLeftHeldFlag, bool aLeftReleasedFlag)
{
  if (IsMegaMapOpen() || (aLeftHeldFlag && !aLeftReleasedFlag))
    return false;
  mySelectedBuildings.RemoveAll();
  for (int i = 0; i < myHoverBuildings.Count(); ++i)
  {
    // The service takes precedence; the building container is asked only when there is none.
    SYP_Building* locBuilding = ourServices.myFindBuilding ? ourServices.myFindBuilding(myHoverBuildings[i])
                                : myBuildings ? myBuildings->FindBuilding((int)myHoverBuildings[i])
                                              : nullptr;
    // Skips ids that are not found and buildings already listed, so each is selected once.
    if (locBuilding && mySelectedBuildings.Find(locBuilding) < 0)
      mySelectedBuildings.Add(locBuilding);
  }
  // No building was caught, so the unit selection is left alone, but observers still hear that the
  // buildings were dropped.
  if (mySelectedBuildings.Count() == 0)
  {
    if (ourServices.myTellSelectionObservers)
      ourServices.myTellSelectionObservers();
    return false;
  }
  // Units are cleared before the observers are told, so that they see the final state: buildings
  // only.
  if (ourServices.myClearUnitSelection)
    ourServices.myClearUnitSelection();
  if (ourServices.myTellSelectionObservers)
    ourServices.myTellSelectionObservers();
  // Emptied so that later steps do not treat units under the cursor as hovered after buildings
  // were selected.
  myHoverUnits.RemoveAll();
  if (ourServices.myPlayContainerSelectFeedback)
    ourServices.myPlayContainerSelectFeedback(mySelectedBuildings[0]);
  return true;
}
