// The per-frame stepping of the Verlet wires: forces, integration,
// relaxation with ground contact, strain checks, breaks and sleep.
#include "za3d_verletintegrator.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_mainobject.h"

#include <cmath>

namespace
{
// The bone's position as relaxation stores it: y kept within [0, 256].
KC_Vector3f locClampedBonePosition(const ZA3D_VerletAttachment& anAttachment)
{
  // AccumulateForces compares this value with the one RelaxEnd stored, so both must be clamped
  // alike. With a raw height, a still bone at y = 300 would differ from its stored 256 in every
  // step and keep the wire awake.
  KC_Vector3f locPosition = anAttachment.GetBonePosition();
  locPosition.y = locPosition.y < 0.0f ? 0.0f : (locPosition.y > 256.0f ? 256.0f : locPosition.y);
  return locPosition;
}

// The push points away from the centre and fades linearly: radius 4, inverse 0.25 and strength 10
// give 7.5 at distance 1. myInvRadius must match myRadius for it to reach zero at the rim.
KC_Vector3f locPush(const ZA3D_VerletForcePoint& aPoint, const KC_Vector3f& aPosition)
{
  const KC_Vector3f v = aPosition - aPoint.myCenter;
  const float locLength2 = v.Length2();
  if (!(locLength2 < aPoint.myRadius * aPoint.myRadius))
    return KC_Vector3f(0.0f, 0.0f, 0.0f);
  // The tiny term avoids a division by zero for a particle exactly at the centre, which then gets
  // no push.
  const float locLength = std::sqrt(locLength2 + 1e-30f);
  return v * (1.0f / locLength) * aPoint.myStrength * (1.0f - locLength * aPoint.myInvRadius);
}

// A freed end hangs on nothing and weighs 5.
void locFreeEnd(ZA3D_VerletParticle& aParticle)
{
  // An attached particle is freed, and so is an unattached one with mass near 0; an ordinary inner
  // particle keeps its mass.
  bool locFreed = false;
  if (aParticle.myAttachment)
  {
    if (aParticle.myAttachment->myObject)
      aParticle.myPosition = aParticle.myAttachment->GetBonePosition();
    delete aParticle.myAttachment;
    aParticle.myAttachment = nullptr;
    locFreed = true;
  }
  else
    locFreed = std::fabs(aParticle.myMass) < 0.00001f;
  if (locFreed)
  {
    aParticle.myMass = 5.0f;
    aParticle.myInvMass = 0.2f;
  }
}
} // namespace

void ZA3D_VerletIntegrator::Update()
{
  UpdateWithTime(KI_Time::ourElapsedTime);
}

void ZA3D_VerletIntegrator::UpdateWithTime(float anElapsedTime)
{
  // The negated test also stops NaN. Force points, camera and wake-up counter stay as they are for
  // the next call.
  if (!(anElapsedTime >= 0.00001f))
    return;
  if (!(mySettings.myTimeStep >= 0.0001f) || !std::isfinite(mySettings.myTimeStep))
  {
    static bool ourReported = false;
    if (!ourReported)
      KC_ERROR("Cannot step the wires: Verlet.TimeStep %f is below 0.0001 s", (double)mySettings.myTimeStep);
    ourReported = true;
    return;
  }
  // After a long frame the wires fall behind game time instead of running a burst of steps.
  const float locDt = anElapsedTime < 0.05f ? anElapsedTime : 0.05f;
  // The accumulator counts steps, not seconds: 0.05 s at a time step of 0.02 with 0.25 left over
  // makes 2.75, so two steps run and 0.75 is carried on.
  const float locSteps = locDt / mySettings.myTimeStep + myTimeAccumulator;
  const int locNumSteps = (int)locSteps;
  myTimeAccumulator = locSteps - (float)locNumSteps;
  myTimeStep = mySettings.myTimeStep;
  myGravity.y = mySettings.myGravity;

  bool locSawEmpty = false;
  for (int i = 0; i < myWires.Count(); ++i)
  {
    ZA3D_VerletWire* locWire = myWires[i];
    if (!locWire || !locWire->myIsEnabled)
      continue;
    if (locWire->myConstraints.Count() == 0)
    {
      locWire->myIsAwake = false;
      locSawEmpty = true;
      continue;
    }
    if (IsCulled(locWire))
      continue;
    StepWire(i, locWire, locNumSteps);
    locWire->myIsDirty = false;
  }
  if (locSawEmpty)
    DeleteEmptyWires();
  // Both inputs serve one update. Unless SetCamera is called again, wires without a renderer are
  // not culled next time.
  myForcePoints.RemoveAll();
  myCamera = nullptr;
  // The odd values wake the wires, so setting 5 forces them awake in the first, third and fifth
  // update from then on.
  if (ourWakeUpCounter != 0)
    --ourWakeUpCounter;
}

