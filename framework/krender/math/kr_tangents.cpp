// The mesh-rewriting passes of KR_MathUtil: per-vertex tangent frames for
// normal mapping, and the direction a mesh stores in its diffuse colours.
#include "kr_math.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_hybridarray.h"
#include "km_lerputils.h"
#include "kr_mesh.h"
#include "kr_vertex.h"

#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>

namespace
{
  // Corners whose face normals differ by more than this (120 degrees) do not
  // share a tangent frame.
  const float locMaxSmoothingAngle = 2.0944993f;
  // Two unit vectors with a dot product of 0.85 are about 32 degrees apart. A corner whose tangent
  // or binormal strays further than that from its vertex's frame gets its own copy of the vertex.
  const float locMinFrameAgreement = 0.85f;
  // The largest vertex count a batch of 16-bit indices may reach.
  const int locMaxVertices = 65535;

  // Every element of a vertex, unpacked from the mesh's layout.
  struct locWorkVertex
  {
    float myPosition[4];
    float myWeights[3];
    uint8_t myBlendIndices[4];
    KC_Vector3f myNormal;
    uint32_t myDiffuse;
    // Holds the element at KR_VERTEXFLAG_TANGENT, where the packed tangent goes. The element at
    // KR_VERTEXFLAG_SPECULAR is kept in myExtra, so the two must not be swapped when either is
    // edited.
    uint32_t mySpecular;
    float myUVs[8][2];
    uint32_t myExtra;
    // Working values that Pack does not write out. The tangent reaches the mesh through
    // mySpecular, and the binormal only as the handedness in that word's top byte.
    KC_Vector3f myTangent;
    KC_Vector3f myBinormal;
  };

  struct locWorkTriangle
  {
    // Indices into the batch's myVertices, not into the mesh. Splitting redirects single corners
    // to appended copies.
    int myIndices[3];
    KC_Vector3f myNormal;
    KC_Vector3f myTangent;
    KC_Vector3f myBinormal;
    // One frame per corner, because each corner smooths over the triangles of its own vertex and
    // is squared to that vertex's normal.
    KC_Vector3f myCornerTangents[3];
    KC_Vector3f myCornerBinormals[3];
  };

