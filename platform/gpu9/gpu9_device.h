// A recording stand-in for a Direct3D 9 device: adapters with capabilities
// from a table, a device with its states, buffers, textures, surfaces,
// shaders kept as text, queries and a back buffer, all in memory. Calls are
// counted and a device removal can be requested, so that the back end's
// lost-device and restore paths run without a graphics card.
#pragma once

#include <cstdint>

enum Gpu9Result
{
  GPU9_OK = 0,
  GPU9_DEVICELOST,          // the device is gone; TestCooperativeLevel says when it can be reset
  GPU9_DEVICENOTRESET,      // the device may be recreated now
  GPU9_OUTOFVIDEOMEMORY,
  GPU9_INVALIDCALL,
  GPU9_STILLDRAWING,        // a query's result is not there yet
  GPU9_NOTAVAILABLE,
};

// Formats of the face (a small subset, numbered like the Direct3D 9 ones).
enum
{
  GPU9_FMT_A8R8G8B8 = 21,
  GPU9_FMT_X8R8G8B8 = 22,
  GPU9_FMT_R5G6B5 = 23,
  GPU9_FMT_X1R5G5B5 = 24,
  GPU9_FMT_A1R5G5B5 = 25,
  GPU9_FMT_A4R4G4B4 = 26,
  GPU9_FMT_V8U8 = 60,
  GPU9_FMT_D32 = 71,
  GPU9_FMT_D15S1 = 73,
  GPU9_FMT_D24S8 = 75,
  GPU9_FMT_D24X4S4 = 79,
  GPU9_FMT_D24X8 = 77,
  GPU9_FMT_D16 = 80,
  GPU9_FMT_R16F = 111,
  GPU9_FMT_A16B16G16R16F = 113,
  GPU9_FMT_R32F = 114,
  GPU9_FMT_A32B32G32R32F = 116,
  GPU9_FMT_DXT1 = 0x31545844,
  GPU9_FMT_DXT3 = 0x33545844,
  GPU9_FMT_DXT5 = 0x35545844,
};

// One display mode of an adapter's output.
struct Gpu9DisplayMode
{
  int myWidth;
  int myHeight;
  int myRefreshRate;
  int myFormat;
};

// What one adapter reports about itself.
struct Gpu9Caps
{
  enum { MAX_MODES = 24 };
  uint32_t myVendorId;
  uint32_t myDeviceId;
  uint32_t myDriverVersionLow;
  uint32_t myDriverVersionHigh;
  char myDescription[64];
  int myMaxTextureWidth;
  int myMaxTextureHeight;
  int myMaxTextureAspectRatio;
  int myMaxAnisotropy;
  int mySimultaneousTextures;
  int myTextureBlendStages;
  uint32_t myVertexShaderVersion;   // 0xMMmm
  uint32_t myPixelShaderVersion;
  uint32_t myStencilCaps;           // Direct3D 9 stencil-operation bits
  bool myHardwareTransforms;
  bool myPureDevice;
  bool myTwoSidedStencil;
  bool myDestinationAlpha;
  bool myUByte4;
  bool myScissorTest;
  bool myDepthBias;
  bool myMipLodBias;
  bool myNonPow2Conditional;
  bool myDxtFormats;
  bool myFloatRenderTargets;
  int myEventQueries;               // how many event queries can be made (0: none)
  int myMaxSamples;                 // largest multisample count accepted (0 or 2 to 16)
  int myDisplayFormat;              // desktop format of the windowed mode
  int myQualityLevels;              // multisample quality levels of every accepted count (at least 1)
  bool myResourceManagerQuery;      // whether resource-manager statistics can be queried
  bool myNoX8R8G8B8Textures;        // X8R8G8B8 is refused for textures (A8R8G8B8 then serves)
  bool myRangeFog;
  bool myAtocFormat;                // the surface formats "ATOC" and "SSAA" (transparency antialiasing)
  bool mySsaaFormat;
  int myRefusedDepthFormats[4];     // depth-stencil formats the adapter refuses (0: none)
  uint32_t myRefusedPresentIntervals; // GPU9_PRESENT_* bits the adapter does not offer
  bool myLacksRequiredCaps;         // a capability every device must have is missing
  int myModeCount;                  // display modes of the output, in the order listed
  Gpu9DisplayMode myModes[MAX_MODES];
};

