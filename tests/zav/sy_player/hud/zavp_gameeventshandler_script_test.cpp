// The script events of the game-events layer on a page of their widgets:
// the spacing of notices added together, the slide in, the life and the
// fade, the POL lines of open primary objectives, the clicks and the script
// calls they make, the save and load, and the saved records as the Python
// reader beside this file (written from the record's layout) decodes them,
// and as it writes them wrong.
#include "zavp_gameeventshandler.h"

#include "kc_stringutils.h"
#include "kf_file.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syco_gameoptions.h"
#include "syco_persistencemanager.h"
#include "syco_persistencestream.h"
#include "syco_testsupport.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_recordinggame.h"
#include "zavp_root.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // The handler is given this name, while the manager finds the page by the name's hash. AddPage,
  // Open and W must all go on using the same string.
  const char* const locPage = "GameEvents";

  // Widgets and pages are identified by the Adler-32 hash of their names, so a name misspelt here
  // gives a different id and the widget isn't found.
  int Id(const std::string& aName) { return int(KC_Adler32Hash(aName.c_str())); }

  // Null gives an empty string. A character outside ASCII becomes '#', so unexpected text shows up
  // as a mismatch instead of being cut to its low byte.
  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }
  // Meant for ASCII: where char is signed, a byte above 127 would be sign-extended into a
  // different UTF-16 unit.
  std::u16string Wide(const std::string& aText)
  {
    std::u16string locOut;
    for (char c : aText)
      locOut += (char16_t)c;
    return locOut;
  }

  // Without ZAV_TEST_SOURCE_DIR the path is relative, so the tests that run the Python script then
  // depend on the working directory.
  std::string ScriptTool()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locSource ? locSource : "tests") + "/zav/sy_player/hud/scriptevent_record.py";
  }

  // What the handler reached outside the page, in order.
  struct Calls
  {
    // The script link is filled with plain static functions that carry no object, so what they
    // record and answer is static too. It outlives a test, and SetUp has to reset every one of
    // these members; a member added here needs its reset there.
    static inline std::vector<std::string> ourLog;
    static inline std::map<uint32_t, SYP_Objectives::Objective> ourObjectives;
    static inline bool ourReplay = false;
    static inline bool ourMayCallServer = true;
    static inline bool ourScriptsAnswer = true;
    static inline float ourCursorX = -1.0f, ourCursorY = -1.0f;

    // The pointer leads into the map itself, so a state changed through Objective() is seen at the
    // next look-up. Null stands for an unknown objective.
    static const SYP_Objectives::Objective* Find(uint32_t anId)
    {
      auto i = ourObjectives.find(anId);
      return i == ourObjectives.end() ? nullptr : &i->second;
    }
    // The call is logged before the answer is given, so a refused flash appears in the log too.
    // The widget name "nosuch" is the one that fails.
    static bool Flash(const char* aWidget, const char* aPage, float aTime, uint32_t aColour, float aPeriod)
    {
      char locLine[160];
      snprintf(locLine, sizeof(locLine), "flash %s %s %.1f %08X %.1f", aPage, aWidget, aTime, aColour, aPeriod);
      ourLog.push_back(locLine);
      return std::string(aWidget) != "nosuch";
    }
    // The game's calls: a server function ("server name [argument]") and a
    // notice's end ("ended id"); any other call as the game recorded it.
    static void Game(const std::string& aCall)
    {
      // The trailing spaces matter: without the one after CallServerScriptFunction, that prefix
      // would also match the calls that carry an argument. The text after the prefix is logged
      // unchanged, for example "server S 5".
      const std::string locWith = "CallServerScriptFunctionWithArgument ", locWithout = "CallServerScriptFunction ",
                        locEnded = "ScriptEventEnded null ";
      if (aCall.compare(0, locWith.size(), locWith) == 0)
        ourLog.push_back("server " + aCall.substr(locWith.size()));
      else if (aCall.compare(0, locWithout.size(), locWithout) == 0)
        ourLog.push_back("server " + aCall.substr(locWithout.size()));
      else if (aCall.compare(0, locEnded.size(), locEnded) == 0)
        ourLog.push_back("ended " + aCall.substr(locEnded.size()));
      else
        ourLog.push_back(aCall);
    }
    // The argument is logged only when its flag is set, so a call without an argument can be told
    // from one with argument 0.
    static bool Client(const char* aName, bool anArgFlag, int anArg)
    {
      ourLog.push_back(std::string("client ") + aName + (anArgFlag ? " " + std::to_string(anArg) : ""));
      return ourScriptsAnswer;
    }
    static void Request(uint32_t anId) { ourLog.push_back("request " + std::to_string(anId)); }
    static void CommandPoint(uint32_t anId) { ourLog.push_back("point " + std::to_string(anId)); }
    static bool Cursor(float& anX, float& aY)
    {
      anX = ourCursorX;
      aY = ourCursorY;
      return true;
    }
    static bool Replay() { return ourReplay; }
    static bool MayCallServer() { return ourMayCallServer; }
  };

  // Runs the handler against a real page with a hand-driven clock. SetUp swaps the global clock,
  // the game and the script link for test ones; Make builds manager, page and handler; At and
  // RunTo then move the time and call Update, which is what advances the notices. Calls that leave
  // the handler end up in Calls::ourLog in the order they were made.
  class ScriptEventsTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The clock is global to the process, so TearDown puts the old value back for other tests.
      myOldTime = KI_Time::ourCurrentTime;
      KI_Time::ourCurrentTime = 100.0f;
      myGame.SetSinglePlayer(false);
      ZAVP_Root::ourGame = &myGame;
      myOldLink = ZAVP_GameEventsHandler::ourScriptLink;
      // The recording game passes its calls on to Calls::Game, so server calls and ended notices
      // share one log with the client calls and their relative order can be checked.
      myGame.myAfterCall = &Calls::Game;
      // The members are initialised by position, so this list must follow the order in which
      // ScriptLink declares them.
      ZAVP_GameEventsHandler::ourScriptLink = {&Calls::Find,         &Calls::Flash,  &Calls::Client,
                                               &Calls::Request,      &Calls::CommandPoint, &Calls::Cursor,
                                               &Calls::Replay,       &Calls::MayCallServer};
      Calls::ourLog.clear();
      Calls::ourObjectives.clear();
      Calls::ourReplay = false;
      Calls::ourMayCallServer = true;
      Calls::ourScriptsAnswer = true;
      Calls::ourCursorX = Calls::ourCursorY = -1.0f;
      // The POL lines' labels show on hover only.
      myOptions.myAlwaysShowObjectiveTextFlag = false;
      myFactory = std::make_unique<KG_Factory>();
    }
    void TearDown() override
    {
      // Torn down in reverse order of dependence: the handler holds a pointer to the manager, and
      // the manager was built on the factory. The link and the game are still in place while the
      // handler is destroyed.
      myHandler.reset();
      myManager.reset();
      myFactory.reset();
      ZAVP_GameEventsHandler::ourScriptLink = myOldLink;
      ZAVP_Root::ourGame = nullptr;
      KI_Time::ourCurrentTime = myOldTime;
    }

    // Notice slot i ends at (0.8, 0.1 i) and (0.85, 0.1 i), starts at
    // (1.0, 0.5) and (1.1, 0.5); POL widget k sits at (0.1, 0.6 + 0.1 k)
    // and (0.15, 0.6 + 0.1 k).
    void AddPage()
    {
      KG_Gui* g = KG_Gui::CreateForManager(locPage, myManager.get(), 16);
      ASSERT_NE(g, nullptr);
      // Each widget is initialised before it is placed and handed to the page.
      auto locAdd = [g](KG_Widget* w, float anX, float aY) {
        w->Init(0.0f, 0.0f, 40.0f, 20.0f, false, nullptr, nullptr, nullptr, false);
        w->SetPosition(anX, aY);
        g->AddWidget(w);
      };
      // No test looks at the places of these message and voice widgets, so they all lie at the
      // origin. Of their texts, only the chat output's is read.
      for (const char* l : {"myText_MessageVote", "myText_MessageOutputSystem", "myText_MessageOutputGame",
                            "myText_MessageOutputChat", "myExtendedGameText", "myText_Teambalance",
                            "myText_OutgoingVOIP", "myText_IncomingVOIP0", "myText_IncomingVOIP1",
                            "myText_IncomingVOIP2"})
        locAdd(new KG_TextLabel(g, Id(l)), 0.0f, 0.0f);
      for (const char* p : {"myPlate_OutgoingVOIP", "myPlate_IncomingVOIP0", "myPlate_IncomingVOIP1",
                            "myPlate_IncomingVOIP2"})
        locAdd(new KG_Widget(g, Id(p)), 0.0f, 0.0f);
      for (int i = 0; i < 4; ++i)
      {
        locAdd(new KG_Button(g, Id("myButton_ScriptEvent" + std::to_string(i))), 0.8f, 0.1f * float(i));
        locAdd(new KG_TextLabel(g, Id("myText_ScriptEvent" + std::to_string(i))), 0.85f, 0.1f * float(i));
      }
      // Notices slide from these two places to their slot, the button from the first and the label
      // from the second. They lie away from every slot, so a position between start and end is
      // recognisable.
      locAdd(new KG_Widget(g, Id("myPlate_ScriptEventButtonStartPos")), 1.0f, 0.5f);
      locAdd(new KG_Widget(g, Id("myPlate_ScriptEventLabelStartPos")), 1.1f, 0.5f);
      for (int k = 0; k < 3; ++k)
      {
        locAdd(new KG_Button(g, Id("myButton_POL" + std::to_string(k))), 0.1f, 0.6f + 0.1f * float(k));
        locAdd(new KG_TextLabel(g, Id("myText_POL" + std::to_string(k))), 0.15f, 0.6f + 0.1f * float(k));
      }
      myManager->AddGui(g);
    }
    // A new manager, page and handler: no widget state carries over.
    void Make()
    {
      // The old handler must go before the manager it points to is replaced.
      myHandler.reset();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      AddPage();
      myHandler = std::make_unique<ZAVP_GameEventsHandler>(myManager.get(), locPage, nullptr, 0);
      myHandler->SetGameOptions(&myOptions);
    }
    // Separate from Make, so that notices can be added or loaded while the page is still closed.
    bool Open() { return myManager->ActivateGui(Id(locPage), KG_NOTAGUI); }
    void MakeAndOpen()
    {
      Make();
      ASSERT_TRUE(Open());
    }
    // One frame at exactly this time. A test that checks a single moment uses this, one that needs
    // the states to pass in turn uses RunTo.
    void At(float aTime)
    {
      KI_Time::ourCurrentTime = aTime;
      myHandler->Update();
    }
    // Frames of 0.05 s up to aTime.
    void RunTo(float aTime)
    {
      // The loop stops short of aTime and the last frame is set to it exactly, so rounding errors
      // from adding 0.05 don't reach the checks. Small steps let a notice pass through its states
      // one after another, as it would in play.
      for (float t = KI_Time::ourCurrentTime + 0.05f; t < aTime; t += 0.05f)
        At(t);
      At(aTime);
    }
    // The order of the optional texts here is client, server, sound, flash, whereas AddScriptEvent
    // takes sound, flash, client, server. The notice is not a system message, and the null short
    // text makes the handler derive it from the full text.
    void Add(const std::string& aText, uint32_t anId, uint32_t aKind = 0, uint32_t aKey = 0,
             const char* aClient = "", const char* aServer = "", const char* aSound = "", const char* aFlash = "")
    {
      const std::u16string t = Wide(aText);
      EXPECT_TRUE(myHandler->AddScriptEvent(t.c_str(), "icon.dds", anId, aSound, aFlash, aClient, aServer, false,
                                            aKind, aKey, nullptr));
    }
    // Calling it again with the same id changes the existing objective, which is how a test
    // completes one.
    static void Objective(uint32_t anId, int aState, int aType = SYP_Objectives::TYPE_PRIMARY)
    {
      SYP_Objectives::Objective& o = Calls::ourObjectives[anId];
      o.myId = anId;
      o.myState = aState;
      o.myType = aType;
      o.myDescription = Wide("Objective " + std::to_string(anId)).c_str();
    }
    // Gives null when the widget is missing or of another type. The page has to exist already,
    // since its pointer is used unchecked.
    template <class T>
    T* W(const std::string& aName) const
    {
      return dynamic_cast<T*>(myManager->GetGui(Id(locPage))->GetBaseWidget(aName.c_str(), false));
    }
    KG_Widget* Button(int i) const { return W<KG_Widget>("myButton_ScriptEvent" + std::to_string(i)); }
    KG_TextLabel* Label(int i) const { return W<KG_TextLabel>("myText_ScriptEvent" + std::to_string(i)); }
    // POL line i (0 the newest) sits at the widgets numbered 2 - i.
    KG_Widget* PolButton(int i) const { return W<KG_Widget>("myButton_POL" + std::to_string(2 - i)); }
    KG_TextLabel* PolLabel(int i) const { return W<KG_TextLabel>("myText_POL" + std::to_string(2 - i)); }
    // The keys come newest line first, in the handler's own order.
    std::vector<uint32_t> PolKeys() const
    {
      std::vector<uint32_t> locOut;
      for (int i = 0; i < myHandler->GetNumPOLs(); ++i)
        locOut.push_back(myHandler->GetPOL(i).myKey);
      return locOut;
    }
    // Hands the event straight to the handler, so neither the cursor nor the widget's visibility
    // plays a part. The handler must report it as handled even when the click has no effect.
    void Click(const std::string& aWidget)
    {
      KG_Event e(myManager.get(), nullptr);
      e.myWidgetId = Id(aWidget);
      e.myFlags = KG_EVENT_VALUE_CHANGED;
      EXPECT_TRUE(myHandler->HandleEvent(&e));
    }

    // The chain stops at the first failure, and closing the file counts as part of the save.
    bool SaveTo(const std::string& aPath)
    {
      KF_File locFile;
      return locFile.Open(aPath.c_str(), KF_File::OPEN_WRITE) && SYCO_PersistenceManager::Save("events.sav", locFile) &&
             locFile.Close();
    }
    // Loads the save into a new handler; aPatch may rewrite the read
    // members first (same sizes) from the folder's "<name>.bin" files.
    void LoadFrom(const std::string& aPath, const std::string& aPatchFolder = "")
    {
      myHandler.reset();
      KF_File locFile;
      ASSERT_TRUE(locFile.Open(aPath.c_str(), KF_File::OPEN_READ));
      ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("events.sav", locFile));
      if (!aPatchFolder.empty())
        for (const char* n : {"myNumScriptEvents", "myScriptEvents", "myNumPOLs", "myPOLs"})
        {
          const SYCO_PersistenceDatabaseReadLump::MemoryMember* m = Member(n);
          ASSERT_NE(m, nullptr) << n;
          const std::string locBytes = ZavReadFile(aPatchFolder + "/" + n + ".bin");
          // The patch is copied over the stored bytes in place, so a file of another size would
          // overrun the member or leave old bytes behind.
          ASSERT_EQ(locBytes.size(), m->mySize) << n;
          memcpy(m->myData, locBytes.data(), locBytes.size());
        }
      Make();
      ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
    }
    static const SYCO_PersistenceDatabaseReadLump::MemoryMember* Member(const char* aName)
    {
      // Looks in the first lump of the handler's database only. The result is null when the
      // database, the lump or the member isn't there, and it is of use between StartLoad and
      // FinishLoad.
      const SYCO_PersistenceDatabaseRead* d = SYCO_PersistenceManager::GetDatabaseRead("ZAVP_GameEventsHandler");
      const SYCO_PersistenceDatabaseReadLump* l = d && d->myLumps.Count() > 0 ? d->myLumps[0] : nullptr;
      return l ? l->FindMemoryMember(aName) : nullptr;
    }

    // Members are destroyed in reverse order of declaration, so the handler goes before the
    // manager, the factory, the options and the game it works with. Keep the handler last.
    float myOldTime = 0.0f;
    ZavTempDir myDir;
    ZAVP_RecordingGame myGame;
    SYCO_GameOptions myOptions;
    ZAVP_GameEventsHandler::ScriptLink myOldLink{};
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::unique_ptr<ZAVP_GameEventsHandler> myHandler;
  };
}

