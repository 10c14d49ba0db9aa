// The mission's message boxes on a page of the six widgets: queued messages
// shown in turn with the game told each name value (none after a purge), the
// three message types, the hide request with its fading speech, the talking
// marker's point and its 1 s of 2 blink, the sound categories lowered and
// restored per message on the silent engine, a portrait without a movie
// decoder, and the queue through a save and a load (damaged saves refused).
#include "syp_messageboxhandler.h"

#include "kc_commandline.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_video.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "kr_testrender.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "snd_mixer.h"
#include "syco_controlleroptions.h"
#include "syco_gameoptions.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_persistencemanager.h"
#include "syco_persistentmember.h"
#include "syco_testplayer.h"
#include "syco_testsupport.h"
#include "syp_uihandler.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_recordinggame.h"
#include "zavp_root.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // The page is created under this name and looked up by its hash, so AddPage, Make, Open and W
  // all have to use this one constant.
  const char* const locPage = "MessageBox";

  // Widgets are built with the hash of their name as id. W later asks for them by plain name, so
  // the two agree only while the strings in AddPage match those the tests pass.
  int Id(const char* aName) { return int(KC_Adler32Hash(aName)); }

  // Makes shown text comparable with plain literals: ASCII units are copied, a unit of 128 or more
  // becomes '#', and a null pointer gives an empty string.
  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  // The name values the game was told of, from its "MessageBoxClosed <slot>
  // <name>" calls.
  std::vector<int> ourClosed;
  // Hooked into the recording game, it turns a recorded call such as "MessageBoxClosed 3 11" into
  // the number 11. The 3 is the slot the fixture gives its player. A close call for another slot
  // pushes -1000, which makes the tests' exact list comparisons fail, while calls of other names
  // are ignored.
  void Closed(const std::string& aCall)
  {
    const std::string locPrefix = "MessageBoxClosed 3 ";
    if (aCall.compare(0, locPrefix.size(), locPrefix) == 0)
      ourClosed.push_back(std::stoi(aCall.substr(locPrefix.size())));
    else if (aCall.compare(0, 16, "MessageBoxClosed") == 0)
      ourClosed.push_back(-1000);
  }

  // Units by id for the talking marker: 7 lives at (50, 0, 60).
  bool UnitPosition(int aUnit, KC_Vector3f& anOut)
  {
    // The marker test uses unit 9 for this path: false with the output left untouched stands for a
    // unit that no longer exists.
    if (aUnit != 7)
      return false;
    anOut = KC_Vector3f(50.0f, 0.0f, 60.0f);
    return true;
  }
  // Every point lands on screen at (x / 100, z / 100); the last point asked.
  KC_Vector3f ourProjected;
  // Keeps the point it was given, so a test can see how high above the unit the marker was placed
  // before projection. Unit 7 at (50, 0, 60) lands on screen at (0.5, 0.6).
  int Project(const KC_Vector3f& aPoint, bool, float (&anOut)[2])
  {
    ourProjected = aPoint;
    anOut[0] = aPoint.x / 100.0f;
    anOut[1] = aPoint.z / 100.0f;
    return 0;
  }

  // Gives each test a hand-driven clock, a recording game, a player in slot 3 and a document of
  // message entries. A test then calls AddPage, Make and Open in that order, queues entries with
  // Add and moves time with At. The handler is left to the test to create, since some need a
  // damaged page, a sound engine or global data in place first.
  class MessageBoxTest : public ::testing::Test
  {
  protected:
    // A fatal assertion in here keeps the test body from running, but TearDown still runs, so the
    // saved clock values are taken before anything can fail.
    void SetUp() override
    {
      myOldTime = KI_Time::ourCurrentTime;
      myOldElapsed = KI_Time::ourElapsedTime;
      // Starting at 100 keeps the expected end times easy to read: a message of 1.5 s shown in the
      // first update ends at 101.5.
      KI_Time::ourCurrentTime = 100.0f;
      KI_Time::ourElapsedTime = 0.02f;
      ourClosed.clear();
      myGame.myAfterCall = &Closed;
      ZAVP_Root::ourGame = &myGame;
      ZAVP_Root::ourPlayer = &myPlayer;
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      // A setting of 6 corresponds to a volume of 0.6, the level the volume test starts from and
      // expects to get back after each message.
      myOptions.mySoundEffectsVolume = 6;
      const std::string locTypes = myDir.File("box.velmtype");
      // The schema must declare each field the entries below use. Entries that leave out
      // myTimeToShow, such as mySpoken and mySilent, rely on its 0.
      ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Box\n{\n\tLOCTEXT myText\n\tTEXT mySoundFile\n"
                                              "\tDECIMAL myTimeToShow 0\n\tTEXT myType\n\tTEXT myVideoPortraitFile\n"
                                              "\tLOCTEXT myPortraitText\n}\n"
                                              "CLASS Boxes\n{\n\tBox myTimed\n\tBox myButton\n\tBox mySpoken\n"
                                              "\tBox mySilent\n\tBox myPortrait\n\tBox myOther\n}\n"));
      // Half a second of sound: the automatic message test finds it still playing after 300 ms and
      // finished after 600 ms.
      ASSERT_TRUE(ks2test::WriteWav(myDir.File("speech.wav"), 22050, 1, 0.5));
      const std::string locSpeech = myDir.File("speech.wav");
      // One entry per behaviour: a timed text, a button message with speech, automatic messages
      // with and without speech, a timed one with a portrait, and myOther, whose unknown type name
      // ends up as a button message that has no sound.
      const std::string locText =
        "INCLUDE " + locTypes +
        "\nBoxes myList\n{\n"
        "\tmyTimed\n\t{\n\t\tmyText \"Hold the bridge\"\n\t\tmyTimeToShow 1.5\n\t\tmyType MB_TIMED\n\t}\n"
        "\tmyButton\n\t{\n\t\tmyText \"Press on\"\n\t\tmySoundFile " + locSpeech +
        "\n\t\tmyTimeToShow 1\n\t\tmyType MB_BUTTON\n\t}\n"
        "\tmySpoken\n\t{\n\t\tmyText \"Listen\"\n\t\tmySoundFile " + locSpeech +
        "\n\t\tmyType MB_AUTOMATIC\n\t}\n"
        "\tmySilent\n\t{\n\t\tmyText \"Quiet\"\n\t\tmyType MB_AUTOMATIC\n\t}\n"
        "\tmyPortrait\n\t{\n\t\tmyText \"Sir\"\n\t\tmyTimeToShow 5\n\t\tmyType MB_TIMED\n"
        "\t\tmyVideoPortraitFile movies/captain.bik\n\t\tmyPortraitText \"Captain\"\n\t}\n"
        "\tmyOther\n\t{\n\t\tmyText \"?\"\n\t\tmyType SOMETHING\n\t}\n"
        "}\n";
      const std::string locZek = SycoMakeZek(myDir.Path(), "boxes", locText);
      ASSERT_FALSE(locZek.empty());
      myDocument.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_NE(myDocument, nullptr);
      // A raw pointer obtained from myDocument, which therefore has to outlive each use of Entry.
      myList = myDocument->GetMember("myList", 0);
      ASSERT_NE(myList, nullptr);
    }
    // The handler was created with the manager, and the manager with the factory, so they are
    // released in that order. The game and player pointers are cleared only afterwards, which
    // leaves them valid while the handler is destroyed.
    void TearDown() override
    {
      myHandler.reset();
      myManager.reset();
      myFactory.reset();
      // The services are static and some tests install hooks in them. Putting default ones back
      // keeps a pause or projection hook from reaching the next test.
      SYP_MessageBoxHandler::ourServices = SYP_MessageBoxHandler::Services{};
      ZAVP_Root::ourGame = nullptr;
      ZAVP_Root::ourPlayer = nullptr;
      SYP_UIHandler::ourServices = SYP_UIHandler::Services{};
      KI_Time::ourCurrentTime = myOldTime;
      KI_Time::ourElapsedTime = myOldElapsed;
    }
    // The page with its six widgets, less the one named.
    void AddPage(const std::string& aLeaveOut = "")
    {
      KG_Gui* g = KG_Gui::CreateForManager(locPage, myManager.get(), 8);
      ASSERT_NE(g, nullptr);
      // Adds a widget to the page, or deletes it when it is the one to be left out, since no page
      // takes ownership of it then. The position is set before the widget is handed over.
      auto locAdd = [&](KG_Widget* w, const char* aName, float aY) {
        if (aLeaveOut == aName)
        {
          delete w;
          return;
        }
        w->Init(0.1f, aY, 0.3f, 0.05f, false, nullptr, nullptr, nullptr, false);
        g->AddWidget(w);
      };
      locAdd(new KG_TextLabel(g, Id("Text")), "Text", 0.72f);
      locAdd(new KG_Widget(g, Id("Plate")), "Plate", 0.7f);
      locAdd(new KG_Video(g, Id("myVideo_Portrait")), "myVideo_Portrait", 0.5f);
      locAdd(new KG_TextLabel(g, Id("myText_PortraitText")), "myText_PortraitText", 0.6f);
      locAdd(new KG_Widget(g, Id("Plate01")), "Plate01", 0.5f);
      locAdd(new KG_Widget(g, Id("Plate02")), "Plate02", 0.6f);
      myManager->AddGui(g);
    }
    // Creating the handler works even when the page lacks a widget; the refusal comes when the
    // page is activated. A failed assertion in this helper leaves the helper alone, and the
    // calling test continues.
    void Make()
    {
      myHandler.reset(SYP_MessageBoxHandler::Create(myManager.get(), locPage, &myOptions));
      ASSERT_NE(myHandler, nullptr);
    }
    // Activates the page and passes on the result, which is false when the handler misses one of
    // its widgets.
    bool Open() { return myManager->ActivateGui(Id(locPage), KG_NOTAGUI); }
    // There is no null check on the page, so AddPage must have run on the current manager first.
    KG_Widget* W(const char* aName) const { return myManager->GetGui(Id(locPage))->GetBaseWidget(aName, false); }
    const Zek* Entry(const char* aName) const { return myList->GetMember(aName, 0); }
    // Queues an entry of the shared document by its name. aName is the number the game is told
    // when the message closes, so tests use different values to tell messages apart.
    bool Add(const char* anEntry, int aName, int aUnit = 0, KC_Vector3f aPosition = KC_Vector3f(0, 0, 0),
             bool aBlink = false)
    {
      return myHandler->AddMessage(Entry(anEntry), aName, aUnit, aPosition, aBlink);
    }
    std::string Shown() const { return Narrow(static_cast<KG_TextLabel*>(W("Text"))->GetText()); }
    // The elapsed time is worked out from the old clock, so it has to be set before the clock is
    // overwritten. The first At(100.0f) after SetUp is a frame of 0 s, and At(101.5f) after it is
    // one frame of 1.5 s.
    void At(float aTime)
    {
      KI_Time::ourElapsedTime = aTime - KI_Time::ourCurrentTime;
      KI_Time::ourCurrentTime = aTime;
      myHandler->Update();
    }
    // The statuses of the four portrait widgets, all the same or -1.
    int PortraitStatus() const
    {
      // The widgets report 0 when shown and 2 when hidden. Since a mixture gives -1, comparing the
      // result with 0 or 2 also proves that all four changed together.
      const int s = W("myVideo_Portrait")->GetStatus();
      for (const char* n : {"myText_PortraitText", "Plate01", "Plate02"})
        if (W(n)->GetStatus() != s)
          return -1;
      return s;
    }

    float myOldTime = 0.0f;
    float myOldElapsed = 0.0f;
    ZavTempDir myDir;
    ZAVP_RecordingGame myGame;
    // The mission takes the address of the stats and the player that of the mission, so these
    // three members must stay declared in this order.
    SYCO_MissionStats myStats;
    SYCO_MissionInfo myMission{&myStats};
    // Slot 3 has to match the prefix that Closed looks for.
    SYCO_TestPlayer myPlayer{&myMission, 3, nullptr};
    std::unique_ptr<Zek> myDocument;
    const Zek* myList = nullptr;
    SYCO_GameOptions myOptions;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::unique_ptr<SYP_MessageBoxHandler> myHandler;
  };
}

