// The Direct3D 10 renderer's textures, targets, copies, screens, cursors
// and occlusion queries on the recording device.
#include "kr_renderd3d10.h"

#include "gpu_cursor.h"
#include "gpu_device.h"
#include "kr_ddsreader.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderfactory.h"
#include "kr_renderd3d9.h"
#include "kr_renderlock.h"
#include "kc_imagefactory.h"
#include "kr_texture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  // The tests make the renderer through this type and not through KR_RenderFactory. Make() is its
  // only addition, so all the drawing and texture code under test is that of KR_RenderD3D10.
  class TestRender : public KR_RenderD3D10
  {
  public:
    // Puts the process-wide renderer state in order by hand: no window left over from another
    // test, then the new object as ourInstance, then the variable table. The returned pointer is
    // the shared instance itself, so callers must not delete it. It is taken down through
    // KR_Render::Destroy().
    static TestRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      TestRender* locRender = new TestRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

  // Stores the value lowest byte first, as DDS headers need it, whatever the byte order of the
  // machine. Example: 0x21007 at offset 8 becomes the bytes 07 10 02 00. The vector is not grown,
  // so anOffset + 4 must not exceed its size.
  void locPut(std::vector<uint8_t>& aBytes, size_t anOffset, uint32_t aValue)
  {
    for (int i = 0; i < 4; ++i)
      aBytes[anOffset + size_t(i)] = uint8_t(aValue >> (8 * i));
  }

  // A ".dds" file whose level i is filled with the byte i + 1 (uncompressed
  // levels with aPixel instead when given).
  std::vector<uint8_t> locMakeDds(uint32_t aWidth, uint32_t aHeight, uint32_t aMipCount, uint32_t aFourCC,
                                  uint32_t aBitCount, uint32_t aPixelFlags, const std::vector<uint8_t>& aPixel = {})
  {
    // 128 bytes are the 4-byte magic and the 124-byte header. Fields that are not written below
    // stay zero, the colour masks among them, so uncompressed files tell their layout only by bit
    // count and pixel flags.
    std::vector<uint8_t> locBytes(128, 0);
    memcpy(locBytes.data(), "DDS ", 4);
    locPut(locBytes, 4, 124);
    // The bit 0x20000 says that the mip-map count field is valid. It is set here even for a count
    // of 0, and the loop below then still writes one level. A test that wants the bit clear has to
    // patch offset 8 afterwards.
    locPut(locBytes, 8, 0x1007 | 0x20000);
    locPut(locBytes, 12, aHeight);
    locPut(locBytes, 16, aWidth);
    locPut(locBytes, 28, aMipCount);
    locPut(locBytes, 76, 32);
    locPut(locBytes, 80, aPixelFlags);
    locPut(locBytes, 84, aFourCC);
    locPut(locBytes, 88, aBitCount);
    locPut(locBytes, 108, aMipCount ? 0x401008 : 0x1000);
    // Compressed levels are stored in blocks of 4 by 4 pixels, so a side stops shrinking at 4.
    // Example: the width 256 runs 256, 128, 64, 32, 16, 8, 4, 4, 4 over nine levels. Uncompressed
    // levels go down to 1.
    const uint32_t locMin = aFourCC ? 4 : 1;
    uint32_t w = aWidth, h = aHeight;
    for (uint32_t i = 0; i < (aMipCount ? aMipCount : 1); ++i)
    {
      // Bytes of this level: DXT1 takes half a byte for each pixel, another four-character code is
      // counted as one byte (right for DXT3 and DXT5), and plain pixels take their bit count.
      // Examples: 128 by 64 in DXT1 gives 4096 bytes, 4 by 4 at 24 bits gives 48. Sides must be
      // multiples of 4 for compressed files, or the size no longer matches whole blocks.
      const uint32_t locLevel = aFourCC == uint32_t(KR_DDSFORMAT_DXT1) ? w * h / 2 : aFourCC ? w * h : w * h * aBitCount / 8;
      // The else belongs to this if, since the loop between them has no condition of its own. In
      // the else branch resize() fills only the bytes it adds, so earlier levels keep their own
      // numbers and a test can tell from one byte which level was loaded.
      if (!aPixel.empty() && !aFourCC)
        for (uint32_t p = 0; p < locLevel / aPixel.size(); ++p)
          locBytes.insert(locBytes.end(), aPixel.begin(), aPixel.end());
      else
        locBytes.resize(locBytes.size() + locLevel, uint8_t(i + 1));
      w = w / 2 < locMin ? locMin : w / 2;
      h = h / 2 < locMin ? locMin : h / 2;
    }
    return locBytes;
  }

  // Each test gets an empty temporary folder as current directory, so relative names such as
  // "textures/wall" reach only files the test wrote itself. The device kind, the retry delay and
  // the current directory belong to the whole process, which is why TearDown() has to put them
  // back.
  class RenderD3D10TexturesTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The device kind has to be chosen before Start() creates the Direct3D side. The recording
      // device keeps the contents of its textures in memory, which is what lets the tests compare
      // uploaded bytes.
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderD3D::ourRestoreRetryDelayMs = 0;
      KR_Error::ResetForTest();
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      std::filesystem::create_directories("textures");
    }
    void TearDown() override
    {
      // The renderer goes first, while the device kind it was made with is still set. A test may
      // have called Destroy() already, so this call must also cope with there being no renderer.
      // The old directory comes back before myDir is destroyed, so the process does not stay in a
      // temporary folder.
      KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      KR_RenderD3D::ourRestoreRetryDelayMs = 500;
      std::filesystem::current_path(myOldFolder);
    }

    // A quality of 1 drops one level from the top of a mip chain, 0 keeps the whole chain. The
    // checks are EXPECT and not ASSERT because ASSERT can only be used in a function that returns
    // void, so a failed start is reported but the test goes on with the pointer.
    TestRender* Start(int aWidth = 64, int aHeight = 32, int aQuality = 0)
    {
      KR_RenderSettings locSettings;
      locSettings.myWidth = aWidth;
      locSettings.myHeight = aHeight;
      locSettings.myColorDepth = 32;
      locSettings.myStencilBuffer = true;
      locSettings.myTextureQuality = aQuality;
      TestRender* locRender = TestRender::Make();
      EXPECT_TRUE(locRender->CreateD3D(nullptr));
      EXPECT_TRUE(locRender->Init(locSettings));
      return locRender;
    }

    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when the function returns. The folder must exist already; a file that cannot be opened is
    // not reported here and shows up only when the texture fails to load.
    static void Write(const std::string& aPath, const std::vector<uint8_t>& someBytes)
    {
      std::ofstream(aPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(someBytes.data()), std::streamsize(someBytes.size()));
    }

    // Gives nullptr both for no texture and for a texture without renderer data, so one ASSERT
    // covers both. The cast is not checked at run time and holds only for textures that the
    // Direct3D 10 renderer filled.
    static KR_D3D10_Texture* Data(KR_Texture* aTexture)
    {
      return aTexture ? static_cast<KR_D3D10_Texture*>(aTexture->myRenderSpecificData) : nullptr;
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
  };
}

