// The world's frame: the per-frame decisions, the passes in their fixed
// order with the renderer debug events that label them, and the update from
// the main camera that runs before it. Passes whose objects belong to later
// layers (terrain, water, clouds, sun, trees, grass, fog of war) are skipped
// while those objects are absent.
#include "sy3d_world.h"

#include "za3d_shadow.h"

#include "autoprop.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_decalmanager.h"
#include "kr_light.h"
#include "kr_mainobject.h"
#include "kr_particlerender.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_rendertypes.h"
#include "kr_scene.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_customshaders.h"
#include "sy3d_decalmanager.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_rep.h"
#include "sy3d_render.h"
#include "sy3d_tracks.h"
#include "sy3d_worldcommands.h"
#include "sy3d_worldhooks.h"
#include "sy3d_worldpasses.h"
#include "sy3d_worldvariables.h"
#include "syco_map.h"
#include "za3d_bloom.h"
#include "za3d_grass.h"
#include "za3d_postfx.h"
#include "za3d_screenshoteditor.h"
#include "za3d_speedtreeforest.h"
#include "za3d_verletintegrator.h"
#include "za3d_warfilter.h"
#include "za3d_fowmanager.h"
#include "za3d_springmanager.h"
#include "za3d_water.h"
#include "za3d_kmovieplayer.h"

#include <algorithm>
#include <cmath>

void SY3D_World_BuildViewMatrices(KR_View& aView);

namespace
{
  typedef SY3D_WorldVariables V;

  // The last applied brightness, contrast and gamma; the time of the last
  // VRAM warning; the view-cache message count.
  float ourLastBrightness[3] = {0, 0, 0};
  float ourLastContrast = 0.0f;
  float ourLastGamma = 0.0f;
  float ourLastVRAMWarning = -1000.0f;

  KC_Vector3f locCameraPosition(const KR_View& aView)
  {
    return KC_Vector3f(aView.myCamera.myMatrix(3, 0), aView.myCamera.myMatrix(3, 1), aView.myCamera.myMatrix(3, 2));
  }

  // The colour of a whole render target (nothing for none).
  void locClearTarget(KR_Render& aRender, KR_Texture* aTarget, uint32_t aColor)
  {
    if (!aTarget)
      return;
    aRender.SetRenderTarget(aTarget, false, 0);
    aRender.Clear(nullptr, 1, aColor, 1.0f, 0);
  }

  ZA3D_PostFX* locPostEffects()
  {
    SY3D_Render* locFront = SY3D_Render::GetInstance();
    return locFront ? locFront->GetPostFX() : nullptr;
  }

  bool locBloomActive()
  {
    const SY3D_Render* locFront = SY3D_Render::GetInstance();
    return locFront && locFront->IsBloomActive();
  }

  bool locInMiniView()
  {
    const SY3D_Render* locFront = SY3D_Render::GetInstance();
    return locFront && locFront->IsInMiniView();
  }

  // Updates a rep's main object, with its scale when that is not (1, 1, 1).
  void locUpdateObject(SY3D_Rep* aRep)
  {
    if (!aRep->myMainObject)
      return;
    const KC_Vector3f& s = aRep->myScale;
    if (s.x != 1.0f || s.y != 1.0f || s.z != 1.0f)
      aRep->myMainObject->UpdateScaled(s, 0);
    else
      aRep->myMainObject->Update(0);
  }

  KC_Vector3f locSunColor(const KR_Light* aSun)
  {
    return aSun ? aSun->myColor : KC_Vector3f(1, 1, 1);
  }

  void locUpdateHidden(SY3D_Rep* aRep)
  {
    (void)aRep;
  }

  // The tree manager of the world's forests, or null.
  ZA3D_SpeedTree* locForests(void* aTreeForest)
  {
    return aTreeForest ? static_cast<ZA3D_SpeedTree*>(aTreeForest) : nullptr;
  }

  // What the tree manager reads of the frame: the main view's camera, the
  // ground under it, the ambience and the sun, and the world's cell size.
  void locFillForestInput(const SY3D_World& aWorld, ZA3D_SpeedTree& aTrees)
  {
    ZA3D_SpeedTree::FrameInput& in = aTrees.myFrameInput;
    const KR_View& locView = *aWorld.myView;
    in.myCameraPosition = locCameraPosition(locView);
    const KC_Matrix44& m = locView.myCamera.myMatrix;
    in.myCameraDirection = KC_Vector3f(m(2, 0), m(2, 1), m(2, 2));
    const SYCO_Map* locMap = aWorld.GetGameMap();
    in.myGroundHeightUnderCamera = locMap ? locMap->GetY(in.myCameraPosition.x, in.myCameraPosition.z) : 0.0f;
    in.myHasEnvironment = aWorld.GetHooks() != nullptr;
    const uint32_t locAmbient = locView.myAmbientColor;
    in.myAmbientColour = KC_Vector3f(float((locAmbient >> 16) & 0xff) / 255.0f,
                                     float((locAmbient >> 8) & 0xff) / 255.0f, float(locAmbient & 0xff) / 255.0f);
    if (aWorld.mySunLight)
    {
      in.mySunDirection = aWorld.mySunLight->myDirection;
      in.mySunColour = aWorld.mySunLight->myColor;
    }
    in.mySunOverbright = aWorld.mySunOverbrightFactor;
    in.myCellSize = aWorld.myCellSizeX;
  }
}

namespace
{
  // The render-state record of the sunlit and the light passes: defaults,
  // with the stencil test on the given function and reference.
  void locApplyStencilRecord(bool aStencilFlag, int aFunction, int aReference, uint32_t aMask)
  {
    KR_RenderStates s;
    s.myStencilEnable = aStencilFlag;
    if (aStencilFlag)
    {
      s.myStencilFunction = aFunction;
      s.myStencilReference = aReference;
    }
    KR_Render::GetInstance()->ApplyRenderStates(s, aMask);
  }

  // The view's fog switched on for one pass when asked, and back afterwards.
  class PassFog
  {
  public:
    PassFog(bool& aFlag, bool aForceFlag) : myFlag(aFlag), mySaved(aFlag) { myFlag = myFlag || aForceFlag; }
    ~PassFog() { myFlag = mySaved; }
    PassFog(const PassFog&) = delete;
    PassFog& operator=(const PassFog&) = delete;

  private:
    bool& myFlag;
    const bool mySaved;
  };

