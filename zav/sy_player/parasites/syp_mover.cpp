/*
 * Follows the unit's motion and drives the spring suspension with it. UpdateSpring measures the
 * move since the previous step, hands the change of velocity to the spring manager and puts the
 * returned body matrix on the physics representation, or on the visual one when there is none.
 * ResetMotion supplies the baseline that UpdateVelocity then overwrites. InitSpringVehicle obtains
 * the vehicle id and needs the physics representation to be set before it; hits and spring steps
 * need a valid id, and the destructor gives it back.
 */
#include "syp_mover.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "syp_physrep.h"
#include "syp_unit.h"
#include "syp_visualrep.h"
#include "za3d_physicsdata.h"
#include "za3d_springmanager.h"

#include <cmath>

namespace
{
  // The record of the physics representation's root body: the one marked as
  // the centre of gravity, else the first.
  const ZA3D_PhysicsRigidBody* locRootRecord(const SYP_PhysRep& aRep)
  {
    const SYP_PhysRep::CacheEntry* locEntry = aRep.GetCacheEntry();
    if (!locEntry || locEntry->myData.myRigidBodies.Count() == 0)
      return nullptr;
    for (int i = 0; i < locEntry->myData.myRigidBodies.Count(); ++i)
      if (locEntry->myData.myRigidBodies[i].myFlags & ZA3D_PHYSBODY_OBJECT_IS_CG)
        return &locEntry->myData.myRigidBodies[i];
    return &locEntry->myData.myRigidBodies[0];
  }

  // The size of the box around a body's elements (element rotations aside).
  KC_Vector3f locBodySize(const ZA3D_PhysicsRigidBody& aBody)
  {
    KC_Vector3f locLow(0.0f, 0.0f, 0.0f);
    KC_Vector3f locHigh(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < aBody.myElements.Count(); ++i)
    {
      const ZA3D_PhysicsElement& e = aBody.myElements[i];
      const KC_Vector3f locLo = e.myPos - e.myExtents;
      const KC_Vector3f locHi = e.myPos + e.myExtents;
      // The first element seeds the box. Started from the zero vectors instead, it would take in
      // the origin too: one element from 2 to 3 would measure 3 rather than 1. A body without
      // elements has size 0.
      if (i == 0)
      {
        locLow = locLo;
        locHigh = locHi;
        continue;
      }
      locLow = KC_Vector3f(std::fmin(locLow.x, locLo.x), std::fmin(locLow.y, locLo.y), std::fmin(locLow.z, locLo.z));
      locHigh = KC_Vector3f(std::fmax(locHigh.x, locHi.x), std::fmax(locHigh.y, locHi.y), std::fmax(locHigh.z, locHi.z));
    }
    return locHigh - locLow;
  }
}

SYP_Mover::ScriptMoverFactory SYP_Mover::ourScriptMoverFactory = nullptr;

SYP_Mover* SYP_Mover::CreateScriptMover(SYP_Unit* aUnit, const Zek* aDefinition)
{
  if (!ourScriptMoverFactory)
  {
    KC_ERROR("SYP_Mover::CreateScriptMover(): no script movers in this client (ourScriptMoverFactory)");
    return nullptr;
  }
  return ourScriptMoverFactory(aUnit, aDefinition);
}

SYP_Mover::SYP_Mover(SYP_Unit* aUnit)
  : SYP_UnitParasite(aUnit)
  , mySpringVehicleId(-1)
  , myMovingFlag(false)
  , mySpare{0.0f, 0.0f}
  , mySpeed(0.0f)
  , myLastHeading(0.0f)
  , myDistance(0.0f)
  , myLastPosition(0.0f, 0.0f, 0.0f)
  , myVelocity(0.0f, 0.0f, 0.0f)
  , myReportedVelocity(0.0f, 0.0f, 0.0f)
  , myDimensions(1.0f, 1.0f, 1.0f)
  , myPhysRep(nullptr)
  , myLastSpringMatrix(KC_Matrix44::Identity())
  , myLastSpringResetFlag(false)
{
}

SYP_Mover::~SYP_Mover()
{
  if (mySpringVehicleId >= 0 && ZA3D_SpringManager::GetInstance())
    ZA3D_SpringManager::GetInstance()->RemoveVehicle(mySpringVehicleId);
  mySpringVehicleId = -1;
}

