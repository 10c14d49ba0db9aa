#include "kr_mesh.h"

#include "kr_meshbuffergroup.h"
#include "kr_renderdummy.h"
#include "kr_vertex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
  // A hand-made mesh of position + diffuse vertices and one LOD over all
  // triangles.
  struct Builder
  {
    uint32_t myFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE;
    std::vector<uint8_t> myBytes;
    std::vector<uint16_t> myIndices;

    void Vertex(float anX, float aY, float aZ, uint8_t anAlpha = 0xFF)
    {
      const float locPosition[3] = {anX, aY, aZ};
      const uint8_t locColor[4] = {1, 2, 3, anAlpha};
      const uint8_t* locP = reinterpret_cast<const uint8_t*>(locPosition);
      myBytes.insert(myBytes.end(), locP, locP + 12);
      myBytes.insert(myBytes.end(), locColor, locColor + 4);
    }
    void Triangle(uint16_t anA, uint16_t aB, uint16_t aC) { myIndices.insert(myIndices.end(), {anA, aB, aC}); }

    void Fill(KR_Mesh& aMesh) const
    {
      const int locSize = KR_Vertex::CalcVertexSize(myFormat);
      uint8_t* locVerts = new uint8_t[myBytes.size()];
      memcpy(locVerts, myBytes.data(), myBytes.size());
      uint16_t* locIndices = new uint16_t[myIndices.size()];
      memcpy(locIndices, myIndices.data(), myIndices.size() * 2);
      KR_MeshLod* locLod = new KR_MeshLod[1]();
      locLod[0].myNumVerts = uint32_t(myBytes.size() / size_t(locSize));
      locLod[0].myNumIndices = uint32_t(myIndices.size());
      aMesh.myVertexFormat = myFormat;
      aMesh.myVertexSize = locSize;
      aMesh.SetGeometry(locVerts, int(myBytes.size() / size_t(locSize)), locIndices, int(myIndices.size()), locLod, 1);
    }
  };

  // A triangle at distance aZ in front of the origin, facing it or away.
  void locFacingTriangle(Builder& aBuilder, float aZ, bool aFacing, uint8_t anAlpha = 0xFF)
  {
    const uint16_t locFirst = uint16_t(aBuilder.myBytes.size() / 16);
    aBuilder.Vertex(-1, -1, aZ, anAlpha);
    aBuilder.Vertex(1, -1, aZ, anAlpha);
    aBuilder.Vertex(0, 1, aZ, anAlpha);
    if (aFacing)
      aBuilder.Triangle(locFirst, locFirst + 1, locFirst + 2);
    else
      aBuilder.Triangle(locFirst, locFirst + 2, locFirst + 1);
  }

  float locFirstZ(const KR_Mesh& aMesh, int aTriangle)
  {
    KC_Vector3f locPosition;
    aMesh.GetVertexPosition(aMesh.myIndices[aTriangle * 3], locPosition);
    return locPosition.z;
  }
}

TEST(Mesh, SortsTrianglesAroundAPointAndAlongADirection)
{
  Builder locBuilder;
  locFacingTriangle(locBuilder, 2.0f, true);
  locFacingTriangle(locBuilder, 5.0f, false);
  locFacingTriangle(locBuilder, 3.0f, false, 0x80);
  locFacingTriangle(locBuilder, 4.0f, true, 0x80);
  KR_Mesh locMesh;
  locBuilder.Fill(locMesh);
  const KC_Vector3f locOrigin(0.0f, 0.0f, 0.0f);

  // One group first, far to near; then the other group near to far.
  locMesh.SortTriangles(0, 0, &locOrigin);
  const float locAll[] = {5.0f, 3.0f, 2.0f, 4.0f};
  for (int t = 0; t < 4; ++t)
    EXPECT_FLOAT_EQ(locFirstZ(locMesh, t), locAll[t]) << t;

  // Mode 1 moves the translucent triangles behind the opaque ones and
  // sorts only them.
  locMesh.SortTriangles(0, 1, &locOrigin);
  const float locTranslucent[] = {5.0f, 2.0f, 3.0f, 4.0f};
  for (int t = 0; t < 4; ++t)
    EXPECT_FLOAT_EQ(locFirstZ(locMesh, t), locTranslucent[t]) << t;

  // Along +z: the farthest along the direction first.
  locMesh.SortTriangles(0, KC_Vector3f(0.0f, 0.0f, 2.0f), &locOrigin);
  const float locAlong[] = {5.0f, 4.0f, 3.0f, 2.0f};
  for (int t = 0; t < 4; ++t)
    EXPECT_FLOAT_EQ(locFirstZ(locMesh, t), locAlong[t]) << t;
  // Sorting never loses a triangle's corners.
  std::vector<uint16_t> locSorted(locMesh.myIndices, locMesh.myIndices + locMesh.myNumTotalIndices);
  std::sort(locSorted.begin(), locSorted.end());
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(locSorted[size_t(i)], i);
}

