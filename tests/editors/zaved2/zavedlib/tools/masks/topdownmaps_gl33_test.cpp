// Top-down maps on the graphics card: the GPU mask renderer on the OpenGL 3.3
// device (off-screen through EGL) draws tree discs where a numpy model of the
// discs puts them, mirrored in x, 8-bit as coverage and 24-bit in the disc
// colour; water is full wherever the ground lies at the water level, and the
// road editor's mask objects are drawn unless a mask leaves out props and
// roads; the soft-shadows map runs end to end there, and the recording
// device (which keeps no pixels) gives no map. Skipped where no GL 3.3
// device or no generated vertex shaders exist.
#include "gpu_device.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_matrix44.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderd3d.h"
#include "kr_renderd3d10.h"
#include "kr_renderdummy.h"
#include "kr_vertexshader.h"
#include "kr_testrender.h"
#include "landscapeshader.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "syco_map.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "za3d_maskrenderergpu.h"
#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"
#include "zavedmaskmaker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
  // Stands in for a game world: Init succeeds without loading anything and Render draws nothing,
  // which lets the engine start and leaves the mask renderer as the only source of pixels.
  struct EmptyWorld : public SY3D_World
  {
    bool Init(const WorldInitParams&, const Zek*) override { return true; }
    void Render() override {}
  };

  // Hands the engine an EmptyWorld when CreateWorld asks for a world.
  struct Front : public SY3D_Render
  {
    SY3D_World* MakeWorld() override { return new EmptyWorld(); }
  };

  // The mask functions return images the caller must delete. Holding them here frees them even
  // when a failed ASSERT leaves the test early.
  typedef std::unique_ptr<KC_Image> Image;

  // A game map of flat ground at 16 units, 8 units for x up to 300 (grid
  // column 100), under water at 12; it is the current map while it lives.
  class LowShoreMap : public SYCO_Map
  {
  public:
    LowShoreMap()
    {
      // 513 samples a side make 512 cells of 3 units, so the world is 1536 units wide, while the
      // sample area counts all 513 and is 1539.
      const int n = 513;
      myHeightMapSize = SizeI{n, n};
      mySampleAreaSize = SizeF{n * 3.0f, n * 3.0f};
      myWorldSize = SizeF{(n - 1) * 3.0f, (n - 1) * 3.0f};
      myHeightMap = new uint16_t[n * n];
      myInvisibleHeightMap = new uint16_t[n * n];
      // Heights are stored at 512 to the unit: 0x1000 is 4096 / 512 = 8 units and 0x2000 is 16.
      // The visible and invisible maps get the same ground.
      for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
          myHeightMap[row * n + column] = myInvisibleHeightMap[row * n + column] = column <= 100 ? 0x1000 : 0x2000;
      myGetYOffsetMap = new int8_t[n * n]();
      myRigidMapSize = SizeI{256, 256};
      myRigidMapShift = 1;
      myRigidMap = new uint8_t[256 * 256]();
      myPlayfield = Rect{0, 0, n - 1, n - 1};
      // Both hierarchical maps are built from the height arrays, so this has to come after the
      // loop has filled them.
      myHierarchicalHeightMap.Init(myHeightMap, n, n, myWorldSize.x, myWorldSize.z);
      myInvisibleHierarchicalHeightMap.Init(myInvisibleHeightMap, n, n, myWorldSize.x, myWorldSize.z);
      SetWaterLevel(12.0f);
      ourInstance = this;
    }
    ~LowShoreMap() override
    {
      // Clears the pointer only if it still refers to this map, so a map made current later is
      // left in place.
      if (ourInstance == this)
        ourInstance = nullptr;
    }
  };

  // The engine on a device of the given kind, in a folder of its own.
  class TopDownMaps : public ::testing::Test
  {
  protected:
    // Takes the engine down in the reverse of the order Start built it: mask maker, front end,
    // device, then the image factory. It must also cope with a Start that gave up halfway, hence
    // the null check and the flags.
    void TearDown() override
    {
      ZavedMaskMaker::Destroy();
      delete SY3D_Render::GetInstance();
      if (KR_Render::GetInstance())
        KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      // Start sets this static delay to 0, so it needs a value again for tests that run afterwards
      // in the same process.
      KR_RenderD3D::ourRestoreRetryDelayMs = 500;
      if (myFactoryFlag)
        KC_ImageFactory::Destroy();
      if (myMovedFlag)
        std::filesystem::current_path(myOldFolder);
    }
    // Brings up the engine on the named device kind. A false return leaves whatever was already
    // made to TearDown, which finds the device and the front end through their static instances.
    bool Start(const char* aKind)
    {
      // The old folder is noted before the move, and myMovedFlag is set only after it, so TearDown
      // never changes to an empty path.
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      myMovedFlag = true;
      myFactoryFlag = KC_ImageFactory::Create();
      // The kind has to be set before CreateD3D below, which makes the device.
      KR_RenderD3D10::SetDeviceKind(aKind);
      KR_RenderD3D::ourRestoreRetryDelayMs = 0;
      myOptions.myGraphicsCardId[0] = SY3D_GetHardwareProfile().myDeviceId;
      myOptions.myGraphicsCardId[1] = SY3D_GetHardwareProfile().myVendorId;
      myOptions.myWidth = 64;
      myOptions.myHeight = 64;
      myOptions.myFSAA = 0;
      myOptions.myFullscreenFlag = false;
      ZavGl33Render* locRender = ZavGl33Render::Make();
      if (!locRender->CreateD3D(nullptr))
        return false;
      Front* locFront = new Front();
      if (!locFront->InitEngine(&myOptions, nullptr, "", "", 0))
        return false;
      locFront->SetScreenSize(64, 64);
      // The order matters: the mask maker is created only once the world exists, and a failure of
      // either makes Start fail.
      return locFront->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr) != nullptr &&
             ZavedMaskMaker::Create();
    }
    // Returns false with the reason in mySkipReason. The skip itself is left to the test body,
    // because GTEST_SKIP returns only from the function it stands in.
    bool StartGl33()
    {
      std::string locReason;
      if (!ZavHasGl33Device(&locReason))
      {
        mySkipReason = "No OpenGL 3.3 device: " + locReason;
        return false;
      }
      if (!Start("gl33"))
      {
        mySkipReason = "the engine did not start on gl33";
        return false;
      }
      // This can be asked only after Start, when the engine has set up its default shader. A dummy
      // there means the generated vertex shaders are missing.
      if (dynamic_cast<KR_DummyVShader*>(KR_VertexShader::GetDefaultShader()))
      {
        mySkipReason = "World-space debug shapes need the generated vertex shaders";
        return false;
      }
      return true;
    }
    // Runs the script in the temporary folder and returns its output together with any error text.
    // The status is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::string Python(const std::string& aScript)
    {
      std::ofstream(myDir.File("model.py")) << aScript;
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("cd " + myDir.Path() + " && /usr/bin/python3 model.py 2>&1", &locStatus);
      EXPECT_EQ(locStatus, 0) << locOut;
      return locOut;
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    bool myMovedFlag = false;
    bool myFactoryFlag = false;
    SY3D_GfxOptions myOptions;
    std::string mySkipReason;
  };
}

