#include "zavo_edgetriangle.h"

#include "kc_assert.h"
#include "zavo_edge.h"
#include "zavo_edge_container.h"
#include "zavo_navgeometry.h"
#include "zavo_navpool.h"
#include "zavo_triangle_container.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
typedef ZAVO_NavPool<sizeof(ZAVO_EdgeTriangle), 10000> TrianglePool;

// The all-ones bit pattern a new polygon's centre starts with (a NaN).
float UnsetCoordinate()
{
  uint32_t locBits = 0xFFFFFFFFu;
  float locValue;
  std::memcpy(&locValue, &locBits, sizeof(locValue));
  return locValue;
}
}  // namespace

namespace
{
// The buffers of this thread, lent in nesting order. The table needs no
// initialising when a thread starts (it is all zeros), so lending a buffer
// reads it directly; the owner below, which frees the buffers when the
// thread ends, is looked at only when a buffer is made. Nesting deeper than
// the table gets buffers of its own.
constexpr int OUTLINE_TABLE = 32;
struct OutlineTable
{
  KC_Vector2f* myBuffers[OUTLINE_TABLE];
  int myCount;
  int myDepth;
};
thread_local OutlineTable ourOutlineTable;

struct OutlineTableOwner
{
  bool myOwning = false;
  ~OutlineTableOwner()
  {
    OutlineTable& t = ourOutlineTable;
    for (int i = 0; i < t.myCount; ++i)
      delete[] t.myBuffers[i];
    t.myCount = 0;
  }
};
thread_local OutlineTableOwner ourOutlineTableOwner;
}  // namespace

ZAVO_OutlineBuffer::ZAVO_OutlineBuffer()
{
  OutlineTable& t = ourOutlineTable;
  const int locDepth = t.myDepth++;
  if (locDepth >= OUTLINE_TABLE)
  {
    myPoints = new KC_Vector2f[ZAVO_EdgeTriangle::MAX_POINTS];
    return;
  }
  if (locDepth == t.myCount)
  {
    ourOutlineTableOwner.myOwning = true;
    t.myBuffers[t.myCount++] = new KC_Vector2f[ZAVO_EdgeTriangle::MAX_POINTS];
  }
  myPoints = t.myBuffers[locDepth];
}

ZAVO_OutlineBuffer::~ZAVO_OutlineBuffer()
{
  if (--ourOutlineTable.myDepth >= OUTLINE_TABLE)
    delete[] myPoints;
}

void* ZAVO_EdgeTriangle::operator new(size_t aSize)
{
  return TrianglePool::AllocateOrThrow(aSize);
}

void ZAVO_EdgeTriangle::operator delete(void* aPolygon)
{
  TrianglePool::Free(aPolygon);
}

int ZAVO_EdgeTriangle::GetLiveCount()
{
  return TrianglePool::GetLiveCount();
}

ZAVO_EdgeTriangle::ZAVO_EdgeTriangle(ZAVO_Edge** someEdges, int aNrOfEdges, ZAVO_Triangle_Container* aContainer,
                                     bool aRegisterFlag)
{
  KC_ASSERT(aNrOfEdges <= 1024);
  Construct(someEdges, aNrOfEdges > MAX_EDGES ? MAX_EDGES : aNrOfEdges, aContainer, aRegisterFlag);
}

ZAVO_EdgeTriangle::ZAVO_EdgeTriangle(ZAVO_Edge* someEdges[3], ZAVO_Triangle_Container* aContainer,
                                     bool aRegisterFlag)
{
  Construct(someEdges, 3, aContainer, aRegisterFlag);
}

void ZAVO_EdgeTriangle::Construct(ZAVO_Edge* const* someEdges, int aNrOfEdges, ZAVO_Triangle_Container* aContainer,
                                  bool aRegisterFlag)
{
  myCentre.Set(UnsetCoordinate(), UnsetCoordinate());
  myRadius = 0.0f;
  myContainer = aContainer;
  mySearchParent = nullptr;
  myQuadTreeNode = nullptr;
  mySearchCost = 0.0f;
  mySearchFlags = 0;
  myCutMark = false;
  myChangedMark = false;
  myActiveFlag = true;
  myListSlot = -1;
  myTouchedRefs = 0;
  myAddedRefs = 0;
  myTouchedSlot = -1;
  myAddedSlot = -1;
  myFiledCentre = myCentre;
  myFiledRadius = -1.0f;
  MarkChanged();
  for (int i = 0; i < 3; ++i)
    myMergeFailStamps[i] = 0;
  myCleanStamps[0] = 0;
  myCleanStamps[1] = 0;
  myCollinearCheckedStamp = 0;
  myRecordStamp = 0;
  myRecordEdgesStamp = 0;
  myShapeStamp = 0;
  myRecordsChained = false;
  mySortedStamp = 0;
  mySortedCount = 0;
  myBentSets = nullptr;
  myWalkTurnShape = 0;
  myWalkTurn = 0;
  myEdges.InitShelved(aNrOfEdges, 4, EDGE_LIST_SLOTS);
  // Marked changed above, once for all its edges. The list has room for
  // all of them.
  if (myEdges.GetCapacity() >= aNrOfEdges)
  {
    ZAVO_Edge** locList = myEdges.GetBuffer();
    int locCount = 0;
    for (int i = 0; i < aNrOfEdges; ++i)
    {
      if (!someEdges[i])
        continue;
      locList[locCount++] = someEdges[i];
      someEdges[i]->AddMarkedPolygon(this);
    }
    myEdges.SetCount(locCount);
  }
  else
  {
    for (int i = 0; i < aNrOfEdges; ++i)
    {
      if (!someEdges[i])
        continue;
      myEdges.Add(someEdges[i]);
      someEdges[i]->AddMarkedPolygon(this);
    }
  }
  if (myEdges.Count() > 0)
    SortEdges(0);
  if (aRegisterFlag && myContainer)
    myContainer->AddTriangle(this);
}

thread_local uint64_t ZAVO_EdgeTriangle::ourChangeClock = 0;

namespace
{
bool SetChainEnds(ZAVO_EdgeRecord* someRecords, int n);

// The polygon across anEdge from aPolygon (one of its sides), as
// ZAVO_Edge::GetOtherPolygon finds it; the edge notes anIndex as its place
// among aPolygon's records.
inline ZAVO_EdgeTriangle* AcrossFrom(ZAVO_Edge* anEdge, const ZAVO_EdgeTriangle* aPolygon, int anIndex)
{
  ZAVO_EdgeTriangle* const locFirst = anEdge->myPolygons[0];
  ZAVO_EdgeTriangle* const locSecond = anEdge->myPolygons[1];
  KC_ASSERT_TEXT(locFirst == aPolygon || locSecond == aPolygon,
                 "(myPolygons[0] == aPolygon) || (myPolygons[1] == aPolygon)");
  if (locFirst == aPolygon)
  {
    anEdge->myRecordSlots[0] = (int16_t)anIndex;
    return locSecond;
  }
  if (locSecond == aPolygon)
  {
    anEdge->myRecordSlots[1] = (int16_t)anIndex;
    return locFirst;
  }
  return nullptr;
}
}  // namespace

