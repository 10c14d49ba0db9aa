// The gameplay overview map as the deploy-mask floater's owner, headless
// over a new map: a multiplayer map lists the team masks and, outside
// Domination, one mask per command point, and cannot be edited; a
// single-player map lists the metadata's masks, and "+" and "-" add and
// remove them (with the game's copy); the mask edit mode needs painted masks
// and asks to change to them; a switch of the division refills the
// floater's list; the context menus of the points and of the map add and
// delete points through the tool, the edges show their sizing cursors, and
// the main view's continuous frames pause while the shown map drags or
// eases its zoom; in Assault the teams' start points are dragged too.
#include "cdlggameplaymap.h"

#include "../../zavedlib/tools/gameplay/gameplaytool_fixture.h"
#include "deploymaskbrush.h"
#include "instancetypeflags.h"
#include "kc_image.h"
#include "ui_invoke.h"
#include "ui_window.h"

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace
{
  class GameplayMapOwnerTest : public GameplayMapTest
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(PatchFixture());
      // The metadata's painted masks and the game's single-player copies.
      ASSERT_TRUE(ZavedWorldFixture::Patch(
        "editordata/zavmap.velmtype", "CLASS SinglePlayerData\n{\n",
        "SCRIPTCLASS MaskFiles\n{\n\tFILE\n}\n\nCLASS SinglePlayerMissionStats\n{\n"
        "\tMaskFiles mySinglePlayerDeploymentAreaMask\n}\n\n"
        "CLASS SinglePlayerData\n{\n\tSinglePlayerMissionStats mySinglePlayerMissionStats\n"));
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedMetaData\n{\n",
                                           "CLASS ZavedMetaData\n{\n\tTEXT myUseImportedDeploymentMasksFlag FALSE\n"
                                           "\tMaskFiles mySinglePlayerDeploymentAreaMasks\n"));
      ASSERT_TRUE(myFixture.StartEditor());
      ASSERT_TRUE(Facade()->CreateCommandManager());
      ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false))
        << ZavedWorldFixture::Problems();
      myTool = dynamic_cast<GameplayTool*>(Facade()->GetToolById(GameplayTool::TOOL_ID));
      ASSERT_NE(myTool, nullptr);
      OpenWholeMap();
    }

    std::vector<std::string> Masks(bool* anEditableOut = nullptr)
    {
      KC_GrowingArray<KC_String> locNames(4, 4);
      int locCurrent = -1;
      bool locEditable = false;
      myMap.GetMaskList(locNames, locCurrent, locEditable);
      if (anEditableOut)
        *anEditableOut = locEditable;
      std::vector<std::string> locOut;
      for (int i = 0; i < locNames.Count(); ++i)
        locOut.push_back(locNames[i].GetString());
      return locOut;
    }
    static VelmType* Meta() { return World()->GetMetadataVelm(); }
    static VelmType* GameMasks()
    {
      VelmType* d = World()->GetSinglePlayerNamespace().FindInstance("mySinglePlayerData", false);
      return d ? d->FindMember("mySinglePlayerMissionStats.mySinglePlayerDeploymentAreaMask") : nullptr;
    }

    CDlgGameplayMap myMap;
  };
}