TEST_F(TopDownMaps, TreeDiscsLandWhereTheModelPutsThem)
{
  if (!StartGl33())
    GTEST_SKIP() << mySkipReason;
  ZA3D_MaskRendererGpu locRenderer;
  // Map x 1536 is image column 0; z grows with the row.
  locRenderer.AddTreeDisc(KC_Vector3f(300.0f, 20.0f, 400.0f), 90.0f);
  // The discs are far apart, so they do not overlap, and they lie in different halves of the map,
  // which gives the half-region mask below one disc to draw and one to leave out.
  locRenderer.AddTreeDisc(KC_Vector3f(1200.0f, 5.0f, 1300.0f), 150.0f);
  Image locMask(locRenderer.GenerateMask(512, 512, 0, 0, 513, 513, false, false, true, true, 0xFFFFFFFFu, false,
                                         nullptr));
  ASSERT_TRUE(locMask);
  ASSERT_EQ(locMask->GetBitDepth(), 8u);
  Image locColour(locRenderer.GenerateMask(512, 512, 0, 0, 513, 513, false, false, true, false, 0xFF30A060u, true,
                                           nullptr));
  ASSERT_TRUE(locColour);
  ASSERT_EQ(locColour->GetBitDepth(), 24u);
  // Only the left half of the grid: the right half of the image (smaller
  // world x) stays.
  Image locHalf(locRenderer.GenerateMask(512, 512, 0, 0, 256, 513, false, false, true, true, 0xFFFFFFFFu, false,
                                         nullptr));
  ASSERT_TRUE(locHalf);
  std::ofstream(myDir.File("mask.raw"), std::ios::binary).write((const char*)locMask->GetData(), 512 * 512);
  std::ofstream(myDir.File("colour.raw"), std::ios::binary).write((const char*)locColour->GetData(), 512 * 512 * 3);
  std::ofstream(myDir.File("half.raw"), std::ios::binary).write((const char*)locHalf->GetData(), 512 * 512);
  // The model tests pixel centres: at 3 units a pixel, column 0 looks at x 1534.5 and column 411
  // at 301.5. The colour is a median over radius 80 of the first disc's 90, which keeps its rim
  // out of the sample.
  const std::string locOut = Python(
    "import numpy as np\n"
    "M = np.fromfile('mask.raw', np.uint8).reshape(512, 512)\n"
    "C = np.fromfile('colour.raw', np.uint8).reshape(512, 512, 3)\n"
    "H = np.fromfile('half.raw', np.uint8).reshape(512, 512)\n"
    "upp = 1536 / 512; j, i = np.mgrid[0:512, 0:512]\n"
    "x = 1536 - (i + 0.5) * upp; z = (j + 0.5) * upp\n"
    "E = np.zeros((512, 512), bool)\n"
    "for cx, cz, r in [(300, 400, 90), (1200, 1300, 150)]:\n"
    "  E |= (x - cx) ** 2 + (z - cz) ** 2 <= r * r\n"
    "# the discs are 20-sided: allow the pixels of the rim\n"
    "wrong = ((M == 255) != E).sum(); values = set(np.unique(M).tolist())\n"
    "inside = C[E & ((x - 300) ** 2 + (z - 400) ** 2 <= 80 ** 2)]\n"
    "col = tuple(int(v) for v in np.median(inside, axis=0))\n"
    "halfwrong = ((H == 255) != (E & (i >= 256))).sum()\n"
    "print('wrong %d of %d values %s colour %d %d %d half %d' % (wrong, E.sum(), sorted(values), col[0], col[1], "
    "col[2], halfwrong))\n");
  // The literal [0, 255] in the format is a check too. If the mask held any other value, matching
  // would stop after two numbers and the count would not be 6.
  int locWrong = -1, locArea = 0, r = 0, g = 0, b = 0, locHalfWrong = -1;
  ASSERT_EQ(std::sscanf(locOut.c_str(), "wrong %d of %d values [0, 255] colour %d %d %d half %d", &locWrong, &locArea,
                        &r, &g, &b, &locHalfWrong),
            6)
    << locOut;
  // The two discs cover about 2827 + 7854 = 10681 pixels, so this guards against a model that
  // expects next to nothing. The 2 % allowed below is about 213 pixels, and the 20-sided shape
  // alone misses about 1.6 %.
  EXPECT_GT(locArea, 7000);
  EXPECT_LT(locWrong, locArea / 50) << locOut;
  EXPECT_LT(locHalfWrong, locArea / 50) << locOut;
  // The colour's alpha is full, so an additive disc is the colour itself.
  EXPECT_NEAR(r, 0x30, 2) << locOut;
  // Channel 0 is red: 0xFF30A060 holds alpha, red, green and blue from the top byte down.
  EXPECT_NEAR(g, 0xA0, 2) << locOut;
  EXPECT_NEAR(b, 0x60, 2) << locOut;
}

