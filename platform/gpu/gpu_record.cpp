// The recording device: every object lives in memory with its contents, so
// that tests read back what a caller uploaded, mapped or copied; every call is
// counted and, on request, logged by name with its arguments.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <map>
#include <mutex>

#include "gpu_common.h"

namespace
{
// Tags what a locObject holds. Find compares this tag, so a handle of the wrong kind, such as a
// buffer passed where a view is needed, is treated as if it did not exist.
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

// One record type serves all the kinds; myKind decides which fields carry meaning and the others
// keep their defaults. Objects refer to each other by handle and not by pointer, so a view whose
// texture has been released finds nothing instead of reading freed memory.
struct locObject
{
  // Has no default, so whoever builds an entry sets it before passing the entry to Add.
  locKind myKind;
  GPU_BufferDesc myBufferDesc = {};
  // The normalised description, not the caller's: CreateTexture2D has already replaced zero counts
  // and limited the mip levels. ResizeBuffers later rewrites the size for a back buffer.
  GPU_TextureDesc myTextureDesc = {};
  // Buffers: one entry; textures: one per sub-resource.
  std::vector<std::vector<uint8_t>> myData;
  // Runs parallel to myData, one flag per sub-resource. Both must keep the same length, because
  // Map and Unmap check an index against myData only and then use it here.
  std::vector<bool> myMapped;
  GPU_Handle myResource = 0; // views: the texture; swap chains: the back buffer
  std::string myText;        // shaders
  // Parsed from the text once in CreateShader; CreateInputLayout matches its elements against this
  // list.
  std::vector<GPU_ShaderInput> myInputs;
  uint32_t myQueryType = 0;
  bool myQueryBegun = false;
  bool myQueryEnded = false;
  // Occlusion queries hold the vertices and indices drawn while running; timestamp queries hold
  // the draw count at End.
  uint64_t myQueryValue = 0;
  GPU_BlendDesc myBlend = {}; // blend states
};

// Creation calls go through Add, which issues the handle, and later calls look the handle up again
// through Find or Subresource. Once myRemovedReason is set, creation fails with 0 and Map, Present
// and UpdateSubresource stop working, while Release still frees objects. The object table has no
// lock of its own; only the shared mode and sample tables further down do.
class GPU_RecordDevice : public GPU_Device
{
public:
  // GPU_IsRecordDevice compares this text before the helper functions cast to this class, so no
  // other device class may return the same word.
  const char* GetKind() const override { return "record"; }
  // Counts back buffers as objects of their own: after one CreateSwapChain on a new device this
  // returns 2.
  uint32_t GetLiveObjectCount() const override { return (uint32_t)myObjects.size(); }

  GPU_Handle CreateSwapChain(const GPU_SwapChainDesc& aDesc) override;
  GPU_Handle GetBackBuffer(GPU_Handle aSwapChain) override;
  bool Present(GPU_Handle aSwapChain, uint32_t aSyncInterval) override;
  GPU_Handle CreateBuffer(const GPU_BufferDesc& aDesc, const void* someInitialData) override;
  GPU_Handle CreateTexture2D(const GPU_TextureDesc& aDesc, const GPU_SubresourceData* someInitialData) override;
  bool GetTextureDesc(GPU_Handle aTexture, GPU_TextureDesc* aDescOut) const override;
  GPU_Handle CreateShaderResourceView(GPU_Handle aTexture) override { return CreateView(aTexture, KIND_SHADER_VIEW, GPU_BIND_SHADER_RESOURCE, "CreateShaderResourceView"); }
  GPU_Handle CreateRenderTargetView(GPU_Handle aTexture) override { return CreateView(aTexture, KIND_TARGET_VIEW, GPU_BIND_RENDER_TARGET, "CreateRenderTargetView"); }
  GPU_Handle CreateDepthStencilView(GPU_Handle aTexture) override { return CreateView(aTexture, KIND_DEPTH_VIEW, GPU_BIND_DEPTH_STENCIL, "CreateDepthStencilView"); }
  GPU_Handle CreateVertexShader(const char* aGlsl) override { return CreateShader(aGlsl, KIND_VERTEX_SHADER, "CreateVertexShader"); }
  GPU_Handle CreatePixelShader(const char* aGlsl) override { return CreateShader(aGlsl, KIND_PIXEL_SHADER, "CreatePixelShader"); }
  GPU_Handle CreateInputLayout(const GPU_InputElement* someElements, uint32_t aCount, GPU_Handle aVertexShader) override;
  GPU_Handle CreateBlendState(const GPU_BlendDesc& aDesc) override
  {
    const GPU_Handle locHandle = CreatePlain(KIND_BLEND, "CreateBlendState");
    // On a removed device the handle is 0, which Add never issues, so Find returns null and the
    // description is simply not stored. Otherwise it is kept for GPU_GetRecordedBlendDesc.
    if (locObject* locState = Find(locHandle, KIND_BLEND))
      locState->myBlend = aDesc;
    return locHandle;
  }
  // The depth, rasterizer and sampler descriptions are not kept; such an object is only a handle
  // with a kind.
  GPU_Handle CreateDepthStencilState(const GPU_DepthStencilDesc&) override { return CreatePlain(KIND_DEPTH_STENCIL, "CreateDepthStencilState"); }
  GPU_Handle CreateRasterizerState(const GPU_RasterizerDesc&) override { return CreatePlain(KIND_RASTERIZER, "CreateRasterizerState"); }
  GPU_Handle CreateSamplerState(const GPU_SamplerDesc&) override { return CreatePlain(KIND_SAMPLER, "CreateSamplerState"); }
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
                          uint32_t aFormat) override;

