// The testers' camera reports on a real GUI manager with the page's fifteen
// widgets: the page's states, the filters, the stored comments, the report
// file (checked with the Velm compiler program), uploads with their backups,
// downloads, and a damaged local file kept aside.
#include "zavp_camposdebuginfohandler.h"

#include "kc_commandline.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_checkbox.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_textlist.h"
#include "velmtype.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  namespace fs = std::filesystem;

  // SetUp writes this text to types/campos.velmtype, the name that Services hands out for
  // myCamPosDebugInfoVelmtypeFile. The member names count: Description looks up myDescription by
  // its string. The description's default is one blank, the text the page test expects of a new
  // report.
  const char* const locTypes =
    "CLASS CamPosVector\n{\n\tDECIMAL myX 0\n\tDECIMAL myY 0\n\tDECIMAL myZ 0\n}\n\n"
    "CLASS CamPosAngles\n{\n\tDECIMAL x 0\n\tDECIMAL z 0\n}\n\n"
    "CLASS CameraPosDebugInfo\n{\n\tCamPosVector myPos\n\tCamPosAngles myOri\n\tTEXT myDescription \" \"\n"
    "\tNUMBER myConsideredToBeFixedFlag 0\n}\n\n"
    "SCRIPTCLASS CameraPosDebugInfoList\n{\n\tCameraPosDebugInfo\n}\n";

  // Stands in for the player around the handler. GetCamera and SetCamera share one set of fields,
  // so a test can place the camera for the next report and later read back where the page moved
  // it.
  struct Services : ZAVP_CamPosDebugInfoHandler::Services
  {
    bool GetCamera(KC_Vector3f& aPosition, float& aHeading, float& aPitch) override
    {
      aPosition = myPosition;
      aHeading = myHeading;
      aPitch = myPitch;
      return true;
    }
    void SetCamera(const KC_Vector3f& aPosition, float aHeading, float aPitch) override
    {
      myPosition = aPosition;
      myHeading = aHeading;
      myPitch = aPitch;
      ++myJumps;
    }
    void PostClientMessage(const KC_LocChar* aText) override { myMessages.push_back(KC_String(aText).GetString()); }
    void SetHudHasMouse() override {}
    // The clock stands still, so the date in a backup's file name is known beforehand.
    int64_t GetUnixTime() override { return myTime; }
    KC_String GetMetaDataFile() override { return KC_String(myMetaDataFile.c_str()); }
    // Answers by name, and an unknown name gives an empty string. Both paths are relative, so they
    // land in the test's temporary folder.
    KC_String GetGameDataText(const char* aName) override
    {
      if (std::string(aName) == "myCamPosDebugUploadPath")
        return KC_String(myUpload.c_str());
      if (std::string(aName) == "myCamPosDebugInfoVelmtypeFile")
        return KC_String("types/campos.velmtype");
      return KC_String();
    }
    KC_Vector3f myPosition{0.0f, 0.0f, 0.0f};
    float myHeading = 0.0f, myPitch = 0.0f;
    int myJumps = 0;
    std::vector<std::string> myMessages;
    int64_t myTime = 1700000000;
    // The folder of this file decides both places of the report file: the local one lies in
    // maps/Demo/metadata, and the shared one takes just the last folder name, giving
    // share:1/upload/metadata.
    std::string myMetaDataFile = "maps/Demo/metadata/grounded.zek";
    std::string myUpload = "share:1/upload";
  };

  // AddPage picks the widget class from the start of the name, and its aLeaveOut is an index into
  // this list. Index 12 is myButton_OperationFailed, which a test leaves out by number, so a
  // change of order must be followed there.
  const char* const locWidgets[15] = {
    "myTextList_Comment",   "myTextLabel_ReportNr", "myCheckBox_Fixed",      "myButton_GotoFirst",
    "myButton_GotoPrev",    "myButton_GotoNext",    "myButton_GotoLast",     "myButton_New",
    "myButton_Close",       "myButton_ConfirmFixed", "myButton_Upload",      "myButton_Download",
    "myButton_OperationFailed", "myCheckBox_ShowFixed", "myCheckBox_ShowPending"};

  // The page and its widgets are registered under the hash of their names, and events carry the
  // same number.
  int Id(const char* aName) { return int(KC_Adler32Hash(aName)); }

  class CamPosDebugInfoTest : public testing::Test
  {
  protected:
    // The step into the temporary folder comes before the first file is written, since the paths
    // used here are relative. The services and the command line option must stand before a test
    // calls Make.
    void SetUp() override
    {
      myOldFolder = fs::current_path();
      fs::current_path(myDir.Path());
      fs::create_directories("types");
      std::ofstream("types/campos.velmtype") << locTypes;
      ZAVP_CamPosDebugInfoHandler::ourServices = &myServices;
      ASSERT_TRUE(KC_CommandLine::Create("zav -camposdebuginfo"));
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      AddPage();
    }
    // The handler goes first, while the manager, the services, the option and the temporary folder
    // are still in place: the tests expect reports on disk after its destruction, so it must not
    // outlive what it needs for that.
    void TearDown() override
    {
      myHandler.reset();
      myManager.reset();
      myFactory.reset();
      KC_CommandLine::Destroy();
      ZAVP_CamPosDebugInfoHandler::ourServices = nullptr;
      fs::current_path(myOldFolder);
    }
    // Builds the page and hands it to the manager. The default of -1 matches no index, so all
    // fifteen widgets are made.
    void AddPage(int aLeaveOut = -1)
    {
      KG_Gui* g = KG_Gui::CreateForManager("CamPosDebugInfo", myManager.get(), 15);
      ASSERT_NE(g, nullptr);
      for (int i = 0; i < 15; ++i)
      {
        if (i == aLeaveOut)
          continue;
        const std::string n = locWidgets[i];
        KG_Widget* w;
        // rfind with position 0 can match just at the start of the name, which makes it a test for
        // the prefix.
        if (n.rfind("myTextList", 0) == 0)
          w = new KG_TextList(g, Id(locWidgets[i]));
        else if (n.rfind("myTextLabel", 0) == 0)
          w = new KG_TextLabel(g, Id(locWidgets[i]));
        else if (n.rfind("myCheckBox", 0) == 0)
          w = new KG_CheckBox(g, Id(locWidgets[i]));
        else
          w = new KG_Button(g, Id(locWidgets[i]));
        // Lays the widgets out eight to a row: index 12 gets column 4 and row 1, so x 0.4 and y
        // 0.1.
        w->Init(0.1f * float(i % 8), 0.1f * float(i / 8), 0.09f, 0.09f, false, nullptr, nullptr, nullptr, false);
        g->AddWidget(w);
      }
      myManager->AddGui(g);
    }
    bool Make()
    {
      // Create runs before reset deletes the previous handler. A test that wants the new handler
      // to read what the old one left on disk must therefore reset myHandler itself first.
      myHandler.reset(ZAVP_CamPosDebugInfoHandler::Create(myManager.get(), "CamPosDebugInfo", nullptr));
      return myHandler != nullptr;
    }
    bool Open() { return myManager->ActivateGui(Id("CamPosDebugInfo"), KG_NOTAGUI); }
    template <class T>
    T* W(const char* aName) const
    {
      // Gives null when the widget is missing or is of another class than T. The helpers use the
      // result without a check, so the name and T must fit the page built by AddPage.
      return dynamic_cast<T*>(myManager->GetGui(Id("CamPosDebugInfo"))->GetBaseWidget(aName, false));
    }
    // The tests read 0 as usable and 1 as disabled; 2 is what the failure button has while no
    // failure is shown.
    int Status(const char* aName) const { return W<KG_Widget>(aName)->GetStatus(); }
    // A click on a widget as the page passes it on; a check box takes its
    // new state first.
    void Click(const char* aName, int aCheck = -1)
    {
      // The default of -1 leaves the check state alone, as plain buttons need; 0 and 1 set it
      // before the event is sent.
      if (aCheck >= 0)
        W<KG_CheckBox>(aName)->SetChecked(aCheck != 0);
      KG_Event e(myManager.get(), nullptr);
      e.myWidgetId = Id(aName);
      e.myFlags = KG_EVENT_VALUE_CHANGED;
      myHandler->HandleEvent(&e);
    }
    // The tester types a comment into the comment list's row.
    void Type(const char16_t* aText)
    {
      KG_TextList* l = W<KG_TextList>("myTextList_Comment");
      // A failed ASSERT leaves just this helper, not the calling test, which then runs on with the
      // comment untyped.
      ASSERT_GE(l->GetNumRows(), 1);
      l->SetRowText(0, aText);
      KG_Event e(myManager.get(), nullptr);
      e.myWidgetId = Id("myTextList_Comment");
      e.myFlags = KG_EVENT_SELECTION_CHANGED;
      myHandler->HandleEvent(&e);
    }
    std::string Shown() const
    {
      KC_Str<KC_LocChar> t;
      KG_TextList* l = W<KG_TextList>("myTextList_Comment");
      if (l->GetNumRows() < 1 || !l->GetRowText(0, t))
        return "<none>";
      return KC_String(t.GetString()).GetString();
    }
    std::string Label() const
    {
      return KC_String(W<KG_TextLabel>("myTextLabel_ReportNr")->GetText()).GetString();
    }
    static std::string Description(VelmType* aReport)
    {
      VelmType* m = aReport ? aReport->FindMember("myDescription") : nullptr;
      return m ? VelmType::StripQuotes(m->GetValue()).GetString() : "<none>";
    }
    // Sets the full camera state each time, because earlier page clicks may have moved it, and
    // then adds a report through the handler.
    void AddAt(float x, float y, float z, float aHeading, float aPitch)
    {
      myServices.myPosition = KC_Vector3f(x, y, z);
      myServices.myHeading = aHeading;
      myServices.myPitch = aPitch;
      myHandler->AddReport();
    }
    // The script is passed between single quotes, so it must not contain one itself. If Python
    // can't be run the result is empty, and the comparison in the test fails.
    static std::string Python(const std::string& aScript)
    {
      const std::string locCommand = "/usr/bin/python3 -c '" + aScript + "'";
      FILE* p = popen(locCommand.c_str(), "r");
      std::string locOut;
      char locBuffer[256];
      while (p && fgets(locBuffer, sizeof(locBuffer), p))
        locOut += locBuffer;
      if (p)
        pclose(p);
      return locOut;
    }

    const std::string myLocal = "maps/Demo/metadata/CameraPosDebugInfo.velm";
    const std::string myShared = "share:1/upload/metadata/CameraPosDebugInfo.velm";
    ZavTempDir myDir;
    fs::path myOldFolder;
    Services myServices;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::unique_ptr<ZAVP_CamPosDebugInfoHandler> myHandler;
  };
}

