// Splitting a large object into grid pieces (assigning and clipping modes).
#include "za3d_largeobjectsplitter.h"

#include "kc_debug.h"
#include "kc_plane.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
  // The members besides position and texture coordinates that a piece takes over from the source;
  // CreatePiece masks the source format with this. A member added here also needs handling in
  // ReadVertex, AddVertex, locInterpolate and locWriteVertex.
  const uint32_t locCopiedMembers =
    KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_TANGENT | KR_VERTEXFLAG_SPECULAR;

  // Compares the four packed bytes one by one, each allowed to differ by 1: 0x10 matches 0x11 but
  // not 0x12. Comparing the whole numbers would let a small step in a high byte look like a large
  // difference.
  bool locColorsClose(uint32_t a, uint32_t b)
  {
    for (int i = 0; i < 4; ++i)
      if (std::abs(int((a >> (8 * i)) & 0xFF) - int((b >> (8 * i)) & 0xFF)) > 1)
        return false;
    return true;
  }

  // Treats the point as a row vector, with the translation in elements 12 to 14. Split fills its
  // array row by row to match this layout.
  void locTransform(const float m[16], float x, float y, float z, float& aX, float& aY, float& aZ)
  {
    aX = x * m[0] + y * m[4] + z * m[8] + m[12];
    aY = x * m[1] + y * m[5] + z * m[9] + m[13];
    aZ = x * m[2] + y * m[6] + z * m[10] + m[14];
  }

  // A negative offset leaves anOut as it was, so callers set a default first. The copy by memcpy
  // works at whatever alignment the vertex format gives the member.
  template <typename T>
  void locRead(const uint8_t* aVertex, int anOffset, T& anOut)
  {
    if (anOffset >= 0)
      memcpy(&anOut, aVertex + anOffset, sizeof(T));
  }

  // The counterpart of locRead: a member with a negative offset is left out without a word.
  template <typename T>
  void locWrite(uint8_t* aVertex, int anOffset, const T& aValue)
  {
    if (anOffset >= 0)
      memcpy(aVertex + anOffset, &aValue, sizeof(T));
  }
}

// These work arrays are shared by the methods below and refilled for each cell, so one splitter
// can serve only one Split at a time.
ZA3D_LargeObjectSplitter::ZA3D_LargeObjectSplitter()
  : myVertices(64, 32), myIndices(64, 32), mySourceIndices(256, 128), myUsedFlags(256, 128), myClipPolygon(16, 16),
    myClipPolygonOut(16, 16), myWeldWindow(WELD_WINDOW)
{
}

// Unpacks one source vertex into the fixed layout that welding, clipping and writing use. Only the
// position goes through the bone matrix. Members the format lacks stay zero, which makes them
// harmless to interpolate.
void ZA3D_LargeObjectSplitter::ReadVertex(const KR_Mesh& aMesh, int anIndex, const float someBoneMatrix[16],
                                          SplitVertex& anOut) const
{
  memset(&anOut, 0, sizeof(anOut));
  const uint32_t f = aMesh.myVertexFormat;
  const uint8_t* v = aMesh.myVerts + size_t(anIndex) * size_t(aMesh.myVertexSize);
  float p[3] = {0, 0, 0};
  locRead(v, KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_XYZ, f), p);
  locTransform(someBoneMatrix, p[0], p[1], p[2], anOut.myX, anOut.myY, anOut.myZ);
  float n[3] = {0, 0, 0};
  locRead(v, KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_NORMAL, f), n);
  anOut.myNX = n[0];
  anOut.myNY = n[1];
  anOut.myNZ = n[2];
  locRead(v, KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, f), anOut.myColor);
  locRead(v, KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_TANGENT, f), anOut.myColor2);
  locRead(v, KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_SPECULAR, f), anOut.mySpecular);
  const int locUVs = KR_Vertex::GetNumUVs(f);
  // uv is filled again for the second set, so the first set has to be stored before that read.
  float uv[2] = {0, 0};
  if (locUVs >= 1)
  {
    locRead(v, KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV1, f), uv);
    anOut.myU0 = uv[0];
    anOut.myV0 = uv[1];
  }
  if (locUVs >= 2)
  {
    locRead(v, KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV2, f), uv);
    anOut.myU1 = uv[0];
    anOut.myV1 = uv[1];
  }
}

