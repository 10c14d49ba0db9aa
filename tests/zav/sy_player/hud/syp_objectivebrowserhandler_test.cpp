// The objective browser on a page of its seven widgets over a compiled
// mission's objectives: rows grouped by state with separators, the step
// buttons (disabled for one objective, wrapping, stepping over separators),
// a completed row that cannot become current, the details and script hooks
// of the current objective, the dimmed effects and ambience, and the
// defaults without "myObjectiveGuiInfo".
#include "syp_objectivebrowserhandler.h"

#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_multicolumntextlist.h"
#include "kg_textlist.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_testsupport.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "syco_testsupport.h"
#include "sycotest.h"
#include "syp_objectives.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_recordinggame.h"
#include "zavp_root.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  using Objectives = SYP_Objectives;
  // Mission types that the stock type file is extended with. The single player lists hang off
  // SinglePlayerData and the command point lists off ZavedMap, so the test mission spreads its
  // objectives over two compiled files.
  const char* const locObjectiveClasses = R"(CLASS ObjectiveEntry
{
	LOCTEXT myDescription
	LOCTEXT myLongDescription
	LOCTEXT myVisualisationText
	TEXT myOptionalImage
	NUMBER myDontShowInPOLFlag 0
	TEXT myOnClickPythonClientFunction
	TEXT myOnClickPythonServerFunction
}
SCRIPTCLASS ObjectiveEntryList
{
	ObjectiveEntry
}
CLASS SinglePlayerMissionStatsRecord
{
	ObjectiveEntryList myPrimaryObjectives
	ObjectiveEntryList mySecondaryObjectives
}
CLASS MissionStatsRecord
{
	ObjectiveEntryList myAttackCPObjectives
	ObjectiveEntryList myDefendCPObjectives
}
)";

  // Builds one ObjectiveEntry block whose texts all derive from the two arguments: locEntry("p1",
  // "Take the bridge") has the long description "Take the bridge at length" and the hooks
  // "Click_p1" and "Server_p1". Only p3 gets an image, and the hook test depends on that
  // difference to see the dimmed view end.
  std::string locEntry(const std::string& aName, const std::string& aText, int aNotInPol = 0)
  {
    return "\t\t\tObjectiveEntry " + aName + "\n\t\t\t{\n\t\t\t\tmyDescription \"" + aText +
           "\"\n\t\t\t\tmyLongDescription \"" + aText + " at length\"\n\t\t\t\tmyVisualisationText \"" + aText +
           " here\"\n\t\t\t\tmyOptionalImage \"" + std::string(aName == "p3" ? "p3.dds" : "") + "\"\n\t\t\t\tmyDontShowInPOLFlag " +
           std::to_string(aNotInPol) + "\n\t\t\t\tmyOnClickPythonClientFunction \"Click_" + aName +
           "\"\n\t\t\t\tmyOnClickPythonServerFunction \"Server_" + aName + "\"\n\t\t\t}\n";
  }


  // Makes wide text comparable with plain literals. A character of 128 or above becomes '#', and a
  // null pointer gives an empty string.
  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }
  uint32_t H(const char* aName) { return KC_Adler32Hash(aName); }
  // The same hash as H, but signed, because widgets and pages are looked up by int ids while
  // objectives carry unsigned ones.
  int Id(const char* aName) { return int(KC_Adler32Hash(aName)); }
  const char* const locPage = "ObjectiveBrowser";

  // The service lambdas capture nothing, so what they record lives at file level. It outlasts a
  // fixture, which is why SetUp clears it for each test.
  std::vector<std::string> ourHooks;
  // What both script hooks return. With false the handler logs the function name as invalid.
  bool ourHookAnswer = true;
  std::vector<int> ourViews;  // 1 on, 0 off
  std::vector<int> ourMegaMap;

  // Sets up the chain each test runs on: patched types, a compiled mission, the objectives read
  // from it, a page of widgets, and the handler that fills that page. A test first loads the
  // mission and sets objectives, then calls AddPage, Make and Open. After that it acts through
  // Pick and Send and reads the outcome from the lists, the current objective and the recorders.
  class ObjectiveBrowserTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      sycotest::CopyTypes(myDir.Path());
      std::string locTypes = sycotest::ReadFile(myDir.File("types/mission.velmtype"));
      const size_t locMap = locTypes.find("CLASS ZavedMap\n{\n");
      ASSERT_NE(locMap, std::string::npos);
      // The member goes in directly behind the opening brace of the class. SinglePlayerData is
      // searched for only after this insertion, so its offset already counts the added line.
      locTypes.insert(locMap + std::string("CLASS ZavedMap\n{\n").size(), "\tMissionStatsRecord myMissionStats\n");
      const size_t locSp = locTypes.find("CLASS SinglePlayerData\n{\n");
      ASSERT_NE(locSp, std::string::npos);
      locTypes.insert(locSp + std::string("CLASS SinglePlayerData\n{\n").size(),
                      "\tSinglePlayerMissionStatsRecord mySinglePlayerMissionStats\n");
      // Goes in last and at the offset found before the other edits. That offset still marks the
      // ZavedMap header only while SinglePlayerData stands behind ZavedMap in the type file, since
      // an insertion ahead of it would shift the header.
      locTypes.insert(locMap, locObjectiveClasses);
      sycotest::WriteFile(myDir.File("types/mission.velmtype"), locTypes);
      myFolder.reset(new sycotest::WorkingFolder(myDir.Path()));
      const std::string locData = sycotest::MakeGameData(myDir.Path(), "");
      ASSERT_NE(SYCO_Directory::Create(locData.c_str()), nullptr);
      // A raw pointer to a fixture member. TearDown sets it back to null before the fixture is
      // destroyed.
      ZAVP_Root::ourGame = &myGame;
      myGame.SetSinglePlayer(true);
      ourHooks.clear();
      ourViews.clear();
      ourMegaMap.clear();
      ourHookAnswer = true;
      // The services are static and shared by all handlers, so TearDown puts a default Services
      // back and these recorders do not reach into other tests.
      auto& s = SYP_ObjectiveBrowserHandler::ourServices;
      s.myCallClientFunction = [](const char* n) { ourHooks.push_back(std::string("client ") + n); return ourHookAnswer; };
      s.myCallServerFunction = [](const char* n) { ourHooks.push_back(std::string("server ") + n); return ourHookAnswer; };
      s.myObjectiveView = [](bool anOn, KG_Widget*) { ourViews.push_back(anOn ? 1 : 0); };
      s.mySetMegaMapEnabled = [](bool anOn) { ourMegaMap.push_back(anOn ? 1 : 0); };
      // The manager keeps working with this factory through a raw pointer, so the factory is made
      // first and released after it.
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
    }
    void TearDown() override
    {
      // Users go before what they use: the handler was given raw pointers to the manager and the
      // objectives, the manager one to the factory, and the objectives one to the mission.
      // Changing the order would leave one of them with a dangling pointer while it is being
      // destroyed.
      myHandler.reset();
      myManager.reset();
      myFactory.reset();
      SYP_ObjectiveBrowserHandler::ourServices = SYP_ObjectiveBrowserHandler::Services{};
      ZAVP_Root::ourGame = nullptr;
      myObjectives.reset();
      myMission.reset();
      SYCO_Directory::Destroy();
      myFolder.reset();
    }
    // Compiles the four mission files and reads the objectives' texts from the result. It returns
    // void because the fatal ASSERT macros need that, and a failing one leaves only this function,
    // not the test that called it.
    void Load()
    {
      const bool aSecondaryFlag = true;
      const std::string locSecondary =
        aSecondaryFlag ? "\t\tmySecondaryObjectives\n\t\t{\n" + locEntry("s1", "Secondary one", 1) +
                           locEntry("s2", "Secondary two") + "\t\t}\n"
                       : "";
      ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "proptypes",
                                         "INCLUDE types/mission.velmtype\nMissionPropTypeList myPropTypes\n{\n"
                                         "\tPropType fence\n\t{\n\t\tmyHealth 50\n\t}\n}\n")
                     .empty());
      ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "singleplayer",
                                         "INCLUDE types/mission.velmtype\nSinglePlayerData mySinglePlayerData\n{\n"
                                         "\tmySinglePlayerMissionStats\n\t{\n\t\tmyPrimaryObjectives\n\t\t{\n" +
                                           locEntry("p1", "Take the bridge") + locEntry("p2", "Hold the bridge") +
                                           locEntry("p3", "Leave") + "\t\t}\n" + locSecondary + "\t}\n}\n")
                     .empty());
      ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "cinematics",
                                         "INCLUDE types/mission.velmtype\nCinematicsData myCinematicsData\n{\n}\n")
                     .empty());
      // Compiled as the last of the four because it names the other three by their .zek files. It
      // also holds the command point lists itself.
      ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "export",
                                         "INCLUDE types/mission.velmtype\nZavedMap myZavedMap\n{\n"
                                         "\tmySinglePlayerDataFile singleplayer.zek\n"
                                         "\tmyCinematicsDataFile cinematics.zek\n"
                                         "\tmyPropTypeDatabase proptypes.zek\n"
                                         "\tmyMissionStats\n\t{\n\t\tmyAttackCPObjectives\n\t\t{\n" +
                                           locEntry("cp_a", "Attack the mill") +
                                           "\t\t}\n\t\tmyDefendCPObjectives\n\t\t{\n" +
                                           locEntry("cp_d", "Defend the mill") + "\t\t}\n\t}\n}\n")
                     .empty());
      myMission.reset(new SYCO_MissionInfo(nullptr));
      ASSERT_TRUE(myMission->Init("export.zek", nullptr, nullptr, false));
      myObjectives.reset(new Objectives(myMission.get()));
    }
    // Sends a command with just id, state and type, so marker and total count keep the defaults of
    // Command. The counter test later shows that default total as 0.
    bool Set(const char* aName, int aState, int aType)
    {
      Objectives::Command c;
      c.myId = H(aName);
      c.myState = aState;
      c.myType = aType;
      return myObjectives->SetObjective(c);
    }
    // Turns an id back into its name by hashing the known names until one matches. "none" means a
    // null pointer, "?" an objective outside the five listed.
    static std::string Name(const Objectives::Objective* anObjective)
    {
      if (!anObjective)
        return "none";
      for (const char* n : {"p1", "p2", "p3", "s1", "s2"})
        if (H(n) == anObjective->myId)
          return n;
      return "?";
    }
    std::string Current() const { return Name(myObjectives->GetCurrentObjective()); }

    // Builds the page the handler looks its widgets up on, and registers it with the manager once
    // it is filled. A name in aLeaveOut gives a page without that one widget, and the empty
    // default leaves none out.
    void AddPage(const std::string& aLeaveOut = "")
    {
      KG_Gui* g = KG_Gui::CreateForManager(locPage, myManager.get(), 8);
      ASSERT_NE(g, nullptr);
      auto locAdd = [&](KG_Widget* w, const char* aName) {
        // A widget left out is never handed to the page, so it has to be deleted here.
        if (aLeaveOut == aName)
          delete w;
        else
        {
          w->Init(100.0f, 50.0f, 300.0f, 200.0f, false, nullptr, nullptr, nullptr, false);
          g->AddWidget(w);
        }
      };
      for (const char* n : {"myMultiColumn_PrimaryObjectives", "myMultiColumn_SecondaryObjectives"})
        locAdd(new KG_MultiColumnTextList(g, Id(n)), n);
      locAdd(new KG_TextList(g, Id("myTextList_ObjectiveDetails")), "myTextList_ObjectiveDetails");
      for (const char* n : {"myButton_PreviousObjective", "myButton_NextObjective", "myButton_ViewMegaMap"})
        locAdd(new KG_Button(g, Id(n)), n);
      locAdd(new KG_Widget(g, Id("myPlate_RenderingArea")), "myPlate_RenderingArea");
      myManager->AddGui(g);
    }
    // The handler is bound to the page by name, the same locPage that AddPage creates. The
    // objectives are set separately and must be there before Open, which builds the rows from
    // them.
    void Make()
    {
      myHandler = std::make_unique<SYP_ObjectiveBrowserHandler>(myManager.get(), locPage, nullptr, nullptr);
      myHandler->SetObjectives(myObjectives.get());
    }
    // The result tells whether the page came up. It is false when the handler refuses the page, as
    // it does when a widget is missing.
    bool Open() { return myManager->ActivateGui(Id(locPage), KG_NOTAGUI); }
    // Finds a widget on the page by name. The result is null if the widget has another type than
    // T, and the tests dereference it unchecked, so the name and T must fit what AddPage made.
    template <class T>
    T* W(const char* aName) const
    {
      return dynamic_cast<T*>(myManager->GetGui(Id(locPage))->GetBaseWidget(aName, false));
    }
    KG_TextList* Primary() const { return W<KG_TextList>("myMultiColumn_PrimaryObjectives"); }
    KG_TextList* Secondary() const { return W<KG_TextList>("myMultiColumn_SecondaryObjectives"); }
    // A list's rows as "objective" names or "-" for separators.
    std::vector<std::string> Rows(KG_TextList* aList) const
    {
      std::vector<std::string> locOut;
      for (int r = 0; r < aList->GetNumRows(); ++r)
      {
        // A row's data is the index of its objective in the objectives' own list, not a row
        // number. Separators carry a negative value.
        const int d = aList->GetRowData(r);
        locOut.push_back(d < 0 ? "-" : Name(myObjectives->GetObjective(d)));
      }
      return locOut;
    }
    // Hands the event straight to the handler, past the manager and the widget, so even a disabled
    // button can be "clicked". The handler must answer true also for events it then ignores, such
    // as a hover.
    void Send(const char* aWidget, uint32_t aFlags)
    {
      KG_Event e(myManager.get(), nullptr);
      e.myWidgetId = Id(aWidget);
      e.myFlags = aFlags;
      EXPECT_TRUE(myHandler->HandleEvent(&e));
    }
    // The event carries only the widget's id, so the row has to be selected first for the handler
    // to find it in the list.
    void Pick(KG_TextList* aList, int aRow, const char* aName)
    {
      ASSERT_TRUE(aList->SetSelected(aRow));
      Send(aName, 0x10000);
    }
    // Keeps a missing row ("?") apart from a row that exists but is blank (""), since the details
    // have a blank line between the short and the long text.
    std::string Detail(int aRow) const
    {
      KC_Str<KC_LocChar> t;
      if (!W<KG_TextList>("myTextList_ObjectiveDetails")->GetRowText(aRow, t))
        return "?";
      return Narrow(t.GetString());
    }
    // The mission of the Part's examples: p1 new, p2 completed, p3 failed,
    // s1 new, s2 cancelled.
    void Standard()
    {
      // All five are first set as new, because an objective has to be in the list before it can be
      // completed, failed or cancelled. s2 is changed last, which makes it the last event that the
      // opening picks up.
      Load();
      ASSERT_TRUE(Set("p1", Objectives::STATE_NEW, 0));
      ASSERT_TRUE(Set("p2", Objectives::STATE_NEW, 0));
      ASSERT_TRUE(Set("p3", Objectives::STATE_NEW, 0));
      ASSERT_TRUE(Set("s1", Objectives::STATE_NEW, 1));
      ASSERT_TRUE(Set("s2", Objectives::STATE_NEW, 1));
      ASSERT_TRUE(Set("p2", Objectives::STATE_COMPLETED, 0));
      ASSERT_TRUE(Set("p3", Objectives::STATE_FAILED, 0));
      ASSERT_TRUE(Set("s2", Objectives::STATE_CANCELED, 1));
    }

    ZavTempDir myDir;
    std::unique_ptr<sycotest::WorkingFolder> myFolder;
    std::unique_ptr<SYCO_MissionInfo> myMission;
    std::unique_ptr<Objectives> myObjectives;
    // Records the calls made to the game, which the tests read back with CallsOf. It is held by
    // value and so lives longer than the handler, which TearDown resets.
    ZAVP_RecordingGame myGame;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::unique_ptr<SYP_ObjectiveBrowserHandler> myHandler;
  };
}

