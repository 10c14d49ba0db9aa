// The client's votes over the mission's players, the real chat history and
// the recording game, with texts from a compiled message record: the vote
// texts with their placeholders for missing players and maps, the quiet
// vote types, the status line and its counts, the vote keys, and the
// outcome of a passed vote.
#include "zavp_votehandler.h"

#include "kg_factory.h"
#include "kg_manager.h"
#include "sycotest.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_playerinfo.h"
#include "syp_chathistory.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_gameeventshandler.h"
#include "zavp_recordinggame.h"
#include "zavp_scriptevent.h"
#include "zavp_root.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // SetUp walks this table twice, once for the type's members and once for the record's values, so
  // a new row needs no other change. The texts differ from each other, which lets an expected
  // string show which member was used. Where a player starts the text, the first %s is that
  // player.
  const char* const locMembers[][2] = {
    {"myVoteNoSpectating", "%s: no spectators"},
    {"myVoteAllowSpectating", "%s: spectators"},
    {"myVoteLockTeamFromSpec", "%s locks team %d"},
    {"myVoteSetMatchMode", "%s: match mode"},
    {"myVoteExitMatchMode", "%s: no match mode"},
    {"myVoteKickBanFromServer", "%s bans %s"},
    {"myVoteKickBanFromServer_KickOnly", "%s kicks %s"},
    {"myVoteKickClientFromServer", "%s wants to kick %s"},
    {"myVoteChangeMap", "%s: map %s"},
    {"myVoteTimeLimit", "%s: %d minutes"},
    {"myVoteInvitePlayer", "%s invites %s"},
    {"myVoteYes", "%s votes yes"},
    {"myVoteNo", "%s votes no"},
    {"myVoteEndedYes", "Vote passed"},
    {"myVoteEndedNo", "Vote failed"},
    {"myVoteStatsText", "%d yes, %d no"},
    {"myVoteLayoutHasVoted", "%s (%s)"},
    {"myVoteLayoutHasNotVoted", "%s (%s) %s"},
    {"myVoteHelpText", "[%s] yes [%s] no"},
  };

  // A character from 128 up shows as '#', and null text as an empty string.
  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  // Stands in for the game around the vote handler: it answers questions about maps and keys from
  // fixed values and records what the handler sends out.
  class TestLink : public ZAVP_VoteHandler::Link
  {
  public:
    // Knows one map. For any other it returns false and leaves the output alone, which the tests
    // expect to end as "HC: Unknown map".
    bool GetMapDisplayName(const char* aMap, ZAVP_VoteHandler::Text& anOut) const override
    {
      if (std::string(aMap) != "hills")
        return false;
      anOut = "Green Hills";
      return true;
    }
    // The "?" would turn up in the status line if the handler asked for a command other than the
    // two votes.
    void GetKeyName(int aCommand, ZAVP_VoteHandler::Text& anOut) const override
    {
      anOut = aCommand == ZAVP_VoteHandler::COMMAND_VOTE_YES ? "F1" : aCommand == ZAVP_VoteHandler::COMMAND_VOTE_NO ? "F2" : "?";
    }
    // Flattens an event into one string: text, the mark [vote] if flagged, icon and sound, with
    // "-" for a null one. A cast vote reads "Bo votes yes [vote] icon_done ding".
    void PostGameEvent(const KC_LocChar* aText, const char* anIcon, const char* aSound, bool aVoteFlag) override
    {
      myEvents.push_back(Narrow(aText) + (aVoteFlag ? " [vote]" : "") + " " + (anIcon ? anIcon : "-") + " " +
                         (aSound ? aSound : "-"));
    }
    // Records clearing too: an empty text becomes an empty last entry.
    void SetVoteLine(const KC_LocChar* aText) override { myLines.push_back(Narrow(aText)); }
    // The keys stay down until a test changes the flags, so a second poll sees the same key again.
    bool IsVoteYesKey() const override { return myYes; }
    bool IsVoteNoKey() const override { return myNo; }
    void RaiseMatchChange() override { ++myMatchChanges; }
    std::vector<std::string> myEvents;
    std::vector<std::string> myLines;
    bool myYes = false;
    bool myNo = false;
    int myMatchChanges = 0;
  };

  class VoteTest : public ::testing::Test
  {
  protected:
    // Takes the address of myStats, which is declared before myMission and therefore exists by
    // then.
    VoteTest() : myMission(&myStats) {}
    void SetUp() override
    {
      // Builds the type declarations and the record side by side from one table, so their members
      // cannot drift apart.
      std::string locTypes = "CLASS VoteMessages\n{\n";
      std::string locText = "Messages myMessages\n{\n\tmyVoteMessages\n\t{\n";
      for (const auto& m : locMembers)
      {
        locTypes += std::string("\tLOCTEXT ") + m[0] + "\n";
        locText += std::string("\t\t") + m[0] + " \"" + m[1] + "\"\n";
      }
      // The second record supplies the icon and sound that end every recorded event as "icon_done
      // ding".
      locTypes += "}\nCLASS Messages\n{\n\tVoteMessages myVoteMessages\n}\n"
                  "CLASS GuiInfo\n{\n\tTEXT myCompletedPrimaryEventIcon\n\tTEXT myEventSound\n}\n"
                  "CLASS Root\n{\n\tGuiInfo myObjectiveGuiInfo\n}\n";
      locText += "\t}\n}\nRoot myRoot\n{\n\tmyObjectiveGuiInfo\n\t{\n\t\tmyCompletedPrimaryEventIcon \"icon_done\"\n"
                 "\t\tmyEventSound \"ding\"\n\t}\n}\n";
      // The type file has to exist before the compile, since the record's text includes it by
      // name.
      sycotest::WriteFile(myDir.File("votes.velmtype"), locTypes);
      const std::string locPath = sycotest::CompileText(myDir.Path(), "votes", "INCLUDE votes.velmtype\n" + locText);
      ASSERT_FALSE(locPath.empty());
      myData.reset(Zek::Create(locPath.c_str(), false));
      ASSERT_TRUE(myData);
      // Only slots 0 and 1 get names. The tests use slots 5 and 7 as players that cannot be found.
      myMission.GetPlayerInfo(0)->SetName(u"Anna");
      myMission.GetPlayerInfo(1)->SetName(u"Bo");
      // The mission, the game and the chat history are in place before the handler is made and
      // used.
      ZAVP_Root::ourMission = &myMission;
      ZAVP_Root::ourGame = &myGame;
      ASSERT_TRUE(SYP_ChatHistory::Create());
      myVotes = std::make_unique<ZAVP_VoteHandler>(nullptr, myData->GetMember("myMessages"), myData->GetMember("myRoot"));
      myVotes->SetLink(&myLink);
    }
    void TearDown() override
    {
      // Undoes SetUp in reverse: the handler first, then the history and the globals it worked
      // with. Deleting the history gives the next test an empty one, which the line counts rely
      // on.
      myVotes.reset();
      delete SYP_ChatHistory::GetInstance();
      ZAVP_Root::ourMission = nullptr;
      ZAVP_Root::ourGame = nullptr;
    }
    // Skips a line that GetLine refuses, so such a line makes the list shorter than the history's
    // own count.
    std::vector<std::string> History() const
    {
      std::vector<std::string> locOut;
      SYP_ChatHistory::Line l;
      for (int i = 0; i < SYP_ChatHistory::GetInstance()->GetCount(); ++i)
        if (SYP_ChatHistory::GetInstance()->GetLine(i, l))
          locOut.push_back(Narrow(l));
      return locOut;
    }

    ZavTempDir myDir;
    std::unique_ptr<Zek> myData;
    SYCO_MissionStats myStats;
    SYCO_MissionInfo myMission;
    ZAVP_RecordingGame myGame;
    TestLink myLink;
    std::unique_ptr<ZAVP_VoteHandler> myVotes;
  };
}