// ---- Spacing, slide, life, fade ----------------------------------------------------------------

TEST_F(ScriptEventsTest, NoticesAddedTogetherStartAtLeastEightTenthsApartAndTheOldestOfFourGivesWay)
{
  MakeAndOpen();
  struct Case
  {
    std::vector<float> myAddTimes;
    std::vector<uint32_t> myIds;
    std::vector<float> myStarts;
  };
  const Case locCases[] = {
    // Five in one frame: the first is dropped, the others start 0.8 s apart.
    {{100.0f, 100.0f, 100.0f, 100.0f, 100.0f}, {2, 3, 4, 5}, {100.8f, 101.6f, 102.4f, 103.2f}},
    // 0.3 s after another: 0.5 s after now.
    {{100.0f, 100.3f}, {1, 2}, {100.0f, 100.8f}},
    // Far enough apart: now.
    {{100.0f, 101.0f}, {1, 2}, {100.0f, 101.0f}},
  };
  for (const Case& c : locCases)
  {
    MakeAndOpen();
    // Set back to 100 because the case before may have left the clock later, and a start time is
    // never earlier than now.
    KI_Time::ourCurrentTime = 100.0f;
    uint32_t locId = 1;
    for (float t : c.myAddTimes)
    {
      KI_Time::ourCurrentTime = t;
      Add("notice " + std::to_string(locId), locId);
      ++locId;
    }
    // There are four slots. A notice starts at the later of now and the last start plus 0.8: added
    // at 100.3 after one that starts at 100.0, it gets 100.8. The notices left after the oldest is
    // dropped keep the times they had, which is why the first of them starts at 100.8 and not at
    // 100.0.
    ASSERT_EQ(myHandler->GetNumScriptEvents(), (int)c.myIds.size());
    for (size_t i = 0; i < c.myIds.size(); ++i)
    {
      const ZAVP_ScriptEvent& e = myHandler->GetScriptEvent((int)i);
      EXPECT_EQ(e.myId, c.myIds[i]);
      EXPECT_NEAR(e.myStartTime, c.myStarts[i], 1e-4f);
      // This is the end of the one-second roll-in, not of the notice's life. Once the notice has
      // rolled in, the end time is moved on by five seconds.
      EXPECT_NEAR(e.myEndTime, c.myStarts[i] + 1.0f, 1e-4f);
      // No frame has run yet, so the notices are still waiting in state 0.
      EXPECT_EQ(e.myState, 0u);
      EXPECT_EQ(Narrow(Label((int)i)->GetRowText(0)), "notice " + std::to_string(c.myIds[i]));
      EXPECT_EQ(Narrow(Button((int)i)->myToolTip.GetString()), "notice " + std::to_string(c.myIds[i]));
    }
  }
}

