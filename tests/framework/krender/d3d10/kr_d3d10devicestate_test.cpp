/*
 * Drives the Direct3D 10 device state on a recording device and checks both the fields it keeps
 * and the calls it sends. Setters change descriptions, registers and dirty flags; Apply then sends
 * what is dirty, taking state objects from the pool and a constant buffer from the shared array.
 * The fixture gives each test its own device, buffers, pool and state, and its own Apply returns
 * the log lines of that one call. Some tests call Apply once before the change they study, so that
 * flags left by Reset are out of the way.
 */
#include "kr_d3d10devicestate.h"

#include "gpu_device.h"
#include "kr_d3d10statepool.h"
#include "kr_renderstates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // A record device with the 256 shared constant buffers (304 + 16 i bytes)
  // and the blend alpha table of the device set-up.
  class D3D10DeviceStateTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      GPU_DeviceDesc locDesc{GPU_SURFACE_OFFSCREEN, 0, 64, 64, "test"};
      std::string locError;
      myDevice.reset(GPU_CreateDevice("record", locDesc, &locError));
      ASSERT_TRUE(myDevice) << locError;
      for (int i = 0; i < KR_D3D10DeviceState::NUM_CONSTANT_BUFFERS; ++i)
      {
        // Buffer i holds 19 + i registers of 16 bytes: the 18 rows in front of the vertex
        // registers and i + 1 of those. An upload of n vertex registers therefore uses buffer n -
        // 1.
        GPU_BufferDesc b{uint32_t(304 + 16 * i), GPU_USAGE_DYNAMIC, GPU_BIND_CONSTANT_BUFFER, GPU_CPU_ACCESS_WRITE};
        myBuffers[i] = myDevice->CreateBuffer(b, nullptr);
        ASSERT_NE(0u, myBuffers[i]);
      }
      for (uint32_t i = 0; i < 32; ++i)
        myRemap[i] = i;
      myRemap[3] = 5, myRemap[4] = 6, myRemap[9] = 7, myRemap[10] = 8;
      myPool.SetDevice(myDevice.get());
      myState.Reset(false, 0);
      // This flag is static and outlives the fixture, so it is put back before each test.
      KR_D3D10DeviceState::ourKeepConstantsSizeFlag = false;
    }
    // The pool's objects belong to the device, so they are released here, before the members are
    // destroyed.
    void TearDown() override { myPool.ReleaseAll(); }

    // The device's log keeps growing, so its size before the call marks where the new lines begin.
    // They are returned as a copy, which later calls can't change.
    std::vector<std::string> Apply()
    {
      GPU_SetCallLogging(myDevice.get(), true);
      const size_t locFirst = GPU_GetCallLog(myDevice.get())->size();
      myState.Apply(*myDevice, myPool, myBuffers);
      const std::vector<std::string>& locLog = *GPU_GetCallLog(myDevice.get());
      return std::vector<std::string>(locLog.begin() + long(locFirst), locLog.end());
    }
    static bool Has(const std::vector<std::string>& someLines, const std::string& aLine)
    {
      return std::find(someLines.begin(), someLines.end(), aLine) != someLines.end();
    }
    void SetStates(const KR_RenderStates& someStates, uint32_t aMask)
    {
      myState.SetRenderStates(someStates, aMask, myRemap, mySamplers, true);
    }

    std::unique_ptr<GPU_Device> myDevice;
    GPU_Handle myBuffers[KR_D3D10DeviceState::NUM_CONSTANT_BUFFERS] = {};
    uint32_t myRemap[32];
    // Invented handles, which the sampler checks tell apart: 101 default, 102 default anisotropic,
    // 103 clamp, 104 clamp anisotropic.
    KR_D3D10Samplers mySamplers{101, 102, 103, 104};
    KR_D3D10StatePool myPool;
    KR_D3D10DeviceState myState;
  };
}

