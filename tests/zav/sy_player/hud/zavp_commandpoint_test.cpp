// One command point: the owner feedback of each game mode and round, the
// perimeter points' order and front-line anchors, the tug-of-war front line,
// the perimeter points' colours per frame, the pick test, the markers of an
// enemy taking a neutral point, the blink colour and the screen projection.
// The geometry and colour values come from zavp_commandpoint_frontline.py
// (numpy).
#include "zavp_commandpoint.h"

#include "kc_matrix44.h"
#include "zav_debugcapture.h"
#include "zavp_commandpoint_fixture.h"
#include "zavp_perimeterpoint.h"

#include <gtest/gtest.h>

#include <memory>

// Gives the fixture's static recorders their storage, then drives single command points and checks
// what they report and what reaches the recorders. A test sets the shared match and clock, makes a
// point through Make, adds perimeter points and calls methods such as SetOwner, Update or
// ContainsPoint. Time moves when a test changes KI_Time::ourCurrentTime, and an unchanged time
// counts as the same frame. The perimeter points are created with new, handed to the command point
// and not deleted here.
int CommandPointWorld::ourCreated = 0;
bool CommandPointWorld::ourFailCreate = false;
int CommandPointWorld::Model::ourDeleted = 0;
std::vector<std::string> CommandPointWorld::ourSounds;
std::vector<CommandPointWorld::Message> CommandPointWorld::ourMessages;
std::vector<CommandPointWorld::Segment> CommandPointWorld::ourSegments;
CommandPointWorld::Model* CommandPointWorld::ourLastModel = nullptr;

namespace
{
  using CP = ZAVP_CommandPoint;
  using PP = ZAVP_PerimeterPoint;

  class CommandPointTest : public CommandPointWorld
  {
  protected:
    // The id 7 is what the creation test looks for in the log. The result is null when the create
    // hook gives no model, so a test that sets ourFailCreate must not use it unchecked.
    std::unique_ptr<CP> Make(int anOwner = 0, const KC_Vector3f& aPosition = KC_Vector3f(0.0f, 0.0f, 0.0f))
    {
      return std::unique_ptr<CP>(CP::Create(7, nullptr, MakeSetup(aPosition, anOwner)));
    }
  };

  TEST_F(CommandPointTest, CreateLogsGivesTheOwnersSurfaceAndFailsWithoutAModel)
  {
    // The capture has to exist before Make, because the line is logged while the point is being
    // created.
    ZavDebugCapture locCapture;
    std::unique_ptr<CP> locPoint = Make(2);
    ASSERT_TRUE(locPoint);
    EXPECT_EQ(1, locCapture.CountDebug("Adding CP 7"));
    EXPECT_EQ("team2", ourLastModel->mySurface);
    // MakeSetup sets no radius, so this is the default of 10, kept squared as 100 for distance
    // tests.
    EXPECT_EQ(100.0f, locPoint->GetRadiusSquared());
    EXPECT_EQ(10.0f, locPoint->GetRadius());
    EXPECT_TRUE(locPoint->IsVisible());
    EXPECT_TRUE(locPoint->IsActive());
    EXPECT_TRUE(locPoint->AreSoundsEnabled());
    EXPECT_EQ(-1, locPoint->GetModelValue());
    // Deleting the point deletes its model too, so ourLastModel must not be read from here until
    // another model is made.
    locPoint.reset();
    EXPECT_EQ(1, Model::ourDeleted);

    // A point cannot exist without its flag model: when the hook returns null, Create returns null
    // as well.
    ourFailCreate = true;
    EXPECT_EQ(nullptr, Make(1));
  }

