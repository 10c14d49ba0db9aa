// The load and save pages over a real save-game manager in a temporary
// folder: the rows (name, mission, date) and the chosen save's facts, the
// double click that loads, a save written the frame after its click with
// the screenshot taken while the HUD is off (the file read back by the
// save-game files' own Python reader), the overwrite question, the automatic
// save's name, deleting, and answers without a question.
#include "zavp_loadgamehandler.h"
#include "zavp_savegamehandler.h"

#include "syco_profile.h"
#include "syco_testsupport.h"
#include "sycotest.h"
#include "zav_testutil.h"
#include "zavp_menulink_kit.h"
#include "zek.h"

#include <dirent.h>

using namespace menutest;

namespace
{
  // The names the load page is built from. Tests look widgets up by these same strings, so a name
  // changed here has to change in the lookups too. A page made with some of them left out does not
  // open, as the last test shows.
  const std::vector<std::string> locLoadWidgets = {"myPlate_Screenshot",  "myText_MissionInfo", "myTextList_MissionInfo",
                                                   "myButton_Load",       "myButton_Delete",    "myButton_Cancel",
                                                   "myMultiColumn_SavedGames"};
  // The save page swaps the screenshot and mission widgets for a text input. Leaving out just
  // myTextInput_SaveGame is enough to make Open fail.
  const std::vector<std::string> locSaveWidgets = {"myButton_Save", "myButton_Delete", "myButton_Cancel",
                                                   "myMultiColumn_SavedGames", "myTextInput_SaveGame"};

  // Both pages share one manager, one profile and one link, so a save written or deleted through
  // one is seen by the other. Member order matters: members are destroyed in reverse, so the
  // manager goes before the temporary folder it was pointed at, and the profile before the manager
  // whose address it was given.
  class SaveMenuTest : public PagesTest
  {
  protected:
    // A failed ASSERT here leaves SetUp at once and the test body is skipped, but TearDown still
    // runs, so it has to cope with members that are still null.
    void SetUp() override
    {
      PagesTest::SetUp();
      // The type file has to be on disk before the document is built, because the document's text
      // includes it by this path.
      const std::string locTypes = myDir.File("texts.velmtype");
      ASSERT_TRUE(SycoWriteTextFile(locTypes,
                                    "CLASS SaveText\n{\nLOCTEXT myCampaignName\nLOCTEXT myDate\nLOCTEXT myTime\n"
                                    "LOCTEXT myMedalsEarned\nLOCTEXT myMissionsCompleted\n}\n"
                                    "CLASS Texts\n{\nSaveText mySaveText\nLOCTEXT myAutoSaveName\nLOCTEXT myNewSavedGame\n}\n"));
      // These formats yield the lines the load page test expects. They do not pad: 7 March 2008
      // becomes "Date: 2008-3-7", where a list row shows 2008-03-07.
      const std::string locZek = SycoMakeZek(
        myDir.Path(), "texts",
        "INCLUDE " + locTypes +
          "\nTexts myRoot\n{\n\tmySaveText\n\t{\n\t\tmyCampaignName \"Campaign: %s\"\n\t\tmyDate \"Date: %d-%d-%d\"\n"
          "\t\tmyTime \"Time: %d:%d:%d\"\n\t\tmyMedalsEarned \"Medals: %d\"\n"
          "\t\tmyMissionsCompleted \"Missions: %d\"\n\t}\n\tmyAutoSaveName \"Autosave\"\n"
          "\tmyNewSavedGame \"New save\"\n}\n");
      ASSERT_FALSE(locZek.empty());
      // The fixture keeps the document for the whole test, since the link and the load handler are
      // both given a node looked up in it.
      myDoc.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_NE(myDoc, nullptr);
      myLink.myGlobalData = myDoc->GetMember("myRoot");
      ASSERT_TRUE(mySaves.Init(Folder().c_str()));
      // The campaign is set before any save is written; the load page later shows it as "Campaign:
      // East".
      mySaves.SetCurrentCampaign(u"East");
      myProfile = std::make_unique<SYCO_Profile>(&mySaves);
      myLink.myProfile = myProfile.get();
      myLink.mySaveGames = &mySaves;
      AddPage("Ingame_LoadPopup", locLoadWidgets);
      AddPage("Ingame_SavePopup", locSaveWidgets);
      myLoad = Make<ZAVP_LoadGameHandler>("Ingame_LoadPopup", myDoc->GetMember("myRoot"));
      mySave = Make<ZAVP_SaveGameHandler>("Ingame_SavePopup");
    }
    void TearDown() override
    {
      // The link lets go of the profile before the base class tears down, and the profile itself
      // is freed only afterwards, so nothing in between can reach a freed profile through the
      // link.
      myLink.myProfile = nullptr;
      PagesTest::TearDown();
      myProfile.reset();
    }
    std::string Folder() const { return myDir.File("saves"); }
    // Writes through the manager directly, with no page, question or screenshot involved. It
    // leaves no entry in Calls(), so tests can prepare saves and still compare the whole call log.
    bool WriteSave(const char16_t* aName) { return mySaves.Save(aName, nullptr, 1, nullptr, nullptr, nullptr); }
    // The files in the save folder.
    std::vector<std::string> FileNames() const
    {
      // A folder that cannot be opened gives an empty list, so Files() is then 0. Names starting
      // with a dot are skipped, which drops "." and ".." as well. The order is whatever readdir
      // returns, so an index means something only when there is a single file.
      std::vector<std::string> locOut;
      if (DIR* d = opendir(Folder().c_str()))
      {
        while (dirent* e = readdir(d))
          if (e->d_name[0] != '.')
            locOut.push_back(Folder() + "/" + e->d_name);
        closedir(d);
      }
      return locOut;
    }
    int Files() const { return int(FileNames().size()); }
    KG_MultiColumnTextList* List(const std::string& aPage) const
    {
      return W<KG_MultiColumnTextList>(aPage, "myMultiColumn_SavedGames");
    }
    // The row's columns come back joined by \b: name, mission, date. Tests compare a prefix,
    // because the date is the moment of saving.
    std::string Row(const std::string& aPage, int aRow) const
    {
      KC_Str<KC_LocChar> locText;
      List(aPage)->GetRowText(aRow, locText);
      return Narrow(locText.GetString());
    }
    std::string Input() const { return Narrow(W<KG_TextInput>("Ingame_SavePopup", "myTextInput_SaveGame")->GetText()); }
    // A row picked in the list at a time.
    bool Pick(KG_Handler* aHandler, const std::string& aPage, int aRow, float aTime)
    {
      // The clock is set before the event is sent, because the handler judges a double click by
      // the time between two picks.
      KI_Time::ourCurrentTime = aTime;
      List(aPage)->SetSelected(aRow);
      return Send(aHandler, "myMultiColumn_SavedGames", KG_EVENT_SELECTION_CHANGED);
    }

