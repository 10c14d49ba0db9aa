/*
 * Keeps the units of a match in a fixed table of MAX_UNITS slots, where the slot index is the
 * unit's id, and owns them from creation to deletion. CreateUnit makes a new unit and
 * CreateDynamicMember rebuilds a saved one; both also enter it in the squad table, the unit and
 * extent grids, the hull grids if it has a mover, and the agent table if there is one. RemoveUnit
 * undoes those entries before it deletes the unit. UpdateTick runs the units in slot order, lets
 * the grids follow them and lands the queued blasts last. The area searches, the placement search
 * and the visibility pass read the state this leaves behind.
 */
#include "zar_unitcontainer.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syco_iplayer.h"
#include "syco_playerinfo.h"
#include "syco_map.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "zek.h"
#include "zar_game.h"
#include "zar_playercontainer.h"
#include "zar_simplecomponents.h"
#include "zar_abstractunitmover.h"
#include "zar_container.h"
#include "zavg_agentcontainer.h"
#include "zavg_python.h"
#include "zavo_collisionobject.h"
#include "zavo_deploymentzonemanager.h"
#include "zavo_navmeshmanager.h"
#include "zavo_teams.h"
#include "zavo_statemanager.h"
#include "syco_isfinite.h"

#include <cmath>
#include <cstdlib>

namespace
{
}

SYCO_DEFINE_PERSISTENT(ZAR_UnitContainer)

ZAR_UnitContainer::ZAR_UnitContainer(ZAR_Game* aGame, const KC_Vector2f& aMinimum, const KC_Vector2f& aMaximum,
                                     int aNrOfSubdivisions)
  : SYCO_Persistent<ZAR_UnitContainer>(0),
    myGame(aGame),
    myDamageModel(nullptr),
    myAgents(nullptr),
    myUnitTypes(nullptr),
    myExtentGrid(aMinimum, aMaximum, aNrOfSubdivisions),
    myRelations(&aGame->GetPlayers(), this),
    myResupply(&aGame->GetPlayers()),
    mySubGroups(this),
    myCoverGrid(this),
    myUnitGrid(aMinimum, aMaximum, aNrOfSubdivisions),
    myHullGrid(aMinimum, aMaximum, aNrOfSubdivisions),
    myHeavyHullGrid(aMinimum, aMaximum, aNrOfSubdivisions),
    myNextSquadId(1),
    myCount(0),
    myNextSearchId(0),
    myPlacementAreaFlag(false)
{
  for (unsigned i = 0; i < MAX_UNITS; ++i)
  {
    myUnits[i] = nullptr;
    // Every slot is free from the start of the match.
    myReuseTimes[i] = -1.0f;
  }
  // The sizes are given in bytes and must follow the members' types. Saving the squad counter
  // keeps a loaded match from handing out a squad id that a restored unit already carries, and
  // saving the reuse times keeps recently freed ids blocked.
  AddMemoryMember("myNextSquadId", &myNextSquadId, 4);
  AddMemoryMember("myNextSearchId", &myNextSearchId, 2);
  AddMemoryMember("myReuseTimes", myReuseTimes, sizeof(myReuseTimes));
}

// Writes one record per occupied slot, under the unit's own persistence key. The id and the type
// hash are what CreateDynamicMember needs to choose the slot and the type again, so the parameter
// names must match on both sides.
bool ZAR_UnitContainer::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (unsigned i = 0; i < MAX_UNITS; ++i)
  {
    const ZAR_Unit* locUnit = myUnits[i];
    if (!locUnit)
      continue;
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember("ZAR_UnitContainer::Unit", locUnit->GetKey());
    if (!locMember)
      return false;
    locMember->AddParameter("id", (int)i);
    locMember->AddParameter("type", (unsigned)locUnit->GetType()->GetNameHash());
  }
  return true;
}

// Rebuilds one unit from its record. The slot, type and default state are checked before the unit
// is built, so those failures have nothing to undo; a later failure deletes the unit before a
// slot, grid or squad refers to it.
bool ZAR_UnitContainer::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName != "ZAR_UnitContainer::Unit")
    return false;
  const int locId = aMember.GetParameterValueInt("id");
  // An occupied slot is refused as well, so two records with the same id cannot overwrite each
  // other and leak the first unit.
  if (locId < 0 || locId >= (int)MAX_UNITS || myUnits[locId])
  {
    KC_ERROR("ZAR_UnitContainer: the saved unit id %d is no free slot", locId);
    return false;
  }
  // The hash is read back as decimal text, which is why it goes through strtoul with base 10.
  const char* locTypeText = aMember.GetParameterValueString("type");
  const SYCO_UnitType* locType =
    myUnitTypes && locTypeText ? myUnitTypes->GetUnitTypeByHash((uint32_t)std::strtoul(locTypeText, nullptr, 10)) : nullptr;
  if (!locType)
  {
    KC_ERROR("ZAR_UnitContainer: the saved unit %d has an unknown type", locId);
    return false;
  }
  const char* locStateName = locType->GetDefaultState();
  ZAVO_StateManager* locStates = ZAVO_StateManager::GetInstance();
  ZAVO_State* locState = locStates && locStateName ? locStates->GetState(KC_Adler32Hash(locStateName)) : nullptr;
  if (!locState)
  {
    KC_ERROR("DESIGNTEAM: Invalid default state %s scripted in zav_states.velm", locStateName ? locStateName : "");
    return false;
  }
  ZAR_Unit::Creation locValues;
  locValues.myType = locType;
  locValues.myPersistenceKey = aMember.myKey;
  ZAR_Unit* locUnit = new ZAR_Unit((uint16_t)locId, locValues, &myGame->GetPlayers());
  locUnit->SetCollisionObject(GetTypeShape(locType));
  // The qualified call runs the base class version of SetPosition, not one that ZAR_Unit may
  // define itself.
  locUnit->ZAVG_GameObject_Static::SetPosition(locUnit->GetPosition());
  // The components are made again from the type.
  if (!locUnit->IsLoadedWhole() || !IsOnGrid(locUnit->GetPosition()) || !locUnit->RestoreLoadedState(locState) ||
      !locUnit->Infest())
  {
    KC_ERROR("ZAR_UnitContainer: the saved unit %d could not be restored", locId);
    delete locUnit;
    return false;
  }
  myUnits[locId] = locUnit;
  ++myCount;
  // The squad id is taken over as it was saved. Going through AddToSquadTable instead would draw a
  // fresh id for a unit whose id is 0.
  mySquads.SetUnitSquad(locUnit, locUnit->GetSquadId());
  myUnitGrid.Add(locUnit);
  ListPathHull(locUnit);
  myExtentGrid.Add(locUnit);
  if (myAgents)
    myAgents->AddAgent(locUnit, (unsigned)locId);
  return true;
}

