// The recording device: resources keep what callers wrote, maps follow the
// usage rules, calls are counted and logged, and a removal fails what a
// removed device fails.
#include "gpu_device.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

#include "gpu_shadertranslate.h"

namespace
{
// Builds a new device for each test, so handles, counts and the call log start fresh. It uses
// EXPECT because gtest's ASSERT macros return without a value and don't compile in a function that
// returns one. On failure the test therefore carries on with a null pointer.
std::unique_ptr<GPU_Device> locRecord()
{
  std::string locError;
  GPU_DeviceDesc locDesc = {};
  std::unique_ptr<GPU_Device> locDevice(GPU_CreateDevice("record", locDesc, &locError));
  EXPECT_TRUE(locDevice) << locError;
  return locDevice;
}

// The order of the braces has to match the member order of GPU_BufferDesc. All four values are
// uint32_t, so swapping two arguments at a call still compiles.
GPU_BufferDesc locBufferDesc(uint32_t aSize, uint32_t aUsage, uint32_t aBind, uint32_t anAccess)
{
  return GPU_BufferDesc{aSize, aUsage, aBind, anAccess};
}

TEST(GPU_Record, UnknownKindIsRefused)
{
  std::string locError;
  GPU_DeviceDesc locDesc = {};
  // The raw pointer isn't wrapped in a unique_ptr as in locRecord, since null is expected and
  // there is nothing to delete.
  EXPECT_EQ(nullptr, GPU_CreateDevice("dx11", locDesc, &locError));
  EXPECT_NE(std::string::npos, locError.find("dx11"));
}

struct MapCase
{
  // Becomes the suffix of the generated test name, so gtest needs it to be unique in the table and
  // made of letters, digits or underscores.
  const char* myName;
  uint32_t myUsage;
  uint32_t myAccess;
  uint32_t myMapType;
  // Serves as the expected return value of Map and also says whether myData must be non-null.
  bool myAllowed;
};

// Which maps a buffer allows, by usage and CPU access.
const MapCase ourMapCases[] = {
  {"DynamicDiscard", GPU_USAGE_DYNAMIC, GPU_CPU_ACCESS_WRITE, GPU_MAP_WRITE_DISCARD, true},
  {"DynamicNoOverwrite", GPU_USAGE_DYNAMIC, GPU_CPU_ACCESS_WRITE, GPU_MAP_WRITE_NO_OVERWRITE, true},
  {"DynamicPlainWrite", GPU_USAGE_DYNAMIC, GPU_CPU_ACCESS_WRITE, GPU_MAP_WRITE, false},
  {"DynamicRead", GPU_USAGE_DYNAMIC, GPU_CPU_ACCESS_WRITE, GPU_MAP_READ, false},
  {"DefaultAnything", GPU_USAGE_DEFAULT, 0, GPU_MAP_WRITE_DISCARD, false},
  {"StagingRead", GPU_USAGE_STAGING, GPU_CPU_ACCESS_READ, GPU_MAP_READ, true},
  {"StagingReadWithoutAccess", GPU_USAGE_STAGING, GPU_CPU_ACCESS_WRITE, GPU_MAP_READ, false},
  {"StagingReadWrite", GPU_USAGE_STAGING, GPU_CPU_ACCESS_READ | GPU_CPU_ACCESS_WRITE, GPU_MAP_READ_WRITE, true},
  {"StagingDiscard", GPU_USAGE_STAGING, GPU_CPU_ACCESS_WRITE, GPU_MAP_WRITE_DISCARD, false},
};

class GPU_RecordMap : public testing::TestWithParam<MapCase>
{
};

TEST_P(GPU_RecordMap, FollowsUsageAndAccess)
{
  const MapCase& locCase = GetParam();
  auto locDevice = locRecord();
  // Staging rows get no bind flags and the others bind as vertex buffers, so creation succeeds for
  // every row and the map type alone is under test.
  const GPU_Handle locBuffer = locDevice->CreateBuffer(
    locBufferDesc(64, locCase.myUsage, locCase.myUsage == GPU_USAGE_STAGING ? 0 : GPU_BIND_VERTEX_BUFFER, locCase.myAccess),
    nullptr);
  ASSERT_NE(0u, locBuffer);
  GPU_Mapped locMapped;
  EXPECT_EQ(locCase.myAllowed, locDevice->Map(locBuffer, 0, locCase.myMapType, &locMapped));
  // A refused map has to leave the pointer null as well as return false.
  EXPECT_EQ(locCase.myAllowed, locMapped.myData != nullptr);
  if (locCase.myAllowed)
  {
    // A second map before the unmap is refused.
    GPU_Mapped locSecond;
    EXPECT_FALSE(locDevice->Map(locBuffer, 0, locCase.myMapType, &locSecond));
    locDevice->Unmap(locBuffer, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Buffers, GPU_RecordMap, testing::ValuesIn(ourMapCases),
                         [](const testing::TestParamInfo<MapCase>& anInfo) { return anInfo.param.myName; });

TEST(GPU_Record, MappedAndUpdatedBytesAreKept)
{
  auto locDevice = locRecord();
  const GPU_Handle locDynamic =
    locDevice->CreateBuffer(locBufferDesc(16, GPU_USAGE_DYNAMIC, GPU_BIND_VERTEX_BUFFER, GPU_CPU_ACCESS_WRITE), nullptr);
  GPU_Mapped locMapped;
  ASSERT_TRUE(locDevice->Map(locDynamic, 0, GPU_MAP_WRITE_DISCARD, &locMapped));
  // Exactly fills the 16 bytes; the literal's terminating zero is not copied.
  memcpy(locMapped.myData, "0123456789abcdef", 16);
  locDevice->Unmap(locDynamic, 0);
  // No overwrite keeps what the discard map wrote.
  ASSERT_TRUE(locDevice->Map(locDynamic, 0, GPU_MAP_WRITE_NO_OVERWRITE, &locMapped));
  // Overwrites bytes 8 to 15 only. The digits 01234567 in the result can only come from the
  // earlier discard map.
  memcpy((char*)locMapped.myData + 8, "ABCDEFGH", 8);
  locDevice->Unmap(locDynamic, 0);
  const std::vector<uint8_t>* locBytes = GPU_GetRecordedData(locDevice.get(), locDynamic, 0);
  ASSERT_TRUE(locBytes);
  EXPECT_EQ("01234567ABCDEFGH", std::string(locBytes->begin(), locBytes->end()));

  // A static buffer is written through UpdateSubresource, a range by box.
  const GPU_Handle locStatic = locDevice->CreateBuffer(locBufferDesc(8, GPU_USAGE_DEFAULT, GPU_BIND_INDEX_BUFFER, 0), "aaaaaaaa");
  // The box is left, top, front, right, bottom, back, with the far edges exclusive. Here it covers
  // bytes 2 to 4, so the three letters turn aaaaaaaa into aaxyzaaa. With a single row the pitches
  // play no part and are passed as 0.
  const GPU_Box locRange = {2, 0, 0, 5, 1, 1};
  locDevice->UpdateSubresource(locStatic, 0, &locRange, "xyz", 0, 0);
  locBytes = GPU_GetRecordedData(locDevice.get(), locStatic, 0);
  EXPECT_EQ("aaxyzaaa", std::string(locBytes->begin(), locBytes->end()));
}

TEST(GPU_Record, TexturesHoldEveryLevelAndCopyRegions)
{
  auto locDevice = locRecord();
  GPU_TextureDesc locDesc = {};
  locDesc.myWidth = 8;
  locDesc.myHeight = 4;
  // Zero asks for the full mip chain; the count that was really made is read back through
  // GetTextureDesc.
  locDesc.myMipLevels = 0;
  locDesc.myArraySize = 1;
  locDesc.myFormat = GPU_FORMAT_B8G8R8A8_UNORM;
  locDesc.myBindFlags = GPU_BIND_SHADER_RESOURCE | GPU_BIND_RENDER_TARGET;
  const GPU_Handle locTexture = locDevice->CreateTexture2D(locDesc, nullptr);
  ASSERT_NE(0u, locTexture);
  GPU_TextureDesc locMade;
  ASSERT_TRUE(locDevice->GetTextureDesc(locTexture, &locMade));
  // 8x4, 4x2, 2x1, 1x1.
  EXPECT_EQ(4u, locMade.myMipLevels);
  ASSERT_TRUE(GPU_GetRecordedData(locDevice.get(), locTexture, 3));
  // Level 3 is a single pixel of four bytes. Level 4 is past the end of the chain and yields null.
  EXPECT_EQ(4u, GPU_GetRecordedData(locDevice.get(), locTexture, 3)->size());
  EXPECT_FALSE(GPU_GetRecordedData(locDevice.get(), locTexture, 4));

  // A 2x2 patch of pixels into level 0 at (3, 1), then read back by copy.
  const uint32_t locPatch[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
  // Right and bottom are exclusive, so this covers columns 3 and 4 of rows 1 and 2.
  const GPU_Box locBox = {3, 1, 0, 5, 3, 1};
  // The source row pitch is 2 pixels of 4 bytes, 8 in all, and the whole patch is 16 bytes.
  locDevice->UpdateSubresource(locTexture, 0, &locBox, locPatch, 8, 16);
  // Keeps the size and format of the source, so that the null box in the copy below can take the
  // whole of level 0. The bind flags are cleared and read access is set so that the CPU can map
  // it.
  GPU_TextureDesc locStagingDesc = locDesc;
  locStagingDesc.myMipLevels = 1;
  locStagingDesc.myUsage = GPU_USAGE_STAGING;
  locStagingDesc.myBindFlags = 0;
  locStagingDesc.myCpuAccess = GPU_CPU_ACCESS_READ;
  const GPU_Handle locStaging = locDevice->CreateTexture2D(locStagingDesc, nullptr);
  locDevice->CopySubresourceRegion(locStaging, 0, 0, 0, locTexture, 0, nullptr);
  GPU_Mapped locMapped;
  ASSERT_TRUE(locDevice->Map(locStaging, 0, GPU_MAP_READ, &locMapped));
  // 8 pixels of 4 bytes. The row * 8 + column indexing below relies on there being no padding
  // between rows.
  EXPECT_EQ(32u, locMapped.myRowPitch);
  const uint32_t* locPixels = (const uint32_t*)locMapped.myData;
  // The pixel just left of the patch is untouched and reads zero, although the texture was created
  // without initial data.
  EXPECT_EQ(0u, locPixels[1 * 8 + 2]);
  EXPECT_EQ(0x11111111u, locPixels[1 * 8 + 3]);
  EXPECT_EQ(0x22222222u, locPixels[1 * 8 + 4]);
  EXPECT_EQ(0x33333333u, locPixels[2 * 8 + 3]);
  EXPECT_EQ(0x44444444u, locPixels[2 * 8 + 4]);
  locDevice->Unmap(locStaging, 0);

  // A view needs the binding it names.
  EXPECT_NE(0u, locDevice->CreateShaderResourceView(locTexture));
  // The texture was bound as shader resource and render target but not as depth stencil, and the
  // staging copy has no bindings at all.
  EXPECT_EQ(0u, locDevice->CreateDepthStencilView(locTexture));
  EXPECT_EQ(0u, locDevice->CreateShaderResourceView(locStaging));
}

TEST(GPU_Record, ClearsWriteTheColourInTheFormatsByteOrder)
{
  auto locDevice = locRecord();
  GPU_SwapChainDesc locChainDesc = {};
  locChainDesc.myWidth = 2;
  locChainDesc.myHeight = 1;
  locChainDesc.myFormat = GPU_FORMAT_B8G8R8A8_UNORM;
  const GPU_Handle locChain = locDevice->CreateSwapChain(locChainDesc);
  const GPU_Handle locBack = locDevice->GetBackBuffer(locChain);
  const GPU_Handle locView = locDevice->CreateRenderTargetView(locBack);
  // Given as red, green, blue, alpha. Half green is 127.5 of 255 and is expected to round up to
  // 128; both pixels of the 2x1 back buffer must hold the same four bytes.
  const float locColor[4] = {1.0f, 0.5f, 0.0f, 1.0f};
  locDevice->ClearRenderTargetView(locView, locColor);
  const std::vector<uint8_t>* locBytes = GPU_GetRecordedData(locDevice.get(), locBack, 0);
  ASSERT_TRUE(locBytes);
  // Blue, green, red, alpha.
  EXPECT_EQ((std::vector<uint8_t>{0, 128, 255, 255, 0, 128, 255, 255}), *locBytes);
}

TEST(GPU_Record, CountsAndLogsDrawsAndBindings)
{
  auto locDevice = locRecord();
  // Has to come before the first creation, because the log is expected to open with CreateBuffer.
  GPU_SetCallLogging(locDevice.get(), true);
  const GPU_Handle locBuffer =
    locDevice->CreateBuffer(locBufferDesc(96, GPU_USAGE_DEFAULT, GPU_BIND_VERTEX_BUFFER, 0), nullptr);
  const uint32_t locStride = 24;
  const uint32_t locOffset = 0;
  for (int i = 0; i < 100; ++i)
  {
    // True for i = 0, 10 up to 90, so ten times. Two state calls each time make the 20 state
    // changes expected below, against 100 draws.
    if (i % 10 == 0)
    {
      locDevice->SetVertexBuffers(0, 1, &locBuffer, &locStride, &locOffset);
      locDevice->SetPrimitiveTopology(GPU_TOPOLOGY_TRIANGLE_LIST);
    }
    locDevice->Draw(3, 0);
  }
  EXPECT_EQ(100u, locDevice->GetCount(GPU_COUNT_DRAWS));
  EXPECT_EQ(20u, locDevice->GetCount(GPU_COUNT_STATE_CHANGES));
  const std::vector<std::string>* locLog = GPU_GetCallLog(locDevice.get());
  ASSERT_TRUE(locLog);
  // Stops the test here if the log is too short, since the lines below index entries 0 to 3
  // directly.
  ASSERT_GE(locLog->size(), 4u);
  // The buffer is the first object on a new device and gets handle 1. Creating anything earlier in
  // this test would shift this number and the one in the next entry, which logs the slot followed
  // by handle/stride/offset.
  EXPECT_EQ("CreateBuffer -> 1", (*locLog)[0]);
  EXPECT_EQ("SetVertexBuffers 0 1/24/0", (*locLog)[1]);
  EXPECT_EQ("SetPrimitiveTopology 4", (*locLog)[2]);
  EXPECT_EQ("Draw 3 0", (*locLog)[3]);
  locDevice->ResetCounts();
  EXPECT_EQ(0u, locDevice->GetCount(GPU_COUNT_DRAWS));
}

TEST(GPU_Record, InputLayoutMustFeedEveryShaderInput)
{
  auto locDevice = locRecord();
  std::string locGlsl;
  std::string locError;
  // The vertex shader is made from translated HLSL, so the layout checks below have the semantics
  // POSITION and TEXCOORD0 to match against.
  ASSERT_TRUE(GPU_TranslateHlsl("struct VSIn { float4 p : POSITION; float2 uv : TEXCOORD0; };\n"
                                "struct VSOut { float4 p : POSITION; float2 uv : TEXCOORD0; };\n"
                                "VSOut main(VSIn v) { VSOut o; o.p = v.p; o.uv = v.uv; return o; }\n",
                                "main", "vs_4_0", &locGlsl, &locError))
    << locError;
  const GPU_Handle locShader = locDevice->CreateVertexShader(locGlsl.c_str());
  ASSERT_NE(0u, locShader);
  // The position takes four floats, 16 bytes, so the texture coordinate starts at 16. Its 8 bytes
  // put the colour of locExtra at 24.
  const GPU_InputElement locBoth[] = {{"POSITION", 0, GPU_FORMAT_R32G32B32A32_FLOAT, 0, 0},
                                      {"TEXCOORD", 0, GPU_FORMAT_R32G32_FLOAT, 0, 16}};
  EXPECT_NE(0u, locDevice->CreateInputLayout(locBoth, 2, locShader));
  // Without the texture coordinate the shader's input has no source.
  EXPECT_EQ(0u, locDevice->CreateInputLayout(locBoth, 1, locShader));
  // The message must name the missing input with its index attached, not just report a failure.
  EXPECT_NE(std::string::npos, locDevice->GetLastError().find("TEXCOORD0"));
  // Extra elements the shader does not read are allowed.
  const GPU_InputElement locExtra[] = {{"POSITION", 0, GPU_FORMAT_R32G32B32A32_FLOAT, 0, 0},
                                       {"TEXCOORD", 0, GPU_FORMAT_R32G32_FLOAT, 0, 16},
                                       {"COLOR", 0, GPU_FORMAT_R8G8B8A8_UNORM, 0, 24}};
  EXPECT_NE(0u, locDevice->CreateInputLayout(locExtra, 3, locShader));
}

TEST(GPU_Record, OcclusionQueriesCountWhatWasDrawnBetweenBeginAndEnd)
{
  auto locDevice = locRecord();
  const GPU_Handle locQuery = locDevice->CreateQuery(GPU_QUERY_OCCLUSION);
  // Starts at a value other than the expected 18, so the final check can pass only if GetData
  // wrote the result.
  uint64_t locSamples = 99;
  EXPECT_EQ(GPU_QUERY_NOT_READY, locDevice->GetData(locQuery, &locSamples, 8));
  locDevice->Draw(3, 0);
  locDevice->Begin(locQuery);
  // Only these two draws lie between Begin and End: 6 vertices plus 12 indices give 18. The device
  // counts what was submitted, not pixels, and the draws of 3 on either side must not add to it.
  locDevice->Draw(6, 0);
  locDevice->DrawIndexed(12, 0, 0);
  EXPECT_EQ(GPU_QUERY_NOT_READY, locDevice->GetData(locQuery, &locSamples, 8));
  locDevice->End(locQuery);
  locDevice->Draw(3, 0);
  // Asked after End, when the result is ready, so the failure comes from the 4 byte size, too
  // small for the 64 bit count. A failed query is told apart from one that isn't ready.
  EXPECT_EQ(GPU_QUERY_FAILED, locDevice->GetData(locQuery, &locSamples, 4));
  ASSERT_EQ(GPU_QUERY_READY, locDevice->GetData(locQuery, &locSamples, 8));
  EXPECT_EQ(18u, locSamples);
  EXPECT_EQ(GPU_QUERY_FAILED, locDevice->GetData(12345, &locSamples, 8));
}

TEST(GPU_Record, RemovalFailsCreationMapsPresentAndQueries)
{
  auto locDevice = locRecord();
  GPU_SwapChainDesc locChainDesc = {};
  locChainDesc.myWidth = 4;
  locChainDesc.myHeight = 4;
  const GPU_Handle locChain = locDevice->CreateSwapChain(locChainDesc);
  const GPU_Handle locBuffer =
    locDevice->CreateBuffer(locBufferDesc(16, GPU_USAGE_DYNAMIC, GPU_BIND_VERTEX_BUFFER, GPU_CPU_ACCESS_WRITE), nullptr);
  const GPU_Handle locQuery = locDevice->CreateQuery(GPU_QUERY_EVENT);
  // Ended before the removal, so the failure further down can't be put down to a query that was
  // never issued.
  locDevice->End(locQuery);
  // Shows that presenting works and no reason is set beforehand, so that the later failures are
  // due to the removal.
  EXPECT_TRUE(locDevice->Present(locChain, 0));
  EXPECT_EQ(0u, locDevice->GetRemovedReason());

  locDevice->SimulateRemoval(0x887A0005);
  EXPECT_EQ(0x887A0005u, locDevice->GetRemovedReason());
  EXPECT_FALSE(locDevice->Present(locChain, 0));
  GPU_Mapped locMapped;
  // The same usage, access and map type as the DynamicDiscard row of ourMapCases, which a working
  // device allows.
  EXPECT_FALSE(locDevice->Map(locBuffer, 0, GPU_MAP_WRITE_DISCARD, &locMapped));
  EXPECT_EQ(0u, locDevice->CreateBuffer(locBufferDesc(16, GPU_USAGE_DEFAULT, GPU_BIND_VERTEX_BUFFER, 0), nullptr));
  EXPECT_NE(std::string::npos, locDevice->GetLastError().find("removed"));
  uint32_t locDone = 0;
  EXPECT_EQ(GPU_QUERY_FAILED, locDevice->GetData(locQuery, &locDone, 4));
  // Releasing still works, so that a back end can clean up.
  const uint32_t locLive = locDevice->GetLiveObjectCount();
  locDevice->Release(locBuffer);
  EXPECT_EQ(locLive - 1, locDevice->GetLiveObjectCount());
  // The swap chain takes its back buffer with it.
  locDevice->Release(locChain);
  EXPECT_EQ(locLive - 3, locDevice->GetLiveObjectCount());
}

// Each texture step repairs the last fault and brings in another: unknown format, zero width, then
// a cube with one slice. The final six slice cube succeeds, which shows that the remaining fields
// were valid all along. The constant buffer fails because 20 bytes is not a multiple of the 16
// byte register.
TEST(GPU_Record, BadCreationsAreRefused)
{
  auto locDevice = locRecord();
  GPU_TextureDesc locDesc = {};
  locDesc.myWidth = 16;
  locDesc.myHeight = 16;
  locDesc.myMipLevels = 1;
  locDesc.myArraySize = 1;
  locDesc.myFormat = 12345;
  EXPECT_EQ(0u, locDevice->CreateTexture2D(locDesc, nullptr));
  locDesc.myFormat = GPU_FORMAT_R8G8B8A8_UNORM;
  locDesc.myWidth = 0;
  EXPECT_EQ(0u, locDevice->CreateTexture2D(locDesc, nullptr));
  locDesc.myWidth = 16;
  locDesc.myCubeFlag = true;
  EXPECT_EQ(0u, locDevice->CreateTexture2D(locDesc, nullptr));
  locDesc.myArraySize = 6;
  EXPECT_NE(0u, locDevice->CreateTexture2D(locDesc, nullptr));
  // Constant buffers come in whole registers.
  EXPECT_EQ(0u, locDevice->CreateBuffer(locBufferDesc(20, GPU_USAGE_DYNAMIC, GPU_BIND_CONSTANT_BUFFER, GPU_CPU_ACCESS_WRITE), nullptr));
  EXPECT_EQ(0u, locDevice->CreateVertexShader("void main() {}"));
}
} // namespace
