// The base of every behaviour state of a platoon: the per-tick driver, the
// lookup of attack patterns, the memory that keeps units on the perimeter
// points they were first sent to, the position finding around a target
// (distance rings, candidate queries, spread-out, flanking and lock-down
// placement), the choice of targets, the attack orders and the moves that
// spread units over positions. The states derive from it and give their own
// orders in Update.
#pragma once

#include "cai_assert.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "sy_cai_platoonattackpattern.h"

#include <vector>

class SY_CAI_AttackPositionRelationDBInterface;
class SY_CAI_CommanderAI_Data;
class SY_CAI_GameUnit;
class SY_CAI_GameWrapper;
class SY_CAI_Platoon;
struct SY_CAI_BlockedArea;
struct SY_CAI_MiniZone;
class SY_CAI_Zone;

typedef CAI_GrowingArray<SY_CAI_GameUnit*> SY_CAI_UnitList;
typedef CAI_GrowingArray<KC_Vector2f> SY_CAI_PositionList;

// One commanded unit that the area behaviours placed on a perimeter point.
struct SY_CAI_PPAssignment
{
  int myUnitId;
  int myPerimeterPointId;
  int myChangeCount;
};

// The distance rings of one position query: per ring the indexes of the
// units in it, and per unit its ring (NOOFRANGES while it has none).
struct SY_CAI_UnitsRanges
{
  // Room for that many units per ring.
  explicit SY_CAI_UnitsRanges(int aNrOfUnits = 50);
  CAI_GrowingArray<int> myUnitsRanges[SY_CAI_PlatoonAttackPattern::NOOFRANGES];
  CAI_GrowingArray<int> myRangeOfUnit;
};

// The answers of the attack-position query.
enum SY_CAI_PositionResult
{
  SY_CAI_POS_LOSBLOCKED = 0,
  SY_CAI_POS_PATHBLOCKED = 1,
  SY_CAI_POS_BLOCKED = 2,
  SY_CAI_POS_FOUND = 3,
};

namespace SY_CAI_LosFlag
{
  enum
  {
    SY_CAI_IN_SIGHT = 0,
    SY_CAI_ALL = 2,
  };
}

class SY_CAI_Platoon_State
{
public:
  enum Stance
  {
    OFFENSIVE = 0,
    DEFENSIVE = 1,
    RETREAT = 2,
  };
  enum SlotKind
  {
    SLOT_FLANKING = 0,
    SLOT_SPREAD_OUT = 1,
    SLOT_LOCK_DOWN = 2,
  };
  // Bearing value meaning "no bearing yet".
  static constexpr float NO_BEARING = 100000.0f;

  SY_CAI_Platoon_State(SY_CAI_GameWrapper& aGameWrapper, SY_CAI_Platoon* aPlatoon);
  virtual ~SY_CAI_Platoon_State();
  SY_CAI_Platoon_State(const SY_CAI_Platoon_State&) = delete;
  SY_CAI_Platoon_State& operator=(const SY_CAI_Platoon_State&) = delete;

  // This tick's orders of the state.
  virtual bool Update() = 0;
  virtual int EvaluateSubState() = 0;
  virtual bool IsPositionInArea(const KC_Vector2f& aPosition) = 0;
  virtual bool IsReady() = 0;

  bool Init(SY_CAI_Platoon* aPlatoon, SY_CAI_CommanderAI_Data* aData);

  // One tick: mission invariants, the escort target, the last target, the
  // sub-state, Update, special-ability exits from blocked areas, and the
  // threat areas emptied.
  bool UpdateState();
  // Infantry squads moving out of a blocked area use their last-resort
  // ability when every member of the squad can.
  void UseAbilitiesToLeaveBlockedAreas();
  void UpdateSubState();
  void UpdateAirEscortTarget();

  // The table's own pattern (not a copy); null only for an empty table.
  SY_CAI_PlatoonAttackPattern* GetAttackPattern(int aUnitCategory, int aKind, int aTargetCode) const;
  static int GetAttackPatternTargetCode(int aUnitCategory);

  // Keeps units on their first perimeter point once they changed twice;
  // true when units were sent back (someIndicesOfPPs changed in place).
  bool ValidatePerimeterPointAssignments(const CAI_GrowingArray<SY_CAI_MiniZone*>& somePoints,
                                         const SY_CAI_UnitList& someUnitsToValidate,
                                         CAI_GrowingArray<int>& someIndicesOfPPs);
  bool ValidatePerimeterPointAssignments(const CAI_GrowingArray<SY_CAI_MiniZone>& somePoints,
                                         const SY_CAI_UnitList& someUnitsToValidate,
                                         CAI_GrowingArray<int>& someIndicesOfPPs);
  void ClearPerimeterPointAssignments();

