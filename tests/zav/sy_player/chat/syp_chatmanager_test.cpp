/*
 * Runs typed chat lines through the chat commands and compares the client calls they cause, in
 * order, with the expected ones. A compiled record supplies the trigger words and answers, a
 * mission supplies four named players, and RecordingServices stands in for the client and writes
 * down what it is asked. The services have to be set before lines are handled, and TearDown()
 * destroys the manager before it takes them away. A second record with a clashing trigger shows
 * what happens when a handler cannot be registered, and the last test checks the text helpers
 * without a manager.
 */
#include "syp_chatmanager.h"

#include "sycotest.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_playerinfo.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  const char* const locTypes = R"(CLASS ChatCommandTexts
{
	LOCTEXT myOptionalHelpString
	LOCTEXT myNoCommandProvidedString
	LOCTEXT myUsageString
	LOCTEXT myFailedToExecuteCommandString
	LOCTEXT myInvalidCommandString
}
CLASS ChatCommandTriggers
{
	LOCTEXT myChatTrigger
	LOCTEXT myChatHelp
	LOCTEXT myTeamChatTrigger
	LOCTEXT myTeamChatHelp
	LOCTEXT myWhisperTrigger1
	LOCTEXT myWhisperTrigger2
	LOCTEXT myWhisperHelp
	LOCTEXT myWhisperPlayerDoesNotExist
	LOCTEXT myWhisperSentToPlayerName
	LOCTEXT myHelpTrigger
	LOCTEXT myHelpHelp
	LOCTEXT myQuitTrigger
	LOCTEXT myQuitHelp
	LOCTEXT myQuitAdditionalCommandMenu
	LOCTEXT myEETrigger_DoNotTranslate
	LOCTEXT myEEHelp
}
CLASS ChatRecord
{
	ChatCommandTexts myChatCommandTexts
	ChatCommandTriggers myChatCommandTriggers
}
)";

  // The raw string is split around aTeamTrigger, so two records can differ in that one word.
  // "team" gives a full set of commands, while "SAY" collides with the chat trigger "say".
  std::string locRecord(const std::string& aName, const std::string& aTeamTrigger)
  {
    return "ChatRecord " + aName + R"(
{
	myChatCommandTexts
	{
		myOptionalHelpString "usage"
		myNoCommandProvidedString "No command given"
		myUsageString "Usage: %s"
		myFailedToExecuteCommandString "Command %s failed"
		myInvalidCommandString "Unknown command %s"
	}
	myChatCommandTriggers
	{
		myChatTrigger "say"
		myChatHelp "/say text"
		myTeamChatTrigger ")" + aTeamTrigger + R"("
		myTeamChatHelp "/team text"
		myWhisperTrigger1 "w"
		myWhisperTrigger2 "whisper"
		myWhisperHelp "/w name text"
		myWhisperPlayerDoesNotExist "No such player"
		myWhisperSentToPlayerName "To %s: %s"
		myHelpTrigger "help"
		myHelpHelp "Commands: say team w help quit"
		myQuitTrigger "quit"
		myQuitHelp "/quit [menu]"
		myQuitAdditionalCommandMenu "menu"
		myEETrigger_DoNotTranslate "egg"
		myEEHelp "-"
	}
}
)";
  }

  // Characters from 128 up become '#', and a null text gives an empty string. Control characters
  // pass through unchanged, so a '?' in an expected call comes from the manager and not from here.
  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  // The client around the commands, writing down what it is asked.
  class RecordingServices : public SYP_ChatManager::Services
  {
  public:
    explicit RecordingServices(const SYCO_MissionInfo* aMission) : myMission(aMission) {}
    void PrintChatLine(const KC_LocChar* aText, bool aPrefixFlag) override
    {
      // The flag is kept in the recorded call, so an answer printed with the prefix can be told
      // from a whisper echo printed without it.
      myCalls.push_back((aPrefixFlag ? "print+ " : "print- ") + Narrow(aText));
    }
    void SendChat(const KC_LocChar* aText, bool aTeamOnlyFlag) override
    {
      myCalls.push_back((aTeamOnlyFlag ? "team " : "chat ") + Narrow(aText));
    }
    void SendWhisper(const KC_LocChar* aText, const SYCO_PlayerInfo* aReceiver) override
    {
      // The receiver is recorded by its slot, which tells apart the right player and another one
      // with a similar name.
      myCalls.push_back("whisper " + std::to_string(myMission->GetSlotForPlayerInfo(aReceiver)) + " " + Narrow(aText));
    }
    void SetPlayerActive(bool anActiveFlag) override { myCalls.push_back(anActiveFlag ? "active" : "inactive"); }
    void LeaveGame() override { myCalls.push_back("leave"); }
    void ExitApp() override { myCalls.push_back("exit"); }
    void ShowEEPicture(bool) override { myCalls.push_back("picture"); }
    const SYCO_MissionInfo* GetMission() override { return myMission; }
    int GetLocalPlayerSlot() override { return 0; }
    void GetPlayerName(const SYCO_PlayerInfo* aPlayer, SYP_ChatManager::Text& anOut) override
    {
      anOut = aPlayer->myName;
    }
    const SYCO_MissionInfo* myMission;
    std::vector<std::string> myCalls;
  };

  class SYP_ChatManagerTest : public ::testing::Test
  {
  protected:
    // Members are built in the order they are declared, so myStats exists before myMission takes
    // its address, and myMission before myServices does. Keep that order when adding members.
    SYP_ChatManagerTest() : myMission(&myStats), myServices(&myMission) {}
    void SetUp() override
    {
      sycotest::WriteFile(myDir.File("chat.velmtype"), locTypes);
      // The include is a bare file name, resolved in the directory given here, so the types file
      // has to be written there first.
      const std::string locPath =
        sycotest::CompileText(myDir.Path(), "chat",
                              std::string("INCLUDE chat.velmtype\n") + locRecord("good", "team") +
                                locRecord("clash", "SAY"));
      ASSERT_FALSE(locPath.empty());
      myData.reset(Zek::Create(locPath.c_str(), false));
      ASSERT_TRUE(myData);
      myMission.GetPlayerInfo(0)->SetName(u"Anna");
      // A name with a format specifier and a control character in it. The name has to survive
      // formatting as plain text and still be found when it is typed after the whisper trigger.
      myMission.GetPlayerInfo(1)->SetName(u"Bo%s\x07");
      myMission.GetPlayerInfo(2)->SetName(u"Carl");
      // This player's name is the help word itself, so "/w usage" alone asks for help while "/w
      // usage now" whispers to slot 3.
      myMission.GetPlayerInfo(3)->SetName(u"usage");
      SYP_ChatManager::ourServices = &myServices;
    }
    void TearDown() override
    {
      // The manager goes first, while its services pointer is still valid.
      SYP_ChatManager::Destroy();
      SYP_ChatManager::ourServices = nullptr;
    }

    ZavTempDir myDir;
    std::unique_ptr<Zek> myData;
    SYCO_MissionStats myStats;
    SYCO_MissionInfo myMission;
    RecordingServices myServices;
  };

  // Claims the quit command's word in capitals, to show that registering a trigger ignores case.
  class OtherQuit : public SYP_ChatManager::CommandHandler
  {
  public:
    bool Init(const Zek*) override { return myTriggers.Init(2, 2, true) && myTriggers.Add(SYP_ChatManager::Text(u"QUIT")); }
    bool Execute(const KC_LocChar*) override { return true; }
  };
}

