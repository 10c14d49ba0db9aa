/*
 * Runs the UI modes that place something on the map: drop zone, landing zone, support weapon and
 * special ability. The drop zone and support weapon modes gather buttons, pick results and service
 * answers into an input struct, let a small state machine turn it into a step, then carry the step
 * out through the cursor, the services and the UI handler. Abilities are resolved directly in
 * RunAbility, which looks for a unit, a building, a prop and the ground in that order. Services
 * are optional function pointers, tested before they are called, and a pick has to precede the
 * reading of the ground target.
 */
#include "syp_tangibleui_zones.h"

#include "syp_cursor.h"
#include "syp_tangibleui.h"
#include "syp_uihandler.h"
#include "zavp_root.h"

#include "kc_debug.h"
#include "ki_time.h"

#include <cmath>
#include <cstring>

namespace
{
  const float locPi = 3.14159f;

  void locCopy(float* aTo, const float* aFrom) { memcpy(aTo, aFrom, 3 * sizeof(float)); }
}

// Brightness swings between 1 - aDepth and 1, and repeats every aSpeed units of phase because the
// sine is folded by fabs. With speed 2 and depth 0.4, phase 0 gives 0.6, phase 1 gives 1.0 and
// phase 2 is back at about 0.6.
float SYP_DeploymentPulse(float aPhase, float aSpeed, float aDepth)
{
  // Written as a negation so that a NaN speed is caught along with zero and negative ones; the
  // result is then a steady full brightness instead of a division by zero.
  if (!(aSpeed > 0.0f))
    return 1.0f;
  const float locDepth = aDepth < 0.0f ? 0.0f : (aDepth > 1.0f ? 1.0f : aDepth);
  return locDepth * std::fabs(std::sin(aPhase * locPi / aSpeed)) + (1.0f - locDepth);
}

// ---- Drop zone

const uint32_t SYP_DropZoneMode::ourInsidePalette[SYP_DropZoneStep::PALETTE_SIZE] = {
    0xFF002000, 0xFF004000, 0xFF007000, 0xFF00A000, 0, 0xFF202000, 0xFF404000, 0xFF707000, 0xFFA0A000};
const uint32_t SYP_DropZoneMode::ourOutsidePalette[SYP_DropZoneStep::PALETTE_SIZE] = {
    0xFF000400, 0xFF001600, 0xFF003000, 0xFF005000, 0, 0xFF202000, 0xFF404000, 0xFF707000, 0xFFA0A000};

void SYP_DropZoneMode::Reset()
{
  myPhase = 0.0f;
  myCell[0] = 0.0f;
  myCell[1] = 0.0f;
  myCell[2] = 1.0f;
  myCell[3] = 1.0f;
}

// The order of the tests decides: a permitted right press beats everything, a left press counts
// only inside the zone, and the pulse runs only outside it. Both actions set the phase back to 0,
// the dimmest point, and return before the mask fields are filled in.
SYP_DropZoneStep SYP_DropZoneMode::Update(const SYP_DropZoneInput& anInput)
{
  SYP_DropZoneStep locStep;
  // In a multiplayer match the player cannot leave before a first zone is set:
  // the right press is ignored until then.
  if (anInput.myRightPressFlag && (anInput.myHasSetDropZoneFlag || !anInput.myMultiplayerFlag))
  {
    locStep.myAction = SYP_DropZoneStep::ACTION_CANCEL;
    myPhase = 0.0f;
    return locStep;
  }

  const float locPulse = SYP_DeploymentPulse(myPhase, anInput.myPulseSpeed, anInput.myPulseDepth);
  if (anInput.myGroundHitFlag && anInput.myInZoneFlag)
  {
    locStep.myCursorShape = "SetLZ";
    locStep.myCursorColouredFlag = true;
    if (anInput.myLeftPressFlag)
    {
      locStep.myAction = SYP_DropZoneStep::ACTION_SET;
      myPhase = 0.0f;
      return locStep;
    }
    const float locSize = (float)CELL_SIZE;
    // Floor rather than a cast to int keeps cells the same size across zero. With a cell size of
    // 8, say, x = -3 gives -0.375, floors to -1 and yields the cell from -8 to 0, where truncation
    // would have put it in the cell from 0 to 8.
    myCell[0] = std::floor(anInput.myGroundTarget[0] / locSize) * locSize;
    myCell[1] = std::floor(anInput.myGroundTarget[2] / locSize) * locSize;
    myCell[2] = myCell[0] + locSize;
    myCell[3] = myCell[1] + locSize;
    memcpy(locStep.myCell, myCell, sizeof(myCell));
    locStep.myHighlightFlag = true;
    locStep.myPalette = ourInsidePalette;
    locStep.myMaskShownFlag = true;
    locStep.myMaskIntensity = 1.0f;
    // Leaving the zone again starts the pulse from its brightest point.
    myPhase = anInput.myPulseSpeed * 0.5f;
    return locStep;
  }

  // The palette is named only when there is ground under the cursor; off the map the step keeps
  // its default palette while the mask goes on pulsing.
  if (anInput.myGroundHitFlag)
    locStep.myPalette = ourOutsidePalette;
  locStep.myMaskShownFlag = true;
  locStep.myMaskIntensity = locPulse;
  // Advanced after locPulse was taken, so the first frame outside the zone still shows exactly the
  // full intensity of the last frame inside, without a jump.
  myPhase += anInput.myFrameTime;
  locStep.myCursorShape = "SetLZOOZ";
  return locStep;
}

