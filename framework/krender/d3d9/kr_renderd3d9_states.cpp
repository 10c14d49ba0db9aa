// The Direct3D 9 frame (begin, end and present with the lost-device path and
// the GPU sync ring), the state caches every device state change goes
// through, and the slots that set render states, viewport and constants.
#include "kr_renderd3d9.h"

#include "gpu9_device.h"
#include "gpu_cursor.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_misc.h"
#include "kr_framestats.h"
#include "kr_particleemitter.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surface.h"
#include "kr_texture.h"
#include "kr_texturepool.h"
#include "ki_time.h"

#include <chrono>
#include <cstring>

namespace
{
  // Every entry all bits set after a reset: no real state has that value.
  uint32_t locD3DRenderStates[210];
  // The caches are indexed directly by the Direct3D state numbers, the sampler and stage ones by
  // unit first.
  uint32_t locD3DSamplerState[8][14];
  uint32_t locD3DTextureStageState[8][33];
  Gpu9Texture* locBoundTextures[16];
  float locPsConstants[16][4];
  float locVsConstants[256][4];
  uint32_t locWrapFlags[8];
}

// The next four keep what the last applied render state record asked for: the colour mask, depth
// write, the two depth biases, and whether its blending overrides that of the surfaces.
uint32_t KR_RenderD3D9::ourGlobalColorWrite = 0xF;
bool KR_RenderD3D9::ourGlobalDepthWrite = true;
float KR_RenderD3D9::ourGlobalDepthBias[2] = {0.0f, 0.0f};
bool KR_RenderD3D9::ourBlendFromRenderStates = false;
uint32_t KR_RenderD3D9::ourSamplerWrapBits[8] = {7, 7, 7, 7, 7, 7, 7, 7};

// Sets the three address modes of a sampler, 1 for wrap and 3 for clamp. locWrapFlags saves the
// three calls when nothing changes, so code that sets an address mode directly must update it too,
// as ApplySamplerStates does. ourSamplerWrapBits is left alone and keeps the record's wish.
void KR_RenderD3D9::SetSamplerWrap(int aSampler, uint32_t someWrapBits)
{
  if (aSampler < 0 || aSampler >= 8 || locWrapFlags[aSampler] == someWrapBits)
    return;
  SetSamplerState(aSampler, SAMP_ADDRESSU, (someWrapBits & KR_RenderStates::WRAP_U) ? 1 : 3);
  SetSamplerState(aSampler, SAMP_ADDRESSV, (someWrapBits & KR_RenderStates::WRAP_V) ? 1 : 3);
  SetSamplerState(aSampler, SAMP_ADDRESSW, (someWrapBits & KR_RenderStates::WRAP_W) ? 1 : 3);
  locWrapFlags[aSampler] = someWrapBits;
}

// Makes the caches forget what the device holds; it sends nothing itself. It has to run whenever
// the device's states go back to their defaults, or a request equal to an old cached value would
// be dropped and the device would keep the default.
void KR_RenderD3D9::ResetStateCaches()
{
  memset(locD3DRenderStates, 0xFF, sizeof(locD3DRenderStates));
  memset(locD3DSamplerState, 0xFF, sizeof(locD3DSamplerState));
  memset(locD3DTextureStageState, 0xFF, sizeof(locD3DTextureStageState));
  // Null, not all bits set: a fresh device has no textures bound, so this entry is already true.
  memset(locBoundTextures, 0, sizeof(locBoundTextures));
  // As floats these bits are NaNs, but the constants are compared as bytes, so ordinary values
  // differ from them and the first upload goes through.
  memset(locPsConstants, 0xFF, sizeof(locPsConstants));
  memset(locVsConstants, 0xFF, sizeof(locVsConstants));
  memset(locWrapFlags, 0xFF, sizeof(locWrapFlags));
  myNumStreams = 8;
  memset(myStageTextures, 0, sizeof(myStageTextures));
  myStageCount = 0;
  ourCurrentStateBlock = nullptr;
  ourCurrentPixelShader = nullptr;
}

