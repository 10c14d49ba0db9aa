// The tactical-aid menu on support weapons made in the test: cumulative
// prices and which levels the honors buy, a level-2 use placed three times
// and then recharging from the start, deselecting by the selected level,
// the categories hidden in single player, a category of more than ten, and
// the page's widgets after an update.
#include "zavp_tacticalaid.h"

#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_progressbar.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syco_directory.h"
#include "syco_missionfixture.h"
#include "syco_supportthing.h"
#include "zavo_supportmanager.h"
#include "syp_combatguihandler.h"
#include "syp_uihandler.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"
#include "zavp_recordinggame.h"
#include "zavp_root.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  const char* const locPage = "TacticalAids";

  // Pages and widgets are looked up by the Adler-32 hash of their name, so the spelling in AddPage
  // has to match the handler's exactly.
  int Id(const std::string& aName) { return int(KC_Adler32Hash(aName.c_str())); }

  // Characters outside ASCII become '#' so that they show up in a comparison. A null text gives an
  // empty string, the same as an empty text.
  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  class TacticalAidTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The clock is global. It is kept here and put back in TearDown so that the times set by
      // these tests do not reach others.
      myOldTime = KI_Time::ourCurrentTime;
      // A fixed start makes the recharge times exact: a weapon added now with 60 s is due at 110.
      KI_Time::ourCurrentTime = 50.0f;
      // Multiplayer is the starting point, since the category buttons are hidden in single player.
      // The menu's Update reads this flag from the game object.
      myGame.SetSinglePlayer(false);
      ZAVP_Root::ourGame = &myGame;
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      myMenuOwner = std::make_unique<ZAVP_TacticalAidHandler>(myManager.get(), locPage);
      // The menu opens only beside the combat page.
      for (const char* p : {"Combat", "SelectTeam", "SelectRole"})
        myManager->AddGui(KG_Gui::CreateForManager(p, myManager.get(), 1));
      myCombat.reset(SYP_CombatGuiHandler::Create(myManager.get(), "Combat"));
    }
    void TearDown() override
    {
      // The menu and the combat handler go before the manager they were created with, and the
      // manager before its factory. The weapons are fixture members and are still alive when the
      // menu's records go.
      myMenuOwner.reset();
      myCombat.reset();
      myManager.reset();
      myFactory.reset();
      // myGame is a member of the fixture, so the global pointer must not outlive the test.
      ZAVP_Root::ourGame = nullptr;
      KI_Time::ourCurrentTime = myOldTime;
    }

    // The page with the category buttons and plates and the ten slots.
    void AddPage()
    {
      // 106 widgets go in: two for each of the three categories and ten for each of the ten slots.
      KG_Gui* g = KG_Gui::CreateForManager(locPage, myManager.get(), 128);
      ASSERT_NE(g, nullptr);
      int n = 0;
      // Lays the widgets out in rows of 90 so that none overlap: each is 0.009 wide in steps of
      // 0.01. Number 95, for example, lands in column 5 of the second row.
      auto locAdd = [&](KG_Widget* w) {
        w->Init(0.01f * float(n % 90), 0.01f * float(n / 90), 0.009f, 0.009f, false, nullptr, nullptr, nullptr, false);
        g->AddWidget(w);
        ++n;
      };
      for (int c = 0; c < 3; ++c)
      {
        locAdd(new KG_Button(g, Id("myButton_Category" + std::to_string(c))));
        locAdd(new KG_Widget(g, Id("myPlate_Category" + std::to_string(c))));
      }
      for (int i = 0; i < 10; ++i)
      {
        const std::string s = std::to_string(i);
        locAdd(new KG_Widget(g, Id("myPlate_ButtonBG" + s)));
        locAdd(new KG_Button(g, Id("myButton_TA" + s)));
        locAdd(new KG_Widget(g, Id("myPlate_TA" + s)));
        locAdd(new KG_ProgressBar(g, Id("myProgress_TA" + s)));
        // A slot has one button with a label for each of its three levels, named by slot and
        // level: "myButton_TA3_1" is the second level of the fourth slot.
        for (int j = 0; j < 3; ++j)
        {
          locAdd(new KG_Button(g, Id("myButton_TA" + s + "_" + std::to_string(j))));
          locAdd(new KG_TextLabel(g, Id("myText_TA" + s + "_" + std::to_string(j))));
        }
      }
      myManager->AddGui(g);
    }
    // False when the menu refuses to open, which the test of its opening conditions relies on.
    bool Open() { return myManager->ActivateGui(Id(locPage), KG_NOTAGUI); }
    ZAVP_TacticalAidHandler& Menu() { return *myMenuOwner; }
    // The page is dereferenced without a check, so AddPage must have run first. A widget of
    // another type than T gives null.
    template <class T>
    T* W(const std::string& aName) const
    {
      return dynamic_cast<T*>(myManager->GetGui(Id(locPage))->GetBaseWidget(aName.c_str(), false));
    }

    // The three costs are what each level adds, not the price of the level as a whole. The fixture
    // owns the weapon and the menu gets the bare pointer. Holding it by unique_ptr keeps that
    // pointer valid when the vector grows.
    SYCO_SupportThing* MakeWeapon(uint32_t anId, float aCost0, float aCost1, float aCost2, float aRecharge = 60.0f)
    {
      myWeapons.push_back(std::make_unique<SYCO_SupportThing>(anId));
      SYCO_SupportThing* w = myWeapons.back().get();
      w->myCosts[0] = aCost0;
      w->myCosts[1] = aCost1;
      w->myCosts[2] = aCost2;
      w->myRechargeTime = aRecharge;
      return w;
    }

    float myOldTime = 0.0f;
    ZAVP_RecordingGame myGame;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::vector<std::unique_ptr<SYCO_SupportThing>> myWeapons;
    std::unique_ptr<ZAVP_TacticalAidHandler> myMenuOwner;
    std::unique_ptr<SYP_CombatGuiHandler> myCombat;
    
  };
}

