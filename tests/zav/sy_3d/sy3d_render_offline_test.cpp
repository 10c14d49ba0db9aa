// The front end's offline renders on the device-less renderer: the minimap
// path from the mission name (one safe path component), the tiled
// screenshot's name and size, and a cube map whose faces cannot be written,
// which fails and gives back the face size, the scene target, the switches
// and the camera.
#include "sy3d_render.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_render.h"
#include "sy3d_console.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_world.h"
#include "sy3d_worldpasses.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
  // Draws nothing and records what it was asked, so the tiling and cube map code runs on the
  // device-less renderer without any scene.
  struct CountingWorld : public SY3D_World
  {
    bool Init(const WorldInitParams& someParams, const Zek* aMapNode) override { return true; }
    void Render() override
    {
      ++myRenders;
      // Sampled inside the call because the target is null again by the time RenderCubemap
      // returns; a check made afterwards could not tell whether it had been set.
      myTargetsDuringRender.push_back(SY3D_WorldPasses::ourSceneTarget != nullptr);
    }
    int myRenders = 0;
    std::vector<bool> myTargetsDuringRender;
  };

  // Keeps the world under its own type, since GetWorld gives only the base class. The tests never
  // delete myMade.
  struct Front : public SY3D_Render
  {
    SY3D_World* MakeWorld() override { return myMade = new CountingWorld(); }
    CountingWorld* myMade = nullptr;
  };

  struct Offline : public ::testing::Test
  {
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      // The tests use relative names such as shot.tga and cube_PZ.tga, so the working folder
      // decides where they land.
      std::filesystem::current_path(myDir.Path());
      // The result is kept so that TearDown destroys the factory only if this fixture created it.
      myFactory = KC_ImageFactory::Create();
      myOptions.myGraphicsCardId[0] = SY3D_GetHardwareProfile().myDeviceId;
      myOptions.myGraphicsCardId[1] = SY3D_GetHardwareProfile().myVendorId;
      myOptions.myWidth = 1024;
      myOptions.myHeight = 768;
      myOptions.myFullscreenFlag = false;
      myFront = new Front();
      ASSERT_TRUE(myFront->InitEngine(&myOptions, nullptr, "", "", 0));
      myFront->SetScreenSize(1024, 768);
      ASSERT_NE(nullptr, myFront->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr));
    }
    void TearDown() override
    {
      // The front end goes before the image factory. If no front end exists, GetInstance gives
      // null and the delete does nothing.
      delete SY3D_Render::GetInstance();
      if (myFactory)
        KC_ImageFactory::Destroy();
      // Leaves the temporary folder before myDir is destroyed, which happens after TearDown.
      std::filesystem::current_path(myOldFolder);
    }
    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    bool myFactory = false;
    SY3D_GfxOptions myOptions;
    Front* myFront = nullptr;
  };
}

TEST(OfflineNames, TheMinimapPathTakesOneSafeComponent)
{
  struct Row
  {
    const char* myMission;
    const char* myPath;
  };
  // Only a plain name makes a folder below maps. Null, an empty name, a parent step, either slash
  // or a drive colon drops the folder and leaves the bare file name.
  const Row locRows[] = {
    {"Bridge", "maps/Bridge/OverviewExtendedMap.tga"},
    {"", "OverviewExtendedMap.tga"},
    {nullptr, "OverviewExtendedMap.tga"},
    {"..", "OverviewExtendedMap.tga"},
    {"../../etc", "OverviewExtendedMap.tga"},
    {"a\\b", "OverviewExtendedMap.tga"},
    {"C:x", "OverviewExtendedMap.tga"},
  };
  for (const Row& r : locRows)
  {
    ZavDebugCapture locCapture;
    KC_String locPath;
    SY3D_Render::BuildMinimapPath(r.myMission, locPath);
    EXPECT_STREQ(r.myPath, locPath.GetString()) << (r.myMission ? r.myMission : "(null)");
  }
  KC_String n;
  // A .tga ending is found in either case and replaced: big.TGA at scale 3 becomes big_X3.tga. A
  // name without an ending gets the same suffix appended.
  SY3D_Render::BuildTiledScreenshotName("shots/big.TGA", 3, n);
  EXPECT_STREQ("shots/big_X3.tga", n.GetString());
  SY3D_Render::BuildTiledScreenshotName("plain", 2, n);
  EXPECT_STREQ("plain_X2.tga", n.GetString());
}

