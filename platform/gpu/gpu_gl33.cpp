// The gl33 device: Direct3D 10 style calls over OpenGL 3.3 core. State
// objects are kept as descriptions and sent to GL at the next draw only where
// they differ from what GL has; programs are linked per vertex and pixel
// shader pair on first use. Direct3D conventions are made here: clip control
// with upper-left origin and depth 0 to 1, clockwise front faces, back buffers
// as textures shown upside up by a flipped blit at Present.
#include <cfenv>
#include <cstring>
#include <map>
#include <memory>

#include <epoxy/gl.h>

#include "gpu_common.h"
#include "gpu_gl33context.h"

namespace
{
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

struct locGlFormat
{
  GLenum myInternal, myFormat, myType;
  bool myCompressed;
};

bool locTextureFormat(uint32_t aFormat, locGlFormat* aFormatOut)
{
  switch (aFormat)
  {
  case GPU_FORMAT_R8G8B8A8_UNORM: *aFormatOut = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false}; return true;
  case GPU_FORMAT_B8G8R8A8_UNORM: *aFormatOut = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false}; return true;
  case GPU_FORMAT_B5G6R5_UNORM: *aFormatOut = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false}; return true;
  case GPU_FORMAT_B5G5R5A1_UNORM: *aFormatOut = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
  case GPU_FORMAT_R16_FLOAT: *aFormatOut = {GL_R16F, GL_RED, GL_HALF_FLOAT, false}; return true;
  case GPU_FORMAT_R16G16B16A16_FLOAT: *aFormatOut = {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, false}; return true;
  case GPU_FORMAT_R32_FLOAT: *aFormatOut = {GL_R32F, GL_RED, GL_FLOAT, false}; return true;
  case GPU_FORMAT_R32G32B32A32_FLOAT: *aFormatOut = {GL_RGBA32F, GL_RGBA, GL_FLOAT, false}; return true;
  case GPU_FORMAT_D24_UNORM_S8_UINT: *aFormatOut = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false}; return true;
  case GPU_FORMAT_D16_UNORM: *aFormatOut = {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false}; return true;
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
bool locVertexFormat(uint32_t aFormat, locAttribFormat* aFormatOut)
{
  switch (aFormat)
  {
  case GPU_FORMAT_R32G32B32A32_FLOAT: *aFormatOut = {4, GL_FLOAT, GL_FALSE}; return true;
  case GPU_FORMAT_R32G32B32_FLOAT: *aFormatOut = {3, GL_FLOAT, GL_FALSE}; return true;
  case GPU_FORMAT_R32G32_FLOAT: *aFormatOut = {2, GL_FLOAT, GL_FALSE}; return true;
  case GPU_FORMAT_R32_FLOAT: *aFormatOut = {1, GL_FLOAT, GL_FALSE}; return true;
  case GPU_FORMAT_R8G8B8A8_UNORM: *aFormatOut = {4, GL_UNSIGNED_BYTE, GL_TRUE}; return true;
  case GPU_FORMAT_R8G8B8A8_UINT: *aFormatOut = {4, GL_UNSIGNED_BYTE, GL_FALSE}; return true;
  case GPU_FORMAT_R16G16_SINT: *aFormatOut = {2, GL_SHORT, GL_FALSE}; return true;
  case GPU_FORMAT_R16G16B16A16_SINT: *aFormatOut = {4, GL_SHORT, GL_FALSE}; return true;
  case GPU_FORMAT_R16G16B16A16_FLOAT: *aFormatOut = {4, GL_HALF_FLOAT, GL_FALSE}; return true;
  default: return false;
  }
}

GLenum locBlendFactor(uint32_t aBlend)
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

GLenum locBlendOp(uint32_t anOp)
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

GLenum locCompare(uint32_t aFunc)
{
  static const GLenum ourFuncs[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return aFunc <= 8 ? ourFuncs[aFunc] : GL_ALWAYS;
}

GLenum locStencilOp(uint32_t anOp)
{
  static const GLenum ourOps[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return anOp <= 8 ? ourOps[anOp] : GL_KEEP;
}

GLenum locAddress(uint32_t anAddress)
{
  switch (anAddress)
  {
  case GPU_ADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
  case GPU_ADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
  case GPU_ADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
  default: return GL_REPEAT;
  }
}

GLenum locTopology(uint32_t aTopology)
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

struct locProgram
{
  GLuint myName = 0;
  bool myLinked = false;
  // Texture unit and sampler slot of each texture read.
  std::vector<std::pair<uint32_t, uint32_t>> myPairs;
};

GPU_BlendDesc locDefaultBlend()
{
  GPU_BlendDesc locDesc = {};
  locDesc.mySrcBlend = locDesc.mySrcBlendAlpha = GPU_BLEND_ONE;
  locDesc.myDestBlend = locDesc.myDestBlendAlpha = GPU_BLEND_ZERO;
  locDesc.myBlendOp = locDesc.myBlendOpAlpha = GPU_BLEND_OP_ADD;
  for (uint8_t& locMask : locDesc.myWriteMask)
    locMask = 15;
  return locDesc;
}

GPU_DepthStencilDesc locDefaultDepthStencil()
{
  GPU_DepthStencilDesc locDesc = {};
  locDesc.myDepthEnable = true;
  locDesc.myDepthWrite = true;
  locDesc.myDepthFunc = GPU_COMPARE_LESS;
  locDesc.myStencilReadMask = locDesc.myStencilWriteMask = 0xFF;
  locDesc.myFront = locDesc.myBack = {GPU_STENCIL_KEEP, GPU_STENCIL_KEEP, GPU_STENCIL_KEEP, GPU_COMPARE_ALWAYS};
  return locDesc;
}

GPU_RasterizerDesc locDefaultRasterizer()
{
  GPU_RasterizerDesc locDesc = {};
  locDesc.myFillMode = GPU_FILL_SOLID;
  locDesc.myCullMode = GPU_CULL_BACK;
  locDesc.myDepthClipEnable = true;
  return locDesc;
}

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
  void ResolveSubresource(GPU_Handle aDest, uint32_t aDestSubresource, GPU_Handle aSource, uint32_t aSourceSubresource,
                          uint32_t aFormat) override
  {
    CopySubresourceRegion(aDest, aDestSubresource, 0, 0, aSource, aSourceSubresource, nullptr);
  }

  void SetInputLayout(GPU_Handle aLayout) override;
  void SetVertexBuffers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someBuffers, const uint32_t* someStrides,
                        const uint32_t* someOffsets) override;
  void SetIndexBuffer(GPU_Handle aBuffer, uint32_t aFormat, uint32_t anOffset) override;
  void SetPrimitiveTopology(uint32_t aTopology) override { myTopology = locTopology(aTopology); }
  void SetVertexShader(GPU_Handle aShader) override;
  void SetPixelShader(GPU_Handle aShader) override;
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
  locObject* Find(GPU_Handle aHandle, locKind aKind)
  {
    auto locIt = myObjects.find(aHandle);
    return locIt != myObjects.end() && locIt->second.myKind == aKind ? &locIt->second : nullptr;
  }
  GPU_Handle Add(locObject&& anObject)
  {
    const GPU_Handle locHandle = ++myLastHandle;
    myObjects.emplace(locHandle, std::move(anObject));
    Count(GPU_COUNT_CREATES);
    return locHandle;
  }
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
  bool PrepareDraw();
  locProgram* Program();
  void ApplyBlend();
  void ApplyDepthStencil();
  void ApplyRasterizer();
  void ApplyVertexInput();
  void ReadTexture(locObject& aTexture, uint32_t aLevel, const GPU_Box& aBox, void* aDest, uint32_t aDestPitch);
  void WriteTexture(locObject& aTexture, uint32_t aSubresource, const GPU_Box& aBox, const void* someData, uint32_t aPitch);
  void ForgetBindings(GPU_Handle anObject);

  GPU_Gl33Context myContext;
  std::map<GPU_Handle, locObject> myObjects;
  GPU_Handle myLastHandle = 0;
  bool myFirstSwapChainMade = false;
  GLuint myVertexArray = 0;
  std::map<std::pair<GPU_Handle, GPU_Handle>, locProgram> myPrograms;
  std::map<std::tuple<GPU_Handle, uint32_t, GPU_Handle>, GLuint> myFramebuffers;
  GLuint myMultiFramebuffer = 0;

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
  bool myGlStatesKnown = false;
};

GPU_Gl33Device::~GPU_Gl33Device()
{
  locDefaultFpu locFpu;
  while (!myObjects.empty())
    Release(myObjects.begin()->first);
  for (auto& locEntry : myPrograms)
    glDeleteProgram(locEntry.second.myName);
  for (auto& locEntry : myFramebuffers)
    glDeleteFramebuffers(1, &locEntry.second);
  if (myMultiFramebuffer)
    glDeleteFramebuffers(1, &myMultiFramebuffer);
  if (myVertexArray)
    glDeleteVertexArrays(1, &myVertexArray);
}

bool GPU_Gl33Device::Init(const GPU_DeviceDesc& aDesc, std::string* anErrorOut)
{
  if (!myContext.Create(aDesc, anErrorOut))
    return false;
  locDefaultFpu locFpu;
  if (epoxy_gl_version() < 33)
  {
    *anErrorOut = "OpenGL " + std::to_string(epoxy_gl_version()) + " is below 3.3";
    return false;
  }
  if (epoxy_gl_version() < 45 && !epoxy_has_gl_extension("GL_ARB_clip_control"))
  {
    *anErrorOut = "OpenGL lacks clip control (GL_ARB_clip_control)";
    return false;
  }
  glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glGenVertexArrays(1, &myVertexArray);
  glBindVertexArray(myVertexArray);
  ClearState();
  return glGetError() == GL_NO_ERROR || (*anErrorOut = "OpenGL set-up failed", false);
}

