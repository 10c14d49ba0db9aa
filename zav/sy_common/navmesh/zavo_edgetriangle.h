// One convex polygon of a navigation mesh, bounded by an ordered closed chain
// of shared edges: the triangles of the triangulator and of splits, and the
// larger polygons that merging makes of them. The path search keeps its
// per-polygon state here when it walks the polygons themselves; the container
// finds polygons through its quadtree.
// Cutting through polygons is the business of the polygon subclass.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector2f.h"
#include "zavo_navpool.h"

#include <cstddef>
#include <cstdint>

class ZAVO_Edge;
class ZAVO_EdgeTriangle;
class ZAVO_QuadTreeNode;
class ZAVO_Triangle_Container;

// An outline buffer of ZAVO_EdgeTriangle::MAX_POINTS points, lent by a
// per-thread pool so that outline work neither allocates nor initialises a
// thousand points per call. Buffers nest: each object takes the next one.
class ZAVO_OutlineBuffer
{
public:
  ZAVO_OutlineBuffer();
  ~ZAVO_OutlineBuffer();
  ZAVO_OutlineBuffer(const ZAVO_OutlineBuffer&) = delete;
  ZAVO_OutlineBuffer& operator=(const ZAVO_OutlineBuffer&) = delete;
  KC_Vector2f* Get() const { return myPoints; }

private:
  KC_Vector2f* myPoints;
};

// One edge of a polygon as the clean-up's merge attempts read it: the edge,
// its end points and stored direction, and the polygon across it. Kept in
// the polygon, in edge order, so that an attempt that is refused reads no
// edge object.
struct ZAVO_EdgeRecord
{
  ZAVO_Edge* myEdge;
  KC_Vector2f myPoints[2];
  KC_Vector2f myDirection;
  ZAVO_EdgeTriangle* myAcross;
  // Where the outline walk (GetPoints' order) enters and leaves the edge;
  // set when the polygon's edges make a closed chain.
  KC_Vector2f myStart;
  KC_Vector2f myEnd;
};

class ZAVO_EdgeTriangle
{
public:
  // The most edges a polygon can have, and the most outline points the
  // outline work keeps (the file reader's limit lies below both).
  static constexpr int MAX_EDGES = 1024;
  static constexpr int MAX_POINTS = 1024;
  // Lists of the polygon's arrays kept for reuse when a polygon dies (per
  // kind), and the fewest slots an edge list has (a triangle and a few
  // splits).
  static constexpr int LIST_SHELF = 4096;
  static constexpr int EDGE_LIST_SLOTS = 8;

  enum
  {
    SEARCH_START = 1,
    SEARCH_REACHED = 2,
    SEARCH_CLOSED = 4,
  };

  ZAVO_EdgeTriangle(ZAVO_Edge** someEdges, int aNrOfEdges, ZAVO_Triangle_Container* aContainer, bool aRegisterFlag);
  // The triangle form: at most three edges.
  ZAVO_EdgeTriangle(ZAVO_Edge* someEdges[3], ZAVO_Triangle_Container* aContainer, bool aRegisterFlag);
  virtual ~ZAVO_EdgeTriangle();
  ZAVO_EdgeTriangle(const ZAVO_EdgeTriangle&) = delete;
  ZAVO_EdgeTriangle& operator=(const ZAVO_EdgeTriangle&) = delete;

  static void* operator new(size_t aSize);
  static void operator delete(void* aPolygon);
  static int GetLiveCount();

  virtual void ResetCutFlags() {}
  virtual bool Check() { return true; }
  virtual bool Validate();
  virtual void Triangulate();
  virtual bool RemoveEdge(ZAVO_Edge* anEdge);
  virtual void ReplaceEdge(ZAVO_Edge* anOld, ZAVO_Edge* aNew);
  virtual bool SplitAtEdge(ZAVO_Edge* anEdge, ZAVO_Edge* aNewEdge, const KC_Vector2f& aDirection);
  virtual bool InsertEdgeAfter(ZAVO_Edge* anEdge, ZAVO_Edge* aNewEdge);
  virtual bool Merge(ZAVO_EdgeTriangle** someNeighbours, int aNrOfPolygons, int anEdgeIndex);
  virtual bool ContainsTriangle(const KC_Vector2f somePoints[3]);
  virtual bool ContainsEndPointOf(const ZAVO_Edge* anEdge);
  virtual bool Covers(ZAVO_EdgeTriangle* aPolygon);
  virtual bool ContainsPoint(const KC_Vector2f& aPoint);
  virtual bool OverlapsTriangle(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC);
  virtual bool CrossesAnyEdge(const ZAVO_EdgeTriangle* aPolygon);
  virtual bool CrossesEdge(const ZAVO_Edge* anEdge);
  virtual const KC_Vector2f& GetCentre() const { return myCentre; }
  virtual void ComputeCentre();
  // Writes the outline points in edge order; returns their number.
  virtual int GetPoints(KC_Vector2f* someOutPoints) const;
  virtual void GetTriangleVertices(KC_Vector2f someOutPoints[3]) const;
  virtual void MergeCollinearEdges();
  virtual bool ValidatePolygonIntegrity();
  virtual bool RemoveIfDegenerate();

