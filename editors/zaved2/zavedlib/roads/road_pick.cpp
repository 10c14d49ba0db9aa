// A road under the pointer ray, and its editing overlay.
#include "road.h"

#include "roadeditor.h"
#include "roadsplinecurve.h"
#include "roadstrip.h"
#include "zavedfacade.h"

#include <cmath>

namespace
{
  // How near the segment the centre line or a waypoint counts as hit.
  constexpr float locPickRadius = 5.0f;

  // A coordinate that is infinite or not a number would spoil the distances, so the loops below
  // skip such waypoints.
  bool locIsValidPoint(const EDC_SplineControlPoint& aPoint)
  {
    return std::isfinite(aPoint.myX) && std::isfinite(aPoint.myY) && std::isfinite(aPoint.myZ);
  }

  // The triangle test wants a plain array of positions, so they are copied out of the strip's
  // vertices. Fewer than three vertices make no triangle.
  bool locStripHit(const RoadStrip* aStrip, const KC_Vector3f& aStart, const KC_Vector3f& anEnd)
  {
    if (!aStrip || aStrip->myVertices.Count() < 3)
      return false;
    KC_GrowingArray<KC_Vector3f> locPositions(aStrip->myVertices.Count(), 16, false);
    for (const RoadStripVertex& locVertex : aStrip->myVertices)
      locPositions.Add(locVertex.myPosition);
    return RoadSegmentHitsTriangles(aStart, anEnd, locPositions.GetBuffer(), locPositions.Count(),
                                    aStrip->myIndices.GetBuffer(), aStrip->myIndices.Count());
  }
}

namespace
{
  // The length of the hover ray.
  constexpr float locHoverReach = 10000.0f;

  // Full alpha on the ray, none at aRadius and beyond.
  uint32_t locFade(float aDistance, float aRadius)
  {
    // The negated comparisons also catch values that are not numbers, which end up with no alpha.
    if (!(aRadius > 0.0f) || !(aDistance <= aRadius))
      return 0u;
    // At distance 2 with radius 8 this is 0.75 * 255 = 191.25, cut to 191.
    return (uint32_t)(int)((aRadius - aDistance) / aRadius * 255.0f);
  }

  uint32_t locWithAlpha(uint32_t aColour, uint32_t anAlpha)
  {
    return (aColour & 0x00FFFFFFu) | (anAlpha << 24);
  }
}

void Road::HoverHighlight(const KC_Vector3f& aStart, const KC_Vector3f& aDirection, float aRadius)
{
  RoadSplineCurve* locCurve = myRoadSplineCurve;
  if (myIsSelected || !locCurve)
    return;
  const KC_Vector3f locEnd = aStart + aDirection * locHoverReach;
  // Stands for a miss of the strip: at any radius up to 10000 it fades the line out completely.
  float locDistance = 10000.0f;
  if (GetFlag("myGenerateMeshFlag"))
  {
    if (myRoadEditor && locStripHit(myRoadEditor->GetRoadStrip(this), aStart, locEnd))
      locDistance = 0.0f;
  }
  else
    locDistance = RoadPolylineDistance(aStart, locEnd, locCurve->GetSamples(), locCurve->GetNrOfSamples());
  locCurve->myColour = locWithAlpha(locCurve->myColour, locFade(locDistance, aRadius));
  const int locCount = (int)locCurve->GetNumWayPoints();
  for (int w = 0; w < locCount; ++w)
  {
    EDC_SplineControlPoint& locPoint = locCurve->GetWayPoint(w);
    if (!locIsValidPoint(locPoint))
      continue;
    const KC_Vector3f locPosition(locPoint.myX, locPoint.myY, locPoint.myZ);
    // The same point given twice makes a line of no length, so this is the distance from the ray
    // to the waypoint.
    const float d = RoadSegmentDistance(aStart, locEnd, locPosition, locPosition);
    locPoint.myColour = locWithAlpha(locPoint.myColour, locFade(d, aRadius));
  }
}

bool Road::PickTest(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, RoadPickHitList& aHits)
{
  RoadSplineCurve* locCurve = myRoadSplineCurve;
  if (!locCurve)
    return false;
  // Measured for both kinds of road, because a hit reports its distance from the centre line even
  // when the strip or a waypoint was what was hit. A strip hit 8 away from the line carries 8.
  const float locBest = RoadPolylineDistance(aStart, anEnd, locCurve->GetSamples(), locCurve->GetNrOfSamples());
  bool locHitFlag = false;
  if (GetFlag("myGenerateMeshFlag"))
    locHitFlag = myRoadEditor && locStripHit(myRoadEditor->GetRoadStrip(this), aStart, anEnd);
  else
    locHitFlag = locBest <= locPickRadius;
  int locHovered = -1;
  float locNearest = 1000.0f;
  const int locCount = (int)locCurve->GetNumWayPoints();
  for (int w = 0; w < locCount; ++w)
  {
    const EDC_SplineControlPoint& locPoint = locCurve->GetWayPoint(w);
    if (!locIsValidPoint(locPoint))
      continue;
    const KC_Vector3f locPosition(locPoint.myX, locPoint.myY, locPoint.myZ);
    const float locDistance = RoadSegmentDistance(aStart, anEnd, locPosition, locPosition);
    // The strict comparison keeps the lower index when two waypoints are equally near.
    if (locDistance <= locPickRadius && locDistance < locNearest)
    {
      locNearest = locDistance;
      locHovered = w;
    }
  }
  // Set on a miss too, so that a waypoint hovered earlier is let go.
  SetHoveredWayPoint(locHovered);
  locHitFlag = locHitFlag || locHovered >= 0;
  if (locHitFlag)
  {
    RoadPickHit locHit;
    locHit.myObject = this;
    locHit.myKind = OBJECT_ROAD;
    locHit.myDistance = locBest;
    aHits.Add(locHit);
  }
  return locHitFlag;
}

void Road::Draw()
{
  if (myRoadSplineCurve)
    myRoadSplineCurve->Draw();
}