TEST_F(GameplayMapOwnerTest, AMultiplayerMapListsTheTeamsAndItsCommandPointsOutsideDomination)
{
  Instance* locA = myTool->CreateCommandPoint(KC_Vector3f(300, 0, 300), INSTANCE_DIVISION_COMMON);
  Instance* locB = myTool->CreateCommandPoint(KC_Vector3f(900, 0, 900), INSTANCE_DIVISION_COMMON);
  ASSERT_NE(locA, nullptr);
  ASSERT_NE(locB, nullptr);
  const std::string a = locA->GetName(), b = locB->GetName();
  struct Row
  {
    int myMode;
    std::vector<std::string> myMasks;
  };
  const Row locRows[] = {
    {GameplayTool::GAME_MODE_DOMINATION, {"Team 1 deploy mask", "Team 2 deploy mask"}},
    {GameplayTool::GAME_MODE_ASSAULT, {"Team 1 deploy mask", "Team 2 deploy mask", a + " deploy mask", b + " deploy mask"}},
    {GameplayTool::GAME_MODE_TUG_OF_WAR,
     {"Team 1 deploy mask", "Team 2 deploy mask", a + " deploy mask", b + " deploy mask"}},
  };
  for (const Row& r : locRows)
  {
    SetMode(r.myMode, GameplayTool::ORIENTATION_HORIZONTAL);
    bool locEditable = true;
    EXPECT_EQ(Masks(&locEditable), r.myMasks) << r.myMode;
    EXPECT_FALSE(locEditable);
  }
  // The third entry is the first command point's mask.
  myMap.SelectMask(3);
  EXPECT_EQ(myMap.GetSelectedMask(), 3);
  EXPECT_EQ(myMap.GetHighlightedCommandPoint(), locB);
  myMap.SelectMask(1);
  EXPECT_EQ(myMap.GetHighlightedCommandPoint(), nullptr);
  // Not editable: "+" and "-" change nothing.
  myMap.AddMask();
  myMap.RemoveMask();
  EXPECT_EQ(Masks().size(), 4u);
}

TEST_F(GameplayMapOwnerTest, SinglePlayerMasksAreAddedAndRemovedWithTheGamesCopy)
{
  Facade()->SetActiveInstanceDivision(INSTANCE_DIVISION_SINGLE_PLAYER);
  bool locEditable = false;
  EXPECT_TRUE(Masks(&locEditable).empty());
  EXPECT_TRUE(locEditable);
  myMap.AddMask();
  myMap.AddMask();
  const std::vector<std::string> locTwo = Masks();
  ASSERT_EQ(locTwo.size(), 2u);
  EXPECT_EQ(locTwo[0].rfind("SPMask", 0), 0u) << locTwo[0];
  EXPECT_NE(locTwo[0], locTwo[1]);
  EXPECT_EQ(myMap.GetSelectedMask(), 1);
  // The game holds a copy of the first; removing the first drops both.
  VelmType* locGame = GameMasks();
  ASSERT_NE(locGame, nullptr);
  ASSERT_NE(World()->GetVelmTypeManager().AddScriptClassMember(locGame, "FILE", locTwo[0].c_str()), nullptr);
  myMap.SelectMask(0);
  myMap.RemoveMask();
  EXPECT_EQ(Masks(), std::vector<std::string>{locTwo[1]});
  EXPECT_EQ(locGame->FindMember(locTwo[0].c_str()), nullptr);
  EXPECT_EQ(myMap.GetSelectedMask(), 0);
  // The last one goes, the selection stays at 0; "-" on an empty list does nothing.
  myMap.RemoveMask();
  myMap.RemoveMask();
  EXPECT_TRUE(Masks().empty());
  EXPECT_EQ(myMap.GetSelectedMask(), 0);
}

