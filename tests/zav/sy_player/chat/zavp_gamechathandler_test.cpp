// The chat page on a page of its thirteen widgets, with the real chat
// history, the real chat commands and the recording game: typed lines and
// keys go in, the game's calls and the voice link's changes come out.
#include "zavp_gamechathandler.h"

#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_checkbox.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textinput.h"
#include "kg_textlabel.h"
#include "kg_textlist.h"
#include "kg_widget.h"
#include "sycotest.h"
#include "syp_chathistory.h"
#include "syp_chatmanager.h"
#include "syp_uihandler.h"
#include "zav_testutil.h"
#include "zavp_recordinggame.h"
#include "zavp_root.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
  const char* const locPage = "GameChat";
  // The order matters: the ten chat widgets come first and the three of the written request last,
  // because ChatStatus() walks only the first locChatWidgets entries.
  const char* const locWidgets[] = {"ChatHistory",
                                    "ChatBox",
                                    "SendChatBtn",
                                    "myTeamCheck",
                                    "myAllCheck",
                                    "team",
                                    "all",
                                    "chatBg",
                                    "myButton_PushToTalk",
                                    "chatBg03",
                                    "myPlate_RequestWriteToPosBg",
                                    "myText_RequestWriteToPosLabel",
                                    "myInput_RequestWriteToPos"};
  // The chat widgets the open chat shows (all but the written request's three).
  const int locChatWidgets = 10;

  // Help is the only command with a trigger here, so "/help" gets an answer and "/dance" is
  // reported as unknown.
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
	LOCTEXT myHelpTrigger
	LOCTEXT myHelpHelp
}
CLASS ChatRecord
{
	ChatCommandTexts myChatCommandTexts
	ChatCommandTriggers myChatCommandTriggers
}
)";
  const char* const locRecord = R"(ChatRecord myChat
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
		myHelpTrigger "help"
		myHelpHelp "Commands: help"
	}
}
)";

  // The page, its widgets and the events sent to them are all identified by this hash of the name,
  // so a widget and the event meant for it must be spelled alike.
  int Id(const std::string& aName) { return int(KC_Adler32Hash(aName.c_str())); }

  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  // Receives what the chat commands do. Plain messages from the page go to the recording game
  // instead, so a "sent " entry here would mean that a message had taken the wrong way.
  class PrintServices : public SYP_ChatManager::Services
  {
  public:
    void PrintChatLine(const KC_LocChar* aText, bool) override { myPrinted.push_back(Narrow(aText)); }
    void SendChat(const KC_LocChar* aText, bool) override { myPrinted.push_back("sent " + Narrow(aText)); }
    void SendWhisper(const KC_LocChar*, const SYCO_PlayerInfo*) override {}
    void SetPlayerActive(bool) override {}
    void LeaveGame() override {}
    void ExitApp() override {}
    void ShowEEPicture(bool) override {}
    const SYCO_MissionInfo* GetMission() override { return nullptr; }
    int GetLocalPlayerSlot() override { return 0; }
    void GetPlayerName(const SYCO_PlayerInfo*, SYP_ChatManager::Text& anOut) override { anOut = SYP_ChatManager::Text(); }
    std::vector<std::string> myPrinted;
  };

  // The client around the page: the HUD, the held actions, the match state
  // and a voice link that writes down what it is told.
  class TestLink : public ZAVP_GameChatHandler::Link
  {
  public:
    SYP_UIHandler* GetUIHandler() const override { return myHud; }
    // An action counts as down for as long as it is in myHeld; the tests press and release keys by
    // assigning and clearing that set.
    bool IsActionDown(int anAction) const override { return myHeld.count(anAction) != 0; }
    int GetGameModeState() const override { return myGameMode; }
    bool IsVoiceOptionOn() const override { return myVoiceOption; }
    bool IsSpectator() const override { return mySpectator; }
    void GetPlayerName(ZAVP_GameChatHandler::Text& anOut) const override { anOut = "Anna"; }
    bool IsVoiceConnected() const override { return myConnected; }
    // The voice calls and the written request go into one shared list, so a test checks their
    // order and also that nothing else was called.
    void SetPushToTalk(bool aFlag) override { myVoice.push_back(aFlag ? "ptt 1" : "ptt 0"); }
    void SetTransmit(bool aFlag) override { myVoice.push_back(aFlag ? "transmit 1" : "transmit 0"); }
    void SendVoiceText(const KC_LocChar* aText) override { myVoice.push_back("text " + Narrow(aText)); }
    void SubmitWrittenRequest(const KC_LocChar* aText) override { myVoice.push_back("request " + Narrow(aText)); }
    SYP_UIHandler* myHud = nullptr;
    std::set<int> myHeld;
    // The tests use 0 for a running match and 2 for one that has ended.
    int myGameMode = 0;
    bool myVoiceOption = false;
    bool mySpectator = false;
    bool myConnected = false;
    std::vector<std::string> myVoice;
  };

  // Holds everything the page works with and builds it in layers: game, history, commands, then
  // the GUI manager. A test adds the page with AddPage(), attaches the handler with Open() and
  // then drives both through Frame(), keys and events.
  class GameChatTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ZAVP_Root::ourGame = &myGame;
      // The returned pointer is not kept. The history is reached through GetInstance() from here
      // on and deleted that way in TearDown().
      ASSERT_TRUE(SYP_ChatHistory::Create());
      sycotest::WriteFile(myDir.File("chat.velmtype"), locTypes);
      const std::string locPath =
        sycotest::CompileText(myDir.Path(), "chat", std::string("INCLUDE chat.velmtype\n") + locRecord);
      ASSERT_FALSE(locPath.empty());
      myData.reset(Zek::Create(locPath.c_str(), false));
      ASSERT_TRUE(myData);
      // Set before the manager is created, so that its commands have somewhere to answer.
      SYP_ChatManager::ourServices = &myServices;
      ASSERT_TRUE(SYP_ChatManager::Create(myData->GetMember("myChat")));
      myFactory = std::make_unique<KG_Factory>();
      // The manager is given the factory as a raw pointer, so the factory has to outlive it.
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      myLink.myHud = &myHud;
    }
    void TearDown() override
    {
      // Taken down against the order of construction: the handler was given the manager's address,
      // and the manager the factory's. The chat commands go before their services are unset, and
      // the history after the page that reads it.
      myHandler.reset();
      myManager.reset();
      myFactory.reset();
      SYP_ChatManager::Destroy();
      SYP_ChatManager::ourServices = nullptr;
      delete SYP_ChatHistory::GetInstance();
      ZAVP_Root::ourGame = nullptr;
    }
    // Builds the page with all widgets, or with one left out by name, which gives a page the
    // handler must refuse.
    void AddPage(const std::string& aLeaveOut = "")
    {
      KG_Gui* g = KG_Gui::CreateForManager(locPage, myManager.get(), 16);
      ASSERT_NE(g, nullptr);
      int n = 0;
      for (const char* c : locWidgets)
      {
        const std::string s = c;
        if (s == aLeaveOut)
          continue;
        // The class has to suit the name, because the tests fetch widgets by type through W().
        // Names that need no special behaviour become plain widgets.
        KG_Widget* w;
        if (s == "ChatHistory")
          w = new KG_TextList(g, Id(s));
        else if (s == "ChatBox" || s == "myInput_RequestWriteToPos")
          w = new KG_TextInput(g, Id(s));
        else if (s == "myTeamCheck" || s == "myAllCheck")
          w = new KG_CheckBox(g, Id(s));
        else if (s == "team" || s == "all" || s == "myText_RequestWriteToPosLabel")
          w = new KG_TextLabel(g, Id(s));
        else if (s == "SendChatBtn" || s == "myButton_PushToTalk")
          w = new KG_Button(g, Id(s));
        else
          w = new KG_Widget(g, Id(s));
        // Lays the widgets out in rows of sixteen at steps of 0.05 with a width of 0.04, so they
        // never overlap. All thirteen fit in the first row; the last has n = 12 and starts at 0.6.
        w->Init(0.05f * float(n % 16), 0.1f * float(n / 16), 0.04f, 0.04f, false, nullptr, nullptr, nullptr, false);
        // The page's inputs are editable, as its description makes them.
        if (KG_Editable* e = dynamic_cast<KG_Editable*>(w))
          e->SetEditable(true);
        // n counts only the widgets really added, so leaving one out makes no gap in the row.
        g->AddWidget(w);
        ++n;
      }
      myManager->AddGui(g);
    }
    bool Open()
    {
      // The handler is attached before the page is activated, so it can refuse the activation when
      // a widget is missing. That refusal is what Open() returns as false.
      myHandler = std::make_unique<ZAVP_GameChatHandler>(myManager.get(), locPage, nullptr, nullptr);
      myHandler->SetLink(&myLink);
      return myManager->ActivateGui(Id(locPage), KG_NOTAGUI);
    }
    // The cast gives null when the widget is of another class, and the callers use the result
    // without a check, so the type asked for must match the one made in AddPage().
    template <class T>
    T* W(const std::string& aName) const
    {
      return dynamic_cast<T*>(myManager->GetGui(Id(locPage))->GetBaseWidget(aName.c_str(), false));
    }
    // The status all chat widgets share, or -1.
    int ChatStatus() const
    {
      // The first widget's status is the measure for the other nine. The tests see 0 for shown and
      // 2 for hidden, and -1 means that the page is half switched.
      const int s = W<KG_Widget>(locWidgets[0])->GetStatus();
      for (int i = 1; i < locChatWidgets; ++i)
        if (W<KG_Widget>(locWidgets[i])->GetStatus() != s)
          return -1;
      return s;
    }
    // A failed ASSERT leaves only this helper; the test goes on.
    void Frame() { ASSERT_TRUE(myHandler->Update()); }
    // Opens the chat (state 1 or 2) and runs the frame that opens it.
    void OpenChat(bool aTeamFlag)
    {
      // The tests drive the chat by these states: 1 asks for a chat to all, 2 for a team chat, 3
      // is open, 4 asks to close and 0 is closed. A request takes effect in the next Update(),
      // hence the frame before the check.
      myHud.SetChatState(aTeamFlag ? 2 : 1);
      Frame();
      ASSERT_EQ(myHud.GetChatState(), 3);
    }
    // Types a line into the chat box and presses Enter; the next frame sends it.
    void TypeLine(const std::u16string& aLine)
    {
      // The box must already have been opened by OpenChat(). An empty line skips the loop and
      // sends only Enter.
      KG_TextInput* locBox = W<KG_TextInput>("ChatBox");
      for (char16_t c : aLine)
        locBox->HandleKey(int(c));
      // Lets the handler see the typed text in a frame of its own before Enter arrives.
      Frame();
      locBox->HandleKey(KG_Manager::KEY_ENTER);
      Frame();
    }
    // Hands the event straight to the handler, without the manager's own mouse handling. The flags
    // therefore have to contain everything the handler should see, hover included.
    void Event(const char* aWidget, uint32_t someFlags)
    {
      KG_Event e(myManager.get(), nullptr);
      e.myWidgetId = Id(aWidget);
      e.myFlags = someFlags;
      ASSERT_TRUE(myHandler->HandleEvent(&e));
    }

    ZavTempDir myDir;
    ZAVP_RecordingGame myGame;
    std::unique_ptr<Zek> myData;
    PrintServices myServices;
    SYP_UIHandler myHud;
    TestLink myLink;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::unique_ptr<ZAVP_GameChatHandler> myHandler;
  };
}