// Adds an index for the vertex and, unless an equal one is found, the vertex itself. Indices are
// 16 bits wide, so callers check that there is room before they call. On a match the earlier
// vertex is kept unchanged and the new one is dropped.
void ZA3D_LargeObjectSplitter::AddVertex(const SplitVertex& aVertex, uint32_t aFormat, bool aWeldFlag)
{
  if (aWeldFlag)
  {
    // The search goes back over the last myWeldWindow vertices only, which bounds the cost per
    // vertex. An equal vertex further back is not found and is stored a second time.
    const int locStop = myVertices.Count() > myWeldWindow ? myVertices.Count() - myWeldWindow : 0;
    const int locUVs = KR_Vertex::GetNumUVs(aFormat);
    for (int i = myVertices.Count() - 1; i >= locStop; --i)
    {
      const SplitVertex& o = myVertices[i];
      // Positions must be exactly equal, while the other members get a tolerance. Moving a corner
      // even slightly to a near neighbour could open a gap against a triangle that keeps the exact
      // position.
      if (o.myX != aVertex.myX || o.myY != aVertex.myY || o.myZ != aVertex.myZ)
        continue;
      // For unit normals, a dot product of 0.975 allows an angle of about 12.8 degrees; sharper
      // edges keep separate vertices. Each member is compared only if the format holds it.
      if ((aFormat & KR_VERTEXFLAG_NORMAL) &&
          o.myNX * aVertex.myNX + o.myNY * aVertex.myNY + o.myNZ * aVertex.myNZ < 0.975f)
        continue;
      if ((aFormat & KR_VERTEXFLAG_DIFFUSE) && !locColorsClose(o.myColor, aVertex.myColor))
        continue;
      if ((aFormat & KR_VERTEXFLAG_TANGENT) && !locColorsClose(o.myColor2, aVertex.myColor2))
        continue;
      if ((aFormat & KR_VERTEXFLAG_SPECULAR) && !locColorsClose(o.mySpecular, aVertex.mySpecular))
        continue;
      if (locUVs >= 1 && (std::fabs(o.myU0 - aVertex.myU0) > 0.001f || std::fabs(o.myV0 - aVertex.myV0) > 0.001f))
        continue;
      if (locUVs >= 2 && (std::fabs(o.myU1 - aVertex.myU1) > 0.001f || std::fabs(o.myV1 - aVertex.myV1) > 0.001f))
        continue;
      myIndices.Add(uint16_t(i));
      return;
    }
  }
  // The index is taken before the add, while the count still equals the new vertex's place.
  myIndices.Add(uint16_t(myVertices.Count()));
  myVertices.Add(aVertex);
}

// The assigning mode: whole triangles go to the first cell that holds at least one of their
// corners, so nothing is cut and a piece may reach beyond its cell. With aFinalFlag set, the box
// is ignored and every triangle still unused is accepted. Returns whether the piece has at least
// one triangle.
bool ZA3D_LargeObjectSplitter::CollectCellTriangles(const KR_Mesh& aMesh, const float someBoneMatrix[16],
                                                    const KC_Vector3f& aCentre, float aHalfSize, bool aFinalFlag)
{
  // Drops an incomplete triangle at the end: 8 indices are used as 6.
  const int locCount = mySourceIndices.Count() - mySourceIndices.Count() % 3;
  for (int t = 0; t < locCount; t += 3)
  {
    // The flags run parallel to the indices, but only the one at a triangle's first index is used.
    // They last across the cells of one Split, which keeps a triangle from landing in two pieces.
    if (myUsedFlags[t])
      continue;
    SplitVertex locCorners[3];
    bool locInside = aFinalFlag;
    for (int k = 0; k < 3; ++k)
    {
      ReadVertex(aMesh, mySourceIndices[t + k], someBoneMatrix, locCorners[k]);
      const SplitVertex& c = locCorners[k];
      // The bounds are inclusive, so a corner on a shared border lies in both cells; the used flag
      // then leaves the triangle to the cell visited first. All three corners are read even after
      // a hit, because AddVertex needs them.
      if (!locInside && c.myX >= aCentre.x - aHalfSize && c.myX <= aCentre.x + aHalfSize &&
          c.myZ >= aCentre.z - aHalfSize && c.myZ <= aCentre.z + aHalfSize && c.myY >= aCentre.y - BOX_HALF_HEIGHT &&
          c.myY <= aCentre.y + BOX_HALF_HEIGHT)
        locInside = true;
    }
    if (!locInside)
      continue;
    // Pieces index with 16 bits: a piece that is full leaves the triangle
    // to the leftover piece or the next cell.
    if (myVertices.Count() > 65535 - 3)
      continue;
    for (int k = 0; k < 3; ++k)
      AddVertex(locCorners[k], aMesh.myVertexFormat, true);
    myUsedFlags[t] = true;
  }
  return myIndices.Count() > 2;
}

