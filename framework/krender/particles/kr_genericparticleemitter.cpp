/*
 * Drives one particle emitter from its shared definition: it decides how many particles are due,
 * writes their start values into a ring of records and keeps the sub-effects riding on those
 * records going. Init attaches the definition, Start arms the clocks, and Update then runs once
 * per frame through SpawnThisFrame, CountSpawns, Spawn and SetUpParticle before it schedules the
 * simulation and updates the sub-effects. The ring is allocated at the first spawn and freed by
 * Stop, which also deletes the sub-effects because they point into it. GetNow is the clock for all
 * of this, and FastStart replaces its time to replay the past in small steps.
 */
#include "kr_genericparticleemitter.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_mainobject.h"
#include "kr_particlerandom.h"
#include "kr_particlerender.h"
#include "kr_render.h"
#include "kr_sharedgenericparticledata.h"
#include "kr_templateobject.h"
#include "kr_view.h"

#include <algorithm>
#include <cmath>
#include <new>

uint32_t KR_GenericParticleEmittor::ourLargestMemUse = 0;
KC_String KR_GenericParticleEmittor::ourLargestMemUseName;
// Bytes held by the rings of live emitters. AllocateParticles adds and Stop subtracts the same
// product of myMaxParticles and PARTICLE_BYTES, so a definition's myMaxParticles must not change
// while an emitter holds a ring, or the total drifts.
std::atomic<int64_t> KR_GenericParticleEmittor::ourParticleMemory{0};
uint32_t KR_GenericParticleEmittor::ourEmittorCounter = 0;
bool KR_GenericParticleEmittor::ourLimitLoddedUpdates = true;
std::atomic<int> KR_GenericParticleEmittor::ourSkippedLoddedUpdates{0};
bool KR_GenericParticleEmittor::ourEnableTintColor = true;
// Multiplies the emission rate of every generic emitter: 0.5 doubles the spawn interval in
// CountSpawns and halves a one-shot burst.
float KR_GenericParticleEmittor::ourEmitRate = 1.0f;
KC_Vector3f KR_GenericParticleEmittor::ourDefaultAppVector(0.0f, 0.0f, 0.0f);
// Optional. Given a spawn point it returns a material id and may write a tint. Spawn drops the
// particle only when both the id and the definition's material are nonzero and they differ.
uint32_t (*KR_GenericParticleEmittor::ourSpawnQueryCallback)(const KC_Vector3f&, uint32_t*) = nullptr;
void (*KR_GenericParticleEmittor::ourWindVelocityCallback)(KC_Vector3f*, const KC_Vector3f&) = nullptr;
bool (*KR_GenericParticleEmittor::ourWindQueryCallback)(const KC_Vector3f&) = nullptr;
bool (*KR_GenericParticleEmittor::ourCollisionCallback)(const KC_Vector3f&, const KC_Vector3f&, KC_Vector3f*,
                                                        KC_Vector3f*) = nullptr;
void (*KR_GenericParticleEmittor::ourSimulationDoneCallback)() = nullptr;

namespace
{
  const float locDefaultAppValues[3] = {0.0f, 0.0f, 0.0f};
  // Marks "nothing spawned since Start". SpawnThisFrame recognises it by x > 1e6, so real
  // positions have to stay below that for the test to hold.
  const float locNoSpawnPosition = 2000000.0f;
  const float locTwoPi = 6.283184f;
  const uint32_t locFourMegabytes = 4194304u;
  const uint32_t locTenMegabytes = 10485760u;

  // Rows 0 to 2 of a matrix are its axes and row 3 its translation, so a local offset becomes a
  // world offset by summing row times component.
  KC_Vector3f locRow(const KC_Matrix44& aMatrix, int aRow)
  {
    return KC_Vector3f(aMatrix(aRow, 0), aMatrix(aRow, 1), aMatrix(aRow, 2));
  }

  // Approximates 1 / sqrt(aValue) from the float's bit pattern and refines it with two Newton
  // steps, so 4 gives about 0.5. Zero gives a large finite number instead of infinity, so a
  // zero-length axis multiplied by it stays zero and does not become NaN. memcpy moves the bits
  // because a pointer cast would break the aliasing rules.
  float locFastInverseSqrt(float aValue)
  {
    uint32_t locBits;
    memcpy(&locBits, &aValue, sizeof(locBits));
    locBits = 0x5F3759DFu - (locBits >> 1);
    float y;
    memcpy(&y, &locBits, sizeof(y));
    y = y * (1.5f - 0.5f * aValue * y * y);
    y = y * (1.5f - 0.5f * aValue * y * y);
    return y;
  }

  // Odd values of the C run time's rand negate.
  float locRandomSign(float aValue)
  {
    return (KC_Rand() & 1) ? -aValue : aValue;
  }
}

float KR_GenericParticleEmittor::KR_ParticleRandom_Step()
{
  return KR_ParticleRandom::Step();
}

// The app pointers start at shared zeros and are never null here. SetPhaseTargets dereferences
// them without a test, so whoever redirects them must keep them pointing at live values.
KR_GenericParticleEmittor::KR_GenericParticleEmittor()
  : myData(nullptr),
    myParticles(nullptr),
    myLastUpdateFrame(0),
    myLastSimulatedFrame(0),
    myLastParticle(0),
    myFirstParticle(0),
    myNumParticles(0),
    myIsSpawning(false),
    myStartTime(0.0f),
    myLastSpawnTime(0.0f),
    myWindSeenTime(-1000.0f),
    mySpreadOffset(0.0f),
    mySpreadWidth(1.0f),
    myPreviousPosition(-1.0f, -1.0f, -1.0f),
    myDistanceFade(1.0f),
    myIsRunning(false),
    myAppVector(&ourDefaultAppVector),
    myAppSize(&locDefaultAppValues[0]),
    myAppRotation(&locDefaultAppValues[1]),
    myAppAlpha(&locDefaultAppValues[2]),
    myVertexOffset(-1),
    myNumVertices(0),
    myLastSpawnPosition(locNoSpawnPosition, locNoSpawnPosition, locNoSpawnPosition),
    myView(nullptr),
    myOwnerBone(-1),
    myActiveSubPEs(0, 16, true),
    myFastStartTime(0.0f),
    myFastStartStep(0.0f)
{
  // Spreads emitters over five slots in order of creation: the first five get 0 to 4 and the sixth
  // gets 0 again. SpawnThisFrame lets a distant undrawn emitter work only on frames whose number
  // modulo 5 equals its slot, so such emitters do not all wake on the same frame.
  myUpdateSlot = (int)(ourEmittorCounter % 5u);
  ++ourEmittorCounter;
}

namespace
{
  // The shadow casters belong to the particle half of the renderer there is
  // now; an emitter made before a renderer was made again is simply not in
  // the new one's list.
  KR_ParticleRender* locParticleRender()
  {
    KR_Render* locRender = KR_Render::GetInstance();
    return locRender ? locRender->GetParticleRender() : nullptr;
  }
}

