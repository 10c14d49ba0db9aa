// The renderer of type 2: the Direct3D 10 back end over the GPU layer of
// platform/gpu ("record" in memory, "gl33" over OpenGL). Creation, device
// set-up, the frame and clean-up live in kr_renderd3d10.cpp; index and
// vertex buffers, their ring fills and the draws in _buffers; textures and
// DDS files in _textures; targets, copies, screens, screenshots and cursors
// in _targets; pixel shaders and surface passes in _shaders. Fixed-function
// state goes through the device-state cache (KR_D3D10DeviceState) and the
// state pool; vertex and pixel shaders share one constant buffer.
#pragma once

#include "gpu_device.h"
#include "gpu_threadbound.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kr_d3d10devicestate.h"
#include "kr_indexbuffer.h"
#include "kr_renderd3d.h"
#include "kr_vertexbuffer.h"

#include <cstdint>

class KR_D3D10StatePool;
class KR_TexturePool;
struct GPU_Cursor;

// The write position BeginScene gives every dynamic buffer, so that its
// first fill of a frame starts at 0 with a discard.
enum { KR_D3D10_VBIB_FLUSH_VALUE = 100000000 };

class D3D10IndexBuffer : public KR_IndexBuffer
{
public:
  D3D10IndexBuffer(KR_Render& aRender, int anIndexCount, bool aStaticFlag);
  ~D3D10IndexBuffer() override;
  // Drops the device buffer (finishing an open lock); Setup makes it again.
  void Release();
  bool Setup();

  GPU_Handle myBuffer;
  bool myIsStaticBufferFlag;
  bool myIBMappedFlag;
  int myIBIndex;        // write position in indices
  int myMaxIndexUsed;   // indices the draws consumed since the last fill
  int myRequestedSize;  // indices of the last lock or fill
  uint8_t* myTempBuffer;  // CPU copy of a static buffer between lock and unlock
};

class D3D10VertexBuffer : public KR_VertexBuffer
{
public:
  D3D10VertexBuffer(KR_Render& aRender, int aByteSize, int aVertexSize, bool aStaticFlag);
  ~D3D10VertexBuffer() override;
  void Release();
  bool Setup();
  int GetCapacity() const { return myVertexSize > 0 ? mySize / myVertexSize : 0; }

  GPU_Handle myBuffer;
  int mySize;           // bytes, fixed at creation
  bool myIsStaticBufferFlag;
  bool myVBMappedFlag;
  int myMemIndex;       // write position in bytes
  int myMemUsed;        // bytes the draws consumed since the last fill
  int myRequestedSize;  // bytes of the last lock or fill
  uint8_t* myTempBuffer;
};

// The device data of a texture.
class KR_D3D10_Texture
{
public:
  // Under the render lock: lowers the live texture bytes, releases the views,
  // gives pooled textures back to the pool.
  ~KR_D3D10_Texture();
  // The mip count of the texture, 0 without one.
  int GetNumMipLevels() const;
  // "dxt1a", "dxt3", "dxt5" or "none".
  const char* GetCompressionName() const;

  int64_t myMemorySize = 0;
  int64_t myCompressedSize = 0;  // the same texture in its usual compressed form
  bool myPooledFlag = false;
  bool myDepthPooledFlag = false;
  GPU_Handle myTexture = 0;
  GPU_Handle myShaderView = 0;
  GPU_Handle myRenderTargetView = 0;
  GPU_Handle myDepthTexture = 0;
  GPU_Handle myDepthStencilView = 0;
  uint32_t myFormat = 0;
  int myWidth = 0;
  int myHeight = 0;
  // The CPU buffer between LockTexture and UnlockTexture.
  uint8_t* myTempMemBuf = nullptr;
  uint32_t myTempPitch = 0;
  uint32_t myTempSize = 0;
};

// The pixel shaders of one surface pass.
struct KR_D3D10PassShaders
{
  uint8_t myColorWriteMask = 15;  // bit 0 red, 1 green, 2 blue, 3 alpha
  GPU_Handle myPixelShader = 0;
  GPU_Handle myFogPixelShader = 0;    // only for the surfaces that blend fog in the shader
  GPU_Handle myDepthPixelShader = 0;  // with the depth output, made at first use
  KC_String mySurfaceName;
};

