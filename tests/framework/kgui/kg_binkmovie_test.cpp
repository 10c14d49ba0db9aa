// The movie player, the GUI's model and video caches and the video and model
// widgets on the test renderer. Movies are made by ffmpeg for each test;
// frame counts and rates are ffprobe's, key frames ffprobe's frame list, and
// the pixels copied into the movie texture ffmpeg's own BGRA decode. The
// movie's clock and sleep are the test's, so that every frame time is exact.
#include "kg_binkmovie.h"

#include "gpu_device.h"
#include "kc_commandline.h"
#include "kc_imagefactory.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guimodel.h"
#include "kg_guitestsupport.h"
#include "kg_guivideo.h"
#include "kg_manager.h"
#include "kg_model.h"
#include "kg_video.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"
#include "kr_surfacehooks.h"
#include "kr_templateobject.h"
#include "ks2_testsupport.h"
#include "snd_mixer.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtozek.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // Time in seconds as the movies see it. It moves just when a test adds to it or when a movie
  // sleeps, so a frame falls due at an exact moment.
  double locNow = 0.0;
  // The length of each sleep a movie asked for, so that a test can check both how often it slept
  // and for how long.
  std::vector<double> locSleeps;
  double locClock() { return locNow; }
  // Moves the clock on instead of blocking: when the call returns, the movie finds that the time
  // it waited for has come.
  void locSleep(double aSeconds)
  {
    locSleeps.push_back(aSeconds);
    locNow += aSeconds;
  }

  // Runs a command with its error output folded into the result, so that a failure shows the
  // tool's own message. A non-zero exit fails the test without stopping it. Line ends at the tail
  // are cut, which lets a caller compare the result with a bare value such as "25/1".
  std::string locTool(const std::string& aCommand)
  {
    int locStatus = -1;
    std::string locOut = ZavRunCommand(aCommand + " 2>&1", &locStatus);
    EXPECT_EQ(0, locStatus) << aCommand << "\n" << locOut;
    while (!locOut.empty() && (locOut.back() == '\n' || locOut.back() == '\r'))
      locOut.pop_back();
    return locOut;
  }

  // Asks for one or more entries of the first video stream. Section wrappers and keys are switched
  // off, so the answer is the bare values, one to a line. Counting the frames makes ffprobe read
  // the whole stream instead of trusting a number in the header.
  std::string locProbe(const std::string& aPath, const std::string& anEntries)
  {
    return locTool("ffprobe -v error -select_streams v:0 -count_frames -show_entries " + anEntries +
                   " -of default=noprint_wrappers=1:nokey=1 '" + aPath + "'");
  }

  // Gives each test a fresh clock, command line and renderer state, and checks at the end that no
  // movie, cached video or cached model is left. The helpers write their files under relative
  // names into the working directory.
  class KG_BinkMovieTest : public KG_TestBase
  {
  protected:
    // The size must match the one written into MakeMovie's ffmpeg command. A BGRA frame takes 320
    // * 240 * 4 = 307200 bytes, and the offsets into the decode rest on that.
    static constexpr int W = 320;
    static constexpr int H = 240;
    static constexpr size_t FRAME_BYTES = size_t(W) * H * 4;

    void SetUp() override
    {
      KG_TestBase::SetUp();
      // The clock and the list of sleeps are shared by the whole program, so each test starts them
      // afresh.
      locNow = 100.0;
      locSleeps.clear();
      // The clock functions and the pause of all movies belong to the class, not to one movie.
      // They are set here before any movie is made and put back in TearDown, or one test would
      // leak into the next.
      KG_BinkMovie::SetClock(&locClock, &locSleep);
      KG_BinkMovie::PauseAll(false);
      KC_CommandLine::Create("zav");
    }
    void TearDown() override
    {
      // The manager was given a bare pointer to the factory, so it goes first and the factory
      // after it.
      myHandlers.clear();
      myManager.reset();
      myFactory.reset();
      // The renderer holds the address of this fixture's own buffer, which is about to go away.
      Render()->myLockBuffer = nullptr;
      // The drawer holds references to cached models and videos, so it has to go before the checks
      // below look for entries left over.
      KG_GuiDrawer::Destroy();
      KG_BinkMovie::PauseAll(false);
      KG_BinkMovie::SetClock(nullptr, nullptr);
      // A movie local to a test body has been destroyed by now, so any that still counts is held
      // by a cache or a widget.
      EXPECT_EQ(KG_BinkMovie::GetLiveCount(), 0) << "a movie outlived its owners";
      EXPECT_EQ(KG_GuiVideo::GetFirst(), nullptr);
      EXPECT_EQ(KG_GuiModel::GetFirst(), nullptr);
      KC_CommandLine::Destroy();
      KG_TestBase::TearDown();
    }

    // A 64-frame 320 x 240 movie at 25 frames a second with a key frame
    // every 16 and a sound track, and ffmpeg's decode of its frames.
    void MakeMovie(const std::string& aName = "movie.mkv")
    {
      // With "-g 16" the key frames fall on 1, 17, 33 and 49, and with "-bf 0" no frame is stored
      // out of its display order. The sine source has no end of its own; "-shortest" cuts the
      // sound where the 64 frames stop, after 2.56 seconds.
      locTool("ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i "
              "sine=frequency=440:sample_rate=22050 -frames:v 64 -shortest -c:v mpeg4 -g 16 -bf 0 -q:v 3 "
              "-c:a pcm_s16le '" + aName + "'");
      // Mapping the video alone leaves the sound out. The raw output has no header: frames lie
      // back to back, so the file's size gives their number and a frame's place is a plain
      // multiple.
      locTool("ffmpeg -hide_banner -loglevel error -y -i '" + aName + "' -map 0:v -f rawvideo -pix_fmt bgra frames.bgra");
      myFrames = ZavReadFile("frames.bgra");
      ASSERT_EQ(64 * FRAME_BYTES, myFrames.size());
    }
    // Frames count from 1 as in the movie: frame 1 is at offset 0, frame 2 at 307200. The number
    // must lie from 1 to 64 and MakeMovie must have run, as nothing is checked here.
    const uint8_t* Frame(uint32_t aNumber) const
    {
      return reinterpret_cast<const uint8_t*>(myFrames.data()) + (aNumber - 1) * FRAME_BYTES;
    }
    // The texture the renderer's locks hand out: aWidth x aHeight, rows of aPitch bytes.
    void LockBuffer(int aPitch, int aHeight)
    {
      // The pitch is in bytes and may be larger than a movie row. Holds reads it back to step
      // through the texture.
      myLockPitch = aPitch;
      // The filler stands in every byte until something is copied over it, so bytes left
      // untouched, the padding included, keep a known value.
      myLock.assign(size_t(aPitch) * size_t(aHeight), 0xCD);
      // The renderer gets the address of the vector, not of its bytes, so a later call may resize
      // the buffer without leaving the renderer a stale pointer.
      Render()->myLockBuffer = &myLock;
      Render()->myLockPitch = aPitch;
    }
    // Whether the locked texture holds frame aNumber (its top-left aWidth x aRows).
    bool Holds(uint32_t aNumber, int aWidth = W, int aRows = H) const
    {
      // Rows are compared one by one because the two sides step differently. At a pitch of 1344,
      // row 1 starts at byte 1344 of the texture but at byte 1280 of the frame. Padding and rows
      // past aRows are ignored.
      for (int y = 0; y < aRows; ++y)
        if (memcmp(myLock.data() + size_t(y) * size_t(myLockPitch), Frame(aNumber) + size_t(y) * W * 4,
                   size_t(aWidth) * 4) != 0)
          return false;
      return true;
    }
    // A subtitle file compiled from Velm text (aBody: the list's members).
    std::string Subtitles(const std::string& aName, const std::string& aBody)
    {
      // Both times default to 0. A visible time of 0 is the case in which the movie works out the
      // length itself.
      const char* locTypes = "CLASS SubtitleEntry\n{\n\tLOCTEXT myText\n\tDECIMAL myStartTime 0\n"
                             "\tDECIMAL myVisibleTime 0\n}\nSCRIPTCLASS SubtitleList\n{\n\tSubtitleEntry\n}\n";
      std::ofstream(aName + ".velmtype") << locTypes;
      std::ofstream(aName + ".velm") << "INCLUDE " << aName << ".velmtype\n" << aBody;
      VelmNameSpace locNameSpace;
      const std::string locVelm = aName + ".velm", locZek = aName + ".zek";
      // Two steps share the name space: the text is compiled into it, then written out from it as
      // the Zek file. A failure is reported but the path is returned all the same, so the test
      // carries on.
      EXPECT_TRUE(VelmCompiler::Compile(locNameSpace, locVelm.c_str(), nullptr, nullptr));
      EXPECT_TRUE(VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNameSpace, locZek.c_str()));
      return locZek;
    }
    // The text goes between quotes as it is, so aText must not hold a quote or anything else the
    // Velm reader treats specially.
    static std::string Entry(const char* aName, const char* aText, float aStart, float aVisible)
    {
      std::ostringstream s;
      s << "\t\tSubtitleEntry " << aName << "\n\t\t{\n\t\t\tmyText \"" << aText << "\"\n\t\t\tmyStartTime " << aStart
        << "\n\t\t\tmyVisibleTime " << aVisible << "\n\t\t}\n";
      return s.str();
    }
    // aCount entries a second apart.
    static std::string Many(int aCount)
    {
      // Entry k starts at k and lasts one second, so it ends just where the next begins. The list
      // is in good order whatever its length, and a refusal can come from the count alone.
      std::string locEntries;
      for (int k = 0; k < aCount; ++k)
        locEntries += Entry(("e" + std::to_string(k)).c_str(), "line", float(k), 1.0f);
      return File(locEntries);
    }
    // Wraps entries in the list object that the movie looks for; a file with a lone entry and no
    // such list is one of the failing cases.
    static std::string File(const std::string& someEntries)
    {
      return "SubtitleList mySubtitles\n{\n" + someEntries + "}\n";
    }

    // The GUI runtime over the test skin.
    bool LoadPages(const std::string& aName, const std::vector<kgtest::Page>& somePages)
    {
      // The skin is written first, since the pages name its prefabs. Without it nothing else is
      // set up, and myManager stays null.
      if (!kgtest::WriteSkin(myFont))
        return false;
      // This is the GUI's clock, separate from the one that drives the movies.
      kgtest::SetClock(0.0, 0.0);
      myFactory = std::make_unique<KG_Factory>();
      myFactory->RegisterDefaultWidgetTypes();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      // An empty path means that the page text did not compile; the load is then not tried.
      const std::string locPath = kgtest::CompileGui(".", aName, kgtest::GuiVelm(somePages));
      return !locPath.empty() && myManager->LoadScript(locPath.c_str(), false);
    }
    // Pages are found by the Adler-32 hash of their name, the same number that the tests pass to
    // ActivateGui and DeactivateGui.
    KG_Gui* Gui(const char* aName) const { return myManager->GetGui(int(KC_Adler32Hash(aName))); }
    // Gives null when the page is absent, when it has no such widget, or when the widget is of
    // another class, so one check for null in a test covers all three.
    template <class T>
    T* Widget(const char* aGui, const char* aName) const
    {
      KG_Gui* g = Gui(aGui);
      return g ? dynamic_cast<T*>(g->GetBaseWidget(aName, false)) : nullptr;
    }
    // Empties the queue first, so that the result holds this widget's commands alone. They also
    // stay queued: a test can go on to d->Render() to have them drawn, or must discard them
    // itself. The copy outlives that.
    std::vector<KG_CacheData> DrawAlone(KG_Widget* aWidget)
    {
      KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
      d->DiscardQueued();
      aWidget->Draw();
      std::vector<KG_CacheData> locOut(d->GetQueue().begin(), d->GetQueue().end());
      return locOut;
    }
    static int CountOf(const std::vector<KG_CacheData>& someCommands, int aType)
    {
      int n = 0;
      for (const KG_CacheData& c : someCommands)
        n += c.myType == aType ? 1 : 0;
      return n;
    }

    std::string myFrames;
    // The renderer keeps this vector's address from LockBuffer until TearDown clears it.
    std::vector<uint8_t> myLock;
    int myLockPitch = 0;
    // Declared before the manager, so that the members' reverse order of destruction also takes
    // the manager down first.
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::vector<std::unique_ptr<KG_RecordingHandler>> myHandlers;
  };
}

