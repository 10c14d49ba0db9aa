/*
 * Holds a building on the client: its model and shape, its doors, its health and destruction
 * state, the units inside and the markers drawn over it. The constructor sets the shape; Init then
 * makes the model, places it and derives the doors from that placement. ChangeBuildingVisualRep
 * fits health, physics and model to a state and calls DestroyOnce the first time the building
 * falls. Residents are kept as unit ids and looked up in SYP_UnitContainer at each use, so a unit
 * may have gone in the meantime. The static hooks of SYP_BuildingServices take precedence over the
 * engine where they are set.
 */
#include "syp_building.h"

#include "kc_debug.h"
#include "kc_vector2f.h"
#include "kr_render.h"
#include "map.h"
#include "sy3d_cablecontainer.h"
#include "sy3d_deatheffect.h"
#include "sy3d_world.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_utility.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "syp_multipleshooter.h"
#include "syp_physrep.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitservices.h"
#include "syp_visualrep.h"
#include "syco_iplayer.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_slotfile.h"
#include "syco_wreckmap.h"
#include "syco_zekreaders.h"
#include "zavo_buildingtype.h"
#include "zavo_collisionobject.h"
#include "zavo_getyobject.h"
#include "zavo_navmeshmanager.h"
#include "zavo_triangle_container.h"
#include "zavp_prop.h"
#include "zavp_propcontainer.h"
#include "syco_igame.h"
#include "syp_player.h"
#include "zavp_deatheffect.h"
#include "zavp_root.h"
#include "zek.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

// A null hook leaves the work to the engine's own objects; a null marker drawer means that no
// markers are drawn.
void (*SYP_BuildingServices::ourCreateDeathEffect)(const SYP_Building&, const SY3D_CreateInstanceData&) = nullptr;
void (*SYP_BuildingServices::ourPlaySound)(uint32_t, const KC_Vector3f&) = nullptr;
void (*SYP_BuildingServices::ourPlayDamageVoice)(SYP_PredefinedSquad&, const KC_Vector3f&) = nullptr;
int SYP_BuildingServices::ourLocalTeam = -1;
bool (*SYP_BuildingServices::ourIsOnInfantryMesh)(const KC_Vector3f&) = nullptr;
bool (*SYP_BuildingServices::ourIsPassable)(const KC_Vector3f&) = nullptr;
SYP_BuildingMarkerDrawer* SYP_BuildingServices::ourMarkerDrawer = nullptr;

// A team set by hand (0 or more) wins over the player's. Without a player the result is -1, which
// differs from the 0 of an unowned building, so such a building is not taken for a friendly one.
int SYP_BuildingServices::GetLocalTeam()
{
  if (ourLocalTeam >= 0)
    return ourLocalTeam;
  const SYCO_PlayerInfo* locInfo = ZAVP_Root::ourPlayer ? ZAVP_Root::ourPlayer->GetPlayerInfo() : nullptr;
  return locInfo ? locInfo->GetTeam() : -1;
}

// Returns the hooks and the team to their initial values. A hook added above needs its line here
// too, or it would survive a reset.
void SYP_BuildingServices::Reset()
{
  ourCreateDeathEffect = nullptr;
  ourPlaySound = nullptr;
  ourPlayDamageVoice = nullptr;
  ourLocalTeam = -1;
  ourIsOnInfantryMesh = nullptr;
  ourIsPassable = nullptr;
  ourMarkerDrawer = nullptr;
}

// Ordered by state number. Names must have four letters, because ChangeBuildingVisualRep packs
// exactly four bytes into the code for the physics parts.
const char* const SYP_Building::ourStateNames[NUM_STATES] = {"STND", "HUR1", "HUR2", "HUR3"};

namespace
{
  // The model bit that marks a unit drawn inside a building.
  const uint32_t MODEL_INSIDE_BUILDING = 0x10;

  // Tests path type 0 by x and z alone; the height of the point plays no part in the mesh test.
  // Without a manager or a mesh no point counts as walkable.
  bool IsOnInfantryMesh(const KC_Vector3f& aPoint)
  {
    if (SYP_BuildingServices::ourIsOnInfantryMesh)
      return SYP_BuildingServices::ourIsOnInfantryMesh(aPoint);
    const ZAVO_NavMeshManager* locManager = ZAVO_NavMeshManager::GetInstance();
    const ZAVO_Triangle_Container* locMesh =
      locManager && locManager->GetNumPathTypes() > 0 ? locManager->GetWalkableMesh(0) : nullptr;
    return locMesh && locMesh->GetTriangle(KC_Vector2f(aPoint.x, aPoint.z)) != nullptr;
  }

  // Asks for the passability of path type 0, a separate question from lying on the mesh.
  // GetNearestAccessPoint asks it at each call, so a door can be refused now and accepted later.
  bool IsPassableForInfantry(const KC_Vector3f& aPoint)
  {
    if (SYP_BuildingServices::ourIsPassable)
      return SYP_BuildingServices::ourIsPassable(aPoint);
    const ZAVO_NavMeshManager* locManager = ZAVO_NavMeshManager::GetInstance();
    return locManager && locManager->IsPassable(aPoint, 0);
  }

  // Accepts a null unit and a unit without a visual, so results of LookupUnit can be passed
  // straight in.
  SY3D_Rep* ModelOf(const SYP_Unit* aUnit)
  {
    return aUnit && aUnit->GetVisualRep() ? aUnit->GetVisualRep()->GetModel() : nullptr;
  }
}