  // The offsets of every element in one layout.
  struct locLayout
  {
    // Optional elements are tested with offset >= 0, so a negative offset means the format lacks
    // the element. The position has no offset of its own and is taken to start the vertex.
    explicit locLayout(uint32_t aFormat)
      : myFormat(aFormat),
        mySize(KR_Vertex::CalcVertexSize(aFormat)),
        myPositionFloats(!KR_Vertex::HasPosition(aFormat) ? 0 : ((aFormat & KR_VERTEXFLAG_XYZ) ? 3 : 4)),
        myNumWeights(KR_Vertex::GetNumWeights(aFormat)),
        myNumUVs(KR_Vertex::GetNumUVs(aFormat)),
        myWeights(KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_WEIGHT1, aFormat)),
        myBlendIndices(KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, aFormat)),
        myNormal(KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_NORMAL, aFormat)),
        myDiffuse(KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, aFormat)),
        mySpecular(KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_TANGENT, aFormat)),
        myUVs(KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV1, aFormat)),
        myExtra(KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_SPECULAR, aFormat))
    {
    }

    void Unpack(const uint8_t* aVertex, locWorkVertex& anOut) const
    {
      // Elements the layout lacks must read as zero, since the vertex may be packed into a layout
      // that has more of them. The cast lets memset clear a struct whose vector members are class
      // types.
      memset(static_cast<void*>(&anOut), 0, sizeof(anOut));
      memcpy(anOut.myPosition, aVertex, sizeof(float) * (size_t)myPositionFloats);
      if (myWeights >= 0)
        memcpy(anOut.myWeights, aVertex + myWeights, sizeof(float) * (size_t)myNumWeights);
      if (myBlendIndices >= 0)
        memcpy(anOut.myBlendIndices, aVertex + myBlendIndices, 4);
      if (myNormal >= 0)
      {
        // Goes through a plain float array, so neither the alignment of the vertex bytes nor the
        // memory layout of KC_Vector3f matters.
        float locNormal[3];
        memcpy(locNormal, aVertex + myNormal, sizeof(locNormal));
        anOut.myNormal.Set(locNormal[0], locNormal[1], locNormal[2]);
      }
      else
      {
        anOut.myNormal.Set(0.0f, 0.0f, 0.0f);
      }
      if (myDiffuse >= 0)
        memcpy(&anOut.myDiffuse, aVertex + myDiffuse, 4);
      if (mySpecular >= 0)
        memcpy(&anOut.mySpecular, aVertex + mySpecular, 4);
      if (myUVs >= 0)
        memcpy(anOut.myUVs, aVertex + myUVs, sizeof(float) * 2 * (size_t)myNumUVs);
      if (myExtra >= 0)
        memcpy(&anOut.myExtra, aVertex + myExtra, 4);
      // A zero tangent and binormal mark a vertex that has no frame yet; locSplitVertexFrames
      // relies on this.
      anOut.myTangent.Set(0.0f, 0.0f, 0.0f);
      anOut.myBinormal.Set(0.0f, 0.0f, 0.0f);
    }

    // The layout may differ from the one that unpacked the vertex. GenerateTangents reads with the
    // old layout and writes with one that has the tangent element, so later elements can land at
    // other offsets.
    void Pack(const locWorkVertex& aVertex, uint8_t* anOut) const
    {
      memcpy(anOut, aVertex.myPosition, sizeof(float) * (size_t)myPositionFloats);
      if (myWeights >= 0)
        memcpy(anOut + myWeights, aVertex.myWeights, sizeof(float) * (size_t)myNumWeights);
      if (myBlendIndices >= 0)
        memcpy(anOut + myBlendIndices, aVertex.myBlendIndices, 4);
      if (myNormal >= 0)
      {
        const float locNormal[3] = {aVertex.myNormal.x, aVertex.myNormal.y, aVertex.myNormal.z};
        memcpy(anOut + myNormal, locNormal, sizeof(locNormal));
      }
      if (myDiffuse >= 0)
        memcpy(anOut + myDiffuse, &aVertex.myDiffuse, 4);
      if (mySpecular >= 0)
        memcpy(anOut + mySpecular, &aVertex.mySpecular, 4);
      if (myUVs >= 0)
        memcpy(anOut + myUVs, aVertex.myUVs, sizeof(float) * 2 * (size_t)myNumUVs);
      if (myExtra >= 0)
        memcpy(anOut + myExtra, &aVertex.myExtra, 4);
    }

    uint32_t myFormat;
    int mySize;
    int myPositionFloats;
    int myNumWeights;
    int myNumUVs;
    int myWeights;
    int myBlendIndices;
    int myNormal;
    int myDiffuse;
    int mySpecular;
    int myUVs;
    int myExtra;
  };

  KC_Vector3f locPosition(const locWorkVertex& aVertex)
  {
    return KC_Vector3f(aVertex.myPosition[0], aVertex.myPosition[1], aVertex.myPosition[2]);
  }

  // The exact comparison is deliberate: it looks for the zeros Unpack stored, not for short
  // vectors.
  bool locIsUnset(const KC_Vector3f& aVector)
  {
    return aVector.x == 0.0f && aVector.y == 0.0f && aVector.z == 0.0f;
  }

  // The vertices and triangles of one batch after splitting.
  struct locBatchWork
  {
    locBatchWork() : myVertices(0, 1024, false), myTriangles(0, 1024, false) {}
    KC_GrowingArray<locWorkVertex> myVertices;
    KC_GrowingArray<locWorkTriangle> myTriangles;
  };

  // One list per original batch vertex, holding indices into myTriangles. A triangle that names
  // the same vertex at two corners is listed twice and weighs double in the smoothing.
  typedef KC_GrowingArray<KC_HybridArray<int, 4>> locUserLists;

  // 1. Working copies of the batch's vertices and triangles (indices made
  // batch-relative and checked).
  bool locCopyBatch(const KR_Mesh& aMesh, const KR_MeshBatch& aBatch, const locLayout& aLayout, locBatchWork& aWork)
  {
    // Copied in order, so a batch-relative index is also the index into myVertices. Copies made by
    // splitting come after these and leave them in place.
    for (int i = 0; i < aBatch.myVertexCount; ++i)
    {
      locWorkVertex locVertex;
      aLayout.Unpack(aMesh.myVerts + (size_t)aLayout.mySize * (size_t)(aBatch.myFirstVertex + i), locVertex);
      if (!aWork.myVertices.Add(locVertex))
        return false;
    }
    // Leftover indices that make no whole triangle are dropped: 7 indices give 2 triangles, and
    // the batch is later written back with 6.
    const int locNumTriangles = aBatch.myIndexCount / 3;
    for (int t = 0; t < locNumTriangles; ++t)
    {
      locWorkTriangle locTriangle;
      for (int c = 0; c < 3; ++c)
      {
        // Mesh indices count from the start of the mesh's vertices. With a first vertex of 100,
        // index 103 becomes 3. The check that follows is what lets the later stages index
        // myVertices without testing again.
        const int locIndex = int(aMesh.myIndices[aBatch.myIndexOffset + 3 * t + c]) - aBatch.myFirstVertex;
        if (locIndex < 0 || locIndex >= aBatch.myVertexCount)
        {
          KC_ERROR("TECHTEAM: GenerateTangents: an index of mesh %s leaves its batch", aMesh.myName.GetString());
          return false;
        }
        locTriangle.myIndices[c] = locIndex;
      }
      if (!aWork.myTriangles.Add(locTriangle))
        return false;
    }
    return true;
  }

  // 2. Face frames: each triangle's normal, tangent and binormal.
  void locComputeFaceFrames(locBatchWork& aWork)
  {
    for (locWorkTriangle& locTriangle : aWork.myTriangles)
    {
      const locWorkVertex& locA = aWork.myVertices[locTriangle.myIndices[0]];
      const locWorkVertex& locB = aWork.myVertices[locTriangle.myIndices[1]];
      const locWorkVertex& locC = aWork.myVertices[locTriangle.myIndices[2]];
      KR_MathUtil::GetTriangleNormal(locTriangle.myNormal, locPosition(locA), locPosition(locB), locPosition(locC));
      KC_Vector3f locTangent, locBinormal;
      KR_MathUtil::GetTangentFrame(locPosition(locA), locPosition(locB), locPosition(locC), locA.myUVs[0][0],
                                   locA.myUVs[0][1], locB.myUVs[0][0], locB.myUVs[0][1], locC.myUVs[0][0],
                                   locC.myUVs[0][1], locTangent, locBinormal);
      // Makes the tangent perpendicular to the binormal, which stays as it is: the first input is
      // the axis, the second the vector to straighten. With axis (0, 1, 0) and vector (0.6, 0.8,
      // 0) the closest axis point is (0, 0.8, 0), leaving (1, 0, 0).
      KR_MathUtil::GetAxisNormal(locTriangle.myTangent, locBinormal, locTangent);
      locTriangle.myBinormal = locBinormal;
    }
  }

  // 3. The triangles of every vertex.
  bool locGatherUsers(const locBatchWork& aWork, locUserLists& someUsers)
  {
    for (int t = 0; t < aWork.myTriangles.Count(); ++t)
    {
      for (int c = 0; c < 3; ++c)
      {
        if (!someUsers[aWork.myTriangles[t].myIndices[c]].Add(t))
          return false;
      }
    }
    return true;
  }

  // 4. Smoothed corner frames: the face frames of the vertex's triangles
  // within the smoothing angle and facing the same way, about its normal.
  void locSmoothCornerFrames(locBatchWork& aWork, const locUserLists& someUsers)
  {
    for (int t = 0; t < aWork.myTriangles.Count(); ++t)
    {
      locWorkTriangle& locT = aWork.myTriangles[t];
      for (int c = 0; c < 3; ++c)
      {
        const int locVertex = locT.myIndices[c];
        KC_Vector3f locTangentSum(0.0f, 0.0f, 0.0f);
        KC_Vector3f locBinormalSum(0.0f, 0.0f, 0.0f);
        const KC_HybridArray<int, 4>& locList = someUsers[locVertex];
        for (int u = 0; u < locList.Count(); ++u)
        {
          const locWorkTriangle& locU = aWork.myTriangles[locList[u]];
          // Rounding can push the dot product of two unit normals just past 1 or -1, where acos
          // gives NaN. NaN compares false with the limit, so without the clamp two exactly opposed
          // faces could pass as smooth neighbours.
          const float locCos = std::fmax(-1.0f, std::fmin(1.0f, locT.myNormal.Dot(locU.myNormal)));
          // Faces at a right angle (dot 0, angle 1.571) still share a frame, while a dot of -0.6
          // (angle 2.214) keeps them apart.
          if (std::acos(locCos) > locMaxSmoothingAngle)
            continue;
          // Keeps triangles with mirrored texture coordinates out of each other's sums. Everything
          // accepted has a positive dot product with this triangle's own vectors, so the sums
          // cannot cancel to zero. The negated form also skips NaN, which a plain <= test would
          // let through.
          if (!(locT.myTangent.Dot(locU.myTangent) > 0.0f) || !(locT.myBinormal.Dot(locU.myBinormal) > 0.0f))
            continue;
          locTangentSum += locU.myTangent;
          locBinormalSum += locU.myBinormal;
        }
        locTangentSum.NormalizeSafe();
        locBinormalSum.NormalizeSafe();
        const KC_Vector3f& locNormal = aWork.myVertices[locVertex].myNormal;
        // Tangent and binormal are each made perpendicular to the vertex normal, but not to each
        // other. This needs a normal of about unit length: the axis segment ends at the normal's
        // tip, so a shorter one would remove only part of the lean.
        KR_MathUtil::GetAxisNormal(locT.myCornerTangents[c], locNormal, locTangentSum);
        KR_MathUtil::GetAxisNormal(locT.myCornerBinormals[c], locNormal, locBinormalSum);
      }
    }
  }

  // 5. Frames per vertex, split where a corner disagrees; false when the
  // copies would pass the vertex limit.
  bool locSplitVertexFrames(const KR_Mesh& aMesh, locBatchWork& aWork)
  {
    for (int t = 0; t < aWork.myTriangles.Count(); ++t)
    {
      for (int c = 0; c < 3; ++c)
      {
        // The references are taken afresh for every corner, because the Add below can grow
        // myVertices and an earlier reference into it may no longer hold.
        locWorkTriangle& locT = aWork.myTriangles[t];
        const int locIndex = locT.myIndices[c];
        locWorkVertex& locVertex = aWork.myVertices[locIndex];
        // The first corner to reach a vertex gives it its frame, so the result depends on triangle
        // order. Later corners that agree use that frame unchanged; nothing is averaged here.
        if (locIsUnset(locVertex.myTangent) && locIsUnset(locVertex.myBinormal))
        {
          locVertex.myTangent = locT.myCornerTangents[c];
          locVertex.myBinormal = locT.myCornerBinormals[c];
          continue;
        }
        // Compared only with the original vertex, not with copies already made. If three corners
        // disagree with it in the same way, three separate copies are added.
        if (locVertex.myTangent.Dot(locT.myCornerTangents[c]) < locMinFrameAgreement ||
            locVertex.myBinormal.Dot(locT.myCornerBinormals[c]) < locMinFrameAgreement)
        {
          // A batch may reach exactly 65,535 vertices, with 65,534 as its highest index. The total
          // over all batches is checked in GenerateTangents.
          if (aWork.myVertices.Count() >= locMaxVertices)
          {
            KC_ERROR("TECHTEAM: GenerateTangents: a batch of mesh %s would pass %d vertices; the mesh is left as "
                     "it was",
                     aMesh.myName.GetString(), locMaxVertices);
            return false;
          }
          // Copied to a local first, so that Add is not handed a reference into the array it may
          // be growing. Position, weights, texture coordinates and the rest go along unchanged.
          locWorkVertex locCopy = locVertex;
          locCopy.myTangent = locT.myCornerTangents[c];
          locCopy.myBinormal = locT.myCornerBinormals[c];
          if (!aWork.myVertices.Add(locCopy))
            return false;
          aWork.myTriangles[t].myIndices[c] = aWork.myVertices.Count() - 1;
        }
      }
    }
    return true;
  }

  // For one batch; false (with an error logged) for a batch
  // whose indices leave it or that cannot be held.
  bool locBuildBatch(const KR_Mesh& aMesh, const KR_MeshBatch& aBatch, const locLayout& aLayout, locBatchWork& aWork)
  {
    // Must come before locCopyBatch, which reads the mesh arrays by these ranges. A batch that
    // ends exactly at the end passes: first vertex 90 and 10 vertices in a mesh of 100.
    if (aBatch.myFirstVertex < 0 || aBatch.myVertexCount < 0 || aBatch.myIndexOffset < 0 || aBatch.myIndexCount < 0 ||
        aBatch.myFirstVertex + aBatch.myVertexCount > aMesh.myNumTotalVerts ||
        aBatch.myIndexOffset + aBatch.myIndexCount > aMesh.myNumTotalIndices)
    {
      KC_ERROR("TECHTEAM: GenerateTangents: a batch of mesh %s lies outside its arrays", aMesh.myName.GetString());
      return false;
    }
    if (!locCopyBatch(aMesh, aBatch, aLayout, aWork))
      return false;
    // The order of stages matters. Smoothing reads the face frames of neighbouring triangles, so
    // all of them must be ready. Splitting comes last, since it points corners at vertices beyond
    // the end of locUsers.
    locComputeFaceFrames(aWork);
    locUserLists locUsers(aBatch.myVertexCount > 0 ? aBatch.myVertexCount : 1, 1024, true);
    locUsers.SetCount(aBatch.myVertexCount);
    if (!locGatherUsers(aWork, locUsers))
      return false;
    locSmoothCornerFrames(aWork, locUsers);
    return locSplitVertexFrames(aMesh, aWork);
  }
}

