#include "zavo_edge_container.h"

#include "navmesh_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

TEST(ZAVO_Edge_Container, EdgesAreFoundByTheirEndPointsAndShared)
{
  navtest::Mesh m;
  ZAVO_Edge* e = m.myEdges.GetOrCreateEdge(KC_Vector2f(1, 2), KC_Vector2f(3, 4));
  EXPECT_EQ(m.myEdges.FindEdge(KC_Vector2f(3, 4), KC_Vector2f(1, 2)), e);
  EXPECT_EQ(m.myEdges.GetOrCreateEdge(KC_Vector2f(3, 4), KC_Vector2f(1, 2)), e);
  EXPECT_EQ(m.myEdges.FindEdge(KC_Vector2f(3, 4), KC_Vector2f(1, 2.0001f)), nullptr);
  // Two triangles on the edge: a third asks and gets a second edge.
  navtest::AddTriangle(m, {1, 2}, {3, 4}, {0, 5});
  navtest::AddTriangle(m, {1, 2}, {3, 4}, {5, 0});
  EXPECT_EQ(e->GetPolygonCount(), 2);
  ZAVO_Edge* f = m.myEdges.GetOrCreateEdge(KC_Vector2f(1, 2), KC_Vector2f(3, 4));
  EXPECT_NE(f, e);
  EXPECT_EQ(f->GetPolygonCount(), 0);
  EXPECT_EQ(m.myEdges.FindEdge(KC_Vector2f(1, 2), KC_Vector2f(3, 4)), e);  // the first in list order
  EXPECT_EQ(m.myEdges.IndexOf(e), 0);
  EXPECT_EQ(m.myEdges.IndexOf(f), m.myEdges.GetEdgeCount() - 1);
  // Unused edges go; the list keeps its order.
  const int locCount = m.myEdges.GetEdgeCount();
  EXPECT_EQ(m.myEdges.RemoveUnusedEdges(), 1);
  EXPECT_EQ(m.myEdges.GetEdgeCount(), locCount - 1);
  EXPECT_EQ(m.myEdges.GetEdge(0), e);
}

TEST(ZAVO_Edge_Container, QuadtreeAnswersLikeABruteForceSearch)
{
  navtest::Mesh m;
  std::mt19937 locRandom(3);
  std::uniform_real_distribution<float> locCoordinate(-100.0f, 4100.0f);
  std::uniform_real_distribution<float> locStep(-60.0f, 60.0f);
  std::vector<ZAVO_Edge*> locEdges;
  for (int i = 0; i < 3000; ++i)
  {
    const KC_Vector2f a(locCoordinate(locRandom), locCoordinate(locRandom));
    const KC_Vector2f b(a.x + locStep(locRandom), a.y + locStep(locRandom));
    locEdges.push_back(new ZAVO_Edge(a, b, &m.myEdges, true));
  }
  // Many tiny edges in one spot: the leaves there stop splitting.
  for (int i = 0; i < 100; ++i)
    locEdges.push_back(new ZAVO_Edge(KC_Vector2f(500.0f + i * 0.001f, 500.0f), KC_Vector2f(500.0f + i * 0.001f, 500.01f),
                                     &m.myEdges, true));
  for (int q = 0; q < 2000; ++q)
  {
    const KC_Vector2f a(locCoordinate(locRandom), locCoordinate(locRandom));
    const KC_Vector2f b(a.x + 3.0f * locStep(locRandom), a.y + 3.0f * locStep(locRandom));
    bool locBrute = false;
    for (const ZAVO_Edge* e : locEdges)
      locBrute = locBrute || e->CrossesSegment(a, b);
    ASSERT_EQ(m.myEdges.IntersectsAnyEdge(a, b), locBrute) << q;
  }
  EXPECT_TRUE(m.myEdges.IntersectsAnyEdge(KC_Vector2f(499.0f, 500.005f), KC_Vector2f(501.0f, 500.005f)));
  for (ZAVO_Edge* e : locEdges)
    EXPECT_EQ(m.myEdges.FindEdge(e->myPoints[0], e->myPoints[1]) != nullptr, true);
}

