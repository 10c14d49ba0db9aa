// The tutorial overlay on a page of its fourteen widgets: elements shown and
// hidden by number (8 with its text), the message from the mission's texts,
// the lesson buttons' player actions only on a click, the finish button
// ending the tutorial, and a second activation leaving the elements alone.
#include "zavp_tutorialhelperhandler.h"

#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "syco_testsupport.h"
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
  // The page is added under this string and looked up by its hash through Id, so Open and W must
  // use the same name as AddPage and Make.
  const char* const locPage = "TutorialHelper";
  // The order matters: Statuses reports in it and the tests index into it. The plate and its text
  // sit next to each other at 8 and 9, which shifts the buttons by one against the element
  // numbers. The prefix of a name picks the widget class in AddPage.
  const char* const locNames[] = {
    "myPlate_MoveForward", "myPlate_MoveBackward", "myPlate_MoveLeft", "myPlate_MoveRight", "myPlate_PanUp",
    "myPlate_PanDown",     "myPlate_PanLeft",      "myPlate_PanRight", "myPlate_Message",   "myText_Message",
    "myButton_Restart",    "myButton_Skip",        "myButton_Next",    "myButton_Finish",
  };

  // AddPage gives the widgets this hash as their id and Send puts the same hash in its events, so
  // a name is enough to aim an event at a widget.
  int Id(const char* aName) { return int(KC_Adler32Hash(aName)); }

  // Turns wide text into a plain string for comparison. A character from 128 up becomes '#', and a
  // null pointer gives an empty string.
  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  // The service lambda reads this on each call, so a test can swap or remove the mission data
  // after SetUp has run.
  const Zek* ourStats = nullptr;
  int ourFinished = 0;
  // The game's calls when the exit step ran.
  ZAVP_RecordingGame* ourGame = nullptr;
  // A copy taken inside the exit step, so that a test can tell calls made before it from calls
  // made after it.
  std::vector<std::string> ourGameAtExit;

  class TutorialHelperTest : public ::testing::Test
  {
  protected:
    // The statics are reset here as well as the members, because they outlive each test's fixture
    // object.
    void SetUp() override
    {
      ZAVP_Root::ourGame = &myGame;
      ourFinished = 0;
      ZAVP_TutorialHelperHandler::ourServices.myMissionStats = []() { return ourStats; };
      ZAVP_TutorialHelperHandler::ourServices.myExitStep = []() {
        ++ourFinished;
        ourGameAtExit = ourGame ? ourGame->Calls() : std::vector<std::string>();
      };
      ourGame = &myGame;
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
    }
    // The handler goes before the manager it was created on, and the manager before its factory.
    // The services return to their defaults so that no lambda of this fixture stays installed.
    void TearDown() override
    {
      myHandler.reset();
      myManager.reset();
      myFactory.reset();
      ZAVP_TutorialHelperHandler::ourServices = ZAVP_TutorialHelperHandler::Services{};
      ourGame = nullptr;
      ZAVP_Root::ourGame = nullptr;
      ourStats = nullptr;
    }
    // Leaves out the one widget whose name is given. The default empty name matches none, so the
    // page gets all fourteen.
    void AddPage(const std::string& aLeaveOut = "")
    {
      KG_Gui* g = KG_Gui::CreateForManager(locPage, myManager.get(), 16);
      ASSERT_NE(g, nullptr);
      for (const char* n : locNames)
      {
        if (aLeaveOut == n)
          continue;
        const std::string s = n;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. The cast gives the branches a common pointer type.
        KG_Widget* w = s.rfind("myButton", 0) == 0 ? new KG_Button(g, Id(n))
                       : s.rfind("myText", 0) == 0 ? static_cast<KG_Widget*>(new KG_TextLabel(g, Id(n)))
                                                   : new KG_Widget(g, Id(n));
        g->AddWidget(w);
      }
      myManager->AddGui(g);
    }
    void Make()
    {
      myHandler.reset(ZAVP_TutorialHelperHandler::Create(myManager.get(), locPage, nullptr, nullptr));
      ASSERT_NE(myHandler, nullptr);
    }
    bool Open() { return myManager->ActivateGui(Id(locPage), KG_NOTAGUI); }
    KG_Widget* W(const char* aName) const { return myManager->GetGui(Id(locPage))->GetBaseWidget(aName, false); }
    // The statuses of the fourteen widgets, in table order.
    std::vector<int> Statuses() const
    {
      std::vector<int> locOut;
      for (const char* n : locNames)
        locOut.push_back(W(n)->GetStatus());
      return locOut;
    }
    // Hands the event straight to the handler, past the manager. The handler must answer true even
    // for events that trigger nothing, such as a hover or a click on a plate.
    void Send(const char* aWidget, uint32_t aFlags)
    {
      KG_Event e(myManager.get(), nullptr);
      e.myWidgetId = Id(aWidget);
      e.myFlags = aFlags;
      EXPECT_TRUE(myHandler->HandleEvent(&e));
    }

    // Members are destroyed in reverse order, so the game outlives the objects declared after it.
    ZAVP_RecordingGame myGame;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::unique_ptr<ZAVP_TutorialHelperHandler> myHandler;
  };
}