TEST_F(ObjectiveBrowserTest, RowsGoByStateWithSeparatorsAfterTheFirstThreeGroups)
{
  Standard();
  AddPage();
  Make();
  // Forgets the calls made during setup, so the counts of "PlayerEvent" below start at the
  // opening.
  myGame.ClearCalls();
  ASSERT_TRUE(Open());
  // The groups come as new, completed, failed, cancelled. A separator follows a group only if that
  // group has rows, and it does so even when nothing comes after it: p3 is the last primary row
  // and still has one behind it. The secondary list has no completed or failed rows, so a single
  // separator stands between s1 and s2.
  EXPECT_EQ(Rows(Primary()), std::vector<std::string>({"p1", "-", "p2", "-", "p3", "-"}));
  EXPECT_EQ(Rows(Secondary()), std::vector<std::string>({"s1", "-", "s2"}));
  // Two columns split at the backslash: no icons by default, then the text.
  KC_Str<KC_LocChar> t;
  // Separators count as rows, so p2 is row 2 and not row 1.
  ASSERT_TRUE(Primary()->GetRowText(2, t));
  EXPECT_EQ(Narrow(t.GetString()), "\\Hold the bridge");
  auto* locList = W<KG_MultiColumnTextList>("myMultiColumn_PrimaryObjectives");
  ASSERT_EQ(locList->GetNumColumns(), 2);
  EXPECT_EQ(locList->GetColumn(0)->myType, KG_MultiColumnTextList::COLUMN_BITMAP);
  EXPECT_EQ(locList->GetColumn(1)->myType, KG_MultiColumnTextList::COLUMN_TEXT);
  // Several objectives: both step buttons work.
  EXPECT_EQ(W<KG_Widget>("myButton_PreviousObjective")->GetStatus(), 0);
  // Status 0 is an enabled button. The next test expects 1 for the disabled ones.
  EXPECT_EQ(W<KG_Widget>("myButton_NextObjective")->GetStatus(), 0);
  // The player action of the opening, the mega map closed, the view dimmed
  // around the rendering area for the current objective (s2, the last event).
  EXPECT_EQ(myGame.CallsOf("PlayerEvent").size(), 1u);
  EXPECT_NE(myGame.CallsOf("PlayerEvent")[0].find(" 11"), std::string::npos);
  EXPECT_EQ(ourMegaMap, std::vector<int>({0}));
  EXPECT_TRUE(myHandler->IsActive());
  // Closing: the view ends, the closing action, once per opening.
  ASSERT_TRUE(myManager->DeactivateGui(Id(locPage)));
  EXPECT_FALSE(myHandler->IsActive());
  EXPECT_EQ(ourViews.back(), 0);
  EXPECT_EQ(myGame.CallsOf("PlayerEvent").size(), 2u);
  EXPECT_NE(myGame.CallsOf("PlayerEvent")[1].find(" 12"), std::string::npos);
  // A second Deactivate on a closed page still answers true but sends no further action, so the
  // count stays at two.
  EXPECT_TRUE(myHandler->Deactivate());
  EXPECT_EQ(myGame.CallsOf("PlayerEvent").size(), 2u);
}

