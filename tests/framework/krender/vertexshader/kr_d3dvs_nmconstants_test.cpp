// The normal-map shader's per-draw registers and its vertex conversion:
// cached static registers, light registers, the bone budget, the identity
// for rigid draws without an object matrix; converted layouts, weights, bone
// index multipliers, the packed tangent read from its own member, and the
// formats the conversion refuses.
#include "kr_d3dvs_nmconstants.h"

#include "kr_d3dvs_layout.h"
#include "kr_d3dvs_meshdraw.h"
#include "kr_d3dvs_nmvertices.h"
#include "kr_mesh.h"
#include "kr_vertex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "zav_debugcapture.h"

namespace
{
// Baseline configuration for the tests in this file: stream 0 carries position, normal, tangent
// and one coordinate set, and the other fields keep their defaults. It is returned by value, so a
// test can switch on fog, skinning or colour without touching another test's copy.
KR_D3DVSNMConfigData locRigid()
{
  KR_D3DVSNMConfigData c;
  c.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_TANGENT | KR_VERTEXFLAG_UV1;
  return c;
}

// Gathers what one Build reports. The register range is half open: myFirst 7 with myEnd 10 means
// c7, c8 and c9. myVariant points into the caller's variant set, so that set has to outlive this
// result.
struct Built
{
  bool myOk = false;
  int myFirst = 0, myEnd = 0;
  const KR_D3DVS_NM_ShaderVariant* myVariant = nullptr;
};

// Lays the variants out again on each call, because the tests change the configuration between
// draws and Build takes its register bases from the variants. The constant table comes in by
// reference and keeps its cached registers from call to call, which the tests of partial uploads
// depend on. aMax is the register budget, 96 unless a caller says otherwise.
Built locBuild(KR_D3DVS_NMConstantTable& aTable, KR_D3DVSNMConfigData& c, KR_D3DVS_NM_Variants& v,
               const KR_D3DVSNMDrawInputs& anInputs, int aMax = 96)
{
  KR_D3DVS_Normalmap_Layout::LayOutVariants(c, &v);
  Built b;
  b.myOk = aTable.Build(c, v, anInputs, aMax, &b.myFirst, &b.myEnd, &b.myVariant);
  return b;
}

// The three scale terms differ (1.2, 1.6, 1.001), so a check on one column cannot pass on another
// column's value. Draw inputs hold a pointer to this matrix, and at namespace scope it outlives
// them.
const KC_Matrix44 ourProjection(1.2f, 0, 0, 0, 0, 1.6f, 0, 0, 0, 0, 1.001f, 1, 0, 0, -0.1f, 0);
}

// Draws repeatedly through one table to show when the view registers c1-c6 are sent again. They go
// out on the first draw and after a fog change; a repeat with equal inputs starts at c7, where the
// per-draw data begins.
TEST(NormalMapConstants, SecondDrawUnderOneViewUploadsFromC7)
{
  KR_D3DVS_NMConstantTable t;
  KR_D3DVSNMConfigData c = locRigid();
  c.myFogFlag = 1;
  KR_D3DVS_NM_Variants v;
  KR_D3DVSNMDrawInputs in;
  in.myProjection = &ourProjection;
  in.myFogStart = 100.0f, in.myFogEnd = 300.0f;
  Built b = locBuild(t, c, v, in);
  ASSERT_TRUE(b.myOk);
  EXPECT_EQ(b.myFirst, 1);
  EXPECT_EQ(b.myEnd, 10);   // fill c7, bones c7-c9 of the ambience pass
  EXPECT_EQ(b.myVariant, &v.myVariants[0]);
  // Fog is a linear ramp, distance * z + w, with z = -1 / (end - start) and w = end / (end -
  // start). For 100 to 300 that gives -1/200 and 300/200 = 1.5, so the factor is 1 at distance 100
  // and 0 at distance 300.
  EXPECT_FLOAT_EQ(t.GetRegister(1)[2], -1.0f / 200.0f);
  EXPECT_FLOAT_EQ(t.GetRegister(1)[3], 1.5f);
  EXPECT_FLOAT_EQ(t.GetRegister(2)[3], 1.0f / 1200.0f);
  EXPECT_FLOAT_EQ(t.GetRegister(5)[2], 1.001f);   // column 2 of the projection
  // Nothing changed since the last call, so the cached view registers still hold and the upload
  // starts at c7.
  b = locBuild(t, c, v, in);
  EXPECT_EQ(b.myFirst, 7);
  in.myFogEnd = 400.0f;
  b = locBuild(t, c, v, in);
  EXPECT_EQ(b.myFirst, 1);
  // Fog off: factor 1.
  c.myFogFlag = 0;
  in.myFogEnd = 500.0f;
  b = locBuild(t, c, v, in);
  // With z = 0 and w = 1 the ramp yields 1 at any distance, so the shader needs no separate path
  // for fog that is off. The new fog end of 500 must not show up here.
  EXPECT_EQ(t.GetRegister(1)[2], 0.0f);
  EXPECT_EQ(t.GetRegister(1)[3], 1.0f);
  // Rigid without an object matrix: the identity in the bone registers.
  EXPECT_EQ(t.GetRegister(7 + 0)[0], 1.0f);
  EXPECT_EQ(t.GetRegister(7 + 1)[1], 1.0f);
  EXPECT_EQ(t.GetRegister(7 + 2)[2], 1.0f);
  EXPECT_EQ(t.GetRegister(7 + 2)[3], 0.0f);
}

