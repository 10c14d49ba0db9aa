// Direct3D 10 textures: device data from 32-bit pixel levels and from DDS
// files (their block-compressed levels go to the device as they are), render
// targets with their views and pooled depth, binding to the pixel-shader
// stages, CPU locks and updates, read-back maps and copies.
#include "kr_renderd3d10.h"

#include "kc_assert.h"
#include "kc_ddssaver.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_ddsreader.h"
#include "kr_renderlock.h"
#include "kr_texture.h"
#include "kr_texturepool.h"

#include <cstdio>
#include <cstring>
#include <new>

// Builds and frees the device side of a KR_Texture, a KR_D3D10_Texture kept in
// myRenderSpecificData. PrepareTexture and LoadSpecialTexture end in one of three creators, and
// each hands finished data to ReplaceTextureData, which frees the old data and attaches the new.
// ourDeviceState mirrors what the pixel-shader stages hold, so freeing or locking a texture first
// clears its stages there. Sampled 2D textures and depth buffers come from ourTexturePool and go
// back to it, while colour targets, cubes and staging copies belong to the device directly. Pixel
// updates go up through UpdateSubresource; LockTextureForCpu and SaveTextureAsDds read back
// through Map.
int KR_RenderD3D10::ourMaxMipmapCount = 16;
// Levels taken off the limit for a texture that reports IsLowres; the floor of three in
// LimitKeptLevels still holds.
int KR_RenderD3D10::ourLowresMipReduction = 2;
// Sum of myMemorySize over the attached data: ReplaceTextureData adds, the KR_D3D10_Texture
// destructor subtracts. Data deleted before it is attached must still have size zero, so the
// creators set myMemorySize only after the last step that can fail.
int64_t KR_RenderD3D10::ourTextureMemory = 0;

namespace
{
  const uint32_t locRenderTargetFlag = 0x100;
  const uint32_t locRenderTargetDepthFlag = 0x200;
  // Turns a texture into a staging one with no bind flags and no shader view, which the CPU can
  // map for reading but no stage can sample.
  const uint32_t locCpuCopyFlag = 0x40000000;

  // Looks the device up anew on each call instead of keeping it, so the pool callbacks and the
  // destructor see null once the renderer is gone.
  GPU_Device* locDevice()
  {
    KR_RenderD3D10* locRender = KR_RenderD3D10::Get();
    return locRender ? locRender->GetDevice() : nullptr;
  }

  // Pool callback that makes one texture without initial pixels. Its two requesters,
  // locAttachPooledDepth and CreateTextureData, upload or clear nothing through it; a null result
  // tells them the texture could not be had.
  void* locPoolCreate(void* aContext, const KR_TexturePoolParams& someParams)
  {
    GPU_Device* locGpu = locDevice();
    if (!locGpu)
      return nullptr;
    // The slots as the requests here fill them: 0 width, 1 height, 2 levels, 3 usage, 4 format, 5
    // bind flags, 6 CPU access. GPU_TextureDesc wants the format ahead of the usage, so v[4] and
    // v[3] change places below. The constant ones are array slices and samples.
    const uint32_t* v = someParams.myValues;
    const GPU_TextureDesc locDesc{v[0], v[1], v[2], 1, v[4], 1, v[3], v[5], v[6], false};
    const GPU_Handle locTexture = locGpu->CreateTexture2D(locDesc, nullptr);
    if (!locTexture)
      KC_ERROR("TECHTEAM: A %ux%u texture of format %u cannot be created: %s", v[0], v[1], v[4],
               locGpu->GetLastError().c_str());
    // Handles travel through the pool as pointers. A failed creation has handle 0, which becomes
    // the null pointer that the callers test for.
    return reinterpret_cast<void*>(uintptr_t(locTexture));
  }

  void locPoolRelease(void* aContext, void* aTexture)
  {
    if (GPU_Device* locGpu = locDevice())
      locGpu->Release(GPU_Handle(reinterpret_cast<uintptr_t>(aTexture)));
  }

  bool locPoolHasDevice(void* aContext)
  {
    return locDevice() != nullptr;
  }

  // Gives the pointer form of a handle that the resource tracker and the pool use as their key.
  // Tracking and untracking must both go through it, or the keys would not match.
  void* locAsPointer(GPU_Handle aHandle)
  {
    return reinterpret_cast<void*>(uintptr_t(aHandle));
  }

  // Bytes of a level of the device format, with the row pitch.
  uint32_t locLevelBytes(uint32_t aFormat, uint32_t aWidth, uint32_t aHeight, uint32_t* aPitchOut)
  {
    // For block formats the pitch is that of a row of 4x4 blocks and the row count is in blocks,
    // so the product is right for both kinds of format.
    const uint32_t locPitch = GPU_RowPitch(aFormat, aWidth);
    if (aPitchOut)
      *aPitchOut = locPitch;
    return locPitch * GPU_RowCount(aFormat, aHeight);
  }
}

// ---- Device data ---------------------------------------------------------------------------------

KR_D3D10_Texture::~KR_D3D10_Texture()
{
  // ReleaseTextureData holds this lock already when it deletes the data, so KR_RenderLock has to
  // allow nesting on one thread.
  KR_RenderLock locLock;
  KR_RenderD3D10::ourTextureMemory -= myMemorySize;
  KR_RenderD3D10* locRender = KR_RenderD3D10::Get();
  GPU_Device* locGpu = locRender ? locRender->GetDevice() : nullptr;
  // The views go before the textures they were made from. Handles still at 0 are skipped, so a
  // half-built object from a failed creator can be deleted the same way as a finished one.
  for (GPU_Handle* locObject : {&myShaderView, &myRenderTargetView, &myDepthStencilView})
    if (*locObject)
    {
      KR_RenderD3D::UntrackResource(locAsPointer(*locObject));
      if (locGpu)
        locGpu->Release(*locObject);
      *locObject = 0;
    }
  KR_TexturePool* locPool = locRender ? locRender->GetTexturePool() : nullptr;
  for (GPU_Handle* locObject : {&myTexture, &myDepthTexture})
  {
    if (!*locObject)
      continue;
    KR_RenderD3D::UntrackResource(locAsPointer(*locObject));
    // The two textures carry separate flags because a render target mixes them: its colour texture
    // is made on the device, its depth texture comes from the pool. Giving a device texture to the
    // pool, or releasing a pooled one behind its back, would break the pool's bookkeeping.
    const bool locPooled = locObject == &myTexture ? myPooledFlag : myDepthPooledFlag;
    // With the pool gone, a pooled texture is released on the device instead; with the device gone
    // too, the handle is just dropped.
    if (locPooled && locPool)
      locPool->ReleaseTexture(locAsPointer(*locObject));
    else if (locGpu)
      locGpu->Release(*locObject);
    *locObject = 0;
  }
  // Still set when a LockTexture was never followed by its UnlockTexture.
  delete[] myTempMemBuf;
}

int KR_D3D10_Texture::GetNumMipLevels() const
{
  // Asks the device instead of keeping a count, so the answer is 0 when there is no texture or no
  // device.
  GPU_Device* locGpu = locDevice();
  GPU_TextureDesc locDesc{};
  if (!myTexture || !locGpu || !locGpu->GetTextureDesc(myTexture, &locDesc))
    return 0;
  return int(locDesc.myMipLevels);
}

const char* KR_D3D10_Texture::GetCompressionName() const
{
  switch (myFormat)
  {
    case GPU_FORMAT_BC1_UNORM: return "dxt1a";
    case GPU_FORMAT_BC2_UNORM: return "dxt3";
    case GPU_FORMAT_BC3_UNORM: return "dxt5";
    default: return "none";
  }
}

