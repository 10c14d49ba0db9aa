/*
 * Loads the first layer of a model into triangle data that placed objects share, and answers
 * height, normal and segment queries against it. Creating an object acquires the data by
 * normalised path from a process-wide cache, loading it on the first request, and then works out
 * bounds for that placement. The queries leave the triangles in model space and bring the point or
 * segment there instead, so one copy serves each position and rotation. Height lookups reject by
 * radius and box, find a triangle and interpolate inside it. A reference count ties the data's
 * lifetime to the objects using it, and the raw pointers an object keeps are valid only while it
 * holds its reference.
 */
#include "zavo_getyobject.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_matrix44.h"
#include "kf_lwoobject.h"
#include "km_intersection.h"
#include "zavo_hierarchicalheightmap.h"

#include <cmath>
#include <new>

namespace
{
  KC_GrowingArray<ZAVO_GetYObjectData*>& Cache()
  {
    // Built on the first call, so it is ready however early a model is requested. It holds plain
    // pointers: entries are destroyed by the last Release, not by the list.
    static KC_GrowingArray<ZAVO_GetYObjectData*> ourCache(16, 16, true);
    return ourCache;
  }

  // p x R for a row vector p and the rows of R.
  KC_Vector3f Rotate(const KC_Vector3f& aPoint, const KC_Matrix33& aRotation)
  {
    return aRotation.myXAxis * aPoint.x + aRotation.myYAxis * aPoint.y + aRotation.myZAxis * aPoint.z;
  }

  // The inverse of Rotate for an orthonormal R: component i is p . row i.
  KC_Vector3f InverseRotate(const KC_Vector3f& aPoint, const KC_Matrix33& aRotation)
  {
    return KC_Vector3f(aPoint.Dot(aRotation.myXAxis), aPoint.Dot(aRotation.myYAxis), aPoint.Dot(aRotation.myZAxis));
  }
}

// ---- Shared data ------------------------------------------------------------

ZAVO_GetYObjectData::ZAVO_GetYObjectData()
  : myPoints(0, 64, false), myTriangleBounds(0, 64, false), myIndices(0, 192, false), myRefCount(0)
{
}

ZAVO_GetYObjectData::~ZAVO_GetYObjectData() {}

// Gives spellings of one path the same cache key: "Data\Tank.LWO" and "data/tank.lwo" both become
// "data/tank.lwo". A null path is treated as an empty one.
KC_String ZAVO_GetYObjectData::NormalizePath(const char* aPath)
{
  KC_String locKey(aPath ? aPath : "");
  locKey.MakeLower();
  locKey.Replace('\\', '/');
  return locKey;
}

// Counts distinct loaded models, not the objects placed from them.
int ZAVO_GetYObjectData::GetCacheCount()
{
  return Cache().Count();
}

// Each successful call adds one reference that the caller must give back with Release. The search
// compares normalised keys, but a miss loads from the path as it was passed in.
ZAVO_GetYObjectData* ZAVO_GetYObjectData::Acquire(const char* aPath)
{
  const KC_String locKey = NormalizePath(aPath);
  KC_GrowingArray<ZAVO_GetYObjectData*>& locCache = Cache();
  for (int i = 0; i < locCache.Count(); ++i)
  {
    if (locCache[i]->myKey == locKey)
    {
      ++locCache[i]->myRefCount;
      return locCache[i];
    }
  }
  ZAVO_GetYObjectData* locData = new (std::nothrow) ZAVO_GetYObjectData();
  if (!locData)
    return nullptr;
  // The entry joins the cache only after a complete load, so a failed model leaves nothing behind
  // and the next request tries again.
  if (!locData->Load(aPath) || !locCache.Add(locData))
  {
    // Deleted directly, not through Release, because the count is still 0 and the entry never
    // became part of the cache.
    delete locData;
    return nullptr;
  }
  locData->myKey = locKey;
  locData->myRefCount = 1;
  return locData;
}

void ZAVO_GetYObjectData::Release()
{
  --myRefCount;
  if (myRefCount > 0)
    return;
  KC_ASSERT(myRefCount == 0);
  // The entry must leave the cache before it is destroyed, or the next Acquire would compare keys
  // through a dangling pointer. No member may be touched after the delete.
  Cache().RemoveItem(this);
  delete this;
}

