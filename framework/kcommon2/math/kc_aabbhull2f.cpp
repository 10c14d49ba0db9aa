/*
 * Merges overlapping axis-aligned boxes and traces the outer border of their union as one closed
 * ring. Boxes wait in a pending list, where AddBox already drops or fuses some, until Build moves
 * them one at a time into the hull and retraces the outline. The merged boxes are kept beside the
 * outline: the inside tests read the boxes, while crossings and closest points read the outline. A
 * pending box shows up in neither until it is merged. The ring keeps the corner order of
 * GetCorner, and the tracing relies on that direction.
 */
#include "kc_aabbhull2f.h"

#include "kc_assert.h"
#include "kc_debug.h"

#include <cmath>

namespace
{
  // Compared with squared distances, so it stands for a real distance of 1e15; anything farther is
  // never picked as nearest.
  const float locFarAway = 1e30f;
  const float locAbsorbMargin = 0.01f;
  const int locMaxPasses = 50;

  // The inner box may stick out by aMargin on each side and still count. With a margin of 0,
  // touching borders still count as contained.
  bool locContains(const KC_AABB2f& anOuter, const KC_AABB2f& anInner, float aMargin)
  {
    return anOuter.myMin.x - aMargin <= anInner.myMin.x && anInner.myMax.x <= anOuter.myMax.x + aMargin &&
           anOuter.myMin.y - aMargin <= anInner.myMin.y && anInner.myMax.y <= anOuter.myMax.y + aMargin;
  }

  bool locIsOutside(const KC_AABB2f& aBox, const KC_Vector2f& aPoint)
  {
    return aPoint.x < aBox.myMin.x || aPoint.x > aBox.myMax.x || aPoint.y < aBox.myMin.y || aPoint.y > aBox.myMax.y;
  }

  bool locBetween(float aValue, float anA, float aB)
  {
    return anA <= aB ? (anA <= aValue && aValue <= aB) : (aB <= aValue && aValue <= anA);
  }

  // From anA included to aB excluded, in whichever direction they run.
  bool locHalfOpen(float aValue, float anA, float aB)
  {
    return anA <= aB ? (anA <= aValue && aValue < aB) : (aB < aValue && aValue <= anA);
  }

  bool locStrictlyBetween(float aValue, float anA, float aB)
  {
    return anA <= aB ? (anA < aValue && aValue < aB) : (aB < aValue && aValue < anA);
  }

  float locDistance2(const KC_Vector2f& anA, const KC_Vector2f& aB)
  {
    return (anA - aB).Length2();
  }

  // All crossings of the segment with the outline, edge i from point i to
  // point i - 1.
  template <class Visitor>
  void locVisitCrossings(const KC_GrowingArray<KC_Vector2f>& anOutline, const KC_Vector2f& aFrom,
                         const KC_Vector2f& aTo, Visitor&& aVisit)
  {
    const int n = anOutline.Count();
    for (int i = 0; i < n; ++i)
    {
      KC_Vector2f locCrossing;
      if (KC_AABBHull2f::CrossEdgeWithSegment(anOutline[i], anOutline[i == 0 ? n - 1 : i - 1], aFrom, aTo,
                                              locCrossing))
        aVisit(i, locCrossing);
    }
  }
}

KC_AABBHull2f::KC_AABBHull2f()
{
  myPendingBoxes.Init(0, 32, true);
  myBoxes.Init(0, 32, true);
  myOutline.Init(0, 32, true);
  myWorkOutline.Init(0, 32, true);
}

KC_AABBHull2f::~KC_AABBHull2f()
{
}

void KC_AABBHull2f::Clear()
{
  myPendingBoxes.RemoveAll();
  myBoxes.RemoveAll();
  myOutline.RemoveAll();
  myWorkOutline.RemoveAll();
}