// Returns true at once when no saved match is being loaded. Otherwise the three loads run in this
// order and stop at the first that fails; after a failure the container is emptied, so the caller
// gets either the whole saved set or no units.
bool ZAR_UnitContainer::LoadSaved()
{
  if (!SYCO_PersistenceManager::IsLoading())
    return true;
  if (myRelations.LoadMembers() && mySquadDefinitions.LoadMembers() && LoadMembers())
    return true;
  KC_ERROR("ZAR_UnitContainer::LoadSaved(): the saved units are damaged; none is kept");
  for (unsigned i = 0; i < MAX_UNITS; ++i)
    if (myUnits[i])
    {
      // The grids, the squad table and the agent table refer to the unit by pointer or id, so it
      // is taken out of them before the delete.
      Unlist(myUnits[i]);
      mySquads.RemoveUnit(myUnits[i]);
      if (myAgents)
        myAgents->RemoveAgent(i);
      delete myUnits[i];
      myUnits[i] = nullptr;
    }
  myCount = 0;
  myRelations.RemoveEverything();
  mySquadDefinitions.DeleteAll();
  // The table starts afresh, as if nothing had been loaded.
  myNextSquadId = 1;
  myNextSearchId = 0;
  for (float& locTime : myReuseTimes)
    locTime = -1.0f;
  return false;
}

// The units go before the type shapes, because units were handed those shapes by
// SetCollisionObject. The Release here pairs with the AddRef in GetTypeShape.
ZAR_UnitContainer::~ZAR_UnitContainer()
{
  // An agent table that outlives this one keeps none of its units.
  if (myAgents)
  {
    // A slot is cleared in the agent table when the unit there is really listed under that same
    // id.
    for (unsigned i = 0; i < MAX_UNITS; ++i)
      if (myUnits[i] && myUnits[i]->GetAgentId() == i)
        myAgents->RemoveAgent(i);
    myAgents->ForgetUnits();
  }
  for (ZAR_Unit*& locUnit : myUnits)
  {
    delete locUnit;
    locUnit = nullptr;
  }
  for (auto& locShape : myTypeShapes)
    locShape.second->Release();
}

// Returns one sphere per unit type, made on first request and shared by the units of that type.
// The map entry is taken by reference, so filling it in stores the new shape. A null type gets a
// sphere of radius 0.
ZAVO_CollisionObject* ZAR_UnitContainer::GetTypeShape(const SYCO_UnitType* aType)
{
  ZAVO_CollisionObject*& locShape = myTypeShapes[aType];
  if (!locShape)
  {
    locShape = new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), aType ? aType->GetRadius() : 0.0f, 0);
    locShape->AddRef();
  }
  return locShape;
}

// Limits where FindPlacement may put units. The corners are 2D, so their y holds the world's z, as
// the test in IsFreeGround shows.
void ZAR_UnitContainer::SetPlacementArea(const KC_Vector2f& aMinimum, const KC_Vector2f& aMaximum)
{
  myPlacementAreaFlag = true;
  myPlacementMinimum = aMinimum;
  myPlacementMaximum = aMaximum;
}

const SYCO_UnitType* ZAR_UnitContainer::FindType(const char* aName) const
{
  return myUnitTypes && aName ? myUnitTypes->GetUnitType(aName) : nullptr;
}

// Searches the table as a ring, starting after the slot examined last, so ids are spread over the
// table instead of the lowest free one coming back at once. Returns NO_UNIT if the table is full
// or the empty slots are still waiting out their reuse time.
unsigned ZAR_UnitContainer::GetFreeId()
{
  if (myCount >= MAX_UNITS)
    return ZAR_Unit::NO_UNIT;
  const float locNow = myGame->GetTime();
  for (unsigned locTry = 0; locTry < MAX_UNITS; ++locTry)
  {
    const unsigned locId = myNextSearchId;
    myNextSearchId = (uint16_t)((myNextSearchId + 1) % MAX_UNITS);
    // The comparison is strict: a unit removed at time 100 blocks its id until 106, and the id is
    // free again just after that. The starting value of -1 lets a slot pass even at time 0.
    if (!myUnits[locId] && locNow > myReuseTimes[locId])
    {
      // Reserves the id for one second even if the creation fails afterwards, so a failed attempt
      // does not get the same id again straight away.
      myReuseTimes[locId] = locNow + 1.0f;
      return locId;
    }
  }
  return ZAR_Unit::NO_UNIT;
}

float ZAR_UnitContainer::GroundHeight(float anX, float aZ, float aFallback) const
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  return locMap ? locMap->GetY(anX, aZ) : aFallback;
}

