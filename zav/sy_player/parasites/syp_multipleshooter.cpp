/*
 * Keeps the weapons of a unit in one array, primaries first, then secondaries, then special
 * abilities, and passes work on to them. Create fills the array in that order, and the counts it
 * stores mark the borders that reloading, target checks and the choice of the current primary rely
 * on. Questions about range, target, turret and reload go to the current primary and get a neutral
 * answer when there is none. Aims and shots name their shooter by array index instead, and a shot
 * changes the unit's motion mode before it is passed on.
 */
#include "syp_multipleshooter.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "syco_playerinfo.h"
#include "syco_shooterframestate.h"
#include "syco_unittype.h"
#include "syp_shooter.h"
#include "syp_unit.h"
#include "zek.h"

#include <cmath>
#include <cstdio>

SYP_MultipleShooter::SYP_MultipleShooter(SYP_Unit* aUnit)
  : SYP_UnitParasite(aUnit),
    myShooters(1, 1),
    myNumPrimaryShooters(0),
    myNumSecondaryShooters(0),
    myNumSpecialAbilityShooters(0),
    myTotalCount(0),
    myCurrentPrimaryShooter(0),
    myCanAttackGroundFlag(false)
{
}

SYP_MultipleShooter::~SYP_MultipleShooter()
{
  myShooters.DeleteAll();
}

// Appends the shooters of one list and returns how many were made. A member that fails is logged
// and skipped, but the names count by member: of three primaries with the second failing, the
// array gets two, named FIR1 and FIR3.
int SYP_MultipleShooter::AddShooters(SYP_EffectContainer* anEffectContainer, ZAVP_UnitFeedbackManager* aFeedback,
                                     const Zek* aList, const char* aFireFormat, int aFirstNumber,
                                     const char* aMoving, const char* aStanding, const char* aCrouch,
                                     const char* aCrouchedStanding, int aFireState, bool aGroundFlag,
                                     const char* aFailure)
{
  int locCount = 0;
  const int locMembers = aList ? aList->GetNumMembers() : 0;
  for (int i = 0; i < locMembers; ++i)
  {
    char locFire[16];
    // The format is only a tag here: its second character picks one of the three patterns, so a
    // new pattern needs a branch of its own.
    if (aFireFormat[1] == 'I')
      snprintf(locFire, sizeof(locFire), "FIR%d", i + aFirstNumber);
    else if (aFireFormat[1] == 'E')
      snprintf(locFire, sizeof(locFire), "SEF%d", i + aFirstNumber);
    else
      snprintf(locFire, sizeof(locFire), "SFI%d", i + aFirstNumber);
    SYP_Shooter* locShooter = SYP_Shooter::Create(myUnit, anEffectContainer, aFeedback, aList->GetMember((unsigned)i),
                                                  locFire, aCrouch, aMoving, aStanding, aCrouchedStanding, aFireState);
    if (!locShooter)
    {
      if (aFailure[0] == 'p')
        KC_ERROR("ZAR_MultipleShooter::Init: Failed to init primary shooter %d. ignoring", i);
      else
        KC_ERROR("ZAR_MultipleShooter::Init: Failed to init secondary shooter %d. ignoring", i);
      continue;
    }
    myShooters.Add(locShooter);
    ++locCount;
    // Goes up and never down, so one such shooter suffices for the unit; special abilities are
    // added with aGroundFlag false and do not count.
    if (aGroundFlag && locShooter->CanAttackGround())
      myCanAttackGroundFlag = true;
  }
  return locCount;
}

SYP_MultipleShooter* SYP_MultipleShooter::Create(SYP_Unit* aHost, SYP_EffectContainer* anEffectContainer,
                                                 ZAVP_UnitFeedbackManager* aFeedback, const Zek* aDefinition)
{
  if (!aDefinition)
    return nullptr;
  SYP_MultipleShooter* s = new SYP_MultipleShooter(aHost);
  // The three calls have to stay in this order, since AddShooters appends and the index ranges
  // follow from the counts. A null list gives a count of 0.
  s->myNumPrimaryShooters =
    s->AddShooters(anEffectContainer, aFeedback, aDefinition->GetMember("myPrimaryShooter", 2), "FIR%d", 1, "WLFR",
                   "STFR", "CRFR", "CRFR", 1, true, "primary");
  s->myNumSecondaryShooters =
    s->AddShooters(anEffectContainer, aFeedback, aDefinition->GetMember("mySecondaryShooter", 2), "SEF%d", 1, "WLF2",
                   "STF2", "CRF2", "CRF2", 4, true,
                   "secondary");
  s->myNumSpecialAbilityShooters =
    s->AddShooters(anEffectContainer, aFeedback, aDefinition->GetMember("mySpecialAbilityShooter", 2), "SFI%d", 0,
                   "WLF2", "STF2", "CRF2", "CRF2", 5, false,
                   "secondary");
  s->myTotalCount = s->myShooters.Count();
  return s;
}