    ZavTempDir myDir;
    std::unique_ptr<Zek> myDoc;
    ZAVO_SaveGameManager mySaves;
    std::unique_ptr<SYCO_Profile> myProfile;
    ZAVP_LoadGameHandler* myLoad = nullptr;
    ZAVP_SaveGameHandler* mySave = nullptr;
  };
}

// Needs no page or manager. Single-digit values show the padding and the separators: 9, 5 and 2
// become "09:05.02", with a dot before the seconds.
TEST(SaveGameListTest, ARowHoldsNameMissionAndDateInItsColumns)
{
  ZAVO_SaveGameManager::SaveGame s;
  s.mySaveName = u"Alpha";
  s.myDate.myYear = 2008;
  s.myDate.myMonth = 3;
  s.myDate.myDay = 7;
  s.myDate.myHour = 9;
  s.myDate.myMinute = 5;
  s.myDate.mySecond = 2;
  const struct
  {
    const char16_t* myMission;
    const char* myRow;
  } locCases[] = {
    {u"Bridgehead", "Alpha\bBridgehead\b2008-03-07 09:05.02"},
    // Without a mission the column holds one blank.
    {nullptr, "Alpha\b \b2008-03-07 09:05.02"},
    {u"", "Alpha\b \b2008-03-07 09:05.02"},
  };
  for (const auto& c : locCases)
  {
    KC_Str<KC_LocChar> locRow;
    ZAVP_SaveGameList::FormatRow(locRow, s, c.myMission);
    EXPECT_EQ(Narrow(locRow.GetString()), c.myRow);
  }
}

