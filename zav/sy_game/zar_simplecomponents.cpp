/*
 * Runs the small behaviours attached to a unit, each built from a data record whose values are
 * read in the constructor or a factory. Control comes in through two hooks: the regular update,
 * which compares game time with stored end times, and the call made when the host's health reaches
 * zero. Both act on the host through myHost and on other units through its unit container.
 * Components also meet through that container: a trigger finds enemy mines and detonates them, and
 * a repairer keeps its partner in the shared relation table instead of in a member. The bridge
 * layer is a timed state machine that also changes the navigation meshes and the host's collision
 * shape, so what it adds while laying has to be undone on removal.
 */
#include "zar_simplecomponents.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "syco_unittype.h"
#include "zar_cloud.h"
#include "zar_game.h"
#include "syco_missioninfo.h"
#include "zar_unitrelation.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zar_supportmarkers.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zek.h"
#include "zar_mover.h"
#include "zar_pathhandler.h"
#include "zavg_navmeshmanager.h"
#include "zavo_collisionobject_hierarchy.h"
#include "zavo_hull.h"
#include "zavo_pathinghull.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

SYCO_DEFINE_PERSISTENT(ZAR_Blower)
SYCO_DEFINE_PERSISTENT(ZAR_Regenerator)

namespace
{
  float Now()
  {
    return KI_Time::ourCurrentTime;
  }

  float Now();
  // A member that may be missing: 0 without a record or member.
  float ReadFloat(const Zek* aRecord, const char* aName, float aDefault = 0.0f)
  {
    // The member is looked up before its value is read, so a null record, or one without the
    // member, gives the default and the constructors can pass their record on unchecked.
    return aRecord && aRecord->GetMember(aName, 0) ? aRecord->GetMemberValueFloat(aName, 0) : aDefault;
  }

  int ReadInt(const Zek* aRecord, const char* aName, int aDefault = 0)
  {
    return aRecord && aRecord->GetMember(aName, 0) ? aRecord->GetMemberValueInt(aName, 0) : aDefault;
  }

  ZAR_UnitContainer* UnitsOf(const ZAR_Unit* aUnit)
  {
    // Null when there is no unit or the unit has no container; most callers take that as nothing
    // to do.
    return aUnit ? aUnit->GetUnitContainer() : nullptr;
  }

  float Random01()
  {
    return (float)rand() / ((float)RAND_MAX + 1.0f);
  }
}

// ---- Self-destruction -----------------------------------------------------------

ZAR_SelfDestruct::ZAR_SelfDestruct(ZAR_Unit* aHost, const Zek* aRecord)
  : ZAR_UnitParasite(aHost), myEndTime(0.0f), myTimeToLive(ReadFloat(aRecord, "myTimeToLive"))
{
  // The end is fixed once, at creation. A record without myTimeToLive gives 0, so the end time is
  // the creation time and the first update already kills the unit.
  myEndTime = Now() + myTimeToLive;
}

bool ZAR_SelfDestruct::ParasiteUpdate()
{
  // The state test keeps a unit that is already dead from being killed again on later updates,
  // since the end time stays in the past.
  if (myHost->GetState() != ZAR_Unit::STATE_DEAD && Now() >= myEndTime)
    myHost->KillWithoutKiller();
  return true;
}

void ZAR_SelfDestruct::ParasiteDebugDraw()
{
  // The sphere shrinks from radius 10 to 0 as time runs out: with 20 seconds to live and 5 left it
  // is 5 / 20 * 10 = 2.5. The test avoids a division by zero.
  const float locRadius = myTimeToLive > 0.0f ? (myEndTime - Now()) / myTimeToLive * 10.0f : 0.0f;
  DebugSphere(myHost->GetPosition() + KC_Vector3f(0.0f, 1.0f, 0.0f), locRadius, 0xFFFFFFFFu);
}

// ---- Death effects ----------------------------------------------------------------

ZAR_Death::ZAR_Death(ZAR_Unit* aHost, const Zek* aRecord) : ZAR_UnitParasite(aHost), myRecord(aRecord), mySpawnedCount(0)
{
}

void ZAR_Death::OnHostZeroHealth()
{
  (void)ExecuteDeathParasites();
}

int ZAR_Death::CellIndex(const KC_Vector3f& aPoint)
{
  // Each cell is 6 units wide and a step in z is worth a whole row of 513. The point x = 13, z =
  // 20 lies in column 2, row 3, which gives 2 + 3 * 513 = 1541.
  return (int)(aPoint.x / 6.0f) + (int)(aPoint.z / 6.0f) * 513;
}

