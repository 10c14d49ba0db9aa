/*
 * Supplies the terrain's vertex programs as HLSL text, together with the vertex layouts that feed
 * them. Both sit in constant tables indexed by enum value, and the accessors only look things up,
 * so the returned pointers stay valid and are not the caller's to free. A caller takes a program's
 * name and source, asks GetProgramLayout which layout goes with it, and fetches that layout's
 * entries and byte size. The shared text blocks are joined in by the preprocessor, which keeps
 * register numbers the same across the programs that use them. Changing a register, an element or
 * a table's order therefore means changing its counterpart too.
 */
#include "map_renderer_programs.h"

#include "kc_assert.h"
#include "kr_vertexdeclarations.h"

namespace
{
  // ---- Element tables ------------------------------------------------------------------------
  const uint32_t locEnd = 255;

  // Each entry gives stream, format, usage and usage index. No offsets are stored, so the order
  // within a stream matters: position at byte 0, normal at 12, texture coordinates at 16, weights
  // at 24 and colour 1 at 36. That is the 40-byte vertex MapRenderer::FillTileBuffers writes in
  // the low-end mode. Colour 0 comes from stream 1, a buffer of its own, so it can change without
  // the static vertices being written again.
  const KR_VertexElementEntry locLowend[] = {
    {0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0}, {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_NORMAL, 0},
    {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 0},    {0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 1},
    {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 1},     {1, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},
    {locEnd, 0, 0, 0}};
  // The same six inputs as the table above, but with colour 0 moved into stream 0 ahead of colour
  // 1. One buffer then carries the whole vertex, 44 bytes of elements, and no second stream has to
  // be bound.
  const KR_VertexElementEntry locLowendEditor[] = {
    {0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0}, {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_NORMAL, 0},
    {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 0},    {0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 1},
    {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},     {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 1},
    {locEnd, 0, 0, 0}};
  // Stream 0 adds up to 28 bytes, the high-end vertex of MapRenderer::FillTileBuffers. Texture
  // coordinate 1 is the packed tangent here, not the three float weights of the low-end tables, so
  // the two kinds of buffer cannot be exchanged. Colour 0 again comes from stream 1.
  const KR_VertexElementEntry locHighend[] = {
    {0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0}, {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_NORMAL, 0},
    {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 0},    {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_TEXCOORD, 1},
    {1, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},     {locEnd, 0, 0, 0}};
  // The high-end inputs from a single stream: colour 0 follows the tangent, which makes 32 bytes
  // of elements per vertex.
  const KR_VertexElementEntry locHighendEditor[] = {
    {0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0}, {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_NORMAL, 0},
    {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 0},    {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_TEXCOORD, 1},
    {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},     {locEnd, 0, 0, 0}};
  // Position and one pair of texture coordinates, 20 bytes in one stream. The depth program
  // declares both but reads only the position.
  const KR_VertexElementEntry locDepth[] = {{0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0},
                                            {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 0},
                                            {locEnd, 0, 0, 0}};

  // Pairs a table with its length, which would be lost once the array is reduced to a pointer. The
  // count includes the closing entry, so GetLayoutBytes covers the terminator as well.
  struct LayoutRecord
  {
    const KR_VertexElementEntry* myEntries;
    int myNumEntries;
  };
  // Indexed directly by Layout, so the rows must stay in the order of that enum. The lengths are
  // taken from the arrays themselves and follow when an element is added or removed.
  const LayoutRecord locLayouts[MapRendererPrograms::NUM_LAYOUTS] = {
    {locLowend, int(sizeof(locLowend) / sizeof(locLowend[0]))},
    {locLowendEditor, int(sizeof(locLowendEditor) / sizeof(locLowendEditor[0]))},
    {locHighend, int(sizeof(locHighend) / sizeof(locHighend[0]))},
    {locHighendEditor, int(sizeof(locHighendEditor) / sizeof(locHighendEditor[0]))},
    {locDepth, int(sizeof(locDepth) / sizeof(locDepth[0]))},
  };

