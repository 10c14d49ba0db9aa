/*
 * Implements the renderer's shared half: start-up and shutdown order, surface defines, reloading,
 * screen read-back, debug geometry and the shader cache on disk. Geometry drawn here takes one
 * path: a fill call copies it into the shared dynamic buffers, then a draw call passes those
 * buffers to the drawing operations. A prepared batch is remembered in a few members between the
 * two calls, so each prepare must be followed by its own draw. Several methods take the render
 * lock themselves, while BeginInternalDraw expects its caller to hold it.
 */
#include "kr_render.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kc_systempaths.h"
#include "kf_file.h"
#include "kr_framestats.h"
#include "kr_camera.h"
#include "kr_expvariabletable.h"
#include "kr_mesh.h"
#include "kr_particlerender.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surface.h"
#include "kr_surfacehooks.h"
#include "kr_surfacepass.h"
#include "kr_texture.h"
#include "kr_vertexshader.h"
#include "kr_vertexbuffer.h"
#include "kr_view.h"
#include "kt_supervisor.h"

#include <atomic>
#include <cstring>

KR_Render* KR_Render::ourInstance = nullptr;
int KR_Render::ourRenderType = KR_Render::RENDERTYPE_DEVICELESS;
int KR_Render::ourFrameCount = 0;

namespace
{
  // The configured ratio, used until a renderer with a valid height exists and afterwards mainly
  // in fullscreen; see GetScreenAspectRatio.
  std::atomic<float> locScreenAspectRatio{4.0f / 3.0f};
  std::atomic<bool> locShaderCacheEnabled{false};
  bool (*locTemplateObjectReloader)() = nullptr;

  const KC_LocChar locReloadMessage[] = u"Zavrona is reloading resources, please wait...";

  // Debug geometry goes out in batches of whole triangles.
  const int locMaxDebugVertices = 32766;
}

// ---- Lifetime -----------------------------------------------------------------------------

KR_Render::KR_Render()
  : mySwapInOutCandidateTextures(0, 256, false),
    myRenderTarget(nullptr),
    myRenderTargetValue(0),
    myDepthTarget(nullptr),
    myAdapterList(0, 1),
    myFirstIndexBuffer(nullptr),
    myFirstVertexBuffer(nullptr),
    myDynamicIndexBuffer(nullptr),
    myDynamicVertexBuffer(nullptr),
    myInternalTextured(nullptr),
    myInternalUntextured(nullptr),
    myInternalDebug(nullptr),
    myInternalPlain(nullptr),
    myResourceCallbacks(0, 4, false),
    myDefines(0, 4, false),
    myDebugTriangles(0, 1024, false),
    myDebugLines(0, 1024, false),
    myTextureSupervisor(nullptr),
    myParticleRender(nullptr),
    myBatchDrawType(0),
    myBatchVertexCount(0),
    myBatchPrimitiveCount(0)
{
  for (auto& locParam : myPixelShaderParams)
    locParam[0] = locParam[1] = locParam[2] = locParam[3] = 0.0f;
  myTextureSupervisor = new KT_Supervisor("TextureTask", 1);
  myParticleRender = new KR_ParticleRender(*this);
}

KR_Render::~KR_Render()
{
  // The variants are handed back to the default shader first, while this object's pointers to them
  // are still valid.
  ReleaseInternalInstances();
  delete myParticleRender;
  myParticleRender = nullptr;
  // Destroy stops the worker first; a renderer deleted some other way stops
  // it here.
  delete myTextureSupervisor;
  myTextureSupervisor = nullptr;
}

// Tears the renderer down in a fixed order: texture worker, particle resources, Shutdown, then the
// object itself. Without an instance only the variable tables are destroyed.
void KR_Render::Destroy()
{
  if (KR_Render* locRender = ourInstance)
  {
    // No texture job may run while the renderer goes.
    delete locRender->myTextureSupervisor;
    // Cleared so that the destructor, which deletes the same member, finds null and does nothing.
    locRender->myTextureSupervisor = nullptr;
    // The particle half's textures, surfaces and programs go while the back
    // end that made them still exists.
    if (locRender->myParticleRender)
    {
      KR_RenderLock locLock;
      locRender->myParticleRender->ReleaseResources();
    }
    // Runs while the object is still complete, before the delete below starts to take it apart.
    locRender->Shutdown();
    delete locRender;
    // Cleared only after the delete, so code that runs during destruction still finds the renderer
    // through ourInstance.
    ourInstance = nullptr;
  }
  // A back end whose creation failed before it became the singleton may
  // have made the tables already.
  KR_ExpVariableTable::Destroy();
}

void KR_Render::ReleaseInternalInstances()
{
  // May be null when the shader is already gone. The pointers are then only cleared, since there
  // is nothing left to return the variants to.
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  // Addresses of the members rather than their values, so the loop can both release each variant
  // and clear the member that held it.
  KR_VertexShaderVariant** locInstances[] = {&myInternalTextured, &myInternalUntextured, &myInternalDebug,
                                             &myInternalPlain};
  for (KR_VertexShaderVariant** locInstance : locInstances)
  {
    if (*locInstance && locShader)
      locShader->ReleaseVariant(*locInstance);
    *locInstance = nullptr;
  }
}

void KR_Render::ReleaseInternalResources()
{
  ReleaseInternalInstances();
  if (myParticleRender)
    myParticleRender->ReleaseResources();
}