namespace
{
  // The batches' vertices (with the tangent and its handedness packed into
  // the specular colour) and indices one after another into the new arrays;
  // each batch's place in them is noted.
  void locWriteBatches(KR_Mesh& aMesh, const KC_GrowingArray<locBatchWork*>& someWork, const locLayout& aLayout,
                       uint8_t* someVertices, uint16_t* someIndices)
  {
    int locFirstVertex = 0;
    int locIndexOffset = 0;
    // someWork[b] must belong to myBatches[b]. Batches are laid end to end, so vertices that no
    // batch covers disappear and vertices covered by two batches are written twice.
    for (int b = 0; b < aMesh.myBatches.Count(); ++b)
    {
      locBatchWork& locBatch = *someWork[b];
      KR_MeshBatch& locMeshBatch = aMesh.myBatches[b];
      locMeshBatch.myFirstVertex = locFirstVertex;
      locMeshBatch.myIndexOffset = locIndexOffset;
      locMeshBatch.myVertexCount = locBatch.myVertices.Count();
      locMeshBatch.myIndexCount = 3 * locBatch.myTriangles.Count();
      // Indices must be written before the vertices, because the vertex loop advances
      // locFirstVertex. If the first batch has 40 vertices, relative index 3 of the second is
      // stored as 43.
      for (const locWorkTriangle& locTriangle : locBatch.myTriangles)
      {
        for (int c = 0; c < 3; ++c)
          someIndices[locIndexOffset++] = uint16_t(locTriangle.myIndices[c] + locFirstVertex);
      }
      for (locWorkVertex& locVertex : locBatch.myVertices)
      {
        uint32_t locSpecular = KR_MathUtil::PackNormal(locVertex.myTangent);
        // Near 1 when the binormal follows normal x tangent, near -1 when the texture is mirrored.
        // The clamp protects the byte: 1.01 would scale to 256, which the mask turns into 0, the
        // value for the opposite hand.
        const float locHandedness =
          std::fmax(-1.0f, std::fmin(1.0f, locVertex.myBinormal.Dot(locVertex.myNormal.Cross(locVertex.myTangent))));
        // PackNormal fills the top byte with 255, so it is cleared first. Handedness -1 is stored
        // as 0, 0 as 127 and 1 as 255.
        locSpecular = (locSpecular & 0x00FFFFFFu) | (uint32_t((int)((locHandedness * 0.5f + 0.5f) * 255.0f)) & 0xFF) << 24;
        locVertex.mySpecular = locSpecular;
        aLayout.Pack(locVertex, someVertices + (size_t)aLayout.mySize * (size_t)locFirstVertex);
        ++locFirstVertex;
      }
    }
  }
}

