/*
 * Exercises the mask renderer on its cell grid, on the byte a tree writes into a mask image, and
 * on a whole mask written to disk. The first two tests build trees directly and read pixels back
 * from images in memory. The last one needs a dummy render device and a current directory inside
 * the temporary folder, then hands the written file to a Python script for checking. The
 * renderer's fill value, value mode and multiply flag must be set before an image is created.
 */
#include "za3d_maskrenderer.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kf_file.h"
#include "kr_mainobject.h"
#include "kr_renderdummy.h"
#include "sy3d_mapfixture.h"
#include "za3d_maskscene.h"
#include "za3d_speedtreewrapper.h"

#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
  using masktest::TrunkTree;

  // The image factory is created once and stays for later tests, while a render device lasts for
  // one test only. Locals of a test body are gone before TearDown runs, so meshes and renderers
  // die before the device does.
  struct MaskFixture : ::testing::Test
  {
    ZavTempDir myDir;
    void SetUp() override
    {
      if (!KC_ImageFactory::GetInstance())
        KC_ImageFactory::Create();
    }
    void TearDown() override
    {
      if (KR_Render::GetInstance())
        KR_Render::Destroy();
    }
  };
}

TEST_F(MaskFixture, GridCellsAndDefaults)
{
  ZA3D_MaskRenderer m;
  struct Row
  {
    KC_Vector3f myPosition;
    int myCell;
  };
  // Cells are 48 units wide in 32 rows of 32, indexed as row by z times 32 plus column by x. For
  // (47.9, 0, 48), x truncates to column 0 and z to row 1, giving 32. For x = 5000 the column is
  // clamped to 31 while z = 100 still picks row 2.
  const Row locRows[] = {
      {KC_Vector3f(0, 0, 0), 0},
      {KC_Vector3f(-10, 0, -10), 0},         // outside: the edge cells
      {KC_Vector3f(48, 0, 0), 1},            // on a border: the truncated cell
      {KC_Vector3f(47.9f, 0, 48), 32},
      {KC_Vector3f(1535, 0, 1535), 1023},
      {KC_Vector3f(5000, 0, 100), 2 * 32 + 31},
  };
  for (const Row& r : locRows)
    EXPECT_EQ(r.myCell, m.GetCellIndex(r.myPosition)) << r.myPosition.x << "," << r.myPosition.z;
  // Corner cells have four neighbours (themselves included), edge ones six,
  // inner ones nine.
  EXPECT_EQ(4, m.GetCell(KC_Vector3f(0, 0, 0)).myNeighbours.Count());
  EXPECT_EQ(6, m.GetCell(KC_Vector3f(100, 0, 0)).myNeighbours.Count());
  EXPECT_EQ(9, m.GetCell(KC_Vector3f(100, 0, 100)).myNeighbours.Count());
  // Nothing to draw: the image keeps the fill; a region of (0, 0, 0, 0)
  // still covers pixel (0, 0).
  std::unique_ptr<ZA3D_SpeedTreeObject> t = TrunkTree(myDir.Path(), 20.0f, 0.0f, 0.0f);
  ASSERT_NE(nullptr, t);
  m.AddTree(t.get());
  m.myFillValue = 7;
  // The second flag set to true leaves the trees out, so the tree at the origin must not show
  // here; the calls below pass false to draw it.
  std::unique_ptr<KC_Image> locAll(m.CreateMaskImage(16, 16, 0, 0, 513, 513, true, true, true, true));
  ASSERT_NE(nullptr, locAll);
  for (unsigned i = 0; i < 256; ++i)
    EXPECT_EQ(7, locAll->GetData()[i]);
  std::unique_ptr<KC_Image> locCorner(m.CreateMaskImage(16, 16, 0, 0, 0, 0, true, false, true, true));
  EXPECT_EQ(255, *locCorner->GetPixel(0, 0));
  EXPECT_EQ(7, *locCorner->GetPixel(1, 0));
  EXPECT_EQ(7, *locCorner->GetPixel(0, 1));
  // Multiplying over a fill of 0 keeps every tree pixel 0.
  m.myFillValue = 0;
  // The flag stays set on m for the calls that follow.
  m.myMultiplyFlag = true;
  std::unique_ptr<KC_Image> locZero(m.CreateMaskImage(16, 16, 0, 0, 513, 513, true, false, true, true));
  EXPECT_EQ(0, *locZero->GetPixel(0, 0));
  // A zero width yields null, not an empty image.
  EXPECT_EQ(nullptr, m.CreateMaskImage(0, 16, 0, 0, 513, 513, true, true, true, true));
}

