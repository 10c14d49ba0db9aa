/*
 * Runs the 3D front end around the renderer: it starts the engine, turns the graphics options into
 * renderer settings, owns the world and its effects, and draws each frame. CreateEngine makes the
 * single instance and InitEngine gets a back end and calls Setup; Reset repeats Setup for changed
 * options, resizing the renderer instead of initialising it. Render updates the console, tweaker
 * and pause mode, draws the world or what replaces it, and passes on to RenderFrameTop for
 * everything laid over it. Building, resetting, drawing and destroying hold the render lock, and
 * the destructor ends the renderer after everything that uses it.
 */
#include "sy3d_render.h"
#include "za3d_kmovieplayer.h"  // presentations

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kg_binkmovie.h"
#include "kg_guidrawer.h"
#include "kg_ttffontcollection.h"
#include "ki_time.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_genericparticleemitter.h"
#include "kr_mesh.h"
#include "kr_particlerender.h"
#include "kr_render.h"
#include "kf_file.h"
#include "kr_renderd3d.h"
#include "kr_renderd3d10.h"
#include "kr_renderd3d9.h"
#include "kr_renderdummy.h"
#include "kr_renderfactory.h"
#include "kr_renderlock.h"
#include "kr_screenbitmap.h"
#include "kr_splinepath.h"
#include "kr_rendersettings.h"
#include "kr_surface.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "zek.h"
#include "sy3d_console.h"
#include "sy3d_customshaders.h"
#include "sy3d_decalmanager.h"
#include "za3d_cinematiccamera.h"
#include "za3d_fowmanager.h"
#include "sy3d_environmentworldhooks.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_pausemode.h"
#include "sy3d_renderstats.h"
#include "sy3d_tweaker.h"
#include "sy3d_world.h"
#include "sy3d_worldvariables.h"
#include "za3d_bloom.h"
#include "za3d_postfx.h"
#include "za3d_shadow.h"
#include "za3d_warfilter.h"

#include <cstdio>
#include <cstring>

SY3D_Render* SY3D_Render::ourInstance = nullptr;
// Set by CreateEngine and read back as a Zek tree when the line surface is made. It is not freed
// here, so the caller's tree has to stay alive for as long as worlds are created.
void* SY3D_Render::ourRenderFiles = nullptr;

namespace
{
  // The hard stencil shadows' quad (the render files' "myStencilSurface";
  // no render files are read here, so the starter data's own).
  const char* const STENCIL_SURFACE = "surfaces/game/stencil_shadow.sur";
}
const char* const SY3D_Render::ourFontFolderKey = "SOFTWARE\\Korvane AB\\Zavrona";

namespace
{
  // These tables are indexed directly by option levels. FillRenderSettings clamps the levels to
  // 0..4 and 0..1 first, so a change of table size needs a change of those clamps too. Level 3 is
  // the neutral 1.0 in the first two.
  const float locLodDistanceFactors[5] = {0.6f, 0.75f, 0.9f, 1.0f, 1.1f};
  const float locParticleEmitRates[5] = {0.5f, 0.7f, 0.85f, 1.0f, 1.15f};
  const int locMeshPerfSettings[2] = {0, 2};

  int locClamp(int aValue, int aMin, int aMax) { return aValue < aMin ? aMin : (aValue > aMax ? aMax : aValue); }

  // The back ends this front end may ask the factory for.
  void locRegisterBackEnds()
  {
    // A type that is already available is left alone, so a back end registered earlier by the host
    // stays in place and a repeated call adds nothing.
    if (!KR_RenderFactory::IsRendererAvailable(KR_Render::RENDERTYPE_DEVICELESS))
      KR_RenderDummy::Register();
    if (!KR_RenderFactory::IsRendererAvailable(KR_Render::RENDERTYPE_D3D9))
      KR_RenderD3D9::Register();
    if (!KR_RenderFactory::IsRendererAvailable(KR_Render::RENDERTYPE_D3D10))
      KR_RenderD3D10::Register();
  }
}

// ---- Construction -----------------------------------------------------------------------

SY3D_Render::SY3D_Render()
  : myGuiDrawer(nullptr), myFrameClearCount(0), myGuiDrawCount(0), myWireframeSavedPostFXFlag(false),
    myWireframeSavedFlag(false), myScreenWidth(0), myScreenHeight(0), myDepthBatches(1, 1, false),
    myOnTopBatches(1, 1, false), myLastDepthBatch(-1), myLastOnTopBatch(-1), myLineSurface(nullptr), myLineVariant(nullptr), myLodFudgeBase(1.0f), myLodOverrideFlag(false),
    myWorld(nullptr), myWorldHooks(nullptr), myWorldFrameSuspendedFlag(false), myPostFX(nullptr), myBloom(nullptr), myWarFilter(nullptr),
    my3DViewTexture(nullptr), my3DViewWidth(0), my3DViewHeight(0), myHeightTextureMadeFlag(false),
    myMiniViewPreparedFlag(false), myScreenBitmaps(1, 1, false), myDebugBitmap(nullptr),
    myHeightTexture(nullptr),
    myMemoryStateFill(nullptr), myMemoryStateDescribe(nullptr), myMemoryStatePixels(nullptr),
    myMemoryStateBitmap(nullptr), myMemoryStateChangedFlag(false), myLastMemoryUpdateTime(0.0f),
    myLastMemorySaveTime(0.0f), myLetterboxFlag(false), myLetterboxBarFraction(1.7777778f), myOwnView(nullptr),
    myOptions(nullptr), myFades(2, 2), myLimits{}, myDesktopWidth(0), myDesktopHeight(0),
    myConsoleUpdateSuppressedFlag(false), myWireframeFlag(false), myWireframeOverlayFlag(false),
    myPostFXHeatHazeFlag(false), myExtraViewPortFlag(false), myExtraViewPortWidth(0), myExtraViewPortHeight(0),
    myExtraViewWasActiveFlag(false), myViewportChangedFlag(false), myInExtraViewFlag(false),
    myInMiniViewFlag(false), myMemTestFlag(false), myShowFPSFlag(false), myLowVideoMemoryFlag(false),
    myPauseMode(nullptr), myMemDrawStateFlag(false), myMemUpdateStateTime(1.0f), myMemSaveStateFlag(false),
    myMemSaveStateTime(600.0f), myVRAMWarningFlag(false), myPendingScreenshot{}
{
  KG_TTFFontCollection::ourRegistryKey = ourFontFolderKey;
  myPostFX = new ZA3D_PostFX();
  myExtraCamera.SetViewport(0, 48, 200, 200, -1.0f);
  InitHardwareLimits();
  const SY3D_HardwareProfile& locProfile = SY3D_GetHardwareProfile();
  // Kept so that FillRenderSettings can hold a windowed back buffer within the desktop.
  myDesktopWidth = locProfile.myDesktopWidth;
  myDesktopHeight = locProfile.myDesktopHeight;
  KR_View::ourLodScaleBase = 0.3f;
  float locNear = 0.0f;
  if (KC_CommandLine::GetFloatValue("nearplane", &locNear))
    myMainCamera.SetNearFar(locNear, myMainCamera.myFar);
  // Only constructed here, because no renderer need exist yet; its own Setup runs at the end of
  // the first successful Setup of the front end.
  myPauseMode = new SY3D_PauseMode();
  myMemTestFlag = KC_CommandLine::IsPresent("memtest");
}

