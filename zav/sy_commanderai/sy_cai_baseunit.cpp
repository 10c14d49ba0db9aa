/*
 * Keeps one unit's state, answers questions about it from its AI type, and passes its orders to
 * the game. ReportFrame brings in position, health and speed, while the shot and attack times feed
 * FiredRecently, IsReloading and IsActiveThreat, which compare them with Now(). Clear, cease-fire
 * and attack orders first pass IsOwnUnit, then set the response to ORDER_ISSUING, call the game
 * and end in SendOrderResult. An ability can be used only after SetAbilityReady has named its id.
 * GetDistance needs a list from ComputeTargetDistances or SetDistances before it has anything to
 * give.
 */
#include "sy_cai_baseunit.h"

#include "kc_debug.h"
#include "syco_iplayer.h"
#include "zavo_teams.h"
#include "syco_igame.h"
#include "sy_cai_type.h"

#include <cmath>

// Only the low 16 bits of the id are kept, so 0x12345 becomes 0x2345. Both abilities start in
// ABILITY_RESET and stay unusable until SetAbilityReady. The distance pointer starts at the unit's
// own list, which is one reason a plain member-wise copy of a unit would be wrong: the copy would
// point into the original.
SY_CAI_BaseUnit::SY_CAI_BaseUnit(const CreationData& someData)
  : myId(someData.myId & 0xFFFF),
    myTypeEntry(someData.myTypeEntry),
    myFiringFlag(false),
    myLastOrderPosition(someData.myPosition),
    myTargetBuilding(-1),
    mySquadId(someData.mySquadId),
    myPathClass(0),
    myCurrentOrder(2),
    myIsTransporting(0),
    myPreferredAttackDistance(0),
    myFortificationId(someData.myFortificationId),
    myOffensiveAbilityState(ABILITY_RESET),
    myDefensiveAbilityState(ABILITY_RESET),
    myAbilityFallbackTime(0),
    myAlertFlag(false),
    myCreatationTimeStamp(0),
    myOrderResponse(ORDER_REFUSED),
    myIsMovingFlag(false),
    myOwner(someData.myOwner),
    myGame(someData.myGame),
    myPlayer(someData.myPlayer),
    myPosition(someData.myPosition),
    myRelations(someData.myRelations),
    myUnitValue(someData.myUnitValue),
    myMission(someData.myMission),
    myLastOrdinaryShotTime(0),
    myVisibleFlag(false),
    myHeading(someData.myHeading),
    myHealth(someData.myHealth),
    myExperience(someData.myExperience),
    myMeasuredSpeed(0),
    mySpeedTime(0),
    myTeam(someData.myTeam),
    myTargetDistances(0, 100),
    myDistancesInUse(&myTargetDistances),
    myBuildingId(-1),
    myWorld(someData.myWorld)
{
  // Read in the body and not in the initializer list, because myWorld is the last member to be
  // initialized and Now() depends on it.
  myCreatationTimeStamp = Now();
  // Starting the speed clock at creation makes the first ReportFrame measure over the unit's
  // lifetime and not from time 0.
  mySpeedTime = myCreatationTimeStamp;
}

SY_CAI_BaseUnit::~SY_CAI_BaseUnit() = default;

float SY_CAI_BaseUnit::Now() const
{
  return myWorld ? myWorld->GetTime() : 0.0f;
}

const SY_CAI_Type* SY_CAI_BaseUnit::GetType() const
{
  // Both a missing entry and an entry without an AI type end as null here. The callers in this
  // class test for null and fall back to false, zero or another neutral value.
  const SY_CAI_Type* type = myTypeEntry ? myTypeEntry->GetAIType() : nullptr;
  CAI_ASSERT(type);
  return type;
}

int SY_CAI_BaseUnit::GetTypeId() const
{
  return myTypeEntry ? myTypeEntry->myTypeId : -1;
}

// The ratio is 0 without a type or with a maximum of 0, which also avoids the division by zero.
// Both numbers become floats first, since an integer division would cut 75 of 100 down to 0 where
// 0.75 is wanted.
float SY_CAI_BaseUnit::GetHealthRatio() const
{
  const SY_CAI_Type* type = GetType();
  const unsigned locMax = type ? type->GetMaxHealth() : 0;
  return locMax == 0 ? 0.0f : (float)myHealth / (float)locMax;
}

