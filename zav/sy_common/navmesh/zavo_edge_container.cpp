/*
 * Keeps each listed edge in several places at once and holds those places in step: a list in
 * creation order, a quadtree node or a list of edges the tree refused, and the lists of new and
 * orphaned edges. AddEdge stores slots and counts in the edge, so that RemoveEdge can usually undo
 * the entries without a search. Removals leave null slots that are squeezed out before a list is
 * read by index. Lookups file any deferred edges first, then descend the tree and finish with the
 * refused edges.
 */
#include "zavo_edge_container.h"

#include "kc_assert.h"
#include "zavo_edge.h"
#include "zavo_edgetriangle.h"
#include "zavo_navgeometry.h"

#include <algorithm>
#include <cmath>

// ---- Edge quadtree -------------------------------------------------------------------

ZAVO_EdgeQuadTreeNode::ZAVO_EdgeQuadTreeNode(const KC_Vector2f& aMin, const KC_Vector2f& aMax, int aLeafCapacity,
                                             bool aRootFlag)
  : myIsLeaf(!aRootFlag), myLeafCapacity(aLeafCapacity), myParent(nullptr)
{
  // Null children let the destructor and ShrinkToFit run over all four slots of a leaf as well.
  for (int i = 0; i < 4; ++i)
    myChildren[i] = nullptr;
  // A leaf's list grows once before it splits.
  myEdges.Init(0, aLeafCapacity > 0 && aLeafCapacity < 1000 ? aLeafCapacity + 4 : 8, false);
  myCentre = (aMin + aMax) * 0.5f;
  myRadius = (aMax - myCentre).Length();
  // The box grows by 1% of its size on each side, so a root made for 0..4000 holds points from -40
  // to 4040. Children are widened again in their own constructors.
  const KC_Vector2f locMargin = (aMax - aMin) * 0.01f;
  myMin = aMin - locMargin;
  myMax = aMax + locMargin;
  // The root has its children from the start, so its own list only takes edges that no child holds
  // whole.
  if (aRootFlag)
    MakeChildren();
}

ZAVO_EdgeQuadTreeNode::~ZAVO_EdgeQuadTreeNode()
{
  // Nodes only refer to edges and delete none. An edge still filed here would keep a pointer to a
  // dead node, which is why the container clears myNode before it deletes its edges.
  for (int i = 0; i < 4; ++i)
    delete myChildren[i];
}

// Splits the box at its centre into four overlapping boxes, so that a short edge across a centre
// line can still go down a level. For a root of -40..4040, e is 40.8 and the halves are
// -40..2040.8 and 1959.2..4040; the margin each child adds makes them about -60.8..2061.6 and
// 1938.4..4060.8.
bool ZAVO_EdgeQuadTreeNode::MakeChildren()
{
  const KC_Vector2f e = (myMax - myMin) * 0.01f;
  const KC_Vector2f& c = myCentre;
  const KC_Vector2f locMins[4] = {myMin, KC_Vector2f(c.x - e.x, myMin.y), KC_Vector2f(myMin.x, c.y - e.y), c - e};
  const KC_Vector2f locMaxs[4] = {c + e, KC_Vector2f(myMax.x, c.y + e.y), KC_Vector2f(c.x + e.x, myMax.y), myMax};
  for (int i = 0; i < 4; ++i)
  {
    myChildren[i] = new ZAVO_EdgeQuadTreeNode(locMins[i], locMaxs[i], myLeafCapacity, false);
    myChildren[i]->myParent = this;
  }
  myIsLeaf = false;
  // The children's boxes make a grid: 0 and 2 share their x range, as do 1
  // and 3, and 0 and 1 their z range, as do 2 and 3 (each bound is the same
  // expression for both).
  const ZAVO_EdgeQuadTreeNode* const* k = myChildren;
  KC_ASSERT(k[0]->myMin.x == k[2]->myMin.x && k[0]->myMax.x == k[2]->myMax.x && k[1]->myMin.x == k[3]->myMin.x &&
            k[1]->myMax.x == k[3]->myMax.x && k[0]->myMin.y == k[1]->myMin.y && k[0]->myMax.y == k[1]->myMax.y &&
            k[2]->myMin.y == k[3]->myMin.y && k[2]->myMax.y == k[3]->myMax.y);
  // Children 0 and 1 give the two x ranges, 0 and 2 the two z ranges. The y member of a vector is
  // the z of the grid.
  const float locGridX[4] = {k[0]->myMin.x, k[0]->myMax.x, k[1]->myMin.x, k[1]->myMax.x};
  const float locGridZ[4] = {k[0]->myMin.y, k[0]->myMax.y, k[2]->myMin.y, k[2]->myMax.y};
  for (int i = 0; i < 4; ++i)
  {
    myGridX[i] = locGridX[i];
    myGridZ[i] = locGridZ[i];
  }
  return true;
}