// Also runs when CreateEngine gives up halfway, so any of the pieces may be missing: pointers are
// either tested or deleted as null. The order matters more than it seems, since later entries are
// still used by the destructors of earlier ones.
SY3D_Render::~SY3D_Render()
{
  KR_RenderLock locLock;
  StopMovie(myFullScreenMovie);
  StopMovie(myMovieBackdrop);
  // The world goes first: its destructor still uses the effects, the custom
  // shaders and the GUI drawer that follow.
  DropWorld();
  delete myMemoryStateBitmap;
  myMemoryStateBitmap = nullptr;
  delete[] myMemoryStatePixels;
  myMemoryStatePixels = nullptr;
  ClearDebugTexture();
  delete myOwnView;
  myOwnView = nullptr;
  delete myPauseMode;
  myPauseMode = nullptr;
  DeleteScreenBitmaps();
  // The frame's drawer ends with the front end.
  if (myGuiDrawer && myGuiDrawer == KG_GuiDrawer::GetInstance())
    KG_GuiDrawer::Destroy();
  myGuiDrawer = nullptr;
  ReleasePostEffectTargets();
  if (myHeightTexture)
    myHeightTexture->Release();
  myHeightTexture = nullptr;
  // The arrays hold owning pointers, so each batch is deleted before the slots are dropped.
  for (int i = 0; i < myDepthBatches.Count(); ++i)
    delete myDepthBatches[i];
  for (int i = 0; i < myOnTopBatches.Count(); ++i)
    delete myOnTopBatches[i];
  myDepthBatches.RemoveAll();
  myOnTopBatches.RemoveAll();
  // The line surface came through the surface hooks and goes back through them, and the variant
  // goes back to the default shader. Both returns have to happen while the renderer still exists.
  if (myLineSurface && KR_SurfaceHooks::Get().myDestroyInstance)
    KR_SurfaceHooks::Get().myDestroyInstance(myLineSurface);
  myLineSurface = nullptr;
  if (myLineVariant && KR_VertexShader::GetDefaultShader())
    KR_VertexShader::GetDefaultShader()->ReleaseVariant(myLineVariant);
  myLineVariant = nullptr;
  SY3D_CustomShaders::Destroy();
  delete myWarFilter;
  myWarFilter = nullptr;
  delete myBloom;
  myBloom = nullptr;
  delete myPostFX;
  myPostFX = nullptr;
  ZA3D_ShadowManager::Destroy();
  SY3D_DecalManager::Destroy();
  ZA3D_FOWManager::Destroy();
  SY3D_Tweaker::Destroy();
  SY3D_Console::Destroy();
  // Everything above may hold textures, surfaces or shader variants of the renderer, so it is
  // destroyed only after them.
  KR_Render::Destroy();
  if (ourInstance == this)
    ourInstance = nullptr;
}

// Takes the world down while its helpers still stand: the pause ends at once, without waiting for
// its transitions, then the fog gives up its world data, and only then is the world deleted.
// Without a world it just frees the hooks, so calling it twice does no harm.
void SY3D_Render::DropWorld()
{
  if (myWorld)
  {
    if (myPauseMode)
      myPauseMode->Deactivate(SY3D_PauseMode::DEACTIVATE_NOW);
    if (ZA3D_FOWManager::GetInstance())
      ZA3D_FOWManager::GetInstance()->ReleaseWorldData();
    delete myWorld;
    myWorld = nullptr;
  }
  // The hooks outlive the world they served, not the other way round.
  delete myWorldHooks;
  myWorldHooks = nullptr;
}

// Makes the hooks on first use and hands out the same object afterwards. The front end owns them;
// DropWorld or a failed CreateWorld frees them, and the next call makes new ones.
SY3D_WorldHooks* SY3D_Render::ProvideWorldHooks()
{
  if (!myWorldHooks)
    myWorldHooks = new SY3D_EnvironmentWorldHooks();
  return myWorldHooks;
}

// Returns null when there are no render files, no name in them, no hook to make instances, or no
// such texture. CreateWorld tests the member before calling, so a failed attempt is tried again
// with the next world.
KR_SurfaceInstance* SY3D_Render::MakeLineSurface()
{
  const Zek* locFiles = static_cast<const Zek*>(ourRenderFiles);
  const char* locName = locFiles ? locFiles->GetMemberValue("myLineSurface", 0) : nullptr;
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  if (!locName || !locName[0] || !locHooks.myGetInstanceWithTexture)
    return nullptr;
  KR_Texture* locTexture = KR_Texture::GetTexture(locName, 0, 0, nullptr);
  if (!locTexture)
  {
    KC_ERROR("SY3D_Render: the line texture \"%s\" could not be loaded", locName);
    return nullptr;
  }
  KR_SurfaceInstance* locInstance = locHooks.myGetInstanceWithTexture("INTERNAL_ALPHA", locTexture);
  // Gives back the reference taken by GetTexture, whether or not an instance was made.
  locTexture->Release();
  return locInstance;
}