// Runs one light of each supported type through a fresh table, so no cached register carries over
// between rows. The type picks the variant: directional 1, point 2, projected 3. The checks cover
// the fill register c7, the light register c8, the colour c9 and, for a projected light, its
// matrix from c10.
TEST(NormalMapConstants, LightRegisters)
{
  struct Row
  {
    int myType;
    float myRange;
    uint32_t myFlags;
    int myVariant;
    float myW;      // light register w
    float myFillW;  // fill register w
  };
  // The light register's w is the reciprocal of the range, 1/8 = 0.125 and 1/4 = 0.25. A range of
  // zero must still give a finite value, close to 1000. A directional light has no falloff and
  // gets 0. The fill register's w follows the flags: the light's factor 3 with overbright, half of
  // it (1.5) with the half flag, otherwise 1.
  const Row locRows[] = {
    {KR_NM_LIGHT_DIRECTIONAL, 10.0f, 0, 1, 0.0f, 1.0f},
    {KR_NM_LIGHT_POINT, 0.0f, KR_VSFLAG_OVERBRIGHT, 2, 999.99994f, 3.0f},
    {KR_NM_LIGHT_POINT, 8.0f, KR_VSFLAG_OVERBRIGHTHALF, 2, 0.125f, 1.5f},
    {KR_NM_LIGHT_PROJECTED, 4.0f, 0, 3, 0.25f, 1.0f},
  };
  for (const Row& r : locRows)
  {
    KR_D3DVS_NMConstantTable t;
    KR_D3DVSNMConfigData c = locRigid();
    c.myFlags = r.myFlags;
    KR_D3DVS_NM_Variants v;
    KR_D3DVSNMDrawInputs in;
    in.myProjection = &ourProjection;
    in.myNumLights = 2;
    // Selects light 1 of the two. Light 0 keeps its defaults, so reading the wrong entry would
    // miss the values set below.
    in.myLightShaderValue = 1;
    in.myLights[1].myType = r.myType;
    in.myLights[1].myRange = r.myRange;
    in.myLights[1].myFactor = 3.0f;
    in.myLights[1].myPosition[0] = 5.0f;
    in.myLights[1].myDirection[0] = 0.0f, in.myLights[1].myDirection[1] = -1.0f, in.myLights[1].myDirection[2] = 0.0f;
    in.myLights[1].myProjection(3, 3) = 7.0f;
    in.myLightColors[1][0] = 0.5f;
    // Light data is uploaded in view space. The point at (5, 0, 0) becomes (5, 0, 2) through this
    // translation, while the directional light must ignore it: its direction (0, -1, 0) is only
    // negated, giving y = 1 and z = 0.
    in.myViewMatrix(3, 2) = 2.0f;   // the camera 2 units behind the origin
    const Built b = locBuild(t, c, v, in);
    ASSERT_TRUE(b.myOk) << r.myVariant;
    EXPECT_EQ(b.myVariant, &v.myVariants[r.myVariant]);
    EXPECT_FLOAT_EQ(t.GetRegister(7)[3], r.myFillW);
    EXPECT_FLOAT_EQ(t.GetRegister(8)[3], r.myW);
    if (r.myType == KR_NM_LIGHT_DIRECTIONAL)
    {
      EXPECT_FLOAT_EQ(t.GetRegister(8)[1], 1.0f);   // towards the light
      EXPECT_FLOAT_EQ(t.GetRegister(8)[2], 0.0f);
    }
    else
    {
      EXPECT_FLOAT_EQ(t.GetRegister(8)[0], 5.0f);
      EXPECT_FLOAT_EQ(t.GetRegister(8)[2], 2.0f);
    }
    EXPECT_FLOAT_EQ(t.GetRegister(9)[0], 0.5f);
    EXPECT_FLOAT_EQ(t.GetRegister(9)[3], 1.0f);
    if (r.myType == KR_NM_LIGHT_PROJECTED)
    {
      EXPECT_FLOAT_EQ(t.GetRegister(12)[3], 7.0f);   // the projective w column
    }
  }
}

