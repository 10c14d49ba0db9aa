/*
 * Runs the Direct3D 10 renderer's device from creation to release. SetupDX makes the device, then
 * the main screen, buffers, samplers, internal states and shaders in that order, and Clean takes
 * them down again while the device still exists. Between the two, BeginScene and EndScene bracket
 * each screen's drawing, with the once-per-frame work tied to the first screen in myScreens. The
 * device, state pool, texture pool and state record are static and so shared by the whole class,
 * which is why a second renderer is refused. A failed step reports itself through locFail, and
 * SetupDX usually answers with Clean(false).
 */
#include "kr_renderd3d10.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kr_d3d10statepool.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_mesh.h"
#include "kr_particleemitter.h"
#include "kr_d3d10vs_normalmap.h"
#include "kr_d3d10vs_normalmesh.h"
#include "kr_d3dvs_extrashaders.h"
#include "kr_renderdummy.h"
#include "kr_renderfactory.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "kr_texturepool.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

GPU_Device* KR_RenderD3D10::ourDevice = nullptr;
KR_D3D10StatePool* KR_RenderD3D10::ourStatePool = nullptr;
KR_TexturePool* KR_RenderD3D10::ourTexturePool = nullptr;
uint32_t KR_RenderD3D10::ourDeviceSurface = GPU_SURFACE_OFFSCREEN;
KR_D3D10DeviceState KR_RenderD3D10::ourDeviceState;
// Kind, surface and thread runner are static because they are chosen before a renderer exists:
// IsAvailable already reads the kind with no instance made.
KC_String KR_RenderD3D10::ourDeviceKind = "record";
GPU_ThreadRunner KR_RenderD3D10::ourDeviceRunner;
int64_t KR_RenderD3D10::ourIndexBufferBytes = 0;
int64_t KR_RenderD3D10::ourVertexBufferBytes = 0;

namespace
{

  // Adapts Create, which answers with a bool, to the pointer the factory expects; null tells the
  // factory's caller that creation failed.
  KR_Render* locCreateD3D10(const KR_RenderCreateOptions& someOptions, void* aWindowHandle)
  {
    if (!KR_RenderD3D10::Create(&someOptions, aWindowHandle))
      return nullptr;
    return KR_Render::GetInstance();
  }

  // Always returns false, so a failing step can report and leave in one statement. With a device
  // the log reads as the text, a colon and the device's last error; with a null device both the
  // colon and the error are dropped.
  bool locFail(int aCode, const char* aText, GPU_Device* aDevice)
  {
    KR_Error::SetKRenderError2(aCode, "kr_renderd3d10", __LINE__);
    KC_ERROR("TECHTEAM: %s%s%s", aText, aDevice ? ": " : "", aDevice ? aDevice->GetLastError().c_str() : "");
    return false;
  }
}

// ---- Creation ------------------------------------------------------------------------------------

void KR_RenderD3D10::Register()
{
  // Hands over two functions only; no device is made until one of them is called.
  KR_RenderFactory::RegisterBackEnd(RENDERTYPE_D3D10, &locCreateD3D10, &KR_RenderD3D10::IsAvailable);
}

// Finds out by trying: a 16 by 16 offscreen device of the chosen kind is made and deleted at once.
// ourDevice is not touched, so the question can be asked before any renderer exists. A failure is
// logged as debug output, not as an error, since a missing back end is an ordinary answer here.
bool KR_RenderD3D10::IsAvailable()
{
  const GPU_DeviceDesc locDesc{GPU_SURFACE_OFFSCREEN, 0, 16, 16, "ZAVEd"};
  std::string locError;
  GPU_Device* locDevice = GPU_CreateDevice(ourDeviceKind, locDesc, &locError);
  if (!locDevice)
  {
    KC_DEBUG("The Direct3D 10 renderer is not available: the device (%s) cannot be made: %s",
             static_cast<const char*>(ourDeviceKind), locError.c_str());
    return false;
  }
  delete locDevice;
  return true;
}

// Null and the empty string both select "record". The kind is read when a device is created, so a
// change has no effect on a device that already exists.
void KR_RenderD3D10::SetDeviceKind(const char* aKind)
{
  ourDeviceKind = aKind && *aKind ? aKind : "record";
}

// Applies to the renderer's own window only: SetupDX ignores this value when it adopts a window
// from the caller.
void KR_RenderD3D10::SetDeviceSurface(uint32_t aSurface)
{
  ourDeviceSurface = aSurface;
}

// SetupDX binds the next device it makes to this runner. An empty runner leaves that device
// unbound, and the short-lived devices of IsAvailable and CreateD3D are never bound.
void KR_RenderD3D10::SetDeviceThreadRunner(GPU_ThreadRunner aRunner)
{
  ourDeviceRunner = std::move(aRunner);
}

bool KR_RenderD3D10::Create(const KR_RenderCreateOptions* someOptions, void* aWindow)
{
  KR_RenderLock locLock;
  // The check must come before the constructor runs, because that overwrites the static render
  // type, device pointer and state pool, which would cut a living renderer off from its own
  // device.
  if (!IsFirstRenderer("Direct3D 10"))
    return false;
  return (new KR_RenderD3D10())->BecomeInstance(someOptions, aWindow);
}

