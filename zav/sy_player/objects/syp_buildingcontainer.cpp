/*
 * Turns the mission's prop entries into buildings, owns them until they are cleared, and finds
 * them by id, index, line, radius or screen rectangle. Init reads an entry into a CreationRecord;
 * CreateBuilding2 builds from it, applies the start state and enters the result in the list, the
 * grid and, when there is one, the game object container. An entry that fails there is offered as
 * a plain prop instead. The constructor installs static hooks through which units and the building
 * relation reach the newest container. Grid and containers hold raw pointers, so a building leaves
 * them before it is deleted, and leaves the grid before it moves.
 */
#include "syp_buildingcontainer.h"

#include "kc_debug.h"
#include "syp_building.h"
#include "syp_buildingrelation.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_zekreaders.h"
#include "syp_unitcontainer.h"
#include "syp_unitservices.h"
#include "zavo_buildingtype.h"
#include "zavo_buildingtypeset.h"
#include "zavp_gameobjectcontainer.h"
#include "zavp_propcontainer.h"
#include "zek.h"

#include <algorithm>

// The container constructed last; null before the first one and after that one is destroyed.
SYP_BuildingContainer* SYP_BuildingContainer::ourBuildingContainer = nullptr;
// When set, this takes over entries that could not become buildings and the prop container below
// is not asked. With neither set, such an entry leaves nothing on the map.
bool (*SYP_BuildingContainer::ourCreatePropInstead)(const Zek*) = nullptr;
ZAVP_PropContainer* SYP_BuildingContainer::ourPropContainer = nullptr;

// Clamps x and z to the grid's bounds, so a building placed outside the grid is filed under the
// border instead of falling out of it. The height passes through unchanged.
KC_Vector3f SYP_BuildingGridAccess::GetPosition(SYP_Building* const& aBuilding)
{
  const KC_Vector3f& locPosition = *aBuilding->GetPosition();
  const float lo = SYP_BuildingContainer::GRID_MINIMUM, hi = SYP_BuildingContainer::GRID_MAXIMUM;
  return KC_Vector3f(std::clamp(locPosition.x, lo, hi), locPosition.y, std::clamp(locPosition.z, lo, hi));
}

// The cell is stored in the building itself, in the slot reserved for this grid, with the column
// as x and the row as z. SetCell must keep the same mapping.
KM_GridCell SYP_BuildingGridAccess::GetCell(SYP_Building* const& aBuilding)
{
  const ZAVP_GameObject::GridCell& locCell = aBuilding->myGridCells[SYP_BuildingContainer::GRID_SLOT];
  return KM_GridCell{locCell.myColumn, locCell.myRow};
}

void SYP_BuildingGridAccess::SetCell(SYP_Building* const& aBuilding, const KM_GridCell& aCell)
{
  aBuilding->myGridCells[SYP_BuildingContainer::GRID_SLOT].myColumn = aCell.x;
  aBuilding->myGridCells[SYP_BuildingContainer::GRID_SLOT].myRow = aCell.z;
}

SYP_BuildingContainer::SYP_BuildingContainer(SYP_BuildingRelation* someRelations,
                                             ZAVP_GameObjectContainer* someGameObjects,
                                             ZAVO_BuildingTypeSet* someTypes)
  : myBuildingRelations(someRelations),
    myGameObjects(someGameObjects),
    myBuildings(200, 50),
    myBuildingTypes(someTypes),
    myGrid(KC_Vector2f(GRID_MINIMUM, GRID_MINIMUM), KC_Vector2f(GRID_MAXIMUM, GRID_MAXIMUM), GRID_CELLS),
    myHovered(nullptr),
    myQueryResult(50, 10, true),
    myDestroyedCount(0)
{
  ourBuildingContainer = this;
  SYP_UnitServices::ourGetBuilding = &LookupBuilding;
  SYP_UnitServices::ourGetBuildingObject = &LookupBuildingObject;
  SYP_BuildingRelation::ourHooks.myUnitsEntered = &UnitsEntered;
  SYP_BuildingRelation::ourHooks.myUnitsLeft = &UnitsLeft;
  // A line test that someone installed earlier is kept; this one fills an empty place.
  if (!SYP_UnitContainer::ourWorldLineTest)
    SYP_UnitContainer::ourWorldLineTest = &TestWorldLine;
}

