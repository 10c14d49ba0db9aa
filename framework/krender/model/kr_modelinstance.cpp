/*
 * Creates instances of a loaded template, switches their bones between spline states and draws
 * their meshes. Create binds through SetTemplate, which fills the per-bone arrays in template
 * order, so one index means the same bone in the template, myBones, myParts and myBoneMatrices.
 * State changes store a state index and a start time, and UpdateBone turns these into a matrix
 * through a blend or the state's spline. SyncParts then copies matrices and visibility out of
 * myBones; Render reads that visibility, so Update has to run first for a change to show.
 */
#include "kr_modelinstance.h"

#include "kc_assert.h"
#include "ki_time.h"
#include "kr_expvariabletable.h"
#include "kr_indexbuffer.h"
#include "kr_mesh.h"
#include "kr_splinepath.h"
#include "kr_quaternion.h"
#include "kr_render.h"
#include "kr_templateobject.h"
#include "kr_vertexbuffer.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace
{
  std::atomic<uint32_t> locNextId{1};

  // Steps a linear congruential generator from a fixed seed, so a program run yields the same
  // sequence each time, beginning at about 0.231. Both 0 and 1 can come out.
  float locDefaultRandom()
  {
    static uint32_t ourSeed = 12345;
    ourSeed = ourSeed * 214013u + 2531011u;
    return float((ourSeed >> 16) & 0x7FFF) / 32767.0f;
  }

  // Lowers each byte above 96 by 32, whether or not it is a letter: 0x61 becomes 0x41.
  uint32_t locUpperTag(uint32_t aTag)
  {
    uint32_t locResult = 0;
    for (int i = 0; i < 4; ++i)
    {
      uint32_t locChar = (aTag >> (8 * i)) & 0xFF;
      if (locChar > 96)
        locChar -= 32;
      locResult |= locChar << (8 * i);
    }
    return locResult;
  }

  // The variant v of a compound tag: letter k lower-cased when bit k of v is set.
  uint32_t locVariantTag(uint32_t aTag, int aVariant)
  {
    // Adding 32 gives the lower-case letter only if the tag comes in upper case. Variant 5, binary
    // 101, changes the bytes 0 and 2.
    uint32_t locResult = aTag;
    for (int k = 0; k < 4; ++k)
      if (aVariant & (1 << k))
        locResult += 32u << (8 * k);
    return locResult;
  }
}

float (*KR_ModelInstance::ourRandom)() = &locDefaultRandom;

KR_ModelInstance* KR_ModelInstance::Create(const char* aFileName, int aLoadFlags)
{
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(aFileName, aLoadFlags);
  if (!locTemplate)
    return nullptr;
  KR_ModelInstance* locInstance = new KR_ModelInstance();
  const bool locBound = locInstance->SetTemplate(locTemplate);
  // SetTemplate takes a reference of its own, so the one held here is given back whether binding
  // worked or not.
  locTemplate->Release();
  if (!locBound)
  {
    delete locInstance;
    return nullptr;
  }
  return locInstance;
}

KR_ModelInstance::KR_ModelInstance()
  : myMatrix(KC_Matrix44::Identity()), myId(locNextId++), myColor(0xFF000000), myTemplate(nullptr)
{
}

KR_ModelInstance::~KR_ModelInstance()
{
  // Blends were set up with splines of the template, so they go before the template reference is
  // released.
  for (Bone& locBone : myBones)
    delete locBone.myBlend;
  for (KR_ExpFunc* locExpression : myExpressions)
    delete locExpression;
  if (myTemplate)
    myTemplate->Release();
}

