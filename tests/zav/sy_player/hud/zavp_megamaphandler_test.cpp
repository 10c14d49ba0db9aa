// The mega map's filter page on a real GUI manager with its 16 widgets: the
// page from the filters, the grid-size combo box, the dependent widgets, the
// reset button and a page that lacks a widget.
#include "zavp_megamaphandler.h"

#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_checkbox.h"
#include "kg_combobox.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "syp_uihandler.h"
#include "zavp_megamap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  // The page's check boxes and their filters, as the page's table lists them.
  const std::pair<const char*, int> locCheckBoxes[14] = {
    {"myChkMoveArrows", 0},      {"myChkEnemies", 3},          {"myChkAllies", 4},
    {"myChkOrderDetails", 5},    {"myChkMyDrop", 6},           {"myChkTeamDrop", 7},
    {"myChkLocationDetails", 8}, {"myChkPlacedTAs", 9},        {"myChkTADetails", 10},
    {"myChkCommandPoints", 11},  {"myChkCommandPointsDetails", 12}, {"myChkMapGrid", 1},
    {"myChkRequest", 13},        {"myChkRequestDetails", 14},
  };

  // Widgets and pages are known by the hash of their name, so the same string must be used when a
  // widget is made and when it is looked up or sent an event.
  int Id(const char* aName) { return int(KC_Adler32Hash(aName)); }

  // Gives a data default of 1 for the player name filter and refuses any other name, so a reset
  // has to fall back to the built-in value for the rest.
  struct DefaultsLink : ZAVP_MegaMap::Link
  {
    bool GetFilterDefault(const char* aName, int& aValue) const override
    {
      if (std::string(aName) != "FILTER_SHOW_PLAYER_NAMES")
        return false;
      aValue = 1;
      return true;
    }
  };

  class MegaMapHandlerTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      // The map is given the address of myLink, which is declared before myMap and therefore
      // destroyed after it.
      myMap.reset(ZAVP_MegaMap::Create(&myLink, nullptr));
      ASSERT_NE(myMap, nullptr);
      myHud.SetInputParts(myManager.get(), nullptr, nullptr, nullptr, nullptr);
    }
    // The handler was built with the manager and the manager with the factory, so they go in that
    // order. The first test also calls this by hand once a round.
    void TearDown() override
    {
      myHandler.reset();
      myManager.reset();
      myFactory.reset();
    }
    // Builds the page, registers it with the manager, then makes the handler and gives it the map
    // and the UI handler. With null the page gets 14 check boxes, the combo box and the reset
    // button, 16 in all; a name leaves out that one widget.
    void AddPage(const char* aLeaveOut = nullptr)
    {
      KG_Gui* g = KG_Gui::CreateForManager("MegaMap", myManager.get(), 16);
      ASSERT_NE(g, nullptr);
      int i = 0;
      for (const auto& c : locCheckBoxes)
      {
        // A skipped box doesn't advance the position counter, so the boxes after it move up and
        // leave no gap.
        if (aLeaveOut && std::string(aLeaveOut) == c.first)
          continue;
        KG_Widget* w = new KG_CheckBox(g, Id(c.first));
        w->Init(0.05f * float(i++), 0.1f, 0.04f, 0.04f, false, nullptr, nullptr, nullptr, false);
        g->AddWidget(w);
      }
      if (!aLeaveOut || std::string(aLeaveOut) != "myComboBoxGridResolution")
      {
        KG_WidgetDescription d;
        d.myParent = g;
        d.myId = Id("myComboBoxGridResolution");
        d.myXPos = 100;
        d.myYPos = 300;
        d.myWidth = 100;
        d.myHeight = 24;
        d.myListHeight = 200;
        d.myScrollBarWidth = 17;
        KG_ComboBox* c = KG_ComboBox::Create(d);
        ASSERT_NE(c, nullptr);
        g->AddWidget(c);
      }
      if (!aLeaveOut || std::string(aLeaveOut) != "myButtonReset")
      {
        KG_Widget* b = new KG_Button(g, Id("myButtonReset"));
        b->Init(0.5f, 0.5f, 0.1f, 0.05f, false, nullptr, nullptr, nullptr, false);
        g->AddWidget(b);
      }
      myManager->AddGui(g);
      myHandler = std::make_unique<ZAVP_MegaMapHandler>(myManager.get(), "MegaMap", nullptr, nullptr);
      myHandler->SetMegaMap(myMap.get());
      myHandler->SetUIHandler(&myHud);
    }
    bool Open() { return myManager->ActivateGui(Id("MegaMap"), 0); }
    template <class T>
    T* W(const char* aName) const
    {
      // The cast gives null when the widget is of another class than T, and the page must have
      // been added before, as GetGui's result is used at once.
      return dynamic_cast<T*>(myManager->GetGui(Id("MegaMap"))->GetBaseWidget(aName, false));
    }
    // With aCheck at -1 the widget stays as it is, which suits a button; 0 or 1 first sets the
    // check box. That must come before the event, because the event carries just the widget's id
    // and a flag and not the new state.
    void Click(const char* aName, int aCheck = -1)
    {
      if (aCheck >= 0)
        W<KG_CheckBox>(aName)->SetChecked(aCheck != 0);
      KG_Event e(myManager.get(), nullptr);
      e.myWidgetId = Id(aName);
      e.myFlags = KG_EVENT_VALUE_CHANGED;
      EXPECT_TRUE(myHandler->HandleEvent(&e));
    }
    // Takes the index of the item and not the grid size: index 1 is "4" and index 3 is "8". A
    // failed ASSERT leaves this helper before the event is sent, but doesn't end the calling test.
    void Choose(int anItem)
    {
      KG_ComboBox* c = W<KG_ComboBox>("myComboBoxGridResolution");
      ASSERT_TRUE(c->Select(anItem));
      KG_Event e(myManager.get(), nullptr);
      e.myWidgetId = Id("myComboBoxGridResolution");
      e.myFlags = KG_EVENT_SELECTION_CHANGED;
      EXPECT_TRUE(myHandler->HandleEvent(&e));
    }
    std::u16string ComboText() const { return W<KG_ComboBox>("myComboBoxGridResolution")->GetText(); }
    // A status of 0 counts as enabled; any other status counts as disabled.
    bool Enabled(const char* aName) const { return W<KG_Widget>(aName)->GetStatus() == 0; }

    DefaultsLink myLink;
    std::unique_ptr<ZAVP_MegaMap> myMap;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    SYP_UIHandler myHud;
    std::unique_ptr<ZAVP_MegaMapHandler> myHandler;
  };
}