KR_GenericParticleEmittor::~KR_GenericParticleEmittor()
{
  // The renderer's list holds a plain pointer to this emitter, so it has to be taken out before
  // the object goes.
  if (KR_ParticleRender* locCasters = locParticleRender())
    locCasters->RemoveShadowCaster(this);
  // Has to come before Release, since Stop reads myMaxParticles from the definition to correct the
  // memory total.
  Stop();
  if (myData)
    myData->Release();
  myData = nullptr;
}

// Swaps the definition, and null detaches it and still returns true. A definition of another type
// is refused before anything changes, so the emitter keeps what it had.
bool KR_GenericParticleEmittor::Init(KR_SharedParticleData* aData)
{
  KC_ASSERT(aData == nullptr || aData->GetType() == KR_PARTICLEEMITTORTYPE_GENERIC);
  if (aData && aData->GetType() != KR_PARTICLEEMITTORTYPE_GENERIC)
    return false;
  // The new reference is taken before the old one is dropped. If both are the same definition,
  // releasing first could destroy it while it is still needed.
  if (aData)
    aData->AddRef();
  // Frees the ring while myData is still the definition it was sized by. The next one may have
  // another myMaxParticles.
  Stop();
  if (myData)
    myData->Release();
  myData = static_cast<KR_SharedGenericParticleData*>(aData);
  myIsRunning = false;
  if (KR_ParticleRender* locCasters = locParticleRender())
  {
    if (myData && (myData->myFlags & KR_PEFLAG_CASTSHADOWS))
      locCasters->AddShadowCaster(this);
    else
      locCasters->RemoveShadowCaster(this);
  }
  if (!myData)
    return true;
  if (myData->myFlags & KR_PEFLAG_ENABLED)
    Start();
  // Picks the part of the random range this emitter draws from, once per Init, so that its
  // particles resemble each other. With a spread of 0.2 and a draw of 0.5 the offset is 0.5 * 0.8
  // = 0.4 and the window runs from 0.4 to 0.6. A spread of 1 gives offset 0 and the full range.
  mySpreadOffset = KR_ParticleRandom::Step() * (1.0f - myData->mySpread);
  mySpreadWidth = myData->mySpread;
  return true;
}

KR_SharedParticleData* KR_GenericParticleEmittor::GetData()
{
  return myData;
}

float KR_GenericParticleEmittor::GetNow() const
{
  // Zero means no replay is running, so FastStart must never store a replay time of exactly 0.
  return myFastStartTime != 0.0f ? myFastStartTime : KI_Time::ourCurrentTime;
}

// Arms the clocks and may be called on a running emitter, which restarts its run time but keeps
// its particles and its last spawn position. An effect flagged off for low-end settings returns
// before any state changes.
void KR_GenericParticleEmittor::Start()
{
  KC_ASSERT(myData);
  if (!myData)
    return;
  const KR_Render* locRender = KR_Render::GetInstance();
  if ((myData->myFlags & KR_PEFLAG_DISABLEONLOWEND) && locRender && locRender->GetSettings().myParticlesPerfSetting == 0)
    return;
  if (!myIsRunning)
  {
    myPreviousPosition = myWorldMatrix.GetTranslation();
    // Makes SpawnThisFrame take the position of the first update as the origin, so no particles
    // are strung out between an old place and the new one.
    myLastSpawnPosition = KC_Vector3f(locNoSpawnPosition, locNoSpawnPosition, locNoSpawnPosition);
  }
  const float locNow = GetNow();
  myIsRunning = true;
  myStartTime = locNow;
  myIsSpawning = true;
  // Leaves at most one spawn interval due: at time 50 with an interval of 0.5 the clock becomes
  // 49.5, so a first particle can come at once without a backlog. A more recent spawn time is
  // kept, so rapid restarts do not add particles.
  if (myLastSpawnTime < locNow - myData->mySpawnTime)
    myLastSpawnTime = locNow - myData->mySpawnTime;
  // Frame 0 stands for "not updated since Start". Update uses it to trigger FastStart and to treat
  // the run as having zero elapsed time.
  myLastUpdateFrame = myLastSimulatedFrame = 0;
}

// Ends the effect at once, live particles included, and may be called repeatedly or without a
// definition. The sub-effects go together with the ring because their entries hold pointers to its
// records.
void KR_GenericParticleEmittor::Stop()
{
  myIsRunning = false;
  if (myParticles)
  {
    const uint32_t locCount = myData ? myData->myMaxParticles : 0;
    ourParticleMemory.fetch_sub((int64_t)locCount * PARTICLE_BYTES);
    delete[] myParticles;
    myParticles = nullptr;
  }
  for (ActiveSubPE* locSub : myActiveSubPEs)
  {
    delete locSub->mySubPE;
    delete locSub;
  }
  myActiveSubPEs.RemoveAll();
  myNumParticles = 0;
  myFirstParticle = myLastParticle = 0;
}

// Starts only if the given time still lies within the run and the effect is not a one-shot. With a
// total time of 5, StartAt(6) stops spawning and returns false, and particles already alive are
// left to finish.
bool KR_GenericParticleEmittor::StartAt(float aTime)
{
  if (myData && aTime < myData->myTotalTime && !(myData->myFlags & KR_PEFLAG_FORCEONEPARTICLE))
  {
    Start();
    return true;
  }
  StopSpawning();
  return false;
}

void KR_GenericParticleEmittor::SetOwner(void* anObject, int aBone)
{
  myOwner = anObject;
  myOwnerBone = aBone;
  // IsClusterLit is false without a definition, so it must stay ahead of the myData access. For
  // cluster-lit definitions the untyped owner is cast, so callers must pass a KR_MainObject.
  if (anObject && IsClusterLit() && !myData->myClusterLightingBone.IsEmpty())
    myClusterBone = ChooseClusterBone(*static_cast<const KR_MainObject*>(anObject), aBone,
                                      myData->myClusterLightingBone.c_str(), myClusterBone);
}

// Turns the definition's bone name into an index. The words next, prev, self, child and parent are
// relative to aBone and count only when aBone is valid; anything else is looked up among the
// template's bone names. When nothing fits, the current choice is returned unchanged.
int KR_GenericParticleEmittor::ChooseClusterBone(const KR_MainObject& anOwner, int aBone, const char* aName,
                                                 int aCurrent)
{
  const KR_TemplateObject* locTemplate = anOwner.GetTemplate();
  if (!locTemplate || locTemplate->GetNumBones() == 0)
    return aCurrent;
  const int locCount = locTemplate->GetNumBones();
  // A bone's parent is the one its first state hangs from (-1 none).
  auto locParent = [locTemplate](int aChild) {
    const KR_TemplateBone& b = locTemplate->GetBone(aChild);
    return b.myStates.Count() > 0 ? int(b.myStates[0]->myParentBone) : -1;
  };
  if (aBone >= 0 && aBone < locCount)
  {
    // The ends do not wrap: on the last of 10 bones "next" stays at 9, and "prev" on bone 0 stays
    // at 0.
    if (KC_StrCmpNoCase(aName, "next") == 0)
      return std::min(aBone + 1, locCount - 1);
    if (KC_StrCmpNoCase(aName, "prev") == 0)
      return std::max(aBone - 1, 0);
    if (KC_StrCmpNoCase(aName, "self") == 0)
      return aBone;
    if (KC_StrCmpNoCase(aName, "child") == 0)
    {
      // With several children the one with the highest index wins, and a bone without children
      // keeps the current choice.
      int locChild = aCurrent;
      for (int i = 0; i < locCount; ++i)
        if (locParent(i) == aBone)
          locChild = i;
      return locChild;
    }
    if (KC_StrCmpNoCase(aName, "parent") == 0)
      return locParent(aBone) >= 0 ? locParent(aBone) : aCurrent;
  }
  for (int i = 0; i < locCount; ++i)
    if (locTemplate->GetBone(i).myName == aName)
      return i;
  return aCurrent;
}