// One swap chain with its back buffer, depth buffer and views.
struct KR_D3D10Screen
{
  bool myWindowFlag;  // an extra screen with a window of its own
  GPU_Handle mySwapChain;
  GPU_Handle myBackBuffer;  // belongs to the swap chain
  GPU_Handle myDepthTexture;
  GPU_Handle myRenderTargetView;
  GPU_Handle myDepthStencilView;
  GPU_Handle myShaderView;  // only without multisampling
  int myWidth;
  int myHeight;
  // With multisampling: the single-sampled copy the back buffer is resolved
  // into, with its shader and render-target views.
  GPU_Handle myCopyTarget;
  GPU_Handle myCopyTargetShaderView;
  GPU_Handle myCopyTargetView;
};

class KR_RenderD3D10 : public KR_RenderD3D
{
public:
  // Registers the creation function of renderer type 2 with the factory.
  static void Register();
  // Whether a device of the chosen kind can be made here (one is made and
  // deleted again).
  static bool IsAvailable();
  static bool Create(const KR_RenderCreateOptions* someOptions, void* aWindow);
  static KR_RenderD3D10* Get();
  // Which GPU device SetupDX makes: "record" (the default) or "gl33".
  static void SetDeviceKind(const char* aKind);

  ~KR_RenderD3D10() override;

  GPU_Device* GetDevice() const { return ourDevice; }
  const KR_D3D10Screen* GetMainScreen() const { return myScreens.Count() > 0 ? myScreens[0] : nullptr; }
  GPU_Handle GetConstantBuffer(int anIndex) const { return myConstantBuffers[anIndex]; }
  const uint32_t* GetBlendAlphaRemap() const { return myBlendAlphaRemap; }
  static KR_D3D10DeviceState& GetDeviceState() { return ourDeviceState; }
  static KR_D3D10StatePool* GetStatePool() { return ourStatePool; }
  static int64_t ourIndexBufferBytes;
  static int64_t ourVertexBufferBytes;
  static int64_t ourTextureMemory;
  // Where SetupDX shows the main screen: GPU_SURFACE_OFFSCREEN (the default)
  // or GPU_SURFACE_WINDOW; with a render window, that window is adopted.
  static void SetDeviceSurface(uint32_t aSurface);
  // With a runner, the device SetupDX makes is bound to the thread that made
  // it: calls from other threads run there through the runner (an OpenGL
  // context is current on one thread only). Empty: calls run where they are made.
  static void SetDeviceThreadRunner(GPU_ThreadRunner aRunner);
  KR_TexturePool* GetTexturePool() const { return ourTexturePool; }
  int GetScreenCount() const { return myScreens.Count(); }
  const KR_D3D10Screen* GetScreen(int anIndex) const { return myScreens[anIndex]; }
  // Kept levels of a DDS file: the front end's largest mip count plus the
  // size's bit index (at most 10) less 10, less ourLowresMipReduction for a
  // low-resolution copy, at least 3.
  static int LimitKeptLevels(int aLevelCount, int aLargerSide, bool aLowresFlag);
  // How long GetOcclusionQueryResult waits for a count (200 ms).
  static int ourQueryTimeoutMs;
  static int ourMaxMipmapCount;
  static int ourLowresMipReduction;
  // Set while the bound vertex shader writes a fog value.
  static bool ourVertexShaderFogFlag;

  // ---- Pixel shaders ------------------------------------------------------------------------
  // Turns a surface's Direct3D 9 style pixel shader into shader model 4
  // text: the position (and fog) input in VSOut, the constants in cbuffer
  // cb0 with the alpha reference at c16 (and the fog colour at c17), the
  // alpha clip and fog blend before the return, textures beside the
  // samplers and Sample calls for the reads; with aDepthOutputFlag a second
  // target with the depth.
  static void MakePsDX10Clean(KC_String& aSource, const char* aSurfaceName, bool aDepthOutputFlag, bool aFogInputFlag);
  // Never 0 while a device exists: a shader that does not compile becomes the
  // magenta one, with the report in the log.
  GPU_Handle CompilePixelShader(const char* aSource, const char* aSurfaceName, bool aDepthOutputFlag, bool aFogInputFlag);
  GPU_Handle CreateTrivialPixelShader();
  // The shader of HLSL text through the shader cache (profile "vs_4_0" or
  // "ps_4_0", entry "main"); 0 with the messages in anErrorsOut.
  GPU_Handle CompileShaderCached(const char* aSource, const char* aSourceName, const char* aProfile,
                                 KC_String* anErrorsOut, const char* anEntry = "main");
  void ApplySurfacePass(KR_SurfaceInstance* anInstance, KR_SurfacePass& aPass, uint32_t aFade, float aTime);
  static KR_Texture* GetStageTexture(KR_SurfaceInstance* anInstance, int aTextureIndex, float aTime);
  static uint8_t GetTextureWrapFlag(const KR_Surface* aSurface, int aTextureIndex);

