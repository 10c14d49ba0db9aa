// Mesh optimisation: degenerate pieces go, neighbouring polygons join into
// larger convex polygons and consecutive parts of one line become one edge.
// The scratch lists of Merge are static: one optimisation runs at a time.
#include "zavo_triangle_container.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "zavo_edge.h"
#include "zavo_edge_container.h"
#include "zavo_edgetriangle.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
// The most edges a merged polygon may have.
const int MAX_MERGED_EDGES = 500;

struct MergeScratch
{
  MergeScratch() { myRemoved.Init(64, 64, false); }
  // The work list is one of two lists; joining a neighbour writes the
  // other and makes it the work list.
  // The lists point at the edge records of this polygon and of the
  // neighbours, which stay as they are while an attempt runs; the polygon
  // across a record is the one across from the polygon the record came from.
  const ZAVO_EdgeRecord** GetWork() { return myLists[myWorkList]; }
  const ZAVO_EdgeRecord** GetOther() { return myLists[1 - myWorkList]; }
  const ZAVO_EdgeRecord* myLists[2][2 * ZAVO_EdgeTriangle::MAX_EDGES];
  ZAVO_Edge* myJoinedEdges[2 * ZAVO_EdgeTriangle::MAX_EDGES];
  // While every list so far was known to be a closed chain: where the
  // outline walk enters each edge of the lists.
  KC_Vector2f* GetWorkStarts() { return myStarts[myWorkList]; }
  KC_Vector2f* GetOtherStarts() { return myStarts[1 - myWorkList]; }
  KC_Vector2f myStarts[2][2 * ZAVO_EdgeTriangle::MAX_EDGES];
  bool myChainKnown;
  int myWorkList;
  int myWorkCount;
  KC_GrowingArray<ZAVO_Edge*> myRemoved;
  // The places of the shared edges in the work list and in the
  // neighbour's list, ascending.
  int myShared[ZAVO_EdgeTriangle::MAX_EDGES];
  int myOtherShared[ZAVO_EdgeTriangle::MAX_EDGES];
  // Edge indices in the work list of the corners where pieces were joined,
  // the newest first, for the convexity test to look at first: pieces that
  // are convex themselves can only bend the wrong way where they meet.
  static constexpr int MAX_CORNERS = 16;
  int myCorners[MAX_CORNERS];
  int myCornerCount;
};

MergeScratch& GetMergeScratch()
{
  static MergeScratch ourScratch;
  return ourScratch;
}

// Set by Merge when it refuses at the convexity test, every neighbour
// joined; cleared by its caller.
bool ourRefusedAtConvexity = false;

// i % n for 0 <= i < 2n, without a division.
inline int Wrap(int i, int n)
{
  return i >= n ? i - n : i;
}

// The start of the one run of set places in a cyclic list of aCount
// places, given the aSetCount set places in ascending order; -1 when they
// are not one unbroken run (or none or all are set).
int FindSingleRun(const int* someSet, int aSetCount, int aCount)
{
  if (aSetCount <= 0 || aSetCount >= aCount)
    return -1;
  int locGaps = 0;
  int locAfterGap = -1;
  for (int k = 0; k + 1 < aSetCount; ++k)
  {
    if (someSet[k + 1] != someSet[k] + 1)
    {
      ++locGaps;
      locAfterGap = someSet[k + 1];
    }
  }
  // A run through the last place goes on at the first.
  const bool locWraps = someSet[0] == 0 && someSet[aSetCount - 1] == aCount - 1;
  if (!locWraps)
    return locGaps == 0 ? someSet[0] : -1;
  return locGaps == 1 ? locAfterGap : -1;
}

inline bool IsConnected(const ZAVO_EdgeRecord& anA, const ZAVO_EdgeRecord& aB)
{
  return anA.myPoints[0] == aB.myPoints[0] || anA.myPoints[1] == aB.myPoints[0] ||
         anA.myPoints[0] == aB.myPoints[1] || anA.myPoints[1] == aB.myPoints[1];
}

// Whether the shared places found in the work list and in the
// neighbour's list name the same edges (each edge at one is at the other).
bool PlacesNameTheSameEdges(const MergeScratch& s, int aWorkCount, int anOtherCount,
                            const ZAVO_EdgeRecord* const* someWork, const ZAVO_EdgeRecord* someOther)
{
  // The usual case: one shared edge each way.
  if (aWorkCount == 1 && anOtherCount == 1)
    return someWork[s.myShared[0]]->myEdge == someOther[s.myOtherShared[0]].myEdge;
  for (int a = 0; a < aWorkCount; ++a)
  {
    const ZAVO_Edge* e = someWork[s.myShared[a]]->myEdge;
    bool locFound = false;
    for (int c = 0; c < anOtherCount; ++c)
      locFound |= someOther[s.myOtherShared[c]].myEdge == e;
    if (!locFound)
      return false;
  }
  for (int c = 0; c < anOtherCount; ++c)
  {
    const ZAVO_Edge* e = someOther[s.myOtherShared[c]].myEdge;
    bool locFound = false;
    for (int a = 0; a < aWorkCount; ++a)
      locFound |= someWork[s.myShared[a]]->myEdge == e;
    if (!locFound)
      return false;
  }
  return true;
}