// ---- Support weapons

void SYP_SupportPlacement::Clear()
{
  myAimingFlag = false;
  myArmedFlag = false;
}

// A one-point weapon takes its point and arms on the same press, then fires on release. A
// two-point weapon needs two presses: the first stores the point and starts aiming, the second
// arms, and its release fires. Armed implies aiming, since arming sets both flags.
SYP_SupportStep SYP_SupportPlacement::Update(const SYP_SupportWeaponTraits& aWeapon, const SYP_SupportInput& anInput)
{
  SYP_SupportStep locStep;
  if (anInput.myRightPressFlag)
  {
    // Has to be read before Clear, which drops the aiming flag. A two-point weapon that already
    // has its first point goes back one step; otherwise the right press leaves the mode.
    const bool locStepBack = aWeapon.myTwoPointFlag && myAimingFlag;
    Clear();
    locStep.myAction = locStepBack ? SYP_SupportStep::ACTION_STEP_BACK : SYP_SupportStep::ACTION_CANCEL;
    return locStep;
  }

  if (anInput.myPlaceableFlag || myAimingFlag)
  {
    // An object weapon without an object gets the refusing cursor but is still previewed, and may
    // still be pressed; the refusal itself comes on release as ACTION_DISARMED.
    const bool locRefused = aWeapon.myObjectTargetFlag && !anInput.myHasObjectFlag;
    locStep.myCursorShape = locRefused ? "SupportWeaponNotAllowed" : "SupportWeapon";
    locStep.myCursorColouredFlag = true;
    locStep.myPreviewFlag = true;
    locCopy(locStep.mySecondPoint, anInput.mySecondPoint);
  }
  else
  {
    locStep.myCursorShape = "SupportWeaponOOZ";
  }

  if (anInput.myLeftPressFlag)
  {
    if (!aWeapon.myTwoPointFlag || myAimingFlag)
    {
      if (!anInput.myBlockedFlag)
      {
        // While a two-point weapon is aiming, the first point belongs to the earlier press and
        // must not be overwritten by the second one.
        if (!myAimingFlag)
          locCopy(myFirstPoint, anInput.mySnappedFlag ? anInput.myTarget : anInput.myGroundTarget);
        myAimingFlag = true;
        myArmedFlag = true;
      }
    }
    else
    {
      // The first of two points is taken from the ground even when the target has snapped to
      // something. It is also accepted while tactical aids are blocked, as the block is tested
      // only for arming and firing.
      locCopy(myFirstPoint, anInput.myGroundTarget);
      myAimingFlag = true;
    }
  }
  else if (myArmedFlag)
  {
    // Requested on every call while armed, not just on the one that fires. A release during a
    // block is passed over and the weapon stays armed.
    locStep.myDeactivateTacticalAidsFlag = true;
    if (anInput.myLeftReleaseFlag && !anInput.myBlockedFlag)
    {
      myArmedFlag = false;
      if (aWeapon.myObjectTargetFlag && !anInput.myHasObjectFlag)
        locStep.myAction = SYP_SupportStep::ACTION_DISARMED;
      else
        locStep.myAction = SYP_SupportStep::ACTION_FIRE;
    }
  }
  // Copied on all steps but the right press, so the caller can draw the stored point while aiming
  // as well as fire at it.
  locCopy(locStep.myFirstPoint, myFirstPoint);
  return locStep;
}

