/*
 * Drives the shortcut list by calling its handlers directly, over three shortcuts compiled from
 * test data into the settings manager. A click in the key column makes a row wait, and the next
 * key press is then either refused with a message box or stored in the row's config. Boxes and
 * change notices are caught by replaced static functions and kept in file-level variables, which
 * the tests compare after each step. The settings must exist before the page is initialised, as
 * its rows show them.
 */
#include "ccommandspage.h"

#include "../controls/velmfixture.h"
#include "shortcutsfixture.h"
#include "edc_settingsmanager.h"
#include "os_registrystore.h"
#include "zavedcontrolsbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  std::vector<std::string> locBoxes;
  int locChanges = 0;

  class CommandsPageTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      OS_RegistryStore::SetFolder(myVelm.myDir.File("registry").c_str());
      ASSERT_TRUE(myVelm.Compile(ShortcutsFixture::ourTypes, ShortcutsFixture::ourData));
      ASSERT_TRUE(EDC_SettingsManager::Create("SOFTWARE\\Korvane\\ZAVEd", myVelm.Find("myToolsAndCommands"),
                                              myVelm.Find("myDefaultOptions"), nullptr));
      // These two outlive the fixture object, so an earlier test's boxes and changes would
      // otherwise be counted here.
      locBoxes.clear();
      locChanges = 0;
      ZavedControlsBox::SetBoxFunction([](const char* aText, const char*, int) {
        locBoxes.push_back(aText);
        return 0;
      });
      CCommandsPage::SetChangedFunction([] { ++locChanges; });
      myPage.OnInitDialog();
      ASSERT_EQ(myPage.GetNumRows(), 3);
      for (int i = 0; i < 3; ++i)
        myRowOf[std::string(myPage.GetRow(i).myAction)] = i;
    }
    // The hooks, the manager and the registry folder are set through static calls, so each is
    // undone here or it would reach the next test.
    void TearDown() override
    {
      ZavedControlsBox::SetBoxFunction(nullptr);
      CCommandsPage::SetChangedFunction(nullptr);
      EDC_SettingsManager::Destroy();
      OS_RegistryStore::SetFolder(nullptr);
    }
    // Finds a row by its action, so that no test depends on the list's order. The action must be
    // one SetUp recorded: operator[] would add an unknown name as row 0.
    const CCommandsPage::Row& Row(const char* anAction) { return myPage.GetRow(myRowOf[anAction]); }

    VelmFixture myVelm;
    CCommandsPage myPage;
    std::map<std::string, int> myRowOf;
  };
}

TEST_F(CommandsPageTest, RowsShowActionModifierAndKey)
{
  EXPECT_EQ(std::string(Row("Undo").myModifier), "Ctrl");
  EXPECT_EQ(std::string(Row("Ruler").myModifier), "Shift");
  EXPECT_EQ(std::string(Row("Smooth").myModifier), "None");
  EXPECT_EQ(std::string(Row("Smooth").myKey), EDC_SettingsManager::GetKeyName(83));
  EXPECT_STREQ(CCommandsPage::ModifierText(true, true), "Shift + Ctrl");
}

TEST_F(CommandsPageTest, AWaitingRowRefusesUsedKeysAndModifiersAndTakesAFreeOne)
{
  const int locSmooth = myRowOf["Smooth"];
  myPage.OnClick(locSmooth, 1); // not the key column: nothing waits
  EXPECT_EQ(myPage.GetEditRow(), -1);
  myPage.OnClick(locSmooth, CCommandsPage::KEY_COLUMN);
  EXPECT_EQ(std::string(Row("Smooth").myKey), "<press key>");

  struct Case
  {
    int myKey;
    const char* myWhy;
  } locRefused[] = {
    {16, "Shift alone"}, {17, "Ctrl alone"}, {18, "Alt"}, {9, "Tab"}, {13, "Enter"}, {91, "left Windows key"},
    {83, "the row's own key with its own modifiers"},
  };
  // One click serves all seven keys, because a refusal leaves the row waiting. Clearing the boxes
  // each time makes the size check count this key's box alone.
  for (const Case& locCase : locRefused)
  {
    locBoxes.clear();
    myPage.OnKeyDown(locCase.myKey);
    ASSERT_EQ(locBoxes.size(), 1u) << locCase.myWhy;
    EXPECT_EQ(locBoxes[0], "Shortcut key already used with current modifier!");
    EXPECT_EQ(std::string(Row("Smooth").myKey), "<press key>") << locCase.myWhy;
  }
  EXPECT_EQ(locChanges, 0);
  // Undo's key without Ctrl is free.
  locBoxes.clear();
  myPage.OnKeyDown(90);
  EXPECT_TRUE(locBoxes.empty());
  EXPECT_EQ(std::string(Row("Smooth").myKey), EDC_SettingsManager::GetKeyName(90));
  EDC_ShortcutConfig* locConfig = Row("Smooth").myConfig;
  EXPECT_EQ(locConfig->myShortcutKey, 90);
  EXPECT_EQ(std::string(locConfig->myKeyText), EDC_SettingsManager::GetKeyName(90));
  // The seven refusals announced nothing; only the accepted key counts.
  EXPECT_EQ(locChanges, 1);
  // The row waits no more: another key changes nothing.
  myPage.OnKeyDown(70);
  EXPECT_EQ(locConfig->myShortcutKey, 90);

  // Clicking another row gives a waiting row its text back.
  myPage.OnClick(locSmooth, CCommandsPage::KEY_COLUMN);
  // Column 0 is not the key column, so this click ends Smooth's wait without starting one for
  // Ruler.
  myPage.OnClick(myRowOf["Ruler"], 0);
  EXPECT_EQ(std::string(Row("Smooth").myKey), EDC_SettingsManager::GetKeyName(90));
  myPage.OnClick(locSmooth, CCommandsPage::KEY_COLUMN);
  myPage.OnItemStateChanged();
  EXPECT_EQ(std::string(Row("Smooth").myKey), EDC_SettingsManager::GetKeyName(90));
}

TEST_F(CommandsPageTest, AModifierThatWouldCollideIsTakenBack)
{
  // Smooth now has Undo's key 90; Ctrl would make it Undo's shortcut.
  Row("Smooth").myConfig->myShortcutKey = 90;
  // Ctrl with 90 is already Undo's, so the row falls back to "None", this time without a box.
  myPage.OnModifierChosen(myRowOf["Smooth"], "Ctrl");
  EXPECT_EQ(std::string(Row("Smooth").myModifier), "None");
  EXPECT_FALSE(Row("Smooth").myConfig->myCtrlFlag);
  EXPECT_TRUE(locBoxes.empty());
  EXPECT_EQ(locChanges, 1); // announced in both cases
  // Shift and Ctrl together with 90 belong to no other row, so this choice stays and sets both
  // flags.
  myPage.OnModifierChosen(myRowOf["Smooth"], "Shift + Ctrl");
  EXPECT_EQ(std::string(Row("Smooth").myModifier), "Shift + Ctrl");
  EXPECT_TRUE(Row("Smooth").myConfig->myCtrlFlag && Row("Smooth").myConfig->myShiftFlag);
  EXPECT_EQ(locChanges, 2);
}