// ---------------------------------------------------------------------------
// Creation

GPU_Handle GPU_Gl33Device::CreateSwapChain(const GPU_SwapChainDesc& aDesc)
{
  if (Removed("CreateSwapChain"))
    return 0;
  if (aDesc.mySampleCount > 1)
  {
    Fail("CreateSwapChain: multisampled back buffers are not supported");
    return 0;
  }
  uint32_t locWindow = 0;
  bool locHasWindow = false;
  if (aDesc.myOwnWindowFlag && myFirstSwapChainMade)
  {
    std::string locError;
    locWindow = myContext.CreateExtraWindow(aDesc.myWidth, aDesc.myHeight, aDesc.myX, aDesc.myY, aDesc.myTitle, &locError);
    if (!locWindow)
    {
      Fail("CreateSwapChain: " + locError);
      return 0;
    }
    locHasWindow = true;
  }
  else
    locHasWindow = myContext.HasWindow(0);
  GPU_TextureDesc locDesc = {};
  locDesc.myWidth = aDesc.myWidth;
  locDesc.myHeight = aDesc.myHeight;
  locDesc.myMipLevels = 1;
  locDesc.myArraySize = 1;
  locDesc.myFormat = aDesc.myFormat ? aDesc.myFormat : (uint32_t)GPU_FORMAT_R8G8B8A8_UNORM;
  locDesc.mySampleCount = 1;
  locDesc.myBindFlags = GPU_BIND_RENDER_TARGET | GPU_BIND_SHADER_RESOURCE;
  const GPU_Handle locBackBuffer = CreateTexture2D(locDesc, nullptr);
  if (!locBackBuffer)
  {
    if (locWindow)
      myContext.DestroyExtraWindow(locWindow);
    return 0;
  }
  locObject locEntry;
  locEntry.myKind = KIND_SWAP_CHAIN;
  locEntry.myResource = locBackBuffer;
  locEntry.myWindow = locWindow;
  locEntry.myHasWindow = locHasWindow;
  myFirstSwapChainMade = true;
  return Add(std::move(locEntry));
}

GPU_Handle GPU_Gl33Device::GetBackBuffer(GPU_Handle aSwapChain)
{
  locObject* locChain = Find(aSwapChain, KIND_SWAP_CHAIN);
  return locChain ? locChain->myResource : 0;
}

bool GPU_Gl33Device::Present(GPU_Handle aSwapChain, uint32_t aSyncInterval)
{
  Count(GPU_COUNT_PRESENTS);
  if (Removed("Present"))
    return false;
  locObject* locChain = Find(aSwapChain, KIND_SWAP_CHAIN);
  if (!locChain)
    return Fail("Present: no such swap chain");
  locDefaultFpu locFpu;
  uint32_t locWidth = 0;
  uint32_t locHeight = 0;
  if (!locChain->myHasWindow || !myContext.BeginPresent(locChain->myWindow, &locWidth, &locHeight))
  {
    glFlush();
    return true;
  }
  // The back buffer's first row is the picture's top; the window's is its
  // bottom.
  const locObject* locTexture = Find(locChain->myResource, KIND_TEXTURE);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer(locChain->myResource, 0, 0));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, (GLint)locTexture->myTextureDesc.myWidth, (GLint)locTexture->myTextureDesc.myHeight, 0,
                    (GLint)locHeight, (GLint)locWidth, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  myContext.EndPresent(locChain->myWindow, aSyncInterval);
  myTargetsDirty = true;
  myRasterizerDirty = true;
  myGlStatesKnown = false;
  return glGetError() == GL_NO_ERROR || Fail("Present: OpenGL reported an error");
}

GPU_Handle GPU_Gl33Device::CreateBuffer(const GPU_BufferDesc& aDesc, const void* someInitialData)
{
  if (Removed("CreateBuffer"))
    return 0;
  if (aDesc.mySize == 0 || (aDesc.myUsage == GPU_USAGE_IMMUTABLE && !someInitialData) ||
      ((aDesc.myBindFlags & GPU_BIND_CONSTANT_BUFFER) && aDesc.mySize % 16 != 0))
  {
    Fail("CreateBuffer: size " + std::to_string(aDesc.mySize) + " or usage not possible");
    return 0;
  }
  locDefaultFpu locFpu;
  locObject locEntry;
  locEntry.myKind = KIND_BUFFER;
  locEntry.myBufferDesc = aDesc;
  locEntry.myMappedTypes.assign(1, 0);
  if (aDesc.myUsage == GPU_USAGE_STAGING)
  {
    // Staging buffers are memory of ours; copies move the bytes.
    locEntry.myMemory.assign(1, std::vector<uint8_t>(aDesc.mySize, 0));
    if (someInitialData)
      memcpy(locEntry.myMemory[0].data(), someInitialData, aDesc.mySize);
  }
  glGenBuffers(1, &locEntry.myName);
  glBindBuffer(GL_COPY_WRITE_BUFFER, locEntry.myName);
  glBufferData(GL_COPY_WRITE_BUFFER, aDesc.mySize, someInitialData,
               aDesc.myUsage == GPU_USAGE_DYNAMIC ? GL_STREAM_DRAW : GL_STATIC_DRAW);
  if (glGetError() != GL_NO_ERROR)
  {
    glDeleteBuffers(1, &locEntry.myName);
    Fail("CreateBuffer: OpenGL could not make " + std::to_string(aDesc.mySize) + " bytes");
    return 0;
  }
  return Add(std::move(locEntry));
}

