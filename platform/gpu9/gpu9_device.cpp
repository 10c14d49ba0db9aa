/*
 * A Direct3D 9 style device that works in ordinary memory: it stores states, constants and
 * resource bytes, counts calls, and checks draws without drawing them. Clear, StretchRect,
 * GetRenderTargetData and Present do move pixels, so their results can be read back. Devices are
 * created from a table of adapter capabilities that can be replaced. Resources point back to their
 * device and are counted in it; a destroyed device stays in memory until the last of them is
 * released. Other calls inject failures, hold back query results or pad pitches, so that a
 * caller's handling of these cases can be exercised.
 */
#include "gpu9_device.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// Freed by locFreeIfDone and nowhere else, once myDestroyed is set and myLiveObjects is 0. No lock
// guards it, so calls on one device must not overlap.
struct Gpu9Device
{
  // A copy made at creation, so later changes to the adapter table do not reach this device. Its
  // myEventQueries is used up and given back as event queries come and go.
  Gpu9Caps myCaps;
  Gpu9PresentParams myParams;
  // Set by Gpu9_RequestRemoval and not cleared again here; from then on creations and locks fail.
  bool myRemoved = false;
  // Picks the answer of Gpu9_TestCooperativeLevel while the device is removed: not reset if true,
  // lost if false.
  bool myResettable = false;
  bool myDestroyed = false;
  bool myInScene = false;
  bool myHoldQueries = false;
  // One for a texture, buffer, query or shader, but one per reference for a surface. The back and
  // depth buffers are included.
  int myLiveObjects = 0;
  // How many of the next buffer or texture locks still have to fail.
  int myFailLocks = 0;
  uint32_t myOcclusionResult = 0;
  // These start at zero and not at Direct3D 9's defaults, so a state that was not set reads as 0.
  uint32_t myRenderStates[GPU9_NUM_RENDERSTATES] = {};
  uint32_t mySamplerStates[GPU9_NUM_SAMPLERS][GPU9_NUM_SAMPLERSTATES] = {};
  uint32_t myStageStates[GPU9_NUM_STAGES][GPU9_NUM_STAGESTATES] = {};
  // One register is four floats, 16 bytes.
  float myVsConstants[GPU9_MAX_VS_CONSTANTS][4] = {};
  float myPsConstants[GPU9_MAX_PS_CONSTANTS][4] = {};
  // First index is 0 for vertex and 1 for pixel constants; the pair is first register and register
  // count. A first register of -1 means nothing was uploaded yet.
  int myLastUpload[2][2] = {{-1, 0}, {-1, 0}};
  int64_t myCalls[GPU9_NUM_CALLS] = {};
  Gpu9Surface* myBackBuffer = nullptr;
  Gpu9Surface* myDepthBuffer = nullptr;
  // Either the back buffer, held without an extra reference, or another surface, which the device
  // holds a reference to.
  Gpu9Surface* myRenderTarget = nullptr;
  // Held without references; Gpu9_ReleaseTexture clears the entries of a texture that goes away.
  Gpu9Texture* myBoundTextures[16] = {};
  // Extra bytes per row for uncompressed formats, read when a resource is created.
  int myPitchPadding = 0;
  // Left, top, right, bottom.
  int myScissor[4] = {};
  // Managed objects per resource type: count and bytes.
  uint32_t myManagedCount[GPU9_RTYPE_COUNT] = {};
  uint32_t myManagedBytes[GPU9_RTYPE_COUNT] = {};
  // What the last Present showed: the back buffer's 32-bit pixels, rows packed.
  std::vector<uint8_t> myFrontBuffer;
  // Zero until the first Present of a 32-bit back buffer, which makes Gpu9_GetFrontBufferData copy
  // nothing before that.
  int myFrontWidth = 0;
  int myFrontHeight = 0;
};

// The level vectors are sized once at creation and not resized later. Lock pointers, level
// surfaces and the managed byte count all depend on that.
struct Gpu9Texture
{
  Gpu9Device* myDevice;
  int myWidth;
  int myHeight;
  int myFormat;
  uint32_t myUsage;
  int myPool;
  int myFaces;                                 // 1, or 6 for a cube
  int myLevelCount;
  std::vector<std::vector<uint8_t>> myLevels;  // face-major: face * myLevelCount + level
  std::vector<int> myPitches;                  // per level
  // One flag per face and level, indexed like myLevels.
  std::vector<bool> myLocked;
  // Flags of the last lock that succeeded; a refused lock leaves them as they were.
  uint32_t myLastLockFlags = 0;
  int myRefs = 1;                              // the caller's, plus one per level surface
};

// Either owns its pixels in myOwnBytes or, with myOwner set, is a view of one texture level. Code
// that touches pixels must go through Bytes to get both cases right.
struct Gpu9Surface
{
  Gpu9Device* myDevice;
  int myWidth;
  int myHeight;
  int myFormat;
  int myPool;
  // Bytes from one row to the next, which may be more than the pixels take.
  int myPitch;
  std::vector<uint8_t> myOwnBytes;
  int myRefs = 1;
  bool myLocked = false;
  Gpu9Texture* myOwner = nullptr;   // a texture level shares its texture's bytes
  int myOwnerIndex = 0;

  uint8_t* Bytes()
  {
    return myOwner ? myOwner->myLevels[size_t(myOwnerIndex)].data() : myOwnBytes.data();
  }
};

// Has no reference count: one Gpu9_ReleaseBuffer deletes it.
struct Gpu9Buffer
{
  Gpu9Device* myDevice;
  std::vector<uint8_t> myData;
  bool myIndexFlag;
  // A buffer without this flag counts as managed in the resource statistics.
  bool myDynamicFlag;
  bool myLocked = false;
};

struct Gpu9Query
{
  Gpu9Device* myDevice;
  int myType;
  // Set at the first end issue and left set, so the result can be read more than once.
  bool myIssued = false;
  uint32_t myResult = 0;
};

// The text is kept as given and not compiled.
struct Gpu9Shader
{
  Gpu9Device* myDevice;
  int myType;
  std::string myText;
};

namespace
{
  // Guards the adapter table and also the two creation failure values below.
  std::mutex locTableLock;
  std::vector<Gpu9Caps> locTable;
  int locFailCreations = 0;
  Gpu9Result locFailResult = GPU9_OK;

  Gpu9Caps locDefaultCaps()
  {
    Gpu9Caps locCaps;
    // Fields not set below stay zero, among them the mode count used as an append index further
    // down. Gpu9Caps has to remain a plain struct for this to work.
    memset(&locCaps, 0, sizeof(locCaps));
    locCaps.myVendorId = 0x10DE;
    locCaps.myDeviceId = 0x0191;
    locCaps.myDriverVersionHigh = 0x00060000;
    locCaps.myDriverVersionLow = 0x000E0001;
    strcpy(locCaps.myDescription, "Recording Direct3D 9 adapter");
    locCaps.myMaxTextureWidth = 4096;
    locCaps.myMaxTextureHeight = 4096;
    locCaps.myMaxTextureAspectRatio = 0;
    locCaps.myMaxAnisotropy = 16;
    locCaps.mySimultaneousTextures = 8;
    locCaps.myTextureBlendStages = 8;
    locCaps.myVertexShaderVersion = 0x300;
    locCaps.myPixelShaderVersion = 0x300;
    locCaps.myStencilCaps = 0xFF;
    locCaps.myHardwareTransforms = true;
    locCaps.myPureDevice = true;
    locCaps.myTwoSidedStencil = true;
    locCaps.myDestinationAlpha = true;
    locCaps.myUByte4 = true;
    locCaps.myScissorTest = true;
    locCaps.myDepthBias = true;
    locCaps.myMipLodBias = true;
    locCaps.myNonPow2Conditional = true;
    locCaps.myDxtFormats = true;
    locCaps.myFloatRenderTargets = true;
    locCaps.myEventQueries = 16;
    locCaps.myMaxSamples = 4;
    locCaps.myDisplayFormat = GPU9_FMT_X8R8G8B8;
    locCaps.myQualityLevels = 1;
    locCaps.myResourceManagerQuery = true;
    locCaps.myRangeFog = true;
    // The output's modes: each size at 60 and 75 Hz in 32 bits, and 16 bits at 60 Hz.
    static const int locSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    // Five sizes with three modes each fill 15 entries, so indices 0 to 2 are 640 by 480 and index
    // 3 starts 800 by 600.
    for (const auto& locSize : locSizes)
      for (const Gpu9DisplayMode& locMode : {Gpu9DisplayMode{locSize[0], locSize[1], 60, GPU9_FMT_X8R8G8B8},
                                             Gpu9DisplayMode{locSize[0], locSize[1], 75, GPU9_FMT_X8R8G8B8},
                                             Gpu9DisplayMode{locSize[0], locSize[1], 60, GPU9_FMT_R5G6B5}})
        locCaps.myModes[locCaps.myModeCount++] = locMode;
    return locCaps;
  }

  // Null, removed and destroyed all give false. A caller that answers null differently has to test
  // for it separately.
  bool locUsable(const Gpu9Device* aDevice)
  {
    return aDevice && !aDevice->myRemoved && !aDevice->myDestroyed;
  }

  // The device can go at Gpu9_DestroyDevice or at a later release, whichever brings the count to 0
  // last.
  void locFreeIfDone(Gpu9Device* aDevice)
  {
    if (aDevice->myDestroyed && aDevice->myLiveObjects == 0)
      delete aDevice;
  }