TEST_F(MessageBoxTest, TypesFromTheirNamesAndColoursFromTheirRecords)
{
  EXPECT_EQ(SYP_MessageBoxHandler::ParseType("MB_AUTOMATIC"), 0);
  EXPECT_EQ(SYP_MessageBoxHandler::ParseType("MB_TIMED"), 1);
  EXPECT_EQ(SYP_MessageBoxHandler::ParseType("MB_BUTTON"), 2);
  // The comparison is case sensitive, and a name that isn't recognised, an empty one or a null
  // falls back to the button type, 2.
  EXPECT_EQ(SYP_MessageBoxHandler::ParseType("mb_timed"), 2);
  EXPECT_EQ(SYP_MessageBoxHandler::ParseType(""), 2);
  EXPECT_EQ(SYP_MessageBoxHandler::ParseType(nullptr), 2);
  EXPECT_EQ(SYP_MessageBoxHandler::ReadColor(nullptr), 0u);
}

TEST_F(MessageBoxTest, AMissingWidgetRefusesThePage)
{
  for (const char* n : {"Text", "Plate", "myVideo_Portrait", "myText_PortraitText", "Plate01", "Plate02"})
  {
    // A fresh manager per round, so that the page of the previous round, which has the same name,
    // is gone.
    myManager = std::make_unique<KG_Manager>(myFactory.get());
    AddPage(n);
    Make();
    ZavDebugCapture locLog;
    EXPECT_FALSE(Open()) << n;
    // The handler holds the manager it was created with, so it goes before the next round replaces
    // that manager.
    myHandler.reset();
  }
  myManager = std::make_unique<KG_Manager>(myFactory.get());
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  // Closed at first: all six hidden.
  for (const char* n : {"Text", "Plate", "myVideo_Portrait", "myText_PortraitText", "Plate01", "Plate02"})
    EXPECT_EQ(W(n)->GetStatus(), 2) << n;
}

