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

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  int Id(const std::string& aName) { return int(KC_Adler32Hash(aName.c_str())); }

  // Orders 0 stop, 1 attack ground, 2 hold fire, 3 move, 4 move backwards,
  // 5 unload, 6 repair, 7 waypoint, 8 follow, 9 enter transport, 10 enter
  // building.
  uint32_t Orders(std::initializer_list<int> someOrders)
  {
    uint32_t m = 0;
    for (int o : someOrders)
      m |= 1u << o;
    return m;
  }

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
      myHandler.reset();
      myManager.reset();
      myFactory.reset();
      KI_Time::ourCurrentTime = myOldTime;
    }
    void AddPage(const std::string& aLeaveOut = "")
    {
      KG_Gui* g = KG_Gui::CreateForManager("OrderPalette", myManager.get(), 32);
      auto add = [&](KG_Widget* w, const std::string& aName) {
        if (aName == aLeaveOut)
        {
          delete w;
          return;
        }
        g->AddWidget(w);
      };
      for (int n = 1; n <= 11; ++n)
      {
        const std::string b = "myButton_Order" + std::to_string(n), p = "myPlate_Order" + std::to_string(n);
        add(new KG_Button(g, Id(b)), b);
        add(new KG_Widget(g, Id(p)), p);
      }
      for (const char* w : {"myPlate_UnitAbility", "myButton_PrevAbility", "myButton_NextAbility",
                            "myButton_OffensiveAbility", "myPlate_OffensiveAbility", "myPlate_OffensiveAbilityState",
                            "myButton_DefensiveAbility", "myPlate_DefensiveAbility", "myPlate_DefensiveAbilityState",
                            "myButton_ResuplyInfantrySquad"})
        add(new KG_Widget(g, Id(w)), w);
      for (const char* w : {"myProgressBar_OffensiveRechargableReload", "myProgressBar_DefensiveRechargableReload"})
        add(new KG_ProgressBar(g, Id(w)), w);
      myManager->AddGui(g);
    }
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
  EXPECT_FALSE(myHandler->Activate());
}

TEST_F(OrderPaletteTest, MixedSelectionOffersOnlySharedOrdersAndKeepsTheArmedOne)
{
  AddPage();
  Make();
  ASSERT_TRUE(myManager->ActivateGui(Id("OrderPalette"), KG_NOTAGUI));
  const SYP_OrderPaletteHandler::SquadOrders locTank{Orders({0, 1, 2, 3, 4, 7, 8}), false};
  const SYP_OrderPaletteHandler::SquadOrders locInfantry{Orders({0, 2, 3, 7, 8, 9, 10}), false};
  const SYP_OrderPaletteHandler::SquadOrders locBoth[] = {locTank, locInfantry};
  myHandler->RefreshOrderButtons(locBoth, 2, 19);
  EXPECT_EQ(Offered(), Orders({0, 2, 3, 7, 8}));
  for (int n = 0; n < 11; ++n)
    EXPECT_FALSE(myHandler->IsEntryChecked(n)) << n;
  EXPECT_EQ(myHandler->GetOrderButtonNumber(9), 10);
  // Move armed, then a selection that lacks move: move stays on, checked.
  const SYP_OrderPaletteHandler::SquadOrders locStatic[] = {{Orders({0, 2}), false}};
  myHandler->RefreshOrderButtons(locStatic, 1, 3);
  EXPECT_EQ(Offered(), Orders({0, 2, 3}));
  EXPECT_TRUE(myHandler->IsEntryChecked(3));
  EXPECT_FALSE(myHandler->IsEntryChecked(0));
  // Unload is offered by any squad that can, not only by all.
  const SYP_OrderPaletteHandler::SquadOrders locCarrier[] = {{Orders({0}), true}, {Orders({0}), false}};
  myHandler->RefreshOrderButtons(locCarrier, 2, 19);
  EXPECT_EQ(Offered(), Orders({0, 5}));
  // Nothing selected: every entry off.
  myHandler->RefreshOrderButtons(nullptr, 0, 3);
  EXPECT_EQ(Offered(), 0u);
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
  for (int n = 0; n < 11; ++n)
    EXPECT_EQ(myHandler->GetEntryMode(n), n == 2 || n == 5 ? n : 19) << n;
  myHandler->ShowBuildingOrders(false);
  EXPECT_EQ(Offered(), 0u);
  EXPECT_TRUE(myHandler->HasOrderMode(2));
  EXPECT_TRUE(myHandler->HasOrderMode(5));
}

TEST_F(OrderPaletteTest, RechargingAbilityBarFillsToTheReadyTime)
{
  AddPage();
  Make();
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
  for (const Case& c : {Case{100.0f, 0}, Case{130.0f, 100}, Case{145.0f, 150}, Case{160.0f, 200}, Case{170.0f, 200}})
  {
    KI_Time::ourCurrentTime = c.myAt;
    myHandler->ShowRecharge(true, locReady, 60.0f);
    EXPECT_NEAR(locBar->GetValue(), c.myValue, 1) << c.myAt;
  }
  EXPECT_EQ(locBar->GetStatus(), 0);
}

TEST_F(OrderPaletteTest, ResupplyEnabledAfterOneMemberLost)
{
  struct Case
  {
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
  myHandler->SetResupplyEnabled(true, true);
  EXPECT_EQ(W("myButton_ResuplyInfantrySquad")->GetStatus(), 2);
}