SYP_Building::SYP_Building(ZAVO_BuildingType* aType, SYP_BuildingRelation* someRelations, int anId,
                           const char* aName, const KC_Vector3f& aPosition, const KC_Vector3f& someAngles)
  : ZAVP_Prop(aType, anId, aName, aPosition),
    mySize{0.0f, 0.0f, 0.0f},
    myTeam(0),
    myBuildingRelations(someRelations),
    myOwner(nullptr),
    myBuildingType(aType),
    myAngles(someAngles),
    myIntactFlag(true),
    myHealth(aType ? aType->GetHealth() : 0),
    myAccessPoints(4, 2),
    myResidentSquads(4, 2, true),
    myResidents(0, 2, true),
    myOccupiedFlag(false),
    myWreckMap(nullptr),
    myGetYObject(nullptr),
    myHoverTime(0.0f),
    myHoverStart(0.0f),
    myHoverShownFlag(false)
{
  // The type stores half sizes: a half width of 5 gives a size of 10. Without a type the size is
  // zero.
  const KC_Vector3f locHalf = aType ? aType->GetHalfExtents() : KC_Vector3f(0.0f, 0.0f, 0.0f);
  mySize[0] = 2.0f * locHalf.x;
  mySize[1] = 2.0f * locHalf.y;
  mySize[2] = 2.0f * locHalf.z;
  // The building is shot at and picked by its type's shape from the start.
  if (ZAVO_CollisionObject* locShape = aType ? const_cast<ZAVO_CollisionObject*>(aType->GetCollisionObject()) : nullptr)
    SetCollisionObject(locShape, aPosition);
  // Only the position is known to the shape so far; Init gives it the rotation.
  ZAVP_GameObject_Static::SetPosition(aPosition);
  myCollisionObject.SetPosition(aPosition);
}

SYP_Building::~SYP_Building()
{
  // Gives back the reference that Init took from FindObjectWreck.
  if (myWreckMap)
    myWreckMap->Release();
  // The ground of the ruin goes with the building while the map holds it;
  // a map that went first took its objects with it.
  SYCO_Map* locMap = SYCO_Map::GetInstance();
  // The pointer is compared with what the map still lists and is not followed before it is found
  // there, since the map may already have deleted the object.
  for (int i = 0; myGetYObject && locMap && i < locMap->GetNumGetYObjects(); ++i)
    if (locMap->GetGetYObject(i) == myGetYObject)
    {
      // Removed before it is deleted, so the map never lists a dead object. The search stops here
      // because the list has just changed.
      locMap->RemoveGetYObject(myGetYObject);
      delete myGetYObject;
      break;
    }
  // The cables that hang on the model let go of it before it goes.
  if (myWires && GetMainObject())
    myWires->DetachFromObject(GetMainObject());
  // The prop deletes its visual: a model given by SetModel is its giver's.
  if (!myOwnsModelFlag)
    myVisual = nullptr;
}

int SYP_Building::OnHit(const SYP_EffectSet* anEffectSet, const KC_Vector3f& aPosition,
                        const KC_Vector3f& aFirstVector, const KC_Vector3f& aSecondVector, uint32_t aMaterial,
                        SYP_IEffectContainer* aContainer)
{
  return OnHitAndDent(myVisual, anEffectSet, aPosition, aFirstVector, aSecondVector, aMaterial, aContainer);
}

// The rotation is the collision object's, which Init and RestorePlacement derive from the angles.
KC_Matrix44 SYP_Building::GetBuildingTransform() const
{
  return KC_Matrix44(myCollisionObject.GetOrientation(), myPosition);
}

// The rows are the building's axes in the world. The x angle turns about the vertical axis, y
// tilts about the side axis and z rolls about the forward axis. With x a quarter turn and the
// others zero, the forward axis becomes (1, 0, 0) and the side axis (0, 0, -1).
KC_Matrix33 SYP_Building::RotationFromAngles(const KC_Vector3f& someAngles)
{
  const float sa = std::sin(someAngles.x), ca = std::cos(someAngles.x);
  const float sb = std::sin(someAngles.y), cb = std::cos(someAngles.y);
  const float sc = std::sin(someAngles.z), cc = std::cos(someAngles.z);
  KC_Matrix33 locRotation;
  locRotation.myXAxis = KC_Vector3f(sb * sa * sc + cc * ca, cb * sc, sb * ca * sc - cc * sa);
  locRotation.myYAxis = KC_Vector3f(sb * cc * sa - ca * sc, cb * cc, sb * cc * ca + sa * sc);
  locRotation.myZAxis = KC_Vector3f(cb * sa, -sb, cb * ca);
  return locRotation;
}

// The giver keeps ownership of the model. A different model replaces the old one along with its
// physics, and InitPhysRep in Init makes the new physics. Passing the current model again keeps
// physics and cables but still hands its ownership to the caller.
void SYP_Building::SetModel(SY3D_Rep* aModel)
{
  if (aModel != myVisual)
  {
    // The physics and the cables followed the model that goes.
    delete myPhysRep;
    myPhysRep = nullptr;
    // The cables must let go before the model is deleted below, or they would hang on freed
    // memory.
    if (myWires && GetMainObject())
      myWires->DetachFromObject(GetMainObject());
    if (myOwnsModelFlag)
      delete myVisual;
  }
  myOwnsModelFlag = false;
  myVisual = aModel;
}

bool SYP_Building::Init(const KC_Vector3f& aPosition, const KC_Vector3f& someAngles)
{
  return Init(aPosition, someAngles, KC_Vector3f(0.0f, 0.0f, 0.0f), 0, nullptr);
}