// Follows one movie from its first frame through a series of seeks to its end and round to the
// start. Each shown frame is checked both by its number and by its pixels, since either could be
// right without the other.
TEST_F(KG_BinkMovieTest, FramesComeAtTheFileRateWithFfmpegsPixelsAndSeeksShowTheKeyFrameAtOnce)
{
  MakeMovie();
  KG_BinkMovie m(0);
  ASSERT_TRUE(m.Init("movie.mkv", nullptr));
  EXPECT_EQ(locProbe("movie.mkv", "stream=nb_read_frames"), std::to_string(m.GetNumFrames()));
  EXPECT_EQ(locProbe("movie.mkv", "stream=avg_frame_rate"), "25/1");
  EXPECT_DOUBLE_EQ(25.0, m.GetFrameRate());
  EXPECT_EQ(W, m.GetWidth());
  EXPECT_EQ(H, m.GetHeight());
  LockBuffer(W * 4, H);

  // Frame 1 at once, frame 2 only 40 ms later.
  ASSERT_TRUE(m.Render(false));
  EXPECT_EQ(1u, m.GetFrameCount());
  EXPECT_TRUE(Holds(1));
  EXPECT_EQ(m.GetTextureWidth(), W) << "the texture is made at the movie's own size when it can be";
  // A lock is what a copy into the texture needs, so an unchanged count shows that the early
  // render copied nothing.
  const int locLocks = Render()->myLockCount;
  // At 25 frames a second a frame lasts 40 ms. After 39 ms nothing may change; the one further
  // millisecond makes frame 2 due.
  locNow += 0.039;
  ASSERT_TRUE(m.Render(false));
  EXPECT_EQ(locLocks, Render()->myLockCount) << "frame 2 is not due yet";
  locNow += 0.001;
  ASSERT_TRUE(m.Render(false));
  EXPECT_EQ(2u, m.GetFrameCount());
  EXPECT_TRUE(Holds(2));

  // ffprobe's key frames in display order.
  std::istringstream locFlags(locProbe("movie.mkv", "frame=key_frame"));
  std::vector<uint32_t> locKeys;
  std::string locLine;
  // Counting from 1 turns ffprobe's line order into the movie's frame numbers.
  for (uint32_t f = 1; std::getline(locFlags, locLine); ++f)
    if (locLine == "1")
      locKeys.push_back(f);
  ASSERT_EQ((std::vector<uint32_t>{1, 17, 33, 49}), locKeys);
  struct Case
  {
    uint32_t mySeek;
    uint32_t myShown;
  };
  // A seek lands on the last key frame at or before its target: 40 lies between 33 and 49 and so
  // shows 33. The target 64 counts as 63, whose key frame is 49, and 500 is held to the movie's
  // end. The order of the cases makes the movie jump backwards as well as forwards.
  const Case locCases[] = {
    {0, 1},   // frame 0 is frame 1
    {40, 33}, // the key frame before it
    {17, 17},
    {64, 49}, // the last frame goes by the one before it
    {500, 49},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.mySeek);
    m.Seek(c.mySeek);
    // Not due (no time passed since the last frame), shown all the same.
    ASSERT_TRUE(m.Render(false));
    EXPECT_EQ(c.myShown, m.GetFrameCount());
    EXPECT_TRUE(Holds(c.myShown));
    // The next one comes a frame's time later.
    ASSERT_TRUE(m.Render(false));
    EXPECT_EQ(c.myShown, m.GetFrameCount());
    locNow += 0.04;
    ASSERT_TRUE(m.Render(false));
    EXPECT_EQ(c.myShown + 1, m.GetFrameCount());
    EXPECT_TRUE(Holds(c.myShown + 1));
  }
  // To the end: finished after frame 64, then the movie starts again.
  EXPECT_FALSE(m.IsFinished());
  // The last case left the movie on frame 50, so 14 more frames bring it to 64.
  for (int k = 0; k < 14; ++k)
  {
    locNow += 0.04;
    ASSERT_TRUE(m.Render(false));
  }
  EXPECT_EQ(64u, m.GetFrameCount());
  EXPECT_TRUE(m.IsFinished());
  EXPECT_TRUE(Holds(64));
  locNow += 0.04;
  ASSERT_TRUE(m.Render(false));
  EXPECT_TRUE(Holds(1)) << "past its end the movie plays from its start";
}