  // The groups a pass applies, with the stencil group where the record
  // carries a stencil test to switch on or off.
  uint32_t locStencilMask(uint32_t aMask, bool aStencilFlag)
  {
    return aStencilFlag ? aMask | KR_RenderStates::GROUP_STENCIL : aMask;
  }
}

// ---- Per-frame decisions ---------------------------------------------------------------------

void SY3D_World::ComputeFrameDecisions()
{
  const SY3D_Render* locFront = SY3D_Render::GetInstance();
  const SY3D_GfxOptions* locGfx = GetGfxOptions();
  const float locShadowStrength = myHooks ? myHooks->GetShadowStrength() : 0.0f;
  const float locCloudShadowStrength = myHooks ? myHooks->GetCloudShadowStrength() : 0.0f;
  FrameDecisions& D = myDecisions;
  D.myShadows = locGfx && locGfx->myShadowQuality == 1 && locShadowStrength > 0.0f && !locInMiniView() &&
                myVisualDebugMode != 1 && myVisualDebugMode != 2;
  D.mySoftShadows = D.myShadows && V::ourShadowsSoftEnabled && myPostFXEnabled && locFront &&
                    locFront->GetPostFX() && myShadowsEnable;
  D.myDepthPrePass = ourDepthTextureSupport && myDepthTexture && !(locFront && locFront->IsInExtraView()) &&
                     D.mySoftShadows && !myMegamapMode;
  D.myCloudShadows = D.myDepthPrePass && locGfx && locGfx->myCloudShadowsFlag && locCloudShadowStrength > 0.0f;
  D.myFarObjectOptimisation = V::ourOptimizeRenderingOfFarObjects && D.myShadows && !D.myCloudShadows;

  // The shadow colour: with soft shadows the clear alpha is 0; without, the
  // colour is blended toward white by the strength.
  float locColor[4] = {0, 0, 0, locShadowStrength};
  if (myHooks)
    myHooks->GetShadowColor(locColor);
  const float locStrength = locColor[3] < 0.0f ? 0.0f : (locColor[3] > 1.0f ? 1.0f : locColor[3]);
  if (D.mySoftShadows)
  {
    for (int locIndex = 0; locIndex < 4; ++locIndex)
      myShadowColor[locIndex] = locColor[locIndex];
    myShadowClearAlpha = 0;
  }
  else
  {
    for (int locIndex = 0; locIndex < 3; ++locIndex)
      myShadowColor[locIndex] = 1.0f - (1.0f - locColor[locIndex]) * locStrength;
    myShadowColor[3] = locStrength;
    myShadowClearAlpha = uint32_t(locStrength * 255.0f);
  }
}

// ---- The frame ---------------------------------------------------------------------------------

void SY3D_World::Render()
{
  if (!myIsInitialised)
    return;
  KR_RenderLock locLock;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !myView || !mySkyView)
    return;
  if (myScreenshotEditor)
    myScreenshotEditor->Update();

  // Brightness, contrast and gamma when changed.
  if (myBrightnessRGB[0] != ourLastBrightness[0] || myBrightnessRGB[1] != ourLastBrightness[1] ||
      myBrightnessRGB[2] != ourLastBrightness[2] || myContrast != ourLastContrast || myGamma != ourLastGamma)
  {
    locRender->SetBrightnessContrastGamma(myBrightnessRGB[0], myBrightnessRGB[1], myBrightnessRGB[2], myContrast,
                                          myGamma);
    for (int locIndex = 0; locIndex < 3; ++locIndex)
      ourLastBrightness[locIndex] = myBrightnessRGB[locIndex];
    ourLastContrast = myContrast;
    ourLastGamma = myGamma;
  }

  // The VRAM check, at most once every 4 seconds.
  SY3D_Render* locFront = SY3D_Render::GetInstance();
  if (locFront && SY3D_Console::Exists() && locFront->IsVRAMWarningEnabled())
  {
    int64_t locTotal = 0, locFree = 0, locMesh = 0, locTexture = 0, locFrame = 0;
    if (locFront->EstimateFreeVideoMemory(&locTotal, &locFree, &locMesh, &locTexture, &locFrame) &&
        KI_Time::ourCurrentTime - ourLastVRAMWarning > 4.0f)
    {
      SY3D_Console::Printf("VRAM OVERLOAD: total: %dmb, free: %dmb, mesh: %dmb, tex: %dmb, framebuffer: %dmb",
                           int(locTotal >> 20), int(locFree / 1048576), int(locMesh >> 20), int(locTexture >> 20),
                           int(locFrame >> 20));
      ourLastVRAMWarning = KI_Time::ourCurrentTime;
    }
  }

  FrameBookkeeping();
  UpdateCloudsAndSun();
  ClearFrameTargets();
  locRender->SetViewport(0, 0, locRender->GetSettings().myWidth, locRender->GetSettings().myHeight, 0.0f, 1.0f);
  if (locFront && locFront->IsWireframe())
    locRender->SetWireframe(true);

  // The water reflection (needs the water's target).
  if (myRenderReflection && myWaterReflectionTarget && GetGfxOptions() && GetGfxOptions()->myWaterQuality > 0 && (myVisualDebugMode == 0 || myVisualDebugMode == 4))
  {
    SY3D_FrameMarker locMarker("Render water reflection");
    const float locLodScale = myView->myLodScale;
    myView->myLodScale = locLodScale * 0.5f;
    SY3D_WorldPasses::RenderReflectionScene(*this);
    myView->myLodScale = locLodScale;
  }
  // What the reflection recorded is not drawn in the main view.
  ZA3D_Void_VShader::ourVoidPolygons.RemoveAll();
  SY3D_Distort_VShader::ourDistortPolygons.RemoveAll();

  RenderDepthPrePass();
  SelectRenderTarget(nullptr, 0);

  RunVisibilityStages();
  RenderSkyAndSurroundings();
  RenderOpaquePasses();
  RenderGroundAndShadows();
  RenderLightsAndEffects();
  RenderPostAndDebug();
  EndFrame();
}

void SY3D_World::FrameBookkeeping()
{
  ++ourFrameNumber;
  if (myMap)
    myMap->FrameStep();
  if (myScene)
    myScene->Update();
  ComputeFrameDecisions();
  // The fill light follows the sun's direction.
  UpdateFillLight();
  (void)myDecisions.myDepthPrePass;
}