TEST_F(GameChatTest, AMissingWidgetKeepsThePageShutAndAFullPageStartsHidden)
{
  // Leaves out every widget in turn, so each of the thirteen proves to be required, the written
  // request's three included.
  for (const char* c : locWidgets)
  {
    SCOPED_TRACE(c);
    // The handler was given the address of the manager that the next line replaces, so it has to
    // go first. The fresh manager also makes sure that no page from the last round is left.
    myHandler.reset();
    myManager = std::make_unique<KG_Manager>(myFactory.get());
    AddPage(c);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(myHandler->IsActivated());
  }
  myHandler.reset();
  myManager = std::make_unique<KG_Manager>(myFactory.get());
  AddPage();
  ASSERT_TRUE(Open());
  // A complete page activates, but both the chat and the written request stay hidden until they
  // are asked for.
  EXPECT_EQ(ChatStatus(), 2);
  EXPECT_EQ(W<KG_Widget>("myInput_RequestWriteToPos")->GetStatus(), 2);
  // The written request takes at most 50 characters.
  KG_TextInput* locWrite = W<KG_TextInput>("myInput_RequestWriteToPos");
  // Sixty keys are offered, and the last ten must be dropped.
  for (int i = 0; i < 60; ++i)
    locWrite->HandleKey('a');
  EXPECT_EQ(std::u16string(locWrite->GetText()).size(), 50u);
}