  // ---- Position finding ------------------------------------------------------------
  // One position per unit around aCentre: B is the reach the outermost ring
  // keeps off, R (above 4.9) the innermost ring's radius. True when every
  // unit got a position; else the positions stay (-1, -1).
  bool GetPositionsForUnits(const SY_CAI_UnitList& someUnits, SY_CAI_PositionList& someReturnPositions,
                            const SY_CAI_PlatoonAttackPattern& aPattern, const KC_Vector3f& aCentre, float aReach,
                            float anInsideRadius, const KC_Vector2f& aReference);
  bool GetPositionsForUnits(const SY_CAI_UnitList& someUnits, SY_CAI_PositionList& someReturnPositions,
                            const SY_CAI_PlatoonAttackPattern& aPattern, const KC_Vector3f& aCentre, float aReach,
                            float anInsideRadius);
  bool GetPositionsForRange(int aStance, int aRange, const SY_CAI_UnitList& someUnits, SY_CAI_PositionList& anOut,
                            const KC_Vector3f& aCentre, float aReach, float anInsideRadius,
                            const KC_Vector2f& aReference);
  bool GetPositionsForRangeWithTransports(int aStance, int aRange, const SY_CAI_UnitList& someUnits,
                                          SY_CAI_PositionList& anOut, const KC_Vector3f& aCentre, float aReach,
                                          float anInsideRadius, const KC_Vector2f& aReference);
  int GetTerrainIdForUnits(const SY_CAI_UnitList& someUnits) const;
  void GetRangeRadii(int aRange, const SY_CAI_UnitList& someUnits, float anInsideRadius, float aReach,
                     float& aMinRange, float& aMaxRange) const;
  void AssignUnitsToRanges(const SY_CAI_UnitList& someUnits, const KC_Vector3f& aCentre,
                           const SY_CAI_PlatoonAttackPattern& aPattern, SY_CAI_UnitsRanges& someRanges) const;
  bool GetFortifyPosition(const SY_CAI_GameUnit& aUnit, const KC_Vector3f& aCentre, float aRadius,
                          SY_CAI_PositionList& somePositions);
  bool GetFortifyPosition(const SY_CAI_GameUnit& aUnit, const KC_Vector3f& aCentre, float aRadius,
                          KC_Vector2f& aPosition);

  // ---- Targets and attacks -------------------------------------------------------------
  SY_CAI_GameUnit* ChooseTargetUnit(const SY_CAI_UnitList& someEnemies, const SY_CAI_GameUnit& aUnit) const;
  KC_Vector3f ChooseTarget(const SY_CAI_UnitList& someEnemiesA, const SY_CAI_UnitList& someEnemiesB,
                           const KC_Vector3f& aDefaultPosition);
  void CollectAntiAirCandidates(SY_CAI_UnitList& anOut) const;
  SY_CAI_GameUnit* FindHealingTarget(const SY_CAI_PositionList& somePositions) const;
  void RemoveUnitsWithLineOfSight(const KC_Vector3f& aTarget, SY_CAI_UnitList& someUnits);
  void RemoveUnitsInRangeOf(const SY_CAI_GameUnit& aTarget, SY_CAI_UnitList& someUnits);
  // Mode 0: idle units attack; mode 1: idle units that see the target.
  // someUnits ends holding the units that still need a position.
  void AttackWithUnits(const SY_CAI_UnitList& someEnemyUnits, SY_CAI_UnitList& someUnitsToValidate,
                       const KC_Vector3f& aTarget, int aMode);
  void AttackWithUnits(const SY_CAI_UnitList& someEnemyUnits, SY_CAI_UnitList& someUnitsToValidate,
                       const KC_Vector3f& aTarget);

  // ---- Moves -----------------------------------------------------------------------------
  void UpdateMovingState();
  // Sends the units to command whose move destination is more than 150 from
  // aTarget to attack positions round it; forgets the tracked target.
  void MoveUnitsTowardsPoint(const KC_Vector2f& aTarget);
  void MoveUnitsOutOfBlockedAreas(const SY_CAI_UnitList& someUnits);
  void MoveUnitsOutOfBlockedAreas(const SY_CAI_UnitList& someUnits, const SY_CAI_PositionList& someProbes);
  void MoveUnitsToArea(const SY_CAI_UnitList& someUnits, const KC_Vector2f& aTarget);
  // Infantry alone, other units with the later units of the same position
  // and category as one group; every position ends (-1, -1).
  void SendUnitsToPositions(const SY_CAI_UnitList& someUnits, SY_CAI_PositionList& somePositions);

