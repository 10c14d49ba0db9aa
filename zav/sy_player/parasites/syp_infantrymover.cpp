/*
 * Turns the unit's state into a model pose and an animation once a frame. Update first settles
 * animation and motion mode, then eases a separate visual heading towards the unit's heading and
 * places the model: on the seat while in a transport, at the unit's position otherwise.
 * StartMoving, StopMoving and OnHalted leave flags behind that the next Update compares with those
 * saved at the end of the one before. Turning is detected last in Update, so its motion mode
 * follows a frame later. The ground pose functions change none of this state.
 */
#include "syp_infantrymover.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "km_angleutils.h"
#include "syco_map.h"
#include "syco_unittype.h"
#include "syp_container.h"
#include "syp_unit.h"
#include "syp_unitservices.h"
#include "syp_visualrep.h"

#include <cmath>

bool (*SYP_InfantryMover::ourIsDeferring)() = nullptr;

namespace
{
  float locWrapAndLimit(float anAngle)
  {
    KM_AngleUtils::CropAngleSigned(anAngle);
    const float m = SYP_InfantryMover::MAX_SLOPE;
    return anAngle < -m ? -m : (anAngle > m ? m : anAngle);
  }

  // The map handed to the services wins over the global instance; with neither, the ground counts
  // as flat at height 0.
  float locMapHeight(float anX, float aZ)
  {
    const SYCO_Map* locMap = SYP_UnitServices::ourMap ? SYP_UnitServices::ourMap : SYCO_Map::GetInstance();
    return locMap ? locMap->GetY(anX, aZ) : 0.0f;
  }
}

SYP_InfantryMover::SYP_InfantryMover(SYP_Unit* aUnit)
  : SYP_Mover(aUnit)
  , myVisualHeading(aUnit ? aUnit->GetHeading() : 0.0f)
  , myPreviousVisualHeading(myVisualHeading)
  , myLastPosePosition(0.0f, 0.0f, 0.0f)
  , myLastPoseAngles(0.0f, 0.0f, 0.0f)
  , myTurningFlag(false)
  , myTurnAnimationFlag(false)
  , myTurnDirectionFlag(false)
  , myPreviousMovingFlag(false)
  , myHaltedFlag(false)
  , myHaltTimer(0.0f)
{
  for (KC_Vector3f& p : mySamplePoints)
    p = KC_Vector3f(0.0f, 0.0f, 0.0f);
}

void SYP_InfantryMover::ComputeSamplePoints()
{
  const float r = myUnit->GetUnitType() ? myUnit->GetUnitType()->GetRadius() : 0.0f;
  // Two points in front and one behind, scaled by the radius: radius 1 gives x of about -0.32 and
  // 0.32 at z 0.60, and x 0 at z -0.60. Without a unit type the three fall together.
  const float k = r * SAMPLE_FACTOR;
  mySamplePoints[0] = KC_Vector3f(-0.45f * k, 0.0f, 0.85f * k);
  mySamplePoints[1] = KC_Vector3f(0.45f * k, 0.0f, 0.85f * k);
  mySamplePoints[2] = KC_Vector3f(0.0f, 0.0f, -0.85f * k);
}

bool SYP_InfantryMover::Init(const Zek* aDefinition)
{
  (void)aDefinition;
  ResetMotion();
  ComputeSamplePoints();
  mySpeed = 0.0f;
  // The first frame chooses the animation afresh.
  myUnit->SetRememberedMovingFlag(false);
  myUnit->SetAnimationDirtyFlag(true);
  if (SYP_VisualRep* locRep = myUnit->GetVisualRep())
    locRep->PlayAnimationKind(SYP_VisualRep::ANIM_STND);
  return true;
}

bool SYP_InfantryMover::Reload()
{
  if (!myUnit->GetUnitType() || !myUnit->GetUnitType()->GetParasite("InfantryMover"))
    return false;
  ComputeSamplePoints();
  return true;
}

void SYP_InfantryMover::SetActive(bool aFlag)
{
  (void)aFlag;
  myVisualHeading = myUnit->GetHeading();
}

int SYP_InfantryMover::IdleMotionMode() const
{
  return myUnit->IsStateHurried() ? SYP_Unit::MOTION_HURRIED : SYP_Unit::MOTION_NORMAL;
}

void SYP_InfantryMover::ApplyMotionMode(int aMode)
{
  if (myUnit->GetMotionMode() != aMode)
    myUnit->SetMotionMode(aMode);
}

void SYP_InfantryMover::RefreshAnimation()
{
  if (SYP_VisualRep* locRep = myUnit->GetVisualRep())
    locRep->RefreshAnimation();
}

void SYP_InfantryMover::StopMoving()
{
  // The flag has to fall before the refresh, since the animation tables read it.
  myMovingFlag = false;
  myUnit->SetAnimationDirtyFlag(true);
  RefreshAnimation();
}

