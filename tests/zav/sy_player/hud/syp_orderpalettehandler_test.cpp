// The order palette on a page of its widgets: the orders a mixed selection
// shares, the armed order kept, buildings' two orders, the recharge bar
// filling to the ready time, and the resupply button of a squad short of a
// member.
#include "syp_orderpalettehandler.h"

#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_progressbar.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syco_unittype.h"
#include "syp_predefinedsquad.h"
#include "syp_squadcontainer.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_unitrelation.h"
#include "syp_unitselection.h"
#include "sycotest.h"
#include "zav_testutil.h"
#include "zavp_abstractability.h"
#include "zavp_clientunitfixture.h"
#include "zavp_loglines.h"
#include "zavp_root.h"
#include "zavp_specialability.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  int Id(const std::string& aName) { return int(KC_Adler32Hash(aName.c_str())); }

  // Orders 0 stop, 1 attack ground, 2 hold fire, 3 move, 4 move backwards,
  // 5 unload, 6 repair, 7 waypoint, 8 follow, 9 enter transport, 10 enter
  // building.
  uint32_t Orders(std::initializer_list<int> someOrders)
  {
    // Bit n stands for order n, so Orders({0, 2, 3}) is 1 + 4 + 8 = 13.
    uint32_t m = 0;
    for (int o : someOrders)
      m |= 1u << o;
    return m;
  }

  // Holds a page of widgets, the manager it belongs to and the handler under test. A test calls
  // AddPage, then Make, then activates the page, and reads the outcome back from the widgets.
  class OrderPaletteTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldTime = KI_Time::ourCurrentTime;
      KI_Time::ourCurrentTime = 100.0f;
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
    }
    void TearDown() override
    {
      // Handler, manager, factory: each holds a pointer to the next, so the order must stay.
      myHandler.reset();
      myManager.reset();
      myFactory.reset();
      KI_Time::ourCurrentTime = myOldTime;
    }
    void AddPage(const std::string& aLeaveOut = "")
    {
      KG_Gui* g = KG_Gui::CreateForManager("OrderPalette", myManager.get(), 32);
      // Takes over the widget: it goes either to the page or, when it is the one left out, is
      // deleted at once.
      auto add = [&](KG_Widget* w, const std::string& aName) {
        if (aName == aLeaveOut)
        {
          delete w;
          return;
        }
        g->AddWidget(w);
      };
      // Widget names count from 1 and the handler's entries from 0, so myButton_Order4 belongs to
      // entry 3, the move order.
      for (int n = 1; n <= 11; ++n)
      {
        const std::string b = "myButton_Order" + std::to_string(n), p = "myPlate_Order" + std::to_string(n);
        add(new KG_Button(g, Id(b)), b);
        add(new KG_Widget(g, Id(p)), p);
      }
      for (const char* w : {"myButton_OffensiveAbility", "myButton_DefensiveAbility"})
        add(new KG_Button(g, Id(w)), w);
      // Plain widgets do even for those named as buttons, because the tests read only their status
      // and build the press events by hand.
      for (const char* w : {"myPlate_UnitAbility", "myButton_PrevAbility", "myButton_NextAbility",
                            "myPlate_OffensiveAbility", "myPlate_OffensiveAbilityState",
                            "myPlate_DefensiveAbility", "myPlate_DefensiveAbilityState",
                            "myButton_ResuplyInfantrySquad"})
        add(new KG_Widget(g, Id(w)), w);
      // These must be real progress bars, since the tests cast to that type to read the value.
      for (const char* w : {"myProgressBar_OffensiveRechargableReload", "myProgressBar_DefensiveRechargableReload"})
        add(new KG_ProgressBar(g, Id(w)), w);
      myManager->AddGui(g);
    }
    // Create hands back a raw pointer that the fixture takes over. The null selection means that
    // an Update finds nothing selected.
    void Make() { myHandler.reset(SYP_OrderPaletteHandler::Create(myManager.get(), "OrderPalette", nullptr)); }
    template <class T = KG_Widget>
    T* W(const std::string& aName) const
    {
      return dynamic_cast<T*>(myManager->GetGui(Id("OrderPalette"))->GetBaseWidget(aName.c_str(), false));
    }
    KG_Widget* Button(int anEntry) const { return W("myButton_Order" + std::to_string(anEntry + 1)); }
    KG_Widget* Plate(int anEntry) const { return W("myPlate_Order" + std::to_string(anEntry + 1)); }
    // The entries whose buttons are enabled with full plates.
    uint32_t Offered() const
    {
      uint32_t m = 0;
      for (int n = 0; n < 11; ++n)
      {
        // A status of 0 is an enabled button. Its plate has to agree, full when enabled and at 0.3
        // when not, so each use of Offered also checks the dimming.
        const bool on = Button(n)->GetStatus() == 0;
        EXPECT_FLOAT_EQ(Plate(n)->GetAlpha(), on ? 1.0f : 0.3f) << n;
        if (on)
          m |= 1u << n;
      }
      return m;
    }

    float myOldTime = 0.0f;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::unique_ptr<SYP_OrderPaletteHandler> myHandler;
  };
}

TEST_F(OrderPaletteTest, MissingPanelWidgetFailsEveryActivationUntilFound)
{
  AddPage("myButton_ResuplyInfantrySquad");
  Make();
  EXPECT_FALSE(myManager->ActivateGui(Id("OrderPalette"), KG_NOTAGUI));
  // A second try fails as well: the first failure leaves nothing behind that would let the panel
  // count as found.
  EXPECT_FALSE(myHandler->Activate());
}