TEST_F(SaveMenuTest, TheLoadPageListsTheSavesAndShowsTheChosenOnesFacts)
{
  ASSERT_TRUE(WriteSave(u"nomission"));
  ASSERT_TRUE(WriteSave(u"Beta"));
  myLink.myLastSavedName = u"Beta";
  ASSERT_TRUE(Open("Ingame_LoadPopup"));
  ASSERT_EQ(List("Ingame_LoadPopup")->GetNumRows(), 2);
  // The order of the two rows is not assumed. Beta is found as the selected row, chosen because it
  // is the last saved name, and the other row is then 1 - locBeta.
  const int locBeta = List("Ingame_LoadPopup")->GetSelectedIndex();
  ASSERT_GE(locBeta, 0);
  EXPECT_EQ(Row("Ingame_LoadPopup", locBeta).substr(0, 16), "Beta\bBridgehead\b");
  EXPECT_EQ(Row("Ingame_LoadPopup", 1 - locBeta).substr(0, 12), "nomission\b \b");
  const ZAVO_SaveGameManager::SaveGame* s = mySaves.FindSave(u"Beta");
  ASSERT_NE(s, nullptr);
  KG_TextList* locInfo = W<KG_TextList>("Ingame_LoadPopup", "myTextList_MissionInfo");
  ASSERT_EQ(locInfo->GetNumRows(), 5);
  // The date and time are read from the manager's own record, since they depend on when the test
  // runs.
  const std::string locExpected[5] = {
    "Campaign: East",
    "Date: " + std::to_string(s->myDate.myYear) + "-" + std::to_string(s->myDate.myMonth) + "-" +
      std::to_string(s->myDate.myDay),
    "Time: " + std::to_string(s->myDate.myHour) + ":" + std::to_string(s->myDate.myMinute) + ":" +
      std::to_string(s->myDate.mySecond),
    "Medals: 0", "Missions: 4"};
  for (int i = 0; i < 5; ++i)
  {
    KC_Str<KC_LocChar> locLine;
    locInfo->GetRowText(i, locLine);
    EXPECT_EQ(Narrow(locLine.GetString()), locExpected[i]) << i;
  }
  EXPECT_EQ(Narrow(W<KG_TextLabel>("Ingame_LoadPopup", "myText_MissionInfo")->GetText()), "Bridgehead");
  // Status 0 is a usable widget, 1 one that is switched off and 2 a hidden one, as the checks
  // below use them.
  EXPECT_EQ(W("Ingame_LoadPopup", "myButton_Load")->GetStatus(), 0);
  // The save without a mission record hides the mission text.
  ASSERT_TRUE(Pick(myLoad, "Ingame_LoadPopup", 1 - locBeta, 200.0f));
  EXPECT_EQ(W("Ingame_LoadPopup", "myText_MissionInfo")->GetStatus(), 2);
  EXPECT_EQ(locInfo->GetNumRows(), 5);
  // No row: the buttons go off.
  List("Ingame_LoadPopup")->SetSelected(-1);
  // No selection event is sent after SetSelected(-1); it is Update that notices the missing row
  // and switches the buttons off.
  ASSERT_TRUE(myLoad->Update());
  EXPECT_EQ(W("Ingame_LoadPopup", "myButton_Load")->GetStatus(), 1);
  EXPECT_EQ(W("Ingame_LoadPopup", "myButton_Delete")->GetStatus(), 1);
}

// A gap of 0.4 s loads and one of 0.6 s does not. The second case starts at 200.0, 99.6 s after
// the last pick of the first, so that pick cannot pair with it.
TEST_F(SaveMenuTest, TwoClicksWithinHalfASecondLoadTheRow)
{
  ASSERT_TRUE(WriteSave(u"Alpha"));
  ASSERT_TRUE(Open("Ingame_LoadPopup"));
  const struct
  {
    float myFirst, mySecond;
    bool myLoads;
  } locCases[] = {{100.0f, 100.4f, true}, {200.0f, 200.6f, false}};
  for (const auto& c : locCases)
  {
    // The log grows over the whole test, so it is emptied for each case.
    myLink.myCalls.clear();
    // The loading case leaves the list switched off. Opening and filling the page again gives the
    // next case a fresh start; it expects status 0 at its end.
    ASSERT_TRUE(Open("Ingame_LoadPopup"));
    myLoad->FillList();
    ASSERT_TRUE(Pick(myLoad, "Ingame_LoadPopup", 0, c.myFirst));
    EXPECT_EQ(Calls(), "") << c.myFirst;
    ASSERT_TRUE(Pick(myLoad, "Ingame_LoadPopup", 0, c.mySecond));
    EXPECT_EQ(Calls(), c.myLoads ? "load Alpha" : "") << c.myFirst;
    // After a load the list and its buttons are off.
    EXPECT_EQ(W("Ingame_LoadPopup", "myMultiColumn_SavedGames")->GetStatus(), c.myLoads ? 1 : 0) << c.myFirst;
  }
  // A failed load is a failed event; no row loads nothing.
  myLink.myLoadResult = false;
  sycotest::LogCapture locLog;
  EXPECT_FALSE(myLoad->Load(0));
  EXPECT_FALSE(myLoad->Load(-1));
  // The count covers both calls: each returns false, but together they log one error.
  EXPECT_EQ(locLog.CountErrors("could not be loaded"), 1);
}