  // May delete the device, so a caller must not touch it afterwards unless another counted object
  // is known to remain.
  void locObjectGone(Gpu9Device* aDevice)
  {
    --aDevice->myLiveObjects;
    locFreeIfDone(aDevice);
  }

  bool locIsDxt(int aFormat)
  {
    return aFormat == GPU9_FMT_DXT1 || aFormat == GPU9_FMT_DXT3 || aFormat == GPU9_FMT_DXT5;
  }

  // The default covers the 32-bit formats and also values not listed. DXT formats would land there
  // too, so test locIsDxt first where they can occur.
  int locBytesPerPixel(int aFormat)
  {
    switch (aFormat)
    {
      case GPU9_FMT_R5G6B5:
      case GPU9_FMT_X1R5G5B5:
      case GPU9_FMT_A1R5G5B5:
      case GPU9_FMT_A4R4G4B4:
      case GPU9_FMT_V8U8:
      case GPU9_FMT_D16:
      case GPU9_FMT_D15S1:
      case GPU9_FMT_R16F: return 2;
      case GPU9_FMT_A16B16G16R16F: return 8;
      case GPU9_FMT_A32B32G32R32F: return 16;
      default: return 4;
    }
  }

  // DXT rows are rows of 4 by 4 blocks: width 10 in DXT1 gives (10 + 3) / 4 = 3 blocks of 8 bytes,
  // 24 in all, without padding. The same width in a 32-bit format gives 40 bytes plus the device's
  // padding.
  int locPitchFor(const Gpu9Device* aDevice, int aFormat, int aWidth)
  {
    if (locIsDxt(aFormat))
      return ((aWidth + 3) / 4) * (aFormat == GPU9_FMT_DXT1 ? 8 : 16);
    return aWidth * locBytesPerPixel(aFormat) + (aDevice ? aDevice->myPitchPadding : 0);
  }

  // For DXT the height is counted in block rows: height 10 with a pitch of 24 gives 3 rows, 72
  // bytes.
  size_t locLevelSize(int aFormat, int aPitch, int aHeight)
  {
    return size_t(aPitch) * size_t(locIsDxt(aFormat) ? (aHeight + 3) / 4 : aHeight);
  }

  // Returns a zero-filled surface with one reference, already counted as live. The sizes are not
  // checked here; callers have done so.
  Gpu9Surface* locNewSurface(Gpu9Device* aDevice, int aWidth, int aHeight, int aFormat, int aPool = GPU9_POOL_DEFAULT)
  {
    Gpu9Surface* locSurface = new Gpu9Surface{aDevice, aWidth, aHeight, aFormat, aPool,
                                              locPitchFor(aDevice, aFormat, aWidth), {}};
    locSurface->myOwnBytes.assign(locLevelSize(aFormat, locSurface->myPitch, aHeight), 0);
    ++aDevice->myLiveObjects;
    return locSurface;
  }

  // The resource type a texture counts under in the manager's statistics.
  int locTextureType(const Gpu9Texture* aTexture)
  {
    // Cubes are counted in slot 5 and other textures in slot 3; the buffer calls use 6 and 7.
    return aTexture->myFaces == 6 ? 5 : 3;
  }

  // Taking away must pass the same type and bytes as adding did, since the counters are unsigned
  // and would wrap. Resource sizes are fixed after creation, so the size at release equals that at
  // creation.
  void locCountManaged(Gpu9Device* aDevice, int aType, uint32_t aBytes, bool anAddFlag)
  {
    if (anAddFlag)
    {
      ++aDevice->myManagedCount[aType];
      aDevice->myManagedBytes[aType] += aBytes;
    }
    else
    {
      --aDevice->myManagedCount[aType];
      aDevice->myManagedBytes[aType] -= aBytes;
    }
  }

  // Shared by both shader types: aType 0 is vertex, 1 is pixel. It tests for null but not for
  // removal, so a removed device still takes constants. A refused call leaves the registers, the
  // last upload and the count as they were.
  Gpu9Result locSetConstants(Gpu9Device* aDevice, float (*someRegisters)[4], int aMax, int aType, int aFirst,
                             const float* someValues, int aCount)
  {
    if (!aDevice || aFirst < 0 || aCount < 0 || aFirst + aCount > aMax || (aCount > 0 && !someValues))
      return GPU9_INVALIDCALL;
    // Whole registers are copied: aFirst 4 with aCount 2 writes 32 bytes into registers 4 and 5.
    memcpy(someRegisters[aFirst], someValues, size_t(aCount) * 16);
    aDevice->myLastUpload[aType][0] = aFirst;
    aDevice->myLastUpload[aType][1] = aCount;
    ++aDevice->myCalls[aType == 0 ? GPU9_CALL_VSCONSTANTS : GPU9_CALL_PSCONSTANTS];
    return GPU9_OK;
  }
}

// ---- Adapters ------------------------------------------------------------------------------------

void Gpu9_SetAdapterTable(const Gpu9Caps* someAdapters, int aCount)
{
  // Replaces the whole table; a null pointer brings back the single default adapter, and a
  // negative count is taken as 0. Existing devices keep the capabilities they were created with.
  std::lock_guard<std::mutex> locGuard(locTableLock);
  locTable.clear();
  if (someAdapters)
    locTable.assign(someAdapters, someAdapters + std::max(aCount, 0));
  else
    locTable.push_back(locDefaultCaps());
}

namespace
{
  // Fills in the default adapter at first use, unless a table was set before. It must be called
  // without locTableLock held, because the lambda takes that mutex and std::mutex cannot be locked
  // twice by one thread.
  void locEnsureTable()
  {
    static std::once_flag locOnce;
    std::call_once(locOnce, [] {
      std::lock_guard<std::mutex> locGuard(locTableLock);
      if (locTable.empty())
        locTable.push_back(locDefaultCaps());
    });
  }
}

int Gpu9_GetAdapterCount()
{
  locEnsureTable();
  std::lock_guard<std::mutex> locGuard(locTableLock);
  return int(locTable.size());
}

// Hands out a copy made under the lock, so the caller can read it while another thread replaces
// the table.
bool Gpu9_GetAdapterCaps(int anAdapter, Gpu9Caps* aCapsOut)
{
  locEnsureTable();
  std::lock_guard<std::mutex> locGuard(locTableLock);
  if (anAdapter < 0 || anAdapter >= int(locTable.size()) || !aCapsOut)
    return false;
  *aCapsOut = locTable[size_t(anAdapter)];
  return true;
}

// Gives the default values directly, whatever table is set, as a starting point for a changed
// adapter.
Gpu9Caps Gpu9_GetDefaultCaps()
{
  return locDefaultCaps();
}

namespace
{
  // The modes of the adapter's list that have aFormat (0: any).
  int locModeIndex(const Gpu9Caps& someCaps, int aFormat, int anIndex)
  {
    // The count comes from caller-supplied capabilities, so it is limited to the array's size.
    const int locCount = std::min(someCaps.myModeCount, int(Gpu9Caps::MAX_MODES));
    // Here i walks the full list and n counts the matches. With the default list, format R5G6B5
    // and index 1, the matches are at 2 and 5, so the result is 5, the 800 by 600 mode.
    for (int i = 0, n = 0; i < locCount; ++i)
      if (aFormat == 0 || someCaps.myModes[i].myFormat == aFormat)
      {
        if (n == anIndex)
          return i;
        ++n;
      }
    return -1;
  }
}

// Asks for match 0, 1, 2 and so on until there is none, so the count agrees with what
// Gpu9_EnumAdapterModes accepts.
int Gpu9_GetAdapterModeCount(int anAdapter, int aFormat)
{
  Gpu9Caps locCaps;
  if (!Gpu9_GetAdapterCaps(anAdapter, &locCaps))
    return 0;
  int locCount = 0;
  while (locModeIndex(locCaps, aFormat, locCount) >= 0)
    ++locCount;
  return locCount;
}

// On false the output is left unwritten. Raising anIndex from 0 until false visits the matching
// modes in list order.
bool Gpu9_EnumAdapterModes(int anAdapter, int aFormat, int anIndex, Gpu9DisplayMode* aModeOut)
{
  Gpu9Caps locCaps;
  if (!aModeOut || anIndex < 0 || !Gpu9_GetAdapterCaps(anAdapter, &locCaps))
    return false;
  const int locIndex = locModeIndex(locCaps, aFormat, anIndex);
  if (locIndex < 0)
    return false;
  *aModeOut = locCaps.myModes[locIndex];
  return true;
}

// The back buffer format only has to be nonzero; it does not affect which depth formats are
// accepted.
bool Gpu9_CheckDepthStencilFormat(int anAdapter, int aDepthFormat, int aBackBufferFormat)
{
  Gpu9Caps locCaps;
  if (!Gpu9_GetAdapterCaps(anAdapter, &locCaps) || aBackBufferFormat == 0)
    return false;
  const bool locKnown = aDepthFormat == GPU9_FMT_D16 || aDepthFormat == GPU9_FMT_D24X8 ||
                        aDepthFormat == GPU9_FMT_D24S8 || aDepthFormat == GPU9_FMT_D32 ||
                        aDepthFormat == GPU9_FMT_D15S1 || aDepthFormat == GPU9_FMT_D24X4S4;
  // The adapter's refusals win over the known formats, so an adapter can lack a format that is
  // otherwise accepted.
  for (int locRefused : locCaps.myRefusedDepthFormats)
    if (locRefused == aDepthFormat)
      return false;
  return locKnown;
}

