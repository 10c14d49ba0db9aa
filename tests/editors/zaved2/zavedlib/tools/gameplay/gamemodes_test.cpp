// Game modes over a new map: reading and setting the mode and the
// orientation, the default layouts of the three modes, capture orders, the
// tug-of-war frontline, quarter turns of the layout and the deployment zones.
#include "gameplaytool_fixture.h"

#include "zav_debugcapture.h"

#include <cmath>

namespace
{
  struct XZ
  {
    float x, z;
  };
  // A point turned by the positive quarter turn about the centre.
  XZ Turned(XZ p) { return {p.z, 1536.0f - p.x}; }
  // The coordinates are copied at the time of the call, so a result taken before a turn or a move
  // can be compared with the same instances afterwards.
  std::vector<XZ> Positions(const std::vector<Instance*>& somePoints)
  {
    std::vector<XZ> locOut;
    for (Instance* p : somePoints)
      locOut.push_back({p->GetPosition().x, p->GetPosition().z});
    return locOut;
  }
  void ExpectPositions(const std::vector<XZ>& someActual, const std::vector<XZ>& someExpected, const char* aWhat)
  {
    // A failed ASSERT returns from this helper only and the calling test goes on, so callers that
    // index by point afterwards must check the sizes themselves.
    ASSERT_EQ(someActual.size(), someExpected.size()) << aWhat;
    for (size_t i = 0; i < someActual.size(); ++i)
    {
      EXPECT_NEAR(someActual[i].x, someExpected[i].x, 1e-2f) << aWhat << " #" << i;
      EXPECT_NEAR(someActual[i].z, someExpected[i].z, 1e-2f) << aWhat << " #" << i;
    }
  }
}

TEST(GameModeNames, IndicesWordsAndOrientations)
{
  ZavDebugCapture locLog;
  // Names are matched exactly, including case, and the feedback word "TOW" is not a mode name. The
  // three unknown names give 0 just as Domination does, so only the error count below tells the
  // fallback from a real match.
  const struct
  {
    const char* myName;
    int myIndex;
  } locModes[] = {{"Domination", 0}, {"Assault", 1}, {"TugOfWar", 2}, {"TOW", 0}, {"assault", 0}, {"", 0}};
  for (const auto& c : locModes)
    EXPECT_EQ(GameplayTool::GameModeFromName(c.myName), c.myIndex) << c.myName;
  EXPECT_EQ(locLog.CountErrors("is unknown; the map is read as Domination"), 3);
  EXPECT_STREQ(GameplayTool::GameModeFeedbackWord(2), "TOW");
  // Past the last mode the two lookups differ: the feedback word is an empty string, but the name
  // is a null pointer, which a caller has to check before using it as text.
  EXPECT_STREQ(GameplayTool::GameModeFeedbackWord(3), "");
  EXPECT_EQ(GameplayTool::GameModeName(3), nullptr);
  EXPECT_EQ(GameplayTool::OrientationFromName("Horizontal"), 0);
  EXPECT_EQ(GameplayTool::OrientationFromName("Vertical"), 1);
  // An unknown orientation falls back to 1, Vertical, whereas an unknown mode falls back to index
  // 0.
  EXPECT_EQ(GameplayTool::OrientationFromName("Diagonal"), 1);
}

TEST_F(GameplayMapTest, AnUnknownGameModeInTheMapIsLoggedAndReadAsDomination)
{
  // The text is written straight into the map's data, because SetGameMode takes an index and could
  // not store such a name.
  ASSERT_TRUE(SetValue(Stats(), "myGameMode", "CaptureTheFlag"));
  ZavDebugCapture locLog;
  EXPECT_EQ(myTool->GetGameMode(), GameplayTool::GAME_MODE_DOMINATION);
  // Counted right after the one read, before the layout calls below get a chance to read the mode
  // again.
  EXPECT_EQ(locLog.CountErrors("'CaptureTheFlag' is unknown"), 1);
  // Domination's rules hold: no capture order, one centred command point.
  OpenWholeMap();
  myTool->ResetToDefaultLayout();
  ASSERT_EQ(CommandPoints().Count(), 1);
  EXPECT_EQ(myTool->GetCaptureOrder(CommandPoints()[0]), 0);
}

