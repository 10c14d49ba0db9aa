/*
 * Keeps the units of the game in a table indexed by unit id and answers questions about them: by
 * id, by radius, by screen rectangle, by cursor ray, by owner and by squad. Creation enters a unit
 * in the table, the spatial grid and the game object container; removal takes it out of those and
 * out of the unit and building relations before the object is deleted. The per-frame update lets
 * each unit move first and then refiles it, so radius queries depend on that step having run.
 * Point, rectangle and pick queries share one filter that hides excluded, carried and, on request,
 * housed units. The latest container built is also reachable through a static pointer, which the
 * static lookups and the radius service use.
 */
#include "syp_unitcontainer.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "syco_directory.h"
#include "syco_iplayer.h"
#include "syco_map.h"
#include "syco_playerinfo.h"
#include "zavo_collisionobject_hierarchy.h"
#include "syco_unittype.h"
#include "syp_building.h"
#include "syp_buildingrelation.h"
#include "syp_effectcontainer.h"
#include "syp_physrep.h"
#include "syp_predefinedsquad.h"
#include "syp_squadcontainer.h"
#include "syp_unit.h"
#include "syp_unitrelation.h"
#include "syp_unitservices.h"
#include "syp_visualrep.h"
#include "sy3d_rep.h"
#include "zavo_collisionobject.h"
#include "zavo_statemanager.h"
#include "kf_file.h"
#include "syco_missioninfo.h"
#include "zavp_fencecontainer.h"
#include "zavp_gameobjectcontainer.h"
#include "zavp_root.h"
#include "zek.h"

#include <cstdio>

#include <cmath>

SYP_UnitContainer* SYP_UnitContainer::ourUnitContainer = nullptr;
SYP_UnitContainer::WorldLineTest SYP_UnitContainer::ourWorldLineTest = nullptr;
SYP_UnitContainer::Hooks SYP_UnitContainer::ourHooks = {nullptr, nullptr, nullptr, nullptr};

namespace
{
  // The order is the icon index: entry i is the member name whose value lands in myIcons[i] and is
  // handed out by GetCombinedTypeIcon(i). Reordering a name here changes the icon a given index
  // returns.
  const char* const locIconMembers[SYP_UnitContainer::NUM_ICONS] = {
    "myIconHeavyArmor", "myIconMediumArmor", "myIconArtillery",    "myIconHeli",          "myIconAttackHeli",
    "myIconInfantry",   "myIconAntiAir",     "myIconEngineer",     "myIconTroopTransport",
  };

  // Height is ignored and the result stays squared, so callers compare it with a squared radius
  // and need no root.
  float locDistance2XZ(const KC_Vector3f& a, float anX, float aZ)
  {
    const float dx = a.x - anX;
    const float dz = a.z - aZ;
    return dx * dx + dz * dz;
  }

  bool locHasRect(const KC_Rect& aRect)
  {
    // Four times -1 is the mark for a unit without a screen rectangle. Comparing the whole
    // rectangle lets a real one with a single edge at -1 still count.
    return aRect != KC_Rect{-1.0f, -1.0f, -1.0f, -1.0f};
  }

  bool locIsInfantry(const SYP_Unit& aUnit)
  {
    return aUnit.GetUnitType() && aUnit.GetUnitType()->GetType() == SYCO_UnitType::TYPE_INFANTRY;
  }

  // Squared distance from aPoint to the line through aStart along aDirection.
  float locLineDistance2(const KC_Vector3f& aPoint, const KC_Vector3f& aStart, const KC_Vector3f& aDirection)
  {
    // Projects the point on the line and measures what is left over. With aStart at the origin,
    // direction (2,0,0) and point (3,4,0), the squared length is 4, t is 6/4 = 1.5, the remainder
    // is (0,4,0) and the result 16. Dividing by the squared length means aDirection need not be
    // normalised, and t is not clamped, so the line runs on past both ends.
    const KC_Vector3f d = aPoint - aStart;
    const float locLength2 = aDirection.x * aDirection.x + aDirection.y * aDirection.y + aDirection.z * aDirection.z;
    // A zero direction has no line to project on and would divide by zero; the distance to aStart
    // itself is used.
    if (locLength2 <= 0.0f)
      return d.x * d.x + d.y * d.y + d.z * d.z;
    const float t = (d.x * aDirection.x + d.y * aDirection.y + d.z * aDirection.z) / locLength2;
    const KC_Vector3f locOff = d - aDirection * t;
    return locOff.x * locOff.x + locOff.y * locOff.y + locOff.z * locOff.z;
  }

  // A plain function, since the service table holds a function pointer and not an object. It looks
  // up the container at call time and adds nothing to anOut when there is none.
  void locServiceUnitsInRadius(float anX, float aZ, float aRadius, KC_GrowingArray<SYP_Unit*>& anOut)
  {
    if (SYP_UnitContainer::ourUnitContainer)
      SYP_UnitContainer::ourUnitContainer->GetUnitsInRadius(anX, aZ, aRadius, anOut);
  }
}

KC_Vector3f SYP_UnitGridAccess::GetPosition(SYP_Unit* const& aUnit)
{
  return *aUnit->GetPosition();
}

KM_GridCell SYP_UnitGridAccess::GetCell(SYP_Unit* const& aUnit)
{
  // The unit itself remembers the cell it is filed under, in its first grid cell entry. Column
  // stands for x and row for z, here and in SetCell; the two must agree or the grid would look for
  // the unit in the wrong cell.
  return KM_GridCell{aUnit->myGridCells[0].myColumn, aUnit->myGridCells[0].myRow};
}

void SYP_UnitGridAccess::SetCell(SYP_Unit* const& aUnit, const KM_GridCell& aCell)
{
  aUnit->myGridCells[0].myColumn = aCell.x;
  aUnit->myGridCells[0].myRow = aCell.z;
}

// ---- Iterator ---------------------------------------------------------------------------------

