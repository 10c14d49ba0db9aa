/*
 * Turns a unit into a drivable bridge and back, as a state machine stepped by Update. LayBridge
 * places the unit and starts the clock; after myDelay, UpdateLaying takes the unit's physics root
 * out of the world and BuildBridge adds a height object and swaps the unit's collision shape with
 * the one in mySwapSlot. RemoveBridge leads to UpdateRemoving, which folds the bridge bone and
 * lets TearDownBridge undo those changes. The timed states share myStateStartTime, read through
 * Since. Init has to succeed first, as it loads the bridge's shape.
 */
#include "syp_bridgelayer.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "km_angleutils.h"
#include "kr_mainobject.h"
#include "sy3d_rep.h"
#include "syco_map.h"
#include "syp_effectcontainer.h"
#include "syp_mover.h"
#include "syp_physics.h"
#include "syp_physrep.h"
#include "syp_unit.h"
#include "syp_visualrep.h"
#include "zavo_collisionobject_hierarchy.h"
#include "zavo_getyobject.h"
#include "zek.h"

#include <algorithm>
#include <cmath>

SYCO_Map* SYP_BridgeLayer::ourMap = nullptr;

namespace
{
  // A missing member becomes an empty text, so the string members and the error messages never get
  // a null pointer.
  const char* locText(const Zek* aDefinition, const char* aName)
  {
    const char* locValue = aDefinition->GetMemberValue(aName, 2);
    return locValue ? locValue : "";
  }
}

SYP_BridgeLayer::SYP_BridgeLayer(SYP_Unit* aHost, const Zek* aDefinition)
  : SYP_UnitParasite(aHost)
  , myBridgeGetYObject(locText(aDefinition, "myBridgeGetYObject"))
  , mySound(locText(aDefinition, "mySound"))
  , myDelay(aDefinition->GetMemberValueFloat("myDelay", 2))
  , myFoldDelay(myDelay - FOLD_TIME)
  , myBridgeLength(aDefinition->GetMemberValueFloat("myBridgeLength", 2))
  , myMaxAngle(aDefinition->GetMemberValueFloat("myMaxAngle", 2))
  , myState(STATE_IDLE)
  , myStateStartTime(0.0)
  , myGetYObject(nullptr)
  , myPhysGetYObject(nullptr)
  , myGetYObjectMap(nullptr)
  , myGhost(nullptr)
  , myGhostStart(0.0f, 0.0f, 0.0f)
  , myGhostEnd(0.0f, 0.0f, 0.0f)
  , myBridgeHeading(0.0f)
  , myStartPitch(0.0f)
  , myTargetPitch(0.0f)
  , myBonePitch(0.0f)
  , myBoneDistance(0.0f)
  , myBridgeBuiltFlag(false)
  , myShapesSwappedFlag(false)
{
}

SYP_BridgeLayer::~SYP_BridgeLayer()
{
  // The map and the physics were given these objects, so they must be taken out before the layer
  // that owns them goes.
  DropHeightObject();
  if (myGhost)
  {
    SYP_EffectContainer* locEffects = myUnit->GetEffectContainer();
    // The effect container may have dropped the ghost already, so it is asked before the pointer
    // is used. The ghost is only marked finished here, not deleted.
    if (locEffects && locEffects->IsAlive(myGhost))
      myGhost->MarkFinished();
    myGhost = nullptr;
  }
}

SYP_BridgeLayer* SYP_BridgeLayer::Create(SYP_Unit* aHost, const Zek* aDefinition)
{
  if (!aHost || !aDefinition)
  {
    KC_ERROR("SYP_BridgeLayer::Create(): no %s", aHost ? "definition" : "unit");
    return nullptr;
  }
  SYP_BridgeLayer* locLayer = new SYP_BridgeLayer(aHost, aDefinition);
  // Init can fail after it has made the ghost; deleting the layer lets the destructor finish that
  // ghost.
  if (!locLayer->Init(aDefinition))
  {
    delete locLayer;
    return nullptr;
  }
  return locLayer;
}

