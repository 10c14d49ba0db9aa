// The "Select Folder" window on an X server of the test's own, over folders
// of the test's own: the path to the start folder "a/b" is shown, opened and
// selected with OK enabled; a click selects another folder, the keyboard
// opens it and its children are listed anew; "Delete Folder" removes that
// folder from the disk and the tree (nothing else changes) and OK ends the
// run with the start folder, which the tree selects again. The main frame's
// export-folder choice shows the editor's folders from the working folder
// down with its title and start folder and no "Delete Folder".
#include "cdlgfoldertreebrowserwindow.h"

#include "os_registrystore.h"
#include "ui_invoke.h"
#include "ui_listcontrols.h"
#include "zavedpersistor.h"
#include "../shell/zaved_host_fixture.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
  using ID = CDlgFolderTreeBrowser;

  // The shown tree as "name[+ when open](children) ...", the selection marked with *.
  std::string locShown(UI_Window aWindow, int anItem)
  {
    std::string locText;
    for (int c : UI_TreeGetChildren(aWindow, ID::IDC_TREE, anItem))
    {
      locText += locText.empty() ? "" : " ";
      locText += UI_TreeGetItemText(aWindow, ID::IDC_TREE, c);
      if (UI_TreeGetSelection(aWindow, ID::IDC_TREE) == c)
        locText += "*";
      if (UI_TreeIsExpanded(aWindow, ID::IDC_TREE, c))
        locText += "+";
      const std::string locChildren = locShown(aWindow, c);
      if (!locChildren.empty())
        locText += "(" + locChildren + ")";
    }
    return locText;
  }

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    explicit Host(const std::string& aFolder, bool anExportFlag = false) : myFolder(aFolder), myExportFlag(anExportFlag)
    {
    }
    bool OnStart() override
    {
      fs::current_path(myFolder);
      myFrame = UI_CreateFrame("Folder Host", 500, 400, this);
      // The parent stays hidden: a window manager may stack a frame shown
      // just before its tool window above it.
      UI_InvokeLater([this]() { Run(); });
      return true;
    }
    int OnExit() override { return 0; }
    void Run()
    {
      if (myExportFlag)
      {
        // The editor's persister remembers where the window was.
        OS_RegistryStore::SetFolder((myFolder + "/registry").c_str());
        ZavedPersistor::Create("SOFTWARE\\Korvane\\ZAVEd");
        ZavedHostWindowTest::ReportEvery(300, []() { ourReport(); });
        for (int locRun = 1; locRun <= 2; ++locRun)
        {
          // As CDlgFolderTreeBrowserWindow::ChooseExportFolder runs it.
          CDlgFolderTreeBrowserWindow locChoice({"Select folder to export surround meshes to", "out/meshes"}, myFrame);
          myWindow = &locChoice;
          myRun = locRun;
          const int locResult = locChoice.DoModal();
          fprintf(stderr, "chosen %d \"%s\"\n", locResult, locChoice.GetSelectedPath().GetString());
          myWindow = nullptr;
        }
        ZavedPersistor::Destroy();
        UI_DestroyWindow(myFrame);
        return;
      }
      CDlgFolderTreeBrowserWindow locWindow("data", "data/a/b", false, true, myFrame);
      locWindow.GetDialog().GetTree().myAsk = [](const char* aText, const char*) {
        fprintf(stderr, "asked \"%.20s\"\n", aText);
        return true;
      };
      locWindow.SetTitle("Pick one");
      myWindow = &locWindow;
      ZavedHostWindowTest::ReportEvery(300, []() { ourReport(); });
      const int locResult = locWindow.DoModal();
      fprintf(stderr, "result %d path %s\n", locResult, locWindow.GetSelectedPath().GetString());
      myWindow = nullptr;
      UI_DestroyWindow(myFrame);
    }
    // The tree, the buttons and where the folder c is shown.
    static void ourReport();
    void Report()
    {
      if (!myWindow || !myWindow->GetWindow())
        return;
      UI_Window w = myWindow->GetWindow();
      if (myExportFlag)
      {
        int x = 0, y = 0, width = 0, height = 0;
        UI_GetControlScreenPos(w, 1, &x, &y);
        fprintf(stderr, "export tree %s; ok %d delete %d; ok at %d %d\n", locShown(w, -1).c_str(),
                int(UI_IsControlEnabled(w, 1)), int(UI_IsControlShown(w, ID::IDC_DELETE_FOLDER)), x, y);
        UI_GetWindowRect(w, &x, &y, &width, &height);
        fprintf(stderr, "run %d window at %d %d\n", myRun, x, y);
        return;
      }
      fprintf(stderr, "tree %s; ok %d delete %d; selected %s\n", locShown(w, -1).c_str(), int(UI_IsControlEnabled(w, 1)),
              int(UI_IsControlShown(w, ID::IDC_DELETE_FOLDER)), myWindow->GetSelectedPath().GetString());
      const int c = myWindow->GetShownItem(myWindow->GetDialog().GetTree().FindItem("c"));
      int x = 0, y = 0, width = 0, height = 0;
      if (UI_TreeGetItemScreenRect(w, ID::IDC_TREE, c, &x, &y, &width, &height))
        fprintf(stderr, "rect c %d %d %d %d\n", x, y, width, height);
      for (int locId : {int(ID::IDC_DELETE_FOLDER), 1})
      {
        UI_GetControlScreenPos(w, locId, &x, &y);
        fprintf(stderr, "rect %d %d %d\n", locId, x, y);
      }
      fprintf(stderr, "reported\n");
    }

    std::string myFolder;
    bool myExportFlag;
    int myRun = 0;
    UI_Window myFrame = nullptr;
    CDlgFolderTreeBrowserWindow* myWindow = nullptr;
  };

  Host* ourHost = nullptr;
  void Host::ourReport() { ourHost->Report(); }

  class FolderBrowserWindowTest : public ZavedHostWindowTest
  {
  protected:
    bool Numbers(const std::string& aKey, int (&someValues)[2])
    {
      const std::string locText = Output();
      const size_t p = locText.rfind(aKey);
      if (p == std::string::npos)
        return false;
      std::istringstream(locText.substr(p + aKey.size())) >> someValues[0] >> someValues[1];
      return true;
    }
    void Click(int anX, int aY)
    {
      Xdo("mousemove --sync " + std::to_string(anX) + " " + std::to_string(aY) + " click 1");
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    ZavTempDir myDir;
  };
}

