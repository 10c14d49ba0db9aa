// The world's console names: the switches of the frame's passes, the shadow,
// decal, ground, grass and level-of-detail variables, the statistics and the
// commands, registered in one fixed order and all removed with the world.
#include "sy3d_world.h"

#include "autoprop.h"
#include "kc_debug.h"
#include "kc_commandline.h"
#include "kc_misc.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_console.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "map_renderer.h"
#include "sy3d_console.h"
#include "sy3d_worldcommands.h"
#include "sy3d_worldvariables.h"

#include <cstdio>
#include <cstring>

namespace
{
  const int locFlags = 3;  // readable and writable

  // Handlers other classes give for commands the world registers.
  struct HandlerOverride
  {
    KC_String myName;
    KR_ConsoleCallback myHandler;
  };
  KC_GrowingArray<HandlerOverride>& locHandlerOverrides()
  {
    static KC_GrowingArray<HandlerOverride> ourOverrides(8, 8, true);
    return ourOverrides;
  }

  KR_ConsoleCallback locFindOverride(const char* aName)
  {
    KC_GrowingArray<HandlerOverride>& locOverrides = locHandlerOverrides();
    for (int locIndex = 0; locIndex < locOverrides.Count(); ++locIndex)
      if (KC_StrCmpNoCase(locOverrides[locIndex].myName.GetString(), aName) == 0)
        return locOverrides[locIndex].myHandler;
    return nullptr;
  }

  bool locNotAvailable(char* aBuffer)
  {
    snprintf(aBuffer, 256, "not available: nothing to act on");
    return false;
  }

  bool locAutoPropStats(char* aBuffer)
  {
    return AutoProp::StatsCommand(aBuffer, KR_Console::BUFFER_SIZE);
  }







  bool locFovAndLodScale(char* aBuffer)
  {
    SY3D_World* locWorld = SY3D_World::GetInstance();
    if (!locWorld || !locWorld->myView)
      return false;
    snprintf(aBuffer, 256, "SY3D_World::myView.myCamera.myFov %f SY3D_World::myView.myLodScaleFactor %f ",
             double(locWorld->myView->myCamera.myFov), double(locWorld->myView->myLodScale));
    return true;
  }

  bool locGroundTextureReload(char* aBuffer)
  {
    SY3D_World* locWorld = SY3D_World::GetInstance();
    const bool locOk = locWorld && locWorld->ReloadGroundColorMap(aBuffer);
    snprintf(aBuffer, 256, "%s", locOk ? "OK!" : "NEJ!");
    return true;
  }
}

void SY3D_World::SetCommandHandler(const char* aName, KR_ConsoleCallback aHandler)
{
  if (!aName)
    return;
  KC_GrowingArray<HandlerOverride>& locOverrides = locHandlerOverrides();
  for (int locIndex = 0; locIndex < locOverrides.Count(); ++locIndex)
    if (KC_StrCmpNoCase(locOverrides[locIndex].myName.GetString(), aName) == 0)
    {
      locOverrides[locIndex].myHandler = aHandler;
      return;
    }
  HandlerOverride locEntry;
  locEntry.myName = aName;
  locEntry.myHandler = aHandler;
  locOverrides.Add(locEntry);
}

void SY3D_World::AddConsoleName(const char* aName)
{
  myConsoleNames.Add(aName);
}

