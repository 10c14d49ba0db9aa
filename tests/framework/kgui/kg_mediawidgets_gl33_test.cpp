// The model and video widgets of a page drawn by the manager on the Direct3D
// 10 renderer over the OpenGL 3.3 device, off-screen through EGL. The model
// is a lit double-sided square written by the model file writer
// (krb_writer.py); the movie an ffmpeg-made lossless movie. Pillow and numpy
// find the square where the widget's camera projects it inside the button
// face, in the widget's default ambient light 0x4F4F4F, and the movie's first frame where the widget stands, pixel for pixel
// as ffmpeg decodes it. The picture is kept as kg_media_widgets.png in the
// test's working folder.
#include "kg_manager.h"

#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kg_binkmovie.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guitestsupport.h"
#include "kg_guivideo.h"
#include "kg_model.h"
#include "kg_ttffontcollection.h"
#include "kg_video.h"
#include "kr_renderlock.h"
#include "kr_surface.h"

#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
  // A 6 x 6 square around the model's origin in its x-y plane, both faces,
  // of the white material: in a view without lights it shows the ambient
  // colour.
  const char* const locModelWriter = R"(
import os, sys
k = {}
exec(open(os.path.join(sys.argv[1], 'framework/krender/model/krb_writer.py')).read(), k)
f32, u32, cstr = k['f32'], k['u32'], k['cstr']
fmt = 0x1 | 0x8 | 0x10 | 0x40
def v(x, y):
    return f32(x) + f32(y) + f32(0) + f32(0) + f32(0) + f32(-1) + bytes([0, 0, 255, 255]) + f32(0) + f32(0)
verts = [v(-3, -3), v(3, -3), v(3, 3), v(-3, 3)]
idx = [0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2]
rec = k['mesh_record'](17, fmt, verts, idx, [(4, 0, 12, 0, 10000.0)])
# Lit (diffuse mode 1, the word after the skinning mode): the GUI draws no
# unlit meshes.
at = len(cstr('')) + len(cstr('NORMAL_MESH')) + 4
rec = rec[:at] + u32(1) + rec[at + 4:]
out = b'KRB' + bytes([17]) + f32(5.0) + f32(0) + f32(0) + f32(0) + u32(1)
mesh = u32(1) + cstr('GuiRedSquare') + u32(len(rec)) + rec
out += k['bone'](17, 'root', -1, [k['state'](17, 'STND', -1, k['constant_spline']())], mesh)
out += u32(0) * 5 + u32(4) + u32(0) + u32(0)
open(sys.argv[2], 'wb').write(out)
)";
}

