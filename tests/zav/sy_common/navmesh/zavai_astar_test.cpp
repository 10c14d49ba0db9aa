#include "zavai_astar.h"

#include "navmesh_maps.h"
#include "navmesh_testutil.h"
#include "zavai_navmeshsearchdef.h"
#include "zavai_path.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <sstream>

namespace
{
struct SearchFixture
{
  SearchFixture() : mySearch(ZAVAI_AStar::CreateInstance()) {}
  ~SearchFixture() { ZAVAI_AStar::ReleaseInstance(); }
  ZAVAI_AStar* mySearch;
};

std::string Float(float aValue)
{
  char locText[64];
  std::snprintf(locText, sizeof(locText), "%.9g", aValue);
  return locText;
}

// Runs the trips on the mesh file with the search and with the Python A*;
// returns how many reached their goal.
int CompareSearches(const std::string& aMeshFile, const std::vector<std::pair<KC_Vector2f, KC_Vector2f>>& someTrips,
                    const ZavTempDir& aDir)
{
  navtest::Mesh m;
  EXPECT_TRUE(m.myPolygons.Read(aMeshFile.c_str()));
  std::map<const ZAVO_EdgeTriangle*, int> locIndex;
  for (int i = 0; i < m.myPolygons.GetTriangleCount(); ++i)
    locIndex[m.myPolygons.GetTriangleAt(i)] = i;
  SearchFixture locFixture;
  EXPECT_NE(locFixture.mySearch, nullptr);
  std::ostringstream locQueries;
  std::vector<std::string> locExpected;
  for (const auto& t : someTrips)
  {
    ZAVO_EdgeTriangle* locStart = m.myPolygons.GetTriangle(t.first);
    ZAVO_EdgeTriangle* locGoal = m.myPolygons.GetTriangle(t.second);
    if (!locStart || !locGoal)
      continue;
    ZAVAI_Path locPath(0, 0);
    const ZAVAI_NavMeshSearchDef locDefinition(t.second, locGoal);
    const int locResult = locFixture.mySearch->FindPath(locDefinition, &m.myPolygons, locStart, locPath);
    locQueries << locIndex[locStart] << " " << locIndex[locGoal] << " " << Float(t.second.x) << " "
               << Float(t.second.y) << "\n";
    std::string locLine = std::to_string(locResult) + ":";
    for (int w = locPath.GetNumWaypoints() - 1; w >= 0; --w)
    {
      const KC_Vector2f& p = locPath.GetWaypoint(w);
      locLine += " " + Float(p.x) + "," + Float(p.y);
    }
    locExpected.push_back(locLine);
  }
  navtest::WriteAll(aDir.File("queries.txt"), locQueries.str());
  const std::string locCommand = "/usr/bin/python3 '" + navtest::CheckerScript() + "' astar '" + aMeshFile + "' '" +
                                 aDir.File("queries.txt") + "' > '" + aDir.File("astar.json") + "'";
  EXPECT_EQ(std::system(locCommand.c_str()), 0);
  // The reply: a JSON list of {"result": r, "waypoints": [[x, z], ...]}.
  const std::string locReply = navtest::ReadAll(aDir.File("astar.json"));
  std::vector<std::string> locActual;
  size_t locPos = 0;
  while ((locPos = locReply.find("\"result\": ", locPos)) != std::string::npos)
  {
    locPos += 10;
    std::string locLine = std::string(1, locReply[locPos]) + ":";
    const size_t locStartList = locReply.find("\"waypoints\": [", locPos) + 14;
    size_t locEnd = locStartList;
    int locDepth = 1;
    while (locDepth > 0 && locEnd < locReply.size())
    {
      locDepth += locReply[locEnd] == '[' ? 1 : (locReply[locEnd] == ']' ? -1 : 0);
      ++locEnd;
    }
    std::string locList = locReply.substr(locStartList, locEnd - locStartList - 1);
    for (char& c : locList)
      if (c == '[' || c == ']' || c == ',')
        c = ' ';
    std::istringstream locNumbers(locList);
    double x, z;
    while (locNumbers >> x >> z)
      locLine += " " + Float((float)x) + "," + Float((float)z);
    locActual.push_back(locLine);
    locPos = locEnd;
  }
  EXPECT_EQ(locActual.size(), locExpected.size());
  int locFound = 0;
  for (size_t i = 0; i < locExpected.size() && i < locActual.size(); ++i)
  {
    EXPECT_EQ(locActual[i], locExpected[i]) << "trip " << i;
    locFound += locExpected[i][0] == '0' ? 1 : 0;
  }
  return locFound;
}
}  // namespace

