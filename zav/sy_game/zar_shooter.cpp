/*
 * Runs one weapon of a unit, from reading its record to launching its shots. Reload turns the
 * record into ammunition types, offsets and flags, and Finish then puts back the saved aim and
 * order while a game loads. SetTarget points the weapon at one of its two embedded targets; from
 * then on ParasiteUpdate checks that target, the range and the line of fire, fires through
 * UpdateFiring and turns the turret. Aim headings are relative to the host's body, and reloads are
 * kept as clock times, not countdowns. The globals are shared by all weapons and must be read
 * before Reload, which works the turn speed and seek timer out of them.
 */
#include "zar_shooter.h"

#include "syco_sectionprofiler.h"
#include "zar_simplecomponents.h"
#include "zavo_state.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "syco_damagemodel.h"
#include "syco_playerinfo.h"
#include "zar_player.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "km_angleutils.h"
#include "syco_iplayer.h"
#include "syco_directory.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_persistencemanager.h"
#include "syco_unittype.h"
#include "zar_game.h"
#include "zar_mover.h"
#include "zar_playercontainer.h"
#include "zar_projectilecontainer.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zavg_agentcontainer.h"
#include "zavo_globalunitvalues.h"
#include "zavg_directfiremode.h"
#include "zavg_specialability.h"
#include "zar_shootermath.h"
#include "zek.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

SYCO_DEFINE_PERSISTENT(ZAR_Shooter)

ZAR_Shooter::Globals ZAR_Shooter::ourGlobals;
// A terrain set here takes precedence in GetTerrain; while it is null the map instance is used.
const SYCO_Map* ZAR_Shooter::ourTerrain = nullptr;

namespace
{
  // Degrees to radians as the weapon data is scaled (pi taken as 3.14).
  constexpr float locAccuracyScale = 0.017444445f;
}

using namespace ZAR_ShooterMath;

// ---- Shooter -------------------------------------------------------------------------------

ZAR_Shooter::ZAR_Shooter(ZAR_Unit* aHost, uint32_t aKey, ZAR_ProjectileContainer* aContainer, int aShooterIndex,
                         bool aLOFRequiredFlag)
  : ZAR_UnitParasite(aHost),
    SYCO_Persistent<ZAR_Shooter>(aKey),
    myHeadingTurnSpeed(0.0f),
    myPitchTurnSpeed(0.0f),
    myContainer(aContainer),
    myPositionTarget(this, aContainer, aKey, aLOFRequiredFlag),
    myAgentTargets(this, aContainer, aKey, aLOFRequiredFlag),
    myCurrentTarget(nullptr),
    myTargetSpreadRadius(0.0f),
    myAimingForHeading(aHost->GetLookHeading()),
    myAimingForPitch(aHost->GetLookPitch()),
    myCurrentAimingHeading(aHost->GetLookHeading()),
    myCurrentAimingPitch(aHost->GetLookPitch()),
    mySeekTimer(0.0f),
    myIdleHeading(0.0f),
    mySeekingTurretFlag(false),
    myDirectFireMode(false),
    myFireTrigger(true),
    myIsAimingWithBodyFlag(false),
    myNextShootTime(0.0f),
    myRounds(0),
    myTurnToTargetFlag(false),
    myRangeFactor(1.0f),
    myOneShotFlag(false),
    myArmedFlag(true),
    myShooterIndex(aShooterIndex),
    myFireOffsets(1, 1),
    myFireOffsetCursor(0),
    myCanMoveAndFireFlag(false),
    myReloadStartTime(0.0f),
    myLOFBlockedFlag(false),
    myGroupID(-1),
    myIgnoreBuildingDamageReductionFlag(false),
    myIgnoreForestFlag(false),
    myAngleLimitCos(1.0f),
    myFirstShotDelay(0.0f),
    myIsSpecialAbilityFlag(false),
    myDefinitionHash(0),
    myLastBodyHeading(aHost->GetBodyHeading()),
    myLastTarget(0xFFFF),
    myPursueFlag(false),
    myHeadingOrientation(&myOwnOrientations[0]),
    myPitchOrientation(&myOwnOrientations[1]),
    myLOFRequiredFlag(aLOFRequiredFlag),
    myStanceOverride(0),
    myStanceOverrideFlag(false),
    myPartialReloadAllowed(false),
    myLinkedShooter(nullptr),
    myAmmoTypes(3, 2),
    myCurrentAmmo(-1),
    myCanTargetFlags{false, false, false, false},
    myCanAttackGroundFlag(false),
    myAutoAcquireFlag(false)
{
  // The values registered here are the ones LoadMembers brings back in Finish. Each size is the
  // field's size in bytes, so changing a field's type means changing its number too.
  AddMemoryMember("myAimingForHeading", &myAimingForHeading, 4);
  AddMemoryMember("myAimingForPitch", &myAimingForPitch, 4);
  AddMemoryMember("myCurrentAimingHeading", &myCurrentAimingHeading, 4);
  AddMemoryMember("myCurrentAimingPitch", &myCurrentAimingPitch, 4);
  // This is a point on the clock and not a plain number, so it is registered as a time.
  AddTimeMember("myNextShootTime", myNextShootTime);
  AddMemoryMember("myRounds", &myRounds, 4);
  AddMemoryMember("myTurnToTargetFlag", &myTurnToTargetFlag, 1);
  AddMemoryMember("myAutoAcquireFlag", &myAutoAcquireFlag, 1);
  // Which embedded target the weapon attacks, so that its order survives a
  // save game with the targets.
  AddMemoryMember("myCurrentTargetKind", &myCurrentTargetKind, 1);
  // The same index is kept in myShooterIndex, by which the destructor finds the slot again.
  if (aHost)
    aHost->SetShooterSlot(aShooterIndex, this);
}

ZAR_Shooter::~ZAR_Shooter()
{
  // The slot is emptied only while it still holds this weapon. If another weapon has taken the
  // slot since, clearing it would cut that one off from the unit.
  if (myHost && myHost->GetShooter(myShooterIndex) == this)
    myHost->SetShooterSlot(myShooterIndex, nullptr);
}

// Starts again from the defaults, so a refused or absent value falls back to its default and not
// to what an earlier call had read. Weapons already loaded keep the turn speed they worked out.
void ZAR_Shooter::ReadGlobals(const ZAVO_GlobalUnitValues* someValues)
{
  ourGlobals = Globals();
  // Accepts finite values from 0 up; with aPositiveFlag 0 is refused as well. The finite test
  // comes first because a NaN would not be a usable duration or angle.
  auto Take = [](const char* aName, float aValue, float& aField, bool aPositiveFlag) {
    if (std::isfinite(aValue) && aValue >= 0.0f && (!aPositiveFlag || aValue > 0.0f))
      aField = aValue;
    else
      KC_ERROR("ZAR_Shooter::ReadGlobals(): %s %g refused, %g kept", aName, (double)aValue, (double)aField);
  };
  if (someValues)
  {
    Take("GLOBAL_UnitReloadingDelay", someValues->GetUnitReloadingDelay(), ourGlobals.myReloadingDelay, false);
    Take("GLOBAL_UnitSeekingTurretSector", someValues->GetUnitSeekingTurretSector(),
         ourGlobals.mySeekingTurretSector, false);
    Take("GLOBAL_UnitSeekingTurretBaseTime", someValues->GetUnitSeekingTurretBaseTime(),
         ourGlobals.mySeekingTurretBaseTime, false);
    Take("GLOBAL_UnitSeekingTurretRandomTime", someValues->GetUnitSeekingTurretRandomTime(),
         ourGlobals.mySeekingTurretRandomTime, false);
  }
  // The turret speed modifier comes from the data directory, so it is read even when someValues is
  // null. It must be above 0, since Reload refuses every weapon otherwise.
  const Zek* locData = SYCO_Directory::GetZavData();
  if (const Zek* locModifier = locData ? locData->GetMember("mySpecialSpeedModifier.myTurretSpeedModifier", 0) : nullptr)
    Take("myTurretSpeedModifier", locModifier->GetValueFloat(), ourGlobals.myTurretSpeedModifier, true);
}

// Turn speeds are multiplied by this to get the angle a weapon may turn in one update.
float ZAR_Shooter::GetFrameTime()
{
  return KI_Time::ourElapsedTime;
}

// The clock that the shoot and reload times are stored in and compared with.
float ZAR_Shooter::GetNow()
{
  return KI_Time::ourCurrentTime;
}

const SYCO_Map* ZAR_Shooter::GetTerrain()
{
  return ourTerrain ? ourTerrain : SYCO_Map::GetInstance();
}

// Gives 0 to 1, both ends included. It draws from the process-wide rand() sequence, so adding or
// removing a call shifts every later draw.
float ZAR_Shooter::Random()
{
  return (float)rand() / (float)RAND_MAX;
}