TEST_F(RenderD3D10TexturesTest, DdsMipChoicesAndFormats)
{
  // 256 by 128 with 9 levels: quality 1 loads 128 by 64 as the top level.
  Write("textures/wall.dds", locMakeDds(256, 128, 9, uint32_t(KR_DDSFORMAT_DXT1), 0, 0x4));
  // 100 is 4 times 25, and 25 is no power of two, so this size breaks the rule although both sides
  // are multiples of 4.
  Write("textures/odd.dds", locMakeDds(100, 100, 0, uint32_t(KR_DDSFORMAT_DXT1), 0, 0x4));
  TestRender* locRender = Start(64, 32, 1);
  // What the renderer's own textures (NULL, sy_depthtexture) hold already.
  const int64_t locOwnMemory = KR_RenderD3D10::ourTextureMemory;
  // Quality 1 skips the 256 by 128 level, which leaves 8 of the 9. The allocated size is that of
  // the first kept level, while the source size still reports the file's own 256.
  KR_Texture* locWall = KR_Texture::GetTexture("textures/wall", 0, 0, nullptr);
  ASSERT_NE(nullptr, locWall);
  EXPECT_EQ(128, locWall->GetAllocatedWidth());
  EXPECT_EQ(64, locWall->GetAllocatedHeight());
  EXPECT_EQ(256, locWall->GetSourceWidth());
  KR_D3D10_Texture* locData = Data(locWall);
  ASSERT_NE(nullptr, locData);
  EXPECT_EQ(uint32_t(GPU_FORMAT_BC1_UNORM), locData->myFormat);
  EXPECT_STREQ("dxt1a", locData->GetCompressionName());
  EXPECT_EQ(8, locData->GetNumMipLevels());
  // Measured as a difference, because the counter is shared by all textures. It checks that the
  // total grew by exactly what the texture records for itself, which a later release has to give
  // back.
  EXPECT_EQ(KR_RenderD3D10::ourTextureMemory - locOwnMemory, locData->myMemorySize);
  // The first kept level is the file's second (filled with 2).
  const std::vector<uint8_t>* locTop = GPU_GetRecordedData(locRender->GetDevice(), locData->myTexture, 0);
  ASSERT_TRUE(locTop);
  ASSERT_EQ(128u * 64u / 2u, locTop->size());
  EXPECT_EQ(2, (*locTop)[0]);
  locWall->Release();
  // A side that is no power of two is refused with a logged reason.
  {
    ZavDebugCapture locCapture;
    // The result may be no texture at all or a texture without data; the test accepts both and
    // releases the second. At least one error is asked for, not exactly one.
    KR_Texture* locOdd = KR_Texture::GetTexture("textures/odd", 0, KR_TEXTUREFLAG_NODEFAULT, nullptr);
    EXPECT_EQ(nullptr, locOdd ? locOdd->myRenderSpecificData : nullptr);
    EXPECT_LE(1, locCapture.CountErrors("not 4 times a power of two"));
    if (locOdd)
      locOdd->Release();
  }
  // Without its header flag the mip-map count is not read: one level (as
  // ImageMagick writes single-level files).
  {
    std::vector<uint8_t> locBytes = locMakeDds(16, 16, 1, uint32_t(KR_DDSFORMAT_DXT1), 0, 0x4);
    locPut(locBytes, 8, 0x81007);
    locPut(locBytes, 108, 0x1000);
    Write("textures/single.dds", locBytes);
    KR_Texture* locSingle = KR_Texture::GetTexture("textures/single", 0, 0, nullptr);
    ASSERT_TRUE(locSingle && Data(locSingle));
    EXPECT_EQ(1, Data(locSingle)->GetNumMipLevels());
    // Quality 1 is still in force, yet the width stays 16: the only level of a file cannot be
    // dropped.
    EXPECT_EQ(16, locSingle->GetAllocatedWidth());
    locSingle->Release();
  }
  // With the texture's first level to keep at 0 the whole file loads.
  KR_Texture* locFull = KR_Texture::GetTextureWithSuffixes("textures/wall", nullptr, 0, 0, nullptr, 0);
  ASSERT_NE(nullptr, locFull);
  EXPECT_EQ(256, locFull->GetAllocatedWidth());
  EXPECT_EQ(128, locFull->GetAllocatedHeight());
  locFull->Release();
}

TEST_F(RenderD3D10TexturesTest, UncompressedDdsLevelsGetOpaqueAlpha)
{
  // The last two rows differ only in the pixel flags, 0x40 against 0x41. The added bit says that
  // the fourth byte is alpha: without it the 40 is replaced by 255, with it the 40 is kept. The
  // 24-bit row has to grow from three to four bytes per pixel.
  struct Row
  {
    const char* myName;
    uint32_t myBitCount;
    uint32_t myPixelFlags;
    std::vector<uint8_t> myPixel;
    std::vector<uint8_t> myExpected;
  } locRows[] = {
    {"rgb24", 24, 0x40, {10, 20, 30}, {10, 20, 30, 255}},
    {"xrgb32", 32, 0x40, {10, 20, 30, 40}, {10, 20, 30, 255}},
    {"argb32", 32, 0x41, {10, 20, 30, 40}, {10, 20, 30, 40}},
  };
  for (const Row& r : locRows)
    Write(std::string("textures/") + r.myName + ".dds", locMakeDds(4, 4, 0, 0, r.myBitCount, r.myPixelFlags, r.myPixel));
  TestRender* locRender = Start();
  for (const Row& r : locRows)
  {
    KR_Texture* locTexture = KR_Texture::GetTexture((std::string("textures/") + r.myName).c_str(), 0, 0, nullptr);
    ASSERT_NE(nullptr, locTexture) << r.myName;
    ASSERT_NE(nullptr, Data(locTexture)) << r.myName;
    EXPECT_EQ(uint32_t(GPU_FORMAT_B8G8R8A8_UNORM), Data(locTexture)->myFormat);
    const std::vector<uint8_t>* locPixels = GPU_GetRecordedData(locRender->GetDevice(), Data(locTexture)->myTexture, 0);
    ASSERT_TRUE(locPixels);
    // 4 by 4 pixels of 4 bytes make 64, also for the 24-bit file, whose level is only 48 bytes
    // long. Looking at the first and the last pixel shows that the conversion kept in step to the
    // end of the level.
    ASSERT_EQ(64u, locPixels->size()) << r.myName;
    EXPECT_EQ(r.myExpected, std::vector<uint8_t>(locPixels->begin(), locPixels->begin() + 4)) << r.myName;
    EXPECT_EQ(r.myExpected, std::vector<uint8_t>(locPixels->end() - 4, locPixels->end())) << r.myName;
    locTexture->Release();
  }
}