// The search on a built map against an A* of our own in Python over the
// same polygon graph, with the same single-precision costs and tie rule.
TEST(ZAVAI_AStar, ResultsAndWaypointsAgreeWithAnIndependentSearch)
{
  ZavTempDir locDir;
  navtest::TestMap locMap(513);
  locMap.AddHills(8, 25.0f, 20.0f, 11);
  locMap.AddLake(300.0f, 200.0f, 70.0f, 8.0f);
  ZAVAI_TriangleNavMeshBuilder::BoxList locBoxes(64, 64, false);
  for (const ZAVAI_ObstacleBox& b : navtest::MakeBuildings(locMap, 200, 3))
    locBoxes.Add(b);
  {
    ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), (locDir.Path() + "/").c_str(), "map");
    ASSERT_TRUE(b.Build(1, &locBoxes, nullptr, 0.0f, nullptr, 1));
  }
  // A table of start and goal points: long and short trips, across the lake
  // and through the buildings.
  std::vector<std::pair<KC_Vector2f, KC_Vector2f>> locTrips = {
    {{50, 50}, {1480, 1480}}, {{1480, 50}, {50, 1480}},   {{100, 600}, {1400, 600}}, {{900, 100}, {900, 1400}},
    {{300, 60}, {300, 1000}}, {{700, 700}, {720, 705}},   {{10, 10}, {12, 12}},      {{1530, 768}, {5, 768}},
  };
  unsigned s = 99;
  auto locNext = [&]() {
    s = s * 1103515245u + 12345u;
    return 5.0f + (float)((s >> 8) & 0xFFFF) / 65535.0f * 1526.0f;
  };
  while (locTrips.size() < 60)
    locTrips.push_back({KC_Vector2f(locNext(), locNext()), KC_Vector2f(locNext(), locNext())});
  // Most trips reach their goal; some end behind hills or in the lake.
  EXPECT_GT(CompareSearches(locDir.File("map_path1.p3f"), locTrips, locDir), 20);
}

// A regular grid of equal triangles, where many open entries tie on cost.
TEST(ZAVAI_AStar, TiesOnARegularGridAgreeWithAnIndependentSearch)
{
  ZavTempDir locDir;
  {
    navtest::Mesh g;
    navtest::AddGrid(g, 0.0f, 0.0f, 1024.0f, 16);
    ASSERT_TRUE(g.myPolygons.Write(locDir.File("grid.p3f").c_str()));
  }
  std::vector<std::pair<KC_Vector2f, KC_Vector2f>> locTrips;
  for (int i = 0; i < 16; ++i)
  {
    const float a = 32.0f + 64.0f * (float)(i % 4), b = 32.0f + 64.0f * (float)(i / 4);
    locTrips.push_back({KC_Vector2f(a + 10.0f, b - 10.0f), KC_Vector2f(1024.0f - b + 5.0f, 1024.0f - a - 5.0f)});
    locTrips.push_back({KC_Vector2f(a, b + 20.0f), KC_Vector2f(a + 512.0f, b + 20.0f)});
    locTrips.push_back({KC_Vector2f(b + 20.0f, a), KC_Vector2f(b + 20.0f, a + 640.0f)});
  }
  EXPECT_EQ(CompareSearches(locDir.File("grid.p3f"), locTrips, locDir), (int)locTrips.size());
}

// Two mirror-image routes around a hole cost exactly the same; the tie rule
// (equal costs: the later entry first, an equal cost replaces the parent)
// decides which one the path takes.
TEST(ZAVAI_AStar, MirroredRoutesAreDecidedByTheTieRule)
{
  ZavTempDir locDir;
  {
    navtest::Mesh g;
    const float d = 100.0f;
    for (int z = 0; z < 3; ++z)
    {
      for (int x = 0; x < 3; ++x)
      {
        if (x == 1 && z == 1)
          continue;
        const KC_Vector2f a(x * d, z * d), b((x + 1) * d, z * d), c((x + 1) * d, (z + 1) * d), e(x * d, (z + 1) * d);
        ZAVO_Edge* locEdges[4] = {g.myEdges.GetOrCreateEdge(a, b), g.myEdges.GetOrCreateEdge(b, c),
                                  g.myEdges.GetOrCreateEdge(c, e), g.myEdges.GetOrCreateEdge(e, a)};
        new ZAVO_EdgePolygon(locEdges, 4, &g.myPolygons, true);
      }
    }
    ASSERT_TRUE(g.myPolygons.Write(locDir.File("ring.p3f").c_str()));
  }
  const std::vector<std::pair<KC_Vector2f, KC_Vector2f>> locTrips = {
    {{150, 50}, {150, 250}}, {{150, 250}, {150, 50}}, {{50, 150}, {250, 150}}, {{250, 150}, {50, 150}},
    {{150, 40}, {150, 260}}, {{149, 50}, {150, 250}},
  };
  EXPECT_EQ(CompareSearches(locDir.File("ring.p3f"), locTrips, locDir), (int)locTrips.size());
}