// Returns the deployment zone, 0 or 1, that a unit must be placed in, or -1 for no such limit. The
// limit needs spawn source 0, an active zone manager and a team that maps to one of the two
// indices.
int ZAR_UnitContainer::GetPlacementZoneIndex(const ZAR_Unit& aUnit) const
{
  if (aUnit.GetSpawnSource() != 0 || !ZAVO_DeploymentZoneManager::Exists() ||
      !ZAVO_DeploymentZoneManager::GetInstance()->IsActive() || !myGame->GetTeams())
    return -1;
  const int locIndex = myGame->GetTeams()->GetTeamIndex(aUnit.GetTeam());
  return locIndex == 0 || locIndex == 1 ? locIndex : -1;
}

// A point is free when it passes every test here: on the grid, inside the deployment zone and the
// placement area where these apply, passable for the unit's mover, and with no other unit near.
// The grid test comes first, so the later lookups get a point on the map.
bool ZAR_UnitContainer::IsFreeGround(const ZAR_Unit& aUnit, const KC_Vector3f& aPoint, int aZoneIndex) const
{
  if (!IsOnGrid(aPoint))
    return false;
  if (aZoneIndex >= 0 &&
      !ZAVO_DeploymentZoneManager::GetInstance()->IsInDeploymentZone(aPoint, (unsigned)aZoneIndex))
    return false;
  if (myPlacementAreaFlag && (aPoint.x < myPlacementMinimum.x || aPoint.x > myPlacementMaximum.x ||
                              aPoint.z < myPlacementMinimum.y || aPoint.z > myPlacementMaximum.y))
    return false;
  if (!IsPassableFor(aPoint, aUnit.GetMoverPathType()))
    return false;
  UnitList locNear;
  locNear.Init(8, 8, true);
  // The search radius is twice the unit's radius plus one: a unit of radius 3 needs 8 clear around
  // the point. The radius of the neighbours is not taken into account.
  myUnitGrid.GetObjectsInRadius(2.0f * (aUnit.GetRadius() + 1.0f), aPoint, locNear);
  for (int i = 0; i < locNear.Count(); ++i)
    if (locNear[i] != &aUnit)
      return false;
  return true;
}

bool ZAR_UnitContainer::IsPassableFor(const KC_Vector3f& aPoint, int aPathType)
{
  // Only a mesh of the path type can block; a match without one blocks nothing.
  const ZAVO_NavMeshManager* locNavigation = ZAVO_NavMeshManager::GetInstance();
  // A path type below 0 stands for no mover, and such a unit may be placed on ground of any kind.
  if (aPathType < 0 || !locNavigation || aPathType >= locNavigation->GetNumPathTypes())
    return true;
  return locNavigation->IsPassable(aPoint, aPathType);
}

// Answers for a type alone, before a unit of it exists, by reading the mover out of the type's
// component records. Other units, zones and the grid's edge are not looked at. A type without a
// mover record passes everywhere.
bool ZAR_UnitContainer::IsPositionPassableForType(const KC_Vector3f& aPosition, const SYCO_UnitType* aType) const
{
  if (!aType || !SYCO_IsFinite(aPosition))
  {
    KC_ERROR("ZAR_UnitContainer::IsPositionPassableForType(): refused %s",
             aType ? "a position that is not finite" : "a missing unit type");
    return false;
  }
  const Zek* locList = aType->GetParasites();
  for (int i = 0; locList && i < locList->GetNumMembers(); ++i)
  {
    const Zek* locRecord = locList->GetMember((unsigned)i);
    if (!locRecord)
      continue;
    const uint32_t locKind = locRecord->GetTypeHash();
    // Path type 0 is land and wood, 1 is land, and 2 is land and water, as the names read for
    // PythonMover show. The value stays -1 for a record that is no mover, which IsPassableFor lets
    // through.
    int locPathType = -1;
    if (locKind == KC_Adler32Hash("TankMover") || locKind == KC_Adler32Hash("WalkerMover") ||
        locKind == KC_Adler32Hash("VehicleMover"))
      locPathType = 1;
    else if (locKind == KC_Adler32Hash("HoverMover"))
      locPathType = 2;
    else if (locKind == KC_Adler32Hash("InfantryMover"))
      locPathType = 0;
    else if (locKind == KC_Adler32Hash("PythonMover"))
    {
      const char* locPath = locRecord->GetMemberValue("myPathType", 0);
      const uint32_t locHash = locPath ? KC_Adler32Hash(locPath) : 0;
      if (locHash == KC_Adler32Hash("LAND_PATH"))
        locPathType = 1;
      else if (locHash == KC_Adler32Hash("LAND_WOOD_PATH"))
        locPathType = 0;
      else if (locHash == KC_Adler32Hash("LAND_WATER_PATH"))
        locPathType = 2;
    }
    if (!IsPassableFor(aPosition, locPathType))
      return false;
  }
  return true;
}

