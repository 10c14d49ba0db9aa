// The gl33 device's class and the tables it shares between its files: the
// GL formats and enums of the device's neutral values, the objects it keeps
// and the floating-point scope every call into Mesa runs in.
#pragma once

#include <cfenv>
#include <cstring>
#include <map>
#include <tuple>

#include <epoxy/gl.h>

#include "gpu_common.h"
#include "gpu_gl33context.h"

namespace GPU_Gl33Detail
{
// Same job as the scope in gpu_gl33context.cpp, here for the device's own GL calls, such as
// glFlush in Flush. FE_DFL_ENV means rounding to nearest and no trapping; the saved environment
// returns on every way out of the block.
struct locDefaultFpu
{
  fenv_t mySaved;
  locDefaultFpu()
  {
    fegetenv(&mySaved);
    fesetenv(FE_DFL_ENV);
  }
  ~locDefaultFpu() { fesetenv(&mySaved); }
};

// How GL stores and transfers one neutral format. For block formats myFormat and myType are 0,
// since glCompressedTexImage2D takes only the internal format; test myCompressed before passing
// them to an upload.
struct locGlFormat
{
  GLenum myInternal, myFormat, myType;
  bool myCompressed;
};

// Returns false and leaves *aFormatOut as it was for a format without a GL match here, so callers
// have to check the result before reading it.
inline bool locTextureFormat(uint32_t aFormat, locGlFormat* aFormatOut)
{
  switch (aFormat)
  {
  case GPU_FORMAT_R8G8B8A8_UNORM: *aFormatOut = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false}; return true;
  // Stored like the RGBA format; GL_BGRA makes GL swap red and blue during transfers. The bytes 10
  // 20 30 FF, blue first, arrive as red 30, green 20, blue 10.
  case GPU_FORMAT_B8G8R8A8_UNORM: *aFormatOut = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false}; return true;
  case GPU_FORMAT_B5G6R5_UNORM: *aFormatOut = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false}; return true;
  // Blue sits in the low five bits and alpha in bit 15: GL_BGRA names blue first, and the _REV
  // type fills from the low end. So 0x801F is opaque blue.
  case GPU_FORMAT_B5G5R5A1_UNORM: *aFormatOut = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
  case GPU_FORMAT_R16_FLOAT: *aFormatOut = {GL_R16F, GL_RED, GL_HALF_FLOAT, false}; return true;
  case GPU_FORMAT_R16G16B16A16_FLOAT: *aFormatOut = {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, false}; return true;
  case GPU_FORMAT_R32_FLOAT: *aFormatOut = {GL_R32F, GL_RED, GL_FLOAT, false}; return true;
  case GPU_FORMAT_R32G32B32A32_FLOAT: *aFormatOut = {GL_RGBA32F, GL_RGBA, GL_FLOAT, false}; return true;
  case GPU_FORMAT_D24_UNORM_S8_UINT: *aFormatOut = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false}; return true;
  case GPU_FORMAT_D16_UNORM: *aFormatOut = {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false}; return true;
  // The RGBA form of DXT1 is used so that blocks with the one-bit alpha code decode as
  // transparent, where the RGB form would give opaque black.
  case GPU_FORMAT_BC1_UNORM: *aFormatOut = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true}; return true;
  case GPU_FORMAT_BC2_UNORM: *aFormatOut = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true}; return true;
  case GPU_FORMAT_BC3_UNORM: *aFormatOut = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true}; return true;
  default: return false;
  }
}

struct locAttribFormat
{
  GLint myComponents;
  GLenum myType;
  GLboolean myNormalized;
};

