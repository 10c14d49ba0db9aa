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
#include "za3d_grass.h"
#include "za3d_shadow.h"

#include <cstdio>
#include <cstring>

namespace
{
  // Passed with each bool, int and float variable the adder registers; commands go in without it.
  // Changing this value changes the access of all the world's variables at once.
  const int locFlags = 3;  // readable and writable

  // Handlers other classes give for commands the world registers.
  struct HandlerOverride
  {
    // Compared without regard to case, so "PostFX" and "postfx" mean the same entry.
    KC_String myName;
    // May be null, since SetCommandHandler stores whatever it is given; a null here counts as no
    // override when the command is registered.
    KR_ConsoleCallback myHandler;
  };
  // The table lives inside a function so that it is built on the first call, whichever comes
  // first, a class handing over its handler or the world registering its commands. There is one
  // table for the whole program, not one for each world, and removing a world's console names
  // leaves it untouched.
  KC_GrowingArray<HandlerOverride>& locHandlerOverrides()
  {
    static KC_GrowingArray<HandlerOverride> ourOverrides(8, 8, true);
    return ourOverrides;
  }

  // Walks the table from the front and returns the first match. Null comes back both for a name
  // that has no entry and for an entry whose handler is null, and the caller treats the two alike.
  KR_ConsoleCallback locFindOverride(const char* aName)
  {
    KC_GrowingArray<HandlerOverride>& locOverrides = locHandlerOverrides();
    for (int locIndex = 0; locIndex < locOverrides.Count(); ++locIndex)
      if (KC_StrCmpNoCase(locOverrides[locIndex].myName.GetString(), aName) == 0)
        return locOverrides[locIndex].myHandler;
    return nullptr;
  }

  // Stands in for a command that was registered with neither a handler of its own nor an override,
  // so the console always has a function to call. The size given to snprintf means aBuffer must
  // hold at least 256 characters, as in the other handlers here that write their own text.
  bool locNotAvailable(char* aBuffer)
  {
    snprintf(aBuffer, 256, "not available: nothing to act on");
    return false;
  }

  // A console callback receives only the buffer, while AutoProp::StatsCommand also wants its size,
  // so this wrapper supplies the console's buffer size.
  bool locAutoPropStats(char* aBuffer)
  {
    return AutoProp::StatsCommand(aBuffer, KR_Console::BUFFER_SIZE);
  }







  // A console callback is a plain function with no object behind it, so the world is looked up on
  // each call. With no world, or a world that has no view yet, it returns false and leaves aBuffer
  // as it was.
  bool locFovAndLodScale(char* aBuffer)
  {
    SY3D_World* locWorld = SY3D_World::GetInstance();
    if (!locWorld || !locWorld->myView)
      return false;
    // The names in the text are fixed labels; the two numbers are read at the moment of the call
    // and printed with six decimals, so a factor of 1.5 shows as 1.500000.
    snprintf(aBuffer, 256, "SY3D_World::myView.myCamera.myFov %f SY3D_World::myView.myLodScaleFactor %f ",
             double(locWorld->myView->myCamera.myFov), double(locWorld->myView->myLodScale));
    return true;
  }

  // The outcome is told by the text alone: the function returns true whether or not the reload
  // worked. With no world the && stops before the reload is tried, and the answer is "NEJ!".
  bool locGroundTextureReload(char* aBuffer)
  {
    SY3D_World* locWorld = SY3D_World::GetInstance();
    const bool locOk = locWorld && locWorld->ReloadGroundColorMap(aBuffer);
    // Replaces anything the reload may have put in aBuffer, so the console shows just the one
    // word.
    snprintf(aBuffer, 256, "%s", locOk ? "OK!" : "NEJ!");
    return true;
  }
}

// Lets another class supply the function behind a command that the world registers. The table is
// read only while a command is being added, so the call must come before RegisterConsoleNames; a
// later one has no effect on names already registered and counts from the next registration on. A
// null name is ignored, and a null handler in effect withdraws an earlier override.
void SY3D_World::SetCommandHandler(const char* aName, KR_ConsoleCallback aHandler)
{
  if (!aName)
    return;
  KC_GrowingArray<HandlerOverride>& locOverrides = locHandlerOverrides();
  for (int locIndex = 0; locIndex < locOverrides.Count(); ++locIndex)
    if (KC_StrCmpNoCase(locOverrides[locIndex].myName.GetString(), aName) == 0)
    {
      // Replaced in place so that each name keeps a single entry; the lookup stops at the first
      // match, and a second entry for the same name would never be reached.
      locOverrides[locIndex].myHandler = aHandler;
      return;
    }
  HandlerOverride locEntry;
  locEntry.myName = aName;
  locEntry.myHandler = aHandler;
  locOverrides.Add(locEntry);
}