// A box within the margin of a pending one is dropped, and one that exactly lengthens a pending
// box is fused into it; neither becomes an entry of its own.
void KC_AABBHull2f::AddBox(const KC_AABB2f& aBox)
{
  for (int i = myPendingBoxes.Count() - 1; i >= 0; --i)
  {
    KC_AABB2f& locPending = myPendingBoxes[i];
    if (locContains(locPending, aBox, locAbsorbMargin))
      return;
    if (!locPending.Overlaps(aBox))
      continue;
    // With equal x extents and an overlap, the union is itself a rectangle, so the pending box can
    // grow in place. For example (0, 0)-(4, 4) and (0, 3)-(4, 6) become (0, 0)-(4, 6). The extents
    // must match exactly, and boxes that only share an edge were skipped above.
    if (locPending.myMin.x == aBox.myMin.x && locPending.myMax.x == aBox.myMax.x)
    {
      locPending.myMin.y = std::fmin(locPending.myMin.y, aBox.myMin.y);
      locPending.myMax.y = std::fmax(locPending.myMax.y, aBox.myMax.y);
      return;
    }
    if (locPending.myMin.y == aBox.myMin.y && locPending.myMax.y == aBox.myMax.y)
    {
      locPending.myMin.x = std::fmin(locPending.myMin.x, aBox.myMin.x);
      locPending.myMax.x = std::fmax(locPending.myMax.x, aBox.myMax.x);
      return;
    }
  }
  // The reverse case: pending boxes that the new one covers add nothing to the union.
  for (int i = 0; i < myPendingBoxes.Count();)
  {
    // The index stays put after a removal, because the slot may now hold a box that has not been
    // tested.
    if (locContains(aBox, myPendingBoxes[i], 0.0f))
      myPendingBoxes.RemoveCyclicAtIndex(i);
    else
      ++i;
  }
  myPendingBoxes.Add(aBox);
}

// Returns true only when every pending box has joined the hull. The existing hull is not cleared
// first, so further boxes can be added and built onto it.
bool KC_AABBHull2f::Build()
{
  if (myPendingBoxes.Count() == 0)
    return false;
  // A box that overlaps no merged box is refused for now, but may fit once another has joined. If
  // A spans x 0 to 2, C 5 to 8 and B 1 to 6 in the same row, C cannot join A until B is in. Passes
  // repeat until one merges nothing.
  for (;;)
  {
    bool locMerged = false;
    for (int i = 0; i < myPendingBoxes.Count();)
    {
      if (AddBoxToHull(myPendingBoxes[i]))
      {
        locMerged = true;
        myPendingBoxes.RemoveCyclicAtIndex(i);
        if (myPendingBoxes.Count() == 0)
          return true;
      }
      else
        ++i;
    }
    if (!locMerged)
      break;
  }
  // What is left is cut off from the hull and is discarded; the hull made of the other boxes
  // remains.
  myPendingBoxes.RemoveAll();
  return false;
}

bool KC_AABBHull2f::AddBoxToHull(const KC_AABB2f& aBox)
{
  // The first box is the hull. Its corners set the direction of the ring that later merges
  // preserve.
  if (myOutline.Count() == 0)
  {
    myBoxes.Add(aBox);
    for (int k = 0; k < 4; ++k)
      myOutline.Add(aBox.GetCorner(k));
    return true;
  }
  // This has to come before the box is added to myBoxes, or it would overlap itself and never be
  // refused.
  if (!OverlapsBox(aBox))
    return false;
  myBoxes.Add(aBox);
  myWorkOutline.RemoveAll();
  // The trace reads myOutline throughout, so it writes to a second array, which replaces the
  // outline only when the ring is complete.
  if (MergeBoxWithHullInternal(aBox, myOutline, myWorkOutline))
  {
    myOutline = myWorkOutline;
    myWorkOutline.RemoveAll();
  }
  return true;
}

bool KC_AABBHull2f::InsertPoint(int anIndex, const KC_Vector2f& aPoint)
{
  const int n = myOutline.Count();
  if (n < 2)
  {
    KC_ASSERT(0);
    return false;
  }
  if (anIndex < 0 || anIndex > n)
    return false;
  if (aPoint == myOutline[anIndex % n] || aPoint == myOutline[(anIndex + 1) % n])
    return false;
  return myOutline.InsertItemAtIndex(anIndex, aPoint);
}

