// What both Direct3D back ends share and that does not depend on the
// Direct3D version: the render window handle, the device-restore loop and
// the order in which device resources come back after the device was
// recreated, the list of live device objects with its leak report, the wait
// text shown while the device is away, the capability override file and the
// texture usage report. The back ends fill in the device-specific slots.
#pragma once

#include "kc_string.h"
#include "kr_indexbuffer.h"
#include "kr_render.h"
#include "kr_vertexbuffer.h"

#include <cstdint>

// One live device object: registered under a description when it is made,
// unregistered before it is released.
struct KR_D3DResourceRecord
{
  enum { DESCRIPTION_SIZE = 52 };
  const void* myObject;
  const char* myFile;
  int myLine;
  char myDescription[DESCRIPTION_SIZE];
};

// The capability fields "krendercaps.txt" may overwrite.
struct KR_D3DCapsOverrides
{
  int myMaxVertexShaderVersion;     // 0xMMmm
  int myMaxPixelShaderVersion;
  bool mySupportNonPow2Textures;
  bool mySupportDestAlpha;
  bool myDisableSpecular;
  bool mySoftwareTransforms;
  bool mySupportSubRectDXT1;
};

class KR_SurfaceInstance;

class KR_RenderD3D : public KR_Render
{
public:
  ~KR_RenderD3D() override;

  // ---- Operations the Direct3D back ends add ------------------------------------------------
  virtual bool CreateD3D(const KR_RenderCreateOptions* someOptions) = 0;
  virtual bool SetupDX() = 0;
  // Releases everything that belongs to the device; the base part releases
  // the internal textures (and with the full flag the renderer's own window).
  virtual void Clean(bool aFullFlag);
  virtual void ReleaseAllOcclusionQueries() = 0;
  virtual bool ReloadAllOcclusionQueries() = 0;
  // Recreates the device objects of the internal and listed buffers that
  // have none, running each one's refill callback; false at the first failure.
  virtual bool ReloadAllVertexBuffers() = 0;
  // Whether the lost device can be recreated now.
  virtual bool NeedsReset() = 0;
  virtual void EnableTexturePooling(bool anOnFlag) = 0;
  // While the device is ready: with the show flag, the picture of aSource
  // becomes the pointer (its middle as hot spot when centred).
  virtual void SetHardwareCursor(bool aShowFlag, KR_Texture* aSource, bool aCentredFlag) = 0;
  // The system pointer's display counter raised (show) or lowered; the
  // pointer shows while it is 0 or more. Returns the counter.
  virtual int ShowSystemCursor(bool aShowFlag);
  // Repeats ShowSystemCursor until the counter is at least 0 (show) or below
  // 0 (hide), or stops changing; returns the last counter.
  virtual int ForceSystemCursor(bool aShowFlag);

  // ---- KR_Render ----------------------------------------------------------------------------
  // Adopts (or makes) the window, sets the device up and reserves the
  // internal buffers; error 13 for a second Init of a renderer that made
  // its own window.
  bool Init(const KR_RenderSettings& aSettings) override;
  // Recreates the device with the current settings and reloads.
  bool Update(int aFlags) override;
  // Same size: only the position changes. New size: the device is recreated.
  bool Resize(int aWidth, int aHeight, int anX, int aY) override;
  // Restores a lost device (unless suspended), then begins the scene with
  // the full viewport and colour writes without alpha.
  bool BeginDraw(bool aBeginSceneFlag) override;
  void EndDraw() override;
  // Fills {x, y, width, height} of the target with aColor (ARGB) through the
  // default shader's screen-space coloured set-up and the null surface,
  // without depth test, culling, stencil or blending, writing the channels of
  // aColorWriteMask. False when the vertices cannot be filled.
  bool FillRect(const KR_Rect& aRect, uint32_t aColor, int aColorWriteMask) override;

