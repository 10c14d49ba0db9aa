// The water reflection on the Direct3D 10 renderer over the OpenGL 3.3
// device (off-screen through EGL): a red quad above thin water shows in the
// reflection target where the camera mirrored in the water sees it, and a
// green quad under the water is cut away by the oblique clip plane. numpy and
// Pillow read the target: the quad's height on screen from the mirrored
// camera against the same pass with the water at the camera's own height
// (where the mirror is the camera itself) follows the pinhole model. Skipped
// when no GL 3.3 device exists.
#include "sy3d_world.h"

#include "gpu_device.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_mainobject.h"
#include "kr_renderd3d.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_rep.h"
#include "sy3d_render.h"
#include "sy3d_worldpasses.h"
#include "sy3d_worldtestsupport.h"
#include "syco_map.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  std::string locSourceDir()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return locSource ? locSource : ".";
  }

  // Two double-sided quads of the model writer, 6 x 6 units around their
  // origin in the x-y plane, with a vertex colour (bytes B, G, R, A); meshes
  // are shared by name, so each has its own.
  const char* const locWriter = R"(
import os, sys
k = {}
exec(open(os.path.join(sys.argv[1], 'framework/krender/model/krb_writer.py')).read(), k)
f32, u32, cstr = k['f32'], k['u32'], k['cstr']
def quad(path, bgra, name):
    fmt = 0x1 | 0x8 | 0x10 | 0x40
    def v(x, y):
        return f32(x) + f32(y) + f32(0) + f32(0) + f32(0) + f32(-1) + bytes(bgra) + f32(0) + f32(0)
    verts = [v(-3, -3), v(3, -3), v(3, 3), v(-3, 3)]
    idx = [0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2]
    rec = k['mesh_record'](17, fmt, verts, idx, [(4, 0, 12, 0, 10000.0)])
    out = b'KRB' + bytes([17]) + f32(5.0) + f32(0) + f32(0) + f32(0) + u32(1)
    mesh = u32(1) + cstr(name) + u32(len(rec)) + rec
    out += k['bone'](17, 'root', -1, [k['state'](17, 'STND', -1, k['constant_spline']())], mesh)
    out += u32(0) * 5 + u32(4) + u32(0) + u32(0)
    open(path, 'wb').write(out)
quad(sys.argv[2], [0, 0, 255, 255], 'RedQuad')
quad(sys.argv[3], [0, 255, 0, 255], 'GreenQuad')
)";

  // Prints "red <count> <mean row> <mean column>" and "green <count>" for a
  // picture.
  const char* const locReader = R"(
