// The "Placed" page, the instance name page, the dialog's event handling,
// the properties popup and the object editing floater on a new map with
// command points: folders and items, the rename rule on both pages (the
// valid name reaching the saved map, which Python reads), a removal inside
// a batch and the batch's end, the pages the popup stacks, the division
// page's move, the command point page and its feedback dialog, and the
// floater's locks and strength label.
#include "careasettingspage.h"
#include "ccommandpointfeedbackdialog.h"
#include "ccommandpointpage.h"
#include "cdlgobjecteditingfloater.h"
#include "cdlgobjectsettings.h"
#include "cinstancedivisionpage.h"
#include "cinstancenamesettingspage.h"
#include "cobjectpropertiespage.h"
#include "cperimeterpointpropertypage.h"
#include "cplacedobjectspage.h"

#include "instancecollection.h"
#include "instancesupport.h"
#include "../../zavedlib/tools/gameplay/gameplaytool_fixture.h"

#include <string>
#include <vector>

namespace
{
  class PlacedObjectsTest : public GameplayMapTest
  {
  protected:
    void SetUp() override
    {
      GameplayMapTest::SetUp();
      if (HasFatalFailure())
        return;
      myAlpha = myTool->CreateCommandPoint(KC_Vector3f(300, 0, 300), INSTANCE_DIVISION_COMMON);
      myBravo = myTool->CreateCommandPoint(KC_Vector3f(600, 0, 600), INSTANCE_DIVISION_COMMON);
      ASSERT_TRUE(myAlpha && myBravo);
      auto locRecord = [this](const char* aText, const char* aCaption) {
        myMessages.push_back(std::string(aCaption) + "|" + aText);
      };
      myPage.myMessageBox = locRecord;
      myNamePage.myMessageBox = locRecord;
      myPage.myEditValue = [this](const char* aTitle, const char* aStart, KC_String& anOut) {
        EXPECT_STREQ(aTitle, "Rename placed object");
        myStarts.push_back(aStart);
        anOut = myAnswer.c_str();
        return true;
      };
    }
    std::vector<std::string> Children(CPlacedObjectsPage::Folder aFolder) const
    {
      std::vector<std::string> locOut;
      for (ObjectTree::Item c : myPage.GetTree().GetChildren(myPage.GetFolder(aFolder)))
        locOut.push_back(myPage.GetTree().GetText(c).GetString());
      return locOut;
    }
    static std::string NameOf(Instance* aPoint) { return aPoint->GetCollection()->GetName().GetString(); }

    Instance* myAlpha = nullptr;
    Instance* myBravo = nullptr;
    CPlacedObjectsPage myPage;
    CInstanceNameSettingsPage myNamePage;
    std::vector<std::string> myMessages;
    std::vector<std::string> myStarts;
    std::string myAnswer;
  };
}

// The folders in their order, the command points under theirs; a category
// button selects its folder; searching selects leaves only, empty folders
// counting as leaves.
TEST_F(PlacedObjectsTest, RebuildListsTheMapUnderItsFolders)
{
  myPage.Rebuild();
  std::vector<std::string> locRoots;
  for (ObjectTree::Item r : myPage.GetTree().GetChildren(ObjectTree::NONE))
    locRoots.push_back(myPage.GetTree().GetText(r).GetString());
  EXPECT_EQ(locRoots, (std::vector<std::string>{"Props", "Trees", "Agents", "Areas", "Ambient Sounds", "Camera positions",
                                                "Command points", "Perimeter points", "Defensive fortification", "Wires",
                                                "Prop AddOns", "Roads", "Intersections", "Block boxes",
                                                "Terrain Extensions"}));
  EXPECT_EQ(Children(CPlacedObjectsPage::FOLDER_TREES), (std::vector<std::string>{"Individuals", "Groups"}));
  EXPECT_EQ(Children(CPlacedObjectsPage::FOLDER_COMMAND_POINTS), (std::vector<std::string>{NameOf(myAlpha), NameOf(myBravo)}));
  ASSERT_TRUE(myPage.SelectCategoryRoot(11));
  EXPECT_EQ(myPage.GetTree().GetSelected(), myPage.GetFolder(CPlacedObjectsPage::FOLDER_COMMAND_POINTS));
  EXPECT_FALSE(myPage.SelectCategoryRoot(1));

  // The second command point by part of its name; then "Wires" and "Block
  // boxes" (empty folders are leaves), not "Trees", which holds children.
  KC_String locPart = NameOf(myBravo).c_str();
  myPage.OnSearchChanged(locPart.MakeUpper(), false);
  EXPECT_EQ(myPage.GetTree().GetSelected(), myPage.FindRecord(myBravo->GetCollection(), 0));
  myPage.OnSearchChanged("es", false);
  EXPECT_EQ(myPage.GetTree().GetText(myPage.GetTree().GetSelected()), "Wires");
  myPage.OnNext();
  EXPECT_EQ(myPage.GetTree().GetText(myPage.GetTree().GetSelected()), "Block boxes");
  EXPECT_TRUE(myMessages.empty());
  myPage.OnSearchChanged("zzz", false);
  EXPECT_EQ(myMessages, std::vector<std::string>{"Search completed|No names containing substring 'zzz' found among placed instances."});
}

