// Unit components: each belongs to one unit (its host), is made from one
// record of the unit type's component list, hears the unit's life-cycle
// events and takes one step a tick. The components this server does not
// build yet (movement, weapons, transport, repair and the rest) stand in
// the list as inert components of their kind, so that the unit's list,
// its events and its one-per-kind rules are whole.
#pragma once

#include "zavo_state.h"

#include <cstdint>

class ZAR_Unit;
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
