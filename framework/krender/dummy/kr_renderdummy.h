// The renderer of type 0: a complete KR_Render without a graphics device, so
// that the engine runs headless. Buffers and locked textures are heap memory,
// draw calls check their arguments and count statistics, and two placeholder
// vertex shaders answer for the shaders the game code asks for.
#pragma once

#include "kr_indexbuffer.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_vertexbuffer.h"
#include "kr_vertexshader.h"

#include <cstdint>

// Buffers created with this usage bit are refilled every frame (dynamic);
// every other buffer is static.
enum { KR_BUFFERUSAGE_DYNAMIC = 0x200 };

class KR_IndexBufferDummy : public KR_IndexBuffer
{
public:
  KR_IndexBufferDummy(KR_Render& aRender, int anIndexCount, int aUsage, int aFormat, int aPool);
  ~KR_IndexBufferDummy() override;

  // Heap block that exists only while the buffer is locked or filled.
  uint8_t* myData;
  bool myIsStaticBufferFlag;
};

class KR_VertexBufferDummy : public KR_VertexBuffer
{
public:
  KR_VertexBufferDummy(KR_Render& aRender, int aVertexCount, int aVertexSize, int aFormat, int aUsage, int aPool);
  ~KR_VertexBufferDummy() override;

  // Capacity in vertices for the current vertex size.
  int GetCapacity() const { return myVertexSize > 0 ? mySize / myVertexSize : 0; }

  uint8_t* myData;
  // Capacity in bytes, fixed at creation (the dynamic buffer's vertex size
  // changes with every fill).
  int mySize;
  bool myIsStaticBufferFlag;
};

// The placeholder shaders "NORMAL_MESH" and "SYLVAN_GETY": every operation
// succeeds and draws nothing.
class KR_DummyVShader : public KR_VertexShader
{
public:
  explicit KR_DummyVShader(const char* aName) : KR_VertexShader(aName, 0) {}
  ~KR_DummyVShader() override;

  KR_VertexShaderVariant* CreateVariant(const KR_VertexShaderSetupData& aSetup) override;
  void ReleaseVariant(KR_VertexShaderVariant* aVariant) override;
  void SelectVariant(KR_VertexShaderVariant* aVariant) override {}
  bool Prepare(const KR_VertexShaderSetupData* aSetup) override { return true; }
  bool SupportsFeature(int aFeature) override { return false; }
  // Draws nothing, but makes the renderer's indexed draw of the chosen level
  // of detail, so that a headless frame counts what a device would draw.
  void DrawMesh(KR_Mesh* aMesh, int aLodSelector, float aDistance) override;
};

// What the draw calls counted since the last ResetStatistics.
struct KR_DrawStatistics
{
  int64_t myDrawCalls;
  int64_t myPrimitives;
  int64_t myVertices;
  int64_t myTransformedVertices;
  int64_t myUploadedBytes;
  int64_t myFrames;
  int64_t myTextureUpdates;
};

// What the header of a ".dds" file says about the levels a texture loads.
struct KR_DdsHeaderInfo
{
  int mySourceWidth;
  int mySourceHeight;
  int myFormatCode;  // 0 uncompressed, 1 DXT1, 3 DXT3, 5 DXT5
  int myLoadedLevels;
  int myWidth;       // size of the first loaded level
  int myHeight;
};

class KR_RenderDummy : public KR_Render
{
public:
  // Reads the 128 header bytes of a DDS file; false for a header that is not
  // "DDS ", lacks the size and format flags, has an unknown pixel format or
  // a size that does not halve down to 4. aQuality levels are skipped unless
  // aTextureFlags keep every level.
  static bool ReadDdsHeader(const uint8_t* someBytes, uint32_t aSize, int aQuality, uint32_t aTextureFlags,
                            KR_DdsHeaderInfo& anInfo);

  // Registers the creation function of renderer type 0 with the factory.
  static void Register();
  // Constructs the renderer as the singleton, runs Init, lists the "DUMMY"
  // adapter, and gives the meshes, textures and surfaces that exist their
  // data; false when a renderer exists or Init fails.
  static bool Create(const KR_RenderSettings& someSettings);
  static KR_RenderDummy* Get();

  ~KR_RenderDummy() override;

  const KR_DrawStatistics& GetStatistics() const { return myStatistics; }
  void ResetStatistics();
  int64_t GetTextureMemory() const { return myTextureMemory; }
  KR_SurfaceInstance* GetCurrentSurface() const { return myCurrentSurface; }
  int GetCurrentAlpha() const { return myCurrentAlpha; }
  enum { NUM_TEXTURE_STAGES = 16 };
  // The texture SelectTexture bound at the stage (a streamed-out texture's
  // low-resolution copy), or null.
  KR_Texture* GetStageTexture(int aStage) const;
  // The states ApplyRenderStates last set in each group, and the groups set
  // so far.
  const KR_RenderStates& GetAppliedStates() const { return myAppliedStates; }
  uint32_t GetAppliedGroups() const { return myAppliedGroups; }

