// A map maker's first run on the starter data set: the editor started by the
// run script on a copy of the built set comes up without an error box, a new
// map from the default templates shows lit ground under its sky, a house
// placed from the palette and a road laid with the road preset show where
// they were put, the height brush changes the ground's shading where it
// strokes; a box raised during a long operation stands above the progress
// dialog; a damaged or missing data file is named in the error report and
// the map maker's maps stay as they were. Shots of every step are kept as
// PNG pictures in the build's "screenshots/firstrun" folder.
#include "zaved_window_fixture.h"
#include "edc_settingsmanager.h"
#include "gpu_device.h"
#include "kr_renderd3d10.h"
#include "ui_dialogs.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedhardwarecheck.h"
#include "zavedrender.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  class FirstRunWindowTest : public ZavedWindowTest
  {
  protected:
    FirstRunWindowTest() { myStarterDataFlag = true; }

    // The editor started as the README's command starts it, on the test's
    // copy of the starter set; its output is Output(0).
    int StartThroughTheRunScript()
    {
      setenv("ZAV_ZAVED_PROGRAM", ZAV_ZAVED_PATH, 1);
      const std::string locScript = std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/../scripts/run-zaved.sh";
      const int locPid = Spawn({"/bin/bash", locScript, "--data", myFolder}, Output(0), myFolder);
      unsetenv("ZAV_ZAVED_PROGRAM");
      myEditors.push_back(locPid);
      return locPid;
    }

    // The folder the shots go to (made when missing).
    static std::string ShotFolder()
    {
      const char* locRoot = getenv("ZAV_SCREENSHOT_DIR");
      const std::string locFolder = std::string(locRoot ? locRoot : ".") + "/firstrun";
      std::filesystem::create_directories(locFolder);
      return locFolder;
    }

    // An xwd shot of aWindow ("root": the whole screen) kept as ShotFolder()/aName.png; its path, "" (reported) when none came.
    std::string Shoot(const std::string& aWindow, const std::string& aName)
    {
      int locStatus = -1;
      const std::string locWhich = aWindow == "root" ? std::string("-root") : "-id " + aWindow;
      // A window that is being mapped or laid out again (a loaded X server)
      // cannot be read for a moment: a few tries a quarter second apart.
      std::string locShot;
      for (int locTry = 0; locTry < 20; ++locTry)
      {
        locShot = ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwd -silent " + locWhich +
                                  " -out shot.xwd 2>&1",
                                &locStatus);
        if (locStatus == 0)
          break;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
      }
      EXPECT_EQ(locStatus, 0) << locShot;
      const std::string locPicture = ShotFolder() + "/" + aName + ".png";
      const std::string locOut = Check("png shot.xwd '" + locPicture + "'", &locStatus);
      EXPECT_EQ(locStatus, 0) << locOut;
      return locStatus == 0 ? locPicture : "";
    }

    // A shot of aWindow kept as aName once the view has settled: shots a
    // second apart until three in a row agree (the ground tiles the jobs
    // load have arrived), at most aSeconds; the last shot's path.
    std::string ShootSettled(const std::string& aWindow, const std::string& aName, int aSeconds)
    {
      std::string locLast = Shoot(aWindow, aName);
      int locAgreeing = 0;
      const auto locEnd = std::chrono::steady_clock::now() + std::chrono::seconds(aSeconds);
      while (!locLast.empty() && locAgreeing < 2 && std::chrono::steady_clock::now() < locEnd)
      {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::string locBefore = ShotFolder() + "/" + aName + "_before.png";
        std::filesystem::rename(locLast, locBefore);
        locLast = Shoot(aWindow, aName);
        int locStatus = -1;
        Check("same '" + locBefore + "' '" + locLast + "'", &locStatus);
        locAgreeing = locStatus == 0 ? locAgreeing + 1 : 0;
        std::filesystem::remove(locBefore);
      }
      return locLast;
    }

    // view_shot.py with someArguments: its output; aStatus its exit code.
    static std::string Check(const std::string& someArguments, int* aStatus)
    {
      return ZavRunCommand(std::string("/usr/bin/python3 '") + getenv("ZAV_TEST_SOURCE_DIR") +
                             "/editors/zaved2/zaved/view_shot.py' " + someArguments + " 2>&1",
                           aStatus);
    }

    // The frame of a new map aName made with File > New Map and the default
    // templates (with aGroundTextureFlag the ground template's first entry,
    // its preview texture generated, which makes the map's property maps);
    // the notice boxes that came meanwhile are counted in aBoxes.
    std::string NewMap(const std::string& aName, int& aBoxes, bool aGroundTextureFlag = false)
    {
      const std::string locFrame = WaitForWindow("Untitled - ZAVEd");
      EXPECT_FALSE(locFrame.empty()) << Report(0);
      if (locFrame.empty())
        return "";
      Key(locFrame, "ctrl+n");
      const std::string locNew = WaitForWindow("New Map");
      EXPECT_FALSE(locNew.empty()) << Report(0);
      if (locNew.empty())
        return "";
      Type(locNew, aName);
      if (aGroundTextureFlag)
      {
        // Past the environment choice to the ground's, one entry down, then
        // back to the name, where Return presses OK (on a choice it opens
        // the choice's list).
        Xdo("key --delay 100 Tab Tab Down shift+Tab shift+Tab");
        Shoot(locNew, "8_new_map_ground_template");
      }
      Xdo("key Return");
      if (aGroundTextureFlag)
      {
        // The import options: the second box, the preview texture.
        const std::string locOptions = WaitForWindow("Ground template import options", 30);
        EXPECT_FALSE(locOptions.empty()) << Report(0);
        if (locOptions.empty())
          return "";
        Key(locOptions, "Tab space Return");
        EXPECT_TRUE(WaitForOutput(0, "Ground template import options: terrain 0, preview texture 1", 20))
          << Report(0);
      }
      std::string locMapFrame;
      for (int i = 0; i < 240 && locMapFrame.empty(); ++i)
      {
        const std::string locBox = WaitForWindow("(Error Report|Error!|Warning!|Information!)", 0);
        if (!locBox.empty())
        {
          ++aBoxes;
          Key(locBox, "Return");
        }
        locMapFrame = WaitForWindow(aName + " - ZAVEd", 1);
      }
      EXPECT_FALSE(locMapFrame.empty()) << Report(0);
      return locMapFrame;
    }

    // The pointer onto the view's (anX, aY) in small steps from the left, as a hand moves it.
    void MoveOntoView(int aViewX, int aViewY, int anX, int aY)
    {
      for (int i = 5; i >= 0; --i)
      {
        Xdo("mousemove --sync " + std::to_string(aViewX + anX - 6 * i) + " " + std::to_string(aViewY + aY));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }

    // A starter house chosen in the object editor that the palette's place
    // button brings up (found by its search), put down with a click in the
    // view's lower left; then the set's road preset chosen in the editor's
    // road category and a road laid with three clicks and a double click
    // across the lower middle. Each shows in the view where it was put and
    // leaves the far side of the view as it was.
    void PlaceAHouseAndLayARoad(const std::string& aFrame, const std::string& aPalette)
    {
      int x = 0, y = 0, w = 0, h = 0;
      // The place tool: Objects' first row, right column.
      bool locChosen = false;
      for (int locTry = 0; locTry < 3 && !locChosen; ++locTry)
      {
        ASSERT_TRUE(ClientRect(aPalette, x, y, w, h));
        Xdo("mousemove --sync " + std::to_string(x + 37 + 18) + " " + std::to_string(y + 18 + 18) + " click 1");
        locChosen = WaitForOutput(0, "Tool palette shows tool 47", 15);
      }
      ASSERT_TRUE(locChosen) << Report(0);
      const std::string locEditor = WaitForWindow("Object Editor", 20);
      ASSERT_FALSE(locEditor.empty()) << Report(0);
      // The search edit below the tree: typing a name chooses the first type holding it.
      locChosen = false;
      for (int locTry = 0; locTry < 3 && !locChosen; ++locTry)
      {
        ClickAt(locEditor, 190, 367);
        Xdo("type --delay 50 house_large");
        locChosen = WaitForOutput(0, "Object editor: 'house_large' chosen to place", 10);
      }
      ASSERT_TRUE(locChosen) << Report(0);
      // The chosen type stands selected in its unfolded folder.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      Shoot(locEditor, "2_object_editor_house");

      const std::string locView = ViewWindow(aFrame);
      ASSERT_FALSE(locView.empty());
      ASSERT_TRUE(ClientRect(locView, x, y, w, h));
      Xdo("mousemove --sync 1279 1023");
      const std::string locBeforeHouse = ShootSettled(locView, "2a_before_house", 120);
      ASSERT_NE(locBeforeHouse, "");
      const int locHouseX = w * 3 / 10, locHouseY = h * 9 / 10;
      const auto locBox = [](int x0, int y0, int x1, int y1) {
        return std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " + std::to_string(y1);
      };
      const std::string locHouseNear = locBox(locHouseX - 60, locHouseY - 60, locHouseX + 60, std::min(h, locHouseY + 40));
      const std::string locHouseFar = locBox(w * 4 / 5, h * 3 / 5, w, h);
      int locStatus = -1;
      std::string locOut;
      // A click the loaded X server lost places nothing: click again (a
      // second house stands where the first does).
      for (int locTry = 0; locTry < 2 && (locTry == 0 || locStatus != 0); ++locTry)
      {
        MoveOntoView(x, y, locHouseX, locHouseY);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Xdo("click 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Xdo("mousemove --sync 1279 1023");
        const std::string locHouse = ShootSettled(locView, "2b_house", 60);
        locOut = Check("changed '" + locBeforeHouse + "' '" + locHouse + "' " + locHouseNear + " " + locHouseFar, &locStatus);
      }
      EXPECT_EQ(locStatus, 0) << "the house: " << locOut << Report(0);

      // The road category (the strip's third button), its preset (the
      // tree's second row).
      locChosen = false;
      for (int locTry = 0; locTry < 3 && !locChosen; ++locTry)
      {
        ClickAt(locEditor, 218, 19);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ClickAt(locEditor, 85, 99);
        locChosen = WaitForOutput(0, "Object editor: 'dirt_track' chosen to place", 10);
      }
      ASSERT_TRUE(locChosen) << Report(0);
      Xdo("mousemove --sync 1279 1023");
      const std::string locBeforeRoad = ShootSettled(locView, "2c_before_road", 60);
      ASSERT_NE(locBeforeRoad, "");
      const std::string locRoadNear = locBox(w / 2 - 40, h * 3 / 4, w * 3 / 4 + 40, h * 19 / 20);
      const std::string locRoadFar = locBox(0, h / 2, w / 5, h);
      for (int locTry = 0; locTry < 2 && (locTry == 0 || locStatus != 0); ++locTry)
      {
        for (const auto& p : {std::make_pair(w / 2, h * 7 / 8), std::make_pair(w * 3 / 5, h * 5 / 6),
                              std::make_pair(w * 7 / 10, h * 7 / 8)})
        {
          MoveOntoView(x, y, p.first, p.second);
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          Xdo("click 1");
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        // The double click ends the road where it is.
        MoveOntoView(x, y, w * 3 / 4, h * 9 / 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Xdo("click --repeat 2 --delay 80 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        Xdo("mousemove --sync 1279 1023");
        const std::string locRoad = ShootSettled(locView, "2d_road", 60);
        locOut = Check("changed '" + locBeforeRoad + "' '" + locRoad + "' " + locRoadNear + " " + locRoadFar, &locStatus);
      }
      EXPECT_EQ(locStatus, 0) << "the road: " << locOut << Report(0);
      Xdo("windowactivate --sync " + aFrame);
    }

    // aMap as the editor's view draws it once opened, drawn aFrames times
    // off-screen by the OpenGL 3.3 device (EGL without a surface) at
    // aWidth x aHeight in this process, on the test's copy of the set: the
    // last frame kept as aName.png in the shots' folder; its path, "" (reported) when none came.
    std::string RenderOffScreen(const char* aMap, int aWidth, int aHeight, int aFrames, const std::string& aName)
    {
      std::string locReason;
      if (!ZavHasGl33Device(&locReason))
      {
        ADD_FAILURE() << locReason;
        return "";
      }
      // The machine measured as the editor measures it at start-up: the
      // render options the view renderer keeps follow the hardware profile
      // the tests leave (a process without one clamps the texture quality).
      std::string locBoxes;
      EXPECT_TRUE(ZavedHardwareCheck::Run([&locBoxes](const char* aText, const char* aCaption, int) {
        locBoxes += std::string(aCaption) + ": " + aText + "\n";
        return int(UI_ANSWER_OK);
      }));
      EXPECT_EQ(locBoxes, "") << "the editor's start-up shows no hardware box here either";
      KR_RenderD3D10::SetDeviceKind("gl33");
      KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
      std::vector<uint32_t> locPixels;
      ZavGl33Render* locRender = ZavGl33Render::Make();
      if (locRender->CreateD3D(nullptr) && myWorld.StartEditor())
      {
        ZavedFacade* locFacade = ZavedFacade::GetInstance();
        // The options as the main frame loads them before a map opens: the
        // configuration's defaults (the terrain renderer's high-end mode
        // among them) under what the settings store keeps.
        ZavedConfig* locConfig = ZavedConfig::GetInstance();
        EXPECT_TRUE(EDC_SettingsManager::Create("SOFTWARE\\Korvane\\ZAVEd", locConfig->GetToolsAndCommands(),
                                                locConfig->GetDefaultOptions(), nullptr));
        const bool locLoaded = locFacade->CreateCommandManager() && (locFacade->LoadOptions(), true) &&
                               locFacade->LoadMission(aMap, false);
        EXPECT_TRUE(locLoaded) << ZavedWorldFixture::Problems();
        EXPECT_TRUE(locFacade->GetRenderer()->SetRenderSize(aWidth, aHeight));
        for (int i = 0; locLoaded && i < aFrames; ++i)
          locFacade->TryFrame();
        locPixels.resize(size_t(aWidth) * size_t(aHeight));
        if (!locLoaded || !KR_Render::GetInstance()->DumpScreenTemp(locPixels.data(), true))
          locPixels.clear();
      }
      EXPECT_FALSE(locPixels.empty()) << ZavedWorldFixture::Problems();
      if (ZavedFacade::HasInstance())
        ZavedFacade::GetInstance()->SetCurrentTool(nullptr);
      myWorld.StopEditor();
      EDC_SettingsManager::Destroy();
      if (KR_Render::GetInstance())
        KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      if (locPixels.empty())
        return "";
      ZavedFacadeFixture::Write("offscreen.raw",
                                std::string(reinterpret_cast<const char*>(locPixels.data()), locPixels.size() * 4));
      const std::string locPicture = ShotFolder() + "/" + aName + ".png";
      int locStatus = -1;
      const std::string locOut = Check("rawpng offscreen.raw " + std::to_string(aWidth) + " " +
                                         std::to_string(aHeight) + " '" + locPicture + "'",
                                       &locStatus);
      EXPECT_EQ(locStatus, 0) << locOut;
      return locStatus == 0 ? locPicture : "";
    }

    // The program's client windows, bottom first, as the window manager stacks them.
    std::vector<long> Stacking()
    {
      const std::string locText = ZavRunCommand("DISPLAY=" + myServer->Display() +
                                                " /usr/bin/xprop -root _NET_CLIENT_LIST_STACKING 2>&1");
      std::vector<long> locIds;
      for (size_t locAt = locText.find("0x"); locAt != std::string::npos; locAt = locText.find("0x", locAt + 2))
        locIds.push_back(strtol(locText.c_str() + locAt, nullptr, 16));
      return locIds;
    }
  };

  // Every file below aFolder with its content.
  std::map<std::string, std::string> Snapshot(const std::string& aFolder)
  {
    std::map<std::string, std::string> locFiles;
    if (std::filesystem::is_directory(aFolder))
      for (const auto& e : std::filesystem::recursive_directory_iterator(aFolder))
        if (e.is_regular_file())
          locFiles[e.path().string()] = ZavReadFile(e.path().string());
    return locFiles;
  }
}

// The run script on the starter set: ready with no error box; New Map with
// the default templates: no box; a house placed from the palette and a road
// laid with the road preset show where they were put; lit textured ground
// and a sky that is not black; a stroke of the raise brush changes the view
// near it and not on its far side.
TEST_F(FirstRunWindowTest, TheRunScriptOpensTheStarterSetWhereAHouseARoadAndTheBrushChangeTheFirstMap)
{
  if (access("/usr/bin/xwd", X_OK) != 0)
    GTEST_SKIP() << "/usr/bin/xwd is missing (x11-apps)";
  StartThroughTheRunScript();
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  const std::string locFrame = WaitForWindow("Untitled - ZAVEd");
  ASSERT_FALSE(locFrame.empty()) << Report(0);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_EQ(WaitForWindow("(Error Report|Error!|Warning!|Information!)", 0), "") << Report(0);
  EXPECT_EQ(ZavReadFile(Output(0)).find("Error Report"), std::string::npos) << Report(0);
  Shoot("root", "1_ready");

  int locBoxes = 0;
  const std::string locMapFrame = NewMap("First", locBoxes);
  ASSERT_FALSE(locMapFrame.empty());
  EXPECT_EQ(locBoxes, 0) << Report(0);

  const std::string locPalette = WaitForWindow("Tools", 20);
  ASSERT_FALSE(locPalette.empty()) << Report(0);
  int x = 0, y = 0, w = 0, h = 0;
  PlaceAHouseAndLayARoad(locMapFrame, locPalette);
  if (HasFatalFailure())
    return;

  // The raise tool from the palette (Terrain's first row, right column),
  // then the palette out of the view's way.
  // A click the loaded X server lost selects nothing: click again, where
  // the palette is then (the window manager may have moved it meanwhile).
  bool locShown = false;
  for (int locTry = 0; locTry < 3 && !locShown; ++locTry)
  {
    ASSERT_TRUE(ClientRect(locPalette, x, y, w, h));
    Xdo("mousemove --sync " + std::to_string(x + 37 + 18) + " " + std::to_string(y + 107 + 18) + " click 1");
    locShown = WaitForOutput(0, "Tool palette shows tool 44", 15);
  }
  ASSERT_TRUE(locShown) << Report(0);
  Xdo("windowminimize --sync " + locPalette);

  const std::string locView = ViewWindow(locMapFrame);
  ASSERT_FALSE(locView.empty());
  ASSERT_TRUE(ClientRect(locView, x, y, w, h));
  Xdo("windowactivate --sync " + locMapFrame);
  Xdo("mousemove --sync 1279 1023");
  const std::string locNewMap = ShootSettled(locView, "2_newmap", 120);
  ASSERT_NE(locNewMap, "");
  int locStatus = -1;
  std::string locOut = Check("lit '" + locNewMap + "'", &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut << Report(0);

  // The stroke's region: around the lower middle of the view, where the
  // pointer rests on the ground; the far side is the view's left fifth.
  const int locPointerX = w / 2, locPointerY = h * 2 / 3;
  const std::string locNear = std::to_string(locPointerX - 300) + " " + std::to_string(locPointerY - 150) + " " +
                              std::to_string(locPointerX + 340) + " " + std::to_string(std::min(h, locPointerY + 260));
  const std::string locFar = "0 " + std::to_string(h / 2) + " " + std::to_string(w / 5) + " " + std::to_string(h);
  // The pointer onto the ground in small steps, as a hand moves it.
  for (int i = 10; i >= 0; --i)
  {
    Xdo("mousemove --sync " + std::to_string(x + locPointerX - 4 * i) + " " + std::to_string(y + locPointerY));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ShootSettled(locView, "3_brushcursor", 30);

  // A stroke to the right, held, then the pointer off the view. A stroke
  // the loaded X server lost changes nothing: stroke again (a second one
  // only raises the same ground further).
  for (int locTry = 0; locTry < 2 && (locTry == 0 || locStatus != 0); ++locTry)
  {
    Xdo("mousemove --sync " + std::to_string(x + locPointerX) + " " + std::to_string(y + locPointerY));
    Xdo("mousedown 1");
    for (int i = 1; i <= 8; ++i)
    {
      Xdo("mousemove --sync " + std::to_string(x + locPointerX + 5 * i) + " " + std::to_string(y + locPointerY));
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    Xdo("mouseup 1");
    Xdo("mousemove --sync 1279 1023");
    Xdo("windowactivate --sync " + locMapFrame);
    const std::string locStroke = ShootSettled(locView, "4_heightstroke", 60);
    locOut = Check("changed '" + locNewMap + "' '" + locStroke + "' " + locNear + " " + locFar, &locStatus);
  }
  EXPECT_EQ(locStatus, 0) << "the stroke: " << locOut << Report(0);
  Shoot("root", "5_desktop");
}

// The map's autoprop definitions damaged: New Map warns "Invalid autoprop
// definition file" while its "Operation Progress" dialog is up, and the
// window manager stacks that box above the dialog and every other window of
// the program; confirmed, the map comes up.
TEST_F(FirstRunWindowTest, ABoxRaisedDuringNewMapStandsAboveTheProgressDialog)
{
  if (access("/usr/bin/xprop", X_OK) != 0)
    GTEST_SKIP() << "/usr/bin/xprop is missing (x11-utils)";
  ZavedFacadeFixture::Write("editordata/zaved/autoprops.zek", "not a compiled document\n");
  StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  const std::string locFrame = WaitForWindow("Untitled - ZAVEd");
  ASSERT_FALSE(locFrame.empty()) << Report(0);
  Key(locFrame, "ctrl+n");
  const std::string locNew = WaitForWindow("New Map");
  ASSERT_FALSE(locNew.empty()) << Report(0);
  Type(locNew, "Warned");
  Xdo("key Return");
  ASSERT_TRUE(WaitForOutput(0, "Invalid autoprop definition file", 180)) << Report(0);
  const std::string locBox = WaitForWindow("(Warning!|Information!|Error!|ZAVEd)", 20);
  ASSERT_FALSE(locBox.empty()) << Report(0);
  const std::string locProgress = WaitForWindow("Operation Progress", 5);
  ASSERT_FALSE(locProgress.empty()) << "the progress dialog is not up while the box is";
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const std::vector<long> locStack = Stacking();
  const auto locBoxAt = std::find(locStack.begin(), locStack.end(), atol(locBox.c_str()));
  const auto locProgressAt = std::find(locStack.begin(), locStack.end(), atol(locProgress.c_str()));
  ASSERT_NE(locBoxAt, locStack.end());
  ASSERT_NE(locProgressAt, locStack.end());
  EXPECT_GT(locBoxAt, locProgressAt) << "the box stands below the progress dialog";
  EXPECT_EQ(locBoxAt + 1, locStack.end()) << "a window of the program stands above the box";
  Shoot("root", "6_box_above_progress");
  Key(locBox, "Return");
  EXPECT_FALSE(WaitForWindowConfirming("Warned - ZAVEd", 180).empty()) << Report(0);
}

// A damaged document names its file and line, a missing one its file, in
// the error report's details; the map maker's maps (the map
// folder's and the downloaded archives in the documents folder) keep every
// byte.
TEST_F(FirstRunWindowTest, ADamagedOrMissingDataFileIsNamedAndTheMapsAreLeftAlone)
{
  const std::string locMine = myFolder + "/maps/Mine";
  ZavedFacadeFixture::Write(locMine + "/Mine.velm", "ZavedMetaData\n{\n\tmyName Mine\n}\n");
  ZavedFacadeFixture::Write(locMine + "/metadata/notes.txt", "my own notes\n");
  ZavedFacadeFixture::Write(myFolder + "/home/Documents/Downloaded/maps/Mine.sdf", std::string("SDF\0\1\2", 6));
  const std::map<std::string, std::string> locMapsBefore = Snapshot(myFolder + "/maps");
  const std::map<std::string, std::string> locDownloadsBefore = Snapshot(myFolder + "/home/Documents/Downloaded");
  const std::string locConfig = "editordata/zaved/zaved.velm";
  const std::string locGood = ZavReadFile(locConfig);
  ASSERT_FALSE(locGood.empty());
  // An instance of a type nobody declared after the configuration's
  // INCLUDE and its blank line (the seventh line of the file): Velm counts
  // the lines it reads from 0 without the empty and comment lines, so it is
  // line 1 after the INCLUDE's line 0.
  std::istringstream locLines(locGood);
  std::string locDamaged, locLine;
  for (int n = 1; std::getline(locLines, locLine); ++n)
  {
    if (n == 5)
    {
      ASSERT_EQ(locLine.rfind("INCLUDE ", 0), 0u) << "the configuration's fifth line is its INCLUDE";
    }
    locDamaged += (n == 7 ? "BrokenBlock myBroken\n" : "") + locLine + "\n";
  }

  struct Case
  {
    const char* myWhat;
    bool myMissingFlag;
    const char* myNamed;
  };
  const Case locCases[] = {
    {"damaged", false, "(editordata/zaved/zaved.velm, line 1) Unknown type 'BrokenBlock'"},
    {"missing", true, "editordata/zaved/zaved.velm"},
  };
  int locIndex = 0;
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myWhat);
    if (c.myMissingFlag)
      std::filesystem::remove(locConfig);
    else
      ZavedFacadeFixture::Write(locConfig, locDamaged);
    const int locEditor = StartEditor(locIndex);
    std::string locReport;
    for (int i = 0; i < 120 && locReport.empty() && !HasEnded(locEditor); ++i)
    {
      locReport = WaitForWindow("Error Report", 1);
      if (locReport.empty())
      {
        const std::string locBox = WaitForWindow("(Error!|Warning!|Information!)", 0);
        if (!locBox.empty())
          Key(locBox, "Return");
      }
    }
    EXPECT_FALSE(locReport.empty()) << Report(locIndex);
    if (!locReport.empty())
      Shoot(locReport, std::string("7_") + c.myWhat + "_file");
    EXPECT_NE(Report(locIndex).find(c.myNamed), std::string::npos) << Report(locIndex);
    Stop(locEditor);
    myEditors.pop_back();
    ++locIndex;
  }
  EXPECT_EQ(Snapshot(myFolder + "/maps"), locMapsBefore);
  EXPECT_EQ(Snapshot(myFolder + "/home/Documents/Downloaded"), locDownloadsBefore);
}

// A map maker's first map carried through: New Map on the starter set, Save,
// Compile Map's "Compile to SDF" with every step of the compile run (the
// tree step on the set's own trees), the success box and no error report;
// the default layout's fortifications stand as their units' models; the
// packed archive passes the independent archive check; a new run lists
// the map in Open Map and opens it, and its view agrees with the view of the
// map as it was saved and with the view renderer's frame of the map drawn
// off-screen in this process with the editor's options and hardware profile
// (99% of the pixels within 3 levels per channel, as the milestone check).
TEST_F(FirstRunWindowTest, TheFirstMapSavedAndCompiledPacksAnArchiveAndOpensAgainAsItWasSaved)
{
  if (access("/usr/bin/xwd", X_OK) != 0)
    GTEST_SKIP() << "/usr/bin/xwd is missing (x11-apps)";
  const int locEditor = StartEditor(0);
  ASSERT_TRUE(WaitForOutput(0, "ZAVEd is ready")) << Report(0);
  int locBoxes = 0;
  const std::string locFrame = NewMap("Starter", locBoxes, true);
  ASSERT_FALSE(locFrame.empty());
  EXPECT_EQ(locBoxes, 0) << Report(0);

  // Save writes the map again (its map file goes first and comes back).
  const std::string locMapFile = "maps/Starter/Starter.velm";
  ASSERT_TRUE(std::filesystem::exists(locMapFile));
  std::filesystem::remove(locMapFile);
  // On a loaded machine the frame may not take the first press; a second
  // press while the first save still runs only saves once more.
  bool locWritten = false;
  for (int locTry = 0; locTry < 3 && !locWritten; ++locTry)
  {
    Key(locFrame, "ctrl+s");
    locWritten = WaitForFileConfirming(locMapFile, 90);
  }
  ASSERT_TRUE(locWritten) << Report(0);
  ASSERT_FALSE(WaitForWindow("Starter - ZAVEd", 60).empty()) << "the map is still marked modified" << Report(0);

  // File > Compile by the keyboard; on a loaded machine the menu may not be
  // open yet when its key comes, so a press that opened nothing is repeated.
  std::string locDialog;
  for (int locTry = 0; locTry < 4 && locDialog.empty(); ++locTry)
  {
    if (locTry > 0)
      Xdo("key Escape");
    Xdo("windowactivate --sync " + locFrame);
    Key(locFrame, "alt+f");
    std::this_thread::sleep_for(std::chrono::milliseconds(500 + 1000 * locTry));
    Xdo("key c");
    locDialog = WaitForWindowConfirming("Compile Map", 20);
  }
  ASSERT_FALSE(locDialog.empty()) << Report(0);
  Shoot(locDialog, "9_compile_dialog");
  // "Compile to SDF": the second button of the bottom row.
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(ClientRect(locDialog, x, y, w, h));
  ClickAt(locDialog, 240, h - 28);
  std::string locDone;
  int locReports = 0;
  bool locShotTaken = false;
  for (int i = 0; i < 900 && locDone.empty(); ++i)
  {
    const std::string locReport = WaitForWindow("(Error Report|Error!|Warning!)", 0);
    if (!locReport.empty())
    {
      ++locReports;
      Shoot(locReport, "10_compile_problem");
      Key(locReport, "Return");
    }
    if (!locShotTaken && ZavReadFile(Output(0)).find("Finalizer task: Running") != std::string::npos)
      locShotTaken = !Shoot("root", "10_compile_running").empty();
    locDone = WaitForWindow("Done!", 1);
    if (HasEnded(locEditor) || ZavReadFile(Output(0)).find("did not succeed") != std::string::npos)
      break;
  }
  ASSERT_FALSE(locDone.empty()) << Report(0);
  Shoot("root", "11_compiled");
  EXPECT_EQ(locReports, 0) << Report(0);
  const std::string locText = ZavReadFile(Output(0));
  EXPECT_NE(locText.find("ZAVEd box \"Done!\": Map successfully compiled!"), std::string::npos) << locText;
  EXPECT_EQ(locText.find("Error Report"), std::string::npos) << locText;
  // Every step of the compile ran, the tree step on the set's trees.
  for (const char* locStep : {"Nav Path Mesh Finalizer", "Heightmap LODS Finalizer", "CubeMap Finalizer",
                              "Map Review Finalizer", "SpeedTree finalizer", "AI Analysis Finalizer",
                              "Extra Heightmap and Rigidmap Finalizer", "Hit Effects Finalizer"})
    EXPECT_NE(locText.find(std::string("Finalizer task: Running ") + locStep), std::string::npos) << locStep << "\n"
                                                                                                   << locText;
  EXPECT_NE(locText.find("Finalizer task: Generating databases..."), std::string::npos) << locText;
  Key(locDone, "Return");
  for (int i = 0; i < 100 && !WaitForWindow("Compile Map", 0).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

  // The archive the compile packed into the documents folder's downloaded maps.
  std::string locArchive;
  for (const auto& e : std::filesystem::recursive_directory_iterator(myFolder + "/home/Documents"))
    if (e.path().filename() == "Starter.sdf")
      locArchive = e.path().string();
  ASSERT_NE(locArchive, "") << Report(0);
  int locStatus = -1;
  const std::string locCheck =
    ZavRunCommand(std::string("/usr/bin/python3 '") + getenv("ZAV_TEST_SOURCE_DIR") +
                    "/editors/zaved2/zavedlib/core/compiled_map_check.py' '" + locArchive +
                    "' 'maps/Starter/Starter_trackedByZaved.txt' 2>&1",
                  &locStatus);
  EXPECT_EQ(locStatus, 0) << locCheck;

  // The saved map's view, the tool windows out of its way and the pointer off it.
  const std::string locFirstView = ViewWindow(locFrame);
  ASSERT_FALSE(locFirstView.empty());
  ClearTheView(locFirstView, locFrame);
  Xdo("windowactivate --sync " + locFrame);
  Xdo("mousemove --sync 1279 1023");
  const std::string locSaved = ShootSettled(locFirstView, "12_saved_view", 120);
  ASSERT_NE(locSaved, "");
  const int locFirstExit = CloseFrameAndWait(locFrame, locEditor, 60);
  EXPECT_EQ(locFirstExit, 0) << Report(0);
  // The new map's default layout linked every perimeter point and
  // fortification, and each fortification stands as the model of the unit
  // its level spawns in the "default" set (sandbags, a bunker, a tower).
  for (const char* locFailed : {"Could not set the parent", "Could not point \"", "does not take objects of type",
                                "Failed to create rep", "failed to find entry", "failed to find spawned agent type",
                                "Could not rebuild the fortification", "units/fortifications/"})
    EXPECT_EQ(Report(0).find(locFailed), std::string::npos) << locFailed << "\n" << Report(0);
  const std::string locSavedMap = ZavReadFile(locMapFile);
  for (const char* locUnit : {"sandbags", "bunker", "tower"})
  {
    // The map file's lines end in CR LF.
    const std::string locLine = std::string("mySpawnedAgentType ") + locUnit + "\r\n";
    size_t locCount = 0;
    for (size_t locAt = locSavedMap.find(locLine); locAt != std::string::npos; locAt = locSavedMap.find(locLine, locAt + 1))
      ++locCount;
    EXPECT_EQ(locCount, 2u) << locUnit << " at each of the two perimeter points";
  }

  // A new run: Open Map lists the map and opens it.
  const int locSecond = StartEditor(1);
  ASSERT_TRUE(WaitForOutput(1, "ZAVEd is ready")) << Report(1);
  const std::string locEmpty = WaitForWindow("Untitled - ZAVEd");
  ASSERT_FALSE(locEmpty.empty()) << Report(1);
  Key(locEmpty, "ctrl+o");
  const std::string locOpen = WaitForWindowConfirming("Open Map", 30);
  ASSERT_FALSE(locOpen.empty()) << Report(1);
  EXPECT_TRUE(WaitForOutput(1, "Open Map lists \"Starter ", 10)) << Report(1);
  Shoot(locOpen, "13_open_map");
  Key(locOpen, "Tab");
  Type(locOpen, "Starter");
  Xdo("key Return");
  std::string locReopened;
  for (int i = 0; i < 180 && locReopened.empty(); ++i)
  {
    if (!WaitForWindow("Error Report", 0).empty())
      break;
    locReopened = WaitForWindowConfirming("Starter - ZAVEd", 1);
  }
  ASSERT_FALSE(locReopened.empty()) << Report(1);
  const std::string locView = ViewWindow(locReopened);
  ASSERT_FALSE(locView.empty());
  ClearTheView(locView, locReopened);
  Xdo("windowactivate --sync " + locReopened);
  Xdo("mousemove --sync 1279 1023");
  const std::string locShot = ShootSettled(locView, "14_reopened", 120);
  ASSERT_NE(locShot, "");
  // The view's left eighth is left out of the comparison: the tool windows
  // stand there.
  ASSERT_TRUE(ClientRect(locView, x, y, w, h));
  EXPECT_EQ(CloseFrameAndWait(locReopened, locSecond, 60), 0) << Report(1);

  const std::string locAgrees =
    Check("agrees '" + locShot + "' '" + locSaved + "' " + std::to_string(w / 8), &locStatus);
  EXPECT_EQ(locStatus, 0) << locAgrees;

  // The view renderer's frame of the same map and size drawn off-screen agrees with the reopened view.
  const std::string locOffScreen = RenderOffScreen("maps/Starter/Starter.velm", w, h, 150, "15_offscreen");
  ASSERT_NE(locOffScreen, "");
  const std::string locAgreesOff =
    Check("agrees '" + locShot + "' '" + locOffScreen + "' " + std::to_string(w / 8), &locStatus);
  EXPECT_EQ(locStatus, 0) << locAgreesOff;
}