void SYP_Mover::ApplyHit(const KC_Vector3f& aDirection, float aStrength)
{
  ZA3D_SpringManager* locSprings = ZA3D_SpringManager::GetInstance();
  if (mySpringVehicleId < 0 || !locSprings)
    return;
  // Uses the heading of the last measured step, not the unit's present one, and passes the
  // direction reversed.
  locSprings->ApplyAcceleration(mySpringVehicleId, std::sin(myLastHeading), std::cos(myLastHeading), -aDirection.x,
                                -aDirection.z, aStrength, aStrength);
}

void SYP_Mover::ApplyFiringImpulse(const KC_Vector3f& aPosition, const KC_Vector3f& anImpulse)
{
  (void)aPosition;
  (void)anImpulse;
}

bool SYP_Mover::InitSpringVehicle(int aWheelPairs, int aConfigurationId)
{
  if (!myPhysRep)
    return false;
  if (!myPhysRep->GetRootBody())
  {
    const SYP_PhysRep::CacheEntry* locEntry = myPhysRep->GetCacheEntry();
    if (locEntry && !locEntry->myName.IsEmpty())
      KC_ERROR("TECHAD: No rigid body for '%s'. Probably broken export.", locEntry->myName.GetString());
    return false;
  }
  ZA3D_SpringManager* locSprings = ZA3D_SpringManager::GetInstance();
  const ZA3D_PhysicsRigidBody* locRecord = locRootRecord(*myPhysRep);
  const KC_Vector3f locSize = locRecord ? locBodySize(*locRecord) : KC_Vector3f(0.0f, 0.0f, 0.0f);
  // The manager takes half sizes: a body 2 wide and 4 long goes in as 1 and 2. A missing manager
  // and a negative id from AddVehicle share the failure path below, which leaves mySpringVehicleId
  // as it was.
  const int locId = locSprings ? locSprings->AddVehicle(aWheelPairs, aConfigurationId, locSize.x * 0.5f,
                                                        locSize.z * 0.5f, myPhysRep->GetWaterDepth())
                               : -1;
  if (locId < 0)
  {
    KC_ERROR("Failed to create spring vehicle!");
    return false;
  }
  mySpringVehicleId = locId;
  return true;
}

bool SYP_Mover::ResetMotion()
{
  if (!myUnit)
    return true;
  myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
  myReportedVelocity = myVelocity;
  myLastPosition = *myUnit->GetPosition();
  myLastHeading = myUnit->GetHeading();
  return true;
}

void SYP_Mover::UpdateVelocity()
{
  if (!myUnit)
    return;
  const KC_Vector3f locPosition = *myUnit->GetPosition();
  const KC_Vector3f locMove = locPosition - myLastPosition;
  const float locElapsed = KI_Time::ourElapsedTime;
  // A move of 0.5 in 0.05 seconds is a velocity of 10. A frame without elapsed time gives 0
  // instead of dividing by it; myDistance is still measured.
  myVelocity = locElapsed > 0.0f ? locMove * (1.0f / locElapsed) : KC_Vector3f(0.0f, 0.0f, 0.0f);
  myReportedVelocity = myVelocity;
  myDistance = locMove.Length();
  myLastPosition = locPosition;
  myLastHeading = myUnit->GetHeading();
}

KC_Vector3f SYP_Mover::LimitAcceleration(const KC_Vector3f& anAcceleration)
{
  // Compares squares: (3, 0, 4) has 25 against 9 and becomes (1.8, 0, 2.4).
  if (anAcceleration.Length2() > 9.0f)
    return anAcceleration.GetNormalized() * 3.0f;
  return anAcceleration;
}