TEST_F(GameplayMapTest, SettingTheGameMode)
{
  // The mode already set: nothing posted, the zone sizes kept.
  myTool->SetGameMode(GameplayTool::GAME_MODE_DOMINATION);
  EXPECT_TRUE(myFixture.myEvents.myEvents.empty());
  // 20 is the fixture's own size for team 1. A real change to tug-of-war overwrites it with 10, so
  // its survival shows that setting the current mode returns early.
  EXPECT_EQ(Stats()->GetMemberValueFloat("myDeploymentZoneStartingSizeTeam1"), 20.0f);
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(700, 0, 700), INSTANCE_DIVISION_COMMON);
  EXPECT_EQ(myTool->GetCommandPointName(locPoint), "Command Point");
  myFixture.myEvents.myEvents.clear();

  myTool->SetGameMode(GameplayTool::GAME_MODE_TUG_OF_WAR);
  EXPECT_EQ(Value(Stats(), "myGameMode"), "TugOfWar");
  EXPECT_EQ(Stats()->GetMemberValueFloat("myDeploymentZoneStartingSizeTeam1"), 10.0f);
  EXPECT_EQ(Stats()->GetMemberValueFloat("myDeploymentZoneStartingSizeTeam2"), 10.0f);
  // The point was made in Domination under the default name; switching to tug-of-war renames
  // points that already exist, not just those made later.
  EXPECT_EQ(myTool->GetCommandPointName(locPoint), "Frontline");
  EXPECT_EQ(Count(92), 1);

  // An unknown index changes nothing but marks the map.
  myFixture.myEvents.myEvents.clear();
  ZavDebugCapture locLog;
  myTool->SetGameMode(7);
  EXPECT_EQ(Value(Stats(), "myGameMode"), "TugOfWar");
  EXPECT_EQ(Count(92), 0);
  EXPECT_EQ(Count(ZE_MAP_MODIFIED), 1);
  EXPECT_EQ(locLog.CountErrors("Cannot set game mode 7"), 1);

  myTool->SetGameMode(GameplayTool::GAME_MODE_ASSAULT);
  EXPECT_EQ(Value(Stats(), "myGameMode"), "Assault");
}

