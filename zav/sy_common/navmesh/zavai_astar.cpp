#include "zavai_astar.h"

#include "kc_assert.h"
#include "zavai_navmeshsearchdef.h"
#include "zavai_path.h"
#include "zavo_edge.h"
#include "zavo_edgetriangle.h"
#include "zavo_navgeometry.h"
#include "zavo_triangle_container.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

uint64_t MakeKey(float anF, unsigned aSequence)
{
  uint32_t locBits;
  std::memcpy(&locBits, &anF, sizeof(locBits));
  return ((uint64_t)locBits << 32) | (uint64_t)(~aSequence);
}

// The goal test and heuristic of a plain mesh search definition, on nodes:
// the same arithmetic on the same centres.
struct NodeGoal
{
  int myGoalNode;
  KC_Vector2f myGoalPoint;
  const KC_Vector2f* myCentres;
  bool IsGoal(int aNode) const { return aNode == myGoalNode; }
  float Heuristic(int aNode) const
  {
#if defined(__SSE2__)
    // ZAVO_NavGeometry::Distance's arithmetic, with the square root taken
    // without the library's check for negative arguments (a sum of squares
    // of numbers is never negative).
    const KC_Vector2f& c = myCentres[aNode];
    const double dx = (double)myGoalPoint.x - (double)c.x, dz = (double)myGoalPoint.y - (double)c.y;
    return (float)_mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(dx * dx + dz * dz)));
#else
    return (float)ZAVO_NavGeometry::Distance(myCentres[aNode], myGoalPoint);
#endif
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
  : mySearchMark(0), mySequence(0), myBestPolygon(nullptr), myBestG(0.0f), myBestH(0.0f), myReferenceCount(0)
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
  ZAVO_Triangle_Container* locContainer = aStart->GetContainer();
  const ZAVO_SearchGraph* locGraph = locContainer ? locContainer->GetSearchGraph() : nullptr;
  const int locStart = aStart->myListSlot;
  if (locGraph && locStart >= 0 && locStart < locGraph->GetNodeCount() && locGraph->myPolygons[locStart] == aStart)
  {
    const int n = locGraph->GetNodeCount();
    if ((int)myNodeStates.size() < n)
    {
      myNodeStates.resize(n, NodeState{0, 0.0f, 0.0f, 0.0f});
      myNodeParents.resize(n, -1);
    }
    // The packed heap key needs costs that are numbers (the graph's centres
    // are); a goal point that is not falls back to the walk.
    const ZAVAI_NavMeshSearchDef* locPlain = typeid(aDefinition) == typeid(ZAVAI_NavMeshSearchDef)
                                               ? static_cast<const ZAVAI_NavMeshSearchDef*>(&aDefinition)
                                               : nullptr;
    if (locPlain && std::isfinite(locPlain->myGoalPoint.x) && std::isfinite(locPlain->myGoalPoint.y))
    {
      const ZAVAI_NavMeshSearchDef& d = *locPlain;
      // A goal outside the graph is never reached, as no polygon equals it.
      const ZAVO_EdgeTriangle* g = d.myGoalPolygon;
      int locGoal = -1;
      if (g && g->myListSlot >= 0 && g->myListSlot < n && locGraph->myPolygons[g->myListSlot] == g)
        locGoal = g->myListSlot;
      const NodeGoal locGoalTest{locGoal, d.myGoalPoint, locGraph->myCentres.GetBuffer()};
      return SearchGraph(*locGraph, locGoalTest, locStart, aPath);
    }
  }
  return FindPathOverPolygons(aDefinition, aStart, aPath);
}

