// The path manager's ids and look-ahead rules, with the straight-line test
// answered by a table of visible points.
#include "zavo_pathmanager.h"

#include "zavai_path.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
  // Sees only the points it is told about; counts the questions.
  class ScriptedPathManager : public ZAVO_PathManager
  {
  public:
    // Replaces the mesh query, so these tests need no navigation meshes. The start point is
    // ignored, and the exact float comparison works because the route and the table are made from
    // the same small whole numbers.
    bool IsLineFree(const KC_Vector2f&, const KC_Vector2f& aTo, int aPathType) override
    {
      ++myQuestions;
      myLastPathType = aPathType;
      for (const KC_Vector2f& locPoint : myVisible)
      {
        if (locPoint.x == aTo.x && locPoint.y == aTo.y)
          return true;
      }
      return false;
    }
    // A path visited along the points in the order given.
    int Add(const std::vector<KC_Vector2f>& someRoute, int aPathType = 2)
    {
      ZAVAI_Path* locPath = new ZAVAI_Path(0, aPathType);
      // Waypoints are added from the goal backwards, since the point added last is the next to
      // visit: the route 1, 2, 3 is added as 3, 2, 1 and read back by GetWaypoint as 1, 2, 3.
      for (int i = (int)someRoute.size() - 1; i >= 0; --i)
        locPath->AddWaypoint(someRoute[i]);
      return Store(locPath);
    }
    // The route still to walk, next point first.
    std::vector<KC_Vector2f> Route(int anId)
    {
      std::vector<KC_Vector2f> locRoute;
      // An id without a path gives null, and the loop's condition turns that into an empty route.
      ZAVAI_Path* locPath = GetPath(anId);
      for (int i = 0; locPath && i < locPath->GetNumWaypoints(); ++i)
        locRoute.push_back(locPath->GetWaypoint(i));
      return locRoute;
    }
    std::vector<KC_Vector2f> myVisible;
    int myQuestions = 0;
    int myLastPathType = -1;
  };

  // All points lie on the x axis, so a path's length is the sum of the differences in x.
  KC_Vector2f P(float anX) { return KC_Vector2f(anX, 0.0f); }
  std::vector<float> Xs(const std::vector<KC_Vector2f>& someRoute)
  {
    std::vector<float> locXs;
    for (const KC_Vector2f& locPoint : someRoute)
      locXs.push_back(locPoint.x);
    return locXs;
  }
}

TEST(ZavoPathManagerTest, IdsAreNeverReused)
{
  ScriptedPathManager m;
  // Without navigation meshes no path is found, and no id is used.
  EXPECT_EQ(m.CreatePath(P(0), P(1), 0), -1);
  EXPECT_EQ(m.Add({P(1), P(2)}), 0);
  m.DeletePath(0);
  EXPECT_EQ(m.GetPath(0), nullptr);
  m.DeletePath(0);  // unknown: nothing happens
  // Id 0 is free again but is not handed out a second time.
  EXPECT_EQ(m.Add({P(1)}), 1);
  EXPECT_EQ(m.CreateExtendedPath(0, P(0), P(9)), -1);
  // Gets 2, right after 1: the failed call before it, on the deleted path 0, used up no id.
  EXPECT_EQ(m.CreateExtendedPath(1, P(0), P(9)), 2);
  EXPECT_FALSE(m.AddPathPoint(7, P(3)));
  EXPECT_EQ(m.GetPathLength(7), 0.0f);
}