TEST_F(OrderPaletteTest, MixedSelectionOffersOnlySharedOrdersAndKeepsTheArmedOne)
{
  AddPage();
  Make();
  ASSERT_TRUE(myManager->ActivateGui(Id("OrderPalette"), KG_NOTAGUI));
  // The first value is the mask of orders a squad can take, the second whether it can unload,
  // which is not part of the mask.
  const SYP_OrderPaletteHandler::SquadOrders locTank{Orders({0, 1, 2, 3, 4, 7, 8}), false};
  const SYP_OrderPaletteHandler::SquadOrders locInfantry{Orders({0, 2, 3, 7, 8, 9, 10}), false};
  const SYP_OrderPaletteHandler::SquadOrders locBoth[] = {locTank, locInfantry};
  // The two masks have 0, 2, 3, 7 and 8 in common; attack ground and move backwards are the tank's
  // alone, 9 and 10 the infantry's. With 19 no order is armed, so no entry comes out checked.
  myHandler->RefreshOrderButtons(locBoth, 2, 19);
  EXPECT_EQ(Offered(), Orders({0, 2, 3, 7, 8}));
  for (int n = 0; n < 11; ++n)
    EXPECT_FALSE(myHandler->IsEntryChecked(n)) << n;
  // The number is the entry plus one, as in the widget names, and is given although order 9 is not
  // offered to this selection.
  EXPECT_EQ(myHandler->GetOrderButtonNumber(9), 10);
  // Move armed, then a selection that lacks move: move stays on, checked.
  const SYP_OrderPaletteHandler::SquadOrders locStatic[] = {{Orders({0, 2}), false}};
  myHandler->RefreshOrderButtons(locStatic, 1, 3);
  EXPECT_EQ(Offered(), Orders({0, 2, 3}));
  EXPECT_TRUE(myHandler->IsEntryChecked(3));
  EXPECT_FALSE(myHandler->IsEntryChecked(0));
  // Unload is offered by any squad that can, not only by all.
  const SYP_OrderPaletteHandler::SquadOrders locCarrier[] = {{Orders({0}), true}, {Orders({0}), false}};
  // Neither mask contains order 5; the flag of the first squad alone switches unload on.
  myHandler->RefreshOrderButtons(locCarrier, 2, 19);
  EXPECT_EQ(Offered(), Orders({0, 5}));
  // Nothing selected: every entry off.
  myHandler->RefreshOrderButtons(nullptr, 0, 3);
  EXPECT_EQ(Offered(), 0u);
  // Move was passed as the armed order, but with no squads it is not kept: the entries lose their
  // modes too, and the lookup of a button number gives -1.
  EXPECT_FALSE(myHandler->HasOrderMode(3));
  EXPECT_EQ(myHandler->GetOrderButtonNumber(0), -1);
}

TEST_F(OrderPaletteTest, BuildingsGiveHoldFireAndUnloadOnly)
{
  AddPage();
  Make();
  ASSERT_TRUE(myManager->ActivateGui(Id("OrderPalette"), KG_NOTAGUI));
  myHandler->ShowBuildingOrders(true);
  EXPECT_EQ(Offered(), Orders({2, 5}));
  // The condition takes in both comparisons before the question mark: entries 2 and 5 carry their
  // own number as mode, the other nine carry 19.
  for (int n = 0; n < 11; ++n)
    EXPECT_EQ(myHandler->GetEntryMode(n), n == 2 || n == 5 ? n : 19) << n;
  myHandler->ShowBuildingOrders(false);
  EXPECT_EQ(Offered(), 0u);
  // Switching the building orders off disables the buttons but leaves the modes of both entries in
  // place.
  EXPECT_TRUE(myHandler->HasOrderMode(2));
  EXPECT_TRUE(myHandler->HasOrderMode(5));
}

TEST_F(OrderPaletteTest, RechargingAbilityBarFillsToTheReadyTime)
{
  AddPage();
  Make();
  // Sets the full value of the bars. The ability panel test leaves this call out and reads values
  // out of 100.
  myHandler->SetRangeMax(200);
  ASSERT_TRUE(myManager->ActivateGui(Id("OrderPalette"), KG_NOTAGUI));
  auto* locBar = W<KG_ProgressBar>("myProgressBar_OffensiveRechargableReload");
  // Recharging for 60 s of 60 s: empty now, half at 30 s, full at 60 s.
  const float locReady = 160.0f;
  struct Case
  {
    float myAt;
    int myValue;
  };
  // The value is the share of the recharge passed, times 200: at 145 there are 15 of 60 s left, so
  // 45 / 60 * 200 = 150. After the ready time it stays at 200.
  for (const Case& c : {Case{100.0f, 0}, Case{130.0f, 100}, Case{145.0f, 150}, Case{160.0f, 200}, Case{170.0f, 200}})
  {
    KI_Time::ourCurrentTime = c.myAt;
    myHandler->ShowRecharge(true, locReady, 60.0f);
    // The bar holds whole numbers, so a difference of one from rounding is accepted.
    EXPECT_NEAR(locBar->GetValue(), c.myValue, 1) << c.myAt;
  }
  EXPECT_EQ(locBar->GetStatus(), 0);
}