TEST(Mesh, FaceNormalsRadiusAndWeights)
{
  Builder locBuilder;
  locFacingTriangle(locBuilder, 2.0f, true);
  locFacingTriangle(locBuilder, 4.0f, false);
  KR_Mesh locMesh;
  locBuilder.Fill(locMesh);
  locMesh.ComputeFaceNormals();
  ASSERT_NE(locMesh.myFaceNormals, nullptr);
  EXPECT_FLOAT_EQ(locMesh.myFaceNormals[2], -1.0f);
  EXPECT_FLOAT_EQ(locMesh.myFaceNormals[5], 1.0f);
  // Box from (-1, -1, 2) to (1, 1, 4).
  EXPECT_FLOAT_EQ(locMesh.GetBoundingRadius(), std::sqrt(12.0f) / 2.0f);
  EXPECT_FALSE(locMesh.AreAllWeightsOne());
  locMesh.myGeometryReplaced = true;
  EXPECT_FLOAT_EQ(locMesh.GetBoundingRadius(), 0.1f);
}

TEST(Mesh, VertexMembersAreAddedAndRemovedInPlace)
{
  Builder locBuilder;
  locFacingTriangle(locBuilder, 2.0f, true);
  KR_Mesh locMesh;
  locBuilder.Fill(locMesh);
  const float locUV[2] = {0.25f, 0.75f};
  locMesh.AddVertexMember(KR_VERTEXFLAG_UV1, locUV);
  EXPECT_EQ(locMesh.myVertexFormat, uint32_t(KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1));
  EXPECT_EQ(locMesh.myVertexSize, 24);
  float locRead[2];
  memcpy(locRead, locMesh.myVerts + 24 * 2 + 16, 8);
  EXPECT_FLOAT_EQ(locRead[1], 0.75f);
  KC_Vector3f locPosition;
  locMesh.GetVertexPosition(2, locPosition);
  EXPECT_FLOAT_EQ(locPosition.y, 1.0f);

  // A member that exists changes nothing.
  locMesh.AddVertexMember(KR_VERTEXFLAG_UV1, locUV);
  EXPECT_EQ(locMesh.myVertexSize, 24);

  // A first weight also reserves the bone-index word.
  const float locWeight = 1.0f;
  locMesh.mySkinningMode = 1;
  locMesh.AddVertexMember(KR_VERTEXFLAG_WEIGHT1, &locWeight);
  EXPECT_EQ(locMesh.myVertexSize, 32);
  EXPECT_TRUE(locMesh.AreAllWeightsOne());

  locMesh.RemoveVertexMember(KR_VERTEXFLAG_DIFFUSE);
  EXPECT_EQ(locMesh.myVertexSize, 28);
  memcpy(locRead, locMesh.myVerts + 28 * 1 + 20, 8);
  EXPECT_FLOAT_EQ(locRead[0], 0.25f);
  locMesh.GetVertexPosition(1, locPosition);
  EXPECT_FLOAT_EQ(locPosition.x, 1.0f);
}

TEST(Mesh, ReloadAllPreparesRegisteredMeshesAgain)
{
  KR_RenderSettings locSettings;
  ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
  KR_Mesh* locMesh = KR_Mesh::Create("reload_me");
  ASSERT_NE(locMesh, nullptr);
  Builder locBuilder;
  locFacingTriangle(locBuilder, 2.0f, true);
  locBuilder.Fill(*locMesh);
  locMesh->myVertexShader = KR_VertexShader::GetShader("NORMAL_MESH");
  ASSERT_NE(locMesh->myVertexShader, nullptr);
  ASSERT_TRUE(locMesh->Prepare());
  EXPECT_NE(locMesh->myCompiledVertexShader, nullptr);
  EXPECT_NE(locMesh->myDeviceVertices, nullptr);
  KR_Mesh::ReleaseAll();
  EXPECT_EQ(locMesh->myCompiledVertexShader, nullptr);
  EXPECT_EQ(locMesh->myDeviceVertices, nullptr);
  EXPECT_TRUE(KR_Mesh::ReloadAll());
  EXPECT_NE(locMesh->myCompiledVertexShader, nullptr);
  EXPECT_NE(locMesh->myDeviceVertices, nullptr);
  EXPECT_EQ(KR_Mesh::GetMesh("RELOAD_ME"), locMesh);
  locMesh->Release();
  locMesh->Release();
  KR_Render::Destroy();
}

