// The GPU device the Direct3D 10 style back end draws through: one interface
// shaped like the Direct3D 10 calls (resources, views, state objects, shaders
// as GLSL from the translator, queries), over neutral types, with two devices
// chosen at creation: "record" (memory only, counts and logs calls, device
// removal on request) and "gl33" (OpenGL 3.3 core over Mesa). Format numbers
// follow the DXGI numbering the renderer uses; the conventions of Direct3D
// (upper-left origin, depth 0 to 1, clockwise front faces, BGRA byte order of
// B8G8R8A8) hold on every device, so callers never adapt to the device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Every object is a handle; 0 is none. Handles are not reused while the
// device lives.
typedef uint32_t GPU_Handle;

enum GPU_Format
{
  GPU_FORMAT_UNKNOWN = 0,
  GPU_FORMAT_R32G32B32A32_FLOAT = 2,
  GPU_FORMAT_R32G32B32_FLOAT = 6,
  GPU_FORMAT_R16G16B16A16_FLOAT = 10,
  GPU_FORMAT_R16G16B16A16_SINT = 14,
  GPU_FORMAT_R32G32_FLOAT = 16,
  GPU_FORMAT_R8G8B8A8_UNORM = 28,
  GPU_FORMAT_R8G8B8A8_UINT = 30,
  GPU_FORMAT_R16G16_SINT = 38,
  GPU_FORMAT_R32_FLOAT = 41,
  GPU_FORMAT_R32_UINT = 42,
  GPU_FORMAT_D24_UNORM_S8_UINT = 45,
  GPU_FORMAT_R16_FLOAT = 54,
  GPU_FORMAT_D16_UNORM = 55,
  GPU_FORMAT_R16_UINT = 57,
  GPU_FORMAT_BC1_UNORM = 71,
  GPU_FORMAT_BC2_UNORM = 74,
  GPU_FORMAT_BC3_UNORM = 77,
  GPU_FORMAT_B5G6R5_UNORM = 85,
  GPU_FORMAT_B5G5R5A1_UNORM = 86,
  GPU_FORMAT_B8G8R8A8_UNORM = 87,
};

// Bytes of one pixel, or of one 4x4 block for the block formats; 0 for
// formats the layer does not know.
uint32_t GPU_FormatBytes(uint32_t aFormat);
bool GPU_FormatIsBlock(uint32_t aFormat);
bool GPU_FormatIsDepth(uint32_t aFormat);
// Bytes of one row of pixels (of blocks) and the rows (block rows) of a
// level of aWidth by aHeight.
uint32_t GPU_RowPitch(uint32_t aFormat, uint32_t aWidth);
uint32_t GPU_RowCount(uint32_t aFormat, uint32_t aHeight);

enum GPU_Bind
{
  GPU_BIND_VERTEX_BUFFER = 0x1,
  GPU_BIND_INDEX_BUFFER = 0x2,
  GPU_BIND_CONSTANT_BUFFER = 0x4,
  GPU_BIND_SHADER_RESOURCE = 0x8,
  GPU_BIND_RENDER_TARGET = 0x20,
  GPU_BIND_DEPTH_STENCIL = 0x40,
};

enum GPU_Usage
{
  GPU_USAGE_DEFAULT = 0,   // written with UpdateSubresource and copies
  GPU_USAGE_IMMUTABLE = 1, // written once at creation
  GPU_USAGE_DYNAMIC = 2,   // mapped for writing (discard, no overwrite)
  GPU_USAGE_STAGING = 3,   // mapped for reading and writing, copied to and from
};

enum GPU_CpuAccess
{
  GPU_CPU_ACCESS_WRITE = 0x10000,
  GPU_CPU_ACCESS_READ = 0x20000,
};

enum GPU_Map
{
  GPU_MAP_READ = 1,
  GPU_MAP_WRITE = 2,
  GPU_MAP_READ_WRITE = 3,
  GPU_MAP_WRITE_DISCARD = 4,
  GPU_MAP_WRITE_NO_OVERWRITE = 5,
};