  // ---- Source texts --------------------------------------------------------------------------
  // The register block every program but the depth program declares.
#define MAP_RENDERER_REGISTERS                                                                                         \
  "float4x4 myWorldToCamera : register(c0);\n"                                                                        \
  "float4x4 myProjection : register(c4);\n"                                                                           \
  "float4 myFogConstants : register(c8);\n"                                                                           \
  "float4 myLightVector : register(c9);\n"                                                                            \
  "float4 myCameraPos : register(c10);\n"                                                                             \
  "float4 myNearFarPlanes : register(c11);\n"                                                                         \
  "float4 myUVScalarsC12 : register(c12);\n"                                                                          \
  "float4 myUVScalarsC13 : register(c13);\n"                                                                          \
  "float4 myPlayfield : register(c14);\n"                                                                             \
  "float4 myFogConstants2 : register(c15);\n"                                                                         \
  "float4 myHighendDetail3_Y_Mapping : register(c16);\n"                                                              \
  "float4 myHighendDetail3_X_Mapping : register(c17);\n"                                                              \
  "float4 myHighendDetail3_Z_Mapping : register(c18);\n"                                                              \
  "float4 myDetails3TileFactor : register(c19);\n"                                                                    \
  "float4 myDetailStrengthFadeLength : register(c20);\n"                                                              \
  "float4 myExplosionFadeLength : register(c21);\n"                                                                   \
  "float4 myExplosionData : register(c22);\n"                                                                         \
  "float4 myExplosionUVs[20] : register(c23);\n"

  // Fog of a camera distance: lit() with t as both of its first arguments
  // gives t to the fog exponent, 0 for a negative t.
#define MAP_RENDERER_FOG                                                                                               \
  "float MapFog(float aDistance)\n"                                                                                   \
  "{\n"                                                                                                               \
  "\tfloat t = aDistance * myFogConstants.x + myFogConstants.y;\n"                                                    \
  "\treturn lit(t, t, myFogConstants2.z).z * myFogConstants2.y + myFogConstants2.x;\n"                                \
  "}\n"

  // Packed vectors come in as B, G, R, A: the programs read them reversed.
#define MAP_RENDERER_EXPAND                                                                                            \
  "float3 MapExpand3(float4 aPacked)\n"                                                                               \
  "{\n"                                                                                                               \
  "\treturn aPacked.zyx * myFogConstants.w - myFogConstants.z;\n"                                                     \
  "}\n"                                                                                                               \
  "float4 MapExpand4(float4 aPacked)\n"                                                                               \
  "{\n"                                                                                                               \
  "\treturn aPacked.zyxw * myFogConstants.w - myFogConstants.z;\n"                                                    \
  "}\n"

