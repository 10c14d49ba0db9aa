// Making decals: the ray cast that finds where a decal goes on a mesh, the
// clipping of the mesh's triangles by the decal's box, texture coordinates in
// the decal's square, and the storing of the result in a group of a surface.
#include "kr_decalmanager.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_matrix44.h"
#include "kc_plane.h"
#include "ki_time.h"
#include "kr_mainobject.h"
#include "kr_math.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"

#include <cmath>
#include <cstring>

// A mesh as the projection reads it: positions at a stride, transformed by
// one matrix (static or rigid) or by the palette matrix of each vertex's
// single bone (skinned).
struct KR_DecalManager::Mesh
{
  const uint8_t* myVertices = nullptr;
  // Twelve bytes is three packed floats, the layout CreateDecal receives; the model paths set
  // their own stride.
  int myStride = 12;
  int myNumVertices = 0;
  const uint16_t* myIndices = nullptr;
  int myIndexCount = 0;
  // Null leaves the positions as they are stored, so they must already be in the space of the ray.
  const KC_Matrix44* myTransform = nullptr;
  // A non-null palette is also what marks the mesh as skinned in BuildGeometry. It is borrowed, so
  // the palette must outlive this struct.
  const KC_GrowingArray<KC_Matrix44>* myPalette = nullptr;
  int myBoneOffset = -1;

  // Indices are unsigned, so the upper bound is the only one to test. Both triangle loops call
  // this on all three corners before any read and skip the whole triangle if one fails.
  bool IndexOk(int aCorner) const { return myIndices[aCorner] < myNumVertices; }
  // The copy through memcpy makes no demand on alignment, so any stride and start address will do.
  KC_Vector3f Raw(int aVertex) const
  {
    float p[3];
    memcpy(p, myVertices + (size_t)aVertex * myStride, sizeof(p));
    return KC_Vector3f(p[0], p[1], p[2]);
  }
  // The bone is a single byte at myBoneOffset and counts from the start of the palette, not of the
  // skeleton. With a palette built from bone 5, a stored 2 means bone 7. An index past the palette
  // falls back to entry 0, so Transformed never reads outside it.
  int Bone(int aVertex) const
  {
    if (myBoneOffset < 0)
      return 0;
    const int locBone = myVertices[(size_t)aVertex * myStride + myBoneOffset];
    return myPalette && locBone < myPalette->Count() ? locBone : 0;
  }
  KC_Vector3f Transformed(int aVertex) const
  {
    const KC_Vector3f p = Raw(aVertex);
    // A filled palette takes precedence over myTransform.
    if (myPalette && myPalette->Count() > 0)
      return (*myPalette)[Bone(aVertex)].TransformPoint(p);
    return myTransform ? myTransform->TransformPoint(p) : p;
  }
};

namespace
{
  // A plane as normal and offset: a point is inside when Distance is zero or more, so the normals
  // of a box must point inward.
  struct ClipPlane
  {
    KC_Vector3f myNormal;
    float myDistance;
    float Distance(const KR_DecalVertex& aVertex) const
    {
      return myNormal.x * aVertex.myPosition[0] + myNormal.y * aVertex.myPosition[1] + myNormal.z * aVertex.myPosition[2] +
             myDistance;
    }
  };

  KC_Vector3f locPosition(const KR_DecalVertex& aVertex)
  {
    return KC_Vector3f(aVertex.myPosition[0], aVertex.myPosition[1], aVertex.myPosition[2]);
  }

  KR_DecalVertex locVertex(const KC_Vector3f& aPosition, int aBone)
  {
    KR_DecalVertex locResult;
    locResult.myPosition[0] = aPosition.x, locResult.myPosition[1] = aPosition.y, locResult.myPosition[2] = aPosition.z;
    locResult.myColor = 0xFFFFFFFFu;
    // Texture coordinates stay zero until locMapClippedVertices fills them in, after the last cut,
    // so the clipper need not interpolate them.
    locResult.myU = locResult.myV = 0.0f;
    locResult.myBone = aBone;
    return locResult;
  }

  // Barycentric coordinates of aPoint in the triangle; false when degenerate.
  bool locBarycentric(const KC_Vector3f& aPoint, const KC_Vector3f& a, const KC_Vector3f& b, const KC_Vector3f& c,
                      float* someWeights)
  {
    // The weights come from solving v2 = w1 * v0 + w2 * v1 with dot products. For a = (0,0,0), b =
    // (1,0,0), c = (0,1,0) and the point (0.25, 0.25, 0), d00 and d11 are 1, d01 is 0, and the
    // weights are 0.5, 0.25, 0.25.
    const KC_Vector3f v0 = b - a, v1 = c - a, v2 = aPoint - a;
    const float d00 = v0.Dot(v0), d01 = v0.Dot(v1), d11 = v1.Dot(v1), d20 = v2.Dot(v0), d21 = v2.Dot(v1);
    const float locDenominator = d00 * d11 - d01 * d01;
    // The denominator is the square of twice the triangle's area, so this refuses slivers whose
    // doubled area is below about 1e-6, before the division. The weights are left unset then.
    if (fabsf(locDenominator) < 1e-12f)
      return false;
    someWeights[1] = (d11 * d20 - d01 * d21) / locDenominator;
    someWeights[2] = (d00 * d21 - d01 * d20) / locDenominator;
    someWeights[0] = 1.0f - someWeights[1] - someWeights[2];
    return true;
  }
}