// "DebugBink": each copied frame's average per channel, over the movie's
// pixels only (not the padding of wider texture rows), as numpy finds it in
// ffmpeg's decode; nothing while the variable is off.
TEST_F(KG_BinkMovieTest, DebugBinkLogsTheAverageColourOfEachCopiedFrame)
{
  MakeMovie();
  KG_BinkMovie m(0);
  ASSERT_TRUE(m.Init("movie.mkv", nullptr));
  // Each texture row is 64 bytes, or 16 pixels, wider than the movie. An average that took in this
  // padding would be pulled towards the filler and miss numpy's value.
  LockBuffer(W * 4 + 64, H);
  ZavDebugCapture locLog;
  ASSERT_TRUE(m.Render(false));
  EXPECT_EQ(0, locLog.CountDebug("Average bink colors")) << "off by default";
  // The flag is shared by all movies. Frame 1 was copied while it was off; frames 2 and 3 are
  // logged, and then it is cleared again for the tests that follow.
  KG_BinkMovie::ourDebugFlag = true;
  for (int f = 2; f <= 3; ++f)
  {
    locNow += 0.04;
    ASSERT_TRUE(m.Render(false));
  }
  KG_BinkMovie::ourDebugFlag = false;
  std::vector<std::string> locLines;
  // The searched words are 19 characters long, so cutting at 20 also drops the character after
  // them and leaves the channel values to be read.
  for (const std::string& l : locLog.Debug())
    if (l.find("Average bink colors") != std::string::npos)
      locLines.push_back(l.substr(l.find("Average bink colors") + 20));
  ASSERT_EQ(2u, locLines.size()) << ::testing::PrintToString(locLog.Debug());
  for (int k = 0; k < 2; ++k)
  {
    SCOPED_TRACE(k + 2);
    std::istringstream locGot(locLines[size_t(k)]);
    // Numpy counts frames from 0, so the first logged line, frame 2, is its index 1. Flattening
    // the frame to rows of four gives one mean per channel, in the order in which the bytes lie.
    std::istringstream locFrom(locTool("/usr/bin/python3 -c \"import numpy as n; f = n.fromfile('frames.bgra', "
                                       "n.uint8).reshape(64, 240, 320, 4); print(' '.join('%.4f' % v for v in f[" +
                                       std::to_string(k + 1) + "].reshape(-1, 4).mean(axis=0).tolist()))\""));
    for (int c = 0; c < 4; ++c)
    {
      // The starting values differ on purpose: where both streams have run out they stay as they
      // are, and the comparison fails instead of passing on two equal leftovers.
      double locValue = -1.0, locNumpy = -2.0;
      locGot >> locValue;
      locFrom >> locNumpy;
      EXPECT_NEAR(locNumpy, locValue, 1e-3) << "channel " << c;
    }
  }
}

// The 3D layer resets the movies' view after a new render set-up: its
// viewport becomes the new back buffer.
TEST_F(KG_BinkMovieTest, ResetViewportFitsTheMoviesViewToTheBackBuffer)
{
  KG_BinkMovie::ResetViewport();
  EXPECT_EQ(nullptr, KG_BinkMovie::GetSharedView()) << "no movie, no view";
  MakeMovie();
  {
    // The inner block ends the movie before the last check, which needs the shared view to be
    // gone.
    KG_BinkMovie m(0);
    ASSERT_TRUE(m.Init("movie.mkv", nullptr));
    // The pointer is kept across the new renderer and read again afterwards, so the reset has to
    // change this same view in place and not make another.
    const KR_View* v = KG_BinkMovie::GetSharedView();
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(1024, v->myCamera.myViewportWidth);
    EXPECT_EQ(768, v->myCamera.myViewportHeight);
    StartRenderer(640, 480);
    KG_BinkMovie::ResetViewport();
    EXPECT_EQ(0, v->myCamera.myViewportX);
    EXPECT_EQ(0, v->myCamera.myViewportY);
    EXPECT_EQ(640, v->myCamera.myViewportWidth);
    EXPECT_EQ(480, v->myCamera.myViewportHeight);
  }
  EXPECT_EQ(nullptr, KG_BinkMovie::GetSharedView()) << "the last movie takes the view with it";
}

