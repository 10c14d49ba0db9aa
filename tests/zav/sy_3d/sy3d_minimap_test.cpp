// The minimap on the test renderer: loading from the render files, the zoom
// clamp, the displayed area against the world's edges with and without
// slack, blips of at least 2 pixels, icons and their lines, and clicks
// converted back to the world inside and outside the round map.
#include "sy3d_minimap.h"

#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "sy3d_mapfixture.h"
#include "sy3d_render.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
// The render files are the front end's; the tests put their own in place.
class RenderFilesScope : public SY3D_Render
{
public:
  static void Set(const Zek* aFiles) { ourRenderFiles = const_cast<Zek*>(aFiles); }
};

// Gives each test a renderer of 800 x 600, two small textures, a render files document in a
// temporary folder, a map of 513 samples and a minimap that is not loaded yet. Tests that draw or
// add icons call Load() first; those that only compute the area do without it.
class MinimapTest : public ::testing::Test
{
protected:
  // The order matters: the working folder changes before the files are written by relative names,
  // and the environment exists before the lock and the textures that need its renderer. The render
  // files are in place before any test can load.
  void SetUp() override
  {
    myOld = std::filesystem::current_path();
    std::filesystem::current_path(myDir.Path());
    myEnvironment = std::make_unique<KR_TestEnvironment>();
    myEnvironment->Render()->Settings().myWidth = 800;
    myEnvironment->Render()->Settings().myHeight = 600;
    myLock = std::make_unique<KR_RenderLock>();
    KR_TestInstallSurfaceHooks();
    std::vector<uint32_t> locPixels(64 * 64, 0xFF808080u);
    myPicture = KR_Render::GetInstance()->CreateTextureFromPixels("minimap/picture", locPixels.data(), 64, 64);
    myIcon = KR_Render::GetInstance()->CreateTextureFromPixels("icons/tank", locPixels.data(), 64, 64);
    std::ofstream("files.velmtype") << "CLASS RenderFiles\n{\n\tTEXT myMinimapSurface\n\tTEXT myMinimapBlipSurface\n"
                                       "\tTEXT myMinimapIconSurface\n\tTEXT myMinimapViewConeSurface\n}\n";
    std::ofstream("files.velm") << "INCLUDE files.velmtype\nRenderFiles myRenderFiles\n{\n"
                                   "\tmyMinimapSurface \"surfaces/game/minimap.sur\"\n"
                                   "\tmyMinimapBlipSurface \"surfaces/game/minimap_blip.sur\"\n"
                                   "\tmyMinimapIconSurface \"surfaces/game/minimap_icon.sur\"\n"
                                   "\tmyMinimapViewConeSurface \"icons/tank\"\n}\n";
    // myFiles owns the document; RenderFilesScope only borrows a member of it, until TearDown sets
    // null.
    myFiles.reset(Zek::Create("files.zek", true));
    ASSERT_NE(myFiles, nullptr);
    RenderFilesScope::Set(myFiles->GetMember("myRenderFiles", 2));
    myMap = std::make_unique<Sy3dTestGameMap>(513, 0x2000);
    myMinimap = std::make_unique<SY3D_Minimap>();
    SY3D_Minimap::ourRotatingFlag = false;
  }
  // Undoes SetUp from the users down to what they use: the minimap goes before its textures, those
  // before the lock, and the lock before the environment. The working folder is restored last,
  // before myDir is destroyed with the fixture.
  void TearDown() override
  {
    myMinimap.reset();
    RenderFilesScope::Set(nullptr);
    // Null when SetUp stopped early or the texture could not be made.
    if (myPicture)
      myPicture->Release();
    if (myIcon)
      myIcon->Release();
    myMap.reset();
    myLock.reset();
    myEnvironment.reset();
    std::filesystem::current_path(myOld);
  }
  bool Load()
  {
    // The drawer and the settings document are kept, not read, by loading.
    return myMinimap->Load("minimap/picture", reinterpret_cast<KG_GuiDrawer*>(&myDrawerStandIn),
                           myFiles.get(), nullptr);
  }
  // Builds the forward vector from a yaw in radians: 0 looks along z, and a quarter turn gives (1,
  // 0, 0). The height is fixed at 100, since the tests vary only x and z.
  SY3D_Minimap::CameraState Camera(float x, float z, float aYaw = 0.0f)
  {
    return SY3D_Minimap::CameraState{KC_Vector3f(sinf(aYaw), 0.0f, cosf(aYaw)), KC_Vector3f(x, 100.0f, z), 1.2f};
  }