TEST_F(MessageBoxTest, TwoQueuedInAFrameShowInTurnAndTheGameHearsEachName)
{
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Add("myTimed", 11));
  ASSERT_TRUE(Add("myPortrait", 22));
  EXPECT_EQ(myHandler->GetQueuedCount(), 2);
  // Both messages were queued before any update. The first update takes one from the queue and
  // leaves the other waiting.
  At(100.0f);
  ASSERT_NE(myHandler->GetCurrent(), nullptr);
  EXPECT_EQ(myHandler->GetCurrent()->myName, 11);
  EXPECT_EQ(Shown(), "Hold the bridge");
  EXPECT_EQ(W("Text")->GetStatus(), 0);
  EXPECT_EQ(W("Plate")->GetStatus(), 0);
  EXPECT_EQ(PortraitStatus(), 2);
  // Shown at 100 with a length of 1.5 s.
  EXPECT_FLOAT_EQ(myHandler->GetEndTime(), 101.5f);
  // The plate frames the text with the same margin above and below.
  // (No font here: the text itself is 0 high.)
  const float locMargin = W("Text")->GetY() - W("Plate")->GetY();
  // With no text height, a margin of 0 would let the height check below pass for a plate that
  // frames nothing, so a real margin is required first.
  ASSERT_GT(locMargin, 0.0f);
  EXPECT_NEAR(W("Plate")->GetHeight(), 2.0f * locMargin, 1e-7f);
  // Exactly at the end time the message is still open, because the end has to be passed and not
  // just reached.
  At(101.5f);
  EXPECT_TRUE(ourClosed.empty());
  // A timed message ends in the first update past its end.
  At(101.52f);
  EXPECT_EQ(ourClosed, std::vector<int>({11}));
  EXPECT_EQ(myHandler->GetCurrent(), nullptr);
  EXPECT_EQ(W("Text")->GetStatus(), 2);
  // The update that closes a message doesn't open the next one: nothing is current at 101.52 and
  // message 22 appears one update later. Its 5 s then run from 101.54 to 106.54, which is why it
  // is gone at 106.6.
  At(101.54f);
  ASSERT_NE(myHandler->GetCurrent(), nullptr);
  EXPECT_EQ(myHandler->GetCurrent()->myName, 22);
  EXPECT_EQ(Shown(), "Sir");
  // No movie decoder here: the portrait stays hidden and the box goes on.
  EXPECT_EQ(PortraitStatus(), 2);
  At(106.6f);
  EXPECT_EQ(ourClosed, std::vector<int>({11, 22}));
  // One more update with an empty queue shows that nothing new is opened.
  At(107.0f);
  EXPECT_EQ(myHandler->GetCurrent(), nullptr);
  EXPECT_FALSE(myHandler->IsOpen());
}

TEST_F(MessageBoxTest, APurgeForgetsTheQueueAndTellsTheGameNothing)
{
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(Add("myTimed", 30 + i));
  // One message is now showing and two are waiting, so the purge has to drop both kinds.
  At(100.0f);
  ASSERT_NE(myHandler->GetCurrent(), nullptr);
  myHandler->Purge();
  EXPECT_EQ(myHandler->GetCurrent(), nullptr);
  EXPECT_EQ(myHandler->GetQueuedCount(), 0);
  EXPECT_FALSE(myHandler->IsOpen());
  // These times lie on both sides of 101.5, where the showing message would have ended and
  // reported its name.
  for (float t : {100.5f, 102.0f, 110.0f})
    At(t);
  EXPECT_TRUE(ourClosed.empty());
  EXPECT_EQ(W("Text")->GetStatus(), 2);
}

