/*
 * Checks that the state pool creates one device object per distinct description and hands out the
 * same handle for repeats. Each description is reduced to a key, and descriptions with equal keys
 * share an object. The tests compare handles and keys, and hold the device's create and live
 * counters against a count taken beforehand. SetDevice comes before the first request in each test
 * that asks for objects.
 */
#include "kr_d3d10statepool.h"

#include "gpu_device.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  std::unique_ptr<GPU_Device> locRecordDevice()
  {
    GPU_DeviceDesc locDesc{GPU_SURFACE_OFFSCREEN, 0, 64, 64, "test"};
    std::string locError;
    std::unique_ptr<GPU_Device> locDevice(GPU_CreateDevice("record", locDesc, &locError));
    EXPECT_TRUE(locDevice) << locError;
    return locDevice;
  }

  // ONE/ZERO with ADD lets the source replace the target, with every write mask full. The tests
  // vary single fields of this base.
  GPU_BlendDesc locOpaque()
  {
    GPU_BlendDesc d{};
    d.mySrcBlend = d.mySrcBlendAlpha = GPU_BLEND_ONE;
    d.myDestBlend = d.myDestBlendAlpha = GPU_BLEND_ZERO;
    d.myBlendOp = d.myBlendOpAlpha = GPU_BLEND_OP_ADD;
    for (uint8_t& m : d.myWriteMask)
      m = 15;
    return d;
  }

  GPU_RasterizerDesc locSolid()
  {
    // The values are given by position, so they depend on the order of the fields in
    // GPU_RasterizerDesc.
    return GPU_RasterizerDesc{GPU_FILL_SOLID, GPU_CULL_BACK, false, 0, 1000000.0f, 0.0f, true, false, false, false};
  }

  GPU_DepthStencilDesc locDepthLess()
  {
    const GPU_StencilFace f{GPU_STENCIL_KEEP, GPU_STENCIL_KEEP, GPU_STENCIL_KEEP, GPU_COMPARE_ALWAYS};
    return GPU_DepthStencilDesc{true, true, GPU_COMPARE_LESS, false, 255, 255, f, f};
  }
}

TEST(D3D10StatePool, SameDescriptionIsMadeOnce)
{
  auto locDevice = locRecordDevice();
  KR_D3D10StatePool locPool;
  locPool.SetDevice(locDevice.get());
  const uint64_t locCreates = locDevice->GetCount(GPU_COUNT_CREATES);
  const GPU_Handle a = locPool.GetBlendState(locOpaque());
  const GPU_Handle b = locPool.GetBlendState(locOpaque());
  EXPECT_NE(0u, a);
  EXPECT_EQ(a, b);
  EXPECT_EQ(locCreates + 1, locDevice->GetCount(GPU_COUNT_CREATES));
  EXPECT_EQ(1, locPool.GetBlendStateCount());
  EXPECT_EQ(locPool.GetRasterizerState(locSolid()), locPool.GetRasterizerState(locSolid()));
  EXPECT_EQ(locPool.GetDepthStencilState(locDepthLess()), locPool.GetDepthStencilState(locDepthLess()));
  // Two requests for each of three kinds add three creates in total, so the second request of each
  // kind made nothing.
  EXPECT_EQ(locCreates + 3, locDevice->GetCount(GPU_COUNT_CREATES));
}

