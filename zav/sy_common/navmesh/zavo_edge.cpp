#include "zavo_edge.h"

#include "kc_assert.h"
#include "km_intersection.h"
#include "zavo_edge_container.h"
#include "zavo_edgetriangle.h"
#include "zavo_navgeometry.h"
#include "zavo_navpool.h"

#include <cmath>

namespace
{
typedef ZAVO_NavPool<sizeof(ZAVO_Edge), 40000> EdgePool;

float PointDistance(const KC_Vector2f& anA, const KC_Vector2f& aB)
{
  return (float)ZAVO_NavGeometry::Distance(anA, aB);
}

// True when ZAVO_NavGeometry::LineSegmentIntersection(A, B, C, D) finds no
// crossing because the line meets CD's line outside the segment: the same
// divisor and parameter worked out the same way, and none of the end-point
// cases that answer before the parameter is looked at. (False does not say
// that there is a crossing.) Most edges near a cut line miss it so.
// Of those cases only D on B needs a test: C on A makes C - A zero and C on
// B makes it the exact negative of B - A (rounding is symmetric), so the
// parameter's numerator is zero; D on A makes D - C equal to A - C, so the
// numerator equals the divisor, and the parameter is 1.
inline bool LineMissesSegment(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aC,
                              const KC_Vector2f& aD)
{
  const double locAbX = (double)aB.x - (double)anA.x, locAbZ = (double)aB.y - (double)anA.y;
  const double locCdX = (double)aD.x - (double)aC.x, locCdZ = (double)aD.y - (double)aC.y;
  const double locCaX = (double)anA.x - (double)aC.x, locCaZ = (double)anA.y - (double)aC.y;
  const double locDen = locCdZ * locAbX - locAbZ * locCdX;
  if (std::fabs(locDen) == 0.0)
    return true;
  const double t = (locAbX * locCaZ - locAbZ * locCaX) / locDen;
  if (!(t < 0.0 || t > 1.0))
    return false;
  return !(aD == aB);
}
}  // namespace

void* ZAVO_Edge::operator new(size_t aSize)
{
  return EdgePool::AllocateOrThrow(aSize);
}

void ZAVO_Edge::operator delete(void* anEdge)
{
  EdgePool::Free(anEdge);
}

int ZAVO_Edge::GetLiveCount()
{
  return EdgePool::GetLiveCount();
}

ZAVO_Edge::ZAVO_Edge(const KC_Vector2f& aFirst, const KC_Vector2f& aSecond, ZAVO_Edge_Container* aContainer,
                     bool aRegisterFlag)
  : myContainer(aContainer),
    myDirection(aSecond - aFirst),
    myCutMark(false),
    myChangedMark(false),
    myNode(nullptr),
    myListSlot(-1),
    mySerial(0),
    myNodeSlot(-1),
    myNewRefs(0),
    myOrphanRefs(0)
{
  myPoints[0] = aFirst;
  myPoints[1] = aSecond;
  myPolygons[0] = nullptr;
  myPolygons[1] = nullptr;
  myRecordSlots[0] = -1;
  myRecordSlots[1] = -1;
  if (aRegisterFlag && myContainer)
    myContainer->AddEdge(this);
}

ZAVO_Edge::ZAVO_Edge(const KC_Vector2f& aFirst, const KC_Vector2f& aSecond, const KC_Vector2f& aDirection,
                     ZAVO_Edge_Container* aContainer)
  : myContainer(aContainer),
    myDirection(aDirection),
    myCutMark(false),
    myChangedMark(false),
    myNode(nullptr),
    myListSlot(-1),
    mySerial(0),
    myNodeSlot(-1),
    myNewRefs(0),
    myOrphanRefs(0)
{
  myPoints[0] = aFirst;
  myPoints[1] = aSecond;
  myPolygons[0] = nullptr;
  myPolygons[1] = nullptr;
  myRecordSlots[0] = -1;
  myRecordSlots[1] = -1;
  if (myContainer)
    myContainer->AddEdge(this);
}

ZAVO_Edge::~ZAVO_Edge()
{
  if (myContainer)
    myContainer->RemoveEdge(this);
}

// The polygons beside an edge change when its sides or end points do.
void ZAVO_Edge::MarkPolygonsChanged()
{
  for (int i = 0; i < 2; ++i)
  {
    if (myPolygons[i])
      myPolygons[i]->MarkChanged();
  }
}