// Makes the four internal shader variants and then sets up the particle half. It may be called
// again: the variants of an earlier call are released first instead of leaking.
bool KR_Render::Init(const KR_RenderSettings& aSettings)
{
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  if (!locShader)
  {
    KC_ERROR("TECHTEAM: The renderer cannot start without the default vertex shader NORMAL_MESH");
    return false;
  }
  ReleaseInternalInstances();
  // One setup record serves all four variants, and each CreateVariant call sees whatever the lines
  // above left in it. The debug variant, for example, inherits the textured flag 0 from the
  // untextured one, while the plain variant starts again from Reset. Moving a block changes the
  // shaders made after it.
  KR_VertexShaderSetupData locSetup;
  locSetup.Reset();
  locSetup.myVertexFormat = 0x450;
  locSetup.myScreenSpaceTexturedFlag = 1;
  myInternalTextured = locShader->CreateVariant(locSetup);
  locSetup.myVertexFormat = 0x410;
  locSetup.myScreenSpaceTexturedFlag = 0;
  myInternalUntextured = locShader->CreateVariant(locSetup);
  locSetup.myVertexFormat = 0x11;
  myInternalDebug = locShader->CreateVariant(locSetup);
  locSetup.Reset();
  locSetup.myVertexFormat = 0x410;
  myInternalPlain = locShader->CreateVariant(locSetup);
  return myParticleRender->Setup();
}

// ---- Surface defines ------------------------------------------------------------------------

void KR_Render::SetupSurfaceDefines()
{
  // Both hooks are needed, since every change removes old defines as well as adding new ones. With
  // either missing nothing is touched, so the defines cannot end up half updated.
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  if (!locHooks.myAddGlobalDefine || !locHooks.myRemoveGlobalDefine)
    return;
  const bool locD3D10 = ourRenderType == RENDERTYPE_D3D10;
  // All performance names go first, because the setting may have changed since the last call and
  // the switch below only adds.
  for (const char* locName : {"PERF_LOWEND", "PERF_MIDEND", "PERF_HIGHEND", "PERF_VERYHIGHEND"})
    locHooks.myRemoveGlobalDefine(locName);
  // The levels are cumulative: setting 0 defines MIDEND, HIGHEND and VERYHIGHEND, 1 drops MIDEND,
  // 2 leaves only VERYHIGHEND and 3 defines none. Under D3D10 settings 0 and 1 give the same
  // result as 2.
  switch (myRenderSettings.mySurfacePerfSetting)
  {
    case 0:
      if (!locD3D10)
      {
        locHooks.myAddGlobalDefine("PERF_MIDEND");
        locHooks.myAddGlobalDefine("PERF_HIGHEND");
      }
      locHooks.myAddGlobalDefine("PERF_VERYHIGHEND");
      break;
    case 1:
      if (!locD3D10)
        locHooks.myAddGlobalDefine("PERF_HIGHEND");
      locHooks.myAddGlobalDefine("PERF_VERYHIGHEND");
      break;
    case 2:
      locHooks.myAddGlobalDefine("PERF_VERYHIGHEND");
      break;
    case 3:
      break;
    default:
      KC_ASSERT(0);
      break;
  }
  for (const char* locName : {"TEXQUAL_HIGH", "TEXQUAL_MED", "TEXQUAL_LOW"})
    locHooks.myRemoveGlobalDefine(locName);
  // Exactly one quality name is defined afterwards; each value other than 0 and 1 counts as low.
  if (myRenderSettings.myTextureQuality == 0)
    locHooks.myAddGlobalDefine("TEXQUAL_HIGH");
  else if (myRenderSettings.myTextureQuality == 1)
    locHooks.myAddGlobalDefine("TEXQUAL_MED");
  else
    locHooks.myAddGlobalDefine("TEXQUAL_LOW");
  // The two API names exclude each other, so adding one goes with removing the other.
  if (locD3D10)
  {
    locHooks.myAddGlobalDefine("DX10_RENDER");
    locHooks.myRemoveGlobalDefine("DX9_RENDER");
  }
  else
  {
    locHooks.myAddGlobalDefine("DX9_RENDER");
    locHooks.myRemoveGlobalDefine("DX10_RENDER");
  }
}

bool KR_Render::AddDefine(const char* aName)
{
  KR_RenderLock locLock;
  if (!aName)
    return false;
  // Names compare without regard to case, and one that is present counts as success: adding "foo"
  // and then "FOO" returns true twice and leaves a single entry.
  for (int i = 0; i < myDefines.Count(); ++i)
  {
    if (KC_StrCmpNoCase(myDefines[i].myName, aName) == 0)
      return true;
  }
  Define locDefine;
  int locLength = 0;
  // Stored in upper case and cut to 31 characters, which leaves room for the terminator written
  // after the loop.
  for (; aName[locLength] && locLength < 31; ++locLength)
    locDefine.myName[locLength] = KC_ToUpperAscii(aName[locLength]);
  locDefine.myName[locLength] = 0;
  if (!myDefines.Add(locDefine))
    return false;
  return true;
}

bool KR_Render::RemoveDefine(const char* aName)
{
  KR_RenderLock locLock;
  if (!aName)
    return false;
  for (int i = 0; i < myDefines.Count(); ++i)
  {
    if (KC_StrCmpNoCase(myDefines[i].myName, aName) == 0)
    {
      myDefines.RemoveCyclicAtIndex(i);
      // Leaves at once, so the loop never goes on over a list whose entries have just been
      // rearranged.
      return true;
    }
  }
  return false;
}

// ---- Resource callbacks and reloading ------------------------------------------------------