TEST_F(SYP_ChatManagerTest, LinesAreRunAnsweredOrLeftAsMessages)
{
  ASSERT_TRUE(SYP_ChatManager::Create(myData->GetMember("good")));
  // Chat, team chat, whisper, help, quit and the picture command make six. Whisper has two
  // triggers but counts as one handler.
  ASSERT_EQ(SYP_ChatManager::GetInstance()->GetNumHandlers(), 6);
  // Anna in slot 0 is the local player.
  struct Case
  {
    std::u16string myLine;
    // The return value says whether the line was taken as a command, not whether it worked:
    // "/dance" and "/w" alone give true although they only produce an error. False means the
    // caller should treat the line as a message.
    bool myCommand;
    // The complete list of calls in order. An empty list beside true means that the line is
    // swallowed silently, as for "/say" without text or a whisper to oneself.
    std::vector<std::string> myCalls;
  } locCases[] = {
    {u"/", true, {"print+ No command given"}},
    {u"  /   ", false, {}},  // the line does not begin with the slash
    {u"/SAY hello  there ", true, {"chat hello  there"}},
    {u"/say", true, {}},
    {u"/team   go left", true, {"team go left"}},
    {u"/say usage", true, {"print+ Usage: /say text"}},
    {u"/w USAGE", true, {"print+ Usage: /w name text"}},
    {u"/w usage now", true, {"print- To usage: now", "whisper 3 now"}},  // not the help word alone
    {u"/whisper Nobody hi", true, {"print+ No such player"}},
    {u"/w carl", true, {}},
    {u"/w CARL see you", true, {"print- To Carl: see you", "whisper 2 see you"}},
    {u"/w anna note to self", true, {}},
    {u"/w", true, {"print+ Command w failed", "print+ Usage: /w name text"}},
    {u" /say hi", false, {}},
    {u"hello", false, {}},
    {u"", false, {}},
    {u"/dance", true, {"print+ Unknown command dance"}},
    {u"/say %s%n%d %ls", true, {"chat %s%n%d %ls"}},
    {u"/%s%n%%", true, {"print+ Unknown command %s%n%%"}},
    {u"/w Bo%s\x07 $(rm -rf /)", true, {"print- To Bo%s?: $(rm -rf /)", "whisper 1 $(rm -rf /)"}},
    {u"/quit", true, {"exit"}},
    {u"/quit MENU", true, {"inactive", "leave"}},
    {u"/quit now", true, {"print+ Command quit failed", "print+ Usage: /quit [menu]"}},
    {u"/help", true, {"print+ Commands: say team w help quit"}},
    {u"/egg", true, {"picture"}},
  };
  // For "/w CARL see you" the name is matched without regard to case and found in slot 2. The echo
  // is built from "To %s: %s" with the stored spelling, giving "To Carl: see you", and only then
  // is the whisper sent. For "/SAY hello  there " the outer blank is trimmed but the double space
  // inside stays.
  for (const Case& c : locCases)
  {
    myServices.myCalls.clear();
    EXPECT_EQ(SYP_ChatManager::GetInstance()->HandleCommand(c.myLine.c_str()), c.myCommand) << Narrow(c.myLine.c_str());
    EXPECT_EQ(myServices.myCalls, c.myCalls) << Narrow(c.myLine.c_str());
  }
  // Opened after the loop, so only the report for the null line is counted.
  ZavDebugCapture locCapture;
  EXPECT_FALSE(SYP_ChatManager::GetInstance()->HandleCommand(nullptr));
  EXPECT_EQ(locCapture.CountErrors("NULL sent to SYP_ChatManager::HandleCommand()"), 1);
}

