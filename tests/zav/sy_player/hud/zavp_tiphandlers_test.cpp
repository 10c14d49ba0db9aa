// The pages that explain the game: the information box laid out from its
// layout widgets (measures and places worked out by hand from the fixture),
// the help box with and without its icon, the full-screen tip from a
// compiled mission and its disable box, the first-time tips' timers, and the
// medal pop-up with a missing page.
#include "syp_player.h"
#include "syp_player_matchscreens.h"
#include "zavp_firsttimetipshandler.h"
#include "zavp_fullscreentiptexthandler.h"
#include "zavp_helpboxhandler.h"
#include "zavp_informationboxhandler.h"
#include "zavp_singleplayermedalpopuphandler.h"

#include "sycotest.h"
#include "syco_testsupport.h"
#include "zav_testutil.h"
#include "zavo_medal.h"
#include "zavp_menulink_kit.h"
#include "zek.h"

#include <cmath>

using namespace menutest;

namespace
{
  const char* const locInfoPage = "InformationBox";

  // Layout: the background's bottom at 0.9, the gap 0.73 - (0.65 + 0.06) =
  // 0.02, the headline 0.03 high, the facts 0.77 - 0.73 = 0.04 apart; the
  // description label is 0.06 high and the instruction label 0.05.
  const std::vector<Rect> locInfoWidgets = {
    {"myPlate_Background", 0.5f, 0.6f, 0.3f, 0.3f},
    {"myTextLabel_Headline", 0.52f, 0.6f, 0.2f, 0.03f},
    {"myTextLabel_Shortcut", 0.72f, 0.6f, 0.05f, 0.03f},
    {"myTextLabel_Description", 0.52f, 0.65f, 0.25f, 0.06f},
    {"myTextLabel_Instruction", 0.52f, 0.8f, 0.25f, 0.05f},
    {"myPlate_Fact1", 0.52f, 0.73f, 0.02f, 0.02f},
    {"myPlate_Fact2", 0.52f, 0.77f, 0.02f, 0.02f},
    {"myPlate_Fact3", 0.52f, 0.81f, 0.02f, 0.02f},
    {"myTextLabel_Fact1", 0.55f, 0.73f, 0.2f, 0.02f},
    {"myTextLabel_Fact2", 0.55f, 0.77f, 0.2f, 0.02f},
    {"myTextLabel_Fact3", 0.55f, 0.81f, 0.2f, 0.02f},
    {"myTextLabel_UnitState", 0.52f, 0.63f, 0.2f, 0.03f},
    {"myPlate_UnitImage", 0.7f, 0.63f, 0.05f, 0.05f},
    {"myDummy_Background", 0.5f, 0.6f, 0.3f, 0.3f},
    {"myDummy_Headline", 0.52f, 0.6f, 0.2f, 0.03f},
    {"myDummy_Description", 0.52f, 0.65f, 0.25f, 0.06f},
    {"myDummy_Fact1", 0.52f, 0.73f, 0.02f, 0.02f},
    {"myDummy_Fact2", 0.52f, 0.77f, 0.02f, 0.02f},
    {"myDummy_UnitState", 0.52f, 0.63f, 0.2f, 0.03f},
    {"myDummy_UnitImage", 0.7f, 0.63f, 0.05f, 0.05f},
  };

  // Fixture with one complete information box page that is already open when a test body starts.
  // The tests fill the request that GetRequest() returns, call Update() for one frame, and read
  // status and place back from the widgets.
  class InformationBoxTest : public PagesTest
  {
  protected:
    // A fatal assertion in SetUp makes gtest skip the test body, so no test runs against a page
    // that failed to open.
    void SetUp() override
    {
      PagesTest::SetUp();
      AddPage(locInfoPage, {}, locInfoWidgets);
      // The cast gives the null root a pointer type, which a bare nullptr passed through a
      // template would not have. Boxes from this fixture have no document behind them, so tests
      // here use custom texts; the test of a named box builds its own handler with a real root.
      myBox = Make<ZAVP_InformationBoxHandler>(locInfoPage, static_cast<const Zek*>(nullptr));
      ASSERT_TRUE(Open(locInfoPage));
    }
    KG_Widget* Get(const std::string& aName) const { return W(locInfoPage, aName); }
    // In these tests status 0 means shown and 2 means hidden.
    int Status(const std::string& aName) const { return Get(aName)->GetStatus(); }
    ZAVP_InformationBoxHandler* myBox = nullptr;
  };
}

