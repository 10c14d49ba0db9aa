// The water's frame: its vertex programs (two fixed high-end texts, two
// low-end variants generated from one), their register blocks and the
// pixel-side user constants, its surfaces, and the draw of the grid or the
// mesh with the surface's extra passes.
#include "za3d_water.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "kc_string.h"
#include "kr_customshader.h"
#include "kr_indexbuffer.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacetexturelist.h"
#include "kr_texture.h"
#include "kr_vertexbuffer.h"
#include "kr_vertexdeclarations.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_environment.h"
#include "sy3d_render.h"
#include "syco_map.h"
#include "za3d_grass.h"
#include "za3d_moodmanager.h"
#include "za3d_watertrail.h"
#include "zek.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
  const float DEG = 0.0174533f;
  enum { DRAW_TRIANGLE_LIST = 0 };
  const uint32_t locEnd = 255;
  // The layout must match ZA3D_WaterVertex: three floats, then the colour word. LightVertex packs
  // that word as depth, sun, sun, shore width from the top byte down, so in the programs myColor.a
  // is the baked depth and myColor.b the shore width.
  const KR_VertexElementEntry locWaterLayout[] = {{0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0},
                                                  {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},
                                                  {locEnd, 0, 0, 0}};

  void locSet(float* r, float x, float y, float z, float w)
  {
    r[0] = x;
    r[1] = y;
    r[2] = z;
    r[3] = w;
  }
  // A horizontal unit axis: 0 degrees gives (1, 0, 0) and 90 degrees gives (0, 0, -1). The fourth
  // component stays 0, so a dot product with a position whose w is 1 adds no offset.
  void locForward(float* r, float aDegrees)
  {
    const float a = aDegrees * DEG;
    locSet(r, std::cos(a), 0.0f, -std::sin(a), 0.0f);
  }
  // The axis at a right angle to locForward for the same angle: 0 degrees gives (0, 0, -1) and 90
  // degrees gives (-1, 0, 0).
  void locRight(float* r, float aDegrees)
  {
    const float a = aDegrees * DEG;
    locSet(r, -std::sin(a), 0.0f, -std::cos(a), 0.0f);
  }
  // The programs compute mul(vector, matrix) with one matrix column in each register, while the
  // engine's matrices are stored by rows. Row i of the output is therefore column i of the input.
  void locTranspose(const float m[4][4], float r[][4])
  {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        r[i][j] = m[j][i];
  }
  // Prepares the constants of WaterFog. With start 100 and end 500 the first two are -0.0025 and
  // 1.25, so distance 100 gives 1, 300 gives 0.5 and 500 gives 0. That value is raised to the
  // exponent and fitted between the floor and 1: with floor 0.2 and exponent 1, distance 300 ends
  // at 0.5 * 0.8 + 0.2 = 0.6.
  void locFog(const ZA3D_WaterRegisterInputs& in, float* aFog, float* aFog2)
  {
    float d = in.myFogEnd - in.myFogStart;
    // A range of at least 1 avoids a division by zero when start and end are equal, or a reversed
    // slope when they are swapped.
    d = d > 1.0f ? d : 1.0f;
    // The third value is the 1 that Project in the high-end text puts into w between the two
    // matrix products.
    locSet(aFog, -1.0f / d, in.myFogEnd / d, 1.0f, 2.0f);
    const float t = std::clamp(in.myFogFloor, 0.0f, 1.0f);
    locSet(aFog2, t, 1.0f - t, in.myFogExponent, 0.0f);
  }

  // ---- Program texts --------------------------------------------------------------------------
#define WATER_HIGHEND_REGISTERS                                                                                        \
  "float4x4 myWorldToCamera : register(c0);\n"                                                                        \
  "float4x4 myProjection : register(c4);\n"                                                                           \
  "float4 myFogConstants : register(c8);\n"                                                                           \
  "float4 myLightVector : register(c9);\n"                                                                            \
  "float4 myCameraPos : register(c10);\n"                                                                             \
  "float4 myWaterLevel : register(c11);\n"                                                                            \
  "float4 myCameraDir : register(c12);\n"                                                                             \
  "float4 myMeshOffset : register(c13);\n"                                                                            \
  "float4 myZero_Half_Quarter : register(c14);\n"                                                                     \
  "float4 myFogConstants2 : register(c15);\n"                                                                         \
  "float4 myWaveHeightsScaler : register(c17);\n"                                                                     \
  "float4 my2222 : register(c18);\n"                                                                                  \
  "float4 my3333 : register(c19);\n"                                                                                  \
  "float4 myWindVector1 : register(c20);\n"                                                                           \
  "float4 myWindVector2 : register(c21);\n"                                                                           \
  "float4 myUVScaleAndOffset1 : register(c22);\n"                                                                     \
  "float4 myUVScaleAndOffset2 : register(c23);\n"                                                                     \
  "float4 myUVScaleAndOffsetDepth : register(c24);\n"                                                                 \
  "float4 myFoamUVScaleAndOffset1 : register(c25);\n"                                                                 \
  "float4 myFoamUVScaleAndOffset2 : register(c26);\n"                                                                 \
  "float4 myWaterForward : register(c28);\n"                                                                          \
  "float4 myWaterRight : register(c29);\n"                                                                            \
  "float4 myUVScaleAndOffset3 : register(c30);\n"                                                                     \
  "float4 myUVScaleAndOffset4 : register(c31);\n"                                                                     \
  "float4 myWaterForward2 : register(c32);\n"                                                                         \
  "float4 myWaterRight2 : register(c33);\n"                                                                           \
  "float4 myWaterForward3 : register(c34);\n"                                                                         \
  "float4 myWaterRight3 : register(c35);\n"                                                                           \
  "float4 myWaterForward4 : register(c36);\n"                                                                         \
  "float4 myWaterRight4 : register(c37);\n"                                                                           \
  "float4 myWaveFoamMaskForward1 : register(c38);\n"                                                                  \
  "float4 myWaveFoamMaskRight1 : register(c39);\n"                                                                    \
  "float4 myWaveFoamMaskScaleAndOffset1 : register(c40);\n"                                                           \
  "float4 myWaveFoamMaskForward2 : register(c41);\n"                                                                  \
  "float4 myWaveFoamMaskRight2 : register(c42);\n"                                                                    \
  "float4 myWaveFoamMaskScaleAndOffset2 : register(c43);\n"                                                           \
  "float4 myHeliFoamParams : register(c44);\n"                                                                        \
  "float4 myCloudShadowCenter : register(c45);\n"                                                                     \
  "float4 myCloudShadowOrto1 : register(c46);\n"                                                                      \
  "float4 myCloudShadowOrto2 : register(c47);\n"

// WaterFog reads myFogConstants and myFogConstants2, so this block has to follow the register
// declarations in both families of texts. The second constant sits in c15 on high-end and in c9 on
// low-end water; only the names are shared.
#define WATER_OUTPUTS                                                                                                  \
  "struct VSINPUT\n{\n\tfloat3 myPos : POSITION;\n\tfloat4 myColor : COLOR0;\n};\n"                                   \
  "struct VSOUT\n{\n\tfloat4 oPos : POSITION;\n\tfloat oFog : FOG;\n\tfloat4 oD0 : COLOR0;\n\tfloat4 oD1 : COLOR1;\n" \
  "\tfloat4 oT0 : TEXCOORD0;\n\tfloat4 oT1 : TEXCOORD1;\n\tfloat4 oT2 : TEXCOORD2;\n\tfloat4 oT3 : TEXCOORD3;\n"     \
  "\tfloat4 oT4 : TEXCOORD4;\n\tfloat4 oT5 : TEXCOORD5;\n\tfloat4 oT6 : TEXCOORD6;\n\tfloat4 oT7 : TEXCOORD7;\n};\n" \
  "float WaterFog(float aDistance)\n{\n\tfloat t = max(aDistance * myFogConstants.x + myFogConstants.y, 0);\n"        \
  "\treturn lit(t, t, myFogConstants2.z).z * myFogConstants2.y + myFogConstants2.x;\n}\n"

  // The wave height line is the one difference of the two high-end texts.
