// The debug menu drawn through the GUI drawer on the OpenGL 3.3 device
// (off-screen through EGL): with "Effects" switched on and everything else
// off, the eight entries shown at first, one row each from the top left,
// each in the colour of its state with its shadow one pixel right and down.
// The picture is kept as a PNG file; debugdrawpixels.py lays the rows out
// from the menu's rules with the font's own line height (Pillow) and probes
// each row's colours there. Skipped with the reason where the device or the
// font cannot be had.
#include "syp_debugmenu.h"

#include "kc_imagefactory.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "sy3d_gl33front.h"
#include "zavp_gl33gui.h"
#include "zavp_gl33picture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
  enum { W = 1024, H = 768 };
}

TEST(DebugMenuGl33, TheShownEntriesStandInRowsInTheColoursOfTheirState)
{
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, W, H, false);
  ASSERT_TRUE(KC_ImageFactory::Create());
  ZavTempDir locDir;
  const std::string locPicture = locDir.File("menu.ppm"), locCase = locDir.File("menu.json");
  std::vector<uint32_t> locPixels(size_t(W) * H);
  std::string locFont;
  {
    ZavpGl33Gui locGui;
    ZAVP_MAKE_GL33_GUI(locGui);
    locFont = locGui.Font();
    SYP_DebugMenu locMenu;
    ASSERT_TRUE(locMenu.Init(nullptr, nullptr));
    ASSERT_EQ(0, locMenu.GetFontIndex());
    locMenu.Toggle(0);
    locMenu.SetShown(true);
    locMenu.SetActive(true);
    KR_Render* locRender = KR_Render::GetInstance();
    KR_RenderLock locLock;
    ASSERT_TRUE(locRender->BeginDraw(true));
    locRender->Clear(nullptr, 7, 0xFF000000, 1.0f, 0);
    locMenu.Draw();
    locGui.Drawer()->Render();
    ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
    locRender->EndDraw();
  }
  KC_ImageFactory::Destroy();
  ZavpWritePpm(locPicture, locPixels, W, H);
  std::ofstream(locCase) << "{\"font\": \"" << locFont << "\", \"size\": 12, \"on\": [0]}";
  std::string locOutput;
  EXPECT_EQ(0, ZavpRunPictureCheck("debug/debugdrawpixels.py",
                                   {"menu", locCase, locPicture, testing::TempDir() + "debugmenu.png"}, &locOutput))
    << locOutput;
}