void SY3D_World::RegisterConsoleNames()
{
  // Constructor steps 5 to 8: the globals the world sets on construction.
  SY3D_WorldVariables::ourNearPlane = 1.5f;
  SY3D_WorldVariables::ourFarPlane = KC_CommandLine::IsPresent("lowperf") ? 8000.0f : 2500.0f;
  const bool locSingle = KC_Misc::IsSingleCore();
  const bool locAnyNoThreading = KC_CommandLine::IsPresent("nospeedtreethreading") ||
                                 KC_CommandLine::IsPresent("noparticlethreading") ||
                                 KC_CommandLine::IsPresent("noshadowthreading");
  SY3D_WorldVariables::ourSpeedTreeThreading = !locSingle && !KC_CommandLine::IsPresent("nospeedtreethreading");
  SY3D_WorldVariables::ourParticleThreading = !locSingle && !KC_CommandLine::IsPresent("noparticlethreading");
  SY3D_WorldVariables::ourShadowsThreadedUpdate = !locSingle && !KC_CommandLine::IsPresent("noshadowthreading");
  (void)locAnyNoThreading;
  SY3D_WorldVariables::ourMeshNum1BoneVertSkinnedMeshes = 0;
  KR_VertexShader::ourSavedVertexBytes = 0;

  KR_Console* locConsole = SY3D_Console::GetConsole();
  if (!locConsole)
    return;
  typedef SY3D_WorldVariables V;
  auto locBool = [&](const char* aName, bool* aValue) {
    locConsole->AddBoolVariable(aName, aValue, locFlags);
    AddConsoleName(aName);
  };
  auto locInt = [&](const char* aName, int* aValue) {
    locConsole->AddIntVariable(aName, aValue, locFlags);
    AddConsoleName(aName);
  };
  auto locFloat = [&](const char* aName, float* aValue) {
    locConsole->AddFloatVariable(aName, aValue, locFlags);
    AddConsoleName(aName);
  };
  auto locCommand = [&](const char* aName, KR_ConsoleCallback aHandler, bool aFileFlag = false,
                        const char* aFilter = nullptr) {
    if (KR_ConsoleCallback locOverride = locFindOverride(aName))
      aHandler = locOverride;
    locConsole->AddCommand(aName, aHandler ? aHandler : &locNotAvailable, aFileFlag, aFilter);
    AddConsoleName(aName);
  };

  locCommand("KorvanePropDump", &SY3D_WorldCommands::KorvanePropDump);
  locFloat("Time.currentTime", &KI_Time::ourCurrentTime);
  locFloat("Time.elapsedTime", &KI_Time::ourElapsedTime);
  locInt("Time.currentSystemTime", &V::ourCurrentSystemTime);
  locBool("VoipClientDebugRender", &V::ourVoipClientDebugRender);
  locBool("VoipServerDebugRender", &V::ourVoipServerDebugRender);
  locCommand("Shadows.Save", &SY3D_WorldCommands::ShadowsSave);
  locCommand("KRenderSortDebug", &SY3D_WorldCommands::KRenderSortDebug);
  locCommand("Shadows.DebugSoftShadows", &SY3D_WorldCommands::ShadowsDebugSoftShadows);
  locCommand("VisualDebugMode", &SY3D_WorldCommands::VisualDebugMode);
  locBool("ScreenshotEditModeWhenPaused", &V::ourScreenshotEditModeWhenPaused);
  locBool("SY3DRenderReflection", &myRenderReflection);
  locBool("SY3DRenderAutoprops", &myRenderAutoprops);
  locBool("SY3DRenderGrass", &myRenderGrass);
  locBool("SY3DRenderSkybox", &myRenderSkybox);
  locBool("SY3DRenderLandscape", &myRenderLandscape);
  locBool("SY3DRenderWater", &myRenderWater);
  locBool("SY3DRenderClouds", &myRenderClouds);
  locBool("SY3DRenderSun", &myRenderSun);
  locBool("SY3DRenderUnits", &myRenderUnits);
  locBool("SY3DRenderProps", &myRenderProps);
  locBool("SY3DRenderParticles", &V::ourRenderParticles);
  locBool("SY3DRenderProjectiles", &myRenderProjectiles);
  locBool("SY3DRenderTracks", &myRenderTracks);
  locBool("SY3DRenderVerlet", &myRenderVerlet);
  locBool("SY3DRenderDeathEffects", &myRenderDeathEffects);
  locBool("SY3DRenderExplosions", &myRenderExplosions);
  locBool("SY3DRenderSurrMeshes", &myRenderSurrMeshes);
  locCommand("SY3DWorldFovAndLodScale", &locFovAndLodScale);
  locBool("RoadsDisableAll", &myRoadsDisableAll);
  locBool("RoadsRenderBaseLayers", &myRoadsRenderBaseLayers);
  locBool("RoadsRenderOverlays", &myRoadsRenderOverlays);
  locBool("RoadsRender2Layered", &myRoadsRender2Layered);
  locBool("RoadsRenderZWrites", &myRoadsRenderZWrites);
  locBool("RoadsRenderNoZWrites", &myRoadsRenderNoZWrites);
  locFloat("RoadsZPlaneZBias", &V::ourRoadsZPlaneZBias);
  locFloat("RoadsZPlaneZBiasOverlays", &V::ourRoadsZPlaneZBiasOverlays);
  locFloat("VoidPolygonZPlaneZBias", &myVoidPolygonZPlaneZBias);
  locBool("Shadows.Enable", &myShadowsEnable);
  locBool("SY3DExtraReflectionCulling", &myExtraReflectionCulling);
  locFloat("SY3DExtraReflectionCullingScale", &myExtraReflectionCullingScale);
  locCommand("SY3DExtraReflectionCullStats", &SY3D_WorldCommands::ExtraReflectionCullStats);
  locInt("SY3DWorldDebugVar", &V::ourWorldDebugVar);
  locInt("RenderUnitPropsPass", &V::ourRenderUnitPropsPass);
  locCommand("PostFX", &SY3D_WorldCommands::PostFX);
  locCommand("SY3DOverrideDeathEffectLifeTime", &SY3D_WorldCommands::OverrideDeathEffectLifeTime);
  locCommand("TestDistanceToWater", &SY3D_WorldCommands::TestDistanceToWater);
  locInt("SY3DHeatHazeMode", &myHeatHazeMode);
  locBool("SY3DHeatHazeDebugDraw", &myHeatHazeDebugDraw);
  locFloat("FarPlane", &V::ourFarPlane);
  locFloat("NearPlane", &V::ourNearPlane);
  locCommand("SY3DHeatHazeStats", &SY3D_WorldCommands::HeatHazeStats);
  locCommand("Shadows.Stats", nullptr);
  locCommand("Shadows.MemoryStats", nullptr);
  locBool("Shadows.ThreadedUpdate", &V::ourShadowsThreadedUpdate);
  locFloat("UpdateLODBase", &V::ourUpdateLODBase);
  locFloat("UpdateLODScale", &V::ourUpdateLODScale);
  locBool("Shadows.DebugBlurOnlyFadeRegion", &V::ourShadowsDebugBlurOnlyFadeRegion);
  locInt("Shadows.SoftNumBlurs", &V::ourShadowsSoftNumBlurs);
  locFloat("Shadows.BlurPixelOffset", &V::ourShadowsBlurPixelOffset);
  locBool("SY3DRenderDecals", &myRenderDecals);
  locFloat("DecalGridCellCullDist", &myDecalGridCellCullDist);
  locFloat("DecalZPlaneZBias", &V::ourDecalZPlaneZBias);
  locBool("DecalCullDisplay", &V::ourDecalCullDisplay);
  locBool("DecalShootFromCamera", &V::ourDecalShootFromCamera);
  locInt("DecalTotalCount", &V::ourDecalTotalCount);
  locFloat("DecalLifeTimeMeshed", &V::ourDecalLifeTimeMeshed);
  locFloat("DecalLifeTimeGround", &V::ourDecalLifeTimeGround);
  locInt("DecalVertexCount", &V::ourDecalVertexCount);
  locInt("DecalTriangleCount", &V::ourDecalTriangleCount);
  locInt("DecalVertexReuseMaxTraverse", &V::ourDecalVertexReuseMaxTraverse);
  locFloat("DecalFadeDistBase", &V::ourDecalFadeDistBase);
  locFloat("DecalFadeDistScale", &V::ourDecalFadeDistScale);
  locInt("Shadows.DebugVar", &V::ourShadowsDebugVar);
  locFloat("Shadows.PenumbraLengthFactor", &V::ourShadowsPenumbraLengthFactor);
  locBool("Shadows.SoftEnabled", &V::ourShadowsSoftEnabled);
  locFloat("Shadows.ScreenFadeStart", &V::ourShadowsScreenFadeStart);
  locFloat("Shadows.ScreenFadeStop", &V::ourShadowsScreenFadeStop);
  locBool("Shadows.ScreenFadeEnable", &V::ourShadowsScreenFadeEnable);
  locBool("Shadows.CullOptimize2", &V::ourShadowsCullOptimize2);
  locCommand("SetShadowRGB", nullptr);
  locCommand("SetFillLight", nullptr);
  locBool("Fog.ApplyInFirstPass", &myFogApplyInFirstPass);
  locCommand("AutoPropStats", &locAutoPropStats);
  locCommand("SetFogDistances", nullptr);
  locCommand("SetSkyboxMoveFactor", nullptr);
  locBool("SY3DDebugDisplayReflection", &V::ourDebugDisplayReflection);
  locBool("SY3DDebugDisplayDepthTexture", &V::ourDebugDisplayDepthTexture);
  locFloat("PostFxBlurOffsetScale", &V::ourPostFxBlurOffsetScale);
  locCommand("SurfacesColorCode", &SY3D_World::SurfacesColorCodeCommand);
  locCommand("SetGlobalSpecModifier", nullptr);
  locInt("KRMeshNum1BoneVertSkinnedMeshes", &V::ourMeshNum1BoneVertSkinnedMeshes);
  locBool("SpeedTreeThreading", &V::ourSpeedTreeThreading);
  locBool("ParticleThreading", &V::ourParticleThreading);
  locBool("ParticlePhysicsLandscape", &V::ourParticlePhysicsLandscape);
  locBool("ParticlePhysicsObjects", &V::ourParticlePhysicsObjects);
  locCommand("SetBrightnessContrastGamma", &SY3D_WorldCommands::SetBrightnessContrastGamma);
  locFloat("Env.Brightness.R", &myBrightnessRGB[0]);
  locFloat("Env.Brightness.G", &myBrightnessRGB[1]);
  locFloat("Env.Brightness.B", &myBrightnessRGB[2]);
  locFloat("Env.Contrast", &myContrast);
  locFloat("Env.Gamma", &myGamma);
  locCommand("GeneratePropsMask", &SY3D_WorldCommands::GeneratePropsMask);
  locCommand("GeneratePropsMaskGPU", &SY3D_WorldCommands::GeneratePropsMaskGPU);
  locCommand("Megamap3DState", &SY3D_WorldCommands::MegamapState);
  locCommand("Ground.Stats", &MapRenderer::StatsCommand);
  locCommand("Ground.LandscapeMode", &MapRenderer::LandscapeModeCommand);
  locCommand("Ground.PreviewLowendDetails", &MapRenderer::PreviewLowendDetailsCommand);
  locCommand("ModelStats", &SY3D_WorldCommands::ModelStats);
  locBool("Ground.UpdateAllDynVerts", &MapRenderer::ourUpdateAllDynVerts);
  locFloat("Ground.DepthBias", &MapRenderer::ourDepthBias);
  locFloat("Ground.DepthBiasSlopeScale", &MapRenderer::ourDepthBiasSlopeScale);
  locFloat("Ground.ZPlaneZBias", &MapRenderer::ourZPlaneZBias);
  locInt("Ground.DebugLodLevel", &MapRenderer::ourDebugLodLevel);
  locBool("Ground.DebugNoLightColorUploads", &MapRenderer::ourDebugNoLightColorUploads);
  locFloat("Ground.DebugHouseWreckGetYFactor", &MapRenderer::ourDebugHouseWreckGetYFactor);
  locFloat("Ground.DebugExplosionFillOptimize", &MapRenderer::ourDebugExplosionFillOptimize);
  locInt("Ground.DebugChangedGroundTiles", &Map::ourDebugChangedGroundTiles);
  locBool("Ground.DebugMap01Texgen", &MapRenderer::ourDebugMap01Texgen);
  locCommand("GrassLoad", &SY3D_WorldCommands::GrassLoad);
  locCommand("GrassStats", nullptr);
  locInt("GrassDebugView", &V::ourGrassDebugView);
  locBool("GrassUseGPUBuffers", &V::ourGrassUseGPUBuffers);
  locInt("GrassOnlyLayer", &V::ourGrassOnlyLayer);
  locInt("GrassDebugVar", &V::ourGrassDebugVar);
  locInt("MaxCreateDeathEffectPerFrame", &V::ourMaxCreateDeathEffectPerFrame);
  locCommand("SetCameraEffectObject", nullptr);
  locCommand("SpawnKrb", &SY3D_WorldCommands::SpawnKrb, true, "krb");
  locBool("Shadows.RecalculateShadows", &V::ourShadowsRecalculateShadows);
  locFloat("Shadows.SmallObjectSoftPercent", &V::ourShadowsSmallObjectSoftPercent);
  locFloat("Shadows.SmallObjectLod1Percent", &V::ourShadowsSmallObjectLod1Percent);
  locFloat("Shadows.SmallRemoveDistanceScale", &V::ourShadowsSmallRemoveDistanceScale);
  locBool("Shadows.SmallForceCapRendering", &V::ourShadowsSmallForceCapRendering);
  locFloat("Shadows.LargeObjectSoftPercent", &V::ourShadowsLargeObjectSoftPercent);
  locFloat("Shadows.LargeObjectLod1Percent", &V::ourShadowsLargeObjectLod1Percent);
  locFloat("Shadows.LargeRemoveDistanceScale", &V::ourShadowsLargeRemoveDistanceScale);
  locFloat("Shadows.LargeObjectThreshold", &V::ourShadowsLargeObjectThreshold);
  locBool("Shadows.UseShadowOffset", &V::ourShadowsUseShadowOffset);
  locBool("Shadows.UseDistanceFromShadowEdge", &V::ourShadowsUseDistanceFromShadowEdge);
  locBool("Shadows.UseVolume (no=radius classifies small/large object)", &V::ourShadowsUseVolume);
  locBool("Shadows.UseHeight (no=use radius for shadow lod calculation)", &V::ourShadowsUseHeight);
  locBool("Shadows.DrawFadeQuad", &V::ourShadowsDrawFadeQuad);
  locBool("Shadows.ScissorEnable", &V::ourShadowsScissorEnable);
  locBool("Shadows.ScissorStats", &V::ourShadowsScissorStats);

  // The Autolod block: the switch, the dump, then thirteen headings sharing
  // one bool, each with its members.
  SY3D_AutolodData& A = ourAutolod;
  locBool("Autolod.RecalculateLod", &V::ourAutolodRecalculateLod);
  locCommand("Autolod.Save", &SY3D_WorldCommands::AutolodSave);
  auto locHeading = [&](const char* aName) { locBool(aName, &myAutolodHeading); };
#define SY3D_AUTOLOD_F(aMember) locFloat("Autolod." #aMember, &A.aMember)
  locHeading("Autolod.---Large props---");
  SY3D_AUTOLOD_F(myPropsLargeDetailScale);
  SY3D_AUTOLOD_F(myPropsLargeWindowScale);
  SY3D_AUTOLOD_F(myPropsLargeScale);
  SY3D_AUTOLOD_F(myPropsLargeLod2Percent);
  SY3D_AUTOLOD_F(myPropsLargeLod3Percent);
  SY3D_AUTOLOD_F(myPropsLargeLod4Percent);
  SY3D_AUTOLOD_F(myPropsLargeThreshhold);
  SY3D_AUTOLOD_F(myAddonPropScale);
  SY3D_AUTOLOD_F(myPropsMaxLod4Distance);
  locHeading("Autolod.---Small props---");
  SY3D_AUTOLOD_F(myPropsSmallDetailScale);
  SY3D_AUTOLOD_F(myPropsSmallWindowScale);
  SY3D_AUTOLOD_F(myPropsSmallScale);
  SY3D_AUTOLOD_F(myPropsSmallLod2Percent);
  SY3D_AUTOLOD_F(myPropsSmallLod3Percent);
  SY3D_AUTOLOD_F(myPropsSmallLod4Percent);
  SY3D_AUTOLOD_F(myPropsParticleScale);
  SY3D_AUTOLOD_F(myPropsWiresScale);
  locHeading("Autolod.---WreckFx---");
  SY3D_AUTOLOD_F(myWreckFxScale);
  SY3D_AUTOLOD_F(myWreckFxParticleScale);
  locHeading("Autolod.---SlotReps---");
  SY3D_AUTOLOD_F(mySlotRepScale);
  SY3D_AUTOLOD_F(mySlotRepParticleScale);
  locHeading("Autolod.---Projectiles---");
  SY3D_AUTOLOD_F(myProjectileScale);
  SY3D_AUTOLOD_F(myProjectileParticleScale);
  locHeading("Autolod.---Explosions---");
  SY3D_AUTOLOD_F(myExplosionScale);
  SY3D_AUTOLOD_F(myExplosionParticleScale);
  locHeading("Autolod.---Units---");
  SY3D_AUTOLOD_F(myUnitDetailScale);
  SY3D_AUTOLOD_F(myUnitWindowScale);
  SY3D_AUTOLOD_F(myUnitScale);
  SY3D_AUTOLOD_F(myUnitLod2Percent);
  SY3D_AUTOLOD_F(myUnitLod3Percent);
  SY3D_AUTOLOD_F(myUnitLod4Percent);
  SY3D_AUTOLOD_F(myUnitParticleScale);
  locHeading("Autolod.---Infantry---");
  SY3D_AUTOLOD_F(myInfantryDetailScale);
  SY3D_AUTOLOD_F(myInfantryWindowScale);
  SY3D_AUTOLOD_F(myInfantryScale);
  SY3D_AUTOLOD_F(myInfantryLod2Percent);
  SY3D_AUTOLOD_F(myInfantryLod3Percent);
  SY3D_AUTOLOD_F(myInfantryLod4Percent);
  locHeading("Autolod.---Death effects---");
  SY3D_AUTOLOD_F(myDeathLargeScale);
  SY3D_AUTOLOD_F(myDeathSmallScale);
  SY3D_AUTOLOD_F(myDeathLargeThreshold);
  SY3D_AUTOLOD_F(myDeathParticleScale);
  locHeading("Autolod.---WreckFx, Particle and Death effect---");
  SY3D_AUTOLOD_F(myOtherLod2Percent);
  SY3D_AUTOLOD_F(myOtherLod3Percent);
  SY3D_AUTOLOD_F(myOtherLod4Percent);
  locHeading("Autolod.---Speedtrees---");
  SY3D_AUTOLOD_F(mySpeedTreeDistanceScale);
  locHeading("Autolod.---Landscape---");
  SY3D_AUTOLOD_F(myLandscapeScale);
  locHeading("Autolod.---Control variables---");
  locBool("Autolod.myUseVolume", &A.myUseVolume);
#undef SY3D_AUTOLOD_F

  locFloat("OverrideDeathEffectLifeTime", &V::ourOverrideDeathEffectLifeTime);
  locBool("ClearRTsAtBeginningOfFrame", &myClearRTsAtBeginningOfFrame);
  locCommand("Debug_GroundTextureReload", &locGroundTextureReload, true, nullptr);
  locCommand("py", nullptr);
  locBool("DebugShadowBounds", &myDebugShadowBounds);
  locBool("DebugShadowOverdraw", &myDebugShadowOverdraw);
  locFloat("DebugShadowOverdrawAlpha", &myDebugShadowOverdrawAlpha);
  locInt("DebugShadowOverdrawMaxLayers", &myDebugShadowOverdrawMaxLayers);
  locInt("DebugShadowGeometry", &myDebugShadowGeometry);
  locBool("CullShadowsAgainstTerrain", &V::ourCullShadowsAgainstTerrain);
  locFloat("TracksGroundOffset", &V::ourTracksGroundOffset);
  locBool("OptimizeRenderingOfFarObjects", &V::ourOptimizeRenderingOfFarObjects);
  locInt("KR_MeshSavedRamFromOptimizedMesh", &KR_VertexShader::ourSavedVertexBytes);
  locBool("NonAAPostFx", &V::ourNonAAPostFx);
}

void SY3D_World::RemoveConsoleNames()
{
  // Removed from the last to the first, so that the console's own
  // last-into-the-gap removal touches only names still to go.
  for (int locIndex = myConsoleNames.Count() - 1; locIndex >= 0; --locIndex)
    SY3D_Console::Remove(myConsoleNames[locIndex]);
  myConsoleNames.RemoveAll();
}