// Takes over the new weapon: when the record is refused the weapon is deleted and null comes back,
// so a caller must go on with the returned pointer only. The saved members are loaded before
// Reload because Reload overwrites the aim, which is therefore copied in between and put back at
// the end.
ZAR_Shooter* ZAR_Shooter::Finish(ZAR_Shooter* aShooter, const Zek* aRecord)
{
  aShooter->LoadMembers();
  // Reading the record turns the weapon to the unit's look; a loading game
  // keeps the aim it saved.
  const float locAim[4] = {aShooter->myAimingForHeading, aShooter->myAimingForPitch,
                           aShooter->myCurrentAimingHeading, aShooter->myCurrentAimingPitch};
  if (!aShooter->Reload(aRecord))
  {
    delete aShooter;
    return nullptr;
  }
  // A pointer to an embedded target cannot be saved, so it is rebuilt from the saved kind. The
  // agent list counts only if it still has targets; otherwise the kind goes back to none, in step
  // with the null pointer.
  if (SYCO_PersistenceManager::Exists() && SYCO_PersistenceManager::IsLoading())
  {
    // The order the weapon was attacking with; a list that came back empty
    // leaves it without one.
    if (aShooter->myCurrentTargetKind == TARGET_POINT)
      aShooter->myCurrentTarget = &aShooter->myPositionTarget;
    else if (aShooter->myCurrentTargetKind == TARGET_AGENTS && aShooter->myAgentTargets.GetNumTargets() > 0)
      aShooter->myCurrentTarget = &aShooter->myAgentTargets;
    else
      aShooter->myCurrentTargetKind = TARGET_NONE;
    aShooter->myAimingForHeading = locAim[0];
    aShooter->myAimingForPitch = locAim[1];
    aShooter->myCurrentAimingHeading = locAim[2];
    aShooter->myCurrentAimingPitch = locAim[3];
  }
  return aShooter;
}

// Reads one number and tests it; a missing member yields aDefault, which passes through the same
// test. With a minimum of 0, a range of -5 is logged and refused. anOut is written even when the
// answer is false.
bool ZAR_Shooter::ReadChecked(const Zek* aRecord, const char* aKey, float aDefault, float aMinimum,
                              float& anOut) const
{
  const Zek* locMember = aRecord->GetMember(aKey, 0);
  anOut = locMember ? locMember->GetValueFloat() : aDefault;
  // The finite test is needed beside the comparison: NaN < aMinimum is false, so a NaN would pass
  // the second half alone.
  if (!std::isfinite(anOut) || anOut < aMinimum)
  {
    KC_ERROR("ZAR_Shooter::Reload(): weapon record %u has %s %g, below %g or not a number: the weapon is inert",
             aRecord->GetNameHash(), aKey, (double)anOut, (double)aMinimum);
    return false;
  }
  return true;
}

