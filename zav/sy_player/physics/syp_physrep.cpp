/*
 * Builds a model's bodies, joints, ragdoll and explosion timeline from parsed physics data, and
 * converts between the position of the root body and that of the model. The factories check the
 * limits, take a shared cache entry and run Init; when Init fails they delete the half-built
 * object, so the destructor must cope with any stage. The static counters are raised and lowered
 * in pairs along that path. Afterwards the owner moves the root, steps the timeline and passes on
 * states. Functions that touch bodies assert that the physics is not stepping.
 */
#include "syp_physrep.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "kp_constraint.h"
#include "kp_rigidbody.h"
#include "kp_world.h"
#include "kr_mainobject.h"
#include "kr_templateobject.h"
#include "ks2_engine.h"
#include "ks2_utility.h"
#include "sy3d_rep.h"
#include "sy3d_render.h"
#include "syco_map.h"
#include "syp_physics.h"
#include "syp_physpart.h"
#include "syp_physragdoll.h"
#include "zek.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

// Owns its entries, and each entry holds one reference to every shape stored in it.
// Representations keep plain pointers to entries, so an entry has to outlive its users.
KC_GrowingArray<SYP_PhysRep::CacheEntry*> SYP_PhysRep::ourCache(0, 16);
// The value used until Init finds a map. A height map 513 points wide gives the same figure: (513
// - 1) * 3 = 1536.
float SYP_PhysRep::ourPlayfieldExtent = 1536.0f;
int SYP_PhysRep::ourNumReps = 0;
int SYP_PhysRep::ourNumDeathEffects = 0;
int SYP_PhysRep::ourNumRagdolls = 0;
float SYP_PhysRep::ourTeleportDistance = 3.0f;
int SYP_PhysRep::ourKeyframeBehaviour = 0;
int SYP_PhysRep::ourDrawDebug = 0;

#define SYP_PHYSICS_SYNC_CHECK() KC_ASSERT(!SYP_Physics::ourIsUpdatingFlag && "Physics sync problem detected")
// Checks that game data can fail are reports: logged as errors, and the
// operation goes on as it would after an ignored assertion.
#define SYP_PHYSICS_REPORT(anExpression, aText)                                                          \
  do                                                                                                      \
  {                                                                                                       \
    if (!(anExpression))                                                                                  \
      KC_ERROR("Assertion failed: %s", aText);                                                            \
  } while (0)

namespace
{
  // Packs four characters with the first in the lowest byte: "abcd" becomes 0x64636261. Four bytes
  // are read without a length test, so callers check the length first.
  uint32_t locStateCode(const char* aText)
  {
    const unsigned char* s = (const unsigned char*)aText;
    return uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16 | uint32_t(s[3]) << 24;
  }

  // Computed in double because RAND_MAX + 1 would overflow an int where RAND_MAX is the largest
  // int.
  float locRandom01()
  {
    return (float)((double)rand() / ((double)RAND_MAX + 1.0));
  }

  // Lower-cases the name and cuts it after MAX_NAME characters, so longer names that differ only
  // beyond that point share one entry. Null gives an empty name. The cast to unsigned char is
  // needed because tolower is undefined for negative values other than EOF.
  KC_String locCacheName(const char* aName)
  {
    char locBuffer[SYP_PhysRep::MAX_NAME + 1];
    int i = 0;
    for (; aName && aName[i] && i < SYP_PhysRep::MAX_NAME; ++i)
      locBuffer[i] = (char)tolower((unsigned char)aName[i]);
    locBuffer[i] = 0;
    return KC_String(locBuffer);
  }

  KC_Vector3f locTurn(const KC_Matrix44& aMatrix, const KC_Vector3f& aVector)
  {
    return aMatrix.TransformVector(aVector);
  }
}

SYP_IPhysicsObserver::~SYP_IPhysicsObserver()
{
}

SYP_PhysRep::SYP_PhysRep(int aKind, SY3D_Rep* aHolder, KR_MainObject* aModel, CacheEntry* anEntry)
  : myTransform(KC_Matrix44::Identity()), myTimeline(0, 2, true), myParts(0, 4), myJoints(0, 4),
    myObservers(0, 4), myOffset(0.0f, 0.0f, 0.0f), myRootPart(nullptr), myRagdoll(nullptr),
    myWorld(SYP_Physics::GetInstance() ? SYP_Physics::GetInstance()->GetWorld() : nullptr), myHolder(aHolder),
    myModel(aModel), myCacheEntry(anEntry), myTimelineClock(0.0f), myTimelineFrame(0xFFFFFFFFu), myLastState(0),
    myKind(aKind), myDeathEffectFlag(false), myRootInWorldFlag(true), myVariant(0), mySunkDepth(0.0f)
{
  // Units are not counted, so they neither use up MAX_REPS nor are stopped by it. The destructor
  // repeats this test to keep the count balanced.
  if (myKind == KIND_PLAIN)
    ++ourNumReps;
}

