// The texture image browser's window on an X server of the test's own: the
// start file's folder listed newest-listed first with the start file picked
// and its size shown, OK enabled; OK ends the run with that file, and a
// double click on the other image ends it with that one (the browser's
// thumbnails checked by Pillow in an xwd shot first).
#include "cdlgtexturebrowserwindow.h"

#include "kc_imagefactory.h"
#include "kf_file.h"
#include "ui_invoke.h"
#include "ui_listcontrols.h"
#include "../shell/zaved_host_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
  using D = CDlgTextureBrowser;

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    explicit Host(const std::string& aFolder) : myFolder(aFolder) {}
    bool OnStart() override
    {
      fs::current_path(myFolder);
      KC_ImageFactory::Create();
      myFrame = UI_CreateFrame("Browser Host", 500, 400, this);
      UI_InvokeLater([this]() { Run(); });
      return true;
    }
    int OnExit() override
    {
      KC_ImageFactory::Destroy();
      return 0;
    }
    void Run()
    {
      CDlgTextureBrowserWindow locWindow("tex/a.tga", myFrame);
      myWindow = &locWindow;
      ZavedHostWindowTest::ReportEvery(300, []() { ourReport(); });
      const int locResult = locWindow.DoModal();
      fprintf(stderr, "result %d file %s\n", locResult, locWindow.GetSelectedFile().GetString());
      myWindow = nullptr;
      UI_DestroyWindow(myFrame);
    }
    static void ourReport();
    void Report()
    {
      if (!myWindow || !myWindow->GetWindow())
        return;
      UI_Window w = myWindow->GetWindow();
      std::string locItems;
      for (int i = 0; i < UI_ListViewGetCount(w, D::IDC_THUMBNAILS); ++i)
        locItems += " " + UI_ListViewGetText(w, D::IDC_THUMBNAILS, i, 0);
      int x = 0, y = 0;
      UI_GetControlScreenPos(w, 1, &x, &y);
      fprintf(stderr, "items%s; picked %d; ok %d at %d %d; info %s\n", locItems.c_str(),
              UI_ListViewGetFirstSelected(w, D::IDC_THUMBNAILS), int(UI_IsControlEnabled(w, 1)), x, y,
              UI_GetControlText(w, D::IDC_IMAGE_INFO).c_str());
      fprintf(stderr, "focus %d\n", UI_GetFocusedControl(w));
      // A point inside OK, for clicking it.
      fprintf(stderr, "pointok %d %d\n", x + 20, y + 10);
      // The middle of b.tga's item, for pointing at it.
      for (int i = 0; i < UI_ListViewGetCount(w, D::IDC_THUMBNAILS); ++i)
      {
        int ix = 0, iy = 0, iw = 0, ih = 0;
        if (UI_ListViewGetText(w, D::IDC_THUMBNAILS, i, 0) == "b.tga" &&
            UI_ListViewGetItemScreenRect(w, D::IDC_THUMBNAILS, i, &ix, &iy, &iw, &ih))
          fprintf(stderr, "pointb %d %d\n", ix + iw / 2, iy + ih / 2);
      }
    }

    std::string myFolder;
    UI_Window myFrame = nullptr;
    CDlgTextureBrowserWindow* myWindow = nullptr;
  };

  Host* ourHost = nullptr;
  void Host::ourReport() { ourHost->Report(); }

  class TextureBrowserWindowTest : public ZavedHostWindowTest
  {
  protected:
    // Two images made by Pillow; the names as the browser shows them
    // (the file layer's order reversed), each after a space.
    std::string MakeImages();
    ZavTempDir myDir;
  };
}

std::string TextureBrowserWindowTest::MakeImages()
{
  fs::create_directories(fs::path(myDir.Path()) / "tex");
  std::ofstream(myDir.File("make.py")) << "from PIL import Image\n"
                                          "Image.new('RGB', (64, 32), (1, 2, 3)).save('" << myDir.File("tex/a.tga")
                                       << "')\nImage.new('RGB', (8, 8), (4, 5, 6)).save('" << myDir.File("tex/b.tga")
                                       << "')\n";
  int locStatus = -1;
  ZavRunCommand("/usr/bin/python3 " + myDir.File("make.py") + " 2>&1", &locStatus);
  EXPECT_EQ(locStatus, 0);
  // What the browser lists, in the file layer's order reversed.
  const fs::path locOld = fs::current_path();
  fs::current_path(myDir.Path());
  KF_File::DirList locList;
  EXPECT_TRUE(KF_File::GetDir("tex", locList));
  fs::current_path(locOld);
  std::string locExpected;
  for (const KF_File::DirList::Entry* e = locList.GetFirst(); e; e = e->myNext)
    locExpected = " " + std::string(e->myName) + locExpected;
  return locExpected;
}

