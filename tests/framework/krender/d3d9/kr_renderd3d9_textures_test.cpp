/*
 * Exercises the D3D9 renderer's texture handling, device set-up, screenshots, resource statistics
 * and hardware cursor, and checks the results through the Gpu9 query functions. A typical test
 * installs an adapter table, creates and initialises the renderer singleton, makes textures by
 * name, and then reads back texels, bindings, states or logged errors. The adapter table, the
 * texture format pair, the caps file name and the renderer itself are shared by the whole process,
 * so the fixture puts them back after a test. A changed table is normally followed by a new
 * renderer, because set-up is where most capabilities are read.
 */
#include "kr_renderd3d9.h"

#include "gpu9_device.h"
#include "gpu_cursor.h"
#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_renderlock.h"
#include "kr_expvariabletable.h"
#include "kr_texture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  // Holds the start and clean-up common to the tests, plus static helpers that build textures and
  // read single texels. A test that needs special capabilities installs its table before it calls
  // Start, or destroys the renderer and starts again.
  class RenderD3D9Textures : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // A null table with count 0 drops adapters an earlier test installed.
      Gpu9_SetAdapterTable(nullptr, 0);
      KR_RenderD3D9::SetCapsFileName(myDir.File("krendercaps.txt").c_str());
    }
    void TearDown() override
    {
      // The renderer goes first, while the settings it was made under still stand. The static
      // settings below outlive it and would otherwise carry over into the next test.
      KR_Render::Destroy();
      KR_RenderD3D9::SetCapsFileName(nullptr);
      KR_RenderD3D9::SetTextureFormats(GPU9_FMT_X8R8G8B8, GPU9_FMT_A8R8G8B8);
      Gpu9_SetAdapterTable(nullptr, 0);
    }

    // Runs Create and Init for a windowed 32-bit device with a stencil buffer. It uses EXPECT
    // because the ASSERT macros need a function returning void, so after a failure the caller
    // still gets the pointer, which may be null.
    KR_RenderD3D9* Start(int aWidth = 64, int aHeight = 32)
    {
      EXPECT_TRUE(KR_RenderD3D9::Create(nullptr, nullptr));
      KR_RenderSettings locSettings;
      locSettings.myWidth = aWidth;
      locSettings.myHeight = aHeight;
      locSettings.myColorDepth = 32;
      locSettings.myFullscreen = false;
      locSettings.myStencilBuffer = true;
      KR_RenderD3D9* locRender = KR_RenderD3D9::Get();
      EXPECT_TRUE(locRender && locRender->Init(locSettings));
      return locRender;
    }

    // A memory texture of width x height pixels, all aPixel unless given.
    static KR_Texture* MemoryTexture(const char* aName, int aWidth, int aHeight, uint32_t aPixel,
                                     uint32_t someFlags = 0, int aKind = 0)
    {
      // The pixels and the record die when this function returns, so a texture may not keep a
      // pointer to them; GetTexture has to take what it needs during the call.
      std::vector<uint32_t> locPixels(size_t(aWidth) * size_t(aHeight), aPixel);
      KR_TexturePixelData locRecord{aWidth, aHeight, 32, locPixels.data(), 0};
      return KR_Texture::GetTexture(aName, aKind,
                                    KR_TEXTUREFLAG_FROMMEMORY | KR_TEXTUREFLAG_NOMIPMAPS | someFlags, &locRecord);
    }

    static KR_Texture* RenderTarget(const char* aName, int aWidth, int aHeight, int aFormatId, uint32_t someFlags = 0)
    {
      // The pixel pointer is null because a target starts without an image. The last member
      // carries the format id that decides the surface type.
      KR_TexturePixelData locRecord{aWidth, aHeight, 32, nullptr, aFormatId};
      return KR_Texture::GetTexture(aName, 0, KR_TEXTUREFLAG_NOPIXELS | someFlags, &locRecord);
    }

    // The cast from a void pointer is unchecked: it holds only for textures made while the D3D9
    // renderer is active. aTexture must not be null, but the result is null when the texture has
    // no renderer data.
    static KR_D3D9_Texture* Data(const KR_Texture* aTexture)
    {
      return static_cast<KR_D3D9_Texture*>(aTexture->myRenderSpecificData);
    }

    // Steps down by the level's own pitch, not by width times 2, since some tests pad the rows.
    // For x 7 and y 3 the offset is 3 * pitch + 14. memcpy avoids reading a uint16_t through a
    // byte pointer.
    static uint16_t Texel16(Gpu9Texture* aTexture, int x, int y)
    {
      int locPitch = 0;
      const uint8_t* locLevel = Gpu9_GetTextureLevelData(aTexture, 0, 0, &locPitch);
      uint16_t locValue = 0;
      memcpy(&locValue, locLevel + size_t(y) * size_t(locPitch) + size_t(x) * 2, 2);
      return locValue;
    }

    // Same addressing as Texel16 with 4 bytes a pixel. aFace selects a cube face from 0 to 5; a
    // plain texture passes 0.
    static uint32_t Texel32(Gpu9Texture* aTexture, int aFace, int x, int y)
    {
      int locPitch = 0;
      const uint8_t* locLevel = Gpu9_GetTextureLevelData(aTexture, aFace, 0, &locPitch);
      uint32_t locValue = 0;
      memcpy(&locValue, locLevel + size_t(y) * size_t(locPitch) + size_t(x) * 4, 4);
      return locValue;
    }

    // GoogleTest builds a new fixture object for each test, so files written here cannot meet
    // those of another test, and the folder outlasts TearDown.
    ZavTempDir myDir;
  };
}

