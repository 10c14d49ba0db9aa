#include "cdlgtoolbardialog.h"

#include "ui_invoke.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
  std::vector<int> locRun;
  CDlgToolbarDialog* locPalette = nullptr;
  int locShadeMode = 0;
  bool locOverlay[2] = {false, false};

  // The command manager as the palette meets it: a tool number selects the
  // tool and the editor announces it (event 8); the view commands toggle
  // their switch state and announce that.
  bool locExecute(int aNumber)
  {
    locRun.push_back(aNumber);
    if (aNumber >= 43 && aNumber <= 67)
      locPalette->Receive(ZE_TOOL_CHANGED, aNumber);
    else if (aNumber == 33 || aNumber == 34)
    {
      locShadeMode ^= aNumber == 33 ? 1 : 2;
      locPalette->Receive(ZE_TERRAIN_SHADE_CHANGED, 0);
    }
    else if (aNumber == 42 || (aNumber >= 36 && aNumber <= 40))
    {
      locOverlay[aNumber == 42 ? 0 : 1] = !locOverlay[aNumber == 42 ? 0 : 1];
      locPalette->Receive(ZE_TERRAIN_OVERLAY_CHANGED, 0);
    }
    return true;
  }

  // The palette window's buttons: tool buttons are one radio group, switches
  // check boxes of their own.
  class FakeButtons : public ToolbarButtonView
  {
  public:
    explicit FakeButtons(CDlgToolbarDialog& aPalette) : myPalette(aPalette) {}
    bool IsChecked(int anId) const override { return myChecked.count(anId) && myChecked.at(anId); }
    void SetChecked(int anId, bool aCheckFlag) override { myChecked[anId] = aCheckFlag; }
    void SetTooltip(int anId, const char* aText) override { myTooltips[anId] = aText; }
    void SetBitmaps(int anId, int aNormal, int, int) override { myBitmaps[anId] = aNormal; }
    void ShowPopout(CDlgModalButtonPopout* aPopout) override { myPopouts.push_back(aPopout); }
    void HidePopout(CDlgModalButtonPopout*) override { ++myHidden; }

    // A click as the toolkit's buttons do it, then the palette's handler.
    void Click(int anId)
    {
      const ToolbarButton* locButton = Find(anId);
      ASSERT_TRUE(locButton);
      if (locButton->mySwitchFlag)
        myChecked[anId] = !IsChecked(anId);
      else
      {
        for (const ToolbarButton& locOther : ButtonList())
          if (!locOther.mySwitchFlag)
            myChecked[locOther.myControlId] = false;
        myChecked[anId] = true;
      }
      myPalette.OnButtonClicked();
    }
    // The palette's own record (not a copy).
    const ToolbarButton* Find(int anId) const
    {
      for (int i = 0; i < myPalette.GetButtons().Count(); ++i)
        if (myPalette.GetButtons()[i].myControlId == anId)
          return &myPalette.GetButtons()[i];
      return nullptr;
    }
    std::vector<ToolbarButton> ButtonList() const
    {
      std::vector<ToolbarButton> locOut;
      for (int i = 0; i < myPalette.GetButtons().Count(); ++i)
        locOut.push_back(myPalette.GetButtons()[i]);
      return locOut;
    }
    int CheckedCount() const
    {
      int locCount = 0;
      for (const auto& locEntry : myChecked)
        locCount += locEntry.second ? 1 : 0;
      return locCount;
    }

    CDlgToolbarDialog& myPalette;
    std::map<int, bool> myChecked;
    std::map<int, std::string> myTooltips;
    std::map<int, int> myBitmaps;
    std::vector<CDlgModalButtonPopout*> myPopouts;
    int myHidden = 0;
  };

  enum { SMOOTH = 1916, EDIT_OBJECT = 1902, TEXTURE_SHADE = 1958, GOURAUD = 1956, WIREFRAME = 1947, PATHMAP = 1950 };

  class ToolbarTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      UI_InvokeSetUiThread();
      locRun.clear();
      locShadeMode = 0;
      locOverlay[0] = locOverlay[1] = false;
      locPalette = &myPalette;
      ToolbarEditorHooks locHooks;
      locHooks.myExecuteCommand = &locExecute;
      locHooks.myGetTerrainShadeMode = [] { return locShadeMode; };
      locHooks.myIsTerrainOverlayOn = [](int anIndex) { return locOverlay[anIndex]; };
      CDlgToolbarDialog::SetEditorHooks(locHooks);
      myPalette.BindControls(&myButtons);
      myPalette.SetCommandsEnabled(true);
    }
    void TearDown() override { CDlgToolbarDialog::SetEditorHooks(ToolbarEditorHooks()); }

    CDlgToolbarDialog myPalette;
    FakeButtons myButtons{myPalette};
  };
}

