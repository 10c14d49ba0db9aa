// The tangible UI's force-attack, repair, place-request and explicit-point
// modes, the selection of a unit's type around it, the enter order and the
// box step's building selection. Each frame the step picks, shows the mode's cursor and, on the
// deciding click, orders the selection and ends the mode.
#include "syp_tangibleui.h"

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
const Zek* locMember(const Zek* aNode, const char* aName) { return aNode ? aNode->GetMember(aName) : nullptr; }
} // namespace

SYP_TangibleUI::ModeInput SYP_TangibleUI::ReadModeInput(int somePickFlags) const
{
  ModeInput locInput;
  locInput.myPickFlags = somePickFlags;
  locInput.myLeftPressFlag = myCursor && myCursor->WasButtonPressed(0);
  locInput.myRightPressFlag = myCursor && myCursor->WasButtonPressed(1);
  return locInput;
}

bool SYP_TangibleUI::GetVisibleHoverUnit(HoverUnit& anOut) const
{
  if (myHoverUnits.Count() == 0 || !ourServices.myGetHoverUnit || !ourServices.myGetHoverUnit(myHoverUnits[0], anOut))
    return false;
  float locGround = 0.0f, locDistance = 0.0f;
  const bool locGroundHit = ourServices.myGetGroundBeforeUnit &&
                            ourServices.myGetGroundBeforeUnit(myHoverUnits[0], locGround, locDistance);
  return anOut.myVisibleFlag && !IsHiddenByTerrain(anOut.myIconDrawnFlag, locGroundHit, locGround, locDistance);
}

// ---- Force attack

void SYP_TangibleUI::UpdateForceAttack()
{
  if (IsMegaMapOpen())
    return;
  // The step empties the target lists before its pick fills the hover lists.
  myFriendlyTargets.RemoveAll();
  myEnemyTargets.RemoveAll();
  ModeInput locInput = ReadModeInput(Pick(true, -1));
  locInput.myPersistentFlag = IsActionHeld("ATTACK");
  RunForceAttack(locInput);
}

SYP_TangibleUI::ModeResult SYP_TangibleUI::RunForceAttack(const ModeInput& anInput)
{
  if (IsMegaMapOpen())
    return STEP_NONE;
  myFriendlyTargets.RemoveAll();
  myEnemyTargets.RemoveAll();
  if (!myForceAttackLastFrameFlag && !myForceAttackFlag)
    myForceAttackStartTime = KI_Time::ourCurrentTime;
  myForceAttackFlag = true;

  const int locFlags = anInput.myPickFlags;
  const bool locGroundWeapon = ourServices.myFirstUnitFiresAtGround && ourServices.myFirstUnitFiresAtGround();
  ModeResult locResult = STEP_NONE;
  auto locOrdered = [&](ModeResult aResult) {
    if (!anInput.myPersistentFlag)
      EndOrderMode();
    return aResult;
  };

  if ((locFlags & PICK_UNIT) && myHoverUnits.Count() > 0 && !locGroundWeapon)
  {
    HoverUnit u;
    if (GetVisibleHoverUnit(u))
    {
      if (u.myLocalTeamFlag)
      {
        SetCursor(SYP_Cursor::SHAPE_EXPLICIT, true, -1);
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
      IssueAttackOrder(myEnemyTargets.Count() > 0 ? &myEnemyTargets : nullptr, nullptr, false, ORDER_FORCE,
                       FORCE_ATTACK_UNIT_RADIUS);
      return locOrdered(STEP_ATTACK_UNITS);
    }
    if (anInput.myRightPressFlag)
    {
      EndOrderMode();
      return STEP_CANCELLED;
    }
    return STEP_NONE;
  }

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
      if (locBallistic && locRanges)
      {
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
        myCircleRadius -= FORCE_ATTACK_CIRCLE_SHRINK;
        IssueAttackOrder(nullptr, nullptr, false, ORDER_FORCE | ORDER_GROUND, 0.0f);
        locResult = locOrdered(STEP_ATTACK_GROUND);
      }
    }
    else
      SetCursor(SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, false, -1);
  }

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
  RunRepair(ReadModeInput(Pick(true, -1)));
}