#define WATER_HIGHEND_BODY(WAVES)                                                                                      \
  "HLSL (vs_2_0, main)\n" WATER_HIGHEND_REGISTERS WATER_OUTPUTS                                                       \
  "float WaveProfile(float4 aWind, float4 p)\n{\n\tfloat s = frac(dot(aWind, p));\n"                                  \
  "\treturn s - 3 * s * s + 2 * s * s * s + 0.0962279;\n}\n"                                                          \
  "float4 Project(float4 p)\n{\n\tfloat4 c = mul(p, myWorldToCamera);\n\tc.w = myFogConstants.z;\n"                    \
  "\treturn mul(c, myProjection);\n}\n"                                                                               \
  "VSOUT main(VSINPUT vsin)\n{\n\tVSOUT o = (VSOUT) 0;\n"                                                             \
  "\tfloat4 p = float4(vsin.myPos + myMeshOffset.xyz, 1);\n" WAVES                                                    \
  "\tfloat4 drawn = p;\n\tdrawn.y += h;\n\tfloat4 lookup = p;\n\tlookup.y -= h * myZero_Half_Quarter.w;\n"            \
  "\tfloat2 r1 = float2(dot(p, myWaterForward), dot(p, myWaterRight)) * myUVScaleAndOffset1.xy + "                   \
  "myUVScaleAndOffset1.zw;\n"                                                                                         \
  "\tfloat2 r2 = float2(dot(p, myWaterForward2), dot(p, myWaterRight2)) * myUVScaleAndOffset2.xy + "                 \
  "myUVScaleAndOffset2.zw;\n"                                                                                         \
  "\tfloat2 r3 = float2(dot(p, myWaterForward3), dot(p, myWaterRight3)) * myUVScaleAndOffset3.xy + "                 \
  "myUVScaleAndOffset3.zw;\n"                                                                                         \
  "\tfloat2 r4 = float2(dot(p, myWaterForward4), dot(p, myWaterRight4)) * myUVScaleAndOffset4.xy + "                 \
  "myUVScaleAndOffset4.zw;\n"                                                                                         \
  "\to.oT0 = float4(r1, r3.yx);\n\to.oT1 = float4(r2, r4.yx);\n"                                                      \
  "\to.oT2 = float4(p.xz * myUVScaleAndOffsetDepth.xy, vsin.myColor.a, 1);\n"                                         \
  "\tfloat3 toCamera = myCameraPos.xyz - p.xyz;\n\tfloat d = length(toCamera);\n"                                    \
  "\tfloat3 v = toCamera / max(d, 0.0001);\n\to.oD1 = float4(v * 0.5 + 0.5, 1);\n\to.oT3 = float4(toCamera, d);\n"    \
  "\tfloat2 f = float2(dot(p, myWaterForward), dot(p, myWaterRight));\n"                                              \
  "\to.oT5 = float4(f * myFoamUVScaleAndOffset1.xy + myFoamUVScaleAndOffset1.zw, "                                    \
  "f * myFoamUVScaleAndOffset2.xy + myFoamUVScaleAndOffset2.zw);\n"                                                   \
  "\tfloat2 m1 = float2(dot(p, myWaveFoamMaskForward1), dot(p, myWaveFoamMaskRight1)) * "                            \
  "myWaveFoamMaskScaleAndOffset1.xy + myWaveFoamMaskScaleAndOffset1.zw;\n"                                            \
  "\tfloat2 m2 = float2(dot(p, myWaveFoamMaskForward2), dot(p, myWaveFoamMaskRight2)) * "                            \
  "myWaveFoamMaskScaleAndOffset2.xy + myWaveFoamMaskScaleAndOffset2.zw;\n"                                            \
  "\to.oT7 = float4(m1.yx, m2.yx);\n"                                                                                 \
  "\tfloat3 c = myCloudShadowCenter.xyz - p.xyz;\n"                                                                   \
  "\to.oT6 = float4(p.xz * myHeliFoamParams.zw + myHeliFoamParams.xy, "                                               \
  "dot(c, myCloudShadowOrto1.xyz) * 0.00025 + 0.5, dot(c, myCloudShadowOrto2.xyz) * 0.00025 + 0.5);\n"                \
  "\to.oPos = Project(drawn);\n\to.oT4 = Project(lookup);\n\to.oD0 = vsin.myColor;\n"                                \
  "\to.oFog = WaterFog(d);\n\treturn o;\n}\n"

  // WaveProfile runs from about 0 to 0.192, because the added 0.0962279 lifts its lowest point to
  // zero; waves therefore only raise the sheet. Multiplying by the vertex's blue channel, the
  // baked shore width, flattens them in narrow water.
  const char* const locHighEndSource = WATER_HIGHEND_BODY(
    "\tfloat h = (WaveProfile(myWindVector1, p) * myWaveHeightsScaler.x + WaveProfile(myWindVector2, p) * "
    "myWaveHeightsScaler.y) * vsin.myColor.b;\n");
  // With h at 0 the drawn position and the lookup position are the same point; all other outputs
  // match the text with waves.
  const char* const locHighEndNoWavesSource = WATER_HIGHEND_BODY("\tfloat h = 0;\n");

  // The low-end programs share one text; the variant picks what the
  // outputs carry.
  const char* const locLowEndTemplate =
    "HLSL (vs_1_1, main)\n"
    "float4x4 myWorldToCamera : register(c0);\nfloat4x4 myProjection : register(c4);\n"
    "float4 myFogConstants : register(c8);\nfloat4 myFogConstants2 : register(c9);\n"
    "float4 myCameraPos : register(c10);\nfloat4 myMeshOffset : register(c11);\n"
    "float4 myWaveHeightsScaler : register(c12);\nfloat4 myWindVector1 : register(c13);\n"
    "float4 myWindVector2 : register(c14);\nfloat4 myUVScaleAndOffset1 : register(c15);\n"
    "float4 myWaterForward1 : register(c16);\nfloat4 myWaterRight1 : register(c17);\n"
    "float4 myUVScaleAndOffset2 : register(c18);\nfloat4 myWaterForward2 : register(c19);\n"
    "float4 myWaterRight2 : register(c20);\nfloat4 myAlhaValues : register(c21);\n"
    "float4 myFresnelValues : register(c22);\nfloat4 myTanX : register(c23);\nfloat4 myTanY : register(c24);\n"
    WATER_OUTPUTS
    "VSOUT main(VSINPUT vsin)\n{\n\tVSOUT o = (VSOUT) 0;\n"
    "\tfloat4 p = float4(vsin.myPos + myMeshOffset.xyz, 1);\n"
    "\tfloat4 c = mul(p, myWorldToCamera);\n\tc.w = 1;\n\to.oPos = mul(c, myProjection);\n"
    "\tfloat3 toCamera = myCameraPos.xyz - p.xyz;\n\tfloat d = length(toCamera);\n"
    "\tfloat3 v = toCamera / max(d, 0.0001);\n"
    "\tfloat2 r1 = float2(dot(p, myWaterForward1), dot(p, myWaterRight1)) * myUVScaleAndOffset1.xy + "
    "myUVScaleAndOffset1.zw;\n"
    "\tfloat a = saturate(vsin.myColor.a * myAlhaValues.x - myAlhaValues.y);\n"
    "#if VARIANT == 0\n"
    "\to.oT0 = float4(r1, 0, 1);\n"
    "\to.oT1 = float4(myTanY.x * myAlhaValues.z, 0, myTanX.x * myAlhaValues.z, v.x);\n"
    "\to.oT2 = float4(myTanY.y * myAlhaValues.z, 1, myTanX.y * myAlhaValues.z, v.y);\n"
    "\to.oT3 = float4(myTanY.z * myAlhaValues.z, 0, myTanX.z * myAlhaValues.z, v.z);\n"
    "\tfloat3 rgb = pow(saturate(myFresnelValues.x - v.y * myFresnelValues.z), myFresnelValues.y);\n"
    "\to.oD0 = float4(rgb, a);\n\to.oD1 = float4(v * 0.5 + 0.5, rgb.r * 0.5 + 0.5);\n"
    "\to.oFog = WaterFog(d);\n"
    "#else\n"
    "\tfloat2 r2 = float2(dot(p, myWaterForward2), dot(p, myWaterRight2)) * myUVScaleAndOffset2.xy + "
    "myUVScaleAndOffset2.zw;\n"
    "\to.oT0 = float4(r1, 0, 1);\n\to.oT1 = float4(r2, 0, 1);\n\to.oD0 = vsin.myColor;\n"
    "\to.oT2 = float4(a, a, a, a);\n\to.oD1 = float4(v * 0.5 + 0.5, 1);\n\to.oFog = 1;\n"
    "#endif\n"
    "\treturn o;\n}\n";

  // Returns null for absent render files, an absent value and an empty one alike, so
  // CreateSurfaces needs only a null test.
  const char* locRenderFile(const char* aMember)
  {
    const Zek* locFiles = static_cast<const Zek*>(SY3D_Render::GetRenderFiles());
    const char* locName = locFiles ? locFiles->GetMemberValue(aMember, 2) : nullptr;
    return locName && locName[0] ? locName : nullptr;
  }
}

