#include "syp_tangibleui_zones.h"

#include <cmath>
#include <cstring>

namespace
{
  const float locPi = 3.14159f;

  void locCopy(float* aTo, const float* aFrom) { memcpy(aTo, aFrom, 3 * sizeof(float)); }
}

float SYP_DeploymentPulse(float aPhase, float aSpeed, float aDepth)
{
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

  if (anInput.myGroundHitFlag)
    locStep.myPalette = ourOutsidePalette;
  locStep.myMaskShownFlag = true;
  locStep.myMaskIntensity = locPulse;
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

SYP_SupportStep SYP_SupportPlacement::Update(const SYP_SupportWeaponTraits& aWeapon, const SYP_SupportInput& anInput)
{
  SYP_SupportStep locStep;
  if (anInput.myRightPressFlag)
  {
    const bool locStepBack = aWeapon.myTwoPointFlag && myAimingFlag;
    Clear();
    locStep.myAction = locStepBack ? SYP_SupportStep::ACTION_STEP_BACK : SYP_SupportStep::ACTION_CANCEL;
    return locStep;
  }

  if (anInput.myPlaceableFlag || myAimingFlag)
  {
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
        if (!myAimingFlag)
          locCopy(myFirstPoint, anInput.mySnappedFlag ? anInput.myTarget : anInput.myGroundTarget);
        myAimingFlag = true;
        myArmedFlag = true;
      }
    }
    else
    {
      locCopy(myFirstPoint, anInput.myGroundTarget);
      myAimingFlag = true;
    }
  }
  else if (myArmedFlag)
  {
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
  locCopy(locStep.myFirstPoint, myFirstPoint);
  return locStep;
}

// ---- Abilities

int SYP_AbilityUnitTypeFilter(const SYP_AbilityTargetRules& someRules)
{
  if (!someRules.myTargetsUnitsFlag)
    return -1;
  return (someRules.myInfantryFlag ? 4 : 0) | (someRules.myGroundFlag ? 2 : 0) | (someRules.myAirFlag ? 1 : 0) |
         (someRules.myHeavyArmorFlag ? 8 : 0);
}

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