bool KR_ModelInstance::SetTemplate(KR_TemplateObject* aTemplate)
{
  KC_ASSERT(myTemplate == nullptr);
  if (myTemplate || !aTemplate)
    return false;
  aTemplate->AddRef();
  myTemplate = aTemplate;
  myBones.resize(size_t(aTemplate->GetNumBones()));
  for (int i = 0; i < aTemplate->GetNumBones(); ++i)
  {
    Bone& locBone = myBones[size_t(i)];
    const KR_TemplateBone& locSource = aTemplate->GetBone(i);
    locBone.myMatrix = KC_Matrix44::Identity();
    // Speeds are copied per bone because the time scale in the shared spline is overwritten during
    // playback.
    for (const KR_BoneState* locState : locSource.myStates)
      locBone.mySpeeds.push_back(locState->mySpline->myTimeScaleValue);
    locBone.myBlend = nullptr;
    locBone.myStateStartTime = KI_Time::ourCurrentTime;
    locBone.myCurStateIndex = 0;
    locBone.mySavedStateIndex = 0;
    locBone.mySavedStateTime = 0.0f;
    locBone.myCompoundIndex = -1;
    KR_MainObjectPart locPart = {locSource.myMesh, locSource.myBoneGroupId, true};
    myParts.Add(locPart);
    myBoneMatrices.Add(KC_Matrix44::Identity());
  }
  // A start time of -1 marks a stopped clock and a duration of -1 one without a limit. The cache
  // entry with tag 0 says that no variant was chosen yet.
  myCompoundTimes.assign(aTemplate->myCompoundStateInfos.size(), CompoundTime{-1.0f, -1.0f});
  myCompoundCache.assign(aTemplate->myCompoundStateInfos.size(), CompoundCache{-1, 0});
  myRadius = aTemplate->myRadius;
  for (const std::string& locText : aTemplate->myExpressions)
  {
    // Parse works on a local copy, which cuts an expression after 1023 characters. The root is
    // stored even if it stayed null, so the indices match those of the template's expressions.
    char locBuffer[1024];
    snprintf(locBuffer, sizeof(locBuffer), "%s", locText.c_str());
    KR_ExpFunc* locRoot = nullptr;
    KR_ExpVariableTable::Parse(locBuffer, &locRoot);
    myExpressions.push_back(locRoot);
  }
  // Tag 0 selects the first state of each bone and normally computes its matrix at once, so this
  // call has to wait until the arrays above are filled.
  SetState(0, -1, false, true);
  return true;
}

int KR_ModelInstance::FindChild(const char* aName) const
{
  return myTemplate && aName ? myTemplate->FindBoneNoCase(aName) : -1;
}

uint32_t KR_ModelInstance::GetCurrentStateTag(int aBone) const
{
  const KR_TemplateBone& locBone = myTemplate->GetBone(aBone);
  if (locBone.myStates.empty())
    return 0;
  return locBone.myStates[size_t(myBones[size_t(aBone)].myCurStateIndex)]->myTag;
}

// ---- States --------------------------------------------------------------------------------------

int KR_ModelInstance::PickCompound(uint32_t aStateId, uint32_t& aPlayedOut, int& aVariantOut, float aNow)
{
  aPlayedOut = aStateId;
  aVariantOut = 0;
  const std::vector<KR_CompoundStateInfo>& locInfos = myTemplate->myCompoundStateInfos;
  for (size_t c = 0; c < locInfos.size(); ++c)
  {
    if (locInfos[c].myTag != aStateId)
      continue;
    // The last threshold not above r wins, so the thresholds are expected in ascending order. With
    // 0, 0.5 and 0.8, a value of 0.6 picks variant 1. If no threshold is reached, variant 0 stays.
    const float r = ourRandom();
    for (size_t v = 0; v < locInfos[c].myThresholds.size(); ++v)
      if (locInfos[c].myThresholds[v] <= r)
        aVariantOut = int(v);
    aPlayedOut = locVariantTag(aStateId, aVariantOut);
    myCompoundTimes[c].myStartTime = aNow;
    // A duration of -2 means that the compound lasts as long as the longest state with the chosen
    // tag.
    myCompoundTimes[c].myDuration = fabsf(locInfos[c].myDuration + 2.0f) < 0.01f
                                      ? myTemplate->GetMaxStateLength(aPlayedOut)
                                      : locInfos[c].myDuration;
    return int(c);
  }
  return -1;
}