// Sends a state only when it differs from the cached value. A call that goes round this method
// leaves the cache wrong, and a later request for the cached value would then not reach the
// device.
void KR_RenderD3D9::SetRenderState(int aState, uint32_t aValue)
{
  KC_ASSERT_TEXT(aState >= 0 && aState < 210, "aState < sizeof(locD3DRenderStates) / sizeof(locD3DRenderStates[0])");
  if (aState < 0 || aState >= 210 || locD3DRenderStates[aState] == aValue)
    return;
  locD3DRenderStates[aState] = aValue;
  Gpu9_SetRenderState(ourDevice, aState, aValue);
}

void KR_RenderD3D9::SetSamplerState(int aSampler, int aType, uint32_t aValue)
{
  KC_ASSERT_TEXT(aSampler >= 0 && aSampler < 8, "aSampler < 8");
  KC_ASSERT_TEXT(aType >= 0 && aType < 14,
                 "aType < sizeof(locD3DSamplerState[0]) / sizeof(locD3DSamplerState[0][0])");
  // The range tests come before the cache lookup in the same condition, so a bad index never reads
  // outside the array.
  if (aSampler < 0 || aSampler >= 8 || aType < 0 || aType >= 14 || locD3DSamplerState[aSampler][aType] == aValue)
    return;
  locD3DSamplerState[aSampler][aType] = aValue;
  Gpu9_SetSamplerState(ourDevice, aSampler, aType, aValue);
}

void KR_RenderD3D9::SetTextureStageState(int aStage, int aType, uint32_t aValue)
{
  KC_ASSERT_TEXT(aStage >= 0 && aStage < 8, "aStage < 8");
  KC_ASSERT_TEXT(aType >= 0 && aType < 33,
                 "aType < sizeof(locD3DTextureStageState[0]) / sizeof(locD3DTextureStageState[0][0])");
  if (aStage < 0 || aStage >= 8 || aType < 0 || aType >= 33 || locD3DTextureStageState[aStage][aType] == aValue)
    return;
  locD3DTextureStageState[aStage][aType] = aValue;
  Gpu9_SetTextureStageState(ourDevice, aStage, aType, aValue);
}

// Takes a texture off the stages that hold it, for use before it is released. A stale pointer in
// the cache could equal the address of a texture made later, whose binding would then be skipped.
// A null argument does nothing.
void KR_RenderD3D9::UnbindDeviceTexture(const Gpu9Texture* aTexture)
{
  for (int s = 0; s < 16; ++s)
    if (aTexture && locBoundTextures[s] == aTexture)
      SetDeviceTexture(s, nullptr);
}

// Null unbinds the stage. There are 16 stages here, while the sampler and stage state caches cover
// only the first 8.
void KR_RenderD3D9::SetDeviceTexture(int aStage, Gpu9Texture* aTexture)
{
  KC_ASSERT_TEXT(aStage >= 0 && aStage < 16, "aStage < KR_D3D_MAX_TMUS");
  if (aStage < 0 || aStage >= 16 || locBoundTextures[aStage] == aTexture)
    return;
  locBoundTextures[aStage] = aTexture;
  Gpu9_SetTexture(ourDevice, aStage, aTexture);
}

namespace
{
  // The first register of the request that differs from the cache, or
  // aCount when all are equal.
  int locFirstChanged(const float (*aCache)[4], int aFirst, const float* someValues, int aCount)
  {
    // Compares registers of four floats, 16 bytes each, bit by bit: 0.0 and -0.0 count as
    // different, while a NaN equals the same NaN.
    int i = 0;
    while (i < aCount && memcmp(aCache[aFirst + i], someValues + i * 4, 16) == 0)
      ++i;
    return i;
  }
}

// Skips the unchanged registers at the front and sends the rest, including equal ones after the
// first difference. For registers 4 to 6 with only 5 changed, locSkip is 1, registers 5 and 6 are
// sent, and the statistics grow by 2.
void KR_RenderD3D9::UploadPixelConstants(int aFirst, const float* someValues, int aCount)
{
  KC_ASSERT_TEXT(aFirst >= 0 && aCount >= 0 && aFirst + aCount - 1 < 16,
                 "(aStartIndex+(aNumConstants-1)) < KRD3D_MAX_PS_CONSTANTS");
  if (aFirst < 0 || aCount <= 0 || aFirst + aCount > 16 || !someValues)
    return;
  const int locSkip = locFirstChanged(locPsConstants, aFirst, someValues, aCount);
  if (locSkip == aCount)
    return;
  memcpy(locPsConstants[aFirst + locSkip], someValues + locSkip * 4, size_t(aCount - locSkip) * 16);
  KR_FrameStats::ourPixelConstantUploads += aCount - locSkip;
  // The cache is filled even without a device, so ResetStateCaches must run once there is one;
  // otherwise these registers would pass for already sent.
  if (ourDevice)
    Gpu9_SetPixelShaderConstants(ourDevice, aFirst + locSkip, someValues + locSkip * 4, aCount - locSkip);
}