// The result must come from plain new, as CreateWorld deletes it on failure and DropWorld deletes
// it later.
SY3D_World* SY3D_Render::MakeWorld()
{
  return new SY3D_World();
}

// Makes the one world of the front end. If a world exists it is returned as it is and all
// arguments are ignored, so a change of map needs DropWorld first. The member is set only after
// every step has succeeded, so other methods never find a half-built world through it.
SY3D_World* SY3D_Render::CreateWorld(int aMapArgument, const void* someAutoPropData, bool aHasWaterFlag,
                                     const char* aBloomFileName, const char* aBloomSetupName, const Zek* aMapNode,
                                     const char* anEnvironmentCubeMap, const Zek* aWaterData)
{
  if (myWorld)
    return myWorld;
  KR_RenderLock locLock;
  if (!myLineSurface)
    myLineSurface = MakeLineSurface();
  // The fog exists for a client match only; the editor's worlds have none.
  if (ZA3D_FOWManager::ourMatchFlag && !ZA3D_FOWManager::GetInstance())
    ZA3D_FOWManager::Create();
  // The hooks come first: the world takes their console handlers when it
  // registers its names.
  SY3D_WorldHooks* locHooks = ProvideWorldHooks();
  SY3D_World* locWorld = MakeWorld();
  // A world that brought its own hooks keeps them; the front end's are only the fallback.
  if (locWorld && !locWorld->GetHooks())
    locWorld->SetHooks(locHooks);
  const SY3D_World::WorldInitParams locParams = {aMapArgument, aHasWaterFlag, anEnvironmentCubeMap, aWaterData};
  if (!locWorld || !locWorld->Init(locParams, aMapNode) || !locWorld->InitAutoProps(someAutoPropData))
  {
    KC_ERROR("SY3D_Render::CreateWorld(): the world of the map could not be made");
    // The world is deleted before the hooks it may refer to, as in DropWorld. Deleting a null
    // world is harmless here.
    delete locWorld;
    delete myWorldHooks;
    myWorldHooks = nullptr;
    return nullptr;
  }
  myWorld = locWorld;
  // Emptied first, so that a map without bloom names does not inherit those of the map before it.
  myBloomFileName = "";
  myBloomSetupName = "";
  if (aBloomFileName && aBloomFileName[0])
    myBloomFileName = aBloomFileName;
  if (aBloomSetupName && aBloomSetupName[0])
    myBloomSetupName = aBloomSetupName;
  // The names are remembered even with bloom off, but handed over only when the option is on and a
  // manager exists. An empty name leaves the manager's own default in place.
  if (myOptions && myOptions->myPostFXBloomFlag && myBloom)
  {
    if (myBloomFileName.GetLength() > 0)
      myBloom->SetDefaultFile(myBloomFileName.GetString());
    if (myBloomSetupName.GetLength() > 0)
      myBloom->SetSetup(nullptr, myBloomSetupName.GetString());
  }
  CreateHeightTexture();
  return myWorld;
}

// ---- Engine -----------------------------------------------------------------------------

int SY3D_Render::ChooseRenderType(void* aWindow)
{
  return KR_RenderFactory::ChooseRenderType(KC_CommandLine::IsPresent("dx9"), aWindow);
}

// Refuses at once if an instance exists, leaving that one untouched. The result tells whether an
// instance is left standing: any failure in InitEngine deletes the new one again.
bool SY3D_Render::CreateEngine(void* aRenderFiles, SY3D_GfxOptions* someOptions, void* aWindow, const char* aFont,
                               const char* aFontDefinition, int anInitArgument)
{
  if (ourInstance)
    return false;
  KR_RenderLock locLock;
  ourRenderFiles = aRenderFiles;
  ourInstance = new SY3D_Render();
  if (!ourInstance->InitEngine(someOptions, aWindow, aFont, aFontDefinition, anInitArgument))
  {
    char locText[512];
    // The error number and text are read before the delete below, because the destructor also
    // destroys the renderer they come from.
    KC_ERROR("TECHTEAM: KRender error: %d", KR_Error::GetLastError());
    KC_ERROR("TECHTEAM: KRender error message: %s", KR_Error::GetInfo(locText, sizeof(locText)));
    delete ourInstance;
    ourInstance = nullptr;
  }
  return ourInstance != nullptr;
}

// Needs options, and reuses a renderer that exists already instead of asking the factory for one.
// It fails when the factory cannot create a back end or when the first Setup fails; cleaning up is
// left to CreateEngine.
bool SY3D_Render::InitEngine(SY3D_GfxOptions* someOptions, void* aWindow, const char* aFont,
                             const char* aFontDefinition, int anInitArgument)
{
  if (!someOptions)
  {
    KC_ERROR("The 3D engine cannot start without graphics options");
    return false;
  }
  ourInstance = this;
  // The pointer is kept, not a copy. Setup writes its corrections back through it and the frame
  // reads it, so the caller's options must live as long as this object.
  myOptions = someOptions;
  myPostFXHeatHazeFlag = someOptions->myPostFXHeatHazeFlag;
  if (!KR_Render::GetInstance())
  {
    locRegisterBackEnds();
    KR_RenderCreateOptions locOptions;
    locOptions.myOptions[0] = true;
    locOptions.myOptions[1] = true;
    locOptions.myOptions[2] = false;
    if (!KR_RenderFactory::CreateRenderer(locOptions, aWindow, ChooseRenderType(aWindow)))
      return false;
  }
  KR_Render* locRender = KR_Render::GetInstance();
  const int locSdk = locRender->GetSdkVersion();
  // The top bit of the SDK version marks a debug build and is masked off for printing: 0x80000020
  // comes out as 32 followed by (DEBUG).
  KC_DEBUG("Renderer Created - D3D version: %04x, SDK version: %d%s.", locRender->GetApiVersion(),
           locSdk & 0x7FFFFFFF, (locSdk & 0x80000000) ? " (DEBUG)" : "");
  // "notexpooling": every texture gets its own device texture.
  if (KC_CommandLine::IsPresent("notexpooling"))
    if (KR_RenderD3D* locD3D = dynamic_cast<KR_RenderD3D*>(locRender))
      locD3D->EnableTexturePooling(false);
  return Setup(true, aFont, aFontDefinition, anInitArgument);
}

