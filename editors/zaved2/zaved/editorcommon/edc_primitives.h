// Guide shapes drawn over the terrain of the open map: a four-cornered
// outline whose edges follow the ground, and a B-spline through control
// points laid on the ground (the road editor's spline extends it), kept in a
// list the world draws once per frame. Ground heights come from the map
// object inside the map and from the published surround height map outside
// it; drawing goes through the 3D render front end's debug shapes.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

// The 1539 x 1539 surround height map (samples / 512 = height), published by
// the surround editor; null when there is none. Not owned.
void EDC_SetSurroundHeightmap(const uint16_t* someHeights);
bool EDC_GetSurroundHeight(float anX, float aZ, float& aHeight);
float EDC_GetGroundHeight(const KC_Vector3f& aPoint, float aHeightOffset, bool aWaterFlag);
float EDC_GetGroundHeight2D(float anX, float aZ, float aHeightOffset, bool aWaterFlag);
// A line from aFrom to aTo in aSegments pieces, each point at ground height
// plus the offset (one straight line for fewer than 1 piece).
void EDC_DrawGroundLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aWidth, uint32_t aColour,
                        int aSegments, float aHeightOffset);

class EDC_IDrawingPrimitive
{
public:
  virtual ~EDC_IDrawingPrimitive() {}
  virtual void Draw() = 0;
  virtual bool Update() = 0;

  int myId = -1;
  bool myVisibleFlag = true;
};

class EDC_PrimitiveList
{
public:
  EDC_PrimitiveList();
  ~EDC_PrimitiveList();
  EDC_PrimitiveList(const EDC_PrimitiveList&) = delete;
  EDC_PrimitiveList& operator=(const EDC_PrimitiveList&) = delete;

  bool Init(int aCapacity, int aGrowthStep);
  // The primitive's index, -1 when the list cannot grow (it is not taken).
  int Add(EDC_IDrawingPrimitive* aPrimitive);
  void Draw();
  void DeleteAll();
  int Count() const { return myPrimitives.Count(); }

  bool myEnabledFlag;

private:
  KC_GrowingArray<EDC_IDrawingPrimitive*> myPrimitives;
};

class EDC_PrimitivePlane : public EDC_IDrawingPrimitive
{
public:
  explicit EDC_PrimitivePlane(float aLineWidth);
  void Draw() override;
  bool Update() override;

  uint32_t myColour;
  bool myFollowTerrainFlag;
  float myHeightOffset;
  int myNrOfSegments;
  float myLineWidth;
  KC_Vector3f myCorners[4];
  float myCornerHeights[4];
};

struct EDC_SplineControlPoint
{
  float myX = 0.0f;
  float myZ = 0.0f;
  uint32_t myColour = 0xA000FF00u;
  uint8_t mySelectedFlag = 0;
  float myY = 0.0f;  // ground height plus the spline's offset, set by Update
};

class EDC_PrimitiveSpline : public EDC_IDrawingPrimitive
{
public:
  EDC_PrimitiveSpline(int anOrder, int aResolution, float aLineWidth, float aControlPointRadius, bool aClampedFlag);
  void Draw() override;
  bool Update() override;
  ~EDC_PrimitiveSpline() override;

  bool AddControlPoint(const EDC_SplineControlPoint& aPoint, bool aNoUpdateFlag = false);
  EDC_SplineControlPoint& GetControlPoint(int anIndex);
  int GetNrOfControlPoints() const { return myControlPoints.Count(); }
  void RemoveControlPoint(int anIndex);
  void SetResolution(int aValue);
  void SetOrder(int aValue);
  void SetClampedFlag(bool aValue);

  int GetNrOfSamples() const { return myNrOfSamples; }
  const KC_Vector3f* GetSamples() const { return mySamples; }
  int GetNrOfKnots() const { return myNrOfKnots; }
  const double* GetKnots() const { return myKnots; }

  uint32_t myColour;
  float myHeightOffset;
  bool myDrawControlPointsFlag;
  float myControlPointRadius;
  float myLineWidth;

protected:
  // The Cox-de Boor basis of polygon point anIndex, order anOrder, at aT
  // (in double: the sums of a long spline lose too much in float).
  virtual double GetBasis(int anIndex, int anOrder, double aT) const;
  // x and z of the curve at aT; y is 0.
  virtual KC_Vector3f EvaluatePoint(double aT) const;
  virtual bool BuildKnots();
  virtual bool ComputeSamplePoints();
  virtual void DrawControlPoint(const EDC_SplineControlPoint& aPoint);

  bool ComputeSamples(int aCount, bool aClampedFlag);
  void FreeSamples();

  KC_GrowingArray<EDC_SplineControlPoint> myControlPoints;
  KC_Vector3f* mySamples;
  int myNrOfSamples;
  int myResolution;
  int myOrder;
  bool myClampedFlag;
  // The control polygon (the control points and the last one again) and the
  // knots of the current samples.
  KC_Vector3f* myPolygon;
  int myNrOfPolygonPoints;
  double* myKnots;
  int myNrOfKnots;
};
