// The properties popup's road page on an X server of the test's own, over a
// road of a small road document whose current waypoint has brightness
// 0.125: road event 12 shows the road page with the brightness track bar at
// 13; dragging the thumb moves the track bar but leaves the waypoint alone
// until the thumb is let go, which writes position x 0.01. The road's
// texture image shows in the page's preview, in its colour as Pillow wrote
// it (an xwd shot of the screen).
#include "cobjectpropertieswindow.h"

#include "kc_imagefactory.h"
#include "road.h"
#include "roadeditor.h"
#include "../shell/zaved_host_fixture.h"
#include "../../zavedlib/roads/road_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace roadtest;

namespace
{
  using R = CRoadPropertyPage;
  using W = CObjectPropertiesWindow;

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      RoadEditor* locEditor = RoadEditor::CreateForMetadata(
        myDocs.Metadata({{{{300, 300}, {300, 340, 1.0f, 0.125f}, {300, 380}}, RoadSettings()}}));
      if (!locEditor || locEditor->GetNumRoads() != 1)
        return false;
      myRoad = locEditor->GetRoad(0);
      // A texture image for the preview, when the test gave one.
      if (!myTextureFile.empty())
      {
        if (!KC_ImageFactory::Create())
          return false;
        myRoad->SetFile("myTextureFile", myTextureFile.c_str());
      }
      myRoad->SetHoveredWayPoint(1);
      myRoad->SetSelected(true);
      myFrame = UI_CreateFrame("Road Page Host", 1000, 740, this);
      UI_SetWindowRect(myFrame, 0, 0, 1000, 740);
      if (!myPopup.Create(myFrame))
        return false;
      // As the facade's road event reaches the page and the main frame.
      myPopup.GetRoadPage().Receive(ZE_ROAD_SELECTED, reinterpret_cast<intptr_t>(myRoad));
      myPopup.OnEditorEvent(ZE_ROAD_SELECTED, reinterpret_cast<intptr_t>(myRoad));
      myPopup.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }

    void Report()
    {
      UI_Window w = myPopup.GetWindow();
      int x = 0, y = 0;
      UI_GetControlScreenPos(w, R::IDC_BRIGHTNESS, &x, &y);
      fprintf(stderr, "slider %d %d\nstate shown %d %d; brightness %d; road %g\n", x, y + 14,
              int(UI_IsWindowShown(w)), int(UI_IsControlShown(w, R::IDC_BRIGHTNESS)),
              UI_GetSliderPos(w, R::IDC_BRIGHTNESS), double(myRoad->GetSelectedWayPointBrightness()));
      UI_GetControlScreenPos(w, R::IDC_TEXTURE_PREVIEW, &x, &y);
      fprintf(stderr, "preview %d %d\n", x, y);
      fflush(stderr);
    }

    std::string myTextureFile;

    RoadDocuments myDocs;
    TestMap myMap{5 * 512};
    Road* myRoad = nullptr;
    UI_Window myFrame = nullptr;
    W myPopup;
  };

  class RoadPageWindowTest : public ZavedHostWindowTest
  {
  protected:
    // The track bar's position and the waypoint's brightness of the last state line.
    bool State(int& aPosition, double& aBrightness)
    {
      const std::string l = LastLine("state ");
      return std::sscanf(l.c_str(), "state shown 1 1; brightness %d; road %lf", &aPosition, &aBrightness) == 2;
    }
  };
}

TEST_F(RoadPageWindowTest, TheBrightnessIsWrittenWhenTheThumbIsLetGo)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow(W::CAPTION, 60);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "slider ", 30)) << Output();
  ASSERT_TRUE(WaitForLastLine("state ", "state shown 1 1; brightness 13; road 0.125", 10)) << Output();
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(LastLine("slider ").c_str(), "slider %d %d", &x, &y), 2) << Output();
  int locPosition = 13;
  double locBrightness = 0.0;
  // The thumb held and dragged to the right; a drag that did not take is done again.
  for (int locTry = 0; locTry < 3 && locPosition == 13; ++locTry)
  {
    Xdo("mousemove --sync " + std::to_string(x + 20) + " " + std::to_string(y) + " mousedown 1");
    for (int dx = 40; dx <= 110; dx += 10)
      Xdo("mousemove --sync " + std::to_string(x + dx) + " " + std::to_string(y));
    for (int i = 0; i < 30 && (!State(locPosition, locBrightness) || locPosition == 13); ++i)
      usleep(100000);
    if (locPosition == 13)
      Xdo("mouseup 1");
  }
  ASSERT_NE(locPosition, 13) << Output();
  // Held: the waypoint keeps its brightness.
  EXPECT_DOUBLE_EQ(locBrightness, 0.125) << Output();
  Xdo("mouseup 1");
  bool locWritten = false;
  for (int i = 0; i < 100 && !locWritten; ++i)
  {
    usleep(100000);
    locWritten = State(locPosition, locBrightness) && std::fabs(locBrightness - locPosition * 0.01) < 1e-6;
  }
  EXPECT_TRUE(locWritten) << Output();
  EXPECT_GT(locPosition, 13) << Output();
}

TEST_F(RoadPageWindowTest, TheTexturePreviewShowsTheRoadsImage)
{
  const std::string locDir = testing::TempDir();
  const std::string locImage = locDir + "road_preview.tga";
  int locStatus = -1;
  std::string locOut = ZavRunCommand("/usr/bin/python3 -c \"from PIL import Image; Image.new('RGB', (200, 100), "
                                     "(200, 10, 30)).save('" + locImage + "', format='TGA')\" 2>&1",
                                     &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  static Host* ourHost = new Host;
  ourHost->myTextureFile = locImage;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow(W::CAPTION, 60);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "preview ", 30)) << Output();
  ASSERT_TRUE(WaitForLastLine("state ", "state shown 1 1;", 10)) << Output();
  usleep(500000);
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(LastLine("preview ").c_str(), "preview %d %d", &x, &y), 2) << Output();
  const std::string locXwd = locDir + "road_preview.xwd";
  const std::string locPng = locDir + "road_preview.png";
  ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwd -silent -root -out " + locXwd);
  locOut = ZavRunCommand("/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                           "/editors/zaved2/zaved/view_shot.py png " + locXwd + " " + locPng + " 2>&1",
                         &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  // The middle of the preview (112 x 48 pixels) and a point near its left edge.
  locOut = ZavRunCommand("/usr/bin/python3 -c \"from PIL import Image; import sys; i=Image.open(sys.argv[1])"
                         ".convert('RGB'); x, y = int(sys.argv[2]), int(sys.argv[3]); "
                         "p=[i.getpixel((x + dx, y + dy)) for dx, dy in ((56, 24), (4, 24))]; print(p); "
                         "sys.exit(0 if all(q == (200, 10, 30) for q in p) else 1)\" " +
                           locPng + " " + std::to_string(x) + " " + std::to_string(y) + " 2>&1",
                         &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut << Output();
}