TEST_F(VoteTest, VoteTextsNameThePlayersAndMapsOrSayTheyAreMissing)
{
  struct Case
  {
    int myInitiator;
    int myType;
    // The first number is the target player's slot or the team, the second a value such as the
    // minutes or, for type 10, whether the kick is also a ban. The last is the map name.
    ZAVP_VoteHandler::VoteData myData;
    std::string myText;
    // How many failed lookups the log must hold. A missing player or map counts one, whether it is
    // the initiator (slot 7) or the target (slot 5).
    int myErrors;
  } locCases[] = {
    {0, 11, {1, 0, nullptr}, "Anna wants to kick Bo", 0},
    {0, 11, {5, 0, nullptr}, "Anna wants to kick HC: Invalid player", 1},
    {7, 0, {}, "HC: Invalid player: no spectators", 1},
    {1, 10, {0, 1, nullptr}, "Bo bans Anna", 0},
    {1, 10, {0, 0, nullptr}, "Bo kicks Anna", 0},
    {0, 4, {2, 0, nullptr}, "Anna locks team 2", 0},
    {0, 4, {1, 0, nullptr}, "Anna locks team 1", 0},
    {0, 12, {0, 0, "hills"}, "Anna: map Green Hills", 0},
    {0, 12, {0, 0, "moon"}, "Anna: map HC: Unknown map", 1},
    {0, 15, {0, 30, nullptr}, "Anna: 30 minutes", 0},
    {1, 16, {0, 0, nullptr}, "Bo invites Anna", 0},
    {0, 25, {}, "ASSERT: VOTE NOT DEFINED - GAME MAY OR MAY NOT CRASH", 0},
  };
  // No vote is ended between the cases, so each MakeVote must also replace the one still running.
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myText);
    // Both catchers live for one case, so their counts start from zero each time.
    ZavAssertCatcher locAsserts;
    ZavDebugCapture locLog;
    ASSERT_TRUE(myVotes->MakeVote(c.myInitiator, c.myType, c.myData));
    EXPECT_EQ(Narrow(myVotes->GetVoteText()), c.myText);
    EXPECT_EQ(locLog.CountErrors("CODETEAM: Could not find"), c.myErrors);
    // The server's slots and map names are never fatal.
    EXPECT_EQ(locAsserts.Count(), 0);
    EXPECT_TRUE(myVotes->IsVoteActive());
    EXPECT_EQ(myVotes->GetVoteType(), c.myType);
    EXPECT_EQ(locLog.CountDebug("Vote started, of type " + std::to_string(c.myType)), 1);
    ASSERT_FALSE(myLink.myEvents.empty());
    // The announcement carries no [vote] mark; that belongs to the votes cast by players.
    EXPECT_EQ(myLink.myEvents.back(), c.myText + " icon_done ding");
  }
  // The server-game-over votes start nothing.
  ASSERT_TRUE(myVotes->EndVote(11, 0, false));
  // Drops the announcements of the cases above, so that anything left afterwards came from type
  // 17.
  myLink.myEvents.clear();
  ASSERT_TRUE(myVotes->MakeVote(0, 17, {}));
  EXPECT_FALSE(myVotes->IsVoteActive());
  EXPECT_TRUE(myLink.myEvents.empty());
}