TEST_F(TutorialHelperTest, ElementsShowByNumberAndTheMessageWithItsText)
{
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  // In these tests status 2 is a hidden widget and 0 a shown one; a freshly opened page hides all
  // of them.
  EXPECT_EQ(Statuses(), std::vector<int>(14, 2));
  // Element n is widget n up to 8; 8 is the plate and its text; 9 to 12
  // are the buttons after the text.
  const struct
  {
    int myElement;
    std::vector<int> myShown;  // widget indices
  } locCases[] = {
    {0, {0}}, {7, {7}}, {8, {8, 9}}, {9, {10}}, {12, {13}}, {-1, {}}, {13, {}}, {100, {}},
  };
  for (const auto& c : locCases)
  {
    // Without this, the widgets of the previous case would still be shown and break the
    // comparison.
    myHandler->HideAll();
    myHandler->ShowElement(c.myElement);
    std::vector<int> locExpected(14, 2);
    for (int i : c.myShown)
      locExpected[i] = 0;
    EXPECT_EQ(Statuses(), locExpected) << c.myElement;
  }
  // Thirteen elements cover fourteen widgets, because element 8 shows two.
  for (int i = 0; i < 13; ++i)
    myHandler->ShowElement(i);
  EXPECT_EQ(Statuses(), std::vector<int>(14, 0));
  myHandler->HideAll();
  EXPECT_EQ(Statuses(), std::vector<int>(14, 2));
}

TEST_F(TutorialHelperTest, AMissingWidgetRefusesThePageUntilAllAreThere)
{
  for (const char* n : {"myPlate_PanRight", "myText_Message", "myButton_Finish"})
  {
    // A fresh manager for each case, so that the incomplete page of the previous one is gone.
    myManager = std::make_unique<KG_Manager>(myFactory.get());
    AddPage(n);
    Make();
    EXPECT_FALSE(Open()) << n;
    EXPECT_FALSE(myHandler->HasWidgets()) << n;
    // The handler must go before the next round replaces the manager it was made on.
    myHandler.reset();
  }
}

TEST_F(TutorialHelperTest, ASecondActivationKeepsTheElementsAsTheScriptsLeftThem)
{
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  myHandler->ShowElement(3);
  myHandler->ShowElement(8);
  ASSERT_TRUE(myManager->DeactivateGui(Id(locPage)));
  ASSERT_TRUE(Open());
  std::vector<int> locExpected(14, 2);
  // Element 8 brings its text along, so two calls leave three widgets shown: 3, 8 and 9.
  locExpected[3] = locExpected[8] = locExpected[9] = 0;
  EXPECT_EQ(Statuses(), locExpected);
}

