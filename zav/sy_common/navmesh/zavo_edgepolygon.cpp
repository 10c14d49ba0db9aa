#include "zavo_edgepolygon.h"

#include "kc_assert.h"
#include "zavo_edge.h"
#include "zavo_edge_container.h"
#include "zavo_navpool.h"
#include "zavo_triangle_container.h"

namespace
{
typedef ZAVO_NavPool<sizeof(ZAVO_EdgePolygon), 10000> PolygonPool;

ZAVO_Edge* FindEdgeBetween(const KC_GrowingArray<ZAVO_Edge*>& someEdges, const KC_Vector2f& anA,
                           const KC_Vector2f& aB)
{
  ZAVO_Edge* const* locEdges = someEdges.GetBuffer();
  for (int i = 0; i < someEdges.Count(); ++i)
  {
    if (locEdges[i]->IsCopy(anA, aB))
      return locEdges[i];
  }
  return nullptr;
}
}  // namespace

void* ZAVO_EdgePolygon::operator new(size_t aSize)
{
  return PolygonPool::AllocateOrThrow(aSize);
}

void ZAVO_EdgePolygon::operator delete(void* aPolygon)
{
  PolygonPool::Free(aPolygon);
}

int ZAVO_EdgePolygon::GetLiveCount()
{
  return PolygonPool::GetLiveCount();
}

ZAVO_EdgePolygon::ZAVO_EdgePolygon(ZAVO_Edge** someEdges, int aNrOfEdges, ZAVO_Triangle_Container* aContainer,
                                   bool aRegisterFlag)
  : ZAVO_EdgeTriangle(someEdges, aNrOfEdges, aContainer, aRegisterFlag),
    mySecondCut(false),
    myFirstCutBare(false),
    myLastToSplit(nullptr),
    myLastNewEdge(nullptr),
    myLastCutPosition(0.0f, 0.0f),
    myFirstCutDirection(0.0f, 0.0f)
{
}

ZAVO_EdgePolygon::ZAVO_EdgePolygon(ZAVO_Edge* someEdges[3], ZAVO_Triangle_Container* aContainer,
                                   bool aRegisterFlag)
  : ZAVO_EdgeTriangle(someEdges, aContainer, aRegisterFlag),
    mySecondCut(false),
    myFirstCutBare(false),
    myLastToSplit(nullptr),
    myLastNewEdge(nullptr),
    myLastCutPosition(0.0f, 0.0f),
    myFirstCutDirection(0.0f, 0.0f)
{
}

ZAVO_EdgePolygon::~ZAVO_EdgePolygon()
{
}

bool ZAVO_EdgePolygon::Check()
{
  KC_ASSERT(mySecondCut == false);
  return true;
}

void ZAVO_EdgePolygon::ClearCutState()
{
  ResetCutFlags();
  myLastToSplit = nullptr;
  myLastNewEdge = nullptr;
}

void ZAVO_EdgePolygon::Triangulate()
{
  SortEdges(0);
  ZAVO_OutlineBuffer locBuffer;
  KC_Vector2f* locPoints = locBuffer.Get();
  const int n = GetPoints(locPoints);
  KC_GrowingArray<ZAVO_Edge*> locOwn(myEdges.Count(), 4, false);
  for (int i = 0; i < myEdges.Count(); ++i)
  {
    locOwn.Add(myEdges[i]);
    myEdges[i]->RemovePolygon(this);
  }
  myEdges.RemoveAll();
  ZAVO_Triangle_Container* locContainer = myContainer;
  ZAVO_Edge_Container* locEdgeContainer = locContainer ? locContainer->GetEdgeContainer() : nullptr;
  for (int k = 1; k + 1 < n; ++k)
  {
    const KC_Vector2f locCorners[3] = {locPoints[0], locPoints[k], locPoints[k + 1]};
    ZAVO_Edge* locEdges[3];
    for (int s = 0; s < 3; ++s)
    {
      const KC_Vector2f& a = locCorners[s];
      const KC_Vector2f& b = locCorners[(s + 1) % 3];
      locEdges[s] = FindEdgeBetween(locOwn, a, b);
      if (!locEdges[s])
      {
        locEdges[s] = new ZAVO_Edge(a, b, locEdgeContainer, true);
        locOwn.Add(locEdges[s]);
      }
    }
    new ZAVO_EdgeTriangle(locEdges, locContainer, true);
  }
  delete this;
}