// Checks the four measures that the expected values of the following tests are computed from. If
// one fails here, look at this test first, as the row places further down will be off as well.
TEST_F(InformationBoxTest, TheMeasuresComeFromTheLayoutWidgets)
{
  EXPECT_NEAR(myBox->GetBottom(), 0.9f, 1e-6f);
  EXPECT_NEAR(myBox->GetGap(), 0.02f, 1e-6f);
  EXPECT_NEAR(myBox->GetHeadlineHeight(), 0.03f, 1e-6f);
  EXPECT_NEAR(myBox->GetFactStep(), 0.04f, 1e-6f);
  // Nothing is shown before a request.
  for (const Rect& r : locInfoWidgets)
  {
    // rfind with position 0 can match only at the start of the name, so this is a prefix test. For
    // myDummy widgets the line below compares 2 with 2, which leaves their real status out of the
    // check.
    const bool locLayoutOnly = r.myName.rfind("myDummy", 0) == 0;
    EXPECT_EQ(locLayoutOnly ? 2 : Status(r.myName), 2) << r.myName;
  }
}

TEST_F(InformationBoxTest, AnEmptyBoxShrinksToTheGapAndTheDescription)
{
  ZAVP_InformationRequest& r = *myBox->GetRequest();
  // This flag asks for a box built from the texts in the request itself; myNamedBoxFlag asks for
  // one read from a record instead.
  r.myCustomFlag = true;
  r.myDescription = u"Holds a line";
  ASSERT_TRUE(myBox->Update());
  // gap + description + gap = 0.10, its bottom kept at 0.9.
  EXPECT_NEAR(Get("myPlate_Background")->GetHeight(), 0.10f, 1e-5f);
  // The box grows upwards from a fixed bottom: 0.9 - 0.10 = 0.80. The description then sits one
  // gap below the top, at 0.80 + 0.02 = 0.82.
  EXPECT_NEAR(Get("myPlate_Background")->GetY(), 0.80f, 1e-5f);
  EXPECT_NEAR(Get("myTextLabel_Description")->GetY(), 0.82f, 1e-5f);
  EXPECT_EQ(Status("myPlate_Background"), 0);
  EXPECT_EQ(Status("myTextLabel_Description"), 0);
  for (const char* n : {"myTextLabel_Headline", "myTextLabel_Shortcut", "myTextLabel_Instruction", "myPlate_Fact1",
                        "myTextLabel_Fact1", "myTextLabel_UnitState", "myPlate_UnitImage"})
    EXPECT_EQ(Status(n), 2) << n;
  // Update() uses the request up, so whoever wants the box to stay has to ask again for each
  // frame.
  EXPECT_FALSE(r.IsRequested());
  // The next frame without a request hides the box again.
  ASSERT_TRUE(myBox->Update());
  EXPECT_EQ(Status("myPlate_Background"), 2);
  EXPECT_EQ(Status("myTextLabel_Description"), 2);
}

TEST_F(InformationBoxTest, AFullBoxStacksItsRowsFromTheTop)
{
  ZAVP_InformationRequest& r = *myBox->GetRequest();
  r.myCustomFlag = true;
  r.myHeadline = u"Rifle squad";
  // This is the name of an action, not a key. The box looks up the key for it and shows that,
  // which is why the label is expected to read "M" at the end of the test.
  r.myShortcutAction = "MEGAMAP";
  r.myUnitState[0] = u"Dug in";
  r.myUnitState[1] = u"Veteran";
  r.myDescription = u"Infantry";
  // Two of the three fact slots are filled, so the third plate and label must be hidden and must
  // take no room: the instruction follows right after the second fact.
  r.myFactTexts[0] = u"Fast";
  r.myFactTexts[1] = u"Cheap";
  r.myInstruction = u"Right-click to move";
  ASSERT_TRUE(myBox->Update());
  // From the top: shortcut and headline 0.02, unit state 0.02 + 0.03 + 0.02
  // = 0.07, description 0.07 + 0.05 = 0.12, facts 0.20 and 0.24, then a gap,
  // the instruction 0.30, the box 0.30 + 0.05 + 0.02 = 0.37 high from 0.53.
  const struct
  {
    const char* myName;
    // Places on the screen, each the row's offset from the top added to 0.53. The description, for
    // example, is at 0.53 + 0.12 = 0.65 and the instruction at 0.53 + 0.30 = 0.83.
    float myY;  // < 0: hidden
  } locRows[] = {
    {"myPlate_Background", 0.53f},      {"myTextLabel_Shortcut", 0.55f}, {"myTextLabel_Headline", 0.55f},
    {"myTextLabel_UnitState", 0.60f},   {"myTextLabel_Description", 0.65f}, {"myPlate_Fact1", 0.73f},
    {"myTextLabel_Fact1", 0.73f},       {"myPlate_Fact2", 0.77f},        {"myTextLabel_Fact2", 0.77f},
    {"myPlate_Fact3", -1.0f},           {"myTextLabel_Fact3", -1.0f},    {"myTextLabel_Instruction", 0.83f},
    {"myPlate_UnitImage", -1.0f},
  };
  for (const auto& row : locRows)
  {
    // Hidden rows are checked by status alone, since no place is expected of them.
    if (row.myY < 0.0f)
    {
      EXPECT_EQ(Status(row.myName), 2) << row.myName;
      continue;
    }
    EXPECT_EQ(Status(row.myName), 0) << row.myName;
    EXPECT_NEAR(Get(row.myName)->GetY(), row.myY, 1e-5f) << row.myName;
  }
  // The top follows from this height and the fixed bottom: 0.9 - 0.37 = 0.53.
  EXPECT_NEAR(Get("myPlate_Background")->GetHeight(), 0.37f, 1e-5f);
  // The two unit state strings share one label and are joined with a space.
  EXPECT_EQ(Narrow(W<KG_TextLabel>(locInfoPage, "myTextLabel_UnitState")->GetText()), "Dug in Veteran");
  EXPECT_EQ(Narrow(W<KG_TextLabel>(locInfoPage, "myTextLabel_Shortcut")->GetText()), "M");
}