TEST_F(TacticalAidTest, PricesAddUpAndHonorsBuyTheLevelsTheyCover)
{
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(7, 100, 50, 50), 0));
  // A newly added weapon starts out recharging. Until this call it can be neither bought nor
  // selected, as the last part of the test shows with weapon 8.
  Menu().SupportThingReady(7);
  ASSERT_EQ(Menu().GetShownCount(), 1);
  // Two steps: a slot on the page gives the index of a record, and that index gives the record.
  const ZAVP_TacticalAidItem* t = Menu().GetItem(Menu().GetSlotItem(0));
  ASSERT_NE(t, nullptr);
  // Level 1 costs 100 + 50 = 150 and level 2 another 50 on top, 200.
  EXPECT_FLOAT_EQ(Menu().GetLevelPrice(*t, 0), 100.0f);
  EXPECT_FLOAT_EQ(Menu().GetLevelPrice(*t, 1), 150.0f);
  EXPECT_FLOAT_EQ(Menu().GetLevelPrice(*t, 2), 200.0f);

  // Enough for 150 but not for 200, so the second level is the highest one within reach.
  Menu().SetHonors(160.0f);
  EXPECT_TRUE(Menu().IsLevelAffordable(0, 0));
  EXPECT_TRUE(Menu().IsLevelAffordable(0, 1));
  EXPECT_FALSE(Menu().IsLevelAffordable(0, 2));
  // Asking for level 2 gets the highest level the honors cover.
  ASSERT_TRUE(Menu().SelectLevel(0, 2));
  // The selection succeeds with a lower level than asked for, so a caller has to read the level
  // back.
  EXPECT_EQ(t->myLevel, 1);
  EXPECT_FLOAT_EQ(Menu().GetSelectedPrice(), 150.0f);

  // A recharging item buys nothing, whatever the honors.
  Menu().CancelTargeting(false);
  Menu().SetHonors(1000.0f);
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(8, 10, 10, 10), 0));
  // The new weapon's slot is looked up so that the test does not depend on how the menu orders a
  // category.
  const int locSlot = Menu().GetItem(Menu().GetSlotItem(0))->myId == 8 ? 0 : 1;
  EXPECT_FALSE(Menu().IsLevelAffordable(locSlot, 0));
  EXPECT_FALSE(Menu().SelectLevel(locSlot, 0));
  // This counts weapons and not levels: 1000 honors cover all three levels of weapon 7, and the
  // answer is still 1.
  EXPECT_EQ(Menu().CountAffordable(), 1);
}

TEST_F(TacticalAidTest, LevelTwoPlacesThreeTimesThenRechargesFromTheStart)
{
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(7, 100, 50, 50, 60.0f), 0));
  Menu().SupportThingReady(7);
  // Exactly the price of level 2, so honors equal to the price are enough. They end at 0 after the
  // third placement.
  Menu().SetHonors(200.0f);
  ASSERT_TRUE(Menu().SelectLevel(0, 2));
  const ZAVP_TacticalAidItem* t = Menu().FindItem(7);
  EXPECT_EQ(t->myLevel, 2);
  EXPECT_TRUE(Menu().IsTargeting());

  const KC_Vector3f p(10, 0, 10), d(0, -1, 0);
  // Each placement pays its level's cost: 100, then 50, then 50.
  const float locHonorsAfter[3] = {100.0f, 50.0f, 0.0f};
  for (int n = 0; n < 3; ++n)
  {
    Menu().UseSupportThing(7, p, d);
    // A placement is pending until SupportThingUsed reports it back.
    EXPECT_TRUE(Menu().IsMarkerPending());
    EXPECT_FLOAT_EQ(Menu().GetHonors(), locHonorsAfter[n]) << "placement " << n;
    // The first two placements leave the weapon selected and targeting, with the level one lower
    // each time: 2 to 1, then 1 to 0. The third was made at level 0, so nothing is left to place
    // and the selection ends.
    if (n < 2)
    {
      EXPECT_EQ(t->myLevel, 1 - n) << "placement " << n;
      EXPECT_TRUE(t->myInUseFlag);
      EXPECT_TRUE(Menu().IsTargeting());
      EXPECT_EQ(Menu().GetSelectedSlot(), 0);
      // The game's answer to a placement keeps the use going.
      Menu().SupportThingUsed(7);
      EXPECT_FALSE(Menu().IsMarkerPending());
      EXPECT_TRUE(t->myAvailableFlag);
    }
  }
  EXPECT_FALSE(t->myAvailableFlag);
  EXPECT_FALSE(Menu().IsTargeting());
  EXPECT_EQ(Menu().GetSelectedSlot(), -1);
  // The answer to the last placement starts the recharge afresh: progress is near 0, although the
  // weapon was ready before.
  Menu().SupportThingUsed(7);
  EXPECT_NEAR(Menu().GetRechargeProgress(0), 0.0f, 0.002f);
  // 30 s of the 60 s recharge is one half.
  KI_Time::ourCurrentTime += 30.0f;
  EXPECT_NEAR(Menu().GetRechargeProgress(0), 0.5f, 1e-4f);
  // 70 s have passed by now, more than the recharge takes, and the progress stays at 1.
  KI_Time::ourCurrentTime += 40.0f;
  EXPECT_FLOAT_EQ(Menu().GetRechargeProgress(0), 1.0f);
  // Elapsed time alone does not end the recharge. It takes this call, after which the progress is
  // negative, the sign that nothing is recharging.
  Menu().SupportThingReady(7);
  EXPECT_LT(Menu().GetRechargeProgress(0), 0.0f);
}