bool SYP_MultipleShooter::Update()
{
  for (SYP_Shooter* locShooter : myShooters)
    locShooter->Update();
  return true;
}

bool SYP_MultipleShooter::ReloadList(const Zek* aList, int aFirst, int aCount)
{
  const int locMembers = aList ? aList->GetNumMembers() : 0;
  if (locMembers != aCount)
    KC_ERROR("Hmm.. Adding shooters runtime, eh?");
  // A changed list length is logged but not fatal: with 2 shooters and 3 members the third member
  // is ignored. The first shooter that refuses ends the reload, when those before it have already
  // reloaded.
  for (int k = 0; k < aCount && k < locMembers; ++k)
    if (!myShooters[aFirst + k]->Reload(aList->GetMember((unsigned)k)))
      return false;
  return true;
}

bool SYP_MultipleShooter::Reload()
{
  const SYCO_UnitType* locType = myUnit->GetUnitType();
  const Zek* locDefinition = locType ? locType->GetParasite("MultipleShooter") : nullptr;
  if (!locDefinition)
    return false;
  // Each group starts where the one before ends: with 2 primaries and 1 secondary the special
  // abilities begin at index 3. A failing group keeps later ones from being reloaded.
  return ReloadList(locDefinition->GetMember("myPrimaryShooter", 2), 0, myNumPrimaryShooters) &&
         ReloadList(locDefinition->GetMember("mySecondaryShooter", 2), myNumPrimaryShooters, myNumSecondaryShooters) &&
         ReloadList(locDefinition->GetMember("mySpecialAbilityShooter", 2),
                    myNumPrimaryShooters + myNumSecondaryShooters, myNumSpecialAbilityShooters);
}

// ---- The shooters --------------------------------------------------------------------------------

SYP_Shooter* SYP_MultipleShooter::GetShooterAt(int anIndex) const
{
  return anIndex >= 0 && anIndex < myShooters.Count() ? myShooters[anIndex] : nullptr;
}

SYP_Shooter* SYP_MultipleShooter::GetFiringShooter(int anIndex, const char* aShot) const
{
  SYP_Shooter* s = GetShooterAt(anIndex);
  // Logs where GetShooterAt stays quiet, because a missing shooter here means that a shot is lost;
  // aShot is just the name for the message.
  if (!s)
    KC_ERROR("SYP_MultipleShooter::%s(): unit %u has no shooter %d (%d shooters); shot refused", aShot,
             myUnit ? (unsigned)myUnit->GetUnitId() : 0u, anIndex, myShooters.Count());
  return s;
}

SYP_Shooter* SYP_MultipleShooter::GetCurrentPrimaryShooter() const
{
  if (!(myNumPrimaryShooters > myCurrentPrimaryShooter))
  {
    KC_ERROR("Current primary shooter is index out of bounds.");
    return nullptr;
  }
  return GetShooterAt(myCurrentPrimaryShooter);
}

bool SYP_MultipleShooter::SetCurrentPrimaryShooter(int anIndex)
{
  // Narrower than GetShooterAt: with 2 primaries, index 2 may be a real shooter but belongs to
  // another group and is refused, leaving the current one.
  if (anIndex < 0 || anIndex >= myNumPrimaryShooters || !GetShooterAt(anIndex))
    return false;
  myCurrentPrimaryShooter = anIndex;
  return true;
}

SYP_Shooter* SYP_MultipleShooter::FindShooter(uint32_t aDefinitionId) const
{
  for (SYP_Shooter* locShooter : myShooters)
    if (locShooter->GetDefinitionId() == aDefinitionId)
      return locShooter;
  return nullptr;
}

bool SYP_MultipleShooter::CanTargetType(int aTargetType) const
{
  // Asks the whole primary group, so a yes does not mean that the current primary can do it.
  // Primaries fill the front of the array, which makes the direct index valid.
  for (int i = 0; i < myNumPrimaryShooters; ++i)
    if (myShooters[i]->CanTargetType(aTargetType))
      return true;
  return false;
}

bool SYP_MultipleShooter::CanTargetUnit(const SYP_Unit* aUnit) const
{
  return aUnit && aUnit->GetUnitType() && CanTargetType(aUnit->GetUnitType()->GetType());
}

bool SYP_MultipleShooter::CanAttackGround() const
{
  const SYCO_PlayerInfo* locOwner = myUnit->GetOwnerRecord();
  // Without an owner the answer is no, even with the command-line switch.
  if (!locOwner)
    return false;
  if (myCanAttackGroundFlag || KC_CommandLine::IsPresent("forcefire"))
    return true;
  return locOwner->myPlayerType == 2;
}