  // Orders the edges into a closed chain, recomputes radius and centre and
  // re-files the polygon in its container's quadtree.
  void SortEdges(int aReinsertFlag);
  // SortEdges for a polygon that may be as its last SortEdges left it with
  // its edges found in order: then the order, centre and radius would come
  // out the same, and only the quadtree filing is done again.
  void SortEdgesAgain();
  // SortEdges for edges known to be in order already (each touches the one
  // before it): the sort would keep them as they are.
  void SortEdgesInOrder();
  void ComputeRadius();
  // Leaves every edge; edges left without a polygon are destroyed.
  void Detach();
  void Deactivate();
  bool HasEdge(const ZAVO_Edge* anEdge) const { return myEdges.Find(const_cast<ZAVO_Edge*>(anEdge)) >= 0; }
  bool HasSameEdgesAs(const ZAVO_EdgeTriangle* aPolygon) const;
  void AddEdgesTo(KC_GrowingArray<ZAVO_Edge*>& someEdges) const;
  float GetRadius() const { return myRadius; }
  bool CrossesBox(const KC_Vector2f& aMin, const KC_Vector2f& aMax) const;
  bool IsFlat() const;
  // False when anEdge is not one of the polygon's (nothing is inserted and
  // nothing marked).
  bool InsertSplitEdge(ZAVO_Edge* anEdge, ZAVO_Edge* aSplitEdge);
  // Where InsertSplitEdge puts the split-off edge: its index in the longer
  // list; -1 when it puts nothing.
  int GetSplitEdgeSlot(const ZAVO_Edge* anEdge, const ZAVO_Edge* aSplitEdge) const;
  int GetEdgeCount() const { return myEdges.Count(); }
  ZAVO_Edge* GetEdge(int anIndex) const { return myEdges[anIndex]; }
  ZAVO_Triangle_Container* GetContainer() const { return myContainer; }
  void SetContainer(ZAVO_Triangle_Container* aContainer);
  bool IsActive() const { return myActiveFlag; }
  // Twice the signed area of the outline (positive counter-clockwise in x, z).
  double GetSignedArea2() const;

  // someCorners (edge indices, aCornerCount of them) name the corners most
  // likely to bend the wrong way; they are looked at first.
  static bool IsConvexEdgeList(const KC_GrowingArray<ZAVO_Edge*>& someEdges, const int* someCorners = nullptr,
                               int aCornerCount = 0);
  static bool IsConvexEdgeList(ZAVO_Edge* const* someEdges, int aNrOfEdges, const int* someCorners,
                               int aCornerCount);
  // The same test on edge records (the polygon across is not read).
  static bool IsConvexRecordList(const ZAVO_EdgeRecord* const* someRecords, int aNrOfEdges, const int* someCorners,
                                 int aCornerCount);
  // The same test on 3 to MAX_EDGES edge records known to make a closed
  // chain whose outline points (as GetPoints builds them) are someStarts.
  // It reads the whole chain at once: Merge asks it only about outlines
  // whose corners showed no bend both ways.
  static bool IsConvexKnownChain(const ZAVO_EdgeRecord* const* someRecords, const KC_Vector2f* someStarts,
                                 int aNrOfEdges);
  static bool IsDegenerateEdgeList(ZAVO_Edge* const* someEdges, int aNrOfEdges);
  static bool AreCollinear(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC);
  // The outline points of an edge chain as GetPoints builds them.
  static int GetChainPoints(ZAVO_Edge* const* someEdges, int aNrOfEdges, KC_Vector2f* someOutPoints);

