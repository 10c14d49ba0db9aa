// One navigation mesh: convex polygons sharing the edges of an edge
// container. It finds the polygon under a point through a loose quadtree,
// keeps the lists that cutting and merging work on, checks its consistency,
// cuts and merges areas, optimises itself, and reads and writes the mesh
// files (".p3f" walkable, ".p3b" blocking; one layout for both).
#pragma once

#include "kc_growingarray.h"
#include "kc_vector2f.h"
#include "zavo_navpool.h"

#include <cstdint>
#include <vector>

class ZAVO_Edge;
class ZAVO_Edge_Container;
class ZAVO_EdgeTriangle;
class ZAVO_Hull;

// One node of the polygon quadtree: a polygon sits in the deepest node whose
// box holds its whole bounding circle.
class ZAVO_QuadTreeNode
{
public:
  // The stored box is the requested one enlarged by 1% of its size.
  ZAVO_QuadTreeNode(const KC_Vector2f& aMin, const KC_Vector2f& aMax, int aLeafCapacity);
  ~ZAVO_QuadTreeNode();
  // Nodes come from a pool of their own (see zavo_navpool.h).
  static void* operator new(size_t aSize);
  static void operator delete(void* aNode);
  ZAVO_QuadTreeNode(const ZAVO_QuadTreeNode&) = delete;
  ZAVO_QuadTreeNode& operator=(const ZAVO_QuadTreeNode&) = delete;

  bool MakeChildren(bool aRootFlag);
  bool Insert(ZAVO_EdgeTriangle* aPolygon);
  void Remove(ZAVO_EdgeTriangle* aPolygon);
  ZAVO_EdgeTriangle* Find(const KC_Vector2f& aPoint) const;
  void CollectOverlapping(ZAVO_EdgeTriangle* aPolygon, KC_GrowingArray<ZAVO_EdgeTriangle*>& someOut) const;
  void CollectCovered(ZAVO_EdgeTriangle* aPolygon, KC_GrowingArray<ZAVO_EdgeTriangle*>& someOut) const;
  void CollectInCircle(float aRadius, const KC_Vector2f& aCentre, KC_GrowingArray<ZAVO_EdgeTriangle*>& someOut) const;
  bool Holds(const KC_Vector2f& aPoint) const
  {
    return aPoint.x >= myMin.x && aPoint.x <= myMax.x && aPoint.y >= myMin.y && aPoint.y <= myMax.y;
  }
  void ShrinkToFit();

  ZAVO_QuadTreeNode* myChildren[4];
  // The children's stored boxes (min x, min z, max x, max z), copied here so
  // that a descent reads one node a level.
  // The children make a two by two grid: children 0 and 2 share their x
  // range, 1 and 3 theirs, 0 and 1 their z range, 2 and 3 theirs.
  float myChildBoxes[4][4];
  bool myIsLeaf;
  // A dead node's list goes onto a shelf for the next node's first item.
  ZAVO_ShelvedArray<ZAVO_EdgeTriangle*, 4096> myItems;
  KC_Vector2f myMin;
  KC_Vector2f myMax;
  KC_Vector2f myCentre;
  // The largest absolute coordinate of the stored box.
  double myLargestCoordinate;
  int myLeafCapacity;

private:
  // Lists a polygon here and splits a leaf that holds too many.
  bool AddItem(ZAVO_EdgeTriangle* aPolygon);
};

// The graph the path search runs on: per polygon (by its place in the
// compacted polygon list) its centre, and the active neighbours across its
// edges in edge order, each with the distance between the two centres. The
// container builds it on demand and again after any change to its polygons,
// their edges or their activity.
struct ZAVO_SearchGraph
{
  struct Link
  {
    int myNode;
    double myDistance;
  };
  int GetNodeCount() const { return myPolygons.Count(); }
  KC_GrowingArray<ZAVO_EdgeTriangle*> myPolygons;
  KC_GrowingArray<KC_Vector2f> myCentres;
  // Node i's links are myLinks[myFirstLinks[i]] up to myLinks[myFirstLinks[i + 1]].
  KC_GrowingArray<int> myFirstLinks;
  KC_GrowingArray<Link> myLinks;
  // The edge each link crosses.
  KC_GrowingArray<ZAVO_Edge*> myLinkEdges;
  // Every polygon is on one side of each of its edges: then a polygon's
  // first link to a neighbour crosses its first edge that has the neighbour
  // on a side.
  bool myEdgesHaveTheirPolygons = false;
};

