// The state of a platoon that carries out a single-player script's hold
// order: a move area and/or kill zones (SY_CAI_HOLD_SP_AREA) or a line of
// stripes (SY_CAI_HOLD_SP_LINE). Its first update finds the hold positions;
// then it moves the platoon there, holds it, fights the enemies that enter
// the kill zones or come near the area and keeps units off blocked ground.
#pragma once

#include "sy_cai_attackpositiondb.h"
#include "sy_cai_militarybrain_parameters.h"
#include "sy_cai_platoon_state.h"

struct SY_CAI_MissionDataSet;

class SY_CAI_Platoon_State_Hold_Area_SP : public SY_CAI_Platoon_State
{
public:
  // One segment of the line to hold and the positions found for it.
  struct Strip
  {
    KC_Vector2f myStart;
    KC_Vector2f myEnd;
    KC_Vector2f myCentre;
    float myLength;
    KC_Vector2f myDirection;  // end - start, not normalised
    SY_CAI_Stripe myPositions;
  };
  // The smallest inside radius the position search takes.
  static constexpr float MIN_INSIDE_RADIUS = 5.0f;

  // The new state after Init; null when Init fails, and null with a logged
  // script error when the mission cannot be held (a line without strips,
  // an area without move area and kill zones).
  static SY_CAI_Platoon_State_Hold_Area_SP* Create(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper& aGameWrapper,
                                                   SY_CAI_Platoon* aPlatoon);

  SY_CAI_Platoon_State_Hold_Area_SP(SY_CAI_GameWrapper& aGameWrapper, SY_CAI_Platoon* aPlatoon);
  // Puts the units back into behaviour mode 0 when kill zones were held.
  ~SY_CAI_Platoon_State_Hold_Area_SP() override;

  bool Update() override;
  int EvaluateSubState() override;
  bool IsPositionInArea(const KC_Vector2f& aPosition) override;
  // Nobody waits for a scripted hold to be ready.
  bool IsReady() override { return false; }

  // The line's strips: a (-1, -1) point breaks the line and the point after
  // it starts the next strip.
  static void BuildStrips(const SY_CAI_MissionDataSet& aMission, CAI_GrowingArray<Strip>& someStrips);
  // Whether the point lies strictly inside the strip's rectangle of the
  // half sizes; a strip without direction holds nothing.
  static bool IsInStrip(const KC_Vector2f& aPoint, const Strip& aStrip, float aHalfLength, float aHalfWidth);
  // The line's position budget for the total length and width over cells of
  // size aCellSize: above 500 it is 500, above 250 it is 250.
  static float GetPositionBudget(float aTotalLength, float aWidth, float aCellSize);
  // The positions a strip asks for at a density, and the room of its list.
  static int GetStripPositionCount(float aLength, float aDensity);
  static int GetStripListRoom(int aCount) { return aCount < 6 ? 5 : aCount; }
  // The inside radius handed to the position search: at least 5.
  static float GetInsideRadius(float aRadius) { return aRadius > 4.9f ? aRadius : MIN_INSIDE_RADIUS; }

  // The unit's reference point (its position, or its move target while it
  // moves) in the hold area; without a move area near the first kill zone.
  bool IsUnitInHoldArea(const SY_CAI_GameUnit& aUnit) const;
  bool IsInKillZone(const KC_Vector2f& aPoint) const;

  void UpdateHoldAreaSP();
  void SetUpStoredPositions();
  void TakeHoldPositions();
  void UpdateInPlace();
  void CollectEnemiesToEngage(SY_CAI_UnitList& anOut) const;
  void EngageEnemies(const SY_CAI_UnitList& someTargets, const SY_CAI_UnitList& someUnitsToValidate);
  // Shooters that reach an enemy attack it (unless moving) and leave the
  // list; the rest stay in it.
  void AssignAttackers(SY_CAI_UnitList& someShooters, const SY_CAI_UnitList& someEnemies);
  void AddUnreachablePoint(const KC_Vector2f& aPoint);

  SY_CAI_Simple_Zone myMoveAreaZone;
  CAI_GrowingArray<SY_CAI_Simple_Zone> myKillZones;
  bool myMoveAreaIsSpecified;
  CAI_GrowingArray<KC_Vector2f> myUnreachablePoints;
  bool mySetUpPending;
  CAI_GrowingArray<Strip> myMoveAreaStrips;
  float myStripWidth;
  CAI_GrowingArray<KC_Vector2f> myStoredPositions;
  CAI_GrowingArray<KC_Vector2f> myMoveAreaStripCenterPositions;
  bool myUseSpreadOutPositions;
  bool myUseHeightAdv;
  bool myUseFlanking;

private:
  // The script's mistakes found by Create: a text for the log, or null.
  const char* FindScriptError() const;
  void LogInsideRadiusWarnings() const;
  void SetBehaviourMode(const SY_CAI_UnitList& someUnits, int aMode);
  void MoveUnitsToPositions(const SY_CAI_UnitList& someUnits, const SY_CAI_PositionList& somePositions);
  void MoveUnitsWithBlockedMoveTargetsToStoredPositions();
  void SelectGoodPositions(SY_CAI_PositionList& anOut, bool aSpreadOut, bool aHeightAdvantage);
  SY_CAI_PlatoonAttackPattern* GetLinePattern();
  KC_Vector2f GetReferencePoint(const SY_CAI_GameUnit& aUnit) const;

  // The lists a tick in place works in, kept so that a tick reuses their
  // storage.
  struct TickScratch
  {
    TickScratch()
    {
      myEnemies.Init(8, 8);
      myCandidates.Init(16, 16);
      myUnits.Init(8, 8);
      myMovers.Init(8, 8);
      myPositions.Init(8, 8);
      myShooters.Init(8, 8);
      myGood.Init(40, 10);
      myAssigned.Init(8, 8);
    }
    SY_CAI_UnitList myEnemies;
    SY_CAI_UnitList myCandidates;
    SY_CAI_UnitList myUnits;
    SY_CAI_UnitList myMovers;
    SY_CAI_PositionList myPositions;
    SY_CAI_UnitList myShooters;
    SY_CAI_PositionList myGood;
    CAI_GrowingArray<KC_Vector3f> myAssigned;
  };
  mutable TickScratch myTickScratch;
};
