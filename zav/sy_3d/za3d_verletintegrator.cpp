/*
 * Builds, owns and draws hanging wires made of point masses joined by length constraints.
 * InsertWire checks a description, takes a slot in myWires and lays each segment twice, as a
 * straight line and as a sagged curve; the constraints are measured on the line before the wire is
 * started from the curve, so these steps must keep their order. Attachments pass from the
 * description to the particles on the way, and the wire then frees them. Removing a wire nulls its
 * slot instead of closing the gap, so the indexes of the others stay valid. Drawing also refreshes
 * the visibility that the stepping code reads to skip unseen wires.
 */
#include "za3d_verletintegrator.h"

#include "kc_debug.h"
#include "kr_console.h"
#include "kr_mainobject.h"
#include "kr_render.h"

#include <cmath>

// Shared by all integrators: an UpdateWithTime that gets past its early returns lowers it by one
// while it is not zero.
int ZA3D_VerletIntegrator::ourWakeUpCounter = 0;

namespace
{
// A segment may not ask for more intermediate particles than this: a wire of
// that many points is a data fault, not a cable.
constexpr float MAX_PARTICLES_PER_SEGMENT = 100000.0f;

// Particles are plain structs that are copied into their array, so they cannot free the attachment
// themselves; this must run before the array is dropped. Nulling the pointers keeps a second call
// from deleting them twice.
void locFreeParticles(KC_GrowingArray<ZA3D_VerletParticle>& someParticles)
{
  for (int i = 0; i < someParticles.Count(); ++i)
  {
    delete someParticles[i].myAttachment;
    someParticles[i].myAttachment = nullptr;
  }
}

const char* locPropName(const ZA3D_VerletParticle& aParticle)
{
  return aParticle.myAttachment ? aParticle.myAttachment->myPropName.c_str() : "?";
}
} // namespace

// ---- Attachments, wires, descriptors --------------------------------------------------------------

KC_Vector3f ZA3D_VerletAttachment::GetBonePosition() const
{
  // The null test comes first because both later cases read the object. Without an object,
  // whatever myLastBonePosition holds is the answer.
  if (!myObject)
    return myLastBonePosition;
  if (myBone >= 0 && myBone < myObject->GetNumBones())
    return myObject->GetBoneMatrix(myBone).GetTranslation();
  return myObject->GetPosition();
}

unsigned ZA3D_VerletAttachment::GetObjectAlpha() const
{
  // An end without an object counts as fully opaque. A colour of 0x80FFFFFF gives 128; RelaxEnd
  // breaks the wire when the value is below 10.
  return myObject ? (myObject->myColor >> 24) : 255u;
}

ZA3D_VerletWire::ZA3D_VerletWire(ZA3D_VerletIntegrator* anIntegrator, ZA3D_VerletRenderer* aRenderer)
  : myIntegrator(anIntegrator), myRenderer(aRenderer)
{
}

ZA3D_VerletWire::~ZA3D_VerletWire()
{
  locFreeParticles(myParticles);
}

void ZA3D_VerletWire::Clear()
{
  // The attachments go first, because emptying the particle array drops the pointers to them.
  locFreeParticles(myParticles);
  myParticles.Realloc(0);
  myConstraints.Realloc(0);
  myStrainCount = 0;
}

void ZA3D_VerletWire::DetachFromObject(const KR_MainObject* anObject)
{
  bool locDetached = false;
  for (int i = 0; i < myParticles.Count(); ++i)
  {
    ZA3D_VerletParticle& locParticle = myParticles[i];
    if (!locParticle.myAttachment || locParticle.myAttachment->myObject != anObject)
      continue;
    delete locParticle.myAttachment;
    locParticle.myAttachment = nullptr;
    // Mass and inverse must change together: 0.2 is 1 / 5, and an inverse above zero is what lets
    // Relax move an end that was pinned.
    locParticle.myMass = 5.0f;
    locParticle.myInvMass = 0.2f;
    myIsDirty = true;
    locDetached = true;
  }
  // A loose end falls: let it meet the ground.
  if (locDetached)
    myHasFreeEnd = true;
  myIsAwake = locDetached;
}

