// The Environment Editor's window over a map with two cloud presets, on an X
// server of the test's own, driven by xdotool: its tabs are Lighting,
// Atmosphere, PostFX and Water; wind typed into the Atmosphere page is the
// map's wind vector; "Advanced Clouds" and "Advanced Sun Flare" open their
// windows, which hide with their tab and come back with it; the sun flare
// preset is named in a box under its own caption; the cloud preset
// list shows each preset's thumbnail as the wheel over it picks the preset
// (found in an xwd shot by Pillow); "Gizmo" of the water menu (a host's
// menu, then the main frame's own View > Water Mesh) disables "Regenerate
// Water Mesh" and "Final Mesh" enables it again; "Recalc Shadow map" makes
// both maps behind the progress box and then tells the time taken; the
// advanced windows and the Advanced Mood window open where they were left in
// the run before, and warn when their place cannot be written.
#include "cdlgenvironmentsettingswindow.h"

#include "cdlgmodelessmoodvariableeditorwindow.h"
#include "cenvironmentadvancedlightinggroundpage.h"
#include "cmainframe.h"
#include "os_registrystore.h"
#include "zavedpersistor.h"

#include "cdlgenvironmentadvancedlightingsheetwindow.h"
#include "cenvironmentadvancedlightingpages.h"
#include "cenvironmentatmospherepage.h"
#include "cenvironmentlightingpage.h"
#include "cdlgbloomeditor.h"
#include "cdlgenvironmentadvancedsunflare.h"
#include "cdlgenvironmentadvancedwater.h"
#include "cenvironmentposteffectspage.h"
#include "cenvironmentwaterpage.h"
#include "za3d_water.h"
#include "czaveddialog.h"
#include "zavedhelpbutton.h"
#include "environment_fixture.h"
#include "zav_debugcapture.h"
#include "../shell/zaved_host_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{
  using AP = CEnvironmentAtmospherePage;

  // The environment tests' map, made here in the test's process (the host inherits it).
  class EnvironmentMap : public EnvironmentMapTest
  {
  public:
    void TestBody() override {}
    bool Make()
    {
      SetUp();
      return !HasFatalFailure();
    }
    void Stop() { TearDown(); }
    using EnvironmentMapTest::MapData;
    using EnvironmentMapTest::Metadata;
    using EnvironmentMapTest::Wind;
  };

  // Screens of one colour, each preset's thumbnail made of one.
  KC_Image* locScreen(unsigned char aRed, unsigned char aGreen, unsigned char aBlue)
  {
    KC_Image* locImage = KC_Image::CreateImage(24, 320, 240);
    for (unsigned i = 0; locImage && i < 320 * 240; ++i)
    {
      locImage->GetData()[i * 3] = aRed;
      locImage->GetData()[i * 3 + 1] = aGreen;
      locImage->GetData()[i * 3 + 2] = aBlue;
    }
    return locImage;
  }
  KC_Image* locRedScreen() { return locScreen(200, 0, 0); }
  KC_Image* locGreenScreen() { return locScreen(0, 200, 0); }

  enum
  {
    ID_GIZMO = 32853,
    ID_FINAL_MESH = 32854,
  };

  // In place of the facade's shadow map generation: a while, then said.
  bool locMakeShadowMap(bool aPlayfieldFlag)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    fprintf(stderr, "shadow map made %s\n", aPlayfieldFlag ? "playfield" : "surround");
    return true;
  }

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      CZavedDialog::ourShowHelp = [](unsigned int aTopic) {
        fprintf(stderr, "help %u\n", aTopic);
        return true;
      };
      CEnvironmentAdvancedLightingGroundPage::SetShadowMapFunction(&locMakeShadowMap);
      myFrame = UI_CreateFrame("Environment Host", 300, 120, this);
      const UI_MenuItem locMenu[] = {{ID_GIZMO, "&Gizmo", UI_MENU_RADIO}, {ID_FINAL_MESH, "&Final Mesh", UI_MENU_RADIO}};
      UI_FrameAddMenu(myFrame, "&Water Mesh", locMenu, 2);
      UI_ShowWindow(myFrame, true);
      if (!myWindow.Create(myFrame))
        return false;
      UI_SetWindowRect(myWindow.GetWindow(), 10, 20, -1, -1);
      UI_SetWindowRect(myWindow.GetCloudWindow().GetWindow(), 420, 20, -1, -1);
      UI_SetWindowRect(myWindow.GetSunFlareWindow().GetWindow(), 420, 260, -1, -1);
      UI_SetWindowRect(myWindow.GetLightingWindow().GetWindow(), 460, 20, -1, -1);
      UI_SetWindowRect(myWindow.GetWaterWindow().GetWindow(), 170, 300, -1, -1);
      UI_SetWindowRect(myWindow.GetBloomWindow().GetWindow(), 420, 20, -1, -1);
      myWindow.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }
    // The menu's water display, handled as the main frame handles it.
    void OnCommand(int anId) override { CMainFrame::ApplyWaterMeshChoice(anId, &myWindow.GetDialog()); }
    void Report()
    {
      // The frame out of the sheet's way, where the window manager lets it stay.
      int fx = 0, fy = 0, fw = 0, fh = 0;
      UI_GetWindowRect(myFrame, &fx, &fy, &fw, &fh);
      if (fx < 600)
        UI_SetWindowRect(myFrame, 640, 620, -1, -1);
      UI_Window w = myWindow.GetWindow();
      const int S = CDlgEnvironmentSettingsWindow::IDC_SHEET;
      std::string locTabs, locPoints;
      for (int i = 0; i < UI_NotebookGetPageCount(w, S); ++i)
      {
        int x = -1, y = -1;
        UI_NotebookGetTabScreenPoint(w, S, i, &x, &y);
        locTabs += (i ? "|" : "") + UI_NotebookGetPageTitle(w, S, i);
        locPoints += " " + std::to_string(x) + " " + std::to_string(y);
      }
      auto locAt = [w](int anId, int aDx, int aDy) {
        int x = 0, y = 0;
        UI_GetControlScreenPos(w, anId, &x, &y);
        return " " + std::to_string(x + aDx) + " " + std::to_string(y + aDy);
      };
      VelmType* locWind = EnvironmentMap::Wind();
      VelmType* locTemplate = EnvironmentMap::Metadata()->FindMember("myCloudsTemplate");
      fprintf(stderr, "presets sel %d template %s\n", UI_ComboGetSelection(w, AP::IDC_CLOUD_PRESET),
              locTemplate ? VelmType::StripQuotes(locTemplate->GetValue()).GetString() : "?");
      fprintf(stderr,
              "state page %d; tabs %s; clouds %d; flare %d; regen %d; dir '%s' speed '%s'; wind %.6f %.6f %.6f; at%s%s%s%s%s%s\n",
              UI_NotebookGetSelection(w, S), locTabs.c_str(),
              int(UI_IsWindowShown(myWindow.GetCloudWindow().GetWindow())),
              int(UI_IsWindowShown(myWindow.GetSunFlareWindow().GetWindow())),
              int(UI_IsControlEnabled(w, CEnvironmentWaterPage::IDC_REGENERATE_MESH)),
              UI_GetControlText(w, AP::IDC_WIND_DIRECTION_EDIT).c_str(),
              UI_GetControlText(w, AP::IDC_WIND_SPEED_EDIT).c_str(),
              locWind ? double(locWind->GetMemberValueFloat("myX")) : -99.0,
              locWind && locWind->FindMember("myY") ? double(locWind->GetMemberValueFloat("myY")) : 0.0,
              locWind ? double(locWind->GetMemberValueFloat("myZ")) : -99.0, locPoints.c_str(),
              locAt(AP::IDC_ADVANCED_CLOUDS, 30, 12).c_str(), locAt(AP::IDC_WIND_DIRECTION_EDIT, 30, 12).c_str(),
              locAt(AP::IDC_WIND_SPEED_EDIT, 30, 12).c_str(), locAt(AP::IDC_CLOUD_PRESET, 100, 22).c_str(), locAt(AP::IDC_ADVANCED_SUN_FLARE, 30, 12).c_str());
      ReportLighting();
      ReportGround();
      ReportWater();
      ReportBloom();
      ReportFlare();
    }
    // The Advanced Bloom window: shown, the setups of its list and the
    // selected one, the current phase's alpha, the map's setup and the
    // PostFX page's list; the places of its button, Add new and Alpha.
    void ReportBloom()
    {
      UI_Window w = myWindow.GetWindow();
      UI_Window b = myWindow.GetBloomWindow().GetWindow();
      auto locAt = [](UI_Window aWindow, int anId) {
        int x = 0, y = 0;
        UI_GetControlScreenPos(aWindow, anId, &x, &y);
        return " " + std::to_string(x + 20) + " " + std::to_string(y + 12);
      };
      CDlgBloomEditor* e = myWindow.GetDialog().GetPostEffectsPage()->GetBloomEditor();
      VelmType* locPhase = e->GetCurrentPhase();
      VelmType* locSetup = EnvironmentMap::MapData()->FindMember("myBloomSetup");
      fprintf(stderr, "bloom shown %d setups %d sel %d alpha %.6f map '%s' page %d '%s'; at%s%s%s\n",
              int(UI_IsWindowShown(b)), UI_ComboGetCount(b, CDlgBloomEditor::IDC_SETUPS),
              UI_ComboGetSelection(b, CDlgBloomEditor::IDC_SETUPS),
              locPhase ? double(locPhase->GetMemberValueFloat("myAlpha")) : -99.0,
              locSetup ? VelmType::StripQuotes(locSetup->GetValue()).GetString() : "?",
              UI_ComboGetCount(w, CEnvironmentPostEffectsPage::IDC_BLOOM_SETUP),
              UI_GetControlText(b, CDlgBloomEditor::IDC_SETUPS).c_str(),
              locAt(w, CEnvironmentPostEffectsPage::IDC_ADVANCED_BLOOM).c_str(),
              locAt(b, CDlgBloomEditor::IDC_ADD).c_str(), locAt(b, CDlgBloomEditor::IDC_ALPHA).c_str());
    }
    // The Advanced Sun Flare window's setups: the dialog's entries, the
    // list's items and selection, the map's flare list and flare preset; the
    // places of the list and of "Save Preset".
    void ReportFlare()
    {
      using F = CDlgEnvironmentAdvancedSunFlare;
      UI_Window f = myWindow.GetSunFlareWindow().GetWindow();
      F* d = myWindow.GetDialog().GetAtmospherePage()->GetSunFlareDialog();
      VelmType* locList = EnvironmentMap::MapData()->FindMember("mySunData.myFlareSetupList");
      VelmType* locPreset = EnvironmentMap::Metadata()->FindMember("mySunFlareTemplate");
      int x = 0, y = 0, locSaveX = 0, locSaveY = 0;
      UI_GetControlScreenPos(f, F::IDC_SETUPS, &x, &y);
      UI_GetControlScreenPos(f, F::IDC_SAVE_PRESET, &locSaveX, &locSaveY);
      fprintf(stderr, "flare entries %d items %d sel %d text '%s' setups %d preset '%s'; at %d %d %d %d\n",
              int(d->GetEntries().size()), UI_ComboGetCount(f, F::IDC_SETUPS), UI_ComboGetSelection(f, F::IDC_SETUPS),
              UI_GetControlText(f, F::IDC_SETUPS).c_str(), locList ? locList->GetNumMembers() : -1,
              locPreset ? VelmType::StripQuotes(locPreset->GetValue()).GetString() : "?", x + 60, y + 12,
              locSaveX + 40, locSaveY + 10);
    }
    // The Ground tab's "Recalc Shadow map": usable or not, and its place.
    void ReportGround()
    {
      using GP = CEnvironmentAdvancedLightingGroundPage;
      UI_Window l = myWindow.GetLightingWindow().GetWindow();
      int x = 0, y = 0;
      UI_GetControlScreenPos(l, GP::IDC_RECALC, &x, &y);
      fprintf(stderr, "ground recalc %d; at %d %d\n", int(UI_IsControlEnabled(l, GP::IDC_RECALC)), x + 30, y + 12);
    }
    // The Advanced Water window: shown, its tab, the map's and the live
    // water's specular exponent and the map's foam depth offset; the places
    // of its button, its Foam tab, the specular exponent and foam depth edits.
    void ReportWater()
    {
      using W = CDlgEnvironmentAdvancedWaterWindow;
      UI_Window w = myWindow.GetWindow();
      UI_Window a = myWindow.GetWaterWindow().GetWindow();
      auto locAt = [](UI_Window aWindow, int anId) {
        int x = 0, y = 0;
        UI_GetControlScreenPos(aWindow, anId, &x, &y);
        return " " + std::to_string(x + 20) + " " + std::to_string(y + 12);
      };
      int tx = -1, ty = -1;
      UI_NotebookGetTabScreenPoint(a, W::IDC_SHEET, 1, &tx, &ty);
      VelmType* locWater = EnvironmentMap::MapData()->FindMember("myWaterData");
      fprintf(stderr, "water shown %d tab %d spec %.6f live %.6f foam %.6f; at%s %d %d%s%s\n", int(UI_IsWindowShown(a)),
              UI_NotebookGetSelection(a, W::IDC_SHEET),
              locWater ? double(locWater->GetMemberValueFloat("mySpecExponent")) : -99.0,
              double(ZA3D_WaterData::ourData.mySpecExponent),
              locWater ? double(locWater->GetMemberValueFloat("myFoamDepthOffset")) : -99.0,
              locAt(w, CEnvironmentWaterPage::IDC_ADVANCED).c_str(), tx, ty, locAt(a, 1697).c_str(),
              locAt(a, 1764 + W::FOAM_OFFSET).c_str());
    }
    // The Advanced Lighting window: shown, its tab, the map's shadow factor
    // and soft shadow flag; the places of its button, its Object and Soft
    // Shadows tabs, the shadow factor edit and "Enable soft shadows".
    void ReportLighting()
    {
      UI_Window w = myWindow.GetWindow();
      UI_Window l = myWindow.GetLightingWindow().GetWindow();
      const int S = CDlgEnvironmentAdvancedLightingSheetWindow::IDC_SHEET;
      auto locAt = [](UI_Window aWindow, int anId, int aDx, int aDy) {
        int x = 0, y = 0;
        UI_GetControlScreenPos(aWindow, anId, &x, &y);
        return " " + std::to_string(x + aDx) + " " + std::to_string(y + aDy);
      };
      auto locTab = [l, S](int aPage) {
        int x = -1, y = -1;
        UI_NotebookGetTabScreenPoint(l, S, aPage, &x, &y);
        return " " + std::to_string(x) + " " + std::to_string(y);
      };
      VelmType* locEnvironment = EnvironmentMap::MapData()->FindMember("myEnvironment");
      VelmType* locSettings = EnvironmentMap::Metadata()->FindMember("mySunSettings");
      VelmType* locFlag = locSettings ? locSettings->FindMember("mySoftShadowsSettings.myEnabledFlag") : nullptr;
      fprintf(stderr, "lighting shown %d tab %d shadow %.6f soft %s; at%s%s%s%s%s%s\n",
              int(UI_IsWindowShown(l)), UI_NotebookGetSelection(l, S),
              locEnvironment ? double(locEnvironment->GetMemberValueFloat("myShadowFactor")) : -99.0,
              locFlag ? VelmType::StripQuotes(locFlag->GetValue()).GetString() : "?",
              locAt(w, CEnvironmentLightingPage::IDC_ADVANCED, 30, 12).c_str(), locTab(1).c_str(), locTab(3).c_str(),
              locAt(l, CEnvironmentAdvancedLightingObjectPage::IDC_SHADOW_FACTOR_EDIT, 30, 12).c_str(),
              locAt(l, CEnvironmentAdvancedLightingSoftShadowsPage::IDC_ENABLED, 8, 12).c_str(),
              locAt(l, ZAVED_HELP_BUTTON_ID, 12, 12).c_str());
    }
    UI_Window myFrame = nullptr;
    CDlgEnvironmentSettingsWindow myWindow;
  };

  class EnvironmentEditorWindowTest : public ZavedHostWindowTest
  {
  protected:
    void TearDown() override
    {
      ZavedHostWindowTest::TearDown();
      if (myMap)
        myMap->Stop();
    }
    // The places of the last report: the four tabs, Advanced Clouds, the
    // two wind edits and the cloud preset list.
    struct Places
    {
      int myTabX[4] = {}, myTabY[4] = {};
      int myAdvancedX = 0, myAdvancedY = 0, myDirectionX = 0, myDirectionY = 0, mySpeedX = 0, mySpeedY = 0;
      int myPresetsX = 0, myPresetsY = 0, myFlareX = 0, myFlareY = 0;
    };
    Places Last()
    {
      Places p;
      const std::string l = LastLine("state ");
      const size_t locAt = l.find("; at ");
      if (locAt != std::string::npos)
        std::sscanf(l.c_str() + locAt, "; at %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", &p.myTabX[0],
                    &p.myTabY[0], &p.myTabX[1], &p.myTabY[1], &p.myTabX[2], &p.myTabY[2], &p.myTabX[3], &p.myTabY[3],
                    &p.myAdvancedX, &p.myAdvancedY, &p.myDirectionX, &p.myDirectionY, &p.mySpeedX, &p.mySpeedY,
                    &p.myPresetsX, &p.myPresetsY, &p.myFlareX, &p.myFlareY);
      return p;
    }
    // Clicks the tab until its page shows (a click can be lost on a loaded machine).
    bool ShowTab(int aPage)
    {
      for (int i = 0; i < 4; ++i)
      {
        const Places p = Last();
        ClickAt(p.myTabX[aPage], p.myTabY[aPage]);
        if (WaitForLastLine("state ", "state page " + std::to_string(aPage) + ";", 5))
          return true;
      }
      return false;
    }
    bool WaitForState(const std::string& aText, int aSeconds = 10)
    {
      return WaitForInLastLine("state ", aText, aSeconds);
    }
    void Type(int anX, int aY, const std::string& aText) { TypeOver(anX, aY, aText); }

    std::unique_ptr<EnvironmentMap> myMap;
  };
}