void KR_Render::AddResourceCallback(ResourceCallback aFunction, void* aUserData)
{
  KR_RenderLock locLock;
  Callback locCallback = {aFunction, aUserData};
  myResourceCallbacks.Add(locCallback);
}

void KR_Render::RemoveResourceCallback(ResourceCallback aFunction, void* aUserData)
{
  KR_RenderLock locLock;
  for (int i = 0; i < myResourceCallbacks.Count(); ++i)
  {
    // Function and user data together identify an entry, so one function can be registered for
    // several objects and removed for just one of them. Only the first match goes; a pair added
    // twice must be removed twice.
    if (myResourceCallbacks[i].myFunction == aFunction && myResourceCallbacks[i].myUserData == aUserData)
    {
      myResourceCallbacks.RemoveCyclicAtIndex(i);
      return;
    }
  }
}

bool KR_Render::CallResourceCallbacks(bool aReloadFlag)
{
  KR_RenderLock locLock;
  for (int i = 0; i < myResourceCallbacks.Count(); ++i)
  {
    // The call stands left of the &&, so each callback runs whichever way the flag is set. On
    // release (false) the results are ignored and all callbacks are reached; on reload (true) the
    // first failure ends the loop and the later callbacks are not called.
    if (!myResourceCallbacks[i].myFunction(aReloadFlag, myResourceCallbacks[i].myUserData) && aReloadFlag)
    {
      KC_DEBUG("myResourceCallbacks[%d].myFunction failed", i);
      return false;
    }
  }
  return true;
}

void KR_Render::SetTemplateObjectReloader(bool (*aFunction)())
{
  locTemplateObjectReloader = aFunction;
}

bool KR_Render::ReloadResources(uint32_t aFlags)
{
  // Returns false at the first step that fails, and the steps after it are then skipped. When both
  // flags are given, template objects come last, once surfaces and textures are back.
  KR_RenderLock locLock;
  if (aFlags & RELOAD_SURFACES_AND_TEXTURES)
  {
    // Each surface hook is optional; a missing one is passed over and does not count as a failure.
    KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
    if (locHooks.myReleaseAllRenderData)
      locHooks.myReleaseAllRenderData();
    if (locHooks.myReloadAll && !locHooks.myReloadAll())
      return false;
    // Textures drop their device data only after the surfaces have reloaded, so a failed surface
    // reload returns with the textures still in place.
    KR_Texture::ReleaseAllDeviceData();
    if (!KR_Texture::ReloadAll())
      return false;
  }
  // Without an installed reloader there is nothing to do, and that counts as success.
  if (aFlags & RELOAD_TEMPLATE_OBJECTS)
    return locTemplateObjectReloader ? locTemplateObjectReloader() : true;
  return true;
}

const KC_LocChar* KR_Render::GetReloadMessage()
{
  return locReloadMessage;
}

// ---- Screen read-back ------------------------------------------------------------------------

bool KR_Render::SaveScreenshot(const char* aFileName, bool aSkipFlag, bool aFromBackBufferFlag)
{
  KR_RenderLock locLock;
  const int locWidth = myRenderSettings.myWidth;
  const int locHeight = myRenderSettings.myHeight;
  if (locWidth <= 0 || locHeight <= 0)
    return false;
  // One 32-bit value per pixel: 1920 x 1080 needs 2,073,600 values, or 8,294,400 bytes. The sizes
  // are widened before the multiplication so that the product is not computed in int.
  uint32_t* locPixels = new (std::nothrow) uint32_t[(size_t)locWidth * (size_t)locHeight];
  if (!locPixels)
  {
    KC_ERROR("Failed to save screenshot %s. Reason: %s", aFileName, "out of memory");
    return false;
  }
  bool locResult = false;
  // The screen is read even when aSkipFlag is set; the flag only prevents the file from being
  // written, and the result is then false.
  if (DumpScreenTemp(locPixels, aFromBackBufferFlag) && !aSkipFlag)
  {
    KC_ImageFactory* locFactory = KC_ImageFactory::GetInstance();
    KC_Image* locImage = KC_Image::CreateImage(32, (unsigned)locWidth, (unsigned)locHeight, locPixels);
    if (locImage && locFactory)
    {
      // Swaps the colour channels in memory before saving, as GetScreenImage does, so both deliver
      // the same channel order. The file itself is written with 24 bits per pixel, without the
      // fourth channel.
      locImage->ReverseChannelOrder();
      locResult = locFactory->Save(aFileName, *locImage, 24);
      if (!locResult)
        KC_ERROR("Failed to save screenshot %s. Reason: %s", aFileName,
                 KC_ImageFactory::GetErrorString(locFactory->GetLastError()));
    }
    else
    {
      KC_ERROR("Failed to save screenshot %s. Reason: %s", aFileName,
               locFactory ? "the image could not be made" : "there is no image factory");
    }
    // The image goes before the pixel array it was made from. Deleting null is harmless when
    // CreateImage failed.
    delete locImage;
  }
  delete[] locPixels;
  return locResult;
}

// Reads the screen straight into the memory of a new image, without the extra buffer
// SaveScreenshot uses. The caller owns the returned image and must delete it; null means no valid
// size, no memory or a failed read.
KC_Image* KR_Render::GetScreenImage(bool aFromBackBufferFlag)
{
  KR_RenderLock locLock;
  if (myRenderSettings.myWidth <= 0 || myRenderSettings.myHeight <= 0)
    return nullptr;
  KC_Image* locImage = KC_Image::CreateImage(32, (unsigned)myRenderSettings.myWidth, (unsigned)myRenderSettings.myHeight);
  if (!locImage)
    return nullptr;
  if (!DumpScreenTemp(reinterpret_cast<uint32_t*>(locImage->GetData()), aFromBackBufferFlag))
  {
    delete locImage;
    return nullptr;
  }
  locImage->ReverseChannelOrder();
  return locImage;
}