class ZAVO_Triangle_Container
{
public:
  typedef KC_GrowingArray<ZAVO_EdgeTriangle*> PolygonList;
  typedef KC_GrowingArray<ZAVO_Edge*> EdgeList;

  ZAVO_Triangle_Container(ZAVO_Edge_Container* anEdgeContainer, bool aPreallocateFlag, int aLeafCapacity);
  ~ZAVO_Triangle_Container();
  ZAVO_Triangle_Container(const ZAVO_Triangle_Container&) = delete;
  ZAVO_Triangle_Container& operator=(const ZAVO_Triangle_Container&) = delete;

  // Registration, called by the polygons themselves.
  void AddTriangle(ZAVO_EdgeTriangle* aPolygon);
  void RemoveTriangle(ZAVO_EdgeTriangle* aPolygon);
  // Files a polygon whose outline changed again from the root.
  void ReinsertInQuadTree(ZAVO_EdgeTriangle* aPolygon);
  // ReinsertInQuadTree for a polygon whose centre and radius have not
  // changed since it was filed in this container's quadtree: the walk down
  // from the root would end at the node that holds it, so it starts there.
  void ReinsertUnmovedInQuadTree(ZAVO_EdgeTriangle* aPolygon);

  // ---- Queries ----------------------------------------------------------------
  ZAVO_EdgeTriangle* GetTriangle(const KC_Vector2f& aPoint) const;
  ZAVO_EdgeTriangle* GetClosestTriangle(const KC_Vector2f& aPoint);
  void CollectOverlapping(ZAVO_EdgeTriangle* aPolygon, PolygonList& someOut) const;
  bool HasDuplicate(ZAVO_EdgeTriangle* aPolygon);
  static bool OverlapsAny(const PolygonList& someList, ZAVO_EdgeTriangle* aPolygon);
  static void FilterByHull(const PolygonList& someList, const ZAVO_Hull& aHull, PolygonList& someOut);
  static bool AnyPolygonHasEdge(const PolygonList& someList, const ZAVO_Edge* anEdge);

  // The search graph of the mesh as it is now; null when a polygon borders
  // one of another container (the search then walks the polygons).
  const ZAVO_SearchGraph* GetSearchGraph();
  // Called whenever a polygon, its edges or its activity change.
  void NoteChange() { ++myChangeCount; }

  // ---- Removal and activation -----------------------------------------------------
  void RemoveCovered(ZAVO_EdgeTriangle* aTriangle);
  void RemoveTrianglesInHull(const ZAVO_Hull& aHull);
  void DeactivateInCircle(float aRadius, float anX, float aZ);
  void ReactivateAll();

  // ---- Checks ---------------------------------------------------------------------
  bool Validate();
  bool Check();

  // ---- Cutting, merging, optimisation ------------------------------------------------
  void CutTriangle(ZAVO_EdgeTriangle* aTriangle, const ZAVO_Hull& aHull);
  void SplitEdges(EdgeList& someEdges, ZAVO_EdgeTriangle* aTriangle, const ZAVO_Hull& aHull);
  // Makes the area of aHull part of the mesh: someNewTriangles are the fan
  // over the hull, unregistered, and are used up (the list comes back empty).
  // False, with nothing changed, when the area overlaps 100 or more mesh
  // polygons; an area the mesh already covers changes nothing.
  bool Add(PolygonList& someNewTriangles, const ZAVO_Hull& aHull);
  // Joins new boundary edges to old ones they nearly match (within 0.1),
  // snapping their end points; pieces folded flat by the snapping go.
  void StitchBoundaryEdges(EdgeList& someOldEdges, EdgeList& someNewEdges);
  void Optimize();

  // ---- Files ------------------------------------------------------------------------
  // False, with the reason logged, when the file cannot be written whole.
  bool Write(const char* aPath);
  // Replaces the mesh by the file's; a file that cannot be opened or breaks
  // the format's limits is refused with a logged error and the mesh is kept.
  bool Read(const char* aPath);
  // The same on a file image in memory.
  bool ReadFromMemory(const unsigned char* someData, size_t aSize, const char* aName);