  // SetSurface without an instance: the null surface, colour 0xFF000000.
  void SelectDefaultSurface();
  // The 4 x 4 opaque black texture bound where SelectTexture gets none.
  KR_Texture* GetNullTexture() const { return myNullTexture; }
  // The instance of the null surface that draws without a surface use;
  // null while the surface system or its file is absent.
  KR_SurfaceInstance* GetNullSurfaceInstance() const { return myNullSurfaceInstance; }
  // The device-side textures the 3D layer reads: "sy_depthtexture" on
  // Direct3D 10, "sy_heightmap" on Direct3D 9 (null for the other).
  KR_Texture* GetDepthTexture() const { return myDepthTexture; }
  KR_Texture* GetHeightmapTexture() const { return myHeightmapTexture; }
  static const char* const ourNullSurfaceName;  // "surfaces/system/systemnullsurface.sur"

  // New settings, then Update.
  bool UpdateSettings(const KR_RenderSettings& someSettings);

  void SuspendDeviceRestore(bool aSuspendFlag);
  void RequestDeviceRestore();

  // The wait text: there is no window to paint into here, so it goes to the
  // log (with the spinner character when asked).
  void DrawWindowMessage(const KC_LocChar* aText, bool aSpinnerFlag);

  // ---- Resource tracking --------------------------------------------------------------------
  static void TrackResource(const void* anObject, const char* aDescription, const char* aFile, int aLine);
  static void UntrackResource(const void* anObject);
  static int GetTrackedResourceCount();
  static const KR_D3DResourceRecord& GetTrackedResource(int anIndex);
  // Logs "We still have <count> DX resources <aWhen>..." and each resource.
  static void LogTrackedResources(const char* aWhen);

  // ---- Shared helpers -----------------------------------------------------------------------
  // Reads "krendercaps.txt" (or aFileName) for the adapter; see the file's
  // reader for the syntax. False with renderer error 26 (missing file), 27
  // (bad vendor number), 28 (bad device or driver list) or 30 (matching HALT).
  static bool ReadCapsOverrides(KR_D3DCapsOverrides& someCaps, uint32_t aVendorId, uint32_t aDeviceId,
                                uint32_t aDriverLow, uint32_t aDriverHigh, const char* aFileName = nullptr);
  // The console command "Dump_textures": writes the texture usage page
  // "tex_usage_<map>_<date>_<total>.html" into the current folder and the
  // line "All textures written to <file>" into aResult (at most aResultSize
  // characters). Options anywhere in aParameters: "DDS" (only textures
  // stored uncompressed), "tagSwapped", "onlyNonSwapped", "sortBySize"
  // (largest first); the first other word names a profile of "tex_usage.cfg".
  static bool DumpTextureUsage(const char* aParameters, char* aResult, int aResultSize);
  // What the usage page shows of a texture's device data; false without any.
  struct TextureReportInfo
  {
    int64_t myMemoryBytes;
    int64_t myCompressedBytes;
    const char* myCompressionName;
    int myLevelCount;
  };
  virtual bool GetTextureReportInfo(const KR_Texture* aTexture, TextureReportInfo& anInfoOut) const { return false; }
  // Bytes of all live device index and vertex buffers.
  virtual int64_t GetMeshBufferBytes() const { return 0; }
  // The map the page is named after (its file name without ".zek").
  static void SetReportMapPath(const char* aPath);
  // Where the page's links point: the texture tool that halves a DDS file,
  // the folder of the source pictures and the link's picture, relative to
  // the folder the page is written to.
  static KC_String ourTextureToolPath;     // "DDSTools/nvdxt2"
  static KC_String ourTextureSourceRoot;   // "" (the data folder itself)
  static KC_String ourResizePicturePath;   // "DDSTools/misc/50Resize.png"

  // The pixel-shader constant registers a surface pass asks for (its
  // bindings and the surface's colour bindings) for an instance drawn in
  // aColor (ARGB), from the current view; someRegisters holds aMaxRegisters
  // four-float registers. Returns the highest register written, -1 for none.
  static int FillSurfaceConstants(const KR_SurfaceInstance* anInstance, const KR_SurfacePass& aPass, uint32_t aColor,
                                  float (*someRegisters)[4], int aMaxRegisters);
  // The front end's opacity (0 to 255) applied to every surface's alpha.
  static int ourGlobalOpacity;
  // The front end's transparency antialiasing: 0 off, 1 alpha to coverage
  // ("ATOC"), 2 supersampling ("SSAA"), where the adapter offers it.
  static int ourTransparencyAntialiasing;