bool ZA3D_VerletIntegrator::IsCulled(ZA3D_VerletWire* aWire) const
{
  if (aWire->myRenderer)
    return aWire->myVisibility < 0;
  if (!myCamera)
    return false;
  const KC_Vector3f locToCamera = aWire->myCenter - myCamera->myMatrix.GetTranslation();
  const float locCull = mySettings.myCullDistance;
  // Radius 8 and cull distance 300 make the limit about 300.1, the root of the summed squares.
  if (locToCamera.Length2() <= aWire->myRadius * aWire->myRadius + locCull * locCull)
    return false;
  // A sleeping wire that comes back into range is then stepped again, because StepWire treats
  // dirty like awake.
  aWire->myIsDirty = true;
  return true;
}

void ZA3D_VerletIntegrator::DeleteEmptyWires()
{
  for (int i = myWires.Count() - 1; i >= 0; --i)
  {
    // Checks each slot, so it also removes empty wires that are disabled or lost their last
    // constraint during this same update.
    if (myWires[i] && myWires[i]->myConstraints.Count() == 0)
    {
      delete myWires[i];
      myWires[i] = nullptr;
    }
  }
}

void ZA3D_VerletIntegrator::StepWire(int anIndex, ZA3D_VerletWire* aWire, int aNumSteps)
{
  // Read once, so a dirty wire runs all steps of this update, even if it comes to rest in between.
  const bool locDirty = aWire->myIsDirty;
  bool locAwake = aWire->myIsAwake;
  for (int s = 0; s < aNumSteps; ++s)
  {
    // Runs for sleeping wires too, since this is how a push or a moving bone wakes them. Integrate
    // needs the forces it stores.
    const bool locPushed = AccumulateForces(aWire);
    if (locPushed || locAwake || locDirty || (ourWakeUpCounter & 1) != 0)
    {
      aWire->myIsAwake = true;
      Integrate(aWire);
      SatisfyConstraints(anIndex, aWire);
      locAwake = aWire->myIsAwake;
    }
  }
}

bool ZA3D_VerletIntegrator::AccumulateForces(ZA3D_VerletWire* aWire)
{
  // The 3D world reports no wind anywhere; the wind term stays zero.
  const KC_Vector3f locWind(0.0f, 0.0f, 0.0f);
  const int locNumPoints = myForcePoints.Count();
  const int locFirst = locNumPoints > 3 ? locNumPoints - 3 : 0;
  const float locMaxForce = mySettings.myMaxForce;
  float locMax = 0.0f;
  ZA3D_VerletParticle* locParticles = aWire->myParticles.GetBuffer();
  for (int i = 0; i < aWire->myParticles.Count(); ++i)
  {
    ZA3D_VerletParticle& p = locParticles[i];
    const KC_Vector3f locGravity = myGravity * p.myMass;
    KC_Vector3f f = locGravity;
    for (int k = locFirst; k < locNumPoints; ++k)
      f += locPush(myForcePoints[k], p.myPosition);
    f += locWind;
    // Gravity is left out of the measure; otherwise its constant pull could keep a resting wire
    // awake.
    const float e2 = (f - locGravity).Length2();
    const float e = e2 > 0.0f ? std::sqrt(e2) : 0.0f;
    locMax = e > locMax ? e : locMax;
    // The excess is measured without gravity, but the whole force is scaled: a push of 400 with a
    // maximum of 200 halves gravity as well.
    if (e > locMaxForce)
      f = f * (locMaxForce / e);
    const ZA3D_VerletAttachment* a = p.myAttachment;
    // A bone that moved more than 0.01 since RelaxEnd stored it wakes the wire and turns on ground
    // contact. The value set here lies above the threshold, so the method returns true.
    if (a && a->myObject && (locClampedBonePosition(*a) - a->myLastBonePosition).Length2() > 0.01f * 0.01f)
    {
      aWire->myHasFreeEnd = true;
      locMax = mySettings.myActivationForce + 1.0f;
    }
    p.myForce = f;
  }
  return locMax > mySettings.myActivationForce;
}

