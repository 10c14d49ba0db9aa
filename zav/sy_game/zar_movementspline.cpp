/*
 * Lays a route of fixed length into one point array and keeps an index into it as the copter
 * advances. One of the three planners writes the points first; Finalise must follow, because it
 * replaces the planners' headings after point 0, sets the heights between the two ends and resets
 * the index. From then on AdvanceAlong and SkipBrakeRun are what move the index forward, and
 * MaxHeightAhead and DebugDraw look only from that index to the end. Ground, forest and object
 * heights come from the map, the mesh manager and the extent grid.
 */
#include "zar_movementspline.h"

#include "km_angleutils.h"
#include "syco_map.h"
#include "zar_debugrenderer.h"
#include "zar_objectgrid.h"
#include "zar_pathhandler.h"
#include "zavo_navmeshmanager.h"

#include <cmath>
#include <cstring>

SYCO_DEFINE_PERSISTENT(ZAR_MovementSpline)

static_assert(sizeof(ZAR_MovementSpline::Waypoint) == 20, "a flight plan point is saved as 20 bytes");

namespace
{
  float Heading(const KC_Vector3f& aVector) { return KM_AngleUtils::VectorToAngle(aVector.x, aVector.z); }

  // The difference of two headings the shorter way round, in [0, pi].
  float HeadingGap(float a, float b)
  {
    // fmod keeps the sign of its first argument, so a negative result is shifted up a full turn
    // before folding. For 0.1 and 6.2 the difference is -6.1, which becomes about 0.18; the other
    // way round 6.1 is above pi and folds to the same 0.18.
    float locDiff = std::fmod(a - b, KM_AngleUtils::TWO_PIf);
    if (locDiff < 0.0f)
      locDiff += KM_AngleUtils::TWO_PIf;
    return locDiff > KM_AngleUtils::PIf ? KM_AngleUtils::TWO_PIf - locDiff : locDiff;
  }

  float PlaneDistanceSquared(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    const float locX = a.x - b.x;
    const float locZ = a.z - b.z;
    return locX * locX + locZ * locZ;
  }

  KC_Vector3f Lerp(const KC_Vector3f& a, const KC_Vector3f& b, float t) { return a + (b - a) * t; }

  KC_Vector3f Bezier(const KC_Vector3f& aP0, const KC_Vector3f& aP1, const KC_Vector3f& aP2, const KC_Vector3f& aP3,
                     float t)
  {
    // Repeated interpolation between the four control points: t = 0 gives aP0 and t = 1 gives aP3,
    // while aP1 and aP2 only pull the curve.
    const KC_Vector3f a = Lerp(aP0, aP1, t);
    const KC_Vector3f b = Lerp(aP1, aP2, t);
    const KC_Vector3f c = Lerp(aP2, aP3, t);
    return Lerp(Lerp(a, b, t), Lerp(b, c, t), t);
  }
}

ZAR_MovementSpline::ZAR_MovementSpline(uint32_t aKey, ZAR_PathHandler* aPathHandler, ZAR_ObjectGrid* anExtentGrid,
                                       float aSpeed)
  : SYCO_Persistent<ZAR_MovementSpline>(aKey),
    myCurrentWaypointId(0),
    myPathHandler(aPathHandler),
    myExtentGrid(anExtentGrid),
    mySpeed(aSpeed),
    myYSpeed(0.0f)
{
  for (Waypoint& locPoint : myWaypoints)
  {
    locPoint.myWaypoint = KC_Vector3f(0.0f, 0.0f, 0.0f);
    locPoint.myHeading = 0.0f;
    locPoint.myBrakeFlag = 0;
    // The array is saved as raw bytes, so the padding is cleared to keep the saved block defined.
    std::memset(locPoint.myPadding, 0, sizeof(locPoint.myPadding));
  }
  AddMemoryMember("myWaypoints", myWaypoints, sizeof(myWaypoints));
  AddMemoryMember("myCurrentWaypointId", &myCurrentWaypointId, 4);
  AddMemoryMember("myYSpeed", &myYSpeed, 4);
  // Has to stay last: defaults assigned after it would overwrite loaded values. The speed, path
  // handler and grid are not registered and always come from the constructor's arguments.
  LoadMembers();
}

bool ZAR_MovementSpline::PlanStraight(const KC_Vector3f& anA, const KC_Vector3f& aC)
{
  const KC_Vector3f locLeg = aC - anA;
  const float locHeading = Heading(locLeg);
  for (int i = 0; i < NUM_WAYPOINTS; ++i)
  {
    myWaypoints[i].myWaypoint = anA + locLeg * ((float)i / (float)NUM_WAYPOINTS);
    myWaypoints[i].myHeading = locHeading;
    myWaypoints[i].myBrakeFlag = 0;
  }
  // The steps are thirtieths, so point 29 would stop short of the goal. On a leg of 300 it would
  // lie at 290; pinning it makes the last leg 20 long instead of 10.
  myWaypoints[NUM_WAYPOINTS - 1].myWaypoint = aC;
  return true;
}