SYP_TangibleUI::ModeResult SYP_TangibleUI::RunRepair(const ModeInput& anInput)
{
  if (IsMegaMapOpen())
    return STEP_NONE;
  myFriendlyTargets.RemoveAll();
  myEnemyTargets.RemoveAll();
  HoverUnit u;
  if ((anInput.myPickFlags & PICK_UNIT) && GetVisibleHoverUnit(u))
  {
    const int locUnit = myHoverUnits[0];
    const bool locAttackable = ourServices.myCanAttackUnit && ourServices.myCanAttackUnit(locUnit);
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

  if (anInput.myLeftPressFlag && myFriendlyTargets.Count() > 0)
  {
    if (mySelection)
    {
      KC_GrowingArray<int> locIds(myFriendlyTargets.Count(), 4);
      for (int i = 0; i < myFriendlyTargets.Count(); ++i)
        locIds.Add(myFriendlyTargets[i]);
      mySelection->Repair(locIds, 0);
    }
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
  if (myCursor && myCursor->WasButtonPressed(1))
    EndOrderMode();
}

void SYP_TangibleUI::UpdateExplicitPoint()
{
  const bool locRightPress = myCursor && myCursor->WasButtonPressed(1);
  ModeInput locInput;
  locInput.myRightPressFlag = locRightPress;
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

SYP_TangibleUI::ModeResult SYP_TangibleUI::RunExplicitPoint(const ModeInput& anInput)
{
  if (anInput.myRightPressFlag)
  {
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
  HoverUnit u;
  if (!ourServices.myGetHoverUnit || !ourServices.myGetHoverUnit(aUnit, u))
    return 0;
  const float locRadius = GetGroupSelectRadius(u.mySpecialFlag);
  int locAdded = 0;
  if (ourServices.myGetSameTypeAround)
  {
    uint16_t locUnits[LIST_CAPACITY];
    const int locCount = ourServices.myGetSameTypeAround(aUnit, locRadius, locUnits, LIST_CAPACITY);
    for (int i = 0; i < locCount && i < LIST_CAPACITY; ++i)
      if (!myFriendlyTargets.Contains(locUnits[i]) && myFriendlyTargets.Add(locUnits[i]))
        ++locAdded;
  }
  if (!u.mySpecialFlag && ourServices.myShowGroupSelectMarker)
  {
    const float locGround =
      ourServices.myGetTerrainHeight ? ourServices.myGetTerrainHeight(u.myPosition[0], u.myPosition[2]) : 0.0f;
    const float locPoint[3] = {u.myPosition[0], locGround + mySettings.myGroupSelectHeight, u.myPosition[2]};
    ourServices.myShowGroupSelectMarker(locPoint, 2.0f * locRadius, GROUP_SELECT_MARKER_COLOR,
                                        mySettings.myGroupSelectFadeoutTime);
  }
  return locAdded;
}

// ---- Enter order

bool SYP_TangibleUI::IsEnterBuildingUsable(const EnterBuilding& aBuilding)
{
  const bool locEnterable = aBuilding.myEnterableFlag && (!aBuilding.myOwnedFlag || aBuilding.myLocalTeamFlag);
  const bool locTeam = !aBuilding.myHasTeamFlag || aBuilding.myLocalTeamFlag;
  return locEnterable && locTeam && aBuilding.myResidents < aBuilding.myCapacity && !aBuilding.myOtherPlayerFlag;
}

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

bool SYP_TangibleUI::RunEnterOrder(const EnterInput& anInput)
{
  const bool locSquads = ourServices.myHasSelectedSquads && ourServices.myHasSelectedSquads();
  const bool locForeign = ourServices.myHasForeignSquadSelected && ourServices.myHasForeignSquadSelected();
  if (!locSquads || locForeign || IsMegaMapOpen())
  {
    myEnterBuildingId = NO_ENTER_BUILDING;
    return false;
  }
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

  if (anInput.myRightPressFlag && !myEnterBlockedFlag)
  {
    // A full building of the own team gets no order; an enemy one is entered
    // as well, and the selection decides what that means.
    const bool locFullOwn = !locUsable && b.myHasTeamFlag && b.myLocalTeamFlag && b.myResidents >= b.myCapacity;
    if (locFullOwn)
      return false;
    const bool locStack = *myOrderMode == MODE_STACK;
    const bool locAnswer = ourServices.myEnterBuildingOrder &&
                           ourServices.myEnterBuildingOrder(myEnterBuildingId, myGroundTarget, locStack);
    if (locStack)
      EndOrderMode();
    return locAnswer;
  }
  if (!anInput.myRightPressFlag && anInput.myRightHeldFlag)
  {
    if (locUsable && ourServices.myFirstSquadCanEnterBuildings && ourServices.myFirstSquadCanEnterBuildings())
    {
      SetCursor(SYP_Cursor::SHAPE_ENTER, true, -1);
      return true;
    }
    return false;
  }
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
  if (!anInput.myRightPressFlag)
    myEnterBuildingId = NO_ENTER_BUILDING;
  return locResult;
}

// ---- The box step's buildings

bool SYP_TangibleUI::UpdateSelectionBox()
{
  const bool locHeld = myCursor && myCursor->IsButtonDown(0);
  const bool locReleased = myCursor && myCursor->WasButtonReleased(0);
  return RunSelectionBoxStep(locHeld, locReleased);
}

bool SYP_TangibleUI::RunSelectionBoxStep(bool aLeftHeldFlag, bool aLeftReleasedFlag)
{
  if (IsMegaMapOpen() || (aLeftHeldFlag && !aLeftReleasedFlag))
    return false;
  mySelectedBuildings.RemoveAll();
  for (int i = 0; i < myHoverBuildings.Count(); ++i)
  {
    SYP_Building* locBuilding = ourServices.myFindBuilding ? ourServices.myFindBuilding(myHoverBuildings[i])
                                : myBuildings ? myBuildings->FindBuilding((int)myHoverBuildings[i])
                                              : nullptr;
    if (locBuilding && mySelectedBuildings.Find(locBuilding) < 0)
      mySelectedBuildings.Add(locBuilding);
  }
  if (mySelectedBuildings.Count() == 0)
  {
    if (ourServices.myTellSelectionObservers)
      ourServices.myTellSelectionObservers();
    return false;
  }
  if (ourServices.myClearUnitSelection)
    ourServices.myClearUnitSelection();
  if (ourServices.myTellSelectionObservers)
    ourServices.myTellSelectionObservers();
  myHoverUnits.RemoveAll();
  if (ourServices.myPlayContainerSelectFeedback)
    ourServices.myPlayContainerSelectFeedback(mySelectedBuildings[0]);
  return true;
}