// Saving takes two steps. The click only switches the HUD off and notes the request; UpdateSave in
// the next frame takes the picture, writes the file and switches the HUD back on. Doing both in
// the click's frame would capture a picture with the HUD still in it.
TEST_F(SaveMenuTest, ASaveIsWrittenTheFrameAfterTheClickWithoutTheHud)
{
  ASSERT_TRUE(Open("Ingame_SavePopup"));
  EXPECT_TRUE(myHud->IsPopupOpen());
  EXPECT_EQ(Input(), "New save");
  W<KG_TextInput>("Ingame_SavePopup", "myTextInput_SaveGame")->SetText(u"Fresh");
  ASSERT_TRUE(mySave->Update());
  EXPECT_EQ(W("Ingame_SavePopup", "myButton_Save")->GetStatus(), 0);
  // The screenshot is asked of the renderer, but this test sets up no device. The save is still
  // written with a picture, a plain grey one of 128,128,128, and a debug line says so.
  myLink.myRendererShot = true;
  ASSERT_TRUE(Send(mySave, "myButton_Save", KG_EVENT_BUTTON_PRESSED));
  // The click's frame: nothing written yet, the HUD off for the next frame.
  EXPECT_EQ(Files(), 0);
  EXPECT_FALSE(myHud->GetHudDrawingFlag());
  EXPECT_EQ(Calls(), "");
  sycotest::LogCapture locLog;
  mySave->UpdateSave();
  // The order matters: the screenshot comes before the write, and "nohud" records that the HUD was
  // still off at that point.
  EXPECT_EQ(Calls(), "screenshot; write Fresh picture nohud");
  EXPECT_EQ(locLog.CountDebug("grey thumbnail"), 1);
  EXPECT_EQ(Files(), 1);
  EXPECT_TRUE(myHud->GetHudDrawingFlag());
  EXPECT_TRUE(myHud->IsResumeRequested());
  EXPECT_FALSE(mySave->IsWritePending());
  EXPECT_EQ(Narrow(myLink.myLastSavedName.GetString()), "Fresh");
  // Listed after, and chosen as the last saved one.
  ASSERT_EQ(List("Ingame_SavePopup")->GetNumRows(), 1);
  EXPECT_EQ(Row("Ingame_SavePopup", 0).substr(0, 6), "Fresh\b");
  EXPECT_EQ(List("Ingame_SavePopup")->GetSelectedIndex(), 0);
  // The file as the save-game files' own reader sees it: the name and the
  // grey thumbnail.
  ASSERT_NE(mySaves.FindSave(u"Fresh"), nullptr);
  // Reading the file outside the manager checks what is really on disk, not what the manager
  // remembers. Index 0 is enough, as the folder holds one file.
  std::string locOut;
  ASSERT_TRUE(SycoRunPython("player/savegame_check.py", "read '" + FileNames()[0] + "'", &locOut)) << locOut;
  EXPECT_NE(locOut.find("save_name Fresh\n"), std::string::npos) << locOut;
  EXPECT_NE(locOut.find("thumb BMP 128x128 RGB 128,128,128"), std::string::npos) << locOut;
  // Nothing more is written in later frames.
  myLink.myCalls.clear();
  mySave->UpdateSave();
  EXPECT_EQ(Calls(), "");
}

