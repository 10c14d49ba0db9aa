// The tangible UI: its set-up data (pulse clamps, colours without alpha),
// which selection boxes are drawn, the playable-area border under the mega
// map, the range rings' growth, and picking: the cursor without a ground
// hit, the order spread, forest edges and the attack cursor's frame.
#include "syp_tangibleui.h"

#include "ki_time.h"
#include "syco_testsupport.h"
#include "sy3d_rep.h"
#include "syp_buildingselectmarker.h"
#include "syp_cursor.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_world3dtest.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // Holds one call of the line-drawing service. The lambda in SetUp keeps the two end points and
  // the colour; the float and the string that follow the colour are dropped, so no test can check
  // them through this record.
  struct Line
  {
    float myFrom[3], myTo[3];
    uint32_t myColor;
  };
  // The service lambdas in this namespace and in SetUp capture nothing, so what they answer and
  // what they record has to live at namespace scope. That makes it shared by the tests: SetUp
  // empties the records and turns the flags off before each one.
  std::vector<Line> ourLines;
  std::vector<std::vector<float>> ourCircles;  // radius, width
  std::vector<int> ourShapes;
  int ourBoxes = 0;
  bool ourMegaMap = false;
  bool ourSquads = false;
  bool ourGroundHit = false;
  bool ourDownward = false;
  // SetUp does not touch this point. A test that switches ourGroundHit on has to set the
  // components it depends on, or it works with those of the test before.
  float ourHit[3] = {0.0f, 0.0f, 0.0f};
  // At 0 each world point lands on screen x 0, so the projected distance between a drag's anchor
  // and the hit is 0 whatever the world points are. A test that wants distance on the screen sets
  // it to 1.
  float ourProjectScale = 0.0f;

  class TangibleUITest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ourLines.clear();
      ourCircles.clear();
      ourShapes.clear();
      ourBoxes = 0;
      ourMegaMap = ourSquads = ourGroundHit = ourDownward = false;
      ourProjectScale = 0.0f;
      SYP_TangibleUI::Services& s = SYP_TangibleUI::ourServices;
      // Starting from a default-constructed set means that a service installed by an earlier test
      // cannot answer in this one. Helpers such as SetPickServices and SetHoverServices then add
      // to the few services assigned here.
      s = SYP_TangibleUI::Services{};
      s.myIsMegaMapOpen = []() { return ourMegaMap; };
      s.myHasSelectedSquads = []() { return ourSquads; };
      // The point and the direction flag are written on a miss as well; the return value alone
      // says whether the ground was hit. Tests can therefore combine a miss with a downward or an
      // upward ray.
      s.myCastGround = [](float, float, float (&anOut)[3], bool& aDownward) {
        aDownward = ourDownward;
        for (int k = 0; k < 3; ++k)
          anOut[k] = ourHit[k];
        return ourGroundHit;
      };
      // A world point's x scaled to the screen: the anchor and the hit differ only in x.
      s.myProjectToScreen = [](const float (&aPoint)[3], float& anX, float& aY) {
        anX = aPoint[0] * ourProjectScale;
        aY = 0.5f;
        return true;
      };
      // A square from 0 to 300 on both axes. The tests lean on these numbers: (150, 150) is its
      // centre and x = 301 is one unit outside.
      s.myGetPlayableArea = [](float (&anOut)[4]) {
        anOut[0] = 0.0f;
        anOut[1] = 0.0f;
        anOut[2] = 300.0f;
        anOut[3] = 300.0f;
        return true;
      };
      s.myDrawLineOnGround = [](const float (&aFrom)[3], const float (&aTo)[3], uint32_t aColor, float, const char*) {
        ourLines.push_back({{aFrom[0], aFrom[1], aFrom[2]}, {aTo[0], aTo[1], aTo[2]}, aColor});
      };
      s.myDrawCircleOnGround = [](const float (&)[3], float aRadius, float aWidth, uint32_t) {
        ourCircles.push_back({aRadius, aWidth});
      };
      s.myDrawBox = [](const float (&)[4], uint32_t, float, float) { ++ourBoxes; };
      // Shapes are appended, so back() is the cursor set last and size() the number of times it
      // was set since the last clear. A test that wants to show that no cursor was set must clear
      // the list first.
      s.mySetCursor = [](int aShape, bool, int) { ourShapes.push_back(aShape); };
      // The UI is given the addresses of myOrderMode and myQueue, not their values. Tests switch
      // the order mode by writing myOrderMode between two frames, with no setter involved.
      myUI.reset(SYP_TangibleUI::Create(nullptr, nullptr, nullptr, nullptr, &myNode, &myOrderMode, &myQueue, nullptr,
                                        nullptr, SYP_TangibleUI::Settings{}));
      ASSERT_NE(myUI, nullptr);
    }
    void TearDown() override
    {
      // The UI goes first, while the services the test installed are still in place, so its
      // destructor never meets the emptied set assigned on the next line.
      myUI.reset();
      SYP_TangibleUI::ourServices = SYP_TangibleUI::Services{};
    }

    // Writes a type file and a document holding the given members of the root, loads it and
    // returns the root node. The text of someMembers goes between the root's braces as it is, so
    // it needs its own tabs and line ends. The node belongs to the loaded document, and the caller
    // must not delete it.
    const Zek* Data(const std::string& someMembers)
    {
      const std::string locTypes = myDir.File("zav.velmtype");
      EXPECT_TRUE(SycoWriteTextFile(
        locTypes, "CLASS Colour\n{\nDECIMAL myA 0\nDECIMAL myR 0\nDECIMAL myG 0\nDECIMAL myB 0\n}\n"
                  "CLASS Border\n{\nColour myColor\nDECIMAL myWidth 0\nDECIMAL myFadeTime 0\n}\n"
                  "CLASS Zav\n{\nDECIMAL myDeploymentPulseSpeed 0\nDECIMAL myDeploymentPulseDepth 0\n"
                  "Border myPlayfieldBorder\n}\n"));
      // The count of documents so far goes into the name, giving "zav0", "zav1" and so on, so a
      // test that calls Data in a loop does not overwrite the file of a document it still holds.
      const std::string locZek = SycoMakeZek(myDir.Path(), "zav" + std::to_string(myDocuments.size()),
                                             "INCLUDE " + locTypes + "\nZav myRoot\n{\n" + someMembers + "}\n");
      EXPECT_FALSE(locZek.empty());
      // The fixture keeps the document until the test ends, because the returned node points into
      // it. A failed load puts a null entry here; the next line turns that into a null result,
      // which the callers assert on.
      myDocuments.emplace_back(Zek::Create(locZek.c_str(), false));
      return myDocuments.back() ? myDocuments.back()->GetMember("myRoot", 0) : nullptr;
    }

    ZavTempDir myDir;
    std::vector<std::unique_ptr<Zek>> myDocuments;
    Zek myNode;
    int myOrderMode = SYP_TangibleUI::MODE_NONE;
    bool myQueue = false;
    // Declared after myNode, myOrderMode and myQueue, whose addresses it holds. Members are
    // destroyed in reverse order, so the UI would go before them even without the reset in
    // TearDown.
    std::unique_ptr<SYP_TangibleUI> myUI;
  };
}

// ReadData takes a pulse value only above 0 and otherwise leaves the UI's own default, 1.0 for the
// speed and 0.5 for the depth. The depth is also capped: 2 in the data becomes 1.0, while 0.25 is
// taken as it is.
TEST_F(TangibleUITest, DeploymentPulseValuesAreTakenOnlyWhenPositiveAndDepthIsClamped)
{
  struct Case
  {
    const char* myMembers;
    float mySpeed, myDepth;
  } locCases[] = {
    {"", 1.0f, 0.5f},
    {"\tmyDeploymentPulseSpeed 0\n\tmyDeploymentPulseDepth 2\n", 1.0f, 1.0f},
    {"\tmyDeploymentPulseSpeed -3\n\tmyDeploymentPulseDepth 0\n", 1.0f, 0.5f},
    {"\tmyDeploymentPulseSpeed 2.5\n\tmyDeploymentPulseDepth 0.25\n", 2.5f, 0.25f},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myMembers);
    // Each case needs a fresh UI. A refused value leaves what was there before, so a reused UI
    // could show the number of the previous case in place of the default.
    std::unique_ptr<SYP_TangibleUI> locUI(SYP_TangibleUI::Create(nullptr, nullptr, nullptr, nullptr, &myNode,
                                                                 &myOrderMode, &myQueue, nullptr, nullptr, {}));
    ASSERT_NE(locUI, nullptr);
    const Zek* locData = Data(c.myMembers);
    ASSERT_NE(locData, nullptr);
    locUI->ReadData(locData);
    EXPECT_FLOAT_EQ(locUI->GetDeploymentPulseSpeed(), c.mySpeed);
    EXPECT_FLOAT_EQ(locUI->GetDeploymentPulseDepth(), c.myDepth);
  }
}

TEST_F(TangibleUITest, BorderColourIsReadWithoutItsAlpha)
{
  const Zek* locData = Data("\tmyPlayfieldBorder\n\t{\n\t\tmyColor\n\t\t{\n\t\t\tmyA 200\n\t\t\tmyR 18\n\t\t\tmyG 52\n"
                            "\t\t\tmyB 86\n\t\t}\n\t\tmyWidth 2\n\t\tmyFadeTime 0.5\n\t}\n");
  ASSERT_NE(locData, nullptr);
  myUI->ReadData(locData);
  // 18, 52 and 86 are 0x12, 0x34 and 0x56, and the alpha of 200 is gone. The top byte has to stay
  // 0 because the drawing puts the alpha of the current fade there, as the border test checks with
  // a shift by 24.
  EXPECT_EQ(myUI->GetPlayfieldBorderStyle().myColor, 0x00123456u);
  EXPECT_FLOAT_EQ(myUI->GetPlayfieldBorderStyle().myWidth, 2.0f);
  EXPECT_FLOAT_EQ(myUI->GetPlayfieldBorderStyle().myFadeTime, 0.5f);
  // The forest border is white by default.
  EXPECT_EQ(myUI->GetForestBorderStyle().myColor, 0x00FFFFFFu);
}

// A box needs both sides above 0 and at least one side of sufficient length. 0.005 by 0.5 is drawn
// although it is thin, 0.009 by 0.009 is too small both ways, and 0.5 by 0 is refused because it
// is flat.
TEST_F(TangibleUITest, SmallOrFlatSelectionBoxesAreNotDrawn)
{
  struct Case
  {
    float myWidth, myHeight;
    bool myDrawn;
  } locCases[] = {
    {0.005f, 0.5f, true}, {0.5f, 0.005f, true}, {0.009f, 0.009f, false}, {0.5f, 0.0f, false},
    {0.0f, 0.5f, false},  {0.02f, 0.02f, true},
  };
  for (const Case& c : locCases)
  {
    // The rectangle is given by two opposite corners, not by a corner and a size, so the case's
    // width and height are added to the first corner.
    const float locRect[4] = {0.2f, 0.2f, 0.2f + c.myWidth, 0.2f + c.myHeight};
    EXPECT_EQ(SYP_TangibleUI::IsBoxDrawn(locRect), c.myDrawn) << c.myWidth << " x " << c.myHeight;
  }
}