TEST_F(ScriptEventsTest, NoticesAddedBeforeThePageWasUpWaitAndKeepTheirTimes)
{
  Make();
  // All five are added at 100, so they are given 100.0, 100.8, 101.6, 102.4 and 103.2, and the
  // first is dropped for the fifth. Opening the page half a second later must not shift these
  // times.
  for (uint32_t i = 1; i <= 5; ++i)
    Add("early " + std::to_string(i), i);
  ASSERT_EQ(myHandler->GetNumScriptEvents(), 4);
  KI_Time::ourCurrentTime = 100.5f;
  ASSERT_TRUE(Open());
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(myHandler->GetScriptEvent(i).myId, uint32_t(i + 2));
    EXPECT_NEAR(myHandler->GetScriptEvent(i).myStartTime, 100.8f + 0.8f * float(i), 1e-4f);
    EXPECT_EQ(Narrow(Label(i)->GetRowText(0)), "early " + std::to_string(i + 2));
    // Status 2 is a hidden widget and 0 a visible one. At 100.5 not even the first notice, due at
    // 100.8, has begun.
    EXPECT_EQ(Button(i)->GetStatus(), 2);
  }
  // At 101.0 the notice due at 100.8 is rolling in while the one due at 101.6 still waits.
  RunTo(101.0f);
  EXPECT_EQ(Button(0)->GetStatus(), 0);
  EXPECT_EQ(Button(1)->GetStatus(), 2);
}