void ZAVO_Edge::MarkPolygonsEndsSwapped()
{
  for (int i = 0; i < 2; ++i)
  {
    if (myPolygons[i])
      myPolygons[i]->MarkEndsSwapped();
  }
}

void ZAVO_Edge::MarkPolygonsSideChanged()
{
  for (int i = 0; i < 2; ++i)
  {
    if (myPolygons[i])
      myPolygons[i]->MarkSideChanged();
  }
}

void ZAVO_Edge::AddPolygon(ZAVO_EdgeTriangle* aPolygon)
{
  // The polygon changes with its new edge; the one on the other side keeps
  // its own edges as they were.
  if (AddMarkedPolygon(aPolygon))
    aPolygon->MarkChanged();
}

void ZAVO_Edge::RemoveDyingPolygon(ZAVO_EdgeTriangle* aPolygon)
{
  if (DropPolygon(aPolygon))
    MarkPolygonsSideChanged();
}

bool ZAVO_Edge::AddMarkedPolygon(ZAVO_EdgeTriangle* aPolygon)
{
  KC_ASSERT(aPolygon != myPolygons[0]);
  KC_ASSERT(aPolygon != myPolygons[1]);
  if (aPolygon == myPolygons[0] || aPolygon == myPolygons[1])
    return false;
  if (!myPolygons[0])
  {
    myPolygons[0] = aPolygon;
    if (myPolygons[1])
      myPolygons[1]->MarkSideChanged();
    return true;
  }
  if (!myPolygons[1])
  {
    myPolygons[1] = aPolygon;
    myPolygons[0]->MarkSideChanged();
    return true;
  }
  KC_ASSERT(0);
  myPolygons[0]->MarkSideChanged();
  myPolygons[1]->MarkSideChanged();
  return false;
}

bool ZAVO_Edge::DropPolygon(ZAVO_EdgeTriangle* aPolygon)
{
  if (!aPolygon)
    return false;
  if (myPolygons[0] == aPolygon)
    myPolygons[0] = nullptr;
  else if (myPolygons[1] == aPolygon)
    myPolygons[1] = nullptr;
  else
    return false;
  if (!myPolygons[0] && !myPolygons[1] && myContainer)
    myContainer->AddOrphan(this);
  return true;
}

bool ZAVO_Edge::RemovePolygon(ZAVO_EdgeTriangle* aPolygon, bool aListedFlag)
{
  if (!DropPolygon(aPolygon))
    return false;
  if (aListedFlag)
    aPolygon->MarkChanged();
  else
    aPolygon->MarkChangedKeepingOutline();
  MarkPolygonsSideChanged();
  return true;
}

void ZAVO_Edge::Orphan()
{
  MarkPolygonsChanged();
  myPolygons[0] = nullptr;
  myPolygons[1] = nullptr;
  if (myContainer)
    myContainer->AddOrphan(this);
}

ZAVO_EdgeTriangle* ZAVO_Edge::GetOtherPolygon(const ZAVO_EdgeTriangle* aPolygon) const
{
  KC_ASSERT((myPolygons[0] == aPolygon) || (myPolygons[1] == aPolygon));
  if (myPolygons[0] == aPolygon)
    return myPolygons[1];
  if (myPolygons[1] == aPolygon)
    return myPolygons[0];
  return nullptr;
}

const KC_Vector2f& ZAVO_Edge::GetMyUnConnectedPoint(const ZAVO_Edge* anEdge) const
{
  KC_ASSERT(IsConnected(anEdge));
  if (anEdge && anEdge->IsPartOf(myPoints[0]))
    return myPoints[1];
  return myPoints[0];
}

const KC_Vector2f& ZAVO_Edge::GetSharedEndPoint(const ZAVO_Edge* anEdge) const
{
  KC_ASSERT(IsConnected(anEdge));
  KC_ASSERT(IsCopy(anEdge->GetFirstEndPoint(), anEdge->GetSecondEndPoint()) == false);
  if (anEdge && anEdge->IsPartOf(myPoints[0]))
    return myPoints[0];
  return myPoints[1];
}

float ZAVO_Edge::CopyDistance(const KC_Vector2f& anA, const KC_Vector2f& aB) const
{
  const float locCrossed = PointDistance(anA, myPoints[1]) + PointDistance(aB, myPoints[0]);
  const float locStraight = PointDistance(anA, myPoints[0]) + PointDistance(aB, myPoints[1]);
  return locCrossed < locStraight ? locCrossed : locStraight;
}