// Looks through the run of groups sharing the id and returns the first that fits, or inserts a new
// one at the end of the run. One id can therefore own several groups on a surface: one for decals
// that are not skinned, plus one for each combination of object and bone range.
KR_DecalGroup* KR_DecalManager::FindOrMakeGroup(KR_DecalSurface& aSurface, int aGroupId, bool aSkinned,
                                                KR_MainObject* anObject, int aFirstBone, int aLastBone)
{
  const int locFirst = aSurface.FindFirstGroup(aGroupId);
  if (locFirst >= 0)
    for (int i = locFirst; i < aSurface.myDecalGroups.Count() && aSurface.myDecalGroups[i]->myGroupId == aGroupId; ++i)
    {
      KR_DecalGroup* locGroup = aSurface.myDecalGroups[i];
      // The object is not compared here: decals that are not skinned carry their own object and
      // bone, so those of different objects can share a group.
      if (!aSkinned && !locGroup->myIsSkinned)
        return locGroup;
      // A skinned decal's vertices hold bone indices relative to the group's first bone, so a
      // group can only take decals of the same object and the very same range.
      if (aSkinned && locGroup->myIsSkinned && locGroup->myObject == anObject && locGroup->myFirstBone == aFirstBone &&
          locGroup->myLastBone == aLastBone)
        return locGroup;
    }
  KR_DecalGroup* locGroup = aSurface.InsertGroup(aGroupId);
  if (locGroup && aSkinned)
  {
    locGroup->myIsSkinned = true;
    locGroup->myObject = anObject;
    locGroup->myFirstBone = aFirstBone;
    locGroup->myLastBone = aLastBone;
  }
  return locGroup;
}

// Tests the segment against each triangle in turn and keeps the nearest front-facing hit. The
// outputs are written only when a hit is accepted, so after a false return they hold whatever the
// caller put there.
bool KR_DecalManager::CastRay(const Mesh& aMesh, const KC_Vector3f& aStart, const KC_Vector3f& anEnd, bool aFirstHitFlag,
                              KC_Vector3f* aHitOut, KC_Vector3f* aNormalOut, KC_Vector3f* aDirectionOut) const
{
  // Left unnormalized on purpose of the range test below: t runs from 0 at aStart to 1 at anEnd. A
  // ray from height 10 to height -10 meets a floor at height 0 at t = 0.5.
  const KC_Vector3f locDirection = anEnd - aStart;
  float locBest = 1e15f;
  bool locFound = false;
  for (int i = 0; i + 2 < aMesh.myIndexCount; i += 3)
  {
    if (!aMesh.IndexOk(i) || !aMesh.IndexOk(i + 1) || !aMesh.IndexOk(i + 2))
      continue;
    const KC_Vector3f a = aMesh.Transformed(aMesh.myIndices[i]);
    const KC_Vector3f b = aMesh.Transformed(aMesh.myIndices[i + 1]);
    const KC_Vector3f c = aMesh.Transformed(aMesh.myIndices[i + 2]);
    // The segment must cross the triangle (barycentric u, v and parameter t).
    const KC_Vector3f e1 = b - a, e2 = c - a;
    const KC_Vector3f p = locDirection.Cross(e2);
    const float locDet = e1.Dot(p);
    // A determinant near zero means the segment runs parallel to the triangle or the triangle has
    // no area; dividing by it would give meaningless u, v and t.
    if (fabsf(locDet) < 0.000001f)
      continue;
    const float locInverse = 1.0f / locDet;
    const KC_Vector3f s = aStart - a;
    const float u = s.Dot(p) * locInverse;
    if (u < 0.0f || u > 1.0f)
      continue;
    const KC_Vector3f q = s.Cross(e1);
    const float v = locDirection.Dot(q) * locInverse;
    if (v < 0.0f || u + v > 1.0f)
      continue;
    const float t = e2.Dot(q) * locInverse;
    if (t < 0.0f || t > 1.0f)
      continue;
    // The edges are normalized before the cross product, so the length of a small triangle's edges
    // does not shrink the result before the last normalization.
    const KC_Vector3f locNormal = e1.GetNormalized().Cross(e2.GetNormalized()).GetNormalized();
    // Only triangles whose normal points against the ray count, so a ray that leaves a mesh from
    // the inside does not hit its back faces. The corner order of the triangles decides which side
    // is the front.
    if (locNormal.Dot(locDirection) >= 0.0f)
      continue;
    KC_Plane locPlane;
    locPlane.myNormal = locNormal;
    // The plane equation is normal dot x plus distance equals zero, hence the minus sign for a
    // plane through corner a.
    locPlane.myDistance = -locNormal.Dot(a);
    KC_Vector3f locHit;
    if (!locPlane.IntersectLine(aStart, locDirection, locHit))
      continue;
    // A positive product puts both ends of the segment on the same side of the plane, which means
    // no crossing.
    if (locPlane.GetDistance(aStart) * locPlane.GetDistance(anEnd) > 0.0f)
      continue;
    const float locDistance = (locHit - aStart).Length();
    // An equal distance is accepted, so of two triangles hit at the same point, such as along a
    // shared edge, the later one in index order supplies the normal and direction.
    if (locDistance > locBest)
      continue;
    locBest = locDistance;
    locFound = true;
    *aHitOut = locHit;
    *aNormalOut = locNormal;
    // The direction from the hit toward the first corner lies in the triangle's plane and becomes
    // the decal's U axis in BuildGeometry. The decal's rotation on the surface thus follows from
    // the triangle and the hit point, not from the caller.
    KC_Vector3f locT = a - locHit;
    if (locT.Length() > 0.0f)
      locT.Normalize();
    *aDirectionOut = locT;
    // With the flag set, the first accepted triangle in index order wins, which need not be the
    // nearest along the ray.
    if (aFirstHitFlag)
      break;
  }
  return locFound;
}