namespace
{
  // The first layer's points; indices are kept in 16 bits, so a model with
  // more than 65536 points cannot be used.
  bool locCopyPoints(const KF_LwoLayer& aLayer, const char* aPath, KC_GrowingArray<KC_Vector3f>& somePoints)
  {
    const int locNumPoints = aLayer.myPoints.myCount;
    // Exactly 65536 points still pass, since the highest index is then 65535, the largest 16-bit
    // value.
    if (locNumPoints > 65536)
    {
      KC_ERROR("GetY model '%s' has %d points, at most 65536 are supported", aPath, locNumPoints);
      return false;
    }
    bool locResult = true;
    for (int i = 0; locResult && i < locNumPoints; ++i)
    {
      const float* p = aLayer.myPoints.myPoints[i].myPosition;
      locResult = somePoints.Add(KC_Vector3f(p[0], p[1], p[2]));
    }
    return locResult;
  }

  // Bounds in the XZ plane only, because the lookup they serve goes straight along y. The radius
  // is the squared distance from the centroid to the farthest corner, so the circle holds the
  // whole triangle. Corners (0,0), (3,0) and (0,3) give centroid (1,1) and squared radius 5.
  ZAVO_GetYObjectData::TriangleBounds locBoundsOf(const KC_Vector3f& p0, const KC_Vector3f& p1, const KC_Vector3f& p2)
  {
    ZAVO_GetYObjectData::TriangleBounds locBounds;
    locBounds.myCentroidX = (p0.x + p1.x + p2.x) / 3.0f;
    locBounds.myCentroidZ = (p0.z + p1.z + p2.z) / 3.0f;
    locBounds.myMinX = fminf(p0.x, fminf(p1.x, p2.x));
    locBounds.myMaxX = fmaxf(p0.x, fmaxf(p1.x, p2.x));
    locBounds.myMinZ = fminf(p0.z, fminf(p1.z, p2.z));
    locBounds.myMaxZ = fmaxf(p0.z, fmaxf(p1.z, p2.z));
    locBounds.myRadius2 = 0.0f;
    for (const KC_Vector3f* p : {&p0, &p1, &p2})
    {
      const float dx = p->x - locBounds.myCentroidX;
      const float dz = p->z - locBounds.myCentroidZ;
      if (dx * dx + dz * dz > locBounds.myRadius2)
        locBounds.myRadius2 = dx * dx + dz * dz;
    }
    return locBounds;
  }

  // Each polygon of three or more corners as a fan of triangles, their
  // bounds and indices; a corner naming a point the layer lacks fails.
  bool locAddTriangles(const KF_LwoLayer& aLayer, const char* aPath, ZAVO_GetYObjectData& someData)
  {
    const int locNumPoints = aLayer.myPoints.myCount;
    bool locResult = true;
    for (int i = 0; locResult && i < aLayer.myPolygons.myCount; ++i)
    {
      const KF_LwoPolygon& locPolygon = aLayer.myPolygons.myPolygons[i];
      if (locPolygon.myNrOfVertices < 3)
        continue;
      const int locFirst = locPolygon.myVertices[0].myIndex;
      // The fan keeps the first corner and walks the rest in pairs: a quad a, b, c, d becomes a,
      // b, c and a, c, d, with the winding preserved.
      for (int j = 2; locResult && j < locPolygon.myNrOfVertices; ++j)
      {
        const int locCorners[3] = {locFirst, locPolygon.myVertices[j - 1].myIndex, locPolygon.myVertices[j].myIndex};
        // The range check has to come before the corners are used to index the points and before
        // they are narrowed to 16 bits, where a bad index could turn into a valid-looking one.
        for (int k = 0; k < 3; ++k)
        {
          if (locCorners[k] < 0 || locCorners[k] >= locNumPoints)
          {
            KC_ERROR("GetY model '%s': polygon %d names point %d of %d", aPath, i, locCorners[k], locNumPoints);
            return false;
          }
        }
        const KC_GrowingArray<KC_Vector3f>& locPoints = someData.myPoints;
        // One bounds entry goes in for every three indices. FindTriangle relies on this pairing:
        // triangle i has bounds i and indices 3i to 3i + 2.
        locResult = someData.myTriangleBounds.Add(
          locBoundsOf(locPoints[locCorners[0]], locPoints[locCorners[1]], locPoints[locCorners[2]]));
        for (int k = 0; locResult && k < 3; ++k)
          locResult = someData.myIndices.Add((uint16_t)locCorners[k]);
      }
    }
    return locResult;
  }
}