TEST_F(GameplayMapTest, DefaultLayoutsOfTheThreeModesInBothOrientations)
{
  // Positions are given for the vertical orientation, and the horizontal ones are derived from
  // them with Turned. The perimeter lists and the orders are matched to the command points by
  // index.
  struct Layout
  {
    int myMode;
    std::vector<XZ> myCommandPoints;
    std::vector<std::vector<XZ>> myPerimeterPoints;
    std::vector<int> myOrders;
  };
  // In tug-of-war the five lines have 2, 3, 4, 3 and 2 perimeter points, 200 apart and centred on
  // z 768, which makes 14 in all.
  const Layout locLayouts[] = {
    {GameplayTool::GAME_MODE_DOMINATION, {{768, 768}}, {{{668, 768}, {868, 768}}}, {0}},
    {GameplayTool::GAME_MODE_ASSAULT,
     {{484, 484}, {768, 768}, {1052, 1052}},
     {{{384, 584}, {584, 384}}, {{668, 868}, {868, 668}}, {{952, 1152}, {1152, 952}}},
     {1, 2, 3}},
    // The last point's order is the one its creation was given; the others
    // were centred by the creations after them.
    {GameplayTool::GAME_MODE_TUG_OF_WAR,
     {{200, 768}, {484, 768}, {768, 768}, {1052, 768}, {1336, 768}},
     {{{200, 668}, {200, 868}},
      {{484, 568}, {484, 768}, {484, 968}},
      {{768, 468}, {768, 668}, {768, 868}, {768, 1068}},
      {{1052, 568}, {1052, 768}, {1052, 968}},
      {{1336, 668}, {1336, 868}}},
     {-2, -1, 0, 1, 5}},
  };
  // Turned to horizontal, the first tug-of-war point (200, 768) lands on (768, 1336), which is
  // beyond the fixture's playable area, whose z ends at 1300.
  OpenWholeMap();
  for (const Layout& l : locLayouts)
    for (int locOrientation : {GameplayTool::ORIENTATION_VERTICAL, GameplayTool::ORIENTATION_HORIZONTAL})
    {
      SetMode(l.myMode, locOrientation);
      // Every pass has to start from angle 0: a horizontal pass leaves 1.5 pi behind, and the
      // expected angles at the end of the loop count from 0.
      ASSERT_TRUE(SetValue(World()->GetMapData(), "myToWLineAngleRad", "0"));
      myTool->ResetToDefaultLayout();
      const bool locTurned = locOrientation == GameplayTool::ORIENTATION_HORIZONTAL;
      const std::string locWhat = std::to_string(l.myMode) + (locTurned ? " horizontal" : " vertical");
      std::vector<Instance*> locPoints(CommandPoints().begin(), CommandPoints().end());
      std::vector<XZ> locExpected = l.myCommandPoints;
      // The turn moves the points but keeps their list order, so entries still match one to one:
      // Assault's first point (484, 484) is expected at (484, 1052).
      for (XZ& p : locExpected)
        p = locTurned ? Turned(p) : p;
      ExpectPositions(Positions(locPoints), locExpected, locWhat.c_str());
      // Both bounds are needed, as ExpectPositions does not end the test when the number of points
      // is wrong.
      for (size_t c = 0; c < locPoints.size() && c < l.myPerimeterPoints.size(); ++c)
      {
        std::vector<XZ> locAround = l.myPerimeterPoints[c];
        for (XZ& p : locAround)
          p = locTurned ? Turned(p) : p;
        ExpectPositions(Positions(PerimeterPointsOf(locPoints[c])), locAround, (locWhat + " perimeter").c_str());
        EXPECT_EQ(myTool->GetCaptureOrder(locPoints[c]), l.myOrders[c]) << locWhat << " #" << c;
      }
      // The horizontal layout is the vertical one after a positive quarter turn, which takes pi/2
      // off the angle; 0 - pi/2 wraps to 1.5 pi. This is expected in all three modes, not just in
      // tug-of-war.
      EXPECT_NEAR(myTool->GetToWLineAngle(), locTurned ? 1.5f * (float)M_PI : 0.0f, 1e-5f) << locWhat;
    }
  // The Assault deploy points stand on the diagonal in either orientation.
  SetMode(GameplayTool::GAME_MODE_ASSAULT, GameplayTool::ORIENTATION_HORIZONTAL);
  myTool->ResetToDefaultLayout();
  // Had this point been turned with the layout, it would stand at (1336, 200). The y of the
  // returned value carries the map's z.
  EXPECT_FLOAT_EQ(myTool->GetTeam1AssaultDeployPoint().x, 1336.0f);
  EXPECT_FLOAT_EQ(myTool->GetTeam1AssaultDeployPoint().y, 1336.0f);
  EXPECT_FLOAT_EQ(myTool->GetTeam2AssaultDeployPoint().x, 200.0f);
  EXPECT_FLOAT_EQ(myTool->GetTeam2AssaultDeployPoint().y, 200.0f);
}

TEST_F(GameplayMapTest, TugOfWarCaptureOrdersAreCentredAlongTheDeploymentAxis)
{
  // An order is the rank along the axis less (count - 1) / 2 in whole numbers. Five points
  // subtract 2; four subtract 1, giving -1 to 2. In the first case x 900 has rank 3 and so gets
  // order 1. Horizontal ranks run from high z to low.
  const struct
  {
    int myOrientation;
    std::vector<XZ> myPoints;  // in list order
    std::vector<int> myOrders;
  } locCases[] = {
    // Five points by ascending x: -2..2.
    {GameplayTool::ORIENTATION_VERTICAL, {{900, 700}, {150, 700}, {500, 700}, {1300, 700}, {700, 700}}, {1, -2, -1, 2, 0}},
    // Four points: -1..2, not symmetric.
    {GameplayTool::ORIENTATION_VERTICAL, {{300, 700}, {200, 700}, {400, 700}, {150, 700}}, {1, 0, 2, -1}},
    // Horizontal: by descending z.
    {GameplayTool::ORIENTATION_HORIZONTAL, {{700, 300}, {700, 900}, {700, 600}, {700, 1250}, {700, 250}}, {1, -1, 0, -2, 2}},
    // Ties keep the list order.
    {GameplayTool::ORIENTATION_VERTICAL, {{500, 300}, {500, 900}, {500, 600}}, {-1, 0, 1}},
  };
  for (const auto& c : locCases)
  {
    // Points left from the previous case would be ranked with the new ones and shift every order.
    myTool->RemoveAllMultiplayerCommandPoints();
    SetMode(GameplayTool::GAME_MODE_TUG_OF_WAR, c.myOrientation);
    for (const XZ& p : c.myPoints)
      ASSERT_NE(myTool->CreateCommandPoint(KC_Vector3f(p.x, 0, p.z), INSTANCE_DIVISION_COMMON), nullptr);
    myFixture.myEvents.myEvents.clear();
    myTool->AssignTugOfWarCaptureOrders();
    std::vector<int> locOrders;
    for (Instance* p : CommandPoints())
      locOrders.push_back(myTool->GetCaptureOrder(p));
    // The orders are read in list order and expected unsorted: the call numbers the points but
    // leaves the list as it is, unlike SortCaptureOrders.
    EXPECT_EQ(locOrders, c.myOrders);
    // Tug-of-war orders are written without an event.
    EXPECT_EQ(Count(95), 0);
  }
}