void KR_RenderD3D9::SetVertexShaderConstants(int aFirst, const float* someValues, int aCount)
{
  KC_ASSERT_TEXT(aFirst >= 0 && aCount >= 0 && aFirst + aCount - 1 < 256,
                 "int(aStartIndex+(aNumConstants-1)) < KR_VertexShaderD3D::ourMaxVSConstants");
  // A request that runs past the last register is dropped whole, not cut: 2 registers from 254
  // pass, 3 do not.
  if (aFirst < 0 || aCount <= 0 || aFirst + aCount > 256 || !someValues)
    return;
  const int locSkip = locFirstChanged(locVsConstants, aFirst, someValues, aCount);
  if (locSkip == aCount)
    return;
  memcpy(locVsConstants[aFirst + locSkip], someValues + locSkip * 4, size_t(aCount - locSkip) * 16);
  KR_FrameStats::ourVertexConstantUploads += aCount - locSkip;
  if (ourDevice)
    Gpu9_SetVertexShaderConstants(ourDevice, aFirst + locSkip, someValues + locSkip * 4, aCount - locSkip);
}

void KR_RenderD3D9::SetPixelShaderConstant(int anIndex, float anX, float aY, float aZ, float aW)
{
  const float locValues[4] = {anX, aY, aZ, aW};
  UploadPixelConstants(anIndex, locValues, 1);
}

void KR_RenderD3D9::SetPixelShaderConstants(int anIndex, const float* someData, int aCount)
{
  UploadPixelConstants(anIndex, someData, aCount);
}

// ---- Frame ---------------------------------------------------------------------------------------

bool KR_RenderD3D9::BeginScene()
{
  // Checked here and again at the end of EndScene, so a change of the rounding mode during the
  // frame shows up.
  KC_ASSERT(KC_Misc::IsFloatRoundingTruncate());
  if (ourDeviceReadyFlag && ourDevice)
  {
    // Counts attempts, also those where the device then refuses the scene. RunSyncRing puts the
    // number into its clear colour.
    ++ourFrameCount;
    if (Gpu9_BeginScene(ourDevice) == GPU9_OK)
    {
      // The particles' shared vertex pool starts again with the frame.
      KR_ParticleEmittor::NewFrame();
      // The renderer's own dynamic buffers start the frame with the flush value as write position
      // and nothing used.
      for (D3D9IndexBuffer* b : {static_cast<D3D9IndexBuffer*>(myDynamicIndexBuffer)})
        if (b)
          b->myIBIndex = KR_D3D_VBIB_FLUSH_VALUE, b->myMaxIndexUsed = 0;
      if (D3D9VertexBuffer* b = static_cast<D3D9VertexBuffer*>(myDynamicVertexBuffer))
        b->myMemIndex = KR_D3D_VBIB_FLUSH_VALUE, b->myMaxMemUsed = 0;
      // The buffers in the two lists get the same treatment unless they are static; those keep
      // their positions, as their contents outlive the frame.
      for (KR_IndexBuffer* locBuffer = myFirstIndexBuffer; locBuffer; locBuffer = locBuffer->GetNext())
      {
        D3D9IndexBuffer* b = static_cast<D3D9IndexBuffer*>(locBuffer);
        if (!b->myIsStaticBufferFlag)
          b->myIBIndex = KR_D3D_VBIB_FLUSH_VALUE, b->myMaxIndexUsed = 0;
      }
      for (KR_VertexBuffer* locBuffer = myFirstVertexBuffer; locBuffer; locBuffer = locBuffer->GetNext())
      {
        D3D9VertexBuffer* b = static_cast<D3D9VertexBuffer*>(locBuffer);
        if (!b->myIsStaticBufferFlag)
          b->myMemIndex = KR_D3D_VBIB_FLUSH_VALUE, b->myMaxMemUsed = 0;
      }
      return true;
    }
    // If the device itself still reports that it is fine, only this frame is skipped. Otherwise it
    // is marked as not ready, and later calls go straight to the restore request below.
    if (Gpu9_TestCooperativeLevel(ourDevice) != GPU9_OK)
    {
      ourDeviceReadyFlag = false;
      ourRestoreNeededFlag = true;
    }
    return false;
  }
  ourRestoreNeededFlag = true;
  return false;
}