SYP_BuildingContainer::~SYP_BuildingContainer()
{
  Clear();
  // If a newer container has taken over the hooks, they belong to it and must survive the end of
  // this one.
  if (ourBuildingContainer != this)
    return;
  ourBuildingContainer = nullptr;
  SYP_UnitServices::ourGetBuilding = nullptr;
  SYP_UnitServices::ourGetBuildingObject = nullptr;
  SYP_BuildingRelation::ourHooks.myUnitsEntered = nullptr;
  SYP_BuildingRelation::ourHooks.myUnitsLeft = nullptr;
  // Takes back its own function alone; a foreign line test stays installed.
  if (SYP_UnitContainer::ourWorldLineTest == &TestWorldLine)
    SYP_UnitContainer::ourWorldLineTest = nullptr;
}

// True when the line is blocked, by the ground first and then by a building. Without a map the
// ground does not block, and without a container the ground's answer is the whole answer.
bool SYP_BuildingContainer::TestWorldLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aKind,
                                          const ZAVO_GameObject* anIgnored)
{
  KC_Vector3f locHit;
  if (const SYCO_Map* locMap = SYCO_Map::GetInstance())
    if (locMap->IntersectGround(aFrom, aTo, locHit, false))
      return true;
  if (!ourBuildingContainer)
    return false;
  for (SYP_Building* locBuilding : ourBuildingContainer->myBuildings)
  {
    // The cast makes both sides pointers to the same base class before they are compared. The
    // ignored object, typically the one the line starts from or aims at, and excluded buildings
    // let the line through.
    if (!locBuilding || static_cast<const ZAVO_GameObject*>(locBuilding) == anIgnored || locBuilding->IsExcluded() ||
        locBuilding->GetExcludeStack() > 0)
      continue;
    if (locBuilding->TestLine(aFrom, aTo, aKind, 0))
      return true;
  }
  return false;
}

KC_Vector3f SYP_BuildingContainer::AnglesFromDegrees(const KC_Vector3f& someDegrees)
{
  // The factor is 1/180, so 90 degrees become 0.5 times MISSION_PI.
  const float locScale = 0.0055555557f * MISSION_PI;
  return KC_Vector3f(someDegrees.x * locScale, someDegrees.y * locScale, someDegrees.z * locScale);
}

// Maps the remaining health to a start state: 0 is destroyed, 0.2 is STATE_HURT_2, 0.5 is
// STATE_HURT_1, and from 0.66 up the result is -1, meaning no state change. Destroyed needs
// exactly 0; a fraction of 0.001 still stands as STATE_HURT_2.
int SYP_BuildingContainer::StartStateOfFraction(float aFraction)
{
  if (aFraction == 0.0f)
    return SYP_Building::STATE_DESTROYED;
  if (aFraction < 0.33f)
    return SYP_Building::STATE_HURT_2;
  if (aFraction < 0.66f)
    return SYP_Building::STATE_HURT_1;
  return -1;
}