bool ZAVO_GetYObjectData::Load(const char* aPath)
{
  KF_LwoObject* locObject = KF_LoadLwoObject(aPath, nullptr, nullptr);
  if (!locObject)
    return false;
  const KF_LwoLayer* locLayer = locObject->myLayers;
  const bool locResult =
    locLayer != nullptr && locCopyPoints(*locLayer, aPath, myPoints) && locAddTriangles(*locLayer, aPath, *this);
  // The points and indices have been copied by now, so the parsed object is freed before the
  // result is tested, which covers success and failure alike.
  KF_FreeLwoObject(locObject);
  if (!locResult)
    return false;
  // The placed objects look at element 0 of each list, so an empty model is
  // refused here: it is a data file's fault, not the program's.
  if (myPoints.Count() == 0)
  {
    KC_ERROR("GetY model '%s' has no points in its first layer", aPath);
    return false;
  }
  if (myTriangleBounds.Count() == 0)
  {
    KC_ERROR("GetY model '%s' has no triangles in its first layer", aPath);
    return false;
  }
  // Resizing has to be finished before the data is handed out, because placed objects keep raw
  // pointers into these buffers.
  myPoints.Realloc(myPoints.Count());
  myTriangleBounds.Realloc(myTriangleBounds.Count());
  myIndices.Realloc(myIndices.Count());
  return true;
}

// ---- Placed objects -----------------------------------------------------------

ZAVO_GetYObject::ZAVO_GetYObject()
  : myMin(0.0f, 0.0f, 0.0f),
    myMax(0.0f, 0.0f, 0.0f),
    myPosition(0.0f, 0.0f, 0.0f),
    myRotation(KC_Matrix33::Identity()),
    myRadius(0.0f),
    myRadius2(0.0f),
    myModelMin(0.0f, 0.0f, 0.0f),
    myModelMax(0.0f, 0.0f, 0.0f),
    myNumPoints(0),
    myNumTriangles(0),
    myPoints(nullptr),
    myTriangleBounds(nullptr),
    myIndices(nullptr),
    myGridFirstX(0),
    myGridFirstZ(0),
    myGridLastX(-1),
    myGridLastZ(-1),
    myData(nullptr)
{
}

ZAVO_GetYObject::~ZAVO_GetYObject()
{
  if (myData)
    myData->Release();
  myData = nullptr;
}

// Angles are in radians: x turns about the Y axis, y about the X axis and z about the Z axis. For
// the row vectors used here the z turn is applied first, then y's, then x's. Angles (pi/2, 0, 0)
// take the model's (1, 0, 0) to (0, 0, -1).
KC_Matrix33 ZAVO_GetYObject::RotationFromAngles(const KC_Vector3f& someAngles)
{
  const float c0 = cosf(someAngles.x), s0 = sinf(someAngles.x);
  const float c1 = cosf(someAngles.y), s1 = sinf(someAngles.y);
  const float c2 = cosf(someAngles.z), s2 = sinf(someAngles.z);
  return KC_Matrix33(KC_Vector3f(s1 * s0 * s2 + c2 * c0, c1 * s2, s1 * c0 * s2 - c2 * s0),
                     KC_Vector3f(s1 * c2 * s0 - c0 * s2, c1 * c2, s1 * c2 * c0 + s0 * s2),
                     KC_Vector3f(c1 * s0, -s1, c1 * c0));
}

