/*
 * Reads the penalty's limits and rates from a record, raises the penalty with each shot and lets
 * it fall towards the minimum on each update.
 */
#include "zavg_directfiremode.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "zek.h"

#include <algorithm>
#include <cmath>

ZAVG_DirectFireMode_Parasite::ZAVG_DirectFireMode_Parasite(ZAR_Unit* aHost, const Zek* aRecord)
  : ZAR_UnitParasite(aHost)
{
  const Zek* locModel = aRecord ? aRecord->GetMember("myAccuracyModel", 0) : nullptr;
  // Without an accuracy model the fields keep their defaults.
  if (!locModel)
    return;
  auto Read = [&](const char* aKey, float& aField) {
    const Zek* locMember = locModel->GetMember(aKey, 0);
    if (!locMember)
      return;
    const float locValue = locMember->GetValueFloat();
    if (std::isfinite(locValue) && locValue >= 0.0f)
      aField = locValue;
    else
      KC_ERROR("ZAVG_DirectFireMode_Parasite: %s %g refused, %g kept", aKey, (double)locValue, (double)aField);
  };
  Read("myMaxPenalty", myMaxPenalty);
  Read("myMinPenalty", myMinPenalty);
  Read("myPenaltyRate", myPenaltyRate);
  Read("myPenaltyCooldownRate", myPenaltyCooldownRate);
  if (myMaxPenalty < myMinPenalty)
  {
    KC_ERROR("ZAVG_DirectFireMode_Parasite: maximum penalty %g below the minimum %g, raised to it",
             (double)myMaxPenalty, (double)myMinPenalty);
    myMaxPenalty = myMinPenalty;
  }
}

void ZAVG_DirectFireMode_Parasite::AddShotPenalty()
{
  myCurrentPenalty = std::min(myCurrentPenalty + myPenaltyRate, myMaxPenalty);
}

bool ZAVG_DirectFireMode_Parasite::ParasiteUpdate()
{
  if (myCurrentPenalty > myMinPenalty)
  {
    // The cool-down value is the time a fall of the whole maximum takes: 15 over 10 is 1.5 per
    // unit of time. The lower bound prevents a division by zero; a value of 0 then brings the
    // penalty down to the minimum almost at once.
    const float locFall = myMaxPenalty / std::max(myPenaltyCooldownRate, 0.0001f) * KI_Time::ourElapsedTime;
    myCurrentPenalty = std::max(myCurrentPenalty - locFall, myMinPenalty);
  }
  return true;
}
