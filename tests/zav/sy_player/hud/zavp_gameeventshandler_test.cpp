// The game-events output on a page of its widgets: the three message boxes
// (their newest lines, their colours and boxes by type, their expiry), the
// vote line and the team-balance text, the voice plates over a scripted
// voice link and slot table (heard team mates, plates moving up, the
// post-talk fade, the outgoing plate's recipients), the talk target from the
// selection, and the ducking of the sound categories on the silent engine.
#include "zavp_gameeventshandler.h"

#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_testsupport.h"
#include "syco_gameoptions.h"
#include "syco_playerinfo.h"
#include "syco_testsupport.h"
#include "zav_testutil.h"
#include "zavp_recordinggame.h"
#include "zavp_root.h"
#include "zavp_voipclient.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
  // AddPage builds the page under this name, and Open and W look it up again by its Id, so they
  // must use the same string.
  const char* const locPage = "GameEvents";

  // Widgets and the page are keyed by the Adler-32 hash of their name, cast to int because the ids
  // are signed.
  int Id(const std::string& aName) { return int(KC_Adler32Hash(aName.c_str())); }

  // Makes label text comparable with plain string literals. A null pointer gives an empty string,
  // and a character of 128 or above becomes '#', so a wrong glyph shows up in a failed comparison.
  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  // Widens one char at a time without decoding, so it suits ASCII text only; the test strings keep
  // to that.
  std::u16string Wide(const std::string& aText)
  {
    std::u16string locOut;
    for (char c : aText)
      locOut += (char16_t)c;
    return locOut;
  }

  // These lists serve twice: AddPage creates a widget for each name, and
  // EveryMissingWidgetFailsTheActivation leaves the names out one at a time. A name added here is
  // therefore also tested as required for activation.
  const std::vector<std::string> locLabels = {
    "myText_MessageVote", "myText_MessageOutputSystem", "myText_MessageOutputGame", "myText_MessageOutputChat",
    "myExtendedGameText", "myText_Teambalance",         "myText_OutgoingVOIP",      "myText_IncomingVOIP0",
    "myText_IncomingVOIP1", "myText_IncomingVOIP2"};
  const std::vector<std::string> locPlates = {"myPlate_OutgoingVOIP", "myPlate_IncomingVOIP0", "myPlate_IncomingVOIP1",
                                              "myPlate_IncomingVOIP2"};
  // The script events' buttons, labels and start places, and the POL lines'.
  const std::vector<std::string> locScriptButtons = {"myButton_ScriptEvent0", "myButton_ScriptEvent1",
                                                     "myButton_ScriptEvent2", "myButton_ScriptEvent3",
                                                     "myButton_POL0",         "myButton_POL1",
                                                     "myButton_POL2"};
  const std::vector<std::string> locScriptLabels = {"myText_ScriptEvent0", "myText_ScriptEvent1", "myText_ScriptEvent2",
                                                    "myText_ScriptEvent3", "myText_POL0",         "myText_POL1",
                                                    "myText_POL2"};
  const std::vector<std::string> locScriptPlates = {"myPlate_ScriptEventButtonStartPos",
                                                    "myPlate_ScriptEventLabelStartPos"};

  // The scripted voice link: settings by voice id, connected and silent flags.
  struct Voice
  {
    // The link takes plain function pointers, so the script lives in static members. They outlast
    // a single test, which is why SetUp puts them back to connected, silent and without settings.
    static inline bool ourConnected = true;
    static inline bool ourSilent = true;
    static inline std::map<std::pair<int, int>, bool> ourSettings;
    static inline std::vector<std::string> ourWrites;
    static bool Connected() { return ourConnected; }
    // A setting nobody wrote reads as false, since operator[] adds a missing entry with that
    // value. A test needs to script only the flags that differ from false.
    static bool Get(int aVoiceId, int aSetting) { return ourSettings[{aVoiceId, aSetting}]; }
    static bool Set(int aVoiceId, int aSetting, bool aValue)
    {
      ourSettings[{aVoiceId, aSetting}] = aValue;
      ourWrites.push_back(std::to_string(aVoiceId) + " " + std::to_string(aSetting) + " " + std::to_string(aValue));
      return true;
    }
    static bool Silent() { return ourSilent; }
  };

  // The mission's 16 slots: slot i has voice id 10 + i while in use.
  struct Slots
  {
    static inline SYCO_PlayerInfo* ourRecords[16] = {};
    static inline int ourLocal = 0;
    static const SYCO_PlayerInfo* Record(int aSlot) { return aSlot >= 0 && aSlot < 16 ? ourRecords[aSlot] : nullptr; }
    static int Local() { return ourLocal; }
    // Voice id 0 stands for no voice: an empty slot, or a record whose mySecondFlag is zero.
    // Starting at 10 keeps ids apart from slot numbers, so mixing up the two fails a test. Unlike
    // Record, this needs aSlot within 0 to 15.
    static int VoiceId(int aSlot) { return ourRecords[aSlot] && ourRecords[aSlot]->mySecondFlag ? 10 + aSlot : 0; }
  };

  struct Selection
  {
    static inline std::vector<int> ourOwners;
    // Writes one entry per scripted owner, in order and repeats included, stops at aMax and
    // returns the number written.
    static int Owners(int* someSlotsOut, int aMax)
    {
      int n = 0;
      for (int o : ourOwners)
        if (n < aMax)
          someSlotsOut[n++] = o;
      return n;
    }
  };

  class GameEventsTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The clock, the game pointer, the voice link and the slot source are process-wide. Their
      // old values are kept or cleared in TearDown so that other tests in the same program don't
      // see this fixture's.
      myOldTime = KI_Time::ourCurrentTime;
      // The tests count their times from here: a message posted for 3 seconds before the first At
      // runs out at 103.
      KI_Time::ourCurrentTime = 100.0f;
      myGame.SetSinglePlayer(false);
      ZAVP_Root::ourGame = &myGame;
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      myOldLink = ZAVP_GameEventsHandler::ourVoiceLink;
      myOldSlots = ZAVP_VoipClient::ourSlotSource;
      // The hooks are in place before a test calls Make, so no handler is built against another
      // link or slot table.
      ZAVP_GameEventsHandler::ourVoiceLink = {&Voice::Connected, &Voice::Get, &Voice::Set, &Voice::Silent};
      ZAVP_VoipClient::ourSlotSource = {&Slots::Record, &Slots::Local, &Slots::VoiceId};
      ZAVP_GameEventsHandler::ourSelectedSquadOwners = &Selection::Owners;
      Voice::ourConnected = true;
      Voice::ourSilent = true;
      Voice::ourSettings.clear();
      Voice::ourWrites.clear();
      Selection::ourOwners.clear();
      Slots::ourLocal = 0;
      for (int i = 0; i < 16; ++i)
        Slots::ourRecords[i] = nullptr;
    }
    void TearDown() override
    {
      // The handler was given the manager, and the manager the factory, so they go in the reverse
      // order of their making. The scripted hooks are taken out only after that, and stay valid
      // while the three are destroyed.
      myHandler.reset();
      myManager.reset();
      myFactory.reset();
      ZAVP_GameEventsHandler::ourVoiceLink = myOldLink;
      ZAVP_VoipClient::ourSlotSource = myOldSlots;
      ZAVP_GameEventsHandler::ourSelectedSquadOwners = nullptr;
      // The table holds bare pointers into myRecords, which dies with the fixture; clearing it
      // leaves none dangling for the next test.
      for (int i = 0; i < 16; ++i)
        Slots::ourRecords[i] = nullptr;
      ZAVP_Root::ourGame = nullptr;
      KI_Time::ourCurrentTime = myOldTime;
    }

    // A player in slot aSlot of aTeam named "P<slot>".
    void AddPlayer(int aSlot, int aTeam, bool aSpectatorFlag = false)
    {
      // Each record has its own allocation, so the pointer put in the slot table stays good when
      // myRecords grows.
      myRecords.push_back(std::make_unique<SYCO_PlayerInfo>());
      SYCO_PlayerInfo* r = myRecords.back().get();
      r->SetTeam(aTeam);
      r->SetSpectator(aSpectatorFlag);
      const std::u16string locName = Wide("P" + std::to_string(aSlot));
      r->SetName(locName.c_str());
      // Without this flag Slots::VoiceId answers 0 for the slot and the player would have no
      // voice.
      r->mySecondFlag = 1;
      Slots::ourRecords[aSlot] = r;
    }
    // Setting 4 is the talking flag in this script. The map is written directly, so ourWrites
    // holds only what arrives through Set.
    static void Talking(int aSlot, bool aFlag) { Voice::ourSettings[{10 + aSlot, 4}] = aFlag; }

    // The global data: the nine colours (colour i is 0xFF000000 + i + 1
    // packed from its record) and, unless negative, the post-talk time.
    const Zek* GlobalData(float aPostTalk)
    {
      std::string locTypes = "CLASS Colour\n{\nDECIMAL myA 0\nDECIMAL myR 0\nDECIMAL myG 0\nDECIMAL myB 0\n}\n"
                             "CLASS Colours\n{\n";
      // The members are declared from the same name list that fills in the values below, so types
      // and data can't drift apart.
      for (const char* n : myColourNames)
        locTypes += std::string("Colour ") + n + "\n";
      // Without a time the data has no such member at all.
      locTypes += "}\nCLASS GuiInfo\n{\n" + std::string(aPostTalk >= 0.0f ? "DECIMAL myVOIPPostTalkTimeToLive 0\n" : "") +
                  "}\nCLASS Global\n{\nColours myScreenMessageColors\nGuiInfo myObjectiveGuiInfo\n}\n";
      std::string locText = "Global myRoot\n{\n\tmyScreenMessageColors\n\t{\n";
      // Record numbers start at 1, so no colour has zero for red, green or blue. Record 2, for
      // example, gets R 2, G 4, B 6.
      int i = 0;
      for (const char* n : myColourNames)
      {
        ++i;
        locText += std::string("\t\t") + n + "\n\t\t{\n\t\t\tmyA 255\n\t\t\tmyR " + std::to_string(i) +
                   "\n\t\t\tmyG " + std::to_string(2 * i) + "\n\t\t\tmyB " + std::to_string(3 * i) + "\n\t\t}\n";
      }
      locText += "\t}\n";
      // Zero still writes the member; only a negative time leaves it out. That lets a test tell a
      // time of zero from an absent one.
      if (aPostTalk >= 0.0f)
        locText += "\tmyObjectiveGuiInfo\n\t{\n\t\tmyVOIPPostTalkTimeToLive " + std::to_string(aPostTalk) + "\n\t}\n";
      locText += "}\n";
      // The document count in the name gives each call its own files, even when one test calls
      // Make several times. The result belongs to the document kept in myDocuments and must not be
      // deleted.
      return Document("global" + std::to_string(myDocuments.size()), locTypes, locText)->GetMember("myRoot", 0);
    }
    // The packed colour of record i (1-based) above: A 255, R i, G 2i, B 3i.
    static uint32_t Colour(int i) { return 0xFF000000u | uint32_t(i) << 16 | uint32_t(2 * i) << 8 | uint32_t(3 * i); }

    const Zek* Texts()
    {
      // The prefixes end in a space because the expected texts join them directly with a name or
      // word, as in "From P1" and "To all".
      return Document("texts" + std::to_string(myDocuments.size()), "CLASS Chat\n{\nLOCTEXT myVoipFrom\nLOCTEXT myVoipTo\nLOCTEXT myVoipSome\n"
                               "LOCTEXT myVoipAll\n}\nCLASS Texts\n{\nChat myChat\n}\n",
                      "Texts myRoot\n{\n\tmyChat\n\t{\n\t\tmyVoipFrom \"From \"\n\t\tmyVoipTo \"To \"\n"
                      "\t\tmyVoipSome \"some\"\n\t\tmyVoipAll \"all\"\n\t}\n}\n")
        ->GetMember("myRoot", 0);
    }
    const Zek* Document(const std::string& aName, const std::string& someTypes, const std::string& aText)
    {
      const std::string locTypes = myDir.File(aName + ".velmtype");
      // EXPECT is used rather than ASSERT because ASSERT returns without a value, which doesn't
      // compile in a function that returns a pointer.
      EXPECT_TRUE(SycoWriteTextFile(locTypes, someTypes));
      const std::string locZek = SycoMakeZek(myDir.Path(), aName, "INCLUDE " + locTypes + "\n" + aText);
      EXPECT_FALSE(locZek.empty());
      // The fixture keeps the document until it is destroyed, which is after TearDown has removed
      // the handler that was given pointers into it.
      myDocuments.emplace_back(Zek::Create(locZek.c_str(), false));
      return myDocuments.back().get();
    }

    // The page with its widgets, less the one named.
    void AddPage(const std::string& aLeaveOut = "")
    {
      KG_Gui* g = KG_Gui::CreateForManager(locPage, myManager.get(), 16);
      // A failed ASSERT leaves only AddPage, not the calling test.
      ASSERT_NE(g, nullptr);
      int n = 0;
      // A name left out returns before n is counted, so the remaining widgets close up without a
      // gap. Each is 0.04 wide at steps of 0.05, so neighbours in a row don't overlap.
      auto locAdd = [&](const std::string& aName, bool aLabelFlag) {
        if (aName == aLeaveOut)
          return;
        // The cast gives both branches of the conditional the common type KG_Widget*; without it,
        // the two pointer types rely on an implicit conversion.
        KG_Widget* w = aLabelFlag ? static_cast<KG_Widget*>(new KG_TextLabel(g, Id(aName))) : new KG_Widget(g, Id(aName));
        w->Init(0.05f * float(n), 0.1f, 0.04f, 0.04f, false, nullptr, nullptr, nullptr, false);
        g->AddWidget(w);
        ++n;
      };
      for (const std::string& l : locLabels)
        locAdd(l, true);
      for (const std::string& p : locPlates)
        locAdd(p, false);
      for (const std::string& b : locScriptButtons)
        if (b != aLeaveOut)
        {
          KG_Button* w = new KG_Button(g, Id(b));
          // The qualified name selects the base class's Init, with the same arguments as the plain
          // widgets get, whatever Init a button has of its own.
          w->KG_Widget::Init(0.05f * float(n++), 0.2f, 0.04f, 0.04f, false, nullptr, nullptr, nullptr, false);
          g->AddWidget(w);
        }
      for (const std::string& l : locScriptLabels)
        locAdd(l, true);
      for (const std::string& p : locScriptPlates)
        locAdd(p, false);
      myManager->AddGui(g);
    }
    void Make(float aPostTalk = -1.0f, const SYCO_GameOptions* someOptions = nullptr)
    {
      // Drops the old handler first; the assignment alone would build the new one while the old
      // one still existed on the same manager.
      myHandler.reset();
      // The page must already be in the manager when a test opens it, so tests call AddPage before
      // Open. Texts, global data and options are all set here, ahead of the activation.
      myHandler = std::make_unique<ZAVP_GameEventsHandler>(myManager.get(), locPage, Texts(), 0);
      myHandler->SetGlobalData(GlobalData(aPostTalk));
      myHandler->SetGameOptions(someOptions);
    }
    // Returns whether the activation succeeded; a missing widget makes it false.
    bool Open() { return myManager->ActivateGui(Id(locPage), KG_NOTAGUI); }
    // A new manager with a new page and handler: no widget state carries over.
    void Fresh(float aPostTalk = -1.0f, const std::string& aLeaveOut = "")
    {
      // The handler has to go before its manager is replaced, or it would be left with a pointer
      // to a deleted one.
      myHandler.reset();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      AddPage(aLeaveOut);
      Make(aPostTalk);
    }
    // Gives null when no widget has the name or when it is of another class than T. The tests use
    // the result directly, so the name must be on the page.
    template <class T>
    T* W(const std::string& aName) const
    {
      return dynamic_cast<T*>(myManager->GetGui(Id(locPage))->GetBaseWidget(aName.c_str(), false));
    }
    KG_TextLabel* L(const std::string& aName) const { return W<KG_TextLabel>(aName); }
    std::vector<std::string> Rows(const std::string& aLabel) const
    {
      std::vector<std::string> locOut;
      KG_TextLabel* l = L(aLabel);
      for (int r = 0; r < l->GetNumRows(); ++r)
        locOut.push_back(Narrow(l->GetRowText(r)));
      return locOut;
    }
    // The wide copy lives only for the duration of the call. The default of 5 seconds outlasts the
    // checks that don't deal with expiry.
    void Post(const std::string& aText, uint32_t aType, float aDuration = 5.0f)
    {
      const std::u16string t = Wide(aText);
      myHandler->PostScreenMessage(t.c_str(), aType, aDuration);
    }
    // Sets the clock and runs a single Update, so a jump from 100.3 to 100.55 is one long frame.
    // Nothing that happens in between is seen by the handler.
    void At(float aTime)
    {
      KI_Time::ourCurrentTime = aTime;
      myHandler->Update();
    }
    // Plate i as "<voice id> <label text> <plate status>/<label status>".
    std::string Plate(int i) const
    {
      // A plate in use reads "11 From P1 0/0". An empty one reads "0  2/2", with two spaces
      // because the label text between them is empty.
      const std::string n = std::to_string(i);
      return std::to_string(myHandler->GetIncomingVoiceId(i)) + " " + Narrow(L("myText_IncomingVOIP" + n)->GetRowText(0)) +
             " " + std::to_string(W<KG_Widget>("myPlate_IncomingVOIP" + n)->GetStatus()) + "/" +
             std::to_string(L("myText_IncomingVOIP" + n)->GetStatus());
    }

    // The position in this list is the record number that Colour takes: mySystemMessage is 1 and
    // myVoteMessage is 6.
    const std::vector<const char*> myColourNames = {"mySystemMessage", "myGameMessage",  "myChatAll",
                                                    "myChatTeam",      "myTauntMessage", "myVoteMessage",
                                                    "myCommandPointMessageColor", "myRequestMessageColor",
                                                    "myDebugMessage"};
    float myOldTime = 0.0f;
    ZavTempDir myDir;
    ZAVP_RecordingGame myGame;
    ZAVP_GameEventsHandler::VoiceLink myOldLink{};
    ZAVP_VoipClient::SlotSource myOldSlots{};
    std::vector<std::unique_ptr<Zek>> myDocuments;
    std::vector<std::unique_ptr<SYCO_PlayerInfo>> myRecords;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::unique_ptr<ZAVP_GameEventsHandler> myHandler;
  };
}