TEST_F(EnvironmentEditorWindowTest, TabsWindCloudWindowPresetsAndWaterMeshButton)
{
  myMap = std::make_unique<EnvironmentMap>();
  ASSERT_TRUE(myMap->Make());
  VelmType* locClouds = EnvironmentMap::MapData()->FindMember("myCloudsData");
  ASSERT_NE(locClouds, nullptr);
  const struct
  {
    const char* myName;
    ZavedConfig::ScreenImageSource myScreen;
  } locPresets[] = {{"dawn", &locRedScreen}, {"dusk", &locGreenScreen}};
  for (const auto& p : locPresets)
  {
    ZavedConfig::SetScreenImageSource(p.myScreen);
    KC_String locName(p.myName);
    ASSERT_TRUE(ZavedConfig::GetInstance()->SaveTemplate(locName, TEMPLATE_CLOUDS, locClouds,
                                                         EnvironmentMap::Metadata(), true, nullptr));
  }
  ZavedConfig::SetScreenImageSource(nullptr);

  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locSheet = WaitForWindow(CDlgEnvironmentSettings::CAPTION, 30);
  ASSERT_FALSE(locSheet.empty()) << Output();
  ASSERT_TRUE(WaitForLastLine("state ", "state page 0; tabs Lighting|Atmosphere|PostFX|Water; clouds 0; flare 0; regen 1;", 30))
    << Output();
  ASSERT_TRUE(WaitForLastLine("presets ", "presets sel 2 ", 10)) << Output();
  // Every tab shows its page.
  for (int locPage : {1, 2, 3, 1})
  {
    const bool locShown = ShowTab(locPage);
    if (!locShown)
      ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window root " + testing::TempDir() +
                    "environment_tabs.png");
    ASSERT_TRUE(locShown) << "tab " << locPage << "\n" << Output();
  }

  // Wind typed: direction 90, speed 5 is the vector (5, 0, 0).
  Places p = Last();
  Type(p.myDirectionX, p.myDirectionY, "90");
  ASSERT_TRUE(WaitForState("dir '90'")) << Output();
  Type(p.mySpeedX, p.mySpeedY, "5");
  ASSERT_TRUE(WaitForState("speed '5'")) << Output();
  double x = 0, y = 0, z = 0;
  const std::string l = LastLine("state ");
  ASSERT_EQ(std::sscanf(l.c_str() + l.find("wind "), "wind %lf %lf %lf", &x, &y, &z), 3) << l;
  EXPECT_NEAR(x, 5.0, 1e-5) << l;
  EXPECT_NEAR(y, 0.0, 1e-5) << l;
  EXPECT_NEAR(z, 0.0, 1e-5) << l;

  // "Advanced Clouds" and "Advanced Sun Flare" hide with their tab and come back with it.
  for (int i = 0; i < 3 && !WaitForState("clouds 1", i ? 5 : 0); ++i)
    ClickAt(p.myAdvancedX, p.myAdvancedY);
  ASSERT_TRUE(WaitForState("clouds 1; flare 0;")) << Output();
  for (int i = 0; i < 3 && !WaitForState("flare 1", i ? 5 : 0); ++i)
    ClickAt(p.myFlareX, p.myFlareY);
  ASSERT_TRUE(WaitForState("clouds 1; flare 1;")) << Output();
  ASSERT_TRUE(ShowTab(2)) << Output();
  EXPECT_TRUE(WaitForState("clouds 0; flare 0;")) << Output();
  ASSERT_TRUE(ShowTab(1)) << Output();
  EXPECT_TRUE(WaitForState("clouds 1; flare 1;")) << Output();

  // The cloud preset list shows each preset's thumbnail: the wheel over it
  // picks the one above (the map takes it), whose picture the box shows.
  p = Last();
  const struct
  {
    const char* myState;
    const char* myName;
  } locShown[] = {{"presets sel 1 template dusk", "dusk"}, {"presets sel 0 template dawn", "dawn"}};
  for (const auto& s : locShown)
  {
    const std::string locShot = testing::TempDir() + "environment_preset.xwd";
    const std::string locPng = testing::TempDir() + "environment_preset_" + s.myName + ".png";
    // The thumbnail as saved, one colour throughout, which Pillow reads.
    const std::string locThumbnail = std::filesystem::absolute(std::string(
      ZavedConfig::GetInstance()->GetTemplateThumbnailPath(TEMPLATE_CLOUDS, s.myName).GetString())).string();
    ASSERT_TRUE(std::filesystem::exists(locThumbnail)) << locThumbnail;
    for (int i = 0; i < 3 && !WaitForLastLine("presets ", s.myState, i ? 4 : 0); ++i)
      Xdo("mousemove --sync " + std::to_string(p.myPresetsX) + " " + std::to_string(p.myPresetsY) + " click 4");
    ASSERT_TRUE(WaitForLastLine("presets ", s.myState, 5)) << Output();
    // The pointer away: the toolkit brightens a picture under it.
    Xdo("mousemove --sync 900 740");
    std::string locFound;
    int locStatus = -1;
    for (int i = 0; i < 10 && locStatus != 0; ++i)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwd -root -silent -out " + locShot);
      locFound = ZavRunCommand("/usr/bin/python3 '" +
                                 (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "preset_shot.py").string() +
                                 "' " + locShot + " " + locPng + " '" + locThumbnail + "' 2>&1",
                               &locStatus);
    }
    EXPECT_EQ(locStatus, 0) << s.myState << ": " << locFound;
  }

  // The water menu's "Gizmo" disables "Regenerate Water Mesh"; "Final Mesh" enables it.
  ASSERT_TRUE(ShowTab(3)) << Output();
  const std::string locFrame = WaitForWindow("Environment Host", 10);
  ASSERT_FALSE(locFrame.empty());
  for (int i = 0; i < 3 && !WaitForState("regen 0", i ? 4 : 0); ++i)
    Key(locFrame, "alt+w g");
  EXPECT_TRUE(WaitForState("regen 0")) << Output();
  for (int i = 0; i < 3 && !WaitForState("regen 1", i ? 4 : 0); ++i)
    Key(locFrame, "alt+w f");
  EXPECT_TRUE(WaitForState("regen 1")) << Output();
}