struct GPU_BufferDesc
{
  uint32_t mySize;
  uint32_t myUsage;
  uint32_t myBindFlags;
  uint32_t myCpuAccess;
};

struct GPU_TextureDesc
{
  uint32_t myWidth;
  uint32_t myHeight;
  uint32_t myMipLevels; // 0 makes the full chain
  uint32_t myArraySize; // 6 with myCubeFlag for a cube
  uint32_t myFormat;
  uint32_t mySampleCount;
  uint32_t myUsage;
  uint32_t myBindFlags;
  uint32_t myCpuAccess;
  bool myCubeFlag;
};

// Initial or updated data of one sub-resource (level + slice · levels).
struct GPU_SubresourceData
{
  const void* myData;
  uint32_t myRowPitch;
  uint32_t mySlicePitch;
};

struct GPU_Mapped
{
  void* myData;
  uint32_t myRowPitch;
  uint32_t mySlicePitch;
};

// A region in pixels; right and bottom are exclusive.
struct GPU_Box
{
  uint32_t myLeft, myTop, myFront, myRight, myBottom, myBack;
};

struct GPU_InputElement
{
  const char* mySemantic; // "POSITION", "TEXCOORD", ...
  uint32_t mySemanticIndex;
  uint32_t myFormat;
  uint32_t mySlot;
  uint32_t myOffset;
};

enum GPU_Blend
{
  GPU_BLEND_ZERO = 1,
  GPU_BLEND_ONE = 2,
  GPU_BLEND_SRC_COLOR = 3,
  GPU_BLEND_INV_SRC_COLOR = 4,
  GPU_BLEND_SRC_ALPHA = 5,
  GPU_BLEND_INV_SRC_ALPHA = 6,
  GPU_BLEND_DEST_ALPHA = 7,
  GPU_BLEND_INV_DEST_ALPHA = 8,
  GPU_BLEND_DEST_COLOR = 9,
  GPU_BLEND_INV_DEST_COLOR = 10,
  GPU_BLEND_SRC_ALPHA_SAT = 11,
  GPU_BLEND_BLEND_FACTOR = 14,
  GPU_BLEND_INV_BLEND_FACTOR = 15,
};

enum GPU_BlendOp
{
  GPU_BLEND_OP_ADD = 1,
  GPU_BLEND_OP_SUBTRACT = 2,
  GPU_BLEND_OP_REV_SUBTRACT = 3,
  GPU_BLEND_OP_MIN = 4,
  GPU_BLEND_OP_MAX = 5,
};

struct GPU_BlendDesc
{
  bool myAlphaToCoverage;
  bool myBlendEnable[8];
  uint32_t mySrcBlend, myDestBlend, myBlendOp;
  uint32_t mySrcBlendAlpha, myDestBlendAlpha, myBlendOpAlpha;
  uint8_t myWriteMask[8]; // bit 0 red, 1 green, 2 blue, 3 alpha
};

// Comparison functions and stencil operations use the Direct3D values.
enum GPU_Compare
{
  GPU_COMPARE_NEVER = 1,
  GPU_COMPARE_LESS = 2,
  GPU_COMPARE_EQUAL = 3,
  GPU_COMPARE_LESS_EQUAL = 4,
  GPU_COMPARE_GREATER = 5,
  GPU_COMPARE_NOT_EQUAL = 6,
  GPU_COMPARE_GREATER_EQUAL = 7,
  GPU_COMPARE_ALWAYS = 8,
};

enum GPU_StencilOp
{
  GPU_STENCIL_KEEP = 1,
  GPU_STENCIL_ZERO = 2,
  GPU_STENCIL_REPLACE = 3,
  GPU_STENCIL_INCR_SAT = 4,
  GPU_STENCIL_DECR_SAT = 5,
  GPU_STENCIL_INVERT = 6,
  GPU_STENCIL_INCR = 7,
  GPU_STENCIL_DECR = 8,
};

struct GPU_StencilFace
{
  uint32_t myFailOp, myDepthFailOp, myPassOp, myFunc;
};