TEST_F(VoteTest, QuietTypesGoToTheChatHistoryAndOthersShowTheStatusLine)
{
  // Types 0 to 10 are the quiet ones; the second half of the test takes 11 as the first that shows
  // a status line.
  for (int t = 0; t <= 10; ++t)
  {
    SCOPED_TRACE(t);
    myLink.myEvents.clear();
    myLink.myLines.clear();
    ASSERT_TRUE(myVotes->MakeVote(0, t, {1, 0, nullptr}));
    ASSERT_TRUE(myVotes->CastVote(1, true));
    ASSERT_TRUE(myVotes->CastVote(0, false));
    // One yes and one no in every round also proves that a new vote starts its counts again from
    // zero.
    EXPECT_EQ(myVotes->GetYesCount(), 1);
    EXPECT_EQ(myVotes->GetNoCount(), 1);
    ASSERT_TRUE(myVotes->EndVote(t, 0, false));
    // Announced once, no status line, no per-vote or end events.
    EXPECT_EQ(myLink.myEvents.size(), 1u);
    EXPECT_TRUE(myLink.myLines.empty());
    // Each quiet vote adds exactly one line, so type 0 leaves 1 and type 10 leaves 11.
    ASSERT_EQ(int(History().size()), t + 1);
    // The vote has ended by now, yet its text can still be read.
    EXPECT_EQ(History().back(), Narrow(myVotes->GetVoteText()));
  }

  myLink.myEvents.clear();
  ASSERT_TRUE(myVotes->MakeVote(1, 11, {0, 0, nullptr}));
  // The line nests three texts: the vote's own, the counts in brackets and, while the local player
  // has not voted, the help with the key names.
  EXPECT_EQ(myLink.myLines, (std::vector<std::string>{"Bo wants to kick Anna (0 yes, 0 no) [F1] yes [F2] no"}));
  ASSERT_TRUE(myVotes->CastVote(1, true));
  EXPECT_EQ(myLink.myEvents.back(), "Bo votes yes [vote] icon_done ding");
  // This vote came from slot 1, who is not the local player, so the keys stay in the line.
  EXPECT_EQ(myLink.myLines.back(), "Bo wants to kick Anna (1 yes, 0 no) [F1] yes [F2] no");
  // The local player votes: the line drops the keys.
  myLink.myNo = true;
  // Polling only sends the player's vote to the game and notes that it was given. The count and
  // the new line come with CastVote below.
  ASSERT_TRUE(myVotes->PollVoteKeys());
  ASSERT_TRUE(myVotes->CastVote(0, false));
  EXPECT_EQ(myLink.myEvents.back(), "Anna votes no [vote] icon_done ding");
  EXPECT_EQ(myLink.myLines.back(), "Bo wants to kick Anna (1 yes, 1 no)");
  ASSERT_TRUE(myVotes->EndVote(11, 0, true));
  EXPECT_EQ(myLink.myEvents.back(), "Vote passed icon_done ding");
  // Ending the vote clears the line by setting an empty text.
  EXPECT_EQ(myLink.myLines.back(), "");
  EXPECT_FALSE(myVotes->IsVoteActive());
  EXPECT_EQ(myVotes->GetVoteType(), ZAVP_VoteHandler::VOTE_NONE);
  // Still the eleven lines of the quiet votes: type 11 added none.
  EXPECT_EQ(History().size(), 11u);
}