  // ---- Lists --------------------------------------------------------------------------
  int GetTriangleCount();
  ZAVO_EdgeTriangle* GetTriangleAt(int anIndex);
  // A deleted polygon leaves an empty slot (nullptr) among the touched ones
  // until ClearTouched, so that the others keep their slots.
  int GetTouchedCount() const { return myTouchedTriangles.Count(); }
  ZAVO_EdgeTriangle* GetTouched(int anIndex) const { return myTouchedTriangles[anIndex]; }
  void AddTouched(ZAVO_EdgeTriangle* aPolygon);
  void ClearTouched();
  // Called by a touched polygon whose change stamp moved, with its last
  // touched slot: its slots may need the clean-up again.
  void NoteTouchedChanged(int aLastSlot)
  {
    for (int i = aLastSlot; i >= 0; i = myTouchedPrevSlots[(size_t)i])
      MarkTouchedSlot(i);
  }
  // CleanUpIfChanged on every touched polygon, from the last; a polygon
  // deleted on the way leaves the list (the walk goes on as over a list that
  // closes up: each polygon deleted below the one being cleaned sends the
  // walk one listed polygon back up). Only slots marked as possibly not
  // clean are looked at; the others would return at once. A pass is left
  // out when the one before it (with the same flag) changed nothing and
  // neither the polygons nor the list changed since: every touched polygon
  // is clean then. (The clock is the thread's; a cut starts with
  // ClearTouched, so what a pass noted never outlives the cut.)
  void CleanUpTouched(bool aMergeFlag);
  // CleanUpTouched's first test: true when it would leave the pass out, for
  // the polygons' change clock as it is now (aClock).
  bool IsCleanPassLeftOut(bool aMergeFlag, uint64_t aClock) const
  {
    return myCleanPassFlag == (aMergeFlag ? 1 : 0) && myCleanPassClock == aClock &&
           myCleanPassVersion == myTouchedVersion;
  }
  // The added polygons in the order they were added; a deleted one leaves
  // the list (the list closes up before it is read).
  int GetAddedCount()
  {
    CloseUpAdded();
    return myAddedTriangles.Count();
  }
  ZAVO_EdgeTriangle* GetAdded(int anIndex)
  {
    CloseUpAdded();
    return myAddedTriangles[anIndex];
  }
  void ClearAdded();
  int GetDeactivatedCount() const { return myDeactivatedTriangles.Count(); }
  void AddDeactivated(ZAVO_EdgeTriangle* aPolygon);
  ZAVO_Edge_Container* GetEdgeContainer() const { return myEdgeContainer; }
  const ZAVO_QuadTreeNode* GetQuadTree() const { return myQuadTree; }
  bool IsLoading() const { return myIsLoading; }
  bool IsDestroying() const { return myIsDestroying; }
  // For an owner that deletes the edge container right after this container
  // and whose edges no other polygon uses: the dying polygons then leave
  // their edges as they are (nothing reads an edge's sides again).
  void SetEdgesDieWithPolygons() { myEdgesDieWithPolygons = true; }
  bool LeavesEdgesAtDeath() const { return myIsDestroying && myEdgesDieWithPolygons; }
  // Every polygon, then the whole mesh; used by the tests and debug checks.
  void DeleteAllTriangles();