TEST_F(OrderPaletteTest, ResupplyEnabledAfterOneMemberLost)
{
  struct Case
  {
    // myCost is the price of the full squad. One member costs the cost divided by the maximum, 600
    // / 6 = 100, and that share must be strictly below myAP.
    int myCombinedType, myMembers, myMax;
    bool mySquadFlag;
    int myCost, myAP;
    bool myExpected;
  };
  const Case locCases[] = {
    {5, 6, 6, false, 600, 1000, false},  // full strength
    {5, 5, 6, false, 600, 1000, true},   // one lost, 100 < 1000
    {5, 5, 6, false, 600, 100, false},   // 100 is not below 100
    {5, 5, 6, true, 600, 1000, false},   // squad flag set
    {3, 5, 6, false, 600, 1000, false},  // not infantry
    {5, 0, 0, false, 600, 1000, false},  // no maximum
  };
  for (const Case& c : locCases)
    EXPECT_EQ(SYP_OrderPaletteHandler::CanResupply(c.myCombinedType, c.myMembers, c.myMax, c.mySquadFlag, c.myCost,
                                                   c.myAP),
              c.myExpected)
      << c.myMembers << " " << c.myAP;
  AddPage();
  Make();
  ASSERT_TRUE(myManager->ActivateGui(Id("OrderPalette"), KG_NOTAGUI));
  myHandler->SetResupplyEnabled(true, false);
  EXPECT_EQ(W("myButton_ResuplyInfantrySquad")->GetStatus(), 0);
  myHandler->SetResupplyEnabled(false, false);
  EXPECT_EQ(W("myButton_ResuplyInfantrySquad")->GetStatus(), 1);
  // The second flag wins over the first: the button is hidden (2) even though a resupply would be
  // possible, whereas a mere refusal only disables it (1).
  myHandler->SetResupplyEnabled(true, true);
  EXPECT_EQ(W("myButton_ResuplyInfantrySquad")->GetStatus(), 2);
}

// ---- The ability panel and the clicks ----
TEST_F(OrderPaletteTest, AbilityPanelShowsEachKindsStateOverlayAndProgress)
{
  AddPage();
  Make();
  ASSERT_TRUE(myManager->ActivateGui(Id("OrderPalette"), KG_NOTAGUI));
  myHandler->SetOverlayPrefabs("Cooldown", "Processing", "Pending");
  KG_Gui* g = myManager->GetGui(Id("OrderPalette"));
  // Hides the fixture's W within this test and gives the plain widget, which is enough for a
  // status.
  auto W = [g](const char* n) { return g->GetBaseWidget(n, false); };
  auto Bar = [g](const char* n) { return dynamic_cast<KG_ProgressBar*>(g->GetBaseWidget(n, false)); };
  const char* const locOff = "myProgressBar_OffensiveRechargableReload";
  const char* const locDef = "myProgressBar_DefensiveRechargableReload";

  // Nothing selected: the panel hidden, both ability buttons disabled.
  SYP_OrderPaletteHandler::AbilitySummary locNone;
  myHandler->ShowAbilityPanel(false, "", false, locNone, locNone, SYP_OrderPaletteHandler::ORDER_NONE);
  // Plates and bars are hidden with status 2, while the two ability buttons stay on the page and
  // are only disabled with status 1.
  for (const char* w : {"myPlate_UnitAbility", "myPlate_OffensiveAbility", "myPlate_OffensiveAbilityState",
                        "myPlate_DefensiveAbility", "myPlate_DefensiveAbilityState", locOff, locDef})
    EXPECT_EQ(W(w)->GetStatus(), 2) << w;
  EXPECT_EQ(W("myButton_OffensiveAbility")->GetStatus(), 1);
  EXPECT_EQ(W("myButton_DefensiveAbility")->GetStatus(), 1);

  // Offensive recharging 60 s of 60 s, the defensive one processing 10 s.
  SYP_OrderPaletteHandler::AbilitySummary locRecharge;
  // The times are points on the same clock: a recharge of 60 s begun at 100 is ready at 160.
  locRecharge.myPresent = locRecharge.myAllRecharging = true;
  locRecharge.myEarliestReady = 160.0f;
  locRecharge.myRechargeTime = 60.0f;
  locRecharge.myPrefab = "Grenade";
  SYP_OrderPaletteHandler::AbilitySummary locProcess;
  locProcess.myPresent = locProcess.myAnyProcessing = true;
  locProcess.myEarliestProcessingEnd = 110.0f;
  locProcess.myProcessingDuration = 10.0f;
  locProcess.myPrefab = "Smoke";
  // The recharge bar fills and the processing bar drains. At 105 the first has 5 / 60 of 100, cut
  // to 8, and the second has 5 of 10 s left, so 50. A value of -1 means the bar is hidden. The
  // step back from 130 to 105 shows that nothing is carried over from the frame before.
  const struct
  {
    float myNow;
    int myOffensive, myDefensive;
  } locFrames[] = {{100.0f, 0, 100}, {130.0f, 50, -1}, {105.0f, 8, 50}, {160.0f, 100, -1}};
  for (const auto& f : locFrames)
  {
    KI_Time::ourCurrentTime = f.myNow;
    myHandler->ShowAbilityPanel(true, "Rifles", false, locRecharge, locProcess, SYP_OrderPaletteHandler::ORDER_NONE);
    EXPECT_EQ(Bar(locOff)->GetStatus(), 0);
    EXPECT_EQ(Bar(locOff)->GetValue(), f.myOffensive) << f.myNow;
    if (f.myDefensive >= 0)
    {
      EXPECT_EQ(Bar(locDef)->GetStatus(), 0) << f.myNow;
      EXPECT_EQ(Bar(locDef)->GetValue(), f.myDefensive) << f.myNow;
    }
    else
      EXPECT_EQ(Bar(locDef)->GetStatus(), 2) << "processing over at " << f.myNow;
  }
  // These checks see the last frame, at 160. The ready time has come, but the summary still says
  // that all recharge, and its flags decide over the button and the overlay, not the clock.
  EXPECT_EQ(W("myButton_OffensiveAbility")->GetStatus(), 1);
  EXPECT_STREQ(myHandler->GetStateOverlay(true), "Cooldown");
  EXPECT_STREQ(myHandler->GetAbilityPrefab(true), "Grenade");
  EXPECT_STREQ(myHandler->GetAbilityPrefab(false), "Smoke");
  // Processing does not disable the button, unlike a recharge.
  EXPECT_EQ(W("myButton_DefensiveAbility")->GetStatus(), 0);
  EXPECT_STREQ(myHandler->GetStateOverlay(false), "Processing");
  EXPECT_FALSE(myHandler->IsProcessingShown(true));
  EXPECT_TRUE(myHandler->IsProcessingShown(false));
  EXPECT_STREQ(myHandler->GetUnitPrefab(), "Rifles");
  EXPECT_EQ(W("myPlate_UnitAbility")->GetStatus(), 0);
  // The third argument was false, so there is no other type to step to; with true further down the
  // button is enabled.
  EXPECT_EQ(W("myButton_PrevAbility")->GetStatus(), 1);

  // Ready with the offensive mode armed: enabled and checked; all pending:
  // the pending overlay; no defensive ability: disabled.
  SYP_OrderPaletteHandler::AbilitySummary locReady;
  locReady.myPresent = locReady.myAnyReady = true;
  myHandler->ShowAbilityPanel(true, "Rifles", true, locReady, locNone, SYP_OrderPaletteHandler::ORDER_OFFENSIVE_ABILITY);
  EXPECT_EQ(W("myButton_OffensiveAbility")->GetStatus(), 0);
  EXPECT_TRUE(dynamic_cast<KG_Button*>(W("myButton_OffensiveAbility"))->IsSelected());
  // A ready ability has no state to overlay, so the state plate is hidden.
  EXPECT_EQ(W("myPlate_OffensiveAbilityState")->GetStatus(), 2);
  EXPECT_EQ(W("myButton_DefensiveAbility")->GetStatus(), 1);
  EXPECT_EQ(W("myButton_PrevAbility")->GetStatus(), 0);
  SYP_OrderPaletteHandler::AbilitySummary locPending;
  locPending.myPresent = locPending.myAllPending = true;
  myHandler->ShowAbilityPanel(true, "Rifles", true, locPending, locNone, SYP_OrderPaletteHandler::ORDER_NONE);
  // The check mark follows the armed mode given with each call, so it is gone again with
  // ORDER_NONE.
  EXPECT_FALSE(dynamic_cast<KG_Button*>(W("myButton_OffensiveAbility"))->IsSelected());
  EXPECT_STREQ(myHandler->GetStateOverlay(true), "Pending");
  EXPECT_EQ(W("myPlate_OffensiveAbilityState")->GetStatus(), 0);

  // Each frame without a selection hides the panel again.
  myHandler->Update();
  // This handler was made without a selection, so its update overwrites the panel that was shown
  // by hand above.
  EXPECT_EQ(W("myPlate_UnitAbility")->GetStatus(), 2);
  EXPECT_EQ(W("myButton_OffensiveAbility")->GetStatus(), 1);
}

