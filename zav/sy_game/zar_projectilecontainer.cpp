/*
 * Launches projectiles in four variants that share one path: the input is checked, a flight model
 * is built, MakeRecord wraps it in a record, the record joins a list, and the players are told.
 * Straight and ballistic shots have a list each, while both homing variants share the third. Units
 * and mission data are reached through the player container and its game, so SetPlayers must come
 * before launches that need them. Container values and hit effect names are read while a record is
 * being made, so they must be set beforehand too; later changes do not reach existing records.
 */
#include "zar_projectilecontainer.h"

#include "kc_debug.h"
#include "syco_iplayer.h"
#include "syco_playerinfo.h"
#include "zar_game.h"
#include "zar_playercontainer.h"
#include "zar_shooter.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "syco_isfinite.h"

#include <cmath>
#include <cstring>

namespace
{
  // The process-wide running number of the records.
  uint32_t locNextProjectileId = 0;


  // Deletes the records, each of which deletes its own flight model, and then empties the array so
  // that no dangling pointer stays behind. A second call finds nothing to do.
  void DeleteAll(KC_GrowingArray<ZAR_Projectile*>& someRecords)
  {
    for (int i = someRecords.Count() - 1; i >= 0; --i)
      delete someRecords[i];
    someRecords.RemoveAll();
  }
}

// Looks the target up by id on each call instead of keeping a pointer, so a unit that has left the
// table gives false rather than a stale address. On false, anOut is left untouched.
bool ZAR_HomingProjectileMover::UnitTarget::GetPosition(KC_Vector3f& anOut)
{
  const ZAR_Unit* locUnit = myUnits ? myUnits->GetUnit(myTargetId) : nullptr;
  if (!locUnit)
    return false;
  anOut = locUnit->GetPosition();
  return true;
}

void ZAR_ProjectileContainer::SetContainerValues(uint32_t aFirst, uint32_t aSecond, uint32_t aThird, uint32_t aFourth)
{
  myContainerValues[0] = aFirst;
  myContainerValues[1] = aSecond;
  myContainerValues[2] = aThird;
  myContainerValues[3] = aFourth;
}

// Null when no player container is set or it has no game; the callers here treat that as having no
// units.
ZAR_UnitContainer* ZAR_ProjectileContainer::GetUnits() const
{
  return myPlayers && myPlayers->GetGame() ? myPlayers->GetGame()->GetUnits() : nullptr;
}

SYCO_MissionInfo* ZAR_ProjectileContainer::GetMissionInfo() const
{
  return myPlayers && myPlayers->GetGame() ? myPlayers->GetGame()->GetMissionInfo() : nullptr;
}

// Runs before anything is allocated, so a refused launch leaves no flight model or record to clean
// up. An empty owner slot passes, and the record's team then stays 0.
bool ZAR_ProjectileContainer::CheckLaunch(const char* anOperation, const KC_Vector3f& aStart,
                                          const KC_Vector3f& aVelocity, uint8_t anOwnerSlot) const
{
  if (!SYCO_IsFinite(aStart) || !SYCO_IsFinite(aVelocity))
  {
    KC_ERROR("%s: a launch point or velocity that is not finite is refused", anOperation);
    return false;
  }
  // Matches SY_MAX_NUM_CLIENTS: slot 15 passes, while 16 and SCRIPT_PLAYER_SLOT (255) are refused.
  if (anOwnerSlot >= 16)
  {
    KC_ERROR("%s: owner slot %u is out of range", anOperation, (unsigned)anOwnerSlot);
    return false;
  }
  return true;
}