TEST_F(MessageBoxTest, AButtonMessageWaitsForTheSkipKeyOrTheHideRequest)
{
  AddPage();
  Make();
  SYCO_ControllerOptions locControls;
  myHandler->SetControllerOptions(&locControls);
  // The mapping supplies the action id that indexes the pressed and down flags below, so the test
  // doesn't depend on a key number.
  SYCO_ControllerOptions::NameMapping* locSkip = locControls.FindNameMapping("SKIP_MESSAGEBOX");
  ASSERT_NE(locSkip, nullptr);
  ASSERT_TRUE(Open());
  // Without a sound engine a message with a sound file turns timed (10 s):
  // the button message is made from data without its sound here.
  ASSERT_TRUE(myHandler->AddMessage(Entry("myTimed"), 1, 0, KC_Vector3f(0, 0, 0), false));
  // The type name of this entry is unknown and so gives a button message. It has no sound file,
  // which keeps it from being turned into a timed one.
  ASSERT_TRUE(Add("myOther", 2));
  At(100.0f);
  At(101.6f);
  ASSERT_EQ(ourClosed, std::vector<int>({1}));
  At(101.62f);
  ASSERT_NE(myHandler->GetCurrent(), nullptr);
  EXPECT_EQ(myHandler->GetCurrent()->myType, SYP_MessageBoxHandler::TYPE_BUTTON);
  // Even 900 s without a key leave the message open: a button message has no end time of its own.
  for (float t : {110.0f, 200.0f, 1000.0f})
    At(t);
  EXPECT_EQ(ourClosed.size(), 1u);
  // The flag is set by hand and stays set until the test clears it. One update with it set closes
  // the message.
  locControls.myPressedFlags[locSkip->myActionId] = 1;
  At(1000.02f);
  EXPECT_EQ(ourClosed, std::vector<int>({1, 2}));
  // If this stayed set, the third message would close through the pressed flag and the check of
  // the held key would prove nothing.
  locControls.myPressedFlags[locSkip->myActionId] = 0;
  // A held key counts as well.
  ASSERT_TRUE(Add("myOther", 3));
  // Brings up the third message before the key goes down, so the following update is the one that
  // reacts to the held key.
  At(1000.04f);
  locControls.myDownFlags[locSkip->myActionId] = 1;
  At(1000.06f);
  EXPECT_EQ(ourClosed, std::vector<int>({1, 2, 3}));
}

TEST_F(MessageBoxTest, TheHideRequestEndsAButtonMessageThreeSecondsLaterWithItsSpeechFading)
{
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  // The counter runs on across calls, so the test compares with its value from before the message.
  const int locStarts = SND_SilentCallCount("StartSample");
  ASSERT_TRUE(Add("myButton", 5));
  At(100.0f);
  ASSERT_NE(myHandler->GetSound(), nullptr);
  EXPECT_TRUE(myHandler->GetSound()->IsPlaying());
  EXPECT_EQ(myHandler->GetSound()->myTemplate->myApplicationIndex >= 0, true);
  EXPECT_EQ(SND_SilentCallCount("StartSample"), locStarts + 1);
  // Taken before the hide request, as the handler gives up its own pointer there while the sound
  // lives on to fade out.
  KS2_Sound* locSpeech = myHandler->GetSound();
  myHandler->CloseAfter(3.0f);
  EXPECT_EQ(myHandler->GetSound(), nullptr);
  EXPECT_TRUE(locSpeech->myFadingFlag);
  EXPECT_TRUE(locSpeech->myReleaseAtFadeEndFlag);
  // (A fade out keeps its length negative.)
  EXPECT_FLOAT_EQ(std::fabs(locSpeech->myFadeDuration), 3.0f);
  // The request turns the button message into a timed one that ends 3 s from now, at 103. It is
  // therefore still open at 102.9 and closed at 103.02. The entry's own time of 1 s plays no part,
  // or it would have closed by 102.9.
  EXPECT_EQ(myHandler->GetCurrent()->myType, SYP_MessageBoxHandler::TYPE_TIMED);
  At(102.9f);
  EXPECT_TRUE(ourClosed.empty());
  At(103.02f);
  EXPECT_EQ(ourClosed, std::vector<int>({5}));
  // Without a box open the request does nothing.
  myHandler->CloseAfter(1.0f);
  EXPECT_EQ(myHandler->GetCurrent(), nullptr);
}

TEST_F(MessageBoxTest, AnAutomaticMessageEndsWithItsSpeechOrLastsTwoSecondsWithout)
{
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Add("mySpoken", 1));
  At(100.0f);
  ASSERT_NE(myHandler->GetSound(), nullptr);
  EXPECT_EQ(myHandler->GetCurrent()->myType, SYP_MessageBoxHandler::TYPE_AUTOMATIC);
  // The silent mixer moves only when told to. It is advanced first, then the engine is updated to
  // notice what has finished, and last the handler, which asks the engine's sound.
  SND_SilentAdvance(300);
  KS2_Engine::GetInstance()->Update();
  At(100.3f);
  EXPECT_TRUE(ourClosed.empty());
  // Now 600 ms have been played of a 500 ms sound, so the speech is over and this update closes
  // the box.
  SND_SilentAdvance(300);
  KS2_Engine::GetInstance()->Update();
  At(100.6f);
  EXPECT_EQ(ourClosed, std::vector<int>({1}));

  ZavDebugCapture locLog;
  ASSERT_TRUE(Add("mySilent", 2));
  At(101.0f);
  ASSERT_NE(myHandler->GetCurrent(), nullptr);
  // With neither speech nor a time to wait for, an automatic message becomes a timed one of 2 s:
  // shown at 101, it ends at 103.
  EXPECT_EQ(myHandler->GetCurrent()->myType, SYP_MessageBoxHandler::TYPE_TIMED);
  EXPECT_FLOAT_EQ(myHandler->GetEndTime(), 103.0f);
  At(103.02f);
  EXPECT_EQ(ourClosed, std::vector<int>({1, 2}));
}

