// The renderer of type 1: the Direct3D 9 back end, built over the Direct3D
// 9-shaped recording device of platform/gpu9. Creation, device set-up and
// clean-up live in kr_renderd3d9.cpp; the frame, state caches and render
// states in _states; buffers and draws in _buffers; textures in _textures;
// occlusion queries, read-back and screenshots in _queries.
#pragma once

#include "kr_ddsreader.h"
#include "kr_indexbuffer.h"
#include "kr_renderd3d.h"
#include "kr_vertexbuffer.h"

#include <cstdint>

struct GPU_Cursor;
struct Gpu9Buffer;
struct Gpu9Device;
struct Gpu9Query;
struct Gpu9Surface;
struct Gpu9Texture;
class KR_TexturePool;

// The write position BeginScene gives every dynamic buffer, so that its
// first fill of a frame starts at 0 with a discard.
enum { KR_D3D_VBIB_FLUSH_VALUE = 100000000 };

class D3D9IndexBuffer : public KR_IndexBuffer
{
public:
  D3D9IndexBuffer(KR_Render& aRender, int anIndexCount, bool aStaticFlag);
  ~D3D9IndexBuffer() override;
  // Drops the device buffer; Setup makes it again.
  void Release();
  bool Setup();

  Gpu9Buffer* myBuffer;
  bool myIsStaticBufferFlag;
  bool myIBLockedFlag;
  int myIBIndex;        // write position in indices
  int myMaxIndexUsed;   // indices the draws consumed since the last fill
  int myRequestedSize;  // indices of the last lock or fill
};

class D3D9VertexBuffer : public KR_VertexBuffer
{
public:
  D3D9VertexBuffer(KR_Render& aRender, int aByteSize, int aVertexSize, bool aStaticFlag);
  ~D3D9VertexBuffer() override;
  void Release();
  bool Setup();
  int GetCapacity() const { return myVertexSize > 0 ? mySize / myVertexSize : 0; }

  Gpu9Buffer* myBuffer;
  int mySize;           // bytes, fixed at creation
  bool myIsStaticBufferFlag;
  bool myVBLockedFlag;
  int myMemIndex;       // write position in bytes
  int myMaxMemUsed;     // bytes the draws consumed since the last fill
  int myRequestedSize;  // bytes of the last lock or fill
};

// The device data of a texture.
class KR_D3D9_Texture
{
public:
  ~KR_D3D9_Texture();
  int GetLevelCount() const;
  // "dxt1a", "dxt3", "dxt5" or "none".
  const char* GetCompressionName() const;

  int64_t myMemoryBytes;
  int64_t myCompressedBytes;  // estimate of the same texture compressed
  Gpu9Texture* myTexture;     // from the texture pool
  Gpu9Texture* myCubeTexture; // a cube's first face holds the cube
  Gpu9Surface* myDepthStencil;
  int myFormat;
};

struct Gpu9Shader;

// What the device makes of one surface pass: its compiled pixel shader and
// its fixed states. Owned by the pass (myRenderSpecificData).
class KR_D3DStateBlock
{
public:
  KR_D3DStateBlock();
  // Unbinds the shader when it is current, forgets the block as current and
  // releases the shader.
  ~KR_D3DStateBlock();

  int mySrcBlend = 2;          // ONE
  int myDstBlend = 1;          // ZERO
  int myFadeSrcBlend = 5;      // SRCALPHA
  int myFadeDstBlend = 6;      // INVSRCALPHA
  int myAlphaFunc = 8;         // ALWAYS (device numbering)
  int myFirstUnusedStage = 0;
  int myStageCount = 0;
  uint32_t myColorWriteMask = 7;
  bool myUseGlobalColorWrite = true;
  float myDepthBias = 0.0f;
  float mySlopeScaledDepthBias = 0.0f;
  bool myUseGlobalDepthBias = true;
  bool myFadeAllowed = false;
  int myDepthWrite = 0;        // 0 global, 1 on, other off
  bool myAlphaRefOverride = false;
  int myAlphaRef = 0;
  bool myFogColorOverride = false;
  uint32_t myFogColor = 0;
  int myTextureMap[8] = {};    // stage -> texture index of the instance
  Gpu9Shader* myPixelShader = nullptr;
};

// The DDS layout is the one the Direct3D base reads.
typedef KR_DdsLayout KR_D3D9DdsLayout;