SYP_PhysRep::~SYP_PhysRep()
{
  SYP_PHYSICS_SYNC_CHECK();
  if (myDeathEffectFlag)
    --ourNumDeathEffects;
  // Joints go before the parts, because they were set up with the parts' bodies. Each is taken out
  // of the world first, then the reference held since its creation is released.
  for (int i = 0; i < myJoints.Count(); ++i)
  {
    if (myWorld)
      myWorld->RemoveObject(myJoints[i]);
    myJoints[i]->Release();
  }
  myJoints.RemoveAll();
  for (int i = 0; i < myParts.Count(); ++i)
    delete myParts[i];
  myParts.RemoveAll();
  myObservers.RemoveAll();
  delete myRagdoll;
  myRagdoll = nullptr;
  if (myKind == KIND_PLAIN)
    --ourNumReps;
  // Matches BuildTimeline, which registers a representation only when it has entries. Once the
  // timeline has run out, StepTimeline has returned false and nothing is removed here.
  if (myTimeline.Count() > 0)
    SYP_Physics::RemoveTimelineRep(this);
  if (myCacheEntry)
    --myCacheEntry->myUseCount;
}

// Common path of the Create and CreateUnit factories. The result is set to RESULT_NOT_LOADED
// first, so the early returns need not set it; only an entry already flagged empty reports
// RESULT_NO_PARTS, without building anything.
SYP_PhysRep* SYP_PhysRep::Build(const char* aPhysicsName, SY3D_Rep* aHolder, KR_MainObject* aModel, int aKind,
                                int* anOutResult)
{
  SYP_PHYSICS_SYNC_CHECK();
  if (anOutResult)
    *anOutResult = RESULT_NOT_LOADED;
  if (!SYP_Physics::GetInstance() || !SYP_Physics::GetInstance()->GetWorld() || !aModel)
    return nullptr;
  if (aKind == KIND_PLAIN && ourNumReps > MAX_REPS)
  {
    KC_DEBUG("Max number of physics objects reached.");
    return nullptr;
  }
  CacheEntry* locEntry = FindOrCreateCacheEntry(aPhysicsName, aModel->GetTemplate());
  if (!locEntry)
  {
    KC_DEBUG("Failed to find/create cache entry for physrep.");
    return nullptr;
  }
  if (locEntry->myEmptyFlag)
  {
    if (anOutResult)
      *anOutResult = RESULT_NO_PARTS;
    return nullptr;
  }
  SYP_PhysRep* locRep = new SYP_PhysRep(aKind, aHolder, aModel, locEntry);
  // Counted before Init, because a failed Init ends in the destructor, which lowers the count
  // without asking how far the building got.
  ++locEntry->myUseCount;
  int locResult = RESULT_NOT_LOADED;
  if (!locRep->Init(&locResult))
  {
    if (anOutResult)
      *anOutResult = locResult;
    delete locRep;
    return nullptr;
  }
  if (anOutResult)
    *anOutResult = locResult;
  return locRep;
}

SYP_PhysRep* SYP_PhysRep::Create(const char* aPhysicsName, SY3D_Rep* aHolder)
{
  // A null holder becomes a null model, which Build refuses.
  return Build(aPhysicsName, aHolder, aHolder ? aHolder->myMainObject : nullptr, KIND_PLAIN, nullptr);
}

SYP_PhysRep* SYP_PhysRep::Create(const char* aPhysicsName, KR_MainObject* aModel)
{
  return Build(aPhysicsName, nullptr, aModel, KIND_PLAIN, nullptr);
}

SYP_PhysRep* SYP_PhysRep::CreateUnit(const char* aPhysicsName, SY3D_Rep* aHolder, int* anOutResult)
{
  return Build(aPhysicsName, aHolder, aHolder ? aHolder->myMainObject : nullptr, KIND_UNIT, anOutResult);
}

SYP_PhysRep* SYP_PhysRep::CreateUnit(const char* aPhysicsName, KR_MainObject* aModel, int* anOutResult)
{
  return Build(aPhysicsName, nullptr, aModel, KIND_UNIT, anOutResult);
}