  void SetInputLayout(GPU_Handle aLayout) override { Bind("SetInputLayout", aLayout); }
  void SetVertexBuffers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someBuffers, const uint32_t* someStrides,
                        const uint32_t* someOffsets) override;
  void SetIndexBuffer(GPU_Handle aBuffer, uint32_t aFormat, uint32_t anOffset) override;
  void SetPrimitiveTopology(uint32_t aTopology) override { Bind("SetPrimitiveTopology", aTopology); }
  void SetVertexShader(GPU_Handle aShader) override { Bind("SetVertexShader", aShader); }
  void SetPixelShader(GPU_Handle aShader) override { Bind("SetPixelShader", aShader); }
  void SetVSConstantBuffers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someBuffers) override { BindList("SetVSConstantBuffers", aFirstSlot, aCount, someBuffers); }
  void SetPSConstantBuffers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someBuffers) override { BindList("SetPSConstantBuffers", aFirstSlot, aCount, someBuffers); }
  void SetPSShaderResources(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someViews) override { BindList("SetPSShaderResources", aFirstSlot, aCount, someViews); }
  void SetPSSamplers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someSamplers) override { BindList("SetPSSamplers", aFirstSlot, aCount, someSamplers); }
  // Only the state's handle reaches the log; the blend factors and the sample mask do not.
  // SetDepthStencilState likewise leaves out the stencil reference.
  void SetBlendState(GPU_Handle aState, const float*, uint32_t aSampleMask) override { Bind("SetBlendState", aState); }
  void SetDepthStencilState(GPU_Handle aState, uint32_t aStencilRef) override { Bind("SetDepthStencilState", aState); }
  void SetRasterizerState(GPU_Handle aState) override { Bind("SetRasterizerState", aState); }
  void SetViewport(const GPU_Viewport& aViewport) override
  {
    Log("SetViewport %d %d %u %u", aViewport.myX, aViewport.myY, aViewport.myWidth, aViewport.myHeight);
  }
  void SetScissorRect(const GPU_Rect& aRect) override
  {
    Log("SetScissorRect %d %d %d %d", aRect.myLeft, aRect.myTop, aRect.myRight, aRect.myBottom);
  }
  void SetRenderTargets(uint32_t aCount, const GPU_Handle* someTargetViews, GPU_Handle aDepthStencilView) override;
  // There is no bound state to reset here, since Bind and BindList keep nothing beyond the counter
  // and the log line.
  void ClearState() override { Log("ClearState"); }
  void ClearRenderTargetView(GPU_Handle aView, const float aColor[4]) override;
  void ClearDepthStencilView(GPU_Handle aView, uint32_t aClearFlags, float aDepth, uint8_t aStencil) override;
  void Draw(uint32_t aVertexCount, uint32_t aFirstVertex) override;
  void DrawIndexed(uint32_t anIndexCount, uint32_t aFirstIndex, int32_t aBaseVertex) override;
  void Flush() override { Log("Flush"); }
  void Begin(GPU_Handle aQuery) override;
  void End(GPU_Handle aQuery) override;
  GPU_QueryResult GetData(GPU_Handle aQuery, void* someData, uint32_t aDataSize) override;
  bool GetAdapterDesc(GPU_AdapterDesc* aDescOut) const override;
  bool GetDisplayModes(uint32_t anOutput, uint32_t aFormat, std::vector<GPU_DisplayMode>* aModesOut) const override;
  uint32_t CheckMultisampleQualityLevels(uint32_t aFormat, uint32_t aSampleCount) const override;
  bool ResizeBuffers(GPU_Handle aSwapChain, uint32_t aWidth, uint32_t aHeight) override;
  bool ResizeTarget(GPU_Handle aSwapChain, uint32_t aWidth, uint32_t aHeight) override;
  bool SetFullscreenState(GPU_Handle aSwapChain, bool aFullscreenFlag) override;
  bool GetFullscreenState(GPU_Handle aSwapChain) const override;

  // Public, like the three members below it, so that the free functions after the class can reach
  // it. While it is false, no line is formatted or stored.
  bool myLogFlag = false;
  // The last state requested for each swap chain. A chain without an entry reads as windowed.
  std::map<GPU_Handle, bool> myFullscreen;
  std::vector<std::string> myLog;
  // A std::map keeps its elements in place when others are added or erased, so a pointer from Find
  // or Subresource stays usable until that very object is released.
  std::map<GPU_Handle, locObject> myObjects;

private:
  // The attribute lets the compiler check arguments against the format. The indices are 2 and 3
  // because the hidden this pointer counts as argument 1.
  void Log(const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
  // Shared by the setters that take a single value. The value is not checked against myObjects, so
  // binding 0 or a released handle is recorded like any other.
  void Bind(const char* aName, uint32_t aValue)
  {
    Count(GPU_COUNT_STATE_CHANGES);
    Log("%s %u", aName, aValue);
  }
  void BindList(const char* aName, uint32_t aFirst, uint32_t aCount, const GPU_Handle* someHandles);
  // Guards calls that must fail on a removed device. It reports the failure under the caller's
  // name, so callers only have to return their own failure value.
  bool Removed(const char* aCall)
  {
    if (!myRemovedReason)
      return false;
    Fail(std::string(aCall) + ": the device was removed");
    return true;
  }
  // The one place where objects enter the table. Creation is counted and logged here, after all
  // checks, so a refused call raises no creation count and leaves no "->" line. The entry is moved
  // in, and the caller must not use it afterwards.
  GPU_Handle Add(locObject&& anObject, const char* aCall)
  {
    // Incrementing first makes 1 the first handle and keeps 0 free to mean failure or nothing
    // bound.
    const GPU_Handle locHandle = ++myLastHandle;
    myObjects.emplace(locHandle, std::move(anObject));
    Count(GPU_COUNT_CREATES);
    Log("%s -> %u", aCall, locHandle);
    return locHandle;
  }
  // Returns null for an unknown handle as well as for a known one of another kind, so callers need
  // only one test.
  locObject* Find(GPU_Handle aHandle, locKind aKind)
  {
    auto locIt = myObjects.find(aHandle);
    return locIt != myObjects.end() && locIt->second.myKind == aKind ? &locIt->second : nullptr;
  }
  GPU_Handle CreatePlain(locKind aKind, const char* aCall)
  {
    if (Removed(aCall))
      return 0;
    locObject locEntry;
    locEntry.myKind = aKind;
    return Add(std::move(locEntry), aCall);
  }
  GPU_Handle CreateView(GPU_Handle aTexture, locKind aKind, uint32_t aBind, const char* aCall);
  GPU_Handle CreateShader(const char* aGlsl, locKind aKind, const char* aCall);
  // The bytes of a resource's sub-resource, or null.
  std::vector<uint8_t>* Subresource(GPU_Handle aResource, uint32_t aSubresource, locObject** anObjectOut = nullptr);
  void ClearTexture(GPU_Handle aTexture, const uint8_t* aPixel, uint32_t aPixelSize);

  // Only ever goes up. Released handles are not handed out again, so a stale one cannot reach a
  // newer object.
  GPU_Handle myLastHandle = 0;
  // What an open query adds up: vertices drawn while it runs.
  std::vector<GPU_Handle> myRunningQueries;
};

void GPU_RecordDevice::Log(const char* aFormat, ...)
{
  if (!myLogFlag)
    return;
  // Longer lines are cut to 255 characters, because vsnprintf writes at most the buffer size
  // including the terminator. Calls with lists of handles build a std::string instead and have no
  // such limit.
  char locLine[256];
  va_list locArgs;
  va_start(locArgs, aFormat);
  vsnprintf(locLine, sizeof(locLine), aFormat, locArgs);
  va_end(locArgs);
  myLog.push_back(locLine);
}

void GPU_RecordDevice::BindList(const char* aName, uint32_t aFirst, uint32_t aCount, const GPU_Handle* someHandles)
{
  Count(GPU_COUNT_STATE_CHANGES);
  // Leaves before building the string, so that unlogged binds cost no allocations; the counter
  // above has already been raised.
  if (!myLogFlag)
    return;
  // The line holds the first slot and then the handles in slot order: binding 4 and 5 from slot 0
  // gives "SetPSSamplers 0 4 5". A null list is written as zeros.
  std::string locLine = std::string(aName) + " " + std::to_string(aFirst);
  for (uint32_t i = 0; i < aCount; ++i)
    locLine += " " + std::to_string(someHandles ? someHandles[i] : 0);
  myLog.push_back(locLine);
}

// The common way to stored bytes for mapping, updating and copying. It accepts buffers and
// textures alike, so callers that treat them differently ask for the object too and look at its
// kind. anObjectOut is left untouched on failure.
std::vector<uint8_t>* GPU_RecordDevice::Subresource(GPU_Handle aResource, uint32_t aSubresource, locObject** anObjectOut)
{
  auto locIt = myObjects.find(aResource);
  // For a buffer only index 0 passes, since it has a single entry. For a texture the index is
  // slice times mip levels plus level, the order in which CreateTexture2D fills myData.
  if (locIt == myObjects.end() || (locIt->second.myKind != KIND_BUFFER && locIt->second.myKind != KIND_TEXTURE) ||
      aSubresource >= locIt->second.myData.size())
    return nullptr;
  if (anObjectOut)
    *anObjectOut = &locIt->second;
  return &locIt->second.myData[aSubresource];
}