KC_Vector3f ZAR_Death::CellCentre(int anIndex)
{
  // The inverse of CellIndex, moved half a cell to the middle: 1541 splits into column 2 and row
  // 3, giving x = 15 and z = 21. The height is 0, not that of the ground.
  return KC_Vector3f(((float)(anIndex % 513) + 0.5f) * 6.0f, 0.0f, ((float)(anIndex / 513) + 0.5f) * 6.0f);
}

// Effects run in record order, with the owner and position read once beforehand. A missing record
// counts as success, null entries are passed over, and an entry of a type not tested for here does
// nothing.
bool ZAR_Death::ExecuteDeathParasites()
{
  if (!myRecord)
    return true;
  ZAR_UnitContainer* locUnits = UnitsOf(myHost);
  ZAR_Player* locOwner = myHost->GetOwner();
  const KC_Vector3f locPosition = myHost->GetPosition();
  for (int i = 0; i < myRecord->GetNumMembers(); ++i)
  {
    const Zek* locEffect = myRecord->GetMember((unsigned)i);
    if (!locEffect)
      continue;
    const uint32_t locKind = locEffect->GetTypeHash();
    if (locKind == KC_Adler32Hash("PP_BlastDamage"))
    {
      if (locUnits)
        locUnits->AddBlast(locPosition, (int)ReadFloat(locEffect, "myDamage"), ReadFloat(locEffect, "myBlastRadius"),
                           locOwner ? locOwner->GetInterface() : nullptr);
    }
    else if (locKind == KC_Adler32Hash("PP_Cloud"))
    {
      ZAR_CloudContainer* locClouds = ZAR_CloudContainer::GetInstance();
      // A missing cloud container is treated like a failed spawn and ends the whole run, whereas a
      // blast without a unit container is just left out.
      if (!locClouds || !locClouds->SpawnCloud(locEffect, locPosition, locOwner, -1))
        return false;
    }
    else if (locKind == KC_Adler32Hash("PP_UnitSpawner"))
    {
      const char* locTypeName = locEffect->GetMember("myUnitType", 0) ? locEffect->GetMemberValue("myUnitType", 0)
                                                                       : nullptr;
      const SYCO_UnitType* locType = locUnits && locTypeName ? locUnits->FindType(locTypeName) : nullptr;
      // Covers three cases at once: no unit container, no myUnitType in the record, and a name the
      // container does not know. Past this point locUnits and locTypeName are known to be
      // non-null.
      if (!locType)
      {
        KC_ERROR("ZAR_Projectile::ExecuteDeathParasites(PP_UNITSPAWNER): failed to create unit type '%s'",
                 locTypeName ? locTypeName : "");
        return false;
      }
      // The eight neighbours of the unit's own cell as index steps: 513 is one row in z and 1 is
      // one column in x, so -514 is one row back and one column back. The cell itself is not a
      // candidate.
      static const int locOffsets[8] = {-514, -513, -512, -1, 1, 512, 513, 514};
      const int locCell = CellIndex(locPosition);
      bool locPasses[8];
      int locFirst = -1;
      for (int n = 0; n < 8; ++n)
      {
        const int locIndex = locCell + locOffsets[n];
        // The index is checked against the grid first, so no centre outside it is ever asked
        // about. Passability is that of the type to be spawned, not of the dying unit.
        locPasses[n] = locIndex >= 0 && locIndex < 513 * 513 &&
                       locUnits->IsPositionPassableForType(CellCentre(locIndex), locType);
        if (locPasses[n] && locFirst < 0)
          locFirst = n;
      }
      // Having no room is not a failure of the run: this spawner is skipped and the effects after
      // it still run. Leaving here also guarantees that the drawing loop below has at least one
      // cell it can accept.
      if (locFirst < 0)
      {
        KC_ERROR("ZAR_Projectile::ExecuteDeathParasites(PP_UNITSPAWNER): No valid positions to spawn units at.");
        continue;
      }
      int locPick = locFirst;
      // The first ten units made by this component land on random neighbours. From then on the
      // first passable cell in offset order is taken, without drawing.
      if (mySpawnedCount < 10)
      {
        // Any of the eight, drawn until one passes.
        do
          locPick = (int)(Random01() * 8.0f);
        while (!locPasses[locPick]);
      }
      ZAR_Unit::Creation locValues;
      locValues.myOwner = locOwner;
      locValues.myType = locType;
      locValues.myPosition = CellCentre(locCell + locOffsets[locPick]);
      // A random heading in radians over about one full turn.
      locValues.myHeading = Random01() * 6.28f;
      locValues.mySpawnSource = 1;
      locValues.myCreationTagA = -1;
      locValues.myCreationTagB = -1;
      locValues.myCreationTagC = 255;
      locValues.mySquadDefinitionKey = (uint32_t)-1;
      locValues.myInvulnerableFlag = true;
      if (!locUnits->CreateUnit(locValues))
      {
        KC_ERROR("ZAR_Projectile::ExecuteDeathParasites(PP_UNITSPAWNER): failed to create unit type '%s'",
                 locTypeName);
        return false;
      }
      // Counts only units really created, and adds up over all the spawner effects of the record,
      // so they share the limit of ten random placements.
      ++mySpawnedCount;
    }
  }
  return true;
}