const ZAVO_EdgeRecord* ZAVO_EdgeTriangle::MakeEdgeRecords()
{
  const int n = myEdges.Count();
  // Only polygons across changed since the records were made: the rest of
  // each record, the walk points and the shape stamp hold.
  if (myRecordStamp != 0 && myRecordEdgesStamp == myChangeStamp && myRecords.Count() == n)
  {
    ZAVO_EdgeRecord* locRecords = myRecords.GetBuffer();
    // From the last, so that an edge listed twice notes its first place.
    for (int i = n - 1; i >= 0; --i)
    {
      ZAVO_EdgeRecord& r = locRecords[i];
      r.myAcross = AcrossFrom(r.myEdge, this, i);
    }
    myRecordStamp = myChangeStamp;
    return locRecords;
  }
  // The walk points depend on the edges' end points and stored directions
  // alone: records that held the same ones keep theirs (most often only the
  // polygons across changed). The shape stamp stays while the edges
  // themselves are the ones the last records held, too.
  bool locSameWalk = myRecordStamp != 0 && myRecords.Count() == n;
  bool locSameShape = locSameWalk;
  if (myRecords.GetCapacity() < n)
    myRecords.Reserve(n + n / 2 + 4);
  myRecords.SetCount(n);
  ZAVO_EdgeRecord* locRecords = myRecords.GetBuffer();
  // Records made afresh (the first since the clean-up started, or after a
  // join) have nothing to compare with.
  if (!locSameWalk)
  {
    for (int i = n - 1; i >= 0; --i)
    {
      ZAVO_Edge* e = myEdges[i];
      ZAVO_EdgeRecord& r = locRecords[i];
      r.myEdge = e;
      r.myPoints[0] = e->myPoints[0];
      r.myPoints[1] = e->myPoints[1];
      r.myDirection = e->myDirection;
      r.myAcross = AcrossFrom(e, this, i);
    }
    myRecordsChained = SetChainEnds(locRecords, n);
    myShapeStamp = myChangeStamp;
    myRecordStamp = myChangeStamp;
    myRecordEdgesStamp = myChangeStamp;
    return locRecords;
  }
  for (int i = n - 1; i >= 0; --i)
  {
    ZAVO_Edge* e = myEdges[i];
    ZAVO_EdgeRecord& r = locRecords[i];
    const bool locSamePoints =
      r.myPoints[0] == e->myPoints[0] && r.myPoints[1] == e->myPoints[1] && r.myDirection == e->myDirection;
    locSameWalk = locSameWalk && locSamePoints;
    locSameShape = locSameShape && locSamePoints && r.myEdge == e;
    r.myEdge = e;
    r.myPoints[0] = e->myPoints[0];
    r.myPoints[1] = e->myPoints[1];
    r.myDirection = e->myDirection;
    r.myAcross = AcrossFrom(e, this, i);
  }
  if (!locSameWalk)
    myRecordsChained = SetChainEnds(locRecords, n);
  if (!locSameShape)
    myShapeStamp = myChangeStamp;
  myRecordStamp = myChangeStamp;
  myRecordEdgesStamp = myChangeStamp;
  return locRecords;
}

void ZAVO_EdgeTriangle::FindWalkTurn()
{
  // Twice the signed area of the walk.
  const ZAVO_EdgeRecord* locRecords = myRecords.GetBuffer();
  const int n = myRecords.Count();
  double locArea = 0.0;
  for (int i = 0; i < n; ++i)
  {
    const KC_Vector2f& a = locRecords[i].myStart;
    const KC_Vector2f& b = locRecords[i].myEnd;
    locArea += (double)a.x * b.y - (double)b.x * a.y;
  }
  myWalkTurn = locArea > 0.0 ? 1 : (locArea < 0.0 ? -1 : 0);
  myWalkTurnShape = myShapeStamp;
}

namespace
{
// Tables of bent sets left by polygons, for the next polygon that keeps a
// set.
thread_local std::vector<void*> ourSpareBentSetTables;
}  // namespace

void ZAVO_EdgeTriangle::ForgetBentSets()
{
  if (!myBentSets)
    return;
  // Called by the destructor too: a table that cannot be kept is freed.
  try
  {
    ourSpareBentSetTables.push_back(myBentSets);
  }
  catch (const std::bad_alloc&)
  {
    delete[] myBentSets;
  }
  myBentSets = nullptr;
}

void ZAVO_EdgeTriangle::ReleaseBentSetTables()
{
  for (void* t : ourSpareBentSetTables)
    delete[] static_cast<BentSet*>(t);
  ourSpareBentSetTables.clear();
  ourSpareBentSetTables.shrink_to_fit();
}

void ZAVO_EdgeTriangle::NoteBent(const BentSetKey& aKey)
{
  uint64_t locShapes[4] = {0, 0, 0, 0};
  for (int j = 0; j < 4 && aKey.myPolygons[j] != UINTPTR_MAX; ++j)
  {
    const ZAVO_EdgeTriangle* q = reinterpret_cast<const ZAVO_EdgeTriangle*>(aKey.myPolygons[j]);
    // Stamped on another thread's clock, ahead of this one.
    if (q->myJoinStamp > ourChangeClock)
      return;
    locShapes[j] = q->myJoinStamp;
  }
  ZAVO_EdgeTriangle* locOwner = reinterpret_cast<ZAVO_EdgeTriangle*>(aKey.myPolygons[0]);
  if (!locOwner->myBentSets)
  {
    // An empty entry has no turn and matches no key: a spare table only
    // needs its turns (and the slots' next entries) cleared.
    if (ourSpareBentSetTables.empty())
    {
      locOwner->myBentSets = new BentSet[BENT_SETS];
      std::memset(locOwner->myBentSets, 0, sizeof(BentSet) * BENT_SETS);
    }
    else
    {
      BentSet* t = static_cast<BentSet*>(ourSpareBentSetTables.back());
      ourSpareBentSetTables.pop_back();
      for (int k = 0; k < BENT_SETS; ++k)
      {
        t[k].myTurn = 0;
        t[k].myNext = 0;
      }
      locOwner->myBentSets = t;
    }
  }
  // An entry of the same polygons is replaced, else the slot's oldest.
  BentSet* f = locOwner->myBentSets + aKey.mySlot;
  int w = aKey.myWay;
  if (w < 0)
  {
    w = f[0].myNext;
    f[0].myNext = w + 1 == BENT_WAYS ? 0 : w + 1;
  }
  BentSet& e = f[w];
  for (int j = 0; j < 3; ++j)
    e.myOthers[j] = aKey.myPolygons[j + 1];
  e.myTurn = aKey.myTurn;
  for (int j = 0; j < 4; ++j)
    e.myShapes[j] = locShapes[j];
}

void ZAVO_EdgeTriangle::MarkChanged()
{
  // A touched polygon that was clean gets its container's touched slots
  // marked; one that was not clean has them marked already.
  const bool locMarkSlots = myTouchedRefs > 0 && IsCleanFor(false);
  myChangeStamp = ++ourChangeClock;
  myEdgesStamp = myChangeStamp;
  myJoinStamp = myChangeStamp;
  if (myContainer)
  {
    myContainer->NoteChange();
    if (locMarkSlots)
      myContainer->NoteTouchedChanged(myTouchedSlot);
  }
}

// The stamp step of MarkChangedKeepingOutline, which carries the edge
// records' own stamp too when only a polygon across changed.
inline void ZAVO_EdgeTriangle::StepKeepingOutline(bool aSideOnlyFlag)
{
  // What was found from the edges, their order and their end points as
  // pairs alone holds on: the last sort (order, centre and radius), a
  // search for copies that found none, and a clean-up that changed nothing.
  // MarkChanged marks the touched slots only of a polygon that was clean,
  // and such a polygon stays clean here, so no slot needs a new visit.
  const uint64_t locOld = myChangeStamp;
  const uint64_t locNew = ++ourChangeClock;
  myChangeStamp = locNew;
  if (mySortedStamp != 0 && mySortedStamp == locOld)
    mySortedStamp = locNew;
  if (myCollinearCheckedStamp != 0 && myCollinearCheckedStamp == locOld)
    myCollinearCheckedStamp = locNew;
  for (int f = 0; f < 2; ++f)
  {
    if (myCleanStamps[f] != 0 && locOld <= myCleanStamps[f])
      myCleanStamps[f] = locNew;
  }
  if (aSideOnlyFlag && myRecordEdgesStamp != 0 && myRecordEdgesStamp == locOld)
    myRecordEdgesStamp = locNew;
  if (myContainer)
    myContainer->NoteChange();
}

void ZAVO_EdgeTriangle::MarkEndsSwapped()
{
  MarkChangedKeepingOutline();
  myEdgesStamp = myChangeStamp;
  myJoinStamp = myChangeStamp;
}

void ZAVO_EdgeTriangle::MarkSideChanged()
{
  StepKeepingOutline(true);
}

void ZAVO_EdgeTriangle::MarkChangedKeepingOutline()
{
  StepKeepingOutline(false);
}

void ZAVO_EdgeTriangle::SetContainer(ZAVO_Triangle_Container* aContainer)
{
  if (myContainer)
    myContainer->NoteChange();
  // Filed in the old container's quadtree, if anywhere.
  mySortedStamp = 0;
  myContainer = aContainer;
  if (myContainer)
    myContainer->NoteChange();
}