TEST_F(KG_BinkMovieTest, TheWaitingRenderSleepsOnceUntilTheFrameIsDue)
{
  MakeMovie();
  KG_BinkMovie m(0);
  ASSERT_TRUE(m.Init("movie.mkv", nullptr));
  LockBuffer(W * 4, H);
  ASSERT_TRUE(m.Render(true));
  EXPECT_TRUE(locSleeps.empty()) << "the first frame is due at once";
  // With 15 ms of the frame's 40 gone, one sleep of 25 ms is left. The sleep moves the clock, and
  // the same call then shows frame 2.
  locNow += 0.015;
  ASSERT_TRUE(m.Render(true));
  ASSERT_EQ(1u, locSleeps.size());
  EXPECT_NEAR(0.025, locSleeps[0], 1e-9);
  EXPECT_EQ(2u, m.GetFrameCount());
  EXPECT_TRUE(Holds(2));
  // A paused movie has no frame coming: the wait returns at once.
  m.SetPaused(true);
  ASSERT_TRUE(m.Render(true));
  EXPECT_EQ(1u, locSleeps.size());
  EXPECT_EQ(2u, m.GetFrameCount());
}

TEST_F(KG_BinkMovieTest, PausesStopTheClockAndPauseAllOutranksTheMovie)
{
  MakeMovie();
  // Two movies, because the pause of all and a movie's own pause are separate: a clock runs when
  // neither is set.
  KG_BinkMovie a(0), b(0);
  ASSERT_TRUE(a.Init("movie.mkv", nullptr));
  ASSERT_TRUE(b.Init("movie.mkv", nullptr));
  LockBuffer(W * 4, H);
  ASSERT_TRUE(a.Render(false));
  ASSERT_TRUE(b.Render(false));

  KG_BinkMovie::PauseAll(true);
  a.SetPaused(false);
  EXPECT_TRUE(a.IsClockPaused()) << "PauseAll then SetPaused(false) stays paused";
  // A whole second is 25 frames. If it counted, the movie would be far past frame 1 once the pause
  // ends.
  locNow += 1.0;
  ASSERT_TRUE(a.Render(false));
  EXPECT_EQ(1u, a.GetFrameCount());
  b.SetPaused(true);
  KG_BinkMovie::PauseAll(false);
  EXPECT_FALSE(a.IsClockPaused());
  EXPECT_TRUE(b.IsClockPaused()) << "a movie paused itself stays paused";
  // The second spent paused does not count: frame 2 is 40 ms of playing away.
  ASSERT_TRUE(a.Render(false));
  EXPECT_EQ(1u, a.GetFrameCount());
  locNow += 0.04;
  ASSERT_TRUE(a.Render(false));
  EXPECT_EQ(2u, a.GetFrameCount());
  // The same 40 ms passed for this movie, but its own pause outlasted the pause of all, so it is
  // still on frame 1.
  ASSERT_TRUE(b.Render(false));
  EXPECT_EQ(1u, b.GetFrameCount());
}

TEST_F(KG_BinkMovieTest, RectanglesKeepTheMovieAspectAndSmallTexturesAreSampledInPart)
{
  MakeMovie();
  KG_BinkMovie m(0);
  ASSERT_TRUE(m.Init("movie.mkv", nullptr));
  // 320 x 240 on 1024 x 768 fills the screen exactly.
  EXPECT_FLOAT_EQ(0.0f, m.GetRect()[0]);
  // Movie and screen are both 4:3, so no margin is left on any side.
  EXPECT_FLOAT_EQ(1.0f, m.GetRect()[2]);
  struct Case
  {
    float myIn[4];
    bool myKeep;
    float myOut[4];
  };
  // In the first case 384 pixels of height call for 512 of width, half the screen's 1024; the rest
  // is split into margins of 0.25. In the second, 512 pixels of width call for 384 of height, half
  // of 768, split the same way. Without the aspect the rectangle is taken as given.
  const Case locCases[] = {
    // 1024 x 384 pixels: 320/1024 < 240/384, the width shrinks to 0.5 (pillar-boxed).
    {{0.0f, 0.0f, 1.0f, 0.5f}, true, {0.25f, 0.0f, 0.75f, 0.5f}},
    // 512 x 768 pixels: 320/512 > 240/768, the height shrinks to 0.5 (letterboxed).
    {{0.5f, 0.0f, 1.0f, 1.0f}, true, {0.5f, 0.25f, 1.0f, 0.75f}},
    {{0.0f, 0.0f, 1.0f, 0.5f}, false, {0.0f, 0.0f, 1.0f, 0.5f}},
  };
  for (const Case& c : locCases)
  {
    m.SetRect(c.myIn, c.myKeep);
    for (int k = 0; k < 4; ++k)
      EXPECT_FLOAT_EQ(c.myOut[k], m.GetRect()[k]) << k;
  }
  struct FitCase
  {
    int myW, myH, myMax, myOutW, myOutH;
  };
  // A side grows to the next power of two, 320 to 512 and 240 to 256, unless the limit is smaller.
  // A side of 0 becomes 1. The 5000 ends at 4096 although 8192 is allowed here, so there is a
  // ceiling of 4096 besides the renderer's own.
  const FitCase locFits[] = {{320, 240, 4096, 512, 256}, {320, 240, 256, 256, 256}, {0, 5000, 8192, 1, 4096},
                             {1, 1, 4096, 1, 1}};
  for (const FitCase& f : locFits)
  {
    int w = f.myW, h = f.myH;
    KG_BinkMovie::FitTextureSize(w, h, f.myMax, f.myMax);
    EXPECT_EQ(f.myOutW, w);
    EXPECT_EQ(f.myOutH, h);
  }

  // A renderer whose textures end at 256: the movie gets 256 x 256, holds its
  // top-left 256 x 240 and samples only that part.
  Render()->Caps().myMaxTextureSize = 256;
  // Made after the limit was lowered, while the movie above keeps the texture name compared at the
  // end.
  KG_BinkMovie s(0);
  ASSERT_TRUE(s.Init("movie.mkv", nullptr));
  LockBuffer(256 * 4, 256);
  Render()->myDraws.clear();
  ASSERT_TRUE(s.Render(false));
  EXPECT_EQ(256, s.GetTextureWidth());
  EXPECT_EQ(256, s.GetTextureHeight());
  // Columns past 256 do not fit and are left out, while the texture's last 16 rows are not needed
  // by the 240 rows of the movie.
  EXPECT_TRUE(Holds(1, 256, 240));
  ASSERT_FALSE(Render()->myDraws.empty());
  const auto v = Vertices<KG_TexturedVertex>(Render()->myDraws.back());
  ASSERT_EQ(4u, v.size());
  // Positions are moved by half a pixel, which lines texels up with pixels: the screen's corners 0
  // and 1024 become -0.5 and 1023.5.
  EXPECT_FLOAT_EQ(-0.5f, v[0].myX);
  EXPECT_FLOAT_EQ(1023.5f, v[3].myX);
  EXPECT_FLOAT_EQ(767.5f, v[3].myY);
  EXPECT_FLOAT_EQ(1.0f, v[3].myU);
  // The lower edge stops at 240 / 256 = 0.9375, so the unused rows are not drawn.
  EXPECT_FLOAT_EQ(240.0f / 256.0f, v[3].myV);
  // Each movie texture has a name of its own.
  EXPECT_STRNE(m.GetTextureName(), s.GetTextureName());
}

