#include "meshlodgenerator.h"

#include "kc_assert.h"
#include "kc_debug.h"

#include <cmath>
#include <cstring>
#include <new>
#include <xmmintrin.h>

// The collapse works on single floats in a fixed order of operations, so
// that an outside model of it computes the same costs bit for bit.
//
// Why the heap picks the vertex the scan picks: the scan walks the vertex
// list, which is built in vertex order and only ever loses entries (the
// others keeping their order), so list order is vertex-number order. It
// keeps the first vertex of least cost, that is the least (cost, number)
// pair; costs are never NaN (positions are checked), so that order is total
// and its least element is unique. The heap holds exactly the remaining
// vertices ordered by the same pair, and every stored cost that changes is
// sifted at once, so its root is that same vertex at every step.

namespace
{
  // A short list of vertex or face numbers: the first eight in place, more
  // on the heap (doubling). Removal keeps the order of the others. Items are
  // read unchecked; every index the collapse uses is below the count.
  class ShortList
  {
  public:
    ShortList() : myCount(0), myCapacity(IN_PLACE), myItems(myInPlace) {}
    ShortList(const ShortList& anOther) : ShortList() { CopyFrom(anOther); }
    ShortList& operator=(const ShortList& anOther)
    {
      if (this != &anOther)
      {
        myCount = 0;
        CopyFrom(anOther);
      }
      return *this;
    }
    ~ShortList()
    {
      if (myItems != myInPlace)
        delete[] myItems;
    }

    int Count() const { return myCount; }
    const int* Items() const { return myItems; }
    int operator[](int anIndex) const { return myItems[anIndex]; }

    void Add(int anItem)
    {
      if (myCount == myCapacity && !GrowTo(2 * myCapacity))
        return;
      myItems[myCount++] = anItem;
    }
    int Find(int anItem) const
    {
      for (int i = 0; i < myCount; ++i)
        if (myItems[i] == anItem)
          return i;
      return -1;
    }
    // Every item is compared (no early way out, whose place cannot be
    // foreseen).
    bool Contains(int anItem) const
    {
      bool locFound = false;
      for (int i = 0; i < myCount; ++i)
        locFound |= myItems[i] == anItem;
      return locFound;
    }
    void AddUnique(int anItem)
    {
      if (!Contains(anItem))
        Add(anItem);
    }
    void RemoveAtIndex(int anIndex)
    {
      for (int i = anIndex; i + 1 < myCount; ++i)
        myItems[i] = myItems[i + 1];
      --myCount;
    }
    void Remove(int anItem)
    {
      const int locIndex = Find(anItem);
      if (locIndex >= 0)
        RemoveAtIndex(locIndex);
    }
    void RemoveAll() { myCount = 0; }

  private:
    enum
    {
      IN_PLACE = 8,
    };
    bool GrowTo(int aCapacity)
    {
      int* locItems = new (std::nothrow) int[aCapacity];
      if (!locItems)
      {
        KC_ERROR("Could not allocate %d items for a mesh reduction list", aCapacity);
        return false;
      }
      for (int i = 0; i < myCount; ++i)
        locItems[i] = myItems[i];
      if (myItems != myInPlace)
        delete[] myItems;
      myItems = locItems;
      myCapacity = aCapacity;
      return true;
    }
    void CopyFrom(const ShortList& anOther)
    {
      if (anOther.myCount > myCapacity && !GrowTo(anOther.myCapacity))
        return;
      for (int i = 0; i < anOther.myCount; ++i)
        myItems[i] = anOther.myItems[i];
      myCount = anOther.myCount;
    }

    int myCount;
    int myCapacity;
    int* myItems;
    int myInPlace[IN_PLACE];
  };

  // A vertex's lists. Positions, costs and targets live in arrays of their
  // own: the costs and the heap read them far more often than the lists.
  struct WorkVertex
  {
    ShortList myNeighbours;
    ShortList myFaces;
    bool myRemoved;
  };

  struct WorkTriangle
  {
    int myVerts[3];
    float myNormal[3];

    bool HasVertex(int aVertex) const
    {
      return myVerts[0] == aVertex || myVerts[1] == aVertex || myVerts[2] == aVertex;
    }
  };

  // (p1 - p0) x (p2 - p0).
  void locCross(const float* aP0, const float* aP1, const float* aP2, float* anOut)
  {
    const float locA[3] = {aP1[0] - aP0[0], aP1[1] - aP0[1], aP1[2] - aP0[2]};
    const float locB[3] = {aP2[0] - aP0[0], aP2[1] - aP0[1], aP2[2] - aP0[2]};
    anOut[0] = locA[1] * locB[2] - locA[2] * locB[1];
    anOut[1] = locA[2] * locB[0] - locA[0] * locB[2];
    anOut[2] = locA[0] * locB[1] - locA[1] * locB[0];
  }

  float locDot(const float* anA, const float* aB)
  {
    return anA[0] * aB[0] + anA[1] * aB[1] + anA[2] * aB[2];
  }

  // Room for at least aCount items in one of the cost's working lists. They
  // only grow: each pass writes every item it reads, so what an earlier
  // pass left behind is never read.
  template <class T>
  void locRoom(KC_GrowingArray<T>& aList, int aCount)
  {
    if (aList.Count() < aCount)
      aList.SetCount(aCount);
  }

  // A vertex's place in the neighbour list of the vertex whose cost is
  // being computed, valid while myMark is the current mark.
  struct NeighbourSlot
  {
    uint32_t myMark;
    int mySlot;
  };

  class CollapseState
  {
  public:
    enum
    {
      MAX_TABLE_FACES = 64,
    };
    CollapseState(const float* somePositions, int aNumVerts, const uint16_t* someIndices, int aNumTriangles);
    void Run(MeshLodCollapse::SelectMode aMode, int aKeep, KC_GrowingArray<uint32_t>& aPermutation,
             KC_GrowingArray<uint32_t>& aMap);