bool KC_AABBHull2f::InsertPoints(int anIndex1, const KC_Vector2f& aPoint1, int anIndex2, const KC_Vector2f& aPoint2)
{
  if (myOutline.Count() < 2)
  {
    KC_ASSERT(0);
    return false;
  }
  // The higher index goes first, since an insertion shifts the points behind it and would make a
  // higher index stale. With equal indices aPoint1 goes in last, at that same index.
  if (anIndex1 > anIndex2)
    return InsertPoint(anIndex1, aPoint1) && InsertPoint(anIndex2, aPoint2);
  return InsertPoint(anIndex2, aPoint2) && InsertPoint(anIndex1, aPoint1);
}

// Strict on all sides: a point on the border of one box counts only if it is strictly inside
// another.
bool KC_AABBHull2f::IsInsideBox(float anX, float aZ) const
{
  for (int i = myBoxes.Count() - 1; i >= 0; --i)
  {
    const KC_AABB2f& locBox = myBoxes[i];
    if (locBox.myMin.x < anX && anX < locBox.myMax.x && locBox.myMin.y < aZ && aZ < locBox.myMax.y)
      return true;
  }
  return false;
}

bool KC_AABBHull2f::IsInsideOrOnBox(float anX, float aZ) const
{
  for (int i = myBoxes.Count() - 1; i >= 0; --i)
  {
    const KC_AABB2f& locBox = myBoxes[i];
    if (locBox.myMin.x <= anX && anX <= locBox.myMax.x && locBox.myMin.y <= aZ && aZ <= locBox.myMax.y)
      return true;
  }
  return false;
}

namespace
{
  // True when aBox overlaps one of someBoxes (tested from the last).
  bool locAnyOverlaps(const KC_GrowingArray<KC_AABB2f>& someBoxes, const KC_AABB2f& aBox)
  {
    for (int i = someBoxes.Count() - 1; i >= 0; --i)
      if (someBoxes[i].Overlaps(aBox))
        return true;
    return false;
  }
}

bool KC_AABBHull2f::OverlapsBox(const KC_AABB2f& aBox) const
{
  return locAnyOverlaps(myBoxes, aBox);
}

bool KC_AABBHull2f::OverlapsPendingBox(const KC_AABB2f& aBox) const
{
  return locAnyOverlaps(myPendingBoxes, aBox);
}

bool KC_AABBHull2f::IntersectSegment(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, KC_Vector2f& anOutPoint,
                                     int* anOutEdge) const
{
  if (myOutline.Count() < 2)
    return false;
  // The outputs are written only when a crossing is found. On equal distances the lower edge index
  // wins.
  float locBest = locFarAway;
  bool locFound = false;
  locVisitCrossings(myOutline, aFrom, aTo, [&](int anEdge, const KC_Vector2f& aCrossing) {
    const float locDistance = locDistance2(aCrossing, aFrom);
    if (locDistance < locBest)
    {
      locBest = locDistance;
      locFound = true;
      anOutPoint = aCrossing;
      if (anOutEdge)
        *anOutEdge = anEdge;
    }
  });
  return locFound;
}

bool KC_AABBHull2f::IntersectSegmentNearFar(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, int* anOutNearEdge,
                                            int* anOutFarEdge, KC_Vector2f& anOutNear,
                                            KC_Vector2f& anOutFar) const
{
  if (myOutline.Count() < 2)
    return false;
  int locCount = 0;
  float locNear = locFarAway;
  // Below any squared distance, so the first crossing sets both near and far.
  float locFar = -1.0f;
  KC_Vector2f locNearPoint, locFarPoint;
  int locNearEdge = -1, locFarEdge = -1;
  locVisitCrossings(myOutline, aFrom, aTo, [&](int anEdge, const KC_Vector2f& aCrossing) {
    ++locCount;
    const float locDistance = locDistance2(aCrossing, aFrom);
    if (locDistance < locNear)
    {
      locNear = locDistance;
      locNearPoint = aCrossing;
      locNearEdge = anEdge;
    }
    if (locDistance > locFar)
    {
      locFar = locDistance;
      locFarPoint = aCrossing;
      locFarEdge = anEdge;
    }
  });
  // An odd count means the segment has one end inside, so there is no matching pair of entry and
  // exit. The outputs are left untouched.
  if (locCount == 0 || (locCount & 1))
    return false;
  anOutNear = locNearPoint;
  anOutFar = locFarPoint;
  if (anOutNearEdge)
    *anOutNearEdge = locNearEdge;
  if (anOutFarEdge)
    *anOutFarEdge = locFarEdge;
  return true;
}