// Follows one notice through its states: 0 waiting, 1 rolling in for 1 s, 2 shown for 5 s, 3
// fading for 0.5 s. From a start at 100 these change at 101 and 106, and the notice is gone at
// 106.5.
TEST_F(ScriptEventsTest, ANoticeSlidesInStaysFadesAndEndsWithTheGameTold)
{
  MakeAndOpen();
  Add("hello", 42, 0, 0, "", "", "", "myButton_Reinforcements");
  EXPECT_EQ(Button(0)->GetStatus(), 2);
  At(100.0f);
  EXPECT_EQ(myHandler->GetScriptEvent(0).myState, 1u);
  // The flash: the combat page unless named, red for 3.5 s every 0.5 s.
  EXPECT_EQ(Calls::ourLog, (std::vector<std::string>{"flash Combat myButton_Reinforcements 3.5 FFFF0000 0.5"}));
  // Half-way through the roll-in, t = 0.5 and s = 0.25 of the start place.
  At(100.5f);
  EXPECT_EQ(Button(0)->GetStatus(), 0);
  EXPECT_EQ(Label(0)->GetStatus(), 0);
  // The share of the start place is (1 - t) squared, so the slide slows down towards its end.
  // Half-way the button is at 0.25 * 1.0 + 0.75 * 0.8 = 0.85, three quarters of the way to its
  // slot.
  EXPECT_NEAR(Button(0)->GetPositionVector()->x, 0.25f * 1.0f + 0.75f * 0.8f, 1e-5f);
  EXPECT_NEAR(Button(0)->GetPositionVector()->y, 0.25f * 0.5f, 1e-5f);
  EXPECT_NEAR(Label(0)->GetPositionVector()->x, 0.25f * 1.1f + 0.75f * 0.85f, 1e-5f);
  At(101.0f);
  EXPECT_EQ(myHandler->GetScriptEvent(0).myState, 2u);
  EXPECT_FLOAT_EQ(Button(0)->GetPositionVector()->x, 0.8f);
  EXPECT_FLOAT_EQ(Label(0)->GetPositionVector()->y, 0.0f);
  // The end time now means the end of the display: 101 + 5.
  EXPECT_NEAR(myHandler->GetScriptEvent(0).myEndTime, 106.0f, 1e-4f);
  At(106.0f);
  EXPECT_EQ(myHandler->GetScriptEvent(0).myState, 3u);
  At(106.25f);
  // A quarter of a second into a fade of half a second leaves half the alpha.
  EXPECT_NEAR(Button(0)->GetAlpha(), 0.5f, 1e-4f);
  EXPECT_NEAR(Label(0)->GetAlpha(), 0.5f, 1e-4f);
  At(106.5f);
  EXPECT_EQ(myHandler->GetNumScriptEvents(), 0);
  EXPECT_EQ(Button(0)->GetStatus(), 2);
  EXPECT_EQ(Label(0)->GetStatus(), 2);
  // The game hears of the end once the fade is over and the notice has been removed, with the
  // notice's id.
  EXPECT_EQ(Calls::ourLog.back(), "ended 42");
}

TEST_F(ScriptEventsTest, AnEndedNoticeMakesRoomAndTheLaterOnesMoveUp)
{
  MakeAndOpen();
  Add("one", 1);
  Add("two", 2);
  Add("three", 3);
  // The starts are 100.0, 100.8 and 101.6, so the notices end at 106.5, 107.3 and 108.1. At 106.6
  // just the first is gone.
  RunTo(106.6f);
  // The first has ended; two and three now sit in slots 0 and 1.
  ASSERT_EQ(myHandler->GetNumScriptEvents(), 2);
  EXPECT_EQ(myHandler->GetScriptEvent(0).myId, 2u);
  EXPECT_EQ(Narrow(Label(0)->GetRowText(0)), "two");
  EXPECT_EQ(Narrow(Label(1)->GetRowText(0)), "three");
  // The slot left free at the end must be hidden again, or it would go on showing the text of a
  // notice that has moved up.
  EXPECT_EQ(Label(2)->GetStatus(), 2);
  EXPECT_EQ(Calls::ourLog, (std::vector<std::string>{"ended 1"}));
}

// ---- POL lines ---------------------------------------------------------------------------------

TEST_F(ScriptEventsTest, AnOpenPrimaryObjectiveLeavesAPolLineAndADoneOneFadesIt)
{
  MakeAndOpen();
  // The key of an objective notice is the objective's id, and the handler looks up state and type
  // through the script link.
  Objective(500, SYP_Objectives::STATE_NEW);
  Objective(501, SYP_Objectives::STATE_NEW, SYP_Objectives::TYPE_SECONDARY);
  Add("take the bridge", 1, ZAVP_SCRIPTEVENT_OBJECTIVE, 500);
  Add("a secondary", 2, ZAVP_SCRIPTEVENT_OBJECTIVE, 501);
  // The first notice starts at 100 and begins to fade at 106. Its line comes with that fade, not
  // with the end at 106.5.
  RunTo(106.1f);
  // Only the primary objective's notice left a line: the objective's text,
  // no tool tip, the label hidden until hovered.
  ASSERT_EQ(PolKeys(), (std::vector<uint32_t>{500}));
  EXPECT_EQ(Narrow(PolLabel(0)->GetRowText(0)), "Objective 500");
  EXPECT_EQ(Narrow(PolButton(0)->myToolTip.GetString()), "");
  // The line has its own roll-in and is in place by now. Being the newest it takes widget 2, at y
  // = 0.6 + 0.2 = 0.8.
  RunTo(108.0f);
  EXPECT_EQ(myHandler->GetPOL(0).myState, 2u);
  EXPECT_FLOAT_EQ(PolButton(0)->GetPositionVector()->x, 0.1f);
  EXPECT_FLOAT_EQ(PolButton(0)->GetPositionVector()->y, 0.8f);
  EXPECT_EQ(PolButton(0)->GetStatus(), 0);
  EXPECT_EQ(PolLabel(0)->GetStatus(), 2);
  // The cursor over the line shows its label.
  Calls::ourCursorX = 0.1f + 0.001f;
  Calls::ourCursorY = 0.8f + 0.001f;
  // The hover is tested in Update, so moving the cursor has no effect until the next frame.
  At(108.1f);
  EXPECT_EQ(PolLabel(0)->GetStatus(), 0);
  Calls::ourCursorX = 0.5f;
  At(108.15f);
  EXPECT_EQ(PolLabel(0)->GetStatus(), 2);
  // With the option on, always.
  myOptions.myAlwaysShowObjectiveTextFlag = true;
  At(108.2f);
  EXPECT_EQ(PolLabel(0)->GetStatus(), 0);
  myOptions.myAlwaysShowObjectiveTextFlag = false;

  // The objective is completed: its next notice fades the line.
  Objective(500, SYP_Objectives::STATE_COMPLETED);
  // Added at 108.2, this notice begins to fade at 114.2. That is when the line starts to go, so at
  // 114.3 it is still there in state 3, and by 115 it has been removed.
  Add("bridge taken", 3, ZAVP_SCRIPTEVENT_OBJECTIVE, 500);
  RunTo(114.3f);
  EXPECT_EQ(myHandler->GetPOL(0).myState, 3u);
  RunTo(115.0f);
  EXPECT_EQ(myHandler->GetNumPOLs(), 0);
  EXPECT_EQ(PolButton(0)->GetStatus(), 2);
}