ZAVO_EdgeTriangle::~ZAVO_EdgeTriangle()
{
  if (myContainer)
    myContainer->RemoveTriangle(this);
  if (myQuadTreeNode)
    myQuadTreeNode->Remove(this);
  // Leaving its edges changes this polygon once (its own marks are of no use
  // after that), and marks the polygon across each edge; edges that die with
  // the whole mesh are left as they are.
  if (!(myContainer && myContainer->LeavesEdgesAtDeath()))
  {
    if (myEdges.Count() > 0)
      MarkChanged();
    for (int i = 0; i < myEdges.Count(); ++i)
      myEdges[i]->RemoveDyingPolygon(this);
  }
  ForgetBentSets();
}

// ---- Checks -----------------------------------------------------------------------

bool ZAVO_EdgeTriangle::Validate()
{
  ZAVO_Edge* const* locEdges = myEdges.GetBuffer();
  const int n = myEdges.Count();
  for (int i = 0; i < n; ++i)
  {
    // The edge's own check, knowing that this polygon lists it: only the
    // polygon on its other side is looked up.
    const ZAVO_Edge* e = locEdges[i];
    const bool locSideHasEdge = e->myPolygons[0] == this   ? !e->myPolygons[1] || e->myPolygons[1]->HasEdge(e)
                                : e->myPolygons[1] == this ? !e->myPolygons[0] || e->myPolygons[0]->HasEdge(e)
                                                           : e->Validate();
    if (!locSideHasEdge || !e->Contains(this))
    {
      KC_ASSERT(0);
      return false;
    }
  }
  return true;
}

bool ZAVO_EdgeTriangle::ValidatePolygonIntegrity()
{
  const int n = myEdges.Count();
  if (n > 3)
    return true;
  if (n < 3)
    return false;
  ZAVO_Edge* const* e = myEdges.GetBuffer();
  KC_ASSERT_TEXT(e[1]->IsConnected(e[0]), "myEdges[1]->IsConnected(myEdges[0])");
  KC_ASSERT_TEXT(e[1]->IsConnected(e[2]), "myEdges[1]->IsConnected(myEdges[2])");
  KC_ASSERT_TEXT(e[2]->IsConnected(e[0]), "myEdges[2]->IsConnected(myEdges[0])");
  KC_ASSERT_TEXT(e[0]->Contains(this), "myEdges[0]->Contains(this)");
  KC_ASSERT_TEXT(e[1]->Contains(this), "myEdges[1]->Contains(this)");
  KC_ASSERT_TEXT(e[2]->Contains(this), "myEdges[2]->Contains(this)");
  for (int i = 0; i < 3; ++i)
  {
    const ZAVO_Edge* locPrevious = e[i == 0 ? 2 : i - 1];
    const ZAVO_Edge* locEdge = e[i];
    const ZAVO_Edge* locNext = e[i == 2 ? 0 : i + 1];
    if (!locEdge->IsConnected(locPrevious))
      return false;
    if (!locNext->IsPartOf(locEdge->GetMyUnConnectedPoint(locPrevious)))
      return false;
  }
  return true;
}

// ---- Edge list ----------------------------------------------------------------------

// SortEdges' ordering steps, for edges found out of order (or too many):
// kept apart so that the common case, edges in order, needs no room for the
// work lists.
void ZAVO_EdgeTriangle::ChainEdges()
{
  const int n = myEdges.Count();
  ZAVO_Edge* locWork[MAX_EDGES];
  ZAVO_Edge* locBefore[MAX_EDGES];
  const int locCount = n > MAX_EDGES ? MAX_EDGES : n;
  for (int i = 0; i < locCount; ++i)
    locWork[i] = locBefore[i] = myEdges[i];
  int locRemaining = locCount;
  myEdges.RemoveAll();
  myEdges.Add(locWork[0]);
  for (int i = 1; i < locRemaining; ++i)
    locWork[i - 1] = locWork[i];
  --locRemaining;
  while (locRemaining > 0)
  {
    const ZAVO_Edge* locLast = myEdges.GetLast();
    int locFound = -1;
    for (int i = 0; i < locRemaining; ++i)
    {
      if (locWork[i]->IsConnected(locLast))
      {
        locFound = i;
        break;
      }
    }
    const bool found = locFound >= 0;
    KC_ASSERT(found);
    if (!found)
      break;
    myEdges.Add(locWork[locFound]);
    for (int i = locFound + 1; i < locRemaining; ++i)
      locWork[i - 1] = locWork[i];
    --locRemaining;
  }
  bool locSameOrder = myEdges.Count() == locCount;
  for (int i = 0; i < locCount && locSameOrder; ++i)
    locSameOrder = myEdges[i] == locBefore[i];
  if (!locSameOrder)
    MarkChanged();
}

void ZAVO_EdgeTriangle::SortEdges(int aReinsertFlag)
{
  (void)aReinsertFlag;
  const int n = myEdges.Count();
  // Unchanged since a sort that found the edges in order: they are in order
  // still, and the centre and radius would come out the same.
  if (IsSortCurrent())
  {
    if (myContainer && myQuadTreeNode)
      myContainer->ReinsertInQuadTree(this);
    return;
  }
  // Each step below takes the first remaining edge that touches the last one
  // taken: when every edge touches the one before it, that is the order the
  // edges have already.
  bool locInOrder = true;
  ZAVO_Edge* const* locEdges = myEdges.GetBuffer();
  for (int i = 1; i < n && locInOrder; ++i)
    locInOrder = locEdges[i]->IsConnected(locEdges[i - 1]);
  if (n > 1 && (!locInOrder || n > MAX_EDGES))
    ChainEdges();
  ComputeRadius();
  mySortedStamp = locInOrder && n <= MAX_EDGES ? myChangeStamp : 0;
  mySortedCount = n;
  if (myContainer && myQuadTreeNode)
    myContainer->ReinsertInQuadTree(this);
}

void ZAVO_EdgeTriangle::SortEdgesInOrder()
{
  const int n = myEdges.Count();
  if (n > MAX_EDGES || IsSortCurrent())
  {
    SortEdges(0);
    return;
  }
  ComputeRadius();
  mySortedStamp = myChangeStamp;
  mySortedCount = n;
  if (myContainer && myQuadTreeNode)
    myContainer->ReinsertInQuadTree(this);
}

void ZAVO_EdgeTriangle::SortEdgesAgain()
{
  if (!IsSortCurrent())
  {
    SortEdges(0);
    return;
  }
  if (myContainer && myQuadTreeNode)
    myContainer->ReinsertUnmovedInQuadTree(this);
}

namespace
{
// The sums of the x and of the z values of the 2n end points, in double,
// in edge order, each edge's two points first: (x0 + x1) is added to the
// running x sum, and so for z. Both lanes of a packed double do what the
// scalar steps do, in the same order.
KC_Vector2f MeanOfEndPoints(ZAVO_Edge* const* someEdges, int n)
{
#if defined(__SSE2__)
  __m128d locSum = _mm_setzero_pd();
  for (int i = 0; i < n; ++i)
  {
    const __m128 locPoints = _mm_loadu_ps(&someEdges[i]->myPoints[0].x);
    const __m128d locFirst = _mm_cvtps_pd(locPoints);
    const __m128d locSecond = _mm_cvtps_pd(_mm_movehl_ps(locPoints, locPoints));
    locSum = _mm_add_pd(locSum, _mm_add_pd(locFirst, locSecond));
  }
  double locXZ[2];
  _mm_storeu_pd(locXZ, locSum);
  const double locX = locXZ[0];
  const double locZ = locXZ[1];
#else
  double locX = 0.0;
  double locZ = 0.0;
  for (int i = 0; i < n; ++i)
  {
    const ZAVO_Edge* e = someEdges[i];
    locX += (double)e->myPoints[0].x + (double)e->myPoints[1].x;
    locZ += (double)e->myPoints[0].y + (double)e->myPoints[1].y;
  }
#endif
  return KC_Vector2f((float)(locX / (2.0 * n)), (float)(locZ / (2.0 * n)));
}

// The largest squared distance (in double) of an end point from aCentre;
// 0 when there is none larger. Distances that are not numbers count as
// none, as the comparison d > best refuses them. The largest of values
// that are numbers does not depend on the order they are looked at in, so
// the packed form keeps one running largest per end point and takes the
// larger of the two at the end.
double LargestSquaredDistance(ZAVO_Edge* const* someEdges, int n, const KC_Vector2f& aCentre)
{
#if defined(__SSE2__)
  const __m128d locCentre = _mm_set_pd((double)aCentre.y, (double)aCentre.x);
  __m128d locBest = _mm_setzero_pd();
  for (int i = 0; i < n; ++i)
  {
    const __m128 locPoints = _mm_loadu_ps(&someEdges[i]->myPoints[0].x);
    const __m128d locFirst = _mm_sub_pd(_mm_cvtps_pd(locPoints), locCentre);
    const __m128d locSecond = _mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(locPoints, locPoints)), locCentre);
    const __m128d locFirstSquares = _mm_mul_pd(locFirst, locFirst);
    const __m128d locSecondSquares = _mm_mul_pd(locSecond, locSecond);
    // (x0^2 + z0^2, x1^2 + z1^2)
    const __m128d locDistances = _mm_add_pd(_mm_unpacklo_pd(locFirstSquares, locSecondSquares),
                                            _mm_unpackhi_pd(locFirstSquares, locSecondSquares));
    // Per lane: distance > best ? distance : best.
    locBest = _mm_max_pd(locDistances, locBest);
  }
  double locLanes[2];
  _mm_storeu_pd(locLanes, locBest);
  return locLanes[1] > locLanes[0] ? locLanes[1] : locLanes[0];