SYP_PhysRep* SYP_PhysRep::CreateDeathEffect(KR_MainObject* aDyingModel, const DeathInfo& anInfo, int aDeathKind)
{
  SYP_PHYSICS_SYNC_CHECK();
  // The limit follows the quality factor but never drops below 76.8. At quality 0.5, 76 live
  // effects still let one more start, while 77 refuse it.
  if (ourNumDeathEffects > 96.0f * std::max(0.8f, SYP_Physics::GetQualityFactor()))
    return nullptr;
  if (ourNumReps > MAX_REPS)
  {
    KC_DEBUG("Max number of physics objects reached.");
    return nullptr;
  }
  if (!SYP_Physics::GetInstance() || !SYP_Physics::GetInstance()->GetWorld() || !aDyingModel)
    return nullptr;
  // Any death kind other than 1 or 2 falls back to the default file at index 0.
  const int locPick = (aDeathKind == 1 || aDeathKind == 2) ? aDeathKind : 0;
  const char* locFile = anInfo.myPhysFiles[locPick] ? anInfo.myPhysFiles[locPick] : "";
  CacheEntry* locEntry = FindOrCreateCacheEntry(locFile, aDyingModel->GetTemplate());
  if (!locEntry)
  {
    KC_DEBUG("Failed to find/create cache entry for physrep.");
    KC_ERROR("ARTTEAM: Fail to load physics file for death model: %s", locFile);
    return nullptr;
  }
  if (locEntry->myEmptyFlag)
    return nullptr;
  SYP_PhysRep* locRep = new SYP_PhysRep(KIND_PLAIN, nullptr, aDyingModel, locEntry);
  // Set before Init, which reads the flag to give the new bodies a first velocity. The count goes
  // up with it, as the destructor lowers it whenever the flag is set.
  locRep->myDeathEffectFlag = true;
  ++ourNumDeathEffects;
  ++locEntry->myUseCount;
  int locResult = RESULT_NOT_LOADED;
  if (!locRep->Init(&locResult))
  {
    delete locRep;
    if (locResult == RESULT_NOT_LOADED)
      KC_ERROR("ARTTEAM: Fail to load physics file for death model: %s", locFile);
    return nullptr;
  }
  // The bodies are activated before the velocity is set on them.
  locRep->ActivateBodies();
  KC_Vector3f v = anInfo.myVelocity;
  // These reports only log and carry on, so the same conditions are tested again below, where one
  // bad component clears the whole vector.
  SYP_PHYSICS_REPORT(std::isnan(v.x) == false, "_isnan(mv.x)==false");
  SYP_PHYSICS_REPORT(std::isnan(v.y) == false, "_isnan(mv.y)==false");
  SYP_PHYSICS_REPORT(std::isnan(v.z) == false, "_isnan(mv.z)==false");
  SYP_PHYSICS_REPORT(std::fabs(v.x) < 1e10f, "fabs(mv.x)<1e10");
  SYP_PHYSICS_REPORT(std::fabs(v.y) < 1e10f, "fabs(mv.y)<1e10");
  SYP_PHYSICS_REPORT(std::fabs(v.z) < 1e10f, "fabs(mv.z)<1e10");
  // A velocity the checks refuse is not handed on to the engine.
  if (std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z) || !(std::fabs(v.x) < 1e10f) ||
      !(std::fabs(v.y) < 1e10f) || !(std::fabs(v.z) < 1e10f))
    v = KC_Vector3f(0.0f, 0.0f, 0.0f);
  // Gives nearly still debris an upward push: (0.2, 0.1, 0.3) adds up to 0.6 and becomes (0.2, 1,
  // 0.3). A velocity cleared above ends as (0, 1, 0).
  if (std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z) < 1.0f)
    v.y = 1.0f;
  locRep->SetVelocity(v);
  return locRep;
}

