// The owner of all edges of one navigation mesh. It finds an edge by its end
// points so that neighbouring polygons share one edge, deletes edges no
// polygon uses, numbers the edges for the mesh files and keeps a quadtree of
// the edges for the segment-crossing queries of the running game.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector2f.h"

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

  ZAVO_EdgeQuadTreeNode* myChildren[4];
  bool myIsLeaf;
  KC_GrowingArray<ZAVO_Edge*> myEdges;
  KC_Vector2f myMin;
  KC_Vector2f myMax;
  KC_Vector2f myCentre;
  float myRadius;
  int myLeafCapacity;

private:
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
  const ZAVO_EdgeQuadTreeNode* GetQuadTree() const { return myQuadTree; }

private:
  void Compact();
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
  mutable KC_GrowingArray<ZAVO_Edge*> myNewEdges;
  mutable KC_GrowingArray<uint32_t> myNewSerials;
  mutable int myNewHoleCount;
  // Edges that lost their last polygon, in that order, possibly more than
  // once; removals leave holes, squeezed out before the list is read.
  mutable KC_GrowingArray<ZAVO_Edge*> myOrphanEdges;
  mutable int myOrphanHoleCount;
  // Holes (null slots) left by removals are squeezed out before the list is
  // read by index, so its order is always creation order.
  KC_GrowingArray<ZAVO_Edge*> myEdges;
  // Beside each listed edge (same place as in myEdges): the orphan-list
  // place of its last copy, -1 when it was never an orphan.
  mutable KC_GrowingArray<int> myOrphanSlots;
  int myHoleCount;
  uint32_t myNextSerial;
  ZAVO_EdgeQuadTreeNode* myQuadTree;
  // Edges the quadtree refused (end points outside its box).
  KC_GrowingArray<ZAVO_Edge*> myUnindexedEdges;
  bool myDestroying;
};
