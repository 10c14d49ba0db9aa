// The units' path rules: the path manager's consuming and reading waypoint
// queries, the path handler's passability, length and hull tests and its
// saved waypoints, the match's record of navigation mesh changes, and the
// helicopter's flight plan (arc points from spline_model.py beside this
// file).
#include "zar_pathhandler.h"

#include "kf_file.h"
#include "navmesh_maps.h"
#include "syco_map.h"
#include "syco_persistencemanager.h"
#include "syco_testsupport.h"
#include "zar_movementspline.h"
#include "zar_serverharness.h"
#include "zav_debugcapture.h"
#include "zavai_path.h"
#include "zavg_navmeshmanager.h"
#include "zavg_pathmanager.h"
#include "zavo_hull.h"
#include "zavo_navmeshmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // A path manager whose straight-line answers the test gives, and which
  // remembers what it was asked.
  class ScriptedPaths : public ZAVG_PathManager
  {
  public:
    // someWalk: the points in walking order, the next one first.
    int Put(const std::vector<KC_Vector2f>& someWalk)
    {
      ZAVAI_Path* locPath = new ZAVAI_Path(0, 1);
      for (auto it = someWalk.rbegin(); it != someWalk.rend(); ++it)
        locPath->AddWaypoint(*it);
      return Store(locPath);
    }
    bool IsLineFree(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, int aPathType) override
    {
      (void)aFrom;
      (void)aPathType;
      myAsked.push_back(aTo);
      return myVisible ? myVisible(aTo) : true;
    }
    std::function<bool(const KC_Vector2f&)> myVisible;
    std::vector<KC_Vector2f> myAsked;
  };

  std::vector<KC_Vector2f> Corridor(int aCount, float aStartX, float aZ)
  {
    std::vector<KC_Vector2f> locPoints;
    for (int i = 0; i < aCount; ++i)
      locPoints.push_back(KC_Vector2f(aStartX + 10.0f * (float)i, aZ));
    return locPoints;
  }

  // A map of the harness's size with a playfield over all of it, flat at
  // height 0 but for a plateau 10 high over x and z 600..900.
  class PlateauMap : public SYCO_Map
  {
  public:
    explicit PlateauMap(const std::string& aFile)
    {
      std::vector<uint16_t> locHeights(513 * 513, 0);
      for (int r = 200; r <= 300; ++r)
        for (int c = 200; c <= 300; ++c)
          locHeights[r * 513 + c] = 10 * 512;
      FILE* locFile = fopen(aFile.c_str(), "wb");
      if (locFile)
      {
        fwrite(locHeights.data(), 2, locHeights.size(), locFile);
        fclose(locFile);
      }
      myLoadedFlag = LoadHeightMap(aFile.c_str());
      myPlayfield = Rect{0, 0, 512, 512};
      ourInstance = this;
    }
    ~PlateauMap() { ourInstance = nullptr; }
    bool myLoadedFlag;
  };

  class ZarPathsTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myHarness.reset(new ZAR_ServerHarness(2));
      ASSERT_TRUE(myHarness->IsReady());
      // A block of path type 1 over x 480..520, z 280..320.
      const std::vector<ZAVAI_ObstacleBox> locBoxes[3] = {{navtest::MakeBox(1400.0f, 1400.0f, 10.0f, 10.0f, 0.0f)},
                                                          {navtest::MakeBox(500.0f, 300.0f, 20.0f, 20.0f, 0.0f)},
                                                          {navtest::MakeBox(1400.0f, 1400.0f, 10.0f, 10.0f, 0.0f)}};
      ASSERT_TRUE(myHarness->BuildNavigation(locBoxes));
      myUnit = myHarness->myUnits->CreateUnit(myHarness->Creation("tank", 0, 100.0f, 100.0f));
      ASSERT_NE(myUnit, nullptr);
      myHandler.reset(new ZAR_PathHandler(0, myUnit, 1));
    }

    // An avoidance hull of one box, active while the handler's path holds
    // anExit.
    void GiveHull(const KC_Vector2f& aMin, const KC_Vector2f& aMax, const KC_Vector2f& anExit)
    {
      KC_AABBHull2f* locHull = new KC_AABBHull2f();
      locHull->AddBox(KC_AABB2f(aMin, aMax));
      ASSERT_TRUE(locHull->Build());
      myHandler->SetAvoidanceHull(locHull, anExit);
    }

    std::unique_ptr<ZAR_ServerHarness> myHarness;
    ZAR_Unit* myUnit = nullptr;
    std::unique_ptr<ZAR_PathHandler> myHandler;
  };
}

