// The match events the client does not take yet: each answers that it applied
// nothing, so the game carries on without the client's picture of it.
#include "syp_player.h"

bool SYP_Player::Unnamed9()
{
  return false;
}

bool SYP_Player::AddLOSArea(const SYCO_LOSArea& anArea)
{
  return false;
}

bool SYP_Player::RemoveLOSArea(int anAreaId, float aTimeLeft)
{
  return false;
}

bool SYP_Player::ProjectileStraightCreate(uint32_t aProjectileId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, int aShooterIndex, uint16_t aUnitId)
{
  return false;
}

bool SYP_Player::ProjectileBallisticCreate(uint32_t aProjectileId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, int aShooterIndex, uint16_t aUnitId)
{
  return false;
}

bool SYP_Player::ProjectileHomingUnitCreate(uint32_t aProjectileId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, int aShooterIndex, float aTrackFactor, uint16_t aTargetId, uint16_t aUnitId)
{
  return false;
}

bool SYP_Player::ProjectileHomingTargetCreate(uint32_t aProjectileId, const KC_Vector3f& aStart, const KC_Vector3f& aVelocity, int aShooterIndex, float aTrackFactor, const KC_Vector3f& aTarget, uint16_t aUnitId)
{
  return false;
}

bool SYP_Player::ProjectileStraightSupportCreate()
{
  return false;
}

bool SYP_Player::ProjectileBallisticSupportCreate()
{
  return false;
}

bool SYP_Player::ProjectileHomingSupportCreate_Position()
{
  return false;
}

bool SYP_Player::ProjectileHomingSupportCreate_Unit()
{
  return false;
}

bool SYP_Player::DestroyAllProjectiles()
{
  return false;
}

bool SYP_Player::CreateGenericModelFromScript(const char* aModelFile, const KC_Vector3f& aPosition, float aTimeToLive, const KC_Vector3f& aDirection, const char* aSoundSource, const char* aSplineFile, int anId)
{
  return false;
}

bool SYP_Player::DeleteGenericModel(int anId)
{
  return false;
}

bool SYP_Player::AntiProjectile()
{
  return false;
}

bool SYP_Player::AddCommandPoint(int aName, uint32_t aDefinition, const KC_Vector3f& aPosition, int aTeam, bool aCapturableFlag)
{
  return false;
}

bool SYP_Player::AddPerimeterPoint(int aName, int aParent, const KC_Vector3f& aPosition, float aRadius, int aTeam)
{
  return false;
}

bool SYP_Player::SetCommandPointCapturable(int aName, bool aCapturableFlag)
{
  return false;
}

bool SYP_Player::SetCommandPointOwner(int aName, int aTeam)
{
  return false;
}

bool SYP_Player::SetPerimeterPointOwner(int aName, int aTeam)
{
  return false;
}

bool SYP_Player::SetCommandPointActive(int aName, bool anActiveFlag)
{
  return false;
}

bool SYP_Player::AddCNMH_Zone(int aCommandPointName, int aZoneId, int aLevel)
{
  return false;
}

bool SYP_Player::StartCNMH_Timer(int aZoneIndex, int aDropIndex)
{
  return false;
}

bool SYP_Player::StartCNMH_Arrival(int aZoneIndex, int aDropIndex)
{
  return false;
}

bool SYP_Player::StartCNMH_Delivery()
{
  return false;
}

bool SYP_Player::AbortCNMH()
{
  return false;
}

bool SYP_Player::UpdateCNMH_BuildPercentage(int aZoneIndex, float aPercentage, bool aContributingFlag)
{
  return false;
}

bool SYP_Player::AddOffensiveFortificationPoint()
{
  return false;
}

bool SYP_Player::OffensiveFortificationSetOwner()
{
  return false;
}

bool SYP_Player::Unnamed60()
{
  return false;
}

bool SYP_Player::BuildingCreate()
{
  return false;
}

bool SYP_Player::BuildingDamaged(uint32_t aName, int aHealth, int aState, int aFlag)
{
  return false;
}

bool SYP_Player::BuildingSetSlotState(uint32_t aBuildingName, int aSlot, bool aWillOccupyFlag, uint16_t aUnitId)
{
  return false;
}

bool SYP_Player::PropDamaged(uint32_t aName, int aState, bool aDeathEffectFlag)
{
  return false;
}

bool SYP_Player::RepairablePropDamaged(uint32_t aPropId, int aState)
{
  return false;
}

bool SYP_Player::DeployableCreate(uint32_t aName, const SYCO_PlayerInfo* anOwner, uint32_t aTypeName, const KC_Vector3f& aPosition, float aHeading, int aHealth)
{
  return false;
}

