/*
 * Meshes of one or a few triangles are filled by hand and taken through sorting, vertex format
 * changes, preparation, copying, registration and placement in shared buffers. Builder collects
 * the bytes and indices and hands fresh copies to a mesh, so one description can fill a mesh
 * without tying the two together. Tests that prepare meshes create the dummy renderer first,
 * release their meshes, and destroy the renderer last. Names and reference counts are shared
 * through the mesh registry, so a mesh found by name has to be released as well as the one
 * created. Setup flags are checked bit by bit, because one Prepare call derives them from several
 * fields at once.
 */
#include "kr_mesh.h"

#include "kc_matrix44.h"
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
    // Vertex writes exactly this layout, 16 bytes per vertex. Another format set here would also
    // need another Vertex method, and another divisor in locFacingTriangle.
    uint32_t myFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE;
    std::vector<uint8_t> myBytes;
    std::vector<uint16_t> myIndices;

    void Vertex(float anX, float aY, float aZ, uint8_t anAlpha = 0xFF)
    {
      const float locPosition[3] = {anX, aY, aZ};
      // Alpha is the fourth byte in memory; sorting reads it to tell translucent triangles from
      // opaque ones.
      const uint8_t locColor[4] = {1, 2, 3, anAlpha};
      const uint8_t* locP = reinterpret_cast<const uint8_t*>(locPosition);
      myBytes.insert(myBytes.end(), locP, locP + 12);
      myBytes.insert(myBytes.end(), locColor, locColor + 4);
    }
    void Triangle(uint16_t anA, uint16_t aB, uint16_t aC) { myIndices.insert(myIndices.end(), {anA, aB, aC}); }

    // Format and vertex size are set before SetGeometry, so the mesh already knows its stride when
    // the arrays arrive. The arrays are new copies handed over to the mesh, and the builder stays
    // unchanged.
    void Fill(KR_Mesh& aMesh) const
    {
      const int locSize = KR_Vertex::CalcVertexSize(myFormat);
      uint8_t* locVerts = new uint8_t[myBytes.size()];
      memcpy(locVerts, myBytes.data(), myBytes.size());
      uint16_t* locIndices = new uint16_t[myIndices.size()];
      memcpy(locIndices, myIndices.data(), myIndices.size() * 2);
      // The parentheses zero the LOD fields that are not set below.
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
    // Number of vertices so far, at 16 bytes each: after two triangles 96 / 16 = 6, so the third
    // one uses vertices 6 to 8.
    const uint16_t locFirst = uint16_t(aBuilder.myBytes.size() / 16);
    aBuilder.Vertex(-1, -1, aZ, anAlpha);
    aBuilder.Vertex(1, -1, aZ, anAlpha);
    aBuilder.Vertex(0, 1, aZ, anAlpha);
    if (aFacing)
      aBuilder.Triangle(locFirst, locFirst + 1, locFirst + 2);
    else
      aBuilder.Triangle(locFirst, locFirst + 2, locFirst + 1);
  }

  // All three corners of a locFacingTriangle share one z, so the first corner identifies the
  // triangle whatever its winding. The lookup goes through the index buffer because sorting
  // reorders the indices.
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
  // Normals are stored as three floats per triangle, so entries 2 and 5 are the z of the first and
  // second triangle. The one facing the origin from z = 2 points back along -z.
  EXPECT_FLOAT_EQ(locMesh.myFaceNormals[2], -1.0f);
  EXPECT_FLOAT_EQ(locMesh.myFaceNormals[5], 1.0f);
  // Box from (-1, -1, 2) to (1, 1, 4).
  EXPECT_FLOAT_EQ(locMesh.GetBoundingRadius(), std::sqrt(12.0f) / 2.0f);
  // The format has no weights, and that counts as not all one.
  EXPECT_FALSE(locMesh.AreAllWeightsOne());
  // Replaced geometry makes the method return a fixed 0.1 in place of half the diagonal.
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
  // The same value is written to all vertices. The size grows from 16 to 24, and the coordinates
  // of vertex 2 lie at 2 * 24 + 16 = 64.
  locMesh.AddVertexMember(KR_VERTEXFLAG_UV1, locUV);
  EXPECT_EQ(locMesh.myVertexFormat, uint32_t(KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1));
  EXPECT_EQ(locMesh.myVertexSize, 24);
  float locRead[2];
  memcpy(locRead, locMesh.myVerts + 24 * 2 + 16, 8);
  EXPECT_FLOAT_EQ(locRead[1], 0.75f);
  KC_Vector3f locPosition;
  // Positions must survive the move to the wider stride; vertex 2 is the top corner, with y = 1.
  locMesh.GetVertexPosition(2, locPosition);
  EXPECT_FLOAT_EQ(locPosition.y, 1.0f);

  // A member that exists changes nothing.
  locMesh.AddVertexMember(KR_VERTEXFLAG_UV1, locUV);
  EXPECT_EQ(locMesh.myVertexSize, 24);

  // A first weight also reserves the bone-index word.
  const float locWeight = 1.0f;
  locMesh.mySkinningMode = 1;
  // 24 bytes plus 4 for the weight and 4 for the bone indices make 32.
  locMesh.AddVertexMember(KR_VERTEXFLAG_WEIGHT1, &locWeight);
  EXPECT_EQ(locMesh.myVertexSize, 32);
  EXPECT_TRUE(locMesh.AreAllWeightsOne());

  locMesh.RemoveVertexMember(KR_VERTEXFLAG_DIFFUSE);
  EXPECT_EQ(locMesh.myVertexSize, 28);
  // With the 4 colour bytes gone the stride is 28. Position 12, weight 4 and bone indices 4 put
  // the coordinates at 20, and vertex 1 starts at 28.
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
  // Prepare fills both the shader variant and the device vertices, the two things that ReleaseAll
  // drops below while the mesh object and its registration stay alive.
  ASSERT_TRUE(locMesh->Prepare());
  EXPECT_NE(locMesh->myCompiledVertexShader, nullptr);
  EXPECT_NE(locMesh->myDeviceVertices, nullptr);
  KR_Mesh::ReleaseAll();
  EXPECT_EQ(locMesh->myCompiledVertexShader, nullptr);
  EXPECT_EQ(locMesh->myDeviceVertices, nullptr);
  EXPECT_TRUE(KR_Mesh::ReloadAll());
  EXPECT_NE(locMesh->myCompiledVertexShader, nullptr);
  EXPECT_NE(locMesh->myDeviceVertices, nullptr);
  // The lookup ignores case and adds a reference.
  EXPECT_EQ(KR_Mesh::GetMesh("RELOAD_ME"), locMesh);
  // Two releases: one for Create and one for the lookup above.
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
    bool myMatrix;  // a fixed transform of the stage's coordinates
    uint32_t mySet;
    uint32_t myClear;
  };
  // Radius 10 sets the small bit 0x10000; 50 and 200 do not. Unskinned meshes get 0x20, and the
  // skinned one without the rigid flags gets 0x4000. A rigid skinned mesh gets the one-weight bit
  // 0x40 unless FLAG_NO_LOD_DROP withholds it, as the last case shows.
  const Case locCases[] = {
    {10.0f, 0, 0, 0.0f, false, 0x10000 | 0x20, 0x4000 | 0x40},  // the renderer's mesh setting is not 0
    {200.0f, 0, 0, 0.0f, false, 0x20, 0x10000 | 0x4000},
    {200.0f, 1, 0, 0.0f, true, 0x4000, 0x10000},
    {50.0f, 1, KR_Mesh::FLAG_RIGID | KR_Mesh::FLAG_RIGID_TESTED, 0.5f, false, 0x40, 0x10000},
    {50.0f, 1, KR_Mesh::FLAG_RIGID | KR_Mesh::FLAG_RIGID_TESTED | KR_Mesh::FLAG_NO_LOD_DROP, 0.0f, false, 0, 0x40},
  };
  int locNumber = 0;
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locNumber);
    // A fresh name per case, setup0, setup1 and so on, keeps one case from clashing with another
    // in the registry.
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
    // Even an identity matrix counts: its presence marks the stage as animated, not its values.
    if (locCase.myMatrix)
      locMesh->myStages[0].myMatrix = new KC_Matrix44(KC_Matrix44::Identity());
    // Set beforehand so that the check after Prepare shows the bit being taken away, not merely
    // absent.
    locMesh->mySetupFlags = 0x20000;
    locMesh->myDiffuseMode = 3;
    locMesh->myVertexShader = KR_VertexShader::GetShader("NORMAL_MESH");
    ASSERT_TRUE(locMesh->Prepare());
    EXPECT_EQ(locMesh->mySetupFlags & locCase.mySet, locCase.mySet);
    EXPECT_EQ(locMesh->mySetupFlags & locCase.myClear, 0u);
    // Below shader version 2.0 the flag 0x20000 goes.
    EXPECT_EQ(locMesh->mySetupFlags & 0x20000u, 0u);
    const bool locAnimated = locCase.myScrollU != 0.0f || locCase.myMatrix;
    // Scrolling and a fixed matrix lead to the same two marks: bit 0x10000 in the stage's texture
    // generation word and the animated-stage bit in the second flag word.
    EXPECT_EQ((locMesh->myTexGen[0] & 0x10000u) != 0, locAnimated);
    EXPECT_EQ(locMesh->mySetupFlags2, locAnimated ? uint32_t(KR_Mesh::SETUP2_ANIMATED_STAGE) : 0u);
    // No specular power was set in this test; 16 is the value the mesh has after Prepare.
    EXPECT_FLOAT_EQ(locMesh->mySpecularPower, 16.0f);
    EXPECT_EQ(locMesh->myDiffuseMode, 3u);  // the format has a diffuse colour
    locMesh->Release();
  }
  KR_Render::Destroy();
}