TEST_F(ScriptEventsTest, AFourthPolLineDropsTheOldestAndFadingLinesKeepFading)
{
  MakeAndOpen();
  for (uint32_t k = 1; k <= 4; ++k)
    Objective(k, SYP_Objectives::STATE_NEW);
  Add("one", 11, ZAVP_SCRIPTEVENT_OBJECTIVE, 1);
  Add("two", 12, ZAVP_SCRIPTEVENT_OBJECTIVE, 2);
  Add("three", 13, ZAVP_SCRIPTEVENT_OBJECTIVE, 3);
  // The three notices begin to fade at 106.0, 106.8 and 107.6, so by 107.8 each has left its line,
  // the newest in front.
  RunTo(107.8f);
  ASSERT_EQ(PolKeys(), (std::vector<uint32_t>{3, 2, 1}));
  Add("four", 14, ZAVP_SCRIPTEVENT_OBJECTIVE, 4);
  // The fourth notice starts at 107.8 and leaves its line at 113.8, so at 113.6 the old three are
  // still unchanged.
  RunTo(113.6f);
  ASSERT_EQ(PolKeys(), (std::vector<uint32_t>{3, 2, 1}));
  // Objective 2's line is removed just before the fourth comes: it keeps
  // fading where it moves to; the oldest, objective 1's, goes.
  myHandler->RemoveScriptEvent(2);
  EXPECT_EQ(myHandler->GetPOL(1).myState, 3u);
  RunTo(113.9f);
  EXPECT_EQ(PolKeys(), (std::vector<uint32_t>{4, 3, 2}));
  EXPECT_EQ(myHandler->GetPOL(2).myState, 3u);
  // A line pushed on to the next widget rolls in again towards its new place, unless it is already
  // fading.
  EXPECT_EQ(myHandler->GetPOL(1).myState, 1u);
  // The fade begun at 113.6 takes half a second, so objective 2's line is gone by 114.2 although
  // it moved on the way.
  RunTo(114.2f);
  EXPECT_EQ(PolKeys(), (std::vector<uint32_t>{4, 3}));
  EXPECT_EQ(Narrow(PolLabel(1)->GetRowText(0)), "Objective 3");
  EXPECT_EQ(PolButton(2)->GetStatus(), 2);
}

// ---- Clicks and script calls -------------------------------------------------------------------

TEST_F(ScriptEventsTest, ADismissClickRemovesEveryNoticeOfItsKeyAndCallsItsFunctions)
{
  MakeAndOpen();
  Add("a", 1, ZAVP_SCRIPTEVENT_DISMISS, 9, "OnDismiss", "ServerDismiss");
  Add("b", 2, 0, 9);
  Add("c", 3, 0, 8);
  Add("d", 4, ZAVP_SCRIPTEVENT_REQUEST, 77);
  // The starts are 100.0, 100.8, 101.6 and 102.4, so at 103.5 all four have rolled in and the
  // first, shown until 106, has not begun to fade. Slot numbers therefore match the order of
  // adding.
  RunTo(103.5f);
  // Cleared so that the log holds just what the click causes.
  Calls::ourLog.clear();
  Click("myButton_ScriptEvent0");
  EXPECT_EQ(Calls::ourLog, (std::vector<std::string>{"client OnDismiss", "server ServerDismiss"}));
  // The click itself puts both notices of key 9 into the fade, with no frame in between. The
  // second goes along although it is not of the dismiss kind, since the key alone decides.
  EXPECT_EQ(myHandler->GetScriptEvent(0).myState, 3u);
  EXPECT_EQ(myHandler->GetScriptEvent(1).myState, 3u);
  EXPECT_NE(myHandler->GetScriptEvent(2).myState, 3u);
  // A removed notice can no longer be clicked.
  EXPECT_EQ(myHandler->GetScriptEvent(0).myKind, 0u);
  Calls::ourLog.clear();
  // Removal has reset the notice's kind, so a second click during the fade can't call the
  // functions twice.
  Click("myButton_ScriptEvent0");
  EXPECT_TRUE(Calls::ourLog.empty());
  // A request notice focuses its request.
  Click("myButton_ScriptEvent3");
  EXPECT_EQ(Calls::ourLog, (std::vector<std::string>{"request 77"}));
}

TEST_F(ScriptEventsTest, ScriptCallsTakeTheKeyForObjectivesAndRespectReplaysAndTheServerFlag)
{
  MakeAndOpen();
  struct Case
  {
    uint32_t myKind;
    bool myReplay;
    bool myMayCallServer;
    bool myAnswer;
    std::vector<std::string> myCalls;
    int myErrors;
  };
  // An objective's key is passed on as the argument, while a command point's call has none. A
  // replay suppresses both calls, a client that may not call the server still makes its own, and
  // in the last case both calls are made, fail, and are logged as two errors.
  const Case locCases[] = {
    {ZAVP_SCRIPTEVENT_OBJECTIVE, false, true, true, {"client C 5", "server S 5"}, 0},
    {ZAVP_SCRIPTEVENT_COMMAND_POINT, false, true, true, {"client C", "server S"}, 0},
    {ZAVP_SCRIPTEVENT_NONE, true, true, true, {}, 0},
    {ZAVP_SCRIPTEVENT_NONE, false, false, true, {"client C"}, 0},
    {ZAVP_SCRIPTEVENT_NONE, false, true, false, {"client C", "server S"}, 2},
  };
  for (const Case& c : locCases)
  {
    Calls::ourLog.clear();
    Calls::ourReplay = c.myReplay;
    Calls::ourMayCallServer = c.myMayCallServer;
    Calls::ourScriptsAnswer = c.myAnswer;
    // The game's answer for the server function (true unless scripted).
    if (!c.myAnswer)
      myGame.Script("CallServerScriptFunction", {false});
    // A capture for each case, so the errors of one don't count for the next.
    ZavDebugCapture locLog;
    myHandler->CallPythonScriptedEvent("C", "S", c.myKind, 5);
    EXPECT_EQ(Calls::ourLog, c.myCalls) << c.myKind;
    EXPECT_EQ(locLog.CountErrors("Invalid python client function with the name C") +
                locLog.CountErrors("Invalid python server function with the name S"),
              c.myErrors);
  }
  // Without a game the server function fails (logged); the client one runs.
  Calls::ourLog.clear();
  Calls::ourScriptsAnswer = true;
  // With no game there is nothing to carry the server call, which is reported like a refused one.
  // The client call goes through the script link and doesn't need the game.
  ZAVP_Root::ourGame = nullptr;
  ZavDebugCapture locLog;
  myHandler->CallPythonScriptedEvent("C", "S", ZAVP_SCRIPTEVENT_OBJECTIVE, 5);
  EXPECT_EQ(Calls::ourLog, (std::vector<std::string>{"client C 5"}));
  EXPECT_EQ(locLog.CountErrors("Invalid python server function with the name S"), 1);
}