KR_RenderD3D10* KR_RenderD3D10::Get()
{
  // The constructor sets ourRenderType, and that value is what makes the downcast valid; with
  // another back end running the result is null.
  return ourRenderType == RENDERTYPE_D3D10 ? static_cast<KR_RenderD3D10*>(ourInstance) : nullptr;
}

KR_RenderD3D10::KR_RenderD3D10()
  : myMultisampledFlag(false),
    myRenderToCopyTargetFlag(false),
    myScreens(2, 2, true),
    myCurrentScreen(nullptr),
    myCurrentRenderTargetView(0),
    myCurrentDepthStencilView(0),
    myOcclusionQueries(0, 4, true),
    myViewport{0, 0, 256, 256, 0.0f, 1.0f},
    myConstantBuffers{},
    mySamplers{},
    myRawDrawFlag(false),
    myCubeUnderConstruction(nullptr),
    myExtraRenderTarget(nullptr),
    myExtraOutputFlag(false),
    myFrameUploadedBytes(0),
    myAlwaysWriteBlendState(0),
    myNeverWriteBlendState(0),
    myAlwaysWriteBothDepthStencilState(0),
    myAlwaysWriteDepthDepthStencilState(0),
    myAlwaysWriteStencilDepthStencilState(0),
    myNeverWriteDepthStencilState(0),
    myCopyRasterizerState(0),
    myCopyVertexShader(0),
    myCopyPixelShader(0),
    myCopyInputLayout(0),
    myClearRectVertexShader(0),
    myClearRectPixelShader(0),
    myClearRectInputLayout(0),
    myTrivialPixelShader(0),
    myLastCursorId(nullptr),
    myCursorSources(0, 4, true),
    myCursorList(0, 4, true),
    myCursorCalls(0)
{
  ourRenderType = RENDERTYPE_D3D10;
  ourDevice = nullptr;
  // The pool exists before there is a device for it. SetupDX hands it the device, Clean takes that
  // away again, and the destructor deletes the pool.
  ourStatePool = new KR_D3D10StatePool();
  // Colour factors become the matching alpha factors for the alpha channel.
  for (uint32_t i = 0; i < 32; ++i)
    myBlendAlphaRemap[i] = i;
  // Direct3D 10 does not accept the _COLOR factors in the alpha half of a blend state. The table
  // starts as the identity, so GPU_BLEND_SRC_COLOR becomes GPU_BLEND_SRC_ALPHA while a factor such
  // as GPU_BLEND_SRC_ALPHA maps to itself.
  myBlendAlphaRemap[GPU_BLEND_SRC_COLOR] = GPU_BLEND_SRC_ALPHA;
  myBlendAlphaRemap[GPU_BLEND_INV_SRC_COLOR] = GPU_BLEND_INV_SRC_ALPHA;
  myBlendAlphaRemap[GPU_BLEND_DEST_COLOR] = GPU_BLEND_DEST_ALPHA;
  myBlendAlphaRemap[GPU_BLEND_INV_DEST_COLOR] = GPU_BLEND_INV_DEST_ALPHA;
}

// Clean(true) has to run before the two pools are deleted, since it calls into both, and the
// pointers are nulled afterwards because they are static and outlive this object. The standard
// vertex shaders are destroyed in the reverse of the order SetupDX creates them.
KR_RenderD3D10::~KR_RenderD3D10()
{
  ourDestroyingFlag = true;
  ReleaseNullTexture();
  ReleaseAllOcclusionQueries();
  myOcclusionQueries.RemoveAll();
  ReleaseInternalResources();
  Clean(true);
  DestroyCursors();
  DestroyIndexBuffer(myDynamicIndexBuffer);
  myDynamicIndexBuffer = nullptr;
  DestroyVertexBuffer(myDynamicVertexBuffer);
  myDynamicVertexBuffer = nullptr;
  // Each pass takes the head of the list, so the loop ends only because destroying a buffer also
  // unlinks it and moves myFirstIndexBuffer on.
  while (myFirstIndexBuffer)
    DestroyIndexBuffer(myFirstIndexBuffer);
  while (myFirstVertexBuffer)
    DestroyVertexBuffer(myFirstVertexBuffer);
  KR_CameraFacingVShader::Destroy();
  KR_DepthSortVShader::Destroy();
  KR_D3D10VS_Normalmap::Destroy();
  KR_D3D10VS_NormalMesh::Destroy();
  delete ourStatePool;
  ourStatePool = nullptr;
  delete ourTexturePool;
  ourTexturePool = nullptr;
  KR_ExpVariableTable::Destroy();
  ourDestroyingFlag = false;
}