  // The counts the last Optimize logged.
  struct OptimizeCounts
  {
    int myTriple;
    int myPair;
    int mySingle;
    int myEdgesRemoved;
  };
  const OptimizeCounts& GetLastOptimizeCounts() const { return myLastOptimizeCounts; }

private:
  void Compact();
  // Files a polygon in the quadtree; one reaching past the quadtree's region
  // makes the region grow first, so that maps of any size are covered.
  void FileInQuadTree(ZAVO_EdgeTriangle* aPolygon);
  bool GrowRegion(const ZAVO_EdgeTriangle* aPolygon);
  static void RemoveAllFrom(PolygonList& aList, ZAVO_EdgeTriangle* aPolygon, int aListedCount);
  // The touched slots: marking a slot as possibly not clean (for both
  // flags), emptying a deleted polygon's slots, and the highest marked slot
  // below anEnd for a flag (-1: none).
  void MarkTouchedSlot(int aSlot)
  {
    const uint64_t locBit = (uint64_t)1 << (aSlot & 63);
    myTouchedMarks[0][(size_t)(aSlot >> 6)] |= locBit;
    myTouchedMarks[1][(size_t)(aSlot >> 6)] |= locBit;
  }
  void EmptyTouchedSlots(ZAVO_EdgeTriangle* aPolygon);
  // A deleted added polygon empties its slot; the list closes up when read.
  void CloseUpAdded()
  {
    if (myAddedFirstHole >= 0)
      CloseUpAddedFrom();
  }
  void CloseUpAddedFrom();
  int HighestMarkedBelow(int aFlag, int anEnd) const;
  int MergePass(int aNeighbourCount);
  // Steps of MergePass.
  bool MergeAtSlot(ZAVO_EdgeTriangle* aPolygon, int aSlot, int aNeighbourCount);
  int SlotWithListedBefore(int aSlot, int aBefore, int aTarget) const;
  int EdgePass();
  // Steps of Add.
  bool CoversAll(const PolygonList& someNewTriangles, PolygonList& someIntersected) const;
  void CutOutArea(const PolygonList& someNewTriangles, const ZAVO_Hull& aHull);
  void CollectOutlineVertices(const ZAVO_Hull& aHull, KC_GrowingArray<KC_Vector2f>& someVertices) const;
  void AddOutlinePolygon(const KC_Vector2f* somePoints, int aCount);

  // The long lists of a container that reserves (5000 slots and more) go,
  // when it dies, onto a shelf of their own for the thread's next reserving
  // container; a short list goes back to the heap (see the destructor).
  static constexpr int RESERVED_LIST_SHELF = 16;
  typedef ZAVO_ShelvedArray<ZAVO_EdgeTriangle*, RESERVED_LIST_SHELF> ReservedPolygonList;
  ReservedPolygonList myTriangles;
  int myHoleCount;
  ReservedPolygonList myTouchedTriangles;
  // One bit per touched slot and flag of CleanUpTouched: set whenever the
  // polygon there may not be clean for that flag (a superset).
  std::vector<uint64_t> myTouchedMarks[2];
  // Per touched slot: the same polygon's slot before it (-1: none).
  std::vector<int> myTouchedPrevSlots;
  // While CleanUpTouched cleans a polygon: its slot, and how many listed
  // polygons below it were deleted meanwhile (-1: no pass running).
  int myPassSlot;
  int myPassDeletedBelow;
  // Moves on whenever the touched list changes.
  uint64_t myTouchedVersion;
  // The polygons' change clock and the list's version after the last pass of
  // CleanUpTouched that changed neither, and the flag it ran with (-1: none).
  uint64_t myCleanPassClock;
  uint64_t myCleanPassVersion;
  int myCleanPassFlag;
  ReservedPolygonList myAddedTriangles;
  // The lowest emptied slot among the added polygons (-1: none).
  int myAddedFirstHole;
  ReservedPolygonList myDeactivatedTriangles;
  ZAVO_Edge_Container* myEdgeContainer;
  ZAVO_QuadTreeNode* myQuadTree;
  // The region the quadtree was asked to cover (its box before enlarging):
  // (-1000, -1000) to (3000, 3000) until a polygon reaches past it.
  float myRegionLow;
  float myRegionHigh;
  bool myIsDestroying;
  bool myEdgesDieWithPolygons;
  bool myIsLoading;
  // While a merge sweep tries the polygon in this slot: how many polygons
  // listed before it were deleted.
  int myTrackedSlot;
  int myDeletedBefore;
  // Scratch of CutTriangle: the polygons overlapping the cut triangle and the
  // edges of the region being cut.
  PolygonList myCutCollected;
  EdgeList myCutEdges;
  // Changes so far, and the count the search graph was built at.
  uint64_t myChangeCount;
  uint64_t mySearchGraphCount;
  // The change count at which Validate last found every polygon sound
  // (0: never).
  uint64_t myValidatedCount;
  bool mySearchGraphUsable;
  ZAVO_SearchGraph mySearchGraph;
  OptimizeCounts myLastOptimizeCounts;
};