  // Colour 0's w moves the vertex up or down: 0 lowers it by myLightVector.w, 0.5 leaves it, 1
  // raises it. The highlight is the reflected view direction against the light, squared three
  // times for an eighth power, so 0.9 falls to about 0.43. It fades with the fourth power of a
  // distance term, 0.5 giving 0.0625, and with colour 0's x: at 0 the wreck term is 1 and the
  // highlight is gone, at 0.25 half remains, from 0.5 on it is untouched. The result travels in
  // the w of oD1.
  const char* const locLowendSource =
    "HLSL (vs_1_1, main)\n" MAP_RENDERER_REGISTERS
    "struct VSINPUT\n"
    "{\n"
    "\tfloat3 myPos : POSITION;\n"
    "\tfloat4 myNormal : NORMAL;\n"
    "\tfloat2 myUV : TEXCOORD0;\n"
    "\tfloat3 myWeights : TEXCOORD1;\n"
    "\tfloat4 myColor1 : COLOR1;\n"
    "\tfloat4 myColor0 : COLOR0;\n"
    "};\n"
    "struct VSOUT\n"
    "{\n"
    "\tfloat4 oPos : POSITION;\n"
    "\tfloat oFog : FOG;\n"
    "\tfloat4 oD0 : COLOR0;\n"
    "\tfloat4 oD1 : COLOR1;\n"
    "\tfloat2 oT0 : TEXCOORD0;\n"
    "\tfloat2 oT1 : TEXCOORD1;\n"
    "\tfloat2 oT2 : TEXCOORD2;\n"
    "\tfloat3 oT3 : TEXCOORD3;\n"
    "\tfloat2 oT4 : TEXCOORD4;\n"
    "};\n" MAP_RENDERER_FOG MAP_RENDERER_EXPAND
    "VSOUT main(VSINPUT vsin)\n"
    "{\n"
    "\tVSOUT vsout = (VSOUT) 0;\n"
    "\tfloat4 pos = float4(vsin.myPos, 1);\n"
    "\tpos.y += (vsin.myColor0.w * 2 - 1) * myLightVector.w;\n"
    "\tfloat4 camPos = mul(pos, myWorldToCamera);\n"
    "\tcamPos.w = myFogConstants.z;\n"
    "\tvsout.oPos = mul(camPos, myProjection);\n"
    "\tfloat d = length(camPos.xyz);\n"
    "\tvsout.oFog = MapFog(d);\n"
    "\tfloat3 normal = MapExpand3(vsin.myNormal);\n"
    "\tfloat depth = myFogConstants.z - (d * myFogConstants.x + myFogConstants.y) * myNearFarPlanes.y;\n"
    "\tdepth = depth * depth;\n"
    "\tdepth = depth * depth;\n"
    "\tfloat2 detailUV = vsin.myPos.xz * myUVScalarsC12.z;\n"
    "\tvsout.oT0 = detailUV * myUVScalarsC13.x;\n"
    "\tvsout.oT1 = detailUV * myUVScalarsC13.y;\n"
    "\tvsout.oT2 = vsin.myUV;\n"
    "\tvsout.oT3 = vsin.myWeights;\n"
    "\tvsout.oT4 = vsout.oT0 * 0.0111;\n"
    "\tfloat3 toCamera = normalize(myCameraPos.xyz - vsin.myPos);\n"
    "\tfloat3 r = reflect(-toCamera, normal);\n"
    "\tfloat s = dot(r, myLightVector.xyz);\n"
    "\ts = s * s;\n"
    "\ts = s * s;\n"
    "\ts = s * s;\n"
    "\tfloat wreck = saturate(1 - 2 * vsin.myColor0.x);\n"
    "\tfloat weight = depth * vsin.myColor1.w * (1 - wreck);\n"
    "\ts = weight * s * vsin.myColor0.w * myFogConstants.w;\n"
    "\tvsout.oD0 = float4(vsin.myColor0.xyz, myFogConstants.z);\n"
    "\tvsout.oD1 = float4(vsin.myColor1.xyz, s);\n"
    "\treturn vsout;\n"
    "}\n";

