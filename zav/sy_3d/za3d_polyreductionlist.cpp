#include "za3d_polyreductionlist.h"

#include "kc_debug.h"

#include <algorithm>
#include <cmath>

// Every float step below is written out in the order it is evaluated, so that
// the collapse order is the same on every build (no mixed double steps).

bool ZA3D_PolyReducer::Vertex::HasFaceWith(const Vertex* aVertex) const
{
  for (int i = 0; i < myFaces.Count(); ++i)
    if (myFaces[i]->HasVertex(aVertex))
      return true;
  return false;
}

void ZA3D_PolyReducer::Vertex::RemoveIfNonNeighbor(Vertex* aVertex)
{
  if (!myNeighbors.Contains(aVertex))
    return;
  if (HasFaceWith(aVertex))
    return;
  myNeighbors.Remove(aVertex);
}

bool ZA3D_PolyReducer::Triangle::HasVertex(const Vertex* aVertex) const
{
  return myVertices[0] == aVertex || myVertices[1] == aVertex || myVertices[2] == aVertex;
}

void ZA3D_PolyReducer::Triangle::ComputeNormal()
{
  const float* p0 = myVertices[0]->myPosition;
  const float* p1 = myVertices[1]->myPosition;
  const float* p2 = myVertices[2]->myPosition;
  const float locA[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  const float locB[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
  const float locN[3] = {locA[1] * locB[2] - locA[2] * locB[1], locA[2] * locB[0] - locA[0] * locB[2],
                         locA[0] * locB[1] - locA[1] * locB[0]};
  const float locLength = sqrtf(locN[0] * locN[0] + locN[1] * locN[1] + locN[2] * locN[2]);
  if (locLength == 0.0f)
    return;
  for (int i = 0; i < 3; ++i)
    myNormal[i] = locN[i] / locLength;
}

ZA3D_PolyReducer::ZA3D_PolyReducer()
  : myVertexBlockFree(0), myTriangleBlockFree(0), myListBlockFree(0), myEdgeLengthScale(10000.0f), myMark(0),
    myFirstInOrder(0), myQueuedFlag(false), myUnorderedFlag(false)
{
}

ZA3D_PolyReducer::~ZA3D_PolyReducer()
{
  while (myTriangles.Count())
    DeleteTriangle(myTriangles[myTriangles.Count() - 1]);
  while (myVertices.Count())
    DeleteVertex(myVertices[myVertices.Count() - 1]);
  for (ZA3D_PolyReductionList<char*>* locBlocks : {&myVertexBlocks, &myTriangleBlocks, &myListBlocks})
    for (int i = 0; i < locBlocks->Count(); ++i)
      ::operator delete((*locBlocks)[i]);
}

// Room for one item, or null when no block could be had.
void* ZA3D_PolyReducer::TakeItem(ZA3D_PolyReductionList<char*>& someBlocks, int& aFree, size_t anItemSize)
{
  if (!aFree)
  {
    char* locBlock = static_cast<char*>(::operator new(anItemSize * BLOCK_ITEMS, std::nothrow));
    if (!locBlock)
      return nullptr;
    if (!someBlocks.Add(locBlock))
    {
      ::operator delete(locBlock);
      return nullptr;
    }
    aFree = BLOCK_ITEMS;
  }
  return someBlocks[someBlocks.Count() - 1] + anItemSize * size_t(BLOCK_ITEMS - aFree--);
}

bool ZA3D_PolyReducer::AddVertex(float anX, float aY, float aZ, int anId)
{
  void* locRoom = TakeItem(myVertexBlocks, myVertexBlockFree, sizeof(Vertex));
  Vertex* locVertex = locRoom ? new (locRoom) Vertex : nullptr;
  if (!locVertex || !myVertices.Add(locVertex))
  {
    KC_ERROR("Vertex %d could not be added to the reducer: out of memory", anId);
    if (locVertex)
      locVertex->~Vertex();
    return false;
  }
  // Without room from the blocks the lists take their own when they grow.
  if (void* locListRoom = TakeItem(myListBlocks, myListBlockFree, LIST_ROOM * (sizeof(Vertex*) + sizeof(Triangle*))))
  {
    Vertex** locNeighborRoom = static_cast<Vertex**>(locListRoom);
    locVertex->myNeighbors.UseRoom(locNeighborRoom, LIST_ROOM);
    locVertex->myFaces.UseRoom(reinterpret_cast<Triangle**>(locNeighborRoom + LIST_ROOM), LIST_ROOM);
  }
  locVertex->myPosition[0] = anX;
  locVertex->myPosition[1] = aY;
  locVertex->myPosition[2] = aZ;
  locVertex->myId = anId;
  locVertex->myCost = 0.0f;
  locVertex->myCollapseTarget = nullptr;
  locVertex->myLongestEdge = 0.0f;
  locVertex->mySlot = myVertices.Count() - 1;
  locVertex->myOrder = -1;
  locVertex->myBorderState = -1;
  locVertex->myCostOwedFlag = false;
  locVertex->myMark = 0;
  locVertex->myNeighborSlot = 0;
  return true;
}

bool ZA3D_PolyReducer::AddTriangle(int anI0, int anI1, int anI2, float aNX, float aNY, float aNZ, int anId)
{
  const int locCorners[3] = {anI0, anI1, anI2};
  for (int locCorner : locCorners)
  {
    if (locCorner < 0 || locCorner >= myVertices.Count() || myVertices[locCorner]->myId != locCorner)
      return false; // not a vertex of this reducer's numbering: ignored
  }
  // A corner used twice would make a vertex its own neighbour, which no
  // collapse can undo.
  if (anI0 == anI1 || anI1 == anI2 || anI0 == anI2)
  {
    KC_ERROR("Triangle %d (%d, %d, %d) was not added to the reducer: it uses a corner twice", anId, anI0, anI1,
             anI2);
    return false;
  }
  void* locRoom = TakeItem(myTriangleBlocks, myTriangleBlockFree, sizeof(Triangle));
  Triangle* locTriangle = locRoom ? new (locRoom) Triangle : nullptr;
  if (!locTriangle || !myTriangles.Add(locTriangle))
  {
    KC_ERROR("Triangle %d could not be added to the reducer: out of memory", anId);
    if (locTriangle)
      locTriangle->~Triangle();
    return false;
  }
  locTriangle->myNormal[0] = aNX;
  locTriangle->myNormal[1] = aNY;
  locTriangle->myNormal[2] = aNZ;
  locTriangle->myId = anId;
  locTriangle->mySlot = myTriangles.Count() - 1;
  for (int i = 0; i < 3; ++i)
    locTriangle->myVertices[i] = myVertices[locCorners[i]];
  for (int i = 0; i < 3; ++i)
  {
    Vertex* locVertex = locTriangle->myVertices[i];
    locVertex->myFaces.Add(locTriangle);
    for (int j = 0; j < 3; ++j)
      if (j != i)
        locVertex->myNeighbors.AddUnique(locTriangle->myVertices[j]);
  }
  return true;
}

bool ZA3D_PolyReducer::IsBorder(const Vertex* aVertex) const
{
  for (int i = 0; i < aVertex->myNeighbors.Count(); ++i)
  {
    const Vertex* locNeighbor = aVertex->myNeighbors[i];
    int locShared = 0;
    for (int j = 0; j < aVertex->myFaces.Count(); ++j)
      if (aVertex->myFaces[j]->HasVertex(locNeighbor))
        ++locShared;
    if (locShared == 1)
      return true;
  }
  return false;
}

bool ZA3D_PolyReducer::KeepsOrientation(const Triangle* aTriangle, const Vertex* anOld, const Vertex* aNew)
{
  const Vertex* locCorners[3];
  for (int i = 0; i < 3; ++i)
    locCorners[i] = aTriangle->myVertices[i] == anOld ? aNew : aTriangle->myVertices[i];
  if (locCorners[0] == locCorners[1] || locCorners[1] == locCorners[2] || locCorners[0] == locCorners[2])
    return true; // only degenerates
  const float* a = locCorners[0]->myPosition;
  const float* b = locCorners[1]->myPosition;
  const float* c = locCorners[2]->myPosition;
  const float locWinding = (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
  return locWinding > -0.5f;
}

float ZA3D_PolyReducer::ComputeEdgeCollapseCost(Vertex* aFrom, Vertex* aTo) const
{
  int locBorderState = -1;
  return EdgeCollapseCost(aFrom, aTo, locBorderState);
}

// The largest, over the faces at aFrom, of the least curvature against a face
// along the edge.
float ZA3D_PolyReducer::SideCurvature(const Vertex* aFrom, const Vertex* aTo, int aNumSides)
{
  const float* locSides[8];
  const bool locListedFlag = aNumSides <= 8;
  for (int i = 0, k = 0; i < aFrom->myFaces.Count() && locListedFlag; ++i)
    if (aFrom->myFaces[i]->HasVertex(aTo))
      locSides[k++] = aFrom->myFaces[i]->myNormal;
  float locCurvature = 0.0f;
  for (int i = 0; i < aFrom->myFaces.Count(); ++i)
  {
    const float* n = aFrom->myFaces[i]->myNormal;
    float locMinCurvature = 1.0f;
    for (int j = 0; j < (locListedFlag ? aNumSides : aFrom->myFaces.Count()); ++j)
    {
      if (!locListedFlag && !aFrom->myFaces[j]->HasVertex(aTo))
        continue;
      const float* s = locListedFlag ? locSides[j] : aFrom->myFaces[j]->myNormal;
      const float locDot = n[0] * s[0] + n[1] * s[1] + n[2] * s[2];
      const float locValue = (1.0f - locDot) / 2.0f;
      if (locValue < locMinCurvature)
        locMinCurvature = locValue;
    }
    if (locMinCurvature > locCurvature)
      locCurvature = locMinCurvature;
  }
  return locCurvature;
}

// aBorderState caches IsBorder(aFrom) over the edges of one vertex: -1 not
// yet known, else 0 or 1.
float ZA3D_PolyReducer::EdgeCollapseCost(Vertex* aFrom, Vertex* aTo, int& aBorderState) const
{
  const float locDX = aFrom->myPosition[0] - aTo->myPosition[0];
  const float locDY = aFrom->myPosition[1] - aTo->myPosition[1];
  const float locDZ = aFrom->myPosition[2] - aTo->myPosition[2];
  const float locLength = sqrtf(locDX * locDX + locDY * locDY + locDZ * locDZ);
  if (locLength > aFrom->myLongestEdge)
    aFrom->myLongestEdge = locLength;

  // The faces along the edge.
  int locNumSides = 0;
  for (int i = 0; i < aFrom->myFaces.Count(); ++i)
    if (aFrom->myFaces[i]->HasVertex(aTo))
      ++locNumSides;
  if (!locNumSides)
    return 1.0f;

  // A single side or a border vertex has the full curvature.
  float locCurvature = 1.0f;
  if (locNumSides != 1)
  {
    if (aBorderState < 0)
      aBorderState = IsBorder(aFrom) ? 1 : 0;
    if (!aBorderState)
      locCurvature = SideCurvature(aFrom, aTo, locNumSides);
  }

  int locFlips = 0;
  for (int i = 0; i < aFrom->myFaces.Count(); ++i)
    if (!KeepsOrientation(aFrom->myFaces[i], aFrom, aTo))
      ++locFlips;

  return 0.5f * locLength / myEdgeLengthScale + locCurvature * locLength + float(locFlips);
}

namespace
{
  // What one cost update holds on the stack; a vertex with more faces or
  // neighbours, or an edge with more sides, takes the plain steps.
  enum
  {
    GATHER_MAX_FACES = 32,
    GATHER_MAX_NEIGHBORS = 32,
    GATHER_MAX_SIDES = 8,
  };
}

// The edge costs of every neighbour from one pass over the vertex's faces:
// their normals and corners, each neighbour's sides (the faces holding it,
// in face order) and whether the vertex is on a border. An edge is left as
// soon as what its cost has reached is no longer below the least so far:
// the curvature only grows over the faces and every flip adds 1, and
// rounding keeps that order, so such an edge could not have been taken.
// False, with nothing changed, for a vertex too large for the stack.
bool ZA3D_PolyReducer::VertexCostGathered(Vertex* aVertex, const Vertex* aLastTarget) const
{
  const int locNumFaces = aVertex->myFaces.Count();
  const int locNumNeighbors = aVertex->myNeighbors.Count();
  if (locNumFaces > GATHER_MAX_FACES || locNumNeighbors > GATHER_MAX_NEIGHBORS)
    return false;
  if (++myMark == 0)
  {
    for (int i = 0; i < myVertices.Count(); ++i)
      myVertices[i]->myMark = 0;
    myMark = 1;
  }
  const unsigned locMark = myMark;
  for (int i = 0; i < locNumNeighbors; ++i)
  {
    Vertex* locNeighbor = aVertex->myNeighbors[i];
    locNeighbor->myMark = locMark;
    locNeighbor->myNeighborSlot = i;
  }
  const Vertex* locCorners[GATHER_MAX_FACES][3];
  const float* locNormals[GATHER_MAX_FACES];
  // One count and one row more than the neighbours need: the corners that
  // are not neighbours, and the sides beyond the row's room, go there, so
  // that the pass takes no branch per corner.
  int locNumSides[GATHER_MAX_NEIGHBORS + 1];
  int locSides[GATHER_MAX_NEIGHBORS + 1][GATHER_MAX_SIDES + 1];
  for (int i = 0; i <= locNumNeighbors; ++i)
    locNumSides[i] = 0;
  locNumSides[GATHER_MAX_NEIGHBORS] = 0;
  for (int f = 0; f < locNumFaces; ++f)
  {
    const Triangle* locFace = aVertex->myFaces[f];
    locNormals[f] = locFace->myNormal;
    for (int c = 0; c < 3; ++c)
    {
      const Vertex* locCorner = locFace->myVertices[c];
      locCorners[f][c] = locCorner;
      const bool locNeighborFlag = (locCorner != aVertex) & (locCorner->myMark == locMark);
      const int locSlot = locNeighborFlag ? locCorner->myNeighborSlot : int(GATHER_MAX_NEIGHBORS);
      const int locHas = locNumSides[locSlot]++;
      locSides[locSlot][locHas < GATHER_MAX_SIDES ? locHas : int(GATHER_MAX_SIDES)] = f;
    }
  }
  bool locBorder = false;
  for (int i = 0; i < locNumNeighbors && !locBorder; ++i)
    locBorder = locNumSides[i] == 1;
  aVertex->myBorderState = locBorder ? 1 : 0;

  // The least cost, its target and the longest edge are kept at hand and
  // stored at the end. The edge to the last target, if it is still there,
  // is taken first: it is likely the cheapest again, and the edges after it
  // are then left sooner. The choice is still the first strict least cost
  // in list order: (cost, place in the list) is compared as a pair.
  float locBest = aVertex->myCost;
  Vertex* locTarget = aVertex->myCollapseTarget;
  int locBestSlot = -1;
  float locLongest = aVertex->myLongestEdge;
  int locLastSlot = -1;
  for (int i = 0; i < locNumNeighbors; ++i)
    locLastSlot = aVertex->myNeighbors[i] == aLastTarget ? i : locLastSlot;
  const float* p = aVertex->myPosition;
  for (int k = 0; k < locNumNeighbors; ++k)
  {
    const int i = locLastSlot < 0 ? k : (k == 0 ? locLastSlot : (k <= locLastSlot ? k - 1 : k));
    Vertex* locNeighbor = aVertex->myNeighbors[i];
    const float* q = locNeighbor->myPosition;
    const float locDX = p[0] - q[0];
    const float locDY = p[1] - q[1];
    const float locDZ = p[2] - q[2];
    const float locLength = sqrtf(locDX * locDX + locDY * locDY + locDZ * locDZ);
    locLongest = locLength > locLongest ? locLength : locLongest;
    const int locEdgeSides = locNumSides[i];
    if (!locEdgeSides)
    {
      if ((1.0f < locBest) | ((1.0f == locBest) & (i < locBestSlot)))
      {
        locBest = 1.0f;
        locTarget = locNeighbor;
        locBestSlot = i;
      }
      continue;
    }
    // Whether a cost reached so far can no longer make this edge the choice.
    const bool locLater = i > locBestSlot;
    const float locBestNow = locBest;
    auto locNoBetter = [locBestNow, locLater](float aCost) {
      return (aCost > locBestNow) | ((aCost == locBestNow) & locLater);
    };
    const float locLengthCost = 0.5f * locLength / myEdgeLengthScale;
    float locCurvature = 1.0f;
    if (locEdgeSides != 1 && !locBorder)
    {
      if (locEdgeSides > GATHER_MAX_SIDES)
        locCurvature = SideCurvature(aVertex, locNeighbor, locEdgeSides);
      else
      {
        locCurvature = 0.0f;
        const int* locEdge = locSides[i];
        if (locEdgeSides == 2)
        {
          // The common edge between two faces: the same steps with both
          // sides' normals at hand.
          const float* s = locNormals[locEdge[0]];
          const float* t = locNormals[locEdge[1]];
          const float s0 = s[0], s1 = s[1], s2 = s[2], t0 = t[0], t1 = t[1], t2 = t[2];
          for (int f = 0; f < locNumFaces; ++f)
          {
            const float* n = locNormals[f];
            const float n0 = n[0], n1 = n[1], n2 = n[2];
            const float locFirst = (1.0f - (n0 * s0 + n1 * s1 + n2 * s2)) / 2.0f;
            const float locSecond = (1.0f - (n0 * t0 + n1 * t1 + n2 * t2)) / 2.0f;
            // The same choices without branches; the test of the cost is
            // false again while the curvature stays.
            float locMinCurvature = 1.0f;
            locMinCurvature = locFirst < locMinCurvature ? locFirst : locMinCurvature;
            locMinCurvature = locSecond < locMinCurvature ? locSecond : locMinCurvature;
            locCurvature = locMinCurvature > locCurvature ? locMinCurvature : locCurvature;
            if (locNoBetter(locLengthCost + locCurvature * locLength))
              break;
          }
        }
        else
        {
          for (int f = 0; f < locNumFaces; ++f)
          {
            const float* n = locNormals[f];
            float locMinCurvature = 1.0f;
            for (int j = 0; j < locEdgeSides; ++j)
            {
              const float* s = locNormals[locEdge[j]];
              const float locDot = n[0] * s[0] + n[1] * s[1] + n[2] * s[2];
              const float locValue = (1.0f - locDot) / 2.0f;
              locMinCurvature = locValue < locMinCurvature ? locValue : locMinCurvature;
            }
            locCurvature = locMinCurvature > locCurvature ? locMinCurvature : locCurvature;
            if (locNoBetter(locLengthCost + locCurvature * locLength))
              break;
          }
        }
      }
    }
    const float locSoFar = locLengthCost + locCurvature * locLength;
    if (locNoBetter(locSoFar))
      continue;
    int locFlips = 0;
    bool locLeft = false;
    for (int f = 0; f < locNumFaces; ++f)
    {
      const Vertex* const* c = locCorners[f];
      const Vertex* locA = c[0] == aVertex ? locNeighbor : c[0];
      const Vertex* locB = c[1] == aVertex ? locNeighbor : c[1];
      const Vertex* locC = c[2] == aVertex ? locNeighbor : c[2];
      // A face that only degenerates keeps its side; the winding of every
      // face is taken, and counted only for the others.
      const bool locDegenerateFlag = (locA == locB) | (locB == locC) | (locA == locC);
      const float* a = locA->myPosition;
      const float* b = locB->myPosition;
      const float* d = locC->myPosition;
      const float locWinding = (d[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (d[2] - a[2]);
      if (!(locWinding > -0.5f) & !locDegenerateFlag)
      {
        ++locFlips;
        if (locNoBetter(locSoFar + float(locFlips)))
        {
          locLeft = true;
          break;
        }
      }
    }
    if (locLeft)
      continue;
    const float locCost = locSoFar + float(locFlips);
    const bool locCheaperFlag = (locCost < locBest) | ((locCost == locBest) & (i < locBestSlot));
    locBest = locCheaperFlag ? locCost : locBest;
    locTarget = locCheaperFlag ? locNeighbor : locTarget;
    locBestSlot = locCheaperFlag ? i : locBestSlot;
  }
  aVertex->myCost = locBest;
  aVertex->myCollapseTarget = locTarget;
  aVertex->myLongestEdge = locLongest;
  return true;
}

void ZA3D_PolyReducer::ComputeEdgeCostAtVertex(Vertex* aVertex) const
{
  const Vertex* locLastTarget = aVertex->myCollapseTarget;
  aVertex->myCollapseTarget = nullptr;
  if (!aVertex->myNeighbors.Count())
  {
    aVertex->myCost = -0.01f;
    aVertex->myBorderState = 0;
    return;
  }
  aVertex->myCost = 1000000.0f;
  aVertex->myLongestEdge = 0.0f;
  if (VertexCostGathered(aVertex, locLastTarget))
    return;
  int locBorderState = -1;
  for (int i = 0; i < aVertex->myNeighbors.Count(); ++i)
  {
    Vertex* locNeighbor = aVertex->myNeighbors[i];
    const float locCost = EdgeCollapseCost(aVertex, locNeighbor, locBorderState);
    if (locCost < aVertex->myCost)
    {
      aVertex->myCost = locCost;
      aVertex->myCollapseTarget = locNeighbor;
    }
  }
  aVertex->myBorderState = locBorderState;
}

bool ZA3D_PolyReducer::IsBorderNow(const Vertex* aVertex) const
{
  return aVertex->myBorderState >= 0 ? aVertex->myBorderState != 0 : IsBorder(aVertex);
}

ZA3D_PolyReducer::Vertex* ZA3D_PolyReducer::MinimumCostEdge() const
{
  Vertex* locCandidate = myVertices[0];
  for (int i = 0; i < myVertices.Count(); ++i)
  {
    Vertex* locVertex = myVertices[i];
    if (locVertex->myCost < locCandidate->myCost && locVertex->myLongestEdge < myEdgeLengthScale)
      locCandidate = locVertex;
  }
  if (!IsBorder(locCandidate))
    return locCandidate;
  locCandidate = myVertices[0];
  for (int i = 0; i < myVertices.Count(); ++i)
    if (myVertices[i]->myCost < locCandidate->myCost)
      locCandidate = myVertices[i];
  return locCandidate;
}

namespace
{
  // Written without branches: the heap's choices are as good as random.
  template <class E>
  bool locEarlier(const E& a, const E& b)
  {
    return (a.myCost < b.myCost) | ((a.myCost == b.myCost) & (a.myOrder < b.myOrder));
  }
}

void ZA3D_PolyReducer::HeapSiftUp(OrderHeap& aHeap, int aSlot)
{
  HeapEntry* locEntries = &aHeap.myEntries[0];
  int* locSlots = &aHeap.mySlots[0];
  const HeapEntry locEntry = locEntries[aSlot];
  while (aSlot > 0)
  {
    const int locParent = (aSlot - 1) / 2;
    if (!locEarlier(locEntry, locEntries[locParent]))
      break;
    locEntries[aSlot] = locEntries[locParent];
    locSlots[locEntries[aSlot].myOrder] = aSlot;
    aSlot = locParent;
  }
  locEntries[aSlot] = locEntry;
  locSlots[locEntry.myOrder] = aSlot;
}

void ZA3D_PolyReducer::HeapSiftDown(OrderHeap& aHeap, int aSlot)
{
  const int locCount = aHeap.myEntries.Count();
  HeapEntry* locEntries = &aHeap.myEntries[0];
  int* locSlots = &aHeap.mySlots[0];
  const HeapEntry locEntry = locEntries[aSlot];
  for (;;)
  {
    int locChild = 2 * aSlot + 1;
    if (locChild >= locCount)
      break;
    const int locRight = locChild + 1 < locCount ? locChild + 1 : locChild;
    locChild += int(locEarlier(locEntries[locRight], locEntries[locChild]));
    if (!locEarlier(locEntries[locChild], locEntry))
      break;
    locEntries[aSlot] = locEntries[locChild];
    locSlots[locEntries[aSlot].myOrder] = aSlot;
    aSlot = locChild;
  }
  locEntries[aSlot] = locEntry;
  locSlots[locEntry.myOrder] = aSlot;
}

// The heaps have room for every vertex from the start.
void ZA3D_PolyReducer::HeapInsert(OrderHeap& aHeap, int anOrder, float aCost)
{
  aHeap.myEntries.Add(HeapEntry{aCost, anOrder});
  aHeap.mySlots[anOrder] = aHeap.myEntries.Count() - 1;
  HeapSiftUp(aHeap, aHeap.myEntries.Count() - 1);
}

void ZA3D_PolyReducer::HeapRemove(OrderHeap& aHeap, int anOrder)
{
  const int locSlot = aHeap.mySlots[anOrder];
  if (locSlot < 0)
    return;
  aHeap.mySlots[anOrder] = -1;
  const int locLast = aHeap.myEntries.Count() - 1;
  const HeapEntry locMoved = aHeap.myEntries[locLast];
  aHeap.myEntries.DelIndex(locLast);
  if (locSlot == locLast)
    return;
  // The last entry belongs near the bottom: the hole goes down to a leaf
  // along the earlier children first, one comparison a level, and the
  // entry rises from there (only the head is ever read, and it is the one
  // least pair whatever the layout).
  HeapEntry* locEntries = &aHeap.myEntries[0];
  int* locSlots = &aHeap.mySlots[0];
  const int locCount = aHeap.myEntries.Count();
  int locHole = locSlot;
  if (locHole > 0 && locEarlier(locMoved, locEntries[(locHole - 1) / 2]))
  {
    locEntries[locHole] = locMoved;
    locSlots[locMoved.myOrder] = locHole;
    HeapSiftUp(aHeap, locHole);
    return;
  }
  for (;;)
  {
    int locChild = 2 * locHole + 1;
    if (locChild >= locCount)
      break;
    const int locRight = locChild + 1 < locCount ? locChild + 1 : locChild;
    locChild += int(locEarlier(locEntries[locRight], locEntries[locChild]));
    locEntries[locHole] = locEntries[locChild];
    locSlots[locEntries[locHole].myOrder] = locHole;
    locHole = locChild;
  }
  locEntries[locHole] = locMoved;
  locSlots[locMoved.myOrder] = locHole;
  HeapSiftUp(aHeap, locHole);
}

void ZA3D_PolyReducer::HeapMove(OrderHeap& aHeap, int anOrder, float aCost)
{
  const int locSlot = aHeap.mySlots[anOrder];
  if (locSlot < 0)
    return;
  aHeap.myEntries[locSlot].myCost = aCost;
  HeapSiftUp(aHeap, locSlot);
  HeapSiftDown(aHeap, aHeap.mySlots[anOrder]);
}

ZA3D_PolyReducer::Vertex* ZA3D_PolyReducer::Top(const OrderHeap& aHeap) const
{
  return aHeap.myEntries.Count() ? myByOrder[aHeap.myEntries[0].myOrder] : nullptr;
}

ZA3D_PolyReducer::Vertex* ZA3D_PolyReducer::FirstInOrder()
{
  while (myFirstInOrder < myByOrder.Count() && !myByOrder[myFirstInOrder])
    ++myFirstInOrder;
  return myFirstInOrder < myByOrder.Count() ? myByOrder[myFirstInOrder] : nullptr;
}

// A cost recomputed during the collapses moves its entries; a vertex whose
// longest edge crosses the scale joins or leaves the short-edged queue. A
// cost that does not order (not a number) sends the rest of the run to the
// list scan.
void ZA3D_PolyReducer::UpdateCost(Vertex* aVertex)
{
  const float locOldCost = aVertex->myCost;
  const bool locOldShortFlag = aVertex->myLongestEdge < myEdgeLengthScale;
  ComputeEdgeCostAtVertex(aVertex);
  if (!myQueuedFlag)
    return;
  const bool locShortFlag = aVertex->myLongestEdge < myEdgeLengthScale;
  if (aVertex->myCost == locOldCost && locShortFlag == locOldShortFlag)
    return;
  if (aVertex->myCost != aVertex->myCost)
    myUnorderedFlag = true;
  if (myUnorderedFlag)
    return;
  Requeue(aVertex->myOrder, locShortFlag, aVertex->myCost);
}

// A touched vertex's cost is computed when it is read, not when its lists
// change: most vertices are touched several times before they are taken,
// and a vertex's cost depends only on its own lists, faces and positions,
// which change only when it is touched again (or when a vertex without a
// target goes, see Collapse), so the late update gives the same cost.
// Until then the queues order it by a bound of that cost: every edge costs
// 1 (no side) or at least its length term, the curvature and flips adding
// nothing negative, and rounding keeps that order; the longest edge, which
// decides the short-edged queue, is taken now, over the same lengths.
bool ZA3D_PolyReducer::OweCost(Vertex* aVertex) const
{
  const int locNumNeighbors = aVertex->myNeighbors.Count();
  if (!locNumNeighbors)
    return false;
  // The square root and the length term only grow with the squared length
  // (rounding keeps that order, and a length that is not a number is
  // passed over either way), so both are taken of the shortest and the
  // longest square alone.
  const float* p = aVertex->myPosition;
  float locLongestSquare = 0.0f;
  float locShortestSquare = INFINITY;
  for (int i = 0; i < locNumNeighbors; ++i)
  {
    const float* q = aVertex->myNeighbors[i]->myPosition;
    const float locDX = p[0] - q[0];
    const float locDY = p[1] - q[1];
    const float locDZ = p[2] - q[2];
    const float locSquare = locDX * locDX + locDY * locDY + locDZ * locDZ;
    locLongestSquare = locSquare > locLongestSquare ? locSquare : locLongestSquare;
    locShortestSquare = locSquare < locShortestSquare ? locSquare : locShortestSquare;
  }
  const float locShortestCost = 0.5f * sqrtf(locShortestSquare) / myEdgeLengthScale;
  aVertex->myCost = locShortestCost < 1.0f ? locShortestCost : 1.0f;
  aVertex->myLongestEdge = sqrtf(locLongestSquare);
  aVertex->myBorderState = -1;
  aVertex->myCostOwedFlag = true;
  return true;
}

void ZA3D_PolyReducer::MarkCostOwed(Vertex* aVertex)
{
  const float locOldCost = aVertex->myCost;
  const float locOldLongest = aVertex->myLongestEdge;
  const bool locOldShortFlag = locOldLongest < myEdgeLengthScale;
  if (!myQueuedFlag || myUnorderedFlag || !OweCost(aVertex))
  {
    aVertex->myCostOwedFlag = false;
    UpdateCost(aVertex);
    return;
  }
  const float locBound = aVertex->myCost;
  const float locLongest = aVertex->myLongestEdge;
  const bool locShortFlag = locLongest < myEdgeLengthScale;
  // A bound below the head of the queue the vertex is chosen from (the
  // short-edged one, else the long-edged one) would be paid at the next
  // choice all but surely: it is paid now, which spares its entry the way
  // to the head and back.
  const OrderHeap& locQueue = locShortFlag ? myShortEdgedQueue : myLongEdgedQueue;
  if (locQueue.myEntries.Count())
  {
    const HeapEntry& locHead = locQueue.myEntries[0];
    if (locBound < locHead.myCost || (locBound == locHead.myCost && aVertex->myOrder < locHead.myOrder))
    {
      aVertex->myCost = locOldCost;
      aVertex->myLongestEdge = locOldLongest;
      aVertex->myCostOwedFlag = false;
      UpdateCost(aVertex);
      return;
    }
  }
  if (locBound == locOldCost && locShortFlag == locOldShortFlag)
    return;
  Requeue(aVertex->myOrder, locShortFlag, locBound);
}

// A vertex whose key changed: the long-edged queue looks at it again when
// its head is next read; the short-edged queue holds it while its longest
// edge is short, at the new key.
void ZA3D_PolyReducer::Requeue(int anOrder, bool aShortFlag, float aKey)
{
  if (!myLongEdgedStaleFlags[anOrder])
  {
    myLongEdgedStaleFlags[anOrder] = 1;
    myLongEdgedStale.Add(anOrder);
  }
  if (!aShortFlag)
    HeapRemove(myShortEdgedQueue, anOrder);
  else if (myShortEdgedQueue.mySlots[anOrder] < 0)
    HeapInsert(myShortEdgedQueue, anOrder, aKey);
  else
    HeapMove(myShortEdgedQueue, anOrder, aKey);
}

void ZA3D_PolyReducer::PayCost(Vertex* aVertex)
{
  if (!aVertex->myCostOwedFlag)
    return;
  aVertex->myCostOwedFlag = false;
  UpdateCost(aVertex);
}

// Before the list scan, which reads every cost.
void ZA3D_PolyReducer::PayAllCosts()
{
  for (int i = myFirstInOrder; i < myByOrder.Count(); ++i)
    if (myByOrder[i])
      PayCost(myByOrder[i]);
}

bool ZA3D_PolyReducer::StartQueues()
{
  const int n = myVertices.Count();
  myByOrder.SetSize(n);
  bool locOk = myByOrder.Count() == n;
  for (OrderHeap* locHeap : {&myLongEdgedQueue, &myShortEdgedQueue})
  {
    locHeap->myEntries.Reserve(n);
    locHeap->myEntries.Clear();
    locHeap->mySlots.SetSize(n);
    locOk = locOk && locHeap->myEntries.Capacity() == n && locHeap->mySlots.Count() == n;
  }
  myLongEdgedStale.Reserve(n);
  myLongEdgedStale.Clear();
  myLongEdgedStaleFlags.SetSize(n);
  locOk = locOk && myLongEdgedStale.Capacity() == n && myLongEdgedStaleFlags.Count() == n;
  if (!locOk)
    return false;
  myFirstInOrder = 0;
  myQueuedFlag = true;
  myUnorderedFlag = false;
  for (int i = 0; i < n; ++i)
  {
    Vertex* locVertex = myVertices[i];
    myByOrder[i] = locVertex;
    locVertex->myOrder = i;
    myLongEdgedQueue.mySlots[i] = -1;
    myShortEdgedQueue.mySlots[i] = -1;
    myLongEdgedStaleFlags[i] = 0;
    myUnorderedFlag = myUnorderedFlag || locVertex->myCost != locVertex->myCost;
  }
  if (myUnorderedFlag)
    return true;
  for (int i = 0; i < n; ++i)
  {
    if (myByOrder[i]->myLongestEdge < myEdgeLengthScale)
      HeapInsert(myShortEdgedQueue, i, myByOrder[i]->myCost);
    else
      HeapInsert(myLongEdgedQueue, i, myByOrder[i]->myCost);
  }
  return true;
}

void ZA3D_PolyReducer::StopQueues()
{
  myQueuedFlag = false;
  myByOrder.SetSize(0);
  for (OrderHeap* locHeap : {&myLongEdgedQueue, &myShortEdgedQueue})
  {
    locHeap->myEntries.SetSize(0);
    locHeap->mySlots.SetSize(0);
  }
  myLongEdgedStale.SetSize(0);
  myLongEdgedStaleFlags.SetSize(0);
}

void ZA3D_PolyReducer::RefreshLongEdgedQueue()
{
  for (int k = 0; k < myLongEdgedStale.Count(); ++k)
  {
    const int locOrder = myLongEdgedStale[k];
    myLongEdgedStaleFlags[locOrder] = 0;
    const Vertex* locVertex = myByOrder[locOrder];
    if (!locVertex)
      continue;
    if (locVertex->myLongestEdge < myEdgeLengthScale)
      HeapRemove(myLongEdgedQueue, locOrder);
    else if (myLongEdgedQueue.mySlots[locOrder] < 0)
      HeapInsert(myLongEdgedQueue, locOrder, locVertex->myCost);
    else
      HeapMove(myLongEdgedQueue, locOrder, locVertex->myCost);
  }
  myLongEdgedStale.Clear();
}

// MinimumCostEdge over the vertices left, in their list order.
ZA3D_PolyReducer::Vertex* ZA3D_PolyReducer::MinimumCostEdgeInOrder()
{
  Vertex* locFirst = FirstInOrder();
  Vertex* locCandidate = locFirst;
  for (int i = myFirstInOrder; i < myByOrder.Count(); ++i)
  {
    Vertex* v = myByOrder[i];
    if (v && v->myCost < locCandidate->myCost && v->myLongestEdge < myEdgeLengthScale)
      locCandidate = v;
  }
  if (!IsBorder(locCandidate))
    return locCandidate;
  locCandidate = locFirst;
  for (int i = myFirstInOrder; i < myByOrder.Count(); ++i)
    if (myByOrder[i] && myByOrder[i]->myCost < locCandidate->myCost)
      locCandidate = myByOrder[i];
  return locCandidate;
}

// The vertex MinimumCostEdge would pick, from the queues: the cheapest
// short-edged vertex when it is cheaper than the first vertex left, else that
// first one; a border vertex gives way to the cheapest of all.
ZA3D_PolyReducer::Vertex* ZA3D_PolyReducer::NextToCollapse()
{
  // An owed cost at the head of a queue is paid, which moves it back; a
  // head whose cost is known is then below every bound behind it, so it is
  // the head the updated costs would have.
  Vertex* locCandidate = FirstInOrder();
  PayCost(locCandidate);
  Vertex* locShortEdged = Top(myShortEdgedQueue);
  while (!myUnorderedFlag && locShortEdged && locShortEdged->myCostOwedFlag)
  {
    PayCost(locShortEdged);
    locShortEdged = Top(myShortEdgedQueue);
  }
  if (myUnorderedFlag)
  {
    PayAllCosts();
    return MinimumCostEdgeInOrder();
  }
  if (locShortEdged && locShortEdged->myCost < locCandidate->myCost)
    locCandidate = locShortEdged;
  if (!IsBorderNow(locCandidate))
    return locCandidate;
  // The cheapest of all is the earlier of the two queues' heads.
  for (;;)
  {
    RefreshLongEdgedQueue();
    const OrderHeap* locFrom = &myShortEdgedQueue;
    const ZA3D_PolyReductionList<HeapEntry>& locShort = myShortEdgedQueue.myEntries;
    const ZA3D_PolyReductionList<HeapEntry>& locLong = myLongEdgedQueue.myEntries;
    if (!locShort.Count() || (locLong.Count() && locEarlier(locLong[0], locShort[0])))
      locFrom = &myLongEdgedQueue;
    Vertex* locCheapest = Top(*locFrom);
    if (!locCheapest->myCostOwedFlag)
      return locCheapest;
    PayCost(locCheapest);
    if (myUnorderedFlag)
    {
      PayAllCosts();
      return MinimumCostEdgeInOrder();
    }
  }
}

void ZA3D_PolyReducer::RemoveVertexFromList(Vertex* aVertex)
{
  const int locLast = myVertices.Count() - 1;
  KC_ASSERT_TEXT(aVertex->mySlot >= 0 && aVertex->mySlot <= locLast && myVertices[aVertex->mySlot] == aVertex,
                 "vertex slot");
  myVertices[aVertex->mySlot] = myVertices[locLast];
  myVertices[aVertex->mySlot]->mySlot = aVertex->mySlot;
  myVertices.DelIndex(locLast);
  if (myQueuedFlag)
  {
    myByOrder[aVertex->myOrder] = nullptr;
    if (!myUnorderedFlag)
    {
      HeapRemove(myLongEdgedQueue, aVertex->myOrder);
      HeapRemove(myShortEdgedQueue, aVertex->myOrder);
    }
  }
}

void ZA3D_PolyReducer::DeleteTriangle(Triangle* aTriangle, const Vertex* aGoing)
{
  // Swapped with the last: the order of the whole list is never used.
  const int locLast = myTriangles.Count() - 1;
  KC_ASSERT_TEXT(aTriangle->mySlot >= 0 && aTriangle->mySlot <= locLast && myTriangles[aTriangle->mySlot] == aTriangle,
                 "triangle slot");
  myTriangles[aTriangle->mySlot] = myTriangles[locLast];
  myTriangles[aTriangle->mySlot]->mySlot = aTriangle->mySlot;
  myTriangles.DelIndex(locLast);
  for (int i = 0; i < 3; ++i)
    aTriangle->myVertices[i]->myFaces.Remove(aTriangle);
  for (int i = 0; i < 3; ++i)
  {
    Vertex* locA = aTriangle->myVertices[i];
    Vertex* locB = aTriangle->myVertices[(i + 1) % 3];
    if (locA == aGoing || locB == aGoing)
      continue;
    locA->RemoveIfNonNeighbor(locB);
    locB->RemoveIfNonNeighbor(locA);
  }
  aTriangle->~Triangle();
}

void ZA3D_PolyReducer::DeleteVertex(Vertex* aVertex)
{
  // Faces are gone before their corners: a vertex with faces left would leave
  // them pointing at freed memory.
  while (aVertex->myFaces.Count())
    DeleteTriangle(aVertex->myFaces[aVertex->myFaces.Count() - 1]);
  // Each neighbour loses it (the order of what else its list holds stays);
  // its own list goes with it.
  for (int i = 0; i < aVertex->myNeighbors.Count(); ++i)
    aVertex->myNeighbors[i]->myNeighbors.Remove(aVertex);
  aVertex->myNeighbors.Clear();
  RemoveVertexFromList(aVertex);
  aVertex->~Vertex();
}

bool ZA3D_PolyReducer::ReplaceVertex(Triangle* aTriangle, Vertex* anOld, Vertex* aNew, bool anOldGoingFlag)
{
  if (!anOld || !aNew || !aTriangle->HasVertex(anOld) || aTriangle->HasVertex(aNew))
    return false;
  for (int i = 0; i < 3; ++i)
  {
    if (aTriangle->myVertices[i] == anOld)
    {
      aTriangle->myVertices[i] = aNew;
      break;
    }
  }
  if (!anOldGoingFlag)
    anOld->myFaces.Remove(aTriangle);
  aNew->myFaces.Add(aTriangle);
  for (int i = 0; i < 3 && !anOldGoingFlag; ++i)
  {
    anOld->RemoveIfNonNeighbor(aTriangle->myVertices[i]);
    aTriangle->myVertices[i]->RemoveIfNonNeighbor(anOld);
  }
  // The two corners that stay are neighbours already (the face joins them),
  // so only the pairs with the new corner can be missing.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != j && (aTriangle->myVertices[i] == aNew || aTriangle->myVertices[j] == aNew))
        aTriangle->myVertices[i]->myNeighbors.AddUnique(aTriangle->myVertices[j]);
  aTriangle->ComputeNormal();
  return true;
}

void ZA3D_PolyReducer::Collapse(Vertex* aFrom, Vertex* aTo)
{
  if (!aTo)
  {
    // Its neighbours lose faces and get no new cost: what was known of
    // their borders no longer holds. An owed cost is of the lists before.
    for (int i = 0; i < aFrom->myNeighbors.Count(); ++i)
    {
      PayCost(aFrom->myNeighbors[i]);
      aFrom->myNeighbors[i]->myBorderState = -1;
    }
    DeleteVertex(aFrom);
    return;
  }
  // The neighbours whose costs change; the list is small (a grid vertex has
  // at most eight, a collapsed one a few more).
  ZA3D_PolyReductionList<Vertex*>& locTouched = myTouched;
  locTouched.Clear();
  for (int i = 0; i < aFrom->myNeighbors.Count(); ++i)
    locTouched.Add(aFrom->myNeighbors[i]);
  // The pairs of aFrom and its neighbours are dropped by DeleteVertex at the
  // end rather than face by face: nothing in between reads them (no vertex
  // adds aFrom again), and removals keep the order of what else a list
  // holds, so every list comes out as with the face-by-face removals.
  for (int i = aFrom->myFaces.Count() - 1; i >= 0; --i)
    if (i < aFrom->myFaces.Count() && aFrom->myFaces[i]->HasVertex(aTo))
      DeleteTriangle(aFrom->myFaces[i], aFrom);
  // The replaced faces leave aFrom's list together afterwards; what is
  // left (faces that could not take aTo) keeps its order, as with one
  // removal a face.
  ZA3D_PolyReductionList<Triangle*>& locFaces = aFrom->myFaces;
  for (int i = locFaces.Count() - 1; i >= 0; --i)
    if (ReplaceVertex(locFaces[i], aFrom, aTo, true))
      locFaces[i] = nullptr;
  int locLeft = 0;
  for (int i = 0; i < locFaces.Count(); ++i)
    if (locFaces[i])
      locFaces[locLeft++] = locFaces[i];
  while (locFaces.Count() > locLeft)
    locFaces.DelIndex(locFaces.Count() - 1);
  DeleteVertex(aFrom);
  for (int i = 0; i < locTouched.Count(); ++i)
    MarkCostOwed(locTouched[i]);
}

void ZA3D_PolyReducer::ComputeCollapseOrder(ZA3D_PolyReductionList<int>& aCollapseMap,
                                            ZA3D_PolyReductionList<int>& aPermutation)
{
  // A run that cannot start leaves every vertex with its computed cost.
  auto locComputeAllCosts = [this]() {
    for (int i = 0; i < myVertices.Count(); ++i)
    {
      myVertices[i]->myCostOwedFlag = false;
      ComputeEdgeCostAtVertex(myVertices[i]);
    }
  };
  const int locCount = myVertices.Count();
  aCollapseMap.SetSize(locCount);
  aPermutation.SetSize(locCount);
  if (aCollapseMap.Count() != locCount || aPermutation.Count() != locCount)
  {
    KC_ERROR("The collapse order of %d vertices could not be computed: out of memory", locCount);
    locComputeAllCosts();
    return;
  }
  // Every id names one entry of both lists.
  for (int i = 0; i < locCount; ++i)
    aPermutation[i] = -1;
  for (int i = 0; i < locCount; ++i)
  {
    const int locId = myVertices[i]->myId;
    if (locId < 0 || locId >= locCount || aPermutation[locId] != -1)
    {
      KC_ERROR("The collapse order could not be computed: vertex %d has the id %d, not one of 0 to %d once each", i,
               locId, locCount - 1);
      aCollapseMap.SetSize(0);
      aPermutation.SetSize(0);
      locComputeAllCosts();
      return;
    }
    aPermutation[locId] = i;
  }
  // The first costs are owed as well (see MarkCostOwed).
  for (int i = 0; i < locCount; ++i)
    if (!OweCost(myVertices[i]))
      ComputeEdgeCostAtVertex(myVertices[i]);
  if (!StartQueues())
  {
    KC_ERROR("The collapse order of %d vertices could not be computed: out of memory", locCount);
    StopQueues();
    locComputeAllCosts();
    aCollapseMap.SetSize(0);
    aPermutation.SetSize(0);
    return;
  }
  while (myVertices.Count())
  {
    const int locRemaining = myVertices.Count();
    Vertex* locVertex = NextToCollapse();
    aPermutation[locVertex->myId] = locRemaining - 1;
    aCollapseMap[locRemaining - 1] = locVertex->myCollapseTarget ? locVertex->myCollapseTarget->myId : -1;
    Collapse(locVertex, locVertex->myCollapseTarget);
  }
  StopQueues();
  for (int i = 0; i < locCount; ++i)
    aCollapseMap[i] = aCollapseMap[i] == -1 ? 0 : aPermutation[aCollapseMap[i]];
}

int ZA3D_PolyReducer::MapVertex(int a, int aKeptCount, const ZA3D_PolyReductionList<int>& aCollapseMap)
{
  if (aKeptCount <= 0)
    return 0;
  // Every step goes to a lower number, so the walk ends; a number outside the
  // map stops it where it is.
  while (a >= aKeptCount && a < aCollapseMap.Count() && aCollapseMap[a] < a)
    a = aCollapseMap[a];
  return a;
}
