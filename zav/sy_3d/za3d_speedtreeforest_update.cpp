// The per-frame step of the speed-tree manager: camera, lighting, sun,
// backlight and wind on the main thread, then the forests' tree-by-tree
// update (as a job of the world's job list, or directly), which writes one
// frame flag word and one alpha word per tree.
#include "za3d_speedtreeforest.h"

#include "kc_assert.h"
#include "kc_clamp.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "kt_job.h"
#include "kt_mutex.h"
#include "sy3d_render.h"
#include "tk_tree.h"

#include <algorithm>
#include <cstring>

#include <cmath>

namespace
{
  float locClamp01(float aValue) { return aValue < 0.0f ? 0.0f : (aValue > 1.0f ? 1.0f : aValue); }

  uint32_t locPack(const KC_Vector3f& aColour)
  {
    // Blue in byte 0, green in byte 1, red in byte 2, alpha 255.
    const uint32_t r = uint32_t(locClamp01(aColour.x) * 255.0f), g = uint32_t(locClamp01(aColour.y) * 255.0f),
                   b = uint32_t(locClamp01(aColour.z) * 255.0f);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
  }

  KC_Vector3f locNormalised(const KC_Vector3f& aVector)
  {
    const float locLength = std::sqrt(aVector.x * aVector.x + aVector.y * aVector.y + aVector.z * aVector.z);
    return locLength > 0.0f ? KC_Vector3f(aVector.x / locLength, aVector.y / locLength, aVector.z / locLength)
                            : aVector;
  }

  // How far a tree's darkness has gone (0 fully burnt, 1 untouched).
  float locDarkness(const ZA3D_SpeedTreeObject& aTree) { return aTree.myLightFactor; }
}

// ---- Manager ----------------------------------------------------------------------------

void ZA3D_SpeedTree::SetCamera(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection)
{
  myCameraPosition = aPosition;
  myCameraDirection = aDirection;
  ZA3D_SpeedTreeShared::Get().myCameraPosition = aPosition;
  // The kit turns the billboards to face the camera; it takes the direction
  // back towards the camera.
  const float locPosition[3] = {aPosition.x, aPosition.y, aPosition.z};
  const float locBack[3] = {-aDirection.x, -aDirection.y, -aDirection.z};
  TK_Tree::SetCamera(locPosition, locBack);
}

KC_Vector3f ZA3D_SpeedTree::ClampSunDirection(const KC_Vector3f& aDirection)
{
  KC_Vector3f d = aDirection;
  if (d.y > -0.6667f)
  {
    d.y = -0.6667f;
    d = locNormalised(d);
  }
  if (d.y < -0.6667f)
  {
    d.y = -0.6667f;
    if (d.x == 0.0f && d.z == 0.0f)
      d.z = 0.333f;
    d = locNormalised(d);
  }
  return d;
}

void ZA3D_SpeedTree::SetKitLights()
{
  // The kit keeps its light settings only; the trees shade themselves from
  // the manager's lighting (see FillShared).
}

void ZA3D_SpeedTree::GetBacklight(KC_Vector3f& aColour, float& aStrength, bool aPremultiplyFlag) const
{
  const ZA3D_SpeedTreeLightingOverrides& o = myLightingOverrides;
  if (o.myOverrideBacklight)
  {
    aColour = KC_Vector3f(o.myBackLightColor[0], o.myBackLightColor[1], o.myBackLightColor[2]);
    aStrength = o.myBackLightStrength;
  }
  else
  {
    aColour = KC_Vector3f(1.0f, 1.0f, 0.0f);
    aStrength = 0.5f;
  }
  if (aPremultiplyFlag)
    aColour = KC_Vector3f(aColour.x * aStrength, aColour.y * aStrength, aColour.z * aStrength);
}

float ZA3D_SpeedTree::GetStemRootHeight() const
{
  if (myLightingOverrides.myOverrideStemDarkening && ourUseLightingOverrides)
    return myLightingOverrides.myStemRootHeightInMeters < 0.1f ? 0.1f : myLightingOverrides.myStemRootHeightInMeters;
  return 1.0f;
}

float ZA3D_SpeedTree::GetStemRootMaxDarkness() const
{
  if (myLightingOverrides.myOverrideStemDarkening && ourUseLightingOverrides)
    return myLightingOverrides.myStemRootMaxDarkness;
  return 0.1f;
}