  ZavTempDir myDir;
  std::filesystem::path myOld;
  std::unique_ptr<KR_TestEnvironment> myEnvironment;
  std::unique_ptr<KR_RenderLock> myLock;
  std::unique_ptr<Zek> myFiles;
  std::unique_ptr<Sy3dTestGameMap> myMap;
  std::unique_ptr<SY3D_Minimap> myMinimap;
  KR_Texture* myPicture = nullptr;
  KR_Texture* myIcon = nullptr;
  int myDrawerStandIn = 0;
};

TEST_F(MinimapTest, LoadsFromTheRenderFilesOrFailsWithItsMessage)
{
  ZavDebugCapture locLog;
  // The null drawer is the only argument that differs from Load(), so it alone accounts for the
  // failure. The same minimap then loads normally, which shows that a failed attempt does not
  // spoil the object.
  EXPECT_FALSE(myMinimap->Load("minimap/picture", nullptr, myFiles.get(), nullptr));
  bool locReported = false;
  for (const std::string& e : locLog.Errors())
    locReported = locReported || e.find("Failed in minimap init.") != std::string::npos;
  EXPECT_TRUE(locReported);
  EXPECT_FALSE(myMinimap->IsLoaded());
  ASSERT_TRUE(Load());
  EXPECT_TRUE(myMinimap->IsLoaded());
  ASSERT_NE(myMinimap->GetBackgroundInstance(), nullptr);
  EXPECT_EQ(KR_TestGetSurface(myMinimap->GetBackgroundInstance())->mySurfaceName, "surfaces/game/minimap.sur");
}

TEST_F(MinimapTest, ZoomIsClampedToATenthAndTen)
{
  struct Row
  {
    float myZoom, myExpected;
  };
  // One row above the range, one below, one inside and one exactly on the upper limit, which has
  // to pass unchanged.
  const Row locRows[] = {{20.0f, 10.0f}, {0.01f, 0.1f}, {2.5f, 2.5f}, {10.0f, 10.0f}};
  for (const Row& r : locRows)
  {
    SY3D_Minimap::ourStaticZoom = r.myZoom;
    myMinimap->UpdateArea(Camera(768, 768), *myMap);
    EXPECT_FLOAT_EQ(myMinimap->GetZoom(), r.myExpected) << r.myZoom;
    // The world is 513 x 3 = 1539 wide, and the area is that divided by the clamped zoom: 153.9 at
    // 10, but 15390 at 0.1, far wider than the world.
    EXPECT_FLOAT_EQ(myMinimap->GetAreaWidth(), 513 * 3.0f / r.myExpected);
  }
  // The zoom is static and SetUp does not reset it, so a value left here would carry over into
  // later tests.
  SY3D_Minimap::ourStaticZoom = 1.0f;
}

TEST_F(MinimapTest, WithoutSlackTheAreaStaysInTheWorld)
{
  const float W = 513 * 3.0f;
  // At zoom 2 the area is 769.5 wide. Its centre therefore has to stay between 384.75 and 1154.25
  // on both axes, wherever the camera is.
  SY3D_Minimap::ourStaticZoom = 2.0f;
  SY3D_Minimap::ourStaticSlack = 0.0f;
  // Two opposite corners, two cameras beyond an edge, one near the middle and one close to two
  // edges.
  const float locCameras[][2] = {{0, 0}, {W, W}, {-500, 700}, {700, W + 900}, {768, 768}, {100, 1400}};
  for (const auto& c : locCameras)
  {
    myMinimap->UpdateArea(Camera(c[0], c[1]), *myMap);
    const float hx = myMinimap->GetAreaWidth() / 2, hz = myMinimap->GetAreaHeight() / 2;
    EXPECT_GE(myMinimap->GetCentreX() - hx, -1e-3f) << c[0] << " " << c[1];
    EXPECT_LE(myMinimap->GetCentreX() + hx, W + 1e-3f) << c[0] << " " << c[1];
    EXPECT_GE(myMinimap->GetCentreZ() - hz, -1e-3f) << c[0] << " " << c[1];
    EXPECT_LE(myMinimap->GetCentreZ() + hz, W + 1e-3f) << c[0] << " " << c[1];
  }
  // Rotating, with its 256 of slack, the area may reach 256 past the edge
  // to keep a camera in the corner 256 inside.
  SY3D_Minimap::ourRotatingFlag = true;
  SY3D_Minimap::ourRotatingZoom = 2.0f;
  // The centre ends at 384.75 - 256 = 128.75 for a camera at 0.
  myMinimap->UpdateArea(Camera(0, 0), *myMap);
  EXPECT_FLOAT_EQ(myMinimap->GetCentreX() - myMinimap->GetAreaWidth() / 2, -256.0f);
  SY3D_Minimap::ourRotatingZoom = 1.0f;
  SY3D_Minimap::ourStaticZoom = 1.0f;
}