TEST_F(TopDownMaps, WaterIsFullWhereTheGroundLiesAtTheWaterLevel)
{
  if (!StartGl33())
    GTEST_SKIP() << mySkipReason;
  // The map makes itself current in its constructor, so it must stay alive for as long as masks
  // are drawn.
  LowShoreMap locMap;
  ZA3D_MaskRendererGpu locRenderer;
  // Pixels of 6 units, column 0 at x 1536: column i looks at x = 1536 -
  // (i + 0.5) * 6; the ground meets the water level at x 301.5, so column
  // 206 (x 297) is the first under water and 205 (x 303) the last dry one.
  struct Row
  {
    bool myNoWaterFlag, myEightBitFlag;
    int myWaterValue;
  };
  // Water drawn in 8 bits, water drawn in 24 bits, and water left out, where the whole mask must
  // stay 0.
  for (const Row& r : {Row{false, true, 255}, Row{false, false, 255}, Row{true, true, 0}})
  {
    Image locMask(locRenderer.GenerateMask(256, 256, 0, 0, 513, 513, false, true, r.myNoWaterFlag, r.myEightBitFlag,
                                           0xFFFFFFFFu, !r.myEightBitFlag, nullptr));
    ASSERT_TRUE(locMask);
    const int n = locMask->GetChannels();
    size_t locWrong = 0;
    // Each channel is compared with the value expected for its column, so a single total covers
    // both the shore's position and the fill. The image has one channel in 8 bits and three in 24.
    for (unsigned j = 0; j < 256; ++j)
      for (unsigned i = 0; i < 256; ++i)
        for (int b = 0; b < n; ++b)
          locWrong += locMask->GetPixel(i, j)[b] != (i >= 206 ? r.myWaterValue : 0) ? 1 : 0;
    EXPECT_EQ(locWrong, 0u) << r.myNoWaterFlag << r.myEightBitFlag;
  }
  // Water outside the asked region is cut away with the rest.
  Image locHalf(locRenderer.GenerateMask(256, 256, 256, 0, 257, 513, false, true, false, true, 0xFFFFFFFFu, false,
                                         nullptr));
  ASSERT_TRUE(locHalf);
  // The region starts at grid column 256, so it covers x from 768 up, image columns 0 to 127.
  // Column 250 looks at x 33, under water but outside the region; column 120 looks at x 813,
  // inside it but dry.
  EXPECT_EQ(locHalf->GetPixelByte(250, 100), 0);
  EXPECT_EQ(locHalf->GetPixelByte(120, 100), 0);
}