// The adapters the face reports. The default table holds one adapter of
// shader model 3 with every capability; tests replace it (null restores it).
void Gpu9_SetAdapterTable(const Gpu9Caps* someAdapters, int aCount);
int Gpu9_GetAdapterCount();
bool Gpu9_GetAdapterCaps(int anAdapter, Gpu9Caps* aCapsOut);
// The default adapter's record, for tests that change a field or two.
Gpu9Caps Gpu9_GetDefaultCaps();
// The adapter's display modes of one format (0: every format); false past the end.
int Gpu9_GetAdapterModeCount(int anAdapter, int aFormat);
bool Gpu9_EnumAdapterModes(int anAdapter, int aFormat, int anIndex, Gpu9DisplayMode* aModeOut);
// Whether the adapter accepts aSamples (0 or 1: always) for its back buffers,
// with the number of quality levels it offers for that count.
bool Gpu9_CheckMultiSample(int anAdapter, int aSamples, int* aQualityLevelsOut);
// Whether the adapter takes a depth-stencil format with this back-buffer format.
bool Gpu9_CheckDepthStencilFormat(int anAdapter, int aDepthFormat, int aBackBufferFormat);

// Presentation intervals.
enum { GPU9_PRESENT_IMMEDIATE = 1, GPU9_PRESENT_ONE = 2 };

struct Gpu9PresentParams
{
  int myWidth;
  int myHeight;
  int myBackBufferFormat;
  int myDepthFormat;                // 0: no depth buffer
  int mySamples;
  bool myWindowed;
  int mySampleQuality;
  int myRefreshRate;                // full screen only; 0 in a window
  int myPresentInterval;            // GPU9_PRESENT_*; 0 counts as immediate
};

struct Gpu9Device;
struct Gpu9Buffer;
struct Gpu9Texture;
struct Gpu9Surface;
struct Gpu9Query;
struct Gpu9Shader;

// Creation fails with the result given to Gpu9_FailNextDeviceCreations for
// that many calls (process-wide; tests use it for failing restores).
Gpu9Result Gpu9_CreateDevice(int anAdapter, const Gpu9PresentParams& someParams, Gpu9Device** aDeviceOut);
void Gpu9_FailNextDeviceCreations(int aCount, Gpu9Result aResult);
// Objects still alive are reported by Gpu9_GetLiveObjectCount before; the
// device's memory is freed once the last of them is released.
void Gpu9_DestroyDevice(Gpu9Device* aDevice);
int Gpu9_GetLiveObjectCount(const Gpu9Device* aDevice);

// Removal on request: the next Present returns GPU9_DEVICELOST; afterwards
// TestCooperativeLevel gives GPU9_DEVICENOTRESET when aResettableFlag is
// set, else GPU9_DEVICELOST. Every later call that can fail fails.
void Gpu9_RequestRemoval(Gpu9Device* aDevice, bool aResettableFlag);
Gpu9Result Gpu9_TestCooperativeLevel(const Gpu9Device* aDevice);

Gpu9Result Gpu9_BeginScene(Gpu9Device* aDevice);
Gpu9Result Gpu9_EndScene(Gpu9Device* aDevice);
// The back buffer's picture becomes the front buffer's.
Gpu9Result Gpu9_Present(Gpu9Device* aDevice);
// The desktop as an A8R8G8B8 surface: black, with the last presented picture
// at (anX, aY) (where the window shows it; 0, 0 in full screen), clipped to
// the surface. There is no desktop here, so the caller says where its window is.
Gpu9Result Gpu9_GetFrontBufferData(Gpu9Device* aDevice, Gpu9Surface* aDestination, int anX, int aY);
// The desktop's size (1280 x 1024 unless a test sets another; 0 restores it).
void Gpu9_SetDesktopSize(int aWidth, int aHeight);
void Gpu9_GetDesktopSize(int* aWidthOut, int* aHeightOut);

// Clear flags.
enum { GPU9_CLEAR_TARGET = 1, GPU9_CLEAR_ZBUFFER = 2, GPU9_CLEAR_STENCIL = 4 };
// Fills the rectangle (right and bottom exclusive) of the current render
// target with the colour when the target flag is set.
Gpu9Result Gpu9_Clear(Gpu9Device* aDevice, int aLeft, int aTop, int aRight, int aBottom, uint32_t someFlags,
                      uint32_t aColor, float aDepth, uint32_t aStencil);
void Gpu9_SetViewport(Gpu9Device* aDevice, int anX, int aY, int aWidth, int aHeight, float aMinZ, float aMaxZ);
// The scissor rectangle (right and bottom exclusive) and the last one set.
Gpu9Result Gpu9_SetScissorRect(Gpu9Device* aDevice, int aLeft, int aTop, int aRight, int aBottom);
void Gpu9_GetScissorRect(const Gpu9Device* aDevice, int* aRectOut);
// What the device was created with (the sample count and quality included).
bool Gpu9_GetPresentParams(const Gpu9Device* aDevice, Gpu9PresentParams* aParamsOut);

