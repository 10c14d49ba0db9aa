// The match screens on pages of their widgets: the side page (forced sides,
// the automatic side, full and unbalanced sides, the own side leading to the
// roles, spectating), the reinforcement cart (AP, stock, "N/A", an AP drop,
// the 33rd distinct unit), the countdown, the custom colours, the team list
// and the ready button. Requests reach the recording game through the
// screens' own link; the match around them is a scripted link.
#include "kc_commandline.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_checkbox.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_textlist.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syp_dominationbar.h"
#include "syp_teamhandler.h"
#include "syp_uihandler.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"
#include "zavp_chosteamhandler.h"
#include "zavp_customcolorhandler.h"
#include "zavp_matchmodescreens.h"
#include "zavp_matchscreenlink.h"
#include "zavp_recordinggame.h"
#include "zavp_reinforcementhandler.h"
#include "zavp_root.h"
#include "zavp_selectrolehandler.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
  // Pages and widgets are looked up by the Adler-32 hash of their names, cast to int. AddPage, the
  // lookups and Send share this one function, so the id in an event matches the id its widget was
  // built with.
  int Id(const std::string& aName) { return int(KC_Adler32Hash(aName.c_str())); }

  // Makes a wide text comparable with a plain literal. Units below 128 are copied and anything
  // above becomes '#'. A null pointer gives an empty string, so an expected "" does not tell a
  // null text from an empty one.
  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  // rfind with position 0 can match only at the start, so a prefix found further inside the name
  // does not count.
  bool StartsWith(const std::string& s, const char* aPrefix) { return s.rfind(aPrefix, 0) == 0; }

  // The scripted match: sides 1 and 2, sixteen slots, roles, AP and units.
  class MatchLink : public ZAVP_MatchScreenLink
  {
  public:
    // The defaults describe an allowed unit that costs 10 AP. The tests show what the price types
    // lead to: with 4 the cart shows the stock, with 1 it shows none, and a unit of type 2 is not
    // offered.
    struct Unit
    {
      int myPrice = 10;
      int myPriceType = 1;
      bool myAllowed = true;
      int myStock = 0;
      int mySort = 0;
    };
    bool IsMultiplayer() const override { return myMultiplayer; }
    bool IsReplayPlaying() const override { return false; }
    // The settings are handed over field by field on top of fresh defaults. A test that sets a
    // field not listed here sees no effect on the screens until the field is added.
    void GetSettings(Settings& anOut) const override
    {
      anOut = Settings();
      anOut.myClanMatchFlag = mySettings.myClanMatchFlag;
      anOut.myFPMModeFlag = mySettings.myFPMModeFlag;
      anOut.myFixedTeamsFlag = mySettings.myFixedTeamsFlag;
      anOut.mySpectatorsAllowedFlag = mySettings.mySpectatorsAllowedFlag;
      anOut.mySpectateTeam1ClosedFlag = mySettings.mySpectateTeam1ClosedFlag;
      anOut.myTeamsClosedFlag = mySettings.myTeamsClosedFlag;
      anOut.myTeamSizeBalanceFlag = mySettings.myTeamSizeBalanceFlag;
      anOut.myAllowedDifference = mySettings.myAllowedDifference;
      anOut.myPlayerLimit = mySettings.myPlayerLimit;
      anOut.myPlayersPerRole = mySettings.myPlayersPerRole;
    }
    // The generator is mutable because the interface makes this method const. aCount must be above
    // zero, since a modulo by zero is undefined. Each new link starts from the same seed, so the
    // draws repeat from run to run.
    int Random(int aCount) const override { return int(myRandom() % unsigned(aCount)); }
    int GetLocalSlot() const override { return myLocal; }
    // Hands out a copy, so a screen can change a slot only through the setters. An index outside
    // the array returns false and leaves anOut as it was; an empty slot inside it still returns
    // true, and myInUse tells the two apart.
    bool GetSlot(int aSlot, Slot& anOut) const override
    {
      if (aSlot < 0 || aSlot >= NUM_SLOTS)
        return false;
      anOut = mySlots[aSlot];
      return true;
    }
    // Unlike GetSlot, the setters do not check the index. They write straight into mySlots, where
    // the tests read the result of a request.
    void SetSlotTeam(int aSlot, int aTeam) override { mySlots[aSlot].myTeam = aTeam; }
    void SetSlotSpectator(int aSlot, bool aFlag) override { mySlots[aSlot].mySpectatorFlag = aFlag; }
    int GetFirstTeam() const override { return 1; }
    int GetSecondTeam() const override { return 2; }
    const KC_LocChar* GetTeamName(int aTeam) const override { return aTeam == 1 ? u"North" : u"South"; }
    bool IsSpectator() const override { return mySlots[myLocal].mySpectatorFlag; }
    int GetAP() const override { return myAP; }
    uint32_t GetRole() const override { return uint32_t(mySlots[myLocal].myRole); }
    int GetRoleCount() const override { return int(myRoles.size()); }
    const ZAVO_RoleManager::PlayerRole* GetRoleByIndex(int anIndex) const override
    {
      // Null marks an index past the last role or below zero.
      return anIndex >= 0 && anIndex < int(myRoles.size()) ? myRoles[anIndex].get() : nullptr;
    }
    // Side, role and flag are ignored and the units come in the order they were added. Leaving
    // units out and sorting them is thus the work of the cart, which is what the cart tests check.
    void GetUnitTypes(int, uint32_t, bool, KC_GrowingArray<SYCO_UnitType*>& anOut) const override
    {
      for (SYCO_UnitType* t : myOffer)
        anOut.Add(t);
    }
    // The lookups use at(), which throws std::out_of_range for a type that did not come from
    // AddUnit on this link, so a stray pointer shows up at once.
    int GetPrice(const SYCO_UnitType* t, uint32_t) const override { return myUnits.at(t).myPrice; }
    int GetPriceType(const SYCO_UnitType* t, uint32_t) const override { return myUnits.at(t).myPriceType; }
    bool IsAllowed(const SYCO_UnitType* t, uint32_t) const override { return myUnits.at(t).myAllowed; }
    int GetStock(const SYCO_UnitType* t) const override { return myUnits.at(t).myStock; }
    int GetSortValue(const SYCO_UnitType* t) const override { return myUnits.at(t).mySort; }
    const char* GetIcon(const SYCO_UnitType*) const override { return "icon"; }
    bool HasSelectedSquads() const override { return mySquadsSelected; }
    // Kept as a list instead of a flag, so a test sees which slot was meant and how often the
    // request came.
    void GiveSelectedSquads(int aSlot) override { myGiven.push_back(aSlot); }
    void SetFreeRole(bool aCheckedFlag) override { myFreeRoles.push_back(aCheckedFlag); }
    int GetCustomColor(int aSlot) const override { return myColours[aSlot]; }
    void SetCustomColor(int aSlot, int aNumber) override { myColours[aSlot] = aNumber; }

    // A player in a slot.
    void Seat(int aSlot, int aTeam, int aStatus = 0, bool aSpectatorFlag = false)
    {
      // myRole is not touched here: a test that needs roles sets them after seating the player.
      mySlots[aSlot].myInUse = true;
      mySlots[aSlot].myTeam = aTeam;
      mySlots[aSlot].myStatus = aStatus;
      mySlots[aSlot].mySpectatorFlag = aSpectatorFlag;
      mySlots[aSlot].myName = u"Player";
    }
    // n players on each side after the local player's slot 0.
    void Fill(int aFirst, int aSecond)
    {
      // Seats are handed out upwards from slot 1, side 1 first. Fill(3, 2) puts slots 1 to 3 on
      // side 1 and slots 4 and 5 on side 2.
      int s = 1;
      // Slot 0 belongs to the local player, so the two sides together may take at most NUM_SLOTS -
      // 1 seats.
      EXPECT_LT(aFirst + aSecond, int(NUM_SLOTS));
      for (int i = 0; i < aFirst; ++i)
        Seat(s++, 1);
      for (int i = 0; i < aSecond; ++i)
        Seat(s++, 2);
    }
    // The unit types are keys only: the cart asks this link about them.
    SYCO_UnitType* AddUnit(const Unit& aUnit)
    {
      // The address of an element of myKeys serves as the pointer and is not dereferenced in this
      // link. It must be taken before the push_back below, because the growing size of myOffer is
      // what gives each unit its own key. The array has room for 64; the largest test adds 34.
      SYCO_UnitType* t = reinterpret_cast<SYCO_UnitType*>(&myKeys[myOffer.size() + myExtra]);
      myUnits[t] = aUnit;
      myOffer.push_back(t);
      return t;
    }

    bool myMultiplayer = true;
    Settings mySettings;
    Slot mySlots[NUM_SLOTS];
    int myLocal = 0;
    int myAP = 0;
    // Mutable so that the const Random can advance it.
    mutable std::mt19937 myRandom{1234u};
    std::vector<std::unique_ptr<ZAVO_RoleManager::PlayerRole>> myRoles;
    std::map<const SYCO_UnitType*, Unit> myUnits;
    std::vector<SYCO_UnitType*> myOffer;
    size_t myExtra = 0;
    // The keys are addresses inside this very object. Units therefore have to be added to the link
    // that the handler asks, not to another one that is then assigned to it.
    double myKeys[64] = {};
    bool mySquadsSelected = false;
    std::vector<int> myGiven;
    int myColours[NUM_SLOTS] = {};
    std::vector<bool> myFreeRoles;
  };

  class MatchScreenTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The clock is a global shared with other tests, so its value is kept for TearDown to put
      // back.
      myOldTime = KI_Time::ourCurrentTime;
      // A fixed whole number as the time now lets the countdown tests work with exact differences.
      KI_Time::ourCurrentTime = 100.0f;
      // The root's globals point at members of this fixture, so they are valid only until TearDown
      // sets them back to null.
      ZAVP_Root::ourGame = &myGame;
      ZAVP_Root::ourUIHandler = &myHud;
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      // The local slot is in use from the start. A test that replaces myLink by a fresh one loses
      // this and has to set it again.
      myLink.mySlots[0].myInUse = true;
      myLink.mySlots[0].myName = u"Me";
      // One ordinary role with id 77. It is the role the cart opens with, and the one that the own
      // side leads to in FPM mode.
      auto r = std::make_unique<ZAVO_RoleManager::PlayerRole>(77u, 0);
      r->myIsSinglePlayerRole = r->myIsFPMRole = false;
      myLink.myRoles.push_back(std::move(r));
    }
    void TearDown() override
    {
      // The order matters: the handlers were built with a pointer to the manager, and the manager
      // with a pointer to the factory, so each goes before what it points to.
      myHandlers.clear();
      myManager.reset();
      myFactory.reset();
      ZAVP_Root::ourGame = nullptr;
      ZAVP_Root::ourUIHandler = nullptr;
      KI_Time::ourCurrentTime = myOldTime;
    }
    // A page of the named widgets (but aLeaveOut), each of the kind its name
    // gives.
    void AddPage(const std::string& aPage, const std::vector<std::string>& someNames, const std::string& aLeaveOut = "")
    {
      // The last argument is the number of names, which is one more than the widgets added when
      // aLeaveOut names one of them.
      KG_Gui* g = KG_Gui::CreateForManager(aPage.c_str(), myManager.get(), int(someNames.size()));
      ASSERT_NE(g, nullptr);
      for (const std::string& n : someNames)
      {
        // The left-out widget is simply not created, which lets a test see how a handler treats an
        // incomplete page.
        if (n == aLeaveOut)
          continue;
        // The prefixes are tried in order, and "myTextList" has to come before "myText", or a list
        // would be built as a label. Names that match no prefix, such as the "myPlate" ones,
        // become plain widgets.
        KG_Widget* w;
        if (StartsWith(n, "myDominationBar"))
          w = new SYP_DominationBar(g, Id(n));
        else if (StartsWith(n, "myTextList"))
          w = new KG_TextList(g, Id(n));
        else if (StartsWith(n, "myCheck"))
          w = new KG_CheckBox(g, Id(n));
        else if (StartsWith(n, "myButton") || StartsWith(n, "GiveUnits") || StartsWith(n, "mySpec") ||
                 StartsWith(n, "myBack"))
          w = new KG_Button(g, Id(n));
        else if (StartsWith(n, "myText") || StartsWith(n, "myLabel") || StartsWith(n, "PlayerName"))
          w = new KG_TextLabel(g, Id(n));
        else
          w = new KG_Widget(g, Id(n));
        g->AddWidget(w);
      }
      myManager->AddGui(g);
    }
    // False means that the page did not open. The tests use this result to see a handler refuse
    // its page.
    bool Open(const std::string& aPage) { return myManager->ActivateGui(Id(aPage), KG_NOTAGUI); }
    bool IsOpen(const std::string& aPage) const { return myManager->IsGuiActive(Id(aPage)); }
    // The page must have been added before, as the result of GetGui is used unchecked. S and T
    // also use the widget unchecked, so the names they get must exist on the page.
    KG_Widget* W(const std::string& aPage, const std::string& aName) const
    {
      return myManager->GetGui(Id(aPage))->GetBaseWidget(aName.c_str(), false);
    }
    // In the expectations below 0 stands for a usable widget, 1 for a disabled one and 2 for a
    // hidden one.
    int S(const std::string& aPage, const std::string& aName) const { return W(aPage, aName)->GetStatus(); }
    // Works for text labels only. The cast gives null for other kinds, so a button's text has to
    // be read through KG_Button.
    std::string T(const std::string& aPage, const std::string& aName) const
    {
      return Narrow(dynamic_cast<KG_TextLabel*>(W(aPage, aName))->GetText());
    }
    // Gives the event straight to the handler, past the manager and the widget. The status of the
    // button is not consulted, so a test can press a disabled button and see whether the handler
    // itself refuses. For the same reason a check box does not toggle by itself.
    bool Send(KG_Handler* aHandler, const std::string& aWidget, uint32_t aFlags)
    {
      KG_Event e(myManager.get(), nullptr);
      e.myWidgetId = Id(aWidget);
      e.myFlags = aFlags;
      return aHandler->HandleEvent(&e);
    }
    // Takes ownership of the handler and ties it to myLink, but returns the concrete type so that
    // a test can call its own methods. Handlers that take no link, or another one, are put into
    // myHandlers directly.
    template <class T>
    T* Keep(T* aHandler)
    {
      aHandler->SetLink(&myLink);
      myHandlers.emplace_back(aHandler);
      return aHandler;
    }

    float myOldTime = 0.0f;
    // Members are destroyed in reverse order, so the handlers, the manager and the factory below
    // go before the game, the HUD and the link that they work with.
    ZAVP_RecordingGame myGame;
    SYP_UIHandler myHud;
    MatchLink myLink;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::vector<std::unique_ptr<KG_Handler>> myHandlers;
  };

  // ---- The side page ----

  const char* const locTeamPage = "SelectTeam";
  // The full set of names for the side page. AddPage derives each widget's kind from its name, so
  // a renamed entry can change the kind as well as the id.
  std::vector<std::string> TeamPageWidgets()
  {
    return {"myButton_AutoTeam",
            "myButton_Team1",
            "myButton_Team2",
            "myButton_SpectateTeam1",
            "myButton_SpectateTeam2",
            "myButton_SpectateAll",
            "myDominationBar_Team1",
            "myDominationBar_Team2",
            "myTextLabel_Team1",
            "myTextLabel_Team2",
            "myTextLabel_Team1Penalty",
            "myTextLabel_Team2Penalty",
            "myTextLabel_AntiTeamStackingInfo_Left",
            "myTextLabel_AntiTeamStackingInfo_Right",
            "myTextLabel_GameMode",
            "myTextLabel_GameModeInfo",
            "myText_Click1",
            "myText_Click2",
            "myTextLabel_ServerInformation",
            "myPlate_AntiTeamStackingIcon_Left",
            "myPlate_AntiTeamStackingBG_Left",
            "myPlate_AntiTeamStackingIcon_Right",
            "myPlate_AntiTeamStackingBG_Right",
            "myPlate_ServerInformationLeft",
            "myPlate_ServerInformationRight",
            "myPlate_ServerInformationBG",
            "myPlate_ServerInformationCornerBL",
            "myPlate_ServerInformationCornerUL",
            "myPlate_ServerInformationCornerUR",
            "myPlate_ServerInformationCornerBR",
            "myPlate_ServerInformationBorderLeft",
            "myPlate_ServerInformationBorderRight",
            "myPlate_Banner",
            "myPlate_BannerBG",
            "myPlate_TextBG",
            "myTextList_ServerInformationText"};
  }

  class ChoseTeamTest : public MatchScreenTest
  {
  protected:
    // The third constructor argument is the text data. It is null here, so these tests look at
    // statuses and requests; the label texts are checked in a later test with compiled data.
    ZAVP_ChoseTeamHandler* MakeTeamPage(const std::string& aLeaveOut = "")
    {
      AddPage(locTeamPage, TeamPageWidgets(), aLeaveOut);
      return Keep(new ZAVP_ChoseTeamHandler(myManager.get(), locTeamPage, nullptr, nullptr));
    }
    // Each recorded call is one string with its arguments. The number after "null" is the side, so
    // "JoinTeam null 2 0 1" asks for side 2.
    std::vector<std::string> Joins() const { return myGame.CallsOf("JoinTeam"); }
  };
}