// Tries the wanted point first and then rings around it, 10 further out each time up to 1500, and
// returns the first free point. If none is free it returns the wanted point after all, so a result
// is no proof of free ground. anOutTries counts the points tested, the wanted one included.
KC_Vector3f ZAR_UnitContainer::FindPlacement(const ZAR_Unit& aUnit, const KC_Vector3f& aWanted,
                                             int& anOutTries) const
{
  anOutTries = 1;
  const int locZoneIndex = GetPlacementZoneIndex(aUnit);
  if (IsFreeGround(aUnit, aWanted, locZoneIndex))
    return aWanted;
  int locPoints = 5;
  for (int k = 1; 10.0f * (float)k <= 1500.0f; ++k)
  {
    const float locRadius = 10.0f * (float)k;
    const float locStep = 6.283034f / (float)locPoints;
    // The first ring leaves out angle 0 and so tests 4 points. Its first candidate lies at angle
    // 1.257, which is about 3.1 further along x and 9.5 back along z.
    for (int j = k == 1 ? 1 : 0; j < locPoints; ++j)
    {
      ++anOutTries;
      const float locAngle = (float)j * locStep;
      const KC_Vector3f locCandidate(aWanted.x + locRadius * std::cos(locAngle), aWanted.y,
                                     aWanted.z - locRadius * std::sin(locAngle));
      if (IsFreeGround(aUnit, locCandidate, locZoneIndex))
        return locCandidate;
    }
    // The rings grow by 4 points, from 5 to 9 to 13, until the 25th has 101; from there on the
    // number stays the same.
    if (locPoints < 100)
      locPoints += 4;
  }
  return aWanted;
}

// Tests in cell units with the lower edge included and the upper edge excluded: with a minimum of
// 0, cells of 10 and 100 subdivisions, x = 1000 gives 100 and is off the grid. Comparing as floats
// keeps -0.5 from being cut to cell 0, and a coordinate that is not a number fails too.
bool ZAR_UnitContainer::IsOnGrid(const KC_Vector3f& aPoint) const
{
  const KC_Vector2f& locMinimum = myUnitGrid.GetMinimum();
  const KC_Vector2f& locSize = myUnitGrid.GetCellSize();
  const int n = myUnitGrid.GetNrOfSubdivisions();
  const float locX = (aPoint.x - locMinimum.x) / locSize.x;
  const float locZ = (aPoint.z - locMinimum.y) / locSize.y;
  return locX >= 0.0f && locZ >= 0.0f && locX < (float)n && locZ < (float)n;
}

void ZAR_UnitContainer::Unlist(ZAR_Unit* aUnit)
{
  myUnitGrid.Remove(aUnit);
  UnlistPathHull(aUnit);
  myExtentGrid.Remove(aUnit);
}

namespace
{
  // Decides who enters the heavy hull grid: everything but infantry, and a unit without a type
  // counts as heavy.
  bool IsHeavy(const ZAR_Unit* aUnit)
  {
    const SYCO_UnitType* locType = aUnit->GetType();
    return !locType || locType->GetUnitCategory() != SYCO_UnitType::CATEGORY_INFANTRY;
  }
}

// Enters the mover's hull in the hull grid, and in the heavy one too if the unit is heavy. Entry 0
// of myGridValues tells whether it is in the first grid and entry 2 whether it is in the second;
// below 0 means not listed, so a second call adds nothing.
void ZAR_UnitContainer::ListPathHull(ZAR_Unit* aUnit)
{
  ZAR_Mover* locMover = aUnit->GetMover();
  if (!locMover)
    return;
  ZAR_Mover::PathHull* locHull = &locMover->GetPathHull();
  if (locHull->myGridValues[0] < 0)
    (void)myHullGrid.Add(locHull);
  if (locHull->myGridValues[2] < 0 && IsHeavy(aUnit))
    (void)myHeavyHullGrid.Add(locHull);
}

void ZAR_UnitContainer::MovePathHull(ZAR_Unit* aUnit)
{
  ZAR_Mover* locMover = aUnit->GetMover();
  if (!locMover)
    return;
  ZAR_Mover::PathHull* locHull = &locMover->GetPathHull();
  if (locHull->myGridValues[0] >= 0)
    myHullGrid.Move(locHull);
  if (locHull->myGridValues[2] >= 0)
    myHeavyHullGrid.Move(locHull);
}

void ZAR_UnitContainer::UnlistPathHull(ZAR_Unit* aUnit)
{
  ZAR_Mover* locMover = aUnit->GetMover();
  if (!locMover)
    return;
  // The hull leaves from where the mover stands now.
  ZAR_Mover::PathHull* locHull = &locMover->GetPathHull();
  if (const ZAR_AbstractUnitMover* m = locMover->GetUnitMover())
    locHull->myCurrentDrivePosition = m->GetPosition();
  if (locHull->myGridValues[0] >= 0)
    (void)myHullGrid.Remove(locHull);
  if (locHull->myGridValues[2] >= 0)
    (void)myHeavyHullGrid.Remove(locHull);
  // With the values back at -1, MovePathHull skips this hull and ListPathHull can enter it again.
  for (int i = 0; i < 4; ++i)
    locHull->myGridValues[i] = -1;
}

