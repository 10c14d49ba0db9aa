// The placing order modes of the tangible UI, as frame steps over plain
// inputs: the drop zone with its pulsing deployment mask, and the placement
// of a support weapon (one point, or a first point and a direction). The
// tangible UI holds their states, feeds them its pick and buttons each frame
// and carries out what the step asks for (game calls, cursor, mask, marker).
#pragma once

#include <cstdint>

// The deployment mask's pulse: depth x |sin(phase x pi / speed)| + (1 - depth).
// A speed of 0 keeps full intensity; the depth is clamped to 0..1.
float SYP_DeploymentPulse(float aPhase, float aSpeed, float aDepth);

struct SYP_DropZoneInput
{
  bool myRightPressFlag = false;
  bool myLeftPressFlag = false;
  bool myHasSetDropZoneFlag = false;  // the player has set a drop zone before
  bool myMultiplayerFlag = true;
  bool myGroundHitFlag = false;
  bool myInZoneFlag = false;  // the ground hit lies in the player's team's zone
  float myGroundTarget[3] = {0.0f, 0.0f, 0.0f};
  float myFrameTime = 0.0f;
  float myPulseSpeed = 1.0f;
  float myPulseDepth = 0.0f;
};

struct SYP_DropZoneStep
{
  enum Action
  {
    ACTION_NONE,
    ACTION_CANCEL,  // left without a zone: hide the mask, restore the side menu
    ACTION_SET,     // the drop zone is the ground target
  };
  enum
  {
    PALETTE_SIZE = 9
  };
  Action myAction = ACTION_NONE;
  const char* myCursorShape = nullptr;  // null: unchanged
  bool myCursorColouredFlag = false;
  bool myMaskShownFlag = false;
  float myMaskIntensity = 0.0f;
  const uint32_t* myPalette = nullptr;  // mask palette entries 1 to 9, or null
  bool myHighlightFlag = false;         // the cell rectangle below is highlighted
  float myCell[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class SYP_DropZoneMode
{
public:
  enum
  {
    CELL_SIZE = 3
  };
  static const uint32_t ourInsidePalette[SYP_DropZoneStep::PALETTE_SIZE];
  static const uint32_t ourOutsidePalette[SYP_DropZoneStep::PALETTE_SIZE];

  SYP_DropZoneStep Update(const SYP_DropZoneInput& anInput);
  void Reset();
  float GetPhase() const { return myPhase; }
  const float* GetCell() const { return myCell; }

private:
  float myPhase = 0.0f;
  float myCell[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

// What the definition of a support weapon tells its placement.
struct SYP_SupportWeaponTraits
{
  bool myTwoPointFlag = false;
  bool myObjectTargetFlag = false;
  // The target snaps to the unit or building under the cursor.
  bool mySnapToUnitsFlag = false;
  bool mySnapToBuildingsFlag = false;
};

struct SYP_SupportInput
{
  bool myRightPressFlag = false;
  bool myLeftPressFlag = false;
  bool myLeftReleaseFlag = false;
  bool myBlockedFlag = false;      // the tactical-aid handler blocks placing
  bool myPlaceableFlag = false;    // a ground hit inside the playable area
  bool mySnappedFlag = false;      // the target came from a unit, building or object
  bool myHasObjectFlag = false;    // an object-target weapon found its object
  float myTarget[3] = {0.0f, 0.0f, 0.0f};
  float myGroundTarget[3] = {0.0f, 0.0f, 0.0f};
  float mySecondPoint[3] = {0.0f, 0.0f, 0.0f};  // the marker preview's second point
};

struct SYP_SupportStep
{
  enum Action
  {
    ACTION_NONE,
    ACTION_CANCEL,     // leave the mode (close-pages) and end a running box
    ACTION_STEP_BACK,  // back to the first point, the mode stays
    ACTION_FIRE,       // fire with myFirstPoint and mySecondPoint
    ACTION_DISARMED,   // released on no object: nothing fired, the box flag cleared
  };
  Action myAction = ACTION_NONE;
  const char* myCursorShape = nullptr;
  bool myCursorColouredFlag = false;
  bool myPreviewFlag = false;               // the marker container previews the marker
  bool myDeactivateTacticalAidsFlag = false;  // the "TacticalAids" page goes this frame
  float myFirstPoint[3] = {0.0f, 0.0f, 0.0f};
  float mySecondPoint[3] = {0.0f, 0.0f, 0.0f};
};

class SYP_SupportPlacement
{
public:
  SYP_SupportStep Update(const SYP_SupportWeaponTraits& aWeapon, const SYP_SupportInput& anInput);
  void Clear();
  bool IsAiming() const { return myAimingFlag; }
  bool IsArmed() const { return myArmedFlag; }
  const float* GetFirstPoint() const { return myFirstPoint; }

private:
  bool myAimingFlag = false;
  bool myArmedFlag = false;
  float myFirstPoint[3] = {0.0f, 0.0f, 0.0f};
};

// The target rules of a special ability that its order mode applies itself.
struct SYP_AbilityTargetRules
{
  bool myTargetsUnitsFlag = false;
  bool myInfantryFlag = false;  // may target units of "myType" "INFANTRY"
  bool myGroundFlag = false;    // "GROUND"
  bool myAirFlag = false;       // "AIR"
  bool myHeavyArmorFlag = false;  // "HEAVYARMOR"
  bool myMayTargetLocalTeamFlag = false;
  bool myMayTargetEnemiesFlag = false;
};

// A special ability of the selection as its order mode uses it.
struct SYP_AbilityTraits
{
  uint32_t myId = 0;
  int myIndex = 0;
  bool myTargetsGroundFlag = false;
  bool myTargetsBuildingsFlag = false;
  // Units, their four types and the two sides are in myRules.
  SYP_AbilityTargetRules myRules;
  bool myHighlightTargetFlag = false;
  bool myHighlightUnitsFlag = false;      // units within the radius
  bool myHighlightBuildingsFlag = false;  // buildings within the radius
  bool myContainerPickFlag = false;       // units by the unit container's ray pick
  bool myBuildingPickFlag = false;        // buildings by the building table's ray pick
  float myRadius = 0.0f;
  int myCursorShape = 0;
  bool myNeedsNoTargetFlag = false;
  bool myUsableFromAfarFlag = false;
  bool myMayTargetUnownedFlag = false;
};

// The unit-type filter of the ability's pick: infantry 4, ground 2, air 1,
// heavy armour 8; -1 (every type) for an ability that does not target units.
// No type flag gives 0, which finds no unit.
int SYP_AbilityUnitTypeFilter(const SYP_AbilityTargetRules& someRules);
// Whether a unit or building of the local team, or of the enemy, may be the target.
bool SYP_AbilityAcceptsTeam(const SYP_AbilityTargetRules& someRules, bool aLocalTeamFlag, bool anEnemyFlag);
// The "Attack" cursor of an ability from the attack preview (1 clear, 2 no line of fire).
const char* SYP_AbilityAttackCursor(bool anInRangeFlag, int anAttackPreview);