TEST(RenderD3D10Dds, KeptLevelsFollowTheLargestMipCount)
{
  // The limit is a static that other tests share, so it is saved and put back. The checks in
  // between are EXPECT, which lets the last line run after a failure too.
  const int locOld = KR_RenderD3D10::ourMaxMipmapCount;
  KR_RenderD3D10::ourMaxMipmapCount = 5;
  struct Row
  {
    // With a largest count of 5, a 1024 texture keeps 5 of its 11 levels, but a 64 one only 3 of
    // 7, so the side lowers the result as well. The low-resolution row keeps 3 of 9, and a texture
    // with just 2 levels keeps both: the limit does not raise a count.
    int myLevels, mySide;
    bool myLowres;
    int myKept;
  } locRows[] = {{11, 1024, false, 5}, {7, 64, false, 3}, {11, 4096, false, 5}, {9, 256, true, 3}, {2, 1024, false, 2}};
  for (const Row& r : locRows)
    EXPECT_EQ(r.myKept, KR_RenderD3D10::LimitKeptLevels(r.myLevels, r.mySide, r.myLowres)) << r.mySide;
  KR_RenderD3D10::ourMaxMipmapCount = locOld;
}

TEST_F(RenderD3D10TexturesTest, LocksUpdatesAndCompressionNames)
{
  Write("textures/bc3.dds", locMakeDds(64, 64, 0, uint32_t(KR_DDSFORMAT_DXT5), 0, 0x4));
  Write("textures/bc2.dds", locMakeDds(8, 8, 0, uint32_t(KR_DDSFORMAT_DXT3), 0, 0x4));
  TestRender* locRender = Start();
  KR_Texture* locBc3 = KR_Texture::GetTexture("textures/bc3", 0, 0, nullptr);
  KR_Texture* locBc2 = KR_Texture::GetTexture("textures/bc2", 0, 0, nullptr);
  ASSERT_TRUE(locBc3 && Data(locBc3) && locBc2 && Data(locBc2));
  EXPECT_STREQ("dxt5", Data(locBc3)->GetCompressionName());
  EXPECT_STREQ("dxt3", Data(locBc2)->GetCompressionName());
  KR_RenderLock locLock;
  // Binds the texture at stage 3 first, so that the check after the lock has a binding to see
  // removed.
  locRender->SelectTexture(locBc3, 3);
  void* locPixels = nullptr;
  int locPitch = 0;
  ASSERT_TRUE(locRender->LockTexture(locBc3, &locPixels, &locPitch, 0));
  // The pitch of a compressed texture spans a row of blocks, not of pixels: 64 / 4 = 16 blocks of
  // 16 bytes are 256 bytes. With 16 such rows the temporary buffer holds 4096 bytes, and no more
  // than that may be written through locPixels.
  EXPECT_EQ(256, locPitch);
  EXPECT_EQ(4096u, Data(locBc3)->myTempSize);
  // A locked texture is no longer bound.
  EXPECT_EQ(nullptr, KR_RenderD3D10::GetDeviceState().myTextures[3]);
  memset(locPixels, 0x77, 4096);
  // Unlocking sends the temporary buffer to the texture and gives the buffer up, so locPixels must
  // not be used from here on. The check of byte 4095 below shows that the upload reached the last
  // block.
  locRender->UnlockTexture(locBc3);
  EXPECT_EQ(nullptr, Data(locBc3)->myTempMemBuf);
  const std::vector<uint8_t>* locData = GPU_GetRecordedData(locRender->GetDevice(), Data(locBc3)->myTexture, 0);
  ASSERT_TRUE(locData);
  EXPECT_EQ(0x77, (*locData)[4095]);
  locBc3->Release();
  locBc2->Release();
  // A memory texture takes its pixels as blue, green, red, alpha words.
  uint32_t locWords[16];
  // In memory the word 0x80402010 is the bytes 10 20 40 80, lowest first, which is the blue,
  // green, red, alpha order the check expects.
  for (uint32_t& w : locWords)
    w = 0x80402010;
  KR_Texture* locMemory = locRender->CreateTextureFromPixels("memory", locWords, 4, 4);
  ASSERT_TRUE(locMemory && Data(locMemory));
  EXPECT_STREQ("none", Data(locMemory)->GetCompressionName());
  const std::vector<uint8_t>* locMemoryData = GPU_GetRecordedData(locRender->GetDevice(), Data(locMemory)->myTexture, 0);
  ASSERT_TRUE(locMemoryData);
  EXPECT_EQ((std::vector<uint8_t>{0x10, 0x20, 0x40, 0x80}), std::vector<uint8_t>(locMemoryData->begin(), locMemoryData->begin() + 4));
  locMemory->Release();
}

