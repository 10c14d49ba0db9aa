// The accuracy penalty of a weapon the player aims and fires by hand: every
// shot raises it, time lowers it again, and the straight weapons spread
// their hand-fired shots by it.
#pragma once

#include "zar_unitparasite.h"

class Zek;

class ZAVG_DirectFireMode_Parasite : public ZAR_UnitParasite
{
public:
  // The values of the record's "myAccuracyModel"; a value that is not a
  // finite number of 0 or more keeps its default (logged), and a maximum
  // below the minimum is raised to it.
  ZAVG_DirectFireMode_Parasite(ZAR_Unit* aHost, const Zek* aRecord);

  // One shot fired by hand: the penalty rises by the rate, up to the
  // maximum.
  void AddShotPenalty();
  // The penalty falls from the maximum to the minimum in the cool-down
  // time; true.
  bool ParasiteUpdate() override;

  // Degrees.
  float GetCurrentPenalty() const { return myCurrentPenalty; }
  float GetMinPenalty() const { return myMinPenalty; }
  float GetMaxPenalty() const { return myMaxPenalty; }
  float GetPenaltyRate() const { return myPenaltyRate; }
  float GetPenaltyCooldownRate() const { return myPenaltyCooldownRate; }

private:
  float myMinPenalty = 0.0f;
  float myMaxPenalty = 15.0f;
  float myPenaltyRate = 5.0f;
  float myPenaltyCooldownRate = 10.0f;
  float myCurrentPenalty = 0.0f;
};