  // The high-end body from the wreck offset on; the two high-end programs
  // differ only in their element tables.
  const char* const locHighendSource =
    "HLSL (vs_1_1, main)\n" MAP_RENDERER_REGISTERS
    "struct VSINPUT\n"
    "{\n"
    "\tfloat3 myPos : POSITION;\n"
    "\tfloat4 myNormal : NORMAL;\n"
    "\tfloat2 myUV : TEXCOORD0;\n"
    "\tfloat4 myTangent : TEXCOORD1;\n"
    "\tfloat4 myColor0 : COLOR0;\n"
    "};\n"
    "struct VSOUT\n"
    "{\n"
    "\tfloat4 oPos : POSITION;\n"
    "\tfloat oFog : FOG;\n"
    "\tfloat4 oD0 : COLOR0;\n"
    "\tfloat2 oT0 : TEXCOORD0;\n"
    "\tfloat2 oT1 : TEXCOORD1;\n"
    "\tfloat2 oT2 : TEXCOORD2;\n"
    "\tfloat2 oT3 : TEXCOORD3;\n"
    "\tfloat4 oT4 : TEXCOORD4;\n"
    "\tfloat4 oT5 : TEXCOORD5;\n"
    "\tfloat3 oT6 : TEXCOORD6;\n"
    "\tfloat4 oT7 : TEXCOORD7;\n"
    "};\n" MAP_RENDERER_FOG MAP_RENDERER_EXPAND
    "VSOUT main(VSINPUT vsin)\n"
    "{\n"
    "\tVSOUT vsout = (VSOUT) 0;\n"
    "\tfloat4 pos = float4(vsin.myPos, 1);\n"
    "\tpos.y += (vsin.myColor0.w * 2 - 1) * myLightVector.w;\n"
    "\tfloat4 camPos = mul(pos, myWorldToCamera);\n"
    "\tcamPos.w = myFogConstants.z;\n"
    "\tvsout.oPos = mul(camPos, myProjection);\n"
    "\tfloat d = length(camPos.xyz);\n"
    "\tvsout.oFog = MapFog(d);\n"
    "\tvsout.oT0 = vsin.myUV;\n"
    "\tfloat2 mapUV = vsin.myPos.xz * myUVScalarsC12.xy;\n"
    "\tvsout.oT1 = mapUV + (float2(1, 1) - mapUV) * myCameraPos.w;\n"
    "\tfloat2 detailUV = vsin.myPos.xz * myUVScalarsC12.z;\n"
    "\tvsout.oT2 = detailUV * myUVScalarsC13.x;\n"
    "\tvsout.oT3 = detailUV * myUVScalarsC13.y;\n"
    "\tfloat2 top = vsin.myPos.xz * myUVScalarsC12.z;\n"
    "\tfloat2 side = vsin.myPos.zy * myUVScalarsC12.z;\n"
    "\tfloat2 front = vsin.myPos.xy * myUVScalarsC12.z;\n"
    "\tfloat2 uvR = (top * myHighendDetail3_Y_Mapping.x + side * myHighendDetail3_X_Mapping.x + "
    "front * myHighendDetail3_Z_Mapping.x) * myDetails3TileFactor.x;\n"
    "\tfloat2 uvG = (top * myHighendDetail3_Y_Mapping.y + side * myHighendDetail3_X_Mapping.y + "
    "front * myHighendDetail3_Z_Mapping.y) * myDetails3TileFactor.y;\n"
    "\tfloat2 uvB = (top * myHighendDetail3_Y_Mapping.z + side * myHighendDetail3_X_Mapping.z + "
    "front * myHighendDetail3_Z_Mapping.z) * myDetails3TileFactor.z;\n"
    "\tfloat2 uvA = (top * myHighendDetail3_Y_Mapping.w + side * myHighendDetail3_X_Mapping.w + "
    "front * myHighendDetail3_Z_Mapping.w) * myDetails3TileFactor.w;\n"
    "\tvsout.oT4 = float4(uvR, uvG);\n"
    "\tvsout.oT5 = float4(uvB, uvA);\n"
    "\tvsout.oD0 = float4(vsin.myColor0.xyz, vsin.myColor0.w * myFogConstants.w);\n"
    "\tfloat3 normal = MapExpand3(vsin.myNormal);\n"
    "\tfloat4 tangent = MapExpand4(vsin.myTangent);\n"
    "\tfloat3 bitangent = cross(normal, tangent.xyz) * tangent.w;\n"
    "\tfloat3 h = normalize(normalize(myCameraPos.xyz - vsin.myPos) + myLightVector.xyz);\n"
    "\tvsout.oT6 = normal;\n"
    "\tvsout.oT7 = float4(dot(h, tangent.xyz), dot(h, bitangent), dot(h, normal), "
    "(myDetailStrengthFadeLength.x - d) * myDetailStrengthFadeLength.y);\n"
    "\treturn vsout;\n"
    "}\n";