TEST_F(FolderBrowserWindowTest, StartFolderShownDeleteAndOk)
{
  const fs::path locRoot = fs::path(myDir.Path()) / "data";
  for (const char* locFolder : {"a/b/deep", "a/x", "c/d", "c/e"})
    fs::create_directories(locRoot / locFolder);
  ourHost = new Host(myDir.Path());
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow("Pick one", 20).empty()) << Output();
  ASSERT_TRUE(WaitForOutput("reported", 20)) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  // The path to a/b open, b selected with its child listed; c one level deep.
  EXPECT_NE(Output().find("tree a+(b*+(deep) x) c(e d); ok 1 delete 1; selected data/a/b"), std::string::npos) << Output();

  int c[2], del[2], ok[2];
  ASSERT_TRUE(Numbers("rect c ", c) && Numbers("rect 32771 ", del) && Numbers("rect 1 ", ok)) << Output();
  Click(c[0] + 10, c[1] + 5);
  ASSERT_TRUE(WaitForOutput("ok 1 delete 1; selected data/c\n", 5)) << Output();
  Xdo("key --delay 80 shift+Right");
  ASSERT_TRUE(WaitForOutput("c*+(e d)", 5)) << Output();
  Click(del[0] + 30, del[1] + 10);
  ASSERT_TRUE(WaitForOutput("asked \"WARNING! Deletion is\"", 10)) << Output();
  for (int i = 0; i < 30 && fs::exists(locRoot / "c"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(locRoot / "c"));
  EXPECT_TRUE(fs::exists(locRoot / "a/b/deep"));
  EXPECT_TRUE(fs::exists(locRoot / "a/x"));
  Click(ok[0] + 20, ok[1] + 10);
  ASSERT_TRUE(WaitForOutput("result ", 10)) << Output();
  EXPECT_NE(Output().find("result 1 path data/a/b"), std::string::npos) << Output();
}

TEST_F(FolderBrowserWindowTest, TheExportFolderChoiceStartsOnItsFolderWithoutDelete)
{
  for (const char* locFolder : {"out/meshes", "out/roads", "maps/one"})
    fs::create_directories(fs::path(myDir.Path()) / locFolder);
  ourHost = new Host(myDir.Path(), true);
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow("Select folder to export surround meshes to", 20);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForOutput("export tree ", 20)) << Output();
  // Folder order is the disk's: the start folder is selected under its open
  // parent, OK is enabled and there is no delete button.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const std::string locTree = LastLine("export tree ");
  EXPECT_NE(locTree.find("out+("), std::string::npos) << locTree;
  EXPECT_NE(locTree.find("meshes*"), std::string::npos) << locTree;
  EXPECT_NE(locTree.find("maps(one)"), std::string::npos) << locTree;
  EXPECT_NE(locTree.find("; ok 1 delete 0"), std::string::npos) << locTree;
  int ok[2];
  ASSERT_TRUE(Numbers("ok at ", ok)) << locTree;
  Click(ok[0] + 20, ok[1] + 10);
  ASSERT_TRUE(WaitForOutput("chosen ", 10)) << Output();
  EXPECT_NE(Output().find("chosen 1 \"out/meshes\""), std::string::npos) << Output();
}

TEST_F(FolderBrowserWindowTest, TheBrowserOpensWhereItWasLastClosed)
{
  fs::create_directories(fs::path(myDir.Path()) / "out/meshes");
  ourHost = new Host(myDir.Path(), true);
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locFirst = WaitForWindow("Select folder to export surround meshes to", 20);
  ASSERT_FALSE(locFirst.empty()) << Output();
  ASSERT_TRUE(WaitForOutput("run 1 window at ", 20)) << Output();
  // Moved away from where the window manager put it, then closed with OK.
  Xdo("windowmove --sync " + locFirst + " 333 222");
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  int locMoved[2];
  ASSERT_TRUE(Numbers("run 1 window at ", locMoved)) << Output();
  int ok[2];
  ASSERT_TRUE(Numbers("ok at ", ok)) << Output();
  Click(ok[0] + 20, ok[1] + 10);
  ASSERT_TRUE(WaitForOutput("run 2 window at ", 20)) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  int locReopened[2];
  ASSERT_TRUE(Numbers("run 2 window at ", locReopened)) << Output();
  EXPECT_EQ(locReopened[0], locMoved[0]) << Output();
  EXPECT_EQ(locReopened[1], locMoved[1]) << Output();
  EXPECT_NE(locMoved[0] * 1000 + locMoved[1], 0);
  const std::string locStore = ZavReadFile(myDir.File("registry/current_user.txt"));
  EXPECT_NE(locStore.find("FolderTreeBrowserDlgPosX"), std::string::npos) << locStore;
  ASSERT_TRUE(Numbers("ok at ", ok)) << Output();
  Click(ok[0] + 20, ok[1] + 10);
  for (int i = 0; i < 50 && Output().find("chosen 1", Output().find("chosen 1") + 1) == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NE(Output().find("chosen 1", Output().find("chosen 1") + 1), std::string::npos) << Output();
}