TEST(MeshBufferGroup, MeshesFollowEachOtherAtMultiplesOfTheirVertexSize)
{
  KR_Mesh locA, locB, locC;
  // The group works from counts and vertex sizes alone, so these meshes need no geometry.
  locA.myNumTotalVerts = 3, locA.myNumTotalIndices = 6, locA.myVertexBufferVertexSize = 32;
  locB.myNumTotalVerts = 5, locB.myNumTotalIndices = 9, locB.myVertexBufferVertexSize = 36;
  locC.myNumTotalVerts = 2, locC.myNumTotalIndices = 3, locC.myVertexBufferVertexSize = 32;
  KR_MeshBufferGroup locGroup;
  locGroup.AddMesh(&locA);
  locGroup.AddMesh(&locB);
  locGroup.AddMesh(&locC);
  EXPECT_EQ(locB.myMeshBuffer, &locGroup);
  // Index positions are plain sums of the counts before them: 6 for the second mesh and 6 + 9 = 15
  // for the third.
  EXPECT_EQ(locB.myIndexBufferStartIndex, 6);
  // 96 bytes rounded up to 108: vertex 3 of size 36.
  EXPECT_EQ(locB.myVertexBufferStartVertex, 3);
  // 108 + 180 = 288 bytes: vertex 9 of size 32.
  EXPECT_EQ(locC.myVertexBufferStartVertex, 9);
  EXPECT_EQ(locC.myIndexBufferStartIndex, 15);
  // The total includes the 12 bytes of padding before the second mesh: 96 + 12 + 180 + 64 = 352.
  EXPECT_EQ(locGroup.myTotalVertexBufferSize, 288 + 64);
  EXPECT_EQ(locGroup.myTotalIndexCount, 18);
  // The last mesh moves into the removed one's place.
  locGroup.RemoveMesh(&locA);
  EXPECT_EQ(locA.myMeshBuffer, nullptr);
  ASSERT_EQ(locGroup.myMeshes.Count(), 2);
  EXPECT_EQ(locGroup.myMeshes[0], &locC);
  EXPECT_EQ(locC.myVertexBufferStartVertex, 0);
  EXPECT_EQ(locB.myVertexBufferStartVertex, 2);  // 64 bytes rounded up to 72
  // The group is emptied before these local objects are destroyed, so neither side is left
  // pointing at the other.
  locGroup.RemoveMesh(&locC);
  locGroup.RemoveMesh(&locB);
}