// "Advanced Lighting" opens its window over the Lighting page (its "?"
// opens topic 203); a shadow
// factor typed on its Object tab is the map's "myShadowFactor" and "Enable
// soft shadows" on its Soft Shadows tab writes "TRUE" into the sun
// settings; the window hides with the Lighting tab and comes back with it.
TEST_F(EnvironmentEditorWindowTest, AdvancedLightingWindowEditsTheMap)
{
  myMap = std::make_unique<EnvironmentMap>();
  ASSERT_TRUE(myMap->Make());
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow(CDlgEnvironmentSettings::CAPTION, 30).empty()) << Output();
  ASSERT_TRUE(WaitForLastLine("lighting ", "lighting shown 0 tab 0 shadow 0.500000 soft FALSE;", 30)) << Output();
  int p[12] = {};
  auto locPlaces = [this, &p]() { return PlacesAfterAt("lighting ", p, 12); };
  auto locWait = [this](const std::string& aText, int aSeconds) {
    return WaitForInLastLine("lighting ", aText, aSeconds);
  };
  ASSERT_TRUE(locPlaces()) << Output();
  for (int i = 0; i < 3 && !locWait("lighting shown 1", i ? 5 : 0); ++i)
    ClickAt(p[0], p[1]);
  ASSERT_TRUE(locWait("lighting shown 1 tab 0", 10)) << Output();
  // Its "?" opens the advanced lighting topic of the manual.
  for (int i = 0; i < 3 && !WaitForOutput("help 203", i ? 5 : 0); ++i)
  {
    ASSERT_TRUE(locPlaces());
    ClickAt(p[10], p[11]);
  }
  EXPECT_TRUE(WaitForOutput("help 203", 5)) << Output();

  // The Object tab; the shadow factor typed (range 0 to 1).
  for (int i = 0; i < 4 && !locWait("tab 1", i ? 5 : 0); ++i)
  {
    ASSERT_TRUE(locPlaces());
    ClickAt(p[2], p[3]);
  }
  ASSERT_TRUE(locWait("tab 1", 5)) << Output();
  ASSERT_TRUE(locPlaces());
  Type(p[6], p[7], "0.25");
  EXPECT_TRUE(locWait("shadow 0.250000", 10)) << Output();

  // The Soft Shadows tab; its enable box checked.
  for (int i = 0; i < 4 && !locWait("tab 3", i ? 5 : 0); ++i)
  {
    ASSERT_TRUE(locPlaces());
    ClickAt(p[4], p[5]);
  }
  ASSERT_TRUE(locWait("tab 3", 5)) << Output();
  ASSERT_TRUE(locPlaces());
  ClickAt(p[8], p[9]);
  EXPECT_TRUE(locWait("soft TRUE;", 10)) << Output();

  // It hides with the Lighting tab and comes back with it.
  ASSERT_TRUE(WaitForLastLine("state ", "state page 0;", 5)) << Output();
  ASSERT_TRUE(ShowTab(1)) << Output();
  EXPECT_TRUE(locWait("lighting shown 0", 10)) << Output();
  ASSERT_TRUE(ShowTab(0)) << Output();
  EXPECT_TRUE(locWait("lighting shown 1", 10)) << Output();
}