TEST_F(SYP_ChatManagerTest, ATakenTriggerLeavesItsHandlerOut)
{
  // Has to be listening before Create(), since the clash is reported while the handlers are being
  // registered.
  ZavDebugCapture locCapture;
  ASSERT_TRUE(SYP_ChatManager::Create(myData->GetMember("clash")));
  SYP_ChatManager* locManager = SYP_ChatManager::GetInstance();
  // Chat takes "say" first, so team chat with "SAY" is refused. The remaining four are still
  // registered and Create() succeeds with one command fewer.
  EXPECT_EQ(locManager->GetNumHandlers(), 5);
  EXPECT_EQ(locCapture.CountErrors("The specified extension SAY is already registered"), 1);
  EXPECT_EQ(locCapture.CountErrors("RegisterCommandHandler() failed"), 1);
  // The chat handler holds "say"; team chat is gone.
  myServices.myCalls.clear();
  locManager->HandleCommand(u"/team hi");
  EXPECT_EQ(myServices.myCalls, std::vector<std::string>{"print+ Unknown command team"});
  OtherQuit locOther;
  ASSERT_TRUE(locOther.Init(nullptr));
  // "QUIT" meets the "quit" that is already held, so the handler is turned down and the count
  // stays at five.
  EXPECT_FALSE(locManager->RegisterCommandHandler(&locOther));
  EXPECT_EQ(locManager->GetNumHandlers(), 5);
}

TEST_F(SYP_ChatManagerTest, WithoutARecordThereIsNoManager)
{
  EXPECT_FALSE(SYP_ChatManager::Create(nullptr));
  EXPECT_EQ(SYP_ChatManager::GetInstance(), nullptr);
}

TEST(SYP_ChatManagerTextTest, FormatsTakeOnlyTheirArguments)
{
  // The second argument looks like a specifier. It has to come out as it is, so inserted text must
  // not be scanned again.
  const KC_LocChar* locArguments[2] = {u"one", u"%s"};
  struct Case
  {
    std::u16string myFormat;
    // A %s beyond this count is replaced by nothing. With two arguments, "%s %s %s %d" becomes
    // "one %s  %d": the third leaves only the two spaces around it, and %d is copied as plain
    // text.
    int myCount;
    std::string myExpected;
  } locCases[] = {
    {u"Usage: %s", 1, "Usage: one"},
    {u"%s and %ls", 2, "one and %s"},
    {u"%s %s %s %d %n 100%%", 2, "one %s  %d %n 100%"},
    {u"%", 1, "%"},
    {u"no arguments", 0, "no arguments"},
  };
  for (const Case& c : locCases)
    EXPECT_EQ(Narrow(SYP_ChatManager::FormatText(c.myFormat.c_str(), locArguments, c.myCount)), c.myExpected)
      << Narrow(c.myFormat.c_str());
  SYP_ChatManager::Text locRest;
  // Only a space ends the word, so the tab stays inside "w\tname". The spaces before the rest are
  // skipped, but the one behind "text" is kept.
  EXPECT_EQ(Narrow(SYP_ChatManager::FirstWord(u"w\tname  text ", locRest)), "w\tname");
  EXPECT_EQ(Narrow(locRest), "text ");
  // Control characters count as blanks at both ends, not just spaces and tabs.
  EXPECT_EQ(Narrow(SYP_ChatManager::Trim(u"\x01\t x \x20\x1f")), "x");
}
