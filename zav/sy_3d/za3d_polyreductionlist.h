// The terrain LOD tool's progressive-mesh reducer: edge collapses chosen by
// cost (curvature, edge length against a scale, ground-plane flips, maximal
// curvature at borders) give a vertex order and a collapse map, from which
// the caller derives reduced index lists of any vertex budget. It makes no
// meshes itself and runs only offline, in the editor.
#pragma once

#include "kc_assert.h"

#include <cstddef>
#include <new>

// A small growable list of plain values (vertex and triangle pointers, ints):
// capacity doubles from 16; every lookup is a linear scan.
template <class T>
class ZA3D_PolyReductionList
{
public:
  ZA3D_PolyReductionList() : myNum(0), myMax(0), myElements(nullptr), myOwnedFlag(true) {}
  ~ZA3D_PolyReductionList()
  {
    if (myOwnedFlag)
      delete[] myElements;
  }
  ZA3D_PolyReductionList(const ZA3D_PolyReductionList&) = delete;
  ZA3D_PolyReductionList& operator=(const ZA3D_PolyReductionList&) = delete;

  int Count() const { return myNum; }
  int Capacity() const { return myMax; }
  T& operator[](int anIndex) { return myElements[anIndex]; }
  const T& operator[](int anIndex) const { return myElements[anIndex]; }
  const T* GetBuffer() const { return myElements; }

  // An empty list without room of its own takes aCapacity items of
  // someRoom, which stays its owner's: the list never frees it, and moves
  // to room of its own when it grows beyond it.
  void UseRoom(T* someRoom, int aCapacity)
  {
    KC_ASSERT_TEXT(!myElements && !myNum, "room of its own");
    if (myElements || myNum)
      return;
    myElements = someRoom;
    myMax = aCapacity;
    myOwnedFlag = false;
  }

  // Exactly aCount items of room; the first min(aCount, count) items stay.
  // A failed allocation asserts and leaves the list as it was.
  void Reserve(int aCount)
  {
    if (aCount < 0)
      aCount = 0;
    T* locNew = aCount ? new (std::nothrow) T[aCount]() : nullptr;
    if (aCount && !locNew)
    {
      KC_ASSERT_TEXT(false, "0");
      return;
    }
    const int locKept = myNum < aCount ? myNum : aCount;
    for (int i = 0; i < locKept; ++i)
      locNew[i] = myElements[i];
    if (myOwnedFlag)
      delete[] myElements;
    myElements = locNew;
    myOwnedFlag = true;
    myMax = aCount;
    myNum = locKept;
  }

  // Exactly aCount items, all in use (0 frees the array).
  void SetSize(int aCount)
  {
    Reserve(aCount);
    if (myMax == (aCount < 0 ? 0 : aCount))
      myNum = myMax;
  }

  // Keeps the room.
  void Clear() { myNum = 0; }

  // False only when the list could not grow (after its assertion).
  bool Add(const T& anItem)
  {
    if (myNum == myMax)
    {
      Reserve(myMax ? myMax * 2 : 16);
      if (myNum == myMax)
        return false;
    }
    myElements[myNum++] = anItem;
    return true;
  }

  bool AddUnique(const T& anItem) { return Contains(anItem) ? true : Add(anItem); }

  int IndexOf(const T& anItem) const
  {
    for (int i = 0; i < myNum; ++i)
      if (myElements[i] == anItem)
        return i;
    return -1;
  }

  bool Contains(const T& anItem) const { return IndexOf(anItem) >= 0; }

  void DelIndex(int anIndex)
  {
    KC_ASSERT_TEXT(anIndex >= 0 && anIndex < myNum, "i<num");
    if (anIndex < 0 || anIndex >= myNum)
      return;
    for (int i = anIndex + 1; i < myNum; ++i)
      myElements[i - 1] = myElements[i];
    --myNum;
  }

  // Deletes the first occurrence; there must be one and only one. The items
  // before it differ from it already; those after are checked as they move
  // down, in one pass.
  void Remove(const T& anItem)
  {
    const int i = IndexOf(anItem);
    if (i < 0)
    {
      DelIndex(myNum);
      return;
    }
    for (int j = i + 1; j < myNum; ++j)
    {
      myElements[j - 1] = myElements[j];
      KC_ASSERT_TEXT(myElements[j - 1] != anItem, "element[i] != t");
    }
    --myNum;
  }

private:
  int myNum;
  int myMax;
  T* myElements;
  bool myOwnedFlag;
};