// States: render states 0 to 209, 8 samplers of 14 states, 8 stages of 33.
// Unknown indices are refused (GPU9_INVALIDCALL).
enum { GPU9_NUM_RENDERSTATES = 210, GPU9_NUM_SAMPLERS = 8, GPU9_NUM_SAMPLERSTATES = 14, GPU9_NUM_STAGES = 8,
       GPU9_NUM_STAGESTATES = 33 };
Gpu9Result Gpu9_SetRenderState(Gpu9Device* aDevice, int aState, uint32_t aValue);
uint32_t Gpu9_GetRenderState(const Gpu9Device* aDevice, int aState);
Gpu9Result Gpu9_SetSamplerState(Gpu9Device* aDevice, int aSampler, int aType, uint32_t aValue);
uint32_t Gpu9_GetSamplerState(const Gpu9Device* aDevice, int aSampler, int aType);
Gpu9Result Gpu9_SetTextureStageState(Gpu9Device* aDevice, int aStage, int aType, uint32_t aValue);

// Shader constants: 256 vertex and 16 pixel registers of four floats.
enum { GPU9_MAX_VS_CONSTANTS = 256, GPU9_MAX_PS_CONSTANTS = 16 };
Gpu9Result Gpu9_SetVertexShaderConstants(Gpu9Device* aDevice, int aFirst, const float* someValues, int aCount);
Gpu9Result Gpu9_SetPixelShaderConstants(Gpu9Device* aDevice, int aFirst, const float* someValues, int aCount);
const float* Gpu9_GetVertexShaderConstant(const Gpu9Device* aDevice, int aRegister);
const float* Gpu9_GetPixelShaderConstant(const Gpu9Device* aDevice, int aRegister);

// Buffers. Lock flags as in Direct3D 9.
enum { GPU9_LOCK_READONLY = 0x10, GPU9_LOCK_DISCARD = 0x2000, GPU9_LOCK_NOOVERWRITE = 0x1000 };
Gpu9Result Gpu9_CreateBuffer(Gpu9Device* aDevice, uint32_t aByteSize, bool anIndexFlag, bool aDynamicFlag,
                             Gpu9Buffer** aBufferOut);
// aSize 0 locks to the end. Locks of a locked buffer, ranges past the end and
// locks after a removal fail; so do the next N locks set by
// Gpu9_FailNextLocks.
Gpu9Result Gpu9_LockBuffer(Gpu9Buffer* aBuffer, uint32_t anOffset, uint32_t aSize, uint32_t someFlags,
                           void** aPointerOut);
Gpu9Result Gpu9_UnlockBuffer(Gpu9Buffer* aBuffer);
void Gpu9_FailNextLocks(Gpu9Device* aDevice, int aCount);
const uint8_t* Gpu9_GetBufferData(const Gpu9Buffer* aBuffer);
uint32_t Gpu9_GetBufferSize(const Gpu9Buffer* aBuffer);
void Gpu9_ReleaseBuffer(Gpu9Buffer* aBuffer);

Gpu9Result Gpu9_SetStreamSource(Gpu9Device* aDevice, int aStream, Gpu9Buffer* aBuffer, uint32_t aStride);
Gpu9Result Gpu9_SetIndices(Gpu9Device* aDevice, Gpu9Buffer* aBuffer);
// Primitive types as in Direct3D 9 (1 points ... 6 triangle fan).
Gpu9Result Gpu9_DrawPrimitive(Gpu9Device* aDevice, int aType, int aStartVertex, int aPrimitiveCount);
Gpu9Result Gpu9_DrawIndexedPrimitive(Gpu9Device* aDevice, int aType, int aBaseVertex, int aMinIndex,
                                     int aVertexCount, int aStartIndex, int aPrimitiveCount);

// Textures: aLevels 0 makes the full chain. Memory pools: 0 default, 1
// managed, 2 system memory, 3 scratch. Usage bit 1: render target.
enum { GPU9_USAGE_RENDERTARGET = 1, GPU9_USAGE_DEPTHSTENCIL = 2, GPU9_USAGE_DYNAMIC = 0x200 };
enum { GPU9_POOL_DEFAULT = 0, GPU9_POOL_MANAGED = 1, GPU9_POOL_SYSTEMMEM = 2, GPU9_POOL_SCRATCH = 3 };
struct Gpu9Rect
{
  int myLeft;
  int myTop;
  int myRight;   // exclusive
  int myBottom;  // exclusive
};
Gpu9Result Gpu9_CreateTexture(Gpu9Device* aDevice, int aWidth, int aHeight, int aLevels, uint32_t aUsage,
                              int aFormat, int aPool, Gpu9Texture** aTextureOut);