// ---- Program texts and registers ----------------------------------------------------------------

void ZA3D_Water::BuildShaderSources()
{
  // The source that the chosen quality does not use is cleared, so no text stays behind after the
  // flag changes.
  if (myHighEndFlag)
  {
    myMainSource = locHighEndSource;
    myNoWavesSource = locHighEndNoWavesSource;
    myPass2Source.Clear();
    return;
  }
  // The variant goes in as a define on the line after the program's head.
  const KC_String locTemplate(locLowEndTemplate);
  // The head "HLSL (vs_1_1, main)" must remain the first line. Its newline is at position 19, so
  // locHead is 20 and the define lands at the start of the second line.
  const int locHead = locTemplate.Find("\n") + 1;
  myMainSource = locTemplate.Left(locHead) + "#define VARIANT 0\n" + locTemplate.Mid(locHead);
  myPass2Source = locTemplate.Left(locHead) + "#define VARIANT 1\n" + locTemplate.Mid(locHead);
  myNoWavesSource.Clear();
}

// Row k of r becomes register ck, so the row numbers here must agree with the register numbers in
// WATER_HIGHEND_REGISTERS. Render uploads the whole block at once.
void ZA3D_Water::FillHighEndRegisters(const ZA3D_WaterRegisterInputs& in, float r[NUM_HIGHEND_REGISTERS][4])
{
  const ZA3D_WaterData& D = ZA3D_WaterData::ourData;
  // Clearing first gives a defined zero to the rows that are not always filled: 13 without the
  // grid, 45 to 47 without a cloud shadow, and 16 and 27, which the text does not declare.
  memset(r, 0, sizeof(float) * 4 * NUM_HIGHEND_REGISTERS);
  const float t = in.myTime;
  locTranspose(in.myWorldToCamera, r + 0);
  locTranspose(in.myProjection, r + 4);
  locFog(in, r[8], r[15]);
  // The map stores the direction in which the light travels; the negated vector points towards the
  // light.
  locSet(r[9], -in.myLightDirection.x, -in.myLightDirection.y, -in.myLightDirection.z, 1.0f);
  locSet(r[10], in.myCameraPosition.x, in.myCameraPosition.y, in.myCameraPosition.z, 0.0f);
  locSet(r[11], in.myLevel, 0.0962279f, in.myCameraPosition.y - in.myLevel, 1.0f);
  locSet(r[12], in.myCameraForward.x, in.myCameraForward.y, in.myCameraForward.z, 0.0f);
  // The grid is moved along with the camera and up to the water level. Mesh vertices already hold
  // their place in the world, so their offset stays zero.
  if (in.myGridFlag)
    locSet(r[13], in.myCameraPosition.x, in.myLevel, in.myCameraPosition.z, 0.0f);
  // The w component scales how far the waves lower the lookup position in oT4; at 0 the lookup
  // stays on the flat plane.
  locSet(r[14], 0.0f, 0.5f, 0.25f, D.myWaveReflection);
  // As the profile peaks near 0.192, a wave height of 1 lifts a vertex by at most about 10.3 *
  // 0.192 = 1.98 units.
  locSet(r[17], 10.3f * D.myWaveHeight[0], 10.3f * D.myWaveHeight[1], 0.0f, 0.0f);
  locSet(r[18], 2, 2, 2, 2);
  locSet(r[19], 3, 3, 3, 3);
  const KC_Vector3f* locWind[2] = {&D.myWindDir1, &D.myWindDir2};
  for (int k = 0; k < 2; ++k)
  {
    // Dividing by the wave length makes the dot product count waves, and its fraction is the
    // phase. With length 20 and a unit wind along x, x = 50 gives 2.5, which is phase 0.5; a speed
    // of 4 moves the pattern one full wave in 5 time units. Render keeps the lengths above zero
    // before it calls this.
    const float l = D.myWaveLength[k];
    locSet(r[20 + k], locWind[k]->x / l, locWind[k]->y / l, locWind[k]->z / l, t * D.myTravelSpeed[k] / l);
  }
  // The first two ripple layers use c22 and c23, but layers 3 and 4 use c30 and c31, as the
  // registers between them are taken.
  const int locUvRegisters[4] = {22, 23, 30, 31};
  // The scroll offset is multiplied by the scale as well, so the speed is a world distance per
  // unit of time whatever the texture scale. It goes into w, which moves the layer along its right
  // axis.
  for (int k = 0; k < 4; ++k)
    locSet(r[locUvRegisters[k]], D.myWaterScale[k], D.myWaterScale[k], 0.0f, t * D.myWaterSpeed[k] * D.myWaterScale[k]);
  locSet(r[24], 0.00065231573f, 0.00065231573f, 0.0f, 0.0f);
  // Foam scrolls on both axes, unlike the ripple layers, and has separate scales for u and v.
  locSet(r[25], D.myFoamScaleU1, D.myFoamScaleV1, t * D.myFoamSpeedU1 * D.myFoamScaleU1,
         t * D.myFoamSpeedV1 * D.myFoamScaleV1);
  locSet(r[26], D.myFoamScaleU2, D.myFoamScaleV2, t * D.myFoamSpeedU2 * D.myFoamScaleU2,
         t * D.myFoamSpeedV2 * D.myFoamScaleV2);
  const float a1 = D.myWaterAngle1;
  locForward(r[28], a1);
  locRight(r[29], a1);
  // The relative directions are added to the first layer's angle, so turning myWaterAngle1 turns
  // all layers together. Layers 2, 3 and 4 land in the row pairs 32/33, 34/35 and 36/37.
  for (int k = 0; k < 3; ++k)
  {
    locForward(r[32 + 2 * k], a1 + D.myRelDir[k]);
    locRight(r[33 + 2 * k], a1 + D.myRelDir[k]);
  }
  locForward(r[38], a1 + D.myWaveFoamMaskRelDir1);
  locRight(r[39], a1 + D.myWaveFoamMaskRelDir1);
  locSet(r[40], D.myWaveFoamMaskScale1, D.myWaveFoamMaskScale1, 0.0f,
         t * D.myWaveFoamMaskSpeed1 * D.myWaveFoamMaskScale1);
  locForward(r[41], a1 + D.myWaveFoamMaskRelDir2);
  locRight(r[42], a1 + D.myWaveFoamMaskRelDir2);
  locSet(r[43], D.myWaveFoamMaskScale2, D.myWaveFoamMaskScale2, 0.0f,
         t * D.myWaveFoamMaskSpeed2 * D.myWaveFoamMaskScale2);
  // Maps a square of 512 units around the front camera to the range 0 to 1. A point at the camera
  // gives 0.5 on both axes, one 256 units further along x gives u = 1, and one 256 units further
  // along z gives v = 0, because v runs against z.
  locSet(r[44], 0.5f - in.myFrontCameraPosition.x / 512.0f, 0.5f + in.myFrontCameraPosition.z / 512.0f, 1.0f / 512.0f,
         -1.0f / 512.0f);
  // When this is skipped the zero rows make both cloud coordinates 0.5 for every vertex.
  if (in.myCloudShadowFlag)
    for (int k = 0; k < 3; ++k)
      locSet(r[45 + k], in.myCloudShadow[k].x, in.myCloudShadow[k].y, in.myCloudShadow[k].z, 1.0f);
}