// Does nothing when a pool exists, so the textures already handed out keep the pool they have to
// return to.
void KR_RenderD3D10::CreateTexturePool()
{
  if (ourTexturePool)
    return;
  const KR_TexturePoolDevice locDevice{&locPoolCreate, &locPoolRelease, &locPoolHasDevice, nullptr};
  ourTexturePool = new KR_TexturePool(locDevice);
  ourTexturePool->SetPoolingDisabled(!myTexturePoolingFlag);
}

void KR_RenderD3D10::EnableTexturePooling(bool anOnFlag)
{
  // The pool is made with the device; it takes the switch then.
  myTexturePoolingFlag = anOnFlag;
  // A pool that exists already is switched at once; otherwise CreateTexturePool reads
  // myTexturePoolingFlag later.
  if (ourTexturePool)
    ourTexturePool->SetPoolingDisabled(!anOnFlag);
}

void KR_RenderD3D10::DumpResourceStats(KC_String& anOutput)
{
  anOutput = "Not yet implemented";
}

// ---- Creation ------------------------------------------------------------------------------------

namespace
{
  // Render targets take the back buffer's format, or the floating-point
  // format their creation record names (depth and light targets).
  uint32_t locTargetFormat(KR_Texture* aTexture, uint32_t aBackBufferFormat)
  {
    // Any other value of GetExtra, zero included, means the back buffer's format.
    switch (aTexture->GetExtra())
    {
      case GPU_FORMAT_R32_FLOAT:
      case GPU_FORMAT_R16_FLOAT:
      case GPU_FORMAT_R16G16B16A16_FLOAT:
      case GPU_FORMAT_R32G32B32A32_FLOAT: return uint32_t(aTexture->GetExtra());
      default: return aBackBufferFormat;
    }
  }

  // The colour target's views; false (logged) when the device refuses one.
  bool locCreateTargetViews(GPU_Device* aDevice, KR_Texture* aTexture, KR_D3D10_Texture* aData)
  {
    // Both views are stored in aData before the test, so when only one was made the caller's
    // delete releases it.
    aData->myRenderTargetView = aDevice->CreateRenderTargetView(aData->myTexture);
    aData->myShaderView = aDevice->CreateShaderResourceView(aData->myTexture);
    if (!aData->myRenderTargetView || !aData->myShaderView)
    {
      KC_ERROR("TECHTEAM: The views of render target %s cannot be created: %s", aTexture->GetName(),
               aDevice->GetLastError().c_str());
      return false;
    }
    KR_RenderD3D::TrackResource(locAsPointer(aData->myRenderTargetView), aTexture->GetName(), __FILE__, __LINE__);
    KR_RenderD3D::TrackResource(locAsPointer(aData->myShaderView), KC_String(aTexture->GetName()) + "ShaderView",
                                __FILE__, __LINE__);
    return true;
  }

  // A depth texture from the pool and its view; false when either cannot be
  // had (the view's failure logged, the pool logs its own).
  bool locAttachPooledDepth(GPU_Device* aDevice, KR_TexturePool* aPool, uint32_t aDepthFormat, KR_Texture* aTexture,
                            uint32_t aWidth, uint32_t aHeight, KR_D3D10_Texture* aData)
  {
    const uint32_t locWidth = aWidth, locHeight = aHeight;
    const KR_TexturePoolParams locParams{
      {locWidth, locHeight, 1, GPU_USAGE_DEFAULT, aDepthFormat, GPU_BIND_DEPTH_STENCIL, 0, 0}, 8};
    // Pooled depth has the same width and height as the colour texture, since both are bound
    // together as one target.
    aData->myDepthTexture = GPU_Handle(reinterpret_cast<uintptr_t>(aPool->GetTexture(locParams)));
    if (!aData->myDepthTexture)
      return false;
    // Set before the view is attempted: if that fails, the caller deletes aData and the destructor
    // must return the depth texture to the pool.
    aData->myDepthPooledFlag = true;
    // Depth is counted as 4 bytes a pixel whatever aDepthFormat is, the same figure
    // CreateRenderTargetData adds to the texture's memory.
    aPool->SetLastTypeSize(locWidth * locHeight * 4);
    aData->myDepthStencilView = aDevice->CreateDepthStencilView(aData->myDepthTexture);
    if (!aData->myDepthStencilView)
    {
      KC_ERROR("TECHTEAM: The depth view of render target %s cannot be created: %s", aTexture->GetName(),
               aDevice->GetLastError().c_str());
      return false;
    }
    KR_RenderD3D::TrackResource(locAsPointer(aData->myDepthTexture), KC_String(aTexture->GetName()) + "Depth", __FILE__,
                                __LINE__);
    KR_RenderD3D::TrackResource(locAsPointer(aData->myDepthStencilView), KC_String(aTexture->GetName()) + "DepthView",
                                __FILE__, __LINE__);
    return true;
  }
}

// Makes the colour texture, then its views, then the depth, each step only when the flags ask for
// it. Any failure deletes the new data and returns before ReplaceTextureData, so the texture keeps
// the device data it had.
bool KR_RenderD3D10::CreateRenderTargetData(KR_Texture* aTexture)
{
  const int locWidth = aTexture->GetAllocatedWidth();
  const int locHeight = aTexture->GetAllocatedHeight();
  // Has to come before the casts to uint32_t, where a width of -1 would turn into 4294967295.
  if (locWidth <= 0 || locHeight <= 0)
  {
    KC_ERROR("TECHTEAM: The render target %s has no size (%dx%d)", aTexture->GetName(), locWidth, locHeight);
    return false;
  }
  const uint32_t locFlags = aTexture->GetFlags();
  const bool locCpuCopy = (locFlags & locCpuCopyFlag) != 0;
  const uint32_t locFormat = locTargetFormat(aTexture, uint32_t(ourBackBufferFormat));
  GPU_TextureDesc locDesc{uint32_t(locWidth), uint32_t(locHeight), 1, 1, locFormat, 1, GPU_USAGE_DEFAULT,
                          GPU_BIND_SHADER_RESOURCE | GPU_BIND_RENDER_TARGET, 0, false};
  // Direct3D 10 allows a staging texture no bind flags at all, so both are cleared along with the
  // change of usage. CopyTexture can then fill it and LockTextureForCpu read it.
  if (locCpuCopy)
  {
    locDesc.myUsage = GPU_USAGE_STAGING;
    locDesc.myBindFlags = 0;
    locDesc.myCpuAccess = GPU_CPU_ACCESS_READ;
  }
  KR_D3D10_Texture* locData = new KR_D3D10_Texture();
  locData->myFormat = locFormat;
  locData->myTexture = ourDevice->CreateTexture2D(locDesc, nullptr);
  if (!locData->myTexture)
  {
    KC_ERROR("TECHTEAM: The render target %s cannot be created: %s", aTexture->GetName(),
             ourDevice->GetLastError().c_str());
    delete locData;
    return false;
  }
  TrackResource(locAsPointer(locData->myTexture), aTexture->GetName(), __FILE__, __LINE__);
  // The first factor is widened so the product is formed in 64 bits. A 1024 x 768 target of 4
  // bytes a pixel counts 3145728 bytes, and 6291456 once depth is added below.
  int64_t locMemory = int64_t(locWidth) * locHeight * GPU_FormatBytes(locFormat);
  if ((locFlags & locRenderTargetFlag) && !locCreateTargetViews(ourDevice, aTexture, locData))
  {
    delete locData;
    return false;
  }
  // Depth is attached only to a real colour target; the depth flag alone has no effect.
  if ((locFlags & locRenderTargetFlag) && (locFlags & locRenderTargetDepthFlag))
  {
    if (!locAttachPooledDepth(ourDevice, ourTexturePool, uint32_t(ourDepthFormat), aTexture, uint32_t(locWidth),
                              uint32_t(locHeight), locData))
    {
      delete locData;
      return false;
    }
    locMemory += int64_t(locWidth) * locHeight * 4;
  }
  locData->myMemorySize = locData->myCompressedSize = locMemory;
  locData->myWidth = locWidth;
  locData->myHeight = locHeight;
  ReplaceTextureData(aTexture, locData);
  return true;
}