TEST_F(TacticalAidTest, TheSelectedLevelPressedAgainDeselects)
{
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(7, 100, 50, 50), 0));
  Menu().SupportThingReady(7);
  Menu().SetHonors(500.0f);
  ASSERT_TRUE(Menu().SelectLevel(0, 1));
  // Returns false although it did change something: here false means that nothing is selected any
  // more.
  EXPECT_FALSE(Menu().SelectLevel(0, 1));
  EXPECT_EQ(Menu().GetSelectedSlot(), -1);
  EXPECT_FALSE(Menu().IsTargeting());
  EXPECT_EQ(Menu().FindItem(7)->myLevel, 0);
  // Nothing was placed, so the weapon has not been used up and can be selected again at once.
  EXPECT_TRUE(Menu().FindItem(7)->myAvailableFlag);
}

TEST_F(TacticalAidTest, CategoriesShowOnlyInMultiplayerAndWithRecords)
{
  // Neither weapon is made ready: a category counts as filled by its records, whether or not they
  // can be used yet.
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(1, 10, 10, 10), 0));
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(2, 10, 10, 10), 2));
  EXPECT_TRUE(Menu().IsCategoryShown(0));
  EXPECT_FALSE(Menu().IsCategoryShown(1));
  EXPECT_TRUE(Menu().IsCategoryShown(2));
  Menu().SetSinglePlayer(true);
  for (int c = 0; c < ZAVP_TacticalAidHandler::NUM_CATEGORIES; ++c)
    EXPECT_FALSE(Menu().IsCategoryShown(c)) << c;
  // Single player hides the categories but does not lock them: setting one still fills the slots
  // from it.
  Menu().SetCategory(2);
  EXPECT_EQ(Menu().GetShownCount(), 1);
  EXPECT_EQ(Menu().GetItem(Menu().GetSlotItem(0))->myId, 2u);
  // Out of range, so the call is ignored and category 2 stays.
  Menu().SetCategory(4);
  EXPECT_EQ(Menu().GetCategory(), 2);
}

TEST_F(TacticalAidTest, ACategoryShowsTenAndTheRestStayInTheRecords)
{
  for (uint32_t i = 0; i < 12; ++i)
    ASSERT_TRUE(Menu().AddItem(MakeWeapon(100 + i, 10, 10, 10), 1));
  // Started just before the category is shown, because the error is logged while the slots are
  // filled, once for each weapon left over: 12 - 10 = 2.
  ZavDebugCapture locLog;
  Menu().SetCategory(1);
  EXPECT_EQ(locLog.CountErrors("Too many tactical aids in one category"), 2);
  EXPECT_EQ(Menu().GetShownCount(), 10);
  // The slots follow the order of adding, so ids 100 to 109 are shown, and 110 and 111 are left
  // out.
  EXPECT_EQ(Menu().GetItem(Menu().GetSlotItem(9))->myId, 109u);
  EXPECT_NE(Menu().FindItem(111), nullptr);
  // A placement of a weapon without a shown slot changes nothing.
  Menu().SupportThingReady(111);
  Menu().SetHonors(100.0f);
  Menu().UseSupportThing(111, KC_Vector3f(0, 0, 0), KC_Vector3f(0, -1, 0));
  // Weapon 111 is ready and affordable, so the missing slot is the sole reason why no honors are
  // taken.
  EXPECT_FLOAT_EQ(Menu().GetHonors(), 100.0f);
  EXPECT_TRUE(Menu().FindItem(111)->myAvailableFlag);
  // Known weapons are not added twice, and removal frees the record.
  EXPECT_FALSE(Menu().AddItem(myWeapons[0].get(), 1));
  Menu().RemoveItem(100);
  EXPECT_EQ(Menu().FindItem(100), nullptr);
  Menu().SetCategory(1);
  // Eleven records are left after the removal, so a weapon that had no slot before moves up and
  // the page is still full.
  EXPECT_EQ(Menu().GetShownCount(), 10);
}

