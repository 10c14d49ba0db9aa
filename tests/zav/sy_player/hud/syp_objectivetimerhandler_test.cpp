// The objective clocks on a page of the eight widgets: counting down and up
// by whole seconds, hiding when the time is up, staying off in multiplayer,
// a missing widget refusing the activation, and both timers through a save
// and a load (the time left, restarted at the first activation).
#include "syp_objectivetimerhandler.h"

#include "kc_stringutils.h"
#include "kf_file.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syco_persistencemanager.h"
#include "syco_persistentmember.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_recordinggame.h"
#include "zavp_root.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  const char* const locPage = "Singleplayer_Timer";

  // A widget made here with Id(name) is the one GetBaseWidget later finds under the same name,
  // since both sides go by the hash of the name.
  int Id(const std::string& aName) { return int(KC_Adler32Hash(aName.c_str())); }

  // A null text gives an empty string, and a character of 128 or above becomes '#', so text that
  // is not plain ASCII fails a comparison visibly.
  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  // Widens byte by byte, so it suits ASCII only, and unlike Narrow it must not be given null. Keep
  // the result in a named string while its c_str() is in use.
  std::u16string Wide(const char* aText)
  {
    std::u16string locOut;
    for (const char* p = aText; *p; ++p)
      locOut += (char16_t)*p;
    return locOut;
  }

  class ObjectiveTimerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The clock is global and outlives the test, so its old value is kept for TearDown to put
      // back.
      myOldTime = KI_Time::ourCurrentTime;
      // The start is not zero, so a time left and an end time cannot be mixed up: 90 s from here
      // ends at 190.
      KI_Time::ourCurrentTime = 100.0f;
      myGame.SetSinglePlayer(true);
      ZAVP_Root::ourGame = &myGame;
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
    }
    void TearDown() override
    {
      // The handler holds a pointer to the manager and the manager one to the factory, so they go
      // in the reverse order of their making.
      myHandler.reset();
      myManager.reset();
      myFactory.reset();
      // The global points at a member of this fixture and must not outlast it.
      ZAVP_Root::ourGame = nullptr;
      KI_Time::ourCurrentTime = myOldTime;
    }
    // The page with its eight widgets, less the one named.
    void AddPage(const std::string& aLeaveOut = "")
    {
      KG_Gui* g = KG_Gui::CreateForManager(locPage, myManager.get(), 8);
      ASSERT_NE(g, nullptr);
      int n = 0;
      for (int i = 0; i < 2; ++i)
        for (const char* f : {"myText_TimerHeader", "myText_TimerCounter", "myPlate_BG", "myPlate_Clock"})
        {
          const std::string locName = f + std::to_string(i);
          if (locName == aLeaveOut)
            continue;
          // rfind with position 0 tests for a prefix: names beginning with myText become labels,
          // whose text the tests read, and the plates become plain widgets.
          KG_Widget* w = locName.rfind("myText", 0) == 0 ? static_cast<KG_Widget*>(new KG_TextLabel(g, Id(locName)))
                                                          : new KG_Widget(g, Id(locName));
          w->Init(0.1f * float(n), 0.1f, 0.09f, 0.09f, false, nullptr, nullptr, nullptr, false);
          g->AddWidget(w);
          ++n;
        }
      myManager->AddGui(g);
    }
    // Needs a manager. A key other than 0 is passed only by the load test, to make the handler
    // under the key it was saved with.
    void Make(uint32_t aKey = 0) { myHandler = std::make_unique<SYP_ObjectiveTimerHandler>(aKey, myManager.get(), locPage); }
    bool Open() { return myManager->ActivateGui(Id(locPage), KG_NOTAGUI); }
    template <class T>
    T* W(const std::string& aName) const
    {
      return dynamic_cast<T*>(myManager->GetGui(Id(locPage))->GetBaseWidget(aName.c_str(), false));
    }
    std::string Counter(int anIndex) const
    {
      return Narrow(W<KG_TextLabel>("myText_TimerCounter" + std::to_string(anIndex))->GetText());
    }
    // The statuses of a timer's four widgets, all the same or -1.
    int Status(int anIndex) const
    {
      // In these tests a status of 0 means shown and 2 hidden; -1 can match neither, so a timer
      // shown only in part fails the check.
      const std::string i = std::to_string(anIndex);
      const int s = W<KG_Widget>("myText_TimerHeader" + i)->GetStatus();
      for (const char* f : {"myText_TimerCounter", "myPlate_BG", "myPlate_Clock"})
        if (W<KG_Widget>(f + i)->GetStatus() != s)
          return -1;
      return s;
    }
    // Jumps the clock and runs a single update, so what is shown must follow from the time alone
    // and not from the number of frames.
    void At(float aTime)
    {
      KI_Time::ourCurrentTime = aTime;
      myHandler->Update();
    }

    float myOldTime = 0.0f;
    ZAVP_RecordingGame myGame;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::unique_ptr<SYP_ObjectiveTimerHandler> myHandler;
  };
}

