// The mega map's grid drawn through the GUI drawer on the Direct3D 10
// renderer over the OpenGL 3.3 device, off-screen through EGL, 1024 x 768:
// a grid of two cells each way seen through a top-down projection that maps
// the 1536-unit square onto x 0.1..0.9 and y 0.1..0.9 of the screen (z = 1536
// at the top). Pillow finds the three lines each way within a pixel of where
// the projection puts them, black beside them, and the labels "2", "1" and
// "B", "A" centred on their cells' edges; the frame matches its reviewed
// picture.
#include "zavp_megamap.h"

#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kg_guidrawer.h"
#include "kg_ttffontcollection.h"
#include "kr_renderlock.h"
#include "kr_surface.h"
#include "kr_testrender.h"
#include "os_font.h"
#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
  const int ourWidth = 1024;
  const int ourHeight = 768;

  struct TopDownLink : ZAVP_MegaMap::Link
  {
    bool WorldToScreen(const KC_Vector3f& aPoint, float& anX, float& aY) const override
    {
      anX = 0.1f + 0.8f * aPoint.x / 1536.0f;
      aY = 0.1f + 0.8f * (1536.0f - aPoint.z) / 1536.0f;
      return true;
    }
  };

  // Line positions in pixels: x 102.4, 512, 921.6 and y 76.8, 384, 691.2.
  // Labels: columns at (307.2, 88.8) "2" and (716.8, 88.8) "1"; rows at
  // (905.6, 537.6) "B" and (905.6, 230.4) "A".
  const char* const ourScript =
    "from PIL import Image\n"
    "im = Image.open(FILE).convert('L')\n"
    "bad = []\n"
    "def lit(x, y): return im.getpixel((x, y)) > 20\n"
    "for x in (102.4, 512, 921.6):\n"
    "    for y in (150, 300, 460, 620):\n"
    "        near = [lit(int(x) + d, y) for d in (-1, 0, 1)]\n"
    "        if not any(near): bad.append(('vertical line', x, y))\n"
    "        if lit(int(x) - 4, y) or lit(int(x) + 5, y): bad.append(('beside vertical', x, y))\n"
    "for y in (76.8, 384, 691.2):\n"
    "    for x in (200, 420, 600, 800):\n"
    "        near = [lit(x, int(y) + d) for d in (-1, 0, 1)]\n"
    "        if not any(near): bad.append(('horizontal line', x, y))\n"
    "        if lit(x, int(y) - 4) or lit(x, int(y) + 5): bad.append(('beside horizontal', x, y))\n"
    "# Nothing past the outer lines.\n"
    "for (x, y) in ((60, 300), (960, 300), (500, 40), (500, 730)):\n"
    "    if lit(x, y): bad.append(('outside', x, y))\n"
    "# The labels: lit pixels around each centre, centred within 2 pixels.\n"
    "def label(cx, cy, what):\n"
    "    xs = []; ys = []\n"
    "    for y in range(int(cy) - 8, int(cy) + 9):\n"
    "        for x in range(int(cx) - 10, int(cx) + 11):\n"
    "            if abs(x - 921.6) < 4 or abs(y - 76.8) < 4: continue\n"
    "            if im.getpixel((x, y)) > 40: xs.append(x); ys.append(y)\n"
    "    if len(xs) < 8: bad.append((what, 'missing', len(xs))); return 0\n"
    "    mx = (min(xs) + max(xs)) / 2.0; my = (min(ys) + max(ys)) / 2.0\n"
    "    if abs(mx - cx) > 2.5 or abs(my - cy) > 2.5: bad.append((what, 'off centre', mx, my))\n"
    "    return max(xs) - min(xs)\n"
    "w2 = label(307.2, 88.8, '2'); w1 = label(716.8, 88.8, '1')\n"
    "wb = label(905.6, 537.6, 'B'); wa = label(905.6, 230.4, 'A')\n"
    "if w1 >= w2: bad.append(('1 narrower than 2', w1, w2))\n"
    "# No label in the cells' middles.\n"
    "for (x, y) in ((307, 230), (716, 537), (307, 537), (716, 230)):\n"
    "    if lit(x, y): bad.append(('cell middle', x, y))\n"
    "print('BAD', bad)\n";

  // The frame against its reviewed picture (pictures/megamap_grid_frame.png,
  // checked by eye and by the probes above): at least 99 % of the pixels
  // within 3 levels, and as many of the pixels lit in either picture, since
  // the lines and labels cover little more than 1 % of the frame (a black
  // frame has 98.7 % of its pixels close, one two pixels off 98.9 %).
  const char* const ourCompareScript =
    "import numpy\n"
    "got = numpy.asarray(Image.open(FILE).convert('RGB'), dtype=numpy.int16)\n"
    "want = numpy.asarray(Image.open(WANT).convert('RGB'), dtype=numpy.int16)\n"
    "if got.shape != want.shape: print('BAD', [('size', got.shape, want.shape)])\n"
    "else:\n"
    "    close = (numpy.abs(got - want) <= 3).all(axis=2)\n"
    "    lit = (got.max(axis=2) > 20) | (want.max(axis=2) > 20)\n"
    "    bad = []\n"
    "    if close.mean() < 0.99: bad.append(('close', close.mean()))\n"
    "    if close[lit].mean() < 0.99: bad.append(('close where lit', close[lit].mean()))\n"
    "    print('COMPARED', bad)\n";

  class MegaMapGl33Test : public testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      const std::string locData =
        (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "../../../../framework/kgui/data")
          .lexically_normal()
          .string();
      std::filesystem::create_directories("ui/skins");
      std::filesystem::copy_file(locData + "/ui/skins/line.tga", "ui/skins/line.tga");
      std::filesystem::create_directories("surfaces/textures");
      ASSERT_TRUE(KR_WriteTga("surfaces/textures/white.tga", 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
      ASSERT_TRUE(KC_ImageFactory::Create());
      // Tests before this one may have left the surface hooks of their test
      // renderer, or none: the fonts need the real surfaces.
      KR_Surface::InstallHooks();
    }
    void TearDown() override
    {
      KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }
    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
  };
}