TEST_F(GameplayMapOwnerTest, TheMaskEditModeAsksForPaintedMasksFirst)
{
  std::vector<std::string> locAsked;
  bool locAnswer = false;
  myMap.myAskYesNo = [&](const char* aText, const char* aCaption) {
    locAsked.push_back(std::string(aCaption) + ": " + aText);
    return locAnswer;
  };
  // No: the mode stays off and the map keeps its generated masks.
  myMap.OnMaskEditButton();
  ASSERT_EQ(locAsked.size(), 1u);
  EXPECT_EQ(locAsked[0], std::string(CDlgGameplayMap::PAINTED_MODE_CAPTION) + ": " +
                           CDlgGameplayMap::PAINTED_MODE_QUESTION);
  EXPECT_FALSE(myMap.IsMaskEditMode());
  EXPECT_EQ(Value(Meta(), "myUseImportedDeploymentMasksFlag"), "FALSE");
  myMap.SetMaskEditMode(true);
  EXPECT_FALSE(myMap.IsMaskEditMode());
  // Yes: painted masks from now on, the mode on at the first mask.
  locAnswer = true;
  myMap.SelectMask(1);
  myMap.OnMaskEditButton();
  EXPECT_EQ(Value(Meta(), "myUseImportedDeploymentMasksFlag"), "TRUE");
  EXPECT_TRUE(myMap.IsMaskEditMode());
  EXPECT_EQ(myMap.GetSelectedMask(), 0);
  // Again: off, without a second question.
  myMap.OnMaskEditButton();
  EXPECT_FALSE(myMap.IsMaskEditMode());
  EXPECT_EQ(locAsked.size(), 2u);
  // A single-player map always paints its masks.
  ASSERT_TRUE(SetValue(Meta(), "myUseImportedDeploymentMasksFlag", "FALSE"));
  Facade()->SetActiveInstanceDivision(INSTANCE_DIVISION_SINGLE_PLAYER);
  EXPECT_TRUE(CDlgGameplayMap::ArePaintedMasksInUse());
  myMap.OnMaskEditButton();
  EXPECT_TRUE(myMap.IsMaskEditMode());
  EXPECT_EQ(locAsked.size(), 2u);
}

TEST_F(GameplayMapOwnerTest, SwitchingTheDivisionRefillsTheFloatersList)
{
  UI_InvokeSetUiThread();
  myMap.Subscribe();
  myMap.LoadData();
  const CDlgDeployMaskMiniFloater& locFloater = myMap.GetFloater().GetFloater();
  EXPECT_EQ(locFloater.GetMaskNames().Count(), 2);
  EXPECT_FALSE(locFloater.IsEditable());
  Facade()->SetActiveInstanceDivision(INSTANCE_DIVISION_SINGLE_PLAYER);
  EXPECT_EQ(locFloater.GetMaskNames().Count(), 0);
  EXPECT_TRUE(locFloater.IsEditable());
  Facade()->SetActiveInstanceDivision(INSTANCE_DIVISION_COMMON);
  EXPECT_EQ(locFloater.GetMaskNames().Count(), 2);
}