// The option is an index and not a rate: 2 gives 20 frames per second. An unknown index is logged
// and treated like index 0.
float SY3D_Render::GetMaxFrameRate(int aMaxFPS)
{
  switch (aMaxFPS)
  {
    case 0:
      return 0.0f;
    case 1:
      return 15.0f;
    case 2:
      return 20.0f;
    case 3:
      return 30.0f;
    default:
      KC_DEBUG("Ignoring unexpected maxFPS in game options: %d", aMaxFPS);
      return 0.0f;
  }
}

namespace
{
  // The options' window, anti-aliasing (an odd value of 9 or 17 is 4 x with
  // coverage sampling of 8 or 16), sync, level-of-detail and display values.
  void locCopyDisplayOptions(const SY3D_GfxOptions& o, KR_RenderSettings& s)
  {
    s.myWindowX = o.myXPos;
    s.myWindowY = o.myYPos;
    s.myWidth = o.myWidth;
    s.myHeight = o.myHeight;
    s.myColorDepth = 32;
    const int locFSAA = o.myFSAA;
    // Even values, 0 included, pass through as the sample count. So 4 gives 4 samples without
    // coverage sampling, 9 gives 4 with a level of 8, and any other odd value such as 7 turns
    // anti-aliasing off.
    if ((locFSAA & 1) == 0)
    {
      s.myFSAA = locFSAA;
      s.myCSAALevel = 0;
    }
    else if (locFSAA == 9 || locFSAA == 17)
    {
      s.myFSAA = 4;
      s.myCSAALevel = locFSAA == 9 ? 8 : 16;
    }
    else
    {
      s.myFSAA = 0;
      s.myCSAALevel = 0;
    }
    s.myFullscreen = o.myFullscreenFlag;
    // Asked for whatever the options say, because Setup fails when the applied settings have no
    // stencil buffer.
    s.myStencilBuffer = true;
    s.myAlphaBuffer = true;
    s.myVSync = o.myVSyncFlag;
    s.myForceSyncFrame = o.myForcePipelineSync;
    // A stability factor raises the forced sync to at least 1 but does not lower a larger value.
    if (o.myStabilityFactor != 0 && s.myForceSyncFrame < 1)
      s.myForceSyncFrame = 1;
    s.myGlobalLodFudgeValue = locLodDistanceFactors[int(o.myObjectLODLevelDistance)];
    s.myGlobalParticleEmitRate = locParticleEmitRates[int(o.myParticleEmissionLevel)];
    // The options count in tenths, so a brightness of 10 becomes 1.0.
    s.myDisplayAdjustments[0] = float(o.myBrightnessValue) * 0.1f;
    s.myDisplayAdjustments[1] = 0.0f;
    s.myDisplayAdjustments[2] = float(o.myGammaValue) * 0.1f;
    s.myRefreshRate = o.myRefreshRate;
    s.myMeshPerfSetting = locMeshPerfSettings[int(o.myObjectLODLevelMeshLOD)];
    s.myRenderWindows = o.myDisplayWindowsMesh;
    s.myRenderDetails = o.myDisplayDetailMesh;
    // A value outside 0..3 leaves the setting as it was: the default on the first setup, the
    // current one later.
    if (o.mySurfaceQuality >= 0 && o.mySurfaceQuality <= 3)
      s.mySurfacePerfSetting = o.mySurfaceQuality;
  }

  // The renderer's command-line overrides: filtering, anti-aliasing, sync
  // and mip bias.
  void locApplyRenderCommandLine(KR_RenderSettings& s)
  {
    KC_CommandLine::GetIntValue("3d_af", &s.myAnisoFilteringValue);
    KC_CommandLine::GetIntValue("3d_fsaa", &s.myFSAA);
    KC_CommandLine::GetIntValue("3d_forcesync", &s.myForceSyncFrame);
    KC_CommandLine::GetFloatValue("3d_mipbias", &s.myMipBias);
    // The off switch is tested second, so it wins when both are given.
    if (KC_CommandLine::IsPresent("3d_vsync_on"))
      s.myVSync = true;
    if (KC_CommandLine::IsPresent("3d_vsync_off"))
      s.myVSync = false;
    // This one is a static of the Direct3D 10 back end and not part of the settings, which is why
    // FillRenderSettings puts it back to 5 before coming here.
    KC_CommandLine::GetIntValue("3d_maxmipmaps", &KR_RenderD3D10::ourMaxMipmapCount);
  }

  // "safemode": 800 x 600 full screen at 60 Hz, plain filtering, no
  // anti-aliasing.
  void locApplySafeMode(KR_RenderSettings& s)
  {
    s.myWindowX = 0;
    s.myWindowY = 0;
    s.myWidth = 800;
    s.myHeight = 600;
    s.myFullscreen = true;
    s.myVSync = true;
    s.myRefreshRate = 60;
    s.myTextureQuality = 2;
    s.myMipBias = 0.0f;
    s.myFSAA = 0;
    s.myCSAALevel = 0;
    s.myTextureFilterMethod = 3;
  }
}