TEST_F(CamPosDebugInfoTest, WithoutTheOptionEveryStepIsInert)
{
  KC_CommandLine::Destroy();
  ASSERT_TRUE(KC_CommandLine::Create("zav"));
  ASSERT_TRUE(Make());
  EXPECT_FALSE(Open());
  myHandler->AddReport();
  EXPECT_EQ(myHandler->GetNumReports(), 0u);
  // Destroying the handler is part of the check: without the option that must not leave a file
  // behind either.
  myHandler.reset();
  EXPECT_FALSE(fs::exists("maps"));
}

TEST_F(CamPosDebugInfoTest, AMissingWidgetOrTypeFileRefuses)
{
  {
    ZavDebugCapture locCapture;
    fs::remove("types/campos.velmtype");
    EXPECT_FALSE(Make());
    EXPECT_EQ(locCapture.CountErrors("Failed to open camera debug info velmtype file types/campos.velmtype"), 1);
  }
  std::ofstream("types/campos.velmtype") << locTypes;
  // The full page from SetUp has to go first, so that the one without widget 12 is the page found
  // under this name. Creation still succeeds; the lack shows when the page is opened.
  myManager->RemoveAllGuis();
  AddPage(12);
  ASSERT_TRUE(Make());
  EXPECT_FALSE(Open()) << "no myButton_OperationFailed";
}