void KR_ModelInstance::StartBlend(Bone& aBone, int aFromIndex, int aToIndex, int aBoneIndex, float aFromTime,
                                  float aToTime, float aNow)
{
  const KR_TemplateBone& locSource = myTemplate->GetBone(aBoneIndex);
  KR_BoneState* locFrom = locSource.myStates[size_t(aFromIndex)];
  KR_BoneState* locTo = locSource.myStates[size_t(aToIndex)];
  locFrom->mySpline->myTimeScaleValue = aBone.mySpeeds[size_t(aFromIndex)];
  locTo->mySpline->myTimeScaleValue = aBone.mySpeeds[size_t(aToIndex)];
  // A running blend is set up again instead of being replaced, so a change in the middle of one
  // allocates nothing.
  if (!aBone.myBlend)
    aBone.myBlend = new KR_QuaternionBlend();
  aBone.myBlend->InitSplines(locFrom->mySpline, locTo->mySpline, aFromTime, aToTime, locTo->myParamA, aNow);
}

bool KR_ModelInstance::SetState(uint32_t aStateId, int aChildId, bool anOnlyOwnCompound, bool aStartEffects)
{
  if (!myTemplate)
    return false;
  // A tag in the delayed list starts at a random point inside the state; it does not wait. With
  // myMaxDelay 2.0 and a random value of 0.25, the state begins 0.5 in, which keeps instances from
  // moving in step.
  for (const KR_DelayedState& locDelayed : myTemplate->myDelayedStates)
    if (locDelayed.myTag == aStateId)
      return SetStateAtTime(aStateId, ourRandom() * locDelayed.myMaxDelay, aChildId, anOnlyOwnCompound, true);
  return SetStateInternal(aStateId, 0.0f, false, aChildId, anOnlyOwnCompound);
}

bool KR_ModelInstance::SetStateAtTime(uint32_t aStateId, float aTime, int aChildId, bool anOnlyOwnCompound,
                                      bool aStartEffects)
{
  if (!myTemplate)
    return false;
  return SetStateInternal(aStateId, aTime, true, aChildId, anOnlyOwnCompound);
}