// Only records the name; the console itself is not touched here. The order of the calls matters,
// because RemoveConsoleNames walks this list backwards.
void SY3D_World::AddConsoleName(const char* aName)
{
  myConsoleNames.Add(aName);
}

// The console names' adder: each name is registered with the world's flags and
// kept for RemoveConsoleNames; a command some other class handles takes that
// handler, one nobody handles answers that it is not available.
struct SY3D_World::ConsoleNameAdder
{
  // Never null in use: RegisterConsoleNames leaves before it builds the adder when there is no
  // console. The brace initialisation there fills the fields by position, so these two must stay
  // in this order.
  KR_Console* myConsole;
  SY3D_World& myWorld;

  // The console is given the address of the variable, not a copy of its value. For the world's own
  // members this means the names have to be removed before the world goes away. Int and Float work
  // the same way.
  void Bool(const char* aName, bool* aValue)
  {
    myConsole->AddBoolVariable(aName, aValue, locFlags);
    myWorld.AddConsoleName(aName);
  }
  void Int(const char* aName, int* aValue)
  {
    myConsole->AddIntVariable(aName, aValue, locFlags);
    myWorld.AddConsoleName(aName);
  }
  void Float(const char* aName, float* aValue)
  {
    myConsole->AddFloatVariable(aName, aValue, locFlags);
    myWorld.AddConsoleName(aName);
  }
  // Picks the handler in three steps: an override from SetCommandHandler wins even over a handler
  // passed here, then comes aHandler, then locNotAvailable. "SetShadowRGB" is passed null, so it
  // answers "not available" unless some class has set a handler for it, under any mix of upper and
  // lower case.
  void Command(const char* aName, KR_ConsoleCallback aHandler, bool aFileFlag = false, const char* aFilter = nullptr)
  {
    // The condition is false for a null result, which leaves aHandler as the caller gave it.
    if (KR_ConsoleCallback locOverride = locFindOverride(aName))
      aHandler = locOverride;
    myConsole->AddCommand(aName, aHandler ? aHandler : &locNotAvailable, aFileFlag, aFilter);
    myWorld.AddConsoleName(aName);
  }
};

// Resets the shared globals first and only then asks for the console, so the globals get their
// values even when there is no console to register with. They are shared by the whole program, so
// each new registration overwrites what was typed for them during an earlier world.
void SY3D_World::RegisterConsoleNames()
{
  // The globals the world sets when it is made.
  SY3D_WorldVariables::ourNearPlane = 1.5f;
  SY3D_WorldVariables::ourFarPlane = KC_CommandLine::IsPresent("lowperf") ? 8000.0f : 2500.0f;
  const bool locSingle = KC_Misc::IsSingleCore();
  const bool locAnyNoThreading = KC_CommandLine::IsPresent("nospeedtreethreading") ||
                                 KC_CommandLine::IsPresent("noparticlethreading") ||
                                 KC_CommandLine::IsPresent("noshadowthreading");
  // A single core turns off all three kinds of threading whatever the command line says; otherwise
  // each one has its own switch. On a machine with several cores and "noparticlethreading" given,
  // the results are true for the speed trees, false for the particles and true for the shadows.
  SY3D_WorldVariables::ourSpeedTreeThreading = !locSingle && !KC_CommandLine::IsPresent("nospeedtreethreading");
  SY3D_WorldVariables::ourParticleThreading = !locSingle && !KC_CommandLine::IsPresent("noparticlethreading");
  SY3D_WorldVariables::ourShadowsThreadedUpdate = !locSingle && !KC_CommandLine::IsPresent("noshadowthreading");
  (void)locAnyNoThreading;
  // These two are running counts shown on the console, set to zero so that they start afresh with
  // this registration.
  SY3D_WorldVariables::ourMeshNum1BoneVertSkinnedMeshes = 0;
  KR_VertexShader::ourSavedVertexBytes = 0;

  // With no console nothing is recorded in myConsoleNames, so a later RemoveConsoleNames simply
  // finds nothing new to remove.
  KR_Console* locConsole = SY3D_Console::GetConsole();
  if (!locConsole)
    return;
  // Lives only for this call; the functions below borrow it by reference and must not keep it.
  ConsoleNameAdder locNames{locConsole, *this};
  // The order of these six calls, and of the lines inside them, is the order of registration and
  // so, reversed, the order of removal.
  RegisterFrameConsoleNames(locNames);
  RegisterShadowAndDecalConsoleNames(locNames);
  RegisterEnvironmentAndGroundConsoleNames(locNames);
  RegisterGrassAndShadowLodConsoleNames(locNames);
  RegisterAutolodConsoleNames(locNames);
  RegisterDebugConsoleNames(locNames);
}