TEST_F(TacticalAidTest, ThePageShowsPricesLevelsAndRechargeAndHidesCategoriesInSinglePlayer)
{
  AddPage();
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(7, 100, 50, 50, 60.0f), 0));
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(8, 30, 30, 30, 20.0f), 0));
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(9, 30, 30, 30), 1));
  Menu().SupportThingReady(7);
  // As in the price test, 160 covers the levels at 100 and 150 but not the one at 200, whose
  // button is then disabled and its label grey.
  Menu().SetHonors(160.0f);
  ASSERT_TRUE(Open());
  // The widgets take on the menu's state in Update, so a change to honors, time or game mode needs
  // another call before it can be read from them.
  ASSERT_TRUE(Menu().Update());

  const char* const locPrices[3] = {"100", "150", "200"};
  const int locStates[3] = {KG_Button::STATE_UP, KG_Button::STATE_UP, KG_Button::STATE_DISABLED};
  const uint32_t locColours[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF7F7F7Fu};
  for (int j = 0; j < 3; ++j)
  {
    const std::string s = "0_" + std::to_string(j);
    EXPECT_EQ(Narrow(W<KG_TextLabel>("myText_TA" + s)->GetText()), locPrices[j]) << j;
    EXPECT_EQ(W<KG_TextLabel>("myText_TA" + s)->GetTextColor(), locColours[j]) << j;
    EXPECT_EQ(W<KG_Button>("myButton_TA" + s)->GetState(), locStates[j]) << j;
  }
  EXPECT_EQ(W<KG_Button>("myButton_TA0")->GetState(), (int)KG_Button::STATE_UP);
  EXPECT_FLOAT_EQ(W<KG_Widget>("myPlate_TA0")->GetAlpha(), 1.0f);
  // A weapon that is ready has no recharge to show, so its bar is hidden.
  EXPECT_EQ(W<KG_ProgressBar>("myProgress_TA0")->GetStatus(), 2);
  // The second weapon recharges: greyed, its bar a quarter full after 5 s.
  EXPECT_EQ(W<KG_Button>("myButton_TA1")->GetState(), (int)KG_Button::STATE_DISABLED);
  EXPECT_FLOAT_EQ(W<KG_Widget>("myPlate_TA1")->GetAlpha(), 0.3f);
  // 5 s of weapon 8's 20 s recharge is 25 on the bar, which counts in percent.
  KI_Time::ourCurrentTime += 5.0f;
  Menu().Update();
  EXPECT_EQ(W<KG_ProgressBar>("myProgress_TA1")->GetStatus(), 0);
  EXPECT_EQ(W<KG_ProgressBar>("myProgress_TA1")->GetValue(), 25);
  // Two items in category 0: the other eight slots are hidden.
  EXPECT_EQ(W<KG_Widget>("myPlate_ButtonBG1")->GetStatus(), 0);
  EXPECT_EQ(W<KG_Widget>("myPlate_ButtonBG2")->GetStatus(), 2);
  EXPECT_EQ(W<KG_Button>("myButton_TA9_2")->GetStatus(), 2);

  EXPECT_EQ(W<KG_Button>("myButton_Category0")->GetStatus(), 0);
  EXPECT_EQ(W<KG_Button>("myButton_Category1")->GetStatus(), 0);
  // Set on the game object and not on the menu: the next Update has to pick the change up by
  // itself.
  myGame.SetSinglePlayer(true);
  Menu().Update();
  for (int c = 0; c < 3; ++c)
  {
    EXPECT_EQ(W<KG_Button>("myButton_Category" + std::to_string(c))->GetStatus(), 2) << c;
    EXPECT_EQ(W<KG_Widget>("myPlate_Category" + std::to_string(c))->GetStatus(), 2) << c;
  }
  // The category shortcuts move between the three categories.
  Menu().OnShortcutSelect(1);
  // The shortcuts keep working while the category buttons are hidden by single player.
  EXPECT_EQ(Menu().GetCategory(), 1);
  EXPECT_EQ(Menu().GetShownCount(), 1);
  // Cycling with true goes down and wraps around: 1 to 0, then 0 to 2. Category 2 holds no weapon
  // here and is still not skipped.
  Menu().OnShortcutCycle(true);
  EXPECT_EQ(Menu().GetCategory(), 0);
  Menu().OnShortcutCycle(true);
  EXPECT_EQ(Menu().GetCategory(), 2);
  // There is no such category, so the shortcut is ignored.
  Menu().OnShortcutSelect(9);
  EXPECT_EQ(Menu().GetCategory(), 2);
}

TEST_F(TacticalAidTest, ItemPressesStepTheLevelOfTheSelectedSlot)
{
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(7, 100, 50, 50), 0));
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(8, 10, 10, 10), 0));
  Menu().SupportThingReady(7);
  Menu().SupportThingReady(8);
  Menu().SetHonors(1000.0f);
  // The first press just selects, at level 0. Each further press on the same slot raises the level
  // by one.
  ASSERT_TRUE(Menu().PressItem(0, false));
  EXPECT_EQ(Menu().FindItem(7)->myLevel, 0);
  Menu().OnShortcutButton(0, false);
  Menu().OnShortcutButton(0, false);
  Menu().OnShortcutButton(0, false);
  // Three presses from level 0 end at 2: the third finds the highest level reached and does not
  // wrap around.
  EXPECT_EQ(Menu().FindItem(7)->myLevel, 2);
  EXPECT_FLOAT_EQ(Menu().GetSelectedPrice(), 200.0f);
  // The second argument turns the direction round: true lowers the level.
  Menu().OnShortcutButton(0, true);
  EXPECT_EQ(Menu().FindItem(7)->myLevel, 1);
  // Another slot starts at level 0 and the first one drops back to 0.
  ASSERT_TRUE(Menu().PressItem(1, false));
  EXPECT_EQ(Menu().GetSelectedSlot(), 1);
  EXPECT_EQ(Menu().FindItem(7)->myLevel, 0);
  EXPECT_FLOAT_EQ(Menu().GetSelectedPrice(), 10.0f);
}