TEST_F(GameChatTest, CommandLinesSendNothingAndMessagesGoToAllOrTheTeam)
{
  AddPage();
  ASSERT_TRUE(Open());
  struct Case
  {
    bool myTeam;
    std::u16string myLine;
    // The recorded call carries the team flag as a digit: "SendChat null 1 go left" is a team
    // message, and 0 goes to all.
    std::vector<std::string> myGameCalls;
    std::vector<std::string> myPrinted;
  } locCases[] = {
    {false, u"/help", {}, {"Commands: help"}},
    {false, u"/dance", {}, {"Unknown command dance"}},
    {false, u"hello all", {"SendChat null 0 hello all"}, {}},
    {true, u"go left", {"SendChat null 1 go left"}, {}},
    {true, u"/HELP", {}, {"Commands: help"}},
    {false, u"", {}, {}},
  };
  // "/help" is taken by the chat commands, so it shows up in myPrinted and the game hears nothing.
  // "hello all" is no command and takes the other way. The empty line reaches neither, yet it
  // closes the chat like the rest.
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(Narrow(c.myLine.c_str()));
    // Both records are compared whole, so they have to start empty in every round.
    myGame.ClearCalls();
    myServices.myPrinted.clear();
    OpenChat(c.myTeam);
    EXPECT_EQ(ChatStatus(), 0);
    // The opening state alone sets the two boxes, and exactly one of them is ticked.
    EXPECT_EQ(W<KG_CheckBox>("myTeamCheck")->IsChecked(), c.myTeam);
    EXPECT_EQ(W<KG_CheckBox>("myAllCheck")->IsChecked(), !c.myTeam);
    TypeLine(c.myLine);
    EXPECT_EQ(myGame.CallsOf("SendChat"), c.myGameCalls);
    EXPECT_EQ(myServices.myPrinted, c.myPrinted);
    // During the match every line closes the chat.
    EXPECT_EQ(myHud.GetChatState(), 0);
    EXPECT_EQ(ChatStatus(), 2);
    // Sending a line also drops the pending text, so the next case opens with an empty box.
    EXPECT_FALSE(SYP_ChatHistory::GetInstance()->HasDraft());
  }
}