TEST_F(InformationBoxTest, AnUnknownKeyIsNotShownAndAThirdFactNeedsTheSecond)
{
  ZAVP_InformationRequest& r = *myBox->GetRequest();
  r.myCustomFlag = true;
  r.myHeadline = u"Mortar";
  // An action without a known key hides the shortcut label instead of leaving it empty. The
  // headline beside it is still shown, and as both share a row the height does not change.
  r.myShortcutAction = "UNKNOWN_KEY";
  r.myFactTexts[0] = u"Long range";
  // The second fact is left empty on purpose. Facts are taken in order up to the first empty one,
  // so this text is dropped although it is set, and the height below counts a single fact step.
  r.myFactTexts[2] = u"Never shown";
  ASSERT_TRUE(myBox->Update());
  EXPECT_EQ(Status("myTextLabel_Shortcut"), 2);
  EXPECT_EQ(Status("myTextLabel_Headline"), 0);
  EXPECT_EQ(Status("myTextLabel_Fact1"), 0);
  EXPECT_EQ(Status("myTextLabel_Fact3"), 2);
  // Headline 0.02, the fact 0.07, gap: 0.07 + 0.04 + 0.02 = 0.13 high.
  EXPECT_NEAR(Get("myPlate_Background")->GetHeight(), 0.13f, 1e-5f);
}

// Builds a small document with one box record, myMinimap, and has the handler find it by name. The
// handler gets myRoot and goes through myInformationBoxes to the record.
TEST_F(InformationBoxTest, ANamedBoxReadsItsRecordAndNoRequestShowsNothing)
{
  // Declared before the document so that it is destroyed after it; locals go in reverse order.
  ZavTempDir locDir;
  const std::string locTypes = locDir.File("boxes.velmtype");
  // The type file has to be written first, because the document's text includes it by path. The
  // member names here must match those in the record below.
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Box\n{\nLOCTEXT myHeadline\nTEXT myShortcutKey\nLOCTEXT myDescription\n}\n"
                                          "CLASS Boxes\n{\nBox myMinimap\n}\nCLASS Global\n{\nBoxes myInformationBoxes\n}\n"));
  const std::string locZek = SycoMakeZek(locDir.Path(), "boxes",
                                         "INCLUDE " + locTypes +
                                           "\nGlobal myRoot\n{\n\tmyInformationBoxes\n\t{\n\t\tmyMinimap\n\t\t{\n"
                                           "\t\t\tmyHeadline \"Minimap\"\n\t\t\tmyShortcutKey MEGAMAP\n"
                                           "\t\t\tmyDescription \"The whole map\"\n\t\t}\n\t}\n}\n");
  // An empty path means that the document could not be made, so there is nothing to open.
  ASSERT_FALSE(locZek.empty());
  std::unique_ptr<Zek> locDoc(Zek::Create(locZek.c_str(), false));
  ASSERT_NE(locDoc, nullptr);
  // A second page name, because SetUp has already added and opened a page under the first one.
  const std::string locPage = "InformationBox2";
  AddPage(locPage, {}, locInfoWidgets);
  ZAVP_InformationBoxHandler* locBox = Make<ZAVP_InformationBoxHandler>(locPage, locDoc->GetMember("myRoot"));
  ASSERT_TRUE(Open(locPage));
  ZAVP_InformationRequest& r = *locBox->GetRequest();
  r.myNamedBoxFlag = true;
  r.myBoxName = "myMinimap";
  // A named box takes its texts from the record alone. This fact is set in the request to prove
  // that it is ignored, and Fact1 must stay hidden below.
  r.myFactTexts[0] = u"not from a named box";
  ASSERT_TRUE(locBox->Update());
  EXPECT_EQ(Narrow(W<KG_TextLabel>(locPage, "myTextLabel_Headline")->GetText()), "Minimap");
  EXPECT_EQ(Narrow(W<KG_TextLabel>(locPage, "myTextLabel_Description")->GetText()), "The whole map");
  EXPECT_EQ(Narrow(W<KG_TextLabel>(locPage, "myTextLabel_Shortcut")->GetText()), "M");
  EXPECT_EQ(W(locPage, "myTextLabel_Fact1")->GetStatus(), 2);
  // Without a request object the box stays as it is.
  locBox->SetRequest(nullptr);
  EXPECT_TRUE(locBox->Update());
  // This differs from a request object that merely asks for nothing, which hides the box on the
  // next frame. With a null request Update() still returns true and leaves the widgets alone, so
  // the background is still shown.
  EXPECT_EQ(W(locPage, "myPlate_Background")->GetStatus(), 0);
}