// Works in two phases: every batch is built in working copies, and only when all have succeeded
// and the new arrays exist is the mesh changed. Each return of false comes before locWriteBatches,
// the point where the batches start to be rewritten.
bool KR_MathUtil::GenerateTangents(KR_Mesh& aMesh)
{
  const uint32_t locFormat = aMesh.myVertexFormat;
  if (KR_Vertex::GetNumUVs(locFormat) == 0 || !(locFormat & KR_VERTEXFLAG_NORMAL) || !aMesh.GetVerts() ||
      !KR_Vertex::HasPosition(locFormat))
    return false;
  const locLayout locOld(locFormat);
  // The offsets come from the format alone, so a mesh with a different vertex size would be read
  // at the wrong places. Missing indices are accepted only when the index total is zero.
  if (aMesh.myVertexSize != locOld.mySize || (aMesh.myNumTotalIndices > 0 && !aMesh.myIndices))
  {
    KC_ERROR("TECHTEAM: GenerateTangents: mesh %s does not match its vertex format", aMesh.myName.GetString());
    return false;
  }
  const int locNumBatches = aMesh.myBatches.Count();
  KC_GrowingArray<locBatchWork*> locWork(locNumBatches > 0 ? locNumBatches : 1, 16, false);
  auto locFreeWork = [&]() {
    for (locBatchWork* locBatch : locWork)
      delete locBatch;
  };
  // Counts after splitting. Batches of 40,000 and 30,000 vertices fit singly, but together they
  // exceed what 16-bit indices can address.
  int locTotalVertices = 0;
  int locTotalIndices = 0;
  for (int b = 0; b < locNumBatches; ++b)
  {
    locBatchWork* locBatch = new (std::nothrow) locBatchWork();
    if (!locBatch || !locWork.Add(locBatch) || !locBuildBatch(aMesh, aMesh.myBatches[b], locOld, *locBatch))
    {
      // If Add failed, the list does not hold the batch and it must be deleted here. If building
      // failed, it is the last entry and locFreeWork deletes it; the test prevents a double
      // delete.
      if (locBatch && (locWork.Count() == 0 || locWork.GetLast() != locBatch))
        delete locBatch;
      locFreeWork();
      return false;
    }
    // Indices are written as relative index + first vertex in 16 bits.
    if (locTotalVertices + locBatch->myVertices.Count() > locMaxVertices)
    {
      KC_ERROR("TECHTEAM: GenerateTangents: mesh %s would pass %d vertices; the mesh is left as it was",
               aMesh.myName.GetString(), locMaxVertices);
      locFreeWork();
      return false;
    }
    locTotalVertices += locBatch->myVertices.Count();
    locTotalIndices += 3 * locBatch->myTriangles.Count();
  }

  // A mesh that already has the tangent element keeps its format, and its old tangents are
  // overwritten.
  const locLayout locNew(locFormat | KR_VERTEXFLAG_TANGENT);
  uint8_t* locVertices = new (std::nothrow) uint8_t[(size_t)locNew.mySize * (size_t)(locTotalVertices > 0 ? locTotalVertices : 1)];
  uint16_t* locIndices = new (std::nothrow) uint16_t[(size_t)(locTotalIndices > 0 ? locTotalIndices : 1)];
  if (!locVertices || !locIndices)
  {
    // Either allocation may be the one that failed; delete[] on a null pointer does nothing.
    delete[] locVertices;
    delete[] locIndices;
    locFreeWork();
    KC_ERROR("TECHTEAM: GenerateTangents: out of memory for mesh %s", aMesh.myName.GetString());
    return false;
  }
  locWriteBatches(aMesh, locWork, locNew, locVertices, locIndices);
  locFreeWork();
  // The mesh owns these arrays, and they must have come from new[]. Pointers into the old vertices
  // or indices that were held elsewhere are dangling from here on.
  delete[] aMesh.myVerts;
  delete[] aMesh.myIndices;
  aMesh.myVerts = locVertices;
  aMesh.myIndices = locIndices;
  aMesh.myNumTotalVerts = locTotalVertices;
  aMesh.myNumTotalIndices = locTotalIndices;
  // Format and size have to change together with the arrays, since readers derive stride and
  // offsets from them.
  aMesh.myVertexFormat = locNew.myFormat;
  aMesh.myVertexSize = locNew.mySize;
  return true;
}

