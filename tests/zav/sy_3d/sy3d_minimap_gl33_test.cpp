// The minimap on the Direct3D 10 renderer over the OpenGL 3.3 device
// (off-screen through EGL): a picture of four coloured quadrants, turned a
// quarter by a camera looking along x in rotating mode, shows each quadrant
// where numpy turns it (minimap_gl33_check.py), cut round, through the
// minimap's own vertex shaders. Skipped when no GL 3.3 device exists.
#include "sy3d_minimap.h"

#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "sy3d_gl33front.h"
#include "sy3d_mapfixture.h"
#include "sy3d_render.h"
#include "zav_debugcapture.h"
#include "zav_gltest.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The fractions in locRect are taken of this size: 0.25 x 320 = 80 and 0.5 x 320 = 160 across,
// while the vertical ones divide by locH. Another width would leave the rectangle no longer
// square.
const int locW = 320;
const int locH = 240;

// The render files are the front end's; the check puts its own in place.
class MinimapRenderFiles : public SY3D_Render
{
public:
  // Keeps a borrowed pointer, so whoever owns the Zek has to outlive its use, and null has to be
  // set before the owner goes.
  static void Set(const Zek* aFiles) { ourRenderFiles = const_cast<Zek*>(aFiles); }
};

// The colour is 0xAARRGGBB, as the shifts by 16, 8 and 0 in the scene writer expect. The name goes
// into scene.json beside it.
struct Quadrant
{
  uint32_t myColour;
  const char* myName;
};
// By texture (u, v): u below or above a half, then v.
const Quadrant locQuadrants[2][2] = {{{0xFFFF0000u, "red"}, {0xFF0000FFu, "blue"}},
                                     {{0xFF00FF00u, "green"}, {0xFFFFFF00u, "yellow"}}};
} // namespace