GPU_Handle GPU_Gl33Device::CreateTexture2D(const GPU_TextureDesc& aDesc, const GPU_SubresourceData* someInitialData)
{
  if (Removed("CreateTexture2D"))
    return 0;
  GPU_TextureDesc locDesc = aDesc;
  if (locDesc.myArraySize == 0)
    locDesc.myArraySize = 1;
  if (locDesc.mySampleCount == 0)
    locDesc.mySampleCount = 1;
  uint32_t locLevels = 1;
  while ((std::max(locDesc.myWidth, locDesc.myHeight) >> locLevels) > 0)
    ++locLevels;
  if (locDesc.myMipLevels == 0 || locDesc.myMipLevels > locLevels)
    locDesc.myMipLevels = locLevels;
  locGlFormat locFormat;
  if (locDesc.myWidth == 0 || locDesc.myHeight == 0 || locDesc.myWidth > 16384 || locDesc.myHeight > 16384 ||
      !locTextureFormat(locDesc.myFormat, &locFormat) || locDesc.mySampleCount != 1 ||
      (locDesc.myCubeFlag ? locDesc.myArraySize != 6 : locDesc.myArraySize != 1) ||
      (locDesc.myUsage == GPU_USAGE_IMMUTABLE && !someInitialData))
  {
    Fail("CreateTexture2D: " + std::to_string(locDesc.myWidth) + " by " + std::to_string(locDesc.myHeight) +
         " of format " + std::to_string(locDesc.myFormat) + ", " + std::to_string(locDesc.myArraySize) + " slices, " +
         std::to_string(locDesc.mySampleCount) + " samples not possible");
    return 0;
  }
  locDefaultFpu locFpu;
  locObject locEntry;
  locEntry.myKind = KIND_TEXTURE;
  locEntry.myTextureDesc = locDesc;
  const uint32_t locSubresources = locDesc.myMipLevels * locDesc.myArraySize;
  locEntry.myMappedTypes.assign(locSubresources, 0);
  if (locDesc.myUsage == GPU_USAGE_STAGING || locDesc.myUsage == GPU_USAGE_DYNAMIC)
    for (uint32_t i = 0; i < locSubresources; ++i)
    {
      const uint32_t locLevel = i % locDesc.myMipLevels;
      locEntry.myMemory.emplace_back((size_t)GPU_RowPitch(locDesc.myFormat, std::max(1u, locDesc.myWidth >> locLevel)) *
                                     GPU_RowCount(locDesc.myFormat, std::max(1u, locDesc.myHeight >> locLevel)));
    }
  if (locDesc.myUsage != GPU_USAGE_STAGING)
  {
    locEntry.myTarget = locDesc.myCubeFlag ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glGenTextures(1, &locEntry.myName);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(locEntry.myTarget, locEntry.myName);
    glTexParameteri(locEntry.myTarget, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(locEntry.myTarget, GL_TEXTURE_MAX_LEVEL, (GLint)locDesc.myMipLevels - 1);
    for (uint32_t locSlice = 0; locSlice < locDesc.myArraySize; ++locSlice)
      for (uint32_t locLevel = 0; locLevel < locDesc.myMipLevels; ++locLevel)
      {
        const GLenum locFace = locDesc.myCubeFlag ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + locSlice : GL_TEXTURE_2D;
        const uint32_t locWidth = std::max(1u, locDesc.myWidth >> locLevel);
        const uint32_t locHeight = std::max(1u, locDesc.myHeight >> locLevel);
        const uint32_t locPitch = GPU_RowPitch(locDesc.myFormat, locWidth);
        const uint32_t locRows = GPU_RowCount(locDesc.myFormat, locHeight);
        const GPU_SubresourceData* locData = someInitialData ? &someInitialData[locSlice * locDesc.myMipLevels + locLevel] : nullptr;
        std::vector<uint8_t> locPacked;
        const void* locPixels = nullptr;
        if (locData && locData->myData)
        {
          locPacked.resize((size_t)locPitch * locRows);
          for (uint32_t y = 0; y < locRows; ++y)
            memcpy(&locPacked[(size_t)y * locPitch], (const uint8_t*)locData->myData + (size_t)y * locData->myRowPitch, locPitch);
          locPixels = locPacked.data();
        }
        if (locFormat.myCompressed)
        {
          if (locPacked.empty())
            locPacked.assign((size_t)locPitch * locRows, 0);
          glCompressedTexImage2D(locFace, (GLint)locLevel, locFormat.myInternal, (GLsizei)locWidth, (GLsizei)locHeight, 0,
                                 (GLsizei)locPacked.size(), locPacked.data());
        }
        else
          glTexImage2D(locFace, (GLint)locLevel, (GLint)locFormat.myInternal, (GLsizei)locWidth, (GLsizei)locHeight, 0,
                       locFormat.myFormat, locFormat.myType, locPixels);
        if (locData && locData->myData && !locEntry.myMemory.empty())
          locEntry.myMemory[locSlice * locDesc.myMipLevels + locLevel] = locPacked;
      }
    myTexturesDirty = true;
    if (glGetError() != GL_NO_ERROR)
    {
      glDeleteTextures(1, &locEntry.myName);
      Fail("CreateTexture2D: OpenGL refused the texture");
      return 0;
    }
  }
  else if (someInitialData)
    for (uint32_t i = 0; i < locSubresources; ++i)
    {
      const uint32_t locLevel = i % locDesc.myMipLevels;
      const uint32_t locPitch = GPU_RowPitch(locDesc.myFormat, std::max(1u, locDesc.myWidth >> locLevel));
      const uint32_t locRows = GPU_RowCount(locDesc.myFormat, std::max(1u, locDesc.myHeight >> locLevel));
      for (uint32_t y = 0; y < locRows && someInitialData[i].myData; ++y)
        memcpy(&locEntry.myMemory[i][(size_t)y * locPitch], (const uint8_t*)someInitialData[i].myData + (size_t)y * someInitialData[i].myRowPitch, locPitch);
    }
  return Add(std::move(locEntry));
}

bool GPU_Gl33Device::GetTextureDesc(GPU_Handle aTexture, GPU_TextureDesc* aDescOut) const
{
  auto locIt = myObjects.find(aTexture);
  if (locIt == myObjects.end() || locIt->second.myKind != KIND_TEXTURE)
    return false;
  *aDescOut = locIt->second.myTextureDesc;
  return true;
}

GPU_Handle GPU_Gl33Device::CreateView(GPU_Handle aTexture, locKind aKind, uint32_t aBind)
{
  if (Removed("CreateView"))
    return 0;
  locObject* locTexture = Find(aTexture, KIND_TEXTURE);
  if (!locTexture || !locTexture->myName || !(locTexture->myTextureDesc.myBindFlags & aBind))
  {
    Fail("CreateView: the texture cannot be bound that way");
    return 0;
  }
  locObject locEntry;
  locEntry.myKind = aKind;
  locEntry.myResource = aTexture;
  return Add(std::move(locEntry));
}

GPU_Handle GPU_Gl33Device::CreateShader(const char* aGlsl, locKind aKind)
{
  if (Removed("CreateShader"))
    return 0;
  if (!aGlsl)
  {
    Fail("CreateShader: no text");
    return 0;
  }
  locDefaultFpu locFpu;
  locObject locEntry;
  locEntry.myKind = aKind;
  locEntry.myName = glCreateShader(aKind == KIND_VERTEX_SHADER ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
  glShaderSource(locEntry.myName, 1, &aGlsl, nullptr);
  glCompileShader(locEntry.myName);
  GLint locOk = GL_FALSE;
  glGetShaderiv(locEntry.myName, GL_COMPILE_STATUS, &locOk);
  if (!locOk)
  {
    char locLog[4096] = "";
    glGetShaderInfoLog(locEntry.myName, sizeof(locLog), nullptr, locLog);
    glDeleteShader(locEntry.myName);
    Fail(std::string("the shader did not compile: ") + locLog);
    return 0;
  }
  if (aKind == KIND_VERTEX_SHADER)
    locEntry.myInputs = GPU_ReadShaderInputs(aGlsl);
  return Add(std::move(locEntry));
}

GPU_Handle GPU_Gl33Device::CreateInputLayout(const GPU_InputElement* someElements, uint32_t aCount, GPU_Handle aVertexShader)
{
  if (Removed("CreateInputLayout"))
    return 0;
  locObject* locShader = Find(aVertexShader, KIND_VERTEX_SHADER);
  if (!locShader || aCount > 16)
  {
    Fail("CreateInputLayout: no vertex shader, or more than 16 elements");
    return 0;
  }
  locObject locEntry;
  locEntry.myKind = KIND_INPUT_LAYOUT;
  std::string locError;
  if (!GPU_MatchInputLayout(locShader->myInputs, someElements, aCount, &locEntry.myLocations, &locError))
  {
    Fail("CreateInputLayout: " + locError);
    return 0;
  }
  for (uint32_t i = 0; i < aCount; ++i)
  {
    locAttribFormat locFormat;
    if (!locVertexFormat(someElements[i].myFormat, &locFormat) || someElements[i].mySlot >= 16)
    {
      Fail("CreateInputLayout: format " + std::to_string(someElements[i].myFormat) + " or slot not possible");
      return 0;
    }
    locEntry.myElements.push_back(someElements[i]);
    locEntry.mySemantics.push_back(someElements[i].mySemantic ? someElements[i].mySemantic : "");
  }
  for (uint32_t i = 0; i < aCount; ++i)
    locEntry.myElements[i].mySemantic = locEntry.mySemantics[i].c_str();
  return Add(std::move(locEntry));
}

GPU_Handle GPU_Gl33Device::CreateBlendState(const GPU_BlendDesc& aDesc)
{
  if (Removed("CreateBlendState"))
    return 0;
  locObject locEntry;
  locEntry.myKind = KIND_BLEND;
  locEntry.myBlend = aDesc;
  return Add(std::move(locEntry));
}

GPU_Handle GPU_Gl33Device::CreateDepthStencilState(const GPU_DepthStencilDesc& aDesc)
{
  if (Removed("CreateDepthStencilState"))
    return 0;
  locObject locEntry;
  locEntry.myKind = KIND_DEPTH_STENCIL;
  locEntry.myDepthStencil = aDesc;
  return Add(std::move(locEntry));
}

GPU_Handle GPU_Gl33Device::CreateRasterizerState(const GPU_RasterizerDesc& aDesc)
{
  if (Removed("CreateRasterizerState"))
    return 0;
  locObject locEntry;
  locEntry.myKind = KIND_RASTERIZER;
  locEntry.myRasterizer = aDesc;
  return Add(std::move(locEntry));
}

GPU_Handle GPU_Gl33Device::CreateSamplerState(const GPU_SamplerDesc& aDesc)
{
  if (Removed("CreateSamplerState"))
    return 0;
  locDefaultFpu locFpu;
  locObject locEntry;
  locEntry.myKind = KIND_SAMPLER;
  glGenSamplers(1, &locEntry.myName);
  const bool locLinearMin = aDesc.myMinFilter != GPU_FILTER_POINT;
  const bool locLinearMip = aDesc.myMipFilter != GPU_FILTER_POINT;
  glSamplerParameteri(locEntry.myName, GL_TEXTURE_MIN_FILTER,
                      locLinearMin ? (locLinearMip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                   : (locLinearMip ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST));
  glSamplerParameteri(locEntry.myName, GL_TEXTURE_MAG_FILTER, aDesc.myMagFilter != GPU_FILTER_POINT ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(locEntry.myName, GL_TEXTURE_WRAP_S, (GLint)locAddress(aDesc.myAddressU));
  glSamplerParameteri(locEntry.myName, GL_TEXTURE_WRAP_T, (GLint)locAddress(aDesc.myAddressV));
  glSamplerParameteri(locEntry.myName, GL_TEXTURE_WRAP_R, (GLint)locAddress(aDesc.myAddressW));
  glSamplerParameterf(locEntry.myName, GL_TEXTURE_LOD_BIAS, aDesc.myMipLodBias);
  glSamplerParameterf(locEntry.myName, GL_TEXTURE_MIN_LOD, aDesc.myMinLod);
  glSamplerParameterf(locEntry.myName, GL_TEXTURE_MAX_LOD, aDesc.myMaxLod);
  glSamplerParameterfv(locEntry.myName, GL_TEXTURE_BORDER_COLOR, aDesc.myBorderColor);
  if (aDesc.myMinFilter == GPU_FILTER_ANISOTROPIC && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
    glSamplerParameterf(locEntry.myName, GL_TEXTURE_MAX_ANISOTROPY_EXT, (float)std::max(1u, aDesc.myMaxAnisotropy));
  return Add(std::move(locEntry));
}

GPU_Handle GPU_Gl33Device::CreateQuery(uint32_t aQueryType)
{
  if (Removed("CreateQuery"))
    return 0;
  if (aQueryType > GPU_QUERY_TIMESTAMP)
  {
    Fail("CreateQuery: unknown type " + std::to_string(aQueryType));
    return 0;
  }
  locDefaultFpu locFpu;
  locObject locEntry;
  locEntry.myKind = KIND_QUERY;
  locEntry.myQueryType = aQueryType;
  if (aQueryType != GPU_QUERY_EVENT)
    glGenQueries(1, &locEntry.myName);
  return Add(std::move(locEntry));
}

void GPU_Gl33Device::ForgetBindings(GPU_Handle anObject)
{
  auto locForget = [anObject](GPU_Handle& aSlot, bool& aDirty) {
    if (aSlot == anObject)
    {
      aSlot = 0;
      aDirty = true;
    }
  };
  locForget(myLayout, myInputDirty);
  for (GPU_Handle& locSlot : myVertexBuffers)
    locForget(locSlot, myInputDirty);
  locForget(myIndexBuffer, myInputDirty);
  locForget(myVertexShader, myProgramDirty);
  locForget(myPixelShader, myProgramDirty);
  for (GPU_Handle& locSlot : myViews)
    locForget(locSlot, myTexturesDirty);
  for (GPU_Handle& locSlot : mySamplers)
    locForget(locSlot, myTexturesDirty);
  locForget(myBlendState, myBlendDirty);
  locForget(myDepthStencilState, myDepthStencilDirty);
  locForget(myRasterizerState, myRasterizerDirty);
  for (GPU_Handle& locSlot : myTargets)
    locForget(locSlot, myTargetsDirty);
  locForget(myDepthTarget, myTargetsDirty);
}

void GPU_Gl33Device::Release(GPU_Handle anObject)
{
  auto locIt = myObjects.find(anObject);
  if (locIt == myObjects.end())
    return;
  Count(GPU_COUNT_RELEASES);
  locDefaultFpu locFpu;
  locObject locEntry = std::move(locIt->second);
  myObjects.erase(locIt);
  ForgetBindings(anObject);
  switch (locEntry.myKind)
  {
  case KIND_SWAP_CHAIN:
    Release(locEntry.myResource);
    if (locEntry.myWindow)
      myContext.DestroyExtraWindow(locEntry.myWindow);
    break;
  case KIND_BUFFER:
    glDeleteBuffers(1, &locEntry.myName);
    break;
  case KIND_TEXTURE:
    for (auto locFb = myFramebuffers.begin(); locFb != myFramebuffers.end();)
      if (std::get<0>(locFb->first) == anObject || std::get<2>(locFb->first) == anObject)
      {
        glDeleteFramebuffers(1, &locFb->second);
        locFb = myFramebuffers.erase(locFb);
        myTargetsDirty = true;
      }
      else
        ++locFb;
    if (locEntry.myName)
      glDeleteTextures(1, &locEntry.myName);
    break;
  case KIND_VERTEX_SHADER:
  case KIND_PIXEL_SHADER:
    for (auto locProg = myPrograms.begin(); locProg != myPrograms.end();)
      if (locProg->first.first == anObject || locProg->first.second == anObject)
      {
        if (myBoundProgram == locProg->second.myName)
          myBoundProgram = 0;
        glDeleteProgram(locProg->second.myName);
        locProg = myPrograms.erase(locProg);
      }
      else
        ++locProg;
    glDeleteShader(locEntry.myName);
    break;
  case KIND_SAMPLER:
    glDeleteSamplers(1, &locEntry.myName);
    break;
  case KIND_QUERY:
    if (locEntry.myName)
      glDeleteQueries(1, &locEntry.myName);
    if (locEntry.myFence)
      glDeleteSync(locEntry.myFence);
    break;
  default:
    break;
  }
}

// ---------------------------------------------------------------------------
// Contents

bool GPU_Gl33Device::Map(GPU_Handle aResource, uint32_t aSubresource, uint32_t aMapType, GPU_Mapped* aMappedOut)
{
  Count(GPU_COUNT_MAPS);
  aMappedOut->myData = nullptr;
  if (Removed("Map"))
    return false;
  auto locIt = myObjects.find(aResource);
  if (locIt == myObjects.end() || (locIt->second.myKind != KIND_BUFFER && locIt->second.myKind != KIND_TEXTURE) ||
      aSubresource >= locIt->second.myMappedTypes.size())
    return Fail("Map: no such resource or sub-resource");
  locObject& locEntry = locIt->second;
  const bool locBuffer = locEntry.myKind == KIND_BUFFER;
  const uint32_t locUsage = locBuffer ? locEntry.myBufferDesc.myUsage : locEntry.myTextureDesc.myUsage;
  const uint32_t locAccess = locBuffer ? locEntry.myBufferDesc.myCpuAccess : locEntry.myTextureDesc.myCpuAccess;
  const bool locRead = aMapType == GPU_MAP_READ || aMapType == GPU_MAP_READ_WRITE;
  const bool locWrite = aMapType != GPU_MAP_READ;
  const bool locDynamicMap = aMapType == GPU_MAP_WRITE_DISCARD || aMapType == GPU_MAP_WRITE_NO_OVERWRITE;
  if (locEntry.myMappedTypes[aSubresource] || (locRead && !(locAccess & GPU_CPU_ACCESS_READ)) ||
      (locWrite && !(locAccess & GPU_CPU_ACCESS_WRITE)) || (locDynamicMap != (locUsage == GPU_USAGE_DYNAMIC)) ||
      aMapType < GPU_MAP_READ || aMapType > GPU_MAP_WRITE_NO_OVERWRITE)
    return Fail("Map: map type " + std::to_string(aMapType) + " does not fit the resource's usage and access, or it is mapped");
  locDefaultFpu locFpu;
  if (locBuffer && locEntry.myMemory.empty())
  {
    glBindBuffer(GL_COPY_WRITE_BUFFER, locEntry.myName);
    const GLbitfield locFlags = aMapType == GPU_MAP_WRITE_DISCARD ? GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT
                                                                  : GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    aMappedOut->myData = glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, locEntry.myBufferDesc.mySize, locFlags);
    if (!aMappedOut->myData)
      return Fail("Map: OpenGL could not map the buffer");
    aMappedOut->myRowPitch = aMappedOut->mySlicePitch = locEntry.myBufferDesc.mySize;
  }
  else
  {
    std::vector<uint8_t>& locBytes = locEntry.myMemory[aSubresource];
    aMappedOut->myData = locBytes.data();
    if (locBuffer)
      aMappedOut->myRowPitch = aMappedOut->mySlicePitch = (uint32_t)locBytes.size();
    else
    {
      const GPU_TextureDesc& locDesc = locEntry.myTextureDesc;
      aMappedOut->myRowPitch = GPU_RowPitch(locDesc.myFormat, std::max(1u, locDesc.myWidth >> (aSubresource % locDesc.myMipLevels)));
      aMappedOut->mySlicePitch = (uint32_t)locBytes.size();
    }
  }
  locEntry.myMappedTypes[aSubresource] = aMapType;
  return true;
}

void GPU_Gl33Device::Unmap(GPU_Handle aResource, uint32_t aSubresource)
{
  auto locIt = myObjects.find(aResource);
  if (locIt == myObjects.end() || aSubresource >= locIt->second.myMappedTypes.size() ||
      !locIt->second.myMappedTypes[aSubresource])
    return;
  locObject& locEntry = locIt->second;
  const uint32_t locMapType = locEntry.myMappedTypes[aSubresource];
  locEntry.myMappedTypes[aSubresource] = 0;
  locDefaultFpu locFpu;
  if (locEntry.myKind == KIND_BUFFER)
  {
    glBindBuffer(GL_COPY_WRITE_BUFFER, locEntry.myName);
    if (locEntry.myMemory.empty())
      glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    else if (locMapType != GPU_MAP_READ)
      glBufferSubData(GL_COPY_WRITE_BUFFER, 0, locEntry.myBufferDesc.mySize, locEntry.myMemory[0].data());
    return;
  }
  // A dynamic texture sends what was written.
  if (locEntry.myName && !locEntry.myMemory.empty())
  {
    const GPU_TextureDesc& locDesc = locEntry.myTextureDesc;
    const uint32_t locLevel = aSubresource % locDesc.myMipLevels;
    const GPU_Box locBox = {0, 0, 0, std::max(1u, locDesc.myWidth >> locLevel), std::max(1u, locDesc.myHeight >> locLevel), 1};
    WriteTexture(locEntry, aSubresource, locBox, locEntry.myMemory[aSubresource].data(),
                 GPU_RowPitch(locDesc.myFormat, locBox.myRight));
  }
}

void GPU_Gl33Device::WriteTexture(locObject& aTexture, uint32_t aSubresource, const GPU_Box& aBox, const void* someData,
                                  uint32_t aPitch)
{
  const GPU_TextureDesc& locDesc = aTexture.myTextureDesc;
  const uint32_t locLevel = aSubresource % locDesc.myMipLevels;
  const uint32_t locSlice = aSubresource / locDesc.myMipLevels;
  locGlFormat locFormat;
  locTextureFormat(locDesc.myFormat, &locFormat);
  const GLenum locFace = locDesc.myCubeFlag ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + locSlice : GL_TEXTURE_2D;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(aTexture.myTarget, aTexture.myName);
  myTexturesDirty = true;
  const uint32_t locWidth = aBox.myRight - aBox.myLeft;
  const uint32_t locHeight = aBox.myBottom - aBox.myTop;
  if (locFormat.myCompressed)
  {
    const uint32_t locRowBytes = GPU_RowPitch(locDesc.myFormat, locWidth);
    const uint32_t locRows = GPU_RowCount(locDesc.myFormat, locHeight);
    std::vector<uint8_t> locPacked((size_t)locRowBytes * locRows);
    for (uint32_t y = 0; y < locRows; ++y)
      memcpy(&locPacked[(size_t)y * locRowBytes], (const uint8_t*)someData + (size_t)y * aPitch, locRowBytes);
    glCompressedTexSubImage2D(locFace, (GLint)locLevel, (GLint)aBox.myLeft, (GLint)aBox.myTop, (GLsizei)locWidth,
                              (GLsizei)locHeight, locFormat.myInternal, (GLsizei)locPacked.size(), locPacked.data());
    return;
  }
  const uint32_t locPixel = GPU_FormatBytes(locDesc.myFormat);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, aPitch % locPixel == 0 ? (GLint)(aPitch / locPixel) : 0);
  glTexSubImage2D(locFace, (GLint)locLevel, (GLint)aBox.myLeft, (GLint)aBox.myTop, (GLsizei)locWidth, (GLsizei)locHeight,
                  locFormat.myFormat, locFormat.myType, someData);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GPU_Gl33Device::ReadTexture(locObject& aTexture, uint32_t aLevel, const GPU_Box& aBox, void* aDest, uint32_t aDestPitch)
{
  const GPU_TextureDesc& locDesc = aTexture.myTextureDesc;
  locGlFormat locFormat;
  locTextureFormat(locDesc.myFormat, &locFormat);
  const uint32_t locPixel = GPU_FormatBytes(locDesc.myFormat);
  if (locFormat.myCompressed || locDesc.myCubeFlag || GPU_FormatIsDepth(locDesc.myFormat))
    return;
  GPU_Handle locHandle = 0;
  for (auto& locEntry : myObjects)
    if (&locEntry.second == &aTexture)
      locHandle = locEntry.first;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer(locHandle, aLevel, 0));
  glPixelStorei(GL_PACK_ROW_LENGTH, aDestPitch % locPixel == 0 ? (GLint)(aDestPitch / locPixel) : 0);
  glReadPixels((GLint)aBox.myLeft, (GLint)aBox.myTop, (GLsizei)(aBox.myRight - aBox.myLeft),
               (GLsizei)(aBox.myBottom - aBox.myTop), locFormat.myFormat, locFormat.myType, aDest);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  myTargetsDirty = true;
}

void GPU_Gl33Device::UpdateSubresource(GPU_Handle aResource, uint32_t aSubresource, const GPU_Box* aBox,
                                       const void* someData, uint32_t aRowPitch, uint32_t aSlicePitch)
{
  Count(GPU_COUNT_UPDATES);
  auto locIt = myObjects.find(aResource);
  if (locIt == myObjects.end() || !someData || myRemovedReason || aSubresource >= locIt->second.myMappedTypes.size())
    return;
  locDefaultFpu locFpu;
  locObject& locEntry = locIt->second;
  if (locEntry.myKind == KIND_BUFFER)
  {
    const uint32_t locStart = aBox ? aBox->myLeft : 0;
    const uint32_t locEnd = aBox ? aBox->myRight : locEntry.myBufferDesc.mySize;
    if (locStart >= locEnd || locEnd > locEntry.myBufferDesc.mySize)
      return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, locEntry.myName);
    glBufferSubData(GL_COPY_WRITE_BUFFER, locStart, locEnd - locStart, someData);
    if (!locEntry.myMemory.empty())
      memcpy(locEntry.myMemory[0].data() + locStart, someData, locEnd - locStart);
    return;
  }
  if (locEntry.myKind != KIND_TEXTURE || !locEntry.myName)
    return;
  const GPU_TextureDesc& locDesc = locEntry.myTextureDesc;
  const uint32_t locLevel = aSubresource % locDesc.myMipLevels;
  const uint32_t locWidth = std::max(1u, locDesc.myWidth >> locLevel);
  const uint32_t locHeight = std::max(1u, locDesc.myHeight >> locLevel);
  const GPU_Box locBox = aBox ? *aBox : GPU_Box{0, 0, 0, locWidth, locHeight, 1};
  if (locBox.myRight > locWidth || locBox.myBottom > locHeight || locBox.myLeft >= locBox.myRight ||
      locBox.myTop >= locBox.myBottom)
    return;
  WriteTexture(locEntry, aSubresource, locBox, someData, aRowPitch);
}

void GPU_Gl33Device::CopyResource(GPU_Handle aDest, GPU_Handle aSource)
{
  auto locDest = myObjects.find(aDest);
  if (locDest == myObjects.end())
    return;
  if (locDest->second.myKind == KIND_BUFFER)
  {
    CopySubresourceRegion(aDest, 0, 0, 0, aSource, 0, nullptr);
    return;
  }
  const uint32_t locCount = (uint32_t)locDest->second.myMappedTypes.size();
  for (uint32_t i = 0; i < locCount; ++i)
    CopySubresourceRegion(aDest, i, 0, 0, aSource, i, nullptr);
}

void GPU_Gl33Device::CopySubresourceRegion(GPU_Handle aDest, uint32_t aDestSubresource, uint32_t anX, uint32_t aY,
                                           GPU_Handle aSource, uint32_t aSourceSubresource, const GPU_Box* aSourceBox)
{
  Count(GPU_COUNT_COPIES);
  auto locDestIt = myObjects.find(aDest);
  auto locSourceIt = myObjects.find(aSource);
  if (locDestIt == myObjects.end() || locSourceIt == myObjects.end() || aDest == aSource || myRemovedReason ||
      locDestIt->second.myKind != locSourceIt->second.myKind ||
      aDestSubresource >= locDestIt->second.myMappedTypes.size() ||
      aSourceSubresource >= locSourceIt->second.myMappedTypes.size())
    return;
  locDefaultFpu locFpu;
  locObject& locDest = locDestIt->second;
  locObject& locSource = locSourceIt->second;
  if (locDest.myKind == KIND_BUFFER)
  {
    const uint32_t locStart = aSourceBox ? aSourceBox->myLeft : 0;
    const uint32_t locEnd = aSourceBox ? aSourceBox->myRight : locSource.myBufferDesc.mySize;
    if (locStart >= locEnd || locEnd > locSource.myBufferDesc.mySize || anX + (locEnd - locStart) > locDest.myBufferDesc.mySize)
      return;
    glBindBuffer(GL_COPY_READ_BUFFER, locSource.myName);
    glBindBuffer(GL_COPY_WRITE_BUFFER, locDest.myName);
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, locStart, anX, locEnd - locStart);
    if (!locDest.myMemory.empty())
    {
      glGetBufferSubData(GL_COPY_WRITE_BUFFER, anX, locEnd - locStart, locDest.myMemory[0].data() + anX);
    }
    return;
  }
  const GPU_TextureDesc& locSd = locSource.myTextureDesc;
  const GPU_TextureDesc& locDd = locDest.myTextureDesc;
  const uint32_t locSourceLevel = aSourceSubresource % locSd.myMipLevels;
  const uint32_t locDestLevel = aDestSubresource % locDd.myMipLevels;
  const uint32_t locSw = std::max(1u, locSd.myWidth >> locSourceLevel);
  const uint32_t locSh = std::max(1u, locSd.myHeight >> locSourceLevel);
  const uint32_t locDw = std::max(1u, locDd.myWidth >> locDestLevel);
  const uint32_t locDh = std::max(1u, locDd.myHeight >> locDestLevel);
  const GPU_Box locBox = aSourceBox ? *aSourceBox : GPU_Box{0, 0, 0, locSw, locSh, 1};
  if (GPU_FormatBytes(locSd.myFormat) != GPU_FormatBytes(locDd.myFormat) || locBox.myRight > locSw ||
      locBox.myBottom > locSh || locBox.myLeft >= locBox.myRight || locBox.myTop >= locBox.myBottom ||
      anX + (locBox.myRight - locBox.myLeft) > locDw || aY + (locBox.myBottom - locBox.myTop) > locDh)
    return;
  const uint32_t locWidth = locBox.myRight - locBox.myLeft;
  const uint32_t locHeight = locBox.myBottom - locBox.myTop;
  const uint32_t locPixel = GPU_FormatBytes(locSd.myFormat);
  const bool locBlock = GPU_FormatIsBlock(locSd.myFormat);
  if (!locSource.myName && !locDest.myName)
  {
    // Memory to memory.
    const uint32_t locSourcePitch = GPU_RowPitch(locSd.myFormat, locSw);
    const uint32_t locDestPitch = GPU_RowPitch(locDd.myFormat, locDw);
    const uint32_t locRows = GPU_RowCount(locSd.myFormat, locHeight);
    for (uint32_t y = 0; y < locRows; ++y)
      memcpy(&locDest.myMemory[aDestSubresource][(size_t)(GPU_RowCount(locSd.myFormat, aY) + y) * locDestPitch + GPU_RowPitch(locSd.myFormat, anX)],
             &locSource.myMemory[aSourceSubresource][(size_t)(GPU_RowCount(locSd.myFormat, locBox.myTop) + y) * locSourcePitch + GPU_RowPitch(locSd.myFormat, locBox.myLeft)],
             GPU_RowPitch(locSd.myFormat, locWidth));
    return;
  }
  if (!locDest.myName)
  {
    // Read back into a staging texture.
    if (locBlock)
      return;
    const uint32_t locDestPitch = GPU_RowPitch(locDd.myFormat, locDw);
    ReadTexture(locSource, locSourceLevel, locBox,
                &locDest.myMemory[aDestSubresource][(size_t)aY * locDestPitch + (size_t)anX * locPixel], locDestPitch);
    return;
  }
  if (!locSource.myName)
  {
    const uint32_t locSourcePitch = GPU_RowPitch(locSd.myFormat, locSw);
    const uint8_t* locStart = &locSource.myMemory[aSourceSubresource][(size_t)GPU_RowCount(locSd.myFormat, locBox.myTop) * locSourcePitch +
                                                                     GPU_RowPitch(locSd.myFormat, locBox.myLeft)];
    WriteTexture(locDest, aDestSubresource, GPU_Box{anX, aY, 0, anX + locWidth, aY + locHeight, 1}, locStart, locSourcePitch);
    return;
  }
  if (locBlock || locSd.myCubeFlag || locDd.myCubeFlag || GPU_FormatIsDepth(locSd.myFormat))
  {
    // Through memory: blocks and faces are not attachable for a blit.
    std::vector<uint8_t> locBytes((size_t)GPU_RowPitch(locSd.myFormat, locSw) * GPU_RowCount(locSd.myFormat, locSh));
    locGlFormat locFormat;
    locTextureFormat(locSd.myFormat, &locFormat);
    const GLenum locFace = locSd.myCubeFlag ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + aSourceSubresource / locSd.myMipLevels : GL_TEXTURE_2D;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(locSource.myTarget, locSource.myName);
    if (locBlock)
      glGetCompressedTexImage(locFace, (GLint)locSourceLevel, locBytes.data());
    else
      glGetTexImage(locFace, (GLint)locSourceLevel, locFormat.myFormat, locFormat.myType, locBytes.data());
    const uint32_t locPitch = GPU_RowPitch(locSd.myFormat, locSw);
    WriteTexture(locDest, aDestSubresource, GPU_Box{anX, aY, 0, anX + locWidth, aY + locHeight, 1},
                 &locBytes[(size_t)GPU_RowCount(locSd.myFormat, locBox.myTop) * locPitch + GPU_RowPitch(locSd.myFormat, locBox.myLeft)],
                 locPitch);
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer(aSource, locSourceLevel, 0));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Framebuffer(aDest, locDestLevel, 0));
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer((GLint)locBox.myLeft, (GLint)locBox.myTop, (GLint)locBox.myRight, (GLint)locBox.myBottom, (GLint)anX,
                    (GLint)aY, (GLint)(anX + locWidth), (GLint)(aY + locHeight), GL_COLOR_BUFFER_BIT, GL_NEAREST);
  myTargetsDirty = true;
  myRasterizerDirty = true;
  myGlStatesKnown = false;
}