namespace
{
  // Needs a layout that starts with at least three position floats; callers check the index range
  // themselves.
  KC_Vector3f locMeshPosition(const KR_Mesh& aMesh, const locLayout& aLayout, int anIndex)
  {
    float locP[3];
    memcpy(locP, aMesh.myVerts + (size_t)aLayout.mySize * (size_t)anIndex, sizeof(locP));
    return KC_Vector3f(locP[0], locP[1], locP[2]);
  }

  // Face normals summed per vertex; false for an index past the vertices.
  bool locSumFaceNormals(const KR_Mesh& aMesh, const locLayout& aLayout, KC_GrowingArray<KC_Vector3f>& someSums)
  {
    const int locCount = aMesh.myNumTotalVerts;
    someSums.SetCount(locCount);
    for (int i = 0; i < locCount; ++i)
      someSums[i].Set(0.0f, 0.0f, 0.0f);
    // Walks the whole index array and ignores batches, so neighbouring batches contribute to each
    // other's vertices. One or two leftover indices at the end are skipped.
    for (int t = 0; t + 2 < aMesh.myNumTotalIndices; t += 3)
    {
      const int locA = aMesh.myIndices[t], locB = aMesh.myIndices[t + 1], locC = aMesh.myIndices[t + 2];
      // Only the upper end is tested, because 16-bit indices cannot be negative.
      if (locA >= locCount || locB >= locCount || locC >= locCount)
      {
        KC_ERROR("TECHTEAM: EncodeVertexDirections: an index of mesh %s leaves its vertices", aMesh.myName.GetString());
        return false;
      }
      KC_Vector3f locNormal;
      KR_MathUtil::GetTriangleNormal(locNormal, locMeshPosition(aMesh, aLayout, locA),
                                     locMeshPosition(aMesh, aLayout, locB), locMeshPosition(aMesh, aLayout, locC));
      someSums[locA] += locNormal;
      someSums[locB] += locNormal;
      someSums[locC] += locNormal;
    }
    return true;
  }