  private:
    void ComputeCost(int aU);
    bool GatherFaces(int aU);
    bool GatherFacesByMasks(int aU, bool& aCrowded);
    // Lays out the normals of u's faces in myFaceNormals by component, runs
    // of myFaceStride padded with zeros.
    void LayOutFaceNormals(const int* aFaces, int aNumFaces);
    void LayOutSidesFromMasks(int aNumNeighbours);
    // Sets face aFace's bit in the mask of aVertex's slot when that is a
    // neighbour of the vertex being gathered, else in the spare slot
    // aSpare (never read; one per corner of a face, so that the gathered
    // vertex's bits do not wait on each other). The slot is chosen by
    // arithmetic: which corner of a face is the gathered vertex cannot be
    // foreseen.
    void AddSideBit(int aVertex, uint64_t aFaceBit, int aSpare)
    {
      const NeighbourSlot locEntry = myNeighbourSlots.GetBuffer()[aVertex];
      const int locIsSide = int(aVertex != myGathered) & int(locEntry.myMark == myMark);
      const int locSlot = aSpare + ((locEntry.mySlot - aSpare) & -locIsSide);
      myFaceMasks.GetBuffer()[locSlot] |= aFaceBit;
    }
    // Counts face aFace as a side of aVertex when that is a neighbour of the
    // vertex being gathered (marked, and not that vertex itself) and keeps
    // the first two of each; true when a neighbour has more. Anything else
    // is counted in the spare slot aNumNeighbours and kept in the spare
    // side after the neighbours' two each.
    bool AddSide(int aVertex, int aFace, int aNumNeighbours)
    {
      const NeighbourSlot locEntry = myNeighbourSlots.GetBuffer()[aVertex];
      const bool locIsSide = (aVertex != myGathered) & (locEntry.myMark == myMark);
      const int locSlot = locIsSide ? locEntry.mySlot : aNumNeighbours;
      const int locHas = mySideCount.GetBuffer()[locSlot]++;
      const bool locKept = locIsSide & (locHas < 2);
      mySides.GetBuffer()[locKept ? 2 * locSlot + locHas : 2 * aNumNeighbours] = aFace;
      return locIsSide & (locHas >= 2);
    }
    void LayOutSides(int aU);
    void MarkNeighbours(const WorkVertex& aU)
    {
      if (++myMark == 0)
        RestartMarks();
      NeighbourSlot* locSlots = myNeighbourSlots.GetBuffer();
      const uint32_t locMark = myMark;
      const int* locNeighbours = aU.myNeighbours.Items();
      for (int n = 0; n < aU.myNeighbours.Count(); ++n)
      {
        locSlots[locNeighbours[n]].mySlot = n;
        locSlots[locNeighbours[n]].myMark = locMark;
      }
    }
    void RestartMarks();
    void FillFaceValues(int aNumFaces);
    float EdgeCurvatureOfTwoSides(int aFirstSide, int aSecondSide) const;
    float EdgeCurvature(int aNumFaces, int aFirstSide, int aNumSides, float aDistance, float aCostSoFar,
                        bool aTableFlag) const;
    void DeleteTriangle(int aFaceIndex, int aGoing);
    void ReplaceVertex(int aFaceIndex, int anOld, int aNew);
    void RemovePairWithoutFace(int aVertex, int aNeighbour);
    void RemoveVertex(int aU);
    // Collapses aU onto its target (or removes it without one) and computes
    // the costs of its neighbours again.
    void Collapse(int aU);
    void Place(int aVertex, int aPlace, KC_GrowingArray<uint32_t>& aPermutation, KC_GrowingArray<int32_t>& aMap);

    // The cost heap: vertex numbers ordered by (cost, number), each entry
    // one 64-bit key, so that a sift reads no other array and compares
    // once: the cost's bits above the vertex number, made to sort as an
    // unsigned integer the way the cost sorts (a negative cost's bits
    // flipped, a positive one's sign bit set, -0 taken as the +0 it
    // equals). Costs are never NaN.
    struct HeapEntry
    {
      uint64_t myKey;
      int Vertex() const { return int(uint32_t(myKey)); }
    };
    static HeapEntry MakeEntry(float aCost, int aVertex)
    {
      uint32_t locBits;
      memcpy(&locBits, &aCost, sizeof(locBits));
      locBits = aCost == 0.0f ? 0u : locBits;
      const uint32_t locSorted = (locBits & 0x80000000u) != 0 ? ~locBits : (locBits | 0x80000000u);
      return HeapEntry{(uint64_t(locSorted) << 32) | uint32_t(aVertex)};
    }
    static bool HeapLess(const HeapEntry& anA, const HeapEntry& aB) { return anA.myKey < aB.myKey; }
    void HeapPlace(int aSlot, const HeapEntry& anEntry)
    {
      myHeap[aSlot] = anEntry;
      myHeapSlot[anEntry.Vertex()] = aSlot;
    }
    // The least of the (up to four) children from slot aFirst, chosen
    // without branches.
    int LeastChild(int aFirst, int aCount) const
    {
      const HeapEntry* locHeap = myHeap.GetBuffer();
      const int locLast = aFirst + 3 < aCount ? aFirst + 3 : aCount - 1;
      const int locB = aFirst + 1 < locLast ? aFirst + 1 : locLast;
      const int locC = aFirst + 2 < locLast ? aFirst + 2 : locLast;
      const int locAB = aFirst + (locB - aFirst) * int(HeapLess(locHeap[locB], locHeap[aFirst]));
      const int locCD = locC + (locLast - locC) * int(HeapLess(locHeap[locLast], locHeap[locC]));
      return locAB + (locCD - locAB) * int(HeapLess(locHeap[locCD], locHeap[locAB]));
    }
    void SiftUp(int aSlot);
    void SiftDown(int aSlot);
    void HeapBuild();
    int HeapPop();
    void HeapUpdate(int aVertex);

