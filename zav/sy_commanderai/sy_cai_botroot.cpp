/*
 * Answers everything a bot player asks of its AI through a single SY_CAI_AI, held from
 * construction to destruction. Make() copies the creation's references, lets SY_CAI_AI::Create
 * build the root and wraps it; Install() registers Make() as the factory. From then on calls go to
 * that root, so the state lives there and not in this class. A few methods convert first: paired
 * lists become two pointers and a common count, weapon records become ids, objective names become
 * integers. HoldAreaLine() and HoldZone() call the root twice, first to record the order and then,
 * only if that worked, to give it to the commander.
 */
#include "sy_cai_botroot.h"

#include "kc_debug.h"
#include "sy_aiplayercontainer.h"
#include "sy_cai_ai.h"
#include "sy_cai_commanderai.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>

namespace
{
  // Zones of two lists side by side: as many as both lists have.
  int locZoneCount(const CAI_GrowingArray<KC_Vector3f>& somePoints, const CAI_GrowingArray<float>& someRadii)
  {
    // A mismatch is logged but does not stop the call: 3 points with 2 radii give a count of 2, so
    // the receiver never indexes past the end of the shorter list.
    if (somePoints.Count() != someRadii.Count())
      KC_ERROR("SY_CAI_BotRoot: %d zone points for %d radii, the rest ignored", somePoints.Count(),
               someRadii.Count());
    return somePoints.Count() < someRadii.Count() ? somePoints.Count() : someRadii.Count();
  }

  // Turns a list into the pointer form the root takes. An empty list has no element 0 to take the
  // address of, so it becomes null; locZoneCount() is then 0 even if the other list has entries.
  // The pointer borrows the list's storage and is good only while the list is alive and unchanged.
  const KC_Vector3f* locFirst(const CAI_GrowingArray<KC_Vector3f>& someItems)
  {
    return someItems.Count() > 0 ? &someItems[0] : nullptr;
  }

  const float* locFirst(const CAI_GrowingArray<float>& someItems)
  {
    return someItems.Count() > 0 ? &someItems[0] : nullptr;
  }
}

// Takes ownership of anAI, which must not be null: the forwards below use myAI without testing it.
// Make() therefore constructs this object only after its own null test.
SY_CAI_BotRoot::SY_CAI_BotRoot(SY_CAI_AI* anAI) : myAI(anAI)
{
  CAI_ASSERT(myAI);
}

SY_CAI_BotRoot::~SY_CAI_BotRoot()
{
  delete myAI;
}

// Builds in two stages, the root first and the wrapper around it second. If either stage fails the
// result is null and nothing stays allocated here.
SY_AIPlayerAI* SY_CAI_BotRoot::Make(const Creation& aCreation)
{
  SY_CAI_AI::References r;
  r.myGame = aCreation.myGame;
  r.myOwner = aCreation.myOwner;
  r.myUnitValue = aCreation.myUnitValue;
  r.myMission = aCreation.myMission;
  r.myTypeTable = aCreation.myTypeTable;
  r.myBuildingTypes = aCreation.myBuildingTypes;
  // Without a container these four references keep whatever References starts them with. The
  // blackboard is passed by address, so the container has to stay alive as long as the root uses
  // it.
  if (aCreation.myContainer)
  {
    r.myTerrain = aCreation.myContainer->GetTerrainData();
    r.myWorld = aCreation.myContainer->GetWorld();
    r.myFirstShared = aCreation.myContainer;
    r.mySharedBlackboard = &aCreation.myContainer->GetSharedBlackboard();
  }
  SY_CAI_AI* locAI = SY_CAI_AI::Create(aCreation.myKey, aCreation.myAIDefinitionFile, r, aCreation.mySlot,
                                       aCreation.myRole, aCreation.mySinglePlayerFlag);
  if (!locAI)
    return nullptr;
  // The nothrow form turns a failed allocation into null. A thrown exception would leave this
  // function while locAI still had no owner.
  SY_CAI_BotRoot* locRoot = new (std::nothrow) SY_CAI_BotRoot(locAI);
  // No wrapper exists whose destructor could release the root, so it is deleted by hand; the null
  // locRoot is then returned.
  if (!locRoot)
    delete locAI;
  return locRoot;
}

