// Level choice, draw ranges, shared configurations and custom shader sources.
#include "kr_d3dvs_meshdraw.h"

#include "kr_customshadersource.h"
#include "kr_d3dvs_configlist.h"
#include "kr_mesh.h"
#include "kr_vertex.h"
#include "kr_vertexdeclarations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "zav_testutil.h"

namespace
{
// Everything not set here stays zero, including the mesh type and the animation fields. The 30
// indices make 28 triangles when read as a strip, which the range test relies on.
KR_MeshLod locLod(float aDistance, uint32_t aFirstIndex)
{
  KR_MeshLod locResult = {};
  locResult.myLodDistance = aDistance;
  locResult.myNumIndices = 30;
  locResult.myFirstIndex = aFirstIndex;
  locResult.myNumVerts = 12;
  return locResult;
}
}

// The caller passes a squared distance while myLodDistance is plain, so the selection has to
// square the level's value. For the 50 level the limit is 2500: 49 squared is 2401 and stays on
// level 1, 51 squared is 2601 and moves to level 2.
TEST(D3DVSMeshDraw, LevelsCompareSquaredWithSquared)
{
  const KR_MeshLod locLods[3] = {locLod(10.0f, 0), locLod(50.0f, 30), locLod(200.0f, 60)};
  const struct { float myDistance; int myLod; } locRows[] = {
    {0.0f, 0},
    {9.0f * 9.0f, 0},
    {10.0f * 10.0f, 0},      // up to its own switch distance
    {11.0f * 11.0f, 1},      // 121 would pick level 2 against unsquared distances
    {49.0f * 49.0f, 1},
    {51.0f * 51.0f, 2},
    {1e15f, 2},              // far beyond the last distance: the last level
  };
  for (const auto& locRow : locRows)
    EXPECT_EQ(KR_D3DVS_SelectLod(locLods, 3, locRow.myDistance), locRow.myLod) << locRow.myDistance;
  // With no levels the answer is -1, so a caller has to check the result before using it as an
  // index.
  EXPECT_EQ(KR_D3DVS_SelectLod(nullptr, 0, 1.0f), -1);
}

// Covers how a draw range is derived from time for an animated mesh, and from the level's own
// fields for a still one.
TEST(D3DVSMeshDraw, RangesAndAnimatedFrames)
{
  // In each row the first value is the first vertex, the third the first index and the fourth the
  // index count, as the checks on frame 1 bear out.
  KR_MeshLod::AnimFrame locFrames[4] = {{0, 4, 0, 6}, {4, 4, 6, 6}, {8, 4, 12, 6}, {12, 4, 18, 9}};
  KR_MeshLod locAnimated = locLod(10.0f, 0);
  locAnimated.myMeshType = KR_MESHTYPE_ANIMATED;
  locAnimated.myAnimMeshes = locFrames;
  locAnimated.myNumAnimMeshes = 4;
  locAnimated.myFramesPerSecond = 10.0f;
  KR_D3DVSDrawRange locRange;
  // 0.15 seconds at 10 frames per second is 1.5, cut down to frame 1. Its six indices make two
  // triangles; the level's own 30 indices are not used for an animated mesh.
  ASSERT_TRUE(KR_D3DVS_GetDrawRange(locAnimated, 0, 0.15f, &locRange));
  EXPECT_EQ(locRange.myFirstVert, 4);
  EXPECT_EQ(locRange.myFirstIndex, 6);
  EXPECT_EQ(locRange.myNumPrimitives, 2);
  ASSERT_TRUE(KR_D3DVS_GetDrawRange(locAnimated, 0, 0.55f, &locRange));   // frame 5 modulo 4
  EXPECT_EQ(locRange.myFirstVert, 4);
  // A still mesh ignores the time and takes myFirstIndex as it is. The second argument says how
  // indices form primitives: 0 counts three per triangle, 1 counts a strip.
  ASSERT_TRUE(KR_D3DVS_GetDrawRange(locLod(1.0f, 60), 1, 0.0f, &locRange));
  EXPECT_EQ(locRange.myFirstIndex, 60);
  EXPECT_EQ(locRange.myNumPrimitives, 28);   // strip: indices - 2
  // Any kind the function does not know must come back as false; 2 stands for that case here.
  EXPECT_FALSE(KR_D3DVS_GetDrawRange(locLod(1.0f, 0), 2, 0.0f, &locRange));
}