TEST_F(CamPosDebugInfoTest, ThePageFollowsTheFiltersAndTheCamera)
{
  ASSERT_TRUE(Make());
  ASSERT_TRUE(Open());
  // No report at all: report 0 of 0, everything but New disabled.
  EXPECT_EQ(Label(), "0/0");
  for (const char* n : {"myButton_GotoFirst", "myButton_GotoPrev", "myButton_GotoNext", "myButton_GotoLast",
                        "myCheckBox_Fixed", "myButton_ConfirmFixed", "myCheckBox_ShowFixed", "myCheckBox_ShowPending"})
    EXPECT_EQ(Status(n), 1) << n;
  EXPECT_EQ(Status("myButton_OperationFailed"), 2);

  AddAt(10, 20, 30, 0.5f, -0.25f);
  AddAt(11, 21, 31, 1.5f, -0.5f);
  AddAt(12, 22, 32, 2.5f, -0.75f);
  EXPECT_EQ(myServices.myMessages.size(), 3u);
  EXPECT_EQ(myHandler->GetNumReports(), 3u);
  EXPECT_EQ(myHandler->GetCurrentIndex(), 2);
  EXPECT_EQ(Label(), "3/3");
  EXPECT_EQ(Shown(), " ") << "a new report holds one blank";
  EXPECT_TRUE(myHandler->IsEditingComment());
  EXPECT_EQ(Status("myButton_GotoNext"), 1);
  EXPECT_EQ(Status("myButton_GotoPrev"), 0);

  struct Step
  {
    const char* myWhat;
    const char* myWidget;
    int myCheck;
    int myIndex;
    const char* myLabel;
    float myCameraX;  // 0: no check
  };
  // The steps build on each other and can't be reordered. The index counts within the reports that
  // pass the filters, and the label shows index + 1: with report 2 fixed and hidden, camera 12 is
  // "2/2", and once fixed ones show as well the same report becomes index 2, "3/3".
  const Step locSteps[] = {
    {"first", "myButton_GotoFirst", -1, 0, "1/3", 10},
    {"next", "myButton_GotoNext", -1, 1, "2/3", 11},
    // Fixed while only pending reports show: the first listed one is current.
    {"mark 2 fixed", "myCheckBox_Fixed", 1, 0, "1/2", 10},
    {"last", "myButton_GotoLast", -1, 1, "2/2", 12},
    {"show fixed too", "myCheckBox_ShowFixed", 1, 2, "3/3", 12},
    {"prev", "myButton_GotoPrev", -1, 1, "2/3", 11},
    {"hide pending", "myCheckBox_ShowPending", 0, 0, "1/1", 11},
  };
  for (const Step& s : locSteps)
  {
    SCOPED_TRACE(s.myWhat);
    Click(s.myWidget, s.myCheck);
    EXPECT_EQ(myHandler->GetCurrentIndex(), s.myIndex);
    EXPECT_EQ(Label(), s.myLabel);
    if (s.myCameraX != 0.0f) {
      EXPECT_FLOAT_EQ(myServices.myPosition.x, s.myCameraX);
    }
  }
  // The one fixed report: its box is checked and it may be confirmed away.
  EXPECT_TRUE(W<KG_CheckBox>("myCheckBox_Fixed")->IsChecked());
  EXPECT_EQ(Status("myButton_ConfirmFixed"), 0);
  EXPECT_FLOAT_EQ(myServices.myHeading, 1.5f);
  EXPECT_FLOAT_EQ(myServices.myPitch, -0.5f);
  // A report added while only fixed ones show switches pending on.
  AddAt(13, 23, 33, 0, 0);
  // With both filters on, the list holds all four reports, so the new one is at index 3.
  EXPECT_TRUE(myHandler->IsShowingPending());
  EXPECT_EQ(myHandler->GetNumReports(), 4u);
  EXPECT_EQ(myHandler->GetCurrentIndex(), 3);
  // Confirming the fixed one removes it; the one before becomes current.
  Click("myButton_GotoFirst");
  // First and then next leads to the second report, the fixed one at x 10 + 1 = 11, which is the
  // one that may be confirmed.
  Click("myButton_GotoNext");
  ASSERT_EQ(Label(), "2/4");
  Click("myButton_ConfirmFixed");
  EXPECT_EQ(myHandler->GetNumReports(), 3u);
  EXPECT_EQ(myHandler->GetCurrentIndex(), 0);
  EXPECT_FLOAT_EQ(myServices.myPosition.x, 10.0f) << "the camera moves to the new current report";
}