void ZA3D_VerletIntegrator::Integrate(ZA3D_VerletWire* aWire)
{
  const float locDamp = mySettings.myInvDamp;
  const float locDt2 = myTimeStep * myTimeStep;
  ZA3D_VerletParticle* locParticles = aWire->myParticles.GetBuffer();
  for (int i = 0; i < aWire->myParticles.Count(); ++i)
  {
    ZA3D_VerletParticle& p = locParticles[i];
    // Velocity is the difference between the two positions: a drop of 0.1 in the last step,
    // damping 0.99, force -9.82 and time step 0.02 give a drop of about 0.103. Pinned and attached
    // particles move here too, and RelaxEnd puts them back.
    const KC_Vector3f locNew = p.myPosition + (p.myPosition - p.myPrevPosition) * locDamp + p.myForce * locDt2;
    p.myPrevPosition = p.myPosition;
    p.myPosition = locNew;
  }
}

void ZA3D_VerletIntegrator::SatisfyConstraints(int /*anIndex*/, ZA3D_VerletWire* aWire)
{
  if (aWire->myParticles.Count() == 0 || aWire->myConstraints.Count() == 0)
    return;
  if (myCollisionGroundHeight && aWire->myHasFreeEnd)
    CollideWithGround(aWire);
  // False means the wire broke in this step, so its rest count is left alone.
  if (!Relax(aWire))
    return;
  bool locResting = true;
  if (!CheckStrain(aWire, &locResting))
    return;
  if (!locResting)
  {
    aWire->myRestCount = 0;
    return;
  }
  // The resting steps must follow one another: with 4 passes the fourth in a row puts the wire to
  // sleep, and a moving step starts the count again.
  ++aWire->myRestCount;
  if ((int)aWire->myRestCount >= mySettings.myDeactivationPasses)
  {
    aWire->myIsAwake = false;
    aWire->myRestCount = 0;
  }
}

void ZA3D_VerletIntegrator::CollideWithGround(ZA3D_VerletWire* aWire)
{
  const float locFriction = mySettings.myFriction;
  for (int i = 0; i < aWire->myConstraints.Count(); ++i)
  {
    const ZA3D_VerletConstraint& c = aWire->myConstraints[i];
    ZA3D_VerletParticle& a = aWire->myParticles[c.myA];
    ZA3D_VerletParticle& b = aWire->myParticles[c.myB];
    const float h = myCollisionGroundHeight(a.myPosition.x, a.myPosition.z, myCollisionGroundData) + 0.01f;
    if (h > a.myPosition.y)
    {
      // Friction is the share of sideways movement that is kept: at 0.9, a step from 2.0 to 2.5
      // ends at 2.45.
      a.myPosition.x = a.myPrevPosition.x + (a.myPosition.x - a.myPrevPosition.x) * locFriction;
      a.myPosition.z = a.myPrevPosition.z + (a.myPosition.z - a.myPrevPosition.z) * locFriction;
      a.myPosition.y = h;
      if (aWire->mySparkEnergy != 0.0f && aWire->myRenderer)
        aWire->myRenderer->OnGroundContact(aWire, c.myA);
    }
    if (h > b.myPosition.y)
    {
      b.myPosition.x = b.myPrevPosition.x + (b.myPosition.x - b.myPrevPosition.x) * locFriction;
      b.myPosition.z = b.myPrevPosition.z + (b.myPosition.z - b.myPrevPosition.z) * locFriction;
      b.myPosition.y = h;
    }
  }
}

bool ZA3D_VerletIntegrator::RelaxEnd(ZA3D_VerletWire* aWire, int aConstraint, ZA3D_VerletParticle& aParticle,
                                     const KC_Vector3f& aCorrection)
{
  ZA3D_VerletAttachment* a = aParticle.myAttachment;
  // An end on an object follows its bone whatever its mass. Other ends take the correction if they
  // can move, or return to where they were before Integrate. False means BreakAt has changed the
  // constraints, so the caller must stop its loop.
  if (a && a->myObject)
  {
    if (a->GetObjectAlpha() < 10)
    {
      BreakAt(aWire, aConstraint);
      return false;
    }
    a->myLastBonePosition = locClampedBonePosition(*a);
    aParticle.myPosition = a->myLastBonePosition;
  }
  else if (aParticle.myInvMass > 0.0f)
    aParticle.myPosition += aCorrection * aParticle.myInvMass;
  else
    aParticle.myPosition = aParticle.myPrevPosition;
  return true;
}

