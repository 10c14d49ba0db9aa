// The map overview in a picture control on an X server of the test's own:
// the screen shows exactly the picture the viewer made (the viewer's image
// written by the host, the screenshot read by Pillow), and a drag of the
// pointer from column 1, row 6 to column 3, row 4 selects columns 1..3 and
// rows 1..3 from the bottom, shown with the grid's selection in the picture.
#include "cmapviewercontrol.h"

#include "kc_image.h"
#include "ui_invoke.h"
#include "../shell/zaved_host_fixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{
  const int ID_VIEW = 20;

  // The picture as a binary PPM, for Pillow.
  void locWritePpm(const KC_Image& anImage, const std::string& aFile)
  {
    std::ofstream locOut(aFile, std::ios::binary);
    locOut << "P6\n" << anImage.GetWidth() << " " << anImage.GetHeight() << "\n255\n";
    for (unsigned y = 0; y < anImage.GetHeight(); ++y)
      for (unsigned x = 0; x < anImage.GetWidth(); ++x)
      {
        KC_ImageColor c;
        anImage.GetPixelColor(x, y, c);
        locOut.put(char(c.r)).put(char(c.g)).put(char(c.b));
      }
  }

  class Host : public UI_AppHooks, public UI_ToolWindowHooks
  {
  public:
    explicit Host(const std::string& aFolder) : myFolder(aFolder), myControl(myViewer) {}
    bool OnStart() override
    {
      myWindow = UI_CreateToolWindow(nullptr, "Overview Host", 272, 272, UI_TOOL_CAPTION, this);
      if (!myControl.Create(myWindow, ID_VIEW, 8, 8, 256, 256))
        return false;
      // A slope from the west, below the water in its lower part.
      std::vector<uint16_t> locSamples(513 * 513);
      for (int y = 0; y < 513; ++y)
        for (int x = 0; x < 513; ++x)
          locSamples[size_t(y) * 513 + size_t(x)] = uint16_t(x * 60 + y * 20);
      myViewer.myShowMessage = [](const char* aText, const char*) { fprintf(stderr, "box %s\n", aText); };
      if (!myViewer.SetHeights(locSamples.data(), 60.0f, 20, 60, 200))
        return false;
      myViewer.Redraw();
      myControl.Show();
      UI_ShowWindow(myWindow, true);
      // Saved once the window manager has placed the window.
      std::thread([this]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        UI_InvokeLater([this]() { Save("start"); });
      }).detach();
      return true;
    }
    int OnExit() override { return 0; }
    void Save(const char* aName)
    {
      locWritePpm(*myViewer.GetPicture(), myFolder + "/" + aName + ".ppm");
      int x = 0, y = 0;
      UI_GetControlScreenPos(myWindow, ID_VIEW, &x, &y);
      fprintf(stderr, "saved %s at %d %d\n", aName, x, y);
    }
    void OnPictureMouse(int aControlId, int anEvent, int anX, int aY, int someModifiers) override
    {
      myControl.OnPictureMouse(aControlId, anEvent, anX, aY, someModifiers);
      if (anEvent == UI_MOUSE_MOVE && myViewer.IsDragging())
      {
        const int(&r)[4] = myViewer.GetDragRectangle();
        fprintf(stderr, "drag %d %d %d %d\n", r[0], r[1], r[2], r[3]);
        Save("drag");
      }
    }
    std::string myFolder;
    CMapViewer myViewer;
    CMapViewerControl myControl;
    UI_Window myWindow = nullptr;
  };

  class MapViewerWindowTest : public ZavedHostWindowTest
  {
  protected:
    // The pixels of the control's area that differ from the saved picture.
    std::string Compare(const std::string& aWindow, const std::string& aName, int anX, int aY)
    {
      const std::string locShot = myDir.File("shot.png");
      ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/import -window root " + locShot);
      const std::string locScript =
        "import sys; from PIL import Image; s = Image.open(sys.argv[1]).convert('RGB'); "
        "p = Image.open(sys.argv[2]).convert('RGB'); x, y = int(sys.argv[3]), int(sys.argv[4]); "
        "print('size', p.size[0], p.size[1], 'differ', sum(1 for i in range(p.size[0]) for j in range(p.size[1]) "
        "if s.getpixel((x + i, y + j)) != p.getpixel((i, j))))";
      (void)aWindow;
      return ZavRunCommand("/usr/bin/python3 -c \"" + locScript + "\" " + locShot + " " + myDir.File(aName + ".ppm") +
                           " " + std::to_string(anX) + " " + std::to_string(aY));
    }
    ZavTempDir myDir;
  };
}

TEST_F(MapViewerWindowTest, ShowsTheViewersPictureAndADragSelectsTiles)
{
  static Host* ourHost = nullptr;
  ourHost = new Host(myDir.Path());
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow("Overview Host", 20);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForOutput("saved start at ", 20)) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  int x = 0, y = 0;
  std::istringstream(Output().substr(Output().rfind("saved start at ") + 15)) >> x >> y;
  std::string locResult = Compare(locWindow, "start", x, y);
  EXPECT_NE(locResult.find("size 256 256 differ 0"), std::string::npos) << locResult;

  Xdo("mousemove --sync " + std::to_string(x + 1 * 32 + 5) + " " + std::to_string(y + 6 * 32 + 5) + " mousedown 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Xdo("mousemove --sync " + std::to_string(x + 3 * 32 + 5) + " " + std::to_string(y + 4 * 32 + 5));
  ASSERT_TRUE(WaitForOutput("drag 1 3 3 1", 10)) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  locResult = Compare(locWindow, "drag", x, y);
  EXPECT_NE(locResult.find("size 256 256 differ 0"), std::string::npos) << locResult;
  EXPECT_NE(ZavReadFile(myDir.File("drag.ppm")), ZavReadFile(myDir.File("start.ppm")));
  Xdo("mouseup 1");
}