// The caller owns the returned object; null means that allocation or loading failed.
ZAVO_GetYObject* ZAVO_GetYObject::Create(const char* aPath, const KC_Vector3f& aPosition,
                                         const KC_Vector3f& someAngles)
{
  ZAVO_GetYObject* locObject = new (std::nothrow) ZAVO_GetYObject();
  if (!locObject)
    return nullptr;
  if (!locObject->Init(aPath, aPosition, RotationFromAngles(someAngles)))
  {
    delete locObject;
    return nullptr;
  }
  return locObject;
}

// The matrix part is expected to be a pure rotation, since the queries invert it with dot products
// against its rows, which holds only for orthonormal rows.
ZAVO_GetYObject* ZAVO_GetYObject::Create(const char* aPath, const KC_Matrix44& aTransform)
{
  ZAVO_GetYObject* locObject = new (std::nothrow) ZAVO_GetYObject();
  if (!locObject)
    return nullptr;
  if (!locObject->Init(aPath, aTransform.GetTranslation(), aTransform.GetMatrix33()))
  {
    delete locObject;
    return nullptr;
  }
  return locObject;
}

bool ZAVO_GetYObject::Init(const char* aPath, const KC_Vector3f& aPosition, const KC_Matrix33& aRotation)
{
  if (myData)
    myData->Release();
  myData = ZAVO_GetYObjectData::Acquire(aPath);
  // On failure myData stays null, which the height and segment queries test before they touch
  // anything else.
  if (!myData)
  {
    KC_ERROR("Failed to load object: %s", aPath ? aPath : "");
    return false;
  }
  myPosition = aPosition;
  myRotation = aRotation;
  myNumPoints = myData->myPoints.Count();
  myNumTriangles = myData->myIndices.Count() / 3;
  // These pointers are borrowed from the shared data and not freed here.
  myPoints = myData->myPoints.GetBuffer();
  myTriangleBounds = myData->myTriangleBounds.GetBuffer();
  myIndices = myData->myIndices.GetBuffer();

  // The bounds start inside out so that the first point sets both ends. Load refuses a model
  // without points, so they never stay that way.
  myModelMin.Set(1e20f, 1e20f, 1e20f);
  myModelMax.Set(-1e20f, -1e20f, -1e20f);
  KC_Vector3f locRotatedMin(1e20f, 1e20f, 1e20f);
  KC_Vector3f locRotatedMax(-1e20f, -1e20f, -1e20f);
  float locFarthest2 = 0.0f;
  for (int i = 0; i < myNumPoints; ++i)
  {
    const KC_Vector3f& p = myPoints[i];
    const KC_Vector3f r = Rotate(p, myRotation);
    // Two boxes are gathered: the unrotated one for rejecting in model space, and the rotated one,
    // which becomes the world box once the position is added.
    for (int k = 0; k < 3; ++k)
    {
      myModelMin[k] = fminf(myModelMin[k], p[k]);
      myModelMax[k] = fmaxf(myModelMax[k], p[k]);
      locRotatedMin[k] = fminf(locRotatedMin[k], r[k]);
      locRotatedMax[k] = fmaxf(locRotatedMax[k], r[k]);
    }
    if (p.Length2() > locFarthest2)
      locFarthest2 = p.Length2();
  }
  myMin = myPosition + locRotatedMin;
  myMax = myPosition + locRotatedMax;
  // Half the rotated box's diagonal bounds the model only when the model is
  // centred on its origin; the queries test a sphere around the origin, so
  // the radius also covers the farthest point.
  myRadius = 0.5f * (locRotatedMax - locRotatedMin).Length();
  // Rotation keeps lengths, so the unrotated points serve here. For a model lying along x from 10
  // to 12, half the diagonal is only 1 while the farthest point is 12 from the origin, so the
  // radius becomes 12.
  const float locFarthest = sqrtf(locFarthest2);
  if (locFarthest > myRadius)
    myRadius = locFarthest;
  myRadius2 = myRadius * myRadius;
  return true;
}

