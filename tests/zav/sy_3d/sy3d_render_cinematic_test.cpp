// The render front end's frame calls the cinematic camera's two recorder
// moments: after the world was drawn (only when it was) and after the whole
// frame. Seen through the video recorder's TGA frames, which read the back
// buffer once per recorded frame.
#include "sy3d_render.h"

#include "cinematic_testhost.h"
#include "kc_commandline.h"
#include "kc_imagefactory.h"
#include "kr_render.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_world.h"
#include "za3d_avirecorder.h"
#include "za3d_cinematiccamera.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
  struct CommandLine
  {
    explicit CommandLine(const char* aText) { KC_CommandLine::Create(aText); }
    ~CommandLine() { KC_CommandLine::Destroy(); }
  };

  // A world that notes how many frames were recorded when it was drawn.
  struct NotingWorld : public SY3D_World
  {
    bool Init(const WorldInitParams&, const Zek*) override { return true; }
    void SetCamera(const KR_Camera&) override {}
    void Render() override
    {
      ++myDraws;
      myReadsAtDraw = myHost ? (int)myHost->myReads.size() : -1;
    }
    cintest::Host* myHost = nullptr;
    int myDraws = 0;
    int myReadsAtDraw = -1;
  };
  struct NotingFront : public SY3D_Render
  {
    SY3D_World* MakeWorld() override { return myWorld = new NotingWorld(); }
    NotingWorld* myWorld = nullptr;
  };
}

TEST(CinematicFrame, RecordersRecordAfterTheWorldOrAfterTheWholeFrame)
{
  CommandLine locLine("zaved");
  SY3D_GfxOptions locOptions;
  const SY3D_HardwareProfile& locProfile = SY3D_GetHardwareProfile();
  locOptions.myGraphicsCardId[0] = locProfile.myDeviceId;
  locOptions.myGraphicsCardId[1] = locProfile.myVendorId;
  NotingFront* locFront = new NotingFront();
  ASSERT_TRUE(locFront->InitEngine(&locOptions, reinterpret_cast<void*>(uintptr_t(1)), "", "", 0));
  ASSERT_NE(nullptr, locFront->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr));
  NotingWorld* locWorld = locFront->myWorld;

  ZavTempDir locFolder;
  cintest::Host locHost;
  locWorld->myHost = &locHost;
  const bool locOwnFactory = KC_ImageFactory::Create();
  {
    // Without a cinematic camera the frame records nothing.
    locFront->Render(true, false);
    EXPECT_EQ(locHost.myReads.size(), 0u);

    ZA3D_CinematicCamera locCamera;
    ZA3D_AVIRecorder* locVideo = locCamera.GetVideoRecorder();
    locVideo->myTgaFlag = true;
    ASSERT_TRUE(locVideo->Start(locFolder.File("frames").c_str()));

    // Only the world: recorded after the world, none on a frame without it.
    locVideo->myOnlyWorldFlag = true;
    const int locDraws = locWorld->myDraws;
    locFront->Render(true, false);
    EXPECT_EQ(locWorld->myDraws, locDraws + 1);
    EXPECT_EQ(locWorld->myReadsAtDraw, 0);
    EXPECT_EQ(locHost.myReads.size(), 1u);
    locFront->Render(false, false);
    EXPECT_EQ(locHost.myReads.size(), 1u);

    // Whole frames: one each, with or without the world.
    locVideo->myOnlyWorldFlag = false;
    locFront->Render(false, false);
    EXPECT_EQ(locHost.myReads.size(), 2u);
    locFront->Render(true, false);
    EXPECT_EQ(locWorld->myReadsAtDraw, 2);
    EXPECT_EQ(locHost.myReads.size(), 3u);
    locVideo->Stop();
    EXPECT_EQ(locVideo->myTgaCounter, 3);
  }
  if (locOwnFactory)
    KC_ImageFactory::Destroy();
  delete locFront;
}