// Merges neighbour b (its q edge records someOther) into the work list
// across the run of edges they share, which holds anEdge; the shared run
// goes to the removed list. someJoined (aJoinedCount of them) are the
// polygons whose edges make up the work list: this polygon and the
// neighbours joined before b. False when the two do not meet in exactly
// one run or the result would be too long.
bool MergeNeighbourInto(MergeScratch& s, const ZAVO_Edge* anEdge, const ZAVO_EdgeTriangle* b,
                        const ZAVO_EdgeRecord* someOther, int q, bool anOtherChained,
                        ZAVO_EdgeTriangle* const* someJoined, int aJoinedCount)
{
  const ZAVO_EdgeRecord** locWork = s.GetWork();
  const ZAVO_EdgeRecord* locOther = someOther;
  const int m = s.myWorkCount;
  if (m > ZAVO_EdgeTriangle::MAX_EDGES || q > ZAVO_EdgeTriangle::MAX_EDGES)
    return false;
  // An edge is shared when it is in both lists; the edge to join along must
  // be. Every edge has the polygons that list it as its sides, so a
  // work-list edge is in b's list when b is across it, and an edge of b is
  // in the work list when one of the joined polygons is across it; that
  // the two flag the same edges confirms it, else the lists are compared.
  bool locWorkHasEdge = false, locOtherHasEdge = false;
  int locSharedCount = 0, locOtherSharedCount = 0;
  for (int w = 0; w < m; ++w)
  {
    s.myShared[locSharedCount] = w;
    locSharedCount += locWork[w]->myAcross == b ? 1 : 0;
    locWorkHasEdge |= locWork[w]->myEdge == anEdge;
  }
  // The joined polygons in three slots, the unused ones repeating the first
  // (this polygon); a null across never counts.
  const ZAVO_EdgeTriangle* const locJoined0 = someJoined[0];
  const ZAVO_EdgeTriangle* const locJoined1 = aJoinedCount > 1 ? someJoined[1] : locJoined0;
  const ZAVO_EdgeTriangle* const locJoined2 = aJoinedCount > 2 ? someJoined[2] : locJoined0;
  KC_ASSERT(aJoinedCount >= 1 && aJoinedCount <= 3);
  for (int j = 0; j < q; ++j)
  {
    const ZAVO_EdgeTriangle* locAcross = locOther[j].myAcross;
    const bool locJoined = (locAcross == locJoined0) | (locAcross == locJoined1) | (locAcross == locJoined2);
    s.myOtherShared[locOtherSharedCount] = j;
    locOtherSharedCount += locJoined && locAcross != nullptr ? 1 : 0;
    locOtherHasEdge |= locOther[j].myEdge == anEdge;
  }
  if (!PlacesNameTheSameEdges(s, locSharedCount, locOtherSharedCount, locWork, locOther))
  {
    locSharedCount = 0;
    for (int w = 0; w < m; ++w)
    {
      const ZAVO_Edge* e = locWork[w]->myEdge;
      bool locFound = false;
      for (int j = 0; j < q; ++j)
        locFound |= locOther[j].myEdge == e;
      s.myShared[locSharedCount] = w;
      locSharedCount += locFound ? 1 : 0;
    }
    locOtherSharedCount = 0;
    for (int j = 0; j < q; ++j)
    {
      const ZAVO_Edge* e = locOther[j].myEdge;
      bool locFound = false;
      for (int w = 0; w < m; ++w)
        locFound |= locWork[w]->myEdge == e;
      s.myOtherShared[locOtherSharedCount] = j;
      locOtherSharedCount += locFound ? 1 : 0;
    }
  }
  const bool locInBoth = locWorkHasEdge && locOtherHasEdge;
  KC_ASSERT(locInBoth);
  if (!locInBoth)
    return false;
  if (locSharedCount == m)
    return false;
  const int locRun = FindSingleRun(s.myShared, locSharedCount, m);
  if (locRun < 0)
    return false;
  const int locOtherRun = FindSingleRun(s.myOtherShared, locOtherSharedCount, q);
  if (locOtherRun < 0 || locSharedCount == q)
    return false;
  // The work list without the shared run, starting after it and ending
  // before it; then the neighbour's other edges bridge the gap.
  const ZAVO_EdgeRecord** locNext = s.GetOther();
  const int locOwnCount = m - locSharedCount;
  // The own part, with where the walk enters its edges while the work list
  // is known to be a closed chain.
  const int locOwnStart = Wrap(locRun + locSharedCount, m);
  const int locOwnFirstPart = std::min(locOwnCount, m - locOwnStart);
  std::copy_n(locWork + locOwnStart, locOwnFirstPart, locNext);
  std::copy_n(locWork, locOwnCount - locOwnFirstPart, locNext + locOwnFirstPart);
  const ZAVO_EdgeRecord& locBeforeRun = *locNext[locOwnCount - 1];
  const ZAVO_EdgeRecord& locAfterRun = *locNext[0];
  const int locOtherCount = q - locSharedCount;
  const int locOtherStart = Wrap(locOtherRun + locSharedCount, q);
  const ZAVO_EdgeRecord& locOtherFirst = locOther[locOtherStart];
  const ZAVO_EdgeRecord& locOtherLast = locOther[Wrap(locOtherRun + q - 1, q)];
  const bool locForward = IsConnected(locOtherFirst, locBeforeRun) && IsConnected(locOtherLast, locAfterRun);
  const bool locBackward = IsConnected(locOtherLast, locBeforeRun) && IsConnected(locOtherFirst, locAfterRun);
  if (!locForward && !locBackward)
    return false;
  // Forward from the edge after b's shared run, or backward from the edge
  // before it; with the walk's entry points when they are wanted below.
  const bool locBridgeStarts = s.myChainKnown && anOtherChained;
  KC_Vector2f* locBridgeStartList = s.GetOtherStarts() + locOwnCount;
  const ZAVO_EdgeRecord** locBridge = locNext + locOwnCount;
  if (locForward)
  {
    for (int j = 0, k = locOtherStart; j < locOtherCount; ++j, k = k + 1 == q ? 0 : k + 1)
      locBridge[j] = &locOther[k];
    if (locBridgeStarts)
    {
      for (int j = 0; j < locOtherCount; ++j)
        locBridgeStartList[j] = locBridge[j]->myStart;
    }
  }
  else
  {
    for (int j = 0, k = Wrap(locOtherStart + locOtherCount - 1, q); j < locOtherCount; ++j, k = k == 0 ? q - 1 : k - 1)
      locBridge[j] = &locOther[k];
    if (locBridgeStarts)
    {
      for (int j = 0; j < locOtherCount; ++j)
        locBridgeStartList[j] = locBridge[j]->myEnd;
    }
  }
  if (locOwnCount + locOtherCount >= MAX_MERGED_EDGES)
    return false;
  // The joined list is a closed chain too when b's edges are one and the
  // bridge starts where the work list's own part ends and ends where it
  // starts: each edge then leaves at the point where the next one enters.
  if (s.myChainKnown)
  {
    const KC_Vector2f* locStarts = s.GetWorkStarts();
    KC_Vector2f* locNextStarts = s.GetOtherStarts();
    std::copy_n(locStarts + locOwnStart, locOwnFirstPart, locNextStarts);
    std::copy_n(locStarts, locOwnCount - locOwnFirstPart, locNextStarts + locOwnFirstPart);
    bool locKnown = anOtherChained && locOtherCount > 0;
    if (locKnown)
    {
      const ZAVO_EdgeRecord& locLast = *locNext[locOwnCount + locOtherCount - 1];
      const KC_Vector2f& locLastEnd = locForward ? locLast.myEnd : locLast.myStart;
      locKnown = locNextStarts[locOwnCount] == locStarts[locRun] && locLastEnd == locNextStarts[0];
    }
    s.myChainKnown = locKnown;
  }
  for (int j = 0; j < locSharedCount; ++j)
    s.myRemoved.Add(locWork[Wrap(locRun + j, m)]->myEdge);
  // The corners noted so far move with their edges; those whose edge went
  // with the shared run are gone.
  int locKept = 0;
  for (int c = 0; c < s.myCornerCount; ++c)
  {
    const int locFromRun = Wrap(s.myCorners[c] - locRun + m, m);
    if (locFromRun >= locSharedCount)
      s.myCorners[locKept++] = locFromRun - locSharedCount;
  }
  // The two new joins go first: the outline is most likely to bend the
  // wrong way where the newest piece meets it.
  const int locNew[2] = {0, locOwnCount};
  const int locAdded = std::min(2, MergeScratch::MAX_CORNERS - locKept);
  for (int c = locKept - 1; c >= 0; --c)
    s.myCorners[c + locAdded] = s.myCorners[c];
  for (int c = 0; c < locAdded; ++c)
    s.myCorners[c] = locNew[c];
  s.myCornerCount = locKept + locAdded;
  s.myWorkList = 1 - s.myWorkList;
  s.myWorkCount = locOwnCount + locOtherCount;
  return true;
}

