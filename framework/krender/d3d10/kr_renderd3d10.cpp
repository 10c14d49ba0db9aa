#include "kr_renderd3d10.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kr_d3d10statepool.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_mesh.h"
#include "kr_renderdummy.h"
#include "kr_renderfactory.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"

#include <cstdio>
#include <cstring>
#include <string>

GPU_Device* KR_RenderD3D10::ourDevice = nullptr;
KR_D3D10StatePool* KR_RenderD3D10::ourStatePool = nullptr;
KR_D3D10DeviceState KR_RenderD3D10::ourDeviceState;
KC_String KR_RenderD3D10::ourDeviceKind = "record";
int64_t KR_RenderD3D10::ourIndexBufferBytes = 0;
int64_t KR_RenderD3D10::ourVertexBufferBytes = 0;

namespace
{
  const int locBackBufferFormat = GPU_FORMAT_R8G8B8A8_UNORM;
  const int locDepthFormat = GPU_FORMAT_D24_UNORM_S8_UINT;

  KR_Render* locCreateD3D10(const KR_RenderCreateOptions& someOptions, void* aWindowHandle)
  {
    if (!KR_RenderD3D10::Create(&someOptions, aWindowHandle))
      return nullptr;
    return KR_Render::GetInstance();
  }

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
  KR_RenderFactory::RegisterBackEnd(RENDERTYPE_D3D10, &locCreateD3D10);
}

void KR_RenderD3D10::SetDeviceKind(const char* aKind)
{
  ourDeviceKind = aKind && *aKind ? aKind : "record";
}

bool KR_RenderD3D10::Create(const KR_RenderCreateOptions* someOptions, void* aWindow)
{
  KR_RenderLock locLock;
  if (ourInstance)
  {
    KC_ERROR("TECHTEAM: A renderer exists already; the Direct3D 10 renderer is not created");
    return false;
  }
  KR_RenderD3D10* locRender = new KR_RenderD3D10();
  ourInstance = locRender;
  KR_ExpVariableTable::Create();
  ourExternalWindowFlag = aWindow != nullptr;
  ourRenderWindow = aWindow;
  if (!locRender->CreateD3D(someOptions))
  {
    Destroy();
    return false;
  }
  return true;
}

KR_RenderD3D10* KR_RenderD3D10::Get()
{
  return ourRenderType == RENDERTYPE_D3D10 ? static_cast<KR_RenderD3D10*>(ourInstance) : nullptr;
}

KR_RenderD3D10::KR_RenderD3D10()
  : myMultisampledFlag(false),
    myScreens(2, 2, true),
    myCurrentScreen(nullptr),
    myCurrentRenderTargetView(0),
    myCurrentDepthStencilView(0),
    myOcclusionQueries(0, 4, true),
    myOcclusionQueryUsed(0, 4, true),
    myViewport{0, 0, 256, 256, 0.0f, 1.0f},
    myConstantBuffers{},
    mySamplers{},
    myRawDrawFlag(false),
    myNormalMeshShader(nullptr)
{
  ourRenderType = RENDERTYPE_D3D10;
  ourDevice = nullptr;
  ourStatePool = new KR_D3D10StatePool();
  // Colour factors become the matching alpha factors for the alpha channel.
  for (uint32_t i = 0; i < 32; ++i)
    myBlendAlphaRemap[i] = i;
  myBlendAlphaRemap[GPU_BLEND_SRC_COLOR] = GPU_BLEND_SRC_ALPHA;
  myBlendAlphaRemap[GPU_BLEND_INV_SRC_COLOR] = GPU_BLEND_INV_SRC_ALPHA;
  myBlendAlphaRemap[GPU_BLEND_DEST_COLOR] = GPU_BLEND_DEST_ALPHA;
  myBlendAlphaRemap[GPU_BLEND_INV_DEST_COLOR] = GPU_BLEND_INV_DEST_ALPHA;
}