bool SYP_UnitContainer::Iterator::First()
{
  // Starting from -1 makes slot 0 the first one looked at. In an empty table the id becomes
  // MAX_UNITS, and IsDone is true at once because 0 >= 0.
  myId = (uint16_t)myContainer.NextId(-1);
  myVisited = 0;
  return true;
}

bool SYP_UnitContainer::Iterator::IsDone()
{
  // The end is judged by the number of units visited against the live myCount, so a walk relies on
  // no unit being added or removed until it is over.
  return myVisited >= myContainer.myCount;
}

SYP_Unit* SYP_UnitContainer::Iterator::CurrentItem()
{
  SYP_Unit* locUnit = myContainer.GetUnit(myId);
  // Valid only while IsDone is false; past the end the id is MAX_UNITS and the lookup gives null.
  KC_ASSERT_TEXT(locUnit, "unit");
  return locUnit;
}

bool SYP_UnitContainer::Iterator::Next()
{
  myId = (uint16_t)myContainer.NextId(myId);
  // With units 3 and 8, First stands on 3, the first Next moves to 8 with one visited, and the
  // second finds nothing more and sets the visited number to myCount, which ends the walk.
  if (myId < MAX_UNITS)
    ++myVisited;
  else
    myVisited = myContainer.myCount;
  return true;
}

// ---- Construction -----------------------------------------------------------------------------

SYP_UnitContainer::SYP_UnitContainer(SYP_EffectContainer* someEffects, SYP_UnitRelation* someUnitRelations,
                                     SYP_BuildingRelation* someBuildingRelations, SYCO_PlayerInfo* aLocalPlayerInfo,
                                     SYCO_Map* aMap, ZAVP_GameObjectContainer* someGameObjects)
  : myGameObjects(someGameObjects),
    myEffects(someEffects),
    myUnitRelations(someUnitRelations),
    myBuildingRelations(someBuildingRelations),
    myCount(0),
    myInitedFlag(false),
    myTimeFrozenFlag(false),
    myLocalPlayerInfo(aLocalPlayerInfo),
    myGrid(KC_Vector2f(GRID_MINIMUM, GRID_MINIMUM), KC_Vector2f(GRID_MAXIMUM, GRID_MAXIMUM), GRID_CELLS),
    myHoveredResident(nullptr),
    myCursorX(-1.0f),
    myCursorY(-1.0f),
    myInfantryAnimationTable(nullptr)
{
  // Set before the type data is looked up below, because that part may return early and the static
  // lookups must work all the same.
  ourUnitContainer = this;
  // The units' radius question goes to the process-wide table.
  SYP_UnitServices::ourGetUnitsInRadius = locServiceUnitsInRadius;
  for (SYP_Unit*& locSlot : myUnits)
    locSlot = nullptr;
  myRayCandidates.Init(10, 10, true);
  myScratch.Init(80, 80, true);

  const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  const Zek* locTypes = locData ? locData->GetMember("myPlayState.myCombinedTypes", 0) : nullptr;
  // Missing type data costs the container its icons but nothing else: the table, grid and scratch
  // arrays are already set up at this point.
  if (!locTypes)
  {
    KC_ERROR("Could not find directory.zek: myPlayState.myCombinedTypes");
    return;
  }
  for (int i = 0; i < NUM_ICONS; ++i)
  {
    const char* locName = locTypes->GetMemberValue(locIconMembers[i], 0);
    // A missing member is stored as empty text, so one absent icon does not stop the others from
    // loading.
    myIcons[i] = locName ? locName : "";
  }
}

SYP_UnitContainer::~SYP_UnitContainer()
{
  // The units go first, while the static pointer still leads here and the shapes handed to them
  // still have this container's reference.
  DeleteAllUnits();
  // A newer container may have taken over the static pointer, and then it must be left alone. The
  // service entry is likewise cleared only if it still holds this file's function.
  if (ourUnitContainer == this)
  {
    ourUnitContainer = nullptr;
    if (SYP_UnitServices::ourGetUnitsInRadius == locServiceUnitsInRadius)
      SYP_UnitServices::ourGetUnitsInRadius = nullptr;
  }
  for (auto& locShape : myTypeShapes)
    locShape.second->Release();
}

// ---- Units ------------------------------------------------------------------------------------

ZAVO_CollisionObject* SYP_UnitContainer::GetTypeShape(SYCO_UnitType& aType)
{
  // The type's own shape wins. The cast is there because the unit's constructor is handed a
  // non-const pointer.
  if (aType.GetCollisionObject())
    return const_cast<ZAVO_CollisionObject*>(static_cast<const ZAVO_CollisionObject*>(aType.GetCollisionObject()));
  // Indexing inserts a null entry for a type seen for the first time, which the next test fills.
  // Units of one type therefore share a single sphere of the type's radius.
  ZAVO_CollisionObject*& locShape = myTypeShapes[&aType];
  if (!locShape)
  {
    locShape = new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), aType.GetRadius(), aType.GetMaterial());
    // This is the container's own reference, given back in the destructor; it keeps the sphere
    // alive while no unit of the type exists.
    locShape->AddRef();
  }
  return locShape;
}