// The overview's mouse, headless (the pointer's button state given): a
// playfield edge dragged past the limit stops at it and past the opposite
// edge 10 short of it, and the tool keeps what the release hands it; a
// command point dragged off the picture stays in the playfield; a drag whose
// button went up outside ends at the next move.
TEST_F(GameplayMapOwnerTest, OverviewDragsHandThePlayfieldAndPointsToTheTool)
{
  bool locHeld = true;
  myMap.myIsButtonHeld = [&locHeld]() { return locHeld; };
  GameplayRect a;
  a.myMinX = 300, a.myMinZ = 300, a.myMaxX = 1200, a.myMaxZ = 1200;
  myTool->SetPlayableArea(a);
  myMap.LoadOverview();
  const OverviewRect& p = myMap.GetPlayfield();
  ASSERT_EQ(p.x0, 300);
  ASSERT_EQ(p.x1, 1200);
  // The default camera: x 1200 is at pixel 147, z 300 at 132 (the overview's
  // formulas, worked out in Python); the left edge's middle is (147, 320).
  const int c = CDlgGameplayMap::IDC_MAP_PICTURE;
  struct EdgeDrag
  {
    int toX;
    float maxX;
  };
  // Pixel 0 is x 1566: held at the limit 1486; pixel 639 is x -27.6: 10
  // short of x0.
  const EdgeDrag locDrags[] = {{0, 1486.0f}, {639, 310.0f}};
  for (const EdgeDrag& d : locDrags)
  {
    const int locFrom = myMap.GetView().WorldToScreen(myMap.GetPlayfield()).left;
    myMap.OnPictureMouse(c, UI_MOUSE_LEFT_DOWN, locFrom, 320, 0);
    EXPECT_EQ(myMap.GetDragMode(), OVERVIEW_DRAG_LEFT);
    myMap.OnPictureMouse(c, UI_MOUSE_MOVE, d.toX, 320, 0);
    myMap.OnPictureMouse(c, UI_MOUSE_LEFT_UP, d.toX, 320, 0);
    EXPECT_EQ(myMap.GetDragMode(), OVERVIEW_DRAG_NONE);
    EXPECT_FLOAT_EQ(myTool->GetPlayableArea().myMaxX, d.maxX) << d.toX;
    EXPECT_FLOAT_EQ(myTool->GetPlayableArea().myMinX, 300.0f);
    myMap.LoadOverview();
  }
  myTool->SetPlayableArea(a);
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(768, 0, 768), INSTANCE_DIVISION_COMMON);
  ASSERT_NE(locPoint, nullptr);
  myMap.LoadOverview();
  // The camera's centre is pixel (320, 320); off the picture's top left
  // corner the point is handed the playfield's high x and low z (the tool
  // keeps points a little inside it).
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_DOWN, 320, 320, 0);
  EXPECT_EQ(myMap.GetDragMode(), OVERVIEW_DRAG_MARKER);
  myMap.OnPictureMouse(c, UI_MOUSE_MOVE, 0, 0, 0);
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_UP, 0, 0, 0);
  EXPECT_GT(locPoint->GetPosition().x, 1150.0f);
  EXPECT_LE(locPoint->GetPosition().x, 1200.0f);
  EXPECT_GE(locPoint->GetPosition().z, 300.0f);
  EXPECT_LT(locPoint->GetPosition().z, 350.0f);
  // The bottom edge (z 1200 at pixel 493) pressed, the button let go
  // outside the window: the next move ends the drag and hands it over.
  myMap.LoadOverview();
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_DOWN, 320, 493, 0);
  EXPECT_EQ(myMap.GetDragMode(), OVERVIEW_DRAG_BOTTOM);
  locHeld = false;
  myMap.OnPictureMouse(c, UI_MOUSE_MOVE, 320, 600, 0);
  EXPECT_EQ(myMap.GetDragMode(), OVERVIEW_DRAG_NONE);
  EXPECT_FLOAT_EQ(myTool->GetPlayableArea().myMaxZ, 1200.0f);
}

namespace
{
  struct Menu
  {
    std::vector<int> myIds;
    std::vector<std::string> myTexts;
  };
}