// Row k becomes pixel shader parameter k. Row 10 is not filled here and Render does not send it;
// row 15 is filled and sent only with a cloud shadow. Spare w components carry unrelated scalars,
// so a change to an axis row must keep its fourth value.
void ZA3D_Water::FillHighEndUserConstants(const ZA3D_WaterRegisterInputs& in, float u[16][4])
{
  const ZA3D_WaterData& D = ZA3D_WaterData::ourData;
  memset(u, 0, sizeof(float) * 4 * 16);
  const KC_Vector3f& C = in.myColorScale;
  // The axes of the four ripple layers are spread over the rows: layer 1 in 0 and 1, layer 2 in 5
  // and 11, layer 3 in 12 and 13, layer 4 in 4 and 14.
  const float a1 = D.myWaterAngle1 * DEG, a2 = (D.myWaterAngle1 + D.myRelDir[0]) * DEG;
  const float a3 = (D.myWaterAngle1 + D.myRelDir[1]) * DEG, a4 = (D.myWaterAngle1 + D.myRelDir[2]) * DEG;
  // The x components here have the opposite sign to those of locForward and locRight, so these
  // helpers cannot replace the written-out axes.
  locSet(u[0], -std::cos(a1), 0.0f, -std::sin(a1), D.myAlphaExponent * 0.5f - D.myAlphaBase);
  locSet(u[1], std::sin(a1), 0.0f, -std::cos(a1), D.myAlphaExponent);
  // The mood's colour scale affects red, green and blue; alpha goes through unscaled.
  locSet(u[2], D.myRefractShallowColor.myR * C.x, D.myRefractShallowColor.myG * C.y, D.myRefractShallowColor.myB * C.z,
         D.myRefractShallowColor.myA);
  locSet(u[3], D.myRefractDeepColor.myR * C.x, D.myRefractDeepColor.myG * C.y, D.myRefractDeepColor.myB * C.z,
         D.myRefractDeepColor.myA);
  locSet(u[4], -std::cos(a4), 0.0f, -std::sin(a4), 0.0f);
  locSet(u[5], -std::cos(a2), 0.0f, -std::sin(a2), D.myReflectionStrength);
  locSet(u[6], in.myLightColor.x, in.myLightColor.y, in.myLightColor.z, 1.0f);
  locSet(u[7], D.myFresnelBase, D.myFresnelExponent, D.myFresnelScale, D.myMeanReflectionDist);
  locSet(u[8], D.myReflectedColorScale[0] * C.x, D.myReflectedColorScale[1] * C.y, D.myReflectedColorScale[2] * C.z,
         D.myReflectedColorScaleAlpha);
  // The lower limit prevents a division by zero when all four ripple scalers are 0; the weights
  // then come out as 0.
  const float locSum = std::max(D.myRippleScaler[0] + D.myRippleScaler[1] + D.myRippleScaler[2] + D.myRippleScaler[3],
                                0.0001f);
  // The weights are normalised to a sum of 4, so only their ratio matters: 1, 1, 2, 4 add up to 8
  // and become 0.5, 0.5, 1, 2.
  locSet(u[9], D.myRippleScaler[0] * 4.0f / locSum, D.myRippleScaler[1] * 4.0f / locSum,
         D.myRippleScaler[2] * 4.0f / locSum, D.myRippleScaler[3] * 4.0f / locSum);
  locSet(u[11], std::sin(a2), 0.0f, -std::cos(a2), in.mySpecExponent);
  locSet(u[12], -std::cos(a3), 0.0f, -std::sin(a3), in.mySunReflectionScale);
  locSet(u[13], std::sin(a3), 0.0f, -std::cos(a3), in.myRippleSoftener);
  locSet(u[14], std::sin(a4), 0.0f, -std::cos(a4), D.myRippleReflectionScale);
  if (in.myCloudShadowFlag)
  {
    // Turns the shadow colour into an amount of darkening, weakened by the square of the factor. A
    // channel of 51 with factor 0.5 gives (1 - 0.2) * 0.25 = 0.2, and a channel of 255 gives 0.
    const float f2 = in.myShadowFactor * in.myShadowFactor;
    locSet(u[15], (1.0f - in.myShadowColor[0] / 255.0f) * f2, (1.0f - in.myShadowColor[1] / 255.0f) * f2,
           (1.0f - in.myShadowColor[2] / 255.0f) * f2, in.myCloudShadowDensity);
  }
}

// ---- Programs and surfaces ------------------------------------------------------------------------

bool ZA3D_Water::CreateShaders()
{
  // Dropping the old programs first makes this callable again after a quality change. The texts
  // are built before the renderer is asked for, so they are current even when there is none.
  DeleteShaders();
  BuildShaderSources();
  if (!KR_Render::GetInstance())
    return false;
  // Returns a program the caller owns, or null after logging the given message. A program whose
  // Init fails is deleted here, so a half-made one never reaches a member.
  auto locMake = [](const char* aName, const KC_String& aSource, const char* aFailure) -> KR_CustomShader* {
    KR_CustomShader* locShader = KR_CustomShader::Create();
    if (locShader && locShader->Init(aName, aSource.GetString(), locWaterLayout, 0, true))
      return locShader;
    delete locShader;
    KC_ERROR("%s", aFailure);
    return nullptr;
  };
  myMainShader = locMake("zavwater", myMainSource, "TECHTEAM: ZA3D_Water: CreateCustomShader failed!");
  if (!myMainShader)
    return false;
  if (myHighEndFlag)
    myNoWavesShader =
      locMake("zavwater_noywaves", myNoWavesSource, "TECHTEAM: ZA3D_Water: CreateCustomShaderNoYWaves failed!");
  else
    myPass2Shader =
      locMake("zavwater_lowpass2", myPass2Source, "TECHTEAM: ZA3D_Water: CreateCustomShaderLowPass2 failed!");
  // Only one of the two second programs is attempted, so true means that both the main program and
  // its companion exist. On false the main program stays, and Render works with it alone because
  // it checks each companion for null.
  return myNoWavesShader != nullptr || myPass2Shader != nullptr;
}

// The pointers are set to null after deletion, so a second call, such as the one at the start of
// CreateShaders, has nothing left to delete.
void ZA3D_Water::DeleteShaders()
{
  delete myMainShader;
  delete myNoWavesShader;
  delete myPass2Shader;
  myMainShader = myNoWavesShader = myPass2Shader = nullptr;
}

void ZA3D_Water::ReleaseSurfaces()
{
  // The loop variable is a reference to the array's slot; with a copy of the pointer the slot
  // would keep the deleted address.
  for (KR_SurfaceInstance*& locInstance : mySurfaces)
  {
    delete locInstance;
    locInstance = nullptr;
  }
}