bool ZA3D_SpeedTree::SetForestVisible(const char* aName, bool aVisibleFlag)
{
  bool locAny = false;
  for (int i = 0; i < myForests.Count(); ++i)
    if (aName && KC_StrCmpNoCase(myForests[i]->myName, aName) == 0)
    {
      myForests[i]->myVisible = aVisibleFlag;
      locAny = true;
    }
  return locAny;
}

bool ZA3D_SpeedTree::IsForestVisible(const char* aName) const
{
  for (int i = 0; i < myForests.Count(); ++i)
    if (aName && KC_StrCmpNoCase(myForests[i]->myName, aName) == 0)
      return myForests[i]->myVisible;
  return false;
}

void ZA3D_SpeedTree::ApplyLodDistances()
{
  for (int i = 0; i < myForests.Count(); ++i)
    myForests[i]->ApplyLodDistances(1);
}

void ZA3D_SpeedTree::FillShared()
{
  ZA3D_SpeedTreeShared& s = ZA3D_SpeedTreeShared::Get();
  s.myHost = this;
  s.myEditorRenderMode = ourEditorRenderMode;
  s.myVeryLowQualityFlag = ourVeryLowQuality;
  s.myRenderingReflectionFlag = myRenderingReflection;
  s.myTopDownModeFlag = myTopDownMode;
  s.myHighQualityShadersFlag = myHighQualityShaders;
  s.myCameraPosition = myCameraPosition;
  s.myTime = KI_Time::ourCurrentTime;
  s.myFrameTime = KI_Time::ourElapsedTime;
  s.myWindStrength = myWindStrength;
  s.myWindDirection = myWindDirection;
  s.myAlphaRef = int(myAlphaRef);
  s.myUseNewLodFlag = ourUseNewLod;
  s.myHeightOverGroundFactor = ourHeightOverGroundFactor;
  s.myLodShadowedHarderFlag = ourLodShadowedHarder;
  s.myCheapLeafLodFlag = ourUseCheapLeafLod;
  s.mySnapBillboardAlpha = ourSnapBBAlpha;
  s.myUseLightingOverridesFlag = ourUseLightingOverrides;
  const ZA3D_SpeedTreeLightingOverrides& o = myLightingOverrides;
  s.myLightingOverridesActiveFlag = ourUseLightingOverrides && o.myOverrideStemDarkening;
  s.myGlobalShadowingActiveFlag = ourUseLightingOverrides && o.myOverrideGlobalShadowing;
  if (s.myGlobalShadowingActiveFlag)
  {
    s.myOverrideShadowMinBottom = o.myGlobalShadowingMinValueAtBottom;
    s.myOverrideShadowMinTop = o.myGlobalShadowingMinValueAtTop;
  }
  s.myOverrideGroundHeight = GetStemRootHeight();
  s.myOverrideGroundMin = GetStemRootMaxDarkness();
  s.myOverrideShadeMin = s.myLightingOverridesActiveFlag ? o.myStemUpperMaxDarkness : 0.0f;
  s.myDefaultCell.myVisibleFlag = true;
  s.myDefaultCell.myCameraDistance = 1.0f;
}

// The camera (mirrored for the reflection), the level of
// detail's height factor and, for the main view, whether the camera stands
// still.
void ZA3D_SpeedTree::UpdateCameraState()
{
  const FrameInput& in = myFrameInput;
  // The reflection looks up as much as the view looks down.
  KC_Vector3f locDirection = in.myCameraDirection;
  if (myRenderingReflection)
    locDirection.y = -locDirection.y;
  SetCamera(in.myCameraPosition, locDirection);
  if (ourUseLodHeightFactor)
  {
    const float locAbove = std::fabs(in.myCameraPosition.y) - in.myGroundHeightUnderCamera;
    ourHeightOverGroundFactor = locClamp01(locAbove * 0.0125f) * 0.75f;
  }
  else
    ourHeightOverGroundFactor = 0.0f;
  if (!myRenderingReflection)
  {
    const KC_Vector3f d = in.myCameraPosition - myLastCameraPosition;
    myCameraStill = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < 25.0f;
    myLastCameraPosition = in.myCameraPosition;
  }
}