TEST_F(GameplayMapOwnerTest, ContextMenusAddAndDeletePointsThroughTheTool)
{
  GameplayRect a;
  a.myMinX = 300, a.myMinZ = 300, a.myMaxX = 1200, a.myMaxZ = 1200;
  myTool->SetPlayableArea(a);
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(768, 0, 768), INSTANCE_DIVISION_COMMON);
  ASSERT_NE(locPoint, nullptr);
  myMap.LoadOverview();
  std::vector<Menu> locShown;
  int locChoice = 0;
  myMap.myPopupMenu = [&](const UI_MenuItem* someItems, int aCount, int, int) {
    Menu m;
    for (int i = 0; i < aCount; ++i)
      m.myIds.push_back(someItems[i].myId), m.myTexts.push_back(someItems[i].myText);
    locShown.push_back(m);
    return locChoice;
  };
  const int c = CDlgGameplayMap::IDC_MAP_PICTURE;
  auto locPerimeterCount = [&]() {
    InstanceList* l = myTool->GetActivePerimeterPoints();
    return l ? l->Count() : 0;
  };
  auto locCommandCount = [&]() {
    InstanceList* l = myTool->GetActiveCommandPoints();
    return l ? l->Count() : 0;
  };
  const int locCommands = locCommandCount();

  // On the command point (the camera's centre, pixel (320, 320)): its menu;
  // dismissed, nothing changes; "Add perimeter point" puts one 100 units
  // from it.
  myMap.OnPictureMouse(c, UI_MOUSE_RIGHT_DOWN, 320, 320, 0);
  ASSERT_EQ(locShown.size(), 1u);
  EXPECT_EQ(locShown[0].myIds, (std::vector<int>{32855, 32856, 32869}));
  EXPECT_EQ(locShown[0].myTexts, (std::vector<std::string>{"Add perimeter point", "Delete", "Edit"}));
  EXPECT_EQ(myTool->GetSelectedCommandPoint(), locPoint);
  EXPECT_EQ(locPerimeterCount(), 0);
  locChoice = CDlgGameplayMap::ID_ADD_PERIMETER_POINT;
  myMap.OnPictureMouse(c, UI_MOUSE_RIGHT_DOWN, 320, 320, 0);
  ASSERT_EQ(locPerimeterCount(), 1);
  Instance* locPerimeter = (*myTool->GetActivePerimeterPoints())[0];
  const KC_Vector3f q = locPerimeter->GetPosition();
  EXPECT_NEAR(std::hypot(q.x - 768.0f, q.z - 768.0f), 100.0f, 1.0f);

  // On the perimeter point: its own menu, whose "Delete" takes it away.
  int px = 0, py = 0;
  myMap.GetView().WorldToPixel(q.x, q.z, px, py);
  locChoice = CDlgGameplayMap::ID_DELETE_PERIMETER_POINT;
  myMap.OnPictureMouse(c, UI_MOUSE_RIGHT_DOWN, px, py, 0);
  ASSERT_EQ(locShown.size(), 3u);
  EXPECT_EQ(locShown[2].myIds, (std::vector<int>{32857, 32871}));
  EXPECT_EQ(locShown[2].myTexts, (std::vector<std::string>{"Delete", "Edit"}));
  EXPECT_EQ(locPerimeterCount(), 0);

  // Elsewhere: "Add Command Point" where the pixel lies in the world, by
  // the view's formula x = (cx + e) - 2e px / 640, z = (cz - e) + 2e py / 640
  // with e = tan(12.5 degrees) x 3600 (Python: 1067.29, 1092.23).
  locChoice = CDlgGameplayMap::ID_ADD_COMMAND_POINT;
  myMap.OnPictureMouse(c, UI_MOUSE_RIGHT_DOWN, 200, 450, 0);
  ASSERT_EQ(locShown.size(), 4u);
  EXPECT_EQ(locShown[3].myIds, (std::vector<int>{32858}));
  EXPECT_EQ(locShown[3].myTexts, (std::vector<std::string>{"Add Command Point"}));
  ASSERT_EQ(locCommandCount(), locCommands + 1);
  Instance* locAdded = nullptr;
  for (int i = 0; i < locCommandCount(); ++i)
    if ((*myTool->GetActiveCommandPoints())[i] != locPoint)
      locAdded = (*myTool->GetActiveCommandPoints())[i];
  ASSERT_NE(locAdded, nullptr);
  EXPECT_NEAR(locAdded->GetPosition().x, 1067.29f, 1.0f);
  EXPECT_NEAR(locAdded->GetPosition().z, 1092.23f, 1.0f);

  // "Delete" on the first command point; the one added stays.
  locChoice = CDlgGameplayMap::ID_DELETE_COMMAND_POINT;
  myMap.OnPictureMouse(c, UI_MOUSE_RIGHT_DOWN, 320, 320, 0);
  EXPECT_EQ(locCommandCount(), locCommands);
  ASSERT_EQ(locCommandCount() > 0 ? (*myTool->GetActiveCommandPoints())[locCommandCount() - 1] : nullptr, locAdded);

  // While a drag goes on the right button shows nothing.
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_DOWN, 147, 320, 0);
  ASSERT_EQ(myMap.GetDragMode(), OVERVIEW_DRAG_LEFT);
  myMap.OnPictureMouse(c, UI_MOUSE_RIGHT_DOWN, 320, 320, 0);
  EXPECT_EQ(locShown.size(), 5u);
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_UP, 147, 320, 0);
}

