/*
 * Runs the shared behaviour of unit components, moves infantry in and out of buildings, and
 * switches unit states. An entry starts as an ENTERING relation, which ParasiteUpdate checks until
 * the unit stands at an access point and CloseEnoughToEnter hands it to the building. Leaving,
 * death and removal find the building through the INSIDE_BUILDING relation instead, so that
 * relation must still exist when they run. The state functions at the end change the unit first
 * and then pass the same state and time to the player container, if the unit has one.
 */
#include "zar_unitparasite.h"
#include "zavg_building.h"
#include "zavg_python.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syco_map.h"
#include "zavo_edgetriangle.h"
#include "zavo_navmeshmanager.h"
#include "zavo_triangle_container.h"
#include "syco_unittype.h"
#include "zar_debugrenderer.h"
#include "zar_game.h"
#include "zar_playercontainer.h"
#include "zar_unit.h"
#include "zavo_statemanager.h"

#include <cmath>
#include <set>
#include <string>

bool ZAR_UnitParasite::ParasiteUpdateIfHostActive()
{
  if (!myHost->IsEnabledAndAlive())
    return true;
  return ParasiteUpdate();
}

void ZAR_UnitParasite::DebugLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, uint32_t aFromColour,
                                 uint32_t aToColour)
{
  if (ZAR_DebugRenderer* locRenderer = ZAR_DebugRenderer::GetInstance())
    locRenderer->DrawGradientLine(aFrom, aTo, 1.0f, aFromColour, aToColour, 0);
}

void ZAR_UnitParasite::DebugLineFromHost(const KC_Vector3f& aPoint, float aHeight, uint32_t aFromColour,
                                         uint32_t aToColour) const
{
  // Tested before the host's position is read, so a process without a renderer does no work here,
  // and a missing host draws nothing.
  if (!ZAR_DebugRenderer::GetInstance() || !myHost)
    return;
  const KC_Vector3f locHost = myHost->GetPosition();
  DebugLine(KC_Vector3f(locHost.x, locHost.y + aHeight, locHost.z), KC_Vector3f(aPoint.x, aPoint.y + aHeight, aPoint.z),
            aFromColour, aToColour);
}

void ZAR_UnitParasite::DebugCross(const KC_Vector3f& aPoint, uint32_t aColour)
{
  DebugLine(KC_Vector3f(aPoint.x - 1.0f, aPoint.y - 1.0f, aPoint.z), KC_Vector3f(aPoint.x + 1.0f, aPoint.y + 1.0f, aPoint.z),
            aColour, aColour);
  DebugLine(KC_Vector3f(aPoint.x + 1.0f, aPoint.y - 1.0f, aPoint.z), KC_Vector3f(aPoint.x - 1.0f, aPoint.y + 1.0f, aPoint.z),
            aColour, aColour);
}

void ZAR_UnitParasite::DebugSphere(const KC_Vector3f& aPoint, float aRadius, uint32_t aColour)
{
  if (ZAR_DebugRenderer* locRenderer = ZAR_DebugRenderer::GetInstance())
    locRenderer->DrawSphere(aPoint.x, aPoint.y, aPoint.z, aRadius, 1.0f, aColour);
}

// Both pointers are stored as given, so the kind's text and the record must outlive the component.
ZAR_InertComponent::ZAR_InertComponent(ZAR_Unit* aHost, const char* aKind, const Zek* aRecord)
  : ZAR_UnitParasite(aHost), myKind(aKind), myRecord(aRecord)
{
  static std::set<std::string> ourLoggedKinds;
  // The set is shared by all inert components, and insert reports true only for a kind not yet in
  // it, which limits the log to one line per kind.
  if (ourLoggedKinds.insert(aKind).second)
    KC_DEBUG("ZAR_Unit::Infest(): %s components are carried inert by this server", aKind);
}