// Takes ownership of aMover, which must not be null, because the record's destructor deletes it.
// The caller has to put the returned record into one of the lists, as those are what DestroyAll
// and RemovePlayerProjectiles clear.
ZAR_Projectile* ZAR_ProjectileContainer::MakeRecord(int aKind, SYCO_ProjectileMover* aMover, int aShooterIndex,
                                                    uint8_t anOwnerSlot, const Zek* someDamageParasites,
                                                    uint16_t aUnitId, bool anIgnoreForestFlag, float anExtra)
{
  ZAR_Projectile* locRecord = new ZAR_Projectile();
  // The counter is shared by all containers in the process and is not reset by DestroyAll, so ids
  // run on from one container to the next.
  locRecord->myId = locNextProjectileId++;
  locRecord->myKind = aKind;
  locRecord->myPlayers = myPlayers;
  locRecord->myMover = aMover;
  locRecord->myOwnerSlot = anOwnerSlot;
  locRecord->myUnitId = aUnitId;
  locRecord->myShooterIndex = aShooterIndex;
  locRecord->myStartPosition = aMover->GetPosition();
  // Just the pointer is stored, and the record does not delete it.
  locRecord->myDamageParasites = someDamageParasites;
  for (int i = 0; i < 4; ++i)
    locRecord->myContainerValues[i] = myContainerValues[i];
  locRecord->myBallisticFlag = aKind == ZAR_Projectile::KIND_BALLISTIC ? 1 : 0;
  locRecord->myIgnoreForestFlag = anIgnoreForestFlag ? 1 : 0;
  locRecord->myExtra = anExtra;
  ZAR_UnitContainer* locUnits = GetUnits();
  // Ids from NO_UNIT upwards mean a shot without a unit and are not looked up. The raw id is still
  // kept in myUnitId, even if no unit is found.
  const ZAR_Unit* locUnit = locUnits && aUnitId < ZAR_Unit::NO_UNIT ? locUnits->GetUnit(aUnitId) : nullptr;
  // The unit's team takes precedence over its owner's: a unit of team 2 fired by a player of team
  // 1 gives 2. The player's own team counts only when no unit is found.
  if (myPlayers && myPlayers->GetPlayer(anOwnerSlot))
  {
    if (locUnit)
      locRecord->myTeam = locUnit->GetTeam();
    else if (const SYCO_PlayerInfo* locInfo = myPlayers->GetPlayer(anOwnerSlot)->GetPlayerInfo())
      locRecord->myTeam = locInfo->GetTeam();
  }
  // The factor is fixed at launch, so a later change to the unit does not alter shots already
  // recorded.
  locRecord->myDamageFactor = locUnit ? locUnit->GetDamageFactor() : 1.0f;
  // The index keeps its default of -1 if the unit, its shooter or the effect name cannot be found.
  if (locUnit)
    if (const ZAR_Shooter* locShooter = locUnit->GetShooter(aShooterIndex))
      locRecord->myHitEffectIndex = GetHitEffectIndex(locShooter->GetHitEffect());
  return locRecord;
}

// The record is stored before it is announced, and the result does not depend on the receivers.
// Without a player container the record is still made and true is returned.
bool ZAR_ProjectileContainer::CreateStraightProjectile(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                                                       int aShooterIndex, uint8_t anOwnerSlot,
                                                       const Zek* someDamageParasites, uint16_t aUnitId,
                                                       bool anIgnoreForestFlag, float anExtra)
{
  if (!CheckLaunch("ZAR_ProjectileContainer::CreateStraightProjectile", aStart, aVelocity, anOwnerSlot))
    return false;
  ZAR_Projectile* locRecord =
    MakeRecord(ZAR_Projectile::KIND_STRAIGHT, new SYCO_StraightProjectileMover(GetMissionInfo(), aStart, aVelocity),
               aShooterIndex, anOwnerSlot, someDamageParasites, aUnitId, anIgnoreForestFlag, anExtra);
  myStraight.Add(locRecord);
  if (myPlayers)
    myPlayers->ProjectileStraightCreate(locRecord->myId, aStart, aVelocity, aShooterIndex, aUnitId);
  return true;
}

bool ZAR_ProjectileContainer::CreateBallisticProjectile(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                                                        int aShooterIndex, uint8_t anOwnerSlot,
                                                        const Zek* someDamageParasites, uint16_t aUnitId,
                                                        bool anIgnoreForestFlag, float anExtra)
{
  if (!CheckLaunch("ZAR_ProjectileContainer::CreateBallisticProjectile", aStart, aVelocity, anOwnerSlot))
    return false;
  ZAR_Projectile* locRecord =
    MakeRecord(ZAR_Projectile::KIND_BALLISTIC, new SYCO_BallisticProjectileMover(GetMissionInfo(), aStart, aVelocity),
               aShooterIndex, anOwnerSlot, someDamageParasites, aUnitId, anIgnoreForestFlag, anExtra);
  myBallistic.Add(locRecord);
  if (myPlayers)
    myPlayers->ProjectileBallisticCreate(locRecord->myId, aStart, aVelocity, aShooterIndex, aUnitId);
  return true;
}

bool ZAR_ProjectileContainer::CreateHomingProjectile(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                                                     int aShooterIndex, uint8_t anOwnerSlot,
                                                     const Zek* someDamageParasites, float aTrackFactor,
                                                     const KC_Vector3f& aTarget, uint16_t aUnitId,
                                                     bool anIgnoreForestFlag, float anExtra)
{
  if (!CheckLaunch("ZAR_ProjectileContainer::CreateHomingProjectile", aStart, aVelocity, anOwnerSlot))
    return false;
  // These two values are specific to homing and are not covered by CheckLaunch. They too are
  // tested before the flight model is allocated.
  if (!SYCO_IsFinite(aTarget) || !std::isfinite(aTrackFactor))
  {
    KC_ERROR("ZAR_ProjectileContainer::CreateHomingProjectile: a target or track factor that is not finite is "
             "refused");
    return false;
  }
  SYCO_HomingProjectileMover* locMover = new ZAR_HomingProjectileMover(
    GetMissionInfo(), aStart, aVelocity, aTrackFactor, new SYCO_HomingProjectileMover::PositionTarget(aTarget));
  ZAR_Projectile* locRecord = MakeRecord(ZAR_Projectile::KIND_HOMING_POINT, locMover, aShooterIndex, anOwnerSlot,
                                         someDamageParasites, aUnitId, anIgnoreForestFlag, anExtra);
  myHoming.Add(locRecord);
  if (myPlayers)
    myPlayers->ProjectileHomingCreate(locRecord->myId, aStart, aVelocity, aShooterIndex, aTrackFactor, aTarget,
                                            aUnitId);
  return true;
}