// ---------------------------------------------------------------------------
// Bindings

void GPU_Gl33Device::SetInputLayout(GPU_Handle aLayout)
{
  Count(GPU_COUNT_STATE_CHANGES);
  if (myLayout != aLayout)
  {
    myLayout = aLayout;
    myInputDirty = true;
  }
}

void GPU_Gl33Device::SetVertexBuffers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someBuffers,
                                      const uint32_t* someStrides, const uint32_t* someOffsets)
{
  Count(GPU_COUNT_STATE_CHANGES);
  for (uint32_t i = 0; i < aCount && aFirstSlot + i < 16; ++i)
  {
    const GPU_Handle locBuffer = someBuffers ? someBuffers[i] : 0;
    const uint32_t locStride = someStrides ? someStrides[i] : 0;
    const uint32_t locOffset = someOffsets ? someOffsets[i] : 0;
    if (myVertexBuffers[aFirstSlot + i] != locBuffer || myStrides[aFirstSlot + i] != locStride ||
        myOffsets[aFirstSlot + i] != locOffset)
    {
      myVertexBuffers[aFirstSlot + i] = locBuffer;
      myStrides[aFirstSlot + i] = locStride;
      myOffsets[aFirstSlot + i] = locOffset;
      myInputDirty = true;
    }
  }
}