// ---- The current primary -------------------------------------------------------------------------

namespace
{
  SYP_Shooter* locPrimary(const SYP_MultipleShooter& aShooters)
  {
    // GetCurrentPrimaryShooter logs an error when its index is out of range, so a unit without
    // primaries is sorted out first and stays quiet.
    return aShooters.HasPrimaryShooter() ? aShooters.GetCurrentPrimaryShooter() : nullptr;
  }
}

float SYP_MultipleShooter::GetMaxRange() const
{
  SYP_Shooter* s = locPrimary(*this);
  return s ? s->GetMaxRange() : 0.0f;
}

float SYP_MultipleShooter::GetMinRange() const
{
  SYP_Shooter* s = locPrimary(*this);
  return s ? s->GetMinRange() : 0.0f;
}

bool SYP_MultipleShooter::IsInRange(float aDistance) const
{
  SYP_Shooter* s = locPrimary(*this);
  // Without a primary any distance is in range, although GetMaxRange gives 0 then; the one cannot
  // be worked out from the other.
  return s ? s->IsInRange(aDistance) : true;
}

void SYP_MultipleShooter::OnTargetAcquired(int anOwnerSlot)
{
  if (SYP_Shooter* s = locPrimary(*this))
    s->OnTargetAcquired(anOwnerSlot);
}

void SYP_MultipleShooter::OnTargetLost()
{
  if (SYP_Shooter* s = locPrimary(*this))
    s->OnTargetLost();
}

bool SYP_MultipleShooter::HasTarget() const
{
  SYP_Shooter* s = locPrimary(*this);
  return s && s->HasTarget();
}

bool SYP_MultipleShooter::IsTurretTurning() const
{
  SYP_Shooter* s = locPrimary(*this);
  return s && s->IsTurretTurning();
}

float SYP_MultipleShooter::GetTurretRotationSpeed() const
{
  SYP_Shooter* s = locPrimary(*this);
  return s ? s->GetTurretRotationSpeed() : 0.0f;
}

void SYP_MultipleShooter::SetTargetState(bool aHasTargetFlag, int anOwnerSlot)
{
  if (SYP_Shooter* s = locPrimary(*this))
    s->SetTargetState(aHasTargetFlag, anOwnerSlot);
  // Takes back the mode 1 that the firing methods set. This happens on losing a target even when
  // no primary exists.
  if (!aHasTargetFlag)
    myUnit->SetMotionMode(myUnit->IsStateHurried() ? SYP_Unit::MOTION_HURRIED : SYP_Unit::MOTION_NORMAL);
}

void SYP_MultipleShooter::SetAimingChildren(const char* aHeadingBone, const char* aPitchBone)
{
  if (SYP_Shooter* s = locPrimary(*this))
    s->SetAimingChildren(aHeadingBone, aPitchBone);
}

const Zek* SYP_MultipleShooter::GetProjectileDefinition() const
{
  SYP_Shooter* s = locPrimary(*this);
  return s ? s->GetProjectileDefinition() : nullptr;
}

float SYP_MultipleShooter::GetBlastRadius() const
{
  SYP_Shooter* s = locPrimary(*this);
  return s ? s->GetBlastRadius() : 0.0f;
}

float SYP_MultipleShooter::GetReloadProgress() const
{
  SYP_Shooter* s = locPrimary(*this);
  return s ? s->GetReloadProgress() : 0.0f;
}

// ---- The match's aims and shots --------------------------------------------------------------------

bool SYP_MultipleShooter::SetAim(int aShooterIndex, float aTurretHeading, float aPitch, bool aHasTargetFlag,
                                 int anOwnerSlot)
{
  // Reaches any shooter by array index, secondaries and special abilities included, unlike the
  // calls on the current primary.
  SYP_Shooter* s = GetShooterAt(aShooterIndex);
  if (!s)
    return false;
  s->SetAim(aTurretHeading, aPitch, aHasTargetFlag, anOwnerSlot);
  return true;
}

bool SYP_MultipleShooter::SetAimAll(uint8_t aNumShooters, const SYCO_ShooterFrameState* someAims)
{
  // Refuses the whole set before touching a shooter when it is too long. A shorter one sets the
  // first shooters and leaves the others with their old aim. False therefore means a refusal as
  // well as a set without targets.
  if (!someAims || aNumShooters > myShooters.Count())
    return false;
  bool locTargetFlag = false;
  for (int i = 0; i < aNumShooters; ++i)
  {
    const SYCO_ShooterFrameState& a = someAims[i];
    myShooters[i]->SetAim(a.myFirstValue, a.mySecondValue, a.myFlag, a.myValue);
    locTargetFlag = locTargetFlag || a.myFlag;
  }
  return locTargetFlag;
}