TEST_F(CamPosDebugInfoTest, TheReportFileCompilesAndKeepsTheStoredComments)
{
  ASSERT_TRUE(Make());
  ASSERT_TRUE(Open());
  // (typed, stored): line feeds as backslash n, "//" as two backslashes, a
  // quote as backslash apostrophe; other backslashes stay as typed.
  const struct
  {
    const char16_t* myTyped;
    const char* myStored;
  } locComments[] = {
    {u"a\nb", "a\\nb"},
    {u"see http://x//y", "see http:\\\\x\\\\y"},
    {u"wall \"B\"", "wall \\'B\\'"},
    {u"C:\\temp\\", "C:\\temp\\"},
  };
  for (const auto& c : locComments)
  {
    // The new report becomes the current one, so the Type that follows writes into it and not into
    // the one before.
    AddAt(1, 2, 3, 0.25f, 0.5f);
    Type(c.myTyped);
  }
  // Leaves the fourth report before the comparison, so that its comment is no longer the one being
  // edited when the stored texts are read.
  Click("myButton_GotoFirst");
  for (int i = 0; i < 4; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(Description(myHandler->GetReport(unsigned(i))), locComments[i].myStored);
  }
  // The handler is destroyed before the file is read, and the next Make then has to load the
  // reports from disk.
  myHandler.reset();
  ASSERT_TRUE(fs::exists(myLocal));
  const std::string locText = ZavReadFile(myLocal);
  // The include line, a blank line, then the list (line ends as the
  // Velm writer makes them).
  std::string locHead = locText.substr(0, locText.find("CameraPosDebugInfoList"));
  // Carriage returns are dropped so that the comparison holds for either kind of line end.
  std::erase(locHead, '\r');
  EXPECT_EQ(locHead, "INCLUDE types/campos.velmtype\n\n") << locText;
  // The Velm compiler program takes the file as it stands.
  const fs::path locTool = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "editors/zav_velmtozek";
  ASSERT_TRUE(fs::exists(locTool)) << locTool;
  const std::string locCommand = "'" + locTool.string() + "' '" + myLocal + "' reports.zek > /dev/null 2>&1";
  // Zero means that the shell ran the tool and the tool reported success.
  EXPECT_EQ(std::system(locCommand.c_str()), 0) << locText;
  EXPECT_TRUE(fs::exists("reports.zek"));

  // Read back: the same four reports, each shown as stored.
  ASSERT_TRUE(Make());
  ASSERT_TRUE(Open());
  ASSERT_EQ(myHandler->GetNumReports(), 4u);
  for (int i = 0; i < 4; ++i)
  {
    SCOPED_TRACE(i);
    Click(i == 0 ? "myButton_GotoFirst" : "myButton_GotoNext");
    // The page shows the stored form and does not turn it back: a typed line feed comes back as a
    // backslash and an n.
    EXPECT_EQ(Shown(), locComments[i].myStored);
  }
  EXPECT_FLOAT_EQ(myServices.myPosition.z, 3.0f);
  EXPECT_FLOAT_EQ(myServices.myHeading, 0.25f);
}