class ZA3D_PolyReducer
{
public:
  class Triangle;

  class Vertex
  {
  public:
    float myPosition[3];
    int myId;
    ZA3D_PolyReductionList<Vertex*> myNeighbors;
    ZA3D_PolyReductionList<Triangle*> myFaces;
    float myCost;
    Vertex* myCollapseTarget;
    float myLongestEdge; // of the edges examined by the last cost update
    int mySlot;          // position in the reducer's vertex list
    int myOrder;         // list position when the collapse order began
    // IsBorder as of the last cost update (-1: not known); every change of
    // the vertex's lists during the collapses is followed by a cost update.
    int myBorderState;
    // The lists changed since the last cost update, which is owed: myCost
    // is then only a bound the cost cannot be below, and the queues order
    // the vertex by it (see MarkCostOwed).
    bool myCostOwedFlag;
    // Scratch of the cost update of a neighbouring vertex: this vertex's
    // place in that vertex's neighbour list, valid while myMark is the
    // reducer's current mark.
    unsigned myMark;
    int myNeighborSlot;

    bool HasFaceWith(const Vertex* aVertex) const;
    // Drops aVertex from the neighbours when no face still joins the two.
    void RemoveIfNonNeighbor(Vertex* aVertex);
  };

  class Triangle
  {
  public:
    Vertex* myVertices[3];
    float myNormal[3];
    int myId;
    int mySlot; // position in the reducer's triangle list

    bool HasVertex(const Vertex* aVertex) const;
    // The unit normal of the corners; kept when the corners are collinear.
    void ComputeNormal();
  };

  ZA3D_PolyReducer();
  ~ZA3D_PolyReducer();
  ZA3D_PolyReducer(const ZA3D_PolyReducer&) = delete;
  ZA3D_PolyReducer& operator=(const ZA3D_PolyReducer&) = delete;

  // World units at which an edge's length costs as much as half a unit of
  // curvature; vertices whose longest examined edge reaches it are passed
  // over while a cheaper interior collapse exists.
  void SetEdgeLengthScale(float aScale) { myEdgeLengthScale = aScale; }
  float GetEdgeLengthScale() const { return myEdgeLengthScale; }

  // Vertices are added with ids 0, 1, 2 ... in order. False when out of memory.
  bool AddVertex(float anX, float aY, float aZ, int anId);
  // Corners are list positions of vertices whose id is their position; the
  // normal is stored as given. False (logged) when the triangle is refused.
  bool AddTriangle(int anI0, int anI1, int anI2, float aNX, float aNY, float aNZ, int anId);

  int GetNumVertices() const { return myVertices.Count(); }
  int GetNumTriangles() const { return myTriangles.Count(); }

  // Both lists get one entry per vertex: aPermutation[id] is the vertex's new
  // number (the first removed gets n - 1, the last survivor 0), and
  // aCollapseMap[k] the new number of the vertex that new number k collapses
  // into. Consumes the mesh: both inner lists are empty afterwards. Vertex
  // ids that are not 0 to n - 1 once each leave both lists empty (logged).
  // Each step removes the vertex MinimumCostEdge would pick, found in cost
  // queues; the list order of what is left is then no longer kept.
  void ComputeCollapseOrder(ZA3D_PolyReductionList<int>& aCollapseMap, ZA3D_PolyReductionList<int>& aPermutation);

  // What renumbered vertex a becomes when only aKeptCount vertices remain.
  static int MapVertex(int a, int aKeptCount, const ZA3D_PolyReductionList<int>& aCollapseMap);

  // The cost steps, public so that they can be checked on small meshes.
  bool IsBorder(const Vertex* aVertex) const;
  static bool KeepsOrientation(const Triangle* aTriangle, const Vertex* anOld, const Vertex* aNew);
  float ComputeEdgeCollapseCost(Vertex* aFrom, Vertex* aTo) const;
  void ComputeEdgeCostAtVertex(Vertex* aVertex) const;
  Vertex* MinimumCostEdge() const;
  Vertex* GetVertex(int anIndex) { return myVertices[anIndex]; }

private:
  // Vertex orders by (queued cost, order): the first in list order wins a
  // tie. Each order's place in the heap is kept (-1 when it is not in it),
  // so that a changed cost moves its one entry.
  struct HeapEntry
  {
    float myCost;
    int myOrder;
  };
  struct OrderHeap
  {
    ZA3D_PolyReductionList<HeapEntry> myEntries;
    ZA3D_PolyReductionList<int> mySlots;
  };