bool SYP_Building::Init(const KC_Vector3f& aPosition, const KC_Vector3f& someAngles, const KC_Vector3f& aColorTint,
                        uint8_t aRepBits, const Zek* aTypeRecord, const Zek* someAddons)
{
  // The type supplies slot file, wreck model and death effects further down, so nothing can be
  // done without it.
  if (!myBuildingType)
  {
    KC_ERROR("SYP_Building::Init() - failed to init prop for building %d: no building type", myId);
    return false;
  }
  myAngles = someAngles;
  // A model given by SetModel or made by an earlier Init is kept. Without a type record or a way
  // to make a visual, Init goes on with no model, and the steps that need one are skipped.
  if (!myVisual && aTypeRecord && (ZAVP_PropServices::ourCreateVisual || SY3D_World::GetInstance()))
  {
    SY3D_ModelParamList locParams;
    locParams.FillFromVisualModel(*aTypeRecord);
    const KC_Matrix33 locRotation = RotationFromAngles(someAngles);
    myVisual = ZAVP_PropServices::ourCreateVisual
                ? ZAVP_PropServices::ourCreateVisual(locParams, aPosition, locRotation, someAddons)
                : SY3D_World::GetInstance()->CreateProp(locParams, aPosition, locRotation, someAddons);
    if (!myVisual)
    {
      KC_ERROR("SYP_Building::Init() - failed to init prop for building %d of type %d", myId,
               (int)myBuildingType->GetNameHash());
      return false;
    }
    // From here on the building deletes the model itself, unlike one given by SetModel.
    myOwnsModelFlag = true;
    // The tint channels are floats on a byte scale; the fraction is cut off, so 127.9 becomes 127.
    const unsigned char locTint[3] = {(unsigned char)(int)aColorTint.x, (unsigned char)(int)aColorTint.y,
                                      (unsigned char)(int)aColorTint.z};
    myVisual->SetTagColor(locTint, aRepBits);
  }
  if (myVisual)
    myVisual->myObjectType = MODEL_OBJECT_TYPE;
  // The model's physics, as a prop's: its parts answer the destruction states.
  InitPhysRep();
  // The map's cables that name the building hang on its model from now on.
  if (myVisual)
    InitWires();
  // Position and rotation must be set before CalcAccessPoints, which moves the doors from the slot
  // file into the world with both.
  SetPosition(aPosition);
  myCollisionObject.SetPosition(aPosition);
  myCollisionObject.SetOrientation(RotationFromAngles(someAngles));
  // A type without a slot file has no doors: nobody enters, nothing to find.
  if (myBuildingType->GetSlotFile() && !CalcAccessPoints())
  {
    // The building stays placed and keeps its own position as its one access point, but Init stops
    // before it looks up the wreck map and the death effect.
    KC_ERROR("SYP_Building::Init() - failed to calc accesspoints for building %d of type %d", myId,
             (int)myBuildingType->GetNameHash());
    return false;
  }
  // A repeated Init gives back the earlier wreck map before it takes the one for the new position.
  if (myWreckMap)
    myWreckMap->Release();
  myWreckMap = SYCO_WreckMap::FindObjectWreck(myBuildingType->GetGetYModel(), aPosition);
  // Made once and kept over later calls of Init.
  if (!myDeathEffect && myBuildingType->GetDeathEffects())
    myDeathEffect = ZAVP_DeathEffect::Create(myBuildingType->GetDeathEffects(), myId, false);
  return true;
}

// ---- Doors -----------------------------------------------------------------------------------

KC_Vector3f SYP_Building::FindReachablePoint(const KC_Vector3f& aDoor)
{
  // Searches rings of radius 2 to 18 and returns the first point on the mesh, so a nearer ring
  // wins. The angle step of 2/r keeps neighbours about 2 units apart on each ring: radius 2 is
  // tried at 7 points, radius 18 at 57. The door itself is not tested.
  for (int r = 2; r <= 18; r += 2)
    for (float a = 0.0f; a < 6.28f; a += 2.0f / float(r))
    {
      // The point keeps the door's height, as the mesh test looks at x and z only.
      const KC_Vector3f locPoint(aDoor.x + float(r) * std::sin(a), aDoor.y, aDoor.z + float(r) * std::cos(a));
      if (IsOnInfantryMesh(locPoint))
        return locPoint;
    }
  // The door comes back unchanged when no ring hits the mesh; the caller has to test it to tell
  // the two cases apart.
  return aDoor;
}

bool SYP_Building::AddAccessPoint(const KC_Vector3f& aDoor)
{
  const KC_Vector3f locPoint = FindReachablePoint(aDoor);
  // Separates a found point from the door returned as a last resort. A door that lies on the mesh
  // itself still passes, even if no ring point did.
  if (!IsOnInfantryMesh(locPoint))
    return false;
  myAccessPoints.Add(locPoint);
  return true;
}

bool SYP_Building::CalcAccessPoints()
{
  const SYCO_SlotFile* locSlots = myBuildingType ? myBuildingType->GetSlotFile() : nullptr;
  if (!locSlots)
    return false;
  // The list is rebuilt from the start, so a second Init does not double the doors.
  myAccessPoints.RemoveAll();
  const KC_Matrix33& locRotation = myCollisionObject.GetOrientation();
  for (int i = 0; i < locSlots->GetNumDoors(); ++i)
  {
    const float* v = locSlots->GetDoor(i).myValues;
    // Doors are stored relative to the building: they are rotated first and then moved to its
    // position. One that cannot be reached is left out without failing the whole.
    AddAccessPoint(myPosition + KC_Vector3f(v[0], v[1], v[2]) * locRotation);
  }
  if (myAccessPoints.Count() > 0)
    return true;
  KC_ERROR("Building with no accesible door Name : %d , Position %f %f %f", myId, myPosition.x, myPosition.y,
           myPosition.z);
  // The list gets an entry even on failure, so code that reads it finds a point.
  myAccessPoints.Add(myPosition);
  return false;
}

KC_Vector3f SYP_Building::GetNearestAccessPoint(const KC_Vector3f& aPosition) const
{
  const KC_Vector3f* locBest = nullptr;
  float locBestDistance2 = 0.0f;
  for (int i = 0; i < myAccessPoints.Count(); ++i)
  {
    // A door may have been reachable in CalcAccessPoints and still be blocked for infantry at this
    // moment.
    if (!IsPassableForInfantry(myAccessPoints[i]))
      continue;
    const KC_Vector3f d = myAccessPoints[i] - aPosition;
    // Squared distances give the same order without a root. Height counts here, unlike in the mesh
    // test, and at equal distance the earlier door stays.
    const float locDistance2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (!locBest || locDistance2 < locBestDistance2)
    {
      locBest = &myAccessPoints[i];
      locBestDistance2 = locDistance2;
    }
  }
  if (locBest)
    return *locBest;
  KC_ERROR("Building %d: no accessible door; its position is used", myId);
  return myPosition;
}