void SY_CAI_BotRoot::Install()
{
  SY_AIPlayerAI::SetFactory(&SY_CAI_BotRoot::Make);
}

void SY_CAI_BotRoot::Tick()
{
  myAI->Tick();
}

// ---- Members ---------------------------------------------------------------------------------------------

int SY_CAI_BotRoot::GetAINumber() const
{
  return myAI->GetAINumber();
}

bool SY_CAI_BotRoot::IsEnabled() const
{
  return myAI->IsEnabled();
}

void SY_CAI_BotRoot::SetEnabled(bool aFlag)
{
  myAI->SetEnabled(aFlag);
}

SY_CAI_GameObjectContainer* SY_CAI_BotRoot::GetUnitTable() const
{
  return myAI->GetUnitTable();
}

// Null while the root has no commander, so a caller tests the result as HasBuilding() does. The
// record belongs to the commander and must not be deleted by the caller.
SY_CAI_CommanderAI_Data* SY_CAI_BotRoot::GetData() const
{
  return myAI->GetCommander() ? &myAI->GetCommander()->GetData() : nullptr;
}

SY_CAI_GameWrapper* SY_CAI_BotRoot::GetGameWrapper()
{
  return &myAI->GetGameWrapper();
}

int SY_CAI_BotRoot::GetNumVictoryLocations() const
{
  return myAI->GetVictoryLocations().Count();
}

// anIndex is a position in the root's list, from 0 to GetNumVictoryLocations() - 1, and not a
// location id. The caller keeps it in range.
int SY_CAI_BotRoot::GetVictoryLocationId(int anIndex) const
{
  return myAI->GetVictoryLocations()[anIndex]->myId;
}

bool SY_CAI_BotRoot::IsVictoryLocationHidden(int anIndex) const
{
  return myAI->GetVictoryLocations()[anIndex]->myIsHiddenFlag;
}

int SY_CAI_BotRoot::GetNumPerimeterPoints(int aLocation) const
{
  return myAI->GetVictoryLocations()[aLocation]->myMiniZones.Count();
}

// Both indices are list positions: aLocation below GetNumVictoryLocations() and aPoint below
// GetNumPerimeterPoints(aLocation). The id and position are copied out, so the caller holds no
// pointer into the zone.
void SY_CAI_BotRoot::GetPerimeterPoint(int aLocation, int aPoint, int& anOutId, KC_Vector3f& anOutPosition) const
{
  const SY_CAI_MiniZone* p = myAI->GetVictoryLocations()[aLocation]->myMiniZones[aPoint];
  anOutId = p->myId;
  anOutPosition = p->myPosition;
}

bool SY_CAI_BotRoot::HasBuilding(int anId) const
{
  const SY_CAI_CommanderAI_Data* d = GetData();
  // The test of d comes first because a root without a commander has no data record. The answer is
  // then false, the same as for an unknown building.
  return d && d->FindBuilding(anId) != nullptr;
}

// ---- Events -----------------------------------------------------------------------------------------------

bool SY_CAI_BotRoot::UnitCreate(SY_CAI_TypeEntry* aType, int aUnitId, const SYCO_PlayerInfo* aPlayer, int aTeam,
                                const KC_Vector3f& aPosition, float aHeading, int aHealth, float anExperience,
                                int aSquadId, int aFortificationId, bool aReplacementFlag)
{
  return myAI->UnitCreate(aType, aUnitId, aPlayer, aTeam, aPosition, aHeading, aHealth, anExperience, aSquadId,
                          aFortificationId, aReplacementFlag);
}

bool SY_CAI_BotRoot::UnitDestroy(int aUnitId)
{
  return myAI->UnitDestroy(aUnitId);
}

bool SY_CAI_BotRoot::AddCommandPoint(int anId, const KC_Vector3f& aPosition, int anOwnerTeam, bool aCapturableFlag)
{
  return myAI->AddCommandPoint(anId, aPosition, anOwnerTeam, aCapturableFlag);
}

bool SY_CAI_BotRoot::AddPerimeterPoint(int anId, int aParentId, const KC_Vector3f& aPosition, float aRadius,
                                       int anOwnerTeam)
{
  return myAI->AddPerimeterPoint(anId, aParentId, aPosition, aRadius, anOwnerTeam);
}