TEST(ZavoPathManagerTest, ExtendedPathsRunThroughTheOldOne)
{
  ScriptedPathManager m;
  const int locOld = m.Add({P(1), P(2), P(3)}, 3);
  const int locNew = m.CreateExtendedPath(locOld, P(0), P(10));
  EXPECT_EQ(Xs(m.Route(locNew)), (std::vector<float>{0, 1, 2, 3, 10}));
  // The path type comes from the old path, as the call itself names none.
  EXPECT_EQ(m.GetPath(locNew)->GetPathType(), 3);
  // Three legs of 1 and a last one from 3 to 10: 1 + 1 + 1 + 7 = 10.
  EXPECT_FLOAT_EQ(m.GetPathLength(locNew), 10.0f);
  EXPECT_EQ(Xs(m.Route(locOld)), (std::vector<float>{1, 2, 3}));
  // An empty path gives newEnd, newStart: start first on the route.
  const int locEmpty = m.Add({});
  EXPECT_EQ(Xs(m.Route(m.CreateExtendedPath(locEmpty, P(5), P(6)))), (std::vector<float>{5, 6}));
  // An added point is the next to visit.
  EXPECT_TRUE(m.AddPathPoint(locOld, P(-1)));
  EXPECT_EQ(Xs(m.Route(locOld)), (std::vector<float>{-1, 1, 2, 3}));
  // From -1 to 1, 2 and 3: 2 + 1 + 1 = 4.
  EXPECT_FLOAT_EQ(m.GetPathLength(locOld), 4.0f);
}

TEST(ZavoPathManagerTest, LookAhead)
{
  struct Case
  {
    const char* myWhat;
    std::vector<float> myRoute;
    std::vector<float> myVisible;
    int myOperation;  // 0 advance, 1 skip, 2 visible point
    float myResult;   // 99: the fallback
    std::vector<float> myLeft;
  };
  // Advance takes the first point untested and goes on while the next is in view: with 2 and 3
  // visible on 1, 2, 3, 4 it returns 3 and leaves 4. Skip tests the five points after the next one
  // and returns the farthest in view: with 3 and 6 visible it returns 6, which stays on the route
  // as 6, 7, 8. Only when that point is the destination is the route emptied.
  const Case locCases[] = {
    {"advance: empty path gives the fallback", {}, {}, 0, 99, {}},
    {"advance: one point is taken and the path emptied", {1}, {}, 0, 1, {}},
    {"advance: the first is taken untested, then those in view", {1, 2, 3, 4}, {2, 3}, 0, 3, {4}},
    {"advance: nothing in view after the first", {1, 2, 3}, {3}, 0, 1, {2, 3}},
    {"skip: destination of three in view empties the route", {1, 2, 3}, {3}, 1, 3, {}},
    {"skip: the farthest of five in view wins", {1, 2, 3, 4, 5, 6, 7, 8}, {3, 6}, 1, 6, {6, 7, 8}},
    {"skip: the seventh point is beyond the look-ahead", {1, 2, 3, 4, 5, 6, 7}, {7}, 1, 99, {1, 2, 3, 4, 5, 6, 7}},
    {"skip: the next point itself is never tested", {1, 2}, {1}, 1, 99, {1, 2}},
    {"skip: empty path gives the fallback", {}, {}, 1, 99, {}},
    {"visible point: as skip, the path unchanged", {1, 2, 3, 4, 5, 6, 7, 8}, {3, 6}, 2, 6, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : locCases)
  {
    ScriptedPathManager m;
    std::vector<KC_Vector2f> locRoute;
    for (float x : c.myRoute)
      locRoute.push_back(P(x));
    for (float x : c.myVisible)
      m.myVisible.push_back(P(x));
    // Path type 4 differs from Add's default of 2 and from the initial -1, so the check below
    // shows that the line test got the path's own type.
    const int locId = m.Add(locRoute, 4);
    // 99 is on none of the routes, so it can come only from the fallback.
    const KC_Vector2f locPosition(0.0f, 0.0f), locFallback(99.0f, 0.0f);
    KC_Vector2f locResult;
    if (c.myOperation == 0)
      locResult = m.AdvanceAlongPath(locId, locPosition, locFallback);
    else if (c.myOperation == 1)
      locResult = m.SkipToVisiblePoint(locId, locPosition, locFallback);
    else
      locResult = m.GetVisiblePoint(locId, locPosition, locFallback);
    EXPECT_EQ(locResult.x, c.myResult) << c.myWhat;
    EXPECT_EQ(Xs(m.Route(locId)), c.myLeft) << c.myWhat;
    // Empty and one-point routes end without a line test, and then no path type was recorded.
    if (m.myQuestions > 0)
    {
      EXPECT_EQ(m.myLastPathType, 4) << c.myWhat;
    }
  }
}