// The quality output is zeroed first, so it holds 0 on a refusal.
bool Gpu9_CheckMultiSample(int anAdapter, int aSamples, int* aQualityLevelsOut)
{
  Gpu9Caps locCaps;
  if (aQualityLevelsOut)
    *aQualityLevelsOut = 0;
  if (!Gpu9_GetAdapterCaps(anAdapter, &locCaps) || aSamples < 0 || aSamples > 16)
    return false;
  // Counts of 0 and 1 mean no multisampling and pass whatever the adapter's maximum is. With the
  // default maximum of 4, a count of 8 is refused.
  if (aSamples > 1 && aSamples > locCaps.myMaxSamples)
    return false;
  if (aQualityLevelsOut)
    *aQualityLevelsOut = std::max(locCaps.myQualityLevels, 1);
  return true;
}

// ---- Device --------------------------------------------------------------------------------------

void Gpu9_FailNextDeviceCreations(int aCount, Gpu9Result aResult)
{
  // The next aCount creations with valid arguments return aResult. A count of 0 ends the failures
  // early.
  std::lock_guard<std::mutex> locGuard(locTableLock);
  locFailCreations = aCount;
  locFailResult = aResult;
}

// Nulls the output before the other checks, so a failed creation leaves no stale pointer.
// Arguments are tested before the injected failure, so a call with bad arguments does not use one
// up.
Gpu9Result Gpu9_CreateDevice(int anAdapter, const Gpu9PresentParams& someParams, Gpu9Device** aDeviceOut)
{
  if (!aDeviceOut)
    return GPU9_INVALIDCALL;
  *aDeviceOut = nullptr;
  Gpu9Caps locCaps;
  if (!Gpu9_GetAdapterCaps(anAdapter, &locCaps) || someParams.myWidth <= 0 || someParams.myHeight <= 0 ||
      someParams.myWidth > 16384 || someParams.myHeight > 16384)
    return GPU9_INVALIDCALL;
  {
    // The lock ends with this block, and nothing below needs it.
    std::lock_guard<std::mutex> locGuard(locTableLock);
    if (locFailCreations > 0)
    {
      --locFailCreations;
      return locFailResult;
    }
  }
  if (someParams.mySamples > locCaps.myMaxSamples && someParams.mySamples > 1)
    return GPU9_OUTOFVIDEOMEMORY;
  Gpu9Device* locDevice = new Gpu9Device();
  locDevice->myCaps = locCaps;
  locDevice->myParams = someParams;
  locDevice->myBackBuffer = locNewSurface(locDevice, someParams.myWidth, someParams.myHeight,
                                          someParams.myBackBufferFormat);
  // A depth format of 0 means no depth buffer. The surfaces made here bring the live count to 1 or
  // 2, which Gpu9_GetLiveObjectCount subtracts again.
  if (someParams.myDepthFormat)
    locDevice->myDepthBuffer = locNewSurface(locDevice, someParams.myWidth, someParams.myHeight,
                                             someParams.myDepthFormat);
  // No reference is added for the back buffer in this role; Gpu9_SetRenderTarget relies on that
  // when it decides what to release.
  locDevice->myRenderTarget = locDevice->myBackBuffer;
  *aDeviceOut = locDevice;
  return GPU9_OK;
}

// Gives up the device's own references and frees it if nothing else is left. Objects still held by
// the caller stay valid to release, and the last release then frees the device.
void Gpu9_DestroyDevice(Gpu9Device* aDevice)
{
  if (!aDevice)
    return;
  aDevice->myDestroyed = true;
  // The back buffer is still counted here, so releasing the target cannot free the device in the
  // middle of this function.
  if (aDevice->myRenderTarget && aDevice->myRenderTarget != aDevice->myBackBuffer)
  {
    Gpu9Surface* locTarget = aDevice->myRenderTarget;
    aDevice->myRenderTarget = aDevice->myBackBuffer;
    Gpu9_ReleaseSurface(locTarget);
  }
  Gpu9Surface* locBack = aDevice->myBackBuffer;
  Gpu9Surface* locDepth = aDevice->myDepthBuffer;
  // Cleared before the releases, so that the device no longer points at surfaces that may be
  // deleted below.
  aDevice->myBackBuffer = aDevice->myDepthBuffer = aDevice->myRenderTarget = nullptr;
  // The device's own references; the caller's are its to release.
  ++aDevice->myLiveObjects;
  // The extra count taken above keeps the device alive through both releases. With two surfaces
  // and nothing else, the count goes from 2 to 3, then to 2 and 1, and the final locObjectGone
  // brings it to 0 and deletes the device.
  if (locBack)
    Gpu9_ReleaseSurface(locBack);
  if (locDepth)
    Gpu9_ReleaseSurface(locDepth);
  locObjectGone(aDevice);
}

// Leaves out the device's own back and depth buffer references. Extra references to them, and the
// one the device holds on another render target, are counted.
int Gpu9_GetLiveObjectCount(const Gpu9Device* aDevice)
{
  if (!aDevice)
    return 0;
  return aDevice->myLiveObjects - (aDevice->myBackBuffer ? 1 : 0) - (aDevice->myDepthBuffer ? 1 : 0);
}

// Takes effect at the next call that checks for it; objects that exist stay allocated and still
// have to be released.
void Gpu9_RequestRemoval(Gpu9Device* aDevice, bool aResettableFlag)
{
  if (!aDevice)
    return;
  aDevice->myRemoved = true;
  aDevice->myResettable = aResettableFlag;
}

Gpu9Result Gpu9_TestCooperativeLevel(const Gpu9Device* aDevice)
{
  if (!aDevice)
    return GPU9_INVALIDCALL;
  if (!aDevice->myRemoved)
    return GPU9_OK;
  return aDevice->myResettable ? GPU9_DEVICENOTRESET : GPU9_DEVICELOST;
}

// Scenes do not nest: a second begin without an end is refused.
Gpu9Result Gpu9_BeginScene(Gpu9Device* aDevice)
{
  if (!locUsable(aDevice))
    return aDevice ? GPU9_DEVICELOST : GPU9_INVALIDCALL;
  if (aDevice->myInScene)
    return GPU9_INVALIDCALL;
  aDevice->myInScene = true;
  return GPU9_OK;
}

// Does not check for removal, so a scene begun before the device was removed can still be ended.
Gpu9Result Gpu9_EndScene(Gpu9Device* aDevice)
{
  if (!aDevice || !aDevice->myInScene)
    return GPU9_INVALIDCALL;
  aDevice->myInScene = false;
  return GPU9_OK;
}

Gpu9Result Gpu9_Present(Gpu9Device* aDevice)
{
  if (!aDevice)
    return GPU9_INVALIDCALL;
  // Counted before the removal check, so a failed Present shows in the count as well.
  ++aDevice->myCalls[GPU9_CALL_PRESENT];
  if (aDevice->myRemoved)
    return GPU9_DEVICELOST;
  // The front buffer takes the picture (32-bit back buffers only).
  Gpu9Surface* locBack = aDevice->myBackBuffer;
  // With other pixel sizes the front buffer keeps its earlier picture, and the call still
  // succeeds.
  if (locBack && locBytesPerPixel(locBack->myFormat) == 4)
  {
    aDevice->myFrontWidth = locBack->myWidth;
    aDevice->myFrontHeight = locBack->myHeight;
    aDevice->myFrontBuffer.resize(size_t(locBack->myWidth) * size_t(locBack->myHeight) * 4);
    const uint8_t* locBytes = locBack->Bytes();
    // Copied row by row, because the back buffer's pitch may include padding while the front
    // buffer has none.
    for (int y = 0; y < locBack->myHeight; ++y)
      memcpy(&aDevice->myFrontBuffer[size_t(y) * size_t(locBack->myWidth) * 4], locBytes + size_t(y) * size_t(locBack->myPitch),
             size_t(locBack->myWidth) * 4);
  }
  return GPU9_OK;
}

// Places the last presented picture in the destination with its top left corner at anX, aY, which
// may be negative, and cuts off what falls outside.
Gpu9Result Gpu9_GetFrontBufferData(Gpu9Device* aDevice, Gpu9Surface* aDestination, int anX, int aY)
{
  if (!locUsable(aDevice) || !aDestination || aDestination->myFormat != GPU9_FMT_A8R8G8B8 || aDestination->myLocked)
    return GPU9_INVALIDCALL;
  uint8_t* locOut = aDestination->Bytes();
  // Parts of the destination that the picture does not cover end up as zero.
  for (int y = 0; y < aDestination->myHeight; ++y)
    memset(locOut + size_t(y) * size_t(aDestination->myPitch), 0, size_t(aDestination->myWidth) * 4);
  for (int y = 0; y < aDevice->myFrontHeight; ++y)
  {
    const int locRow = aY + y;
    if (locRow < 0 || locRow >= aDestination->myHeight)
      continue;
    // The range of picture columns that land inside the destination. A picture 100 wide at anX -10
    // in a destination 50 wide gives columns 10 to 59, written from column 0; at anX 5 it gives
    // columns 0 to 44, written from column 5.
    const int locFirst = std::max(0, -anX);
    const int locLast = std::min(aDevice->myFrontWidth, aDestination->myWidth - anX);
    if (locLast <= locFirst)
      continue;
    memcpy(locOut + size_t(locRow) * size_t(aDestination->myPitch) + size_t(anX + locFirst) * 4,
           &aDevice->myFrontBuffer[(size_t(y) * size_t(aDevice->myFrontWidth) + size_t(locFirst)) * 4],
           size_t(locLast - locFirst) * 4);
  }
  return GPU9_OK;
}