float KR_Render::GetScreenAspectRatio()
{
  // A window uses the shape of its back buffer. Fullscreen uses the configured ratio, because the
  // monitor may stretch the mode: 1280 x 1024 is 1.25 in pixels but shows as 1.33 on a 4:3 screen.
  const float locConfigured = locScreenAspectRatio.load();
  KR_Render* locRender = ourInstance;
  if (!locRender || locRender->myRenderSettings.myHeight <= 0)
    return locConfigured;
  const float locBackBuffer = float(locRender->myRenderSettings.myWidth) / float(locRender->myRenderSettings.myHeight);
  if (!locRender->myRenderSettings.myFullscreen)
    return locBackBuffer;
  // A configured ratio of 3 or more only holds while the back buffer is that wide too. With 5.33
  // configured and a 1920 x 1080 mode (1.78), the answer is 1.78.
  if (locConfigured >= 3.0f && locBackBuffer < 3.0f)
    return locBackBuffer;
  return locConfigured;
}

void KR_Render::SetScreenAspectRatio(float aRatio)
{
  locScreenAspectRatio.store(aRatio);
}

void KR_Render::SetShaderCacheEnabled(bool anOnFlag)
{
  locShaderCacheEnabled.store(anOnFlag);
}

bool KR_Render::IsShaderCacheEnabled()
{
  return locShaderCacheEnabled.load();
}

// ---- Base answers of the optional operations --------------------------------------------------

bool KR_Render::FillRect(const KR_Rect& aRect, uint32_t aColor, int aBlendMode) { return false; }
bool KR_Render::QueryAlwaysTrue(int aVertexBytes, int anIndexBytes) { return true; }
// Success with the data untouched: an unoptimised mesh draws the same picture, so callers need no
// special case. OptimizeMeshFaces answers likewise.
bool KR_Render::OptimizeMeshVertices(void* someVertices, int aVertexCount, int aVertexSize, uint16_t* someIndices,
                                     int anIndexCount)
{
  return true;
}
bool KR_Render::OptimizeMeshFaces(uint16_t* someIndices, int anIndexCount, int aVertexCount) { return true; }
void KR_Render::BeginPerfEvent(uint32_t aColor, const char* aName) {}
void KR_Render::SetPerfMarker(uint32_t aColor, const char* aName) {}
void KR_Render::EndPerfEvent() {}
bool KR_Render::SetWireframe(bool anOnFlag) { return false; }
void KR_Render::SetAntialiasedLines(bool anOnFlag) {}
void KR_Render::SetScissor(bool anEnableFlag, int anX, int aY, int aWidth, int aHeight) {}
void KR_Render::SetBrightnessContrastGamma(float aBrightnessR, float aBrightnessG, float aBrightnessB,
                                           float aContrast, float aGamma)
{
}
void KR_Render::SetViewport(int anX, int aY, int aWidth, int aHeight, float aMinDepth, float aMaxDepth) {}
void KR_Render::SetAlphaReference(int aValue) {}

void KR_Render::ForgetSurfaceInstance(const KR_SurfaceInstance* anInstance)
{
  // Technique and instance are cleared as a pair, so no pointer to a surface instance that is
  // going away stays behind. Null and instances other than the current one change nothing.
  if (anInstance && anInstance == myCurrentTechniqueInstance)
  {
    myCurrentTechnique = nullptr;
    myCurrentTechniqueInstance = nullptr;
  }
}
void KR_Render::ForgetSurfaceTechnique(const KR_Surface* aSurface)
{
  if (!aSurface || !myCurrentTechnique)
    return;
  // The current technique may be the surface's normal pass, its fade pass or one of its custom
  // passes, and all are compared by address. The loop below stops as soon as one matches.
  bool locOurs = myCurrentTechnique == aSurface->myNormalPass || myCurrentTechnique == aSurface->myFadePass;
  for (int i = 0; i < aSurface->myCustomPasses.Count() && !locOurs; ++i)
    locOurs = myCurrentTechnique == aSurface->myCustomPasses[i];
  if (locOurs)
  {
    myCurrentTechnique = nullptr;
    myCurrentTechniqueInstance = nullptr;
  }
}
int KR_Render::GetNumExtraPasses() const
{
  // Zero without a current technique, and also when its sub-pass array is missing, whatever the
  // stored count says.
  return myCurrentTechnique && myCurrentTechnique->mySubPasses ? myCurrentTechnique->myNumSubPasses : 0;
}
bool KR_Render::SetSurfaceExtraPass(KR_SurfaceInstance* anInstance, uint32_t aColor, float aTime, int anIndex)
{
  return false;
}
void KR_Render::SetPixelShaderConstant(int anIndex, float anX, float aY, float aZ, float aW) {}
void KR_Render::SetPixelShaderConstants(int anIndex, const float* someData, int aCount) {}
void KR_Render::UnusedOperation(int anUnusedValue) {}
bool KR_Render::BackbufferToTexture(KR_Texture* aTexture, const KR_Rect* aSource, const KR_Rect* aDestination)
{
  return false;
}
bool KR_Render::TextureToBackbuffer(KR_Texture* aTexture, const KR_Rect* aSource, const KR_Rect* aDestination)
{
  return false;
}
bool KR_Render::StretchTextureToTexture(KR_Texture* aSource, KR_Texture* aDestination, const KR_Rect* aSourceRect,
                                        const KR_Rect* aDestinationRect)
{
  return false;
}
void KR_Render::SetDrawFlag(bool anOnFlag) {}
int KR_Render::GetApiVersion() { return 0; }
int KR_Render::GetSdkVersion() { return 0; }
bool KR_Render::LockTextureForCpu(KR_Texture* aTexture, void** aPointerOut, int* aPitchOut) { return false; }
void KR_Render::UnlockTextureForCpu(KR_Texture* aTexture) {}
bool KR_Render::CopyTexture(KR_Texture* aDestination, KR_Texture* aSource) { return false; }
void KR_Render::UnusedOperation2() {}
void KR_Render::UnusedOperation3() {}
bool KR_Render::SupportExtraScreen(int aWidth, int aHeight) { return false; }
// -1 stands for no screen, since 0 could be taken for a valid index.
int KR_Render::CreateExtraScreen(int aWidth, int aHeight) { return -1; }
void KR_Render::ReleaseScreen(int aScreen) {}
bool KR_Render::IsExtraScreenValid(int aScreen) { return false; }
bool KR_Render::HasExtraScreens() { return false; }
bool KR_Render::IsExtraScreenFullscreen(int aScreen) { return false; }
bool KR_Render::IsExtraScreenLost(int aScreen) { return false; }
bool KR_Render::CanPresentExtraScreen(int aScreen, int aPresentValue) { return true; }
void KR_Render::UpdateExtraScreens() {}
void KR_Render::PresentExtraScreens() {}
void KR_Render::AltTabApp(int anActivatedFlag) {}
void KR_Render::SetDeviceLostPending() {}