// Renaming on either page: a name with a blank shows the rule, a name in
// use is refused with the conflict text, a free one renames (the command
// point prefix added by the facade) and reaches the saved map.
TEST_F(PlacedObjectsTest, RenamesKeepTheNameRule)
{
  myPage.Rebuild();
  const std::string locBravo = NameOf(myBravo);
  myPage.OnSelectionChanged(myPage.FindRecord(myAlpha->GetCollection(), 0));
  struct Case
  {
    std::string myAnswer;
    std::string myMessage;
  };
  const std::string locInvalid =
    "|Instance name is not valid, please enter a name containing only letters, numbers, '-' and '_'.";
  const Case locCases[] = {
    {"a b", locInvalid},
    {"", locInvalid},
    {locBravo, "Name in conflict!|Name already in use: " + locBravo},
  };
  for (const Case& c : locCases)
  {
    myMessages.clear();
    myAnswer = c.myAnswer;
    const std::string locBefore = NameOf(myAlpha);
    myPage.RenameSelected();
    EXPECT_EQ(myMessages, std::vector<std::string>{c.myMessage}) << c.myAnswer;
    EXPECT_EQ(NameOf(myAlpha), locBefore);
  }
  myMessages.clear();
  myAnswer = "Alpha-1";
  myPage.RenameSelected();
  EXPECT_TRUE(myMessages.empty());
  EXPECT_EQ(NameOf(myAlpha), "CP_Alpha-1");
  EXPECT_EQ(myPage.GetTree().GetText(myPage.GetTree().GetSelected()), "Alpha-1");
  // The name page: the same rule, then a free name at the keystroke.
  myNamePage.SetCollection(myBravo->GetCollection());
  ASSERT_EQ(myNamePage.GetCollection(), myBravo->GetCollection());
  myNamePage.OnNameChanged("Bra vo");
  EXPECT_EQ(std::string(myNamePage.GetText()), locBravo);
  myNamePage.OnNameChanged("CP_Alpha-1");
  EXPECT_EQ(std::string(myNamePage.GetText()), locBravo);
  EXPECT_EQ(myMessages, (std::vector<std::string>{locInvalid, "Name in conflict!|Name already in use: CP_Alpha-1"}));
  EXPECT_EQ(NameOf(myBravo), locBravo);
  myNamePage.OnNameChanged("Bravo_2");
  EXPECT_EQ(NameOf(myBravo), "CP_Bravo_2");

  ASSERT_TRUE(Facade()->SaveMission("maps/Demo/Demo.velm")) << ZavedWorldFixture::Problems();
  int locStatus = -1;
  const std::string locOut = ZavRunCommand(
    "/usr/bin/python3 -c \"import pathlib,re,sys; t=''.join(p.read_text(errors='replace') for p in "
    "pathlib.Path('maps/Demo').glob('*.velm')); print(sorted(set(re.findall(r'\\\\bCP_[A-Za-z0-9_-]+', t))))\" 2>&1",
    &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut;
  EXPECT_NE(locOut.find("'CP_Alpha-1'"), std::string::npos) << locOut;
  EXPECT_NE(locOut.find("'CP_Bravo_2'"), std::string::npos) << locOut;
}

// A removal announced inside a batch leaves the tree; the batch's end
// rebuilds it without the removed point.
TEST_F(PlacedObjectsTest, BatchRemovalsWaitForTheBatchEnd)
{
  CDlgObjectSettings locDialog(nullptr, &myPage);
  locDialog.LoadData();
  InstanceCollection* locCollection = myAlpha->GetCollection();
  const std::string locAlpha = NameOf(myAlpha);
  const std::string locBravo = NameOf(myBravo);
  locDialog.OnEditorEvent(29, 1);
  EXPECT_TRUE(locDialog.IsBatchOpen());
  ASSERT_TRUE(Facade()->DeleteObject(locCollection, ZavedObjectType(0)));
  locDialog.OnEditorEvent(28, reinterpret_cast<intptr_t>(locCollection));
  EXPECT_EQ(Children(CPlacedObjectsPage::FOLDER_COMMAND_POINTS), (std::vector<std::string>{locAlpha, locBravo}));
  locDialog.OnEditorEvent(29, 0);
  EXPECT_FALSE(locDialog.IsBatchOpen());
  EXPECT_EQ(Children(CPlacedObjectsPage::FOLDER_COMMAND_POINTS), std::vector<std::string>{locBravo});
  EXPECT_FALSE(myPage.IsSelectionSuppressed());
  // Outside a batch the removal goes at once.
  locDialog.OnEditorEvent(28, reinterpret_cast<intptr_t>(myBravo->GetCollection()));
  EXPECT_TRUE(Children(CPlacedObjectsPage::FOLDER_COMMAND_POINTS).empty());
}

// "Rename" below the sheet: enabled when the placed page comes forward,
// then following its selections: a perimeter point's collection is not
// renamed there (no prompt even when pressed), a command point's is, a
// cleared selection has nothing to rename; the available page never renames.
TEST_F(PlacedObjectsTest, RenameFollowsThePlacedSelection)
{
  CDlgObjectSettings locDialog(nullptr, &myPage);
  locDialog.LoadData();
  ASSERT_TRUE(myTool->AddPerimeterPointAtRandom(myAlpha));
  InstanceList* locPoints = myTool->GetActivePerimeterPoints();
  ASSERT_TRUE(locPoints && locPoints->Count() > 0);
  InstanceCollection* locPoint = (*locPoints)[locPoints->Count() - 1]->GetCollection();
  ASSERT_EQ(locPoint->GetInstanceType(), INSTANCE_TYPE_PERIMETERPOINT);
  InstanceCollection* locAlpha = myAlpha->GetCollection();
  myAnswer = NameOf(myAlpha);

  EXPECT_FALSE(locDialog.IsRenameEnabled());
  locDialog.SetPlacedPageActive(true);
  EXPECT_TRUE(locDialog.IsRenameEnabled());
  locDialog.OnEditorEvent(32, reinterpret_cast<intptr_t>(locPoint));
  EXPECT_FALSE(locDialog.IsRenameEnabled());
  locDialog.OnRename();
  EXPECT_TRUE(myStarts.empty());
  locDialog.OnEditorEvent(32, reinterpret_cast<intptr_t>(locAlpha));
  EXPECT_TRUE(locDialog.IsRenameEnabled());
  locDialog.OnRename();
  EXPECT_EQ(myStarts, std::vector<std::string>{NameOf(myAlpha)});
  locDialog.OnEditorEvent(33, 0);
  EXPECT_FALSE(locDialog.IsRenameEnabled());
  locDialog.OnEditorEvent(32, reinterpret_cast<intptr_t>(locAlpha));
  locDialog.SetPlacedPageActive(false);
  EXPECT_FALSE(locDialog.IsRenameEnabled());
  locDialog.OnEditorEvent(32, reinterpret_cast<intptr_t>(locAlpha));
  EXPECT_FALSE(locDialog.IsRenameEnabled());
}

// The popup stacks the pages of the selected object's kind from the top
// and sizes itself to them, keeping its place; several instances show no
// page; a perimeter point's name is read-only.
TEST_F(PlacedObjectsTest, PopupStacksThePagesOfTheSelection)
{
  using P = CObjectPropertiesPage;
  P locPopup;
  for (int p = 0; p < P::PAGE_COUNT; ++p)
    locPopup.SetPageSize(P::Page(p), 200 + p, 30 + 10 * p);
  locPopup.SetPosition(640, 480);
  locPopup.SetVisible(true);
  struct Case
  {
    P::InstanceKind myKind;
    int myCount;
    int mySelected;
    std::vector<P::Page> myPages;
    bool myReadOnly;
  };
  const Case locCases[] = {
    {P::KIND_PROP, 1, 1, {P::PAGE_INSTANCE_NAME, P::PAGE_PROP_OPTIONS}, false},
    {P::KIND_PROP, 3, 3, {}, false},
    {P::KIND_PERIMETER_POINT, 1, 1, {P::PAGE_INSTANCE_NAME, P::PAGE_PERIMETER}, true},
    {P::KIND_COMMAND_POINT, 1, 1, {P::PAGE_INSTANCE_NAME, P::PAGE_INSTANCE_DIVISION, P::PAGE_COMMAND_POINT}, false},
    {P::KIND_AGENT, 1, 0, {P::PAGE_INSTANCE_NAME, P::PAGE_INSTANCE_DIVISION}, false},
    {P::KIND_AREA, 1, 1, {P::PAGE_INSTANCE_NAME, P::PAGE_INSTANCE_DIVISION, P::PAGE_AREA_SETTINGS}, false},
    {P::KIND_FORTIFICATION, 1, 1, {P::PAGE_INSTANCE_NAME}, true},
    {P::KIND_OTHER, 1, 1, {}, false},
    {P::KIND_PROP, 0, 0, {}, false},
  };
  for (const Case& c : locCases)
  {
    locPopup.ShowForInstances(c.myKind, c.myCount, c.mySelected);
    int locTop = 0;
    for (P::Page p : c.myPages)
    {
      EXPECT_TRUE(locPopup.IsPageShown(p)) << c.myKind << " page " << p;
      EXPECT_EQ(locPopup.GetPageRect(p).myTop, locTop) << c.myKind << " page " << p;
      EXPECT_EQ(locPopup.GetPageRect(p).myLeft, 0);
      locTop += 30 + 10 * p;
    }
    int locShown = 0;
    for (int p = 0; p < P::PAGE_COUNT; ++p)
      locShown += locPopup.IsPageShown(P::Page(p)) ? 1 : 0;
    EXPECT_EQ(locShown, (int)c.myPages.size()) << c.myKind;
    EXPECT_EQ(locPopup.AnyPageShown(), !c.myPages.empty());
    if (c.myPages.empty())
      EXPECT_FALSE(locPopup.IsVisible());
    else
    {
      EXPECT_EQ(locPopup.IsNameReadOnly(), c.myReadOnly) << c.myKind;
      EXPECT_EQ(locPopup.GetClientWidth(), 200 + c.myPages.back());
      EXPECT_EQ(locPopup.GetClientHeight(), locTop + 4);
    }
    EXPECT_EQ(locPopup.GetX(), 640);
    EXPECT_EQ(locPopup.GetY(), 480);
    locPopup.SetVisible(true);
  }
  // A selected command point on the map, through the event.
  Facade()->ClearSelection(OBJECT_ALL);
  Facade()->SelectObject(myAlpha->GetCollection(), ZavedObjectType(0));
  EXPECT_EQ(P::KindOf(myAlpha), P::KIND_COMMAND_POINT);
  locPopup.Receive(ZavedEventType(32), reinterpret_cast<intptr_t>(myAlpha->GetCollection()));
  EXPECT_EQ(Facade()->GetSelectedInstances().Count(), 1);
  EXPECT_EQ(myAlpha->GetCollection()->GetInstances().Count(), 1);
  EXPECT_TRUE(locPopup.IsPageShown(P::PAGE_COMMAND_POINT));
  locPopup.Receive(ZavedEventType(12), 0);
  EXPECT_FALSE(locPopup.AnyPageShown());
}

// The floater: strength 37.9 shows 37 and "37%"; locking the height
// unchecks and disables water snapping and hovering; unlocking enables
// them unchecked; snapping to water unchecks and disables the lock.
TEST_F(PlacedObjectsTest, FloaterLocksExcludeEachOther)
{
  using F = CDlgObjectEditingFloater;
  Facade()->SetUseLowestYFlag(true, 37.9f);
  Facade()->SetOption("myRandomRotateType", 2);
  F locFloater;
  locFloater.InitAfterCreate();
  EXPECT_EQ(locFloater.GetStrengthPosition(), 37);
  EXPECT_EQ(std::string(locFloater.GetStrengthLabel()), "37%");
  EXPECT_TRUE(locFloater.GetCheck(F::IDC_HOVER_ON));
  EXPECT_TRUE(locFloater.GetCheck(F::IDC_ROTATE_IN_GROUP));
  EXPECT_FALSE(locFloater.GetCheck(F::IDC_ROTATE_INDIVIDUAL));

  locFloater.OnLockHeight(true);
  EXPECT_TRUE(Facade()->GetRetainInstanceHeightFlag());
  for (int locId : {F::IDC_SNAP_TO_WATER, F::IDC_HOVER_ON, F::IDC_STRENGTH})
  {
    EXPECT_FALSE(locFloater.IsEnabled(locId)) << locId;
    EXPECT_FALSE(locFloater.GetCheck(locId)) << locId;
  }
  float locStrength = 0.0f;
  EXPECT_FALSE(Facade()->GetUseLowestYFlag(locStrength));
  locFloater.OnLockHeight(false);
  EXPECT_TRUE(locFloater.IsEnabled(F::IDC_SNAP_TO_WATER));
  EXPECT_FALSE(locFloater.GetCheck(F::IDC_SNAP_TO_WATER));
  locFloater.OnSnapToWater(true);
  EXPECT_FALSE(locFloater.IsEnabled(F::IDC_LOCK_HEIGHT));
  bool locWater = false;
  ASSERT_TRUE(Facade()->GetOption("myWaterLevelYFlag", locWater));
  EXPECT_TRUE(locWater);
  locFloater.OnStrengthScrolled(80);
  EXPECT_EQ(std::string(locFloater.GetStrengthLabel()), "80%");
  locFloater.OnRotate(F::IDC_ROTATE_INDIVIDUAL);
  int locRotate = -1;
  ASSERT_TRUE(Facade()->GetOption("myRandomRotateType", locRotate));
  EXPECT_EQ(locRotate, 1);
}

// The division page: a single command point shows "Multiplayer"; choosing
// "Singleplayer" moves its collection there and posts event 30 once; a
// missing collection is forgotten (the combo box stays enabled) and a choice
// then does nothing. A command point is no area: the area page keeps none.
TEST_F(PlacedObjectsTest, TheDivisionPageMovesTheSingleCollection)
{
  CInstanceDivisionPage locPage;
  InstanceCollection* locCollection = myAlpha->GetCollection();
  EXPECT_FALSE(locPage.IsEnabled());
  locPage.Receive(ZavedEventType(32), reinterpret_cast<intptr_t>(locCollection));
  ASSERT_EQ(locPage.GetCollection(), locCollection);
  EXPECT_EQ(locPage.GetSelection(), 0);
  EXPECT_STREQ(CInstanceDivisionPage::ENTRIES[locPage.GetSelection()].myText, "Multiplayer");
  EXPECT_TRUE(locPage.IsEnabled());
  locPage.OnDivisionChosen(1);
  EXPECT_EQ(locCollection->GetInstanceDivision(), INSTANCE_DIVISION_SINGLE_PLAYER);
  EXPECT_EQ(locPage.GetSelection(), 1);
  EXPECT_EQ(Count(30), 1);
  locPage.Receive(ZavedEventType(32), 0);
  EXPECT_EQ(locPage.GetCollection(), nullptr);
  EXPECT_TRUE(locPage.IsEnabled());
  locPage.OnDivisionChosen(0);
  EXPECT_EQ(locCollection->GetInstanceDivision(), INSTANCE_DIVISION_SINGLE_PLAYER);
  EXPECT_EQ(Count(30), 1);

  CAreaSettingsPage locArea;
  Facade()->SelectObject(myBravo->GetCollection(), ZavedObjectType(0));
  locArea.Receive(ZavedEventType(32), reinterpret_cast<intptr_t>(myBravo->GetCollection()));
  EXPECT_EQ(locArea.GetArea(), nullptr);
  EXPECT_FALSE(locArea.IsEnabled());
}

// The command point page: the point's name and capture order; the name
// typed reaches the point's "myUiName"; the capture order is editable in
// Assault maps only, following event 92; removing posts event 28 for its
// collection, removes the point, marks the map and posts event 33.
TEST_F(PlacedObjectsTest, TheCommandPointPageEditsAndRemovesThePoint)
{
  CCommandPointPage locPage;
  EXPECT_FALSE(locPage.IsEnabled(CCommandPointPage::IDC_NAME));
  locPage.Receive(ZavedEventType(32), reinterpret_cast<intptr_t>(myAlpha->GetCollection()));
  ASSERT_EQ(locPage.GetCommandPoint(), myAlpha);
  EXPECT_EQ(std::string(locPage.GetName()), std::string(myTool->GetCommandPointName(myAlpha)));
  EXPECT_EQ(std::string(locPage.GetCaptureOrder()), std::to_string(myTool->GetCaptureOrder(myAlpha)));
  for (int locId : {CCommandPointPage::IDC_NAME, CCommandPointPage::IDC_ADD_PERIMETER_POINT, CCommandPointPage::IDC_REMOVE})
    EXPECT_TRUE(locPage.IsEnabled(locId)) << locId;
  locPage.OnNameChanged("Hill");
  EXPECT_EQ(std::string(myTool->GetCommandPointName(myAlpha)), "Hill");

  myTool->SetGameMode(GameplayTool::GAME_MODE_TUG_OF_WAR);
  locPage.Receive(ZavedEventType(92), 0);
  EXPECT_FALSE(locPage.IsEnabled(CCommandPointPage::IDC_CAPTURE_ORDER));
  myTool->SetGameMode(GameplayTool::GAME_MODE_ASSAULT);
  locPage.Receive(ZavedEventType(92), 0);
  EXPECT_TRUE(locPage.IsEnabled(CCommandPointPage::IDC_CAPTURE_ORDER));
  locPage.OnCaptureOrderChanged("2");
  EXPECT_EQ(myTool->GetCaptureOrder(myAlpha), 2);

  const size_t locBefore = myTool->GetActiveCommandPoints()->Count();
  const int locRemoved = Count(28), locCleared = Count(33), locModified = Count(ZE_MAP_MODIFIED);
  locPage.OnRemove();
  EXPECT_EQ(locPage.GetCommandPoint(), nullptr);
  EXPECT_EQ(size_t(myTool->GetActiveCommandPoints()->Count()), locBefore - 1);
  EXPECT_GE(Count(28), locRemoved + 1);
  EXPECT_EQ(Count(33), locCleared + 1);
  EXPECT_GE(Count(ZE_MAP_MODIFIED), locModified + 1);
  EXPECT_FALSE(locPage.IsEnabled(CCommandPointPage::IDC_NAME));
}

// The feedback dialog: the nine members shown; "OK" writes the edited texts
// back, a dialog left without "OK" writes nothing.
TEST_F(PlacedObjectsTest, TheFeedbackDialogWritesItsNineTextsOnOk)
{
  using F = CCommandPointFeedbackDialog;
  VelmType* locData = myAlpha->GetVelmInstance();
  {
    F locDialog(locData);
    for (int i = 0; i < F::ROW_COUNT; ++i)
      EXPECT_EQ(std::string(locDialog.GetText(i)), std::string(InstanceSupport::Text(locData, F::ROWS[i].myMember)))
        << F::ROWS[i].myMember;
    locDialog.SetText(0, "Lost it");
  }
  EXPECT_NE(std::string(InstanceSupport::Text(locData, "myWeLostText")), "Lost it");
  F locDialog(locData);
  for (int i = 0; i < F::ROW_COUNT; ++i)
    locDialog.SetText(i, ("text" + std::to_string(i)).c_str());
  locDialog.OnOk();
  for (int i = 0; i < F::ROW_COUNT; ++i)
    EXPECT_EQ(std::string(InstanceSupport::Text(locData, F::ROWS[i].myMember)), "text" + std::to_string(i))
      << F::ROWS[i].myMember;
}

// The perimeter point page: the configuration's size names; a perimeter
// point's size chosen by its name; a choice sets the point's size through
// the gameplay tool; a command point is no perimeter point.
TEST_F(PlacedObjectsTest, ThePerimeterPointPageSetsTheSize)
{
  CPerimeterPointPropertyPage locPage;
  locPage.FillSizes();
  ASSERT_FALSE(locPage.GetSizes().empty());
  ASSERT_TRUE(myTool->AddPerimeterPointAtRandom(myAlpha));
  InstanceList* locPoints = myTool->GetActivePerimeterPoints();
  ASSERT_TRUE(locPoints && locPoints->Count() > 0);
  Instance* locPoint = (*locPoints)[locPoints->Count() - 1];
  locPage.Receive(ZavedEventType(32), reinterpret_cast<intptr_t>(myAlpha->GetCollection()));
  EXPECT_FALSE(locPage.IsEnabled());
  locPage.Receive(ZavedEventType(32), reinterpret_cast<intptr_t>(locPoint->GetCollection()));
  ASSERT_EQ(locPage.GetPerimeterPoint(), locPoint);
  ASSERT_GE(locPage.GetSelection(), 0);
  EXPECT_EQ(std::string(locPage.GetSizes()[size_t(locPage.GetSelection())]),
            std::string(myTool->GetPerimeterPointSize(locPoint)));
  const int locOther = locPage.GetSelection() == 0 && locPage.GetSizes().size() > 1 ? 1 : 0;
  locPage.OnSizeChosen(locOther);
  EXPECT_EQ(std::string(myTool->GetPerimeterPointSize(locPoint)), std::string(locPage.GetSizes()[size_t(locOther)]));
}