TEST_F(KG_BinkMovieTest, VolumesClampAndNosoundLeavesTheTrackAlone)
{
  MakeMovie();
  struct Case
  {
    const char* myCommandLine;
    float mySet;
    float myVolume;
    int myTrack;
  };
  // The track's scale runs to 32768, so 0.5 gives 16384, and values outside 0 to 1 are held to the
  // ends. With "-nosound" the movie still remembers 0.5, but the track stays at its full 32768.
  const Case locCases[] = {
    {"zav", 0.5f, 0.5f, 16384}, {"zav", 2.0f, 1.0f, 32768}, {"zav", -1.0f, 0.0f, 0}, {"zav -nosound", 0.5f, 0.5f, 32768}};
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myCommandLine);
    // SetUp has already made a command line, so it is destroyed before the case's own is created;
    // TearDown destroys the last one.
    KC_CommandLine::Destroy();
    KC_CommandLine::Create(c.myCommandLine);
    KG_BinkMovie m(0);
    ASSERT_TRUE(m.Init("movie.mkv", nullptr));
    m.SetVolume(c.mySet);
    EXPECT_FLOAT_EQ(c.myVolume, m.GetVolume());
    EXPECT_EQ(c.myTrack, m.GetTrackVolume());
  }
}

TEST_F(KG_BinkMovieTest, TheSoundTrackPlaysOnTheSoundEnginesMixerAtTheMoviesVolume)
{
  MakeMovie();
  // Without a sound engine the movie plays silently.
  {
    KG_BinkMovie m(0);
    ASSERT_TRUE(m.Init("movie.mkv", nullptr));
    EXPECT_EQ(nullptr, m.GetSoundSample());
  }
  // Declared before the movie that uses it, so that at the end of the test the movie goes first,
  // while the mixer still exists.
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  {
    // The constructor's number picks the sound track, counted from 0; the test movie has just one.
    KG_BinkMovie m(1);
    ASSERT_TRUE(m.Init("movie.mkv", nullptr));
    EXPECT_EQ(nullptr, m.GetSoundSample()) << "the movie has no second track";
  }
  KG_BinkMovie m(0);
  ASSERT_TRUE(m.Init("movie.mkv", nullptr));
  SND_Sample* s = m.GetSoundSample();
  ASSERT_NE(nullptr, s);
  LockBuffer(W * 4, H);
  // Sound is decoded along with the frames, so a few must be rendered before the mixer has
  // anything to play.
  for (int k = 0; k < 5; ++k)
  {
    ASSERT_TRUE(m.Render(false));
    locNow += 0.04;
  }
  EXPECT_TRUE(SND_IsSamplePlaying(s)) << "the decoded sound was handed to the mixer";
  m.SetVolume(0.25f);
  float locVolume = 0.0f, locPan = 0.0f;
  SND_GetSampleVolumePan(s, &locVolume, &locPan);
  EXPECT_FLOAT_EQ(0.25f, locVolume);
  // Pausing the movie stops its sample as well, and resuming starts it again with the sound
  // already queued.
  m.SetPaused(true);
  EXPECT_FALSE(SND_IsSamplePlaying(s));
  m.SetPaused(false);
  EXPECT_TRUE(SND_IsSamplePlaying(s));
  // A seek drops the sound queued from before it; the sound of the new
  // place plays as its frames are decoded.
  m.Seek(40);
  EXPECT_FALSE(SND_IsSamplePlaying(s));
  EXPECT_EQ(0, SND_SampleBufferReady(s));
  for (int k = 0; k < 5; ++k)
  {
    ASSERT_TRUE(m.Render(false));
    locNow += 0.04;
  }
  EXPECT_TRUE(SND_IsSamplePlaying(s));
  KC_CommandLine::Destroy();
  KC_CommandLine::Create("zav -nosound");
  // The switch is looked at when the volume is set: the movie takes 1.0 as its own volume, but the
  // sample keeps the 0.25 from before.
  m.SetVolume(1.0f);
  SND_GetSampleVolumePan(s, &locVolume, &locPan);
  EXPECT_FLOAT_EQ(0.25f, locVolume) << "\"nosound\" leaves the track's volume";
  EXPECT_FLOAT_EQ(1.0f, m.GetVolume());
}

TEST_F(KG_BinkMovieTest, SubtitlesFillTheirGapsAndOverlapsFailInit)
{
  MakeMovie();
  struct Case
  {
    const char* myWhat;
    std::string myFile;
    bool myInit;
    std::vector<float> myVisible;
    const char* myError = "";
  };
  // A missing length runs to the next start, 5 - 0 = 5, and the last entry, with no next one, gets
  // 100. In the second case 1 + 2 = 3 is just where the next begins, which is allowed; in the
  // third 0 + 2 passes the next start at 1. The list of 4097 is one over the limit.
  const Case locCases[] = {
    {"0/0 then 5: the first lasts to 5, the last 100 s",
     File(Entry("a", "One", 0.0f, 0.0f) + Entry("b", "Two", 5.0f, 0.0f)), true, {5.0f, 100.0f}},
    {"given times stay", File(Entry("a", "One", 1.0f, 2.0f) + Entry("b", "Two", 3.0f, 1.5f)), true, {2.0f, 1.5f}},
    {"the second starts inside the first",
     File(Entry("a", "One", 0.0f, 2.0f) + Entry("b", "Two", 1.0f, 2.0f)), false, {}, "subtitles not in order in"},
    {"no list", "SubtitleEntry lonely\n{\n\tmyText \"x\"\n}\n", false, {}, "No subtitles in subtitle file"},
    {"more entries than a subtitle file may hold", Many(4097), false, {}, "holds 4097 subtitles, more than 4096"},
  };
  int n = 0;
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myWhat);
    // Each case writes files under its own number, so no case reads what another left behind.
    const std::string locZek = Subtitles("subs" + std::to_string(n++), c.myFile);
    KG_BinkMovie m(0);
    // Capturing starts after the subtitle file was compiled, so that just the messages from Init
    // are counted.
    ZavDebugCapture locLog;
    EXPECT_EQ(c.myInit, m.Init("movie.mkv", locZek.c_str()));
    if (!c.myInit)
    {
      EXPECT_EQ(1, locLog.CountErrors(c.myError)) << ::testing::PrintToString(locLog.Errors());
      continue;
    }
    ASSERT_EQ(int(c.myVisible.size()), m.GetSubtitleCount());
    for (int k = 0; k < m.GetSubtitleCount(); ++k)
      EXPECT_FLOAT_EQ(c.myVisible[size_t(k)], m.GetSubtitle(k).myVisibleTime);
  }
  // A file that is no Zek document: no subtitles, the movie plays.
  std::ofstream("plain.txt") << "not a document";
  // Unlike a list that is wrong, a file that is not a document at all does not stop Init.
  KG_BinkMovie p(0);
  EXPECT_TRUE(p.Init("movie.mkv", "plain.txt"));
  EXPECT_EQ(0, p.GetSubtitleCount());
}

