// The owner of all edges of one navigation mesh. It finds an edge by its end
// points so that neighbouring polygons share one edge, deletes edges no
// polygon uses, numbers the edges for the mesh files and keeps a quadtree of
// the edges for the segment-crossing queries of the running game.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector2f.h"
#include "zavo_navpool.h"

#include <cstdint>

class ZAVO_Edge;

// One node of the edge quadtree; an edge sits in the deepest node whose box
// holds both of its end points.
class ZAVO_EdgeQuadTreeNode
{
public:
  ZAVO_EdgeQuadTreeNode(const KC_Vector2f& aMin, const KC_Vector2f& aMax, int aLeafCapacity, bool aRootFlag);
  ~ZAVO_EdgeQuadTreeNode();
  ZAVO_EdgeQuadTreeNode(const ZAVO_EdgeQuadTreeNode&) = delete;
  ZAVO_EdgeQuadTreeNode& operator=(const ZAVO_EdgeQuadTreeNode&) = delete;

  bool Insert(ZAVO_Edge* anEdge);
  void Remove(ZAVO_Edge* anEdge);
  bool IntersectsAnyEdge(const KC_Vector2f& anA, const KC_Vector2f& aB) const;
  // Every edge with an end point in the box (bounds inclusive).
  void CollectInBox(const KC_Vector2f& aMin, const KC_Vector2f& aMax, KC_GrowingArray<ZAVO_Edge*>& someOut) const;
  bool Holds(const KC_Vector2f& aPoint) const
  {
    return aPoint.x >= myMin.x && aPoint.x <= myMax.x && aPoint.y >= myMin.y && aPoint.y <= myMax.y;
  }
  void ShrinkToFit();
  int GetEdgeCount() const { return myEdges.Count(); }
  // Whether this node and every node above it hold the point: the lookups
  // reach the node's edges only then.
  bool HoldsFromRoot(const KC_Vector2f& aPoint) const;

  ZAVO_EdgeQuadTreeNode* myChildren[4];
  bool myIsLeaf;
  // Node lists are shelved when the tree goes, for the next tree's nodes.
  static constexpr int NODE_LIST_SHELF = 2048;
  ZAVO_ShelvedArray<ZAVO_Edge*, NODE_LIST_SHELF> myEdges;
  KC_Vector2f myMin;
  KC_Vector2f myMax;
  KC_Vector2f myCentre;
  float myRadius;
  int myLeafCapacity;

private:
  // The children's boxes as a two by two grid, copied here so that a descent
  // reads one node a level: children 0 and 2 share the x range
  // myGridX[0..1], 1 and 3 the range myGridX[2..3]; 0 and 1 share the z
  // range myGridZ[0..1], 2 and 3 the range myGridZ[2..3] (MakeChildren
  // makes them so).
  float myGridX[4];
  float myGridZ[4];
  // Null at the root.
  ZAVO_EdgeQuadTreeNode* myParent;
  // Lists the edge here and splits a full leaf.
  void Store(ZAVO_Edge* anEdge);
  bool MakeChildren();
  bool SegmentCrossesBox(const KC_Vector2f& anA, const KC_Vector2f& aB) const;
};

class ZAVO_Edge_Container
{
public:
  ZAVO_Edge_Container(bool aReserveFlag, int aLeafCapacity);
  ~ZAVO_Edge_Container();
  ZAVO_Edge_Container(const ZAVO_Edge_Container&) = delete;
  ZAVO_Edge_Container& operator=(const ZAVO_Edge_Container&) = delete;

  // The first edge (in list order) between a and b, in either direction.
  ZAVO_Edge* FindEdge(const KC_Vector2f& anA, const KC_Vector2f& aB) const;
  // FindEdge, or a new edge when there is none or the one found already
  // borders two polygons.
  ZAVO_Edge* GetOrCreateEdge(const KC_Vector2f& anA, const KC_Vector2f& aB);
  void AddEdge(ZAVO_Edge* anEdge);
  void RemoveEdge(ZAVO_Edge* anEdge);
  // Destroys every edge that no polygon uses; returns how many.
  int RemoveUnusedEdges();
  int IndexOf(const ZAVO_Edge* anEdge);
  bool IntersectsAnyEdge(const KC_Vector2f& anA, const KC_Vector2f& aB) const;
  // Every edge with an end point in the box.
  void CollectEdgesInBox(const KC_Vector2f& aMin, const KC_Vector2f& aMax, KC_GrowingArray<ZAVO_Edge*>& someOut) const;
  // Files an edge whose end points moved again in the quadtree.
  void Reindex(ZAVO_Edge* anEdge);
  // Destroys every edge and empties all lists (the mesh reader starts so).
  void DestroyAllEdges();
  void ReserveForLoading(int anEdgeCount);