namespace
{
  // Shared by all devices and not guarded by a lock.
  int locDesktopWidth = 1280;
  int locDesktopHeight = 1024;
}

void Gpu9_SetDesktopSize(int aWidth, int aHeight)
{
  // A size of zero or less brings back the default for that dimension alone.
  locDesktopWidth = aWidth > 0 ? aWidth : 1280;
  locDesktopHeight = aHeight > 0 ? aHeight : 1024;
}

void Gpu9_GetDesktopSize(int* aWidthOut, int* aHeightOut)
{
  if (aWidthOut)
    *aWidthOut = locDesktopWidth;
  if (aHeightOut)
    *aHeightOut = locDesktopHeight;
}

// Fills the part of the rectangle that lies on the current render target. Depth and stencil values
// have no effect, nor does the scissor rectangle.
Gpu9Result Gpu9_Clear(Gpu9Device* aDevice, int aLeft, int aTop, int aRight, int aBottom, uint32_t someFlags,
                      uint32_t aColor, float aDepth, uint32_t aStencil)
{
  if (!locUsable(aDevice))
    return GPU9_DEVICELOST;
  ++aDevice->myCalls[GPU9_CALL_CLEAR];
  Gpu9Surface* locTarget = aDevice->myRenderTarget;
  // The call is already counted by now, so a clear of depth alone appears in the count though no
  // pixel changes.
  if (!(someFlags & GPU9_CLEAR_TARGET) || !locTarget)
    return GPU9_OK;
  // Clamping keeps the writes inside the surface. A rectangle fully outside, or with its edges
  // reversed, leaves the loops nothing to do.
  const int locLeft = std::clamp(aLeft, 0, locTarget->myWidth);
  const int locRight = std::clamp(aRight, 0, locTarget->myWidth);
  const int locTop = std::clamp(aTop, 0, locTarget->myHeight);
  const int locBottom = std::clamp(aBottom, 0, locTarget->myHeight);
  const int locBytes = locBytesPerPixel(locTarget->myFormat);
  // Targets with 8 or 16 bytes per pixel and DXT ones keep their contents, and the call still
  // reports success.
  if (locIsDxt(locTarget->myFormat) || (locBytes != 4 && locBytes != 2))
    return GPU9_OK;
  // 16-bit targets take the colour's top bits (R5G6B5 or X1R5G5B5 order).
  const uint32_t r = (aColor >> 16) & 0xFF, g = (aColor >> 8) & 0xFF, b = aColor & 0xFF;
  // Colour 0xFFFF8000 has red 255, green 128 and blue 0. It packs to 0xFC00 as R5G6B5, and to
  // 0xFE00 in the other order, where the top bit of alpha becomes bit 15.
  const uint16_t locPacked = locTarget->myFormat == GPU9_FMT_R5G6B5
                               ? uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3))
                               : uint16_t((aColor >> 31) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
  uint8_t* locBase = locTarget->Bytes();
  for (int y = locTop; y < locBottom; ++y)
    for (int x = locLeft; x < locRight; ++x)
    {
      uint8_t* p = locBase + size_t(y) * size_t(locTarget->myPitch) + size_t(x) * size_t(locBytes);
      if (locBytes == 4)
        memcpy(p, &aColor, 4);
      else
        memcpy(p, &locPacked, 2);
    }
  return GPU9_OK;
}

void Gpu9_SetViewport(Gpu9Device* aDevice, int anX, int aY, int aWidth, int aHeight, float aMinZ, float aMaxZ)
{
}

Gpu9Result Gpu9_SetScissorRect(Gpu9Device* aDevice, int aLeft, int aTop, int aRight, int aBottom)
{
  // An empty rectangle is accepted, a reversed one is not. The values are only stored for
  // Gpu9_GetScissorRect.
  if (!aDevice || aRight < aLeft || aBottom < aTop)
    return GPU9_INVALIDCALL;
  const int locRect[4] = {aLeft, aTop, aRight, aBottom};
  memcpy(aDevice->myScissor, locRect, sizeof(locRect));
  return GPU9_OK;
}

void Gpu9_GetScissorRect(const Gpu9Device* aDevice, int* aRectOut)
{
  if (aDevice && aRectOut)
    memcpy(aRectOut, aDevice->myScissor, sizeof(aDevice->myScissor));
}

bool Gpu9_GetPresentParams(const Gpu9Device* aDevice, Gpu9PresentParams* aParamsOut)
{
  if (!aDevice || !aParamsOut)
    return false;
  *aParamsOut = aDevice->myParams;
  return true;
}

// ---- States --------------------------------------------------------------------------------------

Gpu9Result Gpu9_SetRenderState(Gpu9Device* aDevice, int aState, uint32_t aValue)
{
  // Setting a value the state already has is counted too, so redundant calls can be seen in the
  // count. Refused calls are not counted.
  if (!aDevice || aState < 0 || aState >= GPU9_NUM_RENDERSTATES)
    return GPU9_INVALIDCALL;
  aDevice->myRenderStates[aState] = aValue;
  ++aDevice->myCalls[GPU9_CALL_RENDERSTATE];
  return GPU9_OK;
}

// An index out of range gives 0, which cannot be told from a state that holds 0.
uint32_t Gpu9_GetRenderState(const Gpu9Device* aDevice, int aState)
{
  return aDevice && aState >= 0 && aState < GPU9_NUM_RENDERSTATES ? aDevice->myRenderStates[aState] : 0;
}

Gpu9Result Gpu9_SetSamplerState(Gpu9Device* aDevice, int aSampler, int aType, uint32_t aValue)
{
  // Both indices are checked, as they address the array directly.
  if (!aDevice || aSampler < 0 || aSampler >= GPU9_NUM_SAMPLERS || aType < 0 || aType >= GPU9_NUM_SAMPLERSTATES)
    return GPU9_INVALIDCALL;
  aDevice->mySamplerStates[aSampler][aType] = aValue;
  ++aDevice->myCalls[GPU9_CALL_SAMPLERSTATE];
  return GPU9_OK;
}

uint32_t Gpu9_GetSamplerState(const Gpu9Device* aDevice, int aSampler, int aType)
{
  if (!aDevice || aSampler < 0 || aSampler >= GPU9_NUM_SAMPLERS || aType < 0 || aType >= GPU9_NUM_SAMPLERSTATES)
    return 0;
  return aDevice->mySamplerStates[aSampler][aType];
}

Gpu9Result Gpu9_SetTextureStageState(Gpu9Device* aDevice, int aStage, int aType, uint32_t aValue)
{
  if (!aDevice || aStage < 0 || aStage >= GPU9_NUM_STAGES || aType < 0 || aType >= GPU9_NUM_STAGESTATES)
    return GPU9_INVALIDCALL;
  aDevice->myStageStates[aStage][aType] = aValue;
  ++aDevice->myCalls[GPU9_CALL_STAGESTATE];
  return GPU9_OK;
}

// A null device is passed on as a null register array; locSetConstants refuses it before using the
// array.
Gpu9Result Gpu9_SetVertexShaderConstants(Gpu9Device* aDevice, int aFirst, const float* someValues, int aCount)
{
  return locSetConstants(aDevice, aDevice ? aDevice->myVsConstants : nullptr, GPU9_MAX_VS_CONSTANTS, 0, aFirst,
                         someValues, aCount);
}

Gpu9Result Gpu9_SetPixelShaderConstants(Gpu9Device* aDevice, int aFirst, const float* someValues, int aCount)
{
  return locSetConstants(aDevice, aDevice ? aDevice->myPsConstants : nullptr, GPU9_MAX_PS_CONSTANTS, 1, aFirst,
                         someValues, aCount);
}

// Points at the four floats inside the device, so a later upload shows through it, and it is valid
// only as long as the device is.
const float* Gpu9_GetVertexShaderConstant(const Gpu9Device* aDevice, int aRegister)
{
  return aDevice && aRegister >= 0 && aRegister < GPU9_MAX_VS_CONSTANTS ? aDevice->myVsConstants[aRegister] : nullptr;
}

const float* Gpu9_GetPixelShaderConstant(const Gpu9Device* aDevice, int aRegister)
{
  return aDevice && aRegister >= 0 && aRegister < GPU9_MAX_PS_CONSTANTS ? aDevice->myPsConstants[aRegister] : nullptr;
}

// ---- Buffers -------------------------------------------------------------------------------------

Gpu9Result Gpu9_CreateBuffer(Gpu9Device* aDevice, uint32_t aByteSize, bool anIndexFlag, bool aDynamicFlag,
                             Gpu9Buffer** aBufferOut)
{
  if (!aBufferOut)
    return GPU9_INVALIDCALL;
  *aBufferOut = nullptr;
  if (!locUsable(aDevice))
    return GPU9_DEVICELOST;
  // The limit is 256 times 2 to the power 20, or 268435456 bytes. A larger size reports lack of
  // video memory, a size of 0 an invalid call.
  if (aByteSize == 0 || aByteSize > (256u << 20))
    return aByteSize ? GPU9_OUTOFVIDEOMEMORY : GPU9_INVALIDCALL;
  Gpu9Buffer* locBuffer = new Gpu9Buffer{aDevice, std::vector<uint8_t>(aByteSize, 0), anIndexFlag, aDynamicFlag};
  // Must mirror Gpu9_ReleaseBuffer, which takes off the same slot and size.
  if (!aDynamicFlag)
    locCountManaged(aDevice, anIndexFlag ? 7 : 6, aByteSize, true);
  ++aDevice->myLiveObjects;
  ++aDevice->myCalls[GPU9_CALL_CREATE];
  *aBufferOut = locBuffer;
  return GPU9_OK;
}