// Reads the ammunition into a local list and hands it to the weapon only after the last check has
// passed. A refusal on the way leaves the weapon without ammunition, which BeginOrder and
// ParasiteUpdate turn away and the getters answer with 0. A null record or a missing or empty
// ammunition list is refused earlier, before anything of the weapon is cleared.
bool ZAR_Shooter::Reload(const Zek* aRecord)
{
  if (!aRecord)
  {
    KC_ERROR("ZAR_Shooter::Reload(): no weapon record");
    return false;
  }
  const Zek* locAmmoList = aRecord->GetMember("myAmmoTypes", 0);
  if (!locAmmoList)
  {
    KC_ERROR("No ammo types in shooter parasite %u", aRecord->GetNameHash());
    return false;
  }
  if (locAmmoList->GetNumMembers() == 0)
  {
    KC_ERROR("Zero ammo types scripted in shooter parasite %u, at least one is required", aRecord->GetNameHash());
    return false;
  }
  // Until the record is read whole the weapon is inert: no ammunition,
  // nothing to fire. A record read whole keeps the order, the arming and
  // the ammunition in use.
  const bool locWasArmed = myArmedFlag;
  // The pointer leads to a target embedded in this very weapon, so it stays valid while the
  // ammunition is rebuilt.
  ZAR_ShooterTarget* const locTarget = myCurrentTarget;
  const int locOldAmmo = myCurrentAmmo;
  myAmmoTypes.RemoveAll();
  myCurrentAmmo = -1;
  myArmedFlag = false;
  myCurrentTarget = nullptr;
  const bool locHoming = aRecord->IsType("HomingShooter");
  const uint32_t locDirect = KC_Adler32Hash("PP_DirectDamage");
  const uint32_t locBlast = KC_Adler32Hash("PP_BlastDamage");
  KC_GrowingArray<AmmoType> locTypes(3, 2);
  for (int i = 0; i < locAmmoList->GetNumMembers(); ++i)
  {
    const Zek* locElement = locAmmoList->GetMember((unsigned)i);
    AmmoType locType;
    // The list is kept as a pointer into the record and not copied, so the record has to outlive
    // the weapon's use of this ammunition.
    locType.myDamageParasites = locElement->GetMember("myParasites", 0);
    if (!locType.myDamageParasites)
    {
      KC_ERROR("Failed to find parasites in shooter");
      return false;
    }
    int locCapacity = locElement->GetMemberValueInt("myMagazineCapacity", 0);
    float locAccuracy = 0.0f;
    if (!ReadChecked(locElement, "myMinRange", 0.0f, 0.0f, locType.myMinRange) ||
        !ReadChecked(locElement, "myMaxRange", 0.0f, 0.0f, locType.myMaxRange) ||
        !ReadChecked(locElement, "myAccuracy", 0.0f, 0.0f, locAccuracy) ||
        !ReadChecked(locElement, "myFireRate", 0.0f, 0.0f, locType.myFireRate) ||
        !ReadChecked(locElement, "myReloadTime", 0.0f, 0.0f, locType.myReloadTime) ||
        !ReadChecked(locElement, "myProjectileSpeed", 0.0f, 0.0f, locType.myProjectileSpeed) ||
        !ReadChecked(locElement, "myTrackFactor", 0.0f, 0.0f, locType.myTrackFactor))
      return false;
    // A magazine below 1 must not get through: UpdateFiring fills an empty magazine to its
    // capacity and then takes one round off an unsigned count, which would wrap round from 0. The
    // band may be a single distance (50..50) but not reversed (50..40).
    if (locCapacity < 1 || !(locType.myProjectileSpeed > 0.0f) || !(locType.myMaxRange > 0.0f) ||
        locType.myMinRange > locType.myMaxRange)
    {
      KC_ERROR("ZAR_Shooter::Reload(): weapon record %u has a magazine of %d, a projectile speed of %g or a range "
               "band %g..%g a weapon cannot fire with: the weapon is inert",
               aRecord->GetNameHash(), locCapacity, (double)locType.myProjectileSpeed, (double)locType.myMinRange,
               (double)locType.myMaxRange);
      return false;
    }
    locType.myMagazineCapacity = locCapacity;
    // Homing weapons get no deviation and keep their track factor; all others get the deviation
    // and a track factor of 0. A scripted accuracy of 2 degrees becomes about 0.0349 radians.
    locType.myAccuracy = locHoming ? 0.0f : locAccuracy * locAccuracyScale;
    if (!locHoming)
      locType.myTrackFactor = 0.0f;
    locType.myProjectile = locElement->GetMember("myProjectile", 0);
    if (locType.myProjectile)
      if (const char* locEffect = locType.myProjectile->GetMemberValue("myHitEffect", 0))
        locType.myHitEffect = locEffect;
    // The effective range lies at 95 % of the band between minimum and maximum, not of the
    // maximum: a band of 20..120 gives 20 + 0.95 * 100 = 115.
    locType.myEffectiveRange = locType.myMinRange + 0.95f * (locType.myMaxRange - locType.myMinRange);
    // Keeps the largest single damage and not the sum: a direct damage of 40 beside a blast damage
    // of 25 gives 40. Parasites of other types do not count.
    for (int j = 0; j < locType.myDamageParasites->GetNumMembers(); ++j)
    {
      const Zek* locParasite = locType.myDamageParasites->GetMember((unsigned)j);
      const uint32_t locTypeHash = locParasite->GetTypeHash();
      if (locTypeHash == locDirect || locTypeHash == locBlast)
        locType.myMaxDamage = std::max(locType.myMaxDamage, locParasite->GetMemberValueFloat("myDamage", 0));
    }
    locType.myNameHash = locElement->GetNameHash();
    locTypes.Add(locType);
  }
  float locRotation = 0.0f;
  if (!ReadChecked(aRecord, "myRotationSpeed", 0.0f, 0.0f, locRotation))
    return false;
  // The turn speed is the product of these two, so a 0 in either would leave a turret that never
  // comes round to its target.
  if (!(locRotation > 0.0f) || !(ourGlobals.myTurretSpeedModifier > 0.0f))
  {
    KC_ERROR("ZAR_Shooter::Reload(): weapon record %u turns at %g: a weapon that cannot turn is inert",
             aRecord->GetNameHash(), (double)locRotation);
    return false;
  }
  float locAngleLimit = 360.0f;
  if (!ReadChecked(aRecord, "myAngleLimit", 360.0f, 0.0f, locAngleLimit))
    return false;
  // From here on nothing can refuse the record any more, so the weapon's own state may be filled
  // in.
  for (int i = 0; i < locTypes.Count(); ++i)
    myAmmoTypes.Add(locTypes[i]);
  // An index past the end of the new list becomes -1: an old index of 2 with a record of two types
  // leaves no type in use until one is chosen.
  myCurrentAmmo = locOldAmmo < myAmmoTypes.Count() ? locOldAmmo : -1;
  myCurrentTarget = locTarget;

  myOneShotFlag = aRecord->GetMemberValueInt("myOneShotFlag", 0) != 0;
  myIsSpecialAbilityFlag = aRecord->GetMemberValueInt("myIsSpecialAbilityFlag", 0) != 0;
  myArmedFlag = locWasArmed;
  // An ability weapon rests disarmed until an order arms it in Engage, fires one magazine, and has
  // no reload time of its own. This has to come after the arming is put back, or an earlier armed
  // state would win.
  if (myIsSpecialAbilityFlag)
  {
    myArmedFlag = false;
    myOneShotFlag = true;
    for (int i = 0; i < myAmmoTypes.Count(); ++i)
      myAmmoTypes[i].myReloadTime = 0.0f;
  }
  const char* locMarker = aRecord->GetMemberValue("myTargetMarkerSupportName");
  if (locMarker && *locMarker)
    myTargetMarker = KC_Adler32Hash(locMarker);
  // Below 0 means that a slot is not counting; ParasiteUpdate counts down only the timers from 0
  // up.
  for (float& locTimer : myMarkerSlotTimers)
    locTimer = -1.0f;
  myDefinitionHash = aRecord->GetNameHash();

  const KC_Vector3f locSingle(aRecord->GetMemberValueFloat("myShooterOffsetX", 0),
                              aRecord->GetMemberValueFloat("myShooterOffsetY", 0),
                              aRecord->GetMemberValueFloat("myShooterOffsetZ", 0));
  const bool locInfantry = myHost->GetType() && myHost->GetType()->GetType() == SYCO_UnitType::TYPE_INFANTRY;
  static const char* const locStances[3] = {"myShooterOffsetPerStanceList.myShooterOffset_Stand",
                                            "myShooterOffsetPerStanceList.myShooterOffset_Crouch",
                                            "myShooterOffsetPerStanceList.myShooterOffset_Lay"};
  // Each stance starts out with the single offset, and only infantry may replace it stance by
  // stance. A scripted offset whose squared length is below 0.1 counts as not given: (0.2, 0.2, 0)
  // has 0.08, so the single offset stays.
  for (int i = 0; i < 3; ++i)
  {
    myStanceOffsets[i] = locSingle;
    const Zek* locStance = locInfantry ? aRecord->GetMember(locStances[i], 0) : nullptr;
    if (locStance)
    {
      const KC_Vector3f locOffset(locStance->GetMemberValueFloat("x", 0), locStance->GetMemberValueFloat("y", 0),
                                  locStance->GetMemberValueFloat("z", 0));
      if (locOffset.Length2() >= 0.1f)
        myStanceOffsets[i] = locOffset;
    }
  }
  myBarrelOffset = KC_Vector3f(aRecord->GetMemberValueFloat("myBarrelOffsetX", 0),
                               aRecord->GetMemberValueFloat("myBarrelOffsetY", 0),
                               aRecord->GetMemberValueFloat("myBarrelOffsetZ", 0));
  myFireOffset = KC_Vector3f(aRecord->GetMemberValueFloat("myFireOffsetX", 0),
                             aRecord->GetMemberValueFloat("myFireOffsetY", 0),
                             aRecord->GetMemberValueFloat("myFireOffsetZ", 0));
  myTargetSpreadRadius = aRecord->GetMemberValueFloat("myTargetSpreadRadius", 0);
  myAttackMoveLOFOffset = aRecord->GetMemberValueFloat("myAttackMoveLOFOffset", 0);
  if (!std::isfinite(myAttackMoveLOFOffset))
    myAttackMoveLOFOffset = 0.0f;
  // The order matters: the position in this table is the unit type index that CanTargetTypeIndex
  // looks up.
  static const char* const locFlags[4] = {"myCanTargetAirFlag", "myCanTargetGroundFlag", "myCanTargetInfantryFlag",
                                          "myCanTargetHeavyArmorFlag"};
  for (int i = 0; i < 4; ++i)
    myCanTargetFlags[i] = aRecord->GetMemberValueInt(locFlags[i], 0) != 0;
  myCanAttackGroundFlag = aRecord->GetMemberValueInt("myCanAttackGroundFlag", 0) != 0;
  // The member's presence is tested because a scripted 0 has to stay distinct from no group, which
  // is -1.
  myGroupID = aRecord->GetMember("myGroupID", 0) ? aRecord->GetMemberValueInt("myGroupID", 0) : -1;
  myCPCSlotID = aRecord->GetMemberValueInt("myCPC_SlotID", 0);
  const char* locHeadingChild = aRecord->GetMemberValue("myHeadingAimingChild", 0);
  const char* locPitchChild = aRecord->GetMemberValue("myPitchAimingChild", 0);
  myHeadingChildHash = KC_Adler32Hash(locHeadingChild ? locHeadingChild : "");
  myPitchChildHash = KC_Adler32Hash(locPitchChild ? locPitchChild : "");
  myIgnoreBuildingDamageReductionFlag = aRecord->GetMemberValueInt("myIgnoreBuildingDamageReductionFlag", 0) != 0;
  myIgnoreForestFlag = aRecord->GetMemberValueInt("myIgnoreForestDamageReductionFlag", 0) != 0;
  // Fixed at this moment from the globals. The pitch gets the same figure, but TurnTurret uses
  // only half of it.
  myHeadingTurnSpeed = locRotation * ourGlobals.myTurretSpeedModifier;
  myPitchTurnSpeed = myHeadingTurnSpeed;
  myAutoAcquireFlag = aRecord->GetMemberValueInt("myAutoAcquireFlag", 0) != 0;
  myCanMoveAndFireFlag = aRecord->GetMemberValueInt("myCanMoveAndFireFlag", 0) != 0;
  mySeekingTurretFlag = aRecord->GetMemberValueInt("mySeekingTurretFlag", 0) != 0;
  // The limit is the whole sector, so half of it lies on either side of the body's heading. A
  // limit of 90 gives cos 45, about 0.707; the default of 360 gives cos 180 = -1, a full circle.
  myAngleLimitCos = std::cos(KM_AngleUtils::DegToRad(locAngleLimit * 0.5f));
  myIsAimingWithBodyFlag = aRecord->GetMemberValueInt("myIsAimingWithBodyFlag", 0) != 0;
  myAimingForHeading = myCurrentAimingHeading = myHost->GetLookHeading();
  myAimingForPitch = myCurrentAimingPitch = myHost->GetLookPitch();
  // The random share keeps turrets from seeking in step: a base of 4 and a random time of 3 give a
  // wait between 4 and 7.
  mySeekTimer = ourGlobals.mySeekingTurretBaseTime + Random() * ourGlobals.mySeekingTurretRandomTime;
  myFireOffsets.RemoveAll();
  if (const Zek* locOffsets = aRecord->GetMember("myFireOffsets", 0))
    for (int i = 0; i < locOffsets->GetNumMembers(); ++i)
    {
      const Zek* locOffset = locOffsets->GetMember((unsigned)i);
      myFireOffsets.Add(KC_Vector3f(locOffset->GetMemberValueFloat("myX", 0), locOffset->GetMemberValueFloat("myY", 0),
                                    locOffset->GetMemberValueFloat("myZ", 0)));
    }
  // The new list may be shorter than the old one, and GetFiringPosition indexes it with this
  // cursor.
  myFireOffsetCursor = 0;
  // On a weapon with no type in use this picks the first one without starting a reload.
  ChangeAmmoTypeByIndex(0);
  return true;
}

// Picking the type already in use succeeds and changes nothing. The very first pick is free, but
// every later switch empties the magazine, starts a reload and reports the new type to the
// players.
bool ZAR_Shooter::ChangeAmmoTypeByIndex(int anIndex)
{
  // The cast catches negative indices too: -1 becomes a huge unsigned number and fails the same
  // comparison.
  if ((unsigned)anIndex >= (unsigned)myAmmoTypes.Count())
  {
    KC_ERROR("CODETEAM: Invalid ammo index %u provided for changing ammo type", (unsigned)anIndex);
    return false;
  }
  if (anIndex == myCurrentAmmo)
    return true;
  const bool locFirst = myCurrentAmmo < 0;
  myCurrentAmmo = anIndex;
  if (locFirst)
    return true;
  // Must follow the change of myCurrentAmmo, since the reload time is that of the type now in use.
  StartReload();
  if (ZAR_PlayerContainer* locPlayers = myHost->GetPlayerContainer())
    locPlayers->SetShooterAmmoType(int(myHost->GetId()), myShooterIndex, int(myAmmoTypes[anIndex].myNameHash));
  return true;
}