TEST_F(CamPosDebugInfoTest, AnUploadKeepsADatedBackupInsideTheUploadFolder)
{
  // Python: time.asctime(time.gmtime(1700000000))[:19] is
  // "Tue Nov 14 22:13:20"; only the time's colons become points.
  EXPECT_STREQ(ZAVP_CamPosDebugInfoHandler::GetBackupPath("c:/share/Backups", 1700000000),
               "c:/share/Backups/CameraPosDebugInfo Tue Nov 14 22.13.20.velm");
  // 86399 + 3 * 86400 is the last second of 4 January 1970. The one-digit day checks the padding
  // that asctime puts before it, and the cut at 19 characters drops the year.
  const std::string locPython =
    Python("import time; print(time.asctime(time.gmtime(86399 + 3 * 86400))[:19].replace(\":\", \".\"), end=\"\")");
  EXPECT_EQ(std::string(ZAVP_CamPosDebugInfoHandler::GetBackupPath("b", 86399 + 3 * 86400)),
            "b/CameraPosDebugInfo " + locPython + ".velm");

  ASSERT_TRUE(Make());
  ASSERT_TRUE(Open());
  AddAt(1, 2, 3, 0, 0);
  Type(u"first");
  // The first upload has nothing to back up.
  Click("myButton_Upload");
  // The colon in share:1 stays in the path; the exchange for points concerns the time alone.
  ASSERT_TRUE(fs::exists(myShared));
  EXPECT_FALSE(fs::exists("share:1/upload/metadata/Backups"));
  EXPECT_EQ(ZavReadFile(myShared), ZavReadFile(myLocal));
  const std::string locFirst = ZavReadFile(myShared);
  // The next keeps the copy it replaces.
  Type(u"second");
  // The time equals the one used for GetBackupPath above, so the backup must carry that same date.
  myServices.myTime = 1700000000;
  Click("myButton_Upload");
  const std::string locBackup = "share:1/upload/metadata/Backups/CameraPosDebugInfo Tue Nov 14 22.13.20.velm";
  ASSERT_TRUE(fs::exists(locBackup));
  EXPECT_EQ(ZavReadFile(locBackup), locFirst);
  EXPECT_NE(ZavReadFile(myShared).find("second"), std::string::npos);
  EXPECT_EQ(Status("myButton_OperationFailed"), 2);

  // A map value leading out of the map's folders uploads under its last
  // folder name only, inside the upload folder.
  myServices.myMetaDataFile = "../../outside/metadata/grounded.zek";
  // The last folder name is metadata here too, so the result is the same shared folder as for the
  // map itself.
  EXPECT_STREQ(myHandler->GetSharedFolder(), "share:1/upload/metadata");
  myServices.myMetaDataFile = "maps/Demo/../grounded.zek";
  EXPECT_STREQ(myHandler->GetSharedFolder(), "") << "a name of '..' is none";
  {
    ZavDebugCapture locCapture;
    Click("myButton_Upload");
    EXPECT_EQ(locCapture.CountErrors("Failed to upload camera debug info to server"), 1);
  }
  // The failure button appears after a failed upload, and a click on it puts it away again.
  EXPECT_EQ(Status("myButton_OperationFailed"), 0);
  Click("myButton_OperationFailed");
  EXPECT_EQ(Status("myButton_OperationFailed"), 2);
  EXPECT_FALSE(fs::exists("outside"));
  myServices.myMetaDataFile = "maps/Demo/metadata/grounded.zek";
}

