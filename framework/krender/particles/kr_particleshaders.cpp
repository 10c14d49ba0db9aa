/*
 * Supplies the particle vertex programs as HLSL text, the vertex layouts they read and the
 * constant values the lit ones need. The programs are put together by the preprocessor from shared
 * head and body strings, so an edit to a shared part changes both programs built on it.
 * FillLitRegisters writes rows 0 to 13 in the order of the register numbers c0 to c13 declared in
 * the lit head, and the two must be changed together. The fog and map settings are static values
 * that are read again at each fill, so a change takes effect with the next fill and no program has
 * to be rebuilt.
 */
#include "kr_particleshaders.h"

#include "kc_matrix44.h"
#include "kr_vertexdeclarations.h"
#include "kr_view.h"

// Start and end are camera distances. With these values a particle 100000 units away or nearer
// gets a fog factor of 1 or more, and the factor falls to 0 at 200000.
float KR_ParticleShaders::ourFogStart = 100000.0f;
float KR_ParticleShaders::ourFogEnd = 200000.0f;
// A threshold of 0 and an exponent of 1 leave the fog factor linear. The threshold is the lowest
// factor a far particle can reach, and the exponent bends the curve above it.
float KR_ParticleShaders::ourFogThreshold = 0.0f;
float KR_ParticleShaders::ourFogExponent = 1.0f;
// Both sizes are divisors in FillLitRegisters, so they must not be 0.
float KR_ParticleShaders::ourWorldMapSizeX = 1024.0f;
float KR_ParticleShaders::ourWorldMapSizeZ = 1024.0f;

namespace
{
  // The register block, inputs and the part both lit programs share: the
  // camera-space position, clip position, fog, the particle's frame (front,
  // up, right, flip) and the cluster factor. Inputs are copied to floats
  // first, since Direct3D 10 reads the 16-bit values as integers.
#define KR_PARTICLE_LIT_HEAD                                                                                   \
  "HLSL(vs_1_1, main)\n"                                                                                       \
  "float4 myProjection[4] : register(c0);\n"                                                                   \
  "float4 myFogConstants : register(c4);\n"                                                                    \
  "float4 myFogConstants2 : register(c5);\n"                                                                   \
  "float4 mySunVector : register(c6);\n"                                                                       \
  "float4 myPePos : register(c7);\n"                                                                           \
  "float4 myUseClusterLight : register(c8);\n"                                                                 \
  "float4 myWorldToCam[4] : register(c9);\n"                                                                   \
  "float4 myInvMapSize : register(c13);\n"                                                                     \
  "struct VSINPUT\n{\n\tfloat3 myPos : POSITION;\n\tfloat4 myColor : COLOR0;\n\tfloat4 myUV : TEXCOORD0;\n"   \
  "\tfloat4 myFrame : TEXCOORD1;\n};\n"

// The body needs a VSOUT struct declared before it with oPos, oFog, oD0, oT4 and oT5, and it
// leaves uv, fr, fog, front, up, right, flip, sun and cluster as locals for the text that follows.
// The fog base is tested before pow, because a negative base gives no usable number. The stored up
// vector lies in the camera's xy plane; right is taken square to it and to the view direction,
// then up is rebuilt so that the three axes are perpendicular. A stored fr.w of 0 gives a flip of
// -1 and 2 gives +1.
#define KR_PARTICLE_LIT_BODY                                                                                   \
  "\tVSOUT o;\n"                                                                                               \
  "\tfloat4 uv = v.myUV;\n"                                                                                    \
  "\tfloat4 fr = v.myFrame;\n"                                                                                 \
  "\tfloat4 W = float4(v.myPos, 1);\n"                                                                         \
  "\tfloat4 p = float4(dot(W, myWorldToCam[0]), dot(W, myWorldToCam[1]), dot(W, myWorldToCam[2]), "           \
  "dot(W, myWorldToCam[3]));\n"                                                                                \
  "\tfloat4 clip = float4(dot(p, myProjection[0]), dot(p, myProjection[1]), dot(p, myProjection[2]), "         \
  "dot(p, myProjection[3]));\n"                                                                                \
  "\to.oPos = clip;\n"                                                                                         \
  "\tfloat k = rsqrt(dot(p, p));\n"                                                                            \
  "\tfloat f = (1 / k) * myFogConstants.x + myFogConstants.y;\n"                                               \
  "\tf = f > 0 ? pow(f, myFogConstants2.z) : 0;\n"                                                             \
  "\tfloat fog = f * myFogConstants2.y + myFogConstants2.x;\n"                                                 \
  "\to.oFog = fog;\n"                                                                                          \
  "\tfloat3 front = p.xyz * k;\n"                                                                              \
  "\tfloat3 up = float3(fr.x / 32767.0, fr.y / 32767.0, 0);\n"                                                 \
  "\tfloat3 right = normalize(cross(front, up));\n"                                                            \
  "\tup = cross(right, front);\n"                                                                              \
  "\tfloat flip = fr.w - 1;\n"                                                                                 \
  "\tfloat3 sun = mySunVector.xyz;\n"                                                                          \
  "\tfloat cluster = dot(normalize(p.xyz - myPePos.xyz), sun) * myUseClusterLight.x + myUseClusterLight.y;\n"  \
  "\to.oD0 = v.myColor;\n"                                                                                     \
  "\to.oT4 = float4(W.xyz, clip.w * 0.0001);\n"                                                                \
  "\to.oT5 = float4(W.x * myInvMapSize.x, W.z * myInvMapSize.y, 0, 0);\n"