// An unknown name answers false and leaves the type in use alone.
bool ZAR_Shooter::ChangeAmmoType(uint32_t aNameHash)
{
  for (int i = 0; i < myAmmoTypes.Count(); ++i)
    if (myAmmoTypes[i].myNameHash == aNameHash)
      return ChangeAmmoTypeByIndex(i);
  return false;
}

// Null while no type is in use; the getters below rest on this and answer 0 then. The pointer
// leads into myAmmoTypes, so it must not be held across a Reload, which empties that list.
const ZAR_Shooter::AmmoType* ZAR_Shooter::GetAmmo() const
{
  return myCurrentAmmo >= 0 && myCurrentAmmo < myAmmoTypes.Count() ? &myAmmoTypes[myCurrentAmmo] : nullptr;
}

float ZAR_Shooter::GetMinRange() const { return GetAmmo() ? GetAmmo()->myMinRange : 0.0f; }
float ZAR_Shooter::GetMaxRange() const { return GetAmmo() ? GetAmmo()->myMaxRange : 0.0f; }
float ZAR_Shooter::GetRawAccuracy() const { return GetAmmo() ? GetAmmo()->myAccuracy : 0.0f; }
float ZAR_Shooter::GetTrackFactor() const { return GetAmmo() ? GetAmmo()->myTrackFactor : 0.0f; }
float ZAR_Shooter::GetFireRate() const { return GetAmmo() ? GetAmmo()->myFireRate : 0.0f; }
int ZAR_Shooter::GetMagazineCapacity() const { return GetAmmo() ? GetAmmo()->myMagazineCapacity : 0; }
float ZAR_Shooter::GetReloadTime() const { return GetAmmo() ? GetAmmo()->myReloadTime : 0.0f; }
float ZAR_Shooter::GetProjectileSpeed() const { return GetAmmo() ? GetAmmo()->myProjectileSpeed : 0.0f; }
const Zek* ZAR_Shooter::GetAmmoParasites() const { return GetAmmo() ? GetAmmo()->myDamageParasites : nullptr; }
// Gives an empty string instead of null, so a caller may use the result as text without a test.
const char* ZAR_Shooter::GetHitEffect() const
{
  const char* locName = GetAmmo() ? GetAmmo()->myHitEffect.GetString() : nullptr;
  return locName ? locName : "";
}
float ZAR_Shooter::GetEffectiveRange() const { return GetAmmo() ? GetAmmo()->myEffectiveRange : 0.0f; }
float ZAR_Shooter::GetMaxDamage() const { return GetAmmo() ? GetAmmo()->myMaxDamage : 0.0f; }

// The experience factor scales the reload time but not the random delay added to it. With a delay
// of 0.5, a time of 8 and a factor of 0.75 the result lies between 6 and 6.5. Each call draws
// anew, so two calls in a row can differ.
float ZAR_Shooter::ToExperiencedReloadTime(float aTime) const
{
  const float locFactor = myHost->GetExperienceMultiplier(&SYCO_MissionInfo::GetReloadTimeMultiplier,
                                                          &SYCO_UnitType::GetReloadTimeMultiplier);
  return Random() * ourGlobals.myReloadingDelay + aTime * locFactor;
}

// Capped at the length of one reload, and below 0 once the next shot is due. If the next shot lies
// 12 away and a reload takes 8, the answer is 8.
float ZAR_Shooter::GetRemainingReloadTime() const
{
  return std::min(ToExperiencedReloadTime(GetReloadTime()), myNextShootTime - GetNow());
}

float ZAR_Shooter::ToExperiencedLead(float aValue) const
{
  const float locFactor = myHost->GetExperienceMultiplier(&SYCO_MissionInfo::GetLeadPercentageMultiplier,
                                                          &SYCO_UnitType::GetLeadPercentageMultiplier);
  return aValue * locFactor;
}

float ZAR_Shooter::ToExperiencedMovementPenalty(float aValue) const
{
  const float locFactor = myHost->GetExperienceMultiplier(&SYCO_MissionInfo::GetMovementPenaltyMultiplier,
                                                          &SYCO_UnitType::GetMovementPenaltyMultiplier);
  return aValue * locFactor;
}

float ZAR_Shooter::ToExperiencedDeviance(float aValue) const
{
  const float locFactor = myHost->GetExperienceMultiplier(&SYCO_MissionInfo::GetDevianceMultiplier,
                                                          &SYCO_UnitType::GetDevianceMultiplier);
  return aValue * locFactor;
}

// ---- Positions -----------------------------------------------------------------------------

void ZAR_Shooter::SetStanceOverride(bool anOnFlag, int aStance)
{
  myStanceOverrideFlag = anOnFlag;
  // The stance indexes the three stance offsets, so it is held to 0..2: a 5 becomes 2. With the
  // flag off the number is kept but not used.
  myStanceOverride = std::clamp(aStance, 0, 2);
}

KC_Vector3f ZAR_Shooter::GetShooterOffset() const
{
  // The host's own stance is its state machine's; standing until it has one.
  return myStanceOffsets[myStanceOverrideFlag ? myStanceOverride : 0];
}

// The offset is given in the unit's own frame, so it is turned with the body before being added to
// the position.
KC_Vector3f ZAR_Shooter::GetShooterPosition() const
{
  return myHost->GetPosition() + TurnedBy(GetShooterOffset(), myHost->GetBodyHeading());
}

// Builds the muzzle point in steps: the weapon's mount, the barrel offset turned by body plus aim,
// then the fire offset, pitched first and turned afterwards. It reads the current aim, which is
// why both HasLineOfFire methods swap the aim before calling it. With several fire offsets the
// cursor picks the one whose turn it is.
KC_Vector3f ZAR_Shooter::GetFiringPosition() const
{
  const float locHeading = myHost->GetBodyHeading() + myCurrentAimingHeading;
  const KC_Vector3f& locFire = myFireOffsets.Count() ? myFireOffsets[myFireOffsetCursor] : myFireOffset;
  return GetShooterPosition() + TurnedBy(myBarrelOffset, locHeading) +
         TurnedBy(PitchedBy(locFire, myCurrentAimingPitch), locHeading);
}

// Weapons given the same orientation objects turn together, as TurnTurret reads and writes them.
// The objects are not owned here; null puts the weapon back on its own pair.
void ZAR_Shooter::SetOrientations(Orientation* aHeading, Orientation* aPitch)
{
  myHeadingOrientation = aHeading ? aHeading : &myOwnOrientations[0];
  myPitchOrientation = aPitch ? aPitch : &myOwnOrientations[1];
}

uint8_t ZAR_Shooter::GetOwnerSlot() const
{
  const SYCO_IPlayer* locOwner = myHost->GetOwnerInterface();
  return locOwner ? locOwner->GetSlot() : 0;
}

float ZAR_Shooter::GetHostMinRange() const
{
  return GetMinRange() * myHost->GetMinRangeFactor();
}

float ZAR_Shooter::GetHostMaxRange() const
{
  return GetMaxRange() * myHost->GetMaxRangeFactor();
}

// ---- Orders --------------------------------------------------------------------------------

bool ZAR_Shooter::BeginOrder(bool aTurnToTargetFlag, bool aPartialReloadFlag)
{
  // Checked before any flag changes, so an order to a weapon without ammunition leaves the running
  // one as it was.
  if (!GetAmmo())
    return false;
  myTurnToTargetFlag = aTurnToTargetFlag;
  // Only an empty magazine of more than one round may be part-filled: with a capacity of 6 it is
  // allowed at 0 rounds, but not at 2.
  myPartialReloadAllowed = aPartialReloadFlag && myRounds == 0 && GetMagazineCapacity() > 1;
  myLinkedShooter = nullptr;
  return true;
}

// The common end of every accepted order. It runs after BeginOrder, which has cleared the link to
// another weapon, so a link is held only if this order brings one.
void ZAR_Shooter::Engage(ZAR_ShooterTarget* aTarget, bool aFollowFlag, ZAR_Shooter* aLinkedShooter)
{
  myPursueFlag = aFollowFlag;
  myCurrentTarget = aTarget;
  myCurrentTargetKind = aTarget == &myPositionTarget ? TARGET_POINT : TARGET_AGENTS;
  // A weapon that was at rest waits a random 0 to 1.5 before its first shot, which keeps a group
  // from firing as one. A weapon already armed changes target without that delay.
  if (!myArmedFlag)
    myFirstShotDelay = Random() * 1.5f;
  myArmedFlag = true;
  // A linked weapon takes over its partner's next shoot time and drops its own first delay, so the
  // two keep one common rhythm.
  if (aLinkedShooter)
  {
    myLinkedShooter = aLinkedShooter;
    myNextShootTime = aLinkedShooter->GetNextShootTime();
    myFirstShotDelay = 0.0f;
  }
}

bool ZAR_Shooter::SetTarget(const KC_Vector3f& aPoint, bool aFollowFlag, bool aTurnToTargetFlag,
                            bool aPartialReloadFlag, ZAR_Shooter* aLinkedShooter)
{
  // The order of the two tests counts: the target is not touched unless the weapon has ammunition.
  if (!BeginOrder(aTurnToTargetFlag, aPartialReloadFlag) || !myPositionTarget.SetTarget(aPoint, aFollowFlag))
    return false;
  Engage(&myPositionTarget, aFollowFlag, aLinkedShooter);
  // Only orders on a point place a marker, and only after the target has accepted the point.
  if (myTargetMarker != 0)
    PlaceTargetMarker(aPoint);
  return true;
}