TEST_F(MessageBoxTest, ASoundThatDoesNotLoadMakesATenSecondMessage)
{
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  // This path is deliberately not written to disk.
  const std::string locMissing = myDir.File("nothing.wav");
  const KC_Vector3f locZero(0, 0, 0);
  const std::u16string locText = u"x";
  ZavDebugCapture locLog;
  // A data entry whose sound file is not there.
  const std::string locTypes = myDir.File("one.velmtype");
  // The shared document has no entry with a missing sound, so this test builds a small one of its
  // own. Its type declares just the two fields that matter, which also shows that an entry without
  // text is accepted.
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Box\n{\n\tTEXT mySoundFile\n\tTEXT myType\n}\n"));
  const std::string locZek = SycoMakeZek(myDir.Path(), "one",
                                         "INCLUDE " + locTypes + "\nBox myBox\n{\n\tmySoundFile " + locMissing +
                                           "\n\tmyType MB_AUTOMATIC\n}\n");
  std::unique_ptr<Zek> locDocument(Zek::Create(locZek.c_str(), false));
  ASSERT_NE(locDocument, nullptr);
  ASSERT_TRUE(myHandler->AddMessage(locDocument->GetMember("myBox", 0), 9, 0, locZero, false));
  At(100.0f);
  // The failure is logged once when the message is shown, and the message still appears.
  EXPECT_EQ(locLog.CountErrors("failed to load audio file"), 1);
  ASSERT_NE(myHandler->GetCurrent(), nullptr);
  EXPECT_EQ(myHandler->GetCurrent()->myType, SYP_MessageBoxHandler::TYPE_TIMED);
  // Shown at 100 and kept for the 10 s that replace the missing speech, although the entry asked
  // for an automatic end.
  EXPECT_FLOAT_EQ(myHandler->GetEndTime(), 110.0f);
}

TEST_F(MessageBoxTest, EachMessageLowersTheCategoriesAndRestoresThemWhenItEnds)
{
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  KS2_Engine* e = KS2_Engine::GetInstance();
  // Brings all six categories to the same known level of 0.6, matching the effects setting of 6,
  // before the first message.
  for (int c = 0; c < 6; ++c)
    e->SetApplicationVolume(c, 6.0f * 0.1f, 0.0f, false);
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  // Effects volume 6: categories 0 and 1 to 0.39 over 2 s, 4 to 0.24 over
  // 0.5 s, back to 0.6 over 2 s; 2, 3 and 5 untouched.
  auto locFrame = [&](float aTime) {
    // Sets the engine's clock and the game's clock together, since the volume ramps depend on time
    // as well. The handler is updated before the engine, so a ramp it starts is already known to
    // the engine in the same frame.
    ks2test::SetTimes(double(aTime) - 90.0, aTime, 0.02f);
    KI_Time::ourElapsedTime = 0.02f;
    myHandler->Update();
    e->Update();
  };
  // Time since the message appeared, and the volume expected then for categories 0 to 5.
  struct Expect
  {
    float myTime;
    float myVolume[6];
  };
  // Categories 0 and 1 fall by 0.21 over 2 s, so after 0.25 s they have lost an eighth of it.
  // Category 4 falls by 0.36 over 0.5 s, so at 0.25 s it is halfway, at 0.42. From 2 s on the
  // levels hold until the message ends.
  const Expect locCycle[] = {
    {0.0f, {0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f}},
    {0.25f, {0.6f - 0.21f * 0.125f, 0.6f - 0.21f * 0.125f, 0.6f, 0.6f, 0.42f, 0.6f}},
    {0.5f, {0.6f - 0.21f * 0.25f, 0.6f - 0.21f * 0.25f, 0.6f, 0.6f, 0.24f, 0.6f}},
    {1.0f, {0.495f, 0.495f, 0.6f, 0.6f, 0.24f, 0.6f}},
    {2.0f, {0.39f, 0.39f, 0.6f, 0.6f, 0.24f, 0.6f}},
    {3.0f, {0.39f, 0.39f, 0.6f, 0.6f, 0.24f, 0.6f}},
  };
  // The second round shows that the levels really return to 0.6: a restore to a lowered value
  // would make the next message start, and end, too quiet.
  for (int locMessage = 0; locMessage < 2; ++locMessage)
  {
    const float locStart = 100.0f + 10.0f * float(locMessage);
    ASSERT_TRUE(myHandler->AddMessage(Entry("myPortrait"), locMessage, 0, KC_Vector3f(0, 0, 0), false));
    for (const Expect& x : locCycle)
    {
      locFrame(locStart + x.myTime);
      for (int c = 0; c < 6; ++c)
        EXPECT_NEAR(KS2_Engine::GetApplicationVolume(c), x.myVolume[c], 2e-3f)
          << locMessage << " at " << x.myTime << " category " << c;
    }
    // The message (5 s) ends at +5.02; the restore takes 2 s for all three.
    locFrame(locStart + 5.02f);
    ASSERT_EQ(ourClosed.size(), size_t(locMessage + 1));
    // One second into the restore, all three categories are halfway back: 0.39 + 0.105 = 0.495 and
    // 0.24 + 0.18 = 0.42.
    locFrame(locStart + 6.02f);
    EXPECT_NEAR(KS2_Engine::GetApplicationVolume(0), 0.495f, 2e-3f);
    EXPECT_NEAR(KS2_Engine::GetApplicationVolume(4), 0.42f, 2e-3f);
    locFrame(locStart + 7.02f);
    for (int c = 0; c < 6; ++c)
      EXPECT_NEAR(KS2_Engine::GetApplicationVolume(c), 0.6f, 2e-3f) << locMessage << " restored " << c;
  }
}