// Returns null on every refusal. The cheap checks on the id, type and position come before
// anything is allocated, and the unit is counted only after the grid has accepted it.
SYP_Unit* SYP_UnitContainer::CreateUnit(const Creation& v)
{
  if (v.myUnitId >= MAX_UNITS)
  {
    KC_ERROR("Unit id %u is outside the unit table (0-%d); unit not created", (unsigned)v.myUnitId, MAX_UNITS - 1);
    return nullptr;
  }
  // A taken id is refused without an error message, and the unit already there stays untouched.
  if (myUnits[v.myUnitId])
    return nullptr;
  KC_ASSERT_TEXT(myInitedFlag, "myInitedFlag==true");
  if (!v.myUnitType)
  {
    KC_ERROR("Unit %u has no unit type; unit not created", (unsigned)v.myUnitId);
    return nullptr;
  }
  // The grid covers a half-open range: a position exactly on GRID_MINIMUM is accepted, one exactly
  // on locLast is refused because it would fall in the cell after the last.
  const float locLast = GRID_MINIMUM + GRID_CELL_SIZE * (float)GRID_CELLS;
  if (!KC_Misc::SanityCheckFloat(v.myPosition.x) || !KC_Misc::SanityCheckFloat(v.myPosition.z) ||
      v.myPosition.x < GRID_MINIMUM || v.myPosition.z < GRID_MINIMUM || v.myPosition.x >= locLast ||
      v.myPosition.z >= locLast)
  {
    KC_ERROR("Unit %u at (%.1f, %.1f) lies outside the unit grid; unit not created", (unsigned)v.myUnitId,
             v.myPosition.x, v.myPosition.z);
    return nullptr;
  }

  // The default state is looked up first, so that a unit that cannot get it
  // is never stored.
  const char* locStateName = v.myUnitType->GetDefaultState();
  ZAVO_StateManager* locStates = ZAVO_StateManager::GetInstance();
  ZAVO_State* locState =
    locStates && locStateName ? locStates->GetState(KC_Adler32Hash(locStateName)) : nullptr;

  SYP_Unit* locUnit = new SYP_Unit(
    v.myPersistenceKey, myEffects, myUnitRelations, myBuildingRelations, v.myOwner, v.myTeam, v.myUnitId,
    v.myUnitType, v.myPosition, v.myHeading, v.myHealth, v.myFireBehaviour, v.myExperience, v.myPropContainer,
    v.mySquadId, myLocalPlayerInfo, GetTypeShape(*v.myUnitType), v.myFortificationId, v.myDirectFirePlayerSlot,
    v.myIsReplacementFlag);
  // The table, the grid and the count have not been touched yet, so this failure and the next one
  // have no entry to take back.
  if (!locUnit->Setup(v.myUnitFeedback))
  {
    delete locUnit;
    return nullptr;
  }
  if (!locState)
  {
    KC_ERROR("DESIGNTEAM: Invalid default state %s scripted in zav_states.velm", locStateName ? locStateName : "");
    delete locUnit;
    return nullptr;
  }
  // The slot is filled before SetState, so a lookup by id already finds the unit while it enters
  // its first state.
  myUnits[v.myUnitId] = locUnit;
  locUnit->SetState(locState, 0.0f);
  if (v.myUnitType->GetType() == SYCO_UnitType::TYPE_INFANTRY)
    locUnit->SetAnimationTable(myInfantryAnimationTable);
  if (!myGrid.Add(locUnit))
  {
    KC_ERROR("Unit %u could not enter the unit grid; unit not created", (unsigned)v.myUnitId);
    // Undoes the entry made above. The count has not been raised yet and the game object container
    // has not been told, so neither needs correcting.
    myUnits[v.myUnitId] = nullptr;
    delete locUnit;
    return nullptr;
  }
  if (myGameObjects)
    myGameObjects->Add(locUnit);
  ++myCount;
  // A unit that arrives while time stands still is frozen like the rest, unless its spawn source
  // asks for the exception.
  if (myTimeFrozenFlag && v.mySpawnSource != SPAWN_SOURCE_UNFROZEN)
    locUnit->Freeze(true);
  return locUnit;
}

SYP_Unit* SYP_UnitContainer::GetUnit(int anId) const
{
  // Only the low 16 bits of the id are used. A negative id such as -1 turns into 65535 and fails
  // the range test, so one comparison covers both ends.
  const uint16_t locId = (uint16_t)anId;
  return locId < MAX_UNITS ? myUnits[locId] : nullptr;
}

SYP_Unit* SYP_UnitContainer::LookupUnit(int anId)
{
  return ourUnitContainer ? ourUnitContainer->GetUnit(anId) : nullptr;
}

SYP_PredefinedSquad* SYP_UnitContainer::GetSquad(int aSquadId)
{
  return SYP_SquadContainer::ourLocalSquads ? SYP_SquadContainer::ourLocalSquads->FindSquad(aSquadId) : nullptr;
}

SYP_PredefinedSquad* SYP_UnitContainer::GetSquadOfUnit(int anId)
{
  SYP_Unit* locUnit = LookupUnit(anId);
  return locUnit ? GetSquad(locUnit->GetSquadId()) : nullptr;
}

// Cuts the links that hold the unit's address. It must run while the unit is still alive, since
// the grid reads the unit's stored cell and the relations are searched by its pointer.
void SYP_UnitContainer::ForgetUnit(SYP_Unit& aUnit)
{
  myGrid.Remove(&aUnit);
  if (myGameObjects)
    myGameObjects->Remove(&aUnit);
  if (myUnitRelations)
    myUnitRelations->DestroyRelationsOfUnit(&aUnit);
  if (myBuildingRelations)
    myBuildingRelations->DestroyRelationsOfUnit(&aUnit);
}

// Expects an id that GetUnit has just confirmed: the slot is indexed without a range test, using
// the same 16-bit cast. ForgetUnit has to come first, or the grid would keep a pointer to a
// deleted unit.
void SYP_UnitContainer::DiscardUnit(int anId)
{
  SYP_Unit*& locSlot = myUnits[(uint16_t)anId];
  delete locSlot;
  locSlot = nullptr;
  KC_ASSERT_TEXT(myCount, "myCount");
  // The test keeps the count from dropping below zero in builds where the assertion does not stop
  // the program.
  if (myCount)
    --myCount;
}

bool SYP_UnitContainer::RemoveUnit(int anId)
{
  SYP_Unit* locUnit = GetUnit(anId);
  if (!locUnit)
    return false;
  ForgetUnit(*locUnit);
  DiscardUnit(anId);
  return true;
}