// ---- Blower ----------------------------------------------------------------------

ZAR_Blower::ZAR_Blower(ZAR_Unit* aHost, uint32_t aKey, const Zek* aRecord)
  : ZAR_UnitParasite(aHost),
    SYCO_Persistent<ZAR_Blower>(aKey),
    myDamage(0),
    myBlastRadius(0.0f),
    myTimeOfDeath(0.0f),
    myDetonatedFlag(false),
    myBlownFlag(false)
{
  // Members have to be registered before LoadMembers, which works on what has been registered. The
  // time of death goes in as a time, the flag as one byte of memory.
  AddTimeMember("myTimeOfDeath", myTimeOfDeath);
  AddMemoryMember("myDetonatedFlag", &myDetonatedFlag, 1);
  LoadMembers();
  // Damage and radius always come from the unit type.
  myDamage = (int)ReadFloat(aRecord, "myDamage");
  myBlastRadius = ReadFloat(aRecord, "myBlastRadius");
}

void ZAR_Blower::Detonate()
{
  // The first detonation wins. Without this test a trigger that calls on every update would keep
  // pushing the time of death ahead and the mine would not blow.
  if (myDetonatedFlag || myBlownFlag)
    return;
  myDetonatedFlag = true;
  // Set off at 100.0, the mine blows on the first update later than 100.7.
  myTimeOfDeath = Now() + 0.7f;
}

void ZAR_Blower::Blast()
{
  // Set before any damage is dealt: if the blast brings this unit's own health to zero,
  // OnHostZeroHealth then finds the flag set and does not blast a second time.
  myBlownFlag = true;
  if (ZAR_UnitContainer* locUnits = UnitsOf(myHost))
  {
    ZAR_Player* locOwner = myHost->GetOwner();
    locUnits->AreaDamage(myHost->GetPosition(), myBlastRadius, myDamage, locOwner ? locOwner->GetInterface() : nullptr,
                         0);
  }
}

bool ZAR_Blower::ParasiteUpdate()
{
  if (myDetonatedFlag && !myBlownFlag && Now() > myTimeOfDeath && myHost->GetState() != ZAR_Unit::STATE_DEAD)
  {
    // The blast comes before the kill, while the host is still alive, and it marks the mine as
    // blown, so a zero-health call resulting from the kill adds no second blast.
    Blast();
    myHost->KillWithoutKiller();
  }
  return true;
}

void ZAR_Blower::OnHostZeroHealth()
{
  // Reached when the unit dies by other means, whether or not it was detonated; a running 0.7
  // second delay is cut short.
  if (!myBlownFlag)
    Blast();
}

// ---- Blower trigger ----------------------------------------------------------------

ZAR_BlowerTrigger::ZAR_BlowerTrigger(ZAR_Unit* aHost, const Zek* aRecord)
  : ZAR_UnitParasite(aHost), myTriggerRadius(ReadFloat(aRecord, "myTrigRadius"))
{
}

bool ZAR_BlowerTrigger::ParasiteUpdate()
{
  ZAR_UnitContainer* locUnits = UnitsOf(myHost);
  if (!locUnits || !myHost->IsEnabledAndAlive())
    return true;
  ZAR_UnitContainer::UnitList locFound(8, 8);
  locUnits->FindUnitsInCircle(myHost->GetPosition(), myTriggerRadius, locFound);
  // The circle can contain the host itself and its allies, which are passed over. A mine that
  // stays in range is detonated again on each update, which has no effect after the first time.
  for (ZAR_Unit* locUnit : locFound)
    if (locUnit != myHost && !myHost->IsAlly(*locUnit))
      if (ZAR_Blower* locBlower = locUnit->GetBlower())
        locBlower->Detonate();
  return true;
}

// ---- Regenerator -------------------------------------------------------------------

ZAR_Regenerator::ZAR_Regenerator(ZAR_Unit* aHost, uint32_t aKey, const Zek* aRecord)
  : ZAR_UnitParasite(aHost),
    SYCO_Persistent<ZAR_Regenerator>(aKey),
    myInterval(ReadInt(aRecord, "myTimeIntervalInSeconds")),
    myHealedAmount(ReadInt(aRecord, "myHealedDamagePerTimeInterval")),
    myNextHealTime(0.0f)
{
  AddTimeMember("myNextHealTime", myNextHealTime);
  LoadMembers();
}