// Only one lock at a time is allowed per buffer, whatever ranges are asked for. The flags are
// accepted and ignored. The output pointer is null after a failure.
Gpu9Result Gpu9_LockBuffer(Gpu9Buffer* aBuffer, uint32_t anOffset, uint32_t aSize, uint32_t someFlags,
                           void** aPointerOut)
{
  if (!aPointerOut)
    return GPU9_INVALIDCALL;
  *aPointerOut = nullptr;
  if (!aBuffer || aBuffer->myLocked)
    return GPU9_INVALIDCALL;
  Gpu9Device* locDevice = aBuffer->myDevice;
  // Counted ahead of the checks below, so locks that fail because of a lost device, an injected
  // failure or a bad range are in the count; a second lock of a locked buffer is not.
  ++locDevice->myCalls[GPU9_CALL_LOCK];
  if (!locUsable(locDevice))
    return GPU9_DEVICELOST;
  // An injected failure is used up here, before the range is checked.
  if (locDevice->myFailLocks > 0)
  {
    --locDevice->myFailLocks;
    return GPU9_INVALIDCALL;
  }
  // Size 0 means the rest of the buffer: offset 40 in 100 bytes gives 60. An offset beyond the end
  // gives 0 instead of wrapping round, and is refused below.
  const uint64_t locSize = aSize ? aSize : (anOffset <= aBuffer->myData.size() ? aBuffer->myData.size() - anOffset : 0);
  // Added in 64 bits, since a 32-bit sum of a large offset and size could wrap and pass the test.
  if (uint64_t(anOffset) + locSize > aBuffer->myData.size() || locSize == 0)
    return GPU9_INVALIDCALL;
  aBuffer->myLocked = true;
  *aPointerOut = aBuffer->myData.data() + anOffset;
  return GPU9_OK;
}

// Works on a removed device too, so a lock taken before the removal can be closed.
Gpu9Result Gpu9_UnlockBuffer(Gpu9Buffer* aBuffer)
{
  if (!aBuffer || !aBuffer->myLocked)
    return GPU9_INVALIDCALL;
  aBuffer->myLocked = false;
  return GPU9_OK;
}

// Buffer and texture locks draw on the same count; Gpu9_LockSurface does not. A new call replaces
// what is left of the old count.
void Gpu9_FailNextLocks(Gpu9Device* aDevice, int aCount)
{
  if (aDevice)
    aDevice->myFailLocks = aCount;
}

// Reads the contents without a lock and without counting one; valid until the buffer is released.
const uint8_t* Gpu9_GetBufferData(const Gpu9Buffer* aBuffer)
{
  return aBuffer ? aBuffer->myData.data() : nullptr;
}

uint32_t Gpu9_GetBufferSize(const Gpu9Buffer* aBuffer)
{
  return aBuffer ? uint32_t(aBuffer->myData.size()) : 0;
}

void Gpu9_ReleaseBuffer(Gpu9Buffer* aBuffer)
{
  if (!aBuffer)
    return;
  // The device pointer and the size are needed after or until the delete, so the statistics are
  // updated first and locObjectGone comes last.
  Gpu9Device* locDevice = aBuffer->myDevice;
  if (!aBuffer->myDynamicFlag)
    locCountManaged(locDevice, aBuffer->myIndexFlag ? 7 : 6, uint32_t(aBuffer->myData.size()), false);
  delete aBuffer;
  locObjectGone(locDevice);
}

Gpu9Result Gpu9_SetStreamSource(Gpu9Device* aDevice, int aStream, Gpu9Buffer* aBuffer, uint32_t aStride)
{
  // An index buffer is refused as a vertex stream, and Gpu9_SetIndices refuses the reverse. Null
  // is accepted. The buffer is not remembered, so binding adds no reference.
  if (!aDevice || aStream < 0 || aStream >= 16 || (aBuffer && aBuffer->myIndexFlag))
    return GPU9_INVALIDCALL;
  ++aDevice->myCalls[GPU9_CALL_STREAMSOURCE];
  return GPU9_OK;
}

Gpu9Result Gpu9_SetIndices(Gpu9Device* aDevice, Gpu9Buffer* aBuffer)
{
  if (!aDevice || (aBuffer && !aBuffer->myIndexFlag))
    return GPU9_INVALIDCALL;
  ++aDevice->myCalls[GPU9_CALL_INDICES];
  return GPU9_OK;
}

// Checks the arguments and counts the call. Whether a scene is open or buffers are set is not
// looked at.
Gpu9Result Gpu9_DrawPrimitive(Gpu9Device* aDevice, int aType, int aStartVertex, int aPrimitiveCount)
{
  if (!aDevice || aType < 1 || aType > 6 || aStartVertex < 0 || aPrimitiveCount <= 0)
    return GPU9_INVALIDCALL;
  ++aDevice->myCalls[GPU9_CALL_DRAW];
  return GPU9_OK;
}

Gpu9Result Gpu9_DrawIndexedPrimitive(Gpu9Device* aDevice, int aType, int aBaseVertex, int aMinIndex,
                                     int aVertexCount, int aStartIndex, int aPrimitiveCount)
{
  if (!aDevice || aType < 1 || aType > 6 || aMinIndex < 0 || aVertexCount <= 0 || aStartIndex < 0 ||
      aPrimitiveCount <= 0)
    return GPU9_INVALIDCALL;
  ++aDevice->myCalls[GPU9_CALL_DRAW];
  return GPU9_OK;
}

// ---- Textures ------------------------------------------------------------------------------------

namespace
{
  // Creates 2D textures with one face and cubes with six. Storage is zero-filled and complete on
  // return, with one reference held by the caller.
  Gpu9Result locNewTexture(Gpu9Device* aDevice, int aWidth, int aHeight, int aFaces, int aLevels, uint32_t aUsage,
                           int aFormat, int aPool, Gpu9Texture** aTextureOut)
  {
    if (!aTextureOut)
      return GPU9_INVALIDCALL;
    *aTextureOut = nullptr;
    if (!locUsable(aDevice))
      return GPU9_DEVICELOST;
    if (aWidth <= 0 || aHeight <= 0 || aWidth > aDevice->myCaps.myMaxTextureWidth ||
        aHeight > aDevice->myCaps.myMaxTextureHeight || aLevels < 0)
      return GPU9_INVALIDCALL;
    // Render targets may be created in the default pool only.
    if ((aUsage & GPU9_USAGE_RENDERTARGET) && aPool != GPU9_POOL_DEFAULT)
      return GPU9_INVALIDCALL;
    // Counts the levels down to 1 by 1. For 8 by 2 these are 8x2, 4x1, 2x1 and 1x1, so 4; a side
    // that reaches 1 stays there.
    int locFull = 1;
    for (int w = aWidth, h = aHeight; w > 1 || h > 1; w = std::max(w / 2, 1), h = std::max(h / 2, 1))
      ++locFull;
    // 0 asks for the full chain, and a request beyond it is cut to it.
    const int locLevels = aLevels == 0 ? locFull : std::min(aLevels, locFull);
    Gpu9Texture* locTexture = new Gpu9Texture{aDevice, aWidth, aHeight, aFormat, aUsage, aPool, aFaces, locLevels,
                                              {}, {}, {}};
    // One pitch per level is enough, since the faces of a cube have equal sizes.
    for (int l = 0, w = aWidth, h = aHeight; l < locLevels; ++l, w = std::max(w / 2, 1), h = std::max(h / 2, 1))
      locTexture->myPitches.push_back(locPitchFor(aDevice, aFormat, w));
    // Faces outside and levels inside: this order makes face * myLevelCount + level the right
    // index everywhere else.
    for (int f = 0; f < aFaces; ++f)
      for (int l = 0, h = aHeight; l < locLevels; ++l, h = std::max(h / 2, 1))
      {
        locTexture->myLevels.emplace_back(locLevelSize(aFormat, locTexture->myPitches[size_t(l)], h), 0);
        locTexture->myLocked.push_back(false);
      }
    // Has to follow the loops, because the byte count is summed from the levels they allocate.
    if (aPool == GPU9_POOL_MANAGED)
      locCountManaged(aDevice, locTextureType(locTexture), Gpu9_GetTextureBytes(locTexture), true);
    ++aDevice->myLiveObjects;
    ++aDevice->myCalls[GPU9_CALL_CREATE];
    *aTextureOut = locTexture;
    return GPU9_OK;
  }

  // Halves with rounding down and a minimum of 1, in step with locNewTexture: width 5 gives 2 at
  // level 1 and 1 from level 2 on.
  int locLevelWidth(const Gpu9Texture* aTexture, int aLevel)
  {
    int w = aTexture->myWidth;
    for (int l = 0; l < aLevel; ++l)
      w = std::max(w / 2, 1);
    return w;
  }

  int locLevelHeight(const Gpu9Texture* aTexture, int aLevel)
  {
    int h = aTexture->myHeight;
    for (int l = 0; l < aLevel; ++l)
      h = std::max(h / 2, 1);
    return h;
  }

  // Also covers a null texture, so callers may use the texture freely once this is true.
  bool locValidLevel(const Gpu9Texture* aTexture, int aFace, int aLevel)
  {
    return aTexture && aFace >= 0 && aFace < aTexture->myFaces && aLevel >= 0 && aLevel < aTexture->myLevelCount;
  }
}