// Runs on PagesTest and not on InformationBoxTest, whose SetUp would already have added the page
// with all its widgets.
TEST_F(PagesTest, AnInformationBoxWithoutALayoutWidgetDoesNotOpen)
{
  std::vector<Rect> locWidgets = locInfoWidgets;
  // Removes the last entry, myDummy_UnitImage, which the log check below names. A widget appended
  // to locInfoWidgets would be the one removed instead, and the check would have to follow.
  locWidgets.pop_back();
  AddPage(locInfoPage, {}, locWidgets);
  Make<ZAVP_InformationBoxHandler>(locInfoPage, static_cast<const Zek*>(nullptr));
  // The capture has to exist before the page is opened, since the error is logged while opening.
  sycotest::LogCapture locLog;
  EXPECT_FALSE(Open(locInfoPage));
  EXPECT_EQ(locLog.CountErrors("myDummy_UnitImage"), 1);
}

// ---- Help box ------------------------------------------------------------------------------------

TEST_F(PagesTest, TheHelpBoxPutsItsMessageWhereTheIconIsWhenThereIsNone)
{
  // The icon is at x 0.31 and the message at 0.35. These two places are what the test tells apart:
  // the message keeps 0.35 beside an icon and moves to 0.31 without one.
  AddPage("HelpBox", {}, {{"myPlate_Background", 0.3f, 0.9f, 0.4f, 0.05f}, {"myPlate_Icon", 0.31f, 0.9f, 0.03f, 0.03f},
                          {"myText_Message", 0.35f, 0.9f, 0.3f, 0.03f}});
  ZAVP_HelpBoxHandler* h = Make<ZAVP_HelpBoxHandler>("HelpBox");
  ASSERT_TRUE(Open("HelpBox"));
  // Opening the page does not show the box; it stays hidden until Show() is called.
  EXPECT_EQ(W("HelpBox", "myPlate_Background")->GetStatus(), 2);
  h->Show("icons/move.tga", u"Click to move");
  ASSERT_TRUE(h->Update());
  EXPECT_EQ(W("HelpBox", "myPlate_Icon")->GetStatus(), 0);
  EXPECT_NEAR(W("HelpBox", "myText_Message")->GetX(), 0.35f, 1e-6f);
  EXPECT_EQ(Narrow(W<KG_TextLabel>("HelpBox", "myText_Message")->GetText()), "Click to move");
  // A null icon name is a valid call and means text only. Coming after a call with an icon, it
  // also proves that the earlier icon is hidden again.
  h->Show(nullptr, u"No icon");
  ASSERT_TRUE(h->Update());
  EXPECT_EQ(W("HelpBox", "myPlate_Icon")->GetStatus(), 2);
  EXPECT_NEAR(W("HelpBox", "myText_Message")->GetX(), 0.31f, 1e-6f);
  // There is no Update() between this call and the checks, so Hide() itself has to hide all three
  // widgets.
  h->Hide();
  EXPECT_FALSE(h->IsShown());
  for (const char* n : {"myPlate_Background", "myPlate_Icon", "myText_Message"})
    EXPECT_EQ(W("HelpBox", n)->GetStatus(), 2) << n;
}

// ---- Full-screen tip -----------------------------------------------------------------------------