bool ZAR_Regenerator::ParasiteUpdate()
{
  // The next heal time starts at 0, so a unit without a loaded time heals on its first update
  // after time 0 and does not wait a full interval.
  if (myHost->GetState() == ZAR_Unit::STATE_DEAD || myHost->IsDying() || Now() <= myNextHealTime)
    return true;
  const int locMax = myHost->GetMaxHealth();
  // The amount is capped by what is missing: at 95 of 100 health with 10 per interval, 5 is
  // healed.
  if (myHost->GetHealth() < locMax)
    myHost->Heal(std::min(myHealedAmount, locMax - myHost->GetHealth()));
  // The timer restarts even when the unit was at full health, so a unit hurt just afterwards waits
  // out the rest of the interval.
  myNextHealTime = Now() + (float)myInterval;
  return true;
}

// ---- Stealth ------------------------------------------------------------------------

ZAR_Stealth::ZAR_Stealth(ZAR_Unit* aHost, const Zek* aRecord)
  : ZAR_UnitParasite(aHost),
    myRange(ReadFloat(aRecord, "myRange")),
    myForestIncrease(ReadFloat(aRecord, "myForestIncrease")),
    myBuildingIncrease(ReadFloat(aRecord, "myBuildingIncrease")),
    myFireingDecrease(ReadFloat(aRecord, "myFireingDecrease")),
    myFireingDecreaseFallOffTime(ReadFloat(aRecord, "myFireingDecreaseFallOffTime")),
    myFiringPenaltyEndTime(0.0f)
{
}

bool ZAR_Stealth::ParasiteUpdate()
{
  // An expired end time is put back to 0, the same value as for a unit that has not fired.
  if (Now() >= myFiringPenaltyEndTime)
    myFiringPenaltyEndTime = 0.0f;
  return true;
}

// ---- Seer ----------------------------------------------------------------------------

ZAR_Seer::ZAR_Seer(ZAR_Unit* aHost)
  : ZAR_UnitParasite(aHost),
    myViewRange(0.0f),
    myEyeHeight(0.0f),
    myPerceptionRange(0.0f),
    myAngleLimitCosine(1.0f),
    myDetectSmokeFlag(false),
    myRegisteredFlag(false)
{
}

ZAR_Seer* ZAR_Seer::Create(ZAR_Unit* aHost, const Zek* aRecord)
{
  // Read uses its record without a null test, so this check has to come before it.
  if (!aHost || !aRecord)
    return nullptr;
  ZAR_Seer* locSeer = new ZAR_Seer(aHost);
  locSeer->Read(aRecord);
  if (locSeer->myDetectSmokeFlag)
    if (ZAR_SupportMarkers* locMarkers = ZAR_SupportMarkers::GetInstance())
    {
      // Only a seer that detects smoke is registered, and the flag records that it happened, so
      // the destructor removes exactly what was added here.
      locMarkers->AddSeer(*aHost, *locSeer);
      locSeer->myRegisteredFlag = true;
    }
  return locSeer;
}

ZAR_Seer::~ZAR_Seer()
{
  // The markers are fetched afresh because they may be gone by the time the seer is destroyed. The
  // entry is removed by the host's id, so the host must still exist here.
  if (myRegisteredFlag)
    if (ZAR_SupportMarkers* locMarkers = ZAR_SupportMarkers::GetInstance())
      locMarkers->RemoveSeer(myHost->GetId());
}

// Shared by creation and reload. The record must not be null; both callers make sure of that.
// Members missing from the record overwrite the old value with 0 instead of keeping it.
void ZAR_Seer::Read(const Zek* aRecord)
{
  myViewRange = ReadFloat(aRecord, "myViewRange");
  myEyeHeight = ReadFloat(aRecord, "myEyeHeight");
  myPerceptionRange = ReadFloat(aRecord, "myPerceptionRange");
  myDetectSmokeFlag = ReadInt(aRecord, "myDetectSmoke") != 0;
  // The limit is a full angle in degrees; it is turned into radians and halved, so 90 gives cos(45
  // degrees), about 0.707. Without the member the cosine is 1.
  myAngleLimitCosine = aRecord->GetMember("myAngleLimit", 0)
                         ? std::cos(ReadFloat(aRecord, "myAngleLimit") * 0.017453292f * 0.5f)
                         : 1.0f;
}

// Takes the values of the first "Seer" record in the type's component list. Without a type, a list
// or such a record the present values stay and the result is false.
bool ZAR_Seer::ReloadFromType()
{
  const SYCO_UnitType* locType = myHost->GetType();
  const Zek* locList = locType ? locType->GetParasites() : nullptr;
  for (int i = 0; locList && i < locList->GetNumMembers(); ++i)
  {
    const Zek* locRecord = locList->GetMember((unsigned)i);
    if (locRecord && locRecord->GetTypeHash() == KC_Adler32Hash("Seer"))
    {
      Read(locRecord);
      return true;
    }
  }
  return false;
}