  // Tests the vertex against ten explosion slots, two registers each. The first register holds a
  // corner in map coordinates, a scale and a bias; the second an offset and scale for the texture
  // coordinates. The distance q is 0 at a slot's centre and 1 at its corners, so the region inside
  // is a diamond reaching just past the corners. A vertex inside a slot of bias 0 makes c zero and
  // keeps its height; outside all ten, c is at least 1 for biases of 0 or more and the vertex is
  // lowered by myFogConstants2.w. Even slots travel as yx in zw, so the pixel stage must swap them
  // back.
  const char* const locTexturedExplosionsSource =
    "HLSL (vs_2_0, main)\n" MAP_RENDERER_REGISTERS
    "struct VSINPUT\n"
    "{\n"
    "\tfloat3 myPos : POSITION;\n"
    "\tfloat4 myNormal : NORMAL;\n"
    "\tfloat2 myUV : TEXCOORD0;\n"
    "\tfloat4 myTangent : TEXCOORD1;\n"
    "\tfloat4 myColor0 : COLOR0;\n"
    "};\n"
    "struct VSOUT\n"
    "{\n"
    "\tfloat4 oPos : POSITION;\n"
    "\tfloat oFog : FOG;\n"
    "\tfloat4 oD0 : COLOR0;\n"
    "\tfloat4 oT0 : TEXCOORD0;\n"
    "\tfloat4 oT1 : TEXCOORD1;\n"
    "\tfloat4 oT2 : TEXCOORD2;\n"
    "\tfloat4 oT3 : TEXCOORD3;\n"
    "\tfloat4 oT4 : TEXCOORD4;\n"
    "\tfloat4 oT5 : TEXCOORD5;\n"
    "\tfloat2 oT6 : TEXCOORD6;\n"
    "\tfloat4 oT7 : TEXCOORD7;\n"
    "};\n" MAP_RENDERER_FOG MAP_RENDERER_EXPAND
    "VSOUT main(VSINPUT vsin)\n"
    "{\n"
    "\tVSOUT vsout = (VSOUT) 0;\n"
    "\tfloat2 m = vsin.myPos.xz * myUVScalarsC12.xy;\n"
    "\tfloat2 e[10];\n"
    "\tfloat c = 1;\n"
    "\tfor (int i = 0; i < 10; i++)\n"
    "\t{\n"
    "\t\tfloat4 a = myExplosionUVs[2 * i];\n"
    "\t\tfloat4 b = myExplosionUVs[2 * i + 1];\n"
    "\t\tfloat2 slot = (m - a.xy) * a.z;\n"
    "\t\tfloat margin = a.z * 1.5 / 512;\n"
    "\t\tfloat q = abs(0.5 - slot.x) + abs(0.5 - slot.y);\n"
    "\t\tfloat outside = q >= 1 + margin ? 1 : 0;\n"
    "\t\tc = i == 0 ? outside : c * (outside + a.w);\n"
    "\t\te[i] = saturate(slot) * b.zw + b.xy;\n"
    "\t}\n"
    "\tvsout.oT1.zw = e[0].yx;\n"
    "\tvsout.oT2 = float4(e[1], e[2].yx);\n"
    "\tvsout.oT3 = float4(e[3], e[4].yx);\n"
    "\tvsout.oT4 = float4(e[5], e[6].yx);\n"
    "\tvsout.oT5 = float4(e[7], e[8].yx);\n"
    "\tvsout.oT6 = e[9];\n"
    "\tfloat4 pos = float4(vsin.myPos, 1);\n"
    "\tpos.y += (vsin.myColor0.w * 2 - 1) * myLightVector.w;\n"
    "\tpos.y -= saturate(c) * myFogConstants2.w;\n"
    "\tfloat4 camPos = mul(pos, myWorldToCamera);\n"
    "\tcamPos.w = myFogConstants.z;\n"
    "\tvsout.oPos = mul(camPos, myProjection);\n"
    "\tfloat d = length(camPos.xyz);\n"
    "\tvsout.oD0.w = (myExplosionFadeLength.x - d) * myExplosionFadeLength.y;\n"
    "\tvsout.oFog = MapFog(d);\n"
    "\tvsout.oT0 = float4(vsin.myUV, m.y, m.x);\n"
    "\tvsout.oT1.xy = vsin.myPos.xz * myUVScalarsC12.z * myUVScalarsC13.x;\n"
    "\tfloat3 normal = MapExpand3(vsin.myNormal);\n"
    "\tfloat3 h = normalize(normalize(myCameraPos.xyz - vsin.myPos) + myLightVector.xyz);\n"
    "\tvsout.oT7 = float4(0, 0, dot(h, normal), 0);\n"
    "\tvsout.oD0.xyz = saturate(vsin.myColor0.xyz * 2 - 1);\n"
    "\treturn vsout;\n"
    "}\n";