// The order of the steps matters: the parts come first, then the root is settled, and the joints
// look up the parts' bodies by name. If data with physics elements yields nothing, the cache entry
// is flagged empty, so that later requests for the name stop before building. On false the caller
// deletes the object.
bool SYP_PhysRep::Init(int* anOutResult)
{
  SYP_PHYSICS_SYNC_CHECK();
  // 1. The playfield for the parts' range checks.
  if (SYCO_Map::GetInstance())
    ourPlayfieldExtent = (float)(SYCO_Map::GetInstance()->GetHeightMapSize().x - 1) * 3.0f;
  const ZA3D_PhysicsData& locData = myCacheEntry->myData;
  // 2. The variant.
  const int locVariants = std::max(1, (int)locData.myRepdValue);
  // Chosen before the parts are made, since they are handed this representation. A value of 3
  // gives variant 0, 1 or 2; zero or less is raised to 1, which also keeps the modulo from
  // dividing by zero.
  myVariant = rand() % locVariants;
  // 3. Parts.
  bool locHadPhysics = false;
  bool locUnitPart = false;
  for (int i = 0; i < locData.myRigidBodies.Count(); ++i)
  {
    const ZA3D_PhysicsRigidBody& locRecord = locData.myRigidBodies[i];
    // Noted before the part is made, so that records whose part cannot be created count as well.
    for (int e = 0; e < locRecord.myElements.Count(); ++e)
      if (locRecord.myElements[e].myFlags & ZA3D_PHYSELEM_PHYSICS)
        locHadPhysics = true;
    const bool locCentre = (locRecord.myFlags & ZA3D_PHYSBODY_OBJECT_IS_CG) != 0;
    SYP_PhysPart* locPart = SYP_PhysPart::Create(this, locRecord, locCentre, i);
    // Skipped records leave no gap, so an index into myParts can be lower than the record index i,
    // which is the one handed to the part.
    if (!locPart)
      continue;
    myParts.Add(locPart);
    if (locCentre)
    {
      // When several records carry the flag, the last part made from one sets both the root and
      // the offset.
      myRootPart = locPart;
      KC_Vector3f locRest(0.0f, 0.0f, 0.0f);
      myModel->GetChildStatePosition(&locRest, locPart->GetBoneIndex(), 0.0f);
      // Leads from the root body back to the model's origin. A bone resting at (0, 2, 0) gives (0,
      // -2, 0), so for an unturned model with its body at height 5, GetPosition returns height 3.
      myOffset = -locRest;
    }
    // A starting value only: CreateDeathEffect replaces it through SetVelocity once Init has
    // succeeded.
    if (myDeathEffectFlag && locPart->GetBody())
      locPart->GetBody()->SetLinearVelocity(KC_Vector3f(0.0f, 1.0f, 0.0f));
    if (locPart->GetLayer() == SYP_PhysPart::LAYER_UNIT)
      locUnitPart = true;
  }
  // 4.
  if (myParts.Count() > 0 && !myRootPart)
  {
    // No record was flagged, so the first part takes the role. It was created as a non-root part
    // and has to be told.
    myRootPart = myParts[0];
    myRootPart->SetRoot(true);
    KC_Vector3f locRest(0.0f, 0.0f, 0.0f);
    myModel->GetChildStatePosition(&locRest, myRootPart->GetBoneIndex(), 0.0f);
    myOffset = -locRest;
  }
  // 5.
  if (!locUnitPart)
    CreateJoints();
  // 6.
  bool locRagdollRefused = false;
  // A refusal comes from the ragdoll limit or the command line, not from the data. It is
  // remembered so that the shared entry is not flagged empty and a later attempt can still get its
  // ragdoll.
  if (locData.myRagDolls.Count() > 0 && !myRagdoll)
  {
    if (SYP_PhysRagdoll::IsAllowed())
      myRagdoll = SYP_PhysRagdoll::Create(myModel, this);
    else
      locRagdollRefused = true;
  }
  // 7.
  BuildTimeline();
  // 8.
  if (myParts.Count() > 0 || myRagdoll || myJoints.Count() > 0)
  {
    // Explosions alone do not count as success. A representation with nothing but a timeline
    // fails, and its destructor takes it off the timeline list again.
    if (anOutResult)
      *anOutResult = RESULT_OK;
    return true;
  }
  // 9.
  if (locHadPhysics && !locRagdollRefused)
    myCacheEntry->myEmptyFlag = true;
  if (anOutResult)
    *anOutResult = RESULT_NO_PARTS;
  return false;
}

// Init calls this only when none of the parts lies in the unit layer. The model's matrix must
// already be in place, because pivots and hinge axes are turned into world space here, once.
void SYP_PhysRep::CreateJoints()
{
  const ZA3D_PhysicsData& locData = myCacheEntry->myData;
  if (!myWorld)
    return;
  for (int i = 0; i < locData.myJoints.Count(); ++i)
  {
    const ZA3D_PhysicsJoint& j = locData.myJoints[i];
    KP_RigidBody* locBodies[2] = {FindBodyByPartName(j.myRB1), FindBodyByPartName(j.myRB2)};
    // A missing body ends the whole loop, so the joints after it are not made either. An unknown
    // type or a failed Init skips just the one joint.
    if (!locBodies[0] || !locBodies[1])
    {
      SYP_PHYSICS_REPORT(false, "body[0] && body[1]");
      return;
    }
    KP_ConstraintInfo locInfo;
    locInfo.myBodies[0] = locBodies[0];
    locInfo.myBodies[1] = locBodies[1];
    locInfo.myBreakThreshold = j.myBreakThreshold;
    // A threshold of zero or less means that the joint cannot break.
    locInfo.myBreakableFlag = j.myBreakThreshold > 0.0f;
    locInfo.myPivot = myModel->myMatrix.TransformPoint(j.myPos);
    int locKind = KP_Constraint::KIND_NONE;
    if (j.myType == ZA3D_PHYSJOINT_HINGE)
    {
      KC_Vector3f locAxis = locTurn(myModel->myMatrix, j.myVector1);
      const float locLength = locAxis.Length();
      // An axis of zero length cannot be normalised, so the x axis stands in for it.
      locInfo.myAxis = locLength > 0.0f ? locAxis / locLength : KC_Vector3f(1.0f, 0.0f, 0.0f);
      locInfo.myValues[0] = j.myExtra[0];
      locInfo.myValues[1] = j.myExtra[1];
      locKind = KP_Constraint::KIND_HINGE;
    }
    else if (j.myType == ZA3D_PHYSJOINT_BALL)
    {
      locKind = KP_Constraint::KIND_BALL;
    }
    else
    {
      KC_DEBUG("skipped creation of joint of type %d.", j.myType);
      continue;
    }
    KP_Constraint* locJoint = new KP_Constraint();
    if (!locJoint->Init(locKind, locInfo))
    {
      locJoint->Release();
      continue;
    }
    // The list keeps the reference from the creation; the destructor gives it back.
    myJoints.Add(locJoint);
    myWorld->AddObject(locJoint);
  }
}

