/*
 * Drives the dummy renderer and checks what can be observed without a screen: return values,
 * caught asserts, captured log errors, draw statistics and the data hanging on buffers, textures
 * and meshes. Most tests run on a fixture that creates the renderer through the factory and
 * destroys it afterwards, while the frame loop tests create it directly and destroy it themselves.
 * Expected counts are worked out from buffer sizes, so a change to a size in a test also changes
 * the sums below it. The frame clock, the texture streaming settings and the image factory are
 * shared by the whole process, so tests that change them put them back at the end. Helpers write
 * small DDS, TGA, surface and model files into a temporary folder for the tests that load from
 * disk.
 */
#include "kr_renderdummy.h"

#include "kc_imagefactory.h"
#include "kc_misc.h"
#include "kf_file.h"
#include "kr_frameclock.h"
#include "kr_mesh.h"
#include "kr_renderfactory.h"
#include "kr_renderlock.h"
#include "kr_surface.h"
#include "kr_templateobject.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
  // Gives each test a fresh renderer. A fatal failure in SetUp skips the test body but still runs
  // TearDown, so tests can use myRender without checking it.
  class RenderDummyTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // Registration comes before the factory call, and the Get below then has to find a dummy
      // renderer behind what the factory made.
      KR_RenderDummy::Register();
      KR_RenderCreateOptions locOptions;
      ASSERT_TRUE(KR_RenderFactory::CreateRenderer(locOptions, nullptr, 0));
      myRender = KR_RenderDummy::Get();
      ASSERT_NE(myRender, nullptr);
    }
    // The renderer has to go after each test, because the factory refuses to create a second one
    // while the first exists.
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
    // GetShader hands out a reference that the caller gives back with Release.
    locShader->Release();
  }
  // One adapter and one mode, both "DUMMY".
  const KR_AdapterList& locAdapters = myRender->GetAdapterList();
  ASSERT_EQ(locAdapters.Count(), 1);
  EXPECT_STREQ(locAdapters[0].myDescription, "DUMMY");
  ASSERT_EQ(locAdapters[0].myDisplayDevices.Count(), 1);
  EXPECT_STREQ(locAdapters[0].myDisplayDevices[0].myName, "DUMMY");
  ASSERT_EQ(locAdapters[0].myDisplayDevices[0].myModes.Count(), 1);
  const KR_DisplayMode& locMode = locAdapters[0].myDisplayDevices[0].myModes[0];
  EXPECT_EQ(locMode.myWidth, 800);
  EXPECT_EQ(locMode.myHeight, 600);
  EXPECT_EQ(locMode.myBitsPerPixel, 32);
  // A second renderer is refused.
  KR_RenderCreateOptions locOptions;
  EXPECT_FALSE(KR_RenderFactory::CreateRenderer(locOptions, nullptr, 0));
  // The dynamic buffers take a debug line batch.
  EXPECT_TRUE(myRender->AddDebugLine(KC_Vector3f(0, 0, 0), KC_Vector3f(1, 1, 1), 0xFFFFFFFF, 0xFFFFFFFF));
  myRender->RenderDebugPrimitives(nullptr);
  EXPECT_EQ(myRender->GetStatistics().myDrawCalls, 1);
  EXPECT_EQ(myRender->GetStatistics().myPrimitives, 1);
  // One line has two vertices of 16 bytes each, three floats of position and a 32-bit colour,
  // which makes 32 bytes.
  EXPECT_EQ(myRender->GetStatistics().myUploadedBytes, 32);
}