void ZAVO_EdgePolygon::MergeCollinearEdges()
{
  if (IsCollinearSearchCurrent())
    return;
  // Most searches find no pair: they are done without the joining steps.
  const int n = myEdges.Count();
  ZAVO_Edge* const* locEdges = myEdges.GetBuffer();
  bool locAny = false;
  for (int i = 0; i < n && n >= 5 && !locAny; ++i)
    locAny = locEdges[i]->IsCopyOf(locEdges[i + 1 < n ? i + 1 : 0]);
  if (!locAny)
  {
    myCollinearCheckedStamp = myChangeStamp;
    return;
  }
  JoinCopies();
}

// MergeCollinearEdges once a pair of consecutive copies is there.
void ZAVO_EdgePolygon::JoinCopies()
{
  bool locChanged = false;
  bool locFound = true;
  while (locFound && myEdges.Count() >= 5)
  {
    locFound = false;
    const int n = myEdges.Count();
    ZAVO_Edge* const* locEdges = myEdges.GetBuffer();
    for (int i = 0; i < n; ++i)
    {
      ZAVO_Edge* e = locEdges[i];
      ZAVO_Edge* f = locEdges[i + 1 < n ? i + 1 : 0];
      if (!e->IsCopyOf(f))
        continue;
      e->RemovePolygon(this);
      f->RemovePolygon(this);
      ZAVO_EdgeTriangle* a = e->GetPolygon();
      ZAVO_EdgeTriangle* b = f->GetPolygon();
      if (a && b && a != b)
      {
        e->AddPolygon(b);
        b->ReplaceEdge(f, e);
        f->Orphan();
      }
      myEdges.RemoveItem(e);
      myEdges.RemoveItem(f);
      MarkChanged();
      if (mySecondCut && e->IsPartOf(myLastCutPosition) && f->IsPartOf(myLastCutPosition))
        ResetCutFlags();
      locFound = true;
      locChanged = true;
      break;
    }
  }
  if (locChanged)
    SortEdges(0);
  else
    myCollinearCheckedStamp = myChangeStamp;
}

// The part split off anEdge goes in next to it; the polygon is marked
// changed as it goes in, and only the polygon on the part's other side is
// marked as the part takes this one.
void ZAVO_EdgePolygon::TakeSplitPart(ZAVO_Edge* anEdge, ZAVO_Edge* aNewEdge)
{
  if (InsertSplitEdge(anEdge, aNewEdge))
    aNewEdge->AddMarkedPolygon(this);
  else
    aNewEdge->AddPolygon(this);
}

bool ZAVO_EdgePolygon::SplitAtEdge(ZAVO_Edge* anEdge, ZAVO_Edge* aNewEdge, const KC_Vector2f& aDirection)
{
  // Outside the running cut the polygon only takes over the split-off part.
  if (!myCutMark)
  {
    if (aNewEdge)
    {
      TakeSplitPart(anEdge, aNewEdge);
      KC_ASSERT(mySecondCut == false);
      SortEdges(1);
    }
    return true;
  }
  // Touched: listed among the container's touched polygons, unless it is
  // split in two, which deletes it and so would take it off the list again.
  ZAVO_Triangle_Container* locContainer = myContainer;
  const KC_Vector2f locCross = anEdge->GetSecondEndPoint();
  if (!mySecondCut)
  {
    if (locContainer)
      locContainer->AddTouched(this);
    myLastToSplit = anEdge;
    myLastNewEdge = aNewEdge;
    myFirstCutDirection = aDirection;
    myLastCutPosition = locCross;
    mySecondCut = true;
    if (aNewEdge)
    {
      TakeSplitPart(anEdge, aNewEdge);
      SortEdges(1);
      myFirstCutBare = false;
    }
    else
    {
      myFirstCutBare = true;
    }
    return true;
  }
  if (!aNewEdge)
  {
    if (myLastCutPosition == locCross)
    {
      if (locContainer)
        locContainer->AddTouched(this);
      return true;
    }
    if (FindEdgeBetween(myEdges, myLastCutPosition, locCross) || anEdge->IsPartOf(myLastCutPosition) ||
        (myFirstCutBare && myEdges.Count() < 4))
    {
      if (locContainer)
        locContainer->AddTouched(this);
      ClearCutState();
      return true;
    }
  }
  else if (aNewEdge->IsCopy(locCross, myLastCutPosition) || anEdge->IsPartOf(myLastCutPosition))
  {
    // The cut runs along one of the two parts: nothing to split.
    if (locContainer)
      locContainer->AddTouched(this);
    TakeSplitPart(anEdge, aNewEdge);
    SortEdges(1);
    ClearCutState();
    return true;
  }
  // A polygon that stays is listed after SplitInTwo, which reads nothing of
  // the list: the listing gets the marks it would have got before (marking
  // a changed polygon reaches all its listings, and a changed polygon is
  // listed as not clean).
  bool locKept = true;
  const bool locResult = SplitInTwo(anEdge, aNewEdge, aDirection, locKept);
  if (locKept && locContainer)
    locContainer->AddTouched(this);
  return locResult;
}