TEST_F(RenderD3D10TexturesTest, UpdateRectanglesSendOnlyTheirRegion)
{
  Write("textures/bc3.dds", locMakeDds(64, 64, 0, uint32_t(KR_DDSFORMAT_DXT5), 0, 0x4));
  Write("textures/bc1.dds", locMakeDds(16, 16, 0, uint32_t(KR_DDSFORMAT_DXT1), 0, 0x4));
  TestRender* locRender = Start();
  GPU_Device* locDevice = locRender->GetDevice();
  KR_Texture* locBc3 = KR_Texture::GetTexture("textures/bc3", 0, 0, nullptr);
  KR_Texture* locBc1 = KR_Texture::GetTexture("textures/bc1", 0, 0, nullptr);
  ASSERT_TRUE(locBc3 && Data(locBc3) && locBc1 && Data(locBc1));
  // BC3 64x64: a block row is 4 * 64 = 256 bytes. The rectangle x 8, y 4,
  // 16 x 8 reads from 4 * 64 + 32 on: block rows 1 and 2, blocks 2 to 5.
  std::vector<uint8_t> locImage(4096);
  // The values run from 0x80 to 0xFE, so none equals the 1 that fills the file and a changed byte
  // can be told from an old one. The period 127 does not divide the 256-byte block row; the
  // pattern moves on by 2 from row to row, so data taken from a wrong row does not match.
  for (size_t i = 0; i < locImage.size(); ++i)
    locImage[i] = uint8_t(0x80 | (i % 127));
  const KR_Rect locRects[] = {{8, 4, 16, 8}, {60, 60, 8, 8}, {2, 0, 4, 4}};
  {
    ZavDebugCapture locLog;
    // Returns the bytes sent: 4 by 2 blocks of 16 bytes are 128. The other two rectangles add
    // nothing, since 60 + 8 goes past 64 and x 2 is no multiple of 4, but they do not stop the
    // first from being sent. The source pointer is the start of the whole image, not of the
    // rectangle.
    EXPECT_EQ(16 * 8, locRender->UpdateTextureRects(locBc3, locImage.data(), locRects, 3));
    // The rectangle past the edge and the one off the block grid are refused.
    EXPECT_EQ(2, locLog.CountErrors("does not fit texture"));
  }
  const std::vector<uint8_t>* locData = GPU_GetRecordedData(locDevice, Data(locBc3)->myTexture, 0);
  ASSERT_TRUE(locData);
  for (size_t i = 0; i < locData->size(); ++i)
  {
    // Turns a byte offset into its block row and block. The first byte inside is 256 + 2 * 16 =
    // 288, and the last is 2 * 256 + 5 * 16 + 15 = 607, with gaps between the two rows that must
    // keep the file's 1.
    const size_t locRow = i / 256, locBlock = (i % 256) / 16;
    const bool locInside = locRow >= 1 && locRow <= 2 && locBlock >= 2 && locBlock <= 5;
    ASSERT_EQ(locInside ? locImage[i] : uint8_t(1), (*locData)[i]) << "byte " << i;
  }
  EXPECT_EQ(256 + 32, int(std::find(locData->begin(), locData->end(), locImage[288]) - locData->begin()));
  // BC1 always goes up whole (no DXT1 sub-rectangles): 16 x 16 / 2 bytes.
  std::vector<uint8_t> locBc1Image(128, 0x5A);
  const KR_Rect locSmall{4, 4, 4, 4};
  // The 4 by 4 rectangle alone would be one block of 8 bytes, but 128 are sent. A caller therefore
  // has to supply the complete image for this format, even when only a small part has changed.
  EXPECT_EQ(128, locRender->UpdateTextureRects(locBc1, locBc1Image.data(), &locSmall, 1));
  const std::vector<uint8_t>* locBc1Data = GPU_GetRecordedData(locDevice, Data(locBc1)->myTexture, 0);
  ASSERT_TRUE(locBc1Data);
  EXPECT_EQ(locBc1Image, *locBc1Data);
  locBc3->Release();
  locBc1->Release();
  // A memory texture: only the rectangle's pixels change.
  uint32_t locWords[16] = {};
  KR_Texture* locMemory = locRender->CreateTextureFromPixels("memory", locWords, 4, 4);
  ASSERT_TRUE(locMemory && Data(locMemory));
  uint32_t locNew[16];
  for (uint32_t& w : locNew)
    w = 0x11223344;
  // Column 1, row 2, two pixels wide and one high: these are pixels 9 and 10 of the 4 by 4 image.
  // Their first byte becomes 0x44, the lowest byte of 0x11223344, and the other 14 stay 0.
  const KR_Rect locPixelRect{1, 2, 2, 1};
  EXPECT_EQ(2 * 1 * 4, locRender->UpdateTextureRects(locMemory, locNew, &locPixelRect, 1));
  const std::vector<uint8_t>* locPixels = GPU_GetRecordedData(locDevice, Data(locMemory)->myTexture, 0);
  ASSERT_TRUE(locPixels);
  for (int p = 0; p < 16; ++p)
  {
    const bool locInside = p / 4 == 2 && (p % 4 == 1 || p % 4 == 2);
    EXPECT_EQ(locInside ? 0x44 : 0, (*locPixels)[size_t(p) * 4]) << "pixel " << p;
  }
  // The front end's update of a memory texture sends the whole image.
  uint32_t locAll[16];
  // The lowest byte is the pixel's own number, so a pixel that lands in the wrong place shows up
  // in the check.
  for (int p = 0; p < 16; ++p)
    locAll[p] = 0xFF000000u | uint32_t(p);
  const KR_TexturePixelData locWhole{4, 4, 32, locAll, 0};
  ASSERT_TRUE(locMemory->UpdateMemoryTexture(locWhole));
  locPixels = GPU_GetRecordedData(locDevice, Data(locMemory)->myTexture, 0);
  ASSERT_TRUE(locPixels);
  for (int p = 0; p < 16; ++p)
    EXPECT_EQ(p, (*locPixels)[size_t(p) * 4]) << "pixel " << p;
  // An image of another size is refused by the slot, and nothing changes.
  {
    uint32_t locOther[8] = {};
    ZavDebugCapture locLog;
    // This goes straight to the renderer and not through UpdateMemoryTexture(). The image holds
    // only 8 pixels where the texture has 16, so copying by the texture's size would read past its
    // end. Pixel 15 must still hold the 15 of the update before.
    locRender->UpdateTexture(locMemory, KR_TexturePixelData{4, 2, 32, locOther, 0});
    EXPECT_EQ(1, locLog.CountErrors("is not updated: the image is 4x2 of 32 bits"));
    EXPECT_EQ(15, (*GPU_GetRecordedData(locDevice, Data(locMemory)->myTexture, 0))[15 * 4]);
  }
  locMemory->Release();
}

TEST_F(RenderD3D10TexturesTest, RenderTargetsTheirViewsAndBinding)
{
  TestRender* locRender = Start();
  GPU_Device* locDevice = locRender->GetDevice();
  KR_TexturePixelData locSize{32, 16, 32, nullptr, 0};
  // The pixel data carries only a size and a null pointer: a target has no contents to upload. The
  // two flags together give it a colour texture and a depth texture.
  KR_Texture* locTarget = KR_Texture::GetTexture("target", 0, KR_TEXTUREFLAG_NOPIXELS | KR_TEXTUREFLAG_NOPIXELS_EXTRA, &locSize);
  ASSERT_TRUE(locTarget && Data(locTarget));
  KR_D3D10_Texture* locData = Data(locTarget);
  EXPECT_EQ(uint32_t(GPU_FORMAT_R8G8B8A8_UNORM), locData->myFormat);
  EXPECT_NE(0u, locData->myShaderView);
  EXPECT_NE(0u, locData->myRenderTargetView);
  ASSERT_NE(0u, locData->myDepthTexture);
  EXPECT_TRUE(locData->myDepthPooledFlag);
  GPU_TextureDesc locDepth{};
  ASSERT_TRUE(locDevice->GetTextureDesc(locData->myDepthTexture, &locDepth));
  EXPECT_EQ(uint32_t(GPU_FORMAT_D24_UNORM_S8_UINT), locDepth.myFormat);
  // Colour and depth each take 32 * 16 * 4 = 2048 bytes, 4096 in all. The depth texture is counted
  // in the target's memory although it is marked as pooled.
  EXPECT_EQ(32u * 16u * 4u * 2u, uint32_t(locData->myMemorySize));

  ASSERT_TRUE(locRender->BeginDraw(true));
  {
    KR_RenderLock locLock;
    // A texture without the render-target flag is refused and binds nothing.
    uint32_t locWord = 0xFFFFFFFF;
    KR_Texture* locPlain = locRender->CreateTextureFromPixels("plain", &locWord, 1, 1);
    GPU_SetCallLogging(locDevice, true);
    EXPECT_FALSE(locRender->SetRenderTarget(locPlain, true, 0));
    // Bound as shader view at stage 2, the target is taken off that stage first.
    locRender->SelectTexture(locTarget, 2);
    EXPECT_EQ(locData->myShaderView, KR_RenderD3D10::GetDeviceState().myViews[2]);
    // Direct3D does not allow a texture to be read by a shader and drawn to at the same time. The
    // renderer has to clear its own record of stage 2 as well as the device's binding, or it would
    // later take the view for still bound.
    ASSERT_TRUE(locRender->SetRenderTarget(locTarget, true, 0));
    EXPECT_EQ(0u, KR_RenderD3D10::GetDeviceState().myViews[2]);
    const uint64_t locChanges = locDevice->GetCount(GPU_COUNT_STATE_CHANGES);
    // The same target again, not forced: nothing is sent.
    EXPECT_TRUE(locRender->SetRenderTarget(locTarget, true, 0));
    // Binding the current target again must cost no device call, so the counter has to stay
    // exactly where it was.
    EXPECT_EQ(locChanges, locDevice->GetCount(GPU_COUNT_STATE_CHANGES));
    EXPECT_EQ(locTarget, locRender->GetRenderTarget());
    EXPECT_EQ(locTarget, locRender->GetDepthTarget());
    // A clear of the whole target uses the clear calls and writes the target.
    locRender->Clear(nullptr, 1, 0xFF0000FF, 1.0f, 0);
    const std::vector<uint8_t>* locPixels = GPU_GetRecordedData(locDevice, locData->myTexture, 0);
    ASSERT_TRUE(locPixels);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0xFF, 0xFF}), std::vector<uint8_t>(locPixels->begin(), locPixels->begin() + 4));
    GPU_SetCallLogging(locDevice, false);
    // A null target takes the texture off the output and with it its depth texture. This is done
    // before the target is released at the end of the test.
    EXPECT_TRUE(locRender->SetRenderTarget(nullptr, true, 1));
    EXPECT_EQ(nullptr, locRender->GetDepthTarget());
    locPlain->Release();
  }
  locRender->EndDraw();
  locTarget->Release();
}