class KR_RenderD3D9 : public KR_RenderD3D
{
public:
  // Converts width x height 32-bit pixels (A8R8G8B8 words) into a level of
  // aFormat: the 32-bit formats copy, R5G6B5, X1R5G5B5, A1R5G5B5 and
  // A4R4G4B4 keep the top bits of each channel. False for other formats.
  static bool ConvertPixels(const uint32_t* somePixels, int aWidth, int aHeight, int aFormat, void* aDestination,
                            int aPitch);
  // The device formats 32-bit memory textures are made in: opaque (X8R8G8B8
  // where the adapter takes it) and with alpha (A8R8G8B8).
  static int GetTextureFormat(bool anAlphaFlag) { return ourFormats[anAlphaFlag ? 1 : 0]; }
  static void SetTextureFormats(int anOpaqueFormat, int anAlphaFormat);
  // The format id (DXGI numbering) a device format is known by: 87, 85, 86,
  // 45, 55, 54, 10, 41, 2, else 0.
  static int FormatId(int aFormat);
  // Uploads an image of the texture's size (32-bit pixels, or the blocks of
  // a DXT texture) to level 0: only the rectangles given (all of it when
  // there are none, or for DXT1 where the caps file refuses DXT1
  // rectangles). Returns the bytes copied.
  int UpdateTextureRects(KR_Texture* aTexture, const void* anImage, const KR_Rect* someRects, int aRectCount);
  // The texture manager's statistics, one block per resource type; nothing
  // when the device cannot report them.
  void DumpResourceStats(KC_String& anOutput);
  // The Direct3D base's checked reader (KR_ReadDdsLayout).
  static bool ReadDdsLayout(const uint8_t* someBytes, uint32_t aSize, const char* aName, int aQuality,
                            bool aKeepAllFlag, int aMipSkip, int aMaxSize, KR_D3D9DdsLayout& aLayoutOut)
  {
    return KR_ReadDdsLayout(someBytes, aSize, aName, aQuality, aKeepAllFlag, aMipSkip, aMaxSize, aLayoutOut);
  }

  // Registers the creation function of renderer type 1 with the factory.
  static void Register();
  // Makes the renderer the singleton and runs its adapter enumeration.
  static bool Create(const KR_RenderCreateOptions* someOptions, void* aWindow);
  static KR_RenderD3D9* Get();

  ~KR_RenderD3D9() override;

  Gpu9Device* GetDevice() const { return ourDevice; }
  KR_TexturePool* GetTexturePool() const { return ourTexturePool; }
  const KR_D3DCapsOverrides& GetCapsOverrides() const { return myCapsOverrides; }
  int GetVertexShaderVersion() const { return myVertexShaderVersion; }
  int GetPixelShaderVersion() const { return myPixelShaderVersion; }
  int GetSamples() const { return mySamples; }
  int GetDepthFormat() const { return ourDepthFormat; }
  bool HasEventSyncRing() const;
  int GetSyncSurfaceCount() const;
  // "caps file" used by SetupDX (null: "krendercaps.txt" in the current folder).
  static void SetCapsFileName(const char* aFileName);
  static int64_t ourIndexBufferBytes;
  static int64_t ourVertexBufferBytes;
  static int64_t ourTextureMemory;

  // ---- Operations added by KR_RenderD3D ---------------------------------------------------
  bool CreateD3D(const KR_RenderCreateOptions* someOptions) override;
  bool SetupDX() override;
  void Clean(bool aFullFlag) override;
  void ReleaseAllOcclusionQueries() override;
  bool ReloadAllOcclusionQueries() override;
  bool ReloadAllVertexBuffers() override;
  bool NeedsReset() override;
  void EnableTexturePooling(bool anOnFlag) override;
  // Showing a texture other than the current cursor's makes its level 0 the
  // pointer, hot spot (15, 15) when centred, else (0, 0); hiding takes the
  // device's pointer away.
  void SetHardwareCursor(bool aShowFlag, KR_Texture* aSource, bool aCentredFlag) override;
  KR_Texture* GetCursorTexture() const { return myCursorTexture; }

