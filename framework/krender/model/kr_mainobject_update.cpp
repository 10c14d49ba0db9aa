// The per-frame half of a main object: bone timing, blends, overrides,
// ground following, child objects, the update level of detail, bone flags,
// radius and lights. Binding and states are kr_mainobject.cpp, drawing
// kr_mainobject_render.cpp.
#include "kr_mainobject.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_light.h"
#include "kr_mainobject_parts.h"
#include "kr_math.h"
#include "kr_mesh.h"
#include "kr_particleemitter.h"
#include "kr_quaternion.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_splinepath.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacetexturelist.h"
#include "kr_templateobject.h"
#include "kr_texture.h"
#include "kr_vertexshader.h"
#include "kr_view.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
  // The bone flags that make a bone worth evaluating.
  const uint8_t locBoneWorkMask = 0x1b;
  const int locReducedRatePeriod = 12;
  // UpdateBone may skip a bone only once its idle count exceeds this, so from 6 on.
  const int locIdleThreshold = 5;

  float locDistanceSquared(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
  }

  KC_Vector3f locRow(const KC_Matrix44& aMatrix, int aRow)
  {
    return KC_Vector3f(aMatrix(aRow, 0), aMatrix(aRow, 1), aMatrix(aRow, 2));
  }

  void locSetRow(KC_Matrix44& aMatrix, int aRow, const KC_Vector3f& aValue)
  {
    aMatrix(aRow, 0) = aValue.x;
    aMatrix(aRow, 1) = aValue.y;
    aMatrix(aRow, 2) = aValue.z;
  }

  KC_Vector3f locCross(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    return KC_Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  }

  // Scales along the object's own axes by multiplying rows 0 to 2. Row 3 is left alone, so the
  // object grows around its origin and keeps its position.
  KC_Matrix44 locScaledRows(const KC_Matrix44& aMatrix, const KC_Vector3f& aScale)
  {
    KC_Matrix44 locResult = aMatrix;
    for (int c = 0; c < 4; ++c)
    {
      locResult(0, c) *= aScale.x;
      locResult(1, c) *= aScale.y;
      locResult(2, c) *= aScale.z;
    }
    return locResult;
  }
}

// ---- Update -------------------------------------------------------------------------------------

int KR_MainObject::Update(int aFlags)
{
  if ((myColor >> 24) == 0)
    return 0;
  return UpdateWithParent(myMatrix, aFlags);
}

int KR_MainObject::UpdateScaled(const KC_Vector3f& aScale, int aFlags)
{
  if ((myColor >> 24) == 0)
    return -1;
  // The scale travels only in the parent matrix. myMatrix stays unscaled, so the movement checks
  // in the update go on comparing the plain matrix.
  return UpdateWithParent(locScaledRows(myMatrix, aScale), aFlags);
}

// Decides whether the bones are evaluated on this call. The farther away the object is for its
// size, the longer the period n, up to 15 calls. Without a view, with the feature off or under a
// forced update, the answer is yes and the countdown stays untouched.
bool KR_MainObject::UpdateLevelOfDetail()
{
  const KR_View* locView = KR_View::ourCurrentView;
  if (!ourUpdateLodEnabled || !locView || ourForceUpdate)
    return true;
  int n = 0;
  if (!(myFlags & FLAG_FULL_RATE))
  {
    const float d = sqrtf(locDistanceSquared(GetPosition(), locRow(locView->myCamera.myMatrix, 3)));
    float m = 0.0f;
    // myPrevMatrix is stored only when bones are evaluated, so m sums the squared change since
    // then and can build up over skipped calls. Row 1 does not count.
    for (int r : {0, 2, 3})
      for (int c = 0; c < 3; ++c)
      {
        const float locDelta = myMatrix(r, c) - myPrevMatrix(r, c);
        m += locDelta * locDelta;
      }
    // A larger s means a shorter period. Movement raises s with its size, a still but animated or
    // overridden object gets r plus the scaled r, and an object at rest gets 0, which leaves only
    // ourUpdateLodBase as the divisor. With s + ourUpdateLodBase = 10 and d = 35, n is 3.
    const float r = myRadius;
    float s = 0.0f;
    if (m >= 0.001f)
      s = (sqrtf(m) + 1.0f) * r * ourUpdateLodScale + r;
    else if (myFlags & (FLAG_ANIMATED | FLAG_OVERRIDDEN))
      s = r + r * ourUpdateLodScale;
    n = int(d / (s + ourUpdateLodBase));
    if (myRenderCount == 0)
      n *= 2;
    if (n > 15)
      n = 15;
  }
  // A shorter period takes effect at once, a longer one only after the running countdown ends.
  // While n stays 3 the countdown goes 3, 2, 1, 0: two calls are skipped and the third evaluates.
  // A steady n of 0 or 1 evaluates on every call.
  myUpdateCountdown = n < myUpdateCountdown ? n : myUpdateCountdown - 1;
  if (myUpdateCountdown >= 1)
  {
    ++ourSkippedUpdates;
    return false;
  }
  myUpdateCountdown = n;
  return true;
}