bool KR_GenericParticleEmittor::IsNormalMapped() { return myData && (myData->myFlags & KR_PEFLAG_NORMALMAPPED); }
bool KR_GenericParticleEmittor::IsSixPointLight() { return myData && (myData->myFlags & KR_PEFLAG_SIXPOINTLIGHT); }
bool KR_GenericParticleEmittor::IsSixPointLightAdditive()
{
  return myData && (myData->myFlags & KR_PEFLAG_SIXPOINTLIGHT_ADDITIVE);
}
bool KR_GenericParticleEmittor::IsClusterLit() { return myData && (myData->myFlags & KR_PEFLAG_CLUSTERLIGHTING); }
bool KR_GenericParticleEmittor::UsesFog() { return !myData || !(myData->myFlags & KR_PEFLAG_NOFOG); }
float KR_GenericParticleEmittor::GetRadius() { return myData ? myData->myRadius : 1.0f; }

int KR_GenericParticleEmittor::GetNumActiveSystems()
{
  // An emitter that has stopped spawning still counts while particles live, and sub-effects add
  // their own counts recursively.
  int locCount = myIsRunning || myNumParticles > 0 ? 1 : 0;
  for (const ActiveSubPE* locSub : myActiveSubPEs)
    if (locSub && locSub->mySubPE)
      locCount += locSub->mySubPE->GetNumActiveSystems();
  return locCount;
}
int KR_GenericParticleEmittor::GetPostEffect() { return myData ? myData->myPostEffect : 0; }

float KR_GenericParticleEmittor::GetLodBaseDistance()
{
  return myData ? myData->myBaseRemoveDistance : 1.0f;
}

float KR_GenericParticleEmittor::GetRemoveDistance() const
{
  return myData ? sqrtf(myData->myRemoveDistanceSquared) : 0.0f;
}

// Writes to the shared definition, so every emitter using it is affected. Zero or less means
// practically no limit, a squared distance of 1e15. The inverse is set along with the square
// because the two must describe the same distance.
void KR_GenericParticleEmittor::SetRemoveDistance(float aDistance)
{
  if (!myData)
    return;
  myData->myRemoveDistanceSquared = aDistance <= 0.0f ? 1e15f : aDistance * aDistance;
  myData->myInverseRemoveDistance = aDistance <= 0.0f ? 1.0f / sqrtf(1e15f) : 1.0f / aDistance;
}

float KR_GenericParticleEmittor::GetTotalTime() const { return myData ? myData->myTotalTime : 0.0f; }
float KR_GenericParticleEmittor::GetSpawnTime() const { return myData ? myData->mySpawnTime : 0.0f; }
float KR_GenericParticleEmittor::GetPhaseLengthSum() const { return myData ? myData->myPhaseLengthSum : 0.0f; }

// Tests a sphere against the culling camera of the view stored by the latest Update. Without a
// view nothing counts as culled.
bool KR_GenericParticleEmittor::IsCulled(const KC_Vector3f& aPosition, float aRadius) const
{
  if (!myView)
    return false;
  const KC_Vector4f locClip = myView->myCullingViewProjection.Transform(KC_Vector4f(aPosition.x, aPosition.y, aPosition.z, 1.0f));
  return myView->GetCullingCamera()->IsSphereOutside(locClip, aRadius);
}

// Makes an effect look as if it had already run for myFastStart seconds by replaying that time in
// steps of 0.1. At time 100 with a fast start of 2 it updates at 98.0, 98.1 and so on up to the
// present, then hands the clock back.
void KR_GenericParticleEmittor::FastStart(const KC_Matrix44* aParent)
{
  myFastStartStep = 0.1f;
  const float locCurrent = KI_Time::ourCurrentTime;
  float t = GetNow() - myData->myFastStart;
  myStartTime = myLastSpawnTime = t;
  while (t < locCurrent)
  {
    // A step that lands on 0 is nudged to 0.001, because 0 would switch GetNow back to the real
    // time.
    myFastStartTime = t == 0.0f ? 0.001f : t;
    Update(aParent, true);
    // Counts as drawn, so the distance limit in SpawnThisFrame does not skip replay steps.
    myDrawCount = 1;
    // Pretends the step belonged to the previous frame. Otherwise the next step, and the real
    // update after the loop, would take the path for a second call in the same frame and spawn
    // nothing.
    myLastUpdateFrame = (uint32_t)KR_Render::ourFrameCount - 1;
    t += 0.1f;
  }
  myFastStartTime = myFastStartStep = 0.0f;
}

// Allocates the ring for the definition's maximum. On failure myParticles stays null,
// SpawnThisFrame returns false and the next update that gets that far tries again.
void KR_GenericParticleEmittor::AllocateParticles()
{
  const uint32_t locCount = myData->myMaxParticles;
  const uint64_t locBytes = (uint64_t)locCount * PARTICLE_BYTES;
  if (locBytes > locFourMegabytes)
    KC_ERROR("ARTTEAM: Particle %s uses more then 4MB of memory", myData->myFileName.GetString());
  if (locBytes > ourLargestMemUse)
  {
    ourLargestMemUse = (uint32_t)locBytes;
    ourLargestMemUseName = myData->myFileName;
  }
  // The definition caps its ring below this; a larger one cannot exist.
  KC_ASSERT(ourLargestMemUse < locTenMegabytes);
  // A maximum of 0 still allocates one record, so null can only mean failure. The memory total
  // counts it as 0 both here and in Stop.
  myParticles = new (std::nothrow) KR_Particle[locCount > 0 ? locCount : 1];
  if (!myParticles)
  {
    KC_ERROR("Failed to allocate particle list");
    return;
  }
  ourParticleMemory.fetch_add((int64_t)locCount * PARTICLE_BYTES);
  myNumParticles = myFirstParticle = myLastParticle = 0;
}

