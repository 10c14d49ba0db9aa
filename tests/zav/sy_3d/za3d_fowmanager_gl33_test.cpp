// The fog of war on the Direct3D 10 renderer over the OpenGL 3.3 device
// (off-screen through EGL): the grid of two line-of-sight areas uploaded as
// DXT1, mixed into its target and draped by the terrain pass over flat grey
// ground seen from above darkens exactly the cells the outside model of the
// grid fogs (fow_gl33_check.py over fow_model.py). Skipped when no GL 3.3
// device exists.
#include "za3d_fowmanager.h"

#include "ki_time.h"
#include "kr_camera.h"
#include "kr_render.h"
#include "kr_renderd3d.h"
#include "kr_renderd3d10.h"
#include "kr_renderdummy.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surface.h"
#include "kr_rendertypes.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_gl33front.h"
#include "sy3d_mapfixture.h"
#include "sy3d_render.h"
#include "syco_losarea.h"
#include "syco_playerinfo.h"
#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The device, the quad, the pixel buffer, the PPM header and the scene file all take the picture
// size from these two.
const int locW = 320;
const int locH = 240;
const uint32_t locGrey = 200;

// Straight down on the middle of the playfield.
KR_Camera locCamera()
{
  KR_Camera c;
  // The last row puts the eye at (768, 1200, 768), over the centre of the 0..1536 playfield; the
  // third row, (0, -1, 0), looks down.
  c.myMatrix = KC_Matrix44(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 768, 1200, 768, 1);
  c.SetNearFar(10.0f, 3000.0f);
  c.myFov = 1.2f;
  c.SetViewport(0, 0, locW, locH, -1.0f);
  return c;
}

struct QuadVertex
{
  float myX, myY, myZ, myRhw;
  uint32_t myColour;
};

void locDrawGround(KR_Render& aRender)
{
  // 200 is 0xC8, so the colour packs to 0xFFC8C8C8.
  const uint32_t locColour = 0xFF000000u | locGrey << 16 | locGrey << 8 | locGrey;
  aRender.BeginInternalDraw(false);
  aRender.SetSurface(nullptr, locColour, -1.0f, -1);
  KR_RenderStates s;
  s.myCullMode = KR_RenderStates::CULL_NONE;
  // With depth off, the quad leaves the cleared depth of 1.0 for the fog drawn after it.
  s.myDepthTest = false;
  s.myDepthWrite = false;
  aRender.ApplyRenderStates(s, 0xFFFFFFFFu);
  const float w = (float)locW, h = (float)locH;
  // Corners in strip order, shifted by half a pixel: -0.5 to 319.5 across and -0.5 to 239.5 down.
  const QuadVertex q[4] = {{-0.5f, -0.5f, 0.5f, 1, locColour}, {w - 0.5f, -0.5f, 0.5f, 1, locColour},
                           {-0.5f, h - 0.5f, 0.5f, 1, locColour}, {w - 0.5f, h - 0.5f, 0.5f, 1, locColour}};
  if (aRender.FillDynamicVertexBuffer(q, 4, (int)sizeof(QuadVertex), nullptr))
    aRender.DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
}
} // namespace