void SYP_Mover::UpdateSpring()
{
  // At time scale 0 even the velocity step is skipped, so movement during a pause is measured in
  // the first step after it.
  if (!myUnit || KI_Time::GetTimeScale() == 0.0f)
    return;
  // Both are copied before UpdateVelocity overwrites them; read afterwards, the acceleration and
  // the move would come out as 0.
  const KC_Vector3f locOldPosition = myLastPosition;
  const KC_Vector3f locOldVelocity = myVelocity;
  UpdateVelocity();
  const KC_Vector3f locAcceleration = LimitAcceleration(myVelocity - locOldVelocity);
  const KC_Vector3f locPosition = *myUnit->GetPosition();
  const bool locResetFlag = IsTeleport(locPosition - locOldPosition);
  const float locHeading = myUnit->GetHeading();
  const float c = std::cos(locHeading);
  const float s = std::sin(locHeading);
  const KC_Vector3f locOffset = myPhysRep ? myPhysRep->GetOffset() : KC_Vector3f(0.0f, 0.0f, 0.0f);
  // The offset, with its z negated, is turned by the heading: at heading 0 an offset of x 1 and z
  // 2 moves the point by 1 and -2.
  const float locX = locPosition.x + c * locOffset.x - s * locOffset.z;
  const float locZ = locPosition.z - s * locOffset.x - c * locOffset.z;
  ZA3D_SpringManager* locSprings = ZA3D_SpringManager::GetInstance();
  // Leaves after the velocity is measured, so a mover without a spring vehicle still reports its
  // velocity.
  if (!locSprings || mySpringVehicleId < 0)
    return;
  // A jump is placed, not simulated, since its apparent speed would throw the suspension about.
  // The limit is on the ground plane: 8 units are still simulated, 8.1 are not.
  KC_Matrix44 locMatrix = locResetFlag
                            ? locSprings->PlaceVehicle(mySpringVehicleId, locX, locZ, s, c)
                            : locSprings->UpdateVehicle(mySpringVehicleId, locX, locZ, s, c, locAcceleration.x,
                                                        locAcceleration.z);
  locMatrix(3, 1) -= locOffset.y;
  myLastSpringMatrix = locMatrix;
  myLastSpringResetFlag = locResetFlag;
  if (myPhysRep)
  {
    if (locResetFlag)
      myPhysRep->Teleport(locMatrix);
    else
      myPhysRep->MoveTo(locMatrix);
    myPhysRep->SyncBodiesToModel();
  }
  else if (SYP_VisualRep* locRep = myUnit->GetVisualRep())
  {
    // Without a physics representation the visual model takes just the translation; the tilt in
    // the matrix is dropped.
    locRep->SetPosition(locMatrix.GetTranslation());
    locRep->SetOrientation(locHeading, 0.0f, 0.0f);
  }
}

KC_Matrix44 SYP_Mover::BuildTransform(float aHeading, float aPitch, float aBank, const KC_Vector3f& aPosition)
{
  // Row vectors: bank about z, then pitch about x, then heading about y.
  const float ch = std::cos(aHeading), sh = std::sin(aHeading);
  const float cp = std::cos(aPitch), sp = std::sin(aPitch);
  const float cb = std::cos(aBank), sb = std::sin(aBank);
  const KC_Matrix44 locBank(cb, sb, 0, 0, -sb, cb, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  const KC_Matrix44 locPitch(1, 0, 0, 0, 0, cp, sp, 0, 0, -sp, cp, 0, 0, 0, 0, 1);
  const KC_Matrix44 locHeading(ch, 0, -sh, 0, 0, 1, 0, 0, sh, 0, ch, 0, 0, 0, 0, 1);
  KC_Matrix44 locResult = locBank * locPitch * locHeading;
  locResult.SetTranslation(aPosition);
  return locResult;
}

void SYP_Mover::SetModelPosition(const KC_Vector3f& aPosition)
{
  SYP_VisualRep* locRep = myUnit->GetVisualRep();
  if (myPhysRep)
  {
    // Starts from the present transform so that the rotation survives; SetModelOrientation keeps
    // the translation in the same way.
    KC_Matrix44 locTransform = myPhysRep->GetTransform();
    locTransform.SetTranslation(aPosition);
    myPhysRep->MoveTo(locTransform);
  }
  else if (locRep)
    locRep->SetPosition(aPosition);
}

void SYP_Mover::SetModelOrientation(float aHeading, float aPitch, float aBank)
{
  SYP_VisualRep* locRep = myUnit->GetVisualRep();
  if (myPhysRep)
    myPhysRep->MoveTo(BuildTransform(aHeading, aPitch, aBank, myPhysRep->GetTransform().GetTranslation()));
  else if (locRep)
    locRep->SetOrientation(aHeading, aPitch, aBank);
}

float SYP_Mover::LerpClamped(float anA, float aB, float aT, float aLow, float aHigh)
{
  // The result is limited, not aT: 0 to 10 with aT 1.5 gives 15, which a range of 0 to 12 cuts to
  // 12.
  const float locValue = anA + (aB - anA) * aT;
  return locValue < aLow ? aLow : (locValue > aHigh ? aHigh : locValue);
}

uint32_t SYP_Mover::PackColour(const KC_Vector3f& aColour)
{
  // Opaque alpha, then x, y and z as bytes: (255, 128, 0) becomes 0xFFFF8000. Fractions are
  // dropped and higher bits masked off, so 256 becomes 0.
  return 0xFF000000u | ((uint32_t)(int)aColour.x & 0xFFu) << 16 | ((uint32_t)(int)aColour.y & 0xFFu) << 8 |
         ((uint32_t)(int)aColour.z & 0xFFu);
}