bool ZA3D_Water::CreateSurfaces()
{
  KR_RenderLock locLock;
  // The slots are emptied before anything can fail, so an early return below leaves them null and
  // Render stops at its own surface check.
  ReleaseSurfaces();
  KR_Render* locRender = KR_Render::GetInstance();
  if (locRender)
  {
    if (myHighEndFlag)
      locRender->RemoveDefine("HighEndWater");
    else
      locRender->AddDefine("HighEndWater");
  }
  const ZA3D_WaterData& D = ZA3D_WaterData::ourData;
  LoadAndCorrectNormalHeightTex(D.myTextureNames[ZA3D_WaterData::TEX_NORMAL_AND_HEIGHT].GetString());
  const char* locWaterName = locRenderFile("myZavWaterShader");
  const char* locFoamName = locRenderFile("myZavWaterFoamShader");
  const char* locTrailName = locRenderFile("myZavWaterTrailShader");
  // Without its surfaces the water draws nothing; the map goes on.
  if (!locWaterName || !locFoamName || !locTrailName)
  {
    KC_ERROR("TECHTEAM: ZA3D_Water: the render files name no %s; the water is not drawn",
             !locWaterName ? "myZavWaterShader" : (!locFoamName ? "myZavWaterFoamShader" : "myZavWaterTrailShader"));
    return false;
  }
  auto locName = [&](int aSlot) { return D.myTextureNames[aSlot].GetString(); };
  // A stage whose texture is missing would refuse the whole instance once a
  // pass samples that stage: such a stage keeps the surface's own texture.
  KR_SurfaceTextureList locStages[8];
  // Looks the texture up only to learn whether it exists, gives that reference back and stores
  // just the name. On a miss the stage's entry stays as it was constructed.
  auto locSetStage = [&](int aStage, const char* aTexture) {
    KR_Texture* locTexture = KR_Texture::GetTextureWithSuffixes(aTexture, nullptr, 0, 0, nullptr, -1);
    if (!locTexture)
    {
      KC_DEBUG("ZA3D_Water: no texture %s for stage %d of %s; the surface's own is used", aTexture, aStage,
             locWaterName);
      return;
    }
    locTexture->Release();
    locStages[aStage].SetTextureName(aTexture);
  };
  locSetStage(0, "sy_zavwater_normalheight");
  // Stages 1 and 4 are the ones that differ by quality: low-end water puts the normal and height
  // texture in stage 1 a second time and uses the map's environment map in place of the
  // reflection.
  locSetStage(1, myHighEndFlag ? locName(ZA3D_WaterData::TEX_WAVE_FOAM_SCROLLING_MASK) : "sy_zavwater_normalheight");
  locSetStage(2, "sy_zavwater_depth");
  locSetStage(3, locName(ZA3D_WaterData::TEX_FOAM));
  locSetStage(4, myHighEndFlag ? "sy_waterreflection" : "$MAPENVMAP");
  locSetStage(5, locName(ZA3D_WaterData::TEX_NORMAL_MASK));
  locSetStage(6, locName(ZA3D_WaterData::TEX_FOAM_MASK));
  locSetStage(7, "sy_grasswind_tex");
  // The list covers stages 0 to 7; stage 8, the cloud shadow, is set in each frame by Render.
  mySurfaces[SURFACE_WATER] = KR_Surface::GetInstanceByName(locWaterName, 8, locStages);
  KR_SurfaceTextureList locFoam[2];
  locFoam[0].SetTextureName(locName(ZA3D_WaterData::TEX_CREST_FOAM1));
  locFoam[1].SetTextureName(locName(ZA3D_WaterData::TEX_CREST_FOAM2));
  mySurfaces[SURFACE_FOAM] = KR_Surface::GetInstanceByName(locFoamName, 2, locFoam);
  KR_SurfaceTextureList locTrail[2];
  locTrail[0].SetTextureName(locName(ZA3D_WaterData::TEX_TRAIL_FOAM));
  locTrail[1].SetTextureName(locName(ZA3D_WaterData::TEX_TRAIL_NOISE));
  mySurfaces[SURFACE_TRAIL] = KR_Surface::GetInstanceByName(locTrailName, 2, locTrail);
  const char* const locNames[NUM_SURFACES] = {locWaterName, locFoamName, locTrailName};
  // Each missing surface gets its own message, but only the water surface decides the result.
  // RenderTrails tests the trail surface itself.
  for (int k = 0; k < NUM_SURFACES; ++k)
    if (!mySurfaces[k])
      KC_ERROR("TECHTEAM: ZA3D_Water: the surface %s cannot be loaded", locNames[k]);
  return mySurfaces[SURFACE_WATER] != nullptr;
}

void ZA3D_Water::SetCloudShadow(bool anOnFlag, KR_Texture* aTexture, const KC_Vector3f& aCentre, const KC_Vector3f& aU,
                                const KC_Vector3f& aV)
{
  // The three vectors are stored even when the shadow is off; the flag alone decides whether
  // FillRegisterInputs passes the shadow on. With the flag on and a null texture the registers are
  // still filled, but Render puts the surface's own texture on stage 8.
  myCloudShadowFlag = anOnFlag;
  myCloudShadowTexture = anOnFlag ? aTexture : nullptr;
  myCloudShadow[0] = aCentre;
  myCloudShadow[1] = aU;
  myCloudShadow[2] = aV;
}

// ---- The frame --------------------------------------------------------------------------------------

void ZA3D_Water::FillRegisterInputs(const KR_View& aView, bool aGridFlag, ZA3D_WaterRegisterInputs& anOut) const
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
    {
      anOut.myWorldToCamera[i][j] = aView.myViewMatrix(i, j);
      anOut.myProjection[i][j] = aView.myCamera.myRenderProjection(i, j);
    }
  const SY3D_Environment* locEnvironment = SY3D_Environment::GetInstance();
  // Without an environment the fog runs from the camera to its far distance.
  anOut.myFogStart = locEnvironment ? locEnvironment->myFogStart : 0.0f;
  anOut.myFogEnd = locEnvironment ? locEnvironment->myFogEnd : aView.myCamera.myFar;
  anOut.myFogFloor = aView.myFadeValue;
  anOut.myFogExponent = aView.myFadeParameter;
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  // Light 0 is taken as the sun. A map without lights gets white light from straight above, the
  // same fallback direction that ReCreateWaterMesh uses.
  const SYCO_Map::Light* locSun = locMap && locMap->GetNumLights() > 0 ? locMap->GetLight(0) : nullptr;
  anOut.myLightDirection = locSun ? locSun->myDirection : KC_Vector3f(0.0f, -1.0f, 0.0f);
  anOut.myLightColor = locSun ? KC_Vector3f(locSun->myColor[0], locSun->myColor[1], locSun->myColor[2])
                              : KC_Vector3f(1.0f, 1.0f, 1.0f);
  // The camera matrix keeps its axes in rows: row 3 is the position and row 2 the forward
  // direction.
  const KC_Matrix44& m = aView.myCamera.myMatrix;
  anOut.myCameraPosition = KC_Vector3f(m.myM[3][0], m.myM[3][1], m.myM[3][2]);
  anOut.myCameraForward = KC_Vector3f(m.myM[2][0], m.myM[2][1], m.myM[2][2]);
  anOut.myFrontCameraPosition = anOut.myCameraPosition;
  anOut.myLevel = locMap ? locMap->GetWaterLevel() : 0.0f;
  anOut.myTime = myTime;
  anOut.myGridFlag = aGridFlag;
  // The low-end program has no cloud registers, so the shadow is switched off there whatever
  // SetCloudShadow was told.
  anOut.myCloudShadowFlag = myCloudShadowFlag && myHighEndFlag;
  for (int k = 0; k < 3; ++k)
    anOut.myCloudShadow[k] = myCloudShadow[k];
  // The neutral scale and the values from ourData are set first, so they hold when there is no
  // mood manager.
  anOut.myColorScale = KC_Vector3f(1.0f, 1.0f, 1.0f);
  const ZA3D_WaterData& D = ZA3D_WaterData::ourData;
  anOut.mySpecExponent = D.mySpecExponent;
  anOut.mySunReflectionScale = D.mySunReflectionScale;
  anOut.myRippleSoftener = D.myRippleSoftener;
  if (const ZA3D_MoodManager* locMoods = ZA3D_MoodManager::GetInstance())
  {
    // Mood colours count 256 as full strength: the default gives a scale of 1, and 128 gives 0.5.
    const KC_Vector3f locScale = locMoods->GetRGB("myWater.myColorScale", KC_Vector3f(256.0f, 256.0f, 256.0f));
    anOut.myColorScale = KC_Vector3f(locScale.x / 256.0f, locScale.y / 256.0f, locScale.z / 256.0f);
    anOut.mySpecExponent = locMoods->GetDecimal("myWater.mySpecExponent", D.mySpecExponent);
    anOut.mySunReflectionScale = locMoods->GetDecimal("myWater.mySunReflectionScale", D.mySunReflectionScale);
    anOut.myRippleSoftener = locMoods->GetDecimal("myWater.myRippleSoftener", D.myRippleSoftener);
  }
  if (locEnvironment)
  {
    anOut.myShadowColor[0] = float(locEnvironment->myShadowColor[0]);
    anOut.myShadowColor[1] = float(locEnvironment->myShadowColor[1]);
    anOut.myShadowColor[2] = float(locEnvironment->myShadowColor[2]);
    anOut.myShadowFactor = locEnvironment->myShadowFactor;
    anOut.myCloudShadowDensity = locEnvironment->myCloudShadowDensity;
  }
}