namespace
{
  // Fixture for the full-screen tip: a mission document with one tip, myAmbush, the tip page, a
  // help box for it to hide, and a bare ObjectiveBrowser page that affects the fade. No page is
  // opened here, as the order of opening is part of what the tests check.
  class TipPageTest : public PagesTest
  {
  protected:
    void SetUp() override
    {
      PagesTest::SetUp();
      const std::string locTypes = myDir.File("tips.velmtype");
      // TipList is a list of Tip records, each with its own instance name. That name is the key by
      // which a tip is found later, through its hash.
      ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Tip\n{\nLOCTEXT myHeader\nLOCTEXT myText\nTEXT myImage\n}\n"
                                              "SCRIPTCLASS TipList\n{\nTip\n}\n"
                                              "CLASS Stats\n{\nTipList myTipTexts\n}\n"));
      const std::string locZek = SycoMakeZek(
        myDir.Path(), "tips",
        "INCLUDE " + locTypes +
          "\nStats myStats\n{\n\tmyTipTexts\n\t{\n\t\tTip myAmbush\n\t\t{\n\t\t\tmyHeader \"Ambush\"\n"
          "\t\t\tmyText \"Wait in the woods\"\n\t\t\tmyImage tips/ambush.tga\n\t\t}\n\t}\n}\n");
      ASSERT_FALSE(locZek.empty());
      myDoc.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_NE(myDoc, nullptr);
      // The tip page finds its texts through the link's mission stats. The pointer leads into
      // myDoc, so the document is a member and lives as long as the test.
      myLink.myMissionStats = myDoc->GetMember("myStats");
      AddPage("FullscreenTipText", {"myText_Heading", "myTextList_Text", "myPlate_Picture", "myCheck_DisableToolTips"});
      AddPage("HelpBox", {"myPlate_Background", "myPlate_Icon", "myText_Message"});
      myHelp = Make<ZAVP_HelpBoxHandler>("HelpBox");
      myTip = Make<ZAVP_FullscreenTipTextHandler>("FullscreenTipText");
      AddBarePage("ObjectiveBrowser");
    }
    // Declared before myDoc, so the document is destroyed before the folder that holds its file.
    ZavTempDir myDir;
    std::unique_ptr<Zek> myDoc;
    ZAVP_HelpBoxHandler* myHelp = nullptr;
    ZAVP_FullscreenTipTextHandler* myTip = nullptr;
  };
}

TEST_F(TipPageTest, ATipFillsThePageAndTheBoxWritesTheOption)
{
  ASSERT_TRUE(Open("HelpBox"));
  myHelp->Show(nullptr, u"shown before");
  // Set before the page opens, because the check box takes its state from the option at that
  // moment.
  myLink.myOptions.myDisableHelpTipsFlag = true;
  ASSERT_TRUE(Open("FullscreenTipText"));
  // Calls() lists the recorded calls in order and keeps the earlier ones, which is why the check
  // at the end expects "fade; unfade" and not "unfade" alone.
  EXPECT_EQ(Calls(), "fade");
  // Opening the tip page hides a help box that was on the screen.
  EXPECT_FALSE(myHelp->IsShown());
  EXPECT_TRUE(W<KG_CheckBox>("FullscreenTipText", "myCheck_DisableToolTips")->IsChecked());
  // Tips are asked for by the Adler-32 hash of the record's name, not by the name itself, so
  // renaming a record changes its id.
  EXPECT_TRUE(myTip->ShowTipText(KC_Adler32Hash("myAmbush")));
  EXPECT_EQ(Narrow(W<KG_TextLabel>("FullscreenTipText", "myText_Heading")->GetText()), "Ambush");
  KC_Str<KC_LocChar> locRow;
  // Fatal, because the next line reads row 0.
  ASSERT_EQ(W<KG_TextList>("FullscreenTipText", "myTextList_Text")->GetNumRows(), 1);
  W<KG_TextList>("FullscreenTipText", "myTextList_Text")->GetRowText(0, locRow);
  EXPECT_EQ(Narrow(locRow.GetString()), "Wait in the woods");
  // Unticking the box turns the help tips on again.
  W<KG_CheckBox>("FullscreenTipText", "myCheck_DisableToolTips")->SetChecked(false);
  // The option is written when the handler gets the value-changed event. The box means "disable",
  // so unticked has to store false.
  EXPECT_TRUE(Send(myTip, "myCheck_DisableToolTips", KG_EVENT_VALUE_CHANGED));
  EXPECT_FALSE(myLink.myOptions.myDisableHelpTipsFlag);
  myManager->DeactivateGui(Id("FullscreenTipText"));
  EXPECT_EQ(Calls(), "fade; unfade");
}

TEST_F(TipPageTest, AnUnknownTipIsRefusedAndTheBrowserKeepsItsFade)
{
  sycotest::LogCapture locLog;
  // An unknown hash gives false and exactly one error in the log.
  EXPECT_FALSE(myTip->ShowTipText(KC_Adler32Hash("myNoSuchTip")));
  EXPECT_EQ(locLog.CountErrors("no tip text"), 1);
  // The order matters here: with the browser already open, the tip page neither fades on opening
  // nor unfades on closing, so the list of calls stays empty.
  ASSERT_TRUE(Open("ObjectiveBrowser"));
  ASSERT_TRUE(Open("FullscreenTipText"));
  myManager->DeactivateGui(Id("FullscreenTipText"));
  EXPECT_EQ(Calls(), "");
}