// Keeps the CPU from running too many frames ahead of the GPU. Each frame marks the current slot,
// then moves on to the slot marked longest ago. With 3 slots, frame 2 marks slot 2 and moves to
// slot 0, where EndScene waits for the mark of frame 0. A setting of 0 turns the ring off.
void KR_RenderD3D9::RunSyncRing()
{
  // A reference, so the limit of 4 is written back into the settings.
  int& locFrames = myRenderSettings.myForceSyncFrame;
  if (locFrames == 0)
    return;
  if (locFrames > 4)
    locFrames = 4;
  if (mySyncQueries[mySyncIndex])
  {
    // A query that cannot be issued is dropped, and from the next round on this slot uses its
    // surface, if it has one.
    if (Gpu9_IssueQuery(mySyncQueries[mySyncIndex], GPU9_ISSUE_END) != GPU9_OK)
    {
      UntrackResource(mySyncQueries[mySyncIndex]);
      Gpu9_ReleaseQuery(mySyncQueries[mySyncIndex]);
      mySyncQueries[mySyncIndex] = nullptr;
    }
  }
  else if (mySyncSurfaces[mySyncIndex])
  {
    // The way without event queries: the GPU is given a small clear to do, and locking the surface
    // later waits until it is done. The colour carries the low 28 bits of the frame count, so
    // frame 0x123 clears to 0xF0000123.
    Gpu9_SetRenderTarget(ourDevice, mySyncSurfaces[mySyncIndex]);
    Gpu9_Clear(ourDevice, 0, 0, 16, 16, GPU9_CLEAR_TARGET, 0xF0000000u | uint32_t(ourFrameCount & 0xFFFFFFF), 1.0f, 0);
    Gpu9_SetRenderTarget(ourDevice, nullptr);
  }
  // The modulo also brings the index back into range after the setting was lowered: from slot 3
  // with 2 frames it goes to (3 + 1) % 2 = 0.
  mySyncIndex = (mySyncIndex + 1) % locFrames;
  if (mySyncSurfaces[mySyncIndex])
  {
    void* locPixels = nullptr;
    // The lock is there only for its wait; the pixels are not read.
    if (Gpu9_LockSurface(mySyncSurfaces[mySyncIndex], &locPixels, nullptr) == GPU9_OK)
      Gpu9_UnlockSurface(mySyncSurfaces[mySyncIndex]);
  }
}