namespace
{
  // Clips aPolygon against the six planes of the decal's box (aScratch holds
  // each plane's output); an empty polygon when it lies outside one plane.
  void locClipToBox(const ClipPlane (&somePlanes)[6], KC_GrowingArray<KR_DecalVertex>& aPolygon,
                    KC_GrowingArray<KR_DecalVertex>& aScratch)
  {
    // Each plane cuts what the previous one left. A cut adds at most one vertex to a convex
    // polygon, so a triangle ends with nine at most.
    for (const ClipPlane& locPlane : somePlanes)
    {
      const int n0 = aPolygon.Count();
      int locInside = 0;
      for (int k = 0; k < n0; ++k)
        locInside += locPlane.Distance(aPolygon[k]) >= 0.0f ? 1 : 0;
      // Nothing on the inner side of one plane means nothing inside the box, so the remaining
      // planes are not tried.
      if (locInside == 0)
      {
        aPolygon.RemoveAll();
        return;
      }
      // The common case of a polygon wholly inside this plane needs no copy.
      if (locInside == n0)
        continue;
      aScratch.RemoveAll();
      for (int k = 0; k < n0; ++k)
      {
        const KR_DecalVertex& a = aPolygon[k];
        // The modulo closes the polygon: the last vertex is paired with the first.
        const KR_DecalVertex& b = aPolygon[(k + 1) % n0];
        const float da = locPlane.Distance(a), db = locPlane.Distance(b);
        if (da >= 0.0f)
          aScratch.Add(a);
        // The strict test keeps a vertex lying exactly on the plane from being added twice: its
        // distance is 0, so the product is 0 and only the inside test above adds it.
        if (da * db < 0.0f)
        {
          // The share of the edge before the crossing: with da = 2 and db = -1, t is 2 / 3. The
          // signs differ here, so the divisor cannot be zero. The new vertex takes the bone of a
          // for now; skinned meshes choose it again in locMapClippedVertices.
          const float t = da / (da - db);
          aScratch.Add(locVertex(locPosition(a) + (locPosition(b) - locPosition(a)) * t, a.myBone));
        }
      }
      // The cut polygon is copied back because the next plane reads aPolygon. The two arrays must
      // be distinct, since a and b above refer into aPolygon while the scratch array grows.
      aPolygon.RemoveAll();
      for (const KR_DecalVertex& locOut : aScratch)
        aPolygon.Add(locOut);
    }
  }

  // The triangle a clipped polygon came from: its corners in world space and
  // as stored, with each corner's bone.
  struct SourceTriangle
  {
    KC_Vector3f myWorld[3];
    KC_Vector3f myRaw[3];
    int myBones[3];
  };