// The top bits of each channel of 0x80FF8040 (A 0x80, R 0xFF, G 0x80, B 0x40),
// and of an alpha below one half.
TEST(RenderD3D9Convert, SixteenBitFormatsKeepTheTopBitsOfEachChannel)
{
  struct Row
  {
    int myFormat;
    uint32_t myPixel;
    uint16_t myExpected;
  };
  // For 0x80FF8040 in R5G6B5, red 0xFF >> 3 is 31, green 0x80 >> 2 is 32 and blue 0x40 >> 3 is 8.
  // The one-bit alpha is the top bit, so 0x80 gives 1 and 0x7F gives 0: values are cut, not
  // rounded.
  const Row locRows[] = {
    {GPU9_FMT_R5G6B5, 0x80FF8040u, uint16_t(31 << 11 | 32 << 5 | 8)},
    {GPU9_FMT_X1R5G5B5, 0x80FF8040u, uint16_t(31 << 10 | 16 << 5 | 8)},
    {GPU9_FMT_A1R5G5B5, 0x80FF8040u, uint16_t(1 << 15 | 31 << 10 | 16 << 5 | 8)},
    {GPU9_FMT_A1R5G5B5, 0x7FFF8040u, uint16_t(31 << 10 | 16 << 5 | 8)},
    {GPU9_FMT_A4R4G4B4, 0x80FF8040u, uint16_t(8 << 12 | 15 << 8 | 8 << 4 | 4)},
  };
  for (const Row& r : locRows)
  {
    // Two rows of three pixels at a padded pitch: the padding stays untouched.
    const uint32_t locSource[6] = {r.myPixel, r.myPixel, r.myPixel, r.myPixel, r.myPixel, r.myPixel};
    // A row is 3 * 2 = 6 bytes of pixels plus 4 bytes of padding. The 0xEE fill marks the padding,
    // so a write past the sixth byte of the first row shows up.
    uint8_t locOut[2 * 10];
    memset(locOut, 0xEE, sizeof(locOut));
    ASSERT_TRUE(KR_RenderD3D9::ConvertPixels(locSource, 3, 2, r.myFormat, locOut, 10)) << r.myFormat;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
      {
        uint16_t locValue;
        memcpy(&locValue, locOut + y * 10 + x * 2, 2);
        EXPECT_EQ(locValue, r.myExpected) << r.myFormat << " at " << x << "," << y;
      }
    EXPECT_EQ(locOut[6], 0xEE);
  }
  // A 32-bit destination receives the words unchanged, alpha included. A block-compressed format
  // is no valid destination, and the call reports that by returning false.
  uint32_t locOut32[4] = {};
  const uint32_t locSource[2] = {0x11223344u, 0x55667788u};
  EXPECT_TRUE(KR_RenderD3D9::ConvertPixels(locSource, 2, 1, GPU9_FMT_A8R8G8B8, locOut32, 16));
  EXPECT_EQ(locOut32[1], 0x55667788u);
  EXPECT_FALSE(KR_RenderD3D9::ConvertPixels(locSource, 2, 1, GPU9_FMT_DXT1, locOut32, 16));
}

TEST_F(RenderD3D9Textures, MemoryTexturesTakeTheOpaqueOrAlphaFormatAndConvertTo16Bits)
{
  KR_RenderD3D9* locRender = Start();
  // The padding has to be set before the textures are made, so that their levels get a pitch wider
  // than the pixels and a converter that ignores the pitch is caught.
  Gpu9_SetPitchPadding(locRender->GetDevice(), 6);
  KR_RenderD3D9::SetTextureFormats(GPU9_FMT_R5G6B5, GPU9_FMT_A4R4G4B4);
  // 32-bit memory pixels carry alpha: the alpha format.
  KR_Texture* locAlpha = MemoryTexture("alpha16", 8, 4, 0x80FF8040u);
  ASSERT_TRUE(locAlpha);
  EXPECT_EQ(Data(locAlpha)->myFormat, GPU9_FMT_A4R4G4B4);
  // Texel (7, 3) is the last one of the 8 x 4 image, so it is right only if the conversion stepped
  // through all rows and columns correctly.
  EXPECT_EQ(Texel16(Data(locAlpha)->myTexture, 7, 3), uint16_t(8 << 12 | 15 << 8 | 8 << 4 | 4));
  // Memory textures count their real size as the compressed estimate.
  EXPECT_EQ(Data(locAlpha)->myCompressedBytes, 8 * 4 * 2);
  // A 24-bit DDS file is opaque: the opaque format.
  const std::filesystem::path locOldFolder = std::filesystem::current_path();
  // GetTexture below receives a bare name without folder or extension, so the file is looked for
  // from the working folder.
  std::filesystem::current_path(myDir.Path());
  // Restores the working folder even when an ASSERT leaves the body early. It runs before the
  // fixture is destroyed, so the process is no longer inside the temporary folder when that goes
  // away.
  struct FolderBack
  {
    std::filesystem::path myFolder;
    ~FolderBack() { std::filesystem::current_path(myFolder); }
  } locFolderBack{locOldFolder};
  // A DDS file starts with 4 bytes of magic and a 124-byte header, 128 in all. The 8 x 4 pixels of
  // 3 bytes add 96.
  std::vector<uint8_t> locDds(128 + 8 * 4 * 3, 0);
  // Pairs of byte offset and value, patched into the zeroed header. Height (offset 12) comes
  // before width (offset 16); offset 88 is the bit count, followed by the red, green and blue
  // masks.
  const uint32_t locHeader[][2] = {{4, 124}, {8, 0x1007}, {12, 4}, {16, 8}, {76, 32}, {80, 0x40}, {88, 24},
                                   {92, 0xFF0000}, {96, 0xFF00}, {100, 0xFF}, {108, 0x1000}};
  memcpy(locDds.data(), "DDS ", 4);
  for (const auto& f : locHeader)
    memcpy(&locDds[f[0]], &f[1], 4);
  for (size_t i = 128; i < locDds.size(); i += 3)
    locDds[i] = 0x40, locDds[i + 1] = 0x80, locDds[i + 2] = 0xFF;  // blue, green, red
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // GetTexture opens the file.
  std::ofstream("opaque24.dds", std::ios::binary)
    .write(reinterpret_cast<const char*>(locDds.data()), std::streamsize(locDds.size()));
  KR_Texture* locOpaque = KR_Texture::GetTexture("opaque24", 0, 0, nullptr);
  ASSERT_TRUE(locOpaque);
  EXPECT_EQ(Data(locOpaque)->myFormat, GPU9_FMT_R5G6B5);
  EXPECT_EQ(Texel16(Data(locOpaque)->myTexture, 7, 3), uint16_t(31 << 11 | 32 << 5 | 8));
  // A texture from a file is counted at half a byte per pixel, here 16 bytes, although its 16-bit
  // level really takes 64. This is where it differs from the memory texture above.
  EXPECT_EQ(Data(locOpaque)->myCompressedBytes, 8 * 4 / 2);
  // The format pair is read when a texture is made: textures already loaded keep their format, and
  // only the next one takes the new pair.
  KR_RenderD3D9::SetTextureFormats(GPU9_FMT_X8R8G8B8, GPU9_FMT_A8R8G8B8);
  KR_Texture* locDefault = KR_Texture::GetTexture("opaque24b", 0, 0, nullptr);
  EXPECT_EQ(locDefault, nullptr);  // no such file
  locDefault = MemoryTexture("alpha32", 8, 4, 0x80FF8040u);
  ASSERT_TRUE(locDefault);
  EXPECT_EQ(Data(locDefault)->myFormat, GPU9_FMT_A8R8G8B8);
  EXPECT_EQ(locDefault->GetExtra(), 87);
  EXPECT_EQ(Texel32(Data(locDefault)->myTexture, 0, 7, 3), 0x80FF8040u);
  for (KR_Texture* t : {locOpaque, locAlpha, locDefault})
    t->Release();
}