bool SY_CAI_BotRoot::AddCNMH_Zone(int aPerimeterId, int aFortificationId)
{
  return myAI->AddCNMH_Zone(aPerimeterId, aFortificationId);
}

bool SY_CAI_BotRoot::SetCommandPointOwner(int anId, int aTeam)
{
  return myAI->SetCommandPointOwner(anId, aTeam);
}

bool SY_CAI_BotRoot::SetCommandPointCapturable(int anId, bool aCapturableFlag)
{
  return myAI->SetCommandPointCapturable(anId, aCapturableFlag);
}

bool SY_CAI_BotRoot::SetPerimeterPointOwner(int anId, int aTeam)
{
  return myAI->SetPerimeterPointOwner(anId, aTeam);
}

bool SY_CAI_BotRoot::RemoveZone(int anId)
{
  return myAI->RemoveZone(anId);
}

bool SY_CAI_BotRoot::HideZone(int anId)
{
  return myAI->HideZone(anId);
}

bool SY_CAI_BotRoot::ShowZone(int anId)
{
  return myAI->ShowZone(anId);
}

// Accepts a name only when its whole text is one decimal number in int range. "42" becomes 42,
// "42x" is refused because parsing stops at the x, and a text without digits is refused because
// locEnd never moves. Only an accepted id reaches the root.
bool SY_CAI_BotRoot::AddUnitObjective(int aUnitId, const char* anObjectiveName)
{
  // Objectives are named by their name ids; a script's name is that id as text.
  const char* locText = anObjectiveName ? anObjectiveName : "";
  char* locEnd = nullptr;
  // strtol sets errno on overflow but does not reset it on success, so an old error would make a
  // valid id look out of range.
  errno = 0;
  const long v = std::strtol(locText, &locEnd, 10);
  // Both range tests are needed. Where long has 64 bits, "3000000000" parses without an error and
  // only the INT_MAX test refuses it; where long has 32 bits, strtol clamps the value and reports
  // it through errno.
  if (locEnd == locText || *locEnd != '\0' || errno != 0 || v < INT_MIN || v > INT_MAX)
  {
    KC_ERROR("SY_CAI_BotRoot::AddUnitObjective(): \"%s\" is not an objective name id", locText);
    return false;
  }
  return myAI->AddUnitObjective(aUnitId, (int)v);
}

bool SY_CAI_BotRoot::ProjectileCreated(int aFirst, int aSecond, int aShooterId)
{
  return myAI->ProjectileCreated(aFirst, aSecond, aShooterId);
}

void SY_CAI_BotRoot::BallisticShot(const SY_CAI_TypeEntry* aShooterType, int aValue)
{
  // A shot without a known shooter type is still passed on, with -1 in place of the type id.
  myAI->BallisticShot(aShooterType ? aShooterType->myTypeId : -1, aValue);
}

void SY_CAI_BotRoot::CreateCloud(const KC_Vector3f& aPosition, float aSize, int aDefinitionValue)
{
  myAI->CreateCloud(aPosition, aSize, aDefinitionValue);
}

bool SY_CAI_BotRoot::CreateUnitRelation(int aType, int aFirstId, int aSecondId)
{
  return myAI->CreateUnitRelation(aType, aFirstId, aSecondId);
}

bool SY_CAI_BotRoot::DestroyUnitRelations(int aType, int aFirstId, int aSecondId)
{
  return myAI->DestroyUnitRelations(aType, aFirstId, aSecondId);
}

bool SY_CAI_BotRoot::DestroyUnitRelations_Unit(int aUnitId)
{
  return myAI->DestroyUnitRelations_Unit(aUnitId);
}

bool SY_CAI_BotRoot::CreateBuildingRelation(int aRow, int aUnitId, int aBuildingId)
{
  return myAI->CreateBuildingRelation(aRow, aUnitId, aBuildingId);
}

bool SY_CAI_BotRoot::DestroyBuildingRelations(int aRow, int aUnitId, int aBuildingId)
{
  return myAI->DestroyBuildingRelations(aRow, aUnitId, aBuildingId);
}