namespace
{
  // Scales the three axes of aMatrix to unit length (the fast estimate).
  void locNormalizeAxes(KC_Matrix44& aMatrix)
  {
    for (int r = 0; r < 3; ++r)
    {
      const KC_Vector3f locAxis = locRow(aMatrix, r);
      const float locInverse = locFastInverseSqrt(locAxis.Length2());
      for (int c = 0; c < 3; ++c)
        aMatrix(r, c) *= locInverse;
    }
  }
}

// Does the spawning part of an update. False means that nothing was done for this frame, and
// Update then skips the simulation and the sub-effects too.
bool KR_GenericParticleEmittor::SpawnThisFrame(float aNow, float anElapsed, const KC_Vector3f& aPosition, int aDrawn,
                                               uint32_t aFrame, bool aSimulate)
{
  // Long-lived particles can drift further out, so the radius grows with the phase lengths: a sum
  // of 5 gives 1.5 times the radius, and sums up to about 3.3 leave it as it is.
  const float locCullRadius = myData->myRadius * std::max(1.0f, 0.3f * myData->myPhaseLengthSum);
  if (IsCulled(aPosition, locCullRadius))
  {
    // Keeps the spawn clock moving while the emitter is out of view, so that it does not release
    // all the missed particles at once when it returns.
    myLastSpawnTime = aNow;
    return false;
  }
  const KC_Vector3f locCamera = myView ? myView->myCamera.myMatrix.GetTranslation() : KC_Vector3f(0.0f, 0.0f, 0.0f);
  const float locDistance2 = (aPosition - locCamera).Length2();
  // Undrawn emitters beyond the remove distance run on one frame in five. The spawn clock moves on
  // in the skipped frames as well.
  if (ourLimitLoddedUpdates && aDrawn == 0 && locDistance2 >= myData->myRemoveDistanceSquared &&
      aFrame % 5u != (uint32_t)myUpdateSlot)
  {
    ourSkippedLoddedUpdates.fetch_add(1, std::memory_order_relaxed);
    myLastSpawnTime = aNow;
    return false;
  }
  if (!myParticles)
  {
    AllocateParticles();
    if (!myParticles)
      return false;
  }
  // Points from the present position back to the previous one, so Spawn can add a fraction of it
  // to place older particles further back along the path.
  const KC_Vector3f locDelta0 = myPreviousPosition - aPosition;
  myPreviousPosition = aPosition;
  int locCount = 0;
  float locStep = 0.0f;
  bool locReuse = false;
  KC_Vector3f locDelta = locDelta0;
  if (myLastSpawnPosition.x > 1e6f)
  {
    myLastSpawnPosition = myPreviousPosition = aPosition;
    locDelta = KC_Vector3f(0.0f, 0.0f, 0.0f);
  }
  CountSpawns(aNow, anElapsed, aPosition, &locCount, &locStep, &locReuse);
  // Without simulation, short-lived particles of the types below the streaks are not made.
  // CountSpawns has already run, so the spawn clock has moved on and no backlog builds up.
  if (!aSimulate && myData->myParticleType < KR_PARTICLETYPE_STREAK && myData->myPhaseLengthSum < 1.0f)
    locCount = 0;
  Spawn(locCount, locStep, locReuse, aNow, anElapsed, locDelta);
  return true;
}

// Runs one frame of the emitter; aParent, if given, places it in the owner's space. Spawning comes
// before the simulation is scheduled, and sub-effects come last because they take their positions
// from the particle records.
void KR_GenericParticleEmittor::Update(const KC_Matrix44* aParent, bool aSimulate)
{
  if (!myData || myData->mySpawnLimit == 0 || myData->mySpawnTime < 1e-7f)
    return;
  // Taken and cleared before any return, so the count covers only the draws since the previous
  // call. SpawnThisFrame uses it to tell whether anyone saw the emitter.
  const int locDrawn = myDrawCount;
  myDrawCount = 0;
  if (!myIsRunning)
    return;
  myView = KR_View::ourCurrentView;
  const uint32_t locFrame = (uint32_t)KR_Render::ourFrameCount;

  // The test for a zero replay time stops FastStart from starting itself again, since it calls
  // Update in turn.
  if (myLastUpdateFrame == 0 && myData->myFastStart > 0.0f && myFastStartTime == 0.0f)
    FastStart(aParent);

  const float locNow = GetNow();
  // A further call in the same frame must not spawn again. It only schedules the simulation, if
  // the emitter is in view, and passes the call on to the sub-effects.
  if (myLastUpdateFrame == locFrame)
  {
    if (aSimulate && !IsCulled(myWorldMatrix.GetTranslation(), myData->myRadius))
      ScheduleSimulation();
    UpdateSubEffects(aSimulate);
    return;
  }
  const uint32_t locFlags = myData->myFlags;
  // A brief effect that is not being simulated ends here instead of leaving particles that would
  // stand still.
  if (!aSimulate && myData->myPhaseLengthSum < 1.0f && ((locFlags & KR_PEFLAG_FORCEONEPARTICLE) || myData->myTotalTime < 1.0f))
  {
    Stop();
    return;
  }
  const bool locFirstUpdate = myLastUpdateFrame == 0;
  const float locElapsed = locFirstUpdate ? 0.0f : locNow - myStartTime;
  myLastUpdateFrame = locFrame;

  // The emitter's own matrix comes first, so its offset is applied in the parent's space.
  myWorldMatrix = aParent ? static_cast<const KC_Matrix44&>(*this) * *aParent : static_cast<const KC_Matrix44&>(*this);
  if (locFlags & KR_PEFLAG_NORMALIZEEMITTOR)
    locNormalizeAxes(myWorldMatrix);
  const KC_Vector3f locPosition = myWorldMatrix.GetTranslation();

  // A finished emitter adds nothing but stays alive until its last particle is gone, and only then
  // does Stop free the ring. A one-shot counts as finished from its second update on.
  const bool locFinished = !myIsSpawning || ((locFlags & KR_PEFLAG_FORCEONEPARTICLE) && !locFirstUpdate) ||
                           locElapsed >= myData->myTotalTime;
  if (locFinished)
  {
    if (myNumParticles == 0)
    {
      Stop();
      return;
    }
  }
  else if (!SpawnThisFrame(locNow, locElapsed, locPosition, locDrawn, locFrame, aSimulate))
    return;
  if (aSimulate)
    ScheduleSimulation();
  UpdateSubEffects(aSimulate);
}