// Takes a texture from the pool, gives it a view, uploads the levels and attaches the result. The
// size comes from the KR_Texture, so its allocated size must be set before the call. someLevels,
// or single entries of it, may be null: the level then exists but nothing is written to it, and a
// recycled pool texture may still hold old pixels there.
bool KR_RenderD3D10::CreateTextureData(KR_Texture* aTexture, uint32_t aFormat, const uint8_t* const* someLevels,
                                       int aLevelCount, int64_t aCompressedSize)
{
  const int locWidth = aTexture->GetAllocatedWidth();
  const int locHeight = aTexture->GetAllocatedHeight();
  if (locWidth <= 0 || locHeight <= 0 || aLevelCount <= 0 || aLevelCount > 16)
    return false;
  const KR_TexturePoolParams locParams{{uint32_t(locWidth), uint32_t(locHeight), uint32_t(aLevelCount),
                                        GPU_USAGE_DEFAULT, aFormat, GPU_BIND_SHADER_RESOURCE, 0, 0}, 8};
  const GPU_Handle locTexture = GPU_Handle(reinterpret_cast<uintptr_t>(ourTexturePool->GetTexture(locParams)));
  if (!locTexture)
    return false;
  KR_D3D10_Texture* locData = new KR_D3D10_Texture();
  locData->myTexture = locTexture;
  // Set together with the handle, so the delete on the failure path below gives the texture back
  // to the pool.
  locData->myPooledFlag = true;
  locData->myFormat = aFormat;
  locData->myWidth = locWidth;
  locData->myHeight = locHeight;
  TrackResource(locAsPointer(locTexture), aTexture->GetName(), __FILE__, __LINE__);
  locData->myShaderView = ourDevice->CreateShaderResourceView(locTexture);
  if (!locData->myShaderView)
  {
    KC_ERROR("TECHTEAM: The view of texture %s cannot be created: %s", aTexture->GetName(),
             ourDevice->GetLastError().c_str());
    delete locData;
    return false;
  }
  TrackResource(locAsPointer(locData->myShaderView), KC_String(aTexture->GetName()) + "textureview", __FILE__,
                __LINE__);
  // Each level halves both sides, down to no less than 1: 256x64 goes 128x32, 64x16, 32x8, 16x4,
  // 8x2, 4x1, 2x1, 1x1.
  uint32_t w = uint32_t(locWidth), h = uint32_t(locHeight);
  int64_t locMemory = 0;
  for (int l = 0; l < aLevelCount; ++l)
  {
    uint32_t locPitch = 0;
    const uint32_t locBytes = locLevelBytes(aFormat, w, h, &locPitch);
    // The source rows must be packed at exactly locPitch with no padding, as no other pitch is
    // passed in.
    if (someLevels && someLevels[l])
      ourDevice->UpdateSubresource(locTexture, uint32_t(l), nullptr, someLevels[l], locPitch, locBytes);
    locMemory += locBytes;
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  // Comes before ReplaceTextureData, which may hand the old texture back to this same pool.
  ourTexturePool->SetLastTypeSize(uint32_t(locMemory));
  locData->myMemorySize = locMemory;
  // Block data is already compressed, so its real size is the figure and aCompressedSize is
  // ignored. For the other formats the caller supplies an estimate.
  locData->myCompressedSize = GPU_FormatIsBlock(aFormat) ? locMemory : aCompressedSize;
  ReplaceTextureData(aTexture, locData);
  return true;
}

// Builds a cube over six calls, one face each, numbered from 1. The cube belongs to the texture
// that brought face 1; the later faces find it through myCubeUnderConstruction, not through their
// own aTexture, and have to be square with the same edge.
bool KR_RenderD3D10::AddCubeFace(KR_Texture* aTexture, const uint8_t* aLevel)
{
  const int locFace = aTexture->GetCubeFace();
  const int locEdge = aTexture->GetAllocatedWidth();
  if (locFace == 1)
  {
    // The first face makes the cube: six slices of one level, not pooled.
    KC_ASSERT_TEXT(locEdge == aTexture->GetAllocatedHeight(), "width == height");
    if (locEdge <= 0 || locEdge != aTexture->GetAllocatedHeight())
      return false;
    const GPU_TextureDesc locDesc{uint32_t(locEdge), uint32_t(locEdge), 1, 6, GPU_FORMAT_B8G8R8A8_UNORM, 1,
                                  GPU_USAGE_DEFAULT, GPU_BIND_SHADER_RESOURCE, 0, true};
    KR_D3D10_Texture* locData = new KR_D3D10_Texture();
    locData->myTexture = ourDevice->CreateTexture2D(locDesc, nullptr);
    // A missing texture leaves the view at 0 as well, so the one test below covers both failures.
    locData->myShaderView = locData->myTexture ? ourDevice->CreateShaderResourceView(locData->myTexture) : 0;
    if (!locData->myShaderView)
    {
      KC_ERROR("TECHTEAM: The cube texture %s (%d x %d) cannot be created: %s", aTexture->GetName(), locEdge, locEdge,
               ourDevice->GetLastError().c_str());
      if (locData->myTexture)
        ourDevice->Release(locData->myTexture);
      // Neither object has been tracked yet, so the texture is released by hand, and the handle is
      // cleared to keep the destructor from releasing it again.
      locData->myTexture = 0;
      delete locData;
      return false;
    }
    TrackResource(locAsPointer(locData->myTexture), aTexture->GetName(), __FILE__, __LINE__);
    TrackResource(locAsPointer(locData->myShaderView), KC_String(aTexture->GetName()) + "CubeView", __FILE__,
                  __LINE__);
    locData->myFormat = GPU_FORMAT_B8G8R8A8_UNORM;
    locData->myWidth = locData->myHeight = locEdge;
    // Six faces at 4 bytes a pixel, and at half a byte a pixel for the compressed figure: an edge
    // of 128 gives 393216 and 49152 bytes.
    locData->myMemorySize = 6 * int64_t(locEdge) * locEdge * 4;
    locData->myCompressedSize = 6 * int64_t(locEdge) * locEdge / 2;
    ReplaceTextureData(aTexture, locData);
    // A borrowed pointer, as the texture owns the data. ReleaseTextureData clears it if the cube
    // is freed before its last face arrives.
    myCubeUnderConstruction = locData;
  }
  else if (!myCubeUnderConstruction || locFace > 6 || locEdge != myCubeUnderConstruction->myWidth ||
           locEdge != aTexture->GetAllocatedHeight())
  {
    KC_ERROR("TECHTEAM: Face %d of cube texture %s does not fit the cube begun with its first face", locFace,
             aTexture->GetName());
    return false;
  }
  // Face f is slice f - 1 of the one level.
  if (aLevel)
    ourDevice->UpdateSubresource(myCubeUnderConstruction->myTexture, uint32_t(locFace - 1), nullptr, aLevel,
                                 uint32_t(locEdge) * 4, uint32_t(locEdge) * uint32_t(locEdge) * 4);
  // Face 6 closes the cube and so has to come last; a later face is refused until a new face 1
  // begins another cube.
  if (locFace == 6)
    myCubeUnderConstruction = nullptr;
  return true;
}

// Takes ownership of aData, which must be complete with its myMemorySize set. The old data goes
// first, since ReleaseTextureData ends by setting myRenderSpecificData to null and would otherwise
// wipe the new pointer.
void KR_RenderD3D10::ReplaceTextureData(KR_Texture* aTexture, KR_D3D10_Texture* aData)
{
  if (aTexture->myRenderSpecificData)
    ReleaseTextureData(aTexture);
  aTexture->myRenderSpecificData = aData;
  ourTextureMemory += aData->myMemorySize;
}

// Chooses the creator: render targets and CPU copies first, which need no levels, then cube faces,
// then plain textures. The lock is held throughout, so the old data cannot be swapped while
// another thread renders under the same lock.
bool KR_RenderD3D10::PrepareTexture(KR_Texture* aTexture, void* const* someLevels, int aLevelCount, int aFormatKind)
{
  KR_RenderLock locLock;
  if (!aTexture || !ourDevice || !ourTexturePool)
    return false;
  if (aTexture->GetFlags() & (locRenderTargetFlag | locCpuCopyFlag))
    return CreateRenderTargetData(aTexture);
  // The upper bound matches the size of locLevels below and the check in CreateTextureData.
  if (aLevelCount <= 0 || aLevelCount > 16)
    return false;
  if (aTexture->GetCubeFace() > 0)
    return AddCubeFace(aTexture, someLevels ? static_cast<const uint8_t*>(someLevels[0]) : nullptr);
  // 32-bit levels in the image order blue, green, red, alpha: the device's
  // B8G8R8A8 takes them as they are. Memory textures flagged as DXT blocks
  // (the terrain's masks and ground shadow) go up as their BC format.
  const uint32_t locFlags = aTexture->GetFlags();
  // The first matching flag wins, and the block flags count only together with
  // KR_TEXTUREFLAG_FROMMEMORY.
  const uint32_t locFormat = !(locFlags & KR_TEXTUREFLAG_FROMMEMORY)        ? uint32_t(GPU_FORMAT_B8G8R8A8_UNORM)
                             : (locFlags & KR_TEXTUREFLAG_MEMORY_4BPP)      ? uint32_t(GPU_FORMAT_BC1_UNORM)
                             : (locFlags & KR_TEXTUREFLAG_MEMORY_8BPP_A)    ? uint32_t(GPU_FORMAT_BC2_UNORM)
                             : (locFlags & KR_TEXTUREFLAG_MEMORY_8BPP_B)    ? uint32_t(GPU_FORMAT_BC3_UNORM)
                                                                            : uint32_t(GPU_FORMAT_B8G8R8A8_UNORM);
  // Block images go up as a single level whatever aLevelCount says. The compressed size of 0 does
  // no harm, because CreateTextureData uses the real size for block formats.
  if (locFormat != uint32_t(GPU_FORMAT_B8G8R8A8_UNORM))
    return CreateTextureData(aTexture, locFormat, reinterpret_cast<const uint8_t* const*>(someLevels), 1, 0);
  const uint8_t* locLevels[16];
  int64_t locCompressed = 0;
  int w = aTexture->GetAllocatedWidth(), h = aTexture->GetAllocatedHeight();
  for (int l = 0; l < aLevelCount; ++l)
  {
    locLevels[l] = someLevels ? static_cast<const uint8_t*>(someLevels[l]) : nullptr;
    // Memory textures count their full 4 bytes a pixel. The others are estimated at half a byte a
    // pixel with each side raised to at least 4, the size of a 4x4 block: 256x256 gives 32768
    // bytes, and 2x2 still gives 8.
    locCompressed += (aTexture->GetFlags() & KR_TEXTUREFLAG_FROMMEMORY)
                       ? int64_t(w) * h * 4
                       : int64_t(w > 4 ? w : 4) * (h > 4 ? h : 4) / 2;
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  return CreateTextureData(aTexture, GPU_FORMAT_B8G8R8A8_UNORM, locLevels, aLevelCount, locCompressed);
}

// Detaches the texture from everything here that refers to it, then deletes its data. The order
// matters: the stages and the render target must let go while the view handles are still valid for
// comparison. Calling it on a texture without data does nothing.
void KR_RenderD3D10::ReleaseTextureData(KR_Texture* aTexture)
{
  KR_RenderLock locLock;
  if (!aTexture || !aTexture->myRenderSpecificData)
    return;
  KR_D3D10_Texture* locData = static_cast<KR_D3D10_Texture*>(aTexture->myRenderSpecificData);
  // No stage keeps a view of what goes away.
  bool locBound = false;
  // The view is compared as well as the texture, because SelectTexture binds what GetTextureToBind
  // returns: a stage can hold this texture's view while it lists another texture.
  for (int s = 0; s < KR_D3D10DeviceState::NUM_STAGES; ++s)
    if (ourDeviceState.myTextures[s] == aTexture ||
        (locData->myShaderView && ourDeviceState.myViews[s] == locData->myShaderView))
    {
      ourDeviceState.myTextures[s] = nullptr;
      ourDeviceState.myViews[s] = 0;
      locBound = true;
    }
  if (locBound)
  {
    // The call below empties every stage on the device, while ourDeviceState still lists the
    // textures of the others. The flag records that the two differ.
    ourDeviceState.myTexturesDirty = true;
    if (ourDevice)
    {
      const GPU_Handle locNone[KR_D3D10DeviceState::NUM_STAGES] = {};
      ourDevice->SetPSShaderResources(0, KR_D3D10DeviceState::NUM_STAGES, locNone);
    }
  }
  // The current target must not keep pointing at views that are about to be released, so it is set
  // back to none before the delete.
  if (myRenderTarget == aTexture)
    SetRenderTarget(nullptr, true, 1);
  if (myExtraRenderTarget == aTexture)
    myExtraRenderTarget = nullptr;
  if (myCubeUnderConstruction == locData)
    myCubeUnderConstruction = nullptr;
  delete locData;
  aTexture->myRenderSpecificData = nullptr;
}

// ---- DDS files -----------------------------------------------------------------------------------

int KR_RenderD3D10::LimitKeptLevels(int aLevelCount, int aLargerSide, bool aLowresFlag)
{
  // Becomes the index of the highest set bit, the whole part of the base-2 logarithm: 256 gives 8,
  // 300 also 8, 1024 gives 10. Sides above 1024 are then treated as 1024.
  int g = 0;
  for (int b = 0; b < 24; ++b)
    if (aLargerSide & (1 << b))
      g = b;
  if (g > 10)
    g = 10;
  // Smaller textures get a lower limit, one level less for each halving below 1024. With
  // ourMaxMipmapCount at 10, a side of 256 gives 10 + 8 - 10 = 8, and 6 when low-res with a
  // reduction of 2, so 9 levels become 8 or 6. With the initial 16 the limit is 14 and all 9 stay.
  int locLimit = ourMaxMipmapCount + g - 10;
  if (aLowresFlag)
    locLimit -= ourLowresMipReduction;
  // The floor only bounds the limit; a file with fewer than three levels keeps just what it has.
  if (locLimit < 3)
    locLimit = 3;
  return aLevelCount > locLimit ? locLimit : aLevelCount;
}

namespace
{
  // The whole of the streaming worker's open file, else of "<name>.dds";
  // false (logged unless the file is missing) when it cannot be read.
  bool locReadDdsBytes(const char* aName, KC_GrowingArray<uint8_t>& someBytes)
  {
    // A file the worker already has open is used in place of the path, and aName then serves only
    // for the messages. It is left open for its owner.
    KF_File* locThreadFile = KR_Texture::GetThreadLoadFile();
    const bool locAlreadyOpen = locThreadFile && locThreadFile->IsOpen();
    KF_File locFile;
    KF_File* locSource = locAlreadyOpen ? locThreadFile : &locFile;
    if (!locAlreadyOpen)
    {
      KC_String locPath;
      locPath.Format("%s.dds", aName);
      if (!locFile.Open(locPath, KF_File::OPEN_READ))
        return false;
    }
    const int64_t locSize = int64_t(locSource->GetSize());
    // The upper bound also keeps the casts to int and uint32_t below from losing bits.
    if (locSize <= 0 || locSize > (int64_t(1) << 30))
    {
      KC_ERROR("TECHTEAM: The texture file %s.dds is not loaded: it is empty or larger than 1 GB", aName);
      return false;
    }
    someBytes.SetCount(int(locSize));
    // The worker may have read from its file already, so the position is set back to the start.
    if (locAlreadyOpen)
      locSource->Seek(0, 0);
    uint32_t locRead = uint32_t(someBytes.Count());
    // locRead goes in as the wanted count and comes back as the count read. A short read is a
    // failure, since the level offsets are later applied to the whole buffer.
    if (!locSource->ReadUpTo(someBytes.GetBuffer(), &locRead) || locRead != uint32_t(someBytes.Count()))
    {
      KC_ERROR("TECHTEAM: The texture file %s.dds is not loaded: it cannot be read", aName);
      return false;
    }
    return true;
  }

  // The device format of a file's pixel format; false (logged) for the ones
  // Direct3D 10 has not (4-bit colour, signed bump).
  bool locDeviceFormat(int aDdsFormat, const char* aName, uint32_t& aFormatOut)
  {
    switch (aDdsFormat)
    {
      case KR_DDSFORMAT_DXT1: aFormatOut = GPU_FORMAT_BC1_UNORM; return true;
      case KR_DDSFORMAT_DXT3: aFormatOut = GPU_FORMAT_BC2_UNORM; return true;
      case KR_DDSFORMAT_DXT5: aFormatOut = GPU_FORMAT_BC3_UNORM; return true;
      case KR_DDSFORMAT_R5G6B5: aFormatOut = GPU_FORMAT_B5G6R5_UNORM; return true;
      case KR_DDSFORMAT_A1R5G5B5: aFormatOut = GPU_FORMAT_B5G5R5A1_UNORM; return true;
      case KR_DDSFORMAT_A4R4G4B4:
      case KR_DDSFORMAT_V8U8:
        KC_ERROR("TECHTEAM: The texture file %s.dds is not loaded: its pixel format is not one this renderer reads",
                 aName);
        return false;
      // Takes in the 24- and 32-bit files, which locPointAtLevels widens to this format before the
      // upload.
      default: aFormatOut = GPU_FORMAT_B8G8R8A8_UNORM; return true;
    }
  }

  // Points someLevels at the first aKept levels of the file. 24- and 32-bit
  // files become B8G8R8A8 words in someExpanded; the alpha byte is kept only
  // when the file says it carries alpha. Returns the compressed-size figure.
  int64_t locPointAtLevels(const KR_DdsLayout& aLayout, const uint8_t* someBytes, int aKept,
                           KC_GrowingArray<uint8_t>* someExpanded, const uint8_t** someLevels)
  {
    int64_t locCompressed = 0;
    for (int i = 0; i < aKept; ++i)
    {
      // Block and 16-bit levels are used where they lie in the file's bytes. The pointers are
      // borrowed, so someBytes and someExpanded must both outlive the upload.
      someLevels[i] = someBytes + aLayout.myLevelOffsets[i];
      if (aLayout.myFormat != KR_DDSFORMAT_A8R8G8B8)
        continue;
      // 3 bytes a pixel for 24-bit files, 4 for 32-bit. A 24-bit level of 12288 bytes has 4096
      // pixels and grows to 16384 bytes.
      const uint32_t locStep = uint32_t(aLayout.myFileBitCount / 8);
      const uint32_t locPixels = aLayout.myLevelBytes[i] / locStep;
      someExpanded[i].SetCount(int(locPixels) * 4);
      uint8_t* locOut = someExpanded[i].GetBuffer();
      // Without this the fourth byte of a file that declares no alpha would be taken as
      // transparency; 255 makes those pixels opaque.
      const bool locKeepAlpha = locStep == 4 && aLayout.myAlpha;
      for (uint32_t p = 0; p < locPixels; ++p)
      {
        const uint8_t* locIn = someLevels[i] + size_t(p) * locStep;
        locOut[p * 4 + 0] = locIn[0];
        locOut[p * 4 + 1] = locIn[1];
        locOut[p * 4 + 2] = locIn[2];
        locOut[p * 4 + 3] = locKeepAlpha ? locIn[3] : 255;
      }
      someLevels[i] = locOut;
      // Half a byte a pixel, the density of BC1, as the estimate for an uncompressed file. Block
      // files add nothing here because CreateTextureData works out their figure itself.
      locCompressed += locPixels / 2;
    }
    return locCompressed;
  }
}

// Reads and decodes the whole file, sets the texture's sizes and alpha mode from its layout, then
// creates the device data. Returns false at the first step that fails.
bool KR_RenderD3D10::LoadSpecialTexture(KR_Texture* aTexture, const char* aName)
{
  if (!aTexture || !aName || (aTexture->GetFlags() & 0x8))
    return false;
  KC_GrowingArray<uint8_t> locBytes;
  if (!locReadDdsBytes(aName, locBytes))
    return false;
  KR_DdsLayout locLayout;
  const int locMaxSize = myCaps.myMaxTextureSize > 0 ? myCaps.myMaxTextureSize : 4096;
  if (!KR_ReadDdsLayout(locBytes.GetBuffer(), uint32_t(locBytes.Count()), aName, myRenderSettings.myTextureQuality,
                        (aTexture->GetFlags() & 0x2480) != 0, aTexture->GetQualityOverride(), locMaxSize, locLayout))
    return false;
  // Only reported; the levels the layout describes are still loaded.
  if (locLayout.myEndOffset != uint32_t(locBytes.Count()))
    KC_ERROR("Size assumption was incorrect for texture %s, guesstimate was %d, ended up reading %d bytes of %d in file.",
             aName, int(locLayout.myEndOffset), int(locLayout.myEndOffset), locBytes.Count());
  uint32_t locFormat = 0;
  if (!locDeviceFormat(locLayout.myFormat, aName, locFormat))
    return false;
  // Must stay ahead of CreateTextureData, which takes the texture's size from GetAllocatedWidth
  // and GetAllocatedHeight.
  aTexture->SetSourceSize(locLayout.mySourceWidth, locLayout.mySourceHeight);
  aTexture->SetAllocatedSize(locLayout.myWidth, locLayout.myHeight);
  aTexture->SetAlphaMode(locLayout.myAlpha ? 1 : 0);
  // The level limit follows the size of the source, not the allocated size that was just set.
  const int locLargerSide =
    locLayout.mySourceWidth > locLayout.mySourceHeight ? locLayout.mySourceWidth : locLayout.mySourceHeight;
  const int locKept = LimitKeptLevels(locLayout.myLevelCount, locLargerSide, aTexture->IsLowres());
  KC_GrowingArray<uint8_t> locExpanded[KR_DdsLayout::MAX_LEVELS];
  const uint8_t* locLevels[KR_DdsLayout::MAX_LEVELS];
  const int64_t locCompressed = locPointAtLevels(locLayout, locBytes.GetBuffer(), locKept, locExpanded, locLevels);
  // Taken only now, so reading the file and widening its pixels do not hold up other threads that
  // need the render lock. The device and pool are therefore checked after it.
  KR_RenderLock locLock;
  if (!ourDevice || !ourTexturePool)
    return false;
  if (!CreateTextureData(aTexture, locFormat, locLevels, locKept, locCompressed))
    return false;
  // Reached only when the device data exists.
  aTexture->MarkStreamedIfEligible();
  return true;
}

// ---- Binding, locks and updates ------------------------------------------------------------------

void KR_RenderD3D10::SelectTexture(KR_Texture* aTexture, int aStage)
{
  // No texture binds the NULL texture (while it has device data).
  if (!aTexture && myNullTexture && myNullTexture->myRenderSpecificData)
    aTexture = myNullTexture;
  // A stage that already lists the texture is left alone. This relies on ReleaseTextureData
  // clearing the stage when data is replaced; otherwise the stage would keep the old view and this
  // test would hide it.
  if (aStage < 0 || aStage >= KR_D3D10DeviceState::NUM_STAGES || ourDeviceState.myTextures[aStage] == aTexture)
    return;
  // Only the mirrored state changes here; no device call is made, and myTexturesDirty marks the
  // stage as still to be sent.
  ourDeviceState.myTextures[aStage] = aTexture;
  ourDeviceState.myViews[aStage] = 0;
  ourDeviceState.myTexturesDirty = true;
  if (!aTexture)
    return;
  // The texture bound may be a different one from aTexture. The stage lists aTexture but holds the
  // other's view.
  KR_Texture* locTexture = aTexture->GetTextureToBind();
  KR_D3D10_Texture* locData = locTexture ? static_cast<KR_D3D10_Texture*>(locTexture->myRenderSpecificData) : nullptr;
  if (!locData)
  {
    KC_ERROR("Failed to bind texture due to missing renderspecificdata");
    return;
  }
  // Fails for a CPU copy, which has data but no view and cannot be sampled.
  KC_ASSERT(locData->myShaderView);
  ourDeviceState.myViews[aStage] = locData->myShaderView;
}

// Takes the texture off the stages but leaves its device data alive, unlike ReleaseTextureData.
// The device call clears all stages at once, so myTexturesDirty marks the remaining ones to be set
// again.
void KR_RenderD3D10::UnbindTextureEverywhere(KR_Texture* aTexture)
{
  KR_D3D10_Texture* locData = aTexture ? static_cast<KR_D3D10_Texture*>(aTexture->myRenderSpecificData) : nullptr;
  bool locChanged = false;
  for (int s = 0; s < KR_D3D10DeviceState::NUM_STAGES; ++s)
    if (ourDeviceState.myTextures[s] == aTexture ||
        (locData && locData->myShaderView && ourDeviceState.myViews[s] == locData->myShaderView))
    {
      ourDeviceState.myTextures[s] = nullptr;
      ourDeviceState.myViews[s] = 0;
      locChanged = true;
    }
  if (locChanged && ourDevice)
  {
    ourDeviceState.myTexturesDirty = true;
    const GPU_Handle locNone[KR_D3D10DeviceState::NUM_STAGES] = {};
    ourDevice->SetPSShaderResources(0, KR_D3D10DeviceState::NUM_STAGES, locNone);
  }
}

// Hands out a CPU buffer of the size of level 0 rather than device memory. The buffer is not
// filled with the texture's pixels, so the caller must write all of it: UnlockTexture sends the
// whole level up. On failure the returned pointer is null.
bool KR_RenderD3D10::LockTexture(KR_Texture* aTexture, void** somePixelsOut, int* aPitchOut, int aMipLevel)
{
  KR_RenderLock locLock;
  if (!aTexture || !somePixelsOut)
    return false;
  *somePixelsOut = nullptr;
  UnbindTextureEverywhere(aTexture);
  KR_D3D10_Texture* locData = static_cast<KR_D3D10_Texture*>(aTexture->myRenderSpecificData);
  if (!locData)
  {
    KC_ERROR("No render specific data in locktexture");
    return false;
  }
  uint32_t locPitch = 0;
  const uint32_t locSize = locLevelBytes(locData->myFormat, uint32_t(locData->myWidth), uint32_t(locData->myHeight),
                                         &locPitch);
  // A second lock without an unlock between them discards the first buffer, so pointers from the
  // first lock are no longer valid.
  delete[] locData->myTempMemBuf;
  // The nothrow form returns null when memory runs out, which the test below turns into a logged
  // failure instead of an exception.
  locData->myTempMemBuf = new (std::nothrow) uint8_t[locSize];
  if (!locData->myTempMemBuf)
  {
    KC_ERROR("TECHTEAM: No memory for a lock of %u bytes of texture %s", locSize, aTexture->GetName());
    return false;
  }
  locData->myTempPitch = locPitch;
  locData->myTempSize = locSize;
  *somePixelsOut = locData->myTempMemBuf;
  if (aPitchOut)
    *aPitchOut = int(locPitch);
  return true;
}

// Uploads the buffer of the last LockTexture as the whole of level 0 and frees it. The pitch and
// size are those stored at lock time.
void KR_RenderD3D10::UnlockTexture(KR_Texture* aTexture)
{
  KR_RenderLock locLock;
  KR_D3D10_Texture* locData = aTexture ? static_cast<KR_D3D10_Texture*>(aTexture->myRenderSpecificData) : nullptr;
  if (!locData)
    return;
  KC_ASSERT(locData->myTempMemBuf);
  if (!locData->myTempMemBuf)
    return;
  if (ourDevice && locData->myTexture)
    ourDevice->UpdateSubresource(locData->myTexture, 0, nullptr, locData->myTempMemBuf, locData->myTempPitch,
                                 locData->myTempSize);
  delete[] locData->myTempMemBuf;
  locData->myTempMemBuf = nullptr;
}

// Checks that the image fits the texture, then passes it to UpdateTextureRects without rectangles,
// which means the whole image.
void KR_RenderD3D10::UpdateTexture(KR_Texture* aTexture, const KR_TexturePixelData& aPixels)
{
  KR_D3D10_Texture* locData = aTexture ? static_cast<KR_D3D10_Texture*>(aTexture->myRenderSpecificData) : nullptr;
  if (!locData || !ourDevice || !aPixels.myPixels)
    return;
  // Memory images are 32-bit pixels of the texture's size, or its BC blocks;
  // the whole image goes up.
  const bool locBlocks = GPU_FormatIsBlock(locData->myFormat);
  // The bit depth is not tested for block formats, whose image is taken to hold blocks of the
  // texture's own format.
  if (aPixels.myWidth != locData->myWidth || aPixels.myHeight != locData->myHeight ||
      (!locBlocks && (aPixels.myBitDepth != 32 || GPU_FormatBytes(locData->myFormat) != 4)))
  {
    KC_ERROR("TECHTEAM: Texture %s is not updated: the image is %dx%d of %d bits", aTexture->GetName(),
             aPixels.myWidth, aPixels.myHeight, aPixels.myBitDepth);
    return;
  }
  UpdateTextureRects(aTexture, aPixels.myPixels, nullptr, 0);
}

// Uploads parts of level 0 from an image that covers the whole texture, so each rectangle gives
// both the place in the image and the place in the texture. Returns the bytes counted and adds
// them to myFrameUploadedBytes. A rectangle that does not fit is logged and skipped, and the
// others still go up.
int KR_RenderD3D10::UpdateTextureRects(KR_Texture* aTexture, const void* anImage, const KR_Rect* someRects,
                                       int aRectCount)
{
  KR_D3D10_Texture* locData = aTexture ? static_cast<KR_D3D10_Texture*>(aTexture->myRenderSpecificData) : nullptr;
  if (!locData || !ourDevice || !anImage || locData->myWidth <= 0 || locData->myHeight <= 0)
    return 0;
  const uint32_t locFormat = locData->myFormat;
  const bool locBc1 = locFormat == GPU_FORMAT_BC1_UNORM;
  const bool locBlocks = locBc1 || locFormat == GPU_FORMAT_BC2_UNORM || locFormat == GPU_FORMAT_BC3_UNORM;
  const int locWidth = locData->myWidth;
  const int locHeight = locData->myHeight;
  const KR_Rect locWhole{0, 0, locWidth, locHeight};
  // BC1 textures ignore the rectangles and go up whole.
  if (!someRects || aRectCount <= 0 || locBc1)
  {
    someRects = &locWhole;
    aRectCount = 1;
  }
  // Row pitch of the image: a row of pixels, or a row of 4x4 blocks.
  const int locPitch = locBc1 ? 8 * ((locWidth + 3) / 4) : locBlocks ? 16 * ((locWidth + 3) / 4) : 4 * locWidth;
  const uint8_t* locImage = static_cast<const uint8_t*>(anImage);
  KC_GrowingArray<uint8_t> locSwapped;
  int locBytes = 0;
  for (int r = 0; r < aRectCount; ++r)
  {
    const KR_Rect& locRect = someRects[r];
    const bool locInside = locRect.myX >= 0 && locRect.myY >= 0 && locRect.myWidth > 0 && locRect.myHeight > 0 &&
                           locRect.myX + locRect.myWidth <= locWidth && locRect.myY + locRect.myHeight <= locHeight;
    // Block data can only be addressed in whole blocks, so x and y must both be multiples of 4.
    // Or-ing them tests the low two bits of both at once.
    const bool locOnGrid = !locBlocks || ((locRect.myX | locRect.myY) & 3) == 0;
    if (!locInside || !locOnGrid)
    {
      KC_ERROR("TECHTEAM: The update rectangle (%d, %d, %d x %d) does not fit texture %s (%d x %d)", locRect.myX,
               locRect.myY, locRect.myWidth, locRect.myHeight, aTexture->GetName(), locWidth, locHeight);
      continue;
    }
    // The right and bottom edges are exclusive, and a 2D texture has a depth range of 0 to 1.
    const GPU_Box locBox{uint32_t(locRect.myX), uint32_t(locRect.myY), 0, uint32_t(locRect.myX + locRect.myWidth),
                         uint32_t(locRect.myY + locRect.myHeight), 1};
    // Half a byte, one byte or four bytes a pixel: a 64x32 rectangle counts 2048 bytes for BC3 and
    // 8192 for 32-bit pixels.
    const int locCounted = locBc1 ? locRect.myWidth * locRect.myHeight / 2
                           : locBlocks ? locRect.myWidth * locRect.myHeight
                                       : 4 * locRect.myWidth * locRect.myHeight;
    if (locBlocks)
    {
      // Steps to the first block of the rectangle. In a BC3 image 256 wide, a rectangle at x 8, y
      // 4 starts at 1 * 1024 + 2 * 16 = 1056.
      const uint8_t* locSource = locImage + (locRect.myY / 4) * locPitch + (locRect.myX / 4) * (locBc1 ? 8 : 16);
      // Rounds up, so a last row of blocks that is only partly covered is included.
      const int locRows = (locRect.myHeight + 3) / 4;
      ourDevice->UpdateSubresource(locData->myTexture, 0, &locBox, locSource, uint32_t(locPitch),
                                   uint32_t(locPitch * locRows));
    }
    else if (locFormat == GPU_FORMAT_R8G8B8A8_UNORM)
    {
      // The image is B, G, R, A: the rectangle goes up with red and blue exchanged.
      locSwapped.SetCount(locRect.myWidth * locRect.myHeight * 4);
      for (int y = 0; y < locRect.myHeight; ++y)
      {
        const uint8_t* locRow = locImage + (size_t(locRect.myY + y) * locWidth + locRect.myX) * 4;
        uint8_t* locOut = locSwapped.GetBuffer() + size_t(y) * locRect.myWidth * 4;
        for (int x = 0; x < locRect.myWidth; ++x)
        {
          locOut[4 * x + 0] = locRow[4 * x + 2];
          locOut[4 * x + 1] = locRow[4 * x + 1];
          locOut[4 * x + 2] = locRow[4 * x + 0];
          locOut[4 * x + 3] = locRow[4 * x + 3];
        }
      }
      // The exchanged copy holds only the rectangle, so its pitch is the rectangle's width, not
      // the image's.
      ourDevice->UpdateSubresource(locData->myTexture, 0, &locBox, locSwapped.GetBuffer(), uint32_t(locRect.myWidth) * 4,
                                   uint32_t(locSwapped.Count()));
    }
    else
    {
      // Points into the full image and keeps the full pitch, so each following row is found one
      // image row further on.
      const uint8_t* locSource = locImage + (size_t(locRect.myY) * locWidth + locRect.myX) * 4;
      ourDevice->UpdateSubresource(locData->myTexture, 0, &locBox, locSource, uint32_t(locPitch),
                                   uint32_t(locPitch * locRect.myHeight));
    }
    locBytes += locCounted;
  }
  myFrameUploadedBytes += locBytes;
  return locBytes;
}

// Maps level 0 for reading, which needs a staging texture such as CreateRenderTargetData makes for
// a CPU copy. The usual order is CopyTexture into it, this call, reading, then
// UnlockTextureForCpu. The row pitch is the device's and can exceed the width in bytes, so rows
// must be stepped by aPitchOut.
bool KR_RenderD3D10::LockTextureForCpu(KR_Texture* aTexture, void** aPointerOut, int* aPitchOut)
{
  KC_ASSERT(aTexture);
  KR_D3D10_Texture* locData = aTexture ? static_cast<KR_D3D10_Texture*>(aTexture->myRenderSpecificData) : nullptr;
  GPU_Mapped locMapped{};
  if (!locData || !ourDevice || !aPointerOut || !ourDevice->Map(locData->myTexture, 0, GPU_MAP_READ, &locMapped))
    return false;
  *aPointerOut = locMapped.myData;
  if (aPitchOut)
    *aPitchOut = int(locMapped.myRowPitch);
  return true;
}

// Ends the mapping of a successful LockTextureForCpu; the pointer that call gave out is invalid
// from here on.
void KR_RenderD3D10::UnlockTextureForCpu(KR_Texture* aTexture)
{
  KC_ASSERT(aTexture);
  KR_D3D10_Texture* locData = aTexture ? static_cast<KR_D3D10_Texture*>(aTexture->myRenderSpecificData) : nullptr;
  if (locData && ourDevice)
    ourDevice->Unmap(locData->myTexture, 0);
}

// Copies the whole resource on the device. Direct3D 10 requires both textures to have the same
// size and matching formats. The copy reports no result, so true means only that it was issued.
bool KR_RenderD3D10::CopyTexture(KR_Texture* aDestination, KR_Texture* aSource)
{
  KC_ASSERT(aDestination);
  KC_ASSERT(aSource);
  KR_D3D10_Texture* locTo = aDestination ? static_cast<KR_D3D10_Texture*>(aDestination->myRenderSpecificData) : nullptr;
  KR_D3D10_Texture* locFrom = aSource ? static_cast<KR_D3D10_Texture*>(aSource->myRenderSpecificData) : nullptr;
  if (!locTo || !locFrom || !ourDevice)
    return false;
  ourDevice->CopyResource(locTo->myTexture, locFrom->myTexture);
  return true;
}

// Chooses the writer by the ending of the path and holds the render lock throughout. The two
// helpers below do not check the texture data or the device themselves; they rely on the test
// here.
bool KR_RenderD3D10::SaveTexture(KR_Texture* aTexture, const char* aPath, int anArg1, int anArg2)
{
  KR_RenderLock locLock;
  KR_D3D10_Texture* locData = aTexture ? static_cast<KR_D3D10_Texture*>(aTexture->myRenderSpecificData) : nullptr;
  if (!locData || !ourDevice || !aPath)
    return false;
  if (KC_EndsWithNoCase(aPath, ".dds"))
    return SaveTextureAsDds(aTexture, aPath);
  // The layer writes BMP and JPG pictures of plain 32-bit textures; any
  // other picture format the image factory knows by the name goes through
  // an uncompressed copy of level 0; a name it does not know gets a DDS.
  const bool locJpeg = KC_EndsWithNoCase(aPath, ".jpg") || KC_EndsWithNoCase(aPath, ".jpeg");
  if (!locJpeg && !KC_EndsWithNoCase(aPath, ".bmp"))
  {
    KC_ImageFactory* locFactory = KC_ImageFactory::GetInstance();
    if (!locFactory || !locFactory->FindSaver(aPath))
      return SaveTextureAsDds(aTexture, aPath);
    return SaveTextureAsPicture(aTexture, aPath, anArg1 != 0);
  }
  std::string locError;
  if (!GPU_SaveTextureToFile(ourDevice, locData->myTexture, aPath, locJpeg ? 90 : 0, &locError))
  {
    KC_ERROR("TECHTEAM: Texture %s was not saved to %s: %s", aTexture->GetName(), aPath, locError.c_str());
    return false;
  }
  return true;
}

// Writes a DDS next to the target, loads it as an image and saves that through the image factory.
// For "shot.tga" the passing file is "shot.tga.save.dds".
bool KR_RenderD3D10::SaveTextureAsPicture(KR_Texture* aTexture, const char* aPath, bool aKeepAlphaFlag)
{
  char locCopy[1024];
  snprintf(locCopy, sizeof(locCopy), "%s.save.dds", aPath);
  KC_Image* locImage = SaveTextureAsDds(aTexture, locCopy) ? KC_Image::Load(locCopy) : nullptr;
  // Removed as soon as it has been loaded, so it does not stay behind when the save below fails.
  remove(locCopy);
  KC_ImageFactory* locFactory = KC_ImageFactory::GetInstance();
  const bool locOk = locImage && locFactory && locFactory->Save(aPath, *locImage, aKeepAlphaFlag ? 32 : 24);
  delete locImage;
  if (!locOk)
    KC_ERROR("TECHTEAM: Texture %s was not saved to %s", aTexture->GetName(), aPath);
  return locOk;
}

// Copies level 0 to a staging texture, maps it and writes either its blocks or its 32-bit pixels.
// Once the staging texture exists there is no early return, so it is released on success and
// failure alike.
bool KR_RenderD3D10::SaveTextureAsDds(KR_Texture* aTexture, const char* aPath)
{
  const KR_D3D10_Texture* locData = static_cast<const KR_D3D10_Texture*>(aTexture->myRenderSpecificData);
  const uint32_t locFormat = locData->myFormat;
  const bool locBlocks = GPU_FormatIsBlock(locFormat);
  if (!locBlocks && locFormat != GPU_FORMAT_B8G8R8A8_UNORM && locFormat != GPU_FORMAT_R8G8B8A8_UNORM)
  {
    KC_ERROR("TECHTEAM: Texture %s is not saved as DDS: its format %u has no DDS layout here", aTexture->GetName(),
             locFormat);
    return false;
  }
  // Level 0 through a CPU-readable copy.
  const uint32_t w = uint32_t(locData->myWidth), h = uint32_t(locData->myHeight);
  const GPU_TextureDesc locDesc{w, h, 1, 1, locFormat, 1, GPU_USAGE_STAGING, 0, GPU_CPU_ACCESS_READ, false};
  GPU_Handle locStaging = ourDevice->CreateTexture2D(locDesc, nullptr);
  if (!locStaging)
  {
    KC_ERROR("TECHTEAM: Texture %s is not saved as DDS: %s", aTexture->GetName(), ourDevice->GetLastError().c_str());
    return false;
  }
  TrackResource(locAsPointer(locStaging), "SaveTexture", __FILE__, __LINE__);
  ourDevice->CopySubresourceRegion(locStaging, 0, 0, 0, locData->myTexture, 0, nullptr);
  GPU_Mapped locMapped{};
  bool locResult = false;
  if (!ourDevice->Map(locStaging, 0, GPU_MAP_READ, &locMapped))
    KC_ERROR("TECHTEAM: Texture %s is not saved as DDS: it cannot be read", aTexture->GetName());
  else
  {
    const uint8_t* locBytes = static_cast<const uint8_t*>(locMapped.myData);
    if (locBlocks)
    {
      // The blocks as they are, behind the header of their kind.
      const int locKind = locFormat == GPU_FORMAT_BC1_UNORM ? 0 : locFormat == GPU_FORMAT_BC2_UNORM ? 1 : 2;
      unsigned char locHeader[128];
      const int locHeaderSize = KC_DDSSaver::WriteHeader(locHeader, w, h, locKind, locKind != 0);
      const uint32_t locRowBytes = GPU_RowPitch(locFormat, w);
      const uint32_t locRows = GPU_RowCount(locFormat, h);
      KC_GrowingArray<uint8_t> locLevel;
      locLevel.SetCount(int(locRows * locRowBytes));
      // The mapped rows can be further apart than the data is wide, so they are copied one at a
      // time into a tightly packed buffer.
      for (uint32_t r = 0; r < locRows; ++r)
        memcpy(locLevel.GetBuffer() + size_t(r) * locRowBytes, locBytes + size_t(r) * locMapped.myRowPitch, locRowBytes);
      KF_File locFile;
      // The first step that fails stops the rest, and a failed Close counts as a failed save too.
      locResult = locFile.Open(aPath, KF_File::OPEN_WRITE) && locFile.Write(locHeader, uint32_t(locHeaderSize)) &&
                  locFile.Write(locLevel.GetBuffer(), uint32_t(locLevel.Count())) && locFile.Close();
    }
    else
    {
      // 32-bit pixels as A8R8G8B8, in the picture savers' channel order.
      KC_GrowingArray<uint32_t> locPixels;
      locPixels.SetCount(int(w * h));
      for (uint32_t y = 0; y < h; ++y)
        memcpy(locPixels.GetBuffer() + size_t(y) * w, locBytes + size_t(y) * locMapped.myRowPitch, size_t(w) * 4);
      // Exchanges the lowest and the third byte and keeps green and alpha in place: 0xFF332211
      // becomes 0xFF112233.
      if (locFormat == GPU_FORMAT_R8G8B8A8_UNORM)
        for (uint32_t& p : locPixels)
          p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
      KC_Image* locImage = KC_Image::CreateImage(32, w, h, locPixels.GetBuffer());
      if (locImage)
      {
        locImage->ReverseChannelOrder();
        KC_DDSSaver locSaver;
        const char* locOptions[] = {"-32 u8888"};
        locResult = locSaver.Save(aPath, *locImage, locOptions);
        delete locImage;
      }
    }
    ourDevice->Unmap(locStaging, 0);
    if (!locResult)
      KC_ERROR("TECHTEAM: Texture %s could not be written to %s", aTexture->GetName(), aPath);
  }
  ReleaseObject(locStaging);
  return locResult;
}

// Fills anInfoOut only when the texture has device data; on false it is left untouched. The level
// count is asked of the device, so it is 0 when there is none.
bool KR_RenderD3D10::GetTextureReportInfo(const KR_Texture* aTexture, TextureReportInfo& anInfoOut) const
{
  const KR_D3D10_Texture* locData =
    aTexture ? static_cast<const KR_D3D10_Texture*>(aTexture->myRenderSpecificData) : nullptr;
  if (!locData)
    return false;
  anInfoOut.myMemoryBytes = locData->myMemorySize;
  anInfoOut.myCompressedBytes = locData->myCompressedSize;
  anInfoOut.myCompressionName = locData->GetCompressionName();
  anInfoOut.myLevelCount = locData->GetNumMipLevels();
  return true;
}