struct GPU_DepthStencilDesc
{
  bool myDepthEnable;
  bool myDepthWrite;
  uint32_t myDepthFunc;
  bool myStencilEnable;
  uint8_t myStencilReadMask, myStencilWriteMask;
  GPU_StencilFace myFront, myBack;
};

enum GPU_Fill
{
  GPU_FILL_WIREFRAME = 2,
  GPU_FILL_SOLID = 3,
};

enum GPU_Cull
{
  GPU_CULL_NONE = 1,
  GPU_CULL_FRONT = 2,
  GPU_CULL_BACK = 3,
};

struct GPU_RasterizerDesc
{
  uint32_t myFillMode, myCullMode;
  bool myFrontCounterClockwise;
  int32_t myDepthBias; // in units of the depth format's smallest step
  float myDepthBiasClamp, mySlopeScaledDepthBias;
  bool myDepthClipEnable, myScissorEnable, myMultisampleEnable, myAntialiasedLineEnable;
};

enum GPU_Filter
{
  GPU_FILTER_POINT = 0,
  GPU_FILTER_LINEAR = 1,
  GPU_FILTER_ANISOTROPIC = 2,
};

enum GPU_Address
{
  GPU_ADDRESS_WRAP = 1,
  GPU_ADDRESS_MIRROR = 2,
  GPU_ADDRESS_CLAMP = 3,
  GPU_ADDRESS_BORDER = 4,
};

struct GPU_SamplerDesc
{
  uint32_t myMinFilter, myMagFilter, myMipFilter;
  uint32_t myAddressU, myAddressV, myAddressW;
  float myMipLodBias;
  uint32_t myMaxAnisotropy;
  uint32_t myCompareFunc;
  float myBorderColor[4];
  float myMinLod, myMaxLod;
};

enum GPU_Topology
{
  GPU_TOPOLOGY_POINT_LIST = 1,
  GPU_TOPOLOGY_LINE_LIST = 2,
  GPU_TOPOLOGY_LINE_STRIP = 3,
  GPU_TOPOLOGY_TRIANGLE_LIST = 4,
  GPU_TOPOLOGY_TRIANGLE_STRIP = 5,
};

struct GPU_Viewport
{
  int32_t myX, myY;
  uint32_t myWidth, myHeight;
  float myMinDepth, myMaxDepth;
};

struct GPU_Rect
{
  int32_t myLeft, myTop, myRight, myBottom;
};

enum GPU_Query
{
  GPU_QUERY_EVENT = 0,
  GPU_QUERY_OCCLUSION = 1,
  GPU_QUERY_TIMESTAMP = 2,
};

enum GPU_QueryResult
{
  GPU_QUERY_READY,     // the data was written
  GPU_QUERY_NOT_READY, // ask again
  GPU_QUERY_FAILED,    // bad handle, wrong size or a removed device
};

enum GPU_Clear
{
  GPU_CLEAR_DEPTH = 1,
  GPU_CLEAR_STENCIL = 2,
};

// Where the device shows its first swap chain. Without a window (and on the
// recording device) the back buffer is an off-screen target.
enum GPU_Surface
{
  GPU_SURFACE_OFFSCREEN, // EGL without surface: nothing is shown
  GPU_SURFACE_WINDOW,    // a window of its own (SDL2 under X)
  GPU_SURFACE_ADOPTED,   // the native (X11) window in myNativeWindow
};

struct GPU_DeviceDesc
{
  uint32_t mySurface;
  uintptr_t myNativeWindow;
  uint32_t myWidth, myHeight; // of a window of its own
  const char* myTitle;
};

struct GPU_SwapChainDesc
{
  uint32_t myWidth, myHeight;
  uint32_t myFormat;
  uint32_t mySampleCount;
  // The first swap chain shows in the device's surface; later ones with this
  // flag get a window of their own (an extra screen), at myX, myY.
  bool myOwnWindowFlag;
  int32_t myX, myY;
  const char* myTitle;
};

