// The GUI library over the movie layer built without its decoder, as on a
// machine without libavformat and libavcodec: a movie ffmpeg made and any
// decoder would play is still refused, the drawer's video list stays empty
// and a video widget on a page is a plain button face.
#include "kg_binkmovie.h"

#include "kc_commandline.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_guitestsupport.h"
#include "kg_guivideo.h"
#include "kg_manager.h"
#include "kg_testsupport.h"
#include "kg_video.h"
#include "vid_movie.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // Adds a command line, a widget factory and a GUI manager to the shared fixture. The test fills
  // the two pointers itself, once the skin file is written.
  class KG_VideoNoDecoderTest : public KG_TestBase
  {
  protected:
    void SetUp() override
    {
      KG_TestBase::SetUp();
      KC_CommandLine::Create("zav");
    }
    void TearDown() override
    {
      // The manager was built on the factory's raw pointer, so it goes first. The drawer follows,
      // and only then must the counts of movies and cached videos be back at nothing.
      myManager.reset();
      myFactory.reset();
      KG_GuiDrawer::Destroy();
      EXPECT_EQ(KG_BinkMovie::GetLiveCount(), 0);
      EXPECT_EQ(KG_GuiVideo::GetFirst(), nullptr);
      KC_CommandLine::Destroy();
      KG_TestBase::TearDown();
    }
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
  };
}

TEST_F(KG_VideoNoDecoderTest, AddVideoGivesMinusOneAndTheVideoWidgetIsAButtonFace)
{
  // The whole test rests on a movie layer without a decoder; with one, the refusals below would
  // not come.
  ASSERT_FALSE(VID_HasDecoder());
  int locStatus = -1;
  const std::string locOut = ZavRunCommand(
    "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=25 -frames:v 4 -c:v ffv1 movie.mkv 2>&1",
    &locStatus);
  ASSERT_EQ(0, locStatus) << locOut;
  // Shows that the file is sound, so that the refusal can only come from the missing decoder. tr
  // removes the line end, which lets the output compare equal to "4".
  ASSERT_EQ("4", ZavRunCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                               "stream=nb_read_frames -of default=noprint_wrappers=1:nokey=1 movie.mkv | tr -d '\\n'",
                               &locStatus))
    << "ffmpeg's own decoder reads the movie";

  ASSERT_TRUE(kgtest::WriteSkin(myFont));
  kgtest::SetClock(0.0, 0.0);
  myFactory = std::make_unique<KG_Factory>();
  myFactory->RegisterDefaultWidgetTypes();
  myManager = std::make_unique<KG_Manager>(myFactory.get());
  // Starts before the page loads, so that errors logged while the video widget is built are
  // counted as well.
  ZavDebugCapture locLog;
  const std::string locPath = kgtest::CompileGui(
    ".", "videos",
    kgtest::GuiVelm({{"V", "V",
                      {{"v", 0, 0, 512, 384, "\t\t\t\t\tmyUpPrefab Red\n\t\t\t\t\tmyVideo movie.mkv\n", "SYP_Video"}}}}));
  ASSERT_FALSE(locPath.empty());
  ASSERT_TRUE(myManager->LoadScript(locPath.c_str(), false));
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(-1, d->AddVideo("movie.mkv"));
  EXPECT_EQ(nullptr, KG_GuiVideo::GetFirst()) << "nothing cached for a movie that cannot play";
  // A lower bound, since the page's widget and the direct AddVideo call both name this movie and
  // each may log the error.
  EXPECT_GE(locLog.CountErrors("no movie decoder to play 'movie.mkv'"), 1) << ::testing::PrintToString(locLog.Errors());
  EXPECT_GE(locLog.CountErrors("Could not load video movie.mkv"), 1) << ::testing::PrintToString(locLog.Errors());

  // A page is looked up by the Adler-32 hash of its name, here "V".
  KG_Gui* g = myManager->GetGui(int(KC_Adler32Hash("V")));
  ASSERT_NE(nullptr, g) << "the page is built all the same";
  KG_Video* v = dynamic_cast<KG_Video*>(g->GetBaseWidget("v", false));
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(-1, v->GetVideo());
  ASSERT_TRUE(myManager->ActivateGui(g->GetId(), KG_NOTAGUI));
  // Empties the queue of whatever loading and activation left in it, so that the entries counted
  // below come from this one Draw.
  d->DiscardQueued();
  v->Draw();
  std::vector<int> locTypes;
  for (const KG_CacheData& c : d->GetQueue())
    locTypes.push_back(c.myType);
  EXPECT_EQ(std::vector<int>{int(KG_CacheData::PREFAB)}, locTypes) << "the face, and no movie over it";
  // Pausing, volume and seeking a widget without a movie do nothing.
  v->SetPaused(true);
  v->SetVolume(0.5f);
  v->GotoFrame(2);
  d->Render();
  myManager->DeactivateGui(g->GetId());
}