bool SY_CAI_BotRoot::DestroyBuildingRelations_Unit(int aUnitId)
{
  return myAI->DestroyBuildingRelations_Unit(aUnitId);
}

bool SY_CAI_BotRoot::BuildingDamaged(uint32_t aBuildingId, int aHealth)
{
  // SY_CAI_BuildingContainer stores a building's id as its name hash cast to int32_t. The same
  // cast here keeps ids above INT_MAX matching: 0xFFFFFFFE is -2 on both sides.
  return myAI->BuildingDamaged((int32_t)aBuildingId, aHealth);
}

// ---- Commander forwards -------------------------------------------------------------------------------------

bool SY_CAI_BotRoot::StrategicMapCreateOrder(int aType, int anOrderId, int aSenderSlot, float anAcceptWindow,
                                             int aTargetUnitId, const KC_Vector2f& aPosition, int aTacAidId)
{
  return myAI->StrategicMapCreateOrder(aType, anOrderId, aSenderSlot, anAcceptWindow, aTargetUnitId, aPosition,
                                       aTacAidId);
}

bool SY_CAI_BotRoot::StrategicMapOrderAccepted(int aSenderSlot, int anOrderId)
{
  return myAI->StrategicMapOrderAccepted(aSenderSlot, anOrderId);
}

void SY_CAI_BotRoot::ClearStrategicOrders()
{
  myAI->ClearStrategicOrders();
}

bool SY_CAI_BotRoot::HoldAreaLine(const CAI_GrowingArray<KC_Vector3f>& someStripePoints, float aWidth,
                                  const CAI_GrowingArray<KC_Vector3f>& someZonePoints,
                                  const CAI_GrowingArray<float>& someZoneRadii, bool aFirstFlag, bool aSecondFlag,
                                  bool aThirdFlag, int aStance)
{
  // The stripes' points are counted with their end marks in the bot's
  // record; with them the commander takes the whole line as its order when
  // its script allows (a refusal is logged there).
  const bool locRecorded =
    myAI->HoldAreaLine(someStripePoints.Count(), aWidth, locFirst(someZonePoints), locFirst(someZoneRadii),
                       locZoneCount(someZonePoints, someZoneRadii), aFirstFlag, aSecondFlag, aThirdFlag, aStance);
  // The commander gets the line only once it has been recorded. The record takes just the number
  // of stripe points, while this call passes the points themselves. Its outcome does not change
  // the return value, which speaks for the record alone.
  if (locRecorded)
    myAI->HoldAIZoneLine(someStripePoints, aWidth, someZonePoints, someZoneRadii, aFirstFlag, aSecondFlag,
                         aThirdFlag, aStance);
  return locRecorded;
}

bool SY_CAI_BotRoot::HoldZone(const CAI_GrowingArray<KC_Vector3f>& somePoints, const CAI_GrowingArray<float>& someRadii,
                              float aMoveAreaRadius, int aStance, float aMoveAreaX, float aMoveAreaZ)
{
  // Same two steps as HoldAreaLine(): the record gets pointers and the common count, and the
  // commander gets the lists themselves if the record was made.
  const bool locRecorded = myAI->HoldZone(locFirst(somePoints), locFirst(someRadii), locZoneCount(somePoints, someRadii),
                                          aMoveAreaRadius, aStance, aMoveAreaX, aMoveAreaZ);
  if (locRecorded)
    myAI->HoldAIZone(somePoints, someRadii, aMoveAreaRadius, aStance, aMoveAreaX, aMoveAreaZ);
  return locRecorded;
}

bool SY_CAI_BotRoot::HoldCommandPointArea(int aFirst, int aSecond, int aThird)
{
  return myAI->HoldCommandPointArea(aFirst, aSecond, aThird);
}

void SY_CAI_BotRoot::AddKillZone(const KC_Vector3f& aPosition, float aRadius, float anExpiry)
{
  myAI->AddKillZone(aPosition, aRadius, anExpiry);
}