namespace
{
  // The barycentric weights of p in the triangle a, b, c (p in its plane);
  // the first corner alone for a triangle without area.
  void locBarycentric(const KC_Vector3f& a, const KC_Vector3f& b, const KC_Vector3f& c, const KC_Vector3f& p,
                      float someWeights[3])
  {
    const KC_Vector3f e0 = b - a, e1 = c - a, e2 = p - a;
    const float d00 = e0.Dot(e0), d01 = e0.Dot(e1), d11 = e1.Dot(e1), d20 = e2.Dot(e0), d21 = e2.Dot(e1);
    // This is the squared length of the cross product of the two edges, so it nears zero when the
    // corners lie on one line or coincide. The check below keeps it out of the divisions.
    const float locDenominator = d00 * d11 - d01 * d01;
    if (std::fabs(locDenominator) < 1e-12f)
    {
      someWeights[0] = 1.0f;
      someWeights[1] = someWeights[2] = 0.0f;
      return;
    }
    // With a = (0,0,0), b = (2,0,0), c = (0,0,2) and p = (1,0,0), the denominator is 16 and this
    // weight is 4 * 2 / 16 = 0.5. The third weight is 0, which leaves 0.5 for a. The first weight
    // is derived last so that the three add up to 1.
    someWeights[1] = (d11 * d20 - d01 * d21) / locDenominator;
    someWeights[2] = (d00 * d21 - d01 * d20) / locDenominator;
    someWeights[0] = 1.0f - someWeights[1] - someWeights[2];
  }

  // A colour's four bytes weighted over three corners, packed again.
  uint32_t locMixColor(const uint32_t someColors[3], const float someWeights[3])
  {
    uint32_t locOut = 0;
    for (int b = 0; b < 4; ++b)
    {
      float locValue = 0.0f;
      for (int k = 0; k < 3; ++k)
        locValue += someWeights[k] * float((someColors[k] >> (8 * b)) & 0xFF);
      // Adding 0.5 rounds to the nearest byte: 10 and 21 at half weight each give 15.5, which
      // becomes 16. The clamp catches weights that rounding pushes slightly outside 0 to 1;
      // without it a value could spill into the next byte.
      const int locByte = int(locValue + 0.5f);
      locOut |= uint32_t(locByte < 0 ? 0 : locByte > 255 ? 255 : locByte) << (8 * b);
    }
    return locOut;
  }

  // The source triangle's members at p, interpolated from its corners.
  ZA3D_LargeObjectSplitter::SplitVertex locInterpolate(const ZA3D_LargeObjectSplitter::SplitVertex (&c)[3],
                                                       const KC_Vector3f& p)
  {
    // The weights are worked out once from the positions and then applied to all members, so
    // normals, texture coordinates and colours stay consistent with each other at the new point.
    float w[3];
    locBarycentric(KC_Vector3f(c[0].myX, c[0].myY, c[0].myZ), KC_Vector3f(c[1].myX, c[1].myY, c[1].myZ),
                   KC_Vector3f(c[2].myX, c[2].myY, c[2].myZ), p, w);
    ZA3D_LargeObjectSplitter::SplitVertex v;
    memset(&v, 0, sizeof(v));
    // The position is taken from p itself rather than mixed again, so the same clipped corner
    // gives the same bits each time and AddVertex can weld it.
    v.myX = p.x;
    v.myY = p.y;
    v.myZ = p.z;
    auto locMix = [&w, &c](float ZA3D_LargeObjectSplitter::SplitVertex::*aMember) {
      return w[0] * (c[0].*aMember) + w[1] * (c[1].*aMember) + w[2] * (c[2].*aMember);
    };
    using V = ZA3D_LargeObjectSplitter::SplitVertex;
    // Mixed normals are not brought back to unit length, so between differing corner normals the
    // result is shorter than 1.
    v.myNX = locMix(&V::myNX);
    v.myNY = locMix(&V::myNY);
    v.myNZ = locMix(&V::myNZ);
    v.myU0 = locMix(&V::myU0);
    v.myV0 = locMix(&V::myV0);
    v.myU1 = locMix(&V::myU1);
    v.myV1 = locMix(&V::myV1);
    const uint32_t locColors[3] = {c[0].myColor, c[1].myColor, c[2].myColor};
    const uint32_t locColors2[3] = {c[0].myColor2, c[1].myColor2, c[2].myColor2};
    const uint32_t locSpecular[3] = {c[0].mySpecular, c[1].mySpecular, c[2].mySpecular};
    v.myColor = locMixColor(locColors, w);
    v.myColor2 = locMixColor(locColors2, w);
    v.mySpecular = locMixColor(locSpecular, w);
    return v;
  }
}