// The join happens while the page is being opened: the page refuses to open, yet the request has
// gone out and the HUD and the slot already show side 2.
TEST_F(ChoseTeamTest, ForceTeam2JoinsTheSecondSideWithoutThePage)
{
  MakeTeamPage();
  ASSERT_TRUE(KC_CommandLine::Create("zav -forceteam2"));
  // The command line is global, so it exists only around this one call. The result is kept and
  // checked after Destroy, so that a failed check cannot leave the option behind.
  const bool locOpened = Open(locTeamPage);
  KC_CommandLine::Destroy();
  EXPECT_FALSE(locOpened);
  EXPECT_FALSE(IsOpen(locTeamPage));
  EXPECT_EQ(Joins(), std::vector<std::string>{"JoinTeam null 2 0 1"});
  EXPECT_EQ(myHud.GetLocalTeam(), 2);
  EXPECT_TRUE(myHud.HasJoinedTeam());
  EXPECT_EQ(myLink.mySlots[0].myTeam, 2);
}

TEST_F(ChoseTeamTest, TheAutomaticSideIsTheSmallerOneAndARandomOneOnATie)
{
  ZAVP_ChoseTeamHandler* h = MakeTeamPage();
  ASSERT_TRUE(Open(locTeamPage));
  // The local player (slot 0, on side 2) is not counted.
  myLink.mySlots[0].myTeam = 2;
  // Without the local player it stands 3 to 2, so side 2 is the smaller. Were he counted on side 2
  // it would be 3 to 3, and the answer would be a random one.
  myLink.Fill(3, 2);
  EXPECT_EQ(h->GetAutomaticTeam(), 2);
  // Assigning to myLink resets the match in place. The handler holds the address of myLink, so it
  // sees the new state without another SetLink.
  myLink = MatchLink();
  myLink.mySlots[0].myInUse = true;
  myLink.Fill(2, 3);
  ASSERT_TRUE(Send(h, "myButton_AutoTeam", KG_EVENT_VALUE_CHANGED));
  EXPECT_EQ(Joins(), std::vector<std::string>{"JoinTeam null 1 0 1"});
  // Three against three: both sides come up over the seeded draws.
  myLink = MatchLink();
  myLink.mySlots[0].myInUse = true;
  myLink.Fill(3, 3);
  std::set<int> locSeen;
  for (int i = 0; i < 40; ++i)
  {
    // With the record emptied in each round, the size check below proves that every click sends
    // exactly one request.
    myGame.ClearCalls();
    // The previous round joined a side. If the HUD still held it, drawing the same side again
    // would lead to the role page instead of a join, and no request would be recorded.
    myHud.SetLocalTeam(-1);
    ASSERT_TRUE(Send(h, "myButton_AutoTeam", KG_EVENT_VALUE_CHANGED));
    ASSERT_EQ(Joins().size(), 1u);
    // Any other request is stored as 0, which makes the comparison with the set of 1 and 2 fail.
    locSeen.insert(Joins()[0] == "JoinTeam null 1 0 1" ? 1 : Joins()[0] == "JoinTeam null 2 0 1" ? 2 : 0);
  }
  EXPECT_EQ(locSeen, (std::set<int>{1, 2}));
}