// Integer formats reach float inputs as their values (0 to 255 for bytes),
// as the Direct3D 9 shaders the renderer writes expect of UBYTE4.
inline bool locVertexFormat(uint32_t aFormat, locAttribFormat* aFormatOut)
{
  switch (aFormat)
  {
  case GPU_FORMAT_R32G32B32A32_FLOAT: *aFormatOut = {4, GL_FLOAT, GL_FALSE}; return true;
  case GPU_FORMAT_R32G32B32_FLOAT: *aFormatOut = {3, GL_FLOAT, GL_FALSE}; return true;
  case GPU_FORMAT_R32G32_FLOAT: *aFormatOut = {2, GL_FLOAT, GL_FALSE}; return true;
  case GPU_FORMAT_R32_FLOAT: *aFormatOut = {1, GL_FLOAT, GL_FALSE}; return true;
  // Scaled to 0..1, so a byte of 255 reads as 1.0; the UINT line below hands the same byte over as
  // 255.0.
  case GPU_FORMAT_R8G8B8A8_UNORM: *aFormatOut = {4, GL_UNSIGNED_BYTE, GL_TRUE}; return true;
  case GPU_FORMAT_R8G8B8A8_UINT: *aFormatOut = {4, GL_UNSIGNED_BYTE, GL_FALSE}; return true;
  case GPU_FORMAT_R16G16_SINT: *aFormatOut = {2, GL_SHORT, GL_FALSE}; return true;
  case GPU_FORMAT_R16G16B16A16_SINT: *aFormatOut = {4, GL_SHORT, GL_FALSE}; return true;
  case GPU_FORMAT_R16G16B16A16_FLOAT: *aFormatOut = {4, GL_HALF_FLOAT, GL_FALSE}; return true;
  default: return false;
  }
}

// GPU_BLEND_BLEND_FACTOR becomes the constant colour, so it takes effect only together with
// glBlendColor. An unknown value gives GL_ONE and no error.
inline GLenum locBlendFactor(uint32_t aBlend)
{
  switch (aBlend)
  {
  case GPU_BLEND_ZERO: return GL_ZERO;
  case GPU_BLEND_ONE: return GL_ONE;
  case GPU_BLEND_SRC_COLOR: return GL_SRC_COLOR;
  case GPU_BLEND_INV_SRC_COLOR: return GL_ONE_MINUS_SRC_COLOR;
  case GPU_BLEND_SRC_ALPHA: return GL_SRC_ALPHA;
  case GPU_BLEND_INV_SRC_ALPHA: return GL_ONE_MINUS_SRC_ALPHA;
  case GPU_BLEND_DEST_ALPHA: return GL_DST_ALPHA;
  case GPU_BLEND_INV_DEST_ALPHA: return GL_ONE_MINUS_DST_ALPHA;
  case GPU_BLEND_DEST_COLOR: return GL_DST_COLOR;
  case GPU_BLEND_INV_DEST_COLOR: return GL_ONE_MINUS_DST_COLOR;
  case GPU_BLEND_SRC_ALPHA_SAT: return GL_SRC_ALPHA_SATURATE;
  case GPU_BLEND_BLEND_FACTOR: return GL_CONSTANT_COLOR;
  case GPU_BLEND_INV_BLEND_FACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
  default: return GL_ONE;
  }
}

inline GLenum locBlendOp(uint32_t anOp)
{
  switch (anOp)
  {
  case GPU_BLEND_OP_SUBTRACT: return GL_FUNC_SUBTRACT;
  case GPU_BLEND_OP_REV_SUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
  case GPU_BLEND_OP_MIN: return GL_MIN;
  case GPU_BLEND_OP_MAX: return GL_MAX;
  default: return GL_FUNC_ADD;
  }
}