// ---- Repair ------------------------------------------------------------------------------

namespace
{
  bool ReadFlagOr(const Zek* aRecord, const char* aName, bool aDefault)
  {
    return aRecord && aRecord->GetMember(aName, 0) ? aRecord->GetMemberValueInt(aName, 0) != 0 : aDefault;
  }
}

// Missing category flags mean the repairer may repair that category, while repairing on the move
// and finding targets by itself have to be switched on in the record.
ZAR_Repair::ZAR_Repair(ZAR_Unit* aHost, const Zek* aRecord)
  : ZAR_UnitParasite(aHost),
    myRepairRadius(ReadFloat(aRecord, "myRepairRadius")),
    myInterval(ReadInt(aRecord, "myTimeIntervalInSeconds")),
    myRepairedAmount(ReadInt(aRecord, "myRepairedDamagePerTimeInterval")),
    myNextRepairTime(0.0f),
    myCanRepairInfantryFlag(ReadFlagOr(aRecord, "myCanRepairInfantryFlag", true)),
    myCanRepairVehicleFlag(ReadFlagOr(aRecord, "myCanRepairVehicleFlag", true)),
    myCanRepairAirFlag(ReadFlagOr(aRecord, "myCanRepairAirFlag", true)),
    myFollowFlag(false),
    myRepairWhileMovingFlag(ReadFlagOr(aRecord, "myRepairWhileMovingFlag", false)),
    myAutoAcquireFlag(ReadFlagOr(aRecord, "myAutoAcquireTargetFlag", false)),
    myScriptedDistance(ReadFloat(aRecord, "myScriptedDistance", 2.0f))
{
}

bool ZAR_Repair::StartRepair(ZAR_Unit* aTarget, bool aFollowFlag)
{
  myFollowFlag = aFollowFlag;
  ZAR_UnitContainer* locUnits = UnitsOf(myHost);
  if (!locUnits || !aTarget || aTarget == myHost || !myHost->IsAlly(*aTarget) || !aTarget->GetType())
    return false;
  const int locCategory = aTarget->GetType()->GetUnitCategory();
  // Category 0 is infantry, 1 and 2 share the vehicle flag, and 3 is air. A target of any other
  // category is refused.
  const bool locMay = (locCategory == 0 && myCanRepairInfantryFlag) ||
                      ((locCategory == 1 || locCategory == 2) && myCanRepairVehicleFlag) ||
                      (locCategory == 3 && myCanRepairAirFlag);
  if (!locMay || !aTarget->IsDamaged())
    return false;
  ZAR_UnitRelation& locRelations = locUnits->GetRelations();
  // The old "repairing now" relation has to go first: RepairPartner creates one only when the host
  // has none, so a leftover would go on pointing at the previous target.
  locRelations.RemoveRelations(4, myHost, nullptr);
  if (aFollowFlag)
  {
    ZAR_UnitContainer::UnitList locSquad(6, 2);
    locUnits->GetUnitsOfSquad(myHost->GetSquadId(), locSquad);
    // Every squad member with a mover gets the same distance, based on the repairer's radius and
    // not its own: radii 3 and 4 with a scripted distance of 2 give 9.
    for (ZAR_Unit* u : locSquad)
      if (u->HasMover())
        u->FollowUnit(aTarget->GetId(), myHost->GetRadius() + aTarget->GetRadius() + myScriptedDistance);
  }
  // Clearing kind 3 before creating it keeps the repairer to one assigned partner, the one
  // ParasiteUpdate looks up.
  locRelations.RemoveRelations(3, myHost, nullptr);
  return locRelations.CreateRelation(3, myHost, aTarget);
}

void ZAR_Repair::StopRepair()
{
  ZAR_UnitContainer* locUnits = UnitsOf(myHost);
  if (!locUnits)
    return;
  locUnits->GetRelations().RemoveRelations(4, myHost, nullptr);
  locUnits->GetRelations().RemoveRelations(3, myHost, nullptr);
  if (myHost->HasMover() && myFollowFlag)
  {
    ZAR_UnitContainer::UnitList locSquad(6, 2);
    locUnits->GetUnitsOfSquad(myHost->GetSquadId(), locSquad);
    // Only members that are following a unit are stopped, so those since given another kind of
    // order carry on with it.
    for (ZAR_Unit* u : locSquad)
      if (u->HasMover() && u->GetMoveOrder().myFollowUnit != ZAR_Unit::NO_UNIT)
        u->Stop();
  }
  myFollowFlag = false;
}