TEST_F(TacticalAidTest, StartingAWeaponOpensThePageAtItsCategory)
{
  AddPage();
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(7, 100, 50, 50), 0));
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(8, 40, 50, 50), 2));
  // Covers the first level of weapon 8 at 40, but not that of weapon 7 at 100.
  Menu().SetHonors(60.0f);
  ZavDebugCapture locLog;
  EXPECT_FALSE(Menu().StartUsingSupportThing(99));
  EXPECT_EQ(locLog.CountErrors("Support weapon id 99 not found"), 1);
  // Recharging, then beyond the honors.
  EXPECT_FALSE(Menu().StartUsingSupportThing(8));
  Menu().SupportThingReady(7);
  Menu().SupportThingReady(8);
  EXPECT_FALSE(Menu().StartUsingSupportThing(7));
  // None of the three refusals may leave the page open behind it.
  EXPECT_FALSE(myManager->IsGuiActive(Id(locPage)));
  // The same call as the refused one earlier, now that weapon 8 is ready. It does the whole
  // sequence: opens the page, changes from category 0 to 2, selects the weapon's slot there at
  // level 0 and starts targeting.
  ASSERT_TRUE(Menu().StartUsingSupportThing(8));
  EXPECT_TRUE(myManager->IsGuiActive(Id(locPage)));
  EXPECT_EQ(Menu().GetCategory(), 2);
  EXPECT_EQ(Menu().GetSelectedSlot(), 0);
  EXPECT_TRUE(Menu().IsTargeting());
  EXPECT_EQ(Menu().FindItem(8)->myLevel, 0);
}

TEST_F(TacticalAidTest, MousePressesOnItemsLevelsAndCategories)
{
  AddPage();
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(7, 100, 50, 50), 0));
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(8, 20, 20, 20), 0));
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(9, 10, 10, 10), 1));
  for (uint32_t id : {7u, 8u, 9u})
    Menu().SupportThingReady(id);
  Menu().SetHonors(500.0f);
  ASSERT_TRUE(Open());
  // Hands the menu an event the way the page would, with the widget's id and the flags of the
  // mouse action.
  auto Send = [&](const std::string& aWidget, uint32_t someFlags) {
    KG_Event e(myManager.get(), nullptr);
    e.myWidgetId = Id(aWidget);
    e.myFlags = someFlags;
    return Menu().HandleEvent(&e);
  };
  // The right button's flag is the bit next above the left one's.
  const uint32_t L = KG_EVENT_BUTTON_PRESSED, R = KG_EVENT_BUTTON_PRESSED << 1;
  const ZAVP_TacticalAidItem* a = Menu().FindItem(7);
  const ZAVP_TacticalAidItem* b = Menu().FindItem(8);
  // The slots are worked out from the records, so that the test holds whichever weapon comes
  // first.
  const int sa = Menu().GetItem(Menu().GetSlotItem(0)) == a ? 0 : 1, sb = 1 - sa;
  const std::string A = "myButton_TA" + std::to_string(sa), B = "myButton_TA" + std::to_string(sb);

  // A hover shows the tool tip of the item's level and selects nothing.
  Send(A, KG_EVENT_HOVER);
  EXPECT_EQ(Menu().GetToolTipSlot(), sa);
  EXPECT_EQ(Menu().GetToolTipLevel(), 0);
  EXPECT_EQ(Menu().GetSelectedSlot(), -1);
  // Left press selects at level 0 and targets; again raises; right lowers.
  Send(A, L);
  EXPECT_EQ(Menu().GetSelectedSlot(), sa);
  EXPECT_EQ(a->myLevel, 0);
  EXPECT_TRUE(Menu().IsTargeting());
  Send(A, L);
  EXPECT_EQ(a->myLevel, 1);
  // The start level moves along with the level while nothing has been placed yet.
  EXPECT_EQ(a->myStartLevel, 1);
  Send(A, R);
  EXPECT_EQ(a->myLevel, 0);
  // A right press on another slot changes nothing.
  Send(B, R);
  EXPECT_EQ(Menu().GetSelectedSlot(), sa);
  // A level button selects its level; pressed again it deselects.
  const std::string B2 = B + "_2";
  Send(B2, KG_EVENT_HOVER);
  EXPECT_EQ(Menu().GetToolTipSlot(), sb);
  // The tip follows the level button under the mouse, not the level the weapon stands at, and the
  // selection stays with the other slot.
  EXPECT_EQ(Menu().GetToolTipLevel(), 2);
  EXPECT_EQ(Menu().GetSelectedSlot(), sa);
  Send(B2, L);
  EXPECT_EQ(Menu().GetSelectedSlot(), sb);
  EXPECT_EQ(b->myLevel, 2);
  // Selecting another weapon takes the level off the one that was selected before.
  EXPECT_EQ(a->myLevel, 0);
  Send(B2, L);
  EXPECT_EQ(Menu().GetSelectedSlot(), -1);
  EXPECT_FALSE(Menu().IsTargeting());
  // While a placed marker waits for the game's answer, items take no press.
  Send(B2, L);
  Menu().UseSupportThing(8, KC_Vector3f(1, 0, 1), KC_Vector3f(0, -1, 0));
  ASSERT_TRUE(Menu().IsMarkerPending());
  Send(A, L);
  // The placement was made at level 2, so weapon 8 is still selected with placements left, and the
  // press on the other weapon is dropped.
  EXPECT_EQ(Menu().GetSelectedSlot(), sb);
  // The category button shows the other category.
  Send("myButton_Category1", L);
  // The pending marker holds back the items but not the category buttons.
  EXPECT_EQ(Menu().GetCategory(), 1);
  EXPECT_EQ(Menu().GetShownCount(), 1);
}