TEST_F(GameChatTest, AfterTheGameEndsTheChatStaysOpenForTheNextLine)
{
  AddPage();
  ASSERT_TRUE(Open());
  // Has to be set before the line is sent, since the game mode decides whether the chat closes
  // afterwards.
  myLink.myGameMode = 2;
  OpenChat(false);
  // The team box refuses the tick after the match.
  Event("myTeamCheck", KG_EVENT_VALUE_CHANGED);
  // The event reports a change of the team box, but the chat stays addressed to all.
  EXPECT_FALSE(myHandler->IsTeamChat());
  // The second line is typed without opening the chat again, which works only if the first one
  // left the box empty and focused.
  for (const char16_t* locLine : {u"gg", u"well played"})
  {
    TypeLine(locLine);
    EXPECT_EQ(myHud.GetChatState(), 3);
    EXPECT_EQ(ChatStatus(), 0);
    EXPECT_EQ(std::u16string(W<KG_TextInput>("ChatBox")->GetText()), u"");
    EXPECT_EQ(myManager->GetFocusWidget(), W<KG_Widget>("ChatBox"));
    EXPECT_FALSE(W<KG_CheckBox>("myTeamCheck")->IsChecked());
    EXPECT_TRUE(W<KG_CheckBox>("myAllCheck")->IsChecked());
  }
  EXPECT_EQ(myGame.CallsOf("SendChat"), (std::vector<std::string>{"SendChat null 0 gg", "SendChat null 0 well played"}));

  // With voice chat on and a connected link, the line goes by voice with the
  // name in front; with voice on and no link the chat closes.
  myLink.myVoiceOption = true;
  myLink.myConnected = true;
  myGame.ClearCalls();
  TypeLine(u"bye");
  EXPECT_TRUE(myGame.CallsOf("SendChat").empty());
  // The voice text is built as "<Anna> bye", with the name taken from the link, and the game gets
  // no SendChat for it.
  EXPECT_EQ(myLink.myVoice, (std::vector<std::string>{"text <Anna> bye"}));
  EXPECT_EQ(myHud.GetChatState(), 3);
  // The voice option is still on, so only the lost connection changes. The line falls back to the
  // game, and this time the chat closes even though the match is over.
  myLink.myConnected = false;
  TypeLine(u"last");
  EXPECT_EQ(myGame.CallsOf("SendChat"), (std::vector<std::string>{"SendChat null 0 last"}));
  EXPECT_EQ(myHud.GetChatState(), 0);
  EXPECT_EQ(ChatStatus(), 2);
}