TEST_F(MegaMapHandlerTest, APageWithoutAWidgetDoesNotActivate)
{
  // One widget of each kind is left out in turn: the button, the combo box and the last check box
  // of the table.
  for (const char* locMissing : {"myButtonReset", "myComboBoxGridResolution", "myChkRequestDetails"})
  {
    // The fixture is built and torn down again for each name so that one round's page can't affect
    // the next. The last TearDown leaves the pointers empty, so the one gtest runs after the test
    // has nothing more to release.
    SetUp();
    AddPage(locMissing);
    EXPECT_FALSE(Open()) << locMissing;
    EXPECT_FALSE(myManager->IsGuiActive(Id("MegaMap"))) << locMissing;
    TearDown();
  }
}

TEST_F(MegaMapHandlerTest, ThePageShowsTheFiltersAndASavedThreeShowsFourButKeepsThree)
{
  AddPage();
  // Odd filters are on and even ones off, so a box tied to the wrong filter is likely to show:
  // myChkEnemies with filter 3 must be checked, myChkAllies with filter 4 must not.
  for (int i = 0; i < ZAVP_MegaMap::NUM_FILTERS; ++i)
    myMap->SetFilter(i, i % 2);
  // Has to follow the loop, which also writes the grid size. Three is not among the list's sizes,
  // so the page must show a substitute without storing it.
  myMap->SetFilter(ZAVP_MegaMap::FILTER_NUM_GRID_ELEMENTS, 3);
  ASSERT_TRUE(Open());
  for (const auto& c : locCheckBoxes)
    EXPECT_EQ(W<KG_CheckBox>(c.first)->IsChecked(), c.second % 2 == 1) << c.first;
  KG_ComboBox* locCombo = W<KG_ComboBox>("myComboBoxGridResolution");
  ASSERT_EQ(locCombo->GetItemCount(), 5);
  EXPECT_EQ(ComboText(), u"4");
  EXPECT_EQ(locCombo->GetSelectedIndex(), 1);
  EXPECT_EQ(myMap->GetFilter(ZAVP_MegaMap::FILTER_NUM_GRID_ELEMENTS), 3);
  // A click elsewhere keeps it.
  Click("myChkMoveArrows", 1);
  EXPECT_EQ(myMap->GetFilter(ZAVP_MegaMap::FILTER_NUM_GRID_ELEMENTS), 3);
  // The loop had set this filter to 0, so the 1 can come from the click alone.
  EXPECT_EQ(myMap->GetFilter(ZAVP_MegaMap::FILTER_SHOW_DEST_ARROWS), 1);
  // Choosing "8" sets it.
  Choose(3);
  EXPECT_EQ(myMap->GetFilter(ZAVP_MegaMap::FILTER_NUM_GRID_ELEMENTS), 8);
  // A size of the list selects its item.
  myMap->SetFilter(ZAVP_MegaMap::FILTER_NUM_GRID_ELEMENTS, 10);
  // The filter was changed on the map and not through a widget, so the page is told to read it
  // again.
  myHandler->Refresh(true);
  EXPECT_EQ(ComboText(), u"10");
  EXPECT_TRUE(myHud.GetGuiTookInput());
}