ZA3D_VerletWireDesc::~ZA3D_VerletWireDesc()
{
  if (myAttachments)
  {
    // InsertWire nulls the entries it takes over, so this deletes just the attachments that never
    // reached a wire.
    for (int i = 0; i < myNumPoints; ++i)
      delete myAttachments[i];
  }
  delete[] myAttachments;
  delete[] myMassFactors;
  delete[] myPoints;
}

bool ZA3D_VerletWireDesc::SetNumPoints(int aCount)
{
  // Refused before anything is freed, so a failed call leaves the old arrays and count as they
  // were.
  if (aCount < 0)
  {
    KC_ERROR("Cannot size a wire description for %d points", aCount);
    return false;
  }
  // The old attachments must be deleted while myNumPoints still holds their count.
  if (myAttachments)
  {
    for (int i = 0; i < myNumPoints; ++i)
      delete myAttachments[i];
  }
  delete[] myAttachments;
  delete[] myMassFactors;
  delete[] myPoints;
  myNumPoints = aCount;
  myPoints = new KC_Vector3f[(size_t)aCount];
  myMassFactors = new float[(size_t)aCount];
  myAttachments = new ZA3D_VerletAttachment*[(size_t)aCount];
  for (int i = 0; i < aCount; ++i)
  {
    myPoints[i] = KC_Vector3f(0.0f, 0.0f, 0.0f);
    // A factor of 0 becomes a pinned particle in AddParticle, so points whose factor the caller
    // leaves alone hold still.
    myMassFactors[i] = 0.0f;
    myAttachments[i] = nullptr;
  }
  return true;
}

// ---- Integrator lifecycle -------------------------------------------------------------------------

ZA3D_VerletIntegrator::ZA3D_VerletIntegrator() : myDefaultRenderer(new DebugLineRenderer()) {}

ZA3D_VerletIntegrator::~ZA3D_VerletIntegrator()
{
  for (int i = myWires.Count() - 1; i >= 0; --i)
    delete myWires[i];
  myWires.RemoveAll();
  delete myDefaultRenderer;
}

bool ZA3D_VerletIntegrator::Init(KR_Console* aConsole)
{
  if (!aConsole)
    return true;
  ZA3D_VerletSettings& s = mySettings;
  // The console receives pointers into mySettings, so this object must live as long as those
  // variables are in use. UpdateWithTime copies the time step and gravity once per update; the
  // other values the stepping uses are read directly from mySettings.
  aConsole->AddIntVariable("Verlet.ConstraintIterations", &s.myConstraintIterations, 3);
  aConsole->AddFloatVariable("Verlet.Gravity", &s.myGravity, 3);
  aConsole->AddFloatVariable("Verlet.TimeStep", &s.myTimeStep, 3);
  aConsole->AddFloatVariable("Verlet.Mass", &s.myMass, 3);
  aConsole->AddFloatVariable("Verlet.Stiffness", &s.myStiffness, 3);
  aConsole->AddFloatVariable("Verlet.BreakModifier", &s.myBreakModifier, 3);
  aConsole->AddBoolVariable("Verlet.DebugRender", &s.myDebugRender, 3);
  aConsole->AddFloatVariable("Verlet.Friction", &s.myFriction, 3);
  aConsole->AddFloatVariable("Verlet.ActivationForce", &s.myActivationForce, 3);
  aConsole->AddFloatVariable("Verlet.DeactivationTreshold", &s.myDeactivationThreshold, 3);
  aConsole->AddIntVariable("Verlet.DeactivationPasses", &s.myDeactivationPasses, 3);
  aConsole->AddFloatVariable("Verlet.MaxForce", &s.myMaxForce, 3);
  aConsole->AddFloatVariable("Verlet.CullDistance", &s.myCullDistance, 3);
  aConsole->AddFloatVariable("Verlet.InvDamp", &s.myInvDamp, 3);
  aConsole->AddFloatVariable("Verlet.SpringConstant", &s.mySpringConstant, 3);
  // Watches no entity: its text is always empty.
  aConsole->AddWatch("Verlet.EntityWatch", [](KC_String& aTextOut, void*) { aTextOut = ""; }, nullptr);
  return true;
}

