// What the client units need of the player around them: the activity grid,
// the unit voices, the debug timers' rate, the global factors of the unit
// values, and the questions the units ask the unit table, the relations,
// the buildings and the selection. The player (or a test) registers each
// service here; an absent one answers "none".
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class SYCO_Map;
class SYP_ActivityGrid;
class SYP_Building;
class SYP_Unit;
class SYP_UnitRelation;
class ZAVP_GameObject;
class ZAVP_CombatGrid;
class ZAVP_UnitFeedbackManager;

// The unit's debug drawing.
class SYP_UnitDebugDrawer
{
public:
  virtual ~SYP_UnitDebugDrawer() {}
  virtual void DrawMarker(const KC_Vector3f& aPosition, float aSize, uint32_t aColour) = 0;
  virtual void DrawCircle(const KC_Vector3f& aCentre, float aRadius, uint32_t aColour) = 0;
  virtual void DrawText(const KC_Vector3f& aPosition, const char* aText, uint32_t aColour) = 0;
};

struct SYP_UnitServices
{
  // The player's unit grid of the HUD's and the cameras' activity queries.
  static SYP_ActivityGrid* ourUnitGrid;
  static ZAVP_UnitFeedbackManager* ourUnitFeedback;
  // The player's combat grid, which units mark around themselves when hit.
  static ZAVP_CombatGrid* ourCombatGrid;
  // The debug timers count down by this rate times the frame time.
  static float ourDebugTimerRate;
  // The player's debug drawing and its toggles (bit n: toggle n).
  static bool ourDebugDrawFlag;
  static uint64_t ourDebugToggles;
  static SYP_UnitDebugDrawer* ourDebugDrawer;
  // The command-line option "noblink".
  static bool ourNoBlinkFlag;
  // The map whose water level the units' trails follow; null: the
  // process-wide map.
  static const SYCO_Map* ourMap;
  // The global factors of the unit values.
  static float ourViewRangeFactor;
  static float ourMoverSpeedModifier;

  // Whether the relations hold a relation of the kind (first and second each
  // when given).
  static bool (*ourRelationExists)(const SYP_UnitRelation* aRelations, int aKind, const SYP_Unit* aFirst,
                                   const SYP_Unit* aSecond);
  // The other unit of the first matching relation; exactly one is given.
  static SYP_Unit* (*ourGetRelated)(const SYP_UnitRelation* aRelations, int aKind, const SYP_Unit* aFirst,
                                    const SYP_Unit* aSecond);
  // The units within aRadius of (anX, aZ), appended to anOut.
  static void (*ourGetUnitsInRadius)(float anX, float aZ, float aRadius, KC_GrowingArray<SYP_Unit*>& anOut);
  // Whether the unit is in the local player's current selection.
  static bool (*ourIsSelected)(const SYP_Unit* aUnit);
  // The building with the id, and its game object.
  static SYP_Building* (*ourGetBuilding)(int anId);
  static ZAVP_GameObject* (*ourGetBuildingObject)(int anId);

  // Back to no services.
  static void Reset();
};
