// Cutting a triangle's outline into a mesh and merging a new walkable area
// into it. The scratch list of Add is static: one Add runs at a time.
#include "zavo_triangle_container.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "zavo_edge.h"
#include "zavo_edge_container.h"
#include "zavo_edgepolygon.h"
#include "zavo_edgetriangle.h"
#include "zavo_hull.h"
#include "zavo_navgeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The most mesh polygons an added area may overlap.
const int MAX_INTERSECTED = 100;

// The static scratch of Add.
struct AddScratch
{
  AddScratch() { myIntersected.Init(128, 64, false); }
  void Empty() { myIntersected.RemoveAll(); }
  KC_GrowingArray<ZAVO_EdgeTriangle*> myIntersected;
};

AddScratch& GetAddScratch()
{
  static AddScratch ourScratch;
  return ourScratch;
}

void DeleteTriangles(KC_GrowingArray<ZAVO_EdgeTriangle*>& someTriangles)
{
  for (int i = someTriangles.Count() - 1; i >= 0; --i)
  {
    someTriangles[i]->Detach();
    delete someTriangles[i];
  }
  someTriangles.RemoveAll();
}
}  // namespace

// ---- Cutting -------------------------------------------------------------------------------------

void ZAVO_Triangle_Container::CutTriangle(ZAVO_EdgeTriangle* aTriangle, const ZAVO_Hull& aHull)
{
  ClearTouched();
  myEdgeContainer->ClearNewEdges();
  // The scratch lists are the container's own, kept between cuts.
  PolygonList& locCollected = myCutCollected;
  locCollected.RemoveAll();
  CollectOverlapping(aTriangle, locCollected);
  // Both tests only read the hull and the polygon; the crossing test goes
  // first because it is the cheaper one and nearly every polygon that
  // overlaps the triangle crosses its outline.
  for (int i = locCollected.Count() - 1; i >= 0; --i)
  {
    ZAVO_EdgeTriangle* locPolygon = locCollected[i];
    if (!aHull.CrossesPolygon(locPolygon) && aHull.ContainsPolygonPoints(locPolygon))
      delete locPolygon;
    else
      AddTouched(locPolygon);
  }
  // Every edge of the region is listed once; the cut mark tells which are
  // listed already (marks are clear between cuts).
  EdgeList& locEdges = myCutEdges;
  locEdges.RemoveAll();
  for (int i = myTouchedTriangles.Count() - 1; i >= 0; --i)
  {
    ZAVO_EdgeTriangle* locPolygon = myTouchedTriangles[i];
    if (!locPolygon)
      continue;
    for (int j = 0; j < locPolygon->GetEdgeCount(); ++j)
    {
      ZAVO_Edge* locEdge = locPolygon->GetEdge(j);
      if (!locEdge->myCutMark)
      {
        locEdge->myCutMark = true;
        locEdge->myChangedMark = true;
        locEdges.Add(locEdge);
      }
    }
    locPolygon->myCutMark = true;
    locPolygon->myChangedMark = true;
  }
  ClearTouched();
  SplitEdges(locEdges, aTriangle, aHull);
  CleanUpTouched(false);
  myEdgeContainer->DestroyOrphans();
}

namespace
{
void ResetTouchedCutFlags(ZAVO_Triangle_Container& aContainer)
{
  for (int i = 0; i < aContainer.GetTouchedCount(); ++i)
  {
    if (ZAVO_EdgeTriangle* locPolygon = aContainer.GetTouched(i))
      locPolygon->ResetCutFlags();
  }
}

void TakeNewCutEdges(ZAVO_Edge_Container& anEdgeContainer, KC_GrowingArray<ZAVO_Edge*>& someEdges)
{
  for (int i = 0; i < anEdgeContainer.GetNewEdgeCount(); ++i)
  {
    ZAVO_Edge* locEdge = anEdgeContainer.GetNewEdge(i);
    if (locEdge->myCutMark)
      someEdges.Add(locEdge);
  }
  anEdgeContainer.ClearNewEdges();
}
}  // namespace