TEST_F(MessageBoxTest, TheTalkingMarkerFollowsItsUnitOrFallsBackToThePositionAndBlinksOneSecondOfTwo)
{
  SYP_UIHandler::ourServices.myUnitPosition = &UnitPosition;
  SYP_UIHandler::ourServices.myProject = &Project;
  // The image factory, the render environment and the drawer are set up before the marker image is
  // used, and are taken down in reverse at the end of the test.
  ASSERT_TRUE(KC_ImageFactory::Create());
  KR_RenderSettings locSettings;
  locSettings.myWidth = 1024;
  locSettings.myHeight = 768;
  std::unique_ptr<KR_TestEnvironment> locRender(new KR_TestEnvironment(&locSettings));
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::CreateBare();
  ASSERT_NE(locDrawer, nullptr);
  const std::string locMarker = myDir.File("talking.tga");
  // A plain opaque white image is enough, as the test checks where and when the marker is drawn
  // and not its pixels.
  ASSERT_TRUE(KR_WriteTga(locMarker, 32, 16, 32, std::vector<uint32_t>(32 * 16, 0xFFFFFFFFu)));
  const std::string locTypes = myDir.File("global.velmtype");
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Global\n{\n\tTEXT myMessageBoxTalkingMarkerFile\n}\n"));
  const std::string locZek = SycoMakeZek(myDir.Path(), "global",
                                         "INCLUDE " + locTypes + "\nGlobal myRoot\n{\n\tmyMessageBoxTalkingMarkerFile " +
                                           locMarker + "\n}\n");
  std::unique_ptr<Zek> locGlobal(Zek::Create(locZek.c_str(), false));
  ASSERT_NE(locGlobal, nullptr);
  AddPage();
  Make();
  // The name of the marker image comes from the global data, so it is handed over before the page
  // opens.
  myHandler->SetGlobalData(locGlobal->GetMember("myRoot", 0));
  ASSERT_TRUE(Open());

  const KC_Vector3f locPlace(20.0f, 1.0f, 30.0f);
  // The unit id also serves as the message's name value, so the close call can be matched to the
  // case.
  struct Case
  {
    int myUnit;
    KC_Vector3f myExpected;
  } locCases[] = {
    {0, locPlace},                                 // no unit
    {7, KC_Vector3f(50.0f, 0.0f, 60.0f)},           // a living unit
    {9, locPlace},                                 // a unit that is gone
  };
  for (const Case& c : locCases)
  {
    ourClosed.clear();
    ASSERT_TRUE(myHandler->AddMessage(Entry("myPortrait"), c.myUnit, c.myUnit, locPlace, true));
    const float locStart = KI_Time::ourCurrentTime + 0.02f;
    At(locStart);  // shows; the blink clock starts at 0
    KC_Vector3f locPoint;
    ASSERT_TRUE(myHandler->GetMarkerWorldPoint(locPoint));
    EXPECT_FLOAT_EQ(locPoint.x, c.myExpected.x) << c.myUnit;
    EXPECT_FLOAT_EQ(locPoint.z, c.myExpected.z) << c.myUnit;
    // Frames of 0.1 s over 4 s: drawn in [0, 0.5) and [1, 1.5) of every 2 s,
    // 3 above the point.
    int locDrawn = 0;
    for (int i = 1; i <= 40; ++i)
    {
      At(locStart + 0.1f * float(i));
      // The 0.001 moves the phase off the switching points, where rounding could decide either
      // way. Frame 5 has phase 0.501 and counts as off, frame 20 has phase 0.001 and counts as on.
      const float locPhase = std::fmod(0.1f * float(i) + 0.001f, 2.0f);
      const bool locExpected = locPhase < 0.5f || (locPhase >= 1.0f && locPhase < 1.5f);
      EXPECT_EQ(myHandler->IsMarkerDrawn(), locExpected) << c.myUnit << " frame " << i;
      if (myHandler->IsMarkerDrawn())
      {
        ++locDrawn;
        // The height is checked on the point given to the projection, as the screen position made
        // by Project ignores y.
        EXPECT_FLOAT_EQ(ourProjected.y, c.myExpected.y + 3.0f);
        EXPECT_FLOAT_EQ(myHandler->GetMarkerPoint()[0], c.myExpected.x / 100.0f);
      }
    }
    // In each 2 s of 20 frames the marker is drawn in ten, so 40 frames give 20.
    EXPECT_EQ(locDrawn, 20) << c.myUnit;
    // The message lasts 5 s and 4 s have passed, so it is closed by hand here. Unlike a purge,
    // this does tell the game the name.
    myHandler->Close(false);
    EXPECT_EQ(ourClosed, std::vector<int>({c.myUnit}));
  }
  // The handler goes first, while the drawer, the renderer and the image factory it worked with
  // still exist.
  myHandler.reset();
  KG_GuiDrawer::Destroy();
  locRender.reset();
  KC_ImageFactory::Destroy();
}

TEST_F(MessageBoxTest, WhilePausedTheBoxHidesAndKeepsItsMessage)
{
  // Static, so that the lambda below can read it without a capture.
  static bool ourPaused = false;
  SYP_MessageBoxHandler::ourServices.myIsPauseModeActive = []() { return ourPaused; };
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  // A button message is used because it doesn't end with time, so a box that vanishes during the
  // pause can be put down to the pause alone.
  ASSERT_TRUE(Add("myOther", 4));
  At(100.0f);
  ASSERT_TRUE(myHandler->IsShown());
  ourPaused = true;
  At(100.5f);
  EXPECT_FALSE(myHandler->IsShown());
  EXPECT_EQ(W("Text")->GetStatus(), 2);
  // Hiding is not closing: the message stays current, and the game must not hear its name, as the
  // last check confirms.
  ASSERT_NE(myHandler->GetCurrent(), nullptr);
  ourPaused = false;
  At(101.0f);
  EXPECT_TRUE(myHandler->IsShown());
  EXPECT_EQ(W("Text")->GetStatus(), 0);
  EXPECT_TRUE(ourClosed.empty());
}

