/*
 * Checks the small records used around a match: request rules, votes, bot options, the shooter
 * frame state and the starting units. The request and starting-unit tests write type files and a
 * text into a temporary folder, compile them and load the result; the others build their objects
 * directly and check defaults, copies and index limits. The request rules belong to the class, not
 * to a request, so ZAVO_Request::Init has to run before a rule is asked for.
 */
#include "syco_shooterframestate.h"
#include "syco_startingunitset.h"
#include "zavo_botoptions.h"
#include "zavo_request.h"
#include "zavo_vote.h"

#include "kc_stringutils.h"
#include "sycotest.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

TEST(ZAVO_Request, RulesFromTheGameData)
{
  ZavTempDir locDir;
  sycotest::CopyTypes(locDir.Path());
  // The type file must be written before CompileText, since the text includes it. Its zeros are
  // the defaults, so a rule that leaves out a flag has it off.
  sycotest::WriteFile(locDir.File("types/requests.velmtype"),
                      "CLASS RequestRule\n{\n\tNUMBER myIsPersistingFlag 0\n"
                      "\tNUMBER myCanBePlacedOnAlliesFlag 0\n\tNUMBER myCanBePlacedOnEnemiesFlag 0\n"
                      "\tNUMBER mySoloIfPlacedOnAllyFlag 0\n}\nSCRIPTCLASS RequestList\n{\n\tRequestRule\n}\n");
  std::string locText = "INCLUDE types/requests.velmtype\nRequestList myRequests\n{\n";
  // One rule for each request type, under the name GetTypeName gives it, so the text follows the
  // enumeration when types are added.
  for (int i = 0; i < ZAVO_Request::NUM_REQUEST_TYPES; ++i)
  {
    // Left out to make exactly one gap for Init to report.
    if (i == ZAVO_Request::REQ_TACAID)
      continue;
    locText += std::string("\tRequestRule ") + ZAVO_Request::GetTypeName(i) + "\n\t{\n";
    if (i == ZAVO_Request::REQ_WRITETOPOS)
      locText += "\t\tmyIsPersistingFlag 1\n\t\tmySoloIfPlacedOnAllyFlag 1\n";
    if (i == ZAVO_Request::REQ_ATTENTION)
      locText += "\t\tmyCanBePlacedOnEnemiesFlag 1\n";
    locText += "\t}\n";
  }
  locText += "}\n";
  const std::string locPath = sycotest::CompileText(locDir.Path(), "requests", locText);
  ASSERT_FALSE(locPath.empty());
  Zek* locDocument = Zek::Create(locPath.c_str(), false);
  ASSERT_NE(locDocument, nullptr);
  // Set up before Init, or the error logged there would be missed.
  sycotest::LogCapture locLog;
  // A missing rule is only logged: Init still succeeds, and the type without a rule answers false
  // below.
  EXPECT_TRUE(ZAVO_Request::Init(locDocument->GetMember("myRequests")));
  EXPECT_EQ(locLog.CountErrors("Missing request type 12"), 1);
  EXPECT_TRUE(ZAVO_Request::IsPersisting(ZAVO_Request::REQ_WRITETOPOS));
  EXPECT_TRUE(ZAVO_Request::IsSoloIfPlacedOnAlly(ZAVO_Request::REQ_WRITETOPOS));
  EXPECT_FALSE(ZAVO_Request::IsPersisting(ZAVO_Request::REQ_TACAID));
  EXPECT_TRUE(ZAVO_Request::CanBePlacedOnEnemies(ZAVO_Request::REQ_ATTENTION));
  // A type outside the enumeration gets false as well.
  EXPECT_FALSE(ZAVO_Request::CanBePlacedOnEnemies(99));

  sycotest::GameTime locTime(10.0f);
  ZAVO_Request locRequest(ZAVO_Request::REQ_ATTENTION, 1, 2, 5.0f, 0, 100.0f, 200.0f, 0, u"here");
  // The expiry is the game time at construction plus the duration: 10 + 5 = 15.
  EXPECT_FLOAT_EQ(locRequest.myExpiryTime, 15.0f);
  EXPECT_TRUE(locRequest.CanBePlacedOnEnemies());
  EXPECT_EQ(locRequest.myState, 3);
  EXPECT_EQ(locRequest.myCounter, 0);
  delete locDocument;
}

TEST(ZAVO_Vote, StartsOpen)
{
  ZAVO_Vote::Data locData{KC_String("kick"), 1, 2, KC_String("player")};
  ZAVO_Vote locVote(3, 7, locData, 4);
  EXPECT_FLOAT_EQ(locVote.myPassRatio, 0.5f);
  EXPECT_FLOAT_EQ(locVote.myTimeLimit, 30.0f);
  EXPECT_EQ(locVote.myYesCount + locVote.myNoCount, 0);
  EXPECT_STREQ(locVote.myData.myText.GetString(), "kick");
  for (const ZAVO_Vote::SlotVote& locSlot : locVote.myVotes)
    EXPECT_EQ(locSlot.myVotedFlag, 0);
}

