/*
 * Turns a road's Velm instance into a clamped spline on the ground and keeps it in step with the
 * road's connectors, settings and selection. LoadFromVelm is the one path that rebuilds the
 * control points: start handles, waypoints, end handles, then the properties, and a connector
 * change goes through it again with the stored instance. Control points and myExtraWayPointData
 * are parallel lists that share one index, handles included, while callers number the waypoints
 * without the handles. BuildKnots and ComputeSamplePoints hook into the base's evaluation to limit
 * the order and to add the height modifiers.
 */
#include "roadsplinecurve.h"

#include "kc_debug.h"
#include "roadconnector.h"
#include "sy3d_render.h"
#include "velmtype.h"

#include <cmath>
#include <cstring>

// Shared by all curves and null until SetIconQueue is called; DrawControlPoint then falls back to
// the base's drawing.
RoadSplineCurve::IconQueue RoadSplineCurve::ourIconQueue = nullptr;

namespace
{
  const char* const locRoadIconFile = "editordata/zaved/images/toolicons/roadIcon.dds";

  // Zero or a normal float below 2^127 in magnitude.
  bool locIsValidFloat(float aValue)
  {
    // Zero is accepted first because std::isnormal is false for it, as it is for NaN, infinity and
    // subnormals.
    if (aValue == 0.0f)
      return true;
    return std::isnormal(aValue) && std::fabs(aValue) < 1.7014118346046923e38f;
  }

  bool locIsValidVector(float anX, float aY, float aZ)
  {
    return locIsValidFloat(anX) && locIsValidFloat(aY) && locIsValidFloat(aZ);
  }

  // A missing instance or member reads as 0, the same as a stored 0.
  float locMemberFloat(VelmType* anInstance, const char* aName)
  {
    return anInstance && anInstance->FindMember(aName) ? anInstance->GetMemberValueFloat(aName) : 0.0f;
  }

  float locClampHeight(float aHeight)
  {
    // The negated test also sends NaN to 0, which a plain "<= 0" would let through.
    if (!(aHeight > 0.0f))
      return 0.0f;
    return aHeight > RoadSplineCurve::MAX_HEIGHT ? RoadSplineCurve::MAX_HEIGHT : aHeight;
  }
}

RoadSplineCurve::RoadSplineCurve()
  : EDC_PrimitiveSpline(3, 10, 2.5f, 0.0f, true)
  , myWidth(0.0f)
  , myHeightModifier(0.0f)
  , myExtraWayPointData(1, 1, false)
  , mySelectedWayPoint(-1)
  , myHoveredWayPoint(-1)
  , myIsSelected(false)
  , myNumStartHandles(0)
  , myNumEndHandles(0)
  , myStartConnector(nullptr)
  , myEndConnector(nullptr)
  , myRoadVelm(nullptr)
  , myRoadOrder(3)
{
  myColour = 0x000000FFu;
}

RoadSplineCurve::~RoadSplineCurve()
{
}

RoadSplineCurve* RoadSplineCurve::Create(VelmType* aRoadVelm)
{
  // The caller owns the new curve. With a null instance it is still returned, just without control
  // points.
  RoadSplineCurve* locCurve = new RoadSplineCurve();
  locCurve->LoadFromVelm(aRoadVelm);
  return locCurve;
}

// The result is always 1 to MAX_ORDER. ComputeSamplePoints divides by the samples per point, so a
// 0 must not get past here.
int RoadSplineCurve::ClampSplineSetting(int aValue)
{
  if (aValue == 0)
    return 1;
  if (aValue < 0 || aValue > MAX_ORDER)
    return MAX_ORDER;
  return aValue;
}

void RoadSplineCurve::SetSplineOrder(int aValue)
{
  // The request is stored before the base is told, because BuildKnots takes the order from
  // myRoadOrder and not from the base's value.
  myRoadOrder = ClampSplineSetting(aValue);
  SetOrder(myRoadOrder);
}

void RoadSplineCurve::SetSamplesPerPoint(int aValue)
{
  SetResolution(ClampSplineSetting(aValue));
}