// Rebuilds myAdapterList, from which SetupDX later picks a full-screen size. Null options succeed
// at once and leave the list as it was. If the adapter cannot be described the list ends up empty
// and the result is still true; ChooseFullscreenSize then leaves the requested size alone.
bool KR_RenderD3D10::CreateD3D(const KR_RenderCreateOptions* someOptions)
{
  if (!someOptions)
    return true;
  // The GPU layer shows one adapter, the one its device kind runs on; a
  // device made only to ask it is released again.
  GPU_Device* locDevice = ourDevice;
  if (!locDevice)
  {
    const GPU_DeviceDesc locDesc{GPU_SURFACE_OFFSCREEN, 0, 16, 16, "ZAVEd"};
    std::string locError;
    locDevice = GPU_CreateDevice(ourDeviceKind, locDesc, &locError);
    if (!locDevice)
    {
      KC_ERROR("TECHTEAM: The adapters cannot be listed: the device (%s) cannot be created: %s",
               static_cast<const char*>(ourDeviceKind), locError.c_str());
      return false;
    }
  }
  myAdapterList.RemoveAll();
  GPU_AdapterDesc locDesc;
  if (locDevice->GetAdapterDesc(&locDesc))
  {
    KR_AdapterInfo locAdapter;
    // The list was emptied just above, so the single adapter gets ordinal 0.
    locAdapter.myOrdinal = myAdapterList.Count();
    locAdapter.myFullStencilFlag = true;
    locAdapter.mySecondFlag = true;
    locAdapter.myDescription = locDesc.myDescription.c_str();
    // Each output's B8G8R8A8 modes, a size listed once whatever its refresh rate.
    for (uint32_t locOutput = 0; locOutput < locDesc.myOutputCount; ++locOutput)
    {
      std::vector<GPU_DisplayMode> locModes;
      if (!locDevice->GetDisplayModes(locOutput, GPU_FORMAT_B8G8R8A8_UNORM, &locModes))
        continue;
      KR_DisplayDevice locDisplay;
      // Numbered from the output, not from the position in the list: if output 0 has no modes and
      // is skipped, output 1 is still named DISPLAY2.
      locDisplay.myName.Format("\\\\.\\DISPLAY%u", locOutput + 1);
      for (const GPU_DisplayMode& locMode : locModes)
      {
        bool locKnown = false;
        for (int k = 0; k < locDisplay.myModes.Count() && !locKnown; ++k)
          locKnown = locDisplay.myModes[k].myWidth == int(locMode.myWidth) &&
                     locDisplay.myModes[k].myHeight == int(locMode.myHeight);
        // Modes of 1920 by 1080 at 60 and at 144 Hz give one entry. The depth is fixed at 32
        // because only the four-byte B8G8R8A8 format was asked for.
        if (!locKnown)
          locDisplay.myModes.Add(KR_DisplayMode{int(locMode.myWidth), int(locMode.myHeight), 32});
      }
      locAdapter.myDisplayDevices.Add(locDisplay);
    }
    myAdapterList.Add(locAdapter);
  }
  // Delete only the device made for this query; the renderer's own one stays in use.
  if (locDevice != ourDevice)
    delete locDevice;
  return true;
}

// Releases the device and what was made on it but keeps the object and its two pools, which the
// destructor deletes. Clean copes with a second call, since its device block is skipped once
// ourDevice is null.
void KR_RenderD3D10::Shutdown()
{
  Clean(true);
}

// ---- Device set-up -------------------------------------------------------------------------------

void KR_RenderD3D10::FillCaps()
{
  myCaps.myMaxTextureSize = 4096;
  myCaps.myMaxTextureAspectRatio = 4096;
  myCaps.mySupportDDSFlag = true;
  myCaps.mySupportTwoSidedStencilFlag = true;
  // The limit comes first, then the choice of filter: a setting of 32 becomes 16 and selects
  // anisotropic filtering, while 0 or 1 leaves the chosen filter method as it is.
  if (myRenderSettings.myAnisoFilteringValue > 16)
    myRenderSettings.myAnisoFilteringValue = 16;
  if (myRenderSettings.myAnisoFilteringValue >= 2)
    myRenderSettings.myTextureFilterMethod = KR_RenderStates::FILTER_ANISOTROPIC;
}

void KR_RenderD3D10::SetDeviceDefines()
{
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  // Both hooks are needed, so with either one unset no define is changed at all.
  if (!locHooks.myAddGlobalDefine || !locHooks.myRemoveGlobalDefine)
    return;
  locHooks.myRemoveGlobalDefine("DISABLE");
  locHooks.myAddGlobalDefine("DESTALPHA");
  // Adds one define per count, from 2TMU up to 16TMU; the longest name takes six bytes with its
  // terminator and fits the buffer.
  for (int u = 2; u <= 16; ++u)
  {
    char locName[8];
    snprintf(locName, sizeof(locName), "%dTMU", u);
    locHooks.myAddGlobalDefine(locName);
  }
  for (const char* locLevel : {"PS1.1", "PS2.0", "PS3.0", "PS4.0"})
    locHooks.myAddGlobalDefine(locLevel);
}