  // ---- KR_Render --------------------------------------------------------------------------
  void Shutdown() override;
  void ReleaseBuffers() override;
  bool RecreateBuffers() override;
  bool FillVertexBuffer(KR_VertexBuffer* aBuffer, const void* someVertices, int aVertexCount,
                        int* aStartVertexOut) override;
  bool FillVertexAndIndexBuffer(KR_VertexBuffer* aVertexBuffer, KR_IndexBuffer* anIndexBuffer,
                                const void* someVertices, int aVertexCount, const uint16_t* someIndices,
                                int anIndexCount, int* aStartVertexOut) override;
  bool Init(const KR_RenderSettings& aSettings) override;
  // Clean, set-up and the reload chain: vertex shaders, buffers, textures,
  // surfaces, meshes and the resource callbacks; false at the first step
  // that fails.
  bool Update(int aFlags) override;
  // The same size only stores the new position (anX, aY); another size
  // cleans and reloads as Update does.
  bool Resize(int aWidth, int aHeight, int anX, int aY) override;
  bool DumpScreenTemp(uint32_t* somePixels, bool aFlag) override;
  // With aSkipFlag only the folders of the path are made; otherwise the
  // base's screenshot of the (black) back buffer.
  bool SaveScreenshot(const char* aFileName, bool aSkipFlag, bool aReadFlag) override;
  bool BeginDraw(bool aFlag) override;
  void EndDraw() override;
  bool BeginScene() override;
  void EndScene() override;
  void Clear(const KR_Rect* aRect, uint32_t aClearFlags, uint32_t aColor, float aDepth, uint32_t aStencil) override {}
  bool PrepareTexture(KR_Texture* aTexture, void* const* someLevels, int aLevelCount, int aFormatKind) override;
  // Frees what PrepareTexture made and unbinds the texture.
  void ReleaseTextureData(KR_Texture* aTexture) override;
  bool LoadSpecialTexture(KR_Texture* aTexture, const char* aName) override;
  // Reads a version 1 surface file for its data (passes, textures, sort
  // flag); files of the later syntax are refused.
  bool PrepareSurface(KR_Surface* aSurface) override;
  // The passes hold no data of this renderer.
  void ReleaseSurface(KR_Surface* aSurface) override;
  // Nothing to build without a device: only the pass's alpha-test flag
  // follows its alpha function.
  bool PrepareSurfacePass(KR_SurfacePass* aPass) override;
  void ReleaseSurfacePass(KR_SurfacePass* aPass) override;
  void SetSurface(KR_SurfaceInstance* anInstance, uint32_t aColor, float anAlphaReference, int aPassIndex) override;
  bool SetSurfaceExtraPass(KR_SurfaceInstance* anInstance, uint32_t aColor, float aTime, int anIndex) override;
  void ForgetSurfaceInstance(const KR_SurfaceInstance* anInstance) override;
  // Stamps the texture's last use and binds it, or its low-resolution copy
  // while it is streamed out.
  void SelectTexture(KR_Texture* aTexture, int aStage) override;
  bool LockTexture(KR_Texture* aTexture, void** somePixelsOut, int* aPitchOut, int aMipLevel) override;
  void UnlockTexture(KR_Texture* aTexture) override;
  // Counts the upload of a memory texture's pixels.
  void UpdateTexture(KR_Texture* aTexture, const KR_TexturePixelData& aPixels) override;
  // Keeps the groups of someStates that aMask selects.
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
  int CreateOcclusionQuery() override { return 0; }
  void DestroyOcclusionQuery(int anIndex) override {}
  void BeginOcclusionQuery(int anIndex) override {}
  void EndOcclusionQuery(int anIndex) override {}
  int GetOcclusionQueryResult(int anIndex) override { return 0; }
  bool SaveTexture(KR_Texture* aTexture, const char* aPath, int anArg1, int anArg2) override { return false; }

  // Destroys a buffer made by this renderer (no data may be locked).
  void DestroyIndexBuffer(KR_IndexBuffer* aBuffer);
  void DestroyVertexBuffer(KR_VertexBuffer* aBuffer);

private:
  KR_RenderDummy();

  void SetupDevice();
  void SetupAdapterList();
  void Clean();
  bool ReloadChain();
  bool CheckIndexRange(KR_IndexBuffer* anIndexBuffer, int aDrawType, int aStartIndex, int aPrimitiveCount);
  bool CheckVertexRange(const KR_VertexBufferList& someBuffers, int aStartVertex, int aVertexCount);
  void CountDraw(const KR_VertexBufferList& someBuffers, KR_IndexBuffer* anIndexBuffer, int aDrawType,
                 int aVertexCount, int aPrimitiveCount, int aTransformed);

  KR_DrawStatistics myStatistics;
  int64_t myTextureMemory;
  KR_SurfaceInstance* myCurrentSurface;
  int myCurrentAlpha;
  void* myLockedTexture;
  KR_Texture* myStageTextures[NUM_TEXTURE_STAGES];
  KR_RenderStates myAppliedStates;
  uint32_t myAppliedGroups;
  bool myDrawBeganScene;
  KR_DummyVShader* myNormalMeshShader;
  KR_DummyVShader* myGetYShader;
};