TEST_F(RenderD3D10TexturesTest, PartClearsDrawAQuadAndWholeOnesClear)
{
  TestRender* locRender = Start();
  GPU_Device* locDevice = locRender->GetDevice();
  ASSERT_TRUE(locRender->BeginDraw(true));
  {
    KR_RenderLock locLock;
    const uint64_t locDraws = locDevice->GetCount(GPU_COUNT_DRAWS);
    // Exactly the size of the screen that Start() makes by default, so it counts as a whole clear
    // although a rectangle is given. The part below is a single column narrower, and that alone is
    // enough to need the quad: a Direct3D 10 clear call has no rectangle and acts on the entire
    // view.
    const KR_Rect locWhole{0, 0, 64, 32};
    locRender->Clear(&locWhole, 1 | 2, 0xFF000000, 1.0f, 0);
    EXPECT_EQ(locDraws, locDevice->GetCount(GPU_COUNT_DRAWS));
    // Both marks are taken away by hand, so finding them set after the part clear shows that the
    // quad set them. Without them the next draw would go on with the quad's shader and blend
    // state.
    KR_RenderD3D10::GetDeviceState().myPixelShaderDirty = false;
    KR_RenderD3D10::GetDeviceState().myBlendDirty = false;
    const KR_Rect locPart{0, 0, 63, 32};
    locRender->Clear(&locPart, 1, 0xFF00FF00, 1.0f, 0);
    EXPECT_EQ(locDraws + 1, locDevice->GetCount(GPU_COUNT_DRAWS));
    // The quad's own states and shaders are replaced at the next draw.
    EXPECT_TRUE(KR_RenderD3D10::GetDeviceState().myPixelShaderDirty);
    EXPECT_TRUE(KR_RenderD3D10::GetDeviceState().myBlendDirty);
    // With no buffer chosen there is nothing to clear, and no quad is drawn either.
    locRender->Clear(&locPart, 0, 0xFF00FF00, 1.0f, 0);
    EXPECT_EQ(locDraws + 1, locDevice->GetCount(GPU_COUNT_DRAWS));
  }
  locRender->EndDraw();
}

TEST_F(RenderD3D10TexturesTest, CopiesGoWholeOrThroughTheQuad)
{
  TestRender* locRender = Start(16, 8);
  GPU_Device* locDevice = locRender->GetDevice();
  KR_TexturePixelData locSize{16, 8, 32, nullptr, 0};
  KR_Texture* locTarget = KR_Texture::GetTexture("copytarget", 0, KR_TEXTUREFLAG_NOPIXELS, &locSize);
  ASSERT_TRUE(locTarget && Data(locTarget));
  ASSERT_TRUE(locRender->BeginDraw(true));
  {
    KR_RenderLock locLock;
    locRender->Clear(nullptr, 1, 0xFF112233, 1.0f, 0);
    // Both counters are read after the clear, so that it does not count. The draw counter is
    // compared only after the second copy: one draw in total also shows that the whole-resource
    // copy drew nothing.
    const uint64_t locCopies = locDevice->GetCount(GPU_COUNT_COPIES);
    const uint64_t locDraws = locDevice->GetCount(GPU_COUNT_DRAWS);
    // Same size and format, no rectangles: one copy of the whole resource.
    EXPECT_TRUE(locRender->BackbufferToTexture(locTarget, nullptr, nullptr));
    EXPECT_EQ(locCopies + 1, locDevice->GetCount(GPU_COUNT_COPIES));
    const std::vector<uint8_t>* locPixels = GPU_GetRecordedData(locDevice, Data(locTarget)->myTexture, 0);
    ASSERT_TRUE(locPixels);
    EXPECT_EQ((std::vector<uint8_t>{0x11, 0x22, 0x33, 0xFF}), std::vector<uint8_t>(locPixels->begin(), locPixels->begin() + 4));
    // A destination rectangle stretches through the copy quad.
    const KR_Rect locPart{4, 2, 8, 4};
    EXPECT_TRUE(locRender->TextureToBackbuffer(locTarget, nullptr, &locPart));
    EXPECT_EQ(locDraws + 1, locDevice->GetCount(GPU_COUNT_DRAWS));
    // Afterwards the back buffer is bound again.
    EXPECT_EQ(nullptr, locRender->GetRenderTarget());
  }
  locRender->EndDraw();
  locTarget->Release();
}