TEST_F(CamPosDebugInfoTest, ADownloadTakesTheSharedCopyAndACorruptOneChangesNothing)
{
  ASSERT_TRUE(Make());
  ASSERT_TRUE(Open());
  AddAt(5, 6, 7, 0, 0);
  Type(u"local");
  // The handler lives on in this test, so the comment is stored and the file written by explicit
  // calls before it is read.
  myHandler->StoreComment();
  ASSERT_TRUE(myHandler->PersistVelm());
  const std::string locLocalText = ZavReadFile(myLocal);
  // Nothing on the server: success, the reports stay.
  {
    ZavDebugCapture locCapture;
    Click("myButton_Download");
    EXPECT_EQ(locCapture.CountDebug("No camera position debug info file"), 1);
  }
  EXPECT_EQ(myHandler->GetNumReports(), 1u);
  EXPECT_EQ(ZavReadFile(myLocal), locLocalText);
  // A shared copy with two reports.
  fs::create_directories("share:1/upload/metadata");
  std::string locShared = locLocalText;
  const size_t locAt = locShared.find("local");
  ASSERT_NE(locAt, std::string::npos);
  // Replaces the five letters of the typed comment and leaves the rest of the file valid. The
  // quotes are needed because the new text contains blanks.
  locShared.replace(locAt, 5, "\"from the server\"");
  std::ofstream(myShared) << locShared;
  Click("myButton_Download");
  // The number of reports stays at one, so it is the changed text that proves the shared copy was
  // taken.
  ASSERT_EQ(myHandler->GetNumReports(), 1u);
  EXPECT_EQ(Shown(), "from the server");
  // A corrupt one: the page says so, the reports and their file stay.
  std::ofstream(myShared) << "CameraPosDebugInfoList broken {";
  {
    ZavDebugCapture locCapture;
    Click("myButton_Download");
    EXPECT_EQ(locCapture.CountErrors("The downloaded camera debug info file is corrupted"), 1);
  }
  EXPECT_EQ(Status("myButton_OperationFailed"), 0);
  // The reports from the good download must survive in memory and on disk, which shows that the
  // bad copy replaced neither.
  ASSERT_EQ(myHandler->GetNumReports(), 1u);
  EXPECT_EQ(Description(myHandler->GetReport(0)), "from the server");
  EXPECT_NE(ZavReadFile(myLocal).find("from the server"), std::string::npos);
}