GPU_Handle GPU_RecordDevice::CreateSwapChain(const GPU_SwapChainDesc& aDesc)
{
  if (Removed("CreateSwapChain"))
    return 0;
  // The back buffer is an ordinary texture, so views, copies and read-back work on it without
  // special cases.
  GPU_TextureDesc locDesc = {};
  locDesc.myWidth = aDesc.myWidth;
  locDesc.myHeight = aDesc.myHeight;
  locDesc.myMipLevels = 1;
  locDesc.myArraySize = 1;
  // A format of 0 falls back to R8G8B8A8, which is also one of the two formats that
  // ClearRenderTargetView can write.
  locDesc.myFormat = aDesc.myFormat ? aDesc.myFormat : (uint32_t)GPU_FORMAT_R8G8B8A8_UNORM;
  locDesc.mySampleCount = aDesc.mySampleCount ? aDesc.mySampleCount : 1;
  // A multisampled back buffer gets no shader-resource flag, so CreateShaderResourceView refuses
  // it; it has to be resolved into another texture first.
  locDesc.myBindFlags = GPU_BIND_RENDER_TARGET | (locDesc.mySampleCount == 1 ? GPU_BIND_SHADER_RESOURCE : 0);
  // Created through the public call, so it is checked, counted and logged like a caller's texture.
  // On a new device the back buffer becomes handle 1 and the chain handle 2, with two creations
  // counted.
  const GPU_Handle locBackBuffer = CreateTexture2D(locDesc, nullptr);
  if (!locBackBuffer)
    return 0;
  locObject locEntry;
  locEntry.myKind = KIND_SWAP_CHAIN;
  locEntry.myResource = locBackBuffer;
  return Add(std::move(locEntry), "CreateSwapChain");
}

GPU_Handle GPU_RecordDevice::GetBackBuffer(GPU_Handle aSwapChain)
{
  locObject* locChain = Find(aSwapChain, KIND_SWAP_CHAIN);
  // Returns the chain's own handle without adding a reference. It stays the same through
  // ResizeBuffers and goes away when the chain is released.
  return locChain ? locChain->myResource : 0;
}

bool GPU_RecordDevice::Present(GPU_Handle aSwapChain, uint32_t aSyncInterval)
{
  // Counted and logged before the checks, so failed presents show up in both as well.
  Count(GPU_COUNT_PRESENTS);
  Log("Present %u %u", aSwapChain, aSyncInterval);
  if (Removed("Present"))
    return false;
  if (!Find(aSwapChain, KIND_SWAP_CHAIN))
    return Fail("Present: no such swap chain");
  return true;
}

GPU_Handle GPU_RecordDevice::CreateBuffer(const GPU_BufferDesc& aDesc, const void* someInitialData)
{
  if (Removed("CreateBuffer"))
    return 0;
  // Refuses an empty buffer, an immutable one without data, as nothing could fill it later, and a
  // constant buffer whose size is not a multiple of 16: 20 bytes fail, 32 pass.
  if (aDesc.mySize == 0 || (aDesc.myUsage == GPU_USAGE_IMMUTABLE && !someInitialData) ||
      ((aDesc.myBindFlags & GPU_BIND_CONSTANT_BUFFER) && aDesc.mySize % 16 != 0))
  {
    Fail("CreateBuffer: size " + std::to_string(aDesc.mySize) + " or usage not possible");
    return 0;
  }
  locObject locEntry;
  locEntry.myKind = KIND_BUFFER;
  locEntry.myBufferDesc = aDesc;
  // Starts as zeros, so that reading back a buffer created without data gives a defined result.
  locEntry.myData.assign(1, std::vector<uint8_t>(aDesc.mySize, 0));
  locEntry.myMapped.assign(1, false);
  // The caller's data must hold at least mySize bytes; no length comes with it.
  if (someInitialData)
    memcpy(locEntry.myData[0].data(), someInitialData, aDesc.mySize);
  return Add(std::move(locEntry), "CreateBuffer");
}

GPU_Handle GPU_RecordDevice::CreateTexture2D(const GPU_TextureDesc& aDesc, const GPU_SubresourceData* someInitialData)
{
  if (Removed("CreateTexture2D"))
    return 0;
  // Works on a copy, since the zero counts are filled in before the checks and the filled-in
  // version is what gets stored.
  GPU_TextureDesc locDesc = aDesc;
  if (locDesc.myArraySize == 0)
    locDesc.myArraySize = 1;
  if (locDesc.mySampleCount == 0)
    locDesc.mySampleCount = 1;
  // Counts the levels of a full mip chain by halving the longer side down to 1. For 256 by 64, 256
  // >> 8 is still 1 and 256 >> 9 is 0, so the result is 9.
  uint32_t locLevels = 1;
  while ((std::max(locDesc.myWidth, locDesc.myHeight) >> locLevels) > 0)
    ++locLevels;
  // Zero asks for the full chain, and a larger number than the size allows is cut down to it. This
  // also keeps myMipLevels above zero, which the modulo by it in Map and the copy calls depends
  // on.
  if (locDesc.myMipLevels == 0 || locDesc.myMipLevels > locLevels)
    locDesc.myMipLevels = locLevels;
  // Runs after the defaults are filled in, so a multisampled texture with 0 mip levels is refused
  // unless it is 1 by 1: its count has become the full chain by now. A format for which
  // GPU_FormatBytes gives 0 counts as unknown, and a cube needs exactly six slices.
  if (locDesc.myWidth == 0 || locDesc.myHeight == 0 || locDesc.myWidth > 16384 || locDesc.myHeight > 16384 ||
      GPU_FormatBytes(locDesc.myFormat) == 0 || (locDesc.myCubeFlag && locDesc.myArraySize != 6) ||
      (locDesc.myUsage == GPU_USAGE_IMMUTABLE && !someInitialData) ||
      (locDesc.mySampleCount > 1 && (CheckMultisampleQualityLevels(locDesc.myFormat, locDesc.mySampleCount) == 0 ||
                                     locDesc.myMipLevels != 1 || locDesc.myUsage == GPU_USAGE_STAGING)))
  {
    Fail("CreateTexture2D: " + std::to_string(locDesc.myWidth) + " by " + std::to_string(locDesc.myHeight) +
         " of format " + std::to_string(locDesc.myFormat) + ", " + std::to_string(locDesc.mySampleCount) +
         " samples not possible");
    return 0;
  }
  locObject locEntry;
  locEntry.myKind = KIND_TEXTURE;
  locEntry.myTextureDesc = locDesc;
  // Slices outside and levels inside fix the sub-resource numbering used everywhere else. With 9
  // levels, level 3 of slice 2 is entry 2 * 9 + 3 = 21.
  for (uint32_t locSlice = 0; locSlice < locDesc.myArraySize; ++locSlice)
    for (uint32_t locLevel = 0; locLevel < locDesc.myMipLevels; ++locLevel)
    {
      // The shorter side reaches zero first, so both are held at 1: level 8 of a 256 by 64 texture
      // is 1 by 1.
      const uint32_t locWidth = std::max(1u, locDesc.myWidth >> locLevel);
      const uint32_t locHeight = std::max(1u, locDesc.myHeight >> locLevel);
      // Rows are stored without padding, and sizes come from the format helpers so that block
      // formats get rows of blocks. The sample count does not enter, so a multisampled texture
      // takes the same space as a plain one.
      const uint32_t locPitch = GPU_RowPitch(locDesc.myFormat, locWidth);
      const uint32_t locRows = GPU_RowCount(locDesc.myFormat, locHeight);
      std::vector<uint8_t> locBytes((size_t)locPitch * locRows, 0);
      if (someInitialData)
      {
        // The number of entries stored so far is the index of the current sub-resource. The
        // caller's array therefore needs one element per slice and level, counted with the
        // corrected mip levels.
        const GPU_SubresourceData& locSource = someInitialData[locEntry.myData.size()];
        // Copies row by row because the caller's pitch may be wider than the stored one. An
        // element with null data leaves its sub-resource at zero.
        for (uint32_t y = 0; y < locRows && locSource.myData; ++y)
          memcpy(&locBytes[(size_t)y * locPitch], (const uint8_t*)locSource.myData + (size_t)y * locSource.myRowPitch,
                 locPitch);
      }
      locEntry.myData.push_back(std::move(locBytes));
    }
  locEntry.myMapped.assign(locEntry.myData.size(), false);
  return Add(std::move(locEntry), "CreateTexture2D");
}

