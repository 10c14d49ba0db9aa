// One straight edge of a navigation mesh with the polygons on its two sides.
// Edges belong to an edge container, which finds them by their end points and
// indexes them for segment queries; polygons share them, so the mesh can be
// walked across them and cut and merged locally. The stored direction names
// the line the edge was first made on and survives splits and merges.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector2f.h"

#include <cstddef>
#include <cstdint>

class ZAVO_Edge_Container;
class ZAVO_EdgeQuadTreeNode;
class ZAVO_EdgeTriangle;

class ZAVO_Edge
{
public:
  ZAVO_Edge(const KC_Vector2f& aFirst, const KC_Vector2f& aSecond, ZAVO_Edge_Container* aContainer,
            bool aRegisterFlag);
  // The file form: the stored direction is taken as it is; always registers.
  ZAVO_Edge(const KC_Vector2f& aFirst, const KC_Vector2f& aSecond, const KC_Vector2f& aDirection,
            ZAVO_Edge_Container* aContainer);
  ~ZAVO_Edge();
  ZAVO_Edge(const ZAVO_Edge&) = delete;
  ZAVO_Edge& operator=(const ZAVO_Edge&) = delete;

  static void* operator new(size_t aSize);
  static void operator delete(void* anEdge);
  static int GetLiveCount();

  void AddPolygon(ZAVO_EdgeTriangle* aPolygon);
  // aListedFlag false: the polygon no longer lists this edge among its own,
  // so its outline stays as it is.
  bool RemovePolygon(ZAVO_EdgeTriangle* aPolygon, bool aListedFlag = true);
  // RemovePolygon for a polygon that is being destroyed and has marked
  // itself changed already: only the polygon on the other side is marked.
  void RemoveDyingPolygon(ZAVO_EdgeTriangle* aPolygon);
  // AddPolygon for a polygon its caller marks changed for this edge (a
  // polygon being built marks itself once for all its edges, InsertSplitEdge
  // marks the polygon it puts the edge in): only the polygon on the other
  // side is marked here. False when the polygon was not added (it was
  // there already, or both sides are taken).
  bool AddMarkedPolygon(ZAVO_EdgeTriangle* aPolygon);
  // RemovePolygon for a polygon that is deleted at once and whose edges all
  // pass to the polygons built in its place (which mark the polygons beside
  // them as they take the edges): neither polygon is marked. An edge left
  // with no polygon is an orphan, as with RemovePolygon.
  bool DropPolygon(ZAVO_EdgeTriangle* aPolygon);
  void Orphan();
  void MarkPolygonsChanged();
  // MarkEndsSwapped for both polygons: the edge's end points swapped places.
  void MarkPolygonsEndsSwapped();
  // MarkSideChanged for both polygons: the polygon across changed for them.
  void MarkPolygonsSideChanged();
  bool Contains(const ZAVO_EdgeTriangle* aPolygon) const
  {
    return aPolygon && (myPolygons[0] == aPolygon || myPolygons[1] == aPolygon);
  }
  ZAVO_EdgeTriangle* GetPolygon() const { return myPolygons[0] ? myPolygons[0] : myPolygons[1]; }
  ZAVO_EdgeTriangle* GetOtherPolygon(const ZAVO_EdgeTriangle* aPolygon) const;
  int GetPolygonCount() const { return (myPolygons[0] ? 1 : 0) + (myPolygons[1] ? 1 : 0); }

  bool IsPartOf(const KC_Vector2f& aPoint) const { return myPoints[0] == aPoint || myPoints[1] == aPoint; }
  bool IsConnected(const ZAVO_Edge* anEdge) const
  {
    return anEdge && (IsPartOf(anEdge->myPoints[0]) || IsPartOf(anEdge->myPoints[1]));
  }
  bool IsCopy(const KC_Vector2f& anA, const KC_Vector2f& aB) const
  {
    return (myPoints[0] == anA && myPoints[1] == aB) || (myPoints[0] == aB && myPoints[1] == anA);
  }
  bool IsCopyOf(const ZAVO_Edge* anEdge) const { return IsCopy(anEdge->myPoints[0], anEdge->myPoints[1]); }
  const KC_Vector2f& GetFirstEndPoint() const { return myPoints[0]; }
  const KC_Vector2f& GetSecondEndPoint() const { return myPoints[1]; }
  const KC_Vector2f& GetDirection() const { return myDirection; }
  const KC_Vector2f& GetMyUnConnectedPoint(const ZAVO_Edge* anEdge) const;
  const KC_Vector2f& GetSharedEndPoint(const ZAVO_Edge* anEdge) const;
  KC_Vector2f GetMidPoint() const { return (myPoints[0] + myPoints[1]) * 0.5f; }
  float CopyDistance(const KC_Vector2f& anA, const KC_Vector2f& aB) const;

  bool Validate() const;
  bool ArePolygonsValid() const;

  bool CrossesSegment(const KC_Vector2f& anA, const KC_Vector2f& aB) const;
  bool Intersect(const KC_Vector2f& anA, const KC_Vector2f& aB, KC_Vector2f& anOut) const;
  ZAVO_Edge* FindBestConnected(const KC_GrowingArray<ZAVO_Edge*>& someEdges, const ZAVO_Edge* anOther) const;

  // Splits this edge where the segment a-b crosses it; the part beyond the
  // crossing is returned as a new edge (null when nothing was split).
  ZAVO_Edge* SplitAtLine(const KC_Vector2f& anA, const KC_Vector2f& aB, bool aTolerantFlag);
  // Splits this edge where the unbounded line through a and b crosses it and
  // lets both polygons follow; false when the line misses or is this line.
  bool SplitByLine(const KC_Vector2f& anA, const KC_Vector2f& aB, const KC_Vector2f& aDirection);
  // Absorbs a collinear neighbour that borders the same polygons.
  bool MergeWith(ZAVO_Edge* anOther);

  // Moves the end points (the stored direction stays); the edge lookup
  // follows when the edge leaves the box that indexes it.
  void SetPoints(const KC_Vector2f& aFirst, const KC_Vector2f& aSecond);
  void SwapPoints();
  ZAVO_Edge_Container* GetContainer() const { return myContainer; }

  ZAVO_Edge_Container* myContainer;
  KC_Vector2f myPoints[2];
  KC_Vector2f myDirection;
  ZAVO_EdgeTriangle* myPolygons[2];
  bool myCutMark;
  bool myChangedMark;
  // The edge's place among the edge records of the polygon on each side, as
  // that polygon's last records put it: a hint for the clean-up, checked
  // before use (-1 when never set).
  int16_t myRecordSlots[2];
  ZAVO_EdgeQuadTreeNode* myNode;

  // Book-keeping of the container: the slot in its edge list (-1 when not
  // listed), the creation number that orders the list, and the slot in the
  // node list of the edge lookup.
  int myListSlot;
  uint32_t mySerial;
  int myNodeSlot;
  // How often the edge is listed among the container's new and orphan edges.
  int myNewRefs;
  int myOrphanRefs;
};