void SY3D_World::ClearFrameTargets()
{
  KR_Render* locRender = KR_Render::GetInstance();
  // Every adapter gets its targets cleared; leaving them uncleared
  // on one maker's cards showed old contents under Mesa. The scene target
  // of the post effects starts black.
  if (ZA3D_PostFX* locPostFX = locPostEffects())
  {
    locPostFX->ClearBlurTexture(0, false);
    locPostFX->ClearBlurTexture(1, false);
    ZA3D_PostFXScene locScene;
    locScene.myMainView = myView;
    if (mySunLight)
      locScene.myLightDirection = mySunLight->myDirection;
    if (myHooks)
      myHooks->GetFog(locScene.myFogStart, locScene.myFogEnd, locScene.myFogColor);
    locPostFX->SetScene(locScene);
  }
  if (locBloomActive())
    SY3D_Render::GetInstance()->GetBloom()->ClearTargets(false);
  if (SY3D_WorldPasses::ourSceneTarget)
    locClearTarget(*locRender, SY3D_WorldPasses::ourSceneTarget, 0);
  // The depth pre-pass targets start at the farthest depth (all bits
  // set), and with cloud shadows the cloud and light-shaft targets at 0.
  if (myDecisions.myDepthPrePass)
  {
    locClearTarget(*locRender, myDepthTexture, 0xFFFFFFFFu);
    if (myDepthTextureAA != myDepthTexture)
      locClearTarget(*locRender, myDepthTextureAA, 0xFFFFFFFFu);
    if (myDecisions.myCloudShadows)
      for (KR_Texture* t : {myCloudShadowTarget, myPackedCloudShadowTarget, myLightShaftTarget, myLightShaftTarget2,
                            myUnpackedShaftTarget})
        locClearTarget(*locRender, t, 0);
    locRender->SetRenderTarget(nullptr, true, 0);
  }
  (void)myClearRTsAtBeginningOfFrame;
}

void SY3D_World::RenderDepthPrePass()
{
  // The cloud-shadow plane from the sun direction.
  if (!myDecisions.myDepthPrePass || !myDecisions.myCloudShadows || !mySunLight)
    return;
  KC_Vector3f locOrigin = locCameraPosition(*myView);
  locOrigin.y = std::min(locOrigin.y, 100.0f);
  const KC_Vector3f locS = mySunLight->myDirection;
  KC_Vector3f locA(locS.y * 0.0f - locS.z * 1.0f, locS.z * 0.0f - locS.x * 0.0f, locS.x * 1.0f - locS.y * 0.0f);
  const float locLength = std::sqrt(locA.x * locA.x + locA.y * locA.y + locA.z * locA.z);
  if (locLength > 0.0f)
    locA = KC_Vector3f(locA.x / locLength, locA.y / locLength, locA.z / locLength);
  const KC_Vector3f locB(locA.y * locS.z - locA.z * locS.y, locA.z * locS.x - locA.x * locS.z,
                         locA.x * locS.y - locA.y * locS.x);
  const float locDotA = std::fmod(locOrigin.x * locA.x + locOrigin.y * locA.y + locOrigin.z * locA.z, 3.90625f);
  locOrigin = KC_Vector3f(locOrigin.x - locDotA * locA.x, locOrigin.y - locDotA * locA.y, locOrigin.z - locDotA * locA.z);
  const float locDotB = std::fmod(locOrigin.x * locB.x + locOrigin.y * locB.y + locOrigin.z * locB.z, 3.90625f);
  locOrigin = KC_Vector3f(locOrigin.x - locDotB * locB.x, locOrigin.y - locDotB * locB.y, locOrigin.z - locDotB * locB.z);
  const float locParams[12] = {locOrigin.x, locOrigin.y, locOrigin.z, locA.x, locA.y, locA.z,
                               locB.x,      locB.y,      locB.z,      locS.x, locS.y, locS.z};
  for (int locIndex = 0; locIndex < 12; ++locIndex)
    myCloudShadowParams[locIndex] = locParams[locIndex];
  RenderCloudShadows(locS, locOrigin, locA, locB);
  if (ZA3D_PostFX* locPostFX = locPostEffects())
  {
    locPostFX->SetShadowResolveTexture(my3DViewTexture);
    locPostFX->SetCloudShadows(myCloudShadowTarget, myHooks ? myHooks->GetCloudShadowStrength() : 0.0f, locOrigin,
                               locA, locB);
  }
  RenderParticleShadows(locS, locOrigin);
}

void SY3D_World::RenderParticleShadows(const KC_Vector3f& aSunDirection, const KC_Vector3f& anOrigin)
{
  // The emitters that cast shadows are drawn into
  // the cloud-shadow target along the sun, centred on the plane's origin,
  // whose axes are the pass's own, so that their shadows fall on the same
  // texels as the clouds'. Direct3D 10 only, and before any simulation of
  // the main view: the pass starts the shared vertex pool again.
  KR_Render* locRender = KR_Render::GetInstance();
  KR_ParticleRender* locParticles = locRender ? locRender->GetParticleRender() : nullptr;
  if (!locParticles || !myCloudShadowTarget || KR_Render::ourRenderType != KR_Render::RENDERTYPE_D3D10)
    return;
  KR_Texture* locTarget = locRender->GetRenderTarget();
  const float locLight[3] = {aSunDirection.x, aSunDirection.y, aSunDirection.z};
  const float locCentre[3] = {anOrigin.x, anOrigin.y, anOrigin.z};
  if (!locParticles->RenderShadowCasters(myCloudShadowTarget, locLight, locCentre))
    return;
  // The pass leaves its own target and viewport behind.
  locRender->SetRenderTarget(locTarget, true, 0);
  locRender->SetViewport(0, 0, locRender->GetSettings().myWidth, locRender->GetSettings().myHeight, 0.0f, 1.0f);
}

