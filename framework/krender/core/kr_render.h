// The abstract renderer: the one process-wide object through whose virtual
// operations everything above the device draws. The base owns the settings,
// the capability record, the buffer lists, the define list, the debug queues,
// the dynamic buffers, the particle renderer and the "TextureTask" worker; the
// back ends (created by KR_RenderFactory) supply the device work.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "kr_adapterlist.h"
#include "kr_rendersettings.h"
#include "kr_rendertypes.h"

#include <cstdint>

class KC_Image;
class KR_IndexBuffer;
class KR_Mesh;
class KR_ParticleRender;
class KR_RenderStates;
class KR_Surface;
class KR_SurfaceInstance;
class KR_SurfacePass;
class KR_Texture;
class KR_VertexBuffer;
class KR_View;
class KT_Supervisor;
struct KR_TexturePixelData;
struct KR_VertexShaderVariant;

class KR_Render
{
public:
  enum RenderType
  {
    RENDERTYPE_DEVICELESS = 0,
    RENDERTYPE_D3D9 = 1,
    RENDERTYPE_D3D10 = 2,
  };

  // A function the back end calls with false before the device objects go
  // away and with true after they were recreated.
  typedef bool (*ResourceCallback)(bool aReloadFlag, void* aUserData);

  // Null when no renderer exists.
  static KR_Render* GetInstance() { return ourInstance; }
  // Stops and deletes the texture worker first, then Shutdown, the
  // destructor, and clears the singleton; the bone-expression tables are
  // freed whether or not a renderer existed.
  static void Destroy();