// Fills one screen: swap chain, back buffer views, depth buffer and, with multisampling, a copy
// target. On failure the handles made so far stay in aScreen for the caller to release, which
// SetupDX does by calling Clean with the screen already in myScreens.
bool KR_RenderD3D10::CreateSwapchainAndRT(KR_D3D10Screen& aScreen, int aWidth, int aHeight, bool anOwnWindowFlag)
{
  aScreen.myWidth = aWidth;
  aScreen.myHeight = aHeight;
  // A sample count the device refuses is tried once more without multisampling.
  for (;;)
  {
    const uint32_t locSamples = myMultisampledFlag ? uint32_t(myRenderSettings.myFSAA) : 1;
    GPU_SwapChainDesc locDesc{uint32_t(aWidth), uint32_t(aHeight), uint32_t(ourBackBufferFormat), locSamples,
                              anOwnWindowFlag, 0, 0, anOwnWindowFlag ? "Zavrona 2nd screen" : "ZAVEd"};
    aScreen.mySwapChain = ourDevice->CreateSwapChain(locDesc);
    // The loop makes at most two attempts. With 4 samples refused, the flag is cleared below, the
    // second pass asks for 1 sample, and this test then leaves the loop whether or not that
    // worked.
    if (aScreen.mySwapChain || locSamples <= 1)
      break;
    KC_DEBUG("Failed to create swapchain, trying again with no AA");
    // The fallback is written into the settings and the flag, not kept local, because the choice
    // of copy target and the depth buffer's sample count further down must agree with the swap
    // chain that was really made.
    myRenderSettings.myFSAA = 1;
    myRenderSettings.myCSAALevel = 0;
    myMultisampledFlag = false;
  }
  if (!aScreen.mySwapChain)
    return locFail(14, "The swap chain cannot be created", ourDevice);
  TrackResource(reinterpret_cast<void*>(uintptr_t(aScreen.mySwapChain)), "Swapchain", __FILE__, __LINE__);
  aScreen.myBackBuffer = ourDevice->GetBackBuffer(aScreen.mySwapChain);
  // A missing back buffer yields a zero view, so the one test below covers both failures.
  aScreen.myRenderTargetView = aScreen.myBackBuffer ? ourDevice->CreateRenderTargetView(aScreen.myBackBuffer) : 0;
  if (!aScreen.myRenderTargetView)
    return locFail(14, "The back buffer's views cannot be created", ourDevice);
  TrackResource(reinterpret_cast<void*>(uintptr_t(aScreen.myRenderTargetView)), "Default rendertargetview", __FILE__,
                __LINE__);
  // A multisampled back buffer cannot be read through an ordinary 2D texture, so shaders get a
  // single-sample copy target instead; without multisampling the back buffer itself receives the
  // shader view.
  if (myMultisampledFlag)
  {
    if (!CreateCopyTarget(aScreen))
      return false;
  }
  else
  {
    aScreen.myShaderView = ourDevice->CreateShaderResourceView(aScreen.myBackBuffer);
    if (!aScreen.myShaderView)
      return locFail(14, "The back buffer's views cannot be created", ourDevice);
    TrackResource(reinterpret_cast<void*>(uintptr_t(aScreen.myShaderView)), "Default rendertargetshaderview",
                  __FILE__, __LINE__);
  }
  // Direct3D requires the depth buffer to match the render target in sample count, so this uses
  // the same flag and setting as the swap chain, after any fallback.
  GPU_TextureDesc locDepth{uint32_t(aWidth), uint32_t(aHeight), 1, 1, uint32_t(ourDepthFormat),
                           myMultisampledFlag ? uint32_t(myRenderSettings.myFSAA) : 1u, GPU_USAGE_DEFAULT,
                           GPU_BIND_DEPTH_STENCIL, 0, false};
  aScreen.myDepthTexture = ourDevice->CreateTexture2D(locDepth, nullptr);
  aScreen.myDepthStencilView = aScreen.myDepthTexture ? ourDevice->CreateDepthStencilView(aScreen.myDepthTexture) : 0;
  if (!aScreen.myDepthStencilView)
    return locFail(14, "The depth buffer cannot be created", ourDevice);
  TrackResource(reinterpret_cast<void*>(uintptr_t(aScreen.myDepthTexture)), "Default DepthBuffer", __FILE__, __LINE__);
  TrackResource(reinterpret_cast<void*>(uintptr_t(aScreen.myDepthStencilView)), "Default DepthStencilView", __FILE__,
                __LINE__);
  return true;
}