TEST_F(GameplayMapTest, CaptureOrdersPerMode)
{
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(700, 0, 700), INSTANCE_DIVISION_COMMON);
  VelmType* locData = locPoint->GetVelmInstance();
  // The rows share one point and build on each other, so their order matters: the 3 that the
  // Assault row stores is still in myAssaultCaptureOrder when the tug-of-war row reads it.
  const struct
  {
    int myMode;
    int myRead;  // what GetCaptureOrder gives after setting 3
    const char* myAssault;
    const char* myToW;
    int myEvents;
  } locCases[] = {
    // Domination has no order: the event goes out, nothing is written.
    {GameplayTool::GAME_MODE_DOMINATION, 0, "0", "0", 1},
    {GameplayTool::GAME_MODE_ASSAULT, 3, "3", "0", 1},
    {GameplayTool::GAME_MODE_TUG_OF_WAR, 3, "3", "3", 0},
  };
  for (const auto& c : locCases)
  {
    SetMode(c.myMode, GameplayTool::ORIENTATION_VERTICAL);
    // Cleared after the mode is set and before the order is, so that only SetCaptureOrder's own
    // events are counted.
    myFixture.myEvents.myEvents.clear();
    myTool->SetCaptureOrder(locPoint, 3);
    EXPECT_EQ(myTool->GetCaptureOrder(locPoint), c.myRead) << c.myMode;
    EXPECT_EQ(Value(locData, "myAssaultCaptureOrder"), c.myAssault) << c.myMode;
    EXPECT_EQ(Value(locData, "myToWCaptureOrder"), c.myToW) << c.myMode;
    EXPECT_EQ(Count(95), c.myEvents) << c.myMode;
  }
  // The same value again does nothing.
  SetMode(GameplayTool::GAME_MODE_ASSAULT, GameplayTool::ORIENTATION_VERTICAL);
  myFixture.myEvents.myEvents.clear();
  // The point already holds 3 from the Assault row, so this call must return before it writes or
  // posts anything.
  myTool->SetCaptureOrder(locPoint, 3);
  EXPECT_TRUE(myFixture.myEvents.myEvents.empty());
}

TEST_F(GameplayMapTest, AssaultOrdersAreSortedStablyAndRenumbered)
{
  SetMode(GameplayTool::GAME_MODE_ASSAULT, GameplayTool::ORIENTATION_VERTICAL);
  std::vector<Instance*> locPoints;
  for (int locOrder : {7, 2, 5, 2})
  {
    locPoints.push_back(myTool->CreateCommandPoint(KC_Vector3f(300.0f + 100.0f * locPoints.size(), 0, 700),
                                                   INSTANCE_DIVISION_COMMON));
    // The order is set after the creation so that it replaces whatever the creation gave; this is
    // how the duplicate 2 and the gaps come about.
    myTool->SetCaptureOrder(locPoints.back(), locOrder);
  }
  myTool->SortCaptureOrders();
  // Sorting 7, 2, 5, 2 gives 2, 2, 5, 7. The two points of order 2 keep their relative places, so
  // the second point made comes before the fourth.
  const std::vector<Instance*> locExpected = {locPoints[1], locPoints[3], locPoints[2], locPoints[0]};
  ASSERT_EQ(std::vector<Instance*>(CommandPoints().begin(), CommandPoints().end()), locExpected);
  // The list itself has been rearranged, and the orders become 1 to 4 without gaps or duplicates.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(myTool->GetCaptureOrder(CommandPoints()[i]), i + 1);
}