// Each row gives the players on both sides, the limit and two flags, then the expected statuses.
// With 7 and 8 of 16 the total is 15, so the match has room, but side 2 has reached half of 16 and
// closes alone. With 7 and 7 of 14 the total meets the limit and everything closes.
TEST_F(ChoseTeamTest, FullAndUnbalancedSidesAreDisabled)
{
  MakeTeamPage();
  ASSERT_TRUE(Open(locTeamPage));
  // The base type is enough, as only Update is called on it.
  KG_Handler* h = myHandlers.back().get();
  const struct
  {
    // The numbers passed to Fill; the local player in slot 0 comes on top and belongs to neither
    // count.
    int myFirst, mySecond, myLimit;
    bool myBalance;
    bool myClosed;
    int myTeam1, myTeam2, myAuto;  // statuses
  } locCases[] = {
    {8, 3, 16, false, false, 1, 0, 0},  // half of 16 holds side 1 while the total is below 16
    {7, 7, 16, false, false, 0, 0, 0},
    {7, 8, 16, false, false, 0, 1, 0},
    {7, 7, 14, false, false, 1, 1, 1},  // the limit reached: both sides and the automatic choice
    {5, 3, 16, true, false, 1, 0, 0},   // two ahead with the balance on
    {3, 5, 16, true, false, 0, 1, 0},
    {4, 3, 16, true, false, 0, 0, 0},
    {5, 3, 16, false, false, 0, 0, 0},  // the balance off
    {1, 1, 16, false, true, 1, 1, 1},   // the teams closed
  };
  for (const auto& c : locCases)
  {
    // Each case starts from a fresh link, so no seat or setting of the row before can affect it.
    myLink = MatchLink();
    myLink.mySlots[0].myInUse = true;
    myLink.mySettings.myPlayerLimit = c.myLimit;
    myLink.mySettings.myTeamSizeBalanceFlag = c.myBalance;
    myLink.mySettings.myTeamsClosedFlag = c.myClosed;
    myLink.Fill(c.myFirst, c.mySecond);
    // The statuses are worked out again in Update, so a changed link shows on the page only after
    // this call.
    ASSERT_TRUE(h->Update());
    const std::string locCase = std::to_string(c.myFirst) + " " + std::to_string(c.mySecond);
    EXPECT_EQ(S(locTeamPage, "myButton_Team1"), c.myTeam1) << locCase;
    EXPECT_EQ(S(locTeamPage, "myDominationBar_Team1"), c.myTeam1) << locCase;
    // The click hint of a closed side is hidden (2), while its button and bar are only disabled
    // (1).
    EXPECT_EQ(S(locTeamPage, "myText_Click1"), c.myTeam1 ? 2 : 0) << locCase;
    EXPECT_EQ(S(locTeamPage, "myButton_Team2"), c.myTeam2) << locCase;
    EXPECT_EQ(S(locTeamPage, "myButton_AutoTeam"), c.myAuto) << locCase;
  }
  // The spectate buttons follow the spectator settings.
  myLink = MatchLink();
  myLink.mySettings.mySpectatorsAllowedFlag = true;
  // Closing side 1 to spectators disables that one button; watching side 2 or both stays possible.
  myLink.mySettings.mySpectateTeam1ClosedFlag = true;
  ASSERT_TRUE(h->Update());
  EXPECT_EQ(S(locTeamPage, "myButton_SpectateTeam1"), 1);
  EXPECT_EQ(S(locTeamPage, "myButton_SpectateTeam2"), 0);
  EXPECT_EQ(S(locTeamPage, "myButton_SpectateAll"), 0);
  // Without spectators the button for both sides is disabled too, although nothing else has
  // changed.
  myLink.mySettings.mySpectatorsAllowedFlag = false;
  ASSERT_TRUE(h->Update());
  EXPECT_EQ(S(locTeamPage, "myButton_SpectateAll"), 1);
}