// Clamps the point onto each edge in turn and keeps the nearest result. A point inside the hull
// also yields a border point, not itself.
bool KC_AABBHull2f::GetClosestPoint(const KC_Vector2f& aPoint, KC_Vector2f& anOutPoint, int* anOutEdge) const
{
  const int n = myOutline.Count();
  if (n == 0)
    return false;
  float locBest = locFarAway;
  bool locFound = false;
  for (int i = 0; i < n; ++i)
  {
    const KC_Vector2f& locA = myOutline[i];
    const KC_Vector2f& locC = myOutline[i == 0 ? n - 1 : i - 1];
    KC_Vector2f locClosest;
    // The longer axis tells which way the edge runs; the other coordinate is fixed. For the edge
    // (0, 0)-(4, 0) and the point (6, 3), x is clamped to 4, giving (4, 0) at squared distance 13.
    if (std::fabs(locA.x - locC.x) > std::fabs(locA.y - locC.y))
      locClosest.Set(std::fmin(std::fmax(aPoint.x, std::fmin(locA.x, locC.x)), std::fmax(locA.x, locC.x)), locA.y);
    else
      locClosest.Set(locA.x, std::fmin(std::fmax(aPoint.y, std::fmin(locA.y, locC.y)), std::fmax(locA.y, locC.y)));
    const float locDistance = locDistance2(locClosest, aPoint);
    if (locDistance < locBest)
    {
      locBest = locDistance;
      locFound = true;
      anOutPoint = locClosest;
      if (anOutEdge)
        *anOutEdge = i;
    }
  }
  return locFound;
}

// True when the walk crosses the edge towards the interior of its ring, given GetCorner's order.
// The bottom edge runs towards +x, so a walk towards +y enters there; the left edge runs towards
// -y, so a walk towards +x enters. A zero-length walk enters nothing.
bool KC_AABBHull2f::IsEnteringCrossing(const KC_Vector2f& aWalk, const KC_Vector2f& anEdge)
{
  return (aWalk.y < 0.0f && anEdge.x < 0.0f) || (aWalk.y > 0.0f && anEdge.x > 0.0f) ||
         (aWalk.x > 0.0f && anEdge.y < 0.0f) || (aWalk.x < 0.0f && anEdge.y > 0.0f);
}

// The first segment counts with both ends, the second without its end point, so a corner shared by
// two consecutive edges is met through only one of them. Parallel segments never cross. For
// example (0, 1)-(4, 1) against (2, 3)-(2, 0) gives (2, 1). The result copies input coordinates
// without arithmetic, which keeps later equality tests exact.
bool KC_AABBHull2f::CrossAxisAligned(const KC_Vector2f& aP1, const KC_Vector2f& aP2, const KC_Vector2f& aQ1,
                                     const KC_Vector2f& aQ2, KC_Vector2f& anOut)
{
  const bool locFirstHorizontal = std::fabs(aP1.x - aP2.x) > std::fabs(aP1.y - aP2.y);
  const bool locSecondVertical = std::fabs(aQ1.y - aQ2.y) > std::fabs(aQ1.x - aQ2.x);
  const bool locSecondHorizontal = std::fabs(aQ1.x - aQ2.x) > std::fabs(aQ1.y - aQ2.y);
  if (locFirstHorizontal)
  {
    if (!locSecondVertical || !locBetween(aQ1.x, aP1.x, aP2.x) || !locHalfOpen(aP1.y, aQ1.y, aQ2.y))
      return false;
    anOut.Set(aQ1.x, aP1.y);
    return true;
  }
  if (!locSecondHorizontal || !locHalfOpen(aP1.x, aQ1.x, aQ2.x) || !locBetween(aQ1.y, aP1.y, aP2.y))
    return false;
  anOut.Set(aP1.x, aQ1.y);
  return true;
}

