/*
 * Turns each sweep into a segment query: the sweep radius is added to a sphere or box, shifts a
 * plane along its normal, or lowers the segment towards the terrain. Intersect calls yield a point
 * and a normal, Test calls only a yes or no. The base class holds the placement, extents and
 * material, and its material overloads run the virtual plain ones, so a shape has to supply just
 * those. Boxes derive from the sphere and reuse its centre and radius; the oriented box also moves
 * the segment into its own axes and the result back. The terrain passes its queries to the map.
 */
#include "zavo_collisionobject.h"

#include "kc_assert.h"
#include "km_intersection.h"
#include "syco_map.h"

#include <cmath>

namespace
{
  const uint32_t locSphereColor = 0x1000FFFF;
  const uint32_t locBoxColor = 0x35F00F00;
  // Segments shorter than the root of this never touch a sphere from outside.
  const float locMinSegmentLength2 = 1e-7f;
}

// ---- Base ------------------------------------------------------------------------

ZAVO_CollisionObject::ZAVO_CollisionObject(const KC_Vector3f& aPosition, float aRadius, uint32_t aMaterial)
  : myOrientation(KC_Matrix33::Identity()), myPosition(aPosition), myRadius(aRadius),
    myExtents(aRadius, aRadius, aRadius), myMaterial(aMaterial), myRefCount(0)
{
}

ZAVO_CollisionObject::~ZAVO_CollisionObject()
{
}

// A shape that never got an AddRef is deleted by its first Release, because the count goes from 0
// to -1 and that passes the test too. With two holders the count runs 2, 1, 0 and the second call
// deletes. The shape must come from new, and a caller must not touch it after giving up its own
// reference.
void ZAVO_CollisionObject::Release()
{
  --myRefCount;
  if (myRefCount <= 0)
    delete this;
}

void ZAVO_CollisionObject::SetOrientation(const KC_Matrix33& anOrientation)
{
  myOrientation = anOrientation;
}

const KC_Matrix33* ZAVO_CollisionObject::GetOrientation() const
{
  return &myOrientation;
}

float ZAVO_CollisionObject::GetRadius() const
{
  return myRadius;
}

const KC_Vector3f* ZAVO_CollisionObject::GetPosition() const
{
  return &myPosition;
}

void ZAVO_CollisionObject::SetPosition(const KC_Vector3f& aPosition)
{
  myPosition = aPosition;
}

// On a miss anOutMaterial keeps whatever the caller put there. The plain overload is a virtual
// call into the shape, so a shape whose plain overload calls this one must override both, or the
// two would call each other without end.
bool ZAVO_CollisionObject::IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius,
                                                KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal,
                                                uint32_t& anOutMaterial)
{
  if (!IntersectSweptSphere(aFrom, aTo, aRadius, anOutPoint, anOutNormal))
    return false;
  // Asked through the virtual getter, so a derived shape may report something other than
  // myMaterial.
  anOutMaterial = GetMaterial();
  return true;
}

bool ZAVO_CollisionObject::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                                         KC_Vector3f& anOutNormal, uint32_t& anOutMaterial)
{
  if (!IntersectLine(aFrom, aTo, anOutPoint, anOutNormal))
    return false;
  anOutMaterial = GetMaterial();
  return true;
}

uint32_t ZAVO_CollisionObject::GetMaterial() const
{
  return myMaterial;
}

// Draws nothing by default; the plane and the terrain keep this version.
void ZAVO_CollisionObject::DebugDraw(ZAVO_CollisionDebugDrawer*, const KC_Vector3f&, const KC_Matrix33&) const
{
}