TEST_F(ZarPathsTest, ACorridorInViewIsPoppedWholeAndTheFarEndReturned)
{
  // The real mesh: ten points along z = 100 ahead of the unit, all in view.
  ZAVG_PathManager& locPaths = myHarness->myGame->GetPathManager();
  ASSERT_TRUE(myHandler->RequestPath(KC_Vector3f(300.0f, 0.0f, 100.0f), myUnit->GetPosition(), -1, -1));
  ZAVAI_Path* locPath = locPaths.GetPath(myHandler->GetPathId());
  ASSERT_NE(locPath, nullptr);
  while (locPath->GetNumWaypoints() > 0)
    locPath->RemoveLastWaypoint();
  for (const KC_Vector2f& p : Corridor(10, 200.0f, 100.0f))
    locPath->AddWaypoint(p);
  // Stored far end first: the walk is 290, 280, ... 200; reversed here.
  const KC_Vector2f locResult = locPaths.NextWaypoint(myHandler->GetPathId(), *myHandler, KC_Vector2f(100.0f, 100.0f));
  EXPECT_FLOAT_EQ(locResult.x, 200.0f);
  EXPECT_EQ(locPath->GetNumWaypoints(), 0);
  EXPECT_FLOAT_EQ(locPath->GetLength(), 0.0f);
}

TEST_F(ZarPathsTest, NextWaypointTakesTheNextPointThenEveryOneInView)
{
  ScriptedPaths locPaths;
  // Walk 110, 120, ... 200; only points up to x 150 in view.
  locPaths.myVisible = [](const KC_Vector2f& p) { return p.x <= 150.0f; };
  const int locId = locPaths.Put(Corridor(10, 110.0f, 100.0f));
  const KC_Vector2f locCurrent(100.0f, 100.0f);
  // The reading variant first: same answer, nothing popped.
  const KC_Vector2f locRead = locPaths.NextWaypointFrom(locId, *myHandler, locCurrent, KC_Vector2f(100.0f, 100.0f));
  EXPECT_EQ(locPaths.GetPath(locId)->GetNumWaypoints(), 10);
  const KC_Vector2f locResult = locPaths.NextWaypoint(locId, *myHandler, locCurrent);
  EXPECT_FLOAT_EQ(locResult.x, 150.0f);
  EXPECT_FLOAT_EQ(locRead.x, locResult.x);
  EXPECT_EQ(locPaths.GetPath(locId)->GetNumWaypoints(), 5);
  // The next point is taken without a straight test even when out of view.
  locPaths.myVisible = [](const KC_Vector2f&) { return false; };
  EXPECT_FLOAT_EQ(locPaths.NextWaypoint(locId, *myHandler, locResult).x, 160.0f);
  EXPECT_EQ(locPaths.GetPath(locId)->GetNumWaypoints(), 4);
  // Reading from a stored waypoint: the points beyond it are the rest.
  EXPECT_FLOAT_EQ(locPaths.NextWaypointFrom(locId, *myHandler, KC_Vector2f(180.0f, 100.0f), KC_Vector2f(0.0f, 0.0f)).x,
                  190.0f);
  EXPECT_TRUE(locPaths.PathContains(locId, KC_Vector2f(180.0f, 100.0f)));
  EXPECT_FALSE(locPaths.PathContains(locId, KC_Vector2f(180.0f, 100.5f)));
  // An empty path leaves the waypoint as it is.
  const int locEmpty = locPaths.Put({});
  EXPECT_FLOAT_EQ(locPaths.NextWaypoint(locEmpty, *myHandler, KC_Vector2f(7.0f, 8.0f)).y, 8.0f);
}

