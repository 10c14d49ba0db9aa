#include "zavo_edgetriangle.h"

#include "navmesh_testutil.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace
{
ZAVO_EdgePolygon* AddPolygon(navtest::Mesh& m, const std::vector<KC_Vector2f>& somePoints)
{
  std::vector<ZAVO_Edge*> e;
  for (size_t i = 0; i < somePoints.size(); ++i)
    e.push_back(m.myEdges.GetOrCreateEdge(somePoints[i], somePoints[(i + 1) % somePoints.size()]));
  return new ZAVO_EdgePolygon(e.data(), (int)e.size(), &m.myPolygons, true);
}

// Two 10 by 10 squares side by side, sharing the edge x = 10: the left one
// first.
std::pair<ZAVO_EdgePolygon*, ZAVO_EdgePolygon*> AddTwoSquares(navtest::Mesh& m)
{
  ZAVO_EdgePolygon* locLeft = AddPolygon(m, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  return {locLeft, AddPolygon(m, {{10, 0}, {20, 0}, {20, 10}, {10, 10}})};
}
}  // namespace

TEST(ZAVO_EdgeTriangle, SortEdgesMakesAClosedChainAndReportsGaps)
{
  navtest::Mesh m;
  ZAVO_Edge* e[4] = {new ZAVO_Edge({0, 0}, {1, 0}, &m.myEdges, true), new ZAVO_Edge({1, 1}, {0, 1}, &m.myEdges, true),
                     new ZAVO_Edge({1, 0}, {1, 1}, &m.myEdges, true), new ZAVO_Edge({0, 1}, {0, 0}, &m.myEdges, true)};
  ZAVO_EdgePolygon* p = new ZAVO_EdgePolygon(e, 4, &m.myPolygons, true);
  EXPECT_EQ(p->GetEdge(0), e[0]);
  EXPECT_EQ(p->GetEdge(1), e[2]);
  EXPECT_EQ(p->GetEdge(2), e[1]);
  EXPECT_EQ(p->GetEdge(3), e[3]);
  EXPECT_EQ(p->GetCentre(), KC_Vector2f(0.5f, 0.5f));
  EXPECT_TRUE(p->ContainsPoint(KC_Vector2f(0.5f, 0.5f)));
  EXPECT_TRUE(p->ContainsPoint(KC_Vector2f(1.0f, 0.5f)));  // on the outline
  // Below a corner of a larger polygon (a ray through a vertex).
  ZAVO_EdgePolygon* h = AddPolygon(m, {{10, 0}, {14, 2}, {12, 6}, {8, 6}, {6, 2}});
  EXPECT_TRUE(h->ContainsPoint(KC_Vector2f(12, 3)));
  EXPECT_TRUE(h->ContainsPoint(KC_Vector2f(10, 1)));
  EXPECT_FALSE(h->ContainsPoint(KC_Vector2f(10, 7)));
  {
    ZavAssertCatcher locCatcher;
    ZAVO_Edge* g[3] = {new ZAVO_Edge({50, 0}, {51, 0}, &m.myEdges, true), new ZAVO_Edge({51, 0}, {51, 1}, &m.myEdges, true),
                       new ZAVO_Edge({60, 60}, {61, 61}, &m.myEdges, true)};
    ZAVO_EdgePolygon* q = new ZAVO_EdgePolygon(g, 3, &m.myPolygons, false);
    EXPECT_GE(locCatcher.Count(), 1);
    EXPECT_EQ(locCatcher.Expressions()[0], "found");
    EXPECT_EQ(q->GetEdgeCount(), 2);
    delete q;
  }
}

TEST(ZAVO_EdgeTriangle, MergingJoinsConvexNeighboursOnly)
{
  struct Case
  {
    const char* myName;
    std::vector<std::vector<KC_Vector2f>> myPolygons;
    int myAfter;
  };
  const Case locCases[] = {
    {"convex quadrilateral", {{{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 10}, {0, 10}}}, 1},
    {"concave quadrilateral", {{{0, 0}, {10, 0}, {3, 3}}, {{0, 0}, {3, 3}, {0, 10}}}, 2},
    // A ring of four pieces around a hole: pieces meeting along two runs
    // are never joined into one.
    {"around a hole",
     {{{0, 0}, {30, 0}, {20, 10}, {10, 10}},
      {{30, 0}, {30, 30}, {20, 20}, {20, 10}},
      {{30, 30}, {0, 30}, {10, 20}, {20, 20}},
      {{0, 30}, {0, 0}, {10, 10}, {10, 20}}},
     4},
  };
  for (const Case& c : locCases)
  {
    navtest::Mesh m;
    double locArea = 0.0;
    for (const auto& p : c.myPolygons)
      locArea += navtest::PolygonArea(AddPolygon(m, p));
    m.myPolygons.Optimize();
    EXPECT_EQ(m.myPolygons.GetTriangleCount(), c.myAfter) << c.myName;
    EXPECT_NEAR(navtest::TotalArea(m.myPolygons), locArea, 1e-6) << c.myName;
    EXPECT_EQ(navtest::Join(navtest::CheckMesh(m.myPolygons)), "") << c.myName;
    // A second run finds nothing more to do.
    m.myPolygons.Optimize();
    const ZAVO_Triangle_Container::OptimizeCounts& k = m.myPolygons.GetLastOptimizeCounts();
    EXPECT_EQ(k.myTriple + k.myPair + k.mySingle + k.myEdgesRemoved, 0) << c.myName;
  }
}

TEST(ZAVO_EdgeTriangle, PartsOfOneLineBecomeOneEdgeBetweenTheSamePolygons)
{
  navtest::Mesh m;
  // A square whose bottom edge is split in two; above it one polygon.
  ZAVO_EdgePolygon* p = AddPolygon(m, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  ZAVO_Edge* locBottom = m.myEdges.FindEdge(KC_Vector2f(0, 0), KC_Vector2f(10, 0));
  ASSERT_NE(locBottom->SplitAtLine(KC_Vector2f(4, -1), KC_Vector2f(4, 1), false), nullptr);
  ASSERT_EQ(p->GetEdgeCount(), 5);
  m.myPolygons.Optimize();
  EXPECT_EQ(p->GetEdgeCount(), 4);
  EXPECT_EQ(m.myPolygons.GetLastOptimizeCounts().myEdgesRemoved, 1);
  // With a different polygon below each part the two parts stay.
  navtest::Mesh n;
  ZAVO_EdgePolygon* q = AddPolygon(n, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  ZAVO_Edge* locShared = n.myEdges.FindEdge(KC_Vector2f(0, 0), KC_Vector2f(10, 0));
  ZAVO_Edge* locPart = locShared->SplitAtLine(KC_Vector2f(4, -1), KC_Vector2f(4, 1), false);
  ASSERT_NE(locPart, nullptr);
  AddPolygon(n, {locShared->myPoints[0], locShared->myPoints[1], KC_Vector2f(2, -10)});
  AddPolygon(n, {locPart->myPoints[0], locPart->myPoints[1], KC_Vector2f(8, -10)});
  n.myPolygons.Optimize();
  EXPECT_EQ(navtest::Join(navtest::CheckMesh(n.myPolygons)), "");
  EXPECT_NE(n.myEdges.FindEdge(locShared->myPoints[0], locShared->myPoints[1]), nullptr);
  (void)q;
}

TEST(ZAVO_EdgeTriangle, DegeneratePiecesGoAndSpikesAreRemoved)
{
  // A triangle with a zero-length edge between two triangles: it goes, and
  // its two coincident edges become one shared edge.
  navtest::Mesh m;
  ZAVO_EdgePolygon* a = AddPolygon(m, {{0, 0}, {10, 0}, {5, -5}});
  ZAVO_EdgePolygon* b = AddPolygon(m, {{10, 0}, {0, 0}, {5, 5}});
  ZAVO_Edge* r = m.myEdges.FindEdge(KC_Vector2f(0, 0), KC_Vector2f(10, 0));
  // r is shared by a and b; make a sliver with a zero-length edge between them.
  ZAVO_Edge* s = new ZAVO_Edge(KC_Vector2f(10, 0), KC_Vector2f(0, 0), &m.myEdges, true);
  ZAVO_Edge* z = new ZAVO_Edge(KC_Vector2f(0, 0), KC_Vector2f(0, 0), &m.myEdges, true);
  r->RemovePolygon(b);
  b->ReplaceEdge(r, s);
  s->AddPolygon(b);
  ZAVO_Edge* locSliver[3] = {r, z, s};
  new ZAVO_EdgePolygon(locSliver, &m.myPolygons, true);
  ASSERT_EQ(m.myPolygons.GetTriangleCount(), 3);
  m.myPolygons.Optimize();
  EXPECT_EQ(navtest::Join(navtest::CheckMesh(m.myPolygons)), "");
  EXPECT_NEAR(navtest::TotalArea(m.myPolygons), 50.0, 1e-9);
  (void)a;

  // A polygon of five edges with two consecutive copies (a spike) loses both.
  navtest::Mesh n;
  ZAVO_Edge* e[6] = {new ZAVO_Edge({0, 0}, {10, 0}, &n.myEdges, true), new ZAVO_Edge({10, 0}, {10, 10}, &n.myEdges, true),
                     new ZAVO_Edge({10, 10}, {5, 15}, &n.myEdges, true), new ZAVO_Edge({5, 15}, {10, 10}, &n.myEdges, true),
                     new ZAVO_Edge({10, 10}, {0, 10}, &n.myEdges, true), new ZAVO_Edge({0, 10}, {0, 0}, &n.myEdges, true)};
  ZAVO_Edge* locOrder[6] = {e[0], e[1], e[2], e[3], e[4], e[5]};
  ZAVO_EdgePolygon* p = new ZAVO_EdgePolygon(locOrder, 6, &n.myPolygons, true);
  p->MergeCollinearEdges();
  EXPECT_EQ(p->GetEdgeCount(), 4);
  EXPECT_EQ(navtest::Join(navtest::CheckMesh(n.myPolygons)), "");

  // A pentagon without copies keeps its edges, searched as often as asked;
  // when its corner (0, 10) moves onto (10, 10) the edges from (5, 15) form
  // a spike, which the next search finds and removes.
  navtest::Mesh q;
  ZAVO_EdgePolygon* g = AddPolygon(q, {{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}});
  ASSERT_EQ(g->GetEdgeCount(), 5);
  g->MergeCollinearEdges();
  g->MergeCollinearEdges();
  EXPECT_EQ(g->GetEdgeCount(), 5);
  ZAVO_Edge* locToCorner = q.myEdges.FindEdge({5, 15}, {0, 10});
  ZAVO_Edge* locFromCorner = q.myEdges.FindEdge({0, 10}, {0, 0});
  ASSERT_NE(locToCorner, nullptr);
  ASSERT_NE(locFromCorner, nullptr);
  locToCorner->SetPoints({5, 15}, {10, 10});
  locFromCorner->SetPoints({10, 10}, {0, 0});
  g->MergeCollinearEdges();
  EXPECT_EQ(g->GetEdgeCount(), 3);
  EXPECT_EQ(navtest::Join(navtest::CheckMesh(q.myPolygons)), "");
}

// What a polygon found from its own outline (its order, centre and radius,
// a search for copies, a clean-up) holds while only its neighbours or the
// way round of its edges change, and never once its own outline moved,
// whatever changes beside it follow.
TEST(ZAVO_EdgeTriangle, KeptResultsFollowTheOwnOutlineOnly)
{
  navtest::Mesh m;
  const auto [a, b] = AddTwoSquares(m);
  ZAVO_Edge* s = m.myEdges.FindEdge({10, 0}, {10, 10});
  ZAVO_Edge* locTop = m.myEdges.FindEdge({10, 10}, {0, 10});
  ZAVO_Edge* locLeft = m.myEdges.FindEdge({0, 10}, {0, 0});
  ASSERT_TRUE(s && locTop && locLeft);
  ZAVO_Edge* locOrder[4] = {a->GetEdge(0), a->GetEdge(1), a->GetEdge(2), a->GetEdge(3)};
  // The neighbour leaves the shared edge and comes back; the edge turns round.
  s->RemovePolygon(b);
  s->AddPolygon(b);
  s->SwapPoints();
  a->SortEdgesAgain();
  a->SortEdges(0);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(a->GetEdge(i), locOrder[i]);
  EXPECT_EQ(a->GetCentre(), KC_Vector2f(5, 5));
  EXPECT_NEAR(a->GetRadius(), std::sqrt(50.0), 1e-3);
  // The corner (0, 10) moves to (0, 20), then the neighbour changes again:
  // centre (5, 7.5) is the mean of the eight edge ends, the radius reaches
  // (0, 20).
  locTop->SetPoints({10, 10}, {0, 20});
  locLeft->SetPoints({0, 20}, {0, 0});
  s->RemovePolygon(b);
  s->AddPolygon(b);
  s->SwapPoints();
  a->SortEdgesAgain();
  EXPECT_EQ(a->GetCentre(), KC_Vector2f(5, 7.5f));
  EXPECT_NEAR(a->GetRadius(), std::sqrt(181.25), 1e-3);
  EXPECT_EQ(navtest::Join(navtest::CheckMesh(m.myPolygons)), "");

  // A pentagon searched for copies and cleaned: its corner (0, 10) moves
  // onto (10, 10), making a spike, and the triangle below it changes after
  // that; the next search and clean-up still find the spike.
  navtest::Mesh q;
  ZAVO_EdgePolygon* g = AddPolygon(q, {{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}});
  ZAVO_EdgePolygon* t = AddPolygon(q, {{10, 0}, {0, 0}, {5, -5}});
  ZAVO_Edge* locBottom = q.myEdges.FindEdge({0, 0}, {10, 0});
  ASSERT_NE(locBottom, nullptr);
  g->MergeCollinearEdges();
  EXPECT_FALSE(g->CleanUpIfChanged(true));
  locBottom->RemovePolygon(t);
  locBottom->AddPolygon(t);
  EXPECT_TRUE(g->IsCleanFor(true));
  EXPECT_EQ(g->GetEdgeCount(), 5);
  q.myEdges.FindEdge({5, 15}, {0, 10})->SetPoints({5, 15}, {10, 10});
  q.myEdges.FindEdge({0, 10}, {0, 0})->SetPoints({10, 10}, {0, 0});
  locBottom->RemovePolygon(t);
  locBottom->AddPolygon(t);
  locBottom->SwapPoints();
  EXPECT_FALSE(g->IsCleanFor(true));
  EXPECT_FALSE(g->CleanUpIfChanged(true));
  EXPECT_EQ(g->GetEdgeCount(), 3);
  EXPECT_EQ(navtest::Join(navtest::CheckMesh(q.myPolygons)), "");
}

// The edge records follow the polygon across each edge when only that
// changes, and the edge's end points when they change (a turned edge too).
TEST(ZAVO_EdgeTriangle, EdgeRecordsFollowSidesAndEndPoints)
{
  navtest::Mesh m;
  const auto [a, b] = AddTwoSquares(m);
  ZAVO_Edge* s = m.myEdges.FindEdge({10, 0}, {10, 10});
  ZAVO_Edge* locTop = m.myEdges.FindEdge({10, 10}, {0, 10});
  ZAVO_Edge* locLeft = m.myEdges.FindEdge({0, 10}, {0, 0});
  ASSERT_TRUE(s && locTop && locLeft);
  // Each record as the edge and its sides are now; the walk a closed chain.
  auto locExpectCurrent = [&](const char* aStep) {
    SCOPED_TRACE(aStep);
    const ZAVO_EdgeRecord* r = a->GetEdgeRecords();
    const int n = a->GetEdgeCount();
    ASSERT_TRUE(a->AreEdgeRecordsChained());
    for (int i = 0; i < n; ++i)
    {
      const ZAVO_Edge* e = a->GetEdge(i);
      EXPECT_EQ(r[i].myEdge, e);
      EXPECT_EQ(r[i].myPoints[0], e->GetFirstEndPoint());
      EXPECT_EQ(r[i].myPoints[1], e->GetSecondEndPoint());
      EXPECT_EQ(r[i].myAcross, e->GetOtherPolygon(a));
      EXPECT_TRUE(e->IsCopy(r[i].myStart, r[i].myEnd));
      EXPECT_EQ(r[i].myEnd, r[(i + 1) % n].myStart);
    }
  };
  locExpectCurrent("made");
  int locShared = -1;
  for (int i = 0; i < a->GetEdgeCount(); ++i)
    locShared = a->GetEdge(i) == s ? i : locShared;
  ASSERT_GE(locShared, 0);
  EXPECT_EQ(a->GetEdgeRecords()[locShared].myAcross, b);
  s->RemovePolygon(b);
  EXPECT_EQ(a->GetEdgeRecords()[locShared].myAcross, nullptr);
  locExpectCurrent("neighbour gone");
  s->AddPolygon(b);
  EXPECT_EQ(a->GetEdgeRecords()[locShared].myAcross, b);
  locExpectCurrent("neighbour back");
  // The shared edge turns round after the records were read: the record
  // holds its ends the new way round.
  const KC_Vector2f locFirst = s->GetFirstEndPoint();
  s->SwapPoints();
  EXPECT_EQ(a->GetEdgeRecords()[locShared].myPoints[1], locFirst);
  locExpectCurrent("edge turned");
  // A side change, then the corner (0, 10) moves to (0, 20).
  s->RemovePolygon(b);
  s->AddPolygon(b);
  a->GetEdgeRecords();
  locTop->SetPoints({10, 10}, {0, 20});
  locLeft->SetPoints({0, 20}, {0, 0});
  locExpectCurrent("corner moved");
  bool locCornerSeen = false;
  const ZAVO_EdgeRecord* r = a->GetEdgeRecords();
  for (int i = 0; i < a->GetEdgeCount(); ++i)
    locCornerSeen = locCornerSeen || r[i].myStart == KC_Vector2f(0, 20);
  EXPECT_TRUE(locCornerSeen);
}

TEST(ZAVO_EdgePolygon, CutsSplitCutPolygonsAndOthersOnlyTakeTheParts)
{
  // Two squares side by side; only the left one is in the cut. A vertical
  // line through the left square splits it; the right square only takes the
  // split-off parts of edges it shares (none here), and a line through both
  // splits only the marked one.
  navtest::Mesh m;
  const auto [l, r] = AddTwoSquares(m);
  l->myCutMark = true;
  // A horizontal line z = 5 through both squares.
  KC_GrowingArray<ZAVO_Edge*> locEdges(16, 16, false);
  l->AddEdgesTo(locEdges);
  r->AddEdgesTo(locEdges);
  for (int i = 0; i < locEdges.Count(); ++i)
    locEdges[i]->SplitByLine(KC_Vector2f(-5, 5), KC_Vector2f(25, 5), KC_Vector2f(30, 0));
  EXPECT_EQ(m.myPolygons.GetTriangleCount(), 3);
  EXPECT_EQ(navtest::Join(navtest::CheckMesh(m.myPolygons)), "");
  EXPECT_NEAR(navtest::TotalArea(m.myPolygons), 200.0, 1e-9);
  // The right square kept one polygon with the parts of its split edges.
  EXPECT_EQ(r->GetEdgeCount(), 6);
  // A second crossing at the same point as the first splits nothing.
  navtest::Mesh n;
  ZAVO_EdgePolygon* t = AddPolygon(n, {{0, 0}, {10, 0}, {0, 10}});
  t->myCutMark = true;
  KC_GrowingArray<ZAVO_Edge*> locTriangleEdges(4, 4, false);
  t->AddEdgesTo(locTriangleEdges);
  for (int i = 0; i < locTriangleEdges.Count(); ++i)
    locTriangleEdges[i]->SplitByLine(KC_Vector2f(0, -5), KC_Vector2f(0, 15), KC_Vector2f(0, 20));  // along a side
  EXPECT_EQ(n.myPolygons.GetTriangleCount(), 1);
  for (int i = 0; i < locTriangleEdges.Count(); ++i)
    locTriangleEdges[i]->SplitByLine(KC_Vector2f(-5, -5), KC_Vector2f(15, 15), KC_Vector2f(20, 20));  // through a corner
  EXPECT_EQ(n.myPolygons.GetTriangleCount(), 2);
  EXPECT_EQ(navtest::Join(navtest::CheckMesh(n.myPolygons)), "");
}

// A cut line through an end point of an edge crosses it there, whatever the
// crossing parameter rounds to. With the edge ending on the line's second
// point and its first point just off the line (coordinates rounded to
// floats), the parameter works out a little past 1 (1 + 1.5e-8, by double
// arithmetic on these floats). The crossing is at an end point: the edge is
// reversed when it is its first point, and nothing is split either way.
TEST(ZAVO_Edge, LinesThroughAnEndPointCrossTheEdgeThere)
{
  const KC_Vector2f a(888.8760986328125f, 216.5577850341797f);
  const KC_Vector2f b(34.713436126708984f, 703.923583984375f);
  const KC_Vector2f c(-725.032958984375f, 1137.4176025390625f);
  const KC_Vector2f locFar(0.0f, 0.0f);
  struct Case
  {
    KC_Vector2f myFirst, mySecond;
    bool mySwapped;
  };
  // Edges ending on B (the rounded case), starting on A, starting on B and
  // ending on A.
  const Case locCases[] = {{c, b, false}, {a, c, true}, {b, c, true}, {c, a, false}};
  for (const Case& k : locCases)
  {
    navtest::Mesh m;
    navtest::AddTriangle(m, k.myFirst, k.mySecond, locFar);
    ZAVO_Edge* e = m.myEdges.GetOrCreateEdge(k.myFirst, k.mySecond);
    ASSERT_TRUE(e->myPoints[0] == k.myFirst && e->myPoints[1] == k.mySecond);
    EXPECT_TRUE(e->SplitByLine(a, b, b - a));
    EXPECT_EQ(m.myPolygons.GetTriangleCount(), 1);
    EXPECT_EQ(e->myPoints[0] == k.mySecond, k.mySwapped);
    EXPECT_EQ(navtest::Join(navtest::CheckMesh(m.myPolygons)), "");
  }
  // The same edge moved 5 across the line is not crossed.
  navtest::Mesh m;
  const KC_Vector2f locFirst(c.x, c.y + 5.0f), locSecond(b.x, b.y + 5.0f);
  navtest::AddTriangle(m, locFirst, locSecond, locFar);
  ZAVO_Edge* e = m.myEdges.GetOrCreateEdge(locFirst, locSecond);
  EXPECT_FALSE(e->SplitByLine(a, b, b - a));
  EXPECT_EQ(m.myPolygons.GetTriangleCount(), 1);
}

// The convexity test looks at named corners first; whatever corners it is
// given, its verdict must be the one of the whole chain. Chains: convex and
// bent ones, runs of one line across a corner, lines folding back, and
// random star-shaped outlines on a small grid (many collinear points), each
// started at every edge and asked with every single corner and every pair.
TEST(ZAVO_EdgeTriangle, ConvexityVerdictIsTheSameWhateverCornersAreLookedAtFirst)
{
  std::vector<std::vector<KC_Vector2f>> locOutlines = {
    {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
    {{0, 0}, {10, 0}, {3, 3}, {0, 10}},
    {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}},
    {{0, 0}, {5, 0}, {10, 0}, {5, 1}, {10, 10}, {0, 10}},
    {{0, 0}, {10, 0}, {20, 0}, {10, 0}},
    {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 0.0001f}, {0, 10}},
    {{0, 0}, {10, 0}, {10, 10}, {10, 20}, {0, 20}, {5, 10}},
    {{0, 0}, {4, 1}, {8, 0}, {12, 1}, {16, 0}, {16, 8}, {0, 8}},
  };
  uint32_t locSeed = 12345u;
  auto locRandom = [&locSeed](int aRange) {
    locSeed = locSeed * 1664525u + 1013904223u;
    return (int)((locSeed >> 8) % (uint32_t)aRange);
  };
  const int locDirections[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  for (int k = 0; k < 150; ++k)
  {
    // Points along the eight grid directions from the centre, at random
    // distances: collinear neighbours are common, and so are bends.
    std::vector<KC_Vector2f> p;
    for (int d = 0; d < 8; ++d)
    {
      const int r = 2 + locRandom(4);
      p.emplace_back(20.0f + (float)(r * locDirections[d][0]), 20.0f + (float)(r * locDirections[d][1]));
    }
    locOutlines.push_back(p);
  }
  int locConvex = 0, locBent = 0;
  for (const std::vector<KC_Vector2f>& o : locOutlines)
  {
    navtest::Mesh m;
    const int n = (int)o.size();
    for (int s = 0; s < n; ++s)
    {
      KC_GrowingArray<ZAVO_Edge*> e(n, 4, false);
      for (int i = 0; i < n; ++i)
        e.Add(m.myEdges.GetOrCreateEdge(o[(s + i) % n], o[(s + i + 1) % n]));
      const bool locWhole = ZAVO_EdgeTriangle::IsConvexEdgeList(e);
      (locWhole ? locConvex : locBent) += 1;
      for (int a = 0; a < n; ++a)
      {
        for (int b = a; b < n; ++b)
        {
          const int locCorners[2] = {a, b};
          ASSERT_EQ(ZAVO_EdgeTriangle::IsConvexEdgeList(e, locCorners, a == b ? 1 : 2), locWhole)
            << "outline " << (&o - locOutlines.data()) << " from edge " << s << ", corners " << a << " " << b;
        }
      }
    }
  }
  EXPECT_GT(locConvex, 100);
  EXPECT_GT(locBent, 100);
}

// Merging a triangle of a fan with one or two of the fan's triangles beside
// it: the join happens exactly when the joined outline turns one way at
// every corner (the cross products of the outline's points, worked out here
// on the grid's whole numbers, are all of one sign or zero). Fans of random
// rim distances on the eight grid directions give bent and straight rims;
// each join is asked twice, the first time refused attempts leave nothing
// behind that changes the second answer, and the merged mesh stays whole.
// Two triangles ABC and ACD whose joined outline is nearly straight at C:
// the join is convex exactly when the turn from B through C to D goes the
// way of the outline's other corners, however small the turn.
TEST(ZAVO_EdgeTriangle, MergeDecidesNearlyStraightJoinsByTheirTurn)
{
  const float locOffsets[] = {
    0.5f,    // clearly convex at C
    -0.5f,   // clearly bent inwards at C
    1e-3f,   // convex by a hair
    -1e-3f,  // bent inwards by a hair
    4e-6f,   // a few rounding steps out
    -4e-6f,  // a few rounding steps in
    0.0f,    // straight: B, C and D on one line
  };
  for (const float locOffset : locOffsets)
  {
    const KC_Vector2f a(0.0f, 10.0f), b(10.0f, 0.0f), c(10.0f + locOffset, 10.0f), d(10.0f, 20.0f);
    // The outline A, B, C, D turns counter-clockwise at A, B and D.
    const double locTurnAtC =
      ((double)c.x - b.x) * ((double)d.y - c.y) - ((double)c.y - b.y) * ((double)d.x - c.x);
    const bool locExpected = locTurnAtC >= 0.0;
    for (int locFirst = 0; locFirst < 2; ++locFirst)
    {
      navtest::Mesh m;
      ZAVO_EdgeTriangle* locAbc = navtest::AddTriangle(m, a, b, c);
      ZAVO_EdgeTriangle* locAcd = navtest::AddTriangle(m, a, c, d);
      ZAVO_EdgeTriangle* p = locFirst == 0 ? locAbc : locAcd;
      ZAVO_EdgeTriangle* q = locFirst == 0 ? locAcd : locAbc;
      int locEdge = -1;
      for (int i = 0; i < p->GetEdgeCount(); ++i)
      {
        if (p->GetEdge(i)->GetOtherPolygon(p) == q)
          locEdge = i;
      }
      ASSERT_GE(locEdge, 0);
      ZAVO_EdgeTriangle* locNeighbours[3] = {q, nullptr, nullptr};
      EXPECT_EQ(p->Merge(locNeighbours, 1, locEdge), locExpected) << "offset " << locOffset << ", first " << locFirst;
      EXPECT_EQ(m.myPolygons.GetTriangleCount(), locExpected ? 1 : 2) << "offset " << locOffset;
      EXPECT_EQ(navtest::Join(navtest::CheckMesh(m.myPolygons)), "") << "offset " << locOffset;
    }
  }
}

// A triangle ABC with a triangle on each side (D beyond AB, E beyond BC, F
// beyond CA), joined with two or three of them: the join is made exactly
// when the outline (A, D, B, E, C, F without the triangles left out) is
// convex, whichever way the pieces meet at A, B and C.
TEST(ZAVO_EdgeTriangle, MergeJoinsTrianglesOnEverySideExactlyWhenTheOutlineIsConvex)
{
  const KC_Vector2f a(0.0f, 0.0f), b(12.0f, 0.0f), c(6.0f, 10.0f);
  auto locConvex = [](const std::vector<KC_Vector2f>& p) {
    bool locLeft = false, locRight = false;
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
    {
      const KC_Vector2f& u = p[(i + n - 1) % n];
      const KC_Vector2f& v = p[i];
      const KC_Vector2f& w = p[(i + 1) % n];
      const double locCross = ((double)v.x - u.x) * ((double)w.y - v.y) - ((double)v.y - u.y) * ((double)w.x - v.x);
      locLeft = locLeft || locCross > 0.0;
      locRight = locRight || locCross < 0.0;
    }
    return !(locLeft && locRight);
  };
  int locJoined = 0, locRefused = 0;
  // Each far point from the middle of its side: out along the side's outer
  // normal by 1 to 3 steps, along the side by -1 to 1 steps.
  for (int k = 0; k < 3 * 3 * 3 * 3; ++k)
  {
    const int locOut = 1 + k % 3, locAlongD = k / 3 % 3 - 1, locAlongE = k / 9 % 3 - 1, locAlongF = k / 27 % 3 - 1;
    const KC_Vector2f d(6.0f + 3.0f * locAlongD, -3.0f * locOut);
    const KC_Vector2f e(9.0f + 5.0f * locOut - 3.0f * locAlongE, 5.0f + 3.0f * locOut + 5.0f * locAlongE);
    const KC_Vector2f f(3.0f - 5.0f * locOut - 3.0f * locAlongF, 5.0f + 3.0f * locOut - 5.0f * locAlongF);
    for (int locCount = 2; locCount <= 3; ++locCount)
    {
      navtest::Mesh m;
      ZAVO_EdgeTriangle* p = navtest::AddTriangle(m, a, b, c);
      ZAVO_EdgeTriangle* x = navtest::AddTriangle(m, a, d, b);
      ZAVO_EdgeTriangle* y = navtest::AddTriangle(m, b, e, c);
      if (locCount == 3)
        navtest::AddTriangle(m, c, f, a);
      std::vector<KC_Vector2f> locOutline = {a, d, b, e, c};
      if (locCount == 3)
        locOutline.push_back(f);
      const bool locExpected = locConvex(locOutline);
      // Neighbours across edges i, i + 1 (and i + 2): for two, the edge
      // after the one to x is the one to y.
      int locEdge = -1;
      for (int i = 0; i < 3 && locEdge < 0; ++i)
      {
        if (locCount == 3 || (p->GetEdge(i)->GetOtherPolygon(p) == x && p->GetEdge((i + 1) % 3)->GetOtherPolygon(p) == y))
          locEdge = i;
      }
      ASSERT_GE(locEdge, 0);
      ZAVO_EdgeTriangle* locNeighbours[3] = {nullptr, nullptr, nullptr};
      for (int j = 0; j < locCount; ++j)
        locNeighbours[j] = p->GetEdge((locEdge + j) % 3)->GetOtherPolygon(p);
      const int locBefore = m.myPolygons.GetTriangleCount();
      ASSERT_EQ(p->Merge(locNeighbours, locCount, locEdge), locExpected) << "case " << k << ", " << locCount;
      EXPECT_EQ(m.myPolygons.GetTriangleCount(), locExpected ? locBefore - locCount : locBefore) << "case " << k;
      EXPECT_EQ(navtest::Join(navtest::CheckMesh(m.myPolygons)), "") << "case " << k;
      (locExpected ? locJoined : locRefused) += 1;
    }
  }
  EXPECT_GT(locJoined, 20);
  EXPECT_GT(locRefused, 20);
}

TEST(ZAVO_EdgeTriangle, MergeJoinsFanTrianglesExactlyWhenTheOutlineIsConvex)
{
  uint32_t locSeed = 777u;
  auto locRandom = [&locSeed](int aRange) {
    locSeed = locSeed * 1664525u + 1013904223u;
    return (int)((locSeed >> 8) % (uint32_t)aRange);
  };
  const int locDirections[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  auto locConvex = [](const std::vector<KC_Vector2f>& p) {
    bool locLeft = false, locRight = false;
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
    {
      const KC_Vector2f& a = p[(i + n - 1) % n];
      const KC_Vector2f& b = p[i];
      const KC_Vector2f& c = p[(i + 1) % n];
      const double locCross =
        ((double)b.x - a.x) * ((double)c.y - b.y) - ((double)b.y - a.y) * ((double)c.x - b.x);
      locLeft = locLeft || locCross > 0.0;
      locRight = locRight || locCross < 0.0;
    }
    return !(locLeft && locRight);
  };
  int locJoined = 0, locRefused = 0;
  for (int k = 0; k < 120; ++k)
  {
    const KC_Vector2f c(20.0f, 20.0f);
    std::vector<KC_Vector2f> r;
    for (int d = 0; d < 8; ++d)
    {
      const int locReach = 2 + locRandom(4);
      r.emplace_back(20.0f + (float)(locReach * locDirections[d][0]), 20.0f + (float)(locReach * locDirections[d][1]));
    }
    // 1: the triangle after; 2: the triangles on both sides.
    for (int locCount = 1; locCount <= 2; ++locCount)
    {
      navtest::Mesh m;
      std::vector<ZAVO_EdgePolygon*> t;
      for (int i = 0; i < 8; ++i)
        t.push_back(navtest::AddTriangle(m, c, r[i], r[(i + 1) % 8]));
      ZAVO_EdgeTriangle* p = t[0];
      ZAVO_EdgeTriangle* locAfter = t[1];
      ZAVO_EdgeTriangle* locBefore = t[7];
      std::vector<KC_Vector2f> locOutline = {c, r[0], r[1], r[2]};
      if (locCount == 2)
        locOutline = {c, r[7], r[0], r[1], r[2]};
      const bool locExpected = locConvex(locOutline);
      // The neighbours across consecutive edges i and i + 1.
      int locEdge = -1;
      ZAVO_EdgeTriangle* locNeighbours[3] = {nullptr, nullptr, nullptr};
      for (int i = 0; i < 3 && locEdge < 0; ++i)
      {
        ZAVO_EdgeTriangle* a = p->GetEdge(i)->GetOtherPolygon(p);
        ZAVO_EdgeTriangle* b = p->GetEdge((i + 1) % 3)->GetOtherPolygon(p);
        if (locCount == 1 && a == locAfter)
        {
          locEdge = i;
          locNeighbours[0] = a;
        }
        if (locCount == 2 && a && b && ((a == locAfter && b == locBefore) || (a == locBefore && b == locAfter)))
        {
          locEdge = i;
          locNeighbours[0] = a;
          locNeighbours[1] = b;
        }
      }
      ASSERT_GE(locEdge, 0);
      for (int locTry = 0; locTry < 2; ++locTry)
      {
        const int locBeforeCount = m.myPolygons.GetTriangleCount();
        const bool locMerged = p->Merge(locNeighbours, locCount, locEdge);
        ASSERT_EQ(locMerged, locExpected) << "fan " << k << ", " << locCount << " neighbours, try " << locTry;
        if (!locMerged)
        {
          EXPECT_EQ(m.myPolygons.GetTriangleCount(), locBeforeCount);
          continue;
        }
        EXPECT_EQ(m.myPolygons.GetTriangleCount(), locBeforeCount - locCount);
        EXPECT_EQ(navtest::Join(navtest::CheckMesh(m.myPolygons)), "") << "fan " << k;
        break;
      }
      (locExpected ? locJoined : locRefused) += 1;
    }
  }
  EXPECT_GT(locJoined, 40);
  EXPECT_GT(locRefused, 40);
}

namespace
{
// An item kind of its own, so that the shelf below is this test's alone.
struct ShelfItem
{
  int64_t myValue;
};
typedef ZAVO_ShelvedArray<ShelfItem, 2> ShelfArray;
}  // namespace

// The lists of dead arrays come back to new ones: never smaller than asked,
// emptied, and growing with their items kept.
TEST(ZAVO_EdgeTriangle, ShelvedListsComeBackToNewArrays)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "sanitizer builds shelve nothing";
#endif
  // Lists left on the shelf by an earlier run of this test are taken first.
  ShelfArray locDrain[2];
  for (ShelfArray& d : locDrain)
  {
    d.Init(0, 4, false);
    d.Add(ShelfItem{0});
  }
  const ShelfItem* locSmall = nullptr;
  const ShelfItem* locLarge = nullptr;
  {
    ShelfArray b;
    b.InitShelved(20, 4, 8);
    locLarge = b.GetBuffer();
    EXPECT_EQ(b.GetCapacity(), 20);
    {
      ShelfArray a;
      a.InitShelved(3, 4, 8);
      EXPECT_EQ(a.GetCapacity(), 8);
      for (int i = 0; i < 5; ++i)
        a.Add(ShelfItem{i});
      locSmall = a.GetBuffer();
    }
  }
  // On the shelf now: the small list, then the large one on top.
  ShelfArray d;
  d.Reserve(30);
  EXPECT_GE(d.GetCapacity(), 30);
  EXPECT_NE(d.GetBuffer(), locLarge);
  ShelfArray e;
  e.InitShelved(12, 4, 8);
  EXPECT_EQ(e.GetBuffer(), locLarge);
  EXPECT_EQ(e.Count(), 0);
  EXPECT_EQ(e.GetCapacity(), 20);
  // An array without a list takes the small one on its first Add and grows
  // past it with its items.
  ShelfArray f;
  f.Init(0, 4, false);
  f.Add(ShelfItem{100});
  EXPECT_EQ(f.GetBuffer(), locSmall);
  EXPECT_EQ(f.Count(), 1);
  for (int i = 1; i < 30; ++i)
    f.Add(ShelfItem{100 + i});
  ASSERT_EQ(f.Count(), 30);
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(f[i].myValue, 100 + i);
  // The shelf is empty (f's growth gave the small list back to the heap): a
  // list of its own.
  ShelfArray g;
  g.InitShelved(3, 4, 8);
  ASSERT_NE(g.GetBuffer(), nullptr);
  EXPECT_NE(g.GetBuffer(), locLarge);
  EXPECT_EQ(g.GetCapacity(), 8);
}

TEST(ZAVO_EdgeTriangle, CentreAndRadiusComeFromEveryEndPointInDouble)
{
  // Expected values from tests/zav/sy_common/navmesh/radius_oracle.py: the
  // points rounded to float, the 2n end points summed in double in edge
  // order, the centre rounded to float, the largest squared distance of an
  // end point from it in double.
  struct Case
  {
    const char* myName;
    std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>> myEdges;
    float myCentreX;
    float myCentreZ;
    float myRadius;
  };
  const Case locCases[] = {
    // The far corner is the second end of both its edges.
    {"far corner as second ends",
     {{{0.1, 0.2}, {1200.3, -100.7}},
      {{999.9, 500.55}, {1200.3, -100.7}},
      {{999.9, 500.55}, {0.35, 499.1}},
      {{0.35, 499.1}, {0.1, 0.2}}},
     0x1.1314cep+9f, 0x1.c19334p+7f, 0x1.6b883p+9f},
    // The far corner is the first end of both its edges; tiny and large
    // values are summed together.
    {"far corner as first ends",
     {{{1e-7, 3.3e-5}, {2048.125, 0.3}}, {{7.77, 1999.9}, {2048.125, 0.3}}, {{1e-7, 3.3e-5}, {7.77, 1999.9}}},
     0x1.56a63p+9f, 0x1.4d5ddep+9f, 0x1.7b4312p+10f},
    {"negative pentagon",
     {{{-3.3, -7.1}, {-1.05, -9.9}},
      {{-1.05, -9.9}, {2.2, -6.6}},
      {{2.2, -6.6}, {0.4, -0.3}},
      {{0.4, -0.3}, {-4.4, -2.7}},
      {{-4.4, -2.7}, {-3.3, -7.1}}},
     -0x1.3ae148p+0f, -0x1.547aep+2f, 0x1.51cb06p+2f},
  };
  for (const Case& c : locCases)
  {
    navtest::Mesh m;
    std::vector<ZAVO_Edge*> e;
    for (const auto& locEdge : c.myEdges)
    {
      const KC_Vector2f a((float)locEdge.first.first, (float)locEdge.first.second);
      const KC_Vector2f b((float)locEdge.second.first, (float)locEdge.second.second);
      e.push_back(new ZAVO_Edge(a, b, &m.myEdges, true));
    }
    ZAVO_EdgePolygon* p = new ZAVO_EdgePolygon(e.data(), (int)e.size(), &m.myPolygons, true);
    ASSERT_EQ(p->GetEdgeCount(), (int)e.size()) << c.myName;
    for (size_t i = 0; i < e.size(); ++i)
      ASSERT_EQ(p->GetEdge((int)i), e[i]) << c.myName;
    EXPECT_EQ(p->GetCentre().x, c.myCentreX) << c.myName;
    EXPECT_EQ(p->GetCentre().y, c.myCentreZ) << c.myName;
    EXPECT_EQ(p->GetRadius(), c.myRadius) << c.myName;
  }
}

TEST(ZAVO_EdgeTriangle, DegenerateEdgeListsAreFlatAfterSpikesGo)
{
  // Each list is a closed chain through the points named; a letter pair
  // written twice in a row is a spike (the same edge there and back).
  const std::map<char, KC_Vector2f> locPoints = {{'A', {0, 0}}, {'B', {2, 0}}, {'C', {4, 0}},
                                                 {'D', {4, 3}}, {'E', {1, 5}}, {'F', {6, 0}}};
  struct Case
  {
    const char* myName;
    std::vector<const char*> myEdges;
    bool myDegenerate;
  };
  const Case locCases[] = {
    {"triangle", {"AB", "BD", "DA"}, false},
    {"three points on one line", {"AB", "BC", "CA"}, true},
    // The spike CD goes, the rest lies on one line.
    {"spike on a line", {"AB", "BC", "CD", "DC", "CA"}, true},
    // The same with the spike's two edges last and first.
    {"spike across the end", {"DC", "CA", "AB", "BC", "CD"}, true},
    // Four edges keep their spike: D is off the line.
    {"four edges with a spike", {"AB", "BD", "DB", "BA"}, false},
    // Only the last point leaves the line.
    {"last point off the line", {"AB", "BC", "CF", "FE", "EA"}, false},
    {"too few edges", {"AB", "BA"}, true},
  };
  for (const Case& c : locCases)
  {
    navtest::Mesh m;
    std::vector<ZAVO_Edge*> e;
    for (const char* locName : c.myEdges)
      e.push_back(new ZAVO_Edge(locPoints.at(locName[0]), locPoints.at(locName[1]), &m.myEdges, true));
    EXPECT_EQ(ZAVO_EdgeTriangle::IsDegenerateEdgeList(e.data(), (int)e.size()), c.myDegenerate) << c.myName;
    for (ZAVO_Edge* locEdge : e)
      delete locEdge;
  }
  // Edges made on one line keep its direction: a list whose stored
  // directions are all the same is degenerate whatever its points.
  navtest::Mesh m;
  ZAVO_Edge* s[3] = {new ZAVO_Edge({0, 0}, {2, 0}, {1, 0}, &m.myEdges), new ZAVO_Edge({2, 0}, {1, 1}, {1, 0}, &m.myEdges),
                     new ZAVO_Edge({1, 1}, {0, 0}, {1, 0}, &m.myEdges)};
  EXPECT_TRUE(ZAVO_EdgeTriangle::IsDegenerateEdgeList(s, 3));
  s[2]->myDirection = KC_Vector2f(-1, -1);
  EXPECT_FALSE(ZAVO_EdgeTriangle::IsDegenerateEdgeList(s, 3));
  for (ZAVO_Edge* locEdge : s)
    delete locEdge;
}

namespace
{
// "" when every record of the polygon names the polygon its edge has on the
// other side, else the first record that does not.
std::string StaleAcross(ZAVO_EdgeTriangle* aPolygon)
{
  const ZAVO_EdgeRecord* r = aPolygon->GetEdgeRecords();
  for (int i = 0; i < aPolygon->GetEdgeCount(); ++i)
  {
    if (r[i].myEdge != aPolygon->GetEdge(i) || r[i].myAcross != r[i].myEdge->GetOtherPolygon(aPolygon))
      return "record " + std::to_string(i);
  }
  return "";
}
}  // namespace

TEST(ZAVO_EdgeTriangle, EdgeRecordsNameThePolygonsBuiltBeside)
{
  // A polygon built on the edges of a deleted one is the new neighbour.
  {
    navtest::Mesh m;
    ZAVO_EdgePolygon* a = AddPolygon(m, {{0, 0}, {10, 0}, {10, 10}});
    ZAVO_EdgePolygon* b = AddPolygon(m, {{0, 0}, {10, 10}, {0, 10}});
    ZAVO_Edge* e[3] = {b->GetEdge(0), b->GetEdge(1), b->GetEdge(2)};
    EXPECT_EQ(StaleAcross(a), "");
    delete b;
    EXPECT_EQ(StaleAcross(a), "");
    ZAVO_EdgePolygon* c = new ZAVO_EdgePolygon(e, &m.myPolygons, true);
    EXPECT_EQ(StaleAcross(a), "");
    EXPECT_EQ(StaleAcross(c), "");
  }
  // A cut polygon replaced by its halves at the second crossing: the square
  // beside it, which took the split-off part of their shared side at the
  // first crossing, borders the two halves.
  {
    navtest::Mesh m;
    const auto [l, r] = AddTwoSquares(m);
    l->myCutMark = true;
    const KC_Vector2f a(-5, 5);
    const KC_Vector2f b(25, 5);
    const KC_Vector2f d(30, 0);
    ZAVO_Edge* locShared = m.myEdges.FindEdge({10, 0}, {10, 10});
    ZAVO_Edge* locLeft = m.myEdges.FindEdge({0, 10}, {0, 0});
    ASSERT_TRUE(locShared && locLeft);
    ASSERT_TRUE(locShared->SplitByLine(a, b, d));
    EXPECT_EQ(m.myPolygons.GetTriangleCount(), 2);
    EXPECT_EQ(StaleAcross(r), "");
    ASSERT_TRUE(locLeft->SplitByLine(a, b, d));
    EXPECT_EQ(m.myPolygons.GetTriangleCount(), 3);
    EXPECT_EQ(StaleAcross(r), "");
    EXPECT_EQ(navtest::Join(navtest::CheckMesh(m.myPolygons)), "");
  }
}

namespace
{
int TouchedListings(const ZAVO_Triangle_Container& aContainer, const ZAVO_EdgeTriangle* aPolygon)
{
  int locCount = 0;
  for (int i = 0; i < aContainer.GetTouchedCount(); ++i)
    locCount += aContainer.GetTouched(i) == aPolygon ? 1 : 0;
  return locCount;
}
}  // namespace

TEST(ZAVO_EdgePolygon, EveryCrossingListsTheCutPolygonUnlessItSplits)
{
  // A rectangle whose bottom is two edges on one line, in the cut. The
  // lines x = 2 and x = 7 cross the two bottom edges: the second crossing
  // would cut off a piece without area, so the polygon stays whole, keeps
  // the new parts and is listed once for each crossing. The line z = 5 then
  // splits it: the halves are listed, the polygon (deleted) is not.
  navtest::Mesh m;
  ZAVO_EdgePolygon* p = AddPolygon(m, {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
  p->myCutMark = true;
  m.myPolygons.ClearTouched();
  ZAVO_Edge* locLeft = m.myEdges.FindEdge({0, 0}, {5, 0});
  ZAVO_Edge* locRight = m.myEdges.FindEdge({5, 0}, {10, 0});
  ASSERT_TRUE(locLeft && locRight);
  ASSERT_TRUE(locLeft->SplitByLine({2, -5}, {2, 15}, {0, 20}));
  EXPECT_EQ(TouchedListings(m.myPolygons, p), 1);
  ASSERT_TRUE(locRight->SplitByLine({7, -5}, {7, 15}, {0, 20}));
  ASSERT_EQ(m.myPolygons.GetTriangleCount(), 1);
  EXPECT_EQ(m.myPolygons.GetTriangleAt(0), p);
  EXPECT_EQ(p->GetEdgeCount(), 7);
  EXPECT_FALSE(p->mySecondCut);
  EXPECT_EQ(TouchedListings(m.myPolygons, p), 2);
  m.myPolygons.ClearTouched();
  ZAVO_Edge* locSide = m.myEdges.FindEdge({10, 0}, {10, 10});
  ZAVO_Edge* locOther = m.myEdges.FindEdge({0, 10}, {0, 0});
  ASSERT_TRUE(locSide && locOther);
  ASSERT_TRUE(locSide->SplitByLine({-5, 5}, {15, 5}, {20, 0}));
  EXPECT_EQ(TouchedListings(m.myPolygons, p), 1);
  ASSERT_TRUE(locOther->SplitByLine({-5, 5}, {15, 5}, {20, 0}));
  ASSERT_EQ(m.myPolygons.GetTriangleCount(), 2);
  EXPECT_EQ(TouchedListings(m.myPolygons, nullptr) + TouchedListings(m.myPolygons, m.myPolygons.GetTriangleAt(0)) +
              TouchedListings(m.myPolygons, m.myPolygons.GetTriangleAt(1)),
            m.myPolygons.GetTouchedCount());
  EXPECT_EQ(TouchedListings(m.myPolygons, m.myPolygons.GetTriangleAt(0)), 1);
  EXPECT_EQ(TouchedListings(m.myPolygons, m.myPolygons.GetTriangleAt(1)), 1);
  EXPECT_EQ(navtest::Join(navtest::CheckMesh(m.myPolygons)), "");
  EXPECT_NEAR(navtest::TotalArea(m.myPolygons), 100.0, 1e-9);
}

TEST(ZAVO_EdgeTriangle, OutlineBuffersNestAtAnyDepth)
{
  // Buffers lent while others are out are distinct and keep what was
  // written to them, beyond the depth the lending table holds too; lent
  // again at the same depths, the table's buffers come back.
  const int DEPTH = 40;
  auto locLend = [](std::vector<std::unique_ptr<ZAVO_OutlineBuffer>>& someBuffers) {
    for (int i = 0; i < DEPTH; ++i)
    {
      someBuffers.emplace_back(new ZAVO_OutlineBuffer());
      KC_Vector2f* p = someBuffers.back()->Get();
      p[0] = KC_Vector2f((float)i, 0.0f);
      p[ZAVO_EdgeTriangle::MAX_POINTS - 1] = KC_Vector2f(0.0f, (float)i);
    }
  };
  auto locGiveBack = [](std::vector<std::unique_ptr<ZAVO_OutlineBuffer>>& someBuffers) {
    while (!someBuffers.empty())
      someBuffers.pop_back();
  };
  std::vector<std::unique_ptr<ZAVO_OutlineBuffer>> b;
  locLend(b);
  std::vector<KC_Vector2f*> locFirst;
  for (int i = 0; i < DEPTH; ++i)
  {
    EXPECT_EQ(b[i]->Get()[0], KC_Vector2f((float)i, 0.0f)) << i;
    EXPECT_EQ(b[i]->Get()[ZAVO_EdgeTriangle::MAX_POINTS - 1], KC_Vector2f(0.0f, (float)i)) << i;
    for (int j = 0; j < i; ++j)
      EXPECT_NE(b[i]->Get(), b[j]->Get()) << i << " " << j;
    locFirst.push_back(b[i]->Get());
  }
  locGiveBack(b);
  locLend(b);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(b[i]->Get(), locFirst[i]) << i;
  locGiveBack(b);
}

TEST(ZAVO_EdgeTriangle, TriangleIntegrityNamesTheBrokenLink)
{
  // A sound triangle passes without a word; one that an edge no longer
  // lists, or whose edges no longer close, fails with the check that saw it.
  navtest::Mesh m;
  ZAVO_EdgePolygon* t = navtest::AddTriangle(m, {0, 0}, {10, 0}, {0, 10});
  {
    ZavAssertCatcher locCatcher;
    EXPECT_TRUE(t->ValidatePolygonIntegrity());
    EXPECT_EQ(locCatcher.Count(), 0);
  }
  ZAVO_Edge* locSecond = t->GetEdge(1);
  {
    ZavAssertCatcher locCatcher;
    locSecond->RemovePolygon(t);
    EXPECT_TRUE(t->ValidatePolygonIntegrity());
    ASSERT_EQ(locCatcher.Count(), 1);
    EXPECT_EQ(locCatcher.Expressions()[0], "myEdges[1]->Contains(this)");
    locSecond->AddPolygon(t);
  }
  {
    // The third edge is moved away from the first corner.
    ZavAssertCatcher locCatcher;
    ZAVO_Edge* locThird = t->GetEdge(2);
    const KC_Vector2f locA = locThird->GetFirstEndPoint();
    const KC_Vector2f locB = locThird->GetSecondEndPoint();
    const bool locTouchesFirst = t->GetEdge(0)->IsPartOf(locA);
    locThird->SetPoints(locTouchesFirst ? KC_Vector2f(-5, -5) : locA, locTouchesFirst ? locB : KC_Vector2f(-5, -5));
    EXPECT_FALSE(t->ValidatePolygonIntegrity());
    ASSERT_GE(locCatcher.Count(), 1);
    EXPECT_EQ(locCatcher.Expressions()[0], "myEdges[2]->IsConnected(myEdges[0])");
    locThird->SetPoints(locA, locB);
  }
  EXPECT_TRUE(t->ValidatePolygonIntegrity());
}
