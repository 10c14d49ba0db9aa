// A bitmap font on the Direct3D 10 renderer over the OpenGL 3.3 device,
// off-screen through EGL and in a window under Xvfb: the page read back from
// the device is the CPU page, whose glyphs Pillow finds at their atlas places
// in the strip; text rendered to an image and copied to the back buffer sits
// at its pixels in the screenshot; a decal surface's atlas read back is the
// image Pillow wrote. Skipped with the reason when EGL or GL 3.3
// (or the X server) is not to be had.
#include "kr_renderd3d10.h"

#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kr_decalmanager.h"
#include "kc_systempaths.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_font.h"
#include "kr_renderlock.h"
#include "kr_surfacehooks.h"
#include "kr_surfaceinstance.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // The page checks need a renderer they can create without a window of their own choosing;
  // deriving from the renderer lets Make set the inherited static members.
  class FontRender : public KR_RenderD3D10
  {
  public:
    // The instance is set before the variable table is created, and CreateD3D and Init are left to
    // the caller. The object is held by ourInstance and ended by KR_Render::Destroy, so the
    // returned pointer must not be deleted or used after that.
    static FontRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      FontRender* locRender = new FontRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

  const int ourWidth = 128;
  const int ourHeight = 64;
  // Where the 20 x 6 text image goes on the back buffer.
  const KR_Rect ourTextPlace{40, 20, 20, 6};

  // The variable must be set: a std::string cannot be built from the null pointer getenv returns
  // otherwise.
  std::string locSourceDir() { return getenv("ZAV_TEST_SOURCE_DIR"); }

  // Binary mode keeps the pixel bytes as they are. The same helper writes the Python scripts.
  void locWriteFile(const std::string& aPath, const void* someBytes, size_t aSize)
  {
    FILE* locFile = fopen(aPath.c_str(), "wb");
    ASSERT_TRUE(locFile);
    fwrite(someBytes, 1, aSize, locFile);
    fclose(locFile);
  }

  // The page texture's pixels read back through a staging copy, as
  // 0xAARRGGBB words of aWidth x aHeight.
  std::vector<uint32_t> locReadBack(GPU_Device* aDevice, const KR_Texture* aTexture, int* aWidth, int* aHeight)
  {
    // An empty result means failure. Without a device texture the sizes stay at the caller's 0, so
    // a count compared with width * height still matches, and the caller's size checks have to
    // catch it; when the mapping fails the sizes are set and the count differs.
    std::vector<uint32_t> locWords;
    const KR_D3D10_Texture* locData = static_cast<const KR_D3D10_Texture*>(aTexture->myRenderSpecificData);
    if (!locData || !locData->myTexture)
      return locWords;
    *aWidth = locData->myWidth;
    *aHeight = locData->myHeight;
    // Size and format are taken from the texture itself, because the copy needs them to match. One
    // mip level is made, so the source must have a single level too.
    const GPU_TextureDesc locDesc{uint32_t(locData->myWidth), uint32_t(locData->myHeight), 1, 1, locData->myFormat, 1,
                                  GPU_USAGE_STAGING, 0, GPU_CPU_ACCESS_READ, false};
    const GPU_Handle locStaging = aDevice->CreateTexture2D(locDesc, nullptr);
    if (!locStaging)
      return locWords;
    aDevice->CopyResource(locStaging, locData->myTexture);
    GPU_Mapped locMapped{};
    if (aDevice->Map(locStaging, 0, GPU_MAP_READ, &locMapped))
    {
      // The format is taken to have 4 bytes a pixel, either R, G, B, A or B, G, R, A. The word
      // 0x80FF4020 comes from the bytes FF 40 20 80 in the first case and 20 40 FF 80 in the
      // second.
      const bool locRgba = locData->myFormat == uint32_t(GPU_FORMAT_R8G8B8A8_UNORM);
      for (int y = 0; y < locData->myHeight; ++y)
        for (int x = 0; x < locData->myWidth; ++x)
        {
          // The mapped pitch may be larger than width * 4, so each row starts at y * pitch; the
          // padding never reaches the result.
          const uint8_t* p = static_cast<const uint8_t*>(locMapped.myData) + size_t(y) * locMapped.myRowPitch + x * 4;
          const uint32_t r = locRgba ? p[0] : p[2], g = p[1], b = locRgba ? p[2] : p[0], a = p[3];
          locWords.push_back(a << 24 | r << 16 | g << 8 | b);
        }
      aDevice->Unmap(locStaging, 0);
    }
    // Released whether or not the mapping worked.
    aDevice->Release(locStaging);
    return locWords;
  }

  // Runs a Pillow check script with its arguments; it exits 0 when content.
  void locRunCheck(const std::string& aFolder, const std::string& aScript, const std::string& someArguments)
  {
    // Each check overwrites the same check.py, which works because the command has finished before
    // the next check is written.
    const std::string locPath = aFolder + "/check.py";
    locWriteFile(locPath, aScript.data(), aScript.size());
    int locStatus = -1;
    const std::string locOutput = ZavRunCommand("/usr/bin/python3 " + locPath + " " + someArguments + " 2>&1", &locStatus);
    EXPECT_EQ(0, locStatus) << locOutput;
  }

  // Glyph A lies at x 0-5 and B at 5-12 of page 0; in the strip they start
  // at 0 and 6.
  const char* locPageScript =
    "import sys\nfrom PIL import Image\n"
    "strip = Image.open(sys.argv[1]).convert('RGBA')\n"
    "w, h = int(sys.argv[3]), int(sys.argv[4])\n"
    "page = Image.frombytes('RGBA', (w, h), open(sys.argv[2], 'rb').read())\n"
    "bad = []\n"
    "for page_x, strip_x, width in ((0, 0, 5), (5, 6, 7)):\n"
    "    for y in range(4):\n"
    "        for x in range(width):\n"
    "            a, b = page.getpixel((page_x + x, y)), strip.getpixel((strip_x + x, y))\n"
    "            if a != b: bad.append(((page_x + x, y), a, b))\n"
    "print(bad[:8])\nsys.exit(1 if bad else 0)\n";

  // The text image's covered pixels are in the screenshot at their place;
  // the clear colour is around it.
  const char* locScreenshotScript =
    "import sys\nfrom PIL import Image\n"
    "shot = Image.open(sys.argv[1]).convert('RGB')\n"
    "text = Image.frombytes('RGBA', (20, 6), open(sys.argv[2], 'rb').read())\n"
    "ox, oy = int(sys.argv[3]), int(sys.argv[4])\n"
    "bad = []\n"
    "covered = 0\n"
    "for y in range(6):\n"
    "    for x in range(20):\n"
    "        r, g, b, a = text.getpixel((x, y))\n"
    "        if a == 0: continue\n"
    "        covered += 1\n"
    "        s = shot.getpixel((ox + x, oy + y))\n"
    "        if max(abs(s[0] - r), abs(s[1] - g), abs(s[2] - b)) > 2: bad.append(((x, y), s, (r, g, b)))\n"
    "for xy in ((ox - 1, oy), (ox + 20, oy + 5), (ox, oy - 1), (ox, oy + 6), (0, 0)):\n"
    "    if shot.getpixel(xy) != (0, 0, 255): bad.append((xy, shot.getpixel(xy), 'clear'))\n"
    "print(covered, bad[:8])\nsys.exit(1 if bad or covered != (5 + 7) * 4 else 0)\n";

  // The atlas read back is the image Pillow wrote, pixel for pixel.
  const char* locAtlasScript =
    "import sys\nfrom PIL import Image\n"
    "want = Image.open(sys.argv[1]).convert('RGBA')\n"
    "got = Image.frombytes('RGBA', want.size, open(sys.argv[2], 'rb').read())\n"
    "bad = [((x, y), got.getpixel((x, y)), want.getpixel((x, y))) for y in range(want.size[1])"
    " for x in range(want.size[0]) if got.getpixel((x, y)) != want.getpixel((x, y))]\n"
    "print(len(bad), bad[:8])\nsys.exit(1 if bad else 0)\n";

  // The three checks on the renderer of type 2, on gl33 shown in aSurface.
  void locCheckPages(uint32_t aSurface, const std::string& aFolder)
  {
    // The image factory is created before the renderer and destroyed after it, so images can be
    // loaded for as long as the renderer lives.
    ASSERT_TRUE(KC_ImageFactory::Create());
    const std::string locStrip = aFolder + "/strip";
    // The strip script is run through exec with sys.argv filled in as on a command line: a dummy
    // program name, the picture to write and the text file beside it.
    KR_RunPython("import sys\nsys.argv = ['f', '" + locStrip + ".tga', '" + aFolder + "/strip.txt" +
                 "']\nexec(open('" + locSourceDir() + "/framework/krender/text/font_strip.py').read())\n");
    // Static settings again: they come before CreateD3D and are put back after Destroy.
    KR_RenderD3D10::SetDeviceKind("gl33");
    KR_RenderD3D10::SetDeviceSurface(aSurface);
    KR_RenderD3D::ourRestoreRetryDelayMs = 0;
    KR_RenderSettings locSettings;
    locSettings.myWidth = ourWidth;
    locSettings.myHeight = ourHeight;
    locSettings.myColorDepth = 32;
    locSettings.myStencilBuffer = true;
    FontRender* locRender = FontRender::Make();
    ASSERT_TRUE(locRender->CreateD3D(nullptr));
    ASSERT_TRUE(locRender->Init(locSettings));
    // The font gets the picture's path and the same path without its extension, which is also the
    // base of strip.txt.
    KR_Font* locFont = KR_Font::GetFont((locStrip + ".tga").c_str(), locStrip.c_str());
    ASSERT_NE(locFont, nullptr);
    // The checks below look at page 0 alone, so the font must fit on one page.
    ASSERT_EQ(locFont->GetNumPages(), 1);
    ASSERT_NE(locFont->myPages[0], nullptr);

    // 1. The page on the device is the CPU page.
    const KR_Texture* locPage = KR_SurfaceHooks::Get().myGetFirstTexture(locFont->myPages[0]);
    ASSERT_NE(locPage, nullptr);
    // The two sizes are kept apart because the device texture may be larger than the CPU page;
    // just the part they share is compared.
    int locWidth = 0, locHeight = 0, locCpuWidth = 0, locCpuHeight = 0;
    const std::vector<uint32_t> locDevice = locReadBack(locRender->GetDevice(), locPage, &locWidth, &locHeight);
    const uint32_t* locCpu = locFont->GetPagePixels(0, &locCpuWidth, &locCpuHeight);
    ASSERT_NE(locCpu, nullptr);
    ASSERT_EQ(locDevice.size(), size_t(locWidth) * size_t(locHeight));
    ASSERT_GE(locWidth, locCpuWidth);
    ASSERT_GE(locHeight, locCpuHeight);
    // Each side is indexed with its own width. Pixel (3, 2) is at 2 * locWidth + 3 on the device
    // and at 2 * locCpuWidth + 3 in the CPU page.
    for (int y = 0; y < locCpuHeight; ++y)
      for (int x = 0; x < locCpuWidth; ++x)
        ASSERT_EQ(locDevice[size_t(y) * locWidth + x], locCpu[size_t(y) * locCpuWidth + x]) << x << "," << y;
    // Pillow's RGBA mode wants the bytes as R, G, B, A, whatever the byte order of the machine, so
    // they are shifted out one by one: 0x80FF4020 becomes FF 40 20 80.
    std::vector<uint8_t> locRgba;
    for (uint32_t w : locDevice)
      locRgba.insert(locRgba.end(), {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(w >> 24)});
    locWriteFile(aFolder + "/page.rgba", locRgba.data(), locRgba.size());
    // The script gets the texture's size, not the CPU page's, because the file holds the whole
    // texture.
    locRunCheck(aFolder, locPageScript,
                locStrip + ".tga " + aFolder + "/page.rgba " + std::to_string(locWidth) + " " + std::to_string(locHeight));

    // 2. "AB" rendered at (2, 1) of a 20 x 6 image, copied to the back buffer.
    std::vector<uint32_t> locText(20 * 6, 0);
    // The image starts fully transparent and its rows are 80 bytes apart. The two glyphs are 5 and
    // 7 wide and 4 high, so the script wants (5 + 7) * 4 = 48 covered pixels; a clipped glyph or a
    // missing one changes that number.
    locFont->RenderTextToImage32(2, 1, "AB", reinterpret_cast<uint8_t*>(locText.data()), 20 * 4);
    KR_Texture* locTextTexture = locRender->CreateTextureFromPixels("text_image", locText.data(), 20, 6);
    ASSERT_NE(locTextTexture, nullptr);
    ASSERT_TRUE(locRender->BeginDraw(true));
    {
      KR_RenderLock locLock;
      // The script expects this blue, (0, 0, 255), just outside the text's rectangle and in the
      // corner of the screen.
      locRender->Clear(nullptr, 1 | 2 | 4, 0xFF0000FF, 1.0f, 0);
      const KR_Rect locSource{0, 0, 20, 6};
      // Source and target are both 20 x 6, so pixels map one to one: the text's origin (2, 1)
      // lands on (42, 21). Scaling would break the comparison by pixel.
      EXPECT_TRUE(locRender->TextureToBackbuffer(locTextTexture, &locSource, &ourTextPlace));
      // As the second argument is false, the picture is written as text.bmp, the name the script
      // is given.
      EXPECT_TRUE(locRender->SaveScreenshot((aFolder + "/text.png").c_str(), false, true));
    }
    locRender->EndDraw();
    // The reference is the image made on the CPU, so an error in the upload or in the copy to the
    // back buffer shows up as a difference.
    std::vector<uint8_t> locTextRgba;
    for (uint32_t w : locText)
      locTextRgba.insert(locTextRgba.end(), {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(w >> 24)});
    locWriteFile(aFolder + "/text.rgba", locTextRgba.data(), locTextRgba.size());
    locRunCheck(aFolder, locScreenshotScript,
                aFolder + "/text.bmp " + aFolder + "/text.rgba " + std::to_string(ourTextPlace.myX) + " " +
                  std::to_string(ourTextPlace.myY));

    // 3. A decal surface's atlas: four 32 x 16 pictures in a 64 x 32 image.
    std::filesystem::create_directories(aFolder + "/decals");
    // q numbers the quarters 0 to 3, and the colour depends on the quarter and on the position, so
    // a flip, a shift or swapped channels show. Pixel (40, 20) has q = 1 + 2 * 1 = 3 and the
    // colour (220, 83, 130, 115). The values stay within 0 to 255: red reaches at most 243 and
    // alpha falls no lower than 104.
    KR_RunPython("from PIL import Image\nim = Image.new('RGBA', (64, 32))\n"
                 "for y in range(32):\n    for x in range(64):\n"
                 "        q = (x // 32) + 2 * (y // 16)\n"
                 "        im.putpixel((x, y), (60 * q + x, 4 * y + 3, 250 - 3 * x, 255 - 40 * q - y))\n"
                 "im.save('" + aFolder + "/decals/atlas.tga')\nprint(0)\n");
    ASSERT_TRUE(KR_DecalManager::Create());
    KR_DecalManager* locDecals = KR_DecalManager::GetInstance();
    // The atlas name is relative and has no extension; it is found because the fixture made
    // aFolder the working folder. A negative id means failure.
    const int locSurfaceId = locDecals->AddSurface("INTERNAL_ALPHA", "decals/atlas", 16, 0, nullptr);
    ASSERT_GE(locSurfaceId, 0);
    // With exactly one surface, index 0 below is sure to be the one just added.
    ASSERT_EQ(locDecals->mySurfaces.Count(), 1);
    const KR_Texture* locAtlas =
      KR_SurfaceHooks::Get().myGetFirstTexture(locDecals->mySurfaces[0]->mySurfaceInstance);
    ASSERT_NE(locAtlas, nullptr);
    int locAtlasWidth = 0, locAtlasHeight = 0;
    const std::vector<uint32_t> locAtlasWords = locReadBack(locRender->GetDevice(), locAtlas, &locAtlasWidth, &locAtlasHeight);
    // The size must be exact here, unlike the font page's, because the script reads the raw bytes
    // with the size of the picture on disk.
    ASSERT_EQ(locAtlasWidth, 64);
    ASSERT_EQ(locAtlasHeight, 32);
    ASSERT_EQ(locAtlasWords.size(), 64u * 32u);
    std::vector<uint8_t> locAtlasRgba;
    for (uint32_t w : locAtlasWords)
      locAtlasRgba.insert(locAtlasRgba.end(), {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(w >> 24)});
    locWriteFile(aFolder + "/atlas.rgba", locAtlasRgba.data(), locAtlasRgba.size());
    locRunCheck(aFolder, locAtlasScript, aFolder + "/decals/atlas.tga " + aFolder + "/atlas.rgba");
    // The manager goes before the renderer, as its surface holds the atlas texture. Text texture
    // and font follow for the same reason, or the tracked count below would not be 0.
    KR_DecalManager::Destroy();

    locTextTexture->Release();
    locFont->Release();
    KR_Render::Destroy();
    EXPECT_EQ(0, KR_RenderD3D::GetTrackedResourceCount());
    KR_RenderD3D10::SetDeviceKind(nullptr);
    KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
    KR_RenderD3D::ourRestoreRetryDelayMs = 500;
    KC_ImageFactory::Destroy();
  }

  class RenderD3D10Pages : public ::testing::Test
  {
  protected:
    // When the device is missing the test is skipped before the folder is changed, and TearDown
    // sees that from the empty myOldFolder.
    void SetUp() override
    {
      std::string locError;
      if (!ZavHasGl33Device(&locError))
        GTEST_SKIP() << "No OpenGL 3.3 device: " << locError;
      myOldFolder = std::filesystem::current_path();
      // Relative names such as decals/atlas are looked up from here.
      std::filesystem::current_path(myDir.Path());
      KC_SystemPaths::Init("Zavrona Tools", nullptr);
      KR_Render::SetShaderCacheEnabled(true);
    }
    void TearDown() override
    {
      if (!myOldFolder.empty())
        std::filesystem::current_path(myOldFolder);
    }
    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
  };
}

TEST_F(RenderD3D10Pages, PagesAndTextOffScreen)
{
  locCheckPages(GPU_SURFACE_OFFSCREEN, myDir.Path());
}

TEST_F(RenderD3D10Pages, PagesAndTextInAWindowUnderXvfb)
{
  // The server outlives the display scope declared after it, so DISPLAY never names a server that
  // has already stopped.
  ZavXServer locServer;
  if (locServer.Display().empty())
    GTEST_SKIP() << "Xvfb could not be started";
  struct DisplayScope
  {
    explicit DisplayScope(const std::string& aDisplay) { setenv("DISPLAY", aDisplay.c_str(), 1); }
    ~DisplayScope() { unsetenv("DISPLAY"); }
  } locDisplay(locServer.Display());
  locCheckPages(GPU_SURFACE_WINDOW, myDir.Path());
}
