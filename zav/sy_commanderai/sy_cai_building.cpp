/*
 * Keeps a record for each building the AI knows on the map. Init() walks the mission's instance
 * lists and passes usable instances to CreateBuilding2(), which puts the record in a flat list,
 * the owner of it, and in a grid for lookup by place. Later ReportState() finds a record by id and
 * stores its state; at zero or below the building clears its alive flag and asks its owner to take
 * it out of the terrain. Destroyed records stay in the list until the container goes.
 */
#include "sy_cai_building.h"

#include "kc_debug.h"
#include "syco_missioninfo.h"
#include "syco_zekreaders.h"
#include "zavo_buildingtype.h"
#include "zavo_buildingtypeset.h"
#include "zek.h"

#include <new>

// The cell pair starts at -1, meaning not filed in the grid. The state starts at the type's full
// health; without a type it and the type words are 0.
SY_CAI_Building::SY_CAI_Building(int32_t anId, const KC_Vector3f& aPosition, const ZAVO_BuildingType* aType,
                                 void* someData, SY_CAI_BuildingOwner* anOwner)
  : myGridCellX(-1),
    myGridCellZ(-1),
    myId(anId),
    myX(aPosition.x),
    myY(aPosition.y),
    myZ(aPosition.z),
    myWord(-1),
    myData(someData),
    myAliveFlag(1),
    myState(aType ? aType->GetHealth() : 0),
    myType(aType),
    myOwner(anOwner)
{
  // What the type tells the AI records about the building.
  myTypeWords[0] = aType ? aType->GetArmor() : 0;
  myTypeWords[1] = aType ? aType->GetHealth() : 0;
  myTypeWords[2] = aType ? aType->GetMaxNumSquads() : 0;
  myTypeWords[3] = aType ? (int)aType->IsDestroyable() : 0;
  myTypeWords[4] = aType ? (int)aType->IsBlastable() : 0;
  myTypeWords[5] = 0;
  for (int& w : myFurtherWords)
    w = -1;
}

void SY_CAI_Building::OnDestroyed()
{
  myAliveFlag = 0;
  // Only the terrain is told. The record stays findable, so a second report of zero or less comes
  // here again.
  if (myOwner)
    myOwner->RemoveBuildingFromTerrain(myId);
}

void SY_CAI_Building::GetGridCell(int& anX, int& aZ) const
{
  anX = myGridCellX;
  aZ = myGridCellZ;
}

void SY_CAI_Building::SetGridCell(int anX, int aZ)
{
  myGridCellX = anX;
  myGridCellZ = aZ;
}

bool SY_CAI_Building::SetPositionXY(float anX, float aY)
{
  myX = anX;
  myY = aY;
  return true;
}

int SY_CAI_Building::GetTypeWord(int anIndex) const
{
  return anIndex >= 0 && anIndex < NUM_TYPE_WORDS ? myTypeWords[anIndex] : 0;
}

// ---- Container ----------------------------------------------------------------------------

SY_CAI_BuildingContainer::SY_CAI_BuildingContainer(const SYCO_MissionInfo* aMission, SY_CAI_BuildingOwner* anOwner)
  : myBuildings(200, 50),
    myGrid(KC_Vector2f(GRID_MIN, GRID_MIN), KC_Vector2f(GRID_MAX, GRID_MAX), GRID_CELLS),
    myMission(aMission),
    myOwner(anOwner)
{
}

SY_CAI_BuildingContainer::~SY_CAI_BuildingContainer()
{
  for (SY_CAI_Building* b : myBuildings)
  {
    // The grid holds bare pointers, so a filed building leaves it before being deleted. A negative
    // cell marks one that was never filed.
    if (b->myGridCellX >= 0)
      myGrid.Remove(b);
    delete b;
  }
  myBuildings.RemoveAll();
}