void SYP_PhysRep::BuildTimeline()
{
  const ZA3D_PhysicsData& locData = myCacheEntry->myData;
  for (int i = 0; i < locData.myExplosions.Count(); ++i)
  {
    const ZA3D_PhysicsExplosion& x = locData.myExplosions[i];
    TimelineEntry e;
    // The fixed delay plus a random share of the range: a delay of 2 with a range of 0.5 to 1.5
    // gives a time between 2.5 and 3.5.
    e.myTime = x.myDelayRndLo + locRandom01() * (x.myDelayRndHi - x.myDelayRndLo) + x.myDelay;
    e.mySound = x.mySoundFile.IsEmpty() ? 0 : KC_Adler32Hash(x.mySoundFile);
    // Only a state of exactly four characters is kept, the form that locStateCode can pack.
    e.myState = x.myState.GetLength() == 4 ? x.myState.GetString() : "";
    e.myBone = myModel->FindChild(x.myBone);
    e.myRadius = x.myRadius;
    e.myStrength = x.myStrength;
    e.myProbability = x.myProbability;
    // Added in data order and sorted below: times 1, 3, 2 become 3, 2, 1, so StepTimeline can take
    // entries off the end without shifting the others.
    myTimeline.Add(e);
  }
  // Latest first: the next due entry is the last.
  for (int i = 1; i < myTimeline.Count(); ++i)
    for (int k = i; k > 0 && myTimeline[k - 1].myTime < myTimeline[k].myTime; --k)
      std::swap(myTimeline[k - 1], myTimeline[k]);
  if (myTimeline.Count() > 0)
    SYP_Physics::AddTimelineRep(this);
}

void SYP_PhysRep::DrawDebug() const
{
  SYP_PHYSICS_SYNC_CHECK();
  for (int i = 0; i < myParts.Count(); ++i)
    myParts[i]->DrawShape();
}

void SYP_PhysRep::DrawAxes(const KC_Vector3f& aPosition, float anAngle) const
{
  SYP_PHYSICS_SYNC_CHECK();
  if (!ourDrawDebug)
    return;
  KC_Vector3f locAt = aPosition;
  KC_Vector3f locNormal(0.0f, 1.0f, 0.0f);
  // Without a map the given height and a straight-up normal stay in use.
  if (const SYCO_Map* locMap = SYCO_Map::GetInstance())
    locAt.y = locMap->GetYAndNormalAboveWater(locAt.x, locAt.z, &locNormal, GetWaterDepth());
  // The heading turned into the ground plane.
  KC_Vector3f locHeading(std::cos(anAngle), 0.0f, std::sin(anAngle));
  // Takes away the heading's share along the normal. If the two are parallel nothing is left to
  // normalise, hence the x axis as a fallback.
  locHeading -= locNormal * locHeading.Dot(locNormal);
  if (locHeading.Length() <= 1e-6f)
    locHeading.Set(1.0f, 0.0f, 0.0f);
  locHeading.Normalize();
  const KC_Vector3f locThird = locHeading.Cross(locNormal);
  const float locLength = 8.0f;
  const float locWidth = 0.25f;
  SY3D_Render::DrawLine(locAt, locAt + locHeading * locLength, 0x7FFF0000u, locWidth);
  SY3D_Render::DrawLine(locAt, locAt + locNormal * locLength, 0x7F0000FFu, locWidth);
  SY3D_Render::DrawLine(locAt, locAt + locThird * locLength, 0x7F00FF00u, locWidth);
}

void SYP_PhysRep::UpdateRagdoll()
{
  SYP_PHYSICS_SYNC_CHECK();
  if (myRagdoll)
    myRagdoll->Update();
}