// The frame's switches: what the world draws, its roads, the post effects and heat haze.
void SY3D_World::RegisterFrameConsoleNames(ConsoleNameAdder& aNames)
{
  // Entries taken from V are static and shared, so a value typed for them outlives this world
  // unless RegisterConsoleNames sets it again. Entries that start with "my" belong to this world
  // and go with it.
  typedef SY3D_WorldVariables V;
  aNames.Command("KorvanePropDump", &SY3D_WorldCommands::KorvanePropDump);
  // Bound straight to the variables of KI_Time, so a value typed here goes into the clock itself
  // and not into a copy kept by the world.
  aNames.Float("Time.currentTime", &KI_Time::ourCurrentTime);
  aNames.Float("Time.elapsedTime", &KI_Time::ourElapsedTime);
  aNames.Int("Time.currentSystemTime", &V::ourCurrentSystemTime);
  aNames.Bool("VoipClientDebugRender", &V::ourVoipClientDebugRender);
  aNames.Bool("VoipServerDebugRender", &V::ourVoipServerDebugRender);
  aNames.Command("Shadows.Save", &SY3D_WorldCommands::ShadowsSave);
  aNames.Command("KRenderSortDebug", &SY3D_WorldCommands::KRenderSortDebug);
  aNames.Command("Shadows.DebugSoftShadows", &SY3D_WorldCommands::ShadowsDebugSoftShadows);
  aNames.Command("VisualDebugMode", &SY3D_WorldCommands::VisualDebugMode);
  aNames.Bool("ScreenshotEditModeWhenPaused", &V::ourScreenshotEditModeWhenPaused);
  aNames.Bool("SY3DRenderReflection", &myRenderReflection);
  aNames.Bool("SY3DRenderAutoprops", &myRenderAutoprops);
  aNames.Bool("SY3DRenderGrass", &myRenderGrass);
  aNames.Bool("SY3DRenderSkybox", &myRenderSkybox);
  aNames.Bool("SY3DRenderLandscape", &myRenderLandscape);
  aNames.Bool("SY3DRenderWater", &myRenderWater);
  aNames.Bool("SY3DRenderClouds", &myRenderClouds);
  aNames.Bool("SY3DRenderSun", &myRenderSun);
  aNames.Bool("SY3DRenderUnits", &myRenderUnits);
  aNames.Bool("SY3DRenderProps", &myRenderProps);
  // Unlike the render switches around it this one is a shared global, so it keeps its setting from
  // one world to the next.
  aNames.Bool("SY3DRenderParticles", &V::ourRenderParticles);
  aNames.Bool("SY3DRenderProjectiles", &myRenderProjectiles);
  aNames.Bool("SY3DRenderTracks", &myRenderTracks);
  aNames.Bool("SY3DRenderVerlet", &myRenderVerlet);
  aNames.Bool("SY3DRenderDeathEffects", &myRenderDeathEffects);
  aNames.Bool("SY3DRenderExplosions", &myRenderExplosions);
  aNames.Bool("SY3DRenderSurrMeshes", &myRenderSurrMeshes);
  aNames.Command("SY3DWorldFovAndLodScale", &locFovAndLodScale);
  aNames.Bool("RoadsDisableAll", &myRoadsDisableAll);
  aNames.Bool("RoadsRenderBaseLayers", &myRoadsRenderBaseLayers);
  aNames.Bool("RoadsRenderOverlays", &myRoadsRenderOverlays);
  aNames.Bool("RoadsRender2Layered", &myRoadsRender2Layered);
  aNames.Bool("RoadsRenderZWrites", &myRoadsRenderZWrites);
  aNames.Bool("RoadsRenderNoZWrites", &myRoadsRenderNoZWrites);
  aNames.Float("RoadsZPlaneZBias", &V::ourRoadsZPlaneZBias);
  aNames.Float("RoadsZPlaneZBiasOverlays", &V::ourRoadsZPlaneZBiasOverlays);
  aNames.Float("VoidPolygonZPlaneZBias", &myVoidPolygonZPlaneZBias);
  aNames.Bool("Shadows.Enable", &myShadowsEnable);
  aNames.Bool("SY3DExtraReflectionCulling", &myExtraReflectionCulling);
  aNames.Float("SY3DExtraReflectionCullingScale", &myExtraReflectionCullingScale);
  aNames.Command("SY3DExtraReflectionCullStats", &SY3D_WorldCommands::ExtraReflectionCullStats);
  aNames.Int("SY3DWorldDebugVar", &V::ourWorldDebugVar);
  aNames.Int("RenderUnitPropsPass", &V::ourRenderUnitPropsPass);
  aNames.Command("PostFX", &SY3D_WorldCommands::PostFX);
  aNames.Command("SY3DOverrideDeathEffectLifeTime", &SY3D_WorldCommands::OverrideDeathEffectLifeTime);
  aNames.Command("TestDistanceToWater", &SY3D_WorldCommands::TestDistanceToWater);
  aNames.Int("SY3DHeatHazeMode", &myHeatHazeMode);
  aNames.Bool("SY3DHeatHazeDebugDraw", &myHeatHazeDebugDraw);
  // Both planes get their starting values at the top of RegisterConsoleNames; a value typed here
  // holds until the next registration sets them again.
  aNames.Float("FarPlane", &V::ourFarPlane);
  aNames.Float("NearPlane", &V::ourNearPlane);
  aNames.Command("SY3DHeatHazeStats", &SY3D_WorldCommands::HeatHazeStats);
}