// ---- Internal drawing ------------------------------------------------------------------------

void KR_Render::BeginInternalDraw(bool aTexturedFlag)
{
  // Sets up shader and states for drawing in screen space. The lock has to be held by the caller
  // rather than taken here, because the states set must still hold when the caller draws after
  // this method returns.
  AssertRenderLockOwned();
  KR_RenderStates locStates;
  // Cleared before Prepare so that a transform left by an earlier draw does not carry over into
  // internal drawing.
  KR_VertexShader::ourCurrentTransform = nullptr;
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  if (locShader)
  {
    locShader->SelectVariant(aTexturedFlag ? myInternalTextured : myInternalUntextured);
    locShader->Prepare(nullptr);
  }
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthFunction = KR_COMPAREMODE_ALWAYS;
  locStates.myDepthWrite = false;
  locStates.myFilterMethod = KR_RenderStates::FILTER_LINEAR;
  // Bits 2 and 4 (0x14) are missing from this mask, while the debug drawing below passes all bits.
  ApplyRenderStates(locStates, 0xFFFFFFEB);
}

int32_t KR_FrameStats::ourDrawCalls = 0;
int32_t KR_FrameStats::ourPrimitives = 0;
int32_t KR_FrameStats::ourVertices = 0;
int32_t KR_FrameStats::ourTransformedVertices = 0;
// 64 bits wide, unlike the other counters, because it sums bytes instead of items.
int64_t KR_FrameStats::ourDynamicBytes = 0;
int32_t KR_FrameStats::ourVertexConstantUploads = 0;
int32_t KR_FrameStats::ourPixelConstantUploads = 0;
int32_t KR_FrameStats::ourBatchDrawCalls = 0;
int32_t KR_FrameStats::ourBatchPrimitives = 0;

bool KR_Render::PreparePrimitivesIndexed(const KR_PrimitiveBatch& aBatch)
{
  // The batch members are set before the fill, so they describe this batch even when the fill
  // fails; draw only after true. Only one batch can be pending, because a second prepare
  // overwrites both the members and the dynamic buffers.
  myBatchDrawType = aBatch.myDrawType;
  myBatchVertexCount = aBatch.myVertexCount;
  myBatchPrimitiveCount = KR_GetPrimitiveCount(aBatch.myDrawType, aBatch.myIndexCount, myBatchPrimitiveCount);
  return FillDynamicVertexAndIndexBuffer(aBatch.myVertices, aBatch.myVertexCount, aBatch.myVertexSize,
                                         aBatch.myIndices, aBatch.myIndexCount, nullptr);
}

void KR_Render::DrawPreparedPrimitivesIndexed()
{
  // Counted before the draw call and without looking at its outcome, so the figures show batches
  // submitted.
  ++KR_FrameStats::ourBatchDrawCalls;
  KR_FrameStats::ourBatchPrimitives += myBatchPrimitiveCount;
  DrawDynamicIndexedVertexBuffer(myBatchDrawType, myBatchVertexCount, myBatchPrimitiveCount, myBatchVertexCount);
}

bool KR_Render::PreparePrimitives(int aDrawType, int aCount, int aVertexSize, const void* someVertices)
{
  // Does not touch myBatchPrimitiveCount, so a batch prepared here belongs to
  // DrawPreparedPrimitives, which works the count out itself. The indexed draw would use the count
  // of an earlier batch.
  myBatchDrawType = aDrawType;
  myBatchVertexCount = aCount;
  return FillDynamicVertexBuffer(someVertices, aCount, aVertexSize, nullptr);
}