bool GPU_RecordDevice::GetTextureDesc(GPU_Handle aTexture, GPU_TextureDesc* aDescOut) const
{
  auto locIt = myObjects.find(aTexture);
  if (locIt == myObjects.end() || locIt->second.myKind != KIND_TEXTURE)
    return false;
  *aDescOut = locIt->second.myTextureDesc;
  return true;
}

GPU_Handle GPU_RecordDevice::CreateView(GPU_Handle aTexture, locKind aKind, uint32_t aBind, const char* aCall)
{
  if (Removed(aCall))
    return 0;
  locObject* locTexture = Find(aTexture, KIND_TEXTURE);
  // The bind flag has to be given when the texture is created; a view cannot add it later. Unknown
  // handles and handles of other kinds end in the same failure.
  if (!locTexture || !(locTexture->myTextureDesc.myBindFlags & aBind))
  {
    Fail(std::string(aCall) + ": the texture cannot be bound that way");
    return 0;
  }
  locObject locEntry;
  locEntry.myKind = aKind;
  // Keeps the handle only. The view does not keep its texture alive, and users of the view must
  // look the texture up again.
  locEntry.myResource = aTexture;
  return Add(std::move(locEntry), aCall);
}

GPU_Handle GPU_RecordDevice::CreateShader(const char* aGlsl, locKind aKind, const char* aCall)
{
  if (Removed(aCall))
    return 0;
  // The text has to begin with "#version" at its very first character; a leading space or comment
  // is refused. Nothing is compiled here.
  if (!aGlsl || strncmp(aGlsl, "#version", 8) != 0)
  {
    Fail(std::string(aCall) + ": not GLSL text");
    return 0;
  }
  locObject locEntry;
  locEntry.myKind = aKind;
  locEntry.myText = aGlsl;
  locEntry.myInputs = GPU_ReadShaderInputs(aGlsl);
  return Add(std::move(locEntry), aCall);
}

GPU_Handle GPU_RecordDevice::CreateInputLayout(const GPU_InputElement* someElements, uint32_t aCount,
                                               GPU_Handle aVertexShader)
{
  if (Removed("CreateInputLayout"))
    return 0;
  locObject* locShader = Find(aVertexShader, KIND_VERTEX_SHADER);
  std::vector<int> locLocations;
  std::string locError;
  if (!locShader)
  {
    Fail("CreateInputLayout: no vertex shader");
    return 0;
  }
  // The elements are tested against the inputs parsed from the shader's text, so a mismatch fails
  // at creation. The matched locations are needed only for the call, and the layout object stores
  // none of them.
  if (!GPU_MatchInputLayout(locShader->myInputs, someElements, aCount, &locLocations, &locError))
  {
    Fail("CreateInputLayout: " + locError);
    return 0;
  }
  return CreatePlain(KIND_INPUT_LAYOUT, "CreateInputLayout");
}

GPU_Handle GPU_RecordDevice::CreateQuery(uint32_t aQueryType)
{
  if (Removed("CreateQuery"))
    return 0;
  // Relies on GPU_QUERY_TIMESTAMP being the highest query type; a type added after it would be
  // refused here.
  if (aQueryType > GPU_QUERY_TIMESTAMP)
  {
    Fail("CreateQuery: unknown type " + std::to_string(aQueryType));
    return 0;
  }
  locObject locEntry;
  locEntry.myKind = KIND_QUERY;
  locEntry.myQueryType = aQueryType;
  return Add(std::move(locEntry), "CreateQuery");
}

// Unknown handles, 0 among them, are ignored without being counted or logged. Releasing an object
// does not release the views made from it.
void GPU_RecordDevice::Release(GPU_Handle anObject)
{
  auto locIt = myObjects.find(anObject);
  if (locIt == myObjects.end())
    return;
  Count(GPU_COUNT_RELEASES);
  Log("Release %u", anObject);
  // A swap chain owns its back buffer.
  const GPU_Handle locOwned = locIt->second.myKind == KIND_SWAP_CHAIN ? locIt->second.myResource : 0;
  myObjects.erase(locIt);
  // A released query must also leave the running list: Draw looks its handles up with operator[],
  // which would create a new empty object for a missing one. Going backwards keeps the remaining
  // indices right while erasing.
  for (size_t i = myRunningQueries.size(); i-- > 0;)
    if (myRunningQueries[i] == anObject)
      myRunningQueries.erase(myRunningQueries.begin() + i);
  // Releasing a chain normally counts two releases and logs two lines. If the caller has already
  // released the back buffer, this second call finds nothing and returns.
  if (locOwned)
    Release(locOwned);
}

bool GPU_RecordDevice::Map(GPU_Handle aResource, uint32_t aSubresource, uint32_t aMapType, GPU_Mapped* aMappedOut)
{
  Count(GPU_COUNT_MAPS);
  Log("Map %u %u %u", aResource, aSubresource, aMapType);
  // Cleared before any check, so a failed map leaves null rather than an old pointer. aMappedOut
  // itself must not be null.
  aMappedOut->myData = nullptr;
  if (Removed("Map"))
    return false;
  locObject* locObjectPtr = nullptr;
  std::vector<uint8_t>* locBytes = Subresource(aResource, aSubresource, &locObjectPtr);
  if (!locBytes)
    return Fail("Map: no such resource or sub-resource");
  const bool locBuffer = locObjectPtr->myKind == KIND_BUFFER;
  const uint32_t locUsage = locBuffer ? locObjectPtr->myBufferDesc.myUsage : locObjectPtr->myTextureDesc.myUsage;
  const uint32_t locAccess = locBuffer ? locObjectPtr->myBufferDesc.myCpuAccess : locObjectPtr->myTextureDesc.myCpuAccess;
  const bool locRead = aMapType == GPU_MAP_READ || aMapType == GPU_MAP_READ_WRITE;
  const bool locWrite = aMapType != GPU_MAP_READ;
  // Discard and no-overwrite belong to dynamic resources and the other map types to the rest. The
  // comparison below enforces both directions, so a dynamic buffer cannot be mapped with
  // GPU_MAP_WRITE even if it has write access.
  const bool locDynamicMap = aMapType == GPU_MAP_WRITE_DISCARD || aMapType == GPU_MAP_WRITE_NO_OVERWRITE;
  // A sub-resource can be mapped once at a time, and the CPU access flags must cover each
  // direction asked for. The range test at the end depends on GPU_MAP_READ being the first map
  // type and GPU_MAP_WRITE_NO_OVERWRITE the last.
  if (locObjectPtr->myMapped[aSubresource] || (locRead && !(locAccess & GPU_CPU_ACCESS_READ)) ||
      (locWrite && !(locAccess & GPU_CPU_ACCESS_WRITE)) || (locDynamicMap != (locUsage == GPU_USAGE_DYNAMIC)) ||
      aMapType < GPU_MAP_READ || aMapType > GPU_MAP_WRITE_NO_OVERWRITE)
    return Fail("Map: map type " + std::to_string(aMapType) + " does not fit the resource's usage and access, or it is mapped");
  locObjectPtr->myMapped[aSubresource] = true;
  // Points straight into the stored bytes, so writes can be read back at once, even before Unmap.
  // Discard does not clear anything; the old contents stay until overwritten.
  aMappedOut->myData = locBytes->data();
  if (locBuffer)
  {
    // A buffer has no rows, so both pitches give its whole size.
    aMappedOut->myRowPitch = (uint32_t)locBytes->size();
    aMappedOut->mySlicePitch = (uint32_t)locBytes->size();
  }
  else
  {
    const GPU_TextureDesc& locDesc = locObjectPtr->myTextureDesc;
    // Takes the slice out of the index to get the mip level: with 9 levels, sub-resource 21 is
    // level 3. The row pitch must come from that level's width, not from the full width.
    const uint32_t locLevel = aSubresource % locDesc.myMipLevels;
    aMappedOut->myRowPitch = GPU_RowPitch(locDesc.myFormat, std::max(1u, locDesc.myWidth >> locLevel));
    aMappedOut->mySlicePitch = (uint32_t)locBytes->size();
  }
  return true;
}