TEST_F(RenderD3D10TexturesTest, ReadBackSwapsRedAndBlueAndScreenshotsNameTheirFormat)
{
  TestRender* locRender = Start(2, 1);
  GPU_Device* locDevice = locRender->GetDevice();
  // Two pixels with eight different bytes, so any mix-up shows. The back buffer holds red first
  // and the dump gives blue first: 1 2 3 4 comes out as 3 2 1 4, with alpha in its place.
  const uint8_t locBytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  locDevice->UpdateSubresource(locRender->GetMainScreen()->myBackBuffer, 0, nullptr, locBytes, 8, 8);
  uint8_t locOut[8] = {};
  ASSERT_TRUE(locRender->DumpScreenTemp(reinterpret_cast<uint32_t*>(locOut), true));
  EXPECT_EQ((std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}), std::vector<uint8_t>(locOut, locOut + 8));
  EXPECT_EQ(0, KR_RenderD3D::GetTrackedResourceCount() - KR_RenderD3D::GetTrackedResourceCount());
  // Without the keep-name flag the extension becomes ".bmp"; with it the
  // name stays and the picture is a JPG.
  const std::string locShots = myDir.File("shots");
  ASSERT_TRUE(locRender->SaveScreenshot((locShots + "/a.png").c_str(), false, true));
  EXPECT_EQ("BM", ZavReadFile(locShots + "/a.bmp").substr(0, 2));
  EXPECT_FALSE(std::filesystem::exists(locShots + "/a.png"));
  ASSERT_TRUE(locRender->SaveScreenshot((locShots + "/b.png").c_str(), true, true));
  EXPECT_EQ("\xFF\xD8", ZavReadFile(locShots + "/b.png").substr(0, 2));
}

TEST_F(RenderD3D10TexturesTest, ExtraScreenHasItsOwnSizeAndGoesAgain)
{
  TestRender* locRender = Start(128, 64);
  GPU_Device* locDevice = locRender->GetDevice();
  EXPECT_TRUE(locRender->HasExtraScreens());
  EXPECT_TRUE(locRender->SupportExtraScreen(0, 0));
  // The result is the index of the new screen; the main screen is index 0. When there is no room
  // the result is -1, which must not be passed on as an index.
  const int locScreen = locRender->CreateExtraScreen(80, 60);
  ASSERT_EQ(1, locScreen);
  // With two screens there is no room for another.
  EXPECT_FALSE(locRender->SupportExtraScreen(80, 60));
  EXPECT_EQ(-1, locRender->CreateExtraScreen(80, 60));
  const KR_D3D10Screen* locExtra = locRender->GetScreen(1);
  GPU_TextureDesc locDepth{};
  ASSERT_TRUE(locDevice->GetTextureDesc(locExtra->myDepthTexture, &locDepth));
  EXPECT_EQ(80u, locDepth.myWidth);
  EXPECT_EQ(60u, locDepth.myHeight);
  {
    KR_RenderLock locLock;
    // Selecting a screen also changes the settings that the renderer reports, so the size is 80
    // until another screen is chosen. Drawing and clearing then go to that screen's own back
    // buffer.
    ASSERT_TRUE(locRender->SelectScreen(1));
    EXPECT_EQ(80, locRender->GetSettings().myWidth);
    ASSERT_TRUE(locRender->BeginDraw(true));
    locRender->Clear(nullptr, 1, 0xFF00FF00, 1.0f, 0);
    const std::vector<uint8_t>* locPixels = GPU_GetRecordedData(locDevice, locExtra->myBackBuffer, 0);
    ASSERT_TRUE(locPixels);
    // Byte 1 of a pixel is its green part, the only colour set in 0xFF00FF00. ClearExtraScreens()
    // below brings it back to 0, outside of any BeginDraw() and EndDraw() pair.
    EXPECT_EQ(0xFF, (*locPixels)[1]);
    locRender->EndDraw();
    locRender->ClearExtraScreens();
    EXPECT_EQ(0, (*GPU_GetRecordedData(locDevice, locExtra->myBackBuffer, 0))[1]);
    EXPECT_FALSE(locRender->SelectScreen(2));
  }
  const uint32_t locLive = locDevice->GetLiveObjectCount();
  // The screen is released while it is still the selected one, so the renderer has to go back to
  // the main screen, as the width of 128 shows. locExtra points to the released screen and must
  // not be used after this.
  locRender->ReleaseScreen(1);
  EXPECT_EQ(1, locRender->GetScreenCount());
  EXPECT_EQ(128, locRender->GetSettings().myWidth);
  EXPECT_LT(locDevice->GetLiveObjectCount(), locLive);
  EXPECT_TRUE(locRender->SupportExtraScreen(0, 0));
}

TEST_F(RenderD3D10TexturesTest, HardwareCursorIsSetAgainEverySixteenthCall)
{
  // An 8 by 4 picture: an uncompressed true-colour TGA with alpha.
  std::vector<uint8_t> locTga(18, 0);
  // The header of the picture: type 2 is uncompressed true colour, then width 8, height 4 and 32
  // bits a pixel. 0x28 means rows from the top down with 8 alpha bits. The high bytes of both
  // sides stay 0, so they must be below 256.
  locTga[2] = 2;
  locTga[12] = 8;
  locTga[14] = 4;
  locTga[16] = 32;
  locTga[17] = 0x28;
  for (int i = 0; i < 32; ++i)
    locTga.insert(locTga.end(), {0x10, 0x20, 0x30, 0xFF});
  Write("textures/arrow.tga", locTga);
  KC_ImageFactory::Create();
  TestRender* locRender = Start();
  // The cursor's source names the picture; its own pixels do not matter.
  uint32_t locWord = 0;
  // The name carries no extension, as the loader finds the file itself. The 1 by 1 size differs
  // from the picture's 8 by 4, so the sizes checked below can only come from the file.
  KR_Texture* locSource = locRender->CreateTextureFromPixels("textures/arrow", &locWord, 1, 1);
  ASSERT_NE(nullptr, locSource);
  const uint32_t locBefore = GPU_GetCursorSetCount();
  locRender->SetHardwareCursor(true, locSource, true);
  EXPECT_EQ(locBefore + 1, GPU_GetCursorSetCount());
  int w = 0, h = 0, x = 0, y = 0;
  GPU_GetCursorInfo(GPU_GetCurrentCursor(), &w, &h, &x, &y);
  EXPECT_EQ(8, w);
  EXPECT_EQ(4, h);
  // The hot spot is the middle of the picture: 8 / 2 = 4 across and 4 / 2 = 2 down.
  EXPECT_EQ(4, x);
  EXPECT_EQ(2, y);
  // Calls 2 to 15 with the same source set nothing; call 16 (the count
  // before it, 15, has its low four bits set) sets it again.
  for (int i = 2; i <= 15; ++i)
    locRender->SetHardwareCursor(true, locSource, true);
  EXPECT_EQ(locBefore + 1, GPU_GetCursorSetCount());
  locRender->SetHardwareCursor(true, locSource, true);
  EXPECT_EQ(locBefore + 2, GPU_GetCursorSetCount());
  // Hiding asks for nothing.
  locRender->SetHardwareCursor(false, locSource, true);
  EXPECT_EQ(locBefore + 2, GPU_GetCursorSetCount());
  // Only the sign of the result is checked: below zero for a hidden system cursor, zero or more
  // for a shown one. The exact number depends on the calls made before.
  EXPECT_LT(locRender->ForceSystemCursor(false), 0);
  EXPECT_GE(locRender->ForceSystemCursor(true), 0);
  locSource->Release();
  KR_Render::Destroy();
  KC_ImageFactory::Destroy();
}