  // ---- Victory locations, perimeter defence, attacks and air circles ------------------------
  // Carries the units to the mission's victory location and spreads them
  // over its perimeter points, or works on the busy point chosen.
  void PositionAtVictoryLocation(SY_CAI_Zone& aZone);
  // Holds an own victory location: mans the points, attacks capturers.
  void DefendPerimeterPoints(SY_CAI_Zone& aZone);
  // The attack hand-out first, then attack positions around the first
  // target; someUnitsToAttackWith may be shortened.
  void AttackTargetsWithUnits(const SY_CAI_UnitList& someTargets, SY_CAI_Platoon_State* aState,
                              SY_CAI_UnitList& someUnitsToAttackWith);
  void AttackTargetsWithAllUnits(const SY_CAI_UnitList& someTargets);
  // The inside radius of those attack positions: the platoon's largest
  // attack range less 50, kept within 20 to 40.
  static float GetAttackSpread(float aLargestAttackRange);
  // Fights near the mission's area centre or keeps the units there.
  void HoldAreaTarget();
  // The aircraft circle the target (or deal with anti-air threats first).
  void MoveAirUnitsToTarget(bool anAttackThreats);
  // The circle of MoveAirUnitsToTarget around T: (j + 1) x angle x pi/2.
  static KC_Vector2f GetCirclePosition(const KC_Vector2f& aTarget, float aRadius, int aUnitIndex, float anAngle);

  // Blocked tests of the states: either kind of circle (the platoons'
  // blocked circles and the database's zones), or the first kind only.
  bool IsInAnyBlockedArea(const KC_Vector3f& aPosition, int aTargettingType) const;
  bool IsInFirstKindBlockedArea(const KC_Vector3f& aPosition, int aTargettingType) const;
  // The mission's victory location in the three lists, or null.
  SY_CAI_Zone* FindMissionVictoryLocation() const;
  // The victory-location sub-state: 0 no mission, 3 a perimeter point
  // blocked for the check unit, 2 within 200 or aTimeLimit seconds, else 1.
  int EvaluateVictoryLocationSubState(bool aFirstKindOnly, float aTimeLimit);
  // The platoon's distance to the mission's target (a victory location, the
  // first enemy of a group that is still known, an area's centre) and its
  // expected arrival as a game time; 2002 and now + 2001 without units.
  float GetTravelEstimateToMissionTarget(float& aDistance) const;
  // The units to command whose move target is blocked walk out.
  void MoveUnitsWithBlockedMoveTargets();
  // Sub-state 3 of the victory-location states: units standing in blocked
  // areas walk out, free units are spread around the first blocked point.
  void MoveUnitsOutOfBlockedZone(const SY_CAI_Zone& aZone, bool aSetSquadsIdle);
  // myTargettedPP and the last target forgotten.
  void ResetTargets();

  // The circles the platoons lay around enemy groups (key: targetting
  // type); none until set.
  void SetBlockedAreas(const CAI_GrowingArray<SY_CAI_BlockedArea>* someAreas) { myBlockedAreas = someAreas; }
  bool IsInBlockedArea(const KC_Vector3f& aPosition, int aTargettingType) const;
  // The circle of that key whose edge lies farthest from the point, or null.
  const SY_CAI_BlockedArea* FindDeepestBlockedArea(const KC_Vector3f& aPosition, int aTargettingType) const;