// Makes a texture of the back buffer's size and format with exactly one sample, bindable both as a
// render target and as a shader resource. It relies on the screen's width and height, which
// CreateSwapchainAndRT stores first.
bool KR_RenderD3D10::CreateCopyTarget(KR_D3D10Screen& aScreen)
{
  const GPU_TextureDesc locDesc{uint32_t(aScreen.myWidth), uint32_t(aScreen.myHeight), 1, 1,
                                uint32_t(ourBackBufferFormat), 1, GPU_USAGE_DEFAULT,
                                GPU_BIND_SHADER_RESOURCE | GPU_BIND_RENDER_TARGET, 0, false};
  aScreen.myCopyTarget = ourDevice->CreateTexture2D(locDesc, nullptr);
  if (!aScreen.myCopyTarget)
    return locFail(14, "The copy target cannot be created", ourDevice);
  TrackResource(reinterpret_cast<void*>(uintptr_t(aScreen.myCopyTarget)), "Default CopyTarget", __FILE__, __LINE__);
  aScreen.myCopyTargetShaderView = ourDevice->CreateShaderResourceView(aScreen.myCopyTarget);
  aScreen.myCopyTargetView = ourDevice->CreateRenderTargetView(aScreen.myCopyTarget);
  if (!aScreen.myCopyTargetShaderView || !aScreen.myCopyTargetView)
    return locFail(14, "The copy target's views cannot be created", ourDevice);
  TrackResource(reinterpret_cast<void*>(uintptr_t(aScreen.myCopyTargetShaderView)), "Default CopyTargetShaderView",
                __FILE__, __LINE__);
  TrackResource(reinterpret_cast<void*>(uintptr_t(aScreen.myCopyTargetView)), "Default copyrendertargetview",
                __FILE__, __LINE__);
  return true;
}

// Replaces the wanted size by the closest mode of the first display on the first adapter,
// comparing widths first and heights only on a tie. For 1300 by 800 with modes 1280x1024, 1280x720
// and 1920x1080, the first two are both 20 off in width, and 1280x720 wins with 80 against 224 in
// height. False means there was no display to look at, and the size is unchanged.
bool KR_RenderD3D10::ChooseFullscreenSize(const KR_AdapterList& someAdapters, int aBits, int& aWidth, int& aHeight)
{
  if (someAdapters.Count() == 0 || someAdapters[0].myDisplayDevices.Count() == 0)
    return false;
  const KC_GrowingArray<KR_DisplayMode>& locModes = someAdapters[0].myDisplayDevices[0].myModes;
  const KR_DisplayMode* locBest = nullptr;
  auto locDistance = [](int a, int b) { return a > b ? a - b : b - a; };
  for (int i = 0; i < locModes.Count(); ++i)
  {
    const KR_DisplayMode& locMode = locModes[i];
    // The depth must match exactly. CreateD3D lists its modes as 32 bits, so a request for 16
    // finds none of them and ends at the 1024 by 768 default.
    if (locMode.myBitsPerPixel != aBits)
      continue;
    // An exact match returns at once, leaving the size as requested.
    if (locMode.myWidth == aWidth && locMode.myHeight == aHeight)
      return true;
    if (!locBest)
    {
      locBest = &locMode;
      continue;
    }
    const int locWidthNow = locDistance(locMode.myWidth, aWidth);
    const int locWidthBest = locDistance(locBest->myWidth, aWidth);
    if (locWidthNow < locWidthBest ||
        (locWidthNow == locWidthBest && locDistance(locMode.myHeight, aHeight) < locDistance(locBest->myHeight, aHeight)))
      locBest = &locMode;
  }
  aWidth = locBest ? locBest->myWidth : 1024;
  aHeight = locBest ? locBest->myHeight : 768;
  return true;
}

// Makes a ladder of buffer sizes, one register of 16 bytes apart. The 18 shared registers take 288
// bytes, so buffer 0 has 304 bytes for 19 registers and buffer 3 has 352 bytes for 22.
bool KR_RenderD3D10::CreateConstantBuffers()
{
  for (int i = 0; i < KR_D3D10DeviceState::NUM_CONSTANT_BUFFERS; ++i)
  {
    // Buffer i holds i + 1 vertex registers after the 18 shared ones.
    const GPU_BufferDesc locDesc{uint32_t(304 + 16 * i), GPU_USAGE_DYNAMIC, GPU_BIND_CONSTANT_BUFFER,
                                 GPU_CPU_ACCESS_WRITE};
    myConstantBuffers[i] = ourDevice->CreateBuffer(locDesc, nullptr);
    if (!myConstantBuffers[i])
      return locFail(14, "A shader constant buffer cannot be created", ourDevice);
    TrackResource(reinterpret_cast<void*>(uintptr_t(myConstantBuffers[i])), "Default shader constant buffer",
                  __FILE__, __LINE__);
  }
  return true;
}