TEST_F(MessageBoxTest, ASaveAndALoadRestoreTheQueueWithTheShowingMessageFirst)
{
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Add("myTimed", 1, 0, KC_Vector3f(1.5f, 2.5f, 3.5f), true));
  ASSERT_TRUE(Add("myPortrait", 2, 7));
  ASSERT_TRUE(Add("myOther", 3));
  // Message 1 has left the queue and is showing while 2 and 3 wait, so the save has to put the
  // showing one back in front.
  At(100.0f);
  ASSERT_EQ(myHandler->GetCurrent()->myName, 1);
  const std::string locPath = myDir.File("box.sav");
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save("box.sav", locFile));
    ASSERT_TRUE(locFile.Close());
  }
  // The old handler, page and manager are dropped, so whatever is found later can have come only
  // from the saved file.
  myHandler.reset();
  myManager = std::make_unique<KG_Manager>(myFactory.get());
  AddPage();
  // A clock far from the saved one shows up any end time that was stored as an absolute time.
  KI_Time::ourCurrentTime = 500.0f;
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
    // The handler must be created between StartLoad and FinishLoad: the load is open by then, and
    // the queue can claim its saved messages before the load is completed.
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("box.sav", locFile));
    Make();
    ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  }
  // Loading only fills the queue. Nothing is shown until the page is open and an update runs.
  EXPECT_EQ(myHandler->GetCurrent(), nullptr);
  ASSERT_EQ(myHandler->GetQueuedCount(), 3);
  std::vector<int> locNames;
  // The iterator takes a non-const list, hence the cast; the test just reads through it.
  KC_ListIterator<SYP_MessageBoxHandler::Message*> it(
    const_cast<KC_List<SYP_MessageBoxHandler::Message*>*>(&myHandler->GetQueue().myMessages));
  for (it.First(); !it.IsDone(); it.Next())
    locNames.push_back(it.CurrentItem()->myName);
  EXPECT_EQ(locNames, std::vector<int>({1, 2, 3}));
  it.First();
  const SYP_MessageBoxHandler::Message* m = it.CurrentItem();
  EXPECT_EQ(Narrow(m->myString.GetString()), "Hold the bridge");
  EXPECT_FLOAT_EQ(m->myLength, 1.5f);
  EXPECT_EQ(m->myType, 1);
  EXPECT_FLOAT_EQ(m->myWorldPosition.y, 2.5f);
  EXPECT_EQ(m->myBlinkFlag, 1);
  it.Next();
  EXPECT_EQ(it.CurrentItem()->myUnitId, 7);
  EXPECT_EQ(std::string(it.CurrentItem()->myPortraitFileName.GetString()), "movies/captain.bik");
  EXPECT_EQ(Narrow(it.CurrentItem()->myPortraitText.GetString()), "Captain");
  it.Next();
  // The unknown type name was resolved when the message was added, so the save carries the button
  // type, 2.
  EXPECT_EQ(it.CurrentItem()->myType, 2);
  // The showing message starts again from its beginning.
  ASSERT_TRUE(Open());
  At(500.02f);
  ASSERT_NE(myHandler->GetCurrent(), nullptr);
  EXPECT_EQ(myHandler->GetCurrent()->myName, 1);
  // Shown at 500.02 with its full 1.5 s again, whatever part had passed before the save.
  EXPECT_FLOAT_EQ(myHandler->GetEndTime(), 501.52f);
}

TEST_F(MessageBoxTest, DamagedSavedQueuesFailTheLoadWithALoggedError)
{
  AddPage();
  Make();
  // The queue is exposed as const, but this test has to call its creation method and damage a
  // message directly. The reference belongs to the handler made above and is valid only as long as
  // that handler lives.
  SYP_MessageBoxHandler::MessageQueue& locQueue = const_cast<SYP_MessageBoxHandler::MessageQueue&>(myHandler->GetQueue());
  ZavDebugCapture locLog;
  // Outside a load no saved message exists under any key.
  SYCO_PersistentDynamicMember locMissing("SYP_MessageBoxHandler::Message", 42);
  EXPECT_FALSE(locQueue.CreateDynamicMember(locMissing));
  SYCO_PersistentDynamicMember locZero("SYP_MessageBoxHandler::Message", 0);
  EXPECT_FALSE(locQueue.CreateDynamicMember(locZero));
  SYCO_PersistentDynamicMember locOther("SYP_MessageBoxHandler::Other", 1);
  EXPECT_FALSE(locQueue.CreateDynamicMember(locOther));
  // All three keys are refused, and two of the refusals log this text.
  EXPECT_EQ(locLog.CountErrors("saved message"), 2);
  EXPECT_EQ(myHandler->GetQueuedCount(), 0);

  // A save whose messages carry a type out of range, and one queue longer
  // than a save can hold: each load fails with an error and queues nothing.
  ASSERT_TRUE(Open());
  // myBadType is written into the first message before saving; -1 leaves the messages as they are.
  // myError is a piece of the text the load is expected to log.
  struct Case
  {
    int myCount;
    int myBadType;
    const char* myError;
  } locCases[] = {
    {2, 7, "has type 7"},
    {SYP_MessageBoxHandler::MAX_SAVED_MESSAGES + 1, -1, "more than"},
  };
  for (const Case& c : locCases)
  {
    myHandler->Purge();
    for (int i = 0; i < c.myCount; ++i)
      ASSERT_TRUE(Add("myOther", i));
    // locQueue refers to the queue of the first handler, which is replaced later in the round, so
    // a case that sets a type has to stay first in the table. No update has run since the messages
    // were added, so they are all still in the queue.
    if (c.myBadType >= 0)
    {
      KC_ListIterator<SYP_MessageBoxHandler::Message*> it(&locQueue.myMessages);
      it.First();
      it.CurrentItem()->myType = c.myBadType;
    }
    const std::string locPath = myDir.File("bad.sav");
    {
      KF_File locFile;
      ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
      ASSERT_TRUE(SYCO_PersistenceManager::Save("bad.sav", locFile));
      ASSERT_TRUE(locFile.Close());
    }
    myHandler.reset();
    myManager = std::make_unique<KG_Manager>(myFactory.get());
    AddPage();
    // A separate capture from here on, so that just the errors of this round's load are counted.
    ZavDebugCapture locLoadLog;
    {
      KF_File locFile;
      ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
      ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("bad.sav", locFile));
      Make();
      // The outcome is judged by the logged errors and the empty queue, so the return value isn't
      // looked at.
      SYCO_PersistenceManager::FinishLoad();
    }
    EXPECT_EQ(locLoadLog.CountErrors(c.myError), 1) << c.myError;
    EXPECT_GE(locLoadLog.CountErrors("failed to created dynamic member"), 1) << c.myError;
    EXPECT_EQ(locLoadLog.CountErrors("queue is damaged"), 1) << c.myError;
    EXPECT_EQ(myHandler->GetQueuedCount(), 0) << c.myError;
    // After a failed load the page can still be opened, and the next round goes on to use this new
    // handler.
    ASSERT_TRUE(Open());
  }
}

