// The editor's drawer on the Direct3D 10 renderer over the OpenGL 3.3
// device, as the editor's view draws it: off-screen through EGL and in a
// window under an X server the test starts (Xvfb). The drawer's frame goes
// through the renderer's own surfaces, textures and buffers; the back buffer
// is saved, and Pillow finds each shape at the pixels the drawing formulas
// give and the text "warm" in 0xFFFF8800 right of a white "Zoom" (the lines
// and the text are textured draws, which the draw colour the drawer binds
// the renderer's built-in surfaces with tints).
#include "kg_guidrawer.h"

#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kg_testsupport.h"
#include "kg_ttffontcollection.h"
#include "kr_renderlock.h"

#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
  const int ourWidth = 1024;
  const int ourHeight = 768;

  // The probe table: pixel, expected colour, what it shows. Shapes as queued
  // below on the 1024 x 768 back buffer.
  const char* const ourProbes =
    "probes = [\n"
    // Solid line (0.1, 0.1)-(0.4, 0.1), 4 wide: rows 75..78 around y 76.8.
    "  ((250, 77), (255, 255, 255), 'solid line'), ((250, 72), (0, 0, 0), 'above the line'),\n"
    "  ((250, 81), (0, 0, 0), 'below the line'),\n"
    // Dashed line from x 128, 100 pixels, dash 10: dashes at 128 + 20 i, 10 long, rows 153..154.
    "  ((132, 154), (255, 255, 255), 'dash 1'), ((142, 154), (0, 0, 0), 'gap 1'),\n"
    "  ((212, 154), (255, 255, 255), 'dash 5'), ((225, 154), (0, 0, 0), 'no sixth dash'),\n"
    // Rectangle (0.5, 0.5)-(0.75, 0.75): fill red from 512, border green 2 wide on 511..512 and 767..768.
    "  ((600, 480), (255, 0, 0), 'fill'), ((510, 480), (0, 0, 0), 'left of the frame'),\n"
    "  ((511, 480), (0, 255, 0), 'frame left'), ((512, 480), (0, 255, 0), 'frame left inner'),\n"
    "  ((513, 480), (255, 0, 0), 'fill left'), ((768, 480), (0, 255, 0), 'frame right'),\n"
    "  ((769, 480), (0, 0, 0), 'right of the frame'), ((600, 383), (0, 255, 0), 'frame top'),\n"
    // Circle at (256, 460.8), radius 51.2 px, ring 46.1 .. 56.3: blue.
    "  ((256, 512), (0, 0, 255), 'ring below'), ((307, 461), (0, 0, 255), 'ring right'),\n"
    "  ((205, 461), (0, 0, 255), 'ring left'), ((256, 410), (0, 0, 255), 'ring above'),\n"
    "  ((256, 461), (0, 0, 0), 'ring centre'), ((256, 522), (0, 0, 0), 'outside the ring'),\n"
    "]\n";

  void locQueueScene(KG_GuiDrawer& d)
  {
    const float locSolid[4] = {0.1f, 0.1f, 0.4f, 0.1f};
    d.DrawLine(locSolid, 4.0f, 0xFFFFFFFF);
    const float locDashed[4] = {0.125f, 0.2f, 0.125f + 100.0f / 1024.0f, 0.2f};
    d.DrawDashedLine(locDashed, 2.0f, 10.0f, 0xFFFFFFFF);
    const float locRect[4] = {0.5f, 0.5f, 0.75f, 0.75f};
    d.DrawRect(locRect, 2.0f, 0xFF00FF00, 0xFFFF0000);
    const float locCentre[2] = {0.25f, 0.6f};
    d.DrawCircle(locCentre, 0.05f, 0.01f, 0xFF0000FF);
    const float locPen[4] = {0.1f, 0.3f, 1.0f, 1.0f};
    const float locClip[4] = {0, 0, 1, 1};
    d.DrawText(1, locPen, u"Zoom <#f80>warm</>", locClip, 0xFFFFFFFF, -1.0f, true, false);
  }

  class KG_GuiDrawerGl33Test : public testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      const std::string locData = (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "../../../framework/kgui/data").lexically_normal().string();
      std::filesystem::create_directories("ui/skins");
      std::filesystem::copy_file(locData + "/ui/skins/line.tga", "ui/skins/line.tga");
      // The built-in surfaces' default texture.
      std::filesystem::create_directories("surfaces/textures");
      ASSERT_TRUE(KR_WriteTga("surfaces/textures/white.tga", 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
      ASSERT_TRUE(KC_ImageFactory::Create());
    }
    void TearDown() override
    {
      KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }

    // Draws the scene through the renderer (already on its device) and
    // checks the picture.
    void RunScene()
    {
      const std::string locFont = KG_TestFontPath();
      if (locFont.empty())
        GTEST_SKIP() << "DejaVu Sans Bold is not installed";
      ZavGl33Render* locRender = ZavGl33WindowScope::MakeRender(ourWidth, ourHeight);
      ASSERT_NE(nullptr, locRender);
      const std::string locShot = myDir.File("frame.bmp");
      ZavDebugCapture locCapture;
      {
        // The editor's drawer: the bold sans, then font 1 at 8 pixels in white.
        KG_GuiDrawer* d = KG_GuiDrawer::CreateSkinless(locFont.c_str(), 12, 255, 255, 255);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->AddFont(1, 8, 255, 255, 255, false));
        ASSERT_TRUE(locRender->BeginDraw(true));
        {
          KR_RenderLock locLock;
          locRender->Clear(nullptr, 1 | 2 | 4, 0xFF000000, 1.0f, 0);
          locQueueScene(*d);
          d->Render();
          EXPECT_TRUE(locRender->SaveScreenshot(locShot.c_str(), false, true));
        }
        locRender->EndDraw();
        KG_GuiDrawer::Destroy();
      }
      KG_TTFFontCollection::Destroy();
      KR_Render::Destroy();
      EXPECT_TRUE(locCapture.Errors().empty()) << ::testing::PrintToString(locCapture.Errors());
      // "Zoom" and "warm" on the text's line (pen at 102, 230): white
      // columns first, then the warm ones, none of either kind mixed in.
      const std::string locScript =
        std::string("from PIL import Image\nim = Image.open('") + locShot + "').convert('RGB')\n" + ourProbes +
        "bad = []\n"
        "for (xy, want, what) in probes:\n"
        "    got = im.getpixel(xy)\n"
        "    if max(abs(a - b) for a, b in zip(got, want)) > 3: bad.append((what, xy, got, want))\n"
        "white = []\nwarm = []\nfull = 0\n"
        "for y in range(200, 260):\n"
        "    for x in range(90, 400):\n"
        "        r, g, b = im.getpixel((x, y))\n"
        "        if r >= 128 and abs(g - r) <= 3 and abs(b - r) <= 3: white.append(x)\n"
        "        if r >= 128 and abs(g / r - 0x88 / 0xFF) < 0.03 and b <= 3: warm.append(x)\n"
        "        if (r, g, b) == (255, 136, 0): full += 1\n"
        "if len(white) <= 5: bad.append(('Zoom white', len(white)))\n"
        "if len(warm) <= 5 or full == 0: bad.append(('warm in FF8800', len(warm), full))\n"
        "if white and warm and max(white) >= min(warm): bad.append(('Zoom left of warm', max(white), min(warm)))\n"
        "print('BAD', bad)\n";
      const std::string locOut = KR_RunPython(locScript);
      EXPECT_NE(locOut.find("BAD []"), std::string::npos) << locOut;
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
  };
}

TEST_F(KG_GuiDrawerGl33Test, TheEditorsOverlayDrawsOffScreenThroughEgl)
{
  std::string locReason;
  if (!ZavHasGl33Device(&locReason))
    GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
  RunScene();
  KR_RenderD3D10::SetDeviceKind(nullptr);
}

TEST_F(KG_GuiDrawerGl33Test, TheEditorsOverlayDrawsInAWindowUnderXvfb)
{
  ZavGl33WindowScope locWindow;
  std::string locSkip;
  if (!locWindow.Open(&locSkip))
    GTEST_SKIP() << locSkip;
  RunScene();
}