// The most the points of a run of edges of one stored direction are taken
// to stray from the run's line, for outlines whose coordinates stay within
// CORNER_TEST_EXTENT of 0: each point is rounded to a few units in the last
// place of its coordinates, and the direction, rounded from a difference of
// such points, turns the line through a run's end by at most a few units in
// the last place over the run's length. Together they stay below the
// extent / 2^20, a quarter of the stray taken (maps of 3,072 units a side
// stray by well under a thousandth of a unit).
const double RUN_STRAY = 1.0 / 64.0;
const float CORNER_TEST_EXTENT = 4096.0f;

// Whether Merge may use the corner test (the outlines lie within
// CORNER_TEST_EXTENT): 1 or 0 while an optimisation runs, -1 when each
// attempt finds out for itself. Like the scratch lists, one for all meshes.
int ourCornerTest = -1;

// Whether a point lies within CORNER_TEST_EXTENT of 0 on both axes (false
// for what is not a number).
inline bool IsWithinCornerTestExtent(const KC_Vector2f& p)
{
  return std::fabs(p.x) <= CORNER_TEST_EXTENT && std::fabs(p.y) <= CORNER_TEST_EXTENT;
}

// Whether the coordinates of aCount edge records stay within
// CORNER_TEST_EXTENT.
bool AreWithinCornerTestExtent(const ZAVO_EdgeRecord* someRecords, int aCount)
{
  bool locWithin = true;
  for (int i = 0; i < aCount; ++i)
  {
    for (const KC_Vector2f& p : someRecords[i].myPoints)
      locWithin = locWithin && IsWithinCornerTestExtent(p);
  }
  return locWithin;
}

// The side, in walking order, that a walk from aStart to v along stored
// direction aDirection turns to when it goes on to w: +1 or -1 when the
// turn is clear, 0 when it is not. Clear means that v is more than one
// stray (RUN_STRAY) on from aStart and w more than four strays off the line
// from aStart along aDirection: then the convexity test, which reads the
// same corner from the ends of the runs that hold the two edges (points
// further back on the first edge's line and further on along the second's),
// finds the same side.
inline int ClearTurn(const KC_Vector2f& aStart, const KC_Vector2f& v, const KC_Vector2f& aDirection,
                     const KC_Vector2f& w)
{
  const double dx = aDirection.x, dz = aDirection.y;
  const double locAlong = ((double)v.x - aStart.x) * dx + ((double)v.y - aStart.y) * dz;
  const double locSide = ((double)w.x - aStart.x) * dz - ((double)w.y - aStart.y) * dx;
  const double locStray2 = RUN_STRAY * RUN_STRAY * (dx * dx + dz * dz);
  // Written so that what is not a number is not clear.
  if (!(locAlong * locAlong > locStray2) || !(locSide * locSide > 16.0 * locStray2))
    return 0;
  return (locSide > 0.0) == (locAlong > 0.0) ? 1 : -1;
}

// The record of polygon b (its q records, a closed chain) that meets its
// record of anEdge at point v, and that record's other end; null when b has
// no record of anEdge or the record does not end at v. aLeaves tells
// whether b's walk leaves v along anEdge. The record of anEdge is found at
// the place the edge noted for b's records when it is there.
inline const ZAVO_EdgeRecord* RecordMeetingAt(const ZAVO_EdgeTriangle* b, const ZAVO_EdgeRecord* someRecords, int q,
                                              const ZAVO_Edge* anEdge, const KC_Vector2f& v, KC_Vector2f& aFar,
                                              bool& aLeaves)
{
  int j = anEdge->myRecordSlots[anEdge->myPolygons[0] == b ? 0 : 1];
  if (!(j >= 0 && j < q && someRecords[j].myEdge == anEdge))
  {
    j = 0;
    while (j < q && someRecords[j].myEdge != anEdge)
      ++j;
    if (j == q)
      return nullptr;
  }
  const ZAVO_EdgeRecord& r = someRecords[j];
  if (r.myStart == r.myEnd)
    return nullptr;
  if (r.myStart == v)
  {
    const ZAVO_EdgeRecord& t = someRecords[j == 0 ? q - 1 : j - 1];
    aFar = t.myStart;
    aLeaves = true;
    return &t;
  }
  if (r.myEnd == v)
  {
    const ZAVO_EdgeRecord& t = someRecords[j + 1 == q ? 0 : j + 1];
    aFar = t.myEnd;
    aLeaves = false;
    return &t;
  }
  return nullptr;
}