void KR_RenderD3D9::EndScene()
{
  if (!ourDevice)
    return;
  // Runs before the scene is closed, so that the mark comes after all the frame's drawing.
  RunSyncRing();
  Gpu9_EndScene(ourDevice);
  const Gpu9Result locResult = Gpu9_Present(ourDevice);
  if (locResult == GPU9_DEVICELOST)
  {
    ourDeviceReadyFlag = false;
    ourRestoreNeededFlag = true;
    const Gpu9Result locLevel = Gpu9_TestCooperativeLevel(ourDevice);
    KC_DEBUG("Lost device, result = 0x%08x, cooplevel = 0x%08x", unsigned(locResult), unsigned(locLevel));
    // This status means that the device can be reset now. While it is still lost, or restoring is
    // suspended, only the flags are set and a later frame has to see to it.
    if (locLevel == GPU9_DEVICENOTRESET && !ourRestoreSuspendedFlag)
    {
      const int locWidth = myRenderSettings.myWidth;
      // Stores a width one smaller than the one asked for, so that Resize is called with a size
      // that differs from the settings: 1280 is requested while 1279 is stored.
      myRenderSettings.myWidth = locWidth - 1;
      if (GetInstance()->Resize(locWidth, myRenderSettings.myHeight, myRenderSettings.myWindowX,
                                myRenderSettings.myWindowY))
        return;
    }
    // Set again after a failed Resize, whatever it left in the flags, and the count of tries
    // starts anew.
    ourDeviceReadyFlag = false;
    ourRestoreNeededFlag = true;
    ourRestoreTries = 0;
    return;
  }
  if (myRenderSettings.myForceSyncFrame != 0 && mySyncQueries[mySyncIndex])
  {
    // Wait for the frame the ring slot ended N frames ago; give up (and stop
    // using event queries until the next set-up) after 0.1 seconds.
    const auto locStart = std::chrono::steady_clock::now();
    // Any status other than still drawing ends the wait, an error included.
    while (Gpu9_GetQueryData(mySyncQueries[mySyncIndex], nullptr) == GPU9_STILLDRAWING)
      if (std::chrono::steady_clock::now() - locStart > std::chrono::milliseconds(100))
      {
        // All the queries go, not just the late one, since each of the others could cost another
        // 0.1 seconds in the frames that follow.
        for (Gpu9Query*& locQuery : mySyncQueries)
          if (locQuery)
          {
            UntrackResource(locQuery);
            Gpu9_ReleaseQuery(locQuery);
            locQuery = nullptr;
          }
        break;
      }
  }
  // The frame's texture streaming step, then the pool's frame.
  KR_Texture::StreamingUpdate();
  // A lost device returns earlier, so neither the streaming nor the pool advances in such a frame.
  ourTexturePool->Update();
  KC_ASSERT(KC_Misc::IsFloatRoundingTruncate());
}

void KR_RenderD3D9::Clear(const KR_Rect* aRect, uint32_t aClearFlags, uint32_t aColor, float aDepth, uint32_t aStencil)
{
  if (!ourDevice)
    return;
  int locWidth = myRenderSettings.myWidth;
  int locHeight = myRenderSettings.myHeight;
  // The limits are those of the bound render target, which may be smaller or larger than the
  // screen.
  if (myRenderTarget)
  {
    locWidth = myRenderTarget->GetAllocatedWidth();
    locHeight = myRenderTarget->GetAllocatedHeight();
  }
  // Without a rectangle the whole target is cleared. A given one is cut to the target: x = -10
  // with width 50 becomes 0 to 40. One of width 0 at x = 100 still covers column 100.
  int locLeft = aRect ? aRect->myX : 0;
  int locTop = aRect ? aRect->myY : 0;
  int locRight = aRect ? aRect->myX + aRect->myWidth : locWidth;
  int locBottom = aRect ? aRect->myY + aRect->myHeight : locHeight;
  locLeft = locLeft < 0 ? 0 : (locLeft > locWidth ? locWidth : locLeft);
  locTop = locTop < 0 ? 0 : (locTop > locHeight ? locHeight : locTop);
  if (locRight < locLeft + 1)
    locRight = locLeft + 1;
  if (locBottom < locTop + 1)
    locBottom = locTop + 1;
  locRight = locRight > locWidth ? locWidth : locRight;
  locBottom = locBottom > locHeight ? locHeight : locBottom;
  uint32_t locFlags = aClearFlags;
  // Direct3D 9 fails the whole clear, colour and depth too, when stencil is asked for and there is
  // no stencil buffer.
  if (!myRenderSettings.myStencilBuffer)
    locFlags &= ~uint32_t(GPU9_CLEAR_STENCIL);
  // Stencil buffers that go with 16-bit modes may have a single bit, as in D15S1. Any value but 0
  // becomes 1, since cutting 128 to its lowest bit would give 0.
  if (myRenderSettings.myColorDepth == 16 && aStencil != 0)
    aStencil = 1;
  Gpu9_Clear(ourDevice, locLeft, locTop, locRight, locBottom, locFlags, aColor, aDepth, aStencil);
}

// ---- Render states -------------------------------------------------------------------------------

