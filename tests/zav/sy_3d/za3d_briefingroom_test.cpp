// The briefing room: its side-light text, the shadow file beside a model,
// and one frame on the recording renderer: the ambient pass, a pass per
// light of the view and the final pass, with the side light worked out by
// hand from the view's camera.
#include "za3d_briefingroom.h"

#include "kc_commandline.h"
#include "ki_time.h"
#include "km_movie.h"
#include "kr_light.h"
#include "kr_render.h"
#include "kr_scriptcamera.h"
#include "kr_scene.h"
#include "kr_view.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_render.h"
#include "za3d_kmovieplayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

TEST(BriefingRoom, SideLightTextKeepsDefaultsAndScalesByteColours)
{
  struct Case
  {
    const char* myText;
    float myValues[5];
  };
  const Case locCases[] = {
    {"", {1, 1, 1, 1, 0}},                           // all defaults
    {"0.5 0.25", {0.5f, 0.25f, 1, 1, 0}},            // missing values keep theirs
    {"1 1 1 3 45", {1, 1, 1, 3, 45}},                // 1 is still a fraction
    {"255 128 0 2 90", {1.0f, 128 / 255.0f, 0, 2, 90}},  // above 1: a byte
    {"oops", {1, 1, 1, 1, 0}},                       // nothing readable
  };
  for (const Case& locCase : locCases)
  {
    ZA3D_BriefingRoom locRoom;
    locRoom.SetSideLight(locCase.myText);
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(locRoom.GetSideLight()[i], locCase.myValues[i], 1e-5) << locCase.myText << " value " << i;
  }
}

TEST(BriefingRoom, ShadowFileBesideTheModel)
{
  EXPECT_STREQ(ZA3D_BriefingRoom::ShadowFileName("models/tank.krb"), "models/tank.sdw");
  EXPECT_STREQ(ZA3D_BriefingRoom::ShadowFileName("models/tank.KRB"), "models/tank.sdw");
  EXPECT_STREQ(ZA3D_BriefingRoom::ShadowFileName("models/tank"), "models/tank.sdw");
  EXPECT_STREQ(ZA3D_BriefingRoom::ShadowFileName("krb"), "krb.sdw");
}

namespace
{
  struct CommandLine
  {
    explicit CommandLine(const char* aText) { KC_CommandLine::Create(aText); }
    ~CommandLine() { KC_CommandLine::Destroy(); }
  };
}

TEST(BriefingRoom, PassesInOrderAndTheSideLightOfTheView)
{
  CommandLine locLine("zaved");
  SY3D_GfxOptions locOptions;
  const SY3D_HardwareProfile& locProfile = SY3D_GetHardwareProfile();
  locOptions.myGraphicsCardId[0] = locProfile.myDeviceId;
  locOptions.myGraphicsCardId[1] = locProfile.myVendorId;
  SY3D_Render* locFront = new SY3D_Render();
  ASSERT_TRUE(locFront->InitEngine(&locOptions, reinterpret_cast<void*>(uintptr_t(1)), "", "", 0));
  {
    KM_Movie* locMovie = new KM_Movie();
    KR_View* locView = locMovie->GetView();
    ASSERT_NE(locView, nullptr);
    locView->myCamera.myFov = 3.14159265f / 2.0f;
    KR_Light locSun, locMoon;
    locSun.myType = KR_LIGHTTYPE_DIRECTIONAL;
    locSun.myColor = KC_Vector3f(1, 1, 1);
    locSun.myLightMask = 0x5;
    locMoon = locSun;
    locMoon.myLightMask = 0x9;
    // The movie's scene hands its lights to the view each frame.
    ASSERT_TRUE(locMovie->myScene->AddLight(&locSun));
    ASSERT_TRUE(locMovie->myScene->AddLight(&locMoon));

    ZA3D_BriefingRoom locRoom;
    ASSERT_TRUE(locRoom.SetKMovie(locMovie));
    locRoom.SetSideLight("1 0.5 0.25 2 90");
    locRoom.Render();
    const KC_GrowingArray<ZA3D_BriefingRoom::Pass>& locPasses = locRoom.GetPasses();
    ASSERT_EQ(locPasses.Count(), 4);
    EXPECT_EQ(locPasses[0].myIndex, ZA3D_BriefingRoom::PASS_AMBIENT);
    EXPECT_EQ(locPasses[0].myDrawFlags, 9);
    EXPECT_EQ(locPasses[0].myLightMask, 0u);
    EXPECT_EQ(locPasses[1].myIndex, ZA3D_BriefingRoom::PASS_LIGHT);
    EXPECT_EQ(locPasses[1].myDrawFlags, 1);
    // One pass each, in the view's order.
    EXPECT_TRUE((locPasses[1].myLight == &locSun && locPasses[2].myLight == &locMoon) ||
                (locPasses[1].myLight == &locMoon && locPasses[2].myLight == &locSun));
    EXPECT_EQ(locPasses[2].myIndex, ZA3D_BriefingRoom::PASS_LIGHT);
    // No movie object owns these lights: mask 0.
    EXPECT_EQ(locPasses[2].myLightMask, 0u);
    EXPECT_EQ(locPasses[3].myIndex, ZA3D_BriefingRoom::PASS_FINAL);
    EXPECT_EQ(locPasses[3].myDrawFlags, 6);
    EXPECT_EQ(locPasses[3].myLightMask, 0xFFFFFFFFu);
    // Each light's own mask comes back after its pass.
    EXPECT_EQ(locSun.myLightMask, 0x5u);
    EXPECT_EQ(locMoon.myLightMask, 0x9u);

    // The view looks along +z: the light comes from behind, turned 90
    // degrees to (-1, 0, 0), then 45 degrees either way for a 90-degree view.
    const KC_Vector4f* locSide = locRoom.GetSideLightParams();
    const float h = std::sqrt(0.5f);
    const float locExpected[3][4] = {{-h, 0, -h, 1}, {-h, 0, h, 1}, {1, 0.5f, 0.25f, 32}};
    for (int k = 0; k < 3; ++k)
    {
      EXPECT_NEAR(locSide[k].x, locExpected[k][0], 1e-5) << k;
      EXPECT_NEAR(locSide[k].y, locExpected[k][1], 1e-5) << k;
      EXPECT_NEAR(locSide[k].z, locExpected[k][2], 1e-5) << k;
      EXPECT_NEAR(locSide[k].w, locExpected[k][3], 1e-5) << k;
    }
    locMovie->myScene->RemoveLight(&locSun);
    locMovie->myScene->RemoveLight(&locMoon);
  }
  delete locFront;
}