TEST_F(ChoseTeamTest, TheOwnSideGoesToTheRolesAndAnotherIsJoined)
{
  ZAVP_ChoseTeamHandler* h = MakeTeamPage();
  ASSERT_TRUE(Open(locTeamPage));
  // The HUD's local side and the slot's side are both set to 1, so the two sources agree on which
  // side is the own one.
  myHud.SetLocalTeam(1);
  myLink.mySlots[0].myTeam = 1;
  ASSERT_TRUE(Send(h, "myButton_Team1", KG_EVENT_VALUE_CHANGED));
  EXPECT_EQ(myHud.GetGuiSwitch(), int(SYP_UIHandler::SWITCHTOGUI_SELECTROLE));
  EXPECT_TRUE(Joins().empty());
  // A hover highlights only the hovered side's bar and does not join.
  ASSERT_TRUE(Send(h, "myButton_Team2", KG_EVENT_HOVER));
  EXPECT_TRUE(dynamic_cast<SYP_DominationBar*>(W(locTeamPage, "myDominationBar_Team2"))->IsHighlighted());
  EXPECT_FALSE(dynamic_cast<SYP_DominationBar*>(W(locTeamPage, "myDominationBar_Team1"))->IsHighlighted());
  EXPECT_TRUE(Joins().empty());
  // The hover before sent no request; the click on the same button does, and both the HUD and the
  // slot follow to side 2.
  ASSERT_TRUE(Send(h, "myButton_Team2", KG_EVENT_VALUE_CHANGED));
  EXPECT_EQ(Joins(), std::vector<std::string>{"JoinTeam null 2 0 1"});
  EXPECT_EQ(myHud.GetLocalTeam(), 2);
  EXPECT_EQ(myLink.mySlots[0].myTeam, 2);
  // In FPM mode the own side takes the first role at once.
  myGame.ClearCalls();
  myLink.mySettings.myFPMModeFlag = true;
  // Clears the page switch requested earlier in this test. The last check can then show that the
  // FPM click took the role without asking for the role page.
  myHud.RequestGuiSwitch(0);
  ASSERT_TRUE(Send(h, "myButton_Team2", KG_EVENT_VALUE_CHANGED));
  // 77 is the single role that SetUp put into the link.
  EXPECT_EQ(myGame.CallsOf("SetRole"), std::vector<std::string>{"SetRole null 77 0"});
  EXPECT_EQ(myHud.GetGuiSwitch(), 0);
}

TEST_F(ChoseTeamTest, SpectatingLeavesThePagesAndUnavailableGamesDoNotOpen)
{
  ZAVP_ChoseTeamHandler* h = MakeTeamPage();
  ASSERT_TRUE(Open(locTeamPage));
  ASSERT_TRUE(Send(h, "myButton_SpectateAll", KG_EVENT_VALUE_CHANGED));
  // The last number is the side to watch: 0 for both, 1 or 2 for a single side.
  EXPECT_EQ(myGame.CallsOf("SetSpectatorLos"), std::vector<std::string>{"SetSpectatorLos null 0"});
  EXPECT_TRUE(myLink.mySlots[0].mySpectatorFlag);
  EXPECT_FALSE(IsOpen(locTeamPage));
  EXPECT_EQ(myHud.GetGuiSwitch(), int(SYP_UIHandler::SWITCHTOGUI_COMBAT));
  EXPECT_TRUE(myHud.IsMenuClosedThisFrame());

  // The spectator page: one side, then back without a request.
  const std::vector<std::string> locSpec = {"mySpecAllBtn", "mySpec1Btn", "mySpec2Btn", "myBackBtn"};
  AddPage("Spectator", locSpec);
  ZAVP_SpectateHandler* s = Keep(new ZAVP_SpectateHandler(myManager.get(), "Spectator"));
  myGame.ClearCalls();
  // The side page is opened again first, so that the checks below can show that spectating closes
  // both pages and not only the one clicked.
  ASSERT_TRUE(Open(locTeamPage));
  ASSERT_TRUE(Open("Spectator"));
  ASSERT_TRUE(Send(s, "mySpec2Btn", KG_EVENT_VALUE_CHANGED));
  EXPECT_EQ(myGame.CallsOf("SetSpectatorLos"), std::vector<std::string>{"SetSpectatorLos null 2"});
  EXPECT_FALSE(IsOpen("Spectator"));
  EXPECT_FALSE(IsOpen(locTeamPage));
  ASSERT_TRUE(Open("Spectator"));
  ASSERT_TRUE(Send(s, "myBackBtn", KG_EVENT_VALUE_CHANGED));
  EXPECT_FALSE(IsOpen("Spectator"));
  // Still the one call from the side button, so going back sent nothing.
  EXPECT_EQ(myGame.CallsOf("SetSpectatorLos").size(), 1u);

  // Single player, a clan match, a missing widget: the page stays shut.
  myLink.myMultiplayer = false;
  EXPECT_FALSE(Open(locTeamPage));
  // Multiplayer is switched on again, so that the clan match is the only reason left for the
  // refusal.
  myLink.myMultiplayer = true;
  myLink.mySettings.myClanMatchFlag = true;
  EXPECT_FALSE(Open(locTeamPage));
}

TEST_F(ChoseTeamTest, AMissingWidgetRefusesThePage)
{
  // The widget left out is a mere background plate. Even this one is required, since the page does
  // not open without it.
  MakeTeamPage("myPlate_TextBG");
  // Set up before the page opens, so that it is in place when the refusal is reported.
  ZavDebugCapture locLog;
  EXPECT_FALSE(Open(locTeamPage));
}

// ---- The reinforcement cart ----

namespace
{
  const char* const locCartPage = "Reinforcements_Menu";
  // Ten tabs and ten buy slots, but nine slots for the ordered units, hence the two loops.
  std::vector<std::string> CartPageWidgets()
  {
    std::vector<std::string> v = {"myButton_SetDropzone", "myButton_Deploy",    "myButton_ChangeRole",
                                  "myButton_Faction",     "myPlate_ChangeRole", "myPlate_Faction"};
    char n[64];
    for (int i = 0; i < 10; ++i)
    {
      v.push_back("myButton_Tab" + std::to_string(i));
      v.push_back("myPlate_Tab" + std::to_string(i));
      v.push_back("myButton_Buy" + std::to_string(i));
      v.push_back("myPlate_Buy" + std::to_string(i));
      v.push_back("myText_AllUnitsPrices" + std::to_string(i));
      // These labels carry a three-digit number, such as "000" for slot 0, while the other names
      // in the loop use the plain digit.
      snprintf(n, sizeof(n), "myTextLabel_LimitedUnitAmountLeft%03d", i);
      v.push_back(n);
    }
    for (int i = 0; i < 9; ++i)
    {
      v.push_back("myButton_Ordered" + std::to_string(i));
      v.push_back("myPlate_Ordered" + std::to_string(i));
      v.push_back("myTextLabel_OrderedUnitCount" + std::to_string(i));
    }
    return v;
  }

  // A test adds its units to myLink, makes the cart, opens the page and then buys through events
  // or direct calls. The cost and the payload are read from the HUD, the entries from the handler.
  class CartTest : public MatchScreenTest
  {
  protected:
    ZAVP_ReinforcementHandler* MakeCart()
    {
      AddPage(locCartPage, CartPageWidgets());
      // Role 77 is the one SetUp registered. A test that wants another role has to set it after
      // this call and before opening the page.
      myLink.mySlots[0].myRole = 77;
      ZAVP_ReinforcementHandler* h =
        Keep(new ZAVP_ReinforcementHandler(myManager.get(), locCartPage, nullptr, nullptr, nullptr));
      return h;
    }
    std::string AmountLeft(int aSlot) const
    {
      char n[64];
      snprintf(n, sizeof(n), "myTextLabel_LimitedUnitAmountLeft%03d", aSlot);
      return T(locCartPage, n);
    }
    // Sends the primary press. The slot is a position on the page, which follows the sort values
    // and not the order of AddUnit.
    bool Buy(KG_Handler* h, int aSlot) { return Send(h, "myButton_Buy" + std::to_string(aSlot), KG_EVENT_BUTTON_PRESSED); }
  };
}