bool ZAR_Shooter::SetTarget(uint16_t anAgentId, bool aFollowFlag, bool aTurnToTargetFlag, bool aPartialReloadFlag,
                            ZAR_Shooter* aLinkedShooter)
{
  if (!BeginOrder(aTurnToTargetFlag, aPartialReloadFlag) || !myAgentTargets.SetTarget(anAgentId, aFollowFlag))
    return false;
  Engage(&myAgentTargets, aFollowFlag, aLinkedShooter);
  return true;
}

bool ZAR_Shooter::SetTarget(const uint16_t* someAgentIds, int aCount, bool aFollowFlag, bool aTurnToTargetFlag,
                            bool aPartialReloadFlag, bool aForceFireFlag)
{
  // A whole list of agents goes into the same target object as a single agent, so this order
  // replaces an earlier one on an agent. It never links weapons.
  if (!BeginOrder(aTurnToTargetFlag, aPartialReloadFlag) ||
      !myAgentTargets.SetTargets(someAgentIds, aCount, aFollowFlag, aForceFireFlag))
    return false;
  Engage(&myAgentTargets, aFollowFlag, nullptr);
  return true;
}

// Drops the current target. With aClearOrderFlag false, the last target and the wish to pursue
// survive, and ParasiteUpdate uses them to drive after a target that was lost; with true the chase
// is forgotten as well.
void ZAR_Shooter::StopAttack(bool aClearOrderFlag)
{
  myCurrentTarget = nullptr;
  myCurrentTargetKind = TARGET_NONE;
  if (aClearOrderFlag)
  {
    myLastTarget = 0xFFFF;
    myPursueFlag = false;
    myFollowIssuedFlag = false;
  }
  myMovingToFireFlag = false;
  myLinkedShooter = nullptr;
  myPartialReloadAllowed = false;
  // The turret starts idling from the heading it has now and waits a full seek time, so it does
  // not swing away the moment the attack ends.
  if (mySeekingTurretFlag)
  {
    mySeekTimer = ourGlobals.mySeekingTurretBaseTime + Random() * ourGlobals.mySeekingTurretRandomTime;
    myIdleHeading = myCurrentAimingHeading;
  }
}

bool ZAR_Shooter::HaveTarget()
{
  return myCurrentTarget && myCurrentTarget->Resolve();
}

// Either change ends the present order. Switching on releases the trigger, so nothing is fired
// until the trigger is set; switching off sets it again. The answer is the trigger's new state.
bool ZAR_Shooter::SetDirectFireMode(bool anOnFlag)
{
  StopAttack(true);
  myDirectFireMode = anOnFlag;
  myFireTrigger = !anOnFlag;
  return myFireTrigger;
}

// ---- Tests ---------------------------------------------------------------------------------

bool ZAR_Shooter::IsInRange(const KC_Vector3f& aPoint) const
{
  // Under direct fire neither the minimum nor the maximum range applies.
  if (myHost->IsDirectFireMode())
    return true;
  // The distance is measured flat, without height, and compared as squares to save the root. Both
  // ends are excluded: with a maximum of 100, a target at dx 60 and dz 80 gives 10000 < 10000 and
  // is out of range.
  const float dx = aPoint.x - myHost->GetPosition().x;
  const float dz = aPoint.z - myHost->GetPosition().z;
  const float d2 = dx * dx + dz * dz;
  const float locMin = GetHostMinRange();
  const float locMax = GetHostMaxRange();
  return locMin * locMin < d2 && d2 < locMax * locMax;
}

// Answers for the aim the weapon would have on the point, not for the one it has now. It also
// leaves the result in myLOFBlockedFlag. The tests run from the firing sector through the terrain
// to the units, and the first that fails ends the check.
bool ZAR_Shooter::HasLineOfFire(const KC_Vector3f& aPoint)
{
  const float b = myHost->GetBodyHeading();
  const KC_Vector3f d =
    aPoint - myHost->GetPosition() - TurnedBy(GetShooterOffset(), b) - TurnedBy(myBarrelOffset, b);
  // The aim is lent to GetFiringPosition for one call and then put back; without that the check
  // would turn the turret at once.
  const float locHeading = myCurrentAimingHeading;
  const float locPitch = myCurrentAimingPitch;
  myCurrentAimingHeading = std::atan2(d.x, d.z) - b;
  myCurrentAimingPitch = PitchTo(d);
  const KC_Vector3f f = GetFiringPosition();
  myCurrentAimingHeading = locHeading;
  myCurrentAimingPitch = locPitch;
  const KC_Vector3f locDir = Normalised(aPoint - f);
  // The sum is the direction's share along the body's heading. With the body at heading 0 and a
  // target straight to the side it is 0, so a 90 degree sector (0.707) blocks the shot. Units
  // inside a building have no sector.
  if (!myHost->IsInsideBuilding() &&
      myAngleLimitCos > locDir.x * std::sin(b) + locDir.z * std::cos(b))
  {
    myLOFBlockedFlag = true;
    return false;
  }
  myLOFBlockedFlag = false;
  KC_Vector3f locHit;
  // The line ends 0.4 above the point, so that a point lying on the ground is not hidden by that
  // same ground.
  if (const SYCO_Map* locMap = GetTerrain())
    if (locMap->IntersectSegment(f, aPoint + KC_Vector3f(0.0f, 0.4f, 0.0f), SYCO_Map::INTERSECT_VISIBLE, locHit))
    {
      myLOFBlockedFlag = true;
      return false;
    }
  if (ZAR_UnitContainer* locUnits = UnitsOf(myHost))
  {
    // The host is taken out of the test, or its own extent would block the line from the muzzle.
    // Each push with true needs its push with false, on every path.
    myHost->PushExclude(true);
    myLOFBlockedFlag = locUnits->GetExtentGrid().TestSegment(f, aPoint, ZAR_Unit::LINE_OF_FIRE, myHost);
    myHost->PushExclude(false);
  }
  return !myLOFBlockedFlag;
}

// As for a point, but with a choice of aim: with anAimFirstFlag the muzzle is placed as if aimed
// at the unit, else by the aim the weapon is turning to. A null unit answers false and leaves
// myLOFBlockedFlag unchanged.
bool ZAR_Shooter::HasLineOfFire(const ZAR_Unit* anAgent, float aHeight, bool anAimFirstFlag)
{
  if (!anAgent)
    return false;
  const KC_Vector3f locTarget = anAgent->GetPosition();
  const float b = myHost->GetBodyHeading();
  const float locHeading = myCurrentAimingHeading;
  const float locPitch = myCurrentAimingPitch;
  if (anAimFirstFlag)
  {
    const KC_Vector3f d =
      locTarget - myHost->GetPosition() - TurnedBy(GetShooterOffset(), b) - TurnedBy(myBarrelOffset, b);
    myCurrentAimingHeading = Wrapped(std::atan2(d.x, d.z) - b);
    myCurrentAimingPitch = Wrapped(PitchTo(d));
  }
  else
  {
    myCurrentAimingHeading = Wrapped(myAimingForHeading);
    myCurrentAimingPitch = Wrapped(myAimingForPitch);
  }
  KC_Vector3f f = GetFiringPosition();
  myCurrentAimingHeading = locHeading;
  myCurrentAimingPitch = locPitch;
  // Raises only the start of the line; the far end stays at the target's position.
  f.y += aHeight;
  const KC_Vector3f locDir = Normalised(locTarget - f);
  const SYCO_UnitType* locType = myHost->GetType();
  const bool locInfantry = locType && locType->GetUnitCategory() == SYCO_UnitType::CATEGORY_INFANTRY;
  // Infantry standing still has no firing sector either, besides units in a building; once it
  // moves the sector applies to it too.
  if ((!locInfantry || myHost->IsMoving()) && !myHost->IsInsideBuilding() &&
      myAngleLimitCos > locDir.x * std::sin(b) + locDir.z * std::cos(b))
  {
    myLOFBlockedFlag = true;
    return false;
  }
  myLOFBlockedFlag = false;
  KC_Vector3f locHit;
  if (const SYCO_Map* locMap = GetTerrain())
    if (locMap->IntersectSegment(f, locTarget, SYCO_Map::INTERSECT_VISIBLE, locHit))
    {
      myLOFBlockedFlag = true;
      return false;
    }
  if (ZAR_UnitContainer* locUnits = UnitsOf(myHost))
  {
    // The target is taken out as well as the host, since its own extent lies at the end of the
    // line and would block it. The cast is needed because excluding changes the unit; the change
    // is undone right after the test.
    ZAR_Unit* locAgent = const_cast<ZAR_Unit*>(anAgent);
    locAgent->PushExclude(true);
    myHost->PushExclude(true);
    myLOFBlockedFlag = locUnits->GetExtentGrid().TestSegment(f, locTarget, ZAR_Unit::LINE_OF_FIRE, myHost);
    myHost->PushExclude(false);
    locAgent->PushExclude(false);
  }
  return !myLOFBlockedFlag;
}