void GPU_Gl33Device::SetIndexBuffer(GPU_Handle aBuffer, uint32_t aFormat, uint32_t anOffset)
{
  Count(GPU_COUNT_STATE_CHANGES);
  if (myIndexBuffer != aBuffer)
  {
    myIndexBuffer = aBuffer;
    locObject* locBuffer = Find(aBuffer, KIND_BUFFER);
    locDefaultFpu locFpu;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, locBuffer ? locBuffer->myName : 0);
  }
  myIndexFormat = aFormat;
  myIndexOffset = anOffset;
}

void GPU_Gl33Device::SetVertexShader(GPU_Handle aShader)
{
  Count(GPU_COUNT_STATE_CHANGES);
  if (myVertexShader != aShader)
  {
    myVertexShader = aShader;
    myProgramDirty = true;
  }
}

void GPU_Gl33Device::SetPixelShader(GPU_Handle aShader)
{
  Count(GPU_COUNT_STATE_CHANGES);
  if (myPixelShader != aShader)
  {
    myPixelShader = aShader;
    myProgramDirty = true;
  }
}

void GPU_Gl33Device::SetConstantBuffers(uint32_t aBase, uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someBuffers)
{
  Count(GPU_COUNT_STATE_CHANGES);
  locDefaultFpu locFpu;
  for (uint32_t i = 0; i < aCount && aFirstSlot + i < 8; ++i)
  {
    locObject* locBuffer = Find(someBuffers ? someBuffers[i] : 0, KIND_BUFFER);
    glBindBufferBase(GL_UNIFORM_BUFFER, aBase + aFirstSlot + i, locBuffer ? locBuffer->myName : 0);
  }
}

