// A closed ground-plane outline with inside and crossing tests: the outlines
// of terrain areas and obstacles that decide which mesh polygons a cut
// removes. The add hull also carries the mesh edges that a merge cuts along.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector2f.h"

class ZAVO_Edge;
class ZAVO_EdgeTriangle;

class ZAVO_Hull
{
public:
  ZAVO_Hull();
  ZAVO_Hull(const ZAVO_Hull& anOther);
  ZAVO_Hull& operator=(const ZAVO_Hull& anOther);
  virtual ~ZAVO_Hull();

  // True when a and b are neighbours on the outline, looked up at the first
  // point equal to a.
  virtual bool IsHullSegment(const KC_Vector2f& anA, const KC_Vector2f& aB) const;

  // Majority of five ray tests.
  bool IsInside(const KC_Vector2f& aPoint) const;
  bool ContainsHull(const ZAVO_Hull& anOther) const;
  bool ContainsPolygonPoints(const ZAVO_EdgeTriangle* aPolygon) const;
  bool CrossesPolygon(const ZAVO_EdgeTriangle* aPolygon) const;
  bool CrossesSegment(const KC_Vector2f& anA, const KC_Vector2f& aB) const;
  KC_Vector2f GetCentre() const;

  void AddPoint(const KC_Vector2f& aPoint);
  void AddPointUnique(const KC_Vector2f& aPoint);
  void ClearPoints();
  int GetPointCount() const { return myPoints.Count(); }
  const KC_Vector2f& GetPoint(int anIndex) const { return myPoints[anIndex]; }
  const KC_GrowingArray<KC_Vector2f>& GetPoints() const { return myPoints; }

  KC_GrowingArray<ZAVO_Hull*> myInteriorHulls;
  int myAreaNumber;

protected:
  void UpdateBounds() const;

  KC_GrowingArray<KC_Vector2f> myPoints;
  mutable KC_Vector2f myBoundsMin;
  mutable KC_Vector2f myBoundsMax;
  mutable bool myBoundsValid;
};

class ZAVO_AddHull : public ZAVO_Hull
{
public:
  ZAVO_AddHull();
  ~ZAVO_AddHull() override;

  KC_GrowingArray<ZAVO_Edge*> myEdges;
};
