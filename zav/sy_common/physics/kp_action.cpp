/*
 * Holds the body references, random set-up and timer countdown of the force actions. CreateRandom
 * draws the values and passes them to the ordinary constructor, whose base takes a reference on
 * the body; Update then only runs the timer.
 */
#include "kp_action.h"

#include "kp_rigidbody.h"
#include "kr_math.h"

namespace
{
  float locRandomBetween(float aMin, float aMax)
  {
    // With limits 2 and 6 a draw of 0.25 gives 3; equal limits give that value whatever is drawn.
    return aMin + (aMax - aMin) * KR_MathUtil::Random();
  }
}

KP_UnaryAction::KP_UnaryAction(KP_RigidBody* aBody) : myBody(aBody)
{
  // A null body is accepted: no reference is taken, the destructor releases nothing, and Update
  // leaves the timer alone.
  if (myBody)
    myBody->AddRef();
}

KP_UnaryAction::~KP_UnaryAction()
{
  if (myBody)
    myBody->Release();
}

KP_PositionalForceAction::KP_PositionalForceAction(KP_RigidBody* aBody, const KC_Vector3f& aForce,
                                                   const KC_Vector3f& aPoint, float aTimer, float aFirstParameter,
                                                   float aSecondParameter, int anIntParameter)
  : KP_UnaryAction(aBody), myForce(aForce), myPoint(aPoint), myTimer(aTimer), myFirstParameter(aFirstParameter),
    mySecondParameter(aSecondParameter), myIntParameter(anIntParameter), myActiveFlag(1)
{
}

KP_PositionalForceAction* KP_PositionalForceAction::CreateRandom(
  KP_RigidBody* aBody, const KC_Vector3f& aForce, const KC_Vector3f& aFirstPoint, const KC_Vector3f& aSecondPoint,
  float aMinTimer, float aMaxTimer, float aMinFirst, float aMaxFirst, float aMinSecond, float aMaxSecond,
  int anIntParameter)
{
  // Each draw has its own statement because C++ does not fix the order in which call arguments are
  // evaluated. Drawing inside the constructor call could give different values for the same random
  // sequence.
  const float locAlong = KR_MathUtil::Random();
  const KC_Vector3f locPoint = aFirstPoint + (aSecondPoint - aFirstPoint) * locAlong;
  const float locTimer = locRandomBetween(aMinTimer, aMaxTimer);
  const float locFirst = locRandomBetween(aMinFirst, aMaxFirst);
  const float locSecond = locRandomBetween(aMinSecond, aMaxSecond);
  return new KP_PositionalForceAction(aBody, aForce, locPoint, locTimer, locFirst, locSecond, anIntParameter);
}

void KP_PositionalForceAction::Update(float aDeltaTime)
{
  // A negative first parameter or a negative flag holds the timer still; a flag of 0 does not. A
  // timer of 0.05 with a step of 0.1 ends at -0.05 and then stays there.
  if (myBody && myFirstParameter >= 0.0f && myActiveFlag >= 0 && myTimer > 0.0f)
    myTimer -= aDeltaTime;
}

KP_DecayForceAction::KP_DecayForceAction(KP_RigidBody* aBody, float aTimer, float aFirstParameter,
                                         float aSecondParameter, float aThirdParameter)
  : KP_UnaryAction(aBody), myTimer(aTimer), myFirstParameter(aFirstParameter), mySecondParameter(aSecondParameter),
    myThirdParameter(aThirdParameter), myActiveFlag(1)
{
}

KP_DecayForceAction* KP_DecayForceAction::CreateRandom(KP_RigidBody* aBody, float aMinTimer, float aMaxTimer,
                                                       float aMinFirst, float aMaxFirst, float aMinSecond,
                                                       float aMaxSecond, float aThirdParameter)
{
  const float locTimer = locRandomBetween(aMinTimer, aMaxTimer);
  const float locFirst = locRandomBetween(aMinFirst, aMaxFirst);
  const float locSecond = locRandomBetween(aMinSecond, aMaxSecond);
  return new KP_DecayForceAction(aBody, locTimer, locFirst, locSecond, aThirdParameter);
}

void KP_DecayForceAction::Update(float aDeltaTime)
{
  // The same conditions as in the positional action, so a negative flag pauses both kinds alike.
  if (myBody && myFirstParameter >= 0.0f && myActiveFlag >= 0 && myTimer > 0.0f)
    myTimer -= aDeltaTime;
}