// Whether joining the neighbours someSet (aSetCount of them, distinct, none
// null or aPolygon) to aPolygon (n records someOwn, a closed chain) would
// surely make an outline that bends both ways, read from the records alone;
// false when the neighbours are not closed chains or, when aCheckExtent is
// set, the outlines reach beyond CORNER_TEST_EXTENT.
// Every record whose polygon across is neither aPolygon nor a neighbour
// ends up in the joined outline, and two such records meet there when they
// follow each other in their polygon, when each follows, in its own
// polygon, a record of aPolygon's that a neighbour is across at their common
// point, or when they follow, in two neighbours, the edge those share: a
// join puts the neighbour's records in place of the records it shares, so
// these stay side by side whatever else is joined. The outline is walked
// the way aPolygon is; a neighbour's records are walked the same way when
// its walk goes along a shared edge against aPolygon's. Two clear turns of
// opposite sides at such corners where the stored direction changes are
// turns of the convexity test's runs, which then refuses. The corners at
// aPolygon's points (and beyond them) are looked at first, once around from
// the one where record aFirstCorner starts, then, while only one side was
// seen, those within the neighbours. The answer is the same from any start
// (aPolygon's own clear turns all go one way, and a neighbour's walk reads
// the same way at both ends of the run it shares); the cost is not: most
// attempts are refused at the corner where the outline leaves the last
// neighbour, or soon after it.
template <int aSetCount>
bool BendsBothWays(const ZAVO_EdgeTriangle* aPolygon, const ZAVO_EdgeRecord* someOwn, int n, int aFirstCorner,
                   ZAVO_EdgeTriangle* const* someSet, bool aCheckExtent)
{
  const ZAVO_EdgeRecord* locRecords[3];
  int locCounts[3];
  // Per neighbour: +1 when its walk goes the outline's way, -1 against it,
  // 0 while not known.
  int locWays[3] = {0, 0, 0};
  for (int k = 0; k < aSetCount; ++k)
  {
    locRecords[k] = someSet[k]->GetEdgeRecords();
    if (!someSet[k]->AreEdgeRecordsChained())
      return false;
    locCounts[k] = someSet[k]->GetEdgeCount();
  }
  if (aCheckExtent)
  {
    bool locWithin = AreWithinCornerTestExtent(someOwn, n);
    for (int k = 0; k < aSetCount; ++k)
      locWithin = locWithin && AreWithinCornerTestExtent(locRecords[k], locCounts[k]);
    if (!locWithin)
      return false;
  }
  const ZAVO_EdgeTriangle* const locSet0 = someSet[0];
  const ZAVO_EdgeTriangle* const locSet1 = aSetCount > 1 ? someSet[1] : locSet0;
  const ZAVO_EdgeTriangle* const locSet2 = aSetCount > 2 ? someSet[2] : locSet0;
  // The slot of a polygon among the neighbours, or -1.
  auto locSlot = [&](const ZAVO_EdgeTriangle* t) {
    if constexpr (aSetCount == 1)
      return t == locSet0 ? 0 : -1;
    else if constexpr (aSetCount == 2)
      return t == locSet0 ? 0 : (t == locSet1 ? 1 : -1);
    else
      return t == locSet0 ? 0 : (t == locSet1 ? 1 : (t == locSet2 ? 2 : -1));
  };
  auto locKept = [&](const ZAVO_EdgeTriangle* t) { return !t || (t != aPolygon && locSlot(t) < 0); };
  bool locLeft = false, locRight = false;
  // aPolygon is convex: once one of its own corners turned clearly, the
  // others turn that way too or not clearly, and are not looked at.
  bool locOwnTurnSeen = false;
  // (No neighbour is null: a record without a polygon across has no slot.)
  const ZAVO_EdgeRecord* const locEnd = someOwn + n;
  const ZAVO_EdgeRecord* locOutAt = someOwn + aFirstCorner;
  const ZAVO_EdgeRecord* locInAt = aFirstCorner == 0 ? locEnd - 1 : locOutAt - 1;
  int y = locSlot(locInAt->myAcross);
  for (int c = n; c > 0; --c, locInAt = locOutAt, locOutAt = locOutAt + 1 == locEnd ? someOwn : locOutAt + 1)
  {
    const ZAVO_EdgeRecord& locIn = *locInAt;
    const ZAVO_EdgeRecord& locOut = *locOutAt;
    const int x = y;
    y = locSlot(locOut.myAcross);
    if (x == y && (x >= 0 || locOwnTurnSeen))
      continue;
    const KC_Vector2f& v = locOut.myStart;
    // The edge into v: aPolygon's own or the one of the neighbour across it.
    const ZAVO_EdgeRecord* a = &locIn;
    KC_Vector2f locFrom = locIn.myStart;
    bool locLeaves;
    if (x >= 0)
    {
      a = RecordMeetingAt(someSet[x], locRecords[x], locCounts[x], locIn.myEdge, v, locFrom, locLeaves);
      if (!a)
        continue;
      // aPolygon's walk comes into v along the shared edge.
      locWays[x] = locLeaves ? 1 : -1;
      if (!locKept(a->myAcross))
      {
        // Two neighbours beside each other at v: the outline goes round
        // the far end u of the edge they share, from the one's record there
        // to the other's.
        if (y < 0 || a->myAcross != someSet[y])
          continue;
        const KC_Vector2f u = locFrom;
        KC_Vector2f locFar, locNext;
        const ZAVO_EdgeRecord* g =
          RecordMeetingAt(someSet[x], locRecords[x], locCounts[x], a->myEdge, u, locFar, locLeaves);
        const ZAVO_EdgeRecord* f =
          RecordMeetingAt(someSet[y], locRecords[y], locCounts[y], a->myEdge, u, locNext, locLeaves);
        if (!g || !f || !locKept(g->myAcross) || !locKept(f->myAcross) || g->myDirection == f->myDirection)
          continue;
        const int locTurn = ClearTurn(locFar, u, g->myDirection, locNext);
        locLeft |= locTurn > 0;
        locRight |= locTurn < 0;
        if (locLeft && locRight)
          return true;
        continue;
      }
    }
    const ZAVO_EdgeRecord* b = &locOut;
    KC_Vector2f locTo = locOut.myEnd;
    if (y >= 0)
    {
      b = RecordMeetingAt(someSet[y], locRecords[y], locCounts[y], locOut.myEdge, v, locTo, locLeaves);
      if (!b)
        continue;
      locWays[y] = locLeaves ? -1 : 1;
      if (!locKept(b->myAcross))
        continue;
    }
    if (a->myDirection == b->myDirection)
      continue;
    const int locTurn = ClearTurn(locFrom, v, a->myDirection, locTo);
    locOwnTurnSeen |= x < 0 && y < 0 && locTurn != 0;
    locLeft |= locTurn > 0;
    locRight |= locTurn < 0;
    if (locLeft && locRight)
      return true;
  }
  if (!locLeft && !locRight)
    return false;
  for (int k = 0; k < aSetCount; ++k)
  {
    const ZAVO_EdgeRecord* r = locRecords[k];
    const int q = locCounts[k];
    const int w = locWays[k];
    if (w == 0)
      continue;
    for (int j = 0; j < q; ++j)
    {
      const ZAVO_EdgeRecord& e = r[j];
      const ZAVO_EdgeRecord& f = r[j + 1 == q ? 0 : j + 1];
      if (e.myDirection == f.myDirection || !locKept(e.myAcross) || !locKept(f.myAcross))
        continue;
      const int locTurn = w > 0 ? ClearTurn(e.myStart, e.myEnd, e.myDirection, f.myEnd)
                                : ClearTurn(f.myEnd, f.myStart, f.myDirection, e.myStart);
      locLeft |= locTurn > 0;
      locRight |= locTurn < 0;
      if (locLeft && locRight)
        return true;
    }
  }
  return false;
}
}  // namespace