// Without a type the result is 0, which DrawHealthBar tests before it divides.
int SYP_Building::GetMaxHealth() const
{
  return myBuildingType ? myBuildingType->GetHealth() : 0;
}

// ---- Destruction states and health -------------------------------------------------------

bool SYP_Building::ChangeBuildingVisualRep(int aState, int aKind)
{
  if (aState < STATE_INTACT || aState >= NUM_STATES)
  {
    KC_ERROR("Building %d: destruction state %d is outside 0-3; ignored", myId, aState);
    return false;
  }
  // Health is pulled into the band of the new state and left alone if it already fits. With a
  // maximum of 1000, intact means at least 750, the first hurt state 500 to 750, the second 250 to
  // 500, and destroyed 0. Multiplying before the division keeps the precision: a maximum of 10
  // gives 7 for three quarters.
  const int m = GetMaxHealth();
  switch (aState)
  {
  case STATE_INTACT:
    if (myHealth < 3 * m / 4)
      SetHealth(3 * m / 4);
    break;
  case STATE_HURT_1:
    if (myHealth < 2 * m / 4)
      SetHealth(2 * m / 4);
    if (myHealth > 3 * m / 4)
      SetHealth(3 * m / 4);
    break;
  case STATE_HURT_2:
    if (myHealth < m / 4)
      SetHealth(m / 4);
    if (myHealth > 2 * m / 4)
      SetHealth(2 * m / 4);
    break;
  // The range check above leaves only the destroyed state for this branch.
  default:
    KC_DEBUG("Setting HUR3 state on building with phys file %s",
             myBuildingType && myBuildingType->GetPhysModel() ? myBuildingType->GetPhysModel() : "");
    // Comes before DestroyOnce, which empties the resident list: SetHealth may still let the
    // residents call out as the health drops through the last quarter.
    if (myHealth > 0)
      SetHealth(0);
    DetachPostEffects();
    ReleaseCables();
    break;
  }
  if (myPhysRep)
  {
    // The physics parts know the states by their four letters.
    const unsigned char* n = (const unsigned char*)ourStateNames[aState];
    // The first letter goes into the lowest byte, so "HUR1" becomes 0x31525548 on any machine.
    myPhysRep->ApplyState(uint32_t(n[0]) | uint32_t(n[1]) << 8 | uint32_t(n[2]) << 16 | uint32_t(n[3]) << 24);
  }
  if (myVisual)
    myVisual->SetState(ourStateNames[aState], -1.0f, true);
  // DestroyOnce clears the intact flag, so a repeated destroyed state sets the model and parts
  // again but leaves no second wreck.
  if (aState == STATE_DESTROYED && myIntactFlag)
    DestroyOnce(aKind);
  return true;
}

void SYP_Building::ReleaseCables()
{
  // The building's own wires go; the cables hanging on the model fall with it.
  RemoveWires();
  SY3D_World* locWorld = SY3D_World::GetInstance();
  // The container the building was wired to comes first; otherwise the world's cables are searched
  // for ones that hang on the model.
  SY3D_CableContainer* locCables = myWires ? myWires : locWorld ? locWorld->myCables : nullptr;
  if (locCables && GetMainObject())
    locCables->DetachFromObject(GetMainObject());
}

void SYP_Building::LeaveGroundOfDeathEffect(const SY3D_DeathEffectInfo* aPick)
{
  // A wreck map already shapes the ground where the building stood.
  const SY3D_DeathEffectInfo* locPick = aPick;
  SYCO_Map* locMap = SYCO_Map::GetInstance();
  // Also stops when the chosen effect has no ground model or when the building already left one,
  // so it owns at most one such object.
  if (!locPick || myWreckMap || !locMap || locPick->myGetYFile.IsEmpty() || myGetYObject)
    return;
  myGetYObject = ZAVO_GetYObject::Create(locPick->myGetYFile.GetString(), GetBuildingTransform());
  if (!myGetYObject)
  {
    KC_ERROR("Building %d: the ground model '%s' of its ruin could not be made", myId,
             locPick->myGetYFile.GetString());
    return;
  }
  // If the map refuses the object it is deleted here, because the destructor frees it only when it
  // finds it in the map's list.
  if (!locMap->AddGetYObject(myGetYObject))
  {
    KC_ERROR("Building %d: the map did not take the ground of its ruin", myId);
    delete myGetYObject;
    myGetYObject = nullptr;
  }
}