  // Each clipped vertex's texture coordinates across the decal's square;
  // for a skinned mesh also the bone of its nearest corner and its position
  // back in the mesh's own space (bone 0 where the triangle is degenerate).
  void locMapClippedVertices(KC_GrowingArray<KR_DecalVertex>& aPolygon, const SourceTriangle& aTriangle,
                             bool aSkinned, const KC_Vector3f& P, const KC_Vector3f& T, const KC_Vector3f& B,
                             float aSize)
  {
    const float h = aSize * 0.5f;
    for (int k = 0; k < aPolygon.Count(); ++k)
    {
      KR_DecalVertex& X = aPolygon[k];
      // A copy of the world position, needed because the skinned branch overwrites X's position
      // while the coordinates and weights must come from the world one.
      const KC_Vector3f x = locPosition(X);
      // U grows along T and V falls along B, both 0.5 at the centre P. With a size of 2, a point
      // 0.5 along T has U = (0.5 + 1) / 2 = 0.75, and a point 0.5 along B has V = (1 - 0.5) / 2 =
      // 0.25. After the clipping both stay within 0 to 1, up to rounding.
      X.myU = (T.Dot(x) + h - P.Dot(T)) / aSize;
      X.myV = (h + P.Dot(B) - B.Dot(x)) / aSize;
      if (!aSkinned)
        continue;
      float w[3];
      if (locBarycentric(x, aTriangle.myWorld[0], aTriangle.myWorld[1], aTriangle.myWorld[2], w))
      {
        // The largest weight belongs to the nearest corner in this sense; on a tie the lower
        // corner number wins.
        const int locLargest = (w[0] >= w[1] && w[0] >= w[2]) ? 0 : (w[1] >= w[2] ? 1 : 2);
        X.myBone = aTriangle.myBones[locLargest];
        // The weights found in world space are applied to the stored corners, which undoes the
        // skinning without inverting a matrix. The decal can then be skinned again as the model
        // moves.
        const KC_Vector3f locSkin = aTriangle.myRaw[0] * w[0] + aTriangle.myRaw[1] * w[1] + aTriangle.myRaw[2] * w[2];
        X.myPosition[0] = locSkin.x, X.myPosition[1] = locSkin.y, X.myPosition[2] = locSkin.z;
      }
      else
        X.myBone = 0;
    }
  }

  // The polygon as a fan of triangles; a vertex at the position of one of
  // the last aReuseDepth vertices is shared. False when the decal would
  // pass aMaxVertices.
  bool locAddFan(const KC_GrowingArray<KR_DecalVertex>& aPolygon, KC_GrowingArray<KR_DecalVertex>& someVertices,
                 KC_GrowingArray<uint16_t>& someIndices, int aReuseDepth, int aMaxVertices)
  {
    // A polygon of n vertices gives n - 2 triangles around vertex 0: four vertices become (0, 1,
    // 2) and (0, 2, 3). Fewer than three add nothing.
    for (int j = 2; j < aPolygon.Count(); ++j)
    {
      const int locFan[3] = {0, j - 1, j};
      for (int locCorner : locFan)
      {
        const KR_DecalVertex& locNew = aPolygon[locCorner];
        int locIndex = -1;
        const int locEnd = someVertices.Count();
        // The search runs from the newest vertex back and is cut off at aReuseDepth, which bounds
        // the cost for large decals; a depth of 0 turns sharing off. Positions must match bit for
        // bit, and they alone are compared.
        for (int v = locEnd - 1; v >= 0 && v >= locEnd - aReuseDepth; --v)
          if (memcmp(someVertices[v].myPosition, locNew.myPosition, sizeof(locNew.myPosition)) == 0)
          {
            locIndex = v;
            break;
          }
        if (locIndex < 0)
        {
          // On failure the arrays hold part of a fan, so the caller has to discard them. The limit
          // of 65535 vertices keeps the highest index at 65534, which fits the 16-bit cast below.
          if (someVertices.Count() >= aMaxVertices)
            return false;
          locIndex = someVertices.Count();
          someVertices.Add(locNew);
        }
        someIndices.Add((uint16_t)locIndex);
      }
    }
    return true;
  }
}