// ---- Abilities

int SYP_AbilityUnitTypeFilter(const SYP_AbilityTargetRules& someRules)
{
  // -1 stands apart from 0, which is the result when units are targeted but no unit kind is
  // allowed. As an example, infantry and air together give 4 | 1 = 5.
  if (!someRules.myTargetsUnitsFlag)
    return -1;
  return (someRules.myInfantryFlag ? 4 : 0) | (someRules.myGroundFlag ? 2 : 0) | (someRules.myAirFlag ? 1 : 0) |
         (someRules.myHeavyArmorFlag ? 8 : 0);
}

// Flags only ever exclude: a target that is neither local nor enemy passes. RunAbility passes the
// enemy flag as the opposite of the local one, so there each target falls under exactly one of the
// two rules.
bool SYP_AbilityAcceptsTeam(const SYP_AbilityTargetRules& someRules, bool aLocalTeamFlag, bool anEnemyFlag)
{
  if (aLocalTeamFlag && !someRules.myMayTargetLocalTeamFlag)
    return false;
  if (anEnemyFlag && !someRules.myMayTargetEnemiesFlag)
    return false;
  return true;
}

const char* SYP_AbilityAttackCursor(bool anInRangeFlag, int anAttackPreview)
{
  if (!anInRangeFlag)
    return "AttackOOR";
  // In range, a preview other than 1 or 2 still shows the out-of-range cursor. That includes the 0
  // RunAbility passes when there is no preview service.
  switch (anAttackPreview)
  {
    case 1:
      return "Attack";
    case 2:
      return "AttackOOLOF";
    default:
      return "AttackOOR";
  }
}

// ---- The tangible UI's placing modes

SYP_TangibleUI::ZoneServices SYP_TangibleUI::ourZoneServices;

namespace
{
  struct CursorName
  {
    const char* myName;
    int myShape;
  };
  // Links the names that the state machines and SYP_AbilityAttackCursor return to cursor shapes.
  // The match is exact and case-sensitive, so a new name returned there needs an entry here or
  // SetCursorByName asserts.
  const CursorName locCursorNames[] = {
      {"SetLZ", SYP_Cursor::SHAPE_SET_LZ},
      {"SetLZOOZ", SYP_Cursor::SHAPE_SET_LZ_OOZ},
      {"SupportWeapon", SYP_Cursor::SHAPE_SUPPORT_WEAPON},
      {"SupportWeaponOOZ", SYP_Cursor::SHAPE_SUPPORT_WEAPON_OOZ},
      {"SupportWeaponNotAllowed", SYP_Cursor::SHAPE_SUPPORT_WEAPON_NOT_ALLOWED},
      {"Attack", SYP_Cursor::SHAPE_ATTACK},
      {"AttackOOR", SYP_Cursor::SHAPE_ATTACK_OOR},
      {"AttackOOLOF", SYP_Cursor::SHAPE_ATTACK_OOLOF},
      {"MoveNotAllowed", SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED},
  };
}

// The support weapon has a slot of its own in ourSteps, while the other four are entered in the
// table by mode.
void SYP_TangibleUI::RegisterZoneSteps()
{
  ourSteps.myModes[MODE_SET_DROPZONE] = &SYP_TangibleUI::UpdateSetDropZone;
  ourSteps.myModes[MODE_SET_LANDING_ZONE] = &SYP_TangibleUI::UpdateSetLandingZone;
  ourSteps.mySupportWeapon = &SYP_TangibleUI::UpdateSupportWeapon;
  ourSteps.myModes[MODE_SPECIAL_ABILITY_1] = &SYP_TangibleUI::UpdateFirstAbility;
  ourSteps.myModes[MODE_SPECIAL_ABILITY_2] = &SYP_TangibleUI::UpdateSecondAbility;
}