  // The feedback of an owner change, by game mode, assault round, the local
  // team and the old and new owner.
  TEST_F(CommandPointTest, SetOwnerPlaysTheLocalSidesSoundAndPostsTheModesText)
  {
    // One owner change and its expected feedback. The numbers in a row are game mode, assault
    // round, local team, old owner and new owner, with 0 for neutral or no team.
    struct Case
    {
      const char* myName;
      int myMode;
      int myRound;
      int myLocal;
      int myFrom;
      int myTo;
      const char* mySound;  // null: none
      const char* myText;   // null: none
      const char* mySurface;
    };
    // Mode 0 is domination, 1 assault and 2 tug of war. The text depends on the mode as well as on
    // the change: ours lost to neutral posts "we lost" in domination but nothing in assault, while
    // ours lost to the enemy posts nothing in domination and "enemy captured" in assault. For
    // round 3 with local team 1, a change from 0 to 1 plays slot 7, "r2_t1_captured".
    const Case locCases[] = {
        {"neutral taken by us, domination", 0, 0, 1, 0, 1, "t1_captured", "we captured", "team1"},
        {"neutral taken by us as side 2", 0, 0, 2, 0, 2, "t2_captured", "we captured", "team2"},
        {"no team: the first side's sounds", 0, 0, 0, 0, 1, "t1_captured", "we captured", "team1"},
        {"assault round 2: no sounds", 1, 2, 1, 0, 1, nullptr, nullptr, "team1"},
        {"assault round 3: second-round set", 1, 3, 1, 0, 1, "r2_t1_captured", nullptr, "team1"},
        {"assault round 1: enemy takes neutral", 1, 1, 1, 0, 2, "t1_enemy", "enemy captured", "team2"},
        {"domination: enemy takes neutral, no text", 0, 0, 1, 0, 2, "t1_enemy", nullptr, "team2"},
        {"domination: ours lost to neutral", 0, 0, 1, 1, 0, "t1_lost", "we lost", "neutral"},
        {"domination: ours lost to the enemy", 0, 0, 1, 1, 2, "t1_lost", nullptr, "team2"},
        {"assault: ours lost to the enemy", 1, 1, 1, 1, 2, "t1_lost", "enemy captured", "team2"},
        {"assault: ours lost to neutral, no text", 1, 1, 1, 1, 0, "t1_lost", nullptr, "neutral"},
        {"tug of war: captured, no text", 2, 0, 1, 0, 1, "t1_captured", nullptr, "team1"},
        {"enemy's back to neutral: surface only", 0, 0, 1, 2, 0, nullptr, nullptr, "neutral"},
        {"ours again: surface only", 0, 0, 1, 1, 1, nullptr, nullptr, "team1"},
    };
    for (const Case& c : locCases)
    {
      SCOPED_TRACE(c.myName);
      // The recorders are shared by all rows, so a sound left from the row before would spoil the
      // counts below.
      ourSounds.clear();
      ourMessages.clear();
      // The match also carries over between rows, so each row sets all three of the values it
      // depends on.
      CP::ourMatch.myGameMode = c.myMode;
      CP::ourMatch.myAssaultRound = c.myRound;
      CP::ourMatch.myLocalTeam = c.myLocal;
      std::unique_ptr<CP> locPoint = Make(c.myFrom);
      ASSERT_TRUE(locPoint);
      locPoint->SetOwner(c.myTo, true);
      EXPECT_EQ(c.myTo, locPoint->GetOwner());
      EXPECT_TRUE(locPoint->IsOwner(c.myTo));
      // The surface follows the new owner even in the rows without sound or text. Make has just
      // run the create hook, so ourLastModel is this row's model.
      EXPECT_EQ(c.mySurface, ourLastModel->mySurface);
      // An assertion rather than an expectation, because the code below reads element 0, which
      // does not exist when nothing was recorded.
      ASSERT_EQ(c.mySound ? 1u : 0u, ourSounds.size());
      if (c.mySound)
      {
        EXPECT_EQ(c.mySound, ourSounds[0]);
      }
      ASSERT_EQ(c.myText ? 1u : 0u, ourMessages.size());
      if (c.myText)
      {
        EXPECT_EQ(c.myText, ourMessages[0].myText);
        // The message type and the ten seconds on screen are the same for each text, whichever
        // mode posts it.
        EXPECT_EQ(6, ourMessages[0].myType);
        EXPECT_EQ(10.0f, ourMessages[0].mySeconds);
      }
    }
  }