bool ZAR_MovementSpline::PlanBrakeThenStraight(const KC_Vector3f& anA, const KC_Vector3f& aB, const KC_Vector3f& aC)
{
  const float locHeading = Heading(aC - anA);
  for (int i = 0; i < 5; ++i)
  {
    // The factors run from 0 to 0.8, so aB itself is never one of the points.
    myWaypoints[i].myWaypoint = anA + (aB - anA) * (0.2f * (float)i);
    myWaypoints[i].myHeading = locHeading;
    myWaypoints[i].myBrakeFlag = 1;
  }
  for (int i = 5; i < NUM_WAYPOINTS; ++i)
  {
    // Measured from anA again, not from aB: on a leg of 100, points 5, 6 and 28 lie at 0, 4 and
    // 92, and the last is then set to aC.
    myWaypoints[i].myWaypoint = anA + (aC - anA) * (0.04f * (float)(i - 5));
    myWaypoints[i].myHeading = locHeading;
    myWaypoints[i].myBrakeFlag = 0;
  }
  myWaypoints[NUM_WAYPOINTS - 1].myWaypoint = aC;
  return true;
}

bool ZAR_MovementSpline::PlanArc(const KC_Vector3f& anA, float aHeading, const KC_Vector3f& aC, float aRadius,
                                 bool aCheckFlag, bool aNearFlag)
{
  const KC_Vector3f locTangent(2.0f * aRadius * std::sin(aHeading), 0.0f, 2.0f * aRadius * std::cos(aHeading));
  KC_Vector3f locControl;
  // For a goal less than a radian off the course, the midpoint pushed forward along the course is
  // enough to shape the bend.
  if (HeadingGap(Heading(aC - anA), aHeading) < 1.0f)
    locControl = (anA + aC) * 0.5f + locTangent;
  else
  {
    const float locCos = std::cos(1.57f);
    const float locSin = std::sin(1.57f);
    // The tangent turned by about a quarter turn. With heading 0 and radius 10 the tangent is (0,
    // 20) in x-z and the candidates lie at (20, 20) and (-20, 20) from anA; for a goal at (30, 0)
    // their squared gaps are 500 and 2900, so aNearFlag picks the first.
    const KC_Vector3f locSide(locTangent.x * locCos + locTangent.z * locSin, 0.0f,
                              locTangent.z * locCos - locTangent.x * locSin);
    KC_Vector3f locFirst = anA + locTangent + locSide;
    KC_Vector3f locSecond = anA + locTangent - locSide;
    locFirst.y = anA.y;
    locSecond.y = anA.y;
    const float locFirstGap = PlaneDistanceSquared(locFirst, aC);
    const float locSecondGap = PlaneDistanceSquared(locSecond, aC);
    if (aNearFlag)
      locControl = locFirstGap <= locSecondGap ? locFirst : locSecond;
    else
      locControl = locFirstGap > locSecondGap ? locFirst : locSecond;
  }
  const KC_Vector3f locLead = anA + locTangent;
  for (int i = 0; i < NUM_WAYPOINTS; ++i)
  {
    // Runs from 0.0333 to 0.999, so point 0 already lies a little along the arc and the last point
    // needs setting to aC below.
    const float t = (float)(i + 1) * 0.0333f;
    myWaypoints[i].myWaypoint = Bezier(anA, locLead, locControl, aC, t);
    myWaypoints[i].myBrakeFlag = 0;
    const bool locCheckPoint = i == NUM_WAYPOINTS - 1 || (i > 0 && i % 5 == 0);
    if (aCheckFlag && locCheckPoint && myPathHandler)
    {
      // Points 5, 10, 15, 20 and 25 are tested against the point five before them, and point 29
      // against point 25, so six chords stand in for the curve.
      const KC_Vector3f& locFrom = myWaypoints[i == NUM_WAYPOINTS - 1 ? 25 : i - 5].myWaypoint;
      const KC_Vector3f& locTo = myWaypoints[i].myWaypoint;
      if (!myPathHandler->IsFreeBetween(KC_Vector2f(locFrom.x, locFrom.z), KC_Vector2f(locTo.x, locTo.z)) ||
          !myPathHandler->IsDirectlyPassable(locFrom, locTo))
        return false;
    }
  }
  myWaypoints[NUM_WAYPOINTS - 1].myWaypoint = aC;
  // Point 0 has no leg leading to it, and Finalise leaves its heading alone.
  myWaypoints[0].myHeading = aHeading;
  return true;
}

float ZAR_MovementSpline::GroundHeight(float anX, float aZ)
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  return locMap ? locMap->GetY(anX, aZ, false, true) : 0.0f;
}