// Tests both ends first, then the point of the segment nearest the centre. From (-2,0,0) to
// (2,0,0) against centre (0,1,0) and radius 1.5, both ends have squared distance 5, above 2.25;
// locT is 8 / 16 = 0.5, the nearest point is the origin, and its squared distance 1 is below 2.25,
// so they touch. The comparisons are strict: a segment that just grazes the surface does not
// count, and a radius of 0 never touches.
bool ZAVO_CollisionObject::SegmentTouchesSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                const KC_Vector3f& aCentre, float aRadius)
{
  const float locR2 = aRadius * aRadius;
  if ((aFrom - aCentre).Length2() < locR2 || (aTo - aCentre).Length2() < locR2)
    return true;
  const KC_Vector3f locD = aTo - aFrom;
  const float locD2 = locD.Length2();
  // Without this a segment whose ends coincide would divide by zero in the next step. Its ends are
  // already known to lie outside.
  if (locD2 < locMinSegmentLength2)
    return false;
  const float locT = (aCentre - aFrom).Dot(locD) / locD2;
  // The nearest point of the infinite line lies beyond an end, so the nearest point of the segment
  // is that end, which was tested above.
  if (locT < 0.0f || locT > 1.0f)
    return false;
  return (aFrom + locD * locT - aCentre).Length2() < locR2;
}

// The normal points from the centre to the hit, also when the segment starts inside and the hit is
// the start itself. A hit exactly at the centre leaves no direction to normalize, hence the safe
// variant. Both outputs stay untouched on a miss.
bool ZAVO_CollisionObject::SegmentEntersSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                               const KC_Vector3f& aCentre, float aRadius, KC_Vector3f& anOutPoint,
                                               KC_Vector3f& anOutNormal)
{
  KC_Vector3f locHit;
  if (!KM_Intersection::LineVsSphere(aFrom, aTo, aCentre, aRadius, locHit))
    return false;
  anOutPoint = locHit;
  anOutNormal = locHit - aCentre;
  anOutNormal.NormalizeSafe();
  return true;
}

// Undoes ToWorldPoint, provided the rows are unit length and at right angles. The origin has to
// come off before the rotation, since the rotation turns about zero.
KC_Vector3f ZAVO_CollisionObject::ToLocal(const KC_Vector3f& aPoint, const KC_Vector3f& anOrigin,
                                          const KC_Matrix33& aRows)
{
  return aRows.InverseRotate(aPoint - anOrigin);
}

// Weights each row by the matching coordinate. With x axis (0,1,0) and origin (10,0,0), the local
// point (1,0,0) becomes (10,1,0).
KC_Vector3f ZAVO_CollisionObject::ToWorldPoint(const KC_Vector3f& aPoint, const KC_Vector3f& anOrigin,
                                               const KC_Matrix33& aRows)
{
  return anOrigin + aRows.myXAxis * aPoint.x + aRows.myYAxis * aPoint.y + aRows.myZAxis * aPoint.z;
}

// Leaves the origin out, because a normal must turn with the shape but not move with it.
KC_Vector3f ZAVO_CollisionObject::ToWorldDirection(const KC_Vector3f& aDirection, const KC_Matrix33& aRows)
{
  return aRows.myXAxis * aDirection.x + aRows.myYAxis * aDirection.y + aRows.myZAxis * aDirection.z;
}

// ---- Sphere ------------------------------------------------------------------------

ZAVO_CollisionObject_Sphere::ZAVO_CollisionObject_Sphere(const KC_Vector3f& aCentre, float aRadius,
                                                         uint32_t aMaterial)
  : ZAVO_CollisionObject(aCentre, aRadius, aMaterial)
{
}

// The boxes inherit this, so their centre is the position as well and their offset is zero. The
// hierarchy overrides both getters together, and they have to stay in agreement.
void ZAVO_CollisionObject_Sphere::GetCenter(KC_Vector3f& anOut) const
{
  anOut = myPosition;
}

void ZAVO_CollisionObject_Sphere::GetCenterOffset(KC_Vector3f& anOut) const
{
  anOut.Set(0.0f, 0.0f, 0.0f);
}