#else
  const double locCentreX = aCentre.x;
  const double locCentreZ = aCentre.y;
  double locBest = 0.0;
  for (int i = 0; i < n; ++i)
  {
    const ZAVO_Edge* e = someEdges[i];
    const double locX0 = (double)e->myPoints[0].x - locCentreX;
    const double locZ0 = (double)e->myPoints[0].y - locCentreZ;
    const double locX1 = (double)e->myPoints[1].x - locCentreX;
    const double locZ1 = (double)e->myPoints[1].y - locCentreZ;
    const double locDistance0 = locX0 * locX0 + locZ0 * locZ0;
    const double locDistance1 = locX1 * locX1 + locZ1 * locZ1;
    locBest = locDistance0 > locBest ? locDistance0 : locBest;
    locBest = locDistance1 > locBest ? locDistance1 : locBest;
  }
  return locBest;
#endif
}
}  // namespace

// The mean of the 2n end points.
void ZAVO_EdgeTriangle::ComputeCentre()
{
  const int n = myEdges.Count();
  if (n == 0)
    return;
  myCentre = MeanOfEndPoints(myEdges.GetBuffer(), n);
}

// The radius is the distance from the centre to the farthest outline point,
// so that the circle the quadtree files the polygon by holds all of it.
void ZAVO_EdgeTriangle::ComputeRadius()
{
  const int n = myEdges.Count();
  if (n == 0)
  {
    myRadius = 0.0f;
    return;
  }
  ZAVO_EdgeTriangle::ComputeCentre();
  const double locBest = LargestSquaredDistance(myEdges.GetBuffer(), n, myCentre);
  // A hair more than the exact distance, so rounding never lets a corner out.
  myRadius = (float)(std::sqrt(locBest) * (1.0 + 1e-6) + 1e-5);
}

bool ZAVO_EdgeTriangle::RemoveEdge(ZAVO_Edge* anEdge)
{
  KC_ASSERT(myEdges.Count() > 3);
  const int locIndex = myEdges.Find(anEdge);
  if (locIndex < 0)
    return false;
  myEdges.RemoveAtIndex(locIndex);
  MarkChanged();
  SortEdges(0);
  return true;
}

void ZAVO_EdgeTriangle::ReplaceEdge(ZAVO_Edge* anOld, ZAVO_Edge* aNew)
{
  const int locIndex = myEdges.Find(anOld);
  if (locIndex < 0)
    return;
  myEdges[locIndex] = aNew;
  MarkChanged();
}

bool ZAVO_EdgeTriangle::InsertEdgeAfter(ZAVO_Edge* anEdge, ZAVO_Edge* aNewEdge)
{
  if (!aNewEdge)
    return true;
  const int n = myEdges.Count();
  const int i = myEdges.Find(anEdge);
  if (i < 0)
    return false;
  if (myEdges[(i + 1) % n]->IsConnected(anEdge))
    myEdges.InsertItemAtIndex(i, aNewEdge);
  else if (i == n - 1)
    myEdges.Add(aNewEdge);
  else
    myEdges.InsertItemAtIndex(i + 1, aNewEdge);
  aNewEdge->AddPolygon(this);
  MarkChanged();
  SortEdges(0);
  Validate();
  return true;
}

int ZAVO_EdgeTriangle::GetSplitEdgeSlot(const ZAVO_Edge* anEdge, const ZAVO_Edge* aSplitEdge) const
{
  const int n = myEdges.Count();
  const int locIndex = myEdges.Find(const_cast<ZAVO_Edge*>(anEdge));
  if (locIndex < 0 || !aSplitEdge)
    return -1;
  const KC_Vector2f& locFar = aSplitEdge->GetSecondEndPoint();
  ZAVO_Edge* const* locEdges = myEdges.GetBuffer();
  const ZAVO_Edge* locNext = locEdges[locIndex + 1 < n ? locIndex + 1 : 0];
  const ZAVO_Edge* locPrevious = locEdges[locIndex > 0 ? locIndex - 1 : n - 1];
  if (locNext != anEdge && locNext->IsPartOf(locFar))
    return locIndex + 1;
  if (locPrevious != anEdge && locPrevious->IsPartOf(locFar))
    return locIndex;
  KC_ASSERT((myEdges[(locIndex + 1) % myEdges.Count()]->IsPartOf(aSplitEdge->GetFirstEndPoint())) &&
            (myEdges[(locIndex - 1 + myEdges.Count()) % myEdges.Count()]->IsPartOf(anEdge->GetSecondEndPoint())));
  return locIndex + 1;
}

bool ZAVO_EdgeTriangle::InsertSplitEdge(ZAVO_Edge* anEdge, ZAVO_Edge* aSplitEdge)
{
  const int locSlot = GetSplitEdgeSlot(anEdge, aSplitEdge);
  if (locSlot < 0)
    return false;
  MarkChanged();
  myEdges.InsertItemAtIndex(locSlot, aSplitEdge);
  return true;
}

void ZAVO_EdgeTriangle::Detach()
{
  for (int i = myEdges.Count() - 1; i >= 0; --i)
  {
    ZAVO_Edge* locEdge = myEdges[i];
    locEdge->RemovePolygon(this);
    if (locEdge->GetPolygonCount() == 0)
    {
      myEdges.RemoveAtIndex(i);
      delete locEdge;
    }
  }
}

void ZAVO_EdgeTriangle::Deactivate()
{
  myActiveFlag = false;
  MarkChanged();
  if (myContainer)
    myContainer->AddDeactivated(this);
}

bool ZAVO_EdgeTriangle::HasSameEdgesAs(const ZAVO_EdgeTriangle* aPolygon) const
{
  for (int i = 0; i < myEdges.Count(); ++i)
  {
    bool locFound = false;
    for (int j = 0; j < aPolygon->myEdges.Count() && !locFound; ++j)
      locFound = myEdges[i]->IsCopyOf(aPolygon->myEdges[j]);
    if (!locFound)
      return false;
  }
  return true;
}

void ZAVO_EdgeTriangle::AddEdgesTo(KC_GrowingArray<ZAVO_Edge*>& someEdges) const
{
  for (int i = 0; i < myEdges.Count(); ++i)
    someEdges.AddUnique(myEdges[i]);
}

// ---- Outline ----------------------------------------------------------------------------

int ZAVO_EdgeTriangle::GetChainPoints(ZAVO_Edge* const* someEdges, int n, KC_Vector2f* someOutPoints)
{
  if (n <= 0)
    return 0;
  if (n == 1)
  {
    someOutPoints[0] = someEdges[0]->myPoints[0];
    return 1;
  }
  const ZAVO_Edge* locFirst = someEdges[0];
  const ZAVO_Edge* locSecond = someEdges[1];
  if (locSecond->IsPartOf(locFirst->myPoints[1]))
  {
    someOutPoints[0] = locFirst->myPoints[0];
    someOutPoints[1] = locFirst->myPoints[1];
  }
  else
  {
    someOutPoints[0] = locFirst->myPoints[1];
    someOutPoints[1] = locFirst->myPoints[0];
  }
  int count = 2;
  for (int i = 1; i < n - 1; ++i)
  {
    KC_ASSERT(someEdges[i]->IsConnected(someEdges[i - 1]));
    KC_ASSERT(count < MAX_POINTS);
    if (count >= MAX_POINTS)
      break;
    // The far end is the one that is not the point reached so far.
    const KC_Vector2f& locReached = someOutPoints[count - 1];
    someOutPoints[count++] =
      someEdges[i]->myPoints[0] == locReached ? someEdges[i]->myPoints[1] : someEdges[i]->myPoints[0];
  }
  return count;
}

