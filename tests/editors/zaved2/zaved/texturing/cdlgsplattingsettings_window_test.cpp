// The texture generator's window over an open map's ground layers, on an X
// server of the test's own: the layers listed last first with their enable
// boxes, the current layer's buttons; a click on a row makes it current, Clone
// adds "meadow 1", and a click on its box writes the layer's enable flag FALSE.
#include "cdlgsplattingsettingswindow.h"

#include "cdlgtexturebrowserwindow.h"
#include "csplattinglayerspage.h"
#include "csplattingmaskpage.h"
#include "csplattingsurfacepage.h"
#include "ui_listcontrols.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedworld.h"
#include "../shell/zaved_host_fixture.h"
#include "../../zavedlib/world/zavedworld_fixture.h"

#include <cstdio>
#include <chrono>
#include <memory>
#include <thread>

namespace
{
  using L = CSplattingLayersPage;

  // Lives in the window's own process, so the test can't read its members: Report() prints what
  // the controls and the map hold to stderr, and the test waits for that text and takes its click
  // points from it.
  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("Sheet Host", 300, 200, this);
      if (!myWindow.Create(myFrame))
        return false;
      // The real texture browser, and a word once it has ended.
      myWindow.myChooseMaskImage = [this]() {
        // The call returns only when the browser has ended, so the line printed next marks that
        // moment; an empty path prints as ''.
        const KC_String locPath = CDlgTextureBrowserWindow::ChooseImage(myWindow.GetWindow(), "");
        fprintf(stderr, "browser closed with '%s'\n", locPath.GetString());
        return std::string(locPath.GetString());
      };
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
      // Row names are joined with "|" and the boxes become one digit per row, both from the top
      // row down: four enabled layers give "1111", and a fifth makes it "11111".
      for (int r = 0; r < UI_ListGetRowCount(w, L::IDC_LIST); ++r)
      {
        locRows += (r ? "|" : "") + UI_ListGetText(w, L::IDC_LIST, r, 1);
        locChecks += UI_ListIsChecked(w, L::IDC_LIST, r, 0) ? "1" : "0";
      }
      int rx = 0, ry = 0, rw = 0, rh = 0, cx = 0, cy = 0, cw = 0, ch = 0, bx = 0, by = 0;
      // Cells are measured afresh at each report because rows move when a layer is added. Row 2 is
      // sampled in its name column and row 0 in its box column, and the centre of each cell is
      // printed as the point to click.
      UI_ListGetCellScreenRect(w, L::IDC_LIST, 2, 1, &rx, &ry, &rw, &rh);
      UI_ListGetCellScreenRect(w, L::IDC_LIST, 0, 0, &cx, &cy, &cw, &ch);
      UI_GetControlScreenPos(w, L::IDC_CLONE, &bx, &by);
      // The map's own flag of its last layer (the top row).
      std::string locFlag = "?";
      // The list shows the map's layers in reverse, so the last member is row 0. Reading the flag
      // from the map and not from the list shows whether a click on the box reached the data; "?"
      // stays when there is no layer or no flag.
      if (VelmType* locLayers = CDlgSplattingSettings::GetGroundLayers())
        if (locLayers->GetNumMembers() > 0)
          if (VelmType* f = locLayers->GetMember(locLayers->GetNumMembers() - 1)->FindMember("myEnabledFlag"))
            locFlag = VelmType::StripQuotes(f->GetValue()).GetString();
      using M = CSplattingMaskPage;
      int mx = 0, my = 0, ix = 0, iy = 0, kx = 0, ky = 0;
      UI_GetControlScreenPos(w, CDlgSplattingSettingsWindow::IDC_PAGE_MASK, &mx, &my);
      UI_GetControlScreenPos(w, M::IDC_IMPORT, &ix, &iy);
      UI_GetControlScreenPos(w, 1813, &kx, &ky);
      int r3x = 0, r3y = 0, r3w = 0, r3h = 0;
      // Row 3 is what the test clicks to get meadow once the clone has pushed it down from row 2.
      UI_ListGetCellScreenRect(w, L::IDC_LIST, 3, 1, &r3x, &r3y, &r3w, &r3h);
      fprintf(stderr, "mask page %d shown %d; layer %s; max altitude %d slider %d; at %d %d import %d %d box %d %d row3 %d %d\n",
              myWindow.GetDialog().GetActivePage(), int(UI_IsControlShown(w, M::IDC_LAYER)),
              UI_GetControlText(w, M::IDC_LAYER).c_str(), int(UI_IsControlChecked(w, 1813)),
              int(UI_IsControlEnabled(w, 1963)), mx + 20, my + 10, ix + 20, iy + 10, kx + 8, ky + 10, r3x + r3w / 2,
              r3y + r3h / 2);
      using S = CSplattingSurfacePage;
      // Surface page controls sit in the sheet under their own ids plus this offset, so each id of
      // that page needs it added; the mask page's ids are used as they are.
      const int o = CDlgSplattingSettingsWindow::SURFACE_IDS;
      int sx = 0, sy = 0, ex = 0, ey = 0, nx = 0, ny = 0;
      UI_GetControlScreenPos(w, CDlgSplattingSettingsWindow::IDC_PAGE_SURFACE, &sx, &sy);
      UI_GetControlScreenPos(w, o + 1656, &ex, &ey);
      UI_GetControlScreenPos(w, o + S::IDC_LAYER, &nx, &ny);
      std::string locStored = "?";
      // Member 1 is meadow: the members run grass, meadow, rock, "../../up here". A clone goes in
      // at the end, so this index still means the same layer afterwards.
      if (VelmType* locLayers = CDlgSplattingSettings::GetGroundLayers())
        if (VelmType* b = locLayers->GetMember(1)->FindMember("mySurface")->FindMember("myBrightnessModifier"))
          locStored = b->GetValue();
      fprintf(stderr, "surface shown %d; layer %s; side %d tile %d enabled %d; brightness %s slider %d stored %s; at %d %d "
                      "edit %d %d name %d %d\n",
              int(UI_IsControlShown(w, o + S::IDC_LAYER)), UI_GetControlText(w, o + S::IDC_LAYER).c_str(),
              int(UI_IsControlChecked(w, o + S::IDC_SIDE_PROJECTION)), int(UI_IsControlChecked(w, o + S::IDC_TILE)),
              int(UI_IsControlEnabled(w, o + S::IDC_TILE)), UI_GetControlText(w, o + 1656).c_str(),
              UI_GetSliderPos(w, o + 1387), locStored.c_str(), sx + 20, sy + 10, ex + 20, ey + 10, nx + 40,
              ny + 12);
      // Printed after the mask and surface lines, so once a state line is out, those of the same
      // report are too. The ";" after a value closes it for matching: "checks 1111;" can't match
      // five boxes.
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
    // Runs after a failed assertion too, perhaps before there is a facade, hence the check. The
    // facade holds a plain pointer to the world, so it is cleared before myWorld destroys it, and
    // the editor is stopped last.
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
    // Needs a state line to have been printed already. Parsing starts at " row2 " because the
    // layer names before it may hold spaces and digits; the labels must match the format in
    // Report().
    Points Last()
    {
      Points p;
      const std::string l = LastLine("state ");
      std::sscanf(l.substr(l.find(" row2 ")).c_str(), " row2 %d %d box0 %d %d clone %d %d", &p.myRowX, &p.myRowY,
                  &p.myBoxX, &p.myBoxY, &p.myCloneX, &p.myCloneY);
      return p;
    }
    // With --sync the tool waits for the pointer to move, so two clicks in a row need different
    // points.
    void Click(int anX, int aY) { Xdo("mousemove --sync " + std::to_string(anX) + " " + std::to_string(aY) + " click 1"); }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
  };
}