bool ZAVO_EdgeTriangle::Merge(ZAVO_EdgeTriangle** someNeighbours, int aNrOfPolygons, int anEdgeIndex)
{
  KC_ASSERT(aNrOfPolygons <= 3);
  if (aNrOfPolygons > 3)
    aNrOfPolygons = 3;
  const int n = myEdges.Count();
  if (n == 0 || n > MAX_MERGED_EDGES)
    return false;
  const ZAVO_EdgeRecord* locOwn = GetEdgeRecords();
  const bool locOwnChained = AreEdgeRecordsChained();
  // The neighbours to join: without nulls, repeats and this polygon.
  // (At most three: a polygon is a repeat when it is one of the first two.)
  // Each with its place k among the neighbours given.
  ZAVO_EdgeTriangle* locSet[3] = {nullptr, nullptr, nullptr};
  int locSetPlaces[3] = {0, 0, 0};
  int locSetCount = 0;
  auto locTake = [&](int k) {
    ZAVO_EdgeTriangle* b = someNeighbours[k];
    if (b && b != this && b != locSet[0] && b != locSet[1])
    {
      locSetPlaces[locSetCount] = k;
      locSet[locSetCount++] = b;
    }
  };
  if (aNrOfPolygons > 0)
    locTake(0);
  if (aNrOfPolygons > 1)
    locTake(1);
  if (aNrOfPolygons > 2)
    locTake(2);
  if (locSetCount == 0)
    return false;
  // Most attempts bend the wrong way where the pieces meet, which the
  // records show before anything is joined: whatever the order of the
  // joins, the set's outline would bend both ways.
  // The corners are looked at from where the outline leaves the last
  // neighbour, along this polygon, to where it comes to the first.
  const int locFirstCorner = ((anEdgeIndex + locSetPlaces[locSetCount - 1] + 1) % n + n) % n;
  if (locOwnChained && ourCornerTest != 0 &&
      (locSetCount == 1   ? BendsBothWays<1>(this, locOwn, n, locFirstCorner, locSet, ourCornerTest < 0)
       : locSetCount == 2 ? BendsBothWays<2>(this, locOwn, n, locFirstCorner, locSet, ourCornerTest < 0)
                          : BendsBothWays<3>(this, locOwn, n, locFirstCorner, locSet, ourCornerTest < 0)))
  {
    ourRefusedAtConvexity = true;
    return false;
  }
  MergeScratch& s = GetMergeScratch();
  s.myWorkList = 0;
  s.myWorkCount = n;
  const ZAVO_EdgeRecord** locStart = s.GetWork();
  s.myChainKnown = locOwnChained;
  if (s.myChainKnown)
  {
    KC_Vector2f* locStarts = s.GetWorkStarts();
    for (int i = 0; i < n; ++i)
    {
      locStart[i] = &locOwn[i];
      locStarts[i] = locOwn[i].myStart;
    }
  }
  else
  {
    for (int i = 0; i < n; ++i)
      locStart[i] = &locOwn[i];
  }
  s.myRemoved.RemoveAll();
  s.myCornerCount = 0;
  // This polygon, then the neighbours joined.
  ZAVO_EdgeTriangle* locJoined[4] = {this, nullptr, nullptr, nullptr};
  ZAVO_EdgeTriangle** locUsed = locJoined + 1;
  int locUsedCount = 0;
  for (int u = 0; u < locSetCount; ++u)
  {
    ZAVO_EdgeTriangle* b = locSet[u];
    const ZAVO_EdgeRecord* locOther = b->GetEdgeRecords();
    if (!MergeNeighbourInto(s, locOwn[(anEdgeIndex + locSetPlaces[u]) % n].myEdge, b, locOther, b->GetEdgeCount(),
                            b->AreEdgeRecordsChained(), locJoined, locUsedCount + 1))
      return false;
    locUsed[locUsedCount++] = b;
  }
  // A closed chain whose walk would start as the one known does not need
  // walking again: its first edge is walked from its known start unless
  // its second edge also touches that start (then the walk's first step
  // is decided by the second edge).
  const ZAVO_EdgeRecord* const* locFinal = s.GetWork();
  const KC_Vector2f* locFinalStarts = s.GetWorkStarts();
  const int locFinalCount = s.myWorkCount;
  const bool locKnownChain = s.myChainKnown && locFinalCount >= 3 && locFinalCount <= MAX_EDGES &&
                             (locFinal[0]->myPoints[1] == locFinalStarts[1] || locFinalStarts[2] != locFinalStarts[0]);
  const bool locConvex =
    locKnownChain ? IsConvexKnownChain(locFinal, locFinalStarts, locFinalCount)
                  : IsConvexRecordList(locFinal, locFinalCount, s.myCorners, s.myCornerCount);
  if (!locConvex)
  {
    ourRefusedAtConvexity = true;
    return false;
  }

  // Commit: the neighbours go, the work list becomes the edges, and the
  // shared edges no polygon holds any more are deleted. The edges are taken
  // from the records first: the neighbours' records go with them.
  const ZAVO_EdgeRecord* const* locWork = s.GetWork();
  for (int i = 0; i < s.myWorkCount; ++i)
    s.myJoinedEdges[i] = locWork[i]->myEdge;
  for (int u = 0; u < locUsedCount; ++u)
    delete locUsed[u];
  myEdges.RemoveAll();
  ForgetEdgeRecords();
  for (int i = 0; i < s.myWorkCount; ++i)
  {
    ZAVO_Edge* locEdge = s.myJoinedEdges[i];
    myEdges.Add(locEdge);
    if (!locEdge->Contains(this))
      locEdge->AddPolygon(this);
  }
  // A closed chain known from the records is in order already.
  if (s.myChainKnown)
    SortEdgesInOrder();
  else
    SortEdges(0);
  for (int i = 0; i < s.myRemoved.Count(); ++i)
  {
    ZAVO_Edge* locEdge = s.myRemoved[i];
    locEdge->RemovePolygon(this, false);
    KC_ASSERT(locEdge->GetPolygon() == NULL);
    if (locEdge->GetPolygon() == NULL)
      delete locEdge;
  }
  MergeCollinearEdges();
  RemoveIfDegenerate();
  return true;
}