bool ZAR_ProjectileContainer::CreateHomingProjectile(const KC_Vector3f& aStart, const KC_Vector3f& aVelocity,
                                                     int aShooterIndex, uint8_t anOwnerSlot,
                                                     const Zek* someDamageParasites, float aTrackFactor,
                                                     uint16_t aTargetId, uint16_t aUnitId, bool anIgnoreForestFlag,
                                                     float anExtra)
{
  ZAR_UnitContainer* locUnits = GetUnits();
  // Comes before the checks on purpose: a launch refused for owner slot 16, for example, has still
  // raised the target's counter.
  if (ZAR_Unit* locTarget = locUnits ? locUnits->GetUnit(aTargetId) : nullptr)
    locTarget->AddLaunchedMissile();
  if (!CheckLaunch("ZAR_ProjectileContainer::CreateHomingProjectile", aStart, aVelocity, anOwnerSlot))
    return false;
  if (!std::isfinite(aTrackFactor))
  {
    KC_ERROR("ZAR_ProjectileContainer::CreateHomingProjectile: a track factor that is not finite is refused");
    return false;
  }
  // Unlike the record's team, this one has no fallback to the owner: without a shooting unit it
  // stays 0, even if the record gets team 2 from its player.
  int locTeam = 0;
  if (const ZAR_Unit* locShooter = locUnits && aUnitId < ZAR_Unit::NO_UNIT ? locUnits->GetUnit(aUnitId) : nullptr)
    locTeam = locShooter->GetTeam();
  SYCO_HomingProjectileMover* locMover =
    new ZAR_HomingProjectileMover(GetMissionInfo(), aStart, aVelocity, aTrackFactor,
                                  new ZAR_HomingProjectileMover::UnitTarget(locUnits, locTeam, aTargetId));
  ZAR_Projectile* locRecord = MakeRecord(ZAR_Projectile::KIND_HOMING_UNIT, locMover, aShooterIndex, anOwnerSlot,
                                         someDamageParasites, aUnitId, anIgnoreForestFlag, anExtra);
  // Shares the list with shots homing at a point; myKind tells the two apart.
  myHoming.Add(locRecord);
  if (myPlayers)
    myPlayers->ProjectileHomingCreate(locRecord->myId, aStart, aVelocity, aShooterIndex, aTrackFactor, aTargetId,
                                          aUnitId);
  return true;
}

// Tries the cache first, then scans the names in order, so the lower index wins for duplicates:
// with "a", "b", "a" the answer for "a" is 0. Names are only ever appended, which keeps indices
// already handed out valid.
int ZAR_ProjectileContainer::GetHitEffectIndex(const char* aName)
{
  if (!aName)
    return -1;
  int locIndex = -1;
  if (myHitEffectCache.Find(aName, locIndex))
    return locIndex;
  for (int i = 0; i < myHitEffectNames.Count(); ++i)
    if (strcmp(myHitEffectNames[i].GetString(), aName) == 0)
    {
      myHitEffectCache[aName] = i;
      return i;
    }
  // Misses are not cached, so a name added later can still be found; the price is a full scan for
  // each miss.
  return -1;
}

// Goes through all three lists, since a player's shots may be in any of them. The players are not
// told of the deletions.
void ZAR_ProjectileContainer::RemovePlayerProjectiles(uint8_t aSlot)
{
  KC_GrowingArray<ZAR_Projectile*>* const locLists[3] = {&myStraight, &myBallistic, &myHoming};
  for (KC_GrowingArray<ZAR_Projectile*>* locList : locLists)
    for (int i = 0; i < locList->Count();)
    {
      if ((*locList)[i]->myOwnerSlot == aSlot)
      {
        delete (*locList)[i];
        // The index stays put because another record may now occupy this place. With two records,
        // both of slot 3, both deletions happen at index 0; advancing here would skip the second.
        locList->RemoveCyclicAtIndex(i);
      }
      else
        ++i;
    }
}

// Also called by the destructor. It clears the records alone: the hit effect names, their cache
// and the container values stay, so the container can be used again.
void ZAR_ProjectileContainer::DestroyAll()
{
  DeleteAll(myStraight);
  DeleteAll(myBallistic);
  DeleteAll(myHoming);
}