// The shadows' statistics and soft shadows, the LOD update, the decals and the fog.
void SY3D_World::RegisterShadowAndDecalConsoleNames(ConsoleNameAdder& aNames)
{
  typedef SY3D_WorldVariables V;
  aNames.Command("Shadows.Stats", &ZA3D_ShadowManager::StatsCommand);
  aNames.Command("Shadows.MemoryStats", &ZA3D_ShadowManager::MemoryStatsCommand);
  // The same flag that RegisterConsoleNames works out from the core count and the command line.
  // Nothing checks those again here, so the console can turn it on even where the start had turned
  // it off.
  aNames.Bool("Shadows.ThreadedUpdate", &V::ourShadowsThreadedUpdate);
  aNames.Float("UpdateLODBase", &V::ourUpdateLODBase);
  aNames.Float("UpdateLODScale", &V::ourUpdateLODScale);
  aNames.Bool("Shadows.DebugBlurOnlyFadeRegion", &V::ourShadowsDebugBlurOnlyFadeRegion);
  aNames.Int("Shadows.SoftNumBlurs", &V::ourShadowsSoftNumBlurs);
  aNames.Float("Shadows.BlurPixelOffset", &V::ourShadowsBlurPixelOffset);
  aNames.Bool("SY3DRenderDecals", &myRenderDecals);
  aNames.Float("DecalGridCellCullDist", &myDecalGridCellCullDist);
  aNames.Float("DecalZPlaneZBias", &V::ourDecalZPlaneZBias);
  aNames.Bool("DecalCullDisplay", &V::ourDecalCullDisplay);
  aNames.Bool("DecalShootFromCamera", &V::ourDecalShootFromCamera);
  aNames.Int("DecalTotalCount", &V::ourDecalTotalCount);
  aNames.Float("DecalLifeTimeMeshed", &V::ourDecalLifeTimeMeshed);
  aNames.Float("DecalLifeTimeGround", &V::ourDecalLifeTimeGround);
  aNames.Int("DecalVertexCount", &V::ourDecalVertexCount);
  aNames.Int("DecalTriangleCount", &V::ourDecalTriangleCount);
  aNames.Int("DecalVertexReuseMaxTraverse", &V::ourDecalVertexReuseMaxTraverse);
  aNames.Float("DecalFadeDistBase", &V::ourDecalFadeDistBase);
  aNames.Float("DecalFadeDistScale", &V::ourDecalFadeDistScale);
  aNames.Int("Shadows.DebugVar", &V::ourShadowsDebugVar);
  aNames.Float("Shadows.PenumbraLengthFactor", &V::ourShadowsPenumbraLengthFactor);
  aNames.Bool("Shadows.SoftEnabled", &V::ourShadowsSoftEnabled);
  aNames.Float("Shadows.ScreenFadeStart", &V::ourShadowsScreenFadeStart);
  aNames.Float("Shadows.ScreenFadeStop", &V::ourShadowsScreenFadeStop);
  aNames.Bool("Shadows.ScreenFadeEnable", &V::ourShadowsScreenFadeEnable);
  aNames.Bool("Shadows.CullOptimize2", &V::ourShadowsCullOptimize2);
  // The null handlers in this group and the later ones are open places: the name is always
  // registered, and the class that can do the work supplies the function through SetCommandHandler
  // beforehand.
  aNames.Command("SetShadowRGB", nullptr);
  aNames.Command("SetFillLight", nullptr);
  aNames.Bool("Fog.ApplyInFirstPass", &myFogApplyInFirstPass);
  aNames.Command("AutoPropStats", &locAutoPropStats);
  aNames.Command("SetFogDistances", nullptr);
  aNames.Command("SetSkyboxMoveFactor", nullptr);
}