Gpu9Result Gpu9_CreateTexture(Gpu9Device* aDevice, int aWidth, int aHeight, int aLevels, uint32_t aUsage,
                              int aFormat, int aPool, Gpu9Texture** aTextureOut)
{
  return locNewTexture(aDevice, aWidth, aHeight, 1, aLevels, aUsage, aFormat, aPool, aTextureOut);
}

Gpu9Result Gpu9_CreateCubeTexture(Gpu9Device* aDevice, int anEdge, int aLevels, uint32_t aUsage, int aFormat,
                                  int aPool, Gpu9Texture** aTextureOut)
{
  return locNewTexture(aDevice, anEdge, anEdge, 6, aLevels, aUsage, aFormat, aPool, aTextureOut);
}

bool Gpu9_IsCubeTexture(const Gpu9Texture* aTexture)
{
  return aTexture && aTexture->myFaces == 6;
}

// Any output may be null; for a null texture the outputs given are set to 0.
void Gpu9_GetTextureDesc(const Gpu9Texture* aTexture, int* aWidthOut, int* aHeightOut, int* aFormatOut,
                         uint32_t* aUsageOut, int* aPoolOut)
{
  if (aWidthOut)
    *aWidthOut = aTexture ? aTexture->myWidth : 0;
  if (aHeightOut)
    *aHeightOut = aTexture ? aTexture->myHeight : 0;
  if (aFormatOut)
    *aFormatOut = aTexture ? aTexture->myFormat : 0;
  if (aUsageOut)
    *aUsageOut = aTexture ? aTexture->myUsage : 0;
  if (aPoolOut)
    *aPoolOut = aTexture ? aTexture->myPool : 0;
}

int Gpu9_GetLevelCount(const Gpu9Texture* aTexture)
{
  return aTexture ? aTexture->myLevelCount : 0;
}

// Summed in 64 bits over all faces and levels and capped at the 32-bit maximum, so a huge texture
// does not wrap to a small number.
uint32_t Gpu9_GetTextureBytes(const Gpu9Texture* aTexture)
{
  uint64_t locBytes = 0;
  if (aTexture)
    for (const std::vector<uint8_t>& locLevel : aTexture->myLevels)
      locBytes += locLevel.size();
  return uint32_t(std::min<uint64_t>(locBytes, 0xFFFFFFFFu));
}

Gpu9Result Gpu9_LockTextureRect(Gpu9Texture* aTexture, int aFace, int aLevel, const Gpu9Rect* aRect,
                                uint32_t someFlags, void** aPointerOut, int* aPitchOut)
{
  if (!aPointerOut)
    return GPU9_INVALIDCALL;
  *aPointerOut = nullptr;
  if (!locValidLevel(aTexture, aFace, aLevel))
    return GPU9_INVALIDCALL;
  // Face 2, level 1 of a texture with 4 levels is entry 2 * 4 + 1 = 9.
  const size_t locIndex = size_t(aFace) * size_t(aTexture->myLevelCount) + size_t(aLevel);
  // The lock covers the whole level even when a rectangle is given, so two separate rectangles of
  // one level cannot be locked together. Other levels and faces are independent.
  if (aTexture->myLocked[locIndex])
    return GPU9_INVALIDCALL;
  Gpu9Device* locDevice = aTexture->myDevice;
  ++locDevice->myCalls[GPU9_CALL_LOCK];
  if (!locUsable(locDevice))
    return GPU9_DEVICELOST;
  // Render target textures cannot be locked; their contents are reached through a level surface or
  // Gpu9_GetTextureLevelData.
  if (aTexture->myUsage & GPU9_USAGE_RENDERTARGET)
    return GPU9_INVALIDCALL;
  if (locDevice->myFailLocks > 0)
  {
    --locDevice->myFailLocks;
    return GPU9_INVALIDCALL;
  }
  const int locPitch = aTexture->myPitches[size_t(aLevel)];
  size_t locOffset = 0;
  if (aRect)
  {
    const int w = locLevelWidth(aTexture, aLevel), h = locLevelHeight(aTexture, aLevel);
    // The rectangle must be non-empty and lie inside this level, not just inside level 0.
    if (aRect->myLeft < 0 || aRect->myTop < 0 || aRect->myRight > w || aRect->myBottom > h ||
        aRect->myLeft >= aRect->myRight || aRect->myTop >= aRect->myBottom)
      return GPU9_INVALIDCALL;
    if (locIsDxt(aTexture->myFormat))
    {
      // Or-ing the two values tests both for a multiple of 4 at once, because a DXT lock can only
      // start at a block corner. Right and bottom are not tested for this.
      if ((aRect->myLeft | aRect->myTop) & 3)
        return GPU9_INVALIDCALL;
      // In DXT1 with a width of 64 the pitch is 128; left 8 and top 4 give 1 * 128 + 2 * 8 = 144.
      locOffset = size_t(aRect->myTop / 4) * size_t(locPitch) +
                  size_t(aRect->myLeft / 4) * size_t(aTexture->myFormat == GPU9_FMT_DXT1 ? 8 : 16);
    }
    else
      locOffset = size_t(aRect->myTop) * size_t(locPitch) +
                  size_t(aRect->myLeft) * size_t(locBytesPerPixel(aTexture->myFormat));
  }
  // State changes only from here on, so a refused lock leaves the level unlocked and the pitch
  // output unwritten.
  aTexture->myLocked[locIndex] = true;
  aTexture->myLastLockFlags = someFlags;
  *aPointerOut = aTexture->myLevels[locIndex].data() + locOffset;
  if (aPitchOut)
    *aPitchOut = locPitch;
  return GPU9_OK;
}

// Must name the same face and level as the lock. It works on a removed device as well.
Gpu9Result Gpu9_UnlockTextureRect(Gpu9Texture* aTexture, int aFace, int aLevel)
{
  if (!locValidLevel(aTexture, aFace, aLevel))
    return GPU9_INVALIDCALL;
  const size_t locIndex = size_t(aFace) * size_t(aTexture->myLevelCount) + size_t(aLevel);
  if (!aTexture->myLocked[locIndex])
    return GPU9_INVALIDCALL;
  aTexture->myLocked[locIndex] = false;
  return GPU9_OK;
}

Gpu9Result Gpu9_LockTexture(Gpu9Texture* aTexture, int aLevel, void** aPointerOut, int* aPitchOut)
{
  // Passes flags of 0, so a successful call also resets what Gpu9_GetLastLockFlags returns.
  return Gpu9_LockTextureRect(aTexture, 0, aLevel, nullptr, 0, aPointerOut, aPitchOut);
}

Gpu9Result Gpu9_UnlockTexture(Gpu9Texture* aTexture, int aLevel)
{
  return Gpu9_UnlockTextureRect(aTexture, 0, aLevel);
}

uint32_t Gpu9_GetLastLockFlags(const Gpu9Texture* aTexture)
{
  return aTexture ? aTexture->myLastLockFlags : 0;
}

// Reads a level whether it is locked or not, without counting a lock. The pitch is needed to step
// through the rows, as they may be padded.
const uint8_t* Gpu9_GetTextureLevelData(const Gpu9Texture* aTexture, int aFace, int aLevel, int* aPitchOut)
{
  if (aPitchOut)
    *aPitchOut = 0;
  if (!locValidLevel(aTexture, aFace, aLevel))
    return nullptr;
  if (aPitchOut)
    *aPitchOut = aTexture->myPitches[size_t(aLevel)];
  return aTexture->myLevels[size_t(aFace) * size_t(aTexture->myLevelCount) + size_t(aLevel)].data();
}

// Affects textures and surfaces created afterwards; existing ones keep the pitch they stored. A
// negative value is taken as 0.
void Gpu9_SetPitchPadding(Gpu9Device* aDevice, int aBytes)
{
  if (aDevice)
    aDevice->myPitchPadding = std::max(aBytes, 0);
}

Gpu9Result Gpu9_SetTexture(Gpu9Device* aDevice, int aStage, Gpu9Texture* aTexture)
{
  if (!aDevice || aStage < 0 || aStage >= 16)
    return GPU9_INVALIDCALL;
  // No reference is taken: the texture stays the caller's, and its last release unbinds it.
  aDevice->myBoundTextures[aStage] = aTexture;
  ++aDevice->myCalls[GPU9_CALL_SETTEXTURE];
  return GPU9_OK;
}

Gpu9Texture* Gpu9_GetBoundTexture(const Gpu9Device* aDevice, int aStage)
{
  return aDevice && aStage >= 0 && aStage < 16 ? aDevice->myBoundTextures[aStage] : nullptr;
}

// Returns a new surface object at each call, which the caller releases. Writing through it changes
// the texture, as both use the same bytes.
Gpu9Surface* Gpu9_GetCubeTextureSurface(Gpu9Texture* aTexture, int aFace, int aLevel)
{
  if (!locValidLevel(aTexture, aFace, aLevel))
    return nullptr;
  Gpu9Surface* locSurface = new Gpu9Surface{aTexture->myDevice, locLevelWidth(aTexture, aLevel),
                                            locLevelHeight(aTexture, aLevel), aTexture->myFormat, aTexture->myPool,
                                            aTexture->myPitches[size_t(aLevel)], {}};
  locSurface->myOwner = aTexture;
  locSurface->myOwnerIndex = aFace * aTexture->myLevelCount + aLevel;
  // Keeps the texture's bytes alive while the surface exists, even after the caller has released
  // the texture.
  ++aTexture->myRefs;
  ++aTexture->myDevice->myLiveObjects;
  return locSurface;
}

