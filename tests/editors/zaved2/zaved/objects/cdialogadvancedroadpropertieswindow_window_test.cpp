// The "Advanced Road Properties" window on an X server of the test's own,
// over a road of a small road document made current by road event 12: the
// edits show the road (width "12.500000", intensity 0.125 at 13); 2000
// typed into "Width:" and "Apply" store width 1000 (the road's limit) and
// intensity 0.13 and mark the map once, the edit keeping "2000"; "OK"
// writes again, marks again, refills the edit and hides the window. Its six
// 30 x 22 "..." buttons show their dots (an xwd shot, kept as a PNG).
#include "cdialogadvancedroadpropertieswindow.h"

#include "road.h"
#include "roadeditor.h"
#include "../shell/zaved_host_fixture.h"
#include "../../zavedlib/roads/road_fixture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace roadtest;

namespace
{
  using D = CDialogAdvancedRoadProperties;
  using W = CDialogAdvancedRoadPropertiesWindow;

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      RoadSettings locSettings;
      locSettings.myWidth = 12.5f;
      RoadEditor* locEditor =
        RoadEditor::CreateForMetadata(myDocs.Metadata({{{{300, 300}, {300, 340}, {300, 380}}, locSettings}}));
      if (!locEditor || locEditor->GetNumRoads() != 1)
        return false;
      myRoad = locEditor->GetRoad(0);
      myRoad->SetGroundDetailTextureIntensity(0.125f);
      myFrame = UI_CreateFrame("Road Host", 300, 200, this);
      if (!myWindow.Create(myFrame))
        return false;
      myWindow.GetDialog().myMarkModified = [this] { ++myModified; };
      // As the facade's road event does.
      myWindow.GetDialog().Receive(ZE_ROAD_SELECTED, reinterpret_cast<intptr_t>(myRoad));
      UI_SetWindowRect(myWindow.GetWindow(), 40, 40, -1, -1);
      myWindow.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }

    void Report()
    {
      UI_Window w = myWindow.GetWindow();
      int locEnabled = 0;
      for (int locId : D::CONTROL_IDS)
        locEnabled += UI_IsControlEnabled(w, locId) ? 1 : 0;
      fprintf(stderr, "state shown %d; width %s; intensity %d; enabled %d; road %g %g; modified %d\n",
              int(UI_IsWindowShown(w)), UI_GetControlText(w, D::IDC_WIDTH).c_str(),
              UI_GetSliderPos(w, D::IDC_INTENSITY), locEnabled, myRoad ? double(myRoad->GetWidth()) : -1.0,
              myRoad ? double(myRoad->GetGroundDetailTextureIntensity()) : -1.0, myModified);
      for (int locId : {int(D::IDC_WIDTH), int(D::IDC_APPLY), int(D::IDC_OK)})
      {
        int x = 0, y = 0;
        UI_GetControlScreenPos(w, locId, &x, &y);
        fprintf(stderr, "at%d %d %d\n", locId, x + 10, y + 10);
      }
      std::string locButtons = "buttons";
      for (int locId : {int(D::IDC_BROWSE_ROAD), int(D::IDC_BROWSE_VARIATION), int(D::IDC_BROWSE_SPEC),
                        int(D::IDC_BROWSE_NORMAL), int(D::IDC_BROWSE_BRIGHTNESS), int(D::IDC_BROWSE_OPACITY)})
      {
        int x = 0, y = 0;
        UI_GetControlScreenPos(w, locId, &x, &y);
        locButtons += " " + std::to_string(x) + " " + std::to_string(y);
      }
      fprintf(stderr, "%s\n", locButtons.c_str());
      fflush(stderr);
    }

    RoadDocuments myDocs;
    TestMap myMap{5 * 512};
    Road* myRoad = nullptr;
    UI_Window myFrame = nullptr;
    W myWindow;
    int myModified = 0;
  };

  class AdvancedRoadWindowTest : public ZavedHostWindowTest
  {
  };
}

TEST_F(AdvancedRoadWindowTest, ApplyAndOkWriteTheTypedWidthToTheRoad)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow(D::CAPTION, 60);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "at" + std::to_string(D::IDC_WIDTH) + " ", 30)) << Output();
  ASSERT_TRUE(WaitForLastLine("state ",
                              "state shown 1; width 12.500000; intensity 13; enabled 30; road 12.5 0.125; modified 0",
                              10))
    << Output();
  // The width typed over the edit's text; a lost click or key is given again.
  bool locTyped = false;
  for (int locTry = 0; locTry < 3 && !locTyped; ++locTry)
  {
    int x = 0, y = 0;
    ASSERT_TRUE(ControlPlace(D::IDC_WIDTH, x, y)) << Output();
    ClickAt(x, y);
    Xdo("key --delay 50 ctrl+a BackSpace");
    Xdo("type --delay 50 2000");
    locTyped = WaitForLastLine("state ", "state shown 1; width 2000;", 10);
  }
  ASSERT_TRUE(locTyped) << Output();
  EXPECT_TRUE(ClickControlUntil(D::IDC_APPLY,
                                "state shown 1; width 2000; intensity 13; enabled 30; road 1000 0.13; modified 1"))
    << Output();
  // "OK" writes, marks the map and refills the edits from the road; the window goes.
  EXPECT_TRUE(ClickControlUntil(D::IDC_OK,
                                "state shown 0; width 1000.000000; intensity 13; enabled 30; road 1000 0.13; modified 2"))
    << Output();
}

TEST_F(AdvancedRoadWindowTest, TheBrowseButtonsShowTheirDots)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow(D::CAPTION, 60);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "buttons ", 30, 2)) << Output();
  ASSERT_TRUE(WaitForLastLine("state ", "state shown 1; width 12.500000;", 10)) << Output();
  const std::string locPlaces = LastLine("buttons ").substr(8);
  const std::string locDir = testing::TempDir();
  const std::string locCheck = "/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                               "/editors/zaved2/zaved/objects/popup_shot.py dots " + locDir + "advanced_road.xwd " +
                               locDir + "advanced_road.png 30 22 " + locPlaces + " 2>&1";
  // The shot is taken again while the window may still be drawing.
  int locStatus = -1;
  std::string locOut;
  for (int locTry = 0; locTry < 20 && locStatus != 0; ++locTry)
  {
    if (locTry > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwd -silent -root -out " + locDir +
                  "advanced_road.xwd");
    locOut = ZavRunCommand(locCheck, &locStatus);
  }
  EXPECT_EQ(locStatus, 0) << locOut << Output();
}