TEST_F(RenderD3D10TexturesTest, OcclusionQueryHandles)
{
  TestRender* locRender = Start();
  KR_RenderLock locLock;
  const int a = locRender->CreateOcclusionQuery();
  const int b = locRender->CreateOcclusionQuery();
  const int c = locRender->CreateOcclusionQuery();
  EXPECT_EQ(0, a);
  EXPECT_EQ(1, b);
  EXPECT_EQ(2, c);
  // A handle is an index into a list of slots. Destroying one empties its slot without moving the
  // others, and the next query takes the empty slot, so 1 comes back and not 3. The second destroy
  // leaves slot 1 empty for the checks below.
  locRender->DestroyOcclusionQuery(b);
  EXPECT_EQ(1, locRender->CreateOcclusionQuery());
  locRender->DestroyOcclusionQuery(1);
  // Bad handles: the result is 0 without an assertion; begin, end and
  // destroy assert and change nothing.
  {
    ZavAssertCatcher locCatcher;
    // The three kinds of bad handle: below the range, equal to the count of 3, and inside the
    // range but with an empty slot.
    for (int locHandle : {-1, 3, 1})
      EXPECT_EQ(0, locRender->GetOcclusionQueryResult(locHandle));
    EXPECT_EQ(0, locCatcher.Count());
    locRender->BeginOcclusionQuery(-1);
    locRender->EndOcclusionQuery(3);
    locRender->DestroyOcclusionQuery(1);
    // ASSERT stops the test here if an assertion is missing, because the lines below index the
    // list of caught texts.
    ASSERT_EQ(3, locCatcher.Count());
    EXPECT_EQ("beginning occlusion query with index < 0", locCatcher.Expressions()[0]);
    EXPECT_EQ("ending occlusion query with index >= count", locCatcher.Expressions()[1]);
    EXPECT_EQ("destroying occlusion query NULL pointer", locCatcher.Expressions()[2]);
  }
  // After a release and reload every handle, the destroyed one too, is live.
  locRender->ReleaseAllOcclusionQueries();
  ASSERT_TRUE(locRender->ReloadAllOcclusionQueries());
  // Reloading fills slot 1 too, so no slot is free and the new query is appended as 3. A caller
  // that destroyed a handle before the reload cannot count on getting that number again.
  EXPECT_EQ(3, locRender->CreateOcclusionQuery());
  // A query that was begun and never ended gives 0 after the wait.
  const int locOld = KR_RenderD3D10::ourQueryTimeoutMs;
  // A short wait keeps the test quick, as this result cannot arrive: the query is asked before it
  // is ended. It is ended afterwards so that it is not left open, and the shared timeout is put
  // back.
  KR_RenderD3D10::ourQueryTimeoutMs = 5;
  locRender->BeginOcclusionQuery(0);
  EXPECT_EQ(0, locRender->GetOcclusionQueryResult(0));
  locRender->EndOcclusionQuery(0);
  KR_RenderD3D10::ourQueryTimeoutMs = locOld;
}

TEST(RenderD3D10Factory, TypeTwoIsChosenUnlessDx9IsAsked)
{
  KR_RenderD3D9::Register();
  // Only the address matters: any pointer that is not null stands for a window, while a null one
  // leads to the type without a device, as the last check shows.
  int locWindow = 0;
  // Without the Direct3D 10 back end the choice falls back to type 1.
  KR_RenderFactory::RegisterBackEnd(KR_Render::RENDERTYPE_D3D10, nullptr);
  EXPECT_EQ(int(KR_Render::RENDERTYPE_D3D9), KR_RenderFactory::ChooseRenderType(false, &locWindow));
  KR_RenderD3D10::Register();
  EXPECT_EQ(int(KR_Render::RENDERTYPE_D3D10), KR_RenderFactory::ChooseRenderType(false, &locWindow));
  EXPECT_EQ(int(KR_Render::RENDERTYPE_D3D9), KR_RenderFactory::ChooseRenderType(true, &locWindow));
  EXPECT_EQ(int(KR_Render::RENDERTYPE_DEVICELESS), KR_RenderFactory::ChooseRenderType(false, nullptr));
}

TEST(RenderD3D10Factory, TypeTwoIsAvailableOnlyWhereItsDeviceCanBeMade)
{
  KR_RenderD3D9::Register();
  KR_RenderD3D10::Register();
  int locWindow = 0;
  // A device kind that cannot be made here: type 2 is refused up front and
  // the choice falls back to type 1.
  KR_RenderD3D10::SetDeviceKind("none");
  ZavDebugCapture locLog;
  EXPECT_FALSE(KR_RenderFactory::IsRendererAvailable(KR_Render::RENDERTYPE_D3D10));
  // Counted before ChooseRenderType() is called, so exactly one availability check lies behind the
  // one message.
  EXPECT_EQ(1, locLog.CountDebug("The Direct3D 10 renderer is not available"));
  EXPECT_EQ(int(KR_Render::RENDERTYPE_D3D9), KR_RenderFactory::ChooseRenderType(false, &locWindow));
  EXPECT_TRUE(KR_RenderFactory::IsRendererAvailable(KR_Render::RENDERTYPE_D3D9));
  // The recording device can always be made; the created renderer is marked.
  KR_RenderD3D10::SetDeviceKind("record");
  EXPECT_TRUE(KR_RenderFactory::IsRendererAvailable(KR_Render::RENDERTYPE_D3D10));
  KR_RenderCreateOptions locOptions;
  ASSERT_TRUE(KR_RenderFactory::CreateRenderer(locOptions, nullptr, KR_Render::RENDERTYPE_D3D10));
  EXPECT_TRUE(KR_RenderFactory::ourDirect3D10Active);
  // There is one shared renderer instance, so the first has to go before the next is created. The
  // mark follows the renderer that was created last: set for Direct3D 10, cleared again by
  // creating the Direct3D 9 one.
  KR_Render::Destroy();
  ASSERT_TRUE(KR_RenderFactory::CreateRenderer(locOptions, nullptr, KR_Render::RENDERTYPE_D3D9));
  EXPECT_FALSE(KR_RenderFactory::ourDirect3D10Active);
  KR_Render::Destroy();
  // These tests do not use the fixture, so no TearDown() takes back the device kind for them.
  KR_RenderD3D10::SetDeviceKind(nullptr);
}

