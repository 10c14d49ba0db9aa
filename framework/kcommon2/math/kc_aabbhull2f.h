// The outline of a set of overlapping axis-aligned rectangles of the ground
// plane: boxes are merged one by one into a rectilinear polygon (their union's
// boundary), which answers point, box and segment queries. Points are (x, z)
// pairs in KC_Vector2f (the second component is the world z).
#pragma once

#include "kc_aabb2f.h"
#include "kc_growingarray.h"
#include "kc_vector2f.h"

class KC_AABBHull2f
{
public:
  KC_AABBHull2f();
  ~KC_AABBHull2f();

  // Empties every list (their memory is kept).
  void Clear();

  // Queues a box for Build; a box within a queued one (with 0.01 to spare)
  // is dropped, and boxes of one x or z span that overlap are joined.
  void AddBox(const KC_AABB2f& aBox);
  // Merges the queued boxes into the outline; true when every one was
  // merged. Boxes that never overlap the growing outline are discarded.
  bool Build();
  // Merges one box; false when the outline exists and the box overlaps none
  // of its boxes.
  bool AddBoxToHull(const KC_AABB2f& aBox);
  // Inserts an outline point at anIndex (the old point anIndex moves up);
  // false for an outline of fewer than 2 points, a bad index, or a point equal
  // to outline point anIndex or its successor.
  bool InsertPoint(int anIndex, const KC_Vector2f& aPoint);
  // Inserts the pair with the higher index first, so the lower stays valid.
  bool InsertPoints(int anIndex1, const KC_Vector2f& aPoint1, int anIndex2, const KC_Vector2f& aPoint2);

  // Strictly inside some merged box.
  bool IsInsideBox(float anX, float aZ) const;
  // Inside or on the border of some merged box.
  bool IsInsideOrOnBox(float anX, float aZ) const;
  bool OverlapsBox(const KC_AABB2f& aBox) const;
  bool OverlapsPendingBox(const KC_AABB2f& aBox) const;

  // Outline edge i runs from point i to point i - 1 (edge 0 from point 0 to
  // the last point). The crossing of the segment with the outline nearest to
  // aFrom; a segment that only touches an edge's line at one of its own ends
  // does not cross it.
  bool IntersectSegment(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, KC_Vector2f& anOutPoint,
                        int* anOutEdge) const;
  // The nearest and farthest crossings; false when there is none or their
  // number is odd.
  bool IntersectSegmentNearFar(const KC_Vector2f& aFrom, const KC_Vector2f& aTo, int* anOutNearEdge,
                               int* anOutFarEdge, KC_Vector2f& anOutNear, KC_Vector2f& anOutFar) const;
  // The point of the outline closest to aPoint; false for an empty outline.
  bool GetClosestPoint(const KC_Vector2f& aPoint, KC_Vector2f& anOutPoint, int* anOutEdge) const;

  const KC_GrowingArray<KC_AABB2f>& GetPendingBoxes() const { return myPendingBoxes; }
  const KC_GrowingArray<KC_AABB2f>& GetBoxes() const { return myBoxes; }
  const KC_GrowingArray<KC_Vector2f>& GetOutline() const { return myOutline; }

  // The walk's building blocks, public for their own tests.
  static bool IsEnteringCrossing(const KC_Vector2f& aWalk, const KC_Vector2f& anEdge);
  static bool CrossAxisAligned(const KC_Vector2f& aP1, const KC_Vector2f& aP2, const KC_Vector2f& aQ1,
                               const KC_Vector2f& aQ2, KC_Vector2f& anOut);
  static bool CrossEdgeWithSegment(const KC_Vector2f& anEdgeStart, const KC_Vector2f& anEdgeEnd,
                                   const KC_Vector2f& aFrom, const KC_Vector2f& aTo, KC_Vector2f& anOut);
  static void AddOutlinePoint(const KC_Vector2f& aPoint, KC_GrowingArray<KC_Vector2f>& aPolygon);
  static int FindOutsideExtreme(const KC_AABB2f& aBox, const KC_GrowingArray<KC_Vector2f>& aPolygon);

private:
  KC_AABBHull2f(const KC_AABBHull2f&) = delete;
  KC_AABBHull2f& operator=(const KC_AABBHull2f&) = delete;

  // Walks the boundary of the union of the box and the outline into anOutput.
  bool MergeBoxWithHullInternal(const KC_AABB2f& aBox, const KC_GrowingArray<KC_Vector2f>& anOutline,
                                KC_GrowingArray<KC_Vector2f>& anOutput);

  KC_GrowingArray<KC_AABB2f> myPendingBoxes;
  KC_GrowingArray<KC_AABB2f> myBoxes;
  KC_GrowingArray<KC_Vector2f> myOutline;
  KC_GrowingArray<KC_Vector2f> myWorkOutline;
};
