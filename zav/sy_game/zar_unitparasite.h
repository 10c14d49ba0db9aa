// Unit components: each belongs to one unit (its host), is made from one
// record of the unit type's component list, hears the unit's life-cycle
// events and takes one step a tick. The components this server does not
// build yet (movement, weapons, transport, repair and the rest) stand in
// the list as inert components of their kind, so that the unit's list,
// its events and its one-per-kind rules are whole.
#pragma once

#include "kc_vector3f.h"
#include "syco_persistent.h"
#include "zavo_state.h"

#include <cstdint>

class ZAR_Unit;
class ZAVG_Building;
class Zek;

class ZAR_UnitParasite
{
public:
  explicit ZAR_UnitParasite(ZAR_Unit* aHost) : myHost(aHost) {}
  virtual ~ZAR_UnitParasite() {}
  ZAR_UnitParasite(const ZAR_UnitParasite&) = delete;
  ZAR_UnitParasite& operator=(const ZAR_UnitParasite&) = delete;

  virtual void ParasiteNotify(int aValue) { (void)aValue; }
  virtual void ParasiteDebugDraw() {}
  virtual void OnHostZeroHealth() {}
  virtual void OnHostRestored() {}
  virtual void OnHostInitialized(bool aFlag) { (void)aFlag; }
  virtual bool ReloadFromType() { return true; }
  // Every stored absolute game time moves later by someSeconds.
  virtual void DelayTimers(float someSeconds) { (void)someSeconds; }
  virtual bool ParasiteUpdate() { return true; }

  // ParasiteUpdate only while the host is enabled and neither disabled nor
  // dead; true otherwise.
  bool ParasiteUpdateIfHostActive();
  ZAR_Unit* GetHost() const { return myHost; }

  // Debug drawing through the process's debug renderer; nothing without
  // one. Lines are 1.0 wide.
  static void DebugLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, uint32_t aFromColour, uint32_t aToColour);
  // From the host's position to the point, both raised by aHeight.
  void DebugLineFromHost(const KC_Vector3f& aPoint, float aHeight, uint32_t aFromColour, uint32_t aToColour) const;
  // Two lines crossing at the point in its vertical x-y plane, one unit
  // out along each diagonal.
  static void DebugCross(const KC_Vector3f& aPoint, uint32_t aColour);
  static void DebugSphere(const KC_Vector3f& aPoint, float aRadius, uint32_t aColour);

protected:
  ZAR_Unit* myHost;
};

// A component of a kind this server does not build yet: it keeps its kind
// and record and does nothing. The first of each kind in a process is
// logged once.
class ZAR_InertComponent : public ZAR_UnitParasite
{
public:
  ZAR_InertComponent(ZAR_Unit* aHost, const char* aKind, const Zek* aRecord);
  const char* GetKind() const { return myKind; }
  const Zek* GetRecord() const { return myRecord; }

private:
  const char* myKind;
  const Zek* myRecord;
};

// The building-resident component of infantry that can enter buildings:
// it completes the entry when its unit reaches the building it is on its
// way into (the match's building relations, kind 0) and places the unit
// outside again when it leaves. It is saved under the unit's key.
class ZAR_Resident : public ZAR_UnitParasite, public SYCO_Persistent<ZAR_Resident>
{
public:
  ZAR_Resident(ZAR_Unit* aHost, uint32_t aKey);

  bool IsInBuilding() const { return myIsInBuildingFlag; }
  // The building side: the unit has completed its entry, or is out again.
  void SetInBuilding(bool aFlag) { myIsInBuildingFlag = aFlag; }
  // At the door of the building it is entering: the entry completes.
  bool ParasiteUpdate() override;
  // The entry: a building that is full or held by an enemy lets the unit
  // go (true, no longer entering); a unit without owner or mover is
  // refused (logged, false); otherwise the building takes it, true.
  bool CloseEnoughToEnter(ZAVG_Building& aBuilding);
  // The unit's leave order towards the point: false when it is not inside
  // or cannot move. The unit stands outside its building's door nearest to
  // the point, spread by its id; a unit marked inside with no building
  // known stays where it is and is no longer inside.
  bool LeaveBuilding(const KC_Vector3f& aPoint);
  // A resident that dies leaves its building's slots.
  void OnHostZeroHealth() override;
  // The unit goes from the match: its building lets it go and its building
  // relations go.
  void OnRemoved();
  // The unit's exclusion while it is inside is its building's too.
  void SetExcluded(bool aFlag);

private:
  bool myIsInBuildingFlag;
};
SYCO_DECLARE_PERSISTENT(ZAR_Resident)

// ---- The host's state machine ----------------------------------------------------------
// States and inputs are those of the state manager (ZAVO_State); states are
// named by the Adler-32 of their names.

// Feeds the input to the unit's current state; when that switches the unit
// to another state every entered player hears SetState_Unit with the new
// state and the transition's time, and the result is true.
bool ApplyStateInput(ZAR_Unit* aUnit, int anInput);
// The transition the unit's current state has for the input; null when the
// unit has no state or the state has none.
const ZAVO_State::Transition* GetStateTransition(const ZAR_Unit* aUnit, int anInput);
// False when the state manager knows no such state; a state other than the
// current one is entered and reported to every entered player.
bool SetUnitState(ZAR_Unit* aUnit, uint32_t aStateId, float aTime);
// SetUnitState with the unit type's default state.
bool SetUnitDefaultState(ZAR_Unit* aUnit, float aTime);