// Returns false, with the edge filed nowhere, when an end point lies outside this node's box. The
// container then puts the edge in myUnindexedEdges.
bool ZAVO_EdgeQuadTreeNode::Insert(ZAVO_Edge* anEdge)
{
  const KC_Vector2f locFirst = anEdge->myPoints[0];
  const KC_Vector2f locSecond = anEdge->myPoints[1];
  if (!Holds(locFirst) || !Holds(locSecond))
    return false;
  // The first child (in order) that holds both end points takes the edge,
  // down to a node where none does.
  ZAVO_EdgeQuadTreeNode* locNode = this;
  while (!locNode->myIsLeaf)
  {
    ZAVO_EdgeQuadTreeNode* locNext = nullptr;
    // Holds of both end points, one range of the children's grid at a time.
    const float* x = locNode->myGridX;
    const float* z = locNode->myGridZ;
    const bool locLowX = locFirst.x >= x[0] && locFirst.x <= x[1] && locSecond.x >= x[0] && locSecond.x <= x[1];
    const bool locHighX = locFirst.x >= x[2] && locFirst.x <= x[3] && locSecond.x >= x[2] && locSecond.x <= x[3];
    const bool locLowZ = locFirst.y >= z[0] && locFirst.y <= z[1] && locSecond.y >= z[0] && locSecond.y <= z[1];
    const bool locHighZ = locFirst.y >= z[2] && locFirst.y <= z[3] && locSecond.y >= z[2] && locSecond.y <= z[3];
    // Both end points must fit the same range, and the low range wins in the overlap. Under the
    // root, an edge from x 1950 to 2050 fits both x ranges and goes to the low side; one from 1900
    // to 2100 fits neither, gives -1 and stays at the root.
    const int locChild = locLowZ && locLowX ? 0 : locLowZ && locHighX ? 1 : locHighZ && locLowX ? 2 : locHighZ && locHighX ? 3 : -1;
    if (locChild >= 0)
      locNext = locNode->myChildren[locChild];
    if (!locNext)
      break;
    locNode = locNext;
  }
  // Store may split this leaf and call Insert on it again, so the edge can end up deeper than
  // locNode.
  locNode->Store(anEdge);
  return true;
}

bool ZAVO_EdgeQuadTreeNode::HoldsFromRoot(const KC_Vector2f& aPoint) const
{
  // A child reaches past its parent by its margin, so its own box is not proof enough. With the
  // root ending at 4040 and a child at about 4060.8, a point at 4050 is held by the child, yet a
  // lookup from the root never gets there.
  for (const ZAVO_EdgeQuadTreeNode* n = this; n; n = n->myParent)
  {
    if (!n->Holds(aPoint))
      return false;
  }
  return true;
}

// The slot is taken before the edge is added, so it is the index the edge gets. Remove relies on
// it.
void ZAVO_EdgeQuadTreeNode::Store(ZAVO_Edge* anEdge)
{
  anEdge->myNode = this;
  anEdge->myNodeSlot = myEdges.Count();
  myEdges.Add(anEdge);
  if (myIsLeaf && myEdges.Count() > myLeafCapacity)
  {
    const KC_Vector2f locDiagonal = myMax - myMin;
    // A box with a diagonal of at most one unit is not split further. Without this, many edges at
    // one spot would go down into the same child again and again; the raised capacity keeps later
    // additions from coming here each time.
    if (locDiagonal.Length2() <= 1.0f)
    {
      myLeafCapacity = 200000;
      return;
    }
    // This clears myIsLeaf, so the Insert calls below descend into the new children. An edge that
    // none of them holds comes back to this node's list, which no longer splits.
    MakeChildren();
    // The edges are filed again from here; a full leaf holds few.
    const int locCount = myEdges.Count();
    // A leaf splits as soon as it is one over capacity, so with the default of 20 there are 21
    // edges and the stack array is enough. The heap list serves capacities of 64 and more.
    ZAVO_Edge* locFew[64];
    KC_GrowingArray<ZAVO_Edge*> locMany;
    ZAVO_Edge** locEdges = locFew;
    if (locCount > 64)
    {
      locMany.Init(locCount, 8, false);
      locMany.SetCount(locCount);
      locEdges = locMany.GetBuffer();
    }
    // The edges are copied out first because Insert may add to myEdges while the loop below runs.
    for (int i = 0; i < locCount; ++i)
      locEdges[i] = myEdges[i];
    myEdges.RemoveAll();
    for (int i = 0; i < locCount; ++i)
    {
      locEdges[i]->myNode = nullptr;
      locEdges[i]->myNodeSlot = -1;
      Insert(locEdges[i]);
    }
  }
}