void KR_Render::DrawPreparedPrimitives()
{
  ++KR_FrameStats::ourBatchDrawCalls;
  KR_FrameStats::ourBatchPrimitives += KR_GetPrimitiveCount(myBatchDrawType, myBatchVertexCount, 0);
  DrawDynamicVertexBuffer(myBatchDrawType, myBatchVertexCount);
}

// ---- Debug primitives -------------------------------------------------------------------------

bool KR_Render::AddDebugTriangle(const KC_Vector3f& aP0, const KC_Vector3f& aP1, const KC_Vector3f& aP2,
                                 uint32_t aColor0, uint32_t aColor1, uint32_t aColor2)
{
  // Each triangle adds exactly three vertices in one call, so the list length stays a multiple of
  // three. RenderDebugPrimitives depends on that when it cuts the list into batches.
  const KR_DebugVertex locVertices[3] = {{aP0.x, aP0.y, aP0.z, aColor0},
                                         {aP1.x, aP1.y, aP1.z, aColor1},
                                         {aP2.x, aP2.y, aP2.z, aColor2}};
  return myDebugTriangles.Add(locVertices, 3);
}

bool KR_Render::AddDebugLine(const KC_Vector3f& aP0, const KC_Vector3f& aP1, uint32_t aColor0, uint32_t aColor1)
{
  const KR_DebugVertex locVertices[2] = {{aP0.x, aP0.y, aP0.z, aColor0}, {aP1.x, aP1.y, aP1.z, aColor1}};
  return myDebugLines.Add(locVertices, 2);
}

void KR_Render::RenderDebugPrimitives(const KR_RenderStates* someStates)
{
  // Draws the collected triangles and lines and empties both lists. Whatever has not been drawn
  // when a fill fails stays for the next call.
  KR_RenderLock locLock;
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  if (locShader)
    locShader->SelectVariant(myInternalDebug);
  // Debug geometry is given in world space, so the current view's matrix serves as its transform.
  // It must be set before Prepare runs; without a current view the transform is null.
  KR_VertexShader::ourCurrentTransform = KR_View::ourCurrentView ? &KR_View::ourCurrentView->myViewMatrix : nullptr;
  if (locShader)
    locShader->Prepare(nullptr);
  if (someStates)
  {
    ApplyRenderStates(*someStates, 0xFFFFFFFF);
  }
  else
  {
    KR_RenderStates locDefaults;
    ApplyRenderStates(locDefaults, 0xFFFFFFFF);
  }
  SetSurface(nullptr, 0xFFFFFFFF, -1.0f, -1);
  // Works from the end of the list, so finished triangles are dropped by lowering the count and
  // nothing has to be moved. With 40,002 vertices the first batch takes 32,766, starting at 7,236,
  // and the second takes the remaining 7,236. Both sizes divide by three, so no triangle is split.
  while (myDebugTriangles.Count() > 0)
  {
    const int locCount = myDebugTriangles.Count();
    const int locBatch = locCount < locMaxDebugVertices ? locCount : locMaxDebugVertices;
    if (!FillDynamicVertexBuffer(myDebugTriangles.GetBuffer() + (locCount - locBatch), locBatch,
                                 (int)sizeof(KR_DebugVertex), nullptr))
      return;
    DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, locBatch);
    // Shortened only after the draw, which keeps a batch whose fill failed in the list.
    myDebugTriangles.SetCount(locCount - locBatch);
  }
  // Reached only once all triangles are out; a failed triangle fill leaves the lines waiting as
  // well.
  if (myDebugLines.Count() > 0)
  {
    if (!FillDynamicVertexBuffer(myDebugLines.GetBuffer(), myDebugLines.Count(), (int)sizeof(KR_DebugVertex),
                                 nullptr))
      return;
    DrawDynamicVertexBuffer(KR_DRAWTYPES_LINELIST, myDebugLines.Count());
    myDebugLines.RemoveAll();
  }
}

// ---- Textures, viewports and dynamic buffers --------------------------------------------------

KR_Texture* KR_Render::CreateTextureFromPixels(const char* aName, uint32_t* somePixels, int aWidth, int aHeight)
{
  KR_RenderLock locLock;
  KR_TexturePixelData locPixels = {aWidth, aHeight, 32, somePixels, 0};
  KR_Texture* locTexture = KR_Texture::GetTexture(
    aName, 0, KR_TEXTUREFLAG_FROMMEMORY | KR_TEXTUREFLAG_NOMIPMAPS | KR_TEXTUREFLAG_NOQUALITYREDUCTION, &locPixels);
  // The pixels are passed on once more after the lookup, so the texture receives this call's
  // contents. Null is returned when GetTexture gives none.
  if (locTexture)
    locTexture->UpdateMemoryTexture(locPixels);
  return locTexture;
}

int KR_Render::CountVertexCacheMisses(const uint16_t* someIndices, int aCount)
{
  KR_RenderLock locLock;
  // Simulates a first-in, first-out vertex cache with 18 entries. The indices 0,1,2, 2,1,3 cost
  // four misses instead of six, because the second triangle finds 2 and 1 still cached.
  enum { CACHE_SIZE = 18 };
  int locCache[CACHE_SIZE];
  for (int& locEntry : locCache)
    locEntry = -1;
  // -1 marks an empty entry and cannot match, since 16-bit indices run from 0 to 65535.
  int locWritePosition = 0;
  int locMisses = 0;
  for (int i = 0; i < aCount; ++i)
  {
    const int locIndex = someIndices[i];
    bool locHit = false;
    for (int locEntry : locCache)
    {
      if (locEntry == locIndex)
      {
        locHit = true;
        break;
      }
    }
    // A hit does not renew the entry's age: a vertex falls out after 18 further misses, however
    // often it was used meanwhile.
    if (locHit)
      continue;
    locCache[locWritePosition] = locIndex;
    // Wraps from 17 to 0, so the next miss overwrites the oldest entry.
    locWritePosition = (locWritePosition + 1) % CACHE_SIZE;
    ++locMisses;
  }
  return locMisses;
}

