// The deploy-mask floater's window over an owner of the test's own with an
// editable (single-player) list, driven by the keyboard: the brush choice
// and the size slider hand the owner new brushes, "+" and "-" add and
// remove masks, and the list shows what the owner holds after each.
#include "cdlgdeploymaskminifloaterwindow.h"

#include "deploymaskbrush.h"
#include "../shell/zaved_host_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
  using F = CDlgDeployMaskMiniFloater;

  class PrintingOwner : public DeployMaskOwner
  {
  public:
    void GetMaskList(KC_GrowingArray<KC_String>& someNamesOut, int& aCurrentOut, bool& anEditableOut) override
    {
      for (const std::string& n : myNames)
        someNamesOut.Add(KC_String(n.c_str()));
      aCurrentOut = myCurrent;
      anEditableOut = true;
    }
    void SelectMask(int anIndex) override
    {
      myCurrent = anIndex;
      fprintf(stderr, "owner select %d\n", anIndex);
    }
    void AddMask() override
    {
      myNames.push_back("SPMask" + std::to_string(myNext++));
      myCurrent = int(myNames.size()) - 1;
      fprintf(stderr, "owner add %s\n", myNames.back().c_str());
    }
    void RemoveMask() override
    {
      fprintf(stderr, "owner remove %s\n", myNames[myCurrent].c_str());
      myNames.erase(myNames.begin() + myCurrent);
      myCurrent = myCurrent > 0 ? myCurrent - 1 : 0;
    }
    void SetDeployMaskBrush(DeployMaskBrush* aBrush) override
    {
      if (auto r = dynamic_cast<RoundBrush*>(aBrush))
        fprintf(stderr, "owner brush Round %d\n", r->GetRadius());
      else if (auto s = dynamic_cast<SquareBrush*>(aBrush))
        fprintf(stderr, "owner brush Square %d\n", s->GetHalfSize());
      else
        fprintf(stderr, "owner brush %s\n", dynamic_cast<FillBrush*>(aBrush) ? "Fill" : "none");
      delete aBrush;
    }
    std::vector<std::string> myNames{"SPMask0"};
    int myCurrent = 0;
    int myNext = 1;
  };

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      // The parent stays hidden (a window manager may stack a frame shown
      // just before its tool window above it).
      myFrame = UI_CreateFrame("Deploy Mask Host", 800, 300, this);
      if (!myWindow.Create(myFrame))
        return false;
      myWindow.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }
    // "state brush 1 size 9/9 masks SPMask0,SPMask1 sel 1 buttons 1 1".
    void Report()
    {
      UI_Window w = myWindow.GetWindow();
      std::string locMasks;
      for (int i = 0; i < UI_ComboGetCount(w, F::MASK_COMBO); ++i)
        locMasks += (i ? "," : "") + myOwner.myNames[size_t(i) < myOwner.myNames.size() ? i : 0];
      fprintf(stderr, "state brush %d size %s/%d masks %s sel %d buttons %d %d\n",
              UI_ComboGetSelection(w, F::BRUSH_COMBO), UI_GetControlText(w, F::SIZE_TEXT).c_str(),
              UI_GetSliderPos(w, F::SIZE_SLIDER), locMasks.c_str(), UI_ComboGetSelection(w, F::MASK_COMBO),
              int(UI_IsControlEnabled(w, F::ADD_BUTTON)), int(UI_IsControlEnabled(w, F::REMOVE_BUTTON)));
    }
    UI_Window myFrame = nullptr;
    PrintingOwner myOwner;
    CDlgDeployMaskMiniFloaterWindow myWindow{myOwner};
  };

  class DeployMaskFloaterWindowTest : public ZavedHostWindowTest
  {
  protected:
    // Keys into the floater, then the owner's next line.
    bool Press(const std::string& aWindow, const std::string& someKeys, const std::string& anOwnerLine)
    {
      const size_t locBefore = Output().size();
      Key(aWindow, someKeys);
      for (int i = 0; i < 50; ++i)
      {
        if (Output().find(anOwnerLine + "\n", locBefore) != std::string::npos)
          return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      return false;
    }
  };
}

TEST_F(DeployMaskFloaterWindowTest, BrushSizeAndTheMaskButtonsReachTheOwner)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow(CDlgDeployMaskMiniFloaterWindow::TITLE, 20);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForLastLine("state ", "state brush 0 size 10/10 masks SPMask0 sel 0 buttons 1 1"))
    << LastLine("state ");
  EXPECT_NE(Output().find("owner brush Round 9\n"), std::string::npos) << Output();

  // The keyboard starts on the mask list: the brush list next, then the
  // slider, "+" and "-".
  EXPECT_TRUE(Press(locWindow, "Tab Down", "owner brush Square 9")) << Output();
  EXPECT_TRUE(Press(locWindow, "Tab Left", "owner brush Square 8")) << Output();
  EXPECT_TRUE(Press(locWindow, "Home", "owner brush Square 0")) << Output();
  EXPECT_TRUE(WaitForLastLine("state ", "state brush 1 size 1/1 masks SPMask0 sel 0")) << LastLine("state ");
  EXPECT_TRUE(Press(locWindow, "Tab space", "owner add SPMask1")) << Output();
  EXPECT_TRUE(WaitForLastLine("state ", "state brush 1 size 1/1 masks SPMask0,SPMask1 sel 1 buttons 1 1"))
    << LastLine("state ");
  // Back on the list, the first mask chosen, then removed by "-".
  EXPECT_TRUE(Press(locWindow, "shift+Tab shift+Tab shift+Tab Up", "owner select 0")) << Output();
  EXPECT_TRUE(Press(locWindow, "Tab Tab Tab Tab space", "owner remove SPMask0")) << Output();
  EXPECT_TRUE(WaitForLastLine("state ", "state brush 1 size 1/1 masks SPMask1 sel 0 buttons 1 1"))
    << LastLine("state ");
}