TEST_F(ZarPathsTest, OptimisedWaypointLooksFiveToOneAheadAndStopsAtTheFirstInView)
{
  const struct
  {
    const char* myWhat;
    int myPoints;
    float myVisibleX;  // the one point in view (0: none)
    std::vector<float> myAskedX;
    float myResultX;  // 0: the current waypoint
    int myLeft;
  } locCases[] = {
    {"two ahead in view", 8, 130.0f, {160.0f, 150.0f, 140.0f, 130.0f}, 130.0f, 6},
    {"five ahead in view", 8, 160.0f, {160.0f}, 160.0f, 3},
    {"none in view", 8, 0.0f, {160.0f, 150.0f, 140.0f, 130.0f, 120.0f}, 0.0f, 8},
    {"three points look two ahead", 3, 120.0f, {130.0f, 120.0f}, 120.0f, 2},
    {"one point", 1, 110.0f, {}, 0.0f, 1},
  };
  for (const auto& c : locCases)
  {
    ScriptedPaths locPaths;
    const float locVisible = c.myVisibleX;
    locPaths.myVisible = [locVisible](const KC_Vector2f& p) { return p.x == locVisible; };
    const int locId = locPaths.Put(Corridor(c.myPoints, 110.0f, 100.0f));
    const KC_Vector2f locCurrent(100.0f, 100.0f);
    const KC_Vector2f locRead =
      locPaths.OptimisedWaypointFrom(locId, *myHandler, locCurrent, KC_Vector2f(100.0f, 100.0f));
    EXPECT_EQ(locPaths.GetPath(locId)->GetNumWaypoints(), c.myPoints) << c.myWhat;
    locPaths.myAsked.clear();
    const KC_Vector2f locResult = locPaths.OptimisedWaypoint(locId, *myHandler, locCurrent);
    std::vector<float> locAsked;
    for (const KC_Vector2f& p : locPaths.myAsked)
      locAsked.push_back(p.x);
    EXPECT_EQ(locAsked, c.myAskedX) << c.myWhat;
    EXPECT_FLOAT_EQ(locResult.x, c.myResultX == 0.0f ? 100.0f : c.myResultX) << c.myWhat;
    EXPECT_FLOAT_EQ(locRead.x, locResult.x) << c.myWhat;
    EXPECT_EQ(locPaths.GetPath(locId)->GetNumWaypoints(), c.myLeft) << c.myWhat;
  }
}

TEST_F(ZarPathsTest, HullTestsKeepTheUnitOutOfAnActiveAvoidanceHull)
{
  // Without a hull every test says free.
  EXPECT_TRUE(myHandler->IsFreeFromHost(KC_Vector2f(300.0f, 100.0f)));
  EXPECT_TRUE(myHandler->IsFreeBetween(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(300.0f, 300.0f)));
  EXPECT_TRUE(myHandler->IsFreeFromMover(KC_Vector2f(300.0f, 100.0f)));
  ASSERT_TRUE(myHandler->RequestPath(KC_Vector3f(300.0f, 0.0f, 100.0f), myUnit->GetPosition(), -1, -1));
  ZAVAI_Path* locPath = myHarness->myGame->GetPathManager().GetPath(myHandler->GetPathId());
  ASSERT_NE(locPath, nullptr);
  locPath->AddWaypoint(KC_Vector2f(120.0f, 130.0f));
  // A box over x 140..160, z 90..110, active while (120, 130) is on the path.
  GiveHull(KC_Vector2f(140.0f, 90.0f), KC_Vector2f(160.0f, 110.0f), KC_Vector2f(120.0f, 130.0f));
  ASSERT_TRUE(myHandler->IsHullActive());
  EXPECT_FALSE(myHandler->IsFreeFromHost(KC_Vector2f(200.0f, 100.0f)));   // through the box
  EXPECT_FALSE(myHandler->IsFreeFromHost(KC_Vector2f(150.0f, 100.0f)));   // inside it
  EXPECT_TRUE(myHandler->IsFreeFromHost(KC_Vector2f(200.0f, 200.0f)));    // passes above it
  EXPECT_FALSE(myHandler->IsFreeBetween(KC_Vector2f(150.0f, 50.0f), KC_Vector2f(150.0f, 150.0f)));
  EXPECT_TRUE(myHandler->IsFreeBetween(KC_Vector2f(130.0f, 50.0f), KC_Vector2f(130.0f, 150.0f)));
  // From the mover's drive position rather than the unit's.
  const KC_Vector3f locDrive(150.0f, 0.0f, 50.0f);
  myHandler->SetDrivePosition(&locDrive);
  EXPECT_TRUE(myHandler->IsFreeFromMover(KC_Vector2f(200.0f, 50.0f)));
  EXPECT_FALSE(myHandler->IsFreeFromMover(KC_Vector2f(150.0f, 150.0f)));
  myHandler->SetDrivePosition(nullptr);
  // Blocked next point: taken only within 0.632 of the current waypoint.
  {
    ScriptedPaths locPaths;
    const int locId = locPaths.Put({KC_Vector2f(150.0f, 100.0f), KC_Vector2f(170.0f, 100.0f)});
    // The hull is active by the game's path; the scripted one is asked here.
    EXPECT_FLOAT_EQ(locPaths.NextWaypoint(locId, *myHandler, KC_Vector2f(100.7f, 100.0f)).x, 100.7f);
    EXPECT_EQ(locPaths.GetPath(locId)->GetNumWaypoints(), 2);
    EXPECT_FLOAT_EQ(locPaths.NextWaypoint(locId, *myHandler, KC_Vector2f(100.6f, 100.0f)).x, 150.0f);
    EXPECT_EQ(locPaths.GetPath(locId)->GetNumWaypoints(), 1);
  }
  // The exit node passed: the hull is inactive, and dropped when asked.
  locPath->RemoveLastWaypoint();
  EXPECT_FALSE(myHandler->IsHullActive());
  EXPECT_TRUE(myHandler->HasAvoidanceHull());
  EXPECT_TRUE(myHandler->IsFreeFromHost(KC_Vector2f(200.0f, 100.0f)));
  myHandler->SetDropHull(true);
  EXPECT_FALSE(myHandler->IsHullActive());
  EXPECT_FALSE(myHandler->HasAvoidanceHull());
  // A new path request drops a hull too.
  GiveHull(KC_Vector2f(140.0f, 90.0f), KC_Vector2f(160.0f, 110.0f), KC_Vector2f(120.0f, 130.0f));
  ASSERT_TRUE(myHandler->RequestPath(KC_Vector3f(300.0f, 0.0f, 100.0f), myUnit->GetPosition(), -1, -1));
  EXPECT_FALSE(myHandler->HasAvoidanceHull());
}

