/*
 * Takes a wreckable prop through its later damage states, on a timer started by a knocked part or
 * early when its physics representation notifies. Init puts the visual in its wreck form and
 * registers the wreck as an observer; Activate takes it out of that form and stamps the start
 * time, which Update compares with the clock. Parts keep a pointer back to their wreck and leave
 * its list when knocked or exploded. Once Update returns false the wreck has nothing left to do.
 */
#include "zavp_carwreck.h"

#include "ki_time.h"
#include "kc_debug.h"
#include "kp_rigidbody.h"
#include "kr_mainobject.h"
#include "sy3d_rep.h"
#include "syco_iplayer.h"
#include "syco_map.h"
#include "syco_unittype.h"
#include "syp_physpart.h"
#include "syp_unit.h"
#include "zavo_collisionobject_instance.h"
#include "zavo_proptype.h"
#include "zavp_prop.h"
#include "zavp_root.h"

#include <cmath>

void (*ZAVP_CarWreckServices::ourPropDamaged)(uint32_t, int, bool) = nullptr;
void (*ZAVP_CarWreckServices::ourSetWreckModel)(SY3D_Rep&, bool) = nullptr;

void ZAVP_CarWreckServices::Reset()
{
  ourPropDamaged = nullptr;
  ourSetWreckModel = nullptr;
}

bool ZAVP_CarWreckServices::SetWreckModel(SY3D_Rep& aVisual, bool aWreckFlag)
{
  return aVisual.myMainObject && aVisual.myMainObject->SetRigidMeshes(aWreckFlag);
}

int ZAVP_CarWreckServices::MarkWreckEffects(SY3D_Rep& aVisual)
{
  SY3D_RepWreckFxList* locList = aVisual.myWreckFxList;
  int locCount = 0;
  // Only the first two entries are looked at, and one without a model still uses up its place: for
  // no model, model, model the second alone is marked and the result is 1.
  for (int i = 0; locList && i < locList->myEntries.Count() && i < 2; ++i)
  {
    SY3D_RepWreckFx* locEffect = locList->myEntries[i];
    if (locEffect && locEffect->myRep)
    {
      locEffect->myFlag = true;
      ++locCount;
    }
  }
  return locCount;
}

namespace
{
  void locSetWreckModel(SY3D_Rep* aVisual, bool aWreckFlag)
  {
    if (!aVisual)
      return;
    if (ZAVP_CarWreckServices::ourSetWreckModel)
      ZAVP_CarWreckServices::ourSetWreckModel(*aVisual, aWreckFlag);
    else
      ZAVP_CarWreckServices::SetWreckModel(*aVisual, aWreckFlag);
  }

  void locRemoveGroundObject(uint32_t aKey)
  {
    if (SYCO_Map* locMap = SYCO_Map::GetInstance())
      locMap->RemoveGetYObjectByKey(aKey);
  }
}

// ---- Parts ---------------------------------------------------------------------------------------

ZAVP_CarWreckPart* ZAVP_CarWreckPart::Create(float aSize, const KC_Matrix33& anElementOrientation,
                                             ZAVP_CarWreck* aWreck, const char* aPivotBone,
                                             const char* aTurningBone)
{
  ZAVP_CarWreckPart* locPart = new ZAVP_CarWreckPart(aSize, anElementOrientation, aWreck);
  if (!locPart->Init(aPivotBone, aTurningBone))
  {
    delete locPart;
    return nullptr;
  }
  return locPart;
}

// The base gets its prop through the wreck, so a part made with a null wreck has no prop either;
// Knock checks for both.
ZAVP_CarWreckPart::ZAVP_CarWreckPart(float aSize, const KC_Matrix33& anElementOrientation, ZAVP_CarWreck* aWreck)
  : ZAVP_Fence(aSize, anElementOrientation, aWreck ? aWreck->GetProp() : nullptr), myWreck(aWreck),
    myDetachedFlag(false)
{
}