  // Position, texture coordinates 0 and colour 0 of whichever table the mode
  // uses; the other inputs of the table are declared so that the layout
  // matches and left unread.
  const char* const locMegamapSource =
    "HLSL (vs_1_1, main)\n" MAP_RENDERER_REGISTERS
    "struct VSINPUT\n"
    "{\n"
    "\tfloat3 myPos : POSITION;\n"
    "\tfloat2 myUV : TEXCOORD0;\n"
    "\tfloat4 myColor0 : COLOR0;\n"
    "};\n"
    "struct VSOUT\n"
    "{\n"
    "\tfloat4 oPos : POSITION;\n"
    "\tfloat oFog : FOG;\n"
    "\tfloat4 oD0 : COLOR0;\n"
    "\tfloat2 oT0 : TEXCOORD0;\n"
    "\tfloat2 oT1 : TEXCOORD1;\n"
    "\tfloat2 oT2 : TEXCOORD2;\n"
    "};\n" MAP_RENDERER_FOG
    "VSOUT main(VSINPUT vsin)\n"
    "{\n"
    "\tVSOUT vsout = (VSOUT) 0;\n"
    "\tfloat4 camPos = mul(float4(vsin.myPos, 1), myWorldToCamera);\n"
    "\tcamPos.w = myFogConstants.z;\n"
    "\tvsout.oPos = mul(camPos, myProjection);\n"
    "\tfloat d = length(camPos.xyz);\n"
    "\tvsout.oFog = MapFog(d);\n"
    "\tvsout.oT2 = vsin.myUV;\n"
    "\tvsout.oT1 = vsin.myPos.xz * myUVScalarsC12.xy;\n"
    "\tvsout.oT0 = vsout.oT1 * myUVScalarsC13.w;\n"
    "\tvsout.oD0 = float4(vsin.myColor0.xyz, vsin.myColor0.w * myFogConstants.w);\n"
    "\treturn vsout;\n"
    "}\n";