namespace
{
  // The nearest point of the segment to the point.
  KC_Vector2f NearestOnSegment(const KC_Vector2f& aPoint, const KC_Vector2f& anA, const KC_Vector2f& aB)
  {
    const KC_Vector2f d = aB - anA;
    const float locLength2 = d.x * d.x + d.y * d.y;
    // Projects the point onto the line through both ends, with t = 0 at the first and 1 at the
    // second. A segment of zero length would divide by zero, so it takes t = 0, its first end.
    float t = locLength2 > 0.0f ? ((aPoint.x - anA.x) * d.x + (aPoint.y - anA.y) * d.y) / locLength2 : 0.0f;
    // Clamping keeps the result on the segment: from (0, 0) to (10, 0), the point (13, 4) gives t
    // = 1.3, which becomes 1 and yields (10, 0).
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return KC_Vector2f(anA.x + d.x * t, anA.y + d.y * t);
  }

  // A soldier stepping out stands on the walkable mesh of path type 0: the
  // point itself when it lies on it, else the nearest point of the nearest
  // triangle, its height then from the map.
  KC_Vector3f SnapOntoFootMesh(const KC_Vector3f& aPoint)
  {
    ZAVO_NavMeshManager* locNavigation = ZAVO_NavMeshManager::GetInstance();
    ZAVO_Triangle_Container* locMesh =
      locNavigation && locNavigation->GetNumPathTypes() > 0 ? locNavigation->GetWalkableMesh(0) : nullptr;
    // The mesh is flat: its y is the world's z, which is why locBest.y is passed as z further
    // down.
    const KC_Vector2f p(aPoint.x, aPoint.z);
    // Without a mesh, or already on it, the point comes back unchanged, height included. The
    // caller must therefore have set a usable height beforehand.
    if (!locMesh || locMesh->GetTriangle(p))
      return aPoint;
    ZAVO_EdgeTriangle* locTriangle = locMesh->GetClosestTriangle(p);
    if (!locTriangle)
      return aPoint;
    KC_Vector2f v[3];
    locTriangle->GetTriangleVertices(v);
    KC_Vector2f locBest = v[0];
    float locBestDistance = 1e31f;
    for (int i = 0; i < 3; ++i)
    {
      // The modulo closes the triangle: the edges run 0-1, 1-2 and 2-0. The point is outside the
      // mesh here, so the nearest spot is sought on the edges alone.
      const KC_Vector2f q = NearestOnSegment(p, v[i], v[(i + 1) % 3]);
      const float locDistance = (q - p).Length2();
      if (locDistance < locBestDistance)
      {
        locBestDistance = locDistance;
        locBest = q;
      }
    }
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    return KC_Vector3f(locBest.x, locMap ? locMap->GetY(locBest.x, locBest.y) : aPoint.y, locBest.y);
  }
}

SYCO_DEFINE_PERSISTENT(ZAR_Resident)

ZAR_Resident::ZAR_Resident(ZAR_Unit* aHost, uint32_t aKey)
  : ZAR_UnitParasite(aHost), SYCO_Persistent<ZAR_Resident>(aKey), myIsInBuildingFlag(false)
{
  AddMemoryMember("myIsInBuildingFlag", &myIsInBuildingFlag, 1);
  LoadMembers();
}

bool ZAR_Resident::ParasiteUpdate()
{
  ZAR_BuildingRelation* locRelations = ZAR_BuildingRelation::GetInstance();
  ZAVG_Building* locBuilding =
    locRelations ? locRelations->GetBuilding(ZAR_BuildingRelation::ENTERING, myHost->GetId()) : nullptr;
  // The result is dropped on purpose: when the entry fails with false, the ENTERING relation
  // remains and the next update tries again.
  if (locBuilding && myHost->IsEnabledAndAlive() && locBuilding->IsAtAccessPoint(*myHost))
    (void)CloseEnoughToEnter(*locBuilding);
  return true;
}