// Copies what the death effect needs out of a unit that is about to be deleted. Without a
// destruction record, the hit direction, explosion force and killer id keep the values the record
// was created with.
void SYP_UnitContainer::MakeDeathRecord(const SYP_Unit& aUnit, const SYCO_UnitDestruction* aDestruction,
                                        SYP_UnitDeathRecord& anOut) const
{
  const SYCO_UnitType* locType = aUnit.GetUnitType();
  anOut.myUnitType = locType;
  const SYP_VisualRep* locVisual = aUnit.GetVisualRep();
  if (const KC_Matrix44* locTransform = locVisual ? locVisual->GetModelTransform() : nullptr)
    for (int r = 0; r < 3; ++r)
      anOut.myRotation[r] = KC_Vector3f((*locTransform)(r, 0), (*locTransform)(r, 1), (*locTransform)(r, 2));
  if (locVisual && locType && locType->GetType() == SYCO_UnitType::TYPE_INFANTRY && locVisual->GetModel())
  {
    anOut.myAnimationState = locVisual->GetAnimationName();
    // The corpse starts in the soldier's pose: every bone's state and time.
    if (const KR_MainObject* locObject = locVisual->GetModel()->myMainObject)
      anOut.myPose.reset(locObject->GetPose(), &KR_MainObject::DeletePose);
  }
  anOut.myPosition = *aUnit.GetPosition();
  // An amphibian's wreck floats: never below the water less half the
  // depth its body sinks to.
  const SYCO_Map* locMap = SYP_UnitServices::ourMap ? SYP_UnitServices::ourMap : SYCO_Map::GetInstance();
  if (locMap && aUnit.GetPathType() == SYCO_UnitType::PATH_AMPHIBIANS)
  {
    const SYP_PhysRep* locPhysRep = locVisual ? locVisual->GetPhysRep() : nullptr;
    // A body that sinks 2 deep passes 1 here; without a physical representation the allowance is
    // 0. The position is only ever raised to the floor, so a wreck already above it stays where it
    // is.
    const float locHalfDepth = locPhysRep ? 0.5f * locPhysRep->GetWaterDepth() : 0.0f;
    const float locFloor = locMap->GetYAboveWater(anOut.myPosition.x, anOut.myPosition.z, locHalfDepth);
    if (anOut.myPosition.y < locFloor)
      anOut.myPosition.y = locFloor;
  }
  if (aDestruction)
  {
    anOut.myHitDirection = aDestruction->myKillerHitDirection;
    // The record's value of the killing hit is its explosion force.
    anOut.myExplosionForce = aDestruction->myDeathTime;
    anOut.myKillerId = aDestruction->myKillerId;
  }
  anOut.myVelocity = aUnit.GetMoverVelocity();
}

bool SYP_UnitContainer::DestroyUnit(int anId, bool aShowDeathEffectFlag, const SYCO_UnitDestruction* aDestructionRecord)
{
  SYP_Unit* locUnit = GetUnit(anId);
  if (!locUnit)
    return false;
  ForgetUnit(*locUnit);
  // The building keeps its own list of residents by id, so it is told before the id is freed for
  // another unit.
  if (SYP_Building* locBuilding = locUnit->GetBuilding())
    locBuilding->RemoveResident(locUnit->GetUnitId());
  if (aShowDeathEffectFlag && myEffects)
  {
    // The record has to be made before DiscardUnit, because it reads the unit's position, model
    // and velocity.
    SYP_UnitDeathRecord locRecord;
    MakeDeathRecord(*locUnit, aDestructionRecord, locRecord);
    myEffects->CreateUnitDeathEffect(locRecord);
  }
  DiscardUnit(anId);
  return true;
}

void SYP_UnitContainer::DeleteAllUnits()
{
  // The relations forget each unit first, so that no record outlives one.
  for (SYP_Unit*& locSlot : myUnits)
  {
    if (!locSlot)
      continue;
    ForgetUnit(*locSlot);
    delete locSlot;
    locSlot = nullptr;
  }
  myCount = 0;
}

// ---- Every frame ------------------------------------------------------------------------------

void SYP_UnitContainer::Update()
{
  for (SYP_Unit* locUnit : myUnits)
  {
    if (!locUnit)
      continue;
    // Moving comes before refiling, so that the grid cell matches the new position. The pointer is
    // used again after Update returns, so a unit must not be deleted from inside its own Update.
    locUnit->Update();
    myGrid.Move(locUnit);
    if (myGameObjects)
      myGameObjects->Move(locUnit);
    if (myFences)
      myFences->UnitTouches(*locUnit);
  }
}

// Brings the grid in line with positions changed outside Update, without running the units or
// touching the game object container and the fences.
void SYP_UnitContainer::RefileUnits()
{
  for (SYP_Unit* locUnit : myUnits)
    if (locUnit)
      myGrid.Move(locUnit);
}

void SYP_UnitContainer::UpdateLOS(const uint32_t* someVisibleBits)
{
  for (int i = 0; i < MAX_UNITS; ++i)
    if (myUnits[i])
      myUnits[i]->SetActive((someVisibleBits[i >> 5] >> (i & 31)) & 1u);
}

void SYP_UnitContainer::DrawDebug()
{
  for (SYP_Unit* locUnit : myUnits)
    if (locUnit)
      locUnit->DrawDebug();
}

void SYP_UnitContainer::ClearWasHit()
{
  for (SYP_Unit* locUnit : myUnits)
    if (locUnit)
      locUnit->ClearWasHit();
}

int SYP_UnitContainer::GetMaintenanceSum(const SYCO_PlayerInfo* anOwner) const
{
  int locSum = 0;
  // Owners are compared by pointer, so a null anOwner sums the units that have no owner.
  // CountUnits behaves the same way.
  for (SYP_Unit* locUnit : myUnits)
    if (locUnit && locUnit->GetOwnerRecord() == anOwner)
      locSum += locUnit->GetMaintenance();
  return locSum;
}

