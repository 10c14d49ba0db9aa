/*
 * Makes a helicopter's model follow its unit and derives the motion values from how far the unit
 * moved. Each update copies position and heading straight to the model but eases pitch and bank,
 * which persist between updates. The hover swing is separate: it keeps its own phases and changes
 * only the position passed to it.
 */
#include "syp_coptermover.h"

#include "ki_time.h"
#include "km_angleutils.h"
#include "syco_unittype.h"
#include "syp_unit.h"
#include "syp_visualrep.h"
#include "zek.h"

#include <cmath>

SYP_CopterMover::SYP_CopterMover(SYP_Unit* aUnit)
  : SYP_Mover(aUnit)
  , myAmplitude(HOVER_AMPLITUDE)
  , myRates{HOVER_RATE_1, HOVER_RATE_2, HOVER_RATE}
  , myPhases{0.0f, 0.0f, 0.0f}
{
  for (KC_Vector3f& p : mySamplePoints)
    p = KC_Vector3f(0.0f, 0.0f, 0.0f);
}

void SYP_CopterMover::ReadDefinition(const Zek* aDefinition)
{
  myAmplitude = HOVER_AMPLITUDE;
  myRates[0] = HOVER_RATE_1;
  myRates[1] = HOVER_RATE_2;
  myRates[2] = HOVER_RATE;
  const float r = myUnit->GetUnitType() ? myUnit->GetUnitType()->GetRadius() : 0.0f;
  // A radius of 10 gives k of about 7.09, so two points lie at x of about -3.19 and 3.19 with z
  // 6.03, and the third at z -6.03.
  const float k = r * 0.7092199f;
  mySamplePoints[0] = KC_Vector3f(-0.45f * k, 0.0f, 0.85f * k);
  mySamplePoints[1] = KC_Vector3f(0.45f * k, 0.0f, 0.85f * k);
  mySamplePoints[2] = KC_Vector3f(0.0f, 0.0f, -0.85f * k);
  myDimensions = KC_Vector3f(1.0f, 1.0f, 1.0f);
  if (aDefinition)
  {
    const KC_Vector3f locDimensions(aDefinition->GetMemberValueFloat("myDimensions.myX", 2),
                                    aDefinition->GetMemberValueFloat("myDimensions.myY", 2),
                                    aDefinition->GetMemberValueFloat("myDimensions.myZ", 2));
    // One non-zero value is enough for all three to be taken as read, so (2, 0, 0) replaces the
    // default.
    if (locDimensions.x != 0.0f || locDimensions.y != 0.0f || locDimensions.z != 0.0f)
      myDimensions = locDimensions;
  }
}

bool SYP_CopterMover::Init(const Zek* aDefinition)
{
  ResetMotion();
  ReadDefinition(aDefinition);
  return true;
}

bool SYP_CopterMover::Reload()
{
  const Zek* locDefinition = myUnit->GetUnitType() ? myUnit->GetUnitType()->GetParasite("CopterMover") : nullptr;
  if (!locDefinition)
    return false;
  // Unlike Init this does not reset the motion, so tilt and hover phases carry on.
  ReadDefinition(locDefinition);
  return true;
}

bool SYP_CopterMover::Update()
{
  const float locElapsed = KI_Time::ourElapsedTime;
  const KC_Vector3f locPosition = *myUnit->GetPosition();
  SYP_VisualRep* locRep = myUnit->GetVisualRep();
  if (locRep)
    locRep->SetPosition(locPosition);
  // The unit's frame carries the pitch and the bank after the heading.
  const float locStep = KM_AngleUtils::PIf * locElapsed;
  KM_AngleUtils::TurnToAngle(myUnit->GetFrameValue2(), mySpare[0], locStep, SLOW_RANGE);
  KM_AngleUtils::TurnToAngle(myUnit->GetFrameValue3(), mySpare[1], locStep, SLOW_RANGE);
  if (locRep)
    locRep->SetOrientation(myUnit->GetHeading(), mySpare[0], mySpare[1]);
  // The speed comes from the position change: 2 units in 0.1 s give 20. A frame of no length gives
  // zero instead of a division by zero. myLastPosition may only be overwritten after this.
  myVelocity = locElapsed > 0.0f ? (locPosition - myLastPosition) * (1.0f / locElapsed) : KC_Vector3f(0.0f, 0.0f, 0.0f);
  myReportedVelocity = myVelocity;
  myLastPosition = locPosition;
  mySpeed = myVelocity.Length();
  return true;
}

void SYP_CopterMover::GetHoverPosition(const KC_Vector3f& aPosition, KC_Vector3f& anOut, float aHeightOffset)
{
  const float locElapsed = KI_Time::ourElapsedTime;
  for (int i = 0; i < 3; ++i)
  {
    // The phases advance on each call, so calling twice in a frame doubles the swing's pace.
    // Wrapping keeps them from 0 up to 2 pi.
    myPhases[i] = std::fmod(myPhases[i] + myRates[i] * locElapsed, KM_AngleUtils::TWO_PIf);
    if (myPhases[i] < 0.0f)
      myPhases[i] += KM_AngleUtils::TWO_PIf;
  }
  anOut = aPosition;
  // One swing takes about 8.4 seconds. At its peak, a height of 10 with an offset of 2 gives
  // 12.35.
  anOut.y += std::sin(myPhases[2]) * myAmplitude + aHeightOffset;
}