bool SYP_MultipleShooter::FireStraight(uint32_t aProjectileId, const KC_Vector3f& aPosition,
                                       const KC_Vector3f& aVector, int aShooterIndex)
{
  SYP_Shooter* s = GetFiringShooter(aShooterIndex, "FireStraight");
  if (!s)
    return false;
  // Comes after the index check, so a refused shot leaves the motion mode alone; the other firing
  // methods keep the same order.
  myUnit->SetMotionMode(1);
  return s->FireStraight(aProjectileId, aPosition, aVector);
}

bool SYP_MultipleShooter::FireBallistic(uint32_t aProjectileId, const KC_Vector3f& aPosition,
                                        const KC_Vector3f& aVector, int aShooterIndex)
{
  SYP_Shooter* s = GetFiringShooter(aShooterIndex, "FireBallistic");
  if (!s)
    return false;
  myUnit->SetMotionMode(1);
  return s->FireBallistic(aProjectileId, aPosition, aVector);
}

bool SYP_MultipleShooter::FireHomingAtPosition(uint32_t aProjectileId, const KC_Vector3f& aPosition,
                                               const KC_Vector3f& aVector, int aShooterIndex, float aTrackFactor,
                                               const KC_Vector3f& aTarget)
{
  SYP_Shooter* s = GetFiringShooter(aShooterIndex, "FireHomingAtPosition");
  if (!s)
    return false;
  myUnit->SetMotionMode(1);
  return s->FireHomingAtPosition(aProjectileId, aPosition, aVector, aTrackFactor, aTarget);
}

bool SYP_MultipleShooter::FireHomingAtUnit(uint32_t aProjectileId, const KC_Vector3f& aPosition,
                                           const KC_Vector3f& aVector, int aShooterIndex, float aTrackFactor,
                                           int aTargetId)
{
  SYP_Shooter* s = GetFiringShooter(aShooterIndex, "FireHomingAtUnit");
  if (!s)
    return false;
  myUnit->SetMotionMode(1);
  return s->FireHomingAtUnit(aProjectileId, aPosition, aVector, aTrackFactor, aTargetId);
}

void SYP_MultipleShooter::ReloadAll()
{
  // Goes through the secondaries and special abilities too, not just the current primary.
  for (SYP_Shooter* locShooter : myShooters)
    locShooter->StartReload();
}

// ---- What the unit asks ------------------------------------------------------------------------------

bool SYP_MultipleShooter::GetWeaponPosition(KC_Vector3f& anOut) const
{
  SYP_Shooter* s = locPrimary(*this);
  // anOut keeps its old value when there is no primary, so the result has to be tested.
  if (!s)
    return false;
  anOut = s->GetFirePosition();
  return true;
}

KC_Vector3f SYP_MultipleShooter::GetAimVector() const
{
  SYP_Shooter* s = locPrimary(*this);
  if (!s)
    return KC_Vector3f(0.0f, 0.0f, 0.0f);
  // The turret heading is relative to the hull, hence the sum. The result has length 1: heading
  // and pitch 0 give (0, 0, 1), a quarter turn (1, 0, 0). The zero vector above marks a missing
  // primary and has no direction.
  const float h = myUnit->GetHeading() + s->GetTurretHeading();
  const float p = s->GetBarrelPitch();
  // Heading 0 along +z, growing toward +x; pitch grows looking down.
  return KC_Vector3f(sinf(h) * cosf(p), -sinf(p), cosf(h) * cosf(p));
}

float SYP_MultipleShooter::GetAimingAngle(const KC_Vector3f& aTarget) const
{
  SYP_Shooter* s = locPrimary(*this);
  if (!s)
    return 0.0f;
  const KC_Vector3f locFrom = myUnit->GetPositionCopy();
  // x comes first because heading 0 lies along +z; the height of the target plays no part.
  const float locWanted = atan2f(aTarget.x - locFrom.x, aTarget.z - locFrom.z);
  float locAngle = locWanted - (myUnit->GetHeading() + s->GetTurretHeading());
  const float locPi = 3.14159265f;
  // Brings the difference to the short way round: wanted -3 against a present 3 is -6, which
  // becomes about 0.28 rather than nearly a full turn. After fabsf the result lies between 0 and
  // pi.
  while (locAngle > locPi)
    locAngle -= 2.0f * locPi;
  while (locAngle < -locPi)
    locAngle += 2.0f * locPi;
  return fabsf(locAngle);
}

void SYP_MultipleShooter::UpdateReloadProgress()
{
  if (SYP_Shooter* s = locPrimary(*this))
    s->GetReloadProgress();
}