void ZAVP_CarWreckPart::Knock(float, float, float, float, float)
{
  if (myWreck)
  {
    myWreck->RemovePart(this);
    // Only the first knock starts the timer; for later ones Activate returns at once and the part
    // is merely taken off the list.
    myWreck->Activate();
  }
  SY3D_Rep* locVisual = myProp ? myProp->GetVisual() : nullptr;
  if (locVisual && myTurningBone >= 0)
  {
    locVisual->SetBoneState("HUR1", -1.0f, myTurningBone);
    locVisual->SetColor(0, myTurningBone);
  }
}

void ZAVP_CarWreckPart::Explode(float, float, float, float, float)
{
  // Unlike Knock, this leaves the wreck's timer alone and the bone's look unchanged.
  if (myWreck)
    myWreck->RemovePart(this);
  myDetachedFlag = true;
}

bool ZAVP_CarWreckPart::TestCategoryAndShape(int aUnitCategory, const ZAVO_CollisionObject_Instance& aShape) const
{
  if (!aShape.GetObject() || aUnitCategory == 0)
    return false;
  return aShape.TestLine(KC_Vector3f(myPivot.x, myPivot.y - 5.0f, myPivot.z),
                         KC_Vector3f(myPivot.x, myPivot.y + 5.0f, myPivot.z));
}

bool ZAVP_CarWreckPart::TestUnit(const SYP_Unit& aUnit)
{
  const SYCO_UnitType* locType = aUnit.GetUnitType();
  return locType && TestCategoryAndShape(locType->GetUnitCategory(), aUnit.GetCollisionObject());
}

uint32_t ZAVP_CarWreckPart::GreyColour(float aValue)
{
  // The mask wraps instead of clamping, so values belong in 0 to 1: 0.5 gives 127 and 0xFF7F7F7F,
  // while 1.01 gives 257, which wraps to 1 and is almost black. The multiplication copies the byte
  // into all three colour channels.
  const uint32_t g = (uint32_t)(int64_t)std::floor(aValue * 255.0f) & 0xffu;
  return 0xFF000000u + g * 0x010101u;
}

// ---- The wreck -----------------------------------------------------------------------------------

ZAVP_CarWreck* ZAVP_CarWreck::Create(ZAVP_Prop* aProp)
{
  ZAVP_CarWreck* locWreck = new ZAVP_CarWreck();
  if (!locWreck->Init(aProp))
  {
    delete locWreck;
    return nullptr;
  }
  return locWreck;
}

ZAVP_CarWreck::ZAVP_CarWreck()
  : myProp(nullptr), myTimeToSecondState(0.0f), myTimeToThirdState(0.0f), myStartTime(-1.0f), myActiveFlag(false),
    mySecondStateFlag(false), myEndedFlag(false)
{
}

ZAVP_CarWreck::~ZAVP_CarWreck()
{
  // The physics representation must not keep a pointer to a deleted wreck. This reads the prop, so
  // the prop has to outlive the wreck. It may be a repeated removal, as Update and Notify
  // unregister too.
  if (myProp && myProp->GetPhysRep())
    myProp->GetPhysRep()->RemoveObserver(this);
  myProp = nullptr;
}

bool ZAVP_CarWreck::Init(ZAVP_Prop* aProp)
{
  if (!aProp)
    return false;
  myProp = aProp;
  const ZAVO_PropType* locType = aProp->GetType();
  // Without a type both delays are 0, so after activation the two states follow on successive
  // updates as soon as the clock has moved.
  myTimeToSecondState = locType ? locType->GetTimeToSecondHurtState() : 0.0f;
  myTimeToThirdState = locType ? locType->GetTimeToThirdHurtState() : 0.0f;
  SY3D_Rep* locVisual = aProp->GetVisual();
  if (!locVisual)
    return false;
  if (aProp->GetPhysRep())
    aProp->GetPhysRep()->AddObserver(this);
  locSetWreckModel(locVisual, true);
  locVisual->SetState("HUR0", -1.0f, true);
  locVisual->SetState("STND", -1.0f, true);
  ZAVP_CarWreckServices::MarkWreckEffects(*locVisual);
  return true;
}