bool SYP_PhysRep::StepTimeline(float anElapsedTime)
{
  // The clock moves on once per frame, however often this is called. Further calls in the same
  // frame add no time.
  if (myTimelineFrame != KI_Time::ourFrameCounter)
  {
    myTimelineFrame = KI_Time::ourFrameCounter;
    myTimelineClock += anElapsedTime;
  }
  // A loop, since one long frame can make several entries due at once.
  while (myTimeline.Count() > 0 && myTimeline[myTimeline.Count() - 1].myTime <= myTimelineClock)
  {
    TimelineEntry& e = myTimeline[myTimeline.Count() - 1];
    // A probability below 0.01 counts as not set and fires every time, while 0.25 fires about one
    // time in four.
    const bool locFires = e.myProbability < 0.01f || locRandom01() <= e.myProbability;
    if (locFires)
    {
      KC_Matrix44 locBone = KC_Matrix44::Identity();
      if (e.myBone >= 0)
        myModel->GetChildMatrix(e.myBone, &locBone);
      const KC_Vector3f locPosition = locBone.GetTranslation();
      if (e.mySound && KS2_Engine::GetInstance())
        KS2_Utility::Play((int)e.mySound, locPosition);
      if (e.myState.GetLength() == 4)
        myModel->SetState(locStateCode(e.myState));
      // The match's explosion event reaches the world through the local
      // player, which hands it back to the physics world as an area.
      if (SYP_Physics::GetInstance())
        SYP_Physics::GetInstance()->AddExplosionArea(locPosition, e.myRadius, e.myStrength * 0.1f, e.myStrength,
                                                     0.01f);
    }
    // Removed whether it fired or not, so a failed draw is not repeated. The reference e points
    // into the list, so this has to follow its last use.
    myTimeline.RemoveAtIndex(myTimeline.Count() - 1);
  }
  return myTimeline.Count() > 0;
}

SYP_PhysPart* SYP_PhysRep::GetRootPart() const
{
  if (myRootPart)
    return myRootPart;
  // Covers the time within Init before a root is chosen, when a single part can stand in for it.
  return myParts.Count() == 1 ? myParts[0] : nullptr;
}

KP_RigidBody* SYP_PhysRep::GetRootBody() const
{
  SYP_PhysPart* locRoot = GetRootPart();
  return locRoot ? locRoot->GetBody() : nullptr;
}

// The offset is kept in model space and turned afresh at each call, so the result follows the
// model's current rotation.
KC_Vector3f SYP_PhysRep::TurnedOffset() const
{
  return locTurn(myModel->myMatrix, myOffset);
}

KC_Vector3f SYP_PhysRep::GetPosition() const
{
  KP_RigidBody* locBody = GetRootBody();
  if (!locBody)
    return myModel->GetPosition();
  return locBody->GetPosition() + TurnedOffset();
}

float SYP_PhysRep::GetWaterDepth() const
{
  SYP_PhysPart* locRoot = GetRootPart();
  const int locClass = locRoot ? locRoot->GetWaterDepthClass() : 0;
  // Out-of-range classes are clamped: -1 gives 1.2 and 7 gives 2.3. Without a root part class 0
  // applies.
  static const float locDepths[] = {1.2f, 1.7f, 2.1f, 2.3f};
  return locDepths[std::min(std::max(locClass, 0), 3)];
}

// Does nothing without a root body, and then myTransform keeps its old value too. The visual is
// updated at once instead of waiting for a later step.
void SYP_PhysRep::Teleport(const KC_Matrix44& aTransform)
{
  SYP_PHYSICS_SYNC_CHECK();
  SYP_PhysPart* locRoot = GetRootPart();
  if (!locRoot || !locRoot->GetBody())
    return;
  locRoot->GetBody()->SetTransform(aTransform);
  myTransform = aTransform;
  locRoot->UpdateVisualRep();
}

void SYP_PhysRep::MoveTo(const KC_Matrix44& aTransform, float anElapsedTime)
{
  SYP_PHYSICS_SYNC_CHECK();
  SYP_PhysPart* locRoot = GetRootPart();
  if (!locRoot || !locRoot->GetBody())
    return;
  const KC_Vector3f locTarget = aTransform.GetTranslation();
  // Compares squared lengths, so the limit is 10 units: a target 11 away gives 121 and jumps
  // there, while one 9 away gives 81 and is moved by keyframe.
  if ((locTarget - locRoot->GetBody()->GetPosition()).Length2() > 100.0f)
  {
    Teleport(aTransform);
    return;
  }
  myTransform = aTransform;
  // A negative time, the default argument, means the time of the current frame.
  const float locElapsed = anElapsedTime >= 0.0f ? anElapsedTime : KI_Time::ourElapsedTime;
  // Unless the behaviour is 1, the move is given more time than has passed: 0.03 becomes about
  // 0.041. The added 0.001 keeps the time above zero when the elapsed time is zero.
  const float locTime = ourKeyframeBehaviour == 1 ? locElapsed : locElapsed * 1.333f + 0.001f;
  locRoot->GetBody()->KeyframeTo(aTransform, locTime);
  locRoot->UpdateVisualRep();
}

void SYP_PhysRep::ApplyState(uint32_t aStateCode)
{
  SYP_PHYSICS_SYNC_CHECK();
  // Zero in myLastState means that no state has been applied yet, so a state code of zero is never
  // skipped as a repeat.
  if (myLastState != 0 && aStateCode == myLastState)
    return;
  myLastState = aStateCode;
  for (int i = 0; i < myParts.Count(); ++i)
  {
    SYP_PhysPart* p = myParts[i];
    // Parts that do not have the state are put in layer 0 but keep their bodies; a later state
    // they do have restores their own layer.
    if (p->GetBody())
      p->GetBody()->SetLayer(p->HasState(aStateCode) ? p->GetLayer() : 0);
  }
}