TEST_F(GameplayMapTest, TheFrontlineStandsAtTheMiddleOfItsPerimeterPoints)
{
  SetMode(GameplayTool::GAME_MODE_TUG_OF_WAR, GameplayTool::ORIENTATION_VERTICAL);
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(700, 0, 700), INSTANCE_DIVISION_COMMON);
  // This point never gets perimeter points, so every update must pass over it without moving it.
  Instance* locAlone = myTool->CreateCommandPoint(KC_Vector3f(300, 0, 300), INSTANCE_DIVISION_COMMON);
  for (XZ p : {XZ{600, 900}, XZ{650, 500}, XZ{620, 700}})
    ASSERT_TRUE(myTool->AddPerimeterPoint(locPoint, KC_Vector3f(p.x, 0, p.z)));
  // Odd: the middle one by descending z.
  myTool->UpdateFrontline();
  // By descending z the perimeter points are 900, 700 and 500, and the command point takes both
  // coordinates of the middle one, (620, 700). The average x would be about 623.
  EXPECT_NEAR(locPoint->GetPosition().x, 620.0f, 1e-3f);
  EXPECT_NEAR(locPoint->GetPosition().z, 700.0f, 1e-3f);
  // Even: between the middle two.
  ASSERT_TRUE(myTool->AddPerimeterPoint(locPoint, KC_Vector3f(700, 0, 1000)));
  myFixture.myEvents.myEvents.clear();
  myTool->UpdateFrontline();
  // With z 1000 added, the middle two are (600, 900) and (620, 700), and their midpoint is (610,
  // 800).
  EXPECT_NEAR(locPoint->GetPosition().x, 610.0f, 1e-3f);
  EXPECT_NEAR(locPoint->GetPosition().z, 800.0f, 1e-3f);
  EXPECT_EQ(Count(ZE_INSTANCE_COLLECTION_MODIFIED), 1);
  // Without perimeter points a command point stays.
  EXPECT_NEAR(locAlone->GetPosition().x, 300.0f, 1e-3f);
  EXPECT_NEAR(locAlone->GetPosition().z, 300.0f, 1e-3f);
  // Horizontal: the middle by descending x.
  SetMode(GameplayTool::GAME_MODE_TUG_OF_WAR, GameplayTool::ORIENTATION_HORIZONTAL);
  myTool->UpdateFrontline();
  // By descending x the order is 700, 650, 620, 600. The middle two are now (650, 500) and (620,
  // 700), which gives (635, 600).
  EXPECT_NEAR(locPoint->GetPosition().x, 635.0f, 1e-3f);
  EXPECT_NEAR(locPoint->GetPosition().z, 600.0f, 1e-3f);
  // Other modes leave the points alone.
  SetMode(GameplayTool::GAME_MODE_DOMINATION, GameplayTool::ORIENTATION_VERTICAL);
  // The point still owns its four perimeter points, so an update that ignored the mode would pull
  // it back from (400, 400).
  myTool->MovePoint(locPoint, KC_Vector3f(400, 0, 400));
  myTool->UpdateFrontline();
  EXPECT_NEAR(locPoint->GetPosition().x, 400.0f, 1e-3f);
}