void SYP_Building::DestroyOnce(int aKind)
{
  // One entry of the death effect serves both the ruin's ground and the
  // wreck the world shows.
  SY3D_CreateInstanceData locRequest;
  // The effect is picked at random once and stored in the request, so the ground and the visible
  // wreck match. KIND_START leaves the ground without effect or sound, and kinds other than these
  // two just clear the building.
  if (aKind == KIND_SEEN || aKind == KIND_START)
  {
    locRequest.myMatrix = GetBuildingTransform();
    locRequest.myDeathInfo = myDeathEffect ? myDeathEffect->GetRandomInfo() : nullptr;
    LeaveGroundOfDeathEffect(locRequest.myDeathInfo);
  }
  if (aKind == KIND_SEEN)
  {
    // A hook is called even when no effect was picked, while the world is asked only with one.
    if (SYP_BuildingServices::ourCreateDeathEffect)
      SYP_BuildingServices::ourCreateDeathEffect(*this, locRequest);
    else if (SY3D_World* locWorld = SY3D_World::GetInstance(); locWorld && locRequest.myDeathInfo)
      locWorld->CreateDeathEffect(locRequest);
    // One of the death effect's sounds; a building without them falls
    // silently (the type's destruction sound is a plain prop's).
    const uint32_t locSound =
      myDeathEffect && myDeathEffect->GetNumSounds() > 0 ? myDeathEffect->GetRandomSound() : 0;
    // Sound numbers 0 and 1 are not played; 0 is also what a building without death sounds gets
    // above.
    if (locSound > 1 && SYP_BuildingServices::ourPlaySound)
      SYP_BuildingServices::ourPlaySound(locSound, myPosition);
    else if (locSound > 1 && KS2_Engine::GetInstance())
      KS2_Utility::Play((int)locSound, myPosition);
  }
  SYCO_Map* locMap = SYCO_Map::GetInstance();
  if ((aKind == KIND_SEEN || aKind == KIND_START) && myWreckMap)
  {
    // The ground drawing burns the wreck in; the map shapes its heights.
    if (Map::ourInstance)
      Map::ourInstance->AddWreckMap(myWreckMap);
    if (locMap)
      locMap->AddWreckMap(myWreckMap);
    // The props and fences around follow the deformed ground once the map
    // has finished shaping it.
    if (SYP_BuildingContainer::ourPropContainer)
      SYP_BuildingContainer::ourPropContainer->AddDeformationMap(myWreckMap);
  }
  // The units keep their building id: the match moves them out itself.
  ClearOwner();
  myResidents.RemoveAll();
  // Closes the building for CanBeEnteredByLocalPlayer and keeps ChangeBuildingVisualRep from
  // calling this method again.
  myIntactFlag = false;
  myOccupiedFlag = false;
  PushExclusion(true);
}

void SYP_Building::SetHealth(int aHealth)
{
  // The residents call out when the health crosses a quarter of the maximum downwards, not each
  // time it is low. With a maximum of 1000, a drop from 300 to 200 triggers the call and one from
  // 200 to 100 does not. The old value is needed for this, so it is overwritten last.
  const float locQuarter = GetMaxHealth() * 0.25f;
  if (myHealth >= locQuarter && locQuarter > aHealth)
    PlayResidentsDamageVoice();
  myHealth = aHealth;
}

void SYP_Building::PlayResidentsDamageVoice()
{
  if (myResidents.Count() == 0)
    return;
  // The squad of the first resident speaks for everyone inside, so several squads do not shout at
  // once.
  SYP_PredefinedSquad* locSquad = SYP_UnitContainer::GetSquadOfUnit(myResidents[0]);
  if (!locSquad)
    return;
  if (SYP_BuildingServices::ourPlayDamageVoice)
    SYP_BuildingServices::ourPlayDamageVoice(*locSquad, myPosition);
  else if (KS2_Sound* locVoice = locSquad->GetGetOutOfHereSound())
  {
    // The squad's call to get out, as a transport's passengers give it.
    locVoice->myPosition = myPosition;
    locVoice->Play(true, 0.3f, 1);
  }
}

// An unowned building is open to any team; an owned one admits the team that holds it, other
// players of that team included.
bool SYP_Building::CanBeEnteredByLocalPlayer() const
{
  return myIntactFlag && (!myOwner || myTeam == SYP_BuildingServices::GetLocalTeam());
}

// ---- Residents -----------------------------------------------------------------------------

void SYP_Building::AddResidents(const int* someIds, int aCount)
{
  // Remembers the last id that had a unit. Owner and team are taken from it alone, so the ids of
  // one call should belong to the same side.
  SYP_Unit* locLast = nullptr;
  for (int i = 0; i < aCount; ++i)
  {
    SYP_Unit* locUnit = SYP_UnitContainer::LookupUnit(someIds[i]);
    if (!locUnit)
    {
      KC_ERROR("Building %d: resident %d has no unit; skipped", myId, someIds[i]);
      continue;
    }
    locUnit->SetBuildingId(myId);
    myResidents.Add(someIds[i]);
    // A squad is listed once however many of its units enter. Its index in this list is its marker
    // place in GetSlotMarkerPositionOfSquad.
    if (myResidentSquads.Find(locUnit->GetSquadId()) < 0)
      myResidentSquads.Add(locUnit->GetSquadId());
    locLast = locUnit;
  }
  // If none of the ids had a unit, the owner, team and occupied flag stay as they were.
  if (!locLast)
    return;
  myOwner = const_cast<SYCO_PlayerInfo*>(locLast->GetOwnerInfo());
  myTeam = locLast->GetTeam();
  myOccupiedFlag = true;
}

void SYP_Building::ReleaseUnit(int anId, bool aTouchUnitFlag)
{
  SYP_Unit* locUnit = SYP_UnitContainer::LookupUnit(anId);
  if (!locUnit)
    return;
  // Without this flag the unit keeps its building id and only its model is put right.
  if (aTouchUnitFlag)
  {
    locUnit->SetBuildingId(-1);
    locUnit->SetBuildingChanged(true);
  }
  if (SY3D_Rep* locModel = ModelOf(locUnit))
  {
    // The model loses the mark of a unit inside and becomes opaque again; otherwise it could stay
    // as faint outside as SetResidentsAlpha left it.
    locModel->myFlags &= ~MODEL_INSIDE_BUILDING;
    locModel->SetAlpha(255);
  }
}

void SYP_Building::RemoveResidentAt(int anIndex, bool aTouchUnitFlag)
{
  // The id is read before the entry is removed, since the index then refers to another resident or
  // to none.
  const int locId = myResidents[anIndex];
  SYP_Unit* locUnit = SYP_UnitContainer::LookupUnit(locId);
  ReleaseUnit(locId, aTouchUnitFlag);
  myResidents.RemoveAtIndex(anIndex);
  if (locUnit)
  {
    const int locSquad = locUnit->GetSquadId();
    // The leaving unit is already off the list, so the loop finds only squad mates who stay. With
    // two of a squad inside, the first to leave keeps the squad's place and the second frees it.
    bool locSquadStays = false;
    for (int i = 0; i < myResidents.Count() && !locSquadStays; ++i)
    {
      const SYP_Unit* locOther = SYP_UnitContainer::LookupUnit(myResidents[i]);
      locSquadStays = locOther && locOther->GetSquadId() == locSquad;
    }
    if (!locSquadStays)
      myResidentSquads.RemoveItem(locSquad);
  }
  // The last one out makes the building neutral, so any team can enter it again.
  if (myResidents.Count() == 0)
  {
    myOccupiedFlag = false;
    ClearOwner();
  }
}