Gpu9Surface* Gpu9_GetTextureSurface(Gpu9Texture* aTexture, int aLevel)
{
  return Gpu9_GetCubeTextureSurface(aTexture, 0, aLevel);
}

// Drops one reference; the rest runs at the last one, which may come from a level surface. Until
// then the texture counts as one live object and stays bound.
void Gpu9_ReleaseTexture(Gpu9Texture* aTexture)
{
  if (!aTexture || --aTexture->myRefs > 0)
    return;
  Gpu9Device* locDevice = aTexture->myDevice;
  // Bindings hold no reference, so they are cleared here or they would point at deleted memory.
  // One texture may be bound at several stages, hence no early exit.
  for (Gpu9Texture*& locBound : locDevice->myBoundTextures)
    if (locBound == aTexture)
      locBound = nullptr;
  if (aTexture->myPool == GPU9_POOL_MANAGED)
    locCountManaged(locDevice, locTextureType(aTexture), Gpu9_GetTextureBytes(aTexture), false);
  delete aTexture;
  locObjectGone(locDevice);
}

// ---- Surfaces ------------------------------------------------------------------------------------

Gpu9Result Gpu9_CreateOffscreenSurface(Gpu9Device* aDevice, int aWidth, int aHeight, int aFormat, int aPool,
                                       Gpu9Surface** aSurfaceOut)
{
  if (!aSurfaceOut)
    return GPU9_INVALIDCALL;
  *aSurfaceOut = nullptr;
  if (!locUsable(aDevice))
    return GPU9_DEVICELOST;
  // These limits are fixed and do not depend on the adapter's texture limits.
  if (aWidth <= 0 || aHeight <= 0 || aWidth > 16384 || aHeight > 16384 || aPool < 0 || aPool > GPU9_POOL_SCRATCH)
    return GPU9_INVALIDCALL;
  ++aDevice->myCalls[GPU9_CALL_CREATE];
  *aSurfaceOut = locNewSurface(aDevice, aWidth, aHeight, aFormat, aPool);
  return GPU9_OK;
}

Gpu9Result Gpu9_CreateSurface(Gpu9Device* aDevice, int aWidth, int aHeight, int aFormat, Gpu9Surface** aSurfaceOut)
{
  return Gpu9_CreateOffscreenSurface(aDevice, aWidth, aHeight, aFormat, GPU9_POOL_DEFAULT, aSurfaceOut);
}

int Gpu9_GetSurfaceFormat(const Gpu9Surface* aSurface)
{
  return aSurface ? aSurface->myFormat : 0;
}

// Adds a reference at each call, and one to the live count with it, so each result needs its own
// Gpu9_ReleaseSurface.
Gpu9Surface* Gpu9_GetBackBuffer(Gpu9Device* aDevice)
{
  if (!aDevice || !aDevice->myBackBuffer)
    return nullptr;
  ++aDevice->myBackBuffer->myRefs;
  ++aDevice->myLiveObjects;
  return aDevice->myBackBuffer;
}

// Follows the same reference rule as the back buffer, and gives null for a device created without
// a depth format.
Gpu9Surface* Gpu9_GetDepthStencil(Gpu9Device* aDevice)
{
  if (!aDevice || !aDevice->myDepthBuffer)
    return nullptr;
  ++aDevice->myDepthBuffer->myRefs;
  ++aDevice->myLiveObjects;
  return aDevice->myDepthBuffer;
}

Gpu9Result Gpu9_SetRenderTarget(Gpu9Device* aDevice, Gpu9Surface* aSurface)
{
  if (!aDevice)
    return GPU9_INVALIDCALL;
  // The device holds a reference to a target other than its back buffer.
  Gpu9Surface* locNew = aSurface ? aSurface : aDevice->myBackBuffer;
  Gpu9Surface* locOld = aDevice->myRenderTarget;
  // Setting the same target again must not touch the references.
  if (locNew == locOld)
    return GPU9_OK;
  // The new target gets its reference before the old one loses its own. The caller may then
  // release its surface while it is still set.
  if (locNew && locNew != aDevice->myBackBuffer)
  {
    ++locNew->myRefs;
    ++aDevice->myLiveObjects;
  }
  // Switched before the release, so the old surface is no longer the current target if it is
  // deleted there.
  aDevice->myRenderTarget = locNew;
  if (locOld && locOld != aDevice->myBackBuffer)
    Gpu9_ReleaseSurface(locOld);
  return GPU9_OK;
}

Gpu9Result Gpu9_SetDepthStencil(Gpu9Device* aDevice, Gpu9Surface* aSurface)
{
  return aDevice ? GPU9_OK : GPU9_INVALIDCALL;
}

// Copies with nearest sampling and no filtering, between surfaces of the default pool that are not
// DXT.
Gpu9Result Gpu9_StretchRectRegion(Gpu9Device* aDevice, Gpu9Surface* aSource, const Gpu9Rect* aSourceRect,
                                  Gpu9Surface* aDestination, const Gpu9Rect* aDestinationRect)
{
  if (!locUsable(aDevice) || !aSource || !aDestination || aSource->myPool != GPU9_POOL_DEFAULT ||
      aDestination->myPool != GPU9_POOL_DEFAULT || locIsDxt(aSource->myFormat) || locIsDxt(aDestination->myFormat))
    return GPU9_INVALIDCALL;
  const int locBytes = locBytesPerPixel(aSource->myFormat);
  // Pixels are copied as raw bytes with no conversion, so equal size is required, though the
  // formats themselves may differ.
  if (locBytes != locBytesPerPixel(aDestination->myFormat))
    return GPU9_INVALIDCALL;
  const Gpu9Rect s = aSourceRect ? *aSourceRect : Gpu9Rect{0, 0, aSource->myWidth, aSource->myHeight};
  const Gpu9Rect d = aDestinationRect ? *aDestinationRect : Gpu9Rect{0, 0, aDestination->myWidth,
                                                                       aDestination->myHeight};
  const auto locInside = [](const Gpu9Rect& r, const Gpu9Surface* aSurface) {
    return r.myLeft >= 0 && r.myTop >= 0 && r.myLeft < r.myRight && r.myTop < r.myBottom &&
           r.myRight <= aSurface->myWidth && r.myBottom <= aSurface->myHeight;
  };
  // Also guarantees widths and heights of at least 1, which the divisions below depend on.
  if (!locInside(s, aSource) || !locInside(d, aDestination))
    return GPU9_INVALIDCALL;
  const size_t sw = size_t(s.myRight - s.myLeft), sh = size_t(s.myBottom - s.myTop);
  const size_t dw = size_t(d.myRight - d.myLeft), dh = size_t(d.myBottom - d.myTop);
  const uint8_t* locFrom = aSource->Bytes();
  uint8_t* locTo = aDestination->Bytes();
  for (size_t y = 0; y < dh; ++y)
    for (size_t x = 0; x < dw; ++x)
    {
      // Multiplying first keeps the fraction: from 4 to 8 pixels, x 5 reads 5 * 4 / 8 = 2; from 8
      // to 4, x 3 reads 6. As x stays below dw, the result stays inside the source rectangle.
      const size_t sx = size_t(s.myLeft) + x * sw / dw;
      const size_t sy = size_t(s.myTop) + y * sh / dh;
      memcpy(locTo + (size_t(d.myTop) + y) * size_t(aDestination->myPitch) + (size_t(d.myLeft) + x) * size_t(locBytes),
             locFrom + sy * size_t(aSource->myPitch) + sx * size_t(locBytes), size_t(locBytes));
    }
  return GPU9_OK;
}

Gpu9Result Gpu9_StretchRect(Gpu9Device* aDevice, Gpu9Surface* aSource, Gpu9Surface* aDestination)
{
  return Gpu9_StretchRectRegion(aDevice, aSource, nullptr, aDestination, nullptr);
}

Gpu9Result Gpu9_GetRenderTargetData(Gpu9Device* aDevice, Gpu9Surface* aSource, Gpu9Surface* aDestination)
{
  // The destination must be in system memory and match the source in size and format; nothing is
  // scaled or converted.
  if (!locUsable(aDevice) || !aSource || !aDestination || aDestination->myPool != GPU9_POOL_SYSTEMMEM ||
      aSource->myWidth != aDestination->myWidth || aSource->myHeight != aDestination->myHeight ||
      aSource->myFormat != aDestination->myFormat)
    return GPU9_INVALIDCALL;
  const size_t locRow = size_t(aSource->myWidth) * size_t(locBytesPerPixel(aSource->myFormat));
  // Row by row, because the two pitches can differ when the padding was changed between the
  // creations.
  for (int y = 0; y < aSource->myHeight; ++y)
    memcpy(aDestination->Bytes() + size_t(y) * size_t(aDestination->myPitch),
           aSource->Bytes() + size_t(y) * size_t(aSource->myPitch), locRow);
  return GPU9_OK;
}

void Gpu9_GetSurfaceSize(const Gpu9Surface* aSurface, int* aWidthOut, int* aHeightOut)
{
  if (aWidthOut)
    *aWidthOut = aSurface ? aSurface->myWidth : 0;
  if (aHeightOut)
    *aHeightOut = aSurface ? aSurface->myHeight : 0;
}

// Locks the whole surface. Unlike buffer and texture locks it is not counted and takes no part in
// injected failures.
Gpu9Result Gpu9_LockSurface(Gpu9Surface* aSurface, void** aPointerOut, int* aPitchOut)
{
  if (!aPointerOut)
    return GPU9_INVALIDCALL;
  *aPointerOut = nullptr;
  if (!aSurface || aSurface->myLocked)
    return GPU9_INVALIDCALL;
  if (!locUsable(aSurface->myDevice))
    return GPU9_DEVICELOST;
  aSurface->myLocked = true;
  *aPointerOut = aSurface->Bytes();
  if (aPitchOut)
    *aPitchOut = aSurface->myPitch;
  return GPU9_OK;
}