TEST_F(ObjectiveBrowserTest, OneObjectiveLeavesBothStepButtonsDisabled)
{
  Load();
  ASSERT_TRUE(Set("p1", Objectives::STATE_NEW, 0));
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  // The mission names five objectives but only p1 was set. The buttons go by the objectives in the
  // list, not by those in the mission.
  EXPECT_EQ(W<KG_Widget>("myButton_PreviousObjective")->GetStatus(), 1);
  EXPECT_EQ(W<KG_Widget>("myButton_NextObjective")->GetStatus(), 1);
  // Clicking them changes nothing.
  Pick(Primary(), 0, "myMultiColumn_PrimaryObjectives");
  // Send goes around the disabled button, so this checks that the handler itself has nowhere to
  // step to: the only row stays selected.
  Send("myButton_NextObjective", 0x20000);
  EXPECT_EQ(Current(), "p1");
  EXPECT_EQ(Primary()->GetSelectedIndex(), 0);
}

TEST_F(ObjectiveBrowserTest, ACompletedRowNeverBecomesCurrent)
{
  Standard();
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  Pick(Primary(), 0, "myMultiColumn_PrimaryObjectives");
  ASSERT_EQ(Current(), "p1");
  EXPECT_EQ(Detail(0), "Take the bridge");
  EXPECT_EQ(Detail(1), "");
  EXPECT_EQ(Detail(2), "Take the bridge at length");
  // One objective is current over both lists, so a choice in one list clears the selection of the
  // other.
  EXPECT_EQ(Secondary()->GetSelectedIndex(), -1);
  // Row 2 is p2, which is completed. The list has already moved its selection there, so the
  // handler must put it back to row 0 as well as leave the details alone.
  Pick(Primary(), 2, "myMultiColumn_PrimaryObjectives");
  EXPECT_EQ(Current(), "p1");
  EXPECT_EQ(Detail(0), "Take the bridge");
  EXPECT_EQ(Primary()->GetSelectedIndex(), 0);
  // A separator row takes the objective of the row after it: p3 (failed).
  Pick(Primary(), 3, "myMultiColumn_PrimaryObjectives");
  EXPECT_EQ(Current(), "p3");
  // The selection does not stay on the separator at row 3 but moves on to p3's own row.
  EXPECT_EQ(Primary()->GetSelectedIndex(), 4);
}