int SYP_UnitContainer::CountUnits(const SYCO_PlayerInfo* anOwner) const
{
  int locCount = 0;
  for (SYP_Unit* locUnit : myUnits)
    if (locUnit && locUnit->GetOwnerRecord() == anOwner)
      ++locCount;
  return locCount;
}

bool SYP_UnitContainer::ReloadUnitTypes()
{
  KC_DEBUG("Reloading unittypes.");
  for (SYP_Unit* locUnit : myUnits)
    if (locUnit && !locUnit->ReloadParasites())
      return false;
  return true;
}

bool SYP_UnitContainer::WriteSpecialOutput(KF_File& aFile) const
{
  static const char locSeparator[] = "\n ---------------------------------------- \n";
  static const char locHeading[] = "\nSYP_Unitcontainer Special output:\n";
  // The sizes leave out the terminating zero, which would otherwise end up in the file.
  bool locOk = aFile.Write(locSeparator, sizeof(locSeparator) - 1) && aFile.Write(locHeading, sizeof(locHeading) - 1);
  const SYCO_MissionInfo* locMission = ZAVP_Root::ourMission;
  for (int i = 0; i < MAX_UNITS && locOk; ++i)
  {
    const SYP_Unit* locUnit = myUnits[i];
    if (!locUnit)
      continue;
    const SYCO_PlayerInfo* locOwner = locUnit->GetOwnerRecord();
    // 255 marks a unit whose slot cannot be told, because there is no mission or no owner.
    const uint8_t locSlot = locMission && locOwner ? locMission->GetSlotForPlayerInfo(locOwner) : (uint8_t)255;
    char locLine[96];
    // The line cannot be cut short: four numbers of at most 11 characters and 24 fixed ones make
    // 68, below the 96 of the buffer, so n is the true length to write.
    const int n = std::snprintf(locLine, sizeof(locLine), "Id: %3d - t:%d - uid:%3d - ut: %d\n", i,
                                locUnit->GetTeam(), (int)locSlot, locOwner ? locOwner->GetTeam() : 0);
    locOk = aFile.Write(locLine, (uint32_t)n);
  }
  locOk = locOk && aFile.Write(locSeparator, sizeof(locSeparator) - 1);
  // Close stands first so that it runs even after a failed write; the other order would skip it
  // and leave the file open.
  return aFile.Close() && locOk;
}

const char* SYP_UnitContainer::GetCombinedTypeIcon(int anIndex) const
{
  if (anIndex < 0 || anIndex >= NUM_ICONS)
  {
    KC_ERROR("Assertion failed: false (combined type %d has no icon)", anIndex);
    return "";
  }
  // Callers get a valid string in each case, also for an icon whose text was never set.
  return myIcons[anIndex].GetString() ? myIcons[anIndex].GetString() : "";
}

// ---- Queries ----------------------------------------------------------------------------------

int SYP_UnitContainer::NextId(int anId) const
{
  // Looks strictly after anId, so passing the current id moves on and passing -1 starts at slot 0.
  // MAX_UNITS is the answer when nothing follows.
  for (int i = anId + 1; i < MAX_UNITS; ++i)
    if (myUnits[i])
      return i;
  return anId < MAX_UNITS ? MAX_UNITS : anId + 1;
}

// The common filter of the queries. A unit is hidden while its exclude stack is above zero, while
// it sits in a container and is not selectable, and while it is in a building unless the caller
// asks for residents.
SYP_Unit* SYP_UnitContainer::GetQueryableUnit(int anId, bool anIncludeResidentsFlag) const
{
  SYP_Unit* locUnit = GetUnit(anId);
  if (!locUnit || locUnit->GetExcludeStack() > 0)
    return nullptr;
  if (locUnit->GetContainer() && !locUnit->IsSelectable())
    return nullptr;
  if (!anIncludeResidentsFlag && locUnit->GetBuildingId() >= 0 && locUnit->GetBuilding())
    return nullptr;
  return locUnit;
}

// Appends to anOut without emptying it, and does not apply GetQueryableUnit, so excluded, housed
// and frozen units are reported too.
void SYP_UnitContainer::GetUnitsInRadius(float anX, float aZ, float aRadius, KC_GrowingArray<SYP_Unit*>& anOut) const
{
  // Rounding up makes sure the square of cells covers the circle: a radius of 2.5 cells gives a
  // reach of 3 and a scan of 7 by 7 cells, less those outside the grid.
  const int locReach = (int)std::ceil(aRadius / GRID_CELL_SIZE);
  const int locColumn = (int)((anX - GRID_MINIMUM) / GRID_CELL_SIZE);
  const int locRow = (int)((aZ - GRID_MINIMUM) / GRID_CELL_SIZE);
  const float locRadius2 = aRadius * aRadius;
  for (int c = locColumn - locReach; c <= locColumn + locReach; ++c)
  {
    if (c < 0 || c >= GRID_CELLS)
      continue;
    for (int r = locRow - locReach; r <= locRow + locReach; ++r)
    {
      if (r < 0 || r >= GRID_CELLS)
        continue;
      const UnitGrid::CellArray& locCell = myGrid.GetCell(c, r);
      for (int i = 0; i < locCell.Count(); ++i)
        if (locDistance2XZ(*locCell[i]->GetPosition(), anX, aZ) <= locRadius2)
          anOut.Add(locCell[i]);
    }
  }
}

SYP_Unit* SYP_UnitContainer::GetUnitAtPoint(float anX, float aZ) const
{
  if (myTimeFrozenFlag)
    return nullptr;
  for (int i = 0; i < MAX_UNITS; ++i)
  {
    SYP_Unit* locUnit = GetQueryableUnit(i, false);
    // The first match in id order is returned, not the nearest one, when the circles of two units
    // overlap at this point.
    if (locUnit && locDistance2XZ(*locUnit->GetPosition(), anX, aZ) < locUnit->GetUnitType()->GetRadius2())
      return locUnit;
  }
  return nullptr;
}