TEST_F(OrderPaletteTest, OrderButtonPressesArmTheOrderModeAndRightPressCancelsIt)
{
  AddPage();
  Make();
  ASSERT_TRUE(myManager->ActivateGui(Id("OrderPalette"), KG_NOTAGUI));
  SYP_UIHandler locUI;
  ZAVP_Root::ourUIHandler = &locUI;
  const SYP_OrderPaletteHandler::SquadOrders locTank[] = {{Orders({0, 1, 2, 3, 4, 7, 8}), false}};
  myHandler->RefreshOrderButtons(locTank, 1, SYP_OrderPaletteHandler::ORDER_NONE);
  // The event goes straight to the handler and not through the manager, so only the widget id and
  // the flags decide what happens.
  auto Send = [&](const std::string& aWidget, uint32_t someFlags) {
    KG_Event e(myManager.get(), nullptr);
    e.myWidgetId = Id(aWidget);
    e.myFlags = someFlags;
    myHandler->HandleEvent(&e);
  };
  // A hover sets the entry's tool tip only.
  Send("myButton_Order4", KG_EVENT_HOVER);
  EXPECT_STREQ(myHandler->GetToolTipBox(), "myInformationBoxes.myPaletteMove");
  EXPECT_EQ(locUI.GetOrderMode(), SYP_UIHandler::ORDERMODE_NONE);
  // Button 8 is entry 7, the waypoint order, whose tool tip box goes by the name myPaletteStack.
  Send("myButton_Order8", KG_EVENT_HOVER);
  EXPECT_STREQ(myHandler->GetToolTipBox(), "myInformationBoxes.myPaletteStack");
  // The press arms move and reduces the HUD for the order.
  Send("myButton_Order4", KG_EVENT_VALUE_CHANGED | KG_EVENT_BUTTON_PRESSED);
  // Button 4 is entry 3, and for an offered entry the mode armed is the entry's own number.
  EXPECT_EQ(locUI.GetOrderMode(), 3);
  EXPECT_TRUE(locUI.GetGuisReducedForOrder());
  // A right press while reduced drops the order.
  Send("myPlate_UnitAbility", KG_EVENT_BUTTON_PRESSED << 1);
  EXPECT_EQ(locUI.GetOrderMode(), SYP_UIHandler::ORDERMODE_NONE);
  // The event that drops the order still sets the tool tip of the widget it came from.
  EXPECT_STREQ(myHandler->GetToolTipBox(), "myInformationBoxes.myAbilityCurrent");
  // An entry the selection does not offer (mode 19) arms nothing.
  locUI.SetGuisReducedForOrder(false);
  // Button 6 is entry 5, unload, which locTank cannot do. The reduced flag was cleared just
  // before, so the last check shows that this press did not set it.
  Send("myButton_Order6", KG_EVENT_VALUE_CHANGED | KG_EVENT_BUTTON_PRESSED);
  EXPECT_EQ(locUI.GetOrderMode(), SYP_UIHandler::ORDERMODE_NONE);
  EXPECT_FALSE(locUI.GetGuisReducedForOrder());
  // The handler is a local of this test, so the global must let go of it before the test returns.
  ZAVP_Root::ourUIHandler = nullptr;
}