void SYP_TangibleUI::SetCursorByName(const char* aShape, bool aTintedFlag)
{
  // A step without a cursor name leaves the current cursor as it is.
  if (!aShape)
    return;
  for (const CursorName& locEntry : locCursorNames)
    if (strcmp(locEntry.myName, aShape) == 0)
    {
      SetCursor(locEntry.myShape, aTintedFlag, -1);
      return;
    }
  KC_ASSERT_TEXT(false, "unknown cursor shape");
}

void SYP_TangibleUI::UpdateSetDropZone()
{
  SYP_UIHandler* locHandler = ZAVP_Root::ourUIHandler;
  const ZoneServices& locServices = ourZoneServices;
  SYP_DropZoneInput locIn;
  locIn.myRightPressFlag = myCursor && myCursor->WasButtonPressed(1);
  locIn.myLeftPressFlag = myCursor && myCursor->WasButtonPressed(0);
  // Read once, before mySetDropZone can change the answer: the choice about the side menus at the
  // end depends on whether a zone existed before this click.
  const bool locHadZone = locHandler && locHandler->GetHasSetDZFlag();
  locIn.myHasSetDropZoneFlag = locHadZone;
  locIn.myMultiplayerFlag = locServices.myIsMultiplayer && locServices.myIsMultiplayer();
  locIn.myFrameTime = KI_Time::ourElapsedTime;
  locIn.myPulseSpeed = myDeploymentPulseSpeed;
  locIn.myPulseDepth = myDeploymentPulseDepth;
  // Mirrors the cancel test in SYP_DropZoneMode::Update, which returns before looking at the
  // ground, so the pick is skipped. The two conditions have to be changed together.
  if (!(locIn.myRightPressFlag && (locHadZone || !locIn.myMultiplayerFlag)))
  {
    locIn.myGroundHitFlag = (Pick(false, -1) & PICK_GROUND) != 0;
    memcpy(locIn.myGroundTarget, myGroundTarget, sizeof(myGroundTarget));
    locIn.myInZoneFlag = locIn.myGroundHitFlag && locServices.myIsInDeploymentZone &&
                         locServices.myIsInDeploymentZone(myGroundTarget);
  }

  const SYP_DropZoneStep locStep = myDropZoneMode.Update(locIn);
  SetCursorByName(locStep.myCursorShape, locStep.myCursorColouredFlag);
  // Called on every update, also on the one that sets or cancels, so the service gets the step's
  // final mask state. A null cell means that nothing is to be highlighted.
  if (locServices.myShowDeploymentMask)
    locServices.myShowDeploymentMask(locStep.myMaskShownFlag, locStep.myMaskIntensity, locStep.myPalette,
                                     locStep.myHighlightFlag ? locStep.myCell : nullptr);
  if (locStep.myAction == SYP_DropZoneStep::ACTION_NONE)
    return;

  const bool locSet = locStep.myAction == SYP_DropZoneStep::ACTION_SET;
  if (locSet && locServices.mySetDropZone)
    locServices.mySetDropZone(myGroundTarget);
  if (locHandler)
  {
    locHandler->CancelOrderMode(false);
    if (locSet)
      locHandler->UpdateObservers();
  }
  if (locServices.myCloseMegaMapDropZoneMode && IsMegaMapOpen())
    locServices.myCloseMegaMapDropZoneMode(locSet);
  if (!locHandler)
    return;
  // The side menus come back after a cancel or when an existing zone was moved. Setting the first
  // zone discards them instead.
  if (!locSet || locHadZone)
    locHandler->RestoreSideMenus();
  else
    locHandler->ForgetSideMenus();
}