import sys
import numpy as np
from PIL import Image
img = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(int)
red = (img[:, :, 0] > 150) & (img[:, :, 1] < 80) & (img[:, :, 2] < 80)
green = (img[:, :, 1] > 150) & (img[:, :, 0] < 80) & (img[:, :, 2] < 80)
rows, cols = np.nonzero(red)
print('red %d %.3f %.3f' % (red.sum(), rows.mean() if len(rows) else -1, cols.mean() if len(cols) else -1))
print('green %d' % green.sum())
print('size %d %d' % (img.shape[1], img.shape[0]))
)";

  struct ReflectionGl33 : public ::testing::Test
  {
    void SetUp() override
    {
      std::string locReason;
      if (!ZavHasGl33Device(&locReason))
        GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      myMovedFlag = true;
      ASSERT_TRUE(KC_ImageFactory::Create());
      myFactoryFlag = true;
      KR_RenderD3D10::SetDeviceKind("gl33");
      KR_RenderD3D::ourRestoreRetryDelayMs = 0;
      int locStatus = -1;
      std::string locOut = ZavRunCommand("/usr/bin/python3 '" + locSourceDir() + "/zav/sy_3d/world_fixtures.py' heightmap '" +
                                           myDir.File("HeightMap.raw") + "' 513 10 2>&1",
                                         &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;
      ASSERT_TRUE(myMap.LoadHeightMap(myDir.File("HeightMap.raw").c_str()));
      std::ofstream(myDir.File("quads.py")) << locWriter;
      std::ofstream(myDir.File("reader.py")) << locReader;
      locOut = ZavRunCommand("/usr/bin/python3 quads.py '" + locSourceDir() + "' red.krb green.krb 2>&1", &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;

      KR_RenderSettings locSettings;
      locSettings.myWidth = 256;
      locSettings.myHeight = 256;
      locSettings.myColorDepth = 32;
      locSettings.myStencilBuffer = true;
      myRender = ZavGl33Render::Make();
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      ASSERT_TRUE(myRender->Init(locSettings));
      myOptions.myWaterQuality = 1;
      myOptions.myWaterReflectionSize = 256;
      SY3D_World::SetGfxOptions(&myOptions);
      myWorld = new SY3D_World();
      myWorld->SetGameMap(&myMap);
      myWorld->SetHooks(&myHooks);
      const SY3D_World::WorldInitParams locParams = {0, true, nullptr, nullptr};
      ASSERT_TRUE(myWorld->Init(locParams));
    }
    void TearDown() override
    {
      for (SY3D_Rep* r : myReps)
        delete r;
      delete myWorld;
      SY3D_World::SetGfxOptions(nullptr);
      if (myRender)
        KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      KR_RenderD3D::ourRestoreRetryDelayMs = 500;
      if (myFactoryFlag)
        KC_ImageFactory::Destroy();
      if (myMovedFlag)
        std::filesystem::current_path(myOldFolder);
    }
    void Quad(const char* aModel, float aY)
    {
      SY3D_Rep* r = new SY3D_Rep(SY3D_Rep::KIND_UNIT);
      r->myMainObject = KR_MainObject::Create(aModel);
      ASSERT_TRUE(r->myMainObject) << aModel;
      r->myMainObject->myMatrix = KC_Matrix44::Identity();
      r->myMainObject->myMatrix(3, 1) = aY;
      r->myMainObject->myMatrix(3, 2) = 30.0f;
      myReps.push_back(r);
      ASSERT_TRUE(myWorld->AddUnit(r));
    }
    // The reflection over water at aLevel into the target, read by Pillow.
    std::string Reflect(float aLevel, const char* aName)
    {
      myMap.SetWaterLevel(aLevel);
      KR_Camera c = myWorld->myView->myCamera;
      c.myMatrix = KC_Matrix44::Identity();
      c.myMatrix(3, 1) = 16.0f;
      c.SetViewport(0, 0, 256, 256, -1.0f);
      c.SetNearFar(1.5f, 2500.0f);
      myWorld->myView->myCamera = c;
      myWorld->mySkyView->myCamera = c;
      {
        KR_RenderLock locLock;
        EXPECT_TRUE(myRender->BeginDraw(true));
        ++KR_Render::ourFrameCount;
        SY3D_WorldPasses::RenderReflectionScene(*myWorld);
        myRender->EndDraw();
      }
      KC_Image* locImage = nullptr;
      const std::string locDds = std::string(aName) + ".dds";
      if (myRender->SaveTexture(myWorld->myWaterReflectionTarget, locDds.c_str(), 0, 0))
        locImage = KC_Image::Load(locDds.c_str());
      EXPECT_TRUE(locImage) << aName;
      if (!locImage)
        return "";
      const std::string locTga = std::string(aName) + ".tga";
      EXPECT_TRUE(KC_ImageFactory::GetInstance()->Save(locTga.c_str(), *locImage, 24));
      delete locImage;
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("/usr/bin/python3 reader.py " + locTga + " 2>&1", &locStatus);
      EXPECT_EQ(0, locStatus) << locOut;
      return locOut;
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    bool myMovedFlag = false;
    bool myFactoryFlag = false;
    ZavGl33Render* myRender = nullptr;
    SYCO_Map myMap;
    SY3D_GfxOptions myOptions;
    Sy3dFakeHooks myHooks;
    SY3D_World* myWorld = nullptr;
    std::vector<SY3D_Rep*> myReps;
  };
}

TEST_F(ReflectionGl33, ARedQuadAboveThinWaterShowsMirroredAndWhatLiesUnderIsCut)
{
  ASSERT_TRUE(myWorld->myWaterReflectionTarget);
  // The camera stands 16 high and looks along +z; the red quad's centre is
  // 20 high, the green one's 5 (under water of 12), both 30 ahead.
  Quad("red.krb", 20.0f);
  Quad("green.krb", 5.0f);
  // Only the clip plane decides (the extra culling would drop the green
  // quad over ground higher than the water as well).
  myWorld->myExtraReflectionCulling = false;
  int locRed = 0, locGreen = 0, w = 0, h = 0;
  float locRow = 0, locColumn = 0;
  const std::string locMirrored = Reflect(12.0f, "mirrored");
  ASSERT_EQ(6, sscanf(locMirrored.c_str(), "red %d %f %f\ngreen %d\nsize %d %d", &locRed, &locRow, &locColumn,
                      &locGreen, &w, &h))
    << locMirrored;
  EXPECT_GT(locRed, 50) << locMirrored;
  // Under the water: cut by the oblique clip plane.
  EXPECT_EQ(0, locGreen) << locMirrored;
  // The mirrored camera stands at 2 x 12 - 16 = 8: the quad's centre 12
  // above it. With the water at the camera's height the mirror is the
  // camera itself: 4 above it. At the same distance the screen offsets from
  // the middle row are as 12 to 4.
  int locRed2 = 0, locGreen2 = 0, w2 = 0, h2 = 0;
  float locRow2 = 0, locColumn2 = 0;
  const std::string locDirect = Reflect(16.0f, "direct");
  ASSERT_EQ(6, sscanf(locDirect.c_str(), "red %d %f %f\ngreen %d\nsize %d %d", &locRed2, &locRow2, &locColumn2,
                      &locGreen2, &w2, &h2))
    << locDirect;
  EXPECT_GT(locRed2, 50) << locDirect;
  const float locMiddle = float(h) * 0.5f;
  EXPECT_NEAR(float(w) * 0.5f, locColumn, 3.0f);
  ASSERT_GT(locMiddle - locRow2, 2.0f) << locDirect;
  EXPECT_NEAR(3.0f, (locMiddle - locRow) / (locMiddle - locRow2), 0.3f) << locMirrored << locDirect;
  // Over water at 0 the green quad lies above it and shows: it was the clip
  // plane that took it away.
  const std::string locLow = Reflect(0.0f, "low");
  ASSERT_EQ(6, sscanf(locLow.c_str(), "red %d %f %f\ngreen %d\nsize %d %d", &locRed2, &locRow2, &locColumn2,
                      &locGreen2, &w2, &h2))
    << locLow;
  EXPECT_GT(locGreen2, 50) << locLow;
}
