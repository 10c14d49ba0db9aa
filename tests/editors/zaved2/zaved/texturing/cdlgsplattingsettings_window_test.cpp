// The texture generator's window over an open map's ground layers, on an X
// server of the test's own: the layers listed last first with their enable
// boxes, the current layer's buttons; a click on a row makes it current, Clone
// adds "meadow 1", and a click on its box writes the layer's enable flag FALSE.
#include "cdlgsplattingsettingswindow.h"

#include "csplattinglayerspage.h"
#include "ui_listcontrols.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedworld.h"
#include "../shell/zaved_host_fixture.h"
#include "../../zavedlib/world/zavedworld_fixture.h"

#include <cstdio>
#include <memory>

namespace
{
  using L = CSplattingLayersPage;

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("Sheet Host", 300, 200, this);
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
      std::string locRows, locChecks;
      for (int r = 0; r < UI_ListGetRowCount(w, L::IDC_LIST); ++r)
      {
        locRows += (r ? "|" : "") + UI_ListGetText(w, L::IDC_LIST, r, 1);
        locChecks += UI_ListIsChecked(w, L::IDC_LIST, r, 0) ? "1" : "0";
      }
      int rx = 0, ry = 0, rw = 0, rh = 0, cx = 0, cy = 0, cw = 0, ch = 0, bx = 0, by = 0;
      UI_ListGetCellScreenRect(w, L::IDC_LIST, 2, 1, &rx, &ry, &rw, &rh);
      UI_ListGetCellScreenRect(w, L::IDC_LIST, 0, 0, &cx, &cy, &cw, &ch);
      UI_GetControlScreenPos(w, L::IDC_CLONE, &bx, &by);
      // The map's own flag of its last layer (the top row).
      std::string locFlag = "?";
      if (VelmType* locLayers = CDlgSplattingSettings::GetGroundLayers())
        if (locLayers->GetNumMembers() > 0)
          if (VelmType* f = locLayers->GetMember(locLayers->GetNumMembers() - 1)->FindMember("myEnabledFlag"))
            locFlag = VelmType::StripQuotes(f->GetValue()).GetString();
      fprintf(stderr, "state top %s; rows %s; checks %s; selected %d; up %d; row2 %d %d box0 %d %d clone %d %d\n",
              locFlag.c_str(), locRows.c_str(), locChecks.c_str(), UI_ListGetSelection(w, L::IDC_LIST),
              int(UI_IsControlEnabled(w, L::IDC_UP)), rx + rw / 2, ry + rh / 2, cx + cw / 2, cy + ch / 2, bx + 20,
              by + 10);
    }
    UI_Window myFrame = nullptr;
    CDlgSplattingSettingsWindow myWindow;
  };

  class TextureGeneratorWindowTest : public ZavedHostWindowTest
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
    struct Points
    {
      int myRowX = 0, myRowY = 0, myBoxX = 0, myBoxY = 0, myCloneX = 0, myCloneY = 0;
    };
    Points Last()
    {
      Points p;
      const std::string l = LastLine("state ");
      std::sscanf(l.substr(l.find(" row2 ")).c_str(), " row2 %d %d box0 %d %d clone %d %d", &p.myRowX, &p.myRowY,
                  &p.myBoxX, &p.myBoxY, &p.myCloneX, &p.myCloneY);
      return p;
    }
    void Click(int anX, int aY) { Xdo("mousemove --sync " + std::to_string(anX) + " " + std::to_string(aY) + " click 1"); }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
  };
}

TEST_F(TextureGeneratorWindowTest, RowsBoxesAndCloneActOnTheMapsLayers)
{
  // The map, made before the window's process starts, which inherits it.
  ASSERT_TRUE(myFixture.BuildWorld());
  ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS Layer\n{\n\tTEXT myName\n",
                                       "CLASS Layer\n{\n\tTEXT myName\n\tTEXT myEnabledFlag TRUE\n"));
  ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zavedtemplates.velmtype",
                                       "CLASS MetaDataPrototypes\n{\n",
                                       "CLASS MetaDataPrototypes\n{\n\tLayer myLayerPrototype\n"));
  ASSERT_TRUE(myFixture.StartEditor());
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_TRUE(myWorld) << ZavedWorldFixture::Problems();
  ZavedFacade::GetInstance()->SetOpenWorld(myWorld.get());

  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow(CDlgSplattingSettings::CAPTION, 20).empty()) << Output();
  ASSERT_TRUE(WaitForOutput("state top TRUE; rows ../../up here|rock|meadow|grass; checks 1111; selected 0; up 0;", 20))
    << Output();

  Points p = Last();
  Click(p.myRowX, p.myRowY);
  ASSERT_TRUE(WaitForOutput("checks 1111; selected 2; up 1;", 10)) << Output();
  Click(p.myCloneX, p.myCloneY);
  ASSERT_TRUE(WaitForOutput("meadow 1", 10)) << Output();
  EXPECT_NE(LastLine("state ").find("checks 11111;"), std::string::npos) << Output();
  p = Last();
  Click(p.myBoxX, p.myBoxY);
  ASSERT_TRUE(WaitForOutput("checks 01111;", 10)) << Output();
  EXPECT_TRUE(WaitForLastLine("state ", "state top FALSE; rows meadow 1|", 5)) << Output();
  ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window root " + testing::TempDir() +
                "texture_generator_layers.png");
}