// Builds the settings in layers, each overriding the one before: the options, the command line,
// safe mode, and last the window switches. It also works the other way and corrects the options
// themselves, so later steps of Setup must read them after this call.
void SY3D_Render::FillRenderSettings(SY3D_GfxOptions& o, KR_RenderSettings& s, bool aFirstTimeFlag)
{
  const SY3D_HardwareProfile& locProfile = SY3D_GetHardwareProfile();
  // Options saved on a different graphics card are replaced by defaults before they are verified.
  if (o.myGraphicsCardId[0] != locProfile.myDeviceId || o.myGraphicsCardId[1] != locProfile.myVendorId)
    SetDefaultOptions(o);
  VerifyOptions(o);
  // Without the highest LOD the meshes drop their finest LOD when they load.
  KR_Mesh::ourDropFirstLod = !o.myUseHighestLod;
  // These three levels index the tables at the top of the file, so they are forced into range
  // before locCopyDisplayOptions reads them: 7 becomes 4, -1 becomes 0.
  o.myParticleEmissionLevel = locClamp(o.myParticleEmissionLevel, 0, 4);
  o.myObjectLODLevelDistance = locClamp(o.myObjectLODLevelDistance, 0, 4);
  o.myObjectLODLevelMeshLOD = locClamp(o.myObjectLODLevelMeshLOD, 0, 1);
  locCopyDisplayOptions(o, s);
  KR_RenderD3D10::ourMaxMipmapCount = 5;
  // The shader cache is decided once, at the first setup; it stays on unless the command line
  // gives 0.
  if (aFirstTimeFlag)
  {
    int locShaderCache = 1;
    KC_CommandLine::GetIntValue("shadercache", &locShaderCache);
    KR_Render::SetShaderCacheEnabled(locShaderCache != 0);
  }
  if (o.myUseVertexShaderVersion < 0)
    s.myVertexShaderVersionCap = 0;
  if (o.myUsePixelShaderVersion < 1)
    s.myPixelShaderVersionCap = 0x101;
  KI_Time::SetMaxFrameRate(GetMaxFrameRate(o.myMaxFPS));
  s.myAnisoFilteringValue = o.myAnisotropicFiltering;
  s.myMipBias = 0.0f;
  myExtraViewPortFlag = o.myDualScreenFlag;
  myExtraViewPortWidth = o.myDualScreenWidth;
  myExtraViewPortHeight = o.myDualScreenHeight;
  locApplyRenderCommandLine(s);

  // Chosen after the command line, which may have changed the anisotropy. Any non-zero anisotropy
  // selects method 6; without it a texture quality of 2 selects 5 and the lower ones 3.
  s.myTextureFilterMethod = s.myAnisoFilteringValue != 0 ? 6 : (o.myTextureQuality == 2 ? 5 : 3);
  s.myParticlesPerfSetting = 0;
  // The option and the renderer count in opposite directions: option 2 becomes 0 and option 0
  // becomes 2.
  s.myTextureQuality = 2 - o.myTextureQuality;
  // Comes after the options and the other switches so that it overrides them, yet before the two
  // window switches, which can still change its full screen mode.
  if (KC_CommandLine::IsPresent("safemode"))
    locApplySafeMode(s);
  // The post effects follow the hardware and not the stored choice. The value is written back
  // because Setup, IsBloomActive and the shader defines test it there.
  o.myPostFXFlag = myLimits.myPixelShader20Flag != 0;
  o.myCloudShadowsFlag = false;
  if (KC_CommandLine::IsPresent("fullscreen"))
    s.myFullscreen = true;
  if (KC_CommandLine::IsPresent("window"))
    s.myFullscreen = false;
  // Only a window is limited, and each side on its own: 2560 x 1000 on a 1920 x 1080 desktop
  // becomes 1920 x 1000. An unknown desktop size of 0 skips the limit.
  if (!s.myFullscreen && myDesktopWidth > 0 && myDesktopHeight > 0)
  {
    if (s.myWidth > myDesktopWidth)
      s.myWidth = myDesktopWidth;
    if (s.myHeight > myDesktopHeight)
      s.myHeight = myDesktopHeight;
  }
}

// The renderer made with the settings the first time, resized to them
// later; false (and the error logged) when it refuses them.
bool SY3D_Render::InitOrResizeRenderer(KR_Render* aRender, KR_RenderSettings& someSettings, bool aFirstTimeFlag,
                                       int anInitArgument)
{
  if (!aFirstTimeFlag)
  {
    // A later setup hands the renderer only its size and position.
    if (aRender->Resize(someSettings.myWidth, someSettings.myHeight, someSettings.myWindowX, someSettings.myWindowY))
      return true;
    KC_ERROR("SY3D_Render::Setup(): the renderer could not take the new settings");
    return false;
  }
  someSettings.myFirstField = anInitArgument;
  if (!aRender->Init(someSettings))
  {
    KC_ERROR("SY3D_Render::Setup(): the renderer refused the settings");
    return false;
  }
  // Expressions of models and surfaces read the frame time and the time.
  for (const char* locName : {"ETIME", "TIME"})
    KR_ExpVariableTable::Unregister(locName);
  // The table is given the addresses of the clock's variables, so expressions can follow the time
  // without being told each frame. The names were unregistered first so that an earlier
  // registration does not stand in the way.
  KR_ExpVariableTable::RegisterFloat(&KI_Time::ourElapsedTime, "ETIME");
  KR_ExpVariableTable::RegisterFloat(&KI_Time::ourCurrentTime, "TIME");
  SY3D_CustomShaders::Create();
  // The shaders get the address of the member, not its value. The destructor destroys them while
  // the member still exists, and that order has to stay.
  SY3D_CustomShaders::SetHeatHazeFlagAddress(&myPostFXHeatHazeFlag);
  if (!myOwnView)
    myOwnView = new KR_View(nullptr);
  return true;
}