void KR_RenderD3D9::ApplyDepthStates(const KR_RenderStates& someStates)
{
  // With the test off, Direct3D 9 does not write depth either, so the write and compare states can
  // keep their old values.
  if (someStates.myDepthTest)
  {
    SetRenderState(RS_ZENABLE, 1);
    SetRenderState(RS_ZWRITEENABLE, someStates.myDepthWrite ? 1 : 0);
    // The record counts compare functions from 0 and Direct3D 9 from 1, hence the + 1.
    SetRenderState(RS_ZFUNC, uint32_t(someStates.myDepthFunction + 1));
  }
  else
    SetRenderState(RS_ZENABLE, 0);
  // The bias is handed on in steps of a 24-bit depth buffer: as a plain
  // integer conversion the surfaces' small biases would all become 0.
  SetRenderState(RS_DEPTHBIAS, uint32_t(DepthBiasToDepthUnits(someStates.myDepthBias)));
  // Direct3D 9 takes this state as the bits of a float, not as a converted number: 1.0f is sent as
  // 0x3F800000.
  uint32_t locSlope;
  memcpy(&locSlope, &someStates.mySlopeScaledDepthBias, 4);
  SetRenderState(RS_SLOPESCALEDEPTHBIAS, locSlope);
  // Remembered even when the depth test is off.
  ourGlobalDepthWrite = someStates.myDepthWrite;
  ourGlobalDepthBias[0] = someStates.myDepthBias;
  ourGlobalDepthBias[1] = someStates.mySlopeScaledDepthBias;
}

void KR_RenderD3D9::ApplyStencilStates(const KR_RenderStates& someStates)
{
  // When stencil is off only the enable state is sent; the others have no effect until it is on
  // again, and then they are all set.
  if (someStates.myStencilEnable)
  {
    KC_ASSERT_TEXT(myRenderSettings.myStencilBuffer, "myRenderSettings.myStencilBufferFlag");
    SetRenderState(RS_STENCILENABLE, 1);
    // Functions and operations both start at 1 in Direct3D 9 and at 0 in the record. The reference
    // and the masks are plain values and go unchanged.
    SetRenderState(RS_STENCILFUNC, uint32_t(someStates.myStencilFunction + 1));
    SetRenderState(RS_STENCILREF, uint32_t(someStates.myStencilReference));
    SetRenderState(RS_STENCILMASK, someStates.myStencilReadMask);
    SetRenderState(RS_STENCILWRITEMASK, someStates.myStencilWriteMask);
    SetRenderState(RS_STENCILPASS, uint32_t(someStates.myStencilPass + 1));
    SetRenderState(RS_STENCILFAIL, uint32_t(someStates.myStencilFail + 1));
    SetRenderState(RS_STENCILZFAIL, uint32_t(someStates.myStencilDepthFail + 1));
    // Counter-clockwise faces get their own function and operations, but share the reference and
    // masks set above. The mode is switched off explicitly otherwise, or it would linger from an
    // earlier record.
    if (someStates.myTwoSidedStencil)
    {
      KC_ASSERT_TEXT(myCaps.mySupportTwoSidedStencilFlag, "myCaps.mySupportTwoSidedStencilFlag");
      SetRenderState(RS_TWOSIDEDSTENCILMODE, 1);
      SetRenderState(RS_CCW_STENCILFUNC, uint32_t(someStates.myCCWStencilFunction + 1));
      SetRenderState(RS_CCW_STENCILPASS, uint32_t(someStates.myCCWStencilPass + 1));
      SetRenderState(RS_CCW_STENCILFAIL, uint32_t(someStates.myCCWStencilFail + 1));
      SetRenderState(RS_CCW_STENCILZFAIL, uint32_t(someStates.myCCWStencilDepthFail + 1));
    }
    else
      SetRenderState(RS_TWOSIDEDSTENCILMODE, 0);
  }
  else
    SetRenderState(RS_STENCILENABLE, 0);
}

