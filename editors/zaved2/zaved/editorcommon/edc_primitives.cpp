/*
 * Finds the ground height under a point and draws guide shapes that hug the terrain. A height
 * query asks the map first, then the published surround samples, and falls back to the bare
 * offset. The spline does its costly work in Update, which goes from control points to polygon,
 * knots and samples, and its Draw replays the stored samples. The plane instead looks the ground
 * up anew whenever it draws along the terrain. The list owns the primitives added to it and draws
 * the visible ones.
 */
#include "edc_primitives.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "sy3d_render.h"
#include "syco_map.h"

#include <cmath>
#include <new>

namespace
{
  const uint16_t* locSurroundHeights = nullptr;
  // The surround height map: 3 x 3 blocks of 513 samples.
  constexpr int locSurroundSide = 1539;
  // Samples lie 3 units apart, so a distance times this is a number of samples. A raw sample times
  // the height scale is a height: 1024 gives 2.
  constexpr float locThird = 0.33333334f;
  constexpr float locHeightScale = 0.001953125f;

  // An index past either side repeats the border sample, so callers may ask for row + 1 or column
  // + 1 at the edge: 1539 reads 1538. The caller must have checked that a map is published.
  float locSurroundSample(int aRow, int aColumn)
  {
    const int locRow = aRow > locSurroundSide - 1 ? locSurroundSide - 1 : (aRow < 0 ? 0 : aRow);
    const int locColumn = aColumn > locSurroundSide - 1 ? locSurroundSide - 1 : (aColumn < 0 ? 0 : aColumn);
    return (float)locSurroundHeights[locRow * locSurroundSide + locColumn];
  }
}

// Only the pointer is kept, so the samples must stay alive until another map or null is published.
void EDC_SetSurroundHeightmap(const uint16_t* someHeights)
{
  locSurroundHeights = someHeights;
}

// Covers the eight blocks around the map; aHeight is written only when the result is true.
bool EDC_GetSurroundHeight(float anX, float aZ, float& aHeight)
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (!locSurroundHeights || !locMap)
    return false;
  const float locW = locMap->GetSampleAreaSize().x;
  const float locH = locMap->GetSampleAreaSize().z;
  // A block of 513 samples spans 512 gaps, one spacing less than its width: 1539 gives 1536.
  const float locD = locW - 3.0f;
  const float locE = locH - 3.0f;
  float locT;
  if (-locD < anX && anX < 0.0f)
    locT = 1536.0f;
  else if (0.0f <= anX && anX < locD)
    locT = 0.0f;
  else if (locD <= anX && anX < 2.0f * locD)
    locT = -1536.0f;
  else
    return false;
  float locU;
  if (locE <= aZ && aZ < 2.0f * locE)
    locU = -1536.0f;
  else if (0.0f <= aZ && aZ < locE)
    locU = 0.0f;
  else if (-locE < aZ && aZ < 0.0f)
    locU = 1536.0f;
  else
    return false;
  // The middle block is the map itself, whose heights come from the map object.
  if (locT == 0.0f && locU == 0.0f)
    return false;
  // Columns run against x while rows run with z. With locD and locE at 1536, x = -4 gives 1026 +
  // 1532 subtracted from 1536 and divided by 3, so column 1027, and z = -4 gives 0 + 1532 / 3, so
  // row 510.
  const int locColumn = (int)((1.0f + locT / locD) * 513.0f + (locD - (locT + anX)) * locThird);
  const int locRow = (int)((1.0f - locU / locE) * 513.0f + (locU + aZ) * locThird);
  const float locFx = std::fabs(anX * locThird - (float)(int)(anX * locThird));
  const float locFz = std::fabs(aZ * locThird - (float)(int)(aZ * locThird));
  const float locS = locSurroundSample(locRow, locColumn);
  float locHeight;
  // Each cell is two triangles that share the diagonal from (row, column) to (row + 1, column +
  // 1). The larger fraction picks the triangle, and where both are equal the two formulas agree,
  // so the surface has no step along the diagonal.
  if (locFz > locFx)
    locHeight = locS + (locSurroundSample(locRow + 1, locColumn) - locS) * locFz +
                (locSurroundSample(locRow + 1, locColumn + 1) - locSurroundSample(locRow + 1, locColumn)) * locFx;
  else
    locHeight = locS + (locSurroundSample(locRow, locColumn + 1) - locS) * locFx +
                (locSurroundSample(locRow + 1, locColumn + 1) - locSurroundSample(locRow, locColumn + 1)) * locFz;
  aHeight = locHeight * locHeightScale;
  return true;
}