void ZAVP_CarWreck::Activate()
{
  // A second activation must not restamp the start time, or every further knock would put off the
  // destruction.
  if (myActiveFlag || myEndedFlag || !myProp || !myProp->GetVisual())
    return;
  locSetWreckModel(myProp->GetVisual(), false);
  myActiveFlag = true;
  myStartTime = KI_Time::ourCurrentTime;
}

void ZAVP_CarWreck::RaisePropDamaged(int aState)
{
  // The prop is used unchecked: callers get here only with one set. With neither a hook nor a
  // local player the event is dropped.
  const uint32_t locId = (uint32_t)myProp->GetPropId();
  if (ZAVP_CarWreckServices::ourPropDamaged)
    ZAVP_CarWreckServices::ourPropDamaged(locId, aState, true);
  else if (ZAVP_Root::ourPlayer)
    ZAVP_Root::ourPlayer->PropDamaged(locId, aState, true);
}

// Update passes true when the timer runs out; Notify passes false, so parts are then neither
// queued nor given a fade timer here.
void ZAVP_CarWreck::FixPhysicsParts(bool aLooseFlag)
{
  SYP_PhysRep* locPhysics = myProp ? myProp->GetPhysRep() : nullptr;
  for (int i = 0; locPhysics && i < locPhysics->GetNumParts(); ++i)
    if (SYP_PhysPart* locPart = locPhysics->GetPart(i))
    {
      locPart->SetFixedValue(1.0f);
      if (aLooseFlag)
      {
        // Let loose at the next physics update, and counting to its end.
        locPart->QueueForUpdate();
        locPart->RaiseFadeTimer();
      }
    }
}

bool ZAVP_CarWreck::Update()
{
  if (myEndedFlag)
    return false;
  if (!myActiveFlag)
    return true;
  const float locNow = KI_Time::ourCurrentTime;
  // Returning after this state keeps the order even when time jumps. With a start of 10 and delays
  // of 2 and 5, an update at 20 raises the second state and the next one raises destruction.
  if (!mySecondStateFlag && locNow > myStartTime + myTimeToSecondState)
  {
    mySecondStateFlag = true;
    RaisePropDamaged(ZAVP_Prop::STATE_HURT_2);
    return true;
  }
  if (locNow > myStartTime + myTimeToThirdState)
  {
    RaisePropDamaged(ZAVP_Prop::STATE_DESTROYED);
    locRemoveGroundObject((uint32_t)myProp->GetPropId());
    if (SYP_PhysRep* locPhysics = myProp->GetPhysRep())
    {
      FixPhysicsParts(true);
      locPhysics->RemoveObserver(this);
    }
    // The ended flag stays clear here, so another call would return true again; the caller has to
    // act on this first false.
    myActiveFlag = false;
    return false;
  }
  return true;
}

void ZAVP_CarWreck::Notify(SYP_PhysRep*)
{
  SYP_PhysRep* locPhysics = myProp ? myProp->GetPhysRep() : nullptr;
  if (!locPhysics)
    KC_ERROR("TECHTEAM: something has gone oh so wrong with car wrecks, tell tech!");
  const float locNow = KI_Time::ourCurrentTime;
  // Moving the start back makes the third delay run out as soon as the clock advances. With a
  // start of 10, delays of 2 and 5 and a report at 11, the start becomes 6: the next update raises
  // the second state if it is still due, and the one after that destroys.
  if (myActiveFlag)
    myStartTime = locNow - myTimeToThirdState;
  else if (!myEndedFlag && myProp && myProp->GetVisual() && locPhysics)
  {
    // A wreck that was never activated skips the second state and is destroyed here. The ended
    // flag then makes the next Update return false and blocks any later Activate.
    locSetWreckModel(myProp->GetVisual(), false);
    RaisePropDamaged(ZAVP_Prop::STATE_DESTROYED);
    locRemoveGroundObject((uint32_t)myProp->GetPropId());
    FixPhysicsParts(false);
    myEndedFlag = true;
    myStartTime = locNow - myTimeToThirdState;
  }
  // A wreck reacts to one report only, whichever branch handled it.
  if (locPhysics)
    locPhysics->RemoveObserver(this);
}