TEST_F(TacticalAidTest, TargetingHandsOverToTheHudAndLeavesOnlyThisPageAndTheMinimapTakingInput)
{
  AddPage();
  for (const char* p : {"Combat", "MiniMap"})
    myManager->AddGui(KG_Gui::CreateForManager(p, myManager.get(), 1));
  SYP_UIHandler locUI;
  // The menu reaches the HUD through this global. It points at a local object here, so it is
  // cleared at the end of the test.
  ZAVP_Root::ourUIHandler = &locUI;
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(7, 100, 50, 50), 0));
  Menu().SupportThingReady(7);
  Menu().SetHonors(500.0f);
  ASSERT_TRUE(Open());
  // Opening the page may already have recorded calls. Clearing them leaves just what the selection
  // sends.
  myGame.ClearCalls();
  auto Blocked = [&](const char* p) { return myManager->GetGui(Id(p))->IsInputBlocked(); };

  ASSERT_TRUE(Menu().SelectLevel(0, 1));
  EXPECT_TRUE(locUI.IsSupportWeaponMode());
  EXPECT_TRUE(locUI.GetGuisReducedForOrder());
  // The three checks together show that the block is selective: the combat page loses its input,
  // while the menu and the minimap keep theirs for picking a level or a target.
  EXPECT_TRUE(Blocked("Combat"));
  EXPECT_FALSE(Blocked(locPage));
  EXPECT_FALSE(Blocked("MiniMap"));
  const std::vector<std::string> locEvents = myGame.CallsOf("PlayerEvent");
  ASSERT_EQ(locEvents.size(), 1u);
  // Compares the last three characters alone, so the event's final argument has to be 10, and the
  // leading space rules out a number such as 110.
  EXPECT_EQ(locEvents[0].substr(locEvents[0].size() - 3), " 10");
  // Deselecting clears the support-weapon mode.
  EXPECT_FALSE(Menu().SelectLevel(0, 1));
  EXPECT_FALSE(locUI.IsSupportWeaponMode());
  // Cancelling with the order mode reset gives every page its input back.
  ASSERT_TRUE(Menu().SelectLevel(0, 0));
  // Another order mode is put in place first, so that the check below shows that cancelling with
  // true resets the mode.
  locUI.SetOrderMode(3);
  Menu().CancelTargeting(true);
  EXPECT_EQ(locUI.GetOrderMode(), SYP_UIHandler::ORDERMODE_NONE);
  EXPECT_FALSE(Blocked("Combat"));
  EXPECT_EQ(Menu().GetSelectedSlot(), -1);
  ZAVP_Root::ourUIHandler = nullptr;
}

// An order cancelled in the HUD controller (an order key's release, a right
// click, a cutscene) ends the menu's targeting: the level goes, the slot is
// free again.
TEST_F(TacticalAidTest, TheHudsCancelledOrderEndsTheTargeting)
{
  SYP_UIHandler locHud;
  // Just the manager is given; the HUD has to manage the cancelling without its other input parts.
  locHud.SetInputParts(myManager.get(), nullptr, nullptr, nullptr, nullptr);
  SYP_UIHandler* locOld = ZAVP_Root::ourUIHandler;
  ZAVP_Root::ourUIHandler = &locHud;
  ASSERT_TRUE(Menu().AddItem(MakeWeapon(7, 100, 50, 50), 0));
  Menu().SupportThingReady(7);
  Menu().SetHonors(500.0f);
  // The page was not added in this test: selecting and targeting work on the records alone.
  ASSERT_TRUE(Menu().SelectLevel(0, 1));
  ASSERT_TRUE(Menu().IsTargeting());
  // The call goes to the HUD and not to the menu, so the checks below prove that the HUD passes
  // the cancelling on.
  locHud.CancelOrderMode(false);
  EXPECT_FALSE(Menu().IsTargeting());
  EXPECT_EQ(Menu().GetSelectedSlot(), -1);
  EXPECT_EQ(Menu().FindItem(7)->myLevel, 0);
  EXPECT_EQ(locHud.GetOrderMode(), SYP_UIHandler::ORDERMODE_NONE);
  ZAVP_Root::ourUIHandler = locOld;
}