    KC_GrowingArray<WorkVertex> myVertices;
    KC_GrowingArray<float> myPositions;
    KC_GrowingArray<float> myCosts;
    KC_GrowingArray<int> myTargets;
    KC_GrowingArray<WorkTriangle> myTriangles;
    WorkVertex* myVertexData;
    WorkTriangle* myTriangleData;
    KC_GrowingArray<HeapEntry> myHeap;
    KC_GrowingArray<int> myHeapSlot;
    // The neighbours of the vertex being collapsed, whose costs are
    // computed again; in heap mode each is sifted as soon as its cost is.
    KC_GrowingArray<int> myTouched;
    bool myUseHeap;
    // ComputeCost's working lists: the normals of u's faces in face-list
    // order (all x, then all y, then all z, each run myFaceStride long, a
    // multiple of four padded with zeros), per neighbour n its
    // mySideCount[n] sides (places in u's face list) from
    // mySides[mySideFirst[n]], and the face-to-face values, row f from
    // myFaceValues[f * myFaceStride] (the padding columns hold -infinity).
    // A vertex's place in u's neighbour list is found through
    // myNeighbourSlots.
    KC_GrowingArray<float> myFaceNormals;
    KC_GrowingArray<int> mySideFirst;
    KC_GrowingArray<int> mySideCount;
    KC_GrowingArray<int> mySides;
    KC_GrowingArray<int> mySideFill;
    KC_GrowingArray<float> myFaceValues;
    // Per neighbour the faces it is a side of, bit f for face f, when u has
    // at most MAX_TABLE_FACES faces.
    KC_GrowingArray<uint64_t> myFaceMasks;
    int myFaceStride;
    KC_GrowingArray<NeighbourSlot> myNeighbourSlots;
    uint32_t myMark;
    int myGathered;
  };

  CollapseState::CollapseState(const float* somePositions, int aNumVerts, const uint16_t* someIndices,
                               int aNumTriangles)
    : myVertices(0, 16, true), myPositions(0, 16, false), myCosts(0, 16, false), myTargets(0, 16, false),
      myTriangles(0, 16, false), myVertexData(nullptr), myTriangleData(nullptr), myHeap(0, 16, false),
      myHeapSlot(0, 16, false), myTouched(0, 16, false),
      myUseHeap(false), myFaceNormals(0, 16, false), mySideFirst(0, 16, false), mySideCount(0, 16, false),
      mySides(0, 16, false), mySideFill(0, 16, false), myFaceValues(0, 16, false), myFaceMasks(0, 16, false),
      myFaceStride(0),
      myNeighbourSlots(0, 16, false), myMark(0), myGathered(-1)
  {
    myVertices.Reserve(aNumVerts);
    myPositions.SetCount(3 * aNumVerts);
    myCosts.SetCount(aNumVerts);
    myTargets.SetCount(aNumVerts);
    myNeighbourSlots.SetCount(aNumVerts);
    for (int i = 0; i < aNumVerts; ++i)
    {
      WorkVertex locVertex;
      locVertex.myRemoved = false;
      myVertices.Add(locVertex);
      for (int c = 0; c < 3; ++c)
        myPositions[3 * i + c] = somePositions[3 * i + c];
      myCosts[i] = 0.0f;
      myTargets[i] = -1;
      myNeighbourSlots[i].myMark = 0;
      myNeighbourSlots[i].mySlot = 0;
    }
    myTriangles.Reserve(aNumTriangles);
    for (int t = 0; t < aNumTriangles; ++t)
    {
      const int locV[3] = {someIndices[3 * t], someIndices[3 * t + 1], someIndices[3 * t + 2]};
      KC_ASSERT(locV[0] < aNumVerts && locV[1] < aNumVerts && locV[2] < aNumVerts && "indices below the vertex count");
      if (locV[0] == locV[1] || locV[1] == locV[2] || locV[0] == locV[2])
        continue;
      WorkTriangle locTriangle;
      float locCross3[3];
      locCross(&myPositions[3 * locV[0]], &myPositions[3 * locV[1]], &myPositions[3 * locV[2]], locCross3);
      const float locLength = std::sqrt(locDot(locCross3, locCross3) + 1e-30f);
      for (int c = 0; c < 3; ++c)
      {
        locTriangle.myVerts[c] = locV[c];
        locTriangle.myNormal[c] = locCross3[c] / locLength;
      }
      const int locIndex = myTriangles.Count();
      myTriangles.Add(locTriangle);
      for (int i = 0; i < 3; ++i)
      {
        WorkVertex& locVertex = myVertices[locV[i]];
        locVertex.myFaces.Add(locIndex);
        for (int j = 0; j < 3; ++j)
          if (i != j)
            locVertex.myNeighbours.AddUnique(locV[j]);
      }
    }
    // Neither list changes its length from here on.
    myVertexData = myVertices.GetBuffer();
    myTriangleData = myTriangles.GetBuffer();
  }