// For a unit that walks out: it is told that it no longer has a building. An id that is not inside
// is ignored.
void SYP_Building::RemoveResident(int anId)
{
  const int locIndex = myResidents.Find(anId);
  if (locIndex >= 0)
    RemoveResidentAt(locIndex, true);
}

// Drops the id from the building but leaves the unit's own building id as it is, unlike
// RemoveResident.
void SYP_Building::ForgetResident(int anId)
{
  const int locIndex = myResidents.Find(anId);
  if (locIndex >= 0)
    RemoveResidentAt(locIndex, false);
}

void SYP_Building::EvictAll()
{
  // The units are released while the list still names them; the lists are emptied afterwards in
  // one go.
  for (int i = 0; i < myResidents.Count(); ++i)
    ReleaseUnit(myResidents[i], true);
  myResidents.RemoveAll();
  myResidentSquads.RemoveAll();
  myOccupiedFlag = false;
  ClearOwner();
}

// Wipes the building's side of the record only. Units and models are not touched, so ids and
// fading stay as they are; EvictAll also resets those.
void SYP_Building::ClearResidentRecord()
{
  ClearOwner();
  myResidents.RemoveAll();
  myResidentSquads.RemoveAll();
  myOccupiedFlag = false;
}

// Team 0 stands for nobody, as DrawHealthBar uses it too.
void SYP_Building::ClearOwner()
{
  myOwner = nullptr;
  myTeam = 0;
}

// Adds to the given array without emptying it. A null owner matches the units that have no owner
// record.
void SYP_Building::GetResidentIdsOfOwner(const SYCO_PlayerInfo* anOwner, KC_GrowingArray<uint16_t>& anOut) const
{
  for (int i = 0; i < myResidents.Count(); ++i)
  {
    const SYP_Unit* locUnit = SYP_UnitContainer::LookupUnit(myResidents[i]);
    if (locUnit && locUnit->GetOwnerInfo() == anOwner)
      anOut.Add(uint16_t(myResidents[i]));
  }
}

// One visible unit is enough. DrawSlotMarkers and DrawHealthBar use the answer to decide how much
// the other side may learn about the inside.
bool SYP_Building::HasVisibleResident() const
{
  for (int i = 0; i < myResidents.Count(); ++i)
  {
    const SYP_Unit* locUnit = SYP_UnitContainer::LookupUnit(myResidents[i]);
    if (!locUnit)
    {
      KC_ERROR("Building %d: resident %d has no unit; skipped", myId, myResidents[i]);
      continue;
    }
    if (locUnit->IsVisible())
      return true;
  }
  return false;
}

bool SYP_Building::HasResidentOfLocalPlayer() const
{
  for (int i = 0; i < myResidents.Count(); ++i)
  {
    const SYP_Unit* locUnit = SYP_UnitContainer::LookupUnit(myResidents[i]);
    // The owner is tested for null first; otherwise a unit without an owner would match a missing
    // local player.
    if (locUnit && locUnit->GetOwnerInfo() && locUnit->GetOwnerInfo() == locUnit->GetLocalPlayerInfo())
      return true;
  }
  return false;
}

bool SYP_Building::CanAnyResidentFireAt(const KC_Vector3f& aPosition) const
{
  // The distance is measured from the building's position for all residents, not from where a unit
  // stands. Only the range is tested, with no look at obstacles in between.
  const KC_Vector3f d = aPosition - myPosition;
  const float locDistance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  for (int i = 0; i < myResidents.Count(); ++i)
  {
    const SYP_Unit* locUnit = SYP_UnitContainer::LookupUnit(myResidents[i]);
    if (!locUnit)
    {
      KC_ERROR("Building %d: resident %d has no unit; skipped", myId, myResidents[i]);
      continue;
    }
    if (locUnit->GetShooter() && locUnit->GetShooter()->IsInRange(locDistance))
      return true;
  }
  return false;
}

void SYP_Building::SetResidentsAlpha(int aValue)
{
  // Residents fade twice as fast as the value given: 255 stays 255, 200 gives 145, and from 127
  // down they are fully transparent.
  const int locAlpha = 255 - std::min(2 * (255 - aValue), 255);
  // White is used at full opacity and 0 as soon as fading begins.
  const unsigned locColour = locAlpha == 255 ? 0xFFFFFFu : 0u;
  for (int i = 0; i < myResidents.Count(); ++i)
    if (SY3D_Rep* locModel = ModelOf(SYP_UnitContainer::LookupUnit(myResidents[i])))
    {
      locModel->SetAlpha(locAlpha);
      locModel->SetColor(locColour, -1);
    }
}

// ---- Debug drawing -------------------------------------------------------------------------