TEST_F(TacticalAidTest, TheItemToolTipNamesTheLevelsPlacementsAndGivesPriceDeploymentAndRecharge)
{
  ZavTempDir locDir;
  // The nesting myPlayState, myPlayer, myTacticalAidMenu is the path Init follows from the root it
  // is given, so these names have to match it.
  sycotest::WriteFile(locDir.File("aidtext.velmtype"),
                      "CLASS AidTexts\n{\n\tLOCTEXT myPrice\n\tLOCTEXT myDeploymentTime\n\tLOCTEXT myRechargeTime\n"
                      "\tLOCTEXT myPlacementCount1\n\tLOCTEXT myPlacementCount2\n\tLOCTEXT myPlacementCount3\n}\n"
                      "CLASS Player\n{\n\tAidTexts myTacticalAidMenu\n}\n"
                      "CLASS PlayState\n{\n\tPlayer myPlayer\n}\n"
                      "CLASS Data\n{\n\tPlayState myPlayState\n}\n");
  const std::string locDoc = sycotest::CompileText(
    locDir.Path(), "aidtext",
    "INCLUDE aidtext.velmtype\nData myRoot\n{\n\tmyPlayState\n\t{\n\t\tmyPlayer\n\t\t{\n"
    "\t\t\tmyTacticalAidMenu\n\t\t\t{\n\t\t\t\tmyPrice \"Price:\"\n\t\t\t\tmyDeploymentTime \"Deploys in\"\n"
    "\t\t\t\tmyRechargeTime \"Recharges in\"\n\t\t\t\tmyPlacementCount1 \"one\"\n"
    "\t\t\t\tmyPlacementCount2 \"two\"\n\t\t\t\tmyPlacementCount3 \"three\"\n\t\t\t}\n\t\t}\n\t}\n}\n");
  ASSERT_FALSE(locDoc.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locDoc.c_str(), false));
  ASSERT_NE(locData, nullptr);
  ASSERT_TRUE(Menu().Init(locData->GetMember("myRoot")));
  EXPECT_EQ(Narrow(Menu().GetText(ZAVP_TacticalAidHandler::TEXT_PRICE)), "Price:");
  // NUM_TEXTS is one past the last text and gives null.
  EXPECT_EQ(Menu().GetText(ZAVP_TacticalAidHandler::NUM_TEXTS), nullptr);

  SYCO_SupportThing* w = MakeWeapon(7, 100.0f, 50.0f, 50.0f, 90.0f);
  w->myGuiName = u"Barrage";
  w->myGuiDescription = u"Shells on an area";
  w->myTimeBeforeActivation = 4.0f;
  // The weapon is neither ready nor affordable, and the tip is still complete: it does not depend
  // on whether the weapon can be used.
  ASSERT_TRUE(Menu().AddItem(w, 0));
  Menu().SetRechargeFactor(0.5f);
  KC_Str<KC_LocChar> locLines[ZAVP_TacticalAidHandler::MAX_TOOL_TIP_LINES];
  // Prices are cumulative; every number is written as a whole one.
  struct Case
  {
    int myLevel;
    const char* myHeadline;
    const char* myPrice;
  } locCases[] = {{0, "Barrage - one", "Price: 100"}, {1, "Barrage - two", "Price: 150"},
                  {2, "Barrage - three", "Price: 200"}};
  for (const Case& c : locCases)
  {
    // Five lines: name with the number of placements, description, price, deployment time and
    // recharge time. Level n allows n + 1 placements, so level 0 is "one" and level 2 is "three".
    ASSERT_EQ(Menu().GetItemToolTip(0, c.myLevel, locLines), 5) << c.myLevel;
    EXPECT_EQ(Narrow(locLines[0].GetString()), c.myHeadline);
    EXPECT_EQ(Narrow(locLines[1].GetString()), "Shells on an area");
    EXPECT_EQ(Narrow(locLines[2].GetString()), c.myPrice);
    EXPECT_EQ(Narrow(locLines[3].GetString()), "Deploys in 4");
    // 90 s at the mission's factor of one half.
    EXPECT_EQ(Narrow(locLines[4].GetString()), "Recharges in 45");
  }
  // No description, no line for it; an empty slot or a level past the
  // third has no tool tip.
  w->myGuiDescription = u"";
  // The text was changed on the weapon after it was added, so the tip reads the weapon itself and
  // not a copy. The later lines move up, and the price is now the second.
  EXPECT_EQ(Menu().GetItemToolTip(0, 0, locLines), 4);
  EXPECT_EQ(Narrow(locLines[1].GetString()), "Price: 100");
  EXPECT_EQ(Menu().GetItemToolTip(1, 0, locLines), 0);
  EXPECT_EQ(Menu().GetItemToolTip(0, 3, locLines), 0);
  EXPECT_EQ(Menu().GetItemToolTip(0, -1, locLines), 0);
}

TEST_F(TacticalAidTest, TheMenuOpensOnlyBesideTheCombatPageWithItsSystemOnAndOutsideTheTeamPages)
{
  AddPage();
  EXPECT_TRUE(Menu().CanShow());
  // State 1 for system 2 switches the tactical aids off, and state 0 switches them back on. The
  // menu asks the combat handler for this.
  myCombat->SetCoreSystemState(2, 1);
  EXPECT_FALSE(Menu().CanShow()) << "tactical aids disabled";
  EXPECT_FALSE(Open());
  myCombat->SetCoreSystemState(2, 0);
  for (const char* p : {"SelectTeam", "SelectRole"})
  {
    ASSERT_TRUE(myManager->ActivateGui(Id(p), KG_NOTAGUI));
    EXPECT_FALSE(Menu().CanShow()) << p;
    // Closed again before the next round, so that each team page is shown to block the menu by
    // itself.
    myManager->DeactivateGui(Id(p));
  }
  // The pause query is a global hook. It is put back before the menu is opened, both for the next
  // check and for other tests.
  bool (*locOldPaused)() = SYP_UIHandler::ourServices.myIsPaused;
  SYP_UIHandler::ourServices.myIsPaused = [] { return true; };
  EXPECT_FALSE(Menu().CanShow()) << "paused";
  SYP_UIHandler::ourServices.myIsPaused = locOldPaused;
  EXPECT_TRUE(Open());
  // The handler goes while the menu is open, so CanShow has to cope with its absence at any time
  // and not just before opening.
  myCombat.reset();
  EXPECT_FALSE(Menu().CanShow()) << "no combat page";
}