KR_RenderD3D10::~KR_RenderD3D10()
{
  ourDestroyingFlag = true;
  ReleaseAllOcclusionQueries();
  myOcclusionQueries.RemoveAll();
  myOcclusionQueryUsed.RemoveAll();
  ReleaseInternalResources();
  Clean(true);
  DestroyIndexBuffer(myDynamicIndexBuffer);
  myDynamicIndexBuffer = nullptr;
  DestroyVertexBuffer(myDynamicVertexBuffer);
  myDynamicVertexBuffer = nullptr;
  while (myFirstIndexBuffer)
    DestroyIndexBuffer(myFirstIndexBuffer);
  while (myFirstVertexBuffer)
    DestroyVertexBuffer(myFirstVertexBuffer);
  if (myNormalMeshShader)
    myNormalMeshShader->Release();
  myNormalMeshShader = nullptr;
  delete ourStatePool;
  ourStatePool = nullptr;
  KR_ExpVariableTable::Destroy();
  ourDestroyingFlag = false;
}

bool KR_RenderD3D10::CreateD3D(const KR_RenderCreateOptions* someOptions)
{
  // The GPU layer has no adapter list to walk; the device kind is the choice.
  return true;
}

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
  if (myRenderSettings.myAnisoFilteringValue > 16)
    myRenderSettings.myAnisoFilteringValue = 16;
  if (myRenderSettings.myAnisoFilteringValue >= 2)
    myRenderSettings.myTextureFilterMethod = KR_RenderStates::FILTER_ANISOTROPIC;
}

void KR_RenderD3D10::SetDeviceDefines()
{
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  if (!locHooks.myAddGlobalDefine || !locHooks.myRemoveGlobalDefine)
    return;
  locHooks.myRemoveGlobalDefine("DISABLE");
  locHooks.myAddGlobalDefine("DESTALPHA");
  for (int u = 2; u <= 16; ++u)
  {
    char locName[8];
    snprintf(locName, sizeof(locName), "%dTMU", u);
    locHooks.myAddGlobalDefine(locName);
  }
  for (const char* locLevel : {"PS1.1", "PS2.0", "PS3.0", "PS4.0"})
    locHooks.myAddGlobalDefine(locLevel);
}