TEST_F(Offline, AScaleThreeScreenshotIsThreeTimesTheScreen)
{
  // One call writes two pictures, the plain frame under the given name and the tiled one under the
  // _X3 name. The expected sizes are 1024 x 3 = 3072 and 768 x 3 = 2304.
  ASSERT_TRUE(myFront->SaveLargeScreenshot("shot.tga", 3));
  KC_Image* locFirst = KC_Image::Load("shot.tga");
  KC_Image* locBig = KC_Image::Load("shot_X3.tga");
  ASSERT_NE(nullptr, locFirst);
  ASSERT_NE(nullptr, locBig);
  EXPECT_EQ(1024u, locFirst->GetWidth());
  EXPECT_EQ(3072u, locBig->GetWidth());
  EXPECT_EQ(2304u, locBig->GetHeight());
  delete locFirst;
  delete locBig;
  // One plain frame and nine tiles.
  EXPECT_EQ(10, myFront->myMade->myRenders);
}

TEST_F(Offline, ACubeMapWhoseFacesCannotBeWrittenFailsAndRestoresAll)
{
  // The device-less renderer writes no textures: the first face is missing.
  const KC_Vector3f locPosition(1, 2, 3);
  KR_Camera& c = myFront->GetMainCamera();
  c.myMatrix = KC_Matrix44::Identity();
  // A copy, because c refers to the live camera and would compare equal to itself.
  const KR_Camera locBefore = c;
  // The switches start with mixed values, two off and one on, so a restore that set them all alike
  // would be noticed.
  myOptions.myPostFXFlag = false;
  myFront->GetWorld()->myRenderClouds = true;
  myFront->GetWorld()->myPostFXEnabled = false;
  bool locOk = true;
  std::string locReply;
  {
    ZavDebugCapture locCapture;
    EXPECT_FALSE(myFront->RenderCubemap("cube", locPosition, 256, 256, true, 0));
    // The cube map stops at its first face: with cube_PZ.tga missing the other five are not tried.
    // That is why the two failing runs below add up to two renders, not twelve.
    EXPECT_EQ(1, locCapture.CountErrors("RenderCubemap: face cube_PZ.tga was not written"));
    KC_String r;
    locOk = SY3D_Console::RunCommand("RenderCubemap", "cube 256", &r);
    locReply = r.GetString();
  }
  EXPECT_FALSE(locOk);
  EXPECT_EQ("Error!", locReply);
  EXPECT_EQ(1024, myFront->GetScreenWidth());
  EXPECT_EQ(768, myFront->GetScreenHeight());
  EXPECT_EQ(nullptr, SY3D_WorldPasses::ourSceneTarget);
  EXPECT_FALSE(bool(myOptions.myPostFXFlag));
  EXPECT_TRUE(myFront->GetWorld()->myRenderClouds);
  EXPECT_FALSE(myFront->GetWorld()->myPostFXEnabled);
  EXPECT_TRUE(locBefore.myMatrix == myFront->GetMainCamera().myMatrix);
  EXPECT_FLOAT_EQ(locBefore.myFov, myFront->GetMainCamera().myFov);
  // The faces drew into the cube target, one face per try.
  ASSERT_EQ(2u, myFront->myMade->myTargetsDuringRender.size());
  EXPECT_TRUE(myFront->myMade->myTargetsDuringRender[0]);
  EXPECT_FALSE(std::filesystem::exists("cube_PZ.dds"));
  // A single argument lacks the size, so the command answers with its syntax.
  EXPECT_EQ("syntax: RenderCubemap filename 256 sleepMs", [] {
    KC_String r;
    SY3D_Console::RunCommand("RenderCubemap", "cube", &r);
    return std::string(r.GetString());
  }());
}