// How many particles this update emits, their time step and whether the
// newest record is re-initialised instead.
void KR_GenericParticleEmittor::CountSpawns(float aNow, float anElapsed, const KC_Vector3f& aPosition, int* aCountOut,
                                            float* aStepOut, bool* aReuseOut)
{
  const KR_SharedGenericParticleData& d = *myData;
  float locRate = ourEmitRate;
  const KR_Render* locRender = KR_Render::GetInstance();
  const KC_Vector3f locCamera = myView ? myView->myCamera.myMatrix.GetTranslation() : KC_Vector3f(0.0f, 0.0f, 0.0f);
  const float locDistance2 = (aPosition - locCamera).Length2();
  // On settings below 2 emission thins out with distance. The factor is 1.0 where the squared
  // distance is a tenth of the squared remove distance, about 32 percent of the way, and falls to
  // 0.1 at the remove distance.
  if (locRender && locRender->GetSettings().myParticlesPerfSetting < 2 && locDistance2 > 0.1f * d.myRemoveDistanceSquared)
    locRate *= 1.1f - locDistance2 / d.myRemoveDistanceSquared;
  const float locInterval = d.mySpawnTime / locRate;
  const float locDue = aNow - myLastSpawnTime;
  int n = (int)(locDue / locInterval);
  float locStep = 0.0f;
  bool locReuse = false;
  const float t = std::min(1.0f, anElapsed / d.myTotalTime);
  const int L = (int)d.mySpawnLimit;
  const uint32_t f = d.myFlags;
  const bool locNoForce = !(f & (KR_PEFLAG_FORCEONEPARTICLE | KR_PEFLAG_FORCESPAWNONMOVE));
  // The start size shrinks by the same factor in SetUpStartSizes, so the interval shrinks with it
  // and smaller particles come more densely. With an interval of 0.1 at the end of the run, 0.055
  // seconds due gives 5 particles, 0.011 apart.
  if (locNoForce && d.mySizeMode == 1)
  {
    n = (int)(locDue / ((1.0f - 0.9f * t) * locInterval));
    locStep = n ? locDue / (float)n : 0.0f;
  }
  else if (locNoForce && d.mySizeMode == 2)
  {
    n = (int)(locDue / ((0.1f + 0.9f * t) * locInterval));
    locStep = n ? locDue / (float)n : 0.0f;
  }
  else if (d.myParticleType == KR_PARTICLETYPE_STRETCHSTREAK)
  {
    // The first time two records are made. After that both passes rewrite the newest record, so
    // the ring does not grow and the streak's end follows the emitter.
    n = 2;
    locStep = 0.0f;
    locReuse = myNumParticles > 0;
  }
  else if (f & KR_PEFLAG_FORCESPAWNONMOVE)
  {
    float s = (d.mySizeMin + d.mySizeMax) * 0.5f;
    if (d.mySizeMode == 1)
      s *= 1.0f - 0.9f * t;
    else if (d.mySizeMode == 2)
      s *= 0.1f + 0.9f * t;
    // Spawns by distance, about one average particle size apart. Sizes of 1 to 3 average 2, so a
    // move of 10 at rate 1 gives 5 particles. A size of 0 gives none and avoids the division.
    n = s > 0.0f ? (int)((aPosition - myLastSpawnPosition).Length() / s * locRate) : 0;
    if (n > L)
      n = L;
    locStep = n ? locDue / (float)n : 0.0f;
  }
  else if (!(f & KR_PEFLAG_FORCEONEPARTICLE))
  {
    if (n > L)
    {
      // Over the limit, fewer particles are spread over the same time. With 10 due, an interval of
      // 0.1 and a limit of 4, the step becomes 0.25, which still covers one second.
      locStep = (float)n * locInterval / (float)L;
      n = L;
    }
    else if (d.myParticleType == KR_PARTICLETYPE_STREAK && n == 0 && myNumParticles > 0)
    {
      // Between two regular spawns a streak moves its newest record along with the emitter, so the
      // trail stays attached to it.
      n = 1;
      locStep = locInterval;
      locReuse = myNumParticles > 1;
    }
    else
      locStep = locInterval;
  }
  else
  {
    // A one-shot releases its whole burst with the same birth time: a limit of 20 at rate 0.5
    // gives 10, and at least one particle comes at low rates.
    n = (int)(locRate * (float)L);
    if (n < 1)
      n = 1;
    locStep = 0.0f;
  }
  // Rewriting the newest record leaves the clock alone, so the due time keeps growing until a
  // regular spawn comes up. The same holds when nothing is due.
  if (!locReuse && n > 0)
    myLastSpawnTime = aNow;
  *aCountOut = n;
  *aStepOut = locStep;
  *aReuseOut = locReuse;
}

KC_Vector3f KR_GenericParticleEmittor::GetOriginOffset()
{
  // The extents are half sizes or radii measured from the centre. For the rectangle an extent of 2
  // and a draw of 0.75 give -2 + 4 * 0.75 = 1.
  const float* e = myData->myOriginExtents;
  switch (myData->myOriginShape)
  {
  case KR_EMITORIGIN_RECTANGLE:
  {
    // The draws have statements of their own because C++ does not fix the order in which arguments
    // are evaluated. Inside the constructor call the same random sequence could give different
    // points on different compilers.
    const float u1 = Windowed();
    const float u2 = Windowed();
    return KC_Vector3f(-e[0] + 2.0f * e[0] * u1, 0.0f, -e[1] + 2.0f * e[1] * u2);
  }
  case KR_EMITORIGIN_CIRCLE:
  {
    const float f = Windowed();
    const float a = Windowed() * locTwoPi;
    // The radius factor is used without a square root, so points gather towards the centre.
    return KC_Vector3f(e[0] * cosf(a) * f, 0.0f, e[1] * sinf(a) * f);
  }
  case KR_EMITORIGIN_BOX:
  {
    const float x = WindowedLerp(-e[0], e[0]);
    const float y = WindowedLerp(-e[1], e[1]);
    const float z = WindowedLerp(-e[2], e[2]);
    return KC_Vector3f(x, y, z);
  }
  case KR_EMITORIGIN_SPHERE:
  {
    const float f = Windowed();
    const float a = Windowed() * locTwoPi;
    const float b = Windowed() * locTwoPi;
    return KC_Vector3f(e[0] * cosf(b) * cosf(a) * f, e[1] * sinf(b) * f, e[2] * cosf(b) * sinf(a) * f);
  }
  default:
    return KC_Vector3f(0.0f, 0.0f, 0.0f);
  }
}