TEST(Mesh, PreparingSetsTheSetupWordsFromRadiusSkinningAndStages)
{
  KR_RenderSettings locSettings;
  ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
  struct Case
  {
    float myRadius;
    uint32_t mySkinning;
    uint32_t myMeshFlags;
    float myScrollU;
    uint32_t mySet;
    uint32_t myClear;
  };
  const Case locCases[] = {
    {10.0f, 0, 0, 0.0f, 0x10000 | 0x20, 0x4000 | 0x40},  // the renderer's mesh setting is not 0
    {200.0f, 0, 0, 0.0f, 0x20, 0x10000 | 0x4000},
    {200.0f, 1, 0, 0.0f, 0x4000, 0x10000},
    {50.0f, 1, KR_Mesh::FLAG_RIGID | KR_Mesh::FLAG_RIGID_TESTED, 0.5f, 0x40, 0x10000},
    {50.0f, 1, KR_Mesh::FLAG_RIGID | KR_Mesh::FLAG_RIGID_TESTED | KR_Mesh::FLAG_NO_LOD_DROP, 0.0f, 0, 0x40},
  };
  int locNumber = 0;
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locNumber);
    KR_Mesh* locMesh = KR_Mesh::Create(("setup" + std::to_string(locNumber++)).c_str());
    ASSERT_NE(locMesh, nullptr);
    Builder locBuilder;
    locFacingTriangle(locBuilder, 2.0f, true);
    locBuilder.Fill(*locMesh);
    locMesh->myRadius = locCase.myRadius;
    locMesh->mySkinningMode = locCase.mySkinning;
    locMesh->myFlags = locCase.myMeshFlags;
    locMesh->myNumStages = 1;
    locMesh->myStages[0].myScrollU = locCase.myScrollU;
    locMesh->mySetupFlags = 0x20000;
    locMesh->myDiffuseMode = 3;
    locMesh->myVertexShader = KR_VertexShader::GetShader("NORMAL_MESH");
    ASSERT_TRUE(locMesh->Prepare());
    EXPECT_EQ(locMesh->mySetupFlags & locCase.mySet, locCase.mySet);
    EXPECT_EQ(locMesh->mySetupFlags & locCase.myClear, 0u);
    // Below shader version 2.0 the flag 0x20000 goes.
    EXPECT_EQ(locMesh->mySetupFlags & 0x20000u, 0u);
    EXPECT_EQ((locMesh->myTexGen[0] & 0x10000u) != 0, locCase.myScrollU != 0.0f);
    EXPECT_EQ(locMesh->mySetupFlags2, locCase.myScrollU != 0.0f ? uint32_t(KR_Mesh::SETUP2_ANIMATED_STAGE) : 0u);
    EXPECT_FLOAT_EQ(locMesh->mySpecularPower, 16.0f);
    EXPECT_EQ(locMesh->myDiffuseMode, 3u);  // the format has a diffuse colour
    locMesh->Release();
  }
  KR_Render::Destroy();
}

TEST(MeshBufferGroup, MeshesFollowEachOtherAtMultiplesOfTheirVertexSize)
{
  KR_Mesh locA, locB, locC;
  locA.myNumTotalVerts = 3, locA.myNumTotalIndices = 6, locA.myVertexBufferVertexSize = 32;
  locB.myNumTotalVerts = 5, locB.myNumTotalIndices = 9, locB.myVertexBufferVertexSize = 36;
  locC.myNumTotalVerts = 2, locC.myNumTotalIndices = 3, locC.myVertexBufferVertexSize = 32;
  KR_MeshBufferGroup locGroup;
  locGroup.AddMesh(&locA);
  locGroup.AddMesh(&locB);
  locGroup.AddMesh(&locC);
  EXPECT_EQ(locB.myMeshBuffer, &locGroup);
  EXPECT_EQ(locB.myIndexBufferStartIndex, 6);
  // 96 bytes rounded up to 108: vertex 3 of size 36.
  EXPECT_EQ(locB.myVertexBufferStartVertex, 3);
  // 108 + 180 = 288 bytes: vertex 9 of size 32.
  EXPECT_EQ(locC.myVertexBufferStartVertex, 9);
  EXPECT_EQ(locC.myIndexBufferStartIndex, 15);
  EXPECT_EQ(locGroup.myTotalVertexBufferSize, 288 + 64);
  EXPECT_EQ(locGroup.myTotalIndexCount, 18);
  // The last mesh moves into the removed one's place.
  locGroup.RemoveMesh(&locA);
  EXPECT_EQ(locA.myMeshBuffer, nullptr);
  ASSERT_EQ(locGroup.myMeshes.Count(), 2);
  EXPECT_EQ(locGroup.myMeshes[0], &locC);
  EXPECT_EQ(locC.myVertexBufferStartVertex, 0);
  EXPECT_EQ(locB.myVertexBufferStartVertex, 2);  // 64 bytes rounded up to 72
  locGroup.RemoveMesh(&locC);
  locGroup.RemoveMesh(&locB);
}