TEST_F(TangibleUITest, PlayableAreaBorderIsNotDrawnWithTheMegaMapOpen)
{
  const Zek* locData = Data("\tmyPlayfieldBorder\n\t{\n\t\tmyFadeTime 1\n\t}\n");
  ASSERT_NE(locData, nullptr);
  myUI->ReadData(locData);
  myUI->StartPlayfieldFeedback(10.0f);
  // The alpha is asked twice for the same moment with only this flag changed, so the 0 can come
  // from nothing but the open mega map. The feedback itself keeps running and gives its normal
  // value once the map is closed.
  ourMegaMap = true;
  EXPECT_EQ(myUI->GetPlayfieldBorderAlpha(10.5f), 0);
  ourMegaMap = false;
  // Half-way through the fade-in.
  const int locAlpha = myUI->GetPlayfieldBorderAlpha(10.5f);
  // Started at 10 with a fade time of 1, the fade is at 0.5 when the clock reads 10.5. Half of 255
  // is 127.5, and the tolerance of 1 leaves the rounding open.
  EXPECT_NEAR(locAlpha, 127, 1);
  myUI->DrawPlayfieldBorder(locAlpha);
  // One line for each side of the playable area. The later lines index ourLines, so a wrong count
  // has to end the test here.
  ASSERT_EQ(ourLines.size(), 4u);
  EXPECT_EQ(ourLines[0].myColor >> 24, (uint32_t)locAlpha);
  EXPECT_FLOAT_EQ(ourLines[0].myTo[0], 300.0f);
}

// The arguments are the current time, the start time and the animation time, and the factor is the
// elapsed share of the animation. 0.5 s of 2 s gives 0.25; 4 s of 2 s would be 2 and is held at 1.
// An animation time of 0 falls under the short-time rule, so it needs no division.
TEST_F(TangibleUITest, RangeRingsGrowOverTheirAnimationTime)
{
  // Under 0.01 s the rings are at full size at once.
  EXPECT_FLOAT_EQ(SYP_TangibleUI::GetRingFactor(5.0f, 5.0f, 0.009f), 1.0f);
  EXPECT_FLOAT_EQ(SYP_TangibleUI::GetRingFactor(5.0f, 5.0f, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(SYP_TangibleUI::GetRingFactor(5.5f, 5.0f, 2.0f), 0.25f);
  EXPECT_FLOAT_EQ(SYP_TangibleUI::GetRingFactor(9.0f, 5.0f, 2.0f), 1.0f);
}

// With no ground under the cursor, the refusing cursor and the border feedback need both a
// downward ray and selected squads; either one alone keeps the standard cursor.
TEST_F(TangibleUITest, CursorWithoutGroundHitPerFrame)
{
  // Each frame: downward ray, squads selected -> shape, feedback running.
  struct Case
  {
    bool myDownward, mySquads;
    int myShape;
    bool myFeedback;
  } locCases[] = {
    {false, false, SYP_Cursor::SHAPE_STANDARD, false},
    {false, true, SYP_Cursor::SHAPE_STANDARD, false},
    {true, false, SYP_Cursor::SHAPE_STANDARD, false},
    {true, true, SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, true},
  };
  // The cases share one UI, and the feedback belongs to that UI. The case that starts it stands
  // last, since the three before it have to find it off.
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(testing::Message() << c.myDownward << c.mySquads);
    ourShapes.clear();
    ourDownward = c.myDownward;
    ourSquads = c.mySquads;
    EXPECT_TRUE(myUI->Update());
    // Exactly one cursor is set in the frame, so the standard shape is not set first and then
    // replaced by the refusing one.
    ASSERT_EQ(ourShapes.size(), 1u);
    EXPECT_EQ(ourShapes[0], c.myShape);
    EXPECT_EQ(myUI->IsPlayfieldFeedbackActive(), c.myFeedback);
    EXPECT_FLOAT_EQ(myUI->GetOrderSpreadFactor(), 1.0f);
    EXPECT_FLOAT_EQ(myUI->GetGroundTarget()[0], 0.0f);
  }
}

// Both frames hit the ground with squads selected; only x moves, from 150 to 301. The refusal and
// the border feedback in the second frame thus come from leaving the 300-unit area, not from a
// missing hit.
TEST_F(TangibleUITest, CursorOnTheGroundWithSquads)
{
  ourGroundHit = true;
  ourSquads = true;
  ourHit[0] = 150.0f;
  ourHit[2] = 150.0f;
  myUI->Update();
  ASSERT_FALSE(ourShapes.empty());
  EXPECT_EQ(ourShapes.back(), SYP_Cursor::SHAPE_MOVE_ALLOWED);
  EXPECT_FALSE(myUI->IsPlayfieldFeedbackActive());
  // Outside the playable area.
  ourHit[0] = 301.0f;
  myUI->Update();
  EXPECT_EQ(ourShapes.back(), SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED);
  EXPECT_TRUE(myUI->IsPlayfieldFeedbackActive());
}

// The sample points lie on 7.5 * distance + 0.3, held between 1 and 5. A distance of 0.1 gives
// 0.75 + 0.3 = 1.05, and 0.6 gives 4.5 + 0.3 = 4.8. At 0 the line would give 0.3, which the lower
// limit lifts to 1, and a negative distance ends there too.
TEST_F(TangibleUITest, OrderSpreadStaysWithinOneToFive)
{
  struct Case
  {
    float myDistance, mySpread;
  } locCases[] = {{0.0f, 1.0f}, {0.1f, 1.05f}, {0.4f, 3.3f}, {0.6f, 4.8f}, {10.0f, 5.0f}, {-1.0f, 1.0f}};
  for (const Case& c : locCases)
    EXPECT_NEAR(SYP_TangibleUI::GetSpreadFactor(c.myDistance), c.mySpread, 1e-5f) << c.myDistance;

  // Through the pick: the anchor stays where the right button went down.
  ourGroundHit = true;
  ourHit[0] = 10.0f;
  ourProjectScale = 1.0f;
  myUI->Pick(false, -1);
  EXPECT_FLOAT_EQ(myUI->GetOrderSpreadFactor(), 1.0f);
}

// Grid cells are 3 world units wide and centred on multiples of 3, so the point (300, 300) is the
// centre of cell (100, 100). One forest cell among empty ones yields four edges, one to each
// neighbour. A value of 64 still counts as open ground.
TEST_F(TangibleUITest, ForestEdgesStartAtCellValue65)
{
  std::vector<uint8_t> locGrid(SYP_TangibleUI::FOREST_GRID_SIZE * SYP_TangibleUI::FOREST_GRID_SIZE, 0);
  const float locPoint[3] = {300.0f, 0.0f, 300.0f};  // cell (100, 100)
  // The last argument of CollectForestEdges is the room in this array, so the two numbers have to
  // change together.
  SYP_TangibleUI::GroundEdge locEdges[600];
  locGrid[100 * 512 + 100] = 64;
  EXPECT_EQ(SYP_TangibleUI::CollectForestEdges(locGrid.data(), locPoint, 1.0f, locEdges, 600), 0);
  locGrid[100 * 512 + 100] = 65;
  const int locCount = SYP_TangibleUI::CollectForestEdges(locGrid.data(), locPoint, 1.0f, locEdges, 600);
  ASSERT_EQ(locCount, 4);
  // The cell's left edge at x = 3 * 100 - 1.5, shifted half the width to the open side.
  EXPECT_FLOAT_EQ(locEdges[0].myX0, 298.0f);
  EXPECT_FLOAT_EQ(locEdges[0].myZ0, 298.5f);
  EXPECT_FLOAT_EQ(locEdges[0].myZ1, 301.5f);
  EXPECT_EQ(locEdges[0].myAlpha, 255);
  // The right neighbour's left edge: 3 * 101 - 1.5 + 0.5, 3 units from the point.
  bool locFound = false;
  for (int e = 0; e < locCount; ++e)
    if (locEdges[e].myX0 == 302.0f && locEdges[e].myX1 == 302.0f)
    {
      locFound = true;
      // The alpha falls from 255 over 24 units. At 3 units the loss is 3 / 24 * 255 = 31.875, cut
      // to 31, which leaves 224. The left edge above still has the full 255.
      EXPECT_EQ(locEdges[e].myAlpha, 255 - (int)(3.0f / 24.0f * 255.0f));
    }
  EXPECT_TRUE(locFound);

  // Far from the point the forest is out of range.
  const float locFar[3] = {400.0f, 0.0f, 400.0f};
  EXPECT_EQ(SYP_TangibleUI::CollectForestEdges(locGrid.data(), locFar, 1.0f, locEdges, 600), 0);
}

// The frames of the table follow from (1 - chance) * 8 with the fraction cut: 0.5 gives 4, and
// 0.01 gives 7.92, so frame 7. A chance of 0 would come out as 8, one past the last frame; it and
// negative chances return -1, meaning no frame.
TEST_F(TangibleUITest, AttackCursorFrameFollowsTheHitChance)
{
  struct Case
  {
    float myChance;
    int myFrame;
  } locCases[] = {{1.0f, 0}, {0.5f, 4}, {0.01f, 7}, {1e-6f, 7}, {0.0f, -1}, {-0.5f, -1}};
  for (const Case& c : locCases)
    EXPECT_EQ(SYP_TangibleUI::GetAttackCursorFrame(c.myChance, 8), c.myFrame) << c.myChance;
}

TEST_F(TangibleUITest, OrderModeDispatchRunsTheModesStep)
{
  // Static so that the member function of the local struct can reach it. It is initialised only
  // once in the process, hence the loop that zeroes it for a repeated run of the test.
  static int ourRuns[SYP_TangibleUI::NUM_ORDER_MODES];
  for (int& r : ourRuns)
    r = 0;
  struct Probe : SYP_TangibleUI
  {
    // Counts under the order mode that is current when the step runs. One replaced step can thus
    // tell which modes were sent to it.
    void Move() { ++ourRuns[GetOrderModeAddress()[0]]; }
  };
  // The step table is static and shared by the tangible UIs of the process. The copy is put back
  // right after the last Update, before the checks, so later tests run the real steps.
  SYP_TangibleUI::Steps locSaved = SYP_TangibleUI::ourSteps;
  SYP_TangibleUI::ourSteps.myModes[SYP_TangibleUI::MODE_MOVE] = static_cast<SYP_TangibleUI::Step>(&Probe::Move);
  myOrderMode = SYP_TangibleUI::MODE_MOVE_BACKWARDS;
  myUI->Update();
  myOrderMode = SYP_TangibleUI::MODE_MOVE;
  myUI->Update();
  myOrderMode = 2;  // not a lasting mode
  myUI->Update();
  SYP_TangibleUI::ourSteps = locSaved;
  // Only the entry of MODE_MOVE was replaced, yet the run under MODE_MOVE_BACKWARDS is counted
  // too: moving backwards is dispatched to the same step as moving.
  EXPECT_EQ(ourRuns[SYP_TangibleUI::MODE_MOVE_BACKWARDS], 1);
  EXPECT_EQ(ourRuns[SYP_TangibleUI::MODE_MOVE], 1);
  EXPECT_EQ(ourRuns[2], 0);
  // An order mode does not run the idle hover.
  EXPECT_TRUE(ourShapes.empty());
}

// The enumerators serve as indices, so their numbers matter as much as their names. An enumerator
// inserted in the middle would shift the later ones, and these pairs make that visible.
TEST_F(TangibleUITest, CursorShapesCarryTheIndicesOfTheCursorFile)
{
  const std::pair<int, int> locShapes[] = {
    {SYP_Cursor::SHAPE_STANDARD, 0},       {SYP_Cursor::SHAPE_ATTACK, 2},
    {SYP_Cursor::SHAPE_ATTACK_OOR, 3},     {SYP_Cursor::SHAPE_ATTACK_OOLOF, 4},
    {SYP_Cursor::SHAPE_BACKWARDS, 10},     {SYP_Cursor::SHAPE_SUPPORT_WEAPON, 11},
    {SYP_Cursor::SHAPE_MOVE_ALLOWED, 25},  {SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, 26},
    {SYP_Cursor::SHAPE_COVER_POSITION, 28}, {SYP_Cursor::SHAPE_SUPPORT_WEAPON_NOT_ALLOWED, 30},
  };
  for (const auto& s : locShapes)
    EXPECT_EQ(s.first, s.second);
}

// The distances are squared, and the ground hides the unit only when its value is more than 100
// below the unit's. With the unit at 900 the limit is 800: 800 itself leaves it visible, 799 hides
// it. At this range that is a gap of about 1.7 units, 30 against 28.3.
TEST_F(TangibleUITest, OnlyGroundWellBeforeTheUnitHidesIt)
{
  // Unit at squared distance 900 from the camera.
  EXPECT_FALSE(SYP_TangibleUI::IsHiddenByTerrain(false, true, 800.0f, 900.0f));
  EXPECT_TRUE(SYP_TangibleUI::IsHiddenByTerrain(false, true, 799.0f, 900.0f));
  // Even ground at squared distance 1 hides nothing here: the first flag set, or the second one
  // clear as in the next line, overrules the distances.
  EXPECT_FALSE(SYP_TangibleUI::IsHiddenByTerrain(true, true, 1.0f, 900.0f));
  EXPECT_FALSE(SYP_TangibleUI::IsHiddenByTerrain(false, false, 1.0f, 900.0f));
}

TEST_F(TangibleUITest, DoubleClickUnitOnlyWhileItsWindowIsOpen)
{
  // The clock is a global that the tests set by hand. Its old value is written back at the end so
  // that later tests do not start from this one's times.
  const float locSaved = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 20.0f;
  EXPECT_EQ(myUI->GetDoubleClickUnit(), SYP_TangibleUI::NO_DOUBLE_CLICK_UNIT);
  // The window opened at 20.0 still gives unit 7 at 20.4 and has closed by 20.6. Nothing has to
  // close it: the getter compares with the current time, so the same UI answers differently as the
  // clock moves.
  myUI->OpenClickWindow(7, 20.0f);
  KI_Time::ourCurrentTime = 20.4f;
  EXPECT_EQ(myUI->GetDoubleClickUnit(), 7);
  KI_Time::ourCurrentTime = 20.6f;
  EXPECT_EQ(myUI->GetDoubleClickUnit(), SYP_TangibleUI::NO_DOUBLE_CLICK_UNIT);
  KI_Time::ourCurrentTime = locSaved;
}

namespace
{
  // SetUp does not know these two, so the test that uses them clears them itself before its first
  // frame.
  std::vector<std::string> ourHelpBoxes;
  int ourHelpHides = 0;
}

TEST_F(TangibleUITest, EachOrderModeShowsItsHelpBoxEveryFrame)
{
  const std::string locTypes = myDir.File("help.velmtype");
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Help\n{\nTEXT myRightHandedIcon\nLOCTEXT myRightHandedDescription\n"
                                          "TEXT myLeftHandedIcon\nLOCTEXT myLeftHandedDescription\n}\n"
                                          "CLASS Boxes\n{\nHelp myMoveOrder\nHelp myForceAttackOrder\n}\n"
                                          "CLASS Ui\n{\nBoxes myHelpBoxes\n}\n"));
  const std::string locZek = SycoMakeZek(
    myDir.Path(), "help",
    "INCLUDE " + locTypes +
      "\nUi myRoot\n{\n\tmyHelpBoxes\n\t{\n\t\tmyMoveOrder\n\t\t{\n\t\t\tmyRightHandedIcon move.tga\n"
      "\t\t\tmyRightHandedDescription \"Move\"\n\t\t\tmyLeftHandedIcon left.tga\n\t\t}\n\t}\n}\n");
  ASSERT_FALSE(locZek.empty());
  std::unique_ptr<Zek> locDoc(Zek::Create(locZek.c_str(), false));
  ASSERT_NE(locDoc, nullptr);
  myUI.reset();
  // Built on a root node that contains help boxes, unlike the fixture's empty myNode. The node
  // belongs to locDoc, which is declared earlier and so outlives this UI.
  std::unique_ptr<SYP_TangibleUI> locUI(SYP_TangibleUI::Create(nullptr, nullptr, nullptr, nullptr,
                                                               locDoc->GetMember("myRoot", 0), &myOrderMode, &myQueue,
                                                               nullptr, nullptr, {}));
  ASSERT_NE(locUI, nullptr);
  ourHelpBoxes.clear();
  ourHelpHides = 0;
  SYP_TangibleUI::ourServices.myShowHelpBox = [](const char* anIcon, const KC_LocChar*) {
    ourHelpBoxes.push_back(anIcon);
  };
  SYP_TangibleUI::ourServices.myHideHelpBox = []() { ++ourHelpHides; };
  myOrderMode = SYP_TangibleUI::MODE_MOVE;
  locUI->Update();
  locUI->Update();
  // Backwards has a box of its own, missing here; follow has none in the data.
  myOrderMode = SYP_TangibleUI::MODE_MOVE_BACKWARDS;
  locUI->Update();
  myOrderMode = SYP_TangibleUI::MODE_SET_LANDING_ZONE;
  locUI->Update();
  // Of the four frames only the two in MODE_MOVE show a box, each frame anew. The icon is the
  // right-handed one; left.tga from the same entry never appears.
  EXPECT_EQ(ourHelpBoxes, (std::vector<std::string>{"move.tga", "move.tga"}));
  // One hide per Update, in the frames that show a box as well. A mode without a box therefore
  // needs no step of its own to remove the box of the mode before.
  EXPECT_EQ(ourHelpHides, 4);
  // Null stands for a mode without a help box and has to be told apart from a name that is merely
  // absent from the data, as with moving backwards above.
  EXPECT_EQ(SYP_TangibleUI::GetHelpBoxName(SYP_TangibleUI::MODE_SET_LANDING_ZONE), nullptr);
  EXPECT_EQ(SYP_TangibleUI::GetHelpBoxName(SYP_TangibleUI::MODE_SPECIAL_ABILITY_2), nullptr);
  EXPECT_STREQ(SYP_TangibleUI::GetHelpBoxName(SYP_TangibleUI::MODE_SET_DROPZONE), "mySetDropzoneOrder");
}