// A sphere of radius 0.5 moving against one of radius 2 is the same as a point moving against
// radius 2.5. The point returned is therefore the centre of the moving sphere at contact, 2.5 from
// this centre, and not the spot where the surfaces meet.
bool ZAVO_CollisionObject_Sphere::IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                       float aRadius, KC_Vector3f& anOutPoint,
                                                       KC_Vector3f& anOutNormal)
{
  return SegmentEntersSphere(aFrom, aTo, myPosition, myRadius + aRadius, anOutPoint, anOutNormal);
}

bool ZAVO_CollisionObject_Sphere::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal)
{
  return SegmentEntersSphere(aFrom, aTo, myPosition, myRadius, anOutPoint, anOutNormal);
}

bool ZAVO_CollisionObject_Sphere::TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius)
{
  return SegmentTouchesSphere(aFrom, aTo, myPosition, myRadius + aRadius);
}

bool ZAVO_CollisionObject_Sphere::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo)
{
  return SegmentTouchesSphere(aFrom, aTo, myPosition, myRadius);
}

// The shape's position is itself a point in object space, so it goes through the given placement
// before drawing. The shape's own orientation has no effect on a sphere.
void ZAVO_CollisionObject_Sphere::DebugDraw(ZAVO_CollisionDebugDrawer* aDrawer, const KC_Vector3f& aPosition,
                                            const KC_Matrix33& anOrientation) const
{
  if (!aDrawer)
    return;
  aDrawer->DrawSphere(ToWorldPoint(myPosition, aPosition, anOrientation), myRadius, locSphereColor, 0);
}

// ---- Axis-aligned box ----------------------------------------------------------------

ZAVO_CollisionObject_AABB::ZAVO_CollisionObject_AABB(const KC_Vector3f& aCentre, const KC_Vector3f& someHalfExtents,
                                                     uint32_t aMaterial)
  : ZAVO_CollisionObject_Sphere(aCentre, someHalfExtents.Length(), aMaterial)
{
  // The sphere base has set the extents to the radius on all three axes, so they are replaced
  // here. The radius stays the half diagonal: half extents (1,2,2) give 3. The inherited DebugDraw
  // shows that bounding sphere.
  myExtents = someHalfExtents;
}

// Growing the box keeps its corners square, so near edges and corners a hit can come before the
// round sphere would make contact. With half extents and radius all 1, the grown corner (2,2,2) is
// about 1.73 from the real corner (1,1,1). As with the sphere, the query then follows the moving
// centre.
bool ZAVO_CollisionObject_AABB::IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius,
                                                     KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal)
{
  const KC_Vector3f locGrown = myExtents + KC_Vector3f(aRadius, aRadius, aRadius);
  return KM_Intersection::LineVsBox(aFrom, aTo, myPosition, locGrown, anOutPoint, anOutNormal);
}

bool ZAVO_CollisionObject_AABB::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                              KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal)
{
  return KM_Intersection::LineVsBox(aFrom, aTo, myPosition, myExtents, anOutPoint, anOutNormal);
}

// Goes through the full intersection and drops the point and normal, so Test and Intersect cannot
// disagree.
bool ZAVO_CollisionObject_AABB::TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius)
{
  KC_Vector3f locPoint(0.0f, 0.0f, 0.0f);
  KC_Vector3f locNormal(0.0f, 0.0f, 0.0f);
  return IntersectSweptSphere(aFrom, aTo, aRadius, locPoint, locNormal);
}

bool ZAVO_CollisionObject_AABB::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo)
{
  KC_Vector3f locPoint(0.0f, 0.0f, 0.0f);
  KC_Vector3f locNormal(0.0f, 0.0f, 0.0f);
  return IntersectLine(aFrom, aTo, locPoint, locNormal);
}

// ---- Oriented box ----------------------------------------------------------------------