// Points added from the overview are shown at once, without a frame of
// the main view in between (the overview draws only the points shown),
// unless command points are hidden; in the mask edit mode a double click
// still adds them, while its single clicks paint.
TEST_F(GameplayMapOwnerTest, PointsAddedFromTheOverviewAreShownAtOnceInEitherMode)
{
  const int c = CDlgGameplayMap::IDC_MAP_PICTURE;
  myMap.LoadOverview();
  auto locLast = [&](InstanceList* l) { return l && l->Count() ? (*l)[l->Count() - 1] : nullptr; };
  auto locCount = [&](InstanceList* l) { return l ? l->Count() : 0; };
  // A double click on the map: a command point there; on it: a perimeter point.
  const int locCommands = locCount(myTool->GetActiveCommandPoints());
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_DOUBLE, 320, 320, 0);
  ASSERT_EQ(locCount(myTool->GetActiveCommandPoints()), locCommands + 1);
  Instance* locPoint = locLast(myTool->GetActiveCommandPoints());
  EXPECT_TRUE(locPoint->IsVisible());
  myMap.LoadOverview();
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_DOUBLE, 320, 320, 0);
  ASSERT_EQ(locCount(myTool->GetActivePerimeterPoints()), 1);
  EXPECT_TRUE(locLast(myTool->GetActivePerimeterPoints())->IsVisible());
  EXPECT_EQ(locCount(myTool->GetActiveCommandPoints()), locCommands + 1);
  // The map's menu: "Add Command Point", shown too.
  myMap.myPopupMenu = [](const UI_MenuItem*, int, int, int) { return int(CDlgGameplayMap::ID_ADD_COMMAND_POINT); };
  myMap.OnPictureMouse(c, UI_MOUSE_RIGHT_DOWN, 150, 500, 0);
  ASSERT_EQ(locCount(myTool->GetActiveCommandPoints()), locCommands + 2);
  EXPECT_TRUE(locLast(myTool->GetActiveCommandPoints())->IsVisible());
  // With command points hidden a new one is hidden as well.
  InstanceTypeFlags::SetVisibleFlag(InstanceTypeFlags::KIND_COMMANDPOINT, false);
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_DOUBLE, 500, 150, 0);
  InstanceTypeFlags::SetVisibleFlag(InstanceTypeFlags::KIND_COMMANDPOINT, true);
  ASSERT_EQ(locCount(myTool->GetActiveCommandPoints()), locCommands + 3);
  EXPECT_FALSE(locLast(myTool->GetActiveCommandPoints())->IsVisible());

  // The mask edit mode (a single-player map's mask): the clicks of a
  // double click paint one stroke, and the double click adds a command
  // point where it lies.
  Facade()->SetActiveInstanceDivision(INSTANCE_DIVISION_SINGLE_PLAYER);
  myMap.LoadOverview();
  const int locSinglePlayerCommands = locCount(myTool->GetActiveCommandPoints());
  myMap.SetMaskEditMode(true);
  ASSERT_TRUE(myMap.IsMaskEditMode());
  myMap.AddMask();
  ASSERT_NE(myMap.GetMaskEditor().GetImage(), nullptr);
  myMap.SetDeployMaskBrush(new RoundBrush(0));
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_DOWN, 400, 400, 0);
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_UP, 400, 400, 0);
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_DOUBLE, 400, 400, 0);
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_UP, 400, 400, 0);
  EXPECT_EQ(myMap.GetMaskEditor().GetUndoCount(), 1);
  ASSERT_EQ(locCount(myTool->GetActiveCommandPoints()), locSinglePlayerCommands + 1);
  Instance* locAdded = locLast(myTool->GetActiveCommandPoints());
  EXPECT_TRUE(locAdded->IsVisible());
  float x = 0.0f, z = 0.0f;
  myMap.GetView().PixelToWorld(400.0f, 400.0f, x, z);
  EXPECT_NEAR(locAdded->GetPosition().x, x, 1.0f);
  EXPECT_NEAR(locAdded->GetPosition().z, z, 1.0f);
  // The stroke's pixel: world to mask column round((1 - x / 1536) x 255),
  // row round(z / 1536 x 255).
  KC_Image* m = myMap.GetMaskEditor().GetImage();
  ASSERT_NE(m, nullptr);
  const unsigned locColumn = unsigned(std::lround((1.0f - x / 1536.0f) * 255.0f));
  const unsigned locRow = unsigned(std::lround(z / 1536.0f * 255.0f));
  EXPECT_EQ(m->GetPixel(locColumn, locRow)[3], 255);
  myMap.SetMaskEditMode(false);
}