bool SY_CAI_BaseUnit::IsDamaged() const
{
  const SY_CAI_Type* type = GetType();
  return type && (unsigned)myHealth != type->GetMaxHealth();
}

// A unit-length vector in the ground plane from a heading in radians: heading 0 points along +z,
// and a quarter turn (pi/2) points along +x.
KC_Vector3f SY_CAI_BaseUnit::GetDirection() const
{
  return KC_Vector3f(std::sin(myHeading), 0.0f, std::cos(myHeading));
}

float SY_CAI_BaseUnit::GetRadius() const
{
  const SY_CAI_Type* type = GetType();
  return type ? type->GetRadius() : 0.0f;
}

// Feeds the clock of FiredRecently and IsReloading. It is separate from the one MarkAttack and
// ReportFrame set, so a firing frame alone does not start a reload.
void SY_CAI_BaseUnit::MarkOrdinaryShot()
{
  myLastOrdinaryShotTime = Now();
}

void SY_CAI_BaseUnit::MarkAttack()
{
  myLastAttackTime = Now();
}

// The index is the target's place in the list given to ComputeTargetDistances. The list in use may
// belong to another unit after SetDistances, so its length is checked on each call. A bad index
// gives 1e30, the same value as an unreachable target, so it loses any search for the nearest.
float SY_CAI_BaseUnit::GetDistance(int anIndex) const
{
  if (!myDistancesInUse || anIndex < 0 || anIndex >= myDistancesInUse->Count())
  {
    KC_ERROR("SY_CAI_BaseUnit::GetDistance(): no distance %d for unit %d", anIndex, myId);
    return 1e30f;
  }
  return (*myDistancesInUse)[anIndex];
}

void SY_CAI_BaseUnit::ReportFrame(const KC_Vector3f& aPosition, float aHeading, int aHealth, bool aFiringFlag)
{
  // The old position and the old report time are needed for the speed, so everything is measured
  // before the members are overwritten below.
  const float locNow = Now();
  const float dx = aPosition.x - myPosition.x;
  const float dz = aPosition.z - myPosition.z;
  const float locDistance = std::sqrt(dx * dx + dz * dz);
  const float locElapsed = locNow - mySpeedTime;
  // Height is left out of the distance. Moving 3 in x and 4 in z during 0.5 of game time gives 5 /
  // 0.5 = 10. A second report at the same time would divide by zero and gives speed 0 instead.
  myMeasuredSpeed = (locDistance > 0.0f && locElapsed > 0.0f) ? locDistance / locElapsed : 0.0f;
  mySpeedTime = locNow;
  myPosition = aPosition;
  myHeading = aHeading;
  myHealth = aHealth;
  myFiringFlag = aFiringFlag;
  if (aFiringFlag)
    myLastAttackTime = locNow;
}

// ---- The AI type's answers ------------------------------------------------------------------

bool SY_CAI_BaseUnit::CanTarget(int aKind) const
{
  const SY_CAI_Type* type = GetType();
  return type && type->CanTarget(aKind);
}

bool SY_CAI_BaseUnit::CanCapture() const
{
  const SY_CAI_Type* type = GetType();
  return type && type->myCanCaptureFlag;
}

bool SY_CAI_BaseUnit::CanHeal() const
{
  const SY_CAI_Type* type = GetType();
  return type && type->myCanHealFlag;
}

int SY_CAI_BaseUnit::GetHealerRating() const
{
  const SY_CAI_Type* type = GetType();
  return type ? type->myHealerRating : 0;
}

bool SY_CAI_BaseUnit::CanTransport() const
{
  const SY_CAI_Type* type = GetType();
  return type && type->CanTransport();
}

int SY_CAI_BaseUnit::GetTransportCapacity() const
{
  const SY_CAI_Type* type = GetType();
  return type ? type->myTransportCapacity : 0;
}

bool SY_CAI_BaseUnit::CanEnterBuildings() const
{
  const SY_CAI_Type* type = GetType();
  return type && type->CanEnterBuildings();
}

bool SY_CAI_BaseUnit::CanAttack() const
{
  const SY_CAI_Type* type = GetType();
  return type && type->CanAttack();
}

