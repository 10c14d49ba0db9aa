/*
 * Small hand-built meshes go through KR_MathUtil and come out compared with values worked out by
 * hand, after a first check of the vertex size and offset arithmetic that the rest leans on.
 * MeshBuilder gathers vertices, indices and batches; a batch has to be closed after its shapes are
 * added, and Build then copies the lot into a KR_Mesh. GenerateTangents widens the vertices of
 * that mesh from 36 to 40 bytes, and locRead takes them out in the wider layout. The builder keeps
 * its own data, so input and output can be compared afterwards. The refusal tests check that a
 * failed call leaves the mesh as it was.
 */
#include "kr_math.h"

#include "kr_mesh.h"
#include "kr_testrender.h"
#include "kr_vertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
  // Position, normal, diffuse, one texture coordinate set: 36 bytes.
  const uint32_t locFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;

  struct InVertex
  {
    float myPosition[3];
    float myNormal[3];
    uint32_t myDiffuse;
    float myUV[2];
  };
  // Build copies vertices by sizeof(InVertex) while the mesh steps through them by the size
  // computed from its format. Padding in this struct would pull the two strides apart.
  static_assert(sizeof(InVertex) == 36, "the test layout matches the format");

  // The layout after tangent generation: the specular colour follows the diffuse.
  struct OutVertex
  {
    float myPosition[3];
    float myNormal[3];
    uint32_t myDiffuse;
    // Read as a packed tangent in these tests, not as a colour: x sits in the lowest byte and the
    // handedness in the highest, so +x with handedness 255 is 0xFF7F7FFF.
    uint32_t mySpecular;
    float myUV[2];
  };

  // Offsets passed to the shape methods move a shape along x, which lets several shapes stand side
  // by side in one mesh.
  struct MeshBuilder
  {
    std::vector<InVertex> myVertices;
    std::vector<uint16_t> myIndices;
    std::vector<KR_MeshBatch> myBatches;

    int AddVertex(float anX, float aY, float aZ, float aU, float aV)
    {
      // The running number in the colour makes neighbouring vertices distinguishable after a copy
      // or split: vertex 3 gets 0xFF102033. The normal is +y because the shapes lie flat in the xz
      // plane.
      myVertices.push_back({{anX, aY, aZ}, {0, 1, 0}, 0xFF102030u + (uint32_t)myVertices.size(), {aU, aV}});
      return (int)myVertices.size() - 1;
    }
    void Triangle(int anA, int aB, int aC)
    {
      // Indices count from the start of the mesh, not of the batch, and must stay below 65536 or
      // the cast wraps them. The largest mesh built here has 48,000 vertices.
      myIndices.push_back((uint16_t)anA);
      myIndices.push_back((uint16_t)aB);
      myIndices.push_back((uint16_t)aC);
    }
    void EndBatch(int aFirstVertex, int aFirstIndex)
    {
      // Everything added since the two given starts belongs to the batch. With 8 vertices and 12
      // indices present, EndBatch(4, 6) stores 4 vertices from vertex 4 and 6 indices from index
      // 6.
      myBatches.push_back({(int)myVertices.size() - aFirstVertex, aFirstVertex, (int)myIndices.size() - aFirstIndex,
                           aFirstIndex});
    }
    // A flat quad with texture coordinates running with x and against z.
    void FlatQuad(float anOffset)
    {
      const int locFirst = (int)myVertices.size();
      const int locA = AddVertex(anOffset + 0, 0, 0, 0, 0);
      const int locB = AddVertex(anOffset + 0, 0, 1, 0, -1);
      const int locC = AddVertex(anOffset + 1, 0, 1, 1, -1);
      const int locD = AddVertex(anOffset + 1, 0, 0, 1, 0);
      Triangle(locA, locB, locC);
      Triangle(locA, locC, locD);
      (void)locFirst;
    }
    // Two triangles on either side of the edge v0-v1 whose u runs away from
    // the edge on both sides: their frames disagree along the edge.
    void MirroredFold(float anOffset)
    {
      const int locV0 = AddVertex(anOffset, 0, 0, 0, 0);
      const int locV1 = AddVertex(anOffset, 0, 1, 0, -1);
      const int locV2 = AddVertex(anOffset + 1, 0, 0, 1, 0);
      const int locV3 = AddVertex(anOffset - 1, 0, 0, 1, 0);
      // Here u grows from 0 to 1 as x rises, which gives the tangent +x. In the next triangle u
      // grows as x falls, which gives -x, so v0 and v1 cannot serve both and four vertices become
      // six.
      Triangle(locV0, locV1, locV2);
      Triangle(locV0, locV3, locV1);
    }
    // The format argument changes what the mesh claims about its vertices, not the bytes copied,
    // which stay 36 per vertex. A format of another size therefore suits only tests in which the
    // mesh is refused before its vertices are read.
    std::unique_ptr<KR_Mesh> Build(uint32_t aFormat = locFormat)
    {
      std::unique_ptr<KR_Mesh> locMesh(new KR_Mesh());
      locMesh->myName = "road";
      locMesh->myVertexFormat = aFormat;
      locMesh->myVertexSize = KR_Vertex::CalcVertexSize(aFormat);
      locMesh->myNumTotalVerts = (int)myVertices.size();
      locMesh->myVerts = new uint8_t[myVertices.size() * sizeof(InVertex)];
      memcpy(locMesh->myVerts, myVertices.data(), myVertices.size() * sizeof(InVertex));
      locMesh->myNumTotalIndices = (int)myIndices.size();
      locMesh->myIndices = new uint16_t[myIndices.size()];
      memcpy(locMesh->myIndices, myIndices.data(), myIndices.size() * 2);
      for (const KR_MeshBatch& locBatch : myBatches)
        locMesh->myBatches.Add(locBatch);
      return locMesh;
    }
  };

  // Valid only for a mesh that already has tangents. With 36-byte vertices the 40 bytes copied
  // here would run into the next vertex, or past the array at the last one.
  OutVertex locRead(const KR_Mesh& aMesh, int anIndex)
  {
    OutVertex locVertex;
    memcpy(&locVertex, aMesh.myVerts + (size_t)aMesh.myVertexSize * (size_t)anIndex, sizeof(locVertex));
    return locVertex;
  }
}