TEST(ZAVAI_AStar, StartAtGoalUnreachableGoalAndIsolatedStart)
{
  navtest::Mesh m;
  navtest::AddGrid(m, 0.0f, 0.0f, 400.0f, 4);
  // An isolated triangle far away.
  ZAVO_EdgePolygon* locIsland = navtest::AddTriangle(m, {1000, 1000}, {1010, 1000}, {1000, 1010});
  SearchFixture locFixture;
  ZAVO_EdgeTriangle* a = m.myPolygons.GetTriangle(KC_Vector2f(10, 5));
  ZAVO_EdgeTriangle* z = m.myPolygons.GetTriangle(KC_Vector2f(390, 395));
  ASSERT_NE(a, z);
  {
    ZAVAI_Path p(0, 0);
    EXPECT_EQ(locFixture.mySearch->FindPath(ZAVAI_NavMeshSearchDef(KC_Vector2f(10, 5), a), &m.myPolygons, a, p), 0);
    ASSERT_EQ(p.GetNumWaypoints(), 1);
    EXPECT_EQ(p.GetWaypoint(0), a->GetCentre());
  }
  {
    // The goal behind a band of switched-off polygons: the path leads to the
    // reached polygon nearest to the goal.
    m.myPolygons.DeactivateInCircle(60.0f, 250.0f, 200.0f);
    m.myPolygons.DeactivateInCircle(300.0f, 400.0f, 400.0f);
    ZAVAI_Path p(0, 0);
    EXPECT_EQ(locFixture.mySearch->FindPath(ZAVAI_NavMeshSearchDef(KC_Vector2f(390, 395), z), &m.myPolygons, a, p), 1);
    EXPECT_GE(p.GetNumWaypoints(), 2);
    m.myPolygons.ReactivateAll();
    EXPECT_EQ(locFixture.mySearch->FindPath(ZAVAI_NavMeshSearchDef(KC_Vector2f(390, 395), z), &m.myPolygons, a, p), 0);
  }
  {
    ZAVAI_Path p(0, 0);
    p.AddWaypoint(KC_Vector2f(1, 2));
    EXPECT_EQ(locFixture.mySearch->FindPath(ZAVAI_NavMeshSearchDef(KC_Vector2f(390, 395), z), &m.myPolygons, locIsland, p), 2);
    ASSERT_EQ(p.GetNumWaypoints(), 1);
    EXPECT_EQ(p.GetWaypoint(0), KC_Vector2f(1, 2));
  }
  // The search leaves every polygon clean.
  for (int i = 0; i < m.myPolygons.GetTriangleCount(); ++i)
  {
    EXPECT_EQ(m.myPolygons.GetTriangleAt(i)->mySearchFlags, 0);
    EXPECT_EQ(m.myPolygons.GetTriangleAt(i)->mySearchParent, nullptr);
  }
}

TEST(ZAVAI_NavMeshSearchDef, HeuristicOfTheGoalIsItsCentreDistance)
{
  navtest::Mesh m;
  ZAVO_EdgePolygon* t = navtest::AddTriangle(m, {0, 0}, {30, 0}, {0, 30});
  const ZAVAI_NavMeshSearchDef d(KC_Vector2f(20, 0), t);
  EXPECT_TRUE(d.IsGoal(t));
  EXPECT_FLOAT_EQ(d.Heuristic(t), std::sqrt(10.0f * 10.0f + 10.0f * 10.0f));
}

// ---- The search graph ----------------------------------------------------------------------------------