void ZAVO_Triangle_Container::SplitEdges(EdgeList& someEdges, ZAVO_EdgeTriangle* aTriangle, const ZAVO_Hull& aHull)
{
  myEdgeContainer->ClearNewEdges();
  ClearTouched();
  const ZAVO_AddHull* locAddHull = dynamic_cast<const ZAVO_AddHull*>(&aHull);
  if (locAddHull)
  {
    for (int h = 0; h < locAddHull->myEdges.Count(); ++h)
    {
      const ZAVO_Edge* locLine = locAddHull->myEdges[h];
      const KC_Vector2f locA = locLine->myPoints[0];
      const KC_Vector2f locB = locLine->myPoints[1];
      const KC_Vector2f locDirection = locLine->myDirection;
      for (int i = 0; i < someEdges.Count(); ++i)
      {
        someEdges[i]->SplitByLine(locA, locB, locDirection);
        // Degenerate pieces go after every split (a line that split nothing
        // leaves nothing to do, which the pass's first test tells).
        if (!IsCleanPassLeftOut(false, ZAVO_EdgeTriangle::GetChangeClock()))
          CleanUpTouched(false);
      }
      ResetTouchedCutFlags(*this);
      TakeNewCutEdges(*myEdgeContainer, someEdges);
    }
  }
  else
  {
    for (int t = 0; t < aTriangle->GetEdgeCount(); ++t)
    {
      const ZAVO_Edge* locLine = aTriangle->GetEdge(t);
      const KC_Vector2f locA = locLine->myPoints[0];
      const KC_Vector2f locB = locLine->myPoints[1];
      const KC_Vector2f locDirection = locLine->myDirection;
      if (!aHull.IsHullSegment(locA, locB))
        continue;
      for (int i = 0; i < someEdges.Count(); ++i)
      {
        someEdges[i]->SplitByLine(locA, locB, locDirection);
        if (!IsCleanPassLeftOut(true, ZAVO_EdgeTriangle::GetChangeClock()))
          CleanUpTouched(true);
      }
      ResetTouchedCutFlags(*this);
      TakeNewCutEdges(*myEdgeContainer, someEdges);
    }
  }
  // Marks are clear between cuts: on the listed edges, the polygons beside
  // them and the touched polygons.
  for (int i = 0; i < someEdges.Count(); ++i)
  {
    ZAVO_Edge* locEdge = someEdges[i];
    locEdge->myCutMark = false;
    for (int k = 0; k < 2; ++k)
    {
      if (locEdge->myPolygons[k])
        locEdge->myPolygons[k]->myCutMark = false;
    }
  }
  for (int i = 0; i < myTouchedTriangles.Count(); ++i)
  {
    if (myTouchedTriangles[i])
      myTouchedTriangles[i]->myCutMark = false;
  }
}

// ---- Adding an area -------------------------------------------------------------------------------

