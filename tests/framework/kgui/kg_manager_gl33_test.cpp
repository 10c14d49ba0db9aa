// A page of plates drawn by the manager on the Direct3D 10 renderer over the
// OpenGL 3.3 device, off-screen through EGL: Pillow finds each plate's colour
// at its screen fractions, no trace of a hidden one, and a half-transparent
// one blended as its alpha says.
#include "kg_manager.h"

#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guitestsupport.h"
#include "kg_ttffontcollection.h"
#include "kg_widget.h"
#include "kr_renderlock.h"

#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
  // Design rectangles of 0.2 x 0.2 of the screen.
  const std::vector<kgtest::Plate> locPlates = {
    {"red", 102.4f, 76.8f, 204.8f, 153.6f, "\t\t\t\t\tmyPrefab Red\n"},
    {"green", 409.6f, 76.8f, 204.8f, 153.6f, "\t\t\t\t\tmyPrefab Green\n"},
    {"hidden", 716.8f, 76.8f, 204.8f, 153.6f, "\t\t\t\t\tmyPrefab Blue\n\t\t\t\t\tmyStatus HIDDEN\n"},
    {"half", 102.4f, 384.0f, 204.8f, 153.6f, "\t\t\t\t\tmyPrefab Red\n"},
    {"blue", 409.6f, 384.0f, 204.8f, 153.6f, "\t\t\t\t\tmyPrefab Blue\n"},
  };
}

TEST(KG_ManagerGl33Test, PlatesDrawAtTheirFractionsInTheirColours)
{
  std::string locReason;
  if (!ZavHasGl33Device(&locReason))
    GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
  const std::string locFont = KG_TestFontPath();
  if (locFont.empty())
    GTEST_SKIP() << "DejaVu Sans Bold is not installed";
  ZavTempDir locDir;
  const std::filesystem::path locOld = std::filesystem::current_path();
  std::filesystem::current_path(locDir.Path());
  const std::string locData =
    (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "../../../framework/kgui/data").lexically_normal().string();
  std::filesystem::create_directories("ui/skins");
  std::filesystem::copy_file(locData + "/ui/skins/line.tga", "ui/skins/line.tga");
  std::filesystem::create_directories("surfaces/textures");
  ASSERT_TRUE(KR_WriteTga("surfaces/textures/white.tga", 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
  ASSERT_TRUE(KC_ImageFactory::Create());
  ASSERT_TRUE(kgtest::WriteSkin(locFont));

  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
  ZavGl33Render* locRender = ZavGl33WindowScope::MakeRender(1024, 768);
  ASSERT_NE(nullptr, locRender);
  const std::string locShot = locDir.File("plates.bmp");
  {
    KG_Factory locFactory;
    locFactory.RegisterDefaultWidgetTypes();
    KG_Manager locManager(&locFactory);
    const std::string locPath = kgtest::CompileGui(".", "plates", kgtest::GuiVelm({{"P", "P", locPlates}}));
    ASSERT_TRUE(locManager.LoadScript(locPath.c_str(), false));
    KG_Gui* g = locManager.GetGui(int(KC_Adler32Hash("P")));
    ASSERT_NE(g, nullptr);
    g->GetBaseWidget("half", false)->SetAlpha(0.5f);
    ASSERT_TRUE(locManager.ActivateGui(g->GetId(), KG_NOTAGUI));
    ASSERT_TRUE(locRender->BeginDraw(true));
    {
      KR_RenderLock locLock;
      locRender->Clear(nullptr, 1 | 2 | 4, 0xFF000000, 1.0f, 0);
      locManager.Render();
      KG_GuiDrawer::GetInstance()->Render();
      EXPECT_TRUE(locRender->SaveScreenshot(locShot.c_str(), false, true));
    }
    locRender->EndDraw();
    // What ApplyAlpha gives the half plate: alpha byte of 0xFF at 0.5.
    EXPECT_EQ(g->GetBaseWidget("half", true)->ApplyAlpha(0xFFFF0000u), 0x7FFF0000u);
  }
  KG_GuiDrawer::Destroy();
  KG_TTFFontCollection::Destroy();
  KR_Render::Destroy();
  KR_RenderD3D10::SetDeviceKind(nullptr);

  // Each plate's span on its middle row and column, against the fractions
  // times the screen (a pixel is in when its centre is), within one pixel.
  const std::string locScript =
    std::string("from PIL import Image\nim = Image.open('") + locShot + "').convert('RGB')\n" +
    "bad = []\n"
    "def span(fixed, lo, hi, want, horizontal):\n"
    "    got = [v for v in range(lo, hi) if all(abs(a - b) <= 3 for a, b in zip(im.getpixel((v, fixed) if horizontal else (fixed, v)), want))]\n"
    "    return (min(got), max(got)) if got else None\n"
    "plates = [('red', 0.1, 0.1, (255, 0, 0)), ('green', 0.4, 0.1, (0, 255, 0)),\n"
    "          ('half', 0.1, 0.5, (127, 0, 0)), ('blue', 0.4, 0.5, (0, 0, 255))]\n"
    "for name, fx, fy, want in plates:\n"
    "    x0, x1, y0, y1 = fx * 1024, (fx + 0.2) * 1024, fy * 768, (fy + 0.2) * 768\n"
    "    h = span(int((y0 + y1) / 2), 0, 1024, want, True)\n"
    "    v = span(int((x0 + x1) / 2), 0, 768, want, False)\n"
    "    ex = (round(x0), round(x1) - 1); ey = (round(y0), round(y1) - 1)\n"
    "    if h is None or abs(h[0] - ex[0]) > 1 or abs(h[1] - ex[1]) > 1: bad.append((name, 'x', h, ex))\n"
    "    if v is None or abs(v[0] - ey[0]) > 1 or abs(v[1] - ey[1]) > 1: bad.append((name, 'y', v, ey))\n"
    "for x in range(717, 922, 8):\n"
    "    for y in range(77, 230, 8):\n"
    "        if im.getpixel((x, y)) != (0, 0, 0): bad.append(('hidden plate drawn', x, y, im.getpixel((x, y))))\n"
    "print('BAD', bad[:8])\n";
  const std::string locOut = KR_RunPython(locScript);
  EXPECT_NE(locOut.find("BAD []"), std::string::npos) << locOut << " (picture " << locShot << ")";
  KC_ImageFactory::Destroy();
  std::filesystem::current_path(locOld);
}