  // "1 512 kb", "2 881 kb", "4 MB", "1 476 bytes", ...
  static KC_String FormatMemorySize(int64_t aBytes);
  // A depth bias given in the depth range's units as steps of a 24-bit depth
  // buffer (−0.001 gives −16,777), truncated toward zero.
  static int DepthBiasToDepthUnits(float aBias);
  // Where the next fill of a dynamic ring buffer goes (both back ends): the
  // write position moves past what the draws used since the last fill
  // (aFlushValue marks the start of a frame) and on to a whole element; when
  // aCount elements would run past aCapacity units or past element
  // aMaxElements, the fill starts over at 0. True when it starts over (the
  // buffer is then discarded).
  static bool NextRingFill(int& aWritePos, int& aUsedSinceFill, int aFlushValue, int aCapacity, int anElementSize,
                           int aCount, int aMaxElements);

  // Process-wide state of the Direct3D renderers.
  static void* ourRenderWindow;
  static bool ourExternalWindowFlag;
  static bool ourDeviceReadyFlag;
  static bool ourRestoreNeededFlag;
  static bool ourRestoreSuspendedFlag;
  static int ourRestoreTries;
  static bool ourDestroyingFlag;
  // Milliseconds a failed restore waits before the next frame (500).
  static int ourRestoreRetryDelayMs;
  // Asks the program to quit (exit code 0) after the fifth failed restore;
  // null logs only.
  static void (*ourQuitFunction)(int anExitCode);

  // The steps of the reload order, for the log and for tests.
  enum ReloadStepId
  {
    RELOAD_OCCLUSION_QUERIES,
    RELOAD_VERTEX_SHADERS,
    RELOAD_BUFFERS,
    RELOAD_TEXTURES,
    RELOAD_SURFACES,
    RELOAD_MESHES,
    RELOAD_CALLBACKS,
    NUM_RELOAD_STEPS
  };

protected:
  KR_RenderD3D();

  // The reload order after a device was recreated: queries, vertex shaders,
  // buffers, textures, surfaces, meshes, callbacks. Sets ourDeviceReadyFlag
  // when every step succeeded.
  bool ReloadSequence(const char* aFunctionName);
  // One step; false stops the sequence.
  virtual bool ReloadStep(int aStep, const char* aFunctionName);
  // Base part of the device set-up, called last by the back ends' SetupDX:
  // the null surface instance (once), the back end's internal texture.
  bool CreateInternalRenderTargets();
  // Makes this renderer the singleton (with the bone-expression table), takes
  // the creator's window and lists the adapters; a failure destroys it.
  bool BecomeInstance(const KR_RenderCreateOptions* someOptions, void* aWindow);
  // False (logged) when a renderer exists already.
  static bool IsFirstRenderer(const char* aName);
  // The 4 x 4 opaque black "NULL" texture, made once by Init.
  bool CreateNullTexture();
  // The back ends' destructors call this first, while their texture slots
  // still work: the NULL texture goes.
  void ReleaseNullTexture();
  // The base Clean's part: the internal textures, and with the full flag the
  // null surface instance.
  void ReleaseInternalTextures(bool aFullFlag);
  // The device objects of the internal dynamic buffers and of every listed
  // buffer, for a back end whose buffer classes are IndexT and VertexT (each
  // with Release, Setup, myBuffer and the reload callback). Releasing keeps
  // the buffers themselves; recreating sets up the internal buffers first,
  // then every listed one still without a device object, and lets its reload
  // callback refill it; the first failure stops it.
  template <class IndexT, class VertexT> void ReleaseDeviceBuffers();
  template <class IndexT, class VertexT> bool RecreateDeviceBuffers();
  // Error 13 when the renderer's own window exists already.
  bool myOwnWindowFlag;
  bool myInitDoneFlag;
  KR_Texture* myNullTexture;
  KR_SurfaceInstance* myNullSurfaceInstance;
  KR_Texture* myDepthTexture;
  KR_Texture* myHeightmapTexture;