bool ZAR_Resident::CloseEnoughToEnter(ZAVG_Building& aBuilding)
{
  ZAR_BuildingRelation* locRelations = ZAR_BuildingRelation::GetInstance();
  // Asked again at the door, because the building may have filled up or changed hands while the
  // unit was on its way. Dropping the relation ends the attempts.
  if (!aBuilding.CanEnter(*myHost))
  {
    if (locRelations)
      locRelations->RemoveRelations(ZAR_BuildingRelation::ENTERING, myHost->GetId(), aBuilding.GetBuildingId());
    KC_DEBUG("ZAR_Resident::ParasiteUpdate(): target was full or controlled by enemy, releasing...");
    return true;
  }
  if (!myHost->GetOwner() || !myHost->HasMover())
  {
    KC_ERROR("ZAR_Resident::CloseEnoughToEnter(): unit %d has no owner or no mover", (int)myHost->GetId());
    return false;
  }
  // Nothing about the unit has been changed up to here, so a refusal by the building needs no
  // undoing. The flag, script event and relation follow only once it has accepted.
  if (!aBuilding.AddResident(*myHost))
    return false;
  myIsInBuildingFlag = true;
  ZAVG_Python::CallScriptedEvent("OnUnitEnterBuilding", "ii", (int)myHost->GetId(), aBuilding.GetAgentKind());
  if (locRelations)
    locRelations->RemoveRelations(ZAR_BuildingRelation::ENTERING, myHost->GetId(), aBuilding.GetBuildingId());
  // The unit is now inside, so the movement and orders that brought it here must not go on, and
  // its formation must no longer count on it.
  myHost->Stop();
  myHost->ClearOrders();
  if (ZAR_Game* locGame = myHost->GetGame())
    locGame->GetFormationKeepers().RemoveUnit(myHost->GetId());
  return true;
}

bool ZAR_Resident::LeaveBuilding(const KC_Vector3f& aPoint)
{
  if (!myIsInBuildingFlag || !myHost->HasMover())
    return false;
  ZAR_BuildingRelation* locRelations = ZAR_BuildingRelation::GetInstance();
  ZAVG_Building* locBuilding =
    locRelations ? locRelations->GetBuilding(ZAR_BuildingRelation::INSIDE_BUILDING, myHost->GetId()) : nullptr;
  if (locBuilding)
  {
    // Out of the door nearest the point: 2 beyond it away from the
    // building, then spread by the id, 4 along the wall per (id mod 10)
    // div 2 and 4 further out for odd ids.
    const KC_Vector3f locDoor = locBuilding->GetAccessPoint(aPoint);
    KC_Vector3f locOut = locDoor - locBuilding->GetPosition();
    locOut.y = 0.0f;
    const float locLength = std::sqrt(locOut.x * locOut.x + locOut.z * locOut.z);
    // Scaled to length 1 so that the offsets below are true distances. A door exactly at the
    // building's position has no direction, and +z is used instead of dividing by zero.
    locOut = locLength > 0.0f ? KC_Vector3f(locOut.x / locLength, 0.0f, locOut.z / locLength) : KC_Vector3f(0.0f, 0.0f, 1.0f);
    // The outward direction turned by a quarter in the x-z plane, which runs along the wall.
    const KC_Vector3f locAlong(locOut.z, 0.0f, -locOut.x);
    const int locId = myHost->GetId();
    const float locOutward = 2.0f + ((locId & 1) ? 4.0f : 0.0f);
    // Ids fall on ten spots, so units leaving together rarely share one. With the building at (0,
    // 0) and the door at x = 10, id 17 goes 2 + 4 = 6 outward and 4 * (7 / 2) = 12 along, to x =
    // 16, z = -12; id 27 gets the same spot.
    const float locSide = 4.0f * (float)((locId % 10) / 2);
    KC_Vector3f locAt = locDoor + KC_Vector3f(locOut.x * locOutward + locAlong.x * locSide, 0.0f,
                                              locOut.z * locOutward + locAlong.z * locSide);
    // Its height from the ground beneath, raised to the water and to the
    // objects standing there; then onto the soldiers' mesh.
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    // Must come before the snap, which keeps this height when the point already lies on the mesh.
    locAt.y = locMap ? locMap->GetInvisibleY(locAt.x, locAt.z, true, true) : locDoor.y;
    locAt = SnapOntoFootMesh(locAt);
    (void)myHost->SetPosition(locAt);
    // locRelations needs no test here, since a building can only have been found through it.
    locBuilding->OnResidentLeft(*myHost);
    locRelations->RemoveRelations(ZAR_BuildingRelation::INSIDE_BUILDING, myHost->GetId(), locBuilding->GetBuildingId());
  }
  myIsInBuildingFlag = false;
  return true;
}