void ZA3D_VerletIntegrator::SetCollisionGroundFunction(ZA3D_VerletGroundFunction aFunction, void* aUserData)
{
  myCollisionGroundHeight = aFunction;
  myCollisionGroundData = aUserData;
}

void ZA3D_VerletIntegrator::SetPlacementGroundFunction(ZA3D_VerletGroundFunction aFunction, void* aUserData)
{
  myPlacementGroundHeight = aFunction;
  myPlacementGroundData = aUserData;
}

void ZA3D_VerletIntegrator::AddForcePoint(const ZA3D_VerletForcePoint& aPoint)
{
  // A point lasts until the end of the next update that does not return early, so a lasting force
  // must be added again each time. AccumulateForces applies no more than the last three in the
  // list.
  myForcePoints.Add(aPoint);
}

void ZA3D_VerletIntegrator::RemoveWires(uintptr_t anOwnerTag)
{
  for (int i = 0; i < myWires.Count(); ++i)
  {
    // Wires inserted without an owner carry tag 0, so a call with 0 removes all of those.
    if (myWires[i] && myWires[i]->myOwnerTag == anOwnerTag)
    {
      delete myWires[i];
      myWires[i] = nullptr;
    }
  }
}

// ---- Building wires -------------------------------------------------------------------------------

int ZA3D_VerletIntegrator::AllocateWire(ZA3D_VerletRenderer* aRenderer)
{
  ZA3D_VerletWire* locWire = new ZA3D_VerletWire(this, aRenderer);
  // Free slots are reused before the array grows: with wires 0, 1 and 2 and wire 1 removed, the
  // next one gets index 1. An index kept after its wire is gone may therefore name another wire.
  for (int i = 0; i < myWires.Count(); ++i)
  {
    if (!myWires[i])
    {
      myWires[i] = locWire;
      return i;
    }
  }
  if (!myWires.Add(locWire))
  {
    // The array did not take the pointer, so the wire still has to be deleted here.
    delete locWire;
    return -1;
  }
  return myWires.Count() - 1;
}

// Equal current and previous positions mean no starting velocity. The factor scales the
// Verlet.Mass setting: 1 and 0.5 give mass 0.5 and inverse 2, while a mass near 0 gives inverse 0,
// a pinned particle. The index is returned because a pointer could go stale when the array grows.
int ZA3D_VerletIntegrator::AddParticle(ZA3D_VerletWire* aWire, const KC_Vector3f& aPosition, float aFactor)
{
  ZA3D_VerletParticle locParticle;
  locParticle.myPosition = aPosition;
  locParticle.myPrevPosition = aPosition;
  locParticle.myForce = KC_Vector3f(0.0f, 0.0f, 0.0f);
  locParticle.myMass = mySettings.myMass * aFactor;
  locParticle.myInvMass = std::fabs(locParticle.myMass) < 0.00001f ? 0.0f : 1.0f / locParticle.myMass;
  locParticle.myAttachment = nullptr;
  aWire->myParticles.Add(locParticle);
  return aWire->myParticles.Count() - 1;
}

// Checks what InsertWire would divide by or loop over; logs and refuses a
// description that would build an unusable wire.
static bool locCheckDesc(const ZA3D_VerletWireDesc& aDesc)
{
  if (!aDesc.myPoints || !aDesc.myMassFactors)
  {
    KC_ERROR("Cannot insert wire %d: its description has no point arrays", aDesc.myWireId);
    return false;
  }
  // The negated comparisons also refuse NaN. Both values are divisors later on: resolution for the
  // particle count, stiffness for the rest lengths.
  if (!(aDesc.myResolution > 0.0f) || !std::isfinite(aDesc.myResolution) || !(aDesc.myStiffness > 0.0f) ||
      !std::isfinite(aDesc.myStiffness))
  {
    KC_ERROR("Cannot insert wire %d: resolution %f and stiffness %f must be positive", aDesc.myWireId,
             (double)aDesc.myResolution, (double)aDesc.myStiffness);
    return false;
  }
  for (int i = 0; i < aDesc.myNumPoints; ++i)
  {
    const KC_Vector3f& p = aDesc.myPoints[i];
    bool locOk = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(aDesc.myMassFactors[i]);
    // The limit also keeps the cast to int in AddSaggedSegment within range. A segment 10 long at
    // resolution 0.00001 would need a million pieces and is refused.
    if (locOk && i > 0)
      locOk = (p - aDesc.myPoints[i - 1]).Length() / aDesc.myResolution < MAX_PARTICLES_PER_SEGMENT;
    if (!locOk)
    {
      KC_ERROR("Cannot insert wire %d: point %d is not finite or lies too far from the one before", aDesc.myWireId, i);
      return false;
    }
  }
  return true;
}