inline GLenum locCompare(uint32_t aFunc)
{
  // Indexed by the neutral value itself, so the order of the entries is fixed: 2 gives GL_LESS and
  // 4 gives GL_LEQUAL. Both 0, a field left unset, and anything above 8 let every fragment pass.
  static const GLenum ourFuncs[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return aFunc <= 8 ? ourFuncs[aFunc] : GL_ALWAYS;
}

inline GLenum locStencilOp(uint32_t anOp)
{
  // Indexed like the table in locCompare. 4 and 5 stop at the ends of the range (GL_INCR, GL_DECR)
  // while 7 and 8 wrap: incrementing 255 stays 255 with 4 and becomes 0 with 7. Unset and
  // out-of-range values keep.
  static const GLenum ourOps[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return anOp <= 8 ? ourOps[anOp] : GL_KEEP;
}

inline GLenum locAddress(uint32_t anAddress)
{
  switch (anAddress)
  {
  case GPU_ADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
  case GPU_ADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
  case GPU_ADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
  default: return GL_REPEAT;
  }
}

// Triangle lists fall to the default together with unknown values, so a wrong topology draws as
// triangles instead of failing.
inline GLenum locTopology(uint32_t aTopology)
{
  switch (aTopology)
  {
  case GPU_TOPOLOGY_POINT_LIST: return GL_POINTS;
  case GPU_TOPOLOGY_LINE_LIST: return GL_LINES;
  case GPU_TOPOLOGY_LINE_STRIP: return GL_LINE_STRIP;
  case GPU_TOPOLOGY_TRIANGLE_STRIP: return GL_TRIANGLE_STRIP;
  default: return GL_TRIANGLES;
  }
}

// Says which fields of a locObject are in use. GPU_Gl33Device::Find compares it, so a handle of
// one kind passed where another is expected is treated like a missing one.
enum locKind
{
  KIND_SWAP_CHAIN,
  KIND_BUFFER,
  KIND_TEXTURE,
  KIND_SHADER_VIEW,
  KIND_TARGET_VIEW,
  KIND_DEPTH_VIEW,
  KIND_VERTEX_SHADER,
  KIND_PIXEL_SHADER,
  KIND_INPUT_LAYOUT,
  KIND_BLEND,
  KIND_DEPTH_STENCIL,
  KIND_RASTERIZER,
  KIND_SAMPLER,
  KIND_QUERY,
};

// One record for all kinds of device object, kept by value in myObjects. It has no destructor of
// its own: erasing the entry frees the memory here but not the GL object in myName or the sync in
// myFence, which have to be deleted first.
struct locObject
{
  locKind myKind;
  GLuint myName = 0; // buffer, texture, shader, sampler, query
  GLenum myTarget = 0;
  GPU_BufferDesc myBufferDesc = {};
  GPU_TextureDesc myTextureDesc = {};
  // Staging and dynamic textures keep their bytes here, one per sub-resource.
  std::vector<std::vector<uint8_t>> myMemory;
  std::vector<uint32_t> myMappedTypes; // 0 = not mapped
  GPU_Handle myResource = 0;           // views: the texture; swap chains: the back buffer
  GPU_Handle myResolveTexture = 0;     // swap chains with multisampling: what Present shows
  uint32_t myWindow = 0;               // swap chains: the window they show in
  bool myHasWindow = false;
  std::vector<GPU_ShaderInput> myInputs;
  std::vector<GPU_InputElement> myElements;
  std::vector<std::string> mySemantics;
  std::vector<int> myLocations;
  GPU_BlendDesc myBlend = {};
  GPU_DepthStencilDesc myDepthStencil = {};
  GPU_RasterizerDesc myRasterizer = {};
  uint32_t myQueryType = 0;
  GLsync myFence = nullptr;
  bool myQueryIssued = false;
};

// A linked pair of shaders, held in myPrograms under the two shader handles. The link result is
// kept apart from the name, since GL gives a program its name before it is linked and whatever the
// outcome of the link.
struct locProgram
{
  GLuint myName = 0;
  bool myLinked = false;
  // Texture unit and sampler slot of each texture read.
  std::vector<std::pair<uint32_t, uint32_t>> myPairs;
};

// One times source plus zero times destination: the new colour replaces the old one. Members not
// set here stay zero from the empty initialiser.
inline GPU_BlendDesc locDefaultBlend()
{
  GPU_BlendDesc locDesc = {};
  locDesc.mySrcBlend = locDesc.mySrcBlendAlpha = GPU_BLEND_ONE;
  locDesc.myDestBlend = locDesc.myDestBlendAlpha = GPU_BLEND_ZERO;
  locDesc.myBlendOp = locDesc.myBlendOpAlpha = GPU_BLEND_OP_ADD;
  for (uint8_t& locMask : locDesc.myWriteMask)
    locMask = 15;
  return locDesc;
}

// Nearer fragments win and write their depth. The two masks cover all eight stencil bits, and both
// faces keep their value whatever the outcome, so stencil changes nothing unless a caller's
// description asks for it.
inline GPU_DepthStencilDesc locDefaultDepthStencil()
{
  GPU_DepthStencilDesc locDesc = {};
  locDesc.myDepthEnable = true;
  locDesc.myDepthWrite = true;
  locDesc.myDepthFunc = GPU_COMPARE_LESS;
  locDesc.myStencilReadMask = locDesc.myStencilWriteMask = 0xFF;
  locDesc.myFront = locDesc.myBack = {GPU_STENCIL_KEEP, GPU_STENCIL_KEEP, GPU_STENCIL_KEEP, GPU_COMPARE_ALWAYS};
  return locDesc;
}

// Depth clipping has to be switched on by hand, because the empty initialiser would leave it off.
// Back faces are culled by default.
inline GPU_RasterizerDesc locDefaultRasterizer()
{
  GPU_RasterizerDesc locDesc = {};
  locDesc.myFillMode = GPU_FILL_SOLID;
  locDesc.myCullMode = GPU_CULL_BACK;
  locDesc.myDepthClipEnable = true;
  return locDesc;
}

// Callers hold handles, which Find turns into entries of myObjects. State is kept twice, once as
// the caller set it and once as GL has it, with dirty flags in between; a new setting therefore
// needs a member on the caller's side, a flag and a place where it is applied.
class GPU_Gl33Device : public GPU_Device
{
public:
  ~GPU_Gl33Device() override;
  bool Init(const GPU_DeviceDesc& aDesc, std::string* anErrorOut);

  const char* GetKind() const override { return "gl33"; }
  uint32_t GetLiveObjectCount() const override { return (uint32_t)myObjects.size(); }

  GPU_Handle CreateSwapChain(const GPU_SwapChainDesc& aDesc) override;
  GPU_Handle GetBackBuffer(GPU_Handle aSwapChain) override;
  bool Present(GPU_Handle aSwapChain, uint32_t aSyncInterval) override;
  GPU_Handle CreateBuffer(const GPU_BufferDesc& aDesc, const void* someInitialData) override;
  GPU_Handle CreateTexture2D(const GPU_TextureDesc& aDesc, const GPU_SubresourceData* someInitialData) override;
  bool GetTextureDesc(GPU_Handle aTexture, GPU_TextureDesc* aDescOut) const override;
  GPU_Handle CreateShaderResourceView(GPU_Handle aTexture) override { return CreateView(aTexture, KIND_SHADER_VIEW, GPU_BIND_SHADER_RESOURCE); }
  GPU_Handle CreateRenderTargetView(GPU_Handle aTexture) override { return CreateView(aTexture, KIND_TARGET_VIEW, GPU_BIND_RENDER_TARGET); }
  GPU_Handle CreateDepthStencilView(GPU_Handle aTexture) override { return CreateView(aTexture, KIND_DEPTH_VIEW, GPU_BIND_DEPTH_STENCIL); }
  GPU_Handle CreateVertexShader(const char* aGlsl) override { return CreateShader(aGlsl, KIND_VERTEX_SHADER); }
  GPU_Handle CreatePixelShader(const char* aGlsl) override { return CreateShader(aGlsl, KIND_PIXEL_SHADER); }
  GPU_Handle CreateInputLayout(const GPU_InputElement* someElements, uint32_t aCount, GPU_Handle aVertexShader) override;
  GPU_Handle CreateBlendState(const GPU_BlendDesc& aDesc) override;
  GPU_Handle CreateDepthStencilState(const GPU_DepthStencilDesc& aDesc) override;
  GPU_Handle CreateRasterizerState(const GPU_RasterizerDesc& aDesc) override;
  GPU_Handle CreateSamplerState(const GPU_SamplerDesc& aDesc) override;
  GPU_Handle CreateQuery(uint32_t aQueryType) override;
  void Release(GPU_Handle anObject) override;

  bool Map(GPU_Handle aResource, uint32_t aSubresource, uint32_t aMapType, GPU_Mapped* aMappedOut) override;
  void Unmap(GPU_Handle aResource, uint32_t aSubresource) override;
  void UpdateSubresource(GPU_Handle aResource, uint32_t aSubresource, const GPU_Box* aBox, const void* someData,
                         uint32_t aRowPitch, uint32_t aSlicePitch) override;
  void CopyResource(GPU_Handle aDest, GPU_Handle aSource) override;
  void CopySubresourceRegion(GPU_Handle aDest, uint32_t aDestSubresource, uint32_t anX, uint32_t aY, GPU_Handle aSource,
                             uint32_t aSourceSubresource, const GPU_Box* aSourceBox) override;
  // A multisampled source is resolved by a blit (through a texture of
  // ours for a staging destination); others are copied.
  void ResolveSubresource(GPU_Handle aDest, uint32_t aDestSubresource, GPU_Handle aSource, uint32_t aSourceSubresource,
                          uint32_t aFormat) override;
  bool GetAdapterDesc(GPU_AdapterDesc* aDescOut) const override;
  bool GetDisplayModes(uint32_t anOutput, uint32_t aFormat, std::vector<GPU_DisplayMode>* aModesOut) const override;
  uint32_t CheckMultisampleQualityLevels(uint32_t aFormat, uint32_t aSampleCount) const override;
  bool ResizeBuffers(GPU_Handle aSwapChain, uint32_t aWidth, uint32_t aHeight) override;
  bool ResizeTarget(GPU_Handle aSwapChain, uint32_t aWidth, uint32_t aHeight) override;
  bool SetFullscreenState(GPU_Handle aSwapChain, bool aFullscreenFlag) override;
  bool GetFullscreenState(GPU_Handle aSwapChain) const override;

  void SetInputLayout(GPU_Handle aLayout) override;
  void SetVertexBuffers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someBuffers, const uint32_t* someStrides,
                        const uint32_t* someOffsets) override;
  void SetIndexBuffer(GPU_Handle aBuffer, uint32_t aFormat, uint32_t anOffset) override;
  // Translated at once and needs no dirty flag: GL takes the primitive type as an argument of each
  // draw call.
  void SetPrimitiveTopology(uint32_t aTopology) override { myTopology = locTopology(aTopology); }
  void SetVertexShader(GPU_Handle aShader) override;
  void SetPixelShader(GPU_Handle aShader) override;
  // Both stages share SetConstantBuffers; the base of 0 for vertex and 8 for pixel shaders tells
  // them apart, so slot 2 of one does not stand for slot 2 of the other.
  void SetVSConstantBuffers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someBuffers) override { SetConstantBuffers(0, aFirstSlot, aCount, someBuffers); }
  void SetPSConstantBuffers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someBuffers) override { SetConstantBuffers(8, aFirstSlot, aCount, someBuffers); }
  void SetPSShaderResources(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someViews) override;
  void SetPSSamplers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someSamplers) override;
  void SetBlendState(GPU_Handle aState, const float aBlendFactor[4], uint32_t aSampleMask) override;
  void SetDepthStencilState(GPU_Handle aState, uint32_t aStencilRef) override;
  void SetRasterizerState(GPU_Handle aState) override;
  void SetViewport(const GPU_Viewport& aViewport) override;
  void SetScissorRect(const GPU_Rect& aRect) override;
  void SetRenderTargets(uint32_t aCount, const GPU_Handle* someTargetViews, GPU_Handle aDepthStencilView) override;
  void ClearState() override;
  void ClearRenderTargetView(GPU_Handle aView, const float aColor[4]) override;
  void ClearDepthStencilView(GPU_Handle aView, uint32_t aClearFlags, float aDepth, uint8_t aStencil) override;
  void Draw(uint32_t aVertexCount, uint32_t aFirstVertex) override;
  void DrawIndexed(uint32_t anIndexCount, uint32_t aFirstIndex, int32_t aBaseVertex) override;
  void Flush() override
  {
    locDefaultFpu locFpu;
    glFlush();
  }
  void Begin(GPU_Handle aQuery) override;
  void End(GPU_Handle aQuery) override;
  GPU_QueryResult GetData(GPU_Handle aQuery, void* someData, uint32_t aDataSize) override;