int ZAVAI_AStar::FindPathOverPolygons(const ZAVAI_AStarSearchDef& aDefinition, ZAVO_EdgeTriangle* aStart,
                                      ZAVAI_Path& aPath)
{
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

namespace
{
// The flags of a node's mark when this search set them, else none (without
// a branch: whether a node was touched yet is not predictable).
inline uint32_t FlagsOfMark(uint32_t aMark, uint32_t aSearchMark)
{
  const uint32_t locOther = (uint32_t)(((aMark ^ aSearchMark) >> 3) != 0u);
  return aMark & 7u & (locOther - 1u);
}
}  // namespace

uint32_t ZAVAI_AStar::NodeFlags(int aNode) const
{
  return FlagsOfMark(myNodeStates[aNode].myMark, mySearchMark);
}

template <class Goal>
int ZAVAI_AStar::SearchGraph(const ZAVO_SearchGraph& aGraph, const Goal& aGoal, int aStart, ZAVAI_Path& aPath)
{
  enum : uint32_t
  {
    START = ZAVO_EdgeTriangle::SEARCH_START,
    REACHED = ZAVO_EdgeTriangle::SEARCH_REACHED,
    CLOSED = ZAVO_EdgeTriangle::SEARCH_CLOSED,
  };
  // This search's number above the flag bits; when the numbers run out every
  // node is cleared once and the count starts again.
  mySearchMark += 8u;
  if (mySearchMark == 0u)
  {
    std::fill(myNodeStates.begin(), myNodeStates.end(), NodeState{0, 0.0f, 0.0f, 0.0f});
    mySearchMark = 8u;
  }
  const uint32_t locMark = mySearchMark;
  NodeState* locStates = myNodeStates.data();
  int* locParents = myNodeParents.data();
  const int* locFirst = aGraph.myFirstLinks.GetBuffer();
  const ZAVO_SearchGraph::Link* locLinks = aGraph.myLinks.GetBuffer();
  // Every link is followed at most once (its node is closed once), so the
  // open list never holds more than one entry per link and the start's.
  const size_t locCapacity = (size_t)aGraph.myLinks.Count() + 2;
  if (myGraphOpenList.size() < locCapacity)
  {
    myGraphOpenList.resize(locCapacity);
    myGraphEntryNodes.resize(locCapacity);
  }
  uint64_t* locHeap = myGraphOpenList.data();
  int* locEntryNodes = myGraphEntryNodes.data();
  size_t locSize = 0;
  auto locFlagsOf = [locMark](uint32_t aMark) { return FlagsOfMark(aMark, locMark); };
  // A binary heap of unique keys, smallest on top. A new key climbs from the
  // end: the ancestors on its way up are sorted, so the walk goes up to the
  // root whatever it meets (moving down those greater than the key and
  // keeping its place under the first smaller one) rather than branching on
  // each comparison.
  auto locClimb = [&](size_t aPlace, uint64_t aKey) {
    size_t i = aPlace;
    size_t locPlace = i;
    uint64_t locHere = 0;
    while (i > 0)
    {
      const size_t locParent = (i - 1) / 2;
      const uint64_t locParentKey = locHeap[locParent];
      const bool locDown = locParentKey > aKey;
      locHeap[i] = locDown ? locParentKey : locHere;
      locPlace = locDown ? locParent : locPlace;
      locHere = locParentKey;
      i = locParent;
    }
    locHeap[locPlace] = aKey;
  };
  auto locPush = [&](uint64_t aKey) { locClimb(locSize++, aKey); };
  // The top taken out: the hole goes down the smaller children to a leaf,
  // and the last key climbs from there.
  auto locPop = [&]() {
    const uint64_t locTop = locHeap[0];
    const uint64_t locLast = locHeap[--locSize];
    size_t locHole = 0;
    size_t locChild = 2;
    while (locChild < locSize)
    {
      const uint64_t a = locHeap[locChild - 1], b = locHeap[locChild];
      const bool locLeft = a < b;
      locHeap[locHole] = locLeft ? a : b;
      locHole = locChild - (locLeft ? 1 : 0);
      locChild = 2 * locHole + 2;
    }
    if (locChild == locSize)
    {
      locHeap[locHole] = locHeap[locChild - 1];
      locHole = locChild - 1;
    }
    locClimb(locHole, locLast);
    return locTop;
  };

  unsigned locSequence = 0;
  int locBest = aStart;
  float locBestH = aGoal.Heuristic(aStart);
  locStates[aStart] = NodeState{locMark | START | REACHED, locBestH, locBestH, 0.0f};
  locParents[aStart] = -1;
  locEntryNodes[++locSequence] = aStart;
  locPush(MakeKey(locBestH, locSequence));
  int locResult = RESULT_NONE;
  int locEnd = -1;
  // A node's links are looked at in blocks: first every link of the block
  // without a branch (its cost, and whether it can improve its node at all:
  // not when the node is closed, nor when it was reached at a lower cost,
  // judged with the heuristic it was given then), then the links that can,
  // in link order, with the heuristic asked again and the cost checked again
  // against what the node holds (a node linked twice sees what its first
  // link left).
  constexpr int kBlock = 16;
  Candidate locCandidates[kBlock];
  while (locSize > 0)
  {
    const uint64_t locKey = locPop();
    const int p = locEntryNodes[~(uint32_t)locKey];
    const uint32_t locOwn = locFlagsOf(locStates[p].myMark);
    if (locOwn & CLOSED)
      continue;
    if (aGoal.IsGoal(p))
    {
      locResult = RESULT_FOUND;
      locEnd = p;
      break;
    }
    locStates[p].myMark = locMark | locOwn | CLOSED;
    const double locG = locStates[p].myG;
    const int locLast = locFirst[p + 1];
    for (int k0 = locFirst[p]; k0 < locLast; k0 += kBlock)
    {
      const int locBlockEnd = std::min(locLast, k0 + kBlock);
      int c = 0;
      for (int k = k0; k < locBlockEnd; ++k)
      {
        const int n = locLinks[k].myNode;
        const NodeState& s = locStates[n];
        const uint32_t locFlag = locFlagsOf(s.myMark);
        const float g = (float)(locG + locLinks[k].myDistance);
        const float f = s.myHeuristic + g;
        const uint32_t locWorse = (uint32_t)((locFlag >> 1) & (f > s.myCost ? 1u : 0u));
        const uint32_t locRefused = ((locFlag >> 2) | locWorse) & 1u;
        locCandidates[c] = Candidate{n, g};
        c += (int)(locRefused ^ 1u);
      }
      for (int i = 0; i < c; ++i)
      {
        const int n = locCandidates[i].myNode;
        const float g = locCandidates[i].myG;
        const float h = aGoal.Heuristic(n);
        const float f = h + g;
        NodeState& s = locStates[n];
        const uint32_t locFlag = locFlagsOf(s.myMark);
        if ((locFlag & REACHED) && f > s.myCost)
          continue;
        s = NodeState{locMark | locFlag | REACHED, f, h, g};
        locParents[n] = p;
        const bool locNearer = h < locBestH;
        locBest = locNearer ? n : locBest;
        locBestH = locNearer ? h : locBestH;
        locEntryNodes[++locSequence] = n;
        locPush(MakeKey(f, locSequence));
      }
    }
  }
  if (locResult != RESULT_FOUND && !(locFlagsOf(locStates[locBest].myMark) & START))
  {
    locResult = RESULT_PARTIAL;
    locEnd = locBest;
  }
  if (locEnd >= 0)
    BuildGraphPath(aGraph, locEnd, aPath);
  return locResult;
}

void ZAVAI_AStar::BuildGraphPath(const ZAVO_SearchGraph& aGraph, int aNode, ZAVAI_Path& aPath)
{
  int p = aNode;
  while (!(NodeFlags(p) & ZAVO_EdgeTriangle::SEARCH_START))
  {
    const int locParentNode = myNodeParents[p];
    ZAVO_EdgeTriangle* locPolygon = aGraph.myPolygons[p];
    ZAVO_EdgeTriangle* locParent = aGraph.myPolygons[locParentNode];
    ZAVO_Edge* edge = nullptr;
    // The edge of the first link to the parent, where that is the first edge
    // with the parent on a side.
    if (aGraph.myEdgesHaveTheirPolygons)
    {
      const ZAVO_SearchGraph::Link* locLinks = aGraph.myLinks.GetBuffer();
      for (int k = aGraph.myFirstLinks[p]; k < aGraph.myFirstLinks[p + 1] && !edge; ++k)
      {
        if (locLinks[k].myNode == locParentNode)
          edge = aGraph.myLinkEdges[k];
      }
    }
    for (int i = 0; i < locPolygon->GetEdgeCount() && !edge; ++i)
    {
      if (locPolygon->GetEdge(i)->Contains(locParent))
        edge = locPolygon->GetEdge(i);
    }
    KC_ASSERT(edge != NULL);
    if (!edge)
      return;
    aPath.AddWaypoint(edge->GetMidPoint());
    p = myNodeParents[p];
  }
  aPath.AddWaypoint(aGraph.myPolygons[p]->GetCentre());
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