// Appends the particles that follow point aSegment - 1, whose particle must already exist, up to
// and including point aSegment. Until FinishWire runs, myPosition holds the straight line and
// myPrevPosition the curve. Returns true if the curve passes below the placement ground.
bool ZA3D_VerletIntegrator::AddSaggedSegment(ZA3D_VerletWire* aWire, const ZA3D_VerletWireDesc& aDesc, int aSegment)
{
  const KC_Vector3f locP = aDesc.myPoints[aSegment - 1];
  const KC_Vector3f locQ = aDesc.myPoints[aSegment];
  const float locLength = (locQ - locP).Length();
  // Length 10 at resolution 1 gives 9 inner particles and so 10 pieces of length 1. A segment
  // shorter than two resolutions gets no inner particle and cannot sag.
  const int locK = (int)(locLength / aDesc.myResolution);
  const int locJ = locK - 1 > 0 ? locK - 1 : 0;
  // For those 9 particles with default mass 1 and stiffness 1 this is sqrt(11) * 0.5 * 0.025 * 10,
  // about 0.41. Stiffness 1.5 leaves the line straight, and a higher value bends it upwards.
  const float locSag =
    std::sqrt((float)(locJ + 2) * aDesc.myDefaultMass) * (1.5f - aDesc.myStiffness) * 0.025f * locLength;
  const bool locCanDip = myPlacementGroundHeight && myCollisionGroundHeight;
  bool locDips = false;
  for (int m = 1; m <= locJ; ++m)
  {
    const float t = (float)m / (float)(locJ + 1);
    const int locIndex = AddParticle(aWire, locP + (locQ - locP) * t, aDesc.myDefaultMass);
    KC_Vector3f& locPrev = aWire->myParticles[locIndex].myPrevPosition;
    // The drop follows a parabola, zero at both end points and full in the middle: t = 0.25 gives
    // locU = 0.5 and three quarters of locSag.
    const float locU = 1.0f - 2.0f * t;
    locPrev.y -= (1.0f - locU * locU) * locSag;
    if (locCanDip && myPlacementGroundHeight(locPrev.x, locPrev.z, myPlacementGroundData) > locPrev.y)
      locDips = true;
  }
  const int locEnd = AddParticle(aWire, locQ, aDesc.myMassFactors[aSegment]);
  if (aDesc.myAttachments)
  {
    aWire->myParticles[locEnd].myAttachment = aDesc.myAttachments[aSegment];
    // Without this the description's destructor would delete an attachment that the wire now owns.
    aDesc.myAttachments[aSegment] = nullptr;
  }
  return locDips;
}

