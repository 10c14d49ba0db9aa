// The client game mode: running between the match start and game over, the
// domination team events with their messages and the win or lose track on
// the silent engine, the assault rounds with the deployment areas reset
// only where the rounds need it, and the extended text shown once.
#include "zavp_gamemode.h"

#include "kc_stringutils.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_testsupport.h"
#include "snd_mixer.h"
#include "syco_testsupport.h"
#include "syp_uihandler.h"
#include "zav_testutil.h"
#include "zavp_root.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  std::vector<std::string> ourCalls;
  int ourLocalTeam = 1;
  bool ourResetResult = true;

  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  class GameModeTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myEngine.IsUp());
      ourCalls.clear();
      ourLocalTeam = 1;
      ourResetResult = true;
      ZAVP_GameMode::Services& s = ZAVP_GameMode::ourServices;
      s.myLocalTeam = []() { return ourLocalTeam; };
      s.myAssaultState = [](int aState) { ourCalls.push_back("state " + std::to_string(aState)); };
      s.myResetStartingZones = []() {
        ourCalls.push_back("reset");
        return ourResetResult;
      };
      s.myGuiValue = [](const char* aName, int aMode, float aValue) {
        ourCalls.push_back(std::string("gui ") + aName + " " + std::to_string(aMode) + " " +
                           std::to_string(int(aValue)));
      };
      s.myGameEventText = [](const KC_LocChar* aText) { ourCalls.push_back("event " + Narrow(aText)); };
      s.myScreenFade = [](int anId, float aTime) {
        ourCalls.push_back("fade " + std::to_string(anId) + " " + std::to_string(int(aTime)));
      };
      s.myCloseMegaMap = []() { ourCalls.push_back("closemap"); };
      s.myDeactivateGui = [](const char* aPage) { ourCalls.push_back(std::string("off ") + aPage); };
      s.myHudStateSwitch = [](int aState) { ourCalls.push_back("switch " + std::to_string(aState)); };
      s.myClearHudFlag = [](int aFlag) { ourCalls.push_back("flag " + std::to_string(aFlag)); };
      myOldPost = SYP_UIHandler::ourServices.myPostGameEvent;
      SYP_UIHandler::ourServices.myPostGameEvent = [](const KC_LocChar* aText, int aType, float aSeconds) {
        ourCalls.push_back("message " + Narrow(aText) + " " + std::to_string(aType) + " " +
                           std::to_string(int(aSeconds)));
      };
      myHud = std::make_unique<SYP_UIHandler>();
      ZAVP_Root::ourUIHandler = myHud.get();
      ASSERT_TRUE(ks2test::WriteWav(myDir.File("win.wav"), 44100, 1, 4.0));
      const std::string locTypes = myDir.File("texts.velmtype");
      ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS ModeTexts\n{\nLOCTEXT myDominatingWin\nLOCTEXT myDominatingLose\n}\n"
                                              "CLASS Texts\n{\nModeTexts myGameMode\n}\n"));
      const std::string locZek = SycoMakeZek(myDir.Path(), "texts",
                                             "INCLUDE " + locTypes +
                                               "\nTexts myRoot\n{\n\tmyGameMode\n\t{\n\t\tmyDominatingWin \"We hold"
                                               "\"\n\t\tmyDominatingLose \"They hold\"\n\t}\n}\n");
      ASSERT_FALSE(locZek.empty());
      myTexts.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_NE(myTexts, nullptr);
      ks2test::SetTimes(10.0, 10.0f, 0.0f);
    }
    void TearDown() override
    {
      ZAVP_GameMode::ourServices = ZAVP_GameMode::Services();
      SYP_UIHandler::ourServices.myPostGameEvent = myOldPost;
      ZAVP_Root::ourUIHandler = nullptr;
      myHud.reset();
    }
    std::unique_ptr<ZAVP_GameMode> MakeMode(int aType)
    {
      auto m = std::make_unique<ZAVP_GameMode>();
      m->SetTexts(myTexts->GetMember("myRoot"));
      m->SetTrackFile(myDir.File("win.wav").c_str());
      // Type 0 sets the mode type through the base.
      EXPECT_TRUE(m->SetGameModeData(0, aType));
      EXPECT_EQ(m->GetMode(), aType);
      return m;
    }
    std::string Calls() const
    {
      std::string s;
      for (const std::string& c : ourCalls)
        s += (s.empty() ? "" : "; ") + c;
      return s;
    }
    void Pass(float aSeconds, ZAVP_GameMode& aMode)
    {
      myTime += aSeconds;
      SND_SilentAdvance(uint32_t(aSeconds * 1000.0f));
      ks2test::SetTimes(double(myTime), myTime, aSeconds);
      KS2_Engine::GetInstance()->Update();
      ASSERT_TRUE(aMode.Update());
    }

    ks2test::Engine myEngine;
    ZavTempDir myDir;
    std::unique_ptr<Zek> myTexts;
    std::unique_ptr<SYP_UIHandler> myHud;
    void (*myOldPost)(const KC_LocChar*, int, float) = nullptr;
    float myTime = 10.0f;
  };
}