// Brings the mesh and buffers up to date, gathers the inputs, fills the registers for the current
// quality, then draws the sheet, its extra passes and the trails. Each early return also leaves
// out the trails, which are drawn last.
void ZA3D_Water::Render()
{
  KC_ASSERT(ourInstance && "don't update me when I have not been created");
  KR_Render* locRender = KR_Render::GetInstance();
  KR_View* locView = KR_View::ourCurrentView;
  if (!locRender || !locView)
    return;
  // ReCreateWaterMesh and RenderTrails take the same kind of lock while this one is held, so it
  // has to remain re-entrant.
  KR_RenderLock locLock;
  // The rebuild clears the request itself before it starts, so a cancelled or failed build is not
  // tried again in the next frame.
  if (ZA3D_WaterData::ourReCreateWaterMesh)
    ReCreateWaterMesh();
  if (myBuffersLostFlag)
    FillBuffers();
  if (ZA3D_GrassWind::Exists())
    ZA3D_GrassWind::GetInstance()->Update();
  // Set before the inputs are gathered, because the registers, the level gizmo and the trail
  // surface all take their time from this member.
  myTime = KI_Time::ourCurrentTime;
  // The mesh's triangles come in both windings (the two of a grid cell face
  // opposite ways, and splitting keeps them), so the sheet draws without
  // culling; the camera never looks at it from below.
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locRender->ApplyRenderStates(locStates, ~0u);
  ZA3D_WaterData& D = ZA3D_WaterData::ourData;
  // Both register functions divide by the wave lengths. The limit is written back into the shared
  // ourData, so a length of 0 stays at 0.00001 afterwards.
  D.myWaveLength[0] = std::max(D.myWaveLength[0], 0.00001f);
  D.myWaveLength[1] = std::max(D.myWaveLength[1], 0.00001f);
  KR_SurfaceInstance* locSurface = mySurfaces[SURFACE_WATER];
  if (!myMainShader || !locSurface)
    return;

  // ourNewGeom selects the geometry: 0 draws the grid, 2 draws the mesh from static buffers, and
  // other values draw the mesh from dynamic buffers.
  const bool locGrid = ZA3D_WaterData::ourNewGeom == 0;
  ZA3D_WaterRegisterInputs locInputs;
  FillRegisterInputs(*locView, locGrid, locInputs);
  // Sized for the larger high-end block, since FillLowEndRegisters clears that many rows too.
  float locRegisters[NUM_HIGHEND_REGISTERS][4];
  KR_CustomShader* locShader = myMainShader;
  int locCount = NUM_HIGHEND_REGISTERS;
  if (myHighEndFlag)
  {
    FillHighEndRegisters(locInputs, locRegisters);
    float locUser[16][4];
    FillHighEndUserConstants(locInputs, locUser);
    // Parameter 10 is left as the renderer has it, and so is 15 when there is no cloud shadow.
    for (int k = 0; k < 16; ++k)
      if (k != 10 && (k != 15 || locInputs.myCloudShadowFlag))
        locRender->SetPixelShaderParam(k, locUser[k][0], locUser[k][1], locUser[k][2], locUser[k][3]);
    // Nearly flat water uses the program without waves. Heights of 0.02 and 0.02 add up to 0.04
    // and switch over; at the limit of 0.05 the waves would lift a vertex by about 0.1 unit at
    // most. If that program could not be made, the main one draws the small waves.
    if (std::fabs(D.myWaveHeight[0]) + std::fabs(D.myWaveHeight[1]) < 0.05f && myNoWavesShader)
      locShader = myNoWavesShader;
  }
  else
  {
    // The low-end text has its own register numbers and a shorter block, so the count changes
    // together with the fill function.
    FillLowEndRegisters(locInputs, locRegisters);
    locCount = NUM_LOWEND_REGISTERS;
    const KC_Vector3f& C = locInputs.myColorScale;
    locRender->SetPixelShaderParam(2, D.myLowRefractShallowColor.myR * C.x, D.myLowRefractShallowColor.myG * C.y,
                                   D.myLowRefractShallowColor.myB * C.z, D.myLowRefractShallowColor.myA);
    locRender->SetPixelShaderParam(3, D.myLowRefractDeepColor.myR * C.x, D.myLowRefractDeepColor.myG * C.y,
                                   D.myLowRefractDeepColor.myB * C.z, D.myLowRefractDeepColor.myA);
    locRender->SetPixelShaderParam(4, D.myLowReflectedColorScale[0] * C.x, D.myLowReflectedColorScale[1] * C.y,
                                   D.myLowReflectedColorScale[2] * C.z, D.myLowReflectedColorScaleAlpha);
    const float a = D.myLowReflectedColorScaleAlpha;
    locRender->SetPixelShaderParam(5, a, a, a, 0.0f);
  }
  // The cloud shadow map on stage 8, for a water surface that samples it;
  // without one the surface's own (unshadowed) texture goes back.
  if (locInputs.myCloudShadowFlag && myCloudShadowTexture)
    locSurface->SetTexture(8, myCloudShadowTexture);
  else if (locSurface->mySurface)
    locSurface->SetTexture(8, locSurface->mySurface->myDefaultInstance.GetFirstTexture(8));
  locRender->SetSurface(locSurface, 0xFFFFFFFFu, myTime, -1);

  // The geometry: the camera grid, or the mesh (the low one on low-end
  // water when it has one).
  const bool locLow = !myHighEndFlag && myVertexBufferLow && myLowMeshIndices.Count() > 0;
  // These are references to the member arrays, so choosing the geometry copies nothing.
  const KC_GrowingArray<ZA3D_WaterVertex>& locVerts = locGrid ? myGridVerts : (locLow ? myLowMeshVerts : myMeshVerts);
  const KC_GrowingArray<uint16_t>& locIndices = locGrid ? myGridIndices : (locLow ? myLowMeshIndices : myMeshIndices);
  // Less than one triangle means nothing to draw, and the test also protects the accesses to
  // element 0 below.
  if (locVerts.Count() < 3 || locIndices.Count() < 3)
    return;
  // Reset before the buffer checks, so a frame that fails one of them reports 0 triangles.
  myDrawnTriangles = 0;
  const bool locStatic = ZA3D_WaterData::ourNewGeom == 2 && !locGrid;
  KR_VertexBuffer* locVertexBuffer = locLow ? myVertexBufferLow : myVertexBuffer;
  KR_IndexBuffer* locIndexBuffer = locLow ? myIndexBufferLow : myIndexBuffer;
  // Static buffers: only once the mesh drawn has them (the gizmo, drawn in
  // their place, needs none).
  if (locStatic && !myLevelGizmoFlag && (!locVertexBuffer || !locIndexBuffer))
    return;
  // The dynamic fill stores its start position here, and every draw from those buffers needs it.
  int locBase = 0;
  // Dynamic buffers: copied every frame; a failed lock skips the water.
  if (!locStatic && !locRender->FillDynamicVertexAndIndexBuffer(&locVerts[0], locVerts.Count(),
                                                                int(sizeof(ZA3D_WaterVertex)), &locIndices[0],
                                                                locIndices.Count(), &locBase))
    return;
  // Draws the chosen geometry once with whatever program and surface are set, so the sheet and the
  // extra passes share it. The triangle count is assigned and not added up, so it stands for one
  // pass.
  auto locDraw = [&]() {
    if (!locStatic)
    {
      locRender->DrawDynamicIndexedVertexBuffer(DRAW_TRIANGLE_LIST, locVerts.Count(), locIndices.Count() / 3, locBase);
      myDrawnTriangles = locIndices.Count() / 3;
    }
    else if (myLevelGizmoFlag)
      DrawLevelGizmo();
    else
    {
      KR_VertexBufferList locStreams = {{locVertexBuffer, nullptr, nullptr, nullptr}, 1};
      locRender->DrawIndexedVertexBuffer(locStreams, locIndexBuffer, DRAW_TRIANGLE_LIST, locVerts.Count(),
                                         locIndices.Count() / 3, locVerts.Count());
      myDrawnTriangles = locIndices.Count() / 3;
    }
  };
  locShader->Activate();
  // Registers are uploaded as one run from c0, which works because the rows of locRegisters lie
  // next to each other in register order.
  locShader->SetConstants(0, locCount, &locRegisters[0][0]);
  locDraw();
  // The technique's extra passes (the foam), drawn over the sheet with the
  // same geometry. The static mode leaves them out on very low quality and
  // draws them with the pass-2 program on low-end water.
  KR_CustomShader* locLast = locShader;
  if (locRender->GetCurrentTechnique() && (!locStatic || !myVeryLowQualityFlag))
  {
    // Only w of parameter 9 survives. On high-end water it holds the fourth ripple weight from
    // FillHighEndUserConstants, while x, y and z are replaced for the foam.
    const float* locBefore = locRender->GetPixelShaderParam(9);
    locRender->SetPixelShaderParam(9, 0.0f, D.myFoamAlphaScale, D.myFoamDepthOffset, locBefore[3]);
    if (locStatic)
    {
      // This overwrites the shallow water colour, so it has to come after the sheet is drawn. The
      // next frame sets parameter 2 afresh.
      locRender->SetPixelShaderParam(2, D.myWaveFoamScale[0], D.myWaveFoamScale[1], D.myWaveFoamScale[2],
                                     D.myWaveFoamScale[3]);
      if (!myHighEndFlag && myPass2Shader)
      {
        // The pass-2 program comes from the same template as the main one and so has the same
        // register layout; the filled block is simply uploaded again after the switch.
        locShader->Deactivate();
        locLast = myPass2Shader;
        locLast->Activate();
        locLast->SetConstants(0, locCount, &locRegisters[0][0]);
      }
    }
    // A pass that the renderer refuses to set is skipped, and the ones after it are still tried.
    const int locPasses = locRender->GetNumExtraPasses();
    for (int i = 0; i < locPasses; ++i)
      if (locRender->SetSurfaceExtraPass(locSurface, 0xFFFFFFFFu, 0.0f, i))
        locDraw();
  }
  // locLast is the pass-2 program if the switch above took place and the first program otherwise,
  // so the one deactivated is the one that is active.
  locLast->Deactivate();
  if (!myVeryLowQualityFlag)
    RenderTrails(KI_Time::ourElapsedTime);
}

