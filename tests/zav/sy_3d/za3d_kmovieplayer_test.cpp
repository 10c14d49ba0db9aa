// The presentation player on compiled Zek presentations and a fixed game
// clock: reading the documents (subtitles, fog defaults, missing records),
// events in their windows and before a page change, the next page's preload
// event, typed text, "KillSound" on the silent mixer and preloads waited for
// with the render lock held.
#include "za3d_kmovieplayer.h"

#include "cinematic_testhost.h"
#include "kc_commandline.h"
#include "kc_imagefactory.h"
#include "ki_time.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "kt_threadpool.h"
#include "sy3d_console.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_render.h"
#include "syco_random.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtozek.h"
#include "za3d_avirecorder.h"
#include "za3d_briefingroom.h"
#include "za3d_cinematiccamerahost.h"
#include "za3d_shadow.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // This Velm schema is written to its own file and included by each document the tests build, so
  // every presentation below is checked against these types. Fields a page leaves out get the
  // defaults given here, such as myInMap 1 and a fog end of 0. KMoviePageWithoutOutOfMap exists
  // only so that a page can compile into the list and still lack its myOutOfMapData record.
  const char* const locTypes = R"(CLASS KMovieEvent
{
	TEXT myType
	NUMBER myIndex 0
	DECIMAL myTimeOffset 0
	TEXT myParams
	TEXT myFile
	LOCTEXT myLocalizedText
}
SCRIPTCLASS KMovieEvents
{
	KMovieEvent
}
CLASS KMovieSubTitle
{
	LOCTEXT myText
}
SCRIPTCLASS KMovieSubTitles
{
	LOCTEXT
}
CLASS KMoviePosition
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}
CLASS KMovieInMapData
{
	KMoviePosition myPosition
	DECIMAL myRotation 0
	DECIMAL myNearPlane 0
}
CLASS KMovieColor
{
	NUMBER myR 0
	NUMBER myG 0
	NUMBER myB 0
}
CLASS KMovieFog
{
	DECIMAL myFogStart 0
	DECIMAL myFogEnd 0
	DECIMAL myFogThreshold 0
	DECIMAL myFogExponent 0
}
CLASS KMovieOutOfMapData
{
	TEXT myBloomConfigFile
	TEXT myBloomSetup
	TEXT myEnvMap
	NUMBER myForceShadows 0
	DECIMAL myNearPlane 0
	KMovieColor myBackgroundColor
	KMovieFog myFogSettings
}
CLASS KMoviePage
{
	TEXT myMovieFile
	TEXT mySoundFile
	TEXT myMusicSoundFile
	TEXT myEndPagePythonCall
	DECIMAL mySoundVolume 0
	DECIMAL myMusicSoundVolume 0
	DECIMAL myTimeInSeconds 0
	DECIMAL myStartTimeOffset 0
	DECIMAL mySoundStartTimeOffset 0
	NUMBER myInMap 1
	KMovieEvents myEvents
	KMovieSubTitles mySubTitles
	KMovieInMapData myInMapData
	KMovieOutOfMapData myOutOfMapData
}
CLASS KMoviePageWithoutOutOfMap
{
	TEXT myMovieFile
	DECIMAL myTimeInSeconds 0
	KMovieInMapData myInMapData
}
SCRIPTCLASS KMoviePages
{
	KMoviePage
	KMoviePageWithoutOutOfMap
}
CLASS KMovieTextSound
{
	TEXT myFile
	DECIMAL myVolume 0
}
SCRIPTCLASS KMovieTextSounds
{
	KMovieTextSound
}
CLASS KMoviePresentation
{
	KMoviePages myPresentation
	KMovieTextSounds myTextSounds
	TEXT myExtraTextureSuffix
	TEXT myMusic
	DECIMAL myAspectRatio 0
}
)";

  // One page of a presentation's Velm text.
  struct PageText
  {
    std::string myName;
    // Presentation writes this value and the movie name for each page, even when the movie name is
    // empty, so a test that sets no movie gets an empty myMovieFile and not an absent one.
    float myTime = 5.0f;
    std::string myMovie;
    std::string myBody;  // events, subtitles, out-of-map data
    // Names the type the page is compiled as. The default has both map records, so a page with an
    // empty body still loads.
    std::string myType = "KMoviePage";
  };

  // Builds one event as text for a page's myEvents block, which the caller has to open and close
  // itself. The time goes through std::to_string, so 0.25 is written as 0.250000 and 4.99 as
  // 4.990000. The strings are put between quotes as they are, so they must not contain a quote
  // themselves.
  std::string Event(const std::string& aName, const std::string& aType, float aTime, const std::string& someParams,
                    const std::string& aFile = "")
  {
    return "\t\t\t\tKMovieEvent " + aName + "\n\t\t\t\t{\n\t\t\t\t\tmyType \"" + aType + "\"\n\t\t\t\t\tmyTimeOffset " +
           std::to_string(aTime) + "\n\t\t\t\t\tmyParams \"" + someParams + "\"\n\t\t\t\t\tmyFile \"" + aFile +
           "\"\n\t\t\t\t}\n";
  }

  // Joins the pages, in their order, into one instance. someExtra lands after the page list but
  // inside the instance, which is where music, aspect ratio and text sounds belong. The result
  // ends with a line break, so several presentations can be added together into one document.
  std::string Presentation(const std::string& anInstance, const std::vector<PageText>& somePages,
                           const std::string& someExtra = "")
  {
    std::string locText = "KMoviePresentation " + anInstance + "\n{\n\tmyPresentation\n\t{\n";
    for (const PageText& locPage : somePages)
    {
      locText += "\t\t" + locPage.myType + " " + locPage.myName + "\n\t\t{\n\t\t\tmyMovieFile \"" + locPage.myMovie +
                 "\"\n\t\t\tmyTimeInSeconds " + std::to_string(locPage.myTime) + "\n" + locPage.myBody + "\t\t}\n";
    }
    return locText + "\t}\n" + someExtra + "}\n";
  }

  // The client side: records the script calls (with the page they came on),
  // screen messages and the shadow switch.
  class RecordingHost : public ZA3D_KMoviePlayerHost
  {
  public:
    bool IsScriptRunning() override { return true; }
    // The page is read from the player during the call, not after the update. An event that runs
    // in the same update as a page change is therefore recorded with the page it really ran on,
    // which a look at the player afterwards could not tell. Without a player set the page is -1.
    bool CallScript(const char* aFunction) override
    {
      myCalls.push_back(aFunction);
      myCallPages.push_back(myPlayer ? myPlayer->GetCurrentPage() : -1);
      myCallTimes.push_back(KI_Time::ourCurrentTime);
      return true;
    }
    void PostScreenMessage(const char* aText, int aType, float aSeconds) override
    {
      myMessages.push_back(aText);
      (void)aType;
      (void)aSeconds;
    }
    // The pointer goes into mySubtitles, so it holds only until a test assigns that string again.
    const char* GetCutsceneSubtitles() override { return mySubtitles.c_str(); }

    // Not owned. Only the event test sets it, before Play, because its checks need the page of
    // each script call.
    ZA3D_KMoviePlayer* myPlayer = nullptr;
    std::vector<std::string> myCalls;
    std::vector<int> myCallPages;
    std::vector<float> myCallTimes;
    std::vector<std::string> myMessages;
    std::string mySubtitles = "ALL";
  };

  class KMoviePlayerTest : public ::testing::Test
  {
  protected:
    // The host is a static of the player class, so it is set before a test body makes its player.
    // Both clocks stand at 100 and move only when a test writes them, which is why the expected
    // times below are 100 plus a number of seconds.
    void SetUp() override
    {
      ZA3D_KMoviePlayer::SetHost(&myHost);
      KI_Time::ourCurrentTime = 100.0f;
      KI_Time::ourRealCurrentTime = 100.0;
    }
    // myHost dies with the fixture while the static pointer would live on, so it is cleared here.
    void TearDown() override { ZA3D_KMoviePlayer::SetHost(nullptr); }

    // Compiles the instances into one document; its path.
    std::string Document(const std::string& someInstances)
    {
      // Both file names are fixed, so a second call in the same test overwrites the first
      // document. Tests that need several presentations therefore put them all into one call and
      // choose by instance name.
      const std::string locTypesPath = myDir.File("kmovie.velmtype");
      // The stream is a temporary and closes at the end of this statement, so the text is on disk
      // before the compiler opens it. The same goes for the Velm file below.
      std::ofstream(locTypesPath) << locTypes;
      const std::string locVelm = myDir.File("pres.velm"), locZek = myDir.File("pres.zek");
      std::ofstream(locVelm) << "INCLUDE " << locTypesPath << "\n" << someInstances;
      VelmNameSpace locNameSpace;
      // The namespace carries the result from one step to the other: the compiler fills it from
      // the text, and the converter writes it out as the Zek file the player reads. A failure in
      // either step is reported, but the path is still returned and the test goes on.
      EXPECT_TRUE(VelmCompiler::Compile(locNameSpace, locVelm.c_str(), nullptr, nullptr));
      EXPECT_TRUE(VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNameSpace, locZek.c_str()));
      return locZek;
    }

    // Counts by type because a loaded page holds more than the events its document lists: loading
    // also adds subtitle and preload events to the same array.
    static int CountEvents(const KMoviePage& aPage, const char* aType)
    {
      int locCount = 0;
      for (int i = 0; i < aPage.myEvents.Count(); ++i)
        locCount += aPage.myEvents[i].myType == aType ? 1 : 0;
      return locCount;
    }

    ZavTempDir myDir;
    RecordingHost myHost;
  };

  // Copies the text into a standard string, so that it is compared with a u"" literal by content.
  std::u16string Wide(const KC_Str<KC_LocChar, 0>& aText)
  {
    return std::u16string(aText.GetString());
  }
}