TEST_F(RenderD3D9Textures, RenderTargetsTakeTheFormatTheirIdNames)
{
  // One requested format id and what the target must report afterwards. The id read back may
  // differ from the one asked for.
  struct Row
  {
    int myId;
    int myFormat;      // 0: depth only
    int myIdAfter;
    int64_t myBytes;   // of a 16 x 8 target
  };
  // Ids 2 and 6 are rewritten on creation: asking for 2 reports 41, and asking for 6 reports 2. Id
  // 0 resolves to 87, the id of the 32-bit back buffer format. Code that compares GetExtra with
  // the requested id must allow for this.
  const Row locRows[] = {
    {2, GPU9_FMT_R32F, 41, 16 * 8 * 4},
    {6, GPU9_FMT_A32B32G32R32F, 2, 16 * 8 * 16},
    {10, GPU9_FMT_A16B16G16R16F, 10, 16 * 8 * 8},
    {54, GPU9_FMT_R16F, 54, 16 * 8 * 2},
    {85, GPU9_FMT_R5G6B5, 85, 16 * 8 * 2},
    {86, GPU9_FMT_A1R5G5B5, 86, 16 * 8 * 2},
    {87, GPU9_FMT_X8R8G8B8, 87, 16 * 8 * 4},   // the back buffer's 32-bit format
    {0, GPU9_FMT_X8R8G8B8, 87, 16 * 8 * 4},    // the back buffer's format
    {55, 0, 55, 16 * 8 * 2},                   // a D16 depth surface only
    {45, 0, 45, 16 * 8 * 4},                   // a D24X8 depth surface only
  };
  Start();
  int n = 0;
  for (const Row& r : locRows)
  {
    // A name of its own for each row keeps a row from meeting a texture an earlier row registered.
    const std::string locName = "target" + std::to_string(n++);
    KR_Texture* locTarget = RenderTarget(locName.c_str(), 16, 8, r.myId);
    ASSERT_NE(locTarget, nullptr) << r.myId;
    KR_D3D9_Texture* locData = Data(locTarget);
    ASSERT_NE(locData, nullptr) << r.myId;
    // Starts at 0, which is also the value expected in the depth-only rows, where there is no
    // colour format to report.
    int locFormat = 0;
    Gpu9_GetTextureDesc(locData->myTexture, nullptr, nullptr, &locFormat, nullptr, nullptr);
    EXPECT_EQ(locFormat, r.myFormat) << r.myId;
    // A depth surface must exist in exactly the rows without a colour format; having both, or
    // neither, fails.
    EXPECT_EQ(locData->myDepthStencil != nullptr, r.myFormat == 0) << r.myId;
    EXPECT_EQ(locTarget->GetExtra(), r.myIdAfter) << r.myId;
    EXPECT_EQ(locData->myMemoryBytes, r.myBytes) << r.myId;
    locTarget->Release();
  }
  // Floating-point targets need the adapter's support.
  Gpu9Caps locCaps = Gpu9_GetDefaultCaps();
  locCaps.myFloatRenderTargets = false;
  // The table changes while the renderer is running, yet the next target is expected to be
  // refused. Support for floating-point targets is therefore asked for when the target is made,
  // and refusal gives a null texture.
  Gpu9_SetAdapterTable(&locCaps, 1);
  ZavDebugCapture locLog;
  EXPECT_EQ(RenderTarget("floatless", 16, 8, 2), nullptr);
}

TEST_F(RenderD3D9Textures, CubeMapKeepsItsDataOnTheFirstFace)
{
  KR_RenderD3D9* locRender = Start();
  // The device already owns objects of its own after Start, so only the difference to this count
  // says what the cube map added.
  const int64_t locBefore = Gpu9_GetLiveObjectCount(locRender->GetDevice());
  KR_Texture* locCube = MemoryTexture("sky", 16, 16, 0xFF204060u, KR_TEXTUREFLAG_CUBEMAP);
  ASSERT_NE(locCube, nullptr);
  KR_D3D9_Texture* locData = Data(locCube);
  ASSERT_NE(locData, nullptr);
  ASSERT_NE(locData->myCubeTexture, nullptr);
  EXPECT_EQ(locData->myTexture, nullptr);
  EXPECT_TRUE(Gpu9_IsCubeTexture(locData->myCubeTexture));
  // One level, because MemoryTexture asks for no mipmaps; the bytes are therefore six faces of 16
  // * 16 * 4, or 6144.
  EXPECT_EQ(locData->GetLevelCount(), 1);
  EXPECT_EQ(locData->myMemoryBytes, 6 * 16 * 16 * 4);
  // Every face was filled; only the cube itself is a device object.
  for (int f = 0; f < 6; ++f)
    EXPECT_EQ(Texel32(locData->myCubeTexture, f, 15, 15), 0xFF204060u) << f;
  EXPECT_EQ(Gpu9_GetLiveObjectCount(locRender->GetDevice()), locBefore + 1);
  // Selecting must bind the cube object, as myTexture is null for a cube map and binding that
  // would leave the stage empty.
  locRender->SelectTexture(locCube, 2);
  EXPECT_EQ(Gpu9_GetBoundTexture(locRender->GetDevice(), 2), locData->myCubeTexture);
  locCube->Release();
}

TEST_F(RenderD3D9Textures, UpdateRectanglesCopyOnlyTheirRegion)
{
  KR_RenderD3D9* locRender = Start();
  Gpu9_SetPitchPadding(locRender->GetDevice(), 12);
  KR_Texture* locTexture = MemoryTexture("dynamic", 16, 16, 0xFF000000u, KR_TEXTUREFLAG_MASK_800);
  ASSERT_NE(locTexture, nullptr);
  std::vector<uint32_t> locImage(16 * 16);
  // Each pixel's low bits hold its own index, y * 16 + x, so a copy from the wrong row or column
  // shows as a wrong number.
  for (size_t i = 0; i < locImage.size(); ++i)
    locImage[i] = 0xFF000000u | uint32_t(i);
  // Rectangles are x, y, width, height. The first covers columns 4 to 6 and rows 2 to 6, the
  // second the last 2 x 2 corner. The same position is used in the source image and in the
  // texture.
  const KR_Rect locRects[] = {{4, 2, 3, 5}, {14, 14, 2, 2}};
  // The result is the number of bytes copied: 15 + 4 pixels at 4 bytes make 76.
  EXPECT_EQ(locRender->UpdateTextureRects(locTexture, locImage.data(), locRects, 2), (3 * 5 + 2 * 2) * 4);
  Gpu9Texture* t = Data(locTexture)->myTexture;
  EXPECT_EQ(Texel32(t, 0, 4, 2), 0xFF000000u | (2 * 16 + 4));
  EXPECT_EQ(Texel32(t, 0, 6, 6), 0xFF000000u | (6 * 16 + 6));
  EXPECT_EQ(Texel32(t, 0, 7, 6), 0xFF000000u);   // right of the first rectangle
  EXPECT_EQ(Texel32(t, 0, 4, 7), 0xFF000000u);   // below it
  EXPECT_EQ(Texel32(t, 0, 15, 15), 0xFF000000u | 255);
  // A rectangle lock never discards the rest; the whole texture does, once.
  EXPECT_EQ(Gpu9_GetLastLockFlags(t), 0u);
  // A null list with count 0 means the whole texture. Discarding is allowed here because every
  // texel is written again; with a partial update it would lose the texels outside the rectangles.
  EXPECT_EQ(locRender->UpdateTextureRects(locTexture, locImage.data(), nullptr, 0), 16 * 16 * 4);
  EXPECT_EQ(Gpu9_GetLastLockFlags(t), uint32_t(GPU9_LOCK_DISCARD));
  EXPECT_EQ(Texel32(t, 0, 7, 6), 0xFF000000u | (6 * 16 + 7));
  // A rectangle outside the texture is refused with a logged error.
  ZavDebugCapture locLog;
  // Columns 10 to 17 pass the edge at 16. The rectangle is not clipped: nothing is copied and the
  // byte count is 0.
  const KR_Rect locOutside = {10, 10, 8, 8};
  EXPECT_EQ(locRender->UpdateTextureRects(locTexture, locImage.data(), &locOutside, 1), 0);
  EXPECT_EQ(locLog.CountErrors("lies outside texture"), 1);
  locTexture->Release();
}