int ZAVO_EdgeTriangle::GetPoints(KC_Vector2f* someOutPoints) const
{
  if (myEdges.Count() == 3)
  {
    GetTriangleVertices(someOutPoints);
    return 3;
  }
  return GetChainPoints(myEdges.GetBuffer(), myEdges.Count(), someOutPoints);
}

void ZAVO_EdgeTriangle::GetTriangleVertices(KC_Vector2f someOutPoints[3]) const
{
  // With fewer than two edges the list's checked reads report it.
  const bool locTwo = myEdges.Count() >= 2;
  const ZAVO_Edge* locFirst = locTwo ? myEdges.GetBuffer()[0] : myEdges[0];
  const ZAVO_Edge* locSecond = locTwo ? myEdges.GetBuffer()[1] : myEdges[1];
  someOutPoints[0] = locFirst->myPoints[0];
  someOutPoints[1] = locFirst->myPoints[1];
  someOutPoints[2] = locFirst->IsPartOf(locSecond->myPoints[0]) ? locSecond->myPoints[1] : locSecond->myPoints[0];
}

double ZAVO_EdgeTriangle::GetSignedArea2() const
{
  ZAVO_OutlineBuffer locBuffer;
  KC_Vector2f* locPoints = locBuffer.Get();
  const int n = GetPoints(locPoints);
  double locArea = 0.0;
  for (int i = 0; i < n; ++i)
  {
    const KC_Vector2f& a = locPoints[i];
    const KC_Vector2f& b = locPoints[(i + 1) % n];
    locArea += (double)a.x * b.y - (double)b.x * a.y;
  }
  return locArea;
}

bool ZAVO_EdgeTriangle::AreCollinear(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC)
{
  if (anA == aB || aB == aC || anA == aC)
    return true;
  return ZAVO_NavGeometry::Orient(anA, aB, aC) == 0.0;
}

bool ZAVO_EdgeTriangle::IsFlat() const
{
  ZAVO_OutlineBuffer locBuffer;
  KC_Vector2f* locPoints = locBuffer.Get();
  const int n = GetPoints(locPoints);
  for (int i = 1; i < n - 1; ++i)
  {
    if (!AreCollinear(locPoints[0], locPoints[i], locPoints[i + 1]))
      return false;
  }
  return true;
}

// ---- Containment and crossing ----------------------------------------------------------------

bool ZAVO_EdgeTriangle::ContainsTriangle(const KC_Vector2f somePoints[3])
{
  KC_ASSERT(myEdges.Count() == 3);
  KC_Vector2f locVertices[3];
  GetTriangleVertices(locVertices);
  return ZAVO_NavGeometry::TriangleInTriangleXZ(somePoints[0], somePoints[1], somePoints[2], locVertices[0],
                                                locVertices[1], locVertices[2]);
}

bool ZAVO_EdgeTriangle::ContainsEndPointOf(const ZAVO_Edge* anEdge)
{
  return ContainsPoint(anEdge->myPoints[0]) || ContainsPoint(anEdge->myPoints[1]);
}

// Points on the outline count as inside. Larger polygons count the crossings
// of an upward ray with a half-open rule per edge (a ray through a corner
// crosses once), after an exact test for points on an edge.
bool ZAVO_EdgeTriangle::ContainsPoint(const KC_Vector2f& aPoint)
{
  if (myEdges.Count() == 3)
  {
    KC_Vector2f locVertices[3];
    GetTriangleVertices(locVertices);
    return ZAVO_NavGeometry::PointInTriangleXZ(aPoint, locVertices[0], locVertices[1], locVertices[2]);
  }
  if (myEdges.Count() < 3)
    return false;
  int locCrossings = 0;
  ZAVO_Edge* const* locEdges = myEdges.GetBuffer();
  const int n = myEdges.Count();
  for (int i = 0; i < n; ++i)
  {
    const KC_Vector2f& a = locEdges[i]->myPoints[0];
    const KC_Vector2f& b = locEdges[i]->myPoints[1];
    const double locOrient = ZAVO_NavGeometry::Orient(a, b, aPoint);
    if (locOrient == 0.0 && aPoint.x >= ZAVO_NavGeometry::NavMin(a.x, b.x) &&
        aPoint.x <= ZAVO_NavGeometry::NavMax(a.x, b.x) && aPoint.y >= ZAVO_NavGeometry::NavMin(a.y, b.y) &&
        aPoint.y <= ZAVO_NavGeometry::NavMax(a.y, b.y))
      return true;
    if ((a.x <= aPoint.x) == (b.x <= aPoint.x))
      continue;
    const double locT = ((double)aPoint.x - a.x) / ((double)b.x - a.x);
    const double locZ = (double)a.y + locT * ((double)b.y - a.y);
    if (locZ >= aPoint.y)
      ++locCrossings;
  }
  return (locCrossings & 1) != 0;
}

bool ZAVO_EdgeTriangle::Covers(ZAVO_EdgeTriangle* aPolygon)
{
  ZAVO_OutlineBuffer locBuffer;
  KC_Vector2f* locPoints = locBuffer.Get();
  const int n = aPolygon->GetPoints(locPoints);
  for (int i = 0; i < n; ++i)
  {
    if (!ContainsPoint(locPoints[i]))
      return false;
  }
  return true;
}

bool ZAVO_EdgeTriangle::OverlapsTriangle(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC)
{
  KC_ASSERT(myEdges.Count() == 3);
  KC_Vector2f locVertices[3];
  GetTriangleVertices(locVertices);
  return ZAVO_NavGeometry::TrianglesCross(anA, aB, aC, locVertices[0], locVertices[1], locVertices[2]);
}

bool ZAVO_EdgeTriangle::CrossesAnyEdge(const ZAVO_EdgeTriangle* aPolygon)
{
  for (int i = 0; i < myEdges.Count(); ++i)
  {
    for (int j = 0; j < aPolygon->myEdges.Count(); ++j)
    {
      if (myEdges[i]->CrossesSegment(aPolygon->myEdges[j]->myPoints[0], aPolygon->myEdges[j]->myPoints[1]))
        return true;
    }
  }
  return false;
}

bool ZAVO_EdgeTriangle::CrossesEdge(const ZAVO_Edge* anEdge)
{
  for (int i = 0; i < myEdges.Count(); ++i)
  {
    if (myEdges[i]->CrossesSegment(anEdge->myPoints[0], anEdge->myPoints[1]))
      return true;
  }
  return false;
}

bool ZAVO_EdgeTriangle::CrossesBox(const KC_Vector2f& aMin, const KC_Vector2f& aMax) const
{
  const KC_Vector2f locCorners[4] = {aMin, KC_Vector2f(aMax.x, aMin.y), aMax, KC_Vector2f(aMin.x, aMax.y)};
  for (int i = 0; i < myEdges.Count(); ++i)
  {
    for (int k = 0; k < 4; ++k)
    {
      if (ZAVO_NavGeometry::SegmentsCross(myEdges[i]->myPoints[0], myEdges[i]->myPoints[1], locCorners[k],
                                          locCorners[(k + 1) % 4]))
        return true;
    }
  }
  return false;
}

// ---- Static edge-list tests -----------------------------------------------------------------------