void KR_RenderD3D9::ApplySamplerStates(const KR_RenderStates& someStates)
{
  const int f = someStates.myFilterMethod;
  // The caches and the wrap arrays have 8 entries, so NUM_SAMPLERS must not exceed that.
  for (int s = 0; s < KR_RenderStates::NUM_SAMPLERS; ++s)
  {
    uint32_t locBias;
    memcpy(&locBias, &someStates.myMipLodBias, 4);
    SetSamplerState(s, SAMP_MIPMAPLODBIAS, locBias);
    if (f == KR_RenderStates::FILTER_ANISOTROPIC)
    {
      // Linear between mip levels and anisotropic within them.
      SetSamplerState(s, SAMP_MIPFILTER, 2);
      SetSamplerState(s, SAMP_MINFILTER, 3);
    }
    else
    {
      // The lowest bit of the method picks linear (2) or point (1) minification; the rest picks
      // the mip filter: none for 0 and 1, point for 2 and 3, linear above. Method 3 thus gives
      // linear minification with point mips.
      SetSamplerState(s, SAMP_MINFILTER, (f & 1) ? 2 : 1);
      SetSamplerState(s, SAMP_MIPFILTER, f <= 1 ? 0 : (f <= 3 ? 1 : 2));
    }
    const uint32_t locWrap = someStates.mySamplerAddressing[s];
    SetSamplerState(s, SAMP_ADDRESSU, (locWrap & KR_RenderStates::WRAP_U) ? 1 : 3);
    SetSamplerState(s, SAMP_ADDRESSV, (locWrap & KR_RenderStates::WRAP_V) ? 1 : 3);
    SetSamplerState(s, SAMP_ADDRESSW, (locWrap & KR_RenderStates::WRAP_W) ? 1 : 3);
    // The address modes were set directly, so this entry has to follow, or SetSamplerWrap would
    // compare with an old value and could skip a needed change.
    locWrapFlags[s] = locWrap;
    ourSamplerWrapBits[s] = locWrap;
  }
}

// Applies just the groups named in aMask; the states of the others stay as they are on the device
// and in the caches.
void KR_RenderD3D9::ApplyRenderStates(const KR_RenderStates& someStates, uint32_t aMask)
{
  if (!ourDevice)
    return;
  if (aMask & KR_RenderStates::GROUP_CULL)
    SetRenderState(RS_CULLMODE, uint32_t(someStates.myCullMode + 1));
  if (aMask & KR_RenderStates::GROUP_DEPTH)
    ApplyDepthStates(someStates);
  if (aMask & KR_RenderStates::GROUP_STENCIL)
    ApplyStencilStates(someStates);
  if (aMask & KR_RenderStates::GROUP_COLORWRITE)
  {
    SetRenderState(RS_COLORWRITEENABLE, someStates.myColorWriteMask);
    ourGlobalColorWrite = someStates.myColorWriteMask;
  }
  if (aMask & KR_RenderStates::GROUP_BLEND)
  {
    // Only a valid blend part is sent (ONE, ZERO is no blending); it then
    // overrides the surfaces' blending until a record without one comes.
    if (someStates.myBlending)
    {
      // 2 is ONE and 1 is ZERO in Direct3D 9's own numbering, which the record uses for blend
      // factors; that is why they are sent without the + 1 of the other states.
      if (someStates.mySourceBlend == 2 && someStates.myDestinationBlend == 1)
        SetRenderState(RS_ALPHABLENDENABLE, 0);
      else
      {
        SetRenderState(RS_ALPHABLENDENABLE, 1);
        SetRenderState(RS_SRCBLEND, uint32_t(someStates.mySourceBlend));
        SetRenderState(RS_DESTBLEND, uint32_t(someStates.myDestinationBlend));
      }
    }
    // Outside the test above, so a record without blending ends the override while leaving the
    // device's blend states untouched.
    ourBlendFromRenderStates = someStates.myBlending;
  }
  if (aMask & KR_RenderStates::GROUP_SAMPLERS)
    ApplySamplerStates(someStates);
}

// Returns the previous setting so that a caller can put it back. Fill mode 2 is wireframe, 3 is
// solid.
bool KR_RenderD3D9::SetWireframe(bool anOnFlag)
{
  const bool locWas = myWireframe;
  myWireframe = anOnFlag;
  SetRenderState(RS_FILLMODE, anOnFlag ? 2 : 3);
  return locWas;
}

// On an adapter without a scissor test this does nothing, so callers cannot count on the clipping
// there.
void KR_RenderD3D9::SetScissor(bool anEnableFlag, int anX, int aY, int aWidth, int aHeight)
{
  Gpu9Caps locCaps;
  if (!ourDevice || !Gpu9_GetAdapterCaps(myAdapter, &locCaps) || !locCaps.myScissorTest)
    return;
  SetRenderState(RS_SCISSORTESTENABLE, anEnableFlag ? 1 : 0);
  // The device wants corners, not a size: x 10 with width 100 ends at 110. Switching the test off
  // leaves the old rectangle in place.
  if (anEnableFlag)
    Gpu9_SetScissorRect(ourDevice, anX, aY, anX + aWidth, aY + aHeight);
}