// Sets compound states again when their time has run out. A start time of -1 means the clock is
// stopped, which also happens when no bone plays the compound; a duration of -1 means no limit.
// With start 10 and duration 4, the first call after 14 sets the state again.
void KR_MainObject::UpdateCompoundTimes(float aNow)
{
  const KC_GrowingArray<KR_CompoundStateInfo>& locInfos = myTemplate->myCompoundStateInfos;
  for (int c = 0; c < locInfos.Count(); ++c)
  {
    bool locPlayed = false;
    for (const Bone& locBone : myBones)
      locPlayed = locPlayed || locBone.myCompoundIndex == int(c);
    CompoundTime& locTime = myCompoundTimes[c];
    if (!locPlayed || fabsf(locTime.myDuration + 1.0f) < 0.01f)
      locTime.myStartTime = -1.0f;
    if (locTime.myStartTime != -1.0f && aNow - locTime.myStartTime > locTime.myDuration)
      SetState(locInfos[c].myTag, -1, true, true);
  }
}

// Bones are evaluated at most once a frame unless ourForceUpdate is set, while child objects,
// emitters, requested lights and a stale radius are handled on each call. A result of 1 does not
// mean that bones were evaluated.
int KR_MainObject::UpdateWithParent(const KC_Matrix44& aParent, int aFlags)
{
  if (!myTemplate)
    return 0;
  const int locFrame = KR_Render::ourFrameCount;
  if (myFlags & FLAG_FROZEN)
    myLastUpdateFrame = locFrame;
  if (myLastUpdateFrame != locFrame || ourForceUpdate)
  {
    if (myNumBonesAtBind != myTemplate->GetNumBones())
    {
      // The template was reloaded: bind it again.
      KR_TemplateObject* locTemplate = myTemplate;
      // This reference keeps the template alive across Unbind. Bind can leave myTemplate null,
      // hence the second test afterwards.
      locTemplate->AddRef();
      Unbind();
      Bind(locTemplate, false);
      locTemplate->Release();
      if (!myTemplate)
        return 0;
    }
    if (!(myFlags & FLAG_BONEFLAGS_VALID))
      CalcBoneFlags();
    // Has to come first: it reads myRenderCount, FLAG_ANIMATED and FLAG_OVERRIDDEN as the last
    // update left them, and the lines below clear them.
    const bool locUpdateBones = UpdateLevelOfDetail();
    ++ourUpdatedObjects;
    myRenderCount = 0;
    myParticleCount = 0;
    myLastUpdateFrame = locFrame;
    if (locUpdateBones)
    {
      const float locNow = KI_Time::ourCurrentTime;
      const float locFrameTime = KI_Time::ourElapsedTime;
      myFlags &= ~(FLAG_ANIMATED | FLAG_OVERRIDDEN);
      bool locMoved = false;
      // Except for bones marked for every update, ground heights are asked for again only if the
      // object moved since its last evaluated update or FLAG_GETY_ALWAYS is set. The comparison
      // must come before myPrevMatrix is overwritten below.
      if ((myFlags & FLAG_GETY_ENABLED) && (myFlags & FLAG_HAS_GETY_BONES) && ourGetYForBones)
      {
        locMoved = (myFlags & FLAG_GETY_ALWAYS) != 0;
        for (int r = 0; r < 4 && !locMoved; ++r)
          for (int c = 0; c < 3 && !locMoved; ++c)
            locMoved = myMatrix(r, c) != myPrevMatrix(r, c);
      }
      const KC_Vector3f locOldPosition = locRow(myPrevMatrix, 3);
      myPrevMatrix = myMatrix;
      UpdateCompoundTimes(locNow);
      // Spreads the full passes by id. An object with id 5 makes one when the counter is 5, 17 or
      // 29 and reduced ones in between, so objects with neighbouring ids do not peak on the same
      // count.
      const bool locReduced =
        ((myUpdateCounter - myId) % uint32_t(locReducedRatePeriod)) != 0 && !ourForceUpdate;
      ++myUpdateCounter;
      for (int i = 0; i < GetNumBones(); ++i)
      {
        // A state change earlier in this loop makes the flags stale: from
        // then on every bone is evaluated.
        if ((myFlags & FLAG_BONEFLAGS_VALID) && !(myBoneFlags[i] & locBoneWorkMask))
          continue;
        UpdateBone(i, aParent, locNow, locFrameTime, locMoved, locOldPosition, locReduced);
      }
    }
  }
  UpdateChildObjects(aParent, aFlags);
  UpdateEmitters();
  if (aFlags & 1)
    UpdateLights(aParent);
  // Comes after UpdateLights, which marks the radius stale when a light's range is animated, so
  // the new range counts in the same call.
  if (myFlags & FLAG_RADIUS_STALE)
  {
    CalcRadius();
    myFlags &= ~FLAG_RADIUS_STALE;
  }
  return 1;
}