  // Applies the same colour 0 height offset as the terrain programs, so the zone lies on the
  // surface they draw; without it the two would part wherever w is not 0.5. The output colour is
  // constant white and the vertex colour serves only for that offset. oT1 holds map coordinates,
  // and oT0 the same coordinates scaled by myUVScalarsC13.z. In MapFog a t of 0.5 with exponent 2
  // gives 0.25, which is then scaled and shifted by myFogConstants2.
  const char* const locDeployZoneSource =
    "HLSL (vs_1_1, main)\n" MAP_RENDERER_REGISTERS
    "struct VSINPUT\n"
    "{\n"
    "\tfloat3 myPos : POSITION;\n"
    "\tfloat4 myColor0 : COLOR0;\n"
    "};\n"
    "struct VSOUT\n"
    "{\n"
    "\tfloat4 oPos : POSITION;\n"
    "\tfloat oFog : FOG;\n"
    "\tfloat4 oD0 : COLOR0;\n"
    "\tfloat2 oT0 : TEXCOORD0;\n"
    "\tfloat2 oT1 : TEXCOORD1;\n"
    "};\n" MAP_RENDERER_FOG
    "VSOUT main(VSINPUT vsin)\n"
    "{\n"
    "\tVSOUT vsout = (VSOUT) 0;\n"
    "\tfloat4 pos = float4(vsin.myPos, 1);\n"
    "\tpos.y += (vsin.myColor0.w * 2 - 1) * myLightVector.w;\n"
    "\tfloat4 camPos = mul(pos, myWorldToCamera);\n"
    "\tcamPos.w = myFogConstants.z;\n"
    "\tvsout.oPos = mul(camPos, myProjection);\n"
    "\tfloat d = length(camPos.xyz);\n"
    "\tvsout.oFog = MapFog(d);\n"
    "\tvsout.oD0 = float4(1, 1, 1, 1);\n"
    "\tvsout.oT1 = vsin.myPos.xz * myUVScalarsC12.xy;\n"
    "\tvsout.oT0 = vsout.oT1 * myUVScalarsC13.z;\n"
    "\treturn vsout;\n"
    "}\n";

  // Writes the clip position twice so that the pixel stage can write depth.
  const char* const locDepthSource =
    "HLSL (vs_1_1, main)\n"
    "float4 c0 : register(c0);\n"
    "float4x4 myProjection : register(c3);\n"
    "float4x4 myWorldToCamera : register(c7);\n"
    "struct VSINPUT\n"
    "{\n"
    "\tfloat3 myPos : POSITION;\n"
    "\tfloat2 myUV : TEXCOORD0;\n"
    "};\n"
    "struct VSOUT\n"
    "{\n"
    "\tfloat4 oPos : POSITION;\n"
    "\tfloat4 oT0 : TEXCOORD0;\n"
    "};\n"
    "VSOUT main(VSINPUT vsin)\n"
    "{\n"
    "\tVSOUT vsout = (VSOUT) 0;\n"
    "\tfloat4 camPos = mul(float4(vsin.myPos, 1), myWorldToCamera);\n"
    "\tcamPos.w = c0.z;\n"
    "\tfloat4 clip = mul(camPos, myProjection);\n"
    "\tvsout.oPos = clip;\n"
    "\tvsout.oT0 = clip;\n"
    "\treturn vsout;\n"
    "}\n";

#undef MAP_RENDERER_REGISTERS
#undef MAP_RENDERER_FOG
#undef MAP_RENDERER_EXPAND

  // Name and text of one program. Both point to string literals, so records can be copied freely
  // and need no clean-up.
  struct ProgramRecord
  {
    const char* myName;
    const char* mySource;
  };
  // Indexed directly by Program, so the rows must follow that enum. Adding a program without a row
  // here would still compile and leave a null name and source at the end of the table. The editor
  // programs reuse the game programs' text under names of their own: shader inputs are matched by
  // semantic, so only the layout has to differ. A change to a shared source therefore reaches both
  // the game and the editor variant.
  const ProgramRecord locPrograms[MapRendererPrograms::NUM_PROGRAMS] = {
    {"MapRendererHLSL", locLowendSource},
    {"MapLowendEditorsHLSL", locLowendSource},
    {"MapHighendHLSL", locHighendSource},
    {"MapHighendEditorsHLSL", locHighendSource},
    {"BamLodDepthTextureHLSL", locDepthSource},
    {"MapTexturedExplosionsHLSL", locTexturedExplosionsSource},
    {"MapRendererMegamap", locMegamapSource},
    {"MapDeployZoneHLSL", locDeployZoneSource},
  };
}