bool SYP_BridgeLayer::Init(const Zek* aDefinition)
{
  myGhostBridge = locText(aDefinition, "myGhostBridge");
  if (SYP_EffectContainer* locEffects = myUnit->GetEffectContainer())
  {
    myGhost = locEffects->CreateGenericModel(myGhostBridge.GetString(), *myUnit->GetPosition(),
                                             KC_Vector3f(1.0f, 0.0f, 0.0f), 1.0f, this, 0);
    if (myGhost)
      myGhost->Show(false);
  }

  if (!myUnit->GetVisualRep())
  {
    KC_ERROR("SYP_BridgeLayer::Init(): unit %u has no visual representation", (unsigned)myUnit->GetUnitId());
    return false;
  }
  // The distance from the unit's position to the bridge bone, which ShowGhostBridge uses to set
  // the ghost back. It stays 0 without a model or bone.
  if (SY3D_Rep* locModel = GetModel())
  {
    const int locBone = locModel->FindBone(BRIDGE_BONE);
    if (locBone >= 0)
      myBoneDistance = (locModel->GetBonePosition(locBone) - *myUnit->GetPosition()).Length();
  }

  const char* locPathName = locText(aDefinition, "myBridgePath");
  Zek* locDocument = locPathName[0] ? Zek::Create(locPathName, false) : nullptr;
  if (!locDocument)
  {
    KC_ERROR("SYP_BridgeLayer::Init(): unit %u: cannot load the bridge path \"%s\"", (unsigned)myUnit->GetUnitId(),
             locPathName);
    return false;
  }
  ZAVO_CollisionObject_Hierarchy* locShape = ZAVO_CollisionObject_Hierarchy::Create(locDocument);
  // Deleted before the shape is checked, so the document is freed on both paths.
  delete locDocument;
  if (!locShape)
  {
    KC_ERROR("SYP_BridgeLayer::Init(): unit %u: no shape from \"%s\"", (unsigned)myUnit->GetUnitId(), locPathName);
    return false;
  }
  // The slot holds whichever of the two shapes the unit is not using: the bridge's now, the unit's
  // own while the bridge lies.
  mySwapSlot.SetObject(locShape);
  return true;
}

// ---- Reach --------------------------------------------------------------------------------------

SY3D_Rep* SYP_BridgeLayer::GetModel() const
{
  const SYP_VisualRep* locVisual = myUnit->GetVisualRep();
  return locVisual ? locVisual->GetModel() : nullptr;
}

SYP_PhysRep* SYP_BridgeLayer::GetPhysRep() const
{
  const SYP_Mover* locMover = myUnit->GetMover();
  return locMover ? locMover->GetPhysRep() : nullptr;
}

SYCO_Map* SYP_BridgeLayer::GetMap() const
{
  // A map set in ourMap goes before the global instance.
  return ourMap ? ourMap : SYCO_Map::GetInstance();
}

float SYP_BridgeLayer::Since() const
{
  // Subtracted as doubles and only then narrowed: near 100000 seconds a float moves in steps of
  // about 0.008, which would make the short differences coarse.
  return (float)((double)KI_Time::ourCurrentTime - myStateStartTime);
}

// ---- Events -------------------------------------------------------------------------------------

bool SYP_BridgeLayer::LayBridge(float aHeading, const KC_Vector3f& aPosition, bool anAlreadyLaidFlag)
{
  myBridgeHeading = aHeading;
  myStateStartTime = KI_Time::ourCurrentTime;
  myState = STATE_LAYING;

  myUnit->SetPosition(aPosition);
  myUnit->SetHeading(aHeading);
  myUnit->SetAimHeading(aHeading);
  SYP_VisualRep* locVisual = myUnit->GetVisualRep();
  if (locVisual)
  {
    // Shown at once, not only from the next unit frame.
    locVisual->SetPosition(aPosition);
    locVisual->SetOrientation(aHeading, locVisual->GetPitch(), locVisual->GetBank());
  }

  SY3D_Rep* locModel = GetModel();
  if (!anAlreadyLaidFlag)
  {
    if (locVisual)
      locVisual->SetAnimation("FIR1");
  }
  else
  {
    if (locModel)
      locModel->SetState("FIR1", myDelay);
    myStateStartTime += myDelay;
  }

  myTargetPitch = 0.0f;
  const int locBone = locModel ? locModel->FindBone(BRIDGE_BONE) : -1;
  if (locBone >= 0)
  {
    // The pitch before laying is kept, because UpdateRemoving folds the bone back to it; laying
    // itself moves the bone towards 0.
    myStartPitch = CurrentBonePitch(*locModel, locBone);
    myBonePitch = myStartPitch;
  }
  return true;
}