void KR_MainObject::AdvanceState(int aBone, float aNow, float aFrameTime)
{
  const KR_TemplateBone& locSource = myTemplate->GetBone(aBone);
  Bone& locBone = myBones[aBone];
  const int locOld = locBone.myCurStateIndex;
  const KR_BoneState& locState = *locSource.myStates[locOld];
  const int g = GetNextStateIndex(aBone, locOld);
  const KR_BoneState& locNew = *locSource.myStates[g];
  // A duration of -2 in the template stands for the length of the state itself, so the compound's
  // clock restarts with the longest state length found for the new tag.
  if (locBone.myCompoundIndex >= 0 &&
      fabsf(myTemplate->myCompoundStateInfos[locBone.myCompoundIndex].myDuration + 2.0f) < 0.01f)
  {
    myCompoundTimes[locBone.myCompoundIndex].myStartTime = aNow;
    myCompoundTimes[locBone.myCompoundIndex].myDuration = myTemplate->GetMaxStateLength(locNew.myTag);
  }
  if (myBoneIdle.Count() > 0)
    myBoneIdle[aBone] = 0;
  float locOffset = 0.0f;
  const float locPlayedTime = aNow - locBone.myStateStartTime;
  if (!locBone.myOverrideOrientation)
  {
    // Resumes the saved looping state as if it had kept running: its saved time plus the time the
    // interlude played. Saved at 3.0 and away for 1.5 gives 4.5, and the start time is then set
    // 4.5 into the past.
    if (locState.myNextState == -2 && locNew.mySpline->IsLooping() && !locNew.myFlagA)
      locOffset = aNow + locBone.mySavedStateTime - locBone.myStateStartTime;
    // A blend needs both states under the same parent bone, since it mixes matrices local to that
    // parent. One that would not outlast a frame, or that leads to an invisible state, gives way
    // to a direct switch.
    if (locState.myParentBone == locNew.myParentBone && locNew.myParamA > aFrameTime && locNew.myVisible)
      StartBlend(locBone, locOld, g, aBone, locPlayedTime, locOffset, aNow);
    else
    {
      delete locBone.myBlend;
      locBone.myBlend = nullptr;
    }
  }
  // Must follow the lines above, which still read the older saved time. A state that is already
  // the saved one keeps the time stored before.
  if (locState.myFlagB && locBone.mySavedStateIndex != locOld)
  {
    locBone.mySavedStateIndex = locOld;
    locBone.mySavedStateTime = locPlayedTime;
  }
  KC_ASSERT_TEXT(g < int(locSource.myStates.Count()), "j < tbon->myNumStates");
  locBone.myCurStateIndex = g;
  myFlags &= ~FLAG_BONEFLAGS_VALID;
  locBone.myStateStartTime = aNow - locOffset;
  ApplyEffects(aBone, true);
}