// The console and tweaker (first time, with a font), the shadow manager,
// the 3D view texture and the decal manager; false (and the error logged)
// when one of them cannot be made.
bool SY3D_Render::CreateFrameManagers(bool aFirstTimeFlag, const char* aFont, const char* aFontDefinition)
{
  // Both the font and its definition are needed; without them there is no console, no tweaker and
  // no registered names. That is why the frame tests these pointers before each use.
  if (aFirstTimeFlag && aFont && aFontDefinition)
  {
    if (!SY3D_Console::Create(aFont, aFontDefinition, nullptr))
    {
      KC_ERROR("SY3D_Console::Create() failed.");
      return false;
    }
    SY3D_Tweaker::Create();
    RegisterConsoleNames();
  }
  ZA3D_ShadowManager::ourTemplateMode = 1;
  SY3D_WorldVariables::ourShadowsSoftEnabled = false;
  // A shadow manager that already exists is kept, so only a missing one can make this step fail.
  if (aFirstTimeFlag && !ZA3D_ShadowManager::GetInstance() &&
      !ZA3D_ShadowManager::Create(STENCIL_SURFACE, "myDefaultBlobTexture", "myBlobSurface"))
  {
    KC_ERROR("TECHTEAM: SY3D_World::Init(): failed to init shadows container.");
    return false;
  }
  // Runs at every setup, after Setup has stored the applied screen size.
  Create3DViewTexture();
  if (aFirstTimeFlag && !SY3D_DecalManager::Create())
  {
    KC_ERROR("KR_DecalManager::Create() failed.");
    return false;
  }
  return true;
}

// The bloom (when the options ask for it) and the war filter, made anew.
void SY3D_Render::CreatePostEffects()
{
  // Runs at every setup, so no effect survives a change of options. With bloom off the pointer
  // stays null, which the users of the bloom test for. The war filter is made regardless of the
  // options, and the console passed to both may be null.
  delete myBloom;
  myBloom = nullptr;
  if (myOptions->myPostFXBloomFlag)
  {
    myBloom = new ZA3D_BloomManager(SY3D_Console::GetConsole());
    myBloom->Init();
    myBloom->CreateBlurTargets();
    myBloom->CreateMediumTarget();
    myBloomFileName = "";
    myBloomSetupName = "";
  }
  delete myWarFilter;
  myWarFilter = new ZA3D_WarFilter();
  myWarFilter->Init(SY3D_Console::GetConsole());
}

namespace
{
  void locSetDefine(KR_Render* aRender, const char* aDefine, bool anOnFlag)
  {
    // Works in both directions, so that an option switched off since the last setup also removes
    // the define it left behind.
    if (anOnFlag)
      aRender->AddDefine(aDefine);
    else
      aRender->RemoveDefine(aDefine);
  }
}

// Shared by the first start and every Reset; the flag decides whether the renderer is initialised
// or resized and whether the managers are created. Steps build on each other: settings, renderer,
// managers, effects, defines. A failure returns at once with the later steps undone, after which
// CreateEngine deletes the whole front end while Reset just reports it.
bool SY3D_Render::Setup(bool aFirstTimeFlag, const char* aFont, const char* aFontDefinition, int anInitArgument)
{
  KR_RenderLock locLock;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !myOptions)
  {
    KC_ERROR("SY3D_Render::Setup(): no renderer or no options");
    return false;
  }
  // A later setup starts from the settings in force, so fields that FillRenderSettings does not
  // touch keep their values. The first one starts from the defaults.
  KR_RenderSettings locSettings = locRender->GetSettings();
  if (aFirstTimeFlag)
    locSettings = KR_RenderSettings();
  FillRenderSettings(*myOptions, locSettings, aFirstTimeFlag);
  // Particles distort the frame only with the post effects and heat haze on.
  KR_GenericParticleEmittor::ourPostEffectsEnabled = myOptions->myPostFXFlag && myOptions->myPostFXHeatHazeFlag;
  if (!InitOrResizeRenderer(locRender, locSettings, aFirstTimeFlag, anInitArgument))
    return false;
  // From here on the settings are those the renderer reports, which need not equal the ones asked
  // for.
  const KR_RenderSettings& locApplied = locRender->GetSettings();
  if (!locApplied.myStencilBuffer)
  {
    KC_ERROR("SY3D_Render::Setup(): no stencilbuffer found");
    return false;
  }
  // Clears the whole back buffer once before the first frame. A scene that cannot begin is passed
  // over and does not make the setup fail.
  if (locRender->BeginScene())
  {
    const KR_Rect locRect = {0, 0, locApplied.myWidth, locApplied.myHeight};
    locRender->Clear(&locRect, 1 | 4, 0, 1.0f, 127);
    locRender->EndScene();
  }
  myScreenWidth = locApplied.myWidth;
  myScreenHeight = locApplied.myHeight;
  // The applied value becomes the new base and any LOD override ends, so an override has to be set
  // again after a Reset.
  myLodFudgeBase = locApplied.myGlobalLodFudgeValue;
  myLodOverrideFlag = false;
  if (!CreateFrameManagers(aFirstTimeFlag, aFont, aFontDefinition))
    return false;
  locRender->GetStoredSettings().myZFeather = myOptions->myZFeatherFlag != 0;
  // The GUI drawer of the editor or the game, when made already, is fitted
  // to the screen; one made later is taken by the first frame.
  myGuiDrawer = KG_GuiDrawer::GetInstance();
  if (myGuiDrawer)
    myGuiDrawer->Resize(true);
  // Movies playing draw over the new back buffer.
  KG_BinkMovie::ResetViewport();
  CreatePostEffects();
  ApplyResourceSwitches(*myOptions);
  if (KC_CommandLine::IsPresent("benchmark") || KC_CommandLine::IsPresent("benchmarksaveandexit") ||
      KC_CommandLine::IsPresent("showfps"))
    myShowFPSFlag = true;
  // Tested last, so it wins over the switches that turn the display on. With none of them given,
  // the flag keeps its value across a Reset.
  if (KC_CommandLine::IsPresent("noshowfps"))
    myShowFPSFlag = false;
  locSetDefine(locRender, "AlphaToCoverageEnabled", myOptions->myTransparencyAAFlag);
  locSetDefine(locRender, "CloudShadowsEnabled",
               myOptions->myCloudShadowsFlag && KR_Render::ourRenderType == KR_Render::RENDERTYPE_D3D10);
  // The post effects flag was settled in FillRenderSettings, so soft shadows need pixel shader 2.0
  // support as well as their own option.
  locSetDefine(locRender, "SOFT_SHADOWS", myOptions->myPostFXFlag && myOptions->myPostFXSoftShadowsFlag);
  myVRAMWarningFlag = true;
  PrintSetupToDebugFile();
  // The earliest moment the pause mode can be set up, since it was constructed before the renderer
  // was ready.
  if (aFirstTimeFlag && myPauseMode)
    myPauseMode->Setup();
  return true;
}