// Draws one frame, reads it back and leaves the judging to Python: scene.json says what was drawn
// and where, minimap.ppm holds what came out. The drawing itself is checked here only for reported
// errors and a successful dump.
TEST(MinimapGl33, AQuarterTurnShowsTheQuadrantsWhereNumpyTurnsThem)
{
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, locW, locH, true);
  KR_Render* locRender = KR_Render::GetInstance();
  std::vector<uint32_t> locWhite(16, 0xFFFFFFFFu);
  // The surfaces' default texture, and a fog mix that sees everything.
  for (const char* locName : {"surfaces/textures/white", "sy_zavfowmix"})
    ASSERT_NE(nullptr, locGl33.Texture(locName, locWhite.data(), 4, 4));
  const int locSide = 64;
  std::vector<uint32_t> locPicture(size_t(locSide) * locSide);
  // Rows run along y, and each half of 32 texels picks an index: texel (40, 10) is
  // locQuadrants[1][0], green.
  for (int y = 0; y < locSide; ++y)
    for (int x = 0; x < locSide; ++x)
      locPicture[size_t(y) * locSide + x] = locQuadrants[x >= locSide / 2][y >= locSide / 2].myColour;
  ASSERT_NE(nullptr, locGl33.Texture("minimap/quadrants", locPicture.data(), locSide, locSide));

  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before Zek::Create reads it through the INCLUDE in files.velm.
  std::ofstream("files.velmtype") << "CLASS RenderFiles\n{\n\tTEXT myMinimapSurface\n\tTEXT myMinimapBlipSurface\n"
                                     "\tTEXT myMinimapIconSurface\n\tTEXT myMinimapViewConeSurface\n}\n";
  std::ofstream("files.velm") << "INCLUDE files.velmtype\nRenderFiles myRenderFiles\n{\n"
                                 "\tmyMinimapSurface \"surfaces/game/minimap.sur\"\n"
                                 "\tmyMinimapBlipSurface \"surfaces/game/minimap_blip.sur\"\n"
                                 "\tmyMinimapIconSurface \"surfaces/game/minimap_icon.sur\"\n"
                                 "\tmyMinimapViewConeSurface \"surfaces/textures/white\"\n}\n";
  std::unique_ptr<Zek> locFiles(Zek::Create("files.zek", true));
  ASSERT_NE(locFiles, nullptr);
  // Has to come before Load, which takes the surface names from these render files.
  MinimapRenderFiles::Set(locFiles->GetMember("myRenderFiles", 2));

  Sy3dTestGameMap locMap(513, 0x2000);
  ZavDebugCapture locCapture;
  // A 160 x 160 rectangle at (80, 40).
  const float locRect[4] = {0.25f, 40.0f / locH, 0.5f, 160.0f / locH};
  // A yaw of 0 would look along z, (0, 0, 1). Looking along x is the quarter turn.
  const float locForward[3] = {1.0f, 0.0f, 0.0f};
  const float locPosition[3] = {768.0f, 100.0f, 768.0f};
  std::vector<uint32_t> locPixels(size_t(locW) * locH);
  // Stays false both when BeginDraw fails and when the dump does, so the one assertion after the
  // block covers the two cases.
  bool locDumped = false;
  {
    // Declared before the minimap, so the minimap is destroyed first, with the lock still held.
    KR_RenderLock locLock;
    SY3D_Minimap locMinimap;
    // Only the address matters: Load refuses a null drawer, and this int merely gives it a pointer
    // that is not null.
    int locDrawer = 0;
    ASSERT_TRUE(locMinimap.Load("minimap/quadrants", reinterpret_cast<KG_GuiDrawer*>(&locDrawer), locFiles.get(),
                                nullptr));
    locMinimap.SetScreenRect(locRect[0], locRect[1], locRect[2], locRect[3]);
    // The cone far outside the world, off the rectangle.
    locMinimap.SetViewConeOverride(0.0f, 0.0f, 1.0f, KC_Vector3f(-1.0e6f, 0.0f, -1.0e6f));
    // The flag is static and shared by all minimaps, hence the reset after the frame.
    SY3D_Minimap::ourRotatingFlag = true;
    const SY3D_Minimap::CameraState locCamera{KC_Vector3f(locForward[0], locForward[1], locForward[2]),
                                              KC_Vector3f(locPosition[0], locPosition[1], locPosition[2]), 1.2f};
    if (locRender->BeginDraw(true))
    {
      locRender->SetRenderTarget(nullptr, false, 0);
      locRender->SetViewport(0, 0, locW, locH, 0.0f, 1.0f);
      // Opaque black is none of the four quadrant colours, so pixels the round map leaves
      // uncovered can be told from the picture.
      locRender->Clear(nullptr, 7, 0xFF000000, 1.0f, 0);
      locMinimap.Render(locCamera, locMap);
      locDumped = locRender->DumpScreenTemp(locPixels.data(), true);
      locRender->EndDraw();
    }
    SY3D_Minimap::ourRotatingFlag = false;
    KR_View::ourCurrentView = nullptr;
  }
  // locFiles frees the document when the test returns, and the static pointer must not be left
  // pointing into it.
  MinimapRenderFiles::Set(nullptr);
  ASSERT_TRUE(locDumped);
  for (const std::string& locError : locCapture.Errors())
    ADD_FAILURE() << locError;

  const ZavTempDir& locDir = locGl33.Dir();
  {
    // The inner block closes both files before Python opens them. Nine significant digits are
    // enough to bring a float back exactly, such as 40/240.
    std::ofstream o(locDir.File("scene.json"));
    o.precision(9);
    o << "{\"screen\": [" << locW << ", " << locH << "], \"rect\": [" << locRect[0] << ", " << locRect[1] << ", "
      << locRect[2] << ", " << locRect[3] << "], \"forward\": [" << locForward[0] << ", " << locForward[1] << ", "
      << locForward[2] << "], \"position\": [" << locPosition[0] << ", " << locPosition[2]
      << "], \"samples\": 513, \"playfield\": [0, 0, 512, 512], \"quadrants\": [";
    for (int u = 0; u < 2; ++u)
      for (int v = 0; v < 2; ++v)
      {
        const uint32_t c = locQuadrants[u][v].myColour;
        o << (u || v ? ", " : "") << "{\"u\": " << u << ", \"v\": " << v << ", \"name\": \""
          << locQuadrants[u][v].myName << "\", \"rgb\": [" << ((c >> 16) & 0xFF) << ", " << ((c >> 8) & 0xFF)
          << ", " << (c & 0xFF) << "]}";
      }
    o << "]}\n";
    // Binary mode keeps the pixel bytes from being changed by newline translation. Each pixel is
    // three bytes, red first, with alpha dropped.
    std::ofstream p(locDir.File("minimap.ppm"), std::ios::binary);
    p << "P6\n" << locW << " " << locH << "\n255\n";
    for (uint32_t v : locPixels)
    {
      const char locRgb[3] = {char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
      p.write(locRgb, 3);
    }
  }
  std::string locOutput;
  const bool locOk =
    Sy3dRunPython("minimap_gl33_check.py", locDir.File("scene.json") + " " + locDir.File("minimap.ppm"), &locOutput);
  // An expectation rather than an assertion, so that the test goes on and copies the failed
  // picture out of the temporary folder.
  EXPECT_TRUE(locOk) << locOutput;
  if (!locOk)
    std::filesystem::copy_file(locDir.File("minimap.ppm"), locGl33.OldFolder() / "minimap_gl33_failed.ppm",
                               std::filesystem::copy_options::overwrite_existing);
}