bool SY_CAI_BaseUnit::IsThreat() const
{
  const SY_CAI_Type* type = GetType();
  return type && type->IsThreat();
}

bool SY_CAI_BaseUnit::IsActiveThreat() const
{
  if (!IsThreat())
    return false;
  // With a reload time of 4, 0.5 between shots and 6 shots, the unit counts as active for 4 + 0.5
  // * 6 = 7 after its last attack. A unit that has never attacked has the time -1e30, so the
  // difference is far above any such window.
  return Now() - myLastAttackTime <= GetFiringTime() + GetBurstTime() * (float)GetShotCount();
}

bool SY_CAI_BaseUnit::IsActivitySource() const
{
  const SY_CAI_Type* type = GetType();
  return type && type->myActivityFlag;
}

bool SY_CAI_BaseUnit::IsUnownableType() const
{
  const SY_CAI_Type* type = GetType();
  return type && type->myUnownableFlag;
}

float SY_CAI_BaseUnit::GetAttackRange() const
{
  const SY_CAI_Type* type = GetType();
  return type ? type->myAttackRange : 0.0f;
}

int SY_CAI_BaseUnit::GetTargettingType() const
{
  const SY_CAI_Type* type = GetType();
  return type ? type->myTargettingTypeAsTarget : (int)SY_CAI_TargettingType::METATYPE_GROUND;
}

// This comes from the type and is not the path class that ComputeTargetDistances hands to
// FindPath; that one is set per unit with SetPathClass.
int SY_CAI_BaseUnit::GetPathType() const
{
  const SY_CAI_Type* type = GetType();
  return type ? type->myPathType : SY_CAI_Type::SY_CAI_PATH_NONE;
}

// The speed the type states, independent of what ReportFrame measured.
float SY_CAI_BaseUnit::GetSpeed() const
{
  const SY_CAI_Type* type = GetType();
  return type ? type->mySpeed : 0.0f;
}

float SY_CAI_BaseUnit::GetMinRange() const
{
  const SY_CAI_Type* type = GetType();
  return type ? type->GetMinRange() : 0.0f;
}

float SY_CAI_BaseUnit::GetMaxRange() const
{
  const SY_CAI_Type* type = GetType();
  return type ? type->GetMaxRange() : 0.0f;
}

// An index of -1 means that the type has no strongest shooter. This method, GetFiringTime and
// GetBurstTime then all give 0, so the windows built from them shrink to the very moment of the
// shot or attack.
int SY_CAI_BaseUnit::GetShotCount() const
{
  const SY_CAI_Type* type = GetType();
  return type && type->GetMaxDamageShooterIndex() != -1 ? type->GetBulletsPerMag() : 0;
}

float SY_CAI_BaseUnit::GetFiringTime() const
{
  const SY_CAI_Type* type = GetType();
  return type && type->GetMaxDamageShooterIndex() != -1 ? type->GetReloadTime() : 0.0f;
}

float SY_CAI_BaseUnit::GetBurstTime() const
{
  const SY_CAI_Type* type = GetType();
  return type && type->GetMaxDamageShooterIndex() != -1 ? type->GetFiringRate() : 0.0f;
}

bool SY_CAI_BaseUnit::IsParkedType() const
{
  const SY_CAI_Type* type = GetType();
  return type && type->myParkedFlag;
}

bool SY_CAI_BaseUnit::IsAnalysableType() const
{
  const SY_CAI_Type* type = GetType();
  return type && type->myAnalysableFlag;
}

bool SY_CAI_BaseUnit::IsDirectDistanceType() const
{
  const SY_CAI_Type* type = GetType();
  return type && type->myDirectDistanceFlag;
}

bool SY_CAI_BaseUnit::GetTypeFlagA() const
{
  const SY_CAI_Type* type = GetType();
  return type && type->myFlagA;
}

bool SY_CAI_BaseUnit::GetTypeFlagC() const
{
  const SY_CAI_Type* type = GetType();
  return type && type->myFlagC;
}

bool SY_CAI_BaseUnit::GetTypeFlagD() const
{
  const SY_CAI_Type* type = GetType();
  return type && type->myFlagD;
}