void KR_GenericParticleEmittor::Spawn(int aCount, float aStep, bool aReuse, float aNow, float anElapsed,
                                      const KC_Vector3f& aDelta)
{
  const KR_SharedGenericParticleData& d = *myData;
  const int locMax = (int)d.myMaxParticles;
  if (locMax <= 0)
    return;
  const KC_Vector3f locPosition = myWorldMatrix.GetTranslation();
  bool locReuse = aReuse;
  for (int k = 0; k < aCount; ++k)
  {
    // Counts down to 0, so the oldest particle is written first and the newest last, which keeps
    // the ring in order of birth. For four particles the fractions are 0.75, 0.5, 0.25 and 0, from
    // near the previous position up to the present one.
    const int m = aCount - 1 - k;
    const float locFrac = (float)m / (float)aCount;
    const KC_Vector3f o = GetOriginOffset();
    KC_Vector3f locSpawn;
    // In emitter space the record holds the bare offset, so neither the emitter's position nor its
    // motion is added.
    if (d.myFlags & KR_PEFLAG_EMITTORSPACE)
      locSpawn = o;
    else
      locSpawn = locPosition + aDelta * locFrac + locRow(myWorldMatrix, 0) * o.x + locRow(myWorldMatrix, 1) * o.y +
                 locRow(myWorldMatrix, 2) * o.z;

    uint32_t locTint = 0xFFFFFFu;
    if (ourSpawnQueryCallback && (d.myMaterial != 0 || (d.myFlags & KR_PEFLAG_TINTCOLOR)))
    {
      const uint32_t locId = ourSpawnQueryCallback(locSpawn, &locTint);
      if (locId && d.myMaterial && locId != d.myMaterial)
      {
        // A rejected particle still moves the spawn position and clock on, so crossing the wrong
        // material does not store up particles for the moment the right one is reached.
        myLastSpawnPosition = locPosition;
        myLastSpawnTime = aNow;
        continue;
      }
    }
    // A streak point less than 0.2 units from the last one (0.04 squared) replaces the newest
    // record, so a slow emitter does not fill the ring with nearly equal points. Once set, this
    // holds for the rest of the batch.
    if (d.myParticleType == KR_PARTICLETYPE_STREAK && !locReuse && (locSpawn - myLastSpawnPosition).Length2() < 0.04f)
      locReuse = true;

    KR_Particle* p;
    if (locReuse && myNumParticles > 0)
      p = &myParticles[(myLastParticle + locMax - 1) % locMax];
    else
    {
      // In a full ring the first and last index meet, and the oldest particle is overwritten. Both
      // indices advance together and the count stays at the maximum.
      if (myNumParticles == locMax)
      {
        KC_ASSERT(myFirstParticle == myLastParticle);
        p = &myParticles[myLastParticle];
        myFirstParticle = (myFirstParticle + 1) % locMax;
        myLastParticle = (myLastParticle + 1) % locMax;
      }
      else
      {
        ++myNumParticles;
        p = &myParticles[myLastParticle];
        myLastParticle = (myLastParticle + 1) % locMax;
      }
      myLastSpawnPosition = locSpawn;
      // The slot may have belonged to an earlier particle that had landed. A rewritten newest
      // record keeps its flag.
      p->myFlags = (uint16_t)(p->myFlags & ~KR_Particle::FLAG_LANDED);
    }
    SetUpParticle(*p, aNow, anElapsed, m, aStep, locTint, locSpawn);
  }
}

void KR_GenericParticleEmittor::SetUpParticle(KR_Particle& p, float aNow, float anElapsed, int aRemaining, float aStep,
                                              uint32_t aTint, const KC_Vector3f& aSpawnPoint)
{
  const KR_SharedGenericParticleData& d = *myData;
  p.myCurPhase = 0;
  // Particles of one batch are dated back by their place in it: with a step of 0.1 the third from
  // last is born 0.2 seconds ago, so its age fits its place on the path.
  p.myBirthTime = p.myPhaseStartTime = aNow - (float)aRemaining * aStep;

  // How far through the emitter's run the particle is born: the falling and
  // rising variation modes scale by it.
  float a = (anElapsed - (float)aRemaining * aStep) / d.myTotalTime;
  a = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
  const bool locOne = (d.myFlags & KR_PEFLAG_FORCEONEPARTICLE) != 0;
  // Both factors stay between 0.1 and 1. A particle born a quarter of the way through gets a fall
  // of 0.775 and a rise of 0.325. One-shots use 1, since their particles are all born at the
  // start.
  const float locFall = locOne ? 1.0f : 1.0f - 0.9f * a;
  const float locRise = locOne ? 1.0f : 0.1f + 0.9f * a;

  SetUpAnimation(p, aTint);
  SetUpPlacement(p, aSpawnPoint);
  const KR_ParticlePhase* locPhase0 = d.myPhaseData.myNumPhases ? &d.myPhaseData.myPhases[0] : nullptr;
  p.myPhaseDuration = locPhase0 ? locPhase0->myLengthMin + KR_ParticleRandom::Step() * (locPhase0->myLengthMax - locPhase0->myLengthMin) : 0.0f;
  StartSubEffects(p);
  // The start velocity and sizes, and the orientation stored by SetUpPlacement, must be set before
  // SetUpTargetsAndFlip, which derives the first phase's targets from them.
  p.myStartVelocity = GetStartVelocity(locFall, locRise);
  SetUpStartSizes(p, locFall, locRise);
  SetUpTargetsAndFlip(p, locPhase0);
}

// The texture animation's start frame and speed, and the tint.
void KR_GenericParticleEmittor::SetUpAnimation(KR_Particle& p, uint32_t aTint)
{
  const KR_SharedGenericParticleData& d = *myData;
  const uint32_t f = d.myFlags;
  p.myStreakLength = -1.0f;
  p.myStartFrame = 0;
  // The frame count is tested because it is the fallback divisor of the modulo, and a zero there
  // would be a division by zero.
  if ((f & KR_PEFLAG_RANDTEXTUREANIMSTART) && d.myNumFrames != 0)
    p.myStartFrame = (int16_t)(KC_Rand() % (int)(d.myMaxStartFrame ? d.myMaxStartFrame : d.myNumFrames));
  p.myAnimationTime = 0.0f;
  p.myAnimationSpeed = 0.0f;
  if (f & KR_PEFLAG_TEXTUREANIMATED)
  {
    const float locFrameTime = d.myFrameTimeMin + (float)KC_Rand() * (d.myFrameTimeMax - d.myFrameTimeMin) / 32767.0f;
    // Stores frames per second: a frame time of 0.04 gives 25. A time of 0 gives a still image
    // instead of a division by zero.
    p.myAnimationSpeed = locFrameTime > 0.0f ? 1.0f / locFrameTime : 0.0f;
  }
  p.myTint = ((f & KR_PEFLAG_TINTCOLOR) && ourEnableTintColor) ? (aTint & 0xFFFFFFu) : 0xFFFFFFu;
}

// The emitter's orientation at birth and the spawn point.
void KR_GenericParticleEmittor::SetUpPlacement(KR_Particle& p, const KC_Vector3f& aSpawnPoint)
{
  // The axes are copied because the emitter may turn later, while phases in local space refer to
  // the orientation at birth.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      p.mySpawnOrientation[r * 3 + c] = myWorldMatrix(r, c);
  p.mySortTie = 0;
  p.myPhaseStartPosition = p.myPosition = aSpawnPoint;
  // A spawn point a definition's numbers (or the owner's matrix) made
  // unusable gives a particle that is dead from the start.
  if (!KC_Misc::SanityCheckFixDenormal(p.myPhaseStartPosition))
    p.myCurPhase = (uint16_t)myData->myPhaseData.myNumPhases;
  // Copied again after the check, so both positions agree if the check has adjusted the value.
  p.myPosition = p.myPhaseStartPosition;
  p.myWindVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
}