// A draw is refused when its configuration has no matching variant, either a special pass whose
// flag is not set or a light type without a shader. A refusal must also leave the cache alone;
// otherwise the next valid draw would skip view registers that were never uploaded.
TEST(NormalMapConstants, DrawsWithoutTheirVariantUploadNothing)
{
  KR_D3DVS_NMConstantTable t;
  KR_D3DVSNMConfigData c = locRigid();
  KR_D3DVS_NM_Variants v;
  KR_D3DVSNMDrawInputs in;
  in.myProjection = &ourProjection;
  in.mySpecialPass = -1;
  EXPECT_FALSE(locBuild(t, c, v, in).myOk);
  in.mySpecialPass = 0;
  in.myNumLights = 1;
  in.myLightShaderValue = 0;
  in.myLights[0].myType = 2;   // a spot light has no variant
  // Capturing starts after the first refusal, so the count below covers just the light-type
  // message.
  ZavDebugCapture locCapture;
  EXPECT_FALSE(locBuild(t, c, v, in).myOk);
  EXPECT_EQ(locCapture.CountErrors("light of type 2"), 1);
  // The refused draws cached nothing: the next one writes c1-c6.
  in.myNumLights = 0;
  const Built b = locBuild(t, c, v, in);
  ASSERT_TRUE(b.myOk);
  EXPECT_EQ(b.myFirst, 1);
  // The world-space pass: the camera-to-world matrix at its extra register.
  c.myFlags = KR_VSFLAG_SPECIAL_WSPOSANDWSNORMAL;
  in.mySpecialPass = -2;
  // The view matrix moves the world by -4 in x, so the camera stands at x = +4. That inverse
  // translation is what the w of the first camera-to-world register, c7, must hold.
  in.myViewMatrix(3, 0) = -4.0f;
  const Built w = locBuild(t, c, v, in);
  ASSERT_TRUE(w.myOk);
  EXPECT_EQ(w.myVariant, v.Get(-2));
  EXPECT_FLOAT_EQ(t.GetRegister(7)[3], 4.0f);
}

// Checks the bone budget against 96 registers and the order of the three registers written per
// bone. With bones from c10, 28 of them end at 10 + 84 = 94 and fit, while 30 are refused as a
// whole and not cut down to the budget.
TEST(NormalMapConstants, TooManyBonesUploadNothing)
{
  KR_D3DVS_NMConstantTable t;
  KR_D3DVSNMConfigData c = locRigid();
  c.myVertexFormatList[0] |= KR_VERTEXFLAG_WEIGHT2 | KR_VERTEXFLAG_BONEINDICES;
  c.myXYZW = KR_XYZ_TRANSFORM_PACKED2;
  KR_D3DVS_NM_Variants v;
  KR_D3DVSNMDrawInputs in;
  in.myProjection = &ourProjection;
  in.myNumLights = 1;
  in.myLightShaderValue = 0;
  std::vector<KC_Matrix44> locBones(30, KC_Matrix44::Identity());
  in.myBoneMatrices = locBones.data();
  in.myNumBones = 30;
  // Bones from c10: 30 x 3 + 1 + 9 = 100 > 96.
  EXPECT_FALSE(locBuild(t, c, v, in).myOk);
  in.myNumBones = 28;
  const Built b = locBuild(t, c, v, in);
  ASSERT_TRUE(b.myOk);
  EXPECT_EQ(b.myEnd, 10 + 28 * 3);
  // Bone times object matrix.
  KC_Matrix44 locObject = KC_Matrix44::Identity();
  locObject(3, 1) = 6.0f;
  // The inputs still point at this vector's storage, so the edit reaches the next Build without
  // setting the pointer again. That holds as long as the vector is not resized.
  locBones[1](3, 0) = 2.0f;
  in.myObjectMatrix = &locObject;
  ASSERT_TRUE(locBuild(t, c, v, in).myOk);
  // Bone 1 occupies c13-c15, one matrix column per register with the translation in w. The bone
  // supplies x = 2 in c13 and the object matrix y = 6 in c14, which shows that both were combined.
  EXPECT_FLOAT_EQ(t.GetRegister(13)[3], 2.0f);
  EXPECT_FLOAT_EQ(t.GetRegister(14)[3], 6.0f);
}