TEST(D3D10StatePool, DescriptionsThatDifferGetTheirOwnObjects)
{
  auto locDevice = locRecordDevice();
  KR_D3D10StatePool locPool;
  locPool.SetDevice(locDevice.get());

  GPU_BlendDesc locAlpha = locOpaque();
  locAlpha.mySrcBlend = GPU_BLEND_SRC_ALPHA;
  EXPECT_NE(locPool.GetBlendState(locOpaque()), locPool.GetBlendState(locAlpha));

  GPU_RasterizerDesc locSloped = locSolid();
  locSloped.mySlopeScaledDepthBias = 1.5f;
  // The keys are compared first: if the slope were left out of the key, the sloped description
  // would get the flat state.
  ASSERT_NE(KR_D3D10StatePool::RasterizerKey(locSolid()), KR_D3D10StatePool::RasterizerKey(locSloped));
  EXPECT_NE(locPool.GetRasterizerState(locSolid()), locPool.GetRasterizerState(locSloped));

  GPU_DepthStencilDesc locBack = locDepthLess();
  // Only the back face differs here, so its function has to be part of the key.
  locBack.myBack.myFunc = GPU_COMPARE_EQUAL;
  EXPECT_NE(locPool.GetDepthStencilState(locDepthLess()), locPool.GetDepthStencilState(locBack));
  EXPECT_EQ(2, locPool.GetBlendStateCount());
  EXPECT_EQ(2, locPool.GetRasterizerStateCount());
  EXPECT_EQ(2, locPool.GetDepthStencilStateCount());
}

TEST(D3D10StatePool, KeysLeaveOutWhatTheyDoNotCover)
{
  // The operations and targets 1-7 are not in the blend key; front winding,
  // bias clamp and depth clipping not in the rasterizer key: such
  // descriptions share one object.
  GPU_BlendDesc locOther = locOpaque();
  locOther.myBlendOp = GPU_BLEND_OP_SUBTRACT;
  locOther.myWriteMask[3] = 0;
  EXPECT_EQ(KR_D3D10StatePool::BlendKey(locOpaque()), KR_D3D10StatePool::BlendKey(locOther));
  GPU_RasterizerDesc locCcw = locSolid();
  locCcw.myFrontCounterClockwise = true;
  locCcw.myDepthClipEnable = false;
  locCcw.myDepthBiasClamp = 0.0f;
  EXPECT_EQ(KR_D3D10StatePool::RasterizerKey(locSolid()), KR_D3D10StatePool::RasterizerKey(locCcw));
  // The blend key's weights.
  GPU_BlendDesc k{};
  k.myAlphaToCoverage = true;
  k.myBlendEnable[0] = true;
  k.myWriteMask[0] = 15;
  k.myDestBlend = 6;
  k.mySrcBlend = 5;
  k.myDestBlendAlpha = 6;
  k.mySrcBlendAlpha = 5;
  // The mask gives 15 * 4 = 60, and the factors give 6 * 64 = 384, 5 * 2048 = 10240, 6 * 65536 =
  // 393216 and 5 * 2097152 = 10485760. So the mask takes four bits from bit 2, and each factor
  // takes five bits from bit 6 upwards.
  EXPECT_EQ(1u + 2u + 60u + 384u + 10240u + 393216u + 10485760u, KR_D3D10StatePool::BlendKey(k));
}

TEST(D3D10StatePool, ReleaseAllReleasesEveryObjectAndTheNextRequestMakesANewOne)
{
  auto locDevice = locRecordDevice();
  const uint32_t locLiveBefore = locDevice->GetLiveObjectCount();
  KR_D3D10StatePool locPool;
  locPool.SetDevice(locDevice.get());
  locPool.GetBlendState(locOpaque());
  locPool.GetRasterizerState(locSolid());
  locPool.GetDepthStencilState(locDepthLess());
  EXPECT_EQ(locLiveBefore + 3, locDevice->GetLiveObjectCount());
  locPool.ReleaseAll();
  EXPECT_EQ(locLiveBefore, locDevice->GetLiveObjectCount());
  EXPECT_EQ(0, locPool.GetBlendStateCount());
  const uint64_t locCreates = locDevice->GetCount(GPU_COUNT_CREATES);
  // A stale handle would be non-zero as well; it is the create count that proves a new object was
  // made.
  EXPECT_NE(0u, locPool.GetBlendState(locOpaque()));
  EXPECT_EQ(locCreates + 1, locDevice->GetCount(GPU_COUNT_CREATES));
}