namespace
{
  // What lies under the cursor in a picking case, and what the picking told.
  struct PickScene
  {
    // -1 means that nothing is there. The same holds for the icon, the command point and the
    // perimeter point, where 0 is a valid index.
    int myUnit = -1;
    int myIcon = -1;
    // Distances from the camera are squared. By default the building at 50 lies before the unit at
    // 100; cases that want the unit in front set it to 25.
    float myUnitDistanceSquared = 100.0f;
    bool myBuildingFlag = false;
    float myBuildingDistanceSquared = 50.0f;
    float myBuildingHealth = 10.0f;
    bool myBuildingOwnTeamFlag = false;
    bool myCanEnterFlag = false;
    bool myPropFlag = false;
    int myPropKind = 0;
    int myCommandPoint = -1;
    int myPerimeterPoint = -1;
    // Above the water level of 1.0 that SetPickServices gives, so the ground is dry unless a case
    // lowers it.
    float myTerrainHeight = 2.0f;
    bool myWeaponFlag = false;
    // Told by the picking.
    int myRayPicks = 0;
    bool mySelectRuleFlag = false;
    bool myIncludeAllFlag = false;
    int myFilter = 0;
    // -1 shows that the picking told nothing. These values stay until the scene is replaced, so
    // cases begin with a new PickScene.
    int myHoveredBridge = -1;
    int myHoveredCommandPoint = -1;
    int myToldPerimeterPoint = -1;
  };
  PickScene ourScene;

  // Installs the services that picking asks. They read ourScene when they are called, so a test
  // may change the scene afterwards without calling this again. The scene itself is not reset
  // here; SetHoverServices does that.
  void SetPickServices()
  {
    SYP_TangibleUI::Services& s = SYP_TangibleUI::ourServices;
    s.myPickUnit = [](float, float, bool anIncludeAll, int aFilter, bool aSelectRule) {
      ++ourScene.myRayPicks;
      ourScene.myIncludeAllFlag = anIncludeAll;
      ourScene.myFilter = aFilter;
      ourScene.mySelectRuleFlag = aSelectRule;
      return ourScene.myUnit;
    };
    s.myPickMegaMapIcon = [](const float (&)[4]) { return ourScene.myIcon; };
    s.myUnitDistanceSquared = [](int) { return ourScene.myUnitDistanceSquared; };
    // The outputs are filled even when no building is reported, so only the return value may
    // decide whether the id 77 counts. The prop service below does the same with the id 31.
    s.myPickBuilding = [](float, float, uint32_t& anId, float& aDistance, float& aHealth, bool& anOwnTeam) {
      anId = 77;
      aDistance = ourScene.myBuildingDistanceSquared;
      aHealth = ourScene.myBuildingHealth;
      anOwnTeam = ourScene.myBuildingOwnTeamFlag;
      return ourScene.myBuildingFlag;
    };
    s.mySelectionCanEnterBuildings = []() { return ourScene.myCanEnterFlag; };
    s.myPickProp = [](float, float, uint32_t& anId, int& aKind) {
      anId = 31;
      aKind = ourScene.myPropKind;
      return ourScene.myPropFlag;
    };
    s.mySetHoveredBridge = [](uint32_t anId) { ourScene.myHoveredBridge = (int)anId; };
    s.myGetCommandPointAt = [](const float (&)[3]) { return ourScene.myCommandPoint; };
    s.mySetCommandPointHovered = [](int aPoint) { ourScene.myHoveredCommandPoint = aPoint; };
    s.myGetPerimeterPointAt = [](const float (&)[3]) { return ourScene.myPerimeterPoint; };
    s.mySetHoveredPerimeterPoint = [](int aPoint) { ourScene.myToldPerimeterPoint = aPoint; };
    s.myGetTerrainHeight = [](float, float) { return ourScene.myTerrainHeight; };
    s.myGetWaterLevel = []() { return 1.0f; };
    s.myGetUnitWeapon = [](int, float (&aPosition)[3], float& aRange) {
      aPosition[0] = 10.0f;
      aPosition[1] = 2.0f;
      aPosition[2] = 20.0f;
      aRange = 50.0f;
      return ourScene.myWeaponFlag;
    };
    s.myGetCursorDirection = [](float, float, float (&aDirection)[3]) {
      aDirection[0] = 0.6f;
      aDirection[1] = 0.0f;
      aDirection[2] = 0.8f;
      return true;
    };
  }
}