void SYP_UnitContainer::GetSquadUnitIds(const SYP_Unit& aUnit, KC_GrowingArray<int>& anOut) const
{
  // Squad id 0 stands for no squad. Without this case, the loop would gather all the other units
  // that have none.
  if (aUnit.GetSquadId() == 0)
  {
    anOut.Add(aUnit.GetUnitId());
    return;
  }
  for (int i = 0; i < MAX_UNITS; ++i)
  {
    SYP_Unit* locUnit = GetQueryableUnit(i, true);
    if (locUnit && locUnit->GetSquadId() == aUnit.GetSquadId())
      anOut.Add(i);
  }
}

void SYP_UnitContainer::GetUnitsInScreenRect(const KC_Rect& R, KC_GrowingArray<int>& anOut,
                                             const SYCO_PlayerInfo* anOwner, bool anOwnerOnlyFlag) const
{
  // Emptied before the frozen test, so the caller does not keep the result of an earlier call.
  anOut.SetCount(0);
  if (myTimeFrozenFlag)
    return;
  for (int i = 0; i < MAX_UNITS; ++i)
  {
    SYP_Unit* locUnit = GetQueryableUnit(i, false);
    if (!locUnit)
      continue;
    // The extra null test matters when anOwner is null as well: units without an owner would
    // otherwise match it.
    if (anOwnerOnlyFlag && (!locUnit->GetOwnerRecord() || locUnit->GetOwnerRecord() != anOwner))
      continue;
    float px, py, h;
    bool locTaken;
    if (!locIsInfantry(*locUnit) && ourHooks.myProject &&
        ourHooks.myProject(*locUnit->GetPosition(), locUnit->GetUnitType()->GetSelectionRadius(), px, py, h))
    {
      // The projected unit is a square of half-size h around (px, py). For a rectangle from 100 to
      // 200, a unit at 205 with h 10 spans 195 to 215 and is taken; touching edges count.
      locTaken = R.x0 <= px + h && R.y0 <= py + h && R.x1 >= px - h && R.y1 >= py - h;
    }
    else
    {
      // Infantry, and units that could not be projected, fall back on the stored screen rectangle.
      // The mark for no rectangle is ruled out first, since its values could pass for a spot at
      // the screen's corner.
      const KC_Rect& S = locUnit->GetScreenRect();
      locTaken = locHasRect(S) && S.x1 >= R.x0 && R.x1 >= S.x0 && S.y1 >= R.y0 && R.y1 >= S.y0;
    }
    if (locTaken)
      anOut.Add(i);
  }
}

int SYP_UnitContainer::GetLocalTeam() const
{
  return myLocalPlayerInfo ? myLocalPlayerInfo->GetTeam() : 0;
}

bool SYP_UnitContainer::PickFilter(SYP_Unit& aUnit, bool anAnyTeamFlag, int aTypeMask) const
{
  // A mask of -1 lets all types pass; otherwise the bit numbered by the type must be set, so type
  // 3 needs a mask containing 8.
  if (aTypeMask != -1 && !(aTypeMask & (1 << aUnit.GetUnitType()->GetType())))
    return false;
  if (anAnyTeamFlag)
    return true;
  // Own and neutral team 0 units are accepted without asking the hook, as is any unit when no hook
  // is installed.
  if (aUnit.GetTeam() == GetLocalTeam() || aUnit.GetTeam() == 0 || !ourHooks.myAttackCursorState)
    return true;
  return ourHooks.myAttackCursorState(aUnit) != 3;
}

bool SYP_UnitContainer::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aKind,
                                 const ZAVO_GameObject* anIgnored) const
{
  // True means something is in the way. Units are tried first and the first one hit ends the
  // search; the world test runs only if none was, and is skipped when it has not been set.
  for (SYP_Unit* locUnit : myUnits)
    if (locUnit && static_cast<const ZAVO_GameObject*>(locUnit) != anIgnored &&
        locUnit->TestLine(aFrom, aTo, aKind, 0))
      return true;
  return ourWorldLineTest && ourWorldLineTest(aFrom, aTo, aKind, anIgnored);
}

SYP_Unit* SYP_UnitContainer::PickUnitAlongRay(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection,
                                              bool anAnyTeamFlag, int aTypeMask, bool aSelectionFlag)
{
  if (myTimeFrozenFlag)
    return nullptr;
  // The reach is 1000 times the length of aDirection, so a normalised direction looks 1000 units
  // ahead.
  return PickUnit(anOrigin, anOrigin + aDirection * 1000.0f, anAnyTeamFlag, aTypeMask, aSelectionFlag);
}