TEST_F(D3D10DeviceStateTest, ConstantsSizeFollowsTheLatestUpload)
{
  // Registers 0-9, then 0-4: the size is 5, so the upload sends 23
  // registers (368 bytes) from buffer 4.
  float locRegisters[10][4];
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 4; ++c)
      locRegisters[r][c] = float(r * 10 + c);
  myState.SetVertexShaderConstants(0, &locRegisters[0][0], 10);
  EXPECT_EQ(10, myState.myConstantsSize);
  // A later, shorter upload from register 0 lowers the size from 10 to 5; the size is not a
  // high-water mark.
  myState.SetVertexShaderConstants(0, &locRegisters[0][0], 5);
  EXPECT_EQ(5, myState.myConstantsSize);
  const std::vector<std::string> locLog = Apply();
  EXPECT_TRUE(Has(locLog, "Map " + std::to_string(myBuffers[4]) + " 0 4"));
  EXPECT_TRUE(Has(locLog, "SetVSConstantBuffers 0 " + std::to_string(myBuffers[4])));
  EXPECT_TRUE(Has(locLog, "SetPSConstantBuffers 0 " + std::to_string(myBuffers[4])));
  EXPECT_FALSE(myState.myConstantsDirty);
  EXPECT_EQ(4, myState.myLastConstantBuffer);
  const std::vector<uint8_t>* locData = GPU_GetRecordedData(myDevice.get(), myBuffers[4], 0);
  ASSERT_TRUE(locData);
  // (18 + 5) * 16 = 368, exactly the size of buffer 4: 304 + 4 * 16.
  ASSERT_EQ(368u, locData->size());
  // Vertex register r is c(18 + r); the registers 5-9 written first ride along.
  EXPECT_EQ(0, memcmp(locData->data() + 18 * 16, locRegisters, 5 * 16));
  EXPECT_EQ(0, memcmp(locData->data(), myState.myConstants, 368));

  // An upload of register 0 alone keeps the size; the keep flag keeps it too.
  myState.SetVertexShaderConstants(0, &locRegisters[0][0], 1);
  EXPECT_EQ(5, myState.myConstantsSize);
  KR_D3D10DeviceState::ourKeepConstantsSizeFlag = true;
  myState.SetVertexShaderConstants(0, &locRegisters[0][0], 8);
  EXPECT_EQ(5, myState.myConstantsSize);
  KR_D3D10DeviceState::ourKeepConstantsSizeFlag = false;
  // The same buffer is not bound again.
  const std::vector<std::string> locAgain = Apply();
  EXPECT_TRUE(Has(locAgain, "Map " + std::to_string(myBuffers[4]) + " 0 4"));
  EXPECT_FALSE(Has(locAgain, "SetVSConstantBuffers 0 " + std::to_string(myBuffers[4])));
}