TEST_F(ScriptEventsTest, FailuresAreLoggedAndGoOn)
{
  MakeAndOpen();
  ZavDebugCapture locLog;
  // This handler was given no definitions, so an event asked for by id can't be found and the call
  // returns false.
  EXPECT_FALSE(myHandler->AddScriptEvent(12345u, 1, nullptr, 0, 0, nullptr));
  EXPECT_EQ(locLog.CountErrors("Invalid script event 12345"), 1);
  // The dot separates the page from the widget, so this asks for "nosuch" on the page MiniMap. A
  // name without a dot means the combat page.
  Add("x", 7, 0, 0, "", "", "", "MiniMap.nosuch");
  At(100.0f);
  EXPECT_EQ(Calls::ourLog, (std::vector<std::string>{"flash MiniMap nosuch 3.5 FFFF0000 0.5"}));
  EXPECT_EQ(locLog.CountErrors("Invalid widget name MiniMap.nosuch in script event 7"), 1);
  // The failed flash doesn't hold the notice up: it rolls in as usual.
  EXPECT_EQ(myHandler->GetScriptEvent(0).myState, 1u);
  // No sound engine: the sound cannot be registered.
  KI_Time::ourCurrentTime = 110.0f;
  Add("y", 8, 0, 0, "", "", "nosuch.wav");
  // A notice's flash and sound are dealt with when it starts, which takes a frame. The system
  // message below has no start to wait for, and its sound is tried inside the call itself.
  At(110.0f);
  EXPECT_EQ(locLog.CountErrors("Invalid sound filename nosuch.wav in script event 8"), 1);
  const std::u16string locSystem = Wide("system");
  myHandler->AddScriptEvent(locSystem.c_str(), "", 9, "nosuch.wav", "", "", "", true, 0, 0, nullptr);
  EXPECT_EQ(locLog.CountErrors("Invalid sound filename nosuch.wav in system message script event 9"), 1);
}

TEST_F(ScriptEventsTest, TextsAreCutToTheirFieldsAndACutShortTextSaysSo)
{
  MakeAndOpen();
  const std::string locLong(300, 'x');
  const std::u16string t = Wide(locLong);
  myHandler->AddScriptEvent(t.c_str(), locLong.c_str(), 1, "", "", locLong.c_str(), "", false, 0, 0, nullptr);
  const ZAVP_ScriptEvent& e = myHandler->GetScriptEvent(0);
  // With no short text given it is cut from the full one. The dots count towards the limit: 124 +
  // 3 = 127 characters here and 251 + 3 = 254 in the full text. Function names and icons are cut
  // without dots, as they are not for reading.
  EXPECT_EQ(Narrow(e.myShortText), std::string(124, 'x') + "...");
  EXPECT_EQ(Narrow(e.myText), std::string(251, 'x') + "...");
  EXPECT_EQ(strlen(e.myClientFunction), 254u);
  EXPECT_EQ(strlen(e.myIcon), 255u);
}