TEST_F(CartTest, AUnitBeyondTheAPLeftIsDisabledAndRefused)
{
  // 300 AP cover the unit of 250 or the unit of 60, but not both: after the first purchase 50 are
  // left, and 60 is more than that.
  myLink.myAP = 300;
  MatchLink::Unit locBig, locSmall;
  locBig.myPrice = 250;
  locBig.mySort = 1;
  locSmall.myPrice = 60;
  locSmall.mySort = 2;
  // Offered in the order of the sort values, not the list's.
  SYCO_UnitType* locSixty = myLink.AddUnit(locSmall);
  SYCO_UnitType* loc250 = myLink.AddUnit(locBig);
  ZAVP_ReinforcementHandler* h = MakeCart();
  ASSERT_TRUE(Open(locCartPage));
  EXPECT_EQ(h->GetOffered(0), loc250);
  EXPECT_EQ(h->GetOffered(1), locSixty);
  // A slot without a unit returns null, and its buy button is disabled as checked below.
  EXPECT_EQ(h->GetOffered(2), nullptr);
  ASSERT_TRUE(h->Update());
  EXPECT_EQ(T(locCartPage, "myText_AllUnitsPrices0"), "250");
  EXPECT_EQ(S(locCartPage, "myButton_Buy1"), 0);
  EXPECT_EQ(S(locCartPage, "myButton_Buy2"), 1);
  // The cost appears in the HUD at once, while the buttons change only with the next Update.
  ASSERT_TRUE(Buy(h, 0));
  EXPECT_EQ(myHud.GetReinforcementsCost(), 250);
  ASSERT_TRUE(h->Update());
  EXPECT_EQ(S(locCartPage, "myButton_Buy1"), 1);
  EXPECT_FLOAT_EQ(W(locCartPage, "myPlate_Buy1")->GetAlpha(), 0.3f);
  // The handler still reports the event as handled; the refusal shows in the unchanged cost and
  // count.
  ASSERT_TRUE(Buy(h, 1));
  EXPECT_EQ(myHud.GetReinforcementsCost(), 250);
  EXPECT_EQ(myHud.GetPayload().Count(), 1);
  EXPECT_EQ(h->GetCartEntries(), 1);
  EXPECT_EQ(T(locCartPage, "myTextLabel_OrderedUnitCount0"), "1");
  // Only the first slot is filled, so the second one stays disabled.
  EXPECT_EQ(S(locCartPage, "myButton_Ordered1"), 1);
  // The secondary press takes it out again.
  ASSERT_TRUE(Send(h, "myButton_Buy0", KG_EVENT_BUTTON_PRESSED << 1));
  // Taking out the last unit of an entry removes the entry itself, so cost, entries and payload
  // all return to zero.
  EXPECT_EQ(myHud.GetReinforcementsCost(), 0);
  EXPECT_EQ(h->GetCartEntries(), 0);
  EXPECT_EQ(myHud.GetPayload().Count(), 0);
}

// With 1000 AP and prices of 10 or 0 the AP never run short, so any refusal here comes from the
// stock.
TEST_F(CartTest, StockPriceTypesAndNA)
{
  myLink.myAP = 1000;
  MatchLink::Unit locLimited, locFree, locFreeLimited, locHidden;
  locLimited.myPriceType = 4;
  locLimited.myStock = 2;
  locLimited.mySort = 0;
  // A price of 0 shows as "N/A" for price type 1, but as "0" for type 4, where the stock limits
  // the unit.
  locFree.myPrice = 0;
  locFree.mySort = 1;
  locFreeLimited.myPrice = 0;
  locFreeLimited.myPriceType = 4;
  locFreeLimited.myStock = 1;
  locFreeLimited.mySort = 2;
  // Its sort value of -1 would put it into slot 0 if it were offered. The slot checks below would
  // then all be off by one, so they also prove that it is left out.
  locHidden.myPriceType = 2;  // not offered at all
  locHidden.mySort = -1;
  myLink.AddUnit(locLimited);
  myLink.AddUnit(locFree);
  myLink.AddUnit(locFreeLimited);
  myLink.AddUnit(locHidden);
  ZAVP_ReinforcementHandler* h = MakeCart();
  ASSERT_TRUE(Open(locCartPage));
  ASSERT_TRUE(h->Update());
  EXPECT_EQ(T(locCartPage, "myText_AllUnitsPrices1"), "N/A");
  EXPECT_EQ(T(locCartPage, "myText_AllUnitsPrices2"), "0");
  // A unit without limited stock has an empty amount label, not a "0".
  EXPECT_EQ(AmountLeft(1), "");
  EXPECT_EQ(AmountLeft(0), "2");
  // Two are in stock, so the label counts down to 1 and then 0, after which the button is
  // disabled.
  for (const char* locLeft : {"1", "0"})
  {
    ASSERT_TRUE(Buy(h, 0));
    ASSERT_TRUE(h->Update());
    EXPECT_EQ(AmountLeft(0), locLeft);
  }
  EXPECT_EQ(S(locCartPage, "myButton_Buy0"), 1);
  // The third press is handled but adds nothing: the order stays at the 2 in stock.
  ASSERT_TRUE(Buy(h, 0));
  // Units of one type share a single cart entry, so its label shows 2, and the payload counts both
  // units.
  EXPECT_EQ(h->GetOrdered(h->GetOffered(0)), 2);
  EXPECT_EQ(myHud.GetPayload().Count(), 2);
  EXPECT_EQ(T(locCartPage, "myTextLabel_OrderedUnitCount0"), "2");
}

// Two units at the default price of 10 cost 20, which every AP value used here covers. The cart is
// therefore emptied by the drop itself and not because the units became too dear.
TEST_F(CartTest, AnAPDropEmptiesTheCartAndARiseKeepsIt)
{
  myLink.myAP = 100;
  MatchLink::Unit u;
  myLink.AddUnit(u);
  ZAVP_ReinforcementHandler* h = MakeCart();
  ASSERT_TRUE(Open(locCartPage));
  ASSERT_TRUE(h->Update());
  ASSERT_TRUE(Buy(h, 0));
  ASSERT_TRUE(Buy(h, 0));
  EXPECT_EQ(myHud.GetReinforcementsCost(), 20);
  myLink.myAP = 150;
  ASSERT_TRUE(h->Update());
  EXPECT_EQ(h->GetCartEntries(), 1);
  EXPECT_EQ(myHud.GetReinforcementsCost(), 20);
  // One less than the last value and still above the first 100, so the cart compares with the AP
  // of the previous Update, not with those at the time of buying.
  myLink.myAP = 149;
  ASSERT_TRUE(h->Update());
  EXPECT_EQ(h->GetCartEntries(), 0);
  EXPECT_EQ(myHud.GetReinforcementsCost(), 0);
  EXPECT_EQ(myHud.GetPayload().Count(), 0);
  EXPECT_EQ(S(locCartPage, "myButton_Ordered0"), 1);
}

// The cart holds 32 different types. 34 units at 1 AP against 10000 AP make sure that this limit
// is the one reached, not the AP.
TEST_F(CartTest, TheThirtyThirdDistinctUnitIsRefused)
{
  myLink.myAP = 10000;
  std::vector<SYCO_UnitType*> locTypes;
  for (int i = 0; i < 34; ++i)
  {
    MatchLink::Unit u;
    u.myPrice = 1;
    locTypes.push_back(myLink.AddUnit(u));
  }
  ZAVP_ReinforcementHandler* h = MakeCart();
  ASSERT_TRUE(Open(locCartPage));
  // Uses Add instead of buy events, because the page has only ten buy slots for the 34 types.
  for (int i = 0; i < 32; ++i)
    ASSERT_TRUE(h->Add(locTypes[i])) << i;
  EXPECT_FALSE(h->Add(locTypes[32]));
  // A second type is tried as well, to show that the first refusal left the full cart as it was.
  EXPECT_FALSE(h->Add(locTypes[33]));
  EXPECT_EQ(h->GetCartEntries(), 32);
  EXPECT_EQ(myHud.GetPayload().Count(), 32);
  EXPECT_EQ(myHud.GetReinforcementsCost(), 32);
  // A unit already in the cart still adds to its entry.
  EXPECT_TRUE(h->Add(locTypes[31]));
  // The limit is on distinct types and not on units, so the entry of the 32nd type grows to 2.
  EXPECT_EQ(h->GetCartEntry(31).myCount, 2);
  // Nine slots show the first nine entries; removing one moves the rest up.
  EXPECT_EQ(S(locCartPage, "myButton_Ordered8"), 0);
  ASSERT_TRUE(Send(h, "myButton_Ordered0", KG_EVENT_BUTTON_PRESSED));
  EXPECT_EQ(h->GetCartEntries(), 31);
  // The type that was second is now first, and the one from index 31 sits at index 30: the order
  // of the rest is kept.
  EXPECT_EQ(h->GetCartEntry(0).myType, locTypes[1]);
  EXPECT_EQ(h->GetCartEntry(30).myType, locTypes[31]);
  // 31 entries leave room for one, so the type refused before is now accepted.
  EXPECT_TRUE(h->Add(locTypes[32]));
}