// The debug displays, the threading switches, brightness, contrast and gamma, the props masks and the ground.
void SY3D_World::RegisterEnvironmentAndGroundConsoleNames(ConsoleNameAdder& aNames)
{
  typedef SY3D_WorldVariables V;
  aNames.Bool("SY3DDebugDisplayReflection", &V::ourDebugDisplayReflection);
  aNames.Bool("SY3DDebugDisplayDepthTexture", &V::ourDebugDisplayDepthTexture);
  aNames.Float("PostFxBlurOffsetScale", &V::ourPostFxBlurOffsetScale);
  aNames.Command("SurfacesColorCode", &SY3D_World::SurfacesColorCodeCommand);
  aNames.Command("SetGlobalSpecModifier", nullptr);
  aNames.Int("KRMeshNum1BoneVertSkinnedMeshes", &V::ourMeshNum1BoneVertSkinnedMeshes);
  // Starts from the value worked out in RegisterConsoleNames, as does ParticleThreading below.
  aNames.Bool("SpeedTreeThreading", &V::ourSpeedTreeThreading);
  aNames.Bool("ParticleThreading", &V::ourParticleThreading);
  aNames.Bool("ParticlePhysicsLandscape", &V::ourParticlePhysicsLandscape);
  aNames.Bool("ParticlePhysicsObjects", &V::ourParticlePhysicsObjects);
  aNames.Command("SetBrightnessContrastGamma", &SY3D_WorldCommands::SetBrightnessContrastGamma);
  // One array offered as three separate names, with red, green and blue at index 0, 1 and 2.
  aNames.Float("Env.Brightness.R", &myBrightnessRGB[0]);
  aNames.Float("Env.Brightness.G", &myBrightnessRGB[1]);
  aNames.Float("Env.Brightness.B", &myBrightnessRGB[2]);
  aNames.Float("Env.Contrast", &myContrast);
  aNames.Float("Env.Gamma", &myGamma);
  aNames.Command("GeneratePropsMask", &SY3D_WorldCommands::GeneratePropsMask);
  aNames.Command("GeneratePropsMaskGPU", &SY3D_WorldCommands::GeneratePropsMaskGPU);
  aNames.Command("Megamap3DState", &SY3D_WorldCommands::MegamapState);
  aNames.Command("Ground.Stats", &MapRenderer::StatsCommand);
  aNames.Command("Ground.LandscapeMode", &MapRenderer::LandscapeModeCommand);
  aNames.Command("Ground.PreviewLowendDetails", &MapRenderer::PreviewLowendDetailsCommand);
  aNames.Command("ModelStats", &SY3D_WorldCommands::ModelStats);
  aNames.Bool("Ground.UpdateAllDynVerts", &MapRenderer::ourUpdateAllDynVerts);
  aNames.Float("Ground.DepthBias", &MapRenderer::ourDepthBias);
  aNames.Float("Ground.DepthBiasSlopeScale", &MapRenderer::ourDepthBiasSlopeScale);
  aNames.Float("Ground.ZPlaneZBias", &MapRenderer::ourZPlaneZBias);
  aNames.Int("Ground.DebugLodLevel", &MapRenderer::ourDebugLodLevel);
  aNames.Bool("Ground.DebugNoLightColorUploads", &MapRenderer::ourDebugNoLightColorUploads);
  aNames.Float("Ground.DebugHouseWreckGetYFactor", &MapRenderer::ourDebugHouseWreckGetYFactor);
  aNames.Float("Ground.DebugExplosionFillOptimize", &MapRenderer::ourDebugExplosionFillOptimize);
  // The one variable of this block that belongs to Map and not to MapRenderer.
  aNames.Int("Ground.DebugChangedGroundTiles", &Map::ourDebugChangedGroundTiles);
  aNames.Bool("Ground.DebugMap01Texgen", &MapRenderer::ourDebugMap01Texgen);
}