void SY3D_World::RunVisibilityStages()
{
  // The fog's mix, then the sky view first, then the main view's
  // frame.
  if (ZA3D_FOWManager::GetInstance() && !locInMiniView())
    ZA3D_FOWManager::GetInstance()->RenderMix();
  if (myHooks)
    myHooks->PositionSky();
  mySkyView->BeginFrame(false, 0);
  mySkyView->MakeCurrent();
  myView->BeginFrame(true, 0);

  // The clear with the shadow alpha, depth 1 and stencil 32.
  myView->MakeCurrent();
  KR_Render* locRender = KR_Render::GetInstance();
  const KR_Rect locRect = {0, 0, locRender->GetSettings().myWidth, locRender->GetSettings().myHeight};
  locRender->Clear(&locRect, 7, myShadowClearAlpha << 24, 1.0f, 32);

  // The camera-jump flag.
  if (myMap)
    myMap->PrepareFrame();
  const KC_Vector3f locCamera = locCameraPosition(*myView);
  const KC_Vector3f locMove = locCamera - myLastCameraPosition;
  ourCameraJumped = locMove.x * locMove.x + locMove.y * locMove.y + locMove.z * locMove.z > 100.0f * 100.0f;
  myLastCameraPosition = locCamera;

  CullCells();
  ZA3D_SpeedTree* locTrees = locForests(myTreeForest);
  if (locTrees)
  {
    CreateQueuedModels();
    locFillForestInput(*this, *locTrees);
    locTrees->UpdateVisibleTrees();
  }
  if (myHooks)
    myHooks->UpdateCameraEffects();

  RunUnitStage();
  // The forests update beside the frame (a job when
  // "SpeedTreeThreading" is on), until the frame's end waits for them.
  if (locTrees)
    locTrees->StartForestUpdate(mySpeedTreeJob, V::ourSpeedTreeThreading);
  RunPropStage();
  RunLooseAndOtherStages();
  // A presentation played in the map: its lights join the view.
  if (ZA3D_KMoviePlayer* locPresentation = ZA3D_KMoviePlayer::GetActive())
    locPresentation->SubmitToView(myView);
}

void SY3D_World::RunUnitStage()
{
  if (!myRenderUnits)
    return;
  for (int locIndex = 0; locIndex < myUnits.Count(); ++locIndex)
  {
    SY3D_Rep* locRep = myUnits[locIndex];
    if (!locRep->IsShown())
      continue;
    if (locRep->IsInView())
    {
      AddVisibleUnit(locRep);
      locUpdateObject(locRep);
      if (locRep->myWreckFxList && locRep->myWreckFxList->myDrawn)
        SubmitAttachedReps(locRep->myWreckFxList, locRep->myMainObject);
    }
    else
      locUpdateHidden(locRep);
  }
}

void SY3D_World::SubmitRepSubReps(SY3D_Rep* aRep)
{
  if (aRep->myWreckFxList && aRep->myWreckFxList->myDrawn)
    SubmitAttachedReps(aRep->myWreckFxList, aRep->myMainObject);
  if (aRep->myAddonList && aRep->myAddonList->myDrawn)
    SubmitSubReps(aRep->myAddonList, myDecisions.myShadows);
  if (aRep->mySlotList && aRep->mySlotList->myActive)
    SubmitFadingReps(aRep->mySlotList);
}

void SY3D_World::RunPropStage()
{
  // The reps of the visible cells; the others only keep running.
  if (!myRenderProps)
    return;
  for (int locCellIndex = 0; locCellIndex < myVisibleCells.Count(); ++locCellIndex)
  {
    SY3D_WorldCell* locCell = myVisibleCells[locCellIndex];
    for (int locIndex = 0; locIndex < locCell->myReps.Count(); ++locIndex)
    {
      SY3D_Rep* locRep = locCell->myReps[locIndex];
      if (!locRep->IsShown())
        continue;
      if (!locCell->myFullyInside && !locRep->IsInView())
      {
        locUpdateHidden(locRep);
        SubmitRepSubReps(locRep);
        continue;
      }
      if (myMegamapMode && (locRep->myFlags & SY3D_Rep::FLAG_MEGAMAP) && locRep->myMainObject)
        myMegamapObjects.Add(locRep->myMainObject);
      myVisibleProps.Add(locRep);
      locUpdateObject(locRep);
      SubmitRepSubReps(locRep);
    }
  }
}

void SY3D_World::RunLooseAndOtherStages()
{
  // Explosions.
  if (myRenderExplosions)
    for (int locIndex = 0; locIndex < myExplosions.Count(); ++locIndex)
    {
      SY3D_Rep* locRep = myExplosions[locIndex];
      if (locRep->IsShown() && locRep->IsInView())
      {
        myVisibleExplosions.Add(locRep);
        locUpdateObject(locRep);
      }
    }
  // Loose reps.
  for (int locIndex = 0; locIndex < myLooseReps.Count(); ++locIndex)
  {
    SY3D_Rep* locRep = myLooseReps[locIndex];
    if (!locRep->IsShown())
      continue;
    if (locRep->myKind == SY3D_Rep::KIND_SURROUNDMESH)
    {
      if (myRenderSurrMeshes)
      {
        myVisibleSurroundMeshes.Add(locRep);
        locUpdateObject(locRep);
      }
      continue;
    }
    const bool locScript = locRep->myKind == SY3D_Rep::KIND_SCRIPTMODEL;
    const bool locDrawn = myRenderProps && locRep->IsInView() &&
                          (!locScript || !myMegamapMode || (locRep->myFlags & SY3D_Rep::FLAG_MEGAMAP));
    if (locDrawn)
    {
      AddVisibleProp(locRep);
      locUpdateObject(locRep);
    }
    else if (locScript && locRep->myObjectId % 30 == ourFrameNumber % 30)
      locUpdateObject(locRep);
    SubmitRepSubReps(locRep);
  }
  // Roads near the camera.
  const KC_Vector3f locCamera = locCameraPosition(*myView);
  for (int locIndex = 0; locIndex < myRoadEntries.Count(); ++locIndex)
  {
    RoadEntry* locEntry = myRoadEntries[locIndex];
    locEntry->myVisibleFlag = false;
    if (!locEntry->myRep->IsShown())
      continue;
    const KC_Vector3f locDelta = locEntry->myRep->GetPosition() - locCamera;
    const float locReach = locEntry->myRep->GetRadius() + 350.0f;
    const bool locNear = locDelta.x * locDelta.x + locDelta.y * locDelta.y + locDelta.z * locDelta.z < locReach * locReach;
    if ((locEntry->myAlwaysVisibleFlag || locNear) && locEntry->myRep->IsInView())
    {
      locEntry->myVisibleFlag = true;
      locUpdateObject(locEntry->myRep);
    }
  }
  // Projectiles.
  if (myRenderProjectiles)
    for (int locIndex = 0; locIndex < myProjectiles.Count(); ++locIndex)
    {
      SY3D_Rep* locRep = myProjectiles[locIndex];
      if (locRep->IsShown() && locRep->IsInView())
      {
        myVisibleProjectiles.Add(locRep);
        locUpdateObject(locRep);
      }
    }
}