  // Shelved when the polygon dies, for the next polygon's edges.
  ZAVO_ShelvedArray<ZAVO_Edge*, LIST_SHELF> myEdges;
  KC_Vector2f myCentre;
  float myRadius;
  ZAVO_Triangle_Container* myContainer;
  ZAVO_EdgeTriangle* mySearchParent;
  ZAVO_QuadTreeNode* myQuadTreeNode;
  float mySearchCost;
  uint8_t mySearchFlags;
  bool myCutMark;
  bool myChangedMark;
  bool myActiveFlag;

  // Book-keeping of the container: the slot in its polygon list (-1 when not
  // listed) and how often the polygon is listed among the touched and the
  // added polygons, and its last slot among the touched ones and its slot
  // among the added ones (a hint, checked before use).
  int myListSlot;
  int myTouchedRefs;
  int myAddedRefs;
  int myTouchedSlot;
  int myAddedSlot;
  // The centre and radius the polygon was filed in its quadtree node with.
  KC_Vector2f myFiledCentre;
  float myFiledRadius;

  // Change stamps for the clean-up: the stamp moves on whenever the
  // polygon's edges, their order or the edges' sides and end points change.
  // A merge attempt with 1, 2 or 3 neighbours that failed for every edge
  // keeps the clock it failed at; while the polygon keeps its edges
  // (myEdgesStamp) and each edge of the attempt the polygon across it had
  // then, the attempt would fail again (the merge sweep's MergeStillFails).
  void MarkChanged();
  // MarkChanged for a change that leaves the polygon's own edges, their
  // order and their end points (either way round) as they are: the polygon
  // on the other side of an edge changed, or an edge's ends swapped.
  void MarkChangedKeepingOutline();
  // MarkChangedKeepingOutline for an edge whose two end points swapped
  // places: the outline keeps its points, but not their order in the edge.
  void MarkEndsSwapped();
  // MarkChangedKeepingOutline for a change of the polygon across one of the
  // edges alone: the edge records then only need their polygons across read
  // again.
  void MarkSideChanged();
  static uint64_t GetChangeClock() { return ourChangeClock; }
  uint64_t myChangeStamp;
  // The change stamp at which the polygon's edges, their order or their end
  // points last changed (MarkChanged, MarkEndsSwapped): the polygon has had
  // its present edges since.
  uint64_t myEdgesStamp;
  // The same for what a join reads of the polygon itself: the clean-up
  // keeps it when edges on one line are joined, which leaves the outline's
  // lines as they were.
  uint64_t myJoinStamp;
  uint64_t myMergeFailStamps[3];
  // The clock at which removing degenerate pieces (without and with joining
  // collinear edges first) last left the polygon as it was; 0 when never.
  uint64_t myCleanStamps[2];
  // The change stamp at which the edge polygon's MergeCollinearEdges last
  // found no pair of copies to join (0: none). The pairs depend only on the
  // edges, their order and their end points, and each change of those
  // moves the stamp.
  uint64_t myCollinearCheckedStamp;
  // Whether the last search for copies found none and nothing of the
  // outline changed since: a search now would find none again.
  bool IsCollinearSearchCurrent() const
  {
    return myCollinearCheckedStamp != 0 && myCollinearCheckedStamp == myChangeStamp;
  }
  // MergeCollinearEdges, unless the last search is current (then the
  // search would return at once).
  void MergeCollinearEdgesIfChanged()
  {
    if (!IsCollinearSearchCurrent())
      MergeCollinearEdges();
  }
  // Runs RemoveIfDegenerate (after MergeCollinearEdges when asked) unless
  // the polygon is unchanged since such a run left it as it was; true when
  // the polygon was deleted.
  bool CleanUpIfChanged(bool aMergeFlag)
  {
    // Both steps read only the polygon's own edges and their end points, and
    // change nothing when they find nothing to do.
    if (IsCleanFor(aMergeFlag))
      return false;
    return CleanUp(aMergeFlag);
  }
  // The test CleanUpIfChanged starts with: true when it would return false
  // at once, changing nothing.
  bool IsCleanFor(bool aMergeFlag) const
  {
    uint64_t locClean = myCleanStamps[1];
    if (!aMergeFlag && myCleanStamps[0] > locClean)
      locClean = myCleanStamps[0];
    return locClean != 0 && myChangeStamp <= locClean;
  }