// Takes model-space x and z and returns the first matching triangle in index order, which need not
// be the highest where several overlap. On a miss it returns -1 and leaves the outputs unset.
int ZAVO_GetYObject::FindTriangle(float anX, float aZ, float& anOutU, float& anOutV) const
{
  for (int i = 0; i < myNumTriangles; ++i)
  {
    const ZAVO_GetYObjectData::TriangleBounds& b = myTriangleBounds[i];
    const float dx = anX - b.myCentroidX;
    const float dz = aZ - b.myCentroidZ;
    if (dx * dx + dz * dz > b.myRadius2)
      continue;
    if (anX < b.myMinX || anX > b.myMaxX || aZ < b.myMinZ || aZ > b.myMaxZ)
      continue;
    const KC_Vector3f& p0 = myPoints[myIndices[3 * i]];
    const KC_Vector3f& p1 = myPoints[myIndices[3 * i + 1]];
    const KC_Vector3f& p2 = myPoints[myIndices[3 * i + 2]];
    const float locDet = (p2.z - p0.z) * (p1.x - p0.x) - (p2.x - p0.x) * (p1.z - p0.z);
    // The determinant is twice the signed area seen along y. Triangles that are edge-on or
    // degenerate in that view have almost none and would break the divisions below.
    if (locDet > -1e-6f && locDet < 1e-6f)
      continue;
    const float locDx = anX - p0.x;
    const float locDz = aZ - p0.z;
    // Solves point = p0 + u (p1 - p0) + v (p2 - p0) in x and z. With p0 (0,0), p1 (4,0), p2 (0,4)
    // and the point (1,2), the determinant is 16, u is 4/16 = 0.25 and v is 8/16 = 0.5. Reversed
    // winding flips both numerator and determinant, so either facing is found.
    const float u = (locDx * (p2.z - p0.z) - locDz * (p2.x - p0.x)) / locDet;
    const float v = ((p1.x - p0.x) * locDz - (p1.z - p0.z) * locDx) / locDet;
    // Edges count as inside, so a point on an edge shared by two triangles is not lost; the
    // lower-numbered one takes it.
    if (u >= 0.0f && u <= 1.0f && v >= 0.0f && u + v <= 1.0f)
    {
      anOutU = u;
      anOutV = v;
      return i;
    }
  }
  return -1;
}

bool ZAVO_GetYObject::GetHeight(const KC_Vector3f& aPoint, float& anOutHeight) const
{
  if (!myData)
    return false;
  const KC_Vector3f d = aPoint - myPosition;
  // Only horizontal distance counts, so a point far above or below the object is not rejected
  // here.
  if (d.x * d.x + d.z * d.z > myRadius2)
    return false;
  // These are the x and z components of InverseRotate; the y component is not needed to pick a
  // triangle.
  const float lx = myRotation.myXAxis.Dot(d);
  const float lz = myRotation.myZAxis.Dot(d);
  if (lx < myModelMin.x || lx > myModelMax.x || lz < myModelMin.z || lz > myModelMax.z)
    return false;
  float u, v;
  const int locTriangle = FindTriangle(lx, lz, u, v);
  if (locTriangle < 0)
    return false;
  const KC_Vector3f& p0 = myPoints[myIndices[3 * locTriangle]];
  const KC_Vector3f& p1 = myPoints[myIndices[3 * locTriangle + 1]];
  const KC_Vector3f& p2 = myPoints[myIndices[3 * locTriangle + 2]];
  // The weights that located the point also blend the corner heights: with u 0.25, v 0.5 and
  // corners at 2, 6 and 4, the sum is 2 + 1 + 1 = 4, added to the object's y.
  anOutHeight = myPosition.y + p0.y + u * (p1.y - p0.y) + v * (p2.y - p0.y);
  return true;
}