namespace
{
  // A shader that turns every record it adjusts towards bone colours, and
  // keeps the records it makes variants of.
  class locAdjustingShader : public KR_VertexShader
  {
  public:
    locAdjustingShader() : KR_VertexShader("ADJUSTING", 0) {}
    ~locAdjustingShader() override
    {
      // Variants live as long as the shader. ReleaseVariant does nothing, so this is the one place
      // that deletes them; deleting there too would free them twice.
      for (KR_VertexShaderVariant* locVariant : myVariants)
        delete locVariant;
    }
    KR_VertexShaderVariant* CreateVariant(const KR_VertexShaderSetupData& aSetup) override
    {
      // A copy of the record is kept, which lets the test read it long after Prepare has returned.
      mySetups.push_back(aSetup);
      myVariants.push_back(new KR_VertexShaderVariant());
      return myVariants.back();
    }
    void ReleaseVariant(KR_VertexShaderVariant*) override {}
    void SelectVariant(KR_VertexShaderVariant*) override {}
    bool Prepare(const KR_VertexShaderSetupData*) override { return true; }
    bool SupportsFeature(int) override { return false; }
    void DrawMesh(KR_Mesh*, int, float) override {}
    void AdjustSetupData(KR_VertexShaderSetupData& aSetup) override
    {
      // Output 2 and flag 0x80 are marks to look for later: once in the record passed to
      // CreateVariant, which shows that adjusting comes first, and once in the mesh itself.
      aSetup.myOutputs[2] = 27;
      aSetup.myFlags |= 0x80;
      ++myAdjusted;
    }
    std::vector<KR_VertexShaderSetupData> mySetups;
    std::vector<KR_VertexShaderVariant*> myVariants;
    int myAdjusted = 0;
  };
}

