/*
 * Works out a unit's stealth range from a base value, bonuses for unit category 0 and a penalty
 * that runs after firing. Create reads the values through Init; OnShooterFired then stores the
 * penalty's end time, which GetStealthRange compares with the current time on each call.
 */
#include "syp_stealth.h"

#include "ki_time.h"
#include "syco_unittype.h"
#include "syp_shooter.h"
#include "syp_unit.h"
#include "zek.h"

SYP_Stealth::SYP_Stealth(SYP_Unit* aHost)
  : SYP_UnitParasite(aHost),
    myRange(0.0f),
    myForestIncrease(0.0f),
    myBuildingIncrease(0.0f),
    myFireingDecrease(0.0f),
    myFireingDecreaseFallOffTime(0.0f),
    myFiringPenaltyEndTime(0.0f)
{
}

SYP_Stealth* SYP_Stealth::Create(SYP_Unit* aHost, const Zek* aDefinition)
{
  SYP_Stealth* locStealth = new SYP_Stealth(aHost);
  if (!locStealth->Init(aDefinition))
  {
    delete locStealth;
    return nullptr;
  }
  return locStealth;
}

bool SYP_Stealth::Init(const Zek* aDefinition)
{
  if (!aDefinition)
    return false;
  myRange = aDefinition->GetMemberValueFloat("myRange", 2);
  myForestIncrease = aDefinition->GetMemberValueFloat("myForestIncrease", 2);
  myBuildingIncrease = aDefinition->GetMemberValueFloat("myBuildingIncrease", 2);
  myFireingDecrease = aDefinition->GetMemberValueFloat("myFireingDecrease", 2);
  myFireingDecreaseFallOffTime = aDefinition->GetMemberValueFloat("myFireingDecreaseFallOffTime", 2);
  return true;
}

float SYP_Stealth::GetStealthRange() const
{
  float locRange = myRange;
  const SYCO_UnitType* locType = myUnit->GetUnitType();
  // The bonuses add up. With range 50, building increase 5 and decrease 20, a category 0 unit in a
  // building gets 55, or 35 while the penalty runs.
  if (locType && locType->GetUnitCategory() == 0)
  {
    if (myUnit->IsInfantryInForest())
      locRange += myForestIncrease;
    if (myUnit->GetBuildingId() != -1)
      locRange += myBuildingIncrease;
  }
  if (myFiringPenaltyEndTime > KI_Time::ourCurrentTime)
    locRange -= myFireingDecrease;
  return locRange;
}

void SYP_Stealth::OnShooterFired(const SYP_Shooter& aShooter)
{
  // A later shot replaces the end time: shots at 100 and 101 with a fall-off of 3 end the penalty
  // at 104.
  myFiringPenaltyEndTime = aShooter.GetLastFireTime() + myFireingDecreaseFallOffTime;
}

bool SYP_Stealth::ClearExpiredFiringPenalty()
{
  // The end moment itself counts as expired, matching the strict comparison in GetStealthRange.
  if (KI_Time::ourCurrentTime >= myFiringPenaltyEndTime)
    myFiringPenaltyEndTime = 0.0f;
  return true;
}

void SYP_Stealth::DelayTimers(float aDelay)
{
  myFiringPenaltyEndTime += aDelay;
}