void KR_Render::SetViewportFromView(KR_View& aView)
{
  // Clips the camera's viewport to the surface being drawn to, which is the render target when one
  // is set and otherwise the back buffer.
  const KR_Camera& locCamera = aView.myCamera;
  int locTargetWidth = myRenderSettings.myWidth;
  int locTargetHeight = myRenderSettings.myHeight;
  if (myRenderTarget)
  {
    locTargetWidth = myRenderTarget->GetAllocatedWidth();
    locTargetHeight = myRenderTarget->GetAllocatedHeight();
  }
  // On a target 800 wide, x 200 with width 700 keeps x and is cut to width 600. An x of 900
  // becomes 800, which leaves width 0, never a negative one.
  int locX = locCamera.myViewportX < locTargetWidth ? locCamera.myViewportX : locTargetWidth;
  int locY = locCamera.myViewportY < locTargetHeight ? locCamera.myViewportY : locTargetHeight;
  int locWidth = locCamera.myViewportWidth;
  int locHeight = locCamera.myViewportHeight;
  if (locWidth > locTargetWidth - locX)
    locWidth = locTargetWidth - locX;
  if (locHeight > locTargetHeight - locY)
    locHeight = locTargetHeight - locY;
  SetViewport(locX, locY, locWidth, locHeight, 0.0f, 1.0f);
  // Keeps a pointer into the view's camera and not a copy, so the view must live for as long as
  // this projection is in use.
  KR_VertexShader::ourCurrentProjection = &locCamera.myRenderProjection;
}

bool KR_Render::FillDynamicVertexBuffer(const void* someVertices, int aVertexCount, int aVertexSize,
                                        int* aStartVertexOut)
{
  if (!myDynamicVertexBuffer)
    return false;
  // The one dynamic buffer serves all vertex layouts, so its vertex size has to be set anew before
  // each fill; the draw that follows relies on it.
  myDynamicVertexBuffer->myVertexSize = aVertexSize;
  return FillVertexBuffer(myDynamicVertexBuffer, someVertices, aVertexCount, aStartVertexOut);
}

void KR_Render::DrawDynamicVertexBuffer(int aDrawType, int aVertexCount)
{
  if (!myDynamicVertexBuffer)
    return;
  // A list with room for four streams, of which only the first is used, as the count 1 says. The
  // buffer's contents must still be those of the matching fill.
  KR_VertexBufferList locList = {{myDynamicVertexBuffer, nullptr, nullptr, nullptr}, 1};
  DrawVertexBuffer(locList, aDrawType, aVertexCount);
}

bool KR_Render::FillDynamicVertexAndIndexBuffer(const void* someVertices, int aVertexCount, int aVertexSize,
                                                const uint16_t* someIndices, int anIndexCount, int* aStartVertexOut)
{
  // Both buffers are checked before anything changes, so a missing index buffer does not leave a
  // new vertex size behind.
  if (!myDynamicVertexBuffer || !myDynamicIndexBuffer)
    return false;
  myDynamicVertexBuffer->myVertexSize = aVertexSize;
  return FillVertexAndIndexBuffer(myDynamicVertexBuffer, myDynamicIndexBuffer, someVertices, aVertexCount,
                                  someIndices, anIndexCount, aStartVertexOut);
}

void KR_Render::DrawDynamicIndexedVertexBuffer(int aDrawType, int aVertexCount, int aPrimitiveCount, int anArg)
{
  if (!myDynamicVertexBuffer || !myDynamicIndexBuffer)
    return;
  KR_VertexBufferList locList = {{myDynamicVertexBuffer, nullptr, nullptr, nullptr}, 1};
  DrawIndexedVertexBuffer(locList, myDynamicIndexBuffer, aDrawType, aVertexCount, aPrimitiveCount, anArg);
}

bool KR_Render::ReserveDynamicBuffersForMesh(const KR_Mesh& aMesh)
{
  // Indices are reserved as a count, vertices below as a size in bytes. If the second reservation
  // fails, the first is not undone.
  if (!ReserveDynamicIndexBuffer(aMesh.myNumTotalIndices))
    return false;
  // 16-bit indices cannot address more, so the reservation is capped: a mesh of 70,000 vertices at
  // 32 bytes asks for 65,535 x 32 = 2,097,120 bytes.
  const int locVertices = aMesh.myNumTotalVerts < 65535 ? aMesh.myNumTotalVerts : 65535;
  return ReserveDynamicVertexBuffer(locVertices * aMesh.myVertexSize);
}

void KR_Render::SetPixelShaderParam(int aSlot, float anX, float aY, float aZ, float aW)
{
  KC_ASSERT(aSlot >= 0 && aSlot < NUM_PIXEL_SHADER_PARAMS);
  // Repeats the assert's condition, so a bad slot writes nothing even where execution continues
  // past the assert.
  if (aSlot < 0 || aSlot >= NUM_PIXEL_SHADER_PARAMS)
    return;
  myPixelShaderParams[aSlot][0] = anX;
  myPixelShaderParams[aSlot][1] = aY;
  myPixelShaderParams[aSlot][2] = aZ;
  myPixelShaderParams[aSlot][3] = aW;
}