// Runs the picking over single scenes and compares the flags it returns with the hover lists it
// leaves. The ground, unit, building and aim results depend on one another, so each case changes
// only what its name says and keeps the scene's defaults for the rest.
TEST_F(TangibleUITest, PickFlagsFollowWhatLiesUnderTheCursor)
{
  SetPickServices();
  struct Case
  {
    const char* myName;
    void (*mySetUp)(PickScene&, int& aMode);
    bool myGroundFlag;
    // As the cases show, 0x02 is the ground, 0x04 a unit, 0x08 a command point, 0x10 a computed
    // aim point, 0x40 a building and 0x80 water. Between a unit and a building only the nearer one
    // gets its flag.
    int myFlags;
    // Checked apart from the flags because the two can differ. With the unit at 25 before the
    // building at 50, only the unit's flag is set, yet the building is still listed. A destroyed
    // building, or an own one the squads cannot enter, is not listed at all.
    int myHoverBuildings;
  };
  const Case locCases[] = {
    {"unit", [](PickScene& s, int&) { s.myUnit = 5; }, true, 0x04 | 0x02, 0},
    {"building nearer than the unit", [](PickScene& s, int&) { s.myUnit = 5; s.myBuildingFlag = true; }, true,
     0x40 | 0x02, 1},
    {"unit nearer than the building",
     [](PickScene& s, int&) { s.myUnit = 5; s.myBuildingFlag = true; s.myUnitDistanceSquared = 25.0f; }, true,
     0x04 | 0x02, 1},
    {"building without a unit", [](PickScene& s, int&) { s.myBuildingFlag = true; }, false, 0x40, 1},
    {"destroyed building", [](PickScene& s, int&) { s.myBuildingFlag = true; s.myBuildingHealth = 0.0f; }, true,
     0x02, 0},
    {"own building the squads cannot enter",
     [](PickScene& s, int&) { s.myUnit = 5; s.myBuildingFlag = true; s.myBuildingOwnTeamFlag = true; }, true,
     0x04 | 0x02, 0},
    {"own building under force attack",
     [](PickScene& s, int& aMode) {
       // An own building is passed over unless the selected squads can enter it. Force attack
       // lifts that, since it may aim at one's own side; the first special ability below does so
       // too.
       s.myBuildingFlag = s.myBuildingOwnTeamFlag = true;
       aMode = SYP_TangibleUI::MODE_FORCE_ATTACK;
     },
     true, 0x40 | 0x02, 1},
    {"own building under the first ability",
     [](PickScene& s, int& aMode) {
       s.myBuildingFlag = s.myBuildingOwnTeamFlag = true;
       aMode = SYP_TangibleUI::MODE_SPECIAL_ABILITY_1;
     },
     true, 0x40 | 0x02, 1},
    {"own building the squads can enter",
     [](PickScene& s, int&) { s.myBuildingFlag = s.myBuildingOwnTeamFlag = s.myCanEnterFlag = true; }, true,
     0x40 | 0x02, 1},
    {"command point", [](PickScene& s, int&) { s.myCommandPoint = 2; }, true, 0x08 | 0x02, 0},
    {"ground at the water level", [](PickScene& s, int&) { s.myTerrainHeight = 1.0f; }, true, 0x80 | 0x02, 0},
    {"ground just above the water", [](PickScene& s, int&) { s.myTerrainHeight = 1.01f; }, true, 0x02, 0},
    {"nothing, with a direct-fire weapon", [](PickScene& s, int&) { s.myWeaponFlag = true; }, false, 0x10, 0},
    {"ground, with a direct-fire weapon", [](PickScene& s, int&) { s.myWeaponFlag = true; }, true, 0x02, 0},
    {"command point, with a direct-fire weapon",
     [](PickScene& s, int&) { s.myWeaponFlag = true; s.myCommandPoint = 0; }, true, 0x10 | 0x08 | 0x02, 0},
    {"nothing", [](PickScene&, int&) {}, false, 0, 0},
  };
  // Set once for the whole table. Whether a weapon is there is then decided by each scene's
  // myWeaponFlag alone.
  myUI->SetDirectFireUnit(9);
  for (const Case& c : locCases)
  {
    ourScene = PickScene{};
    myOrderMode = SYP_TangibleUI::MODE_NONE;
    c.mySetUp(ourScene, myOrderMode);
    ourGroundHit = c.myGroundFlag;
    ourHit[0] = 30.0f;
    // Equal to the water level, yet cases on higher terrain expect no water flag: water is judged
    // by the terrain height at the point, not by the height of the hit.
    ourHit[1] = 1.0f;
    ourHit[2] = 40.0f;
    // The ability step ends its mode when the selection has no ability; the
    // pick is asked under the case's mode.
    const int locMode = myOrderMode;
    // Hover units gather over successive Picks, which the selection-box test makes use of. The
    // Update puts a frame between two cases, so that what one case listed is not counted in the
    // next.
    myUI->Update();
    myOrderMode = locMode;
    EXPECT_EQ(myUI->Pick(true, 6), c.myFlags) << c.myName;
    EXPECT_EQ(myUI->GetHoverBuildings().Count(), c.myHoverBuildings) << c.myName;
    if (c.myFlags & 0x08)
    {
      EXPECT_EQ(myUI->GetHoverCommandPoint(), ourScene.myCommandPoint) << c.myName;
      EXPECT_EQ(ourScene.myHoveredCommandPoint, ourScene.myCommandPoint) << c.myName;
    }
    // Expected only with a direct-fire weapon and either no ground or a command point under the
    // cursor. On plain ground the same weapon leaves just the ground flag.
    if (c.myFlags & 0x10)
    {
      // (10, 2, 20) + (0.6, 0, 0.8) * 50
      EXPECT_FLOAT_EQ(myUI->GetAimPoint()[0], 40.0f) << c.myName;
      EXPECT_FLOAT_EQ(myUI->GetAimPoint()[1], 2.0f) << c.myName;
      EXPECT_FLOAT_EQ(myUI->GetAimPoint()[2], 60.0f) << c.myName;
    }
  }
}

TEST_F(TangibleUITest, PickPassesItsArgumentsAndMarksBridgesAndPerimeterPoints)
{
  SetPickServices();
  ourGroundHit = true;
  ourScene = PickScene{};
  ourScene.myUnit = 12;
  ourScene.myPropFlag = true;
  ourScene.myPropKind = SYP_TangibleUI::PROP_KIND_BRIDGE;
  ourScene.myPerimeterPoint = 4;
  myUI->Update();
  myUI->Pick(true, 6);
  EXPECT_TRUE(ourScene.myIncludeAllFlag);
  EXPECT_EQ(ourScene.myFilter, 6);
  // Nothing selected: the unit container's select rule applies.
  EXPECT_TRUE(ourScene.mySelectRuleFlag);
  // The frame's own hover and the Pick after it both come upon unit 12, but the list holds it
  // once.
  ASSERT_EQ(myUI->GetHoverUnits().Count(), 1);
  EXPECT_EQ(myUI->GetHoverUnits()[0], 12);
  ASSERT_EQ(myUI->GetHoverProps().Count(), 1);
  EXPECT_EQ(ourScene.myHoveredBridge, 31);
  EXPECT_EQ(ourScene.myToldPerimeterPoint, 4);

  // Another prop kind is listed but not hovered as a bridge; with squads
  // selected the select rule is off.
  ourScene = PickScene{};
  ourScene.myPropFlag = true;
  ourScene.myPropKind = 3;
  ourSquads = true;
  myUI->Update();
  myUI->Pick(false, -1);
  EXPECT_FALSE(ourScene.mySelectRuleFlag);
  EXPECT_EQ(myUI->GetHoverProps().Count(), 1);
  EXPECT_EQ(ourScene.myHoveredBridge, -1);

  // The mega map's icons replace the ray.
  ourScene = PickScene{};
  ourScene.myIcon = 8;
  ourMegaMap = true;
  myUI->Update();
  EXPECT_EQ(myUI->Pick(false, -1) & 0x04, 0x04);
  // Counted over the Update and the Pick together: with the mega map open neither of them sends a
  // ray for units.
  EXPECT_EQ(ourScene.myRayPicks, 0);
  EXPECT_EQ(myUI->GetHoverUnits()[myUI->GetHoverUnits().Count() - 1], 8);
}

TEST_F(TangibleUITest, BuildingAttackPreviewFromTheArmedLeadersOrTheSelectedBuilding)
{
  using A = SYP_TangibleUI::BuildingAttacker;
  struct Case
  {
    const char* myName;
    // An attacker's fields are, in order, whether it is armed, whether its weapon may attack
    // buildings, its reach and its distance to the building. A reach equal to the distance, 40 and
    // 40, is still in range.
    std::vector<A> myAttackers;
    bool myBuildingFlag;
    // 1 means attack in range, 0 out of range, 3 that nobody armed is selected and 4 that no
    // weapon may attack buildings. A selected building without a weapon gives 4, where squads
    // without an armed leader give 3.
    int myPreview;
  };
  const Case locCases[] = {
    {"nothing selected", {}, false, 3},
    {"no leader armed", {{false, true, 90.0f, 10.0f}}, false, 3},
    {"in range", {{true, true, 50.0f, 40.0f}}, false, 1},
    {"reach exactly the distance", {{true, true, 40.0f, 40.0f}}, false, 1},
    {"out of range", {{true, true, 50.0f, 60.0f}}, false, 0},
    {"weapon may not attack buildings", {{true, false, 50.0f, 40.0f}}, false, 4},
    // One leader makes it possible; the last armed one decides the range.
    {"last armed leader out of range", {{true, true, 50.0f, 40.0f}, {true, false, 10.0f, 40.0f}}, false, 0},
    {"unarmed last leader is passed over", {{true, true, 50.0f, 40.0f}, {false, false, 0.0f, 90.0f}}, false, 1},
    {"selected building in range", {{true, true, 80.0f, 70.0f}}, true, 1},
    {"selected building without a weapon", {{false, false, 0.0f, 70.0f}}, true, 4},
  };
  for (const Case& c : locCases)
    EXPECT_EQ(SYP_TangibleUI::DecideBuildingAttackPreview(c.myAttackers.data(), (int)c.myAttackers.size(),
                                                          c.myBuildingFlag),
              c.myPreview)
      << c.myName;
}

namespace
{
  // The answer given for any unit id, so a test describes just one unit at a time. The picked id
  // itself comes from ourScene.
  SYP_TangibleUI::HoverUnit ourHoverUnit;
  float ourGroundBefore = -1.0f;  // squared distance; below 0: the segment meets no ground
  int ourPreview = 0;
  bool ourBallistic = false, ourCanAttack = false;
  int ourAttackTarget = -1;
  std::vector<std::u16string> ourTooltip;
  std::vector<SYP_TangibleUI::BuildingAttacker> ourAttackers;