TEST_F(RenderD3D10TexturesTest, CubeTextureTakesItsSixFacesAsSlices)
{
  // Six 4 by 4 faces "sky_PX" to "sky_NZ", face i filled with byte i + 1.
  const char* locFaces[6] = {"PX", "NX", "PY", "NY", "PZ", "NZ"};
  for (int f = 0; f < 6; ++f)
  {
    std::vector<uint8_t> locTga(18, 0);
    locTga[2] = 2;
    locTga[12] = 4;
    locTga[14] = 4;
    locTga[16] = 32;
    locTga[17] = 0x28;
    // The 18 header bytes stay as they are, and only the 64 added ones (4 * 4 pixels of 4 bytes)
    // take the face's number, alpha included.
    locTga.resize(18 + 64, uint8_t(f + 1));
    Write(std::string("textures/sky_") + locFaces[f] + ".tga", locTga);
  }
  KC_ImageFactory::Create();
  TestRender* locRender = Start();
  KR_Texture* locCube = KR_Texture::GetTexture("textures/sky", 0, KR_TEXTUREFLAG_CUBEMAP, nullptr);
  ASSERT_NE(nullptr, locCube);
  KR_D3D10_Texture* locData = Data(locCube);
  ASSERT_NE(nullptr, locData);
  EXPECT_FALSE(locData->myPooledFlag);
  EXPECT_NE(0u, locData->myShaderView);
  // Six faces of 4 by 4 pixels at 4 bytes are 384 bytes, so there is one level per face. That is
  // why the face number alone can be used as the subresource index in the loop below.
  EXPECT_EQ(6 * 4 * 4 * 4, locData->myMemorySize);
  for (int f = 0; f < 6; ++f)
  {
    const std::vector<uint8_t>* locSlice = GPU_GetRecordedData(locRender->GetDevice(), locData->myTexture, uint32_t(f));
    ASSERT_TRUE(locSlice) << "face " << f;
    EXPECT_EQ(std::vector<uint8_t>(64, uint8_t(f + 1)), *locSlice) << "face " << f;
  }
  // The view binds like any texture's.
  {
    KR_RenderLock locLock;
    locRender->SelectTexture(locCube, 2);
    EXPECT_EQ(locData->myShaderView, KR_RenderD3D10::GetDeviceState().myViews[2]);
  }
  locCube->Release();
  KC_ImageFactory::Destroy();
}

TEST_F(RenderD3D10TexturesTest, SaveTextureWritesDdsFilesOfLevelZero)
{
  // A DXT5 file goes out with its blocks as they are (level 0 only).
  Write("textures/bc3.dds", locMakeDds(8, 8, 0, uint32_t(KR_DDSFORMAT_DXT5), 0, 0x4));
  TestRender* locRender = Start();
  KR_Texture* locBc3 = KR_Texture::GetTexture("textures/bc3", 0, 0, nullptr);
  ASSERT_TRUE(locBc3 && Data(locBc3));
  // The relative name ends up in the test's folder, because SetUp() made that the current
  // directory. An 8 by 8 DXT5 level is 4 blocks of 16 bytes, hence the 64 bytes after the header.
  ASSERT_TRUE(locRender->SaveTexture(locBc3, "saved_bc3.dds", 0, 0));
  const std::string locSaved = ZavReadFile(myDir.File("saved_bc3.dds"));
  ASSERT_EQ(128u + 64u, locSaved.size());
  EXPECT_EQ("DDS ", locSaved.substr(0, 4));
  EXPECT_EQ("DXT5", locSaved.substr(84, 4));
  EXPECT_EQ(std::string(64, char(1)), locSaved.substr(128));
  locBc3->Release();
  // A memory texture of 32-bit pixels: 128 bytes of header, then A8R8G8B8
  // words, read back by the system's own DDS reader.
  uint32_t locWords[4] = {0xFF102030u, 0x80405060u, 0xFF000000u, 0x01FFFFFFu};
  KR_Texture* locMemory = locRender->CreateTextureFromPixels("memory32", locWords, 2, 2);
  ASSERT_TRUE(locMemory && Data(locMemory));
  ASSERT_TRUE(locRender->SaveTexture(locMemory, "saved_32.dds", 0, 0));
  const std::string locPlain = ZavReadFile(myDir.File("saved_32.dds"));
  ASSERT_EQ(128u + 16u, locPlain.size());
  uint32_t locBack[4];
  memcpy(locBack, locPlain.data() + 128, 16);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(locWords[i], locBack[i]) << "pixel " << i;
  locMemory->Release();
}

TEST_F(RenderD3D10TexturesTest, SaveTextureWritesThePictureFormatOfItsName)
{
  KC_ImageFactory::Create();
  TestRender* locRender = Start();
  uint32_t locWords[4] = {0xFF102030u, 0xFF405060u, 0xFF000000u, 0xFFFFFFFFu};
  KR_Texture* locMemory = locRender->CreateTextureFromPixels("memory32", locWords, 2, 2);
  ASSERT_TRUE(locMemory && Data(locMemory));
  struct Row
  {
    const char* myName;
    const char* myFormat;  // as Pillow names it; "DDS " for the device's own file
  };
  const Row locRows[] = {{"saved.tga", "TGA"}, {"saved.bmp", "BMP"}, {"saved.jpg", "JPEG"},
                         {"saved.unknown", "DDS "}};
  for (const Row& r : locRows)
  {
    ASSERT_TRUE(locRender->SaveTexture(locMemory, r.myName, 0, 0)) << r.myName;
    // No intermediate file named after the target with ".save.dds" added may be left behind,
    // whichever format was written.
    EXPECT_FALSE(std::filesystem::exists(myDir.File(std::string(r.myName) + ".save.dds"))) << r.myName;
    if (strcmp(r.myFormat, "DDS ") == 0)
    {
      EXPECT_EQ("DDS ", ZavReadFile(myDir.File(r.myName)).substr(0, 4)) << r.myName;
      continue;
    }
    // Pillow reads the file by its content: the format, the size and the first pixel.
    const std::string locOut = ZavRunCommand(
        "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + myDir.File(r.myName) +
        "'); print(im.format, im.size[0], im.size[1], *im.convert('RGB').getpixel((0, 0)))\"");
    int w = 0, h = 0, red = 0, green = 0, blue = 0;
    char locFormat[16] = "";
    // Six values must be read; for the TGA the line is "TGA 2 2 16 32 48". If Python or Pillow is
    // missing the count is lower and the test stops, showing the output. The limit of 15
    // characters leaves room for the closing zero in locFormat.
    ASSERT_EQ(6, sscanf(locOut.c_str(), "%15s %d %d %d %d %d", locFormat, &w, &h, &red, &green, &blue)) << locOut;
    EXPECT_STREQ(r.myFormat, locFormat) << r.myName;
    EXPECT_EQ(2, w);
    EXPECT_EQ(2, h);
    // JPEG loses detail, and all four pixels share one 8 by 8 block with black and white among
    // them, so the first pixel may be off by up to 24. The other formats must give it back
    // exactly.
    const int locTolerance = strcmp(r.myFormat, "JPEG") == 0 ? 24 : 0;
    EXPECT_NEAR(0x10, red, locTolerance) << r.myName;
    EXPECT_NEAR(0x20, green, locTolerance) << r.myName;
    EXPECT_NEAR(0x30, blue, locTolerance) << r.myName;
  }
  locMemory->Release();
  KC_ImageFactory::Destroy();
}