  // The owner changes in each row; what differs is whether anyone is told. The first six rows each
  // have one reason for silence, and the last shows that match state 2, which silences an assault,
  // has no effect in domination.
  TEST_F(CommandPointTest, SetOwnerIsSilentWithoutFeedbackInAReplayWhenHiddenOrMuted)
  {
    // With local team 1, the change from neutral to owner 1 below is a capture by our side, which
    // would be heard if nothing held it back.
    CP::ourMatch.myLocalTeam = 1;
    struct Case
    {
      const char* myName;
      bool myFeedback;
      bool myReplay;
      bool myVisible;
      bool mySounds;
      int myMatchState;
      int myMode;
      bool myAnySound;
    };
    const Case locCases[] = {
        {"no feedback asked", false, false, true, true, 1, 0, false},
        {"replay plays", true, true, true, true, 1, 0, false},
        {"hidden", true, false, false, true, 1, 0, false},
        {"sounds disabled: the text still needs feedback", true, false, true, false, 1, 0, false},
        {"assault, match state 2", true, false, true, true, 2, 1, false},
        {"assault, match state 4", true, false, true, true, 4, 1, false},
        {"domination, match state 2 does not matter", true, false, true, true, 2, 0, true},
    };
    for (const Case& c : locCases)
    {
      SCOPED_TRACE(c.myName);
      ourSounds.clear();
      ourMessages.clear();
      CP::ourMatch.myReplayFlag = c.myReplay;
      CP::ourMatch.myMatchState = c.myMatchState;
      CP::ourMatch.myGameMode = c.myMode;
      // Round 2 of an assault is silent by itself, so round 1 is used to leave the match state as
      // the one cause of silence in the assault rows.
      CP::ourMatch.myAssaultRound = 1;
      std::unique_ptr<CP> locPoint = Make(0);
      // Visibility and the sound switch are read when the owner changes, so both must be set
      // before SetOwner.
      locPoint->SetVisible(c.myVisible);
      locPoint->SetSoundsEnabled(c.mySounds);
      locPoint->SetOwner(1, c.myFeedback);
      EXPECT_EQ(1, locPoint->GetOwner());
      EXPECT_EQ(c.myAnySound ? 1u : 0u, ourSounds.size());
      // Domination posts "we captured" exactly when the sound may play.
      EXPECT_EQ(c.myAnySound && c.myMode == 0 ? 1u : 0u, ourMessages.size());
    }
  }

  // Follows one point through its simple setters and checks that the model and the perimeter
  // points are kept in step with it.
  TEST_F(CommandPointTest, RelationHighlightHoverValueAndVisibility)
  {
    CP::ourMatch.myLocalTeam = 2;
    std::unique_ptr<CP> locPoint = Make(0);
    // The relation is seen from the local team: 0 is ours, 1 neutral and 2 the enemy's. With local
    // team 2, owner 0 gives 1, owner 2 gives 0 and owner 1 gives 2.
    EXPECT_EQ(1, locPoint->GetRelation());
    locPoint->SetOwner(2, false);
    EXPECT_EQ(0, locPoint->GetRelation());
    locPoint->SetOwner(1, false);
    EXPECT_EQ(2, locPoint->GetRelation());

    // The arguments are position, radius, id, owner and the command point it belongs to.
    PP* locPerimeter = new PP(KC_Vector3f(30.0f, 0.0f, 0.0f), 5.0f, 71, 0, locPoint.get());
    ASSERT_TRUE(locPoint->AddPerimeterPoint(locPerimeter));
    // Highlighting picks the second surface of the current owner, here team 1, and is passed on to
    // the perimeter points.
    locPoint->SetHighlighted(true);
    EXPECT_EQ("team1_hl", ourLastModel->mySurface);
    EXPECT_TRUE(locPerimeter->IsHighlighted());
    locPoint->SetHighlighted(false);
    EXPECT_EQ("team1", ourLastModel->mySurface);
    EXPECT_FALSE(locPerimeter->IsHighlighted());

    // Hovering stores the current time, so the clock is set to a value that differs from the
    // fixture's 100.
    KI_Time::ourCurrentTime = 42.0f;
    locPoint->SetHovered(true);
    EXPECT_TRUE(locPoint->IsHovered());
    EXPECT_EQ(42.0f, locPoint->GetHoverTime());

    locPoint->SetModelValue(3);
    EXPECT_EQ(3, locPoint->GetModelValue());
    EXPECT_EQ(3, ourLastModel->myValue);

    locPoint->SetVisible(false);
    EXPECT_FALSE(ourLastModel->myVisible);
    EXPECT_FALSE(locPerimeter->IsVisible());
    // SetVisible acts on the flag and the perimeter points together, while
    // SetPerimeterPointsVisible leaves the flag alone. The point is shown again first so that the
    // difference can be seen.
    locPoint->SetVisible(true);
    locPoint->SetPerimeterPointsVisible(false);
    EXPECT_TRUE(ourLastModel->myVisible);
    EXPECT_FALSE(locPerimeter->IsVisible());
  }