TEST_F(GameplayMapOwnerTest, TheEdgesShowTheirSizingCursors)
{
  myMap.myIsButtonHeld = []() { return true; };
  GameplayRect a;
  a.myMinX = 300, a.myMinZ = 300, a.myMaxX = 1200, a.myMaxZ = 1200;
  myTool->SetPlayableArea(a);
  myMap.LoadOverview();
  // The playfield on the screen by the view's formulas (Python): x 1200 at
  // pixel 147, x 300 at 508, z 300 at row 132, z 1200 at row 493.
  struct Case
  {
    int x, y, myCursor;
  };
  const Case locCases[] = {
    {147, 320, UI_CURSOR_SIZE_WE},   {508, 320, UI_CURSOR_SIZE_WE},   {320, 132, UI_CURSOR_SIZE_NS},
    {320, 493, UI_CURSOR_SIZE_NS},   {147, 132, UI_CURSOR_SIZE_NWSE}, {508, 493, UI_CURSOR_SIZE_NWSE},
    {147, 493, UI_CURSOR_SIZE_NESW}, {508, 132, UI_CURSOR_SIZE_NESW}, {151, 320, UI_CURSOR_SIZE_WE},
    {152, 320, UI_CURSOR_ARROW},     {60, 60, UI_CURSOR_ARROW},
  };
  const int c = CDlgGameplayMap::IDC_MAP_PICTURE;
  for (const Case& k : locCases)
  {
    myMap.OnPictureMouse(c, UI_MOUSE_MOVE, k.x, k.y, 0);
    EXPECT_EQ(myMap.GetCursor(), k.myCursor) << k.x << ", " << k.y;
  }
  // A drag keeps its edge's cursor wherever the mouse goes; panning shows
  // the hand.
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_DOWN, 320, 132, 0);
  myMap.OnPictureMouse(c, UI_MOUSE_MOVE, 320, 250, 0);
  EXPECT_EQ(myMap.GetCursor(), UI_CURSOR_SIZE_NS);
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_UP, 320, 250, 0);
  myMap.OnPictureMouse(c, UI_MOUSE_MIDDLE_DOWN, 320, 320, 0);
  myMap.OnPictureMouse(c, UI_MOUSE_MOVE, 330, 320, 0);
  EXPECT_EQ(myMap.GetCursor(), UI_CURSOR_HAND);
  myMap.OnPictureMouse(c, UI_MOUSE_MIDDLE_UP, 330, 320, 0);
}