TEST_F(RenderDummyTest, LocksOfStaticAndDynamicBuffers)
{
  // 30 indices of 16 bits, 60 bytes, enough for exactly 10 separate triangles in the draw further
  // down.
  KR_IndexBuffer* locStatic = myRender->CreateIndexBuffer(30, 0, 0, 0);
  KR_IndexBuffer* locDynamic = myRender->CreateIndexBuffer(30, KR_BUFFERUSAGE_DYNAMIC, 0, 0);
  KR_VertexBuffer* locVertices = myRender->CreateVertexBuffer(10, 32, 0x49, KR_BUFFERUSAGE_DYNAMIC, 0);
  for (KR_IndexBuffer* locBuffer : {locStatic, locDynamic})
  {
    void* locData = nullptr;
    // Start 0 with count -1 locks the whole buffer; the write to index 29 below touches its last
    // element.
    ASSERT_TRUE(myRender->LockIndexBuffer(locBuffer, &locData, 0, -1));
    ASSERT_NE(locData, nullptr);
    static_cast<uint16_t*>(locData)[29] = 7;
    // Dynamic index buffers are unlocked every frame by the particle drawing.
    myRender->UnlockIndexBuffer(locBuffer);
    // myData is the pointer of the current lock, so null shows that the unlock took effect for
    // both the static and the dynamic buffer.
    EXPECT_EQ(static_cast<KR_IndexBufferDummy*>(locBuffer)->myData, nullptr);
  }
  {
    ZavAssertCatcher locCatcher;
    void* locData = nullptr;
    // 20 + 11 = 31 runs one past the 30 indices, so the lock is refused with an assert.
    EXPECT_FALSE(myRender->LockIndexBuffer(locStatic, &locData, 20, 11));
    // 2 + 8 = 10 ends exactly at the last vertex and is accepted. This lock is left open on
    // purpose: the next line needs it to be refused as a second lock, and the draw below needs it
    // to have something to end.
    ASSERT_TRUE(myRender->LockVertexBuffer(locVertices, &locData, 2, 8, 0));
    EXPECT_FALSE(myRender->LockVertexBuffer(locVertices, &locData, 0, 1, 0));
    // One assert from the index range that is too long and one from locking the vertex buffer
    // twice.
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
  // 10 vertices of 32 bytes plus the 30 indices of 2 bytes that 10 triangles use. The whole vertex
  // buffer counts, although only 8 of its vertices were locked.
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

// Tries ranges that just fit and ranges that just don't against 24 vertices and 36 indices, and
// expects a refused draw to assert and to leave the draw count at zero.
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
  // A triangle list needs 3 indices per primitive: 12 * 3 = 36 fits, and so does 6 + 10 * 3 = 36,
  // but 3 + 36 = 39 does not. Vertices 4 + 20 = 24 fit and 4 + 21 = 25 do not. A triangle strip
  // needs two more indices than primitives, so 34 fits and 35 needs 37. A line list takes 18 * 2 =
  // 36. The line strip is refused although two lines would need only 3 indices, so its type is
  // what fails.
  const Case locCases[] = {
    {KR_DRAWTYPES_TRIANGLELIST, 0, 24, 0, 12, true},   {KR_DRAWTYPES_TRIANGLELIST, 4, 20, 6, 10, true},
    {KR_DRAWTYPES_TRIANGLELIST, 4, 21, 0, 1, false},   {KR_DRAWTYPES_TRIANGLELIST, 0, 24, 3, 12, false},
    {KR_DRAWTYPES_TRIANGLESTRIP, 0, 24, 0, 34, true},  {KR_DRAWTYPES_TRIANGLESTRIP, 0, 24, 0, 35, false},
    {KR_DRAWTYPES_LINESTRIP, 0, 24, 0, 2, false},      {KR_DRAWTYPES_LINELIST, 0, 24, 0, 18, true},
  };
  for (const Case& locCase : locCases)
  {
    myRender->ResetStatistics();
    // A new catcher for each case starts the count at zero, so an assert of one row cannot fail
    // the next.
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
  // A fan of 24 vertices makes 24 - 2 = 22 triangles and a line list makes 24 / 2 = 12 lines.
  EXPECT_EQ(myRender->GetStatistics().myPrimitives, 22 + 12);
  // Drawing from a static vertex buffer adds nothing to the uploaded bytes; compare the dynamic
  // buffers above, which do.
  EXPECT_EQ(myRender->GetStatistics().myUploadedBytes, 0);
  myRender->DestroyIndexBuffer(locIndices);
  myRender->DestroyVertexBuffer(locVertices);
}

TEST_F(RenderDummyTest, ResizeAndUpdateReloadBuffers)
{
  int locReloads = 0;
  KR_VertexBuffer* locBuffer = myRender->CreateVertexBuffer(4, 16, 0x11, 0, 0);
  // The lambda captures nothing, so its counter reaches it through the user data pointer set
  // below.
  locBuffer->myReloadCallback = [](KR_VertexBuffer*, void* aCount) {
    ++*static_cast<int*>(aCount);
    return true;
  };
  locBuffer->myReloadUserData = &locReloads;
  // The same size with another position only moves.
  EXPECT_TRUE(myRender->Resize(myRender->GetSettings().myWidth, myRender->GetSettings().myHeight, 30, 40));
  EXPECT_EQ(locReloads, 0);
  EXPECT_EQ(myRender->GetSettings().myWindowX, 30);
  EXPECT_EQ(myRender->GetSettings().myWindowY, 40);
  // A new size reloads the buffers once and takes over the new position in the same call.
  EXPECT_TRUE(myRender->Resize(1024, 768, 50, 60));
  EXPECT_EQ(locReloads, 1);
  EXPECT_EQ(myRender->GetSettings().myWidth, 1024);
  EXPECT_EQ(myRender->GetSettings().myHeight, 768);
  EXPECT_EQ(myRender->GetSettings().myWindowX, 50);
  EXPECT_EQ(myRender->GetSettings().myWindowY, 60);
  EXPECT_TRUE(myRender->Update(0));
  // Update reloads even though no setting changed, so the count goes from 1 to 2.
  EXPECT_EQ(locReloads, 2);
  myRender->DestroyVertexBuffer(locBuffer);
}

TEST_F(RenderDummyTest, AScreenshotWithThePathFlagOnlyMakesItsFolders)
{
  ZavTempDir locDir;
  const std::string locShot = locDir.File("shots/day one/shot.tga");
  // The nested folders, one with a space in its name, do not exist yet and are made by this call;
  // the file itself must not appear.
  EXPECT_TRUE(myRender->SaveScreenshot(locShot.c_str(), true, false));
  EXPECT_TRUE(KF_File::IsDirectory(locDir.File("shots/day one").c_str()));
  EXPECT_FALSE(KF_File::FileExists(locShot.c_str()));
  // Without the flag the black back buffer is saved as an image.
  ASSERT_TRUE(KC_ImageFactory::Create());
  EXPECT_TRUE(myRender->SaveScreenshot(locShot.c_str(), false, false));
  EXPECT_TRUE(KF_File::FileExists(locShot.c_str()));
  KC_ImageFactory::Destroy();
}

namespace
{
  // Builds the 128 bytes at the start of a DDS file: the 4-byte magic and the 124-byte header,
  // without any pixels after them. Fields that are not set stay zero, among them the bit count and
  // the colour masks of uncompressed files.
  std::vector<uint8_t> locDdsHeader(int aWidth, int aHeight, const char* aFourCC, int aMips)
  {
    std::vector<uint8_t> locBytes(128, 0);
    // Offsets count from the start of the header, so the 4 bytes of the magic are added here. The
    // value is copied in the byte order of the machine, which matches the format on little-endian
    // hosts.
    auto locPut = [&](int anOffset, uint32_t aValue) { memcpy(locBytes.data() + 4 + anOffset, &aValue, 4); };
    memcpy(locBytes.data(), "DDS ", 4);
    locPut(0, 124);
    // The extra flag says that the mip count field is valid, and is set only when there is more
    // than one level.
    locPut(4, 0x1007 | (aMips > 1 ? 0x20000 : 0));
    locPut(8, uint32_t(aHeight));
    locPut(12, uint32_t(aWidth));
    locPut(24, uint32_t(aMips));
    locPut(72, 32);
    // A null aFourCC describes uncompressed pixels; otherwise the format flags announce a
    // four-character code and the code follows them.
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
  // Quality 1 drops the top level, so 16 x 8 with 5 levels loads as 8 x 4 with 4. The 64 x 32 file
  // has a single level, which quality 2 cannot drop. 12 x 12 halves to 6 and 3 and never meets 4,
  // 2 x 2 starts below 4, and DXT2 is refused although its size is fine. The code is the digit of
  // the DXT name, or 0 for uncompressed files. The zeros in the invalid rows are not compared.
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
  // Quality 3 would drop levels from this header, but the flag 0x80 keeps all 5.
  ASSERT_TRUE(KR_RenderDummy::ReadDdsHeader(locHeader.data(), 128, 3, 0x80, locInfo));
  EXPECT_EQ(locInfo.myLoadedLevels, 5);
  std::vector<uint8_t> locNotDds = locHeader;
  // Only the first byte of the magic changes, so the refusal cannot come from the rest of the
  // header.
  locNotDds[0] = 'X';
  EXPECT_FALSE(KR_RenderDummy::ReadDdsHeader(locNotDds.data(), 128, 0, 0, locInfo));
}

// Loads a row of files into one and the same texture, setting its alpha mode before each load so
// that a value left by the previous file cannot pass for a result.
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
  // The texture starts as 16 x 16, so the height of 8 expected below can only come from the loaded
  // header.
  std::vector<uint32_t> locPixels(16 * 16, 0xFF808080u);
  KR_TexturePixelData locRecord = {16, 16, 32, locPixels.data(), 0};
  KR_Texture* locTexture = KR_Texture::GetTexture("memory", 0, KR_TEXTUREFLAG_FROMMEMORY, &locRecord);
  ASSERT_NE(locTexture, nullptr);
  for (const Case& locCase : locCases)
  {
    const std::vector<uint8_t> locHeader = locDdsHeader(16, 8, locCase.myFourCC, 5);
    // The same file is written again for each case. It holds just the header, which is enough for
    // the load to succeed.
    std::FILE* locFile = std::fopen(locDir.File("special.dds").c_str(), "wb");
    ASSERT_NE(locFile, nullptr);
    std::fwrite(locHeader.data(), 1, locHeader.size(), locFile);
    std::fclose(locFile);
    locTexture->SetAlphaMode(locCase.myAlphaBefore);
    // The name is passed without its extension; the file on disk is special.dds.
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
  // The last case left the mode at 1. A DXT5 file that loads sets 1, so a 0 that survives shows
  // that the refused file changed nothing.
  locTexture->SetAlphaMode(0);
  EXPECT_FALSE(myRender->LoadSpecialTexture(locTexture, locDir.File("odd").c_str()));
  EXPECT_EQ(locTexture->GetAlphaMode(), 0);
  EXPECT_FALSE(myRender->LoadSpecialTexture(locTexture, locDir.File("missing").c_str()));
  locTexture->Release();
}

// ---- Textures, render states and streaming -----------------------------------------------------

namespace
{
  // Stands in for the frame clock, in milliseconds. Tests move it by hand, so checks of last use
  // and swap-out do not depend on real time.
  int locFakeTime = 0;
  int locFakeClock() { return locFakeTime; }

  // A 16 x 16 memory texture of 32-bit pixels; the pixels stay with the caller.
  KR_Texture* locMemoryTexture(const char* aName, std::vector<uint32_t>& somePixels, int aSize = 16)
  {
    // The record below points into this vector, so callers declare it ahead of the texture and
    // leave it alone until the texture is released.
    somePixels.assign(size_t(aSize) * size_t(aSize), 0xFF808080u);
    KR_TexturePixelData locRecord = {aSize, aSize, 32, somePixels.data(), 0};
    // Without mipmaps the texture is one level, which keeps its memory at exactly width * height *
    // 4 bytes.
    return KR_Texture::GetTexture(aName, 0, KR_TEXTUREFLAG_FROMMEMORY | KR_TEXTUREFLAG_NOMIPMAPS, &locRecord);
  }
}

TEST_F(RenderDummyTest, TexturesBindReleaseAndUpdateThroughTheRenderersData)
{
  KR_FrameClock::SetTimeSource(&locFakeClock);
  locFakeTime = 1000;
  // Memory is compared with this starting value, since the renderer may already hold textures of
  // its own.
  const int64_t locMemoryBefore = myRender->GetTextureMemory();
  std::vector<uint32_t> locPixels;
  KR_Texture* locTexture = locMemoryTexture("bound", locPixels);
  ASSERT_NE(locTexture, nullptr);
  ASSERT_NE(locTexture->myRenderSpecificData, nullptr);
  // 16 * 16 pixels of 4 bytes, 1024 bytes in all, are added when the texture is created.
  EXPECT_EQ(myRender->GetTextureMemory(), locMemoryBefore + 16 * 16 * 4);

  // A bind stamps the last use; null binds nothing.
  myRender->SelectTexture(locTexture, 3);
  EXPECT_EQ(myRender->GetStageTexture(3), locTexture);
  EXPECT_EQ(locTexture->GetLastUseTime(), 1000);
  myRender->SelectTexture(nullptr, 2);
  EXPECT_EQ(myRender->GetStageTexture(2), nullptr);

  // Refilling the memory texture uploads the whole texture once.
  myRender->ResetStatistics();
  std::vector<uint32_t> locNewPixels(16 * 16, 0xFF102030u);
  KR_TexturePixelData locRecord = {16, 16, 32, locNewPixels.data(), 0};
  ASSERT_TRUE(locTexture->UpdateMemoryTexture(locRecord));
  EXPECT_EQ(myRender->GetStatistics().myTextureUpdates, 1);
  EXPECT_EQ(myRender->GetStatistics().myUploadedBytes, 16 * 16 * 4);

  // Releasing the data gives its bytes back and unbinds the texture; an
  // update then has nothing to refill.
  locTexture->ReleaseDeviceData();
  EXPECT_EQ(locTexture->myRenderSpecificData, nullptr);
  EXPECT_EQ(myRender->GetStageTexture(3), nullptr);
  EXPECT_EQ(myRender->GetTextureMemory(), locMemoryBefore);
  {
    KR_TestLogCapture locLog;
    myRender->UpdateTexture(locTexture, locRecord);
    EXPECT_EQ(locLog.CountErrors("no data of the renderer"), 1);
    // Still the one update from before: the refused update is logged but not counted.
    EXPECT_EQ(myRender->GetStatistics().myTextureUpdates, 1);
    // Binding a texture without data, and without a low-resolution copy,
    // binds nothing and says why.
    locFakeTime = 1500;
    myRender->SelectTexture(locTexture, 0);
    EXPECT_EQ(myRender->GetStageTexture(0), nullptr);
    EXPECT_EQ(locLog.CountErrors("Failed to bind texture due to missing renderspecificdata"), 1);
    // The time of use is stamped even though the bind failed, so a texture without data still
    // shows that it is wanted.
    EXPECT_EQ(locTexture->GetLastUseTime(), 1500);
  }
  ASSERT_TRUE(locTexture->Reload());
  EXPECT_EQ(myRender->GetTextureMemory(), locMemoryBefore + 16 * 16 * 4);
  locTexture->Release();
  EXPECT_EQ(myRender->GetTextureMemory(), locMemoryBefore);
  KR_FrameClock::SetTimeSource(nullptr);
}

// Sets fields in six groups and checks that only the groups named in the mask reach the applied
// states, while the others keep their defaults.
TEST_F(RenderDummyTest, RenderStatesAreKeptByTheGroupsOfTheMask)
{
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthFunction = KR_COMPAREMODE_ALWAYS;
  locStates.myDepthWrite = false;
  locStates.myStencilEnable = true;
  locStates.myColorWriteMask = 0xF;
  locStates.mySamplerAddressing[5] = 0;
  locStates.myFilterMethod = KR_RenderStates::FILTER_LINEAR;
  locStates.myBlending = true;
  locStates.mySourceBlend = 5;
  // Everything but stencil and colour writes, as the internal drawing asks.
  myRender->ApplyRenderStates(locStates, 0xFFFFFFEB);
  // A reference, so the checks after the second ApplyRenderStates see the new values without
  // fetching them again.
  const KR_RenderStates& locApplied = myRender->GetAppliedStates();
  const KR_RenderStates locDefaults;
  EXPECT_EQ(locApplied.myCullMode, int(KR_RenderStates::CULL_NONE));
  EXPECT_EQ(locApplied.myDepthFunction, int(KR_COMPAREMODE_ALWAYS));
  EXPECT_FALSE(locApplied.myDepthWrite);
  EXPECT_EQ(locApplied.myStencilEnable, locDefaults.myStencilEnable);
  EXPECT_EQ(locApplied.myColorWriteMask, locDefaults.myColorWriteMask);
  EXPECT_EQ(locApplied.mySamplerAddressing[5], 0u);
  EXPECT_EQ(locApplied.myFilterMethod, int(KR_RenderStates::FILTER_LINEAR));
  EXPECT_TRUE(locApplied.myBlending);
  EXPECT_EQ(locApplied.mySourceBlend, 5);
  // The mask has many more bits set than there are groups, and only the four groups that were
  // taken are reported.
  EXPECT_EQ(myRender->GetAppliedGroups(), uint32_t(KR_RenderStates::GROUP_CULL | KR_RenderStates::GROUP_DEPTH |
                                                    KR_RenderStates::GROUP_SAMPLERS | KR_RenderStates::GROUP_BLEND));
  // The colour-write group alone.
  myRender->ApplyRenderStates(locStates, KR_RenderStates::GROUP_COLORWRITE);
  EXPECT_EQ(locApplied.myColorWriteMask, 0xFu);
  // locStates still asks for stencil, but its group is not in this mask, so the default stays.
  EXPECT_EQ(locApplied.myStencilEnable, locDefaults.myStencilEnable);
}

// Takes a texture through the whole streaming cycle: bound, left unused until EndDraw drops its
// data, bound again, and reloaded on the worker thread.
TEST_F(RenderDummyTest, EndSceneSwapsOutTexturesNoLongerDrawnAndTheWorkerReloadsThem)
{
  KR_FrameClock::SetTimeSource(&locFakeClock);
  KR_Texture::SetStreamingEnabled(true);
  // Lowered so that the 64 x 64 texture qualifies for streaming; the end of the test sets the
  // threshold back.
  KR_Texture::SetStreamingThreshold(64 * 64);
  std::vector<uint32_t> locPixels;
  KR_Texture* locTexture = locMemoryTexture("streamed", locPixels, 64);
  ASSERT_NE(locTexture, nullptr);
  // As a back end's file loader marks a large texture.
  ASSERT_TRUE(locTexture->MarkStreamedIfEligible());
  {
    // The candidate list is touched under the render lock, and the block gives the lock up again
    // before any frame runs.
    KR_RenderLock locLock;
    myRender->mySwapInOutCandidateTextures.Add(locTexture);
  }
  locFakeTime = 1000;
  myRender->SelectTexture(locTexture, 0);
  auto locFrame = [this]() {
    ASSERT_TRUE(myRender->BeginDraw(true));
    myRender->EndDraw();
  };
  // The texture was last used at 1000. An age one millisecond short of ourSwapOutMs keeps its
  // data; the frame after it reaches the limit exactly and drops it.
  locFakeTime = 1000 + KR_Texture::ourSwapOutMs - 1;
  locFrame();
  EXPECT_NE(locTexture->myRenderSpecificData, nullptr);
  locFakeTime = 1000 + KR_Texture::ourSwapOutMs;
  locFrame();
  EXPECT_EQ(locTexture->myRenderSpecificData, nullptr);
  EXPECT_TRUE(locTexture->IsSwappedOut());
  // Drawn again: the next frame posts its reload to the texture worker.
  const int locJobsBefore = KR_Texture::GetStreamJobsPosted();
  {
    // The texture has no data at this point, so the bind can log an error; the capture keeps it
    // out of the test output.
    KR_TestLogCapture locLog;
    myRender->SelectTexture(locTexture, 0);
  }
  locFrame();
  EXPECT_EQ(KR_Texture::GetStreamJobsPosted(), locJobsBefore + 1);
  // The reload runs on another thread, so the checks below must wait until it has finished.
  while (locTexture->IsAsyncLoading())
    std::this_thread::yield();
  EXPECT_NE(locTexture->myRenderSpecificData, nullptr);
  EXPECT_FALSE(locTexture->IsSwappedOut());
  locTexture->Release();
  KR_Texture::SetStreamingEnabled(false);
  KR_Texture::SetStreamingThreshold(262144);
  KR_FrameClock::SetTimeSource(nullptr);
}

// ---- A headless frame loop ---------------------------------------------------------------------

namespace
{
  // Uses the source folder from the environment, or a path relative to the working directory when
  // the variable is not set.
  std::string locWriterPath()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locSource ? locSource : "tests") + "/framework/krender/model/krb_writer.py";
  }

  // A model of the newest version from the independent writer whose box
  // mesh draws with aSurfacePath.
  void locWriteModel(const std::string& aPath, const std::string& aSurfacePath)
  {
    // Replaces sys.argv before running the writer, so that the writer reads its output path,
    // version and surface option as if from a command line.
    const std::string locScript = "import sys\nsys.argv = ['w', '" + aPath + "', '17', 'surface=" + aSurfacePath +
                                  "']\nexec(open('" + locWriterPath() + "').read())\n";
    KR_RunPython(locScript);
  }

  // Writes a surface with one texture and one pass; aDepthWrite, "ON" or "OFF", is the value that
  // the frame loop test changes on disk. The stream is a temporary, so the file is closed and
  // complete on return, and binary mode keeps the line ends as written.
  void locWriteSurface(const std::string& aPath, const std::string& aTexture, const char* aDepthWrite)
  {
    std::ofstream(aPath, std::ios::binary)
      << "VERSION 1\r\nNUM_DEFAULT_TEXTURES 1\r\nTEXTURE " << aTexture
      << "\r\nNUM_CONFIGS 1\r\nCONFIG a\r\nCONFIG_FLAGS\r\nNUM_PASSES 1\r\nFRAMEBUFFERBLENDING OFF\r\n"
         "ALPHATEST OFF\r\nZWRITE "
      << aDepthWrite
      << "\r\nFOGCOLOR DEFAULT\r\nNUM_REMAP_ENTRIES 1\r\n0\r\nNUM_INSTRUCTIONS 1\r\n"
         "MOV_CLAMP TEMP0.RGBA TEXTURE0.RGBA\r\n";
  }

  // An 8 x 8 uncompressed 32-bit TGA.
  void locWriteTga(const std::string& aPath)
  {
    std::ofstream locTga(aPath, std::ios::binary);
    // An uncompressed true-colour header: width 8 and height 8 as little-endian pairs, 32 bits per
    // pixel, 8 of them alpha.
    const unsigned char locHeader[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 32, 8};
    locTga.write(reinterpret_cast<const char*>(locHeader), sizeof(locHeader));
    locTga << std::string(8 * 8 * 4, char(0x40));
  }

  // What the resource callbacks saw.
  struct locCallbackLog
  {
    KR_Mesh* myMesh;
    KR_Texture* myTexture;
    KR_Surface* mySurface;
    int myReleases = 0;
    int myReloads = 0;
    // Every reload found the texture, the surface and the mesh ready.
    bool myReloadedFirst = true;
    // Releases that came while they still had their data.
    int myReleasesBeforeData = 0;

    // True only when all of the texture data, the surface pass, the vertices and the compiled
    // shader are there; one missing part is enough for false.
    bool Ready() const
    {
      return myTexture->myRenderSpecificData && mySurface->myNormalPass && myMesh->myDeviceVertices &&
             myMesh->myCompiledVertexShader;
    }
    static bool Callback(bool aReloadFlag, void* aLog)
    {
      locCallbackLog& locLog = *static_cast<locCallbackLog*>(aLog);
      if (aReloadFlag)
      {
        ++locLog.myReloads;
        // Once a reload has found something missing, the flag stays false for the rest of the run.
        locLog.myReloadedFirst = locLog.myReloadedFirst && locLog.Ready();
      }
      else
      {
        ++locLog.myReleases;
        locLog.myReleasesBeforeData += locLog.Ready() ? 1 : 0;
      }
      return true;
    }
  };
}

TEST(RenderDummyFrameLoop, SurvivesCleanUpdateAndResizeWithTexturesSurfacesAndMeshesReloaded)
{
  ZavTempDir locDir;
  // Must exist before the model is loaded, since the surface's texture is a TGA image.
  ASSERT_TRUE(KC_ImageFactory::Create());
  KR_RenderSettings locSettings;
  ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
  KR_RenderDummy* locRender = KR_RenderDummy::Get();
  ASSERT_NE(locRender, nullptr);
  const std::string locSurfacePath = locDir.File("rock.sur");
  locWriteTga(locDir.File("rock.tga"));
  locWriteSurface(locSurfacePath, locDir.File("rock"), "ON");
  // The model stores the path of the surface, and the surface the path of the texture, so all
  // three files are in place before the template loads them.
  locWriteModel(locDir.File("rock.krb"), locSurfacePath);

  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locDir.File("rock.krb").c_str());
  ASSERT_NE(locTemplate, nullptr);
  KR_Mesh* locBox = locTemplate->FindMeshByName("box");
  ASSERT_NE(locBox, nullptr);
  ASSERT_NE(locBox->mySurface, nullptr);
  // The pointers to surface, texture and mesh are taken once and used through every reload below,
  // which works because their contents are released and refilled in place.
  KR_Surface* locSurface = locBox->mySurface->mySurface;
  ASSERT_NE(locSurface, nullptr);
  KR_Texture* locTexture = locBox->mySurface->GetFirstTexture(0);
  ASSERT_NE(locTexture, nullptr);
  locCallbackLog locLog{locBox, locTexture, locSurface};
  locRender->AddResourceCallback(&locCallbackLog::Callback, &locLog);

  // One frame: the box with its surface and texture; the draws it made.
  auto locFrame = [&]() -> int64_t {
    KR_RenderLock locLock;
    const int64_t locBefore = locRender->GetStatistics().myDrawCalls;
    EXPECT_TRUE(locRender->BeginDraw(true));
    locRender->SetSurface(locBox->mySurface, 0xFFFFFFFF, -1.0f, -1);
    locRender->SelectTexture(locBox->mySurface->GetFirstTexture(0), 0);
    locRender->ApplyRenderStates(KR_RenderStates(), 0xFFFFFFFF);
    locBox->myVertexShader->DrawMesh(locBox, 0, 0.0f);
    locRender->EndDraw();
    return locRender->GetStatistics().myDrawCalls - locBefore;
  };
  ASSERT_EQ(locFrame(), 1);
  // Taken after a first good frame; each later frame must come back to exactly this value, so a
  // reload that leaks or loses texture memory shows up at once.
  const int64_t locTextureMemory = locRender->GetTextureMemory();
  EXPECT_GT(locTextureMemory, 0);

  for (int locFrameNumber = 1; locFrameNumber <= 12; ++locFrameNumber)
  {
    SCOPED_TRACE(locFrameNumber);
    switch (locFrameNumber)
    {
      case 3:
        // The surface file changed on disk: the update reads it again.
        locWriteSurface(locSurfacePath, locDir.File("rock"), "OFF");
        ASSERT_TRUE(locRender->Update(0));
        // The file now says OFF where it first said ON, so this value can only come from reading
        // it again.
        EXPECT_EQ(locSurface->myNormalPass->myDepthWrite, int(KR_SurfacePass::DEPTHWRITE_OFF));
        break;
      case 6:
        ASSERT_TRUE(locRender->Resize(1024, 768, 5, 6));
        break;
      case 8:
        // Only the position: nothing is released.
        ASSERT_TRUE(locRender->Resize(1024, 768, 7, 8));
        EXPECT_EQ(locRender->GetSettings().myWindowX, 7);
        break;
      case 10:
        // A clean alone leaves nothing of the renderer's; the update after
        // it brings everything back.
        locRender->Shutdown();
        // Looks at the texture, the mesh and the memory total between the shutdown and the update,
        // while the objects themselves are still alive.
        EXPECT_EQ(locTexture->myRenderSpecificData, nullptr);
        EXPECT_EQ(locBox->myDeviceVertices, nullptr);
        EXPECT_EQ(locBox->myCompiledVertexShader, nullptr);
        EXPECT_EQ(locRender->GetTextureMemory(), 0);
        ASSERT_TRUE(locRender->Update(0));
        break;
      default:
        break;
    }
    // Runs after every step, so each update, resize or shutdown is followed by a full draw that
    // needs everything back.
    EXPECT_EQ(locFrame(), 1);
    EXPECT_NE(locTexture->myRenderSpecificData, nullptr);
    EXPECT_EQ(locRender->GetStageTexture(0), locTexture);
    EXPECT_NE(locBox->myDeviceVertices, nullptr);
    EXPECT_EQ(locRender->GetTextureMemory(), locTextureMemory);
  }
  // Update, the resize and the clean with its update: four releases, each
  // before the data went (but the update's after the clean had nothing
  // left), and three reloads, each after the texture, the surface and the
  // mesh were back.
  EXPECT_EQ(locLog.myReleases, 4);
  EXPECT_EQ(locLog.myReleasesBeforeData, 3);
  EXPECT_EQ(locLog.myReloads, 3);
  EXPECT_TRUE(locLog.myReloadedFirst);
  // The first frame before the loop and the 12 in it. The count goes on through the updates, the
  // resizes and the shutdown.
  EXPECT_EQ(locRender->GetStatistics().myFrames, 13);

  // Removal takes the same function and user data as the registration. It comes before Destroy, so
  // the log has its final counts and is not called during the teardown.
  locRender->RemoveResourceCallback(&locCallbackLog::Callback, &locLog);
  // The template holds the mesh with its surface and texture, so it is released before the counts
  // of loaded surfaces and textures are expected to be zero.
  locTemplate->Release();
  KR_Render::Destroy();
  KC_ImageFactory::Destroy();
  EXPECT_EQ(KR_Surface::GetNumLoaded(), 0);
  EXPECT_EQ(KR_Texture::GetNumTextures(), 0);
}