  // Expected anchors from numpy: each point moved by its radius towards its
  // neighbours (3D unit vectors), the ends along the front axis.
  TEST_F(CommandPointTest, PerimeterPointsSortAlongTheFrontAndKeepArrivalOrderOnTies)
  {
    CP::ourMatch.myTeam1DeploymentDirection = 2;  // horizontal front: x
    std::unique_ptr<CP> locPoint = Make(0);
    // The first and third points share x = 50, so the sort key ties and the order of adding
    // decides. The second has x = 20 and must move to the front although it is added later.
    PP* p1 = new PP(KC_Vector3f(50.0f, 0.0f, 10.0f), 5.0f, 11, 1, locPoint.get());
    PP* p2 = new PP(KC_Vector3f(20.0f, 0.0f, 0.0f), 4.0f, 12, 1, locPoint.get());
    // The height of 3 matters: anchors use 3D unit vectors, so it shortens the step in the ground
    // plane.
    PP* p3 = new PP(KC_Vector3f(50.0f, 3.0f, 30.0f), 6.0f, 13, 2, locPoint.get());
    ASSERT_TRUE(locPoint->AddPerimeterPoint(p1));
    ASSERT_TRUE(locPoint->AddPerimeterPoint(p2));
    ASSERT_TRUE(locPoint->AddPerimeterPoint(p3));
    ASSERT_EQ(3, locPoint->GetNumPerimeterPoints());
    EXPECT_EQ(p2, locPoint->GetPerimeterPoint(0));
    EXPECT_EQ(p1, locPoint->GetPerimeterPoint(1));
    EXPECT_EQ(p3, locPoint->GetPerimeterPoint(2));
    EXPECT_EQ(p3, locPoint->FindPerimeterPoint(13));
    // An id that no perimeter point has gives null.
    EXPECT_EQ(nullptr, locPoint->FindPerimeterPoint(14));

    struct Anchor
    {
      PP* myPoint;
      float myLeft[2];
      float myRight[2];
    };
    // The pairs are x and z. The first point's left anchor is 20 - 4 = 16 along the axis. Its
    // right anchor goes 4 towards (50, 10): the offset (30, 10) has length 31.62, which gives (20
    // + 3.79, 0 + 1.26). The last point's right anchor is 50 + 6 = 56.
    const Anchor locExpected[] = {
        {p2, {16.000000f, 0.000000f}, {23.794733f, 1.264911f}},
        {p1, {45.256584f, 8.418861f}, {50.000000f, 14.944682f}},
        {p3, {50.000000f, 24.066382f}, {56.000000f, 30.000000f}},
    };
    for (const Anchor& a : locExpected)
    {
      SCOPED_TRACE(a.myPoint->GetId());
      EXPECT_NEAR(a.myLeft[0], a.myPoint->myLeftAnchor[0], 1e-4f);
      EXPECT_NEAR(a.myLeft[1], a.myPoint->myLeftAnchor[1], 1e-4f);
      EXPECT_NEAR(a.myRight[0], a.myPoint->myRightAnchor[0], 1e-4f);
      EXPECT_NEAR(a.myRight[1], a.myPoint->myRightAnchor[1], 1e-4f);
    }
  }

  TEST_F(CommandPointTest, AVerticalFrontSortsAlongZ)
  {
    // Direction 1 makes z the sort key. The second point has the larger x but the smaller z, so
    // sorting by x would put it last and fail here.
    CP::ourMatch.myTeam1DeploymentDirection = 1;
    std::unique_ptr<CP> locPoint = Make(0);
    PP* a = new PP(KC_Vector3f(0.0f, 0.0f, 40.0f), 2.0f, 1, 0, locPoint.get());
    PP* b = new PP(KC_Vector3f(99.0f, 0.0f, -40.0f), 2.0f, 2, 0, locPoint.get());
    locPoint->AddPerimeterPoint(a);
    locPoint->AddPerimeterPoint(b);
    EXPECT_EQ(b, locPoint->GetPerimeterPoint(0));
    // The outer anchors lie one radius beyond the end points along z: -40 - 2 = -42 and 40 + 2 =
    // 42.
    EXPECT_FLOAT_EQ(-42.0f, b->myLeftAnchor[1]);
    EXPECT_FLOAT_EQ(42.0f, a->myRightAnchor[1]);
  }