TEST(KR_TangentsTest, VertexLayoutOffsets)
{
  struct Case
  {
    uint32_t myFormat;
    int mySize;
    uint32_t myMember;
    int myOffset;
  };
  // Sizes are sums of the members: position 12, normal 12, diffuse 4 and one coordinate set 8 make
  // the 36 of locFormat. The tangent goes in at 28, ahead of the coordinates, while the specular
  // colour comes after them: 12 + 2 * 8 = 28. Format 0x450 has bit 0x400 where 0x51 has bit 0x1,
  // and its coordinates begin at 20 instead of 16. A member that the format lacks gives -1.
  const Case locCases[] = {
    {0x11, 16, KR_VERTEXFLAG_DIFFUSE, 12},
    {0x450, 28, KR_VERTEXFLAG_UV1, 20},
    {0x51, 24, KR_VERTEXFLAG_UV1, 16},
    {locFormat, 36, KR_VERTEXFLAG_NORMAL, 12},
    {locFormat | KR_VERTEXFLAG_TANGENT, 40, KR_VERTEXFLAG_TANGENT, 28},
    {KR_VERTEXFLAG_XYZ | 0x4 | KR_VERTEXFLAG_BONEINDICES | KR_VERTEXFLAG_NORMAL, 36, KR_VERTEXFLAG_NORMAL, 24},
    {KR_VERTEXFLAG_XYZ | 0x80 | KR_VERTEXFLAG_SPECULAR, 32, KR_VERTEXFLAG_SPECULAR, 28},
    {KR_VERTEXFLAG_XYZ, 12, KR_VERTEXFLAG_NORMAL, -1},
  };
  for (const Case& locCase : locCases)
  {
    EXPECT_EQ(KR_Vertex::CalcVertexSize(locCase.myFormat), locCase.mySize) << std::hex << locCase.myFormat;
    EXPECT_EQ(KR_Vertex::GetOffsetOfMember(locCase.myMember, locCase.myFormat), locCase.myOffset)
      << std::hex << locCase.myFormat;
  }
  EXPECT_EQ(KR_Vertex::GetNumUVs(0x80), 2);
  // The second set follows the first: 12 bytes of position plus 8 of the first set.
  EXPECT_EQ(KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV2, KR_VERTEXFLAG_XYZ | 0x80), 20);
}