namespace
{
typedef KC_GrowingArray<ZAVO_Edge*> StitchEdges;
typedef KC_GrowingArray<ZAVO_EdgeTriangle*> StitchPolygons;

// Every new edge end at one of the old positions moves to its new
// position; the polygons of the moved edges are noted.
void MoveEndPoints(StitchEdges& someNewEdges, const KC_Vector2f& anOldFirst, const KC_Vector2f& anOldSecond,
                   const KC_Vector2f& aNewFirst, const KC_Vector2f& aNewSecond, StitchPolygons& someMoved)
{
  for (int k = 0; k < someNewEdges.Count(); ++k)
  {
    ZAVO_Edge* c = someNewEdges[k];
    KC_Vector2f locPoints[2] = {c->myPoints[0], c->myPoints[1]};
    bool locChanged = false;
    for (int e = 0; e < 2; ++e)
    {
      if (locPoints[e] == anOldFirst)
      {
        locPoints[e] = aNewFirst;
        locChanged = true;
      }
      else if (locPoints[e] == anOldSecond)
      {
        locPoints[e] = aNewSecond;
        locChanged = true;
      }
    }
    if (!locChanged)
      continue;
    c->SetPoints(locPoints[0], locPoints[1]);
    for (int p = 0; p < 2; ++p)
    {
      if (c->myPolygons[p])
        someMoved.AddUnique(c->myPolygons[p]);
    }
  }
}

// New boundary edges within 0.1 of an old boundary edge snap their end
// points onto its end points, the nearer way round.
void SnapNewEdges(const StitchEdges& someOldEdges, StitchEdges& someNewEdges, StitchPolygons& someMoved)
{
  for (int i = 0; i < someOldEdges.Count(); ++i)
  {
    const ZAVO_Edge* a = someOldEdges[i];
    if (a->GetPolygonCount() != 1)
      continue;
    for (int j = 0; j < someNewEdges.Count(); ++j)
    {
      ZAVO_Edge* b = someNewEdges[j];
      if (b->GetPolygonCount() != 1 || b->IsCopyOf(a))
        continue;
      if (a->CopyDistance(b->myPoints[0], b->myPoints[1]) >= 0.1f)
        continue;
      const KC_Vector2f locOldFirst = b->myPoints[0];
      const KC_Vector2f locOldSecond = b->myPoints[1];
      KC_Vector2f locNewFirst, locNewSecond;
      if ((locOldSecond - a->myPoints[1]).Length2() <= (locOldSecond - a->myPoints[0]).Length2())
      {
        locNewSecond = a->myPoints[1];
        locNewFirst = a->myPoints[0];
      }
      else
      {
        locNewSecond = a->myPoints[0];
        locNewFirst = a->myPoints[1];
      }
      MoveEndPoints(someNewEdges, locOldFirst, locOldSecond, locNewFirst, locNewSecond, someMoved);
    }
  }
}

// A new boundary edge that now copies an old one gives its polygon to the
// old edge and goes.
void ShareCopies(const StitchEdges& someOldEdges, StitchEdges& someNewEdges, StitchPolygons& someMoved)
{
  for (int i = 0; i < someOldEdges.Count(); ++i)
  {
    ZAVO_Edge* a = someOldEdges[i];
    if (a->GetPolygonCount() != 1)
      continue;
    for (int j = someNewEdges.Count() - 1; j >= 0; --j)
    {
      ZAVO_Edge* b = someNewEdges[j];
      if (b == a || b->GetPolygonCount() != 1 || !a->IsCopy(b->myPoints[0], b->myPoints[1]))
        continue;
      ZAVO_EdgeTriangle* locPolygon = b->GetPolygon();
      if (a->Contains(locPolygon))
        continue;
      a->AddPolygon(locPolygon);
      locPolygon->ReplaceEdge(b, a);
      b->myPolygons[0] = nullptr;
      b->myPolygons[1] = nullptr;
      someNewEdges.RemoveCyclicAtIndex(j);
      delete b;
      someMoved.AddUnique(locPolygon);
      break;
    }
  }
}

// Snapping can fold a small new piece onto a point or a line: such pieces
// go, and their neighbours share the edges that remain.
void DropFolded(const StitchPolygons& someMoved)
{
  for (int i = 0; i < someMoved.Count(); ++i)
  {
    ZAVO_EdgeTriangle* locPolygon = someMoved[i];
    locPolygon->SortEdges(0);
    if (locPolygon->RemoveIfDegenerate())
      continue;
    if (locPolygon->IsFlat())
    {
      locPolygon->Detach();
      delete locPolygon;
    }
  }
}
}  // namespace

void ZAVO_Triangle_Container::StitchBoundaryEdges(EdgeList& someOldEdges, EdgeList& someNewEdges)
{
  PolygonList locMoved(32, 32, false);
  SnapNewEdges(someOldEdges, someNewEdges, locMoved);
  ShareCopies(someOldEdges, someNewEdges, locMoved);
  DropFolded(locMoved);
}