TEST_F(ScriptEventsTest, DefinitionsComeFromTheMissionFirstThenTheGlobalList)
{
  MakeAndOpen();
  const std::string locTypes = myDir.File("events.velmtype");
  // One type file serves both documents. Each has a myObjectiveNew and only the global one has
  // myRequestAccepted, so the texts below tell which list answered.
  ASSERT_TRUE(SycoWriteTextFile(
    locTypes, "CLASS ScriptEvent\n{\nLOCTEXT myString\nNUMBER myShowAsSysMessageFlag 0\n"
              "TEXT myOnClickPythonServerFunction\nTEXT myOnClickPythonClientFunction\nTEXT myGuiElementToFlash\n"
              "TEXT mySound\nTEXT myIcon\n}\nCLASS MissionEvents\n{\nScriptEvent myObjectiveNew\n}\n"
              "CLASS GlobalEvents\n{\nScriptEvent myObjectiveNew\nScriptEvent myRequestAccepted\n}\n"));
  const std::string locMission = SycoMakeZek(
    myDir.Path(), "mission",
    "INCLUDE " + locTypes +
      "\nMissionEvents myRoot\n{\n\tmyObjectiveNew\n\t{\n\t\tmyString \"Mission text\"\n\t\tmyIcon m.dds\n"
      "\t\tmyOnClickPythonClientFunction OnObjective\n\t}\n}\n");
  const std::string locGlobal = SycoMakeZek(
    myDir.Path(), "global",
    "INCLUDE " + locTypes +
      "\nGlobalEvents myRoot\n{\n\tmyObjectiveNew\n\t{\n\t\tmyString \"Global text\"\n\t}\n"
      "\tmyRequestAccepted\n\t{\n\t\tmyString \"Accepted\"\n\t\tmyShowAsSysMessageFlag 1\n\t}\n}\n");
  ASSERT_FALSE(locMission.empty());
  ASSERT_FALSE(locGlobal.empty());
  // The handler is given nodes inside these documents, so they must stay loaded while it looks
  // definitions up.
  std::unique_ptr<Zek> locMissionDoc(Zek::Create(locMission.c_str(), false));
  std::unique_ptr<Zek> locGlobalDoc(Zek::Create(locGlobal.c_str(), false));
  ASSERT_TRUE(locMissionDoc && locGlobalDoc);
  myHandler->SetScriptEventDefinitions(locMissionDoc->GetMember("myRoot", 0), locGlobalDoc->GetMember("myRoot", 0));

  // The first argument is the hash of the definition's member name, and the second is the id of
  // the new notice. Kind and key come from the call and not from the definition.
  ASSERT_TRUE(myHandler->AddScriptEvent(KC_Adler32Hash("myObjectiveNew"), 5, nullptr, ZAVP_SCRIPTEVENT_OBJECTIVE, 77,
                                        nullptr));
  ASSERT_EQ(myHandler->GetNumScriptEvents(), 1);
  const ZAVP_ScriptEvent& e = myHandler->GetScriptEvent(0);
  EXPECT_EQ(Narrow(e.myText), "Mission text");
  EXPECT_STREQ(e.myIcon, "m.dds");
  EXPECT_STREQ(e.myClientFunction, "OnObjective");
  EXPECT_EQ(e.myKind, 2u);
  EXPECT_EQ(e.myKey, 77u);
  // A given text wins over the definition's.
  const std::u16string locOwn = Wide("own");
  ASSERT_TRUE(myHandler->AddScriptEvent(KC_Adler32Hash("myObjectiveNew"), 6, locOwn.c_str(), 0, 0, nullptr));
  EXPECT_EQ(Narrow(myHandler->GetScriptEvent(1).myText), "own");
  // Only the global list has this one; it is a system message: a request
  // line in the chat box, no notice.
  ASSERT_TRUE(myHandler->AddScriptEvent(KC_Adler32Hash("myRequestAccepted"), 7, nullptr, 1, 3, nullptr));
  EXPECT_EQ(myHandler->GetNumScriptEvents(), 2);
  EXPECT_EQ(Narrow(W<KG_TextLabel>("myText_MessageOutputChat")->GetRowText(0)), "Accepted");

  // The player's hooks reach the local handler: the name's hash is the id.
  ZAVP_GameEventsHandler::ourLocalHandler = myHandler.get();
  EXPECT_TRUE(ZAVP_GameEventsHandler::AddScriptEventToLocalPlayer("myObjectiveNew", 0));
  ASSERT_EQ(myHandler->GetNumScriptEvents(), 3);
  EXPECT_EQ(myHandler->GetScriptEvent(2).myId, KC_Adler32Hash("myObjectiveNew"));
  // Moves the notices of one key to another: the first notice was added with key 77 and must now
  // answer to 78.
  ZAVP_GameEventsHandler::UpdateObjectiveKeyOfLocalPlayer(77, 78);
  EXPECT_EQ(myHandler->GetScriptEvent(0).myKey, 78u);
  ZAVP_GameEventsHandler::ourLocalHandler = nullptr;
  EXPECT_FALSE(ZAVP_GameEventsHandler::AddScriptEventToLocalPlayer("myObjectiveNew", 0));

  // Without lists given, the document the global data names, read once.
  const std::string locFile = SycoMakeZek(
    myDir.Path(), "scriptevents",
    "INCLUDE " + locTypes + "\nGlobalEvents myGlobalScriptEvents\n{\n\tmyObjectiveNew\n\t{\n\t\tmyString "
                            "\"From the file\"\n\t}\n}\n");
  const std::string locDataTypes = myDir.File("data.velmtype");
  ASSERT_TRUE(SycoWriteTextFile(locDataTypes, "CLASS PlayState\n{\nTEXT myGlobalScriptEventsFile\n}\n"
                                              "CLASS Data\n{\nPlayState myPlayState\n}\n"));
  const std::string locData =
    SycoMakeZek(myDir.Path(), "data",
                "INCLUDE " + locDataTypes + "\nData myRoot\n{\n\tmyPlayState\n\t{\n\t\tmyGlobalScriptEventsFile " +
                  locFile + "\n\t}\n}\n");
  ASSERT_FALSE(locFile.empty());
  ASSERT_FALSE(locData.empty());
  std::unique_ptr<Zek> locDataDoc(Zek::Create(locData.c_str(), false));
  ASSERT_TRUE(locDataDoc);
  // A new handler, because the old one still has the lists given to it above.
  MakeAndOpen();
  myHandler->SetGlobalData(locDataDoc->GetMember("myRoot", 0));
  ASSERT_TRUE(myHandler->AddScriptEvent(KC_Adler32Hash("myObjectiveNew"), 5, nullptr, 0, 0, nullptr));
  EXPECT_EQ(Narrow(myHandler->GetScriptEvent(0).myText), "From the file");
}

// ---- Save and load -----------------------------------------------------------------------------

TEST_F(ScriptEventsTest, ASavedNoticeComesBackWithItsTimesRebasedToNow)
{
  MakeAndOpen();
  KI_Time::ourCurrentTime = 90.0f;
  Objective(500, SYP_Objectives::STATE_NEW);
  Add("line", 1, ZAVP_SCRIPTEVENT_OBJECTIVE, 500);
  // The notice added at 90 fades from 96.0 and is gone at 96.5, which leaves the line alone. The
  // save then holds a line and a notice of different ages.
  RunTo(96.6f);
  ASSERT_EQ(myHandler->GetNumPOLs(), 1);
  ASSERT_EQ(myHandler->GetNumScriptEvents(), 0);
  KI_Time::ourCurrentTime = 100.0f;
  Add("saved", 9, ZAVP_SCRIPTEVENT_COMMAND_POINT, 3);
  // Shown from 100: rolled in at 101, it lives until 106.
  RunTo(101.0f);
  ASSERT_EQ(myHandler->GetNumScriptEvents(), 1);
  // This reference leads into the handler that LoadFrom destroys, so it must not be read after the
  // load.
  const ZAVP_ScriptEvent& s = myHandler->GetScriptEvent(0);
  ASSERT_EQ(s.myState, 2u);
  ASSERT_FLOAT_EQ(s.myStartTime, 100.0f);
  ASSERT_NEAR(s.myEndTime, 106.0f, 1e-3f);
  const std::string locPath = myDir.File("events.sav");
  ASSERT_TRUE(SaveTo(locPath));

  KI_Time::ourCurrentTime = 500.0f;
  ZavDebugCapture locLog;
  LoadFrom(locPath);
  EXPECT_TRUE(myHandler->WereScriptEventsRestored());
  EXPECT_TRUE(locLog.Errors().empty());
  ASSERT_TRUE(Open());
  ASSERT_EQ(myHandler->GetNumScriptEvents(), 1);
  const ZAVP_ScriptEvent& r = myHandler->GetScriptEvent(0);
  EXPECT_EQ(r.myId, 9u);
  EXPECT_EQ(r.myKind, 3u);
  EXPECT_EQ(r.myState, 2u);
  // The start becomes the moment of loading and the end keeps its distance of 6 s: 100 to 106
  // becomes 500 to 506. The second that had passed before the save is given back.
  EXPECT_FLOAT_EQ(r.myStartTime, 500.0f);
  EXPECT_NEAR(r.myEndTime, 506.0f, 1e-3f);
  EXPECT_EQ(Button(0)->GetStatus(), 0);
  // The state stays 2, so the notice stands in its slot at once and does not slide in again,
  // unlike the line below.
  EXPECT_FLOAT_EQ(Button(0)->GetPositionVector()->x, 0.8f);
  EXPECT_EQ(Narrow(Label(0)->GetRowText(0)), "saved");
  // The POL line rolls in again from now.
  ASSERT_EQ(PolKeys(), (std::vector<uint32_t>{500}));
  EXPECT_EQ(PolButton(0)->GetStatus(), 0);
  EXPECT_FLOAT_EQ(myHandler->GetPOL(0).myStartTime, 500.0f);
  EXPECT_EQ(Narrow(PolLabel(0)->GetRowText(0)), "Objective 500");
}