TEST_F(ToolbarTest, TwentyButtonsUnderSixCaptionsFillSeventyFiveByFourHundredSeventyEight)
{
  // Positions as the palette's table gives them, in table order.
  const int locExpected[20][3] = {
    {1902, 1, 18},   {1905, 37, 18},  {1906, 1, 54},   {1908, 37, 54},  {1911, 1, 107},
    {1912, 37, 107}, {1914, 1, 143},  {1916, 37, 143}, {1918, 1, 179},  {1920, 37, 179},
    {1922, 1, 232},  {1924, 37, 232}, {1926, 1, 268},  {1928, 37, 268}, {1930, 1, 321},
    {1932, 37, 321}, {1958, 1, 374},  {1956, 37, 374}, {1947, 1, 427},  {1950, 37, 427},
  };
  ASSERT_EQ(myPalette.GetButtons().Count(), 20);
  for (int i = 0; i < 20; ++i)
  {
    const ToolbarButton& locButton = myPalette.GetButtons()[i];
    EXPECT_EQ(locButton.myControlId, locExpected[i][0]) << i;
    EXPECT_EQ(locButton.myX, locExpected[i][1]) << i;
    EXPECT_EQ(locButton.myY, locExpected[i][2]) << i;
    EXPECT_EQ(locButton.myWidth, 37);
    EXPECT_EQ(myButtons.myBitmaps.count(locButton.myControlId), 1u) << i;
  }
  const int locCaptionY[6] = {4, 94, 219, 308, 361, 414};
  const char* const locCaptionText[6] = {"Objects", "Terrain", "Render", "Gameplay", "Terrain Shading",
                                         "Terrain Overlay"};
  ASSERT_EQ(myPalette.GetCaptions().Count(), 6);
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_EQ(myPalette.GetCaptions()[i].myX, 2);
    EXPECT_EQ(myPalette.GetCaptions()[i].myY, locCaptionY[i]);
    EXPECT_EQ(std::string(myPalette.GetCaptions()[i].myText), locCaptionText[i]);
  }
  int locWidth = 0, locHeight = 0;
  myPalette.GetClientSize(locWidth, locHeight);
  EXPECT_EQ(locWidth, 75);
  EXPECT_EQ(locHeight, 478);
  // Without a settings record the key name stands for the command, and no key is shown.
  EXPECT_EQ(myButtons.myTooltips[SMOOTH], "mySmoothTool (UNDEFINED)\n\rLMB: Smooth terrain under brush");
}