// ---- First-time tips -----------------------------------------------------------------------------

namespace
{
  // Fixture for the timed tips. The delays are 5 s for the camera, 7 s for deploy and 30 s for the
  // order; a tip stays for 4 s, and the aid tip needs 300 points. Tests move the clock through
  // At() and compare the text on the screen.
  class FirstTimeTipsTest : public PagesTest
  {
  protected:
    void SetUp() override
    {
      PagesTest::SetUp();
      // Tips are not shown in a single-player game, so the fixture has to turn that off for the
      // other tests to see any.
      myLink.mySinglePlayer = false;
      const std::string locTypes = myDir.File("ftt.velmtype");
      ASSERT_TRUE(SycoWriteTextFile(
        locTypes, "CLASS Tips\n{\nDECIMAL myMoveCameraTime 0\nDECIMAL myDeployUnitsTime 0\nDECIMAL myGiveOrderTime 0\n"
                  "LOCTEXT myMoveCameraText\nLOCTEXT myDeployUnitsText\nLOCTEXT myGiveOrderText\nLOCTEXT myDropTAText\n"
                  "DECIMAL myTipVisibleTime 0\nNUMBER myDropTAPoints 0\n}\n"
                  "CLASS PlayState\n{\nTips myFirstTimeTips\n}\nCLASS Global\n{\nPlayState myPlayState\n}\n"));
      const std::string locZek = SycoMakeZek(
        myDir.Path(), "ftt",
        "INCLUDE " + locTypes +
          "\nGlobal myRoot\n{\n\tmyPlayState\n\t{\n\t\tmyFirstTimeTips\n\t\t{\n"
          "\t\t\tmyMoveCameraTime 5\n\t\t\tmyDeployUnitsTime 7\n\t\t\tmyGiveOrderTime 30\n"
          "\t\t\tmyMoveCameraText \"Move the camera\"\n\t\t\tmyDeployUnitsText \"Deploy\"\n"
          "\t\t\tmyGiveOrderText \"Give an order\"\n\t\t\tmyDropTAText \"Drop an aid\"\n"
          "\t\t\tmyTipVisibleTime 4\n\t\t\tmyDropTAPoints 300\n\t\t}\n\t}\n}\n");
      ASSERT_FALSE(locZek.empty());
      myDoc.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_NE(myDoc, nullptr);
      AddPage("FirstTimeTips", {"myPlate_BG", "myText_TipText"});
      myTips = Make<ZAVP_FirstTimeTipsHandler>("FirstTimeTips", myDoc->GetMember("myRoot"));
      ASSERT_TRUE(Open("FirstTimeTips"));
    }
    // The tip text on the screen at a time ("" while hidden).
    std::string At(float aTime)
    {
      // Sets the global clock, which keeps this value after the call. A StartTimers() that follows
      // therefore counts from the last time given to At().
      KI_Time::ourCurrentTime = aTime;
      myTips->Update();
      // The background decides whether a tip counts as shown, so text left in the label of a
      // hidden tip is not reported.
      if (W("FirstTimeTips", "myPlate_BG")->GetStatus() != 0)
        return "";
      return Narrow(W<KG_TextLabel>("FirstTimeTips", "myText_TipText")->GetText());
    }
    ZavTempDir myDir;
    std::unique_ptr<Zek> myDoc;
    ZAVP_FirstTimeTipsHandler* myTips = nullptr;
  };
}

// Deploy falls due at 107 while the camera tip is still up, so it waits. The frame at 109.0 only
// hides the camera tip (105 + 4), and the next one, at 109.1, shows deploy until 113.1. The order
// tip runs from 130 to 134.
TEST_F(FirstTimeTipsTest, TipsZeroAndOneComeOneAfterTheOtherAndEachOnlyOnce)
{
  // At 100: camera 105, deploy 107, order 130; each stays 4 s.
  myTips->StartTimers(ZAVP_FirstTimeTipsHandler::TIP_CAMERA);
  const struct
  {
    float myTime;
    const char* myShown;
  } locFrames[] = {
    {104.9f, ""},  {105.0f, "Move the camera"}, {108.0f, "Move the camera"}, {109.0f, ""},
    {109.1f, "Deploy"}, {113.0f, "Deploy"}, {113.2f, ""}, {129.0f, ""}, {130.0f, "Give an order"}, {134.5f, ""}, {200.0f, ""},
  };
  for (const auto& f : locFrames)
    EXPECT_EQ(At(f.myTime), f.myShown) << f.myTime;
  // Showing a tip sets its flag in the options, and that flag is what keeps it from coming back.
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(myLink.myOptions.myDisableFirstTimeTipFlags[i]) << i;
  // Shown once: arming again brings nothing.
  myTips->StartTimers(ZAVP_FirstTimeTipsHandler::TIP_DEPLOY);
  // The clock stood at 200 when the timers were started, so an armed deploy or order tip would
  // have been due at 207 or 230, well before this frame.
  EXPECT_EQ(At(300.0f), "");
}

