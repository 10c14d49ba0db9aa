// The renderer of type 2: the Direct3D 10 back end over the GPU layer of
// platform/gpu ("record" in memory, "gl33" over OpenGL). Creation, device
// set-up, the frame and clean-up live in kr_renderd3d10.cpp; index and
// vertex buffers, their ring fills and the draws in _buffers. Fixed-function
// state goes through the device-state cache (KR_D3D10DeviceState) and the
// state pool; vertex and pixel shaders share one constant buffer.
#pragma once

#include "gpu_device.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kr_d3d10devicestate.h"
#include "kr_indexbuffer.h"
#include "kr_renderd3d.h"
#include "kr_vertexbuffer.h"

#include <cstdint>

class KR_D3D10StatePool;
class KR_DummyVShader;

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

// One swap chain with its back buffer, depth buffer and views.
struct KR_D3D10Screen
{
  void* myWindow;  // null for the main screen
  GPU_Handle mySwapChain;
  GPU_Handle myBackBuffer;  // belongs to the swap chain
  GPU_Handle myDepthTexture;
  GPU_Handle myRenderTargetView;
  GPU_Handle myDepthStencilView;
  GPU_Handle myShaderView;
  int myWidth;
  int myHeight;
};

class KR_RenderD3D10 : public KR_RenderD3D
{
public:
  // Registers the creation function of renderer type 2 with the factory.
  static void Register();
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

  // ---- Operations added by KR_RenderD3D ---------------------------------------------------
  bool CreateD3D(const KR_RenderCreateOptions* someOptions) override;
  bool SetupDX() override;
  void Clean(bool aFullFlag) override;
  void ReleaseAllOcclusionQueries() override;
  bool ReloadAllOcclusionQueries() override;
  bool ReloadAllVertexBuffers() override;
  // A removed device is always made again from scratch.
  bool NeedsReset() override { return true; }
  void EnableTexturePooling(bool anOnFlag) override {}

  // ---- KR_Render --------------------------------------------------------------------------
  void Shutdown() override;
  void ReleaseBuffers() override;
  bool RecreateBuffers() override;
  bool FillVertexBuffer(KR_VertexBuffer* aBuffer, const void* someVertices, int aVertexCount,
                        int* aStartVertexOut) override;
  bool FillVertexAndIndexBuffer(KR_VertexBuffer* aVertexBuffer, KR_IndexBuffer* anIndexBuffer,
                                const void* someVertices, int aVertexCount, const uint16_t* someIndices,
                                int anIndexCount, int* aStartVertexOut) override;
  bool ReadBackBuffer(uint32_t* somePixels, bool aFromBackBufferFlag) override { return false; }
  bool BeginScene() override;
  void EndScene() override;
  void Clear(const KR_Rect* aRect, uint32_t aClearFlags, uint32_t aColor, float aDepth, uint32_t aStencil) override;
  // Textures, surfaces and passes of this back end are not made yet: the
  // slots refuse (and log) rather than report device data that is not there.
  bool PrepareTexture(KR_Texture* aTexture, void* const* someLevels, int aLevelCount, int aFormatKind) override;
  void ReleaseTextureData(KR_Texture* aTexture) override {}
  bool LoadSpecialTexture(KR_Texture* aTexture, const char* aName) override;
  bool PrepareSurface(KR_Surface* aSurface) override { return true; }
  void ReleaseSurface(KR_Surface* aSurface) override {}
  bool PrepareSurfacePass(KR_SurfacePass* aPass) override { return true; }
  void ReleaseSurfacePass(KR_SurfacePass* aPass) override {}
  void SetSurface(KR_SurfaceInstance* anInstance, uint32_t aColor, float anAlphaReference, int aPassIndex) override {}
  void SelectTexture(KR_Texture* aTexture, int aStage) override;
  bool LockTexture(KR_Texture* aTexture, void** somePixelsOut, int* aPitchOut, int aMipLevel) override;
  void UnlockTexture(KR_Texture* aTexture) override {}
  void UpdateTexture(KR_Texture* aTexture, const KR_TexturePixelData& aPixels) override {}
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
  bool SaveTexture(KR_Texture* aTexture, const char* aPath, int anArg1, int anArg2) override { return false; }
  int64_t GetMeshBufferBytes() const override { return ourIndexBufferBytes + ourVertexBufferBytes; }

  void SetVertexShaderConstants(int aFirst, const float* someValues, int aCount)
  {
    ourDeviceState.SetVertexShaderConstants(aFirst, someValues, aCount);
  }
  // Clears the device's state, binds the back buffer and resets the cache.
  void ResetDeviceState();
  void DestroyIndexBuffer(KR_IndexBuffer* aBuffer);
  void DestroyVertexBuffer(KR_VertexBuffer* aBuffer);

protected:
  KR_RenderD3D10();

private:
  bool CreateSwapchainAndRT(KR_D3D10Screen& aScreen);
  bool CreateConstantBuffers();
  bool CreateSamplers();
  void ReleaseScreen(KR_D3D10Screen* aScreen);
  void ReleaseObject(GPU_Handle& anObject);
  void FillCaps();
  void SetDeviceDefines();
  bool BindStreams(const KR_VertexBufferList& someBuffers, int aVertexCount);
  bool MapDynamicVertices(D3D10VertexBuffer* aBuffer, int aVertexCount, void** aPointerOut);
  void FinishVertexBuffer(D3D10VertexBuffer* aBuffer);
  void FinishIndexBuffer(D3D10IndexBuffer* aBuffer);
  void GiveFlushValue();

  bool myMultisampledFlag;
  KC_GrowingArray<KR_D3D10Screen*> myScreens;
  KR_D3D10Screen* myCurrentScreen;
  GPU_Handle myCurrentRenderTargetView;
  GPU_Handle myCurrentDepthStencilView;
  KC_GrowingArray<GPU_Handle> myOcclusionQueries;
  KC_GrowingArray<bool> myOcclusionQueryUsed;
  GPU_Viewport myViewport;
  uint32_t myBlendAlphaRemap[32];
  GPU_Handle myConstantBuffers[KR_D3D10DeviceState::NUM_CONSTANT_BUFFERS];
  KR_D3D10Samplers mySamplers;
  bool myRawDrawFlag;
  KR_DummyVShader* myNormalMeshShader;

  static GPU_Device* ourDevice;
  static KR_D3D10StatePool* ourStatePool;
  static KR_D3D10DeviceState ourDeviceState;
  static KC_String ourDeviceKind;
};