// Checks the optional registers behind the fixed ones: coordinate transform, its rotation, camera
// to world and distance fade. They are packed without gaps, so switching one off would move the
// ones after it; the register numbers below hold for this configuration alone.
TEST(NormalMapConstants, ExtraBlock)
{
  KR_D3DVS_NMConstantTable t;
  KR_D3DVSNMConfigData c = locRigid();
  c.myUVFlags = KR_NM_UVFLAG_UV0TRANSFORM;
  const uint8_t o[KR_VS_NUM_OUTPUTS] = {1, 2, 10, 20, 19};
  memcpy(c.myOutputs, o, sizeof(o));
  KR_D3DVS_NM_Variants v;
  KR_D3DVSNMDrawInputs in;
  in.myProjection = &ourProjection;
  in.myStages[0].myAnimated = true;
  in.myStages[0].myOffsetU = 0.25f;
  in.myStages[0].myAngle = 1.5707964f;
  in.myStages[0].myCenter[0] = 0.5f, in.myStages[0].myCenter[1] = 0.5f;
  in.myDistanceFadeStart = 100.0f, in.myDistanceFadeEnd = 300.0f;
  ASSERT_TRUE(locBuild(t, c, v, in).myOk);
  // Extra from c7: UV0 (c7, c8), rotation (c9-c11), camera to world (c12-c14), fade c15.
  // (u, v) = (1, 0) turned a quarter about (0.5, 0.5) lands on (1, 1), then + 0.25 in u.
  const float* c7 = t.GetRegister(7);
  const float* c8 = t.GetRegister(8);
  // Each of the two registers yields one coordinate: x and y multiply u and v, and z is the
  // offset. The tolerance is needed because the float angle is not exactly a quarter turn, so its
  // cosine is not exactly zero.
  EXPECT_NEAR(c7[0] * 1 + c7[1] * 0 + c7[2], 1.25f, 1e-5f);
  EXPECT_NEAR(c8[0] * 1 + c8[1] * 0 + c8[2], 1.0f, 1e-5f);
  EXPECT_NEAR(t.GetRegister(9)[1], -1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(t.GetRegister(12)[3], 1.0f);
  // Distance fade uses the same ramp as fog: for 100 to 300 the slope is -1/200 and the offset
  // 1.5.
  EXPECT_FLOAT_EQ(t.GetRegister(15)[0], -1.0f / 200.0f);
  EXPECT_FLOAT_EQ(t.GetRegister(15)[1], 1.5f);
}

// ---- Vertices -----------------------------------------------------------------------

namespace
{
// A source vertex of XYZ | weights | bone indices | NORMAL | DIFFUSE | TANGENT | UV2 | SPECULAR.
struct Source
{
  uint32_t myFormat;
  std::vector<uint8_t> myBytes;
};

// Builds one source vertex, placing the members behind the position at the offsets KR_Vertex
// reports, so the tests don't fix the source order themselves. Normal and first coordinate set are
// written without a check, so the format must contain both. someWeights must hold aNumWeights
// values. Tangent and specular get different words, so a mix-up of the two shows.
Source locSource(uint32_t aFormat, int aNumWeights, const float* someWeights, const uint8_t someBones[4])
{
  Source s;
  s.myFormat = aFormat;
  s.myBytes.assign(size_t(KR_Vertex::CalcVertexSize(aFormat)), 0);
  uint8_t* p = s.myBytes.data();
  const float locPos[3] = {1.0f, -2.5f, 3.25f};
  memcpy(p, locPos, 12);
  for (int i = 0; i < aNumWeights; ++i)
    memcpy(p + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_WEIGHT1, aFormat) + 4 * i, &someWeights[i], 4);
  if (aFormat & KR_VERTEXFLAG_BONEINDICES)
    memcpy(p + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, aFormat), someBones, 4);
  const float locNormal[3] = {0.0f, 1.0f, 0.0f};
  memcpy(p + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_NORMAL, aFormat), locNormal, 12);
  if (aFormat & KR_VERTEXFLAG_DIFFUSE)
  {
    const uint32_t locColor = 0x11223344u;
    memcpy(p + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, aFormat), &locColor, 4);
  }
  if (aFormat & KR_VERTEXFLAG_TANGENT)
  {
    const uint32_t locTangent = 0xA1B2C3D4u;
    memcpy(p + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_TANGENT, aFormat), &locTangent, 4);
  }
  if (aFormat & KR_VERTEXFLAG_SPECULAR)
  {
    const uint32_t locSpecular = 0x55667788u;
    memcpy(p + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_SPECULAR, aFormat), &locSpecular, 4);
  }
  const float locUV[4] = {0.5f, 0.25f, -1.0f, 2.0f};
  memcpy(p + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV1, aFormat), locUV, 8);
  if (KR_Vertex::GetNumUVs(aFormat) >= 2)
    memcpy(p + KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_UV2, aFormat), locUV + 2, 8);
  return s;
}

