// The client's debug texts drawn through the GUI drawer on the OpenGL 3.3
// device (off-screen through EGL). The debug menu with "Effects" switched
// on and everything else off: the eight entries shown at first, one row
// each from the top left, each in the colour of its state with its shadow
// one pixel right and down. The log: two lines, the second one line height
// lower, its markup shown as text. The pictures are kept as PNG files;
// debugdrawpixels.py lays the rows out with the font's own line height (read
// from the font file) and probes their colours there. Skipped with the
// reason where the device or the font cannot be had.
#include "syp_debugmenu.h"
#include "syp_log.h"

#include "kc_imagefactory.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "sy3d_gl33front.h"
#include "zavp_gl33gui.h"
#include "zavp_gl33picture.h"
#include "zav_testutil.h"
#include "zav_gltest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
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

TEST(DebugLogGl33, TwoLinesOneLineHeightApartWithTheirMarkupAsText)
{
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, W, H, false);
  ASSERT_TRUE(KC_ImageFactory::Create());
  ZavTempDir locDir;
  const std::string locPicture = locDir.File("log.ppm"), locCase = locDir.File("log.json");
  std::vector<uint32_t> locPixels(size_t(W) * H);
  std::string locFont;
  {
    ZavpGl33Gui locGui;
    ZAVP_MAKE_GL33_GUI(locGui);
    locFont = locGui.Font();
    // The drawer is there already: the log takes it.
    std::unique_ptr<SYP_Log> locLog(SYP_Log::Create("no/such/guidata.zek"));
    ASSERT_TRUE(locLog);
    KR_Render* locRender = KR_Render::GetInstance();
    KR_RenderLock locLock;
    ASSERT_TRUE(locRender->BeginDraw(true));
    locRender->Clear(nullptr, 7, 0xFF000000, 1.0f, 0);
    // As the player writes its lines: each one line height below the last.
    float locRect[4] = {0.1f, 0.2f, 0.9f, 0.3f};
    locLog->DrawText(locRect, "LOS Cheat enabled!", 0xFFFF4040u);
    locRect[1] += locLog->GetLineHeight();
    locRect[3] += locLog->GetLineHeight();
    locLog->DrawText(locRect, "<#f00>units</> [12]", 0xFF40FF40u);
    locGui.Drawer()->Render();
    ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
    locRender->EndDraw();
  }
  KC_ImageFactory::Destroy();
  ZavpWritePpm(locPicture, locPixels, W, H);
  std::ofstream(locCase) << "{\"font\": \"" << locFont << "\", \"size\": 12, \"left\": 0.1, \"top\": 0.2"
                         << ", \"lines\": [[\"LOS Cheat enabled!\", [255, 64, 64]], [\"<#f00>units</> [12]\", [64, 255, 64]]]}";
  std::string locOutput;
  EXPECT_EQ(0, ZavpRunPictureCheck("debug/debugdrawpixels.py",
                                   {"log", locCase, locPicture, testing::TempDir() + "debuglog.png"}, &locOutput))
    << locOutput;
}