  // The internal dynamic buffers of a back end whose classes are IndexT and
  // VertexT: an existing buffer big enough keeps its size (and gets its device
  // object back if it lost it); a smaller one is made again at the new size;
  // none is created with the dynamic usage.
  template <class IndexT> bool ReserveDeviceIndexBuffer(int anIndexCount, int aDynamicUsage);
  template <class VertexT> bool ReserveDeviceVertexBuffer(int aByteSize, int aDynamicUsage);
};

template <class IndexT> bool KR_RenderD3D::ReserveDeviceIndexBuffer(int anIndexCount, int aDynamicUsage)
{
  IndexT* locBuffer = static_cast<IndexT*>(myDynamicIndexBuffer);
  if (locBuffer && locBuffer->myIndexCount >= anIndexCount)
    return locBuffer->myBuffer || locBuffer->Setup();
  if (locBuffer)
  {
    locBuffer->Release();
    locBuffer->myIndexCount = anIndexCount;
    return locBuffer->Setup();
  }
  myDynamicIndexBuffer = CreateIndexBuffer(anIndexCount, aDynamicUsage, 0, 0);
  return myDynamicIndexBuffer != nullptr;
}

template <class VertexT> bool KR_RenderD3D::ReserveDeviceVertexBuffer(int aByteSize, int aDynamicUsage)
{
  VertexT* locBuffer = static_cast<VertexT*>(myDynamicVertexBuffer);
  if (locBuffer && locBuffer->mySize >= aByteSize)
    return locBuffer->myBuffer || locBuffer->Setup();
  if (locBuffer)
  {
    locBuffer->Release();
    locBuffer->mySize = aByteSize;
    locBuffer->myVertexCount = aByteSize;
    locBuffer->myVertexSize = 1;
    return locBuffer->Setup();
  }
  myDynamicVertexBuffer = CreateVertexBuffer(aByteSize, 1, 0, aDynamicUsage, 0);
  return myDynamicVertexBuffer != nullptr;
}

template <class IndexT, class VertexT> void KR_RenderD3D::ReleaseDeviceBuffers()
{
  if (myDynamicIndexBuffer)
    static_cast<IndexT*>(myDynamicIndexBuffer)->Release();
  if (myDynamicVertexBuffer)
    static_cast<VertexT*>(myDynamicVertexBuffer)->Release();
  for (KR_IndexBuffer* locBuffer = myFirstIndexBuffer; locBuffer; locBuffer = locBuffer->GetNext())
    static_cast<IndexT*>(locBuffer)->Release();
  for (KR_VertexBuffer* locBuffer = myFirstVertexBuffer; locBuffer; locBuffer = locBuffer->GetNext())
    static_cast<VertexT*>(locBuffer)->Release();
}

template <class IndexT, class VertexT> bool KR_RenderD3D::RecreateDeviceBuffers()
{
  VertexT* locVertices = static_cast<VertexT*>(myDynamicVertexBuffer);
  IndexT* locIndices = static_cast<IndexT*>(myDynamicIndexBuffer);
  if (locVertices && !locVertices->myBuffer && !locVertices->Setup())
    return false;
  if (locIndices && !locIndices->myBuffer && !locIndices->Setup())
    return false;
  for (KR_IndexBuffer* locBuffer = myFirstIndexBuffer; locBuffer; locBuffer = locBuffer->GetNext())
  {
    IndexT* b = static_cast<IndexT*>(locBuffer);
    if (b == locIndices || b->myBuffer)
      continue;
    if (!b->Setup() || (b->myReloadCallback && !b->myReloadCallback(b, b->myReloadUserData)))
      return false;
  }
  for (KR_VertexBuffer* locBuffer = myFirstVertexBuffer; locBuffer; locBuffer = locBuffer->GetNext())
  {
    VertexT* b = static_cast<VertexT*>(locBuffer);
    if (b == locVertices || b->myBuffer)
      continue;
    if (!b->Setup() || (b->myReloadCallback && !b->myReloadCallback(b, b->myReloadUserData)))
      return false;
  }
  return true;
}
