// The server's players: event fan-out in slot order with failing receivers
// removed afterwards, the score sheet and statistics, removal and the
// players that left.
#include "zar_playercontainer.h"

#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_testsupport.h"
#include "sycotest.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_recordingplayer.h"
#include "zav_testutil.h"
#include "zavo_statsmanager.h"
#include "zavo_teams.h"
#include "zavo_hull.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
  // A match of 16 recording players, slots 0..7 on the first side and 8..15
  // on the second, all entered and with statistics.
  struct Match
  {
    // myMission is built from a pointer to myStats, and myGame from pointers to myMission and
    // myTeams. Members are initialized in declaration order, so those three must stay declared
    // above myGame. aNumPlayers may be 0, for tests that need only the game, and must not exceed
    // 16, the size of myInterfaces.
    explicit Match(bool aSinglePlayerFlag = false, int aNumPlayers = 16)
      : myMission(&myStats), myGame(&myMission, &myTeams, aSinglePlayerFlag)
    {
      // A dedicated server by default, so that removing slot 0 is no shut-down.
      myGame.myDedicatedServerFlag = true;
      for (int i = 0; i < aNumPlayers; ++i)
      {
        myMission.GetPlayerInfo((uint8_t)i)->SetTeam(i < 8 ? 1 : 2);
        myMission.GetPlayerInfo((uint8_t)i)->SetSpectator(false);
        // The interface comes first because the ZAR_Player record is built on a raw pointer to it.
        // The match keeps owning the interface through its unique_ptr, while the record is handed
        // to the container and not deleted here.
        myInterfaces[i].reset(new ZAR_RecordingPlayer(&myMission, (uint8_t)i, &myTeams, &myLog));
        ZAR_Player* locPlayer = new ZAR_Player(myInterfaces[i].get(), &myGame);
        // Entered-only events such as UnitHealth skip a player without this mark, so most tests
        // below would see no receivers.
        locPlayer->SetEntered(true);
        EXPECT_TRUE(myGame.GetPlayers().AddPlayer(locPlayer));
        // A slot without connected statistics makes GetStatsForPlayer() return null, and several
        // tests dereference its result.
        myGame.GetStatsManager().ConnectPlayer(i, 0);
      }
    }
    ZAR_PlayerContainer& Players() { return myGame.GetPlayers(); }
    // At() is the receiving end, where a test plants failures and reads what was heard. Its
    // interface outlives a removal, so At(5) still works after slot 5 was freed.
    ZAR_RecordingPlayer& At(int aSlot) { return *myInterfaces[aSlot]; }
    // Server() is the server's own record of the slot, used to read marks and scores. It
    // dereferences the lookup, so it must not be called for an empty slot, such as one that
    // CheckPlayerStatus() has just freed.
    ZAR_Player& Server(int aSlot) { return *Players().GetServerPlayer((unsigned)aSlot); }
    // The slots that received anEvent, in the order they received it.
    std::vector<int> Receivers(const std::string& anEvent) const
    {
      // The log is shared by all slots, so it holds the order across players. A slot is listed
      // once per delivery: two events of the same name to slot 2 give {2, 2}, which is why some
      // tests clear myLog between steps.
      std::vector<int> locSlots;
      for (const auto& locEntry : myLog)
        if (locEntry.second == anEvent)
          locSlots.push_back(locEntry.first);
      return locSlots;
    }

    SYCO_MissionStats myStats;
    SYCO_MissionInfo myMission;
    ZAVO_Teams myTeams;
    ZAR_RecordingPlayer::SharedLog myLog;
    std::unique_ptr<ZAR_RecordingPlayer> myInterfaces[16];
    // Members are destroyed in reverse order, so as the last one the game goes first, while the
    // interfaces, the log, the teams and the mission it points to still exist.
    ZAR_Game myGame;
  };

  // The end is exclusive and aSkip is left out: Range(0, 6, 4) gives 0, 1, 2, 3, 5. The default of
  // -1 matches no slot and skips nothing.
  std::vector<int> Range(int aFirst, int anEnd, int aSkip = -1)
  {
    std::vector<int> locSlots;
    for (int i = aFirst; i < anEnd; ++i)
      if (i != aSkip)
        locSlots.push_back(i);
    return locSlots;
  }
}

TEST(ZarPlayerContainer, EventsReachEverySlotInOrder)
{
  std::unique_ptr<Match> m(new Match);
  m->Players().CreateUnitRelation(2, 7, 9);
  m->Players().UnitRemove(7, 0);
  EXPECT_EQ(m->Receivers("CreateUnitRelation"), Range(0, 16));
  EXPECT_EQ(m->Receivers("UnitRemove"), Range(0, 16));
  // Each receiver gets the event's values.
  for (int i = 0; i < 16; ++i)
  {
    // ValuesOf() gives one text per delivery with the arguments separated by blanks, so comparing
    // the whole vector also proves that the event arrived exactly once.
    EXPECT_EQ(m->At(i).ValuesOf("CreateUnitRelation"), std::vector<std::string>{"2 7 9"});
    EXPECT_EQ(m->At(i).ValuesOf("UnitRemove"), std::vector<std::string>{"7 0"});
  }
}

TEST(ZarPlayerContainer, FailingReceiverIsRemovedAfterTheEvent)
{
  std::unique_ptr<Match> m(new Match);
  // An event name in myFailing makes this player answer that event with a failure. The delivery is
  // still recorded, so slot 5 stays in the list of receivers.
  m->At(5).myFailing.insert("UnitHealth");
  sycotest::LogCapture locLog;
  m->Players().UnitHealth(4, 60, 0);
  // The removal names the operation that failed.
  EXPECT_EQ(locLog.CountDebug("called with reason 'UnitHealth() failed'"), 1);
  // Every slot still got the event; slot 5 was told why and is marked.
  EXPECT_EQ(m->Receivers("UnitHealth"), Range(0, 16));
  EXPECT_EQ(m->At(5).Count("PlayerError"), 1);
  EXPECT_TRUE(m->Server(5).IsMarkedForRemoval());
  // Removal takes two steps: a failed answer marks the player at once, and CheckPlayerStatus()
  // frees the slot later. Slots therefore do not change in the middle of an event's round. True
  // means that the match goes on.
  ASSERT_TRUE(m->Players().CheckPlayerStatus());
  EXPECT_EQ(m->Players().GetServerPlayer(5), nullptr);
  EXPECT_EQ(m->Players().GetPlayer(5), nullptr);
  // The rest heard that it left, the removed one too while still present.
  EXPECT_EQ(m->Receivers("PlayerLeavesGame"), Range(0, 16));
  // The first UnitHealth round is still in the log and would be counted together with the next
  // one.
  m->myLog.clear();
  m->Players().UnitHealth(4, 50, 0);
  m->Players().UnitRemove(4, 0);
  EXPECT_EQ(m->Receivers("UnitHealth"), Range(0, 16, 5));
  EXPECT_EQ(m->Receivers("UnitRemove"), Range(0, 16, 5));
}

TEST(ZarPlayerContainer, EventsWithoutReasonIgnoreTheAnswer)
{
  std::unique_ptr<Match> m(new Match);
  // The same setup as with UnitHealth above but the opposite outcome: BlinkUnit passes no reason
  // for a removal, so slot 3 is neither marked nor sent a PlayerError.
  m->At(3).myFailing.insert("BlinkUnit");
  m->Players().BlinkUnit(3, 1, 6.0f, 0.5f);
  EXPECT_FALSE(m->Server(3).IsMarkedForRemoval());
  EXPECT_EQ(m->At(3).Count("PlayerError"), 0);
}

TEST(ZarPlayerContainer, EnteredAndDroppedPlayers)
{
  std::unique_ptr<Match> m(new Match(false, 4));
  // Slots 1 and 2 each fail a different condition: slot 1 is present but not entered, slot 2 is
  // dropped. UnitHealth must skip both, UnitRemove just slot 2, so the two lists tell the two
  // rules apart.
  m->Server(1).SetEntered(false);
  m->Server(2).SetDropped(true);
  m->Players().UnitHealth(1, 10, 0);  // entered players only
  m->Players().UnitRemove(1, 0);      // present players
  EXPECT_EQ(m->Receivers("UnitHealth"), (std::vector<int>{0, 3}));
  EXPECT_EQ(m->Receivers("UnitRemove"), (std::vector<int>{0, 1, 3}));
  // A dropped record is an empty slot for events and GetPlayer, not for the
  // server-player lookups.
  EXPECT_EQ(m->Players().GetPlayer(2), nullptr);
  EXPECT_EQ(m->Players().GetServerPlayer(2), &m->Server(2));
  EXPECT_EQ(m->Players().FindServerPlayer(&m->At(2)), &m->Server(2));
}