// Cuts the mesh by a cube of side aSize centred on P with axes T, B and N, and leaves the result
// in myBuildVertices and myBuildIndices for AddDecal. These members and the two clip arrays are
// shared by all decal building, so AddDecal must run before the next build, and two builds must
// not overlap.
bool KR_DecalManager::BuildGeometry(const Mesh& aMesh, const KC_Vector3f& P, const KC_Vector3f& N, const KC_Vector3f& T,
                                    float aSize)
{
  myBuildVertices.RemoveAll();
  myBuildIndices.RemoveAll();
  const KC_Vector3f B = N.Cross(T);
  const float h = aSize * 0.5f;
  // Pairs of opposite faces, normals inward. With aSize 2 and P.Dot(T) = 5, the first plane keeps
  // points from 4 upward along T and the second those up to 6.
  const ClipPlane locPlanes[6] = {
    {T, h - P.Dot(T)}, {-T, h + P.Dot(T)}, {B, h - P.Dot(B)}, {-B, h + P.Dot(B)}, {-N, h + P.Dot(N)}, {N, h - P.Dot(N)},
  };
  for (int i = 0; i + 2 < aMesh.myIndexCount; i += 3)
  {
    if (!aMesh.IndexOk(i) || !aMesh.IndexOk(i + 1) || !aMesh.IndexOk(i + 2))
      continue;
    SourceTriangle locTriangle;
    for (int k = 0; k < 3; ++k)
    {
      const int locCorner = aMesh.myIndices[i + k];
      locTriangle.myWorld[k] = aMesh.Transformed(locCorner);
      locTriangle.myRaw[k] = aMesh.Raw(locCorner);
      locTriangle.myBones[k] = aMesh.Bone(locCorner);
    }
    const KC_Vector3f* locWorld = locTriangle.myWorld;
    // Only triangles facing the decal and near enough to touch its box.
    KC_Vector3f n;
    KR_MathUtil::GetTriangleNormal(n, locWorld[0], locWorld[1], locWorld[2]);
    // The threshold lies above zero so that faces nearly edge-on to the decal, where the texture
    // would smear, are left out. For unit normals, 0.15 is an angle of about 81 degrees.
    if (n.Dot(N) < 0.15f)
      continue;
    // A cheap sphere test ahead of the clipping: c is the centroid and r the distance to the
    // farthest corner. The box's own corners lie about 0.87 * aSize from P, so adding the full
    // aSize never drops a triangle that touches the box.
    const KC_Vector3f c = (locWorld[0] + locWorld[1] + locWorld[2]) / 3.0f;
    float r = 0.0f;
    for (int k = 0; k < 3; ++k)
      r = std::fmax(r, (locWorld[k] - c).Length());
    if ((P - c).Length() > r + aSize)
      continue;

    myClipPolygon.RemoveAll();
    for (int k = 0; k < 3; ++k)
      myClipPolygon.Add(locVertex(locWorld[k], locTriangle.myBones[k]));
    locClipToBox(locPlanes, myClipPolygon, myClipOutput);
    // An empty polygon is the normal outcome for a triangle that passed the sphere test but misses
    // the box.
    if (myClipPolygon.Count() < 3)
      continue;
    // Mapping comes after clipping because the planes are in world space, while a skinned vertex
    // leaves this call in the mesh's own space.
    locMapClippedVertices(myClipPolygon, locTriangle, aMesh.myPalette != nullptr, P, T, B, aSize);
    if (!locAddFan(myClipPolygon, myBuildVertices, myBuildIndices, ourVertexReuseMaxTraverse, MAX_DECAL_VERTICES))
    {
      KC_ERROR("A decal would need more than %d vertices; it is not made", (int)MAX_DECAL_VERTICES);
      // Both arrays are emptied so that no partial decal is left behind for AddDecal.
      myBuildVertices.RemoveAll();
      myBuildIndices.RemoveAll();
      return false;
    }
  }
  return myBuildVertices.Count() > 0 && myBuildIndices.Count() > 0;
}

bool KR_DecalManager::AddDecal(KR_DecalSurface& aSurface, KR_DecalGroup& aGroup, KR_MainObject* anObject, int aBone,
                               int aLastBone, float aSize, const KC_Vector3f& aHit, const KC_Vector2f& anUvMin,
                               const KC_Vector2f& anUvMax, float aLifeTime, const KC_Matrix44* aBoneSpace)
{
  // Room is made only for a decal that is added: a probe, a miss or a cut
  // that leaves nothing must not fade out a decal of a full surface.
  MakeRoom(aSurface, KI_Time::ourCurrentTime);
  // Copies the shared build arrays into buffers of the decal's own, since the next build
  // overwrites them. The caller must have had a true result from BuildGeometry, so neither count
  // is zero.
  KR_Decal* locDecal = new KR_Decal();
  locDecal->myGroupId = aGroup.myGroupId;
  locDecal->mySurface = &aSurface;
  locDecal->myObject = anObject;
  locDecal->myBone = aBone;
  locDecal->myLastBone = aLastBone;
  locDecal->mySize = aSize;
  locDecal->myStartTime = KI_Time::ourCurrentTime;
  locDecal->myLifeTime = aLifeTime;
  // The hit stays in world space, even where the vertices below are moved into bone space.
  locDecal->myPosition = aHit;
  locDecal->myNumVertices = myBuildVertices.Count();
  locDecal->myNumIndices = myBuildIndices.Count();
  locDecal->myVertices = new KR_DecalVertex[(size_t)locDecal->myNumVertices];
  locDecal->myIndices = new uint16_t[(size_t)locDecal->myNumIndices];
  memcpy(locDecal->myIndices, myBuildIndices.GetBuffer(), sizeof(uint16_t) * (size_t)locDecal->myNumIndices);
  for (int v = 0; v < locDecal->myNumVertices; ++v)
  {
    KR_DecalVertex locVertex = myBuildVertices[v];
    // Maps the 0 to 1 square onto the caller's rectangle of the texture: with a range of 0.25 to
    // 0.5, a U of 0.5 becomes 0.25 + 0.5 * 0.25 = 0.375.
    locVertex.myU = anUvMin.x + locVertex.myU * (anUvMax.x - anUvMin.x);
    locVertex.myV = anUvMin.y + locVertex.myV * (anUvMax.y - anUvMin.y);
    locVertex.myColor = 0xFFFFFFFFu;
    // Set only by CreateObjectDecal. Static decals stay in world space, and skinned ones were
    // already taken back to the mesh's space while building.
    if (aBoneSpace)
    {
      // Rigid decals keep bone-space positions and follow the bone.
      const KC_Vector3f t = aBoneSpace->GetTranslation();
      // The inverse of the bone transform: take off the translation, then project on the matrix
      // rows. This holds for a rotation without scale. The difference is stored first because the
      // loop overwrites the position it is made from.
      const KC_Vector3f d(locVertex.myPosition[0] - t.x, locVertex.myPosition[1] - t.y, locVertex.myPosition[2] - t.z);
      for (int r = 0; r < 3; ++r)
        locVertex.myPosition[r] = d.x * (*aBoneSpace)(r, 0) + d.y * (*aBoneSpace)(r, 1) + d.z * (*aBoneSpace)(r, 2);
      locVertex.myBone = aBone;
    }
    locDecal->myVertices[v] = locVertex;
  }
  aGroup.myDecals.Add(locDecal);
  // The surface's count spans all its groups and is kept by hand, so it has to change together
  // with the group's array.
  ++aSurface.myNumDecals;
  return true;
}