// Cuts the convex polygon in myClipPolygon by one wall after another, each pass working on the
// result of the last. The corner order is kept, and so is the facing of the triangles made from
// it. Fewer than three corners left means nothing of the polygon is in the box, which the caller
// has to check.
void ZA3D_LargeObjectSplitter::ClipPolygonToBox(const KC_Vector3f& aCentre, float aHalfSize)
{
  // The walls as planes n . p + d >= 0 (inside): x, then y (the box's
  // height), then z, each from both sides.
  const KC_Plane locWalls[6] = {
    {KC_Vector3f(1, 0, 0), -(aCentre.x - aHalfSize)},       {KC_Vector3f(-1, 0, 0), aCentre.x + aHalfSize},
    {KC_Vector3f(0, 1, 0), -(aCentre.y - BOX_HALF_HEIGHT)}, {KC_Vector3f(0, -1, 0), aCentre.y + BOX_HALF_HEIGHT},
    {KC_Vector3f(0, 0, 1), -(aCentre.z - aHalfSize)},       {KC_Vector3f(0, 0, -1), aCentre.z + aHalfSize}};
  for (const KC_Plane& locWall : locWalls)
  {
    myClipPolygonOut.RemoveAll();
    const int n = myClipPolygon.Count();
    // Each edge from a to b adds a if it is inside, then the crossing if the ends lie on different
    // sides. An edge from x = 1 to x = 3 against a wall at x = 2 that keeps the lower side adds a
    // and then the point at x = 2. The modulo closes the polygon from the last corner to the
    // first.
    for (int i = 0; i < n; ++i)
    {
      const KC_Vector3f& a = myClipPolygon[i];
      const KC_Vector3f& b = myClipPolygon[(i + 1) % n];
      const float da = locWall.myNormal.Dot(a) + locWall.myDistance;
      const float db = locWall.myNormal.Dot(b) + locWall.myDistance;
      if (da >= 0.0f)
        myClipPolygonOut.Add(a);
      KC_Vector3f locCrossing;
      if ((da >= 0.0f) != (db >= 0.0f) && locWall.IntersectLine(a, b - a, locCrossing))
        myClipPolygonOut.Add(locCrossing);
    }
    // The result is copied back so that the next wall reads it. A wall adds at most one corner to
    // a convex polygon, so a triangle ends with no more than 3 + 6 = 9.
    myClipPolygon.RemoveAll();
    for (int i = 0; i < myClipPolygonOut.Count(); ++i)
      myClipPolygon.Add(myClipPolygonOut[i]);
    if (myClipPolygon.Count() < 3)
      return;
  }
}