TEST(ZarPlayerContainer, LookupsAndBadSlots)
{
  std::unique_ptr<Match> m(new Match(false, 2));
  // The script player has slot 255, outside the 16 normal ones, and gets no shared log. A delivery
  // to it could not show up in Receivers(), so its own Count() is asked further down.
  ZAR_RecordingPlayer locScript(&m->myMission, 255, &m->myTeams, nullptr);
  ZAR_Player* locScriptPlayer = new ZAR_Player(&locScript, &m->myGame);
  m->Players().SetScriptPlayer(locScriptPlayer);
  EXPECT_EQ(m->Players().GetServerPlayer(255), locScriptPlayer);
  EXPECT_EQ(m->Players().FindServerPlayer(&locScript), locScriptPlayer);
  // The bounds worth trying: 16 is the first slot past the end, 254 lies next to the script
  // player's 255, and 1000 does not fit in a byte.
  for (unsigned locSlot : {16u, 17u, 254u, 1000u})
  {
    EXPECT_EQ(m->Players().GetServerPlayer(locSlot), nullptr) << locSlot;
    EXPECT_EQ(m->Players().GetPlayer(locSlot), nullptr) << locSlot;
    EXPECT_FALSE(m->Players().RemovePlayer(locSlot)) << locSlot;
  }
  // With two players in the match, slot 7 is in range but holds nobody, so this is a different
  // refusal from the bad slots above.
  EXPECT_FALSE(m->Players().RemovePlayer(7u));  // empty slot
  // A second record for a taken slot, or one without a slot, is refused.
  ZAR_Player locSecond(&m->At(1), &m->myGame);
  // A refused record is not taken over by the container, so this one and the next can live on the
  // stack.
  EXPECT_FALSE(m->Players().AddPlayer(&locSecond));
  ZAR_Player locScriptSecond(&locScript, &m->myGame);
  EXPECT_FALSE(m->Players().AddPlayer(&locScriptSecond));
  // The script player never receives events.
  m->Players().UnitHealth(2, 20, 0);
  EXPECT_EQ(locScript.Count("UnitHealth"), 0);
  // The counter reads 0 before the first model, yet that model gets id 1 and the counter then
  // stands at 2.
  EXPECT_EQ(m->Players().GetNextGenericModelId(), 0);
  EXPECT_EQ(m->Players().CreateGenericModel("crate.zek", KC_Vector3f(10.0f, 2.0f, -3.5f), 7.25f,
                                            KC_Vector3f(1.0f, 0.0f, 0.0f), nullptr, "drop"),
            1);
  EXPECT_EQ(m->Players().GetNextGenericModelId(), 2);
  EXPECT_EQ(m->Receivers("CreateGenericModelFromScript"), (std::vector<int>{0, 1}));
  // The model carries its values and the id handed out; a missing text
  // goes out empty.
  EXPECT_EQ(m->At(1).ValuesOf("CreateGenericModelFromScript"),
            (std::vector<std::string>{"crate.zek 10 2 -3.5 7.25 1 0 0  drop 1"}));
}

TEST(ZarPlayerContainer, ScoreTotalsAndPenalty)
{
  std::unique_ptr<Match> m(new Match(false, 1));
  ZAR_Player& p = m->Server(0);
  p.AddDamageScore(10.0f);
  p.AddFortificationScore(5.0f);
  p.AddFriendlyFirePenalty(3.0f);
  // The penalty is passed as a positive number and subtracted in the total: 10 + 5 - 3 = 12.
  EXPECT_EQ(p.GetTotalScore(), 12);
  // Truncated, not rounded.
  p.AddRepairScore(0.9f);
  // The sum is now 12.9, which rounding would turn into 13.
  EXPECT_EQ(p.GetTotalScore(), 12);
}

TEST(ZarPlayerContainer, HonorsAreBookedUpToTheCap)
{
  const struct
  {
    // The columns are the honors held before, the cap, the change asked for, what the statistics
    // book as earned and what the player holds afterwards. With 90 held and a cap of 100, a gain
    // of 50 is cut to 10, and the statistics book those 10, not 50. A cap of -1 means none, so all
    // 50 count.
    float myHonors, myCap, myAmount, myEarned, myNewHonors;
  } locCases[] = {
    {90.0f, 100.0f, 50.0f, 10.0f, 100.0f},
    {90.0f, -1.0f, 50.0f, 50.0f, 140.0f},
    {10.0f, 100.0f, 20.0f, 20.0f, 30.0f},
    {10.0f, 100.0f, -5.0f, 0.0f, 5.0f},  // a loss books nothing
  };
  for (const auto& c : locCases)
  {
    std::unique_ptr<Match> m(new Match(false, 1));
    // The third value of SetAP() is the stock of honors that GetTAPoints() reads back below. Stock
    // and cap must both be set before the change is made.
    m->At(0).SetAP(0, 0, c.myHonors);
    m->At(0).SetTACap(c.myCap);
    m->Server(0).ChangeHonorsWithStats(c.myAmount);
    EXPECT_FLOAT_EQ(m->myGame.GetStatsForPlayer(0)->GetTAPointsEarned(), c.myEarned) << c.myHonors << " " << c.myCap;
    EXPECT_FLOAT_EQ(m->At(0).GetTAPoints(), c.myNewHonors) << c.myHonors << " " << c.myCap;
  }
}

TEST(ZarPlayerContainer, StreaksResetEachOther)
{
  std::unique_ptr<Match> m(new Match(false, 1));
  ZAR_Player& p = m->Server(0);
  for (int i = 0; i < 3; ++i)
    p.IncreaseKillStreak();
  p.IncreaseDeathStreak();
  EXPECT_EQ(p.GetKillStreak(), 0);
  EXPECT_EQ(p.GetDeathStreak(), 1);
  // The statistics keep the longest streak, so the death that set the running kill streak to 0
  // leaves the 3 here untouched.
  EXPECT_EQ(m->myGame.GetStatsForPlayer(0)->GetMaxKillStreak(), 3u);
  EXPECT_EQ(m->myGame.GetStatsForPlayer(0)->GetMaxDeathStreak(), 1u);
}

TEST(ZarPlayerContainer, SlowMotionIsClampedInSinglePlayerOnly)
{
  const struct
  {
    // In single player the scale is clamped to the range 0 to 1: 1.5 becomes 1, -2 becomes 0 and
    // 0.25 stays. In a multiplayer match the request has no effect and the speed remains 1.
    bool mySinglePlayer;
    float myScale, myExpected;
  } locCases[] = {{true, 1.5f, 1.0f}, {true, -2.0f, 0.0f}, {true, 0.25f, 0.25f}, {false, 0.25f, 1.0f}};
  for (const auto& c : locCases)
  {
    std::unique_ptr<Match> m(new Match(c.mySinglePlayer, 0));
    m->myGame.SetSlowMo(c.myScale);
    EXPECT_FLOAT_EQ(m->myGame.GetSlowMo(), c.myExpected) << c.myScale;
  }
}

TEST(ZarPlayerContainer, DamageWithATacticalAidBooksNoPointsAndTypeIndex199)
{
  std::unique_ptr<Match> m(new Match(false, 1));
  // Starting from zero honors, whatever GetTAPoints() shows later was earned by the damage in this
  // test.
  m->At(0).SetAP(0, 0, 0.0f);
  int locRole = m->myMission.GetPlayerInfo(0)->GetRole();
  // The index 3 names a tactical aid. The 40 points then count as damage score, as score with aids
  // and in the cell of type index 199 under the player's role, but bring no honors. An index of
  // -1, as below, stands for damage without an aid.
  m->Players().AddDamageScore(&m->At(0), 40.0f, 3, nullptr, 1.0f);
  const ZAVO_StatsManager::Stats* locStats = m->myGame.GetStatsForPlayer(0);
  EXPECT_FLOAT_EQ(m->At(0).GetTAPoints(), 0.0f);
  EXPECT_FLOAT_EQ(locStats->GetScoreWithTA(), 40.0f);
  EXPECT_FLOAT_EQ(locStats->GetScore(199, locRole, 0), 40.0f);
  EXPECT_FLOAT_EQ(m->Server(0).GetDamageScore(), 40.0f);
  // Without a tactical aid the points are earned.
  m->Players().AddDamageScore(&m->At(0), 10.0f, -1, nullptr, 0.5f);
  // The last argument of the call scales the honors: 10 * 0.5 = 5. The damage score still grows by
  // the full 10.
  EXPECT_FLOAT_EQ(m->At(0).GetTAPoints(), 5.0f);
  EXPECT_FLOAT_EQ(locStats->GetScoreWithTA(), 40.0f);
  // A spectator scores nothing; bad players are refused.
  m->At(0).SetSpectator(true);
  m->Players().AddDamageScore(&m->At(0), 10.0f, -1, nullptr, 1.0f);
  m->Players().AddDamageScore(nullptr, 10.0f, -1, nullptr, 1.0f);
  // 40 with the aid plus 10 without it. The 10 scored as a spectator and the 10 for the null
  // player are missing from the sum.
  EXPECT_FLOAT_EQ(m->Server(0).GetDamageScore(), 50.0f);
}