void GPU_Gl33Device::SetPSShaderResources(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someViews)
{
  Count(GPU_COUNT_STATE_CHANGES);
  for (uint32_t i = 0; i < aCount && aFirstSlot + i < 16; ++i)
  {
    const GPU_Handle locView = someViews ? someViews[i] : 0;
    if (myViews[aFirstSlot + i] != locView)
    {
      myViews[aFirstSlot + i] = locView;
      myTexturesDirty = true;
    }
  }
}

void GPU_Gl33Device::SetPSSamplers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someSamplers)
{
  Count(GPU_COUNT_STATE_CHANGES);
  for (uint32_t i = 0; i < aCount && aFirstSlot + i < 16; ++i)
  {
    const GPU_Handle locSampler = someSamplers ? someSamplers[i] : 0;
    if (mySamplers[aFirstSlot + i] != locSampler)
    {
      mySamplers[aFirstSlot + i] = locSampler;
      myTexturesDirty = true;
    }
  }
}

void GPU_Gl33Device::SetBlendState(GPU_Handle aState, const float aBlendFactor[4], uint32_t aSampleMask)
{
  Count(GPU_COUNT_STATE_CHANGES);
  myBlendState = aState;
  if (aBlendFactor)
    memcpy(myBlendFactor, aBlendFactor, sizeof(myBlendFactor));
  myBlendDirty = true;
}

void GPU_Gl33Device::SetDepthStencilState(GPU_Handle aState, uint32_t aStencilRef)
{
  Count(GPU_COUNT_STATE_CHANGES);
  myDepthStencilState = aState;
  myStencilRef = aStencilRef;
  myDepthStencilDirty = true;
}

void GPU_Gl33Device::SetRasterizerState(GPU_Handle aState)
{
  Count(GPU_COUNT_STATE_CHANGES);
  myRasterizerState = aState;
  myRasterizerDirty = true;
}

void GPU_Gl33Device::SetViewport(const GPU_Viewport& aViewport)
{
  locDefaultFpu locFpu;
  glViewport(aViewport.myX, aViewport.myY, (GLsizei)aViewport.myWidth, (GLsizei)aViewport.myHeight);
  glDepthRange(aViewport.myMinDepth, aViewport.myMaxDepth);
}

void GPU_Gl33Device::SetScissorRect(const GPU_Rect& aRect)
{
  locDefaultFpu locFpu;
  glScissor(aRect.myLeft, aRect.myTop, std::max(0, aRect.myRight - aRect.myLeft), std::max(0, aRect.myBottom - aRect.myTop));
}

void GPU_Gl33Device::SetRenderTargets(uint32_t aCount, const GPU_Handle* someTargetViews, GPU_Handle aDepthStencilView)
{
  Count(GPU_COUNT_STATE_CHANGES);
  myTargetCount = std::min(aCount, 8u);
  for (uint32_t i = 0; i < 8; ++i)
    myTargets[i] = i < myTargetCount && someTargetViews ? someTargetViews[i] : 0;
  myDepthTarget = aDepthStencilView;
  myTargetsDirty = true;
}

void GPU_Gl33Device::ClearState()
{
  locDefaultFpu locFpu;
  myLayout = 0;
  for (uint32_t i = 0; i < 16; ++i)
  {
    myVertexBuffers[i] = 0;
    myStrides[i] = myOffsets[i] = 0;
    myViews[i] = mySamplers[i] = 0;
  }
  myIndexBuffer = 0;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  myTopology = GL_TRIANGLES;
  myVertexShader = myPixelShader = 0;
  myBlendState = myDepthStencilState = myRasterizerState = 0;
  for (float& locFactor : myBlendFactor)
    locFactor = 1.0f;
  myStencilRef = 0;
  for (GPU_Handle& locTarget : myTargets)
    locTarget = 0;
  myTargetCount = 0;
  myDepthTarget = 0;
  for (uint32_t i = 0; i < 16; ++i)
    glBindBufferBase(GL_UNIFORM_BUFFER, i, 0);
  myInputDirty = myProgramDirty = myTexturesDirty = myBlendDirty = myDepthStencilDirty = myRasterizerDirty =
    myTargetsDirty = true;
  myGlStatesKnown = false;
}

GLuint GPU_Gl33Device::Framebuffer(GPU_Handle aColorTexture, uint32_t aLevel, GPU_Handle aDepthTexture)
{
  const auto locKey = std::make_tuple(aColorTexture, aLevel, aDepthTexture);
  auto locIt = myFramebuffers.find(locKey);
  if (locIt != myFramebuffers.end())
    return locIt->second;
  GLuint locName = 0;
  glGenFramebuffers(1, &locName);
  glBindFramebuffer(GL_FRAMEBUFFER, locName);
  locObject* locColor = Find(aColorTexture, KIND_TEXTURE);
  if (locColor && locColor->myName)
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, locColor->myName, (GLint)aLevel);
  locObject* locDepth = Find(aDepthTexture, KIND_TEXTURE);
  if (locDepth && locDepth->myName)
    glFramebufferTexture2D(GL_FRAMEBUFFER,
                           locDepth->myTextureDesc.myFormat == GPU_FORMAT_D24_UNORM_S8_UINT ? GL_DEPTH_STENCIL_ATTACHMENT
                                                                                            : GL_DEPTH_ATTACHMENT,
                           GL_TEXTURE_2D, locDepth->myName, 0);
  glDrawBuffer(locColor ? GL_COLOR_ATTACHMENT0 : GL_NONE);
  glReadBuffer(locColor ? GL_COLOR_ATTACHMENT0 : GL_NONE);
  myFramebuffers[locKey] = locName;
  myTargetsDirty = true;
  return locName;
}