  // ---- Targets and screens -------------------------------------------------------------------
  bool CopyRect(KR_Texture* aSource, KR_Texture* aDestination, const KR_Rect* aSourceRect,
                const KR_Rect* aDestinationRect);
  // With a multisampled back buffer, draws go into its resolved copy while
  // on; aTransferFlag resolves the back buffer into the copy when switching
  // on and draws the copy over the back buffer when switching off. False
  // without multisampling.
  bool SetRenderToCopyTarget(bool anOnFlag, bool aTransferFlag);
  bool IsMultisampled() const { return myMultisampledFlag; }
  bool IsRenderingToCopyTarget() const { return myRenderToCopyTargetFlag; }
  // The full-screen size for a request of aWidth x aHeight at aBits from the
  // first display device of the first adapter: an exact mode is kept;
  // otherwise the first mode of those bits, replaced by each later one whose
  // width is strictly nearer, or equally near with a strictly nearer height;
  // 1024 x 768 when none has those bits. False (nothing changed) without a
  // display device.
  static bool ChooseFullscreenSize(const KR_AdapterList& someAdapters, int aBits, int& aWidth, int& aHeight);
  bool SelectScreen(int aScreen);
  void ClearExtraScreens();
  bool SetExtraRenderTarget(KR_Texture* aTarget);
  bool EnableExtraRenderTarget(bool anOnFlag);
  // Cursors are made from the source's picture (its name, then ".tga",
  // ".dds") and kept per source; set again on every sixteenth call.
  void SetHardwareCursor(bool aShowFlag, KR_Texture* aSource, bool aCentredFlag) override;

  // ---- Operations added by KR_RenderD3D ---------------------------------------------------
  // With options, lists the device kind's adapter and each output's distinct
  // B8G8R8A8 sizes (32 bits) in the adapter list; without, does nothing.
  bool CreateD3D(const KR_RenderCreateOptions* someOptions) override;
  bool SetupDX() override;
  void Clean(bool aFullFlag) override;
  void ReleaseAllOcclusionQueries() override;
  bool ReloadAllOcclusionQueries() override;
  bool ReloadAllVertexBuffers() override;
  // A removed device is always made again from scratch.
  bool NeedsReset() override { return true; }
  void EnableTexturePooling(bool anOnFlag) override;
  // The device keeps no texture-manager statistics: the text says so.
  void DumpResourceStats(KC_String& anOutput);