// The map's own borders count as inside. A point that neither source covers gets the offset alone,
// as if the ground were at 0; with no map loaded the result is 0 and the offset is left out.
float EDC_GetGroundHeight2D(float anX, float aZ, float aHeightOffset, bool aWaterFlag)
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (!locMap)
    return 0.0f;
  const float locW = locMap->GetSampleAreaSize().x;
  const float locH = locMap->GetSampleAreaSize().z;
  if (anX >= 0.0f && anX <= locW && aZ >= 0.0f && aZ <= locH)
    return locMap->GetY(anX, aZ, aWaterFlag, true) + aHeightOffset;
  float locHeight = 0.0f;
  if (EDC_GetSurroundHeight(anX, aZ, locHeight))
    return locHeight + aHeightOffset;
  return aHeightOffset;
}

float EDC_GetGroundHeight(const KC_Vector3f& aPoint, float aHeightOffset, bool aWaterFlag)
{
  return EDC_GetGroundHeight2D(aPoint.x, aPoint.z, aHeightOffset, aWaterFlag);
}

void EDC_DrawGroundLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aWidth, uint32_t aColour,
                        int aSegments, float aHeightOffset)
{
  if (!SY3D_Render::GetInstance())
    return;
  // Taking this branch first also keeps the division by aSegments below away from zero.
  if (aSegments < 1)
  {
    KC_Vector3f locFrom = aFrom;
    KC_Vector3f locTo = aTo;
    locFrom.y = EDC_GetGroundHeight(aFrom, aHeightOffset, true);
    locTo.y = EDC_GetGroundHeight(aTo, aHeightOffset, true);
    SY3D_Render::DrawLine(locFrom, locTo, aColour, aWidth);
    return;
  }
  KC_Vector3f locLast = aFrom;
  locLast.y = EDC_GetGroundHeight(aFrom, aHeightOffset, true);
  for (int i = 1; i <= aSegments; ++i)
  {
    // Each point is worked out from the two ends, not from the point before, so rounding does not
    // add up: x from 0 to 30 in 3 pieces gives 10, 20 and 30. The y of both ends is ignored.
    const float locF = (float)i / (float)aSegments;
    KC_Vector3f locNext(aFrom.x + (aTo.x - aFrom.x) * locF, 0.0f, aFrom.z + (aTo.z - aFrom.z) * locF);
    locNext.y = EDC_GetGroundHeight(locNext, aHeightOffset, true);
    SY3D_Render::DrawLine(locLast, locNext, aColour, aWidth);
    locLast = locNext;
  }
}

// ---- The list ---------------------------------------------------------------------------

EDC_PrimitiveList::EDC_PrimitiveList() : myEnabledFlag(true)
{
}

EDC_PrimitiveList::~EDC_PrimitiveList()
{
  DeleteAll();
}

bool EDC_PrimitiveList::Init(int aCapacity, int aGrowthStep)
{
  return myPrimitives.Reinit(aCapacity, aGrowthStep, true);
}

// On success the list owns the primitive and deletes it later, so it must be non-null and added
// only once. On -1 it still belongs to the caller. An index holds until DeleteAll, since nothing
// else removes entries.
int EDC_PrimitiveList::Add(EDC_IDrawingPrimitive* aPrimitive)
{
  if (!myPrimitives.Add(aPrimitive))
    return -1;
  return myPrimitives.Count() - 1;
}