TEST_F(GameplayMapTest, TwoOppositeQuarterTurnsGiveTheLayoutBack)
{
  OpenWholeMap();
  SetMode(GameplayTool::GAME_MODE_TUG_OF_WAR, GameplayTool::ORIENTATION_VERTICAL);
  myTool->ResetToDefaultLayout();
  // A point of another division, made after the default layout, shows that the turn covers the
  // single-player points as well.
  Instance* locExtra = myTool->CreateCommandPoint(KC_Vector3f(968, 0, 768), INSTANCE_DIVISION_SINGLE_PLAYER);
  ASSERT_NE(locExtra, nullptr);
  myTool->SetToWLineAngle(0.3f);
  // The pointers are gathered once and reused, so positions before and after a turn are compared
  // instance by instance. The 6 command points are the layout's five and the extra one.
  const std::vector<Instance*> locAll = [this] {
    std::vector<Instance*> v(Container()->GetInstancesOfType(INSTANCE_TYPE_COMMANDPOINT, INSTANCE_DIVISION_ALL)->begin(),
                             Container()->GetInstancesOfType(INSTANCE_TYPE_COMMANDPOINT, INSTANCE_DIVISION_ALL)->end());
    v.insert(v.end(), PerimeterPoints().begin(), PerimeterPoints().end());
    return v;
  }();
  ASSERT_EQ(locAll.size(), 6u + 14u);
  const std::vector<XZ> locBefore = Positions(locAll);

  myTool->RotateGameplayLayout(true);
  // (968, 768) is 200 east of the centre; the positive turn puts it 200 south.
  EXPECT_NEAR(locExtra->GetPosition().x, 768.0f, 1e-3f);
  EXPECT_NEAR(locExtra->GetPosition().z, 568.0f, 1e-3f);
  std::vector<XZ> locTurned = locBefore;
  for (XZ& p : locTurned)
    p = Turned(p);
  ExpectPositions(Positions(locAll), locTurned, "turned");
  // 0.3 - pi/2 is negative, so a full turn is added and the stored angle is about 5.01. Turning
  // back gives about 6.58, which is wrapped down to 0.3 again.
  EXPECT_NEAR(myTool->GetToWLineAngle(), 0.3f - (float)M_PI_2 + 2.0f * (float)M_PI, 1e-5f);

  myTool->RotateGameplayLayout(false);
  ExpectPositions(Positions(locAll), locBefore, "turned back");
  const float locAngle = myTool->GetToWLineAngle();
  EXPECT_NEAR(locAngle, 0.3f, 1e-5f);
  EXPECT_GE(locAngle, 0.0f);
  EXPECT_LE(locAngle, 2.0f * (float)M_PI);
  // The events are not cleared in this test, so the count runs from its start and covers the
  // explicit angle change as well as both turns.
  EXPECT_EQ(Count(97), 3);
}

TEST_F(GameplayMapTest, ChangingTheOrientationInTugOfWarTurnsTheLayout)
{
  OpenWholeMap();
  SetMode(GameplayTool::GAME_MODE_TUG_OF_WAR, GameplayTool::ORIENTATION_HORIZONTAL);
  // Placed 200 off the centre along z, since a point at the centre would not show whether a turn
  // took place. The inverse of Turned maps (x, z) to (1536 - z, x), so (768, 568) goes to (968,
  // 768).
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(768, 0, 568), INSTANCE_DIVISION_COMMON);
  myFixture.myEvents.myEvents.clear();
  myTool->SetDeploymentOrientation(GameplayTool::ORIENTATION_VERTICAL);
  EXPECT_EQ(Value(Stats(), "myDeploymentZoneOrientation"), "Vertical");
  EXPECT_EQ(Value(Stats(), "myTeam1DeploymentDirection"), "West");
  EXPECT_TRUE(myTool->IsDeploymentVertical());
  // The negative turn: 200 south of the centre goes 200 east.
  EXPECT_NEAR(locPoint->GetPosition().x, 968.0f, 1e-3f);
  EXPECT_NEAR(locPoint->GetPosition().z, 768.0f, 1e-3f);
  EXPECT_EQ(Count(93), 1);
  // The same orientation again turns nothing; other modes never turn.
  myTool->SetDeploymentOrientation(GameplayTool::ORIENTATION_VERTICAL);
  SetMode(GameplayTool::GAME_MODE_ASSAULT, GameplayTool::ORIENTATION_VERTICAL);
  myTool->SetDeploymentOrientation(GameplayTool::ORIENTATION_HORIZONTAL);
  // Outside tug-of-war the orientation and the direction are still written, as the next two checks
  // show; only the turning of the points is left out.
  EXPECT_NEAR(locPoint->GetPosition().x, 968.0f, 1e-3f);
  EXPECT_EQ(Value(Stats(), "myDeploymentZoneOrientation"), "Horizontal");
  EXPECT_EQ(Value(Stats(), "myTeam1DeploymentDirection"), "North");
}