// False for a missing mission or an entry whose type data is not found; buildings made up to then
// stay listed. Other failing entries are logged or passed over and do not change the result.
bool SYP_BuildingContainer::Init(const SYCO_MissionInfo* aMission, SYP_BuildingRelation* someRelations,
                                 ZAVO_BuildingTypeSet* someTypes)
{
  myBuildingRelations = someRelations;
  myBuildingTypes = someTypes;
  if (!aMission)
  {
    KC_ERROR("SYP_BuildingContainer::Init(): no mission");
    return false;
  }
  for (int locSet = 0; locSet < SYCO_MissionInfo::NUM_SETS; ++locSet)
  {
    const Zek* locList = aMission->GetInstanceList(SYCO_MissionInfo::INSTANCE_PROP, locSet);
    const int locCount = locList ? locList->GetNumMembers() : 0;
    for (int i = 0; i < locCount; ++i)
    {
      const Zek* locEntry = locList->GetMember((unsigned)i);
      if (!locEntry)
        continue;
      const char* locTypeName = locEntry->GetMemberValue("myType", 2);
      const Zek* locTypeData = locTypeName ? aMission->GetPropType(locTypeName) : nullptr;
      if (!locTypeData)
      {
        KC_ERROR("SYP_BuildingContainer::Init(): failed to find building type data '%s'",
                 locTypeName ? locTypeName : "");
        return false;
      }
      const char* locSlotFile = locTypeData->GetMemberValue("mySlotFile", 2);
      if (!locSlotFile)
      {
        KC_ERROR("No mySlotFile in type: %s", locTypeName ? locTypeName : "<unknown>");
        continue;
      }
      // An empty slot file name means the entry is not made a building here, and it is passed over
      // without an error, unlike a type that lacks the member.
      if (!*locSlotFile)
        continue;
      CreationRecord r{};
      KC_Vector3f locDegrees;
      SYCO_ReadPositionAndHPB(locEntry, r.myPosition, locDegrees);
      r.myAngles = AnglesFromDegrees(locDegrees);
      SYCO_ReadAmbientColorTint(locEntry, r.myColorTint, r.myRepBits);
      r.myTypeData = locTypeData;
      r.myAddons = locEntry->GetMember("myAddonPropList", 2);
      // Entries away from the playfield are dropped before any creation, so they do not reach the
      // prop fallback either.
      if (!aMission->IsNearPlayfield(r.myPosition))
        continue;
      r.myType = someTypes ? someTypes->GetBuildingType(KC_Adler32Hash(locTypeName)) : nullptr;
      // The id is the hash of the entry's name, and the prop fallback uses the same one, so the
      // object has the same id whichever way it is made.
      r.myId = (int)locEntry->GetNameHash();
      r.myName = locEntry->GetMemberValue("myName", 2);
      // The mission stores the loss as a fraction: 0.4 lost leaves 0.6, which starts the building
      // in STATE_HURT_1.
      r.myHealthFraction = 1.0f - locEntry->GetMemberValueFloat("myHealthLostPercentage", 2);
      // A missing type skips CreateBuilding2 and goes straight to the fallback. What the fallback
      // returns is not looked at, so a failed prop does not fail Init.
      if (!r.myType || !CreateBuilding2(r))
      {
        KC_ERROR("ZAR_BuildingContainer::Init(): failed to create building of type '%s' Trying for Prop",
                 locTypeName);
        if (ourCreatePropInstead)
          ourCreatePropInstead(locEntry);
        else if (ourPropContainer)
          CreatePropInstead(*ourPropContainer, locEntry, locTypeData, r.myType);
      }
    }
  }
  KC_DEBUG("%d buildings from a set of %d different types created successfully.", myBuildings.Count(),
           someTypes ? someTypes->GetNumTypes() : 0);
  return true;
}

// Reads placement and tint from the entry again, with the same degree conversion as Init, and
// hands them to the prop container. Without an entry or a type nothing is added and the result is
// false.
bool SYP_BuildingContainer::CreatePropInstead(ZAVP_PropContainer& someProps, const Zek* anEntry,
                                              const Zek* aTypeData, ZAVO_BuildingType* aType)
{
  const char* locTypeName = anEntry ? anEntry->GetMemberValue("myType", 2) : nullptr;
  if (!anEntry || !aType)
  {
    KC_ERROR("SYP_BuildingContainer::CreatePropInstead(): no prop type for '%s'", locTypeName ? locTypeName : "");
    return false;
  }
  KC_Vector3f locPosition;
  KC_Vector3f locDegrees;
  SYCO_ReadPositionAndHPB(anEntry, locPosition, locDegrees);
  KC_Vector3f locTint;
  uint8_t locRepBits = 0;
  SYCO_ReadAmbientColorTint(anEntry, locTint, locRepBits);
  const char* locName = anEntry->GetMemberValue("myName", 2);
  if (!someProps.AddProp(aType, aTypeData, locPosition, AnglesFromDegrees(locDegrees), (int)anEntry->GetNameHash(),
                         locName ? locName : "", aType->IsDestroyable(), locTint, locRepBits))
  {
    KC_ERROR("ARTTEAM: failed to create prop of type '%s'", locTypeName ? locTypeName : "");
    return false;
  }
  return true;
}