// A null unit or one without a type becomes index -1, which can never be targeted.
bool ZAR_Shooter::CanTargetType(const ZAR_Unit* aUnit) const
{
  const SYCO_UnitType* locType = aUnit ? aUnit->GetType() : nullptr;
  return CanTargetTypeIndex(locType ? locType->GetType() : -1);
}

bool ZAR_Shooter::CanTargetTypeIndex(int locIndex) const
{
  if (locIndex < 0 || locIndex > 3)
    return false;
  // A state with an override replaces the weapon's four flags altogether; they are not combined.
  // The array keeps the same order of types as myCanTargetFlags.
  if (const ZAVO_State* locState = myHost->GetCurrentState())
    if (locState->HasTargetingOverride())
    {
      const bool locFlags[4] = {locState->CanTargetAir(), locState->CanTargetGround(), locState->CanTargetInfantry(),
                                locState->CanTargetHeavyArmor()};
      return locFlags[locIndex];
    }
  return myCanTargetFlags[locIndex];
}

bool ZAR_Shooter::CanTarget(const ZAR_Unit* aUnit, bool aSkipLineOfFireFlag)
{
  if (!aUnit || aUnit->IsLosDisabled() || aUnit->IsExcluded() || !CanTargetType(aUnit))
    return false;
  const bool locAllied = aUnit->GetTeam() == myHost->GetTeam() || aUnit->GetTeam() == 0 || myHost->GetTeam() == 0;
  // A weapon of team 1 may target team 2 and team 0, but team 1 only under direct fire. A host of
  // team 0 may target a unit of any other team only under direct fire.
  if (locAllied && aUnit->GetTeam() != 0 && !myHost->IsDirectFireMode())
    return false;
  if (aSkipLineOfFireFlag)
    return true;
  // Aims first, so the answer does not depend on where the turret points now. It updates
  // myLOFBlockedFlag, which the early exits above do not.
  return HasLineOfFire(aUnit, 0.0f, true);
}

// One number range serves both kinds: ids below ZAR_Unit::NO_UNIT are looked up among the units,
// and the rest in the game's agent container. Null when the table or the game is not there.
ZAVG_Agent* ZAR_Shooter::FindAgent(unsigned anId) const
{
  ZAR_UnitContainer* locUnits = UnitsOf(myHost);
  if (anId < ZAR_Unit::NO_UNIT)
    return locUnits ? locUnits->GetUnit(anId) : nullptr;
  ZAR_Game* locGame = locUnits ? locUnits->GetGame() : nullptr;
  return locGame && locGame->GetAgents() ? locGame->GetAgents()->GetAgent(anId) : nullptr;
}

bool ZAR_Shooter::CanTargetAgent(const ZAVG_Agent* anAgent, bool aSkipLineOfFireFlag)
{
  if (!anAgent || anAgent->IsExcluded())
    return false;
  if (const ZAR_Unit* locUnit = dynamic_cast<const ZAR_Unit*>(anAgent))
    return CanTarget(locUnit, aSkipLineOfFireFlag);
  // An agent that is no unit has no unit type, so the weapon's own ground flag decides for it.
  if (!myCanTargetFlags[SYCO_UnitType::TYPE_GROUND])
    return false;
  return aSkipLineOfFireFlag || HasLineOfFire(anAgent->GetPosition());
}

bool ZAR_Shooter::CanAttackGround() const
{
  const SYCO_IPlayer* locOwner = myHost->GetOwnerInterface();
  const SYCO_PlayerInfo* locInfo = locOwner ? locOwner->GetPlayerInfo() : nullptr;
  // An owner of player type 2 may attack the ground whatever the state or the record says.
  if (locInfo && locInfo->myPlayerType == 2)
    return true;
  if (const ZAVO_State* locState = myHost->GetCurrentState())
    if (locState->HasTargetingOverride())
      return locState->CanAttackGround();
  // Reached only when the host's state has no override of its own.
  return myCanAttackGroundFlag;
}

bool ZAR_Shooter::CanAutoAcquire() const
{
  if (const ZAVO_State* locState = myHost->GetCurrentState())
    if (locState->HasTargetingOverride())
      return locState->CanAutoAcquire();
  return myAutoAcquireFlag;
}

bool ZAR_Shooter::ApplyForceFireOption()
{
  // The option is written into this weapon's own flag, which Reload reads afresh from the record;
  // after a Reload it has to be applied again. A state's override still goes before it.
  const bool locPresent = KC_CommandLine::IsPresent("forcefire");
  if (locPresent)
    myCanAttackGroundFlag = true;
  return locPresent;
}

// Looks for a stance from which infantry can hit the unit and changes into it. True means that a
// shot is possible; weapons of other units, and those that need no line of fire, get true without
// any test.
bool ZAR_Shooter::FindStanceWithLineOfFire(const ZAR_Unit* anAgent)
{
  const SYCO_UnitType* locType = myHost->GetType();
  if (!locType || locType->GetType() != SYCO_UnitType::TYPE_INFANTRY || !myLOFRequiredFlag)
    return true;
  if (!anAgent)
    return false;
  // Out of range, without a mover or on the move the stance is left alone, and only the line as it
  // is now counts.
  if (!IsInRange(anAgent->GetPosition()) || !myHost->HasMover() || myHost->IsMoving())
    return HasLineOfFire(anAgent, 0.0f, true);
  // Indexed by stance: 0 standing, 1 crouching, 2 lying, in the order of the stance offsets.
  static const int locInputs[3] = {ZAVO_State::GAME_STAND, ZAVO_State::GAME_CROUCH, ZAVO_State::GAME_LAY};
  const int locCurrent = myStance;
  int locFound = -1;
  // Tries lying first and standing last, so the lowest stance with a free line wins. If lying is
  // blocked and crouching is clear, the result is 1 and standing is not tried.
  for (int locStance = 2; locStance >= 0 && locFound < 0; --locStance)
  {
    SetStanceOverride(true, locStance);
    if (HasLineOfFire(anAgent, 0.0f, true))
      locFound = locStance;
  }
  // The override served only the trial; left on, it would fix the muzzle offset to the last stance
  // tried.
  myStanceOverrideFlag = false;
  if (locFound >= 0 && locFound != locCurrent)
  {
    myStance = locFound;
    // The change is applied only if the host's present state has a transition for it.
    if (GetStateTransition(myHost, locInputs[locFound]))
      ApplyStateInput(myHost, locInputs[locFound]);
  }
  return locFound >= 0;
}

// Forgets the chase but leaves the current target and any move under way; StopPursuit is the one
// that also acts on the target and the mover.
void ZAR_Shooter::ResetPursuit()
{
  myLastTarget = 0xFFFF;
  myFollowIssuedFlag = false;
  myLinkedShooter = nullptr;
  myPartialReloadAllowed = false;
  myPursueFlag = false;
}

// Looks after a chase once ParasiteUpdate has sent the host off towards a lost target. If the
// target is seen again it is attacked anew; if the host stops or gets stuck the chase ends.
void ZAR_Shooter::UpdatePursuit()
{
  if (!myPursueFlag || !myFollowIssuedFlag)
    return;
  if (myLastTarget == 0xFFFF)
  {
    ResetPursuit();
    return;
  }
  if (myHost->HasMover())
  {
    ZAR_UnitContainer* locUnits = UnitsOf(myHost);
    ZAR_Unit* locLost = locUnits ? locUnits->GetUnit(myLastTarget) : nullptr;
    if (locLost && CanSee(locLost))
    {
      // The id is taken before ResetPursuit, which clears the remembered target that led here.
      const uint16_t locId = locLost->GetId();
      ResetPursuit();
      (void)SetTarget(locId, true, true, false, nullptr);
      // Set again because ResetPursuit cleared it and SetTarget restores it only when it accepts
      // the target.
      myPursueFlag = true;
      return;
    }
    // Still driving to where it was seen last, and not stuck: the chase
    // goes on.
    if (myHost->IsMoving() && !myHost->GetMover()->HasBeenStoppedFor(1.25f))
      return;
  }
  ResetPursuit();
}

bool ZAR_Shooter::CanSee(const ZAR_Unit* aUnit) const
{
  if (!aUnit)
    return false;
  const SYCO_IPlayer* locOwner = myHost->GetOwnerInterface();
  // A unit without an owner, or with an owner in slot 16 or above, sees everything; the per-player
  // sight is asked for slots 0 to 15 only.
  if (!locOwner || locOwner->GetSlot() >= 16)
    return true;
  return aUnit->IsSeenBy(locOwner->GetSlot());
}

