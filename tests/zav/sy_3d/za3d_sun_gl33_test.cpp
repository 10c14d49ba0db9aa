// The sun's occlusion queries on the Direct3D 10 renderer over the OpenGL
// 3.3 device (off-screen through EGL): a coin in plain sky is fully visible;
// a box put in front of it takes the visibility to 0 two frames later (the
// queries are read back a frame pair late), and a box over part of it leaves
// the share of the coin's pixels numpy finds uncovered (sun_gl33_check.py).
// Skipped when no GL 3.3 device exists.
// Both models draw at once (immediate draws of rigid meshes, placed by their
// bone), and the occlusion pass draws with colour writes off, so without a
// pixel shader on the device.
#include "za3d_sun.h"

#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_templateobject.h"
#include "kr_view.h"
#include "sy3d_envfixture.h"
#include "sy3d_gl33front.h"
#include "sy3d_mapfixture.h"
#include "zav_debugcapture.h"
#include "zav_gltest.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  const int locSize = 64;
  const float locCoinHalf = 171.0f;
  const float locBoxNear = 50.0f;
  // The box's left edge in front of the coin's centre, off the pixel grid.
  const float locPartialLeft = 3.3f;

  const char* const SUN_TYPES = R"(CLASS SunFlare
{
	TEXT myFile
}
SCRIPTCLASS SunFlares
{
	SunFlare
}
CLASS SunData
{
	TEXT myCoinFile
	DECIMAL myCoinSizeX 0
	DECIMAL myCoinSizeY 0
	SunFlares myEarlyFlareSetupList
	SunFlares myPreBloomFlareSetupList
	SunFlares myFlareSetupList
}
)";

  std::map<std::string, int> locCounts(const std::string& someArguments)
  {
    std::string locOut;
    EXPECT_TRUE(Sy3dRunPython("sun_gl33_check.py", someArguments, &locOut)) << locOut;
    std::map<std::string, int> locValues;
    std::istringstream in(locOut);
    std::string locName;
    int locValue = 0;
    while (in >> locName >> locValue)
      locValues[locName] = locValue;
    return locValues;
  }
}

TEST(SunGl33, ABoxInFrontOfTheCoinTakesTheVisibilityToZeroTwoFramesLater)
{
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, locSize, locSize, true);
  const ZavTempDir& locDir = locGl33.Dir();
  const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
  std::string locOut;
  ASSERT_TRUE(Sy3dRunPython("sun_gl33_check.py",
                            "models '" + std::string(locRoot ? locRoot : ".") + "' '" + locDir.Path() + "'", &locOut))
    << locOut;
  char locArguments[160];
  snprintf(locArguments, sizeof(locArguments), "counts %d 900 %g %g %g 20", locSize, locCoinHalf, locPartialLeft,
           locBoxNear);
  std::map<std::string, int> locExpected = locCounts(locArguments);
  ASSERT_GT(locExpected["full"], 100);
  ASSERT_GT(locExpected["visible"], 0);
  ASSERT_LT(locExpected["visible"], locExpected["full"]);

  std::ofstream(locDir.File("sun.velmtype"), std::ios::binary) << SUN_TYPES;
  char locBody[512];
  snprintf(locBody, sizeof(locBody),
           "INCLUDE %s\nSunData mySunData\n{\n\tmyCoinFile \"coin.krb\"\n\tmyCoinSizeX %g\n\tmyCoinSizeY %g\n}\n",
           locDir.File("sun.velmtype").c_str(), locCoinHalf, locCoinHalf);
  std::unique_ptr<Zek> locDocument(sy3dtest::MakeDocument(locDir.Path(), "sun", locBody));
  ASSERT_TRUE(locDocument);

  ZavDebugCapture locCapture;
  KR_Render* locRender = KR_Render::GetInstance();
  struct Frame
  {
    float myVisibility;
    int myFull;
    int myVisible;
  };
  std::vector<Frame> locFrames;
  {
    KR_RenderLock locLock;
    std::unique_ptr<ZA3D_Sun> locSun = std::make_unique<ZA3D_Sun>();
    locSun->CreateFromZek(locDocument->GetMember("mySunData", 2));
    ASSERT_NE(nullptr, locSun->GetCoin());
    // Straight ahead of the camera, 900 away (0.9 of the far distance).
    locSun->SetDirection(0.0f, 0.0f, -1.0f);
    std::unique_ptr<KR_MainObject> locBox(KR_MainObject::Create("box.krb"));
    ASSERT_TRUE(locBox);
    locBox->myImmediateDraw = 1;
    locBox->myFlags |= KR_MainObject::FLAG_FULL_RATE;
    KR_View locView(nullptr);
    locView.myCamera.myMatrix = KC_Matrix44::Identity();
    locView.myCamera.SetViewport(0, 0, locSize, locSize, -1.0f);
    locView.myCamera.SetNearFar(1.0f, 1000.0f);
    // Frames 1 to 3 in open sky, 4 to 6 with the box over the whole coin,
    // 7 to 9 with the box over its right part.
    for (int f = 1; f <= 9; ++f)
    {
      const float locLeft = f <= 3 ? 1.0e6f : (f <= 6 ? -20.0f : locPartialLeft);
      locBox->myMatrix = KC_Matrix44::Identity();
      locBox->myMatrix.SetTranslation(KC_Vector3f(locLeft, 0.0f, locBoxNear));
      ASSERT_TRUE(locRender->BeginDraw(true));
      ++KR_Render::ourFrameCount;
      locView.MakeCurrent();
      locView.BeginFrame(true, 0xFF000000u);
      locBox->Update(0);
      locSun->RenderSkyPass(0.02f);
      if (f > 3)
        locBox->Render(-1);
      locSun->RenderOcclusionPass(0.02f);
      locView.EndFrame(false);
      locRender->EndDraw();
      locFrames.push_back({locSun->myVisibilityFactor, locSun->myFullVisibilityPixelCount,
                           locSun->myOccludedVisibilityPixelCount});
    }
    KR_View::ourCurrentView = nullptr;
    locBox.reset();
    locSun.reset();
  }
  for (const std::string& e : locCapture.Errors())
    ADD_FAILURE() << e;
  ASSERT_EQ(9u, locFrames.size());
  const int locColumn = locExpected["column"];
  // Frame 3 reads frame 1: the whole coin, both passes alike.
  EXPECT_NEAR(locExpected["full"], locFrames[2].myFull, locColumn) << "frame 3";
  EXPECT_EQ(locFrames[2].myFull, locFrames[2].myVisible) << "frame 3";
  EXPECT_FLOAT_EQ(1.0f, locFrames[2].myVisibility) << "frame 3";
  // The box arrives at frame 4; frames 4 and 5 still read the open sky.
  for (int f : {4, 5})
    EXPECT_FLOAT_EQ(1.0f, locFrames[size_t(f - 1)].myVisibility) << "frame " << f;
  EXPECT_EQ(0, locFrames[5].myVisible) << "frame 6";
  EXPECT_FLOAT_EQ(0.0f, locFrames[5].myVisibility) << "frame 6";
  EXPECT_GT(locFrames[5].myFull, 0) << "frame 6";
  // Part of the coin from frame 7 on, read at frame 9: within a column of
  // pixels of numpy's count.
  EXPECT_FLOAT_EQ(0.0f, locFrames[7].myVisibility) << "frame 8";
  EXPECT_NEAR(locExpected["visible"], locFrames[8].myVisible, locColumn) << "frame 9";
  EXPECT_NEAR(float(locExpected["visible"]) / float(locExpected["full"]), locFrames[8].myVisibility,
              1.0f / float(locColumn))
    << "frame 9";
}