TEST_F(D3D10DeviceStateTest, FailedConstantBufferMapCopiesNothingAndKeepsTheConstantsDirty)
{
  myState.Apply(*myDevice, myPool, myBuffers);
  ASSERT_FALSE(myState.myConstantsDirty);
  const std::vector<uint8_t> locBefore = *GPU_GetRecordedData(myDevice.get(), myBuffers[0], 0);
  myState.SetPixelShaderConstant(3, 1.0f, 2.0f, 3.0f, 4.0f);
  // While removal is simulated, Map fails. Apply must then skip both the copy and Unmap, and leave
  // the dirty flag set so that a later Apply tries again.
  myDevice->SimulateRemoval(0x887A0005);
  const std::vector<std::string> locFailed = Apply();
  EXPECT_TRUE(myState.myConstantsDirty);
  EXPECT_EQ(locBefore, *GPU_GetRecordedData(myDevice.get(), myBuffers[0], 0));
  EXPECT_FALSE(Has(locFailed, "Unmap " + std::to_string(myBuffers[0]) + " 0"));
  // Once the buffer can be mapped again the registers go up.
  myDevice->SimulateRemoval(0);
  Apply();
  EXPECT_FALSE(myState.myConstantsDirty);
  const float locExpected[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  EXPECT_EQ(0, memcmp(GPU_GetRecordedData(myDevice.get(), myBuffers[0], 0)->data() + 3 * 16, locExpected, 16));
}

TEST_F(D3D10DeviceStateTest, ColourWriteMaskZeroDrawsWithoutPixelShader)
{
  myState.myPixelShader = 77;
  Apply();
  KR_RenderStates locStates;
  locStates.myColorWriteMask = 0;
  SetStates(locStates, KR_RenderStates::GROUP_COLORWRITE);
  // With no colour to write, the shader is sent as 0 while myPixelShader keeps 77, so it can come
  // back once the mask is non-zero. Only a step between zero and non-zero marks the shader dirty.
  EXPECT_TRUE(myState.myPixelShaderDirty);
  EXPECT_TRUE(Has(Apply(), "SetPixelShader 0"));
  locStates.myColorWriteMask = 7;
  SetStates(locStates, KR_RenderStates::GROUP_COLORWRITE);
  EXPECT_TRUE(Has(Apply(), "SetPixelShader 77"));
  EXPECT_EQ(7, myState.myRequestedBlend.myWriteMask[0]);
  // A change between two non-zero masks sends the blend state only.
  locStates.myColorWriteMask = 15;
  SetStates(locStates, KR_RenderStates::GROUP_COLORWRITE);
  EXPECT_FALSE(myState.myPixelShaderDirty);
  EXPECT_TRUE(myState.myBlendDirty);
}

TEST_F(D3D10DeviceStateTest, DepthBiasReachesTheDeviceInDepthUnits)
{
  struct Case
  {
    float myBias;
    float mySlope;
    int myUnits;
  } locCases[] = {
    {0.75f, 0.5f, 12582912},
    {-0.001f, 0.0f, -16777},  // "STANDARD"
    {0.0f, 2.25f, 0},
  };
  // The bias is multiplied by 2^24 and cut towards zero: 0.75 gives 12582912, and -0.001 gives
  // -16777.216, hence -16777 and not -16778. The third case shows that a slope alone is enough to
  // mark the state dirty.
  for (const Case& c : locCases)
  {
    myState.Reset(false, 0);
    // Cleared by hand so that only SetStates can set it again.
    myState.myRasterizerDirty = false;
    KR_RenderStates locStates;
    locStates.myDepthBias = c.myBias;
    locStates.mySlopeScaledDepthBias = c.mySlope;
    SetStates(locStates, KR_RenderStates::GROUP_DEPTH);
    EXPECT_EQ(c.myUnits, myState.myRasterizerDesc.myDepthBias) << c.myBias;
    EXPECT_EQ(c.mySlope, myState.myRasterizerDesc.mySlopeScaledDepthBias);
    EXPECT_EQ(c.myUnits, myState.myRequestedRasterizer.myDepthBias);
    EXPECT_EQ(c.myUnits != 0 || c.mySlope != 0.0f, myState.myRasterizerDirty) << c.myBias;
  }
}

TEST_F(D3D10DeviceStateTest, RenderStateGroups)
{
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthFunction = 3;  // LESSEQUAL
  locStates.myDepthWrite = false;
  SetStates(locStates, KR_RenderStates::GROUP_CULL | KR_RenderStates::GROUP_DEPTH);
  EXPECT_EQ(uint32_t(GPU_CULL_NONE), myState.myRasterizerDesc.myCullMode);
  EXPECT_EQ(uint32_t(GPU_COMPARE_LESS_EQUAL), myState.myDepthStencilDesc.myDepthFunc);
  EXPECT_FALSE(myState.myDepthStencilDesc.myDepthWrite);
  EXPECT_FALSE(myState.myRequestedDepthStencil.myDepthWrite);

  // Two-sided stencil off: the back face repeats the front face.
  locStates.myStencilEnable = true;
  locStates.myStencilFunction = 2;   // EQUAL
  locStates.myStencilPass = 2;       // REPLACE
  locStates.myStencilFail = 1;       // ZERO
  locStates.myStencilDepthFail = 0;  // KEEP
  locStates.myStencilReference = 0x1A5;
  // Set while two-sided stencil is off, so it must not reach the back face yet. Once that is on, 5
  // arrives as device comparison 6.
  locStates.myCCWStencilFunction = 5;
  SetStates(locStates, KR_RenderStates::GROUP_STENCIL);
  const GPU_DepthStencilDesc& d = myState.myDepthStencilDesc;
  EXPECT_TRUE(d.myStencilEnable);
  EXPECT_EQ(uint32_t(GPU_COMPARE_EQUAL), d.myFront.myFunc);
  EXPECT_EQ(uint32_t(GPU_STENCIL_REPLACE), d.myFront.myPassOp);
  EXPECT_EQ(uint32_t(GPU_STENCIL_ZERO), d.myFront.myFailOp);
  EXPECT_EQ(uint32_t(GPU_STENCIL_KEEP), d.myFront.myDepthFailOp);
  EXPECT_EQ(0, memcmp(&d.myFront, &d.myBack, sizeof(d.myFront)));
  // Only the low eight bits of the reference are kept: 0x1A5 becomes 0xA5.
  EXPECT_EQ(0xA5u, myState.myStencilReference);
  locStates.myTwoSidedStencil = true;
  SetStates(locStates, KR_RenderStates::GROUP_STENCIL);
  EXPECT_EQ(6u, myState.myDepthStencilDesc.myBack.myFunc);

  // Blending: ONE/ZERO switches it off on target 0; colour factors give
  // the matching alpha factors.
  struct BlendCase
  {
    int mySource, myDest;
    bool myEnabled;
    uint32_t myAlphaSource, myAlphaDest;
  } locBlends[] = {
    {GPU_BLEND_SRC_COLOR, GPU_BLEND_INV_SRC_COLOR, true, GPU_BLEND_SRC_ALPHA, GPU_BLEND_INV_SRC_ALPHA},
    {GPU_BLEND_DEST_COLOR, GPU_BLEND_INV_DEST_COLOR, true, GPU_BLEND_DEST_ALPHA, GPU_BLEND_INV_DEST_ALPHA},
    {GPU_BLEND_ONE, GPU_BLEND_ZERO, false, GPU_BLEND_ONE, GPU_BLEND_ZERO},
  };
  // Direct3D 10 accepts no colour factors in the alpha equation, so SRC_COLOR has to become
  // SRC_ALPHA there, and so on for the others.
  for (const BlendCase& c : locBlends)
  {
    locStates.myBlending = true;
    locStates.mySourceBlend = c.mySource;
    locStates.myDestinationBlend = c.myDest;
    SetStates(locStates, KR_RenderStates::GROUP_BLEND);
    EXPECT_EQ(c.myEnabled, myState.myBlendDesc.myBlendEnable[0]) << c.mySource;
    EXPECT_EQ(c.myAlphaSource, myState.myBlendDesc.mySrcBlendAlpha) << c.mySource;
    EXPECT_EQ(c.myAlphaDest, myState.myBlendDesc.myDestBlendAlpha) << c.mySource;
    // The flag follows myBlending as requested, so it is set even for ONE/ZERO, where target 0 has
    // blending off.
    EXPECT_TRUE(myState.myBlendingFromRenderStatesFlag);
  }
  locStates.myBlending = false;
  SetStates(locStates, KR_RenderStates::GROUP_BLEND);
  EXPECT_FALSE(myState.myBlendingFromRenderStatesFlag);

  // Samplers: wrapping stages get the default sampler, the others clamp.
  locStates.mySamplerAddressing[1] = 0;
  locStates.myFilterMethod = KR_RenderStates::FILTER_LINEAR_MIPLINEAR;
  SetStates(locStates, KR_RenderStates::GROUP_SAMPLERS);
  EXPECT_EQ(101u, myState.mySamplers[0]);
  EXPECT_EQ(103u, myState.mySamplers[1]);
  EXPECT_TRUE(myState.myClampFlags[1]);
  locStates.myFilterMethod = KR_RenderStates::FILTER_ANISOTROPIC;
  SetStates(locStates, KR_RenderStates::GROUP_SAMPLERS);
  EXPECT_EQ(102u, myState.mySamplers[0]);
  EXPECT_EQ(104u, myState.mySamplers[1]);
  EXPECT_TRUE(myState.myAnisoFlags[0]);
}

TEST_F(D3D10DeviceStateTest, ConstantSlotsAndTexturesDirty)
{
  myState.SetAlphaRef(128);
  EXPECT_EQ(0.0f, myState.myConstants[16][0]);
  EXPECT_EQ(0.0f, myState.myConstants[16][2]);
  // The reference is scaled to 0-1 and stored in the last component of row 16: 128 gives about
  // 0.502.
  EXPECT_FLOAT_EQ(128.0f / 255.0f, myState.myConstants[16][3]);
  myState.Apply(*myDevice, myPool, myBuffers);
  myState.SetFirstVertexShaderConstant(0, 1.0f, -1.0f, 0.0f, 0.0f);
  // The setter wrote row 18, vertex register 0, without asking for an upload; the value waits
  // until something else causes one.
  EXPECT_FALSE(myState.myConstantsDirty);
  EXPECT_EQ(-1.0f, myState.myConstants[18][1]);
  myState.SetSpecialPixelConstant(1, 0.25f, 0.5f, 0.75f, 1.0f);
  EXPECT_TRUE(myState.myConstantsDirty);
  EXPECT_EQ(0.5f, myState.myConstants[17][1]);
  float locColor[4];
  // 0x80FF4000 has alpha 0x80, red 0xFF, green 0x40 and blue 0, and comes out in the order red,
  // green, blue, alpha.
  KR_D3D10DeviceState::ColorToFloat4(0x80FF4000, locColor);
  EXPECT_FLOAT_EQ(1.0f, locColor[0]);
  EXPECT_FLOAT_EQ(64.0f / 255.0f, locColor[1]);
  EXPECT_FLOAT_EQ(0.0f, locColor[2]);
  EXPECT_FLOAT_EQ(128.0f / 255.0f, locColor[3]);

  // No stages: no textures bound and the flag stays set.
  myState.myTexturesDirty = true;
  std::vector<std::string> locLog = Apply();
  EXPECT_TRUE(myState.myTexturesDirty);
  for (const std::string& locLine : locLog)
    EXPECT_NE(0u, locLine.rfind("SetPSShaderResources", 0)) << locLine;
  myState.myStageCount = 2;
  myState.myViews[0] = 5;
  myState.myViews[1] = 6;
  // The flag is still set from the Apply without stages, so the views are bound now without
  // marking them again.
  locLog = Apply();
  EXPECT_TRUE(Has(locLog, "SetPSShaderResources 0 5 6"));
  EXPECT_FALSE(myState.myTexturesDirty);
}

TEST_F(D3D10DeviceStateTest, StateObjectsAreSentOnlyWhenDirtyAndComeFromThePool)
{
  std::vector<std::string> locFirst = Apply();
  EXPECT_EQ(1, myPool.GetBlendStateCount());
  EXPECT_TRUE(Has(locFirst, "SetBlendState " + std::to_string(myState.myBlendState)));
  std::vector<std::string> locSecond = Apply();
  // Nothing changed since the first Apply, so not a single call may reach the device.
  EXPECT_TRUE(locSecond.empty());
  // SetWireframe returns the setting it replaces: false first, then true.
  EXPECT_FALSE(myState.SetWireframe(true));
  EXPECT_TRUE(myState.SetWireframe(false));
  myState.SetWireframe(true);
  myState.MarkAllDirty();
  const uint64_t locCreates = myDevice->GetCount(GPU_COUNT_CREATES);
  std::vector<std::string> locThird = Apply();
  EXPECT_EQ(2, myPool.GetRasterizerStateCount());
  // The states are sent again, but only the wireframe rasterizer state is new; the others come out
  // of the pool without a create.
  EXPECT_EQ(locCreates + 1, myDevice->GetCount(GPU_COUNT_CREATES));
  // MarkAllDirty forgets the bound constant buffer but asks for no upload, so the index is still
  // -1 after this Apply.
  EXPECT_EQ(-1, myState.myLastConstantBuffer);
  myState.SetScissor(myDevice.get(), true, 4, 8, 16, 32);
  EXPECT_TRUE(myState.myRasterizerDesc.myScissorEnable);
}