void GPU_RecordDevice::Unmap(GPU_Handle aResource, uint32_t aSubresource)
{
  Log("Unmap %u %u", aResource, aSubresource);
  locObject* locObjectPtr = nullptr;
  // Only clears the flag, as the data is already in place. Unmapping something that is not mapped
  // changes nothing.
  if (Subresource(aResource, aSubresource, &locObjectPtr))
    locObjectPtr->myMapped[aSubresource] = false;
}

void GPU_RecordDevice::UpdateSubresource(GPU_Handle aResource, uint32_t aSubresource, const GPU_Box* aBox,
                                         const void* someData, uint32_t aRowPitch, uint32_t aSlicePitch)
{
  Count(GPU_COUNT_UPDATES);
  Log("UpdateSubresource %u %u", aResource, aSubresource);
  locObject* locObjectPtr = nullptr;
  std::vector<uint8_t>* locBytes = Subresource(aResource, aSubresource, &locObjectPtr);
  // The call has been counted and logged by now; with a bad handle, null data or a removed device
  // it then changes nothing and reports no error.
  if (!locBytes || !someData || myRemovedReason)
    return;
  if (locObjectPtr->myKind == KIND_BUFFER)
  {
    // For buffers the box's left and right are byte offsets and the other sides are ignored: left
    // 16 and right 48 write 32 bytes from offset 16. An empty or too long range is dropped whole,
    // not clipped.
    const uint32_t locStart = aBox ? aBox->myLeft : 0;
    const uint32_t locEnd = aBox ? aBox->myRight : (uint32_t)locBytes->size();
    if (locStart < locEnd && locEnd <= locBytes->size())
      memcpy(locBytes->data() + locStart, someData, locEnd - locStart);
    return;
  }
  const GPU_TextureDesc& locDesc = locObjectPtr->myTextureDesc;
  const uint32_t locLevel = aSubresource % locDesc.myMipLevels;
  const uint32_t locWidth = std::max(1u, locDesc.myWidth >> locLevel);
  const uint32_t locHeight = std::max(1u, locDesc.myHeight >> locLevel);
  GPU_Box locBox = aBox ? *aBox : GPU_Box{0, 0, 0, locWidth, locHeight, 1};
  // Box sides are checked against the size of this mip level. Right and bottom are exclusive, and
  // an empty or reversed box writes nothing.
  if (locBox.myRight > locWidth || locBox.myBottom > locHeight || locBox.myLeft >= locBox.myRight ||
      locBox.myTop >= locBox.myBottom)
    return;
  const uint32_t locBlock = GPU_FormatIsBlock(locDesc.myFormat) ? 4 : 1;
  const uint32_t locPitch = GPU_RowPitch(locDesc.myFormat, locWidth);
  const uint32_t locRowBytes = GPU_RowPitch(locDesc.myFormat, locBox.myRight - locBox.myLeft);
  const uint32_t locFirstRow = locBox.myTop / locBlock;
  const uint32_t locRows = GPU_RowCount(locDesc.myFormat, locBox.myBottom - locBox.myTop);
  // The pitch of a strip as wide as the left margin gives the byte offset within a row: at 4 bytes
  // per pixel, left 2 starts at byte 8.
  const uint32_t locOffset = GPU_RowPitch(locDesc.myFormat, locBox.myLeft);
  // A last check that the final row ends inside the stored bytes, since the box was tested in
  // pixels while the copy works in rows and bytes.
  if ((size_t)(locFirstRow + locRows - 1) * locPitch + locOffset + locRowBytes > locBytes->size())
    return;
  // The source begins with the box's first row, not with the texture's, and advances by the
  // caller's pitch, while the target advances by the stored one.
  for (uint32_t y = 0; y < locRows; ++y)
    memcpy(&(*locBytes)[(size_t)(locFirstRow + y) * locPitch + locOffset], (const uint8_t*)someData + (size_t)y * aRowPitch,
           locRowBytes);
}

void GPU_RecordDevice::CopyResource(GPU_Handle aDest, GPU_Handle aSource)
{
  Count(GPU_COUNT_COPIES);
  Log("CopyResource %u %u", aDest, aSource);
  auto locDest = myObjects.find(aDest);
  auto locSource = myObjects.find(aSource);
  // Needs two different objects of the same kind with equally many sub-resources. A mismatch is
  // dropped silently, though already counted and logged.
  if (locDest == myObjects.end() || locSource == myObjects.end() || aDest == aSource ||
      locDest->second.myKind != locSource->second.myKind || locDest->second.myData.size() != locSource->second.myData.size())
    return;
  // Compares byte sizes and not formats. A sub-resource whose size differs is skipped, so the
  // stored length always stays the one its description calls for.
  for (size_t i = 0; i < locDest->second.myData.size(); ++i)
    if (locDest->second.myData[i].size() == locSource->second.myData[i].size())
      locDest->second.myData[i] = locSource->second.myData[i];
}