// Follows the reference count and the id of each handle through adding, finding and releasing.
TEST(D3DVSConfigList, EqualSetupsShareAHandleAndIdsReuseTheSmallest)
{
  KR_D3DVS_ConfigList locList;
  KR_D3DVSConfigData a;
  a.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_UV1;
  a.myNumTextureStages = 1;
  KR_D3DVSConfigData b = a;
  // Stage 0 lies within myNumTextureStages, so this word takes part in the comparison and b needs
  // a handle of its own.
  b.myTextureStageGen[0] = 1;              // one stage word differs
  KR_D3DVSConfigData c = a;
  c.myTextureStageGen[3] = 5;              // beyond the stages in use: still equal
  // Looking in an empty list gives null, which tells the caller to add the setup.
  EXPECT_EQ(locList.Find(a), nullptr);
  KR_D3DVS_ConfigList::Handle* locA = locList.Add(a, nullptr);
  EXPECT_EQ(locList.Find(b), nullptr);
  KR_D3DVS_ConfigList::Handle* locB = locList.Add(b, nullptr);
  // A successful Find also takes a reference: Add left the count at 1 and this makes it 2. Each
  // hit therefore has to be matched by its own Release.
  EXPECT_EQ(locList.Find(c), locA);
  EXPECT_EQ(locA->myRefCount, 2);
  KR_D3DVSConfigData d = a;
  d.myFogFlag = 1;
  KR_D3DVS_ConfigList::Handle* locD = locList.Add(d, nullptr);
  EXPECT_EQ(locA->myId, 0);
  EXPECT_EQ(locB->myId, 1);
  EXPECT_EQ(locD->myId, 2);
  // Ids are handed out again after a release, so the serial is the value that tells two handles
  // apart.
  EXPECT_NE(locA->mySerial, locB->mySerial);
  void* locData = nullptr;
  // True means the last reference is gone. locB must not be used after this point, and its id 1
  // becomes free.
  EXPECT_TRUE(locList.Release(locB, &locData));
  KR_D3DVSConfigData e = a;
  e.myFlags = 1;
  // Ids 0 and 2 are still taken, so the smallest free one is 1, not the next unused number 3.
  EXPECT_EQ(locList.Add(e, nullptr)->myId, 1);
  EXPECT_FALSE(locList.Release(locA, &locData));   // one reference left
  // Handles are counted, not references: those for a, d and e remain.
  EXPECT_EQ(locList.Count(), 3);
}

// Checks how the first line is split into profile and entry, and that the program begins after
// that line's break.
TEST(CustomShaderSource, HeaderNamesProfileAndEntry)
{
  KC_String locProfile, locEntry, locProgram;
  // Blanks around both names are dropped. The header's entry is not looked up in the program: it
  // says mymain while the text defines main, and parsing still succeeds.
  ASSERT_TRUE(KR_CustomShaderSource::ParseHLSLHeader("HLSL( vs_2_0 , mymain )\nfloat4 main() {}\n", &locProfile,
                                                     &locEntry, &locProgram));
  EXPECT_STREQ(static_cast<const char*>(locProfile), "vs_2_0");
  EXPECT_STREQ(static_cast<const char*>(locEntry), "mymain");
  EXPECT_STREQ(static_cast<const char*>(locProgram), "float4 main() {}\n");
  // A bare HLSL line is valid and falls back to vs_1_1 and main.
  ASSERT_TRUE(KR_CustomShaderSource::ParseHLSLHeader("HLSL\nx", &locProfile, &locEntry, &locProgram));
  EXPECT_STREQ(static_cast<const char*>(locProfile), "vs_1_1");
  EXPECT_STREQ(static_cast<const char*>(locEntry), "main");
  // Text that does not open with HLSL is refused, which is how assembly source is told from HLSL.
  EXPECT_FALSE(KR_CustomShaderSource::ParseHLSLHeader("vs_1_1\nmov oPos, v0\n", &locProfile, &locEntry, &locProgram));
}