// Unlike CrossAxisAligned, this takes a segment of any direction; only the edge must be
// axis-aligned. For the edge (4, 2)-(0, 2) and the segment (1, 0)-(3, 4), x is 1 + 2 * 2 / 4 = 2,
// so they cross at (2, 2).
bool KC_AABBHull2f::CrossEdgeWithSegment(const KC_Vector2f& anEdgeStart, const KC_Vector2f& anEdgeEnd,
                                         const KC_Vector2f& aFrom, const KC_Vector2f& aTo, KC_Vector2f& anOut)
{
  const KC_Vector2f& a = anEdgeStart;
  const KC_Vector2f& c = anEdgeEnd;
  if (std::fabs(a.x - c.x) > std::fabs(a.y - c.y))
  {
    // The strict test ignores segments that merely end on the edge's line, and also rejects
    // parallel ones, whose division below would be by zero.
    if (!locStrictlyBetween(a.y, aFrom.y, aTo.y))
      return false;
    const float locX = aFrom.x + (aTo.x - aFrom.x) * (a.y - aFrom.y) / (aTo.y - aFrom.y);
    if (!locBetween(locX, a.x, c.x))
      return false;
    anOut.Set(locX, a.y);
    return true;
  }
  if (!locStrictlyBetween(a.x, aFrom.x, aTo.x))
    return false;
  const float locZ = aFrom.y + (aTo.y - aFrom.y) * (a.x - aFrom.x) / (aTo.x - aFrom.x);
  if (!locBetween(locZ, a.y, c.y))
    return false;
  anOut.Set(a.x, locZ);
  return true;
}

void KC_AABBHull2f::AddOutlinePoint(const KC_Vector2f& aPoint, KC_GrowingArray<KC_Vector2f>& aPolygon)
{
  const int n = aPolygon.Count();
  if (n > 0 && aPoint == aPolygon[n - 1])
    return;
  if (n >= 2)
  {
    KC_Vector2f& locLast = aPolygon[n - 1];
    const KC_Vector2f& locBefore = aPolygon[n - 2];
    // Three points in a line need no middle one, so the last point moves instead: after (0, 0),
    // (2, 0), adding (5, 0) leaves (0, 0), (5, 0).
    if (aPoint.x == locLast.x && locBefore.x == locLast.x)
    {
      locLast.y = aPoint.y;
      return;
    }
    if (aPoint.y == locLast.y && locBefore.y == locLast.y)
    {
      locLast.x = aPoint.x;
      return;
    }
  }
  aPolygon.Add(aPoint);
}

// Finds a safe starting point for the trace: an extreme outline point beyond the box must lie on
// the border of the union. If all four extremes are within the box or on its border, so is the
// whole outline, and the result is -1.
int KC_AABBHull2f::FindOutsideExtreme(const KC_AABB2f& aBox, const KC_GrowingArray<KC_Vector2f>& aPolygon)
{
  const int n = aPolygon.Count();
  if (n == 0)
    return -1;
  int locMinX = 0, locMaxX = 0, locMinZ = 0, locMaxZ = 0;
  for (int i = 1; i < n; ++i)
  {
    const KC_Vector2f& locPoint = aPolygon[i];
    if (locPoint.x > aPolygon[locMaxX].x)
      locMaxX = i;
    else if (locPoint.x < aPolygon[locMinX].x)
      locMinX = i;
    if (locPoint.y > aPolygon[locMaxZ].y)
      locMaxZ = i;
    else if (locPoint.y < aPolygon[locMinZ].y)
      locMinZ = i;
  }
  const int locCandidates[4] = {locMinX, locMaxX, locMinZ, locMaxZ};
  for (int k = 0; k < 4; ++k)
    if (locIsOutside(aBox, aPolygon[locCandidates[k]]))
      return locCandidates[k];
  return -1;
}