bool KR_RenderD3D10::CreateSwapchainAndRT(KR_D3D10Screen& aScreen)
{
  GPU_SwapChainDesc locDesc{uint32_t(myRenderSettings.myWidth), uint32_t(myRenderSettings.myHeight),
                            uint32_t(locBackBufferFormat), 1, false, 0, 0, "ZAVEd"};
  aScreen.mySwapChain = ourDevice->CreateSwapChain(locDesc);
  if (!aScreen.mySwapChain)
    return locFail(14, "The swap chain cannot be created", ourDevice);
  TrackResource(reinterpret_cast<void*>(uintptr_t(aScreen.mySwapChain)), "Swapchain", __FILE__, __LINE__);
  aScreen.myBackBuffer = ourDevice->GetBackBuffer(aScreen.mySwapChain);
  aScreen.myRenderTargetView = aScreen.myBackBuffer ? ourDevice->CreateRenderTargetView(aScreen.myBackBuffer) : 0;
  aScreen.myShaderView = aScreen.myBackBuffer ? ourDevice->CreateShaderResourceView(aScreen.myBackBuffer) : 0;
  if (!aScreen.myRenderTargetView || !aScreen.myShaderView)
    return locFail(14, "The back buffer's views cannot be created", ourDevice);
  TrackResource(reinterpret_cast<void*>(uintptr_t(aScreen.myRenderTargetView)), "Default rendertargetview", __FILE__,
                __LINE__);
  TrackResource(reinterpret_cast<void*>(uintptr_t(aScreen.myShaderView)), "Default rendertargetshaderview", __FILE__,
                __LINE__);
  GPU_TextureDesc locDepth{uint32_t(myRenderSettings.myWidth), uint32_t(myRenderSettings.myHeight), 1, 1,
                           uint32_t(locDepthFormat), 1, GPU_USAGE_DEFAULT, GPU_BIND_DEPTH_STENCIL, 0, false};
  aScreen.myDepthTexture = ourDevice->CreateTexture2D(locDepth, nullptr);
  aScreen.myDepthStencilView = aScreen.myDepthTexture ? ourDevice->CreateDepthStencilView(aScreen.myDepthTexture) : 0;
  if (!aScreen.myDepthStencilView)
    return locFail(14, "The depth buffer cannot be created", ourDevice);
  TrackResource(reinterpret_cast<void*>(uintptr_t(aScreen.myDepthTexture)), "Default DepthBuffer", __FILE__, __LINE__);
  TrackResource(reinterpret_cast<void*>(uintptr_t(aScreen.myDepthStencilView)), "Default DepthStencilView", __FILE__,
                __LINE__);
  return true;
}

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
  GPU_SamplerDesc locDesc{GPU_FILTER_LINEAR, GPU_FILTER_LINEAR, GPU_FILTER_LINEAR, GPU_ADDRESS_WRAP, GPU_ADDRESS_WRAP,
                          GPU_ADDRESS_WRAP, 0.0f, uint32_t(myRenderSettings.myAnisoFilteringValue > 1
                                                             ? myRenderSettings.myAnisoFilteringValue : 1),
                          GPU_COMPARE_NEVER, {0, 0, 0, 0}, 0.0f, 100.0f};
  const bool locAniso = myRenderSettings.myTextureFilterMethod == KR_RenderStates::FILTER_ANISOTROPIC;
  struct { GPU_Handle* mySlot; uint32_t myAddress; bool myAniso; const char* myName; } locSamplers[] = {
    {&mySamplers.myDefault, GPU_ADDRESS_WRAP, false, "default sampler"},
    {&mySamplers.myDefaultAniso, GPU_ADDRESS_WRAP, locAniso, "default aniso sampler"},
    {&mySamplers.myClamp, GPU_ADDRESS_CLAMP, false, "clamp sampler"},
    {&mySamplers.myClampAniso, GPU_ADDRESS_CLAMP, locAniso, "clamp aniso sampler"},
  };
  for (const auto& s : locSamplers)
  {
    locDesc.myAddressU = locDesc.myAddressV = locDesc.myAddressW = s.myAddress;
    locDesc.myMinFilter = locDesc.myMagFilter = s.myAniso ? uint32_t(GPU_FILTER_ANISOTROPIC) : uint32_t(GPU_FILTER_LINEAR);
    *s.mySlot = ourDevice->CreateSamplerState(locDesc);
    if (!*s.mySlot)
      return locFail(14, "A sampler state cannot be created", ourDevice);
    TrackResource(reinterpret_cast<void*>(uintptr_t(*s.mySlot)), s.myName, __FILE__, __LINE__);
  }
  return true;
}

bool KR_RenderD3D10::SetupDX()
{
  KR_RenderLock locLock;
  GPU_DeviceDesc locDesc{GPU_SURFACE_OFFSCREEN, 0, uint32_t(myRenderSettings.myWidth),
                         uint32_t(myRenderSettings.myHeight), "ZAVEd"};
  std::string locError;
  ourDevice = GPU_CreateDevice(ourDeviceKind, locDesc, &locError);
  if (!ourDevice)
  {
    KR_Error::SetKRenderError2(KR_Error::DEVICE_FAILED, "kr_renderd3d10", __LINE__);
    KC_ERROR("TECHTEAM: The Direct3D 10 device (%s) cannot be created: %s", static_cast<const char*>(ourDeviceKind),
             locError.c_str());
    return false;
  }
  TrackResource(ourDevice, "The D3D Device", __FILE__, __LINE__);
  ourStatePool->SetDevice(ourDevice);
  // The device's library code runs under the caller's rounding; exceptions
  // stay masked (the render thread also runs driver code).
  KC_Misc::SetFloatRoundingTruncate();
  myMultisampledFlag = false;
  KR_D3D10Screen* locScreen = new KR_D3D10Screen{};
  myScreens.Add(locScreen);
  if (!CreateSwapchainAndRT(*locScreen))
  {
    Clean(false);
    return false;
  }
  locScreen->myWidth = myRenderSettings.myWidth;
  locScreen->myHeight = myRenderSettings.myHeight;
  myCurrentScreen = locScreen;
  if (!CreateConstantBuffers() || !CreateSamplers())
  {
    Clean(false);
    return false;
  }
  FillCaps();
  ResetDeviceState();
  SetViewport(0, 0, myRenderSettings.myWidth, myRenderSettings.myHeight, 0.0f, 1.0f);
  SetDeviceDefines();
  // The generated vertex shaders come later; the device-less NORMAL_MESH
  // shader stands in for them.
  if (!myNormalMeshShader && !KR_VertexShader::GetDefaultShader())
    myNormalMeshShader = new KR_DummyVShader("NORMAL_MESH");
  return CreateInternalRenderTargets();
}