// Joins each particle to the one before it. It reads lengths from myPosition, so it has to run
// before FinishWire overwrites the straight line.
void ZA3D_VerletIntegrator::AddTaperedConstraints(ZA3D_VerletWire* aWire, const ZA3D_VerletWireDesc& aDesc)
{
  const int n = aWire->myParticles.Count();
  const int locMid = (n - 1) / 2;
  aWire->myConstraints.Reserve(n - 1);
  for (int i = 1; i < n; ++i)
  {
    float locLength = (aWire->myParticles[i].myPosition - aWire->myParticles[i - 1].myPosition).Length();
    // Points that coincide still get a rest length above zero, since CheckStrain divides by it.
    if (locLength < 0.001f)
      locLength = 0.001f;
    float locTaper = 1.0f;
    // The elastic limit falls towards the middle, so a wire gives way sooner there: 9 particles
    // make locMid 4 and the factors 1, 0.95, 0.9, 0.85, 0.75, 0.8, 0.85, 0.9. Two particles make
    // locMid 0, which cannot be a divisor.
    if (locMid != 0)
      locTaper = i - 1 < locMid ? 1.0f - 0.2f * (float)(i - 1) / (float)locMid
                                : 1.0f - 0.2f * (float)(n - i + 1) / (float)locMid;
    // Stiffness above 1 makes the wire taut: a piece of length 1 with stiffness 1.25 gets rest
    // length 0.8.
    ZA3D_VerletConstraint locConstraint{i - 1, i, locLength / aDesc.myStiffness, aDesc.myElasticLimit * locTaper};
    aWire->myConstraints.Add(locConstraint);
  }
}

// The prop names come from the particles, because the description's attachment entries are already
// null at this point.
void ZA3D_VerletIntegrator::LogDip(const ZA3D_VerletWire* aWire, const ZA3D_VerletWireDesc& aDesc) const
{
  const KC_Vector3f& a = aDesc.myPoints[0];
  const KC_Vector3f& b = aDesc.myPoints[aDesc.myNumPoints - 1];
  KC_ERROR("Wire dipping into ground detected! End point positions (%f, %f, %f) and (%f, %f, %f), end point props "
           "%s and %s",
           (double)a.x, (double)a.y, (double)a.z, (double)b.x, (double)b.y, (double)b.z,
           locPropName(aWire->myParticles[0]), locPropName(aWire->myParticles[aWire->myParticles.Count() - 1]));
}

void ZA3D_VerletIntegrator::FinishWire(ZA3D_VerletWire* aWire, const ZA3D_VerletWireDesc& aDesc)
{
  // With both positions on the curve the wire starts without velocity. The end particles have no
  // sag, so they stay on the description's points.
  for (int i = 0; i < aWire->myParticles.Count(); ++i)
    aWire->myParticles[i].myPosition = aWire->myParticles[i].myPrevPosition;
  const ZA3D_VerletParticle& locFirst = aWire->myParticles[0];
  const ZA3D_VerletParticle& locLast = aWire->myParticles[aWire->myParticles.Count() - 1];
  aWire->myMaterial = aDesc.myMaterial;
  aWire->myOwnerTag = aDesc.myOwnerTag;
  aWire->myWireId = aDesc.myWireId;
  // With both ends pinned this is false, and SatisfyConstraints skips the ground test until an end
  // is loosened or its bone moves.
  aWire->myHasFreeEnd = locFirst.myInvMass != 0.0f || locLast.myInvMass != 0.0f;
  // Ends 10 apart give radius 8. IsCulled uses it, with the centre, for wires that have no
  // renderer.
  aWire->myRadius = 0.8f * (locFirst.myPosition - locLast.myPosition).Length();
  aWire->myCenter = (locFirst.myPosition + locLast.myPosition) * 0.5f;
  aWire->myCanSpark = aDesc.myNoSparks == 0;
}