// Ambient, shadow and sun, from the frame or the lighting
// overrides.
void ZA3D_SpeedTree::UpdateLightColours()
{
  const FrameInput& in = myFrameInput;
  // Ambient.
  const ZA3D_SpeedTreeLightingOverrides& o = myLightingOverrides;
  const bool locOverrides = ourUseLightingOverrides;
  if (o.myOverrideLighting && locOverrides)
    myAmbientColour = KC_Vector3f(o.myAmbientColor[0], o.myAmbientColor[1], o.myAmbientColor[2]);
  else
    myAmbientColour = KC_Vector3f(locClamp01(in.myAmbientColour.x), locClamp01(in.myAmbientColour.y),
                                  locClamp01(in.myAmbientColour.z));
  myPackedAmbient = locPack(myAmbientColour);
  myLeafAmbientColour = KC_Vector3f(locClamp01(myAmbientColour.x * ourLeafBranchAmbienceFactor),
                                    locClamp01(myAmbientColour.y * ourLeafBranchAmbienceFactor),
                                    locClamp01(myAmbientColour.z * ourLeafBranchAmbienceFactor));
  myPackedLeafAmbient = locPack(myLeafAmbientColour);
  // Shadow.
  if (o.myOverrideShadows && locOverrides)
  {
    myShadowStrength = locClamp01(o.myShadowFactor);
    myShadowColour = KC_Vector3f(1.0f - o.myShadowColor[0], 1.0f - o.myShadowColor[1], 1.0f - o.myShadowColor[2]);
  }
  else
  {
    myShadowStrength = locClamp01(in.myShadowValue);
    myShadowColour = KC_Vector3f(1.0f - myAmbientColour.x, 1.0f - myAmbientColour.y, 1.0f - myAmbientColour.z);
  }
  // Sun.
  mySunDirection = KC_Vector3f(-in.mySunDirection.x, -in.mySunDirection.y, -in.mySunDirection.z);
  float locOverbright;
  if (o.myOverrideLighting && locOverrides)
  {
    mySunColour = KC_Vector3f(o.myDirectionalColor[0], o.myDirectionalColor[1], o.myDirectionalColor[2]);
    locOverbright = o.myOverbrightFactor;
  }
  else
  {
    mySunColour = KC_Vector3f(in.mySunColour.x * mySunColourScale, in.mySunColour.y * mySunColourScale,
                              in.mySunColour.z * mySunColourScale);
    locOverbright = in.mySunOverbright;
  }
  myOverbright = myOverbrightModifier * locOverbright;
  mySunColour = KC_Vector3f(locClamp01(mySunColour.x), locClamp01(mySunColour.y), locClamp01(mySunColour.z));
}

// The light basis from the horizontal sun direction (the identity
// when the sun stands straight above).
void ZA3D_SpeedTree::UpdateLightBasis()
{
  const FrameInput& in = myFrameInput;
  KC_Vector3f h(in.mySunDirection.x, 0.0f, in.mySunDirection.z);
  myLightBasis = KC_Matrix44::Identity();
  if (h.x == 0.0f && h.z == 0.0f)
    return;
  h = locNormalised(h);
  const KC_Vector3f r0 = locNormalised(KC_Vector3f(h.z, 0.0f, -h.x));
  myLightBasis(0, 0) = r0.x;
  myLightBasis(0, 1) = r0.y;
  myLightBasis(0, 2) = r0.z;
  myLightBasis(1, 0) = 0.0f;
  myLightBasis(1, 1) = 1.0f;
  myLightBasis(1, 2) = 0.0f;
  myLightBasis(2, 0) = h.x;
  myLightBasis(2, 1) = h.y;
  myLightBasis(2, 2) = h.z;
}

// Wind sources, burning and the global wind, main view only.
void ZA3D_SpeedTree::UpdateWindAndBurning()
{
  const FrameInput& in = myFrameInput;
  if (myRenderingReflection)
    return;
  UpdateWindSources();
  UpdateBurnDarkness();
  if (!in.myHasEnvironment)
    return;
  myWindStrength = in.myWindStrength > 10.0f ? 10.0f : in.myWindStrength;
  if (myOverrideWindStrength >= 0.0f)
    myWindStrength = myOverrideWindStrength;
  KC_Vector3f w(in.myWindDirectionX * in.myWindStrength, 0.0f, in.myWindDirectionZ * in.myWindStrength);
  if (w.x == 0.0f && w.z == 0.0f)
    w = KC_Vector3f(0.5f, 0.0f, 0.5f);
  myWindDirection = locNormalised(w);
}