  // ---- Virtual operations, in their fixed order ------------------------------------------
  virtual ~KR_Render();
  virtual void ReleaseInternalResources();
  virtual void Shutdown() = 0;
  virtual void ReleaseBuffers() = 0;
  virtual bool RecreateBuffers() = 0;
  virtual void SetupSurfaceDefines();
  virtual bool FillVertexBuffer(KR_VertexBuffer* aBuffer, const void* someVertices, int aVertexCount,
                                int* aStartVertexOut) = 0;
  virtual bool FillVertexAndIndexBuffer(KR_VertexBuffer* aVertexBuffer, KR_IndexBuffer* anIndexBuffer,
                                        const void* someVertices, int aVertexCount, const uint16_t* someIndices,
                                        int anIndexCount, int* aStartVertexOut) = 0;
  // Base part: the internal vertex-shader instances and the particle
  // renderer's set-up, whose result it returns. Back ends copy the settings
  // and set the device up first.
  virtual bool Init(const KR_RenderSettings& aSettings);
  virtual bool Update(int aFlags) = 0;
  virtual bool Resize(int aWidth, int aHeight, int anArg3, int anArg4) = 0;
  // Width x height 32-bit pixels of the back buffer.
  virtual bool ReadBackBuffer(uint32_t* somePixels, bool aFlag) = 0;
  virtual bool SaveScreenshot(const char* aFileName, bool aSkipFlag, bool aReadFlag);
  virtual KC_Image* GetScreenImage(bool aFlag);
  virtual bool BeginDraw(bool aFlag) = 0;
  virtual void EndDraw() = 0;
  virtual bool BeginScene() = 0;
  virtual void EndScene() = 0;
  virtual void Clear(const KR_Rect* aRect, uint32_t aClearFlags, uint32_t aColor, float aDepth, uint32_t aStencil) = 0;
  virtual bool FillRect(const KR_Rect& aRect, uint32_t aColor, int aBlendMode);
  // someLevels holds aLevelCount pixel arrays, level 0 of the texture's
  // allocated size and each further level halved.
  virtual bool PrepareTexture(KR_Texture* aTexture, void* const* someLevels, int aLevelCount, int aFormatKind) = 0;
  virtual void ReleaseTextureData(KR_Texture* aTexture) = 0;
  virtual bool LoadSpecialTexture(KR_Texture* aTexture, const char* aName) = 0;
  virtual bool PrepareSurface(KR_Surface* aSurface) = 0;
  virtual void ReleaseSurface(KR_Surface* aSurface) = 0;
  virtual bool PrepareSurfacePass(KR_SurfacePass* aPass) = 0;
  virtual void ReleaseSurfacePass(KR_SurfacePass* aPass) = 0;
  // anAlphaReference < 0: the surface's own; aPassIndex -1: let it choose.
  virtual void SetSurface(KR_SurfaceInstance* anInstance, uint32_t aColor, float anAlphaReference, int aPassIndex) = 0;
  // Stamps the texture's last use (KR_Texture::GetTextureToBind).
  virtual void SelectTexture(KR_Texture* aTexture, int aStage) = 0;
  virtual bool LockTexture(KR_Texture* aTexture, void** somePixelsOut, int* aPitchOut, int aMipLevel) = 0;
  virtual void UnlockTexture(KR_Texture* aTexture) = 0;
  virtual void UpdateTexture(KR_Texture* aTexture, const KR_TexturePixelData& aPixels) = 0;
  virtual void ApplyRenderStates(const KR_RenderStates& someStates, uint32_t aMask) = 0;
  virtual void BeginInternalDraw(bool aTexturedFlag);
  virtual bool SetRenderTarget(KR_Texture* aTarget, bool aSetDepthBufferAlsoFlag, int anArg) = 0;
  virtual KR_IndexBuffer* CreateIndexBuffer(int anIndexCount, int aUsage, int aFormat, int aPool) = 0;
  virtual void InitIndexBuffer(KR_IndexBuffer* aBuffer) = 0;
  virtual bool LockIndexBuffer(KR_IndexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount) = 0;
  virtual void UnlockIndexBuffer(KR_IndexBuffer* aBuffer) = 0;
  virtual KR_VertexBuffer* CreateVertexBuffer(int aVertexCount, int aVertexSize, int aFormat, int aUsage,
                                              int aPool) = 0;
  virtual void InitVertexBuffer(KR_VertexBuffer* aBuffer) = 0;
  virtual bool LockVertexBuffer(KR_VertexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount,
                                uint32_t aFlags) = 0;
  virtual void UnlockVertexBuffer(KR_VertexBuffer* aBuffer) = 0;
  virtual void DrawVertexBuffer(const KR_VertexBufferList& someBuffers, int aDrawType, int aVertexCount) = 0;
  virtual void DrawIndexedVertexBuffer(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer,
                                       int aDrawType, int aVertexCount, int aPrimitiveCount, int anArg) = 0;
  virtual void DrawIndexedVertexBufferRange(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer,
                                            int aDrawType, int aStartVertex, int aVertexCount, int aStartIndex,
                                            int aPrimitiveCount, int anArg) = 0;
  virtual bool PreparePrimitivesIndexed(const KR_PrimitiveBatch& aBatch);
  virtual void DrawPreparedPrimitivesIndexed();
  virtual bool PreparePrimitives(int aDrawType, int aCount, int aVertexSize, const void* someVertices);
  virtual void DrawPreparedPrimitives();
  virtual bool QueryAlwaysTrue(int anArg1, int anArg2);
  virtual bool ReserveDynamicIndexBuffer(int anIndexCount) = 0;
  virtual bool ReserveDynamicVertexBuffer(int aByteSize) = 0;
  virtual bool OptimizeMeshVertices(void* someVertices, int aVertexCount, int aVertexSize, uint16_t* someIndices,
                                    int anIndexCount);
  virtual bool OptimizeMeshFaces(uint16_t* someIndices, int anIndexCount, int aVertexCount);
  virtual void BeginPerfEvent(uint32_t aColor, const char* aName);
  virtual void SetPerfMarker(uint32_t aColor, const char* aName);
  virtual void EndPerfEvent();
  virtual int CreateOcclusionQuery() = 0;
  virtual void DestroyOcclusionQuery(int anIndex) = 0;
  virtual void BeginOcclusionQuery(int anIndex) = 0;
  virtual void EndOcclusionQuery(int anIndex) = 0;
  virtual int GetOcclusionQueryResult(int anIndex) = 0;
  // Returns the previous state.
  virtual bool SetWireframe(bool anOnFlag);
  virtual void SetAntialiasedLines(bool anOnFlag);
  virtual void SetScissor(bool anEnableFlag, int anX, int aY, int aWidth, int aHeight);
  virtual void SetBrightnessContrastGamma(float aBrightnessR, float aBrightnessG, float aBrightnessB, float aContrast,
                                          float aGamma);
  virtual void SetViewport(int anX, int aY, int aWidth, int aHeight, float aMinDepth, float aMaxDepth);
  virtual void SetAlphaReference(int aValue);
  virtual void SetPixelShaderConstant(int anIndex, float anX, float aY, float aZ, float aW);
  virtual void SetPixelShaderConstants(int anIndex, const float* someData, int aCount);
  virtual void UnusedOperation(int anArg);
  virtual bool BackbufferToTexture(KR_Texture* aTexture, const KR_Rect* aSource, const KR_Rect* aDestination);
  virtual bool TextureToBackbuffer(KR_Texture* aTexture, const KR_Rect* aSource, const KR_Rect* aDestination);
  virtual bool StretchTextureToTexture(KR_Texture* aSource, KR_Texture* aDestination, const KR_Rect* aSourceRect,
                                       const KR_Rect* aDestinationRect);
  virtual void SetDrawFlag(bool anOnFlag);
  virtual int GetApiVersion();
  virtual int GetSdkVersion();
  virtual bool SaveTexture(KR_Texture* aTexture, const char* aPath, int anArg1, int anArg2) = 0;
  virtual bool LockTextureForCpu(KR_Texture* aTexture, void** aPointerOut, int* aPitchOut);
  virtual void UnlockTextureForCpu(KR_Texture* aTexture);
  virtual bool CopyTexture(KR_Texture* aDestination, KR_Texture* aSource);
  virtual void UnusedOperation2();
  virtual void UnusedOperation3();
  // Extra screens on further outputs: real work only in the Direct3D 10 renderer.
  virtual bool SupportExtraScreen(int anArg1, int anArg2);
  virtual int CreateExtraScreen(int anArg1, int anArg2);
  virtual void ReleaseScreen(int aScreen);
  virtual bool IsExtraScreenValid(int aScreen);
  virtual bool HasExtraScreens();
  virtual bool IsExtraScreenFullscreen(int aScreen);
  virtual bool IsExtraScreenLost(int aScreen);
  virtual bool CanPresentExtraScreen(int aScreen, int anArg);
  virtual void UpdateExtraScreens();
  virtual void PresentExtraScreens();
  virtual void AltTabApp(int anArg);
  virtual void SetDeviceLostPending();