TEST_F(VoteTest, BothKeysInOneFrameCastYesThenNoAndThenNothingMore)
{
  // No vote: the keys do nothing.
  myLink.myYes = myLink.myNo = true;
  ASSERT_TRUE(myVotes->PollVoteKeys());
  EXPECT_TRUE(myGame.CallsOf("Vote").empty());

  ASSERT_TRUE(myVotes->MakeVote(1, 12, {0, 0, "hills"}));
  ASSERT_TRUE(myVotes->PollVoteKeys());
  // One poll handles both keys, yes before no; having voted yes does not stop the no in the same
  // call.
  EXPECT_EQ(myGame.CallsOf("Vote"), (std::vector<std::string>{"Vote null 1", "Vote null 0"}));
  EXPECT_TRUE(myVotes->HasVoted());
  // Both keys are still down, but the player has voted, so the count stays at two.
  ASSERT_TRUE(myVotes->PollVoteKeys());
  EXPECT_EQ(myGame.CallsOf("Vote").size(), 2u);

  // A new vote lets the player vote again; one key casts one vote.
  myGame.ClearCalls();
  ASSERT_TRUE(myVotes->EndVote(12, 0, false));
  ASSERT_TRUE(myVotes->MakeVote(1, 16, {0, 0, nullptr}));
  // Leaves just the no key down for the second vote.
  myLink.myYes = false;
  ASSERT_TRUE(myVotes->PollVoteKeys());
  EXPECT_EQ(myGame.CallsOf("Vote"), (std::vector<std::string>{"Vote null 0"}));
}