  // Adds to the picking services what the hover rules ask about a unit or a building, and resets
  // the scene and the answers. The flags from SetUp, such as ourSquads and ourGroundHit, stay as
  // the test has set them.
  void SetHoverServices()
  {
    SetPickServices();
    ourScene = PickScene{};
    ourHoverUnit = SYP_TangibleUI::HoverUnit{};
    ourGroundBefore = -1.0f;
    ourPreview = 0;
    ourBallistic = ourCanAttack = false;
    ourAttackTarget = -1;
    ourTooltip.clear();
    ourAttackers.clear();
    SYP_TangibleUI::Services& s = SYP_TangibleUI::ourServices;
    s.myGetHoverUnit = [](int, SYP_TangibleUI::HoverUnit& anOut) {
      anOut = ourHoverUnit;
      return true;
    };
    s.myGetGroundBeforeUnit = [](int, float& aGround, float& aUnit) {
      aGround = ourGroundBefore;
      // A fixed squared distance for the unit. With the margin of 100 for hiding, ground below 300
      // hides it, which is why the cases use 299 and 300.
      aUnit = 400.0f;
      return ourGroundBefore >= 0.0f;
    };
    s.myShowTooltip = [](const KC_LocChar* const* someLines, int aCount) {
      // Keeps only the tooltip shown last. A frame without a tooltip does not call this and leaves
      // the old lines, so a test clears them before it expects none.
      ourTooltip.clear();
      for (int i = 0; i < aCount; ++i)
        ourTooltip.push_back(someLines[i]);
    };
    s.myGetAttackPreview = [](int) { return ourPreview; };
    s.myBallisticReaches = [](const float (&)[3]) { return ourBallistic; };
    s.myCanAttackUnit = [](int) { return ourCanAttack; };
    s.mySetAttackTarget = [](int aUnit) { ourAttackTarget = aUnit; };
    s.myGetHitChance = [](const float (&)[3], float) { return 0.5f; };
    s.myGetBuildingAttackers = [](uint32_t, SYP_TangibleUI::BuildingAttacker* anOut, int aMaximum, bool& aFlag) {
      // False says that the attackers are leaders of the selected squads; the test for selected
      // buildings installs its own version that answers true.
      aFlag = false;
      int n = 0;
      for (const auto& a : ourAttackers)
        if (n < aMaximum)
          anOut[n++] = a;
      return n;
    };
  }
}

TEST_F(TangibleUITest, HoverOverAUnitShowsTheCursorOfItsTargetRules)
{
  SetHoverServices();
  ourGroundHit = true;
  ourSquads = true;
  ourHit[0] = ourHit[2] = 150.0f;
  struct Case
  {
    const char* myName;
    void (*mySetUp)(SYP_TangibleUI::HoverUnit&);
    int myShape;
    // A unit can be an enemy target although the cursor refuses it: "cannot attack" and "never
    // attackable" both expect 1 here. Units that are invisible, not selectable or hidden by ground
    // are in neither list.
    int myEnemies;
    int myFriends;
  };
  const Case locCases[] = {
    {"not visible", [](SYP_TangibleUI::HoverUnit& u) { u.myVisibleFlag = false; }, SYP_Cursor::SHAPE_STANDARD, 0, 0},
    {"not selectable", [](SYP_TangibleUI::HoverUnit& u) { u.mySelectableFlag = false; }, SYP_Cursor::SHAPE_STANDARD,
     0, 0},
    // The ground 101 nearer (squared) than the unit hides it; exactly 100 does not.
    {"behind a hill", [](SYP_TangibleUI::HoverUnit&) { ourGroundBefore = 299.0f; }, SYP_Cursor::SHAPE_STANDARD, 0, 0},
    {"just short of hidden", [](SYP_TangibleUI::HoverUnit&) { ourGroundBefore = 300.0f; ourPreview = 1; },
     SYP_Cursor::SHAPE_ATTACK, 1, 0},
    {"icon drawn this frame",
     [](SYP_TangibleUI::HoverUnit& u) {
       // Ground directly at the camera would hide any unit, but a unit whose icon was drawn this
       // frame is exempt from the terrain test.
       ourGroundBefore = 0.0f;
       u.myIconDrawnFlag = true;
       ourPreview = 1;
     },
     SYP_Cursor::SHAPE_ATTACK, 1, 0},
    // In range without line of fire.
    {"in range, no line of fire", [](SYP_TangibleUI::HoverUnit&) { ourPreview = 2; }, SYP_Cursor::SHAPE_ATTACK_OOLOF,
     1, 0},
    {"in range of a ballistic weapon", [](SYP_TangibleUI::HoverUnit&) { ourPreview = 1; ourBallistic = true; },
     SYP_Cursor::SHAPE_SUPPORT_WEAPON, 1, 0},
    {"cannot attack", [](SYP_TangibleUI::HoverUnit&) { ourPreview = 3; }, SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, 1, 0},
    {"out of range", [](SYP_TangibleUI::HoverUnit&) { ourCanAttack = true; }, SYP_Cursor::SHAPE_ATTACK_OOR, 1, 0},
    {"never attackable", [](SYP_TangibleUI::HoverUnit&) {}, SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, 1, 0},
    // With squads selected an own unit that none of them can repair, load or
    // board shows the standard cursor.
    {"own team", [](SYP_TangibleUI::HoverUnit& u) { u.myLocalTeamFlag = true; }, SYP_Cursor::SHAPE_STANDARD, 0, 1},
  };
  for (const Case& c : locCases)
  {
    ourHoverUnit = SYP_TangibleUI::HoverUnit{};
    // The starting point is a visible enemy that can be targeted, because the local-team flag
    // stays off. Each case then takes away or adds one property, so the setup call has to come
    // after these lines.
    ourHoverUnit.myVisibleFlag = ourHoverUnit.mySelectableFlag = true;
    ourHoverUnit.myOwnedFlag = ourHoverUnit.myTargetableFlag = true;
    ourGroundBefore = -1.0f;
    // 0 is out of range, and only then does ourCanAttack decide between the out-of-range cursor
    // and the refusal. 1 is in range, 2 in range without line of fire, 3 no attack possible.
    ourPreview = 0;
    ourBallistic = ourCanAttack = false;
    ourAttackTarget = -1;
    c.mySetUp(ourHoverUnit);
    ourScene = PickScene{};
    ourScene.myUnit = 6;
    ourShapes.clear();
    myUI->Update();
    if (c.myShape >= 0)
    {
      ASSERT_FALSE(ourShapes.empty()) << c.myName;
      EXPECT_EQ(ourShapes.back(), c.myShape) << c.myName;
    }
    else
      EXPECT_TRUE(ourShapes.empty()) << c.myName;
    EXPECT_EQ(myUI->GetEnemyTargets().Count(), c.myEnemies) << c.myName;
    EXPECT_EQ(myUI->GetFriendlyTargets().Count(), c.myFriends) << c.myName;
    // The attack target is told whenever there is an enemy target, even under a refusing cursor.
    // For the other cases it must still be the -1 written before the frame.
    EXPECT_EQ(ourAttackTarget, c.myEnemies ? 6 : -1) << c.myName;
  }
}

TEST_F(TangibleUITest, HoverOverAUnitHighlightsInfantryAndShowsItsTooltip)
{
  SetHoverServices();
  ourGroundHit = true;
  ourHit[0] = ourHit[2] = 150.0f;
  ourScene.myUnit = 6;
  ourHoverUnit.myVisibleFlag = ourHoverUnit.mySelectableFlag = ourHoverUnit.myOwnedFlag = true;
  ourHoverUnit.myCombinedType = SYP_TangibleUI::COMBINED_TYPE_INFANTRY;
  ourHoverUnit.mySquad = 7;
  ourHoverUnit.myHealth = 30;
  ourHoverUnit.myMaxHealth = 100;
  ourHoverUnit.myOwnerName = u"Blue";
  ourHoverUnit.mySquadName = u"Rifles";
  myUI->Update();
  // The highlight takes the squad, 7, not the picked unit, 6. It is only for infantry: the next
  // frame changes the type to 4 and gets -1 back although the squad is the same.
  EXPECT_EQ(myUI->GetHighlightSquad(), 7);
  // Without texts in the data the health line is " current/maximum".
  EXPECT_EQ(ourTooltip, (std::vector<std::u16string>{u"Blue", u"Rifles", u" 30/100"}));

  ourHoverUnit.myInForestFlag = true;
  ourHoverUnit.myCombinedType = 4;
  myUI->Update();
  EXPECT_EQ(myUI->GetHighlightSquad(), -1);
  // The forest adds a fourth line to the three of owner, squad and health.
  EXPECT_EQ(ourTooltip.size(), 4u);

  // Special units have none; the mega map shows none.
  ourTooltip.clear();
  ourHoverUnit.mySpecialFlag = true;
  myUI->Update();
  EXPECT_TRUE(ourTooltip.empty());
  ourHoverUnit.mySpecialFlag = false;
  ourMegaMap = true;
  // With the mega map open units are found by their icons, so the unit has to be put there too.
  // Otherwise the empty tooltip would only prove that nothing was hovered.
  ourScene.myIcon = 6;
  myUI->Update();
  EXPECT_TRUE(ourTooltip.empty());
}

TEST_F(TangibleUITest, HoverOverAnEnemyBuildingShowsItsAttackPreview)
{
  SetHoverServices();
  ourSquads = true;
  ourGroundHit = true;
  ourHit[0] = ourHit[2] = 150.0f;
  struct Case
  {
    SYP_TangibleUI::BuildingAttacker myLeader;
    int myShape;
  };
  // The first leader reaches 50 at a distance of 40 and may attack, the second reaches only 30,
  // and the third has the reach but a weapon that may not attack buildings. These are the previews
  // 1, 0 and 4 seen through the cursor.
  const Case locCases[] = {
    {{true, true, 50.0f, 40.0f}, SYP_Cursor::SHAPE_ATTACK},
    {{true, true, 30.0f, 40.0f}, SYP_Cursor::SHAPE_ATTACK_OOR},
    {{true, false, 50.0f, 40.0f}, SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED},
  };
  for (const Case& c : locCases)
  {
    ourScene = PickScene{};
    ourScene.myBuildingFlag = true;
    ourAttackers = {c.myLeader};
    ourShapes.clear();
    myUI->Update();
    ASSERT_FALSE(ourShapes.empty());
    EXPECT_EQ(ourShapes.back(), c.myShape);
  }
}

TEST_F(TangibleUITest, InfantryNearAForestIsShownItsCoverPosition)
{
  const std::string locTypes = myDir.File("cover.velmtype");
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Zav\n{\nDECIMAL myCoverSystemForestRadius 0\n"
                                          "DECIMAL myCoverSystemForestDelay 0\n}\n"));
  const std::string locZek = SycoMakeZek(myDir.Path(), "cover", "INCLUDE " + locTypes + "\nZav myRoot\n{\n"
                                         "myCoverSystemForestRadius 10\nmyCoverSystemForestDelay 5\n}\n");
  std::unique_ptr<Zek> locDocument(Zek::Create(locZek.c_str(), false));
  ASSERT_NE(locDocument, nullptr);
  // The radius of 10 and the delay of 5 have to be read in before the first frame, since the steps
  // below are measured against them.
  myUI->ReadData(locDocument->GetMember("myRoot", 0));

  SetHoverServices();
  // Static because the lambdas below use them without capturing. The counter is set to 0
  // separately, as the initialiser runs only the first time the test does.
  static float locForest = 0.0f;
  static int locPreviews = 0;
  locPreviews = 0;
  SYP_TangibleUI::ourServices.myAreAllSelectedInfantry = []() { return true; };
  SYP_TangibleUI::ourServices.myGetForestDistance = [](const float (&)[3]) { return locForest; };
  SYP_TangibleUI::ourServices.myPreviewCoverMove = [](const float (&)[3], float, float) { ++locPreviews; };
  ourSquads = true;
  ourGroundHit = true;
  ourHit[0] = ourHit[2] = 150.0f;
  // Off: it comes on below the radius, and stays on until radius + delay.
  const struct
  {
    float myDistance;
    bool myOnFlag;
  } locSteps[] = {{12.0f, false}, {9.9f, true}, {14.9f, true}, {15.0f, false}, {12.0f, false}};
  // The steps have to run in this order on one UI, because the result depends on the state before.
  // 12 is off at the start; 9.9 is below 10 and switches on; 14.9 is held; 15 reaches 10 + 5 and
  // switches off; 12 then stays off although the held state would have covered it.
  for (const auto& st : locSteps)
  {
    locForest = st.myDistance;
    ourShapes.clear();
    myUI->Update();
    EXPECT_EQ(myUI->IsCoverTargetOn(), st.myOnFlag) << st.myDistance;
    ASSERT_FALSE(ourShapes.empty());
    EXPECT_EQ(ourShapes.back() == SYP_Cursor::SHAPE_COVER_POSITION, st.myOnFlag) << st.myDistance;
  }
  // One preview for each of the two frames with the cover target on, 9.9 and 14.9, and none for
  // the others.
  EXPECT_EQ(locPreviews, 2);

  // A ground target the selection cannot reach is refused inside the area, without the feedback.
  SYP_TangibleUI::ourServices.myGetForestDistance = nullptr;
  SYP_TangibleUI::ourServices.mySelectionReaches = [](const float (&)[3]) { return false; };
  myUI->Update();
  EXPECT_EQ(ourShapes.back(), SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED);
  // The border feedback is kept for points outside the playable area. (150, 150) lies inside, so
  // showing the border would explain nothing.
  EXPECT_FALSE(myUI->IsPlayfieldFeedbackActive());
}