TEST_F(ObjectiveBrowserTest, StepsWrapAroundBothListsAndOverSeparators)
{
  Standard();
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  // Next on the last secondary row wraps to the first primary row.
  Pick(Secondary(), 2, "myMultiColumn_SecondaryObjectives");
  ASSERT_EQ(Current(), "s2");
  Send("myButton_NextObjective", 0x20000);
  EXPECT_EQ(Current(), "p1");
  EXPECT_EQ(Primary()->GetSelectedIndex(), 0);
  EXPECT_EQ(Secondary()->GetSelectedIndex(), -1);
  // Previous on the first primary row wraps to the last secondary row.
  Send("myButton_PreviousObjective", 0x20000);
  EXPECT_EQ(Current(), "s2");
  EXPECT_EQ(Secondary()->GetSelectedIndex(), 2);
  // s2 back over the separator to s1.
  Send("myButton_PreviousObjective", 0x20000);
  EXPECT_EQ(Current(), "s1");
  // From s1 back: the primary list's last row is a separator, so one step
  // further back: row 4, p3.
  Send("myButton_PreviousObjective", 0x20000);
  EXPECT_EQ(Current(), "p3");
  // From p3 on: row 5 is the last primary row and a separator, so the
  // secondary list's first row.
  Send("myButton_NextObjective", 0x20000);
  EXPECT_EQ(Current(), "s1");
  // A hover on a step button does nothing.
  Send("myButton_NextObjective", 0x1);
  EXPECT_EQ(Current(), "s1");
  Send("myButton_ViewMegaMap", 0x20000);
  // Opening the page recorded a 0, so the 1 at the end comes from this click.
  EXPECT_EQ(ourMegaMap.back(), 1);
}