void EDC_PrimitiveList::Draw()
{
  if (!myEnabledFlag)
    return;
  for (EDC_IDrawingPrimitive* locPrimitive : myPrimitives)
    if (locPrimitive->myVisibleFlag)
      locPrimitive->Draw();
}

// Emptying the array after the deletes lets the destructor run this again without deleting twice.
void EDC_PrimitiveList::DeleteAll()
{
  for (EDC_IDrawingPrimitive* locPrimitive : myPrimitives)
    delete locPrimitive;
  myPrimitives.RemoveAll();
}

// ---- The plane --------------------------------------------------------------------------

EDC_PrimitivePlane::EDC_PrimitivePlane(float aLineWidth)
  : myColour(0xA000FF00u), myFollowTerrainFlag(true), myHeightOffset(3.0f), myNrOfSegments(20), myLineWidth(aLineWidth)
{
  for (int i = 0; i < 4; ++i)
  {
    myCorners[i] = KC_Vector3f(0.0f, 0.0f, 0.0f);
    myCornerHeights[i] = 0.0f;
  }
  Update();
}

// Draw does not read these heights, so they are as old as the last Update and must be refreshed
// after a corner moves.
bool EDC_PrimitivePlane::Update()
{
  for (int i = 0; i < 4; ++i)
    myCornerHeights[i] = EDC_GetGroundHeight(myCorners[i], myHeightOffset, true);
  return true;
}

void EDC_PrimitivePlane::Draw()
{
  if (!myVisibleFlag || !SY3D_Render::GetInstance())
    return;
  // The modulo closes the outline: edge 3 runs from corner 3 back to corner 0. Without terrain
  // following, the corners' own y is used and no offset is added.
  for (int i = 0; i < 4; ++i)
  {
    const KC_Vector3f& locFrom = myCorners[i];
    const KC_Vector3f& locTo = myCorners[(i + 1) % 4];
    if (myFollowTerrainFlag)
      EDC_DrawGroundLine(locFrom, locTo, myLineWidth, myColour, myNrOfSegments, myHeightOffset);
    else
      SY3D_Render::DrawLine(locFrom, locTo, myColour, myLineWidth);
  }
}

// ---- The spline -------------------------------------------------------------------------

EDC_PrimitiveSpline::EDC_PrimitiveSpline(int anOrder, int aResolution, float aLineWidth, float aControlPointRadius,
                                         bool aClampedFlag)
  : myColour(0xA0FF0000u)
  , myHeightOffset(2.0f)
  , myDrawControlPointsFlag(true)
  , myControlPointRadius(aControlPointRadius)
  , myLineWidth(aLineWidth)
  , myControlPoints(4, 4, true)
  , mySamples(nullptr)
  , myNrOfSamples(0)
  , myResolution(aResolution < 1 ? 1 : aResolution)
  , myOrder(anOrder)
  , myClampedFlag(aClampedFlag)
  , myPolygon(nullptr)
  , myNrOfPolygonPoints(0)
  , myKnots(nullptr)
  , myNrOfKnots(0)
{
  KC_ASSERT(myControlPoints.GetBuffer());
  Update();
}

EDC_PrimitiveSpline::~EDC_PrimitiveSpline()
{
  FreeSamples();
}

// Resets pointers and counts together, so it can run at any time, also twice in a row or after a
// half-finished ComputeSamples.
void EDC_PrimitiveSpline::FreeSamples()
{
  delete[] mySamples;
  mySamples = nullptr;
  myNrOfSamples = 0;
  delete[] myPolygon;
  myPolygon = nullptr;
  myNrOfPolygonPoints = 0;
  delete[] myKnots;
  myKnots = nullptr;
  myNrOfKnots = 0;
}

// With aNoUpdateFlag many points can be added for the price of one Update, which the caller must
// then make; until then the samples describe the old curve. True means the point was added, even
// if the resampling failed.
bool EDC_PrimitiveSpline::AddControlPoint(const EDC_SplineControlPoint& aPoint, bool aNoUpdateFlag)
{
  if (!myControlPoints.Add(aPoint))
    return false;
  if (!aNoUpdateFlag)
    Update();
  return true;
}