  // The cost of moving aU onto each neighbour, the least (the first of
  // equal costs) kept. Per neighbour v the sides are u's faces that hold v,
  // in face-list order; the curvature of the edge is the largest over u's
  // faces f of the least (1 - f.normal . s.normal) / 2 over the sides s, or
  // 1 on a border (a neighbour in one face only) or for an edge of one face.
  // The face-to-face values are computed once per vertex; the dot product
  // is symmetric to the bit, so a value reads the same from either face.
  void CollapseState::ComputeCost(int aU)
  {
    const WorkVertex& locU = myVertexData[aU];
    myTargets[aU] = -1;
    const int locNumNeighbours = locU.myNeighbours.Count();
    if (locNumNeighbours == 0)
    {
      myCosts[aU] = -0.01f;
      return;
    }
    float locBest = 1000000.0f;
    int locTarget = -1;
    const int locNumFaces = locU.myFaces.Count();
    // Vertices of many faces (fans) compute the values per edge instead of
    // holding faces x faces of them.
    const bool locTable = locNumFaces <= MAX_TABLE_FACES;
    const float* locPositions = myPositions.GetBuffer();
    const float* locP = locPositions + 3 * aU;
    const int* locNeighbours = locU.myNeighbours.Items();
    if (locTable)
    {
      // The sides straight from the masks; only a neighbour of more than
      // two reads them laid out.
      bool locCrowded = false;
      const bool locOnBorder = GatherFacesByMasks(aU, locCrowded);
      if (!locOnBorder)
        FillFaceValues(locNumFaces);
      if (locCrowded)
        LayOutSidesFromMasks(locNumNeighbours);
      const uint64_t* locMasks = myFaceMasks.GetBuffer();
      for (int n = 0; n < locNumNeighbours; ++n)
      {
        const int locV = locNeighbours[n];
        const uint64_t locMask = locMasks[n];
        const uint64_t locRest = locMask & (locMask - 1);
        const uint64_t locMore = locRest & (locRest - 1);
        const float* locQ = locPositions + 3 * locV;
        const float locD[3] = {locQ[0] - locP[0], locQ[1] - locP[1], locQ[2] - locP[2]};
        const float locDistance = std::sqrt(locDot(locD, locD));
        float locCurvature = 1.0f;
        if (!locOnBorder && locRest != 0)
          locCurvature = locMore == 0 ? EdgeCurvatureOfTwoSides(__builtin_ctzll(locMask), __builtin_ctzll(locRest))
                                      : EdgeCurvature(locNumFaces, mySideFirst[n], mySideCount[n], locDistance,
                                                      locBest, true);
        const float locCost = locMask != 0 ? locCurvature * locDistance : 1.0f;
        const bool locBetter = locCost < locBest;
        locBest = locBetter ? locCost : locBest;
        locTarget = locBetter ? locV : locTarget;
      }
      myCosts[aU] = locBest;
      myTargets[aU] = locTarget;
      return;
    }
    const bool locOnBorder = GatherFaces(aU);
    const int* locFirst = mySideFirst.GetBuffer();
    const int* locCount = mySideCount.GetBuffer();
    for (int n = 0; n < locNumNeighbours; ++n)
    {
      const int locV = locNeighbours[n];
      const int locFirstSide = locFirst[n], locNumSides = locCount[n];
      const float* locQ = locPositions + 3 * locV;
      const float locD[3] = {locQ[0] - locP[0], locQ[1] - locP[1], locQ[2] - locP[2]};
      const float locDistance = std::sqrt(locDot(locD, locD));
      float locCurvature = 1.0f;
      if (!locOnBorder && locNumSides > 1)
        locCurvature = EdgeCurvature(locNumFaces, locFirstSide, locNumSides, locDistance, locBest, false);
      // An edge of no face costs 1 whatever its length.
      const float locCost = locNumSides > 0 ? locCurvature * locDistance : 1.0f;
      const bool locBetter = locCost < locBest;
      locBest = locBetter ? locCost : locBest;
      locTarget = locBetter ? locV : locTarget;
    }
    myCosts[aU] = locBest;
    myTargets[aU] = locTarget;
  }

  void CollapseState::LayOutFaceNormals(const int* aFaces, int aNumFaces)
  {
    const int locStride = (aNumFaces + 3) & ~3;
    myFaceStride = locStride;
    locRoom(myFaceNormals, 3 * locStride);
    float* locX = myFaceNormals.GetBuffer();
    float* locY = locX + locStride;
    float* locZ = locY + locStride;
    const WorkTriangle* locTriangles = myTriangleData;
    for (int f = 0; f < aNumFaces; ++f)
    {
      const float* locNormal = locTriangles[aFaces[f]].myNormal;
      locX[f] = locNormal[0];
      locY[f] = locNormal[1];
      locZ[f] = locNormal[2];
    }
    for (int f = aNumFaces; f < locStride; ++f)
    {
      locX[f] = 0.0f;
      locY[f] = 0.0f;
      locZ[f] = 0.0f;
    }
  }

  // One pass over aU's faces: their normals in face-list order, and the
  // sides of each neighbour n of aU as places in u's face list in that
  // order (mySides[mySideFirst[n] ..] mySideCount[n] of them); true when a
  // neighbour is in one face only (u is on a border). Each neighbour has
  // two places of its own first; when one has more, the sides are laid out
  // again end to end. A corner that is u or no neighbour of u is counted in
  // a spare slot after the neighbours' and its face kept in a spare side,
  // so that no corner takes a branch of its own.
  bool CollapseState::GatherFaces(int aU)
  {
    const WorkVertex& locU = myVertexData[aU];
    const int locNumNeighbours = locU.myNeighbours.Count();
    const int locNumFaces = locU.myFaces.Count();
    const int* locFaces = locU.myFaces.Items();
    MarkNeighbours(locU);
    myGathered = aU;
    locRoom(mySideFirst, locNumNeighbours);
    locRoom(mySideCount, locNumNeighbours + 1);
    int* locFirst = mySideFirst.GetBuffer();
    int* locCount = mySideCount.GetBuffer();
    for (int n = 0; n < locNumNeighbours; ++n)
    {
      locFirst[n] = 2 * n;
      locCount[n] = 0;
    }
    locCount[locNumNeighbours] = 0;
    LayOutFaceNormals(locFaces, locNumFaces);
    locRoom(mySides, 2 * locNumNeighbours + 1);
    bool locCrowded = false;
    const WorkTriangle* locTriangles = myTriangleData;
    for (int f = 0; f < locNumFaces; ++f)
    {
      const WorkTriangle& locTriangle = locTriangles[locFaces[f]];
      // Every face of u holds u once: its other two corners are the ones
      // after it. The two go to different slots, so their order does not
      // matter.
      const int* locVerts = locTriangle.myVerts;
      const int locAt = locVerts[1] == aU ? 1 : (locVerts[2] == aU ? 2 : 0);
      if (locVerts[locAt] != aU)
      {
        for (int c = 0; c < 3; ++c)
          locCrowded |= AddSide(locVerts[c], f, locNumNeighbours);
        continue;
      }
      const int locNext = locAt == 2 ? 0 : locAt + 1;
      const int locAfter = locNext == 2 ? 0 : locNext + 1;
      locCrowded |= AddSide(locVerts[locNext], f, locNumNeighbours);
      locCrowded |= AddSide(locVerts[locAfter], f, locNumNeighbours);
    }
    bool locOnBorder = false;
    for (int n = 0; n < locNumNeighbours; ++n)
      locOnBorder |= locCount[n] == 1;
    if (locCrowded)
      LayOutSides(aU);
    return locOnBorder;
  }

