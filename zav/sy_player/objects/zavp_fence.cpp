/*
 * Turns one bone of a prop's model from its rest pose until the segment's tip comes near the
 * ground, without a physics body. Create and Init find the bones and fix the pivot and the two
 * ends that the collision tests use. Knock records the rest orientation, the fall direction and a
 * start time, so it has to run before Update, which turns the bone a step further each frame. The
 * grid methods at the end search the extra list as well as the cells.
 */
#include "zavp_fence.h"

#include "ki_time.h"
#include "kr_mainobject.h"
#include "sy3d_rep.h"
#include "syco_map.h"
#include "syco_unittype.h"
#include "syp_unit.h"
#include "zavo_collisionobject_instance.h"
#include "zavo_proptype.h"
#include "zavp_prop.h"
#include "zavp_propcontainer.h"

#include <algorithm>
#include <cmath>

// Init can fail, so the half-made fence is deleted here; a fence that is returned belongs to the
// caller.
ZAVP_Fence* ZAVP_Fence::Create(float aSize, const KC_Matrix33& anElementOrientation, ZAVP_Prop* aProp,
                               const char* aPivotBone, const char* aTurningBone)
{
  ZAVP_Fence* locFence = new ZAVP_Fence(aSize, anElementOrientation, aProp);
  if (!locFence->Init(aPivotBone, aTurningBone))
  {
    delete locFence;
    return nullptr;
  }
  return locFence;
}

ZAVP_Fence::ZAVP_Fence(float aSize, const KC_Matrix33& anElementOrientation, ZAVP_Prop* aProp)
  : myGridCellX(-1), myGridCellZ(-1), myProp(aProp), myPivotBone(-1), myTurningBone(-1), myPivot(0.0f, 0.0f, 0.0f),
    mySize(aSize), myForwardsFlag(false), mySidewaysFlag(false), myPitch(0.0f), myRoll(0.0f), myAngularSpeed(0.0f),
    myEndA(0.0f, 0.0f, 0.0f), myEndB(0.0f, 0.0f, 0.0f), myGroundHeight(0.0f), myStartTime(0.0f),
    myElementOrientation(anElementOrientation), myRestOrientation(KC_Matrix33::Identity())
{
  std::fill(myGridReserved, myGridReserved + 6, -1);
}

// The upper 3 x 3 part of the bone's matrix, its rows taken as axes. A bone index of -1 is a
// normal case: a fence without a turning bone gets the identity here.
KC_Matrix33 ZAVP_Fence::GetBoneOrientation(const ZAVP_Prop& aProp, int aBone)
{
  const SY3D_Rep* locVisual = aProp.GetVisual();
  KC_Matrix44 m;
  if (!locVisual || !locVisual->myMainObject || aBone < 0 || !locVisual->myMainObject->GetChildMatrix(aBone, &m))
    return KC_Matrix33::Identity();
  return KC_Matrix33(KC_Vector3f(m(0, 0), m(0, 1), m(0, 2)), KC_Vector3f(m(1, 0), m(1, 1), m(1, 2)),
                     KC_Vector3f(m(2, 0), m(2, 1), m(2, 2)));
}

float ZAVP_Fence::GetGroundY(float anX, float aZ, bool anObjectsFlag)
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  return locMap ? locMap->GetY(anX, aZ, false, anObjectsFlag) : 0.0f;
}

bool ZAVP_Fence::Init(const char* aPivotBone, const char* aTurningBone)
{
  SY3D_Rep* locVisual = myProp ? myProp->GetVisual() : nullptr;
  if (!locVisual)
    return false;
  myPivotBone = aPivotBone ? locVisual->FindBone(aPivotBone) : -1;
  if (myPivotBone < 0)
    return false;
  myTurningBone = aTurningBone ? locVisual->FindBone(aTurningBone) : -1;
  if (myTurningBone < 0)
    myTurningBone = -1;

  myPivot = locVisual->GetBonePosition(myPivotBone);
  // Vectors multiply from the left, so the element's own orientation applies first and the bone's
  // second. With size 2, pivot (10, 1, 5) and no rotation, the ends lie at (12, 1, 5) and (8, 1,
  // 5).
  const KC_Matrix33 locTurn = myElementOrientation * GetBoneOrientation(*myProp, myPivotBone);
  myEndA = KC_Vector3f(mySize, 0.0f, 0.0f) * locTurn + myPivot;
  myEndB = KC_Vector3f(-mySize, 0.0f, 0.0f) * locTurn + myPivot;
  myGroundHeight = GetGroundY(myPivot.x, myPivot.z, true) + GROUND_OFFSET;
  return true;
}

void ZAVP_Fence::Knock(float anX, float aY, float aZ, float aSpeed, float aDelay)
{
  SY3D_Rep* locVisual = myProp ? myProp->GetVisual() : nullptr;
  if (!locVisual)
    return;
  const KC_Matrix33 r = GetBoneOrientation(*myProp, myTurningBone);
  myRestOrientation = r;
  // Rounding can push the axis component slightly past 1, for which asin gives NaN; the clamp
  // prevents that.
  myPitch = -std::asin(std::clamp(r.myZAxis.y, -1.0f, 1.0f));
  myRoll = std::atan2(r.myXAxis.y, r.myYAxis.y);

  // Points from the blow to the pivot. A blow exactly at the pivot leaves the zero vector, which
  // cannot be normalised; both dot products below are then 0 and both flags false.
  KC_Vector3f d = myPivot - KC_Vector3f(anX, aY, aZ);
  if (d.Length() > 0.0f)
    d.Normalize();
  const KC_Matrix33 v = locVisual->GetOrientation();
  myForwardsFlag = d.Dot(v.myZAxis) > 0.0f;
  mySidewaysFlag = d.Dot(v.myXAxis) > 0.0f;

  myAngularSpeed = aSpeed;
  if (myTurningBone >= 0)
  {
    locVisual->SetBoneState("HUR1", -1.0f, myTurningBone);
    locVisual->SetColor(0, myTurningBone);
  }
  myStartTime = KI_Time::ourCurrentTime + aDelay;
}