bool KR_RenderD3D10::CreateSamplers()
{
  // The anisotropy is kept at 1 or more, so a setting of 0 becomes 1.
  GPU_SamplerDesc locDesc{GPU_FILTER_LINEAR, GPU_FILTER_LINEAR, GPU_FILTER_LINEAR, GPU_ADDRESS_WRAP, GPU_ADDRESS_WRAP,
                          GPU_ADDRESS_WRAP, 0.0f, uint32_t(myRenderSettings.myAnisoFilteringValue > 1
                                                             ? myRenderSettings.myAnisoFilteringValue : 1),
                          GPU_COMPARE_NEVER, {0, 0, 0, 0}, 0.0f, 100.0f};
  const bool locAniso = myRenderSettings.myTextureFilterMethod == KR_RenderStates::FILTER_ANISOTROPIC;
  // Each row names the member to fill, its address mode and whether it filters anisotropically.
  // When that method is not selected, the two aniso slots still get samplers of their own, with
  // linear filtering, so users of those slots need no special case.
  struct { GPU_Handle* mySlot; uint32_t myAddress; bool myAniso; const char* myName; } locSamplers[] = {
    {&mySamplers.myDefault, GPU_ADDRESS_WRAP, false, "default sampler"},
    {&mySamplers.myDefaultAniso, GPU_ADDRESS_WRAP, locAniso, "default aniso sampler"},
    {&mySamplers.myClamp, GPU_ADDRESS_CLAMP, false, "clamp sampler"},
    {&mySamplers.myClampAniso, GPU_ADDRESS_CLAMP, locAniso, "clamp aniso sampler"},
  };
  for (const auto& s : locSamplers)
  {
    // The description is shared by the four passes, so each pass sets every field that differs
    // between rows; the mip filter stays linear throughout.
    locDesc.myAddressU = locDesc.myAddressV = locDesc.myAddressW = s.myAddress;
    locDesc.myMinFilter = locDesc.myMagFilter = s.myAniso ? uint32_t(GPU_FILTER_ANISOTROPIC) : uint32_t(GPU_FILTER_LINEAR);
    *s.mySlot = ourDevice->CreateSamplerState(locDesc);
    if (!*s.mySlot)
      return locFail(14, "A sampler state cannot be created", ourDevice);
    TrackResource(reinterpret_cast<void*>(uintptr_t(*s.mySlot)), s.myName, __FILE__, __LINE__);
  }
  return true;
}

// Builds everything on the device in dependency order. The lock is held throughout. False means
// the renderer has no usable set-up, and the reason has been logged along the way.
bool KR_RenderD3D10::SetupDX()
{
  KR_RenderLock locLock;
  // A window of the caller's is adopted; the renderer's own is the chosen surface.
  const bool locAdopt = ourExternalWindowFlag && ourRenderWindow;
  GPU_DeviceDesc locDesc{locAdopt ? uint32_t(GPU_SURFACE_ADOPTED) : ourDeviceSurface,
                         locAdopt ? uintptr_t(ourRenderWindow) : 0, uint32_t(myRenderSettings.myWidth),
                         uint32_t(myRenderSettings.myHeight), "ZAVEd"};
  std::string locError;
  ourDevice = GPU_CreateDevice(ourDeviceKind, locDesc, &locError);
  // Binding returns the device pointer to use from here on, so it replaces ourDevice, and the null
  // test below covers a failed binding as well as a failed creation.
  if (ourDevice && ourDeviceRunner)
    ourDevice = GPU_BindDeviceToThread(ourDevice, ourDeviceRunner);
  if (!ourDevice)
  {
    KR_Error::SetKRenderError2(KR_Error::DEVICE_FAILED, "kr_renderd3d10", __LINE__);
    KC_ERROR("TECHTEAM: The Direct3D 10 device (%s) cannot be created: %s", static_cast<const char*>(ourDeviceKind),
             locError.c_str());
    return false;
  }
  TrackResource(ourDevice, "The D3D Device", __FILE__, __LINE__);
  // The pool needs the device before states are created through it.
  ourStatePool->SetDevice(ourDevice);
  CreateTexturePool();
  // The device's library code runs under the caller's rounding; exceptions
  // stay masked (the render thread also runs driver code).
  KC_Misc::SetFloatRoundingTruncate();
  // Counts of 0 and 1 both mean no multisampling. This has to be settled before the screen is
  // made, since CreateSwapchainAndRT reads the flag and may clear it.
  myMultisampledFlag = myRenderSettings.myFSAA >= 2;
  myRenderToCopyTargetFlag = false;
  // The chosen size is written back into the settings, from which the swap chain and the viewport
  // below take theirs. A false result needs no handling because the size is then untouched.
  if (myRenderSettings.myFullscreen)
    ChooseFullscreenSize(myAdapterList, myRenderSettings.myColorDepth, myRenderSettings.myWidth,
                         myRenderSettings.myHeight);
  KR_D3D10Screen* locScreen = new KR_D3D10Screen{};
  // The screen joins the array before it is filled, so that Clean can find and delete it, with
  // whatever handles it has, if the next call fails.
  myScreens.Add(locScreen);
  if (!CreateSwapchainAndRT(*locScreen, myRenderSettings.myWidth, myRenderSettings.myHeight, false))
  {
    Clean(false);
    return false;
  }
  myCurrentScreen = locScreen;
  // The renderer's own window covers its display in full screen.
  if (myRenderSettings.myFullscreen && !locAdopt && ourDeviceSurface == GPU_SURFACE_WINDOW &&
      !ourDevice->SetFullscreenState(locScreen->mySwapChain, true))
    KC_DEBUG("The window stays windowed: %s", ourDevice->GetLastError().c_str());
  if (!CreateConstantBuffers() || !CreateSamplers() || !CreateInternalStates())
  {
    Clean(false);
    return false;
  }
  if (!CreateCopyAndClearShaders())
  {
    locFail(14, "The clear and copy shaders cannot be made", ourDevice);
    Clean(false);
    return false;
  }
  FillCaps();
  // Comes after CreateSamplers because the state record is reset to the default sampler's handle.
  ResetDeviceState();
  SetViewport(0, 0, myRenderSettings.myWidth, myRenderSettings.myHeight, 0.0f, 1.0f);
  SetDeviceDefines();
  // Evaluation stops at the first one that fails. Those already created are not destroyed by Clean
  // but later by the destructor.
  if (!KR_D3D10VS_NormalMesh::Create() || !KR_D3D10VS_Normalmap::Create() || !KR_DepthSortVShader::Create() ||
      !KR_CameraFacingVShader::Create())
  {
    locFail(14, "The standard vertex shader cannot be made", ourDevice);
    Clean(false);
    return false;
  }
  return CreateInternalRenderTargets();
}