int SY_CAI_BaseUnit::GetTeamIndex(int aTeam) const
{
  const ZAVO_Teams* locTeams = myOwner ? myOwner->GetTeamTable() : nullptr;
  return locTeams ? locTeams->GetTeamIndex(aTeam) : 2;
}

// An id matches if it is either of the type's two abilities, whatever state they are in.
bool SY_CAI_BaseUnit::IsSpecialAbilityWeapon(int anId) const
{
  const SY_CAI_Type* type = GetType();
  return type && (anId == type->mySpecialAbility.myOffensiveAbilityId ||
                  anId == type->mySpecialAbility.myDefensiveAbilityId);
}

// ---- Positions ----------------------------------------------------------------------------

void SY_CAI_BaseUnit::SetLastOrderPosition(const KC_Vector3f& aPosition)
{
  CAI_ASSERT_TEXT(aPosition.x >= 0 && aPosition.z >= 0, "aPosition.x>=0 && aPosition.z>=0");
  myLastOrderPosition = aPosition;
}

// The result lives in one buffer shared by all units, so a call on a different unit overwrites it
// too. A caller that needs it for longer has to copy it, as AttackPosition does. The given height
// is dropped in favour of the ground's, or 0 without a world.
const KC_Vector3f& SY_CAI_BaseUnit::GroundPosition(const KC_Vector3f& aPosition) const
{
  static KC_Vector3f ourGrounded;
  ourGrounded = aPosition;
  ourGrounded.y = myWorld ? myWorld->GetGroundHeight(aPosition.x, aPosition.z) : 0.0f;
  return ourGrounded;
}

// ---- Abilities ----------------------------------------------------------------------------

namespace
{
  // The states come in by reference because a free function cannot reach the unit's protected
  // members. The offensive id is tested first, so if a type used one id for both abilities only
  // the offensive state would change. An id that matches neither leaves both as they were.
  void locSetAbilityState(const SY_CAI_Type* aType, int anAbilityId, int aState, int& anOffensive, int& aDefensive)
  {
    if (!aType)
      return;
    if (anAbilityId == aType->mySpecialAbility.myOffensiveAbilityId)
      anOffensive = aState;
    else if (anAbilityId == aType->mySpecialAbility.myDefensiveAbilityId)
      aDefensive = aState;
  }
}

void SY_CAI_BaseUnit::SetAbilityReset(int anAbilityId)
{
  locSetAbilityState(GetType(), anAbilityId, ABILITY_RESET, myOffensiveAbilityState, myDefensiveAbilityState);
}

void SY_CAI_BaseUnit::SetAbilityPending(int anAbilityId)
{
  locSetAbilityState(GetType(), anAbilityId, ABILITY_PENDING, myOffensiveAbilityState, myDefensiveAbilityState);
}

// The use methods do not take the state out of ABILITY_READY themselves; in this class that
// happens only through SetAbilityPending or SetAbilityReset.
void SY_CAI_BaseUnit::SetAbilityReady(int anAbilityId)
{
  locSetAbilityState(GetType(), anAbilityId, ABILITY_READY, myOffensiveAbilityState, myDefensiveAbilityState);
}

// ---- Orders -------------------------------------------------------------------------------

bool SY_CAI_BaseUnit::IsOwnUnit() const
{
  // Compares the player records by address, so the unit must hold the very object its owner
  // returns. A missing owner or player counts as not owned.
  return myOwner && myPlayer && myOwner->GetPlayerInfo() == myPlayer;
}

// Only a refusal is written. After an acceptance the response stays as it is, normally
// ORDER_ISSUING, so an answer stored through SetOrderResponse while the game call ran is not
// overwritten. ORDER_ACCEPTED is never set here.
bool SY_CAI_BaseUnit::SendOrderResult(bool anAccepted)
{
  if (!anAccepted)
    myOrderResponse = ORDER_REFUSED;
  return anAccepted;
}