// Called from ParasiteUpdate once the unit container is known to exist, which is why it is used
// here without a test. In turn it marks the repair as begun, heals when the interval is over, and
// ends the repair once the partner is whole.
void ZAR_Repair::RepairPartner(ZAR_Unit& aPartner)
{
  if (aPartner.GetState() != ZAR_Unit::STATE_ALIVE)
    return;
  const float dx = aPartner.GetPosition().x - myHost->GetPosition().x;
  const float dz = aPartner.GetPosition().z - myHost->GetPosition().z;
  // Measured between the units' edges on the ground plane: radii 3 and 4 with a repair radius of
  // 10 reach 17 between centres. A partner out of reach stays assigned, so repair resumes when it
  // is near again.
  if (std::sqrt(dx * dx + dz * dz) > aPartner.GetRadius() + myHost->GetRadius() + myRepairRadius)
    return;
  ZAR_UnitRelation& locRelations = UnitsOf(myHost)->GetRelations();
  if (!locRelations.HasRelation(4, myHost, nullptr) && aPartner.IsDamaged())
    locRelations.CreateRelation(4, myHost, &aPartner);
  if (Now() > myNextRepairTime)
  {
    // The interval is scaled by the experience multiplier: 4 seconds at 0.5 become 2. The timer
    // restarts even if the test below refuses the repair because the host is moving, so the next
    // try comes a full interval later.
    myNextRepairTime = Now() + myHost->GetExperienceMultiplier(&SYCO_MissionInfo::GetRepairTimeIntervalMultiplier,
                                                                 &SYCO_UnitType::GetRepairTimeIntervalMultiplier) *
                                   (float)myInterval;
    if (aPartner.IsDamaged() && (myRepairWhileMovingFlag || !myHost->IsMoving()))
      aPartner.ChangeHealth(myRepairedAmount, myHost->GetOwnerInterface(), 0, myHost);
  }
  // Tested on every update in range, not just after a repair, so a partner healed by something
  // else also ends the assignment.
  if (aPartner.GetHealth() >= aPartner.GetMaxHealth())
    StopRepair();
}

bool ZAR_Repair::ParasiteUpdate()
{
  ZAR_UnitContainer* locUnits = UnitsOf(myHost);
  if (!locUnits || !myHost->IsEnabledAndAlive())
    return true;
  ZAR_UnitRelation& locRelations = locUnits->GetRelations();
  // A search is made only while nobody is assigned, and by a moving host only when it may repair
  // on the move.
  if (!locRelations.HasRelation(3, myHost, nullptr) && myAutoAcquireFlag &&
      (!myHost->HasMover() || !myHost->IsMoving() || myRepairWhileMovingFlag))
  {
    ZAR_UnitContainer::UnitList locFound(8, 8);
    locUnits->FindUnitsInCircle(myHost->GetPosition(), myRepairRadius, locFound);
    // StartRepair does all the checking, so the first unit it accepts, in the order found, becomes
    // the partner. Passing false keeps the squad from moving after it.
    for (ZAR_Unit* u : locFound)
      if (StartRepair(u, false))
        break;
  }
  // Looked up after the search, so a partner just acquired is worked on in the same update.
  if (ZAR_Unit* locPartner = locRelations.GetOther(3, myHost, nullptr))
    RepairPartner(*locPartner);
  return true;
}

// ---- Non-shooter ------------------------------------------------------------------------

bool ZAR_NonShooter::ParasiteUpdate()
{
  (void)myHost->SetFrame(myHost->GetPosition(), myHost->GetBodyHeading(), myHost->GetBodyHeading(), 0.0f,
                         myHost->GetBank());
  return true;
}

// ---- Bridge layer ----------------------------------------------------------------------------

ZAR_BridgeLayer* ZAR_BridgeLayer::Create(ZAR_Unit* aHost, const Zek* aRecord)
{
  const char* locPathFile = aRecord ? aRecord->GetMemberValue("myBridgePath", 0) : nullptr;
  if (!locPathFile || !locPathFile[0])
  {
    KC_ERROR("ZAR_BridgeLayer: the record gives no bridge path (myBridgePath)");
    return nullptr;
  }
  // The parsed file lives until this method returns; the pathing hull and the collision shape are
  // both built from it before then.
  std::unique_ptr<Zek> locFile(Zek::Create(locPathFile, false));
  if (!locFile)
  {
    KC_ERROR("ZAR_BridgeLayer: the bridge path '%s' cannot be read", locPathFile);
    return nullptr;
  }
  // A delay that is not finite is replaced by 0 when the component is made: an infinite one would
  // put the end time out of reach, and laying would never finish.
  const float locDelay = aRecord->GetMember("myDelay", 0) ? aRecord->GetMemberValueFloat("myDelay", 0) : 0.0f;
  const char* locGetY = aRecord->GetMemberValue("myBridgeGetYObject", 0);
  // A file without a pathing body is an empty path: the hulls stay empty.
  return new ZAR_BridgeLayer(aHost, std::isfinite(locDelay) ? locDelay : 0.0f, locGetY,
                             ZAVO_PathingHull::Create(locFile.get()),
                             ZAVO_CollisionObject_Hierarchy::Create(locFile.get()));
}