  // The records of the edges in edge order, made again when the polygon
  // changed since they were made (the change stamp covers the edges, their
  // order, their end points and their sides). Used by the clean-up, which
  // forgets them when it starts.
  const ZAVO_EdgeRecord* GetEdgeRecords()
  {
    // (A change stamp is never 0: forgotten records never match.)
    if (myRecordStamp == myChangeStamp && myRecords.Count() == myEdges.Count())
      return myRecords.GetBuffer();
    return MakeEdgeRecords();
  }
  void ForgetEdgeRecords()
  {
    myRecordStamp = 0;
    myRecordEdgesStamp = 0;
  }
  // Whether the records' walk points are set (valid after GetEdgeRecords).
  bool AreEdgeRecordsChained() const { return myRecordsChained; }

  // Sets of polygons whose joined outline the clean-up found not convex.
  // Once every join of an attempt succeeded, the joined outline is the
  // edges of the set's polygons that no other polygon of the set holds,
  // whichever polygon started and in whichever order the others came; the
  // convexity test reads it as a closed walk whose answer does not depend
  // on where the walk starts, but may on which way it goes (nearly straight
  // runs round differently), and the walk goes the way the starting
  // polygon's own walk turns. So a set stays bent for every attempt started
  // by a polygon whose walk turns the same way while each polygon of the
  // set keeps its outline (myJoinStamp). A set is kept by its polygon first
  // in address order, in a small table in which a newer set may take an
  // older one's place.
  struct BentSetKey
  {
    // The polygons' addresses in ascending order (UINTPTR_MAX after the
    // last), the way the starting polygon's walk turns (+1 or -1) and the
    // first entry of the key's slot in the first polygon's table.
    uintptr_t myPolygons[4];
    int myTurn;
    int mySlot;
    // The entry of the slot with the same polygons and turn, -1 when none.
    int myWay;
  };
  // Whether a merge attempt of this polygon (its records current) with the
  // neighbours someJoined (those Merge would join: no nulls, repeats or the
  // polygon itself, in their order) joins a set found bent. aKey is set for
  // NoteBent when the attempt can be kept (the polygon's records make a
  // closed chain around some area), else aKeyed is false.
  // Inline: its one caller, the merge sweep, knows how many neighbours
  // an attempt has when compiled.
  [[gnu::always_inline]] inline bool IsKnownBent(ZAVO_EdgeTriangle* const someJoined[3], BentSetKey& aKey,
                                                 bool& aKeyed);
  // Keeps the set of aKey as bent, with the outlines its polygons have.
  static void NoteBent(const BentSetKey& aKey);
  // Forgets the bent sets; their table is kept for another polygon until
  // ReleaseBentSetTables.
  void ForgetBentSets();
  // Frees the tables the bent sets of this thread's polygons left.
  static void ReleaseBentSetTables();
  // Forgets the records, the bent sets, the last sorting and the last
  // search for copies, which the clean-up does not trust from before it
  // started (another thread's clock may have stamped them).
  void ForgetCleanUpState()
  {
    ForgetEdgeRecords();
    ForgetBentSets();
    mySortedStamp = 0;
    myCollinearCheckedStamp = 0;
  }

protected:
  static thread_local uint64_t ourChangeClock;
  void Construct(ZAVO_Edge* const* someEdges, int aNrOfEdges, ZAVO_Triangle_Container* aContainer,
                 bool aRegisterFlag);
  // A triangle split along the line from the split point to its opposite corner.
  bool SplitTriangleAtEdge(ZAVO_Edge* anEdge, ZAVO_Edge* aNewEdge);

private:
  const ZAVO_EdgeRecord* MakeEdgeRecords();
  void StepKeepingOutline(bool aSideOnlyFlag);
  static bool IsDegenerateChain(ZAVO_Edge* const* someEdges, int aNrOfEdges);
  [[gnu::noinline]] void ChainEdges();
  [[gnu::noinline]] static bool IsDegenerateWithCopies(ZAVO_Edge* const* someEdges, int aNrOfEdges);
  ZAVO_ShelvedArray<ZAVO_EdgeRecord, LIST_SHELF> myRecords;
  uint64_t myRecordStamp;
  // The change stamp up to which the records hold the polygon's edges, their
  // end points and stored directions (the polygons across may have changed
  // since myRecordStamp); 0 when not known.
  uint64_t myRecordEdgesStamp;
  // The change stamp at which the records last found the edges or their end
  // points other than the records before held them.
  uint64_t myShapeStamp;
  bool myRecordsChained;
  // The change stamp of the last sort that found the edges in order (0 when
  // none), and their number then.
  uint64_t mySortedStamp;
  int mySortedCount;
  // Unchanged since such a sort: the edges are in order still, and centre
  // and radius would come out the same.
  bool IsSortCurrent() const
  {
    return mySortedStamp != 0 && mySortedStamp == myChangeStamp && mySortedCount == myEdges.Count();
  }
  // The bent sets this polygon keeps (BENT_SETS of them, allocated with the
  // first), and the way its walk turns as found for its shape stamp
  // myWalkTurnShape (0 when not found yet).
  // Sets are noted only with join stamps no newer than the clock: a
  // polygon made since at the place of one of them has a newer one.
  struct BentSet
  {
    uintptr_t myOthers[3];
    int myTurn;
    // In a slot's first entry: the entry the next new set of the slot
    // takes (the oldest).
    int myNext;
    // The polygons' join stamps when the set was found bent.
    uint64_t myShapes[4];
  };
  static constexpr int BENT_SLOT_BITS = 3;
  static constexpr int BENT_WAYS = 4;
  static constexpr int BENT_SETS = BENT_WAYS << BENT_SLOT_BITS;
  BentSet* myBentSets;
  uint64_t myWalkTurnShape;
  int myWalkTurn;
  // Finds myWalkTurn for the shape stamp.
  void FindWalkTurn();
  // CleanUpIfChanged's steps, for a polygon changed since they last ran.
  bool CleanUp(bool aMergeFlag);
  // Steps of RemoveIfDegenerate; true when the polygon was deleted.
  bool RemoveIfPairedEdges();
  bool RemoveIfZeroLengthEdge();
};

