// The ground template import options and the model export dialog, on an X
// server of the test's own, driven by the keyboard: the import options start
// unchecked, OK takes the boxes and Escape leaves both false; the export
// dialog lists the selected model names, "Browse" puts the chosen file into
// the path, "Export" exports that path, shows the errors of a failed export
// and closes all the same. Browse's kept folder follows only a chosen file.
#include "cdlglwoexporter.h"
#include "dlggroundtemplateimportoptions.h"

#include "kc_misc.h"
#include "ui_invoke.h"
#include "../zaved_host_fixture.h"

#include <cstdio>

namespace
{
  class FakeWork : public LWOExportWork
  {
  public:
    KC_GrowingArray<KC_String> GetSelectedModelNames() override
    {
      KC_GrowingArray<KC_String> locNames(2, 2);
      for (const char* n : myNames)
        locNames.Add(KC_String(n));
      return locNames;
    }
    bool Export(KC_String& aPath) override
    {
      myExported += std::string(aPath.GetString()) + ";";
      return myExportResult;
    }
    void ShowErrors() override { ++myErrorsShown; }
    std::string ChooseFile(UI_Window, const char* aFolder) override
    {
      myFoldersAsked += std::string(aFolder) + ";";
      return myChoice;
    }

    std::vector<const char*> myNames;
    bool myExportResult = true;
    std::string myChoice;
    std::string myExported;
    std::string myFoldersAsked;
    int myErrorsShown = 0;
  };

  class Host : public UI_AppHooks
  {
  public:
    bool OnStart() override
    {
      UI_InvokeLater([this]() {
        DlgGroundTemplateImportOptions locOptions;
        for (int i = 0; i < 2; ++i)
        {
          const bool locOk = locOptions.DoModal();
          fprintf(stderr, "options ended %d %d %d\n", int(locOk), int(locOptions.myGenerateTerrainFlag),
                  int(locOptions.myGeneratePreviewTextureFlag));
        }
        myWork.myNames = {"house_01", "tower_02"};
        myWork.myChoice = "/data/export/models/town.lwo";
        myWork.myExportResult = false;
        CDlgLWOExporter locExporter(nullptr, &myWork);
        const bool locEnded = locExporter.DoModal();
        fprintf(stderr, "export ended %d exported \"%s\" errors %d kept \"%s\"\n", int(locEnded),
                myWork.myExported.c_str(), myWork.myErrorsShown, locExporter.GetKeptFolder().GetString());
        fflush(stderr);
        UI_Quit();
      });
      return true;
    }
    int OnExit() override { return 0; }
    FakeWork myWork;
  };
  Host* ourHost = nullptr;
}

TEST(CDlgLWOExporter, BrowseKeepsTheFolderOfAChosenFileOnlyAndAFailedExportShowsTheErrors)
{
  FakeWork locWork;
  CDlgLWOExporter locDialog(nullptr, &locWork);
  EXPECT_EQ(KC_Misc::GetExecutableFolder(), locDialog.GetKeptFolder());
  std::string locPath = "typed.lwo";
  locDialog.Browse(locPath);  // cancelled
  EXPECT_EQ("typed.lwo", locPath);
  EXPECT_EQ(KC_Misc::GetExecutableFolder(), locDialog.GetKeptFolder());
  locWork.myChoice = "/maps/out/props.lwo";
  locDialog.Browse(locPath);
  EXPECT_EQ("/maps/out/props.lwo", locPath);
  locWork.myChoice = "";
  locDialog.Browse(locPath);
  EXPECT_EQ("/maps/out/props.lwo", locPath);
  const std::string locStart = KC_Misc::GetExecutableFolder().GetString();
  EXPECT_EQ(locStart + ";" + locStart + ";" + locDialog.GetKeptFolder().GetString() + ";",
            locWork.myFoldersAsked);
  EXPECT_NE(std::string::npos, std::string(locDialog.GetKeptFolder().GetString()).find("/maps/out"));

  // An empty selection exports nothing and succeeds; a failure shows the errors once.
  EXPECT_TRUE(locDialog.Export("/maps/out/props.lwo"));
  EXPECT_EQ(0, locWork.myErrorsShown);
  locWork.myExportResult = false;
  EXPECT_FALSE(locDialog.Export(""));
  EXPECT_EQ(1, locWork.myErrorsShown);
  EXPECT_EQ("/maps/out/props.lwo;;", locWork.myExported);
}

TEST_F(ZavedHostWindowTest, TheImportOptionsAndTheModelExportDialogAnswerTheKeyboard)
{
  ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });

  // The first box checked by the keyboard, then OK; then Escape.
  std::string locOptions = WaitForWindow("Ground template import options", 20);
  ASSERT_FALSE(locOptions.empty()) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Key(locOptions, "space Return");
  ASSERT_TRUE(WaitForOutput("options ended", 10)) << Output();
  EXPECT_NE(std::string::npos, Output().find("options ended 1 1 0")) << Output();
  locOptions = WaitForWindow("Ground template import options", 20);
  ASSERT_FALSE(locOptions.empty()) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Key(locOptions, "Escape");
  ASSERT_TRUE(WaitForLastLine("options ended", "options ended 0 0 0")) << Output();

  // The export dialog: its list, Browse (the third control), then Return
  // in the path field presses "Export".
  const std::string locExport = WaitForWindow("Export model instances to LWO format", 20);
  ASSERT_FALSE(locExport.empty()) << Output();
  EXPECT_NE(std::string::npos, Output().find("LWO export lists \"house_01\"\nLWO export lists \"tower_02\"\n"))
    << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Key(locExport, "Tab Tab space");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Key(locExport, "shift+Tab Return");
  ASSERT_TRUE(WaitForOutput("export ended", 10)) << Output();
  EXPECT_NE(std::string::npos,
            Output().find("export ended 1 exported \"/data/export/models/town.lwo;\" errors 1 kept \"/data/export/models"))
    << Output();
  EXPECT_EQ(0, WaitForExit(20));
}