int RoadSplineCurve::LoadFromVelm(VelmType* aRoadVelm)
{
  VelmType* locVelm = aRoadVelm ? aRoadVelm : myRoadVelm;
  if (!locVelm)
    return 0;
  // Only the pointer is kept and it is not owned here. SetConnector and DetachConnector read
  // through it again later, so the instance has to outlive those calls.
  myRoadVelm = locVelm;
  // Each removal re-samples what is left.
  while (GetNrOfControlPoints() > 0)
    RemoveControlPoint(0);
  // Emptied only after the control points are gone: the removals above still sample, and
  // HeightModifierAt needs entries for the points that remain.
  myExtraWayPointData.RemoveAll();
  AddEndHandles(true);
  AddWayPoints(locVelm->FindMember("myWayPoints"));
  AddEndHandles(false);
  ReadProperties(locVelm);
  UpdateColors();
  Update();
  UpdateColors();
  return 1;
}

void RoadSplineCurve::AddWayPoints(VelmType* aWayPoints)
{
  const int locCount = aWayPoints ? aWayPoints->GetNumMembers() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    VelmType* locWayPoint = aWayPoints->GetMember(i);
    VelmType* locPos = locWayPoint ? locWayPoint->FindMember("myPos") : nullptr;
    ExtraWayPointData locExtra;
    // A member missing from the map gives 0 here, not the 1.0 that ExtraWayPointData starts
    // opacity and brightness with.
    locExtra.myOpacity = locMemberFloat(locWayPoint, "myOpacity");
    locExtra.myBrightness = locMemberFloat(locWayPoint, "myBrightness");
    locExtra.myHeightModifier = locMemberFloat(locWayPoint, "myHeightModifier");
    // Added before its control point, so that the extra data is never the shorter list if adding
    // the point samples the curve.
    myExtraWayPointData.Add(locExtra);
    EDC_SplineControlPoint locPoint;
    locPoint.myX = locMemberFloat(locPos, "x");
    locPoint.myZ = locMemberFloat(locPos, "z");
    locPoint.myColour = WAYPOINT_COLOUR;
    AddControlPoint(locPoint, true);
  }
}

void RoadSplineCurve::ReadProperties(VelmType* aRoadVelm)
{
  // A map file may hold 0 or a value out of range: the setters' limits
  // apply on load too, so the base never sees an order or count below 1.
  myRoadOrder = ClampSplineSetting(aRoadVelm->FindMember("mySmoothness")
                                     ? aRoadVelm->GetMemberValueInt("mySmoothness")
                                     : 3);
  // Written straight to the base's fields; LoadFromVelm calls Update once after all properties are
  // in.
  myOrder = myRoadOrder;
  myResolution = ClampSplineSetting(aRoadVelm->FindMember("mySegmentation")
                                      ? aRoadVelm->GetMemberValueInt("mySegmentation")
                                      : 10);
  myWidth = locMemberFloat(aRoadVelm, "myWidth");
  myHeightModifier = locMemberFloat(aRoadVelm, "myHeightModifier");
  const char* locLocked = aRoadVelm->FindMember("myLockedRoad") ? aRoadVelm->GetMemberValue("myLockedRoad") : "";
  // The waypoint icons are drawn only for a road whose myLockedRoad reads exactly "<empty>";
  // another text hides them.
  myDrawControlPointsFlag = locLocked && !strcmp(locLocked, "<empty>");
}