namespace
{
// The two edge walks of a split: from the cut edge round to the edge holding
// the last crossing, and on from there back to the cut edge.
struct SplitHalves
{
  ZAVO_Edge* myFirst[ZAVO_EdgeTriangle::MAX_EDGES + 1];
  ZAVO_Edge* mySecond[ZAVO_EdgeTriangle::MAX_EDGES + 1];
  int myFirstCount;
  int mySecondCount;
};

int IndexOfEdge(ZAVO_Edge* const* someEdges, int aCount, const ZAVO_Edge* anEdge)
{
  for (int k = 0; k < aCount; ++k)
  {
    if (someEdges[k] == anEdge)
      return k;
  }
  return -1;
}

// +1 when the edge after the cut edge (or after its copy) leads away from the
// cut edge's first end point, else -1.
int WalkStep(ZAVO_Edge* const* someEdges, int n, int i, const ZAVO_Edge* anEdge)
{
  const KC_Vector2f locStart = anEdge->GetFirstEndPoint();
  ZAVO_Edge* locNext = someEdges[(i + 1) % n];
  if ((!locNext->IsCopyOf(anEdge) && locNext->IsPartOf(locStart)) ||
      (locNext->IsCopyOf(anEdge) && locNext->IsConnected(someEdges[(i + 2) % n]) &&
       locNext->GetMyUnConnectedPoint(someEdges[(i + 2) % n]) == locStart))
    return 1;
  return -1;
}

void CollectHalves(ZAVO_Edge* const* someEdges, int n, int i, int aStep, const KC_Vector2f& aLastCut,
                   SplitHalves& someHalves)
{
  ZAVO_Edge* const anEdge = someEdges[i];
  someHalves.myFirstCount = 0;
  someHalves.mySecondCount = 0;
  someHalves.myFirst[someHalves.myFirstCount++] = anEdge;
  int locIndex = i;
  // The next place in the walking direction, round the list.
  auto locStep = [n, aStep](int anIndex) {
    anIndex += aStep;
    return anIndex == n ? 0 : anIndex < 0 ? n - 1 : anIndex;
  };
  for (int k = 1; k < n; ++k)
  {
    locIndex = locStep(locIndex);
    ZAVO_Edge* locEdge = someEdges[locIndex];
    KC_ASSERT(locEdge->IsConnected(someHalves.myFirst[someHalves.myFirstCount - 1]) == true);
    someHalves.myFirst[someHalves.myFirstCount++] = locEdge;
    if (locEdge->IsPartOf(aLastCut))
      break;
  }
  for (int k = 1; k < n; ++k)
  {
    locIndex = locStep(locIndex);
    ZAVO_Edge* locEdge = someEdges[locIndex];
    if (locEdge == anEdge)
      break;
    someHalves.mySecond[someHalves.mySecondCount++] = locEdge;
  }
}
}  // namespace