// Picks in three passes: screen rectangles under the cursor, then closeness to the line A-B, then
// the units' real shapes. A hit in the first pass ends the search. A unit found by the second is
// only a fallback for when the third finds no shape hit.
SYP_Unit* SYP_UnitContainer::PickUnit(const KC_Vector3f& A, const KC_Vector3f& B, bool anAnyTeamFlag, int aTypeMask,
                                      bool aSelectionFlag)
{
  myHoveredResident = nullptr;
  myRayCandidates.SetCount(0);

  // The screen pass: the rectangle under the cursor whose centre is nearest.
  SYP_Unit* locResult = nullptr;
  // This limit is a squared distance, so a rectangle's centre must be less than 100 from the
  // cursor even if the rectangle contains it.
  float locBest = 10000.0f;
  for (int i = 0; i < MAX_UNITS; ++i)
  {
    SYP_Unit* locUnit = GetQueryableUnit(i, true);
    if (!locUnit || locUnit->IsFrozen())
      continue;
    const KC_Rect& S = locUnit->GetScreenRect();
    if (!locHasRect(S) || !(S.x0 <= myCursorX && myCursorX <= S.x1 && S.y0 <= myCursorY && myCursorY <= S.y1))
      continue;
    // Noted before the filter and whether or not the unit wins, so the hovered resident can differ
    // from the returned unit. With several under the cursor, the highest id remains.
    if (locUnit->GetBuilding())
      myHoveredResident = locUnit;
    const float dx = (S.x0 + S.x1) * 0.5f - myCursorX;
    const float dy = (S.y0 + S.y1) * 0.5f - myCursorY;
    const float d = dx * dx + dy * dy;
    if (d < locBest && PickFilter(*locUnit, anAnyTeamFlag, aTypeMask))
    {
      locBest = d;
      locResult = locUnit;
    }
  }
  if (locResult)
    return locResult;

  // The ray pass: units near the line.
  const int locLocalTeam = GetLocalTeam();
  const KC_Vector3f locDirection = B - A;
  SYP_Unit* locCoarse = nullptr;
  locBest = 10000.0f;
  for (int i = 0; i < MAX_UNITS; ++i)
  {
    SYP_Unit* locUnit = GetQueryableUnit(i, false);
    if (!locUnit || locUnit->IsFrozen())
      continue;
    const bool locOwnTeam = locUnit->GetTeam() == locLocalTeam;
    // Own units are left out of this pass when anAnyTeamFlag is off. They can still be found by
    // the exact pass, through the wider candidate list built below.
    if (!anAnyTeamFlag && locOwnTeam)
      continue;
    // Own units are easier to hit than others. A selection radius of 4 gives 8 for an own unit,
    // and 6 for another, which the minimum then raises to 7.
    float locRadius = locUnit->GetUnitType()->GetSelectionRadius() * (locOwnTeam ? 2.0f : 1.5f);
    if (locRadius < 7.0f)
      locRadius = 7.0f;
    // The unit's position stands for the centre of its model's bounds.
    const float d = std::sqrt(locLineDistance2(*locUnit->GetPosition(), A, locDirection));
    if (d >= locRadius)
      continue;
    // Added before the filter, so a candidate may be one that PickFilter rejects; the exact pass
    // asks the filter again.
    myRayCandidates.Add(locUnit);
    if (d < locBest && PickFilter(*locUnit, anAnyTeamFlag, aTypeMask))
    {
      locBest = d;
      locCoarse = locUnit;
    }
  }
  // Nothing acceptable lay near the line, so the shapes of all queryable units are tried. A unit
  // listed twice by this does no harm, since the second hit is not nearer than the first.
  if (!locCoarse)
  {
    for (int i = 0; i < MAX_UNITS; ++i)
      if (SYP_Unit* locUnit = GetQueryableUnit(i, false))
        myRayCandidates.Add(locUnit);
    if (anAnyTeamFlag)
      return nullptr;
  }

  // The exact pass: the nearest hit of a candidate's own shape.
  locBest = 1000000.0f;
  for (int i = 0; i < myRayCandidates.Count(); ++i)
  {
    SYP_Unit* locUnit = myRayCandidates[i];
    KC_Vector3f locHit, locNormal;
    if (!locUnit->IntersectLine(A, B, locHit, locNormal))
      continue;
    const KC_Vector3f locOff = locHit - A;
    const float d = locOff.x * locOff.x + locOff.y * locOff.y + locOff.z * locOff.z;
    if (d < locBest && PickFilter(*locUnit, anAnyTeamFlag, aTypeMask))
    {
      locBest = d;
      locResult = locUnit;
    }
  }
  if (locResult)
    return locResult;
  // A coarse pick of an unmarked unit of a selected squad is no pick.
  if (locCoarse && ourHooks.myIsInSelectedSquad && ourHooks.myIsInSelectedSquad(*locCoarse) &&
      !(ourHooks.myIsMarked && ourHooks.myIsMarked(*locCoarse)))
    return nullptr;
  return locCoarse;
}

void SYP_UnitContainer::GetUnitsByDistance(const SYCO_UnitType* aType, const SYCO_PlayerInfo* anOwner, float anX,
                                           float aZ, float aMaxDistance, KC_GrowingArray<int>& anOut) const
{
  struct Keyed
  {
    float myKey;
    int myId;
  };
  anOut.SetCount(0);
  KC_GrowingArray<Keyed> locKeyed(16, 16, true);
  const float locMax2 = aMaxDistance * aMaxDistance;
  for (int i = 0; i < MAX_UNITS; ++i)
  {
    SYP_Unit* locUnit = GetQueryableUnit(i, false);
    if (!locUnit || locUnit->IsFrozen() || locUnit->GetUnitType() != aType || locUnit->GetOwnerRecord() != anOwner)
      continue;
    float d = locDistance2XZ(*locUnit->GetPosition(), anX, aZ);
    // Both sides are squared, and a unit at exactly aMaxDistance is left out.
    if (d >= locMax2)
      continue;
    // A taken key is lowered until it is free.
    for (bool locTaken = true; locTaken;)
    {
      locTaken = false;
      for (int k = 0; k < locKeyed.Count() && !locTaken; ++k)
        locTaken = locKeyed[k].myKey == d;
      if (locTaken)
        d -= 0.001f;
    }
    locKeyed.Add(Keyed{d, i});
  }
  locKeyed.Sort([](const Keyed& a, const Keyed& b) { return a.myKey < b.myKey; });
  for (int k = 0; k < locKeyed.Count(); ++k)
    anOut.Add(locKeyed[k].myId);
}

SYP_Unit* SYP_UnitContainer::GetNextUnit(int anId, const SYCO_PlayerInfo* anOwner) const
{
  // The count runs up to MAX_UNITS, so the unit anId itself is tried last and is returned when its
  // owner has no other that qualifies.
  for (int n = 1; n <= MAX_UNITS; ++n)
  {
    SYP_Unit* locUnit = myUnits[(((anId + n) % MAX_UNITS) + MAX_UNITS) % MAX_UNITS];
    if (locUnit && !locUnit->IsFrozen() && locUnit->GetOwnerRecord() == anOwner && locUnit->IsSelectable())
      return locUnit;
  }
  return nullptr;
}