TEST_F(TopDownMaps, MaskObjectsAreDrawnUnlessPropsAndRoadsAreLeftOut)
{
  if (!StartGl33())
    GTEST_SKIP() << mySkipReason;
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  int locStatus = -1;
  // The script writes a box from (-40, 0, -30) to (40, 5, 30) as an LWO file; the path to the
  // script comes from the environment.
  const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : ".") +
                                             "/zav/sy_3d/maskrenderer_check.py' box '" + myDir.File("road_cut.lwo") +
                                             "' -40 0 -30 40 5 30 2>&1",
                                           &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  KR_MainObject locPlace;
  locPlace.myMatrix = KC_Matrix44::Identity();
  // Row 3 of the matrix holds the translation, so the box is moved to x 360..440 and z 870..930.
  locPlace.myMatrix(3, 0) = 400.0f;
  locPlace.myMatrix(3, 2) = 900.0f;
  std::unique_ptr<KR_MainObject> locRoad(
    ZA3D_MaskRendererGpu::CreateDummyMainObjectFromLWO(myDir.File("road_cut.lwo").c_str(), &locPlace));
  ASSERT_TRUE(locRoad);
  ZA3D_MaskRendererGpu locRenderer;
  // The renderer is given a plain pointer while locRoad keeps ownership. Declared first, locRoad
  // also outlives the renderer.
  locRenderer.AddMaskObject(locRoad.get());
  // A null object is ignored, so the count stays at 1.
  locRenderer.AddMaskObject(nullptr);
  EXPECT_EQ(locRenderer.GetMaskObjectCount(), 1);
  // x 360..440, z 870..930 in pixels of 3 units, column 0 at x 1536:
  // columns 365..391, rows 290..309.
  for (bool locLeaveOut : {false, true})
  {
    Image locMask(locRenderer.GenerateMask(512, 512, 0, 0, 513, 513, locLeaveOut, true, true, true, 0xFFFFFFFFu,
                                           false, nullptr));
    ASSERT_TRUE(locMask);
    size_t locInside = 0, locOutside = 0;
    for (unsigned j = 0; j < 512; ++j)
      for (unsigned i = 0; i < 512; ++i)
      {
        // Pixel centres decide the range: column 365 looks at x 439.5 and 391 at 361.5, both
        // inside, while 364 and 392 look at 442.5 and 358.5.
        const bool locIn = i >= 365 && i <= 391 && j >= 290 && j <= 309;
        (locIn ? locInside : locOutside) += locMask->GetPixelByte(i, j) == 255 ? 1 : 0;
      }
    EXPECT_EQ(locInside, locLeaveOut ? 0u : 27u * 20u) << locLeaveOut;
    // All 540 inner pixels must be set. Outside them a ring one pixel wide is tolerated, 2 * (27 +
    // 20) + 4 = 98 pixels, but nothing at all when props and roads are left out.
    EXPECT_LE(locOutside, locLeaveOut ? 0u : 2u * (27u + 20u) + 4u) << locLeaveOut;
  }
}