void KR_Render::AssertRenderLockOwned()
{
  // The count belongs to the calling thread, so a lock held by another thread does not satisfy the
  // check, while nested locks do.
  KC_ASSERT(KR_RenderLock::GetThreadRecursionCount() > 0 && "Expected to own the render mutex!");
}

// ---- Shader cache --------------------------------------------------------------------------------

KC_String KR_Render::ShaderCache_GetEntryPath(const char* aSource, const char* aFolder)
{
  KC_String locPath;
  // An empty path means the cache is not available. Lookup, store and delete all test for it, so
  // with the cache off they do nothing.
  if (!locShaderCacheEnabled.load() || !aSource)
    return locPath;
  KC_String locBase;
  if (!KC_SystemPaths::GetUserDocumentsPath(locBase, "") || locBase.IsEmpty())
    return KC_String();
  KC_String locFolder;
  // Binaries for the two APIs live in separate folders, because the same source text compiles to
  // different code for each.
  locFolder.Format("Shadercache\\%s\\%s\\", ourRenderType == RENDERTYPE_D3D10 ? "dx10" : "dx9",
                   aFolder ? aFolder : "");
  const int locLength = (int)strlen(aSource);
  KC_String locKey;
  // The key is hash and length, so a hash of 123 for 456 characters gives "123_456". Different
  // sources can still share a key, which is why Lookup compares the stored source as well.
  locKey.Format("%u_%u", (unsigned)KC_LcgHash(aSource, locLength, 0), (unsigned)locLength);
  locPath = locBase;
  locPath += locFolder;
  locPath += locKey;
  return locPath;
}

bool KR_Render::ShaderCache_Lookup(const char* aSource, uint8_t** someDataOut, int* aLengthOut, const char* aFolder)
{
  // An entry is a pair of files: ".src" with the full source and ".bin" with the compiled result.
  // It counts as found only when the first matches exactly and the second can be read.
  KC_String locPath = ShaderCache_GetEntryPath(aSource, aFolder);
  if (locPath.IsEmpty() || !someDataOut || !aLengthOut)
    return false;
  const uint32_t locLength = (uint32_t)strlen(aSource);
  {
    KF_File locSource;
    if (!locSource.Open(locPath + ".src", KF_File::OPEN_READ))
      return false;
    // The size is compared first, so memcmp never reads past the shorter text. An empty source
    // matches an empty file without needing a buffer.
    const bool locMatch = locSource.GetSize() == locLength &&
                          (locLength == 0 || (locSource.GetBuffer() &&
                                              memcmp(locSource.GetBuffer(), aSource, locLength) == 0));
    locSource.Close();
    if (!locMatch)
      return false;
  }
  KF_File locBinary;
  if (!locBinary.Open(locPath + ".bin", KF_File::OPEN_READ))
    return false;
  const uint32_t locSize = locBinary.GetSize();
  // At least one byte is allocated, so a hit gives a non-null pointer even for an empty binary.
  // The caller owns the array and frees it with delete[].
  uint8_t* locData = new (std::nothrow) uint8_t[locSize ? locSize : 1];
  if (!locData)
    return false;
  if (locSize > 0 && !locBinary.Read(locData, locSize))
  {
    delete[] locData;
    return false;
  }
  // The outputs are written only from here on, so after a miss the caller's variables are
  // unchanged.
  locBinary.Close();
  *someDataOut = locData;
  *aLengthOut = (int)locSize;
  return true;
}

bool KR_Render::ShaderCache_Store(const char* aSource, const void* someData, int aLength, const char* aFolder)
{
  KC_String locPath = ShaderCache_GetEntryPath(aSource, aFolder);
  if (locPath.IsEmpty() || aLength < 0 || (aLength > 0 && !someData))
    return false;
  // One call is enough for both files, as they share a folder.
  if (!KF_File::CreateDirectoryForFile(locPath + ".src"))
    return false;
  KF_File locSource;
  if (!locSource.Open(locPath + ".src", KF_File::OPEN_WRITE))
    return false;
  const uint32_t locSourceLength = (uint32_t)strlen(aSource);
  bool locResult = locSourceLength == 0 || locSource.Write(aSource, locSourceLength);
  // Close stands left of the && so that it runs even after a failed write. Its result counts too,
  // because buffered data may only reach the disk at that point.
  locResult = locSource.Close() && locResult;
  if (!locResult)
    return false;
  // If the binary cannot be created, the source file just written stays behind alone; Lookup still
  // reports a miss, since it must open both.
  KF_File locBinary;
  if (!locBinary.Open(locPath + ".bin", KF_File::OPEN_WRITE))
    return false;
  locResult = aLength == 0 || locBinary.Write(someData, (uint32_t)aLength);
  locResult = locBinary.Close() && locResult;
  return locResult;
}

void KR_Render::ShaderCache_DeleteEntry(const char* aSource, const char* aFolder)
{
  KC_String locPath = ShaderCache_GetEntryPath(aSource, aFolder);
  if (locPath.IsEmpty())
    return;
  // Each file is handled by itself, so a leftover half of an entry is removed too, and a file that
  // does not exist is skipped.
  for (const char* locExtension : {".src", ".bin"})
  {
    KC_String locFile = locPath + locExtension;
    if (KF_File::FileExists(locFile) && KF_File::Delete(locFile))
      KC_DEBUG("Deleted shader cache entry %s", locFile.GetString());
  }
}