TEST_F(TacticalAidTest, TheRecordsComeFromTheTeamsSupportWeaponsAndARebuildKeepsWhatWasReady)
{
  // The mission fixture's database: barrage, flare and napalm of team 1
  // (US), the barrage barred for the air role; three of team 3 besides.
  ZavTempDir locDir;
  SycoMissionFixture locFixture;
  ASSERT_TRUE(locFixture.Build(locDir.Path()));
  // The directory is a global object, and this test makes its own. One left over from another test
  // would hide the fixture's data.
  ASSERT_FALSE(SYCO_Directory::Exists());
  ASSERT_TRUE(SYCO_Directory::Create(locFixture.myGameData.c_str()));
  // Frees both global objects on every way out, a failed ASSERT included. The support manager goes
  // before the directory, the reverse of how they are created.
  struct Cleanup
  {
    ~Cleanup()
    {
      ZAVO_SupportManager::Destroy();
      SYCO_Directory::Destroy();
    }
  } locCleanup;
  ASSERT_TRUE(ZAVO_SupportManager::Create());
  // Weapon ids are the hashes of their names, kept unsigned here, unlike the int ids of pages and
  // widgets.
  const uint32_t locBarrage = KC_Adler32Hash("barrage"), locFlare = KC_Adler32Hash("flare"),
                 locNapalm = KC_Adler32Hash("napalm");
  AddPage();
  // The team has to be set before the records are built, since it decides which weapons are
  // listed.
  Menu().SetTeam(1);
  Menu().BuildItems(false);
  ASSERT_NE(Menu().GetItem(0), nullptr);
  EXPECT_EQ(Menu().GetItem(0)->myId, locBarrage);
  EXPECT_EQ(Menu().GetItem(1)->myId, locFlare);
  EXPECT_EQ(Menu().GetItem(2)->myId, locNapalm);
  EXPECT_EQ(Menu().GetItem(3), nullptr) << "team 3's weapons are not listed";
  // A new record recharges from now and is not ready.
  const ZAVP_TacticalAidItem* f = Menu().GetItem(1);
  EXPECT_FALSE(f->myAvailableFlag);
  // 50 is the clock's value from SetUp, and the factor 1 leaves the recharge time as the data has
  // it.
  EXPECT_FLOAT_EQ(f->myRechargeEnd, 50.0f + f->myWeapon->GetRechargeTime(1.0f));
  EXPECT_FLOAT_EQ(f->myBasePrice, 10.0f);

  // The air role may not use the barrage: its record goes, the others stay
  // at their indices; the flare is ready and stays so through a rebuild.
  Menu().SupportThingReady(locFlare);
  // A rebuild runs on an open page: it closes.
  ASSERT_TRUE(Open());
  Menu().SetRole(KC_Adler32Hash("AIR_ROLE"));
  Menu().BuildItems(false);
  // The barred weapon leaves a gap. The records behind it do not move up, so an index keeps its
  // meaning across a build.
  EXPECT_EQ(Menu().GetItem(0), nullptr);
  ASSERT_NE(Menu().GetItem(1), nullptr);
  EXPECT_TRUE(Menu().GetItem(1)->myAvailableFlag);
  // Unlike BuildItems alone, this closes the page. The role still applies afterwards, as the
  // barrage stays out.
  Menu().Rebuild();
  EXPECT_FALSE(myManager->IsGuiActive(Id(locPage)));
  ASSERT_NE(Menu().GetItem(1), nullptr);
  EXPECT_EQ(Menu().GetItem(1)->myId, locFlare);
  EXPECT_TRUE(Menu().GetItem(1)->myAvailableFlag) << "kept by the rebuild";
  ASSERT_NE(Menu().GetItem(2), nullptr);
  // The napalm was never made ready, so the rebuild carries each record's own state over and does
  // not make them all available.
  EXPECT_FALSE(Menu().GetItem(2)->myAvailableFlag);
  EXPECT_EQ(Menu().GetItem(0), nullptr);
  // With the flag only weapons that recharge on a role change are listed:
  // all of these (the data does not say otherwise); the one a weapon loses
  // its flag for goes.
  Menu().BuildItems(true);
  EXPECT_NE(Menu().GetItem(1), nullptr);
  ASSERT_NE(Menu().GetItem(2), nullptr);
  // The record gives a const pointer to its weapon. The cast lets the test change the flag that
  // the next build reads.
  const_cast<SYCO_SupportThing*>(Menu().GetItem(2)->myWeapon)->myRechargeOnRoleChangeFlag = false;
  Menu().BuildItems(true);
  EXPECT_NE(Menu().GetItem(1), nullptr);
  // The napalm goes for its lost flag, while the flare, whose flag is untouched, keeps its place
  // at index 1.
  EXPECT_EQ(Menu().GetItem(2), nullptr);
}