TEST(CustomShaderSource, D3D10TakesHLSLOnlyWithShiftedRegisters)
{
  // No count is passed along with this table, so the entry with stream 255 has to close it.
  const KR_VertexElementEntry locEntries[] = {
    {0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0},
    {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},
    {255, 0, 0, 0},
  };
  const char* locSource = "HLSL(vs_2_0, mymain)\n"
                          "float4x4 myMatrix : register(c0);\n"
                          "struct VSINPUT\n{\n\tfloat4 myPos : POSITION;\n\tfloat4 myColor : COLOR0;\n};\n"
                          "struct VSOUT { float4 p : POSITION; float4 c : COLOR0; };\n"
                          "VSOUT mymain(VSINPUT i)\n{\n\tVSOUT o;\n\to.p = mul(i.myPos, myMatrix);\n"
                          "\to.c = i.myColor;\n\treturn o;\n}\n";
  KC_String locProgram, locEntry, locProfile;
  // The header's vs_2_0 gives way to vs_4_0 while its entry name is kept. Registers move up by 18,
  // so c0 becomes c18, and the header line must be gone from the program.
  ASSERT_TRUE(KR_CustomShaderSource::PrepareD3D10("water", locSource, locEntries, &locProgram, &locEntry, &locProfile));
  EXPECT_STREQ(static_cast<const char*>(locProfile), "vs_4_0");
  EXPECT_STREQ(static_cast<const char*>(locEntry), "mymain");
  const std::string locText = static_cast<const char*>(locProgram);
  EXPECT_NE(locText.find("register(c18)"), std::string::npos) << locText;
  EXPECT_EQ(locText.find("HLSL("), std::string::npos) << locText;
  // There is no Direct3D 10 form for assembly source, so the call reports false.
  EXPECT_FALSE(KR_CustomShaderSource::PrepareD3D10("asm", "vs_1_1\nmov oPos, v0\n", locEntries, &locProgram, &locEntry,
                                                   &locProfile));
}

// Takes three cases in turn: the rotation with no heading, the turn a heading adds, and the
// translation with and without bones.
TEST(D3DVSMeshDraw, CameraFacingMatrix)
{
  // A camera looking straight down z (heading 0): the rotation is the view's.
  KC_Matrix44 locView = KC_Matrix44::Identity();
  // A quarter turn about y instead of identity, so that a result which ignored the view's rotation
  // would fail.
  locView(0, 0) = 0.0f, locView(0, 2) = 1.0f, locView(2, 0) = -1.0f, locView(2, 2) = 0.0f;
  KC_Matrix44 locCamera = KC_Matrix44::Identity();
  KC_Matrix44 locObject = KC_Matrix44::Identity();
  locObject(3, 0) = 4.0f, locObject(3, 1) = 5.0f, locObject(3, 2) = 6.0f;
  const KC_Matrix44 locWorld = KC_Matrix44::Identity();
  KC_Matrix44 B = KR_D3DVS_CameraFacingMatrix(locView, locCamera, locObject, locWorld, false);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_FLOAT_EQ(B(i, j), locView(i, j)) << i << j;
  // Without bones the object matrix's translation is taken over unchanged.
  EXPECT_FLOAT_EQ(B(3, 0), 4.0f);
  EXPECT_FLOAT_EQ(B(3, 2), 6.0f);
  EXPECT_FLOAT_EQ(B(3, 3), 1.0f);
  // A heading of 90 degrees turns rows 0 and 2.
  locCamera(2, 0) = 1.0f, locCamera(2, 2) = 0.0f;
  // With an identity view the result is the heading's turn itself: row 0 ends as the negated third
  // axis and row 2 as the first.
  B = KR_D3DVS_CameraFacingMatrix(KC_Matrix44::Identity(), locCamera, locObject, locWorld, false);
  EXPECT_NEAR(B(0, 2), -1.0f, 1e-6f);
  EXPECT_NEAR(B(2, 0), 1.0f, 1e-6f);
  // With bones the world translation maps where the object matrix took it.
  KC_Matrix44 locBoneWorld = KC_Matrix44::Identity();
  locBoneWorld(3, 0) = 1.0f, locBoneWorld(3, 2) = 2.0f;
  B = KR_D3DVS_CameraFacingMatrix(KC_Matrix44::Identity(), locCamera, locObject, locBoneWorld, true);
  // The object matrix takes the bone's origin (1, 0, 2) to (5, 5, 8). The billboard's rotation
  // alone would turn it to (2, 0, -1), so B needs the translation (3, 5, 9), not the object's (4,
  // 5, 6), to reach the same place.
  const KC_Matrix44 T1 = locBoneWorld * locObject, T2 = locBoneWorld * B;
  for (int j = 0; j < 3; ++j)
    EXPECT_NEAR(T2(3, j), T1(3, j), 1e-5f) << j;
}