// Builds the matrix in a fixed order: state change, local matrix from blend or spline, parent,
// overrides, ground, then emitters. Later steps replace rows written by earlier ones, so the order
// decides which value wins.
void KR_MainObject::UpdateBone(int aBone, const KC_Matrix44& aParent, float aNow, float aFrameTime, bool aMoved,
                               const KC_Vector3f& anOldPosition, bool aReduced)
{
  const KR_TemplateBone& locSource = myTemplate->GetBone(aBone);
  Bone& locBone = myBones[aBone];
  if (locSource.myStates.Count() == 0)
    return;
  const uint8_t locBoneFlags = myBoneFlags.Count() == 0 ? 0 : myBoneFlags[aBone];
  // Bones no drawn level of detail needed lately only follow the object.
  if (aReduced && myBoneIdle.Count() > 0 && !(locBoneFlags & (BONE_ADVANCES | BONE_HAS_EFFECTS)) &&
      myBoneIdle[aBone] > locIdleThreshold)
  {
    // A follow-only bone is shifted by the object's step but not turned; other idle bones keep
    // their old matrix.
    if (locSource.myFlags & BONEGETY_FOLLOW_ONLY)
    {
      const KC_Vector3f locDelta = GetPosition() - anOldPosition;
      locSetRow(locBone.myMatrix, 3, locRow(locBone.myMatrix, 3) + locDelta);
    }
    return;
  }
  const KR_BoneState* locState = locSource.myStates[locBone.myCurStateIndex];
  if (locState->myNextState != -1 && aNow - locBone.myStateStartTime > locState->myParamB)
  {
    AdvanceState(aBone, aNow, aFrameTime);
    locState = locSource.myStates[locBone.myCurStateIndex];
  }
  if (!locState->myVisible && !(locBoneFlags & BONE_NEEDED))
    return;
  const bool locLoopPassed = RestartsLoop(aBone, *locState, aNow, aFrameTime);
  KC_Matrix44 locLocal = KC_Matrix44::Identity();
  if (locBone.myBlend)
  {
    // A true result ends the blend. Its last matrix is still used here, and the next evaluation
    // reads the spline alone.
    if (locBone.myBlend->Update(locLocal, aNow))
    {
      delete locBone.myBlend;
      locBone.myBlend = nullptr;
    }
  }
  else
  {
    // The spline belongs to the template and can serve several instances, so this bone's own speed
    // has to be written before the evaluation.
    locState->mySpline->myTimeScaleValue = locBone.mySpeeds[locBone.myCurStateIndex];
    locState->mySpline->EvaluateMatrix(aNow - locBone.myStateStartTime, locLocal);
  }
  if (locState->mySpline->GetAnimatedChannels() != 0)
    myFlags |= FLAG_ANIMATED;
  locBone.myMatrix = locLocal * GetParentMatrix(locState->myParentBone, aBone, aParent);
  // Overrides replace rows after the parent was applied, so their values are in the space of the
  // finished matrix, not relative to the parent bone.
  if (locBone.myOverrideOrientation)
  {
    for (int r = 0; r < 3; ++r)
      locSetRow(locBone.myMatrix, r, (*locBone.myOverrideOrientation)[r]);
    myFlags |= FLAG_OVERRIDDEN;
  }
  if (locBone.myOverridePosition)
  {
    locSetRow(locBone.myMatrix, 3, *locBone.myOverridePosition);
    myFlags |= FLAG_OVERRIDDEN;
  }
  if ((myFlags & FLAG_GETY_ENABLED) && locBone.myGetY && ourGetYForBones && !locBone.myOverridePosition)
    FollowGround(aBone, aMoved);
  // A looping state that began again starts its emitters again, where the
  // bone now is.
  if (locLoopPassed)
    for (int i = 0; i < myEmitters.Count(); ++i)
      if (myEmitters[i] && myTemplate->myParticleRefs[i].myBone == aBone &&
          myTemplate->myParticleRefs[i].myStateTag == locState->myTag)
        StartEmitter(i);
}

// Tells whether a looping state began a new round within the last frame, for a bone with an
// emitter tied to that state. With speed 0.5, 4.01 s played and a frame of 0.02, t is 2.005 and
// its fraction 0.005 is within 0.01; one frame later 0.015 is not.
bool KR_MainObject::RestartsLoop(int aBone, const KR_BoneState& aState, float aNow, float aFrameTime) const
{
  if (!aState.mySpline->IsLooping())
    return false;
  bool locHasEmitter = false;
  for (int i = 0; i < myEmitters.Count() && !locHasEmitter; ++i)
    locHasEmitter = myEmitters[i] && myTemplate->myParticleRefs[i].myBone == aBone &&
                    myTemplate->myParticleRefs[i].myStateTag == aState.myTag;
  if (!locHasEmitter)
    return false;
  const Bone& locBone = myBones[aBone];
  const float locSpeed = locBone.mySpeeds[locBone.myCurStateIndex];
  const float t = locSpeed * (aNow - locBone.myStateStartTime);
  return t - floorf(t) <= locSpeed * aFrameTime;
}