TEST(KR_TangentsTest, FlatQuadKeepsItsVerticesAndOneRegularFrame)
{
  MeshBuilder locBuilder;
  locBuilder.FlatQuad(0.0f);
  locBuilder.EndBatch(0, 0);
  std::unique_ptr<KR_Mesh> locMesh = locBuilder.Build();
  ASSERT_TRUE(KR_MathUtil::GenerateTangents(*locMesh));
  EXPECT_EQ(locMesh->myNumTotalVerts, 4);
  EXPECT_EQ(locMesh->myVertexFormat, locFormat | KR_VERTEXFLAG_TANGENT);
  EXPECT_EQ(locMesh->myVertexSize, 40);
  for (int i = 0; i < 4; ++i)
  {
    const OutVertex locVertex = locRead(*locMesh, i);
    // Tangent +x packed, handedness byte 255.
    EXPECT_EQ(locVertex.mySpecular, 0xFF7F7FFFu) << i;
    EXPECT_EQ(locVertex.myDiffuse, 0xFF102030u + (uint32_t)i);
    EXPECT_EQ(locVertex.myUV[0], locBuilder.myVertices[(size_t)i].myUV[0]);
    EXPECT_EQ(locVertex.myPosition[2], locBuilder.myVertices[(size_t)i].myPosition[2]);
  }
  // No corner needed a second frame, so the index list comes back in its old order.
  EXPECT_EQ(std::vector<uint16_t>(locMesh->myIndices, locMesh->myIndices + 6), locBuilder.myIndices);
}

TEST(KR_TangentsTest, MirroredTextureCoordinatesSplitTheSharedEdge)
{
  MeshBuilder locBuilder;
  locBuilder.MirroredFold(0.0f);
  locBuilder.EndBatch(0, 0);
  std::unique_ptr<KR_Mesh> locMesh = locBuilder.Build();
  ASSERT_TRUE(KR_MathUtil::GenerateTangents(*locMesh));
  // Both ends of the shared edge are duplicated for the second triangle.
  ASSERT_EQ(locMesh->myNumTotalVerts, 6);
  ASSERT_EQ(locMesh->myNumTotalIndices, 6);
  const uint16_t* locIndices = locMesh->myIndices;
  // The first triangle keeps its vertices. The second was 0, 3, 1 and becomes 4, 3, 5: copies are
  // appended behind the four old vertices in the order they are needed, and v3, used by one
  // triangle, stays in place.
  EXPECT_EQ(locIndices[0], 0);
  EXPECT_EQ(locIndices[1], 1);
  EXPECT_EQ(locIndices[2], 2);
  EXPECT_EQ(locIndices[3], 4);
  EXPECT_EQ(locIndices[4], 3);
  EXPECT_EQ(locIndices[5], 5);
  const OutVertex locOriginal = locRead(*locMesh, 0);
  const OutVertex locCopy = locRead(*locMesh, 4);
  EXPECT_EQ(memcmp(locOriginal.myPosition, locCopy.myPosition, sizeof(locCopy.myPosition)), 0);
  EXPECT_EQ(locOriginal.myDiffuse, locCopy.myDiffuse);
  // Opposite tangents (+x and -x).
  const KC_Vector3f locT0 = KR_MathUtil::UnpackNormal(locOriginal.mySpecular);
  const KC_Vector3f locT1 = KR_MathUtil::UnpackNormal(locCopy.mySpecular);
  EXPECT_GT(locT0.x, 0.9f);
  EXPECT_LT(locT1.x, -0.9f);
  // The handedness byte differs as well: mirroring turns 255 into 0.
  EXPECT_EQ(locOriginal.mySpecular >> 24, 255u);
  EXPECT_EQ(locCopy.mySpecular >> 24, 0u);
}