void ZA3D_SpeedTree::UpdateVisibleTrees()
{
  memset(myDrawCallStats, 0, sizeof(myDrawCallStats));
  ourVeryLowQuality = SY3D_Render::IsVeryLowQuality();
  UpdateCameraState();
  UpdateLightColours();
  UpdateLightBasis();
  GetBacklight(myBacklightColour, myBacklightStrength, true);
  UpdateWindAndBurning();
  if (myFrameInput.myCellSize > 0.0f)
    myCellSize = myFrameInput.myCellSize;
  FillShared();
}

void ZA3D_SpeedTree::UpdateForests()
{
  for (int i = 0; i < myForests.Count(); ++i)
    myForests[i]->Update();
  myUpdatingTree = nullptr;
}

namespace
{
  void locForestTask(void* someData)
  {
    ZA3D_SpeedTree* locTrees = *static_cast<ZA3D_SpeedTree**>(someData);
    locTrees->UpdateForests();
  }
}

void ZA3D_SpeedTree::StartForestUpdate(KT_Job* aJob, bool aThreadingFlag)
{
  {
    KT_MutexLock locLock(myQueueMutex);
    myInForestUpdate = true;
  }
  ZA3D_SpeedTree* locSelf = this;
  if (aJob && aThreadingFlag && aJob->AddTask(&locForestTask, &locSelf, uint32_t(sizeof(locSelf))))
    return;
  UpdateForests();
}

void ZA3D_SpeedTree::FinishForestUpdate(KT_Job* aJob)
{
  if (aJob)
    aJob->WaitForCompletion();
  {
    KT_MutexLock locLock(myQueueMutex);
    myInForestUpdate = false;
  }
  ApplyQueuedEffects();
}

// ---- Forest -----------------------------------------------------------------------------

namespace
{
  constexpr int locPrefetchDistance = 32;

  // The cache lines of a tree that its update will read: the first one of
  // every tree, for a tree that was in view in the last frame (and so most
  // likely is again) its placement, and for one that also drew its 3D
  // geometry the transforms its wind bend reads. A standing tree shown as a
  // billboard leaves its transforms as they are.
  void locPrefetchTree(const ZA3D_SpeedTreeObject* aTree, uint32_t aLastFlags)
  {
    if (!aTree)
      return;
    __builtin_prefetch(aTree);
    if (!(aLastFlags & ZA3D_TREEFRAME_DRAW_BILLBOARD))
      return;
    __builtin_prefetch(&aTree->mySpeedTree);
    if (!(aLastFlags & ZA3D_TREEFRAME_DRAW_3D))
      return;
    __builtin_prefetch(&aTree->myTransform);
    __builtin_prefetch(&aTree->myAnimatedTransform);
  }

  // Starts reading the second cache line of the next tree when it was in
  // view in the last frame: a load, which the processor carries out while
  // this tree is tested, where the prefetch above often comes too late or
  // not at all. The value read is not used.
  inline void locStartReading(const ZA3D_SpeedTreeObject* aTree, uint32_t aLastFlags)
  {
    if (aTree && (aLastFlags & ZA3D_TREEFRAME_DRAW_BILLBOARD))
      (void)*static_cast<TK_Tree* const volatile*>(&aTree->mySpeedTree);
  }
}