  // ---- Services of the base ------------------------------------------------------------
  const KR_RenderSettings& GetSettings() const { return myRenderSettings; }
  const KR_RenderCaps& GetCaps() const { return myCaps; }
  // What the back end's enumeration found.
  const KR_AdapterList& GetAdapterList() const { return myAdapterList; }
  KR_Texture* GetRenderTarget() const { return myRenderTarget; }

  // The configured ratio without a renderer and for fullscreen (unless it is
  // 3 or more and the back buffer's is not); width / height when windowed.
  static float GetScreenAspectRatio();
  static void SetScreenAspectRatio(float aRatio);
  static void SetShaderCacheEnabled(bool anOnFlag);
  static bool IsShaderCacheEnabled();

  // Upper-cased names of at most 31 characters, compared ignoring case.
  bool AddDefine(const char* aName);
  // The last entry moves into the freed place; false when none matches.
  bool RemoveDefine(const char* aName);
  int GetDefineCount() const { return myDefines.Count(); }
  const char* GetDefine(int anIndex) const { return myDefines[anIndex].myName; }

  void AddResourceCallback(ResourceCallback aFunction, void* aUserData);
  void RemoveResourceCallback(ResourceCallback aFunction, void* aUserData);
  // Calls the registered functions in list order. With the reload flag the
  // first one that fails stops the sequence (logged by its index) and the
  // result is false; without it every function runs and the result is true.
  bool CallResourceCallbacks(bool aReloadFlag);

  enum { RELOAD_SURFACES_AND_TEXTURES = 1, RELOAD_TEMPLATE_OBJECTS = 2 };
  // Flag 1: surfaces, then textures; flag 2: then the template objects
  // through the function the model code installs (true without one).
  bool ReloadResources(uint32_t aFlags);
  static void SetTemplateObjectReloader(bool (*aFunction)());

  // The caller holds the render lock. False when the queue cannot grow.
  bool AddDebugTriangle(const KC_Vector3f& aP0, const KC_Vector3f& aP1, const KC_Vector3f& aP2, uint32_t aColor0,
                        uint32_t aColor1, uint32_t aColor2);
  bool AddDebugLine(const KC_Vector3f& aP0, const KC_Vector3f& aP1, uint32_t aColor0, uint32_t aColor1);
  void RenderDebugPrimitives(const KR_RenderStates* someStates);
  int GetQueuedDebugTriangleVertexCount() const { return myDebugTriangles.Count(); }
  int GetQueuedDebugLineVertexCount() const { return myDebugLines.Count(); }

  // A memory texture of 32-bit pixels; a reference for the caller, or null.
  KR_Texture* CreateTextureFromPixels(const char* aName, uint32_t* somePixels, int aWidth, int aHeight);

  // Misses of an 18-entry FIFO vertex cache.
  int CountVertexCacheMisses(const uint16_t* someIndices, int aCount);