// Takes ownership of aPath and adds its own reference to aCollision. Either may be null, as may
// the object name, which is then stored as an empty string.
ZAR_BridgeLayer::ZAR_BridgeLayer(ZAR_Unit* aHost, float aDelay, const char* aGetYObjectName, ZAVO_PathingHull* aPath,
                                 ZAVO_CollisionObject_Hierarchy* aCollision)
  : ZAR_UnitParasite(aHost),
    myGetYObjectName(aGetYObjectName ? aGetYObjectName : ""),
    myBridgePath(aPath),
    myBridgeCollision(aCollision),
    myKeptCollision(nullptr),
    myLayPendingFlag(false),
    myLaySite(0.0f, 0.0f, 0.0f),
    myLayHeading(0.0f),
    myDelay(aDelay),
    myState(STATE_NONE),
    myStateEndTime(0.0),
    myHullA(nullptr),
    myHullB(nullptr),
    myBridgeHeading(0.0f)
{
  if (myBridgeCollision)
    myBridgeCollision->AddRef();
}

// Frees memory and references only. The navigation meshes are not touched here; cutting the bridge
// out of them is the work of DeleteHulls(true).
ZAR_BridgeLayer::~ZAR_BridgeLayer()
{
  delete myHullA;
  delete myHullB;
  if (myKeptCollision)
    myKeptCollision->Release();
  if (myBridgeCollision)
    myBridgeCollision->Release();
}

bool ZAR_BridgeLayer::LayBridge(float aHeading)
{
  // The heading is checked before anything changes, because a value that is not finite would spoil
  // each hull corner computed from its sine and cosine.
  if (myState != STATE_NONE || !std::isfinite(aHeading))
    return false;
  myLayPendingFlag = false;
  myState = STATE_LAYING;
  myStateEndTime = (double)Now() + (double)myDelay;
  myBridgeHeading = aHeading;
  return true;
}

void ZAR_BridgeLayer::SetPendingLay(const KC_Vector3f& aSite, float aHeading)
{
  myLayPendingFlag = true;
  myLaySite = aSite;
  myLayHeading = aHeading;
}

float ZAR_BridgeLayer::GetSiteReach() const
{
  // The lower limit of 1 lets a unit with a very small radius still count as having arrived.
  return std::max(1.0f, myHost->GetRadius());
}

bool ZAR_BridgeLayer::IsAtSite(const KC_Vector3f& aSite) const
{
  const KC_Vector3f p = myHost->GetPosition();
  const float dx = p.x - aSite.x, dz = p.z - aSite.z;
  const float r = GetSiteReach();
  // Squares are compared, which saves the root: 3 off in x and 4 in z is 25, just within a reach
  // of 5.
  return dx * dx + dz * dz <= r * r;
}

void ZAR_BridgeLayer::TakeBridgeShape()
{
  // A second call while the unit's own shape is kept must do nothing, or the bridge's shape would
  // be stored as the unit's own.
  if (!myBridgeCollision || myKeptCollision)
    return;
  // The unit's shape is kept with a reference of our own; the new shape
  // takes the unit's placement.
  myKeptCollision = myHost->GetCollisionInstance().GetObject();
  if (myKeptCollision)
    myKeptCollision->AddRef();
  myHost->SetCollisionObject(myBridgeCollision);
}

void ZAR_BridgeLayer::ReturnKeptShape()
{
  // Acts only while the unit still wears the bridge's shape; a shape set by other code since then
  // is left alone.
  if (myHost->GetCollisionInstance().GetObject() != myBridgeCollision || !myBridgeCollision)
    return;
  myHost->SetCollisionObject(myKeptCollision);
  // Our reference is dropped only after the unit has been handed its shape; released earlier, the
  // shape could be freed before it is set.
  if (myKeptCollision)
    myKeptCollision->Release();
  myKeptCollision = nullptr;
}

bool ZAR_BridgeLayer::RemoveBridge()
{
  if (myState == STATE_REMOVING)
    return false;
  if (myState == STATE_LAYING)
  {
    // The end time is left as it is, so the laying delay runs out first and ParasiteUpdate then
    // asks for the removal.
    myState = STATE_LAYING_REMOVAL_ASKED;
    return false;
  }
  myState = STATE_REMOVING;
  myStateEndTime = (double)Now() + (double)myDelay;
  return true;
}