void SYP_PhysRep::SyncBodiesToModel()
{
  SYP_PHYSICS_SYNC_CHECK();
  // The root is left out, since Teleport and MoveTo place it. Bodies in the world are left out
  // too, so their simulated position is not overwritten.
  for (int i = 0; i < myParts.Count(); ++i)
    if (myParts[i] != myRootPart && myParts[i]->GetBody() && !myParts[i]->GetBody()->IsInWorld())
      myParts[i]->SetBodyFromBone();
}

void SYP_PhysRep::SetVelocity(const KC_Vector3f& aVelocity)
{
  SYP_PHYSICS_SYNC_CHECK();
  for (int i = 0; i < myParts.Count(); ++i)
    if (myParts[i]->GetBody())
      myParts[i]->GetBody()->SetLinearVelocity(aVelocity);
}

void SYP_PhysRep::ActivateBodies()
{
  SYP_PHYSICS_SYNC_CHECK();
  for (int i = 0; i < myParts.Count(); ++i)
    if (myParts[i]->GetBody())
      myParts[i]->GetBody()->Activate();
}

void SYP_PhysRep::AddRootToWorld()
{
  SYP_PHYSICS_SYNC_CHECK();
  KP_RigidBody* locBody = GetRootBody();
  if (locBody && myWorld && !locBody->IsInWorld())
    myWorld->AddBody(locBody);
  // Set even when there is no body to add, because NotifyObservers goes by this flag and not by
  // the body.
  myRootInWorldFlag = true;
}

void SYP_PhysRep::RemoveRootFromWorld()
{
  SYP_PHYSICS_SYNC_CHECK();
  KP_RigidBody* locBody = GetRootBody();
  // Uses the world the body is really in, which need not be asked of myWorld.
  if (locBody && locBody->IsInWorld())
    locBody->GetWorld()->RemoveBody(locBody);
  myRootInWorldFlag = false;
}

bool SYP_PhysRep::AddObserver(SYP_IPhysicsObserver* anObserver)
{
  // Observers are not owned: the destructor drops the pointers without deleting them.
  return myObservers.Add(anObserver);
}

bool SYP_PhysRep::RemoveObserver(SYP_IPhysicsObserver* anObserver)
{
  const int locIndex = myObservers.Find(anObserver);
  if (locIndex < 0)
    return false;
  myObservers.RemoveAtIndex(locIndex);
  return true;
}

void SYP_PhysRep::NotifyObservers()
{
  // While the root is taken out of the world, hits are not passed on.
  if (myObservers.Count() == 0 || !myRootInWorldFlag)
    return;
  if (myCacheEntry && !myCacheEntry->myName.IsEmpty())
    KC_DEBUG("notifying observers of %s", myCacheEntry->myName.GetString());
  for (int i = 0; i < myObservers.Count(); ++i)
    if (myObservers[i])
      myObservers[i]->Notify(this);
}

// Takes the position of the root body and adds the same turned offset as GetPosition. With a
// holder the move goes through it; otherwise the translation, row 3 of the matrix, is written
// directly.
void SYP_PhysRep::SetModelPosition(const KC_Vector3f& aPosition)
{
  const KC_Vector3f locPosition = aPosition + TurnedOffset();
  if (myHolder)
    myHolder->SetPosition(locPosition);
  else
  {
    myModel->myMatrix(3, 0) = locPosition.x;
    myModel->myMatrix(3, 1) = locPosition.y;
    myModel->myMatrix(3, 2) = locPosition.z;
  }
}

void SYP_PhysRep::WorldToModel(KC_Vector3f& anOut, const KC_Vector3f& aPosition) const
{
  // Undoes the addition in SetModelPosition: with a turned offset of (0, -2, 0), a model at height
  // 3 gives a body height of 5.
  anOut = aPosition - TurnedOffset();
}

void SYP_PhysRep::SinkParts(float aDepth)
{
  SYP_PHYSICS_SYNC_CHECK();
  // The depth is a total, not a step. After 0.5, a call with 0.55 is ignored and one with 0.7
  // lowers the parts by 0.2. A smaller depth is ignored as well, so parts never rise again here.
  if (aDepth - mySunkDepth < 0.1f)
    return;
  const float locDifference = aDepth - mySunkDepth;
  for (int i = 0; i < myParts.Count(); ++i)
  {
    SYP_PhysPart* p = myParts[i];
    // Dynamic parts are left to the simulation.
    if (p->IsDynamic() || !p->GetBody())
      continue;
    KC_Matrix44 locTransform = p->GetBody()->GetTransform();
    locTransform(3, 1) -= locDifference;
    p->GetBody()->SetTransform(locTransform);
    p->UpdateVisualRep();
  }
  // Stored only after a real move, so that small increases add up until they reach the threshold.
  mySunkDepth = aDepth;
}