namespace
{
  // Boxes as the twelve edges on the renderer's debug lines.
  class DebugLineBoxes : public ZAVO_CollisionDebugDrawer
  {
  public:
    explicit DebugLineBoxes(KR_Render& aRender) : myRender(aRender) {}
    // Spheres are left out; DrawDebugBoxes asks for boxes alone.
    void DrawSphere(const KC_Vector3f&, float, uint32_t, int) override {}
    void DrawBox(const KC_Matrix44& aTransform, const KC_Vector3f& someHalfExtents, uint32_t aColor, int) override
    {
      // The rows of the transform are the box's axes; scaled by the half sizes they reach from the
      // centre to the middle of a side.
      const KC_Matrix33 locRows = aTransform.GetMatrix33();
      const KC_Vector3f locAxes[3] = {locRows.myXAxis * someHalfExtents.x, locRows.myYAxis * someHalfExtents.y,
                                      locRows.myZAxis * someHalfExtents.z};
      const KC_Vector3f locCentre = aTransform.GetTranslation();
      KC_Vector3f locCorners[8];
      // The three bits of the index choose the side on the three axes: corner 5 lies on the
      // positive side of the first and third and on the negative side of the second.
      for (int i = 0; i < 8; ++i)
        locCorners[i] = locCentre + locAxes[0] * ((i & 1) ? 1.0f : -1.0f) + locAxes[1] * ((i & 2) ? 1.0f : -1.0f) +
                        locAxes[2] * ((i & 4) ? 1.0f : -1.0f);
      // Corners differing in one bit share an edge.
      for (int i = 0; i < 8; ++i)
        for (int b = 1; b < 8; b <<= 1)
          if (!(i & b))
            myRender.AddDebugLine(locCorners[i], locCorners[i | b], aColor, aColor);
    }

  private:
    KR_Render& myRender;
  };
}

// While time is frozen for the player the answer is false and the game is not asked. The cast
// gives null for a player of another class, which then counts as not frozen.
bool SYP_Building::QueryGame(int anArgument) const
{
  const SYP_Player* locPlayer = dynamic_cast<const SYP_Player*>(ZAVP_Root::ourPlayer);
  if ((locPlayer && locPlayer->IsTimeFrozen()) || !ZAVP_Root::ourGame)
    return false;
  return ZAVP_Root::ourGame->QueryBuilding(ZAVP_Root::ourPlayer, myId, anArgument);
}

// Follows the same rules as QueryGame, but asks about two buildings, with this one named first.
bool SYP_Building::QueryGamePair(const SYP_Building& anOther) const
{
  const SYP_Player* locPlayer = dynamic_cast<const SYP_Player*>(ZAVP_Root::ourPlayer);
  if ((locPlayer && locPlayer->IsTimeFrozen()) || !ZAVP_Root::ourGame)
    return false;
  return ZAVP_Root::ourGame->QueryBuildingPair(ZAVP_Root::ourPlayer, myId, anOther.myId);
}

void SYP_Building::DrawDebugBoxes(ZAVO_CollisionDebugDrawer* aDrawer) const
{
  const ZAVO_CollisionObject* locShape = myCollisionObject.GetObject();
  // Just the two box shapes can be drawn. Both casts give null for another shape or for none, and
  // the method then stops before it reads the shape.
  const auto* locAxisAligned = dynamic_cast<const ZAVO_CollisionObject_AABB*>(locShape);
  const auto* locOriented = dynamic_cast<const ZAVO_CollisionObject_BB*>(locShape);
  if (!locAxisAligned && !locOriented)
    return;
  // The shape's own frame inside the building's, then the building's.
  const KC_Matrix33& locRotation = myCollisionObject.GetOrientation();
  // An oriented box has a rotation of its own, applied before the building's; an axis-aligned one
  // turns with the building alone.
  const KC_Matrix33 locBoxRotation = locOriented ? *locShape->GetOrientation() * locRotation : locRotation;
  const KC_Vector3f locCentre = ZAVO_CollisionObject::ToWorldPoint(*locShape->GetPosition(), myPosition, locRotation);
  const KC_Matrix44 locTransform(locBoxRotation, locCentre);
  if (aDrawer)
  {
    aDrawer->DrawBox(locTransform, *locShape->GetExtents(), DEBUG_BOX_COLOUR, 0);
    return;
  }
  // Reached when no drawer was passed: the box then goes to the renderer's debug lines, or nowhere
  // if there is no renderer.
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  DebugLineBoxes locLines(*locRender);
  locLines.DrawBox(locTransform, *locShape->GetExtents(), DEBUG_BOX_COLOUR, 0);
}

void SYP_Building::DrawDebugName(SYP_UnitDebugDrawer& aDrawer) const
{
  const char* locFile = myBuildingType ? myBuildingType->GetVisualModel() : nullptr;
  if (!locFile || !locFile[0])
    return;
  char locName[260];
  size_t n = 0;
  // Stops one short of the buffer, so a path is cut to 259 characters and the closing zero always
  // fits. The cast matters because tolower is undefined for negative values.
  for (; locFile[n] && n + 1 < sizeof(locName); ++n)
    locName[n] = char(std::tolower((unsigned char)locFile[n]));
  locName[n] = 0;
  // The name is in lower case by now, so these searches match whatever case the file name had.
  const bool locDummy = std::strstr(locName, "props/dummy") || std::strstr(locName, "_dummy_objects");
  aDrawer.DrawText(myPosition, locName, locDummy ? 0xFFFFFFu : 0x7FFF00u);
}

// ---- Hover ---------------------------------------------------------------------------------

void SYP_Building::ClearHovered()
{
  // A hover time of zero lies in the past as soon as the clock is beyond the keep time.
  // IsHoverActive then resets the start time, which is not touched here.
  myHoverTime = 0.0f;
  myHoverShownFlag = false;
}

// Tells whether the hover display is up, and moves its state on with each call, which is why the
// method is not const. The hover must last through the show delay, and once shown it stays for the
// keep time after the pointer has left.
bool SYP_Building::IsHoverActive()
{
  const float locNow = KI_Time::ourCurrentTime;
  if (locNow <= myHoverTime + HOVER_KEEP_TIME)
  {
    // Zero means that no hover is running, so the first call of a new one sets the start.
    if (myHoverStart == 0.0f)
      myHoverStart = locNow;
    if (locNow < myHoverStart + HOVER_SHOW_DELAY)
      return false;
    // The display appears only in a frame in which the building is really hovered. A hover that
    // ended before the delay was over therefore cannot bring it up during the keep time.
    if (!myHoverShownFlag && myHoverTime == locNow)
      myHoverShownFlag = true;
    return myHoverShownFlag;
  }
  // Resets the start so that the next hover waits through the whole delay again.
  myHoverStart = 0.0f;
  myHoverShownFlag = false;
  return false;
}