TEST_F(KG_BinkMovieTest, ASubtitleIsCentredAtTheFootOfTheMovie)
{
  MakeMovie();
  ASSERT_TRUE(kgtest::WriteSkin(myFont));
  KG_GuiDrawer* d = KG_GuiDrawer::Create("skin.zek");
  ASSERT_NE(d, nullptr);
  // The entry lasts exactly one second, which the loop at the end plays through.
  const std::string locZek = Subtitles("one", File(Entry("a", "Hello", 0.0f, 1.0f)));
  KG_BinkMovie m(0);
  ASSERT_TRUE(m.Init("movie.mkv", locZek.c_str()));
  const float locRect[4] = {0.0f, 0.0f, 1.0f, 0.5f};
  // On the upper half of the screen the movie keeps its shape and covers 0.25 to 0.75 across, with
  // its foot at 0.5. The expected text position is worked out from these numbers.
  m.SetRect(locRect, true);
  LockBuffer(W * 4, H);
  d->DiscardQueued();
  ASSERT_TRUE(m.Render(false));
  ASSERT_EQ(1, d->GetQueue().Count());
  const KG_CacheData& t = d->GetQueue()[0];
  ASSERT_EQ(KG_CacheData::TEXT, t.myType);
  EXPECT_EQ(u"Hello", std::u16string(d->GetTextBuffer() + t.myTextStart, size_t(t.myTextLength)));
  const float w = d->GetTextWidth(0, u"Hello", 5);
  // Left edge plus half of the space that the text leaves free: a text 0.1 wide would start at
  // 0.25 + 0.2 = 0.45.
  EXPECT_FLOAT_EQ(0.25f + (0.5f - w) * 0.5f, t.myRect[0]) << "centred in the pillar-boxed movie";
  EXPECT_FLOAT_EQ(0.5f - d->GetFontHeight(0) - 0.01f, t.myRect[1]);
  // After its second (frame 25 at 25 frames a second) it is gone.
  for (int k = 0; k < 25; ++k)
  {
    // Twenty-five steps of 40 ms make the full second. The queue is emptied before each render, so
    // what is left at the end comes from the last one alone.
    locNow += 0.04;
    d->DiscardQueued();
    ASSERT_TRUE(m.Render(false));
  }
  EXPECT_EQ(0, d->GetQueue().Count());
  // The index has moved past the one entry and now equals the number of subtitles.
  EXPECT_EQ(1u, m.GetCurrentSubtitle());
}

TEST_F(KG_BinkMovieTest, DamagedMoviesAreRefusedAndTheCacheSharesWhatItOpened)
{
  MakeMovie();
  const std::string locBytes = ZavReadFile("movie.mkv");
  // Three kinds of failure: a real movie cut to its first third, bytes that are no movie, and a
  // file that does not exist. Each must give null, an error that names the file, and no movie left
  // alive.
  std::ofstream("cut.mkv", std::ios::binary).write(locBytes.data(), std::streamsize(locBytes.size() / 3));
  std::ofstream("noise.mkv", std::ios::binary) << std::string(5000, 'z');
  for (const char* locName : {"cut.mkv", "noise.mkv", "absent.mkv"})
  {
    SCOPED_TRACE(locName);
    ZavDebugCapture locLog;
    EXPECT_EQ(nullptr, KG_GuiVideo::GetVideo(locName));
    bool locNamed = false;
    for (const std::string& e : locLog.Errors())
      locNamed |= e.find(std::string("KG_GuiVideo::GetVideo failed to Get ") + locName) != std::string::npos;
    EXPECT_TRUE(locNamed);
  }
  EXPECT_EQ(0, KG_BinkMovie::GetLiveCount());
  // Names compare without case; the last release frees the movie.
  KG_GuiVideo* a = KG_GuiVideo::GetVideo("movie.mkv");
  ASSERT_NE(nullptr, a);
  KG_GuiVideo* b = KG_GuiVideo::GetVideo("MOVIE.MKV");
  EXPECT_EQ(a, b);
  EXPECT_EQ(2, a->myRefCount);
  EXPECT_EQ(1, KG_BinkMovie::GetLiveCount());
  // The first release lowers the count to 1 and the second frees the entry. Both pointers name the
  // same object, so neither may be used after that.
  b->Release();
  a->Release();
  EXPECT_EQ(0, KG_BinkMovie::GetLiveCount());
  // The file was only read.
  EXPECT_EQ(locBytes, ZavReadFile("movie.mkv"));
}