TEST_F(TutorialHelperTest, LessonButtonsSendTheirActionsOnlyOnAClick)
{
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  myGame.ClearCalls();
  // A hover, a press and a release send nothing.
  for (uint32_t f : {0x1u, 0x40u, 0x800u})
    Send("myButton_Next", f);
  EXPECT_TRUE(myGame.CallsOf("PlayerEvent").empty());
  // Four clicks but three events: the plate is no lesson button. The order of the clicks fixes
  // which event must carry 15, 16 and 17.
  Send("myButton_Restart", 0x20000);
  Send("myButton_Skip", 0x20000);
  Send("myButton_Next", 0x20000);
  Send("myPlate_Message", 0x20000);
  const std::vector<std::string> locEvents = myGame.CallsOf("PlayerEvent");
  ASSERT_EQ(locEvents.size(), 3u);
  EXPECT_NE(locEvents[0].find(" 15"), std::string::npos) << locEvents[0];
  EXPECT_NE(locEvents[1].find(" 16"), std::string::npos) << locEvents[1];
  EXPECT_NE(locEvents[2].find(" 17"), std::string::npos) << locEvents[2];
  EXPECT_EQ(ourFinished, 0);
  Send("myButton_Finish", 0x1);
  EXPECT_EQ(ourFinished, 0);
  EXPECT_TRUE(myManager->IsGuiActive(Id(locPage)));
  EXPECT_TRUE(myGame.CallsOf("SetPlayerActive").empty());
  // Empties the record so that the exact comparison below sees just the calls of the finish click.
  myGame.ClearCalls();
  Send("myButton_Finish", 0x20000);
  EXPECT_EQ(ourFinished, 1);
  EXPECT_FALSE(myManager->IsGuiActive(Id(locPage)));
  // Inactive first, then out of the game, both before the exit step.
  const std::vector<std::string> locLeave = {"SetPlayerActive null 0", "LeaveGame null"};
  // The list after the click and the copy taken in the exit step must both equal this one, so the
  // two calls came before the step and none followed it.
  EXPECT_EQ(myGame.Calls(), locLeave);
  EXPECT_EQ(ourGameAtExit, locLeave);
}

TEST_F(TutorialHelperTest, TheMessageComesFromTheMissionsTexts)
{
  ZavTempDir locDir;
  const std::string locTypes = locDir.File("sp.velmtype");
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Strings\n{\n\tLOCTEXT myMoveCamera\n}\n"
                                          "CLASS Stats\n{\n\tStrings myLocStrings\n}\nCLASS Bare\n{\n\tDECIMAL myX 0\n}\n"));
  const std::string locZek =
    SycoMakeZek(locDir.Path(), "sp",
                "INCLUDE " + locTypes +
                  "\nStats myStats\n{\n\tmyLocStrings\n\t{\n\t\tmyMoveCamera \"Press W to move\"\n\t}\n}\n"
                  "Bare myBare\n{\n\tmyX 1\n}\n");
  std::unique_ptr<Zek> locDocument(Zek::Create(locZek.c_str(), false));
  ASSERT_NE(locDocument, nullptr);
  AddPage();
  Make();
  ASSERT_TRUE(Open());
  // Reads the label anew on each use, so every check sees the text as it is then.
  auto locText = [&]() { return Narrow(static_cast<KG_TextLabel*>(W("myText_Message"))->GetText()); };
  ourStats = locDocument->GetMember("myStats", 0);
  myHandler->SetMessage("myMoveCamera");
  EXPECT_EQ(locText(), "Press W to move");
  // Without "myLocStrings", or without mission data, the text stays.
  ourStats = locDocument->GetMember("myBare", 0);
  myHandler->SetMessage("myMoveCamera");
  EXPECT_EQ(locText(), "Press W to move");
  ourStats = nullptr;
  myHandler->SetMessage("myMoveCamera");
  EXPECT_EQ(locText(), "Press W to move");
}