TEST_F(FirstTimeTipsTest, TheTacticalAidTipWaitsForItsPointsAndTheHelpOptionStopsAll)
{
  // One point short of the 300 needed. This tip depends on points and not on a timer, so
  // StartTimers() is not called for it; it comes up in the first frame with enough points and is
  // gone after 102 + 4 = 106.
  myLink.myTacticalAidPoints = 299;
  EXPECT_EQ(At(101.0f), "");
  myLink.myTacticalAidPoints = 300;
  EXPECT_EQ(At(102.0f), "Drop an aid");
  EXPECT_EQ(At(106.5f), "");
  // Ticking the disable box of the tip page stops every later tip.
  myLink.myOptions.myDisableHelpTipsFlag = true;
  // The clock is at 106.5, so the tips would fall due at 111.5, 113.5 and 136.5. The frames at 112
  // and 140 would catch them if the option did not stop them.
  myTips->StartTimers(ZAVP_FirstTimeTipsHandler::TIP_CAMERA);
  for (float t : {105.0f, 112.0f, 140.0f})
    EXPECT_EQ(At(t), "") << t;
  // A tip held back by the option does not count as shown, so its own flag stays false.
  EXPECT_FALSE(myLink.myOptions.myDisableFirstTimeTipFlags[0]);
}

TEST_F(FirstTimeTipsTest, ASinglePlayerGameShowsNoTipsAndADisabledTipArmsNothing)
{
  myLink.myOptions.myDisableFirstTimeTipFlags[1] = true;
  myTips->StartTimers(ZAVP_FirstTimeTipsHandler::TIP_DEPLOY);
  // A start time of 0 means not armed. If the tip of the requested step is already disabled, the
  // later ones are not armed either, so the order tip has no time here although its own flag is
  // clear.
  EXPECT_EQ(myTips->GetStartTime(ZAVP_FirstTimeTipsHandler::TIP_ORDER), 0.0f);
  myTips->StartTimers(ZAVP_FirstTimeTipsHandler::TIP_ORDER);
  // Asked for by its own step, the order tip is armed at 100 + 30 = 130.
  EXPECT_FLOAT_EQ(myTips->GetStartTime(ZAVP_FirstTimeTipsHandler::TIP_ORDER), 130.0f);
  myLink.mySinglePlayer = true;
  // Single player holds the tip back without using it up: the timer stays armed, and the same
  // moment shows the tip once the flag is cleared.
  EXPECT_EQ(At(131.0f), "");
  myLink.mySinglePlayer = false;
  EXPECT_EQ(At(131.0f), "Give an order");
}

TEST_F(FirstTimeTipsTest, TheSpawnersRequestShowsItsTipsAndTheLastPageMadeTakesTheTimers)
{
  // The match's tip request (a spawner spawning asks for tips 0 and 2):
  // the first shows, the second waits behind it and is not shown later.
  ASSERT_TRUE(SYP_InstallMatchScreenRequests(myManager.get()));
  SYP_MatchScreenRequest(SYP_Player::REQUEST_TIP, ZAVP_FirstTimeTipsHandler::TIP_CAMERA, 0.0f);
  SYP_MatchScreenRequest(SYP_Player::REQUEST_TIP, ZAVP_FirstTimeTipsHandler::TIP_ORDER, 0.0f);
  // A number that belongs to no tip must be ignored and must not disturb the two requests before
  // it.
  SYP_MatchScreenRequest(SYP_Player::REQUEST_TIP, 99, 0.0f);
  EXPECT_EQ(At(100.0f), "Move the camera");
  EXPECT_TRUE(myLink.myOptions.myDisableFirstTimeTipFlags[0]);
  // Only a tip that was really on the screen is marked. The order tip was asked for but not shown,
  // so it can still be armed further down.
  EXPECT_FALSE(myLink.myOptions.myDisableFirstTimeTipFlags[2]);
  EXPECT_EQ(At(104.5f), "");
  // The timers' request arms the tips page from its step: the camera step
  // arms nothing once tip 0 has been shown; the order step arms the order.
  SYP_MatchScreenRequest(SYP_Player::REQUEST_TIP_TIMERS, ZAVP_FirstTimeTipsHandler::TIP_CAMERA, 0.0f);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(myTips->GetStartTime(i), 0.0f) << i;
  SYP_MatchScreenRequest(SYP_Player::REQUEST_TIP_TIMERS, ZAVP_FirstTimeTipsHandler::TIP_ORDER, 0.0f);
  // Counted from the last frame: 104.5 + 30 = 134.5. The order step arms its own tip alone, so
  // deploy stays at 0.
  EXPECT_FLOAT_EQ(myTips->GetStartTime(ZAVP_FirstTimeTipsHandler::TIP_ORDER), 134.5f);
  EXPECT_EQ(myTips->GetStartTime(ZAVP_FirstTimeTipsHandler::TIP_DEPLOY), 0.0f);
  SYP_RemoveMatchScreenRequests(myManager.get());
  // Closing the drop-zone choice arms deploy and order on this page.
  ZAVP_FirstTimeTipsHandler::StartTimersOnCurrent(ZAVP_FirstTimeTipsHandler::TIP_DEPLOY);
  // 104.5 + 7 = 111.5. The deploy step arms deploy and order but not the camera, which comes
  // before it.
  EXPECT_FLOAT_EQ(myTips->GetStartTime(ZAVP_FirstTimeTipsHandler::TIP_DEPLOY), 111.5f);
  EXPECT_FLOAT_EQ(myTips->GetStartTime(ZAVP_FirstTimeTipsHandler::TIP_ORDER), 134.5f);
  EXPECT_EQ(myTips->GetStartTime(ZAVP_FirstTimeTipsHandler::TIP_CAMERA), 0.0f);
  EXPECT_EQ(At(111.5f), "Deploy");
}