// Edges whose filing was deferred, some removed or moved meanwhile, answer
// like edges filed as they came once the first question files them; edges
// added after it are filed at once.
TEST(ZAVO_Edge_Container, DeferredFilingAnswersLikeFilingAtOnce)
{
  ZAVO_Edge_Container locAtOnce(true, 20);
  ZAVO_Edge_Container locDeferred(true, 20);
  locDeferred.DeferFiling();
  std::mt19937 locRandom(11);
  std::uniform_real_distribution<float> locCoordinate(-100.0f, 4100.0f);
  std::uniform_real_distribution<float> locStep(-60.0f, 60.0f);
  std::vector<ZAVO_Edge*> locEdges[2];
  auto locAdd = [&](const KC_Vector2f& a, const KC_Vector2f& b) {
    locEdges[0].push_back(new ZAVO_Edge(a, b, &locAtOnce, true));
    locEdges[1].push_back(new ZAVO_Edge(a, b, &locDeferred, true));
  };
  for (int i = 0; i < 2000; ++i)
  {
    const KC_Vector2f a(locCoordinate(locRandom), locCoordinate(locRandom));
    locAdd(a, KC_Vector2f(a.x + locStep(locRandom), a.y + locStep(locRandom)));
    if (i % 7 == 0)
      locAdd(a, KC_Vector2f(a.x + locStep(locRandom), a.y + locStep(locRandom)));  // a second edge from a
  }
  // Copies of earlier edges: FindEdge gives the first made.
  for (int i = 0; i < 300; i += 3)
    locAdd(locEdges[0][(size_t)i]->myPoints[1], locEdges[0][(size_t)i]->myPoints[0]);
  // Removed and moved before anything was asked (one moves out of the tree's box).
  for (int i = 1; i < 2000; i += 5)
    for (std::vector<ZAVO_Edge*>& v : locEdges)
    {
      delete v[(size_t)i];
      v[(size_t)i] = nullptr;
    }
  for (int i = 2; i < 2000; i += 9)
    for (std::vector<ZAVO_Edge*>& v : locEdges)
    {
      if (!v[(size_t)i])
        continue;
      const KC_Vector2f p = v[(size_t)i]->myPoints[0];
      v[(size_t)i]->SetPoints(p, i == 2 ? KC_Vector2f(-5000.0f, p.y) : KC_Vector2f(p.x + 40.0f, p.y - 30.0f));
    }
  auto locIndex = [&](int aSide, const ZAVO_Edge* e) {
    return e ? (int)(std::find(locEdges[aSide].begin(), locEdges[aSide].end(), e) - locEdges[aSide].begin()) : -1;
  };
  // Every edge, moved or not, is found from either end as the first of its
  // copies (a moved edge that stayed in its node while a node above it no
  // longer held an end point was missed).
  for (size_t i = 0; i < locEdges[0].size(); ++i)
  {
    const ZAVO_Edge* e = locEdges[0][i];
    if (!e)
      continue;
    size_t locFirst = 0;
    while (!locEdges[0][locFirst] || !locEdges[0][locFirst]->IsCopyOf(e))
      ++locFirst;
    ASSERT_EQ(locIndex(0, locAtOnce.FindEdge(e->myPoints[0], e->myPoints[1])), (int)locFirst) << i;
    ASSERT_EQ(locIndex(0, locAtOnce.FindEdge(e->myPoints[1], e->myPoints[0])), (int)locFirst) << i;
  }
  for (int q = 0; q < 1500; ++q)
  {
    if (q == 700)
    {
      // Added after the first question: filed at once, found as well.
      for (int i = 0; i < 50; ++i)
      {
        const KC_Vector2f a(locCoordinate(locRandom), locCoordinate(locRandom));
        locAdd(a, KC_Vector2f(a.x + 1.0f, a.y + 2.0f));
      }
    }
    const ZAVO_Edge* locProbe = locEdges[0][(size_t)(q * 13 % (int)locEdges[0].size())];
    if (locProbe)
    {
      const KC_Vector2f a = locProbe->myPoints[0], b = locProbe->myPoints[1];
      ASSERT_EQ(locIndex(1, locDeferred.FindEdge(b, a)), locIndex(0, locAtOnce.FindEdge(b, a))) << q;
    }
    const KC_Vector2f a(locCoordinate(locRandom), locCoordinate(locRandom));
    const KC_Vector2f b(a.x + 3.0f * locStep(locRandom), a.y + 3.0f * locStep(locRandom));
    ASSERT_EQ(locDeferred.IntersectsAnyEdge(a, b), locAtOnce.IntersectsAnyEdge(a, b)) << q;
    KC_GrowingArray<ZAVO_Edge*> locFound[2];
    locFound[0].Init(64, 64, false);
    locFound[1].Init(64, 64, false);
    const KC_Vector2f locMin(std::min(a.x, b.x), std::min(a.y, b.y)), locMax(std::max(a.x, b.x), std::max(a.y, b.y));
    locAtOnce.CollectEdgesInBox(locMin, locMax, locFound[0]);
    locDeferred.CollectEdgesInBox(locMin, locMax, locFound[1]);
    std::vector<int> locSets[2];
    for (int k = 0; k < 2; ++k)
    {
      for (int i = 0; i < locFound[k].Count(); ++i)
        locSets[k].push_back(locIndex(k, locFound[k][i]));
      std::sort(locSets[k].begin(), locSets[k].end());
    }
    ASSERT_EQ(locSets[1], locSets[0]) << q;
  }
}