TEST_F(KMoviePlayerTest, DocumentReadsSubtitlesFogAndDefaults)
{
  PageText locPage;
  locPage.myName = "p0";
  locPage.myMovie = "movies/intro.kmb";
  // Of the three subtitle lines only s0 has the full form: times in brackets, then a space, then
  // the text. s1 lacks the space and s2 has no times, so neither becomes an event. The fog block
  // gives a start and an exponent but an end of 0, to show what the end alone decides.
  locPage.myBody = "\t\t\tmySoundVolume 0.5\n\t\t\tmyInMap 0\n"
                   "\t\t\tmySubTitles\n\t\t\t{\n"
                   "\t\t\t\tLOCTEXT s0 \"[1.5 - 4] word\"\n"
                   "\t\t\t\tLOCTEXT s1 \"[5 - 6]no space\"\n"
                   "\t\t\t\tLOCTEXT s2 \"plain line\"\n"
                   "\t\t\t}\n"
                   "\t\t\tmyEvents\n\t\t\t{\n" +
                   Event("e0", "PythonCall", 0.25f, "first") +
                   "\t\t\t}\n"
                   "\t\t\tmyOutOfMapData\n\t\t\t{\n\t\t\t\tmyFogSettings\n\t\t\t\t{\n"
                   "\t\t\t\t\tmyFogStart 50\n\t\t\t\t\tmyFogEnd 0\n\t\t\t\t\tmyFogThreshold 0.75\n"
                   "\t\t\t\t\tmyFogExponent 1\n\t\t\t\t}\n\t\t\t}\n";
  // The copy keeps the movie file, but its whole body is replaced. The second page therefore has
  // no events or subtitles, and its fog end of 300 lets its other fog values through.
  PageText locFogged = locPage;
  locFogged.myName = "p1";
  locFogged.myBody = "\t\t\tmyOutOfMapData\n\t\t\t{\n\t\t\t\tmyNearPlane 0.5\n\t\t\t\tmyFogSettings\n\t\t\t\t{\n"
                     "\t\t\t\t\tmyFogStart 50\n\t\t\t\t\tmyFogEnd 300\n\t\t\t\t\tmyFogExponent 3\n\t\t\t\t}\n"
                     "\t\t\t}\n\t\t\tmyInMapData\n\t\t\t{\n\t\t\t\tmyRotation 90\n\t\t\t\tmyNearPlane 2\n\t\t\t}\n";
  const std::string locDoc =
    Document(Presentation("intro", {locPage, locFogged},
                          "\tmyMusic \"music/theme\"\n\tmyAspectRatio 2.35\n\tmyTextSounds\n\t{\n"
                          "\t\tKMovieTextSound t0\n\t\t{\n\t\t\tmyFile \"type1.wav\"\n\t\t\tmyVolume 0.5\n\t\t}\n\t}\n"));
  // Page one gives no near planes, so this value has to come back as its in-map near plane. It
  // differs from the 0.2 used out of map, so a mix-up of the two would show.
  myHost.SetNearPlane(1.25f);
  ZA3D_KMoviePlayer locPlayer;
  // Only reads the document. The data can be looked at without starting a page, a sound or a
  // movie.
  ASSERT_TRUE(locPlayer.LoadPresentation(locDoc.c_str(), "intro"));
  const KMovieData* locData = locPlayer.GetMovie();
  ASSERT_NE(locData, nullptr);
  ASSERT_EQ(locData->myPresentation.Count(), 2);
  EXPECT_STREQ(locData->myMusic, "music/theme");
  EXPECT_FLOAT_EQ(locData->myAspectRatio, 2.35f);
  ASSERT_EQ(locData->myTextSounds.Count(), 1);
  EXPECT_STREQ(locData->myTextSounds[0].myFile, "type1.wav");

  const KMoviePage& locFirst = locData->myPresentation[0];
  EXPECT_STREQ(locFirst.myMovieFile, "movies/intro.kmb");
  EXPECT_FALSE(locFirst.myInMap);
  EXPECT_FLOAT_EQ(locFirst.mySoundVolume, 0.5f);
  // The page's own event first, then the one well-formed subtitle line.
  ASSERT_EQ(locFirst.myEvents.Count(), 2);
  EXPECT_STREQ(locFirst.myEvents[0].myType, "PythonCall");
  const KMovieEvent& locSub = locFirst.myEvents[1];
  // The line "[1.5 - 4] word" becomes an ordinary event: its start is the event's time, both times
  // go into the parameters with six decimals, and the rest is the localized text.
  EXPECT_STREQ(locSub.myType, "SubTitle");
  EXPECT_FLOAT_EQ(locSub.myTimeOffset, 1.5f);
  EXPECT_EQ(locSub.myIndex, 0);
  EXPECT_STREQ(locSub.myParams, "1.500000 4.000000");
  EXPECT_TRUE(locSub.myFile.IsEmpty());
  EXPECT_EQ(Wide(locSub.myLocalizedText), u"word");
  // Fog end 0: the defaults, the threshold as read.
  EXPECT_FLOAT_EQ(locFirst.myFogStart, 10000.0f);
  // The start of 50 and the exponent of 1 from the document are dropped together with the end of
  // 0. The three values are replaced as a set, so a half-given fog never mixes with the defaults.
  EXPECT_FLOAT_EQ(locFirst.myFogEnd, 12000.0f);
  EXPECT_FLOAT_EQ(locFirst.myFogExponent, 2.0f);
  EXPECT_FLOAT_EQ(locFirst.myFogThreshold, 0.75f);
  // Near planes of 0: the current "NearPlane" in map, 0.2 out of map.
  EXPECT_FLOAT_EQ(locFirst.myInMapNearPlane, 1.25f);
  EXPECT_FLOAT_EQ(locFirst.myOutOfMapNearPlane, 0.2f);

  const KMoviePage& locSecond = locData->myPresentation[1];
  // With an end above 0 the same start of 50 is kept as written, and so is the exponent.
  EXPECT_FLOAT_EQ(locSecond.myFogStart, 50.0f);
  EXPECT_FLOAT_EQ(locSecond.myFogEnd, 300.0f);
  EXPECT_FLOAT_EQ(locSecond.myFogExponent, 3.0f);
  EXPECT_FLOAT_EQ(locSecond.myOutOfMapNearPlane, 0.5f);
  EXPECT_FLOAT_EQ(locSecond.myInMapNearPlane, 2.0f);
  EXPECT_FLOAT_EQ(locSecond.myRotation, 90.0f);
}

TEST_F(KMoviePlayerTest, SubtitlesOnlyWithTheOptionAll)
{
  PageText locPage;
  locPage.myName = "p0";
  locPage.myBody = "\t\t\tmySubTitles\n\t\t\t{\n\t\t\t\tLOCTEXT s0 \"[1.5 - 4] word\"\n\t\t\t}\n";
  const std::string locDoc = Document(Presentation("intro", {locPage}));
  // The same compiled document is loaded three times, and only the host's answer differs. The
  // option is thus applied while loading, and the subtitle is left out of the page's events for
  // both other values.
  for (const char* locOption : {"ALL", "INGAME_ONLY", "NONE"})
  {
    myHost.mySubtitles = locOption;
    ZA3D_KMoviePlayer locPlayer;
    ASSERT_TRUE(locPlayer.LoadPresentation(locDoc.c_str(), "intro"));
    EXPECT_EQ(CountEvents(locPlayer.GetMovie()->myPresentation[0], "SubTitle"),
              std::string(locOption) == "ALL" ? 1 : 0)
      << locOption;
  }
}