// "Advanced Water" opens its window over the Water page; a specular
// exponent typed on its Surface tab reaches the map's "mySpecExponent" and
// the live water at once, and a foam depth offset typed on its Foam tab
// (whose ids the Surface tab also uses) the map's "myFoamDepthOffset".
TEST_F(EnvironmentEditorWindowTest, AdvancedWaterWindowEditsTheMapAndTheLiveWater)
{
  myMap = std::make_unique<EnvironmentMap>();
  ASSERT_TRUE(myMap->Make());
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow(CDlgEnvironmentSettings::CAPTION, 30).empty()) << Output();
  ASSERT_TRUE(WaitForLastLine("water ", "water shown 0 tab 0 spec 100.000000 live 100.000000 foam 0.500000;", 30))
    << Output();
  ASSERT_TRUE(WaitForLastLine("state ", "state page 0;", 10)) << Output();
  ASSERT_TRUE(ShowTab(3)) << Output();
  int p[10] = {};
  for (int i = 0; i < 3 && !WaitForInLastLine("water ", "water shown 1", i ? 5 : 0); ++i)
  {
    ASSERT_TRUE(PlacesAfterAt("water ", p, 8)) << Output();
    ClickAt(p[0], p[1]);
  }
  ASSERT_TRUE(WaitForInLastLine("water ", "water shown 1 tab 0", 10)) << Output();
  ASSERT_TRUE(PlacesAfterAt("water ", p, 8));
  Type(p[4], p[5], "250");
  EXPECT_TRUE(WaitForInLastLine("water ", "spec 250.000000 live 250.000000", 10)) << Output();

  for (int i = 0; i < 4 && !WaitForInLastLine("water ", "tab 1", i ? 5 : 0); ++i)
  {
    ASSERT_TRUE(PlacesAfterAt("water ", p, 8));
    ClickAt(p[2], p[3]);
  }
  ASSERT_TRUE(WaitForInLastLine("water ", "tab 1", 5)) << Output();
  ASSERT_TRUE(PlacesAfterAt("water ", p, 8));
  Type(p[6], p[7], "0.75");
  EXPECT_TRUE(WaitForInLastLine("water ", "foam 0.750000", 10)) << Output();
  // The Surface tab's values stay as they were.
  EXPECT_TRUE(WaitForInLastLine("water ", "spec 250.000000 live 250.000000", 1)) << Output();

  // It hides with the Water tab and comes back with it.
  ASSERT_TRUE(ShowTab(0)) << Output();
  EXPECT_TRUE(WaitForInLastLine("water ", "water shown 0", 10)) << Output();
  ASSERT_TRUE(ShowTab(3)) << Output();
  EXPECT_TRUE(WaitForInLastLine("water ", "water shown 1", 10)) << Output();
}