  float EdgeCollapseCost(Vertex* aFrom, Vertex* aTo, int& aBorderState) const;
  bool VertexCostGathered(Vertex* aVertex, const Vertex* aLastTarget) const;
  bool IsBorderNow(const Vertex* aVertex) const;
  static float SideCurvature(const Vertex* aFrom, const Vertex* aTo, int aNumSides);
  void UpdateCost(Vertex* aVertex);
  // The bound and longest edge of an owed cost; false (nothing changed)
  // for a vertex without neighbours.
  bool OweCost(Vertex* aVertex) const;
  void MarkCostOwed(Vertex* aVertex);
  void PayCost(Vertex* aVertex);
  void PayAllCosts();
  bool StartQueues();
  void StopQueues();
  void HeapSiftUp(OrderHeap& aHeap, int aSlot);
  void HeapSiftDown(OrderHeap& aHeap, int aSlot);
  void HeapInsert(OrderHeap& aHeap, int anOrder, float aCost);
  void HeapRemove(OrderHeap& aHeap, int anOrder);
  void HeapMove(OrderHeap& aHeap, int anOrder, float aCost);
  void Requeue(int anOrder, bool aShortFlag, float aKey);
  Vertex* Top(const OrderHeap& aHeap) const;
  void RefreshLongEdgedQueue();
  Vertex* FirstInOrder();
  Vertex* NextToCollapse();
  Vertex* MinimumCostEdgeInOrder();
  void RemoveVertexFromList(Vertex* aVertex);
  // With aGoing, the pairs with that vertex stay in the neighbour lists for
  // DeleteVertex to take out (see Collapse).
  void DeleteTriangle(Triangle* aTriangle, const Vertex* aGoing = nullptr);
  void DeleteVertex(Vertex* aVertex);
  // True when aNew took anOld's corner. With anOldGoingFlag the face stays in
  // anOld's face list for the caller to take out (see Collapse).
  static bool ReplaceVertex(Triangle* aTriangle, Vertex* anOld, Vertex* aNew, bool anOldGoingFlag = false);
  void Collapse(Vertex* aFrom, Vertex* aTo);

  ZA3D_PolyReductionList<Vertex*> myVertices;
  ZA3D_PolyReductionList<Triangle*> myTriangles;
  // The vertices' and triangles' storage, in blocks of BLOCK_ITEMS that are
  // freed with the reducer; aFree counts the items left in the last block.
  enum
  {
    BLOCK_ITEMS = 1024,
  };
  void* TakeItem(ZA3D_PolyReductionList<char*>& someBlocks, int& aFree, std::size_t anItemSize);
  ZA3D_PolyReductionList<char*> myVertexBlocks;
  ZA3D_PolyReductionList<char*> myTriangleBlocks;
  int myVertexBlockFree;
  int myTriangleBlockFree;
  // Every vertex's first room for its neighbours and faces, LIST_ROOM
  // items each, in blocks of their own.
  enum
  {
    LIST_ROOM = 12,
  };
  ZA3D_PolyReductionList<char*> myListBlocks;
  int myListBlockFree;
  ZA3D_PolyReductionList<Vertex*> myTouched; // scratch of Collapse
  float myEdgeLengthScale;
  mutable unsigned myMark; // of the cost update under way
  // While the collapse order is computed: the vertices by their order (null
  // once collapsed), the first one left, the queued costs of the vertices
  // with a longest edge at or over the scale and of the others (between
  // them every vertex), and whether a cost could not be ordered (then the
  // lists are scanned as they stood).
  ZA3D_PolyReductionList<Vertex*> myByOrder;
  int myFirstInOrder;
  OrderHeap myLongEdgedQueue;
  OrderHeap myShortEdgedQueue;
  // The long-edged queue is read only when a border vertex is next: the
  // orders whose costs or longest edges changed since it was last read
  // (once each, with a flag per order) are moved, taken in or taken out
  // when it is.
  ZA3D_PolyReductionList<int> myLongEdgedStale;
  ZA3D_PolyReductionList<int> myLongEdgedStaleFlags;
  bool myQueuedFlag;
  bool myUnorderedFlag;
};