TEST_F(ScriptEventsTest, TheSavedRecordsDecodeInPythonAtEveryOffset)
{
  MakeAndOpen();
  const std::u16string locShort = Wide("tip");
  const std::u16string locText = Wide("Attack now");
  // The fields hold different values, and the four bytes of the key differ from each other, so a
  // swapped field or byte order shows in the decoded output. The id has its top bit set and would
  // come out negative if it were read as signed.
  myHandler->AddScriptEvent(locText.c_str(), "gui/icon.dds", 0xCAFE0001u, "snd.wav", "Combat.myButton_X", "OnClient",
                            "OnServer", false, ZAVP_SCRIPTEVENT_REQUEST, 0x01020304u, locShort.c_str());
  Add("second", 2, ZAVP_SCRIPTEVENT_DISMISS, 7);
  KI_Time::ourCurrentTime = 100.0f;
  const std::string locPath = myDir.File("events.sav");
  ASSERT_TRUE(SaveTo(locPath));
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
    // The load is started only to get at the stored bytes of the four members, which are written
    // out as they are. FinishLoad then ends it, after which the member pointers are no longer
    // used.
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("events.sav", locFile));
    for (const char* n : {"myNumScriptEvents", "myScriptEvents", "myNumPOLs", "myPOLs"})
    {
      const SYCO_PersistenceDatabaseReadLump::MemoryMember* m = Member(n);
      ASSERT_NE(m, nullptr) << n;
      std::ofstream(myDir.File(std::string(n) + ".bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(m->myData), m->mySize);
    }
    SYCO_PersistenceManager::FinishLoad();
  }
  // Four notices and three lines of one common record size: 4 * 2072 = 8288 and 3 * 2072 = 6216. A
  // changed record layout fails here first and needs the Python script changed along with it.
  EXPECT_EQ(ZavReadFile(myDir.File("myScriptEvents.bin")).size(), 8288u);
  EXPECT_EQ(ZavReadFile(myDir.File("myPOLs.bin")).size(), 6216u);
  // The count is a 4-byte little-endian number. The length is given explicitly, as the string
  // would otherwise end at the first zero byte.
  EXPECT_EQ(ZavReadFile(myDir.File("myNumScriptEvents.bin")), std::string("\x02\0\0\0", 4));
  int locStatus = -1;
  const std::string locOut = ZavRunCommand(
    "/usr/bin/python3 '" + ScriptTool() + "' decode '" + myDir.File("myScriptEvents.bin") + "'", &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  std::string locExpected = "0 id " + std::to_string(0xCAFE0001u) +
                            "\n0 client OnClient\n0 server OnServer\n0 text Attack now\n0 icon gui/icon.dds\n"
                            "0 sound snd.wav\n0 flash Combat.myButton_X\n0 short tip\n0 state 0\n0 start 100.000\n"
                            "0 end 101.000\n0 kind 1\n0 key " +
                            std::to_string(0x01020304u) +
                            "\n1 id 2\n1 client \n1 server \n1 text second\n1 icon icon.dds\n1 sound \n1 flash \n"
                            "1 short second\n1 state 0\n1 start 100.800\n1 end 101.800\n1 kind 4\n1 key 7\n";
  // The unused records are fresh: rolling in, all else zero.
  for (int i = 2; i < 4; ++i)
    for (const char* f : {"id 0", "client ", "server ", "text ", "icon ", "sound ", "flash ", "short ", "state 1",
                          "start 0.000", "end 0.000", "kind 0", "key 0"})
      locExpected += std::to_string(i) + " " + f + "\n";
  // The whole output is compared, so the unused records are checked too. They are saved with their
  // fresh contents, not with leftover memory.
  EXPECT_EQ(locOut, locExpected);
}

TEST_F(ScriptEventsTest, PythonWrittenRecordsOutOfRangeFailTheLoadWithOneError)
{
  MakeAndOpen();
  // The save needs real contents only for its structure, since each case replaces the counts and
  // records before the new handler reads them.
  Add("kept?", 1);
  const std::string locPath = myDir.File("events.sav");
  ASSERT_TRUE(SaveTo(locPath));
  // myCase is both the folder's name and the script's argument. myWhy is the expected part of the
  // error, and null marks the case that must load.
  struct Case
  {
    const char* myCase;
    const char* myWhy;
  };
  const Case locCases[] = {
    {"valid", nullptr},
    {"count5", "a script event count out of range"},
    {"negative", "a script event count out of range"},
    {"pols4", "a POL line count out of range"},
    {"unterminated", "a text without its end in script event 0"},
    {"unterminated_name", "a server function name without its end in script event 1"},
    {"unterminated_short", "a short text without its end in POL line 0"},
    {"state4", "an unknown state in script event 1"},
    {"kind5", "an unknown kind in POL line 0"},
  };
  for (const Case& c : locCases)
  {
    const std::string locFolder = myDir.File(c.myCase);
    ZavRunCommand("mkdir -p '" + locFolder + "'");
    int locStatus = -1;
    ZavRunCommand("/usr/bin/python3 '" + ScriptTool() + "' write '" + locFolder + "' " + c.myCase, &locStatus);
    ASSERT_EQ(locStatus, 0) << c.myCase;
    ZavDebugCapture locLog;
    // LoadFrom still expects FinishLoad to succeed in the bad cases: the handler refuses its own
    // records without failing the load as a whole.
    LoadFrom(locPath, locFolder);
    if (!c.myWhy)
    {
      EXPECT_TRUE(locLog.Errors().empty());
      EXPECT_TRUE(myHandler->WereScriptEventsRestored());
      ASSERT_TRUE(Open());
      // Two notices, whereas the save itself had one, prove that the patched bytes were read.
      EXPECT_EQ(myHandler->GetNumScriptEvents(), 2);
      EXPECT_EQ(myHandler->GetNumPOLs(), 1);
      EXPECT_EQ(Narrow(Label(1)->GetRowText(0)), "Notice 1");
      continue;
    }
    // The first fault ends the check, so one bad record doesn't fill the log with further
    // messages.
    EXPECT_EQ(locLog.Errors().size(), 1u) << c.myCase;
    EXPECT_EQ(locLog.CountErrors(c.myWhy), 1) << c.myCase;
    EXPECT_FALSE(myHandler->WereScriptEventsRestored()) << c.myCase;
    // Nothing is taken over in part: a fault in a POL line also discards the notices, and the
    // other way round.
    EXPECT_EQ(myHandler->GetNumScriptEvents(), 0) << c.myCase;
    EXPECT_EQ(myHandler->GetNumPOLs(), 0) << c.myCase;
    // The page still comes up, empty.
    ASSERT_TRUE(Open()) << c.myCase;
    // A frame is run so that Update, too, meets the empty lists, and the buttons must stay hidden
    // after it.
    At(KI_Time::ourCurrentTime + 0.1f);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Button(i)->GetStatus(), 2) << c.myCase;
  }
}