// Texture streaming (on with a texture quality other than 0 unless the
// command line's "tex_streaming" value says otherwise) and its threshold, the
// surfaces' random-texture selector, the
// replacement texture, packed DDS files ("nozipdds") and shared spline keys
// ("nosplinememopt").
void SY3D_Render::ApplyResourceSwitches(const SY3D_GfxOptions& someOptions)
{
  int locStreaming = someOptions.myTextureQuality != 0 ? 1 : 0;
  KC_CommandLine::GetIntValue("tex_streaming", &locStreaming);
  KR_Texture::SetStreamingEnabled(locStreaming != 0);
  KR_Texture::SetStreamingThreshold(65536);
  // The lowest texture quality always takes a surface's first random texture.
  KR_Surface::ourRandomTextureSelector = someOptions.myTextureQuality == 0 ? -1 : 1;
  // This switch and the spline one below only ever push their flag one way here; a later setup
  // does not undo them.
  if (KC_CommandLine::IsPresent("nozipdds"))
    KF_File::ourDisableZipDds = true;
  KR_Texture::SetDefaultTextureName("surfaces/textures/bad");
  if (KC_CommandLine::IsPresent("nosplinememopt"))
    KR_SplinePath::ourShareKeys = false;
}

// Applies changed options to the running engine and keeps the world, the console and the managers.
// If Setup fails the fog and the GUI drawer are left as they are.
bool SY3D_Render::Reset()
{
  KR_RenderLock locLock;
  if (!Setup(false, nullptr, nullptr, 0))
    return false;
  if (ZA3D_FOWManager::GetInstance())
    ZA3D_FOWManager::GetInstance()->RequestClear();
  myGuiDrawer = KG_GuiDrawer::GetInstance();
  if (myGuiDrawer)
    myGuiDrawer->Resize(true);
  return true;
}

// ---- The frame --------------------------------------------------------------------------

void SY3D_Render::Render(bool aRenderWorldFlag, bool aClearOnlyFlag)
{
  // The lock covers the whole frame. Without a renderer nothing is updated, drawn or discarded.
  KR_RenderLock locLock;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  // The drawer is whichever the process has now: the editor's may have gone
  // with the map that made it, and another come with the next.
  myGuiDrawer = KG_GuiDrawer::GetInstance();
  // The console and tweaker run before drawing begins, so a value they change already counts for
  // this frame.
  KR_Console* locConsole = SY3D_Console::GetConsole();
  if (locConsole && !myConsoleUpdateSuppressedFlag)
    locConsole->Update();
  SY3D_Tweaker* locTweaker = SY3D_Tweaker::GetInstance();
  if (locTweaker)
    locTweaker->Update();
  // The first half of the pause mode's work; PostRender follows in RenderFrameTop, once the GUI is
  // drawn.
  if (myPauseMode)
    myPauseMode->PreRender();
  // The counters the console shows are those of one frame.
  SY3D_RenderStats::ResetFrameCounters();
  // When drawing cannot begin, the lines, GUI and bitmaps queued for this frame are thrown away.
  // Otherwise they would pile up for as long as the renderer refuses and then appear together.
  if (!locRender->BeginDraw(true))
  {
    ClearDebugBatches();
    if (myGuiDrawer)
      myGuiDrawer->DiscardQueued();
    DeleteScreenBitmaps();
    return;
  }
  const KR_Rect locScreen = {0, 0, myScreenWidth, myScreenHeight};
  // A movie backdrop or a full-screen movie takes the world's place.
  const bool locWorldDrawn = aRenderWorldFlag && myWorld && !aClearOnlyFlag && !myMovieBackdrop && !myFullScreenMovie &&
                             !myPresentationWorldHiddenFlag;
  // The front end clears the screen itself only when no world is to be drawn. A clear-only frame
  // stops after the clear here but still gets everything from RenderFrameTop.
  if (!locWorldDrawn)
  {
    locRender->Clear(&locScreen, 7, 0, 1.0f, 127);
    ++myFrameClearCount;
    // The backdrop, a presentation's scene of its own, and over them the
    // full-screen movie.
    if (!aClearOnlyFlag)
    {
      RenderMovie(myMovieBackdrop);
      if (myPresentationWorldHiddenFlag)
      {
        // The hidden world is not rendered, so its lists for this frame are emptied by hand
        // instead of carrying over into the next one.
        if (myWorld)
          myWorld->ClearFrameLists();
        if (ZA3D_KMoviePlayer* locPresentation = ZA3D_KMoviePlayer::GetActive())
          locPresentation->RenderOutOfMap();
      }
      RenderMovie(myFullScreenMovie);
    }
  }
  else
  {
    // The particles' budget, counters and detail texture for this frame
    // come before anything of the world is drawn.
    KR_ParticleRender* locParticles = locRender->GetParticleRender();
    if (locParticles)
      locParticles->UpdateFrame(KI_Time::ourElapsedTime);
    // A suspended world also drops its lists, but the frame still counts as one with a world: the
    // clear above is skipped and RenderFrameTop is told that the world was drawn.
    if (myWorldFrameSuspendedFlag)
      myWorld->ClearFrameLists();
    else
      myWorld->Render();
    // The cinematic recorders' moment for world-only frames.
    if (ZA3D_CinematicCamera* locCinematic = ZA3D_CinematicCamera::GetInstance())
      locCinematic->AfterWorldDrawn();
  }
  RenderFrameTop(locWorldDrawn);
  // And for whole frames, the GUI included, before the frame is shown.
  if (ZA3D_CinematicCamera* locCinematic = ZA3D_CinematicCamera::GetInstance())
    locCinematic->AfterFrameDrawn();
  locRender->EndDraw();
  // Skipped during a capture.
  if (!myCaptureFlag)
    CheckVideoMemory();
}

