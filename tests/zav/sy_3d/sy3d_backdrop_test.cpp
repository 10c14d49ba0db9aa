// The render front end's backdrops: the name's ending chooses a video
// (".bik", through the GUI's movie player, with the options' subtitles and
// movie volume) or a camera-path movie in a briefing room (".movie"); the
// backdrop is the current one until it is replaced, and the frame draws it
// in the world's place.
#include "sy3d_binkmoviebackdrop.h"
#include "sy3d_kmoviebackdrop.h"

#include "kc_commandline.h"
#include "kg_binkmovie.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_render.h"
#include "za3d_briefingroom.h"
#include "syco_testsupport.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
  class BackdropTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      KC_CommandLine::Create("zaved");
      const SY3D_HardwareProfile& locProfile = SY3D_GetHardwareProfile();
      myOptions.myGraphicsCardId[0] = locProfile.myDeviceId;
      myOptions.myGraphicsCardId[1] = locProfile.myVendorId;
      myFront = new SY3D_Render();
      ASSERT_TRUE(myFront->InitEngine(&myOptions, reinterpret_cast<void*>(uintptr_t(1)), "", "", 0));
    }
    void TearDown() override
    {
      delete myFront;
      KC_CommandLine::Destroy();
    }
    std::string Video(const std::string& aName)
    {
      const std::string locPath = myDir.File(aName);
      int locStatus = -1;
      const std::string locOut =
        ZavRunCommand("ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=25 -frames:v 4 "
                      "-c:v mpeg4 -f matroska '" + locPath + "' 2>&1", &locStatus);
      EXPECT_EQ(locStatus, 0) << locOut;
      return locPath;
    }

    ZavTempDir myDir;
    SY3D_GfxOptions myOptions;
    SY3D_Render* myFront = nullptr;
  };
}

TEST_F(BackdropTest, AVideoNameGivesTheVideoBackdropWithTheOptionsSubtitlesAndVolume)
{
  const std::string locVideo = Video("intro.bik");
  // A subtitle document without its list: the movie player refuses it.
  const std::string locTypes = myDir.File("subtitles.velmtype");
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS SubtitleEntry\n{\n\tLOCTEXT myText\n\tDECIMAL myStartTime 0\n"
                                          "\tDECIMAL myVisibleTime 0\n}\nSCRIPTCLASS SubtitleList\n{\n"
                                          "\tSubtitleEntry\n}\n"));
  const std::string locNoSubtitles =
    SycoMakeZek(myDir.Path(), "subtitles", "INCLUDE " + locTypes + "\nSubtitleEntry lonely\n{\n\tmyText \"x\"\n}\n");
  ASSERT_FALSE(locNoSubtitles.empty());
  // Subtitles "NONE": the subtitle file is not opened; volume 7 of 10.
  myOptions.myShowCutsceneSubtitles = 0;
  myOptions.myMovieVolume = 7;
  auto* locBackdrop =
    static_cast<SY3D_Backdrop*>(myFront->SetMovieBackdrop(locVideo.c_str(), locNoSubtitles.c_str()));
  ASSERT_NE(locBackdrop, nullptr);
  SY3D_BinkMovieBackdrop* locVideoBackdrop = dynamic_cast<SY3D_BinkMovieBackdrop*>(locBackdrop);
  ASSERT_NE(locVideoBackdrop, nullptr);
  EXPECT_EQ(SY3D_Backdrop::GetCurrent(), locBackdrop);
  EXPECT_NEAR(locVideoBackdrop->GetMovie()->GetVolume(), 0.7f, 1e-6f);
  EXPECT_EQ(locVideoBackdrop->GetMovie()->GetNumFrames(), 4u);
  EXPECT_FALSE(locBackdrop->IsFinished());
  // Subtitles "ALL": the subtitle file fails the movie, and with it the
  // backdrop, which the old one made room for.
  myOptions.myShowCutsceneSubtitles = 2;
  EXPECT_EQ(myFront->SetMovieBackdrop(locVideo.c_str(), locNoSubtitles.c_str()), nullptr);
  EXPECT_FALSE(myFront->HasMovieBackdrop());
  EXPECT_EQ(SY3D_Backdrop::GetCurrent(), nullptr);
  // Without a subtitle file it opens again; a missing video does not.
  EXPECT_NE(myFront->SetMovieBackdrop(locVideo.c_str(), nullptr), nullptr);
  EXPECT_EQ(myFront->SetMovieBackdrop(myDir.File("absent.bik").c_str(), nullptr), nullptr);
}

TEST_F(BackdropTest, ACameraPathMovieNameGivesABriefingRoomDrawnInTheWorldsPlace)
{
  const std::string locMovie = myDir.File("room.movie");
  ASSERT_TRUE(SycoWriteTextFile(locMovie, "LWSC\r\n3\r\n\r\nFirstFrame 1\r\nLastFrame 30\r\nFramesPerSecond 30\r\n"));
  ZavDebugCapture locCapture;
  auto* locBackdrop = static_cast<SY3D_Backdrop*>(myFront->SetMovieBackdrop(locMovie.c_str(), nullptr));
  ASSERT_NE(locBackdrop, nullptr) << (locCapture.Errors().empty() ? "" : locCapture.Errors().back());
  SY3D_KMovieBackdrop* locMovieBackdrop = dynamic_cast<SY3D_KMovieBackdrop*>(locBackdrop);
  ASSERT_NE(locMovieBackdrop, nullptr);
  ASSERT_NE(locMovieBackdrop->GetRoom(), nullptr);
  EXPECT_EQ(SY3D_Backdrop::GetCurrent(), locBackdrop);
  EXPECT_FALSE(locBackdrop->IsFinished());
  // A frame without a world draws the room: its ambient and final passes.
  myFront->Render(true, false);
  const KC_GrowingArray<ZA3D_BriefingRoom::Pass>& locPasses = locMovieBackdrop->GetRoom()->GetPasses();
  ASSERT_GE(locPasses.Count(), 2);
  EXPECT_EQ(locPasses[0].myIndex, ZA3D_BriefingRoom::PASS_AMBIENT);
  EXPECT_EQ(locPasses[locPasses.Count() - 1].myIndex, ZA3D_BriefingRoom::PASS_FINAL);
  // A file that is no movie: no backdrop; other endings are errors.
  const std::string locBad = myDir.File("bad.movie");
  ASSERT_TRUE(SycoWriteTextFile(locBad, "not a scene\n"));
  EXPECT_EQ(myFront->SetMovieBackdrop(locBad.c_str(), nullptr), nullptr);
  EXPECT_EQ(SY3D_Backdrop::GetCurrent(), nullptr);
}