// ---- Boxes -------------------------------------------------------------------------------------

TEST_F(GameEventsTest, AThirdSystemLineShowsTheSecondAndThirdAndTheBoxEmptiesWhenItExpires)
{
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  EXPECT_EQ(L("myText_MessageVote")->GetNumRows(), 2);
  EXPECT_EQ(L("myText_MessageOutputSystem")->GetNumRows(), 2);
  EXPECT_EQ(L("myText_MessageOutputGame")->GetNumRows(), 3);
  EXPECT_EQ(L("myText_MessageOutputChat")->GetNumRows(), 3);
  // Status 2 is the hidden state throughout these tests, and 0 the shown one.
  EXPECT_EQ(L("myExtendedGameText")->GetStatus(), 2);
  EXPECT_EQ(L("myText_Teambalance")->GetStatus(), 2);

  Post("one", 0);
  EXPECT_EQ(Rows("myText_MessageOutputSystem"), (std::vector<std::string>{"one", ""}));
  // Type 1 shares the box with type 0 but has its own colour, so the rows can be told apart once
  // the lines have scrolled.
  Post("two", 1);
  Post("three", 0, 3.0f);
  EXPECT_EQ(Rows("myText_MessageOutputSystem"), (std::vector<std::string>{"two", "three"}));
  EXPECT_EQ(L("myText_MessageOutputSystem")->GetRowColor(0), Colour(2));
  EXPECT_EQ(L("myText_MessageOutputSystem")->GetRowColor(1), Colour(1));
  // The first line stays in the box until the box expires (the last post's time).
  EXPECT_EQ(myHandler->GetLineCount(ZAVP_GameEventsHandler::BOX_SYSTEM), 3);
  // The last post asked for 3 seconds, so the box ends at 103, although the first two lines asked
  // for 5 and alone would last until 105.
  At(102.9f);
  EXPECT_EQ(Rows("myText_MessageOutputSystem"), (std::vector<std::string>{"two", "three"}));
  At(103.1f);
  EXPECT_EQ(Rows("myText_MessageOutputSystem"), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(myHandler->GetLineCount(ZAVP_GameEventsHandler::BOX_SYSTEM), 0);
  // An emptied box starts again at its first row.
  Post("four", 0);
  EXPECT_EQ(Rows("myText_MessageOutputSystem"), (std::vector<std::string>{"four", ""}));
}

TEST_F(GameEventsTest, EachTypeGoesToItsBoxInItsColourAndUnknownTypesAreWhiteSystemLines)
{
  // Where a type has a colour, it is that of record type + 1: type 7 takes record 8. Type 5 breaks
  // the pattern: record 6 is the vote colour, and a posted message of type 5 is treated as
  // unknown.
  const struct
  {
    uint32_t myType;
    const char* myBox;
    uint32_t myColour;
  } locCases[] = {
    {0, "myText_MessageOutputSystem", Colour(1)}, {1, "myText_MessageOutputSystem", Colour(2)},
    {2, "myText_MessageOutputChat", Colour(3)},   {3, "myText_MessageOutputChat", Colour(4)},
    {4, "myText_MessageOutputGame", Colour(5)},   {5, "myText_MessageOutputSystem", 0xFFFFFFFFu},
    {6, "myText_MessageOutputGame", Colour(7)},   {7, "myText_MessageOutputChat", Colour(8)},
    {8, "myText_MessageOutputGame", Colour(9)},   {9, "myText_MessageOutputSystem", 0xFFFFFFFFu},
    {1000, "myText_MessageOutputSystem", 0xFFFFFFFFu},
  };
  for (const auto& c : locCases)
  {
    // A new page for each case keeps row 0 free; otherwise the line of an earlier case would still
    // be there.
    Fresh();
    ASSERT_TRUE(Open());
    Post("hi", c.myType);
    for (const char* b : {"myText_MessageOutputSystem", "myText_MessageOutputGame", "myText_MessageOutputChat"})
    {
      const bool locMine = std::string(b) == c.myBox;
      EXPECT_EQ(Rows(b)[0], locMine ? "hi" : "") << c.myType << " " << b;
      if (locMine)
      {
        EXPECT_EQ(L(b)->GetRowColor(0), c.myColour) << c.myType;
      }
    }
  }
  // The vote colour colours the vote line every frame.
  EXPECT_EQ(myHandler->GetColour(ZAVP_GameEventsHandler::COLOUR_VOTE), Colour(6));
  const std::u16string locVote = Wide("Kick P3? F1 yes");
  myHandler->SetVoteString(locVote.c_str());
  // The handler of the last case is still open here. The vote text is looked at after a frame has
  // run, since Update is what puts it on the label.
  At(100.0f);
  EXPECT_EQ(Narrow(L("myText_MessageVote")->GetRowText(0)), "Kick P3? F1 yes");
  EXPECT_EQ(L("myText_MessageVote")->GetRowColor(0), Colour(6));
}

TEST_F(GameEventsTest, ASinglePlayerGameShowsNoMessagesAndLinesBeforeTheFirstActivationShowAfterIt)
{
  AddPage();
  myGame.SetSinglePlayer(true);
  Make();
  ASSERT_TRUE(Open());
  Post("lost", 2);
  // The line is not stored at all, rather than stored and hidden, so it can't turn up later.
  EXPECT_EQ(myHandler->GetLineCount(ZAVP_GameEventsHandler::BOX_CHAT), 0);
  EXPECT_EQ(Rows("myText_MessageOutputChat"), (std::vector<std::string>{"", "", ""}));

  myGame.SetSinglePlayer(false);
  // The first page was already activated, so a new manager and handler are needed to post before a
  // first activation.
  Fresh();
  Post("early", 2);
  ASSERT_TRUE(Open());
  EXPECT_EQ(Rows("myText_MessageOutputChat")[0], "early");
}

TEST_F(GameEventsTest, TheTeamBalanceTextHidesAfterItsTimeAndTheExtendedTextIsSet)
{
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  const std::u16string t = Wide("Teams uneven");
  // The text is visible at once, without an Update, and its 2 seconds from 100 end at 102.
  myHandler->ShowTeamBalanceText(t.c_str(), 2.0f);
  EXPECT_EQ(L("myText_Teambalance")->GetStatus(), 0);
  At(101.9f);
  EXPECT_EQ(L("myText_Teambalance")->GetStatus(), 0);
  At(102.1f);
  EXPECT_EQ(L("myText_Teambalance")->GetStatus(), 2);
  const std::u16string x = Wide("12:00");
  myHandler->SetExtendedGameText(x.c_str());
  EXPECT_EQ(Narrow(L("myExtendedGameText")->GetRowText(0)), "12:00");
}

TEST_F(GameEventsTest, EveryMissingWidgetFailsTheActivation)
{
  // The five lists together give 30 names, so the loop below builds 30 pages with one widget
  // missing from each.
  std::vector<std::string> locAll = locLabels;
  locAll.insert(locAll.end(), locPlates.begin(), locPlates.end());
  for (const auto* l : {&locScriptButtons, &locScriptLabels, &locScriptPlates})
    locAll.insert(locAll.end(), l->begin(), l->end());
  for (const std::string& locMissing : locAll)
  {
    Fresh(-1.0f, locMissing);
    EXPECT_FALSE(Open()) << locMissing;
    EXPECT_FALSE(myHandler->IsActivated()) << locMissing;
  }
}

// ---- Voice plates ------------------------------------------------------------------------------

TEST_F(GameEventsTest, PlatesFillInOrderAndMoveUpWhenTheFirstExpires)
{
  // Slot 0 is the local player, as Slots::ourLocal is 0; the others are heard or not according to
  // his team.
  AddPlayer(0, 1);
  AddPlayer(1, 1);
  AddPlayer(2, 1);
  AddPlayer(3, 1);
  AddPlayer(4, 1);
  AddPlayer(5, 2);  // the other team: never heard here
  AddPage();
  Make(0.5f);
  ASSERT_TRUE(Open());
  Talking(1, true);
  Talking(2, true);
  Talking(5, true);
  At(100.0f);
  EXPECT_EQ(Plate(0), "11 From P1 0/0");
  EXPECT_EQ(Plate(1), "12 From P2 0/0");
  EXPECT_EQ(Plate(2), "0  2/2");
  // A third team mate starts: he gets the last plate; a fourth finds none.
  Talking(3, true);
  At(100.2f);
  EXPECT_EQ(Plate(2), "13 From P3 0/0");
  // With the three plates taken, voice id 14 must not push anyone out.
  Talking(4, true);
  At(100.3f);
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(myHandler->GetIncomingVoiceId(i), 14u);
  // He stops again before a plate comes free; otherwise he would be a candidate for it and blur
  // the check of the moving up.
  Talking(4, false);

  // The first stops; half a post-talk time later his plate is half faded.
  Talking(1, false);
  // Player 1 was last heard in the frame at 100.3. At 100.55, 0.25 of the 0.5 seconds have gone,
  // so the alpha is 0.5, while the plate of player 2, who still talks, stays at 1.
  At(100.55f);
  EXPECT_NEAR(W<KG_Widget>("myPlate_IncomingVOIP0")->GetAlpha(), 0.5f, 1e-3f);
  EXPECT_NEAR(L("myText_IncomingVOIP0")->GetAlpha(), 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(W<KG_Widget>("myPlate_IncomingVOIP1")->GetAlpha(), 1.0f);
  // Now 0.55 seconds have passed since 100.3, so plate 0 has expired. The plates behind it each
  // move up one place and the last becomes empty.
  At(100.85f);
  EXPECT_EQ(Plate(0), "12 From P2 0/0");
  EXPECT_EQ(Plate(1), "13 From P3 0/0");
  EXPECT_EQ(Plate(2), "0  2/2");
}

TEST_F(GameEventsTest, APostTalkTimeBelowOneTenthIsOneTenth)
{
  // Zero is a time present in the data and is raised to 0.1. The -1 leaves the member out, and the
  // handler then falls back on 0.75.
  const struct
  {
    float myData;
    float myExpected;
  } locCases[] = {{0.05f, 0.1f}, {0.0f, 0.1f}, {0.3f, 0.3f}, {-1.0f, 0.75f}};
  AddPlayer(0, 1);
  AddPlayer(1, 1);
  for (const auto& c : locCases)
  {
    Fresh(c.myData);
    ASSERT_TRUE(Open());
    EXPECT_FLOAT_EQ(myHandler->GetPostTalkTimeToLive(), c.myExpected) << c.myData;
  }
  // 0.05: the plate is still up 0.09 s after the talk, gone at 0.1 s.
  Fresh(0.05f);
  ASSERT_TRUE(Open());
  Talking(1, true);
  At(100.0f);
  Talking(1, false);
  // With the limit of 0.1, 0.09 seconds after the last heard frame leave a tenth of the time, so
  // the alpha is 0.1.
  At(100.09f);
  EXPECT_EQ(myHandler->GetIncomingVoiceId(0), 11u);
  EXPECT_NEAR(W<KG_Widget>("myPlate_IncomingVOIP0")->GetAlpha(), 0.1f, 1e-3f);
  At(100.11f);
  EXPECT_EQ(Plate(0), "0  2/2");
}

TEST_F(GameEventsTest, ATargetedTalkerIsTheOnlyOneHeardAndListenersAreSkippedOtherwise)
{
  for (int s = 0; s < 4; ++s)
    AddPlayer(s, 1);
  AddPage();
  Make(0.5f);
  ASSERT_TRUE(Open());
  Talking(1, true);
  Talking(2, true);
  // Setting 0 of slot 2 holds it off while nobody targets.
  Voice::ourSettings[{12, 0}] = true;
  At(100.0f);
  EXPECT_EQ(Plate(0), "11 From P1 0/0");
  EXPECT_EQ(myHandler->GetIncomingVoiceId(1), 0u);
  // Once slot 3 is a target, only targets are heard.
  Voice::ourSettings[{13, 1}] = true;
  Talking(3, true);
  // Player 1 keeps talking but no longer counts as heard. The full second since the last frame is
  // longer than the 0.5 post-talk time, so his plate has gone and player 3 gets the first place.
  At(101.0f);
  EXPECT_EQ(Plate(0), "13 From P3 0/0");
  EXPECT_EQ(myHandler->GetIncomingVoiceId(1), 0u);
}

TEST_F(GameEventsTest, TheOutgoingPlateNamesTheTargetSomeOrAllAndFadesAfterTheTalk)
{
  for (int s = 0; s < 4; ++s)
    AddPlayer(s, 1);
  AddPage();
  Make(0.5f);
  ASSERT_TRUE(Open());
  // Silent: nothing goes out, no plate.
  At(100.0f);
  EXPECT_FALSE(myHandler->IsOutgoingShown());
  EXPECT_EQ(W<KG_Widget>("myPlate_OutgoingVOIP")->GetStatus(), 2);

  Voice::ourSilent = false;
  At(100.1f);
  EXPECT_EQ(Narrow(L("myText_OutgoingVOIP")->GetRowText(0)), "To all");
  EXPECT_EQ(W<KG_Widget>("myPlate_OutgoingVOIP")->GetStatus(), 0);
  // Setting 3 on one player is enough to narrow "all" to "some".
  Voice::ourSettings[{12, 3}] = true;
  At(100.2f);
  EXPECT_EQ(Narrow(L("myText_OutgoingVOIP")->GetRowText(0)), "To some");
  // Setting 1 marks a direct target and wins over setting 3, which is still on for slot 2, so the
  // plate names him.
  Voice::ourSettings[{13, 1}] = true;
  At(100.3f);
  EXPECT_EQ(Narrow(L("myText_OutgoingVOIP")->GetRowText(0)), "To P3");

  Voice::ourSilent = true;
  // The last frame with outgoing voice was 100.3, so the fade is half done here and over by 100.8.
  At(100.55f);
  EXPECT_NEAR(W<KG_Widget>("myPlate_OutgoingVOIP")->GetAlpha(), 0.5f, 1e-3f);
  At(100.85f);
  EXPECT_FALSE(myHandler->IsOutgoingShown());
  EXPECT_EQ(W<KG_Widget>("myPlate_OutgoingVOIP")->GetStatus(), 2);
  EXPECT_EQ(Narrow(L("myText_OutgoingVOIP")->GetRowText(0)), "");
}

TEST_F(GameEventsTest, AnUnconnectedVoiceLinkShowsNothing)
{
  AddPlayer(0, 1);
  AddPlayer(1, 1);
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  Voice::ourConnected = false;
  // Someone talks and the local side isn't silent, so the missing connection is the only reason
  // for the empty plates.
  Voice::ourSilent = false;
  Talking(1, true);
  At(100.0f);
  EXPECT_EQ(Plate(0), "0  2/2");
  EXPECT_FALSE(myHandler->IsOutgoingShown());
}

// ---- Talk target -------------------------------------------------------------------------------

TEST_F(GameEventsTest, OneTeamMatesUnitsMakeHimTheTargetAndTwoTeamMatesReleaseIt)
{
  AddPlayer(0, 1);
  AddPlayer(1, 1);
  AddPlayer(2, 1);
  AddPlayer(3, 2);
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  // There is one entry per selected unit, and -1 is an owner that is no slot. Two units of slot 1
  // beside it still count as a single team mate.
  Selection::ourOwners = {1, -1, 1};
  myHandler->SetVoiceTargetFromSelection();
  EXPECT_EQ(myHandler->GetVoiceTarget(), 11u);
  // make_pair is needed because the comma in a braced pair would split the macro's argument.
  EXPECT_TRUE(Voice::ourSettings[std::make_pair(11, 1)]);
  // Another team mate's units alone: the first is released first.
  Selection::ourOwners = {2};
  myHandler->SetVoiceTargetFromSelection();
  EXPECT_EQ(myHandler->GetVoiceTarget(), 12u);
  EXPECT_FALSE(Voice::ourSettings[std::make_pair(11, 1)]);
  // Two team mates, an enemy, or the local player's own units: released.
  const std::vector<std::vector<int>> locReleasing = {{1, 2}, {3}, {0}};
  for (const std::vector<int>& o : locReleasing)
  {
    // Each round first makes player 2 the target, so that the release is a real change and not a
    // target that was already 0.
    Selection::ourOwners = {2};
    myHandler->SetVoiceTargetFromSelection();
    ASSERT_EQ(myHandler->GetVoiceTarget(), 12u);
    Selection::ourOwners = o;
    myHandler->SetVoiceTargetFromSelection();
    EXPECT_EQ(myHandler->GetVoiceTarget(), 0u) << o.size();
    EXPECT_FALSE(Voice::ourSettings[std::make_pair(12, 1)]);
  }
}

// ---- Ducking -----------------------------------------------------------------------------------

TEST_F(GameEventsTest, VoiceHalvesTheCategoriesOverATenthAndRestoresThemOverASecond)
{
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  KS2_Engine* e = KS2_Engine::GetInstance();
  SYCO_GameOptions locOptions;
  // The options count in tenths: 6 becomes 0.6 in categories 0 and 1, music 4 becomes 0.4 in
  // category 2, and voice 8 becomes 0.8 in categories 3 to 5, as locFull lists.
  locOptions.mySoundEffectsVolume = 6;
  locOptions.myMusicVolume = 4;
  locOptions.myVoiceVolume = 8;
  locOptions.myMuteVOIPFlag = false;
  const float locFull[6] = {0.6f, 0.6f, 0.4f, 0.8f, 0.8f, 0.8f};
  // Sets the full volumes without a fade, so the ducking starts from known values.
  for (int c = 0; c < 6; ++c)
    e->SetApplicationVolume(c, locFull[c], 0.0f, false);
  AddPlayer(0, 1);
  AddPlayer(1, 1);
  AddPage();
  Make(0.5f, &locOptions);
  ASSERT_TRUE(Open());
  // The handler runs before the engine in each frame, so a volume change it asks for is already
  // there when the engine updates.
  auto locFrame = [&](double aRealTime, float aGameTime) {
    ks2test::SetTimes(aRealTime, aGameTime, 0.02f);
    myHandler->Update();
    e->Update();
  };
  auto locExpect = [&](float aFactor, const char* aWhen) {
    for (int c = 0; c < 6; ++c)
      EXPECT_NEAR(KS2_Engine::GetApplicationVolume(c), locFull[c] * aFactor, 1e-4f) << aWhen << " " << c;
  };

  Talking(1, true);
  // This frame starts the ducking at 10.0. At 10.05 half of the tenth has passed, so the factor is
  // half-way from 1 to 0.5, which is 0.75; music, for example, stands at 0.4 * 0.75 = 0.3.
  locFrame(10.0, 100.0f);
  locFrame(10.05, 100.05f);
  locExpect(0.75f, "half-way down");
  locFrame(10.1, 100.1f);
  locExpect(0.5f, "down");
  Talking(1, false);
  // The plate stays up for its post-talk time, but the voice is over.
  locFrame(10.2, 100.2f);
  // The rise began in the frame at 10.2, so at 10.7 half of its second is over. Had it waited for
  // the plate to go, the factor would still be lower here.
  locFrame(10.7, 100.7f);
  locExpect(0.75f, "half-way up");
  locFrame(11.2, 101.2f);
  locExpect(1.0f, "restored");

  // With the voice muted in the options nothing is lowered.
  locOptions.myMuteVOIPFlag = true;
  Talking(1, true);
  // The options are changed in place, without another Make. The half second that follows is well
  // over the tenth a ducking takes, so any lowering would show.
  locFrame(12.0, 102.0f);
  locFrame(12.5, 102.5f);
  locExpect(1.0f, "muted voice");
  // The handler holds a pointer to locOptions, and both that and the engine end with this
  // function, before TearDown would destroy the handler.
  myHandler.reset();
}