int Gpu9_GetLevelCount(const Gpu9Texture* aTexture);
// The texture's bytes over all its levels.
uint32_t Gpu9_GetTextureBytes(const Gpu9Texture* aTexture);
// Bytes per row of a level (for DXT formats: per row of 4x4 blocks).
Gpu9Result Gpu9_LockTexture(Gpu9Texture* aTexture, int aLevel, void** aPointerOut, int* aPitchOut);
Gpu9Result Gpu9_UnlockTexture(Gpu9Texture* aTexture, int aLevel);
// A cube texture of six square faces (face 0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z).
Gpu9Result Gpu9_CreateCubeTexture(Gpu9Device* aDevice, int anEdge, int aLevels, uint32_t aUsage, int aFormat,
                                  int aPool, Gpu9Texture** aTextureOut);
bool Gpu9_IsCubeTexture(const Gpu9Texture* aTexture);
void Gpu9_GetTextureDesc(const Gpu9Texture* aTexture, int* aWidthOut, int* aHeightOut, int* aFormatOut,
                         uint32_t* aUsageOut, int* aPoolOut);
// Locks one level of one face (0 for plain textures), or only the rectangle
// of it (DXT rectangles on 4-pixel boundaries); the pointer is the rectangle's
// first byte and rows advance by the pitch. Lock flags are remembered.
Gpu9Result Gpu9_LockTextureRect(Gpu9Texture* aTexture, int aFace, int aLevel, const Gpu9Rect* aRect,
                                uint32_t someFlags, void** aPointerOut, int* aPitchOut);
Gpu9Result Gpu9_UnlockTextureRect(Gpu9Texture* aTexture, int aFace, int aLevel);
uint32_t Gpu9_GetLastLockFlags(const Gpu9Texture* aTexture);
// The bytes of one level of one face, rows at the level's pitch.
const uint8_t* Gpu9_GetTextureLevelData(const Gpu9Texture* aTexture, int aFace, int aLevel, int* aPitchOut);
// Pitches of textures and surfaces made afterwards get this many bytes of
// padding per row (uncompressed formats), as drivers may add.
void Gpu9_SetPitchPadding(Gpu9Device* aDevice, int aBytes);
Gpu9Result Gpu9_SetTexture(Gpu9Device* aDevice, int aStage, Gpu9Texture* aTexture);
Gpu9Texture* Gpu9_GetBoundTexture(const Gpu9Device* aDevice, int aStage);
// A texture's level as a surface sharing its pixels (a reference the caller
// releases; it keeps the texture alive).
Gpu9Surface* Gpu9_GetTextureSurface(Gpu9Texture* aTexture, int aLevel);
Gpu9Surface* Gpu9_GetCubeTextureSurface(Gpu9Texture* aTexture, int aFace, int aLevel);
void Gpu9_ReleaseTexture(Gpu9Texture* aTexture);

// Surfaces of the format's pixels (A8R8G8B8 words for the 32-bit ones) in
// the default pool; Gpu9_CreateOffscreenSurface chooses the pool.
Gpu9Result Gpu9_CreateSurface(Gpu9Device* aDevice, int aWidth, int aHeight, int aFormat, Gpu9Surface** aSurfaceOut);
Gpu9Result Gpu9_CreateOffscreenSurface(Gpu9Device* aDevice, int aWidth, int aHeight, int aFormat, int aPool,
                                       Gpu9Surface** aSurfaceOut);
int Gpu9_GetSurfaceFormat(const Gpu9Surface* aSurface);
// The back buffer and the depth buffer as references the caller releases.
Gpu9Surface* Gpu9_GetBackBuffer(Gpu9Device* aDevice);
Gpu9Surface* Gpu9_GetDepthStencil(Gpu9Device* aDevice);
// Null selects the back buffer; the device keeps a reference to any other.
Gpu9Result Gpu9_SetRenderTarget(Gpu9Device* aDevice, Gpu9Surface* aSurface);
Gpu9Result Gpu9_SetDepthStencil(Gpu9Device* aDevice, Gpu9Surface* aSurface);
// Copies the whole source into the destination, scaled by nearest pixels.
Gpu9Result Gpu9_StretchRect(Gpu9Device* aDevice, Gpu9Surface* aSource, Gpu9Surface* aDestination);
// The same between rectangles (null: the whole surface); both surfaces must
// have pixels of the same size and lie in the default pool.
Gpu9Result Gpu9_StretchRectRegion(Gpu9Device* aDevice, Gpu9Surface* aSource, const Gpu9Rect* aSourceRect,
                                  Gpu9Surface* aDestination, const Gpu9Rect* aDestinationRect);