TEST_F(MinimapTest, SmallBlipsAreDrawnTwoPixelsWide)
{
  ASSERT_TRUE(Load());
  myMinimap->SetScreenRect(0.0f, 0.0f, 0.25f, 0.25f);  // 200 x 150 pixels
  myMinimap->AddBlip(700.0f, 700.0f, 5.0f, 0xFFFF0000u);    // 0.65 pixels wide
  myMinimap->AddBlip(800.0f, 800.0f, 100.0f, 0xFF00FF00u);  // 13 pixels wide
  // Drops what was recorded earlier, so the search below sees this frame alone.
  myEnvironment->Render()->myDraws.clear();
  myMinimap->Render(Camera(768, 768), *myMap);
  const KR_TestRender::Draw* locBlips = nullptr;
  // The blips are recognised by the shape of their draw: two blips of six vertices each, 24 bytes
  // a vertex. Adding a blip to this test changes the count to look for.
  for (const auto& d : myEnvironment->Render()->myDraws)
    if (d.myVertexSize == 24 && d.myVertexCount == 12)
      locBlips = &d;
  ASSERT_NE(locBlips, nullptr);
  // Reads one float of a vertex, counting fields from byte 16: field 0 is across and field 1 is
  // up. Vertex 7, field 0 lies at 7 x 24 + 16 = 184. The copy avoids reading a float through a
  // byte pointer that may not be aligned.
  auto locN = [&](int aVertex, int aField) {
    float v;
    memcpy(&v, locBlips->myVertices.data() + aVertex * 24 + 16 + 4 * aField, 4);
    return v;
  };
  // Normalised positions: 2 pixels of 200 across, 2 of 150 up.
  EXPECT_NEAR(locN(1, 0) - locN(0, 0), 2.0f / 200.0f, 1e-5f);
  EXPECT_NEAR(locN(5, 1) - locN(0, 1), 2.0f / 150.0f, 1e-5f);
  // Vertices 6 to 11 are the second blip. It is above the minimum and keeps its true share of the
  // width, 100 / 1539 or about 0.065, where the first would have had only 0.003.
  EXPECT_NEAR(locN(7, 0) - locN(6, 0), 100.0f / 1539.0f, 1e-5f);
}