TEST_F(MegaMapHandlerTest, DependentWidgetsFollowTheirMastersWithoutChangingTheirFilters)
{
  AddPage();
  ASSERT_TRUE(Open());
  // Starts at 1 so that the check further down can tell a disabled box from a cleared filter.
  myMap->SetFilter(ZAVP_MegaMap::FILTER_SHOW_PLAYER_NAMES, 1);
  myHandler->Refresh(true);
  EXPECT_TRUE(Enabled("myChkOrderDetails"));
  // The order details depend on two masters: with enemies off and allies on they stay enabled, and
  // with both off they are disabled.
  Click("myChkEnemies", 0);
  EXPECT_TRUE(Enabled("myChkOrderDetails"));
  Click("myChkAllies", 0);
  EXPECT_FALSE(Enabled("myChkOrderDetails"));
  EXPECT_EQ(myMap->GetFilter(ZAVP_MegaMap::FILTER_SHOW_PLAYER_NAMES), 1);
  EXPECT_EQ(myMap->GetFilter(ZAVP_MegaMap::FILTER_SHOW_ENEMIES), 0);
  EXPECT_EQ(myMap->GetFilter(ZAVP_MegaMap::FILTER_SHOW_ALLIES), 0);

  struct Case
  {
    const char* myMaster;
    const char* myDependent;
  } locCases[] = {{"myChkMyDrop", "myChkLocationDetails"},
                  {"myChkPlacedTAs", "myChkTADetails"},
                  {"myChkCommandPoints", "myChkCommandPointsDetails"},
                  {"myChkMapGrid", "myComboBoxGridResolution"},
                  {"myChkRequest", "myChkRequestDetails"}};
  for (const Case& c : locCases)
  {
    // Holds in the first round of each pair because the masters are on in a newly created map.
    EXPECT_TRUE(Enabled(c.myDependent)) << c.myDependent;
    Click(c.myMaster, 0);
    // The location details have a second master, myChkTeamDrop, which is still on here. This row
    // is thus the one where switching the master off leaves the dependent enabled.
    const bool locOtherDrop = std::string(c.myMaster) == "myChkMyDrop";
    // The team's drop zones still enable the details.
    EXPECT_EQ(Enabled(c.myDependent), locOtherDrop) << c.myDependent;
    Click(c.myMaster, 1);
    EXPECT_TRUE(Enabled(c.myDependent)) << c.myDependent;
  }
  Click("myChkMyDrop", 0);
  Click("myChkTeamDrop", 0);
  EXPECT_FALSE(Enabled("myChkLocationDetails"));
}

TEST_F(MegaMapHandlerTest, ResetTakesTheDataDefaultsElseTheBuiltInOnes)
{
  AddPage();
  // With every filter at 0 first, a value of 1 after the reset must have been written by the
  // reset.
  for (int i = 0; i < ZAVP_MegaMap::NUM_FILTERS; ++i)
    myMap->SetFilter(i, 0);
  // Six is in the list but isn't the default, so the combo box has to change visibly from "6" to
  // "4".
  myMap->SetFilter(ZAVP_MegaMap::FILTER_NUM_GRID_ELEMENTS, 6);
  ASSERT_TRUE(Open());
  EXPECT_EQ(ComboText(), u"6");
  Click("myButtonReset");
  // Indexed by filter number. Entry 2 is the grid size, 4. Entry 5, the player names, is 0 here,
  // but the link answers 1 for it and that answer wins.
  const int locBuiltIn[15] = {1, 1, 4, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0};
  for (int i = 0; i < ZAVP_MegaMap::NUM_FILTERS; ++i)
    EXPECT_EQ(myMap->GetFilter(i), i == ZAVP_MegaMap::FILTER_SHOW_PLAYER_NAMES ? 1 : locBuiltIn[i]) << i;
  EXPECT_EQ(ComboText(), u"4");
  // The two boxes show both sources: filter 5 is checked by the link's default, filter 10 is
  // unchecked by the built-in one.
  EXPECT_TRUE(W<KG_CheckBox>("myChkOrderDetails")->IsChecked());
  EXPECT_FALSE(W<KG_CheckBox>("myChkTADetails")->IsChecked());
}