// A change made through the reference reaches the curve only at the next Update.
EDC_SplineControlPoint& EDC_PrimitiveSpline::GetControlPoint(int anIndex)
{
  return myControlPoints[anIndex];
}

void EDC_PrimitiveSpline::RemoveControlPoint(int anIndex)
{
  myControlPoints.RemoveAtIndex(anIndex);
  Update();
}

// The resolution is samples per control point, not per curve. A value below 1 trips the assert and
// is then taken as 1.
void EDC_PrimitiveSpline::SetResolution(int aValue)
{
  KC_ASSERT(aValue > 0);
  myResolution = aValue > 0 ? aValue : 1;
  Update();
}

void EDC_PrimitiveSpline::SetOrder(int aValue)
{
  KC_ASSERT(aValue > 0);
  myOrder = aValue > 0 ? aValue : 1;
  Update();
}

void EDC_PrimitiveSpline::SetClampedFlag(bool aValue)
{
  myClampedFlag = aValue;
  Update();
}

// Must run after any change to the points, the height offset or the ground, because Draw uses only
// what is stored here.
bool EDC_PrimitiveSpline::Update()
{
  KC_ASSERT(SYCO_Map::GetInstance());
  FreeSamples();
  for (EDC_SplineControlPoint& locPoint : myControlPoints)
    locPoint.myY = EDC_GetGroundHeight2D(locPoint.myX, locPoint.myZ, myHeightOffset, true);
  // A single point makes no curve; this counts as success and leaves no samples, but Draw can
  // still show the point.
  if (myControlPoints.Count() < 2)
    return true;
  // Four points at resolution 10 give 40 samples.
  return ComputeSamples(myResolution * myControlPoints.Count(), myClampedFlag);
}

bool EDC_PrimitiveSpline::ComputeSamples(int aCount, bool aClampedFlag)
{
  KC_ASSERT(SYCO_Map::GetInstance());
  const int n = myControlPoints.Count();
  // At least two samples, since the step between them is a division by the count less one.
  const int locCount = aCount < 2 ? 2 : aCount;
  myClampedFlag = aClampedFlag;
  myNrOfPolygonPoints = n + 1;
  myPolygon = new (std::nothrow) KC_Vector3f[(size_t)myNrOfPolygonPoints];
  mySamples = new (std::nothrow) KC_Vector3f[(size_t)locCount];
  if (!myPolygon || !mySamples)
  {
    KC_ERROR("Cannot sample the spline: out of memory");
    FreeSamples();
    return false;
  }
  for (int i = 0; i < n; ++i)
    myPolygon[i] = KC_Vector3f(myControlPoints[i].myX, 0.0f, myControlPoints[i].myZ);
  // The last point stands twice in the polygon, which is why knots and basis work with n + 1
  // points.
  myPolygon[n] = myPolygon[n - 1];
  // Set before the calls below because ComputeSamplePoints reads it.
  myNrOfSamples = locCount;
  if (!BuildKnots() || !ComputeSamplePoints())
  {
    FreeSamples();
    return false;
  }
  return true;
}

// The basis of the last polygon point, index n, reads knots up to n + myOrder, which is exactly
// the last one made here.
bool EDC_PrimitiveSpline::BuildKnots()
{
  const int n = myControlPoints.Count();
  myNrOfKnots = n + myOrder + 1;
  myKnots = new (std::nothrow) double[(size_t)myNrOfKnots];
  if (!myKnots)
    return false;
  // Clamped knots repeat at both ends, which ties the curve to its first point. Four points at
  // order 3 give 0 0 0 1 2 3 3 3.
  for (int i = 0; i < myNrOfKnots; ++i)
  {
    if (!myClampedFlag)
      myKnots[i] = (double)i;
    else if (i < myOrder)
      myKnots[i] = 0.0;
    else if (i <= n)
      myKnots[i] = (double)(i - myOrder + 1);
    else
      myKnots[i] = (double)(n - myOrder + 2);
  }
  return true;
}