  // Vertices closer than 0.001 share a point; cells of that size find the
  // neighbours.
  const float locWeldCell = 0.001f;

  // Each coordinate keeps its low 21 bits, so cell -1 becomes 0x1FFFFF. Cells 2,097,152 apart on
  // an axis share a key; the distance test in locPointNormal sorts such strangers out.
  uint64_t locCellKey(int anX, int aY, int aZ)
  {
    return (uint64_t(uint32_t(anX) & 0x1FFFFF) << 42) | (uint64_t(uint32_t(aY) & 0x1FFFFF) << 21) |
           uint64_t(uint32_t(aZ) & 0x1FFFFF);
  }

  // The normal of vertex anIndex's point: the sums of every vertex welded
  // to it, normalised.
  KC_Vector3f locPointNormal(const KR_Mesh& aMesh, const locLayout& aLayout,
                             const std::unordered_multimap<uint64_t, int>& someCells,
                             const KC_GrowingArray<KC_Vector3f>& someSums, int anIndex)
  {
    // Points closer than one cell size differ by at most one cell per axis, so the 27 cells around
    // the vertex are enough. For example, x of 0.0009 and 0.0011 lie in cells 0 and 1 yet weld.
    // The vertex finds itself too, which brings in its own sum. Welding does not chain: two
    // vertices can share a neighbour without welding to each other.
    const KC_Vector3f locP = locMeshPosition(aMesh, aLayout, anIndex);
    const int locX = (int)std::floor(locP.x / locWeldCell), locY = (int)std::floor(locP.y / locWeldCell),
              locZ = (int)std::floor(locP.z / locWeldCell);
    KC_Vector3f locSum(0.0f, 0.0f, 0.0f);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz)
        {
          auto locRange = someCells.equal_range(locCellKey(locX + dx, locY + dy, locZ + dz));
          for (auto locIt = locRange.first; locIt != locRange.second; ++locIt)
          {
            if ((locMeshPosition(aMesh, aLayout, locIt->second) - locP).Length() < locWeldCell)
              locSum += someSums[locIt->second];
          }
        }
    return KM_LerpUtils::FastInverseSqrtScale(locSum, locSum.Length2());
  }

  // The direction given, else the axis the normal leans along least
  // (up for anything facing up or down).
  KC_Vector3f locChooseDirection(const KC_Vector3f& aNormal, const KC_Vector3f* aDirection)
  {
    // The y test comes first, so a unit normal within 60 degrees of vertical gets the y axis even
    // if another component is larger. Otherwise (0.8, 0.3, 0.52) is largest in x and gets z, and
    // (0.2, 0.3, 0.93) gets x. A zero normal meets the x test on equality and gets z.
    KC_Vector3f locDirection;
    if (aDirection)
      locDirection = *aDirection;
    else if (std::fabs(aNormal.y) > 0.5f)
      locDirection.Set(0.0f, 1.0f, 0.0f);
    else if (std::fabs(aNormal.x) >= std::fabs(aNormal.y) && std::fabs(aNormal.x) >= std::fabs(aNormal.z))
      locDirection.Set(0.0f, 0.0f, 1.0f);
    else if (std::fabs(aNormal.y) >= std::fabs(aNormal.z))
      locDirection.Set(0.0f, 1.0f, 0.0f);
    else
      locDirection.Set(1.0f, 0.0f, 0.0f);
    return locDirection;
  }

  // The direction into the vertex's diffuse colour, scaled by the length
  // the colour held (clamped to 1, below 0.025 none); alpha stays.
  void locEncodeDirection(uint8_t* aVertex, const locLayout& aLayout, const KC_Vector3f& aDirection)
  {
    uint32_t locDiffuse;
    memcpy(&locDiffuse, aVertex + aLayout.myDiffuse, 4);
    // The old colour is read as a vector whose length is the strength to keep, so the mesh must
    // arrive with such vectors in its diffuse colours.
    const KC_Vector4f locOld = KR_MathUtil::UnpackVector4BGRA(locDiffuse);
    float locLength = std::sqrt(locOld.x * locOld.x + locOld.y * locOld.y + locOld.z * locOld.z);
    if (locLength > 1.0f)
      locLength = 1.0f;
    // Zero has no exact byte: it encodes as 127, which maps back to about -0.004. The threshold
    // keeps that residue from growing into a faint direction.
    if (locLength < 0.025f)
      locLength = 0.0f;
    // At length 0.5 a component of 1 becomes 191; a component of 0 gives 127 at every length.
    // Components must stay within -1 to 1, because the mask wraps instead of clamping: 2 at full
    // length gives 382, stored as 126.
    auto locEncode = [&](float aComponent) {
      return uint32_t((int)((aComponent * locLength + 1.0f) * 0.5f * 255.0f)) & 0xFF;
    };
    locDiffuse = (locDiffuse & 0xFF000000u) | locEncode(aDirection.x) << 16 | locEncode(aDirection.y) << 8 |
                 locEncode(aDirection.z);
    memcpy(aVertex + aLayout.myDiffuse, &locDiffuse, 4);
  }
}