// Adds two control points that make the curve leave the connector at a right angle to its mouth.
// The count is 0 without a connector and 2 with one, and the other methods use it to tell handles
// from waypoints.
void RoadSplineCurve::AddEndHandles(bool aStartFlag)
{
  RoadConnector* locConnector = aStartFlag ? myStartConnector : myEndConnector;
  int& locHandles = aStartFlag ? myNumStartHandles : myNumEndHandles;
  locHandles = 0;
  if (!locConnector)
    return;
  const KC_Vector3f& locL = locConnector->GetLeft();
  const KC_Vector3f& locR = locConnector->GetRight();
  // The middle of the mouth and a third of its width, turned a quarter.
  const float locMidX = (locL.x + locR.x) * 0.5f;
  // With left (6, 0) and right (0, 0) in x and z, the middle is (3, 0), the offset is (0, 2) and
  // the outer handle lies at (3, 2).
  const float locMidZ = (locL.z + locR.z) * 0.5f;
  const float locDX = (locR.z - locL.z) / 3.0f;
  const float locDZ = (locL.x - locR.x) / 3.0f;
  EDC_SplineControlPoint locMid;
  locMid.myX = locMidX;
  locMid.myZ = locMidZ;
  EDC_SplineControlPoint locOut = locMid;
  locOut.myX += locDX;
  locOut.myZ += locDZ;
  const ExtraWayPointData locHandleExtra;
  myExtraWayPointData.Add(locHandleExtra);
  myExtraWayPointData.Add(locHandleExtra);
  // The middle of the mouth must be the outermost control point at either end, so the start adds
  // middle then outer and the end adds outer then middle.
  AddControlPoint(aStartFlag ? locMid : locOut, true);
  AddControlPoint(aStartFlag ? locOut : locMid, true);
  locHandles = 2;
}

EDC_SplineControlPoint& RoadSplineCurve::GetWayPoint(int aVisibleIndex)
{
  return GetControlPoint(aVisibleIndex + myNumStartHandles);
}

unsigned RoadSplineCurve::GetNumWayPoints() const
{
  // While LoadFromVelm empties the list the handle counts are still the old ones, so this can go
  // negative: one point left with two handles at each end gives -3, reported as 0.
  const int locCount = GetNrOfControlPoints() - myNumStartHandles - myNumEndHandles;
  return locCount > 0 ? (unsigned)locCount : 0u;
}

bool RoadSplineCurve::SetConnector(bool aStartFlag, RoadConnector* aConnector)
{
  // A connector already held at either end is refused, so one connector cannot serve both ends of
  // the road.
  if (aConnector && (aConnector == myStartConnector || aConnector == myEndConnector))
    return false;
  RoadConnector*& locEnd = aStartFlag ? myStartConnector : myEndConnector;
  RoadConnector* locOld = locEnd;
  if (locOld)
    locOld->SetInUse(false);
  locEnd = aConnector;
  if (aConnector)
    aConnector->SetInUse(true);
  // Reached with equal pointers only when both are null, so there is nothing to rebuild.
  if (locOld == aConnector)
    return false;
  LoadFromVelm(nullptr);
  return true;
}

void RoadSplineCurve::DetachConnector(RoadConnector* aConnector)
{
  if (!aConnector)
    return;
  bool locChangedFlag = false;
  for (RoadConnector** locEnd : {&myStartConnector, &myEndConnector})
  {
    if (*locEnd == aConnector)
    {
      aConnector->SetInUse(false);
      *locEnd = nullptr;
      locChangedFlag = true;
    }
  }
  // Rebuilt once after both ends are checked, since the handles came from the connector that was
  // let go.
  if (locChangedFlag)
    LoadFromVelm(nullptr);
}

void RoadSplineCurve::SetSelected(bool aSelectedFlag)
{
  myIsSelected = aSelectedFlag;
  UpdateColors();
}

void RoadSplineCurve::SetSelectedWayPoint(int aVisibleIndex)
{
  mySelectedWayPoint = aVisibleIndex;
  UpdateColors();
}

void RoadSplineCurve::UpdateColors()
{
  // An unselected road gets zero in the top byte of its line and waypoint colours. Handles are not
  // recoloured, as the loop runs over waypoints only.
  const uint32_t locAlpha = myIsSelected ? 0xFF000000u : 0u;
  myColour = locAlpha | (myIsSelected ? 0x00FF0000u : 0x000000FFu);
  const int locCount = (int)GetNumWayPoints();
  for (int w = 0; w < locCount; ++w)
    GetWayPoint(w).myColour = locAlpha | (w == mySelectedWayPoint ? 0x00FF0000u : 0x000000FFu);
}