void GPU_RecordDevice::CopySubresourceRegion(GPU_Handle aDest, uint32_t aDestSubresource, uint32_t anX, uint32_t aY,
                                             GPU_Handle aSource, uint32_t aSourceSubresource, const GPU_Box* aSourceBox)
{
  Count(GPU_COUNT_COPIES);
  Log("CopySubresourceRegion %u %u %u %u %u %u", aDest, aDestSubresource, anX, aY, aSource, aSourceSubresource);
  locObject* locDestObject = nullptr;
  locObject* locSourceObject = nullptr;
  std::vector<uint8_t>* locDest = Subresource(aDest, aDestSubresource, &locDestObject);
  std::vector<uint8_t>* locSource = Subresource(aSource, aSourceSubresource, &locSourceObject);
  if (!locDest || !locSource || locDestObject->myKind != locSourceObject->myKind)
    return;
  // For buffers anX is the byte offset in the destination and aY is not used. memmove allows both
  // ranges to lie in the same buffer and overlap.
  if (locDestObject->myKind == KIND_BUFFER)
  {
    const uint32_t locStart = aSourceBox ? aSourceBox->myLeft : 0;
    const uint32_t locEnd = aSourceBox ? aSourceBox->myRight : (uint32_t)locSource->size();
    if (locStart < locEnd && locEnd <= locSource->size() && anX + (locEnd - locStart) <= locDest->size())
      memmove(locDest->data() + anX, locSource->data() + locStart, locEnd - locStart);
    return;
  }
  const GPU_TextureDesc& locSd = locSourceObject->myTextureDesc;
  const GPU_TextureDesc& locDd = locDestObject->myTextureDesc;
  const uint32_t locPixel = GPU_FormatBytes(locSd.myFormat);
  // Block formats and pairs with different pixel sizes cannot use the pixel arithmetic below. They
  // are copied as a whole sub-resource, and only if both hold the same number of bytes.
  if (GPU_FormatIsBlock(locSd.myFormat) || locPixel != GPU_FormatBytes(locDd.myFormat))
  {
    if (locDest->size() == locSource->size())
      *locDest = *locSource;
    return;
  }
  // Source and destination may be different mip levels, so each width and height is worked out
  // from its own index and description.
  const uint32_t locSw = std::max(1u, locSd.myWidth >> (aSourceSubresource % locSd.myMipLevels));
  const uint32_t locSh = std::max(1u, locSd.myHeight >> (aSourceSubresource % locSd.myMipLevels));
  const uint32_t locDw = std::max(1u, locDd.myWidth >> (aDestSubresource % locDd.myMipLevels));
  const uint32_t locDh = std::max(1u, locDd.myHeight >> (aDestSubresource % locDd.myMipLevels));
  const GPU_Box locBox = aSourceBox ? *aSourceBox : GPU_Box{0, 0, 0, locSw, locSh, 1};
  // The box must lie inside the source and, moved to anX and aY, inside the destination: a box 64
  // wide at anX 200 does not fit a 256 wide target, as 264 is past the edge. Nothing is clipped.
  if (locBox.myRight > locSw || locBox.myBottom > locSh || locBox.myLeft >= locBox.myRight ||
      locBox.myTop >= locBox.myBottom || anX + (locBox.myRight - locBox.myLeft) > locDw ||
      aY + (locBox.myBottom - locBox.myTop) > locDh)
    return;
  // Rows are stored without padding, so a pixel's byte offset is (row * width + column) * pixel
  // size, each side using its own width.
  for (uint32_t y = locBox.myTop; y < locBox.myBottom; ++y)
    memmove(&(*locDest)[((size_t)(aY + y - locBox.myTop) * locDw + anX) * locPixel],
            &(*locSource)[((size_t)y * locSw + locBox.myLeft) * locPixel], (size_t)(locBox.myRight - locBox.myLeft) * locPixel);
}

void GPU_RecordDevice::ResolveSubresource(GPU_Handle aDest, uint32_t aDestSubresource, GPU_Handle aSource,
                                          uint32_t aSourceSubresource, uint32_t aFormat)
{
  Log("ResolveSubresource %u %u %u %u %u", aDest, aDestSubresource, aSource, aSourceSubresource, aFormat);
  std::vector<uint8_t>* locDest = Subresource(aDest, aDestSubresource);
  std::vector<uint8_t>* locSource = Subresource(aSource, aSourceSubresource);
  Count(GPU_COUNT_COPIES);
  // A multisampled texture is stored with one value per pixel, so there are no samples to average
  // and resolving is a plain copy between equal sizes.
  if (locDest && locSource && locDest->size() == locSource->size())
    *locDest = *locSource;
}

void GPU_RecordDevice::SetVertexBuffers(uint32_t aFirstSlot, uint32_t aCount, const GPU_Handle* someBuffers,
                                        const uint32_t* someStrides, const uint32_t* someOffsets)
{
  Count(GPU_COUNT_STATE_CHANGES);
  if (!myLogFlag)
    return;
  // Each slot is written as buffer/stride/offset: buffer 5 with stride 32 at offset 0 in slot 0
  // gives "SetVertexBuffers 0 5/32/0". A null array is written as zeros.
  std::string locLine = "SetVertexBuffers " + std::to_string(aFirstSlot);
  for (uint32_t i = 0; i < aCount; ++i)
    locLine += " " + std::to_string(someBuffers ? someBuffers[i] : 0) + "/" +
               std::to_string(someStrides ? someStrides[i] : 0) + "/" + std::to_string(someOffsets ? someOffsets[i] : 0);
  myLog.push_back(locLine);
}

void GPU_RecordDevice::SetIndexBuffer(GPU_Handle aBuffer, uint32_t aFormat, uint32_t anOffset)
{
  Count(GPU_COUNT_STATE_CHANGES);
  Log("SetIndexBuffer %u %u %u", aBuffer, aFormat, anOffset);
}

void GPU_RecordDevice::SetRenderTargets(uint32_t aCount, const GPU_Handle* someTargetViews, GPU_Handle aDepthStencilView)
{
  Count(GPU_COUNT_STATE_CHANGES);
  if (!myLogFlag)
    return;
  // The word "depth" separates the colour targets from the depth view, so a call without colour
  // targets still reads clearly: "SetRenderTargets depth 9".
  std::string locLine = "SetRenderTargets";
  for (uint32_t i = 0; i < aCount; ++i)
    locLine += " " + std::to_string(someTargetViews ? someTargetViews[i] : 0);
  myLog.push_back(locLine + " depth " + std::to_string(aDepthStencilView));
}

void GPU_RecordDevice::ClearTexture(GPU_Handle aTexture, const uint8_t* aPixel, uint32_t aPixelSize)
{
  locObject* locTexture = Find(aTexture, KIND_TEXTURE);
  // The pixel has to match the format's size, or the fill would run out of step with the stored
  // pixels. The test for a removed device is here because ClearRenderTargetView does not make it.
  if (!locTexture || GPU_FormatBytes(locTexture->myTextureDesc.myFormat) != aPixelSize || myRemovedReason)
    return;
  // Fills sub-resource 0, the top level of the first slice.
  std::vector<uint8_t>& locBytes = locTexture->myData[0];
  for (size_t i = 0; i + aPixelSize <= locBytes.size(); i += aPixelSize)
    memcpy(&locBytes[i], aPixel, aPixelSize);
}

void GPU_RecordDevice::ClearRenderTargetView(GPU_Handle aView, const float aColor[4])
{
  Log("ClearRenderTargetView %u %g %g %g %g", aView, aColor[0], aColor[1], aColor[2], aColor[3]);
  locObject* locView = Find(aView, KIND_TARGET_VIEW);
  // Two lookups, since the view may outlive its texture. If either is gone, the clear is only
  // logged.
  locObject* locTexture = locView ? Find(locView->myResource, KIND_TEXTURE) : nullptr;
  if (!locTexture)
    return;
  uint8_t locPixel[4];
  for (int i = 0; i < 4; ++i)
  {
    // Limits each channel to 0 to 1 first, because converting an out-of-range float to uint8_t is
    // undefined. The added 0.5 rounds to nearest: 0.25 becomes 63.75 + 0.5 = 64.25 and is stored
    // as 64.
    const float locValue = aColor[i] < 0.0f ? 0.0f : aColor[i] > 1.0f ? 1.0f : aColor[i];
    locPixel[i] = (uint8_t)(locValue * 255.0f + 0.5f);
  }
  // The colour arrives as red, green, blue, alpha; this format stores blue first, so red and blue
  // change places.
  if (locTexture->myTextureDesc.myFormat == GPU_FORMAT_B8G8R8A8_UNORM)
    std::swap(locPixel[0], locPixel[2]);
  // Only these two formats get their contents filled; with others the clear shows up in the log
  // and the stored bytes stay as they were.
  if (locTexture->myTextureDesc.myFormat == GPU_FORMAT_R8G8B8A8_UNORM ||
      locTexture->myTextureDesc.myFormat == GPU_FORMAT_B8G8R8A8_UNORM)
    ClearTexture(locView->myResource, locPixel, 4);
}

void GPU_RecordDevice::ClearDepthStencilView(GPU_Handle aView, uint32_t aClearFlags, float aDepth, uint8_t aStencil)
{
  // Logged only; the depth texture's stored bytes do not change.
  Log("ClearDepthStencilView %u %u %g %u", aView, aClearFlags, aDepth, aStencil);
}