ZAVO_CollisionObject_BB::ZAVO_CollisionObject_BB(const KC_Vector3f& aCentre, float aHalfX, float aHalfY,
                                                 float aHalfZ, const KC_Matrix33& anOrientation, uint32_t aMaterial)
  : ZAVO_CollisionObject_Sphere(aCentre, KC_Vector3f(aHalfX, aHalfY, aHalfZ).Length(), aMaterial),
    myTransposed(anOrientation.GetTransposed())
{
  myExtents.Set(aHalfX, aHalfY, aHalfZ);
  myOrientation = anOrientation;
}

// Both matrices must change together: the queries use myOrientation, while
// GetTransposedOrientation hands out the stored transpose.
void ZAVO_CollisionObject_BB::SetOrientation(const KC_Matrix33& anOrientation)
{
  myOrientation = anOrientation;
  myTransposed = anOrientation.GetTransposed();
}

// In the box's own axes the box is axis-aligned around the origin, so the plain box test applies.
// An aGrow of 0 makes it a line query. Results are gathered in locals and turned back to the
// caller's space only on a hit, so a miss leaves the outputs alone.
bool ZAVO_CollisionObject_BB::IntersectLocal(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aGrow,
                                             KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal) const
{
  const KC_Vector3f locFrom = ToLocal(aFrom, myPosition, myOrientation);
  const KC_Vector3f locTo = ToLocal(aTo, myPosition, myOrientation);
  const KC_Vector3f locExtents = myExtents + KC_Vector3f(aGrow, aGrow, aGrow);
  KC_Vector3f locPoint(0.0f, 0.0f, 0.0f);
  KC_Vector3f locNormal(0.0f, 0.0f, 0.0f);
  if (!KM_Intersection::LineVsBox(locFrom, locTo, KC_Vector3f(0.0f, 0.0f, 0.0f), locExtents, locPoint, locNormal))
    return false;
  anOutPoint = ToWorldPoint(locPoint, myPosition, myOrientation);
  anOutNormal = ToWorldDirection(locNormal, myOrientation);
  return true;
}

// Overrides the base version to skip the second virtual call. It reads myMaterial directly, so an
// override of GetMaterial in a derived class would not be seen here.
bool ZAVO_CollisionObject_BB::IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius,
                                                   KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal,
                                                   uint32_t& anOutMaterial)
{
  if (!IntersectLocal(aFrom, aTo, aRadius, anOutPoint, anOutNormal))
    return false;
  anOutMaterial = myMaterial;
  return true;
}

bool ZAVO_CollisionObject_BB::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                            KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal,
                                            uint32_t& anOutMaterial)
{
  if (!IntersectLocal(aFrom, aTo, 0.0f, anOutPoint, anOutNormal))
    return false;
  anOutMaterial = myMaterial;
  return true;
}

bool ZAVO_CollisionObject_BB::IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius,
                                                   KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal)
{
  return IntersectLocal(aFrom, aTo, aRadius, anOutPoint, anOutNormal);
}

bool ZAVO_CollisionObject_BB::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                            KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal)
{
  return IntersectLocal(aFrom, aTo, 0.0f, anOutPoint, anOutNormal);
}

bool ZAVO_CollisionObject_BB::TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius)
{
  KC_Vector3f locPoint(0.0f, 0.0f, 0.0f);
  KC_Vector3f locNormal(0.0f, 0.0f, 0.0f);
  return IntersectLocal(aFrom, aTo, aRadius, locPoint, locNormal);
}

bool ZAVO_CollisionObject_BB::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo)
{
  KC_Vector3f locPoint(0.0f, 0.0f, 0.0f);
  KC_Vector3f locNormal(0.0f, 0.0f, 0.0f);
  return IntersectLocal(aFrom, aTo, 0.0f, locPoint, locNormal);
}