// The clipping mode: each triangle is cut to the cell's box and only the part inside is added, so
// a triangle across a border gives a part to each cell it touches. The used flags play no role
// here. The result is true even if nothing was added, so Split tests the index count itself.
bool ZA3D_LargeObjectSplitter::ClipCellTriangles(const KR_Mesh& aMesh, const float someBoneMatrix[16],
                                                 const KC_Vector3f& aCentre, float aHalfSize)
{
  const float s = 2.0f * aHalfSize;
  const int locCount = mySourceIndices.Count() - mySourceIndices.Count() % 3;
  for (int t = 0; t < locCount; t += 3)
  {
    SplitVertex locCorners[3];
    KC_Vector3f locPositions[3];
    for (int k = 0; k < 3; ++k)
    {
      ReadVertex(aMesh, mySourceIndices[t + k], someBoneMatrix, locCorners[k]);
      locPositions[k] = KC_Vector3f(locCorners[k].myX, locCorners[k].myY, locCorners[k].myZ);
    }
    // Triangles far from the box are passed over before any cutting.
    const KC_Vector3f locCentroid = (locPositions[0] + locPositions[1] + locPositions[2]) * (1.0f / 3.0f);
    // The distance from the centroid to the furthest corner gives a sphere around the triangle,
    // which makes the test below cheap.
    float locRadius = 0.0f;
    for (const KC_Vector3f& p : locPositions)
      locRadius = std::fmax(locRadius, (p - locCentroid).Length());
    const float locDistance = (locCentroid - aCentre).Length();
    // Both limits must be exceeded. The box's half diagonal is shorter than the larger of s and 2
    // * BOX_HALF_HEIGHT, so a triangle that reaches into the box is not passed over. Testing
    // against one limit alone could drop triangles when the other size is larger.
    if (locDistance > locRadius + s && locDistance > locRadius + 2.0f * BOX_HALF_HEIGHT)
      continue;
    myClipPolygon.RemoveAll();
    for (const KC_Vector3f& p : locPositions)
      myClipPolygon.Add(p);
    ClipPolygonToBox(aCentre, aHalfSize);
    const int n = myClipPolygon.Count();
    // Pieces index with 16 bits: a full piece takes no more.
    if (n < 3 || myVertices.Count() > 65535 - 3 * (n - 2))
      continue;
    // Cuts the polygon into a fan around corner 0: five corners give (0,1,2), (0,2,3) and (0,3,4).
    // Corners shared by neighbouring triangles are interpolated again and left to AddVertex to
    // weld.
    for (int k = 2; k < n; ++k)
      for (int locCorner : {0, k - 1, k})
        AddVertex(locInterpolate(locCorners, myClipPolygon[locCorner]), aMesh.myVertexFormat, true);
  }
  return true;
}

namespace
{
  // A copy of the source's first bone with its first state.
  KR_TemplateBone* locCopyFirstBone(const KR_TemplateObject& aSource)
  {
    const KR_TemplateBone& locSourceBone = aSource.GetBone(0);
    KR_TemplateBone* locBone = new KR_TemplateBone();
    locBone->CopySettings(locSourceBone);
    if (locSourceBone.myStates.Count() > 0)
    {
      KR_BoneState* locState = new KR_BoneState();
      locState->CopySettings(*locSourceBone.myStates[0]);
      locState->myTag = locSourceBone.myStates[0]->myTag;
      locBone->myStates.Add(locState);
    }
    return locBone;
  }

  // A mesh named aBase, or aBase_n with the first free n below 1000; null when none is free.
  KR_Mesh* locCreateNamedMesh(const KC_String& aBase)
  {
    KR_Mesh* locMesh = KR_Mesh::Create(aBase.GetString());
    for (int n = 0; !locMesh && n < 1000; ++n)
    {
      KC_String locTry;
      locTry.Format("%s_%d", aBase.GetString(), n);
      locMesh = KR_Mesh::Create(locTry.GetString());
    }
    return locMesh;
  }

  // One split vertex at position p in the piece's vertex format.
  void locWriteVertex(uint8_t* v, const ZA3D_LargeObjectSplitter::SplitVertex& s, const float (&p)[3],
                      uint32_t aFormat, int aNumUVs)
  {
    locWrite(v, KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_XYZ, aFormat), p);
    if (aFormat & KR_VERTEXFLAG_NORMAL)
    {
      const float n[3] = {s.myNX, s.myNY, s.myNZ};
      locWrite(v, KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_NORMAL, aFormat), n);
    }
    if (aFormat & KR_VERTEXFLAG_DIFFUSE)
      locWrite(v, KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, aFormat), s.myColor);
    if (aFormat & KR_VERTEXFLAG_TANGENT)
      locWrite(v, KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_TANGENT, aFormat), s.myColor2);
    if (aFormat & KR_VERTEXFLAG_SPECULAR)
      locWrite(v, KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_SPECULAR, aFormat), s.mySpecular);
    if (aNumUVs >= 1)
    {
      const float uv[2] = {s.myU0, s.myV0};
      locWrite(v, KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV1, aFormat), uv);
    }
    if (aNumUVs >= 2)
    {
      const float uv[2] = {s.myU1, s.myV1};
      locWrite(v, KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV2, aFormat), uv);
    }
  }
}

