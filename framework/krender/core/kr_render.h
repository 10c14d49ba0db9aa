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
  // Each line says what the front end expects of a back end. "Unused by every
  // caller here" marks operations no code in this tree calls; they keep their
  // place so that the order stays fixed.
  virtual ~KR_Render();
  // Releases the internal shader instances and the particle renderer's device data.
  virtual void ReleaseInternalResources();
  // Releases the device and the device library; the renderer is not used afterwards.
  virtual void Shutdown() = 0;
  // Releases the device data of the dynamic buffers and of every listed buffer.
  virtual void ReleaseBuffers() = 0;
  // Recreates what ReleaseBuffers released; each buffer's reload callback refills it.
  virtual bool RecreateBuffers() = 0;
  // Sets the surface defines of this machine. Unused by every caller here.
  virtual void SetupSurfaceDefines();
  // Appends vertices to a dynamic vertex buffer; *aStartVertexOut is where they landed.
  virtual bool FillVertexBuffer(KR_VertexBuffer* aBuffer, const void* someVertices, int aVertexCount,
                                int* aStartVertexOut) = 0;
  // The same for a vertex and an index buffer together; indices stay relative to the start vertex.
  virtual bool FillVertexAndIndexBuffer(KR_VertexBuffer* aVertexBuffer, KR_IndexBuffer* anIndexBuffer,
                                        const void* someVertices, int aVertexCount, const uint16_t* someIndices,
                                        int anIndexCount, int* aStartVertexOut) = 0;
  // Base part: the internal vertex-shader instances and the particle
  // renderer's set-up, whose result it returns. Back ends copy the settings
  // and set the device up first.
  virtual bool Init(const KR_RenderSettings& aSettings);
  // Per-frame device upkeep (a lost device is restored here). Unused by every caller here.
  virtual bool Update(int aFlags) = 0;
  // Resets the device for a new window size and position and reloads the resources.
  virtual bool Resize(int aWidth, int aHeight, int anX, int aY) = 0;
  // Width x height 32-bit pixels of the back buffer (or of what was presented last).
  virtual bool DumpScreenTemp(uint32_t* somePixels, bool aFromBackBufferFlag) = 0;
  // Saves the back buffer to a file; aSkipFlag reads it without saving. Unused by every caller here.
  virtual bool SaveScreenshot(const char* aFileName, bool aSkipFlag, bool aFromBackBufferFlag);
  // A new 32-bit image of the back buffer, null on failure. Unused by every caller here.
  virtual KC_Image* GetScreenImage(bool aFromBackBufferFlag);
  // Starts a frame's drawing, with BeginScene when asked.
  virtual bool BeginDraw(bool aBeginSceneFlag) = 0;
  // Ends a frame's drawing. Unused by every caller here.
  virtual void EndDraw() = 0;
  // Opens the device scene; false when the device cannot draw now.
  virtual bool BeginScene() = 0;
  // Closes the scene and presents it; a lost device is noted for Update.
  virtual void EndScene() = 0;
  // Clears a rectangle (null: the whole target) of the buffers the flags name.
  virtual void Clear(const KR_Rect* aRect, uint32_t aClearFlags, uint32_t aColor, float aDepth, uint32_t aStencil) = 0;
  // Fills a screen rectangle with a colour; false in the base. Unused by every caller here.
  virtual bool FillRect(const KR_Rect& aRect, uint32_t aColor, int aBlendMode);
  // Creates the device texture. someLevels holds aLevelCount pixel arrays,
  // level 0 of the texture's allocated size and each further level halved.
  virtual bool PrepareTexture(KR_Texture* aTexture, void* const* someLevels, int aLevelCount, int aFormatKind) = 0;
  // Frees the texture's device data; the texture may be prepared again.
  virtual void ReleaseTextureData(KR_Texture* aTexture) = 0;
  // Loads a texture file the device reads directly (DDS).
  virtual bool LoadSpecialTexture(KR_Texture* aTexture, const char* aName) = 0;
  // Compiles a surface for the device.
  virtual bool PrepareSurface(KR_Surface* aSurface) = 0;
  // Frees what PrepareSurface made.
  virtual void ReleaseSurface(KR_Surface* aSurface) = 0;
  // Compiles one pass of a surface (its shaders and states).
  virtual bool PrepareSurfacePass(KR_SurfacePass* aPass) = 0;
  // Frees what PrepareSurfacePass made.
  virtual void ReleaseSurfacePass(KR_SurfacePass* aPass) = 0;
  // Makes a surface instance current for the next draws.
  // anAlphaReference < 0: the surface's own; aPassIndex -1: let it choose.
  virtual void SetSurface(KR_SurfaceInstance* anInstance, uint32_t aColor, float anAlphaReference, int aPassIndex) = 0;
  // An instance is being deleted: a back end that keeps it as its current
  // instance forgets it, so that no later selection reaches freed memory.
  // The base forgets the current technique when it came with that instance;
  // overrides call it.
  virtual void ForgetSurfaceInstance(const KR_SurfaceInstance* anInstance);
  // A surface's passes are being released: the current technique goes when
  // it is one of them (every back end's ReleaseSurface calls this).
  void ForgetSurfaceTechnique(const KR_Surface* aSurface);
  // The pass the last SetSurface applied (the surface's technique for the
  // draws that follow), null when none was applied. Its sub-passes are the
  // technique's extra passes: a drawer that wants the whole surface draws
  // once more after selecting each of them.
  KR_SurfacePass* GetCurrentTechnique() const { return myCurrentTechnique; }
  int GetNumExtraPasses() const;
  // Applies extra pass anIndex of the current technique to anInstance with
  // a colour and a time; the technique stays current, so the caller can
  // walk them all. False (nothing applied) without a technique, an instance
  // with a surface or a pass of that index.
  virtual bool SetSurfaceExtraPass(KR_SurfaceInstance* anInstance, uint32_t aColor, float aTime, int anIndex);
  // Binds a texture to a stage and stamps its last use (KR_Texture::GetTextureToBind). Unused by every caller here.
  virtual void SelectTexture(KR_Texture* aTexture, int aStage) = 0;
  // Maps one mip level of a texture for writing.
  virtual bool LockTexture(KR_Texture* aTexture, void** somePixelsOut, int* aPitchOut, int aMipLevel) = 0;
  // Ends LockTexture.
  virtual void UnlockTexture(KR_Texture* aTexture) = 0;
  // Refills a memory texture from a pixel record.
  virtual void UpdateTexture(KR_Texture* aTexture, const KR_TexturePixelData& aPixels) = 0;
  // Applies the parts of a render-state record that aMask names (-1: all).
  virtual void ApplyRenderStates(const KR_RenderStates& someStates, uint32_t aMask) = 0;
  // Prepares the internal shaders for screen-space drawing, with or without a texture.
  virtual void BeginInternalDraw(bool aTexturedFlag);
  // Draws into a texture (null: the back buffer); aForceValue other than 0
  // binds again even when the target is current, and is kept.
  virtual bool SetRenderTarget(KR_Texture* aTarget, bool aSetDepthBufferAlsoFlag, int aForceValue) = 0;
  // A new index buffer, listed with the renderer; null on failure.
  virtual KR_IndexBuffer* CreateIndexBuffer(int anIndexCount, int aUsage, int aFormat, int aPool) = 0;
  // Creates the device data of a listed index buffer. Unused by every caller here.
  virtual void InitIndexBuffer(KR_IndexBuffer* aBuffer) = 0;
  // Maps aCount indices from aStart for writing.
  virtual bool LockIndexBuffer(KR_IndexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount) = 0;
  // Ends LockIndexBuffer.
  virtual void UnlockIndexBuffer(KR_IndexBuffer* aBuffer) = 0;
  // A new vertex buffer, listed with the renderer; null on failure.
  virtual KR_VertexBuffer* CreateVertexBuffer(int aVertexCount, int aVertexSize, int aFormat, int aUsage,
                                              int aPool) = 0;
  // Creates the device data of a listed vertex buffer. Unused by every caller here.
  virtual void InitVertexBuffer(KR_VertexBuffer* aBuffer) = 0;
  // Maps aCount vertices from aStart for writing; aFlags as the device's lock flags.
  virtual bool LockVertexBuffer(KR_VertexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount,
                                uint32_t aFlags) = 0;
  // Ends LockVertexBuffer.
  virtual void UnlockVertexBuffer(KR_VertexBuffer* aBuffer) = 0;
  // Draws aVertexCount vertices of the bound streams as primitives of aDrawType.
  virtual void DrawVertexBuffer(const KR_VertexBufferList& someBuffers, int aDrawType, int aVertexCount) = 0;
  // Draws indexed primitives from the index buffer's current position.
  virtual void DrawIndexedVertexBuffer(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer,
                                       int aDrawType, int aVertexCount, int aPrimitiveCount,
                                       int aCountedVertexCount) = 0;
  // The same from a given first vertex and first index.
  virtual void DrawIndexedVertexBufferRange(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer,
                                            int aDrawType, int aStartVertex, int aVertexCount, int aStartIndex,
                                            int aPrimitiveCount, int aCountedVertexCount) = 0;
  // Copies a primitive batch into the dynamic buffers for the next draw. Unused by every caller here.
  virtual bool PreparePrimitivesIndexed(const KR_PrimitiveBatch& aBatch);
  // Draws what PreparePrimitivesIndexed copied. Unused by every caller here.
  virtual void DrawPreparedPrimitivesIndexed();
  // Copies unindexed primitives into the dynamic vertex buffer. Unused by every caller here.
  virtual bool PreparePrimitives(int aDrawType, int aCount, int aVertexSize, const void* someVertices);
  // Draws what PreparePrimitives copied. Unused by every caller here.
  virtual void DrawPreparedPrimitives();
  // Whether buffers of these sizes can be allocated; always true. Unused by every caller here.
  virtual bool QueryAlwaysTrue(int aVertexBytes, int anIndexBytes);
  // Makes the dynamic index buffer hold at least anIndexCount indices.
  virtual bool ReserveDynamicIndexBuffer(int anIndexCount) = 0;
  // Makes the dynamic vertex buffer hold at least aByteSize bytes.
  virtual bool ReserveDynamicVertexBuffer(int aByteSize) = 0;
  // Reorders vertices for the device's cache; true, nothing done, in the base. Unused by every caller here.
  virtual bool OptimizeMeshVertices(void* someVertices, int aVertexCount, int aVertexSize, uint16_t* someIndices,
                                    int anIndexCount);
  // Reorders faces for the device's cache; true in the base. Unused by every caller here.
  virtual bool OptimizeMeshFaces(uint16_t* someIndices, int anIndexCount, int aVertexCount);
  // Opens a named event for a GPU profiler. Unused by every caller here.
  virtual void BeginPerfEvent(uint32_t aColor, const char* aName);
  // Sets a named marker for a GPU profiler. Unused by every caller here.
  virtual void SetPerfMarker(uint32_t aColor, const char* aName);
  // Closes BeginPerfEvent. Unused by every caller here.
  virtual void EndPerfEvent();
  // A new occlusion query's index, or -1. Unused by every caller here.
  virtual int CreateOcclusionQuery() = 0;
  // Frees an occlusion query. Unused by every caller here.
  virtual void DestroyOcclusionQuery(int anIndex) = 0;
  // Starts counting the visible pixels of the next draws. Unused by every caller here.
  virtual void BeginOcclusionQuery(int anIndex) = 0;
  // Stops counting. Unused by every caller here.
  virtual void EndOcclusionQuery(int anIndex) = 0;
  // The visible pixels counted, or a negative value while not ready. Unused by every caller here.
  virtual int GetOcclusionQueryResult(int anIndex) = 0;
  // Switches wireframe drawing; returns the previous state. Unused by every caller here.
  virtual bool SetWireframe(bool anOnFlag);
  // Switches antialiased lines. Unused by every caller here.
  virtual void SetAntialiasedLines(bool anOnFlag);
  // Sets or removes the scissor rectangle. Unused by every caller here.
  virtual void SetScissor(bool anEnableFlag, int anX, int aY, int aWidth, int aHeight);
  // Sets the display's gamma ramp. Unused by every caller here.
  virtual void SetBrightnessContrastGamma(float aBrightnessR, float aBrightnessG, float aBrightnessB, float aContrast,
                                          float aGamma);
  // Sets the viewport in pixels with its depth range.
  virtual void SetViewport(int anX, int aY, int aWidth, int aHeight, float aMinDepth, float aMaxDepth);
  // Sets the alpha-test reference. Unused by every caller here.
  virtual void SetAlphaReference(int aValue);
  // Sets one pixel-shader constant register; selecting a surface may write
  // the registers its passes use, so callers set theirs after the selection.
  virtual void SetPixelShaderConstant(int anIndex, float anX, float aY, float aZ, float aW);
  // Sets aCount registers from anIndex. Unused by every caller here.
  virtual void SetPixelShaderConstants(int anIndex, const float* someData, int aCount);
  // Does nothing in every renderer. Unused by every caller here.
  virtual void UnusedOperation(int anUnusedValue);
  // Copies a back-buffer rectangle into a texture; false in the base. Unused by every caller here.
  virtual bool BackbufferToTexture(KR_Texture* aTexture, const KR_Rect* aSource, const KR_Rect* aDestination);
  // Copies a texture rectangle onto the back buffer; false in the base. Unused by every caller here.
  virtual bool TextureToBackbuffer(KR_Texture* aTexture, const KR_Rect* aSource, const KR_Rect* aDestination);
  // Copies between textures with scaling; false in the base. Unused by every caller here.
  virtual bool StretchTextureToTexture(KR_Texture* aSource, KR_Texture* aDestination, const KR_Rect* aSourceRect,
                                       const KR_Rect* aDestinationRect);
  // Stored by the Direct3D renderers for their BeginDraw and EndScene. Unused by every caller here.
  virtual void SetDrawFlag(bool anOnFlag);
  // The device interface's version (0 in the base, 0x900 for Direct3D 9). Unused by every caller here.
  virtual int GetApiVersion();
  // The device SDK's number (0 in the base, 32 for Direct3D 9). Unused by every caller here.
  virtual int GetSdkVersion();
  // Saves a texture to a file; the two ints are ignored by every back end. Unused by every caller here.
  virtual bool SaveTexture(KR_Texture* aTexture, const char* aPath, int anUnusedValue1, int anUnusedValue2) = 0;
  // Maps a texture for reading by the CPU; false in the base. Unused by every caller here.
  virtual bool LockTextureForCpu(KR_Texture* aTexture, void** aPointerOut, int* aPitchOut);
  // Ends LockTextureForCpu. Unused by every caller here.
  virtual void UnlockTextureForCpu(KR_Texture* aTexture);
  // Copies one render target into another texture; false in the base. Unused by every caller here.
  virtual bool CopyTexture(KR_Texture* aDestination, KR_Texture* aSource);
  // Do nothing in every renderer. Unused by every caller here.
  virtual void UnusedOperation2();
  virtual void UnusedOperation3();
  // Extra screens on further outputs: real work only in the Direct3D 10
  // renderer; the base refuses. Unused by every caller here.
  // Whether a screen of this size (0: the settings' size) can be made.
  virtual bool SupportExtraScreen(int aWidth, int aHeight);
  // A new screen's index, or -1.
  virtual int CreateExtraScreen(int aWidth, int aHeight);
  virtual void ReleaseScreen(int aScreen);
  virtual bool IsExtraScreenValid(int aScreen);
  virtual bool HasExtraScreens();
  virtual bool IsExtraScreenFullscreen(int aScreen);
  virtual bool IsExtraScreenLost(int aScreen);
  // True in the base.
  virtual bool CanPresentExtraScreen(int aScreen, int aPresentValue);
  virtual void UpdateExtraScreens();
  virtual void PresentExtraScreens();
  // The application was activated (1) or deactivated (0). Unused by every caller here.
  virtual void AltTabApp(int anActivatedFlag);
  // Marks the device lost so that the next Update restores it. Unused by every caller here.
  virtual void SetDeviceLostPending();

  // ---- Services of the base ------------------------------------------------------------
  const KR_RenderSettings& GetSettings() const { return myRenderSettings; }
  // The stored settings themselves, for the callers that change a field the
  // next Resize or frame reads (the forced resize, the mini view's LOD).
  KR_RenderSettings& GetStoredSettings() { return myRenderSettings; }
  const KR_RenderCaps& GetCaps() const { return myCaps; }
  // What the back end's enumeration found.
  const KR_AdapterList& GetAdapterList() const { return myAdapterList; }
  KR_Texture* GetRenderTarget() const { return myRenderTarget; }
  KR_Texture* GetDepthTarget() const { return myDepthTarget; }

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
  // The Direct3D 10 features switch the 3D layer's "DX10Features" sets.
  void SetDX10Features(bool anOnFlag) { myDX10FeaturesFlag = anOnFlag; }
  bool GetDX10Features() const { return myDX10FeaturesFlag; }
  KT_Supervisor* GetTextureSupervisor() const { return myTextureSupervisor; }
  KR_VertexBuffer* GetFirstVertexBuffer() const { return myFirstVertexBuffer; }
  KR_IndexBuffer* GetFirstIndexBuffer() const { return myFirstIndexBuffer; }
  // The internal dynamic buffers; null until first reserved.
  KR_VertexBuffer* GetDynamicVertexBuffer() const { return myDynamicVertexBuffer; }
  KR_IndexBuffer* GetDynamicIndexBuffer() const { return myDynamicIndexBuffer; }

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
  // The texture whose depth buffer is bound with the render target, or null
  // for the screen's (or none).
  KR_Texture* myDepthTarget;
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
  // What GetCurrentTechnique answers, and the instance it was applied with;
  // the back ends' SetSurface fill them.
  KR_SurfacePass* myCurrentTechnique = nullptr;
  const KR_SurfaceInstance* myCurrentTechniqueInstance = nullptr;
  KC_GrowingArray<KR_DebugVertex> myDebugTriangles;
  KC_GrowingArray<KR_DebugVertex> myDebugLines;
  KT_Supervisor* myTextureSupervisor;
  KR_ParticleRender* myParticleRender;
  bool myDX10FeaturesFlag = true;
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