  // ---- KR_Render --------------------------------------------------------------------------
  void Shutdown() override;
  void ReleaseBuffers() override;
  bool RecreateBuffers() override;
  bool FillVertexBuffer(KR_VertexBuffer* aBuffer, const void* someVertices, int aVertexCount,
                        int* aStartVertexOut) override;
  bool FillVertexAndIndexBuffer(KR_VertexBuffer* aVertexBuffer, KR_IndexBuffer* anIndexBuffer,
                                const void* someVertices, int aVertexCount, const uint16_t* someIndices,
                                int anIndexCount, int* aStartVertexOut) override;
  bool DumpScreenTemp(uint32_t* somePixels, bool aFromBackBufferFlag) override;
  bool SaveScreenshot(const char* aFileName, bool aUseDeviceFlag, bool aFromBackBufferFlag) override;
  bool BeginScene() override;
  void EndScene() override;
  void Clear(const KR_Rect* aRect, uint32_t aClearFlags, uint32_t aColor, float aDepth, uint32_t aStencil) override;
  bool PrepareTexture(KR_Texture* aTexture, void* const* someLevels, int aLevelCount, int aFormatKind) override;
  void ReleaseTextureData(KR_Texture* aTexture) override;
  bool LoadSpecialTexture(KR_Texture* aTexture, const char* aName) override;
  bool PrepareSurface(KR_Surface* aSurface) override;
  // Deletes the state blocks of every pass of the surface (light-type
  // variants and sub-passes included).
  void ReleaseSurface(KR_Surface* aSurface) override;
  // Compiles the pass's pixel shader (a broken one is replaced by one that
  // draws red, after the numbered source and the messages are logged) and
  // takes its fixed states. Error 5 without shader text.
  bool PrepareSurfacePass(KR_SurfacePass* aPass) override;
  void ReleaseSurfacePass(KR_SurfacePass* aPass) override;
  // Selects the instance's pass (the fade pass while fading, or the pass
  // aPassIndex names), uploads its constants and applies it.
  void SetSurface(KR_SurfaceInstance* anInstance, uint32_t aColor, float anAlphaReference, int aPassIndex) override;
  bool SetSurfaceExtraPass(KR_SurfaceInstance* anInstance, uint32_t aColor, float aTime, int anIndex) override;
  void ForgetSurfaceInstance(const KR_SurfaceInstance* anInstance) override;
  void ApplySurfacePass(KR_SurfaceInstance* anInstance, KR_SurfacePass* aPass, uint32_t aColor);
  // The steps of ApplySurfacePass: the instance's textures on the pass's
  // stages, and the block's own device states (shader, colour write, blend,
  // alpha test, depth bias, unused stages).
  void BindInstanceTextures(KR_SurfaceInstance* anInstance, const KR_D3DStateBlock& aBlock);
  void ApplyStateBlock(const KR_D3DStateBlock& aBlock, int aFade);
  // The shader code of a pass's HLSL or assembly text as the device keeps
  // it; false with the compiler's messages.
  static bool CompilePixelShader(const KR_SurfacePass& aPass, KC_String& aCodeOut, KC_String& anErrorsOut);
  KR_SurfacePass* GetCurrentPass() const { return myCurrentPass; }
  void SelectTexture(KR_Texture* aTexture, int aStage) override;
  bool LockTexture(KR_Texture* aTexture, void** somePixelsOut, int* aPitchOut, int aMipLevel) override;
  void UnlockTexture(KR_Texture* aTexture) override;
  void UpdateTexture(KR_Texture* aTexture, const KR_TexturePixelData& aPixels) override;
  void ApplyRenderStates(const KR_RenderStates& someStates, uint32_t aMask) override;
  bool SetRenderTarget(KR_Texture* aTarget, bool aSetDepthBufferAlsoFlag, int anArg) override;
  KR_IndexBuffer* CreateIndexBuffer(int anIndexCount, int aUsage, int aFormat, int aPool) override;
  void InitIndexBuffer(KR_IndexBuffer* aBuffer) override {}
  bool LockIndexBuffer(KR_IndexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount) override;
  void UnlockIndexBuffer(KR_IndexBuffer* aBuffer) override;
  KR_VertexBuffer* CreateVertexBuffer(int aVertexCount, int aVertexSize, int aFormat, int aUsage, int aPool) override;
  void InitVertexBuffer(KR_VertexBuffer* aBuffer) override {}
  bool LockVertexBuffer(KR_VertexBuffer* aBuffer, void** aPointerOut, int aStart, int aCount,
                        uint32_t aFlags) override;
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
                            int anIndexCount) override;
  bool OptimizeMeshFaces(uint16_t* someIndices, int anIndexCount, int aVertexCount) override;
  int CreateOcclusionQuery() override;
  void DestroyOcclusionQuery(int anIndex) override;
  void BeginOcclusionQuery(int anIndex) override;
  void EndOcclusionQuery(int anIndex) override;
  int GetOcclusionQueryResult(int anIndex) override;
  bool SetWireframe(bool anOnFlag) override;
  void SetScissor(bool anEnableFlag, int anX, int aY, int aWidth, int aHeight) override;
  void SetAntialiasedLines(bool anOnFlag) override;
  void SetViewport(int anX, int aY, int aWidth, int aHeight, float aMinDepth, float aMaxDepth) override;
  void SetAlphaReference(int aValue) override;
  void SetPixelShaderConstant(int anIndex, float anX, float aY, float aZ, float aW) override;
  void SetPixelShaderConstants(int anIndex, const float* someData, int aCount) override;
  int GetApiVersion() override { return 0x900; }
  int GetSdkVersion() override { return 32; }
  // Render targets as a 24-bit picture (32 with aKeepAlphaFlag) of the
  // path's format, first tried as ".dds" with anAlsoDdsFlag; other textures
  // as a DDS file of their level 0.
  bool SaveTexture(KR_Texture* aTexture, const char* aPath, int aKeepAlphaFlag, int anAlsoDdsFlag) override;
  bool BackbufferToTexture(KR_Texture* aTexture, const KR_Rect* aSource, const KR_Rect* aDestination) override;
  bool TextureToBackbuffer(KR_Texture* aTexture, const KR_Rect* aSource, const KR_Rect* aDestination) override;
  bool StretchTextureToTexture(KR_Texture* aSource, KR_Texture* aDestination, const KR_Rect* aSourceRect,
                               const KR_Rect* aDestinationRect) override;
  bool CopyTexture(KR_Texture* aDestination, KR_Texture* aSource) override;
  bool LockTextureForCpu(KR_Texture* aTexture, void** aPointerOut, int* aPitchOut) override;
  void UnlockTextureForCpu(KR_Texture* aTexture) override;
  bool GetTextureReportInfo(const KR_Texture* aTexture, TextureReportInfo& anInfoOut) const override;
  int64_t GetMeshBufferBytes() const override { return ourIndexBufferBytes + ourVertexBufferBytes; }

  // ---- State caches -----------------------------------------------------------------------
  void SetRenderState(int aState, uint32_t aValue);
  void SetSamplerState(int aSampler, int aType, uint32_t aValue);
  // The groups of ApplyRenderStates that take more than a line, each in
  // device order.
  void ApplyDepthStates(const KR_RenderStates& someStates);
  void ApplyStencilStates(const KR_RenderStates& someStates);
  void ApplySamplerStates(const KR_RenderStates& someStates);
  void SetTextureStageState(int aStage, int aType, uint32_t aValue);
  void SetDeviceTexture(int aStage, Gpu9Texture* aTexture);
  // Unbinds the texture from every stage that holds it (and no other).
  void UnbindDeviceTexture(const Gpu9Texture* aTexture);
  // Address modes of a sampler from wrap bits (U, V, W), when they differ
  // from the remembered ones.
  void SetSamplerWrap(int aSampler, uint32_t someWrapBits);
  // Skips the leading registers that equal the cache, then uploads the rest
  // of the request in one call.
  void SetVertexShaderConstants(int aFirst, const float* someValues, int aCount);
  void ResetStateCaches();
  void DestroyIndexBuffer(KR_IndexBuffer* aBuffer);
  void DestroyVertexBuffer(KR_VertexBuffer* aBuffer);

  // Device render-state numbers used here (as in Direct3D 9).
  enum
  {
    RS_FOGCOLOR = 34, RS_ADAPTIVETESS_Y = 181,
    RS_ZENABLE = 7, RS_FILLMODE = 8, RS_ZWRITEENABLE = 14, RS_ALPHATESTENABLE = 15, RS_SRCBLEND = 19,
    RS_DESTBLEND = 20, RS_CULLMODE = 22, RS_ZFUNC = 23, RS_ALPHAREF = 24, RS_ALPHAFUNC = 25,
    RS_ALPHABLENDENABLE = 27, RS_STENCILENABLE = 52, RS_STENCILFAIL = 53, RS_STENCILZFAIL = 54,
    RS_STENCILPASS = 55, RS_STENCILFUNC = 56, RS_STENCILREF = 57, RS_STENCILMASK = 58, RS_STENCILWRITEMASK = 59,
    RS_COLORWRITEENABLE = 168, RS_SCISSORTESTENABLE = 174, RS_ANTIALIASEDLINEENABLE = 176, RS_SLOPESCALEDEPTHBIAS = 175,
    RS_TWOSIDEDSTENCILMODE = 185, RS_CCW_STENCILFAIL = 186, RS_CCW_STENCILZFAIL = 187, RS_CCW_STENCILPASS = 188,
    RS_CCW_STENCILFUNC = 189, RS_DEPTHBIAS = 195,
  };
  enum { TSS_COLOROP = 1, TSS_ALPHAOP = 4 };
  enum { SAMP_ADDRESSU = 1, SAMP_ADDRESSV = 2, SAMP_ADDRESSW = 3, SAMP_MAGFILTER = 5, SAMP_MINFILTER = 6,
         SAMP_MIPFILTER = 7, SAMP_MIPMAPLODBIAS = 8, SAMP_MAXANISOTROPY = 10 };

