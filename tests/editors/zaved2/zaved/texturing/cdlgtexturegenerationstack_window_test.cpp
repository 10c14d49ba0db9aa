// The preset stack window over a new map's stack of three presets, on an X
// server of the test's own: the rows read third, second, first with their
// resolutions ("Lowest (128x128)" for 9 and 7) and check boxes; "Unstack
// selected" takes the top row off the list and the map's stack; "Generate
// stack" renders the checked rest once.
#include "cdlgtexturegenerationstackwindow.h"

#include "ui_listcontrols.h"
#include "velmtype.h"
#include "texturepresets_fixture.h"
#include "../shell/zaved_host_fixture.h"
#include "../../zavedlib/tools/gameplay/gameplaytool_fixture.h"

#include <cstdio>

namespace
{
  using S = CDlgTextureGenerationStack;

  // Never instantiated: the using declaration makes the inherited PatchFixture public here, so a
  // test built on another base can call it as G::PatchFixture().
  struct G : GameplayMapTest
  {
    using GameplayMapTest::PatchFixture;
  };

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("Stack Host", 300, 200, this);
      // Stands in for the real generation: each call is only counted and reported as a success, so
      // "runs" in the state line is the number of presets rendered.
      myPage.myGenerate = [this](bool) {
        ++myRuns;
        return true;
      };
      if (!myWindow.Create(myFrame))
        return false;
      myPage.InitControls();
      myPage.LoadData();
      UI_SetWindowRect(myWindow.GetWindow(), 40, 40, -1, -1);
      myWindow.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }
    // Prints what the test polls for. Rows read top down, joined by "|", each as name, resolution
    // and "on" or "off" from the check box in column 0. "stacked" counts the presets in the map's
    // metadata, or is -1 while there is no metadata or no such member, so list and map can be
    // compared in one line.
    void Report()
    {
      UI_Window w = myWindow.GetWindow();
      std::string locRows;
      for (int r = 0; r < UI_ListGetRowCount(w, S::IDC_LIST); ++r)
        locRows += (r ? "|" : "") + UI_ListGetText(w, S::IDC_LIST, r, 1) + " " + UI_ListGetText(w, S::IDC_LIST, r, 2) +
                   (UI_ListIsChecked(w, S::IDC_LIST, r, 0) ? " on" : " off");
      ZavedFacade* f = ZavedFacade::GetInstance();
      VelmType* locStack = f->GetMetadataVelm() ? f->GetMetadataVelm()->FindMember("myTextureGenerationStack") : nullptr;
      int ux = 0, uy = 0, gx = 0, gy = 0;
      UI_GetControlScreenPos(w, S::IDC_UNSTACK, &ux, &uy);
      UI_GetControlScreenPos(w, S::IDC_GENERATE, &gx, &gy);
      fprintf(stderr, "place stack %d %d\n", ux + 30, uy + 12);
      // The test parses this text: the four numbers after "; at " must stay in the order x, y of
      // "Unstack selected", then x, y of "Generate stack". The offsets 30 and 12 move each point
      // from the control's corner to inside it.
      fprintf(stderr, "state rows %s; stacked %d; runs %d; at %d %d %d %d\n", locRows.c_str(),
              locStack ? locStack->GetNumMembers() : -1, myRuns, ux + 30, uy + 12, gx + 30, gy + 12);
    }
    UI_Window myFrame = nullptr;
    CDlgTextureGenerator myPage;
    // Built from myPage's stack, so it must stay declared after myPage: members are initialised in
    // declaration order.
    CDlgTextureGenerationStackWindow myWindow{myPage.GetStack()};
    int myRuns = 0;
  };

  class PresetStackWindowTest : public ZavedHostWindowTest
  {
  protected:
    void TearDown() override
    {
      ZavedHostWindowTest::TearDown();
      myFixture.StopEditor();
    }
    ZavedWorldFixture myFixture;
  };
}

TEST_F(PresetStackWindowTest, RowsShowTheLastFirstAndUnstackTakesTheTopOff)
{
  ASSERT_TRUE(myFixture.BuildWorld());
  ASSERT_TRUE(G::PatchFixture());
  ASSERT_TRUE(PatchTexturePresetStack());
  ASSERT_TRUE(myFixture.StartEditor());
  ZavedFacade* f = ZavedFacade::GetInstance();
  ASSERT_TRUE(f->CreateCommandManager());
  ASSERT_TRUE(f->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();

  // Static, so the lambda can use it without a capture and it outlives the test body.
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow(S::CAPTION, 20);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForOutput("state rows third Lowest (128x128) on|second Lowest (128x128) off|first Low (256x256) on; "
                            "stacked 3; runs 0;",
                            20))
    << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "place stack ", 20)) << Output();
  int ux = 0, uy = 0, gx = 0, gy = 0;
  const std::string l = LastLine("state ");
  // The 5 skips "; at " itself, leaving sscanf at the first number.
  ASSERT_EQ(std::sscanf(l.c_str() + l.find("; at ") + 5, "%d %d %d %d", &ux, &uy, &gx, &gy), 4) << l;
  // The top row is selected after loading.
  Xdo("mousemove --sync " + std::to_string(ux) + " " + std::to_string(uy) + " click 1");
  ASSERT_TRUE(WaitForOutput("state rows second Lowest (128x128) off|first Low (256x256) on; stacked 2; runs 0;", 10))
    << Output();
  Xdo("mousemove --sync " + std::to_string(gx) + " " + std::to_string(gy) + " click 1");
  // One run for two rows: "second" is unchecked, so only "first" is generated.
  ASSERT_TRUE(WaitForOutput("stacked 2; runs 1;", 10)) << Output();
}