// Builds a template with one bone and one mesh from myVertices and myIndices, which must be filled
// for this piece and hold at least one triangle. Returns null after a failed step, having released
// the template if there was one. On success the caller receives the template.
KR_TemplateObject* ZA3D_LargeObjectSplitter::CreatePiece(int aColumn, int aRow, const KR_TemplateObject& aSource,
                                                         const KR_Mesh& aMesh, const KC_Vector3f& aPosition)
{
  KC_String locName;
  locName.Format("%s_%dx%d", aSource.myName.GetString(), aColumn, aRow);
  KR_TemplateObject* locTemplate = KR_TemplateObject::CreateInMemory(locName.GetString());
  if (!locTemplate)
  {
    KC_ERROR("Couldn't create road object %s, Check for more than one instance of the same road KRB!",
             locName.GetString());
    return nullptr;
  }
  KR_TemplateBone* locBone = locCopyFirstBone(aSource);
  // The bone goes into the template at once, before the steps that can fail, so from here on the
  // failure paths have only the template to release.
  locTemplate->myBones.Add(locBone);

  KC_String locMeshBase;
  locMeshBase.Format("%s_%dx%d", aMesh.myName.GetString(), aColumn, aRow);
  KR_Mesh* locMesh = locCreateNamedMesh(locMeshBase);
  if (!locMesh)
  {
    KC_ERROR("Couldn't name a mesh for the road piece %s", locName.GetString());
    locTemplate->Release();
    return nullptr;
  }
  locBone->myMesh = locMesh;
  locMesh->CopySetupFrom(aMesh);

  // The vertices relative to the piece's position, with their bounds.
  const int locUVs = KR_Vertex::GetNumUVs(aMesh.myVertexFormat);
  // The texture flag stands for the number of sets: a source with two sets gets UV2 alone, not UV1
  // and UV2 together. Source members outside this list do not reach the piece, so its vertex size
  // can be smaller than the source's.
  const uint32_t locFormat = KR_VERTEXFLAG_XYZ | (aMesh.myVertexFormat & locCopiedMembers) |
                             (locUVs >= 2 ? uint32_t(KR_VERTEXFLAG_UV2) : (locUVs == 1 ? uint32_t(KR_VERTEXFLAG_UV1) : 0u));
  const int locSize = KR_Vertex::CalcVertexSize(locFormat);
  const int locCount = myVertices.Count();
  uint8_t* locBytes = new uint8_t[size_t(locCount) * size_t(locSize)];
  memset(locBytes, 0, size_t(locCount) * size_t(locSize));
  // The bounds start inside out so that the first vertex replaces both ends.
  KC_Vector3f locMin(1e30f, 1e30f, 1e30f), locMax(-1e30f, -1e30f, -1e30f);
  float locRadius = 0.01f;
  for (int i = 0; i < locCount; ++i)
  {
    const SplitVertex& s = myVertices[i];
    const float p[3] = {s.myX - aPosition.x, s.myY - aPosition.y, s.myZ - aPosition.z};
    locWriteVertex(locBytes + size_t(i) * size_t(locSize), s, p, locFormat, locUVs);
    for (int c = 0; c < 3; ++c)
    {
      locMin[c] = p[c] < locMin[c] ? p[c] : locMin[c];
      locMax[c] = p[c] > locMax[c] ? p[c] : locMax[c];
    }
    // The radius is measured from the piece's position, not from the middle of its bounds, and
    // never falls below 0.01.
    const float locDistance = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    locRadius = locDistance > locRadius ? locDistance : locRadius;
  }

  // The geometry: indices and one level.
  uint16_t* locIndices = new uint16_t[size_t(myIndices.Count())];
  for (int i = 0; i < myIndices.Count(); ++i)
    locIndices[i] = myIndices[i];
  KR_MeshLod* locLods = new KR_MeshLod[1];
  // Clearing the level first leaves the fields not set below at zero, among them myFirstIndex,
  // which fits a mesh whose only level starts at its first index.
  memset(locLods, 0, sizeof(KR_MeshLod));
  locLods[0].myLodDistance = 1e15f;
  locLods[0].myMeshType = aMesh.myLods ? aMesh.myLods[0].myMeshType : 0;
  locLods[0].myNumVerts = uint32_t(locCount);
  locLods[0].myNumIndices = uint32_t(myIndices.Count());
  locMesh->myVertexFormat = locFormat;
  locMesh->myVertexSize = locSize;
  // SetGeometry adds the bytes to the renderer's mesh-memory total.
  locMesh->SetGeometry(locBytes, locCount, locIndices, myIndices.Count(), locLods, 1);
  locMesh->myRadius = locRadius;
  locTemplate->myRadius = locRadius;
  // The middle of the bounds, relative to the piece's position like the vertices.
  locTemplate->myHeaderVector = (locMin + locMax) * 0.5f;
  if (!locMesh->Prepare())
  {
    locTemplate->Release();
    return nullptr;
  }
  return locTemplate;
}