// When this returns -1 the description still owns its attachments; after success they belong to
// the wire.
int ZA3D_VerletIntegrator::InsertWire(ZA3D_VerletWireDesc& aDesc)
{
  if (aDesc.myNumPoints < 2)
    return -1;
  if (!locCheckDesc(aDesc))
    return -1;
  const int locIndex = AllocateWire(aDesc.myRenderer);
  if (locIndex < 0)
  {
    KC_ERROR("Cannot insert wire %d: out of memory for its slot", aDesc.myWireId);
    return -1;
  }
  ZA3D_VerletWire* locWire = myWires[locIndex];
  const float locSpan = (aDesc.myPoints[aDesc.myNumPoints - 1] - aDesc.myPoints[0]).Length();
  // Just a size to reserve: a wire that bends between its points can need more particles than the
  // straight span suggests. The bound below keeps the cast to int in range.
  const float locEstimate = (float)aDesc.myNumPoints + locSpan / aDesc.myResolution;
  locWire->myParticles.Reserve(locEstimate < 1.0e7f ? (int)locEstimate : aDesc.myNumPoints);
  AddParticle(locWire, aDesc.myPoints[0], aDesc.myMassFactors[0]);
  if (aDesc.myAttachments)
  {
    locWire->myParticles[0].myAttachment = aDesc.myAttachments[0];
    aDesc.myAttachments[0] = nullptr;
  }
  bool locDips = false;
  // The call stands left of the || so that it runs for each segment; the other way round, the
  // first dip would leave the rest of the wire unbuilt.
  for (int s = 1; s < aDesc.myNumPoints; ++s)
    locDips = AddSaggedSegment(locWire, aDesc, s) || locDips;
  if (locDips)
  {
    LogDip(locWire, aDesc);
    // A dipping wire keeps its slot and is still drawn, but UpdateWithTime skips it while it is
    // disabled.
    locWire->myIsEnabled = false;
  }
  AddTaperedConstraints(locWire, aDesc);
  FinishWire(locWire, aDesc);
  return locIndex;
}

// ---- Drawing --------------------------------------------------------------------------------------

uint32_t DebugLineRenderer::GetWireColor(const ZA3D_VerletWire& aWire)
{
  uint32_t locColor = 0x00000000;
  if (!aWire.myIsEnabled)
    locColor = 0xFFFFFF00;
  // Tested last, so the highlight colour wins on a wire that is also disabled.
  if (aWire.myIsHighlighted)
    locColor = 0xFF0000FF;
  return locColor;
}

void DebugLineRenderer::RenderWire(ZA3D_VerletWire* aWire)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !aWire)
    return;
  const uint32_t locColor = GetWireColor(*aWire);
  for (int i = 0; i < aWire->myConstraints.Count(); ++i)
  {
    const ZA3D_VerletConstraint& c = aWire->myConstraints[i];
    const ZA3D_VerletParticle& a = aWire->myParticles[c.myA];
    const ZA3D_VerletParticle& b = aWire->myParticles[c.myB];
    const uint32_t locLine = (a.myAttachment || b.myAttachment) ? ATTACHED_COLOR : locColor;
    locRender->AddDebugLine(a.myPosition, b.myPosition, locLine, locLine);
  }
  locRender->RenderDebugPrimitives(nullptr);
}

void ZA3D_VerletIntegrator::RenderWires()
{
  // Begin and end calls are sent when the renderer changes between one drawn wire and the next:
  // renderers A, A, B, A give three pairs. A wire without a renderer also closes the open pair.
  ZA3D_VerletRenderer* locCurrent = nullptr;
  for (int i = 0; i < myWires.Count(); ++i)
  {
    ZA3D_VerletWire* locWire = myWires[i];
    if (!locWire || locWire->myConstraints.Count() == 0)
      continue;
    if (locWire->myRenderer)
    {
      // IsCulled reads this value in later updates, so a wire out of view stops being stepped as
      // well. A culled wire must still be asked each time, or it could not come back.
      locWire->myVisibility = locWire->myRenderer->UpdateVisibility(locWire);
      if (locWire->myVisibility < 0)
        continue;
    }
    if (locWire->myRenderer != locCurrent)
    {
      if (locCurrent)
        locCurrent->EndRender();
      locCurrent = locWire->myRenderer;
      if (locCurrent)
        locCurrent->BeginRender();
    }
    if (locCurrent)
      locCurrent->RenderWire(locWire);
    else
      myDefaultRenderer->RenderWire(locWire);
  }
  if (locCurrent)
    locCurrent->EndRender();
}

void ZA3D_VerletIntegrator::Render()
{
  // Debug drawing does not ask for visibility, so wires with a renderer go on being stepped or
  // skipped by their last value.
  if (!mySettings.myDebugRender)
  {
    RenderWires();
    return;
  }
  for (int i = 0; i < myWires.Count(); ++i)
  {
    if (myWires[i])
      myDefaultRenderer->RenderWire(myWires[i]);
  }
}