// Returns null if the unit cannot be made. The returned unit stays the container's property and is
// deleted by RemoveUnit, so callers must not delete it.
ZAR_Unit* ZAR_UnitContainer::CreateUnit(const ZAR_Unit::Creation& someValues)
{
  if (!someValues.myType)
  {
    KC_ERROR("ZAR_UnitContainer::CreateUnit(): Unit type does not exist");
    return nullptr;
  }
  if (!SYCO_IsFinite(someValues.myPosition) || !std::isfinite(someValues.myHeading))
  {
    KC_ERROR("ZAR_UnitContainer::CreateUnit(): refused a position that is not finite");
    return nullptr;
  }
  if (!IsOnGrid(someValues.myPosition))
  {
    KC_ERROR("ZAR_UnitContainer::CreateUnit(): refused a position off the ground (%.1f, %.1f)",
             someValues.myPosition.x, someValues.myPosition.z);
    return nullptr;
  }
  const unsigned locId = GetFreeId();
  if (locId >= MAX_UNITS)
  {
    KC_ERROR("ZAR_UnitContainer::CreateUnit(): no free unit id");
    return nullptr;
  }
  ZAR_Unit::Creation locValues = someValues;
  // On a map the height is replaced below by the ground height; without a map GroundHeight hands
  // back this slightly raised value.
  locValues.myPosition.y += 0.01f;
  ZAR_Unit* locUnit = new ZAR_Unit((uint16_t)locId, locValues, &myGame->GetPlayers());
  locUnit->SetCollisionObject(GetTypeShape(locValues.myType));
  // A unit whose components cannot all be built is not made.
  if (!locUnit->Infest())
  {
    KC_ERROR("ZAR_Unit::Init(): failed to infest unit %d of type %d", (int)locId, locValues.myType->GetIndex());
    delete locUnit;
    return nullptr;
  }
  // From here on the slot refers to the unit, so each failure below must clear the slot, and lower
  // the count once it has been raised, before the delete.
  myUnits[locId] = locUnit;

  KC_Vector3f locPosition = locValues.myPosition;
  int locTries = 0;
  // Only a unit that can move and has creation tag B at -1 is shifted to free ground; others stand
  // exactly where they were asked for. The unit is not in the unit grid yet.
  if (locUnit->HasMover() && locValues.myCreationTagB == -1)
    locPosition = FindPlacement(*locUnit, locPosition, locTries);
  // The placement search changes x and z but keeps the old y, so the height is looked up for the
  // final point.
  locPosition.y = GroundHeight(locPosition.x, locPosition.z, locPosition.y);
  locUnit->SetPosition(locPosition);
  KC_DEBUG("ZAR_UnitContainer::Priv_CreateUnit: Real creation at {%.2f, %.2f, %.2f}", locPosition.x, locPosition.y,
           locPosition.z);
  ++myCount;
  KC_DEBUG("ZAR_UnitContainer::Priv_CreateUnit(): created unit %d (type: %d) at (%.1f, %.1f, %.1f) [%i tries]",
           (int)locId, locValues.myType->GetIndex(), locPosition.x, locPosition.y, locPosition.z, locTries);

  // The default state is looked up before anyone learns of the unit, so an
  // unknown one leaves no trace: no squad, grid or player ever lists it.
  const char* locStateName = locValues.myType->GetDefaultState();
  ZAVO_StateManager* locStates = ZAVO_StateManager::GetInstance();
  ZAVO_State* locState = locStates && locStateName ? locStates->GetState(KC_Adler32Hash(locStateName)) : nullptr;
  if (!locState)
  {
    KC_ERROR("DESIGNTEAM: Invalid default state %s scripted in zav_states.velm", locStateName ? locStateName : "");
    myUnits[locId] = nullptr;
    --myCount;
    delete locUnit;
    return nullptr;
  }
  // Every unit is an agent of the match, whichever road made it; one the
  // agent table cannot list is not made either.
  if (myAgents && !myAgents->AddAgent(locUnit, locId))
  {
    KC_ERROR("ZAR_UnitContainer::CreateUnit(): the agent table refused unit %d", (int)locId);
    myUnits[locId] = nullptr;
    --myCount;
    delete locUnit;
    return nullptr;
  }

  // A squad leader takes its squad's id and specialists now and brings its
  // members once it stands on the ground, so they are placed around it.
  const Zek* locSquad = locValues.myType->GetParasite("Squad");
  if (locSquad)
    locUnit->PrepareSquad(locSquad, *this);
  // Comes after PrepareSquad, because the table files the unit under the squad id it has now. A
  // leader filed earlier could be given a single unit's squad.
  AddToSquadTable(locUnit);
  myGame->GetPlayers().ReportCreation(locUnit);
  myUnitGrid.Add(locUnit);
  ListPathHull(locUnit);
  myExtentGrid.Add(locUnit);
  locUnit->SetState(locState, 0.0f);
  if (locSquad)
    locUnit->CreateSquad(locSquad, *this);
  ZAVG_Python::CallScriptedEvent("OnUnitCreated", "iii", (int)locId, locUnit->GetSquadId(),
                                 locUnit->GetCreationTagA());
  // While all units are disabled, a new one starts disabled too, unless its spawn source is 4.
  if (myGame->myAllUnitsDisabledFlag && locValues.mySpawnSource != 4)
    locUnit->SetGloballyDisabled(true, myGame->GetTime());
  locUnit->NotifyInitialized();
  return locUnit;
}