TEST(ZarPlayerContainer, FriendlyFireRemovesOnlyOnADedicatedServerOverItsLimit)
{
  const struct
  {
    bool myDedicated;
    int myLimit;
    int myTAIndex;
    bool myRemoved;
  } locCases[] = {
    {false, 10, -1, false},  // listen server: never
    {true, -1, -1, false},   // no limit
    {true, 10, -1, true},
    {true, 10, 2, false},    // a tactical aid's friendly fire is no penalty
    {true, 20, -1, false},
  };
  for (const auto& c : locCases)
  {
    std::unique_ptr<Match> m(new Match(false, 2));
    // Both settings must be in place before the score is added, because the limit is checked
    // inside that call: the mark is there as soon as it returns.
    m->myGame.myDedicatedServerFlag = c.myDedicated;
    m->myGame.myFriendlyFireLimit = c.myLimit;
    // The penalty of 15 is over a limit of 10 and under one of 20, so the same score removes the
    // player in one case and keeps him in the other.
    m->Players().AddFriendlyFireScore(&m->At(1), 15.0f, c.myTAIndex);
    EXPECT_EQ(m->Server(1).IsMarkedForRemoval(), c.myRemoved) << c.myDedicated << " " << c.myLimit;
    EXPECT_EQ(m->At(1).Count("ShowSystemMessage"), c.myRemoved ? 1 : 0);
    // A kicked player's statistics went to the list of those who left.
    const ZAVO_StatsManager::Stats* locStats =
      c.myRemoved ? &m->myGame.GetStatsManager().GetArchive()[0] : m->myGame.GetStatsForPlayer(1);
    ASSERT_TRUE(locStats);
    EXPECT_EQ(locStats->HasLeft(), c.myRemoved);
    // The statistics book the friendly fire in all the cases, the aid's too. The player's own
    // penalty, which counts against the limit, stays at 0 for the aid.
    EXPECT_FLOAT_EQ(locStats->GetFriendlyFireScore(), 15.0f);
    EXPECT_FLOAT_EQ(m->Server(1).GetFriendlyFirePenalty(), c.myTAIndex < 0 ? 15.0f : 0.0f);
  }
  // Friendly fire 30, then healing 50: a total of 20.
  std::unique_ptr<Match> m(new Match(false, 1));
  m->Players().AddFriendlyFireScore(&m->At(0), 30.0f, -1);
  m->Players().AddHealingScore(&m->At(0), 50.0f, nullptr, 0.0f);
  EXPECT_EQ(m->Server(0).GetTotalScore(), 20);
}