TEST_F(KMoviePlayerTest, MissingDocumentInstanceOrRecordFailsTheLoad)
{
  // This page sets only a name. It loads because its type brings an out-of-map record of its own,
  // so the record is the difference that matters between it and the bad page.
  PageText locGood;
  locGood.myName = "good";
  PageText locBad;
  locBad.myName = "bad";
  locBad.myType = "KMoviePageWithoutOutOfMap";
  locBad.myMovie = "movies/bad.kmb";
  const std::string locDoc =
    Document(Presentation("broken", {locGood, locBad}) + Presentation("fine", {locGood}));
  ZA3D_KMoviePlayer locPlayer;
  {
    ZavDebugCapture locCapture;
    // Page 0 of this presentation is fine, yet one page without its record fails the whole load.
    // The message counts pages from 0, so the second page is reported as page 1.
    EXPECT_FALSE(locPlayer.LoadPresentation(locDoc.c_str(), "broken"));
    EXPECT_EQ(locCapture.CountErrors("page 1 (movies/bad.kmb) has no myOutOfMapData record"), 1);
  }
  // The good page that was read first is not left behind as a half-loaded movie.
  EXPECT_EQ(locPlayer.GetMovie(), nullptr);
  // Three ways to find nothing: an instance the document does not have, a file that does not exist
  // and an empty instance name. None of them may leave the player playing.
  EXPECT_FALSE(locPlayer.Play(locDoc.c_str(), "nosuch"));
  EXPECT_FALSE(locPlayer.Play(myDir.File("none.zek").c_str(), "fine"));
  EXPECT_FALSE(locPlayer.Play(locDoc.c_str(), ""));
  EXPECT_FALSE(locPlayer.IsPlaying());
  // A good presentation still plays, and a failed Play afterwards unloads it.
  ASSERT_TRUE(locPlayer.Play(locDoc.c_str(), "fine"));
  EXPECT_TRUE(locPlayer.IsPlaying());
  // The failed Play does not fall back to the presentation that was running. The old one is gone
  // even though nothing takes its place.
  EXPECT_FALSE(locPlayer.Play(locDoc.c_str(), "broken"));
  EXPECT_FALSE(locPlayer.IsPlaying());
}

TEST_F(KMoviePlayerTest, EventsFireInTheirWindowsAndAllBeforeThePageChanges)
{
  PageText locFirst;
  locFirst.myName = "p0";
  locFirst.myTime = 5.0f;
  // The times are chosen around the page's 5 seconds: two well inside, one just before the end,
  // one exactly on it, one far behind it and one beyond the 100 seconds that are still caught up
  // on. The last must not run at all.
  locFirst.myBody = "\t\t\tmyEvents\n\t\t\t{\n" + Event("a", "PythonCall", 0.0f, "at0") +
                    Event("b", "PythonCall", 2.0f, "at2") + Event("c", "PythonCall", 4.99f, "at499") +
                    Event("d", "PythonCall", 5.0f, "atEnd") + Event("e", "PythonCall", 50.0f, "late") +
                    Event("f", "PythonCall", 200.0f, "never") + "\t\t\t}\n";
  PageText locSecond;
  locSecond.myName = "p1";
  locSecond.myTime = 3.0f;
  locSecond.myBody = "\t\t\tmyEvents\n\t\t\t{\n" + Event("a", "PythonCall", 0.0f, "second0") + "\t\t\t}\n";
  const std::string locDoc = Document(Presentation("show", {locFirst, locSecond}));

  ZA3D_KMoviePlayer locPlayer;
  myHost.myPlayer = &locPlayer;
  ASSERT_TRUE(locPlayer.Play(locDoc.c_str(), "show"));
  // No movie file: the page runs without a movie, and says so.
  ASSERT_EQ(myHost.myMessages.size(), 1u);
  EXPECT_EQ(myHost.myMessages[0], "Error: Could not load KMovie file: ");

  struct Step
  {
    // Measured from the start of the presentation, not from the step before. The steps must stay
    // in rising order, since each update runs the events between the previous update and this one.
    float myTime;  // seconds after the start
    // Only the calls that are new in this step, in the order they came.
    std::vector<std::string> myCalls;
    int myPage;
  };
  const Step locSteps[] = {
    // The first update, a frame in: the event at 0.
    {0.05f, {"at0"}, 0},
    {1.0f, {}, 0},
    // A window ends before its end: 2 itself comes next frame.
    {2.0f, {}, 0},
    {2.1f, {"at2"}, 0},
    // 4.99 and 5 are not yet reached at 4.9.
    {4.9f, {}, 0},
    // At the end: the rest of the window, then everything up to 100 s on,
    // all on the old page; the new page starts the same frame.
    {5.25f, {"at499", "atEnd", "late"}, 1},
    {5.3f, {"second0"}, 1},
    {8.0f, {}, 1},
  };
  // Marks how many calls earlier steps have already checked, so that each step compares only its
  // own. The host keeps the full list.
  size_t locSeen = 0;
  for (const Step& locStep : locSteps)
  {
    KI_Time::ourCurrentTime = 100.0f + locStep.myTime;
    locPlayer.Update();
    const std::vector<std::string> locNew(myHost.myCalls.begin() + (long)locSeen, myHost.myCalls.end());
    EXPECT_EQ(locNew, locStep.myCalls) << "at " << locStep.myTime;
    // In the step at 5.25 the player ends on page 1, yet the three late calls must carry page 0.
    // This loop checks the page at the time of the call, the check below it the page after the
    // update.
    for (size_t i = locSeen; i < myHost.myCalls.size(); ++i)
      EXPECT_EQ(myHost.myCallPages[i], myHost.myCalls[i] == "second0" ? 1 : 0) << myHost.myCalls[i];
    locSeen = myHost.myCalls.size();
    EXPECT_EQ(locPlayer.GetCurrentPage(), locStep.myPage) << "at " << locStep.myTime;
  }
  // The last page's end unloads the presentation.
  KI_Time::ourCurrentTime = 100.0f + 8.5f;
  // The second page started at 5.25 and lasts 3 seconds. The step at 8 was 2.75 seconds into it
  // and still played, while 8.5 is 3.25 seconds in and past the end.
  locPlayer.Update();
  EXPECT_FALSE(locPlayer.IsPlaying());
}

TEST_F(KMoviePlayerTest, PreloadEventForTheNextPage)
{
  // The page's time, and where its preload event goes (-1: none).
  struct Case
  {
    float myTime;
    float myPreloadAt;
  };
  // The event goes to the larger of 1 and T - 10, and is added only if that is below T - 0.5. For
  // 20 seconds this gives 10, and 10 < 19.5. For 5 seconds it gives 1, and 1 < 4.5. For 1.5
  // seconds it gives 1 again, but 1 is not below 1, so the page gets no event.
  const Case locCases[] = {
    {20.0f, 10.0f},  // T - 10
    {11.0f, 1.0f},   // T - 10 = 1
    {5.0f, 1.0f},    // never before 1 s
    {1.6f, 1.0f},    // 1 < T - 0.5 = 1.1
    {1.5f, -1.0f},   // 1 is not below T - 0.5 = 1
    {1.0f, -1.0f},
    {0.0f, -1.0f},   // a page that lasts until its sound ends
  };
  // All cases go into one document as case0, case1 and so on, since each call of Document would
  // write over the same files.
  std::string locInstances;
  for (size_t i = 0; i < std::size(locCases); ++i)
  {
    PageText locFirst;
    locFirst.myName = "first";
    locFirst.myTime = locCases[i].myTime;
    PageText locNext;
    locNext.myName = "next";
    // The number in the file name makes each case's event recognisable, so an event taken from
    // another instance would fail the check.
    locNext.myMovie = "movies/next" + std::to_string(i) + ".kmb";
    locNext.myBody = "\t\t\tmySoundFile \"sounds/next.wav\"\n";
    locInstances += Presentation("case" + std::to_string(i), {locFirst, locNext});
  }
  const std::string locDoc = Document(locInstances);
  for (size_t i = 0; i < std::size(locCases); ++i)
  {
    ZA3D_KMoviePlayer locPlayer;
    ASSERT_TRUE(locPlayer.Play(locDoc.c_str(), ("case" + std::to_string(i)).c_str()));
    const KMoviePage& locPage = locPlayer.GetMovie()->myPresentation[0];
    ASSERT_EQ(CountEvents(locPage, "Preload"), locCases[i].myPreloadAt < 0.0f ? 0 : 1) << locCases[i].myTime;
    if (locCases[i].myPreloadAt < 0.0f)
      continue;
    // The preload event is appended when the presentation is loaded, so it is the last one. It
    // sits on the first page but names the files of the second: the movie as its file, the sound
    // as its parameters.
    const KMovieEvent& locEvent = locPage.myEvents.GetLast();
    EXPECT_FLOAT_EQ(locEvent.myTimeOffset, locCases[i].myPreloadAt) << locCases[i].myTime;
    EXPECT_STREQ(locEvent.myFile, ("movies/next" + std::to_string(i) + ".kmb").c_str());
    EXPECT_STREQ(locEvent.myParams, "sounds/next.wav");
    // The last page gets none.
    EXPECT_EQ(CountEvents(locPlayer.GetMovie()->myPresentation[1], "Preload"), 0);
  }
}