// The static path: always casts the ray, then cuts and stores in one call. The decal gets no
// object and bone -1, and its vertices remain where aTransform put them at this moment.
bool KR_DecalManager::CreateDecal(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, const KC_Matrix44* aTransform,
                                  const float* somePositions, int aNumVertices, const uint16_t* someIndices,
                                  int anIndexCount, bool aFirstHitFlag, int aSurfaceId, int aGroupId, float aSize,
                                  const KC_Vector2f& anUvMin, const KC_Vector2f& anUvMax, float aLifeTime)
{
  KR_DecalSurface* locSurface = FindSurface(aSurfaceId);
  if (!locSurface || !somePositions || !someIndices || aNumVertices <= 0 || anIndexCount < 3)
    return false;
  KR_DecalGroup* locGroup = FindOrMakeGroup(*locSurface, aGroupId, false, nullptr, -1, -1);
  if (!locGroup)
    return false;
  Mesh locMesh;
  locMesh.myVertices = reinterpret_cast<const uint8_t*>(somePositions);
  locMesh.myNumVertices = aNumVertices;
  locMesh.myIndices = someIndices;
  locMesh.myIndexCount = anIndexCount;
  locMesh.myTransform = aTransform;
  KC_Vector3f locHit, locNormal, locDirection;
  if (!CastRay(locMesh, aStart, anEnd, aFirstHitFlag, &locHit, &locNormal, &locDirection))
    return false;
  if (!BuildGeometry(locMesh, locHit, locNormal, locDirection, aSize))
    return false;
  return AddDecal(*locSurface, *locGroup, nullptr, -1, -1, aSize, locHit, anUvMin, anUvMax, aLifeTime, nullptr);
}

// Works in one of three ways: cast and create, cast and only report (aQueryOnlyFlag), or create
// around a hit found earlier (aUseGivenHitFlag). The mesh is rigid, moved by the single matrix of
// aBone.
bool KR_DecalManager::CreateObjectDecal(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KR_MainObject* anObject,
                                        int aBone, const void* someVertices, int aStride, int aNumVertices,
                                        const uint16_t* someIndices, int anIndexCount, bool aFirstHitFlag,
                                        int aSurfaceId, int aGroupId, float aSize, const KC_Vector2f& anUvMin,
                                        const KC_Vector2f& anUvMax, float aLifeTime, bool aQueryOnlyFlag,
                                        bool aUseGivenHitFlag, KC_Vector3f* aHitInOut, KC_Vector3f* aPlaneInOut,
                                        KC_Vector3f* aDirectionInOut)
{
  KR_DecalSurface* locSurface = FindSurface(aSurfaceId);
  if (!locSurface || !anObject || !someVertices || !someIndices || aStride < 12 || aNumVertices <= 0 || anIndexCount < 3)
    return false;
  KR_DecalGroup* locGroup = FindOrMakeGroup(*locSurface, aGroupId, false, nullptr, -1, -1);
  if (!locGroup)
    return false;
  // The update comes before the bone count and matrix are read, so that the cast works on the pose
  // it leaves.
  anObject->Update(1);
  if (aBone < 0 || aBone >= anObject->GetNumBones())
  {
    KC_ERROR("A decal asks for bone %d of an object of %d bones", aBone, anObject->GetNumBones());
    return false;
  }
  // One local copy serves the cast, the cut and the return to bone space in AddDecal, so the
  // vertices go back through the same matrix that brought them out.
  const KC_Matrix44 locBoneMatrix = anObject->GetBoneMatrix(aBone);
  Mesh locMesh;
  locMesh.myVertices = static_cast<const uint8_t*>(someVertices);
  locMesh.myStride = aStride;
  locMesh.myNumVertices = aNumVertices;
  locMesh.myIndices = someIndices;
  locMesh.myIndexCount = anIndexCount;
  locMesh.myTransform = &locBoneMatrix;
  KC_Vector3f locHit, locNormal, locDirection;
  // The given hit is used only when all three pointers are there; otherwise the ray is cast as
  // usual. It must be in world space, as a query returns it.
  if (aUseGivenHitFlag && aHitInOut && aPlaneInOut && aDirectionInOut)
    locHit = *aHitInOut, locNormal = *aPlaneInOut, locDirection = *aDirectionInOut;
  else if (!CastRay(locMesh, aStart, anEnd, aFirstHitFlag, &locHit, &locNormal, &locDirection))
    return false;
  // A query ends before any geometry is built or room is made, and fills only the outputs the
  // caller supplied.
  if (aQueryOnlyFlag)
  {
    if (aHitInOut)
      *aHitInOut = locHit;
    if (aPlaneInOut)
      *aPlaneInOut = locNormal;
    if (aDirectionInOut)
      *aDirectionInOut = locDirection;
    return true;
  }
  if (!BuildGeometry(locMesh, locHit, locNormal, locDirection, aSize))
    return false;
  return AddDecal(*locSurface, *locGroup, anObject, aBone, -1, aSize, locHit, anUvMin, anUvMax, aLifeTime, &locBoneMatrix);
}