// A display mode of an output; the refresh rate is a fraction, as DXGI gives it.
struct GPU_DisplayMode
{
  uint32_t myWidth, myHeight;
  uint32_t myRefreshNumerator, myRefreshDenominator;
  uint32_t myFormat;
};

// What the device says of its adapter.
struct GPU_AdapterDesc
{
  std::string myDescription;
  uint32_t myVendorId, myDeviceId;
  uint32_t myOutputCount;
};

// Calls a device counts; the recording device also logs them by name.
enum GPU_Counter
{
  GPU_COUNT_DRAWS,
  GPU_COUNT_STATE_CHANGES, // shader, state object, layout, buffer, view and sampler bindings
  GPU_COUNT_MAPS,
  GPU_COUNT_UPDATES,
  GPU_COUNT_COPIES,
  GPU_COUNT_CREATES,
  GPU_COUNT_RELEASES,
  GPU_COUNT_PRESENTS,
  GPU_COUNT_NUM,
};

class GPU_Device
{
public:
  virtual ~GPU_Device() {}

  // "record" or "gl33".
  virtual const char* GetKind() const = 0;
  // What failed last, for the caller's log.
  const std::string& GetLastError() const { return myLastError; }
  uint64_t GetCount(GPU_Counter aCounter) const { return myCounts[aCounter]; }
  void ResetCounts();
  // 0 while the device works; after a removal every creation fails, maps
  // fail, queries fail and draws do nothing, until the device is destroyed.
  virtual uint32_t GetRemovedReason() const { return myRemovedReason; }
  // Makes the device behave as removed (as a driver reset would).
  void SimulateRemoval(uint32_t aReason) { myRemovedReason = aReason; }
  // Live objects of the device.
  virtual uint32_t GetLiveObjectCount() const = 0;

  // Swap chain: its back buffer is a texture bindable as render target and,
  // without multisampling, as shader resource.
  virtual GPU_Handle CreateSwapChain(const GPU_SwapChainDesc& aDesc) = 0;
  virtual GPU_Handle GetBackBuffer(GPU_Handle aSwapChain) = 0;
  virtual bool Present(GPU_Handle aSwapChain, uint32_t aSyncInterval) = 0;

  virtual GPU_Handle CreateBuffer(const GPU_BufferDesc& aDesc, const void* someInitialData) = 0;
  // someInitialData: one entry per sub-resource (levels of slice 0 first), or null.
  virtual GPU_Handle CreateTexture2D(const GPU_TextureDesc& aDesc, const GPU_SubresourceData* someInitialData) = 0;
  virtual bool GetTextureDesc(GPU_Handle aTexture, GPU_TextureDesc* aDescOut) const = 0;
  virtual GPU_Handle CreateShaderResourceView(GPU_Handle aTexture) = 0;
  virtual GPU_Handle CreateRenderTargetView(GPU_Handle aTexture) = 0;
  virtual GPU_Handle CreateDepthStencilView(GPU_Handle aTexture) = 0;
  // GLSL from GPU_TranslateHlsl; null with the compiler's log in GetLastError.
  virtual GPU_Handle CreateVertexShader(const char* aGlsl) = 0;
  virtual GPU_Handle CreatePixelShader(const char* aGlsl) = 0;
  // The elements are matched with the vertex shader's inputs by semantic.
  virtual GPU_Handle CreateInputLayout(const GPU_InputElement* someElements, uint32_t aCount,
                                       GPU_Handle aVertexShader) = 0;
  virtual GPU_Handle CreateBlendState(const GPU_BlendDesc& aDesc) = 0;
  virtual GPU_Handle CreateDepthStencilState(const GPU_DepthStencilDesc& aDesc) = 0;
  virtual GPU_Handle CreateRasterizerState(const GPU_RasterizerDesc& aDesc) = 0;
  virtual GPU_Handle CreateSamplerState(const GPU_SamplerDesc& aDesc) = 0;
  virtual GPU_Handle CreateQuery(uint32_t aQueryType) = 0;
  // Releases any object; bindings of it become none.
  virtual void Release(GPU_Handle anObject) = 0;