TEST_F(KG_BinkMovieTest, VideoWidgetsPlayThroughTheDrawerAndRemakeTheirTextureWhenShownAgain)
{
  MakeMovie();
  const char* locLook = "\t\t\t\t\tmyUpPrefab Red\n\t\t\t\t\tmyInsidePrefab Green\n\t\t\t\t\tmyDownPrefab Blue\n";
  ASSERT_TRUE(LoadPages("videos", {{"V", "V",
                                    {{"v", 0, 0, 512, 384,
                                      std::string(locLook) + "\t\t\t\t\tmyVideo movie.mkv\n\t\t\t\t\tmyVolume 0.5\n",
                                      "SYP_Video"},
                                     {"none", 512, 0, 256, 192,
                                      std::string(locLook) + "\t\t\t\t\tmyVideo missing.mkv\n", "SYP_Video"}}}}));
  KG_Video* v = Widget<KG_Video>("V", "v");
  KG_Video* none = Widget<KG_Video>("V", "none");
  ASSERT_NE(nullptr, v);
  ASSERT_NE(nullptr, none) << "a movie that cannot be played leaves the widget";
  // An index of -1 marks a widget without a movie; it still draws its face.
  EXPECT_EQ(-1, none->GetVideo());
  ASSERT_GE(v->GetVideo(), 0);
  EXPECT_FLOAT_EQ(0.5f, v->GetVolume());
  EXPECT_TRUE(v->GetKeepAspectRatio());
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  KG_BinkMovie* m = d->GetVideo(uint32_t(v->GetVideo()))->myMovie;
  ASSERT_NE(nullptr, m);

  // Shown: its face, then the movie over the widget.
  ASSERT_TRUE(myManager->ActivateGui(int(KC_Adler32Hash("V")), KG_NOTAGUI));
  ASSERT_NE(nullptr, m->GetSurface());
  // Copied into a string, because the texture is replaced further down and its name is compared
  // then.
  const std::string locFirstTexture = m->GetTextureName();
  const std::vector<KG_CacheData> locCommands = DrawAlone(v);
  ASSERT_EQ(2u, locCommands.size());
  EXPECT_EQ(KG_CacheData::PREFAB, locCommands[0].myType);
  EXPECT_EQ(KG_CacheData::VIDEO, locCommands[1].myType);
  // The widget is 512 of the screen's 1024 pixels wide.
  EXPECT_FLOAT_EQ(0.5f, locCommands[1].myRect[2]);
  EXPECT_FLOAT_EQ(0.5f, locCommands[1].myVolume);
  EXPECT_EQ(1, locCommands[1].myVideoFlags[0]);
  EXPECT_EQ(0, locCommands[1].myVideoFlags[1]);
  LockBuffer(W * 4, H);
  // Draw only queued the command. The movie is played here, when the drawer works through its
  // queue, and this is also when it takes the widget's volume.
  d->Render();
  EXPECT_EQ(1u, m->GetFrameCount());
  EXPECT_TRUE(Holds(1));
  EXPECT_FLOAT_EQ(0.5f, m->GetVolume());
  // The face without a movie is only a button face.
  const std::vector<KG_CacheData> locFace = DrawAlone(none);
  EXPECT_EQ(1, CountOf(locFace, KG_CacheData::PREFAB));
  EXPECT_EQ(0, CountOf(locFace, KG_CacheData::VIDEO));
  d->DiscardQueued();

  // Paused through the widget: the drawer's command carries it.
  v->SetPaused(true);
  EXPECT_TRUE(m->IsPaused());
  // The second flag carries the pause; it was 0 while the movie was playing.
  EXPECT_EQ(1, DrawAlone(v)[1].myVideoFlags[1]);
  d->DiscardQueued();
  v->SetPaused(false);

  // Hidden and shown again: the texture goes and a new one comes.
  myManager->DeactivateGui(int(KC_Adler32Hash("V")));
  EXPECT_EQ(nullptr, m->GetSurface());
  ASSERT_TRUE(myManager->ActivateGui(int(KC_Adler32Hash("V")), KG_NOTAGUI));
  ASSERT_NE(nullptr, m->GetSurface());
  EXPECT_NE(locFirstTexture, m->GetTextureName());
  // The frame shown is copied into the new texture at the next render.
  std::fill(myLock.begin(), myLock.end(), 0);
  DrawAlone(v);
  d->Render();
  EXPECT_TRUE(Holds(1));
}

TEST_F(KG_BinkMovieTest, ModelWidgetsDrawTheCachedModelWithTheirCameraAndAFieldOfViewWhenNoneIsGiven)
{
  // The test renderer keeps no mesh buffers: the model is one bone without
  // a mesh, made in the template cache under the name the widgets ask for.
  KR_TemplateObject* locTemplate = KR_TemplateObject::CreateInMemory("unit.krb");
  ASSERT_NE(nullptr, locTemplate);
  // One bone with one state is enough for the widgets to have a model to draw, with no mesh file
  // needed.
  KR_TemplateBone* locBone = new KR_TemplateBone();
  locBone->myName = "root";
  locBone->myStates.Add(new KR_BoneState());
  locTemplate->myBones.Add(locBone);
  const char* locLook = "\t\t\t\t\tmyUpPrefab Red\n\t\t\t\t\tmyInsidePrefab Green\n\t\t\t\t\tmyDownPrefab Blue\n";
  ZavDebugCapture locLog;
  // Three widgets: one with a camera of its own, one without a model, and one that asks for the
  // same model in capitals to show that names compare without case.
  ASSERT_TRUE(LoadPages(
    "models", {{"M", "M",
                {{"m", 0, 0, 512, 384,
                  std::string(locLook) + "\t\t\t\t\tmyModel unit.krb\n\t\t\t\t\tmyCameraFOV 60\n"
                                         "\t\t\t\t\tmyCameraPitch 10\n\t\t\t\t\tmyModelHeading 90\n"
                                         "\t\t\t\t\tmyModelZ 5\n",
                  "SYP_Model"},
                 {"bare", 512, 0, 256, 192, locLook, "SYP_Model"},
                 {"twin", 512, 400, 256, 192, std::string(locLook) + "\t\t\t\t\tmyModel UNIT.KRB\n", "SYP_Model"}}}}))
    << ::testing::PrintToString(locLog.Errors());
  KG_Model* m = Widget<KG_Model>("M", "m");
  KG_Model* bare = Widget<KG_Model>("M", "bare");
  KG_Model* twin = Widget<KG_Model>("M", "twin");
  ASSERT_NE(nullptr, m);
  ASSERT_NE(nullptr, bare);
  ASSERT_NE(nullptr, twin);
  ASSERT_GE(m->GetModelIndex(), 0);
  EXPECT_EQ(-1, bare->GetModelIndex()) << "no model: a button face";
  // Angles in degrees become radians; a description without a field of view
  // keeps the widget's own instead of drawing through a cone of 0.
  EXPECT_FLOAT_EQ(60.0f * 0.017453292f, m->GetFov());
  EXPECT_FLOAT_EQ(10.0f * 0.017453292f, m->GetPitch());
  EXPECT_FLOAT_EQ(90.0f * 0.017453292f, m->GetHeading());
  EXPECT_FLOAT_EQ(1.570796f, bare->GetFov());
  EXPECT_FLOAT_EQ(1.570796f, twin->GetFov());
  // One cache entry for both names; each drawer entry holds a reference.
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  ASSERT_NE(nullptr, KG_GuiModel::GetFirst());
  // No second entry follows the first, so both spellings share it; its count of 2 stands for the
  // widgets "m" and "twin".
  EXPECT_EQ(nullptr, KG_GuiModel::GetFirst()->myNext);
  EXPECT_EQ(2, KG_GuiModel::GetFirst()->myRefCount);
  EXPECT_EQ(d->GetModelObject(uint32_t(m->GetModelIndex())), KG_GuiModel::GetFirst()->myObject);

  struct Case
  {
    int myStatus;
    uint32_t myFaceColor;
    uint32_t myModelColor;
    int myCommands;
  };
  const Case locCases[] = {
    {0, 0xFFFFFFFFu, 0xFFFFFFFFu, 2}, // face, model
    {1, 0xAAEEEEEEu, 0x80FFFFFFu, 2}, // disabled: both dimmed, the model at alpha 0x80
    {2, 0, 0, 0},                     // hidden: nothing
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myStatus);
    m->SetStatus(c.myStatus);
    const std::vector<KG_CacheData> locCommands = DrawAlone(m);
    ASSERT_EQ(size_t(c.myCommands), locCommands.size());
    // A hidden widget queues nothing, so there are no commands to look into.
    if (c.myCommands == 0)
      continue;
    EXPECT_EQ(c.myFaceColor, locCommands[0].myColor);
    ASSERT_EQ(KG_CacheData::MODEL, locCommands[1].myType);
    EXPECT_EQ(c.myModelColor, locCommands[1].myColor);
    EXPECT_FLOAT_EQ(0.5f, locCommands[1].myRect[2]);
    if (c.myStatus == 0)
    {
      // Drawn on the test renderer: its viewport's depth and stencil are cleared.
      const int locClears = Render()->myClearCount;
      d->Render();
      EXPECT_EQ(locClears + 1, Render()->myClearCount);
    }
    // The commands of the disabled widget were not rendered, so they are dropped before the next
    // case.
    d->DiscardQueued();
  }
  m->SetStatus(0);
  // The manager goes before the drawer here too. After that the cache must be empty, though the
  // template itself lives on through the test's own reference, which is released last.
  myManager.reset();
  KG_GuiDrawer::Destroy();
  EXPECT_EQ(nullptr, KG_GuiModel::GetFirst()) << "the drawer's references were its last";
  locTemplate->Release();
}