TEST(RenderDummyFrameLoop, AFailingReloadCallbackFailsTheUpdate)
{
  KR_RenderSettings locSettings;
  ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
  KR_RenderDummy* locRender = KR_RenderDummy::Get();
  // Agrees to every release and refuses every reload. It is kept in a variable so that the same
  // function can be passed again to remove it.
  auto locRefuse = [](bool aReloadFlag, void*) { return !aReloadFlag; };
  locRender->AddResourceCallback(locRefuse, nullptr);
  {
    KR_TestLogCapture locLog;
    EXPECT_FALSE(locRender->Update(0));
    EXPECT_FALSE(locRender->Resize(1024, 768, 0, 0));
    // One error from Update and one from Resize, whose new size makes it reload too.
    EXPECT_EQ(locLog.CountErrors("could not reload its resource callbacks"), 2);
  }
  locRender->RemoveResourceCallback(locRefuse, nullptr);
  // With the callback gone the same call succeeds, so the earlier failures leave nothing behind
  // that blocks a later update.
  EXPECT_TRUE(locRender->Update(0));
  KR_Render::Destroy();
}

TEST_F(RenderDummyTest, LockedTexturesGiveThePitchInBytesAndTargetsWithoutDepthAreTaken)
{
  std::vector<uint32_t> locPixels;
  KR_Texture* locTexture = locMemoryTexture("pitch", locPixels, 16);
  ASSERT_NE(locTexture, nullptr);
  void* locData = nullptr;
  int locPitch = 0;
  ASSERT_TRUE(myRender->LockTexture(locTexture, &locData, &locPitch, 0));
  // 16 pixels of 4 bytes make 64 bytes per row. Row 15 then starts at byte 960 and ends at 1024,
  // the end of the texture, so filling it stays just inside.
  EXPECT_EQ(locPitch, 16 * 4);
  // A whole row of 32-bit pixels fits the pitch.
  memset(static_cast<uint8_t*>(locData) + 15 * locPitch, 0x7F, size_t(locPitch));
  myRender->UnlockTexture(locTexture);
  locTexture->Release();

  ZavAssertCatcher locAsserts;
  // The pixel pointer is null because the texture is created without pixels, only to be drawn
  // into.
  KR_TexturePixelData locRecord = {64, 32, 32, nullptr, 0};
  KR_Texture* locTarget = KR_Texture::GetTexture("targets/detail", 0, KR_TEXTUREFLAG_NOPIXELS, &locRecord);
  ASSERT_NE(locTarget, nullptr);
  EXPECT_TRUE(myRender->SetRenderTarget(locTarget, false, 0));
  EXPECT_EQ(myRender->GetRenderTarget(), locTarget);
  // Null takes the texture off as the render target, before it is released below.
  EXPECT_TRUE(myRender->SetRenderTarget(nullptr, false, 0));
  EXPECT_EQ(locAsserts.Count(), 0);
  locTarget->Release();
}