TEST(ZAVO_Vote, AVoterVotesOnceAndOnlyTheSixteenVoterIndicesCount)
{
  ZAVO_Vote::Data locData{KC_String("kick"), 1, 2, KC_String("player")};
  ZAVO_Vote locVote(3, 7, locData, 4);
  EXPECT_TRUE(locVote.SetVote(3, 1));
  // The second vote is refused and does not replace the first: voter 3 still has vote 1 below.
  EXPECT_FALSE(locVote.SetVote(3, 0));
  EXPECT_EQ(locVote.myVotes[3].myVotedFlag, 1);
  EXPECT_EQ(locVote.myVotes[3].myVote, 1);
  // 15 is the last valid voter index, and a vote of 2 is accepted.
  EXPECT_TRUE(locVote.SetVote(15, 2));
  // Outside 0..15: refused, nothing written beside the table.
  EXPECT_FALSE(locVote.SetVote(16, 1));
  EXPECT_FALSE(locVote.SetVote(-1, 1));
  int locVoted = 0;
  // Adding up the flags shows that only voters 3 and 15 were recorded and that the refused calls
  // marked nobody.
  for (const ZAVO_Vote::SlotVote& locSlot : locVote.myVotes)
    locVoted += locSlot.myVotedFlag;
  EXPECT_EQ(locVoted, 2);
}

TEST(ZAVO_Vote, LowRangeTypesAreZeroToTen)
{
  // Both ends of the range are tried with their neighbours, then the limits of int. The smallest
  // int is written as a subtraction because 2147483648 does not fit an int.
  const struct { int myType; bool myLow; } locCases[] = {
    {0, true}, {5, true}, {10, true}, {-1, false}, {11, false}, {-2147483647 - 1, false}, {2147483647, false},
  };
  for (const auto& locCase : locCases)
    EXPECT_EQ(ZAVO_Vote::IsLowRangeType(locCase.myType), locCase.myLow) << locCase.myType;
}

TEST(ZAVO_BotOptions, DefaultsAndCopies)
{
  ZAVO_BotOptions locOptions;
  EXPECT_EQ(locOptions.myBotMode, 0);
  EXPECT_EQ(locOptions.myAutoEvenTeamOptions[0], 4);
  EXPECT_EQ(locOptions.myPvsBOptions[1], 4);
  EXPECT_EQ(locOptions.myAdvancedOptions[1][7].myValues[0], 1);
  EXPECT_EQ(locOptions.GetNumMembers(), 4);
  locOptions.myBotMode = 3;
  // The copy takes over the option values but not the identity: it has a key of its own and none
  // of the four members.
  ZAVO_BotOptions locCopy(locOptions);
  EXPECT_EQ(locCopy.myBotMode, 3);
  EXPECT_NE(locCopy.GetKey(), locOptions.GetKey());
  EXPECT_EQ(locCopy.GetNumMembers(), 0);
  EXPECT_STREQ(locCopy.GetTypeName(), "ZAVO_BotOptions");
}

TEST(SYCO_ShooterFrameState, Defaults)
{
  SYCO_ShooterFrameState locState;
  EXPECT_EQ(locState.myValue, 16);
  EXPECT_FALSE(locState.myFlag);
  locState.myFirstValue = 2.5f;
  SYCO_ShooterFrameState locCopy(locState);
  EXPECT_FLOAT_EQ(locCopy.myFirstValue, 2.5f);
  // Assigning an object to itself must leave its values alone.
  locCopy = locCopy;
  EXPECT_EQ(locCopy.myValue, 16);
}

TEST(SYCO_StartingUnitSet, ListsPerFaction)
{
  ZavTempDir locDir;
  sycotest::CopyTypes(locDir.Path());
  // TextList is not declared in this text, so it has to come from the included common types.
  sycotest::WriteFile(locDir.File("types/startingunits.velmtype"),
                      "INCLUDE types/common.velmtype\nCLASS UnitListEntry\n{\n\tTEXT myTeam\n\tTextList myUnits\n}\n"
                      "SCRIPTCLASS UnitLists\n{\n\tUnitListEntry\n}\nCLASS StartingUnits\n{\n\tUnitLists "
                      "myUnitLists\n}\n");
  const std::string locPath = sycotest::CompileText(
    locDir.Path(), "startingunits",
    "INCLUDE types/startingunits.velmtype\n"
    "StartingUnits myStartingUnits\n{\n\tmyUnitLists\n\t{\n"
    "\t\tUnitListEntry us\n\t\t{\n\t\t\tmyTeam US\n\t\t\tmyUnits\n\t\t\t{\n\t\t\t\tTEXT a tank\n"
    "\t\t\t\tTEXT b jeep\n\t\t\t}\n\t\t}\n"
    "\t\tUnitListEntry ussr\n\t\t{\n\t\t\tmyTeam USSR\n\t\t\tmyUnits\n\t\t\t{\n\t\t\t\tTEXT a t72\n\t\t\t}\n\t\t}\n"
    "\t}\n}\n");
  ASSERT_FALSE(locPath.empty());
  SYCO_StartingUnitSet locSet(locPath.c_str());
  // The team name decides the list: US is faction 1 and USSR is 3. The units keep the document's
  // order, so index 1 is the jeep.
  ASSERT_EQ(locSet.GetNames(1).Count(), 2);
  EXPECT_STREQ(locSet.GetNames(1)[1].GetString(), "jeep");
  EXPECT_EQ(locSet.GetNames(3).Count(), 1);
  // Faction 2 has no entry and gets an empty list.
  EXPECT_EQ(locSet.GetNames(2).Count(), 0);
  // A file that does not exist leaves the lists empty, so callers can still ask for names.
  SYCO_StartingUnitSet locMissing(locDir.File("none.zek").c_str());
  EXPECT_EQ(locMissing.GetNames(1).Count(), 0);
}