TEST_F(ObjectiveTimerTest, ADownCountShowsTheWholeSecondsLeftAndHidesBelowOne)
{
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  EXPECT_EQ(Status(0), 2);
  EXPECT_EQ(Status(1), 2);
  const std::u16string locHeader = Wide("Hold out");
  ASSERT_TRUE(myHandler->SetTimer(0, locHeader.c_str(), 90.0f));
  EXPECT_EQ(Status(0), 0);
  EXPECT_EQ(Status(1), 2);
  EXPECT_EQ(Narrow(W<KG_TextLabel>("myText_TimerHeader0")->GetText()), "Hold out");
  // The timer ends at 190 and fractions are dropped: at 130.5 there are 59.5 s left, shown as
  // 0:59. Exactly one second left at 189.0 still shows, while 0.98 s at 189.02 hides the timer.
  const struct
  {
    float myTime;
    const char* myShown;  // null: hidden
  } locFrames[] = {
    {100.016f, "1:29"}, {130.5f, "0:59"}, {188.9f, "0:01"}, {189.0f, "0:01"}, {189.02f, nullptr},
  };
  for (const auto& f : locFrames)
  {
    At(f.myTime);
    if (f.myShown)
    {
      EXPECT_EQ(Status(0), 0) << f.myTime;
      EXPECT_EQ(Counter(0), f.myShown) << f.myTime;
    }
    else
    {
      EXPECT_EQ(Status(0), 2) << f.myTime;
      // An end time of -1 marks a timer that is not running.
      EXPECT_EQ(myHandler->GetEndTime(0), -1.0f);
    }
  }
}

TEST_F(ObjectiveTimerTest, ANegativeTimeCountsUpToItsWholeSeconds)
{
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  const std::u16string locHeader = Wide("Wait");
  ASSERT_TRUE(myHandler->SetTimer(1, locHeader.c_str(), -90.0f));
  EXPECT_EQ(myHandler->GetCountUpTotal(1), 90);
  // The count shown is the total less the whole seconds left. At 100.016 there are 89.984 s left,
  // so 90 - 89 gives 0:01 at once; at 160.5 it is 90 - 29 = 61, shown as 1:01.
  for (const auto& f : std::vector<std::pair<float, const char*>>{{100.016f, "0:01"}, {160.5f, "1:01"}, {188.5f, "1:29"}})
  {
    At(f.first);
    EXPECT_EQ(Counter(1), f.second) << f.first;
    EXPECT_EQ(Status(1), 0);
  }
  // Only 0.1 s is left, so the up count hides below one second just as a down count does.
  At(189.9f);
  EXPECT_EQ(Status(1), 2);
}

TEST_F(ObjectiveTimerTest, MultiplayerWrongIndicesAndMissingWidgets)
{
  AddPage("myPlate_Clock1");
  Make();
  // Without the second clock plate the page does not open.
  EXPECT_FALSE(Open());
  myGame.SetSinglePlayer(false);
  const std::u16string locHeader = Wide("x");
  // In multiplayer the call reports success although nothing starts, so the end time is what tells
  // the two apart.
  EXPECT_TRUE(myHandler->SetTimer(0, locHeader.c_str(), 30.0f));
  EXPECT_EQ(myHandler->GetEndTime(0), -1.0f);
  myGame.SetSinglePlayer(true);
  ZavDebugCapture locLog;
  EXPECT_FALSE(myHandler->SetTimer(2, locHeader.c_str(), 30.0f));
  EXPECT_FALSE(myHandler->SetTimer(-1, locHeader.c_str(), 30.0f));
  EXPECT_EQ(locLog.CountErrors("no timer"), 2);
}