// Takes the unit out of everything that lists it, tells scripts and players, and deletes it last.
// The steps in between still read its killer, relations, owner and state, so the delete cannot
// move up. Returns false if there is no such unit.
bool ZAR_UnitContainer::RemoveUnit(unsigned anId, bool aDestroyedFlag)
{
  ZAR_Unit* locUnit = GetUnit(anId);
  if (!locUnit)
    return false;
  KC_DEBUG("%s: removing unit(%d)", "ZAR_UnitContainer::RemoveUnit", (int)anId);
  Unlist(locUnit);
  mySquads.RemoveUnit(locUnit);
  locUnit->LeaveSubGroup();
  myGame->GetFormationKeepers().RemoveUnit((uint16_t)anId);
  // The agent table must not keep a unit that is gone.
  if (locUnit->GetAgentId() != ZAVG_Agent::NO_AGENT && (!myAgents || !myAgents->RemoveAgent(locUnit->GetAgentId())))
    KC_ERROR("%s: unit %d was listed as agent %u, which no agent table holds", "ZAR_UnitContainer::RemoveUnit",
             (int)anId, (unsigned)locUnit->GetAgentId());
  // The killer may be gone by now; the script then gets -1.
  const ZAR_Unit* locKiller = GetUnit(locUnit->GetKillerUnit());
  ZAVG_Python::CallScriptedEvent("OnUnitDestroyed", "ii", (int)anId, locKiller ? (int)locKiller->GetId() : -1);
  // Its carrier's door slot and its building go with it.
  if (ZAR_Unit* locCarrier = myRelations.GetOther(2, nullptr, locUnit))
    if (ZAR_Container* locContainer = locCarrier->GetContainer())
      locContainer->FreeSlot(locUnit);
  if (ZAR_Resident* locResident = locUnit->GetResident())
    locResident->OnRemoved();
  // Must follow the carrier lookup above, which finds the carrier through these relations.
  myRelations.RemoveAllRelationsOf(locUnit);
  if (aDestroyedFlag)
    myGame->GetPlayers().UnitDestroy(locUnit);
  else
    myGame->GetPlayers().UnitRemove(locUnit->GetId(), locUnit->GetDeathReason());
  // A dead specialist hands its role to a squad mate before it goes, while
  // the match runs and its owner stays in it.
  if (locUnit->GetState() == ZAR_Unit::STATE_DEAD && !myGame->IsMatchOver() &&
      !(locUnit->GetOwner() && locUnit->GetOwner()->IsMarkedForRemoval()) && !locUnit->CreateReplacementSpecialist())
    KC_ERROR("%s: Failed to create replacement specialist unit", "ZAR_UnitContainer::RemoveUnit");
  delete locUnit;
  myUnits[anId] = nullptr;
  // The long wait keeps late references to this id from meeting a new unit too soon; it replaces
  // the shorter one set by GetFreeId.
  myReuseTimes[anId] = myGame->GetTime() + 6.0f;
  --myCount;
  return true;
}

// Gives one position per id, in the order of someIds. Refused input leaves the list empty and
// moves nobody; a count of 0 succeeds with an empty list.
bool ZAR_UnitContainer::MoveUnitsCover(const uint16_t* someIds, int aCount, const KC_Vector3f& aDestination,
                                       float aRadius, KC_GrowingArray<KC_Vector3f>& anOutPositions)
{
  anOutPositions.RemoveAll();
  if (!SYCO_IsFinite(aDestination) || !std::isfinite(aRadius) || aRadius < 0.0f || aCount < 0 || (aCount > 0 && !someIds))
  {
    KC_ERROR("ZAR_UnitContainer::MoveUnitsCover(): refused a destination or radius that is no number or below 0");
    return false;
  }
  // Every unit must exist before any cover point changes hands.
  for (int i = 0; i < aCount; ++i)
    if (!GetUnit(someIds[i]))
    {
      KC_ERROR("ZAR_UnitContainer::MoveUnitsCover(): No such unit ('%d').", (int)someIds[i]);
      return false;
    }
  for (int i = 0; i < aCount; ++i)
  {
    ZAR_Unit* locUnit = GetUnit(someIds[i]);
    KC_Vector3f locPosition = locUnit->GetPosition();
    myCoverGrid.MoveToCover(locUnit, locPosition, aDestination.x, aDestination.y, aDestination.z, aRadius);
    anOutPositions.Add(locPosition);
  }
  return true;
}

// Cuts the paths of moving units that the changed hull blocks and returns how many were cut. Units
// now using another path type are passed over, as the change does not concern their mesh.
int ZAR_UnitContainer::NotifyPathHullChange(const ZAVO_Hull& aHull, int aPathType)
{
  int locStopped = 0;
  for (unsigned i = 0; i < MAX_UNITS; ++i)
    if (myUnits[i] && myUnits[i]->HasMover() && myUnits[i]->GetActivePathType() == aPathType)
      locStopped += myUnits[i]->TruncatePathAtObstacle(aHull) ? 1 : 0;
  return locStopped;
}

// Removes the units as withdrawn, not destroyed, and stops at the first removal that fails,
// leaving the later slots as they are.
bool ZAR_UnitContainer::RemovePlayerUnits(const SYCO_IPlayer* aPlayer)
{
  for (unsigned i = 0; i < MAX_UNITS; ++i)
    if (myUnits[i] && myUnits[i]->IsOwnedBy(aPlayer) && !RemoveUnit(i, false))
      return false;
  return true;
}

// Removing a unit empties its slot without shifting others, so the loop can go on. A unit created
// during the loop is updated in the same tick if its slot lies ahead: made by unit 10, id 12 still
// gets its turn, while id 7 waits for the next tick.
void ZAR_UnitContainer::UpdateTick(float aNow, float aDeltaTime)
{
  for (unsigned i = 0; i < MAX_UNITS; ++i)
  {
    ZAR_Unit* locUnit = myUnits[i];
    if (!locUnit)
      continue;
    locUnit->UpdateTimers(aDeltaTime);
    locUnit->UpdateComponents();
    // The grids follow where the unit now stands.
    myUnitGrid.Move(locUnit);
    myExtentGrid.Move(locUnit);
    MovePathHull(locUnit);
    locUnit->UpdateAttack();
    locUnit->ApplyDueDamage(aNow);
    // The due damage may have removed nothing: the unit is still ours here.
    if (locUnit->IsDying() && aNow >= locUnit->GetDeathBlinkEndTime())
      RemoveUnit(i, true);
  }
  // Blasts land after the loop, so they meet the units at their new positions and in the grids as
  // just updated.
  ApplyBlasts();
}