// The skinned counterpart of CreateObjectDecal, with the same query and given-hit modes. The mesh
// is posed through a palette for the cast and the cut, but the decal is stored unposed with a bone
// index per vertex.
bool KR_DecalManager::CreateSkinnedDecal(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KR_MainObject* anObject,
                                         const void* someVertices, int aStride, int aBoneIndexOffset, int aWeightOffset,
                                         int aNumBonesPerVertex, int aNumVertices, const uint16_t* someIndices,
                                         int anIndexCount, int aFirstBone, int aLastBone, bool aFirstHitFlag,
                                         int aSurfaceId, int aGroupId, float aSize, const KC_Vector2f& anUvMin,
                                         const KC_Vector2f& anUvMax, float aLifeTime, bool aQueryOnlyFlag,
                                         bool aUseGivenHitFlag, KC_Vector3f* aHitInOut, KC_Vector3f* aPlaneInOut,
                                         KC_Vector3f* aDirectionInOut)
{
  (void)aWeightOffset;
  KC_ASSERT(aNumBonesPerVertex >= 1 && aNumBonesPerVertex <= 2);
  KR_DecalSurface* locSurface = FindSurface(aSurfaceId);
  // The bone index is one byte, so its offset only has to lie inside the stride.
  if (!locSurface || !anObject || !someVertices || !someIndices || aNumVertices <= 0 || anIndexCount < 3 ||
      aBoneIndexOffset < 0 || aBoneIndexOffset >= aStride || aStride < 12)
    return false;
  // Vertices of two bones are not cut: the clipping follows one bone per vertex.
  if (aNumBonesPerVertex != 1)
  {
    KC_ERROR("Skinned decals follow one bone per vertex; a mesh of %d bones per vertex gets none", aNumBonesPerVertex);
    return false;
  }
  KR_DecalGroup* locGroup = FindOrMakeGroup(*locSurface, aGroupId, true, anObject, aFirstBone, aLastBone);
  if (!locGroup)
    return false;
  anObject->Update(1);
  const KR_TemplateObject* locTemplate = anObject->GetTemplate();
  KC_ASSERT(aFirstBone >= 0 && aLastBone >= 0);
  KC_ASSERT(locTemplate && aFirstBone < locTemplate->GetNumBones() && aLastBone < locTemplate->GetNumBones());
  KC_ASSERT(aLastBone >= aFirstBone);
  // Entry 0 is aFirstBone: for bones 5 to 8 the palette has four entries and a vertex index of 3
  // means bone 8. Each entry applies the template's matrix of the bone first, then the bone's
  // current matrix. The palette lives only for this call, as does the mesh that points to it.
  KC_GrowingArray<KC_Matrix44> locPalette(aLastBone - aFirstBone + 1, 16);
  for (int b = aFirstBone; b <= aLastBone; ++b)
    locPalette.Add(locTemplate->GetBone(b).myMatrix * anObject->GetBoneMatrix(b));
  myNumPaletteMatrices = locPalette.Count();
  Mesh locMesh;
  locMesh.myVertices = static_cast<const uint8_t*>(someVertices);
  locMesh.myStride = aStride;
  locMesh.myNumVertices = aNumVertices;
  locMesh.myIndices = someIndices;
  locMesh.myIndexCount = anIndexCount;
  locMesh.myPalette = &locPalette;
  locMesh.myBoneOffset = aBoneIndexOffset;
  KC_Vector3f locHit, locNormal, locDirection;
  if (aUseGivenHitFlag && aHitInOut && aPlaneInOut && aDirectionInOut)
    locHit = *aHitInOut, locNormal = *aPlaneInOut, locDirection = *aDirectionInOut;
  else if (!CastRay(locMesh, aStart, anEnd, aFirstHitFlag, &locHit, &locNormal, &locDirection))
    return false;
  if (aQueryOnlyFlag)
  {
    if (aHitInOut)
      *aHitInOut = locHit;
    if (aPlaneInOut)
      *aPlaneInOut = locNormal;
    if (aDirectionInOut)
      *aDirectionInOut = locDirection;
    return true;
  }
  if (!BuildGeometry(locMesh, locHit, locNormal, locDirection, aSize))
    return false;
  return AddDecal(*locSurface, *locGroup, anObject, aFirstBone, aLastBone, aSize, locHit, anUvMin, anUvMax, aLifeTime,
                  nullptr);
}