void GPU_RecordDevice::Draw(uint32_t aVertexCount, uint32_t aFirstVertex)
{
  Count(GPU_COUNT_DRAWS);
  Log("Draw %u %u", aVertexCount, aFirstVertex);
  // Nothing is rasterised, so an occlusion result is the number of vertices submitted. Begin, Draw
  // of 3, DrawIndexed of 6 and End give 9. operator[] is used without a lookup test because
  // Release takes queries off this list.
  for (GPU_Handle locQuery : myRunningQueries)
    myObjects[locQuery].myQueryValue += aVertexCount;
}

void GPU_RecordDevice::DrawIndexed(uint32_t anIndexCount, uint32_t aFirstIndex, int32_t aBaseVertex)
{
  Count(GPU_COUNT_DRAWS);
  Log("DrawIndexed %u %u %d", anIndexCount, aFirstIndex, aBaseVertex);
  for (GPU_Handle locQuery : myRunningQueries)
    myObjects[locQuery].myQueryValue += anIndexCount;
}

void GPU_RecordDevice::Begin(GPU_Handle aQuery)
{
  Log("Begin %u", aQuery);
  locObject* locQuery = Find(aQuery, KIND_QUERY);
  // Only occlusion queries gather something between Begin and End. For event and timestamp queries
  // Begin is logged and otherwise ignored; End alone completes them.
  if (!locQuery || locQuery->myQueryType != GPU_QUERY_OCCLUSION)
    return;
  locQuery->myQueryBegun = true;
  // Makes GetData answer "not ready" again when a finished query is reused, and the total below
  // restarts from zero.
  locQuery->myQueryEnded = false;
  locQuery->myQueryValue = 0;
  myRunningQueries.push_back(aQuery);
}

void GPU_RecordDevice::End(GPU_Handle aQuery)
{
  Log("End %u", aQuery);
  locObject* locQuery = Find(aQuery, KIND_QUERY);
  if (!locQuery)
    return;
  // Stops the query from adding up further draws. For event and timestamp queries, which never
  // enter the list, the loop finds nothing.
  for (size_t i = myRunningQueries.size(); i-- > 0;)
    if (myRunningQueries[i] == aQuery)
      myRunningQueries.erase(myRunningQueries.begin() + i);
  // The draw count stands in for a clock, so results are repeatable: the difference between two
  // timestamps is the number of draws between them.
  if (locQuery->myQueryType == GPU_QUERY_TIMESTAMP)
    locQuery->myQueryValue = GetCount(GPU_COUNT_DRAWS);
  locQuery->myQueryEnded = true;
}

GPU_QueryResult GPU_RecordDevice::GetData(GPU_Handle aQuery, void* someData, uint32_t aDataSize)
{
  locObject* locQuery = Find(aQuery, KIND_QUERY);
  // An event query answers with 4 bytes and the other types with 8; aDataSize must match exactly,
  // not just be large enough. An unknown handle gets 8 here but fails in the next test.
  const uint32_t locSize = locQuery && locQuery->myQueryType == GPU_QUERY_EVENT ? 4 : 8;
  if (!locQuery || myRemovedReason || aDataSize != locSize || !someData)
    return GPU_QUERY_FAILED;
  // The data is ready as soon as End has been called; until then someData is not written.
  if (!locQuery->myQueryEnded)
    return GPU_QUERY_NOT_READY;
  if (locSize == 4)
  {
    const uint32_t locTrue = 1;
    memcpy(someData, &locTrue, 4);
  }
  else
    memcpy(someData, &locQuery->myQueryValue, 8);
  return GPU_QUERY_READY;
}
} // namespace

GPU_Device* GPU_CreateRecordDevice()
{
  // The caller receives a plain new object and has to delete it.
  return new GPU_RecordDevice();
}

// Accepts null and answers false. The functions below call this first, because static_cast makes
// no check of its own.
bool GPU_IsRecordDevice(const GPU_Device* aDevice)
{
  return aDevice && !strcmp(aDevice->GetKind(), "record");
}

void GPU_SetCallLogging(GPU_Device* aDevice, bool anOnFlag)
{
  // Turning logging off keeps the lines gathered so far, and turning it on again appends to them.
  // Other devices are left alone.
  if (GPU_IsRecordDevice(aDevice))
    static_cast<GPU_RecordDevice*>(aDevice)->myLogFlag = anOnFlag;
}

const std::vector<std::string>* GPU_GetCallLog(GPU_Device* aDevice)
{
  // Returns the live log and not a copy: later calls append to it, and the pointer is good only as
  // long as the device.
  return GPU_IsRecordDevice(aDevice) ? &static_cast<GPU_RecordDevice*>(aDevice)->myLog : nullptr;
}

bool GPU_GetRecordedBlendDesc(GPU_Device* aDevice, GPU_Handle aState, GPU_BlendDesc* aDescOut)
{
  if (!GPU_IsRecordDevice(aDevice) || !aDescOut)
    return false;
  auto& locObjects = static_cast<GPU_RecordDevice*>(aDevice)->myObjects;
  auto locIt = locObjects.find(aState);
  if (locIt == locObjects.end() || locIt->second.myKind != KIND_BLEND)
    return false;
  *aDescOut = locIt->second.myBlend;
  return true;
}

// Gives direct access to the stored bytes, so later writes show through. The pointer must not be
// kept past Release of the resource or ResizeBuffers of its swap chain.
const std::vector<uint8_t>* GPU_GetRecordedData(GPU_Device* aDevice, GPU_Handle aResource, uint32_t aSubresource)
{
  if (!GPU_IsRecordDevice(aDevice))
    return nullptr;
  auto& locObjects = static_cast<GPU_RecordDevice*>(aDevice)->myObjects;
  auto locIt = locObjects.find(aResource);
  // No test of the kind is needed: objects other than buffers and textures have no data entries,
  // so every index is out of range for them.
  if (locIt == locObjects.end() || aSubresource >= locIt->second.myData.size())
    return nullptr;
  return &locIt->second.myData[aSubresource];
}

// ---------------------------------------------------------------------------
// Adapter, outputs, multisampling, swap-chain size and full screen

namespace
{
  // Guards the two tables below, which belong to the process and not to a device, so a change
  // applies to all recording devices at once.
  std::mutex locRecordTablesLock;
  // Empty means that the default modes apply; the sample table below follows the same rule.
  std::vector<GPU_DisplayMode> locRecordModes;
  std::map<uint32_t, uint32_t> locRecordSampleLevels;

  std::vector<GPU_DisplayMode> locDefaultModes()
  {
    std::vector<GPU_DisplayMode> locModes;
    const uint32_t locSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    // Gives 20 modes: two formats, five sizes and two rates, each with a denominator of 1.
    for (uint32_t locFormat : {(uint32_t)GPU_FORMAT_R8G8B8A8_UNORM, (uint32_t)GPU_FORMAT_B8G8R8A8_UNORM})
      for (const auto& locSize : locSizes)
        for (uint32_t locRate : {60u, 75u})
          locModes.push_back(GPU_DisplayMode{locSize[0], locSize[1], locRate, 1, locFormat});
    return locModes;
  }

  std::map<uint32_t, uint32_t> locDefaultSampleLevels()
  {
    return {{1, 1}, {2, 1}, {4, 8}, {8, 1}};
  }

