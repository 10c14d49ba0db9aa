// A unit's stealth: the range inside which enemies see it. Infantry hides
// better in forests and buildings; every shot gives it away for a while.
#pragma once

#include "syp_unitparasite.h"

class SYP_Shooter;
class Zek;

class SYP_Stealth : public SYP_UnitParasite
{
public:
  // Null when the definition is missing.
  static SYP_Stealth* Create(SYP_Unit* aHost, const Zek* aDefinition);

  float GetStealthRange() const;
  // A shot of one of the host's shooters: the penalty lasts from its fire
  // time for the fall-off time.
  void OnShooterFired(const SYP_Shooter& aShooter);
  bool ClearExpiredFiringPenalty();
  void DelayTimers(float aDelay) override;
  float GetFiringPenaltyEndTime() const { return myFiringPenaltyEndTime; }

private:
  explicit SYP_Stealth(SYP_Unit* aHost);
  bool Init(const Zek* aDefinition);

  float myRange;
  float myForestIncrease;
  float myBuildingIncrease;
  float myFireingDecrease;
  float myFireingDecreaseFallOffTime;
  float myFiringPenaltyEndTime;
};