void KR_MainObject::FollowGround(int aBone, bool aMoved)
{
  const KR_TemplateBone& locSource = myTemplate->GetBone(aBone);
  Bone& locBone = myBones[aBone];
  const uint32_t locFlags = locSource.myFlags;
  const float y = locBone.myMatrix(3, 1);
  if (aMoved || (locFlags & BONEGETY_EVERY_UPDATE))
  {
    KC_ASSERT(ourGetYForBones != NULL && ourGetYAndNormalForBones != NULL);
    // The template flags also carry the query flags. After the shift the mask keeps bit 0 and bits
    // 8 to 26, which are bits 5 and 13 to 31 of the template flags.
    const int locQueryFlags = int((locFlags >> 5) & 0x7FFFF01);
    const KC_Vector3f locPosition = locRow(locBone.myMatrix, 3);
    if ((locFlags & BONEGETY_ALIGN) && ourGetYAndNormalForBones)
      locBone.myGetY->myGroundY = ourGetYAndNormalForBones(locPosition, &locBone.myGetY->myNormal, locQueryFlags);
    else
      locBone.myGetY->myGroundY = ourGetYForBones(locPosition, locQueryFlags);
  }
  const float locGround = locBone.myGetY->myGroundY;
  const float locOffset = locSource.myAuxValues[0];
  const float locUp = locSource.myAuxValues[1];
  const float locDown = locSource.myAuxValues[2];
  // Alpha is full up to half of locDown and falls to 0 at locDown. With locDown = 4, a distance of
  // 3 gives 2 * int(63.75) = 126. The distance is taken from the height before the bone is moved.
  if (locFlags & BONEGETY_FADE)
  {
    const float e = fabsf(locGround - y);
    unsigned locAlpha = 255;
    if (e > locDown / 2.0f)
    {
      const int locValue = 2 * int(255.0f * (1.0f - e / locDown));
      locAlpha = locValue < 0 ? 0u : unsigned(locValue > 255 ? 255 : locValue);
    }
    SetAlpha(locAlpha, aBone);
  }
  // Limits how far the ground may pull the bone. With y = 10, locUp = 1 and locDown = 3, ground at
  // 12 gives 11 and ground at 5 gives 7. The offset is added afterwards, outside these limits.
  float h = locGround > y - locDown ? locGround : y - locDown;
  h = h < y + locUp ? h : y + locUp;
  if (locFlags & BONEGETY_ON_GROUND)
    locBone.myMatrix(3, 1) = h + locOffset;
  // Tilts the bone to the ground normal and keeps its heading, which is why the old row 2 must be
  // read before it is replaced. On flat ground (0,1,0) x (0,0,1) gives (1,0,0) for row 0, and
  // crossing that with the normal gives (0,0,1) again.
  if (locFlags & BONEGETY_ALIGN)
  {
    const KC_Vector3f locUpAxis = locBone.myGetY->myNormal;
    locSetRow(locBone.myMatrix, 1, locUpAxis);
    const KC_Vector3f locRow0 = locCross(locUpAxis, locRow(locBone.myMatrix, 2));
    locSetRow(locBone.myMatrix, 0, locRow0);
    locSetRow(locBone.myMatrix, 2, locCross(locRow0, locUpAxis));
  }
}

void KR_MainObject::UpdateChildObjects(const KC_Matrix44& aParent, int aFlags)
{
  const float locNow = KI_Time::ourCurrentTime;
  for (ChildObject* locChild : myChildObjects)
  {
    // An active child needs the matrix of its parent bone, which may have been skipped so far, so
    // the bone flags have to be worked out again.
    if ((locChild->myChildFlags & CHILD_WAITING) && locNow >= locChild->myActivateTime)
    {
      locChild->myChildFlags &= ~CHILD_WAITING;
      locChild->myChildFlags |= CHILD_ACTIVE;
      myFlags &= ~FLAG_BONEFLAGS_VALID;
    }
    if (!(locChild->myChildFlags & CHILD_ACTIVE))
      continue;
    const int locBone = locChild->myParentBoneIndex;
    const bool locOnBone = locBone >= 0 && locBone < GetNumBones();
    const KC_Matrix44& locParent = locOnBone ? myBones[locBone].myMatrix : aParent;
    KR_MainObject* locObject = locChild->myObject;
    locObject->myMatrix =
      (locChild->myChildFlags & CHILD_RELATIVE) ? locChild->myRelativeMatrix * locParent : locParent;
    const KC_Vector3f& s = locChild->myScale;
    if (s.x == 1.0f && s.y == 1.0f && s.z == 1.0f)
      locObject->Update(aFlags);
    else
      locObject->UpdateScaled(s, aFlags);
    if (locOnBone && (myBones[locBone].myColor >> 24) != 255)
      locObject->SetAlpha(myBones[locBone].myColor >> 24, -1);
  }
}