// Ends the following but keeps the current target, so the weapon may go on shooting from where it
// stands. The mover is told to hold the body's present heading.
void ZAR_Shooter::StopPursuit(bool aTurnToTargetFlag)
{
  if (myCurrentTarget)
    myCurrentTarget->StopFollowing();
  myLastTarget = 0xFFFF;
  myFollowIssuedFlag = false;
  myLinkedShooter = nullptr;
  myPartialReloadAllowed = false;
  myPursueFlag = false;
  myTurnToTargetFlag = aTurnToTargetFlag;
  if (ZAR_Mover* locMover = myHost->GetMover())
    locMover->SetStaticHeading(myHost->GetBodyHeading(), aTurnToTargetFlag);
}

float ZAR_Shooter::GetMovementFactor() const
{
  if (!myHost->IsMoving())
    return 1.0f;
  ZAR_UnitContainer* locUnits = UnitsOf(myHost);
  SYCO_DamageModel* locModel = locUnits ? locUnits->GetDamageModel() : nullptr;
  // The share of its current top speed the unit drives at; a unit that can
  // hardly move counts as standing.
  const float locTop = myHost->GetMaxSpeed();
  // The speed is taken without its sign, so reversing costs as much as driving forward: -3 at a
  // top speed of 12 is a ratio of 0.25. The test for a low top speed also keeps the division away
  // from 0.
  const float locRatio = locTop < 0.1f ? 0.0f : std::fabs(myHost->GetMover()->GetCurrentSpeed()) / locTop;
  return locModel ? ToExperiencedMovementPenalty(locModel->GetAccuracyMultiplier(locRatio)) : 1.0f;
}

float ZAR_Shooter::GetAgentAccuracyPenalty(float aSpeedRatio) const
{
  ZAR_UnitContainer* locUnits = UnitsOf(myHost);
  SYCO_DamageModel* locModel = locUnits ? locUnits->GetDamageModel() : nullptr;
  // The plain figure for the given ratio, without the experience factor that GetMovementFactor
  // applies. No damage model means no penalty.
  return locModel ? locModel->GetAccuracyMultiplier(aSpeedRatio) : 1.0f;
}

float ZAR_Shooter::GetSlopeFactor(const KC_Vector3f& aTarget, const KC_Vector3f& aFiringPoint) const
{
  ZAR_UnitContainer* locUnits = UnitsOf(myHost);
  SYCO_DamageModel* locModel = locUnits ? locUnits->GetDamageModel() : nullptr;
  // The model takes the firing point first and the target second, the reverse of this method's own
  // parameters.
  return locModel ? locModel->GetHighGroundMultiplier(aFiringPoint, aTarget) : 1.0f;
}

// ---- Firing --------------------------------------------------------------------------------

void ZAR_Shooter::OnHostInitialized(bool aFlag)
{
  (void)aFlag;
  myCurrentAimingHeading = Wrapped(myHost->GetLookHeading());
  myCurrentAimingPitch = Wrapped(myHost->GetLookPitch());
}

// Both times move by the same amount, so the reload keeps its progress while it is put off.
void ZAR_Shooter::DelayTimers(float someSeconds)
{
  myNextShootTime += someSeconds;
  myReloadStartTime += someSeconds;
}

// Stores the wanted aim and tells whether it has been reached. If both angles are within one
// update's turning, the aim snaps onto them, so the turret does not hover just short of the
// target: at a speed of 2 and a frame of 0.05 the heading may be 0.1 off. Otherwise TurnTurret
// does the turning.
bool ZAR_Shooter::AimTolerance(float aHeading, float aPitch)
{
  myAimingForHeading = Wrapped(aHeading);
  myAimingForPitch = Wrapped(aPitch);
  const float locFrame = GetFrameTime();
  if (KM_AngleUtils::AngleDiff(myAimingForHeading, myCurrentAimingHeading) <= myHeadingTurnSpeed * locFrame &&
      KM_AngleUtils::AngleDiff(myAimingForPitch, myCurrentAimingPitch) <= AIM_PITCH_SPEED * locFrame)
  {
    myCurrentAimingHeading = myAimingForHeading;
    myCurrentAimingPitch = myAimingForPitch;
    return true;
  }
  return false;
}

void ZAR_Shooter::StartReload()
{
  myRounds = 0;
  // Disarming a one-shot weapon also ends its order, as ParasiteUpdate stops an attack whose
  // weapon is no longer armed.
  if (myOneShotFlag)
    myArmedFlag = false;
  myNextShootTime = GetNow() + ToExperiencedReloadTime(GetReloadTime());
  myReloadStartTime = GetNow();
}

// Sees to the magazine, fires if a shot is due and sets the time of the next one. It answers true
// whether or not a shot left, so AimAndFire does not take a reload for a blocked line of fire.
bool ZAR_Shooter::UpdateFiring()
{
  if (!myArmedFlag || !GetAmmo())
    return true;
  const float locNow = GetNow();
  const int locCapacity = GetMagazineCapacity();
  if (!myOneShotFlag)
  {
    const float locReload = ToExperiencedReloadTime(GetReloadTime());
    // The reload start is also set by each shot, so a weapon that has been silent for a whole
    // reload time has a full magazine again, even if it was only partly used.
    if (locNow >= myReloadStartTime + locReload)
      myRounds = (uint32_t)locCapacity;
    else if (myPartialReloadAllowed)
    {
      if (myRounds == 0 && locCapacity > 1)
      {
        // The share of the reload already done becomes rounds, rounded down: a capacity of 6 with
        // 5 of 12 seconds done gives 2.5, so 2 rounds. A reload time of 0 counts as done and
        // avoids the division.
        const float locFraction =
          locReload > 0.0f ? std::clamp((locNow - myReloadStartTime) / locReload, 0.0f, 1.0f) : 1.0f;
        myRounds = (uint32_t)std::min(locCapacity, (int)(locFraction * (float)locCapacity));
        if (myRounds > 0)
        {
          myNextShootTime = locNow + GetFireRate();
          myReloadStartTime = locNow;
          if (SYCO_IPlayer* locOwner = myHost->GetOwnerInterface())
            locOwner->SetShooterNumRounds(myHost->GetId(), myShooterIndex, (int)myRounds);
        }
      }
      // The allowance is spent on the first try, even if it gave no round.
      myPartialReloadAllowed = false;
    }
  }
  if (locNow < myNextShootTime + myFirstShotDelay)
    return true;
  myFirstShotDelay = 0.0f;
  // The waiting time is over, so an empty magazine counts as reloaded. This also makes sure that
  // at least one round is there to be taken off below.
  if (myRounds == 0)
    myRounds = (uint32_t)locCapacity;
  myReloadStartTime = locNow;
  FireProjectile();
  if (myDirectFireMode)
    if (ZAVG_DirectFireMode_Parasite* locPenalty = myHost->GetDirectFireModeComponent())
      locPenalty->AddShotPenalty();
  --myRounds;
  // Told after the round is taken off, so the ability gets the number left and sees 0 at the last
  // shot.
  if (ZAVG_SpecialAbility* locAbilities = myHost->GetSpecialAbilityComponent())
    locAbilities->ForwardShooterFired(myDefinitionHash, (int)myRounds);
  // A shot gives the unit away until its own delay after this one.
  if (ZAR_Stealth* locStealth = myHost->GetStealthComponent())
    locStealth->OnFired(myReloadStartTime);
  // The fire rate is the time between two shots, not shots per second. With a magazine of 3, a
  // rate of 0.5 and a reload of 6, shots fall at 0, 0.5 and 1, and the next at 7 plus the random
  // delay.
  float locDelay = GetFireRate();
  if (myRounds == 0)
  {
    if (myOneShotFlag)
      myArmedFlag = false;
    locDelay = ToExperiencedReloadTime(GetReloadTime());
  }
  // Moved on after the shot, so each shot leaves from the next muzzle in turn and the first
  // follows again after the last.
  if (myFireOffsets.Count())
    myFireOffsetCursor = (myFireOffsetCursor + 1) % myFireOffsets.Count();
  myNextShootTime = locNow + locDelay;
  if (myLinkedShooter)
  {
    // A shot here also holds up the linked weapon. A partner with a single round starts a whole
    // reload, and its owner is told that it has 0 rounds; one with a larger magazine only has its
    // next shot moved by its own fire rate.
    if (myLinkedShooter->GetMagazineCapacity() < 2)
    {
      myLinkedShooter->StartReload();
      if (SYCO_IPlayer* locOwner = myLinkedShooter->GetHost()->GetOwnerInterface())
        locOwner->SetShooterNumRounds(myLinkedShooter->GetHost()->GetId(), myLinkedShooter->GetShooterIndex(), 0);
    }
    else
      myLinkedShooter->myNextShootTime += myLinkedShooter->GetFireRate();
  }
  return true;
}

// Needs a current target. The answer does not say whether a shot was fired but whether the weapon
// can stay where it is: on false ParasiteUpdate has the unit follow the target. While the turret
// is still turning, only the line of fire counts.
bool ZAR_Shooter::AimAndFire()
{
  if (!Aim())
    return myCurrentTarget->HasLineOfFire();
  if (!myDirectFireMode)
    return myCurrentTarget->HasLineOfFire() ? UpdateFiring() : false;
  // Under direct fire the trigger must be set as well; without it the weapon just keeps its aim.
  if (myFireTrigger && myCurrentTarget->HasLineOfFire())
    return UpdateFiring();
  return myCurrentTarget->HasLineOfFire();
}