void SY3D_World::RenderSkyAndSurroundings()
{
  if (myRenderSkybox)
  {
    SY3D_FrameMarker locMarker("Update/Render sky box");
    mySkyView->MakeCurrent();
    if (myHooks)
    {
      myHooks->RenderSky();
      myHooks->RenderWeather();
    }
    {
      SY3D_FrameMarker locEnd("End sky view");
      mySkyView->EndFrame(true);
    }
  }
  else
    mySkyView->EndFrame(false);
  myView->MakeCurrent();
  RenderSkyClouds();

  // The surround meshes.
  if (myRenderSurrMeshes)
  {
    for (int locIndex = 0; locIndex < myVisibleSurroundMeshes.Count(); ++locIndex)
      if (myVisibleSurroundMeshes[locIndex]->myMainObject)
        myVisibleSurroundMeshes[locIndex]->myMainObject->Render(-1);
    SY3D_FrameMarker locMarker("Draw all cache objects (surround mesh pass)");
    myView->SortAndDrawCacheObjects(uint32_t(-1), false);
    myView->DrawSortedLists(false);
  }

  // Void objects, drawn now for their depth and submitted again for
  // the later passes.
  const KC_Vector3f locSun = locSunColor(mySunLight);
  const SYCO_Map* locMap = GetGameMap();
  SubmitVoidProps(11, locMap, locSun);
  {
    SY3D_FrameMarker locMarker("Draw all void objects");
    myView->SortAndDrawCacheObjects(uint32_t(-1), false);
  }
  SubmitVoidUnits(11, locMap, locSun);
  {
    SY3D_FrameMarker locMarker("Draw all void objects");
    myView->SortAndDrawCacheObjects(uint32_t(-1), false);
    myView->DrawSortedLists(false);
  }
  SubmitVoidUnits(4, locMap, locSun);
  SubmitVoidProps(6, locMap, locSun);
  SY3D_WorldPasses::RenderVoidPolygons(*this);
}

void SY3D_World::RenderOpaquePasses()
{
  if (myDecisions.myFarObjectOptimisation)
    UpdateOcclusionFlags();
  // The opaque submission (with shadows: opaque and unlit meshes of
  // the sun's group, in black ambience).
  const KC_Vector3f locSun = locSunColor(mySunLight);
  const SYCO_Map* locMap = GetGameMap();
  const int locPassSetting = V::ourRenderUnitPropsPass;
  int locPassFlags = myDecisions.myShadows ? 9 : -1;
  const int locGroup = myDecisions.myShadows ? 4 : -1;
  if (myVisualDebugMode == 1)
    locPassFlags &= ~4;
  const uint32_t locAmbient = myView->myAmbientColor;
  if (myDecisions.myShadows)
    myView->myAmbientColor = 0;
  if (locPassSetting == 0 || locPassSetting == 1)
    SubmitObjects(locPassFlags, locGroup, locMap, locSun, myDecisions.myFarObjectOptimisation, false);
  SubmitExplosions(locPassFlags, locGroup, locMap, locSun);
  // And its meshes join the opaque submission, their stencil shadows the list.
  if (ZA3D_KMoviePlayer* locPresentation = ZA3D_KMoviePlayer::GetActive())
  {
    locPresentation->RenderObjects(locPassFlags, uint32_t(locGroup));
    if (myShadowsEnable && myDecisions.myShadows)
      locPresentation->RenderShadows();
  }
  myView->myAmbientColor = locAmbient;
  if (ZA3D_SpeedTree* locTrees = locForests(myTreeForest))
  {
    locTrees->FinishForestUpdate(mySpeedTreeJob);
    CreateQueuedModels();
  }
  // The listed stencil shadows are culled and their volumes
  // updated (on the job's workers) while the sunlit pass draws.
  if (myShadowsEnable && myDecisions.myShadows)
    if (ZA3D_ShadowManager* locShadows = ZA3D_ShadowManager::GetInstance())
      locShadows->RenderStencil_Start(GetShadowLight());
  // The sunlit pass; with shadows only where the stencil
  // shows no shadow.
  const uint32_t locSunlitMask = locStencilMask(KR_RenderStates::GROUP_BLEND, myDecisions.myShadows);
  locApplyStencilRecord(myDecisions.myShadows, KR_COMPAREMODE_EQUAL, 1, locSunlitMask);
  {
    const PassFog locFog(myViewFogInThisPass, myFogApplyInFirstPass && myDecisions.myShadows);
    if (myHooks)
      myHooks->SetupPassLights(*this, 0);
    SY3D_FrameMarker locMarker("Draw all cache objects (sunlight pass)");
    myView->SortAndDrawCacheObjects(myDecisions.myShadows ? 4u : uint32_t(-1), false);
  }
  locApplyStencilRecord(false, KR_COMPAREMODE_ALWAYS, 0, locSunlitMask);
  // Far objects in a sunlight pass of their own.
  if (myDecisions.myFarObjectOptimisation)
  {
    if (locPassSetting == 0 || locPassSetting == 1)
      SubmitObjects(9, 4, locMap, locSun, true, true);
    if (myHooks)
      myHooks->SetupPassLights(*this, 0);
    SY3D_FrameMarker locMarker("Draw all cache objects (sunlight pass)");
    myView->SortAndDrawCacheObjects(4u, false);
  }
  // Death objects and projectiles lit one by one by the sun the
  // terrain leaves them.
  KR_Light* locFirst = myView->GetVisibleLightCount() > 0 ? myView->GetVisibleLight(0) : nullptr;
  const KC_Vector3f locSavedFirst = locFirst ? locFirst->myColor : KC_Vector3f(0, 0, 0);
  auto locLitAlone = [&](KR_MainObject* anObject) {
    if (locFirst && locMap)
      locFirst->myColor = locSun * (1.0f - locMap->GetShadowFactor(anObject->GetPosition(), anObject->GetRadius(false)));
    anObject->Render(-1);
  };
  for (int locIndex = 0; locIndex < myVisibleDeathObjects.Count(); ++locIndex)
    locLitAlone(myVisibleDeathObjects[locIndex]);
  myVisibleDeathObjects.RemoveAll();
  if (myRenderProjectiles)
    for (int locIndex = 0; locIndex < myVisibleProjectiles.Count(); ++locIndex)
      if (myVisibleProjectiles[locIndex]->myMainObject)
        locLitAlone(myVisibleProjectiles[locIndex]->myMainObject);
  if (locFirst)
    locFirst->myColor = locSavedFirst;
  {
    SY3D_FrameMarker locMarker("Draw all death objects");
    myView->SortAndDrawCacheObjects(uint32_t(-1), false);
  }
}