Gpu9Result Gpu9_UnlockSurface(Gpu9Surface* aSurface)
{
  if (!aSurface || !aSurface->myLocked)
    return GPU9_INVALIDCALL;
  aSurface->myLocked = false;
  return GPU9_OK;
}

void Gpu9_ReleaseSurface(Gpu9Surface* aSurface)
{
  if (!aSurface)
    return;
  Gpu9Device* locDevice = aSurface->myDevice;
  // Each reference was added to the live count, so a release takes one off whether or not the
  // surface is deleted here.
  if (--aSurface->myRefs == 0)
  {
    // Falls back to the back buffer so that the device does not keep a deleted target.
    if (locDevice->myRenderTarget == aSurface)
      locDevice->myRenderTarget = locDevice->myBackBuffer;
    // Read before the delete, since the texture reference that this surface held is given back
    // afterwards.
    Gpu9Texture* locOwner = aSurface->myOwner;
    delete aSurface;
    if (locOwner)
    {
      // The texture is still counted, so the device outlives this step.
      locObjectGone(locDevice);
      Gpu9_ReleaseTexture(locOwner);
      return;
    }
  }
  locObjectGone(locDevice);
}

// ---- Queries -------------------------------------------------------------------------------------

Gpu9Result Gpu9_CreateQuery(Gpu9Device* aDevice, int aType, Gpu9Query** aQueryOut)
{
  if (!aQueryOut)
    return GPU9_INVALIDCALL;
  *aQueryOut = nullptr;
  if (!locUsable(aDevice))
    return GPU9_DEVICELOST;
  if (aType != GPU9_QUERY_EVENT && aType != GPU9_QUERY_OCCLUSION && aType != GPU9_QUERY_RESOURCEMANAGER)
    return GPU9_INVALIDCALL;
  // A known query type that this adapter lacks is reported as not available, which differs from
  // the invalid call given for an unknown type.
  if (aType == GPU9_QUERY_RESOURCEMANAGER && !aDevice->myCaps.myResourceManagerQuery)
    return GPU9_NOTAVAILABLE;
  if (aType == GPU9_QUERY_EVENT && aDevice->myCaps.myEventQueries <= 0)
    return GPU9_NOTAVAILABLE;
  // Takes one from the device's stock, and Gpu9_ReleaseQuery returns it. With the default of 16, a
  // 17th event query at the same time is refused.
  if (aType == GPU9_QUERY_EVENT)
    --aDevice->myCaps.myEventQueries;
  ++aDevice->myLiveObjects;
  ++aDevice->myCalls[GPU9_CALL_CREATE];
  *aQueryOut = new Gpu9Query{aDevice, aType};
  return GPU9_OK;
}

Gpu9Result Gpu9_IssueQuery(Gpu9Query* aQuery, int anIssueFlag)
{
  if (!aQuery || (anIssueFlag != GPU9_ISSUE_BEGIN && anIssueFlag != GPU9_ISSUE_END))
    return GPU9_INVALIDCALL;
  if (!locUsable(aQuery->myDevice))
    return GPU9_DEVICELOST;
  if (anIssueFlag == GPU9_ISSUE_END)
  {
    aQuery->myIssued = true;
    // The result is fixed at the end issue: a later Gpu9_SetOcclusionResult affects queries ended
    // after it. Other query types give 1. A begin issue is accepted and changes nothing.
    aQuery->myResult = aQuery->myType == GPU9_QUERY_OCCLUSION ? aQuery->myDevice->myOcclusionResult : 1;
  }
  return GPU9_OK;
}

Gpu9Result Gpu9_GetQueryData(Gpu9Query* aQuery, uint32_t* aResultOut)
{
  if (!aQuery)
    return GPU9_INVALIDCALL;
  if (!locUsable(aQuery->myDevice))
    return GPU9_DEVICELOST;
  // A query that was not ended looks the same as one held back, so a caller that waits for it
  // without having ended it would wait for ever.
  if (!aQuery->myIssued || aQuery->myDevice->myHoldQueries)
    return GPU9_STILLDRAWING;
  if (aResultOut)
    *aResultOut = aQuery->myResult;
  return GPU9_OK;
}

Gpu9Result Gpu9_GetResourceManagerData(Gpu9Query* aQuery, uint32_t someValues[GPU9_RTYPE_COUNT][GPU9_RSTAT_COUNT])
{
  if (!aQuery || !someValues || aQuery->myType != GPU9_QUERY_RESOURCEMANAGER)
    return GPU9_INVALIDCALL;
  // The checks follow the order of Gpu9_GetQueryData, but the numbers are read from the device now
  // and not at the end issue.
  if (!locUsable(aQuery->myDevice))
    return GPU9_DEVICELOST;
  if (!aQuery->myIssued || aQuery->myDevice->myHoldQueries)
    return GPU9_STILLDRAWING;
  // Everything managed is resident here: nothing is evicted or thrashed.
  const Gpu9Device* locDevice = aQuery->myDevice;
  for (int t = 0; t < GPU9_RTYPE_COUNT; ++t)
  {
    const uint32_t locCount = locDevice->myManagedCount[t], locBytes = locDevice->myManagedBytes[t];
    // Two managed textures of 100 bytes each give 0, 200, 0, 2, 0, 2, 2, 2, 200, 2, 200. The order
    // has to match the statistic indices, which GPU9_RSTAT_COUNT sizes.
    const uint32_t locRecord[GPU9_RSTAT_COUNT] = {0, locBytes, 0, locCount, 0, locCount, locCount, locCount,
                                                  locBytes, locCount, locBytes};
    memcpy(someValues[t], locRecord, sizeof(locRecord));
  }
  return GPU9_OK;
}

void Gpu9_SetOcclusionResult(Gpu9Device* aDevice, uint32_t aPixels)
{
  if (aDevice)
    aDevice->myOcclusionResult = aPixels;
}

// While held, ended queries report that they are still drawing; letting go makes their stored
// results readable.
void Gpu9_HoldQueryResults(Gpu9Device* aDevice, bool aHoldFlag)
{
  if (aDevice)
    aDevice->myHoldQueries = aHoldFlag;
}

void Gpu9_ReleaseQuery(Gpu9Query* aQuery)
{
  if (!aQuery)
    return;
  Gpu9Device* locDevice = aQuery->myDevice;
  // Done while the device is certain to exist, as locObjectGone below may free it.
  if (aQuery->myType == GPU9_QUERY_EVENT)
    ++locDevice->myCaps.myEventQueries;
  delete aQuery;
  locObjectGone(locDevice);
}

// ---- Shaders -------------------------------------------------------------------------------------

Gpu9Result Gpu9_CreateShader(Gpu9Device* aDevice, int aType, const char* aText, Gpu9Shader** aShaderOut)
{
  if (!aShaderOut)
    return GPU9_INVALIDCALL;
  *aShaderOut = nullptr;
  if (!locUsable(aDevice))
    return GPU9_DEVICELOST;
  // The text only has to be non-empty; its syntax is not looked at, so a faulty shader is created
  // as well.
  if (!aText || !*aText || (aType != GPU9_SHADER_VERTEX && aType != GPU9_SHADER_PIXEL))
    return GPU9_INVALIDCALL;
  ++aDevice->myLiveObjects;
  ++aDevice->myCalls[GPU9_CALL_CREATE];
  *aShaderOut = new Gpu9Shader{aDevice, aType, aText};
  return GPU9_OK;
}

// The pointer belongs to the shader and ends with it.
const char* Gpu9_GetShaderText(const Gpu9Shader* aShader)
{
  return aShader ? aShader->myText.c_str() : "";
}

// Refuses a shader of the other type. Null is accepted, and nothing is stored or counted.
Gpu9Result Gpu9_SetShader(Gpu9Device* aDevice, int aType, Gpu9Shader* aShader)
{
  if (!aDevice || (aShader && aShader->myType != aType))
    return GPU9_INVALIDCALL;
  return GPU9_OK;
}

void Gpu9_ReleaseShader(Gpu9Shader* aShader)
{
  if (!aShader)
    return;
  Gpu9Device* locDevice = aShader->myDevice;
  delete aShader;
  locObjectGone(locDevice);
}

// ---- Counting ------------------------------------------------------------------------------------

int64_t Gpu9_GetCallCount(const Gpu9Device* aDevice, Gpu9Call aCall)
{
  return aDevice && aCall >= 0 && aCall < GPU9_NUM_CALLS ? aDevice->myCalls[aCall] : 0;
}

// Resets the call counts alone; states, live objects and the last constant upload stay.
void Gpu9_ResetCallCounts(Gpu9Device* aDevice)
{
  if (aDevice)
    memset(aDevice->myCalls, 0, sizeof(aDevice->myCalls));
}

void Gpu9_GetLastConstantUpload(const Gpu9Device* aDevice, int aType, int* aFirstOut, int* aCountOut)
{
  // Any type other than 0 reads the pixel shader entry, which keeps the index inside the array.
  const int locType = aType == 0 ? 0 : 1;
  if (aFirstOut)
    *aFirstOut = aDevice ? aDevice->myLastUpload[locType][0] : -1;
  if (aCountOut)
    *aCountOut = aDevice ? aDevice->myLastUpload[locType][1] : 0;
}