  // Writes the direction -sun in the particle's own axes to oT2, moved from -1..1 to 0..1 because
  // that is the range a colour-like value can hold: -1 becomes 0, 0 becomes 0.5 and 1 stays 1. The
  // flip changes the sign of the right component alone, which matches a picture mirrored left to
  // right. Texture coordinates arrive as integers with 256 standing for 1.0, hence the division.
  const char locNormalMapped[] =
    KR_PARTICLE_LIT_HEAD
    "struct VSOUT\n{\n\tfloat4 oPos : POSITION;\n\tfloat oFog : FOG;\n\tfloat4 oD0 : COLOR0;\n"
    "\tfloat4 oT0 : TEXCOORD0;\n\tfloat4 oT1 : TEXCOORD1;\n\tfloat4 oT2 : TEXCOORD2;\n\tfloat4 oT3 : TEXCOORD3;\n"
    "\tfloat4 oT4 : TEXCOORD4;\n\tfloat4 oT5 : TEXCOORD5;\n};\n"
    "VSOUT main(VSINPUT v)\n{\n" KR_PARTICLE_LIT_BODY
    "\to.oT0 = float4(uv.xy / 256.0, 0, 1);\n"
    "\to.oT1 = float4(uv.xy / 256.0, 0, 1);\n"
    "\to.oT2 = float4(dot(right, -sun) * flip * 0.5 + 0.5, dot(up, -sun) * 0.5 + 0.5, "
    "dot(front, -sun) * 0.5 + 0.5, 1);\n"
    "\to.oT3 = float4(cluster, cluster, cluster, cluster);\n"
    "\treturn o;\n}\n";

  // The six light weights: sun0 towards +right, +up, +front and the second
  // colour sun1 towards the opposite axes; sun0.w normalises the six and
  // carries the cluster factor, sun1.w the add-alpha.
  const char locSixPointLight[] =
    KR_PARTICLE_LIT_HEAD
    "struct VSOUT\n{\n\tfloat4 oPos : POSITION;\n\tfloat oFog : FOG;\n\tfloat4 oD0 : COLOR0;\n"
    "\tfloat4 oD1 : COLOR1;\n\tfloat4 oT0 : TEXCOORD0;\n\tfloat4 oT1 : TEXCOORD1;\n\tfloat4 oT2 : TEXCOORD2;\n"
    "\tfloat4 oT3 : TEXCOORD3;\n\tfloat4 oT4 : TEXCOORD4;\n\tfloat4 oT5 : TEXCOORD5;\n\tfloat4 oT6 : TEXCOORD6;\n"
    "};\n"
    "VSOUT main(VSINPUT v)\n{\n" KR_PARTICLE_LIT_BODY
    "\to.oT0 = float4(uv.xy / 256.0, saturate(fog), 1);\n"
    "\to.oT1 = float4(uv.xy / 256.0, 0, 1);\n"
    "\to.oT2 = float4(uv.xy / 256.0, 0, 1);\n"
    "\to.oT6 = float4(uv.zw / 256.0, 0, 1);\n"
    "\tfloat3 sun0 = float3(saturate(dot(right, -sun) * flip), saturate(dot(up, sun)), saturate(dot(front, -sun)));\n"
    "\tfloat3 sun1 = float3(saturate(dot(-right, -sun) * flip), saturate(dot(-up, sun)), "
    "saturate(dot(-front, -sun)));\n"
    "\tfloat sum = max(sun0.x + sun0.y + sun0.z + sun1.x + sun1.y + sun1.z, 0.0001);\n"
    "\to.oT3 = float4(sun0, cluster / sum);\n"
    "\to.oD1 = float4(sun1, fr.z / 255.0);\n"
    "\treturn o;\n}\n";