TEST(KR_TangentsTest, BatchesAreRebuiltWithRunningOffsets)
{
  MeshBuilder locBuilder;
  locBuilder.FlatQuad(0.0f);
  locBuilder.EndBatch(0, 0);
  locBuilder.MirroredFold(5.0f);
  locBuilder.EndBatch(4, 6);
  std::unique_ptr<KR_Mesh> locMesh = locBuilder.Build();
  ASSERT_TRUE(KR_MathUtil::GenerateTangents(*locMesh));
  ASSERT_EQ(locMesh->myBatches.Count(), 2);
  const KR_MeshBatch& locSecond = locMesh->myBatches[1];
  // The quad before it does not split, so this batch still starts at vertex 4; its own two copies
  // raise the count from 4 to 6 and the total to 4 + 6 = 10.
  EXPECT_EQ(locSecond.myFirstVertex, 4);
  EXPECT_EQ(locSecond.myVertexCount, 6);
  EXPECT_EQ(locSecond.myIndexOffset, 6);
  EXPECT_EQ(locSecond.myIndexCount, 6);
  EXPECT_EQ(locMesh->myNumTotalVerts, 10);
  // The second batch's indices must point into its own range, 4 to 9, copies included.
  for (int i = 6; i < 12; ++i)
  {
    EXPECT_GE(locMesh->myIndices[i], 4);
    EXPECT_LT(locMesh->myIndices[i], 10);
  }
  EXPECT_EQ(locRead(*locMesh, 4).myPosition[0], 5.0f);
}

TEST(KR_TangentsTest, MeshesWithoutNormalsOrCoordinatesAreLeftAlone)
{
  // The first format lacks the normal and the second the texture coordinates; tangent generation
  // needs both.
  for (uint32_t locFormatWithout : {KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1,
                                    KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_DIFFUSE})
  {
    MeshBuilder locBuilder;
    locBuilder.FlatQuad(0.0f);
    locBuilder.EndBatch(0, 0);
    std::unique_ptr<KR_Mesh> locMesh = locBuilder.Build(locFormatWithout);
    uint8_t* locVertices = locMesh->myVerts;
    EXPECT_FALSE(KR_MathUtil::GenerateTangents(*locMesh));
    EXPECT_EQ(locMesh->myVerts, locVertices);
    EXPECT_EQ(locMesh->myVertexFormat, locFormatWithout);
  }
  // The format is sufficient here, but the mesh has no geometry, and that alone is a reason to
  // refuse.
  KR_Mesh locEmpty;
  locEmpty.myVertexFormat = locFormat;
  EXPECT_FALSE(KR_MathUtil::GenerateTangents(locEmpty));
}

TEST(KR_TangentsTest, BatchThatWouldPassSixteenBitIndicesIsRefused)
{
  // 12,000 folds: 48,000 vertices that split into 72,000.
  MeshBuilder locBuilder;
  // A fold reaches one unit to either side of its edge, so a spacing of 3 keeps neighbours apart.
  for (int i = 0; i < 12000; ++i)
    locBuilder.MirroredFold(float(3 * i));
  locBuilder.EndBatch(0, 0);
  std::unique_ptr<KR_Mesh> locMesh = locBuilder.Build();
  uint8_t* locVertices = locMesh->myVerts;
  uint16_t* locIndices = locMesh->myIndices;
  KR_TestLogCapture locLog;
  EXPECT_FALSE(KR_MathUtil::GenerateTangents(*locMesh));
  // The count is taken before the second mesh below is tried, since the capture stays open until
  // the end of the test.
  EXPECT_EQ(locLog.CountErrors("would pass 65535 vertices"), 1);
  EXPECT_EQ(locMesh->myVerts, locVertices);
  EXPECT_EQ(locMesh->myIndices, locIndices);
  EXPECT_EQ(locMesh->myNumTotalVerts, 48000);
  EXPECT_EQ(locMesh->myVertexFormat, locFormat);
  EXPECT_EQ(locMesh->myBatches[0].myVertexCount, 48000);

  // Two batches that fit on their own but not together are refused as well.
  MeshBuilder locTwo;
  for (int i = 0; i < 6000; ++i)
    locTwo.MirroredFold(float(3 * i));
  locTwo.EndBatch(0, 0);
  for (int i = 0; i < 6000; ++i)
    locTwo.MirroredFold(float(3 * i));
  // Each half has 24,000 vertices and 36,000 indices and would split into 36,000 vertices, which
  // fits; together they would need 72,000. The limit thus holds for the mesh as a whole.
  locTwo.EndBatch(24000, 36000);
  std::unique_ptr<KR_Mesh> locTwoMesh = locTwo.Build();
  EXPECT_FALSE(KR_MathUtil::GenerateTangents(*locTwoMesh));
  EXPECT_EQ(locTwoMesh->myNumTotalVerts, 48000);
}