  // The tug-of-war front line: numpy gives the edge segments (rotated by the
  // tilt, scaled by 1 / atan |tilt|) and the split middle.
  TEST_F(CommandPointTest, TugOfWarFrontLineRunsEdgeToEdgeAndSplitsBetweenOwners)
  {
    CP::ourMatch.myGameMode = CP::MODE_TUG_OF_WAR;
    // Direction 0 runs the front along x, as direction 2 does in the sorting test, so the points
    // again end up in the order p2, p1, p3.
    CP::ourMatch.myTeam1DeploymentDirection = 0;
    std::unique_ptr<CP> locPoint = Make(0);
    PP* p1 = new PP(KC_Vector3f(50.0f, 0.0f, 10.0f), 5.0f, 11, 1, locPoint.get());
    PP* p2 = new PP(KC_Vector3f(20.0f, 0.0f, 0.0f), 4.0f, 12, 1, locPoint.get());
    PP* p3 = new PP(KC_Vector3f(50.0f, 3.0f, 30.0f), 6.0f, 13, 2, locPoint.get());
    locPoint->AddPerimeterPoint(p1);
    locPoint->AddPerimeterPoint(p2);
    locPoint->AddPerimeterPoint(p3);
    p2->SetColor(0x112233, 255.0f);
    p1->SetColor(0x445566, 255.0f);
    p3->SetColor(0x778899, 128.0f);

    struct Case
    {
      // The tilt, then x and z of the start of the first segment and of the end of the last one.
      float myTilt;
      float myFirstFrom[2];
      float myLastTo[2];
    };
    // A tilt of 0 leaves the edge segments straight, at the z of the end points. For 0.5 the left
    // one is 216 long before tilting (16 to -200); 1 / atan 0.5 = 2.157 makes that 465.9, and
    // turning it by 0.5 radians gives (16 - 408.8, 0 - 223.4).
    const Case locCases[] = {
        {0.0f, {-200.0f, 0.0f}, {1736.0f, 30.0f}},
        {0.5f, {-392.840313f, -223.350481f}, {3235.869097f, 1767.170405f}},
    };
    for (const Case& c : locCases)
    {
      SCOPED_TRACE(c.myTilt);
      ourSegments.clear();
      CP::ourMatch.myFrontTilt = c.myTilt;
      // The colours are drawn before the frame moves them.
      p2->SetColor(0x112233, 255.0f);
      p1->SetColor(0x445566, 255.0f);
      p3->SetColor(0x778899, 128.0f);
      locPoint->Update();
      // Left edge to p2, p2 to p1, two halves between p1 and p3, and p3 to the right edge.
      ASSERT_EQ(5u, ourSegments.size());
      const Segment& s0 = ourSegments[0];
      EXPECT_NEAR(c.myFirstFrom[0], s0.myFrom.x, 2e-3f);
      EXPECT_NEAR(c.myFirstFrom[1], s0.myFrom.z, 2e-3f);
      EXPECT_NEAR(16.0f, s0.myTo.x, 1e-4f);
      EXPECT_EQ(0.0f, s0.myFrom.y);
      // Alpha goes in the top byte above the RGB value: 255 becomes 0xFF here, and p3's 128
      // becomes 0x80 further down.
      EXPECT_EQ(0xFF112233u, s0.myColor);
      // p2 and p1 share an owner: one segment in p2's colour.
      EXPECT_NEAR(23.794733f, ourSegments[1].myFrom.x, 1e-4f);
      EXPECT_NEAR(45.256584f, ourSegments[1].myTo.x, 1e-4f);
      EXPECT_EQ(0xFF112233u, ourSegments[1].myColor);
      // p1 and p3 differ: split at the middle, each half its own colour.
      EXPECT_NEAR(19.505532f, ourSegments[2].myTo.z, 1e-4f);
      EXPECT_NEAR(19.505532f, ourSegments[3].myFrom.z, 1e-4f);
      EXPECT_EQ(0xFF445566u, ourSegments[2].myColor);
      EXPECT_EQ(0x80778899u, ourSegments[3].myColor);
      // The last segment starts at p3's right anchor, 50 + 6 = 56, and is tilted about that anchor
      // in the same way as the first.
      const Segment& s4 = ourSegments[4];
      EXPECT_NEAR(56.0f, s4.myFrom.x, 1e-4f);
      EXPECT_NEAR(c.myLastTo[0], s4.myTo.x, 2e-3f);
      EXPECT_NEAR(c.myLastTo[1], s4.myTo.z, 2e-3f);
    }

    // The HUD flag, the point's visibility and the game mode can each stop the line. Each is put
    // back before the next is tried, so that one cause is tested at a time.
    ourSegments.clear();
    CP::ourMatch.myHudDrawingFlag = false;
    locPoint->Update();
    EXPECT_TRUE(ourSegments.empty());
    CP::ourMatch.myHudDrawingFlag = true;
    locPoint->SetVisible(false);
    locPoint->Update();
    EXPECT_TRUE(ourSegments.empty());
    CP::ourMatch.myGameMode = CP::MODE_DOMINATION;
    locPoint->SetVisible(true);
    locPoint->Update();
    EXPECT_TRUE(ourSegments.empty());
  }