  // GatherFaces for a vertex of at most MAX_TABLE_FACES faces: the same
  // normals, and per neighbour a mask of its sides (each corner sets its
  // face's bit in its slot's mask), read lowest bit first, which is face
  // order. True on a border; aCrowded when a neighbour has more than two
  // sides (LayOutSidesFromMasks then lays them out).
  bool CollapseState::GatherFacesByMasks(int aU, bool& aCrowded)
  {
    const WorkVertex& locU = myVertexData[aU];
    const int locNumNeighbours = locU.myNeighbours.Count();
    const int locNumFaces = locU.myFaces.Count();
    const int* locFaces = locU.myFaces.Items();
    MarkNeighbours(locU);
    myGathered = aU;
    locRoom(myFaceMasks, locNumNeighbours + 3);
    uint64_t* locMasks = myFaceMasks.GetBuffer();
    for (int n = 0; n < locNumNeighbours; ++n)
      locMasks[n] = 0;
    LayOutFaceNormals(locFaces, locNumFaces);
    const WorkTriangle* locTriangles = myTriangleData;
    for (int f = 0; f < locNumFaces; ++f)
    {
      const WorkTriangle& locTriangle = locTriangles[locFaces[f]];
      const uint64_t locBit = uint64_t(1) << f;
      for (int c = 0; c < 3; ++c)
        AddSideBit(locTriangle.myVerts[c], locBit, locNumNeighbours + c);
    }
    // A neighbour of one side puts u on a border; one of more than two
    // sides needs the sides laid out (aCrowded).
    bool locOnBorder = false, locCrowded = false;
    for (int n = 0; n < locNumNeighbours; ++n)
    {
      const uint64_t locMask = locMasks[n];
      const uint64_t locRest = locMask & (locMask - 1);
      locOnBorder |= (locMask != 0) & (locRest == 0);
      locCrowded |= (locRest & (locRest - 1)) != 0;
    }
    aCrowded = locCrowded;
    return locOnBorder;
  }

  // The sides of every neighbour end to end, in face order, from the masks
  // (a neighbour in more than two of u's faces).
  void CollapseState::LayOutSidesFromMasks(int aNumNeighbours)
  {
    const uint64_t* locMasks = myFaceMasks.GetBuffer();
    locRoom(mySideFirst, aNumNeighbours);
    locRoom(mySideCount, aNumNeighbours);
    int* locFirst = mySideFirst.GetBuffer();
    int* locCount = mySideCount.GetBuffer();
    int locTotal = 0;
    for (int n = 0; n < aNumNeighbours; ++n)
    {
      locFirst[n] = locTotal;
      int locSidesOf = 0;
      for (uint64_t locMask = locMasks[n]; locMask != 0; locMask &= locMask - 1)
        ++locSidesOf;
      locCount[n] = locSidesOf;
      locTotal += locSidesOf;
    }
    locRoom(mySides, locTotal);
    int* locSides = mySides.GetBuffer();
    for (int n = 0; n < aNumNeighbours; ++n)
    {
      int locAt = locFirst[n];
      for (uint64_t locMask = locMasks[n]; locMask != 0; locMask &= locMask - 1)
        locSides[locAt++] = __builtin_ctzll(locMask);
    }
  }

  // The sides of every neighbour end to end, in face order (a neighbour in
  // more than two of aU's faces); the counts are those GatherFaces found.
  void CollapseState::LayOutSides(int aU)
  {
    const WorkVertex& locU = myVertexData[aU];
    const int locNumNeighbours = locU.myNeighbours.Count();
    const int locNumFaces = locU.myFaces.Count();
    const NeighbourSlot* locSlots = myNeighbourSlots.GetBuffer();
    int* locFirst = mySideFirst.GetBuffer();
    const int* locCount = mySideCount.GetBuffer();
    int locTotal = 0;
    for (int n = 0; n < locNumNeighbours; ++n)
    {
      locFirst[n] = locTotal;
      locTotal += locCount[n];
    }
    locRoom(mySides, locTotal);
    int* locSides = mySides.GetBuffer();
    locRoom(mySideFill, locNumNeighbours);
    int* locFill = mySideFill.GetBuffer();
    for (int n = 0; n < locNumNeighbours; ++n)
      locFill[n] = locFirst[n];
    for (int f = 0; f < locNumFaces; ++f)
    {
      const WorkTriangle& locTriangle = myTriangleData[locU.myFaces[f]];
      for (int c = 0; c < 3; ++c)
      {
        const int locV = locTriangle.myVerts[c];
        if (locV != aU && locSlots[locV].myMark == myMark)
          locSides[locFill[locSlots[locV].mySlot]++] = f;
      }
    }
  }

  // The mark wrapped round: every old mark is cleared, so that none can
  // pass for a new one.
  void CollapseState::RestartMarks()
  {
    NeighbourSlot* locSlots = myNeighbourSlots.GetBuffer();
    for (int i = 0; i < myNeighbourSlots.Count(); ++i)
      locSlots[i].myMark = 0;
    myMark = 1;
  }