// Clears the device's bindings and resets the record kept of them in the same step, so that the
// two agree. It runs at set-up, at the start of each main-screen frame and during Clean, and does
// nothing without a device.
void KR_RenderD3D10::ResetDeviceState()
{
  if (!ourDevice)
    return;
  ourDevice->ClearState();
  SetRenderTarget(nullptr, true, 1);
  ourDeviceState.Reset(myRenderSettings.myFSAA != 0, mySamplers.myDefault);
  // The registers are gone: the next vertex shader activated starts over,
  // and until then no vertex shader hands fog to the pixel shaders.
  KR_VertexShader::ourActiveShader = nullptr;
  ourVertexShaderFogFlag = false;
}

// ---- Clean-up ------------------------------------------------------------------------------------

void KR_RenderD3D10::ReleaseObject(GPU_Handle& anObject)
{
  if (!anObject)
    return;
  UntrackResource(reinterpret_cast<void*>(uintptr_t(anObject)));
  if (ourDevice)
    ourDevice->Release(anObject);
  anObject = 0;
}

// Views go before the textures they look into. The screen itself is deleted at the end, so the
// caller must drop its pointers to it, as Clean does with myScreens and myCurrentScreen.
void KR_RenderD3D10::ReleaseScreenObjects(KR_D3D10Screen* aScreen)
{
  ReleaseObject(aScreen->myShaderView);
  ReleaseObject(aScreen->myRenderTargetView);
  ReleaseObject(aScreen->myDepthStencilView);
  ReleaseObject(aScreen->myDepthTexture);
  ReleaseObject(aScreen->myCopyTargetShaderView);
  ReleaseObject(aScreen->myCopyTargetView);
  ReleaseObject(aScreen->myCopyTarget);
  // The back buffer goes with its swap chain.
  aScreen->myBackBuffer = 0;
  ReleaseObject(aScreen->mySwapChain);
  delete aScreen;
}

// Takes the device down and leaves the statics ready for a later SetupDX. The steps above the
// device block also run when there is no device, so it can be called after a set-up that failed
// early.
void KR_RenderD3D10::Clean(bool aFullFlag)
{
  // Cleared first, so that BeginScene refuses to start a frame from here on.
  ourDeviceReadyFlag = false;
  // Owners of device objects let them go before the device does.
  CallResourceCallbacks(false);
  KR_RenderD3D::Clean(aFullFlag);
  ResetDeviceState();
  KR_Mesh::ReleaseAll();
  KR_VertexShader::ReleaseAll();
  ReleaseAllOcclusionQueries();
  // Unbinds what the steps above may have left bound before the objects themselves are released.
  if (ourDevice)
    ourDevice->ClearState();
  KR_Texture::ReleaseAllDeviceData();
  myRenderTarget = myDepthTarget = myExtraRenderTarget = nullptr;
  myExtraOutputFlag = false;
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  if (locHooks.myReleaseAllRenderData)
    locHooks.myReleaseAllRenderData();
  ReleaseBuffers();
  ourStatePool->ReleaseAll();
  DestroyCursors();
  if (ourTexturePool)
    ourTexturePool->Clean();
  if (ourDevice)
  {
    ReleaseInternalObjects();
    for (int i = 0; i < myScreens.Count(); ++i)
      ReleaseScreenObjects(myScreens[i]);
    myScreens.RemoveAll();
    myCurrentScreen = nullptr;
    myCurrentRenderTargetView = myCurrentDepthStencilView = 0;
    for (GPU_Handle& locBuffer : myConstantBuffers)
      ReleaseObject(locBuffer);
    for (GPU_Handle* locSampler : {&mySamplers.myDefault, &mySamplers.myDefaultAniso, &mySamplers.myClamp,
                                   &mySamplers.myClampAniso})
      ReleaseObject(*locSampler);
    // The pool lets go of its device pointer before the device is deleted; its states were already
    // released above.
    ourStatePool->SetDevice(nullptr);
    UntrackResource(ourDevice);
    delete ourDevice;
    ourDevice = nullptr;
  }
  ourDeviceState.Reset(false, 0);
  LogTrackedResources("after cleaning KR_RenderD3D");
}