// Goes over the trails twice: Update advances each one and reports how much geometry it needs,
// then BuildGeometry writes all of them into one shared pair of arrays, drawn in a single call.
void ZA3D_Water::RenderTrails(float aDeltaTime)
{
  KR_RenderLock locLock;
  ZA3D_WaterData& D = ZA3D_WaterData::ourData;
  // The test vessels: added when there are none or on request, gone when off.
  if (ZA3D_WaterData::ourTrailsTest)
  {
    if (myTestVessels.Count() == 0 || ZA3D_WaterData::ourTrailsAddTestBoats)
    {
      struct Boat
      {
        float myWidth, myLength, mySpeed;
        bool myFirstListOnly;
      };
      // The columns are width, length, speed and whether the boat belongs only to the first list.
      // Filling an empty list without a request adds all 14 boats; a request adds the 8 that are
      // not marked.
      static const Boat locBoats[] = {
        {2.5f, 6, 6, false},  {1, 2, 1.2f, false},   {10, 40, 3.6f, true},   {20, 80, 4.3f, true},
        {2.5f, 6, 1, false},  {1, 2, 0.2f, false},   {10, 40, 0.6f, true},   {12, 40, 0.3f, true},
        {2.5f, 6, 10, false}, {2.5f, 6, 15, false},  {2.5f, 6, 1, false},    {1, 2, 1.2f, false},
        {4, 40, 1.6f, true},  {8, 50, 1.3f, true}};
      for (const Boat& b : locBoats)
        if (!b.myFirstListOnly || !ZA3D_WaterData::ourTrailsAddTestBoats)
          myTestVessels.Add(new ZA3D_WaterTestVessel(b.myWidth, b.myLength, b.mySpeed));
      // Clearing the request keeps the next frame from adding the same boats again.
      ZA3D_WaterData::ourTrailsAddTestBoats = false;
    }
    for (int i = 0; i < myTestVessels.Count(); ++i)
      myTestVessels[i]->Update(aDeltaTime, KI_Time::ourCurrentTime);
  }
  else
  {
    // The vessels were created with new above and belong to this list. The count must go to 0
    // after the deletion, or the next frame would delete them a second time.
    for (int i = 0; i < myTestVessels.Count(); ++i)
      delete myTestVessels[i];
    myTestVessels.SetCount(0);
  }
  ZA3D_WaterData::ourTrailsTriangleCount = 0;
  KC_GrowingArray<ZA3D_WaterTrail*>& locTrails = ZA3D_WaterTrail::GetList();
  // Switching trails off also empties them, so old foam does not reappear when they are switched
  // on again.
  if (!ZA3D_WaterData::ourTrailsEnable)
  {
    for (int i = 0; i < locTrails.Count(); ++i)
      locTrails[i]->Clear();
    return;
  }
  const float a1 = D.myWaterAngle1 * DEG;
  int locNeededVerts = 0, locNeededIndices = 0;
  for (int i = 0; i < locTrails.Count(); ++i)
  {
    ZA3D_WaterTrail& t = *locTrails[i];
    for (int s = 0; s < ZA3D_WaterTrail::NUM_SIDES; ++s)
    {
      // The noise scrolls with the direction of the water. At 90 degrees the sine is 1 and the
      // cosine 0, so only the first component moves.
      t.myNoiseOffset[s][0] += t.myNoiseSpeed[s][0] * aDeltaTime * std::sin(a1);
      t.myNoiseOffset[s][1] -= t.myNoiseSpeed[s][1] * aDeltaTime * std::cos(a1);
    }
    int locVerts = 0, locIndices = 0;
    // The two counts are a promise for this frame: BuildGeometry must later write exactly that
    // many vertices and indices.
    t.Update(aDeltaTime, locVerts, locIndices);
    // Zeroed here so that a trail shows no vertices if one of the returns below is taken before
    // the geometry is built.
    t.myVerticesDrawn = 0;
    locNeededVerts += locVerts;
    locNeededIndices += locIndices;
  }
  // The trails have been advanced by now, so they keep their timing even when there is no renderer
  // or nothing to draw.
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || locNeededVerts < 3 || locNeededIndices < 3)
    return;
  // Replaces the states Render applied for the sheet, which had culling turned off, with the
  // defaults.
  locRender->ApplyRenderStates(KR_RenderStates(), ~0u);
  KR_SurfaceInstance* locSurface = mySurfaces[SURFACE_TRAIL];
  if (!locSurface)
    return;
  if (KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader())
  {
    // The variant is created on first use and kept in the member. If creation gives nothing, the
    // next frame tries again.
    if (!myTrailVertexSetup)
    {
      KR_VertexShaderSetupData locSetup;
      // These flags describe ZA3D_WaterTrailVertex to the default shader, position, diffuse colour
      // and two texture coordinate sets, and have to change along with that type.
      locSetup.myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV2;
      locSetup.myDiffuseRGB = 1;
      myTrailVertexSetup = locShader->CreateVariant(locSetup);
    }
    if (myTrailVertexSetup)
      locShader->SelectVariant(myTrailVertexSetup);
    if (KR_View::ourCurrentView)
      KR_VertexShader::ourCurrentTransform = &KR_View::ourCurrentView->myViewMatrix;
    locShader->Prepare(nullptr);
  }
  locRender->SetSurface(locSurface, 0xFFFFFFFFu, myTime, -1);
  // Both arrays are sized to the exact totals from Update, so BuildGeometry can write through
  // plain pointers.
  KC_GrowingArray<ZA3D_WaterTrailVertex> locVerts(locNeededVerts, 1);
  locVerts.SetCount(locNeededVerts);
  KC_GrowingArray<uint16_t> locIndices(locNeededIndices, 1);
  locIndices.SetCount(locNeededIndices);
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  // The trails lie 0.08 above the water level, so they do not share a plane with flat water.
  const float locY = (locMap ? locMap->GetWaterLevel() : 0.0f) + 0.08f;
  int locVertexAt = 0, locIndexAt = 0;
  for (int i = 0; i < locTrails.Count(); ++i)
  {
    // locVertexAt is passed twice, inside the pointer as the place to write and as a number for
    // the indices, which have to count from the start of the shared array. If the first trail
    // writes 40 vertices, the second one's indices begin at 40.
    int locIndicesWritten = 0;
    // Positions past the end are fine: a trail with nothing to draw writes nothing.
    const int locWritten = locTrails[i]->BuildGeometry(aDeltaTime, locY, locVerts.GetBuffer() + locVertexAt,
                                                       locVertexAt, locIndices.GetBuffer() + locIndexAt,
                                                       locIndicesWritten);
    locTrails[i]->myVerticesDrawn = locWritten;
    locVertexAt += locWritten;
    locIndexAt += locIndicesWritten;
  }
  // A mismatch means that Update and BuildGeometry disagree about a trail's size. Writing more
  // than was promised would run past the end of the arrays.
  KC_ASSERT(locVertexAt == locNeededVerts && locIndexAt == locNeededIndices &&
            "vertexWriteIndex == neededVerts && indexWriteIndex == neededIndices");
  int locBase = 0;
  if (!locRender->FillDynamicVertexAndIndexBuffer(&locVerts[0], locVertexAt, int(sizeof(ZA3D_WaterTrailVertex)),
                                                  &locIndices[0], locIndexAt, &locBase))
    return;
  locRender->DrawDynamicIndexedVertexBuffer(DRAW_TRIANGLE_LIST, locVertexAt, locIndexAt / 3, locBase);
  ZA3D_WaterData::ourTrailsTriangleCount += locIndexAt / 3;
}