namespace
{
  // The types for the data below. A SpecialAbility holds a list that may contain either sort of
  // ability, and neither sort declares a name or a text, which leaves the tool tip with little to
  // show.
  const char* const locAbilityClasses = R"(CLASS AbilityVisual
{
	TEXT myType
	TEXT myGuiIconPrefab
}
CLASS ModeAbility
{
	DECIMAL myRechargeTime 0
	AbilityVisual myVisualRep
}
CLASS HealingAbility
{
	DECIMAL myRechargeTime 0
	AbilityVisual myVisualRep
}
SCRIPTCLASS AbilityList
{
	ModeAbility
	HealingAbility
}
CLASS SpecialAbility
{
	AbilityList mySpecialAbilities
}
)";
  // Both abilities are OFFENSIVE but of different sorts, so a squad holding one of each is
  // mismatched. The recharge of 10 s is what the tool tip test expects to read.
  const char* const locAbilityData = R"(SpecialAbility smoke
{
	mySpecialAbilities
	{
		ModeAbility smoke
		{
			myRechargeTime 10
			myVisualRep
			{
				myType OFFENSIVE
				myGuiIconPrefab icons/smoke
			}
		}
	}
}
SpecialAbility heal
{
	mySpecialAbilities
	{
		HealingAbility heal
		{
			myRechargeTime 20
			myVisualRep
			{
				myType OFFENSIVE
				myGuiIconPrefab icons/heal
			}
		}
	}
}
)";

  // Squads of the client unit fixture with a real offensive mode ability,
  // selected in a selection of their own.
  class PaletteAbilityTest : public OrderPaletteTest
  {
  protected:
    void SetUp() override
    {
      // Comes first because it makes the manager that the handler below needs and sets the clock
      // to 100.
      OrderPaletteTest::SetUp();
      ASSERT_TRUE(f.IsReady());
      // The types must be on disk before the compile, whose text includes this file by name.
      sycotest::WriteFile(f.myDir.File("palette.velmtype"), locAbilityClasses);
      const std::string locPath =
        sycotest::CompileText(f.myDir.Path(), "palette", std::string("INCLUDE palette.velmtype\n") + locAbilityData);
      ASSERT_FALSE(locPath.empty());
      myData.reset(Zek::Create(locPath.c_str(), false));
      ASSERT_TRUE(myData);
      mySelection = std::make_unique<SYP_UnitSelection>();
      // No page has been added yet. The summary, the press and the tool tip work without one; the
      // test that needs widgets makes the handler anew.
      myHandler.reset(SYP_OrderPaletteHandler::Create(myManager.get(), "OrderPalette", mySelection.get()));
    }
    void TearDown() override
    {
      // The selection is a member of this class and is destroyed before the base's members, so the
      // handler that points to it has to go here and not with the base.
      myHandler.reset();
      OrderPaletteTest::TearDown();
    }
    // A squad of one unit, with the smoke ability unless told otherwise.
    SYP_Unit* Squad(int anId, const char* aType, bool anAbilityFlag = true, SYCO_PlayerInfo* anOwner = nullptr)
    {
      // Each id gives a squad of its own, number 10 + anId. Without an owner the unit joins the
      // local team, with one it joins team 2 and counts as foreign.
      SYP_Unit* u = f.Make(anId, aType, 10.0f * float(anId), 100.0f, 10 + anId, anOwner,
                           anOwner ? 2 : int(ZAVP_ClientUnitFixture::LOCAL_TEAM));
      if (!u || f.mySquads->AddUnit(*u) < 0)
        return nullptr;
      if (anAbilityFlag)
      {
        ZAVP_SpecialAbility* locList = ZAVP_SpecialAbility::Create(u, myData->GetMember("smoke"));
        if (!locList)
          return nullptr;
        ZAVP_ClientUnitFixture::SetSpecialAbility(*u, locList);
      }
      SYP_PredefinedSquad* s = f.mySquads->FindSquad(10 + anId);
      mySelection->GetSelection().Add(s, false);
      // Only the first squad sets the current type, so squads added later do not move it.
      mySelection->SetCurrentTypeIfNone(s);
      return u;
    }
    static ZAVP_AbstractAbility* Smoke(const SYP_Unit& aUnit)
    {
      // Here false asks for the offensive ability, whereas the handler's PressAbility and
      // GetAbilityPrefab take true for it. The unit must have a special ability, since the result
      // is used unchecked.
      return aUnit.GetSpecialAbilityParasite()->FindAbilityByKind(false);
    }
    bool Summarize()
    {
      // Writes into the fixture's fields, so the checks after it read the newest call. False means
      // there is nothing to summarize.
      return myHandler->SummarizeAbilities(myOffensive, myDefensive, myUnitPrefab, mySeveral);
    }

    ZAVP_ClientUnitFixture f;
    std::unique_ptr<Zek> myData;
    std::unique_ptr<SYP_UnitSelection> mySelection;
    SYP_OrderPaletteHandler::AbilitySummary myOffensive, myDefensive;
    const char* myUnitPrefab = "";
    bool mySeveral = false;
  };
}

