/*
 * Runs a group of particle emitters as one. Init builds a sub-emitter for each effect named in the
 * shared compound data, and the compound owns them until the next Init or its destruction. Most
 * calls are then passed on to every sub-emitter, while queries combine their answers as a sum, a
 * maximum or a test for any. The running flag set by Start, Stop and StartAt decides whether
 * Update reaches the sub-emitters at all.
 */
#include "kr_compoundparticleemitter.h"

#include "kc_assert.h"
#include "kr_genericparticleemitter.h"
#include "kr_sharedparticledata.h"

namespace
{
  // The compound definitions whose emitters are being built on this thread, outermost
  // first: a definition that names itself, directly or through another compound, would
  // otherwise build emitters without end.
  const int locMaxNesting = 16;
  thread_local const KR_SharedParticleData* locBuilding[locMaxNesting];
  thread_local int locBuildingCount = 0;

  bool locIsBuilding(const KR_SharedParticleData* aData)
  {
    for (int i = 0; i < locBuildingCount; ++i)
      if (locBuilding[i] == aData)
        return true;
    return false;
  }
}

KR_CompoundParticleEmittor::KR_CompoundParticleEmittor() : myData(nullptr), myIsRunning(false), mySubEmittors(2, 2, true)
{
}

KR_CompoundParticleEmittor::~KR_CompoundParticleEmittor()
{
  if (myData)
    myData->Release();
  myData = nullptr;
  DeleteSubEmittors();
}

void KR_CompoundParticleEmittor::DeleteSubEmittors()
{
  // The list is emptied after the deletes, so no later loop meets a dangling pointer.
  for (int i = mySubEmittors.Count() - 1; i >= 0; --i)
    delete mySubEmittors[i];
  mySubEmittors.RemoveAll();
}

// Data of another type is refused before anything changes, so the current effect stays. Null is
// accepted and leaves the compound without data or sub-emitters.
bool KR_CompoundParticleEmittor::Init(KR_SharedParticleData* aData)
{
  KC_ASSERT(aData == nullptr || aData->GetType() == KR_PARTICLEEMITTORTYPE_COMPOUND);
  if (aData && aData->GetType() != KR_PARTICLEEMITTORTYPE_COMPOUND)
    return false;
  // The new reference is taken before the old one is dropped, so passing the data already held
  // cannot free it in between.
  if (aData)
    aData->AddRef();
  if (myData)
    myData->Release();
  myData = static_cast<KR_SharedCompoundParticleData*>(aData);
  DeleteSubEmittors();
  // At the limit the compound keeps its data but gets no sub-emitters, and Init still returns
  // true.
  if (myData && locBuildingCount >= locMaxNesting)
  {
    KC_ERROR("Compound particle effect %s: sub-effects nest deeper than %d; its sub-effects are left out",
             myData->GetName(), locMaxNesting);
  }
  else if (myData)
  {
    // The entry must be in place before the loop, so that a compound built inside it sees its
    // ancestors. If A names B and B names A, the list holds A and B when A turns up again, and
    // that A is skipped. Naming B twice within A is fine, because B is off the list again before
    // the second one is built.
    locBuilding[locBuildingCount++] = myData;
    for (const KC_String& locName : myData->mySubEffectNames)
    {
      KR_SharedParticleData* locSubData = KR_SharedParticleData::GetSharedData(locName, false);
      if (!locSubData)
        continue;
      if (locIsBuilding(locSubData))
      {
        KC_ERROR("Compound particle effect %s contains itself through %s; that sub-effect is left out",
                 myData->GetName(), locName.GetString());
        locSubData->Release();
        continue;
      }
      KR_ParticleEmittor* locSub = KR_ParticleEmittor::Create(locSubData);
      // The lookup's reference is given back on every path, whether or not an emitter was created.
      locSubData->Release();
      if (!locSub)
        continue;
      locSub->myParentEmittor = this;
      mySubEmittors.Add(locSub);
    }
    // The loop has no early return, so this always matches the push above; a missed pop would make
    // later builds on this thread see a false ancestor.
    --locBuildingCount;
  }
  BeginScene();
  return true;
}

KR_SharedParticleData* KR_CompoundParticleEmittor::GetData()
{
  return myData;
}

void KR_CompoundParticleEmittor::Update(const KC_Matrix44* aParent, bool aSimulate)
{
  myDrawCount = 0;
  if (!myIsRunning)
    return;
  // The compound's own matrix places its sub-emitters.
  const KC_Matrix44 locMatrix = aParent ? static_cast<const KC_Matrix44&>(*this) * *aParent : static_cast<const KC_Matrix44&>(*this);
  myWorldMatrix = locMatrix;
  for (KR_ParticleEmittor* locSub : mySubEmittors)
  {
    // The count is taken before the sub-emitter's Update, which can reset it, as this method does
    // with its own.
    myDrawCount += locSub->myDrawCount;
    locSub->Update(&locMatrix, aSimulate);
  }
}