// ---- Match start, colours and the team list ----

TEST_F(MatchScreenTest, TheCountdownShowsTheWholeSecondsLeftPlusOneAndClosesAtZero)
{
  AddPage("MatchMode_Timer", {"myText_StatusText", "myText_Counter", "myButton_PlayNow"});
  auto* h = new ZAVP_MatchMode_StartingScreenHandler(myManager.get(), "MatchMode_Timer", nullptr);
  // This handler gets no link, so it goes into the list of owned handlers without Keep.
  myHandlers.emplace_back(h);
  h->SetStartDelay(10.0f);
  myHud.SetPreGameDropZone(true);
  ASSERT_TRUE(Open("MatchMode_Timer"));
  EXPECT_EQ(S("MatchMode_Timer", "myButton_PlayNow"), 2);
  ASSERT_TRUE(h->Update());
  // Before StartCountdown an Update leaves the counter empty.
  EXPECT_EQ(T("MatchMode_Timer", "myText_Counter"), "");
  // Of the delay of 10 seconds, 2.5 count as already passed. From the clock's 100 the end is
  // therefore at 107.5.
  h->StartCountdown(2.5f);
  // At 100 there are 7.5 seconds left, and 7 + 1 gives 8. At 104.4 the 3.1 left give 4, and at
  // 107.49 the last hundredth still shows 1.
  const std::pair<float, const char*> locFrames[] = {{100.0f, "8"}, {104.4f, "4"}, {107.0f, "1"}, {107.49f, "1"}};
  for (const auto& f : locFrames)
  {
    KI_Time::ourCurrentTime = f.first;
    ASSERT_TRUE(h->Update());
    EXPECT_EQ(T("MatchMode_Timer", "myText_Counter"), f.second) << f.first;
    EXPECT_TRUE(IsOpen("MatchMode_Timer"));
    EXPECT_TRUE(myHud.IsPreGameDropZone());
  }
  // Exactly the end time: nothing is left, and the next Update closes the page instead of showing
  // another number.
  KI_Time::ourCurrentTime = 107.5f;
  EXPECT_FLOAT_EQ(h->GetRemainingTime(), 0.0f);
  ASSERT_TRUE(h->Update());
  EXPECT_FALSE(IsOpen("MatchMode_Timer"));
  // The drop zone flag had to survive each frame of the countdown and ends together with the page.
  EXPECT_FALSE(myHud.IsPreGameDropZone());
}

// The page waits for the game's answer: a refused request leaves both the page and the drop zone
// flag as they are, so the player can press again.
TEST_F(MatchScreenTest, TheReadyButtonClosesOnlyWhenTheGameTakesIt)
{
  AddPage("MatchMode_Ready", {"myButton_Ready"});
  auto* h = Keep(new ZAVP_MatchMode_ReadyScreenHandler(myManager.get(), "MatchMode_Ready"));
  myHud.SetMatchModeDropZone(true);
  ASSERT_TRUE(Open("MatchMode_Ready"));
  // Scripts the answer to the first call only. The second press falls back to the recording game's
  // own answer, which the test expects to be acceptance.
  myGame.Script("SetReady", {false});
  EXPECT_FALSE(Send(h, "myButton_Ready", KG_EVENT_VALUE_CHANGED));
  EXPECT_TRUE(IsOpen("MatchMode_Ready"));
  EXPECT_TRUE(myHud.IsMatchModeDropZone());
  EXPECT_TRUE(Send(h, "myButton_Ready", KG_EVENT_VALUE_CHANGED));
  EXPECT_FALSE(IsOpen("MatchMode_Ready"));
  EXPECT_FALSE(myHud.IsMatchModeDropZone());
  // Both presses reached the game, so the first failed on its answer and not before it.
  EXPECT_EQ(myGame.CallsOf("SetReady").size(), 2u);
}

TEST_F(MatchScreenTest, OnlyTheLastCheckedColourStaysAndOKSetsIt)
{
  std::vector<std::string> locNames = {"myPlate_ColorPickerBG", "myTextLabel_ColorPickerHeader",
                                       "myButton_ColorPickerOK", "myButton_ColorPickerCancel"};
  // The check boxes have three digits in their names and the borders two, as the fixed zeros in
  // these strings show.
  for (int u = 0; u < 8; ++u)
  {
    locNames.push_back("myCheck_ColorPicker00" + std::to_string(u));
    locNames.push_back("myPlate_Border0" + std::to_string(u));
  }
  AddPage("CustomColorPicker", locNames);
  auto* h = Keep(new ZAVP_CustomColorHandler(myManager.get(), "CustomColorPicker", nullptr, nullptr));
  myLink.Seat(4, 1);
  // Colour numbers start at 1 and 0 means none, while the boxes count from 0. Colour 3 is thus box
  // 2.
  myLink.myColours[4] = 3;
  h->SetPlayerSlot(4);
  ASSERT_TRUE(Open("CustomColorPicker"));
  EXPECT_TRUE(myHud.IsPopupOpen());
  EXPECT_EQ(h->GetCheckIndex(), 2);
  auto Box = [&](int u) { return dynamic_cast<KG_CheckBox*>(W("CustomColorPicker", "myCheck_ColorPicker00" + std::to_string(u))); };
  EXPECT_TRUE(Box(2)->IsChecked());
  // The box toggles itself on the click, then tells the page.
  for (int u : {3, 5})
  {
    // Send does not go through the widget, so the toggle that a real click makes has to be done by
    // hand before the event.
    Box(u)->SetChecked(!Box(u)->IsChecked());
    ASSERT_TRUE(Send(h, "myCheck_ColorPicker00" + std::to_string(u), KG_EVENT_VALUE_CHANGED));
  }
  // Box 2 was checked on opening and box 3 by the first click, so the handler must have cleared
  // both for only box 5 to remain.
  for (int u = 0; u < 8; ++u)
    EXPECT_EQ(Box(u)->IsChecked(), u == 5) << u;
  EXPECT_EQ(h->GetCheckIndex(), 5);
  ASSERT_TRUE(Send(h, "myButton_ColorPickerOK", KG_EVENT_VALUE_CHANGED));
  // Index 5 is stored as colour 6.
  EXPECT_EQ(myLink.myColours[4], 6);
  // Clearing the chosen box leaves index -1, and the same step of one stores this as 0, no custom
  // colour.
  Box(5)->SetChecked(false);
  ASSERT_TRUE(Send(h, "myCheck_ColorPicker005", KG_EVENT_VALUE_CHANGED));
  EXPECT_EQ(h->GetCheckIndex(), -1);
  ASSERT_TRUE(Send(h, "myButton_ColorPickerOK", KG_EVENT_VALUE_CHANGED));
  EXPECT_EQ(myLink.myColours[4], 0);
  ASSERT_TRUE(myManager->DeactivateGui(Id("CustomColorPicker")));
  EXPECT_FALSE(myHud.IsPopupOpen());
  EXPECT_TRUE(myHud.IsMenuClosedThisFrame());
}

TEST_F(MatchScreenTest, TheTeamListShowsTheTeamMatesAndTheOwnRowCannotTakeSquads)
{
  std::vector<std::string> locNames;
  // Rows are numbered from 1 in the widget names, but GetRowSlot counts them from 0.
  for (int i = 1; i <= 16; ++i)
  {
    locNames.push_back("PlayerName" + std::to_string(i));
    locNames.push_back("GiveUnits" + std::to_string(i));
  }
  AddPage("Team", locNames);
  auto* h = Keep(new SYP_TeamHandler(myManager.get(), "Team", nullptr));
  myLink.mySlots[0].myTeam = 1;
  myLink.Seat(3, 1);
  myLink.Seat(5, 2);     // the other side
  myLink.Seat(6, 1, 2);  // status 2: left out
  myLink.Seat(9, 1);
  myLink.mySquadsSelected = true;
  ASSERT_TRUE(Open("Team"));
  // The own slot comes first, then the mates in slot order without gaps. Slot 5 is on the other
  // side and slot 6 has status 2, so row 2 goes to slot 9; -1 marks an empty row.
  const int locRows[] = {0, 3, 9, -1};
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(h->GetRowSlot(r), locRows[r]) << r;
  EXPECT_EQ(S("Team", "PlayerName1"), 0);
  // The own row is shown like the others, but its button stays disabled although squads are
  // selected.
  EXPECT_EQ(S("Team", "GiveUnits1"), 1);
  EXPECT_EQ(S("Team", "GiveUnits2"), 0);
  EXPECT_EQ(S("Team", "GiveUnits3"), 0);
  // Rows without a player are hidden, both name and button.
  EXPECT_EQ(S("Team", "PlayerName4"), 2);
  EXPECT_EQ(S("Team", "GiveUnits4"), 2);
  ASSERT_TRUE(Send(h, "GiveUnits3", KG_EVENT_VALUE_CHANGED));
  // The button of the third row gives the squads to slot 9, so the row is translated into its slot
  // and not used as one.
  EXPECT_EQ(myLink.myGiven, std::vector<int>{9});
  myLink.mySquadsSelected = false;
  ASSERT_TRUE(h->Update());
  EXPECT_EQ(S("Team", "GiveUnits2"), 1);
}