void ZA3D_SpeedTreeForest::Update()
{
  if (!myVisible)
    return;
  ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
  const int locCount = myTrees.Count();
  if (locTrees && locTrees->myRenderingReflection)
  {
    // Reflection: only the reflection alphas, from the last main-view flags.
    for (int i = 0; i < locCount; ++i)
    {
      const uint32_t f = myTreeFlags[i];
      uint32_t locAlpha = 0;
      if (!(f & ZA3D_TREEFRAME_BURNT) && !(f & (uint32_t(ZA3D_TREEFRAME_FLATTENED) | uint32_t(ZA3D_TREEFRAME_FADED_OUT))))
        locAlpha = 255;
      myReflectionAlphas[i] = (myReflectionAlphas[i] & 0x00FFFFFFu) | (locAlpha << 24);
    }
    return;
  }
  const uint32_t n = KI_Time::ourFrameCounter;
  // The trees ask the host for the view test; when that is the manager they
  // test its frame's planes themselves.
  const bool locOwnViewTest = locTrees && ZA3D_SpeedTreeShared::Get().myHost == locTrees;
  const KC_Vector4f* locPlanes = locOwnViewTest ? locTrees->myFrameInput.myPlanes : nullptr;
  const int locNumPlanes = locOwnViewTest ? locTrees->myFrameInput.myNumPlanes : 0;
  // The frame's planes laid out for testing four at a time (more than the
  // layout holds are tested one by one).
  ZA3D_SpeedTreeViewPlanes locLanes;
  const bool locLaneTest = locPlanes && locLanes.Set(locPlanes, locNumPlanes);
  const bool locStaggered = !ZA3D_SpeedTree::ourNoUpdateLimit && locTrees && locTrees->myCameraStill;
  ZA3D_SpeedTreeObject* locMaster = nullptr;
  // The lists stay index-aligned and are not resized while the trees update
  // (what a tree sets off is queued until the update is over), so they are
  // walked as plain arrays.
  KC_ASSERT(myTreeFlags.Count() == locCount && myTreeAlphas.Count() == locCount);
  const int locWalked = std::min({locCount, myTreeFlags.Count(), myTreeAlphas.Count()});
  ZA3D_SpeedTreeObject* const* locTreeList = myTrees.GetBuffer();
  uint32_t* locFlagList = myTreeFlags.GetBuffer();
  uint32_t* locAlphaList = myTreeAlphas.GetBuffer();
  for (int i = 0; i < locWalked; ++i)
  {
    // The trees lie apart on the heap: the ones a few places ahead are
    // fetched while this one is worked on.
    if (i + locPrefetchDistance < locWalked)
      locPrefetchTree(locTreeList[i + locPrefetchDistance], locFlagList[i + locPrefetchDistance]);
    if (i + 1 < locWalked)
      locStartReading(locTreeList[i + 1], locFlagList[i + 1]);
    ZA3D_SpeedTreeObject* locTree = locTreeList[i];
    if (!locTree)
      continue;
    uint32_t& f = locFlagList[i];
    const bool locFull = !locStaggered || !(f & ZA3D_TREEFRAME_INSTANCE) || (f & ZA3D_TREEFRAME_DRAW_3D) ||
                         (n - uint32_t(i)) % 5u == 0;
    if (!(f & ZA3D_TREEFRAME_INSTANCE))
      locMaster = locTree;
    if (!locFull)
    {
      if (locMaster && (f & ZA3D_TREEFRAME_DRAW_BILLBOARD))
        locMaster->myVisibleFlag = 1;
      continue;
    }
    f &= ~ZA3D_TREEFRAME_UPDATED;
    if (locTrees)
      locTrees->myUpdatingTree = locTree;
    locTree->MarkVisible();
    const bool locVisible =
      locLaneTest ? locTree->UpdateVisibility(locLanes) : locTree->UpdateVisibility(locPlanes, locNumPlanes);
    if (locVisible || !locTree->myInstanceFlag)
      locTree->UpdateLod();
    if (locTree->myLod > 0.0f)
      f |= ZA3D_TREEFRAME_DRAW_3D;
    if (locVisible)
      f |= ZA3D_TREEFRAME_DRAW_BILLBOARD;
    if (locTree->myWorldCell && locTree->myWorldCell->myCameraDistance < 600.0f)
      f |= ZA3D_TREEFRAME_NEAR;
    if ((f & ZA3D_TREEFRAME_DRAW_BILLBOARD) && locMaster)
      locMaster->myVisibleFlag = 1;
    if (locVisible)
    {
      locTree->UpdateTransform(f);
      if (f & ZA3D_TREEFRAME_DRAW_3D)
        locTree->UpdateWind();
      const uint32_t locAlpha = uint32_t(int(locTree->ComputeBillboardFade() * 255.0f)) & 0xFFu;
      locAlphaList[i] = (locAlphaList[i] & 0x00FFFFFFu) | (locAlpha << 24);
    }
    if (locTree->myFade == 0.0f)
      f |= ZA3D_TREEFRAME_FADED_OUT;
    if (locDarkness(*locTree) <= 0.1f)
      f |= ZA3D_TREEFRAME_BURNT;
  }
}

void ZA3D_SpeedTreeForest::ApplyLodDistances(int aMode)
{
  const float locScale = ZA3D_SpeedTreeShared::Get().myViewLodScale;
  for (int i = 0; i < myTrees.Count(); ++i)
    if (myTrees[i])
      myTrees[i]->SetLodDistances(aMode == 0, locScale);
}

bool ZA3D_SpeedTree::IsSphereInView(const KC_Vector3f& aCentre, float aRadius)
{
  return ZA3D_SpeedTreeViewTest::IsSphereInView(myFrameInput.myPlanes, myFrameInput.myNumPlanes, aCentre, aRadius);
}