// What the frame draws over the world: the debug lines, the overlays, the
// fades around the GUI drawer and the pause mode, the screen bitmaps and
// debug pictures, the console and tweaker, a pending screenshot and the
// extra view.
void SY3D_Render::RenderFrameTop(bool aWorldDrawnFlag)
{
  // The order of the calls is the order of the layers, each drawn over the ones before. Moving a
  // call changes what covers what, and also what a screenshot contains.
  KR_Render* locRender = KR_Render::GetInstance();
  KR_Console* locConsole = SY3D_Console::GetConsole();
  SY3D_Tweaker* locTweaker = SY3D_Tweaker::GetInstance();
  {
    // The braces limit the marker's lifetime to the debug lines, so it does not span the overlays
    // that follow.
    SY3D_FrameMarker locMarker("Render world space lines");
    RenderDebugBatches();
  }
  RenderOverlays();
  // A full-screen movie covers the fades and the GUI.
  if (!myFullScreenMovie)
    RenderFades(0);
  if (myGuiDrawer)
  {
    SY3D_FrameMarker locMarker("Render gui drawer");
    // Queued GUI is discarded under a full-screen movie, so it does not collect and show up when
    // the movie ends. Only frames that really draw the GUI raise the counter.
    if (myFullScreenMovie)
      myGuiDrawer->DiscardQueued();
    else
    {
      // A presentation's typed text and subtitles, with the GUI.
      if (ZA3D_KMoviePlayer* locPresentation = ZA3D_KMoviePlayer::GetActive())
        locPresentation->RenderText();
      myGuiDrawer->Render();
      ++myGuiDrawCount;
    }
  }
  // Sits between the two fade calls: after the GUI, so that it can cover it, and before the second
  // group of fades, which is drawn over the pause mode.
  if (myPauseMode)
    myPauseMode->PostRender();
  if (!myFullScreenMovie)
    RenderFades(1);
  RenderScreenBitmaps();
  RenderDebugTexture();
  if (locRender->GetParticleRender())
    locRender->GetParticleRender()->DrawDetailDebug();
  RenderMemoryState();
  if (locConsole)
    locConsole->Draw();
  if (locTweaker)
    locTweaker->Render();
  // Taken after the console and tweaker, so both are in the picture, and before the extra view,
  // which is not. Emptying the first character ends the request whether or not the file was saved,
  // so a failure is not repeated every frame.
  if (myPendingScreenshot[0])
  {
    locRender->SaveScreenshot(myPendingScreenshot, false, true);
    myPendingScreenshot[0] = 0;
  }
  // EndExtraView is called only after a successful begin, so the two stay paired.
  if (BeginExtraView(aWorldDrawnFlag))
  {
    RenderExtraView();
    EndExtraView();
  }
}

// Static, so it can be asked before the engine exists; without an instance or options the answer
// is false.
bool SY3D_Render::IsVeryLowQuality()
{
  return ourInstance && ourInstance->myOptions && ourInstance->myOptions->myVeryLowQualityFlag;
}

// The general post effects option, the bloom option, an existing manager and the manager's own
// switch must all agree. RenderBloom relies on this for its pointer.
bool SY3D_Render::IsBloomActive() const
{
  return myOptions && myOptions->myPostFXFlag && myOptions->myPostFXBloomFlag && myBloom && myBloom->IsEnabled();
}

// Does nothing unless the world has a 3D view texture and the filter is active, so callers need
// not check first.
void SY3D_Render::RenderWarFilter()
{
  if (myWorld && myWorld->my3DViewTexture && myWarFilter && myWarFilter->IsActive())
    myWarFilter->Render();
}

void SY3D_Render::RenderBloom()
{
  if (IsBloomActive())
    myBloom->Render();
}

// Reads the setting that Setup copied from the options, and is true only on the Direct3D 10 back
// end.
bool SY3D_Render::IsDX10ZFeather() const
{
  KR_Render* locRender = KR_Render::GetInstance();
  return locRender && locRender->GetSettings().myZFeather && KR_Render::ourRenderType == KR_Render::RENDERTYPE_D3D10;
}

bool SY3D_Render::ReloadSurfaces()
{
  KR_Render* locRender = KR_Render::GetInstance();
  return locRender && locRender->ReloadResources(KR_Render::RELOAD_SURFACES_AND_TEXTURES);
}

namespace
{
  // The LOD overrides change this one value of the stored settings in place.
  float& locLodFudge(KR_Render* aRender)
  {
    // Returns a reference into the renderer's stored settings, so a write takes effect without a
    // setup. It must not be kept beyond the life of the renderer.
    return aRender->GetStoredSettings().myGlobalLodFudgeValue;
  }
}

// A positive value replaces the LOD factor; zero or less ends the override and restores the base.
// The base is saved only by the first override, so with a base of 0.9 the calls 2, 3 and 0 end at
// 0.9 and not at 2. Ending an override that was never set changes nothing.
void SY3D_Render::SetLodFudgeOverride(float aValue)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  float& locFudge = locLodFudge(locRender);
  if (aValue > 0.0f)
  {
    if (!myLodOverrideFlag)
      myLodFudgeBase = locFudge;
    locFudge = aValue;
    myLodOverrideFlag = true;
  }
  else if (myLodOverrideFlag)
  {
    locFudge = myLodFudgeBase;
    myLodOverrideFlag = false;
  }
}

// Scales the base and not the current override, so repeated calls do not add up: with a base of
// 0.9, a scale of 2 gives 1.8, and a second 2 gives 1.8 again instead of 3.6. Zero or less ends
// the override.
void SY3D_Render::ScaleLodFudge(float aValue)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  if (aValue > 0.0f)
    SetLodFudgeOverride(aValue * (myLodOverrideFlag ? myLodFudgeBase : locLodFudge(locRender)));
  else
    SetLodFudgeOverride(0.0f);
}