namespace
{
// Validate's test, here so that the split by a line, which asserts it on
// every edge it is given, has it without a call.
inline bool IsListedBySides(const ZAVO_Edge& anEdge)
{
  for (int i = 0; i < 2; ++i)
  {
    if (anEdge.myPolygons[i] && !anEdge.myPolygons[i]->HasEdge(&anEdge))
      return false;
  }
  return true;
}
}  // namespace

bool ZAVO_Edge::Validate() const
{
  return IsListedBySides(*this);
}

bool ZAVO_Edge::ArePolygonsValid() const
{
  for (int i = 0; i < 2; ++i)
  {
    if (myPolygons[i] && !myPolygons[i]->Validate())
      return false;
  }
  return true;
}

bool ZAVO_Edge::CrossesSegment(const KC_Vector2f& anA, const KC_Vector2f& aB) const
{
  return ZAVO_NavGeometry::SegmentsCross(myPoints[0], myPoints[1], anA, aB);
}

bool ZAVO_Edge::Intersect(const KC_Vector2f& anA, const KC_Vector2f& aB, KC_Vector2f& anOut) const
{
  return KM_Intersection::LineVsLine(myPoints[0], myPoints[1], anA, aB, anOut);
}

ZAVO_Edge* ZAVO_Edge::FindBestConnected(const KC_GrowingArray<ZAVO_Edge*>& someEdges, const ZAVO_Edge* anOther) const
{
  ZAVO_Edge* locBest = nullptr;
  float locBestDistance = -1.0f;
  for (int i = 0; i < someEdges.Count(); ++i)
  {
    ZAVO_Edge* locEdge = someEdges[i];
    if (!locEdge || locEdge == this || !IsConnected(locEdge) || IsCopyOf(locEdge))
      continue;
    const KC_Vector2f locJoint = GetSharedEndPoint(locEdge);
    if (anOther && IsConnected(anOther) && !IsCopyOf(anOther) && locJoint == GetSharedEndPoint(anOther))
      continue;
    const KC_Vector2f locFar = locEdge->GetMyUnConnectedPoint(this);
    const KC_Vector2f locMine = GetMyUnConnectedPoint(locEdge);
    const float locDistance = (locFar - locMine).Length2();
    if (locDistance > locBestDistance)
    {
      locBestDistance = locDistance;
      locBest = locEdge;
    }
  }
  return locBest;
}

void ZAVO_Edge::SetPoints(const KC_Vector2f& aFirst, const KC_Vector2f& aSecond)
{
  myPoints[0] = aFirst;
  myPoints[1] = aSecond;
  if (myContainer)
    myContainer->Reindex(this);
  MarkPolygonsChanged();
}

void ZAVO_Edge::SwapPoints()
{
  const KC_Vector2f locFirst = myPoints[0];
  myPoints[0] = myPoints[1];
  myPoints[1] = locFirst;
  // The same two end points: the polygons' outlines stay as they are.
  MarkPolygonsEndsSwapped();
}

ZAVO_Edge* ZAVO_Edge::SplitAtLine(const KC_Vector2f& anA, const KC_Vector2f& aB, bool aTolerantFlag)
{
  KC_ASSERT(Validate());
  KC_Vector2f locCross;
  if (!ZAVO_NavGeometry::SegmentIntersection(myPoints[0], myPoints[1], anA, aB, locCross, aTolerantFlag))
    return nullptr;
  if (locCross == myPoints[0] || locCross == myPoints[1])
    return nullptr;
  for (int i = 0; i < 2; ++i)
  {
    ZAVO_EdgeTriangle* locPolygon = myPolygons[i];
    if (locPolygon)
    {
      locPolygon->SortEdges(0);
      locPolygon->MergeCollinearEdges();
    }
  }
  if (PointDistance(myPoints[0], locCross) < 0.01f)
  {
    SwapPoints();
    return nullptr;
  }
  if (PointDistance(myPoints[1], locCross) < 0.01f)
    return nullptr;
  ZAVO_Edge* locNew = new ZAVO_Edge(locCross, myPoints[1], myDirection, myContainer);
  if (myCutMark)
  {
    locNew->myCutMark = true;
    locNew->myChangedMark = true;
  }
  myPoints[1] = locCross;
  MarkPolygonsChanged();
  for (int i = 0; i < 2; ++i)
  {
    ZAVO_EdgeTriangle* locPolygon = myPolygons[i];
    if (!locPolygon)
      continue;
    KC_ASSERT(locPolygon->HasEdge(this));
    locPolygon->InsertEdgeAfter(this, locNew);
  }
  return locNew;
}