TEST_F(TextureBrowserWindowTest, StartFilePickedAndOkEndsWithIt)
{
  const std::string locExpected = MakeImages();
  ASSERT_FALSE(HasFailure());
  // The start file's row among the two.
  const int locPicked = locExpected.find(" a.tga") == 0 ? 0 : 1;

  // The host of an earlier case goes; the last one stays reachable.
  delete ourHost;
  ourHost = new Host(myDir.Path());
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow(D::CAPTION, 20).empty()) << Output();
  const std::string locState = "items" + locExpected + "; picked " + std::to_string(locPicked) + "; ok 1";
  ASSERT_TRUE(WaitForOutput(locState, 20)) << Output();
  ASSERT_TRUE(WaitForOutput("info 64x32x32bpp - tex/a.tga\n", 5)) << Output();
  // The thumbnails have the keyboard's focus.
  ASSERT_TRUE(WaitForOutput("focus " + std::to_string(D::IDC_THUMBNAILS) + "\n", 5)) << Output();
  // Where OK shows once the window manager has placed the window (a place
  // reported before then is stale, and a click there lands in the list).
  const std::string locWindow = WaitForWindow(D::CAPTION, 20);
  ASSERT_TRUE(WaitForPlaced(locWindow, "pointok ", 20, 2)) << Output();
  // A click the loaded X server lost leaves the browser open: click again.
  bool locEnded = false;
  for (int locTry = 0; locTry < 3 && !locEnded; ++locTry)
  {
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(LastLine("pointok ").c_str(), "pointok %d %d", &x, &y), 2) << Output();
    Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    locEnded = WaitForOutput("result ", 10);
  }
  ASSERT_TRUE(locEnded) << Output();
  EXPECT_NE(Output().find("result 1 file tex/a.tga"), std::string::npos) << Output();
}

TEST_F(TextureBrowserWindowTest, ADoubleClickOnAnImageEndsWithIt)
{
  const std::string locExpected = MakeImages();
  ASSERT_FALSE(HasFailure());
  // The other image than the start file, and its row.
  const int locOther = locExpected.find(" a.tga") == 0 ? 1 : 0;
  // The host of an earlier case goes; the last one stays reachable.
  delete ourHost;
  ourHost = new Host(myDir.Path());
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow(D::CAPTION, 20).empty()) << Output();
  ASSERT_TRUE(WaitForOutput("items" + locExpected + "; picked " + std::to_string(1 - locOther) + "; ok 1", 20))
    << Output();
  // Where b.tga shows once the window manager has placed the window.
  const std::string locWindow = WaitForWindow(D::CAPTION, 20);
  ASSERT_TRUE(WaitForPlaced(locWindow, "pointb ", 20, 2)) << Output();
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(LastLine("pointb ").c_str(), "pointb %d %d", &x, &y), 2) << Output();
  // The browser as the screen shows it (an xwd shot kept as a PNG): b.tga's
  // thumbnail, in its colour (4, 5, 6), stands near its place.
  const std::string locXwd = testing::TempDir() + "texture_browser.xwd";
  const std::string locShot = testing::TempDir() + "texture_browser.png";
  ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwd -silent -root -out " + locXwd);
  int locStatus = -1;
  const std::string locCheck = ZavRunCommand(
    "/usr/bin/python3 " + std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/editors/zaved2/zaved/view_shot.py png " +
      locXwd + " " + locShot + " && /usr/bin/python3 -c \"from PIL import Image; import sys; "
      "i=Image.open(sys.argv[1]).convert('RGB'); x, y = int(sys.argv[2]), int(sys.argv[3]); "
      "c=[p for p in i.crop((x - 80, y - 80, x + 80, y + 80)).getdata() if max(abs(p[k] - (4, 5, 6)[k]) for k in range(3)) <= 3]; "
      "print(i.size, len(c)); sys.exit(0 if len(c) > 16 else 1)\" " +
      locShot + " " + std::to_string(x) + " " + std::to_string(y) + " 2>&1",
    &locStatus);
  EXPECT_EQ(locStatus, 0) << locCheck;
  Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click --repeat 2 --delay 80 1");
  ASSERT_TRUE(WaitForOutput("result ", 10)) << Output();
  EXPECT_NE(Output().find("result 1 file tex/b.tga"), std::string::npos) << Output();
}