// Takes the edge out without a search by moving the last edge into its slot: removing slot 1 of
// five moves the edge from slot 4 to 1. The node's list therefore has no fixed order, and lookups
// compare serials instead. Emptied children are not joined again.
void ZAVO_EdgeQuadTreeNode::Remove(ZAVO_Edge* anEdge)
{
  const int locSlot = anEdge->myNodeSlot;
  KC_ASSERT(locSlot >= 0 && locSlot < myEdges.Count() && myEdges[locSlot] == anEdge);
  if (locSlot < 0 || locSlot >= myEdges.Count() || myEdges[locSlot] != anEdge)
    return;
  const int locLast = myEdges.Count() - 1;
  if (locSlot != locLast)
  {
    myEdges[locSlot] = myEdges[locLast];
    myEdges[locSlot]->myNodeSlot = locSlot;
  }
  myEdges.RemoveAtIndex(locLast);
  anEdge->myNode = nullptr;
  anEdge->myNodeSlot = -1;
}

// Solves for the crossing with each side of the box, t along the segment and u along the side;
// touching counts. For a box 0..10 and a segment from (-5,5) to (15,5), the side at x 10 gives a
// denominator of 200, t 0.75 and u 0.5. A segment wholly inside crosses no side and gives false,
// so callers must also ask Holds for its end points.
bool ZAVO_EdgeQuadTreeNode::SegmentCrossesBox(const KC_Vector2f& anA, const KC_Vector2f& aB) const
{
  const KC_Vector2f locCorners[4] = {myMin, KC_Vector2f(myMax.x, myMin.y), myMax, KC_Vector2f(myMin.x, myMax.y)};
  const double locDx = (double)aB.x - anA.x;
  const double locDz = (double)aB.y - anA.y;
  for (int k = 0; k < 4; ++k)
  {
    const KC_Vector2f& c = locCorners[k];
    const KC_Vector2f& d = locCorners[(k + 1) % 4];
    const double locEx = (double)d.x - c.x;
    const double locEz = (double)d.y - c.y;
    const double locDen = locDx * locEz - locDz * locEx;
    // A side parallel to the segment has no single crossing. A segment of zero length gets here
    // for all four sides and so gives false.
    if (locDen == 0.0)
      continue;
    const double locCx = (double)c.x - anA.x;
    const double locCz = (double)c.y - anA.y;
    const double t = (locCx * locEz - locCz * locEx) / locDen;
    const double u = (locCx * locDz - locCz * locDx) / locDen;
    if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0)
      return true;
  }
  return false;
}

bool ZAVO_EdgeQuadTreeNode::IntersectsAnyEdge(const KC_Vector2f& anA, const KC_Vector2f& aB) const
{
  // The node's own edges are tested without a box check, as an edge kept at an inner node may run
  // across several children.
  for (int i = 0; i < myEdges.Count(); ++i)
  {
    if (myEdges[i]->CrossesSegment(anA, aB))
      return true;
  }
  if (myIsLeaf)
    return false;
  for (int i = 0; i < 4; ++i)
  {
    const ZAVO_EdgeQuadTreeNode* locChild = myChildren[i];
    if (!locChild)
      continue;
    // The box is convex and holds both end points of the edges filed below it, so a segment that
    // misses the box cannot meet them. The cheap point tests come first.
    if (locChild->Holds(anA) || locChild->Holds(aB) || locChild->SegmentCrossesBox(anA, aB))
    {
      if (locChild->IntersectsAnyEdge(anA, aB))
        return true;
    }
  }
  return false;
}

// Appends to someOut without clearing it. An edge stands in one node only, so it is added once
// even with both end points in the box; one that merely passes through the box is not collected.
void ZAVO_EdgeQuadTreeNode::CollectInBox(const KC_Vector2f& aMin, const KC_Vector2f& aMax,
                                         KC_GrowingArray<ZAVO_Edge*>& someOut) const
{
  auto locInBox = [&](const KC_Vector2f& p) {
    return p.x >= aMin.x && p.x <= aMax.x && p.y >= aMin.y && p.y <= aMax.y;
  };
  for (int i = 0; i < myEdges.Count(); ++i)
  {
    if (locInBox(myEdges[i]->myPoints[0]) || locInBox(myEdges[i]->myPoints[1]))
      someOut.Add(myEdges[i]);
  }
  if (myIsLeaf)
    return;
  for (int i = 0; i < 4; ++i)
  {
    const ZAVO_EdgeQuadTreeNode* c = myChildren[i];
    // Only children wholly outside the query box are skipped; boxes that just touch it are
    // visited, as the bounds are inclusive.
    if (c && !(c->myMax.x < aMin.x || c->myMin.x > aMax.x || c->myMax.y < aMin.y || c->myMin.y > aMax.y))
      c->CollectInBox(aMin, aMax, someOut);
  }
}