TEST(FOWManagerGl33, FogOverFlatGroundDarkensTheCellsTheModelFogs)
{
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, locW, locH, true);
  const ZavTempDir& locDir = locGl33.Dir();
  const std::filesystem::path& locOldFolder = locGl33.OldFolder();
  KR_Render* locRender = KR_Render::GetInstance();
  auto locEnd = [&]() {
    // The manager holds textures of the device, so it goes before the device stops.
    ZA3D_FOWManager::Destroy();
    locGl33.Stop();
  };
  std::vector<uint32_t> locWhite(16, 0xFFFFFFFFu);
  ASSERT_NE(nullptr, locGl33.Texture("surfaces/textures/white", locWhite.data(), 4, 4));
  // The screen copy the overlay reads; the world makes it in a match.
  ASSERT_NE(nullptr, locGl33.Texture("sy_3dview", locWhite.data(), 4, 4));

  Sy3dTestGameMap locMap(513, 0x2000);
  SYCO_PlayerInfo locInfo;
  locInfo.SetTeam(1);
  locInfo.SetSpectator(false);
  ZavDebugCapture locCapture;
  std::vector<uint32_t> locPixels(size_t(locW) * locH);
  {
    KR_RenderLock locLock;
    ASSERT_TRUE(ZA3D_FOWManager::Create());
    ZA3D_FOWManager& f = *ZA3D_FOWManager::GetInstance();
    f.SetLocalPlayerInfo(&locInfo);
    // A budget this large keeps the cost from cutting an update short.
    f.myMaxAllowedCostPerUpdate = 1 << 30;
    f.AddMinizone(new SYCO_LOSArea(1, 500.0f, 700.0f, 220.0f, 0));
    // At angle 0 the box is centred in x but starts at its z: it covers x 850..1150 and z
    // 400..900.
    f.AddMinizone(new SYCO_LOSArea(2, 1000.0f, 400.0f, 300.0f, 500.0f, 0.0f, 0));
    // Each finished sweep uploads the grid and flips between two textures, so after two sweeps
    // both hold the areas.
    while (f.GetNumSweeps() < 2)
      f.Update(false);
    // A third of a second gives the mix alpha 255, so a single RenderMix replaces the target's old
    // content; 0.1 s would give 76 and leave a blend.
    KI_Time::ourElapsedTime = 1.0f / 3.0f;
    ASSERT_TRUE(locRender->BeginDraw(true));
    f.RenderMix();
    // The mix has drawn into its own target, so the screen and its full viewport are bound again.
    locRender->SetRenderTarget(nullptr, false, 0);
    locRender->SetViewport(0, 0, locW, locH, 0.0f, 1.0f);
    locRender->Clear(nullptr, 7, 0xFF000000, 1.0f, 0);
    locDrawGround(*locRender);
    KR_View locView(nullptr);
    locView.myCamera = locCamera();
    locView.MakeCurrent();
    locView.BeginFrame(false, 0);
    f.RenderTerrainPass();
    ASSERT_TRUE(locRender->DumpScreenTemp(locPixels.data(), true));
    locRender->EndDraw();
    // locView dies with this block, so the static pointer must not keep its address.
    KR_View::ourCurrentView = nullptr;
  }
  for (const std::string& locError : locCapture.Errors())
    ADD_FAILURE() << locError;

  const KR_Camera c = locCamera();
  {
    // This block closes the three streams, and so flushes them, before the script reads the files.
    std::ofstream o(locDir.File("scene.json"));
    // Nine digits bring a float back exactly.
    o.precision(9);
    o << "{\"camera\": [";
    for (int i = 0; i < 16; ++i)
      o << (i ? ", " : "") << c.myMatrix(i / 4, i % 4);
    // Alpha 100 is the 0x64 in the colour of the fog mesh's vertices.
    o << "], \"fov\": " << c.myFov << ", \"width\": " << locW << ", \"height\": " << locH
      << ", \"ground\": 16, \"level\": " << locGrey << ", \"darken\": 0.5, \"alpha\": 100}\n";
    std::ofstream m(locDir.File("model.txt"));
    // These shapes repeat the two minizones above by hand; change both together.
    m << "playfield 0 0 1536 1536 16\nteam 1\ncircle 500 700 220\nrect 1000 400 300 500 0\n";
    std::ofstream p(locDir.File("fog.ppm"), std::ios::binary);
    p << "P6\n" << locW << " " << locH << "\n255\n";
    for (uint32_t v : locPixels)
    {
      // Pixels are 0xAARRGGBB, while PPM wants red, green, blue and no alpha.
      const char locRgb[3] = {char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
      p.write(locRgb, 3);
    }
  }
  std::string locOutput;
  const bool locOk = Sy3dRunPython("fow_gl33_check.py", locDir.File("scene.json") + " " + locDir.File("model.txt") +
                                                            " " + locDir.File("fog.ppm"),
                                   &locOutput);
  EXPECT_TRUE(locOk) << locOutput;
  // The picture is copied out before locEnd stops the front that owns the directory; overwriting
  // keeps an earlier failure's copy from throwing.
  if (!locOk)
    std::filesystem::copy_file(locDir.File("fog.ppm"), locOldFolder / "fow_gl33_failed.ppm",
                               std::filesystem::copy_options::overwrite_existing);
  locEnd();
}