void SY_CAI_BotRoot::SetKillZones(const CAI_GrowingArray<KC_Vector3f>& somePoints,
                                  const CAI_GrowingArray<float>& someRadii)
{
  // Two empty lists arrive as null pointers with a count of 0, a pairing that
  // SY_CAI_CommanderAI_Data::SetKillZones() accepts as a valid empty set.
  myAI->SetKillZones(locFirst(somePoints), locFirst(someRadii), locZoneCount(somePoints, someRadii));
}

void SY_CAI_BotRoot::SetTAZones(const CAI_GrowingArray<KC_Vector3f>& somePoints, const CAI_GrowingArray<float>& someRadii)
{
  myAI->SetTAZones(locFirst(somePoints), locFirst(someRadii), locZoneCount(somePoints, someRadii));
}

void SY_CAI_BotRoot::CancelPlatoonMissions()
{
  myAI->CancelPlatoonMissions();
}

void SY_CAI_BotRoot::SupportWeaponReady(const SY_AISupportWeapon& aWeapon)
{
  // Only the id of the weapon record travels on. The commander's methods of the same name cast it
  // back to uint32_t before matching, so a 32-bit id survives the trip even when it is negative as
  // an int.
  myAI->SupportWeaponReady((int)aWeapon.myId);
}

void SY_CAI_BotRoot::SupportWeaponNotUsed(const SY_AISupportWeapon& aWeapon)
{
  myAI->SupportWeaponNotUsed((int)aWeapon.myId);
}

void SY_CAI_BotRoot::SupportWeaponUsed(const SY_AISupportWeapon& aWeapon)
{
  myAI->SupportWeaponUsed((int)aWeapon.myId);
}

void SY_CAI_BotRoot::SpecialAbilityPending(int aUnitId, int aValue)
{
  myAI->SpecialAbilityPending(aUnitId, aValue);
}

void SY_CAI_BotRoot::ResetSpecialAbility(int aUnitId, int aValue)
{
  myAI->ResetSpecialAbility(aUnitId, aValue);
}

void SY_CAI_BotRoot::EnableSpecialAbility(int aUnitId, int aValue)
{
  myAI->EnableSpecialAbility(aUnitId, aValue);
}

void SY_CAI_BotRoot::SetAISpecialAbilityOffensiveFactor(float aFactor)
{
  myAI->SetAISpecialAbilityOffensiveFactor(aFactor);
}

void SY_CAI_BotRoot::SetBuyEnabled(bool aFlag)
{
  myAI->SetBuyEnabled(aFlag);
}

void SY_CAI_BotRoot::SetTAUseEnabled(bool aFlag)
{
  myAI->SetTAUseEnabled(aFlag);
}

void SY_CAI_BotRoot::SetSpecialAbilities(bool anOffensiveFlag, bool aDefensiveFlag)
{
  myAI->SetSpecialAbilities(anOffensiveFlag, aDefensiveFlag);
}

void SY_CAI_BotRoot::SetInfantryEnterBuildings(bool aFlag)
{
  myAI->SetInfantryEnterBuildings(aFlag);
}

void SY_CAI_BotRoot::SetRole(int aRole)
{
  myAI->SetRole(aRole);
}

void SY_CAI_BotRoot::SetPlayerPoints(int aPoints)
{
  myAI->SetPlayerPoints(aPoints);
}

void SY_CAI_BotRoot::AddPlayerPoints(int aPoints)
{
  myAI->AddPlayerPoints(aPoints);
}

void SY_CAI_BotRoot::SetMaxPoints(float aPoints)
{
  // The cast drops the fraction toward zero, so 99.9 becomes 99. The value has to fit an int.
  myAI->SetMaxPoints((int)aPoints);
}

void SY_CAI_BotRoot::SetCurrentPoints(float aPoints)
{
  myAI->SetCurrentPoints((int)aPoints);
}

void SY_CAI_BotRoot::SetHonors(float anHonors)
{
  myAI->SetHonors(anHonors);
}

void SY_CAI_BotRoot::SetBalanceFactor(float aFactor)
{
  myAI->SetBalanceFactor(aFactor);
}

void SY_CAI_BotRoot::SetSpawnerAvailable(bool aFlag)
{
  // The root takes a number here, so the flag is spelled out as 1 or 0.
  myAI->SetSpawnerAvailable(aFlag ? 1 : 0);
}