TEST_F(ToolbarTest, SmoothSelectsItsToolAndTheToolChangeUnchecksTheSwitches)
{
  myButtons.Click(TEXTURE_SHADE);
  myButtons.Click(WIREFRAME);
  EXPECT_EQ(locRun, (std::vector<int>{33, 42}));
  EXPECT_TRUE(myButtons.IsChecked(TEXTURE_SHADE) && myButtons.IsChecked(WIREFRAME));

  myButtons.Click(SMOOTH);
  EXPECT_EQ(locRun.back(), 60);
  EXPECT_TRUE(myButtons.IsChecked(SMOOTH));
  EXPECT_EQ(myButtons.CheckedCount(), 1); // the switches too, until their own events
  EXPECT_FALSE(myButtons.Find(TEXTURE_SHADE)->myCheckedFlag);

  // An already checked tool runs nothing; another tool moves the check.
  locRun.clear();
  myPalette.OnButtonClicked();
  myButtons.Click(SMOOTH);
  EXPECT_TRUE(locRun.empty());
  myButtons.Click(EDIT_OBJECT);
  EXPECT_EQ(locRun, (std::vector<int>{50}));
  EXPECT_FALSE(myButtons.IsChecked(SMOOTH));

  // Shading and overlay events set the switches from the editor's state.
  locShadeMode = 2;
  locOverlay[0] = false;
  locOverlay[1] = true;
  myPalette.Receive(ZE_TERRAIN_SHADE_CHANGED, 0);
  myPalette.Receive(ZE_TERRAIN_OVERLAY_CHANGED, 0);
  EXPECT_TRUE(myButtons.IsChecked(GOURAUD));
  EXPECT_FALSE(myButtons.IsChecked(TEXTURE_SHADE));
  EXPECT_TRUE(myButtons.IsChecked(PATHMAP));
  EXPECT_FALSE(myButtons.IsChecked(WIREFRAME));
  // Unchecking a switch runs its command as well.
  locRun.clear();
  myButtons.Click(GOURAUD);
  EXPECT_EQ(locRun, (std::vector<int>{34}));
}

TEST_F(ToolbarTest, BeforeTheToolsExistClicksOnlyKeepTheStates)
{
  myPalette.SetCommandsEnabled(false);
  myButtons.Click(SMOOTH);
  EXPECT_TRUE(locRun.empty());
  EXPECT_TRUE(myButtons.Find(SMOOTH)->myCheckedFlag);
  myPalette.Receive(ZE_TOOL_CHANGED, 50); // ignored too
  EXPECT_TRUE(myButtons.IsChecked(SMOOTH));
}

TEST_F(ToolbarTest, ThePathmapPopoutChangesTheModeAndRerunsTheCurrentOne)
{
  myPalette.OnPathmapPressed();
  ASSERT_EQ(myPalette.GetNumOpenPopouts(), 1);
  CDlgModalButtonPopout* locPopout = myPalette.GetPopout(0);
  int locWidth = 0, locHeight = 0;
  locPopout->GetSize(locWidth, locHeight);
  EXPECT_EQ(locWidth, 5 * 37 + 1);
  EXPECT_EQ(locHeight, 38);
  // Unchecked: only the command and the pictures change.
  locPopout->OnClicked(2);
  EXPECT_TRUE(locRun.empty());
  EXPECT_EQ(myPalette.GetNumOpenPopouts(), 0);
  EXPECT_EQ(myButtons.myHidden, 1);
  EXPECT_EQ(myButtons.Find(PATHMAP)->myCommandNumber, 38);
  EXPECT_EQ(myButtons.myBitmaps[PATHMAP], 1257);

  // Checked: the current entry again is off, then on again.
  myButtons.Click(PATHMAP);
  EXPECT_EQ(locRun, (std::vector<int>{38}));
  myPalette.OnPathmapPressed();
  myPalette.GetPopout(0)->OnClicked(2);
  EXPECT_EQ(locRun, (std::vector<int>{38, 38, 38}));
  EXPECT_TRUE(myButtons.IsChecked(PATHMAP));
  // Another entry: the old mode off, the new one on.
  myPalette.OnPathmapPressed();
  myPalette.GetPopout(0)->OnClicked(4);
  EXPECT_EQ(locRun, (std::vector<int>{38, 38, 38, 38, 40}));
  EXPECT_EQ(myButtons.Find(PATHMAP)->myCommandNumber, 40);
  EXPECT_TRUE(myButtons.IsChecked(PATHMAP));
  // A pop-out closed without a choice changes nothing.
  myPalette.OnPathmapPressed();
  myPalette.GetPopout(0)->Close();
  EXPECT_EQ(myPalette.GetNumOpenPopouts(), 0);
  EXPECT_EQ(locRun.size(), 5u);
}
