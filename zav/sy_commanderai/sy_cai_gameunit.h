// The AI's persistent record of one unit of the match: its current order and
// the order's progress, the special-ability use, hurt and repair tracking,
// and the small state machine the commander AI steps every tick (Update).
// The orders that reach the game are those of SY_CAI_BaseUnit.
#pragma once

#include "sy_cai_baseunit.h"
#include "syco_persistent.h"

class SY_CAI_BaseTypeContainer;
class SY_CAI_BaseUnit_AnalyzerComponent;
class SY_CAI_BuildingRelation;
class SY_CAI_CommanderAI_Data;
class SY_CAI_GameWrapper;
class Zek;

class SY_CAI_GameUnit : public SY_CAI_BaseUnit, public SYCO_Persistent<SY_CAI_GameUnit>
{
public:
  enum Order
  {
    ORDER_ATTACKING = 0,
    ORDER_MOVING = 1,
    ORDER_IDLE = 2,
    ORDER_HOLDING = 3,
    ORDER_UNDER_TRANSPORT = 4,
    ORDER_KEPT = 5,
    ORDER_HANDLE_TURRET = 6,
    ORDER_HEALING = 8,
    ORDER_ENTERING_BUILDING = 10,
    ORDER_INSIDE_BUILDING = 11,
  };
  enum
  {
    NO_TARGET = 0xFFFF,
  };

  SY_CAI_GameUnit(uint32_t aKey, const CreationData& someData, SY_CAI_GameWrapper* aWrapper,
                  const SY_CAI_BaseTypeContainer* aTypeTable, SY_CAI_BuildingRelation* someBuildingRelations);
  ~SY_CAI_GameUnit() override;

  // Creates the unit's strength component; false when it cannot.
  bool Init(const Zek* anAIDefinition, SY_CAI_CommanderAI_Data* aData);

  bool IsBeingRepaired() const;
  bool IsTransported() const;
  SY_CAI_BaseUnit* GetTransporter() const;
  int GetFreeTransportSlots() const;
  bool IsCarrying() const;

  void Move(const KC_Vector3f& aPosition);
  bool Idle();
  bool AttackPosition(const KC_Vector3f& aPosition);
  bool AttackOrder(SY_CAI_GameUnit* aTarget, bool aWithSquadFlag);
  bool Attack(SY_CAI_GameUnit* aTarget) { return AttackOrder(aTarget, true); }
  bool EnterBuilding(int aBuildingId);
  bool Unload();
  bool AbortTransport();
  void SetUnderTransport();
  void UpdateTerrainId();
  // The special-ability decision of this unit against aTarget.
  bool ShouldUseOffensiveAbility(const SY_CAI_GameUnit* aTarget);
  // One AI step; false when the unit table no longer holds this unit's id.
  bool Update();

  // The cell of a square grid of aCellsPerSide over the map's world extent.
  static void WorldToCell(const KC_Vector3f& aPosition, int aCellsPerSide, float aWorldWidth, float aWorldDepth,
                          int& aCellX, int& aCellZ);

  // Takes the unit out of the unit and building relations before it goes.
  void DetachFromRelations();

  // Copies what a replacement unit takes over from its squad's unit.
  void InheritOrderFrom(const SY_CAI_GameUnit& anOther);

  SY_CAI_BaseUnit_AnalyzerComponent* GetAgent() const { return myAnalyzer; }
  int GetTargetId() const { return myTargetId; }
  void SetTargetId(int anId) { myTargetId = (uint16_t)anId; }
  const KC_Vector3f& GetMoveTarget() const { return myMoveTarget; }
  int GetOrderStepCounter() const { return myOrderStepCounter; }
  int GetRenewStepCount() const { return myRenewStepCount; }
  bool IsNew() const { return myNewFlag; }
  bool IsReserved() const { return myIsReservedFlag; }
  // Seen by the AI's side at least once, and when last.
  bool HasBeenSeen() const { return myHasBeenSeenFlag; }
  float GetLastSeenTime() const { return myLastSeenTime; }
  void MarkSeen(float aTime)
  {
    myHasBeenSeenFlag = true;
    myLastSeenTime = aTime;
  }
  void MarkSeenNow() { MarkSeen(Now()); }
  int GetReservedObjective() const { return myReservedObjective; }
  void Reserve(int anObjective);
  bool IsHurt() const { return myHurtFlag; }
  int GetRecordedHealth() const { return myRecordedHealth; }
  int GetLastValidTerrainId() const { return myLastValidTerrainId; }

private:
  bool PrivUnloadAll();

  bool myHasBeenSeenFlag;
  float myLastSeenTime = -1.0f;
  bool myInLOSFlag;
  int mySpareId;
  KC_Vector3f myMoveTarget;
  uint16_t myTargetId;
  bool myIsReservedFlag;
  int myReservedObjective;
  bool myNewFlag;
  SY_CAI_GameWrapper* myGameWrapper;
  int16_t myLastValidTerrainId;
  const SY_CAI_BaseTypeContainer* myTypeTable;
  SY_CAI_BuildingRelation* myBuildingRelations;
  SY_CAI_CommanderAI_Data* myData;
  int myRecordedHealth;
  bool myHurtFlag;
  float myHurtTime;
  int myOrderStepCounter;
  int myRenewStepCount;
  SY_CAI_BaseUnit_AnalyzerComponent* myAnalyzer;
};

SYCO_DECLARE_PERSISTENT(SY_CAI_GameUnit)