void ZAVO_EdgeQuadTreeNode::ShrinkToFit()
{
  myEdges.Realloc(myEdges.Count());
  for (int i = 0; i < 4; ++i)
  {
    if (myChildren[i])
      myChildren[i]->ShrinkToFit();
  }
}

// ---- Edge container ----------------------------------------------------------------------

namespace
{
// The slots a reserving container gives its edge list and the list beside
// it, and each of its lists of new and orphaned edges.
constexpr int RESERVED_LONG_LIST = 15000;
constexpr int RESERVED_SHORT_LIST = 2000;
}  // namespace

ZAVO_Edge_Container::ZAVO_Edge_Container(bool aReserveFlag, int aLeafCapacity)
  : myNewHoleCount(0),
    myOrphanHoleCount(0),
    myHoleCount(0),
    myNextSerial(1),
    myQuadTree(nullptr),
    myDestroying(false),
    myDeferFiling(false)
{
  if (aReserveFlag)
  {
    myEdges.InitShelved(RESERVED_LONG_LIST, 50000, RESERVED_LONG_LIST);
    myOrphanSlots.InitShelved(RESERVED_LONG_LIST, 50000, RESERVED_LONG_LIST);
    myNewEdges.InitShelved(RESERVED_SHORT_LIST, 2000, RESERVED_SHORT_LIST);
    myNewSerials.InitShelved(RESERVED_SHORT_LIST, 2000, RESERVED_SHORT_LIST);
    myOrphanEdges.InitShelved(RESERVED_SHORT_LIST, 2000, RESERVED_SHORT_LIST);
  }
  else
  {
    myEdges.Init(0, 500, false);
    myOrphanSlots.Init(0, 500, false);
    myNewEdges.Init(0, 100, false);
    myNewSerials.Init(0, 100, false);
    myOrphanEdges.Init(0, 100, false);
  }
  myUnindexedEdges.Init(0, 64, false);
  // Edges outside this box, margin included, still work but are searched one by one on each
  // lookup. A leaf capacity of zero or less becomes 20.
  myQuadTree = new ZAVO_EdgeQuadTreeNode(KC_Vector2f(0.0f, 0.0f), KC_Vector2f(4000.0f, 4000.0f),
                                         aLeafCapacity > 0 ? aLeafCapacity : 20, true);
}

ZAVO_Edge_Container::~ZAVO_Edge_Container()
{
  // Set before any edge is deleted: RemoveEdge then returns at once, and the list keeps its length
  // while the loop walks it.
  myDestroying = true;
  for (int i = myEdges.Count() - 1; i >= 0; --i)
  {
    ZAVO_Edge* locEdge = myEdges[i];
    if (locEdge)
    {
      locEdge->myNode = nullptr;
      delete locEdge;
    }
  }
  delete myQuadTree;
  myEdges.ReleaseIfShorterThan(RESERVED_LONG_LIST);
  myOrphanSlots.ReleaseIfShorterThan(RESERVED_LONG_LIST);
  myNewEdges.ReleaseIfShorterThan(RESERVED_SHORT_LIST);
  myNewSerials.ReleaseIfShorterThan(RESERVED_SHORT_LIST);
  myOrphanEdges.ReleaseIfShorterThan(RESERVED_SHORT_LIST);
}

// Moves the edges down over the holes without changing their order, so A, null, B, null, C becomes
// A, B, C with slots 0, 1, 2. Indices taken before the call may no longer fit.
void ZAVO_Edge_Container::Compact()
{
  if (myHoleCount == 0)
    return;
  int locTarget = 0;
  for (int i = 0; i < myEdges.Count(); ++i)
  {
    ZAVO_Edge* locEdge = myEdges[i];
    if (!locEdge)
      continue;
    locEdge->myListSlot = locTarget;
    // The orphan slot moves with its edge, since both lists are read with the same index.
    myOrphanSlots[locTarget] = myOrphanSlots[i];
    myEdges[locTarget++] = locEdge;
  }
  myEdges.SetCount(locTarget);
  myOrphanSlots.SetCount(locTarget);
  myHoleCount = 0;
}

int ZAVO_Edge_Container::GetEdgeCount()
{
  Compact();
  return myEdges.Count();
}

// Closing the holes here shifts later edges down. A caller that deletes edges while it walks by
// index should go from the end, or it skips the edge after each deleted one.
ZAVO_Edge* ZAVO_Edge_Container::GetEdge(int anIndex)
{
  Compact();
  return myEdges[anIndex];
}