// Rebuilds the visibility records from nothing on each call. A team's view is worked out once and
// copied to each slot of that team, which saves repeating the unit against seer comparison per
// player.
void ZAR_UnitContainer::UpdateVisibility()
{
  if (!myGame)
    return;
  // The team of each slot's player (0: no player or no team).
  int locTeams[ZAR_Game::NUM_VISIBILITY_RECORDS];
  for (int r = 0; r < ZAR_Game::NUM_VISIBILITY_RECORDS; ++r)
  {
    const SYCO_IPlayer* locPlayer = myGame->GetPlayers().GetPlayer(unsigned(r));
    const SYCO_PlayerInfo* locInfo = locPlayer ? locPlayer->GetPlayerInfo() : nullptr;
    locTeams[r] = locInfo ? locInfo->GetTeam() : 0;
    myGame->ClearVisibilityRecord(r);
  }
  struct Eye
  {
    float myX, myZ, mySquaredRange;
  };
  Eye locEyes[MAX_UNITS];
  for (int r = 0; r < ZAR_Game::NUM_VISIBILITY_RECORDS; ++r)
  {
    const int locTeam = locTeams[r];
    // With teams 1, 2, 1 in the first slots, slot 0 does the work for slots 0 and 2, and slot 2 is
    // skipped when its turn comes. Team 0 gets no view.
    bool locDoneFlag = locTeam == 0;
    for (int q = 0; q < r && !locDoneFlag; ++q)
      locDoneFlag = locTeams[q] == locTeam;
    if (locDoneFlag)
      continue;
    // The team's seers, then what they see; every slot of the team gets it.
    int locNumEyes = 0;
    for (unsigned i = 0; i < MAX_UNITS; ++i)
    {
      const ZAR_Unit* u = myUnits[i];
      const ZAR_Seer* locSeer = u && u->GetTeam() == locTeam ? u->GetSeer() : nullptr;
      // Written as a negated comparison so that a range that is not a number is dropped along with
      // 0 and below.
      if (!locSeer || u->IsLosDisabled() || !(locSeer->GetViewRange() > 0.0f))
        continue;
      const KC_Vector3f p = u->GetPosition();
      locEyes[locNumEyes++] = Eye{p.x, p.z, locSeer->GetViewRange() * locSeer->GetViewRange()};
    }
    for (unsigned i = 0; i < MAX_UNITS; ++i)
    {
      const ZAR_Unit* u = myUnits[i];
      if (!u)
        continue;
      bool locSeen = u->GetTeam() == locTeam;
      const KC_Vector3f p = u->GetPosition();
      for (int e = 0; e < locNumEyes && !locSeen; ++e)
      {
        const float dx = locEyes[e].myX - p.x, dz = locEyes[e].myZ - p.z;
        // Compares squares to avoid a root, and ignores height. The edge itself is out of sight:
        // with a range of 50 and offsets of 30 and 40, 2500 is not greater than 2500.
        locSeen = locEyes[e].mySquaredRange > dx * dx + dz * dz;
      }
      if (locSeen)
        for (int q = r; q < ZAR_Game::NUM_VISIBILITY_RECORDS; ++q)
          if (locTeams[q] == locTeam)
            (void)myGame->SetUnitSeen(q, int(i), true);
    }
  }
}

void ZAR_UnitContainer::AddToSquadTable(ZAR_Unit* aUnit)
{
  KC_ASSERT(aUnit);
  if (!aUnit)
    return;
  // A unit without a squad is a squad of its own; a squad member or a
  // leader enters the squad it was given.
  mySquads.SetUnitSquad(aUnit, aUnit->GetSquadId() == 0 ? GetAndIncNextFreeSquadId() : aUnit->GetSquadId());
}

void ZAR_UnitContainer::GetUnitsOfSquad(int aSquadId, UnitList& aResult) const
{
  mySquads.GetUnitsInSquad(aSquadId, aResult);
}

// Each member gets the full points, not a share: 10 points to a squad of 4 add up to 40.
void ZAR_UnitContainer::AddExperienceToSquad(int aSquadId, float somePoints)
{
  UnitList locSquad(6, 2);
  mySquads.GetUnitsInSquad(aSquadId, locSquad);
  for (ZAR_Unit* locUnit : locSquad)
    locUnit->AddExperience(somePoints);
}

bool ZAR_UnitContainer::SetUnitPrisonerFlag(unsigned anId, bool aFlag)
{
  ZAR_Unit* locUnit = GetUnit(anId);
  if (!locUnit)
    return false;
  locUnit->SetPrisoner(aFlag);
  return true;
}

// Finds nobody while all units are disabled; the list is then left as it was passed in.
// FindUnitsInSphere has no such check, so blasts and area damage still reach units at that time.
void ZAR_UnitContainer::FindUnitsInCircle(const KC_Vector3f& aPosition, float aRadius, UnitList& aResult) const
{
  if (myGame->myAllUnitsDisabledFlag)
    return;
  myUnitGrid.GetObjectsInRadius(aRadius, aPosition, aResult);
}

void ZAR_UnitContainer::FindUnitsInRing(const KC_Vector3f& aPosition, float anInner, float anOuter,
                                        UnitList& aResult) const
{
  if (myGame->myAllUnitsDisabledFlag)
    return;
  myUnitGrid.GetObjectsInRing(anInner, anOuter, aPosition, aResult);
}

void ZAR_UnitContainer::FindUnitsInSphere(const KC_Vector3f& aPosition, float aRadius, UnitList& aResult) const
{
  myUnitGrid.GetObjectsInSphere(aRadius, aPosition, aResult);
}

// Keeps the units in the ring whose type is TYPE_INFANTRY, whatever they are doing. It inherits
// the empty answer of FindUnitsInRing while all units are disabled.
void ZAR_UnitContainer::FindIdleInfantryInRing(const KC_Vector3f& aPosition, float anInner, float anOuter,
                                               UnitList& aResult) const
{
  UnitList locFound(16, 16);
  FindUnitsInRing(aPosition, anInner, anOuter, locFound);
  for (ZAR_Unit* locUnit : locFound)
    if (locUnit->GetType()->GetType() == SYCO_UnitType::TYPE_INFANTRY)
      aResult.Add(locUnit);
}