// Only a unit inside a building is affected; a relation of a unit still on its way in is left
// alone here and goes in OnRemoved.
void ZAR_Resident::OnHostZeroHealth()
{
  ZAR_BuildingRelation* locRelations = ZAR_BuildingRelation::GetInstance();
  if (ZAVG_Building* locBuilding =
        locRelations ? locRelations->GetBuilding(ZAR_BuildingRelation::INSIDE_BUILDING, myHost->GetId()) : nullptr)
    locBuilding->RemoveResident(myHost->GetId());
}

void ZAR_Resident::OnRemoved()
{
  ZAR_BuildingRelation* locRelations = ZAR_BuildingRelation::GetInstance();
  if (!locRelations)
    return;
  // The building has to be looked up before the relations are cleared, because the lookup depends
  // on one of them.
  if (ZAVG_Building* locBuilding = locRelations->GetBuilding(ZAR_BuildingRelation::INSIDE_BUILDING, myHost->GetId()))
    locBuilding->RemoveResident(myHost->GetId());
  locRelations->RemoveAllRelationsOf(myHost->GetId());
}

// Does nothing for a unit that is not inside a building.
void ZAR_Resident::SetExcluded(bool aFlag)
{
  ZAR_BuildingRelation* locRelations = ZAR_BuildingRelation::GetInstance();
  if (ZAVG_Building* locBuilding =
        locRelations ? locRelations->GetBuilding(ZAR_BuildingRelation::INSIDE_BUILDING, myHost->GetId()) : nullptr)
    locBuilding->PushExclude(aFlag);
}

bool ApplyStateInput(ZAR_Unit* aUnit, int anInput)
{
  // A null unit or an input out of range yields no transition, so aUnit is known to be valid after
  // the test below.
  const ZAVO_State::Transition* locTransition = GetStateTransition(aUnit, anInput);
  ZAVO_StateManager* locStates = ZAVO_StateManager::GetInstance();
  if (!locTransition || !locStates)
    return false;
  ZAVO_State* locTarget = locStates->GetState(locTransition->myTargetState);
  if (!locTarget)
  {
    KC_ERROR("Invalid target state for state transition: %u", locTransition->myTargetState);
    return false;
  }
  // A transition back to the current state counts as no change: nothing is restarted or sent, and
  // the result is false.
  if (locTarget == aUnit->GetCurrentState())
    return false;
  aUnit->SetState(locTarget, locTransition->myTransitionTime);
  if (ZAR_PlayerContainer* locPlayers = aUnit->GetPlayerContainer())
    locPlayers->SetState_Unit(aUnit->GetId(), locTarget->GetId(), locTransition->myTransitionTime);
  return true;
}

const ZAVO_State::Transition* GetStateTransition(const ZAR_Unit* aUnit, int anInput)
{
  if (!aUnit || anInput < 0 || anInput >= ZAVO_State::NUM_INPUTS)
    return nullptr;
  const ZAVO_State* locCurrent = aUnit->GetCurrentState();
  return locCurrent ? locCurrent->GetTransition(anInput) : nullptr;
}

bool SetUnitState(ZAR_Unit* aUnit, uint32_t aStateId, float aTime)
{
  ZAVO_StateManager* locStates = ZAVO_StateManager::GetInstance();
  ZAVO_State* locState = aUnit && locStates ? locStates->GetState(aStateId) : nullptr;
  if (!locState)
    return false;
  // Being in the state already is a success here, unlike in ApplyStateInput, but the state is not
  // entered again and nothing is sent.
  if (locState != aUnit->GetCurrentState())
  {
    aUnit->SetState(locState, aTime);
    if (ZAR_PlayerContainer* locPlayers = aUnit->GetPlayerContainer())
      locPlayers->SetState_Unit(aUnit->GetId(), locState->GetId(), aTime);
  }
  return true;
}

bool SetUnitDefaultState(ZAR_Unit* aUnit, float aTime)
{
  const char* locName = aUnit && aUnit->GetType() ? aUnit->GetType()->GetDefaultState() : nullptr;
  // The state manager is asked by hash, so the type's state name is hashed first. A missing unit,
  // type or name gives false.
  return locName && SetUnitState(aUnit, KC_Adler32Hash(locName), aTime);
}