bool ZAVO_EdgeTriangle::RemoveIfDegenerate()
{
  const int n = myEdges.Count();
  if (n > 4)
    return false;
  if (n == 4)
    return RemoveIfPairedEdges();
  return RemoveIfZeroLengthEdge();
}

// Four edges in two pairs of copies enclose nothing: each pair is handed on
// to the polygons beyond it as one edge, and the polygon goes.
bool ZAVO_EdgeTriangle::RemoveIfPairedEdges()
{
  const int n = myEdges.Count();
  ZAVO_Edge* const* locEdges = myEdges.GetBuffer();
  int locPairs = 0;
  for (int i = 0; i < n; ++i)
  {
    if (locEdges[i]->IsCopyOf(locEdges[i + 1 < n ? i + 1 : 0]))
    {
      ++locPairs;
      ++i;
    }
  }
  if (locPairs < 2)
    return false;
  bool locFound = true;
  while (locFound && myEdges.Count() >= 2)
  {
    locFound = false;
    const int c = myEdges.Count();
    for (int i = 0; i < c; ++i)
    {
      ZAVO_Edge* r = myEdges[i];
      ZAVO_Edge* t = myEdges[(i + 1) % c];
      if (r == t || !r->IsCopyOf(t))
        continue;
      r->RemovePolygon(this);
      t->RemovePolygon(this);
      ZAVO_EdgeTriangle* locR = r->GetPolygon();
      ZAVO_EdgeTriangle* locT = t->GetPolygon();
      if (locR && locT && locR != locT)
      {
        r->AddPolygon(locT);
        locT->ReplaceEdge(t, r);
        t->Orphan();
      }
      myEdges.RemoveItem(r);
      myEdges.RemoveItem(t);
      locFound = true;
      break;
    }
  }
  KC_ASSERT(myEdges.Count() == 0);
  delete this;
  return true;
}

// A polygon of at most three edges with one of zero length goes; in a
// triangle its two other edges are copies, joined into one for the polygon
// beyond.
bool ZAVO_EdgeTriangle::RemoveIfZeroLengthEdge()
{
  const int n = myEdges.Count();
  int locZero = -1;
  for (int i = 0; i < n && locZero < 0; ++i)
  {
    if (myEdges[i]->myPoints[0] == myEdges[i]->myPoints[1])
      locZero = i;
  }
  if (locZero < 0)
    return false;
  // The consistency checks are only worth their cost for a piece that goes.
  KC_ASSERT(this->Validate());
  for (int i = 0; i < n; ++i)
    KC_ASSERT(myEdges[i]->Validate());
  ZAVO_Edge* locZeroEdge = myEdges[locZero];
  const bool test = locZeroEdge->RemovePolygon(this);
  KC_ASSERT(test);
  ZAVO_EdgeTriangle* otherPolygon = locZeroEdge->GetPolygon();
  if (otherPolygon)
    KC_ASSERT(otherPolygon->Validate());
  if (n == 3)
  {
    ZAVO_Edge* toMerge[2] = {myEdges[(locZero + 1) % n], myEdges[(locZero - 1 + n) % n]};
    KC_ASSERT(toMerge[0]->IsCopy(toMerge[1]->GetFirstEndPoint(), toMerge[1]->GetSecondEndPoint()));
    ZAVO_Edge* r = toMerge[0];
    ZAVO_Edge* t = toMerge[1];
    ZAVO_EdgeTriangle* locOther = t->GetOtherPolygon(this);
    if (locOther && r->IsCopyOf(t) && !r->Contains(locOther))
    {
      const bool locRemoved = r->RemovePolygon(this);
      KC_ASSERT(locRemoved);
      r->AddPolygon(locOther);
      t->Orphan();
      locOther->ReplaceEdge(t, r);
      locOther->SortEdges(0);
    }
  }
  myEdges.RemoveItem(locZeroEdge);
  delete this;
  return true;
}