namespace
{
  // The source's one mesh when it can be cut: positioned, one level, at most
  // two sets of 2D texture coordinates, its vertices still in memory; null,
  // with the reason logged, otherwise.
  const KR_Mesh* locSplittableMesh(const KR_TemplateObject& aSource)
  {
    if (aSource.GetNumBones() != 1)
    {
      KC_ERROR("Splitting %s failed: srcTO->myNumBones == 1", aSource.myName.GetString());
      return nullptr;
    }
    const KR_Mesh* locMesh = aSource.GetBone(0).myMesh;
    if (!locMesh || !(locMesh->myVertexFormat & KR_VERTEXFLAG_XYZ) || KR_Vertex::GetNumUVs(locMesh->myVertexFormat) > 2 ||
        KR_Vertex::GetNumUVDimensions(locMesh->myVertexFormat) != 2 || locMesh->myNumLods != 1)
    {
      KC_ERROR("Splitting %s failed: its mesh is not one positioned single-LOD mesh of at most two UV sets",
               aSource.myName.GetString());
      return nullptr;
    }
    // GetVerts is called through a non-const reference, although the splitter only reads the mesh.
    // The check has to come before the first ReadVertex, which uses myVerts directly without a
    // test of its own.
    KR_Mesh& locEditable = const_cast<KR_Mesh&>(*locMesh);
    if (!locEditable.GetVerts() || !locMesh->myIndices)
    {
      KC_ERROR("TECHTEAM: myVerts used after vertex buffers created and original mesh data evicted. Mesh: %s",
               locMesh->myName.GetString());
      return nullptr;
    }
    return locMesh;
  }

  // The level's indices, each checked against the vertices, with a used flag
  // each; false, with an error, for an index past the vertices.
  bool locCopySourceIndices(const KR_Mesh& aMesh, const char* aName, KC_GrowingArray<uint16_t>& someIndices,
                            KC_GrowingArray<bool>& someUsedFlags)
  {
    const KR_MeshLod& locLod = aMesh.myLods[0];
    someIndices.RemoveAll();
    someUsedFlags.RemoveAll();
    for (uint32_t i = 0; i < locLod.myNumIndices; ++i)
    {
      const uint32_t locAt = locLod.myFirstIndex + i;
      // A level that claims more indices than the mesh has is cut short without an error; the
      // triangle loops then drop an incomplete last triangle.
      if (locAt >= uint32_t(aMesh.myNumTotalIndices))
        break;
      const uint16_t locIndex = aMesh.myIndices[locAt];
      if (int(locIndex) >= aMesh.myNumTotalVerts)
      {
        KC_ERROR("Splitting %s failed: an index points past its vertices", aName);
        return false;
      }
      someIndices.Add(locIndex);
      someUsedFlags.Add(false);
    }
    return true;
  }
}