namespace
{
// The copy of a-b with the lowest serial among the edges listed at the nodes
// whose box holds a (a split edge keeps its node, so only a is asked).
void FindCopyAtPoint(const ZAVO_EdgeQuadTreeNode* aNode, const KC_Vector2f& anA, const KC_Vector2f& aB,
                     ZAVO_Edge*& aBest)
{
  for (;;)
  {
    const int locCount = aNode->myEdges.Count();
    ZAVO_Edge* const* locEdges = aNode->myEdges.GetBuffer();
    for (int i = 0; i < locCount; ++i)
    {
      ZAVO_Edge* locEdge = locEdges[i];
      // The lowest serial is the earliest edge. The whole path has to be searched, as an edge
      // deeper down or in another child may be older than the one found so far.
      if (locEdge->IsCopy(anA, aB) && (!aBest || locEdge->mySerial < aBest->mySerial))
        aBest = locEdge;
    }
    if (aNode->myIsLeaf)
      return;
    // Children overlap by their margins: the point may lie in more than one.
    const ZAVO_EdgeQuadTreeNode* locNext = nullptr;
    for (int i = 0; i < 4; ++i)
    {
      const ZAVO_EdgeQuadTreeNode* locChild = aNode->myChildren[i];
      if (!locChild || !locChild->Holds(anA))
        continue;
      // The recursion takes the earlier matches and the loop goes on with the last one, so a point
      // in a single child costs no call. The point (2000, 2000) lies in all four children of the
      // root: three are done by recursion and one by the loop.
      if (locNext)
        FindCopyAtPoint(locNext, anA, aB, aBest);
      locNext = locChild;
    }
    if (!locNext)
      return;
    aNode = locNext;
  }
}
}  // namespace

ZAVO_Edge* ZAVO_Edge_Container::FindEdge(const KC_Vector2f& anA, const KC_Vector2f& aB) const
{
  FileDeferred();
  ZAVO_Edge* locBest = nullptr;
  if (myQuadTree->Holds(anA))
    FindCopyAtPoint(myQuadTree, anA, aB, locBest);
  // Searched even when the tree gave a result, because an older copy may stand here. An edge with
  // just one end point outside the root box is here too.
  for (int i = 0; i < myUnindexedEdges.Count(); ++i)
  {
    ZAVO_Edge* locEdge = myUnindexedEdges[i];
    if (locEdge->IsCopy(anA, aB) && (!locBest || locEdge->mySerial < locBest->mySerial))
      locBest = locEdge;
  }
  return locBest;
}

// Only the earliest copy is looked at. When it already has two polygons a further edge is made
// between the same points, so end points do not identify an edge uniquely.
ZAVO_Edge* ZAVO_Edge_Container::GetOrCreateEdge(const KC_Vector2f& anA, const KC_Vector2f& aB)
{
  ZAVO_Edge* temp = FindEdge(anA, aB);
  if (!temp || temp->GetPolygonCount() >= 2)
    temp = new ZAVO_Edge(anA, aB, this, true);
  KC_ASSERT(temp->GetPolygonCount() < 2);
  return temp;
}

void ZAVO_Edge_Container::AddEdge(ZAVO_Edge* anEdge)
{
  // Serials rise with each added edge, so myNewSerials is ascending and RemoveFromNewEdges can use
  // a binary search.
  anEdge->mySerial = myNextSerial++;
  anEdge->myListSlot = myEdges.Count();
  myEdges.Add(anEdge);
  // Grows together with myEdges; the two lists must keep the same length.
  myOrphanSlots.Add(-1);
  ++anEdge->myNewRefs;
  myNewEdges.Add(anEdge);
  myNewSerials.Add(anEdge->mySerial);
  if (myDeferFiling)
  {
    // A null node alone would mean that the edge is in myUnindexedEdges. The special slot tells
    // RemoveEdge and Reindex that it is in neither place yet.
    anEdge->myNode = nullptr;
    anEdge->myNodeSlot = DEFERRED_SLOT;
    return;
  }
  if (!myQuadTree->Insert(anEdge))
  {
    anEdge->myNode = nullptr;
    myUnindexedEdges.Add(anEdge);
  }
}

void ZAVO_Edge_Container::FileDeferredEdges() const
{
  myDeferFiling = false;
  for (int i = 0; i < myEdges.Count(); ++i)
  {
    ZAVO_Edge* locEdge = myEdges[i];
    // Edges filed before the deferral began have another slot value and are passed over, as are
    // the holes of removed edges.
    if (!locEdge || locEdge->myNodeSlot != DEFERRED_SLOT)
      continue;
    // Cleared before Insert, so an edge the tree refuses is not taken for a deferred one later.
    locEdge->myNodeSlot = -1;
    if (!myQuadTree->Insert(locEdge))
    {
      locEdge->myNode = nullptr;
      myUnindexedEdges.Add(locEdge);
    }
  }
}