bool SY_CAI_BuildingContainer::CreateBuilding2(const ZAVO_BuildingType* aType, void* someData, int32_t anId,
                                              const KC_Vector3f& aPosition)
{
  SY_CAI_Building* b = new (std::nothrow) SY_CAI_Building(anId, aPosition, aType, someData, myOwner);
  if (!b)
  {
    KC_ERROR("Failed to load slot file '%s'", aType && aType->GetSlotFileName() ? aType->GetSlotFileName() : "");
    return false;
  }
  // The grid covers [min, max + one cell) on both axes.
  const float locCell = (GRID_MAX - GRID_MIN) / (float)(GRID_CELLS - 1);
  // 48 cells have 47 steps between the limits: 3476 / 47 is about 73.96, so the end lies near
  // 2579.96.
  const float locEnd = GRID_MAX + locCell;
  // Written as a negated range so that a NaN coordinate, which fails every comparison, is refused
  // too.
  if (!(aPosition.x >= GRID_MIN && aPosition.x < locEnd && aPosition.z >= GRID_MIN && aPosition.z < locEnd))
  {
    KC_ERROR("SY_CAI_BuildingContainer: building %d at (%f, %f) lies outside the building grid", (int)anId,
             aPosition.x, aPosition.z);
    delete b;
    return false;
  }
  if (!myBuildings.Add(b))
  {
    delete b;
    return false;
  }
  if (!myGrid.Add(b))
  {
    // The building stays in the list and counts as created. Resetting the cell keeps the
    // destructor from removing it from a grid that does not hold it.
    b->SetGridCell(-1, -1);
    KC_ERROR("SY_CAI_BuildingContainer: building %d could not be filed in the grid", (int)anId);
  }
  return true;
}

SY_CAI_Building* SY_CAI_BuildingContainer::FindBuilding(int32_t anId) const
{
  for (SY_CAI_Building* b : myBuildings)
  {
    if (b->GetId() == anId)
      return b;
  }
  return nullptr;
}

bool SY_CAI_BuildingContainer::ReportState(int aState, int32_t anId)
{
  SY_CAI_Building* b = FindBuilding(anId);
  if (!b)
  {
    KC_ERROR("Failed to find building %d", (int)anId);
    // An unknown id also yields true, so callers who need to know look the building up first, as
    // SY_CAI_CommanderAI_Data::BuildingDamaged() does.
    return true;
  }
  b->SetState(aState);
  if (aState <= 0)
    b->OnDestroyed();
  return true;
}

bool SY_CAI_BuildingContainer::Init(void* someData, const ZAVO_BuildingTypeSet* aTypeSet)
{
  bool locComplete = true;
  for (int locSet = 0; locSet < 3 && myMission && locComplete; ++locSet)
  {
    const Zek* locList = myMission->GetInstanceList(1, locSet);
    const int n = locList ? locList->GetNumMembers() : 0;
    for (int i = 0; i < n; ++i)
    {
      const Zek* locInstance = locList->GetMember((unsigned)i);
      if (!locInstance)
        continue;
      const char* locTypeName = locInstance->GetMemberValue("myType", 2);
      const Zek* locPropType = myMission->GetPropType(locTypeName ? locTypeName : "");
      if (!locPropType)
      {
        KC_ERROR("Failed to find building type data '%s'", locTypeName ? locTypeName : "");
        // An unknown prop type ends the whole walk through all three sets, keeping the buildings
        // made so far. Other skipped or failed instances leave the result true.
        locComplete = false;
        break;
      }
      const char* locSlotFile = locPropType->GetMemberValue("mySlotFile", 2);
      if (!locSlotFile || !*locSlotFile)
        continue;
      KC_Vector3f locPosition;
      float locHeading = 0;
      SYCO_ReadPositionAndHeading(locInstance, locPosition, locHeading);
      if (!myMission->IsInsidePlayfield(locPosition))
        continue;
      const ZAVO_BuildingType* locType = aTypeSet ? aTypeSet->GetBuildingType(locPropType->GetNameHash()) : nullptr;
      if (!locType || !CreateBuilding2(locType, someData, (int32_t)locInstance->GetNameHash(), locPosition))
        KC_ERROR("Failed to create building of type '%s'", locTypeName ? locTypeName : "");
    }
  }
  KC_DEBUG("SY_CAI_BuildingContainer: %d buildings from a set of %d different types created successfully.",
           myBuildings.Count(), aTypeSet ? aTypeSet->GetNumTypes() : 0);
  return locComplete;
}