// Collects the corners of all path boxes, turned and moved to the unit's present place, into two
// hulls. Old hulls are freed first, and without a path both stay null, which the callers test for.
void ZAR_BridgeLayer::BuildHulls()
{
  delete myHullA;
  delete myHullB;
  myHullA = nullptr;
  myHullB = nullptr;
  if (!myBridgePath)
    return;
  myHullA = new ZAVO_Hull;
  myHullB = new ZAVO_Hull;
  const KC_Vector3f p = myHost->GetPosition();
  const float c = std::cos(myBridgeHeading), s = std::sin(myBridgeHeading);
  for (int i = 0; i < myBridgePath->GetNumBoxes(); ++i)
  {
    const ZAVO_PathingHull::Box& b = myBridgePath->GetBox(i);
    const float w = b.myHalfExtents.x, l = b.myHalfExtents.z;
    // The corners go round the box in order, relative to its centre and in its own x and z;
    // heights play no part.
    const float locCorners[4][2] = {{w, l}, {-w, l}, {-w, -l}, {w, -l}};
    ZAVO_Hull* locHull = b.myCutting ? myHullA : myHullB;
    for (const float* k : locCorners)
    {
      const KC_Matrix33& m = b.myRotation;
      const float x = m(0, 0) * k[0] + m(2, 0) * k[1];
      const float z = m(0, 2) * k[0] + m(2, 2) * k[1];
      // The turned corner is subtracted from the box centre. As the four corners lie symmetrically
      // about it, this yields the same rectangle as adding would.
      const float dx = b.myPosition.x - x, dz = b.myPosition.z - z;
      // Turns the point by the bridge heading and adds the unit's position. At heading 0 the path
      // runs along +z; at 90 degrees (c = 0, s = 1) a point 10 ahead of a unit at (100, 200) lands
      // at (110, 200).
      locHull->AddPoint(KC_Vector2f(p.x + c * dx + s * dz, p.z + c * dz - s * dx));
    }
  }
}

void ZAR_BridgeLayer::DeleteHulls(bool aCutFlag)
{
  ZAR_Game* locGame = myHost->GetGame();
  // Cutting needs the hull's points, so it comes before the delete.
  if (aCutFlag && myHullA && locGame)
  {
    (void)locGame->GetNavMeshes().CutHull(*myHullA, 0);
    (void)locGame->GetNavMeshes().CutHull(*myHullA, 1);
  }
  delete myHullA;
  delete myHullB;
  // The pointers are cleared because BuildHulls, the destructor and a later call here delete them
  // again.
  myHullA = nullptr;
  myHullB = nullptr;
}

bool ZAR_BridgeLayer::ParasiteUpdate()
{
  // A lay order on its way: laid at the site once the unit has stopped.
  if (myState == STATE_NONE && myLayPendingFlag && !myHost->IsMoving())
  {
    // Dropped before the site is checked, so an order is tried once, whether it leads to a bridge
    // or lapses.
    myLayPendingFlag = false;
    if (IsAtSite(myLaySite))
      (void)myHost->LayBridgeHere(myLayHeading);
    else
      KC_DEBUG("ZAR_BridgeLayer: unit %d stopped away from its bridge site; the lay order lapses",
               (int)myHost->GetId());
    return true;
  }
  // Shared by all timed states: nothing happens until game time has passed the end time. In the
  // states without a timer the switch below falls to its default.
  if ((double)Now() <= myStateEndTime)
    return true;
  switch (myState)
  {
    case STATE_LAYING:
      // The hulls are built only now, from where the unit stands when the delay ends, and hull A
      // must exist before it can be added to the meshes.
      BuildHulls();
      if (myHullA)
        if (ZAR_Game* locGame = myHost->GetGame())
        {
          (void)locGame->GetNavMeshes().AddHull(*myHullA, 0);
          (void)locGame->GetNavMeshes().AddHull(*myHullA, 1);
        }
      TakeBridgeShape();
      myState = STATE_LAID;
      break;
    case STATE_REMOVING:
      // There are no hulls when removal was asked for during laying or when the file gave no path;
      // then there is nothing to cut.
      if (myHullA && myHullB)
      {
        DeleteHulls(true);
        if (ZAR_Mover* locMover = myHost->GetMover())
          if (ZAR_PathHandler* locPaths = locMover->GetPathHandler())
            locPaths->SetAvoidable(true);
      }
      // Done even without hulls, since the shape and the path are independent of each other; it
      // does nothing if the shape was not swapped.
      ReturnKeptShape();
      myState = STATE_NONE;
      break;
    // The bridge was never built on this route. The request goes through the unit, and the state
    // is not set here, so it is repeated on each update until that call changes it.
    case STATE_LAYING_REMOVAL_ASKED:
      (void)myHost->RemoveBridge();
      break;
    default:
      break;
  }
  return true;
}

void ZAR_BridgeLayer::OnHostZeroHealth()
{
  // Death takes the bridge out of the meshes at once, without the removal delay; with no hulls
  // built this does nothing.
  DeleteHulls(true);
}