// Only the diffuse colours change, and only in the last loop, after all checks that can return
// false. A null aDirection lets each vertex choose an axis from its welded normal.
bool KR_MathUtil::EncodeVertexDirections(KR_Mesh& aMesh, const KC_Vector3f* aDirection)
{
  const uint32_t locFormat = aMesh.myVertexFormat;
  if (!(locFormat & KR_VERTEXFLAG_NORMAL) || !(locFormat & KR_VERTEXFLAG_DIFFUSE) ||
      !(locFormat & KR_VERTEXFLAG_XYZ) || !aMesh.GetVerts())
    return false;
  const locLayout locMeshLayout(locFormat);
  if (aMesh.myVertexSize != locMeshLayout.mySize)
    return false;
  const int locCount = aMesh.myNumTotalVerts;
  KC_GrowingArray<KC_Vector3f> locVertexSums(locCount > 0 ? locCount : 1, 1024, false);
  if (!locSumFaceNormals(aMesh, locMeshLayout, locVertexSums))
    return false;
  std::unordered_multimap<uint64_t, int> locCells;
  // Every vertex must be in the table before the first lookup, or early vertices would miss
  // neighbours with higher indices. The cells stay valid during the encoding loop because
  // positions are not touched.
  for (int i = 0; i < locCount; ++i)
  {
    const KC_Vector3f locP = locMeshPosition(aMesh, locMeshLayout, i);
    locCells.emplace(locCellKey((int)std::floor(locP.x / locWeldCell), (int)std::floor(locP.y / locWeldCell),
                                (int)std::floor(locP.z / locWeldCell)),
                     i);
  }
  for (int i = 0; i < locCount; ++i)
  {
    const KC_Vector3f locNormal = locPointNormal(aMesh, locMeshLayout, locCells, locVertexSums, i);
    const KC_Vector3f locDirection = locChooseDirection(locNormal, aDirection);
    locEncodeDirection(aMesh.myVerts + (size_t)locMeshLayout.mySize * (size_t)i, locMeshLayout, locDirection);
  }
  return true;
}