bool KR_ModelInstance::SetStateInternal(uint32_t aStateId, float aTime, bool anAtTime, int aChildId,
                                        bool anOnlyOwnCompound)
{
  const float locNow = KI_Time::ourCurrentTime;
  uint32_t locPlayed = aStateId;
  int locVariant = 0;
  const int locCompound = aStateId != 0 ? PickCompound(aStateId, locPlayed, locVariant, locNow) : -1;
  bool locFound = false;
  const int locFirst = aChildId < 0 ? 0 : aChildId;
  const int locLast = aChildId < 0 ? myTemplate->GetNumBones() : aChildId + 1;
  KC_ASSERT(locLast <= myTemplate->GetNumBones());
  for (int i = locFirst; i < locLast && i < myTemplate->GetNumBones(); ++i)
  {
    const KR_TemplateBone& locSource = myTemplate->GetBone(i);
    Bone& locBone = myBones[size_t(i)];
    if (locSource.myStates.empty())
      continue;
    // Bones playing a different compound are left alone, while bones that play none may still be
    // switched.
    if (anOnlyOwnCompound && locBone.myCompoundIndex != -1 && locBone.myCompoundIndex != locCompound)
      continue;
    int j = 0;
    if (aStateId != 0)
    {
      j = -1;
      // The first match in the list wins: either the exact variant tag, or a state with the plain
      // tag whose myParamE lies below the variant. For variant 2, a plain state with myParamE 1
      // matches. A bone without a match keeps its current state.
      for (size_t s = 0; s < locSource.myStates.size() && j < 0; ++s)
      {
        const KR_BoneState& locState = *locSource.myStates[s];
        if (locState.myTag == locPlayed ||
            (locCompound >= 0 && locState.myTag == aStateId && int(locState.myParamE) < locVariant))
          j = int(s);
      }
      if (j < 0)
        continue;
    }
    locFound = true;
    const KR_BoneState& locCurrent = *locSource.myStates[size_t(locBone.myCurStateIndex)];
    const KR_BoneState& locNew = *locSource.myStates[size_t(j)];
    const float locPlayedTime = locNow - locBone.myStateStartTime;
    if (locCurrent.myFlagB && locBone.mySavedStateIndex != locBone.myCurStateIndex)
    {
      locBone.mySavedStateIndex = locBone.myCurStateIndex;
      locBone.mySavedStateTime = locPlayedTime;
    }
    float locOffset = 0.0f;
    if (anAtTime)
      locOffset = aTime;
    else
    {
      if (aStateId != 0 && locCurrent.mySpline->IsLooping() && locNew.mySpline->IsLooping() && !locNew.myFlagA &&
          !anOnlyOwnCompound)
      {
        // Keeps two loops in phase although their speeds differ. After 3.25 at speed 1, f is 0.25;
        // a new speed of 2 gives an offset of 0.125, and 0.125 * 2 is again 0.25.
        const float f = locPlayedTime - floorf(locPlayedTime);
        locOffset = (f / locBone.mySpeeds[size_t(j)]) * locBone.mySpeeds[size_t(locBone.myCurStateIndex)];
      }
      // A bone already in the wanted state goes on undisturbed, keeping its start time and
      // compound index; myFlagA forces a restart instead.
      if (j == locBone.myCurStateIndex && !locNew.myFlagA)
        continue;
    }
    // Places the bone at the start of its first state without waiting for an update. Ascending
    // order matters, because a parent with a lower index must have its matrix before the child
    // uses it.
    if (aStateId == 0 && !anAtTime)
    {
      KC_Matrix44 locLocal = KC_Matrix44::Identity();
      locNew.mySpline->EvaluateMatrix(0.0f, locLocal);
      const KC_Matrix44& locParent =
        locNew.myParentBone >= 0 && locNew.myParentBone < i ? myBones[size_t(locNew.myParentBone)].myMatrix : myMatrix;
      locBone.myMatrix = locLocal * locParent;
    }
    if (aStateId != 0 && locNew.myParentBone == locCurrent.myParentBone && locNew.myParamA > KI_Time::ourElapsedTime &&
        locNew.myVisible)
      StartBlend(locBone, locBone.myCurStateIndex, j, i, locPlayedTime, locOffset, locNow);
    else
    {
      delete locBone.myBlend;
      locBone.myBlend = nullptr;
    }
    locBone.myStateStartTime = locNow - locOffset;
    locBone.myCurStateIndex = j;
    // Holds back the compound's timeout while a state plays that returns to the saved one. At time
    // 20 with a length of 2, the start time moves to 22.2, so a duration of 5 ends after 27.2.
    // This reads the old compound index and must precede the assignment below.
    if (locBone.myCompoundIndex >= 0 && locNew.myNextState == -2 &&
        myCompoundTimes[size_t(locBone.myCompoundIndex)].myStartTime > 0.0f)
    {
      CompoundTime& locTime = myCompoundTimes[size_t(locBone.myCompoundIndex)];
      const float locLater = locNow + 1.1f * locNew.mySpline->GetLength();
      locTime.myStartTime = locTime.myStartTime > locLater ? locTime.myStartTime : locLater;
    }
    locBone.myCompoundIndex = locCompound;
  }
  return locFound;
}

