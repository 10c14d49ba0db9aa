// Cutting a triangle's outline into a mesh and merging a new walkable area
// into it. The scratch lists of Add are static: one Add runs at a time.
#include "zavo_triangle_container.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "zavo_edge.h"
#include "zavo_edge_container.h"
#include "zavo_edgepolygon.h"
#include "zavo_edgetriangle.h"
#include "zavo_hull.h"
#include "zavo_navgeometry.h"

#include <cmath>

namespace
{
// The most mesh polygons an added area may overlap, and the most chains of
// boundary edges it is cut along.
const int MAX_INTERSECTED = 100;
const int MAX_CUTTING_HULLS = 25;

// Two edge directions lie on one line when their slopes agree to ten decimal
// places and the second edge's point lies on the first edge's line.
bool HaveSameSlope(const KC_Vector2f& aP, const KC_Vector2f& aQ)
{
  if (aP.y != 0.0f)
  {
    if (aQ.y == 0.0f)
      return false;
    return std::floor((double)aP.x / aP.y * 1e10) == std::floor((double)aQ.x / aQ.y * 1e10);
  }
  if (aP.x != 0.0f)
  {
    if (aQ.x == 0.0f)
      return false;
    return std::floor((double)aP.y / aP.x * 1e10) == std::floor((double)aQ.y / aQ.x * 1e10);
  }
  return false;
}

bool AreOnOneLine(const ZAVO_Edge* aP, const ZAVO_Edge* aQ)
{
  if (!HaveSameSlope(aP->myDirection, aQ->myDirection))
    return false;
  const double locLength = std::sqrt((double)aP->myDirection.Length2());
  if (locLength == 0.0)
    return false;
  for (int k = 0; k < 2; ++k)
  {
    const double locDistance = std::fabs(ZAVO_NavGeometry::Orient(aP->myPoints[0], aP->myPoints[1], aQ->myPoints[k]));
    const double locEdgeLength = ZAVO_NavGeometry::Distance(aP->myPoints[0], aP->myPoints[1]);
    if (locEdgeLength > 0.0 && locDistance / locEdgeLength > 0.01)
      return false;
  }
  return true;
}

struct Diagonal
{
  KC_Vector2f myFirst;
  KC_Vector2f mySecond;
  KC_Vector2f myDirection;
};

// The static scratch of Add.
struct AddScratch
{
  AddScratch()
  {
    myIntersected.Init(128, 64, false);
    for (int i = 0; i < MAX_INTERSECTED; ++i)
      myBoundaryLists[i].Init(20, 10, false);
    myMeshEdges.Init(512, 256, false);
    myBoundaryEdges.Init(256, 256, false);
    myChainPool.Init(256, 256, false);
    myInnerEdges.Init(256, 256, false);
    myDiagonals.Init(64, 64, false);
    myNewEdges.Init(512, 256, false);
  }
  void Empty()
  {
    myIntersected.RemoveAll();
    for (int i = 0; i < MAX_INTERSECTED; ++i)
      myBoundaryLists[i].RemoveAll();
    myMeshEdges.RemoveAll();
    myBoundaryEdges.RemoveAll();
    myChainPool.RemoveAll();
    myInnerEdges.RemoveAll();
    myDiagonals.RemoveAll();
    myNewEdges.RemoveAll();
  }
  KC_GrowingArray<ZAVO_EdgeTriangle*> myIntersected;
  KC_GrowingArray<ZAVO_Edge*> myBoundaryLists[MAX_INTERSECTED];
  KC_GrowingArray<ZAVO_Edge*> myMeshEdges;
  KC_GrowingArray<ZAVO_Edge*> myBoundaryEdges;
  KC_GrowingArray<ZAVO_Edge*> myChainPool;
  KC_GrowingArray<ZAVO_Edge*> myInnerEdges;
  KC_GrowingArray<Diagonal> myDiagonals;
  KC_GrowingArray<ZAVO_Edge*> myNewEdges;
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
  PolygonList locCollected(GetTriangleCount() > 0 ? GetTriangleCount() : 16, 256, false);
  CollectOverlapping(aTriangle, locCollected);
  for (int i = locCollected.Count() - 1; i >= 0; --i)
  {
    ZAVO_EdgeTriangle* locPolygon = locCollected[i];
    if (aHull.ContainsPolygonPoints(locPolygon) && !aHull.CrossesPolygon(locPolygon))
      delete locPolygon;
    else
      AddTouched(locPolygon);
  }
  // Every edge of the region is listed once; the cut mark tells which are
  // listed already (marks are clear between cuts).
  EdgeList locEdges(1000, 500, false);
  for (int i = myTouchedTriangles.Count() - 1; i >= 0; --i)
  {
    ZAVO_EdgeTriangle* locPolygon = myTouchedTriangles[i];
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
  for (int i = myTouchedTriangles.Count() - 1; i >= 0; --i)
  {
    if (i >= myTouchedTriangles.Count())
    {
      i = myTouchedTriangles.Count();
      continue;
    }
    myTouchedTriangles[i]->RemoveIfDegenerate();
  }
  myEdgeContainer->DestroyOrphans();
}

namespace
{
// Degenerate pieces go after every split; a deleted piece leaves the list.
void RemoveDegenerateTouched(ZAVO_Triangle_Container& aContainer, bool aMergeFlag)
{
  for (int i = aContainer.GetTouchedCount() - 1; i >= 0; --i)
  {
    if (i >= aContainer.GetTouchedCount())
    {
      i = aContainer.GetTouchedCount();
      continue;
    }
    ZAVO_EdgeTriangle* locPolygon = aContainer.GetTouched(i);
    if (aMergeFlag)
      locPolygon->MergeCollinearEdges();
    locPolygon->RemoveIfDegenerate();
  }
}

void ResetTouchedCutFlags(ZAVO_Triangle_Container& aContainer)
{
  for (int i = 0; i < aContainer.GetTouchedCount(); ++i)
    aContainer.GetTouched(i)->ResetCutFlags();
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
        RemoveDegenerateTouched(*this, false);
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
        RemoveDegenerateTouched(*this, true);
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
    myTouchedTriangles[i]->myCutMark = false;
}

// ---- Adding an area -------------------------------------------------------------------------------

void ZAVO_Triangle_Container::StitchBoundaryEdges(EdgeList& someOldEdges, EdgeList& someNewEdges)
{
  PolygonList locMoved(32, 32, false);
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
      for (int k = 0; k < someNewEdges.Count(); ++k)
      {
        ZAVO_Edge* c = someNewEdges[k];
        KC_Vector2f locPoints[2] = {c->myPoints[0], c->myPoints[1]};
        bool locChanged = false;
        for (int e = 0; e < 2; ++e)
        {
          if (locPoints[e] == locOldFirst)
          {
            locPoints[e] = locNewFirst;
            locChanged = true;
          }
          else if (locPoints[e] == locOldSecond)
          {
            locPoints[e] = locNewSecond;
            locChanged = true;
          }
        }
        if (!locChanged)
          continue;
        c->SetPoints(locPoints[0], locPoints[1]);
        for (int p = 0; p < 2; ++p)
        {
          if (c->myPolygons[p])
            locMoved.AddUnique(c->myPolygons[p]);
        }
      }
    }
  }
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
      locMoved.AddUnique(locPolygon);
      break;
    }
  }
  for (int i = 0; i < locMoved.Count(); ++i)
    locMoved[i]->SortEdges(0);
}