// The grass, the death effects per frame and the shadows' levels of detail.
void SY3D_World::RegisterGrassAndShadowLodConsoleNames(ConsoleNameAdder& aNames)
{
  typedef SY3D_WorldVariables V;
  aNames.Command("GrassLoad", &SY3D_WorldCommands::GrassLoad);
  aNames.Command("GrassStats", &ZA3D_GrassManager::GrassStats);
  aNames.Int("GrassDebugView", &V::ourGrassDebugView);
  aNames.Bool("GrassUseGPUBuffers", &V::ourGrassUseGPUBuffers);
  aNames.Int("GrassOnlyLayer", &V::ourGrassOnlyLayer);
  aNames.Int("GrassDebugVar", &V::ourGrassDebugVar);
  aNames.Int("MaxCreateDeathEffectPerFrame", &V::ourMaxCreateDeathEffectPerFrame);
  aNames.Command("SetCameraEffectObject", nullptr);
  // The only command that passes both the file flag and a filter; the others leave the filter
  // null.
  aNames.Command("SpawnKrb", &SY3D_WorldCommands::SpawnKrb, true, "krb");
  aNames.Bool("Shadows.RecalculateShadows", &V::ourShadowsRecalculateShadows);
  aNames.Float("Shadows.SmallObjectSoftPercent", &V::ourShadowsSmallObjectSoftPercent);
  aNames.Float("Shadows.SmallObjectLod1Percent", &V::ourShadowsSmallObjectLod1Percent);
  aNames.Float("Shadows.SmallRemoveDistanceScale", &V::ourShadowsSmallRemoveDistanceScale);
  aNames.Bool("Shadows.SmallForceCapRendering", &V::ourShadowsSmallForceCapRendering);
  aNames.Float("Shadows.LargeObjectSoftPercent", &V::ourShadowsLargeObjectSoftPercent);
  aNames.Float("Shadows.LargeObjectLod1Percent", &V::ourShadowsLargeObjectLod1Percent);
  aNames.Float("Shadows.LargeRemoveDistanceScale", &V::ourShadowsLargeRemoveDistanceScale);
  aNames.Float("Shadows.LargeObjectThreshold", &V::ourShadowsLargeObjectThreshold);
  aNames.Bool("Shadows.UseShadowOffset", &V::ourShadowsUseShadowOffset);
  aNames.Bool("Shadows.UseDistanceFromShadowEdge", &V::ourShadowsUseDistanceFromShadowEdge);
  // The words in brackets are part of the registered name, here and in the UseHeight line. The
  // adder stores the same full string, which is what removal later asks for.
  aNames.Bool("Shadows.UseVolume (no=radius classifies small/large object)", &V::ourShadowsUseVolume);
  aNames.Bool("Shadows.UseHeight (no=use radius for shadow lod calculation)", &V::ourShadowsUseHeight);
  aNames.Bool("Shadows.DrawFadeQuad", &V::ourShadowsDrawFadeQuad);
  aNames.Bool("Shadows.ScissorEnable", &V::ourShadowsScissorEnable);
  aNames.Bool("Shadows.ScissorStats", &V::ourShadowsScissorStats);
}