bool ZA3D_VerletIntegrator::Relax(ZA3D_VerletWire* aWire)
{
  // The constraints only join particles of their own wire (InsertWire builds them).
  const float locStiffness = mySettings.myStiffness;
  ZA3D_VerletParticle* locParticles = aWire->myParticles.GetBuffer();
  // Correcting one constraint disturbs its neighbours, so the passes are repeated; more of them
  // make the wire stretch less.
  for (int it = 0; it < mySettings.myConstraintIterations; ++it)
  {
    const ZA3D_VerletConstraint* locConstraints = aWire->myConstraints.GetBuffer();
    for (int i = 0; i < aWire->myConstraints.Count(); ++i)
    {
      const ZA3D_VerletConstraint c = locConstraints[i];
      const float F = c.myRestLength * locStiffness;
      // F is a divisor below, so a stiffness set to 0 on the console turns the constraints off.
      if (std::fabs(F) <= 0.00001f)
        continue;
      ZA3D_VerletParticle& a = locParticles[c.myA];
      ZA3D_VerletParticle& b = locParticles[c.myB];
      const KC_Vector3f d = b.myPosition - a.myPosition;
      // Estimates the length without a square root, accurately near rest: F = 2 and a true length
      // of 2.1 give 2.1025. With both inverse masses 1, each end then moves about 0.051 and the
      // length becomes about 2.0.
      const float G = F - (F * F - d.Length2()) / (2.0f * F);
      // The added term keeps the divisor above zero when both ends are pinned.
      const float locDiv = (a.myInvMass + b.myInvMass) * G + 0.00001f;
      KC_ASSERT_TEXT(std::fabs(locDiv) > 0.000005f, "fabsf(divFactor) > 0.000005f");
      const KC_Vector3f locCorrection = d * ((G - F) / locDiv);
      // Free ends take the plain path; attached ends follow their bones.
      if (!a.myAttachment && a.myInvMass > 0.0f)
        a.myPosition += locCorrection * a.myInvMass;
      else if (!RelaxEnd(aWire, i, a, locCorrection))
        return false;
      if (!b.myAttachment && b.myInvMass > 0.0f)
        b.myPosition -= locCorrection * b.myInvMass;
      else if (!RelaxEnd(aWire, i, b, locCorrection * -1.0f))
        return false;
    }
  }
  return true;
}

// The caller must pass in true for resting, because this method only ever clears it. Returns false
// as soon as the wire breaks or is dropped.
bool ZA3D_VerletIntegrator::CheckStrain(ZA3D_VerletWire* aWire, bool* aRestingOut)
{
  const float locThreshold = mySettings.myDeactivationThreshold;
  const ZA3D_VerletParticle* locParticles = aWire->myParticles.GetBuffer();
  const ZA3D_VerletConstraint* locConstraints = aWire->myConstraints.GetBuffer();
  for (int i = 0; i < aWire->myConstraints.Count(); ++i)
  {
    if (*aRestingOut && i < aWire->myParticles.Count())
    {
      const ZA3D_VerletParticle& p = locParticles[i];
      *aRestingOut = (p.myPosition - p.myPrevPosition).Length2() <= locThreshold;
    }
    const ZA3D_VerletConstraint& c = locConstraints[i];
    const float d2 = (locParticles[c.myA].myPosition - locParticles[c.myB].myPosition).Length2();
    // A segment longer than 200 gives up the whole wire: without constraints it is deleted by a
    // later update, and the renderer gets no break call.
    if (d2 > 40000.0f)
    {
      aWire->myConstraints.RemoveAll();
      return false;
    }
    const float locRest = c.myRestLength;
    const float L = locRest - (locRest * locRest - d2) / (2.0f * locRest);
    const float r = L / locRest;
    // An unstretched segment already scores 0.5 at spring constant 1, so a limit below that is
    // exceeded even at rest. A limit of 1 is passed when L is about 1.41 times the rest length.
    if (r * r * mySettings.mySpringConstant * 0.5f > c.myElasticLimit)
    {
      // Calm steps do not lower this count, so hits from all segments add up and the fifth breaks
      // the wire.
      ++aWire->myStrainCount;
      if (aWire->myStrainCount > 4)
      {
        BreakAt(aWire, i);
        return false;
      }
    }
    // L overestimates long stretches: at rest length 1 it passes 2 once the true distance exceeds
    // about 1.73.
    if (L > 2.0f * locRest)
    {
      BreakAt(aWire, i);
      return false;
    }
  }
  return true;
}

void ZA3D_VerletIntegrator::BreakAt(ZA3D_VerletWire* aWire, int aConstraint)
{
  const ZA3D_VerletConstraint c = aWire->myConstraints[aConstraint];
  // The renderer is told first, while the attachments and the constraint still exist.
  if (aWire->myRenderer)
    aWire->myRenderer->OnWireBroken(aWire, c.myA);
  locFreeEnd(aWire->myParticles[c.myA]);
  locFreeEnd(aWire->myParticles[c.myB]);
  // Both halves stay in this wire and share its particle array; just the link between them goes.
  aWire->myConstraints.RemoveAtIndex(aConstraint);
  aWire->myIsDirty = true;
  // Loose ends can now fall, so the ground test has to run from here on.
  aWire->myHasFreeEnd = true;
}