// The readers copy with memcpy because the fields sit at arbitrary byte offsets, where a cast
// pointer could be misaligned.
int16_t locShort(const uint8_t* p)
{
  int16_t v;
  memcpy(&v, p, 2);
  return v;
}
uint32_t locWord(const uint8_t* p)
{
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}
float locFloat(const uint8_t* p)
{
  float v;
  memcpy(&v, p, 4);
  return v;
}

// Has bone indices but no weights; the tests add the weight count themselves. That count is a
// number stored from bit 1 of the format, not one flag per weight.
const uint32_t ourFull = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_BONEINDICES | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_DIFFUSE |
                         KR_VERTEXFLAG_TANGENT | KR_VERTEXFLAG_UV2 | KR_VERTEXFLAG_SPECULAR;
}

// Changes one configuration step by step, so the order of the checks matters. The source size of
// 44 comes back only for unpacked vertices; the converted layouts have fixed sizes of 32, 36 with
// colour, and 64 for four bones.
TEST(NormalMapVertices, ConvertedSizesAndLayouts)
{
  KR_D3DVSNMConfigData c = locRigid();
  EXPECT_EQ(KR_D3DVS_NMVertices::GetConvertedVertexSize(c, 44), 32);
  c.myXYZW = KR_XYZ_TRANSFORM_PACKED2;
  EXPECT_EQ(KR_D3DVS_NMVertices::GetConvertedVertexSize(c, 44), 32);
  c.myVertexFormatList[0] |= KR_VERTEXFLAG_DIFFUSE;
  c.myDiffuseRGB = 3;
  EXPECT_EQ(KR_D3DVS_NMVertices::GetConvertedVertexSize(c, 44), 36);
  EXPECT_EQ(KR_D3DVS_NMVertices::GetFixedLayout(c), KR_D3DVS_NMVertices::ourPackedColor);
  c.myXYZW = KR_XYZ_TRANSFORM_SKINNED4;
  EXPECT_EQ(KR_D3DVS_NMVertices::GetConvertedVertexSize(c, 44), 64);
  c.myFlags = KR_VSFLAG_UNPACKED;
  EXPECT_EQ(KR_D3DVS_NMVertices::GetConvertedVertexSize(c, 44), 44);
  EXPECT_EQ(KR_D3DVS_NMVertices::GetFixedLayout(c), nullptr);
  const struct { const KR_VertexElementEntry* myTable; int mySize; } locTables[] = {
    {KR_D3DVS_NMVertices::ourRigid, 32}, {KR_D3DVS_NMVertices::ourPacked, 32},
    {KR_D3DVS_NMVertices::ourPackedColor, 36}, {KR_D3DVS_NMVertices::ourSkinned4, 64}};
  // The declaration tables must add up to the sizes reported above. If they differed, the vertex
  // stride would no longer match the elements read from the buffer.
  for (const auto& t : locTables)
    EXPECT_EQ(KR_VertexDeclarations::GetEntryVertexSize(t.myTable), t.mySize);
  // Direct3D 10 reads the colour-kind elements in byte order.
  KR_D3DVSNMConfigData r = locRigid();
  KR_D3D10InputElement e[KR_VertexDeclarations::MAX_ELEMENTS];
  int n = 0;
  ASSERT_TRUE(KR_D3DVS_NMVertices::BuildD3D10Layout(r, true, e, &n));
  ASSERT_EQ(n, 6);
  EXPECT_EQ(e[1].myFormat, uint32_t(KR_DXGI_R8G8B8A8_UNORM));
  EXPECT_EQ(e[1].myByteOffset, 12u);
  EXPECT_EQ(e[3].myByteOffset, 20u);
}