float SYP_BridgeLayer::CurrentBonePitch(const SY3D_Rep& aModel, int aBone)
{
  // The pitch the bone's controller holds, else the model's own.
  KC_Matrix33 locOrientation;
  // The clamp keeps rounding such as 1.0001 from making asin return NaN. A z axis with y = 0.5
  // gives a pitch of about -0.52 radians.
  if (aModel.myMainObject && aModel.myMainObject->HasChildOrientationOverride(aBone) &&
      aModel.myMainObject->GetChildOrientationOverride(aBone, &locOrientation))
    return -std::asin(std::clamp(locOrientation.myZAxis.y, -1.0f, 1.0f));
  return aModel.GetPitch();
}

void SYP_BridgeLayer::StartRemoving()
{
  myStateStartTime = KI_Time::ourCurrentTime;
  myState = STATE_REMOVING;
  // Only the unit's bridge flag falls at once; the height object and the swapped shape stay until
  // myDelay has passed in UpdateRemoving.
  myUnit->SetBridgeFlag(false);
  if (SYP_VisualRep* locVisual = myUnit->GetVisualRep())
    locVisual->SetAnimation("RELD");
}

bool SYP_BridgeLayer::RemoveBridge()
{
  if (myState == STATE_IDLE)
    return true;
  // A laying in progress is not cut short: the request waits in its own state until Update sees
  // myDelay pass, and BuildBridge is not run for it.
  if (myState == STATE_LAYING)
  {
    myState = STATE_REMOVE_REQUESTED;
    return true;
  }
  StartRemoving();
  return true;
}

void SYP_BridgeLayer::ShowGhostBridge(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, bool aWalkingFlag)
{
  myGhostStart = aStart;
  myGhostEnd = anEnd;
  if (!myGhost)
    return;
  KC_Vector3f locDirection = anEnd - aStart;
  const float locLength = locDirection.Length();
  // Equal points leave the direction zero instead of dividing by zero.
  if (locLength > 0.0f)
    locDirection = locDirection * (1.0f / locLength);
  myGhost->PlayAnimation(aWalkingFlag ? "WALK" : "STND");
  // Set back along the direction so that the bone, not the model's origin, meets aStart. From
  // (100, 0, 50) to (120, 0, 50) with a bone distance of 3, the ghost stands at (97, 0, 50).
  myGhost->SetPosition(aStart - locDirection * myBoneDistance);
  myGhost->SetDirection(locDirection);
  myGhost->Show(true);
  // A ghost, not a bridge: half seen through.
  myGhost->SetOpacity(GHOST_OPACITY);
}

// ---- Frames -------------------------------------------------------------------------------------

bool SYP_BridgeLayer::Update()
{
  switch (myState)
  {
    case STATE_LAYING:
      UpdateLaying();
      break;
    case STATE_REMOVING:
      UpdateRemoving();
      break;
    case STATE_REMOVE_REQUESTED:
      if (Since() > myDelay)
        StartRemoving();
      break;
    default:
      break;
  }
  return true;
}

float SYP_BridgeLayer::AnimateBone(const char* aBoneName, float aTargetPitch)
{
  SY3D_Rep* locModel = GetModel();
  const int locBone = locModel ? locModel->FindBone(aBoneName) : -1;
  if (locBone < 0)
    return -1.0f;
  // Read back from the model on each call, so the step starts from where the bone is now. The step
  // grows with the frame time, which keeps the speed independent of the frame rate.
  myBonePitch = CurrentBonePitch(*locModel, locBone);
  KM_AngleUtils::MoveToAngle(myBonePitch, aTargetPitch, BONE_SPEED * KI_Time::ourElapsedTime);
  locModel->SetBoneOrientationFromAngles(locBone, locModel->GetHeading(), myBonePitch, 0.0f);
  return myBonePitch;
}

void SYP_BridgeLayer::UpdateLaying()
{
  if (Since() > myDelay)
  {
    myState = STATE_LAID;
    // TearDownBridge puts the root back, so the two calls must stay paired.
    if (SYP_PhysRep* locPhysRep = GetPhysRep())
      locPhysRep->RemoveRootFromWorld();
    myUnit->SetBridgeFlag(true);
    BuildBridge();
    // Set even when BuildBridge could not make the height object or swap the shapes, since the
    // physics root is out of the world and TearDownBridge has to return it.
    myBridgeBuiltFlag = true;
  }
  AnimateBone(BRIDGE_BONE, myTargetPitch);
}

