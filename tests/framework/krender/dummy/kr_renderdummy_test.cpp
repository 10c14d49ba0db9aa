#include "kr_renderdummy.h"

#include "kc_misc.h"
#include "kr_renderfactory.h"
#include "kr_texture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
  class RenderDummyTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      KR_RenderDummy::Register();
      KR_RenderCreateOptions locOptions;
      ASSERT_TRUE(KR_RenderFactory::CreateRenderer(locOptions, nullptr, 0));
      myRender = KR_RenderDummy::Get();
      ASSERT_NE(myRender, nullptr);
    }
    void TearDown() override { KR_Render::Destroy(); }

    KR_RenderDummy* myRender = nullptr;
  };
}

TEST_F(RenderDummyTest, CreatesAsTypeZeroWithShadersAndDynamicBuffers)
{
  EXPECT_EQ(KR_Render::ourRenderType, 0);
  EXPECT_TRUE(KC_Misc::IsFloatRoundingTruncate());
  KR_VertexShader* locShaders[] = {KR_VertexShader::GetShader("normal_mesh"), KR_VertexShader::GetShader("SYLVAN_GETY")};
  for (KR_VertexShader* locShader : locShaders)
  {
    ASSERT_NE(locShader, nullptr);
    locShader->Release();
  }
  // A second renderer is refused.
  KR_RenderCreateOptions locOptions;
  EXPECT_FALSE(KR_RenderFactory::CreateRenderer(locOptions, nullptr, 0));
  // The dynamic buffers take a debug line batch.
  EXPECT_TRUE(myRender->AddDebugLine(KC_Vector3f(0, 0, 0), KC_Vector3f(1, 1, 1), 0xFFFFFFFF, 0xFFFFFFFF));
  myRender->RenderDebugPrimitives(nullptr);
  EXPECT_EQ(myRender->GetStatistics().myDrawCalls, 1);
  EXPECT_EQ(myRender->GetStatistics().myPrimitives, 1);
  EXPECT_EQ(myRender->GetStatistics().myUploadedBytes, 32);
}

TEST_F(RenderDummyTest, LocksOfStaticAndDynamicBuffers)
{
  KR_IndexBuffer* locStatic = myRender->CreateIndexBuffer(30, 0, 0, 0);
  KR_IndexBuffer* locDynamic = myRender->CreateIndexBuffer(30, KR_BUFFERUSAGE_DYNAMIC, 0, 0);
  KR_VertexBuffer* locVertices = myRender->CreateVertexBuffer(10, 32, 0x49, KR_BUFFERUSAGE_DYNAMIC, 0);
  for (KR_IndexBuffer* locBuffer : {locStatic, locDynamic})
  {
    void* locData = nullptr;
    ASSERT_TRUE(myRender->LockIndexBuffer(locBuffer, &locData, 0, -1));
    ASSERT_NE(locData, nullptr);
    static_cast<uint16_t*>(locData)[29] = 7;
    // Dynamic index buffers are unlocked every frame by the particle drawing.
    myRender->UnlockIndexBuffer(locBuffer);
    EXPECT_EQ(static_cast<KR_IndexBufferDummy*>(locBuffer)->myData, nullptr);
  }
  {
    ZavAssertCatcher locCatcher;
    void* locData = nullptr;
    EXPECT_FALSE(myRender->LockIndexBuffer(locStatic, &locData, 20, 11));
    ASSERT_TRUE(myRender->LockVertexBuffer(locVertices, &locData, 2, 8, 0));
    EXPECT_FALSE(myRender->LockVertexBuffer(locVertices, &locData, 0, 1, 0));
    EXPECT_EQ(locCatcher.Count(), 2);
  }
  // A draw ends the lock of its buffers.
  KR_VertexBufferList locList = {{locVertices, nullptr, nullptr, nullptr}, 1};
  myRender->DrawIndexedVertexBuffer(locList, locDynamic, KR_DRAWTYPES_TRIANGLELIST, 10, 10, 0);
  EXPECT_EQ(static_cast<KR_VertexBufferDummy*>(locVertices)->myData, nullptr);
  const KR_DrawStatistics& locStats = myRender->GetStatistics();
  EXPECT_EQ(locStats.myDrawCalls, 1);
  EXPECT_EQ(locStats.myPrimitives, 10);
  EXPECT_EQ(locStats.myTransformedVertices, 10);
  EXPECT_EQ(locStats.myUploadedBytes, 320 + 60);
  // Filling a static buffer is refused.
  {
    ZavAssertCatcher locCatcher;
    KR_VertexBuffer* locStaticVertices = myRender->CreateVertexBuffer(10, 32, 0x49, 0, 0);
    EXPECT_FALSE(myRender->FillVertexBuffer(locStaticVertices, nullptr, 5, nullptr));
    EXPECT_EQ(locCatcher.Count(), 1);
    myRender->DestroyVertexBuffer(locStaticVertices);
  }
  myRender->DestroyIndexBuffer(locStatic);
  myRender->DestroyIndexBuffer(locDynamic);
  myRender->DestroyVertexBuffer(locVertices);
}