TEST_F(ObjectiveTimerTest, RunningTimersSurviveASaveAndRestartAtTheFirstActivation)
{
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  const std::u16string locDown = Wide("Down");
  const std::u16string locUp = Wide("Up");
  ASSERT_TRUE(myHandler->SetTimer(0, locDown.c_str(), 100.0f));
  ASSERT_TRUE(myHandler->SetTimer(1, locUp.c_str(), -90.0f));
  At(160.0f);  // 40 s left down; 60 s of the 90 passed up
  // The key is read while the handler still exists, because its successor has to be made with the
  // same one.
  const uint32_t locKey = myHandler->GetKey();
  ZavTempDir locDir;
  const std::string locPath = locDir.File("timers.sav");
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save("timers.sav", locFile));
    ASSERT_TRUE(locFile.Close());
  }
  myHandler.reset();
  myManager.reset();
  myManager = std::make_unique<KG_Manager>(myFactory.get());
  AddPage();
  // The clock of the loading session has nothing to do with the saved one. An end time kept as it
  // was, 200 for the first timer, would already be over at 500.
  KI_Time::ourCurrentTime = 500.0f;
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("timers.sav", locFile));
    // Made between StartLoad and FinishLoad, so that a handler with the saved key exists when the
    // loaded members are handed out.
    Make(locKey);
    ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  }
  // Written as the time left less the count-up total.
  EXPECT_FLOAT_EQ(myHandler->GetEndTime(0), 40.0f);
  // The second timer ends at 190, which leaves 30 s at 160; less the total of 90 that is -60. The
  // sign marks an up count, as it does for SetTimer.
  EXPECT_FLOAT_EQ(myHandler->GetEndTime(1), -60.0f);
  EXPECT_EQ(Narrow(myHandler->GetHeader(1)), "Up");
  ASSERT_TRUE(Open());
  // Until the activation the field holds a time left; now the clock is added, 500 + 40 = 540.
  EXPECT_FLOAT_EQ(myHandler->GetEndTime(0), 540.0f);
  EXPECT_EQ(myHandler->GetCountUpTotal(0), 0);
  EXPECT_FLOAT_EQ(myHandler->GetEndTime(1), 560.0f);
  EXPECT_EQ(myHandler->GetCountUpTotal(1), 60);
  EXPECT_EQ(Narrow(W<KG_TextLabel>("myText_TimerHeader0")->GetText()), "Down");
  At(500.5f);
  EXPECT_EQ(Counter(0), "0:39");
  EXPECT_EQ(Counter(1), "0:01");
}

TEST_F(ObjectiveTimerTest, ADamagedSavedTimerIsRefused)
{
  AddPage();
  Make();
  ZavDebugCapture locLog;
  // Both parameters are present, so the number 3 alone is the reason for the refusal. The two
  // members after it each lack one parameter instead.
  SYCO_PersistentDynamicMember locThird("SYP_ObjectiveTimerHandler::Timer", 3);
  locThird.AddParameter("myTimeLeft", 10.0f);
  locThird.AddLocStringParameter("myText", u"x");
  EXPECT_FALSE(myHandler->CreateDynamicMember(locThird));
  SYCO_PersistentDynamicMember locNoText("SYP_ObjectiveTimerHandler::Timer", 1);
  locNoText.AddParameter("myTimeLeft", 10.0f);
  EXPECT_FALSE(myHandler->CreateDynamicMember(locNoText));
  SYCO_PersistentDynamicMember locNoTime("SYP_ObjectiveTimerHandler::Timer", 2);
  locNoTime.AddLocStringParameter("myText", u"x");
  EXPECT_FALSE(myHandler->CreateDynamicMember(locNoTime));
  EXPECT_EQ(locLog.CountErrors("SYP_ObjectiveTimerHandler::CreateDynamicMember"), 3);
  // A refused member leaves the timers untouched, both still not running.
  EXPECT_EQ(myHandler->GetEndTime(0), -1.0f);
  EXPECT_EQ(myHandler->GetEndTime(1), -1.0f);
}