void SYP_InfantryMover::StartMoving()
{
  if (!myMovingFlag)
  {
    myMovingFlag = true;
    myUnit->SetAnimationDirtyFlag(true);
    RefreshAnimation();
    ApplyMotionMode(IdleMotionMode());
    return;
  }
  // Already moving, but a halt is pending or has taken hold: the deferred halt in Update sets
  // myHaltedFlag without clearing myMovingFlag. Zeroing the timer keeps Update from switching to
  // the halted mode later.
  if (myHaltedFlag || (IsDeferring() && myHaltTimer > 0.0f))
  {
    myHaltTimer = 0.0f;
    myHaltedFlag = false;
    myUnit->SetAnimationDirtyFlag(true);
    RefreshAnimation();
    ApplyMotionMode(IdleMotionMode());
  }
  if (!myUnit->GetVisualRep())
    KC_ERROR("SYP_InfantryMover::StartMoving(): unit %u has no visual representation (visualRep)",
             (unsigned)myUnit->GetUnitId());
}

void SYP_InfantryMover::SetStance(int aStance)
{
  SYP_VisualRep* locRep = myUnit->GetVisualRep();
  if (!locRep)
    return;
  if (aStance == 0)
    locRep->PlayAnimationKind(SYP_VisualRep::ANIM_STND);
  else if (aStance == 1 || aStance == 2)
    locRep->PlayAnimationKind(SYP_VisualRep::ANIM_CRCH);
}

void SYP_InfantryMover::OnHalted()
{
  // Repeated reports of one halt end here, so its animation is not restarted. A deferred halt sets
  // the flag later, so until then a further report winds the timer back to the full delay.
  if (myHaltedFlag)
    return;
  if (!IsDeferring())
  {
    myHaltedFlag = true;
    // The halt's own animation plays whatever the table chose before.
    myUnit->SetBaseAnimationPendingFlag(true);
    myUnit->SetAnimationDirtyFlag(false);
    ApplyMotionMode(MOTION_HALTED);
    StopMoving();
  }
  else
    myHaltTimer = HALT_DELAY;
}

bool SYP_InfantryMover::Update()
{
  const float locElapsed = KI_Time::ourElapsedTime;
  const float locKeptSpeed = myUnit->GetMeasuredSpeed();
  SYP_VisualRep* locRep = myUnit->GetVisualRep();
  // A unit with the drop relation counts neither as riding nor as walking: its transport is
  // ignored, its animation is left alone, and below it gets a position but no orientation.
  const bool locCarriedFlag =
    SYP_UnitServices::ourRelationExists &&
    SYP_UnitServices::ourRelationExists(myUnit->GetUnitRelations(), SYP_Unit::RELATION_DROP, myUnit, nullptr);
  SYP_Unit* locTransport = locCarriedFlag ? nullptr : myUnit->GetTransport();
  const SYP_Container* locSeats = locTransport ? locTransport->GetContainer() : nullptr;
  if (locTransport)
  {
    // The seat says how the unit sits; the animation table plays it.
    if (locSeats)
    {
      KC_String locAnimation;
      locSeats->GetSlotAnimation(myUnit->GetUnitId(), locAnimation);
      if (locAnimation.IsEmpty())
        KC_ERROR("SYP_InfantryMover::Update(): no seat animation for unit %d", myUnit->GetUnitId());
    }
    myUnit->SetAnimationDirtyFlag(true);
    RefreshAnimation();
  }
  else if (!locCarriedFlag)
  {
    if (myUnit->GetAnimationDirtyFlag())
      RefreshAnimation();
    if (myMovingFlag && !myPreviousMovingFlag)
    {
      myHaltedFlag = false;
      myTurnAnimationFlag = false;
    }
    else if (!myMovingFlag && myPreviousMovingFlag)
      myHaltedFlag = false;
    else if (!myMovingFlag && !myPreviousMovingFlag)
    {
      // myTurnAnimationFlag lets the turn mode be set once at the start of a turn and the idle
      // mode once at its end, instead of on each frame.
      if (myTurningFlag && !myTurnAnimationFlag)
      {
        myUnit->SetAnimationDirtyFlag(true);
        RefreshAnimation();
        ApplyMotionMode(MOTION_TURN + (myTurnDirectionFlag ? 1 : 0));
        myTurnAnimationFlag = true;
      }
      else if (!myTurningFlag && myTurnAnimationFlag)
      {
        ApplyMotionMode(IdleMotionMode());
        myTurnAnimationFlag = false;
      }
    }
    if (IsDeferring() && myHaltTimer > 0.0f)
    {
      myHaltTimer -= locElapsed;
      if (myHaltTimer < 0.0f)
      {
        myHaltTimer = 0.0f;
        myHaltedFlag = true;
        myUnit->SetBaseAnimationPendingFlag(true);
        ApplyMotionMode(MOTION_HALTED);
      }
    }
  }

  const KC_Vector3f locPosition = *myUnit->GetPosition();
  KC_Vector3f locAngles(0.0f, 0.0f, 0.0f);
  if (locRep)
    locAngles = KC_Vector3f(locRep->GetHeading(), locRep->GetPitch(), locRep->GetBank());
  if (myLastPosePosition.x == 0.0f && myLastPosePosition.z == 0.0f)
  {
    myLastPosePosition = locPosition;
    myLastPoseAngles = locAngles;
  }

  // A frame of 0.02 seconds allows about 0.19 radians, and a half turn takes a third of a second.
  // This also runs while the unit rides, so the heading has kept up when it gets out.
  KM_AngleUtils::MoveToAngle(myVisualHeading, myUnit->GetHeading(), TURN_RATE * locElapsed);

  if (locTransport)
  {
    if (locRep)
    {
      // The seat's place and heading ride on the carrier's model.
      KC_Vector3f locSeat = *locTransport->GetPosition();
      float locHeadingOffset = 0.0f;
      if (locSeats)
      {
        locSeats->GetSlotPosition(locSeat, myUnit->GetUnitId());
        locHeadingOffset = locSeats->GetSlotHeadingOffset(myUnit->GetUnitId());
      }
      locRep->SetPosition(locSeat);
      const KC_Matrix44* m = locTransport->GetVisualRep() ? locTransport->GetVisualRep()->GetModelTransform() : nullptr;
      if (m)
      {
        // Rounding can push a matrix entry just past 1, where asin would return NaN.
        const float locSine = (*m)(2, 1) < -1.0f ? -1.0f : ((*m)(2, 1) > 1.0f ? 1.0f : (*m)(2, 1));
        locRep->SetOrientation(locHeadingOffset + std::atan2((*m)(2, 0), (*m)(2, 2)), std::asin(locSine),
                               -std::atan2((*m)(0, 1), (*m)(1, 1)));
      }
    }
    myMovingFlag = false;
  }
  else if (locRep)
  {
    locRep->SetPosition(locPosition);
    if (!locCarriedFlag)
      locRep->SetOrientation(myVisualHeading, 0.0f, 0.0f);
  }

  mySpeed = locKeptSpeed;
  mySpare[0] = 0.0f;
  mySpare[1] = 0.0f;
  myLastPosePosition = locPosition;
  myLastPoseAngles = locAngles;
  // Saved after the comparisons above have used the old value; any earlier and a start or stop
  // would go unnoticed.
  myPreviousMovingFlag = myMovingFlag;
  // The visual heading lives in [0, 2 pi): a turn across 0 is a small one.
  float locDifference = myPreviousVisualHeading - myVisualHeading;
  // From 0.05 to 6.25 the raw difference of -6.2 becomes about 0.08: over the threshold, and
  // positive, so a turn towards smaller headings.
  KM_AngleUtils::CropAngleSigned(locDifference);
  myTurningFlag = std::fabs(locDifference) > TURN_THRESHOLD;
  myTurnDirectionFlag = locDifference > 0.0f;
  myPreviousVisualHeading = myVisualHeading;
  return true;
}