// The definition's sub-effects, started riding on the particle.
void KR_GenericParticleEmittor::StartSubEffects(KR_Particle& p)
{
  const KR_SharedGenericParticleData& d = *myData;
  for (int i = 0; i < d.mySubEffects.Count(); ++i)
  {
    // Sub-effects ride on particles as generic emitters only.
    if (d.mySubEffects[i]->GetType() != KR_PARTICLEEMITTORTYPE_GENERIC)
      continue;
    KR_ParticleEmittor* locSub = KR_ParticleEmittor::Create(d.mySubEffects[i]);
    if (!locSub)
      continue;
    // Points at the ring record itself, so the sub-effect follows the particle as it moves. The
    // ring must therefore not be reallocated while entries exist.
    ActiveSubPE* locEntry = new ActiveSubPE{locSub, &p};
    myActiveSubPEs.Add(locEntry);
    locSub->mySortOffset = 0.1f * (float)i;
    locSub->BeginScene();
    locSub->SetOwner(myOwner, myOwnerBone);
    locSub->Start();
  }
}

// Start velocity with its variation modes per axis.
KC_Vector3f KR_GenericParticleEmittor::GetStartVelocity(float aFall, float aRise)
{
  const KR_SharedGenericParticleData& d = *myData;
  KC_Vector3f v(WindowedLerp(d.myVelocityMin.x, d.myVelocityMax.x), WindowedLerp(d.myVelocityMin.y, d.myVelocityMax.y),
                WindowedLerp(d.myVelocityMin.z, d.myVelocityMax.z));
  bool locSpread = false, locDome = false;
  for (int i = 0; i < 3; ++i)
  {
    switch (d.myVelocityMode[i])
    {
    case 0: break;
    case 1: v[i] = locRandomSign(v[i]); break;
    case 2:
      v[i] = locRandomSign(v[i]);
      (i == 1 ? locDome : locSpread) = true;
      break;
    case 3: v[i] *= aFall; break;
    case 4: v[i] *= aRise; break;
    default: KC_ASSERT(0); break;
    }
  }
  if (locSpread)
  {
    const float g = KR_ParticleRandom::Step() * locTwoPi;
    // Taken before the angle is applied, because the dome below depends on the drawn speed and not
    // on the direction it is turned to.
    const float locHorizontal = sqrtf(v.x * v.x + v.z * v.z);
    v.x = v.x * cosf(g);
    v.z = v.z * sinf(g);
    if (locDome)
    {
      const float m0 = sqrtf(d.myVelocityMin.x * d.myVelocityMin.x + d.myVelocityMin.z * d.myVelocityMin.z);
      const float m1 = sqrtf(d.myVelocityMax.x * d.myVelocityMax.x + d.myVelocityMax.z * d.myVelocityMax.z);
      // Equal lower and upper horizontal speeds would make the division below blow up, so the
      // vertical speed is simply halved.
      if (fabsf(m1 - m0) <= 0.001f)
        v.y = 0.5f * v.y;
      else
      {
        // The faster a particle flies outwards, the less it rises, which rounds the cloud into a
        // dome. With bounds of 0 and 4 and a horizontal speed of 2, s is 0.5 and the vertical
        // speed keeps 75 percent; at 4 it is 0.
        const float s = (locHorizontal - m0) / (m1 - m0);
        v.y = v.y * (1.0f - s * s);
      }
    }
  }
  if (d.myVelocitySpace == 1)
    v = locRow(myWorldMatrix, 0) * v.x + locRow(myWorldMatrix, 1) * v.y + locRow(myWorldMatrix, 2) * v.z;
  return v;
}

// Start size, rotation speed, alphas and colour with their variation modes.
void KR_GenericParticleEmittor::SetUpStartSizes(KR_Particle& p, float aFall, float aRise)
{
  const KR_SharedGenericParticleData& d = *myData;
  float locSize = WindowedLerp(d.mySizeMin, d.mySizeMax);
  float locRotation = WindowedLerp(d.myRotationSpeedMin, d.myRotationSpeedMax);
  float locAlpha = WindowedLerp(d.myAlphaStart, d.myAlphaEnd);
  float locAddAlpha = WindowedLerp(d.myAddAlphaStart, d.myAddAlphaEnd);
  p.myStartColour = KR_ParticleRandom::RandomColour(d.myColor1, d.myColor2, mySpreadOffset, mySpreadWidth);
  if (d.mySizeMode == 1)
    locSize *= aFall;
  else if (d.mySizeMode == 2)
    locSize *= aRise;
  if (d.myAlphaMode == 1)
    locAlpha *= aFall;
  else if (d.myAlphaMode == 2)
    locAlpha *= aRise;
  if (d.myAddAlphaMode == 1)
    locAddAlpha *= aFall;
  else if (d.myAddAlphaMode == 2)
    locAddAlpha *= aRise;
  // Modes 2 and 4 scale with the run, mode 1 picks a random direction, and 3 and 5 do both: a
  // speed of 10 at a fall of 0.55 turns at 5.5 one way or the other.
  switch (d.myRotationSpeedMode)
  {
  case 1: locRotation = locRandomSign(locRotation); break;
  case 2: locRotation *= aFall; break;
  case 3: locRotation = locRandomSign(locRotation * aFall); break;
  case 4: locRotation *= aRise; break;
  case 5: locRotation = locRandomSign(locRotation * aRise); break;
  default: break;
  }
  p.myStartSize = locSize;
  p.myStartRotationSpeed = locRotation;
  p.myStartAlpha = locAlpha;
  p.myStartAddAlpha = locAddAlpha;
}

// The texture's start angle, the first phase's targets (or none) and the
// random vertical flip.
void KR_GenericParticleEmittor::SetUpTargetsAndFlip(KR_Particle& p, const KR_ParticlePhase* aPhase0)
{
  const KR_SharedGenericParticleData& d = *myData;
  if (d.myTextureRotation == 1)
    p.myRotationAngle =
      (d.myStartAngleMin + KR_ParticleRandom::Step() * (d.myStartAngleMax - d.myStartAngleMin)) * 0.017453292f;
  else
  {
    KC_ASSERT(d.myTextureRotation == 0);
    p.myRotationAngle = 0.0f;
  }
  p.myDirectionAngle = 0.0f;
  if (aPhase0)
    SetPhaseTargets(p, *aPhase0);
  else
  {
    // Without phases the changes are zero and the targets equal the start values, so the particle
    // keeps its look and speed.
    p.myVelocityChange = KC_Vector3f(0.0f, 0.0f, 0.0f);
    p.mySizeChange = p.myRotationSpeedChange = 0.0f;
    p.myAlphaTarget = p.myStartAlpha;
    p.myAddAlphaTarget = p.myStartAddAlpha;
    p.myColourTarget = p.myStartColour;
  }
  if (d.myFlags & KR_PEFLAG_RANDOMFLIPV)
    p.myFlags = (uint16_t)(d.myFlipVProbability > KR_ParticleRandom::Step() ? (p.myFlags | KR_Particle::FLAG_FLIPPED)
                                                                         : (p.myFlags & ~KR_Particle::FLAG_FLIPPED));
  else
    p.myFlags = (uint16_t)(p.myFlags & ~KR_Particle::FLAG_FLIPPED);
}