  // Orders by width, then height, then refresh rate. The format plays no part, so modes that
  // differ only in format count as equal here.
  bool locModeBefore(const GPU_DisplayMode& a, const GPU_DisplayMode& b)
  {
    // Compares the fractions by cross-multiplying, which avoids rounding: 60000/1001 against 60/1
    // becomes 60000 against 60060, so the first sorts before the second. 64 bits keep the products
    // from overflowing, and a denominator of 0 is taken as 1.
    const uint64_t locRateA = (uint64_t)a.myRefreshNumerator * std::max(1u, b.myRefreshDenominator);
    const uint64_t locRateB = (uint64_t)b.myRefreshNumerator * std::max(1u, a.myRefreshDenominator);
    return a.myWidth != b.myWidth ? a.myWidth < b.myWidth : a.myHeight != b.myHeight ? a.myHeight < b.myHeight
                                                                                    : locRateA < locRateB;
  }
}

void GPU_SetRecordDisplayModes(const GPU_DisplayMode* someModes, uint32_t aCount)
{
  std::lock_guard<std::mutex> locLock(locRecordTablesLock);
  // Null gives an empty range whatever aCount says, and the empty table brings the default modes
  // back.
  locRecordModes.assign(someModes, someModes ? someModes + aCount : someModes);
}

void GPU_SetRecordMultisampleLevels(uint32_t aSampleCount, uint32_t aLevels)
{
  std::lock_guard<std::mutex> locLock(locRecordTablesLock);
  // Fills in the defaults before the first change, since a table that is not empty replaces them
  // completely. Setting 4 samples to 0 on a fresh table thus leaves 2 and 8 samples available.
  if (locRecordSampleLevels.empty())
    locRecordSampleLevels = locDefaultSampleLevels();
  // Counts of 0 and 1 are ignored; a single sample is always answered with 1 without consulting
  // the table.
  if (aSampleCount > 1)
    locRecordSampleLevels[aSampleCount] = aLevels;
}

void GPU_ResetRecordMultisampleLevels()
{
  std::lock_guard<std::mutex> locLock(locRecordTablesLock);
  // An empty table is read as the defaults, so there is nothing to write back.
  locRecordSampleLevels.clear();
}

bool GPU_RecordDevice::GetAdapterDesc(GPU_AdapterDesc* aDescOut) const
{
  if (!aDescOut)
    return false;
  aDescOut->myDescription = "Recording adapter";
  aDescOut->myVendorId = 0x10DE;
  aDescOut->myDeviceId = 0x0400;
  aDescOut->myOutputCount = 1;
  return true;
}

bool GPU_RecordDevice::GetDisplayModes(uint32_t anOutput, uint32_t aFormat,
                                       std::vector<GPU_DisplayMode>* aModesOut) const
{
  // Output 0 is the only one, in line with myOutputCount in GetAdapterDesc. On failure the
  // caller's list is not touched.
  if (!aModesOut || anOutput != 0)
    return false;
  std::vector<GPU_DisplayMode> locAll;
  {
    // The lock is held just for the copy; filtering and sorting then work on private data.
    std::lock_guard<std::mutex> locLock(locRecordTablesLock);
    locAll = locRecordModes.empty() ? locDefaultModes() : locRecordModes;
  }
  aModesOut->clear();
  for (const GPU_DisplayMode& locMode : locAll)
    if (aFormat == 0 || locMode.myFormat == aFormat)
      aModesOut->push_back(locMode);
  std::sort(aModesOut->begin(), aModesOut->end(), locModeBefore);
  aModesOut->erase(std::unique(aModesOut->begin(), aModesOut->end(),
                               [](const GPU_DisplayMode& a, const GPU_DisplayMode& b) {
                                 return !locModeBefore(a, b) && !locModeBefore(b, a) && a.myFormat == b.myFormat;
                               }),
                   aModesOut->end());
  return true;
}

uint32_t GPU_RecordDevice::CheckMultisampleQualityLevels(uint32_t aFormat, uint32_t aSampleCount) const
{
  // One sample works for any format, even an unknown one, so this comes before the format test;
  // CreateTexture2D rejects unknown formats by itself.
  if (aSampleCount == 1)
    return 1;
  if (GPU_FormatBytes(aFormat) == 0 || GPU_FormatIsBlock(aFormat))
    return 0;
  std::lock_guard<std::mutex> locLock(locRecordTablesLock);
  const std::map<uint32_t, uint32_t> locLevels =
    locRecordSampleLevels.empty() ? locDefaultSampleLevels() : locRecordSampleLevels;
  const auto locIt = locLevels.find(aSampleCount);
  // A result of 0 means unsupported, which makes CreateTexture2D refuse the texture. Sample counts
  // missing from the table, 0 included, end up here.
  return locIt == locLevels.end() ? 0 : locIt->second;
}

// Changes the back buffer in place, so its handle and the views made from it remain valid. Its
// former contents are lost.
bool GPU_RecordDevice::ResizeBuffers(GPU_Handle aSwapChain, uint32_t aWidth, uint32_t aHeight)
{
  Log("ResizeBuffers %u %u %u", aSwapChain, aWidth, aHeight);
  if (Removed("ResizeBuffers"))
    return false;
  locObject* locChain = Find(aSwapChain, KIND_SWAP_CHAIN);
  locObject* locBack = locChain ? Find(locChain->myResource, KIND_TEXTURE) : nullptr;
  if (!locBack)
    return Fail("ResizeBuffers: no such swap chain");
  GPU_TextureDesc& locDesc = locBack->myTextureDesc;
  // Zero keeps the current size on that side: 800 by 0 on a 640 by 480 chain gives 800 by 480.
  const uint32_t locWidth = aWidth ? aWidth : locDesc.myWidth;
  const uint32_t locHeight = aHeight ? aHeight : locDesc.myHeight;
  // The same limit as in CreateTexture2D, which this path does not go through. All checks come
  // before the first change, so a failed resize leaves the back buffer as it was.
  if (locWidth > 16384 || locHeight > 16384)
    return Fail("ResizeBuffers: " + std::to_string(locWidth) + " by " + std::to_string(locHeight) + " not possible");
  // A mapped back buffer is refused because replacing its bytes would leave the caller with a
  // dangling pointer from Map.
  for (bool locMapped : locBack->myMapped)
    if (locMapped)
      return Fail("ResizeBuffers: the back buffer is mapped");
  locDesc.myWidth = locWidth;
  locDesc.myHeight = locHeight;
  // One entry is enough, since CreateSwapChain makes the back buffer with one slice and one level;
  // myMapped therefore keeps its length of 1.
  locBack->myData.assign(1, std::vector<uint8_t>((size_t)GPU_RowPitch(locDesc.myFormat, locWidth) *
                                                 GPU_RowCount(locDesc.myFormat, locHeight), 0));
  return true;
}

bool GPU_RecordDevice::ResizeTarget(GPU_Handle aSwapChain, uint32_t aWidth, uint32_t aHeight)
{
  Log("ResizeTarget %u %u %u", aSwapChain, aWidth, aHeight);
  // There is no window to resize, so the call only checks the handle; the back buffer keeps its
  // size until ResizeBuffers.
  return Find(aSwapChain, KIND_SWAP_CHAIN) || Fail("ResizeTarget: no such swap chain");
}

bool GPU_RecordDevice::SetFullscreenState(GPU_Handle aSwapChain, bool aFullscreenFlag)
{
  Log("SetFullscreenState %u %d", aSwapChain, aFullscreenFlag ? 1 : 0);
  if (Removed("SetFullscreenState"))
    return false;
  if (!Find(aSwapChain, KIND_SWAP_CHAIN))
    return Fail("SetFullscreenState: no such swap chain");
  // Only remembers the request for GetFullscreenState; the size and the back buffer do not change.
  myFullscreen[aSwapChain] = aFullscreenFlag;
  return true;
}

bool GPU_RecordDevice::GetFullscreenState(GPU_Handle aSwapChain) const
{
  const auto locIt = myFullscreen.find(aSwapChain);
  return locIt != myFullscreen.end() && locIt->second;
}