// Checks the 32-byte packed vertex field by field. Positions are stored times 200, weights and
// coordinates times 1024: -2.5 becomes -500, 0.75 becomes 768 and 0.5 becomes 512.
TEST(NormalMapVertices, PackedTwoBoneFields)
{
  struct Row
  {
    int myNumWeights;
    float myWeights[3];
    int myExpected[2];
  };
  // One weight: w0 and 1 - w0; three: w0 and w1 over their sum.
  const Row locRows[] = {{1, {0.75f}, {768, 256}}, {3, {0.5f, 0.3f, 0.1f}, {640, 384}}};
  const uint8_t locBones[4] = {5, 7, 9, 11};
  for (const Row& r : locRows)
  {
    const uint32_t f = ourFull | (uint32_t(r.myNumWeights) << 1);
    const Source s = locSource(f, r.myNumWeights, r.myWeights, locBones);
    KR_D3DVSNMConfigData c = locRigid();
    c.myVertexFormatList[0] = f;
    c.myXYZW = KR_XYZ_TRANSFORM_PACKED2;
    uint8_t d[32];
    ASSERT_TRUE(KR_D3DVS_NMVertices::ConvertVertices(s.myBytes.data(), int(s.myBytes.size()), f, c, d, 32, 1, false, true));
    EXPECT_EQ(locShort(d), 200);
    EXPECT_EQ(locShort(d + 2), -500);
    EXPECT_EQ(locShort(d + 4), 650);
    // The fourth short is 1.0 under the position scale, so multiplying the whole vector by the
    // inverse scale brings w back to 1.
    EXPECT_EQ(locShort(d + 6), 200);
    // Two weights have to add up to one. With 0.5, 0.3 and 0.1 the third is dropped and the rest
    // divided by 0.8, giving 0.625 and 0.375, or 640 and 384. One unit of slack allows for
    // rounding.
    EXPECT_NEAR(locShort(d + 8), r.myExpected[0], 1);
    EXPECT_NEAR(locShort(d + 10), r.myExpected[1], 1);
    // Assembly indexes c[a0.x + base]: bone bytes times three registers.
    EXPECT_EQ(locShort(d + 12), 15);
    EXPECT_EQ(locShort(d + 14), 21);
    EXPECT_EQ(locWord(d + 16), 0xFF7FFF7Fu);   // normal (0, 1, 0) packed x, y, z
    // The packed tangent comes from its own member, not the specular colour.
    EXPECT_EQ(locWord(d + 20), 0xA1B2C3D4u);
    EXPECT_EQ(locShort(d + 24), 512);
    EXPECT_EQ(locShort(d + 26), 256);
    EXPECT_EQ(locShort(d + 28), -1024);
    EXPECT_EQ(locShort(d + 30), 2048);
    float p[3];
    KR_D3DVS_NMVertices::GetVertexPosition(d, c, p);
    EXPECT_FLOAT_EQ(p[1], -2.5f);
    // HLSL indexes the bone array: plain bytes.
    ASSERT_TRUE(KR_D3DVS_NMVertices::ConvertVertices(s.myBytes.data(), int(s.myBytes.size()), f, c, d, 32, 1, true, true));
    EXPECT_EQ(locShort(d + 12), 5);
  }
}