TEST_F(TangibleUITest, AMapPointTakesTheUnitThereOrTheGroundAtTheTerrainHeight)
{
  SetHoverServices();
  static int locUnitThere = -1;
  SYP_TangibleUI::ourServices.myGetUnitAtPoint = [](float, float) { return locUnitThere; };
  // The two factors differ so that exchanged axes would show: (100, 50) gives 10 + 0.5 = 10.5, but
  // (50, 100) would give 6.
  SYP_TangibleUI::ourServices.myGetTerrainHeight = [](float anX, float aZ) { return anX * 0.1f + aZ * 0.01f; };
  ourSquads = true;
  // Ground: the target at the terrain height, no cursor (a map point is quiet).
  ourShapes.clear();
  myUI->HandleMapPoint(100.0f, 50.0f);
  EXPECT_FLOAT_EQ(myUI->GetGroundTarget()[0], 100.0f);
  EXPECT_FLOAT_EQ(myUI->GetGroundTarget()[1], 10.5f);
  EXPECT_FLOAT_EQ(myUI->GetGroundTarget()[2], 50.0f);
  EXPECT_EQ(myUI->GetHoverUnits().Count(), 0);
  EXPECT_TRUE(ourShapes.empty());
  // A unit there: it is the hover unit and an enemy target, still without a cursor or tooltip.
  locUnitThere = 3;
  // The flags of an enemy that can be targeted. With the preview of 1 this unit would get the
  // attack cursor under the mouse, so the empty lists below show that the map point itself keeps
  // quiet.
  ourHoverUnit.myVisibleFlag = ourHoverUnit.mySelectableFlag = true;
  ourHoverUnit.myOwnedFlag = ourHoverUnit.myTargetableFlag = true;
  ourPreview = 1;
  myUI->HandleMapPoint(100.0f, 50.0f);
  ASSERT_EQ(myUI->GetHoverUnits().Count(), 1);
  EXPECT_EQ(myUI->GetHoverUnits()[0], 3);
  EXPECT_EQ(myUI->GetEnemyTargets().Count(), 1);
  EXPECT_TRUE(ourShapes.empty());
  EXPECT_TRUE(ourTooltip.empty());
}

namespace
{
  // What the own-unit rules asked of the player's world, in order.
  std::vector<std::string> ourOwnCalls;
  // One entry for each of the two squads that myGetSelectedSquadCount reports; the squad index is
  // used as it comes.
  int ourActions[2] = {0, 0};
  bool ourLoadTaken = false, ourLoadedContainer = false, ourOnlySquad = false;
  // Far away by default, so the unit counts as nearer than the building unless a case brings the
  // building closer.
  float ourBuildingDistance2 = 1000.0f;

  // Installs a second set of services, kept apart from ourServices. TearDown resets only
  // ourServices, so a test that calls this assigns an empty OwnTargetServices at its end.
  void SetOwnTargetServices()
  {
    ourOwnCalls.clear();
    ourActions[0] = ourActions[1] = 0;
    ourLoadTaken = ourLoadedContainer = ourOnlySquad = false;
    ourBuildingDistance2 = 1000.0f;
    SYP_TangibleUI::OwnTargetServices& o = SYP_TangibleUI::ourOwnTargetServices;
    o = SYP_TangibleUI::OwnTargetServices{};
    o.myGetSelectedSquadCount = []() { return 2; };
    o.mySquadActionOn = [](int aSquad, int) { return ourActions[aSquad]; };
    o.myRepair = [](const uint16_t* someUnits, int aCount, bool aQueue) {
      // Reads the first unit without looking at the count, so the service has to be called with at
      // least one.
      ourOwnCalls.push_back("repair " + std::to_string(aCount) + " " + std::to_string(someUnits[0]) +
                            (aQueue ? " queued" : ""));
    };
    o.myLoadIntoContainer = [](int aUnit) {
      ourOwnCalls.push_back("load " + std::to_string(aUnit));
      return ourLoadTaken;
    };
    o.myOfferToContainers = [](int aUnit) { ourOwnCalls.push_back("offer " + std::to_string(aUnit)); };
    o.myBoard = [](int aSquad, int aUnit) {
      ourOwnCalls.push_back("board " + std::to_string(aSquad) + " " + std::to_string(aUnit));
    };
    o.myBuildingDistanceSquared = [](uint32_t, const float (&)[3]) { return ourBuildingDistance2; };
    o.myIsOwnLoadedContainer = [](int) { return ourLoadedContainer; };
    o.myUnloadContainer = [](int aUnit, bool) { ourOwnCalls.push_back("unload " + std::to_string(aUnit)); };
    o.myIsInOnlySelectedSquad = [](int) { return ourOnlySquad; };
    o.myFocusCameraOn = [](int aUnit) { ourOwnCalls.push_back("focus " + std::to_string(aUnit)); };
    o.myMoveCameraTo = [](int aUnit, float aTime) {
      ourOwnCalls.push_back("camera " + std::to_string(aUnit) + " " + std::to_string(aTime));
    };
    o.myGetExitPoint = [](const SYP_Building*, float (&anOut)[3]) {
      anOut[0] = 10.0f;
      anOut[1] = 1.0f;
      anOut[2] = 20.0f;
      return true;
    };
    o.myGetExitSquads = [](const SYP_Building*, int* anOut, int) {
      // Two squads are written whatever room is passed, so the caller's array needs space for two.
      // Their order is the order in which they are let out.
      anOut[0] = 3;
      anOut[1] = 8;
      return 2;
    };
    o.mySelectSquadAlone = [](int aSquad) { ourOwnCalls.push_back("select " + std::to_string(aSquad)); };
  }
}

TEST_F(TangibleUITest, OwnUnitsUnderTheCursorAreRepairedLoadedBoardedOrSelected)
{
  SetHoverServices();
  SetOwnTargetServices();
  ourGroundHit = true;
  ourHit[0] = ourHit[2] = 150.0f;
  ourScene.myUnit = 6;
  // A building behind the unit is under the cursor too.
  ourScene.myBuildingFlag = true;
  ourScene.myUnitDistanceSquared = 25.0f;
  // RunOwnUnitTarget is called directly below with flags made up by hand; the unit and the
  // building it works on come from the hover lists that this Pick fills.
  myUI->Pick(true, -1);
  ASSERT_EQ(myUI->GetHoverBuildings().Count(), 1);
  ourHoverUnit.myVisibleFlag = ourHoverUnit.mySelectableFlag = true;
  ourHoverUnit.myOwnedFlag = ourHoverUnit.myTargetableFlag = ourHoverUnit.myLocalTeamFlag = true;
  // The unit 1 away from the cursor's ground point (1 squared).
  ourHoverUnit.myPosition[0] = 151.0f;
  ourHoverUnit.myPosition[2] = 150.0f;
  ourSquads = true;
  using UI = SYP_TangibleUI;

  // Squads selected: the first squad able to act decides; a press orders.
  struct Case
  {
    const char* myName;
    int myFirst, mySecond;
    bool myPress;
    int myPickFlags;
    // Matters only when a building was picked too. The unit is at squared distance 1 from the
    // cursor's point: against 2.0 it is nearer and is boarded, against 0.5 the building is. The
    // second case still shows the enter cursor and returns true but boards nobody.
    float myBuildingDistance2;
    int myShape;
    bool myResult;
    std::vector<std::string> myCalls;
  };
  const Case locCases[] = {
    {"none can", 0, 0, true, UI::PICK_UNIT, 1000.0f, SYP_Cursor::SHAPE_STANDARD, false, {}},
    {"the second repairs", 0, UI::TARGET_REPAIR, true, UI::PICK_UNIT, 1000.0f, SYP_Cursor::SHAPE_REPAIR, true,
     {"repair 1 6"}},
    {"repair shown only", UI::TARGET_REPAIR, 0, false, UI::PICK_UNIT, 1000.0f, SYP_Cursor::SHAPE_REPAIR, true, {}},
    // No container took the own unit: the others with room are offered it.
    {"load before repair", UI::TARGET_LOAD, UI::TARGET_REPAIR, true, UI::PICK_UNIT, 1000.0f, SYP_Cursor::SHAPE_ENTER,
     true, {"load 6", "offer 6"}},
    {"board", UI::TARGET_BOARD, 0, true, UI::PICK_UNIT, 1000.0f, SYP_Cursor::SHAPE_ENTER, true, {"board 0 6"}},
    // A building picked too: the unit must lie nearer to the cursor's point.
    {"board, the unit nearer", 0, UI::TARGET_BOARD, true, UI::PICK_UNIT | UI::PICK_BUILDING, 2.0f,
     SYP_Cursor::SHAPE_ENTER, true, {"board 1 6"}},
    {"board, the building nearer", UI::TARGET_BOARD, 0, true, UI::PICK_UNIT | UI::PICK_BUILDING, 0.5f,
     SYP_Cursor::SHAPE_ENTER, true, {}},
  };
  for (const Case& c : locCases)
  {
    // Also empties ourOwnCalls and both actions, so it has to come before the case's values are
    // written.
    SetOwnTargetServices();
    ourActions[0] = c.myFirst;
    ourActions[1] = c.mySecond;
    ourBuildingDistance2 = c.myBuildingDistance2;
    ourShapes.clear();
    EXPECT_EQ(myUI->RunOwnUnitTarget(c.myPickFlags, c.myPress), c.myResult) << c.myName;
    ASSERT_FALSE(ourShapes.empty()) << c.myName;
    EXPECT_EQ(ourShapes.back(), c.myShape) << c.myName;
    EXPECT_EQ(ourOwnCalls, c.myCalls) << c.myName;
  }

  // The unit of the only selected squad: a press walks there (spread 1).
  SetOwnTargetServices();
  ourOnlySquad = true;
  EXPECT_TRUE(myUI->RunOwnUnitTarget(UI::PICK_UNIT, true));
  EXPECT_TRUE(myUI->IsMoveDragRunning());
  EXPECT_EQ(myUI->GetOrderSpreadFactor(), 1.0f);
  // Ends the drag that the press started, so the calls that follow begin without one.
  myUI->CancelDrag();

  // Nothing selected: an own loaded container is unloaded on a press.
  ourSquads = false;
  SetOwnTargetServices();
  ourLoadedContainer = true;
  ourShapes.clear();
  // Without a press the cursor already announces the unloading and the result is true, but no
  // order goes out. The press below is what adds the call.
  EXPECT_TRUE(myUI->RunOwnUnitTarget(UI::PICK_UNIT, false));
  EXPECT_EQ(ourShapes.back(), SYP_Cursor::SHAPE_ENTER);
  EXPECT_TRUE(ourOwnCalls.empty());
  EXPECT_TRUE(myUI->RunOwnUnitTarget(UI::PICK_UNIT, true));
  EXPECT_EQ(ourOwnCalls, std::vector<std::string>{"unload 6"});

  // Another unit may be selected; a special one takes the camera over 1.5 s
  // on a press and points it at the unit on a second within 0.5 s.
  SetOwnTargetServices();
  ourHoverUnit.mySpecialFlag = true;
  const double locSavedTime = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 40.0;
  ourShapes.clear();
  EXPECT_TRUE(myUI->RunOwnUnitTarget(UI::PICK_UNIT, false));
  EXPECT_EQ(ourShapes.back(), SYP_Cursor::SHAPE_POSSIBLE_TO_SELECT);
  EXPECT_TRUE(ourOwnCalls.empty());
  // Presses at 40.0, 40.3 and 41.0. The second comes 0.3 s after the first and focuses; the third
  // is 0.7 s after the second, outside the 0.5 s, and counts as a first press again with its
  // camera move of 1.5 s.
  myUI->RunOwnUnitTarget(UI::PICK_UNIT, true);
  KI_Time::ourCurrentTime = 40.3;
  myUI->RunOwnUnitTarget(UI::PICK_UNIT, true);
  KI_Time::ourCurrentTime = 41.0;
  myUI->RunOwnUnitTarget(UI::PICK_UNIT, true);
  KI_Time::ourCurrentTime = locSavedTime;
  EXPECT_EQ(ourOwnCalls, (std::vector<std::string>{"camera 6 1.500000", "focus 6", "camera 6 1.500000"}));
  // TearDown leaves this set alone, so it is emptied here before the next test.
  SYP_TangibleUI::ourOwnTargetServices = SYP_TangibleUI::OwnTargetServices{};
}