TEST_F(ObjectiveBrowserTest, TheCurrentObjectivesHooksRunAndBadNamesAreLogged)
{
  Standard();
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  // Opening makes an objective current too, so whatever that recorded is dropped before the pick.
  ourHooks.clear();
  Pick(Primary(), 0, "myMultiColumn_PrimaryObjectives");
  EXPECT_EQ(ourHooks, std::vector<std::string>({"client Click_p1", "server Server_p1"}));
  // p1 has an empty image name, so the view of the rendering area is on.
  EXPECT_EQ(ourViews.back(), 1);
  // p3 has its own image: the dimmed view ends.
  Pick(Primary(), 4, "myMultiColumn_PrimaryObjectives");
  EXPECT_EQ(ourViews.back(), 0);
  ZavDebugCapture locLog;
  ourHookAnswer = false;
  ourHooks.clear();
  Pick(Primary(), 0, "myMultiColumn_PrimaryObjectives");
  EXPECT_EQ(locLog.CountErrors("Invalid python client function name Click_p1 in objective Take the bridge"), 1);
  // The server function is still tried after the client one was refused, and each failure has its
  // own message.
  EXPECT_EQ(locLog.CountErrors("Invalid python server function name Server_p1 in objective Take the bridge"), 1);
  // A multiplayer game runs no server hook.
  myGame.SetSinglePlayer(false);
  ourHookAnswer = true;
  ourHooks.clear();
  // Row 0 is s1. The client hook runs as before, only the server call depends on the single player
  // game.
  Pick(Secondary(), 0, "myMultiColumn_SecondaryObjectives");
  EXPECT_EQ(ourHooks, std::vector<std::string>({"client Click_s1"}));
}