TEST_F(RenderD3D9Textures, CopiesBetweenTheBackBufferAndTextures)
{
  KR_RenderD3D9* locRender = Start(32, 16);
  KR_Texture* locTarget = RenderTarget("copytarget", 32, 16, 87);
  // Only the extra flag separates this target from the one above, and it is what makes the CPU
  // lock succeed here and fail on the other at the end.
  KR_Texture* locReadable = RenderTarget("readable", 32, 16, 87, KR_TEXTUREFLAG_NOPIXELS2);
  ASSERT_TRUE(locTarget && locReadable);
  const KR_Rect locLeft = {0, 0, 16, 16};
  // The order matters: blue over everything, then red over the left half. The other way round the
  // whole buffer would be blue.
  locRender->Clear(nullptr, 1, 0xFF0000FFu, 1.0f, 0);
  locRender->Clear(&locLeft, 1, 0xFFFF0000u, 1.0f, 0);
  // The back buffer's left half, stretched over the whole target.
  ASSERT_TRUE(locRender->BackbufferToTexture(locTarget, &locLeft, nullptr));
  // The destination comes first, the source second.
  ASSERT_TRUE(locRender->CopyTexture(locReadable, locTarget));
  void* locPixels = nullptr;
  int locPitch = 0;
  ASSERT_TRUE(locRender->LockTextureForCpu(locReadable, &locPixels, &locPitch));
  // Pixel 31 ends row 0, so the pitch is not needed to reach it. That column was blue in the back
  // buffer and is red here only because the 16-pixel half was stretched to 32.
  EXPECT_EQ(static_cast<const uint32_t*>(locPixels)[31], 0xFFFF0000u);
  locRender->UnlockTextureForCpu(locReadable);
  // Back again into the right half of the back buffer.
  const KR_Rect locRight = {16, 0, 16, 16};
  // The right half was still blue, so a red pixel 31 on the screen proves this copy and its
  // destination rectangle.
  ASSERT_TRUE(locRender->TextureToBackbuffer(locTarget, nullptr, &locRight));
  std::vector<uint32_t> locScreen(32 * 16);
  ASSERT_TRUE(locRender->DumpScreenTemp(locScreen.data(), true));
  EXPECT_EQ(locScreen[31], 0xFFFF0000u);
  // A render target cannot be read by the CPU directly.
  ZavDebugCapture locLog;
  EXPECT_FALSE(locRender->LockTextureForCpu(locTarget, &locPixels, &locPitch));
  locTarget->Release();
  locReadable->Release();
}

TEST_F(RenderD3D9Textures, SaveTextureWritesRenderTargetsAsPicturesAndOthersAsDds)
{
  // The picture writer needs the image factory, a singleton that may already exist from an earlier
  // test; it is created only when absent.
  ASSERT_TRUE(KC_ImageFactory::GetInstance() || KC_ImageFactory::Create());
  KR_RenderD3D9* locRender = Start(100, 50);
  Gpu9_SetPitchPadding(locRender->GetDevice(), 24);
  KR_Texture* locTarget = RenderTarget("savetarget", 100, 50, 87);
  ASSERT_NE(locTarget, nullptr);
  // Clear acts on the current target, so the texture is bound, filled and then replaced by the
  // back buffer before it is saved.
  ASSERT_TRUE(locRender->SetRenderTarget(locTarget, true, 0));
  locRender->Clear(nullptr, 1, 0xFF3366CCu, 1.0f, 0);
  locRender->SetRenderTarget(nullptr, true, 0);
  // A 100 x 50 target whose rows are padded gives a 100 x 50 picture.
  const std::string locBmp = myDir.File("target.tga");
  {
    // The inner block ends the capture right after the save, and the last logged error becomes the
    // failure message.
    ZavDebugCapture locLog;
    ASSERT_TRUE(locRender->SaveTexture(locTarget, locBmp.c_str(), 0, 0))
      << (locLog.Errors().empty() ? std::string() : locLog.Errors().back());
  }
  std::ifstream locFile(locBmp, std::ios::binary);
  std::vector<uint8_t> locBytes((std::istreambuf_iterator<char>(locFile)), std::istreambuf_iterator<char>());
  // An 18-byte TGA header and 100 * 50 * 3 bytes of pixels. This minimum also guards the fixed
  // indexes read below.
  ASSERT_GE(locBytes.size(), 18u + 100u * 50u * 3u);
  EXPECT_EQ(locBytes[12] | locBytes[13] << 8, 100);
  EXPECT_EQ(locBytes[14] | locBytes[15] << 8, 50);
  EXPECT_EQ(locBytes[16], 24);
  // Byte 0 of a TGA header is the length of an id field that sits between header and pixels, so
  // the first pixel follows it. The picture has one colour, so the row order does not matter.
  const size_t locOffset = 18u + locBytes[0];
  EXPECT_EQ(locBytes[locOffset + 0], 0xCC);  // blue, green, red
  EXPECT_EQ(locBytes[locOffset + 1], 0x66);
  EXPECT_EQ(locBytes[locOffset + 2], 0x33);
  // With the DDS flag the picture goes to the ".dds" name first.
  ASSERT_TRUE(locRender->SaveTexture(locTarget, myDir.File("target2.tga").c_str(), 1, 1));
  EXPECT_TRUE(std::filesystem::exists(myDir.File("target2.dds")));
  // Other textures are written as a DDS file of their level 0.
  KR_Texture* locPlain = MemoryTexture("plain", 8, 8, 0xFF112233u, 0, KR_Texture::KIND_32BIT);
  ASSERT_NE(locPlain, nullptr);
  const std::string locDds = myDir.File("plain.dds");
  ASSERT_TRUE(locRender->SaveTexture(locPlain, locDds.c_str(), 0, 0));
  std::ifstream locDdsFile(locDds, std::ios::binary);
  std::vector<uint8_t> locDdsBytes((std::istreambuf_iterator<char>(locDdsFile)), std::istreambuf_iterator<char>());
  KR_D3D9DdsLayout locLayout;
  // The renderer's own DDS reader finds the level offset, so this checks that a saved file can be
  // read back, without fixing the header size here.
  ASSERT_TRUE(KR_RenderD3D9::ReadDdsLayout(locDdsBytes.data(), uint32_t(locDdsBytes.size()), "plain", 0, true, -1,
                                           4096, locLayout));
  EXPECT_EQ(locLayout.mySourceWidth, 8);
  EXPECT_EQ(locLayout.myFileBitCount, 32);
  uint32_t locFirst = 0;
  memcpy(&locFirst, &locDdsBytes[locLayout.myLevelOffsets[0]], 4);
  EXPECT_EQ(locFirst, 0xFF112233u);
  locPlain->Release();
  locTarget->Release();
}