TEST_F(GameplayMapOwnerTest, TheMainViewPausesWhileTheShownMapDragsOrZooms)
{
  bool locShown = true;
  myMap.myIsShown = [&locShown]() { return locShown; };
  myMap.myIsButtonHeld = []() { return true; };
  Facade()->SetContinuousRenderingFlag(true);
  GameplayRect a;
  a.myMinX = 300, a.myMinZ = 300, a.myMaxX = 1200, a.myMaxZ = 1200;
  myTool->SetPlayableArea(a);
  myMap.LoadOverview();
  const int c = CDlgGameplayMap::IDC_MAP_PICTURE;
  ASSERT_FALSE(Facade()->IsRenderPaused());
  // An edge drag (the playfield's left edge at pixel 147) and a pan.
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_DOWN, 147, 320, 0);
  EXPECT_TRUE(Facade()->IsRenderPaused());
  EXPECT_FALSE(Facade()->GetContinuousRenderingFlag());
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_UP, 147, 320, 0);
  EXPECT_FALSE(Facade()->IsRenderPaused());
  EXPECT_TRUE(Facade()->GetContinuousRenderingFlag());
  myMap.OnPictureMouse(c, UI_MOUSE_MIDDLE_DOWN, 320, 320, 0);
  EXPECT_TRUE(Facade()->IsRenderPaused());
  myMap.OnPictureMouse(c, UI_MOUSE_MIDDLE_UP, 320, 320, 0);
  EXPECT_FALSE(Facade()->IsRenderPaused());
  // A wheel notch (3.6 degrees, eased at 100 a second) pauses until the
  // zoom reaches its target: a paint 100 milliseconds on gets there.
  myMap.OnPictureWheel(c, 120, 320, 320);
  EXPECT_TRUE(Facade()->IsRenderPaused());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  myMap.RenderNow(); // the zoom steps before the picture (none here: no renderer)
  EXPECT_FALSE(myMap.GetView().IsZooming());
  EXPECT_FALSE(Facade()->IsRenderPaused());
  // A hidden map pauses nothing.
  locShown = false;
  const int locEdge = myMap.GetView().WorldToScreen(myMap.GetPlayfield()).left;
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_DOWN, locEdge, 320, 0);
  ASSERT_EQ(myMap.GetDragMode(), OVERVIEW_DRAG_LEFT);
  EXPECT_FALSE(Facade()->IsRenderPaused());
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_UP, locEdge, 320, 0);
}

TEST_F(GameplayMapOwnerTest, AssaultStartPointsAreDraggedWithinThePlayfield)
{
  myMap.myIsButtonHeld = []() { return true; };
  GameplayRect a;
  a.myMinX = 300, a.myMinZ = 300, a.myMaxX = 1200, a.myMaxZ = 1200;
  myTool->SetPlayableArea(a);
  myTool->SetGameMode(GameplayTool::GAME_MODE_ASSAULT);
  ASSERT_EQ(myTool->GetGameMode(), GameplayTool::GAME_MODE_ASSAULT);
  myTool->SetTeam1AssaultDeployPoint(500.0f, 700.0f);
  myTool->SetTeam2AssaultDeployPoint(1000.0f, 700.0f);
  myMap.LoadOverview();
  EXPECT_EQ(myMap.GetStartPoint(0).x, 500);
  EXPECT_EQ(myMap.GetStartPoint(0).z, 700);
  EXPECT_EQ(myMap.GetStartPoint(1).x, 1000);
  // Team 1's start (500, 700) is at pixel (427, 293), team 2's (1000, 700)
  // at (227, 293) (the view's formulas, in Python). Team 2's dragged off the
  // picture's top left corner stops at the playfield's high x and low z.
  const int c = CDlgGameplayMap::IDC_MAP_PICTURE;
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_DOWN, 227, 293, 0);
  ASSERT_EQ(myMap.GetDragMode(), OVERVIEW_DRAG_MARKER);
  myMap.OnPictureMouse(c, UI_MOUSE_MOVE, 0, 0, 0);
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_UP, 0, 0, 0);
  EXPECT_EQ(myMap.GetDragMode(), OVERVIEW_DRAG_NONE);
  const KC_Vector2f t2 = myTool->GetTeam2AssaultDeployPoint();
  EXPECT_GT(t2.x, 1150.0f);
  EXPECT_LE(t2.x, 1200.0f);
  EXPECT_GE(t2.y, 300.0f);
  EXPECT_LT(t2.y, 350.0f);
  const KC_Vector2f t1 = myTool->GetTeam1AssaultDeployPoint();
  EXPECT_FLOAT_EQ(t1.x, 500.0f);
  EXPECT_FLOAT_EQ(t1.y, 700.0f);
  // Outside Assault the start points are not there to grab.
  myTool->SetGameMode(GameplayTool::GAME_MODE_DOMINATION);
  myMap.LoadOverview();
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_DOWN, 427, 293, 0);
  EXPECT_EQ(myMap.GetDragMode(), OVERVIEW_DRAG_NONE);
  myMap.OnPictureMouse(c, UI_MOUSE_LEFT_UP, 427, 293, 0);
}