TEST(ZarPlayerContainer, LeftPlayersAreRecordedOnce)
{
  std::unique_ptr<Match> m(new Match(false, 3));
  // The name is set before the removal because the list of players that left takes name and team
  // when the player is marked. The entry is already there before CheckPlayerStatus() runs.
  m->myMission.GetPlayerInfo(1)->SetName(u"Marek");
  m->Players().RemovePlayer(&m->At(1), true, "test");
  // The player is still in his slot but already marked, so the second call adds no further entry.
  m->Players().RemovePlayer(&m->At(1), true, "test");
  ASSERT_EQ(m->Players().GetLeftPlayers().Count(), 1);
  EXPECT_EQ(std::u16string(m->Players().GetLeftPlayers()[0]->myName), u"Marek");
  EXPECT_EQ(m->Players().GetLeftPlayers()[0]->myTeam, 1);
  // A quiet removal tells the player nothing; the slot goes on the next check.
  EXPECT_EQ(m->At(1).Count("PlayerError"), 0);
  EXPECT_TRUE(m->Players().CheckPlayerStatus());
  EXPECT_EQ(m->Players().GetServerPlayer(1), nullptr);
  // A long name is cut to 24 characters.
  m->myMission.GetPlayerInfo(2)->SetName(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  // The name has 30 characters. The first 24 run from A to X, so Y, Z and the four digits are
  // lost.
  m->Players().RemovePlayer(&m->At(2), true, "test");
  ASSERT_EQ(m->Players().GetLeftPlayers().Count(), 2);
  EXPECT_EQ(std::u16string(m->Players().GetLeftPlayers()[1]->myName), u"ABCDEFGHIJKLMNOPQRSTUVWX");
}

TEST(ZarPlayerContainer, LocalPlayerLeavingShutsAListenServerDown)
{
  std::unique_ptr<Match> m(new Match(false, 2));
  // Match sets up a dedicated server, where slot 0 is a player like the others. On a listen server
  // slot 0 is the local player, and his leaving ends the server.
  m->myGame.myDedicatedServerFlag = false;
  m->Players().RemovePlayer(&m->At(1), false, "test");
  EXPECT_FALSE(m->myGame.myShuttingDownFlag);
  m->Players().RemovePlayer(&m->At(0), false, "test");
  // The flag goes up in RemovePlayer() itself, without waiting for the next CheckPlayerStatus().
  EXPECT_TRUE(m->myGame.myShuttingDownFlag);
}

TEST(ZarPlayerContainer, BotLeavingASinglePlayerMatchEndsIt)
{
  std::unique_ptr<Match> m(new Match(true, 2));
  m->myMission.GetPlayerInfo(1)->myPlayerType = SYCO_PlayerInfo::PLAYER_AI;
  m->Players().RemovePlayer(&m->At(1), false, "test");
  // False is the sign that the match is over. The same kind of removal in a multiplayer match
  // leaves the result true.
  EXPECT_FALSE(m->Players().CheckPlayerStatus());
}

TEST(ZarPlayerContainer, TickSpeedGoesToTheSidesAndTeamlessSpectators)
{
  std::unique_ptr<Match> m(new Match(false, 4));
  // Slots 0 and 1 stay on the first side. Slot 2 belongs to a team that is neither side and is no
  // spectator, so it is left out; slot 3 has no team but watches, so it is included.
  m->myMission.GetPlayerInfo(2)->SetTeam(5);  // neither side
  m->myMission.GetPlayerInfo(3)->SetTeam(0);
  m->At(3).SetSpectator(true);
  m->Players().UpdateTick(1, 2);
  m->Players().UpdateDominationBalance(0.5f, 0.5f);
  EXPECT_EQ(m->Receivers("UpdateTickSpeed"), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(m->Receivers("UpdateBalanceFactor"), (std::vector<int>{0, 1, 3}));
  m->myLog.clear();
  // With this flag off, UpdateTick() sends nothing at all, not even to the two sides. The log was
  // cleared first so that the earlier round cannot hide that.
  m->myGame.myTickFlag = false;
  m->Players().UpdateTick(1, 2);
  EXPECT_TRUE(m->Receivers("UpdateTickSpeed").empty());
}

TEST(ZarPlayerContainer, LineOfSightCirclesNeedARadius)
{
  std::unique_ptr<Match> m(new Match(false, 0));
  const struct
  {
    float myRadius;
    // -1 marks a refusal, and a refusal uses up no id: the first accepted circle after three
    // refused ones gets 0. NaN is in the table because each ordered comparison with it is false; a
    // check for "radius <= 0" alone would let it through.
    int myId;
  } locCases[] = {{0.0f, -1}, {-3.0f, -1}, {std::nanf(""), -1}, {5.0f, 0}, {0.5f, 1}};
  for (const auto& c : locCases)
    EXPECT_EQ(m->myGame.AddLOSCircle(10.0f, 20.0f, c.myRadius, 1), c.myId) << c.myRadius;
  ASSERT_EQ(m->myGame.GetLOSAreas().Count(), 2);
  EXPECT_FLOAT_EQ(m->myGame.GetLOSAreas()[0].myRadius, 5.0f);
  // Removing an area does not delete it but gives it an expiry time, so the count stays at 2 and
  // the ids, which are also the indices, remain valid. An id that was not handed out is answered
  // with false.
  EXPECT_TRUE(m->myGame.RemoveLOSArea(1, 30.0f));
  EXPECT_FLOAT_EQ(m->myGame.GetLOSAreas()[1].myExpiryTime, 30.0f);
  EXPECT_FALSE(m->myGame.RemoveLOSArea(7, 30.0f));
  EXPECT_EQ(m->myGame.GetLOSAreas().Count(), 2);
}

TEST(ZarPlayerContainer, LineOfSightAreasReachThePlayersOfTheirTeam)
{
  std::unique_ptr<Match> m(new Match);
  // A clock other than zero lets the test tell the time left from the absolute expiry time: 12.5 -
  // 10 = 2.5 for the second area.
  m->myGame.SetTime(10.0f);
  // A failing answer removes no one: these events name no reason.
  m->At(3).myFailing.insert("AddLOSArea");
  m->At(3).myFailing.insert("RemoveLOSArea");
  EXPECT_EQ(m->myGame.AddLOSCircle(10.0f, 20.0f, 5.0f, 1), 0);
  EXPECT_EQ(m->myGame.AddLOSCircle(10.0f, 20.0f, 5.0f, 0), 1);
  EXPECT_EQ(m->myGame.AddLOSCircle(10.0f, 20.0f, 0.0f, 2), -1);  // refused: told to no one
  // Two rounds follow each other in the log: the circle of team 1 reaches slots 0 to 7, then the
  // one of team 0 reaches all 16. The refused third circle adds nothing.
  std::vector<int> locExpected = Range(0, 8);
  const std::vector<int> locAll = Range(0, 16);
  locExpected.insert(locExpected.end(), locAll.begin(), locAll.end());
  EXPECT_EQ(m->Receivers("AddLOSArea"), locExpected);
  // The texts read id, shape, team. Slot 2 is on team 1 and hears both circles; slot 12 on team 2
  // hears just the one with id 1, which belongs to no single team.
  EXPECT_EQ(m->At(2).ValuesOf("AddLOSArea"), (std::vector<std::string>{"0 1 1", "1 1 0"}));
  EXPECT_EQ(m->At(12).ValuesOf("AddLOSArea"), (std::vector<std::string>{"1 1 0"}));
  // The end goes out with the time left: 30 - 10.
  EXPECT_TRUE(m->myGame.RemoveLOSArea(0, 30.0f));
  EXPECT_TRUE(m->myGame.RemoveLOSArea(1, 12.5f));
  EXPECT_FALSE(m->myGame.RemoveLOSArea(5, 12.5f));
  locExpected = Range(0, 8);
  locExpected.insert(locExpected.end(), locAll.begin(), locAll.end());
  EXPECT_EQ(m->Receivers("RemoveLOSArea"), locExpected);
  EXPECT_EQ(m->At(7).ValuesOf("RemoveLOSArea"), (std::vector<std::string>{"0 20", "1 2.5"}));
  EXPECT_FALSE(m->Server(3).IsMarkedForRemoval());
  EXPECT_EQ(m->At(3).Count("PlayerError"), 0);
}

namespace
{
  // The bot players' container as the player container sees it: what it
  // was asked and told, in order.
  struct RecordingBots : ZAR_BotPlayers
  {
    bool IsBotBeingRemoved(unsigned aSlot) override
    {
      myCalls.push_back("asked " + std::to_string(aSlot));
      // The test decides the answer through myLeavingBots. The question is noted first, so that a
      // call shows up whatever the answer is.
      return myLeavingBots.count(aSlot) > 0;
    }
    void ConnectBotIfApplicable(int aTeam, int aPlayerKind) override
    {
      myCalls.push_back("connect " + std::to_string(aTeam) + " " + std::to_string(aPlayerKind));
    }
    void OnPlayerRemoved(unsigned aSlot) override { myCalls.push_back("player " + std::to_string(aSlot)); }
    void OnUnitRemoved(uint16_t aUnitId) override { myCalls.push_back("unit " + std::to_string(aUnitId)); }
    bool PlaceFormation(int, const KC_Vector3f&, float, float, KC_Vector3f*, const int*, float) override
    {
      // Noted like the other calls, so that an unexpected request would make the comparison of
      // myCalls fail. The output array is left untouched, in keeping with the answer false.
      myCalls.push_back("formation");
      return false;
    }
    std::vector<std::string> myCalls;
    std::set<unsigned> myLeavingBots;
  };
}

TEST(ZarPlayerContainer, ABotMayTakeTheSlotAPlayerLeftFree)
{
  std::unique_ptr<Match> m(new Match);
  RecordingBots locBots;
  // Slot 9 is made a bot in the mission info as well as listed here as leaving, so the container
  // finds a bot whose removal is already under way.
  locBots.myLeavingBots.insert(9);
  m->myMission.GetPlayerInfo(9)->myPlayerType = SYCO_PlayerInfo::PLAYER_AI;
  m->Players().SetBotPlayers(&locBots);
  // A human of team 1 leaves: a bot may take the slot; a bot on its way out does not call for one.
  m->Players().RemovePlayer(&m->At(3), true, "left");
  m->Players().RemovePlayer(&m->At(9), true, "bot leaves");
  ASSERT_TRUE(m->Players().CheckPlayerStatus());
  m->Players().UnitRemove(7, 0);
  // The first three entries come from marking: slot 3 is asked about and a bot called for its team
  // 1, slot 9 is only asked about. "player 3" and "player 9" follow when CheckPlayerStatus() frees
  // the slots, and "unit 7" comes from UnitRemove().
  EXPECT_EQ(locBots.myCalls, (std::vector<std::string>{"asked 3", "connect 1 0", "asked 9", "player 3", "player 9",
                                                       "unit 7"}));
  // A match that is shutting down asks nothing and calls for no bot.
  locBots.myCalls.clear();
  m->myGame.myShuttingDownFlag = true;
  m->Players().RemovePlayer(&m->At(4), true, "left");
  EXPECT_EQ(locBots.myCalls, std::vector<std::string>{});
  // Without a bot container the removal goes on alone.
  m->myGame.myShuttingDownFlag = false;
  m->Players().SetBotPlayers(nullptr);
  m->Players().RemovePlayer(&m->At(5), true, "left");
  ASSERT_TRUE(m->Players().CheckPlayerStatus());
  EXPECT_EQ(m->Players().GetPlayer(5), nullptr);
}

TEST(ZarPlayerContainer, TheLocalPlayerLeavingAListenServerCallsForNoBot)
{
  std::unique_ptr<Match> m(new Match);
  m->myGame.myDedicatedServerFlag = false;
  RecordingBots locBots;
  m->Players().SetBotPlayers(&locBots);
  m->Players().RemovePlayer(&m->At(0), true, "left");
  EXPECT_TRUE(m->myGame.myShuttingDownFlag);
  // Not even "asked 0" may appear: the shutdown flag has to be up before the bots are consulted.
  // In the other order a bot could be called into a server that is closing.
  EXPECT_EQ(locBots.myCalls, std::vector<std::string>{});
}

TEST(ZarPlayerContainer, LeavingPlayersCoreSystemsSpawnersAndTeamRecords)
{
  std::unique_ptr<Match> m(new Match);
  // Every present player hears who left and when the player was marked.
  m->myGame.SetTime(12.5f);
  m->Players().RemovePlayer(&m->At(6), true, "left");
  ASSERT_TRUE(m->Players().CheckPlayerStatus());
  EXPECT_EQ(m->At(2).ValuesOf("PlayerLeavesGame"), (std::vector<std::string>{"6 12.5"}));
  m->Server(4).SetEntered(false);
  // This event is for entered players, so slot 4 is missing next to the freed slot 6.
  // RemoveAllSpawners further down goes to the present players, and there slot 4 is back in the
  // list.
  m->Players().SetCoreSystemState(3, 1);
  EXPECT_EQ(m->Receivers("SetCoreSystemState"), (std::vector<int>{0, 1, 2, 3, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(m->At(9).ValuesOf("SetCoreSystemState"), (std::vector<std::string>{"3 1"}));
  // A player that cannot drop its drop-ships is removed, the others still hear it.
  m->At(1).myFailing.insert("RemoveAllSpawners");
  sycotest::LogCapture locLog;
  // The call still answers true although slot 1 fails; the failure shows in the mark and in the
  // debug line.
  EXPECT_TRUE(m->Players().CancelAllSpawners());
  EXPECT_EQ(m->Receivers("RemoveAllSpawners"), Range(0, 16, 6));
  EXPECT_EQ(locLog.CountDebug("called with reason 'ZAR_PlayerContainer::CancelAllSpawners() failed'"), 1);
  EXPECT_TRUE(m->Server(1).IsMarkedForRemoval());
  // Bad indices and slots are refused, not read.
  EXPECT_EQ(m->Players().GetTeamDescription(-1), nullptr);
  // The number of descriptions is the first index past the end, so together with -1 both bounds
  // are tried.
  EXPECT_EQ(m->Players().GetTeamDescription(m->myTeams.GetNumDescriptions()), nullptr);
  const KC_Vector3f locNowhere = m->Players().GetStartingPosition(1, 16);
  EXPECT_FLOAT_EQ(locNowhere.x, 0.0f);
  EXPECT_EQ(locLog.CountErrors("no starting position for slot 16"), 1);
}

TEST(ZarPlayerContainer, FinalScoresSumTheRoundedRoleCellsAndLeaveTheTacticalAidsOutOfTheUnitDamage)
{
  std::unique_ptr<Match> m(new Match(false, 3));
  m->myMission.GetPlayerInfo(1)->SetRole(2);
  ZAVO_StatsManager::Stats* s = m->myGame.GetStatsForPlayer(1);
  ASSERT_NE(s, nullptr);
  // Role 1: 2.7 + 3.6 round down to 2 + 3; role 3: 4.2 gives 4; role 6 is no
  // role of the four and there is no multiplayer role.
  s->AddScore(5, 1, 0, 2.7f);
  s->AddScore(6, 1, 1, 3.6f);
  s->AddScore(7, 3, 2, 4.2f);
  s->AddScore(8, 6, 0, 50.0f);
  s->AddScoreWithTA(12.5f);
  // The unit damage sent at the end is the damage score less the score with tactical aids: 40 -
  // 12.5 = 27.5, cut to 27. The aids' part goes out separately as 12.
  m->Server(1).AddDamageScore(40.0f);
  m->Server(1).AddRepairScore(7.9f);
  m->Server(1).AddCapturingScore(3.0f);
  m->Players().SendScoreAtGameEnd(2);
  EXPECT_EQ(m->At(0).Count("SetScoreAtGameEnd"), 0);
  // For slot 1 the text starts with slot 1, role 2 and the total 9, then capturing 3. Repair shows
  // as 7, cut from 7.9, and the pair 27 and 12 splits the damage. The last four numbers are the
  // cells of roles 0 to 3: 0, 5, 0, 4. Their sum is the 9 at the front; the 50 of role 6 enters
  // neither.
  EXPECT_EQ(m->At(2).ValuesOf("SetScoreAtGameEnd"),
            (std::vector<std::string>{"0 0 0 0 0 0 0 0 0 0 0 0 0 0", "1 2 9 3 0 0 7 0 27 12 0 5 0 4",
                                      "2 0 0 0 0 0 0 0 0 0 0 0 0 0"}));
  m->Players().SendScoreAtGameEnd(-1);
  // The three leading 2s are the earlier call for slot 2 alone, one delivery per player's record.
  // With -1 the records go out one after another, each to slots 0, 1 and 2 before the next one
  // starts.
  EXPECT_EQ(m->Receivers("SetScoreAtGameEnd"), (std::vector<int>{2, 2, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}));
  sycotest::LogCapture locLog;
  m->Players().SendScoreAtGameEnd(16);
  EXPECT_EQ(locLog.CountErrors("no player slot 16"), 1);
}

TEST(ZarPlayerContainer, ScriptEventsCarryTheirNameAndValueToEnteredPlayers)
{
  std::unique_ptr<Match> m(new Match);
  m->Server(4).SetEntered(false);
  // The answers are ignored: a failing player stays.
  m->At(3).myFailing.insert("AddScriptEvent");
  m->Players().AddScriptEvent(2, "OnBridgeBlown", 7);
  m->Players().AddScriptEvent(3, "OnBridgeBlown", 8);
  // None of these can receive: slot 4 has not entered, 16 is past the end, 255 is the script
  // player's number, and 0xFFFFFFFF is what -1 becomes as a 32-bit unsigned value.
  for (unsigned locSlot : {4u, 16u, 255u, 0xFFFFFFFFu})
    m->Players().AddScriptEvent(locSlot, "OnBridgeBlown", 9);
  EXPECT_EQ(m->Receivers("AddScriptEvent"), (std::vector<int>{2, 3}));
  EXPECT_EQ(m->At(2).ValuesOf("AddScriptEvent"), (std::vector<std::string>{"OnBridgeBlown 7"}));
  m->myLog.clear();
  m->Players().AddScriptEventAll("OnWave", -1);
  EXPECT_EQ(m->Receivers("AddScriptEvent"), Range(0, 16, 4));
  EXPECT_EQ(m->At(15).ValuesOf("AddScriptEvent"), (std::vector<std::string>{"OnWave -1"}));
  EXPECT_FALSE(m->Server(3).IsMarkedForRemoval());
  // An event without a name reaches no one.
  m->myLog.clear();
  sycotest::LogCapture locLog;
  m->Players().AddScriptEvent(2, nullptr, 1);
  m->Players().AddScriptEventAll(nullptr, 1);
  EXPECT_TRUE(m->Receivers("AddScriptEvent").empty());
  EXPECT_EQ(locLog.CountErrors("refused an event without a name"), 2);
}

TEST(ZarPlayerContainer, LineOfSightRectanglesFromTwoCornersAndATurn)
{
  std::unique_ptr<Match> m(new Match);
  // Corners, turn, and the record's near-edge middle, width and length as
  // los_rectangle_model.py gives them.
  const struct
  {
    float myX1, myZ1, myX2, myZ2, myAngle;
    // With no turn the width runs along x and the length along z: corners (10, 20) and (40, 70)
    // give 30 by 50, and the middle of the near edge is (25, 20). Swapping the corners changes
    // nothing. After a quarter turn the length runs along x, so (0, 0) and (30, 10) give width 10,
    // length 30 and the near edge's middle at (0, 5).
    float myCentreX, myCentreZ, myWidth, myLength;
  } locCases[] = {
    {10.0f, 20.0f, 40.0f, 70.0f, 0.0f, 25.00000f, 20.00000f, 30.00000f, 50.00000f},
    {40.0f, 70.0f, 10.0f, 20.0f, 0.0f, 25.00000f, 20.00000f, 30.00000f, 50.00000f},
    {-5.0f, 8.0f, 15.0f, -12.0f, 0.0f, 5.00000f, -12.00000f, 20.00000f, 20.00000f},
    {0.0f, 0.0f, 30.0f, 10.0f, 1.5707963267948966f, 0.00000f, 5.00000f, 10.00000f, 30.00000f},
    {100.0f, 100.0f, 130.0f, 140.0f, 0.5f, 103.13756f, 98.28594f, 7.15046f, 49.48607f},
    {100.0f, 100.0f, 130.0f, 140.0f, -1.25f, 122.52386f, 117.50002f, 47.41906f, 15.85664f},
    {12.0f, -3.0f, -7.5f, 22.0f, 2.75f, -3.57986f, 23.61870f, 8.48237f, 30.54995f},
    {50.0f, 50.0f, 50.0f, 50.0f, 0.3f, 50.00000f, 50.00000f, 0.00000f, 0.00000f},
  };
  // Ids are handed out from 0 without gaps, so this one counter serves as the expected id and as
  // the index into the areas.
  int locId = 0;
  for (const auto& c : locCases)
  {
    ASSERT_EQ(m->myGame.AddLOSRectangle(c.myX1, c.myZ1, c.myX2, c.myZ2, c.myAngle, 0), locId);
    const SYCO_LOSArea& a = m->myGame.GetLOSAreas()[locId];
    EXPECT_EQ(a.myShape, (int)SYCO_LOSArea::SHAPE_RECTANGLE);
    // The table is rounded to five decimals and the values pass through float arithmetic with a
    // turn, hence a tolerance. The angle is stored as given and is compared more tightly.
    EXPECT_NEAR(a.myCentreX, c.myCentreX, 1e-3f) << locId;
    EXPECT_NEAR(a.myCentreZ, c.myCentreZ, 1e-3f) << locId;
    EXPECT_NEAR(a.myWidth, c.myWidth, 1e-3f) << locId;
    EXPECT_NEAR(a.myLength, c.myLength, 1e-3f) << locId;
    EXPECT_FLOAT_EQ(a.myAngle, c.myAngle);
    // The fog of war's test finds the middle between the corners inside and
    // a point past either corner along the diagonal outside.
    const float locMidX = 0.5f * (c.myX1 + c.myX2), locMidZ = 0.5f * (c.myZ1 + c.myZ2);
    // The case with two equal corners is accepted and gets an id, but has width and length 0, so
    // there is no inside to test.
    if (c.myWidth > 0.0f)
    {
      EXPECT_TRUE(a.Contains(locMidX, locMidZ)) << locId;
      // The point lies a tenth of the half diagonal beyond the corner. For the first case the
      // middle is (25, 45), so the corner (10, 20) moves out to (8.5, 17.5).
      EXPECT_FALSE(a.Contains(c.myX1 + 0.1f * (c.myX1 - locMidX), c.myZ1 + 0.1f * (c.myZ1 - locMidZ))) << locId;
      EXPECT_FALSE(a.Contains(c.myX2 + 0.1f * (c.myX2 - locMidX), c.myZ2 + 0.1f * (c.myZ2 - locMidZ))) << locId;
    }
    ++locId;
  }
  // Every player hears of each rectangle: "id shape team".
  EXPECT_EQ(m->At(9).ValuesOf("AddLOSArea").size(), sizeof(locCases) / sizeof(locCases[0]));
  EXPECT_EQ(m->At(9).ValuesOf("AddLOSArea")[0], "0 2 0");
  // Corners or a turn that are no numbers are refused and use no id.
  sycotest::LogCapture locLog;
  const float locNaN = std::nanf("");
  const float locInfinity = INFINITY;
  EXPECT_EQ(m->myGame.AddLOSRectangle(locNaN, 0.0f, 1.0f, 1.0f, 0.0f, 0), -1);
  EXPECT_EQ(m->myGame.AddLOSRectangle(0.0f, 0.0f, locInfinity, 1.0f, 0.0f, 0), -1);
  EXPECT_EQ(m->myGame.AddLOSRectangle(0.0f, 0.0f, 1.0f, 1.0f, locNaN, 1), -1);
  EXPECT_EQ(locLog.CountErrors("refused a rectangle"), 3);
  EXPECT_EQ(m->myGame.GetLOSAreas().Count(), locId);
  // The next valid rectangle gets the id right after the last accepted one, so the three refusals
  // left no gap.
  EXPECT_EQ(m->myGame.AddLOSRectangle(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1), locId);
}

TEST(ZarPlayerContainer, ALeavingPlayerIsDisconnectedArchivedWithItsLeaveTimeAndFreesItsLeadSlot)
{
  std::unique_ptr<Match> m(new Match);
  // Three team descriptions: no team, the first side, the second side.
  ZavTempDir locDir;
  const std::string locTypes = locDir.File("teams.velmtype");
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Team\n{\nTEXT myIconPrefab <empty>\n}\nSCRIPTCLASS TeamList\n{\nTeam\n}\n"));
  // The document includes the type file by its path, so that file has to be written first.
  // Create() then loads the document, and its member myTeams is what Init() reads the descriptions
  // from.
  const std::string locZek = SycoMakeZek(locDir.Path(), "teams",
                                         "INCLUDE " + locTypes + "\nTeamList myTeams\n{\n\tTeam none\n\t{\n\t}\n"
                                         "\tTeam first\n\t{\n\t}\n\tTeam second\n\t{\n\t}\n}\n");
  ASSERT_FALSE(locZek.empty());
  std::unique_ptr<Zek> locDocument(Zek::Create(locZek.c_str(), false));
  ASSERT_TRUE(locDocument);
  ASSERT_TRUE(m->myTeams.Init(locDocument->GetMember("myTeams")));
  ASSERT_EQ(m->myTeams.GetNumDescriptions(), 3);
  // -1 stands for no lead. Init() leaves it so, and a lead that leaves sets it back to this value.
  EXPECT_EQ(m->myTeams.GetDescription(1)->myLeadSlot, -1);
  m->myTeams.GetDescription(1)->myLeadSlot = 3;
  m->myTeams.GetDescription(2)->myLeadSlot = 9;
  // The flag is raised for all slots so that the test can see it cleared for the two that leave
  // and kept for slot 4, which stays.
  for (int i = 0; i < 16; ++i)
    m->myMission.GetPlayerInfo((uint8_t)i)->mySecondFlag = 1;
  // One kill makes the record recognizable: it must turn up in the archive with the count intact,
  // which shows that the statistics move there and do not start afresh.
  m->myGame.GetStatsForPlayer(3)->AddUnitKilled();
  ZAVO_StatsManager& locStats = m->myGame.GetStatsManager();
  ASSERT_EQ(locStats.GetArchive().Count(), 0);

  // The lead of the first side and a player of the second side who leads
  // nothing leave at 42.5 s and 50 s.
  m->myGame.SetTime(42.5f);
  m->Players().RemovePlayer(&m->At(3), true, "left");
  m->myGame.SetTime(50.0f);
  m->Players().RemovePlayer(&m->At(10), true, "left");
  EXPECT_EQ(m->myMission.GetPlayerInfo(3)->mySecondFlag, 0);
  EXPECT_EQ(m->myMission.GetPlayerInfo(10)->mySecondFlag, 0);
  EXPECT_EQ(m->myMission.GetPlayerInfo(4)->mySecondFlag, 1);
  EXPECT_EQ(m->myTeams.GetDescription(1)->myLeadSlot, -1);
  EXPECT_EQ(m->myTeams.GetDescription(2)->myLeadSlot, 9);
  // The statistics went to the archive, marked as left at their times; the
  // slots' own records are disconnected and nothing more is booked there.
  ASSERT_EQ(locStats.GetArchive().Count(), 2);
  const ZAVO_StatsManager::Stats& locFirst = locStats.GetArchive()[0];
  EXPECT_FALSE(locFirst.IsActive());
  EXPECT_TRUE(locFirst.HasLeft());
  EXPECT_FLOAT_EQ(locFirst.GetLeaveTime(), 42.5f);
  EXPECT_EQ(locFirst.GetNumKills(), 1u);
  EXPECT_FLOAT_EQ(locStats.GetArchive()[1].GetLeaveTime(), 50.0f);
  EXPECT_EQ(m->myGame.GetStatsForPlayer(3), nullptr);
  EXPECT_FALSE(locStats.GetStats()[4].HasLeft());
  // The players that stay hear of both and the slots are freed.
  ASSERT_TRUE(m->Players().CheckPlayerStatus());
  // Both messages go out in the same status check at 50 s, yet each carries the time of its own
  // marking, 42.5 and 50.
  EXPECT_EQ(m->At(0).ValuesOf("PlayerLeavesGame"), (std::vector<std::string>{"3 42.5", "10 50"}));
  EXPECT_EQ(m->Players().GetPlayer(3), nullptr);
  // A player who leads the side it left, marked a second time, changes nothing.
  m->myTeams.GetDescription(2)->myLeadSlot = 11;
  m->Players().RemovePlayer(&m->At(11), true, "left");
  m->Players().RemovePlayer(&m->At(11), true, "again");
  EXPECT_EQ(m->myTeams.GetDescription(2)->myLeadSlot, -1);
  // Slots 3, 10 and 11, the last one once in spite of the two calls.
  EXPECT_EQ(locStats.GetArchive().Count(), 3);
}

TEST(ZarPlayerContainer, ZoneBuildingRelationAmmoAndBridgeEventsReachTheirReceivers)
{
  std::unique_ptr<Match> m(new Match(false, 6));
  m->Server(4).SetEntered(false);
  // Each event: what it does, its name, the slots that hear it (with slot 4
  // present but not entered) and the reason a failing receiver is removed
  // with (none: the answer is ignored).
  const struct
  {
    std::function<void(ZAR_PlayerContainer&)> myCall;
    const char* myEvent;
    const char* myValues;
    bool myEnteredOnly;
    // The reason is the text of the debug line written on removal, and it need not match the
    // event's name: both ways of destroying building relations give "DestroyBuildingRelations()
    // failed".
    const char* myReason;
  } locCases[] = {
    {[](ZAR_PlayerContainer& p) { p.AddDeploymentZone("north"); }, "AddDeploymentZone", "north", false,
     "AddDeploymentZone() failed"},
    {[](ZAR_PlayerContainer& p) { p.RemoveDeploymentZone("north"); }, "RemoveDeploymentZone", "north", false,
     "RemoveDeploymentZone() failed"},
    {[](ZAR_PlayerContainer& p) { p.AddDeploymentZoneToTeam("ridge", 2); }, "AddDeploymentZoneToTeam", "ridge 2",
     false, "AddDeploymentZoneToTeam() failed"},
    {[](ZAR_PlayerContainer& p) { p.RemoveDeploymentZoneFromTeam("ridge", 2); }, "RemoveDeploymentZoneFromTeam",
     "ridge 2", false, "RemoveDeploymentZoneFromTeam() failed"},
    {[](ZAR_PlayerContainer& p) { p.CreateBuildingRelation(1, 7, 90001); }, "CreateBuildingRelation", "1 7 90001",
     false, "CreateBuildingRelation() failed"},
    {[](ZAR_PlayerContainer& p) { p.DestroyBuildingRelations(1, 512, 0); }, "DestroyBuildingRelations", "1 512 0",
     false, "DestroyBuildingRelations() failed"},
    {[](ZAR_PlayerContainer& p) { p.DestroyBuildingRelationsOfUnit(7); }, "DestroyBuildingRelations_Unit", "7", false,
     "DestroyBuildingRelations() failed"},
    {[](ZAR_PlayerContainer& p) { p.SetShooterAmmoType(3, 1, 2); }, "SetShooterAmmoType", "3 1 2", true,
     "SetShooterAmmoType() failed"},
    {[](ZAR_PlayerContainer& p) { EXPECT_TRUE(p.BridgeLayerWillRemoveBridge(11)); }, "BridgeLayerWillRemoveBridge",
     "11", true, nullptr},
  };
  for (const auto& c : locCases)
  {
    // Each case runs in a match of its own, so a marked slot 2 or a line in the log cannot carry
    // over into the next case.
    std::unique_ptr<Match> n(new Match(false, 6));
    n->Server(4).SetEntered(false);
    n->At(2).myFailing.insert(c.myEvent);
    sycotest::LogCapture locLog;
    c.myCall(n->Players());
    EXPECT_EQ(n->Receivers(c.myEvent), c.myEnteredOnly ? Range(0, 6, 4) : Range(0, 6)) << c.myEvent;
    // Slot 5 comes after the failing slot 2, so this also shows that a failure does not cut the
    // round short.
    EXPECT_EQ(n->At(5).ValuesOf(c.myEvent), (std::vector<std::string>{c.myValues})) << c.myEvent;
    // The bridge event has no reason: its call answers true and slot 2 stays, although it failed.
    // In all other cases here the failure marks the slot.
    EXPECT_EQ(n->Server(2).IsMarkedForRemoval(), c.myReason != nullptr) << c.myEvent;
    if (c.myReason)
    {
      EXPECT_EQ(locLog.CountDebug(std::string("called with reason '") + c.myReason + "'"), 1) << c.myEvent;
    }
  }
  // Zones without a name reach no one.
  sycotest::LogCapture locLog;
  m->Players().AddDeploymentZone(nullptr);
  m->Players().RemoveDeploymentZoneFromTeam(nullptr, 1);
  EXPECT_TRUE(m->Receivers("AddDeploymentZone").empty());
  EXPECT_TRUE(m->Receivers("RemoveDeploymentZoneFromTeam").empty());
  EXPECT_EQ(locLog.CountErrors("refused a zone without a name"), 2);
}

TEST(ZarPlayerContainer, DropWarningsGoToTheTeamToAllWhenShownAndToSpectatorsOfEveryTeam)
{
  // Slots 0..7 on team 1, 8..15 on team 2; slot 3 not entered; slot 9 a
  // spectator watching every team, slot 10 one watching its own.
  std::unique_ptr<Match> m(new Match);
  m->Server(3).SetEntered(false);
  m->myMission.GetPlayerInfo(9)->SetSpectator(true);
  m->myMission.GetPlayerInfo(9)->SetSpectatorViewMode(2);
  m->myMission.GetPlayerInfo(10)->SetSpectator(true);
  m->myMission.GetPlayerInfo(10)->SetSpectatorViewMode(1);
  m->At(1).myFailing.insert("SpawnerDeployed");
  sycotest::LogCapture locLog;
  EXPECT_TRUE(m->Players().SetDropImminent(4, 1, 12, KC_Vector3f(100.0f, 5.0f, 200.0f), 30.5f));
  // The team is slots 0 to 7 less slot 3, and slot 9 is added as a spectator of all teams. Slot 10
  // also watches, but only its own team 2, so a drop of team 1 is not shown to it. Slot 1 is
  // listed because its failure comes after the delivery.
  EXPECT_EQ(m->Receivers("SpawnerDeployed"), (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 9}));
  EXPECT_EQ(m->At(9).ValuesOf("SpawnerDeployed"), (std::vector<std::string>{"4 1 12 100 5 200 30.5 0"}));
  EXPECT_TRUE(m->Server(1).IsMarkedForRemoval());
  EXPECT_EQ(locLog.CountDebug("called with reason 'SetDropImminent() failed'"), 1);
  // Shown to all: every entered player.
  m->myLog.clear();
  m->Players().SetShowAllDrops(true);
  EXPECT_TRUE(m->Players().SetDropImminent(2, 2, 3, KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f));
  // The warning is for team 2, yet team 1 hears it as well. Slot 1 is marked by now but keeps
  // receiving, since no status check has freed its slot.
  EXPECT_EQ(m->Receivers("SpawnerDeployed"), Range(0, 16, 3));
}

TEST(ZarPlayerContainer, NavigationMeshChangesGoToTheEnteredPlayersThatFollowThem)
{
  std::unique_ptr<Match> m(new Match(false, 5));
  // Slot 3 wants the updates but is taken out of the entered players next, and slots 1 and 4 are
  // entered but do not ask for them. Both conditions must hold, which leaves 0 and 2.
  for (int i : {0, 2, 3})
    m->At(i).myWantsNavMeshUpdatesFlag = true;
  m->Server(3).SetEntered(false);
  m->At(2).myFailing.insert("NavMeshCut");
  ZAVO_Hull locHull;
  locHull.AddPoint(KC_Vector2f(0.0f, 0.0f));
  locHull.AddPoint(KC_Vector2f(10.0f, 0.0f));
  locHull.AddPoint(KC_Vector2f(10.0f, 10.0f));
  m->Players().NavMeshCut(locHull, 1);
  m->Players().NavMeshAdd(locHull, 0);
  EXPECT_EQ(m->Receivers("NavMeshCut"), (std::vector<int>{0, 2}));
  EXPECT_EQ(m->Receivers("NavMeshAdd"), (std::vector<int>{0, 2}));
  // The recording player writes the second argument of the call and then the number of points in
  // the hull, here the 3 added above.
  EXPECT_EQ(m->At(0).ValuesOf("NavMeshCut"), (std::vector<std::string>{"1 3"}));
  EXPECT_EQ(m->At(2).ValuesOf("NavMeshAdd"), (std::vector<std::string>{"0 3"}));
  // The answers are ignored.
  EXPECT_FALSE(m->Server(2).IsMarkedForRemoval());
}

TEST(ZarPlayerContainer, GameModeValuesWinsAndTauntsCarryTheirValues)
{
  std::unique_ptr<Match> m(new Match(false, 4));
  m->At(1).myFailing.insert("SetGameModeData_Int");
  m->At(2).myFailing.insert("SendTATaunt");
  sycotest::LogCapture locLog;
  m->Players().SetGameModeData(2, 2);
  EXPECT_EQ(m->Receivers("SetGameModeData_Int"), Range(0, 4));
  EXPECT_EQ(m->At(3).ValuesOf("SetGameModeData_Int"), (std::vector<std::string>{"2 2"}));
  // Besides the mark, a failure of this event is reported as an error with the values that could
  // not be set.
  EXPECT_EQ(locLog.CountErrors("failed to set game mode data 2 (2)"), 1);
  EXPECT_TRUE(m->Server(1).IsMarkedForRemoval());
  // The taunt manager names the hit player first; receivers hear the user first.
  m->Players().SendTATaunt(&m->At(3), &m->At(0), 17, 2);
  EXPECT_EQ(m->Receivers("SendTATaunt"), Range(0, 4));
  EXPECT_EQ(m->At(1).ValuesOf("SendTATaunt"), (std::vector<std::string>{"0 3 17 2"}));
  EXPECT_TRUE(m->Server(2).IsMarkedForRemoval());
  EXPECT_EQ(locLog.CountDebug("called with reason 'SendTATaunt() failed'"), 1);
  // A taunt needs the player who was hit as well as the one who used the aid. With one of them
  // missing, it is refused with an error.
  m->Players().SendTATaunt(nullptr, &m->At(0), 17, 2);
  EXPECT_EQ(locLog.CountErrors("refused a taunt without both players"), 1);
  m->Players().TeamWins(2, 2);
  EXPECT_EQ(m->At(0).ValuesOf("TeamWins"), (std::vector<std::string>{"2 2"}));
  // Slots 1 and 2 are both marked for removal by now and still hear of the win, because marks take
  // effect only at the next status check.
  EXPECT_EQ(m->Receivers("TeamWins"), Range(0, 4));
}

TEST(ZarPlayerContainer, ProjectileDeployableFortificationAndPointEventsReachTheirReceivers)
{
  // Each event: what it does, the name the players hear, its values as
  // slot 5 hears them, whether only entered players hear it (slot 4 is
  // present but not entered) and the reason a failing receiver (slot 2) is
  // removed with (none: the answer is ignored).
  const KC_Vector3f locFrom(1.5f, 2.0f, -3.0f);
  // The two vectors share no component, so a swap of position and speed, or of two axes, would
  // change the expected texts. The lambdas below capture them by reference, so they must be
  // declared outside the table and live as long as it is used.
  const KC_Vector3f locSpeed(0.0f, 40.0f, 12.5f);
  const struct
  {
    std::function<void(ZAR_PlayerContainer&)> myCall;
    const char* myEvent;
    // Some values change on the way: flags are written as 0 or 1, the name hash 0xBEEF appears as
    // decimal 48879, and a deployable without an owner carries -1 in the owner's place.
    // RemoveDeployable() reaches the players as DeployableDamaged with a closing 0.
    const char* myValues;
    bool myEnteredOnly;
    const char* myReason;
  } locCases[] = {
    {[&](ZAR_PlayerContainer& p) { p.ProjectileBallisticCreate(41, locFrom, locSpeed, 2, 300); },
     "ProjectileBallisticCreate", "41 1.5 2 -3 0 40 12.5 2 300", false, "ProjectileBallisticCreate() failed"},
    {[&](ZAR_PlayerContainer& p) { p.ProjectileStraightCreate(42, locFrom, locSpeed, 0, 7); },
     "ProjectileStraightCreate", "42 1.5 2 -3 0 40 12.5 0 7", false, "ProjectileStraightCreate() failed"},
    {[&](ZAR_PlayerContainer& p) {
       // This overload aims at a point. The next case aims at a unit, and its cast to uint16_t
       // picks the other overload. The players hear two different events, but a failure gives the
       // same reason for both.
       p.ProjectileHomingCreate(43, locFrom, locSpeed, 1, 0.75f, KC_Vector3f(100.0f, 0.0f, 50.0f), 7);
     },
     "ProjectileHomingTargetCreate", "43 1.5 2 -3 0 40 12.5 1 0.75 100 0 50 7", false,
     "ProjectileHomingCreate() failed"},
    {[&](ZAR_PlayerContainer& p) { p.ProjectileHomingCreate(44, locFrom, locSpeed, 1, 0.5f, (uint16_t)511, 7); },
     "ProjectileHomingUnitCreate", "44 1.5 2 -3 0 40 12.5 1 0.5 511 7", false, "ProjectileHomingCreate() failed"},
    {[&](ZAR_PlayerContainer& p) { p.CreateDeployable(9001, nullptr, 77, locFrom, 1.25f, 300); }, "DeployableCreate",
     "9001 -1 77 1.5 2 -3 1.25 300", true, "CreateDeployable() failed"},
    {[](ZAR_PlayerContainer& p) { p.RemoveDeployable(9001, 4); }, "DeployableDamaged", "9001 4 0", true,
     "RemoveDeployable() failed"},
    {[](ZAR_PlayerContainer& p) { p.AddCNMH_Zone(12, 3, 2); }, "AddCNMH_Zone", "12 3 2", false,
     "ZAR_PlayerContainer::AddCNMH_Zone failed"},
    {[](ZAR_PlayerContainer& p) { p.StartCNMH_Timer(3, 1); }, "StartCNMH_Timer", "3 1", false,
     "ZAR_PlayerContainer::StartCNMH_Timer failed"},
    {[](ZAR_PlayerContainer& p) { p.StartCNMH_Arrival(3, 0); }, "StartCNMH_Arrival", "3 0", false,
     "ZAR_PlayerContainer::StartCNMH_Arrival failed"},
    {[](ZAR_PlayerContainer& p) { p.SetCommandPointOwner(5, 2); }, "SetCommandPointOwner", "5 2", true,
     "ZAR_PlayerContainer::SetCommandPointOwner failed"},
    {[&](ZAR_PlayerContainer& p) { p.AddCommandPoint(5, 0xBEEFu, locFrom, 1, true); }, "AddCommandPoint",
     "5 48879 1.5 2 -3 1 1", true, "ZAR_PlayerContainer::AddCommandPoint failed"},
    {[&](ZAR_PlayerContainer& p) { p.AddPerimeterPoint(6, 5, locFrom, 62.5f, 2); }, "AddPerimeterPoint",
     "6 5 1.5 2 -3 62.5 2", true, "ZAR_PlayerContainer::AddPerimeterPoint failed"},
    {[](ZAR_PlayerContainer& p) { p.SetPerimeterPointOwner(6, 1); }, "SetPerimeterPointOwner", "6 1", true,
     "ZAR_PlayerContainer::SetPerimeterPointOwner failed"},
    {[](ZAR_PlayerContainer& p) { p.SetCommandPointActive(5, false); }, "SetCommandPointActive", "5 0", true,
     "ZAR_PlayerContainer::SetCommandPointActive failed"},
    {[](ZAR_PlayerContainer& p) { p.CreateCloud(3, KC_Vector3f(8.0f, 0.0f, 9.0f), 0.5f, 20.0f, 2); }, "CreateCloud",
     "3 8 0 9 0.5 20 2", false, "CreateCloud() failed"},
    {[](ZAR_PlayerContainer& p) { p.BuildingDamaged(70001, 450, 1, 1); }, "BuildingDamaged", "70001 450 1 1", false,
     nullptr},
    {[](ZAR_PlayerContainer& p) { p.BuildingSetSlotState(70001, 4, true, 19); }, "BuildingSetSlotState",
     "70001 4 1 19", false, nullptr},
    {[](ZAR_PlayerContainer& p) { p.PropDamaged(80002, 3, true); }, "PropDamaged", "80002 3 1", false, nullptr},
  };
  for (const auto& c : locCases)
  {
    std::unique_ptr<Match> n(new Match(false, 6));
    n->Server(4).SetEntered(false);
    n->At(2).myFailing.insert(c.myEvent);
    sycotest::LogCapture locLog;
    c.myCall(n->Players());
    EXPECT_EQ(n->Receivers(c.myEvent), c.myEnteredOnly ? Range(0, 6, 4) : Range(0, 6)) << c.myEvent;
    EXPECT_EQ(n->At(5).ValuesOf(c.myEvent), (std::vector<std::string>{c.myValues})) << c.myEvent;
    EXPECT_EQ(n->Server(2).IsMarkedForRemoval(), c.myReason != nullptr) << c.myEvent;
    if (c.myReason)
    {
      EXPECT_EQ(locLog.CountDebug(std::string("called with reason '") + c.myReason + "'"), 1) << c.myEvent;
    }
    // A marked receiver is gone after the status check and hears no more.
    ASSERT_TRUE(n->Players().CheckPlayerStatus());
    // The first round has to go from the log before the same call is repeated on the same match;
    // otherwise its receivers would be counted again.
    n->myLog.clear();
    c.myCall(n->Players());
    // -1 equals no slot, so without a reason slot 2 stays among the expected receivers. With one,
    // an event for entered players leaves 0, 1, 3 and 5.
    const int locGone = c.myReason ? 2 : -1;
    std::vector<int> locExpected;
    for (int i : c.myEnteredOnly ? Range(0, 6, 4) : Range(0, 6))
      if (i != locGone)
        locExpected.push_back(i);
    EXPECT_EQ(n->Receivers(c.myEvent), locExpected) << c.myEvent;
  }
  // A deployable's owner goes out as its record (the recording player
  // writes its team).
  std::unique_ptr<Match> m(new Match(false, 3));
  m->Players().CreateDeployable(9002, m->myMission.GetPlayerInfo(1), 78, locFrom, 0.0f, 150);
  EXPECT_EQ(m->At(0).ValuesOf("DeployableCreate"), (std::vector<std::string>{"9002 1 78 1.5 2 -3 0 150"}));
}

TEST(ZarPlayerContainer, OnlyTheOwnerHearsWhereAUnitMoves)
{
  std::unique_ptr<Match> m(new Match(false, 5));
  m->Server(3).SetEntered(false);
  m->At(4).myFailing.insert("MoverIsMoving");
  sycotest::LogCapture locLog;
  m->Players().MoverIsMoving(17, &m->At(1), KC_Vector3f(250.0f, 4.0f, 125.5f), 1.5f, 1);
  EXPECT_EQ(m->Receivers("MoverIsMoving"), (std::vector<int>{0, 1, 2, 4}));
  EXPECT_EQ(m->At(1).ValuesOf("MoverIsMoving"), (std::vector<std::string>{"17 250 4 125.5 1.5 1"}));
  // The other players still learn that unit 17 moves, and the last two values are the same as the
  // owner's. Only the destination is replaced by zeros.
  for (int i : {0, 2, 4})
    EXPECT_EQ(m->At(i).ValuesOf("MoverIsMoving"), (std::vector<std::string>{"17 0 0 0 1.5 1"})) << i;
  EXPECT_TRUE(m->Server(4).IsMarkedForRemoval());
  EXPECT_EQ(locLog.CountDebug("called with reason 'MoverIsMoving() failed'"), 1);
  // A unit without an owner: nobody hears where to.
  m->Players().MoverIsMoving(18, nullptr, KC_Vector3f(1.0f, 2.0f, 3.0f), 0.0f, 0);
  // Slot 1 has recorded the move of unit 17 as well, so the newest entry is the one to look at.
  // Slot 1 owned that unit but not this one, so here it gets zeros too.
  EXPECT_EQ(m->At(1).ValuesOf("MoverIsMoving").back(), "18 0 0 0 0 0");
}

TEST(ZarPlayerContainer, BuildPercentagesGoToTheTeamWithEachPlayersOwnWork)
{
  // Slots 0..7 on team 1, 8..15 on team 2; slot 2 is not entered (it still
  // hears: present players do), slot 6 fails.
  std::unique_ptr<Match> m(new Match);
  m->Server(2).SetEntered(false);
  m->At(6).myFailing.insert("UpdateCNMH_BuildPercentage");
  // One count per slot, indexed by slot number for both teams, so the array must cover all 16.
  int locWork[16] = {};
  locWork[1] = 3;
  locWork[2] = 1;
  locWork[9] = 5;  // another team's work does not matter here
  locWork[7] = -1;
  sycotest::LogCapture locLog;
  m->Players().UpdateCNMH_BuildPercentage(1, 33, 62.5f, locWork);
  EXPECT_EQ(m->Receivers("UpdateCNMH_BuildPercentage"), Range(0, 8));
  // The last value is a flag and not the count: 3 and 1 both give 1, while 0 and the -1 of slot 7
  // give 0.
  const char* locExpected[8] = {"33 62.5 0", "33 62.5 1", "33 62.5 1", "33 62.5 0",
                                "33 62.5 0", "33 62.5 0", "33 62.5 0", "33 62.5 0"};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(m->At(i).ValuesOf("UpdateCNMH_BuildPercentage"), (std::vector<std::string>{locExpected[i]})) << i;
  EXPECT_TRUE(m->Server(6).IsMarkedForRemoval());
  EXPECT_EQ(locLog.CountDebug("called with reason 'ZAR_PlayerContainer::UpdateCNMH_BuildPercentage failed'"), 1);
  // Without counts nobody worked on it.
  m->Players().UpdateCNMH_BuildPercentage(2, 34, 10.0f, nullptr);
  // The log was not cleared: 0 to 7 come from the first call for team 1, and 8 to 15 from this one
  // for team 2.
  EXPECT_EQ(m->Receivers("UpdateCNMH_BuildPercentage"), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                                                          13, 14, 15}));
  // The 5 that slot 9 had in locWork belongs to the earlier call. With a null array its flag is 0.
  EXPECT_EQ(m->At(9).ValuesOf("UpdateCNMH_BuildPercentage"), (std::vector<std::string>{"34 10 0"}));
}

TEST(ZarPlayerContainer, TargetMarkersGoToOneSlotDroppedOrNot)
{
  std::unique_ptr<Match> m(new Match(false, 4));
  m->Server(1).SetEntered(false);
  m->Server(2).SetDropped(true);
  m->At(3).myFailing.insert("SupportThingMarker");
  const KC_Vector3f locPoint(300.0f, 0.0f, 420.0f);
  const KC_Vector3f locDirection(0.0f, 0.0f, -1.0f);
  sycotest::LogCapture locLog;
  // The first value differs per slot, 91 to 93, so a marker that reached the wrong player would be
  // noticed. Unlike the rounds above, this call looks neither at whether the player has entered
  // nor at whether he was dropped.
  for (unsigned locSlot : {1u, 2u, 3u})
    EXPECT_TRUE(m->Players().SupportThingMarker(locSlot, 90 + (int)locSlot, 6, locPoint, 2, 1, locDirection, 12.5f));
  EXPECT_EQ(m->Receivers("SupportThingMarker"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(m->At(2).ValuesOf("SupportThingMarker"), (std::vector<std::string>{"92 6 300 0 420 2 1 0 0 -1 12.5"}));
  // The answer is ignored.
  EXPECT_FALSE(m->Server(3).IsMarkedForRemoval());
  // An empty slot hears nothing; one out of range is refused.
  std::unique_ptr<Match> n(new Match(false, 2));
  EXPECT_TRUE(n->Players().SupportThingMarker(5, 1, 6, locPoint, 2, 1, locDirection, 1.0f));
  // The answer is true here too, so a caller cannot tell a refused slot from an empty one by it;
  // the error line is the sign.
  EXPECT_TRUE(n->Players().SupportThingMarker(16, 1, 6, locPoint, 2, 1, locDirection, 1.0f));
  EXPECT_TRUE(n->Receivers("SupportThingMarker").empty());
  EXPECT_EQ(locLog.CountErrors("SupportThingMarker(): refused slot 16"), 1);
}

namespace
{
  // Projectiles and clouds that note in the match's log which player's they
  // were asked to drop.
  struct DroppingObjects : ZAR_PlayerProjectiles, ZAR_PlayerClouds
  {
    // The objects write into the log that the players write into, which lets one comparison check
    // the order between them. The pointer is borrowed, so the match must outlive this object.
    explicit DroppingObjects(ZAR_RecordingPlayer::SharedLog* aLog) : myLog(aLog) {}
    void RemovePlayerProjectiles(const SYCO_IPlayer* aPlayer) override
    {
      myLog->push_back(std::make_pair((int)aPlayer->GetSlot(), std::string("drop projectiles")));
    }
    void RemoveCloudsOf(const SYCO_IPlayer* aPlayer) override
    {
      myLog->push_back(std::make_pair((int)aPlayer->GetSlot(), std::string("drop clouds")));
    }
    ZAR_RecordingPlayer::SharedLog* myLog;
  };
}

TEST(ZarPlayerContainer, ARemovedPlayersProjectilesAndCloudsGoBeforeTheOthersHearItLeft)
{
  std::unique_ptr<Match> m(new Match(false, 3));
  DroppingObjects locObjects(&m->myLog);
  m->Players().SetProjectiles(&locObjects);
  m->Players().SetClouds(&locObjects);
  m->Players().RemovePlayer(&m->At(1), true, "left");
  // Marking comes first and its entries are thrown away, so what is compared below happened in the
  // status check alone.
  m->myLog.clear();
  ASSERT_TRUE(m->Players().CheckPlayerStatus());
  // The objects go while the player is still in his slot, and slot 1 even hears of its own
  // leaving. Had the slot been freed first, the entry {1, "PlayerLeavesGame"} would be missing.
  const ZAR_RecordingPlayer::SharedLog locExpected = {
    {1, "drop projectiles"}, {1, "drop clouds"}, {0, "PlayerLeavesGame"}, {1, "PlayerLeavesGame"},
    {2, "PlayerLeavesGame"}};
  EXPECT_EQ(m->myLog, locExpected);
  EXPECT_EQ(m->Players().GetPlayer(1), nullptr);
}