TEST_F(MaskFixture, TreeValueModes)
{
  std::unique_ptr<ZA3D_SpeedTreeObject> a = TrunkTree(myDir.Path(), 20.0f, 100.0f, 100.0f, 10.0f);
  std::unique_ptr<ZA3D_SpeedTreeObject> b = TrunkTree(myDir.Path(), 20.5f, 100.0f, 100.0f, 30.0f);
  ASSERT_TRUE(a && b);
  a->myFade = 0.5f;
  b->myFade = 0.5f;
  struct Row
  {
    int myMode;
    bool myMultiply;
    uint8_t myFill;
    int myValue;
  };
  // A fade of 0.5 gives 255 x 0.5 = 127.5, truncated to 127. Without multiplying, two overlapping
  // trees still give 127, not 63. The height 12.5 is likewise cut to 12.
  const Row locRows[] = {
      {ZA3D_MaskRenderer::VALUE_FULL, false, 0, 255},
      {ZA3D_MaskRenderer::VALUE_MASK, false, 0, 127},
      // The first tree found: a, its trunk's top at 4 + 0.85 x 10.
      {ZA3D_MaskRenderer::VALUE_TOP_HEIGHT, false, 0, 12},
      {7, false, 0, 128},
      // Both trees multiply: 255 x 127 / 255 = 127, then 127 x 127 / 255 = 63.
      {ZA3D_MaskRenderer::VALUE_MASK, true, 255, 63},
  };
  for (const Row& r : locRows)
  {
    // A fresh renderer for each row keeps settings from carrying over; the trees are shared and
    // stay owned by the test.
    ZA3D_MaskRenderer m;
    m.AddTree(a.get());
    m.AddTree(b.get());
    m.myValueMode = r.myMode;
    m.myMultiplyFlag = r.myMultiply;
    m.myFillValue = r.myFill;
    // Pixel (8, 8) of 128 x 128 is the world point (96, 96).
    std::unique_ptr<KC_Image> locImage(m.CreateMaskImage(128, 128, 0, 0, 513, 513, true, false, true, true));
    ASSERT_NE(nullptr, locImage);
    EXPECT_EQ(r.myValue, *locImage->GetPixel(8, 8)) << r.myMode << " " << r.myMultiply;
    // At 12 world units a pixel, this point is near (1200, 1200), far from both trees, so the fill
    // must survive.
    EXPECT_EQ(r.myFill, *locImage->GetPixel(100, 100)) << r.myMode;
  }
}

TEST_F(MaskFixture, BoxTreesAndWaterMatchTheRaster)
{
  // The device-less renderer takes the stand-in's mesh.
  KR_RenderSettings locSettings;
  ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
  char locSaved[4096] = {};
  ASSERT_NE(nullptr, getcwd(locSaved, sizeof(locSaved)));
  // The names used below are relative, so they resolve in the temporary folder.
  ASSERT_EQ(0, chdir(myDir.Path().c_str()));
  masktest::Scene locScene;
  ASSERT_TRUE(locScene.Make(myDir.Path()));
  const KR_MainObject& locSource = locScene.mySource;
  ZA3D_MaskRenderer m;
  // Must exist before the first load to catch its messages, which are reported ahead of the null
  // check that would end the test.
  ZavDebugCapture locCapture;
  KR_MainObject* locBox = ZA3D_MaskRenderer::CreateDummyMainObjectFromLWO("box_cut.lwo", &locSource);
  for (const std::string& locLine : locCapture.Errors())
    ADD_FAILURE() << locLine;
  ASSERT_NE(nullptr, locBox);
  // The renderer now owns this object, so it is not deleted here, unlike the second one.
  m.AddOwnedMainObject(locBox);
  // A second stand-in of the same file shares the template.
  KR_MainObject* locSecond = ZA3D_MaskRenderer::CreateDummyMainObjectFromLWO("box_cut.lwo", &locSource);
  ASSERT_NE(nullptr, locSecond);
  EXPECT_EQ(locBox->GetTemplate(), locSecond->GetTemplate());
  delete locSecond;
  EXPECT_EQ(nullptr, ZA3D_MaskRenderer::CreateDummyMainObjectFromLWO("missing_cut.lwo", &locSource));
  for (const auto& t : locScene.myTrees)
    m.AddTree(t.get());
  const std::string& locArguments = locScene.myTreeArguments;
  // The name has no extension, so ".tga" is added.
  ASSERT_TRUE(m.GenerateMask("mask", 128, 128, 0, 0, 513, 513, false, false, false));
  ASSERT_TRUE(KF_File::FileExists("mask.tga"));
  std::string locOutput;
  // The script gets the scene's own tree arguments, and its output is shown only when the check
  // fails.
  const bool locSame = Sy3dRunPython("maskrenderer_check.py",
                                     "mask mask.tga 128 301.5 690 695 730 735" + locArguments, &locOutput);
  EXPECT_TRUE(locSame) << locOutput;
  // The name keeps an extension given in capitals.
  ASSERT_TRUE(m.GenerateMask("MASK2.TGA", 16, 16, 0, 0, 513, 513, true, true, true));
  EXPECT_TRUE(KF_File::FileExists("MASK2.TGA"));
  EXPECT_FALSE(KF_File::FileExists("MASK2.TGA.tga"));
  EXPECT_EQ(0, chdir(locSaved));
}