// Bones are given as matrices that already include the view and are rewritten in place. The first
// keeps its position and the others swing round it, keeping their offsets in the billboard's axes.
TEST(D3DVSMeshDraw, CameraFacingBonesTurnAsOneAboutTheFirst)
{
  // A view turned a quarter about y and 10 back; the camera's heading 90
  // degrees, so the billboard's first row is the negated third view row.
  KC_Matrix44 V = KC_Matrix44::Identity();
  V(0, 0) = 0.0f, V(0, 2) = 1.0f, V(2, 0) = -1.0f, V(2, 2) = 0.0f;
  V(3, 2) = 10.0f;
  KC_Matrix44 locCamera = KC_Matrix44::Identity();
  locCamera(2, 0) = 1.0f, locCamera(2, 2) = 0.0f;
  // Root at (3, 0, 4), one bone 2 above it, one 2 beside it along x.
  const KC_Vector3f locBones[3] = {KC_Vector3f(3, 0, 4), KC_Vector3f(3, 2, 4), KC_Vector3f(5, 0, 4)};
  KC_Matrix44 M[3];
  for (int i = 0; i < 3; ++i)
  {
    KC_Matrix44 W = KC_Matrix44::Identity();
    W.SetTranslation(locBones[i]);
    // Vectors are rows, so the bone's world matrix stands on the left and is applied before the
    // view.
    M[i] = W * V;
  }
  ASSERT_TRUE(KR_D3DVS_CameraFacingBones(V, locCamera, M, 3));
  const KC_Vector3f locRoot = V.TransformPoint(locBones[0]);
  const KC_Vector3f V1(V(1, 0), V(1, 1), V(1, 2)), V2(V(2, 0), V(2, 1), V(2, 2));
  // The root lands at (-4, 0, 13). The bone above it goes to (-4, 2, 13), and the one beside it to
  // (-2, 0, 13), because its offset of 2 along x follows the negated third view row (1, 0, 0).
  const KC_Vector3f locExpected[3] = {locRoot, locRoot + V1 * 2.0f, locRoot - V2 * 2.0f};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(locExpected[i][j], M[i](3, j), 1e-5f) << "bone " << i << " axis " << j;
  // Every bone takes the billboard's rotation (the bones have none of their own).
  const KC_Matrix44 B = KR_D3DVS_CameraFacingMatrix(V, locCamera, V, KC_Matrix44::Identity(), false);
  for (int i = 0; i < 3; ++i)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(B(r, c), M[i](r, c), 1e-5f) << i << " " << r << c;
  // A view that cannot be inverted leaves the matrices as they are.
  KC_Matrix44 locFlat = KC_Matrix44::Identity();
  // A zero on the diagonal makes the determinant zero, so no inverse exists.
  locFlat(1, 1) = 0.0f;
  // A copy of a matrix that is already turned; comparing bytes afterwards shows even a rounding
  // difference.
  KC_Matrix44 N = M[1];
  EXPECT_FALSE(KR_D3DVS_CameraFacingBones(locFlat, locCamera, &N, 1));
  EXPECT_EQ(0, memcmp(&N, &M[1], sizeof(N)));
}