TEST_F(TopDownMaps, LargeMasksAreDrawnInTilesThatMeet)
{
  if (!StartGl33())
    GTEST_SKIP() << mySkipReason;
  ZA3D_MaskRendererGpu locRenderer;
  // A disc at the map's centre lies on all four tiles of a 2048 mask.
  locRenderer.AddTreeDisc(KC_Vector3f(768.0f, 0.0f, 768.0f), 120.0f);
  Image locMask(locRenderer.GenerateMask(2048, 2048, 0, 0, 513, 513, false, false, true, true, 0xFFFFFFFFu, false,
                                         nullptr));
  ASSERT_TRUE(locMask);
  ASSERT_EQ(locMask->GetWidth(), 2048u);
  size_t locCovered = 0;
  for (unsigned k = 0; k < 2048u * 2048u; ++k)
    locCovered += locMask->GetData()[k] == 255 ? 1 : 0;
  // pi r^2 in pixels of 0.75 units, less the 20-gon's shortfall (1.6 %).
  const double locDisc = 3.14159265 * (120.0 / 0.75) * (120.0 / 0.75);
  // The radius is 160 pixels, so the full circle is about 80425 pixels and the polygon about
  // 79138, with some 804 allowed either way. A gap or an overlap shift between tiles would show up
  // here.
  EXPECT_NEAR((double)locCovered, locDisc * 0.984, locDisc * 0.01);
  // These four pixels meet at the map's centre and each belongs to a different tile, so a tile
  // drawn empty or in the wrong place is caught.
  for (unsigned c : {1023u, 1024u})
    for (unsigned r : {1023u, 1024u})
      EXPECT_EQ(locMask->GetPixelByte(c, r), 255) << c << ", " << r;
  // Row 1300 looks at z 975.4, about 207 units from the centre and well beyond the radius of 120.
  EXPECT_EQ(locMask->GetPixelByte(1024, 1300), 0);
}

TEST_F(TopDownMaps, SoftShadowsRunEndToEndOnTheGraphicsCard)
{
  if (!StartGl33())
    GTEST_SKIP() << mySkipReason;
  // The strengths are above zero so that shadows are really rendered; with default settings the
  // map is lit without a render.
  SoftShadowsSettings s;
  s.propShadowStrength = 0.8f;
  s.propShadowSoftness = 0.3f;
  s.propShadowMinSizeMeters = 4.0f;
  s.treeShadowDarkness = 0.7f;
  s.treeShadowSizeMeters = 2.0f;
  s.treeShadowDarknessCap = 0.5f;
  ZavDebugCapture locLog;
  Image locMap(ZavedMaskMaker::GenerateSoftShadowsMap(256, 128, SplitRect{0, 8, 8, 0}, s));
  ASSERT_TRUE(locMap) << (locLog.Errors().empty() ? "" : locLog.Errors().back());
  ASSERT_EQ(locMap->GetBitDepth(), 8u);
  ASSERT_EQ(locMap->GetWidth(), 256u);
  ASSERT_EQ(locMap->GetHeight(), 128u);
  // No map objects: lit everywhere.
  for (unsigned k = 0; k < 256 * 128; ++k)
    ASSERT_EQ(locMap->GetData()[k], 255) << k;
}