TEST_F(MessageBoxTest, APortraitMovieShowsWithItsCaptionAndFollowsThePause)
{
  const std::string locMovie = myDir.File("captain.mkv");
  // 25 frames at 25 per second give a movie of 1 s. The ffmpeg program must be on the path of the
  // machine, or the next assertion fails the test.
  const std::string locCommand = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=25 "
                                 "-frames:v 25 -c:v mpeg4 -q:v 3 '" + locMovie + "'";
  ASSERT_EQ(std::system(locCommand.c_str()), 0);
  ASSERT_TRUE(KC_CommandLine::Create("zav"));
  ASSERT_TRUE(KC_ImageFactory::Create());
  KR_RenderSettings locSettings;
  locSettings.myWidth = 1024;
  locSettings.myHeight = 768;
  std::unique_ptr<KR_TestEnvironment> locRender(new KR_TestEnvironment(&locSettings));
  ASSERT_NE(KG_GuiDrawer::CreateBare(), nullptr);
  const std::string locTypes = myDir.File("portrait.velmtype");
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Box\n{\n\tLOCTEXT myText\n\tDECIMAL myTimeToShow 0\n\tTEXT myType\n"
                                          "\tTEXT myVideoPortraitFile\n\tLOCTEXT myPortraitText\n}\n"));
  // The movie's path is known only at run time, so the entry is written here instead of in the
  // shared document.
  const std::string locZek =
    SycoMakeZek(myDir.Path(), "portrait",
                "INCLUDE " + locTypes + "\nBox myBox\n{\n\tmyText \"Report\"\n\tmyTimeToShow 4\n\tmyType MB_TIMED\n"
                                        "\tmyVideoPortraitFile " + locMovie + "\n\tmyPortraitText \"Captain\"\n}\n");
  std::unique_ptr<Zek> locDocument(Zek::Create(locZek.c_str(), false));
  ASSERT_NE(locDocument, nullptr);
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  ASSERT_TRUE(myHandler->AddMessage(locDocument->GetMember("myBox", 0), 1, 0, KC_Vector3f(0, 0, 0), false));
  At(100.0f);
  auto* locVideo = static_cast<KG_Video*>(W("myVideo_Portrait"));
  // Any value from 0 up means that a movie was opened, unlike in the test whose portrait can't be
  // played.
  EXPECT_GE(locVideo->GetVideo(), 0);
  EXPECT_EQ(PortraitStatus(), 0);
  EXPECT_EQ(Narrow(static_cast<KG_TextLabel*>(W("myText_PortraitText"))->GetText()), "Captain");
  // The portrait pauses with the game time and hides with the pause still.
  const bool locOwnTimer = !KI_Time::GetInstance();
  // Pausing is done with a timer in place. One is created only if none exists, and just that one
  // is destroyed again below, so a timer owned by someone else survives.
  if (locOwnTimer) {
    ASSERT_TRUE(KI_Time::Create());
  }
  KI_Time::SetPaused(true);
  At(100.5f);
  EXPECT_TRUE(locVideo->IsPaused());
  KI_Time::SetPaused(false);
  if (locOwnTimer)
    KI_Time::Destroy();
  At(101.0f);
  EXPECT_FALSE(locVideo->IsPaused());
  // Pause mode is a different thing from the paused game time above: it hides the portrait
  // widgets, where the paused time just halts the movie.
  static bool ourStill = false;
  SYP_MessageBoxHandler::ourServices.myIsPauseModeActive = []() { return ourStill; };
  ourStill = true;
  At(101.5f);
  EXPECT_EQ(PortraitStatus(), 2);
  ourStill = false;
  At(102.0f);
  EXPECT_EQ(PortraitStatus(), 0);
  // Shown at 100 for 4 s, the message is over after 104, so neither kind of pause has pushed its
  // end back.
  At(104.1f);
  EXPECT_EQ(PortraitStatus(), 2);
  EXPECT_EQ(ourClosed, std::vector<int>({1}));
  // The handler and the manager with its video widget are released here, ahead of TearDown,
  // because the drawer and the renderer they used go next. TearDown then finds both pointers empty
  // and has nothing left to do for them.
  myHandler.reset();
  myManager.reset();
  KG_GuiDrawer::Destroy();
  locRender.reset();
  KC_ImageFactory::Destroy();
  KC_CommandLine::Destroy();
}
