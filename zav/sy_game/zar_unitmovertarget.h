// Where a mover drives to: a fixed point with the heading wanted there, or
// another unit followed at a range. The targets are saved with the order
// that holds them and find their unit again by its id after a load.
#pragma once

#include "kc_vector3f.h"
#include "syco_persistent.h"

#include <cstdint>

class ZAR_Unit;
class ZAR_UnitContainer;

class ZAR_UnitMoverTarget
{
public:
  virtual ~ZAR_UnitMoverTarget() {}
  // Finds the goal again; false when it is gone.
  virtual bool Resolve() = 0;
  virtual KC_Vector3f GetPosition() const = 0;
  virtual float GetHeading() const = 0;
  // The point lies in the goal's arrival zone (x-z).
  virtual bool IsCloseTo(const KC_Vector3f& aPoint) const = 0;
  virtual bool IsReachedBy(const ZAR_Unit* anAgent) const = 0;
  virtual float DistanceTo(const KC_Vector3f& aPoint) const = 0;
  virtual float DistanceToOwnPosition() const { return DistanceTo(GetPosition()); }
  // False for a point, true for an object.
  virtual bool IsObjectTarget() const = 0;
  virtual const char* GetTargetTypeName() const = 0;
  virtual uint32_t GetTargetKey() const = 0;
};

class ZAR_PositionUnitMoverTarget : public ZAR_UnitMoverTarget, public SYCO_Persistent<ZAR_PositionUnitMoverTarget>
{
public:
  explicit ZAR_PositionUnitMoverTarget(uint32_t aKey);
  void Init(const KC_Vector3f& aPosition, float aHeading, float aRadius);

  bool Resolve() override { return true; }
  KC_Vector3f GetPosition() const override { return myPosition; }
  float GetHeading() const override { return myHeading; }
  // Within sqrt(0.3) of the radius.
  bool IsCloseTo(const KC_Vector3f& aPoint) const override;
  // Within the radius and the unit's own radius (their squares summed).
  bool IsReachedBy(const ZAR_Unit* anAgent) const override;
  float DistanceTo(const KC_Vector3f& aPoint) const override;
  bool IsObjectTarget() const override { return false; }
  const char* GetTargetTypeName() const override { return GetTypeName(); }
  uint32_t GetTargetKey() const override { return GetKey(); }

private:
  KC_Vector3f myPosition;
  float myHeading;
  float myRadiusSquared;
};
SYCO_DECLARE_PERSISTENT(ZAR_PositionUnitMoverTarget)

class ZAR_UnitUnitMoverTarget : public ZAR_UnitMoverTarget, public SYCO_Persistent<ZAR_UnitUnitMoverTarget>
{
public:
  // The unit is looked up in someUnits by its id.
  ZAR_UnitUnitMoverTarget(uint32_t aKey, ZAR_UnitContainer* someUnits);
  void Init(const ZAR_Unit* aUnit, float aRange);

  // The unit is still in the table and stands inside the mission's
  // playfield (borders included).
  bool Resolve() override;
  // The followed unit's; the target's own point (0) while it is unresolved.
  KC_Vector3f GetPosition() const override;
  float GetHeading() const override;
  // Within the range of the followed unit.
  bool IsCloseTo(const KC_Vector3f& aPoint) const override;
  bool IsReachedBy(const ZAR_Unit* anAgent) const override;
  // What is left beyond the range, at least 0.
  float DistanceTo(const KC_Vector3f& aPoint) const override;
  bool IsObjectTarget() const override { return true; }
  const char* GetTargetTypeName() const override { return GetTypeName(); }
  uint32_t GetTargetKey() const override { return GetKey(); }
  uint16_t GetAgentId() const { return myAgentId; }
  float GetRange() const { return myRange; }

private:
  ZAR_UnitContainer* myUnits;
  uint16_t myAgentId;
  const ZAR_Unit* myAgent;
  float myRange;
};
SYCO_DECLARE_PERSISTENT(ZAR_UnitUnitMoverTarget)
