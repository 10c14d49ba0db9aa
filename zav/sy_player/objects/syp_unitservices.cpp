/*
 * Defines the shared service slots of the client units with neutral starting values, null for a
 * pointer or hook and 1.0 for a rate or factor, and lets Reset put them all back.
 */
#include "syp_unitservices.h"

SYP_ActivityGrid* SYP_UnitServices::ourUnitGrid = nullptr;
ZAVP_UnitFeedbackManager* SYP_UnitServices::ourUnitFeedback = nullptr;
ZAVP_CombatGrid* SYP_UnitServices::ourCombatGrid = nullptr;
float SYP_UnitServices::ourDebugTimerRate = 1.0f;
bool SYP_UnitServices::ourDebugDrawFlag = false;
uint64_t SYP_UnitServices::ourDebugToggles = 0;
SYP_UnitDebugDrawer* SYP_UnitServices::ourDebugDrawer = nullptr;
bool SYP_UnitServices::ourNoBlinkFlag = false;
const SYCO_Map* SYP_UnitServices::ourMap = nullptr;
float SYP_UnitServices::ourViewRangeFactor = 1.0f;
float SYP_UnitServices::ourMoverSpeedModifier = 1.0f;
bool (*SYP_UnitServices::ourRelationExists)(const SYP_UnitRelation*, int, const SYP_Unit*, const SYP_Unit*) = nullptr;
SYP_Unit* (*SYP_UnitServices::ourGetRelated)(const SYP_UnitRelation*, int, const SYP_Unit*,
                                             const SYP_Unit*) = nullptr;
void (*SYP_UnitServices::ourGetUnitsInRadius)(float, float, float, KC_GrowingArray<SYP_Unit*>&) = nullptr;
bool (*SYP_UnitServices::ourIsSelected)(const SYP_Unit*) = nullptr;
SYP_Building* (*SYP_UnitServices::ourGetBuilding)(int) = nullptr;
ZAVP_GameObject* (*SYP_UnitServices::ourGetBuildingObject)(int) = nullptr;

// The values must match the initialisers above: a service added there needs a line here, or it
// would outlast a reset. Pointers are dropped, not deleted.
void SYP_UnitServices::Reset()
{
  ourUnitGrid = nullptr;
  ourUnitFeedback = nullptr;
  ourCombatGrid = nullptr;
  ourDebugTimerRate = 1.0f;
  ourDebugDrawFlag = false;
  ourDebugToggles = 0;
  ourDebugDrawer = nullptr;
  ourNoBlinkFlag = false;
  ourMap = nullptr;
  ourViewRangeFactor = 1.0f;
  ourMoverSpeedModifier = 1.0f;
  // SYP_UnitRelation sets these two in its constructor, so relations that live on after a reset
  // need RegisterServices called again.
  ourRelationExists = nullptr;
  ourGetRelated = nullptr;
  ourGetUnitsInRadius = nullptr;
  ourIsSelected = nullptr;
  ourGetBuilding = nullptr;
  ourGetBuildingObject = nullptr;
}