TEST_F(TangibleUITest, ALoneBuildingUnderTheCursorLetsItsSquadsOut)
{
  SetHoverServices();
  SetOwnTargetServices();
  alignas(16) static char locBuilding[64];
  static SYP_Building* ourBuilding = reinterpret_cast<SYP_Building*>(locBuilding);
  // 77 is the id that the picking service gives for a building, which links the hover list to this
  // pointer. Other ids find nothing.
  SYP_TangibleUI::ourServices.myFindBuilding = [](uint32_t anId) { return anId == 77 ? ourBuilding : nullptr; };
  int locClears = 0;
  static int* ourClears = &locClears;
  SYP_TangibleUI::ourServices.myClearUnitSelection = []() { ++*ourClears; };
  ourGroundHit = true;
  ourHit[0] = ourHit[2] = 150.0f;
  ourScene.myBuildingFlag = true;
  ourScene.myUnit = 6;
  // The unit lies before the building, so the pick returns the unit's flag while the building is
  // only listed. The squads are let out through that list entry.
  ourScene.myUnitDistanceSquared = 25.0f;
  ASSERT_EQ(myUI->Pick(true, -1) & SYP_TangibleUI::PICK_UNIT, SYP_TangibleUI::PICK_UNIT);
  ASSERT_EQ(myUI->GetHoverBuildings().Count(), 1);
  ourHoverUnit.myVisibleFlag = ourHoverUnit.mySelectableFlag = true;

  // Without a press nothing goes out.
  myUI->RunOwnUnitTarget(SYP_TangibleUI::PICK_UNIT, false);
  EXPECT_TRUE(ourOwnCalls.empty());
  // A press: each squad alone is given the exit point as its target and
  // deselected again (no selection stands behind this test: no order is sent).
  ourShapes.clear();
  myUI->RunOwnUnitTarget(SYP_TangibleUI::PICK_UNIT, true);
  EXPECT_EQ(ourOwnCalls, (std::vector<std::string>{"select 3", "select 8"}));
  // One clearing per squad, 3 and 8, so neither is still selected when the next is given its
  // target or when the press is over.
  EXPECT_EQ(locClears, 2);
  EXPECT_EQ(myUI->GetGroundTarget()[0], 10.0f);
  EXPECT_EQ(myUI->GetGroundTarget()[2], 20.0f);
  // The start of the drag is the exit point as well, here its height of 1. Start and target
  // coincide, and no move drag is left running.
  EXPECT_EQ(myUI->GetDragStart()[1], 1.0f);
  EXPECT_FALSE(myUI->IsMoveDragRunning());
  // The mega map open: nothing.
  ourOwnCalls.clear();
  ourMegaMap = true;
  EXPECT_FALSE(myUI->HandleBuildingTarget(ourBuilding));
  EXPECT_TRUE(ourOwnCalls.empty());
  SYP_TangibleUI::ourOwnTargetServices = SYP_TangibleUI::OwnTargetServices{};
}

namespace
{
  bool ourFirstBuildingOwn = true;
  int ourBuildingsPreview = 3;
  SYP_TangibleUI::EnterBuilding ourTargetBuilding;

  // Builds on SetOwnTargetServices, which replaces the whole set, so its call has to come first.
  // ourTargetBuilding is not reset here; the building cases fill it themselves.
  void SetSelectedBuildingServices()
  {
    SetOwnTargetServices();
    ourFirstBuildingOwn = true;
    ourBuildingsPreview = 3;
    SYP_TangibleUI::OwnTargetServices& o = SYP_TangibleUI::ourOwnTargetServices;
    o.myIsFirstSelectedBuildingOwn = []() { return ourFirstBuildingOwn; };
    o.myGetBuildingsAttackPreview = [](int) { return ourBuildingsPreview; };
    o.myBuildingsAttackUnits = [](const uint16_t* someUnits, int aCount) {
      ourOwnCalls.push_back("buildings attack " + std::to_string(aCount) + " " + std::to_string(someUnits[0]));
    };
    o.myBuildingsAttackBuilding = [](uint32_t anId) {
      ourOwnCalls.push_back("buildings attack building " + std::to_string(anId));
    };
    SYP_TangibleUI::ourServices.myGetEnterBuilding = [](uint32_t, SYP_TangibleUI::EnterBuilding& anOut) {
      anOut = ourTargetBuilding;
      return true;
    };
  }
}

TEST_F(TangibleUITest, SelectedBuildingsAttackEnemiesAndLookAtTheirOwnTeam)
{
  SetHoverServices();
  using UI = SYP_TangibleUI;
  SYP_TangibleUI::HoverUnit u;
  u.myVisibleFlag = u.mySelectableFlag = u.myOwnedFlag = u.myTargetableFlag = true;
  // Makes looking observable: a press on a special unit moves the camera and leaves a line in
  // ourOwnCalls, where an ordinary unit would be harder to tell from no reaction.
  u.mySpecialFlag = true;
  ourHoverUnit = u;
  struct Case
  {
    const char* myName;
    bool myFirstOwn, myUnitOwned, myUnitLocalTeam;
    // Read differently than for squads: 2, in range without line of fire, still shows the plain
    // attack cursor. 0 is out of range but sends the attack order all the same, and only 3 holds
    // the order back.
    int myPreview;
    int myShape; // -1: none
    int myEnemies;
    std::vector<std::string> myCalls;
  };
  const Case locCases[] = {
    // A building of another player only looks: the special unit takes the camera.
    {"not the own building", false, true, false, 1, -1, 0, {"camera 6 1.500000"}},
    {"own team unit", true, true, true, 1, -1, 0, {"camera 6 1.500000"}},
    {"unowned unit", true, false, false, 1, -1, 0, {}},
    {"in range", true, true, false, 1, SYP_Cursor::SHAPE_ATTACK, 1, {"buildings attack 1 6"}},
    {"in range without line of fire", true, true, false, 2, SYP_Cursor::SHAPE_ATTACK, 1, {"buildings attack 1 6"}},
    {"out of range", true, true, false, 0, SYP_Cursor::SHAPE_ATTACK_OOR, 1, {"buildings attack 1 6"}},
    {"no weapon can", true, true, false, 3, SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, 1, {}},
  };
  for (const Case& c : locCases)
  {
    SetSelectedBuildingServices();
    ourFirstBuildingOwn = c.myFirstOwn;
    ourBuildingsPreview = c.myPreview;
    SYP_TangibleUI::HoverUnit v = u;
    v.myOwnedFlag = c.myUnitOwned;
    v.myLocalTeamFlag = c.myUnitLocalTeam;
    ourHoverUnit = v;
    ourShapes.clear();
    // A new UI for each case, since enemy targets and the click window belong to it. The first two
    // cases both press on unit 6 without the clock being moved; in one UI the second press could
    // count as a double click and focus in place of moving the camera.
    myUI.reset(SYP_TangibleUI::Create(nullptr, nullptr, nullptr, nullptr, &myNode, &myOrderMode, &myQueue, nullptr,
                                      nullptr, SYP_TangibleUI::Settings{}));
    myUI->RunSelectedBuildingsOnUnit(v, 6, true);
    if (c.myShape >= 0)
    {
      ASSERT_FALSE(ourShapes.empty()) << c.myName;
      EXPECT_EQ(ourShapes.back(), c.myShape) << c.myName;
    }
    else
      EXPECT_TRUE(ourShapes.empty()) << c.myName;
    EXPECT_EQ(myUI->GetEnemyTargets().Count(), c.myEnemies) << c.myName;
    EXPECT_EQ(ourOwnCalls, c.myCalls) << c.myName;
  }

  // A building under the cursor: one of the own team or without an owner
  // shows the standard cursor; a hostile one the selected building's preview.
  struct BuildingCase
  {
    const char* myName;
    bool myOwned, myLocalTeam;
    // Within reach for the first three cases, 80 against 70, so the standard cursor of the own and
    // the unowned building comes from the ownership and not from the range.
    SYP_TangibleUI::BuildingAttacker myAttacker;
    int myShape;
    std::vector<std::string> myCalls;
  };
  const BuildingCase locBuildings[] = {
    {"own team", true, true, {true, true, 80.0f, 70.0f}, SYP_Cursor::SHAPE_STANDARD, {}},
    {"unowned", false, false, {true, true, 80.0f, 70.0f}, SYP_Cursor::SHAPE_STANDARD, {}},
    {"hostile in range", true, false, {true, true, 80.0f, 70.0f}, SYP_Cursor::SHAPE_ATTACK,
     {"buildings attack building 77"}},
    {"hostile, no weapon", true, false, {false, false, 0.0f, 70.0f}, SYP_Cursor::SHAPE_MOVE_NOT_ALLOWED, {}},
  };
  for (const BuildingCase& c : locBuildings)
  {
    SetSelectedBuildingServices();
    ourTargetBuilding = UI::EnterBuilding{};
    ourTargetBuilding.myOwnedFlag = c.myOwned;
    ourTargetBuilding.myHasTeamFlag = c.myOwned;
    ourTargetBuilding.myLocalTeamFlag = c.myLocalTeam;
    ourAttackers = {c.myAttacker};
    SYP_TangibleUI::ourServices.myGetBuildingAttackers = [](uint32_t, UI::BuildingAttacker* anOut, int,
                                                            bool& aFlag) {
      // True says that the one attacker is the selected building itself, which is why the unarmed
      // case ends as a refusal.
      aFlag = true;
      anOut[0] = ourAttackers[0];
      return 1;
    };
    ourShapes.clear();
    myUI->RunSelectedBuildingsOnBuilding(77, true);
    ASSERT_FALSE(ourShapes.empty()) << c.myName;
    EXPECT_EQ(ourShapes.back(), c.myShape) << c.myName;
    EXPECT_EQ(ourOwnCalls, c.myCalls) << c.myName;
  }
  SYP_TangibleUI::ourOwnTargetServices = SYP_TangibleUI::OwnTargetServices{};
}