namespace
{
// An attempt reads the polygon's own edges, its neighbours' and which of
// them the others share, and no polygon beyond them. So while the polygon
// has the edges it had when every attempt with some number of neighbours
// last failed (at clock aFailed), an attempt fails again when each of its
// edges has the polygon across that it had then: one that has had its own
// edges since (it held the edge then as well), or none while the polygon is
// unchanged since, its sides included (aSame).
inline bool HasAcrossAsWhenFailed(const ZAVO_EdgeTriangle* b, uint64_t aFailed, bool aSame)
{
  return b ? b->myEdgesStamp <= aFailed : aSame;
}

// Whether the aCount edges from record aFirst on (of n, cyclically: the
// edges of an attempt) have the polygons across they had at aFailed.
inline bool HaveAcrossAsWhenFailed(const ZAVO_EdgeRecord* someRecords, int aFirst, int aCount, int n,
                                   uint64_t aFailed, bool aSame)
{
  for (int j = 0, k = aFirst; j < aCount; ++j, k = k + 1 == n ? 0 : k + 1)
  {
    if (!HasAcrossAsWhenFailed(someRecords[k].myAcross, aFailed, aSame))
      return false;
  }
  return true;
}

// True when the polygon's last failed attempt with this many neighbours is
// still good for every edge.
bool MergeStillFails(ZAVO_EdgeTriangle* aPolygon, int aNeighbourCount)
{
  const uint64_t locFailed = aPolygon->myMergeFailStamps[aNeighbourCount - 1];
  if (locFailed == 0 || aPolygon->myEdgesStamp > locFailed)
    return false;
  const ZAVO_EdgeRecord* locRecords = aPolygon->GetEdgeRecords();
  const int n = aPolygon->GetEdgeCount();
  return HaveAcrossAsWhenFailed(locRecords, 0, n, n, locFailed, aPolygon->myChangeStamp <= locFailed);
}
}  // namespace

// The sweep visits the polygons by their place in the compacted list, from
// the last: after a join at place k it goes on at place min(k, count) - 1 of
// the list without the deleted polygons. The list is compacted once per
// sweep; between, the places are counted over the holes the joins leave.
// The polygon in slot aSlot merged with aNeighbourCount neighbours along
// its first edge where that works (unless it failed with nothing changed
// since); a failure is stamped. True when it merged.
bool ZAVO_Triangle_Container::MergeAtSlot(ZAVO_EdgeTriangle* aPolygon, int aSlot, int aNeighbourCount)
{
  if (MergeStillFails(aPolygon, aNeighbourCount))
    return false;
  const uint64_t locFailed = aPolygon->myMergeFailStamps[aNeighbourCount - 1];
  const int MAX_TRIED = 64;
  ZAVO_EdgeTriangle* locTriedNeighbours[MAX_TRIED][3];
  int locTriedCount = 0;
  myTrackedSlot = aSlot;
  myDeletedBefore = 0;
  // A refused attempt changes nothing, so the records stay good until one
  // succeeds, which ends the loop.
  const ZAVO_EdgeRecord* locRecords = aPolygon->GetEdgeRecords();
  const int n = aPolygon->GetEdgeCount();
  // Attempts whose edges have the polygons across they had when every
  // attempt last failed fail again.
  const bool locFailedBefore = locFailed != 0 && aPolygon->myEdgesStamp <= locFailed;
  const bool locSameSince = locFailed != 0 && aPolygon->myChangeStamp <= locFailed;
  // The attempts, with the number of neighbours known when compiled.
  auto locAttempts = [&](auto aCount) {
    constexpr int C = decltype(aCount)::value;
    // A triangle's attempts with three neighbours all join the same
    // polygons, in turned orders: once one is refused at the convexity test,
    // which does not depend on the order, the others would be too.
    bool locTriangleBent = false;
    for (int i = 0; i < n; ++i)
    {
      if constexpr (C == 3)
      {
        if (locTriangleBent)
          break;
      }
      ZAVO_EdgeTriangle* locNeighbours[3] = {locRecords[i].myAcross, nullptr, nullptr};
      if constexpr (C >= 2)
      {
        const int k1 = i + 1 == n ? 0 : i + 1;
        locNeighbours[1] = locRecords[k1].myAcross;
        if (locNeighbours[1] == locNeighbours[0])
          locNeighbours[1] = nullptr;
        if constexpr (C >= 3)
        {
          locNeighbours[2] = locRecords[k1 + 1 == n ? 0 : k1 + 1].myAcross;
          if (locNeighbours[2] == locNeighbours[0] || locNeighbours[2] == locNeighbours[1])
            locNeighbours[2] = nullptr;
        }
      }
      if (!locNeighbours[0] && !locNeighbours[1] && !locNeighbours[2])
        continue;
      if (locFailedBefore && HaveAcrossAsWhenFailed(locRecords, i, C, n, locFailed, locSameSince))
        continue;
      // The joined polygon depends on the neighbours and their order alone
      // (each joins along the run it shares with the work list), so the
      // same neighbours again fail again.
      bool locTried = false;
      for (int t = 0; t < locTriedCount && !locTried; ++t)
      {
        locTried = locTriedNeighbours[t][0] == locNeighbours[0];
        if constexpr (C >= 2)
          locTried = locTried && locTriedNeighbours[t][1] == locNeighbours[1];
        if constexpr (C >= 3)
          locTried = locTried && locTriedNeighbours[t][2] == locNeighbours[2];
      }
      if (locTried)
        continue;
      // The neighbours as Merge takes them, whatever pass tried them
      // before (the repeats are gone already).
      ZAVO_EdgeTriangle* locJoined[3] = {nullptr, nullptr, nullptr};
      for (int j = 0, c = 0; j < C; ++j)
      {
        ZAVO_EdgeTriangle* b = locNeighbours[j];
        if (b && b != aPolygon)
          locJoined[c++] = b;
      }
      // The same polygons found bent before, from whichever side and in
      // whichever order, with the walk turning the same way, are refused
      // again.
      ZAVO_EdgeTriangle::BentSetKey locBent;
      bool locKeyed;
      if (!aPolygon->IsKnownBent(locJoined, locBent, locKeyed))
      {
        ourRefusedAtConvexity = false;
        if (aPolygon->Merge(locNeighbours, C, i))
          return true;
        if (locKeyed && ourRefusedAtConvexity)
          ZAVO_EdgeTriangle::NoteBent(locBent);
        if constexpr (C == 3)
          locTriangleBent = n == 3 && ourRefusedAtConvexity;
      }
      else if constexpr (C == 3)
        locTriangleBent = n == 3;
      if (locTriedCount < MAX_TRIED)
      {
        for (int j = 0; j < C; ++j)
          locTriedNeighbours[locTriedCount][j] = locNeighbours[j];
        ++locTriedCount;
      }
    }
    return false;
  };
  bool locMerged;
  if (aNeighbourCount == 1)
    locMerged = locAttempts(std::integral_constant<int, 1>());
  else if (aNeighbourCount == 2)
    locMerged = locAttempts(std::integral_constant<int, 2>());
  else
    locMerged = locAttempts(std::integral_constant<int, 3>());
  myTrackedSlot = -1;
  if (!locMerged)
    aPolygon->myMergeFailStamps[aNeighbourCount - 1] = ZAVO_EdgeTriangle::GetChangeClock();
  return locMerged;
}