TEST_F(ObjectiveBrowserTest, AMissingWidgetRefusesThePage)
{
  Standard();
  for (const char* n : {"myMultiColumn_SecondaryObjectives", "myTextList_ObjectiveDetails", "myButton_ViewMegaMap",
                        "myPlate_RenderingArea"})
  {
    // Each round needs a manager of its own, because the previous one still holds a page of the
    // same name. The handler is reset at the end of the round, before the manager it points to is
    // replaced here.
    myManager = std::make_unique<KG_Manager>(myFactory.get());
    AddPage(n);
    Make();
    EXPECT_FALSE(Open()) << n;
    EXPECT_FALSE(myHandler->IsActive()) << n;
    myHandler.reset();
  }
}

TEST_F(ObjectiveBrowserTest, WithoutItsSettingsTheColoursKeepTheirDefaultsAndTheSoundIsNotDimmed)
{
  Standard();
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  KS2_Engine* e = KS2_Engine::GetInstance();
  // Three different volumes, so that a mix-up between channels shows. Channels 0 and 1 are dimmed
  // by the page, and channel 2 is the control that must stay at 0.7.
  e->SetApplicationVolume(0, 0.8f, 0.0f, false);
  e->SetApplicationVolume(1, 0.5f, 0.0f, false);
  e->SetApplicationVolume(2, 0.7f, 0.0f, false);
  // Moves the engine's clock to a given time and updates once. Fades run on this clock, so a fade
  // begins at the time of the last locFrame before the page opens or closes.
  auto locFrame = [&](float aTime) {
    ks2test::SetTimes(double(aTime), aTime, 0.02f);
    e->Update();
  };
  AddPage();
  Make();
  // The game data here has no "myObjectiveGuiInfo".
  EXPECT_EQ(myHandler->GetNewColor(), 0xFFFFFFFFu);
  EXPECT_EQ(myHandler->GetCompletedColor(), 0xFF00FF00u);
  EXPECT_EQ(myHandler->GetFailedColor(), 0xFFFF0000u);
  EXPECT_EQ(myHandler->GetCanceledColor(), 0xFF808080u);
  EXPECT_FLOAT_EQ(myHandler->GetDimFactor(), 1.0f);
  locFrame(10.0f);
  ASSERT_TRUE(Open());
  // One time inside the two seconds a fade lasts and one after it, so neither a running nor a
  // finished dimming could go unnoticed.
  for (float t : {11.0f, 12.5f})
  {
    locFrame(t);
    EXPECT_NEAR(KS2_Engine::GetApplicationVolume(0), 0.8f, 1e-4f);
    EXPECT_NEAR(KS2_Engine::GetApplicationVolume(1), 0.5f, 1e-4f);
  }
  ASSERT_TRUE(myManager->DeactivateGui(Id(locPage)));

  // With the settings: 40 % dimmed over 2 s, restored over 2 s on closing;
  // the colours packed from their records, the icon before the backslash.
  const std::string locTypes = myDir.File("gui.velmtype");
  // Info declares no completed colour, which lets the test check that a setting missing from the
  // data keeps its default beside others that are read.
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Colour\n{\n\tDECIMAL myA 0\n\tDECIMAL myR 0\n\tDECIMAL myG 0\n"
                                          "\tDECIMAL myB 0\n}\nCLASS Info\n{\n\tColour myNewObjectiveColor\n"
                                          "\tColour myFailedObjectiveColor\n\tTEXT myNewObjectiveIcon\n"
                                          "\tDECIMAL myDimmedVolumePercentage 0\n\tLOCTEXT myCounterStringFormatting\n}\n"
                                          "CLASS Root\n{\n\tInfo myObjectiveGuiInfo\n}\n"));
  const std::string locZek = SycoMakeZek(
    myDir.Path(), "gui",
    "INCLUDE " + locTypes +
      "\nRoot myRoot\n{\n\tmyObjectiveGuiInfo\n\t{\n\t\tmyNewObjectiveColor\n\t\t{\n\t\t\tmyA 128\n\t\t\tmyR 1\n"
      "\t\t\tmyG 2\n\t\t\tmyB 3\n\t\t}\n\t\tmyFailedObjectiveColor\n\t\t{\n\t\t\tmyA 255\n\t\t\tmyR 200\n\t\t\tmyG 0\n"
      "\t\t\tmyB 16\n\t\t}\n\t\tmyNewObjectiveIcon new.tga\n\t\tmyDimmedVolumePercentage 40\n"
      "\t\tmyCounterStringFormatting \"%s (%d of %d)\"\n\t}\n}\n");
  std::unique_ptr<Zek> locDocument(Zek::Create(locZek.c_str(), false));
  ASSERT_NE(locDocument, nullptr);
  myHandler->ReadSettings(locDocument->GetMember("myRoot", 0));
  // Packed as alpha, red, green, blue from the top byte down: 128, 1, 2, 3 give 0x80010203. In the
  // same way 255, 200, 0, 16 give 0xFFC80010.
  EXPECT_EQ(myHandler->GetNewColor(), 0x80010203u);
  EXPECT_EQ(myHandler->GetFailedColor(), 0xFFC80010u);
  EXPECT_EQ(myHandler->GetCompletedColor(), 0xFF00FF00u);
  // 40 percent dimmed leaves 1 - 40 / 100 = 0.6 of the volume.
  EXPECT_FLOAT_EQ(myHandler->GetDimFactor(), 0.6f);
  locFrame(20.0f);
  ASSERT_TRUE(Open());
  KC_Str<KC_LocChar> t;
  ASSERT_TRUE(Primary()->GetRowText(0, t));
  EXPECT_EQ(Narrow(t.GetString()), "new.tga\\Take the bridge");
  // A counted objective shows the counter format from data.
  ASSERT_TRUE(myObjectives->UpdateObjective(H("p1"), H("p1"), 2, false));
  // The page is already open, so the rows are rebuilt here to take in the new counter.
  myHandler->BuildLists();
  ASSERT_TRUE(Primary()->GetRowText(0, t));
  EXPECT_EQ(Narrow(t.GetString()), "new.tga\\Take the bridge (2 of 0)");
  locFrame(21.0f);
  // The target is 0.8 * 0.6 = 0.48, a drop of 0.32. One second into the two second fade half of it
  // is done: 0.8 - 0.16.
  EXPECT_NEAR(KS2_Engine::GetApplicationVolume(0), 0.8f - 0.16f, 1e-3f);
  locFrame(22.0f);
  EXPECT_NEAR(KS2_Engine::GetApplicationVolume(0), 0.48f, 1e-3f);
  EXPECT_NEAR(KS2_Engine::GetApplicationVolume(1), 0.3f, 1e-3f);
  EXPECT_NEAR(KS2_Engine::GetApplicationVolume(2), 0.7f, 1e-4f);
  ASSERT_TRUE(myManager->DeactivateGui(Id(locPage)));
  // The page was closed at time 22, so at 24 the way back to the full volume is complete.
  locFrame(24.0f);
  EXPECT_NEAR(KS2_Engine::GetApplicationVolume(0), 0.8f, 1e-3f);
  EXPECT_NEAR(KS2_Engine::GetApplicationVolume(1), 0.5f, 1e-3f);
}