// Edges and serials move together and keep their order, which the binary search in
// RemoveFromNewEdges depends on.
void ZAVO_Edge_Container::SqueezeNewEdges() const
{
  int locTarget = 0;
  for (int i = 0; i < myNewEdges.Count(); ++i)
  {
    if (!myNewEdges[i])
      continue;
    myNewEdges[locTarget] = myNewEdges[i];
    myNewSerials[locTarget] = myNewSerials[i];
    ++locTarget;
  }
  myNewEdges.SetCount(locTarget);
  myNewSerials.SetCount(locTarget);
  myNewHoleCount = 0;
}

void ZAVO_Edge_Container::RemoveFromNewEdges(ZAVO_Edge* anEdge)
{
  const int locCount = myNewEdges.Count();
  ZAVO_Edge** locEdges = myNewEdges.GetBuffer();
  int locSlot = -1;
  if (anEdge->myNewRefs == 1)
  {
    // Listed once, by AddEdge, which gave it its serial: the serials rise
    // along the list.
    const uint32_t* locSerials = myNewSerials.GetBuffer();
    // With serials 3, 5, 9 and an edge of serial 5 this finds slot 1. The edge at that slot is
    // compared as well before it is trusted.
    const uint32_t* locFound = std::lower_bound(locSerials, locSerials + locCount, anEdge->mySerial);
    if (locFound != locSerials + locCount && locEdges[locFound - locSerials] == anEdge)
      locSlot = (int)(locFound - locSerials);
  }
  if (locSlot >= 0)
  {
    // The serial stays beside the hole, so the serial list remains ascending until the hole is
    // squeezed out.
    locEdges[locSlot] = nullptr;
    ++myNewHoleCount;
  }
  else
  {
    // Listed more than once, or not where its serial says: every copy goes.
    for (int i = 0; i < locCount; ++i)
    {
      if (locEdges[i] == anEdge)
      {
        locEdges[i] = nullptr;
        ++myNewHoleCount;
      }
    }
  }
  // Holes at the end go at once.
  while (myNewEdges.Count() > 0 && !myNewEdges.GetLast())
  {
    myNewEdges.SetCount(myNewEdges.Count() - 1);
    myNewSerials.SetCount(myNewSerials.Count() - 1);
    --myNewHoleCount;
  }
}

// Takes the edge out of each list it is in and does not delete it. Edges that were never listed
// pass through with little to do.
void ZAVO_Edge_Container::RemoveEdge(ZAVO_Edge* anEdge)
{
  if (myDestroying)
    return;
  // Noted before myListSlot is reset. At the end it tells an edge in myUnindexedEdges from a
  // temporary one that is in no list.
  const bool locWasListed = anEdge->myListSlot >= 0;
  int locOrphanSlot = -1;
  if (anEdge->myListSlot >= 0 && anEdge->myListSlot < myEdges.Count() && myEdges[anEdge->myListSlot] == anEdge)
  {
    // Read before the hole is made, because trimming the end of the list also cuts off this entry.
    locOrphanSlot = myOrphanSlots[anEdge->myListSlot];
    myEdges[anEdge->myListSlot] = nullptr;
    ++myHoleCount;
    // Holes at the end go at once.
    while (myEdges.Count() > 0 && !myEdges.GetLast())
    {
      myEdges.SetCount(myEdges.Count() - 1);
      myOrphanSlots.SetCount(myOrphanSlots.Count() - 1);
      --myHoleCount;
    }
  }
  anEdge->myListSlot = -1;
  if (anEdge->myNewRefs > 0)
  {
    RemoveFromNewEdges(anEdge);
    anEdge->myNewRefs = 0;
  }
  if (anEdge->myOrphanRefs > 0)
  {
    RemoveFromOrphans(anEdge, locOrphanSlot);
    anEdge->myOrphanRefs = 0;
  }
  // A listed edge is in one of three places: a node, waiting for its filing, or myUnindexedEdges.
  // Only the first two can be told from the edge's own fields.
  if (anEdge->myNode)
    anEdge->myNode->Remove(anEdge);
  else if (anEdge->myNodeSlot == DEFERRED_SLOT)
    anEdge->myNodeSlot = -1;
  else if (locWasListed)
    myUnindexedEdges.RemoveCyclic(anEdge);
}