TEST_F(GameChatTest, ReleasingTheTalkKeyWhileTypingEndsTheTransmission)
{
  AddPage();
  ASSERT_TRUE(Open());
  myLink.myConnected = true;
  // The key has to be down before the chat opens, because the handler notes it at that moment.
  myLink.myHeld = {ZAVP_GameChatHandler::ACTION_VOIP_TALKBUTTON};
  OpenChat(false);
  EXPECT_TRUE(myHandler->IsTalkKeyHeld());
  Frame();
  // While the key stays down the handler tells the link nothing.
  EXPECT_TRUE(myLink.myVoice.empty());
  myLink.myHeld.clear();
  Frame();
  // Letting go of the key sends only "ptt 0"; the "transmit 0" seen with the on-screen button does
  // not belong to this path.
  EXPECT_EQ(myLink.myVoice, (std::vector<std::string>{"ptt 0"}));
  EXPECT_FALSE(myHandler->IsTalkKeyHeld());
  Frame();
  // The release is reported once, not in every frame that finds the key up.
  EXPECT_EQ(myLink.myVoice.size(), 1u);

  // Opening without the key held leaves the voice link alone.
  myHud.SetChatState(4);
  Frame();
  EXPECT_EQ(myHud.GetChatState(), 0);
  // Drops the "ptt 0" from the first part, so the final check sees only what the second opening
  // causes.
  myLink.myVoice.clear();
  OpenChat(true);
  EXPECT_FALSE(myHandler->IsTalkKeyHeld());
  Frame();
  EXPECT_TRUE(myLink.myVoice.empty());
}

TEST_F(GameChatTest, ThePushToTalkButtonTalksWhileItIsHeldUnderTheCursor)
{
  AddPage();
  ASSERT_TRUE(Open());
  // Without a connected link nothing is told.
  Event("myButton_PushToTalk", KG_EVENT_HOVER | KG_EVENT_BUTTON_PRESSED);
  // The press is ignored without a connection, so talking does not start later by itself; it takes
  // another press once the link is there.
  EXPECT_FALSE(myHandler->IsTalking());
  myLink.myConnected = true;
  Event("myButton_PushToTalk", KG_EVENT_HOVER | KG_EVENT_BUTTON_PRESSED);
  EXPECT_TRUE(myHandler->IsTalking());
  Frame();
  // An event with hover keeps the talk alive through the next frame only. The press covers the
  // first Frame() and this one the second.
  Event("myButton_PushToTalk", KG_EVENT_HOVER | KG_EVENT_BUTTON_DOWN);
  Frame();
  EXPECT_TRUE(myHandler->IsTalking());
  // Holding the button adds no further calls: the link is told once at the start.
  EXPECT_EQ(myLink.myVoice, (std::vector<std::string>{"ptt 1", "transmit 1"}));
  // The cursor leaves the button: a frame without its hover ends the talk.
  Frame();
  EXPECT_FALSE(myHandler->IsTalking());
  EXPECT_EQ(myLink.myVoice, (std::vector<std::string>{"ptt 1", "transmit 1", "ptt 0", "transmit 0"}));
  // A release ends it at once.
  myLink.myVoice.clear();
  Event("myButton_PushToTalk", KG_EVENT_HOVER | KG_EVENT_BUTTON_PRESSED);
  // No frame runs between press and release, so the release itself has to stop the talk.
  Event("myButton_PushToTalk", KG_EVENT_HOVER | KG_EVENT_BUTTON_RELEASED);
  EXPECT_FALSE(myHandler->IsTalking());
  EXPECT_EQ(myLink.myVoice, (std::vector<std::string>{"ptt 1", "transmit 1", "ptt 0", "transmit 0"}));
}