// Ground under the cursor is enough here; no deployment zone is asked for. This step does not read
// the right button, and it leaves the mode only after a left press on ground.
void SYP_TangibleUI::UpdateSetLandingZone()
{
  const bool locHit = (Pick(false, -1) & PICK_GROUND) != 0;
  SetCursorByName(locHit ? "SetLZ" : "SetLZOOZ", locHit);
  if (!locHit || !myCursor || !myCursor->WasButtonPressed(0))
    return;
  if (ourZoneServices.mySetLandingZone)
    ourZoneServices.mySetLandingZone(myGroundTarget);
  SYP_UIHandler* locHandler = ZAVP_Root::ourUIHandler;
  if (!locHandler)
    return;
  locHandler->CancelOrderMode(true);
  locHandler->UpdateObservers();
  locHandler->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_REINFORCEMENTS);
}

void SYP_TangibleUI::UpdateSupportWeapon()
{
  SYP_UIHandler* locHandler = ZAVP_Root::ourUIHandler;
  const ZoneServices& locServices = ourZoneServices;
  // Also fills mySupportWeapon, whose traits steer the rest of the step. On failure the frame ends
  // here, with the cursor and the placement untouched.
  if (!locHandler || !locServices.myGetSupportWeapon ||
      !locServices.myGetSupportWeapon(locHandler->GetSupportWeaponIndex(), mySupportWeapon))
  {
    KC_ERROR("SYP_TangibleUI::UpdateSupportWeapon(): no support weapon %d",
             locHandler ? locHandler->GetSupportWeaponIndex() : -1);
    return;
  }
  // The frame cycle clears the placement flags whenever the mode is left.
  if (!myPlacingFlag && !myFirstPointPlacedFlag)
    mySupportPlacement.Clear();
  SYP_SupportInput locIn;
  locIn.myRightPressFlag = myCursor && myCursor->WasButtonPressed(1);
  locIn.myLeftPressFlag = myCursor && myCursor->WasButtonPressed(0);
  locIn.myLeftReleaseFlag = myCursor && myCursor->WasButtonReleased(0);
  locIn.myBlockedFlag = locServices.myIsTacticalAidBlocked && locServices.myIsTacticalAidBlocked();
  // On a right press the points in locIn stay at their defaults, which does no harm because the
  // state machine returns before it reads them.
  if (!locIn.myRightPressFlag)
  {
    const int locFlags = Pick(false, -1);
    const bool locHit = (locFlags & PICK_GROUND) != 0;
    locIn.myPlaceableFlag = locHit && IsTargetInPlayfield();
    memcpy(locIn.myGroundTarget, myGroundTarget, sizeof(myGroundTarget));
    // The target starts as the ground point and is replaced below only if a bridge, unit or
    // building is found to snap to.
    memcpy(locIn.myTarget, myGroundTarget, sizeof(myGroundTarget));
    if (mySupportWeapon.myObjectTargetFlag)
    {
      // An object weapon aims only at a destroyed bridge under the cursor.
      if (locServices.myGetPickedDestroyedBridge && locServices.myGetPickedDestroyedBridge(locIn.myTarget))
      {
        locIn.myHasObjectFlag = true;
        locIn.mySnappedFlag = true;
      }
    }
    else
    {
      // The unit under the cursor, or the building when it is nearer to the
      // camera than the unit, or the building alone.
      float locUnit[3], locBuilding[3];
      HoverUnit u;
      const bool locHasUnit = mySupportWeapon.mySnapToUnitsFlag && myHoverUnits.Count() > 0 &&
                              ourServices.myGetHoverUnit && ourServices.myGetHoverUnit(myHoverUnits[0], u);
      if (locHasUnit)
        memcpy(locUnit, u.myPosition, sizeof(locUnit));
      const bool locHasBuilding = mySupportWeapon.mySnapToBuildingsFlag && myHoverBuildings.Count() > 0 &&
                                  locServices.myGetBuildingPosition &&
                                  locServices.myGetBuildingPosition(myHoverBuildings[0], locBuilding);
      const float* locSnap = nullptr;
      // The building bit in the pick flags settles the tie when both a unit and a building are
      // hovered.
      if (locHasUnit && locHasBuilding)
        locSnap = (locFlags & PICK_BUILDING) ? locBuilding : locUnit;
      else if (locHasUnit)
        locSnap = locUnit;
      else if (locHasBuilding)
        locSnap = locBuilding;
      if (locSnap)
      {
        memcpy(locIn.myTarget, locSnap, sizeof(locIn.myTarget));
        locIn.mySnappedFlag = true;
      }
    }
    // Has to run before Update, because it supplies the second point that Update copies into the
    // step. The condition is the same one under which Update makes that copy, and it sees the
    // placement as the previous frame left it.
    if ((locIn.myPlaceableFlag || mySupportPlacement.IsAiming()) && locServices.myPreviewSupportMarker)
      locServices.myPreviewSupportMarker(mySupportPlacement, locIn.myTarget, locIn.mySecondPoint);
  }

  const SYP_SupportStep locStep = mySupportPlacement.Update(mySupportWeapon, locIn);
  // These copies are what the check at the top of the next call looks at: if both have been
  // cleared in between, the placement is cleared too, and a half-finished aim does not survive
  // leaving the mode.
  myPlacingFlag = mySupportPlacement.IsArmed();
  myFirstPointPlacedFlag = mySupportPlacement.IsAiming();
  memcpy(myFirstPoint, mySupportPlacement.GetFirstPoint(), sizeof(myFirstPoint));
  SetCursorByName(locStep.myCursorShape, locStep.myCursorColouredFlag);
  if (locStep.myDeactivateTacticalAidsFlag && locServices.myDeactivatePage)
    locServices.myDeactivatePage("TacticalAids");
  // Firing and disarming do not cancel the order mode here; only ACTION_CANCEL does. Stepping back
  // needs no work, since Clear has already dropped the first point and the flags were copied
  // above.
  switch (locStep.myAction)
  {
    case SYP_SupportStep::ACTION_CANCEL:
      locHandler->CancelOrderMode(true);
      myBoxRunningFlag = false;
      break;
    case SYP_SupportStep::ACTION_DISARMED:
      myBoxRunningFlag = false;
      break;
    case SYP_SupportStep::ACTION_FIRE:
      if (locServices.myFireSupportWeapon)
        locServices.myFireSupportWeapon(locStep.myFirstPoint, locStep.mySecondPoint);
      break;
    default:
      break;
  }
}