TEST_F(MegaMapGl33Test, AGridOfTwoDrawsThreeLinesEachWayAndItsLabelsOffScreen)
{
  std::string locReason;
  if (!ZavHasGl33Device(&locReason))
    GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
  char locFont[260];
  if (!OS_FontFindFile("DejaVu Sans:bold", locFont, int(sizeof(locFont))))
    GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
  ZavGl33Render* locRender = ZavGl33WindowScope::MakeRender(ourWidth, ourHeight);
  ASSERT_NE(nullptr, locRender);
  const std::string locShot = myDir.File("megamap.bmp");
  ZavDebugCapture locCapture;
  {
    TopDownLink locLink;
    std::unique_ptr<ZAVP_MegaMap> locMap(ZAVP_MegaMap::Create(&locLink, nullptr));
    ASSERT_NE(locMap, nullptr);
    locMap->SetFilter(ZAVP_MegaMap::FILTER_NUM_GRID_ELEMENTS, 2);
    ASSERT_TRUE(locMap->SetEnabled(true, 0.5f, true));
    KG_GuiDrawer* d = KG_GuiDrawer::CreateSkinless(locFont, 16, 255, 255, 255);
    ASSERT_NE(d, nullptr);
    locMap->SetDrawer(d, 0, ourWidth, ourHeight);
    ASSERT_TRUE(locRender->BeginDraw(true));
    {
      KR_RenderLock locLock;
      locRender->Clear(nullptr, 1 | 2 | 4, 0xFF000000, 1.0f, 0);
      locMap->Draw();
      d->Render();
      EXPECT_TRUE(locRender->SaveScreenshot(locShot.c_str(), false, true));
    }
    locRender->EndDraw();
    KG_GuiDrawer::Destroy();
  }
  KG_TTFFontCollection::Destroy();
  KR_Render::Destroy();
  KR_RenderD3D10::SetDeviceKind(nullptr);
  EXPECT_TRUE(locCapture.Errors().empty()) << ::testing::PrintToString(locCapture.Errors());
  const std::string locWant =
    (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "pictures/megamap_grid_frame.png").lexically_normal().string();
  const std::string locOut =
    KR_RunPython(std::string("FILE = '") + locShot + "'\nWANT = '" + locWant + "'\n" + ourScript + ourCompareScript);
  EXPECT_NE(locOut.find("BAD []"), std::string::npos) << locOut;
  EXPECT_NE(locOut.find("COMPARED []"), std::string::npos) << locOut;
}
