// The object tools' option bar on an X server of the test's own, over an
// editor whose hovering strength is 37.9: the label shows "37%"; a click on
// "On" stores hovering with strength 37 in the facade; a click on "Lock
// object height" stores the lock and unchecks and disables "Snap object to
// water" and "On" (hovering off in the facade); a second click enables
// them again without checking them; "In Group" sets random rotate type 2.
#include "cdlgobjecteditingfloaterwindow.h"

#include "../shell/zaved_host_fixture.h"
#include "../../zavedlib/tools/gameplay/gameplaytool_fixture.h"

#include <cstdio>
#include <string>

namespace
{
  using F = CDlgObjectEditingFloater;
  using W = CDlgObjectEditingFloaterWindow;

  class HostEditor : public GameplayMapTest
  {
  public:
    void TestBody() override {}
    bool Make()
    {
      SetUp();
      return !HasFatalFailure();
    }
  };

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      if (!myEditor.Make())
        return false;
      ZavedFacade::GetInstance()->SetUseLowestYFlag(false, 37.9f);
      ZavedFacade::GetInstance()->SetOption("myRandomRotateType", 0);
      myFrame = UI_CreateFrame("Floater Host", 300, 200, this);
      if (!myWindow.Create(myFrame))
        return false;
      UI_SetWindowRect(myWindow.GetWindow(), 40, 40, -1, -1);
      myWindow.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }

    void Report()
    {
      UI_Window w = myWindow.GetWindow();
      ZavedFacade* f = ZavedFacade::GetInstance();
      float locStrength = 0.0f;
      const bool locHover = f->GetUseLowestYFlag(locStrength);
      int locRotate = -1;
      f->GetOption("myRandomRotateType", locRotate);
      auto locState = [w](int anId) {
        return std::to_string(int(UI_IsControlChecked(w, anId))) + std::to_string(int(UI_IsControlEnabled(w, anId)));
      };
      fprintf(stderr, "state label %s; lock %s snap %s on %s group %s; facade lock %d hover %d %g rotate %d\n",
              UI_GetControlText(w, F::IDC_STRENGTH_LABEL).c_str(), locState(F::IDC_LOCK_HEIGHT).c_str(),
              locState(F::IDC_SNAP_TO_WATER).c_str(), locState(F::IDC_HOVER_ON).c_str(),
              locState(F::IDC_ROTATE_IN_GROUP).c_str(), int(f->GetRetainInstanceHeightFlag()), int(locHover),
              double(locStrength), locRotate);
      for (int locId : {F::IDC_LOCK_HEIGHT, F::IDC_HOVER_ON, F::IDC_ROTATE_IN_GROUP})
      {
        int x = 0, y = 0;
        UI_GetControlScreenPos(w, locId, &x, &y);
        fprintf(stderr, "at%d %d %d\n", locId, x + 8, y + 10);
      }
    }

    HostEditor myEditor;
    UI_Window myFrame = nullptr;
    W myWindow;
  };

  class ObjectEditingFloaterWindowTest : public ZavedHostWindowTest
  {
  };
}

TEST_F(ObjectEditingFloaterWindowTest, ChecksAndRadiosReachTheFacade)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow(W::CAPTION, 60);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "at" + std::to_string(F::IDC_LOCK_HEIGHT) + " ", 30)) << Output();
  // The strength truncated; nothing checked, everything enabled.
  ASSERT_TRUE(WaitForLastLine(
    "state ", "state label 37%; lock 01 snap 01 on 01 group 01; facade lock 0 hover 0 37.9 rotate 0", 10))
    << Output();
  // "On": hovering with the track bar's whole strength.
  EXPECT_TRUE(ClickControlUntil(F::IDC_HOVER_ON,
                                "state label 37%; lock 01 snap 01 on 11 group 01; facade lock 0 hover 1 37 rotate 0"))
    << Output();
  // "Lock object height": "Snap" and "On" unchecked and disabled, hovering off.
  EXPECT_TRUE(ClickControlUntil(F::IDC_LOCK_HEIGHT,
                                "state label 37%; lock 11 snap 00 on 00 group 01; facade lock 1 hover 0 37 rotate 0"))
    << Output();
  // Unlocked: enabled again, not checked again.
  EXPECT_TRUE(ClickControlUntil(F::IDC_LOCK_HEIGHT,
                                "state label 37%; lock 01 snap 01 on 01 group 01; facade lock 0 hover 0 37 rotate 0"))
    << Output();
  EXPECT_TRUE(ClickControlUntil(F::IDC_ROTATE_IN_GROUP,
                                "state label 37%; lock 01 snap 01 on 01 group 11; facade lock 0 hover 0 37 rotate 2"))
    << Output();
}
