// The end of a selection box or click over a scripted unit table and
// selection: the frame steps the real cursor drives (the box starts on the
// press, follows the cursor, finishes on the release), quick boxes, double
// clicks, role classes, boxes of enemies, other players' squads and the
// buildings under a box.
#include "syp_tangibleui.h"

#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kg_guidrawer.h"
#include "ki_time.h"
#include "kr_surfacehooks.h"
#include "kr_testrender.h"
#include "syco_controlleroptions.h"
#include "syco_testsupport.h"
#include "syp_cursor.h"
#include "syp_uihandler.h"
#include "sycotest.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The match the box sees: units by index, the local player's squads in the
// selection, what the observers last saw.
struct BoxScene
{
  static std::map<int, SYP_TangibleUI::BoxUnit> ourUnits;
  static std::vector<uint16_t> ourInBox;
  static std::vector<uint16_t> ourSameType;
  static std::vector<uint32_t> ourBuildingsInBox;
  static std::vector<int> ourSelection;
  static std::vector<int> ourObserved;
  static std::vector<int> ourViewed;
  static std::vector<int> ourActions;
  static std::vector<std::vector<float>> ourBoxes;
  static int ourRayUnit;
  static bool ourMapOpen;
  static int ourTeamViews;
  static int ourBuildingSlot;