TEST_F(TopDownMaps, TheLandscapeShaderTakesItsSoftShadowsFromTheMaskMaker)
{
  if (!StartGl33())
    GTEST_SKIP() << mySkipReason;
  // The numbers in the type text are member defaults, so an instance made without any assignment
  // already carries them, and the settings read back below can be compared with them.
  std::ofstream(myDir.File("sun.velmtype"))
    << "CLASS SoftShadowsSettings\n{\n\tDECIMAL myPropShadowSoftness 0.2\n\tDECIMAL myPropShadowStrength 0.6\n"
       "\tDECIMAL myPropShadowMinSizeMeters 3\n\tDECIMAL myTreeShadowDarkness 0.5\n"
       "\tDECIMAL myTreeShadowSizeMeters 1.5\n\tDECIMAL myTreeShadowDarknessCap 0.4\n}\n\n"
       "CLASS SunSettings\n{\n\tSoftShadowsSettings mySoftShadowsSettings\n}\n";
  VelmTypeManager locTypes;
  ASSERT_TRUE(locTypes.Compile(myDir.File("sun.velmtype").c_str()));
  std::unique_ptr<VelmType> locSun(locTypes.FindType("SunSettings")->Instantiate("mySunSettings"));
  const SoftShadowsSettings s = ZavedMaskMaker::ReadSoftShadowsSettings(locSun.get());
  EXPECT_FLOAT_EQ(s.propShadowStrength, 0.6f);
  EXPECT_FLOAT_EQ(s.treeShadowDarknessCap, 0.4f);
  EXPECT_FLOAT_EQ(s.treeShadowSizeMeters, 1.5f);
  LandscapeShader locShader;
  // The shader receives the function, the settings object and the output folder.
  // CalculateSoftShadows uses them afterwards, so locSun has to live until then.
  locShader.SetSoftShadowsSource(&ZavedMaskMaker::SoftShadowsSourceForShader, locSun.get(), myDir.Path().c_str());
  ASSERT_TRUE(locShader.CalculateSoftShadows());
  const std::string locOut = Python("from PIL import Image\nimport numpy as np\n"
                                    "a = np.asarray(Image.open('__SoftShadowsMap.tga'))\n"
                                    "print(a.shape, a.min(), a.max())\n");
  // A shape with no channel axis means the file is single-channel. With no map objects to cast
  // shadows, the lowest and highest values are both 255.
  EXPECT_EQ(locOut, "(1024, 1024) 255 255\n");
}

TEST_F(TopDownMaps, TheRecordingDeviceGivesNoSoftShadowsMap)
{
  // The recording device needs no graphics card, so a failed start is an error here and not a
  // reason to skip.
  ASSERT_TRUE(Start("record"));
  SoftShadowsSettings s;
  // A strength above zero makes a render necessary, and that is what this device cannot deliver.
  s.propShadowStrength = 0.5f;
  ZavDebugCapture locLog;
  EXPECT_FALSE(Image(ZavedMaskMaker::GenerateSoftShadowsMap(128, 128, SplitRect{0, 8, 8, 0}, s)));
  EXPECT_EQ(locLog.CountErrors("draws no pixels"), 1);
  TopDownMapOptions o;
  o.speedTrees = true;
  EXPECT_FALSE(ZavedMaskMaker::SaveTopDownMap(myDir.File("topdown.tga").c_str(), o));
  // A failed save must not leave a file behind that could pass for a finished map.
  EXPECT_FALSE(std::filesystem::exists(myDir.File("topdown.tga")));
  // Nothing to render: no render is asked for, and the map is lit.
  Image locLit(ZavedMaskMaker::GenerateSoftShadowsMap(64, 64, SplitRect{0, 8, 8, 0}, SoftShadowsSettings()));
  ASSERT_TRUE(locLit);
  EXPECT_EQ(locLit->GetPixelByte(10, 10), 255);
}