int KR_ModelInstance::GetNextStateIndex(int aBone, int aFrom)
{
  const KR_TemplateBone& locSource = myTemplate->GetBone(aBone);
  Bone& locBone = myBones[size_t(aBone)];
  int locNext = locSource.myStates[size_t(aFrom)]->myNextState;
  // -2 means back to the saved state. An index still outside the list, such as -1, keeps the bone
  // where it is.
  if (locNext == -2)
    locNext = locBone.mySavedStateIndex;
  if (locNext < 0 || size_t(locNext) >= locSource.myStates.size())
    return aFrom;
  const uint32_t locUpper = locUpperTag(locSource.myStates[size_t(locNext)]->myTag);
  const std::vector<KR_CompoundStateInfo>& locInfos = myTemplate->myCompoundStateInfos;
  for (size_t c = 0; c < locInfos.size(); ++c)
  {
    if (locInfos[c].myTag != locUpper)
      continue;
    // Lets bones of one compound agree on a variant. The choice made earlier in this frame comes
    // first, then the variant another bone is already playing, and only then a new random one.
    // Without this order, bones advancing in the same frame could split up over different
    // variants.
    uint32_t locTaken = 0;
    if (myCompoundCache[c].myFrame == KR_Render::ourFrameCount)
      locTaken = myCompoundCache[c].myTag;
    else
    {
      for (int b = 0; b < myTemplate->GetNumBones() && !locTaken; ++b)
      {
        const uint32_t locTag = GetCurrentStateTag(b);
        if (b != aBone && locTag != 0 && locUpperTag(locTag) == locUpper)
          locTaken = locTag;
      }
      if (!locTaken)
      {
        int locVariant = 0;
        const float r = ourRandom();
        for (size_t v = 0; v < locInfos[c].myThresholds.size(); ++v)
          if (locInfos[c].myThresholds[v] <= r)
            locVariant = int(v);
        locTaken = locVariantTag(locUpper, locVariant);
      }
    }
    myCompoundCache[c] = CompoundCache{KR_Render::ourFrameCount, locTaken};
    locBone.myCompoundIndex = int(c);
    // A bone that lacks a state for the chosen variant falls back to the next state named by the
    // template.
    for (size_t s = 0; s < locSource.myStates.size(); ++s)
      if (locSource.myStates[s]->myTag == locTaken)
        return int(s);
    return locNext;
  }
  return locNext;
}

// ---- Update --------------------------------------------------------------------------------------

void KR_ModelInstance::Update(int aFlags)
{
  if (!myTemplate || (myColor >> 24) == 0)
    return;
  const float locNow = KI_Time::ourCurrentTime;
  const float locFrameTime = KI_Time::ourElapsedTime;
  // Compound states whose time ran out pick a new variant.
  const std::vector<KR_CompoundStateInfo>& locInfos = myTemplate->myCompoundStateInfos;
  for (size_t c = 0; c < locInfos.size(); ++c)
  {
    bool locPlayed = false;
    for (const Bone& locBone : myBones)
      locPlayed = locPlayed || locBone.myCompoundIndex == int(c);
    CompoundTime& locTime = myCompoundTimes[c];
    // No bone playing the compound, or a duration without limit, stops the clock, so the timeout
    // below cannot fire.
    if (!locPlayed || fabsf(locTime.myDuration + 1.0f) < 0.01f)
      locTime.myStartTime = -1.0f;
    if (locTime.myStartTime != -1.0f && locNow - locTime.myStartTime > locTime.myDuration)
      SetState(locInfos[c].myTag, -1, true, true);
  }
  for (int i = 0; i < myTemplate->GetNumBones(); ++i)
    UpdateBone(i, locNow, locFrameTime);
  SyncParts();
}