bool SYP_Player::DeployableDamaged(uint32_t anObjectId, int aState, int aFlag)
{
  return false;
}

bool SYP_Player::SpawnExplosion()
{
  return false;
}

bool SYP_Player::SpawnExplosionWithCrater()
{
  return false;
}

bool SYP_Player::SupportThingUsed(int aWeaponId)
{
  return false;
}

bool SYP_Player::SupportThingReady(int aWeaponId)
{
  return false;
}

bool SYP_Player::SupportThingNotUsed(int aWeaponId)
{
  return false;
}

bool SYP_Player::Unnamed137(int aWeaponId, float anX, float aZ, int aTeam, float aDirectionX, float aDirectionZ)
{
  return false;
}

bool SYP_Player::SupportThingSpawnedDelayed(int aWeaponId, float anX, float aZ, int aTeam, float aDirectionX, float aDirectionZ, float anElapsed)
{
  return false;
}

bool SYP_Player::SupportThingFeedback()
{
  return false;
}

bool SYP_Player::SupportThingMarker(int anEventId, int anId, const KC_Vector3f& aPosition, int aTeam, int aLevel, const KC_Vector3f& aDirection, float aTime)
{
  return false;
}

bool SYP_Player::SupportThingMarkerStopped()
{
  return false;
}

bool SYP_Player::Unnamed142()
{
  return false;
}

bool SYP_Player::ResupplyBegin()
{
  return false;
}

bool SYP_Player::Unnamed145()
{
  return false;
}

bool SYP_Player::ResupplyCanceled(uint8_t aPlayerSlot, uint16_t aSquadId, int aTeam)
{
  return false;
}

bool SYP_Player::ResupplyFinished()
{
  return false;
}

bool SYP_Player::MapSignal()
{
  return false;
}

bool SYP_Player::SetWeatherEffect(const char* aWeatherName)
{
  return false;
}

bool SYP_Player::SetKRBState(int aFirst, int aSecond)
{
  return false;
}

bool SYP_Player::ShowMinimapIcon(int anIcon, const char* aText, float aFirst, float aSecond, float aThird, float aFourth, float aFifth)
{
  return false;
}

bool SYP_Player::SetAllUnitsDisabled(bool aDisableFlag)
{
  return false;
}

bool SYP_Player::RefreshRoleUnitTypes()
{
  return false;
}

bool SYP_Player::Unnamed161()
{
  return false;
}

bool SYP_Player::CreateCloud(int aType, const KC_Vector3f& aPosition, float aHeading, float aTimeToLive, int aTeam)
{
  return false;
}

bool SYP_Player::Unnamed181()
{
  return false;
}

bool SYP_Player::Unnamed182()
{
  return false;
}

bool SYP_Player::Unnamed183()
{
  return false;
}

bool SYP_Player::Unnamed184()
{
  return false;
}

bool SYP_Player::CreateUnitRelation(int aKind, uint16_t aFirstUnit, uint16_t aSecondUnit)
{
  return false;
}

bool SYP_Player::DestroyUnitRelations_Unit(uint16_t aUnitId)
{
  return false;
}

bool SYP_Player::DestroyUnitRelations(int aKind, int aFirstUnit, int aSecondUnit)
{
  return false;
}

bool SYP_Player::CreateBuildingRelation(int aKind, uint16_t aUnitId, uint32_t aBuildingId)
{
  return false;
}

bool SYP_Player::DestroyBuildingRelations_Unit(uint16_t aUnitId)
{
  return false;
}

bool SYP_Player::DestroyBuildingRelations(int aKind, int aUnitId, uint32_t aBuildingId)
{
  return false;
}

bool SYP_Player::SpeedTreeStateChange()
{
  return false;
}

bool SYP_Player::NukeGroundEffectBeforeJoin()
{
  return false;
}

bool SYP_Player::Unnamed216()
{
  return false;
}

bool SYP_Player::Unnamed217()
{
  return false;
}

bool SYP_Player::Unnamed225()
{
  return false;
}

bool SYP_Player::Unnamed226()
{
  return false;
}

bool SYP_Player::Unnamed227()
{
  return false;
}

bool SYP_Player::Unnamed228()
{
  return false;
}

bool SYP_Player::Unnamed229()
{
  return false;
}

bool SYP_Player::Unnamed230()
{
  return false;
}

bool SYP_Player::Unnamed232()
{
  return false;
}

bool SYP_Player::Unnamed233()
{
  return false;
}

bool SYP_Player::Unnamed234()
{
  return false;
}

bool SYP_Player::RemoveAllWarfilters()
{
  return false;
}