  int myCurrentSubState;
  int myPreviousSubState;
  SY_CAI_CommanderAI_Data* myCommanderAiData;
  SY_CAI_Platoon* myOwningPlatoon;
  SY_CAI_GameWrapper& myGameWrapper;
  int myTargettedPP;
  SY_CAI_GameUnit* myLastUpdateTargetUnit;
  int myLastUpdateTargetUnitId;
  int myMissionTargetCommandPoint;
  int myLastDefendedPP;
  // The victory location whose points held another team's fortifications
  // in a quiet defence, logged once; -1 none.
  int myForeignFortificationsZone;
  bool myTargettedPPFlag;
  int myPlayableArea[4];
  float myMoveAngle;
  CAI_GrowingArray<SY_CAI_PPAssignment> myPPAssignments;
  CAI_GrowingArray<int> myKnownPPIds;

protected:
  // The placements of GetPositionsForUnits over one candidate list.
  void PlaceSpreadOutUnits(const SY_CAI_UnitList& someUnits, const CAI_GrowingArray<int>& someGroup,
                           SY_CAI_PositionList& someCandidates, SY_CAI_PositionList& someReturnPositions);
  void PlaceGroupOnBearing(const SY_CAI_UnitList& someUnits, const CAI_GrowingArray<int>& someGroup,
                           SY_CAI_PositionList& someCandidates, SY_CAI_PositionList& someReturnPositions,
                           const KC_Vector3f& aCentre, float& aBearing);
  void PlaceGroupOffBearing(const SY_CAI_UnitList& someUnits, const CAI_GrowingArray<int>& someGroup,
                            SY_CAI_PositionList& someCandidates, SY_CAI_PositionList& someReturnPositions,
                            const KC_Vector3f& aCentre, float aBearing);
  void PlaceGroupOffSpreadOut(const SY_CAI_UnitList& someUnits, const CAI_GrowingArray<int>& someGroup,
                              SY_CAI_PositionList& someCandidates, const SY_CAI_PositionList& someSpreadOutPositions,
                              SY_CAI_PositionList& someReturnPositions, const KC_Vector3f& aCentre,
                              float& aBearing);
  void PlacePairAtRange(const SY_CAI_UnitList& someUnits, const CAI_GrowingArray<int>& someLockdownGroup,
                        const CAI_GrowingArray<int>& someFlankingGroup, SY_CAI_PositionList& someCandidates,
                        SY_CAI_PositionList& someReturnPositions, const KC_Vector3f& aCentre, float& aLockdownBearing,
                        float& aFlankBearing);
  void PlacePairAtTwoRanges(const SY_CAI_UnitList& someUnits, const CAI_GrowingArray<int>& someLockdownGroup,
                            const CAI_GrowingArray<int>& someFlankingGroup, SY_CAI_PositionList& someLockdownPositions,
                            SY_CAI_PositionList& someFlankingPositions, SY_CAI_PositionList& someReturnPositions,
                            const KC_Vector3f& aCentre, float& aLockdownBearing, float& aFlankBearing);

  // The attack-position query of the data record's database; the blocked
  // answer without one.
  int QueryAttackPositions(SY_CAI_PositionList& anOut, const KC_Vector3f& aCentre, float aMin, float aMax,
                           int aTargettingType, int aPathType, int aTerrainId, const KC_Vector3f& aUnitPosition,
                           bool aRetreatFlag, int aLosFlag, const KC_Vector2f& aReference);
  bool IsSinglePlayerGame() const;
  bool IsSinglePlayerHoldMission() const;

  const CAI_GrowingArray<SY_CAI_BlockedArea>* myBlockedAreas;

private:
  // The lists the victory-location behaviours sort units into, per point
  // and per category, kept so that a tick reuses their storage.
  struct PointScratch
  {
    PointScratch()
    {
      myCandidates.Init(4, 4);
      myPositions.Init(16, 8);
      myGroup.Init(4, 8);
    }
    std::vector<SY_CAI_UnitList> myInside;
    std::vector<SY_CAI_UnitList> myNear;
    std::vector<SY_CAI_UnitList> myForts;
    std::vector<SY_CAI_UnitList> myCategories;
    // PositionAtVictoryLocation's point marks, candidate points, positions
    // and the group it moves together.
    std::vector<bool> myBusy;
    std::vector<float> myStrength;
    CAI_GrowingArray<SY_CAI_MiniZone*> myCandidates;
    SY_CAI_PositionList myPositions;
    SY_CAI_UnitList myGroup;
  };
  PointScratch myPointScratch;
  // GetPositionsForUnits' candidate lists per ring and its unit sorting.
  struct PlacementScratch
  {
    PlacementScratch()
    {
      for (SY_CAI_PositionList& r : myRings)
        r.Init(50, 50);
      myTaken.Init(8, 50);
      myDistances.Init(16, 50);
      myAssigned.Init(16, 50);
    }
    SY_CAI_PositionList myRings[SY_CAI_PlatoonAttackPattern::NOOFRANGES];
    SY_CAI_UnitsRanges myRanges;
    SY_CAI_UnitsRanges mySpread;
    SY_CAI_UnitsRanges myFlanking;
    SY_CAI_UnitsRanges myLockdown;
    CAI_GrowingArray<bool> myTaken;
    // AssignUnitsToRanges' distances and marks.
    CAI_GrowingArray<float> myDistances;
    CAI_GrowingArray<bool> myAssigned;
  };
  mutable PlacementScratch myPlacementScratch;
  // AttackWithUnits' visible targets and chosen attackers.
  struct AttackScratch
  {
    AttackScratch()
    {
      myTargets.Init(16, 16);
      myAttackers.Init(16, 16);
    }
    SY_CAI_UnitList myTargets;
    SY_CAI_UnitList myAttackers;
  };
  AttackScratch myAttackScratch;
};