TEST_F(RenderDummyTest, DrawArgumentChecksTable)
{
  KR_IndexBuffer* locIndices = myRender->CreateIndexBuffer(36, 0, 0, 0);
  KR_VertexBuffer* locVertices = myRender->CreateVertexBuffer(24, 32, 0x49, 0, 0);
  KR_VertexBufferList locList = {{locVertices, nullptr, nullptr, nullptr}, 1};
  struct Case
  {
    int myDrawType, myStartVertex, myVertexCount, myStartIndex, myPrimitives;
    bool myValid;
  };
  const Case locCases[] = {
    {KR_DRAWTYPES_TRIANGLELIST, 0, 24, 0, 12, true},   {KR_DRAWTYPES_TRIANGLELIST, 4, 20, 6, 10, true},
    {KR_DRAWTYPES_TRIANGLELIST, 4, 21, 0, 1, false},   {KR_DRAWTYPES_TRIANGLELIST, 0, 24, 3, 12, false},
    {KR_DRAWTYPES_TRIANGLESTRIP, 0, 24, 0, 34, true},  {KR_DRAWTYPES_TRIANGLESTRIP, 0, 24, 0, 35, false},
    {KR_DRAWTYPES_LINESTRIP, 0, 24, 0, 2, false},      {KR_DRAWTYPES_LINELIST, 0, 24, 0, 18, true},
  };
  for (const Case& locCase : locCases)
  {
    myRender->ResetStatistics();
    ZavAssertCatcher locCatcher;
    myRender->DrawIndexedVertexBufferRange(locList, locIndices, locCase.myDrawType, locCase.myStartVertex,
                                           locCase.myVertexCount, locCase.myStartIndex, locCase.myPrimitives, 0);
    EXPECT_EQ(locCatcher.Count() == 0, locCase.myValid) << locCase.myDrawType << " " << locCase.myPrimitives;
    EXPECT_EQ(myRender->GetStatistics().myDrawCalls, locCase.myValid ? 1 : 0);
  }
  // Non-indexed draws count vertices as primitives by type.
  myRender->ResetStatistics();
  myRender->DrawVertexBuffer(locList, KR_DRAWTYPES_TRIANGLEFAN, 24);
  myRender->DrawVertexBuffer(locList, KR_DRAWTYPES_LINELIST, 24);
  EXPECT_EQ(myRender->GetStatistics().myPrimitives, 22 + 12);
  EXPECT_EQ(myRender->GetStatistics().myUploadedBytes, 0);
  myRender->DestroyIndexBuffer(locIndices);
  myRender->DestroyVertexBuffer(locVertices);
}

TEST_F(RenderDummyTest, ResizeAndUpdateReloadBuffers)
{
  int locReloads = 0;
  KR_VertexBuffer* locBuffer = myRender->CreateVertexBuffer(4, 16, 0x11, 0, 0);
  locBuffer->myReloadCallback = [](KR_VertexBuffer*, void* aCount) {
    ++*static_cast<int*>(aCount);
    return true;
  };
  locBuffer->myReloadUserData = &locReloads;
  EXPECT_TRUE(myRender->Resize(myRender->GetSettings().myWidth, myRender->GetSettings().myHeight, 0, 0));
  EXPECT_EQ(locReloads, 0);
  EXPECT_TRUE(myRender->Resize(1024, 768, 0, 0));
  EXPECT_EQ(locReloads, 1);
  EXPECT_EQ(myRender->GetSettings().myWidth, 1024);
  EXPECT_TRUE(myRender->Update(0));
  EXPECT_EQ(locReloads, 2);
  myRender->DestroyVertexBuffer(locBuffer);
}

namespace
{
  std::vector<uint8_t> locDdsHeader(int aWidth, int aHeight, const char* aFourCC, int aMips)
  {
    std::vector<uint8_t> locBytes(128, 0);
    auto locPut = [&](int anOffset, uint32_t aValue) { memcpy(locBytes.data() + 4 + anOffset, &aValue, 4); };
    memcpy(locBytes.data(), "DDS ", 4);
    locPut(0, 124);
    locPut(4, 0x1007 | (aMips > 1 ? 0x20000 : 0));
    locPut(8, uint32_t(aHeight));
    locPut(12, uint32_t(aWidth));
    locPut(24, uint32_t(aMips));
    locPut(72, 32);
    if (aFourCC)
    {
      locPut(76, 0x4);
      memcpy(locBytes.data() + 4 + 80, aFourCC, 4);
    }
    else
      locPut(76, 0x40);
    locPut(104, aMips > 1 ? 0x401008 : 0x1000);
    return locBytes;
  }
}