// Committing the text and pressing Save both lead to the same question when the name is taken.
// Confirming does not write at once: it only marks the capture as pending, and UpdateSave does the
// rest as for a new name.
TEST_F(SaveMenuTest, AnExistingNameIsOnlyWrittenOverOnceConfirmed)
{
  ASSERT_TRUE(WriteSave(u"Alpha"));
  ASSERT_TRUE(Open("Ingame_SavePopup"));
  W<KG_TextInput>("Ingame_SavePopup", "myTextInput_SaveGame")->SetText(u"Alpha");
  ASSERT_TRUE(mySave->Update());
  ASSERT_TRUE(Send(mySave, "myTextInput_SaveGame", KG_EVENT_TEXT_COMMITTED));
  EXPECT_EQ(Calls(), "ask OverwriteSave");
  EXPECT_FALSE(mySave->IsCapturePending());
  mySave->OnQuestionResponse(ZAVKOR_GenericQuestion::BUTTON_CANCEL);
  // Run after the cancel to show that nothing was left pending: the log stays as it was.
  mySave->UpdateSave();
  EXPECT_EQ(Calls(), "ask OverwriteSave");
  ASSERT_TRUE(Send(mySave, "myButton_Save", KG_EVENT_BUTTON_PRESSED));
  mySave->OnQuestionResponse(ZAVKOR_GenericQuestion::BUTTON_CONFIRM);
  EXPECT_TRUE(mySave->IsCapturePending());
  mySave->UpdateSave();
  // The log has two questions, one from the committed text and one from the button, but a single
  // write.
  EXPECT_EQ(Calls(), "ask OverwriteSave; ask OverwriteSave; screenshot; write Alpha picture nohud");
  // The old save is replaced, not joined by a second one, both in the manager's list and on disk.
  EXPECT_EQ(mySaves.GetNumSaves(), 1);
  EXPECT_EQ(Files(), 1);
}

// "Autosave" is the text SetUp's document holds under myAutoSaveName. When the last saved name
// equals it, the save page selects no row and proposes "New save", so the player does not
// overwrite the automatic save by just pressing Save.
TEST_F(SaveMenuTest, TheAutomaticSaveIsNotOfferedAgain)
{
  ASSERT_TRUE(WriteSave(u"Autosave"));
  ASSERT_TRUE(WriteSave(u"Alpha"));
  myLink.myLastSavedName = u"Autosave";
  ASSERT_TRUE(Open("Ingame_SavePopup"));
  EXPECT_EQ(List("Ingame_SavePopup")->GetSelectedIndex(), -1);
  EXPECT_EQ(Input(), "New save");
  // The load page does choose it.
  ASSERT_TRUE(Open("Ingame_LoadPopup"));
  const int r = List("Ingame_LoadPopup")->GetSelectedIndex();
  ASSERT_GE(r, 0);
  EXPECT_EQ(Row("Ingame_LoadPopup", r).substr(0, 9), "Autosave\b");
  // Picking a row on the save page takes its name.
  const int a = Row("Ingame_SavePopup", 0).rfind("Alpha", 0) == 0 ? 0 : 1;
  ASSERT_TRUE(Pick(mySave, "Ingame_SavePopup", a, 100.0f));
  EXPECT_EQ(Input(), "Alpha");
  // Deactivating clears the pop-up flag.
  myManager->DeactivateGui(Id("Ingame_SavePopup"));
  EXPECT_FALSE(myHud->IsPopupOpen());
}

// The file stays until the question is confirmed. The last saved name is set before each Open so
// that a row is selected and Delete has a target.
TEST_F(SaveMenuTest, DeletingAsksAndAnAnswerWithoutAQuestionIsLogged)
{
  ASSERT_TRUE(WriteSave(u"Alpha"));
  myLink.myLastSavedName = u"Alpha";
  ASSERT_TRUE(Open("Ingame_LoadPopup"));
  ASSERT_EQ(List("Ingame_LoadPopup")->GetSelectedIndex(), 0);
  ASSERT_TRUE(Send(myLoad, "myButton_Delete", KG_EVENT_BUTTON_PRESSED));
  EXPECT_EQ(Calls(), "ask DeleteSave");
  EXPECT_EQ(Files(), 1);
  myLoad->OnQuestionResponse(ZAVKOR_GenericQuestion::BUTTON_CONFIRM);
  EXPECT_EQ(Files(), 0);
  EXPECT_EQ(List("Ingame_LoadPopup")->GetNumRows(), 0);
  sycotest::LogCapture locLog;
  // The first answer used up the load page's question, and the save page never asked one, so each
  // of these two answers logs an error.
  myLoad->OnQuestionResponse(ZAVKOR_GenericQuestion::BUTTON_CONFIRM);
  mySave->OnQuestionResponse(ZAVKOR_GenericQuestion::BUTTON_CONFIRM);
  EXPECT_EQ(locLog.CountErrors("Invalid popup"), 2);
  // Puts the handler into the state of this pop-up without going through a failed delete. Confirm
  // is not the answer it expects, so it logs an error.
  myLoad->SetPendingPopup(ZAVP_LoadGameHandler::POPUP_CANNOT_DELETE);
  myLoad->OnQuestionResponse(ZAVKOR_GenericQuestion::BUTTON_CONFIRM);
  EXPECT_EQ(locLog.CountErrors("Can't delete popup didn't return BUTTON_OK?"), 1);
  // The save page deletes through the same manager.
  ASSERT_TRUE(WriteSave(u"Beta"));
  myLink.myLastSavedName = u"Beta";
  ASSERT_TRUE(Open("Ingame_SavePopup"));
  ASSERT_TRUE(Send(mySave, "myButton_Delete", KG_EVENT_BUTTON_PRESSED));
  mySave->OnQuestionResponse(ZAVKOR_GenericQuestion::BUTTON_CONFIRM);
  EXPECT_EQ(mySaves.GetNumSaves(), 0);
  EXPECT_EQ(Files(), 0);
}