// The name belongs to the program, not to its text: PROGRAM_LOWEND and PROGRAM_LOWEND_EDITORS
// return different names for the same source, so a name can tell them apart where the source
// pointer cannot.
const char* MapRendererPrograms::GetName(Program aProgram)
{
  KC_ASSERT(aProgram >= 0 && aProgram < NUM_PROGRAMS);
  return locPrograms[aProgram].myName;
}

const char* MapRendererPrograms::GetSource(Program aProgram)
{
  // The value is used as a raw array index on the next line. NUM_PROGRAMS is the size of the table
  // and no program, so it is refused too.
  KC_ASSERT(aProgram >= 0 && aProgram < NUM_PROGRAMS);
  // The text starts with a line naming the shader profile and entry point, such as vs_1_1 and
  // main, ahead of the HLSL itself. Whoever compiles it has to take that line into account.
  return locPrograms[aProgram].mySource;
}

// Returns the first entry of a table that ends with an entry for stream 255. A reader can walk to
// that entry or take the size from GetLayoutBytes.
const KR_VertexElementEntry* MapRendererPrograms::GetLayout(Layout aLayout)
{
  KC_ASSERT(aLayout >= 0 && aLayout < NUM_LAYOUTS);
  return locLayouts[aLayout].myEntries;
}

// The size in bytes, not in elements, with the closing entry counted in. The low-end layout has
// six elements and the end entry, so it gives seven times the size of an entry; the depth layout
// gives three times.
int MapRendererPrograms::GetLayoutBytes(Layout aLayout)
{
  KC_ASSERT(aLayout >= 0 && aLayout < NUM_LAYOUTS);
  return locLayouts[aLayout].myNumEntries * int(sizeof(KR_VertexElementEntry));
}

// Chooses the layout whose elements and streams fit the vertex buffers a program is drawn with.
// The mode matters for the megamap program alone; the others have one fixed layout whatever aMode
// holds.
MapRendererPrograms::Layout MapRendererPrograms::GetProgramLayout(Program aProgram, int aMode)
{
  switch (aProgram)
  {
  case PROGRAM_LOWEND:
  // The deploy zone program reads only position and colour 0, but it is paired with the low-end
  // game layout in full. It therefore needs 40-byte vertices in stream 0 and colour 0 in stream 1,
  // whatever the mode.
  case PROGRAM_DEPLOY_ZONE:
    return LAYOUT_LOWEND;
  case PROGRAM_LOWEND_EDITORS:
    return LAYOUT_LOWEND_EDITOR;
  case PROGRAM_HIGHEND:
  // Both programs declare the packed tangent as texture coordinate 1, which the low-end layouts
  // fill with float weights instead. The explosion program never uses the tangent, yet its
  // vertices must still have the 28-byte form.
  case PROGRAM_TEXTURED_EXPLOSIONS:
    return LAYOUT_HIGHEND;
  case PROGRAM_HIGHEND_EDITORS:
    return LAYOUT_HIGHEND_EDITOR;
  // The one layout without any colour. Programs that read colour 0, which is the rest of them,
  // cannot be used with it.
  case PROGRAM_BAMLOD_DEPTH:
    return LAYOUT_DEPTH;
  case PROGRAM_MEGAMAP:
    // The megamap program reads position, texture coordinate 0 and colour 0, which the four
    // terrain layouts have in common, so it can be drawn from whichever buffers the mode keeps.
    // Mode 0 takes the low-end editor layout, 1 the low-end, 2 the high-end, and any other value
    // the high-end editor one. The numbers have to agree with the modes the caller passes.
    return aMode == 0 ? LAYOUT_LOWEND_EDITOR : aMode == 1 ? LAYOUT_LOWEND : aMode == 2 ? LAYOUT_HIGHEND : LAYOUT_HIGHEND_EDITOR;
  default:
    // Reached for NUM_PROGRAMS or a value outside the enum. Should execution go on after the
    // assertion, the caller still gets a valid layout index. A new program needs a case above, or
    // it ends here.
    KC_ASSERT(0);
    return LAYOUT_LOWEND;
  }
}
