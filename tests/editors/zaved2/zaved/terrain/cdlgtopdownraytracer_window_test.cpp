// The top-down ray tracer's window on an X server of the test's own, with no
// map open: the resolution slider pressed to its top end with the End key
// reads "8192x8192"; Generate without a file shows the "Error" box, and the
// window is still there once it is answered.
#include "cdlgtopdownraytracerwindow.h"

#include "../shell/zaved_host_fixture.h"

#include <cstdio>

namespace
{
  using D = CDlgTopDownRaytracer;

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("Raytracer Host", 300, 200, this);
      if (!myWindow.Create(myFrame, "."))
        return false;
      UI_SetWindowRect(myWindow.GetWindow(), 40, 40, -1, -1);
      myWindow.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() {
        UI_Window w = myWindow.GetWindow();
        int qx = 0, qy = 0, gx = 0, gy = 0;
        UI_GetControlScreenPos(w, D::IDC_QUALITY, &qx, &qy);
        UI_GetControlScreenPos(w, D::IDC_GENERATE, &gx, &gy);
        fprintf(stderr, "state quality %d %s; at %d %d generate %d %d\n", UI_GetSliderPos(w, D::IDC_QUALITY),
                UI_GetControlText(w, D::IDC_QUALITY_LABEL).c_str(), qx + 100, qy + 15, gx + 20, gy + 10);
      });
      return true;
    }
    int OnExit() override { return 0; }
    UI_Window myFrame = nullptr;
    CDlgTopDownRaytracerWindow myWindow;
  };

  class RaytracerWindowTest : public ZavedHostWindowTest
  {
  };
}

TEST_F(RaytracerWindowTest, TheResolutionSliderNamesItsSizeAndGenerateWithoutAFileIsRefused)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow("Top Down Raytracer", 20).empty()) << Output();
  ASSERT_TRUE(WaitForOutput("state quality 0 1024x1024;", 20)) << Output();
  const std::string l = LastLine("state ");
  int qx = 0, qy = 0, gx = 0, gy = 0;
  ASSERT_EQ(std::sscanf(l.substr(l.find(" at ")).c_str(), " at %d %d generate %d %d", &qx, &qy, &gx, &gy), 4) << l;
  Xdo("mousemove --sync " + std::to_string(qx) + " " + std::to_string(qy) + " click 1");
  Xdo("key --delay 50 End");
  ASSERT_TRUE(WaitForOutput("state quality 3 8192x8192;", 10)) << Output();
  Xdo("mousemove --sync " + std::to_string(gx) + " " + std::to_string(gy) + " click 1");
  const std::string locBox = WaitForWindow("Error", 10);
  ASSERT_FALSE(locBox.empty()) << Output();
  ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window root " + testing::TempDir() +
                "raytracer_no_file.png");
  Key(locBox, "Return");
  EXPECT_FALSE(WaitForWindow("Top Down Raytracer", 10).empty()) << Output();
}