namespace
{
  // A value of one type's block of the statistics text.
  int locStat(const std::string& aText, const char* aType, const char* aField)
  {
    // The newline in front keeps TEXTURE from matching inside CUBETEXTURE or VOLUMETEXTURE, and
    // the padding to 14 characters with the newline behind ties the match to a whole heading line.
    const size_t locBlock = aText.find(std::string("\n") + aType + std::string(14 - strlen(aType), ' ') + "\n");
    const size_t locField = aText.find(aField, locBlock);
    if (locBlock == std::string::npos || locField == std::string::npos)
      return -1;
    return std::stoi(aText.substr(locField + 23, 8));
  }
}

TEST_F(RenderD3D9Textures, ResourceStatsListEveryTypeWithItsManagedObjects)
{
  KR_RenderD3D9* locRender = Start();
  KC_String locBefore;
  // Taken before the two textures exist, so that managed objects the renderer made for itself
  // cancel out in the differences below.
  locRender->DumpResourceStats(locBefore);
  KR_Texture* locFirst = MemoryTexture("managed1", 8, 8, 0xFF000000u);
  KR_Texture* locSecond = MemoryTexture("managed2", 16, 8, 0xFF000000u);
  KC_String locText;
  locRender->DumpResourceStats(locText);
  const std::string s = locText.GetString();
  for (const char* locType : {"SURFACE", "VOLUME", "TEXTURE", "VOLUMETEXTURE", "CUBETEXTURE", "VERTEXBUFFER",
                              "INDEXBUFFER"})
    EXPECT_NE(s.find(std::string("-------------------------------\n") + locType + std::string(14 - strlen(locType), ' ') +
                     "\nbThrashing:               false\n"),
              std::string::npos)
      << locType;
  const std::string b = locBefore.GetString();
  EXPECT_EQ(locStat(s, "TEXTURE", "TotalManaged:") - locStat(b, "TEXTURE", "TotalManaged:"), 2);
  EXPECT_EQ(locStat(s, "TEXTURE", "TotalBytes:") - locStat(b, "TEXTURE", "TotalBytes:"), 8 * 8 * 4 + 16 * 8 * 4);
  EXPECT_EQ(locStat(s, "CUBETEXTURE", "TotalManaged:"), 0);
  // 7 blocks, each opened and closed by the separator.
  size_t locSeparators = 0;
  // Going on at p + 1 cannot count a separator twice, because the pattern needs its full run of
  // dashes before the newline.
  for (size_t p = s.find("-------------------------------\n"); p != std::string::npos;
       p = s.find("-------------------------------\n", p + 1))
    ++locSeparators;
  EXPECT_EQ(locSeparators, 14u);
  locFirst->Release();
  locSecond->Release();
  // Without the statistics query nothing is appended.
  KR_Render::Destroy();
  Gpu9Caps locCaps = Gpu9_GetDefaultCaps();
  locCaps.myResourceManagerQuery = false;
  Gpu9_SetAdapterTable(&locCaps, 1);
  locRender = Start();
  KC_String locNone;
  locRender->DumpResourceStats(locNone);
  EXPECT_EQ(locNone.GetLength(), 0);
}

// ---- Device set-up: adapters, full-screen modes, multisample quality ------------------------------

TEST_F(RenderD3D9Textures, AdapterListHoldsTheDistinctModesOfUsableAdapters)
{
  // Three copies of the default adapter, of which two are then spoiled in different ways: one
  // lacks stencil operations, the other has no 32-bit mode.
  Gpu9Caps locAdapters[3] = {Gpu9_GetDefaultCaps(), Gpu9_GetDefaultCaps(), Gpu9_GetDefaultCaps()};
  locAdapters[1].myStencilCaps = 0x0F;  // lacks INVERT and DECR
  locAdapters[2].myModeCount = 1;       // one 16-bit mode: no X8R8G8B8 mode at all
  locAdapters[2].myModes[0] = Gpu9DisplayMode{800, 600, 60, GPU9_FMT_R5G6B5};
  Gpu9_SetAdapterTable(locAdapters, 3);
  ASSERT_TRUE(KR_RenderD3D9::Create(nullptr, nullptr));
  KR_RenderCreateOptions locOptions;
  locOptions.myOptions[0] = true;
  // CreateD3D alone fills the adapter list, so no Init and no device are needed here.
  ASSERT_TRUE(KR_RenderD3D9::Get()->CreateD3D(&locOptions));
  const KR_AdapterList& locList = KR_RenderD3D9::Get()->GetAdapterList();
  ASSERT_EQ(locList.Count(), 1);
  EXPECT_EQ(locList[0].myOrdinal, 0);
  EXPECT_TRUE(locList[0].myFullStencilFlag);
  ASSERT_EQ(locList[0].myDisplayDevices.Count(), 1);
  // 5 sizes at 32 bits (60 and 75 Hz entered once) and 5 at 16 bits.
  const KC_GrowingArray<KR_DisplayMode>& locModes = locList[0].myDisplayDevices[0].myModes;
  ASSERT_EQ(locModes.Count(), 10);
  // Modes are grouped by size, with 32 bits before 16: 640 at 32, 640 at 16, then 800 at 32.
  EXPECT_EQ(locModes[0].myWidth, 640);
  EXPECT_EQ(locModes[0].myBitsPerPixel, 32);
  EXPECT_EQ(locModes[1].myBitsPerPixel, 16);
  EXPECT_EQ(locModes[2].myWidth, 800);
  // Without the stencil option the second adapter counts too.
  locOptions.myOptions[0] = false;
  // A second call builds the list anew instead of adding to it. The count is 2, not 3, because the
  // third adapter still has no 32-bit mode.
  ASSERT_TRUE(KR_RenderD3D9::Get()->CreateD3D(&locOptions));
  EXPECT_EQ(KR_RenderD3D9::Get()->GetAdapterList().Count(), 2);
}