// ---- Special abilities

SYP_TangibleUI::AbilityServices SYP_TangibleUI::ourAbilityServices;

// Only reads the buttons. The work sits in RunAbility, which takes them as input and can therefore
// be driven without a cursor.
void SYP_TangibleUI::UpdateAbility(int anIndex)
{
  AbilityInput locIn;
  locIn.myRightPressFlag = myCursor && myCursor->WasButtonPressed(1);
  locIn.myLeftReleaseFlag = myCursor && myCursor->WasButtonReleased(0);
  RunAbility(anIndex, locIn);
}

// Without a left release this is a preview: it shows cursor, marker and highlight, and returns the
// kind of target found. With a release it uses the ability on that target and leaves the mode.
SYP_TangibleUI::AbilityTargetKind SYP_TangibleUI::RunAbility(int anIndex, const AbilityInput& anInput)
{
  const AbilityServices& a = ourAbilityServices;
  SYP_UIHandler* locHandler = ZAVP_Root::ourUIHandler;
  // Without a UI handler the order mode is ended directly, so the UI does not stay stuck in it.
  auto locCancel = [this, locHandler] {
    if (locHandler)
      locHandler->CancelOrderMode(false);
    else
      EndOrderMode();
  };
  if (anInput.myRightPressFlag)
  {
    locCancel();
    myBoxRunningFlag = false;
    return ABILITY_TARGET_NONE;
  }
  SYP_AbilityTraits t;
  // Checked on every call, so losing the selection or the ability while aiming leaves the mode.
  if (!ourServices.myHasSelectedSquads || !ourServices.myHasSelectedSquads() || !a.myGetAbility ||
      !a.myGetAbility(anIndex, t))
  {
    locCancel();
    return ABILITY_TARGET_NONE;
  }
  const int locFilter = SYP_AbilityUnitTypeFilter(t.myRules);
  const int locFlags = Pick(true, locFilter);
  // Such an ability is used at once, without waiting for a click. The mode is cancelled right
  // after, so that the next frame does not use it again.
  if (t.myNeedsNoTargetFlag)
  {
    if (a.myUse)
      a.myUse(t.myId, anIndex);
    locCancel();
    return ABILITY_TARGET_NONE;
  }
  // With no range service nothing is in range, and then only units and ground can be targeted, by
  // abilities usable from afar.
  auto locInRange = [&](const float (&aPoint)[3]) { return a.myIsInRange && a.myIsInRange(anIndex, aPoint); };
  auto locMarker = [&](bool aPositiveFlag, const float (&aPoint)[3]) {
    if (a.myShowMarker)
      a.myShowMarker(anIndex, aPositiveFlag, aPoint);
  };
  auto locHighlight = [&](int aKind, uint32_t anId) {
    if (t.myHighlightTargetFlag && a.myHighlightTarget)
      a.myHighlightTarget(aKind, anId);
  };

  AbilityTargetKind locKind = ABILITY_TARGET_NONE;
  uint32_t locTargetId = 0;
  // Starts as the ground target, which is what the ground case uses unchanged; the other cases
  // overwrite it with the target's own position.
  float locPoint[3] = {myGroundTarget[0], myGroundTarget[1], myGroundTarget[2]};
  // Set when a suitable target was found but is out of reach. It stops the search, so the ability
  // does not fall through to the ground under an unreachable unit.
  bool locEnded = false;

  // A unit under the cursor (or the unit container's pick).
  if (t.myRules.myTargetsUnitsFlag && myHoverUnits.Count() > 0)
  {
    int locUnit = myHoverUnits[0];
    // The container's choice replaces the hovered unit. A result of -1 drops the unit case, and
    // the search goes on with buildings and ground.
    if (t.myContainerPickFlag)
      locUnit = a.myPickContainerUnit ? a.myPickContainerUnit(locFilter) : -1;
    HoverUnit u;
    if (locUnit >= 0 && ourServices.myGetHoverUnit && ourServices.myGetHoverUnit(locUnit, u) &&
        SYP_AbilityAcceptsTeam(t.myRules, u.myLocalTeamFlag, !u.myLocalTeamFlag))
    {
      float p[3] = {u.myPosition[0], u.myPosition[1], u.myPosition[2]};
      const bool locReach = locInRange(p);
      if (!locReach && !t.myUsableFromAfarFlag)
      {
        locMarker(false, p);
        SetCursor(SYP_Cursor::SHAPE_ATTACK_OOR, true, -1);
        locEnded = true;
      }
      else
      {
        locMarker(true, p);
        locHighlight(0, uint32_t(locUnit));
        int locShape = t.myCursorShape;
        // Only the plain attack shape is refined by range and preview; an ability with its own
        // cursor keeps it.
        if (locShape == SYP_Cursor::SHAPE_ATTACK)
        {
          const int locPreview = ourServices.myGetAttackPreview ? ourServices.myGetAttackPreview(locUnit) : 0;
          SetCursorByName(SYP_AbilityAttackCursor(locReach, locPreview), true);
        }
        else
          SetCursor(locShape, true, -1);
        locKind = ABILITY_TARGET_UNIT;
        locTargetId = uint32_t(locUnit);
        memcpy(locPoint, p, sizeof(p));
      }
    }
  }

  // A building, else a destroyable prop, in range.
  if (!locEnded && locKind == ABILITY_TARGET_NONE && t.myTargetsBuildingsFlag && IsTargetInPlayfield())
  {
    uint32_t locBuilding = 0;
    bool locFound = (locFlags & PICK_BUILDING) && myHoverBuildings.Count() > 0;
    if (locFound)
      locBuilding = myHoverBuildings[0];
    // Being hovered is not enough for these abilities: the pick service must confirm the building,
    // and without that service no building is found.
    if (locFound && t.myBuildingPickFlag)
      locFound = a.myPickBuilding && a.myPickBuilding(locBuilding);
    float p[3];
    bool locOwned = false, locLocal = false;
    if (locFound && a.myGetBuilding && a.myGetBuilding(locBuilding, p, locOwned, locLocal))
    {
      // The team rules apply only to owned buildings; an unowned one depends on its own flag.
      const bool locTeamOk = locOwned ? SYP_AbilityAcceptsTeam(t.myRules, locLocal, !locLocal)
                                      : t.myMayTargetUnownedFlag;
      // Buildings and props must be in range even if the ability is usable from afar. A refused
      // building does not set locEnded, so the ground behind it may still be taken, but it does
      // rule out the prop case, which needs locFound to be false.
      if (locInRange(p) && locTeamOk)
      {
        locMarker(true, p);
        locHighlight(1, locBuilding);
        if (t.myCursorShape == SYP_Cursor::SHAPE_ATTACK)
          SetCursorByName(SYP_AbilityAttackCursor(true, 1), true);
        else
          SetCursor(t.myCursorShape, true, -1);
        locKind = ABILITY_TARGET_BUILDING;
        locTargetId = locBuilding;
        memcpy(locPoint, p, sizeof(p));
      }
    }
    else if (!locFound && t.myMayTargetUnownedFlag && myHoverProps.Count() > 0 && a.myGetPickedProp &&
             a.myGetPickedProp(p) && locInRange(p))
    {
      locMarker(true, p);
      // The first argument tells the service what the id refers to: 0 a unit, 1 a building, 2 a
      // prop.
      locHighlight(2, myHoverProps[0]);
      SetCursor(t.myCursorShape == SYP_Cursor::SHAPE_ATTACK ? SYP_Cursor::SHAPE_ATTACK : t.myCursorShape, true, -1);
      locKind = ABILITY_TARGET_PROP;
      locTargetId = myHoverProps[0];
      memcpy(locPoint, p, sizeof(p));
    }
  }

  // The ground.
  if (!locEnded && locKind == ABILITY_TARGET_NONE && t.myTargetsGroundFlag && (locFlags & PICK_GROUND) &&
      IsTargetInPlayfield() && a.myIsValidGround && a.myIsValidGround(anIndex, myGroundTarget))
  {
    const bool locReach = locInRange(myGroundTarget);
    if (!locReach && !t.myUsableFromAfarFlag)
    {
      locMarker(false, myGroundTarget);
      SetCursor(SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, false, -1);
      locEnded = true;
    }
    else
    {
      // Out of reach is possible here only for an ability usable from afar: the cursor says so,
      // yet the ground is still accepted as a target.
      if (t.myCursorShape == SYP_Cursor::SHAPE_ATTACK)
        SetCursor(locReach ? SYP_Cursor::SHAPE_ATTACK : SYP_Cursor::SHAPE_ATTACK_OOR, true, -1);
      else
        SetCursor(t.myCursorShape, true, -1);
      if ((t.myHighlightUnitsFlag || t.myHighlightBuildingsFlag) && a.myHighlightAround)
        a.myHighlightAround(myGroundTarget, t.myRadius, t.myHighlightUnitsFlag, t.myHighlightBuildingsFlag);
      locMarker(true, myGroundTarget);
      locKind = ABILITY_TARGET_GROUND;
    }
  }

  // Everything above is repeated each frame as a preview; only the release of the left button uses
  // the ability.
  if (!anInput.myLeftReleaseFlag)
    return locKind;
  switch (locKind)
  {
    case ABILITY_TARGET_UNIT:
      if (a.myUseOnUnit)
        a.myUseOnUnit(t.myId, int(locTargetId));
      break;
    case ABILITY_TARGET_BUILDING:
      if (a.myUseOnBuilding)
        a.myUseOnBuilding(t.myId, locTargetId);
      break;
    case ABILITY_TARGET_PROP:
      if (a.myUseOnProp)
        a.myUseOnProp(t.myId);
      break;
    case ABILITY_TARGET_GROUND:
      if (a.myUseAtPosition)
        a.myUseAtPosition(t.myId, locPoint);
      break;
    default:
      // Released on nothing the ability can take: the mode stays.
      SetCursor(SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, false, -1);
      return locKind;
  }
  // Reached after a use on some target, even if the matching service was not set. The default case
  // returned earlier, so a release on nothing suitable lets the player try again.
  locCancel();
  return locKind;
}