// ---- Bone flags, radius, lights -----------------------------------------------------------------

void KR_MainObject::CalcBoneFlags()
{
  if (!myTemplate)
    return;
  const int locCount = GetNumBones();
  KR_MainObjectParts::Fill(myBoneFlags, locCount, uint8_t(0));
  // Without bone levels of detail both arrays are emptied, and UpdateBone takes an empty
  // myBoneIdle as the sign that idle skipping is off.
  if (myTemplate->myFlags & KR_TemplateObject::FLAG_BONE_LODS)
  {
    KR_MainObjectParts::Fill(myBoneIdle, locCount, uint8_t(0));
    KR_MainObjectParts::Fill(myBoneVisParent, locCount, int16_t(-1));
    for (int i = 0; i < locCount; ++i)
    {
      const KR_TemplateBone& locSource = myTemplate->GetBone(i);
      if (locSource.myStates.Count() > 0)
        myBoneVisParent[i] =
          int16_t(locSource.myStates[myBones[i].myCurStateIndex]->myParentBone);
    }
  }
  else
  {
    myBoneIdle.RemoveAll();
    myBoneVisParent.RemoveAll();
  }
  for (const InstanceLight* locLight : myLights)
    if (locLight->myStartTime >= 0.0f && locLight->mySource->IsVisible() && locLight->myBone >= 0 &&
        locLight->myBone < locCount)
      myBoneFlags[locLight->myBone] |= BONE_HAS_EFFECTS;
  for (int i = 0; i < myEmitters.Count(); ++i)
  {
    const int locBone = myTemplate->myParticleRefs[i].myBone;
    if (myEmitters[i] && myEmitters[i]->IsRunning() && locBone >= 0 && locBone < locCount)
      myBoneFlags[locBone] |= BONE_HAS_EFFECTS;
  }
  for (int i = 0; i < locCount; ++i)
  {
    const KR_TemplateBone& locSource = myTemplate->GetBone(i);
    if (locSource.myStates.Count() == 0)
      continue;
    const KR_BoneState& locState = *locSource.myStates[myBones[i].myCurStateIndex];
    uint8_t& locFlags = myBoneFlags[i];
    if (locState.myVisible)
      locFlags |= BONE_VISIBLE;
    if (locState.myNextState != -1)
      locFlags |= BONE_ADVANCES;
    const KR_Mesh* locMesh = myBones[i].myMesh;
    const int locGroup = locSource.myBoneGroupId;
    // In a run of bones with the same group id just the first and the last count for the radius.
    // Groups 7, 7, 7, -1 select bones 0, 2 and 3.
    const bool locRunEnd = locGroup == -1 || i == 0 || myTemplate->GetBone(i - 1).myBoneGroupId != locGroup ||
                           i == locCount - 1 || myTemplate->GetBone(i + 1).myBoneGroupId != locGroup;
    if (locMesh && locMesh->myDeviceVertices && locMesh->myDeviceIndices && locState.myVisible && locRunEnd)
      locFlags |= BONE_IN_RADIUS;
    // Shows one of two sets of meshes: with FLAG_RIGID_MESHES on the object the grouped bones are
    // hidden, without it the bones marked as rigid. BONE_IN_RADIUS was decided before this and
    // stays.
    if (myTemplate->myFlags & KR_TemplateObject::FLAG_RIGID_MESHES)
    {
      if (myFlags & FLAG_RIGID_MESHES)
      {
        if (locGroup != -1)
          locFlags &= ~BONE_VISIBLE;
      }
      else if (locSource.myFlags & BONEFLAG_RIGID_MESH)
        locFlags &= ~BONE_VISIBLE;
    }
  }
  for (const ChildObject* locChild : myChildObjects)
    if ((locChild->myChildFlags & CHILD_ACTIVE) && locChild->myParentBoneIndex >= 0 &&
        locChild->myParentBoneIndex < locCount)
      myBoneFlags[locChild->myParentBoneIndex] |= BONE_NEEDED;
  // Going backwards carries a flag up a whole chain in one pass, since a parent counts only with a
  // lower index. Effects on bone 5 mark its parent 3, and when the loop reaches 3 they mark its
  // parent 1.
  for (int i = locCount - 1; i >= 0; --i)
  {
    const KR_TemplateBone& locSource = myTemplate->GetBone(i);
    if (locSource.myStates.Count() == 0)
      continue;
    const int locParent = locSource.myStates[myBones[i].myCurStateIndex]->myParentBone;
    if (locParent < 0 || locParent >= i)
      continue;
    if (myBoneFlags[i] & locBoneWorkMask)
      myBoneFlags[locParent] |= BONE_NEEDED;
    if (myBoneFlags[i] & BONE_HAS_EFFECTS)
      myBoneFlags[locParent] |= BONE_HAS_EFFECTS;
  }
  myFlags |= FLAG_BONEFLAGS_VALID;
}