// ---- Slot markers and health bar ----------------------------------------------------------------

void SYP_Building::DrawSlotMarkers()
{
  SYP_BuildingMarkerDrawer* locDrawer = SYP_BuildingServices::ourMarkerDrawer;
  if (!locDrawer || locDrawer->IsHidden())
    return;
  // Asked once for the whole method, so markers and bar follow the same answer.
  const bool locHoverFlag = IsHoverActive();
  const bool locLocalTeamFlag = myTeam == SYP_BuildingServices::GetLocalTeam();
  const bool locVisibleFlag = myResidents.Count() > 0 && HasVisibleResident();
  if (locHoverFlag)
  {
    // Who may see inside sees the taken places; others see every place free.
    const int locFirst =
      myResidents.Count() == 0 || locLocalTeamFlag || locVisibleFlag ? myResidentSquads.Count() : 0;
    // With 4 places and 1 squad inside, a friend gets empty markers at places 1 to 3, while an
    // enemy who sees nobody gets all four. The taken places come first because squads are listed
    // from index 0.
    const int locPlaces = myBuildingType ? myBuildingType->GetMaxNumSquads() : 0;
    for (int i = locFirst; i < locPlaces; ++i)
    {
      float x, y;
      if (GetSlotMarkerPosition(i, x, y))
        locDrawer->DrawEmptySlot(x, y);
    }
  }
  // Without a hover the bar stays up as long as the local player has units inside.
  if (locHoverFlag ||
      (myResidents.Count() > 0 && (locLocalTeamFlag || locVisibleFlag) && HasResidentOfLocalPlayer()))
    DrawHealthBar();
}

bool SYP_Building::GetSlotMarkerPosition(int aSlot, float& anOutX, float& anOutY)
{
  SYP_BuildingMarkerDrawer* locDrawer = SYP_BuildingServices::ourMarkerDrawer;
  if (!locDrawer)
    return false;
  // The row floats two icon sizes above the building's position, measured in the world before the
  // projection.
  const KC_Vector3f locAbove(myPosition.x, myPosition.y + 2.0f * locDrawer->GetIconSize(), myPosition.z);
  float x, y, locDepth;
  // A point that cannot be projected gives false and leaves the outputs unset, so callers must
  // check the result.
  if (!locDrawer->Project(locAbove, x, y, locDepth))
    return false;
  // The distance between markers shrinks and grows with the icon at this depth, with a fifth of
  // its width as a gap.
  const float w = locDrawer->GetIconWidth() * locDrawer->GetScale(locDepth) * 1.2f;
  // A hover shows all places, otherwise just the squads inside, so the row widens when the hover
  // starts and the taken places shift with it.
  const int k = IsHoverActive() ? (myBuildingType ? myBuildingType->GetMaxNumSquads() : 0) : myResidentSquads.Count();
  // Centres the row on x. With 4 places, a spacing of 10 and x at 100, place 0 lies at 85 and
  // place 3 at 115; a single place lies at x itself.
  anOutX = (float)aSlot * w - (float)(k - 1) * w * 0.5f + x;
  anOutY = y;
  return true;
}

bool SYP_Building::GetSlotMarkerPositionOfSquad(int aSquadId, float& anOutX, float& anOutY)
{
  // The index in the squad list is the marker place. A squad that is not inside gives false and no
  // position.
  const int locIndex = myResidentSquads.Find(aSquadId);
  return locIndex >= 0 && GetSlotMarkerPosition(locIndex, anOutX, anOutY);
}

void SYP_Building::DrawHealthBar()
{
  SYP_BuildingMarkerDrawer* locDrawer = SYP_BuildingServices::ourMarkerDrawer;
  const int locMax = GetMaxHealth();
  // A maximum of 0, as for a building without a type, would divide by zero below.
  if (!locDrawer || locMax <= 0)
    return;
  const bool locOwnFlag = HasResidentOfLocalPlayer();
  int locTeam = myTeam;
  // A foreign team inside unseen shows as nobody's.
  if (myTeam != 0 && myTeam != SYP_BuildingServices::GetLocalTeam() && !HasVisibleResident())
    locTeam = 0;
  locDrawer->DrawHealthBar(myPosition, (float)myHealth / (float)locMax, locOwnFlag, locTeam);
}

// ---- Placement -------------------------------------------------------------------------------

bool SYP_Building::RestorePlacement(const SYCO_MissionInfo& aMission)
{
  const Zek* locRecord = aMission.FindInstance((uint32_t)myId, SYCO_MissionInfo::INSTANCE_ANY);
  // A building that the mission has no record of keeps its place, and that counts as success.
  if (!locRecord)
    return true;
  const Zek* locPosition = locRecord->GetMember("myPosition", 2);
  const Zek* locOrientation = locRecord->GetMember("myOrientation", 2);
  // Position and angles are restored separately: if one is missing in the record, its current
  // value stays.
  const KC_Vector3f locAt = locPosition ? SYCO_ReadVector3(locPosition) : myPosition;
  const KC_Vector3f locAngles = locOrientation ? SYCO_ReadVector3(locOrientation) : myAngles;
  myAngles = locAngles;
  // The place is held by the object, its collision object and the model, and all of them must move
  // together, or the building would be hit where it is not drawn.
  SetPosition(locAt);
  myCollisionObject.SetPosition(locAt);
  myCollisionObject.SetOrientation(RotationFromAngles(locAngles));
  if (myVisual)
  {
    // The model takes the angles themselves, while the collision object needs the matrix made from
    // them.
    myVisual->SetPosition(locAt);
    myVisual->SetOrientationFromAngles(locAngles.x, locAngles.y, locAngles.z);
  }
  return true;
}