  // ---- KR_Render --------------------------------------------------------------------------
  void Shutdown() override;
  void ReleaseBuffers() override;
  bool RecreateBuffers() override;
  bool FillVertexBuffer(KR_VertexBuffer* aBuffer, const void* someVertices, int aVertexCount,
                        int* aStartVertexOut) override;
  bool FillVertexAndIndexBuffer(KR_VertexBuffer* aVertexBuffer, KR_IndexBuffer* anIndexBuffer,
                                const void* someVertices, int aVertexCount, const uint16_t* someIndices,
                                int anIndexCount, int* aStartVertexOut) override;
  // The current screen's pixels as blue, green, red, alpha words.
  bool DumpScreenTemp(uint32_t* somePixels, bool aFromBackBufferFlag) override;
  // With aKeepNameFlag the name is kept and a JPG written; otherwise the
  // extension becomes ".bmp" and a BMP is written.
  bool SaveScreenshot(const char* aFileName, bool aKeepNameFlag, bool aFromBackBufferFlag) override;
  bool BeginScene() override;
  void EndScene() override;
  void Clear(const KR_Rect* aRect, uint32_t aClearFlags, uint32_t aColor, float aDepth, uint32_t aStencil) override;
  bool PrepareTexture(KR_Texture* aTexture, void* const* someLevels, int aLevelCount, int aFormatKind) override;
  void ReleaseTextureData(KR_Texture* aTexture) override;
  bool LoadSpecialTexture(KR_Texture* aTexture, const char* aName) override;
  bool PrepareSurface(KR_Surface* aSurface) override;
  void ReleaseSurface(KR_Surface* aSurface) override;
  bool PrepareSurfacePass(KR_SurfacePass* aPass) override;
  void ReleaseSurfacePass(KR_SurfacePass* aPass) override;
  void SetSurface(KR_SurfaceInstance* anInstance, uint32_t aColor, float anAlphaReference, int aPassIndex) override;
  bool SetSurfaceExtraPass(KR_SurfaceInstance* anInstance, uint32_t aColor, float aTime, int anIndex) override;
  void SelectTexture(KR_Texture* aTexture, int aStage) override;
  bool LockTexture(KR_Texture* aTexture, void** somePixelsOut, int* aPitchOut, int aMipLevel) override;
  void UnlockTexture(KR_Texture* aTexture) override;
  void UpdateTexture(KR_Texture* aTexture, const KR_TexturePixelData& aPixels) override;
  // Uploads the changed rectangles {x, y, width, height} of anImage (the
  // texture's full size: 32-bit pixels, or the BC blocks) to level 0; the
  // whole texture when there are none, and always for BC1 (no DXT1
  // sub-rectangles). Rectangles outside the texture, or off the 4-pixel
  // grid of a BC texture, are skipped with an error. Returns the bytes sent.
  int UpdateTextureRects(KR_Texture* aTexture, const void* anImage, const KR_Rect* someRects, int aRectCount);
  void ApplyRenderStates(const KR_RenderStates& someStates, uint32_t aMask) override;
  bool SetRenderTarget(KR_Texture* aTarget, bool aSetDepthBufferAlsoFlag, int anArg) override;
  KR_IndexBuffer* CreateIndexBuffer(int anIndexCount, int aUsage, int aFormat, int aPool) override;
  void InitIndexBuffer(KR_IndexBuffer* aBuffer) override {}
  bool LockIndexBuffer(KR_IndexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount) override;
  void UnlockIndexBuffer(KR_IndexBuffer* aBuffer) override;
  KR_VertexBuffer* CreateVertexBuffer(int aVertexCount, int aVertexSize, int aFormat, int aUsage, int aPool) override;
  void InitVertexBuffer(KR_VertexBuffer* aBuffer) override {}
  bool LockVertexBuffer(KR_VertexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount,
                        uint32_t anAppendFlag) override;
  void UnlockVertexBuffer(KR_VertexBuffer* aBuffer) override;
  void DrawVertexBuffer(const KR_VertexBufferList& someBuffers, int aDrawType, int aVertexCount) override;
  void DrawIndexedVertexBuffer(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer, int aDrawType,
                               int aVertexCount, int aPrimitiveCount, int anArg) override;
  void DrawIndexedVertexBufferRange(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer,
                                    int aDrawType, int aStartVertex, int aVertexCount, int aStartIndex,
                                    int aPrimitiveCount, int anArg) override;
  bool ReserveDynamicIndexBuffer(int anIndexCount) override;
  bool ReserveDynamicVertexBuffer(int aByteSize) override;
  bool OptimizeMeshVertices(void* someVertices, int aVertexCount, int aVertexSize, uint16_t* someIndices,
                            int anIndexCount) override { return true; }
  bool OptimizeMeshFaces(uint16_t* someIndices, int anIndexCount, int aVertexCount) override { return true; }
  int CreateOcclusionQuery() override;
  void DestroyOcclusionQuery(int anIndex) override;
  void BeginOcclusionQuery(int anIndex) override;
  void EndOcclusionQuery(int anIndex) override;
  int GetOcclusionQueryResult(int anIndex) override;
  bool SetWireframe(bool anOnFlag) override { return ourDeviceState.SetWireframe(anOnFlag); }
  void SetScissor(bool anEnableFlag, int anX, int aY, int aWidth, int aHeight) override;
  void SetViewport(int anX, int aY, int aWidth, int aHeight, float aMinDepth, float aMaxDepth) override;
  void SetAlphaReference(int aValue) override { ourDeviceState.SetAlphaRef(aValue); }
  void SetPixelShaderConstant(int anIndex, float anX, float aY, float aZ, float aW) override
  {
    ourDeviceState.SetPixelShaderConstant(anIndex, anX, aY, aZ, aW);
  }
  void SetPixelShaderConstants(int anIndex, const float* someData, int aCount) override
  {
    ourDeviceState.SetPixelShaderConstants(anIndex, someData, aCount);
  }
  int GetApiVersion() override { return 0xA00; }
  int GetSdkVersion() override { return 29; }
  // By the path's extension: a DDS file of level 0 (BC blocks as they are,
  // 32-bit pixels as A8R8G8B8), a JPG, else a BMP picture of a 32-bit texture.
  bool SaveTexture(KR_Texture* aTexture, const char* aPath, int anArg1, int anArg2) override;
  bool BackbufferToTexture(KR_Texture* aTexture, const KR_Rect* aSource, const KR_Rect* aDestination) override;
  bool TextureToBackbuffer(KR_Texture* aTexture, const KR_Rect* aSource, const KR_Rect* aDestination) override;
  bool StretchTextureToTexture(KR_Texture* aSource, KR_Texture* aDestination, const KR_Rect* aSourceRect,
                               const KR_Rect* aDestinationRect) override;
  bool LockTextureForCpu(KR_Texture* aTexture, void** aPointerOut, int* aPitchOut) override;
  void UnlockTextureForCpu(KR_Texture* aTexture) override;
  bool CopyTexture(KR_Texture* aDestination, KR_Texture* aSource) override;
  bool SupportExtraScreen(int aWidth, int aHeight) override;
  int CreateExtraScreen(int aWidth, int aHeight) override;
  void ReleaseScreen(int aScreen) override;
  bool IsExtraScreenValid(int aScreen) override;
  bool HasExtraScreens() override { return true; }
  void PresentExtraScreens() override;
  bool GetTextureReportInfo(const KR_Texture* aTexture, TextureReportInfo& anInfoOut) const override;
  int64_t GetMeshBufferBytes() const override { return ourIndexBufferBytes + ourVertexBufferBytes; }