bool EDC_PrimitiveSpline::ComputeSamplePoints()
{
  const int n = myControlPoints.Count();
  // The parameter runs from 0 to n - myOrder + 2, the last clamped knot: 3 for four points at
  // order 3, so 40 samples are 3/39 apart.
  const double locStep = (double)(n - myOrder + 2) / (double)(myNrOfSamples - 1);
  for (int k = 0; k < myNrOfSamples - 1; ++k)
  {
    KC_Vector3f locSample = EvaluatePoint((double)k * locStep);
    locSample.y = EDC_GetGroundHeight2D(locSample.x, locSample.z, myHeightOffset, false);
    mySamples[k] = locSample;
  }
  // The end is set from the control point, not evaluated: the spans exclude their upper knot, so
  // at the last clamped knot all weights would be 0 and the sample would land at the origin.
  const EDC_SplineControlPoint& locLast = myControlPoints[n - 1];
  mySamples[myNrOfSamples - 1] =
    KC_Vector3f(locLast.myX, EDC_GetGroundHeight2D(locLast.myX, locLast.myZ, myHeightOffset, false), locLast.myZ);
  return true;
}

double EDC_PrimitiveSpline::GetBasis(int anIndex, int anOrder, double aT) const
{
  const double* u = myKnots;
  // Half-open spans put a parameter on a knot into one span only; a span between equal knots is
  // empty.
  if (anOrder <= 1)
    return (u[anIndex] <= aT && aT < u[anIndex + 1]) ? 1.0 : 0.0;
  // A term over equal knots counts as 0, which avoids dividing by zero. With knots 0 0 0 1 2 3 3
  // 3, order 3 and aT = 0, point 0 has no first term and its second comes to 1, so the curve
  // starts on that point.
  double locA = 0.0;
  if (u[anIndex + anOrder - 1] != u[anIndex])
    locA = (aT - u[anIndex]) / (u[anIndex + anOrder - 1] - u[anIndex]) * GetBasis(anIndex, anOrder - 1, aT);
  double locB = 0.0;
  if (u[anIndex + anOrder] != u[anIndex + 1])
    locB = (u[anIndex + anOrder] - aT) / (u[anIndex + anOrder] - u[anIndex + 1]) *
           GetBasis(anIndex + 1, anOrder - 1, aT);
  return locA + locB;
}

KC_Vector3f EDC_PrimitiveSpline::EvaluatePoint(double aT) const
{
  double locX = 0.0;
  double locZ = 0.0;
  for (int i = 0; i < myNrOfPolygonPoints; ++i)
  {
    const double locWeight = GetBasis(i, myOrder, aT);
    locX += locWeight * myPolygon[i].x;
    locZ += locWeight * myPolygon[i].z;
  }
  return KC_Vector3f((float)locX, 0.0f, (float)locZ);
}

void EDC_PrimitiveSpline::Draw()
{
  if (!myVisibleFlag)
    return;
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  if (!locRender)
    return;
  for (int i = 0; i + 1 < myNrOfSamples; ++i)
    locRender->DrawLineOnGround(mySamples[i], mySamples[i + 1], myLineWidth, myColour, false, nullptr, false);
  if (myDrawControlPointsFlag)
    for (const EDC_SplineControlPoint& locPoint : myControlPoints)
      DrawControlPoint(locPoint);
}

// A selected point gets a sphere of twice the radius in addition to its circle.
void EDC_PrimitiveSpline::DrawControlPoint(const EDC_SplineControlPoint& aPoint)
{
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  if (!locRender)
    return;
  if (aPoint.mySelectedFlag)
    locRender->DrawSphere(aPoint.myX, aPoint.myY, aPoint.myZ, 2.0f * myControlPointRadius, aPoint.myColour, false);
  locRender->DrawCircle(aPoint.myX, aPoint.myY, aPoint.myZ, myControlPointRadius, 0.5f * myLineWidth, aPoint.myColour,
                        0, true);
}