// ---- Frame ---------------------------------------------------------------------------------------

void KR_RenderD3D10::GiveFlushValue()
{
  if (D3D10IndexBuffer* b = static_cast<D3D10IndexBuffer*>(myDynamicIndexBuffer))
    b->myIBIndex = KR_D3D10_VBIB_FLUSH_VALUE, b->myMaxIndexUsed = 0;
  if (D3D10VertexBuffer* b = static_cast<D3D10VertexBuffer*>(myDynamicVertexBuffer))
    b->myMemIndex = KR_D3D10_VBIB_FLUSH_VALUE, b->myMemUsed = 0;
  for (KR_IndexBuffer* locBuffer = myFirstIndexBuffer; locBuffer; locBuffer = locBuffer->GetNext())
  {
    D3D10IndexBuffer* b = static_cast<D3D10IndexBuffer*>(locBuffer);
    if (!b->myIsStaticBufferFlag)
      b->myIBIndex = KR_D3D10_VBIB_FLUSH_VALUE, b->myMaxIndexUsed = 0;
  }
  for (KR_VertexBuffer* locBuffer = myFirstVertexBuffer; locBuffer; locBuffer = locBuffer->GetNext())
  {
    D3D10VertexBuffer* b = static_cast<D3D10VertexBuffer*>(locBuffer);
    if (!b->myIsStaticBufferFlag)
      b->myMemIndex = KR_D3D10_VBIB_FLUSH_VALUE, b->myMemUsed = 0;
  }
}

// On false the caller must not draw: there is no ready device, and the restore flag has been
// raised so that one is made again.
bool KR_RenderD3D10::BeginScene()
{
  KR_RenderLock locLock;
  if (!ourDeviceReadyFlag || !ourDevice)
  {
    ourRestoreNeededFlag = true;
    return false;
  }
  // Only the first screen starts a new frame. Drawing to a second screen within the frame must not
  // reset the dynamic buffers or count another frame.
  if (myScreens.Count() > 0 && myCurrentScreen == myScreens[0])
  {
    KC_ASSERT(KC_Misc::IsFloatRoundingTruncate());
    ResetDeviceState();
    ++ourFrameCount;
    // The particles' shared vertex pool starts again with the frame.
    KR_ParticleEmittor::NewFrame();
    GiveFlushValue();
  }
  return true;
}

// Presents the current screen. Secondary screens are shown without waiting for vertical sync and
// stop there; the removal check, texture streaming and pool update belong to the main screen, so
// they run once per frame.
void KR_RenderD3D10::EndScene()
{
  KR_RenderLock locLock;
  if (!ourDeviceReadyFlag || !ourDevice || !myCurrentScreen)
    return;
  const bool locMainFlag = myCurrentScreen == myScreens[0];
  ourDevice->Present(myCurrentScreen->mySwapChain, locMainFlag && myRenderSettings.myVSync ? 1 : 0);
  if (!locMainFlag)
    return;
  const uint32_t locReason = ourDevice->GetRemovedReason();
  // Lowering the ready flag makes the next BeginScene refuse, and the raised restore flag asks for
  // the device to be rebuilt.
  if (locReason != 0)
  {
    KC_DEBUG("The device was removed (reason 0x%08x); it is made again at the next frame", locReason);
    ourDeviceReadyFlag = false;
    ourRestoreNeededFlag = true;
  }
  // The frame's texture streaming step, then the pool's frame.
  KR_Texture::StreamingUpdate();
  if (ourTexturePool)
    ourTexturePool->Update();
  KC_ASSERT(KC_Misc::IsFloatRoundingTruncate());
}

// ---- Targets, viewport and states ------------------------------------------------------------------

void KR_RenderD3D10::SetViewport(int anX, int aY, int aWidth, int aHeight, float aMinDepth, float aMaxDepth)
{
  // Negative sizes become 0; cast directly to unsigned, a width of -1 would turn into 4294967295.
  // The viewport is stored even when there is no device to set it on.
  myViewport = GPU_Viewport{anX, aY, uint32_t(aWidth > 0 ? aWidth : 0), uint32_t(aHeight > 0 ? aHeight : 0),
                            aMinDepth, aMaxDepth};
  if (ourDevice)
    ourDevice->SetViewport(myViewport);
}

void KR_RenderD3D10::ApplyRenderStates(const KR_RenderStates& someStates, uint32_t aMask)
{
  // Supplies what the state record takes from the renderer: the alpha factor table filled in the
  // constructor, the four samplers and the stencil setting.
  ourDeviceState.SetRenderStates(someStates, aMask, myBlendAlphaRemap, mySamplers, myRenderSettings.myStencilBuffer);
}

void KR_RenderD3D10::SetScissor(bool anEnableFlag, int anX, int aY, int aWidth, int aHeight)
{
  ourDeviceState.SetScissor(ourDevice, anEnableFlag, anX, aY, aWidth, aHeight);
}