bool SY_CAI_BaseUnit::ClearOrders()
{
  if (!IsOwnUnit() || !myGame)
  {
    KC_DEBUG("SY_CAI_BaseUnit::ClearOrders(): tried to give order to non-owned unit");
    return false;
  }
  // Has to come before the game call: set afterwards, it would wipe out a response stored during
  // the call. The early return above leaves the previous response untouched.
  myOrderResponse = ORDER_ISSUING;
  const bool locAccepted = myGame->ClearUnitOrders(myOwner, myId);
  // A cleared unit has no destination left, so its own position becomes the last order position,
  // even when the game refuses.
  myLastOrderPosition = myPosition;
  return SendOrderResult(locAccepted);
}

bool SY_CAI_BaseUnit::CeaseFire()
{
  if (!IsOwnUnit() || !myGame)
  {
    KC_DEBUG("SY_CAI_BaseUnit::CeaseFire(): tried to give order to non-owned unit");
    return false;
  }
  myOrderResponse = ORDER_ISSUING;
  return SendOrderResult(myGame->CeaseFire(myOwner, myId));
}

bool SY_CAI_BaseUnit::AttackPosition(const KC_Vector3f& aPosition)
{
  if (!IsOwnUnit() || !myGame)
  {
    KC_DEBUG("SY_CAI_BaseUnit::Attack(): tried to give order to non-owned unit");
    return false;
  }
  myOrderResponse = ORDER_ISSUING;
  // Held by value, because the reference GroundPosition returns would change if another unit were
  // grounded during the order.
  const KC_Vector3f locTarget = GroundPosition(aPosition);
  return SendOrderResult(myGame->AttackPosition(myOwner, myId, locTarget));
}

bool SY_CAI_BaseUnit::AttackUnit(int aTargetId)
{
  if (!IsOwnUnit() || !myGame)
  {
    KC_DEBUG("SY_CAI_BaseUnit::Attack(): tried to give order to non-owned unit");
    return false;
  }
  myOrderResponse = ORDER_ISSUING;
  // The game takes a list of targets, so the single id is passed as an array with a count of 1.
  const int locTargets[1] = {aTargetId};
  return SendOrderResult(myGame->AttackUnits(myOwner, myId, locTargets, 1));
}

bool SY_CAI_BaseUnit::UseOffensiveAbility(int aTargetId)
{
  const SY_CAI_Type* type = GetType();
  if (!type || !myGame || myOffensiveAbilityState != ABILITY_READY)
    return false;
  // The time is noted before the game is called, and only for offensive use. The game's own answer
  // is not read, so true means that the order was handed over, not that it took effect.
  myAbilityFallbackTime = Now();
  myGame->UseSpecialAbilityOnTarget(myOwner, myId, type->mySpecialAbility.myOffensiveAbilityId, aTargetId);
  return true;
}

// The common gate of the alert, hurt and last-resort methods. A type has one defensive ability
// with one kind, so a caller asking for another kind gets false and nothing is sent. aCondition
// carries the type flag that the calling method depends on.
bool SY_CAI_BaseUnit::UseDefensiveAbility(int aKind, bool aCondition)
{
  const SY_CAI_Type* type = GetType();
  if (!type || !myGame || myDefensiveAbilityState != ABILITY_READY || type->mySpecialAbility.myDefensiveKind != aKind ||
      !aCondition)
    return false;
  myGame->UseSpecialAbility(myOwner, myId, type->mySpecialAbility.myDefensiveAbilityId);
  return true;
}

bool SY_CAI_BaseUnit::UseAlertAbility()
{
  const SY_CAI_Type* type = GetType();
  return type && UseDefensiveAbility(SY_CAI_SpecialAbilityData::KIND_ALERT, type->mySpecialAbility.myAlertFlag);
}

// Shares KIND_ALERT with UseAlertAbility but depends on the second flag, so a type can react to
// one occasion, to both or to neither.
bool SY_CAI_BaseUnit::UseHurtAbility()
{
  const SY_CAI_Type* type = GetType();
  return type && UseDefensiveAbility(SY_CAI_SpecialAbilityData::KIND_ALERT, type->mySpecialAbility.mySecondAlertFlag);
}

bool SY_CAI_BaseUnit::UseLastResortAbility()
{
  const SY_CAI_Type* type = GetType();
  return type &&
         UseDefensiveAbility(SY_CAI_SpecialAbilityData::KIND_LAST_RESORT, type->mySpecialAbility.myLastResortFlag == 1);
}