// Converts the same source for a rigid draw, which skips the weights and keeps float positions,
// and then for four bones. There the source stores 0.5 and 0.3, so the third weight is the
// remainder 0.2 and the fourth 0; bone bytes 2 and 5 become register offsets 6 and 15.
TEST(NormalMapVertices, RigidAndFourBoneLayouts)
{
  const float w[3] = {0.5f, 0.3f, 0.0f};
  const uint8_t b[4] = {2, 5, 0, 0};
  const uint32_t f = ourFull | KR_VERTEXFLAG_WEIGHT2;
  const Source s = locSource(f, 2, w, b);
  KR_D3DVSNMConfigData c = locRigid();
  c.myVertexFormatList[0] = f;
  uint8_t d[64];
  ASSERT_TRUE(KR_D3DVS_NMVertices::ConvertVertices(s.myBytes.data(), int(s.myBytes.size()), f, c, d, 32, 1, false, true));
  EXPECT_FLOAT_EQ(locFloat(d + 8), 3.25f);
  EXPECT_EQ(locWord(d + 16), 0x11223344u);
  EXPECT_EQ(locWord(d + 20), 0xA1B2C3D4u);
  c.myXYZW = KR_XYZ_TRANSFORM_SKINNED4;
  ASSERT_TRUE(KR_D3DVS_NMVertices::ConvertVertices(s.myBytes.data(), int(s.myBytes.size()), f, c, d, 64, 1, false, true));
  EXPECT_FLOAT_EQ(locFloat(d + 12), 0.5f);
  EXPECT_FLOAT_EQ(locFloat(d + 16), 0.3f);
  EXPECT_FLOAT_EQ(locFloat(d + 20), 0.2f);
  EXPECT_FLOAT_EQ(locFloat(d + 24), 0.0f);
  EXPECT_EQ(locShort(d + 28), 6);
  EXPECT_EQ(locShort(d + 30), 15);
  EXPECT_EQ(locWord(d + 40), 0x11223344u);
  EXPECT_EQ(locWord(d + 44), 0xA1B2C3D4u);
  // Without a stored tangent: +x with a positive sign.
  const uint32_t g = f & ~uint32_t(KR_VERTEXFLAG_TANGENT);
  const Source t = locSource(g, 2, w, b);
  ASSERT_TRUE(KR_D3DVS_NMVertices::ConvertVertices(t.myBytes.data(), int(t.myBytes.size()), g, c, d, 64, 1, false, true));
  EXPECT_EQ(locWord(d + 44), 0xFF8080FFu);
}

// The check must catch formats before conversion, and a refused conversion must not write to its
// destination. The error counts at the end tie each message to its call: two for "rock", one for
// the conversion that has no name to report, and two for "tree".
TEST(NormalMapVertices, FormatsTheLayoutsCannotTakeAreRefused)
{
  ZavDebugCapture locCapture;
  KR_D3DVSNMConfigData c = locRigid();
  c.myXYZW = KR_XYZ_TRANSFORM_PACKED2;
  const uint32_t locNoUV = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_WEIGHT1 | KR_VERTEXFLAG_BONEINDICES;
  EXPECT_FALSE(KR_D3DVS_NMVertices::CheckFormat(c, locNoUV, true, "rock"));
  EXPECT_FALSE(KR_D3DVS_NMVertices::CheckFormat(c, locNoUV | KR_VERTEXFLAG_UV1 | KR_VERTEXFLAG_3D_UVS, true, "rock"));
  std::vector<uint8_t> src(size_t(KR_Vertex::CalcVertexSize(locNoUV)), 0);
  uint8_t d[32];
  // A known fill pattern shows whether the refused conversion touched the buffer.
  memset(d, 0xCD, sizeof(d));
  EXPECT_FALSE(KR_D3DVS_NMVertices::ConvertVertices(src.data(), int(src.size()), locNoUV, c, d, 32, 1, false, true));
  EXPECT_EQ(d[0], 0xCD);
  // Raw skinned vertices storing fewer weights than the shader writes back.
  c.myFlags = KR_VSFLAG_UNPACKED;
  c.myXYZW = KR_XYZ_TRANSFORM_SKINNED4;
  EXPECT_FALSE(KR_D3DVS_NMVertices::CheckFormat(c, locNoUV | KR_VERTEXFLAG_UV1, true, "tree"));
  EXPECT_TRUE(KR_D3DVS_NMVertices::CheckFormat(c, locNoUV | KR_VERTEXFLAG_UV1, false, "tree") == false);
  EXPECT_TRUE(KR_D3DVS_NMVertices::CheckFormat(c, (locNoUV & ~uint32_t(KR_VERTEXFLAG_WEIGHTMASK)) |
                                                    KR_VERTEXFLAG_WEIGHT3 | KR_VERTEXFLAG_UV1, true, "tree"));
  EXPECT_EQ(locCapture.CountErrors("rock cannot be normal-mapped"), 2);
  EXPECT_EQ(locCapture.CountErrors("(unnamed) cannot be normal-mapped"), 1);
  EXPECT_EQ(locCapture.CountErrors("tree cannot be normal-mapped"), 2);
}