// Walks the outline until it enters the box, then the box until it enters the outline, and so on
// back to the start. Following whichever ring is outermost gives the border of the union.
bool KC_AABBHull2f::MergeBoxWithHullInternal(const KC_AABB2f& aBox, const KC_GrowingArray<KC_Vector2f>& anOutline,
                                             KC_GrowingArray<KC_Vector2f>& anOutput)
{
  KC_Vector2f locCorners[4];
  for (int k = 0; k < 4; ++k)
    locCorners[k] = aBox.GetCorner(k);
  const int n = anOutline.Count();
  const int locStart = FindOutsideExtreme(aBox, anOutline);
  // The box covers the entire outline, so its corners become the new one.
  if (locStart < 0)
  {
    for (int k = 0; k < 4; ++k)
      anOutput.Add(locCorners[k]);
    return true;
  }

  KC_Vector2f locCurrent = anOutline[locStart];
  AddOutlinePoint(locCurrent, anOutput);
  int i = locStart;  // the outline point last walked to
  int k = 0;         // the box corner last walked to
  // Every pass along the outline and every pass along the box counts.
  for (int locPasses = 2;; locPasses += 2)
  {
    // Along the outline until it enters the box.
    bool locEntered = false;
    for (int locStep = 0; locStep < n && !locEntered; ++locStep)
    {
      i = (i + 1) % n;
      const KC_Vector2f locNext = anOutline[i];
      const KC_Vector2f locWalk = locNext - locCurrent;
      float locBest = locFarAway;
      KC_Vector2f locCrossing;
      for (int e = 0; e < 4; ++e)
      {
        const KC_Vector2f& locEdgeStart = locCorners[e];
        const KC_Vector2f& locEdgeEnd = locCorners[(e + 1) % 4];
        KC_Vector2f locCandidate;
        // One walk may cross several box edges; only an inward crossing nearest to the current
        // point is where the outline disappears into the box.
        if (IsEnteringCrossing(locWalk, locEdgeEnd - locEdgeStart) &&
            CrossAxisAligned(locCurrent, locNext, locEdgeStart, locEdgeEnd, locCandidate) &&
            locDistance2(locCandidate, locCurrent) < locBest)
        {
          locBest = locDistance2(locCandidate, locCurrent);
          locCrossing = locCandidate;
          // Box edge e ends at corner e + 1, which is where the box walk heads first.
          k = e;
          locEntered = true;
        }
      }
      // Reaching locStart without entering the box closes the ring. That point is already first in
      // the output, so it is not added again.
      if (locEntered)
      {
        AddOutlinePoint(locCrossing, anOutput);
        locCurrent = locCrossing;
      }
      else if (i == locStart)
        return true;
      else
      {
        AddOutlinePoint(locNext, anOutput);
        locCurrent = locNext;
      }
    }
    if (!locEntered)
    {
      KC_ASSERT(0 && "We should be back where we started");
      return false;
    }

    // Along the box until it leaves the outline.
    bool locLeft = false;
    // Four steps visit all the corners from a point partway along an edge; the fifth covers the
    // part of that edge behind the starting point.
    for (int locStep = 0; locStep < 5 && !locLeft; ++locStep)
    {
      k = (k + 1) % 4;
      const KC_Vector2f locTarget = locCorners[k];
      const KC_Vector2f locWalk = locTarget - locCurrent;
      float locBest = locFarAway;
      KC_Vector2f locCrossing;
      int locEdge = -1;
      for (int j = 0; j < n; ++j)
      {
        const KC_Vector2f& locEdgeStart = anOutline[j];
        const KC_Vector2f& locEdgeEnd = anOutline[(j + 1) % n];
        KC_Vector2f locCandidate;
        if (IsEnteringCrossing(locWalk, locEdgeEnd - locEdgeStart) &&
            CrossAxisAligned(locCurrent, locTarget, locEdgeStart, locEdgeEnd, locCandidate) &&
            locDistance2(locCandidate, locCurrent) < locBest)
        {
          locBest = locDistance2(locCandidate, locCurrent);
          locCrossing = locCandidate;
          locEdge = j;
        }
      }
      if (locEdge >= 0)
      {
        AddOutlinePoint(locCrossing, anOutput);
        locCurrent = locCrossing;
        // Here edge j runs from point j to point j + 1, so the outline walk resumes towards the
        // end of this edge.
        i = locEdge;
        locLeft = true;
      }
      else
      {
        AddOutlinePoint(locTarget, anOutput);
        locCurrent = locTarget;
      }
    }
    if (!locLeft)
    {
      KC_ASSERT(0);
      return false;
    }
    // locPasses is 2 in the first round and 52 in the 26th, the first value above the limit, so an
    // unfinished trace ends there instead of looping forever.
    if (locPasses > locMaxPasses)
    {
      KC_DEBUG("Hull builder sanity check failed! I give up.");
      KC_ASSERT(0 && "hull builder sanity check");
      return false;
    }
  }
}