namespace
{
// i % n for 0 <= i < 2n, without a division.
inline int Wrap(int i, int n)
{
  return i >= n ? i - n : i;
}

struct ConvexRecord
{
  KC_Vector2f myDirection;
  KC_Vector2f myPoints[2];
  bool myUsed;
  bool IsPartOf(const KC_Vector2f& aPoint) const { return myPoints[0] == aPoint || myPoints[1] == aPoint; }
};

// Joins records of one direction that share an end point (the second
// absorbs the first), repeatedly, for lists in any order.
void JoinRecordsAnyOrder(ConvexRecord* someRecords, int n)
{
  bool locJoined = true;
  while (locJoined)
  {
    locJoined = false;
    for (int i = 0; i < n && !locJoined; ++i)
    {
      if (!someRecords[i].myUsed)
        continue;
      for (int j = 0; j < n && !locJoined; ++j)
      {
        if (j == i || !someRecords[j].myUsed || !(someRecords[i].myDirection == someRecords[j].myDirection))
          continue;
        ConvexRecord& a = someRecords[i];
        ConvexRecord& b = someRecords[j];
        int locShared = -1;
        for (int k = 0; k < 2; ++k)
        {
          if (b.IsPartOf(a.myPoints[k]))
            locShared = locShared == -1 ? k : -2;
        }
        if (locShared < 0)
          continue;
        const KC_Vector2f locFarA = a.myPoints[1 - locShared];
        const KC_Vector2f locJoint = a.myPoints[locShared];
        const KC_Vector2f locFarB = b.myPoints[0] == locJoint ? b.myPoints[1] : b.myPoints[0];
        b.myPoints[0] = locFarA;
        b.myPoints[1] = locFarB;
        a.myUsed = false;
        locJoined = true;
      }
    }
  }
}
}  // namespace

namespace
{
// Whether an edge or record joins the two points (either way round).
template <typename Item>
bool IsCopyOfPoints(const Item& anItem, const KC_Vector2f& anA, const KC_Vector2f& aB)
{
  return (anItem.myPoints[0] == anA && anItem.myPoints[1] == aB) ||
         (anItem.myPoints[0] == aB && anItem.myPoints[1] == anA);
}

template <typename Item>
bool HasPoint(const Item& anItem, const KC_Vector2f& aPoint)
{
  return anItem.myPoints[0] == aPoint || anItem.myPoints[1] == aPoint;
}

// The outline points of three or more edges as GetChainPoints builds them,
// and each edge's direction; true when every edge runs from its point to
// the next (the last back to the first) and none has zero length. The
// points after the first edge that fails are not filled in.
// anAt(i) is the i-th edge (an edge or an edge record).
template <typename At>
bool GetClosedChain(At anAt, int n, KC_Vector2f* somePoints, KC_Vector2f* someDirections)
{
  const auto& locFirst = anAt(0);
  if (HasPoint(anAt(1), locFirst.myPoints[1]))
  {
    somePoints[0] = locFirst.myPoints[0];
    somePoints[1] = locFirst.myPoints[1];
  }
  else
  {
    somePoints[0] = locFirst.myPoints[1];
    somePoints[1] = locFirst.myPoints[0];
  }
  someDirections[0] = locFirst.myDirection;
  if (!(IsCopyOfPoints(locFirst, somePoints[0], somePoints[1]) && somePoints[0] != somePoints[1]))
    return false;
  for (int i = 1; i < n - 1; ++i)
  {
    const auto& e = anAt(i);
    // The far end is the one that is not the point reached so far.
    const KC_Vector2f& locReached = somePoints[i];
    somePoints[i + 1] = e.myPoints[0] == locReached ? e.myPoints[1] : e.myPoints[0];
    someDirections[i] = e.myDirection;
    if (!(IsCopyOfPoints(e, somePoints[i], somePoints[i + 1]) && somePoints[i] != somePoints[i + 1]))
      return false;
  }
  const auto& locLast = anAt(n - 1);
  someDirections[n - 1] = locLast.myDirection;
  return IsCopyOfPoints(locLast, somePoints[n - 1], somePoints[0]) && somePoints[n - 1] != somePoints[0];
}

// One record per run of edges along one line of a closed chain, the walk
// started at a change of direction so that no run wraps around. 0 when all
// edges lie along one line: nothing bends.
template <typename Directions>
int JoinChainRecords(const Directions& someDirections, int n, const KC_Vector2f* somePoints, ConvexRecord* someRecords)
{
  int locStart = 0;
  while (locStart < n && someDirections[locStart] == someDirections[Wrap(locStart - 1 + n, n)])
    ++locStart;
  if (locStart == n)
    return 0;
  int locCount = 0;
  for (int k = 0; k < n; ++k)
  {
    const int i = Wrap(locStart + k, n);
    const KC_Vector2f& locDirection = someDirections[i];
    if (locCount > 0 && someRecords[locCount - 1].myDirection == locDirection)
    {
      someRecords[locCount - 1].myPoints[1] = somePoints[Wrap(i + 1, n)];
      continue;
    }
    ConvexRecord& r = someRecords[locCount++];
    r.myDirection = locDirection;
    r.myPoints[0] = somePoints[i];
    r.myPoints[1] = somePoints[Wrap(i + 1, n)];
    r.myUsed = true;
  }
  return locCount;
}

// The side of p of the line through a run from aStart to anEnd, walked in
// that order: +1, -1 or 0 on the line. The line's normal comes from its
// stored direction, which may point against the walk.
int TurnSign(const KC_Vector2f& aStart, const KC_Vector2f& anEnd, const KC_Vector2f& aDirection, const KC_Vector2f& p)
{
  const double ax = (double)anEnd.x - aStart.x, az = (double)anEnd.y - aStart.y;
  const double locAlong = ax * (double)aDirection.x + az * (double)aDirection.y;
  const double locSide =
    (((double)p.x - aStart.x) * (double)aDirection.y - ((double)p.y - aStart.y) * (double)aDirection.x) *
    (locAlong < 0.0 ? -1.0 : 1.0);
  return locSide > 0.0 ? 1 : (locSide < 0.0 ? -1 : 0);
}

// Along a closed chain all other points lie on one side of every line
// exactly when every turn goes the same way and the chain turns once.
bool IsConvexChain(const ConvexRecord* someRecords, int aCount)
{
  if (aCount < 3)
    return true;
  int locSign = 0;
  // Turning once around: the walking direction's x and z components each
  // change sign at most twice.
  int locFlipsX = 0, locFlipsZ = 0, locLastX = 0, locLastZ = 0;
  for (int i = 0; i < aCount; ++i)
  {
    const ConvexRecord& r = someRecords[i];
    const ConvexRecord& t = someRecords[Wrap(i + 1, aCount)];
    const double ax = (double)r.myPoints[1].x - r.myPoints[0].x, az = (double)r.myPoints[1].y - r.myPoints[0].y;
    const int s = TurnSign(r.myPoints[0], r.myPoints[1], r.myDirection, t.myPoints[1]);
    if (s != 0)
    {
      if (locSign != 0 && s != locSign)
        return false;
      locSign = s;
    }
    const int sx = ax > 0.0 ? 1 : (ax < 0.0 ? -1 : 0);
    const int sz = az > 0.0 ? 1 : (az < 0.0 ? -1 : 0);
    if (sx != 0)
    {
      locFlipsX += (locLastX != 0 && sx != locLastX) ? 1 : 0;
      locLastX = sx;
    }
    if (sz != 0)
    {
      locFlipsZ += (locLastZ != 0 && sz != locLastZ) ? 1 : 0;
      locLastZ = sz;
    }
  }
  return locFlipsX <= 2 && locFlipsZ <= 2;
}

// The run of one direction that holds edge anEdge of a closed chain: its
// first edge and the edge after its last. False when one direction runs
// all around.
template <typename Directions>
bool FindRun(const Directions& someDirections, int n, int anEdge, int& aFirst, int& anAfter)
{
  const KC_Vector2f& locDirection = someDirections[anEdge];
  int locSteps = 0;
  aFirst = anEdge;
  for (int j = Wrap(anEdge - 1 + n, n); someDirections[j] == locDirection; j = Wrap(j - 1 + n, n))
  {
    if (++locSteps >= n)
      return false;
    aFirst = j;
  }
  anAfter = Wrap(anEdge + 1, n);
  while (someDirections[anAfter] == locDirection)
  {
    if (++locSteps >= n)
      return false;
    anAfter = Wrap(anAfter + 1, n);
  }
  return true;
}

// Whether the turns at a few corners of a closed chain already show a bend
// the other way: two runs whose following run ends on opposite sides of
// them. The runs and sides are those the whole-chain test works with, so a
// bend found here is one it finds too; a chain of fewer than three runs
// never counts as bent. someCorners are edge indices: the runs that hold
// each such edge and the edge before it are looked at.
template <typename Directions>
bool ShowsOppositeTurns(const Directions& someDirections, int n, const KC_Vector2f* somePoints,
                        const int* someCorners, int aCornerCount)
{
  int locSign = 0;
  bool locOpposite = false;
  int locRuns[3];
  int locRunCount = 0;
  auto locNoteRun = [&](int aFirst) {
    for (int k = 0; k < locRunCount; ++k)
    {
      if (locRuns[k] == aFirst)
        return;
    }
    if (locRunCount < 3)
      locRuns[locRunCount++] = aFirst;
  };
  // The run after one looked at is often the next one to look at.
  int locLastAfter = -1, locLastNextFirst = -1, locLastNextAfter = -1;
  for (int c = 0; c < 2 * aCornerCount && !(locOpposite && locRunCount >= 3); ++c)
  {
    const int locCorner = someCorners[c / 2];
    const int locEdge = (c & 1) ? locCorner : Wrap(locCorner - 1 + n, n);
    int locFirst, locAfter, locNextFirst, locNextAfter;
    if (locEdge == locLastAfter)
    {
      locFirst = locLastNextFirst;
      locAfter = locLastNextAfter;
    }
    else if (!FindRun(someDirections, n, locEdge, locFirst, locAfter))
      return false;
    if (!FindRun(someDirections, n, locAfter, locNextFirst, locNextAfter))
      return false;
    locLastAfter = locAfter;
    locLastNextFirst = locNextFirst;
    locLastNextAfter = locNextAfter;
    locNoteRun(locFirst);
    locNoteRun(locNextFirst);
    const int s = TurnSign(somePoints[locFirst], somePoints[locAfter], someDirections[locFirst],
                           somePoints[locNextAfter]);
    if (s == 0)
      continue;
    if (locSign != 0 && s != locSign)
      locOpposite = true;
    locSign = s;
  }
  return locOpposite && locRunCount >= 3;
}

// Edges in any order: every point off a line lies on one side of it.
bool IsConvexAnyOrder(const ConvexRecord* someRecords, int aCount)
{
  for (int i = 0; i < aCount; ++i)
  {
    const ConvexRecord& r = someRecords[i];
    if (!r.myUsed)
      continue;
    const double locNormalX = r.myDirection.y;
    const double locNormalZ = -(double)r.myDirection.x;
    double locLast = 0.0;
    for (int j = 0; j < aCount; ++j)
    {
      if (j == i || !someRecords[j].myUsed)
        continue;
      for (int k = 0; k < 2; ++k)
      {
        const KC_Vector2f& p = someRecords[j].myPoints[k];
        if (r.IsPartOf(p))
          continue;
        const double locSide = ((double)p.x - r.myPoints[0].x) * locNormalX + ((double)p.y - r.myPoints[0].y) * locNormalZ;
        if ((locSide > 0.0 && locLast < 0.0) || (locSide < 0.0 && locLast > 0.0))
          return false;
        if (locSide != 0.0)
          locLast = locSide;
      }
    }
  }
  return true;
}
}  // namespace