TEST_F(MatchScreenTest, ATeamListWithoutAButtonRefusesThePage)
{
  std::vector<std::string> locNames;
  for (int i = 1; i <= 16; ++i)
  {
    locNames.push_back("PlayerName" + std::to_string(i));
    // One button missing in the middle of the list is enough: the rows are checked even where no
    // player would stand.
    if (i != 12)
      locNames.push_back("GiveUnits" + std::to_string(i));
  }
  AddPage("Team", locNames);
  Keep(new SYP_TeamHandler(myManager.get(), "Team", nullptr));
  ZavDebugCapture locLog;
  EXPECT_FALSE(Open("Team"));
  // The count of 1 shows that the missing button is reported once.
  EXPECT_EQ(locLog.CountErrors("SYP_TeamHandler::Activate() failed, missing GiveUnits button."), 1);
}

// ---- The role page ----

TEST_F(MatchScreenTest, FullRolesAreDisabledTheLeastTakenRecommendedAndAClickAsksForTheRole)
{
  std::vector<std::string> locNames = {"myButton_SelectTeam", "myPlate_SelectTeam", "myPlate_Banner",
                                       "myPlate_BannerBG",    "myCheckBox_ESLFreeRole", "myLabel_ESLFreeRole"};
  char n[64];
  for (int i = 0; i < 10; ++i)
    for (const char* f : {"myButton_RoleBG", "myButton_Role", "myLabel_Role", "myLabel_DescriptionRole",
                          "myLabel_RecommendedRole"})
    {
      // Each of the ten rows has five widgets with the row in three digits, such as
      // "myButton_Role000".
      snprintf(n, sizeof(n), "%s%03u", f, unsigned(i));
      locNames.push_back(n);
    }
  AddPage("SelectRole", locNames);
  // Drops role 77 from SetUp, so that the rows consist of the four roles below only.
  myLink.myRoles.clear();
  // The FPM role 99 stands before role 13 on purpose. It is skipped, so role 13 has index 3 in the
  // link but row 2 on the page.
  for (uint32_t r : {11u, 12u, 99u, 13u})
  {
    // The second argument is the role's index, read from the size before the role is added.
    auto p = std::make_unique<ZAVO_RoleManager::PlayerRole>(r, int(myLink.myRoles.size()));
    p->myIsSinglePlayerRole = false;
    p->myIsFPMRole = r == 99u;
    myLink.myRoles.push_back(std::move(p));
  }
  myLink.mySettings.myPlayersPerRole = 2;
  myLink.mySlots[0].myTeam = 1;
  // Pairs of side and role. On side 1 role 11 has two players, the limit, and roles 12 and 13 have
  // one each. The three players with role 12 on side 2 must not count, or role 12 would be full as
  // well.
  const int locRoles[][2] = {{1, 11}, {1, 11}, {1, 12}, {1, 13}, {2, 12}, {2, 12}, {2, 12}};
  for (int i = 0; i < 7; ++i)
  {
    myLink.Seat(i + 1, locRoles[i][0]);
    myLink.mySlots[i + 1].myRole = locRoles[i][1];
  }
  auto* h = Keep(new ZAVP_SelectRoleHandler(myManager.get(), "SelectRole", nullptr, nullptr));
  ZavDebugCapture locLog;
  ASSERT_TRUE(Open("SelectRole"));
  EXPECT_EQ(locLog.CountErrors("DESIGNTEAM: Please put FPM role further down in velm"), 1);
  ASSERT_TRUE(h->Update());
  // Rows: 11 (full), 12, 13; the FPM role takes no row.
  EXPECT_EQ(S("SelectRole", "myButton_Role000"), 1);
  EXPECT_EQ(S("SelectRole", "myButton_Role001"), 0);
  EXPECT_EQ(S("SelectRole", "myButton_Role002"), 0);
  EXPECT_EQ(S("SelectRole", "myButton_Role003"), 2);
  // Role 11 is full and gets no recommendation. Roles 12 and 13 tie at one player each, and both
  // are recommended.
  EXPECT_EQ(S("SelectRole", "myLabel_RecommendedRole000"), 2);
  EXPECT_EQ(S("SelectRole", "myLabel_RecommendedRole001"), 0);
  EXPECT_EQ(S("SelectRole", "myLabel_RecommendedRole002"), 0);
  // The free role is off in these settings: its box is hidden.
  EXPECT_EQ(S("SelectRole", "myCheckBox_ESLFreeRole"), 2);
  ASSERT_TRUE(Send(h, "myButton_Role001", KG_EVENT_VALUE_CHANGED));
  // Row 1 is translated into role id 12 for the request.
  EXPECT_EQ(myGame.CallsOf("SetRole"), std::vector<std::string>{"SetRole null 12 0"});
  ASSERT_TRUE(Send(h, "myButton_Role000", KG_EVENT_HOVER));
  EXPECT_EQ(myGame.CallsOf("SetRole").size(), 1u);
  ASSERT_TRUE(Send(h, "myButton_SelectTeam", KG_EVENT_VALUE_CHANGED));
  EXPECT_EQ(myHud.GetGuiSwitch(), int(SYP_UIHandler::SWITCHTOGUI_SELECTTEAM));
  // The box was never checked, so the handler passes on false.
  ASSERT_TRUE(Send(h, "myCheckBox_ESLFreeRole", KG_EVENT_BUTTON_RELEASED));
  EXPECT_EQ(myLink.myFreeRoles, std::vector<bool>{false});
  // Three roles tied at the fewest: none is recommended.
  for (int i = 1; i <= 7; ++i)
    myLink.mySlots[i] = MatchLink::Slot();
  // With the seats cleared all three roles stand at zero, so a recommendation would not tell them
  // apart. Role 11 also has room again.
  ASSERT_TRUE(h->Update());
  for (const char* w : {"myLabel_RecommendedRole000", "myLabel_RecommendedRole001", "myLabel_RecommendedRole002"})
    EXPECT_EQ(S("SelectRole", w), 2) << w;
  EXPECT_EQ(S("SelectRole", "myButton_Role000"), 0);
}

// ---- Texts from data ----

namespace
{
  // The client texts the screens read, compiled from Velm.
  std::unique_ptr<Zek> CompileTexts(ZavTempDir& aDir)
  {
    // The class file is written first, because the data file compiled below includes it by name.
    sycotest::WriteFile(aDir.File("texts.velmtype"),
                        "CLASS TUIText\n{\n\tLOCTEXT myTeamPlayersText\n\tLOCTEXT myJoinTeamPenalty\n}\n"
                        "CLASS PlayerText\n{\n\tLOCTEXT myMatchCountdownToStart\n}\n"
                        "CLASS Texts\n{\n\tTUIText myTUIText\n\tPlayerText myPlayer\n}\n");
    const std::string locPath = sycotest::CompileText(
      aDir.Path(), "texts",
      "INCLUDE texts.velmtype\nTexts myTexts\n{\n\tmyTUIText\n\t{\n\t\tmyTeamPlayersText \"%s: %d players\"\n"
      "\t\tmyJoinTeamPenalty \"-%d AP\"\n\t}\n\tmyPlayer\n\t{\n\t\tmyMatchCountdownToStart \"Starting in\"\n"
      "\t}\n}\n");
    // A failed compilation gives an empty path and then null, which the calling test asserts
    // against.
    if (locPath.empty())
      return nullptr;
    return std::unique_ptr<Zek>(Zek::Create(locPath.c_str(), false));
  }