bool ZAVO_EdgePolygon::SplitInTwo(ZAVO_Edge* anEdge, ZAVO_Edge* aNewEdge, const KC_Vector2f& aDirection,
                                  bool& aKeptFlag)
{
  // The walks read the edges with the split-off part in its place; the
  // polygon's own list only takes it when the polygon stays (each way of
  // staying marks the polygon changed then, and one split in two is
  // deleted).
  const int locSlot = aNewEdge ? GetSplitEdgeSlot(anEdge, aNewEdge) : -1;
  const int n = myEdges.Count() + (locSlot >= 0 ? 1 : 0);
  if (n > MAX_EDGES)
  {
    if (locSlot >= 0)
      InsertSplitEdge(anEdge, aNewEdge);
    ClearCutState();
    return true;
  }
  ZAVO_Edge* locWork[MAX_EDGES];
  {
    ZAVO_Edge* const* locOwn = myEdges.GetBuffer();
    int k = 0;
    for (int j = 0; j < myEdges.Count(); ++j)
    {
      if (j == locSlot)
        locWork[k++] = aNewEdge;
      locWork[k++] = locOwn[j];
    }
    if (locSlot == myEdges.Count())
      locWork[k++] = aNewEdge;
  }

  const int i = IndexOfEdge(locWork, n, anEdge);
  if (i < 0)
  {
    ClearCutState();
    return true;
  }
  const KC_Vector2f locCross = anEdge->GetSecondEndPoint();
  SplitHalves h;
  CollectHalves(locWork, n, i, WalkStep(locWork, n, i, anEdge), myLastCutPosition, h);

  if (!aNewEdge && (h.myFirstCount <= 1 || h.mySecondCount <= 1))
  {
    ClearCutState();
    return true;
  }
  if (h.mySecondCount == 0)
  {
    // The walk never met the first crossing again: nothing to split along.
    if (aNewEdge)
    {
      TakeSplitPart(anEdge, aNewEdge);
    }
    SortEdges(0);
    ClearCutState();
    return true;
  }

  ZAVO_Edge_Container* locEdgeContainer = anEdge->GetContainer();
  ZAVO_Edge* locMiddle = aDirection == myFirstCutDirection
                           ? new ZAVO_Edge(locCross, myLastCutPosition, aDirection, locEdgeContainer)
                           : new ZAVO_Edge(locCross, myLastCutPosition, locEdgeContainer, true);
  KC_ASSERT(h.myFirst[0]->IsConnected(locMiddle));
  KC_ASSERT(h.mySecond[0]->IsConnected(locMiddle));
  KC_ASSERT(h.myFirst[h.myFirstCount - 1]->IsConnected(locMiddle));
  KC_ASSERT(h.mySecond[h.mySecondCount - 1]->IsConnected(locMiddle));
  h.myFirst[h.myFirstCount++] = locMiddle;
  h.mySecond[h.mySecondCount++] = locMiddle;
  KC_ASSERT(h.myFirstCount >= 3);
  KC_ASSERT(h.mySecondCount >= 3);

  if (h.myFirstCount < 3 || h.mySecondCount < 3 || IsDegenerateEdgeList(h.myFirst, h.myFirstCount) ||
      IsDegenerateEdgeList(h.mySecond, h.mySecondCount))
  {
    delete locMiddle;
    return KeepUnsplit(anEdge, aNewEdge);
  }
  aKeptFlag = false;
  ReplaceByHalves(h.myFirst, h.myFirstCount, h.mySecond, h.mySecondCount, locMiddle);
  return true;
}

// The halves would be degenerate: the polygon stays whole, with the new
// edge part put back when there is one (then the split counts as failed).
bool ZAVO_EdgePolygon::KeepUnsplit(ZAVO_Edge* anEdge, ZAVO_Edge* aNewEdge)
{
  if (!aNewEdge)
  {
    if (!myFirstCutBare)
      SortEdges(0);
    ClearCutState();
    return true;
  }
  TakeSplitPart(anEdge, aNewEdge);
  SortEdges(0);
  ClearCutState();
  return false;
}

// This polygon goes (it is deleted here) and the two halves, joined by
// aMiddle, take its place; a cut mark passes on to them and to aMiddle.
void ZAVO_EdgePolygon::ReplaceByHalves(ZAVO_Edge** someFirst, int aFirstCount, ZAVO_Edge** someSecond,
                                       int aSecondCount, ZAVO_Edge* aMiddle)
{
  ClearCutState();
  ZAVO_Triangle_Container* locContainer = myContainer;
  const bool locCutMark = myCutMark;
  // Every edge passes to one of the halves, which mark the polygons beside
  // them as they take it; this polygon goes before anything looks at it.
  ZAVO_Edge* const* locEdges = myEdges.GetBuffer();
  for (int k = 0; k < myEdges.Count(); ++k)
    locEdges[k]->DropPolygon(this);
  myEdges.RemoveAll();
  delete this;
  ZAVO_EdgePolygon* locParts[2] = {new ZAVO_EdgePolygon(someFirst, aFirstCount, locContainer, true),
                                   new ZAVO_EdgePolygon(someSecond, aSecondCount, locContainer, true)};
  for (int k = 0; k < 2; ++k)
  {
    if (locCutMark)
    {
      locParts[k]->myCutMark = true;
      locParts[k]->myChangedMark = true;
    }
    locParts[k]->MergeCollinearEdges();
  }
  if (locCutMark)
  {
    aMiddle->myCutMark = true;
    aMiddle->myChangedMark = true;
  }
}
