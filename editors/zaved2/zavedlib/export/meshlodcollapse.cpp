#include "meshlodgenerator.h"

#include "kc_assert.h"
#include "kc_hybridarray.h"

#include <cmath>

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
  struct WorkVertex
  {
    float myPosition[3];
    KC_HybridArray<int, 8> myNeighbours;
    KC_HybridArray<int, 8> myFaces;
    float myCost;
    int myTarget;
    bool myRemoved;
  };

  struct WorkTriangle
  {
    int myVerts[3];
    float myNormal[3];
    bool myDeleted;

    bool HasVertex(int aVertex) const
    {
      return myVerts[0] == aVertex || myVerts[1] == aVertex || myVerts[2] == aVertex;
    }
  };

  int locFind(const KC_HybridArray<int, 8>& aList, int anItem)
  {
    for (int i = 0; i < aList.Count(); ++i)
      if (aList[i] == anItem)
        return i;
    return -1;
  }

  void locAddUnique(KC_HybridArray<int, 8>& aList, int anItem)
  {
    if (locFind(aList, anItem) < 0)
      aList.Add(anItem);
  }

  void locRemove(KC_HybridArray<int, 8>& aList, int anItem)
  {
    const int locIndex = locFind(aList, anItem);
    if (locIndex >= 0)
      aList.RemoveAtIndex(locIndex);
  }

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

  class CollapseState
  {
  public:
    enum { MAX_TABLE_FACES = 64 };
    CollapseState(const float* somePositions, int aNumVerts, const uint16_t* someIndices, int aNumTriangles);
    void Run(MeshLodCollapse::SelectMode aMode, KC_GrowingArray<uint32_t>& aPermutation,
             KC_GrowingArray<uint32_t>& aMap);

  private:
    void ComputeCost(int aU);
    bool GatherSides(const WorkVertex& aU);
    void FillFaceValues(const WorkVertex& aU);
    float EdgeCurvature(const WorkVertex& aU, int aFirstSide, int aNumSides, float aDistance, bool aTableFlag) const;
    void DeleteTriangle(int aTriangle);
    void ReplaceVertex(int aTriangle, int anOld, int aNew);
    void RemoveIfNonNeighbour(int aVertex, int aNeighbour);
    void RemoveVertex(int aU);
    // Collapses aU onto its target (or removes it without one) and computes
    // the costs of its neighbours again.
    void Collapse(int aU);

    // The cost heap: vertex numbers ordered by (cost, number).
    bool HeapLess(int anA, int aB) const
    {
      const float locA = myVertices[anA].myCost, locB = myVertices[aB].myCost;
      return locA < locB || (locA == locB && anA < aB);
    }
    void HeapPlace(int aSlot, int aVertex)
    {
      myHeap[aSlot] = aVertex;
      myHeapSlot[aVertex] = aSlot;
    }
    void SiftUp(int aSlot);
    void SiftDown(int aSlot);
    void HeapBuild();
    int HeapPop();
    void HeapUpdate(int aVertex);

    KC_GrowingArray<WorkVertex> myVertices;
    KC_GrowingArray<WorkTriangle> myTriangles;
    KC_GrowingArray<int> myHeap;
    KC_GrowingArray<int> myHeapSlot;
    // The neighbours of the vertex being collapsed, whose costs are
    // computed again; in heap mode each is sifted as soon as its cost is.
    KC_GrowingArray<int> myTouched;
    bool myUseHeap;
    // ComputeCost's working lists.
    KC_GrowingArray<int> mySideStart;
    KC_GrowingArray<int> mySides;
    KC_GrowingArray<float> myFaceValues;
  };

  CollapseState::CollapseState(const float* somePositions, int aNumVerts, const uint16_t* someIndices,
                               int aNumTriangles)
    : myVertices(0, 16, true), myTriangles(0, 16, false), myHeap(0, 16, false), myHeapSlot(0, 16, false),
      myTouched(0, 16, false), myUseHeap(false), mySideStart(0, 16, false), mySides(0, 16, false),
      myFaceValues(0, 16, false)
  {
    myVertices.Reserve(aNumVerts);
    for (int i = 0; i < aNumVerts; ++i)
    {
      WorkVertex locVertex;
      for (int c = 0; c < 3; ++c)
        locVertex.myPosition[c] = somePositions[3 * i + c];
      locVertex.myCost = 0.0f;
      locVertex.myTarget = -1;
      locVertex.myRemoved = false;
      myVertices.Add(locVertex);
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
      locCross(myVertices[locV[0]].myPosition, myVertices[locV[1]].myPosition, myVertices[locV[2]].myPosition,
               locCross3);
      const float locLength = std::sqrt(locDot(locCross3, locCross3) + 1e-30f);
      for (int c = 0; c < 3; ++c)
      {
        locTriangle.myVerts[c] = locV[c];
        locTriangle.myNormal[c] = locCross3[c] / locLength;
      }
      locTriangle.myDeleted = false;
      const int locIndex = myTriangles.Count();
      myTriangles.Add(locTriangle);
      for (int i = 0; i < 3; ++i)
      {
        WorkVertex& locVertex = myVertices[locV[i]];
        locVertex.myFaces.Add(locIndex);
        for (int j = 0; j < 3; ++j)
          if (i != j)
            locAddUnique(locVertex.myNeighbours, locV[j]);
      }
    }
  }

  // The cost of moving aU onto each neighbour, the least (the first of
  // equal costs) kept. Per neighbour v the sides are u's faces that hold v,
  // in face-list order; the curvature of the edge is the largest over u's
  // faces f of the least (1 - f.normal . s.normal) / 2 over the sides s, or
  // 1 on a border (a neighbour in one face only) or for an edge of one face.
  // The face-to-face values are computed once per vertex; the dot product
  // is symmetric to the bit, so half of them are.
  void CollapseState::ComputeCost(int aU)
  {
    WorkVertex& locU = myVertices[aU];
    locU.myTarget = -1;
    const int locNumNeighbours = locU.myNeighbours.Count();
    if (locNumNeighbours == 0)
    {
      locU.myCost = -0.01f;
      return;
    }
    locU.myCost = 1000000.0f;
    const bool locOnBorder = GatherSides(locU);
    // Vertices of many faces (fans) compute the values per edge instead of
    // holding faces x faces of them.
    const bool locTable = locU.myFaces.Count() <= MAX_TABLE_FACES;
    if (!locOnBorder && locTable)
      FillFaceValues(locU);
    for (int n = 0; n < locNumNeighbours; ++n)
    {
      const int locV = locU.myNeighbours[n];
      const int locFirstSide = mySideStart[n], locNumSides = mySideStart[n + 1] - locFirstSide;
      float locCost = 1.0f;
      if (locNumSides > 0)
      {
        const WorkVertex& locVertexV = myVertices[locV];
        const float locD[3] = {locVertexV.myPosition[0] - locU.myPosition[0],
                               locVertexV.myPosition[1] - locU.myPosition[1],
                               locVertexV.myPosition[2] - locU.myPosition[2]};
        const float locDistance = std::sqrt(locDot(locD, locD));
        float locCurvature = 1.0f;
        if (!locOnBorder && locNumSides != 1)
          locCurvature = EdgeCurvature(locU, locFirstSide, locNumSides, locDistance, locTable);
        locCost = locCurvature * locDistance;
      }
      if (locCost < locU.myCost)
      {
        locU.myCost = locCost;
        locU.myTarget = locV;
      }
    }
  }

  // The sides of each neighbour n of aU: mySides[mySideStart[n] ..
  // mySideStart[n + 1]), as places in u's face list; true when a neighbour
  // is in one face only (u is on a border).
  bool CollapseState::GatherSides(const WorkVertex& aU)
  {
    const int locNumNeighbours = aU.myNeighbours.Count();
    const int locNumFaces = aU.myFaces.Count();
    mySideStart.SetCount(locNumNeighbours + 1);
    mySides.RemoveAll();
    // Each face holds two of the neighbours.
    mySides.Reserve(2 * locNumFaces);
    bool locOnBorder = false;
    for (int n = 0; n < locNumNeighbours; ++n)
    {
      mySideStart[n] = mySides.Count();
      const int locV = aU.myNeighbours[n];
      for (int f = 0; f < locNumFaces; ++f)
        if (myTriangles[aU.myFaces[f]].HasVertex(locV))
          mySides.Add(f);
      if (mySides.Count() - mySideStart[n] == 1)
        locOnBorder = true;
    }
    mySideStart[locNumNeighbours] = mySides.Count();
    return locOnBorder;
  }

  // (1 - f.normal . g.normal) / 2 for every pair of aU's faces, computed for
  // half of them (the dot product is symmetric to the bit).
  void CollapseState::FillFaceValues(const WorkVertex& aU)
  {
    const int locNumFaces = aU.myFaces.Count();
    myFaceValues.SetCount(locNumFaces * locNumFaces);
    for (int f = 0; f < locNumFaces; ++f)
    {
      const float* locNormal = myTriangles[aU.myFaces[f]].myNormal;
      for (int g = f; g < locNumFaces; ++g)
      {
        const float locValue = (1.0f - locDot(locNormal, myTriangles[aU.myFaces[g]].myNormal)) * 0.5f;
        myFaceValues[f * locNumFaces + g] = locValue;
        myFaceValues[g * locNumFaces + f] = locValue;
      }
    }
  }

  // The curvature of the edge to a neighbour with these sides: the largest
  // over aU's faces of the least face-to-side value; left early once
  // curvature x distance can no longer be below aU's cost so far.
  float CollapseState::EdgeCurvature(const WorkVertex& aU, int aFirstSide, int aNumSides, float aDistance,
                                     bool aTableFlag) const
  {
    const int locNumFaces = aU.myFaces.Count();
    float locCurvature = 1.0f;
    for (int f = 0; f < locNumFaces; ++f)
    {
      const float* locRow = aTableFlag ? &myFaceValues[f * locNumFaces] : nullptr;
      const float* locNormal = myTriangles[aU.myFaces[f]].myNormal;
      float locLeast = 1.0f;
      for (int s = 0; s < aNumSides; ++s)
      {
        const int locSide = mySides[aFirstSide + s];
        const float locValue = aTableFlag
                                 ? locRow[locSide]
                                 : (1.0f - locDot(locNormal, myTriangles[aU.myFaces[locSide]].myNormal)) * 0.5f;
        if (locValue < locLeast)
          locLeast = locValue;
      }
      if (f == 0 || locLeast > locCurvature)
        locCurvature = locLeast;
      // The product only grows with the curvature (rounding keeps order),
      // so an edge that can no longer cost less is left.
      if (locCurvature * aDistance >= aU.myCost)
        break;
    }
    return locCurvature;
  }

  void CollapseState::RemoveIfNonNeighbour(int aVertex, int aNeighbour)
  {
    WorkVertex& locVertex = myVertices[aVertex];
    const int locIndex = locFind(locVertex.myNeighbours, aNeighbour);
    if (locIndex < 0)
      return;
    for (int f = 0; f < locVertex.myFaces.Count(); ++f)
      if (myTriangles[locVertex.myFaces[f]].HasVertex(aNeighbour))
        return;
    locVertex.myNeighbours.RemoveAtIndex(locIndex);
  }

  void CollapseState::DeleteTriangle(int aTriangle)
  {
    WorkTriangle& locTriangle = myTriangles[aTriangle];
    locTriangle.myDeleted = true;
    for (int i = 0; i < 3; ++i)
      locRemove(myVertices[locTriangle.myVerts[i]].myFaces, aTriangle);
    for (int i = 0; i < 3; ++i)
    {
      const int locI2 = (i + 1) % 3;
      RemoveIfNonNeighbour(locTriangle.myVerts[i], locTriangle.myVerts[locI2]);
      RemoveIfNonNeighbour(locTriangle.myVerts[locI2], locTriangle.myVerts[i]);
    }
  }

  void CollapseState::ReplaceVertex(int aTriangle, int anOld, int aNew)
  {
    WorkTriangle& locTriangle = myTriangles[aTriangle];
    if (locTriangle.myVerts[0] == anOld)
      locTriangle.myVerts[0] = aNew;
    else if (locTriangle.myVerts[1] == anOld)
      locTriangle.myVerts[1] = aNew;
    else
      locTriangle.myVerts[2] = aNew;
    locRemove(myVertices[anOld].myFaces, aTriangle);
    myVertices[aNew].myFaces.Add(aTriangle);
    for (int i = 0; i < 3; ++i)
    {
      RemoveIfNonNeighbour(anOld, locTriangle.myVerts[i]);
      RemoveIfNonNeighbour(locTriangle.myVerts[i], anOld);
    }
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (i != j)
          locAddUnique(myVertices[locTriangle.myVerts[i]].myNeighbours, locTriangle.myVerts[j]);
    float locCross3[3];
    locCross(myVertices[locTriangle.myVerts[0]].myPosition, myVertices[locTriangle.myVerts[1]].myPosition,
             myVertices[locTriangle.myVerts[2]].myPosition, locCross3);
    const float locLength = std::sqrt(locDot(locCross3, locCross3));
    if (locLength == 0.0f)
      return;
    for (int c = 0; c < 3; ++c)
      locTriangle.myNormal[c] = locCross3[c] / locLength;
  }

  void CollapseState::RemoveVertex(int aU)
  {
    WorkVertex& locU = myVertices[aU];
    KC_ASSERT(locU.myFaces.Count() == 0 && "a removed vertex has no faces");
    while (locU.myNeighbours.Count() > 0)
    {
      const int locNeighbour = locU.myNeighbours[0];
      locRemove(myVertices[locNeighbour].myNeighbours, aU);
      locU.myNeighbours.RemoveAtIndex(0);
    }
    locU.myRemoved = true;
  }

  void CollapseState::Collapse(int aU)
  {
    myTouched.RemoveAll();
    WorkVertex& locU = myVertices[aU];
    const int locV = locU.myTarget;
    for (int n = 0; n < locU.myNeighbours.Count(); ++n)
      myTouched.Add(locU.myNeighbours[n]);
    if (locV < 0)
    {
      // Only a vertex whose every edge costs at least the starting cost has
      // neighbours and no target; its faces go with it, so that no face
      // keeps a vertex that is gone.
      for (int f = locU.myFaces.Count() - 1; f >= 0; --f)
        DeleteTriangle(locU.myFaces[f]);
    }
    else
    {
      for (int f = locU.myFaces.Count() - 1; f >= 0; --f)
        if (myTriangles[locU.myFaces[f]].HasVertex(locV))
          DeleteTriangle(locU.myFaces[f]);
      for (int f = locU.myFaces.Count() - 1; f >= 0; --f)
        ReplaceVertex(locU.myFaces[f], aU, locV);
    }
    RemoveVertex(aU);
    for (int n = 0; n < myTouched.Count(); ++n)
    {
      ComputeCost(myTouched[n]);
      if (myUseHeap)
        HeapUpdate(myTouched[n]);
    }
  }

  void CollapseState::SiftUp(int aSlot)
  {
    const int locVertex = myHeap[aSlot];
    while (aSlot > 0)
    {
      const int locParent = (aSlot - 1) / 2;
      if (!HeapLess(locVertex, myHeap[locParent]))
        break;
      HeapPlace(aSlot, myHeap[locParent]);
      aSlot = locParent;
    }
    HeapPlace(aSlot, locVertex);
  }

  void CollapseState::SiftDown(int aSlot)
  {
    const int locCount = myHeap.Count();
    const int locVertex = myHeap[aSlot];
    for (;;)
    {
      int locChild = 2 * aSlot + 1;
      if (locChild >= locCount)
        break;
      if (locChild + 1 < locCount && HeapLess(myHeap[locChild + 1], myHeap[locChild]))
        ++locChild;
      if (!HeapLess(myHeap[locChild], locVertex))
        break;
      HeapPlace(aSlot, myHeap[locChild]);
      aSlot = locChild;
    }
    HeapPlace(aSlot, locVertex);
  }

  void CollapseState::HeapBuild()
  {
    const int locCount = myVertices.Count();
    myHeap.SetCount(locCount);
    myHeapSlot.SetCount(locCount);
    for (int i = 0; i < locCount; ++i)
      HeapPlace(i, i);
    for (int i = locCount / 2 - 1; i >= 0; --i)
      SiftDown(i);
  }

  int CollapseState::HeapPop()
  {
    const int locTop = myHeap[0];
    const int locLast = myHeap.GetLast();
    myHeap.SetCount(myHeap.Count() - 1);
    myHeapSlot[locTop] = -1;
    if (myHeap.Count() > 0)
    {
      HeapPlace(0, locLast);
      SiftDown(0);
    }
    return locTop;
  }

  void CollapseState::HeapUpdate(int aVertex)
  {
    const int locSlot = myHeapSlot[aVertex];
    KC_ASSERT(locSlot >= 0 && "a vertex whose cost changes is still in the heap");
    if (locSlot < 0)
      return;
    SiftUp(locSlot);
    SiftDown(myHeapSlot[aVertex]);
  }

  void CollapseState::Run(MeshLodCollapse::SelectMode aMode, KC_GrowingArray<uint32_t>& aPermutation,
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
    for (int locRemaining = locCount; locRemaining > 0; --locRemaining)
    {
      int locLeast;
      if (aMode == MeshLodCollapse::SELECT_HEAP)
        locLeast = HeapPop();
      else
      {
        locLeast = locList[0];
        for (int i = 1; i < locList.Count(); ++i)
          if (myVertices[locList[i]].myCost < myVertices[locLeast].myCost)
            locLeast = locList[i];
        locList.RemoveItem(locLeast);
      }
      aPermutation[locLeast] = uint32_t(locRemaining - 1);
      locMap[locRemaining - 1] = myVertices[locLeast].myTarget;
      Collapse(locLeast);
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
                              int aNumTriangles, SelectMode aMode)
{
  myPermutation.RemoveAll();
  myMap.RemoveAll();
  if (aNumVerts <= 0)
    return;
  CollapseState locState(somePositions, aNumVerts, someIndices, aNumTriangles);
  locState.Run(aMode, myPermutation, myMap);
}