  // The caller holds the render lock.
  void SetViewportFromView(KR_View& aView);
  bool FillDynamicVertexBuffer(const void* someVertices, int aVertexCount, int aVertexSize, int* aStartVertexOut);
  void DrawDynamicVertexBuffer(int aDrawType, int aVertexCount);
  bool FillDynamicVertexAndIndexBuffer(const void* someVertices, int aVertexCount, int aVertexSize,
                                       const uint16_t* someIndices, int anIndexCount, int* aStartVertexOut);
  void DrawDynamicIndexedVertexBuffer(int aDrawType, int aVertexCount, int aPrimitiveCount, int anArg);
  // Room for one mesh: its index count and min(vertex count, 65535) vertices.
  bool ReserveDynamicBuffersForMesh(const KR_Mesh& aMesh);

  // The shader cache under "Shadercache\<api>\<folder>\" in the user's
  // documents; nothing while the cache switch is off. Lookup hands out a new
  // byte array (delete[]) on a hit.
  static bool ShaderCache_Lookup(const char* aSource, uint8_t** someDataOut, int* aLengthOut, const char* aFolder);
  static bool ShaderCache_Store(const char* aSource, const void* someData, int aLength, const char* aFolder);
  static void ShaderCache_DeleteEntry(const char* aSource, const char* aFolder);
  // The entry's path without extension ("" when the cache cannot be used).
  static KC_String ShaderCache_GetEntryPath(const char* aSource, const char* aFolder);

  // Reports "Expected to own the render mutex!" when the thread does not.
  static void AssertRenderLockOwned();

  // The internal vertex-shader instances of the default shader.
  KR_VertexShaderVariant* GetInternalTexturedInstance() const { return myInternalTextured; }
  KR_VertexShaderVariant* GetInternalUntexturedInstance() const { return myInternalUntextured; }
  KR_VertexShaderVariant* GetInternalDebugInstance() const { return myInternalDebug; }
  KR_VertexShaderVariant* GetInternalPlainInstance() const { return myInternalPlain; }

  enum { NUM_PIXEL_SHADER_PARAMS = 16 };
  void SetPixelShaderParam(int aSlot, float anX, float aY, float aZ, float aW);
  const float* GetPixelShaderParam(int aSlot) const { return myPixelShaderParams[aSlot]; }

  KR_ParticleRender* GetParticleRender() const { return myParticleRender; }
  KT_Supervisor* GetTextureSupervisor() const { return myTextureSupervisor; }
  KR_VertexBuffer* GetFirstVertexBuffer() const { return myFirstVertexBuffer; }
  KR_IndexBuffer* GetFirstIndexBuffer() const { return myFirstIndexBuffer; }

  // The streaming candidates (Part of the texture code; render lock).
  KC_GrowingArray<KR_Texture*> mySwapInOutCandidateTextures;

  // Set by each back end's constructor.
  static int ourRenderType;
  static int ourFrameCount;

  // The wide text shown while resources are reloaded.
  static const KC_LocChar* GetReloadMessage();

protected:
  // Constructed only by the back ends.
  KR_Render();

  // The factory stores the one renderer here.
  friend class KR_RenderFactory;
  friend class KR_VertexBuffer;
  friend class KR_IndexBuffer;

  struct Define
  {
    char myName[32];
  };
  struct Callback
  {
    ResourceCallback myFunction;
    void* myUserData;
  };

  KR_RenderSettings myRenderSettings;
  KR_Texture* myRenderTarget;
  int myRenderTargetValue;
  KR_RenderCaps myCaps;
  KR_AdapterList myAdapterList;
  KR_IndexBuffer* myFirstIndexBuffer;
  KR_VertexBuffer* myFirstVertexBuffer;
  KR_IndexBuffer* myDynamicIndexBuffer;
  KR_VertexBuffer* myDynamicVertexBuffer;
  KR_VertexShaderVariant* myInternalTextured;
  KR_VertexShaderVariant* myInternalUntextured;
  KR_VertexShaderVariant* myInternalDebug;
  KR_VertexShaderVariant* myInternalPlain;
  KC_GrowingArray<Callback> myResourceCallbacks;
  KC_GrowingArray<Define> myDefines;
  float myPixelShaderParams[NUM_PIXEL_SHADER_PARAMS][4];
  KC_GrowingArray<KR_DebugVertex> myDebugTriangles;
  KC_GrowingArray<KR_DebugVertex> myDebugLines;
  KT_Supervisor* myTextureSupervisor;
  KR_ParticleRender* myParticleRender;
  // The primitive batch between Prepare... and DrawPrepared....
  int myBatchDrawType;
  int myBatchVertexCount;
  int myBatchPrimitiveCount;

  static KR_Render* ourInstance;

private:
  KR_Render(const KR_Render&) = delete;
  KR_Render& operator=(const KR_Render&) = delete;
  void ReleaseInternalInstances();
};