void SYP_InfantryMover::ComputeGroundPose(float aRadius, HeightFunction aHeight, const KC_Vector3f& aPosition,
                                          float aHeading, KC_Vector3f& anOutPosition, KC_Vector3f& anOutAngles,
                                          float aHeightOffset)
{
  const float k = aRadius * SAMPLE_FACTOR;
  // The same triangle as in ComputeSamplePoints; the two have to change together.
  const float locPoints[3][2] = {{-0.45f * k, 0.85f * k}, {0.45f * k, 0.85f * k}, {0.0f, -0.85f * k}};
  const float c = std::cos(aHeading);
  const float s = std::sin(aHeading);
  float h[3];
  for (int i = 0; i < 3; ++i)
  {
    const float px = locPoints[i][0];
    const float pz = locPoints[i][1];
    h[i] = aHeight(aPosition.x + px * c + pz * s, aPosition.z + pz * c - px * s);
  }
  const float locFront = (h[0] + h[1]) * 0.5f;
  // Rear minus front, so rising ground gives a negative pitch: with radius 1 and the front 0.3
  // higher, atan2(-0.3, 1.21) is about -0.24, well inside the limit.
  const float locPitch = locWrapAndLimit(std::atan2(h[2] - locFront, locPoints[0][1] - locPoints[2][1]));
  const float locBank = locWrapAndLimit(std::atan2(h[1] - h[0], locPoints[1][0] - locPoints[0][0]));
  anOutAngles = KC_Vector3f(locPitch, aHeading, locBank);
  const float locAverage = (locFront + h[2]) * 0.5f;
  const float locCentre = aHeight(aPosition.x, aPosition.z);
  anOutPosition = aPosition;
  // The higher of slope average and centre is taken, so the unit does not sink into a bump:
  // average 1.5 and centre 1.8 give 1.8.
  anOutPosition.y = (locAverage > locCentre ? locAverage : locCentre) + aHeightOffset;
}

void SYP_InfantryMover::GetGroundPose(const KC_Vector3f& aPosition, float aHeading, KC_Vector3f& anOutPosition,
                                      KC_Vector3f& anOutAngles, float aHeightOffset) const
{
  const float r = myUnit->GetUnitType() ? myUnit->GetUnitType()->GetRadius() : 0.0f;
  ComputeGroundPose(r, locMapHeight, aPosition, aHeading, anOutPosition, anOutAngles, aHeightOffset);
}