TEST_F(RenderD3D9Textures, FullScreenTakesTheNearestMode)
{
  struct Row
  {
    int myWidth, myHeight, myRefresh, myDepth;
    bool my32BitModes;
    int myExpectedWidth, myExpectedHeight, myExpectedRefresh, myExpectedDepth;
  };
  // The nearest size may be larger or smaller than the request: 1000 x 700 goes up to 1024 x 768,
  // 1300 x 1300 comes down to 1280 x 1024. A refresh rate of 0 stays 0, leaving the choice to the
  // device.
  const Row locRows[] = {
    {1000, 700, 0, 32, true, 1024, 768, 0, 32},
    {1000, 700, 70, 32, true, 1024, 768, 75, 32},   // 75 Hz is nearer 70 than 60
    {1300, 1300, 0, 32, true, 1280, 1024, 0, 32},
    {700, 500, 0, 32, false, 640, 480, 0, 16},      // no 32-bit mode: 16 bits
  };
  for (const Row& r : locRows)
  {
    Gpu9Caps locCaps = Gpu9_GetDefaultCaps();
    if (!r.my32BitModes)
    {
      int n = 0;
      // Packs the 16-bit modes to the front in place. n never runs ahead of i, so no mode is
      // overwritten before it is read.
      for (int i = 0; i < locCaps.myModeCount; ++i)
        if (locCaps.myModes[i].myFormat == GPU9_FMT_R5G6B5)
          locCaps.myModes[n++] = locCaps.myModes[i];
      locCaps.myModeCount = n;
    }
    Gpu9_SetAdapterTable(&locCaps, 1);
    ASSERT_TRUE(KR_RenderD3D9::Create(nullptr, nullptr));
    KR_RenderSettings locSettings;
    locSettings.myWidth = r.myWidth;
    locSettings.myHeight = r.myHeight;
    locSettings.myRefreshRate = r.myRefresh;
    locSettings.myColorDepth = r.myDepth;
    locSettings.myFullscreen = true;
    KR_RenderD3D9* locRender = KR_RenderD3D9::Get();
    ASSERT_TRUE(locRender->Init(locSettings)) << r.myWidth;
    // Init writes the mode it chose back into the settings, so callers must read the size from
    // there and not from their request. The present parameters have to agree.
    EXPECT_EQ(locRender->GetSettings().myWidth, r.myExpectedWidth) << r.myWidth;
    EXPECT_EQ(locRender->GetSettings().myHeight, r.myExpectedHeight) << r.myWidth;
    EXPECT_EQ(locRender->GetSettings().myRefreshRate, r.myExpectedRefresh) << r.myWidth;
    EXPECT_EQ(locRender->GetSettings().myColorDepth, r.myExpectedDepth) << r.myWidth;
    Gpu9PresentParams locParams;
    ASSERT_TRUE(Gpu9_GetPresentParams(locRender->GetDevice(), &locParams));
    EXPECT_FALSE(locParams.myWindowed);
    EXPECT_EQ(locParams.myWidth, r.myExpectedWidth);
    EXPECT_EQ(locParams.myRefreshRate, r.myExpectedRefresh);
    // Each row needs a fresh renderer, since the adapter table is swapped at the top of the loop.
    KR_Render::Destroy();
  }
  // No mode at all: error 24.
  Gpu9Caps locNone = Gpu9_GetDefaultCaps();
  locNone.myModeCount = 0;
  Gpu9_SetAdapterTable(&locNone, 1);
  ASSERT_TRUE(KR_RenderD3D9::Create(nullptr, nullptr));
  KR_RenderSettings locSettings;
  locSettings.myFullscreen = true;
  ZavDebugCapture locLog;
  EXPECT_FALSE(KR_RenderD3D9::Get()->Init(locSettings));
}

TEST_F(RenderD3D9Textures, SampleQualityFollowsTheCsaaLevel)
{
  struct Row
  {
    int mySamples, myCsaa, myLevels;
    int myExpectedSamples, myExpectedQuality;
  };
  // A quality must be below the number of levels offered. Level 16 wants quality 4, which 8 levels
  // allow, but 4 levels offer only 0 to 3 and it falls to 0. Eight samples with level 8 become 4
  // samples at quality 2, and 2 samples get no extra quality.
  const Row locRows[] = {
    {4, 8, 4, 4, 2}, {4, 16, 8, 4, 4}, {4, 16, 4, 4, 0}, {4, 0, 8, 4, 0}, {8, 8, 8, 4, 2}, {2, 8, 8, 2, 0},
  };
  for (const Row& r : locRows)
  {
    Gpu9Caps locCaps = Gpu9_GetDefaultCaps();
    locCaps.myQualityLevels = r.myLevels;
    Gpu9_SetAdapterTable(&locCaps, 1);
    ASSERT_TRUE(KR_RenderD3D9::Create(nullptr, nullptr));
    KR_RenderSettings locSettings;
    locSettings.myWidth = 32;
    locSettings.myHeight = 16;
    locSettings.myFullscreen = false;
    locSettings.myFSAA = r.mySamples;
    locSettings.myCSAALevel = r.myCsaa;
    ZavDebugCapture locLog;
    ASSERT_TRUE(KR_RenderD3D9::Get()->Init(locSettings));
    Gpu9PresentParams locParams;
    ASSERT_TRUE(Gpu9_GetPresentParams(KR_RenderD3D9::Get()->GetDevice(), &locParams));
    EXPECT_EQ(locParams.mySamples, r.myExpectedSamples) << r.mySamples << "/" << r.myCsaa;
    EXPECT_EQ(locParams.mySampleQuality, r.myExpectedQuality) << r.mySamples << "/" << r.myCsaa;
    KR_Render::Destroy();
  }
}

TEST_F(RenderD3D9Textures, SetupSetsTheFixedStatesAndScissorNeedsTheCap)
{
  KR_RenderD3D9* locRender = Start();
  Gpu9Device* locDevice = locRender->GetDevice();
  // NORMALIZENORMALS, SHADEMODE Gouraud, ALPHAFUNC always, COLORVERTEX,
  // the material sources from colour 1, range fog as the adapter has it.
  const int locStates[][2] = {{143, 1}, {9, 2}, {25, 8}, {141, 1}, {29, 0}, {147, 1}, {146, 1}, {48, 1}};
  for (const auto& s : locStates)
    EXPECT_EQ(Gpu9_GetRenderState(locDevice, s[0]), uint32_t(s[1])) << s[0];
  locRender->SetScissor(true, 4, 2, 10, 6);
  int locRect[4] = {};
  Gpu9_GetScissorRect(locDevice, locRect);
  // SetScissor takes position and size, while the device stores edges: 4 + 10 gives right 14, and
  // 2 + 6 gives bottom 8.
  EXPECT_EQ(locRect[2], 14);
  EXPECT_EQ(locRect[3], 8);
  EXPECT_EQ(Gpu9_GetRenderState(locDevice, KR_RenderD3D9::RS_SCISSORTESTENABLE), 1u);
  KR_Render::Destroy();
  Gpu9Caps locCaps = Gpu9_GetDefaultCaps();
  locCaps.myScissorTest = false;
  Gpu9_SetAdapterTable(&locCaps, 1);
  locRender = Start();
  // Without the capability the call has no effect on the state: the test stays off, so drawing is
  // not clipped.
  locRender->SetScissor(true, 4, 2, 10, 6);
  EXPECT_EQ(Gpu9_GetRenderState(locRender->GetDevice(), KR_RenderD3D9::RS_SCISSORTESTENABLE), 0u);
}