inline bool ZAVO_EdgeTriangle::IsKnownBent(ZAVO_EdgeTriangle* const someJoined[3], BentSetKey& aKey, bool& aKeyed)
{
  // The polygon's records are current: the attempt's neighbours came from
  // them.
  aKeyed = false;
  if (!myRecordsChained)
    return false;
  if (myWalkTurnShape != myShapeStamp)
    FindWalkTurn();
  if (myWalkTurn == 0)
    return false;
  aKeyed = true;
  // Address order, no polygon last.
  uintptr_t p[4] = {(uintptr_t)this, (uintptr_t)someJoined[0], (uintptr_t)someJoined[1], (uintptr_t)someJoined[2]};
  for (int j = 1; j < 4; ++j)
    p[j] = p[j] ? p[j] : UINTPTR_MAX;
  auto locOrder = [&p](int i, int j) {
    const uintptr_t a = p[i] < p[j] ? p[i] : p[j];
    p[j] = p[i] < p[j] ? p[j] : p[i];
    p[i] = a;
  };
  locOrder(0, 1);
  locOrder(2, 3);
  locOrder(0, 2);
  locOrder(1, 3);
  locOrder(1, 2);
  for (int j = 0; j < 4; ++j)
    aKey.myPolygons[j] = p[j];
  aKey.myTurn = myWalkTurn;
  const uint64_t locMix = ((uint64_t)p[1] + (uint64_t)p[2] + (uint64_t)p[3] + (uint64_t)(myWalkTurn + 1)) *
                          0x9E3779B97F4A7C15ULL;
  aKey.mySlot = (int)(locMix >> (64 - BENT_SLOT_BITS)) * BENT_WAYS;
  aKey.myWay = -1;
  const BentSet* locSets = reinterpret_cast<const ZAVO_EdgeTriangle*>(p[0])->myBentSets;
  if (!locSets)
    return false;
  const BentSet* f = locSets + aKey.mySlot;
  int w = 0;
  while (f[w].myOthers[0] != aKey.myPolygons[1] || f[w].myOthers[1] != aKey.myPolygons[2] ||
         f[w].myOthers[2] != aKey.myPolygons[3] || f[w].myTurn != aKey.myTurn)
  {
    if (++w == BENT_WAYS)
      return false;
  }
  aKey.myWay = w;
  const BentSet& e = f[w];
  // The set found bent: it still is while each polygon keeps its outline.
  for (int j = 0; j < 4 && p[j] != UINTPTR_MAX; ++j)
  {
    if (reinterpret_cast<const ZAVO_EdgeTriangle*>(p[j])->myJoinStamp != e.myShapes[j])
      return false;
  }
  return true;
}