// "Advanced Bloom" opens its window over the PostFX page; "Add new" makes a
// setup that its list, the map's "myBloomSetup" and the page's list all
// show, and an alpha typed is the new phase's "myAlpha".
TEST_F(EnvironmentEditorWindowTest, BloomEditorWindowAddsASetupAndEditsItsPhase)
{
  myMap = std::make_unique<EnvironmentMap>();
  ASSERT_TRUE(myMap->Make());
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow(CDlgEnvironmentSettings::CAPTION, 30).empty()) << Output();
  ASSERT_TRUE(WaitForLastLine("bloom ", "bloom shown 0 setups 0 sel -1 alpha -99.000000", 30)) << Output();
  ASSERT_TRUE(WaitForLastLine("state ", "state page 0;", 10)) << Output();
  ASSERT_TRUE(ShowTab(2)) << Output();
  int p[10] = {};
  for (int i = 0; i < 3 && !WaitForInLastLine("bloom ", "bloom shown 1", i ? 5 : 0); ++i)
  {
    ASSERT_TRUE(PlacesAfterAt("bloom ", p, 6)) << Output();
    ClickAt(p[0], p[1]);
  }
  ASSERT_TRUE(WaitForInLastLine("bloom ", "bloom shown 1", 10)) << Output();
  ASSERT_TRUE(PlacesAfterAt("bloom ", p, 6));
  for (int i = 0; i < 3 && !WaitForInLastLine("bloom ", "setups 1 sel 0", i ? 5 : 0); ++i)
    ClickAt(p[2], p[3]);
  ASSERT_TRUE(WaitForInLastLine("bloom ", "setups 1 sel 0 alpha", 10)) << Output();
  // The new setup is the map's and the page's, under the name the list shows.
  {
    const std::string l = LastLine("bloom ");
    char locMap[128] = {}, locShown[128] = {};
    int locPage = -1;
    ASSERT_EQ(std::sscanf(l.c_str() + l.find(" map '"), " map '%127[^']' page %d '%127[^']'", locMap, &locPage, locShown), 3)
      << l;
    EXPECT_STREQ(locMap, locShown) << l;
    EXPECT_EQ(locPage, 1) << l;
    EXPECT_EQ(std::string(locShown).rfind("bloomSetup", 0), 0u) << l;
  }
  ASSERT_TRUE(PlacesAfterAt("bloom ", p, 6));
  Type(p[4], p[5], "0.5");
  EXPECT_TRUE(WaitForInLastLine("bloom ", "alpha 0.500000", 10)) << Output();
  // It hides with the PostFX tab.
  ASSERT_TRUE(ShowTab(0)) << Output();
  EXPECT_TRUE(WaitForInLastLine("bloom ", "bloom shown 0", 10)) << Output();
}