TEST(Mesh, PreparingBuildsTheVariantFromTheMeshWordsAndPlacesTheMeshInAGroup)
{
  KR_RenderSettings locSettings;
  // Every skinned-or-rigid mesh may take the one-weight path.
  locSettings.myMeshPerfSetting = 0;
  ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
  locAdjustingShader* locShader = new locAdjustingShader();
  KR_Mesh* locMeshes[2] = {KR_Mesh::Create("words0"), KR_Mesh::Create("words1")};
  // The counter is static and shared with other meshes, so the test looks at its growth and not at
  // its value.
  const int locOneWeightBefore = KR_Mesh::ourNumOneWeightMeshes;
  for (int m = 0; m < 2; ++m)
  {
    KR_Mesh* locMesh = locMeshes[m];
    ASSERT_NE(locMesh, nullptr);
    Builder locBuilder;
    locFacingTriangle(locBuilder, 2.0f, true);
    locFacingTriangle(locBuilder, 3.0f, true);
    locBuilder.Fill(*locMesh);
    locMesh->myRadius = 10.0f;
    locMesh->mySkinningMode = 0;
    // The four mode words 2, 5, 1 and 6 all differ, so a pair swapped on the way into the record
    // would show.
    locMesh->myDiffuseMode = 2;
    locMesh->mySetupWord7 = 5;
    locMesh->mySpecularMode = 1;
    locMesh->mySetupWord9 = 6;
    locMesh->myNumStages = 2;
    locMesh->myTexGen[0] = 0x3;
    locMesh->myTexGen[1] = 0x7;
    locMesh->myFogFlag = 1;
    locMesh->myStages[0].myMaterialScale = 4.0f;
    locMesh->myStages[1].myMaterialScale = 0.5f;
    // The second mesh is exempt from the one-weight bit.
    locMesh->myFlags = m == 1 ? KR_Mesh::FLAG_NO_LOD_DROP : 0;
    // Each mesh gets a reference of its own to drop on release. The test keeps the first one until
    // its end, as it reads the shader's records after the meshes are prepared.
    locShader->AddRef();
    locMesh->myVertexShader = locShader;
    ASSERT_TRUE(locMesh->Prepare());
    // Prepare brings both scales, 4.0 and 0.5, to 1.
    EXPECT_FLOAT_EQ(locMesh->myStages[0].myMaterialScale, 1.0f);
    EXPECT_FLOAT_EQ(locMesh->myStages[1].myMaterialScale, 1.0f);
  }
  // Counted before the reload below, which prepares the meshes again and can add further records.
  ASSERT_EQ(locShader->mySetups.size(), 2u);
  EXPECT_EQ(locShader->myAdjusted, 2);
  // The counter of one-weight meshes grew by the first mesh only.
  EXPECT_EQ(KR_Mesh::ourNumOneWeightMeshes - locOneWeightBefore, 1);
  // The reference points into a vector that grows with CreateVariant, so it is used only before
  // the next Prepare or ReloadAll.
  const KR_VertexShaderSetupData& locSetup = locShader->mySetups[0];
  EXPECT_EQ(locSetup.myVertexFormat, locMeshes[0]->myVertexFormat);
  EXPECT_EQ(locSetup.myNumStreams, 1);
  EXPECT_EQ(locSetup.myXYZW, 0);
  EXPECT_EQ(locSetup.myDiffuseRGB, 2);
  EXPECT_EQ(locSetup.myDiffuseAlpha, 5);
  EXPECT_EQ(locSetup.mySpecularRGB, 1);
  EXPECT_EQ(locSetup.mySpecularAlpha, 6);
  EXPECT_EQ(locSetup.myNumTextureStages, 2);
  // No stage scrolls or has a matrix, so the words arrive without the animated bit 0x10000.
  EXPECT_EQ(locSetup.myTextureStageGen[0], 0x3u);
  EXPECT_EQ(locSetup.myTextureStageGen[1], 0x7u);
  EXPECT_EQ(locSetup.myFogFlag, 1);
  // Packed (0x20), one weight (0x40), small (0x10000) and what the shader added.
  EXPECT_EQ(locSetup.myFlags, 0x20u | 0x40u | 0x80u | 0x10000u);
  EXPECT_EQ(locShader->mySetups[1].myFlags & 0x40u, 0u);
  // The shader's adjustment stays with the mesh.
  EXPECT_EQ(locSetup.myOutputs[2], 27);
  EXPECT_EQ(locMeshes[0]->myOutputUsages[2], 27);
  // Both meshes share one group, one after the other.
  ASSERT_NE(locMeshes[0]->myMeshBuffer, nullptr);
  EXPECT_EQ(locMeshes[0]->myMeshBuffer, locMeshes[1]->myMeshBuffer);
  EXPECT_EQ(locMeshes[0]->myVertexBufferVertexSize, locMeshes[0]->myVertexSize);
  // The first mesh has two triangles of three vertices, hence 6 vertices and 6 indices ahead of
  // the second. Equal vertex sizes mean no padding.
  EXPECT_EQ(locMeshes[1]->myVertexBufferStartVertex, 6);
  EXPECT_EQ(locMeshes[1]->myIndexBufferStartIndex, 6);
  // A device loss takes both out; preparing again puts them back.
  KR_Mesh::ReleaseAll();
  EXPECT_EQ(locMeshes[0]->myMeshBuffer, nullptr);
  EXPECT_EQ(locMeshes[0]->myCompiledVertexShader, nullptr);
  EXPECT_TRUE(KR_Mesh::ReloadAll());
  EXPECT_NE(locMeshes[0]->myMeshBuffer, nullptr);
  // A mesh whose vertices would pass the 16-bit index range gets a group
  // of its own.
  KR_Mesh* locLarge = KR_Mesh::Create("words_large");
  {
    // The shared group already holds 12 vertices, and 12 + 65,530 = 65,542 is more than 16-bit
    // indices can reach. Alone, the mesh fits.
    const int locCount = 65530;
    const int locSize = KR_Vertex::CalcVertexSize(KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE);
    // Zeroed vertices and indices are enough, as the count decides the placement here.
    uint8_t* locVerts = new uint8_t[size_t(locCount) * size_t(locSize)]();
    uint16_t* locIndices = new uint16_t[3]();
    KR_MeshLod* locLod = new KR_MeshLod[1]();
    locLod[0].myNumVerts = locCount;
    locLod[0].myNumIndices = 3;
    locLarge->myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE;
    locLarge->myVertexSize = locSize;
    locLarge->SetGeometry(locVerts, locCount, locIndices, 3, locLod, 1);
  }
  locShader->AddRef();
  locLarge->myVertexShader = locShader;
  ASSERT_TRUE(locLarge->Prepare());
  EXPECT_NE(locLarge->myMeshBuffer, locMeshes[0]->myMeshBuffer);
  EXPECT_EQ(locLarge->myVertexBufferStartVertex, 0);
  locLarge->Release();
  for (KR_Mesh* locMesh : locMeshes)
    locMesh->Release();
  locShader->Release();
  KR_Render::Destroy();
}