void SY3D_World::RenderGroundAndShadows()
{
  // Trees and grass come with the vegetation layer.
  if (ZA3D_SpeedTree* locTrees = locForests(myTreeForest))
  {
    SY3D_FrameMarker locMarker("Render speed trees");
    locTrees->RenderForests();
  }
  if (myRenderGrass && ZA3D_GrassManager::GetInstance() && !myMegamapMode)
  {
    SY3D_FrameMarker locMarker("Render grass");
    ZA3D_GrassManager::GetInstance()->Render();
  }
  if (myRenderLandscape && myMap)
  {
    SY3D_FrameMarker locMarker("Render landscape (normal)");
    myMap->Render((ourFrameNumber & 1u) == 0);
  }
  // The two-layer roads' sun light and the base roads' depth.
  if (!myRoadsDisableAll)
  {
    RenderTwoLayerRoads(1, true);
    RenderRoadsDepthOnly();
  }
  if (myRenderTracks && !myMegamapMode && myTracks)
  {
    SY3D_FrameMarker locMarker("Render tracks");
    myTracks->Render();
  }
  // The depth texture (needs the renderer's depth textures).
  // Shadows.
  if (myShadowsEnable)
  {
    {
      SY3D_FrameMarker locMarker("Render blob shadows");
      if (ZA3D_ShadowManager* locShadows = ZA3D_ShadowManager::GetInstance())
        locShadows->RenderBlobs(myShadowClearAlpha << 24, GetShadowLight());
    }
    if (myDecisions.myShadows && ZA3D_ShadowManager::GetInstance())
    {
      ZA3D_ShadowManager* locShadows = ZA3D_ShadowManager::GetInstance();
      if (myDebugShadowBounds)
        locShadows->DebugDrawBounds(GetShadowLight(), 0xffff0000u);
      if (myDebugShadowGeometry != 0)
        locShadows->DebugDrawGeometry(GetShadowLight(), myDebugShadowGeometry - 1, 0);
    }
    if (myDecisions.myShadows)
    {
      SY3D_FrameMarker locMarker("Render stencil shadows");
      if (ZA3D_ShadowManager* locShadows = ZA3D_ShadowManager::GetInstance())
      {
        const uint32_t locColor = uint32_t(myShadowColor[3] * 255.0f) << 24 | uint32_t(myShadowColor[0] * 255.0f) << 16 |
                                  uint32_t(myShadowColor[1] * 255.0f) << 8 | uint32_t(myShadowColor[2] * 255.0f);
        locShadows->RenderStencil(GetShadowLight(), locColor, myDebugShadowOverdraw);
        if (SY3D_WorldVariables::ourShadowsScissorStats)
          SY3D_Console::Printf("SciBckts: %s", locShadows->GetScissorBuckets().GetString());
      }
    }
  }
  RenderSunOcclusion();
  // The soft-shadow blur needs a copy
  // of the back buffer; when the copy fails the blur is skipped.
  if (myDecisions.mySoftShadows)
  {
    SY3D_FrameMarker locMarker("Blur soft shadows");
    KR_Render* locRender = KR_Render::GetInstance();
    if (!my3DViewTexture || !locRender->BackbufferToTexture(my3DViewTexture, nullptr, nullptr))
      KC_DEBUG("Blur soft shadows skipped: the back buffer could not be copied");
    else if (ZA3D_PostFX* locPostFX = locPostEffects())
    {
      ComputeFrameDecisions();
      locPostFX->BlurSoftShadows(myShadowColor[0], myShadowColor[1], myShadowColor[2], myShadowColor[3], false);
    }
  }
  // The roads' plain and sun-light passes.
  if (!myRoadsDisableAll)
  {
    RenderTwoLayerRoads(1, false);
    RenderRoads(myDecisions.mySoftShadows);
  }
  // The forest's shadow pass, left out of the mini view.
  if (!locInMiniView())
    if (ZA3D_SpeedTree* locTrees = locForests(myTreeForest))
      locTrees->RenderShadows();
  // Ambience and point lights where the stencil marks shadow.
  if (myDecisions.myShadows)
    RenderAmbienceInShadow();
}

// Ambience and point lights where the stencil marks shadow, then the
// stencil off again and the translucent parts.
void SY3D_World::RenderAmbienceInShadow()
{
  const KC_Vector3f locSun = locSunColor(mySunLight);
  const SYCO_Map* locMap = GetGameMap();
  const int locPassSetting = V::ourRenderUnitPropsPass;
  locApplyStencilRecord(true, KR_COMPAREMODE_NOTEQUAL, 2, 0xFFFFFFFFu);
  if (locPassSetting == 0 || locPassSetting == 2)
    SubmitObjects(1, -5, locMap, locSun, false, false);
  SubmitExplosions(1, -5, locMap, locSun);
  {
    const PassFog locFog(myViewFogInThisPass, myFogApplyInFirstPass);
    if (myHooks)
      myHooks->SetupPassLights(*this, 1);
    SY3D_FrameMarker locMarker("Draw all cache objects (ambience & point lights)");
    myView->SortAndDrawCacheObjects(uint32_t(-5), false);
  }
  locApplyStencilRecord(false, KR_COMPAREMODE_ALWAYS, 0,
                        locStencilMask(KR_RenderStates::GROUP_BLEND | KR_RenderStates::GROUP_DEPTH, true));
  if (locPassSetting == 0 || locPassSetting == 3)
    SubmitObjects(6, -1, locMap, locSun, false, false);
  SubmitExplosions(6, -1, locMap, locSun);
}