// The offset is the size of the position plus 4 bytes per weight: a plain position without weights
// gives 12, and with two weights 12 + 8 = 20. A four-float position starts from 16 instead.
int KR_DecalManager::GetBoneIndexOffset(uint32_t aVertexFormat)
{
  if (KR_Vertex::GetNumWeights(aVertexFormat) == 0 && !(aVertexFormat & KR_VERTEXFLAG_BONEINDICES))
    return -1;
  // Skinned vertices keep the bone-index word right after their weights.
  const int locPosition = (aVertexFormat & KR_VERTEXFLAG_XYZRHW) ? 16 : 12;
  return locPosition + 4 * KR_Vertex::GetNumWeights(aVertexFormat);
}

// Turns the pass flags into the modes of CreateObjectDecal, with the entry number serving as the
// bone.
bool KR_DecalManager::AddMeshDecal(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KR_MainObject* anObject,
                                   int anEntry, const void* someVertices, int aStride, int aNumVertices,
                                   const uint16_t* someIndices, int anIndexCount, int aSurfaceId, int anObjectTag,
                                   float aSize, const KC_Vector2f& anUvMin, const KC_Vector2f& anUvMax,
                                   float aLifeTime, int aPassFlags, KC_Vector3f* aHitInOut, KC_Vector3f* aNormalInOut,
                                   KC_Vector3f* aTangentInOut)
{
  // The probe wins when both flags are set. It accepts null outputs, while the create pass needs
  // all three, because without them CreateObjectDecal would cast the ray again.
  const bool locProbe = (aPassFlags & PASS_PROBE) != 0;
  if (!locProbe && (!(aPassFlags & PASS_CREATE) || !aHitInOut || !aNormalInOut || !aTangentInOut))
    return false;
  // The first-hit flag is false, so a probe reports the nearest hit of the entry, and a caller can
  // compare the distances of several entries before creating on one.
  return CreateObjectDecal(aStart, anEnd, anObject, anEntry, someVertices, aStride, aNumVertices, someIndices,
                           anIndexCount, false, aSurfaceId, anObjectTag, aSize, anUvMin, anUvMax, aLifeTime, locProbe,
                           !locProbe, aHitInOut, aNormalInOut, aTangentInOut);
}

// Checks the format and the entry range, then hands over to CreateSkinnedDecal with the entries as
// the bone range. The probe and create passes should name the same range, since the vertices' bone
// bytes count from aFirstEntry.
bool KR_DecalManager::AddSkinnedDecal(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KR_MainObject* anObject,
                                      int aFirstEntry, int aLastEntry, const void* someVertices,
                                      uint32_t aVertexFormat, int aStride, int aNumVertices,
                                      const uint16_t* someIndices, int anIndexCount, int aSurfaceId, int anObjectTag,
                                      float aSize, const KC_Vector2f& anUvMin, const KC_Vector2f& anUvMax,
                                      float aLifeTime, int aPassFlags, KC_Vector3f* aHitInOut,
                                      KC_Vector3f* aNormalInOut, KC_Vector3f* aTangentInOut)
{
  const bool locProbe = (aPassFlags & PASS_PROBE) != 0;
  if (!locProbe && (!(aPassFlags & PASS_CREATE) || !aHitInOut || !aNormalInOut || !aTangentInOut))
    return false;
  const int locBoneOffset = GetBoneIndexOffset(aVertexFormat);
  const KR_TemplateObject* locTemplate = anObject ? anObject->GetTemplate() : nullptr;
  // The range is checked here and answered with false, because CreateSkinnedDecal only asserts it.
  if (locBoneOffset < 0 || !locTemplate || aFirstEntry < 0 || aLastEntry < aFirstEntry ||
      aLastEntry >= locTemplate->GetNumBones())
    return false;
  // Skins of more than one bone per vertex are not cut: each decal vertex
  // follows one bone.
  if (KR_Vertex::GetNumWeights(aVertexFormat) > 0)
  {
    KC_DEBUG("No decal on bones %d to %d: their skin has %d bones per vertex, decals follow one", aFirstEntry,
             aLastEntry, KR_Vertex::GetNumWeights(aVertexFormat) + 1);
    return false;
  }
  // One bone per vertex: the skin has no weight stream.
  return CreateSkinnedDecal(aStart, anEnd, anObject, someVertices, aStride, locBoneOffset, -1, 1, aNumVertices,
                            someIndices, anIndexCount, aFirstEntry, aLastEntry, false, aSurfaceId, anObjectTag, aSize,
                            anUvMin, anUvMax, aLifeTime, locProbe, !locProbe, aHitInOut, aNormalInOut,
                            aTangentInOut);
}