bool SYP_BuildingContainer::CreateBuilding2(const CreationRecord& aRecord)
{
  SYP_Building* locBuilding = new SYP_Building(aRecord.myType, myBuildingRelations, aRecord.myId, aRecord.myName,
                                               aRecord.myPosition, aRecord.myAngles);
  if (!locBuilding->Init(aRecord.myPosition, aRecord.myAngles, aRecord.myColorTint, aRecord.myRepBits,
                         aRecord.myTypeData, aRecord.myAddons))
  {
    // Nothing lists the building yet, so deleting it is all the cleanup needed.
    delete locBuilding;
    KC_ERROR("ZAVO_BuildingType::Init(): failed to load slot file '%s'",
             aRecord.myType && aRecord.myType->GetSlotFileName() ? aRecord.myType->GetSlotFileName() : "");
    return false;
  }
  // The start state is applied before the building is listed. A destroyed one uses KIND_START to
  // get its wreck without the effect, a hurt one changes quietly, and -1 leaves the state it was
  // constructed with.
  const int locState = StartStateOfFraction(aRecord.myHealthFraction);
  if (locState == SYP_Building::STATE_DESTROYED)
    locBuilding->ChangeBuildingVisualRep(locState, SYP_Building::KIND_START);
  else if (locState >= 0)
    locBuilding->ChangeBuildingVisualRep(locState, SYP_Building::KIND_QUIET);
  // When the list refuses the building the grid is not tried; when the grid refuses, the list
  // entry is taken back before the delete, so no dangling pointer remains.
  if (!myBuildings.Add(locBuilding) || !myGrid.Add(locBuilding))
  {
    myBuildings.RemoveItem(locBuilding);
    delete locBuilding;
    KC_ERROR("Building %d could not be listed; not created", aRecord.myId);
    return false;
  }
  // Comes last, so a building that failed above was never in the game object container.
  if (myGameObjects)
    myGameObjects->Add(locBuilding);
  return true;
}

bool SYP_BuildingContainer::RestorePlacements(const SYCO_MissionInfo& aMission)
{
  for (int i = 0; i < myBuildings.Count(); ++i)
  {
    // A moved building changes its cell.
    myGrid.Remove(myBuildings[i]);
    // The result is kept until the building is back in the grid and its move is reported, so a
    // failing building can still be found. The first failure ends the loop: earlier buildings keep
    // their new places, later ones are untouched.
    const bool locRestoredFlag = myBuildings[i]->RestorePlacement(aMission);
    myGrid.Add(myBuildings[i]);
    if (myGameObjects)
      myGameObjects->Move(myBuildings[i]);
    if (!locRestoredFlag)
      return false;
  }
  return true;
}

// Walks the list, so the cost grows with the number of buildings. With duplicate ids the one added
// first wins; an unknown id gives null.
SYP_Building* SYP_BuildingContainer::FindBuilding(int anId) const
{
  for (int i = 0; i < myBuildings.Count(); ++i)
    if (myBuildings[i]->GetBuildingId() == anId)
      return myBuildings[i];
  return nullptr;
}

SYP_Building* SYP_BuildingContainer::GetBuilding(int anIndex) const
{
  KC_ASSERT(anIndex < myBuildings.Count());
  // A negative index passes the assertion above and gives null here, as does one past the end
  // where assertions do not stop the program.
  return anIndex >= 0 && anIndex < myBuildings.Count() ? myBuildings[anIndex] : nullptr;
}