bool ZAVO_EdgeTriangle::IsConvexEdgeList(const KC_GrowingArray<ZAVO_Edge*>& someEdges, const int* someCorners,
                                         int aCornerCount)
{
  return IsConvexEdgeList(someEdges.GetBuffer(), someEdges.Count(), someCorners, aCornerCount);
}

namespace
{
template <typename At>
bool IsConvexList(At anAt, int n, const int* someCorners, int aCornerCount)
{
  if (n < 3 || n > ZAVO_EdgeTriangle::MAX_EDGES)
    return n >= 3;
  static thread_local std::vector<ConvexRecord> ourRecords(ZAVO_EdgeTriangle::MAX_EDGES);
  ConvexRecord* locRecords = ourRecords.data();
  // Parts of one line that meet are joined, so that their rounding cannot
  // look like a bend. In a closed chain (the usual case) the parts that meet
  // are neighbours, and one walk around the chain joins them.
  ZAVO_OutlineBuffer locBuffer;
  KC_Vector2f* locPoints = locBuffer.Get();
  ZAVO_OutlineBuffer locDirectionBuffer;
  KC_Vector2f* locDirections = locDirectionBuffer.Get();
  const bool locChain = GetClosedChain(anAt, n, locPoints, locDirections);
  // A bend at one of the corners named (where pieces were joined) settles
  // it without the whole chain.
  if (locChain && aCornerCount > 0 && ShowsOppositeTurns(locDirections, n, locPoints, someCorners, aCornerCount))
    return false;
  if (locChain)
    return IsConvexChain(locRecords, JoinChainRecords(locDirections, n, locPoints, locRecords));
  for (int i = 0; i < n; ++i)
  {
    const auto& e = anAt(i);
    locRecords[i].myDirection = e.myDirection;
    locRecords[i].myPoints[0] = e.myPoints[0];
    locRecords[i].myPoints[1] = e.myPoints[1];
    locRecords[i].myUsed = true;
  }
  JoinRecordsAnyOrder(locRecords, n);
  return IsConvexAnyOrder(locRecords, n);
}
}  // namespace

namespace
{
// The walk points of 3 to MAX_EDGES records that make a closed chain, into
// the records (the walk of GetClosedChain); false when they do not. Then
// the records from the first one that breaks the chain on keep their old
// walk points: nothing reads the walk points of records that are not a
// closed chain.
bool SetChainEnds(ZAVO_EdgeRecord* someRecords, int n)
{
  if (n < 3 || n > ZAVO_EdgeTriangle::MAX_EDGES)
    return false;
  // The tests of GetClosedChain, written out for points taken from the
  // record itself: an edge joins the point reached and its far end when
  // that far end is a number (the point reached matched the other end), or
  // when it ends at the point reached and its other end is a number.
  ZAVO_EdgeRecord& locFirst = someRecords[0];
  const KC_Vector2f& locFirstEnd = locFirst.myPoints[1];
  const ZAVO_EdgeRecord& locSecond = someRecords[1];
  const bool locForward = locSecond.myPoints[0] == locFirstEnd || locSecond.myPoints[1] == locFirstEnd;
  const KC_Vector2f locStart = locForward ? locFirst.myPoints[0] : locFirst.myPoints[1];
  KC_Vector2f locReached = locForward ? locFirst.myPoints[1] : locFirst.myPoints[0];
  if (!(locStart == locStart && locReached == locReached) || locStart == locReached)
    return false;
  locFirst.myStart = locStart;
  locFirst.myEnd = locReached;
  for (int i = 1; i < n - 1; ++i)
  {
    ZAVO_EdgeRecord& e = someRecords[i];
    // The far end is the one that is not the point reached so far.
    const bool locFromFirst = e.myPoints[0] == locReached;
    const KC_Vector2f locFar = locFromFirst ? e.myPoints[1] : e.myPoints[0];
    const bool locJoins = locFromFirst ? locFar == locFar : (e.myPoints[1] == locReached && locFar == locFar);
    if (!locJoins || locReached == locFar)
      return false;
    e.myStart = locReached;
    e.myEnd = locFar;
    locReached = locFar;
  }
  ZAVO_EdgeRecord& locLast = someRecords[n - 1];
  const bool locCloses = (locLast.myPoints[0] == locReached && locLast.myPoints[1] == locStart) ||
                         (locLast.myPoints[0] == locStart && locLast.myPoints[1] == locReached);
  if (!locCloses || locReached == locStart)
    return false;
  locLast.myStart = locReached;
  locLast.myEnd = locStart;
  return true;
}

// The stored directions of records, by index.
struct RecordDirections
{
  const ZAVO_EdgeRecord* const* myRecords;
  const KC_Vector2f& operator[](int i) const { return myRecords[i]->myDirection; }
};
}  // namespace

bool ZAVO_EdgeTriangle::IsConvexKnownChain(const ZAVO_EdgeRecord* const* someRecords, const KC_Vector2f* someStarts,
                                           int n)
{
  KC_ASSERT(n >= 3 && n <= MAX_EDGES);
  // As IsConvexList goes on once it has found the closed chain.
  const RecordDirections locDirections{someRecords};
  static thread_local std::vector<ConvexRecord> ourRecords(MAX_EDGES);
  ConvexRecord* locRecords = ourRecords.data();
  return IsConvexChain(locRecords, JoinChainRecords(locDirections, n, someStarts, locRecords));
}