// Fills three parallel lists, one entry per piece: template, position and cell. An entry's
// template is null when CreatePiece failed, so callers must test it even though Split returned
// true. False means the source or the grid could not be used, and the lists are then empty.
bool ZA3D_LargeObjectSplitter::Split(KR_MainObject* aSource, KC_GrowingArray<KR_TemplateObject*>& someTemplates,
                                     KC_GrowingArray<KC_Vector3f>& somePositions, KC_GrowingArray<Cell>& someCells,
                                     float anOriginX, float anOriginZ, float aWorldSize, int aNumCells, bool aClipFlag)
{
  someTemplates.RemoveAll();
  somePositions.RemoveAll();
  someCells.RemoveAll();
  KR_TemplateObject* locSourceTemplate = aSource ? aSource->GetTemplate() : nullptr;
  // The negated comparison also turns away a world size that is not a number, which a plain test
  // for <= 0 would let through.
  if (!locSourceTemplate || aNumCells <= 0 || !(aWorldSize > 0.0f))
  {
    KC_ERROR("Splitting an object failed: no template or no grid to split over");
    return false;
  }
  // The source is updated before its bone matrix is read below, so keep this order.
  aSource->Update(0);
  const KR_Mesh* locMesh = locSplittableMesh(*locSourceTemplate);
  if (!locMesh)
    return false;
  float locBone[16];
  const KC_Matrix44& locMatrix = aSource->GetBoneMatrix(0);
  for (int i = 0; i < 16; ++i)
    locBone[i] = locMatrix(i / 4, i % 4);
  if (!locCopySourceIndices(*locMesh, locSourceTemplate->myName.GetString(), mySourceIndices, myUsedFlags))
    return false;

  // One piece per cell that holds triangles, placed at the cell's centre and
  // the mean height of its vertices; then one for what no cell took.
  const float s = aWorldSize / float(aNumCells);
  // Rows run along z and columns along x, starting at the origin corner. In assigning mode this
  // order matters, since a triangle that touches several cells goes to the first one visited.
  for (int r = 0; r < aNumCells; ++r)
    for (int c = 0; c < aNumCells; ++c)
    {
      // With an origin of 0, a world size of 100 and 4 cells, s is 25 and column 1 has its centre
      // at 37.5. The height is 0, so the box reaches BOX_HALF_HEIGHT above and below zero.
      const KC_Vector3f locCentre(anOriginX + float(c) * s + s * 0.5f, 0.0f, anOriginZ + float(r) * s + s * 0.5f);
      myVertices.RemoveAll();
      myIndices.RemoveAll();
      const bool locFilled = aClipFlag ? ClipCellTriangles(*locMesh, locBone, locCentre, s * 0.5f)
                                       : CollectCellTriangles(*locMesh, locBone, locCentre, s * 0.5f, false);
      if (!locFilled || myIndices.Count() <= 2)
        continue;
      float locY = 0.0f;
      // The mean is taken over the stored vertices, so a welded one counts once. The index check
      // above ensures there is at least one, which keeps the division below from dividing by zero.
      for (int i = 0; i < myVertices.Count(); ++i)
        locY += myVertices[i].myY;
      const KC_Vector3f locPosition(locCentre.x, locY / float(myVertices.Count()), locCentre.z);
      // Vertices become relative to locPosition, so the piece appears in its old place only when
      // it is put at the position stored beside it.
      someTemplates.Add(CreatePiece(c, r, *locSourceTemplate, *locMesh, locPosition));
      somePositions.Add(locPosition);
      someCells.Add(Cell{c, r});
    }
  // The arrays still hold the last cell's triangles and must be emptied before the leftover piece
  // is gathered.
  myVertices.RemoveAll();
  myIndices.RemoveAll();
  // Takes the triangles without a corner in any cell's box, such as one that spans a whole cell or
  // lies off the grid. Its position is the origin, so its vertices keep their transformed
  // coordinates, and the cell -1, -1 marks it. Clipping mode makes no such piece, so what lies
  // outside the grid's boxes is left out there.
  if (!aClipFlag && CollectCellTriangles(*locMesh, locBone, KC_Vector3f(0, 0, 0), 0.0f, true))
  {
    someTemplates.Add(CreatePiece(-1, -1, *locSourceTemplate, *locMesh, KC_Vector3f(0, 0, 0)));
    somePositions.Add(KC_Vector3f(0, 0, 0));
    someCells.Add(Cell{-1, -1});
  }
  return true;
}