  // Buffers: sub-resource 0. Textures: level + slice · levels.
  virtual bool Map(GPU_Handle aResource, uint32_t aSubresource, uint32_t aMapType, GPU_Mapped* aMappedOut) = 0;
  virtual void Unmap(GPU_Handle aResource, uint32_t aSubresource) = 0;
  // aBox null: the whole sub-resource (buffers: x is the byte offset).
  virtual void UpdateSubresource(GPU_Handle aResource, uint32_t aSubresource, const GPU_Box* aBox,
                                 const void* someData, uint32_t aRowPitch, uint32_t aSlicePitch) = 0;
  virtual void CopyResource(GPU_Handle aDest, GPU_Handle aSource) = 0;
  virtual void CopySubresourceRegion(GPU_Handle aDest, uint32_t aDestSubresource, uint32_t anX, uint32_t aY,
                                     GPU_Handle aSource, uint32_t aSourceSubresource, const GPU_Box* aSourceBox) = 0;
  virtual void ResolveSubresource(GPU_Handle aDest, uint32_t aDestSubresource, GPU_Handle aSource,
                                  uint32_t aSourceSubresource, uint32_t aFormat) = 0;

  // Pipeline state; unbound slots are 0.
  virtual void SetInputLayout(GPU_Handle aLayout) = 0;
  virtual void SetVertexBuffers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someBuffers,
                                const uint32_t* someStrides, const uint32_t* someOffsets) = 0;
  virtual void SetIndexBuffer(GPU_Handle aBuffer, uint32_t aFormat, uint32_t anOffset) = 0;
  virtual void SetPrimitiveTopology(uint32_t aTopology) = 0;
  virtual void SetVertexShader(GPU_Handle aShader) = 0;
  virtual void SetPixelShader(GPU_Handle aShader) = 0;
  virtual void SetVSConstantBuffers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someBuffers) = 0;
  virtual void SetPSConstantBuffers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someBuffers) = 0;
  virtual void SetPSShaderResources(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someViews) = 0;
  virtual void SetPSSamplers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someSamplers) = 0;
  virtual void SetBlendState(GPU_Handle aState, const float aBlendFactor[4], uint32_t aSampleMask) = 0;
  virtual void SetDepthStencilState(GPU_Handle aState, uint32_t aStencilRef) = 0;
  virtual void SetRasterizerState(GPU_Handle aState) = 0;
  virtual void SetViewport(const GPU_Viewport& aViewport) = 0;
  virtual void SetScissorRect(const GPU_Rect& aRect) = 0;
  virtual void SetRenderTargets(uint32_t aCount, const GPU_Handle* someTargetViews, GPU_Handle aDepthStencilView) = 0;
  // Every binding back to none and every state to its default.
  virtual void ClearState() = 0;

  virtual void ClearRenderTargetView(GPU_Handle aView, const float aColor[4]) = 0;
  virtual void ClearDepthStencilView(GPU_Handle aView, uint32_t aClearFlags, float aDepth, uint8_t aStencil) = 0;
  virtual void Draw(uint32_t aVertexCount, uint32_t aFirstVertex) = 0;
  virtual void DrawIndexed(uint32_t anIndexCount, uint32_t aFirstIndex, int32_t aBaseVertex) = 0;
  virtual void Flush() = 0;

  virtual void Begin(GPU_Handle aQuery) = 0;
  virtual void End(GPU_Handle aQuery) = 0;
  // Occlusion: uint64_t samples; timestamp: uint64_t nanoseconds; event: a
  // 32-bit bool. aDataSize must match.
  virtual GPU_QueryResult GetData(GPU_Handle aQuery, void* someData, uint32_t aDataSize) = 0;

  // ---- Adapter, outputs and modes; multisampling; swap-chain size and full screen ----------
  virtual bool GetAdapterDesc(GPU_AdapterDesc* aDescOut) const { return false; }
  // The modes of an output in aFormat (0: any), smallest first, each once.
  virtual bool GetDisplayModes(uint32_t anOutput, uint32_t aFormat, std::vector<GPU_DisplayMode>* aModesOut) const
  {
    return false;
  }
  // Quality levels of aSampleCount samples per pixel of aFormat for render
  // targets and back buffers; 0 when the count is not offered (1 sample: 1).
  virtual uint32_t CheckMultisampleQualityLevels(uint32_t aFormat, uint32_t aSampleCount) const
  {
    return aSampleCount == 1 ? 1 : 0;
  }
  // The back buffer (same handle, contents undefined) takes the new size; 0
  // keeps that side. Views of it stay valid.
  virtual bool ResizeBuffers(GPU_Handle aSwapChain, uint32_t aWidth, uint32_t aHeight)
  {
    return Fail("ResizeBuffers: not offered by this device");
  }
  // The window a swap chain shows in takes the new size (its back buffer does not).
  virtual bool ResizeTarget(GPU_Handle aSwapChain, uint32_t aWidth, uint32_t aHeight)
  {
    return Fail("ResizeTarget: not offered by this device");
  }
  // Full screen on the output the window is on, or windowed again.
  virtual bool SetFullscreenState(GPU_Handle aSwapChain, bool aFullscreenFlag)
  {
    return Fail("SetFullscreenState: not offered by this device");
  }
  virtual bool GetFullscreenState(GPU_Handle aSwapChain) const { return false; }