bool RoadSplineCurve::BuildKnots()
{
  // An order above the control points plus one has no valid clamped knots.
  const int locLimit = GetNrOfControlPoints() + 1;
  // One control point allows order 2 at most, even if the road asks for 3. myRoadOrder keeps the
  // request, so the full order returns once there are enough points.
  myOrder = myRoadOrder < locLimit ? myRoadOrder : locLimit;
  return EDC_PrimitiveSpline::BuildKnots();
}

float RoadSplineCurve::HeightModifierAt(int aControlIndex) const
{
  // Handles carry a modifier of 0, so at them only the road's own modifier counts.
  return myExtraWayPointData[aControlIndex].myHeightModifier + myHeightModifier;
}

bool RoadSplineCurve::ComputeSamplePoints()
{
  if (!EDC_PrimitiveSpline::ComputeSamplePoints())
    return false;
  // The base's samples are on the ground plus the offset; add the road's
  // height modifiers, blended between consecutive control points.
  const int locRes = myNrOfSamples;
  const int locPerPoint = myResolution;
  const int locLastExtra = myExtraWayPointData.Count() - 1;
  if (locLastExtra < 0)
    return true;
  for (int i = 0; i + 1 < locRes; ++i)
  {
    // With 10 samples per point, sample 13 lies between control points 1 and 2 with a fraction of
    // 0.3, so it takes 0.7 of the first modifier and 0.3 of the second. In the last group both
    // indices are equal and the modifier stays constant.
    int locA = i / locPerPoint;
    int locB = i < locRes - locPerPoint ? locA + 1 : locA;
    locA = locA > locLastExtra ? locLastExtra : locA;
    locB = locB > locLastExtra ? locLastExtra : locB;
    const float locF = (float)(i % locPerPoint) / (float)locPerPoint;
    const float locY = mySamples[i].y + (1.0f - locF) * HeightModifierAt(locA) + locF * HeightModifierAt(locB);
    mySamples[i].y = locClampHeight(locY);
  }
  // The loop stops one short, because the final sample closes the curve and takes the last control
  // point's modifier unblended.
  KC_Vector3f& locLast = mySamples[locRes - 1];
  locLast.y = locClampHeight(locLast.y + HeightModifierAt(locLastExtra));
  return true;
}

bool RoadSplineCurve::IsHandle(int aControlIndex) const
{
  // With two handles at each end and five waypoints, indices 0, 1, 7 and 8 are handles.
  return aControlIndex < myNumStartHandles || aControlIndex >= GetNrOfControlPoints() - myNumEndHandles;
}

void RoadSplineCurve::Draw()
{
  if (!myVisibleFlag)
    return;
  if (SY3D_Render* locRender = SY3D_Render::GetInstance())
    for (int i = 0; i + 1 < myNrOfSamples; ++i)
      locRender->DrawLineOnGround(mySamples[i], mySamples[i + 1], myLineWidth, myColour, false, nullptr, false);
  if (myDrawControlPointsFlag)
    for (const EDC_SplineControlPoint& locPoint : myControlPoints)
      DrawControlPoint(locPoint);
}

void RoadSplineCurve::DrawControlPoint(const EDC_SplineControlPoint& aPoint)
{
  // The index comes from the address, so aPoint must be a reference into myControlPoints and not a
  // copy; Draw iterates by reference for this.
  const int locIndex = (int)(&aPoint - myControlPoints.GetBuffer());
  if (locIndex < 0 || locIndex >= GetNrOfControlPoints() || IsHandle(locIndex))
    return;
  if (!locIsValidVector(aPoint.myX, aPoint.myY, aPoint.myZ))
    return;
  // The hovered index counts waypoints only, so the start handles are added before comparing it
  // with a control point index.
  const bool locHoveredFlag = myHoveredWayPoint >= 0 && locIndex == myHoveredWayPoint + myNumStartHandles;
  const KC_Vector3f locPosition(aPoint.myX, aPoint.myY, aPoint.myZ);
  if (!ourIconQueue || !ourIconQueue(locRoadIconFile, locPosition, aPoint.myColour, locHoveredFlag ? 10.0f : 3.0f))
  {
    KC_ERROR("Could not prepare screen space icon");
    EDC_PrimitiveSpline::DrawControlPoint(aPoint);
  }
}