// Writes a flat sheet of 10 by 10 cells with two triangles each, so anOut needs room for 600
// vertices. The cells are 450 units wide and the sheet spans -1500 to 3000 on both x and z.
void ZA3D_Water::BuildLevelGizmo(float aHeight, float aTime, ZA3D_WaterVertex* anOut)
{
  // Red swings between 159 and 223 around 191, so the sheet pulses. At time 0 it is 191, or 0xBF,
  // which makes the colour 0xFFBFFFFF.
  const uint32_t locRed = uint32_t(int(std::sin(2.0f * aTime) * 32.0f + 191.0f)) & 0xFF;
  const uint32_t locColor = 0xFF000000u | locRed << 16 | 0x0000FFFFu;
  int n = 0;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
    {
      const float x0 = -1500.0f + 450.0f * float(j), x1 = x0 + 450.0f;
      const float z0 = -1500.0f + 450.0f * float(i), z1 = z0 + 450.0f;
      // The two triangles share the diagonal from (x0, z0) to (x1, z1) and wind the same way.
      const float locCorners[6][2] = {{x0, z0}, {x0, z1}, {x1, z1}, {x0, z0}, {x1, z1}, {x1, z0}};
      for (const float* c : locCorners)
        anOut[n++] = ZA3D_WaterVertex{c[0], aHeight, c[1], locColor};
    }
}

// The gizmo uses the water's own vertex type, so it goes through whichever water program is
// active. locDraw calls this for each pass, and the vertices are filled again every time. If the
// fill fails, nothing is drawn and the triangle count is left alone.
void ZA3D_Water::DrawLevelGizmo()
{
  KR_Render* locRender = KR_Render::GetInstance();
  ZA3D_WaterVertex locVerts[GIZMO_VERTICES];
  BuildLevelGizmo(myGizmoHeight, myTime, locVerts);
  int locBase = 0;
  if (locRender && locRender->FillDynamicVertexBuffer(locVerts, GIZMO_VERTICES, int(sizeof(ZA3D_WaterVertex)), &locBase))
  {
    locRender->DrawDynamicVertexBuffer(DRAW_TRIANGLE_LIST, GIZMO_VERTICES);
    myDrawnTriangles = GIZMO_VERTICES / 3;
  }
}

// The low-end counterpart of FillHighEndRegisters, with row numbers that follow locLowEndTemplate.
// The same block serves both low-end programs, so it carries the values of both variants.
void ZA3D_Water::FillLowEndRegisters(const ZA3D_WaterRegisterInputs& in, float r[NUM_HIGHEND_REGISTERS][4])
{
  const ZA3D_WaterData& D = ZA3D_WaterData::ourData;
  memset(r, 0, sizeof(float) * 4 * NUM_HIGHEND_REGISTERS);
  const float t = in.myTime;
  locTranspose(in.myWorldToCamera, r + 0);
  locTranspose(in.myProjection, r + 4);
  // The second fog constant goes to row 9 here, not to row 15 as on high-end water.
  locFog(in, r[8], r[9]);
  locSet(r[10], in.myCameraPosition.x, in.myCameraPosition.y, in.myCameraPosition.z, 0.0f);
  if (in.myGridFlag)
    locSet(r[11], in.myCameraPosition.x, in.myLevel, in.myCameraPosition.z, 0.0f);
  locSet(r[12], 10.3f * D.myWaveHeight[0], 10.3f * D.myWaveHeight[1], 0.0f, 0.0f);
  const KC_Vector3f* locWind[2] = {&D.myWindDir1, &D.myWindDir2};
  for (int k = 0; k < 2; ++k)
  {
    const float l = D.myWaveLength[k];
    locSet(r[13 + k], locWind[k]->x / l, locWind[k]->y / l, locWind[k]->z / l, t * D.myTravelSpeed[k] / l);
  }
  // Layer 1, in rows 15 to 17, is read by both variants; layer 2, in rows 18 to 20, only by the
  // pass-2 program.
  locSet(r[15], D.myLowWaterScale[0], D.myLowWaterScale[0], 0.0f, t * D.myLowWaterSpeed[0] * D.myLowWaterScale[0]);
  locForward(r[16], D.myLowWaterAngle1);
  locRight(r[17], D.myLowWaterAngle1);
  locSet(r[18], D.myLowWaterScale[1], D.myLowWaterScale[1], 0.0f, t * D.myLowWaterSpeed[1] * D.myLowWaterScale[1]);
  locForward(r[19], D.myLowWaterAngle1 + D.myLowRelDir2);
  locRight(r[20], D.myLowWaterAngle1 + D.myLowRelDir2);
  // The program computes alpha as depth * x - y, which equals (depth - 0.5) * exponent + base. The
  // baked depth is 0.5 where the ground meets the level, so alpha there is the base. With exponent
  // 4 and base 0.1, y is 1.9: depth 0.5 gives 0.1, and 0.6, one unit of water, gives 0.5.
  locSet(r[21], D.myLowAlphaExponent, D.myLowAlphaExponent * 0.5f - D.myLowAlphaBase, D.myLowReflectionStrength, 0.0f);
  // The program raises base - v.y * scale, limited to 0 to 1, to the exponent, where v.y is the
  // upward part of the direction to the camera. With base 1, scale 1 and exponent 2, a view from
  // straight above gives 0, v.y = 0.5 gives 0.25 and a level view gives 1.
  locSet(r[22], D.myLowFresnelBase, D.myLowFresnelExponent, D.myLowFresnelScale, 1.0f);
  // The tangent frame of the water plane under layer 1's ripple coordinates:
  // u grows along the forward axis, v along the right one.
  const KC_Vector3f f(r[16][0], r[16][1], r[16][2]), g(r[17][0], r[17][1], r[17][2]);
  // A scale of 0 is treated as 1 to avoid the division by zero. The length is normalised away
  // below, so what remains of the scale is its sign: a negative one turns both axes around.
  const float locScale = D.myLowWaterScale[0] != 0.0f ? D.myLowWaterScale[0] : 1.0f;
  KC_Vector3f locTangent(f.x / locScale, 0.0f, f.z / locScale), locBitangent(g.x / locScale, 0.0f, g.z / locScale);
  const float lb = std::sqrt(locBitangent.x * locBitangent.x + locBitangent.z * locBitangent.z);
  // A zero-length axis is left as it is, since normalising it would divide by zero.
  if (lb > 0.0f)
    locBitangent = KC_Vector3f(locBitangent.x / lb, 0.0f, locBitangent.z / lb);
  // Takes the part along the bitangent out of the tangent so that the two stay at right angles,
  // then the tangent is normalised. At angle 0 they are (1, 0, 0) and (0, 0, -1), the dot product
  // is 0 and nothing changes.
  const float d = locTangent.x * locBitangent.x + locTangent.z * locBitangent.z;
  locTangent = KC_Vector3f(locTangent.x - d * locBitangent.x, 0.0f, locTangent.z - d * locBitangent.z);
  const float lt = std::sqrt(locTangent.x * locTangent.x + locTangent.z * locTangent.z);
  if (lt > 0.0f)
    locTangent = KC_Vector3f(locTangent.x / lt, 0.0f, locTangent.z / lt);
  // The main low-end program builds its rotation from these two rows and a fixed upward normal (0,
  // 1, 0), with the bitangent in the first column and the tangent in the third.
  locSet(r[23], locTangent.x, locTangent.y, locTangent.z, 1.0f);
  locSet(r[24], locBitangent.x, locBitangent.y, locBitangent.z, 1.0f);
}