void SYP_BridgeLayer::BuildBridge()
{
  KC_Vector3f locPosition = *myUnit->GetPosition();
  if (SY3D_Rep* locModel = GetModel())
  {
    const int locBone = locModel->FindBone(BRIDGE_BONE);
    // Height comes from the bone, while x and z stay the unit's.
    if (locBone >= 0)
      locPosition.y = locModel->GetBonePosition(locBone).y;
  }
  // Frees the height object of an earlier build before its pointer is overwritten.
  DropHeightObject();
  myGetYObject = ZAVO_GetYObject::Create(myBridgeGetYObject.GetString(), locPosition,
                                         KC_Vector3f(myBridgeHeading, 0.0f, 0.0f));
  if (myGetYObject)
  {
    myGetYObjectMap = GetMap();
    // The map is remembered only when it took the object, so DropHeightObject removes it from that
    // same map even if ourMap has changed since.
    if (myGetYObjectMap && !myGetYObjectMap->AddGetYObject(myGetYObject))
      myGetYObjectMap = nullptr;
    if (SYP_Physics* locPhysics = SYP_Physics::GetInstance())
      myPhysGetYObject = locPhysics->AddGetYObject(myGetYObject);
  }
  else
    KC_ERROR("SYP_BridgeLayer::BuildBridge(): unit %u: no height object from \"%s\"", (unsigned)myUnit->GetUnitId(),
             myBridgeGetYObject.GetString());

  // The bridge's shape takes the unit's place; the unit's own waits in the slot.
  const ZAVO_CollisionObject_Instance locOwn = myUnit->GetCollisionObject();
  if (!locOwn.GetObject() || !mySwapSlot.GetObject())
  {
    KC_ERROR("SYP_BridgeLayer::BuildBridge(): unit %u has no collision shape to swap", (unsigned)myUnit->GetUnitId());
    return;
  }
  // The bridge's shape takes over the unit's present place before it goes onto the unit; otherwise
  // it would collide wherever the slot last stood.
  mySwapSlot.SetPosition(locOwn.GetPosition());
  mySwapSlot.SetOrientation(locOwn.GetOrientation());
  myUnit->SetCollisionInstance(mySwapSlot);
  mySwapSlot = locOwn;
  myShapesSwappedFlag = true;
}

void SYP_BridgeLayer::DropHeightObject()
{
  // The physics' object was made from myGetYObject, so it goes first. Cleared pointers make a
  // repeated call do nothing.
  if (myPhysGetYObject)
  {
    if (SYP_Physics* locPhysics = SYP_Physics::GetInstance())
      locPhysics->RemoveGetYObject(myPhysGetYObject);
    delete myPhysGetYObject;
    myPhysGetYObject = nullptr;
  }
  if (myGetYObject)
  {
    if (myGetYObjectMap)
      myGetYObjectMap->RemoveGetYObject(myGetYObject);
    delete myGetYObject;
    myGetYObject = nullptr;
    myGetYObjectMap = nullptr;
  }
}

void SYP_BridgeLayer::TearDownBridge()
{
  DropHeightObject();
  // Without a completed swap the slot still holds the bridge's shape, and swapping here would put
  // that onto the unit.
  if (myShapesSwappedFlag)
  {
    const ZAVO_CollisionObject_Instance locBridge = myUnit->GetCollisionObject();
    mySwapSlot.SetPosition(locBridge.GetPosition());
    mySwapSlot.SetOrientation(locBridge.GetOrientation());
    myUnit->SetCollisionInstance(mySwapSlot);
    mySwapSlot = locBridge;
    myShapesSwappedFlag = false;
  }
  if (SYP_PhysRep* locPhysRep = GetPhysRep())
  {
    // The body is moved to the model's transform before it rejoins the world, so it does not
    // reappear at its old place.
    if (const KC_Matrix44* locTransform = myUnit->GetVisualRep()->GetModelTransform())
      locPhysRep->Teleport(*locTransform);
    locPhysRep->AddRootToWorld();
  }
  myBridgeBuiltFlag = false;
}

void SYP_BridgeLayer::UpdateRemoving()
{
  const float locSince = Since();
  if (locSince > myDelay)
  {
    // False when the removal was requested during laying: nothing was built then, and the physics
    // root never left the world.
    if (myBridgeBuiltFlag)
      TearDownBridge();
    myState = STATE_IDLE;
    return;
  }
  // The bone folds only in the last FOLD_TIME of the removal. Were myDelay 10 and FOLD_TIME 4, it
  // would move between 6 and 10 seconds.
  if (locSince > myFoldDelay)
    AnimateBone(BRIDGE_BONE, myStartPitch);
}

void SYP_BridgeLayer::DelayTimers(float aDelay)
{
  // A later start shortens the time already counted: with 4 seconds passed and aDelay 2, Since
  // gives 2 again.
  myStateStartTime += aDelay;
}
