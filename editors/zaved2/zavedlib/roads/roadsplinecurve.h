// The centre line of one road: the road's waypoints (read from its Velm
// instance) as a clamped B-spline on the ground, with per-waypoint opacity,
// brightness and height, two extra control points at each end attached to
// an intersection connector, and the road's colours and waypoint icons.
// The strip that follows it is built in roadstrip.h.
#pragma once

#include "edc_primitives.h"

#include <cstdint>

class RoadConnector;
class VelmType;

struct ExtraWayPointData
{
  float myOpacity = 1.0f;
  float myBrightness = 1.0f;
  float myHeightModifier = 0.0f;
};

class RoadSplineCurve : public EDC_PrimitiveSpline
{
public:
  // Highest sample height: the top of the 16-bit height range / 512.
  static constexpr float MAX_HEIGHT = 127.998046875f;
  static constexpr int MAX_ORDER = 1000;
  static constexpr uint32_t WAYPOINT_COLOUR = 0xA000FF00u;

  // Queues one screen-space icon; false when the icon cannot be prepared.
  typedef bool (*IconQueue)(const char* anIconFile, const KC_Vector3f& aPosition, uint32_t aColour, float aSize);

  RoadSplineCurve();
  ~RoadSplineCurve() override;
  RoadSplineCurve(const RoadSplineCurve&) = delete;
  RoadSplineCurve& operator=(const RoadSplineCurve&) = delete;

  static RoadSplineCurve* Create(VelmType* aRoadVelm);
  // Rebuilds the control points and properties; null reuses the stored
  // instance. 0 when there is none (the curve is left as it was).
  int LoadFromVelm(VelmType* aRoadVelm);

  // Spline order and samples per control point as the road's members give
  // them: 0 becomes 1, negative or above 1000 becomes 1000.
  static int ClampSplineSetting(int aValue);
  void SetSplineOrder(int aValue);
  void SetSamplesPerPoint(int aValue);
  int GetSplineOrder() const { return myRoadOrder; }
  int GetSamplesPerPoint() const { return myResolution; }

  EDC_SplineControlPoint& GetWayPoint(int aVisibleIndex);
  unsigned GetNumWayPoints() const;
  int GetNumStartHandles() const { return myNumStartHandles; }
  int GetNumEndHandles() const { return myNumEndHandles; }
  ExtraWayPointData& GetExtraData(int aControlIndex) { return myExtraWayPointData[aControlIndex]; }
  int GetNumExtraData() const { return myExtraWayPointData.Count(); }

  RoadConnector* GetConnector(bool aStartFlag) const { return aStartFlag ? myStartConnector : myEndConnector; }
  bool SetConnector(bool aStartFlag, RoadConnector* aConnector);
  void DetachConnector(RoadConnector* aConnector);

  void SetSelected(bool aSelectedFlag);
  void SetSelectedWayPoint(int aVisibleIndex);
  void SetHoveredWayPoint(int aVisibleIndex) { myHoveredWayPoint = aVisibleIndex; }
  int GetHoveredWayPoint() const { return myHoveredWayPoint; }
  void UpdateColors();

  static void SetIconQueue(IconQueue aQueue) { ourIconQueue = aQueue; }

  float myWidth;
  float myHeightModifier;

  // The centre line through the debug shapes (when there are any) and the
  // waypoints' icons through the view's icon queue.
  void Draw() override;

protected:
  bool BuildKnots() override;
  bool ComputeSamplePoints() override;
  void DrawControlPoint(const EDC_SplineControlPoint& aPoint) override;

private:
  void AddEndHandles(bool aStartFlag);
  void AddWayPoints(VelmType* aWayPoints);
  void ReadProperties(VelmType* aRoadVelm);
  bool IsHandle(int aControlIndex) const;
  float HeightModifierAt(int aControlIndex) const;

  KC_GrowingArray<ExtraWayPointData> myExtraWayPointData;
  int mySelectedWayPoint;
  int myHoveredWayPoint;
  bool myIsSelected;
  int myNumStartHandles;
  int myNumEndHandles;
  RoadConnector* myStartConnector;
  RoadConnector* myEndConnector;
  VelmType* myRoadVelm;
  // The order the road asks for; the evaluation uses at most the number of
  // control points plus one.
  int myRoadOrder;

  static IconQueue ourIconQueue;
};