  void SetVertexShaderConstants(int aFirst, const float* someValues, int aCount)
  {
    ourDeviceState.SetVertexShaderConstants(aFirst, someValues, aCount);
  }
  // Clears the device's state, binds the back buffer and resets the cache.
  void ResetDeviceState();
  // The size of the current render target, or of the current screen.
  void GetRenderTargetSize(int* aWidthOut, int* aHeightOut) const { GetTargetSize(aWidthOut, aHeightOut); }
  void DestroyIndexBuffer(KR_IndexBuffer* aBuffer);
  void DestroyVertexBuffer(KR_VertexBuffer* aBuffer);

protected:
  KR_RenderD3D10();

private:
  struct InternalStateList
  {
    GPU_Handle* myItems[7];
    GPU_Handle** begin() { return myItems; }
    GPU_Handle** end() { return myItems + 7; }
  };
  InternalStateList InternalStates()
  {
    return {{&myAlwaysWriteBlendState, &myNeverWriteBlendState, &myAlwaysWriteBothDepthStencilState,
             &myAlwaysWriteDepthDepthStencilState, &myAlwaysWriteStencilDepthStencilState,
             &myNeverWriteDepthStencilState, &myCopyRasterizerState}};
  }

  bool CreateSwapchainAndRT(KR_D3D10Screen& aScreen, int aWidth, int aHeight, bool anOwnWindowFlag);
  bool CreateCopyTarget(KR_D3D10Screen& aScreen);
  // Resolves the current screen's multisampled back buffer into its copy.
  void ResolveToCopyTarget();
  // The texture that holds the current screen's picture single-sampled (the
  // back buffer, or its resolved copy).
  GPU_Handle GetReadableScreen();
  bool CreateConstantBuffers();
  bool CreateSamplers();
  bool CreateInternalStates();
  bool CreateCopyAndClearShaders();
  GPU_Handle CreateInternalShader(const char* aSource, const char* aSourceName, const char* aProfile,
                                  const char* aTrackName);
  GPU_Handle CreateInternalLayout(uint32_t aVertexFormat, GPU_Handle aVertexShader, const char* aTrackName);
  void ReleaseInternalObjects();
  void ReleaseScreenObjects(KR_D3D10Screen* aScreen);
  void CreateTexturePool();
  bool myTexturePoolingFlag = true;
  bool CreateRenderTargetData(KR_Texture* aTexture);
  bool CreateTextureData(KR_Texture* aTexture, uint32_t aFormat, const uint8_t* const* someLevels, int aLevelCount,
                         int64_t aCompressedSize);
  void ReplaceTextureData(KR_Texture* aTexture, KR_D3D10_Texture* aData);
  // One face (the texture's cube face 1 to 6) of a cube texture: face 1 makes
  // the cube in its own device data, the later faces fill its slices.
  bool AddCubeFace(KR_Texture* aTexture, const uint8_t* aLevel);
  bool SaveTextureAsDds(KR_Texture* aTexture, const char* aPath);
  // Level 0 as the picture format of the name's extension, through the
  // image factory; 32 bits with alpha kept, else 24.
  bool SaveTextureAsPicture(KR_Texture* aTexture, const char* aPath, bool aKeepAlphaFlag);
  void UnbindTextureEverywhere(KR_Texture* aTexture);
  void GetTargetSize(int* aWidthOut, int* aHeightOut) const;
  void ClearRectByDrawing(const KR_Rect& aRect, uint32_t aClearFlags, uint32_t aColor, float aDepth, uint32_t aStencil);
  bool DrawCopyQuad(GPU_Handle aSourceView, GPU_Handle aTargetView, int aWidth, int aHeight, const float aSourceUV[4],
                    const float aTargetCorners[4]);
  GPU_Cursor* CreateCursorFromImage(KR_Texture* aSource, bool aCentredFlag);
  void DestroyCursors();
  bool IsQueryHandleValid(int anIndex, const char* aNegative, const char* aPastEnd, const char* aNull) const;
  void ReleaseObject(GPU_Handle& anObject);
  void FillCaps();
  void SetDeviceDefines();
  bool BindStreams(const KR_VertexBufferList& someBuffers, int aVertexCount);
  bool MapDynamicVertices(D3D10VertexBuffer* aBuffer, int aVertexCount, void** aPointerOut);
  void FinishVertexBuffer(D3D10VertexBuffer* aBuffer);
  void FinishIndexBuffer(D3D10IndexBuffer* aBuffer);
  void GiveFlushValue();