TEST(ZAVO_Edge_Container, NewAndOrphanListsKeepTheirOrderThroughRemovals)
{
  // Random creations, orphanings (an edge may be listed again), deletions,
  // clears and reads, against plain lists that drop every copy of a
  // deleted edge at once.
  ZAVO_Edge_Container c(true, 4);
  std::mt19937 locRandom(11);
  std::vector<ZAVO_Edge*> locAlive, locListed, locNew, locOrphans;
  auto locErase = [](std::vector<ZAVO_Edge*>& aList, ZAVO_Edge* e) {
    aList.erase(std::remove(aList.begin(), aList.end(), e), aList.end());
  };
  auto locCheck = [&](int aStep) {
    ASSERT_EQ(c.GetNewEdgeCount(), (int)locNew.size()) << aStep;
    for (int i = 0; i < (int)locNew.size(); ++i)
      ASSERT_EQ(c.GetNewEdge(i), locNew[(size_t)i]) << aStep << " new " << i;
    ASSERT_EQ(c.GetOrphanCount(), (int)locOrphans.size()) << aStep;
    for (int i = 0; i < (int)locOrphans.size(); ++i)
      ASSERT_EQ(c.GetOrphan(i), locOrphans[(size_t)i]) << aStep << " orphan " << i;
    ASSERT_EQ(c.GetEdgeCount(), (int)locListed.size()) << aStep;
    for (int i = 0; i < (int)locListed.size(); ++i)
      ASSERT_EQ(c.GetEdge(i), locListed[(size_t)i]) << aStep << " edge " << i;
  };
  for (int step = 0; step < 6000; ++step)
  {
    const int locAction = (int)(locRandom() % 100);
    if (locAction < 35 || locAlive.empty())
    {
      // A quarter of the edges are temporary: in no list, yet orphaned.
      const bool locRegistered = locRandom() % 4 != 0;
      const KC_Vector2f a((float)(locRandom() % 4000), (float)(locRandom() % 4000));
      ZAVO_Edge* e = new ZAVO_Edge(a, KC_Vector2f(a.x + 1.0f, a.y + 2.0f), &c, locRegistered);
      locAlive.push_back(e);
      if (locRegistered)
      {
        locListed.push_back(e);
        locNew.push_back(e);
      }
    }
    else if (locAction < 65)
    {
      ZAVO_Edge* e = locAlive[locRandom() % locAlive.size()];
      e->Orphan();
      locOrphans.push_back(e);
    }
    else if (locAction < 92)
    {
      const size_t k = locRandom() % locAlive.size();
      ZAVO_Edge* e = locAlive[k];
      locAlive.erase(locAlive.begin() + (long)k);
      locErase(locListed, e);
      locErase(locNew, e);
      locErase(locOrphans, e);
      delete e;
    }
    else if (locAction < 94)
    {
      c.ClearNewEdges();
      locNew.clear();
    }
    else if (locAction < 96)
    {
      // Every orphan is without polygons: all of them go.
      c.DestroyOrphans();
      for (ZAVO_Edge* e : locOrphans)
      {
        if (std::find(locAlive.begin(), locAlive.end(), e) == locAlive.end())
          continue;
        locErase(locAlive, e);
        locErase(locListed, e);
        locErase(locNew, e);
      }
      locOrphans.clear();
    }
    else
    {
      locCheck(step);
    }
  }
  locCheck(-1);
  for (ZAVO_Edge* e : locAlive)
  {
    if (std::find(locListed.begin(), locListed.end(), e) == locListed.end())
      delete e;
  }
}

TEST(ZAVO_Edge, SplitsNearAnEndReverseInsteadOfMakingSlivers)
{
  navtest::Mesh m;
  navtest::AddTriangle(m, {0, 0}, {10, 0}, {0, 10});
  ZAVO_Edge* e = m.myEdges.FindEdge(KC_Vector2f(0, 0), KC_Vector2f(10, 0));
  ASSERT_NE(e, nullptr);
  const KC_Vector2f locFirst = e->myPoints[0];
  // A crossing 0.005 from the first end point.
  const KC_Vector2f x0 = locFirst.x == 0.0f ? KC_Vector2f(0.005f, -1) : KC_Vector2f(9.995f, -1);
  const KC_Vector2f x1(x0.x, 1);
  EXPECT_EQ(e->SplitAtLine(x0, x1, false), nullptr);
  EXPECT_EQ(e->myPoints[1], locFirst);  // reversed
  const int locEdges = m.myEdges.GetEdgeCount();
  // A crossing 0.0005 from an end by line: no new edge either.
  const KC_Vector2f locNearEnd = e->myPoints[1].x == 0.0f ? KC_Vector2f(0.0005f, 0) : KC_Vector2f(9.9995f, 0);
  e->SplitByLine(KC_Vector2f(locNearEnd.x, -5), KC_Vector2f(locNearEnd.x, 5), KC_Vector2f(0, 10));
  EXPECT_EQ(m.myEdges.GetEdgeCount(), locEdges);
  // A real split keeps the stored direction on both parts.
  ZAVO_Edge* locPart = e->SplitAtLine(KC_Vector2f(4, -1), KC_Vector2f(4, 1), false);
  ASSERT_NE(locPart, nullptr);
  EXPECT_EQ(locPart->myDirection, e->myDirection);
  EXPECT_EQ(e->GetPolygon()->GetEdgeCount(), 4);
  EXPECT_EQ(navtest::Join(navtest::CheckMesh(m.myPolygons)), "");
}