  // Colour step 6 x 0.1 x 255 = 153 per channel (numpy: (146, 243, 252, 128)
  // towards (0, 255, 0, 0) gives (0, 255, 99, 0)).
  TEST_F(CommandPointTest, DominationMovesPerimeterColoursTowardsTheOwnersColour)
  {
    // The target colour is that of the perimeter point's own owner, 1, although the command point
    // itself is neutral.
    CP::ourMatch.myTeamColors[1] = 0x00FF00;
    std::unique_ptr<CP> locPoint = Make(0);
    PP* p = new PP(KC_Vector3f(30.0f, 0.0f, 0.0f), 5.0f, 1, 1, locPoint.get());
    locPoint->AddPerimeterPoint(p);
    locPoint->Update();
    EXPECT_FLOAT_EQ(0.0f, p->GetCurrentColor()[0]);
    EXPECT_FLOAT_EQ(255.0f, p->GetCurrentColor()[1]);
    EXPECT_FLOAT_EQ(99.0f, p->GetCurrentColor()[2]);
    EXPECT_FLOAT_EQ(0.0f, p->GetCurrentColor()[3]);
    // The perimeter point's size is set by Update too, so it can be checked after a single frame.
    EXPECT_EQ(200.0f, p->GetSize());

    // Hovered: the target alpha is 255. A second step in the same frame (the
    // render pass) moves nothing further.
    locPoint->SetHovered(true);
    // Without a new time the next Update would count as the same frame and leave alpha at 0. With
    // it, alpha climbs one step of 153 towards 255.
    KI_Time::ourCurrentTime += 0.1f;
    locPoint->Update();
    EXPECT_FLOAT_EQ(153.0f, p->GetCurrentColor()[3]);
    locPoint->Update();
    EXPECT_FLOAT_EQ(153.0f, p->GetCurrentColor()[3]);
    CP::ourMatch.myTangibleUiBusyFlag = true;
    locPoint->Update();
    EXPECT_FLOAT_EQ(153.0f, p->GetCurrentColor()[3]);
    CP::ourMatch.myTangibleUiBusyFlag = false;
    // Alpha falls to 0 although the clock has not moved since the last step, so an inactive point
    // goes dark at once instead of fading.
    locPoint->SetActive(false);
    locPoint->Update();
    EXPECT_FLOAT_EQ(0.0f, p->GetCurrentColor()[3]);
  }

  // The frame update and the render pass both step the command points; the
  // contest clock takes each frame's 0.1 s once (0.1 after the first frame's
  // two steps, 0.2 after the second's), and the render pass still draws.
  TEST_F(CommandPointTest, TheRenderPassAddsNoSecondFrameTime)
  {
    CP::ourMatch.myGameMode = CP::MODE_ASSAULT;
    std::unique_ptr<CP> locPoint = Make(0);
    PP* p = new PP(KC_Vector3f(30.0f, 0.0f, 0.0f), 5.0f, 1, 0, locPoint.get());
    locPoint->AddPerimeterPoint(p);
    // Starts the contest clock, which then grows by the elapsed time once in each new frame.
    locPoint->SetContested(true);
    locPoint->Update();
    locPoint->Update();
    EXPECT_FLOAT_EQ(0.1f, locPoint->GetContestedTime());
    EXPECT_EQ(200.0f, p->GetSize());
    // A changed current time is what marks the next frame for the second pair of updates.
    KI_Time::ourCurrentTime += 0.1f;
    locPoint->Update();
    locPoint->Update();
    EXPECT_FLOAT_EQ(0.2f, locPoint->GetContestedTime());

    // Tug of war: each step draws the front line.
    CP::ourMatch.myGameMode = CP::MODE_TUG_OF_WAR;
    ourSegments.clear();
    locPoint->Update();
    // The count of one step is kept and compared, so the check does not depend on how many
    // segments the line has.
    const size_t locOneStep = ourSegments.size();
    EXPECT_GT(locOneStep, 0u);
    locPoint->Update();
    EXPECT_EQ(2 * locOneStep, ourSegments.size());
  }