// Draws where the particle should be at the end of a phase. Velocity, size and rotation speed are
// stored as differences from the start values, alpha and colour as the end values themselves, so
// the start values must be current when this is called.
void KR_GenericParticleEmittor::SetPhaseTargets(KR_Particle& p, const KR_ParticlePhase& aPhase)
{
  KC_Vector3f w;
  for (int i = 0; i < 3; ++i)
  {
    w[i] = WindowedLerp(aPhase.myVelocityMin[i], aPhase.myVelocityMax[i]);
    // For velocity the application's value scales the drawn one, while for size, rotation speed
    // and alpha it replaces it.
    if (aPhase.myVelocityMode[i] == KR_PHASEMODE_APPDEFINED)
      w[i] *= (*myAppVector)[i];
  }
  if (aPhase.mySpace == 1)
  {
    // Turned before it is combined with the start velocity, so only the phase's own part is taken
    // as local to the orientation at birth.
    const float* o = p.mySpawnOrientation;
    w = KC_Vector3f(o[0], o[1], o[2]) * w.x + KC_Vector3f(o[3], o[4], o[5]) * w.y + KC_Vector3f(o[6], o[7], o[8]) * w.z;
  }
  KC_Vector3f locTarget;
  for (int i = 0; i < 3; ++i)
  {
    const int m = aPhase.myVelocityMode[i];
    locTarget[i] = m == KR_PHASEMODE_ADD ? w[i] + p.myStartVelocity[i] : (m == KR_PHASEMODE_MOD ? w[i] * p.myStartVelocity[i] : w[i]);
  }
  // From a start of 10, adding 5 stores 5, modulating by 0.5 stores -5, and a plain value of 5
  // also stores -5.
  p.myVelocityChange = locTarget - p.myStartVelocity;

  auto locCombine = [this](int aMode, float aMin, float aMax, float aStart, const float* anApp) {
    if (aMode == KR_PHASEMODE_APPDEFINED)
      return *anApp;
    const float v = WindowedLerp(aMin, aMax);
    return aMode == KR_PHASEMODE_ADD ? aStart + v : (aMode == KR_PHASEMODE_MOD ? aStart * v : v);
  };
  p.mySizeChange = locCombine(aPhase.mySizeMode, aPhase.mySizeMin, aPhase.mySizeMax, p.myStartSize, myAppSize) - p.myStartSize;
  p.myRotationSpeedChange =
    locCombine(aPhase.myRotationMode, aPhase.myRotationSpeedMin, aPhase.myRotationSpeedMax, p.myStartRotationSpeed, myAppRotation) -
    p.myStartRotationSpeed;
  if (aPhase.myAlphaMode == KR_PHASEMODE_APPDEFINED)
    p.myAlphaTarget = *myAppAlpha;
  else
  {
    const float v = WindowedLerp(aPhase.myAlphaStart, aPhase.myAlphaEnd);
    p.myAlphaTarget = aPhase.myAlphaMode == KR_PHASEMODE_ADD
                        ? p.myStartAlpha + v
                        : (aPhase.myAlphaMode == KR_PHASEMODE_MOD ? p.myStartAlpha * v * 0.003921569f : v);
  }
  {
    const float v = WindowedLerp(aPhase.myAddAlphaStart, aPhase.myAddAlphaEnd);
    p.myAddAlphaTarget = aPhase.myAddAlphaMode == KR_PHASEMODE_ADD
                           ? p.myStartAddAlpha + v
                           : (aPhase.myAddAlphaMode == KR_PHASEMODE_MOD ? p.myStartAddAlpha * v * 0.003921569f : v);
  }
  if (aPhase.myGreyFromAlpha)
  {
    const uint32_t g = (uint32_t)(int)(p.myAlphaTarget * 255.0f) & 0xFFu;
    p.myColourTarget = g | (g << 8) | (g << 16);
  }
  else if (aPhase.myColor1Inherited && aPhase.myColor2Inherited)
    p.myColourTarget = p.myStartColour;
  else if (aPhase.myColor1Inherited)
    p.myColourTarget = KR_ParticleRandom::RandomColour(p.myStartColour, aPhase.myColor2, mySpreadOffset, mySpreadWidth);
  else if (aPhase.myColor2Inherited)
    p.myColourTarget = KR_ParticleRandom::RandomColour(p.myStartColour, aPhase.myColor1, mySpreadOffset, mySpreadWidth);
  else
    p.myColourTarget = KR_ParticleRandom::RandomColour(aPhase.myColor1, aPhase.myColor2, mySpreadOffset, mySpreadWidth);
}

void KR_GenericParticleEmittor::UpdateSubEffects(bool aSimulate)
{
  for (int i = 0; i < myActiveSubPEs.Count();)
  {
    ActiveSubPE* locEntry = myActiveSubPEs[i];
    // A sub-effect takes its orientation from this emitter and its position from the particle it
    // rides on.
    KC_Matrix44 locMatrix = myWorldMatrix;
    locMatrix(3, 0) = locEntry->myParticle->myPosition.x;
    locMatrix(3, 1) = locEntry->myParticle->myPosition.y;
    locMatrix(3, 2) = locEntry->myParticle->myPosition.z;
    // The cast holds because StartSubEffects adds generic definitions only.
    KR_GenericParticleEmittor* locGeneric = static_cast<KR_GenericParticleEmittor*>(locEntry->mySubPE);
    const bool locFastStart = myFastStartTime != 0.0f;
    // During a replay the sub-effect runs on this emitter's time, which also keeps it from
    // beginning a fast start of its own.
    if (locFastStart)
    {
      locGeneric->myFastStartTime = myFastStartTime;
      locGeneric->myFastStartStep = myFastStartStep;
      if (locGeneric->myLastUpdateFrame == 0)
      {
        // The sub-effect was started by the real clock, which lies ahead of the replay. With a
        // fast start of 2 at time 100 its start moves from 100 to 98, so its elapsed time does not
        // come out negative.
        locGeneric->myStartTime -= myData->myFastStart;
        locGeneric->myLastSpawnTime -= myData->myFastStart;
      }
    }
    locEntry->mySubPE->Update(&locMatrix, aSimulate);
    if (locFastStart)
    {
      // Undoes the borrowed clock, marks the sub-effect as drawn and sets its frame back by one,
      // so the next replay step counts as a new update for it as well.
      locGeneric->myFastStartTime = locGeneric->myFastStartStep = 0.0f;
      locGeneric->myDrawCount = 1;
      locGeneric->myLastUpdateFrame -= 1;
    }
    if (!locEntry->mySubPE->IsRunning())
    {
      delete locEntry->mySubPE;
      delete locEntry;
      // The index stays where it is after a removal, since another entry may now occupy that place
      // and has to be updated too.
      myActiveSubPEs.RemoveCyclicAtIndex(i);
    }
    else
      ++i;
  }
}
