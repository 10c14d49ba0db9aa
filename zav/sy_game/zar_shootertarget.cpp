#include "zar_shootertarget.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "syco_map.h"
#include "zar_projectilecontainer.h"
#include "zar_shooter.h"
#include "zar_shootermath.h"
#include "zar_unit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

SYCO_DEFINE_PERSISTENT(ZAR_PositionShooterTarget)

KC_Vector3f ZAR_ShooterTarget::GetScatteredPoint(float aRadius) const
{
  KC_Vector3f locOffset((float)(rand() % 100 - 50), 0.0f, (float)(rand() % 100 - 50));
  locOffset = ZAR_ShooterMath::Normalised(locOffset);
  const float locLength = (float)(rand() % 100) * aRadius * 0.01f;
  return GetPosition() + locOffset * locLength;
}

ZAR_PositionShooterTarget::ZAR_PositionShooterTarget(ZAR_Shooter* aShooter, ZAR_ProjectileContainer* aContainer,
                                                     uint32_t aKey, bool aLOFRequiredFlag)
  : ZAR_ShooterTarget(aShooter, aContainer),
    SYCO_Persistent<ZAR_PositionShooterTarget>(aKey),
    myLOFRequiredFlag(aLOFRequiredFlag),
    myFollowOutOfRangeTargetFlag(false),
    myTimeToNextOutOfRangeCheck(KI_Time::ourCurrentTime)
{
  AddMemoryMember("myLOFRequiredFlag", &myLOFRequiredFlag, 1);
  AddMemoryMember("myFollowOutOfRangeTargetFlag", &myFollowOutOfRangeTargetFlag, 1);
  AddMemoryMember("myPosition", &myPosition, 12);
  AddTimeMember("myTimeToNextOutOfRangeCheck", myTimeToNextOutOfRangeCheck);
  LoadMembers();
}

bool ZAR_PositionShooterTarget::SetTarget(const KC_Vector3f& aPoint, bool aFollowFlag)
{
  if (!std::isfinite(aPoint.x) || !std::isfinite(aPoint.y) || !std::isfinite(aPoint.z))
  {
    KC_ERROR("ZAR_PositionShooterTarget::SetTarget(): a point that is not finite is refused");
    return false;
  }
  myFollowOutOfRangeTargetFlag = aFollowFlag;
  myPosition = aPoint;
  if (const SYCO_Map* locMap = ZAR_Shooter::GetTerrain())
    myPosition.y = std::max(myPosition.y, locMap->GetY(aPoint.x, aPoint.z, false, true));
  return IsValid(false);
}

bool ZAR_PositionShooterTarget::HasLineOfFire()
{
  if (!myLOFRequiredFlag)
    return true;
  if (myShooter->HasLineOfFire(myPosition))
    return true;
  return myShooter->GetHost()->IsDirectFireMode();
}

bool ZAR_PositionShooterTarget::IsValid(bool aSkipFlag)
{
  (void)aSkipFlag;
  if (myLOFRequiredFlag && !myFollowOutOfRangeTargetFlag)
    return myShooter->GetHost()->IsDirectFireMode() || myShooter->HasLineOfFire(myPosition);
  return true;
}

bool ZAR_PositionShooterTarget::Launch(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, uint16_t aUnitId,
                                       uint8_t anOwnerSlot, const Zek* someParasites, float aTrackFactor)
{
  return myContainer && myContainer->CreateHomingProjectile(aStart, aVelocity, myShooter->GetShooterIndex(),
                                                            anOwnerSlot, someParasites, aTrackFactor, myPosition,
                                                            aUnitId, myShooter->GetIgnoreForestFlag(), 0.0f);
}

ZAVG_MultiAgentShooterTarget::ZAVG_MultiAgentShooterTarget(ZAR_Shooter* aShooter, ZAR_ProjectileContainer* aContainer,
                                                           bool aLOFRequiredFlag)
  : ZAR_ShooterTarget(aShooter, aContainer),
    myTargets(),
    myNumTargets(0),
    myLOFRequiredFlag(aLOFRequiredFlag),
    myFollowFlag(false),
    myFirstTargetId(0xFFFF)
{
}

ZAVG_Agent* ZAVG_MultiAgentShooterTarget::FirstAgent() const
{
  return myNumTargets ? myShooter->FindAgent(myTargets[0]) : nullptr;
}