bool ZAVO_EdgeTriangle::IsConvexEdgeList(ZAVO_Edge* const* someEdges, int n, const int* someCorners, int aCornerCount)
{
  return IsConvexList([someEdges](int i) -> const ZAVO_Edge& { return *someEdges[i]; }, n, someCorners,
                      aCornerCount);
}

bool ZAVO_EdgeTriangle::IsConvexRecordList(const ZAVO_EdgeRecord* const* someRecords, int n,
                                           const int* someCorners, int aCornerCount)
{
  return IsConvexList([someRecords](int i) -> const ZAVO_EdgeRecord& { return *someRecords[i]; }, n, someCorners,
                      aCornerCount);
}

namespace
{
// Whether two consecutive edges of the closed list (the last one followed
// by the first) have the same end points.
bool HasConsecutiveCopies(ZAVO_Edge* const* someEdges, int n)
{
  for (int i = 0; i < n; ++i)
  {
    if (someEdges[i]->IsCopyOf(someEdges[i + 1 < n ? i + 1 : 0]))
      return true;
  }
  return false;
}
}  // namespace

// The last step of IsDegenerateEdgeList, on three or more edges left.
bool ZAVO_EdgeTriangle::IsDegenerateChain(ZAVO_Edge* const* someEdges, int n)
{
  const KC_Vector2f& locDirection = someEdges[0]->myDirection;
  int locOther = 1;
  while (locOther < n && someEdges[locOther]->myDirection == locDirection)
    ++locOther;
  if (locOther == n)
    return true;
  // The outline points one at a time as GetChainPoints builds them, with
  // its checks: every point collinear with the first two makes the list
  // degenerate, the first one off their line decides that it is not.
  const ZAVO_Edge* locFirst = someEdges[0];
  const bool locForward = someEdges[1]->IsPartOf(locFirst->myPoints[1]);
  const KC_Vector2f locStart = locForward ? locFirst->myPoints[0] : locFirst->myPoints[1];
  const KC_Vector2f locSecond = locForward ? locFirst->myPoints[1] : locFirst->myPoints[0];
  KC_Vector2f locReached = locSecond;
  bool locCollinear = true;
  int count = 2;
  for (int i = 1; i < n - 1; ++i)
  {
    KC_ASSERT(someEdges[i]->IsConnected(someEdges[i - 1]));
    KC_ASSERT(count < MAX_POINTS);
    if (count >= MAX_POINTS)
      break;
    const ZAVO_Edge* e = someEdges[i];
    locReached = e->myPoints[0] == locReached ? e->myPoints[1] : e->myPoints[0];
    ++count;
    if (locCollinear && !AreCollinear(locStart, locSecond, locReached))
      locCollinear = false;
  }
  return locCollinear;
}

// IsDegenerateEdgeList for more than four edges with consecutive copies:
// pairs of them are taken out of a copy of the list first.
bool ZAVO_EdgeTriangle::IsDegenerateWithCopies(ZAVO_Edge* const* someEdges, int aNrOfEdges)
{
  ZAVO_Edge* locEdges[MAX_EDGES];
  int n = aNrOfEdges;
  for (int i = 0; i < n; ++i)
    locEdges[i] = someEdges[i];
  bool locRemoved = true;
  while (locRemoved && n > 4)
  {
    locRemoved = false;
    for (int i = 0; i < n && n > 4; ++i)
    {
      const int j = (i + 1) % n;
      if (locEdges[i]->IsCopyOf(locEdges[j]))
      {
        const int locFirst = i < j ? i : j;
        const int locSecond = i < j ? j : i;
        for (int k = locSecond + 1; k < n; ++k)
          locEdges[k - 1] = locEdges[k];
        --n;
        for (int k = locFirst + 1; k < n; ++k)
          locEdges[k - 1] = locEdges[k];
        --n;
        locRemoved = true;
        break;
      }
    }
  }
  return IsDegenerateChain(locEdges, n);
}

bool ZAVO_EdgeTriangle::IsDegenerateEdgeList(ZAVO_Edge* const* someEdges, int aNrOfEdges)
{
  if (aNrOfEdges < 3)
    return true;
  if (aNrOfEdges > MAX_EDGES)
    return false;
  // Nothing to take out: the list is read as it is.
  if (aNrOfEdges <= 4 || !HasConsecutiveCopies(someEdges, aNrOfEdges))
    return IsDegenerateChain(someEdges, aNrOfEdges);
  return IsDegenerateWithCopies(someEdges, aNrOfEdges);
}

// ---- Cutting ----------------------------------------------------------------------------------------

void ZAVO_EdgeTriangle::Triangulate()
{
  if (myContainer)
    myContainer->AddTouched(this);
}

bool ZAVO_EdgeTriangle::SplitAtEdge(ZAVO_Edge* anEdge, ZAVO_Edge* aNewEdge, const KC_Vector2f& aDirection)
{
  (void)aDirection;
  return SplitTriangleAtEdge(anEdge, aNewEdge);
}

bool ZAVO_EdgeTriangle::SplitTriangleAtEdge(ZAVO_Edge* anEdge, ZAVO_Edge* aNewEdge)
{
  if (!aNewEdge)
    return true;
  ZAVO_Edge* locOthers[2];
  int locOtherCount = 0;
  for (int i = 0; i < myEdges.Count(); ++i)
  {
    if (myEdges[i] != anEdge && locOtherCount < 2)
      locOthers[locOtherCount++] = myEdges[i];
  }
  KC_ASSERT(locOtherCount == 2);
  if (locOtherCount != 2 || !locOthers[0]->IsConnected(locOthers[1]) || locOthers[0]->IsCopyOf(locOthers[1]))
    return false;
  const KC_Vector2f locOpposite = locOthers[0]->GetSharedEndPoint(locOthers[1]);
  const KC_Vector2f locSplit = anEdge->GetSecondEndPoint();
  // Which piece of the split edge touches which of the other two edges.
  const KC_Vector2f locFar0 = locOthers[0]->GetMyUnConnectedPoint(locOthers[1]);
  const KC_Vector2f locFar1 = locOthers[1]->GetMyUnConnectedPoint(locOthers[0]);
  ZAVO_Edge* locPieces[2];
  if (anEdge->IsPartOf(locFar0))
  {
    locPieces[0] = anEdge;
    locPieces[1] = aNewEdge;
  }
  else
  {
    KC_ASSERT(aNewEdge->IsPartOf(locFar0));
    locPieces[0] = aNewEdge;
    locPieces[1] = anEdge;
  }
  KC_ASSERT(locPieces[1]->IsPartOf(locFar1));
  ZAVO_Triangle_Container* locContainer = myContainer;
  const bool locCutMark = myCutMark;
  for (int i = 0; i < myEdges.Count(); ++i)
  {
    const bool test = myEdges[i]->RemovePolygon(this);
    KC_ASSERT(test);
  }
  myEdges.RemoveAll();
  ZAVO_Edge_Container* locEdges = anEdge->GetContainer();
  delete this;
  ZAVO_Edge* locMiddle = new ZAVO_Edge(locSplit, locOpposite, locEdges, true);
  for (int k = 0; k < 2; ++k)
  {
    ZAVO_Edge* locTriple[3] = {locOthers[k], locPieces[k], locMiddle};
    KC_ASSERT(locTriple[0]->IsConnected(locTriple[1]));
    KC_ASSERT(locTriple[0]->IsConnected(locTriple[2]));
    KC_ASSERT(locTriple[1]->IsConnected(locTriple[2]));
    ZAVO_EdgeTriangle* locNew = new ZAVO_EdgeTriangle(locTriple, locContainer, true);
    if (locCutMark)
    {
      locNew->myCutMark = true;
      locNew->myChangedMark = true;
    }
  }
  if (locCutMark)
  {
    locMiddle->myCutMark = true;
    locMiddle->myChangedMark = true;
  }
  return true;
}

bool ZAVO_EdgeTriangle::CleanUp(bool aMergeFlag)
{
  if (aMergeFlag)
    MergeCollinearEdges();
  if (RemoveIfDegenerate())
    return true;
  myCleanStamps[aMergeFlag ? 1 : 0] = ourChangeClock;
  return false;
}

void ZAVO_EdgeTriangle::MergeCollinearEdges()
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
      locFound = true;
      locChanged = true;
      break;
    }
  }
  if (locChanged)
    SortEdges(0);
}