  // (1 - f.normal . g.normal) / 2 for every pair of aU's faces, four at a
  // time, each lane with the scalar steps: (x*x' + y*y') + z*z', then the
  // difference from 1 halved. Both orders of a pair come out to the bit
  // the same (products commute). The padding columns hold -infinity, which
  // no least value or largest value over the faces takes.
  void CollapseState::FillFaceValues(int aNumFaces)
  {
    const int locStride = myFaceStride;
    locRoom(myFaceValues, aNumFaces * locStride);
    float* locValues = myFaceValues.GetBuffer();
    const float* locX = myFaceNormals.GetBuffer();
    const float* locY = locX + locStride;
    const float* locZ = locY + locStride;
    const __m128 locOne = _mm_set1_ps(1.0f);
    const __m128 locHalf = _mm_set1_ps(0.5f);
    for (int f = 0; f < aNumFaces; ++f)
    {
      const __m128 locFX = _mm_set1_ps(locX[f]);
      const __m128 locFY = _mm_set1_ps(locY[f]);
      const __m128 locFZ = _mm_set1_ps(locZ[f]);
      float* locRow = locValues + f * locStride;
      for (int g = 0; g < locStride; g += 4)
      {
        const __m128 locDotXY =
          _mm_add_ps(_mm_mul_ps(locFX, _mm_loadu_ps(locX + g)), _mm_mul_ps(locFY, _mm_loadu_ps(locY + g)));
        const __m128 locDot4 = _mm_add_ps(locDotXY, _mm_mul_ps(locFZ, _mm_loadu_ps(locZ + g)));
        _mm_storeu_ps(locRow + g, _mm_mul_ps(_mm_sub_ps(locOne, locDot4), locHalf));
      }
      for (int g = aNumFaces; g < locStride; ++g)
        locRow[g] = -INFINITY;
    }
  }

