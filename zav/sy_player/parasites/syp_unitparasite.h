// The base of a unit's behaviour objects (parasites): the visual
// representation, movers, shooters, containers, sound sources and abilities.
// The unit owns its parasites, updates them every frame in creation order,
// reloads them with the unit type and moves their time stamps later when a
// frozen period ends.
#pragma once

class SYP_Unit;

class SYP_UnitParasite
{
public:
  explicit SYP_UnitParasite(SYP_Unit* aUnit) : myUnit(aUnit) {}
  virtual ~SYP_UnitParasite() {}
  SYP_UnitParasite(const SYP_UnitParasite&) = delete;
  SYP_UnitParasite& operator=(const SYP_UnitParasite&) = delete;

  // The per-frame step; false when the parasite has nothing more to do.
  virtual bool Update() { return true; }
  // Moves every time stamp the parasite keeps aDelay seconds later.
  virtual void DelayTimers(float aDelay) { (void)aDelay; }
  // Reads the parasite's values again from the unit type.
  virtual bool Reload() { return true; }
  // The unit's infest step switches every listed parasite on once all of
  // them exist; the unit's own activation reaches its sound sources.
  virtual void SetActive(bool anActiveFlag) { (void)anActiveFlag; }

  SYP_Unit* GetUnit() const { return myUnit; }

protected:
  SYP_Unit* myUnit;
};
