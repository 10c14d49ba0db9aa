// The milestone map "M1" in the editor's window: the map is made headless
// through the facade (milestone_fixture.h: generated terrain, painted ground
// texture, water, bridge, buildings, trees, road) in a data folder that holds
// the renderer's surfaces, the database hub and the type databases; the
// window tests' own data is added where the map's folder lacks it, and the
// editor is started there. OpenM1 opens the map through Open Map.
#pragma once

#include "zaved_window_fixture.h"
#include "../zavedlib/core/milestone_fixture.h"
#include "gpu_device.h"
#include "kr_renderd3d10.h"
#include "zav_gl33render.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Makes M1 once, headless on the record device, and keeps its folder for
// the test's run.
class ZavedMilestoneMapMaker : public milestone::MilestoneFixture
{
public:
  void TestBody() override {}
  // True when the map was made and saved (the facade stopped again).
  bool Make()
  {
    SetUp();
    // The editor's own prop instances keep a heading and a direction (the
    // headless tests' stand-in props read neither).
    if (!testing::Test::HasFatalFailure())
    {
      EXPECT_TRUE(ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedPropInstance\n{\n\tTEXT myType\n",
                                           "CLASS PropDirection\n{\n\tDECIMAL x 0\n\tDECIMAL z 1\n}\n\n"
                                           "CLASS ZavedPropInstance\n{\n\tTEXT myType\n\tTEXT myName\n\tPropDirection myDirection\n"
                                           "\tVec myHPB\n"));
      MakeM1();
    }
    TearDown();
    return !testing::Test::HasFatalFailure();
  }
  std::string Folder() const { return myFixture.myDir.Path(); }
  // The compiled archive anArchive checked by the independent readers
  // against the files the compile tracked; empty when it passes.
  static std::string CheckCompiledArchive(const std::string& anArchive)
  {
    int locStatus = -1;
    const std::string locOut = ZavRunCommand(std::string("/usr/bin/python3 '") + getenv("ZAV_TEST_SOURCE_DIR") +
                                               "/editors/zaved2/zavedlib/core/compiled_map_check.py' '" + anArchive +
                                               "' 'maps/M1/M1_trackedByZaved.txt' 2>&1",
                                             &locStatus);
    return locStatus == 0 ? std::string() : locOut;
  }

  // M1 as the editor's view draws it once opened (the camera the map's load
  // sets, the render size aWidth x aHeight), drawn aFrames times off-screen
  // by the OpenGL 3.3 device (EGL without a surface): the last frame's
  // pixels, rows top first, 0xAARRGGBB; empty (reported) when none came.
  std::vector<uint32_t> RenderOffScreen(int aWidth, int aHeight, int aFrames)
  {
    std::string locReason;
    if (!ZavHasGl33Device(&locReason))
    {
      ADD_FAILURE() << locReason;
      return {};
    }
    KR_RenderD3D10::SetDeviceKind("gl33");
    KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
    std::vector<uint32_t> locPixels;
    ZavGl33Render* locRender = ZavGl33Render::Make();
    if (locRender->CreateD3D(nullptr) && myFixture.StartEditor())
    {
      const bool locLoaded = Facade()->LoadMission("maps/M1/M1.velm", false);
      EXPECT_TRUE(locLoaded) << ZavedWorldFixture::Problems();
      EXPECT_TRUE(Facade()->GetRenderer()->SetRenderSize(aWidth, aHeight));
      for (int i = 0; locLoaded && i < aFrames; ++i)
        Facade()->TryFrame();
      locPixels.resize(size_t(aWidth) * size_t(aHeight));
      if (!locLoaded || !KR_Render::GetInstance()->DumpScreenTemp(locPixels.data(), true))
        locPixels.clear();
    }
    EXPECT_FALSE(locPixels.empty()) << ZavedWorldFixture::Problems();
    if (ZavedFacade::HasInstance())
      Facade()->SetCurrentTool(nullptr);
    myFixture.StopEditor();
    if (KR_Render::GetInstance())
      KR_Render::Destroy();
    KR_RenderD3D10::SetDeviceKind(nullptr);
    return locPixels;
  }
};