TEST_F(PaletteAbilityTest, TheSummaryGathersTheSelectedOwnSquadsOfTheCurrentType)
{
  EXPECT_FALSE(Summarize()) << "nothing selected";
  SYP_Unit* a = Squad(1, "jeep");
  SYP_Unit* b = Squad(2, "jeep");
  ASSERT_TRUE(a && b);
  Smoke(*a)->Enable();
  Smoke(*b)->Enable();
  ASSERT_TRUE(Summarize());
  EXPECT_TRUE(myOffensive.myPresent);
  EXPECT_FALSE(myDefensive.myPresent) << "the smoke is offensive only";
  EXPECT_TRUE(myOffensive.myAnyReady);
  EXPECT_FALSE(myOffensive.myAllRecharging);
  EXPECT_STREQ(myOffensive.myPrefab, "icons/smoke");
  const char* locIcon = f.Type("jeep")->GetIconWorldPrefab();
  EXPECT_STREQ(myUnitPrefab, locIcon ? locIcon : "");
  EXPECT_FALSE(mySeveral);

  // Both recharge: the earliest ready time, and a fixed recharge of its own
  // before the computed one.
  Smoke(*a)->StartRecharge(30.0f);
  Smoke(*b)->StartRecharge(12.0f);
  ASSERT_TRUE(Summarize());
  EXPECT_TRUE(myOffensive.myAllRecharging);
  EXPECT_FALSE(myOffensive.myAnyReady);
  // The two are ready at 100 + 30 = 130 and 100 + 12 = 112, and the earlier one counts. The data's
  // own 10 s do not appear, as the time given to StartRecharge goes first.
  EXPECT_FLOAT_EQ(myOffensive.myEarliestReady, 112.0f);
  EXPECT_FLOAT_EQ(myOffensive.myRechargeTime, 12.0f) << "the last squad's";

  // One processes, the other recharges: not all of either, none ready.
  Smoke(*a)->StartProcessing(5.0f);
  ASSERT_TRUE(Summarize());
  EXPECT_FALSE(myOffensive.myAllRecharging);
  EXPECT_FALSE(myOffensive.myAllProcessing);
  EXPECT_TRUE(myOffensive.myAnyProcessing);
  // The clock still stands at 100, so 5 s of processing end at 105.
  EXPECT_FLOAT_EQ(myOffensive.myEarliestProcessingEnd, 105.0f);
  EXPECT_FLOAT_EQ(myOffensive.myEarliestReady, 112.0f) << "only those not processing";
  // Pending takes the place of the recharge and the processing, so both squads end up in the same
  // state.
  Smoke(*b)->SetPending();
  Smoke(*a)->SetPending();
  ASSERT_TRUE(Summarize());
  EXPECT_TRUE(myOffensive.myAllPending);

  // Another player's squad is left out; an own squad of another type makes
  // the selection mixed but gives nothing to the summary.
  SYP_Unit* locForeign = Squad(3, "jeep", true, f.OtherInfo());
  SYP_Unit* locTank = Squad(4, "tank", false);
  ASSERT_TRUE(locForeign && locTank);
  // Made ready on purpose: if the foreign squad were counted, myAnyReady would turn true.
  Smoke(*locForeign)->Enable();
  ASSERT_TRUE(Summarize());
  EXPECT_FALSE(myOffensive.myAnyReady) << "the foreign ready one does not count";
  EXPECT_TRUE(myOffensive.myAllPending);
  EXPECT_TRUE(mySeveral);
}

// A squad's ability of a kind is its first member's that has one, so a
// leader without it does not hide the squad's; a member whose ability of a
// kind is of another sort than a newcomer's is reported and stays a member.
TEST_F(PaletteAbilityTest, ASquadsAbilityIsTheFirstMembersWithOneAndMismatchedMembersAreReported)
{
  std::vector<std::string> locErrors;
  // Declared after the vector it fills, so it is destroyed first and cannot write to a list that
  // is gone.
  ZAVP_LogLines locLog(true, locErrors);
  // A failed ASSERT leaves only this lambda and not the test. Call it before AddUnit, because the
  // abilities are compared as a unit joins.
  auto locGive = [this](SYP_Unit& aUnit, const char* aName) {
    ZAVP_SpecialAbility* l = ZAVP_SpecialAbility::Create(&aUnit, myData->GetMember(aName));
    ASSERT_NE(l, nullptr);
    ZAVP_ClientUnitFixture::SetSpecialAbility(aUnit, l);
  };
  SYP_Unit* a = f.Make(1, "jeep", 10.0f, 100.0f, 20);
  SYP_Unit* b = f.Make(2, "jeep", 20.0f, 100.0f, 20);
  ASSERT_TRUE(a && b);
  // AddUnit gives 1 both for the unit that opens the squad and for those that join it.
  ASSERT_EQ(f.mySquads->AddUnit(*a), 1);
  locGive(*b, "smoke");
  ASSERT_EQ(f.mySquads->AddUnit(*b), 1);
  SYP_PredefinedSquad* s = f.mySquads->FindSquad(20);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->GetLeader(), a) << "the leader has no ability";
  EXPECT_EQ(s->FindAbility(SYP_PredefinedSquad::ABILITY_OFFENSIVE), Smoke(*b));
  // The squad has no defensive ability, and 2 and -1 lie outside the two kinds; each gives null.
  for (int locIndex : {int(SYP_PredefinedSquad::ABILITY_DEFENSIVE), 2, -1})
    EXPECT_EQ(s->FindAbility(locIndex), nullptr) << locIndex;
  // A member without an ability is no mismatch, so the smoke unit joined the plain leader without
  // a report.
  EXPECT_TRUE(locErrors.empty());

  // The palette reads the squad's ability.
  mySelection->GetSelection().Add(s, false);
  mySelection->SetCurrentTypeIfNone(s);
  Smoke(*b)->Enable();
  ASSERT_TRUE(Summarize());
  EXPECT_TRUE(myOffensive.myPresent);
  EXPECT_TRUE(myOffensive.myAnyReady);
  EXPECT_STREQ(myOffensive.myPrefab, "icons/smoke");

  // A healer joins: the smoke member differs in sort and is reported once.
  SYP_Unit* c = f.Make(3, "jeep", 30.0f, 100.0f, 20);
  ASSERT_NE(c, nullptr);
  locGive(*c, "heal");
  ASSERT_EQ(f.mySquads->AddUnit(*c), 1);
  // The leader has nothing to compare and is passed over, which leaves one report for the smoke
  // member.
  EXPECT_EQ(ZAVP_LogLines::CountContaining(locErrors, "MISMATCHED OFFENSIVE SPECIAL ABILITY PARASITE IN SQUAD!!!"), 1);
  EXPECT_EQ(ZAVP_LogLines::CountContaining(locErrors, "MISMATCHED DEFENSIVE"), 0);
  EXPECT_EQ(s->Count(), 3);
  EXPECT_EQ(s->FindAbility(SYP_PredefinedSquad::ABILITY_OFFENSIVE), Smoke(*b)) << "still the first with one";
  // Another smoke member matches the first smoke, but not the healer.
  SYP_Unit* d = f.Make(4, "jeep", 40.0f, 100.0f, 20);
  ASSERT_NE(d, nullptr);
  locGive(*d, "smoke");
  ASSERT_EQ(f.mySquads->AddUnit(*d), 1);
  // The count runs on from before: one report from the healer's joining and one now, because the
  // healer differs from the new smoke member.
  EXPECT_EQ(ZAVP_LogLines::CountContaining(locErrors, "MISMATCHED OFFENSIVE"), 2);
}