void SY3D_World::RenderLightsAndEffects()
{
  if (myRenderDecals)
  {
    SY3D_FrameMarker locMarker("Render decals");
    if (SY3D_DecalManager* locDecals = SY3D_DecalManager::GetInstance())
      locDecals->Render(myView);
    else if (KR_DecalManager* locRendererDecals = KR_DecalManager::GetInstance())
      locRendererDecals->Render();
  }
  // Water (water layer).
  if (myWater && myRenderWater)
  {
    SY3D_FrameMarker locMarker("Render water");
    myWater->Render();
    if (KR_Render* locRender = KR_Render::GetInstance())
      locRender->ApplyRenderStates(KR_RenderStates(), ~0u);
  }
  RenderCloudsAfterWater();
  if (myRenderVerlet)
  {
    SY3D_FrameMarker locMarker("Render verlet cloth");
    if (myVerletIntegrator)
      myVerletIntegrator->Render();
  }
  if (myAutoProps && myRenderAutoprops && !myMegamapMode)
  {
    SY3D_FrameMarker locMarker("Render autoprops");
    myAutoProps->Render();
  }
  if (myHooks)
    myHooks->RenderCameraEffects();
  if (myHooks)
    myHooks->SetupPassLights(*this, 2);
  {
    SY3D_FrameMarker locMarker("Draw all transparent objects");
    myView->DrawSortedLists(true);
  }
  RenderCloudsAfterTransparents();
  SY3D_WorldPasses::RenderVoidPolygons(*this);
  SY3D_WorldPasses::RenderDistortions(*this);
  RenderSunFlares();
  // The fog draped over the megamap's ground.
  if (myMegamapMode && ZA3D_FOWManager::GetInstance())
    ZA3D_FOWManager::GetInstance()->RenderTerrainPass();
  // Light shafts through the cloud shadows.
  float locShaft[4];
  if (myDecisions.myCloudShadows && myHooks && myHooks->GetLightShaftParameters(locShaft) && locShaft[0] < 1.0f)
    if (ZA3D_PostFX* locPostFX = locPostEffects())
    {
      SY3D_FrameMarker locMarker("Render light shafts");
      locPostFX->RenderLightShafts(myUnpackedShaftTarget, locShaft[0], locShaft[1], locShaft[2], locShaft[3]);
    }
}

void SY3D_World::RenderPostAndDebug()
{
  SY3D_Render* locFront = SY3D_Render::GetInstance();
  // Post effects, when a copy of the back buffer can be made.
  if (locFront && !locFront->IsInMiniView())
  {
    const bool locWarFilter = locFront->GetWarFilter() && locFront->GetWarFilter()->IsActive();
    if ((locBloomActive() || locWarFilter) && my3DViewTexture && myPostFXEnabled)
    {
      KR_Render* locRender = KR_Render::GetInstance();
      if (locRender->BackbufferToTexture(my3DViewTexture, nullptr, nullptr))
      {
        locFront->RenderWarFilter();
        SY3D_FrameMarker locMarker("Render bloom");
        locFront->RenderBloom();
      }
      else
        KC_DEBUG("Post effects skipped: the back buffer could not be copied");
    }
  }
  // The fog's overlay over the megamap's screen.
  if (myMegamapMode && ZA3D_FOWManager::GetInstance())
    ZA3D_FOWManager::GetInstance()->RenderOverlay();
  myView->MakeCurrent();
  if (myVisualDebugMode != 0)
    ComputeDebugValues();
  if (ZA3D_SpringManager* locSprings = ZA3D_SpringManager::GetInstance())
    locSprings->RenderDebug();
  // The shadows' overdraw view counts the shadows the stencil step kept listed.
  if (myDebugShadowOverdraw)
    if (ZA3D_ShadowManager* locShadows = ZA3D_ShadowManager::GetInstance())
      locShadows->RenderOverdraw(GetShadowLight(), myDebugShadowOverdrawAlpha, myDebugShadowOverdrawMaxLayers,
                                 my3DViewTexture);
  {
    SY3D_FrameMarker locMarker("End main view");
    myView->EndFrame(true);
  }
  KR_View::ourCurrentView = nullptr;
}

void SY3D_World::EndFrame()
{
  // Reps that asked for it; the walk advances only when the rep
  // stays. A rep whose fade ended has left the list itself (the last one
  // took its place), and one that deleted itself left it in its destructor.
  for (int locIndex = 0; locIndex < myUpdateRepsList.Count();)
  {
    SY3D_Rep* locRep = myUpdateRepsList[locIndex];
    const bool locStays = locRep->Update();
    if (locIndex >= myUpdateRepsList.Count() || myUpdateRepsList[locIndex] != locRep)
      continue;
    if (locStays)
      ++locIndex;
    else
      myUpdateRepsList.RemoveCyclicAtIndex(locIndex);
  }
  SY3D_Render* locFront = SY3D_Render::GetInstance();
  if (locFront && locFront->IsWireframe())
    KR_Render::GetInstance()->SetWireframe(false);
  if (ZA3D_PostFX* locPostFX = locPostEffects())
    locPostFX->ClearFrameTextures();
  // The shadow distances, when asked for or not yet read since Init.
  if (SY3D_WorldVariables::ourShadowsRecalculateShadows || myShadowLodsPending)
    RefreshShadowLods();
  if (myHooks)
    myHooks->UpdateFrameStats();
  // A requested prop dump reads this frame's visible lists, so it runs
  // before they are emptied.
  if (myPropDumpRequested)
    SY3D_WorldCommands::DoPropDump(*this);
  ClearFrameLists();
}

// ---- The update from the main camera -----------------------------------------------------------