protected:
  KR_RenderD3D9();

private:
  bool SetupPresentation(int& aBackBufferFormat, int& aDepthFormat);
  bool CreateDevice(int aBackBufferFormat, int aDepthFormat);
  void FillCaps(const struct Gpu9Caps& someCaps);
  bool SetInitialStates(bool aRangeFogFlag, bool aLodBiasFlag);
  // Full screen: the display mode nearest the settings, which take its size
  // (and refresh rate when one is set); error 24 when no mode fits.
  bool ChooseFullscreenMode(int& aDisplayFormatOut);
  // The multisample quality: the command line's "multisamplequality", else
  // 2 or 4 for 4 samples with the CSAA levels 8 or 16 where offered.
  int ChooseSampleQuality(int aSamples, int aQualityLevels) const;
  // The surface preprocessor's defines of the device: DESTALPHA, 2TMU to
  // 8TMU, PS1.1, PS2.0 and PS3.0 as the device offers them.
  void SetDeviceDefines(int aTextureUnits);
  bool CreateSyncRing();
  void ReleaseSyncRing();
  void RunSyncRing();
  void UploadPixelConstants(int aFirst, const float* someValues, int aCount);
  bool CheckDrawStreams(const KR_VertexBufferList& someBuffers, int aVertexCount);
  bool LockDynamicRange(D3D9VertexBuffer* aBuffer, int aVertexCount, void** aPointerOut);
  // Makes the device texture of aTexture from levels already in the device
  // format (level i of someLevels has someBytes[i] bytes).
  bool CreateTextureData(KR_Texture* aTexture, int aFormat, const uint8_t* const* someLevels,
                         const uint32_t* someBytes, int aLevelCount);
  bool CreateTextureLevels(KR_Texture* aTexture, int aFormat, const uint8_t* const* someLevels, int aLevelCount,
                           bool aFrom32BitFlag, int aPool, uint32_t aUsage);
  bool CreateRenderTargetData(KR_Texture* aTexture);
  // Puts one level of a face into the cube under construction (face 1
  // makes it).
  bool AddCubeFace(KR_Texture* aTexture, int aFormat, const uint8_t* aLevel, bool aFrom32BitFlag);
  bool Create32BitTextureData(KR_Texture* aTexture, void* const* someLevels, int aLevelCount, int aFormatKind);
  bool CreateCompressedTextureData(KR_Texture* aTexture, void* const* someLevels, int aLevelCount);
  // Locks level aLevel, or the rectangle of level 0; logs the failures.
  bool LockTextureRect(KR_Texture* aTexture, int aLevel, const KR_Rect* aRect, void** somePixelsOut, int* aPitchOut);

  int myAdapter;
  int mySamples;
  int myTextureUnits = 8;
  bool myTransparencyAACaps[2] = {false, false};
  // The surface selection: instance, fade (alpha byte) and time.
  KR_SurfaceInstance* myCurrentInstance = nullptr;
  KR_SurfacePass* myCurrentPass = nullptr;
  int myCurrentFade = 255;
  int myCurrentTime = 0;
  int myStageCount = 0;
  KR_Texture* myStageTextures[8] = {};
  int myVertexShaderVersion;
  int myPixelShaderVersion;
  KR_D3DCapsOverrides myCapsOverrides;
  Gpu9Surface* myDefaultRenderTarget;
  Gpu9Surface* myDefaultDepthStencil;
  KC_GrowingArray<Gpu9Query*> myOcclusionQueries;
  Gpu9Query* mySyncQueries[4];
  Gpu9Surface* mySyncSurfaces[4];
  int mySyncIndex;
  bool myWireframe;
  int myNumStreams;
  KR_Texture* myCursorTexture = nullptr;
  GPU_Cursor* myCursor = nullptr;
  void DestroyCursor();

  static Gpu9Device* ourDevice;
  static KR_TexturePool* ourTexturePool;
  static int ourBackBufferFormat;
  static int ourDepthFormat;
  static int ourFormats[2];
  friend class KR_D3DStateBlock;
  static KR_D3DStateBlock* ourCurrentStateBlock;
  static Gpu9Shader* ourCurrentPixelShader;
public:
  // What the last render states set, read by the surface passes.
  static uint32_t ourGlobalColorWrite;
  static bool ourGlobalDepthWrite;
  static float ourGlobalDepthBias[2];
  static bool ourBlendFromRenderStates;
  static uint32_t ourSamplerWrapBits[8];
private:
  static Gpu9Texture* ourCubeUnderConstruction;
};