TEST_F(PaletteAbilityTest, PressingAnAbilityWithoutATargetUsesItAndTellsTheGameOnlyForTheOffensive)
{
  EXPECT_FALSE(myHandler->PressAbility(true)) << "no squad";
  SYP_Unit* a = Squad(1, "jeep");
  ASSERT_NE(a, nullptr);
  Smoke(*a)->Enable();
  // Drops what building the squad may have recorded, so the counts below belong to the press
  // alone.
  f.myGame.ClearCalls();
  EXPECT_TRUE(myHandler->PressAbility(true));
  EXPECT_EQ(f.myGame.CallsOf("PlayerEvent 3 21").size(), 1u);
  // A mode ability needs no target: it is used at once (the selection
  // reports the use), no targeting mode is armed.
  EXPECT_EQ(f.myGame.CallsOf("PlayerEvent 3 22").size(), 1u);
  EXPECT_FALSE(myHandler->PressAbility(false)) << "no defensive ability";

  // Its tool tip: no name or text in this data, the recharge line, and
  // the duration line once it processes.
  KC_Str<KC_LocChar> l[SYP_OrderPaletteHandler::MAX_TOOL_TIP_LINES];
  auto locText = [](const KC_Str<KC_LocChar>& aLine) {
    std::string o;
    for (const KC_LocChar* p = aLine.GetString(); p && *p; ++p)
      o += char(*p);
    return o;
  };
  ASSERT_EQ(myHandler->GetAbilityToolTip(*Smoke(*a), l), 1);
  // No label text has been read for this handler, so the line begins with the blank before the
  // number; 10 is the smoke's myRechargeTime.
  EXPECT_EQ(locText(l[0]), " 10");
  Smoke(*a)->StartProcessing(7.4f);
  ASSERT_EQ(myHandler->GetAbilityToolTip(*Smoke(*a), l), 2);
  // The duration is shown in whole seconds, 7 for 7.4.
  EXPECT_EQ(locText(l[1]), " 7");
}

TEST(OrderPaletteTexts, InitReadsThePrefabsOverlaysAndTextsAndTheToolTipsAreFormatted)
{
  ZavTempDir locDir;
  sycotest::WriteFile(locDir.File("palette_texts.velmtype"),
                      "CLASS Icons\n{\n\tTEXT myStopPrefab\n\tTEXT myEnterBuildingPrefab\n"
                      "\tTEXT myAbilityOverlayCooldown\n\tLOCTEXT myRechargeTime\n\tLOCTEXT myDurationTime\n}\n"
                      "CLASS PlayState\n{\n\tIcons myOrderPaletteIcons\n}\n"
                      "CLASS Box\n{\n\tLOCTEXT myHeadline\n\tLOCTEXT myDescription\n\tTEXT myShortcutKey\n}\n"
                      "CLASS Boxes\n{\n\tBox myPaletteStop\n}\n"
                      "CLASS Data\n{\n\tPlayState myPlayState\n\tBoxes myInformationBoxes\n}\n");
  const std::string locDoc = sycotest::CompileText(
    locDir.Path(), "palette_texts",
    "INCLUDE palette_texts.velmtype\nData myRoot\n{\n\tmyPlayState\n\t{\n\t\tmyOrderPaletteIcons\n\t\t{\n"
    "\t\t\tmyStopPrefab InGame_Stop\n\t\t\tmyEnterBuildingPrefab InGame_Enter\n"
    "\t\t\tmyAbilityOverlayCooldown InGame_Cooldown\n\t\t\tmyRechargeTime \"Recharge:\"\n"
    "\t\t\tmyDurationTime \"Lasts:\"\n\t\t}\n\t}\n\tmyInformationBoxes\n\t{\n\t\tmyPaletteStop\n\t\t{\n"
    "\t\t\tmyHeadline \"Stop\"\n\t\t\tmyDescription \"Halts the units\"\n\t\t\tmyShortcutKey STOP\n"
    "\t\t}\n\t}\n}\n");
  ASSERT_FALSE(locDoc.empty());
  // Declared ahead of the factory, the manager and the handler, and so destroyed after all of
  // them; the data stays valid for as long as they might read it.
  std::unique_ptr<Zek> locData(Zek::Create(locDoc.c_str(), false));
  ASSERT_NE(locData, nullptr);
  const Zek* locRoot = locData->GetMember("myRoot");
  KG_Factory locFactory;
  KG_Manager locManager(&locFactory);
  std::unique_ptr<SYP_OrderPaletteHandler> h(
    SYP_OrderPaletteHandler::Create(&locManager, "OrderPalette", nullptr, locRoot, nullptr, nullptr));
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(h->Init(locRoot));
  EXPECT_STREQ(h->GetEntryPrefab(0), "InGame_Stop");
  EXPECT_STREQ(h->GetEntryPrefab(10), "InGame_Enter");
  EXPECT_STREQ(h->GetEntryPrefab(3), "") << "not in the data";
  // One past the last entry gives an empty string and not null, the same as an entry whose prefab
  // is missing.
  EXPECT_STREQ(h->GetEntryPrefab(11), "");

  KC_Str<KC_LocChar> l[SYP_OrderPaletteHandler::MAX_TOOL_TIP_LINES];
  auto locText = [](const KC_Str<KC_LocChar>& aLine) {
    std::string o;
    for (const KC_LocChar* p = aLine.GetString(); p && *p; ++p)
      o += char(*p);
    return o;
  };
  // No key bindings here: headline and description only.
  ASSERT_EQ(h->GetInfoBoxToolTip("myInformationBoxes.myPaletteStop", l), 2);
  EXPECT_EQ(locText(l[0]), "Stop");
  EXPECT_EQ(locText(l[1]), "Halts the units");
  EXPECT_EQ(h->GetInfoBoxToolTip("myInformationBoxes.myPaletteMove", l), 0) << "no such box";
  // A null name counts as no box. The returned count says how many lines were filled, so go by it
  // and not by the contents of the array.
  EXPECT_EQ(h->GetInfoBoxToolTip(nullptr, l), 0);
}