float KR_MainObject::GetEffectsReach(bool anOnlyVisible) const
{
  float c = 0.0f;
  const KC_Vector3f locPosition = GetPosition();
  for (const InstanceLight* locLight : myLights)
  {
    if (locLight->myStartTime < 0.0f || locLight->myLight.myType == KR_LIGHTTYPE_DIRECTIONAL)
      continue;
    if (anOnlyVisible && !locLight->mySource->IsVisible())
      continue;
    const float locReach =
      sqrtf(locDistanceSquared(locPosition, locLight->myLight.myPosition)) + locLight->myLight.myRange;
    c = locReach > c ? locReach : c;
  }
  for (KR_ParticleEmittor* locEmitter : myEmitters)
  {
    if (!locEmitter || (anOnlyVisible && !locEmitter->IsRunning()))
      continue;
    const float locReach =
      sqrtf(locDistanceSquared(locPosition, locEmitter->myWorldMatrix.GetTranslation())) + locEmitter->GetRadius();
    c = locReach > c ? locReach : c;
  }
  return c;
}

void KR_MainObject::CalcRadius()
{
  if (!myTemplate)
    return;
  if (!(myFlags & FLAG_BONEFLAGS_VALID))
    CalcBoneFlags();
  const KC_Vector3f locPosition = GetPosition();
  float b = 0.0f;
  for (int i = 0; i < GetNumBones(); ++i)
  {
    if (!(myBoneFlags[i] & BONE_IN_RADIUS))
      continue;
    const float locReach = sqrtf(locDistanceSquared(locPosition, locRow(myBones[i].myMatrix, 3))) +
                           myBones[i].myMesh->myRadius;
    b = locReach > b ? locReach : b;
  }
  const float c = GetEffectsReach(false);
  // With a template radius of 50 and bones reaching 4, 50 > 40 sets the flag, and GetRadius then
  // measures the bones itself.
  if (myTemplate->myRadius > 10.0f * b)
    myFlags |= FLAG_TEMPLATE_RADIUS_LARGE;
  else
    myFlags &= ~FLAG_TEMPLATE_RADIUS_LARGE;
  myRadius = myTemplate->myRadius > b ? myTemplate->myRadius : b;
  // Effects reaching more than twice as far as the bones stay out of myRadius, so callers that ask
  // without effects get a tighter value. With b = 4, a reach of 9 only sets the flag, while 7 is
  // merged into myRadius.
  if (c > 2.0f * b)
    myFlags |= FLAG_EFFECTS_REACH_FAR;
  else
  {
    myFlags &= ~FLAG_EFFECTS_REACH_FAR;
    myRadius = c > myRadius ? c : myRadius;
  }
}

KC_Vector3f KR_MainObject::GetCentre() const
{
  const KC_Vector3f h = myTemplate ? myTemplate->myHeaderVector : KC_Vector3f(0, 0, 0);
  return GetPosition() + locRow(myMatrix, 0) * h.x + locRow(myMatrix, 1) * h.y + locRow(myMatrix, 2) * h.z;
}