  // The edge list in creation order.
  int GetEdgeCount();
  ZAVO_Edge* GetEdge(int anIndex);

  int GetNewEdgeCount() const
  {
    CompactNewEdges();
    return myNewEdges.Count();
  }
  ZAVO_Edge* GetNewEdge(int anIndex) const
  {
    CompactNewEdges();
    return myNewEdges[anIndex];
  }
  void ClearNewEdges();
  void AddOrphan(ZAVO_Edge* anEdge);
  int GetOrphanCount() const
  {
    CompactOrphans();
    return myOrphanEdges.Count();
  }
  ZAVO_Edge* GetOrphan(int anIndex) const
  {
    CompactOrphans();
    return myOrphanEdges[anIndex];
  }
  void ClearOrphans();
  // Destroys the orphans that still have no polygon and empties the list.
  void DestroyOrphans();
  bool IsDestroying() const { return myDestroying; }
  const ZAVO_EdgeQuadTreeNode* GetQuadTree() const
  {
    FileDeferred();
    return myQuadTree;
  }
  // Edges added from now on are filed in the quadtree only when it is first
  // asked (FindEdge, IntersectsAnyEdge, CollectEdgesInBox, GetQuadTree): a
  // mesh that is built, written and dropped without a lookup never files
  // them. The first question files them all, in list order, and ends the
  // deferral.
  void DeferFiling() { myDeferFiling = true; }

  // The node slot of an edge whose filing is deferred.
  static constexpr int DEFERRED_SLOT = -2;

private:
  void Compact();
  void FileDeferred() const
  {
    if (myDeferFiling)
      FileDeferredEdges();
  }
  void FileDeferredEdges() const;
  void CompactNewEdges() const
  {
    if (myNewHoleCount != 0)
      SqueezeNewEdges();
  }
  void SqueezeNewEdges() const;
  void RemoveFromNewEdges(ZAVO_Edge* anEdge);
  void CompactOrphans() const
  {
    if (myOrphanHoleCount != 0)
      SqueezeOrphans();
  }
  void SqueezeOrphans() const;
  // Takes an edge out of the orphan list; anOrphanSlot is where its
  // list slot says its last copy stands (-1: not known).
  void RemoveFromOrphans(ZAVO_Edge* anEdge, int anOrphanSlot);

  // Edges made since the last ClearNewEdges, in creation order. A removed
  // edge leaves a hole (a null slot) that is squeezed out before the list is
  // read. The serials stand beside them, ascending, to find an edge's slot.
  // The lists of a container that reserves go, when it dies, onto shelves
  // of their own for the thread's next reserving container (one shelf for
  // the long lists, one for the short ones); lists shorter than the
  // reserved ones go back to the heap (see the destructor).
  static constexpr int LONG_LIST_SHELF = 15;
  static constexpr int SHORT_LIST_SHELF = 14;
  mutable ZAVO_ShelvedArray<ZAVO_Edge*, SHORT_LIST_SHELF> myNewEdges;
  mutable ZAVO_ShelvedArray<uint32_t, SHORT_LIST_SHELF> myNewSerials;
  mutable int myNewHoleCount;
  // Edges that lost their last polygon, in that order, possibly more than
  // once; removals leave holes, squeezed out before the list is read.
  mutable ZAVO_ShelvedArray<ZAVO_Edge*, SHORT_LIST_SHELF> myOrphanEdges;
  mutable int myOrphanHoleCount;
  // Holes (null slots) left by removals are squeezed out before the list is
  // read by index, so its order is always creation order.
  ZAVO_ShelvedArray<ZAVO_Edge*, LONG_LIST_SHELF> myEdges;
  // Beside each listed edge (same place as in myEdges): the orphan-list
  // place of its last copy, -1 when it was never an orphan.
  mutable ZAVO_ShelvedArray<int, LONG_LIST_SHELF> myOrphanSlots;
  int myHoleCount;
  uint32_t myNextSerial;
  ZAVO_EdgeQuadTreeNode* myQuadTree;
  // Edges the quadtree refused (end points outside its box).
  mutable KC_GrowingArray<ZAVO_Edge*> myUnindexedEdges;
  bool myDestroying;
  mutable bool myDeferFiling;
};