void ZAR_Shooter::TurnTurret(bool anUpdateSharedFlag)
{
  const float locFrame = GetFrameTime();
  // Without a target the weapon starts from the orientation it may share, and so follows what
  // another weapon on the same turret has done.
  if (!myCurrentTarget)
  {
    myCurrentAimingHeading = Wrapped(myHeadingOrientation->myHeading);
    myCurrentAimingPitch = Wrapped(myPitchOrientation->myPitch);
  }
  else if (myIsAimingWithBodyFlag)
    myCurrentAimingHeading = 0.0f;
  // Each angle moves at most one update's share towards the wanted aim, the pitch at half its
  // speed. Both are wrapped again afterwards, because AimTolerance and the next turn compare
  // wrapped angles.
  KM_AngleUtils::MoveToAngle(myCurrentAimingHeading, Wrapped(myAimingForHeading), myHeadingTurnSpeed * locFrame);
  KM_AngleUtils::MoveToAngle(myCurrentAimingPitch, Wrapped(myAimingForPitch), myPitchTurnSpeed * locFrame * 0.5f);
  myCurrentAimingHeading = Wrapped(myCurrentAimingHeading);
  myCurrentAimingPitch = Wrapped(myCurrentAimingPitch);
  // A weapon aimed with the whole body, which cannot fire on the move, has
  // the mover hold the body on the aim.
  ZAR_Mover* locMover = myHost->GetMover();
  if (anUpdateSharedFlag && myIsAimingWithBodyFlag && myCurrentTarget && !myCanMoveAndFireFlag && locMover)
    locMover->SetStaticHeading(Wrapped(myHost->GetBodyHeading() + myAimingForHeading), true);
  // Without the flag the weapon turns alone and leaves the shared orientation as it was.
  if (anUpdateSharedFlag)
  {
    myHeadingOrientation->myHeading = myCurrentAimingHeading;
    myPitchOrientation->myPitch = myCurrentAimingPitch;
  }
  myLastBodyHeading = myHost->GetBodyHeading();
}

// One step of the weapon: drop a target no longer valid, carry on a chase, then either idle or
// aim, fire and follow, and last turn the turret. The turn comes last because each branch before
// it only sets the wanted aim.
bool ZAR_Shooter::ParasiteUpdate()
{
  // The weapons' frame-profiler section restarts with every weapon; the
  // group ends it.
  SYCO_SectionProfiler::BeginSection(WEAPONS_PROFILER_SECTION);
  if (!GetAmmo())
    return true;
  // A blocking state holds the weapon for as long as it runs.
  const ZAVO_State* locState = myHost->GetCurrentState();
  if (locState && locState->IsBlockingState() && myHost->IsTimedStateRunning())
    return true;
  // A unit out of sight, leaving its transport along the exit path (first
  // unit of a kind 1 relation) or of no team neither aims nor fires.
  ZAR_UnitContainer* locUnits = UnitsOf(myHost);
  const bool locLeaving = myHost->GetContainableType() > 0 && locUnits &&
                          locUnits->GetRelations().HasRelation(1, myHost, nullptr);
  if (!myHost->IsLosDisabled() && !locLeaving && myHost->GetTeam() != 0)
  {
    // The result is kept because StopAttack clears the target, and the pursuit below starts only
    // in the step in which the target was lost.
    const bool locDropped = myCurrentTarget && !myCurrentTarget->IsValid(false);
    if (locDropped)
      StopAttack(false);
    // A target lost after a player's order: the host drives to where it is.
    if (locDropped && myHost->HasMover() && myPursueFlag && myLastTarget != 0xFFFF && !myFollowIssuedFlag)
    {
      // An accepted move sets myFollowIssuedFlag, so it is ordered once and UpdatePursuit takes
      // over. If the unit is gone or the move is refused, the chase ends here.
      ZAR_Unit* locLost = locUnits ? locUnits->GetUnit(myLastTarget) : nullptr;
      if (locLost && myHost->GetMover()->MoveToPosition(locLost->GetPosition(), myHost->GetBodyHeading(),
                                                        myHost->GetRadius(), myHost->GetMaxSpeed(), false, -1))
        myFollowIssuedFlag = true;
      else
        ResetPursuit();
    }
    // Comes before the test for a target because it may attack a target seen again, which is then
    // handled in this same step.
    UpdatePursuit();
    if (!myCurrentTarget)
    {
      if (mySeekingTurretFlag)
      {
        mySeekTimer -= GetFrameTime();
        if (mySeekTimer <= 0.0f)
        {
          const float locHalf = ourGlobals.mySeekingTurretSector * 0.5f;
          // Picks a heading anywhere in the sector, half to either side: a sector of 2 gives -1 to
          // 1.
          float g = Random() * 2.0f * locHalf - locHalf;
          // A pick within 0.1 of the present heading would hardly show, so it is moved by half the
          // sector to the other side of the middle: 0.05 becomes -0.95 with a sector of 2. The
          // result stays inside the sector.
          if (g > myCurrentAimingHeading - 0.1f && g < myCurrentAimingHeading + 0.1f)
            g = g < 0.0f ? g + locHalf : g - locHalf;
          myIdleHeading = Wrapped(g);
          mySeekTimer = ourGlobals.mySeekingTurretBaseTime + Random() * ourGlobals.mySeekingTurretRandomTime;
        }
      }
      myAimingForHeading = myIdleHeading;
      myAimingForPitch = 0.0f;
      myTurnToTargetFlag = false;
    }
    else
    {
      const uint16_t locId = myCurrentTarget->GetTargetId();
      // Remembers whom the weapon attacks while it can still be asked, since a lost target is
      // looked up by this id. 0xFFFF stands for no unit and must not overwrite it.
      if (myPursueFlag && locId != 0xFFFF && locId != myLastTarget)
        myLastTarget = locId;
      const KC_Vector3f p = myCurrentTarget->GetPosition();
      if (!IsInRange(p))
      {
        // Following is not ordered again while the unit is already on its way to a firing
        // position.
        if (!myMovingToFireFlag)
          myCurrentTarget->FollowTarget();
      }
      else if (!AimAndFire())
      {
        if (myCurrentTarget)
          myCurrentTarget->FollowTarget();
      }
      else
      {
        if (myMovingToFireFlag)
        {
          // In range with a shot: the unit stops where it is, unless its
          // sub-group spreads around the target.
          myMovingToFireFlag = false;
          if (!myCurrentTarget || !myCurrentTarget->RequestSubgroupSpread())
            myHost->StopMover(false);
        }
        // A weapon that turns the whole unit, or is told to face its
        // target, has the mover hold the heading towards it.
        ZAR_Mover* locMover = myHost->GetMover();
        if (myCurrentTarget && locMover && (myTurnToTargetFlag || myIsAimingWithBodyFlag))
        {
          const KC_Vector3f locTo = myCurrentTarget->GetPosition() - myHost->GetPosition();
          const float locLength = std::sqrt(locTo.x * locTo.x + locTo.y * locTo.y + locTo.z * locTo.z);
          // A target on the very same spot has no direction; the test avoids dividing by 0 and
          // leaves the heading alone.
          if (locLength > 0.0f)
            locMover->SetStaticHeading(KM_AngleUtils::VectorToAngle(locTo.x / locLength, locTo.z / locLength), true);
        }
      }
    }
    TurnTurret(true);
  }
  // A one-shot weapon that has fired its last round is disarmed, and its order ends here with the
  // pursuit. This stands outside the sight test, so it also happens while the unit is out of
  // sight.
  if (myCurrentTarget && !myArmedFlag)
    StopAttack(true);
  if (myTargetMarker != 0)
    for (float& locTimer : myMarkerSlotTimers)
      if (locTimer >= 0.0f)
        locTimer -= GetFrameTime();
  return true;
}

// False without a projectile container. The projectile is given the host's id and the owner's
// slot, so that its hits can be put down to them.
bool ZAR_Shooter::CreateStraightProjectile(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity)
{
  return myContainer && myContainer->CreateStraightProjectile(aStart, aVelocity, myShooterIndex, GetOwnerSlot(),
                                                              GetAmmoParasites(), myHost->GetId(),
                                                              myIgnoreForestFlag, 0.0f);
}

bool ZAR_Shooter::CreateBallisticProjectile(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity)
{
  return myContainer && myContainer->CreateBallisticProjectile(aStart, aVelocity, myShooterIndex, GetOwnerSlot(),
                                                               GetAmmoParasites(), myHost->GetId(),
                                                               myIgnoreForestFlag, 0.0f);
}

// Unlike the other two kinds this one is launched through the current target, which knows what is
// to be tracked; without a target nothing is launched and the answer is false.
bool ZAR_Shooter::CreateHomingProjectile(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity)
{
  return myCurrentTarget && myCurrentTarget->Launch(aStart, aVelocity, myHost->GetId(), GetOwnerSlot(),
                                                    GetAmmoParasites(), GetTrackFactor());
}