float KR_MainObject::GetRadius(bool anIncludeEffects) const
{
  float r = myRadius;
  if (!myTemplate)
    return r;
  // Stale bone flags are not rebuilt in this const method; myRadius is used instead. Otherwise the
  // bones are measured from the centre, with 1 as the floor and myRadius as the ceiling: a reach
  // of 0.2 becomes 1.
  if ((myFlags & FLAG_TEMPLATE_RADIUS_LARGE) && (myFlags & FLAG_BONEFLAGS_VALID))
  {
    const KC_Vector3f locCentre = GetCentre();
    float locLargest = 0.0f;
    for (int i = 0; i < GetNumBones(); ++i)
      if (myBoneFlags[i] & BONE_IN_RADIUS)
      {
        const float locReach = sqrtf(locDistanceSquared(locCentre, locRow(myBones[i].myMatrix, 3))) +
                               myBones[i].myMesh->myRadius;
        locLargest = locReach > locLargest ? locReach : locLargest;
      }
    locLargest = locLargest > 1.0f ? locLargest : 1.0f;
    r = r < locLargest ? r : locLargest;
  }
  if ((myFlags & FLAG_EFFECTS_REACH_FAR) && anIncludeEffects)
  {
    const float c = GetEffectsReach(true);
    r = c > r ? c : r;
  }
  return r;
}

// Without a view the answer is yes. Child objects are asked only when this object's own sphere is
// outside, and one active child in view is enough, however deep it is nested.
bool KR_MainObject::IsInView(bool anIncludeChildObjects) const
{
  const KR_View* locView = KR_View::ourCurrentView;
  if (!locView)
    return true;
  const KC_Vector3f locCentre = GetCentre();
  const KC_Vector4f locClip =
    locView->myCullingViewProjection.Transform(KC_Vector4f(locCentre.x, locCentre.y, locCentre.z, 1.0f));
  if (!locView->GetCullingCamera()->IsSphereOutside(locClip, GetRadius(true)))
    return true;
  if (anIncludeChildObjects)
    for (const ChildObject* locChild : myChildObjects)
      if ((locChild->myChildFlags & CHILD_ACTIVE) && locChild->myObject->IsInView(true))
        return true;
  return false;
}

void KR_MainObject::UpdateLights(const KC_Matrix44& aParent)
{
  KR_View* locView = KR_View::ourCurrentView;
  if (!locView || !myTemplate)
    return;
  const float locNow = KI_Time::ourCurrentTime;
  for (InstanceLight* locLight : myLights)
  {
    if (locLight->myStartTime < 0.0f)
      continue;
    KR_TemplateLight* locSource = locLight->mySource;
    // The source stores its animated colour and range in itself, so they are copied into this
    // instance's light straight away, before a later Update moves the source to a different time.
    locSource->Update(locNow - locLight->myStartTime);
    locLight->myLight.myColor = locSource->myColor;
    locLight->myLight.myRange = locSource->myRange;
    if (locSource->myRangeSpline)
      myFlags |= FLAG_RADIUS_STALE;
    const bool locOnBone = locLight->myBone >= 0 && locLight->myBone < GetNumBones();
    const KC_Matrix44& locFrame = locOnBone ? myBones[locLight->myBone].myMatrix : aParent;
    locLight->myLight.myPosition = locFrame.TransformPoint(locSource->myPosition);
    KC_Vector3f locDirection = locFrame.TransformVector(locSource->myDirection);
    if (locSource->myType == 3)
    {
      // The frame can change the length of the direction, which is undone here for type 3. A zero
      // vector is left as it is, avoiding a division by zero.
      const float locLength = sqrtf(locDirection.Dot(locDirection));
      if (locLength > 0.0f)
        locDirection = locDirection * (1.0f / locLength);
    }
    locLight->myLight.myDirection = locDirection;
    if (locSource->myType == KR_LIGHTTYPE_PROJECTED)
    {
      // The projection turns with what carries the light.
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          locLight->myLight.myProjectionMatrix[r][c] = locSource->myProjectionMatrix[r][0] * locFrame(0, c) +
                                                       locSource->myProjectionMatrix[r][1] * locFrame(1, c) +
                                                       locSource->myProjectionMatrix[r][2] * locFrame(2, c);
    }
    locView->AddLight(&locLight->myLight);
    ++ourLightCounter;
  }
}

const KR_Light& KR_MainObject::GetLight(int anIndex) const
{
  return myLights[anIndex]->myLight;
}

bool KR_MainObject::IsLightOn(int anIndex) const
{
  return myLights[anIndex]->myStartTime >= 0.0f;
}