  // The shadow programs look down the light: 2000 units from the centre to
  // each edge at the scale 0.0005; the second coordinate carries the height.
#define KR_PARTICLE_SHADOW_HEAD                                                                                \
  "HLSL(vs_1_1, main)\n"                                                                                       \
  "float4 myCamPos : register(c0);\n"                                                                          \
  "float4 myOrto1 : register(c1);\n"                                                                           \
  "float4 myOrto2 : register(c2);\n"                                                                           \
  "float4 myScale : register(c3);\n"                                                                           \
  "struct VSOUT\n{\n\tfloat4 oPos : POSITION;\n\tfloat4 oD0 : COLOR0;\n\tfloat4 oT0 : TEXCOORD0;\n"            \
  "\tfloat4 oT1 : TEXCOORD1;\n};\n"

// Positions are taken relative to myCamPos and projected on two axes without perspective, since w
// is fixed at 1. Depth is the constant 0.5, so depth cannot order these particles among
// themselves. The height coordinate is 0 at y = -4 and 1 at y = 251.
#define KR_PARTICLE_SHADOW_BODY                                                                                \
  "\tVSOUT o;\n"                                                                                               \
  "\tfloat3 q = v.myPos - myCamPos.xyz;\n"                                                                     \
  "\to.oPos = float4(dot(q, myOrto1.xyz) * myScale.x, -dot(q, myOrto2.xyz) * myScale.x, 0.5, 1);\n"            \
  "\tfloat h = (v.myPos.y + 4.0) / 255.0;\n"                                                                   \
  "\to.oT1 = float4(h, h, 0, 1);\n"                                                                            \
  "\to.oD0 = v.myColor;\n"

  // Reads the 32-byte vertex. myFrame is declared though the program does not use it, which keeps
  // the input equal to the layout in locExtended.
  const char locShadow2UV[] =
    KR_PARTICLE_SHADOW_HEAD
    "struct VSINPUT\n{\n\tfloat3 myPos : POSITION;\n\tfloat4 myColor : COLOR0;\n\tfloat4 myUV : TEXCOORD0;\n"
    "\tfloat4 myFrame : TEXCOORD1;\n};\n"
    "VSOUT main(VSINPUT v)\n{\n" KR_PARTICLE_SHADOW_BODY
    "\tfloat4 uv = v.myUV;\n"
    "\to.oT0 = float4(uv.xy / 256.0, 0, 1);\n"
    "\treturn o;\n}\n";

  // Reads the 24-byte vertex, whose coordinates are floats already in texture units, so the
  // division by 256 of the other shadow program must not be applied here.
  const char locShadow1UV[] =
    KR_PARTICLE_SHADOW_HEAD
    "struct VSINPUT\n{\n\tfloat3 myPos : POSITION;\n\tfloat4 myColor : COLOR0;\n\tfloat2 myUV : TEXCOORD0;\n};\n"
    "VSOUT main(VSINPUT v)\n{\n" KR_PARTICLE_SHADOW_BODY
    "\to.oT0 = float4(v.myUV, 0, 1);\n"
    "\treturn o;\n}\n";

  // The order and formats must match the vertex as it lies in memory: 12 + 4 + 8 + 8 = 32 bytes.
  // The two last sets are signed integers, which is why the programs scale them themselves. The
  // entry with 255 ends the list.
  const KR_VertexElementEntry locExtended[] = {{0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0},
                                               {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},
                                               {0, KR_DXGI_R16G16B16A16_SINT, KR_VERTEXUSAGE_TEXCOORD, 0},
                                               {0, KR_DXGI_R16G16B16A16_SINT, KR_VERTEXUSAGE_TEXCOORD, 1},
                                               {255, 0, 0, 0}};
  // Here the sizes are 12 + 4 + 8 = 24 bytes, with the same closing entry.
  const KR_VertexElementEntry locPlain[] = {{0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0},
                                            {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},
                                            {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 0},
                                            {255, 0, 0, 0}};