// On a map without flare setups the Advanced Sun Flare list holds only
// "<New Setup...>"; choosing it makes the first setup in the flare list,
// which the list then shows chosen before "<New Setup...>".
TEST_F(EnvironmentEditorWindowTest, SunFlareWindowListsNewSetupAndMakesTheFirstSetup)
{
  myMap = std::make_unique<EnvironmentMap>();
  ASSERT_TRUE(myMap->Make());
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow(CDlgEnvironmentSettings::CAPTION, 30).empty()) << Output();
  ASSERT_TRUE(WaitForLastLine("flare ", "flare entries 1 items 1 sel -1", 30)) << Output();
  ASSERT_TRUE(WaitForLastLine("state ", "state page 0;", 10)) << Output();
  ASSERT_TRUE(ShowTab(1)) << Output();
  for (int i = 0; i < 3 && !WaitForState("flare 1", i ? 5 : 0); ++i)
    ClickAt(Last().myFlareX, Last().myFlareY);
  ASSERT_TRUE(WaitForState("flare 1")) << Output();
  int p[10] = {};
  // The list opened and its one item, "<New Setup...>", picked with the keys.
  for (int i = 0; i < 3 && !WaitForInLastLine("flare ", "setups 1", i ? 4 : 0); ++i)
  {
    ASSERT_TRUE(PlacesAfterAt("flare ", p, 2)) << Output();
    ClickAt(p[0], p[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Xdo("key --delay 100 Down Return");
  }
  EXPECT_TRUE(WaitForInLastLine("flare ", "flare entries 2 items 2 sel 0 text '", 10)) << Output();
  EXPECT_TRUE(WaitForInLastLine("flare ", "setups 1 preset", 1)) << Output();

  // "Save Preset" asks for the name under its own caption; the name given
  // becomes the map's sun flare preset, in lower case.
  std::string locAsk;
  for (int i = 0; i < 3 && locAsk.empty(); ++i)
  {
    ASSERT_TRUE(PlacesAfterAt("flare ", p, 4)) << Output();
    ClickAt(p[2], p[3]);
    locAsk = WaitForWindow("Save Sun Flare Preset As", 5);
  }
  ASSERT_FALSE(locAsk.empty()) << Output();
  Xdo("windowactivate --sync " + locAsk);
  Xdo("type --delay 50 Glow");
  Key(locAsk, "Return");
  EXPECT_TRUE(WaitForInLastLine("flare ", "preset 'glow'", 10)) << Output();
}

// "Recalc Shadow map" on the Ground tab of Advanced Lighting: the play area's
// map, then the surround's, made behind the "Operation Progress" box; then
// the "Generate shadowmap" box tells the time taken and closes with Return.
TEST_F(EnvironmentEditorWindowTest, RecalcShadowMapMakesBothMapsBehindTheProgressBoxThenTellsTheTime)
{
  myMap = std::make_unique<EnvironmentMap>();
  ASSERT_TRUE(myMap->Make());
  // Shadows "Full": the button is usable.
  VelmType* locDetail = EnvironmentMap::Metadata()->FindMember("mySunSettings.myShadowDetail");
  ASSERT_NE(locDetail, nullptr);
  ASSERT_TRUE(locDetail->SetValueInt(1));
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow(CDlgEnvironmentSettings::CAPTION, 30).empty()) << Output();
  ASSERT_TRUE(WaitForLastLine("lighting ", "lighting shown 0 tab 0", 30)) << Output();
  int p[12] = {};
  for (int i = 0; i < 3 && !WaitForInLastLine("lighting ", "lighting shown 1", i ? 5 : 0); ++i)
  {
    ASSERT_TRUE(PlacesAfterAt("lighting ", p, 12)) << Output();
    ClickAt(p[0], p[1]);
  }
  ASSERT_TRUE(WaitForInLastLine("lighting ", "lighting shown 1 tab 0", 10)) << Output();
  ASSERT_TRUE(WaitForLastLine("ground ", "ground recalc 1;", 10)) << Output();
  int r[2] = {};
  ASSERT_TRUE(PlacesAfterAt("ground ", r, 2)) << Output();
  std::string locBox;
  bool locProgressSeen = false;
  for (int i = 0; i < 3 && locBox.empty(); ++i)
  {
    ClickAt(r[0], r[1]);
    locProgressSeen = locProgressSeen || !WaitForWindow("Operation Progress", 2).empty();
    locBox = WaitForWindow("Generate shadowmap", 10);
  }
  ASSERT_FALSE(locBox.empty()) << Output();
  EXPECT_TRUE(locProgressSeen) << Output();
  const std::string locText = Output();
  const size_t locPlayfield = locText.find("shadow map made playfield");
  const size_t locSurround = locText.find("shadow map made surround");
  ASSERT_NE(locPlayfield, std::string::npos) << locText;
  ASSERT_NE(locSurround, std::string::npos) << locText;
  EXPECT_LT(locPlayfield, locSurround);
  // One run only: each map once.
  EXPECT_EQ(locText.find("shadow map made playfield", locPlayfield + 1), std::string::npos) << locText;
  Key(locBox, "Return");
  for (int i = 0; i < 50 && !WaitForWindow("Generate shadowmap", 0).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(WaitForWindow("Generate shadowmap", 0).empty());
  EXPECT_TRUE(WaitForLastLine("ground ", "ground recalc 1;", 10)) << Output();
}

namespace
{
  // The advanced windows and the Advanced Mood window, with the editor's
  // placement store: run 1 puts them at places of its own and shows them,
  // reports where they stand, and closes them; run 2 opens them again,
  // shows them and reports where they stand.
  class PlacementHost : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    explicit PlacementHost(const std::string& aFolder) : myFolder(aFolder) {}
    bool OnStart() override
    {
      OS_RegistryStore::SetFolder((myFolder + "/registry").c_str());
      ZavedPersistor::Create("SOFTWARE\\Korvane\\ZAVEd");
      myFrame = UI_CreateFrame("Placement Host", 300, 120, this);
      UI_ShowWindow(myFrame, true);
      UI_SetWindowRect(myFrame, 700, 640, -1, -1);
      Open(1);
      return true;
    }
    int OnExit() override { return 0; }
    void Open(int aRun)
    {
      myEnvironment = std::make_unique<CDlgEnvironmentSettingsWindow>();
      myMood = std::make_unique<CDlgModelessMoodVariableEditorWindow>();
      if (!myEnvironment->Create(myFrame) || !myMood->Create(myFrame))
      {
        fprintf(stderr, "run %d windows not made\n", aRun);
        return;
      }
      const UI_Window locWindows[] = {
        myEnvironment->GetCloudWindow().GetWindow(), myEnvironment->GetSunFlareWindow().GetWindow(),
        myEnvironment->GetLightingWindow().GetWindow(), myEnvironment->GetWaterWindow().GetWindow(),
        myEnvironment->GetBloomWindow().GetWindow(), myMood->GetWindow()};
      for (size_t i = 0; i < std::size(locWindows); ++i)
      {
        if (aRun == 1)
          UI_SetWindowRect(locWindows[i], 40 + 23 * int(i), 30 + 17 * int(i), -1, -1);
        UI_ShowWindow(locWindows[i], true);
      }
      std::thread([this, aRun]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        UI_InvokeLater([this, aRun]() { Report(aRun); });
      }).detach();
    }
    void Report(int aRun)
    {
      const UI_Window locWindows[] = {
        myEnvironment->GetCloudWindow().GetWindow(), myEnvironment->GetSunFlareWindow().GetWindow(),
        myEnvironment->GetLightingWindow().GetWindow(), myEnvironment->GetWaterWindow().GetWindow(),
        myEnvironment->GetBloomWindow().GetWindow(), myMood->GetWindow()};
      std::string locPlaces;
      for (UI_Window w : locWindows)
      {
        int x = 0, y = 0, locWidth = 0, locHeight = 0;
        UI_GetWindowRect(w, &x, &y, &locWidth, &locHeight);
        locPlaces += " " + std::to_string(x) + " " + std::to_string(y);
      }
      fprintf(stderr, "run %d; at%s\n", aRun, locPlaces.c_str());
      // Closed: each window writes where it stands.
      myMood.reset();
      myEnvironment.reset();
      if (aRun == 1)
      {
        Open(2);
        return;
      }
      ZavedPersistor::Destroy();
      fprintf(stderr, "placements done\n");
    }
    std::string myFolder;
    UI_Window myFrame = nullptr;
    std::unique_ptr<CDlgEnvironmentSettingsWindow> myEnvironment;
    std::unique_ptr<CDlgModelessMoodVariableEditorWindow> myMood;
  };
}