bool ZAVO_Triangle_Container::Add(PolygonList& someNewTriangles, const ZAVO_Hull& aHull)
{
  AddScratch& s = GetAddScratch();
  s.Empty();
  ZAVO_AddHull* locHulls = new ZAVO_AddHull[MAX_CUTTING_HULLS];
  int cuttingHullsCount = 0;
  ClearTouched();
  ZAVO_Triangle_Container* locTemporary = new ZAVO_Triangle_Container(myEdgeContainer, true, 5);

  // Step 2: what the mesh covers already is dropped.
  for (int n = someNewTriangles.Count() - 1; n >= 0; --n)
  {
    ZAVO_EdgeTriangle* locNew = someNewTriangles[n];
    CollectOverlapping(locNew, s.myIntersected);
    bool locCovered = false;
    for (int i = 0; i < s.myIntersected.Count() && !locCovered; ++i)
      locCovered = s.myIntersected[i]->Covers(locNew);
    if (locCovered)
    {
      locNew->Detach();
      delete locNew;
      someNewTriangles.RemoveCyclicAtIndex(n);
    }
  }
  if (s.myIntersected.Count() >= MAX_INTERSECTED)
  {
    KC_ERROR("A new walkable area overlaps %d mesh polygons (at most %d); the mesh is left unchanged",
             s.myIntersected.Count(), MAX_INTERSECTED - 1);
    DeleteTriangles(someNewTriangles);
    delete locTemporary;
    delete[] locHulls;
    return false;
  }

  // Steps 4 to 6: the mesh edges around the new area.
  for (int i = 0; i < s.myIntersected.Count(); ++i)
    s.myIntersected[i]->AddEdgesTo(s.myMeshEdges);
  for (int m = 0; m < s.myMeshEdges.Count(); ++m)
  {
    ZAVO_Edge* e = s.myMeshEdges[m];
    bool locTouched = false;
    for (int n = someNewTriangles.Count() - 1; n >= 0 && !locTouched; --n)
      locTouched = someNewTriangles[n]->ContainsEndPointOf(e) || someNewTriangles[n]->CrossesEdge(e);
    if (!locTouched)
      continue;
    if (e->GetPolygonCount() == 1)
    {
      s.myBoundaryEdges.Add(e);
      s.myChainPool.Add(e);
      continue;
    }
    for (int k = 0; k < s.myMeshEdges.Count(); ++k)
    {
      const ZAVO_Edge* f = s.myMeshEdges[k];
      if (f != e && f->GetPolygonCount() == 1 && f->IsConnected(e))
      {
        s.myInnerEdges.Add(e);
        break;
      }
    }
  }
  for (int i = 0; i < s.myIntersected.Count(); ++i)
  {
    KC_ASSERT(i < 100);
    for (int b = 0; b < s.myBoundaryEdges.Count(); ++b)
    {
      if (s.myIntersected[i]->HasEdge(s.myBoundaryEdges[b]))
        s.myBoundaryLists[i].Add(s.myBoundaryEdges[b]);
    }
  }

  // Step 7: chains of boundary edges become cutting hulls.
  while (s.myBoundaryEdges.Count() > 0 && s.myChainPool.Count() > 0)
  {
    if (cuttingHullsCount >= MAX_CUTTING_HULLS)
    {
      KC_ASSERT(cuttingHullsCount < 25);
      break;
    }
    ZAVO_AddHull& locHull = locHulls[cuttingHullsCount];
    ZAVO_Edge* locSeed = s.myChainPool[0];
    // The points are kept as one chain: forward points at the end, backward
    // points at the front, so that neighbours on the chain are neighbours in
    // the hull.
    KC_GrowingArray<KC_Vector2f> locChain(64, 64, false);
    locChain.Add(locSeed->myPoints[0]);
    locChain.Add(locSeed->myPoints[1]);
    locHull.myEdges.Add(locSeed);
    for (int locPass = 0; locPass < 2; ++locPass)
    {
      if (locPass == 1)
      {
        if (s.myChainPool.Count() == 0)
          break;
        s.myChainPool[0] = locSeed;
      }
      bool locFound = true;
      while (locFound)
      {
        locFound = false;
        ZAVO_Edge* locCurrent = s.myChainPool[0];
        for (int p = 1; p < s.myChainPool.Count(); ++p)
        {
          ZAVO_Edge* locNext = s.myChainPool[p];
          if (!locNext->IsConnected(locCurrent))
            continue;
          const KC_Vector2f locFar =
            locCurrent->IsPartOf(locNext->myPoints[0]) ? locNext->myPoints[1] : locNext->myPoints[0];
          if (locChain.Find(locFar) < 0)
          {
            if (locPass == 0)
              locChain.Add(locFar);
            else
              locChain.InsertItemAtIndex(0, locFar);
          }
          locHull.myEdges.Add(locNext);
          s.myChainPool[0] = locNext;
          s.myChainPool.RemoveCyclicAtIndex(p);
          locFound = true;
          break;
        }
      }
    }
    if (s.myChainPool.Count() > 0)
      s.myChainPool.RemoveAtIndex(0);
    for (int i = 0; i < locChain.Count(); ++i)
      locHull.AddPoint(locChain[i]);
    // Boundary edges along one line cut along one line.
    for (int q = locHull.myEdges.Count() - 1; q >= 0; --q)
    {
      for (int p = q - 1; p >= 0; --p)
      {
        ZAVO_Edge* locP = locHull.myEdges[p];
        ZAVO_Edge* locQ = locHull.myEdges[q];
        if (!AreOnOneLine(locP, locQ))
          continue;
        ZAVO_Edge* locShorter = locP->myDirection.Length2() < locQ->myDirection.Length2() ? locP : locQ;
        ZAVO_Edge* locLonger = locShorter == locP ? locQ : locP;
        for (int i = 0; i < s.myIntersected.Count(); ++i)
        {
          KC_GrowingArray<ZAVO_Edge*>& locList = s.myBoundaryLists[i];
          const int locIndex = locList.Find(locShorter);
          if (locIndex < 0)
            continue;
          if (locList.Find(locLonger) >= 0)
            locList.RemoveAtIndex(locIndex);
          else
            locList[locIndex] = locLonger;
        }
      }
    }
    ++cuttingHullsCount;
  }

  // Step 8: the new triangles are cut in a container of their own.
  for (int n = 0; n < someNewTriangles.Count(); ++n)
  {
    someNewTriangles[n]->SetContainer(locTemporary);
    locTemporary->AddTriangle(someNewTriangles[n]);
  }

  // Step 9: cut along the mesh boundary; pieces the mesh covers go.
  if (s.myBoundaryEdges.Count() > 0)
  {
    KC_ASSERT((s.myIntersected.Count() == 0) || (cuttingHullsCount > 0));
    for (int k = 0; k < cuttingHullsCount; ++k)
    {
      ZAVO_AddHull& locHull = locHulls[k];
      for (int i = 0; i < s.myIntersected.Count(); ++i)
      {
        ZAVO_EdgeTriangle* locPolygon = s.myIntersected[i];
        locHull.myEdges.RemoveAll();
        bool locOnHull = false;
        for (int j = 0; j < locPolygon->GetEdgeCount() && !locOnHull; ++j)
        {
          const ZAVO_Edge* locEdge = locPolygon->GetEdge(j);
          locOnHull = locHull.IsHullSegment(locEdge->myPoints[0], locEdge->myPoints[1]);
        }
        if (locOnHull)
        {
          KC_ASSERT(i < 100);
          for (int b = 0; b < s.myBoundaryLists[i].Count(); ++b)
            locHull.myEdges.Add(s.myBoundaryLists[i][b]);
        }
        locTemporary->CutTriangle(locPolygon, locHull);
      }
      for (int a = locTemporary->GetAddedCount() - 1; a >= 0; --a)
      {
        if (a >= locTemporary->GetAddedCount())
          continue;
        ZAVO_EdgeTriangle* locPiece = locTemporary->GetAdded(a);
        for (int i = 0; i < s.myIntersected.Count(); ++i)
        {
          if (s.myIntersected[i]->ContainsPoint(locPiece->GetCentre()))
          {
            locPiece->Detach();
            delete locPiece;
            break;
          }
        }
      }
    }
  }

  // Step 10: lines across the larger intersected polygons.
  for (int i = 0; i < s.myIntersected.Count(); ++i)
  {
    ZAVO_EdgeTriangle* locPolygon = s.myIntersected[i];
    const int n = locPolygon->GetEdgeCount();
    if (n <= 3)
      continue;
    ZAVO_OutlineBuffer locBuffer;
    KC_Vector2f* locPoints = locBuffer.Get();
    locPolygon->GetPoints(locPoints);
    bool locUsed[ZAVO_EdgeTriangle::MAX_POINTS] = {};
    for (int v = 0; v < n; ++v)
    {
      if (locUsed[v])
        continue;
      for (int j = 1; j < n; ++j)
      {
        const int w = (v + j) % n;
        const bool locDiffer = !(locPolygon->GetEdge(v)->myDirection == locPolygon->GetEdge(w)->myDirection);
        const bool locDifferEnds = !(locPolygon->GetEdge((w + 1) % n)->myDirection ==
                                     locPolygon->GetEdge((v - 1 + n) % n)->myDirection);
        if (locDiffer && locDifferEnds)
        {
          const int locEnd = (w + 1) % n;
          Diagonal locDiagonal;
          locDiagonal.myFirst = locPoints[v];
          locDiagonal.mySecond = locPoints[locEnd];
          locDiagonal.myDirection = locPoints[locEnd] - locPoints[v];
          s.myDiagonals.Add(locDiagonal);
          locUsed[v] = true;
          locUsed[locEnd] = true;
          break;
        }
      }
    }
  }

  // Step 11: the old boundary is split where the new outline meets it.
  const int locHullCount = aHull.GetPointCount();
  for (int b = 0; b < s.myBoundaryEdges.Count(); ++b)
  {
    ZAVO_Edge* locEdge = s.myBoundaryEdges[b];
    if (locEdge->GetPolygonCount() != 1)
      continue;
    for (int i = 0; i < locHullCount; ++i)
    {
      ZAVO_Edge* locPart = locEdge->SplitAtLine(aHull.GetPoint(i), aHull.GetPoint((i + 1) % locHullCount), false);
      if (locPart)
        s.myBoundaryEdges.Add(locPart);
    }
    for (int i = 0; i + 1 < locHullCount; ++i)
    {
      ZAVO_Edge* locPart = locEdge->SplitAtLine(aHull.GetPoint(0), aHull.GetPoint(i + 1), false);
      if (locPart)
        s.myBoundaryEdges.Add(locPart);
    }
  }

  // Step 12: the new area moves into this mesh.
  for (int t = 0; t < locTemporary->GetTriangleCount(); ++t)
  {
    ZAVO_EdgeTriangle* locPolygon = locTemporary->GetTriangleAt(t);
    if (locPolygon->myQuadTreeNode)
      locPolygon->myQuadTreeNode->Remove(locPolygon);
    locPolygon->myTouchedRefs = 0;
    locPolygon->myAddedRefs = 0;
    locPolygon->SetContainer(this);
    locPolygon->AddEdgesTo(s.myNewEdges);
    AddTriangle(locPolygon);
  }

  // Steps 13 and 14: the new boundary is split where old edges end on it.
  for (int e = 0; e < s.myNewEdges.Count(); ++e)
  {
    ZAVO_Edge* locEdge = s.myNewEdges[e];
    if (locEdge->GetPolygonCount() != 1)
      continue;
    for (int i = 0; i < s.myInnerEdges.Count(); ++i)
    {
      ZAVO_Edge* locPart =
        locEdge->SplitAtLine(s.myInnerEdges[i]->myPoints[0], s.myInnerEdges[i]->myPoints[1], true);
      if (locPart)
        s.myNewEdges.Add(locPart);
    }
  }
  for (int e = 0; e < s.myNewEdges.Count(); ++e)
  {
    ZAVO_Edge* locEdge = s.myNewEdges[e];
    if (locEdge->GetPolygonCount() != 1)
      continue;
    for (int d = 0; d < s.myDiagonals.Count(); ++d)
    {
      const Diagonal& locDiagonal = s.myDiagonals[d];
      if (HaveSameSlope(locEdge->myDirection, locDiagonal.myDirection))
        continue;
      ZAVO_Edge* locPart = locEdge->SplitAtLine(locDiagonal.myFirst, locDiagonal.mySecond, false);
      if (!locPart)
        continue;
      if (locPart->myDirection == locEdge->myDirection && locPart->IsCopyOf(locEdge))
      {
        KC_DEBUG("Split problem detected. Info:");
        KC_DEBUG("    First Point:  %f, %f", locDiagonal.myFirst.x, locDiagonal.myFirst.y);
        KC_DEBUG("    Second Point: %f, %f", locDiagonal.mySecond.x, locDiagonal.mySecond.y);
        KC_DEBUG("    Edge Normal:  %f, %f", locPart->myDirection.x, locPart->myDirection.y);
        KC_DEBUG("    Edge Point0:  %f, %f", locPart->myPoints[0].x, locPart->myPoints[0].y);
        KC_DEBUG("    Edge Point1:  %f, %f", locPart->myPoints[1].x, locPart->myPoints[1].y);
        for (int p = 0; p < 2; ++p)
        {
          if (locPart->myPolygons[p])
          {
            locPart->myPolygons[p]->myEdges.RemoveItem(locPart);
            locPart->myPolygons[p] = nullptr;
          }
        }
        delete locPart;
        continue;
      }
      s.myNewEdges.Add(locPart);
    }
  }

  // Step 15 and 16.
  StitchBoundaryEdges(s.myBoundaryEdges, s.myNewEdges);
  locTemporary->myTriangles.RemoveAll();
  locTemporary->myHoleCount = 0;
  locTemporary->myTouchedTriangles.RemoveAll();
  locTemporary->myAddedTriangles.RemoveAll();
  delete locTemporary;
  delete[] locHulls;
  myEdgeContainer->DestroyOrphans();
  return true;
}