void SY3D_World::ApplyMoods()
{
  SY3D_WorldHooks& H = *myHooks;
  H.UpdateMoods();
  const SY3D_MoodState locState = H.GetMoodState();
  // The sun starts from the map's light, so that a mood frame's
  // colour never builds on the last frame's.
  const SYCO_Map* locGameMap = GetGameMap();
  const SYCO_Map::Light* locMapLight = locGameMap ? locGameMap->GetLight(0) : nullptr;
  if (locMapLight && mySunLight)
  {
    mySunLight->myColor = KC_Vector3f(locMapLight->myColor[0], locMapLight->myColor[1], locMapLight->myColor[2]);
    mySunLight->myFactor = locMapLight->myOverbrightFactor;
    mySunOverbrightFactor = locMapLight->myOverbrightFactor;
  }
  // The sun colour, never quite black.
  if (locState.myEnabled && mySunLight)
  {
    const KC_Vector3f locCurrent = mySunLight->myColor;
    const KC_Vector3f locRGB =
      H.GetMoodRGB("mySun.myColor", KC_Vector3f(locCurrent.x * 255.0f, locCurrent.y * 255.0f, locCurrent.z * 255.0f));
    mySunLight->myColor = KC_Vector3f(std::max(locRGB.x / 255.0f, 0.002f), std::max(locRGB.y / 255.0f, 0.002f),
                                      std::max(locRGB.z / 255.0f, 0.002f));
    mySunOverbrightFactor = H.GetMoodDecimal("mySun.myOverbrightFactor", mySunOverbrightFactor);
  }
  // Ambient, keeping the top byte.
  if (locState.myEnabled)
  {
    const uint32_t locPacked = myView->myAmbientColor;
    const KC_Vector3f locCurrent(float((locPacked >> 16) & 0xFF), float((locPacked >> 8) & 0xFF),
                                 float(locPacked & 0xFF));
    const KC_Vector3f locRGB = H.GetMoodRGB("mySun.myAmbientColor", locCurrent);
    auto locByte = [](float aValue) -> uint32_t {
      return aValue <= 0.0f ? 0u : (aValue >= 255.0f ? 255u : uint32_t(aValue));
    };
    myView->myAmbientColor =
      (locPacked & 0xFF000000u) | (locByte(locRGB.x) << 16) | (locByte(locRGB.y) << 8) | locByte(locRGB.z);
  }
  // Whether to switch setups.
  const float T = locState.myInterpolationTime;
  const float v = locState.myInterpolation;
  const float p = myDayNightValue;
  bool locSwitch = false;
  int locFrame = -1;
  if (T >= 0.0f)
  {
    locSwitch = true;
    locFrame = locState.myCurrentFrame;
  }
  else if (p < 0.45f && v >= 0.45f)
  {
    locSwitch = true;
    locFrame = locState.myCurrentFrame;
  }
  else if (p > 0.55f && v <= 0.55f)
  {
    locSwitch = true;
    locFrame = locState.myPreviousFrame;
  }
  myDayNightValue = v;
  if (locSwitch && locState.myEnabled)
    SwitchMoodSetups(locFrame, T);
}

void SY3D_World::SwitchMoodSetups(int aFrame, float T)
{
  SY3D_WorldHooks& H = *myHooks;
  SY3D_Render* locFront = SY3D_Render::GetInstance();
  // Bloom.
  if (aFrame != myBloomSetupIndex && locFront && locFront->GetBloom() && locFront->IsBloomActive())
  {
    SY3D_MoodVariableView locVariable = {};
    const char* locFile = nullptr;
    const char* locText = nullptr;
    float locFirst = 5.0f;
    float locSecond = 5.0f;
    bool locDo = true;
    if (aFrame >= 0)
    {
      if (!H.FindEnabledMoodVariable(aFrame, "myBloom.mySetup", locVariable) || !locVariable.myEnableFlag)
        locDo = false;
      else
      {
        if (!locVariable.myUseEnvParamsFlag)
        {
          locFile = locVariable.myFile0;
          locText = locVariable.myText0;
        }
        locFirst = T >= 0.0f ? (locVariable.myDecimal0 + 1.0f) * T * 0.5f
                             : (locVariable.myDecimal1 > 0.0f ? locVariable.myDecimal1 : 5.0f);
        locSecond = T >= 0.0f ? T - locFirst : locFirst;
      }
    }
    else
      locFirst = locSecond = T >= 0.0f ? T * 0.5f : 5.0f;
    if (locDo)
    {
      myBloomSetupIndex = aFrame;
      // No setup of its own: the front end's default one.
      if (!locText || !locText[0])
        locText = locFront->GetBloomSetupName();
      locFront->GetBloom()->SwitchTo(locFile, locText, locFirst, 0.0f, locSecond);
    }
  }
  // The camera effect.
  if (aFrame != myCameraEffectIndex)
  {
    SY3D_MoodVariableView locVariable = {};
    if (aFrame >= 0)
    {
      if (!H.FindEnabledMoodVariable(aFrame, "myCameraEffectObject.mySetup", locVariable) ||
          !locVariable.myEnableFlag)
        return;
      const char* locModel = locVariable.myFile0;
      myCameraEffectIndex = aFrame;
      const float locFade = T >= 0.0f ? (locVariable.myDecimal0 + 1.0f) * T * 0.5f
                                      : (locVariable.myDecimal1 > 0.0f ? locVariable.myDecimal1 : 10.0f);
      H.ChangeCameraEffectKRB(locModel, locFade);
    }
    else
    {
      myCameraEffectIndex = aFrame;
      H.ChangeCameraEffectKRB(myCameraEffectKrbName, T >= 0.0f ? T * 0.5f : 10.0f);
    }
  }
}

void SY3D_World::UpdateFrame(const KR_Camera& aCamera)
{
  if (!myIsInitialised || !myView || !myHooks)
    return;
  SY3D_WorldHooks& H = *myHooks;
  H.UpdateEnvironment(aCamera);
  ZA3D_Void_VShader::UpdateDriftPoint();
  myView->myCamera = aCamera;
  mySkyView->myCamera = aCamera;
  myView->myAmbientColor = H.GetPackedAmbientColor();
  myGlobalSpecularModifier = H.GetGlobalSpecularModifier();
  if (H.HasMoodManager())
    ApplyMoods();
  if (myRenderVerlet && myVerletIntegrator)
  {
    SY3D_FrameMarker locMarker("Update verlet cloth");
    myVerletIntegrator->SetCamera(&myView->myCamera);
    myVerletIntegrator->Update();
  }
  // The war filter follows the camera.
  if (ZA3D_WarFilter* locWarFilter = ZA3D_WarFilter::GetInstance())
    locWarFilter->Update(KC_Vector3f(aCamera.myMatrix(3, 0), aCamera.myMatrix(3, 1), aCamera.myMatrix(3, 2)));
  H.UpdateViewFog(*myView);
  myView->myCamera.SetNearFar(V::ourNearPlane, V::ourFarPlane);
  SY3D_World_BuildViewMatrices(*myView);
  // The sky planes.
  const float locFar = 2.0f * H.GetSkyRadius();
  mySkyView->myCamera.SetNearFar(std::min(locFar * 0.001f, 100.0f), locFar);
  myViewSpecularFactor = std::max(myGlobalSpecularModifier, -1.0f) + 1.0f;
}