TEST(Mesh, ACopyUnderANewNameTakesTheNameInTheRegistry)
{
  KR_RenderSettings locSettings;
  ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
  KR_Mesh* locSource = KR_Mesh::Create("copysource");
  ASSERT_NE(locSource, nullptr);
  Builder locBuilder;
  locFacingTriangle(locBuilder, 2.0f, true);
  locBuilder.Fill(*locSource);
  // The table and the single entry set below give the copy something to reproduce that can be told
  // from a fresh table.
  locSource->CreateBoneLodTable(3);
  locSource->myBoneLodBonesUsedLookup[0][1] = 1;
  locSource->myNumStages = 1;
  locSource->myStages[0].myScrollV = 0.25f;
  locSource->myStages[0].myMatrix = new KC_Matrix44(KC_Matrix44::Identity());
  locSource->myVertexShader = KR_VertexShader::GetShader("NORMAL_MESH");
  // The source is prepared before the copy is made, so that it has a group and a variant which the
  // copy must not take over.
  ASSERT_TRUE(locSource->Prepare());
  KR_Mesh* locCopy = KR_Mesh::Create("copy_old");
  ASSERT_NE(locCopy, nullptr);
  // The copy is already registered as copy_old, so CopyFrom has to move its registration as well
  // as its contents.
  ASSERT_TRUE(locCopy->CopyFrom(*locSource, "copy_new"));
  EXPECT_STREQ((const char*)locCopy->myName, "COPY_NEW");
  // The new name maps to the copy at once; the old one is free again.
  KR_Mesh* locFound = KR_Mesh::GetMesh("Copy_New");
  EXPECT_EQ(locFound, locCopy);
  if (locFound)
    locFound->Release();
  // A null lookup alone would not prove that the name can be used again, so a new mesh is created
  // under it too.
  EXPECT_EQ(KR_Mesh::GetMesh("copy_old"), nullptr);
  KR_Mesh* locAgain = KR_Mesh::Create("copy_old");
  EXPECT_NE(locAgain, nullptr);
  if (locAgain)
    locAgain->Release();
  // A deep copy: own arrays, own bone-LOD table, no group and no variant.
  EXPECT_NE(locCopy->myVerts, locSource->myVerts);
  EXPECT_EQ(memcmp(locCopy->myVerts, locSource->myVerts, size_t(locSource->myNumTotalVerts) * locSource->myVertexSize), 0);
  ASSERT_NE(locCopy->myBoneLodBonesUsedLookup, nullptr);
  EXPECT_NE(locCopy->myBoneLodBonesUsedLookup, locSource->myBoneLodBonesUsedLookup);
  EXPECT_EQ(locCopy->myBoneLodBonesUsedLookup[0][1], 1);
  EXPECT_EQ(locCopy->myMeshBuffer, nullptr);
  EXPECT_EQ(locCopy->myCompiledVertexShader, nullptr);
  // The shader itself is shared; what the copy lacks until its own Prepare is the variant.
  EXPECT_EQ(locCopy->myVertexShader, locSource->myVertexShader);
  // The stages' material values, with a matrix of the copy's own.
  EXPECT_EQ(locCopy->myStages[0].myScrollV, 0.25f);
  ASSERT_NE(locCopy->myStages[0].myMatrix, nullptr);
  EXPECT_NE(locCopy->myStages[0].myMatrix, locSource->myStages[0].myMatrix);
  ASSERT_TRUE(locCopy->Prepare());
  locCopy->Release();
  // Releasing the last reference takes the mesh out of the registry. This holds only because the
  // reference from the lookup above was given back.
  EXPECT_EQ(KR_Mesh::GetMesh("copy_new"), nullptr);
  locSource->Release();
  KR_Render::Destroy();
}