TEST_F(TextureGeneratorWindowTest, RowsBoxesAndCloneActOnTheMapsLayers)
{
  // The map, made before the window's process starts, which inherits it.
  ASSERT_TRUE(myFixture.BuildWorld());
  // Layers with an enable flag and a mask whose first rule is on.
  ASSERT_TRUE(ZavedWorldFixture::Patch(
    "editordata/zavmap.velmtype", "CLASS Layer\n{\n\tTEXT myName\n",
    "CLASS LayerMask\n{\n\tDECIMAL myOpacity 1\n\tTEXT myUseMaxAltitude TRUE\n\tNUMBER myMaxAltitude 64\n"
    "\tDECIMAL myMaxAltitudeSharpness 0.5\n\tTEXT myUseMinAltitude FALSE\n\tTEXT myUseMaxSlope FALSE\n"
    "\tTEXT myUseMinSlope FALSE\n\tTEXT myUseDirection FALSE\n\tTEXT myUseFractalNoise FALSE\n}\n\n"
    "CLASS Layer\n{\n\tTEXT myName\n\tTEXT myEnabledFlag TRUE\n\tLayerMask myMask\n"));
  // Surfaces with a texture projected from the side and a brightness.
  ASSERT_TRUE(ZavedWorldFixture::Patch(
    "editordata/zavmap.velmtype", "CLASS Surface\n{\n",
    "CLASS Surface\n{\n\tTEXT myUseTextureFlag TRUE\n\tDECIMAL myTextureIntensity 1\n"
    "\tDECIMAL myBrightnessModifier 0\n\tDECIMAL mySpecularity 0\n\tTEXT myUseSpecularityFlag TRUE\n"
    "\tTEXT myDontUseSideSplattingFlag FALSE\n\tTEXT myTileTextureFlag FALSE\n\tNUMBER mySideSplattingDir 45\n"));
  ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zavedtemplates.velmtype",
                                       "CLASS MetaDataPrototypes\n{\n",
                                       "CLASS MetaDataPrototypes\n{\n\tLayer myLayerPrototype\n"));
  ASSERT_TRUE(myFixture.StartEditor());
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_TRUE(myWorld) << ZavedWorldFixture::Problems();
  // Has to precede StartHostWith: the window's process works on the world as it stood at the
  // start. Its later edits happen over there, which is why the test checks them through the
  // printed "top" and "stored" values.
  ZavedFacade::GetInstance()->SetOpenWorld(myWorld.get());

  // Static, so the lambda can use it without a capture.
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow(CDlgSplattingSettings::CAPTION, 20).empty()) << Output();
  // The first row starts out selected, and as nothing lies above it "Up" is off; selecting row 2
  // below turns it on.
  ASSERT_TRUE(WaitForOutput("state top TRUE; rows ../../up here|rock|meadow|grass; checks 1111; selected 0; up 0;", 20))
    << Output();

  Points p = Last();
  Click(p.myRowX, p.myRowY);
  ASSERT_TRUE(WaitForOutput("checks 1111; selected 2; up 1;", 10)) << Output();
  Click(p.myCloneX, p.myCloneY);
  ASSERT_TRUE(WaitForOutput("meadow 1", 10)) << Output();
  EXPECT_NE(LastLine("state ").find("checks 11111;"), std::string::npos) << Output();
  // Read again, as the clone is now row 0 and the old points belong to the four-row list.
  p = Last();
  Click(p.myBoxX, p.myBoxY);
  ASSERT_TRUE(WaitForOutput("checks 01111;", 10)) << Output();
  // The first 0 in "01111" is the clone's box; "top FALSE" shows that the same click changed the
  // flag in the map.
  EXPECT_TRUE(WaitForLastLine("state ", "state top FALSE; rows meadow 1|", 5)) << Output();
  ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window root " + testing::TempDir() +
                "texture_generator_layers.png");

  // The mask page shows the current layer (meadow, picked in the list); its
  // "Max altitude" box switches the rule's trackbars; Import opens the
  // texture browser, whose close box leaves the layer as it was.
  int mx = 0, my = 0, ix = 0, iy = 0, kx = 0, ky = 0, rx = 0, ry = 0, locChecked = -1, locSlider = -1;
  // Fills the locals above from the newest mask line, starting past the layer's name. Call it
  // again after each change of page or rows, or the points and the box state are stale.
  auto locMask = [&]() {
    const std::string l = LastLine("mask ");
    std::sscanf(l.substr(l.find("max altitude")).c_str(),
                "max altitude %d slider %d; at %d %d import %d %d box %d %d row3 %d %d", &locChecked, &locSlider, &mx,
                &my, &ix, &iy, &kx, &ky, &rx, &ry);
  };
  locMask();
  // The rows are now "meadow 1", "../../up here", "rock", "meadow", "grass", so row 3 is the
  // original meadow.
  Click(rx, ry);
  ASSERT_TRUE(WaitForOutput("selected 3;", 10)) << Output();
  Click(mx, my);
  ASSERT_TRUE(WaitForOutput("mask page 1 shown 1; layer meadow;", 10)) << Output();
  locMask();
  const int locWas = locChecked;
  EXPECT_EQ(locWas, 1) << Output();
  EXPECT_EQ(locSlider, 1) << Output();
  Click(kx, ky);
  // The patched mask has myUseMaxAltitude TRUE, so the box starts at 1 and one click should give
  // "max altitude 0 slider 0".
  const std::string locNow = "max altitude " + std::to_string(1 - locWas) + " slider " + std::to_string(1 - locWas);
  ASSERT_TRUE(WaitForOutput(locNow, 10)) << Output();
  ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window root " + testing::TempDir() +
                "texture_generator_mask.png");
  Click(ix, iy);
  const std::string locBrowser = WaitForWindow(CDlgTextureBrowser::CAPTION, 20);
  ASSERT_FALSE(locBrowser.empty()) << Output();
  Key(locBrowser, "alt+F4");
  // Gone, and the program's windows enabled again (the browser ran modally).
  bool locGone = false;
  // Up to 50 searches with 200 ms between them, some ten seconds. The search exits with a non-zero
  // status when no visible window has exactly this title, and that ends the loop.
  for (int i = 0; i < 50 && !locGone; ++i)
  {
    int locStatus = -1;
    Xdo("search --onlyvisible --name '^" + std::string(CDlgTextureBrowser::CAPTION) + "$'", &locStatus);
    locGone = locStatus != 0;
    if (!locGone)
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_TRUE(locGone) << Output();
  ASSERT_TRUE(WaitForOutput("browser closed with ''", 10)) << Output();
  // This text was already printed before the browser opened, so only the newest mask line can show
  // that the layer is unchanged.
  EXPECT_TRUE(WaitForLastLine("mask ", "mask page 1 shown 1; layer meadow; " + locNow, 10)) << Output();

  // The surface page of meadow (layer 1): side projection on, so the tile
  // box is checked and off; a typed brightness 0.5 moves its slider to 750
  // of 0..1000 over -1..1 and is written to the map.
  const std::string l = LastLine("surface ");
  int sx = 0, sy = 0, ex = 0, ey = 0;
  ASSERT_EQ(std::sscanf(l.substr(l.find(" at ")).c_str(), " at %d %d edit %d %d", &sx, &sy, &ex, &ey), 4) << l;
  Click(sx, sy);
  // The patch stores myTileTextureFlag FALSE, yet the tile box reads 1: with side projection on,
  // the box shows checked whatever is stored.
  ASSERT_TRUE(WaitForOutput("surface shown 1; layer meadow; side 1 tile 1 enabled 0; brightness 0", 10)) << Output();
  Click(ex, ey);
  // Selects and deletes the old text first, or the typed digits would be added to it.
  Xdo("key --delay 50 ctrl+a BackSpace");
  Xdo("type --delay 50 0.5");
  // The slider follows as (0.5 + 1) / 2 * 1000 = 750, while "stored" is read back from the map's
  // layer 1.
  ASSERT_TRUE(WaitForOutput("brightness 0.5 slider 750 stored 0.5;", 10)) << Output();
  // The layer box takes a typed name: Return renames the layer in the map,
  // whose list row follows.
  int nx = 0, ny = 0;
  const std::string n = LastLine("surface ");
  ASSERT_EQ(std::sscanf(n.substr(n.find(" name ")).c_str(), " name %d %d", &nx, &ny), 2) << n;
  Click(nx, ny);
  Xdo("key --delay 50 ctrl+a BackSpace");
  Xdo("type --delay 50 clover");
  Xdo("key --delay 50 Return");
  // Only member 1 is renamed: row 3 turns into clover, and the clone on top keeps the name "meadow
  // 1".
  ASSERT_TRUE(WaitForOutput("rows meadow 1|../../up here|rock|clover|grass;", 10)) << Output();
  EXPECT_TRUE(WaitForLastLine("surface ", "surface shown 1; layer clover;", 5)) << Output();
  ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window root " + testing::TempDir() +
                "texture_generator_surface.png");
}