// Copies a render target into a system-memory surface of its size and format.
Gpu9Result Gpu9_GetRenderTargetData(Gpu9Device* aDevice, Gpu9Surface* aSource, Gpu9Surface* aDestination);
void Gpu9_GetSurfaceSize(const Gpu9Surface* aSurface, int* aWidthOut, int* aHeightOut);
Gpu9Result Gpu9_LockSurface(Gpu9Surface* aSurface, void** aPointerOut, int* aPitchOut);
Gpu9Result Gpu9_UnlockSurface(Gpu9Surface* aSurface);
void Gpu9_ReleaseSurface(Gpu9Surface* aSurface);

// Queries: 0 event, 1 occlusion. An occlusion query's result is the value
// given to Gpu9_SetOcclusionResult (or the pixels drawn between begin and
// end, counted as vertices); GetData gives GPU9_STILLDRAWING while results
// are held back by Gpu9_HoldQueryResults.
enum { GPU9_QUERY_EVENT = 0, GPU9_QUERY_OCCLUSION = 1, GPU9_QUERY_RESOURCEMANAGER = 2 };
// Resource-manager statistics: one record of eleven values per resource type
// (1 surface, 2 volume, 3 texture, 4 volume texture, 5 cube texture, 6 vertex
// buffer, 7 index buffer); the values in order: thrashing, approximate bytes
// downloaded, evictions, video-memory creations, last priority, used, used in
// video memory, working set, working-set bytes, total managed, total bytes.
enum { GPU9_RTYPE_COUNT = 8, GPU9_RSTAT_COUNT = 11 };
Gpu9Result Gpu9_GetResourceManagerData(Gpu9Query* aQuery, uint32_t someValues[GPU9_RTYPE_COUNT][GPU9_RSTAT_COUNT]);
enum { GPU9_ISSUE_BEGIN = 2, GPU9_ISSUE_END = 1 };
Gpu9Result Gpu9_CreateQuery(Gpu9Device* aDevice, int aType, Gpu9Query** aQueryOut);
Gpu9Result Gpu9_IssueQuery(Gpu9Query* aQuery, int anIssueFlag);
Gpu9Result Gpu9_GetQueryData(Gpu9Query* aQuery, uint32_t* aResultOut);
void Gpu9_SetOcclusionResult(Gpu9Device* aDevice, uint32_t aPixels);
void Gpu9_HoldQueryResults(Gpu9Device* aDevice, bool aHoldFlag);
void Gpu9_ReleaseQuery(Gpu9Query* aQuery);

// Shaders are kept as their text (nothing assembles or compiles them here).
enum { GPU9_SHADER_VERTEX = 0, GPU9_SHADER_PIXEL = 1 };
Gpu9Result Gpu9_CreateShader(Gpu9Device* aDevice, int aType, const char* aText, Gpu9Shader** aShaderOut);
const char* Gpu9_GetShaderText(const Gpu9Shader* aShader);
Gpu9Result Gpu9_SetShader(Gpu9Device* aDevice, int aType, Gpu9Shader* aShader);
void Gpu9_ReleaseShader(Gpu9Shader* aShader);

// Call counts by kind.
enum Gpu9Call
{
  GPU9_CALL_RENDERSTATE,
  GPU9_CALL_SAMPLERSTATE,
  GPU9_CALL_STAGESTATE,
  GPU9_CALL_VSCONSTANTS,
  GPU9_CALL_PSCONSTANTS,
  GPU9_CALL_LOCK,
  GPU9_CALL_DRAW,
  GPU9_CALL_STREAMSOURCE,
  GPU9_CALL_INDICES,
  GPU9_CALL_SETTEXTURE,
  GPU9_CALL_CLEAR,
  GPU9_CALL_PRESENT,
  GPU9_CALL_CREATE,
  GPU9_NUM_CALLS
};
int64_t Gpu9_GetCallCount(const Gpu9Device* aDevice, Gpu9Call aCall);
void Gpu9_ResetCallCounts(Gpu9Device* aDevice);
// Registers aFirst .. of the last vertex or pixel constant upload.
void Gpu9_GetLastConstantUpload(const Gpu9Device* aDevice, int aType, int* aFirstOut, int* aCountOut);