  // Adds scripted join penalties to the match: one for the own side and one for joining each side,
  // all 0 unless a test sets them.
  class PenaltyLink : public MatchLink
  {
  public:
    void GetJoinPenalties(int& anOwnOut, int& aFirstOut, int& aSecondOut) const override
    {
      anOwnOut = myOwn;
      aFirstOut = myFirst;
      aSecondOut = mySecond;
    }
    int myOwn = 0, myFirst = 0, mySecond = 0;
  };
}

TEST_F(MatchScreenTest, TeamLabelsPenaltiesAndTheCountdownStatusComeFromTheTexts)
{
  ZavTempDir locDir;
  std::unique_ptr<Zek> locData = CompileTexts(locDir);
  ASSERT_TRUE(locData);
  const Zek* locTexts = locData->GetMember("myTexts");
  ASSERT_NE(locTexts, nullptr);
  AddPage(locTeamPage, TeamPageWidgets());
  auto* h = new ZAVP_ChoseTeamHandler(myManager.get(), locTeamPage, locTexts, nullptr);
  // Not made with Keep, which would tie the handler to myLink; it gets the link with the penalties
  // below.
  myHandlers.emplace_back(h);
  PenaltyLink locLink;
  locLink.mySlots[0].myInUse = true;
  locLink.mySlots[0].myTeam = 2;
  // Three on side 1 and one on side 2. The local player is on side 2 as well, but the labels
  // expected below leave him out and say 3 and 1.
  locLink.Fill(3, 1);
  locLink.mySettings.myFixedTeamsFlag = true;
  locLink.myFirst = 40;
  h->SetLink(&locLink);
  ASSERT_TRUE(Open(locTeamPage));
  EXPECT_EQ(T(locTeamPage, "myTextLabel_Team1"), "North: 3 players");
  EXPECT_EQ(T(locTeamPage, "myTextLabel_Team2"), "South: 1 players");
  // A button is no text label, so T cannot read it.
  EXPECT_EQ(Narrow(dynamic_cast<KG_Button*>(W(locTeamPage, "myButton_SpectateTeam2"))->GetText()), "South");
  // The server frame stays hidden without a message of the day.
  EXPECT_EQ(S(locTeamPage, "myPlate_ServerInformationBG"), 2);
  ASSERT_TRUE(h->Update());
  // Side 1 costs 40 to join and is open: its group shows; side 2 (his own,
  // no own penalty) does not.
  EXPECT_EQ(S(locTeamPage, "myPlate_AntiTeamStackingIcon_Left"), 0);
  EXPECT_EQ(T(locTeamPage, "myTextLabel_Team1Penalty"), "-40 AP");
  // The right group belongs to side 2, where the player already is. Its status depends on the own
  // penalty, which is still 0.
  EXPECT_EQ(S(locTeamPage, "myPlate_AntiTeamStackingIcon_Right"), 2);
  // The own penalty shows on the own side.
  locLink.myOwn = 15;
  ASSERT_TRUE(h->Update());
  EXPECT_EQ(S(locTeamPage, "myPlate_AntiTeamStackingIcon_Right"), 0);
  EXPECT_EQ(T(locTeamPage, "myTextLabel_Team2Penalty"), "-15 AP");
  // Without fixed teams there is no penalty.
  locLink.mySettings.myFixedTeamsFlag = false;
  // Both penalties are still set in the link; the missing fixed teams alone hide the two groups.
  ASSERT_TRUE(h->Update());
  EXPECT_EQ(S(locTeamPage, "myPlate_AntiTeamStackingIcon_Left"), 2);
  EXPECT_EQ(S(locTeamPage, "myPlate_AntiTeamStackingIcon_Right"), 2);

  AddPage("MatchMode_Timer", {"myText_StatusText", "myText_Counter", "myButton_PlayNow"});
  auto* c = new ZAVP_MatchMode_StartingScreenHandler(myManager.get(), "MatchMode_Timer", locTexts);
  myHandlers.emplace_back(c);
  c->SetStartDelay(5.0f);
  ASSERT_TRUE(Open("MatchMode_Timer"));
  // Nothing has passed yet, so all 5 seconds are left and the counter shows 5 + 1.
  c->StartCountdown(0.0f);
  ASSERT_TRUE(c->Update());
  EXPECT_EQ(T("MatchMode_Timer", "myText_StatusText"), "Starting in");
  EXPECT_EQ(T("MatchMode_Timer", "myText_Counter"), "6");
}

TEST_F(CartTest, ShortcutsBuyAndCycleAndTheDeployButtonNeedsADropZoneAndACart)
{
  myLink.myAP = 100;
  // Together with role 77 from SetUp these make three roles, at indexes 0, 1 and 2.
  for (uint32_t r : {78u, 79u})
  {
    auto p = std::make_unique<ZAVO_RoleManager::PlayerRole>(r, int(myLink.myRoles.size()));
    p->myIsSinglePlayerRole = p->myIsFPMRole = false;
    myLink.myRoles.push_back(std::move(p));
  }
  MatchLink::Unit u;
  SYCO_UnitType* t = myLink.AddUnit(u);
  ZAVP_ReinforcementHandler* h = MakeCart();
  // Set after MakeCart, which would otherwise put role 77 back, and before the page opens, when
  // the tab is chosen. Role 79 has index 2.
  myLink.mySlots[0].myRole = 79;
  ASSERT_TRUE(Open(locCartPage));
  // The player's role picks its tab; three roles show three tabs.
  EXPECT_EQ(h->GetCurrentTab(), 2);
  EXPECT_EQ(S(locCartPage, "myButton_Tab2"), 0);
  EXPECT_EQ(S(locCartPage, "myButton_Tab3"), 2);
  // False steps forward and wraps from the last of the three tabs to the first; true steps back
  // and wraps the other way.
  h->CycleTab(false);
  EXPECT_EQ(h->GetCurrentTab(), 0);
  h->CycleTab(true);
  EXPECT_EQ(h->GetCurrentTab(), 2);
  // Only tabs 0 to 2 are shown, so 7 is ignored and the current tab stays.
  h->SelectTabShortcut(7);
  EXPECT_EQ(h->GetCurrentTab(), 2);
  h->SelectTabShortcut(1);
  EXPECT_EQ(h->GetCurrentTab(), 1);
  ASSERT_TRUE(h->Update());
  EXPECT_EQ(S(locCartPage, "myButton_SetDropzone"), 1);
  EXPECT_EQ(S(locCartPage, "myButton_Deploy"), 1);
  // The first argument is the buy slot; the second is false to add a unit and true to take one
  // out.
  h->BuyShortcut(0, false);
  h->BuyShortcut(0, false);
  EXPECT_EQ(h->GetOrdered(t), 2);
  h->BuyShortcut(0, true);
  EXPECT_EQ(h->GetOrdered(t), 1);
  ASSERT_TRUE(h->Update());
  // The cart holds a unit, but without a drop zone the deploy button stays disabled. After the
  // flag below is set both conditions are met.
  EXPECT_EQ(S(locCartPage, "myButton_Deploy"), 1);
  myHud.SetPreGameDropZone(true);
  ASSERT_TRUE(h->Update());
  EXPECT_EQ(S(locCartPage, "myButton_SetDropzone"), 0);
  EXPECT_EQ(S(locCartPage, "myButton_Deploy"), 0);
  // The side and role buttons ask the HUD for their pages.
  ASSERT_TRUE(Send(h, "myButton_ChangeRole", KG_EVENT_BUTTON_PRESSED));
  EXPECT_EQ(myHud.GetGuiSwitch(), int(SYP_UIHandler::SWITCHTOGUI_SELECTROLE));
  ASSERT_TRUE(Send(h, "myButton_Faction", KG_EVENT_BUTTON_PRESSED));
  EXPECT_EQ(myHud.GetGuiSwitch(), int(SYP_UIHandler::SWITCHTOGUI_SELECTTEAM));
  // A role change empties the cart.
  h->RoleChanged();
  EXPECT_EQ(h->GetCartEntries(), 0);
  EXPECT_EQ(myHud.GetReinforcementsCost(), 0);
}