  // Row i of the result is column i of m. The programs compute one output component as a dot
  // product of the position with one register, so a register has to hold a column of a matrix
  // meant for row vectors. Copying without the swap would multiply by the transposed matrix.
  void locTransposed(const KC_Matrix44& m, float r[4][4])
  {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        r[i][j] = m(j, i);
  }
}

// This getter and the five below return pointers to constant static arrays. They stay valid for
// the whole run and must not be freed.
const char* KR_ParticleShaders::GetNormalMappedSource() { return locNormalMapped; }
const char* KR_ParticleShaders::GetSixPointLightSource() { return locSixPointLight; }
const char* KR_ParticleShaders::GetShadow2UVSource() { return locShadow2UV; }
const char* KR_ParticleShaders::GetShadow1UVSource() { return locShadow1UV; }
const KR_VertexElementEntry* KR_ParticleShaders::GetExtendedElements() { return locExtended; }
const KR_VertexElementEntry* KR_ParticleShaders::GetPlainElements() { return locPlain; }

// The programs compute distance * x + y, a straight line that is 1 at the start and 0 at the end.
// For start 100 and end 300, r is 200, x is -0.005 and y is 1.5, so a distance of 200 gives 0.5.
void KR_ParticleShaders::FillFogConstants(float aFogStart, float aFogEnd, float aRegisterOut[4])
{
  // Equal or reversed distances would divide by zero or turn the slope round. With start and end
  // both 50, r becomes 1 and the fog goes from 1 to 0 between 49 and 50.
  const float r = aFogEnd - aFogStart > 1.0f ? aFogEnd - aFogStart : 1.0f;
  aRegisterOut[0] = -1.0f / r;
  aRegisterOut[1] = aFogEnd / r;
  aRegisterOut[2] = 1.0f;
  aRegisterOut[3] = 2.0f;
}

// The caller owns r and must provide all 14 rows; each of them is written in full, so nothing from
// an earlier fill remains.
void KR_ParticleShaders::FillLitRegisters(const KR_View* aView, const float aPosition[3], const float aSunVector[3],
                                          bool aClusterLitFlag, float r[NUM_LIT_REGISTERS][4])
{
  const KC_Matrix44 locIdentity = KC_Matrix44::Identity();
  locTransposed(aView ? aView->myCamera.myRenderProjection : locIdentity, r);
  FillFogConstants(ourFogStart, ourFogEnd, r[4]);
  // The program computes f * y + x, so a threshold of 0.2 with a factor y of 0.8 maps f = 0 to 0.2
  // and leaves f = 1 at 1.
  const float locFog2[4] = {ourFogThreshold, 1.0f - ourFogThreshold, ourFogExponent, 0.0f};
  // With cluster light on, the pair 0.5 and 0.5 turns a dot product of -1..1 into 0..1. With it
  // off, 0 and 1 make the factor 1 whatever the direction, so the light is not changed.
  const float locCluster[4] = {aClusterLitFlag ? 0.5f : 0.0f, aClusterLitFlag ? 0.5f : 1.0f, 0.0f, 0.0f};
  for (int i = 0; i < 4; ++i)
  {
    r[5][i] = locFog2[i];
    r[6][i] = i < 3 ? aSunVector[i] : 1.0f;
    r[7][i] = i < 3 ? aPosition[i] : 1.0f;
    r[8][i] = locCluster[i];
  }
  // The view matrix takes four rows, 9 to 12, in the same transposed form as the projection.
  locTransposed(aView ? aView->myViewMatrix : locIdentity, r + 9);
  // A world x of 512 on a map 1024 wide becomes the map coordinate 0.5. The z size goes to the
  // second component, which the program multiplies with W.z.
  r[13][0] = 1.0f / ourWorldMapSizeX;
  r[13][1] = 1.0f / ourWorldMapSizeZ;
  r[13][2] = r[13][3] = 0.0f;
}
