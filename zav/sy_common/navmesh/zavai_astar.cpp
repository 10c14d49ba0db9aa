#include "zavai_astar.h"

#include "kc_assert.h"
#include "zavai_path.h"
#include "zavo_edge.h"
#include "zavo_edgetriangle.h"
#include "zavo_navgeometry.h"

#include <algorithm>

namespace
{
// Heap order: true when a is taken after b.
struct TakenAfter
{
  bool operator()(const ZAVAI_AStar::OpenEntry& a, const ZAVAI_AStar::OpenEntry& b) const
  {
    return a.myF > b.myF || (a.myF == b.myF && a.mySequence < b.mySequence);
  }
};
}  // namespace

ZAVAI_AStar* ZAVAI_AStar::ourInstance = nullptr;

ZAVAI_AStar* ZAVAI_AStar::CreateInstance()
{
  KC_ASSERT(ourInstance == 0);
  if (ourInstance)
  {
    ++ourInstance->myReferenceCount;
    return ourInstance;
  }
  ZAVAI_AStar* locSearch = new ZAVAI_AStar();
  locSearch->myOpenList.reserve(1000);
  if (!locSearch->myTouchedList.Init(1000, 1000, false))
  {
    delete locSearch;
    return nullptr;
  }
  ourInstance = locSearch;
  ++ourInstance->myReferenceCount;
  return ourInstance;
}

void ZAVAI_AStar::ReleaseInstance()
{
  if (!ourInstance)
    return;
  if (--ourInstance->myReferenceCount <= 0)
  {
    delete ourInstance;
    ourInstance = nullptr;
  }
}

ZAVAI_AStar::ZAVAI_AStar()
  : mySequence(0), myBestPolygon(nullptr), myBestG(0.0f), myBestH(0.0f), myReferenceCount(0)
{
}

ZAVAI_AStar::~ZAVAI_AStar()
{
}

int ZAVAI_AStar::FindPath(const ZAVAI_AStarSearchDef& aDefinition, ZAVO_Triangle_Container* aContainer,
                          ZAVO_EdgeTriangle* aStart, ZAVAI_Path& aPath)
{
  (void)aContainer;
  if (!aStart)
    return RESULT_NONE;
  aStart->mySearchFlags = ZAVO_EdgeTriangle::SEARCH_START | ZAVO_EdgeTriangle::SEARCH_REACHED;
  myTouchedList.Add(aStart);
  const float locH = aDefinition.Heuristic(aStart);
  Insert(OpenEntry{aStart, 0.0f, locH, 0});
  myBestPolygon = aStart;
  myBestG = 0.0f;
  myBestH = locH;
  const int locResult = Search(aDefinition, aPath);
  Reset();
  return locResult;
}

int ZAVAI_AStar::Search(const ZAVAI_AStarSearchDef& aDefinition, ZAVAI_Path& aPath)
{
  while (!myOpenList.empty())
  {
    std::pop_heap(myOpenList.begin(), myOpenList.end(), TakenAfter());
    const OpenEntry locEntry = myOpenList.back();
    myOpenList.pop_back();
    ZAVO_EdgeTriangle* p = locEntry.myPolygon;
    if (p->mySearchFlags & ZAVO_EdgeTriangle::SEARCH_CLOSED)
      continue;
    if (aDefinition.IsGoal(p))
    {
      BuildPath(p, aPath);
      return RESULT_FOUND;
    }
    p->mySearchFlags |= ZAVO_EdgeTriangle::SEARCH_CLOSED;
    const int locEdgeCount = p->GetEdgeCount();
    for (int i = 0; i < locEdgeCount; ++i)
    {
      // The polygon across the edge (the edge is one of p's own).
      const ZAVO_Edge* e = p->GetEdge(i);
      ZAVO_EdgeTriangle* n = e->myPolygons[0] == p ? e->myPolygons[1] : e->myPolygons[0];
      if (n && n->IsActive())
        Expand(aDefinition, locEntry, n);
    }
  }
  if (myBestPolygon->mySearchFlags & ZAVO_EdgeTriangle::SEARCH_START)
    return RESULT_NONE;
  BuildPath(myBestPolygon, aPath);
  return RESULT_PARTIAL;
}

void ZAVAI_AStar::Expand(const ZAVAI_AStarSearchDef& aDefinition, const OpenEntry& anEntry,
                         ZAVO_EdgeTriangle* aNeighbour)
{
  if (aNeighbour->mySearchFlags & ZAVO_EdgeTriangle::SEARCH_CLOSED)
    return;
  const float g = (float)((double)anEntry.myG +
                          ZAVO_NavGeometry::Distance(aNeighbour->myCentre, anEntry.myPolygon->myCentre));
  const float h = aDefinition.Heuristic(aNeighbour);
  const float f = h + g;
  if ((aNeighbour->mySearchFlags & ZAVO_EdgeTriangle::SEARCH_REACHED) && f > aNeighbour->mySearchCost)
    return;
  aNeighbour->mySearchFlags |= ZAVO_EdgeTriangle::SEARCH_REACHED;
  aNeighbour->mySearchCost = f;
  aNeighbour->mySearchParent = anEntry.myPolygon;
  if (h < myBestH)
  {
    myBestPolygon = aNeighbour;
    myBestG = g;
    myBestH = h;
  }
  myTouchedList.Add(aNeighbour);
  Insert(OpenEntry{aNeighbour, g, f, 0});
}

void ZAVAI_AStar::Insert(const OpenEntry& anEntry)
{
  myOpenList.push_back(anEntry);
  myOpenList.back().mySequence = ++mySequence;
  std::push_heap(myOpenList.begin(), myOpenList.end(), TakenAfter());
}

void ZAVAI_AStar::BuildPath(ZAVO_EdgeTriangle* aPolygon, ZAVAI_Path& aPath)
{
  ZAVO_EdgeTriangle* p = aPolygon;
  while (!(p->mySearchFlags & ZAVO_EdgeTriangle::SEARCH_START))
  {
    ZAVO_Edge* edge = nullptr;
    for (int i = 0; i < p->GetEdgeCount() && !edge; ++i)
    {
      if (p->GetEdge(i)->Contains(p->mySearchParent))
        edge = p->GetEdge(i);
    }
    KC_ASSERT(edge != NULL);
    if (!edge)
      return;
    aPath.AddWaypoint(edge->GetMidPoint());
    p = p->mySearchParent;
  }
  aPath.AddWaypoint(p->GetCentre());
}

void ZAVAI_AStar::Reset()
{
  for (int i = 0; i < myTouchedList.Count(); ++i)
  {
    myTouchedList[i]->mySearchFlags = 0;
    myTouchedList[i]->mySearchParent = nullptr;
  }
  myTouchedList.RemoveAll();
  myOpenList.clear();
  mySequence = 0;
  myBestPolygon = nullptr;
}