void KR_RenderD3D10::ResetDeviceState()
{
  if (!ourDevice)
    return;
  ourDevice->ClearState();
  SetRenderTarget(nullptr, true, 1);
  ourDeviceState.Reset(myRenderSettings.myFSAA != 0, mySamplers.myDefault);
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

void KR_RenderD3D10::ReleaseScreen(KR_D3D10Screen* aScreen)
{
  ReleaseObject(aScreen->myShaderView);
  ReleaseObject(aScreen->myRenderTargetView);
  ReleaseObject(aScreen->myDepthStencilView);
  ReleaseObject(aScreen->myDepthTexture);
  // The back buffer goes with its swap chain.
  aScreen->myBackBuffer = 0;
  ReleaseObject(aScreen->mySwapChain);
  delete aScreen;
}

void KR_RenderD3D10::Clean(bool aFullFlag)
{
  ourDeviceReadyFlag = false;
  // Owners of device objects let them go before the device does.
  CallResourceCallbacks(false);
  KR_RenderD3D::Clean(aFullFlag);
  ResetDeviceState();
  KR_Mesh::ReleaseAll();
  KR_VertexShader::ReleaseAll();
  ReleaseAllOcclusionQueries();
  if (ourDevice)
    ourDevice->ClearState();
  KR_Texture::ReleaseAllDeviceData();
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  if (locHooks.myReleaseAllRenderData)
    locHooks.myReleaseAllRenderData();
  ReleaseBuffers();
  ourStatePool->ReleaseAll();
  if (ourDevice)
  {
    for (int i = 0; i < myScreens.Count(); ++i)
      ReleaseScreen(myScreens[i]);
    myScreens.RemoveAll();
    myCurrentScreen = nullptr;
    myCurrentRenderTargetView = myCurrentDepthStencilView = 0;
    for (GPU_Handle& locBuffer : myConstantBuffers)
      ReleaseObject(locBuffer);
    for (GPU_Handle* locSampler : {&mySamplers.myDefault, &mySamplers.myDefaultAniso, &mySamplers.myClamp,
                                   &mySamplers.myClampAniso})
      ReleaseObject(*locSampler);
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

bool KR_RenderD3D10::BeginScene()
{
  KR_RenderLock locLock;
  if (!ourDeviceReadyFlag || !ourDevice)
  {
    ourRestoreNeededFlag = true;
    return false;
  }
  if (myScreens.Count() > 0 && myCurrentScreen == myScreens[0])
  {
    KC_ASSERT(KC_Misc::IsFloatRoundingTruncate());
    ResetDeviceState();
    ++ourFrameCount;
    GiveFlushValue();
  }
  return true;
}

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
  if (locReason != 0)
  {
    KC_DEBUG("The device was removed (reason 0x%08x); it is made again at the next frame", locReason);
    ourDeviceReadyFlag = false;
    ourRestoreNeededFlag = true;
  }
  KC_ASSERT(KC_Misc::IsFloatRoundingTruncate());
}

void KR_RenderD3D10::Clear(const KR_Rect* aRect, uint32_t aClearFlags, uint32_t aColor, float aDepth, uint32_t aStencil)
{
  KR_RenderLock locLock;
  if (!ourDevice || !myCurrentScreen)
    return;
  const bool locWhole = !aRect || (aRect->myX <= 0 && aRect->myY <= 0 && aRect->myX + aRect->myWidth >= int(myViewport.myWidth) &&
                                   aRect->myY + aRect->myHeight >= int(myViewport.myHeight));
  if (!locWhole)
  {
    // Part-target clears are drawn as quads, which need the back end's own
    // shaders; not made yet.
    KC_DEBUG("KR_RenderD3D10::Clear: a clear of part of the target is not drawn");
    return;
  }
  if ((aClearFlags & 1) && myCurrentRenderTargetView)
  {
    float locColor[4];
    KR_D3D10DeviceState::ColorToFloat4(aColor, locColor);
    ourDevice->ClearRenderTargetView(myCurrentRenderTargetView, locColor);
  }
  uint32_t locDepthFlags = (aClearFlags & 2) ? uint32_t(GPU_CLEAR_DEPTH) : 0u;
  if ((aClearFlags & 4) && myRenderSettings.myStencilBuffer)
    locDepthFlags |= GPU_CLEAR_STENCIL;
  if (locDepthFlags && myCurrentDepthStencilView)
    ourDevice->ClearDepthStencilView(myCurrentDepthStencilView, locDepthFlags, aDepth, uint8_t(aStencil));
}

// ---- Targets, viewport and states ------------------------------------------------------------------

bool KR_RenderD3D10::SetRenderTarget(KR_Texture* aTarget, bool aSetDepthBufferAlsoFlag, int anArg)
{
  if (!ourDevice || !myCurrentScreen)
    return false;
  if (aTarget)
  {
    KC_ERROR("TECHTEAM: Texture render targets are not made by the Direct3D 10 renderer yet");
    return false;
  }
  myRenderTarget = nullptr;
  myCurrentRenderTargetView = myCurrentScreen->myRenderTargetView;
  myCurrentDepthStencilView = aSetDepthBufferAlsoFlag ? myCurrentScreen->myDepthStencilView : 0;
  ourDevice->SetRenderTargets(1, &myCurrentRenderTargetView, myCurrentDepthStencilView);
  return true;
}

void KR_RenderD3D10::SetViewport(int anX, int aY, int aWidth, int aHeight, float aMinDepth, float aMaxDepth)
{
  myViewport = GPU_Viewport{anX, aY, uint32_t(aWidth > 0 ? aWidth : 0), uint32_t(aHeight > 0 ? aHeight : 0),
                            aMinDepth, aMaxDepth};
  if (ourDevice)
    ourDevice->SetViewport(myViewport);
}

void KR_RenderD3D10::ApplyRenderStates(const KR_RenderStates& someStates, uint32_t aMask)
{
  ourDeviceState.SetRenderStates(someStates, aMask, myBlendAlphaRemap, mySamplers, myRenderSettings.myStencilBuffer);
}

void KR_RenderD3D10::SetScissor(bool anEnableFlag, int anX, int aY, int aWidth, int aHeight)
{
  ourDeviceState.SetScissor(ourDevice, anEnableFlag, anX, aY, aWidth, aHeight);
}

// ---- Textures (not made yet) -----------------------------------------------------------------------

bool KR_RenderD3D10::PrepareTexture(KR_Texture* aTexture, void* const* someLevels, int aLevelCount, int aFormatKind)
{
  KC_ERROR("TECHTEAM: The Direct3D 10 renderer does not make texture data yet");
  return false;
}

bool KR_RenderD3D10::LoadSpecialTexture(KR_Texture* aTexture, const char* aName)
{
  KC_ERROR("TECHTEAM: The Direct3D 10 renderer does not load \"%s\" yet", aName ? aName : "");
  return false;
}

void KR_RenderD3D10::SelectTexture(KR_Texture* aTexture, int aStage)
{
  if (aStage < 0 || aStage >= KR_D3D10DeviceState::NUM_STAGES || ourDeviceState.myTextures[aStage] == aTexture)
    return;
  ourDeviceState.myTextures[aStage] = aTexture;
  ourDeviceState.myViews[aStage] = 0;
  ourDeviceState.myTexturesDirty = true;
}

bool KR_RenderD3D10::LockTexture(KR_Texture* aTexture, void** somePixelsOut, int* aPitchOut, int aMipLevel)
{
  return false;
}

// ---- Occlusion queries -----------------------------------------------------------------------------

int KR_RenderD3D10::CreateOcclusionQuery()
{
  KR_RenderLock locLock;
  int locIndex = 0;
  while (locIndex < myOcclusionQueryUsed.Count() && myOcclusionQueryUsed[locIndex])
    ++locIndex;
  const GPU_Handle locQuery = ourDevice ? ourDevice->CreateQuery(GPU_QUERY_OCCLUSION) : 0;
  if (locIndex == myOcclusionQueryUsed.Count())
  {
    myOcclusionQueries.Add(locQuery);
    myOcclusionQueryUsed.Add(true);
  }
  else
  {
    myOcclusionQueries[locIndex] = locQuery;
    myOcclusionQueryUsed[locIndex] = true;
  }
  return locIndex;
}

void KR_RenderD3D10::DestroyOcclusionQuery(int anIndex)
{
  KR_RenderLock locLock;
  if (anIndex < 0 || anIndex >= myOcclusionQueries.Count())
    return;
  if (myOcclusionQueries[anIndex] && ourDevice)
    ourDevice->Release(myOcclusionQueries[anIndex]);
  myOcclusionQueries[anIndex] = 0;
  myOcclusionQueryUsed[anIndex] = false;
}

void KR_RenderD3D10::BeginOcclusionQuery(int anIndex)
{
  if (ourDevice && anIndex >= 0 && anIndex < myOcclusionQueries.Count() && myOcclusionQueries[anIndex])
    ourDevice->Begin(myOcclusionQueries[anIndex]);
}

void KR_RenderD3D10::EndOcclusionQuery(int anIndex)
{
  if (ourDevice && anIndex >= 0 && anIndex < myOcclusionQueries.Count() && myOcclusionQueries[anIndex])
    ourDevice->End(myOcclusionQueries[anIndex]);
}

int KR_RenderD3D10::GetOcclusionQueryResult(int anIndex)
{
  if (!ourDevice || anIndex < 0 || anIndex >= myOcclusionQueries.Count() || !myOcclusionQueries[anIndex])
    return -1;
  uint64_t locSamples = 0;
  const GPU_QueryResult locResult = ourDevice->GetData(myOcclusionQueries[anIndex], &locSamples, sizeof(locSamples));
  if (locResult != GPU_QUERY_READY)
    return -1;
  return locSamples > 0x7FFFFFFF ? 0x7FFFFFFF : int(locSamples);
}

void KR_RenderD3D10::ReleaseAllOcclusionQueries()
{
  for (int i = 0; i < myOcclusionQueries.Count(); ++i)
    if (myOcclusionQueries[i])
    {
      if (ourDevice)
        ourDevice->Release(myOcclusionQueries[i]);
      myOcclusionQueries[i] = 0;
    }
}

bool KR_RenderD3D10::ReloadAllOcclusionQueries()
{
  for (int i = 0; i < myOcclusionQueries.Count(); ++i)
    if (myOcclusionQueryUsed[i] && !myOcclusionQueries[i])
    {
      myOcclusionQueries[i] = ourDevice ? ourDevice->CreateQuery(GPU_QUERY_OCCLUSION) : 0;
      if (!myOcclusionQueries[i])
        return false;
    }
  return true;
}