void KR_RenderD3D9::SetAntialiasedLines(bool anOnFlag)
{
  SetRenderState(RS_ANTIALIASEDLINEENABLE, anOnFlag ? 1 : 0);
}

// The viewport is not cached; each call with a device reaches it.
void KR_RenderD3D9::SetViewport(int anX, int aY, int aWidth, int aHeight, float aMinDepth, float aMaxDepth)
{
  if (ourDevice)
    Gpu9_SetViewport(ourDevice, anX, aY, aWidth, aHeight, aMinDepth, aMaxDepth);
}

void KR_RenderD3D9::SetAlphaReference(int aValue)
{
  SetRenderState(RS_ALPHAREF, uint32_t(aValue));
}

// ---- Cursor ----------------------------------------------------------------------------------------

void KR_RenderD3D9::SetHardwareCursor(bool aShowFlag, KR_Texture* aSource, bool aCentredFlag)
{
  if (!ourDeviceReadyFlag)
    return;
  KR_RenderLock locLock;
  if (!aShowFlag)
  {
    // Hiding keeps myCursor and its texture, so showing it again needs no rebuild.
    GPU_SetCursor(nullptr);
    return;
  }
  // The cursor is built only for a new texture. The same one again, or null, shows the cursor that
  // exists, with the hot spot it was built with.
  if (aSource && aSource != myCursorTexture)
  {
    const KR_D3D9_Texture* locData = static_cast<const KR_D3D9_Texture*>(aSource->myRenderSpecificData);
    int w = 0, h = 0, locFormat = 0, locPitch = 0;
    if (locData && locData->myTexture)
      Gpu9_GetTextureDesc(locData->myTexture, &w, &h, &locFormat, nullptr, nullptr);
    const uint8_t* locLevel = locData && locData->myTexture ? Gpu9_GetTextureLevelData(locData->myTexture, 0, 0, &locPitch)
                                                           : nullptr;
    // On an unusable texture the previous cursor stays as it was.
    if (!locLevel || (locFormat != GPU9_FMT_A8R8G8B8 && locFormat != GPU9_FMT_X8R8G8B8))
    {
      KC_ERROR("TECHTEAM: Texture %s cannot be the cursor: it has no 32-bit level 0", aSource->GetName());
      return;
    }
    // Level 0's rows (blue, green, red, alpha), opaque without alpha.
    KC_GrowingArray<uint8_t> locPixels;
    locPixels.SetCount(w * h * 4);
    // Copied row by row, because the texture's rows may be longer than w * 4 bytes while the
    // cursor's are packed.
    for (int y = 0; y < h; ++y)
      memcpy(locPixels.GetBuffer() + size_t(y) * size_t(w) * 4, locLevel + size_t(y) * size_t(locPitch), size_t(w) * 4);
    // The fourth byte of this format has no defined content; used as alpha it could make the
    // cursor partly invisible.
    if (locFormat == GPU9_FMT_X8R8G8B8)
      for (int i = 3; i < locPixels.Count(); i += 4)
        locPixels[i] = 0xFF;
    // A centred cursor has its hot spot at 15, 15, about the middle of a 32 by 32 picture, others
    // at the top left corner.
    GPU_Cursor* locCursor = GPU_CreateCursor(locPixels.GetBuffer(), w, h, aCentredFlag ? 15 : 0, aCentredFlag ? 15 : 0);
    if (!locCursor)
      return;
    // The old cursor goes only once the new one exists, so a failure keeps it. DestroyCursor
    // clears both members, so they have to be set after it.
    DestroyCursor();
    myCursor = locCursor;
    myCursorTexture = aSource;
  }
  if (myCursor)
    GPU_SetCursor(myCursor);
}

void KR_RenderD3D9::DestroyCursor()
{
  if (!myCursor)
    return;
  // Taken off the screen first, so that the cursor in use is never a destroyed one.
  if (GPU_GetCurrentCursor() == myCursor)
    GPU_SetCursor(nullptr);
  GPU_DestroyCursor(myCursor);
  myCursor = nullptr;
  // Forgetting the texture makes the next SetHardwareCursor with it build a new cursor.
  myCursorTexture = nullptr;
}