namespace
{
// A definition of another type, which FindPath hands to the walk over the
// polygons: its answers must come out the same either way.
class HalfHeuristicDef : public ZAVAI_NavMeshSearchDef
{
public:
  using ZAVAI_NavMeshSearchDef::ZAVAI_NavMeshSearchDef;
  float Heuristic(const ZAVO_EdgeTriangle* aPolygon) const override
  {
    return 0.5f * ZAVAI_NavMeshSearchDef::Heuristic(aPolygon);
  }
};

std::string PathText(int aResult, ZAVAI_Path& aPath)
{
  std::string locText = std::to_string(aResult) + ":";
  for (int w = 0; w < aPath.GetNumWaypoints(); ++w)
    locText += " " + Float(aPath.GetWaypoint(w).x) + "," + Float(aPath.GetWaypoint(w).y);
  return locText;
}

// Runs random trips with the graph search and the walk over the polygons;
// returns how many trips were compared.
int CompareWithWalk(ZAVAI_AStar& aSearch, ZAVO_Triangle_Container& aMesh, float aSize, unsigned aSeed)
{
  std::mt19937 locRandom(aSeed);
  std::uniform_real_distribution<float> locCoordinate(1.0f, aSize - 1.0f);
  int locCompared = 0;
  for (int i = 0; i < 300; ++i)
  {
    const KC_Vector2f a(locCoordinate(locRandom), locCoordinate(locRandom));
    const KC_Vector2f b(locCoordinate(locRandom), locCoordinate(locRandom));
    ZAVO_EdgeTriangle* locStart = aMesh.GetTriangle(a);
    ZAVO_EdgeTriangle* locGoal = aMesh.GetTriangle(b);
    if (!locStart || !locGoal)
      continue;
    const ZAVAI_NavMeshSearchDef locPlain(b, locGoal);
    const HalfHeuristicDef locHalf(b, locGoal);
    for (const ZAVAI_AStarSearchDef* d : {(const ZAVAI_AStarSearchDef*)&locPlain, (const ZAVAI_AStarSearchDef*)&locHalf})
    {
      ZAVAI_Path locGraphPath(0, 0);
      ZAVAI_Path locWalkPath(0, 0);
      const int locGraphResult = aSearch.FindPath(*d, &aMesh, locStart, locGraphPath);
      const int locWalkResult = aSearch.FindPathOverPolygons(*d, locStart, locWalkPath);
      EXPECT_EQ(PathText(locGraphResult, locGraphPath), PathText(locWalkResult, locWalkPath))
        << a.x << " " << a.y << " to " << b.x << " " << b.y;
    }
    ++locCompared;
  }
  return locCompared;
}
}  // namespace

TEST(ZAVAI_AStar, TheSearchGraphFindsTheSamePathsAsTheWalkOverThePolygons)
{
  const std::string locHere = ZAV_SOURCE_FILE;
  const std::string locMeshFile = locHere.substr(0, locHere.find_last_of('/')) + "/reference/small1.p3f";
  navtest::Mesh m;
  ASSERT_TRUE(m.myPolygons.Read(locMeshFile.c_str()));
  SearchFixture locFixture;
  ASSERT_NE(locFixture.mySearch, nullptr);
  EXPECT_GT(CompareWithWalk(*locFixture.mySearch, m.myPolygons, 768.0f, 1), 150);
  // Switched-off polygons, then switched on again: the graph follows.
  m.myPolygons.DeactivateInCircle(120.0f, 384.0f, 384.0f);
  ASSERT_GT(m.myPolygons.GetDeactivatedCount(), 0);
  EXPECT_GT(CompareWithWalk(*locFixture.mySearch, m.myPolygons, 768.0f, 2), 100);
  m.myPolygons.ReactivateAll();
  EXPECT_GT(CompareWithWalk(*locFixture.mySearch, m.myPolygons, 768.0f, 3), 150);
  // A hole cut into the mesh: new polygons, new neighbours.
  navtest::CutOut(m, KC_Vector2f(300, 300), KC_Vector2f(470, 320), KC_Vector2f(380, 460));
  EXPECT_GT(CompareWithWalk(*locFixture.mySearch, m.myPolygons, 768.0f, 4), 150);
  for (int i = 0; i < m.myPolygons.GetTriangleCount(); ++i)
    EXPECT_EQ(m.myPolygons.GetTriangleAt(i)->mySearchFlags, 0);
}