namespace
{
// How far a mesh vertex may lie beside a side of the added outline and still
// be taken as lying on it (points computed on a line sit a few units of the
// last place beside it).
const double ON_SIDE = 1e-3;

// The parameter of p along a-b and its distance from the segment.
bool ProjectOnSide(const KC_Vector2f& a, const KC_Vector2f& b, const KC_Vector2f& p, double& anOutT, double& anOutDistance)
{
  const double dx = (double)b.x - a.x, dz = (double)b.y - a.y;
  const double locLength2 = dx * dx + dz * dz;
  if (locLength2 == 0.0)
    return false;
  anOutT = (((double)p.x - a.x) * dx + ((double)p.y - a.y) * dz) / locLength2;
  const double locX = a.x + anOutT * dx - p.x, locZ = a.y + anOutT * dz - p.y;
  anOutDistance = std::sqrt(locX * locX + locZ * locZ);
  return true;
}

typedef std::vector<std::vector<KC_Vector2f>> OutlineSides;

// Corners that the mesh already has a vertex beside take that vertex.
void SnapCorners(const ZAVO_Hull& aHull, const KC_GrowingArray<KC_Vector2f>& someVertices,
                 KC_GrowingArray<KC_Vector2f>& someCorners)
{
  const int n = aHull.GetPointCount();
  for (int c = 0; c < n; ++c)
  {
    KC_Vector2f locCorner = aHull.GetPoint(c);
    double locBest = ON_SIDE;
    for (int v = 0; v < someVertices.Count(); ++v)
    {
      const double d = ZAVO_NavGeometry::Distance(someVertices[v], aHull.GetPoint(c));
      if (d <= locBest)
      {
        locBest = d;
        locCorner = someVertices[v];
      }
    }
    someCorners.Add(locCorner);
  }
}

// Each side with the mesh vertices on it, in order from its first corner.
void SplitSides(const KC_GrowingArray<KC_Vector2f>& someCorners, const KC_GrowingArray<KC_Vector2f>& someVertices,
                OutlineSides& someSides)
{
  const int n = someCorners.Count();
  someSides.resize((size_t)n);
  for (int c = 0; c < n; ++c)
  {
    const KC_Vector2f& a = someCorners[c];
    const KC_Vector2f& b = someCorners[(c + 1) % n];
    std::vector<std::pair<double, KC_Vector2f>> locOn;
    for (int v = 0; v < someVertices.Count(); ++v)
    {
      const KC_Vector2f& p = someVertices[v];
      if (p == a || p == b)
        continue;
      double t, d;
      if (!ProjectOnSide(a, b, p, t, d) || d > ON_SIDE || t <= 0.0 || t >= 1.0)
        continue;
      if (ZAVO_NavGeometry::Distance(p, a) <= ON_SIDE || ZAVO_NavGeometry::Distance(p, b) <= ON_SIDE)
        continue;
      locOn.push_back({t, p});
    }
    std::sort(locOn.begin(), locOn.end(),
              [](const std::pair<double, KC_Vector2f>& x, const std::pair<double, KC_Vector2f>& y) { return x.first < y.first; });
    std::vector<KC_Vector2f>& locSide = someSides[(size_t)c];
    locSide.push_back(a);
    for (const auto& o : locOn)
    {
      if (!(o.second == locSide.back()))
        locSide.push_back(o.second);
    }
  }
}

// The outline of fan triangle (p0, pk, pk+1) through the vertices on its
// outer sides, repeats dropped, also across the closing point.
void FanOutline(int k, const KC_GrowingArray<KC_Vector2f>& someCorners, const OutlineSides& someSides,
                std::vector<KC_Vector2f>& somePoints)
{
  const int n = someCorners.Count();
  std::vector<KC_Vector2f> locOutline;
  auto locAppendSide = [&](int aSide, bool aForwardFlag) {
    const std::vector<KC_Vector2f>& locSide = someSides[(size_t)aSide];
    if (aForwardFlag)
      locOutline.insert(locOutline.end(), locSide.begin(), locSide.end());
    else
      locOutline.insert(locOutline.end(), locSide.rbegin(), locSide.rend());
  };
  // From p0 to pk: the side (0, 1) for the first triangle, else a diagonal.
  if (k == 1)
    locAppendSide(0, true);
  else
    locOutline.push_back(someCorners[0]);
  locAppendSide(k, true);
  // From pk+1 back to p0: the side (n - 1, 0) for the last triangle.
  if (k + 1 == n - 1)
    locAppendSide(n - 1, true);
  else
    locOutline.push_back(someCorners[k + 1]);
  for (const KC_Vector2f& p : locOutline)
  {
    if (somePoints.empty() || !(somePoints.back() == p))
      somePoints.push_back(p);
  }
  while (somePoints.size() > 1 && somePoints.back() == somePoints.front())
    somePoints.pop_back();
}
}  // namespace

// Whether every new triangle lies inside one mesh polygon; someIntersected
// collects the mesh polygons they overlap.
bool ZAVO_Triangle_Container::CoversAll(const PolygonList& someNewTriangles, PolygonList& someIntersected) const
{
  bool locAllCovered = true;
  for (int t = someNewTriangles.Count() - 1; t >= 0; --t)
  {
    ZAVO_EdgeTriangle* locNew = someNewTriangles[t];
    CollectOverlapping(locNew, someIntersected);
    bool locCovered = false;
    for (int i = 0; i < someIntersected.Count() && !locCovered; ++i)
      locCovered = someIntersected[i]->Covers(locNew);
    locAllCovered = locAllCovered && locCovered;
  }
  return locAllCovered;
}

// The outline is made to run along mesh edges; then the inside is emptied.
void ZAVO_Triangle_Container::CutOutArea(const PolygonList& someNewTriangles, const ZAVO_Hull& aHull)
{
  ClearAdded();
  for (int t = 0; t < someNewTriangles.Count(); ++t)
    CutTriangle(someNewTriangles[t], aHull);
  for (int t = 0; t < someNewTriangles.Count(); ++t)
    RemoveCovered(someNewTriangles[t]);
  for (int i = GetAddedCount() - 1; i >= 0; --i)
  {
    if (i >= GetAddedCount())
      continue;
    ZAVO_EdgeTriangle* locPiece = GetAdded(i);
    if (aHull.IsInside(locPiece->GetCentre()))
    {
      locPiece->Detach();
      delete locPiece;
    }
  }
}