  // Covers the start, the middle and the end of the flash, which is timed from the moment the
  // contest is switched off.
  TEST_F(CommandPointTest, AnEndedContestFlashesForFourSeconds)
  {
    CP::ourMatch.myGameMode = CP::MODE_ASSAULT;
    std::unique_ptr<CP> locPoint = Make(0);
    PP* p = new PP(KC_Vector3f(30.0f, 0.0f, 0.0f), 5.0f, 1, 0, locPoint.get());
    locPoint->AddPerimeterPoint(p);
    locPoint->SetContested(true);
    // The clock must be set before the contest ends, because SetContested(false) takes this time
    // as the start of the flash.
    KI_Time::ourCurrentTime = 10.0f;
    locPoint->SetContested(false);
    EXPECT_FLOAT_EQ(255.0f, p->GetCurrentColor()[3]);
    // 1.5 s into the flash alpha is half of 255, and 127.5 is cut to 127, or 0x7F.
    KI_Time::ourCurrentTime = 11.5f;
    locPoint->Update();
    EXPECT_EQ(0x7FFF0000u, p->GetPackedColor());  // red, alpha 0.5 x 255
    // 4.5 s after the end the four seconds are over and alpha is 0 again.
    KI_Time::ourCurrentTime = 14.5f;
    locPoint->Update();
    EXPECT_FLOAT_EQ(0.0f, p->GetCurrentColor()[3]);
  }

  // ContainsPoint is more than a query: it also updates whether the player is inside and which
  // perimeter point is hovered, so the order of the calls matters here.
  TEST_F(CommandPointTest, APointOnThePickRadiusIsOutside)
  {
    std::unique_ptr<CP> locPoint = Make(0);
    PP* p = new PP(KC_Vector3f(100.0f, 0.0f, 0.0f), 5.0f, 1, 0, locPoint.get());
    locPoint->AddPerimeterPoint(p);
    EXPECT_FALSE(locPoint->ContainsPoint(KC_Vector3f(6.0f, 0.0f, 8.0f)));  // 36 + 64 = 100
    EXPECT_FALSE(locPoint->IsPlayerInside());
    // 36 + 63.84 = 99.84 is just below the squared radius of 100, and the comparison is strict.
    EXPECT_TRUE(locPoint->ContainsPoint(KC_Vector3f(6.0f, 0.0f, 7.99f)));
    EXPECT_TRUE(locPoint->IsPlayerInside());
    EXPECT_FALSE(p->IsHovered());
    // This misses the flag but hits the perimeter point: 3 squared plus 3.9 squared is 24.21,
    // below 25. The call answers true for the command point while the player no longer counts as
    // inside it.
    EXPECT_TRUE(locPoint->ContainsPoint(KC_Vector3f(103.0f, 0.0f, 3.9f)));
    EXPECT_TRUE(p->IsHovered());
    EXPECT_FALSE(locPoint->IsPlayerInside());
    EXPECT_FALSE(locPoint->ContainsPoint(KC_Vector3f(103.0f, 0.0f, 4.0f)));  // 9 + 16 = 25
    // Even the centre does not count while the point is inactive. It is made active again before
    // hiding, so that the last check depends on visibility alone.
    locPoint->SetActive(false);
    EXPECT_FALSE(locPoint->ContainsPoint(KC_Vector3f(0.0f, 0.0f, 0.0f)));
    locPoint->SetActive(true);
    locPoint->SetVisible(false);
    EXPECT_FALSE(locPoint->ContainsPoint(KC_Vector3f(0.0f, 0.0f, 0.0f)));
  }