  static void Reset()
  {
    ourUnits.clear();
    ourInBox.clear();
    ourSameType.clear();
    ourBuildingsInBox.clear();
    ourSelection.clear();
    ourObserved.clear();
    ourViewed.clear();
    ourActions.clear();
    ourBoxes.clear();
    ourRayUnit = -1;
    ourMapOpen = false;
    ourTeamViews = 0;
  }
  static SYP_TangibleUI::BoxUnit Own(int aSquad, bool aStationaryFlag = false)
  {
    SYP_TangibleUI::BoxUnit u;
    u.myVisibleFlag = u.mySelectableFlag = u.myLocalPlayerFlag = u.myLocalTeamFlag = u.mySquadLocalFlag = true;
    u.mySquad = aSquad;
    u.myStationaryFlag = aStationaryFlag;
    return u;
  }
  static SYP_TangibleUI::BoxUnit Enemy(int aSquad)
  {
    SYP_TangibleUI::BoxUnit u;
    u.myVisibleFlag = u.mySelectableFlag = true;
    u.mySquad = aSquad;
    return u;
  }
  static void Install()
  {
    SYP_TangibleUI::ourServices = SYP_TangibleUI::Services();
    SYP_TangibleUI::ourBoxServices = SYP_TangibleUI::BoxServices();
    SYP_TangibleUI::Services& s = SYP_TangibleUI::ourServices;
    s.myIsMegaMapOpen = []() { return ourMapOpen; };
    s.myPickUnit = [](float, float, bool, int, bool) { return ourRayUnit; };
    s.myClearUnitSelection = []() { ourSelection.clear(); };
    s.myTellSelectionObservers = []() { ourObserved = ourSelection; };
    s.myHasForeignSquadSelected = []() {
      for (int locSquad : ourSelection)
        for (const auto& locUnit : ourUnits)
          if (locUnit.second.mySquad == locSquad && !locUnit.second.mySquadLocalFlag)
            return true;
      return false;
    };
    s.myGetHoverUnit = [](int aUnit, SYP_TangibleUI::HoverUnit& anOut) {
      anOut = SYP_TangibleUI::HoverUnit();
      return ourUnits.count(aUnit) > 0;
    };
    s.myGetSameTypeAround = [](int, float, uint16_t* anOut, int aMaximum) {
      int locCount = 0;
      for (uint16_t locUnit : ourSameType)
        if (locCount < aMaximum)
          anOut[locCount++] = locUnit;
      return locCount;
    };
    s.myFindBuilding = [](uint32_t anId) {
      return anId == 7 ? reinterpret_cast<SYP_Building*>(&ourBuildingSlot) : nullptr;
    };
    SYP_TangibleUI::BoxServices& b = SYP_TangibleUI::ourBoxServices;
    b.myGetBoxUnit = [](int aUnit, SYP_TangibleUI::BoxUnit& anOut) {
      const auto locFound = ourUnits.find(aUnit);
      if (locFound == ourUnits.end())
        return false;
      anOut = locFound->second;
      return true;
    };
    b.myGetOwnUnitsInBox = [](const float (&aRect)[4], uint16_t* anOut, int aMaximum) {
      ourBoxes.push_back({aRect[0], aRect[1], aRect[2], aRect[3]});
      int locCount = 0;
      for (uint16_t locUnit : ourInBox)
        if (locCount < aMaximum)
          anOut[locCount++] = locUnit;
      return locCount;
    };
    b.myGetMegaMapUnitsInBox = b.myGetOwnUnitsInBox;
    b.myGetSelectedSquadCount = []() { return (int)ourSelection.size(); };
    b.myGetFirstSelectedLeader = []() {
      for (const auto& locUnit : ourUnits)
        if (!ourSelection.empty() && locUnit.second.mySquad == ourSelection[0])
          return locUnit.first;
      return -1;
    };
    b.myAddSquad = [](int aSquad) {
      if (std::find(ourSelection.begin(), ourSelection.end(), aSquad) == ourSelection.end())
        ourSelection.push_back(aSquad);
    };
    b.myRemoveSquad = [](int aSquad) {
      ourSelection.erase(std::remove(ourSelection.begin(), ourSelection.end(), aSquad), ourSelection.end());
    };
    b.mySelectSquadForViewing = [](int aSquad) {
      ourViewed.push_back(aSquad);
      ourSelection.push_back(aSquad);
    };
    b.myTellObserversChanged = []() {
      const bool locChanged = ourObserved != ourSelection;
      ourObserved = ourSelection;
      return locChanged;
    };
    b.myGetOwnBuildingsInBox = [](const float (&)[4], uint32_t* anOut, int aMaximum) {
      int locCount = 0;
      for (uint32_t locId : ourBuildingsInBox)
        if (locCount < aMaximum)
          anOut[locCount++] = locId;
      return locCount;
    };
    b.myNotifyPlayerAction = [](int anAction) { ourActions.push_back(anAction); };
    b.myOpenTeamView = []() { ++ourTeamViews; };
  }
};
std::map<int, SYP_TangibleUI::BoxUnit> BoxScene::ourUnits;
std::vector<uint16_t> BoxScene::ourInBox;
std::vector<uint16_t> BoxScene::ourSameType;
std::vector<uint32_t> BoxScene::ourBuildingsInBox;
std::vector<int> BoxScene::ourSelection;
std::vector<int> BoxScene::ourObserved;
std::vector<int> BoxScene::ourViewed;
std::vector<int> BoxScene::ourActions;
std::vector<std::vector<float>> BoxScene::ourBoxes;
int BoxScene::ourRayUnit = -1;
bool BoxScene::ourMapOpen = false;
int BoxScene::ourTeamViews = 0;
int BoxScene::ourBuildingSlot = 0;

const char* const locCursorTypes = R"(CLASS MouseCursor
{
TEXT myFilename
TEXT myType
DECIMAL myAnimationTime 0
}
SCRIPTCLASS CursorList
{
MouseCursor
}
CLASS CursorData
{
TEXT myHardwareMouseCursors
TEXT myToolTipPrefab
TEXT myToolTipFont
TEXT myStandard
TEXT myExplicit
TEXT myAttack
TEXT myAttackOutOfRange
TEXT myRepair
TEXT myEnter
TEXT myLZ
TEXT myFollow
TEXT mySupportWeapon
TEXT myCamLeft
TEXT myCamRight
TEXT myCamForward
TEXT myCamBackward
TEXT myCamRotateLeft
TEXT myCamRotateRight
TEXT myCamRotateUp
TEXT myCamRotateDown
TEXT myWait
}
)";
// Every prefab member of the cursor data; prefab "p_<member>" for each.
const char* const locPrefabMembers[] = {"myStandard", "myExplicit", "myAttack", "myAttackOutOfRange", "myRepair", "myEnter", "myLZ", "myFollow", "mySupportWeapon", "myCamLeft", "myCamRight", "myCamForward", "myCamBackward", "myCamRotateLeft", "myCamRotateRight", "myCamRotateUp", "myCamRotateDown", "myWait"};

class TangibleUIBoxTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    BoxScene::Reset();
    BoxScene::Install();
    mySavedTime = KI_Time::ourCurrentTime;
    KI_Time::ourCurrentTime = 10.0f;
    sycotest::WriteFile(myDir.File("tui.velmtype"), "CLASS TuiSetup\n{\n\tTEXT mySkinFile\n}\n");
    const std::string locDoc = sycotest::CompileText(
        myDir.Path(), "tui", "INCLUDE tui.velmtype\nTuiSetup myTangibleUI\n{\n\tmySkinFile gui.zek\n}\n");
    ASSERT_FALSE(locDoc.empty());
    myDocument.reset(Zek::Create(locDoc.c_str(), false));
    ASSERT_NE(myDocument, nullptr);
    std::memset(myOptions.myAnalogValues, 0, sizeof(myOptions.myAnalogValues));
    std::memset(myOptions.myDownFlags, 0, sizeof(myOptions.myDownFlags));
    std::memset(myOptions.myPressedFlags, 0, sizeof(myOptions.myPressedFlags));
    std::memset(myOptions.myReleasedFlags, 0, sizeof(myOptions.myReleasedFlags));
    myOptions.myMouseSensitivityFactor = 1.0f;
  }
  void TearDown() override
  {
    myUI.reset();
    myCursor.reset();
    delete myCursorData;
    if (myDrawer)
    {
      KG_GuiDrawer::Destroy();
      myEnvironment.reset();
      // The test environment empties the surface hooks; later tests of this
      // program draw through the real ones again.
      KR_SurfaceHooks::Get() = mySavedHooks;
      KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }
    SYP_TangibleUI::ourServices = SYP_TangibleUI::Services();
    SYP_TangibleUI::ourBoxServices = SYP_TangibleUI::BoxServices();
    KI_Time::ourCurrentTime = mySavedTime;
  }
  // The tangible UI without a cursor: the finish step is driven by hand.
  void MakeUI()
  {
    myUI.reset(SYP_TangibleUI::Create(nullptr, myCursor.get(), nullptr, nullptr,
                                      myDocument->GetMember("myTangibleUI"), &myOrderMode, &myQueueFlag, nullptr,
                                      &myOptions, SYP_TangibleUI::Settings()));
    ASSERT_NE(myUI, nullptr);
  }
  // The real cursor on the test renderer, its buttons from the options.
  void MakeCursorAndUI()
  {
    myOldFolder = std::filesystem::current_path();
    std::filesystem::current_path(myDir.Path());
    ASSERT_TRUE(KC_ImageFactory::Create());
    mySavedHooks = KR_SurfaceHooks::Get();
    myEnvironment = std::make_unique<KR_TestEnvironment>();
    KR_TestInstallSurfaceHooks();
    myDrawer = KG_GuiDrawer::CreateBare();
    ASSERT_NE(myDrawer, nullptr);
    ASSERT_TRUE(myDrawer->SetUp());
    ASSERT_TRUE(KR_WriteTga(myDir.File("skin.tga"), 8, 8, 32, std::vector<uint32_t>(64, 0xFFFFFFFFu)));
    ASSERT_TRUE(KR_WriteTga(myDir.File("std.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
    ASSERT_TRUE(myDrawer->SetSkinTexture("skin.tga"));
    ASSERT_TRUE(myDrawer->AddPrefab(KC_Adler32Hash("tooltip"), 0, 0, 8, 8, 1, 1, 7, 7));
    std::string locPrefabs;
    for (const char* locMember : locPrefabMembers)
    {
      ASSERT_TRUE(myDrawer->AddPrefab(KC_Adler32Hash(("p_" + std::string(locMember)).c_str()), 0, 0, 8, 8, 1, 1, 7, 7));
      locPrefabs += std::string("\t") + locMember + " p_" + locMember + "\n";
    }
    ASSERT_TRUE(SycoWriteTextFile(myDir.File("cursor.velmtype"), locCursorTypes));
    const std::string locList = SycoMakeZek(
        myDir.Path(), "cursors",
        "INCLUDE " + myDir.File("cursor.velmtype") +
            "\nCursorList MouseCursors\n{\n\tMouseCursor Standard\n\t{\n\t\tmyFilename std.tga\n\t}\n}\n");
    ASSERT_FALSE(locList.empty());
    const std::string locData =
        SycoMakeZek(myDir.Path(), "cursordata",
                    "INCLUDE " + myDir.File("cursor.velmtype") + "\nCursorData myCursorData\n{\n\tmyHardwareMouseCursors " +
                        locList + "\n\tmyToolTipPrefab tooltip\n\tmyToolTipFont none\n" + locPrefabs + "}\n");
    ASSERT_FALSE(locData.empty());
    myCursorData = Zek::Create(locData.c_str(), false);
    ASSERT_NE(myCursorData, nullptr);
    myCursor.reset(SYP_Cursor::Create(&myOptions, myCursorData->GetMember("myCursorData")));
    ASSERT_NE(myCursor, nullptr);
    MakeUI();
  }
  // One frame: the left button as given, the cursor at (anX, aY).
  void Frame(bool aLeftDownFlag, float anX, float aY)
  {
    const int locButton = SYCO_ControllerOptions::ACTION_CURSOR_BUTTON_0;
    const bool locWasDown = myOptions.myDownFlags[locButton] != 0;
    myOptions.myDownFlags[locButton] = aLeftDownFlag ? 1 : 0;
    myOptions.myPressedFlags[locButton] = aLeftDownFlag && !locWasDown ? 1 : 0;
    myOptions.myReleasedFlags[locButton] = !aLeftDownFlag && locWasDown ? 1 : 0;
    myCursor->SetPosition(anX, aY);
    myCursor->Update();
    myUI->Update();
  }
  // A finished click or box by hand.
  SYP_TangibleUI::BoxResult Finish(float anX0, float aY0, float anX1, float aY1, float aHoldTime = 0.5f,
                                   bool anAddFlag = false, bool aSameTypeFlag = false)
  {
    myUI->StartSelectionBox(anX0, aY0);
    SYP_TangibleUI::BoxInput locInput;
    locInput.myLeftReleasedFlag = true;
    locInput.myCursor[0] = anX1;
    locInput.myCursor[1] = aY1;
    locInput.myHoldTime = aHoldTime;
    locInput.myAddFlag = anAddFlag;
    locInput.mySameTypeFlag = aSameTypeFlag;
    locInput.myNow = KI_Time::ourCurrentTime;
    return myUI->RunFinishSelectionBox(locInput);
  }

  ZavTempDir myDir;
  std::filesystem::path myOldFolder;
  std::unique_ptr<KR_TestEnvironment> myEnvironment;
  KR_SurfaceHooks mySavedHooks = KR_SurfaceHooks();
  KG_GuiDrawer* myDrawer = nullptr;
  SYCO_ControllerOptions myOptions;
  Zek* myCursorData = nullptr;
  std::unique_ptr<SYP_Cursor> myCursor;
  std::unique_ptr<Zek> myDocument;
  std::unique_ptr<SYP_TangibleUI> myUI;
  int myOrderMode = SYP_TangibleUI::MODE_NONE;
  bool myQueueFlag = false;
  float mySavedTime = 0.0f;
};
} // namespace

TEST_F(TangibleUIBoxTest, TheFrameStepsStartFollowAndFinishTheBox)
{
  MakeCursorAndUI();
  BoxScene::ourUnits[1] = BoxScene::Own(10);
  BoxScene::ourUnits[2] = BoxScene::Own(11);
  BoxScene::ourInBox = {1, 2};

  // The press starts the box and holds the mouse.
  Frame(true, 0.6f, 0.7f);
  EXPECT_TRUE(myUI->IsBoxRunning());
  EXPECT_TRUE(myUI->IsBusy());
  // Held: the current corner follows the cursor, the box is normalised,
  // nothing is selected yet.
  Frame(true, 0.2f, 0.3f);
  const float* locRect = myUI->GetBoxRect();
  EXPECT_FLOAT_EQ(locRect[0], 0.2f);
  EXPECT_FLOAT_EQ(locRect[1], 0.3f);
  EXPECT_FLOAT_EQ(locRect[2], 0.6f);
  EXPECT_FLOAT_EQ(locRect[3], 0.7f);
  EXPECT_TRUE(BoxScene::ourBoxes.empty());
  EXPECT_TRUE(BoxScene::ourSelection.empty());
  EXPECT_TRUE(myUI->IsBoxRunning());

  // Released at (0.1, 0.9): the own units inside take their squads, the
  // observers are told, the game hears of several squads, the mouse is free.
  Frame(false, 0.1f, 0.9f);
  ASSERT_EQ(BoxScene::ourBoxes.size(), 1u);
  EXPECT_EQ(BoxScene::ourBoxes[0], (std::vector<float>{0.1f, 0.7f, 0.6f, 0.9f}));
  EXPECT_EQ(BoxScene::ourSelection, (std::vector<int>{10, 11}));
  EXPECT_EQ(BoxScene::ourObserved, BoxScene::ourSelection);
  EXPECT_EQ(BoxScene::ourActions, (std::vector<int>{1}));
  EXPECT_FALSE(myUI->IsBoxRunning());
  EXPECT_FALSE(myUI->IsBusy());

  // The next frame runs the idle step, not the finish again.
  Frame(false, 0.1f, 0.9f);
  EXPECT_EQ(BoxScene::ourBoxes.size(), 1u);
  EXPECT_EQ(BoxScene::ourActions.size(), 1u);
}

TEST_F(TangibleUIBoxTest, AClickOnTheSelectedUnitEndsTheBoxThoughNothingChanged)
{
  MakeCursorAndUI();
  BoxScene::ourUnits[1] = BoxScene::Own(10);
  BoxScene::ourRayUnit = 1;
  BoxScene::ourSelection = BoxScene::ourObserved = {10};
  Frame(true, 0.5f, 0.5f);
  Frame(false, 0.5f, 0.5f);
  EXPECT_EQ(BoxScene::ourSelection, (std::vector<int>{10}));
  EXPECT_FALSE(myUI->IsBoxRunning());
  EXPECT_FALSE(myUI->IsBusy());
  // Nothing new was selected: the game hears nothing.
  EXPECT_TRUE(BoxScene::ourActions.empty());
}

TEST_F(TangibleUIBoxTest, AQuickBoxWithoutOwnUnitsTakesTheUnitUnderTheRay)
{
  MakeUI();
  BoxScene::ourUnits[5] = BoxScene::Own(20);
  BoxScene::ourUnits[99] = BoxScene::Own(99);
  BoxScene::ourRayUnit = 5;
  struct Case
  {
    float myHold;
    std::vector<int> mySelection;
  } locCases[] = {{0.05f, {20}}, {0.099f, {20}}, {0.1f, {}}, {0.5f, {}}};
  for (const Case& c : locCases)
  {
    BoxScene::ourSelection = BoxScene::ourObserved = {99};
    EXPECT_EQ(Finish(0.1f, 0.1f, 0.4f, 0.5f, c.myHold), SYP_TangibleUI::BOX_DONE) << c.myHold;
    EXPECT_EQ(BoxScene::ourSelection, c.mySelection) << c.myHold;
  }
  // A box 0.005 wide and 0.5 high is a box, not a click: the ray unit
  // comes only through the quick-box rule.
  BoxScene::ourSelection.clear();
  EXPECT_EQ(Finish(0.1f, 0.1f, 0.105f, 0.6f, 0.5f), SYP_TangibleUI::BOX_UNCHANGED);
  EXPECT_TRUE(BoxScene::ourSelection.empty());
}

TEST_F(TangibleUIBoxTest, ADoubleClickWithinHalfASecondTakesTheTypeAround)
{
  MakeUI();
  BoxScene::ourUnits[1] = BoxScene::Own(10);
  BoxScene::ourUnits[3] = BoxScene::Own(12);
  BoxScene::ourUnits[4] = BoxScene::Own(13);
  BoxScene::ourSameType = {1, 3, 4};
  BoxScene::ourRayUnit = 1;
  // Two clicks 0.5 s apart: each takes only the unit.
  KI_Time::ourCurrentTime = 10.0f;
  Finish(0.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_EQ(BoxScene::ourSelection, (std::vector<int>{10}));
  KI_Time::ourCurrentTime = 10.5f;
  Finish(0.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_EQ(BoxScene::ourSelection, (std::vector<int>{10}));
  // Under 0.5 s: every own unit of the type within the radius.
  KI_Time::ourCurrentTime = 10.9f;
  Finish(0.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_EQ(BoxScene::ourSelection, (std::vector<int>{10, 12, 13}));
  EXPECT_EQ(BoxScene::ourActions.back(), 1);
  // The window closed with the double click: a third click is single.
  KI_Time::ourCurrentTime = 11.0f;
  Finish(0.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_EQ(BoxScene::ourSelection, (std::vector<int>{10}));
  EXPECT_EQ(BoxScene::ourActions.back(), 0);
  // Another unit inside the window is a single click too.
  BoxScene::ourRayUnit = 3;
  KI_Time::ourCurrentTime = 11.1f;
  Finish(0.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_EQ(BoxScene::ourSelection, (std::vector<int>{12}));
  // "SELECT_TYPE_MODIFIER" held: the type at once, no window needed.
  BoxScene::ourRayUnit = 4;
  KI_Time::ourCurrentTime = 20.0f;
  SYP_TangibleUI::BoxInput locInput;
  myUI->StartSelectionBox(0.5f, 0.5f);
  locInput.myLeftReleasedFlag = true;
  locInput.myCursor[0] = locInput.myCursor[1] = 0.5f;
  locInput.mySameTypeFlag = true;
  locInput.myNow = 20.0f;
  myUI->RunFinishSelectionBox(locInput);
  EXPECT_EQ(BoxScene::ourSelection, (std::vector<int>{10, 12, 13}));
}

TEST_F(TangibleUIBoxTest, BoxingEnemiesAttacksWithTheSelectionUnlessTheMapIsOpen)
{
  MakeUI();
  BoxScene::ourUnits[1] = BoxScene::Own(10);
  BoxScene::ourUnits[7] = BoxScene::Enemy(40);
  BoxScene::ourUnits[8] = BoxScene::Enemy(41);
  BoxScene::ourInBox = {7, 8};
  BoxScene::ourSelection = BoxScene::ourObserved = {10};
  // Mega map closed: the selection stays and attacks both.
  Finish(0.1f, 0.1f, 0.5f, 0.5f);
  EXPECT_EQ(BoxScene::ourSelection, (std::vector<int>{10}));
  ASSERT_EQ(myUI->GetEnemyTargets().Count(), 2);
  EXPECT_EQ(myUI->GetEnemyTargets()[0], 7);
  EXPECT_EQ(myUI->GetEnemyTargets()[1], 8);
  EXPECT_FALSE(myUI->IsBoxRunning());
  EXPECT_TRUE(BoxScene::ourActions.empty());
  // Mega map open: a box of others' units only takes nothing, and replace
  // mode empties the selection.
  BoxScene::ourMapOpen = true;
  Finish(0.1f, 0.1f, 0.5f, 0.5f);
  EXPECT_TRUE(BoxScene::ourSelection.empty());
  EXPECT_EQ(myUI->GetEnemyTargets().Count(), 0);
  // With add held the selection stays.
  BoxScene::ourSelection = {10};
  Finish(0.1f, 0.1f, 0.5f, 0.5f, 0.5f, true);
  EXPECT_EQ(BoxScene::ourSelection, (std::vector<int>{10}));
  // Own units and others' in one mega-map box: the own ones win.
  BoxScene::ourSelection.clear();
  BoxScene::ourInBox = {7, 1, 8};
  Finish(0.1f, 0.1f, 0.5f, 0.5f);
  EXPECT_EQ(BoxScene::ourSelection, (std::vector<int>{10}));
}

TEST_F(TangibleUIBoxTest, AddingKeepsTheClassOfTheSelection)
{
  MakeUI();
  BoxScene::ourUnits[1] = BoxScene::Own(10);
  BoxScene::ourUnits[2] = BoxScene::Own(11);
  BoxScene::ourUnits[30] = BoxScene::Own(30, true);
  BoxScene::ourUnits[31] = BoxScene::Own(31, true);
  struct Case
  {
    const char* myName;
    std::vector<int> mySelection;
    std::vector<uint16_t> myInBox;
    std::vector<int> myExpected;
  } locCases[] = {
    {"mobile to mobile", {10}, {2}, {10, 11}},
    {"stationary to mobile", {10}, {31}, {10}},
    {"stationary to stationary", {30}, {31}, {30, 31}},
    {"mobile to stationary", {30}, {2}, {30}},
    {"anything to nothing", {}, {31}, {31}},
    // Mobile and stationary boxed together: the stationary stay out.
    {"mixed box", {}, {31, 2}, {11}},
  };
  for (const Case& c : locCases)
  {
    BoxScene::ourSelection = BoxScene::ourObserved = c.mySelection;
    BoxScene::ourInBox = c.myInBox;
    BoxScene::ourRayUnit = -1;
    Finish(0.1f, 0.1f, 0.5f, 0.5f, 0.5f, true);
    EXPECT_EQ(BoxScene::ourSelection, c.myExpected) << c.myName;
  }
  // Replace mode takes the box whatever the class.
  BoxScene::ourSelection = {30};
  BoxScene::ourInBox = {1, 2};
  Finish(0.1f, 0.1f, 0.5f, 0.5f);
  EXPECT_EQ(BoxScene::ourSelection, (std::vector<int>{10, 11}));
}

TEST_F(TangibleUIBoxTest, ClicksOnOthersUnitsViewTheirSquadAndMissesAbort)
{
  MakeUI();
  BoxScene::ourUnits[1] = BoxScene::Own(10);
  BoxScene::ourUnits[7] = BoxScene::Enemy(40);
  BoxScene::ourSelection = {10};
  BoxScene::ourRayUnit = 7;
  EXPECT_EQ(Finish(0.5f, 0.5f, 0.5f, 0.5f), SYP_TangibleUI::BOX_VIEWED);
  EXPECT_EQ(BoxScene::ourViewed, (std::vector<int>{40}));
  EXPECT_EQ(BoxScene::ourSelection, (std::vector<int>{40}));
  EXPECT_EQ(BoxScene::ourTeamViews, 1);
  EXPECT_FALSE(myUI->IsBoxRunning());

  // Nothing under the click: aborted; replace mode empties, add keeps.
  BoxScene::ourRayUnit = -1;
  BoxScene::ourSelection = {10};
  EXPECT_EQ(Finish(0.5f, 0.5f, 0.5f, 0.5f), SYP_TangibleUI::BOX_ABORTED);
  EXPECT_TRUE(BoxScene::ourSelection.empty());
  EXPECT_FALSE(myUI->IsBusy());
  BoxScene::ourSelection = {10};
  EXPECT_EQ(Finish(0.5f, 0.5f, 0.5f, 0.5f, 0.5f, true), SYP_TangibleUI::BOX_ABORTED);
  EXPECT_EQ(BoxScene::ourSelection, (std::vector<int>{10}));
  // A unit that is not visible aborts as well.
  BoxScene::ourUnits[9] = BoxScene::Own(19);
  BoxScene::ourUnits[9].myVisibleFlag = false;
  BoxScene::ourRayUnit = 9;
  EXPECT_EQ(Finish(0.5f, 0.5f, 0.5f, 0.5f, 0.5f, true), SYP_TangibleUI::BOX_ABORTED);
  EXPECT_EQ(BoxScene::ourSelection, (std::vector<int>{10}));
}

TEST_F(TangibleUIBoxTest, ABoxWithoutSquadsTakesTheOwnBuildingsInside)
{
  MakeUI();
  BoxScene::ourBuildingsInBox = {7};
  BoxScene::ourSelection = BoxScene::ourObserved = {10};
  BoxScene::ourUnits[1] = BoxScene::Own(10);
  EXPECT_EQ(Finish(0.1f, 0.1f, 0.5f, 0.5f), SYP_TangibleUI::BOX_BUILDINGS);
  EXPECT_EQ(myUI->GetSelectedBuildingCount(), 1);
  EXPECT_TRUE(BoxScene::ourSelection.empty());
  // A box that takes squads leaves the buildings alone.
  BoxScene::ourInBox = {1};
  EXPECT_EQ(Finish(0.1f, 0.1f, 0.5f, 0.5f), SYP_TangibleUI::BOX_DONE);
  EXPECT_EQ(myUI->GetSelectedBuildingCount(), 0);
  EXPECT_EQ(BoxScene::ourSelection, (std::vector<int>{10}));
  EXPECT_EQ(BoxScene::ourActions.back(), 0);
}

// The HUD's cutscene hides the real cursor in its standard shape: a press
// meanwhile starts no box; at the end it shows again where it stood.
TEST_F(TangibleUIBoxTest, TheHudsCutsceneHidesTheCursorUntilItEnds)
{
  MakeCursorAndUI();
  SYP_UIHandler locHud;
  myCursor->SetPosition(0.3f, 0.4f);
  myCursor->SetCursor(SYP_Cursor::SHAPE_ATTACK, false, -1);
  locHud.BeginCutscene();
  EXPECT_FALSE(myCursor->IsEnabled());
  EXPECT_EQ(myCursor->GetShape(), SYP_Cursor::SHAPE_STANDARD);
  Frame(true, 0.6f, 0.7f);
  EXPECT_FALSE(myUI->IsBoxRunning());
  EXPECT_FALSE(myCursor->IsButtonDown(0));
  Frame(false, 0.6f, 0.7f);
  locHud.EndCutscene();
  EXPECT_TRUE(myCursor->IsEnabled());
  EXPECT_FLOAT_EQ(myCursor->GetX(), 0.3f);
  EXPECT_FLOAT_EQ(myCursor->GetY(), 0.4f);
  // Shown again, the cursor starts boxes as before.
  Frame(true, 0.6f, 0.7f);
  EXPECT_TRUE(myUI->IsBoxRunning());
}

// A page that takes the mouse gives the cursor its standard shape.
TEST_F(TangibleUIBoxTest, APageTakingTheMouseGivesTheCursorItsStandardShape)
{
  MakeCursorAndUI();
  SYP_UIHandler locHud;
  myCursor->SetCursor(SYP_Cursor::SHAPE_ATTACK, false, -1);
  locHud.SetHudHasMouse();
  EXPECT_TRUE(locHud.GetGuiTookInput());
  EXPECT_EQ(myCursor->GetShape(), SYP_Cursor::SHAPE_STANDARD);
}

// The page switch runs the player's cursor's frame: its buttons follow the
// controller's, and a page that took the mouse leaves the standard shape.
TEST_F(TangibleUIBoxTest, ThePageSwitchStepsThePlayersCursor)
{
  MakeCursorAndUI();
  SYP_UIHandler locHud(nullptr, nullptr, nullptr, nullptr, nullptr, myCursor.get(), nullptr, nullptr, nullptr);
  const int locButton = SYCO_ControllerOptions::ACTION_CURSOR_BUTTON_0;
  myOptions.myDownFlags[locButton] = 1;
  myOptions.myPressedFlags[locButton] = 1;
  EXPECT_FALSE(myCursor->WasButtonPressed(0));
  EXPECT_TRUE(locHud.UpdateGuiSwitch());
  EXPECT_TRUE(myCursor->WasButtonPressed(0));
  locHud.PlaceDropZoneAt(0.0f, 0.0f);
  ASSERT_NE(locHud.GetOrderCursor(), 0);
  locHud.SetHudHasMouse();
  myCursor->SetCursor(SYP_Cursor::SHAPE_ATTACK, false, -1);
  locHud.UpdateGuiSwitch();
  EXPECT_EQ(myCursor->GetShape(), SYP_Cursor::SHAPE_STANDARD);
  EXPECT_EQ(locHud.GetOrderCursor(), 0);
}
