// A helicopter's flight plan: 30 points from where it is to the waypoint it
// flies to, rebuilt whenever that waypoint changes. A plan runs straight,
// brakes along the current course before running straight, or bends along
// a cubic Bezier arc of a given turning radius. Finalising a plan gives
// every point a heading and a safe flying height; the copter then walks the
// points with a look-ahead radius and follows their heights.
#pragma once

#include "kc_vector3f.h"
#include "syco_persistent.h"

#include <cstdint>

class ZAR_ObjectGrid;
class ZAR_PathHandler;

class ZAR_MovementSpline : public SYCO_Persistent<ZAR_MovementSpline>
{
public:
  static constexpr int NUM_WAYPOINTS = 30;

  struct Waypoint
  {
    KC_Vector3f myWaypoint;
    float myHeading;
    // Set on the points of a brake run.
    uint8_t myBrakeFlag;
    uint8_t myPadding[3];
  };

  // aPathHandler and anExtentGrid (the unit table's, for the surfaces of
  // props and buildings) may be null: the arc's checks then pass and the
  // flying height is the ground's.
  ZAR_MovementSpline(uint32_t aKey, ZAR_PathHandler* aPathHandler, ZAR_ObjectGrid* anExtentGrid, float aSpeed);

  // Evenly from A to C; the last point is C.
  bool PlanStraight(const KC_Vector3f& anA, const KC_Vector3f& aC);
  // Five braking points from A towards the lead point B (a fifth of the way
  // apart), then 25 from A towards C in steps of 0.04; the last point is C.
  bool PlanBrakeThenStraight(const KC_Vector3f& anA, const KC_Vector3f& aB, const KC_Vector3f& aC);
  // A Bezier arc from A, leaving along aHeading, to C, bending with
  // aRadius. With aCheckFlag every fifth point's leg must be free of the
  // avoidance hull and straight on the mesh, else false (the points
  // written so far stay). A turn of a radian or more swings out to one
  // side: the side nearer C with aNearFlag, else the farther one.
  bool PlanArc(const KC_Vector3f& anA, float aHeading, const KC_Vector3f& aC, float aRadius, bool aCheckFlag,
               bool aNearFlag);
  // Headings along the legs, flying heights under points 1 to 28, the
  // first point at least on the ground and the last never below it; the
  // walk starts again at the first point.
  bool Finalise();
  // Steps past every point within the squared radius of aPosition (x-z),
  // but never out of a brake run onto a normal point; the point flown to.
  const KC_Vector3f& AdvanceAlong(const KC_Vector3f& aPosition, float aSquaredRadius);
  // Steps over the rest of a brake run.
  void SkipBrakeRun();
  // The highest point ahead (the earliest of equal ones), or the ground
  // under it when that is higher.
  float MaxHeightAhead() const;
  const KC_Vector3f& EndPoint() const { return myWaypoints[NUM_WAYPOINTS - 1].myWaypoint; }
  // The point flown to: the last one once the walk has passed the end.
  const Waypoint& GetCurrentWaypoint() const
  {
    return myWaypoints[myCurrentWaypointId < NUM_WAYPOINTS ? myCurrentWaypointId : NUM_WAYPOINTS - 1];
  }
  int GetCurrentIndex() const { return myCurrentWaypointId; }
  void SetCurrentIndex(int anIndex) { myCurrentWaypointId = anIndex; }
  const Waypoint& GetWaypoint(int anIndex) const { return myWaypoints[anIndex]; }
  float GetYSpeed() const { return myYSpeed; }
  void DebugDraw() const;

  // Under the point: the ground without water (with height objects), and
  // the flying height over water, props, buildings and forest.
  static float GroundHeight(float anX, float aZ);
  float FlyingHeight(float anX, float aZ) const;

private:
  Waypoint myWaypoints[NUM_WAYPOINTS];
  int32_t myCurrentWaypointId;
  ZAR_PathHandler* myPathHandler;
  ZAR_ObjectGrid* myExtentGrid;
  float mySpeed;
  float myYSpeed;
};
SYCO_DECLARE_PERSISTENT(ZAR_MovementSpline)