void ZAVO_Edge_Container::Reindex(ZAVO_Edge* anEdge)
{
  // Temporary edges are in no list and no node; deferred ones are filed
  // where they are when their time comes.
  if (anEdge->myListSlot < 0 || anEdge->myNodeSlot == DEFERRED_SLOT)
    return;
  // The edge stays where it is while the lookups still reach it there: a
  // child's box reaches past its parent's by its margin, so the node holding
  // both end points is not enough.
  ZAVO_EdgeQuadTreeNode* locNode = anEdge->myNode;
  // An edge that stays is not moved to a smaller box, even if one would hold it now.
  if (locNode && locNode->HoldsFromRoot(anEdge->myPoints[0]) && locNode->HoldsFromRoot(anEdge->myPoints[1]))
    return;
  // The old entry goes first, so that the edge is never filed twice. Remove finds it by slot, not
  // by position, and so works after the end points have moved.
  if (locNode)
    locNode->Remove(anEdge);
  else
    myUnindexedEdges.RemoveCyclic(anEdge);
  if (!myQuadTree->Insert(anEdge))
  {
    anEdge->myNode = nullptr;
    myUnindexedEdges.Add(anEdge);
  }
}

// After Compact the list has no holes, and the walk from the end means a deletion only affects
// places already visited.
int ZAVO_Edge_Container::RemoveUnusedEdges()
{
  Compact();
  int locRemoved = 0;
  for (int i = myEdges.Count() - 1; i >= 0; --i)
  {
    ZAVO_Edge* locEdge = myEdges[i];
    if (!locEdge || locEdge->GetPolygonCount() != 0)
      continue;
    KC_ASSERT(locEdge->myPolygons[0] == 0);
    KC_ASSERT(locEdge->myPolygons[1] == 0);
    delete locEdge;
    ++locRemoved;
  }
  Compact();
  return locRemoved;
}

// The index matches GetEdge until an edge before this one is removed. A null edge, or one not in
// this container's list, gives -1 after an assertion.
int ZAVO_Edge_Container::IndexOf(const ZAVO_Edge* anEdge)
{
  KC_ASSERT(anEdge != NULL);
  if (!anEdge)
    return -1;
  Compact();
  if (anEdge->myListSlot >= 0 && anEdge->myListSlot < myEdges.Count() && myEdges[anEdge->myListSlot] == anEdge)
    return anEdge->myListSlot;
  KC_ASSERT(0);
  return -1;
}

bool ZAVO_Edge_Container::IntersectsAnyEdge(const KC_Vector2f& anA, const KC_Vector2f& aB) const
{
  FileDeferred();
  if (myQuadTree->IntersectsAnyEdge(anA, aB))
    return true;
  for (int i = 0; i < myUnindexedEdges.Count(); ++i)
  {
    if (myUnindexedEdges[i]->CrossesSegment(anA, aB))
      return true;
  }
  return false;
}

// Results come in tree order with the refused edges last, not in creation order, and are added to
// what someOut already holds.
void ZAVO_Edge_Container::CollectEdgesInBox(const KC_Vector2f& aMin, const KC_Vector2f& aMax,
                                            KC_GrowingArray<ZAVO_Edge*>& someOut) const
{
  FileDeferred();
  myQuadTree->CollectInBox(aMin, aMax, someOut);
  for (int i = 0; i < myUnindexedEdges.Count(); ++i)
  {
    const ZAVO_Edge* e = myUnindexedEdges[i];
    for (int k = 0; k < 2; ++k)
    {
      const KC_Vector2f& p = e->myPoints[k];
      if (p.x >= aMin.x && p.x <= aMax.x && p.y >= aMin.y && p.y <= aMax.y)
      {
        someOut.Add(myUnindexedEdges[i]);
        // Stops after the first matching end point, so an edge with both in the box is added once.
        break;
      }
    }
  }
}

// Only the record of newness goes; the edges stay listed and filed. The zeroed count lets a later
// RemoveEdge skip its search of this list.
void ZAVO_Edge_Container::ClearNewEdges()
{
  for (int i = 0; i < myNewEdges.Count(); ++i)
  {
    if (myNewEdges[i])
      myNewEdges[i]->myNewRefs = 0;
  }
  myNewEdges.RemoveAll();
  myNewSerials.RemoveAll();
  myNewHoleCount = 0;
}

// Squeezing needs more than 64 holes that also make up over half the list: 65 holes in 129 slots
// are squeezed, 65 in 130 are not.
void ZAVO_Edge_Container::AddOrphan(ZAVO_Edge* anEdge)
{
  // A list that is mostly holes is squeezed before it grows further.
  if (myOrphanHoleCount > 64 && myOrphanHoleCount * 2 > myOrphanEdges.Count())
    SqueezeOrphans();
  ++anEdge->myOrphanRefs;
  const int locListSlot = anEdge->myListSlot;
  // Temporary edges have no place in myOrphanSlots; RemoveFromOrphans finds them by walking the
  // list.
  if (locListSlot >= 0 && locListSlot < myEdges.Count() && myEdges[locListSlot] == anEdge)
    myOrphanSlots[locListSlot] = myOrphanEdges.Count();
  myOrphanEdges.Add(anEdge);
}