void ZAVP_Fence::Explode(float anX, float aY, float aZ, float aSpeed, float aDelay)
{
  Knock(anX, aY, aZ, aSpeed, aDelay);
}

bool ZAVP_Fence::Update()
{
  // A fence still waiting for its delay counts as falling, hence true.
  const float locNow = KI_Time::ourCurrentTime;
  if (myStartTime > locNow)
    return true;
  SY3D_Rep* locVisual = myProp ? myProp->GetVisual() : nullptr;
  if (!locVisual)
    return false;

  // The bone's turn since it was knocked.
  const KC_Matrix33 c = GetBoneOrientation(*myProp, myTurningBone) * myRestOrientation.GetTransposed();
  // Tested before this frame's step, so the last pose set stays as the resting one.
  if (TouchesGround(c))
    return false;

  // The limits are checked before the step and can be passed by one: at speed 5.9 and a frame of
  // 0.05 seconds the speed becomes 6.9 and then stops growing.
  const float t = KI_Time::ourElapsedTime;
  if (myAngularSpeed < MAX_ANGULAR_SPEED)
    myAngularSpeed += ANGULAR_ACCELERATION * t;
  if (myForwardsFlag)
    myPitch -= myAngularSpeed * t;
  else
    myPitch += myAngularSpeed * t;
  if (std::fabs(myRoll) < MAX_ROLL)
  {
    if (mySidewaysFlag)
      myRoll -= myAngularSpeed * t;
    else
      myRoll += myAngularSpeed * t;
  }
  myPivot.y = myGroundHeight;

  const float locHeading = std::atan2(c.myZAxis.x, c.myZAxis.z);
  const KC_Matrix33 locNew =
    ZAVP_PropContainer::OrientationFromAngles(KC_Vector3f(locHeading, myPitch, myRoll)) * myRestOrientation;
  if (myTurningBone >= 0)
  {
    locVisual->SetBoneOrientation(myTurningBone, locNew);
    locVisual->SetBonePosition(myTurningBone, myPivot);
  }
  return true;
}

// The tip is taken as three sizes up the turned Y axis from the ground under the pivot. With size
// 1 on flat ground it starts 3 above, and the test succeeds once it is lower than 0.8.
bool ZAVP_Fence::TouchesGround(const KC_Matrix33& anOrientation)
{
  const KC_Vector3f locTip = KC_Vector3f(0.0f, 3.0f * mySize, 0.0f) * anOrientation +
                             KC_Vector3f(myPivot.x, GetGroundY(myPivot.x, myPivot.z, true), myPivot.z);
  return GetGroundY(locTip.x, locTip.z, true) > locTip.y - GROUND_TOLERANCE;
}

bool ZAVP_Fence::TestShape(const ZAVO_CollisionObject_Instance& aShape) const
{
  return aShape.GetObject() && aShape.TestLine(myEndA, myEndB);
}

bool ZAVP_Fence::TestUnit(const SYP_Unit& aUnit)
{
  return TestShape(aUnit.GetCollisionObject());
}

void ZAVP_Fence::ApplyGroundDeformation()
{
  SY3D_Rep* locVisual = myProp ? myProp->GetVisual() : nullptr;
  if (myPivotBone < 0 || !locVisual || (myProp->GetType() && myProp->GetType()->DontMoveDown()))
    return;
  // Both heights change together because Update copies myGroundHeight into the pivot on each step
  // of the fall.
  myPivot.y = myGroundHeight = GetGroundY(myPivot.x, myPivot.z, false);
  KR_MainObject* locModel = locVisual->myMainObject;
  if (!locModel)
    return;
  KC_Vector3f locOverride;
  // A bone is moved only if its position is already overridden. The pivot bone takes the whole
  // pivot; the turning bone below keeps its x and z and changes height.
  if (locModel->GetChildPositionOverride(myPivotBone, &locOverride))
    locModel->SetChildPositionOverride(myPivot, myPivotBone);
  if (myTurningBone >= 0 && locModel->GetChildPositionOverride(myTurningBone, &locOverride))
  {
    locOverride.y = myPivot.y;
    locModel->SetChildPositionOverride(locOverride, myTurningBone);
  }
}

int ZAVP_FenceGrid::CountAll() const
{
  int n = const_cast<ZAVP_FenceGrid*>(this)->GetExtraList().Count();
  for (int x = 0; x < GetNrOfSubdivisions(); ++x)
    for (int z = 0; z < GetNrOfSubdivisions(); ++z)
      n += GetCell(x, z).Count();
  return n;
}

// Searches the lists by pointer and does not use the cell noted in the fence.
bool ZAVP_FenceGrid::Contains(const ZAVP_Fence* aFence) const
{
  ZAVP_Fence* locFence = const_cast<ZAVP_Fence*>(aFence);
  if (const_cast<ZAVP_FenceGrid*>(this)->GetExtraList().Find(locFence) >= 0)
    return true;
  for (int x = 0; x < GetNrOfSubdivisions(); ++x)
    for (int z = 0; z < GetNrOfSubdivisions(); ++z)
      if (GetCell(x, z).Find(locFence) >= 0)
        return true;
  return false;
}