KP_RigidBody* SYP_PhysRep::FindBodyByPartName(const char* aName) const
{
  // The match is exact, including letter case, and the first part of that name decides, even if it
  // has no body.
  for (int i = 0; i < myParts.Count(); ++i)
    if (strcmp(myParts[i]->GetBoneName(), aName ? aName : "") == 0)
      return myParts[i]->GetBody();
  return nullptr;
}

float SYP_PhysRep::GetTeleportDistance()
{
  return ourTeleportDistance;
}

// The name alone is the key: the template is looked at only on a miss, so the first model to use a
// name settles the data for later ones.
SYP_PhysRep::CacheEntry* SYP_PhysRep::FindOrCreateCacheEntry(const char* aPhysicsName,
                                                             const KR_TemplateObject* aTemplate)
{
  const KC_String locName = locCacheName(aPhysicsName);
  for (int i = 0; i < ourCache.Count(); ++i)
    if (ourCache[i]->myName == locName)
      return ourCache[i];
  CacheEntry* locEntry = new CacheEntry();
  locEntry->myName = locName;
  bool locRead = false;
  const KR_DataBlock* locBlock = aTemplate ? aTemplate->FindDataBlock("physics") : nullptr;
  // A template block with data takes precedence. If it cannot be parsed, the document of that name
  // is not tried.
  if (locBlock && locBlock->myData.Count() > 0)
    locRead = locEntry->myData.ReadFromMemory(&locBlock->myData[0], (uint32_t)locBlock->myData.Count());
  else if (!locName.IsEmpty())
  {
    Zek* locDocument = Zek::Create(locName, false);
    if (locDocument)
    {
      locRead = locEntry->myData.ReadFromZek(locDocument);
      delete locDocument;
    }
  }
  if (!locRead)
  {
    // Nothing read: no entry, so that a later attempt (a file that appears)
    // may still succeed.
    delete locEntry;
    return nullptr;
  }
  ourCache.Add(locEntry);
  return locEntry;
}

// An entry that exists already wins, and then someData is not used.
SYP_PhysRep::CacheEntry* SYP_PhysRep::AddCacheEntry(const char* aPhysicsName, const ZA3D_PhysicsData& someData)
{
  const KC_String locName = locCacheName(aPhysicsName);
  for (int i = 0; i < ourCache.Count(); ++i)
    if (ourCache[i]->myName == locName)
      return ourCache[i];
  CacheEntry* locEntry = new CacheEntry();
  locEntry->myName = locName;
  locEntry->myData = someData;
  ourCache.Add(locEntry);
  return locEntry;
}

void SYP_PhysRep::PurgeEmptyCacheEntries()
{
  // Runs backwards, because removing an entry shifts the ones after it.
  for (int i = ourCache.Count() - 1; i >= 0; --i)
  {
    if (!ourCache[i]->myEmptyFlag)
      continue;
    for (int s = 0; s < ourCache[i]->myShapes.Count(); ++s)
      if (ourCache[i]->myShapes[s])
        ourCache[i]->myShapes[s]->Release();
    delete ourCache[i];
    ourCache.RemoveAtIndex(i);
  }
}

// Deletes the entries whatever their use count, so the representations must be gone first: their
// destructor still writes to the entry.
void SYP_PhysRep::ClearCache()
{
  for (int i = 0; i < ourCache.Count(); ++i)
  {
    for (int s = 0; s < ourCache[i]->myShapes.Count(); ++s)
      if (ourCache[i]->myShapes[s])
        ourCache[i]->myShapes[s]->Release();
    delete ourCache[i];
  }
  ourCache.RemoveAll();
}

void SYP_PhysRep::DestroyCache()
{
  PurgeEmptyCacheEntries();
  ClearCache();
}

KP_Object* SYP_PhysRep::GetCachedShape(int anIndex) const
{
  if (!myCacheEntry || anIndex < 0 || anIndex >= myCacheEntry->myShapes.Count())
    return nullptr;
  KP_Object* locShape = myCacheEntry->myShapes[anIndex];
  // The caller gets a reference of its own and has to release it; the cache keeps the other.
  if (locShape)
    locShape->AddRef();
  return locShape;
}

void SYP_PhysRep::SetCachedShape(int anIndex, KP_Object* aShape)
{
  if (!myCacheEntry || anIndex < 0)
    return;
  // Fills the gap with nulls so that the slot exists: index 3 in an empty list adds four.
  while (myCacheEntry->myShapes.Count() <= anIndex)
    myCacheEntry->myShapes.Add(nullptr);
  KP_Object*& locSlot = myCacheEntry->myShapes[anIndex];
  // Needed for more than speed: releasing the old shape first could destroy the very object that
  // is about to be stored.
  if (locSlot == aShape)
    return;
  if (locSlot)
    locSlot->Release();
  locSlot = aShape;
  // The cache adds its own reference, so the caller still has to release the one it holds.
  if (aShape)
    aShape->AddRef();
}