// Finds the triangle by the same steps as GetHeight, so both report the same height. Neither
// output is written when it returns false.
bool ZAVO_GetYObject::GetHeightAndNormal(const KC_Vector3f& aPoint, float& anOutHeight,
                                         KC_Vector3f& anOutNormal) const
{
  if (!myData)
    return false;
  const KC_Vector3f d = aPoint - myPosition;
  if (d.x * d.x + d.z * d.z > myRadius2)
    return false;
  const float lx = myRotation.myXAxis.Dot(d);
  const float lz = myRotation.myZAxis.Dot(d);
  if (lx < myModelMin.x || lx > myModelMax.x || lz < myModelMin.z || lz > myModelMax.z)
    return false;
  float u, v;
  const int locTriangle = FindTriangle(lx, lz, u, v);
  if (locTriangle < 0)
    return false;
  const KC_Vector3f& p0 = myPoints[myIndices[3 * locTriangle]];
  const KC_Vector3f& p1 = myPoints[myIndices[3 * locTriangle + 1]];
  const KC_Vector3f& p2 = myPoints[myIndices[3 * locTriangle + 2]];
  anOutHeight = myPosition.y + p0.y + u * (p1.y - p0.y) + v * (p2.y - p0.y);
  // The cross product is taken in model space and then rotated into the world. Its direction
  // follows the triangle's winding, and its length depends on the area until it is normalised.
  KC_Vector3f locNormal = Rotate((p1 - p0).Cross(p2 - p0), myRotation);
  locNormal.NormalizeSafe();
  anOutNormal = locNormal;
  return true;
}

bool ZAVO_GetYObject::IntersectSegment(const KC_Vector3f& aStart, const KC_Vector3f& anEnd,
                                       KC_Vector3f& anOutHit) const
{
  if (!myData)
    return false;
  // Moving the two end points into model space is cheaper than moving every triangle into the
  // world.
  const KC_Vector3f locStart = InverseRotate(aStart - myPosition, myRotation);
  const KC_Vector3f locEnd = InverseRotate(anEnd - myPosition, myRotation);
  KC_Vector3f locEntry;
  // The sphere and box tests only reject; their entry point is overwritten or dropped. The sphere
  // sits on the model's origin, which is why the radius must reach the farthest point.
  if (!KM_Intersection::LineVsSphere(locStart, locEnd, KC_Vector3f(0.0f, 0.0f, 0.0f), myRadius, locEntry))
    return false;
  if (!KM_Intersection::LineVsAABB(locStart, locEnd, myModelMin, myModelMax, locEntry))
    return false;
  // The nearest triangle hit along the segment.
  float locBestT = 2.0f;
  for (int i = 0; i < myNumTriangles; ++i)
  {
    float locT;
    if (ZAVO_HierarchicalHeightMap::SegmentVsTriangle(locStart, locEnd, myPoints[myIndices[3 * i]],
                                                      myPoints[myIndices[3 * i + 1]], myPoints[myIndices[3 * i + 2]],
                                                      locT, nullptr) &&
        locT < locBestT)
      locBestT = locT;
  }
  // The best fraction starts at 2, past the segment's end at 1, so a value still above 1 means
  // that no triangle was hit.
  if (locBestT > 1.0f)
    return false;
  // The fraction is the same in both spaces, but the point is built in model space and has to be
  // rotated and moved back. A fraction of 0.25 from y 8 down to y 0 lands at y 6.
  const KC_Vector3f locHit = locStart + (locEnd - locStart) * locBestT;
  anOutHit = Rotate(locHit, myRotation) + myPosition;
  return true;
}

// Adds no reference: the pointer is good only as long as this object keeps its own.
const ZAVO_GetYObjectData* ZAVO_GetYObject::GetData() const
{
  KC_ASSERT(myData);
  return myData;
}

const KC_GrowingArray<uint16_t>& ZAVO_GetYObject::GetTriangleIndices() const
{
  KC_ASSERT(myData);
  return myData->myIndices;
}

// The rectangle is stored for the caller and plays no part in the queries. Until it is set, last
// is -1 and first is 0, which reads as an empty range.
void ZAVO_GetYObject::SetGridRect(int aFirstX, int aFirstZ, int aLastX, int aLastZ)
{
  myGridFirstX = aFirstX;
  myGridFirstZ = aFirstZ;
  myGridLastX = aLastX;
  myGridLastZ = aLastZ;
}

void ZAVO_GetYObject::GetGridRect(int& aFirstX, int& aFirstZ, int& aLastX, int& aLastZ) const
{
  aFirstX = myGridFirstX;
  aFirstZ = myGridFirstZ;
  aLastX = myGridLastX;
  aLastZ = myGridLastZ;
}