// The Autolod block: the switch, the dump, then thirteen headings sharing one
// bool, each with its members.
void SY3D_World::RegisterAutolodConsoleNames(ConsoleNameAdder& aNames)
{
  typedef SY3D_WorldVariables V;
  SY3D_AutolodData& A = ourAutolod;
  aNames.Bool("Autolod.RecalculateLod", &V::ourAutolodRecalculateLod);
  aNames.Command("Autolod.Save", &SY3D_WorldCommands::AutolodSave);
  // A heading is an ordinary bool variable that exists to show its title among the names. All of
  // them point at the same myAutolodHeading, so setting one sets them all, and none of them alters
  // a level of detail by itself.
  auto locHeading = [&](const char* aName) { aNames.Bool(aName, &myAutolodHeading); };
// Makes both the name and the address from the member: SY3D_AUTOLOD_F(myUnitScale) becomes
// aNames.Float("Autolod.myUnitScale", &A.myUnitScale). Renaming a member therefore renames its
// console variable too. The macro needs aNames and A in scope, and is undefined at the end of the
// function.
#define SY3D_AUTOLOD_F(aMember) aNames.Float("Autolod." #aMember, &A.aMember)
  locHeading("Autolod.---Large props---");
  SY3D_AUTOLOD_F(myPropsLargeDetailScale);
  SY3D_AUTOLOD_F(myPropsLargeWindowScale);
  SY3D_AUTOLOD_F(myPropsLargeScale);
  SY3D_AUTOLOD_F(myPropsLargeLod2Percent);
  SY3D_AUTOLOD_F(myPropsLargeLod3Percent);
  SY3D_AUTOLOD_F(myPropsLargeLod4Percent);
  // The doubled h is the member's own spelling, and through the macro it is also part of the name
  // to type on the console.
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
  // Written out by hand because the macro registers floats and this member is a bool; the name
  // follows the same pattern.
  aNames.Bool("Autolod.myUseVolume", &A.myUseVolume);
#undef SY3D_AUTOLOD_F
}

// The rest: death-effect lifetimes, the shadows' debug views, tracks and far objects.
void SY3D_World::RegisterDebugConsoleNames(ConsoleNameAdder& aNames)
{
  typedef SY3D_WorldVariables V;
  // A plain float, separate from the command SY3DOverrideDeathEffectLifeTime in the frame's group;
  // the prefix keeps the two names apart.
  aNames.Float("OverrideDeathEffectLifeTime", &V::ourOverrideDeathEffectLifeTime);
  aNames.Bool("ClearRTsAtBeginningOfFrame", &myClearRTsAtBeginningOfFrame);
  aNames.Command("Debug_GroundTextureReload", &locGroundTextureReload, true, nullptr);
  aNames.Command("py", nullptr);
  aNames.Bool("DebugShadowBounds", &myDebugShadowBounds);
  aNames.Bool("DebugShadowOverdraw", &myDebugShadowOverdraw);
  aNames.Float("DebugShadowOverdrawAlpha", &myDebugShadowOverdrawAlpha);
  aNames.Int("DebugShadowOverdrawMaxLayers", &myDebugShadowOverdrawMaxLayers);
  aNames.Int("DebugShadowGeometry", &myDebugShadowGeometry);
  aNames.Bool("CullShadowsAgainstTerrain", &V::ourCullShadowsAgainstTerrain);
  aNames.Float("TracksGroundOffset", &V::ourTracksGroundOffset);
  aNames.Bool("OptimizeRenderingOfFarObjects", &V::ourOptimizeRenderingOfFarObjects);
  // The counter is kept by KR_VertexShader and was set to zero in RegisterConsoleNames before this
  // name was added.
  aNames.Int("KR_MeshSavedRamFromOptimizedMesh", &KR_VertexShader::ourSavedVertexBytes);
  aNames.Bool("NonAAPostFx", &V::ourNonAAPostFx);
}

// Takes away exactly the names that AddConsoleName recorded. For three names the index runs 2, 1,
// 0; for an empty list it starts at -1 and the loop does not run. Handlers given through
// SetCommandHandler stay in their table and are used again by the next registration.
void SY3D_World::RemoveConsoleNames()
{
  // Removed from the last to the first, so that the console's own
  // last-into-the-gap removal touches only names still to go.
  for (int locIndex = myConsoleNames.Count() - 1; locIndex >= 0; --locIndex)
    SY3D_Console::Remove(myConsoleNames[locIndex]);
  // Emptied so that a second call does nothing and a new registration starts from a clear list
  // instead of recording names twice.
  myConsoleNames.RemoveAll();
}