void ZAVO_CollisionObject_BB::DebugDraw(ZAVO_CollisionDebugDrawer* aDrawer, const KC_Vector3f& aPosition,
                                        const KC_Matrix33& anOrientation) const
{
  if (!aDrawer)
    return;
  // With the axes in rows the left factor applies first: the box turns by its own orientation,
  // then by the placement. Swapping the factors gives a different rotation.
  const KC_Matrix33 locRotation = myOrientation * anOrientation;
  const KC_Vector3f locCentre = ToWorldPoint(myPosition, aPosition, anOrientation);
  aDrawer->DrawBox(KC_Matrix44(locRotation, locCentre), myExtents, locBoxColor, 0);
}

// ---- Plane ---------------------------------------------------------------------------------

ZAVO_CollisionObject_Plane::ZAVO_CollisionObject_Plane(const KC_Vector3f& aPoint, const KC_Vector3f& aNormal,
                                                       uint32_t aMaterial)
  : ZAVO_CollisionObject(aPoint, 1e30f, aMaterial), myOffsetPoint(aPoint), myNormal(aNormal)
{
}

void ZAVO_CollisionObject_Plane::GetCenter(KC_Vector3f& anOut) const
{
  anOut = myPosition;
}

void ZAVO_CollisionObject_Plane::GetCenterOffset(KC_Vector3f& anOut) const
{
  anOut.Set(0.0f, 0.0f, 0.0f);
}

// Counting points on the plane as front gives a start on the plane a clear side: moving to the
// front is no crossing, moving behind is one.
bool ZAVO_CollisionObject_Plane::IsInFront(const KC_Vector3f& aPoint) const
{
  return myNormal.Dot(aPoint - myOffsetPoint) >= 0.0f;
}

// The offset point must be set before IsInFront reads it. It is rebuilt from myPosition here, so a
// SetPosition takes effect at the next query. As each query overwrites this member, queries on one
// plane must not overlap. The normal needs unit length for the shift to equal aRadius.
bool ZAVO_CollisionObject_Plane::Cross(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius)
{
  myOffsetPoint = myPosition + myNormal * aRadius;
  return IsInFront(aFrom) != IsInFront(aTo);
}

// Crossings count in both directions, and the normal returned is the stored one, even for a
// segment coming from behind.
bool ZAVO_CollisionObject_Plane::Intersect(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius,
                                           KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal)
{
  if (!Cross(aFrom, aTo, aRadius))
    return false;
  const KC_Vector3f locD = aTo - aFrom;
  // Cross has just found the ends on different sides, so the segment is not parallel to the plane
  // and the divisor is not zero. For a plane at height 0 facing up, radius 1 and a path from y 5
  // to y -3, this is (1 - 5) / -8 = 0.5, which puts the hit at y 1.
  const float locU = myNormal.Dot(myOffsetPoint - aFrom) / myNormal.Dot(locD);
  KC_ASSERT(locU >= 0.0f && locU <= 1.0f);
  anOutPoint = aFrom + locD * locU;
  anOutNormal = myNormal;
  return true;
}

bool ZAVO_CollisionObject_Plane::IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius,
                                                      KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal)
{
  return Intersect(aFrom, aTo, aRadius, anOutPoint, anOutNormal);
}

bool ZAVO_CollisionObject_Plane::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                               KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal)
{
  return Intersect(aFrom, aTo, 0.0f, anOutPoint, anOutNormal);
}

bool ZAVO_CollisionObject_Plane::TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aRadius)
{
  return Cross(aFrom, aTo, aRadius);
}

bool ZAVO_CollisionObject_Plane::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo)
{
  return Cross(aFrom, aTo, 0.0f);
}

// ---- Terrain -----------------------------------------------------------------------------------

namespace
{
  // Takes the map as an argument because it runs in the constructor's initializer list, before
  // myMap is set. A 300 by 400 map gives (150, 0, 200).
  KC_Vector3f locMapCentre(const SYCO_Map* aMap)
  {
    const SYCO_Map::SizeF locSize = aMap->GetWorldSize();
    return KC_Vector3f(locSize.x * 0.5f, 0.0f, locSize.z * 0.5f);
  }