// The damage is the same at the centre and at the edge. The units are collected before the first
// is hit, so what the damage sets off does not change who is in the list.
void ZAR_UnitContainer::AreaDamage(const KC_Vector3f& aPosition, float aRadius, int anAmount, SYCO_IPlayer* aPlayer,
                                   int anArgument)
{
  UnitList locFound(16, 16);
  FindUnitsInSphere(aPosition, aRadius, locFound);
  for (ZAR_Unit* locUnit : locFound)
  {
    // A mine in reach is set off rather than damaged.
    if (ZAR_Blower* locBlower = locUnit->GetBlower())
    {
      locBlower->Detonate();
      continue;
    }
    locUnit->Damage(anAmount, aPlayer, anArgument, nullptr);
  }
}

bool ZAR_UnitContainer::AddBlast(const KC_Vector3f& aPosition, int aDamage, float aRadius, const SYCO_IPlayer* anOwner)
{
  if (!SYCO_IsFinite(aPosition) || !std::isfinite(aRadius) || aRadius < 0.0f)
  {
    KC_ERROR("ZAR_UnitContainer::AddBlast(): refused a blast whose position or radius is no place or size");
    return false;
  }
  // The owner is kept as a slot number, not a pointer, since the blast waits for ApplyBlasts and
  // the player may have left by then. -1 stands for no owner.
  myBlastList.push_back(Blast{aPosition, aDamage, aRadius, anOwner ? (int)anOwner->GetSlot() : -1, 1.0f});
  return true;
}

void ZAR_UnitContainer::ApplyBlasts()
{
  // Blasts that these blasts cause wait for the next tick.
  std::vector<Blast> locBlasts;
  // Swapping empties the queue before damage is dealt, so an AddBlast called from a detonation
  // cannot disturb the loop below.
  locBlasts.swap(myBlastList);
  ZAR_PlayerContainer& locPlayers = myGame->GetPlayers();
  for (const Blast& locBlast : locBlasts)
  {
    // The owner is looked up afresh: client slots through the player table, the script player
    // through its own server slot. For other values it stays null and the damage has no owner.
    SYCO_IPlayer* locOwner = nullptr;
    if (locBlast.myOwnerSlot >= 0 && locBlast.myOwnerSlot < SY_MAX_NUM_CLIENTS)
      locOwner = locPlayers.GetPlayer((unsigned)locBlast.myOwnerSlot);
    else if (locBlast.myOwnerSlot == ZAR_PlayerContainer::SCRIPT_PLAYER_SLOT)
    {
      const ZAR_Player* locScript = locPlayers.GetServerPlayer(ZAR_PlayerContainer::SCRIPT_PLAYER_SLOT);
      locOwner = locScript ? locScript->GetInterface() : nullptr;
    }
    AreaDamage(locBlast.myPosition, locBlast.myRadius, (int)((float)locBlast.myDamage * locBlast.myWeight), locOwner,
               0);
  }
}

// Units without a mover do not count. The search reaches 1 beyond the radius, so an area of radius
// 5 is checked out to 6.
bool ZAR_UnitContainer::IsAreaFreeOfStandingUnits(const KC_Vector3f& aPosition, float aRadius) const
{
  UnitList locFound(8, 8);
  FindUnitsInSphere(aPosition, aRadius + 1.0f, locFound);
  for (const ZAR_Unit* locUnit : locFound)
    if (locUnit->HasMover())
      return false;
  return true;
}

// ---- Iterator ---------------------------------------------------------------------

ZAR_UnitContainer::Iterator::Iterator(const ZAR_UnitContainer& aContainer, const uint32_t* someExclusions)
  : myContainer(aContainer), myExclusions(someExclusions), myCurrent(0), myVisited(0)
{
}

// The exclusions are a bit set with one bit per id, borrowed from the caller, which must keep it
// alive and large enough for MAX_UNITS bits. Id 37 is bit 5 of word 1.
bool ZAR_UnitContainer::Iterator::IsWanted(unsigned anId) const
{
  if (!myContainer.myUnits[anId])
    return false;
  return !myExclusions || !(myExclusions[anId / 32] & (1u << (anId % 32)));
}

void ZAR_UnitContainer::Iterator::First()
{
  myVisited = 0;
  myCurrent = 0;
  while (myCurrent < MAX_UNITS && !IsWanted(myCurrent))
    ++myCurrent;
  // With nothing to visit, the visited number is raised to the unit count, since that is what
  // IsDone compares.
  if (myCurrent == MAX_UNITS)
    myVisited = myContainer.myCount;
}

// The count is the container's current one, excluded units included, so units should not be added
// or removed during a walk.
bool ZAR_UnitContainer::Iterator::IsDone() const
{
  return myVisited >= myContainer.myCount;
}

// After the last step the position stays on the last unit, so IsDone has to be asked before this
// result is used.
ZAR_Unit* ZAR_UnitContainer::Iterator::CurrentItem() const
{
  return myCurrent < MAX_UNITS ? myContainer.myUnits[myCurrent] : nullptr;
}

// With units in slots 0, 4 and 9, the steps go to 4 with 1 visited and to 9 with 2; the next finds
// no more and sets 3, which ends the walk. Setting the full count also ends it properly when
// exclusions were skipped.
void ZAR_UnitContainer::Iterator::Next()
{
  unsigned locNext = myCurrent + 1u;
  while (locNext < MAX_UNITS && !IsWanted(locNext))
    ++locNext;
  if (locNext >= MAX_UNITS)
  {
    myVisited = myContainer.myCount;
    return;
  }
  myCurrent = (uint16_t)locNext;
  ++myVisited;
}