class ZavedMilestoneWindowTest : public ZavedWindowTest
{
protected:
  void SetUp() override
  {
    ZavedWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    myMaker = std::make_unique<ZavedMilestoneMapMaker>();
    ASSERT_TRUE(myMaker->Make());
    // What the window tests give the editor beyond the map's data set.
    std::filesystem::copy(myFolder, myMaker->Folder(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    myFolder = myMaker->Folder();
    std::filesystem::current_path(myFolder);
    std::filesystem::create_directories(myFolder + "/home");
    // What the editor's own instances load, which the headless stand-ins do
    // without: the props' models and the trees of the map's tree set, with
    // surfaces of the later syntax that the OpenGL device reads.
    ASSERT_TRUE(ZavedWorldFixture::WriteTreeSetFiles(true));
    const std::filesystem::path locSurfaces =
      std::filesystem::path(getenv("ZAV_TEST_SOURCE_DIR")) / ".." / "zav" / "sy_3d" / "data" / "surfaces" / "game";
    for (const char* locSurface : {"speedtree.sur", "speedtree_editors.sur"})
      std::filesystem::copy_file(locSurfaces / locSurface, std::string("surfaces/game/") + locSurface,
                                 std::filesystem::copy_options::overwrite_existing);
    for (const char* locModel : {"models/house.krb", "props/bridges/bridge.krb", "props/dummy/dummyArrow/arrow.krb"})
    {
      std::filesystem::create_directories(std::filesystem::path(locModel).parent_path());
      int locStatus = -1;
      const std::string locOut =
        ZavRunCommand(std::string("/usr/bin/python3 '") + getenv("ZAV_TEST_SOURCE_DIR") +
                        "/framework/krender/model/krb_writer.py' '" + locModel + "' rigid2 2>&1",
                      &locStatus);
      ASSERT_EQ(locStatus, 0) << locOut;
    }
    // No modal quick start or help hint in the way (as in every window test).
    ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS DefaultOptions\n{\n",
                                         "CLASS DefaultOptions\n{\n\tTEXT myHelpButtonHelpActiveFlag \"false\"\n"
                                         "\tTEXT myQuickStartActiveFlag \"false\"\n"));
  }

  void TearDown() override
  {
    ZavedWindowTest::TearDown();
    myMaker.reset();
  }

  // The archive a compile of M1 by the editor packed into its documents
  // folder's downloaded maps; "" when there is none.
  static std::string FindCompiledArchive()
  {
    const char* locDocuments = getenv("XDG_DOCUMENTS_DIR");
    if (locDocuments && std::filesystem::is_directory(locDocuments))
      for (const auto& e : std::filesystem::recursive_directory_iterator(locDocuments))
        if (e.path().filename() == "M1.sdf" && e.path().parent_path().filename() == "maps")
          return e.path().string();
    return "";
  }

  // Report(anIndex) with the error files the editor wrote to the documents folder.
  std::string FullReport(int anIndex)
  {
    std::string locText = Report(anIndex);
    const char* locDocuments = getenv("XDG_DOCUMENTS_DIR");
    if (locDocuments && std::filesystem::is_directory(locDocuments))
      for (const auto& e : std::filesystem::recursive_directory_iterator(locDocuments))
      {
        const std::string locName = e.path().filename().string();
        if (locName.find("_errors.txt") != std::string::npos)
          locText += "\n" + e.path().string() + ":\n" + ZavReadFile(e.path().string());
        else if (locName.find("_debug.txt") != std::string::npos)
        {
          const std::string locDebug = ZavReadFile(e.path().string());
          locText += "\n" + e.path().string() + " (end):\n" + locDebug.substr(locDebug.size() > 4000 ? locDebug.size() - 4000 : 0);
        }
      }
    return locText;
  }

  // With editor anIndex up and no map open: Open Map, "M1"; the frame's
  // window once the map is open, "" (reported) when it did not open.
  std::string OpenM1(int anIndex)
  {
    const std::string locFrame = WaitForWindow("Untitled - ZAVEd");
    EXPECT_FALSE(locFrame.empty()) << Report(anIndex);
    if (locFrame.empty())
      return "";
    Key(locFrame, "ctrl+o");
    const std::string locOpen = WaitForWindowConfirming("Open Map", 30);
    EXPECT_FALSE(locOpen.empty()) << Report(anIndex);
    if (locOpen.empty())
      return "";
    Key(locOpen, "Tab");
    Type(locOpen, "M1");
    Xdo("key Return");
    // The map opens without an error report.
    std::string locMapFrame;
    for (int i = 0; i < 180 && locMapFrame.empty(); ++i)
    {
      if (!WaitForWindow("Error Report", 0).empty())
        break;
      locMapFrame = WaitForWindowConfirming("M1 - ZAVEd", 1);
    }
    EXPECT_FALSE(locMapFrame.empty()) << FullReport(anIndex);
    return locMapFrame;
  }

  std::unique_ptr<ZavedMilestoneMapMaker> myMaker;
};