TEST(KG_MediaWidgetsGl33Test, TheModelAndTheMovieShowInsideTheirWidgets)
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
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  ASSERT_NE(nullptr, locSource);
  const std::string locData =
    (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "../../../framework/kgui/data").lexically_normal().string();
  std::filesystem::create_directories("ui/skins");
  std::filesystem::copy_file(locData + "/ui/skins/line.tga", "ui/skins/line.tga");
  std::filesystem::create_directories("surfaces/textures");
  ASSERT_TRUE(KR_WriteTga("surfaces/textures/white.tga", 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
  ASSERT_TRUE(KC_ImageFactory::Create());
  ASSERT_TRUE(kgtest::WriteSkin(locFont));
  std::ofstream("square.py") << locModelWriter;
  int locStatus = -1;
  std::string locOut =
    ZavRunCommand("/usr/bin/python3 square.py '" + std::string(locSource) + "' square.krb 2>&1", &locStatus);
  ASSERT_EQ(0, locStatus) << locOut;
  // 320 x 240, lossless, and ffmpeg's own decode of its first frame.
  locOut = ZavRunCommand("ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25 -frames:v 8 "
                         "-c:v ffv1 movie.mkv 2>&1 && ffmpeg -hide_banner -loglevel error -y -i movie.mkv -frames:v 1 "
                         "-f rawvideo -pix_fmt rgb24 first.rgb 2>&1",
                         &locStatus);
  ASSERT_EQ(0, locStatus) << locOut;

  // The renderer's own surfaces, whatever an earlier test put in their place.
  KR_Surface::InstallHooks();
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
  ZavGl33Render* locRender = ZavGl33WindowScope::MakeRender(1024, 768);
  ASSERT_NE(nullptr, locRender);
  const std::string locShot = locDir.File("media.bmp");
  ZavDebugCapture locLog;
  {
    KG_Factory locFactory;
    locFactory.RegisterDefaultWidgetTypes();
    KG_Manager locManager(&locFactory);
    // Design pixels are screen pixels on a 1024 x 768 back buffer. The model
    // stands 10 ahead of the camera, seen through 90 degrees.
    const std::vector<kgtest::Plate> locWidgets = {
      {"model", 64, 64, 256, 256,
       "\t\t\t\t\tmyUpPrefab Blue\n\t\t\t\t\tmyInsidePrefab Blue\n\t\t\t\t\tmyDownPrefab Blue\n"
       "\t\t\t\t\tmyModel square.krb\n\t\t\t\t\tmyModelZ 10\n\t\t\t\t\tmyCameraFOV 90\n",
       "SYP_Model"},
      {"video", 512, 384, 320, 240,
       "\t\t\t\t\tmyUpPrefab Green\n\t\t\t\t\tmyInsidePrefab Green\n\t\t\t\t\tmyDownPrefab Green\n"
       "\t\t\t\t\tmyVideo movie.mkv\n",
       "SYP_Video"},
    };
    const std::string locPath = kgtest::CompileGui(".", "media", kgtest::GuiVelm({{"P", "P", locWidgets}}));
    ASSERT_TRUE(locManager.LoadScript(locPath.c_str(), false)) << ::testing::PrintToString(locLog.Errors());
    KG_Gui* g = locManager.GetGui(int(KC_Adler32Hash("P")));
    ASSERT_NE(g, nullptr);
    KG_Model* m = dynamic_cast<KG_Model*>(g->GetBaseWidget("model", false));
    KG_Video* v = dynamic_cast<KG_Video*>(g->GetBaseWidget("video", false));
    ASSERT_TRUE(m && v);
    ASSERT_GE(m->GetModelIndex(), 0);
    ASSERT_GE(v->GetVideo(), 0);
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
    KG_BinkMovie* locMovie = KG_GuiDrawer::GetInstance()->GetVideo(uint32_t(v->GetVideo()))->myMovie;
    ASSERT_NE(nullptr, locMovie);
    EXPECT_EQ(1u, locMovie->GetFrameCount());
    locManager.DeactivateGui(g->GetId());
  }
  KG_GuiDrawer::Destroy();
  KG_TTFFontCollection::Destroy();
  KR_Render::Destroy();
  KR_RenderD3D10::SetDeviceKind(nullptr);
  // The test skin has no candidate list prefab and no subtitle font.
  for (const std::string& e : locLog.Errors())
    EXPECT_TRUE(e.find("IME_CandidateList") != std::string::npos || e.find("SubtitleFont") != std::string::npos) << e;

  // The square's half side 3 at distance 10 through a half angle of 45
  // degrees spans 0.3 of the half viewport: 38.4 pixels each way from the
  // widget's centre (192, 192). The movie's pixels are compared where
  // ffmpeg's frame is flat over 3 x 3 pixels, so that a rounding of the
  // quad's edges by half a pixel does not count.
  const std::string locPng = (locOld / "kg_media_widgets.png").string();
  const std::string locScript =
    std::string("import numpy as np\nfrom PIL import Image\n") + "im = Image.open('" + locShot +
    "').convert('RGB')\nim.save('" + locPng +
    "')\n"
    "a = np.asarray(im).astype(int)\n"
    "bad = []\n"
    "def grey(p): return max(abs(int(v) - 0x4F) for v in p) <= 3\n"
    "def blue(p): return p[2] > 200 and p[0] < 40 and p[1] < 40\n"
    "c = 192\n"
    "for d in (0, 30, -30):\n"
    "    for xy in ((c + d, c), (c, c + d)):\n"
    "        if not grey(a[xy[1], xy[0]]): bad.append(('square', xy, a[xy[1], xy[0]].tolist()))\n"
    "for d in (46, -46, 100, -100):\n"
    "    for xy in ((c + d, c), (c, c + d)):\n"
    "        if not blue(a[xy[1], xy[0]]): bad.append(('face', xy, a[xy[1], xy[0]].tolist()))\n"
    "rows = np.nonzero([grey(a[y, c]) for y in range(64, 320)])[0] + 64\n"
    "cols = np.nonzero([grey(a[c, x]) for x in range(64, 320)])[0] + 64\n"
    "for name, span in (('rows', rows), ('columns', cols)):\n"
    "    if len(span) == 0 or abs(span.min() - (c - 38.4)) > 2 or abs(span.max() - (c + 38.4)) > 2:\n"
    "        bad.append(('square ' + name, span.min() if len(span) else None, span.max() if len(span) else None))\n"
    "f = np.fromfile('first.rgb', np.uint8).reshape(240, 320, 3).astype(int)\n"
    "flat = np.ones((240, 320), bool)\n"
    "for dy in (-1, 0, 1):\n"
    "    for dx in (-1, 0, 1):\n"
    "        flat &= (np.abs(np.roll(np.roll(f, dy, 0), dx, 1) - f).max(axis=2) <= 2)\n"
    "flat[0, :] = flat[-1, :] = flat[:, 0] = flat[:, -1] = False\n"
    "shown = a[384:624, 512:832]\n"
    "diff = np.abs(shown - f).max(axis=2)\n"
    "if flat.sum() < 240 * 320 // 2: bad.append(('flat pixels', int(flat.sum())))\n"
    "off = int((diff[flat] > 6).sum())\n"
    "if off > 0: bad.append(('movie pixels off', off, int(diff[flat].max())))\n"
    "if (a[384:624, 508:511] != 0).any() or (a[384:624, 833:836] != 0).any(): bad.append(('movie outside its widget',))\n"
    "print('BAD', bad[:8])\n";
  const std::string locResult = KR_RunPython(locScript);
  EXPECT_NE(locResult.find("BAD []"), std::string::npos) << locResult << " (picture " << locPng << ")";
  KC_ImageFactory::Destroy();
  std::filesystem::current_path(locOld);
}
