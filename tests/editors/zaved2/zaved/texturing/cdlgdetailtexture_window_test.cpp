// The detail texture windows over a map with images in slots 2 and 6, on an
// X server of the test's own: the painting panel's picture list reads
// "sand.tga", "rock.tga", "<BLANK>" and the wheel over it picks rock, the
// tool then paints slot 6; the settings name the two images on their browse
// buttons and a typed tiling of 2.5 moves its slider to 50 and reaches the map.
#include "cdlgdetailtextureoverridewindow.h"
#include "cdlgdetailtexturesetupwindow.h"

#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedworld.h"
#include "cdlgdetailtexture_fixture.h"
#include "../shell/zaved_host_fixture.h"

#include <cstdio>
#include <memory>

namespace
{
  using O = CDlgDetailTextureOverride;
  using S = CDlgDetailTextureSetup;

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("Detail Host", 300, 200, this);
      if (!myPanel.Create(myFrame) || !mySettings.Create(myFrame))
        return false;
      UI_SetWindowRect(myPanel.GetWindow(), 20, 20, -1, -1);
      UI_SetWindowRect(mySettings.GetWindow(), 300, 20, -1, -1);
      myPanel.Show(true);
      mySettings.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }
    void Report()
    {
      UI_Window p = myPanel.GetWindow(), s = mySettings.GetWindow();
      int cx = 0, cy = 0, ex = 0, ey = 0;
      UI_GetControlScreenPos(p, O::IDC_DETAIL_TEXTURES, &cx, &cy);
      UI_GetControlScreenPos(s, S::TILINGS[0].myEdit, &ex, &ey);
      VelmType* locData = ZavedFacade::GetInstance()->GetMapData();
      VelmType* locTiling = locData ? locData->FindMember(S::TILINGS[0].myMember) : nullptr;
      fprintf(stderr, "place panel %d %d\nplace settings %d %d\n", cx + 40, cy + 15, ex + 20, ey + 10);
      fprintf(stderr, "state count %d selected %d %s paints %d; buttons %s|%s|%s; tiling %s slider %d stored %s\n",
              UI_ComboGetCount(p, O::IDC_DETAIL_TEXTURES), UI_ComboGetSelection(p, O::IDC_DETAIL_TEXTURES),
              UI_GetControlText(p, O::IDC_DETAIL_TEXTURES).c_str(), myPanel.GetDialog().GetPaintedTexture(),
              UI_GetControlText(s, S::SLOTS[0].myBrowse).c_str(), UI_GetControlText(s, S::SLOTS[2].myBrowse).c_str(),
              UI_GetControlText(s, S::SLOTS[6].myBrowse).c_str(), UI_GetControlText(s, S::TILINGS[0].myEdit).c_str(),
              UI_GetSliderPos(s, S::TILINGS[0].mySlider), locTiling ? locTiling->GetValue() : "?");
    }
    UI_Window myFrame = nullptr;
    CDlgDetailTextureOverrideWindow myPanel;
    CDlgDetailTextureSetupWindow mySettings;
  };

  class DetailTextureWindowTest : public ZavedHostWindowTest
  {
  protected:
    void TearDown() override
    {
      ZavedHostWindowTest::TearDown();
      if (ZavedFacade::HasInstance())
        ZavedFacade::GetInstance()->SetOpenWorld(nullptr);
      myWorld.reset();
      myFixture.StopEditor();
    }
    void At(const std::string& aPrefix, int& anX, int& aY)
    {
      std::sscanf(LastLine(aPrefix).c_str() + aPrefix.size(), "%d %d", &anX, &aY);
    }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
  };
}

TEST_F(DetailTextureWindowTest, PictureListPicksAndTilingReachesTheMap)
{
  ASSERT_TRUE(BuildDetailTextureMap(myFixture));
  ASSERT_TRUE(myFixture.StartEditor());
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_TRUE(myWorld) << ZavedWorldFixture::Problems();
  ZavedFacade::GetInstance()->SetOpenWorld(myWorld.get());

  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locPanel = WaitForWindow("Detail Texture Edit Tool", 20);
  const std::string locSettings = WaitForWindow("Detail Texture Settings", 20);
  ASSERT_FALSE(locPanel.empty() || locSettings.empty()) << Output();
  ASSERT_TRUE(WaitForOutput("state count 3 selected 0 sand.tga paints -1; buttons ...|sand.tga|rock.tga; tiling 1 "
                            "slider 20",
                            20))
    << Output();

  // One turn of the wheel down over the list picks its next entry; a turn
  // lost under load is turned again while the state shows the first.
  ASSERT_TRUE(WaitForPlaced(locPanel, "place panel ", 20)) << Output();
  int x = 0, y = 0;
  At("place panel ", x, y);
  Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
  bool locPicked = false;
  for (int i = 0; i < 3 && !locPicked; ++i)
  {
    if (LastLine("state ").find("selected 0 ") != std::string::npos)
      Xdo("click 5");
    locPicked = WaitForOutput("selected 1 rock.tga paints 6;", 5);
  }
  ASSERT_TRUE(locPicked) << Output();

  ASSERT_TRUE(WaitForPlaced(locSettings, "place settings ", 20)) << Output();
  At("place settings ", x, y);
  Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  Xdo("key --delay 50 ctrl+a BackSpace");
  Xdo("type --delay 50 2.5");
  ASSERT_TRUE(WaitForOutput("tiling 2.5 slider 50 stored 2.5", 10)) << Output();
  ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window root " + testing::TempDir() +
                "detail_textures.png");
}