TEST_F(KG_BinkMovieTest, AModelThatCannotBeLoadedLeavesThePageUnbuilt)
{
  ZavDebugCapture locLog;
  kgtest::Plate locPlate{"m", 0, 0, 100, 100, "\t\t\t\t\tmyUpPrefab Red\n\t\t\t\t\tmyModel absent.krb\n", "SYP_Model"};
  kgtest::Page locPage{"B", "B", {locPlate}, ""};
  const bool locLoaded = LoadPages("broken", {locPage});
  // Either outcome counts: the script fails to load, or it loads without the page. The page is
  // looked up only after a successful load, so a manager that was not made is not touched.
  EXPECT_FALSE(locLoaded && Gui("B"));
  bool locNamed = false;
  for (const std::string& e : locLog.Errors())
    locNamed |= e.find("KG_Model::Init(): failed to set model 'absent.krb'") != std::string::npos;
  EXPECT_TRUE(locNamed);
  // The failed load must leave no entry behind in the cache.
  EXPECT_EQ(nullptr, KG_GuiModel::GetFirst());
}

TEST_F(KG_BinkMovieTest, AMovieWiderThanATextureCanBeIsRefused)
{
  // The width of 4112 is just 16 over the limit of 4096, while the height is well inside it, so
  // the width alone is the reason for the refusal.
  locTool("ffmpeg -hide_banner -loglevel error -y -f lavfi -i color=c=red:size=4112x16:rate=25 -frames:v 2 "
          "-c:v ffv1 wide.mkv");
  ZavDebugCapture locLog;
  KG_BinkMovie m(0);
  EXPECT_FALSE(m.Init("wide.mkv", nullptr));
  EXPECT_EQ(1, locLog.CountErrors("is 4112 x 16, larger than the 4096 texture side"));
  EXPECT_EQ(nullptr, m.GetSurface());
  m.CreateSurface();
  EXPECT_EQ(nullptr, m.GetSurface()) << "a movie that did not open makes no texture";
  // Rendering a movie that did not open counts as success and reports it as finished, so a caller
  // that plays until the end stops at once.
  EXPECT_TRUE(m.Render(false));
  EXPECT_TRUE(m.IsFinished());
}

namespace
{
  // Lets a test make the Direct3D 10 renderer itself and install it as the current one, without a
  // window.
  class KG_BinkMovieRecordRender : public KR_RenderD3D10
  {
  public:
    static KG_BinkMovieRecordRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      KG_BinkMovieRecordRender* locRender = new KG_BinkMovieRecordRender();
      // The new object becomes the global renderer, so KR_Render::Destroy at the end of the test
      // is what takes it down.
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };
}

// On the Direct3D 10 renderer over the recording device: the movie texture
// is made, locked and filled by the back end, and the frame is one draw.
TEST(KG_BinkMovieRecord, AFrameIsCopiedIntoTheBackEndsTextureAndDrawnOnce)
{
  // This test does not use the fixture, so it brings its own folder and sets up and takes down
  // everything itself, including the image factory and the renderer.
  ZavTempDir locDir;
  const std::string locMovie = locDir.File("m.mkv");
  locTool("ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25 -frames:v 4 -c:v ffv1 '" +
          locMovie + "'");
  // Chosen before the renderer creates its device. The device kind and the retry delay are shared
  // by the program and are put back at the end.
  KR_RenderD3D10::SetDeviceKind("record");
  KR_RenderD3D::ourRestoreRetryDelayMs = 0;
  KR_Error::ResetForTest();
  KR_TestInstallSurfaceHooks();
  ASSERT_TRUE(KC_ImageFactory::Create());
  KR_RenderSettings locSettings;
  locSettings.myWidth = 1024;
  locSettings.myHeight = 768;
  locSettings.myColorDepth = 32;
  locSettings.myStencilBuffer = true;
  KG_BinkMovieRecordRender* locRender = KG_BinkMovieRecordRender::Make();
  ASSERT_TRUE(locRender->CreateD3D(nullptr));
  ASSERT_TRUE(locRender->Init(locSettings));
  {
    // The movie owns a texture of this renderer, so the block ends it before the renderer is
    // destroyed.
    KG_BinkMovie m(0);
    ASSERT_TRUE(m.Init(locMovie.c_str(), nullptr));
    GPU_Device* locDevice = locRender->GetDevice();
    ASSERT_NE(locDevice, nullptr);
    ASSERT_TRUE(locRender->BeginDraw(true));
    // Taken after BeginDraw, so that the difference counts the movie's draws alone.
    const uint64_t locBefore = locDevice->GetCount(GPU_COUNT_DRAWS);
    // The first frame is due at once, so the result does not depend on the clock, which this test
    // does not replace.
    EXPECT_TRUE(m.Render(false));
    EXPECT_NE(nullptr, m.GetSurface());
    EXPECT_EQ(1u, m.GetFrameCount());
    EXPECT_EQ(locDevice->GetCount(GPU_COUNT_DRAWS) - locBefore, 1u);
    locRender->EndDraw();
  }
  KR_Render::Destroy();
  KC_ImageFactory::Destroy();
  KR_RenderD3D10::SetDeviceKind(nullptr);
  KR_RenderD3D::ourRestoreRetryDelayMs = 500;
}