// The slot of the listed polygon with aTarget listed polygons before it,
// found from slot aSlot, which has aBefore before it.
int ZAVO_Triangle_Container::SlotWithListedBefore(int aSlot, int aBefore, int aTarget) const
{
  int i = aSlot;
  if (aTarget < aBefore)
  {
    while (aBefore > aTarget)
    {
      --i;
      if (myTriangles[i])
        --aBefore;
    }
    return i;
  }
  for (;; ++i)
  {
    if (!myTriangles[i])
      continue;
    if (aBefore == aTarget)
      break;
    ++aBefore;
  }
  return i;
}

int ZAVO_Triangle_Container::MergePass(int aNeighbourCount)
{
  int locJoined = 0;
  Compact();
  int k = myTriangles.Count() - 1;
  int r = k;
  while (k >= 0)
  {
    ZAVO_EdgeTriangle* locPolygon = myTriangles[r];
    KC_ASSERT(locPolygon);
    if (!MergeAtSlot(locPolygon, r, aNeighbourCount))
    {
      // The next place down: the previous listed polygon.
      --k;
      do
        --r;
      while (r >= 0 && !myTriangles[r]);
      continue;
    }
    ++locJoined;
    const int locLive = myTriangles.Count() - myHoleCount;
    const int t = (k < locLive ? k : locLive) - 1;
    if (t < 0)
      break;
    // Listed polygons before slot r, now that the join deleted some.
    r = SlotWithListedBefore(r, k - myDeletedBefore, t);
    k = t;
  }
  return locJoined;
}

int ZAVO_Triangle_Container::EdgePass()
{
  int locRemoved = 0;
  for (int k = GetTriangleCount() - 1; k >= 0; --k)
  {
    if (k >= GetTriangleCount())
      continue;
    ZAVO_EdgeTriangle* locPolygon = myTriangles[k];
    for (int j = locPolygon->GetEdgeCount() - 1; j >= 0; --j)
    {
      const int n = locPolygon->GetEdgeCount();
      if (j >= n)
        continue;
      // Two parts of one line that become one edge leave the outlines' lines
      // as they were, so the polygons keep their join stamps (for the bent
      // sets) unless joining copies after it changed them further.
      ZAVO_Edge* locEdge = locPolygon->GetEdge(j);
      ZAVO_EdgeTriangle* const locSides[2] = {locEdge->myPolygons[0], locEdge->myPolygons[1]};
      uint64_t locJoinStamps[2] = {0, 0};
      int locCounts[2] = {0, 0};
      for (int s = 0; s < 2; ++s)
      {
        if (locSides[s])
        {
          locJoinStamps[s] = locSides[s]->myJoinStamp;
          locCounts[s] = locSides[s]->GetEdgeCount();
        }
      }
      if (locEdge->MergeWith(locPolygon->GetEdge((j + 1) % n)))
      {
        for (int s = 0; s < 2; ++s)
        {
          if (locSides[s] && locSides[s] != locSides[1 - s] && locSides[s]->GetEdgeCount() == locCounts[s] - 1)
            locSides[s]->myJoinStamp = locJoinStamps[s];
        }
        ++locRemoved;
        j = locPolygon->GetEdgeCount();
      }
    }
  }
  return locRemoved;
}

void ZAVO_Triangle_Container::Optimize()
{
  for (int k = GetTriangleCount() - 1; k >= 0; --k)
  {
    if (k < GetTriangleCount())
      myTriangles[k]->MergeCollinearEdges();
  }
  for (int k = GetTriangleCount() - 1; k >= 0; --k)
  {
    if (k < GetTriangleCount())
      myTriangles[k]->RemoveIfDegenerate();
  }
  // Failed attempts of an earlier clean-up say nothing about this one, and
  // edge records made before it (perhaps on another thread's clock) are not
  // trusted. Joins and joined edges make no new points: the points now
  // bound those of every outline to come.
  bool locWithin = true;
  for (int k = GetTriangleCount() - 1; k >= 0; --k)
  {
    ZAVO_EdgeTriangle* locPolygon = myTriangles[k];
    for (int c = 0; c < 3; ++c)
      locPolygon->myMergeFailStamps[c] = 0;
    locPolygon->ForgetCleanUpState();
    for (int i = 0; i < locPolygon->GetEdgeCount(); ++i)
    {
      for (const KC_Vector2f& p : locPolygon->GetEdge(i)->myPoints)
        locWithin = locWithin && IsWithinCornerTestExtent(p);
    }
  }
  ourCornerTest = locWithin ? 1 : 0;
  OptimizeCounts locCounts{0, 0, 0, 0};
  bool locChanged = true;
  while (locChanged)
  {
    locChanged = false;
    for (int locJoined = MergePass(3); locJoined > 0; locJoined = MergePass(3))
    {
      locCounts.myTriple += locJoined;
      locChanged = true;
    }
    for (int locJoined = MergePass(2); locJoined > 0; locJoined = MergePass(2))
    {
      locCounts.myPair += locJoined;
      locChanged = true;
    }
    for (int locJoined = MergePass(1); locJoined > 0; locJoined = MergePass(1))
    {
      locCounts.mySingle += locJoined;
      locChanged = true;
    }
    locCounts.myEdgesRemoved += EdgePass();
  }
  ourCornerTest = -1;
  // The bent sets are kept for this clean-up only.
  for (int k = GetTriangleCount() - 1; k >= 0; --k)
    myTriangles[k]->ForgetBentSets();
  ZAVO_EdgeTriangle::ReleaseBentSetTables();
  myLastOptimizeCounts = locCounts;
  KC_DEBUG("Tri optimisations : %i", locCounts.myTriple);
  KC_DEBUG("Sec optimisations : %i", locCounts.myPair);
  KC_DEBUG("Single optimisations : %i", locCounts.mySingle);
  KC_DEBUG("Edges Removed : %i", locCounts.myEdgesRemoved);
}