// The selection box's colour: units 1 own, 2 an enemy, 3 allied, 4 an enemy
// that is not visible; the colours are the visual-configuration fixture's.
#include "syp_clientlayer.h"
#include "zavp_visualconfig.h"
#include "zavp_visualfixture.h"

namespace
{
  // The units a case puts into the box. The pick service hands them out one per call and answers
  // -1 once they are used up.
  std::vector<int> ourBoxUnits;
  size_t ourNextBoxUnit = 0;
}

TEST_F(TangibleUITest, TheSelectionBoxTakesTheColourOfTheFirstOwnOrEnemyUnitItHolds)
{
  // The visual configuration is shared by the process. It is copied here and put back as soon as
  // the three colours are compared; the scans that follow deal in kinds of box, not in colours.
  const ZAVP_VisualConfig locSavedConfig = SYP_ClientLayer::GetVisualConfig();
  const std::string locConfigFile = zavptest::MakeVisualConfig(myDir.Path(), "visualconfig");
  ASSERT_FALSE(locConfigFile.empty());
  SYP_ClientLayer::GetVisualConfig().SetOverrideFile(locConfigFile.c_str());
  ASSERT_TRUE(SYP_ClientLayer::GetVisualConfig().Reload());
  auto Highlight = [](int aSet) {
    // The fixture's colour has its top byte cut off before the comparison, because the box colours
    // carry no alpha.
    return zavptest::FixtureColor(zavptest::SetColorNumber(aSet, 2)) & 0x00FFFFFFu;
  };
  EXPECT_EQ(Highlight(zavptest::SET_SELF), SYP_TangibleUI::GetBoxColour(SYP_TangibleUI::BOX_OWN));
  EXPECT_EQ(Highlight(zavptest::SET_ENEMY), SYP_TangibleUI::GetBoxColour(SYP_TangibleUI::BOX_ENEMY));
  EXPECT_EQ(Highlight(zavptest::SET_NEUTRAL), SYP_TangibleUI::GetBoxColour(SYP_TangibleUI::BOX_NEUTRAL));
  SYP_ClientLayer::GetVisualConfig() = locSavedConfig;

  SYP_TangibleUI::Services& s = SYP_TangibleUI::ourServices;
  s.myPickUnit = [](float, float, bool, int, bool) {
    return ourNextBoxUnit < ourBoxUnits.size() ? ourBoxUnits[ourNextBoxUnit++] : -1;
  };
  s.myGetHoverUnit = [](int aUnit, SYP_TangibleUI::HoverUnit& u) {
    u.myVisibleFlag = aUnit != 4;
    u.mySelectableFlag = true;
    u.myOwnedFlag = aUnit == 1;
    u.myLocalTeamFlag = aUnit == 1 || aUnit == 3;
    return true;
  };
  // An allied unit only suggests the own colour, and the scan goes on: {3, 4} stays own because 4
  // is not visible, while {3, 4, 2} becomes enemy at unit 2. An own or a visible enemy unit
  // settles it, so {1, 2} and {2, 1} differ by their order alone.
  struct Case
  {
    std::vector<int> myUnits;
    SYP_TangibleUI::BoxScan myScan;
  } locCases[] = {
    {{}, SYP_TangibleUI::BOX_NEUTRAL},
    {{3}, SYP_TangibleUI::BOX_OWN},
    {{3, 4}, SYP_TangibleUI::BOX_OWN},
    {{3, 4, 2}, SYP_TangibleUI::BOX_ENEMY},
    {{1, 2}, SYP_TangibleUI::BOX_OWN},
    {{2, 1}, SYP_TangibleUI::BOX_ENEMY},
    {{4}, SYP_TangibleUI::BOX_NEUTRAL},
  };
  for (const Case& c : locCases)
  {
    // A fresh tangible UI: its hover list holds the case's units.
    myUI.reset(SYP_TangibleUI::Create(nullptr, nullptr, nullptr, nullptr, &myNode, &myOrderMode, &myQueue, nullptr,
                                      nullptr, SYP_TangibleUI::Settings{}));
    ASSERT_NE(myUI, nullptr);
    ourBoxUnits = c.myUnits;
    ourNextBoxUnit = 0;
    // One Pick for each unit and no Update in between, so the hover list grows to the whole case.
    // The count is asserted before the scan relies on it.
    for (size_t i = 0; i < c.myUnits.size(); ++i)
      myUI->Pick(true, -1);
    ASSERT_EQ(size_t(myUI->GetHoverUnits().Count()), c.myUnits.size());
    EXPECT_EQ(c.myScan, myUI->ScanBoxUnits()) << c.myUnits.size();
  }
}

namespace
{
  // The tangible UI made in the 3D layer's test world, where its two markers
  // are models of the world's folder.
  class TangibleUIMarkerTest : public syptest::World3dTest
  {
  protected:
    void TearDown() override
    {
      // The services go before the world is torn down, so none of a test's lambdas is left
      // installed while the base class cleans up.
      SYP_TangibleUI::ourServices = SYP_TangibleUI::Services{};
      syptest::World3dTest::TearDown();
    }
    // Returns a UI that the caller owns, or null when the set-up fails. The settings hold pointers
    // into the two strings passed in, which are valid only for the duration of the call.
    SYP_TangibleUI* Make(const std::string& aGroupFile, const std::string& aBuildingFile)
    {
      SYP_TangibleUI::Settings locSettings;
      locSettings.myGroupSelectMarkerFile = aGroupFile.c_str();
      locSettings.myBuildingSelectionModelFile = aBuildingFile.c_str();
      locSettings.myGroupSelectRadius = 30.0f;
      locSettings.myGroupSelectHeight = 2.0f;
      locSettings.myGroupSelectFadeoutTime = 1.5f;
      return SYP_TangibleUI::Create(nullptr, nullptr, nullptr, nullptr, &myNode, &myOrderMode, &myQueue, nullptr,
                                    nullptr, locSettings);
    }
    Zek myNode;
    int myOrderMode = SYP_TangibleUI::MODE_NONE;
    bool myQueue = false;
  };
}

TEST_F(TangibleUIMarkerTest, AMissingOrUnloadableMarkerFileFailsTheSetUpAndLeavesNothingInTheWorld)
{
  const std::string locModel = Model("unit.krb");
  // A name that is set but leads to no file. This takes the failure past the check for an empty
  // name, to the loading itself.
  const std::string locMissing = Model("missing.krb");
  struct Case
  {
    std::string myGroup, myBuilding;
    const char* myError;  // the designers' message, or null
  } locCases[] = {
    {"", locModel, "DESIGNTEAM: No filename set for group select marker model, can't load"},
    {locModel, "", "DESIGNTEAM: No filename set for building select marker model, can't load"},
    {locMissing, locModel, nullptr},
    {locModel, locMissing, nullptr},
  };
  // The markers are entries of the world's list, so its length before and after tells whether a
  // failed set-up has left one behind.
  const int locBefore = myWorld->myProjectiles.Count();
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myGroup + " / " + c.myBuilding);
    // Made anew for each case, so the expected single message cannot be one of an earlier case.
    // Where the case has no message, nothing is claimed about errors.
    ZavDebugCapture locCapture;
    std::unique_ptr<SYP_TangibleUI> locUI(Make(c.myGroup, c.myBuilding));
    EXPECT_EQ(locUI, nullptr);
    EXPECT_EQ(SYP_TangibleUI::GetInstance(), nullptr);
    if (c.myError) {
      EXPECT_EQ(locCapture.CountErrors(c.myError), 1);
    }
    // Most telling for the last case: the group marker's file is good and only the building
    // marker's fails, so whatever was already put into the world has to be taken out again.
    EXPECT_EQ(myWorld->myProjectiles.Count(), locBefore);
  }
}

TEST_F(TangibleUIMarkerTest, TheGroupMarkerShowsAtTheUnitsAndTheBuildingMarkerHidesWithoutAnEnterBuilding)
{
  const int locBefore = myWorld->myProjectiles.Count();
  std::unique_ptr<SYP_TangibleUI> locUI(Make(Model("unit.krb"), Model("unit.krb")));
  ASSERT_NE(locUI, nullptr);
  // One group marker and four building-marker pieces, the group marker hidden.
  EXPECT_EQ(myWorld->myProjectiles.Count(), locBefore + 5);
  SY3D_Rep* locGroup = locUI->GetGroupSelectMarker();
  ASSERT_NE(locGroup, nullptr);
  EXPECT_GE(myWorld->myProjectiles.Find(locGroup), 0);
  EXPECT_FALSE(locGroup->IsShown());
  SYP_BuildingSelectMarker* locBuilding = locUI->GetBuildingSelectMarker();
  ASSERT_NE(locBuilding, nullptr);
  // Checked right after the set-up so that the later check means something: the pieces start out
  // shown, and only the drawn frame hides them.
  for (int i = 0; i < SYP_BuildingSelectMarker::NUM_REPS; ++i)
    EXPECT_TRUE(locBuilding->GetRep(i)->IsShown()) << i;

  SYP_TangibleUI::Services& s = SYP_TangibleUI::ourServices;
  s.myGetTerrainHeight = [](float anX, float aZ) { return anX * 0.01f + aZ * 0.1f; };
  s.myGetHoverUnit = [](int, SYP_TangibleUI::HoverUnit& anOut) {
    anOut.myPosition[0] = 20.0f;
    // Far from the terrain's height on purpose. The marker is expected at 6.2, so the unit's own
    // height plays no part in placing it.
    anOut.myPosition[1] = 99.0f;
    anOut.myPosition[2] = 40.0f;
    anOut.mySpecialFlag = false;
    return true;
  };
  locUI->SelectSameTypeAround(6);
  // At the unit's x and z, the terrain there (0.2 + 4) plus the height 2, shown.
  EXPECT_TRUE(locGroup->IsShown());
  EXPECT_NEAR(locGroup->GetPosition().x, 20.0f, 1e-4f);
  EXPECT_NEAR(locGroup->GetPosition().y, 6.2f, 1e-4f);
  EXPECT_NEAR(locGroup->GetPosition().z, 40.0f, 1e-4f);

  // No enter building: the frame hides the building marker.
  locUI->Draw();
  for (int i = 0; i < SYP_BuildingSelectMarker::NUM_REPS; ++i)
    EXPECT_FALSE(locBuilding->GetRep(i)->IsShown()) << i;

  locUI.reset();
  // Destroying the UI takes its five entries out of the world. The marker pointers fetched above
  // must not be used after this.
  EXPECT_EQ(myWorld->myProjectiles.Count(), locBefore);
}