TEST_F(GameModeTest, TheMatchRunsFromItsStartUntilGameOver)
{
  auto m = MakeMode(ZAVO_GameMode::MODE_DOMINATION);
  EXPECT_FALSE(m->IsMatchRunning());
  EXPECT_FALSE(m->IsRunning());
  m->StartMatch();
  EXPECT_TRUE(m->IsMatchRunning());
  EXPECT_TRUE(m->HasMatchStarted());
  EXPECT_EQ(m->GetState(), 1);
  EXPECT_EQ(Calls(), "fade 4103 2");
  // Game over is type 6; type 5 only keeps its value; neither changes the state.
  EXPECT_TRUE(m->SetGameModeData(5, 42));
  EXPECT_EQ(m->GetValue5(), 42);
  EXPECT_TRUE(m->IsMatchRunning());
  EXPECT_TRUE(m->SetGameModeData(6, 1));
  EXPECT_FALSE(m->IsMatchRunning());
  EXPECT_TRUE(m->IsGameOver());
  EXPECT_EQ(m->GetState(), 1);
  // Type 2 stores the state through the base: 0 is not running either.
  EXPECT_TRUE(m->SetGameModeData(6, 0));
  EXPECT_TRUE(m->IsMatchRunning());
  EXPECT_TRUE(m->SetGameModeData(2, 0));
  EXPECT_FALSE(m->IsMatchRunning());
}

// The match clock runs from the game's clock start to game over; the end
// page shows it as minutes and seconds.
TEST_F(GameModeTest, TheMatchTimeRunsFromTheClockStartAndStopsAtGameOver)
{
  auto m = MakeMode(ZAVO_GameMode::MODE_DOMINATION);
  KI_Time::ourCurrentTime = 100.0f;
  EXPECT_EQ(m->GetMatchTime(), 0.0f) << "no clock yet";
  m->StartMatch();
  EXPECT_EQ(m->GetMatchTime(), 0.0f) << "the match starts before its clock";
  ASSERT_TRUE(m->StartTimer());
  KI_Time::ourCurrentTime = 130.0f;
  EXPECT_FLOAT_EQ(m->GetMatchTime(), 30.0f);
  KI_Time::ourCurrentTime = 163.5f;
  EXPECT_TRUE(m->SetGameModeData(6, 1));
  struct
  {
    float myNow;
    int myType, myValue;
    float myExpected;
  } locCases[] = {
    {500.0f, -1, 0, 63.5f},  // stopped at game over
    {600.0f, 6, 1, 63.5f},   // a second game over keeps the first stamp
    {700.0f, 5, 3, 63.5f},   // other values leave it
    {800.0f, 6, 0, 700.0f},  // the game goes on: the clock runs again from its start
  };
  for (const auto& c : locCases)
  {
    KI_Time::ourCurrentTime = c.myNow;
    if (c.myType >= 0) {
      EXPECT_TRUE(m->SetGameModeData(c.myType, c.myValue));
    }
    EXPECT_FLOAT_EQ(m->GetMatchTime(), c.myExpected) << "at " << c.myNow;
  }
  // A clock started after the game ended counts nothing.
  auto locLate = MakeMode(ZAVO_GameMode::MODE_DOMINATION);
  KI_Time::ourCurrentTime = 50.0f;
  EXPECT_TRUE(locLate->SetGameModeData(6, 1));
  KI_Time::ourCurrentTime = 60.0f;
  ASSERT_TRUE(locLate->StartTimer());
  EXPECT_EQ(locLate->GetMatchTime(), 0.0f);
}