bool KR_CompoundParticleEmittor::CopyVertices(KR_TransparentEntry*, uint8_t*, uint16_t*, int*, int*)
{
  // Sub-emitters copy their own vertices.
  return true;
}

void KR_CompoundParticleEmittor::Render(KC_GrowingArray<KR_ParticleEmittor*>* aMergeList, int, int)
{
  if (!KR_GenericParticleEmittor::ourParticlesEnabled)
    return;
  for (KR_ParticleEmittor* locSub : mySubEmittors)
    locSub->Render(aMergeList, -1, -1);
}

void KR_CompoundParticleEmittor::Start()
{
  myIsRunning = true;
  for (KR_ParticleEmittor* locSub : mySubEmittors)
    locSub->Start();
}

void KR_CompoundParticleEmittor::Stop()
{
  myIsRunning = false;
  for (KR_ParticleEmittor* locSub : mySubEmittors)
    locSub->Stop();
}

// Needs both the flag and a running sub-emitter, so a compound without sub-emitters reports false
// even after Start. The flag itself stays set when the last sub-emitter finishes.
bool KR_CompoundParticleEmittor::IsRunning()
{
  if (!myIsRunning)
    return false;
  for (KR_ParticleEmittor* locSub : mySubEmittors)
    if (locSub->IsRunning())
      return true;
  return false;
}

int KR_CompoundParticleEmittor::GetNumActiveSystems()
{
  int locCount = 0;
  for (KR_ParticleEmittor* locSub : mySubEmittors)
    locCount += locSub->GetNumActiveSystems();
  return locCount;
}

int KR_CompoundParticleEmittor::GetNumActiveParticles()
{
  int locCount = 0;
  for (KR_ParticleEmittor* locSub : mySubEmittors)
    locCount += locSub->GetNumActiveParticles();
  return locCount;
}

// The running flag is left alone, so Update still reaches the sub-emitters and their remaining
// particles.
void KR_CompoundParticleEmittor::StopSpawning()
{
  for (KR_ParticleEmittor* locSub : mySubEmittors)
    locSub->StopSpawning();
}

bool KR_CompoundParticleEmittor::StartAt(float aTime)
{
  if (mySubEmittors.Count() == 0)
    return false;
  bool locAny = false;
  for (KR_ParticleEmittor* locSub : mySubEmittors)
    locAny = locSub->StartAt(aTime) || locAny;
  if (locAny)
    myIsRunning = true;
  return locAny;
}

void KR_CompoundParticleEmittor::SetOwner(void* anObject, int aBone)
{
  myOwner = anObject;
  for (KR_ParticleEmittor* locSub : mySubEmittors)
    locSub->SetOwner(anObject, aBone);
}

void KR_CompoundParticleEmittor::BeginScene()
{
  // Small steps give the sub-emitters distinct sort offsets in list order: a compound at 1.0 gives
  // 1.0, 1.01 and 1.02.
  for (int i = 0; i < mySubEmittors.Count(); ++i)
    mySubEmittors[i]->mySortOffset = mySortOffset + 0.01f * (float)i;
}

// The largest sub-emitter radius, at least 0.1: radii of 0.05 and 3 give 3, and an empty compound
// gives 0.1. Distances between the sub-emitters are not counted.
float KR_CompoundParticleEmittor::GetRadius()
{
  float locRadius = 0.1f;
  for (KR_ParticleEmittor* locSub : mySubEmittors)
    if (locSub->GetRadius() > locRadius)
      locRadius = locSub->GetRadius();
  return locRadius;
}

float KR_CompoundParticleEmittor::GetLodBaseDistance()
{
  float locDistance = 0.1f;
  for (KR_ParticleEmittor* locSub : mySubEmittors)
    if (locSub->GetLodBaseDistance() > locDistance)
      locDistance = locSub->GetLodBaseDistance();
  return locDistance;
}

// The highest value among the sub-emitters wins; the result is 0 when there are none and is never
// negative.
int KR_CompoundParticleEmittor::GetPostEffect()
{
  int locValue = 0;
  for (KR_ParticleEmittor* locSub : mySubEmittors)
    if (locSub->GetPostEffect() > locValue)
      locValue = locSub->GetPostEffect();
  return locValue;
}