  // Half the diagonal of the ground area, 250 for that 300 by 400 map. Terrain heights do not
  // enter into it.
  float locMapRadius(const SYCO_Map* aMap)
  {
    const SYCO_Map::SizeF locSize = aMap->GetWorldSize();
    return std::sqrt(locSize.x * locSize.x + locSize.z * locSize.z) * 0.5f;
  }
}

// The map is used at once for the centre and radius, so it must be valid here. The shape keeps the
// pointer without deleting it, so the map must outlive the shape.
ZAVO_CollisionObject_Heightfield::ZAVO_CollisionObject_Heightfield(SYCO_Map* aMap)
  : ZAVO_CollisionObject(locMapCentre(aMap), locMapRadius(aMap), 0), myMap(aMap)
{
}

void ZAVO_CollisionObject_Heightfield::GetCenter(KC_Vector3f& anOut) const
{
  anOut = myPosition;
}

void ZAVO_CollisionObject_Heightfield::GetCenterOffset(KC_Vector3f& anOut) const
{
  anOut.Set(0.0f, 0.0f, 0.0f);
}

// The map's line query supplies only a position, so the normal needs a second lookup at the x and
// z of the hit.
bool ZAVO_CollisionObject_Heightfield::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                     KC_Vector3f& anOutPoint, KC_Vector3f& anOutNormal)
{
  KC_Vector3f locHit(0.0f, 0.0f, 0.0f);
  if (!myMap->IntersectHeightMap(aFrom, aTo, locHit))
    return false;
  // The terrain normal of the triangle under the hit point.
  KC_Vector3f locNormal(0.0f, 1.0f, 0.0f);
  myMap->GetYAndNormal(locHit.x, locHit.z, &locNormal, false, false);
  anOutPoint = locHit;
  anOutNormal = locNormal;
  return true;
}

bool ZAVO_CollisionObject_Heightfield::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo)
{
  KC_Vector3f locHit(0.0f, 0.0f, 0.0f);
  return myMap->IntersectHeightMap(aFrom, aTo, locHit);
}

bool ZAVO_CollisionObject_Heightfield::TestSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                       float aRadius)
{
  // A sphere already in the ground at its start counts as a hit. With terrain at 10, a centre at
  // 10.5 and radius 1, the lowest point is 9.5 and the test passes.
  if (myMap->GetY(aFrom.x, aFrom.z, false, false) >= aFrom.y - aRadius)
    return true;
  const KC_Vector3f locDown(0.0f, aRadius, 0.0f);
  // Follows the path of the sphere's lowest point, so the terrain is met at ground level.
  return TestLine(aFrom - locDown, aTo - locDown);
}

// Makes the same two checks in the same order as TestSweptSphere; change them together. Here the
// point returned lies on the terrain, unlike for spheres, boxes and planes, where it is the centre
// of the moving sphere.
bool ZAVO_CollisionObject_Heightfield::IntersectSweptSphere(const KC_Vector3f& aFrom, const KC_Vector3f& aTo,
                                                            float aRadius, KC_Vector3f& anOutPoint,
                                                            KC_Vector3f& anOutNormal)
{
  KC_Vector3f locNormal(0.0f, 1.0f, 0.0f);
  const float locHeight = myMap->GetYAndNormal(aFrom.x, aFrom.z, &locNormal, false, false);
  if (locHeight >= aFrom.y - aRadius)
  {
    // The start is already in contact, so the hit is the ground straight below or above it and the
    // rest of the path is not looked at.
    anOutPoint.Set(aFrom.x, locHeight, aFrom.z);
    anOutNormal = locNormal;
    return true;
  }
  const KC_Vector3f locDown(0.0f, aRadius, 0.0f);
  return IntersectLine(aFrom - locDown, aTo - locDown, anOutPoint, anOutNormal);
}