SYP_Unit* SYP_UnitContainer::GetPreviousUnit(int anId, const SYCO_PlayerInfo* anOwner) const
{
  for (int n = 1; n <= MAX_UNITS; ++n)
  {
    // Adding MAX_UNITS brings a negative remainder back into the table: from id 0 with n = 1, the
    // remainder is -1 and the slot MAX_UNITS - 1.
    SYP_Unit* locUnit = myUnits[(((anId - n) % MAX_UNITS) + MAX_UNITS) % MAX_UNITS];
    if (locUnit && !locUnit->IsFrozen() && locUnit->GetOwnerRecord() == anOwner && locUnit->IsSelectable())
      return locUnit;
  }
  return nullptr;
}

// Squads are ordered by where their units stand in the table. If squad A holds ids 0 and 1, and
// squad B ids 2 and 3, the search from A starts at 0, passes 1 as its own and returns B at 2.
SYP_PredefinedSquad* SYP_UnitContainer::GetNextSquad(int aSquadId) const
{
  int locStart = 0;
  for (int i = 0; i < MAX_UNITS; ++i)
  {
    if (myUnits[i] && !myUnits[i]->IsFrozen() && myUnits[i]->GetSquadId() == aSquadId)
    {
      locStart = i;
      break;
    }
  }
  for (int n = 0; n < MAX_UNITS; ++n)
  {
    SYP_Unit* locUnit = myUnits[(locStart + n) % MAX_UNITS];
    if (locUnit && !locUnit->IsFrozen() && locUnit->GetSquadId() != aSquadId)
      if (SYP_PredefinedSquad* locSquad = GetSquad(locUnit->GetSquadId()))
        return locSquad;
  }
  return nullptr;
}

SYP_PredefinedSquad* SYP_UnitContainer::GetPreviousSquad(int aSquadId) const
{
  // Starts at the end of the table when the squad has no unfrozen unit, so the backward walk then
  // sees the highest ids first.
  int locStart = MAX_UNITS - 1;
  for (int i = 0; i < MAX_UNITS; ++i)
  {
    if (myUnits[i] && !myUnits[i]->IsFrozen() && myUnits[i]->GetSquadId() == aSquadId)
    {
      // The lowest id of the squad is the start here too, so walking back leaves the squad's
      // other, higher ids until after the wrap.
      locStart = i;
      break;
    }
  }
  for (int n = 0; n < MAX_UNITS; ++n)
  {
    SYP_Unit* locUnit = myUnits[((locStart - n) % MAX_UNITS + MAX_UNITS) % MAX_UNITS];
    if (locUnit && !locUnit->IsFrozen() && locUnit->GetSquadId() != aSquadId)
      if (SYP_PredefinedSquad* locSquad = GetSquad(locUnit->GetSquadId()))
        return locSquad;
  }
  return nullptr;
}

// Names the side of the unit that faces the source, from the direction in which the hit travels.
// The limit 0.7071 is about the cosine of 45 degrees.
int SYP_UnitContainer::GetHitSide(const KC_Vector3f& aSource, const KC_Vector3f& aUnitPosition, float aHeading)
{
  KC_Vector3f d = aUnitPosition - aSource;
  const float locLength = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Source and unit at the same spot leave d at zero; no limit is then passed and the result is
  // DIRECTION_LEFT.
  if (locLength > 0.0f)
    d = d * (1.0f / locLength);
  if (d.y > 0.7071f)
    return SYP_Unit::DIRECTION_BOTTOM;
  if (d.y < -0.7071f)
    return SYP_Unit::DIRECTION_TOP;
  const float s = std::sin(aHeading);
  const float c = std::cos(aHeading);
  // The heading's forward vector is (sin, cos) in x and z. A hit travelling the way the unit faces
  // comes from behind, hence a large positive f means the back.
  const float f = s * d.x + c * d.z;
  if (f > 0.7071f)
    return SYP_Unit::DIRECTION_BACK;
  if (f < -0.7071f)
    return SYP_Unit::DIRECTION_FRONT;
  // At heading 0, a source at (10,0,0) and a unit at the origin give d = (-1,0,0): f is 0, and 0 >
  // -1 selects the right side.
  return s * d.z > c * d.x ? SYP_Unit::DIRECTION_RIGHT : SYP_Unit::DIRECTION_LEFT;
}

void SYP_UnitContainer::NotifyNearbyInfantry(int anId)
{
  SYP_Unit* locUnit = GetUnit(anId);
  if (!locUnit || locUnit->IsFrozen() || locUnit->GetUnitType()->GetUnitCategory() != SYCO_UnitType::CATEGORY_INFANTRY)
    return;
  const KC_Vector3f locPosition = *locUnit->GetPosition();
  const float locTime = KI_Time::ourCurrentTime;
  // The unit that caused the event is not skipped: it lies at distance 0 from itself and reacts as
  // well, unless it is being transported.
  for (SYP_Unit* locOther : myUnits)
  {
    if (!locOther || locOther->GetUnitType()->GetUnitCategory() != SYCO_UnitType::CATEGORY_INFANTRY ||
        locOther->GetOwnerRecord() != locUnit->GetOwnerRecord())
      continue;
    const KC_Vector3f d = *locOther->GetPosition() - locPosition;
    // Height counts here, unlike in the grid queries, and the limit is exclusive: an offset of
    // (30,0,40) gives 900 + 1600 = 2500 and is just too far.
    if (d.x * d.x + d.y * d.y + d.z * d.z >= 50.0f * 50.0f)
      continue;
    if (myUnitRelations && myUnitRelations->GetRelated(SYP_UnitRelation::TYPE_TRANSPORT, nullptr, locOther))
      continue;
    locOther->ReactToNearbyEvent(locTime);
  }
}