protected:
  void Count(GPU_Counter aCounter) { ++myCounts[aCounter]; }
  bool Fail(const std::string& aMessage)
  {
    myLastError = aMessage;
    return false;
  }

  std::string myLastError;
  uint32_t myRemovedReason = 0;
  uint64_t myCounts[GPU_COUNT_NUM] = {};
};

// The device of the kind ("record" or "gl33"); null with *anErrorOut set when
// that device cannot be made (no display, no GL 3.3, no EGL).
GPU_Device* GPU_CreateDevice(const char* aKind, const GPU_DeviceDesc& aDesc, std::string* anErrorOut);

// The recording device's call log: one line per call ("Draw 3 0"), oldest
// first; empty for other devices or while logging is off.
void GPU_SetCallLogging(GPU_Device* aDevice, bool anOnFlag);
const std::vector<std::string>* GPU_GetCallLog(GPU_Device* aDevice);
// The bytes the recording device keeps for a buffer or sub-resource, to check
// what callers wrote; null for other devices and unknown handles.
const std::vector<uint8_t>* GPU_GetRecordedData(GPU_Device* aDevice, GPU_Handle aResource, uint32_t aSubresource);
// The description a blend state of the recording device was made from;
// false for other devices and handles that are no blend state.
bool GPU_GetRecordedBlendDesc(GPU_Device* aDevice, GPU_Handle aState, GPU_BlendDesc* aDescOut);

// What the recording device reports of its output and multisampling
// (process-wide; null or 0 restore the defaults: 640x480 to 1600x1200 at 60
// and 75 Hz in R8G8B8A8 and B8G8R8A8; 2 and 8 samples with 1 quality level,
// 4 samples with 8).
void GPU_SetRecordDisplayModes(const GPU_DisplayMode* someModes, uint32_t aCount);
void GPU_SetRecordMultisampleLevels(uint32_t aSampleCount, uint32_t aLevels);
void GPU_ResetRecordMultisampleLevels();

// Writes a texture's top level (R8G8B8A8 or B8G8R8A8) as a 24-bit BMP
// (aJpegQuality 0) or a JPG of that quality (1 to 100). The pixels are read
// through a staging copy on the device.
bool GPU_SaveTextureToFile(GPU_Device* aDevice, GPU_Handle aTexture, const char* aPath, int aJpegQuality,
                           std::string* anErrorOut);
// Writes width x height pixels of red, green, blue (top row first) as a JPG
// of that quality (1 to 100, 4:4:4), for pictures read back without a device.
bool GPU_WriteJpegFile(const char* aPath, const uint8_t* someRgb, uint32_t aWidth, uint32_t aHeight, int aQuality,
                       std::string* anErrorOut);