namespace
{
  // The client's side: its script camera and the bars it was asked to draw.
  class CameraHost : public ZA3D_KMoviePlayerHost
  {
  public:
    KR_ScriptCamera* GetScriptCamera() override { return myCamera; }
    void DrawWidescreenBars(KR_ScriptCamera* aCamera) override { myBars.push_back(aCamera); }
    KR_ScriptCamera* myCamera = nullptr;
    std::vector<KR_ScriptCamera*> myBars;
  };
}

// The room takes the client's script camera: while it runs it places the
// movie's view, and the final pass has it draw its bars. Without a client
// camera the room has one of its own, which stays still until started.
TEST(BriefingRoom, TheClientsScriptCameraPlacesTheViewAndDrawsItsBars)
{
  CommandLine locLine("zaved");
  SY3D_GfxOptions locOptions;
  const SY3D_HardwareProfile& locProfile = SY3D_GetHardwareProfile();
  locOptions.myGraphicsCardId[0] = locProfile.myDeviceId;
  locOptions.myGraphicsCardId[1] = locProfile.myVendorId;
  SY3D_Render* locFront = new SY3D_Render();
  ASSERT_TRUE(locFront->InitEngine(&locOptions, reinterpret_cast<void*>(uintptr_t(1)), "", "", 0));
  CameraHost locHost;
  ZA3D_KMoviePlayer::SetHost(&locHost);
  {
    // Its own camera, not started: the view stays where the movie put it.
    ZA3D_BriefingRoom locRoom;
    EXPECT_TRUE(locRoom.OwnsCamera());
    ASSERT_NE(locRoom.GetCamera(), nullptr);
    KM_Movie* locMovie = new KM_Movie();
    ASSERT_TRUE(locRoom.SetKMovie(locMovie));
    locMovie->GetView()->myCamera.myMatrix(3, 0) = 7.0f;
    locRoom.Render();
    EXPECT_EQ(locMovie->GetView()->myCamera.myMatrix(3, 0), 7.0f);
    ASSERT_EQ(locHost.myBars.size(), 1u);
    EXPECT_EQ(locHost.myBars[0], locRoom.GetCamera());
  }
  locHost.myBars.clear();
  // A still frame: the camera's springs have nothing to catch up.
  KI_Time::ourCurrentTime = 50.0f;
  KI_Time::ourElapsedTime = 0.01f;
  KI_Time::ourRealCurrentTime = 50.0;
  KI_Time::ourRealElapsedTime = 0.01;
  KR_ScriptCamera locClientCamera;
  KR_ScriptCamera::Settings locSettings{};
  for (float& t : locSettings.myMinTurbulenceTime)
    t = 1.0f;
  for (float& t : locSettings.myMaxTurbulenceTime)
    t = 1.0f;
  locSettings.myMaxSpeed = locSettings.myMaxAcceleration = 100.0f;
  locSettings.myAngularElasticity = locSettings.myPositionalElasticity = locSettings.myZoomElasticity = 10.0f;
  locSettings.myAngularDrag = locSettings.myPositionalDrag = locSettings.myZoomDrag = 1.0f;
  locClientCamera.SetSettings(locSettings);
  locClientCamera.myActive = true;
  locClientCamera.SetPosition(10.0f, 20.0f, 30.0f);
  locClientCamera.Goto(10.0f, 20.0f, 30.0f);
  locClientCamera.LookAngleNow(0.0f, 0.0f, 0.0f);
  locHost.myCamera = &locClientCamera;
  {
    ZA3D_BriefingRoom locRoom;
    EXPECT_FALSE(locRoom.OwnsCamera());
    EXPECT_EQ(locRoom.GetCamera(), &locClientCamera);
    KM_Movie* locMovie = new KM_Movie();
    ASSERT_TRUE(locRoom.SetKMovie(locMovie));
    locRoom.Render();
    // The camera stands at its point, looking along +z (heading and pitch 0).
    const KC_Matrix44& m = locMovie->GetView()->myCamera.myMatrix;
    EXPECT_NEAR(m(3, 0), 10.0f, 1e-3f);
    EXPECT_NEAR(m(3, 1), 20.0f, 1e-3f);
    EXPECT_NEAR(m(3, 2), 30.0f, 1e-3f);
    EXPECT_NEAR(m(2, 2), 1.0f, 1e-4f);
    ASSERT_EQ(locHost.myBars.size(), 1u);
    EXPECT_EQ(locHost.myBars[0], &locClientCamera);
  }
  // The client's camera outlives the room.
  EXPECT_TRUE(locClientCamera.myActive);
  ZA3D_KMoviePlayer::SetHost(nullptr);
  delete locFront;
}