TEST_F(KMoviePlayerTest, PrintTextTypesLinesAtBackslashes)
{
  ZA3D_KMoviePlayer locPlayer;
  // RunEvent works without a loaded presentation, so text events can be tested on their own and
  // the clock stays at 100.
  KMovieEvent locEvent;
  locEvent.myType = "PrintTextNoSound";
  // In order: x, y, red, green, blue, seconds per character, visible seconds, fade seconds and
  // font. The checks below find each of these again in the lines.
  locEvent.myParams = "0.1 0.3 1 0.5 0 0.25 10 1 2";
  // Three characters: a, one backslash and b. The backslash splits the lines but still takes its
  // typing time, so the second line starts at 100 + 2 * 0.25 = 100.5.
  locEvent.myLocalizedText = u"a\\b";
  locPlayer.RunEvent(locEvent);
  // A reference to the player's own array, so the counts further down follow later events without
  // asking again.
  const KC_GrowingArray<KMovieTextLine>& locLines = locPlayer.GetTextLines();
  ASSERT_EQ(locLines.Count(), 2);
  EXPECT_EQ(Wide(locLines[0].myText), u"a");
  EXPECT_EQ(Wide(locLines[1].myText), u"b");
  EXPECT_FLOAT_EQ(locLines[0].myPosition.x, 0.1f);
  EXPECT_FLOAT_EQ(locLines[0].myPosition.y, 0.3f);
  EXPECT_FLOAT_EQ(locLines[1].myPosition.x, 0.1f);
  // Each further line is placed 0.02 below the one before.
  EXPECT_FLOAT_EQ(locLines[1].myPosition.y, 0.32f);
  // The second line's first character is the third of the text.
  EXPECT_FLOAT_EQ(locLines[0].myStartTime, 100.0f);
  EXPECT_FLOAT_EQ(locLines[1].myStartTime, 100.5f);
  // 0xFF000000 | 255 << 16 | trunc(127.5) << 8 | 0.
  EXPECT_EQ(locLines[0].myColor, 0xFFFF7F00u);
  EXPECT_EQ(locLines[0].myFont, 2);
  EXPECT_FALSE(locLines[0].myTypingSoundFlag);
  EXPECT_FLOAT_EQ(locLines[1].myVisibleTime, 10.0f);

  // Defaults, and an empty line between two backslashes; x and y are needed.
  KMovieEvent locDefaults;
  locDefaults.myType = "PrintText";
  locDefaults.myParams = "0.5 0.5";
  // The text is x, two backslashes and y, which gives three lines with an empty one in the middle.
  // The empty line keeps its place: y is two steps down, at 0.5 + 2 * 0.02 = 0.54, and is the
  // fourth character, so it starts after three typing times of 0.1.
  locDefaults.myLocalizedText = u"x\\\\y";
  locPlayer.RunEvent(locDefaults);
  ASSERT_EQ(locLines.Count(), 5);
  EXPECT_TRUE(locLines[3].myText.IsEmpty());
  EXPECT_FLOAT_EQ(locLines[4].myPosition.y, 0.54f);
  EXPECT_FLOAT_EQ(locLines[4].myStartTime, 100.0f + 3 * 0.1f);
  EXPECT_EQ(locLines[2].myColor, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(locLines[2].myFadeTime, 1.0f);
  // The typing sound comes from the event type alone. PrintText sets the flag and
  // PrintTextNoSound, used above, does not.
  EXPECT_TRUE(locLines[2].myTypingSoundFlag);
  KMovieEvent locShort = locDefaults;
  // One number gives x but no y, so the event adds no line at all instead of placing one at a
  // default height.
  locShort.myParams = "0.5";
  locPlayer.RunEvent(locShort);
  EXPECT_EQ(locLines.Count(), 5);

  // Lines go once their visible and fade time has passed, in order.
  KI_Time::ourCurrentTime = 100.0f + 11.25f;
  // The line b began at 100.5 and has 10 seconds to show and 1 to fade, so it lasts until 111.5 at
  // least and is still there at 111.25. Line a began half a second earlier and is gone. Of the
  // second text only y, the last to start, is left.
  locPlayer.UpdateTextLines();
  ASSERT_EQ(locLines.Count(), 2);
  EXPECT_EQ(Wide(locLines[0].myText), u"b");
  EXPECT_EQ(Wide(locLines[1].myText), u"y");
}

TEST_F(KMoviePlayerTest, SubtitleEventsCentreTheirLines)
{
  ZA3D_KMoviePlayer locPlayer;
  KMovieEvent locEvent;
  locEvent.myType = "SubTitle";
  // For a subtitle the two parameters are its start and end on the page. The line is shown for the
  // difference, 4 - 1.5 = 2.5 seconds, counted from when the event runs.
  locEvent.myParams = "1.5 4";
  locEvent.myLocalizedText = u"one\\two";
  locPlayer.RunEvent(locEvent);
  const KC_GrowingArray<KMovieTextLine>& locLines = locPlayer.GetTextLines();
  ASSERT_EQ(locLines.Count(), 2);
  EXPECT_FLOAT_EQ(locLines[0].myVisibleTime, 2.5f);
  EXPECT_FLOAT_EQ(locLines[0].myPosition.y, 0.8f);
  EXPECT_GT(locLines[1].myPosition.y, 0.8f);
  EXPECT_EQ(locLines[0].myColor, 0xFFFFFFFFu);
  // An end not after the start, or no text: nothing.
  KMovieEvent locEmpty = locEvent;
  locEmpty.myParams = "4 4";
  locPlayer.RunEvent(locEmpty);
  // The times are valid here, so the empty text is the only reason that no line appears.
  locEmpty.myParams = "1 4";
  locEmpty.myLocalizedText = u"";
  locPlayer.RunEvent(locEmpty);
  EXPECT_EQ(locLines.Count(), 2);

  // An unknown kind is reported and changes nothing.
  ZavDebugCapture locCapture;
  KMovieEvent locUnknown;
  // Spelled with a small s on purpose: event types are matched with case, unlike the movie file
  // names of preloads.
  locUnknown.myType = "subtitle";
  locUnknown.myParams = "1 4";
  locUnknown.myLocalizedText = u"x";
  locPlayer.RunEvent(locUnknown);
  EXPECT_EQ(locCapture.CountErrors("KMovie: Unknown event type 'subtitle'"), 1);
  EXPECT_EQ(locLines.Count(), 2);
}

namespace
{
  // A short 16-bit mono WAV.
  void WriteWav(const std::string& aPath, int aSamples)
  {
    std::vector<uint8_t> locOut;
    // Writes the low byte first, as WAV files need it, whatever the byte order of the machine.
    // With 2 bytes, 22050 = 0x5622 becomes 0x22, 0x56.
    auto locPut = [&locOut](uint32_t aValue, int aBytes) {
      for (int i = 0; i < aBytes; ++i)
        locOut.push_back((uint8_t)(aValue >> (8 * i)));
    };
    const uint32_t locData = (uint32_t)aSamples * 2;
    locOut.insert(locOut.end(), {'R', 'I', 'F', 'F'});
    // The size field counts everything after itself: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header, which makes 36, plus the samples. With 100 samples that
    // is 36 + 200 = 236 in a file of 244 bytes.
    locPut(36 + locData, 4);
    locOut.insert(locOut.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The format chunk has 16 bytes: PCM, one channel, 22050 samples a second, 44100 bytes a
    // second, 2 bytes per sample and 16 bits. The byte rate is the sample rate times 2, so these
    // values have to change together.
    locPut(16, 4);
    locPut(1, 2);
    locPut(1, 2);
    locPut(22050, 4);
    locPut(44100, 4);
    locPut(2, 2);
    locPut(16, 2);
    locOut.insert(locOut.end(), {'d', 'a', 't', 'a'});
    locPut(locData, 4);
    // A sine of 0.1 radians per sample, about 350 Hz. The cast through int16_t keeps the sign of
    // negative samples, and locPut then takes only the two low bytes.
    for (int i = 0; i < aSamples; ++i)
      locPut((uint32_t)(int16_t)(8000.0 * std::sin(i * 0.1)), 2);
    std::ofstream(aPath, std::ios::binary).write(reinterpret_cast<const char*>(locOut.data()), (long)locOut.size());
  }
}

TEST_F(KMoviePlayerTest, OneKillSoundEndsBothSoundsOfItsFile)
{
  // Made before the player and in the outer scope, so the player and its sounds are gone before
  // the engine is.
  cintest::SoundEngine locSound;
  ASSERT_NE(KS2_Engine::GetInstance(), nullptr);
  const std::string locBeep = myDir.File("beep.wav"), locOther = myDir.File("other.wav");
  // Four seconds are long enough that no sound ends by itself during the checks. A missing sound
  // can then only be the work of the event.
  WriteWav(locBeep, 22050 * 4);
  WriteWav(locOther, 22050 * 4);
  {
    ZA3D_KMoviePlayer locPlayer;
    KMovieEvent locPlay;
    locPlay.myType = "PlaySound";
    locPlay.myParams = "0.5";
    locPlay.myFile = locBeep.c_str();
    locPlayer.RunEvent(locPlay);
    // The same event run twice gives two slots with the same file. The player does not merge them,
    // which is what the single "KillSound" below has to cope with.
    locPlayer.RunEvent(locPlay);
    locPlay.myFile = locOther.c_str();
    locPlayer.RunEvent(locPlay);
    const KC_GrowingArray<KMovieSoundSlot>& locSounds = locPlayer.GetEventSounds();
    ASSERT_EQ(locSounds.Count(), 3);
    for (int i = 0; i < 3; ++i)
    {
      ASSERT_NE(locSounds[i].mySound, nullptr);
      EXPECT_TRUE(locSounds[i].mySound->IsPlaying());
      EXPECT_FLOAT_EQ(locSounds[i].mySound->myVolume, 0.5f);
    }

    KMovieEvent locKill;
    locKill.myType = "KillSound";
    locKill.myFile = locBeep.c_str();
    // Matching goes by file name and does not stop at the first hit. The slot of the other file
    // moves up to index 0 and plays on.
    locPlayer.RunEvent(locKill);
    ASSERT_EQ(locSounds.Count(), 1);
    EXPECT_STREQ(locSounds[0].myFile, locOther.c_str());
    EXPECT_TRUE(locSounds[0].mySound->IsPlaying());
  }
}

TEST_F(KMoviePlayerTest, TypingSoundsComeFromEveryTextSound)
{
  cintest::SoundEngine locSound;
  std::string locSounds;
  for (int i = 0; i < 3; ++i)
  {
    const std::string locFile = myDir.File("type" + std::to_string(i) + ".wav");
    WriteWav(locFile, 100);
    locSounds += "\t\tKMovieTextSound t" + std::to_string(i) + "\n\t\t{\n\t\t\tmyFile \"" + locFile +
                 "\"\n\t\t\tmyVolume 0.5\n\t\t}\n";
  }
  PageText locPage;
  locPage.myName = "p0";
  locPage.myTime = 1000.0f;
  const std::string locDoc =
    Document(Presentation("typing", {locPage}, "\tmyTextSounds\n\t{\n" + locSounds + "\t}\n"));
  ZA3D_KMoviePlayer locPlayer;
  // The typing sounds belong to the presentation, so it has to be playing before the text event
  // runs.
  ASSERT_TRUE(locPlayer.Play(locDoc.c_str(), "typing"));
  // A fixed seed makes the choice of sounds the same in each run, so the limits at the end cannot
  // fail by chance.
  SYCO_Random::Seed(1234);
  KMovieEvent locEvent;
  locEvent.myType = "PrintText";
  locEvent.myParams = "0 0 1 1 1 0.01 1000 1";
  locEvent.myLocalizedText = KC_Str<KC_LocChar, 0>(300, u'x');
  locPlayer.RunEvent(locEvent);
  std::vector<int> locCounts(3, 0);
  int locPlayed = 0;
  for (int k = 1; k <= 300; ++k)
  {
    // Each frame lies one typing time after the last, so one more character is due each time. The
    // extra 0.001 puts the clock safely behind the character's time, where rounding of the float
    // cannot move it back before it.
    KI_Time::ourCurrentTime = 100.0f + 0.01f * (float)k + 0.001f;
    const int locBefore = locPlayer.GetEventSounds().Count();
    locPlayer.UpdateTextLines();
    // At most one typing sound a frame.
    ASSERT_LE(locPlayer.GetEventSounds().Count(), locBefore + 1);
    // A new slot is always the last one, so its file tells which of the three sounds was chosen.
    if (locPlayer.GetEventSounds().Count() == locBefore + 1)
    {
      ++locPlayed;
      const std::string locFile = locPlayer.GetEventSounds().GetLast().myFile.GetString();
      for (int i = 0; i < 3; ++i)
        locCounts[i] += locFile == myDir.File("type" + std::to_string(i) + ".wav") ? 1 : 0;
    }
  }
  // Nearly each of the 300 frames has to start a sound. The limit leaves some room for frames
  // without one.
  EXPECT_GT(locPlayed, 250);
  EXPECT_EQ(locCounts[0] + locCounts[1] + locCounts[2], locPlayed);
  // An even choice would give each file about a third. Half of that is enough here: for 300 sounds
  // each file needs more than 50, which fails if the first or the last file of the list is never
  // chosen.
  for (int i = 0; i < 3; ++i)
    EXPECT_GT(locCounts[i], locPlayed / 6) << i;
}

TEST_F(KMoviePlayerTest, PreloadAwaitedWithTheRenderLockHeldKeepsTheHolds)
{
  KT_ThreadPool::CreateDefaultInstance();
  {
    ZA3D_KMoviePlayer locPlayer;
    // Declared after the player, so the three locks are released before the player is destroyed.
    // The preload still pending at that point is then dealt with while this thread holds nothing.
    KR_RenderLock locFirst, locSecond, locThird;
    ASSERT_EQ(KR_RenderLock::GetThreadRecursionCount(), 3);
    // The job takes the render lock to load: it can only finish while this
    // thread, waiting for it, holds nothing.
    locPlayer.Preload(myDir.File("Missing.kmb").c_str(), "", true);
    ASSERT_NE(locPlayer.GetPreload(), nullptr);
    // All three holds have to be given up, since releasing one or two would still keep the job out
    // and the wait would never end. Afterwards the same three are taken again, so the callers'
    // locks still match their releases.
    locPlayer.WaitForPreload();
    EXPECT_EQ(locPlayer.GetPreload(), nullptr);
    EXPECT_EQ(KR_RenderLock::GetThreadRecursionCount(), 3);
    // A second preload replaces the first after waiting for it.
    locPlayer.Preload(myDir.File("a.kmb").c_str(), "", true);
    // The wait for the first job happens inside this call, under the same three locks, so it needs
    // the same release and return of the holds.
    locPlayer.Preload(myDir.File("b.kmb").c_str(), "", true);
    EXPECT_STREQ(locPlayer.GetPreload()->myMovieFile, myDir.File("b.kmb").c_str());
    EXPECT_EQ(KR_RenderLock::GetThreadRecursionCount(), 3);
  }
  EXPECT_EQ(KR_RenderLock::GetThreadRecursionCount(), 0);
  // The pool goes last. The inner scope has ended the player by then, and with it any job it was
  // waiting for.
  KT_ThreadPool::DestroyDefaultInstance();
}

TEST_F(KMoviePlayerTest, APreloadIsFoundWithoutCase)
{
  KT_ThreadPool::CreateDefaultInstance();
  PageText locPage;
  locPage.myName = "p0";
  locPage.myMovie = "Movies/Intro.KMB";
  const std::string locDoc = Document(Presentation("intro", {locPage}));
  {
    ZA3D_KMoviePlayer locPlayer;
    locPlayer.Preload("movies/intro.kmb", "", true);
    // The address is kept to compare it below: the same object after the second call means that
    // the pending preload was left alone.
    const KMoviePreload* locPending = locPlayer.GetPreload();
    ASSERT_NE(locPending, nullptr);
    // The same file under another spelling starts no second job.
    locPlayer.Preload("MOVIES/INTRO.KMB", "", true);
    EXPECT_EQ(locPlayer.GetPreload(), locPending);
    // The page takes it (the file does not load, so the page has no movie).
    ASSERT_TRUE(locPlayer.Play(locDoc.c_str(), "intro"));
    // Play uses up the preload even though the document spells the file in yet another way. If the
    // names were compared with case, it would still be pending.
    EXPECT_EQ(locPlayer.GetPreload(), nullptr);
  }
  KT_ThreadPool::DestroyDefaultInstance();
}

TEST_F(KMoviePlayerTest, FrameTimeFollowsThePageSound)
{
  cintest::SoundEngine locSound;
  const std::string locScene = myDir.File("page.lws");
  // A scene text without items (its lines end in CR LF).
  std::ofstream(locScene, std::ios::binary) << "LWSC\r\n3\r\n\r\nFirstFrame 0\r\nLastFrame 600\r\n"
                                                  "FramesPerSecond 30\r\n";
  const std::string locVoice = myDir.File("voice.wav");
  // Twenty seconds, longer than any position the cases below set, and the page lasts 30 seconds,
  // so neither ends during the test.
  WriteWav(locVoice, 22050 * 20);
  PageText locPage;
  locPage.myName = "p0";
  locPage.myTime = 30.0f;
  locPage.myMovie = locScene;
  locPage.myBody = "\t\t\tmySoundFile \"" + locVoice + "\"\n";
  const std::string locDoc = Document(Presentation("synced", {locPage}));
  ZA3D_KMoviePlayer locPlayer;
  ASSERT_TRUE(locPlayer.Play(locDoc.c_str(), "synced"));
  ASSERT_NE(locPlayer.GetMovie()->myMovie, nullptr);
  KS2_Sound* locVoiceSound = locPlayer.GetPageSound().mySound;
  ASSERT_NE(locVoiceSound, nullptr);
  // Before two updates of the page the frame time stays.
  EXPECT_DOUBLE_EQ(locPlayer.FilterFrameTime(0.05), 0.05);
  KI_Time::ourCurrentTime = 100.5f;
  locPlayer.Update();
  EXPECT_TRUE(locVoiceSound->IsPlaying());
  KI_Time::ourCurrentTime = 101.0f;
  locPlayer.Update();
  // The page movie started at 101. drift = sound time - (now - 101) - 0.1.
  struct Case
  {
    // Sound position and clock are set by hand for each case. The expected time is written before
    // clamping, so the table shows the sum and the loop applies the limits.
    float mySoundAt;
    float myNow;
    double myExpected;
  };
  // For the first row the movie is at 102.85 - 101 = 1.85, so the drift is 2 - 1.85 - 0.1 = 0.05
  // and the frame becomes 0.05 * 1.015 = 0.05075. In the last row the drift is 2 - 1.75 - 0.1 =
  // 0.15, the sum 0.2, and the limit cuts it to 0.1. Small drifts are thus evened out gently,
  // large ones at once.
  const Case locCases[] = {
    {2.0f, 102.85f, 0.05 * (1.0 + 0.3 * 0.05)},  // drift 0.05: scaled by 1 + 0.3 drift
    {2.0f, 102.95f, 0.05 * (1.0 - 0.3 * 0.05)},  // drift -0.05: scaled down
    {2.0f, 103.05f, 0.05 - 0.15},                // drift -0.15: added, then not below 0
    {3.0f, 102.0f, 0.1},                         // drift 0.9: added, at most 0.1
    {2.0f, 102.75f, 0.05 + 0.15},                // drift 0.15: added, at most 0.1
  };
  for (const Case& locCase : locCases)
  {
    locVoiceSound->SetPlayPosition(locCase.mySoundAt, false);
    KI_Time::ourCurrentTime = locCase.myNow;
    // The update comes after both the sound position and the clock are set, so that the player
    // sees this case's values. The clock also runs backwards between some rows, so a row must not
    // depend on the one before.
    locPlayer.Update();
    const double locExpected = std::min(0.1, std::max(0.0, locCase.myExpected));
    // The tolerance allows for a sound position rounded to samples, yet it is far below the
    // 0.00075 by which the scaled cases differ from an unchanged frame time.
    EXPECT_NEAR(locPlayer.FilterFrameTime(0.05), locExpected, 1e-4) << locCase.mySoundAt << " " << locCase.myNow;
  }
}

TEST_F(KMoviePlayerTest, PageSoundsAcrossAPageChange)
{
  cintest::SoundEngine locSound;
  const std::string locVoice = myDir.File("voice.wav"), locMusic = myDir.File("music.wav");
  WriteWav(locVoice, 22050 * 20);
  WriteWav(locMusic, 22050 * 20);
  PageText locFirst;
  locFirst.myName = "p0";
  locFirst.myTime = 2.0f;
  locFirst.myBody = "\t\t\tmySoundFile \"" + locVoice + "\"\n\t\t\tmyMusicSoundFile \"" + locMusic +
                    "\"\n\t\t\tmyMusicSoundVolume 0.25\n\t\t\tmyEvents\n\t\t\t{\n" +
                    Event("k", "KillSound", 1.0f, "", locMusic) + "\t\t\t}\n";
  PageText locSecond;
  locSecond.myName = "p1";
  locSecond.myTime = 5.0f;
  locSecond.myBody = "\t\t\tmySoundStartTimeOffset 1.5\n";
  const std::string locDoc = Document(Presentation("talk", {locFirst, locSecond}));
  ZA3D_KMoviePlayer locPlayer;
  ASSERT_TRUE(locPlayer.Play(locDoc.c_str(), "talk"));
  // The raw pointer is kept because the player's page slot is emptied at the page change, while
  // the sound itself plays on and is checked again there.
  KS2_Sound* locVoiceSound = locPlayer.GetPageSound().mySound;
  ASSERT_NE(locVoiceSound, nullptr);
  ASSERT_NE(locPlayer.GetMusicSound().mySound, nullptr);
  EXPECT_FLOAT_EQ(locPlayer.GetMusicSound().mySound->myVolume, 0.25f);
  // Made without starting; the first update starts both.
  EXPECT_FALSE(locVoiceSound->IsPlaying());
  KI_Time::ourCurrentTime = 100.1f;
  // The page's sounds start with the first update and not with Play, so time spent loading does
  // not run them ahead of the page.
  locPlayer.Update();
  EXPECT_TRUE(locVoiceSound->IsPlaying());
  EXPECT_TRUE(locPlayer.GetMusicSound().mySound->IsPlaying());
  // "KillSound" of the music file ends the music; its slot keeps the name.
  KI_Time::ourCurrentTime = 101.5f;
  locPlayer.Update();
  EXPECT_EQ(locPlayer.GetMusicSound().mySound, nullptr);
  EXPECT_STREQ(locPlayer.GetMusicSound().myFile, locMusic.c_str());
  // The event named only the music file, so the page's voice keeps its slot and goes on.
  EXPECT_EQ(locPlayer.GetPageSound().mySound, locVoiceSound);
  // The page changes; the old page's sound goes on and, as the new page has
  // none of its own, is moved to the new page's sound start.
  KI_Time::ourCurrentTime = 102.2f;
  // The clock is 2.2 seconds past the start and the first page lasts 2, so this update changes the
  // page. The move to 1.5 seconds comes only with the next update, which is why the position is
  // checked after that one.
  locPlayer.Update();
  ASSERT_EQ(locPlayer.GetCurrentPage(), 1);
  EXPECT_EQ(locPlayer.GetPageSound().mySound, nullptr);
  EXPECT_TRUE(locVoiceSound->IsPlaying());
  KI_Time::ourCurrentTime = 102.3f;
  locPlayer.Update();
  EXPECT_NEAR(locVoiceSound->GetPlayPosition(), 1.5f, 0.05f);
  // Unloading ends every sound of the presentation.
  locPlayer.Unload(true);
  EXPECT_FALSE(locPlayer.IsPlaying());
  EXPECT_EQ(locPlayer.GetPageSound().mySound, nullptr);
}

TEST_F(KMoviePlayerTest, ConsoleCommandsAndTheWorldPlacement)
{
  // The console has to exist before Init, which adds the player's commands to it, and has to
  // outlive the player, which removes them.
  ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
  {
    PageText locPage;
    locPage.myName = "p0";
    locPage.myTime = 10.0f;
    locPage.myBody = "\t\t\tmyInMapData\n\t\t\t{\n\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tmyX 10\n\t\t\t\t\tmyY 2\n"
                     "\t\t\t\t\tmyZ -4\n\t\t\t\t}\n\t\t\t\tmyRotation 90\n\t\t\t}\n";
    const std::string locDoc = Document(Presentation("placed", {locPage}));
    ZA3D_KMoviePlayer locPlayer;
    ASSERT_TRUE(locPlayer.Init());
    KC_String locReply;
    // Only the file is given and the instance name is missing. The command fails with its usage
    // text and starts nothing.
    EXPECT_FALSE(SY3D_Console::RunCommand("PlayKMovie", locDoc.c_str(), &locReply));
    EXPECT_STREQ(locReply, "Usage: PlayKMovie filename.zek classname");
    EXPECT_TRUE(SY3D_Console::RunCommand("PlayKMovie", (locDoc + " placed").c_str(), &locReply));
    ASSERT_TRUE(locPlayer.IsPlaying());
    // Rotated 90 degrees about the vertical axis, then moved.
    const float locPlaced[4][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {10, 2, -4}};
    // Rows 0 to 2 are the turned axes and row 3 is the position, for points multiplied from the
    // left. The point (1, 0, 0) becomes (0, 0, -1) and then (10, 2, -5). The tolerance is needed
    // since the cosine of 90 degrees is not exactly 0 in floating point.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(locPlayer.GetWorldMatrix()(r, c), locPlaced[r][c], 1e-6) << r << " " << c;
    // The console variables move the movie on the next update.
    EXPECT_TRUE(SY3D_Console::ExecCommand("MovieWorldRot 0", false));
    // Only x is set. The y of 2 and z of -4 stay as the page gave them, so Play must have put the
    // page's placement into the same variables.
    EXPECT_TRUE(SY3D_Console::ExecCommand("MovieWorldPos.x 3", false));
    KI_Time::ourCurrentTime = 100.1f;
    locPlayer.Update();
    const float locMoved[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3, 2, -4}};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(locPlayer.GetWorldMatrix()(r, c), locMoved[r][c], 1e-6) << r << " " << c;
    EXPECT_TRUE(SY3D_Console::RunCommand("MovieReleaseCam", "", &locReply));
    EXPECT_FALSE(locPlayer.HasCameraControl());
    EXPECT_TRUE(SY3D_Console::RunCommand("MovieControlCam", "", &locReply));
    EXPECT_TRUE(locPlayer.HasCameraControl());
    EXPECT_TRUE(SY3D_Console::RunCommand("MovieUnload", "", &locReply));
    EXPECT_FALSE(locPlayer.IsPlaying());
  }
  // The player takes its names with it.
  KC_String locReply;
  // The console itself still runs here, so the command fails because its name is gone with the
  // player.
  EXPECT_FALSE(SY3D_Console::RunCommand("PlayKMovie", "a b", &locReply));
  SY3D_Console::Destroy();
}

// An out-of-map page hides the world: the render front end's frame draws
// the page's briefing room in its place (from the page's first update on)
// and the player's text with the GUI; unloading shows the world again.
TEST_F(KMoviePlayerTest, AnOutOfMapPageIsDrawnInTheWorldsPlace)
{
  KC_CommandLine::Create("zaved");
  SY3D_GfxOptions locOptions;
  const SY3D_HardwareProfile& locProfile = SY3D_GetHardwareProfile();
  locOptions.myGraphicsCardId[0] = locProfile.myDeviceId;
  locOptions.myGraphicsCardId[1] = locProfile.myVendorId;
  // Deleted by hand at the end, so that it goes after the player in the inner scope and before the
  // command line.
  SY3D_Render* locFront = new SY3D_Render();
  // The window handle only has to be something other than null. The value 1 is not a real window.
  ASSERT_TRUE(locFront->InitEngine(&locOptions, reinterpret_cast<void*>(uintptr_t(1)), "", "", 0));
  {
    const std::string locMovie = myDir.File("room.lws");
    std::ofstream(locMovie, std::ios::binary) << "LWSC\r\n3\r\n\r\nFirstFrame 1\r\nLastFrame 30\r\nFramesPerSecond 30\r\n";
    PageText locPage;
    locPage.myName = "room";
    locPage.myMovie = locMovie;
    locPage.myTime = 5.0f;
    locPage.myBody = "\t\t\tmyInMap 0\n\t\t\tmyInMapData\n\t\t\t{\n\t\t\t}\n\t\t\tmyOutOfMapData\n\t\t\t{\n\t\t\t}\n";
    const std::string locDoc = Document(Presentation("room", {locPage}));
    ZA3D_KMoviePlayer locPlayer;
    // A player becomes the active one when it is made, before anything is played. The front end
    // finds it this way, since nothing here hands it over.
    EXPECT_EQ(ZA3D_KMoviePlayer::GetActive(), &locPlayer);
    ASSERT_TRUE(locPlayer.Play(locDoc.c_str(), "room"));
    ASSERT_NE(locPlayer.GetBriefingRoom(), nullptr);
    EXPECT_TRUE(locFront->IsPresentationWorldHidden());
    EXPECT_FALSE(locFront->IsInMapPresentation());
    // Before the page's first update the room is not drawn yet.
    locFront->Render(true, false);
    EXPECT_EQ(locPlayer.GetBriefingRoom()->GetPasses().Count(), 0);
    // The clock has not moved since Play. The update itself, not passed time, makes the room ready
    // to draw.
    locPlayer.Update();
    locFront->Render(true, false);
    const KC_GrowingArray<ZA3D_BriefingRoom::Pass>& locPasses = locPlayer.GetBriefingRoom()->GetPasses();
    // The number of passes in between is left open. Fixed are only the ends: the ambient pass
    // comes first and the final one last.
    ASSERT_GE(locPasses.Count(), 2);
    EXPECT_EQ(locPasses[0].myIndex, ZA3D_BriefingRoom::PASS_AMBIENT);
    EXPECT_EQ(locPasses[locPasses.Count() - 1].myIndex, ZA3D_BriefingRoom::PASS_FINAL);
    locPlayer.Unload(true);
    EXPECT_FALSE(locFront->IsPresentationWorldHidden());
  }
  // The destructor clears the active player, so a front end that lives longer, as here, does not
  // keep a pointer to it.
  EXPECT_EQ(ZA3D_KMoviePlayer::GetActive(), nullptr);
  delete locFront;
  KC_CommandLine::Destroy();
}

namespace
{
  // Stencil shadows of the movie meshes: the shadow manager's load mode
  // each was loaded under, and the ones freed again.
  class ShadowHost : public RecordingHost
  {
  public:
    // The returned token is the address of an int of its own. Each int is allocated separately, so
    // the addresses stay the same when the vector grows and can be compared with the freed ones
    // later. The mode is noted during the call because the player may set it for the loading only.
    void* LoadStencilShadow(const char* aShadowFile, KR_MainObject*) override
    {
      myFiles.push_back(aShadowFile);
      myModes.push_back(ZA3D_ShadowManager::ourTemplateMode);
      myTokens.push_back(std::make_unique<int>(int(myTokens.size())));
      return myTokens.back().get();
    }
    // Only notes the pointer and releases nothing. A shadow freed twice would therefore show up as
    // an extra entry and not crash the test.
    void DestroyStencilShadow(void* aShadow) override { myFreed.push_back(aShadow); }

    std::vector<std::string> myFiles;
    std::vector<int> myModes;
    std::vector<std::unique_ptr<int>> myTokens;
    std::vector<void*> myFreed;
  };
}

// With stencil shadows off in the options, a page that forces shadows still
// loads its meshes' ".sdw" shadows (the mode is back afterwards) and switches
// the shadow light's elevation clamp as its page says; a preload that is
// thrown away frees the shadows its movie made.
TEST_F(KMoviePlayerTest, ForcedShadowsLoadWithTheMovieAndThrownAwayMoviesFreeThem)
{
  KR_RenderSettings locSettings;
  ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
  // The test data is looked for under the given source directory, or else under "tests" relative
  // to the working directory.
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  const std::string locRoot = std::string(locSource ? locSource : "tests") + "/framework/krender/";
  // Runs the model writer script in the embedded Python with its arguments set by hand, so that
  // the model is made fresh in the temporary directory.
  KR_RunPython("import sys\nsys.argv = ['w', '" + myDir.File("anim.krb") + "', 'anim']\nexec(open('" + locRoot +
               "model/krb_writer.py').read())\n");
  std::ifstream locIn(locRoot + "movie/scene.lws", std::ios::binary);
  std::string locScene((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
  const std::string locModel = "anim.lwo";
  // Needs checking first, since replace with a position that was not found would throw. The scene
  // names its model without a path, and the replacement points it at the copy in the temporary
  // directory.
  ASSERT_NE(locScene.find(locModel), std::string::npos);
  locScene.replace(locScene.find(locModel), locModel.size(), myDir.File(locModel));
  const std::string locMovieFile = myDir.File("scene.lws");
  std::ofstream(locMovieFile, std::ios::binary) << locScene;
  std::ofstream(myDir.File("anim.sdw"), std::ios::binary) << "shadow";

  ShadowHost locHost;
  // Takes the place of the fixture's host for this test. It is a local, so myHost is put back
  // before it goes out of scope.
  ZA3D_KMoviePlayer::SetHost(&locHost);
  // Both switches are statics shared by all tests in the program, so they are saved here and
  // restored at the end.
  const int locSavedMode = ZA3D_ShadowManager::ourTemplateMode;
  const bool locSavedClamp = ZA3D_ShadowManager::ourLightElevationLimit;
  ZA3D_ShadowManager::ourTemplateMode = 0;
  {
    ZA3D_KMoviePlayer locPlayer;
    // With false as the last argument the movie is loaded within the call, so it can be checked at
    // once and no thread pool is needed.
    locPlayer.Preload(locMovieFile.c_str(), "", false);
    ASSERT_NE(locPlayer.GetPreload(), nullptr);
    ASSERT_NE(locPlayer.GetPreload()->myMovie, nullptr);
    ASSERT_EQ(locHost.myFiles.size(), 1u);
    // Beside the model (the template keeps its name in capitals).
    std::string locExpected = myDir.File("anim.sdw"), locFound = locHost.myFiles[0];
    for (std::string* locText : {&locExpected, &locFound})
      for (char& c : *locText)
        c = char(std::tolower((unsigned char)c));
    EXPECT_EQ(locFound, locExpected);
    EXPECT_EQ(locHost.myModes[0], 0);  // a preload forces nothing
    EXPECT_TRUE(locHost.myFreed.empty());
    // Another file's preload throws this one away, shadows and all.
    locPlayer.Preload(myDir.File("other.lws").c_str(), "", false);
    ASSERT_EQ(locHost.myFreed.size(), 1u);
    EXPECT_EQ(locHost.myFreed[0], locHost.myTokens[0].get());

    // Out of the map with forced shadows: loaded under stencil mode, the
    // clamp off while the page shows; on again when it goes.
    PageText locPage;
    locPage.myName = "room";
    locPage.myMovie = locMovieFile;
    locPage.myTime = 5.0f;
    locPage.myBody = "\t\t\tmyInMap 0\n\t\t\tmyInMapData\n\t\t\t{\n\t\t\t}\n\t\t\tmyOutOfMapData\n\t\t\t{\n"
                     "\t\t\t\tmyForceShadows 1\n\t\t\t}\n";
    // Set to true first, so that the page's switch to false and the return to true can both be
    // seen.
    ZA3D_ShadowManager::ourLightElevationLimit = true;
    const std::string locDoc = Document(Presentation("room", {locPage}));
    ASSERT_TRUE(locPlayer.Play(locDoc.c_str(), "room"));
    // The preloaded movie was thrown away above, so Play loads the file again and asks for a
    // second shadow. The first was loaded under mode 0, this one under mode 1, though the mode
    // reads 0 both before and after Play.
    ASSERT_EQ(locHost.myModes.size(), 2u);
    EXPECT_EQ(locHost.myModes[1], 1);
    EXPECT_EQ(ZA3D_ShadowManager::ourTemplateMode, 0);
    EXPECT_FALSE(ZA3D_ShadowManager::ourLightElevationLimit);
    locPlayer.Unload(true);
    EXPECT_TRUE(ZA3D_ShadowManager::ourLightElevationLimit);
    // The room freed the page movie's shadow with it.
    ASSERT_EQ(locHost.myFreed.size(), 2u);
    EXPECT_EQ(locHost.myFreed[1], locHost.myTokens[1].get());
  }
  ZA3D_ShadowManager::ourTemplateMode = locSavedMode;
  ZA3D_ShadowManager::ourLightElevationLimit = locSavedClamp;
  ZA3D_KMoviePlayer::SetHost(&myHost);
  KR_Render::Destroy();
}

// On the render front end: a LOD fudge overridden while a page shows is given
// back when the page's movie goes, and a video recording holds the front
// end's capture flag from its start to its stop.
TEST_F(KMoviePlayerTest, ThePageEndRestoresTheLodFudgeAndRecordingHoldsTheCaptureFlag)
{
  KC_CommandLine::Create("zaved");
  SY3D_GfxOptions locOptions;
  const SY3D_HardwareProfile& locProfile = SY3D_GetHardwareProfile();
  locOptions.myGraphicsCardId[0] = locProfile.myDeviceId;
  locOptions.myGraphicsCardId[1] = locProfile.myVendorId;
  SY3D_Render* locFront = new SY3D_Render();
  ASSERT_TRUE(locFront->InitEngine(&locOptions, reinterpret_cast<void*>(uintptr_t(1)), "", "", 0));
  {
    // A reference into the renderer's stored settings, so it shows each later change. The value to
    // return to is copied on the next line for that reason.
    float& locFudge = KR_Render::GetInstance()->GetStoredSettings().myGlobalLodFudgeValue;
    const float locBase = locFudge;
    const std::string locMovie = myDir.File("room.lws");
    std::ofstream(locMovie, std::ios::binary) << "LWSC\r\n3\r\n\r\nFirstFrame 1\r\nLastFrame 30\r\nFramesPerSecond 30\r\n";
    PageText locPage;
    locPage.myName = "room";
    locPage.myMovie = locMovie;
    locPage.myTime = 5.0f;
    locPage.myBody = "\t\t\tmyInMap 0\n\t\t\tmyInMapData\n\t\t\t{\n\t\t\t}\n\t\t\tmyOutOfMapData\n\t\t\t{\n\t\t\t}\n";
    const std::string locDoc = Document(Presentation("room", {locPage}));
    ZA3D_KMoviePlayer locPlayer;
    ASSERT_TRUE(locPlayer.Play(locDoc.c_str(), "room"));
    // Four times the value plus 1 differs from the base for any base of 0 or more, so the two
    // checks cannot pass by accident.
    const float locOverride = locBase * 4.0f + 1.0f;
    locFront->SetLodFudgeOverride(locOverride);
    EXPECT_FLOAT_EQ(locFudge, locOverride);
    locPlayer.Unload(true);
    EXPECT_FLOAT_EQ(locFudge, locBase);

    // No client host: the recorder's flag goes to the front end.
    ZA3D_CinematicHost::Install(nullptr);
    // Create tells whether this call made the factory. Only then is it destroyed below, so one
    // that was already there is left alone.
    const bool locOwnFactory = KC_ImageFactory::Create();
    EXPECT_FALSE(locFront->GetCaptureFlag());
    {
      ZA3D_AVIRecorder locRecorder;
      locRecorder.myTgaFlag = true;
      ASSERT_TRUE(locRecorder.Start(myDir.File("shots").c_str()));
      EXPECT_TRUE(locFront->GetCaptureFlag());
      locRecorder.Stop();
      EXPECT_FALSE(locFront->GetCaptureFlag());
    }
    if (locOwnFactory)
      KC_ImageFactory::Destroy();
  }
  delete locFront;
  KC_CommandLine::Destroy();
}

// A next page out of the map that forces shadows is preloaded only while the
// shadow manager loads stencil shadows; in the map it always is.
TEST_F(KMoviePlayerTest, APageThatForcesShadowsIsPreloadedOnlyWithStencilShadows)
{
  struct Case
  {
    bool myInMap;
    int myMode;
    int myPreloads;
  };
  // The first two rows differ only in the shadow mode: with 1 the page is preloaded, with 0 it is
  // not. The third has mode 0 as well and still gets its preload, because for a page in the map
  // the forced shadows do not count.
  const Case locCases[] = {{false, 1, 1}, {false, 0, 0}, {true, 0, 1}};
  const int locSavedMode = ZA3D_ShadowManager::ourTemplateMode;
  for (const Case& c : locCases)
  {
    PageText locFirst;
    locFirst.myName = "first";
    // Long enough for a preload event at 20 - 10 = 10 seconds, so a count of 0 can only come from
    // the shadow rule and not from a page that is too short.
    locFirst.myTime = 20.0f;
    PageText locNext;
    locNext.myName = "next";
    locNext.myMovie = "movies/next.kmb";
    locNext.myBody = std::string("\t\t\tmyInMap ") + (c.myInMap ? "1" : "0") +
                     "\n\t\t\tmyInMapData\n\t\t\t{\n\t\t\t}\n\t\t\tmyOutOfMapData\n\t\t\t{\n"
                     "\t\t\t\tmyForceShadows 1\n\t\t\t}\n";
    const std::string locDoc = Document(Presentation("forced", {locFirst, locNext}));
    // Set before Play, because the preload event is added while the presentation is loaded.
    ZA3D_ShadowManager::ourTemplateMode = c.myMode;
    ZA3D_KMoviePlayer locPlayer;
    ASSERT_TRUE(locPlayer.Play(locDoc.c_str(), "forced"));
    EXPECT_EQ(CountEvents(locPlayer.GetMovie()->myPresentation[0], "Preload"), c.myPreloads)
      << c.myInMap << " " << c.myMode;
  }
  ZA3D_ShadowManager::ourTemplateMode = locSavedMode;
}