bool SYP_BuildingContainer::ReportState(int anId, int aHealth, int aState, int aKind)
{
  SYP_Building* locBuilding = FindBuilding(anId);
  if (!locBuilding)
  {
    KC_ERROR("SYP_BuildingContainer::ReportState: Failed to find building %d", anId);
    return false;
  }
  // The state goes first: if it is refused, being outside 0-3, the old health stays. Otherwise the
  // reported health is written last and stands.
  if (!locBuilding->ChangeBuildingVisualRep(aState, aKind))
    return false;
  locBuilding->SetHealth(aHealth);
  return true;
}

void SYP_BuildingContainer::Update()
{
  myDestroyedCount = 0;
  for (int i = 0; i < myBuildings.Count(); ++i)
  {
    // The two limits differ: at health 0 a building counts as destroyed but keeps its resident
    // record, while at -1 it also loses the record. The count is rebuilt from zero on every call.
    if (myBuildings[i]->GetHealth() < 0)
      myBuildings[i]->ClearResidentRecord();
    if (myBuildings[i]->GetHealth() < 1)
      ++myDestroyedCount;
  }
}

void SYP_BuildingContainer::SetHovered(SYP_Building* aBuilding, float aNow)
{
  // The old hover is cleared before the new one is set, so giving the same building again restarts
  // its hover at the new time. Null just ends the hover.
  if (myHovered)
    myHovered->ClearHovered();
  if (aBuilding)
    aBuilding->SetHovered(aNow);
  myHovered = aBuilding;
}

SYP_Building* SYP_BuildingContainer::GetSmallestBuildingOnLine(const KC_Vector3f& aStart, const KC_Vector3f& anEnd)
{
  SYP_Building* locPick = nullptr;
  float locX = 99999.0f, locZ = 99999.0f;
  for (int i = 0; i < myBuildings.Count(); ++i)
  {
    SYP_Building* b = myBuildings[i];
    // A hit building replaces the pick when both its x and z sizes are smaller; height is ignored.
    // After a 10 by 10 building, one of 5 by 20 is not taken, and equal sizes keep the earlier
    // one.
    if (b->TestLine(aStart, anEnd, 0, 0) && b->GetSize()[0] < locX && b->GetSize()[2] < locZ)
    {
      locPick = b;
      locX = b->GetSize()[0];
      locZ = b->GetSize()[2];
    }
  }
  return locPick;
}

// Nearest living building hit by the ray, or null. The grid narrows the candidates and
// IntersectLine gives the exact hit point. The result array is a member reused between calls, so
// it is emptied first.
SYP_Building* SYP_BuildingContainer::PickBuilding(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection,
                                                  KC_Vector3f* anOutHit)
{
  const KC_Vector3f locEnd = anOrigin + aDirection * 1000.0f;
  myQueryResult.RemoveAll();
  myGrid.GetObjectsAlongLine(anOrigin, locEnd, myQueryResult, 0);
  SYP_Building* locBest = nullptr;
  // The square of 1000: with a direction of length 1 this matches the end of the line, and a hit
  // must be nearer than that to count.
  float locBestDistance2 = 1000000.0f;
  KC_Vector3f locBestHit(0.0f, 0.0f, 0.0f);
  for (int i = 0; i < myQueryResult.Count(); ++i)
  {
    SYP_Building* b = myQueryResult[i];
    KC_Vector3f locHit, locNormal;
    if (b->GetHealth() <= 0 || !b->IntersectLine(anOrigin, locEnd, locHit, locNormal))
      continue;
    const KC_Vector3f d = locHit - anOrigin;
    const float locDistance2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (locDistance2 < locBestDistance2)
    {
      locBest = b;
      locBestDistance2 = locDistance2;
      locBestHit = locHit;
    }
  }
  // Without a hit the caller's point is left as it was.
  if (locBest && anOutHit)
    *anOutHit = locBestHit;
  return locBest;
}