TEST_F(RenderD3D9Textures, ScreenshotThroughTheDeviceIsAJpegWhateverTheExtension)
{
  KR_RenderD3D9* locRender = Start(32, 16);
  locRender->Clear(nullptr, 1, 0xFF20C040u, 1.0f, 0);
  // Neither shots nor deep exists in the new temporary folder, so saving has to create the folders
  // on the way.
  const std::string locPath = myDir.File("shots/deep/screen.bmp");
  ASSERT_TRUE(locRender->SaveScreenshot(locPath.c_str(), true, true));
  int locStatus = -1;
  // An independent decoder, Python with Pillow, judges the file, so both must be installed where
  // this runs. It wants a 32 x 16 JPEG whose middle pixel is within 6 of the clear colour per
  // channel, because JPEG is lossy. The exit status is the verdict, and the printed text goes into
  // the failure message.
  const std::string locOutput = ZavRunCommand(
    "/usr/bin/python3 -c \"import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
    "p = im.convert('RGB').getpixel((16, 8))\nprint(im.format, im.size, p)\n"
    "sys.exit(0 if im.format == 'JPEG' and im.size == (32, 16) and max(abs(a - b) for a, b in zip(p, (0x20, 0xC0, 0x40))) <= 6 else 1)\" " +
      locPath + " 2>&1",
    &locStatus);
  EXPECT_EQ(locStatus, 0) << locOutput;
}

// Locking or releasing a texture unbinds it, and only it.
TEST_F(RenderD3D9Textures, LockAndReleaseUnbindOnlyTheirTexture)
{
  KR_RenderD3D9* locRender = Start();
  KR_Texture* locFirst = MemoryTexture("bound1", 8, 8, 0xFF000000u);
  KR_Texture* locSecond = MemoryTexture("bound2", 8, 8, 0xFF000000u);
  ASSERT_TRUE(locFirst && locSecond);
  locRender->SelectTexture(locFirst, 0);
  locRender->SelectTexture(locSecond, 3);
  Gpu9Device* locDevice = locRender->GetDevice();
  void* locPixels = nullptr;
  int locPitch = 0;
  // A successful lock takes the texture off stage 3 and unlocking does not bind it again, so a
  // caller must select it once more before drawing. Stage 0 is left alone.
  ASSERT_TRUE(locRender->LockTexture(locSecond, &locPixels, &locPitch, 0));
  locRender->UnlockTexture(locSecond);
  EXPECT_EQ(Gpu9_GetBoundTexture(locDevice, 0), Data(locFirst)->myTexture);
  EXPECT_EQ(Gpu9_GetBoundTexture(locDevice, 3), nullptr);
  locRender->SelectTexture(locSecond, 3);
  // Frees only the device data: the texture object lives on and still needs its Release below.
  locRender->ReleaseTextureData(locFirst);
  EXPECT_EQ(Gpu9_GetBoundTexture(locDevice, 0), nullptr);
  EXPECT_EQ(Gpu9_GetBoundTexture(locDevice, 3), Data(locSecond)->myTexture);
  locFirst->Release();
  locSecond->Release();
}

// Statistics that never arrive are given up (logged), not waited for for ever.
TEST_F(RenderD3D9Textures, ResourceStatsThatNeverArriveAppendNothing)
{
  KR_RenderD3D9* locRender = Start();
  // Results are held back so that the query stays pending. The dump has to come back by itself,
  // with the string untouched and one logged error.
  Gpu9_HoldQueryResults(locRender->GetDevice(), true);
  KC_String locText;
  ZavDebugCapture locLog;
  locRender->DumpResourceStats(locText);
  Gpu9_HoldQueryResults(locRender->GetDevice(), false);
  EXPECT_EQ(locText.GetLength(), 0);
  EXPECT_EQ(locLog.CountErrors("statistics did not arrive"), 1);
}

TEST_F(RenderD3D9Textures, DepthFormatIsTheFirstTheAdapterTakes)
{
  // The unused tail of myRefused is zero, meaning no further refusals. myStencilAfter is what the
  // settings must say once Init has run.
  struct Row
  {
    bool myStencil;
    int myDisplay;
    int myRefused[4];
    int myExpected;
    bool myStencilAfter;
  };
  // With stencil, D24S8 is tried before D24X4S4. Without it, a 32-bit display prefers D32 and then
  // D24X8, while a 16-bit display prefers D16 and then D32.
  const Row locRows[] = {
    {true, GPU9_FMT_X8R8G8B8, {}, GPU9_FMT_D24S8, true},
    {true, GPU9_FMT_X8R8G8B8, {GPU9_FMT_D24S8}, GPU9_FMT_D24X4S4, true},
    // No stencil format: the stencil is given up, the 32-bit list taken.
    {true, GPU9_FMT_X8R8G8B8, {GPU9_FMT_D24S8, GPU9_FMT_D24X4S4, GPU9_FMT_D15S1}, GPU9_FMT_D32, false},
    {false, GPU9_FMT_X8R8G8B8, {GPU9_FMT_D32}, GPU9_FMT_D24X8, false},
    {false, GPU9_FMT_R5G6B5, {}, GPU9_FMT_D16, false},
    {false, GPU9_FMT_R5G6B5, {GPU9_FMT_D16}, GPU9_FMT_D32, false},
  };
  for (const Row& r : locRows)
  {
    Gpu9Caps locCaps = Gpu9_GetDefaultCaps();
    // The device is windowed, so the display format, not the requested depth, decides which list
    // of depth formats is used.
    locCaps.myDisplayFormat = r.myDisplay;
    memcpy(locCaps.myRefusedDepthFormats, r.myRefused, sizeof(r.myRefused));
    Gpu9_SetAdapterTable(&locCaps, 1);
    ASSERT_TRUE(KR_RenderD3D9::Create(nullptr, nullptr));
    KR_RenderSettings locSettings;
    locSettings.myWidth = 32;
    locSettings.myHeight = 16;
    locSettings.myFullscreen = false;
    locSettings.myStencilBuffer = r.myStencil;
    ASSERT_TRUE(KR_RenderD3D9::Get()->Init(locSettings)) << r.myExpected;
    EXPECT_EQ(KR_RenderD3D9::Get()->GetDepthFormat(), r.myExpected);
    // Giving up the stencil is not an Init failure. The cleared setting is the only sign checked
    // here, so code that relies on stencil must look at it after Init.
    EXPECT_EQ(KR_RenderD3D9::Get()->GetSettings().myStencilBuffer, r.myStencilAfter) << r.myExpected;
    KR_Render::Destroy();
  }
  Gpu9Caps locCaps = Gpu9_GetDefaultCaps();
  // With these four refused, and no stencil asked for, no candidate is left and Init must fail
  // instead of running without a depth buffer.
  const int locAll[4] = {GPU9_FMT_D32, GPU9_FMT_D24X8, GPU9_FMT_D24S8, GPU9_FMT_D16};
  memcpy(locCaps.myRefusedDepthFormats, locAll, sizeof(locAll));
  Gpu9_SetAdapterTable(&locCaps, 1);
  ASSERT_TRUE(KR_RenderD3D9::Create(nullptr, nullptr));
  KR_RenderSettings locSettings;
  locSettings.myFullscreen = false;
  locSettings.myStencilBuffer = false;
  ZavDebugCapture locLog;
  EXPECT_FALSE(KR_RenderD3D9::Get()->Init(locSettings));
}