// RefreshList has to keep the choice by name, not by index, because rows can move when saves come
// or go. With Bravo chosen, adding Charlie keeps Bravo selected, and deleting Bravo leaves -1
// instead of whichever row took its place.
TEST_F(SaveMenuTest, TheFramesRefreshListsSavesThatCameOrWentAndKeepsTheTypedNameAndTheChosenRow)
{
  const std::string p = "Ingame_SavePopup";
  ASSERT_TRUE(WriteSave(u"Alpha"));
  ASSERT_TRUE(WriteSave(u"Bravo"));
  ASSERT_TRUE(Open(p));
  ASSERT_EQ(List(p)->GetNumRows(), 2);
  // The trailing \b ends the name, so a longer name starting with "Bravo" would not match.
  const int b = Row(p, 0).rfind("Bravo\b", 0) == 0 ? 0 : 1;
  ASSERT_TRUE(Pick(mySave, p, b, 100.0f));
  EXPECT_EQ(Input(), "Bravo");
  W<KG_TextInput>(p, "myTextInput_SaveGame")->SetText(u"Bravo two");
  // A save written meanwhile shows on the next frame; what is typed and the
  // row chosen stay.
  ASSERT_TRUE(WriteSave(u"Charlie"));
  mySave->RefreshList();
  ASSERT_EQ(List(p)->GetNumRows(), 3);
  EXPECT_EQ(Input(), "Bravo two");
  const int s = List(p)->GetSelectedIndex();
  ASSERT_GE(s, 0);
  EXPECT_EQ(Row(p, s).substr(0, 6), "Bravo\b");
  // The chosen save gone: no row is chosen, the typed name stays.
  ASSERT_TRUE(ZAVP_SaveGameList::Delete(mySaves.FindSave(u"Bravo")));
  mySave->RefreshList();
  ASSERT_EQ(List(p)->GetNumRows(), 2);
  EXPECT_EQ(List(p)->GetSelectedIndex(), -1);
  EXPECT_EQ(Input(), "Bravo two");
  // Closed, the page reads nothing.
  myManager->DeactivateGui(Id(p));
  ASSERT_TRUE(WriteSave(u"Delta"));
  mySave->RefreshList();
  // Still Alpha and Charlie, although Delta has been written as well: a closed page leaves its
  // list alone.
  EXPECT_EQ(List(p)->GetNumRows(), 2);
}

// Runs on the plain page fixture, without saves, profile or texts. The save page lacks one widget
// and the load page five of its seven, yet there are two errors in all, not one for each missing
// widget.
TEST_F(PagesTest, TheSaveAndLoadPagesNeedAllTheirWidgets)
{
  AddPage("Ingame_SavePopup", {"myButton_Save", "myButton_Delete", "myButton_Cancel", "myMultiColumn_SavedGames"});
  AddPage("Ingame_LoadPopup", {"myPlate_Screenshot", "myButton_Load"});
  Make<ZAVP_SaveGameHandler>("Ingame_SavePopup");
  Make<ZAVP_LoadGameHandler>("Ingame_LoadPopup", static_cast<const Zek*>(nullptr));
  sycotest::LogCapture locLog;
  EXPECT_FALSE(Open("Ingame_SavePopup"));
  EXPECT_FALSE(Open("Ingame_LoadPopup"));
  EXPECT_EQ(locLog.CountErrors("lacks one of its"), 2);
}