TEST_F(GameChatTest, TheHistoryShowsItsLinesAndFollowsNewOnes)
{
  // Added before the page exists, so the list can only get them by reading the history when the
  // chat opens.
  for (const char16_t* l : {u"one", u"two"})
    SYP_ChatHistory::GetInstance()->AddLine(l);
  AddPage();
  ASSERT_TRUE(Open());
  OpenChat(false);
  KG_TextList* locList = W<KG_TextList>("ChatHistory");
  ASSERT_EQ(locList->GetNumRows(), 2);
  SYP_ChatHistory::GetInstance()->AddLine(u"three");
  // An open list picks up new lines in the next frame; adding to the history alone does not change
  // the rows.
  Frame();
  ASSERT_EQ(locList->GetNumRows(), 3);
  KC_Str<KC_LocChar> locRow;
  // Rows count from 0, so the third line is row 2.
  ASSERT_TRUE(locList->GetRowText(2, locRow));
  EXPECT_EQ(Narrow(locRow), "three");
  // Closing drops the typed draft: the next opening starts empty.
  for (char16_t c : std::u16string(u"half"))
    W<KG_TextInput>("ChatBox")->HandleKey(int(c));
  Frame();
  myHud.SetChatState(4);
  Frame();
  // Closing empties the list widget. The lines themselves stay in the history.
  EXPECT_EQ(locList->GetNumRows(), 0);
  OpenChat(false);
  EXPECT_EQ(std::u16string(W<KG_TextInput>("ChatBox")->GetText()), u"");
}

TEST_F(GameChatTest, TheWrittenRequestInputTakesItsTextOnEnter)
{
  AddPage();
  ASSERT_TRUE(Open());
  // The key that calls up the input is still down when it appears, as it would be for a real key
  // press.
  myLink.myHeld = {ZAVP_GameChatHandler::ACTION_TOGGLE_REQUEST};
  myHandler->ShowWriteToPosInput(true);
  // Shown at once, without waiting for a frame; only the focus comes later.
  EXPECT_EQ(W<KG_Widget>("myInput_RequestWriteToPos")->GetStatus(), 0);
  Frame();
  // The focus waits for the request key to go up.
  EXPECT_NE(myManager->GetFocusWidget(), W<KG_Widget>("myInput_RequestWriteToPos"));
  myLink.myHeld.clear();
  // With the key up, this frame gives the input the focus.
  Frame();
  EXPECT_EQ(myManager->GetFocusWidget(), W<KG_Widget>("myInput_RequestWriteToPos"));
  // While it is shown the chat state waits.
  myHud.SetChatState(1);
  KG_TextInput* locInput = W<KG_TextInput>("myInput_RequestWriteToPos");
  for (char16_t c : std::u16string(u"mines"))
    locInput->HandleKey(int(c));
  locInput->HandleKey(KG_Manager::KEY_ENTER);
  Frame();
  // A second frame after Enter, to show that the text is submitted once and not again.
  Frame();
  EXPECT_EQ(myLink.myVoice, (std::vector<std::string>{"request mines"}));
  // The request to open the chat was set before two frames ran and is still pending, neither acted
  // on nor lost.
  EXPECT_EQ(myHud.GetChatState(), 1);
  // The input stays up after Enter until it is hidden here. The next frame then takes up the
  // waiting state and the chat opens, going from 1 to 3.
  myHandler->ShowWriteToPosInput(false);
  EXPECT_EQ(locInput->GetStatus(), 2);
  Frame();
  EXPECT_EQ(myHud.GetChatState(), 3);
}

TEST_F(GameChatTest, EscapeClosesWithoutSendingAndAPendingTextFillsTheBox)
{
  AddPage();
  ASSERT_TRUE(Open());
  OpenChat(false);
  KG_TextInput* locBox = W<KG_TextInput>("ChatBox");
  for (char16_t c : std::u16string(u"never mind"))
    locBox->HandleKey(int(c));
  // The draft is written during the update, so a frame has to pass before the history can be asked
  // for it.
  Frame();
  // The typed text is the history's pending text while the chat is open.
  SYP_ChatHistory::Line locDraft;
  EXPECT_TRUE(SYP_ChatHistory::GetInstance()->GetDraft(locDraft));
  EXPECT_EQ(Narrow(locDraft), "never mind");
  // Escape closes the chat as Enter does during a match, but the text is thrown away: no message
  // goes out and the draft is cleared.
  locBox->HandleKey(KG_Manager::KEY_ESCAPE);
  Frame();
  EXPECT_TRUE(myGame.CallsOf("SendChat").empty());
  EXPECT_EQ(myHud.GetChatState(), 0);
  EXPECT_EQ(ChatStatus(), 2);
  EXPECT_FALSE(SYP_ChatHistory::GetInstance()->HasDraft());

  // A pending text (a reply the client prepared) is in the box when the chat opens.
  SYP_ChatHistory::GetInstance()->SetDraft(u"/w Bo ");
  // Opening reads the draft that was set while the chat was closed. The trailing space has to
  // survive, so that the player can type the message straight after the name.
  OpenChat(false);
  EXPECT_EQ(std::u16string(locBox->GetText()), u"/w Bo ");
}