  bool myMultisampledFlag;
  bool myRenderToCopyTargetFlag;
  KC_GrowingArray<KR_D3D10Screen*> myScreens;
  KR_D3D10Screen* myCurrentScreen;
  GPU_Handle myCurrentRenderTargetView;
  GPU_Handle myCurrentDepthStencilView;
  KC_GrowingArray<GPU_Handle> myOcclusionQueries;
  GPU_Viewport myViewport;
  uint32_t myBlendAlphaRemap[32];
  GPU_Handle myConstantBuffers[KR_D3D10DeviceState::NUM_CONSTANT_BUFFERS];
  KR_D3D10Samplers mySamplers;
  bool myRawDrawFlag;
  KR_D3D10_Texture* myCubeUnderConstruction;  // between the first and the sixth face
  KR_Texture* myExtraRenderTarget;
  bool myExtraOutputFlag;
  int64_t myFrameUploadedBytes;
  KC_String myPreparingSurfaceName;
  GPU_Handle myAlwaysWriteBlendState, myNeverWriteBlendState;
  GPU_Handle myAlwaysWriteBothDepthStencilState, myAlwaysWriteDepthDepthStencilState;
  GPU_Handle myAlwaysWriteStencilDepthStencilState, myNeverWriteDepthStencilState;
  GPU_Handle myCopyRasterizerState;
  GPU_Handle myCopyVertexShader, myCopyPixelShader, myCopyInputLayout;
  GPU_Handle myClearRectVertexShader, myClearRectPixelShader, myClearRectInputLayout;
  GPU_Handle myTrivialPixelShader;
  KR_Texture* myLastCursorId;
  KC_GrowingArray<KR_Texture*> myCursorSources;
  KC_GrowingArray<GPU_Cursor*> myCursorList;
  uint32_t myCursorCalls;

  static constexpr int ourBackBufferFormat = GPU_FORMAT_R8G8B8A8_UNORM;
  static constexpr int ourDepthFormat = GPU_FORMAT_D24_UNORM_S8_UINT;
  static GPU_Device* ourDevice;
  static KR_TexturePool* ourTexturePool;
  static uint32_t ourDeviceSurface;
  static KR_D3D10StatePool* ourStatePool;
  static KR_D3D10DeviceState ourDeviceState;
  static KC_String ourDeviceKind;
  static GPU_ThreadRunner ourDeviceRunner;
};