// The counterpart of UseLastResortAbility: one needs the flag to be 1, the other 0, so for a given
// type at most one of them can fire. UseSpecialAbility ignores the flag and serves both sorts.
bool SY_CAI_BaseUnit::UseLastResortAbilityUnflagged()
{
  const SY_CAI_Type* type = GetType();
  return type &&
         UseDefensiveAbility(SY_CAI_SpecialAbilityData::KIND_LAST_RESORT, type->mySpecialAbility.myLastResortFlag == 0);
}

// Asks the question of UseLastResortAbilityUnflagged without giving the order. Its tests repeat
// those of UseDefensiveAbility, so a change to one has to be made in the other.
bool SY_CAI_BaseUnit::WouldUseLastResortAbilityUnflagged() const
{
  const SY_CAI_Type* type = GetType();
  return type && myDefensiveAbilityState == ABILITY_READY &&
         type->mySpecialAbility.myDefensiveKind == SY_CAI_SpecialAbilityData::KIND_LAST_RESORT &&
         type->mySpecialAbility.myLastResortFlag == 0;
}

bool SY_CAI_BaseUnit::CanUseSpecialAbility() const
{
  const SY_CAI_Type* type = GetType();
  return type && myDefensiveAbilityState == ABILITY_READY &&
         type->mySpecialAbility.myDefensiveKind == SY_CAI_SpecialAbilityData::KIND_LAST_RESORT;
}

bool SY_CAI_BaseUnit::UseSpecialAbility()
{
  if (!myGame || !CanUseSpecialAbility())
    return false;
  // GetType() is used without a null test because CanUseSpecialAbility has already answered false
  // for a unit without a type.
  myGame->UseSpecialAbility(myOwner, myId, GetType()->mySpecialAbility.myDefensiveAbilityId);
  return true;
}

// ---- Distances and fire -------------------------------------------------------------------

void SY_CAI_BaseUnit::ComputeTargetDistances(const CAI_GrowingArray<KC_Vector3f>& someTargets,
                                             const SY_CAI_DistanceRequest& aRequest)
{
  myTargetDistances.RemoveAll();
  const SY_CAI_Type* type = GetType();
  // Paths are used only if the request asks for them, the unit has a path class, its type does not
  // insist on direct distances and there is a world to search. If one of these fails, every target
  // is measured in a straight line on the ground plane.
  const bool locByPath = aRequest.myUsePathDistancesFlag && myPathClass != PATH_CLASS_NONE && type &&
                         !type->myDirectDistanceFlag && myWorld;
  for (const KC_Vector3f& locTarget : someTargets)
  {
    float locDistance;
    if (locByPath)
    {
      float locLength = 0;
      KC_Vector3f locLast;
      if (myWorld->FindPath(myPosition, locTarget, myPathClass, locLength, locLast))
      {
        const float dx = locLast.x - myPosition.x;
        const float dz = locLast.z - myPosition.z;
        locDistance = std::sqrt(dx * dx + dz * dz) + locLength;
      }
      else
        locDistance = 1e30f;
    }
    else
    {
      const float dx = locTarget.x - myPosition.x;
      const float dz = locTarget.z - myPosition.z;
      locDistance = std::sqrt(dx * dx + dz * dz);
    }
    // Each target gets one entry in the order given, duplicates and unreachable ones (1e30)
    // included. Leaving one out would shift the later indices that GetDistance is asked for.
    myTargetDistances.Add(locDistance);
  }
  // Brings a unit that was reading another unit's list through SetDistances back to its own fresh
  // one.
  myDistancesInUse = &myTargetDistances;
}

// The same window as IsActiveThreat, but counted from the last ordinary shot and open to any type
// that can attack, threat or not.
bool SY_CAI_BaseUnit::FiredRecently() const
{
  if (!CanAttack())
    return false;
  return Now() - myLastOrdinaryShotTime <= GetFiringTime() + GetBurstTime() * (float)GetShotCount();
}

bool SY_CAI_BaseUnit::IsReloading() const
{
  // The end of the reload still counts as reloading: after a shot at 10 with a reload time of 4,
  // the answer is true up to and including 14 and false after that.
  return !(Now() > myLastOrdinaryShotTime + GetFiringTime());
}