TEST_F(MinimapTest, IconsAndTheirLines)
{
  ASSERT_TRUE(Load());
  EXPECT_EQ(myMinimap->AddIcon("icons/none", 1, 1, 1, 1, 0, 0, 0), -1) << "no texture, no icon";
  const int a = myMinimap->AddIcon("icons/tank", 100.0f, 100.0f, 30.0f, 40.0f, 0xFF112233u, 0.0f, 1);
  const int b = myMinimap->AddIconSquare("icons/tank", 300.0f, 300.0f, 10.0f, 0xFF445566u, 0.0f, 0);
  ASSERT_GE(a, 0);
  EXPECT_EQ(b, a + 1);
  // A line to an unknown id is dropped without being stored, so the count stays at 0.
  myMinimap->AddIconLine(b + 100, 0.0f, 0.0f);
  EXPECT_EQ(myMinimap->GetNumLines(), 0) << "no icon of that id";
  // The start is straight below the icon in z, so shortening the line changes only its end z and
  // leaves x at 100. The colour comes from the icon, as no colour is passed.
  myMinimap->AddIconLine(a, 100.0f, 0.0f);
  ASSERT_EQ(myMinimap->GetNumLines(), 1);
  // It ends 0.4 x |(30, 40)| = 20 short of the icon's centre.
  EXPECT_FLOAT_EQ(myMinimap->GetLine(0).myEndZ, 80.0f);
  EXPECT_FLOAT_EQ(myMinimap->GetLine(0).myEndX, 100.0f);
  EXPECT_EQ(myMinimap->GetLine(0).myColor, 0xFF112233u);
  myMinimap->AddIconLine(b, 0.0f, 0.0f);
  // Removing an icon takes its line along. The other line moves to index 0 but still names b, so
  // ids are not positions in the list and survive removals.
  myMinimap->RemoveIcon(a);
  EXPECT_EQ(myMinimap->GetNumIcons(), 1);
  ASSERT_EQ(myMinimap->GetNumLines(), 1);
  EXPECT_EQ(myMinimap->GetLine(0).myIconId, b);
}

TEST_F(MinimapTest, MinimapToWorldConvertsInsideAndOutsideTheCircle)
{
  struct Row
  {
    bool myRotating;
    float myYaw, u, v;
    bool myInside;
  };
  // The distances from the centre are 0.5, 1.27, 0.67 and exactly 1. The last shows that inside
  // means strictly less than 1.
  const Row locRows[] = {
    {false, 0.0f, 0.5f, 0.0f, true},
    {false, 0.0f, 0.9f, 0.9f, false},  // outside the circle: converted all the same
    {true, 0.7f, -0.3f, 0.6f, true},
    {true, -2.0f, 1.0f, 0.0f, false},  // on the rim: outside
  };
  for (const Row& r : locRows)
  {
    SY3D_Minimap::ourRotatingFlag = r.myRotating;
    // Sets the centre, size and turn that MinimapToWorld works from, so it has to run again after
    // each change of mode or yaw.
    myMinimap->UpdateArea(Camera(768, 768, r.myYaw), *myMap);
    KC_Vector2f w;
    EXPECT_EQ(myMinimap->MinimapToWorld(KC_Vector2f(r.u, r.v), w), r.myInside);
    double u2, v2;
    if (r.myRotating)
    {
      // Undoes the camera's yaw. For the last row a is 2, and (1, 0) becomes about (-0.42, -0.91).
      const double a = -atan2(sin((double)r.myYaw), cos((double)r.myYaw));
      u2 = r.u * cos(a) + r.v * sin(a);
      v2 = -r.u * sin(a) + r.v * cos(a);
    }
    else
    {
      // A fixed map is turned by half a circle whatever the yaw: (0.5, 0) becomes (-0.5, 0), a
      // quarter of the area's width below the centre in x.
      const double a = -3.1415925;
      u2 = r.u * cos(a) - r.v * sin(a);
      v2 = r.u * sin(a) + r.v * cos(a);
    }
    // Checked for points outside the circle too, since w is filled in even when the result is
    // false. Its y holds the world's z, which runs against v.
    EXPECT_NEAR(w.x, myMinimap->GetCentreX() + myMinimap->GetAreaWidth() / 2 * u2, 1e-2);
    EXPECT_NEAR(w.y, myMinimap->GetCentreZ() - myMinimap->GetAreaHeight() / 2 * v2, 1e-2);
  }
  SY3D_Minimap::ourRotatingFlag = false;
  // The picture covers the world and 256 more on each side, mirrored in x.
  const KC_Vector2f uv = SY3D_Minimap::WorldToTextureUV(KC_Vector2f(-256.0f, 1539.0f + 256.0f), 1539.0f, 1539.0f);
  // The span is 1539 + 2 x 256 = 2051. x = -256 is its start, which the mirroring turns from 0
  // into 1; z = 1795 is its end and gives 1 without mirroring.
  EXPECT_FLOAT_EQ(uv.x, 1.0f);
  EXPECT_FLOAT_EQ(uv.y, 1.0f);
}
} // namespace