TEST_F(ZarPathsTest, PathLengthsPassabilityAndRequests)
{
  PlateauMap locMap(myHarness->myDir.File("plateau.raw"));
  ASSERT_TRUE(locMap.myLoadedFlag);
  // A free straight line: the 3D distance, height included (sqrt(4100)).
  EXPECT_NEAR(myHandler->GetPathLength(KC_Vector3f(100.0f, 0.0f, 100.0f), KC_Vector3f(130.0f, 40.0f, 140.0f)),
              64.0312424f, 1e-3f);
  // Round the block of path type 1: longer than the straight 80.
  const float locAround =
    myHandler->GetPathLength(KC_Vector3f(460.0f, 0.0f, 300.0f), KC_Vector3f(540.0f, 0.0f, 300.0f));
  EXPECT_GT(locAround, 80.0f);
  EXPECT_LT(locAround, 160.0f);
  // Into the block there is no way.
  EXPECT_FLOAT_EQ(myHandler->GetPathLength(KC_Vector3f(460.0f, 0.0f, 300.0f), KC_Vector3f(500.0f, 0.0f, 300.0f)),
                  -1.0f);
  // The length query holds no path of its own.
  EXPECT_FALSE(myHandler->HasPath());
  // Passable: on the mesh and inside the playfield, borders included.
  const struct
  {
    KC_Vector3f myPoint;
    bool myPassable;
  } locCases[] = {
    {KC_Vector3f(300.0f, 0.0f, 300.0f), true},  {KC_Vector3f(500.0f, 0.0f, 300.0f), false},
    {KC_Vector3f(1536.0f, 0.0f, 700.0f), true}, {KC_Vector3f(1536.5f, 0.0f, 700.0f), false},
    {KC_Vector3f(-0.5f, 0.0f, 700.0f), false},  {KC_Vector3f(NAN, 0.0f, 700.0f), false},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(myHandler->IsPassable(c.myPoint), c.myPassable) << c.myPoint.x << " " << c.myPoint.z;
  // The infantry mesh has no block there: an override changes the straight test.
  EXPECT_FALSE(myHandler->IsDirectlyPassable(KC_Vector3f(460.0f, 0.0f, 300.0f), KC_Vector3f(540.0f, 0.0f, 300.0f)));
  ASSERT_TRUE(myHandler->RequestPath(KC_Vector3f(540.0f, 0.0f, 300.0f), KC_Vector3f(460.0f, 0.0f, 300.0f), 0, -1));
  EXPECT_EQ(myHandler->GetOverridePathType(), 0);
  EXPECT_TRUE(myHandler->IsDirectlyPassable(KC_Vector3f(460.0f, 0.0f, 300.0f), KC_Vector3f(540.0f, 0.0f, 300.0f)));
  // A failed request holds no path.
  EXPECT_FALSE(myHandler->RequestPath(KC_Vector3f(500.0f, 0.0f, 300.0f), KC_Vector3f(460.0f, 0.0f, 300.0f), -1, -1));
  EXPECT_EQ(myHandler->GetPathId(), -1);
  // Waypoints come at the collision ground's height: the plateau's 10.
  ASSERT_TRUE(myHandler->RequestPath(KC_Vector3f(750.0f, 0.0f, 750.0f), KC_Vector3f(100.0f, 0.0f, 100.0f), -1, -1));
  const KC_Vector3f locNext =
    myHandler->GetNextWaypoint(myUnit->GetPosition(), KC_Vector3f(100.0f, 0.0f, 100.0f), true);
  EXPECT_FLOAT_EQ(locNext.x, 750.0f);
  EXPECT_FLOAT_EQ(locNext.z, 750.0f);
  EXPECT_FLOAT_EQ(locNext.y, 10.0f);
  // Released: the path manager no longer has it; without a path, aTo comes back.
  const int locId = myHandler->GetPathId();
  myHandler->ReleasePath();
  EXPECT_EQ(myHarness->myGame->GetPathManager().GetPath(locId), nullptr);
  const KC_Vector3f locTo(5.0f, 6.0f, 7.0f);
  EXPECT_FLOAT_EQ(myHandler->GetOptimisedWaypoint(locTo, locTo, true).y, 6.0f);
}

namespace
{

}

TEST(ZarPathHandlerSave, WaypointsAndMembersComeBackAndAForeignPathTypeIsRefused)
{
  ZavTempDir locDir;
  const std::string locFile = locDir.File("paths.sav");
  {
    ZAR_PathHandler locHandler(4242, nullptr, 1);
    locHandler.GetWaypoints().Add(KC_Vector2f(12.5f, -3.25f));
    locHandler.GetWaypoints().Add(KC_Vector2f(1000.0f, 7.0f));
    locHandler.SetAvoidable(false);
    ASSERT_TRUE(SycoSavePersistentTo(locFile));
  }
  {
    ASSERT_TRUE(SycoStartLoadFrom(locFile));
    ZAR_PathHandler locHandler(4242, nullptr, 1);
    EXPECT_TRUE(SYCO_PersistenceManager::FinishLoad());
    ASSERT_EQ(locHandler.GetWaypoints().Count(), 2);
    EXPECT_FLOAT_EQ(locHandler.GetWaypoints()[0].x, 12.5f);
    EXPECT_FLOAT_EQ(locHandler.GetWaypoints()[0].y, -3.25f);
    EXPECT_FLOAT_EQ(locHandler.GetWaypoints()[1].x, 1000.0f);
    EXPECT_FLOAT_EQ(locHandler.GetWaypoints()[1].y, 7.0f);
    EXPECT_FALSE(locHandler.IsAvoidable());
    EXPECT_EQ(locHandler.GetPathId(), -1);
  }
  {
    ZavDebugCapture locLog;
    ASSERT_TRUE(SycoStartLoadFrom(locFile));
    ZAR_PathHandler locHandler(4242, nullptr, 3);
    SYCO_PersistenceManager::FinishLoad();
    EXPECT_EQ(locLog.CountErrors("saved path type 1"), 1);
    EXPECT_EQ(locHandler.GetPathType(), 3);
  }
}

TEST_F(ZarPathsTest, MeshChangesAreRecordedToldAndSkippedWhileLoading)
{
  myHarness->At(0).myWantsNavMeshUpdatesFlag = true;
  ZAVG_NavMeshManager& locChanges = myHarness->myGame->GetNavMeshes();
  ZAVO_Hull locHull;
  locHull.AddPoint(KC_Vector2f(700.0f, 700.0f));
  locHull.AddPoint(KC_Vector2f(740.0f, 700.0f));
  locHull.AddPoint(KC_Vector2f(740.0f, 740.0f));
  locHull.AddPoint(KC_Vector2f(700.0f, 740.0f));
  // Added hulls are walkable, cut ones blocked.
  locChanges.AddHull(locHull, 1);
  EXPECT_TRUE(ZAVO_NavMeshManager::GetInstance()->IsPassable(KC_Vector2f(720.0f, 720.0f), 1));
  locChanges.CutHull(locHull, 1);
  EXPECT_FALSE(ZAVO_NavMeshManager::GetInstance()->IsPassable(KC_Vector2f(720.0f, 720.0f), 1));
  ASSERT_EQ(locChanges.GetNumHulls(), 2);
  EXPECT_FALSE(locChanges.GetHull(0)->IsCutting());
  EXPECT_TRUE(locChanges.GetHull(1)->IsCutting());
  EXPECT_EQ(locChanges.GetHull(1)->GetPathType(), 1);
  EXPECT_EQ(locChanges.GetHull(1)->GetHull().GetPointCount(), 4);
  // Only the player who follows the meshes hears of them.
  EXPECT_EQ(myHarness->At(0).Count("NavMeshAdd"), 1);
  EXPECT_EQ(myHarness->At(0).Count("NavMeshCut"), 1);
  EXPECT_EQ(myHarness->At(1).Count("NavMeshAdd"), 0);
  // While a save game loads the meshes change but nothing is recorded.
  const std::string locFile = myHarness->myDir.File("mesh.sav");
  {
    ZAR_PathHandler locOther(999, nullptr, 1);
    ASSERT_TRUE(SycoSavePersistentTo(locFile));
  }
  ASSERT_TRUE(SycoStartLoadFrom(locFile));
  ZAVO_Hull locSecond;
  locSecond.AddPoint(KC_Vector2f(1000.0f, 1000.0f));
  locSecond.AddPoint(KC_Vector2f(1040.0f, 1000.0f));
  locSecond.AddPoint(KC_Vector2f(1040.0f, 1040.0f));
  locSecond.AddPoint(KC_Vector2f(1000.0f, 1040.0f));
  locChanges.CutHull(locSecond, 1);
  SYCO_PersistenceManager::FinishLoad();
  EXPECT_EQ(locChanges.GetNumHulls(), 2);
  EXPECT_EQ(myHarness->At(0).Count("NavMeshCut"), 1);
  EXPECT_FALSE(ZAVO_NavMeshManager::GetInstance()->IsPassable(KC_Vector2f(1020.0f, 1020.0f), 1));
}

namespace
{
  struct ArcPoint
  {
    int myIndex;
    float myX;
    float myZ;
  };

  void ExpectPoints(const ZAR_MovementSpline& aSpline, const std::vector<ArcPoint>& somePoints, const char* aWhat)
  {
    for (const ArcPoint& p : somePoints)
    {
      EXPECT_NEAR(aSpline.GetWaypoint(p.myIndex).myWaypoint.x, p.myX, 2e-3f) << aWhat << " record " << p.myIndex;
      EXPECT_NEAR(aSpline.GetWaypoint(p.myIndex).myWaypoint.z, p.myZ, 2e-3f) << aWhat << " record " << p.myIndex;
    }
  }
}

TEST(ZarMovementSpline, StraightAndBrakingPlansSpreadTheirPoints)
{
  ZAR_MovementSpline locSpline(0, nullptr, nullptr, 20.0f);
  ASSERT_TRUE(locSpline.PlanStraight(KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(30.0f, 0.0f, 0.0f)));
  EXPECT_FLOAT_EQ(locSpline.GetWaypoint(0).myWaypoint.x, 0.0f);
  EXPECT_FLOAT_EQ(locSpline.GetWaypoint(10).myWaypoint.x, 10.0f);
  EXPECT_FLOAT_EQ(locSpline.GetWaypoint(28).myWaypoint.x, 28.0f);
  EXPECT_EQ(locSpline.GetWaypoint(29).myWaypoint.x, 30.0f);
  EXPECT_FLOAT_EQ(locSpline.GetWaypoint(15).myHeading, 1.5707963f);
  EXPECT_EQ(locSpline.GetWaypoint(15).myBrakeFlag, 0);
  // Braking towards (0, 0, 10), then on to (50, 0, 0).
  ASSERT_TRUE(locSpline.PlanBrakeThenStraight(KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(0.0f, 0.0f, 10.0f),
                                              KC_Vector3f(50.0f, 0.0f, 0.0f)));
  EXPECT_FLOAT_EQ(locSpline.GetWaypoint(4).myWaypoint.z, 8.0f);
  EXPECT_EQ(locSpline.GetWaypoint(4).myBrakeFlag, 1);
  EXPECT_FLOAT_EQ(locSpline.GetWaypoint(5).myWaypoint.x, 0.0f);
  EXPECT_FLOAT_EQ(locSpline.GetWaypoint(10).myWaypoint.x, 10.0f);
  EXPECT_EQ(locSpline.GetWaypoint(5).myBrakeFlag, 0);
  EXPECT_EQ(locSpline.EndPoint().x, 50.0f);
  EXPECT_FLOAT_EQ(locSpline.GetWaypoint(2).myHeading, 1.5707963f);
}

TEST(ZarMovementSpline, ArcsAgreeWithTheModel)
{
  const KC_Vector3f locStart(100.0f, 0.0f, 100.0f);
  const struct
  {
    const char* myWhat;
    KC_Vector3f myEnd;
    bool myNearFlag;
    std::vector<ArcPoint> myPoints;
  } locCases[] = {
    // Within a radian of the start heading: bent through the pushed midpoint.
    {"gentle", KC_Vector3f(110.0f, 0.0f, 160.0f), true,
     {{0, 100.0164f, 102.0302f}, {5, 100.5589f, 112.9463f}, {14, 103.1194f, 133.7162f},
      {28, 109.4857f, 158.9016f}, {29, 110.0f, 160.0f}}},
    // A quarter turn: the control point to the side near the end, or far.
    {"sharp near", KC_Vector3f(160.0f, 0.0f, 100.0f), true,
     {{0, 100.0665f, 101.9315f}, {5, 102.3952f, 109.5943f}, {14, 114.9700f, 115.0060f},
      {28, 155.9546f, 101.9889f}, {29, 160.0f, 100.0f}}},
    {"sharp far", KC_Vector3f(160.0f, 0.0f, 100.0f), false,
     {{0, 99.9379f, 101.9314f}, {5, 98.5619f, 109.5913f}, {14, 99.9850f, 114.9940f},
      {28, 152.1161f, 101.9859f}, {29, 160.0f, 100.0f}}},
  };
  for (const auto& c : locCases)
  {
    ZAR_MovementSpline locSpline(0, nullptr, nullptr, 20.0f);
    ASSERT_TRUE(locSpline.PlanArc(locStart, 0.0f, c.myEnd, 10.0f, false, c.myNearFlag)) << c.myWhat;
    ExpectPoints(locSpline, c.myPoints, c.myWhat);
    EXPECT_FLOAT_EQ(locSpline.GetWaypoint(0).myHeading, 0.0f) << c.myWhat;
  }
}

TEST_F(ZarPathsTest, ACheckedArcFailsAtTheFirstBlockedLeg)
{
  ZAR_MovementSpline locSpline(0, myHandler.get(), nullptr, 20.0f);
  // Through the block of path type 1 over x 480..520, z 280..320.
  EXPECT_FALSE(locSpline.PlanArc(KC_Vector3f(500.0f, 0.0f, 200.0f), 0.0f, KC_Vector3f(500.0f, 0.0f, 400.0f), 10.0f,
                                 true, true));
  // The points before the failing leg are written, the end point is not.
  EXPECT_NEAR(locSpline.GetWaypoint(0).myWaypoint.z, 202.2604f, 0.01f);  // the Bezier at t = 0.0333
  EXPECT_NE(locSpline.GetWaypoint(29).myWaypoint.z, 400.0f);
  // Unchecked it is planned; beside the block, checked, too.
  EXPECT_TRUE(locSpline.PlanArc(KC_Vector3f(500.0f, 0.0f, 200.0f), 0.0f, KC_Vector3f(500.0f, 0.0f, 400.0f), 10.0f,
                                false, true));
  EXPECT_TRUE(locSpline.PlanArc(KC_Vector3f(400.0f, 0.0f, 200.0f), 0.0f, KC_Vector3f(400.0f, 0.0f, 400.0f), 10.0f,
                                true, true));
  // An active avoidance hull across the way fails it too.
  ASSERT_TRUE(myHandler->RequestPath(KC_Vector3f(400.0f, 0.0f, 400.0f), KC_Vector3f(400.0f, 0.0f, 200.0f), -1, -1));
  ZAVAI_Path* locPath = myHarness->myGame->GetPathManager().GetPath(myHandler->GetPathId());
  ASSERT_NE(locPath, nullptr);
  locPath->AddWaypoint(KC_Vector2f(390.0f, 250.0f));
  GiveHull(KC_Vector2f(380.0f, 330.0f), KC_Vector2f(420.0f, 340.0f), KC_Vector2f(390.0f, 250.0f));
  EXPECT_FALSE(locSpline.PlanArc(KC_Vector3f(400.0f, 0.0f, 200.0f), 0.0f, KC_Vector3f(400.0f, 0.0f, 400.0f), 10.0f,
                                 true, true));
}

TEST_F(ZarPathsTest, FinalisingGivesHeadingsAndSafeHeights)
{
  PlateauMap locMap(myHarness->myDir.File("plateau.raw"));
  ASSERT_TRUE(locMap.myLoadedFlag);
  ZAR_MovementSpline locSpline(0, myHandler.get(), &myHarness->myUnits->GetExtentGrid(), 20.0f);
  // From below the ground at x 500 onto the plateau (600..900), ending
  // below its top.
  ASSERT_TRUE(locSpline.PlanStraight(KC_Vector3f(500.0f, -5.0f, 750.0f), KC_Vector3f(800.0f, 2.0f, 750.0f)));
  ASSERT_TRUE(locSpline.Finalise());
  EXPECT_EQ(locSpline.GetCurrentIndex(), 0);
  EXPECT_FLOAT_EQ(locSpline.GetWaypoint(0).myWaypoint.y, 0.0f);   // raised to the ground
  EXPECT_FLOAT_EQ(locSpline.GetWaypoint(5).myWaypoint.y, 0.0f);   // x 550
  EXPECT_FLOAT_EQ(locSpline.GetWaypoint(20).myWaypoint.y, 10.0f); // x 700
  // The end point never stays under the ground.
  EXPECT_FLOAT_EQ(locSpline.GetWaypoint(29).myWaypoint.y, 10.0f);
  for (int j = 1; j < 30; ++j)
    EXPECT_FLOAT_EQ(locSpline.GetWaypoint(j).myHeading, 1.5707963f) << j;
  EXPECT_FLOAT_EQ(locSpline.MaxHeightAhead(), 10.0f);
  // A turn: headings follow the legs, the last three share the last leg's.
  ASSERT_TRUE(locSpline.PlanArc(KC_Vector3f(100.0f, 0.0f, 100.0f), 0.0f, KC_Vector3f(160.0f, 0.0f, 100.0f), 10.0f,
                                false, true));
  ASSERT_TRUE(locSpline.Finalise());
  const float locLast = std::atan2(160.0f - 155.9546f, 100.0f - 101.9889f);
  EXPECT_NEAR(locSpline.GetWaypoint(27).myHeading, locLast, 1e-3f);
  EXPECT_NEAR(locSpline.GetWaypoint(29).myHeading, locLast, 1e-3f);
  EXPECT_NEAR(locSpline.GetWaypoint(6).myHeading,
              std::atan2(locSpline.GetWaypoint(6).myWaypoint.x - locSpline.GetWaypoint(5).myWaypoint.x,
                         locSpline.GetWaypoint(6).myWaypoint.z - locSpline.GetWaypoint(5).myWaypoint.z),
              1e-5f);
  EXPECT_FLOAT_EQ(locSpline.GetWaypoint(0).myHeading, 0.0f);
}

TEST(ZarMovementSpline, TheWalkStopsAtTheEndOfABrakeRun)
{
  ZAR_MovementSpline locSpline(0, nullptr, nullptr, 20.0f);
  ASSERT_TRUE(locSpline.PlanBrakeThenStraight(KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(0.0f, 0.0f, 10.0f),
                                              KC_Vector3f(250.0f, 0.0f, 0.0f)));
  // Within the radius of all five braking points (and of 5..7).
  EXPECT_FLOAT_EQ(locSpline.AdvanceAlong(KC_Vector3f(0.0f, 0.0f, 4.0f), 100.0f).z, 8.0f);
  EXPECT_EQ(locSpline.GetCurrentIndex(), 4);
  EXPECT_EQ(locSpline.GetCurrentIndex(), 4);
  locSpline.SkipBrakeRun();
  EXPECT_EQ(locSpline.GetCurrentIndex(), 5);
  // Points 5..7 lie at x 0, 10, 20: within 11 of (10, 0, 0) are 5, 6 and 7.
  EXPECT_FLOAT_EQ(locSpline.AdvanceAlong(KC_Vector3f(10.0f, 0.0f, 0.0f), 121.0f).x, 30.0f);
  EXPECT_EQ(locSpline.GetCurrentIndex(), 8);
  // Past the end the last point stands for the current one.
  EXPECT_EQ(locSpline.AdvanceAlong(KC_Vector3f(250.0f, 0.0f, 0.0f), 1e9f).x, 250.0f);
  EXPECT_EQ(locSpline.GetCurrentIndex(), 30);
  EXPECT_EQ(locSpline.GetCurrentWaypoint().myWaypoint.x, locSpline.EndPoint().x);
  EXPECT_FLOAT_EQ(locSpline.MaxHeightAhead(), 0.0f);
}