TEST_F(GameModeTest, TheDominatingTeamPostsItsMessageAndPlaysTheTrackAndZeroOnlyStopsIt)
{
  auto m = MakeMode(ZAVO_GameMode::MODE_DOMINATION);
  m->StartMatch();
  ourCalls.clear();
  ASSERT_TRUE(m->SetGameModeData(8, 1));
  EXPECT_EQ(Calls(), "message We hold 1 10");
  ASSERT_TRUE(m->GetTrack().IsPlaying());
  EXPECT_EQ(std::string(m->GetTrack().GetCurrentTrack().myDefinition.myFileName.GetString()), myDir.File("win.wav"));
  EXPECT_EQ(m->GetTrack().GetCurrentTrack().myDefinition.mySoundApplicationId, 5);
  Pass(0.5f, *m);
  EXPECT_TRUE(m->GetTrack().IsPlaying());

  ourCalls.clear();
  ASSERT_TRUE(m->SetGameModeData(8, 0));
  EXPECT_EQ(Calls(), "");
  EXPECT_FALSE(m->GetTrack().IsPlaying());

  ASSERT_TRUE(m->SetGameModeData(8, 2));
  EXPECT_EQ(Calls(), "message They hold 1 10");
  EXPECT_TRUE(m->GetTrack().IsPlaying());
  // Once the match is no longer in state 1 the frame stops the track.
  ASSERT_TRUE(m->SetGameModeData(2, 2));
  Pass(0.1f, *m);
  EXPECT_FALSE(m->GetTrack().IsPlaying());
}

TEST_F(GameModeTest, AssaultRoundsResetTheAreasOnlyWhereTheRoundsNeedIt)
{
  auto m = MakeMode(ZAVO_GameMode::MODE_ASSAULT);
  const struct
  {
    int myState;
    const char* myCalls;
    bool myRoundRunning;
  } locSteps[] = {
    {0, "", false},
    // Each round state ends the pre-game drop-zone phase (flag 0).
    {1, "flag 0; state 1; reset", true},
    // The pause goes back to the combat pages and forgets the placed drop
    // zone (flag 1): the areas change sides.
    {2, "flag 0; closemap; state 2; switch 1; flag 1; reset", false},
    // Round two after the match started keeps the areas, the second time too.
    {3, "flag 0; off Summary; off MatchMode_AssaultRound2; state 3", true},
    {3, "flag 0; off Summary; off MatchMode_AssaultRound2; state 3", true},
    {4, "state 4", false},
    // An unknown state is kept and does nothing.
    {9, "", false},
  };
  for (const auto& s : locSteps)
  {
    ourCalls.clear();
    ASSERT_TRUE(m->SetGameModeData(10, s.myState)) << s.myState;
    EXPECT_EQ(Calls(), s.myCalls) << s.myState;
    EXPECT_EQ(m->GetAssaultState(), s.myState);
    if (s.myState != 9)
    {
      EXPECT_EQ(m->IsRoundRunning(), s.myRoundRunning) << s.myState;
    }
  }

  // Joining in round two (the match not started before) resets them.
  auto locLate = MakeMode(ZAVO_GameMode::MODE_ASSAULT);
  ourCalls.clear();
  ASSERT_TRUE(locLate->SetGameModeData(10, 3));
  EXPECT_EQ(Calls(), "flag 0; off Summary; off MatchMode_AssaultRound2; state 3; reset");

  // A failed reset fails the event.
  auto locFailing = MakeMode(ZAVO_GameMode::MODE_ASSAULT);
  ourResetResult = false;
  EXPECT_FALSE(locFailing->SetGameModeData(10, 1));

  // The round lists are copied.
  KC_GrowingArray<float> a(0, 5), b(0, 5);
  a.Add(120.0f);
  a.Add(45.5f);
  b.Add(7.0f);
  m->SetRoundInfo(a, b);
  a[0] = 1.0f;
  ASSERT_EQ(m->GetRoundInfo(0).Count(), 2);
  EXPECT_FLOAT_EQ(m->GetRoundInfo(0)[0], 120.0f);
  EXPECT_FLOAT_EQ(m->GetRoundInfo(0)[1], 45.5f);
  ASSERT_EQ(m->GetRoundInfo(1).Count(), 1);
}

TEST_F(GameModeTest, TheExtendedTextShowsOnceAndHidesAfterItsDisplayTime)
{
  auto m = MakeMode(ZAVO_GameMode::MODE_DOMINATION);
  m->SetExtendedText(u"Hold the bridge", 6.0f, 2);
  m->StartMatch();
  ourCalls.clear();
  ASSERT_TRUE(m->SetGameModeData(11, 1));
  ASSERT_TRUE(m->SetGameModeData(11, 1));
  EXPECT_EQ(Calls(), "gui myExtendedGameText 0 6; gui MapTime 0 0; event Hold the bridge");
  EXPECT_TRUE(m->IsExtendedTextShown());
  ourCalls.clear();
  Pass(5.0f, *m);
  EXPECT_TRUE(m->IsExtendedTextShown());
  EXPECT_EQ(Calls(), "");
  Pass(1.5f, *m);
  EXPECT_FALSE(m->IsExtendedTextShown());
  EXPECT_EQ(Calls(), "gui myExtendedGameText 2 0");
  Pass(1.0f, *m);
  EXPECT_EQ(Calls(), "gui myExtendedGameText 2 0");
}