void SYP_BuildingContainer::GetBuildingsInRadius(float anX, float aZ, float aRadius,
                                                 KC_GrowingArray<SYP_Building*>& anOut) const
{
  myGrid.GetObjectsInRadius(aRadius, KC_Vector3f(anX, 0.0f, aZ), anOut);
}

void SYP_BuildingContainer::GetFriendlyBuildingsInScreenRect(const KC_Rect& aRect, KC_GrowingArray<int>& anOut,
                                                             const SYCO_PlayerInfo* aPlayer) const
{
  // Emptied before the checks, so a missing player or projection hook yields an empty list and not
  // the previous one.
  anOut.RemoveAll();
  if (!aPlayer || !SYP_UnitContainer::ourHooks.myProject)
    return;
  for (int i = 0; i < myBuildings.Count(); ++i)
  {
    const SYP_Building* b = myBuildings[i];
    const SYCO_PlayerInfo* locOwner = b->GetOwnerInfo();
    // What remains is standing, owned by the player's team, not just by the player, and has a
    // visible resident.
    if (b->GetHealth() <= 0 || !locOwner || locOwner->GetTeam() != aPlayer->GetTeam() || !b->HasVisibleResident())
      continue;
    float x, y, locHalfSize;
    // Tests the projected position of the building, not its outline; a point on the rectangle's
    // edge counts as inside.
    if (SYP_UnitContainer::ourHooks.myProject(*b->GetPosition(), 0.0f, x, y, locHalfSize) && x >= aRect.x0 &&
        x <= aRect.x1 && y >= aRect.y0 && y <= aRect.y1)
      anOut.Add(b->GetBuildingId());
  }
}

void SYP_BuildingContainer::DrawSlotMarkers()
{
  for (int i = 0; i < myBuildings.Count(); ++i)
    myBuildings[i]->DrawSlotMarkers();
}

void SYP_BuildingContainer::DrawDebugNames() const
{
  if (!SYP_UnitServices::ourDebugDrawer)
    return;
  for (int i = 0; i < myBuildings.Count(); ++i)
    myBuildings[i]->DrawDebugName(*SYP_UnitServices::ourDebugDrawer);
}

void SYP_BuildingContainer::DrawDebugBoxes(ZAVO_CollisionDebugDrawer* aDrawer) const
{
  for (int i = 0; i < myBuildings.Count(); ++i)
    myBuildings[i]->DrawDebugBoxes(aDrawer);
}

void SYP_BuildingContainer::Clear()
{
  // The hovered building is about to be deleted, so the pointer is dropped without calling into
  // it.
  if (myHovered)
    myHovered = nullptr;
  for (int i = 0; i < myBuildings.Count(); ++i)
  {
    // The grid's cell is kept in the building, so the removal has to happen while the object still
    // exists.
    myGrid.Remove(myBuildings[i]);
    if (myGameObjects)
      myGameObjects->Remove(myBuildings[i]);
    delete myBuildings[i];
  }
  myBuildings.RemoveAll();
}

// Target of the unit services' hook; null without a container, like an unknown id.
SYP_Building* SYP_BuildingContainer::LookupBuilding(int anId)
{
  return ourBuildingContainer ? ourBuildingContainer->FindBuilding(anId) : nullptr;
}

ZAVP_GameObject* SYP_BuildingContainer::LookupBuildingObject(int anId)
{
  return LookupBuilding(anId);
}

void SYP_BuildingContainer::UnitsEntered(SYP_Building& aBuilding, const int* someIds, int aCount)
{
  aBuilding.AddResidents(someIds, aCount);
}

void SYP_BuildingContainer::UnitsLeft(SYP_Building& aBuilding, const int* someIds, int aCount)
{
  // Goes by id and not by position in the residents list, so removals during the loop do not shift
  // the ones still to come.
  for (int i = 0; i < aCount; ++i)
    aBuilding.RemoveResident(someIds[i]);
}