ZAR_Unit* ZAVG_MultiAgentShooterTarget::FirstUnit() const
{
  return myNumTargets && myTargets[0] < ZAR_Unit::NO_UNIT ? dynamic_cast<ZAR_Unit*>(FirstAgent()) : nullptr;
}

bool ZAVG_MultiAgentShooterTarget::IsAgentValid(const ZAVG_Agent* anAgent) const
{
  if (!anAgent || anAgent == myShooter->GetHost())
    return false;
  if (const ZAR_Unit* locUnit = dynamic_cast<const ZAR_Unit*>(anAgent))
  {
    if (!locUnit->IsEnabledAndAlive() || !locUnit->IsTargetable())
      return false;
    return myShooter->CanTarget(locUnit, true);
  }
  return !anAgent->IsGloballyDisabled() && myShooter->CanTargetAgent(anAgent, true);
}

bool ZAVG_MultiAgentShooterTarget::AddTarget(uint16_t anAgentId, bool aFollowFlag, bool aForceFireFlag)
{
  (void)aForceFireFlag;
  if (myNumTargets >= MAX_TARGETS)
    return false;
  if (!IsAgentValid(myShooter->FindAgent(anAgentId)))
    return false;
  myFollowFlag = aFollowFlag;
  myTargets[myNumTargets++] = anAgentId;
  myFirstTargetId = myTargets[0];
  return true;
}

bool ZAVG_MultiAgentShooterTarget::SetTarget(uint16_t anAgentId, bool aFollowFlag)
{
  Clear();
  AddTarget(anAgentId, aFollowFlag, false);
  return myNumTargets > 0;
}

bool ZAVG_MultiAgentShooterTarget::SetTargets(const uint16_t* someAgentIds, int aCount, bool aFollowFlag,
                                              bool aForceFireFlag)
{
  Clear();
  for (int i = 0; i < aCount && i < MAX_TARGETS; ++i)
    if (!AddTarget(someAgentIds[i], aFollowFlag, aForceFireFlag))
      return false;
  return myNumTargets > 0;
}

void ZAVG_MultiAgentShooterTarget::SortByLaunchedMissiles()
{
  auto locKey = [&](uint16_t anId) {
    const ZAR_Unit* locUnit = anId < ZAR_Unit::NO_UNIT ? dynamic_cast<ZAR_Unit*>(myShooter->FindAgent(anId)) : nullptr;
    return locUnit ? locUnit->GetLaunchedMissiles() : 1e30f;
  };
  std::stable_sort(myTargets, myTargets + myNumTargets,
                   [&](uint16_t anA, uint16_t aB) { return locKey(anA) < locKey(aB); });
}

KC_Vector3f ZAVG_MultiAgentShooterTarget::GetPosition() const
{
  const ZAVG_Agent* locAgent = FirstAgent();
  return locAgent ? locAgent->GetPosition() : KC_Vector3f();
}

float ZAVG_MultiAgentShooterTarget::GetRadius() const
{
  const ZAVG_Agent* locAgent = FirstAgent();
  return locAgent ? locAgent->GetRadius() : 0.0f;
}

bool ZAVG_MultiAgentShooterTarget::HasLineOfFire()
{
  const ZAVG_Agent* locAgent = FirstAgent();
  if (!locAgent)
    return false;
  if (!myLOFRequiredFlag)
    return true;
  if (const ZAR_Unit* locUnit = dynamic_cast<const ZAR_Unit*>(locAgent))
    return myShooter->HasLineOfFire(locUnit, 0.0f, true);
  return myShooter->HasLineOfFire(locAgent->GetPosition());
}

bool ZAVG_MultiAgentShooterTarget::IsValid(bool aSkipFlag)
{
  (void)aSkipFlag;
  while (myNumTargets > 0 && !IsAgentValid(FirstAgent()))
  {
    for (int i = 1; i < myNumTargets; ++i)
      myTargets[i - 1] = myTargets[i];
    --myNumTargets;
  }
  return myNumTargets > 0;
}

bool ZAVG_MultiAgentShooterTarget::Launch(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, uint16_t aUnitId,
                                          uint8_t anOwnerSlot, const Zek* someParasites, float aTrackFactor)
{
  if (!myNumTargets || !myContainer)
    return false;
  return myContainer->CreateHomingProjectile(aStart, aVelocity, myShooter->GetShooterIndex(), anOwnerSlot,
                                             someParasites, aTrackFactor, myTargets[0], aUnitId,
                                             myShooter->GetIgnoreForestFlag(), 0.0f);
}