bool ZAVO_Edge::SplitByLine(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aDirection)
{
  KC_ASSERT_TEXT(IsListedBySides(*this), "Validate()");
  if (aDirection == myDirection)
    return false;
  // An edge that no polygon uses any more is waiting to be destroyed; a part
  // split off it would belong to nobody.
  if (GetPolygonCount() == 0)
    return false;
  if (LineMissesSegment(anA, aB, myPoints[0], myPoints[1]))
    return false;
  KC_Vector2f locCross;
  if (!ZAVO_NavGeometry::LineSegmentIntersection(anA, aB, myPoints[0], myPoints[1], locCross))
    return false;
  // A side unchanged since its last sort keeps its order, centre and radius
  // and is only filed again.
  for (int i = 0; i < 2; ++i)
  {
    ZAVO_EdgeTriangle* locPolygon = myPolygons[i];
    if (locPolygon)
    {
      locPolygon->SortEdgesAgain();
      locPolygon->MergeCollinearEdgesIfChanged();
    }
  }
  ZAVO_Edge* locNew = nullptr;
  if (PointDistance(myPoints[0], locCross) < 0.001f)
  {
    SwapPoints();
  }
  else if (PointDistance(myPoints[1], locCross) < 0.001f)
  {
  }
  else
  {
    locNew = new ZAVO_Edge(locCross, myPoints[1], myDirection, myContainer);
    if (myCutMark)
    {
      locNew->myCutMark = true;
      locNew->myChangedMark = true;
    }
    myPoints[1] = locCross;
  MarkPolygonsChanged();
  }
  // The sides as they were before the split: a polygon that splits itself
  // leaves its place to new polygons, which must not hear of this crossing.
  ZAVO_EdgeTriangle* locSides[2] = {myPolygons[0], myPolygons[1]};
  for (int i = 0; i < 2; ++i)
  {
    ZAVO_EdgeTriangle* locPolygon = locSides[i];
    if (!locPolygon || !Contains(locPolygon))
      continue;
    KC_ASSERT(locPolygon->HasEdge(this));
    locPolygon->SplitAtEdge(this, locNew, aDirection);
  }
  for (int i = 0; i < 2; ++i)
  {
    ZAVO_EdgeTriangle* locPolygon = myPolygons[i];
    if (locPolygon)
      locPolygon->MergeCollinearEdgesIfChanged();
  }
  return true;
}

bool ZAVO_Edge::MergeWith(ZAVO_Edge* anOther)
{
  if (!anOther || anOther == this)
    return false;
  for (int i = 0; i < 2; ++i)
  {
    if (myPolygons[i])
      myPolygons[i]->SortEdgesAgain();
  }
  if (!(myDirection == anOther->myDirection))
    return false;
  const bool locSameSides = (myPolygons[0] == anOther->myPolygons[0] && myPolygons[1] == anOther->myPolygons[1]) ||
                            (myPolygons[0] == anOther->myPolygons[1] && myPolygons[1] == anOther->myPolygons[0]);
  if (!locSameSides)
    return false;
  if (!IsConnected(anOther) || IsCopyOf(anOther))
    return false;
  for (int i = 0; i < 2; ++i)
  {
    if (myPolygons[i] && myPolygons[i]->GetEdgeCount() <= 3)
      return false;
  }
  const KC_Vector2f locFar = anOther->GetMyUnConnectedPoint(this);
  const KC_Vector2f locMine = GetMyUnConnectedPoint(anOther);
  SetPoints(locFar, locMine);
  ZAVO_EdgeTriangle* locSides[2] = {myPolygons[0], myPolygons[1]};
  for (int i = 0; i < 2; ++i)
  {
    if (locSides[i])
      locSides[i]->RemoveEdge(anOther);
  }
  anOther->myPolygons[0] = nullptr;
  anOther->myPolygons[1] = nullptr;
  for (int i = 0; i < 2; ++i)
  {
    if (locSides[i] && Contains(locSides[i]))
      locSides[i]->MergeCollinearEdges();
  }
  delete anOther;
  return true;
}