TEST_F(VoteTest, APassedVoteChangesTheMatchSettingsAndAFailedOneNothing)
{
  typedef ZAVP_VoteHandler::MatchSettings S;
  struct Case
  {
    int myType;
    int myTeam;
    // The lambdas capture nothing and so convert to plain function pointers, which lets each row
    // name the flag it checks.
    bool (*myRead)(const S&);
    bool myAfter;
    int myMatchChanges;
  } locCases[] = {
    {0, 0, [](const S& s) { return s.mySpectatingFlag; }, false, 0},
    {1, 0, [](const S& s) { return s.mySpectatingFlag; }, true, 0},
    {2, 0, [](const S& s) { return s.myFreeSpectatingFlag; }, false, 0},
    {3, 0, [](const S& s) { return s.myFreeSpectatingFlag; }, true, 0},
    {4, 2, [](const S& s) { return s.myTeamLockedFromSpectators[1]; }, true, 0},
    {4, 1, [](const S& s) { return s.myTeamLockedFromSpectators[0]; }, true, 0},
    {5, 2, [](const S& s) { return s.myTeamLockedFromSpectators[1]; }, false, 0},
    {6, 0, [](const S& s) { return s.myMatchModeFlag; }, true, 1},
    {7, 0, [](const S& s) { return s.myMatchModeFlag; }, false, 1},
    {8, 0, [](const S& s) { return s.myTeamsLockedFlag; }, true, 0},
    {9, 0, [](const S& s) { return s.myTeamsLockedFlag; }, false, 0},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myType);
    S locSettings;
    // The opposite of the outcome first, so that each case changes it.
    myVotes->SetMatchSettings(&locSettings);
    // A row expecting true starts from false and the other way round, so a vote that did nothing
    // could not pass.
    locSettings.mySpectatingFlag = locSettings.myFreeSpectatingFlag = !c.myAfter;
    locSettings.myTeamLockedFromSpectators[0] = locSettings.myTeamLockedFromSpectators[1] = !c.myAfter;
    locSettings.myMatchModeFlag = locSettings.myTeamsLockedFlag = !c.myAfter;
    myLink.myMatchChanges = 0;
    // The same vote runs twice, first failing, then passing. The failed one must leave the flag at
    // its starting value and raise no match change.
    ASSERT_TRUE(myVotes->MakeVote(0, c.myType, {c.myTeam, 0, nullptr}));
    ASSERT_TRUE(myVotes->EndVote(c.myType, c.myTeam, false));
    EXPECT_EQ(c.myRead(locSettings), !c.myAfter);
    EXPECT_EQ(myLink.myMatchChanges, 0);
    ASSERT_TRUE(myVotes->MakeVote(0, c.myType, {c.myTeam, 0, nullptr}));
    ASSERT_TRUE(myVotes->EndVote(c.myType, c.myTeam, true));
    EXPECT_EQ(c.myRead(locSettings), c.myAfter);
    EXPECT_EQ(myLink.myMatchChanges, c.myMatchChanges);
    // The settings live for one round of the loop, so the handler lets go of them before they
    // disappear.
    myVotes->SetMatchSettings(nullptr);
  }
  // A passed map change raises the flag too; the server-game-over vote is kept.
  myLink.myMatchChanges = 0;
  // No settings are attached here; the map change must still be raised, once.
  ASSERT_TRUE(myVotes->MakeVote(0, 12, {0, 0, "hills"}));
  ASSERT_TRUE(myVotes->EndVote(12, 0, true));
  EXPECT_EQ(myLink.myMatchChanges, 1);
  EXPECT_FALSE(myVotes->IsServerGameOverVoted());
  // Ends type 17 without a MakeVote before it, and the result is kept all the same.
  ASSERT_TRUE(myVotes->EndVote(17, 0, true));
  EXPECT_TRUE(myVotes->IsServerGameOverVoted());
}

TEST_F(VoteTest, TheBaseLinkPostsNoticesAndTheStatusLineToTheLocalGameEventsPage)
{
  KG_Factory locFactory;
  KG_Manager locManager(&locFactory);
  ZAVP_GameEventsHandler locEvents(&locManager, "GameEvents", nullptr, 0);
  // No link is set on the votes below, so their notices reach this page through the static
  // pointer, which has to be set before the first vote.
  ZAVP_GameEventsHandler::ourLocalHandler = &locEvents;
  ZAVP_VoteHandler locVotes(nullptr, myData->GetMember("myMessages"), myData->GetMember("myRoot"));
  ASSERT_TRUE(locVotes.MakeVote(0, 11, {1, 0, nullptr}));
  ASSERT_TRUE(locVotes.CastVote(1, false));
  // The announcement and Bo's vote; the status line is kept apart and is not counted as an event.
  ASSERT_EQ(locEvents.GetNumScriptEvents(), 2);
  EXPECT_EQ(Narrow(locEvents.GetScriptEvent(0).myText), "Anna wants to kick Bo");
  EXPECT_EQ(std::string(locEvents.GetScriptEvent(0).myIcon), "icon_done");
  EXPECT_EQ(std::string(locEvents.GetScriptEvent(0).mySound), "ding");
  EXPECT_EQ(Narrow(locEvents.GetScriptEvent(1).myText), "Bo votes no");
  // Without key bindings the help names no keys.
  EXPECT_EQ(Narrow(locEvents.GetVoteString()),
            "Anna wants to kick Bo (0 yes, 1 no) [HC: Unbound key] yes [HC: Unbound key] no");
  ASSERT_TRUE(locVotes.EndVote(11, 0, false));
  EXPECT_EQ(Narrow(locEvents.GetVoteString()), "");
  // The page is a local object, so the static must be cleared before the test returns and destroys
  // it.
  ZAVP_GameEventsHandler::ourLocalHandler = nullptr;
}