// ---- Medal pop-up --------------------------------------------------------------------------------

TEST_F(PagesTest, TheMedalPopupShowsItsMedalAndAMissingPageIsAnError)
{
  ZAVO_Medal locMedal;
  locMedal.myName = u"Iron Wall";
  locMedal.myDescription = u"Lose no unit";
  {
    sycotest::LogCapture locLog;
    // ShowMedal() looks the page up in the manager by name. Without the page it returns false and
    // logs one error, so the caller can carry on.
    EXPECT_FALSE(ZAVP_SinglePlayerMedalPopupHandler::ShowMedal(myManager.get(), &locMedal));
    EXPECT_EQ(locLog.CountErrors("Medal_Popup"), 1);
  }
  AddPage("Medal_Popup", {"myButton_Close", "myPlate_Medal", "myText_MedalName", "myText_MedalInfo"});
  ZAVP_SinglePlayerMedalPopupHandler* h = Make<ZAVP_SinglePlayerMedalPopupHandler>("Medal_Popup");
  EXPECT_TRUE(ZAVP_SinglePlayerMedalPopupHandler::ShowMedal(myManager.get(), &locMedal));
  // The test does not open the page itself; ShowMedal() does that as well as filling in the texts.
  EXPECT_TRUE(IsOpen("Medal_Popup"));
  EXPECT_EQ(Narrow(W<KG_TextLabel>("Medal_Popup", "myText_MedalName")->GetText()), "Iron Wall");
  EXPECT_EQ(Narrow(W<KG_TextLabel>("Medal_Popup", "myText_MedalInfo")->GetText()), "Lose no unit");
  // A null medal is allowed. Refresh() then empties the texts, so the previous medal does not stay
  // on the page.
  h->SetMedal(nullptr);
  h->Refresh();
  EXPECT_EQ(Narrow(W<KG_TextLabel>("Medal_Popup", "myText_MedalName")->GetText()), "");
  EXPECT_TRUE(Send(h, "myButton_Close", KG_EVENT_VALUE_CHANGED));
  EXPECT_FALSE(IsOpen("Medal_Popup"));
}

// Uses the static calls, which take no handler and find the current help box themselves.
TEST_F(PagesTest, TheTangibleUiReachesTheNewestHelpBox)
{
  AddPage("HelpBox", {"myPlate_Background", "myPlate_Icon", "myText_Message"});
  ZAVP_HelpBoxHandler* h = Make<ZAVP_HelpBoxHandler>("HelpBox");
  ASSERT_TRUE(Open("HelpBox"));
  ZAVP_HelpBoxHandler::ShowOnCurrent("", u"Pick a target");
  EXPECT_TRUE(h->IsShown());
  ZAVP_HelpBoxHandler::HideOnCurrent();
  EXPECT_FALSE(h->IsShown());
  // Once the page's handler is gone the services do nothing.
  myHandlers.clear();
  // There is nothing to compare here; the check is that the call returns without a handler to
  // reach. The clear above destroys the handler, so h must not be used from there on.
  ZAVP_HelpBoxHandler::ShowOnCurrent("", u"nobody there");
}