float ZAR_MovementSpline::FlyingHeight(float anX, float aZ) const
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  KC_Vector3f locPoint(anX, locMap ? locMap->GetY(anX, aZ, true, true) : 0.0f, aZ);
  const ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance();
  // The forest allowance goes in before the grid is asked, so the lookup starts from the raised
  // point.
  if (locMeshes && locMeshes->IsInForest(locPoint))
    locPoint.y += 5.0f;
  return myExtentGrid ? myExtentGrid->GetHighestSurface(locPoint, 15.0f) : locPoint.y;
}

bool ZAR_MovementSpline::Finalise()
{
  for (int j = 1; j <= 26; ++j)
    myWaypoints[j].myHeading = Heading(myWaypoints[j].myWaypoint - myWaypoints[j - 1].myWaypoint);
  // The last three points share the heading of the final leg, so the course stays steady on the
  // approach.
  const float locLastHeading = Heading(myWaypoints[29].myWaypoint - myWaypoints[28].myWaypoint);
  for (int j = 27; j <= 29; ++j)
    myWaypoints[j].myHeading = locLastHeading;
  for (int k = 1; k <= 28; ++k)
  {
    KC_Vector3f& locPoint = myWaypoints[k].myWaypoint;
    locPoint.y = FlyingHeight(locPoint.x, locPoint.z);
  }
  // The end points keep the heights they were planned with unless those are below the ground.
  KC_Vector3f& locFirst = myWaypoints[0].myWaypoint;
  const float locFirstGround = GroundHeight(locFirst.x, locFirst.z);
  if (locFirst.y < locFirstGround)
    locFirst.y = locFirstGround;
  // The end point comes from the caller; one below the ground would fly
  // the copter into it, so it is lifted.
  KC_Vector3f& locLast = myWaypoints[29].myWaypoint;
  const float locLastGround = GroundHeight(locLast.x, locLast.z);
  if (locLast.y < locLastGround)
    locLast.y = locLastGround;
  myCurrentWaypointId = 0;
  return true;
}

const KC_Vector3f& ZAR_MovementSpline::AdvanceAlong(const KC_Vector3f& aPosition, float aSquaredRadius)
{
  while (myCurrentWaypointId < NUM_WAYPOINTS &&
         PlaneDistanceSquared(aPosition, GetCurrentWaypoint().myWaypoint) < aSquaredRadius)
  {
    const bool locWasBraking = GetCurrentWaypoint().myBrakeFlag != 0;
    ++myCurrentWaypointId;
    if (myCurrentWaypointId < NUM_WAYPOINTS && locWasBraking && !GetCurrentWaypoint().myBrakeFlag)
    {
      // Steps back onto the last braking point, so repeated calls stay there until SkipBrakeRun
      // moves on. With braking points 0 to 4, reaching point 4 leaves the index at 4, not 5.
      --myCurrentWaypointId;
      break;
    }
  }
  return GetCurrentWaypoint().myWaypoint;
}

void ZAR_MovementSpline::SkipBrakeRun()
{
  while (myCurrentWaypointId < NUM_WAYPOINTS && GetCurrentWaypoint().myBrakeFlag)
    ++myCurrentWaypointId;
}

float ZAR_MovementSpline::MaxHeightAhead() const
{
  // The index may be 30 once the walk is over; the last point then counts as the one ahead.
  const int locFirst = myCurrentWaypointId < NUM_WAYPOINTS ? myCurrentWaypointId : NUM_WAYPOINTS - 1;
  int locHighest = locFirst;
  for (int i = locFirst + 1; i < NUM_WAYPOINTS; ++i)
  {
    if (myWaypoints[i].myWaypoint.y > myWaypoints[locHighest].myWaypoint.y)
      locHighest = i;
  }
  const KC_Vector3f& locPoint = myWaypoints[locHighest].myWaypoint;
  const float locGround = GroundHeight(locPoint.x, locPoint.z);
  return locPoint.y > locGround ? locPoint.y : locGround;
}

void ZAR_MovementSpline::DebugDraw() const
{
  ZAR_DebugRenderer* locRenderer = ZAR_DebugRenderer::GetInstance();
  if (!locRenderer)
    return;
  for (int i = myCurrentWaypointId; i < NUM_WAYPOINTS; ++i)
  {
    const KC_Vector3f& locPoint = myWaypoints[i].myWaypoint;
    const float locY = GroundHeight(locPoint.x, locPoint.z) + 15.0f;
    const float locHeading = myWaypoints[i].myHeading;
    locRenderer->DrawLine(KC_Vector3f(locPoint.x, locY, locPoint.z),
                          KC_Vector3f(locPoint.x + 8.0f * std::sin(locHeading), locY,
                                      locPoint.z + 8.0f * std::cos(locHeading)),
                          0.2f, i < 15 ? 0xFFFFFF00 : 0xFF00FFFF);
  }
}