void GPU_Gl33Device::BindTargets()
{
  const locObject* locView = Find(myTargets[0], KIND_TARGET_VIEW);
  const locObject* locDepthView = Find(myDepthTarget, KIND_DEPTH_VIEW);
  const GPU_Handle locColor = locView ? locView->myResource : 0;
  const GPU_Handle locDepth = locDepthView ? locDepthView->myResource : 0;
  myTargetsDirty = false;
  if (myTargetCount <= 1)
  {
    // One colour target is the common case: a cached framebuffer per pair.
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer(locColor, 0, locDepth));
    return;
  }
  // More targets share one framebuffer that is attached anew.
  if (!myMultiFramebuffer)
    glGenFramebuffers(1, &myMultiFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, myMultiFramebuffer);
  GLenum locBuffers[8];
  for (uint32_t i = 0; i < 8; ++i)
  {
    const locObject* locExtra = i < myTargetCount ? Find(myTargets[i], KIND_TARGET_VIEW) : nullptr;
    const locObject* locTexture = locExtra ? Find(locExtra->myResource, KIND_TEXTURE) : nullptr;
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, locTexture ? locTexture->myName : 0, 0);
    locBuffers[i] = locTexture ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
  }
  const locObject* locDepthTexture = Find(locDepth, KIND_TEXTURE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
  if (locDepthTexture)
    glFramebufferTexture2D(GL_FRAMEBUFFER,
                           locDepthTexture->myTextureDesc.myFormat == GPU_FORMAT_D24_UNORM_S8_UINT ? GL_DEPTH_STENCIL_ATTACHMENT
                                                                                                   : GL_DEPTH_ATTACHMENT,
                           GL_TEXTURE_2D, locDepthTexture->myName, 0);
  glDrawBuffers((GLsizei)myTargetCount, locBuffers);
}

void GPU_Gl33Device::ClearRenderTargetView(GPU_Handle aView, const float aColor[4])
{
  const locObject* locView = Find(aView, KIND_TARGET_VIEW);
  if (!locView || myRemovedReason)
    return;
  locDefaultFpu locFpu;
  glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer(locView->myResource, 0, 0));
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(aColor[0], aColor[1], aColor[2], aColor[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  myTargetsDirty = true;
  myGlStatesKnown = false;
  myBlendDirty = myRasterizerDirty = true;
}

void GPU_Gl33Device::ClearDepthStencilView(GPU_Handle aView, uint32_t aClearFlags, float aDepth, uint8_t aStencil)
{
  const locObject* locView = Find(aView, KIND_DEPTH_VIEW);
  if (!locView || myRemovedReason)
    return;
  locDefaultFpu locFpu;
  glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer(0, 0, locView->myResource));
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearDepth(aDepth);
  glClearStencil(aStencil);
  glClear(((aClearFlags & GPU_CLEAR_DEPTH) ? GL_DEPTH_BUFFER_BIT : 0) |
          ((aClearFlags & GPU_CLEAR_STENCIL) ? GL_STENCIL_BUFFER_BIT : 0));
  myTargetsDirty = true;
  myGlStatesKnown = false;
  myDepthStencilDirty = myRasterizerDirty = true;
}

// ---------------------------------------------------------------------------
// Drawing

locProgram* GPU_Gl33Device::Program()
{
  const locObject* locVertex = Find(myVertexShader, KIND_VERTEX_SHADER);
  const locObject* locPixel = Find(myPixelShader, KIND_PIXEL_SHADER);
  if (!locVertex || !locPixel)
    return nullptr;
  locProgram& locEntry = myPrograms[{myVertexShader, myPixelShader}];
  if (locEntry.myName)
    return locEntry.myLinked ? &locEntry : nullptr;
  locEntry.myName = glCreateProgram();
  glAttachShader(locEntry.myName, locVertex->myName);
  glAttachShader(locEntry.myName, locPixel->myName);
  glLinkProgram(locEntry.myName);
  GLint locOk = GL_FALSE;
  glGetProgramiv(locEntry.myName, GL_LINK_STATUS, &locOk);
  if (!locOk)
  {
    char locLog[4096] = "";
    glGetProgramInfoLog(locEntry.myName, sizeof(locLog), nullptr, locLog);
    Fail(std::string("the shaders did not link: ") + locLog);
    return nullptr;
  }
  locEntry.myLinked = true;
  // Constant buffers: vertex slot n at binding n, pixel slot n at 8 + n.
  GLint locBlocks = 0;
  glGetProgramiv(locEntry.myName, GL_ACTIVE_UNIFORM_BLOCKS, &locBlocks);
  for (GLint i = 0; i < locBlocks; ++i)
  {
    char locName[128] = "";
    glGetActiveUniformBlockName(locEntry.myName, (GLuint)i, sizeof(locName), nullptr, locName);
    if (!strncmp(locName, "zav_vs_cb", 9))
      glUniformBlockBinding(locEntry.myName, (GLuint)i, (GLuint)atoi(locName + 9));
    else if (!strncmp(locName, "zav_ps_cb", 9))
      glUniformBlockBinding(locEntry.myName, (GLuint)i, 8 + (GLuint)atoi(locName + 9));
  }
  // Texture reads: the unit is the texture's register.
  GLint locUniforms = 0;
  glGetProgramiv(locEntry.myName, GL_ACTIVE_UNIFORMS, &locUniforms);
  glUseProgram(locEntry.myName);
  myBoundProgram = locEntry.myName;
  for (GLint i = 0; i < locUniforms; ++i)
  {
    char locName[128] = "";
    GLint locSize = 0;
    GLenum locType = 0;
    glGetActiveUniform(locEntry.myName, (GLuint)i, sizeof(locName), nullptr, &locSize, &locType, locName);
    if (strncmp(locName, "zav_t", 5) != 0)
      continue;
    char* locEnd = nullptr;
    const uint32_t locUnit = (uint32_t)strtoul(locName + 5, &locEnd, 10);
    const uint32_t locSampler = locEnd && !strncmp(locEnd, "_s", 2) ? (uint32_t)atoi(locEnd + 2) : locUnit;
    glUniform1i(glGetUniformLocation(locEntry.myName, locName), (GLint)locUnit);
    locEntry.myPairs.push_back({locUnit, locSampler});
  }
  return &locEntry;
}

void GPU_Gl33Device::ApplyBlend()
{
  const locObject* locState = Find(myBlendState, KIND_BLEND);
  const GPU_BlendDesc locDesc = locState ? locState->myBlend : locDefaultBlend();
  if (!myGlStatesKnown || memcmp(&locDesc, &myGlBlend, sizeof(locDesc)) != 0)
  {
    if (locDesc.myAlphaToCoverage)
      glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else
      glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    if (locDesc.myBlendEnable[0])
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    glBlendFuncSeparate(locBlendFactor(locDesc.mySrcBlend), locBlendFactor(locDesc.myDestBlend),
                        locBlendFactor(locDesc.mySrcBlendAlpha), locBlendFactor(locDesc.myDestBlendAlpha));
    glBlendEquationSeparate(locBlendOp(locDesc.myBlendOp), locBlendOp(locDesc.myBlendOpAlpha));
    const uint8_t locMask = locDesc.myWriteMask[0];
    glColorMask((locMask & 1) != 0, (locMask & 2) != 0, (locMask & 4) != 0, (locMask & 8) != 0);
    myGlBlend = locDesc;
  }
  glBlendColor(myBlendFactor[0], myBlendFactor[1], myBlendFactor[2], myBlendFactor[3]);
  myBlendDirty = false;
}

void GPU_Gl33Device::ApplyDepthStencil()
{
  const locObject* locState = Find(myDepthStencilState, KIND_DEPTH_STENCIL);
  const GPU_DepthStencilDesc locDesc = locState ? locState->myDepthStencil : locDefaultDepthStencil();
  if (!myGlStatesKnown || memcmp(&locDesc, &myGlDepthStencil, sizeof(locDesc)) != 0 || myGlStencilRef != myStencilRef)
  {
    if (locDesc.myDepthEnable)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    glDepthMask(locDesc.myDepthWrite ? GL_TRUE : GL_FALSE);
    glDepthFunc(locCompare(locDesc.myDepthFunc));
    if (locDesc.myStencilEnable)
      glEnable(GL_STENCIL_TEST);
    else
      glDisable(GL_STENCIL_TEST);
    glStencilMask(locDesc.myStencilWriteMask);
    glStencilFuncSeparate(GL_FRONT, locCompare(locDesc.myFront.myFunc), (GLint)myStencilRef, locDesc.myStencilReadMask);
    glStencilFuncSeparate(GL_BACK, locCompare(locDesc.myBack.myFunc), (GLint)myStencilRef, locDesc.myStencilReadMask);
    glStencilOpSeparate(GL_FRONT, locStencilOp(locDesc.myFront.myFailOp), locStencilOp(locDesc.myFront.myDepthFailOp),
                        locStencilOp(locDesc.myFront.myPassOp));
    glStencilOpSeparate(GL_BACK, locStencilOp(locDesc.myBack.myFailOp), locStencilOp(locDesc.myBack.myDepthFailOp),
                        locStencilOp(locDesc.myBack.myPassOp));
    myGlDepthStencil = locDesc;
    myGlStencilRef = myStencilRef;
  }
  myDepthStencilDirty = false;
}