TEST(RenderDummyDds, HeaderTable)
{
  struct Case
  {
    int myWidth, myHeight;
    const char* myFourCC;
    int myMips, myQuality;
    bool myValid;
    int myLevels, myLoadedWidth, myLoadedHeight, myCode;
  };
  const Case locCases[] = {
    {16, 8, "DXT5", 5, 1, true, 4, 8, 4, 5},
    {16, 8, "DXT5", 5, 0, true, 5, 16, 8, 5},
    {12, 12, "DXT1", 1, 0, false, 0, 0, 0, 0},
    {64, 32, nullptr, 1, 2, true, 1, 64, 32, 0},
    {64, 64, "DXT2", 1, 0, false, 0, 0, 0, 0},
    {2, 2, nullptr, 1, 0, false, 0, 0, 0, 0},
  };
  for (const Case& locCase : locCases)
  {
    const std::vector<uint8_t> locHeader = locDdsHeader(locCase.myWidth, locCase.myHeight, locCase.myFourCC, locCase.myMips);
    KR_DdsHeaderInfo locInfo{};
    EXPECT_EQ(KR_RenderDummy::ReadDdsHeader(locHeader.data(), uint32_t(locHeader.size()), locCase.myQuality, 0, locInfo),
              locCase.myValid) << locCase.myWidth << "x" << locCase.myHeight;
    if (!locCase.myValid)
      continue;
    EXPECT_EQ(locInfo.myLoadedLevels, locCase.myLevels);
    EXPECT_EQ(locInfo.myWidth, locCase.myLoadedWidth);
    EXPECT_EQ(locInfo.myHeight, locCase.myLoadedHeight);
    EXPECT_EQ(locInfo.myFormatCode, locCase.myCode);
  }
  // Textures that keep every level ignore the quality setting.
  const std::vector<uint8_t> locHeader = locDdsHeader(16, 8, "DXT5", 5);
  KR_DdsHeaderInfo locInfo{};
  ASSERT_TRUE(KR_RenderDummy::ReadDdsHeader(locHeader.data(), 128, 3, 0x80, locInfo));
  EXPECT_EQ(locInfo.myLoadedLevels, 5);
  std::vector<uint8_t> locNotDds = locHeader;
  locNotDds[0] = 'X';
  EXPECT_FALSE(KR_RenderDummy::ReadDdsHeader(locNotDds.data(), 128, 0, 0, locInfo));
}

TEST_F(RenderDummyTest, CompressedFilesGiveTheTextureItsSizeAndAlphaMode)
{
  ZavTempDir locDir;
  struct Case
  {
    const char* myFourCC;
    int myAlphaBefore;
    int myAlphaAfter;
  };
  const Case locCases[] = {
    {nullptr, 1, 0},  // uncompressed: no alpha
    {"DXT1", 1, 0},   // one-bit alpha is not blended
    {"DXT1", 0, 0},
    {"DXT3", 0, 1},
    {"DXT5", 0, 1},
  };
  std::vector<uint32_t> locPixels(16 * 16, 0xFF808080u);
  KR_TexturePixelData locRecord = {16, 16, 32, locPixels.data(), 0};
  KR_Texture* locTexture = KR_Texture::GetTexture("memory", 0, KR_TEXTUREFLAG_FROMMEMORY, &locRecord);
  ASSERT_NE(locTexture, nullptr);
  for (const Case& locCase : locCases)
  {
    const std::vector<uint8_t> locHeader = locDdsHeader(16, 8, locCase.myFourCC, 5);
    std::FILE* locFile = std::fopen(locDir.File("special.dds").c_str(), "wb");
    ASSERT_NE(locFile, nullptr);
    std::fwrite(locHeader.data(), 1, locHeader.size(), locFile);
    std::fclose(locFile);
    locTexture->SetAlphaMode(locCase.myAlphaBefore);
    ASSERT_TRUE(myRender->LoadSpecialTexture(locTexture, locDir.File("special").c_str()))
      << (locCase.myFourCC ? locCase.myFourCC : "uncompressed");
    EXPECT_EQ(locTexture->GetAlphaMode(), locCase.myAlphaAfter) << (locCase.myFourCC ? locCase.myFourCC : "uncompressed");
    EXPECT_EQ(locTexture->GetAllocatedWidth(), 16);
    EXPECT_EQ(locTexture->GetAllocatedHeight(), 8);
  }
  // A header of a size that does not halve down to 4 leaves the texture alone.
  const std::vector<uint8_t> locOdd = locDdsHeader(12, 12, "DXT5", 1);
  std::FILE* locFile = std::fopen(locDir.File("odd.dds").c_str(), "wb");
  ASSERT_NE(locFile, nullptr);
  std::fwrite(locOdd.data(), 1, locOdd.size(), locFile);
  std::fclose(locFile);
  locTexture->SetAlphaMode(0);
  EXPECT_FALSE(myRender->LoadSpecialTexture(locTexture, locDir.File("odd").c_str()));
  EXPECT_EQ(locTexture->GetAlphaMode(), 0);
  EXPECT_FALSE(myRender->LoadSpecialTexture(locTexture, locDir.File("missing").c_str()));
  locTexture->Release();
}