// The vertices the mesh has on or beside the outline, from the edges around it.
void ZAVO_Triangle_Container::CollectOutlineVertices(const ZAVO_Hull& aHull,
                                                     KC_GrowingArray<KC_Vector2f>& someVertices) const
{
  const int n = aHull.GetPointCount();
  KC_Vector2f locMin = aHull.GetPoint(0), locMax = aHull.GetPoint(0);
  for (int c = 1; c < n; ++c)
  {
    const KC_Vector2f& p = aHull.GetPoint(c);
    locMin.Set(ZAVO_NavGeometry::NavMin(locMin.x, p.x), ZAVO_NavGeometry::NavMin(locMin.y, p.y));
    locMax.Set(ZAVO_NavGeometry::NavMax(locMax.x, p.x), ZAVO_NavGeometry::NavMax(locMax.y, p.y));
  }
  const KC_Vector2f locMargin(0.01f, 0.01f);
  KC_GrowingArray<ZAVO_Edge*> locNearby(64, 64, false);
  myEdgeContainer->CollectEdgesInBox(locMin - locMargin, locMax + locMargin, locNearby);
  for (int i = 0; i < locNearby.Count(); ++i)
  {
    const ZAVO_Edge* e = locNearby[i];
    if (e->GetPolygonCount() == 0 || e->GetPolygon()->GetContainer() != this)
      continue;
    for (int k = 0; k < 2; ++k)
      someVertices.AddUnique(e->myPoints[k]);
  }
}

// One polygon over the points, its edges shared with those already there;
// none when the points make no polygon or it comes out flat.
void ZAVO_Triangle_Container::AddOutlinePolygon(const KC_Vector2f* somePoints, int aCount)
{
  if (aCount < 3 || aCount > ZAVO_EdgeTriangle::MAX_EDGES)
    return;
  ZAVO_Edge* locEdges[ZAVO_EdgeTriangle::MAX_EDGES];
  for (int j = 0; j < aCount; ++j)
    locEdges[j] = myEdgeContainer->GetOrCreateEdge(somePoints[j], somePoints[(j + 1) % aCount]);
  ZAVO_EdgePolygon* locPolygon = new ZAVO_EdgePolygon(locEdges, aCount, this, true);
  if (locPolygon->IsFlat())
  {
    locPolygon->Detach();
    delete locPolygon;
  }
}

// The area is cut into the mesh like an obstacle, what lies inside goes, and
// the outline is filled with the fan again, its sides split at the vertices
// the cut left on them so that the new polygons share the old boundary edges.
bool ZAVO_Triangle_Container::Add(PolygonList& someNewTriangles, const ZAVO_Hull& aHull)
{
  AddScratch& s = GetAddScratch();
  s.Empty();
  ClearTouched();
  const int n = aHull.GetPointCount();
  // An area the mesh covers already changes nothing. Otherwise the whole
  // outline is cut in and filled: filling only the uncovered part would
  // leave pieces that straddle the sides of the covered part.
  if (CoversAll(someNewTriangles, s.myIntersected))
  {
    DeleteTriangles(someNewTriangles);
    return true;
  }
  if (s.myIntersected.Count() >= MAX_INTERSECTED)
  {
    KC_ERROR("A new walkable area overlaps %d mesh polygons (at most %d); the mesh is left unchanged",
             s.myIntersected.Count(), MAX_INTERSECTED - 1);
    DeleteTriangles(someNewTriangles);
    return false;
  }
  if (someNewTriangles.Count() == 0 || n < 3)
  {
    DeleteTriangles(someNewTriangles);
    return true;
  }

  CutOutArea(someNewTriangles, aHull);
  KC_GrowingArray<KC_Vector2f> locVertices(64, 64, false);
  CollectOutlineVertices(aHull, locVertices);
  DeleteTriangles(someNewTriangles);

  KC_GrowingArray<KC_Vector2f> locCorners(n, 16, false);
  SnapCorners(aHull, locVertices, locCorners);
  OutlineSides locSides;
  SplitSides(locCorners, locVertices, locSides);
  // The fan (p0, pk, pk+1) again; edges between equal end points are shared.
  for (int k = 1; k + 1 < n; ++k)
  {
    std::vector<KC_Vector2f> locPoints;
    FanOutline(k, locCorners, locSides, locPoints);
    AddOutlinePolygon(locPoints.data(), (int)locPoints.size());
  }
  myEdgeContainer->DestroyOrphans();
  return true;
}