void GPU_Gl33Device::ApplyRasterizer()
{
  const locObject* locState = Find(myRasterizerState, KIND_RASTERIZER);
  const GPU_RasterizerDesc locDesc = locState ? locState->myRasterizer : locDefaultRasterizer();
  if (!myGlStatesKnown || memcmp(&locDesc, &myGlRasterizer, sizeof(locDesc)) != 0)
  {
    glPolygonMode(GL_FRONT_AND_BACK, locDesc.myFillMode == GPU_FILL_WIREFRAME ? GL_LINE : GL_FILL);
    if (locDesc.myCullMode == GPU_CULL_NONE)
      glDisable(GL_CULL_FACE);
    else
    {
      glEnable(GL_CULL_FACE);
      glCullFace(locDesc.myCullMode == GPU_CULL_FRONT ? GL_FRONT : GL_BACK);
    }
    // With the upper-left origin GL's winding is the picture's, so clockwise
    // on screen is clockwise here.
    glFrontFace(locDesc.myFrontCounterClockwise ? GL_CCW : GL_CW);
    if (locDesc.myDepthBias != 0 || locDesc.mySlopeScaledDepthBias != 0.0f)
    {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glEnable(GL_POLYGON_OFFSET_LINE);
      glPolygonOffset(locDesc.mySlopeScaledDepthBias, (float)locDesc.myDepthBias);
    }
    else
    {
      glDisable(GL_POLYGON_OFFSET_FILL);
      glDisable(GL_POLYGON_OFFSET_LINE);
    }
    if (locDesc.myDepthClipEnable)
      glDisable(GL_DEPTH_CLAMP);
    else
      glEnable(GL_DEPTH_CLAMP);
    if (locDesc.myScissorEnable)
      glEnable(GL_SCISSOR_TEST);
    else
      glDisable(GL_SCISSOR_TEST);
    if (locDesc.myMultisampleEnable)
      glEnable(GL_MULTISAMPLE);
    else
      glDisable(GL_MULTISAMPLE);
    if (locDesc.myAntialiasedLineEnable)
      glEnable(GL_LINE_SMOOTH);
    else
      glDisable(GL_LINE_SMOOTH);
    myGlRasterizer = locDesc;
  }
  myRasterizerDirty = false;
}

void GPU_Gl33Device::ApplyVertexInput()
{
  const locObject* locLayout = Find(myLayout, KIND_INPUT_LAYOUT);
  int locEnabled = 0;
  if (locLayout)
    for (size_t i = 0; i < locLayout->myElements.size(); ++i)
    {
      const int locLocation = locLayout->myLocations[i];
      const GPU_InputElement& locElement = locLayout->myElements[i];
      const locObject* locBuffer = Find(myVertexBuffers[locElement.mySlot], KIND_BUFFER);
      if (locLocation < 0 || !locBuffer)
        continue;
      locAttribFormat locFormat;
      locVertexFormat(locElement.myFormat, &locFormat);
      glBindBuffer(GL_ARRAY_BUFFER, locBuffer->myName);
      glVertexAttribPointer((GLuint)locLocation, locFormat.myComponents, locFormat.myType, locFormat.myNormalized,
                            (GLsizei)myStrides[locElement.mySlot],
                            (const void*)(uintptr_t)(myOffsets[locElement.mySlot] + locElement.myOffset));
      glEnableVertexAttribArray((GLuint)locLocation);
      locEnabled |= 1 << locLocation;
    }
  for (int i = 0; i < 16; ++i)
    if ((myEnabledAttributes & (1 << i)) && !(locEnabled & (1 << i)))
      glDisableVertexAttribArray((GLuint)i);
  myEnabledAttributes = locEnabled;
  myInputDirty = false;
}

bool GPU_Gl33Device::PrepareDraw()
{
  if (myRemovedReason)
    return false;
  if (myTargetsDirty)
    BindTargets();
  if (myProgramDirty)
  {
    locProgram* locEntry = Program();
    if (!locEntry)
      return false;
    if (myBoundProgram != locEntry->myName)
    {
      glUseProgram(locEntry->myName);
      myBoundProgram = locEntry->myName;
    }
    myProgramDirty = false;
    myTexturesDirty = true;
  }
  if (myTexturesDirty)
  {
    const locProgram* locEntry = Program();
    if (!locEntry)
      return false;
    for (const auto& locPair : locEntry->myPairs)
    {
      if (locPair.first >= 16)
        continue;
      const locObject* locView = Find(myViews[locPair.first], KIND_SHADER_VIEW);
      const locObject* locTexture = locView ? Find(locView->myResource, KIND_TEXTURE) : nullptr;
      glActiveTexture(GL_TEXTURE0 + locPair.first);
      glBindTexture(locTexture && locTexture->myTextureDesc.myCubeFlag ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D,
                    locTexture ? locTexture->myName : 0);
      const locObject* locSampler = locPair.second < 16 ? Find(mySamplers[locPair.second], KIND_SAMPLER) : nullptr;
      glBindSampler(locPair.first, locSampler ? locSampler->myName : 0);
    }
    myTexturesDirty = false;
  }
  if (myInputDirty)
    ApplyVertexInput();
  if (myBlendDirty || !myGlStatesKnown)
    ApplyBlend();
  if (myDepthStencilDirty || !myGlStatesKnown)
    ApplyDepthStencil();
  if (myRasterizerDirty || !myGlStatesKnown)
    ApplyRasterizer();
  myGlStatesKnown = true;
  return true;
}

void GPU_Gl33Device::Draw(uint32_t aVertexCount, uint32_t aFirstVertex)
{
  Count(GPU_COUNT_DRAWS);
  locDefaultFpu locFpu;
  if (PrepareDraw())
    glDrawArrays(myTopology, (GLint)aFirstVertex, (GLsizei)aVertexCount);
}

void GPU_Gl33Device::DrawIndexed(uint32_t anIndexCount, uint32_t aFirstIndex, int32_t aBaseVertex)
{
  Count(GPU_COUNT_DRAWS);
  locDefaultFpu locFpu;
  if (!Find(myIndexBuffer, KIND_BUFFER) || !PrepareDraw())
    return;
  const bool locWide = myIndexFormat == GPU_FORMAT_R32_UINT;
  glDrawElementsBaseVertex(myTopology, (GLsizei)anIndexCount, locWide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                           (const void*)(uintptr_t)(myIndexOffset + aFirstIndex * (locWide ? 4u : 2u)), aBaseVertex);
}

// ---------------------------------------------------------------------------
// Queries

void GPU_Gl33Device::Begin(GPU_Handle aQuery)
{
  locObject* locQuery = Find(aQuery, KIND_QUERY);
  if (!locQuery || locQuery->myQueryType != GPU_QUERY_OCCLUSION || myRemovedReason)
    return;
  locDefaultFpu locFpu;
  glBeginQuery(GL_SAMPLES_PASSED, locQuery->myName);
}

void GPU_Gl33Device::End(GPU_Handle aQuery)
{
  locObject* locQuery = Find(aQuery, KIND_QUERY);
  if (!locQuery || myRemovedReason)
    return;
  locDefaultFpu locFpu;
  switch (locQuery->myQueryType)
  {
  case GPU_QUERY_OCCLUSION:
    glEndQuery(GL_SAMPLES_PASSED);
    break;
  case GPU_QUERY_TIMESTAMP:
    glQueryCounter(locQuery->myName, GL_TIMESTAMP);
    break;
  default:
    if (locQuery->myFence)
      glDeleteSync(locQuery->myFence);
    locQuery->myFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    break;
  }
  locQuery->myQueryIssued = true;
}

GPU_QueryResult GPU_Gl33Device::GetData(GPU_Handle aQuery, void* someData, uint32_t aDataSize)
{
  locObject* locQuery = Find(aQuery, KIND_QUERY);
  const uint32_t locSize = locQuery && locQuery->myQueryType == GPU_QUERY_EVENT ? 4 : 8;
  if (!locQuery || myRemovedReason || aDataSize != locSize || !someData)
    return GPU_QUERY_FAILED;
  if (!locQuery->myQueryIssued)
    return GPU_QUERY_NOT_READY;
  locDefaultFpu locFpu;
  if (locQuery->myQueryType == GPU_QUERY_EVENT)
  {
    const GLenum locWait = glClientWaitSync(locQuery->myFence, GL_SYNC_FLUSH_COMMANDS_BIT, 0);
    if (locWait == GL_WAIT_FAILED)
      return GPU_QUERY_FAILED;
    if (locWait == GL_TIMEOUT_EXPIRED)
      return GPU_QUERY_NOT_READY;
    const uint32_t locTrue = 1;
    memcpy(someData, &locTrue, 4);
    return GPU_QUERY_READY;
  }
  GLint locAvailable = 0;
  glFlush();
  glGetQueryObjectiv(locQuery->myName, GL_QUERY_RESULT_AVAILABLE, &locAvailable);
  if (!locAvailable)
    return GPU_QUERY_NOT_READY;
  GLuint64 locValue = 0;
  glGetQueryObjectui64v(locQuery->myName, GL_QUERY_RESULT, &locValue);
  const uint64_t locResult = locValue;
  memcpy(someData, &locResult, 8);
  return GPU_QUERY_READY;
}
} // namespace

GPU_Device* GPU_CreateGl33Device(const GPU_DeviceDesc& aDesc, std::string* anErrorOut)
{
  std::unique_ptr<GPU_Gl33Device> locDevice(new GPU_Gl33Device());
  if (!locDevice->Init(aDesc, anErrorOut))
    return nullptr;
  return locDevice.release();
}