TEST_F(RenderD3D9Textures, PresentationIntervalFollowsVSyncAndWhatIsOffered)
{
  struct Row
  {
    bool myVSync;
    uint32_t myRefused;
    int myExpected;   // 0: set-up fails with error 24
  };
  // Each wish falls back to the other interval when its own is refused, so VSync on may still end
  // in immediate presentation. Set-up fails only when both are refused.
  const Row locRows[] = {
    {false, 0, GPU9_PRESENT_IMMEDIATE},
    {true, 0, GPU9_PRESENT_ONE},
    {false, GPU9_PRESENT_IMMEDIATE, GPU9_PRESENT_ONE},
    {true, GPU9_PRESENT_ONE, GPU9_PRESENT_IMMEDIATE},
    {false, GPU9_PRESENT_IMMEDIATE | GPU9_PRESENT_ONE, 0},
  };
  for (const Row& r : locRows)
  {
    Gpu9Caps locCaps = Gpu9_GetDefaultCaps();
    locCaps.myRefusedPresentIntervals = r.myRefused;
    Gpu9_SetAdapterTable(&locCaps, 1);
    ASSERT_TRUE(KR_RenderD3D9::Create(nullptr, nullptr));
    KR_RenderSettings locSettings;
    locSettings.myWidth = 32;
    locSettings.myHeight = 16;
    locSettings.myFullscreen = false;
    locSettings.myVSync = r.myVSync;
    // The last error is kept across renderers; without the reset, an error from an earlier row
    // could satisfy the check for this one.
    KR_Error::ResetForTest();
    ZavDebugCapture locLog;
    const bool locMade = KR_RenderD3D9::Get()->Init(locSettings);
    EXPECT_EQ(locMade, r.myExpected != 0) << r.myRefused;
    if (locMade)
    {
      Gpu9PresentParams locParams;
      ASSERT_TRUE(Gpu9_GetPresentParams(KR_RenderD3D9::Get()->GetDevice(), &locParams));
      EXPECT_EQ(locParams.myPresentInterval, r.myExpected) << r.myVSync << "/" << r.myRefused;
    }
    else
      EXPECT_EQ(KR_Error::GetLastError(), 24);
    KR_Render::Destroy();
  }
  // A device without a required capability is refused with error 14.
  Gpu9Caps locCaps = Gpu9_GetDefaultCaps();
  locCaps.myLacksRequiredCaps = true;
  Gpu9_SetAdapterTable(&locCaps, 1);
  ASSERT_TRUE(KR_RenderD3D9::Create(nullptr, nullptr));
  KR_RenderSettings locSettings;
  locSettings.myFullscreen = false;
  KR_Error::ResetForTest();
  ZavDebugCapture locLog;
  EXPECT_FALSE(KR_RenderD3D9::Get()->Init(locSettings));
  EXPECT_EQ(KR_Error::GetLastError(), 14);
  // A refused device must not stay behind half set up: the renderer still exists, but its device
  // pointer is null.
  EXPECT_EQ(KR_RenderD3D9::Get()->GetDevice(), nullptr);
}

TEST_F(RenderD3D9Textures, HardwareCursorIsTheTexturesLevelZero)
{
  KR_RenderD3D9* locRender = Start();
  std::vector<uint32_t> locWords(32 * 32, 0x80102030u);
  // One pixel differs from the rest. The 16 x 16 texture below uses only the first 256 words of
  // the same array.
  locWords[0] = 0xFF405060u;
  KR_Texture* locArrow = locRender->CreateTextureFromPixels("arrow", locWords.data(), 32, 32);
  KR_Texture* locHand = locRender->CreateTextureFromPixels("hand", locWords.data(), 16, 16);
  ASSERT_TRUE(locArrow && locHand);
  // Lives to the end of the body, so it spans all the cursor calls below.
  KR_RenderLock locLock;
  // Centred: the hot spot is (15, 15); the pixels are the level's.
  locRender->SetHardwareCursor(true, locArrow, true);
  GPU_Cursor* locCursor = GPU_GetCurrentCursor();
  ASSERT_NE(locCursor, nullptr);
  // x and y start at -1, values no expected hot spot has, so an untouched output cannot pass.
  int w = 0, h = 0, x = -1, y = -1;
  GPU_GetCursorInfo(locCursor, &w, &h, &x, &y);
  EXPECT_EQ(32, w);
  EXPECT_EQ(32, h);
  EXPECT_EQ(15, x);
  EXPECT_EQ(15, y);
  EXPECT_EQ(locArrow, locRender->GetCursorTexture());
  // The same texture again keeps its cursor; hiding takes it away.
  locRender->SetHardwareCursor(true, locArrow, false);
  EXPECT_EQ(locCursor, GPU_GetCurrentCursor());
  locRender->SetHardwareCursor(false, locArrow, false);
  EXPECT_EQ(nullptr, GPU_GetCurrentCursor());
  // Another texture, not centred: hot spot (0, 0).
  locRender->SetHardwareCursor(true, locHand, false);
  ASSERT_NE(GPU_GetCurrentCursor(), nullptr);
  // x and y still hold 15 from the first cursor, so the zeros expected below must come from this
  // call.
  GPU_GetCursorInfo(GPU_GetCurrentCursor(), &w, &h, &x, &y);
  EXPECT_EQ(16, w);
  EXPECT_EQ(0, x);
  EXPECT_EQ(0, y);
  // The system pointer's counter is forced to the side asked for.
  EXPECT_LT(locRender->ForceSystemCursor(false), 0);
  EXPECT_GE(locRender->ForceSystemCursor(true), 0);
  locArrow->Release();
  locHand->Release();
}