TEST_F(PaletteAbilityTest, TheCycleButtonsStepTheCurrentTypeAndTheUpdateShowsItsPanel)
{
  // The handler from SetUp was made while there was no page. It is dropped first and made again
  // once the page stands, so the activation below reaches the new one.
  myHandler.reset();
  AddPage();
  myHandler.reset(SYP_OrderPaletteHandler::Create(myManager.get(), "OrderPalette", mySelection.get()));
  SYP_Unit* a = Squad(1, "jeep");
  SYP_Unit* b = Squad(2, "tank", false);
  ASSERT_TRUE(a && b);
  Smoke(*a)->Enable();
  ASSERT_TRUE(myManager->ActivateGui(Id("OrderPalette"), KG_NOTAGUI));
  const SYCO_UnitType* locFirst = mySelection->GetCurrentType();
  ASSERT_NE(locFirst, nullptr);
  myHandler->Update();
  // Two types selected: both cycle buttons enabled.
  EXPECT_EQ(W("myButton_NextAbility")->GetStatus(), 0);
  EXPECT_EQ(W("myButton_PrevAbility")->GetStatus(), 0);
  // The expected prefab depends on which type came first, so the test does not rely on the order.
  // The tank has no ability and gives an empty string.
  EXPECT_STREQ(myHandler->GetAbilityPrefab(true), locFirst == f.Type("jeep") ? "icons/smoke" : "");
  KG_Event e(myManager.get(), nullptr);
  e.myWidgetId = Id("myButton_NextAbility");
  e.myFlags = KG_EVENT_BUTTON_PRESSED;
  myHandler->HandleEvent(&e);
  EXPECT_NE(mySelection->GetCurrentType(), locFirst) << "the next type";
  myHandler->Update();
  // The step changes only the current type in the selection; the panel follows with the next
  // update.
  EXPECT_STREQ(myHandler->GetAbilityPrefab(true), mySelection->GetCurrentType() == f.Type("jeep") ? "icons/smoke" : "");
  // The same event is used again, its flags still those of a press.
  e.myWidgetId = Id("myButton_PrevAbility");
  myHandler->HandleEvent(&e);
  EXPECT_EQ(mySelection->GetCurrentType(), locFirst) << "and back";
}

TEST_F(PaletteAbilityTest, ASquadInARelationCannotUseItsAbility)
{
  SYP_Unit* a = Squad(1, "jeep");
  // Belongs to no selected squad and serves only as the other side of the relation.
  SYP_Unit* locOther = f.Make(30, "tank", 0.0f, 0.0f);
  ASSERT_TRUE(a && locOther);
  Smoke(*a)->Enable();
  SYP_UnitRelation locRelations;
  myHandler->SetRelations(&locRelations);
  // The second unit of kinds 0 and 2, or the first of kind 1, blocks the
  // offensive ability; other places do not.
  struct Case
  {
    int myKind;
    bool myFirstFlag;
    bool myBlocked;
  } locCases[] = {{0, false, true}, {2, false, true}, {1, true, true},
                  {0, true, false}, {1, false, false}, {3, false, false}};
  for (const Case& c : locCases)
  {
    // The flag puts the jeep first or second. In the first case it is the second unit of kind 0,
    // which blocks it; in the fourth it is the first of the same kind, which does not.
    locRelations.CreateRelation(c.myKind, c.myFirstFlag ? a : locOther, c.myFirstFlag ? locOther : a);
    f.myGame.ClearCalls();
    EXPECT_EQ(myHandler->PressAbility(true), !c.myBlocked) << c.myKind << " " << c.myFirstFlag;
    // A blocked press is not reported to the game either.
    EXPECT_EQ(f.myGame.CallsOf("PlayerEvent 3 21").empty(), c.myBlocked);
    // Clears the kind just used, so that a relation from one case cannot block the next.
    locRelations.DestroyRelations(c.myKind, nullptr, nullptr);
    // A press that went through has used the ability, so it is made ready again; then a refusal in
    // the next case can come only from the relation.
    Smoke(*a)->Enable();
  }
}