TEST_F(EnvironmentEditorWindowTest, TheAdvancedAndMoodWindowsOpenWhereTheyWereLeft)
{
  myMap = std::make_unique<EnvironmentMap>();
  ASSERT_TRUE(myMap->Make());
  static PlacementHost* ourHost = nullptr;
  ourHost = new PlacementHost(std::filesystem::current_path().string());
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_TRUE(WaitForOutput("placements done", 60)) << Output();
  int locFirst[12] = {}, locSecond[12] = {};
  const std::string locText = Output();
  const size_t locRun1 = locText.find("run 1; at ");
  const size_t locRun2 = locText.find("run 2; at ");
  ASSERT_NE(locRun1, std::string::npos) << locText;
  ASSERT_NE(locRun2, std::string::npos) << locText;
  std::istringstream locIn1(locText.substr(locRun1 + 10)), locIn2(locText.substr(locRun2 + 10));
  for (int i = 0; i < 12; ++i)
  {
    ASSERT_TRUE(locIn1 >> locFirst[i]) << locText;
    ASSERT_TRUE(locIn2 >> locSecond[i]) << locText;
  }
  const char* const locNames[] = {"cloud", "sun flare", "lighting", "water", "bloom", "mood"};
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_EQ(locSecond[2 * i], locFirst[2 * i]) << locNames[i] << "\n" << locText;
    EXPECT_EQ(locSecond[2 * i + 1], locFirst[2 * i + 1]) << locNames[i] << "\n" << locText;
  }
  // The windows stood apart, each at a place of its own.
  for (int i = 1; i < 6; ++i)
    EXPECT_NE(locFirst[2 * i] * 10000 + locFirst[2 * i + 1], locFirst[0] * 10000 + locFirst[1]) << locText;
  const std::string locStore = ZavReadFile("registry/current_user.txt");
  for (const char* locName : {"EnvironmentAdvancedCloudDlgPosX", "EnvironmentAdvancedSunFlarePosX",
                              "AdvancedLightingEnvironmentDlgPosX", "AdvancedWaterEnvironmentDlgPosX",
                              "BloomEditorDlgPosX", "MoodVariableEditorDialogPosX"})
    EXPECT_NE(locStore.find(locName), std::string::npos) << locName << "\n" << locStore;
}