TEST_F(CamPosDebugInfoTest, ADamagedLocalFileIsKeptAsideAndTheTesterTold)
{
  fs::create_directories("maps/Demo/metadata");
  // The list's opening brace is never closed, which makes the file damaged although its include
  // line is good.
  const std::string locDamaged = "INCLUDE types/campos.velmtype\n\nCameraPosDebugInfoList myCameraPosDebugInfoList\n{\n";
  std::ofstream(myLocal) << locDamaged;
  {
    ZavDebugCapture locCapture;
    ASSERT_TRUE(Make());
    EXPECT_EQ(locCapture.CountErrors("is damaged"), 1);
  }
  EXPECT_EQ(ZavReadFile(myLocal + ".damaged"), locDamaged);
  ASSERT_EQ(myServices.myMessages.size(), 1u);
  EXPECT_NE(myServices.myMessages[0].find("CameraPosDebugInfo.velm.damaged"), std::string::npos);
  EXPECT_EQ(myHandler->GetNumReports(), 0u);
  ASSERT_TRUE(Open());
  AddAt(1, 1, 1, 0, 0);
  myHandler.reset();
  // The new list is written beside the kept file, which survives.
  EXPECT_EQ(ZavReadFile(myLocal + ".damaged"), locDamaged);
  EXPECT_NE(ZavReadFile(myLocal).find("myCameraPosDebugInfoList"), std::string::npos);
  // Loads the newly written list, which holds the one report added after the damaged file was put
  // aside.
  ASSERT_TRUE(Make());
  EXPECT_EQ(myHandler->GetNumReports(), 1u);
}