TEST(NormalMapVertices, RawVerticesScaleTheirBoneBytes)
{
  const uint32_t f = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT2 | KR_VERTEXFLAG_BONEINDICES | KR_VERTEXFLAG_NORMAL |
                     KR_VERTEXFLAG_TANGENT | KR_VERTEXFLAG_UV1;
  const float w[2] = {0.5f, 0.3f};
  const uint8_t b[4] = {5, 7, 1, 2};
  KR_D3DVSNMConfigData c = locRigid();
  c.myVertexFormatList[0] = f;
  c.myFlags = KR_VSFLAG_UNPACKED;
  c.myXYZW = KR_XYZ_TRANSFORM_PACKED2;
  Source s = locSource(f, 2, w, b);
  KR_D3DVS_NMVertices::ConvertRawVertex(s.myBytes.data(), f, c, false, true);
  const int locWeights = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_WEIGHT1, f);
  const int locBones = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_BONEINDICES, f);
  EXPECT_FLOAT_EQ(locFloat(s.myBytes.data() + locWeights), 0.625f);
  EXPECT_FLOAT_EQ(locFloat(s.myBytes.data() + locWeights + 4), 0.375f);
  EXPECT_EQ(s.myBytes[size_t(locBones)], 15);
  EXPECT_EQ(s.myBytes[size_t(locBones) + 1], 21);
  EXPECT_EQ(s.myBytes[size_t(locBones) + 3], 6);
  // Without 4-byte indices: two 16-bit values over the index bytes.
  s = locSource(f, 2, w, b);
  // The vertex was built anew first, since converting the earlier one again would multiply its
  // indices a second time. In this form the two shorts fill the four index bytes, leaving room for
  // two bones.
  KR_D3DVS_NMVertices::ConvertRawVertex(s.myBytes.data(), f, c, false, false);
  EXPECT_EQ(locShort(s.myBytes.data() + locBones), 15);
  EXPECT_EQ(locShort(s.myBytes.data() + locBones + 2), 21);
}

// Covers three helpers of the mesh path: placing vertex data into size-limited groups, choosing a
// level of detail and turning an index count into primitives.
TEST(NormalMapVertices, GroupsAndDrawRanges)
{
  KR_D3DVS_GroupPlanner locPlanner(KR_D3DVS_GroupPlanner::NORMALMAP_LIMIT);
  const int h = 1;
  EXPECT_EQ(locPlanner.Place(&h, 1571000), 0);
  EXPECT_EQ(locPlanner.Place(&h, 1000), 1);   // 1,572,000 is not below the limit
  // Group 0 stands at 1,571,000 bytes, so 999 more still stay below the limit. The planner goes
  // back to an earlier group with room instead of continuing in the newest one.
  EXPECT_EQ(locPlanner.Place(&h, 999), 0);
  KR_MeshLod locLods[2] = {};
  locLods[0].myLodDistance = 10.0f;
  locLods[1].myLodDistance = 20.0f;
  EXPECT_EQ(KR_D3DVS_SelectLod(locLods, 2, 1e15f), 1);
  // The distance is passed squared: 121 lies beyond 10 * 10 and selects level 1, while 81 selects
  // level 0. A distance past the last level's limit stays on the last level.
  EXPECT_EQ(KR_D3DVS_SelectLod(locLods, 2, 11.0f * 11.0f), 1);
  EXPECT_EQ(KR_D3DVS_SelectLod(locLods, 2, 9.0f * 9.0f), 0);
  locLods[0].myNumIndices = 10;
  KR_D3DVSDrawRange r;
  ASSERT_TRUE(KR_D3DVS_GetDrawRange(locLods[0], 1, 0.0f, &r));
  // Ten indices give eight primitives, the strip rule of count minus two; a triangle list would
  // give three.
  EXPECT_EQ(r.myNumPrimitives, 8);
}