namespace
{
  // The editor's own main frame with its menus and its environment editor:
  // reports whether "Regenerate Water Mesh" is usable and which item of
  // View > Water Mesh is checked.
  class MainFrameHost : public UI_AppHooks
  {
  public:
    bool OnStart() override
    {
      OS_RegistryStore::SetFolder((std::filesystem::current_path() / "registry").string().c_str());
      myMain = new CMainFrame;
      if (!myMain->OnCreate())
        return false;
      UI_ShowWindow(myMain->GetWindow(), true);
      // The water as its final mesh, as a fresh editor starts it.
      myMain->SetMenuCheck(ID_FINAL_MESH, true);
      if (!myMain->CreateEnvironmentEditor())
        return false;
      myMain->GetEnvironmentEditor()->Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() {
        UI_Window w = myMain->GetEnvironmentEditor()->GetWindow();
        fprintf(stderr, "main regen %d; gizmo %d final %d;\n",
                int(UI_IsControlEnabled(w, CEnvironmentWaterPage::IDC_REGENERATE_MESH)),
                int(UI_FrameIsMenuItemChecked(myMain->GetWindow(), ID_GIZMO)),
                int(UI_FrameIsMenuItemChecked(myMain->GetWindow(), ID_FINAL_MESH)));
      });
      return true;
    }
    int OnExit() override { return 0; }
    CMainFrame* myMain = nullptr;
  };
}

// View > Water Mesh > "Gizmo" of the main frame's own menu, chosen with the
// keyboard, disables the environment editor's "Regenerate Water Mesh";
// "Final Mesh" enables it again.
TEST_F(EnvironmentEditorWindowTest, TheMainFramesWaterMeshMenuSwitchesMeshRegeneration)
{
  myMap = std::make_unique<EnvironmentMap>();
  ASSERT_TRUE(myMap->Make());
  static MainFrameHost* ourHost = new MainFrameHost;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locFrame = WaitForWindow("Untitled - ZAVEd", 30);
  ASSERT_FALSE(locFrame.empty()) << Output();
  ASSERT_TRUE(WaitForLastLine("main ", "main regen 1; gizmo 0 final 1;", 30)) << Output();
  // "Water Mesh" is the View menu's third item from the end, "Gizmo" the
  // first of its submenu, "Final Mesh" the second.
  const struct
  {
    const char* myKeys;
    const char* myState;
  } locChoices[] = {
    {"alt+v End Up Up Right Return", "main regen 0; gizmo 1 final 0;"},
    {"alt+v End Up Up Right Down Return", "main regen 1; gizmo 0 final 1;"},
  };
  for (const auto& c : locChoices)
  {
    for (int i = 0; i < 3 && !WaitForLastLine("main ", c.myState, i ? 4 : 0); ++i)
    {
      Key(locFrame, "Escape Escape");
      Key(locFrame, c.myKeys);
    }
    EXPECT_TRUE(WaitForLastLine("main ", c.myState, 1)) << c.myKeys << "\n" << Output();
  }
}

namespace
{
  // The environment editor and the Advanced Mood window with the editor's
  // placement store, whose folder turns into a file before they close: each
  // window's place cannot be written. Says "closing", then what was logged.
  class LostStoreHost : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myFolder = (std::filesystem::current_path() / "lost_registry").string();
      OS_RegistryStore::SetFolder(myFolder.c_str());
      ZavedPersistor::Create("SOFTWARE\\Korvane\\ZAVEd");
      myFrame = UI_CreateFrame("Lost Store Host", 300, 120, this);
      UI_ShowWindow(myFrame, true);
      myEnvironment = std::make_unique<CDlgEnvironmentSettingsWindow>();
      myMood = std::make_unique<CDlgModelessMoodVariableEditorWindow>();
      if (!myEnvironment->Create(myFrame) || !myMood->Create(myFrame))
        return false;
      std::thread([this]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        UI_InvokeLater([this]() { Close(); });
      }).detach();
      return true;
    }
    int OnExit() override { return 0; }
    void Close()
    {
      std::error_code locError;
      std::filesystem::remove_all(myFolder, locError);
      std::ofstream(myFolder) << "no folder";
      OS_RegistryStore::Forget();
      fprintf(stderr, "closing\n");
      ZavDebugCapture locLog;
      myMood.reset();
      myEnvironment.reset();
      for (const std::string& l : locLog.Errors())
        fprintf(stderr, "logged %s\n", l.c_str());
      fprintf(stderr, "closed\n");
    }
    std::string myFolder;
    UI_Window myFrame = nullptr;
    std::unique_ptr<CDlgEnvironmentSettingsWindow> myEnvironment;
    std::unique_ptr<CDlgModelessMoodVariableEditorWindow> myMood;
  };
}

// A place that cannot be written is no silent loss: each window that fails
// to write its place says so in a "Warning!" box, in its own words.
TEST_F(EnvironmentEditorWindowTest, AWindowWhosePlaceCannotBeWrittenWarns)
{
  myMap = std::make_unique<EnvironmentMap>();
  ASSERT_TRUE(myMap->Make());
  static LostStoreHost* ourHost = new LostStoreHost;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_TRUE(WaitForOutput("closing", 60)) << Output();
  int locBoxes = 0;
  for (int i = 0; i < 40 && Output().find("closed\n") == std::string::npos; ++i)
  {
    const std::string locBox = WaitForWindow("Warning!", 1);
    if (locBox.empty())
      continue;
    ++locBoxes;
    Key(locBox, "Return");
    for (int j = 0; j < 20 && WaitForWindow("Warning!", 0) == locBox; ++j)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(WaitForOutput("closed", 5)) << Output();
  const std::string locText = Output();
  for (const char* locWarning :
       {"logged Failed to persist CDlgBloomEditor\n", "logged Failed to persist CDlgEnvironmentAdvancedCloud\n",
        "logged Failed to persist CDlgEnvironmentAdvancedSunFlare\n",
        "logged Failed to persist CDlgEnvironmentAdvancedWater\n",
        "logged Failed to persist CDlgEnvironmentAdvancedLightingSheet\n",
        "logged Failed to persist MoodVariableEditorDialog\n"})
    EXPECT_NE(locText.find(locWarning), std::string::npos) << locWarning << "\n" << locText;
  // One box a failure (the environment editor's own place included).
  EXPECT_EQ(locBoxes, 7) << locText;
}