void KR_ModelInstance::UpdateBone(int aBone, float aNow, float aFrameTime)
{
  const KR_TemplateBone& locSource = myTemplate->GetBone(aBone);
  Bone& locBone = myBones[size_t(aBone)];
  if (locSource.myStates.empty())
    return;
  const KR_BoneState* locState = locSource.myStates[size_t(locBone.myCurStateIndex)];
  if (locState->myNextState != -1 && aNow - locBone.myStateStartTime > locState->myParamB)
  {
    const int locOld = locBone.myCurStateIndex;
    // Has to run before the compound check below, since it can give the bone a new compound index.
    const int g = GetNextStateIndex(aBone, locOld);
    const KR_BoneState& locNew = *locSource.myStates[size_t(g)];
    if (locBone.myCompoundIndex >= 0 &&
        fabsf(myTemplate->myCompoundStateInfos[size_t(locBone.myCompoundIndex)].myDuration + 2.0f) < 0.01f)
    {
      myCompoundTimes[size_t(locBone.myCompoundIndex)].myStartTime = aNow;
      myCompoundTimes[size_t(locBone.myCompoundIndex)].myDuration = myTemplate->GetMaxStateLength(locNew.myTag);
    }
    float locOffset = 0.0f;
    const float locPlayedTime = aNow - locBone.myStateStartTime;
    // A saved loop resumes where it would have been by now. Saved at 2.0 before an interlude of
    // 0.5, it goes on at 2.5. The saved time must be read here, before it may be replaced further
    // down.
    if (locState->myNextState == -2 && locNew.mySpline->IsLooping() && !locNew.myFlagA)
      locOffset = aNow + locBone.mySavedStateTime - locBone.myStateStartTime;
    if (locState->myParentBone == locNew.myParentBone && locNew.myParamA > aFrameTime && locNew.myVisible)
      StartBlend(locBone, locOld, g, aBone, locPlayedTime, locOffset, aNow);
    else
    {
      delete locBone.myBlend;
      locBone.myBlend = nullptr;
    }
    if (locState->myFlagB && locBone.mySavedStateIndex != locOld)
    {
      locBone.mySavedStateIndex = locOld;
      locBone.mySavedStateTime = locPlayedTime;
    }
    locBone.myCurStateIndex = g;
    locBone.myStateStartTime = aNow - locOffset;
    locState = &locNew;
  }
  KC_Matrix44 locLocal = KC_Matrix44::Identity();
  if (locBone.myBlend)
  {
    // The matrix of the final blend step is still used; after that the state's spline takes over.
    if (locBone.myBlend->Update(locLocal, aNow))
    {
      delete locBone.myBlend;
      locBone.myBlend = nullptr;
    }
  }
  else
  {
    locState->mySpline->myTimeScaleValue = locBone.mySpeeds[size_t(locBone.myCurStateIndex)];
    locState->mySpline->EvaluateMatrix(aNow - locBone.myStateStartTime, locLocal);
  }
  // Only a parent with a lower index is used, because it was already evaluated in this update.
  // Otherwise the bone hangs on the object's matrix.
  const int locParent = locState->myParentBone;
  const KC_Matrix44& locParentMatrix =
    locParent >= 0 && locParent < aBone ? myBones[size_t(locParent)].myMatrix : myMatrix;
  locBone.myMatrix = locLocal * locParentMatrix;
}

void KR_ModelInstance::SyncParts()
{
  for (int i = 0; i < myTemplate->GetNumBones(); ++i)
  {
    const KR_TemplateBone& locSource = myTemplate->GetBone(i);
    myBoneMatrices[i] = myBones[size_t(i)].myMatrix;
    myParts[i].myVisibleFlag =
      !locSource.myStates.empty() && locSource.myStates[size_t(myBones[size_t(i)].myCurStateIndex)]->myVisible;
  }
  myCenter = KC_Vector3f(myMatrix(3, 0), myMatrix(3, 1), myMatrix(3, 2));
}

int KR_ModelInstance::Render(int aFlags)
{
  KR_Render* locRender = KR_Render::GetInstance();
  // -1 means that drawing was not attempted, for lack of a template or renderer or because the
  // alpha is 0. A result of 0 means that no bone had a mesh to draw.
  if (!myTemplate || !locRender || (myColor >> 24) == 0)
    return -1;
  int locDrawn = 0;
  for (int i = 0; i < myTemplate->GetNumBones(); ++i)
  {
    const KR_TemplateBone& locSource = myTemplate->GetBone(i);
    KR_Mesh* locMesh = locSource.myMesh;
    // A skinned group draws once, with its first bone.
    if (!locMesh || !myParts[i].myVisibleFlag || (locSource.myFlags & KR_TemplateObject::BONEFLAG_SAME_GROUP))
      continue;
    // These checks also cover the access to myLods[0] below, the one level this method draws.
    if (!locMesh->myDeviceVertices || !locMesh->myDeviceIndices || locMesh->myNumLods == 0)
      continue;
    const KR_MeshLod& locLod = locMesh->myLods[0];
    KR_VertexBufferList locList = {{locMesh->myDeviceVertices, nullptr, nullptr, nullptr}, 1};
    locRender->DrawIndexedVertexBufferRange(locList, locMesh->myDeviceIndices, int(locMesh->myMeshIndexType),
                                            int(locLod.myFirstVert), int(locLod.myNumVerts), int(locLod.myFirstIndex),
                                            KR_GetPrimitiveCount(int(locMesh->myMeshIndexType), int(locLod.myNumIndices), 0),
                                            locLod.myCacheMisses);
    ++locDrawn;
  }
  return locDrawn;
}