  TEST_F(CommandPointTest, AnEnemyOnANeutralPointsPerimeterMarksItContested)
  {
    CP::ourMatch.myLocalTeam = 1;
    std::unique_ptr<CP> locPoint = Make(0);
    PP* a = new PP(KC_Vector3f(30.0f, 0.0f, 0.0f), 5.0f, 1, 0, locPoint.get());
    PP* b = new PP(KC_Vector3f(60.0f, 0.0f, 0.0f), 5.0f, 2, 0, locPoint.get());
    locPoint->AddPerimeterPoint(a);
    locPoint->AddPerimeterPoint(b);
    // Our own team on the perimeter does not count as an enemy taking the point, so the other
    // perimeter point keeps its neutral marker.
    b->SetOwner(1);
    EXPECT_FALSE(locPoint->IsEnemyTaking());
    EXPECT_EQ(PP::MARKER_OWN, b->GetMarker());
    EXPECT_EQ(PP::MARKER_NEUTRAL, a->GetMarker());
    // The perimeter point's SetOwner is enough to update the command point, and the marker of the
    // other, still neutral point changes to contested with it.
    b->SetOwner(2);
    EXPECT_TRUE(locPoint->IsEnemyTaking());
    EXPECT_EQ(PP::MARKER_ENEMY, b->GetMarker());
    EXPECT_EQ(PP::MARKER_CONTESTED, a->GetMarker());
    EXPECT_TRUE(a->IsMarkerShown());
    // An owned command point has no enemy taking it.
    locPoint->SetOwner(1, false);
    locPoint->UpdateEnemyTaking();
    EXPECT_FALSE(locPoint->IsEnemyTaking());
    EXPECT_EQ(PP::MARKER_NEUTRAL, a->GetMarker());
    // In an assault match a contested point shows the "next" marker.
    CP::ourMatch.myGameMode = CP::MODE_ASSAULT;
    // The marker now comes from the assault set: the perimeter point belongs to team 2, the enemy
    // of local team 1.
    locPoint->SetContested(true);
    EXPECT_EQ(PP::MARKER_ASSAULT_ENEMY_NEXT, b->GetMarker());
  }

  // Blink phases of 0.75 s; numpy: 0x80FF80 towards 0xCC0000 at f = 0.4 is
  // 0x9E994C.
  TEST_F(CommandPointTest, BlinkColourBlendsWithinEachPhase)
  {
    std::unique_ptr<CP> locPoint = Make(0);
    // The first call begins a phase, so this is the pure first colour.
    KI_Time::ourCurrentTime = 1.0f;
    EXPECT_EQ(0x80FF80u, locPoint->GetBlinkColor());
    // 0.3 s into the phase is 0.3 / 0.75 = 0.4. Red goes from 128 to 204, so 128 + 0.4 x 76 =
    // 158.4, cut to 0x9E.
    KI_Time::ourCurrentTime = 1.3f;
    EXPECT_EQ(0x9E994Cu, locPoint->GetBlinkColor());
    // 0.8 s after the first call the 0.75 s phase is over, and the next one begins with the second
    // colour.
    KI_Time::ourCurrentTime = 1.8f;
    EXPECT_EQ(0xCC0000u, locPoint->GetBlinkColor());
  }

  TEST_F(CommandPointTest, ProjectionTellsBehindAndBeyond)
  {
    // With an identity matrix and z = 0 the projected w is just element (3, 3), so the test can
    // set the depth directly.
    KC_Matrix44 locView = KC_Matrix44::Identity();
    KC_Vector2f locOut(0.0f, 0.0f);
    const KC_Vector2f locSize(0.5f, 0.5f);
    const KC_Vector2f locOffset(0.1f, 0.0f);
    // The result is 0 for a point in view. x is 0.5 x 0.5 + 0.5 + 0.1 = 0.85, and y is flipped, so
    // -0.5 gives 0.5 x 0.5 + 0.5 = 0.75.
    EXPECT_EQ(0, CP::ProjectToScreen(locView, 100.0f, KC_Vector3f(0.5f, -0.5f, 0.0f), locOut, locSize, locOffset));
    EXPECT_FLOAT_EQ(0.85f, locOut.x);
    EXPECT_FLOAT_EQ(0.75f, locOut.y);
    // A negative w means the point is behind the viewer and gives -1.
    locView(3, 3) = -1.0f;
    EXPECT_EQ(-1, CP::ProjectToScreen(locView, 100.0f, KC_Vector3f(0.5f, -0.5f, 0.0f), locOut, locSize, locOffset));
    // A w of 200 is beyond the far limit of 100 passed in and gives -2.
    locView(3, 3) = 200.0f;
    EXPECT_EQ(-2, CP::ProjectToScreen(locView, 100.0f, KC_Vector3f(0.5f, -0.5f, 0.0f), locOut, locSize, locOffset));
  }
}