TEST_F(GameplayMapTest, DeploymentZonesAreStripsOfThePlayableArea)
{
  // The fixture's playable area is (100, 200) to (1400, 1300), the starting
  // sizes 20 and 25 percent.
  const struct
  {
    // Rectangles are listed as min x, min z, max x, max z. Vertically the width is 1300: team 1
    // takes 20 percent, 260, from the high x side and team 2 takes 25 percent, 325, from the low
    // side. Horizontally the depth is 1100, which gives 220 at low z and 275 at high z.
    int myOrientation;
    GameplayRect myTeam1, myTeam2;
  } locCases[] = {
    {GameplayTool::ORIENTATION_VERTICAL, {1140, 200, 1400, 1300}, {100, 200, 425, 1300}},
    {GameplayTool::ORIENTATION_HORIZONTAL, {100, 200, 1400, 420}, {100, 1025, 1400, 1300}},
  };
  for (const auto& c : locCases)
  {
    SetMode(GameplayTool::GAME_MODE_DOMINATION, c.myOrientation);
    for (int t = 1; t <= 2; ++t)
    {
      const GameplayRect a = t == 1 ? myTool->GetTeam1DeploymentZone() : myTool->GetTeam2DeploymentZone();
      const GameplayRect& e = t == 1 ? c.myTeam1 : c.myTeam2;
      EXPECT_NEAR(a.myMinX, e.myMinX, 1e-3f) << c.myOrientation << " team " << t;
      EXPECT_NEAR(a.myMinZ, e.myMinZ, 1e-3f) << c.myOrientation << " team " << t;
      EXPECT_NEAR(a.myMaxX, e.myMaxX, 1e-3f) << c.myOrientation << " team " << t;
      EXPECT_NEAR(a.myMaxZ, e.myMaxZ, 1e-3f) << c.myOrientation << " team " << t;
    }
  }
}

TEST_F(GameplayMapTest, AssaultDeployPointsAreWrittenToTheMetadata)
{
  myTool->SetTeam1AssaultDeployPoint(300.0f, 250.0f);
  myTool->SetTeam2AssaultDeployPoint(1200.0f, 1100.0f);
  EXPECT_EQ(myTool->GetTeam1AssaultDeployPoint().x, 300.0f);
  EXPECT_EQ(myTool->GetTeam1AssaultDeployPoint().y, 250.0f);
  EXPECT_EQ(myTool->GetTeam2AssaultDeployPoint().x, 1200.0f);
  EXPECT_EQ(myTool->GetTeam2AssaultDeployPoint().y, 1100.0f);
  // The stored member is called z although the getter returns it as y. Numbers are kept as text
  // with six decimals, so the comparison is with "1100.000000".
  VelmType* locPoint = World()->GetMetadataVelm()->FindMember("myTeam2AssaultDeployPoint");
  EXPECT_EQ(Value(locPoint, "z"), "1100.000000");
  EXPECT_EQ(Count(94), 2);
}

TEST_F(GameplayMapTest, MovingOrDeletingAPerimeterPointRecentresTheFrontline)
{
  SetMode(GameplayTool::GAME_MODE_TUG_OF_WAR, GameplayTool::ORIENTATION_VERTICAL);
  Instance* locPoint = myTool->CreateCommandPoint(KC_Vector3f(700, 0, 700), INSTANCE_DIVISION_COMMON);
  ASSERT_TRUE(myTool->AddPerimeterPoint(locPoint, KC_Vector3f(700, 0, 600)));
  ASSERT_TRUE(myTool->AddPerimeterPoint(locPoint, KC_Vector3f(700, 0, 800)));
  myTool->UpdateFrontline();
  EXPECT_NEAR(locPoint->GetPosition().z, 700.0f, 1e-3f);
  // The list keeps the order of adding, so index 1 is the point at z 800.
  const std::vector<Instance*> locAround = PerimeterPointsOf(locPoint);
  ASSERT_TRUE(myTool->MovePointAndUpdateFrontline(locAround[1], KC_Vector3f(760, 0, 1000)));
  // The perimeter points are now (760, 1000) and (700, 600), whose midpoint is (730, 800). No
  // separate UpdateFrontline call is needed after the move.
  EXPECT_NEAR(locPoint->GetPosition().x, 730.0f, 1e-3f);
  EXPECT_NEAR(locPoint->GetPosition().z, 800.0f, 1e-3f);
  ASSERT_TRUE(myTool->DeletePointAndUpdateFrontline(locAround[1]));
  // With one perimeter point left, the command point stands exactly on it.
  EXPECT_NEAR(locPoint->GetPosition().x, 700.0f, 1e-3f);
  EXPECT_NEAR(locPoint->GetPosition().z, 600.0f, 1e-3f);
  // Asked for afresh, because locAround still holds the pointer of the deleted point and must not
  // be used for it any more.
  EXPECT_EQ(PerimeterPointsOf(locPoint).size(), 1u);
}