// The meshes of the navigation benchmarks at two sizes, with seeded random
// trips as the benchmarks make them: every result and waypoint agrees with
// the Python A* (the list kept in descending f, the later of equal entries
// first) and with the walk over the polygons.
TEST(ZAVAI_AStar, SeededTripsOnTheBenchmarkMeshesAgreeWithAnIndependentSearch)
{
  const std::string locHere = ZAV_SOURCE_FILE;
  const std::string locFolder = locHere.substr(0, locHere.find_last_of('/')) + "/reference/";
  const struct
  {
    const char* myName;
    float mySize;
    unsigned mySeed;
    int myMinimumFound;
  } locCases[] = {
    {"bench257.p3f", 768.0f, 12345u, 150},
    {"bench1025.p3f", 3072.0f, 777u, 150},
  };
  for (const auto& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    ZavTempDir locDir;
    std::vector<std::pair<KC_Vector2f, KC_Vector2f>> locTrips;
    unsigned r = c.mySeed;
    auto locNext = [&]() {
      r = r * 1103515245u + 12345u;
      return 2.0f + (float)((r >> 8) & 0xFFFF) / 65535.0f * (c.mySize - 4.0f);
    };
    while (locTrips.size() < 400)
      locTrips.push_back({KC_Vector2f(locNext(), locNext()), KC_Vector2f(locNext(), locNext())});
    EXPECT_GT(CompareSearches(locFolder + c.myName, locTrips, locDir), c.myMinimumFound);
    navtest::Mesh m;
    ASSERT_TRUE(m.myPolygons.Read((locFolder + c.myName).c_str()));
    SearchFixture locFixture;
    ASSERT_NE(locFixture.mySearch, nullptr);
    EXPECT_GT(CompareWithWalk(*locFixture.mySearch, m.myPolygons, c.mySize, c.mySeed), 150);
  }
}

// Two polygons that share two edges (one side split at its middle): a
// polygon is linked to its neighbour twice, and the second link, of equal
// cost, reaches the neighbour again as the walk over the edges does.
TEST(ZAVAI_AStar, APolygonLinkedTwiceToItsNeighbourIsExpandedAsTheWalkDoes)
{
  ZavTempDir locDir;
  {
    navtest::Mesh g;
    auto locAdd = [&](std::vector<KC_Vector2f> somePoints) {
      std::vector<ZAVO_Edge*> locEdges;
      for (size_t i = 0; i < somePoints.size(); ++i)
        locEdges.push_back(g.myEdges.GetOrCreateEdge(somePoints[i], somePoints[(i + 1) % somePoints.size()]));
      new ZAVO_EdgePolygon(locEdges.data(), (int)locEdges.size(), &g.myPolygons, true);
    };
    locAdd({{0, 0}, {100, 0}, {100, 50}, {100, 100}, {0, 100}});
    locAdd({{100, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 50}});
    locAdd({{200, 0}, {300, 0}, {300, 100}, {200, 100}});
    locAdd({{0, 100}, {100, 100}, {100, 200}, {0, 200}});
    ASSERT_TRUE(g.myPolygons.Write(locDir.File("twice.p3f").c_str()));
  }
  const std::vector<std::pair<KC_Vector2f, KC_Vector2f>> locTrips = {
    {{50, 50}, {150, 50}},  {{150, 50}, {50, 50}},   {{20, 80}, {280, 20}}, {{280, 20}, {50, 150}},
    {{50, 150}, {250, 90}}, {{150, 90}, {50, 190}},
  };
  EXPECT_EQ(CompareSearches(locDir.File("twice.p3f"), locTrips, locDir), (int)locTrips.size());
  navtest::Mesh m;
  ASSERT_TRUE(m.myPolygons.Read(locDir.File("twice.p3f").c_str()));
  // The graph holds the two links.
  const ZAVO_SearchGraph* locGraph = m.myPolygons.GetSearchGraph();
  ASSERT_NE(locGraph, nullptr);
  int locTwice = 0;
  for (int i = 0; i < locGraph->GetNodeCount(); ++i)
  {
    for (int k = locGraph->myFirstLinks[i]; k + 1 < locGraph->myFirstLinks[i + 1]; ++k)
      locTwice += locGraph->myLinks[k].myNode == locGraph->myLinks[k + 1].myNode ? 1 : 0;
  }
  EXPECT_EQ(locTwice, 2);
  SearchFixture locFixture;
  for (const auto& t : locTrips)
  {
    ZAVO_EdgeTriangle* a = m.myPolygons.GetTriangle(t.first);
    ZAVO_EdgeTriangle* b = m.myPolygons.GetTriangle(t.second);
    ASSERT_TRUE(a && b);
    ZAVAI_Path locGraphPath(0, 0), locWalkPath(0, 0);
    const ZAVAI_NavMeshSearchDef d(t.second, b);
    const int locGraphResult = locFixture.mySearch->FindPath(d, &m.myPolygons, a, locGraphPath);
    const int locWalkResult = locFixture.mySearch->FindPathOverPolygons(d, a, locWalkPath);
    EXPECT_EQ(PathText(locGraphResult, locGraphPath), PathText(locWalkResult, locWalkPath));
  }
}