TEST(Mesh, SerialsAndNameClashesWhenPreparing)
{
  KR_RenderSettings locSettings;
  ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
  // Gives a mesh everything Prepare needs except a name, which the two meshes below get in
  // different ways.
  auto locMake = [](KR_Mesh& aMesh) {
    Builder locBuilder;
    locFacingTriangle(locBuilder, 2.0f, true);
    locBuilder.Fill(aMesh);
    aMesh.myVertexShader = KR_VertexShader::GetShader("NORMAL_MESH");
  };
  struct Case
  {
    const char* myName;
    bool myPrepared;
  };
  // A second mesh of a registered name fails, except the hull generator's
  // temporary mesh, which is drawn without entering the registry.
  const Case locCases[] = {{"_hullgen_tempmesh", true}, {"clash", false}};
  for (const Case& locCase : locCases)
  {
    KR_Mesh* locFirst = KR_Mesh::Create(locCase.myName);
    ASSERT_NE(locFirst, nullptr);
    locMake(*locFirst);
    ASSERT_TRUE(locFirst->Prepare());
    {
      KR_Mesh locSecond;
      // Serials grow with each mesh constructed, registered or not.
      EXPECT_GT(locSecond.myId, locFirst->myId);
      locMake(locSecond);
      // The name goes straight into the member, past Create and the registry, in the upper-case
      // form that registered names have. The clash therefore comes to light only in Prepare.
      locSecond.myName = KC_String(locCase.myName).MakeUpper();
      EXPECT_EQ(locSecond.Prepare(), locCase.myPrepared) << locCase.myName;
      // Whether the second mesh was prepared or turned down, the name must still lead to the first
      // one.
      KR_Mesh* locFound = KR_Mesh::GetMesh(locCase.myName);
      EXPECT_EQ(locFound, locFirst) << locCase.myName;
      if (locFound)
        locFound->Release();
    }
    // The second mesh ended with the block above, so the first is released alone and while the
    // renderer still exists.
    locFirst->Release();
  }
  KR_Render::Destroy();
}