void ZAVO_Edge_Container::SqueezeOrphans() const
{
  int locTarget = 0;
  for (int i = 0; i < myOrphanEdges.Count(); ++i)
  {
    ZAVO_Edge* locEdge = myOrphanEdges[i];
    if (!locEdge)
      continue;
    const int locListSlot = locEdge->myListSlot;
    // An edge listed twice is written twice here, and the later write wins, so the slot again
    // names its last copy.
    if (locListSlot >= 0 && locListSlot < myEdges.Count() && myEdges[locListSlot] == locEdge)
      myOrphanSlots[locListSlot] = locTarget;
    myOrphanEdges[locTarget++] = locEdge;
  }
  myOrphanEdges.SetCount(locTarget);
  myOrphanHoleCount = 0;
}

void ZAVO_Edge_Container::RemoveFromOrphans(ZAVO_Edge* anEdge, int anOrphanSlot)
{
  const int locCount = myOrphanEdges.Count();
  ZAVO_Edge** locOrphans = myOrphanEdges.GetBuffer();
  // The count must be one, because the stored slot names only the last copy and earlier ones would
  // be left behind.
  if (anEdge->myOrphanRefs == 1 && anOrphanSlot >= 0 && anOrphanSlot < locCount && locOrphans[anOrphanSlot] == anEdge)
  {
    locOrphans[anOrphanSlot] = nullptr;
    ++myOrphanHoleCount;
  }
  else
  {
    // Listed more than once, or a temporary edge (in no list): every copy
    // goes.
    for (int i = 0; i < locCount; ++i)
    {
      if (locOrphans[i] == anEdge)
      {
        locOrphans[i] = nullptr;
        ++myOrphanHoleCount;
      }
    }
  }
  while (myOrphanEdges.Count() > 0 && !myOrphanEdges.GetLast())
  {
    myOrphanEdges.SetCount(myOrphanEdges.Count() - 1);
    --myOrphanHoleCount;
  }
}

// The entries in myOrphanSlots are left as they are. They are read only while myOrphanRefs is
// above zero, and AddOrphan writes a new one first.
void ZAVO_Edge_Container::ClearOrphans()
{
  for (int i = 0; i < myOrphanEdges.Count(); ++i)
  {
    if (myOrphanEdges[i])
      myOrphanEdges[i]->myOrphanRefs = 0;
  }
  myOrphanEdges.RemoveAll();
  myOrphanHoleCount = 0;
}

void ZAVO_Edge_Container::DestroyOrphans()
{
  // From the end, each edge without polygons is destroyed at its last copy.
  // A destroyed edge leaves holes (null slots) where its copies stood, so
  // nothing moves and no copy is met again; holes at the end go at once, so
  // the bound is checked again. The list is emptied after the walk.
  for (int i = myOrphanEdges.Count() - 1; i >= 0; --i)
  {
    // With A, B, A in the list, deleting A at 2 clears slots 0 and 2 and trims the list to two.
    // Deleting B then empties it, and index 0 is past the end.
    if (i >= myOrphanEdges.Count())
      continue;
    ZAVO_Edge* locEdge = myOrphanEdges[i];
    // An orphan may have gained a polygon since it was listed; it is kept and only leaves the
    // list.
    if (!locEdge || locEdge->GetPolygonCount() != 0)
      continue;
    delete locEdge;
  }
  ClearOrphans();
}

void ZAVO_Edge_Container::DestroyAllEdges()
{
  Compact();
  for (int i = myEdges.Count() - 1; i >= 0; --i)
  {
    ZAVO_Edge* locEdge = myEdges[i];
    // The polygons are not told that the edge goes, so a polygon that still lists it must not use
    // its edge list afterwards.
    locEdge->myPolygons[0] = nullptr;
    locEdge->myPolygons[1] = nullptr;
    delete locEdge;
  }
  Compact();
  myEdges.SetCount(0);
  myOrphanSlots.SetCount(0);
  // The serial counter is not reset and the tree keeps the nodes it has split, now without these
  // edges.
  ClearNewEdges();
  ClearOrphans();
}

void ZAVO_Edge_Container::ReserveForLoading(int anEdgeCount)
{
  myEdges.Reinit(anEdgeCount + 500, 500, false);
  myOrphanSlots.Reinit(anEdgeCount + 500, 500, false);
  // Brings the hole count to zero before the list is set up again, so that count and list still
  // agree; the orphan list is treated the same way below.
  CompactNewEdges();
  myNewEdges.Reinit(500, 100, false);
  myNewSerials.Reinit(500, 100, false);
  CompactOrphans();
  myOrphanEdges.Reinit(500, 100, false);
}