private:
  // Null for an unknown handle, for handle 0 and for an entry of another kind. The pointer stays
  // good while other objects are added or released, as std::map does not move its nodes, but ends
  // with the entry's own erasure. Not callable from the const methods.
  locObject* Find(GPU_Handle aHandle, locKind aKind)
  {
    auto locIt = myObjects.find(aHandle);
    return locIt != myObjects.end() && locIt->second.myKind == aKind ? &locIt->second : nullptr;
  }
  // Handles count up from 1, which leaves 0 free to mean none. The record is moved from, so the
  // caller must not read it afterwards.
  GPU_Handle Add(locObject&& anObject)
  {
    const GPU_Handle locHandle = ++myLastHandle;
    myObjects.emplace(locHandle, std::move(anObject));
    Count(GPU_COUNT_CREATES);
    return locHandle;
  }
  // A guard for the start of a call: true means the device is gone and the failure has been
  // reported under the name in aCall, as in "Map: the device was removed", so the caller only has
  // to return.
  bool Removed(const char* aCall)
  {
    if (!myRemovedReason)
      return false;
    Fail(std::string(aCall) + ": the device was removed");
    return true;
  }
  GPU_Handle CreateView(GPU_Handle aTexture, locKind aKind, uint32_t aBind);
  GPU_Handle CreateShader(const char* aGlsl, locKind aKind);
  void SetConstantBuffers(uint32_t aBase, uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someBuffers);
  // A framebuffer with these attachments (0 = none), made on first use.
  GLuint Framebuffer(GPU_Handle aColorTexture, uint32_t aLevel, GPU_Handle aDepthTexture);
  void BindTargets();
  // Multisampled render targets and back buffers (GL_TEXTURE_2D_MULTISAMPLE).
  GPU_Handle CreateMultisampledTexture(const GPU_TextureDesc& aDesc);
  // The single-sampled texture a swap chain's picture is in (resolved first
  // when its back buffer is multisampled).
  GPU_Handle ShownTexture(locObject& aChain);
  bool PrepareDraw();
  locProgram* Program();
  void ApplyBlend();
  void ApplyDepthStencil();
  void ApplyRasterizer();
  void ApplyVertexInput();
  void ReadTexture(locObject& aTexture, uint32_t aLevel, const GPU_Box& aBox, void* aDest, uint32_t aDestPitch);
  void WriteTexture(locObject& aTexture, uint32_t aSubresource, const GPU_Box& aBox, const void* someData, uint32_t aPitch);
  // The two texture paths of CopySubresourceRegion between device textures:
  // read back and written again (block formats, cube faces, depth), or a
  // framebuffer blit.
  void CopyTextureThroughMemory(locObject& aDest, uint32_t aDestSubresource, locObject& aSource,
                                uint32_t aSourceSubresource, const GPU_Box& aBox, uint32_t anX, uint32_t aY);
  void BlitTextureRegion(GPU_Handle aDest, uint32_t aDestLevel, GPU_Handle aSource, uint32_t aSourceLevel,
                         const GPU_Box& aBox, uint32_t anX, uint32_t aY);
  void ForgetBindings(GPU_Handle anObject);

  // The destructor body of the device runs before any member is destroyed, so GL objects can still
  // be deleted there; once this member goes, the context goes too.
  GPU_Gl33Context myContext;
  std::map<GPU_Handle, locObject> myObjects;
  GPU_Handle myLastHandle = 0;
  bool myFirstSwapChainMade = false;
  GLuint myVertexArray = 0;
  std::map<std::pair<GPU_Handle, GPU_Handle>, locProgram> myPrograms;
  // Keyed by colour texture, level and depth texture. Entries name textures by handle, so one
  // whose texture is released has to leave as well.
  std::map<std::tuple<GPU_Handle, uint32_t, GPU_Handle>, GLuint> myFramebuffers;
  GLuint myMultiFramebuffer = 0;
  // The sample counts GL offers for colour targets (queried once).
  mutable std::vector<uint32_t> mySampleCounts;
  // Mutable so that a const query can fill the list on first use; the flag is needed because an
  // empty list may be the true answer.
  mutable bool mySampleCountsKnown = false;

  // What the caller asked for.
  GPU_Handle myLayout = 0;
  GPU_Handle myVertexBuffers[16] = {};
  uint32_t myStrides[16] = {};
  uint32_t myOffsets[16] = {};
  GPU_Handle myIndexBuffer = 0;
  uint32_t myIndexFormat = GPU_FORMAT_R16_UINT;
  uint32_t myIndexOffset = 0;
  GLenum myTopology = GL_TRIANGLES;
  GPU_Handle myVertexShader = 0;
  GPU_Handle myPixelShader = 0;
  GPU_Handle myViews[16] = {};
  GPU_Handle mySamplers[16] = {};
  GPU_Handle myBlendState = 0;
  float myBlendFactor[4] = {1, 1, 1, 1};
  GPU_Handle myDepthStencilState = 0;
  uint32_t myStencilRef = 0;
  GPU_Handle myRasterizerState = 0;
  GPU_Handle myTargets[8] = {};
  uint32_t myTargetCount = 0;
  GPU_Handle myDepthTarget = 0;

  // What GL has; the flags say what must be sent again.
  bool myInputDirty = true;
  // The flags start true because nothing has been sent to a new context yet.
  bool myProgramDirty = true;
  bool myTexturesDirty = true;
  bool myBlendDirty = true;
  bool myDepthStencilDirty = true;
  bool myRasterizerDirty = true;
  bool myTargetsDirty = true;
  GLuint myBoundProgram = 0;
  int myEnabledAttributes = 0;
  GPU_BlendDesc myGlBlend = {};
  GPU_DepthStencilDesc myGlDepthStencil = {};
  uint32_t myGlStencilRef = 0;
  GPU_RasterizerDesc myGlRasterizer = {};
  // The zeroed copies above are not what a new GL context holds. While this is false they must not
  // be compared with a wanted state, or a setting equal to zero would be skipped as already sent.
  bool myGlStatesKnown = false;
};
} // namespace GPU_Gl33Detail