  // The curvature of an edge between two faces, from the table: over u's
  // faces f the largest of min(1, value(f, first side), value(f, second
  // side)), four faces at a time (min and max of the lanes choose as the
  // scalar comparisons do; the values are never NaN, so the order in which
  // the lanes' largest values meet does not matter). Every face is read:
  // this costs less than leaving early at an unforeseeable face.
  float CollapseState::EdgeCurvatureOfTwoSides(int aFirstSide, int aSecondSide) const
  {
    const int locStride = myFaceStride;
    const float* locFirst = myFaceValues.GetBuffer() + aFirstSide * locStride;
    const float* locSecond = myFaceValues.GetBuffer() + aSecondSide * locStride;
    const __m128 locOne = _mm_set1_ps(1.0f);
    __m128 locLargest = _mm_set1_ps(-INFINITY);
    for (int g = 0; g < locStride; g += 4)
    {
      const __m128 locLeast = _mm_min_ps(_mm_loadu_ps(locSecond + g), _mm_min_ps(_mm_loadu_ps(locFirst + g), locOne));
      locLargest = _mm_max_ps(locLeast, locLargest);
    }
    locLargest = _mm_max_ps(locLargest, _mm_shuffle_ps(locLargest, locLargest, _MM_SHUFFLE(1, 0, 3, 2)));
    locLargest = _mm_max_ps(locLargest, _mm_shuffle_ps(locLargest, locLargest, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtss_f32(locLargest);
  }

  // The curvature of the edge to a neighbour with these sides: the largest
  // over aU's faces of the least face-to-side value; left early once
  // curvature x distance can no longer be below the cost so far.
  float CollapseState::EdgeCurvature(int aNumFaces, int aFirstSide, int aNumSides, float aDistance,
                                     float aCostSoFar, bool aTableFlag) const
  {
    const int locStride = myFaceStride;
    const float* locX = myFaceNormals.GetBuffer();
    const float* locY = locX + locStride;
    const float* locZ = locY + locStride;
    const float* locValues = aTableFlag ? myFaceValues.GetBuffer() : nullptr;
    const int* locSides = mySides.GetBuffer() + aFirstSide;
    float locCurvature = 1.0f;
    for (int f = 0; f < aNumFaces; ++f)
    {
      float locLeast = 1.0f;
      for (int s = 0; s < aNumSides; ++s)
      {
        const int locSide = locSides[s];
        const float locValue =
          aTableFlag ? locValues[f * locStride + locSide]
                     : (1.0f - (locX[f] * locX[locSide] + locY[f] * locY[locSide] + locZ[f] * locZ[locSide])) * 0.5f;
        if (locValue < locLeast)
          locLeast = locValue;
      }
      if (f == 0 || locLeast > locCurvature)
        locCurvature = locLeast;
      // The product only grows with the curvature (rounding keeps order),
      // so an edge that can no longer cost less is left.
      if (locCurvature * aDistance >= aCostSoFar)
        break;
    }
    return locCurvature;
  }

  // Both directions of a pair leave the lists when no face joins its two
  // vertices any more. The lists hold both directions of every pair and a
  // face is in the list of each of its corners, so what one direction
  // finds, the other would find too.
  void CollapseState::RemovePairWithoutFace(int aVertex, int aNeighbour)
  {
    WorkVertex& locVertex = myVertexData[aVertex];
    // Mostly a face across the edge still joins them.
    bool locJoined = false;
    for (int f = 0; f < locVertex.myFaces.Count(); ++f)
      locJoined |= myTriangleData[locVertex.myFaces[f]].HasVertex(aNeighbour);
    if (locJoined)
      return;
    const int locIndex = locVertex.myNeighbours.Find(aNeighbour);
    if (locIndex < 0)
      return;
    locVertex.myNeighbours.RemoveAtIndex(locIndex);
    myVertexData[aNeighbour].myNeighbours.Remove(aVertex);
  }

  // Pairs with aGoing, the vertex being collapsed, are left to RemoveVertex:
  // it takes that vertex out of every list at the end of the collapse, and
  // since removals keep the order of the other entries, the lists come out
  // the same as when each pair is dropped here. The face is the one at
  // aFaceIndex in aGoing's list.
  void CollapseState::DeleteTriangle(int aFaceIndex, int aGoing)
  {
    const int locTriangleIndex = myVertexData[aGoing].myFaces[aFaceIndex];
    const WorkTriangle& locTriangle = myTriangleData[locTriangleIndex];
    for (int i = 0; i < 3; ++i)
      if (locTriangle.myVerts[i] == aGoing)
        myVertexData[aGoing].myFaces.RemoveAtIndex(aFaceIndex);
      else
        myVertexData[locTriangle.myVerts[i]].myFaces.Remove(locTriangleIndex);
    for (int i = 0; i < 3; ++i)
    {
      const int locI2 = (i + 1) % 3;
      if (locTriangle.myVerts[i] == aGoing || locTriangle.myVerts[locI2] == aGoing)
        continue;
      RemovePairWithoutFace(locTriangle.myVerts[i], locTriangle.myVerts[locI2]);
    }
  }

  // The face at aFaceIndex in anOld's list moves to aNew. The neighbours
  // of aNew are marked (MarkNeighbours) when the first face moves and each
  // one added is marked too, so that a missing pair is known without
  // searching a list: the lists hold both directions of every pair, so the
  // other corner misses aNew exactly when aNew misses it.
  void CollapseState::ReplaceVertex(int aFaceIndex, int anOld, int aNew)
  {
    const int aTriangle = myVertexData[anOld].myFaces[aFaceIndex];
    WorkTriangle& locTriangle = myTriangleData[aTriangle];
    if (locTriangle.myVerts[0] == anOld)
      locTriangle.myVerts[0] = aNew;
    else if (locTriangle.myVerts[1] == anOld)
      locTriangle.myVerts[1] = aNew;
    else
      locTriangle.myVerts[2] = aNew;
    myVertexData[anOld].myFaces.RemoveAtIndex(aFaceIndex);
    myVertexData[aNew].myFaces.Add(aTriangle);
    // The old vertex's pairs are dropped by RemoveVertex (see DeleteTriangle).
    // The two corners that stay are neighbours already (the face joins
    // them), so only the pairs with the new corner can be missing.
    NeighbourSlot* locSlots = myNeighbourSlots.GetBuffer();
    bool locKnown[3];
    for (int c = 0; c < 3; ++c)
      locKnown[c] = locTriangle.myVerts[c] == aNew || locSlots[locTriangle.myVerts[c]].myMark == myMark;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (i != j && (locTriangle.myVerts[i] == aNew || locTriangle.myVerts[j] == aNew) &&
            !locKnown[locTriangle.myVerts[i] == aNew ? j : i])
          myVertexData[locTriangle.myVerts[i]].myNeighbours.Add(locTriangle.myVerts[j]);
    for (int c = 0; c < 3; ++c)
      locSlots[locTriangle.myVerts[c]].myMark = myMark;
    float locCross3[3];
    locCross(&myPositions[3 * locTriangle.myVerts[0]], &myPositions[3 * locTriangle.myVerts[1]],
             &myPositions[3 * locTriangle.myVerts[2]], locCross3);
    const float locLength = std::sqrt(locDot(locCross3, locCross3));
    if (locLength == 0.0f)
      return;
    for (int c = 0; c < 3; ++c)
      locTriangle.myNormal[c] = locCross3[c] / locLength;
  }

  void CollapseState::RemoveVertex(int aU)
  {
    WorkVertex& locU = myVertexData[aU];
    KC_ASSERT(locU.myFaces.Count() == 0 && "a removed vertex has no faces");
    for (int n = 0; n < locU.myNeighbours.Count(); ++n)
      myVertexData[locU.myNeighbours[n]].myNeighbours.Remove(aU);
    locU.myNeighbours.RemoveAll();
    locU.myRemoved = true;
  }

  void CollapseState::Collapse(int aU)
  {
    myTouched.RemoveAll();
    WorkVertex& locU = myVertexData[aU];
    const int locV = myTargets[aU];
    for (int n = 0; n < locU.myNeighbours.Count(); ++n)
      myTouched.Add(locU.myNeighbours[n]);
    if (locV < 0)
    {
      // Only a vertex whose every edge costs at least the starting cost has
      // neighbours and no target; its faces go with it, so that no face
      // keeps a vertex that is gone.
      for (int f = locU.myFaces.Count() - 1; f >= 0; --f)
        DeleteTriangle(f, aU);
    }
    else
    {
      for (int f = locU.myFaces.Count() - 1; f >= 0; --f)
        if (myTriangleData[locU.myFaces[f]].HasVertex(locV))
          DeleteTriangle(f, aU);
      MarkNeighbours(myVertexData[locV]);
      for (int f = locU.myFaces.Count() - 1; f >= 0; --f)
        ReplaceVertex(f, aU, locV);
    }
    RemoveVertex(aU);
    for (int n = 0; n < myTouched.Count(); ++n)
    {
      ComputeCost(myTouched[n]);
      if (myUseHeap)
        HeapUpdate(myTouched[n]);
    }
  }

  // The heap is four-way (children of slot i at 4i + 1 .. 4i + 4): half the
  // levels of a binary one.
  void CollapseState::SiftUp(int aSlot)
  {
    HeapEntry* locHeap = myHeap.GetBuffer();
    int* locSlots = myHeapSlot.GetBuffer();
    const HeapEntry locEntry = locHeap[aSlot];
    while (aSlot > 0)
    {
      const int locParent = (aSlot - 1) / 4;
      if (!HeapLess(locEntry, locHeap[locParent]))
        break;
      locHeap[aSlot] = locHeap[locParent];
      locSlots[locHeap[aSlot].Vertex()] = aSlot;
      aSlot = locParent;
    }
    locHeap[aSlot] = locEntry;
    locSlots[locEntry.Vertex()] = aSlot;
  }

  void CollapseState::SiftDown(int aSlot)
  {
    const int locCount = myHeap.Count();
    HeapEntry* locHeap = myHeap.GetBuffer();
    int* locSlots = myHeapSlot.GetBuffer();
    const HeapEntry locEntry = locHeap[aSlot];
    for (;;)
    {
      const int locFirst = 4 * aSlot + 1;
      if (locFirst >= locCount)
        break;
      const int locChild = LeastChild(locFirst, locCount);
      if (!HeapLess(locHeap[locChild], locEntry))
        break;
      locHeap[aSlot] = locHeap[locChild];
      locSlots[locHeap[aSlot].Vertex()] = aSlot;
      aSlot = locChild;
    }
    locHeap[aSlot] = locEntry;
    locSlots[locEntry.Vertex()] = aSlot;
  }

  void CollapseState::HeapBuild()
  {
    const int locCount = myVertices.Count();
    myHeap.SetCount(locCount);
    myHeapSlot.SetCount(locCount);
    for (int i = 0; i < locCount; ++i)
      HeapPlace(i, MakeEntry(myCosts[i], i));
    if (locCount > 1)
      for (int i = (locCount - 2) / 4; i >= 0; --i)
        SiftDown(i);
  }

  // The root's hole goes down to a leaf along the least children, and the
  // last entry fills it and rises (it seldom rises far). The entries are
  // all different pairs, so any sound heap gives up the same order.
  int CollapseState::HeapPop()
  {
    HeapEntry* locHeap = myHeap.GetBuffer();
    int* locSlots = myHeapSlot.GetBuffer();
    const int locTop = locHeap[0].Vertex();
    const int locCount = myHeap.Count() - 1;
    const HeapEntry locLast = locHeap[locCount];
    myHeap.SetCount(locCount);
    locSlots[locTop] = -1;
    if (locCount == 0)
      return locTop;
    int locHole = 0;
    for (;;)
    {
      const int locFirst = 4 * locHole + 1;
      if (locFirst >= locCount)
        break;
      const int locChild = LeastChild(locFirst, locCount);
      locHeap[locHole] = locHeap[locChild];
      locSlots[locHeap[locHole].Vertex()] = locHole;
      locHole = locChild;
    }
    HeapPlace(locHole, locLast);
    SiftUp(locHole);
    return locTop;
  }

  // After aVertex's cost was computed again.
  void CollapseState::HeapUpdate(int aVertex)
  {
    const int locSlot = myHeapSlot[aVertex];
    KC_ASSERT(locSlot >= 0 && "a vertex whose cost changes is still in the heap");
    if (locSlot < 0)
      return;
    const HeapEntry locOld = myHeap[locSlot];
    const HeapEntry locNew = MakeEntry(myCosts[aVertex], aVertex);
    if (locOld.myKey == locNew.myKey)
      return;
    myHeap[locSlot] = locNew;
    // The entry keeps its vertex, so a lower cost can only rise and a
    // higher one only sink.
    if (HeapLess(locNew, locOld))
      SiftUp(locSlot);
    else
      SiftDown(locSlot);
  }

  // aVertex leaves at aPlace: its place and the target it moves onto.
  void CollapseState::Place(int aVertex, int aPlace, KC_GrowingArray<uint32_t>& aPermutation,
                            KC_GrowingArray<int32_t>& aMap)
  {
    aPermutation[aVertex] = uint32_t(aPlace);
    aMap[aPlace] = myTargets[aVertex];
  }

  void CollapseState::Run(MeshLodCollapse::SelectMode aMode, int aKeep, KC_GrowingArray<uint32_t>& aPermutation,
                          KC_GrowingArray<uint32_t>& aMap)
  {
    const int locCount = myVertices.Count();
    for (int i = 0; i < locCount; ++i)
      ComputeCost(i);
    KC_GrowingArray<int32_t> locMap(0, 16, false);
    aPermutation.SetCount(locCount);
    locMap.SetCount(locCount);
    // The scan's list: the remaining vertices in their list order.
    KC_GrowingArray<int> locList(0, 16, false);
    myUseHeap = aMode == MeshLodCollapse::SELECT_HEAP;
    if (myUseHeap)
      HeapBuild();
    else
    {
      locList.Reserve(locCount);
      for (int i = 0; i < locCount; ++i)
        locList.Add(i);
    }
    const int locKeep = aKeep < 0 ? 0 : aKeep;
    for (int locRemaining = locCount; locRemaining > locKeep; --locRemaining)
    {
      int locLeast;
      if (myUseHeap)
        locLeast = HeapPop();
      else
      {
        locLeast = locList[0];
        for (int i = 1; i < locList.Count(); ++i)
          if (myCosts[locList[i]] < myCosts[locLeast])
            locLeast = locList[i];
        locList.RemoveItem(locLeast);
      }
      Place(locLeast, locRemaining - 1, aPermutation, locMap);
      Collapse(locLeast);
    }
    // The vertices kept take the first places in vertex order, without a
    // target.
    int locPlace = 0;
    for (int i = 0; i < locCount && locPlace < locKeep; ++i)
      if (!myVertexData[i].myRemoved)
      {
        aPermutation[i] = uint32_t(locPlace);
        locMap[locPlace++] = -1;
      }
    aMap.SetCount(locCount);
    for (int i = 0; i < locCount; ++i)
    {
      aMap[i] = locMap[i] < 0 ? 0u : aPermutation[locMap[i]];
      KC_ASSERT((i == 0 || aMap[i] < uint32_t(i)) && "a vertex collapses onto one that stays longer");
    }
  }
}

MeshLodCollapse::MeshLodCollapse() : myPermutation(0, 16, false), myMap(0, 16, false)
{
}

void MeshLodCollapse::Compute(const float* somePositions, int aNumVerts, const uint16_t* someIndices,
                              int aNumTriangles, SelectMode aMode, int aKeep)
{
  myPermutation.RemoveAll();
  myMap.RemoveAll();
  if (aNumVerts <= 0)
    return;
  CollapseState locState(somePositions, aNumVerts, someIndices, aNumTriangles);
  locState.Run(aMode, aKeep, myPermutation, myMap);
}