TEST(KR_TangentsTest, IndicesOutsideTheirBatchAreRefused)
{
  MeshBuilder locBuilder;
  locBuilder.FlatQuad(0.0f);
  // The batch claims vertices 0 to 2, but the quad's second triangle uses vertex 3.
  locBuilder.myBatches.push_back({3, 0, 6, 0});
  std::unique_ptr<KR_Mesh> locMesh = locBuilder.Build();
  KR_TestLogCapture locLog;
  EXPECT_FALSE(KR_MathUtil::GenerateTangents(*locMesh));
  EXPECT_EQ(locLog.CountErrors("leaves its batch"), 1);
  EXPECT_EQ(locMesh->myVertexFormat, locFormat);
}

TEST(KR_TangentsTest, VertexDirectionsAreEncodedInTheDiffuseColour)
{
  MeshBuilder locBuilder;
  locBuilder.FlatQuad(0.0f);
  locBuilder.EndBatch(0, 0);
  // Old colours: a full-length vector (bytes 255, 127, 127) and a tiny one.
  locBuilder.myVertices[0].myDiffuse = 0x80FF7F7Fu;
  locBuilder.myVertices[1].myDiffuse = 0x407F7F7Fu;
  std::unique_ptr<KR_Mesh> locMesh = locBuilder.Build();
  // The old colour supplies the length and the faces supply the direction, as no direction is
  // passed. The top byte, 0x80 or 0x40, is carried over.
  ASSERT_TRUE(KR_MathUtil::EncodeVertexDirections(*locMesh, nullptr));
  InVertex locFirst, locSecond;
  memcpy(&locFirst, locMesh->myVerts, sizeof(locFirst));
  memcpy(&locSecond, locMesh->myVerts + 36, sizeof(locSecond));
  // The faces point along y (their winding gives -y), so the direction is
  // (0, 1, 0) at full length: bytes z, y, x = 127, 255, 127.
  EXPECT_EQ(locFirst.myDiffuse, 0x807FFF7Fu);
  // Below 0.025 the length counts as 0: every byte 127.
  EXPECT_EQ(locSecond.myDiffuse, 0x407F7F7Fu);
  const KC_Vector3f locGiven(1, 0, 0);
  // This call starts from the colours the first one wrote. Vertex 0 still decodes to full length,
  // so the given direction is stored undiminished. Here x lies in bits 16 to 23, unlike in a
  // packed tangent, where it takes the lowest byte.
  ASSERT_TRUE(KR_MathUtil::EncodeVertexDirections(*locMesh, &locGiven));
  memcpy(&locFirst, locMesh->myVerts, sizeof(locFirst));
  EXPECT_EQ(locFirst.myDiffuse & 0x00FFFFFFu, 0x00FF7F7Fu);
  KR_Mesh locNoColours;
  locNoColours.myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL;
  EXPECT_FALSE(KR_MathUtil::EncodeVertexDirections(locNoColours, nullptr));
}
