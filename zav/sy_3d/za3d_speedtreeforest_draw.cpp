// The manager as the trees' drawing host: the vertex programs of branches,
// fronds and leaf cards, the draw of one tree part through the renderer, the
// offline images of a tree type drawn into a render target, and a tree set's
// billboard images made in memory.
#include "za3d_speedtreeforest.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kf_file.h"
#include "kr_customshader.h"
#include "kr_indexbuffer.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_renderlock.h"
#include "kr_rendertypes.h"
#include "kr_surface.h"
#include "kr_texture.h"
#include "kr_vertexbuffer.h"
#include "kr_vertexdeclarations.h"
#include "kr_view.h"
#include "sy3d_worldpasses.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
  // Vertex program registers.
  enum
  {
    REG_WORLD_TO_CAMERA = 0,
    REG_PROJECTION = 4,
    REG_TREE = 8,
    REG_BENT = 12,
    REG_LIGHT = 16,
    REG_SUN = 17,
    REG_AMBIENT = 18,
    REG_PART = 19,        // the draw's own constants, six vectors
    REG_LEAF_TABLE = 25,  // the rocked leaf table: entry k at REG_LEAF_TABLE + k
    LEAF_TABLE_SIZE = 48
  };

  const uint32_t locEnd = 255;
  // The 52-byte branch and frond vertex: position, the two wind weights
  // (standing, bent), blend indices, normal, colour, texture coordinates and
  // the ground shade.
  const KR_VertexElementEntry locStripElements[] = {
    {0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0}, {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 1},
    {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_TEXCOORD, 3},  {0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_NORMAL, 0},
    {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},     {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 0},
    {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 1},     {locEnd, 0, 0, 0}};
  // The 56-byte leaf vertex: centre, wind weights, blend indices, colour,
  // texture coordinates, (corner index, size, centre index, 0) and the LOD
  // mask colour.
  const KR_VertexElementEntry locLeafElements[] = {
    {0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0},    {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 1},
    {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_TEXCOORD, 3},     {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},
    {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 0},       {0, KR_DXGI_R32G32B32A32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 4},
    {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 1},        {locEnd, 0, 0, 0}};

  // The 28-byte billboard vertex: world position, colour (the top byte the
  // billboard's alpha), texture coordinates and a spare word.
  const KR_VertexElementEntry locBillboardElements[] = {
    {0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0}, {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},
    {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 0},    {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 1},
    {locEnd, 0, 0, 0}};

#define ZA3D_TREE_REGISTERS                                                                                            \
  "float4x4 myWorldToCamera : register(c0);\n"                                                                        \
  "float4x4 myProjection : register(c4);\n"                                                                           \
  "float4x4 myTree : register(c8);\n"                                                                                 \
  "float4x4 myBent : register(c12);\n"                                                                                \
  "float4 myLight : register(c16);\n"                                                                                 \
  "float4 mySun : register(c17);\n"                                                                                   \
  "float4 myAmbient : register(c18);\n"                                                                               \
  "float4 myPart[6] : register(c19);\n"

  // The output of both programs and the start of their main: the point
  // between the standing and the bent tree by its wind weights, in view space.
#define ZA3D_TREE_MAIN_START                                                                                           \
  "struct VSOUT\n{\n\tfloat4 oPos : POSITION;\n\tfloat4 oD0 : COLOR0;\n\tfloat2 oT0 : TEXCOORD0;\n"                 \
  "\tfloat4 oT1 : TEXCOORD1;\n};\n"                                                                                   \
  "VSOUT main(VSINPUT vsin)\n{\n\tVSOUT vsout = (VSOUT) 0;\n\tfloat4 p = float4(vsin.myPos, 1);\n"                   \
  "\tfloat4 w = mul(p, myTree) * vsin.myWind.x + mul(p, myBent) * vsin.myWind.y;\n\tw.w = 1;\n"                      \
  "\tfloat4 v = mul(w, myWorldToCamera);\n"

  // Branches and fronds: the wind weights blend the standing and the bent
  // tree; lit by the sun, shaded inside the crown, by the tree's bottom and
  // top shadow along its height, and towards the ground colour at the foot.
  // TEXCOORD1 carries the view-space normal for the normal-map images.
  const char* const locStripSource =
    "HLSL (vs_2_0, main)\n" ZA3D_TREE_REGISTERS
    "struct VSINPUT\n"
    "{\n"
    "\tfloat3 myPos : POSITION;\n"
    "\tfloat2 myWind : TEXCOORD1;\n"
    "\tfloat4 myBlend : TEXCOORD3;\n"
    "\tfloat3 myNormal : NORMAL;\n"
    "\tfloat4 myColor : COLOR0;\n"
    "\tfloat2 myUV : TEXCOORD0;\n"
    "\tfloat4 myGround : COLOR1;\n"
    "};\n"
    ZA3D_TREE_MAIN_START
    "\tvsout.oPos = mul(v, myProjection);\n"
    "\tfloat3 n = normalize(mul(float4(vsin.myNormal, 0), myTree).xyz);\n"
    "\tfloat d = saturate(dot(n, -myLight.xyz));\n"
    "\tfloat shade = lerp(myPart[2].w, myPart[1].w, vsin.myColor.a);\n"
    "\tfloat3 lit = (myAmbient.rgb + mySun.rgb * d) * vsin.myColor.rgb * shade;\n"
    "\tlit = lerp(myPart[0].rgb * lit, lit, vsin.myGround.r);\n"
    "\tvsout.oD0 = float4(saturate(lit), 1);\n"
    "\tvsout.oT0 = vsin.myUV;\n"
    "\tfloat3 vn = normalize(mul(float4(n, 0), myWorldToCamera).xyz);\n"
    "\tvsout.oT1 = float4(vn * 0.5 + 0.5, 1 + vsin.myBlend.x * 0);\n"
    "\treturn vsout;\n"
    "}\n";

  // Leaf cards: the leaf's centre moves with the tree; the card's corner
  // comes from the rocked leaf table (camera-facing, x right, y up) scaled by
  // the level's size; the LOD mask colour picks the level's fade weight.
  const char* const locLeafSource =
    "HLSL (vs_2_0, main)\n" ZA3D_TREE_REGISTERS
    "float4 myLeafTable[48] : register(c25);\n"
    "struct VSINPUT\n"
    "{\n"
    "\tfloat3 myPos : POSITION;\n"
    "\tfloat2 myWind : TEXCOORD1;\n"
    "\tfloat4 myBlend : TEXCOORD3;\n"
    "\tfloat4 myColor : COLOR0;\n"
    "\tfloat2 myUV : TEXCOORD0;\n"
    "\tfloat4 myCard : TEXCOORD4;\n"
    "\tfloat4 myLodMask : COLOR1;\n"
    "};\n"
    ZA3D_TREE_MAIN_START
    "\tfloat4 corner = myLeafTable[(int)(vsin.myCard.x + 0.5)];\n"
    "\tv.xy += corner.xy * vsin.myCard.y;\n"
    "\tvsout.oPos = mul(v, myProjection);\n"
    "\tfloat4 centre = myLeafTable[(int)(vsin.myCard.z + 0.5)];\n"
    "\tfloat3 out3 = normalize(v.xyz - centre.xyz + float3(0, 0, -0.001));\n"
    "\tfloat fade = dot(vsin.myLodMask.rgb, myPart[0].xyz);\n"
    "\tfloat shade = lerp(myPart[3].w, myPart[2].w, vsin.myColor.a);\n"
    "\tfloat3 lit = (myAmbient.rgb + mySun.rgb * 0.6) * myPart[1].rgb * myPart[4].rgb * shade;\n"
    "\tvsout.oD0 = float4(saturate(lit + myPart[5].rgb * myPart[5].a * 0.25), fade + vsin.myCard.w);\n"
    "\tvsout.oT0 = vsin.myUV;\n"
    "\tvsout.oT1 = float4(out3 * 0.5 + 0.5, 1 + vsin.myBlend.x * 0);\n"
    "\treturn vsout;\n"
    "}\n";

  // Billboards: placed on the CPU in world space, faded by the alpha of
  // their colour; COLOR0 carries the ambient share (slot 1 in myPart[0]),
  // TEXCOORD2 the sun's colour (slot 3 in myPart[2]) and TEXCOORD3 the way
  // to the sun in view space (slot 4 in myPart[3], negated), for the pixel
  // program to light the billboard's normal map with. Slot 6 (myPart[5]:
  // column width, first column, its weight) picks the columns of the
  // eight-view strip the camera's yaw falls between: TEXCOORD0 samples the
  // first, TEXCOORD1.xy the next (the strip wraps after its last view),
  // TEXCOORD1.z weighs the first.
  const char* const locBillboardSource =
    "HLSL (vs_2_0, main)\n" ZA3D_TREE_REGISTERS
    "struct VSINPUT\n"
    "{\n"
    "\tfloat3 myPos : POSITION;\n"
    "\tfloat4 myColor : COLOR0;\n"
    "\tfloat2 myUV : TEXCOORD0;\n"
    "\tfloat4 myExtra : COLOR1;\n"
    "};\n"
    "struct VSOUT\n{\n\tfloat4 oPos : POSITION;\n\tfloat4 oD0 : COLOR0;\n\tfloat2 oT0 : TEXCOORD0;\n"
    "\tfloat4 oT1 : TEXCOORD1;\n\tfloat4 oT2 : TEXCOORD2;\n\tfloat4 oT3 : TEXCOORD3;\n};\n"
    "VSOUT main(VSINPUT vsin)\n"
    "{\n"
    "\tVSOUT vsout = (VSOUT) 0;\n"
    "\tfloat4 v = mul(float4(vsin.myPos, 1), myWorldToCamera);\n"
    "\tvsout.oPos = mul(v, myProjection);\n"
    "\tvsout.oD0 = float4(saturate(myPart[0].rgb * vsin.myColor.rgb), vsin.myColor.a);\n"
    "\tvsout.oT2 = float4(saturate(myPart[2].rgb * vsin.myColor.rgb), 0);\n"
    "\tvsout.oT3 = float4(-myPart[3].xyz, 0);\n"
    "\tfloat4 strip = myPart[5];\n"
    "\tfloat u = vsin.myUV.x * strip.x;\n"
    "\tvsout.oT0 = float2(strip.y + u, vsin.myUV.y);\n"
    "\tvsout.oT1 = float4(frac(strip.y + strip.x) + u, vsin.myUV.y, strip.z, vsin.myExtra.x);\n"
    "\treturn vsout;\n"
    "}\n";

#undef ZA3D_TREE_REGISTERS
#undef ZA3D_TREE_MAIN_START

  void locPutMatrix(float* someRegisters, const KC_Matrix44& aMatrix)
  {
    // The programs multiply row vectors by column-major registers.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        someRegisters[c * 4 + r] = aMatrix(r, c);
  }

  // A row-vector camera matrix from a position, a direction and an up.
  KC_Matrix44 locLookAlong(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection, const KC_Vector3f& anUp)
  {
    KC_Vector3f f = aDirection;
    f.NormalizeSafe();
    KC_Vector3f r = anUp.Cross(f);
    r.NormalizeSafe();
    const KC_Vector3f u = f.Cross(r);
    return KC_Matrix44(r.x, u.x, f.x, 0.0f, r.y, u.y, f.y, 0.0f, r.z, u.z, f.z, 0.0f, -aPosition.Dot(r),
                       -aPosition.Dot(u), -aPosition.Dot(f), 1.0f);
  }

  // Depth 0..1 between the planes, x and y -1..1 over the window.
  KC_Matrix44 locImageProjection(const ZA3D_SpeedTreeImageView& aView)
  {
    const float n = aView.myNearPlane, f = aView.myFarPlane;
    if (aView.myOrthographicFlag)
    {
      const float w = aView.myOrthoWidth > 0.0f ? aView.myOrthoWidth : 1.0f;
      const float h = aView.myOrthoHeight > 0.0f ? aView.myOrthoHeight : 1.0f;
      return KC_Matrix44(2.0f / w, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f / h, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f / (f - n), 0.0f,
                         0.0f, 0.0f, -n / (f - n), 1.0f);
    }
    const float s = 1.0f / std::tan(aView.myFieldOfView * 0.5f);
    const float a = aView.myHeight > 0 ? float(aView.myWidth) / float(aView.myHeight) : 1.0f;
    return KC_Matrix44(s / a, 0.0f, 0.0f, 0.0f, 0.0f, s, 0.0f, 0.0f, 0.0f, 0.0f, f / (f - n), 1.0f, 0.0f, 0.0f,
                       -n * f / (f - n), 0.0f);
  }

  const char* locImagePassName(int aKind, int aPart)
  {
    switch (aKind)
    {
    case ZA3D_SpeedTreeImageView::KIND_SHADOW:
      return "LoadTimeRenderShadowPass";
    case ZA3D_SpeedTreeImageView::KIND_SIDE_NORMALS:
    case ZA3D_SpeedTreeImageView::KIND_TOP_NORMALS:
      return "RenderBillboardNormalmapPass";
    default:
      return aPart == ZA3D_SpeedTreeDrawCall::PART_BRANCHES ? "RenderBillboardBranchPass" : "RenderBillboardPass";
    }
  }
}

// ---- Programs ------------------------------------------------------------------------------------------

KR_CustomShader* ZA3D_SpeedTree::GetTreeShader(int aKind)
{
  if (aKind < 0 || aKind > 2)
    return nullptr;
  if (myTreeShaders[aKind] || myTreeShaderFailed[aKind])
    return myTreeShaders[aKind];
  static const char* const locNames[3] = {"SpeedTreeBranchFrondHLSL", "SpeedTreeLeafHLSL", "SpeedTreeBillboardHLSL"};
  static const char* const locSources[3] = {locStripSource, locLeafSource, locBillboardSource};
  static const KR_VertexElementEntry* const locElements[3] = {locStripElements, locLeafElements,
                                                              locBillboardElements};
  KR_CustomShader* locShader = KR_CustomShader::Create();
  if (!locShader || !locShader->Init(locNames[aKind], locSources[aKind], locElements[aKind], 0, false))
  {
    KC_ERROR("TECHTEAM: The tree program %s could not be made; those tree parts are not drawn", locNames[aKind]);
    delete locShader;
    myTreeShaderFailed[aKind] = true;
    return nullptr;
  }
  myTreeShaders[aKind] = locShader;
  return locShader;
}

void ZA3D_SpeedTree::ReleaseTreeShaders()
{
  for (int i = 0; i < 3; ++i)
  {
    delete myTreeShaders[i];
    myTreeShaders[i] = nullptr;
    myTreeShaderFailed[i] = false;
  }
  delete myBillboardVertices;
  delete myBillboardIndices;
  myBillboardVertices = nullptr;
  myBillboardIndices = nullptr;
}

// ---- One tree part ----------------------------------------------------------------------------------------

KC_Matrix44 ZA3D_SpeedTree::GetViewMatrix()
{
  if (myImageView)
    return myImageViewMatrix;
  const KR_View* locView = KR_View::ourCurrentView;
  return locView ? locView->myViewMatrix : KC_Matrix44::Identity();
}

void ZA3D_SpeedTree::UploadLeafConstants(const KC_Vector4f* someConstants, int aFirst, int aCount)
{
  if (!someConstants || aFirst < 0 || aCount <= 0 || aFirst + aCount > LEAF_TABLE_SIZE)
    return;
  for (int i = 0; i < aCount; ++i)
    myLeafTable[aFirst + i] = someConstants[i];
}

// The registers of one part's draw: the camera, the tree's two placements,
// the light of the part's set-up, the ambient slot and the draw's own
// constants, and for leaves the rocked leaf table; the count of registers.
int ZA3D_SpeedTree::FillTreePartRegisters(const ZA3D_SpeedTreeDrawCall& aCall, bool aLeavesFlag,
                                          float (*someRegisters)[4])
{
  const KC_Matrix44 locWorldToCamera = GetViewMatrix();
  const KC_Matrix44 locProjection =
    myImageView ? myImageProjection : KR_View::ourCurrentView->myCamera.myRenderProjection;
  locPutMatrix(someRegisters[REG_WORLD_TO_CAMERA], locWorldToCamera);
  locPutMatrix(someRegisters[REG_PROJECTION], locProjection);
  locPutMatrix(someRegisters[REG_TREE], aCall.myAnimatedTransform);
  locPutMatrix(someRegisters[REG_BENT], aCall.myBentTransform);
  // The light the part's set-up chose (the sun, or the sun from straight
  // above for fronds) and the ambient slot; image renders light the tree
  // evenly from above.
  const LightRecord& locLight = myDrawLights[0];
  const KC_Vector3f locSun = myImageView ? KC_Vector3f(0.0f, -1.0f, 0.0f) : locLight.myDirection;
  const KC_Vector3f locSunColour = myImageView ? KC_Vector3f(0.5f, 0.5f, 0.5f) : locLight.myColour;
  const KC_Vector4f locAmbient = myImageView ? KC_Vector4f(0.5f, 0.5f, 0.5f, 1.0f) : myConstantSlots[1];
  const float locVectors[3][4] = {{locSun.x, locSun.y, locSun.z, 0.0f},
                                  {locSunColour.x, locSunColour.y, locSunColour.z, 1.0f},
                                  {locAmbient.x, locAmbient.y, locAmbient.z, locAmbient.w}};
  memcpy(someRegisters[REG_LIGHT], locVectors, sizeof(locVectors));
  for (int i = 0; i < aCall.myNumConstants && i < 6; ++i)
  {
    const KC_Vector4f& c = aCall.myConstants[i];
    const float v[4] = {c.x, c.y, c.z, c.w};
    memcpy(someRegisters[REG_PART + i], v, sizeof(v));
  }
  int locCount = REG_PART + 6;
  if (aLeavesFlag)
  {
    for (int i = 0; i < LEAF_TABLE_SIZE; ++i)
    {
      const float v[4] = {myLeafTable[i].x, myLeafTable[i].y, myLeafTable[i].z, myLeafTable[i].w};
      memcpy(someRegisters[REG_LEAF_TABLE + i], v, sizeof(v));
    }
    locCount = REG_LEAF_TABLE + LEAF_TABLE_SIZE;
  }
  return locCount;
}

void ZA3D_SpeedTree::DrawTreePart(const ZA3D_SpeedTreeDrawCall& aCall)
{
  KR_Render* locRender = KR_Render::GetInstance();
  const KR_View* locView = KR_View::ourCurrentView;
  if (!locRender || (!locView && !myImageView) || !aCall.myVertexBuffer || !aCall.myIndexBuffer ||
      aCall.myPrimitiveCount <= 0)
    return;
  const bool locLeaves = aCall.myPart == ZA3D_SpeedTreeDrawCall::PART_LEAVES;
  KR_CustomShader* locShader = GetTreeShader(locLeaves ? 1 : 0);
  if (!locShader)
    return;
  float locRegisters[REG_LEAF_TABLE + LEAF_TABLE_SIZE][4] = {};
  const int locCount = FillTreePartRegisters(aCall, locLeaves, locRegisters);
  // Leaves draw with the forest's composite surface, image branches with
  // the type's editor branch surface when it has one.
  KR_SurfaceInstance* locSurface = aCall.mySurface;
  const ZA3D_SpeedTreeTemplateData* d = aCall.myObject ? aCall.myObject->GetTemplateData() : nullptr;
  const ZA3D_ISpeedTreeForest* locForest = d ? d->myParentForest : nullptr;
  if (locLeaves && !locSurface && locForest)
    locSurface = myImageView && locForest->GetEditorCompositeSurface() ? locForest->GetEditorCompositeSurface()
                                                                       : locForest->GetCompositeSurface();
  if (myImageView && aCall.myPart == ZA3D_SpeedTreeDrawCall::PART_BRANCHES && d && d->myEditorBranchSurface)
    locSurface = d->myEditorBranchSurface;
  int locPass = -1;
  if (locSurface && locSurface->mySurface)
  {
    if (myImageView)
      locPass = locSurface->mySurface->GetPassIndex(locImagePassName(myImageView->myKind, aCall.myPart));
    else if (locLeaves)
      locPass = locSurface->mySurface->GetPassIndex("LeafPass");
  }
  KR_RenderStates locStates;
  if (aCall.myPart == ZA3D_SpeedTreeDrawCall::PART_FRONDS || locLeaves)
    locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locRender->ApplyRenderStates(locStates, KR_RenderStates::GROUP_CULL);
  locShader->Activate();
  locShader->SetConstants(0, locCount, &locRegisters[0][0]);
  // The instance first: a pass index picks a pass of the current instance.
  locRender->SetSurface(locSurface, 0xFFFFFFFFu, float(aCall.myAlphaRef), -1);
  if (locPass >= 0)
    locRender->SetSurface(locSurface, 0xFFFFFFFFu, float(aCall.myAlphaRef), locPass);
  locRender->SetAlphaReference(aCall.myAlphaRef);
  // Colour images keep the tree's coverage in their alpha.
  KR_RenderStates locWrites;
  locWrites.myColorWriteMask = myImageView && myImageView->myAlphaFlag ? 15 : 7;
  locRender->ApplyRenderStates(locWrites, KR_RenderStates::GROUP_COLORWRITE);
  const KR_VertexBufferList locStreams = {{aCall.myVertexBuffer}, 1};
  const int locType = aCall.myDrawType == ZA3D_SpeedTreeDrawCall::DRAW_TRIANGLE_LIST ? KR_DRAWTYPES_TRIANGLELIST
                                                                                      : KR_DRAWTYPES_TRIANGLESTRIP;
  locRender->DrawIndexedVertexBufferRange(locStreams, aCall.myIndexBuffer, locType, 0, aCall.myVertexCount + aCall.myFirstVertex,
                                          aCall.myFirstIndex, aCall.myPrimitiveCount, aCall.myVertexCount);
  locShader->Deactivate();
  // The tree surfaces go with their types: the renderer keeps none of them
  // as its current instance.
  locRender->SetSurface(nullptr, 0xFFFFFFFFu, -1.0f, -1);
  locRender->SetAlphaReference(0);
  locRender->ApplyRenderStates(KR_RenderStates(), KR_RenderStates::GROUP_CULL | KR_RenderStates::GROUP_COLORWRITE);
}

// ---- Billboards -----------------------------------------------------------------------------------

void ZA3D_SpeedTree::DrawBillboards(const ZA3D_SpeedTreeBillboardVertex* someVertices, int aCount,
                                    KR_SurfaceInstance* aSurface, bool aTypeImagesFlag)
{
  KR_Render* locRender = KR_Render::GetInstance();
  const KR_View* locView = KR_View::ourCurrentView;
  const int locMax = 4096;
  if (!locRender || !locView || !someVertices || aCount < 4 || aCount > locMax)
    return;
  KR_CustomShader* locShader = GetTreeShader(2);
  if (!locShader)
    return;
  if (!myBillboardVertices || !myBillboardIndices)
  {
    // One buffer of 4096 vertices and its fixed indices, 0 1 2 0 2 3 per card.
    delete myBillboardVertices;
    delete myBillboardIndices;
    myBillboardVertices = locRender->CreateVertexBuffer(locMax, ZA3D_TREE_BILLBOARD_VERTEX_SIZE, 0, 0, 0);
    myBillboardIndices = locRender->CreateIndexBuffer(locMax / 4 * 6, 0, 0, 0);
    void* locTarget = nullptr;
    if (!myBillboardVertices || !myBillboardIndices ||
        !locRender->LockIndexBuffer(myBillboardIndices, &locTarget, 0, locMax / 4 * 6) || !locTarget)
    {
      KC_ERROR("TECHTEAM: No buffers for the tree billboards; they are not drawn");
      delete myBillboardVertices;
      delete myBillboardIndices;
      myBillboardVertices = nullptr;
      myBillboardIndices = nullptr;
      myTreeShaderFailed[2] = true;
      return;
    }
    uint16_t* locIndices = static_cast<uint16_t*>(locTarget);
    for (int b = 0; b < locMax / 4; ++b)
    {
      const uint16_t v = uint16_t(4 * b);
      const uint16_t locCard[6] = {v, uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3)};
      memcpy(locIndices + 6 * b, locCard, sizeof(locCard));
    }
    locRender->UnlockIndexBuffer(myBillboardIndices);
  }
  void* locTarget = nullptr;
  if (!locRender->LockVertexBuffer(myBillboardVertices, &locTarget, 0, aCount, 0) || !locTarget)
    return;
  memcpy(locTarget, someVertices, size_t(aCount) * ZA3D_TREE_BILLBOARD_VERTEX_SIZE);
  locRender->UnlockVertexBuffer(myBillboardVertices);
  float locRegisters[REG_PART + 6][4] = {};
  locPutMatrix(locRegisters[REG_WORLD_TO_CAMERA], locView->myViewMatrix);
  locPutMatrix(locRegisters[REG_PROJECTION], locView->myCamera.myRenderProjection);
  const float locVectors[3][4] = {{mySunDirection.x, mySunDirection.y, mySunDirection.z, 0.0f},
                                  {mySunColour.x, mySunColour.y, mySunColour.z, 1.0f},
                                  {myAmbientColour.x, myAmbientColour.y, myAmbientColour.z, 1.0f}};
  memcpy(locRegisters[REG_LIGHT], locVectors, sizeof(locVectors));
  // The billboards' slots 1 to 6 follow as the draw's own constants.
  KC_Vector4f locSlots[6];
  GetBillboardConstants(locView->myViewMatrix, aTypeImagesFlag, locSlots);
  for (int i = 0; i < 6; ++i)
  {
    const float v[4] = {locSlots[i].x, locSlots[i].y, locSlots[i].z, locSlots[i].w};
    memcpy(locRegisters[REG_PART + i], v, sizeof(v));
  }
  const int locPass = aSurface && aSurface->mySurface ? aSurface->mySurface->GetPassIndex("BillboardPass") : -1;
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locRender->ApplyRenderStates(locStates, KR_RenderStates::GROUP_CULL);
  locShader->Activate();
  locShader->SetConstants(0, REG_PART + 6, &locRegisters[0][0]);
  locRender->SetSurface(aSurface, 0xFFFFFFFFu, -1.0f, -1);
  if (locPass >= 0)
    locRender->SetSurface(aSurface, 0xFFFFFFFFu, -1.0f, locPass);
  const KR_VertexBufferList locStreams = {{myBillboardVertices}, 1};
  locRender->DrawIndexedVertexBufferRange(locStreams, myBillboardIndices, KR_DRAWTYPES_TRIANGLELIST, 0, aCount, 0,
                                          aCount / 2, aCount);
  locShader->Deactivate();
  locRender->SetSurface(nullptr, 0xFFFFFFFFu, -1.0f, -1);
  locRender->ApplyRenderStates(KR_RenderStates(), KR_RenderStates::GROUP_CULL);
}

// ---- Images of a tree type ----------------------------------------------------------------------------

int ZA3D_SpeedTree::RenderTreeImage(ZA3D_SpeedTreeObject& aMaster, const ZA3D_SpeedTreeImageView& aView,
                                    const char* aFile)
{
  KR_Render* locRender = KR_Render::GetInstance();
  ZA3D_SpeedTreeTemplateData* d = aMaster.GetTemplateData();
  if (!locRender || !d || !aFile || !aFile[0] || aView.myWidth <= 0 || aView.myHeight <= 0)
    return ZA3D_TREEIMAGE_NO_RENDERER;
  KR_RenderLock locLock;
  char locName[64];
  snprintf(locName, sizeof(locName), "zav_speedtree_image_rt_%dx%d", aView.myWidth, aView.myHeight);
  KR_TexturePixelData locPixels = {aView.myWidth, aView.myHeight, 32, nullptr, 8964};
  KR_Texture* locTarget =
      KR_Texture::GetTexture(locName, KR_Texture::KIND_32BIT, 1 | KR_TEXTUREFLAG_NOPIXELS, &locPixels);
  if (!locTarget)
  {
    KC_ERROR("TECHTEAM: No %d x %d render target for the images of tree \"%s\"", aView.myWidth, aView.myHeight,
             (const char*)d->myFilename);
    return ZA3D_TREEIMAGE_CAPTURE_FAILED;
  }
  if (!locRender->BeginDraw(true))
  {
    locTarget->Release();
    KC_ERROR("TECHTEAM: The renderer could not begin the image of tree \"%s\"", (const char*)d->myFilename);
    return ZA3D_TREEIMAGE_CAPTURE_FAILED;
  }
  locRender->SetRenderTarget(locTarget, true, 0);
  locRender->SetViewport(0, 0, aView.myWidth, aView.myHeight, 0.0f, 1.0f);
  const KR_Rect locRect = {0, 0, aView.myWidth, aView.myHeight};
  locRender->Clear(&locRect, 7, aView.myClearColour, 1.0f, 0);
  myImageView = &aView;
  // A parallel view shows the same picture from any point on its axis: the
  // eye backs away by half the depth range, so that the tree around the
  // given point lies between the planes rather than half behind the eye.
  KC_Vector3f locEye = aView.myPosition;
  if (aView.myOrthographicFlag)
  {
    KC_Vector3f locBack = aView.myDirection;
    locBack.NormalizeSafe();
    locEye -= locBack * ((aView.myFarPlane + aView.myNearPlane) * 0.5f);
  }
  myImageViewMatrix = locLookAlong(locEye, aView.myDirection, aView.myUp);
  myImageProjection = locImageProjection(aView);
  // The composite surface holds the image passes; a forest without the
  // editor's surface draws with its own.
  ZA3D_SpeedTreeForest* locForest = FindForest(&aMaster);
  KR_SurfaceInstance* locSurface =
      locForest ? (locForest->myEditorCompositeSurfaceInstance ? locForest->myEditorCompositeSurfaceInstance
                                                               : locForest->mySurface)
                : nullptr;
  d->myLeavesRockedFlag = false;
  d->RenderFronds(&aMaster, locSurface);
  d->RenderLeaves(&aMaster);
  d->RenderBranches(&aMaster);
  myImageView = nullptr;
  locRender->EndDraw();
  locRender->SetRenderTarget(SY3D_WorldPasses::ourSceneTarget, true, 0);
  bool locOk = locRender->SaveTexture(locTarget, aFile, aView.myAlphaFlag ? 1 : 0, 0);
  locTarget->Release();
  if (!locOk || !KF_File::FileExists(aFile))
  {
    KC_ERROR("TECHTEAM: The image of tree \"%s\" was not saved to %s", (const char*)d->myFilename, aFile);
    return ZA3D_TREEIMAGE_CAPTURE_FAILED;
  }
  return ZA3D_TREEIMAGE_OK;
}

// ---- Billboard images in memory ------------------------------------------------------------------------

ZA3D_SpeedTreeBillboardImages::~ZA3D_SpeedTreeBillboardImages()
{
  for (KC_Image* locImage : myImages)
    delete locImage;
  for (KC_Image* locImage : myMultiImages)
    delete locImage;
}

namespace
{
  KC_String locBaseName(const char* aPath)
  {
    const char* locSlash = strrchr(aPath, '/');
    const char* locBack = strrchr(aPath, '\\');
    const char* locBase = locSlash > locBack ? locSlash + 1 : (locBack ? locBack + 1 : aPath);
    const char* locDot = strrchr(locBase, '.');
    return KC_String(locBase, int(locDot ? locDot - locBase : strlen(locBase)));
  }

  // One billboard view rendered through a temporary file and read back.
  KC_Image* locRenderView(ZA3D_SpeedTreeTemplateData& aData, int aKind, int aDirection)
  {
    KC_String locFile;
    if (!KF_File::GetTempFileName(locFile, ".tga"))
    {
      KC_ERROR("No temporary file for billboard %d of tree \"%s\"", aKind, (const char*)aData.myFilename);
      return nullptr;
    }
    KC_Image* locImage = aData.Editors_RenderBillboard_Internal(aKind, locFile, aDirection) ? KC_Image::Load(locFile)
                                                                                           : nullptr;
    KF_File::Delete(locFile);
    return locImage;
  }
}

bool ZA3D_SpeedTree::Editors_RenderTypeBillboardImages(ZA3D_SpeedTreeObject& aMaster,
                                                       ZA3D_SpeedTreeBillboardImages& anOut)
{
  ZA3D_SpeedTreeTemplateData* d = aMaster.GetTemplateData();
  if (!d)
    return false;
  for (KC_Image*& locImage : anOut.myImages)
  {
    delete locImage;
    locImage = nullptr;
  }
  for (KC_Image*& locImage : anOut.myMultiImages)
  {
    delete locImage;
    locImage = nullptr;
  }
  anOut.myMaster = &aMaster;
  anOut.myBaseName = locBaseName(d->myFilename);
  ZA3D_SpeedTreeShared& s = ZA3D_SpeedTreeShared::Get();
  const int locSavedMode = ourEditorRenderMode;
  const int locSavedWidth = s.myEditorTargetWidth, locSavedHeight = s.myEditorTargetHeight;
  const KC_Vector3f locPosition = aMaster.myPosition;
  const float locHeading = aMaster.myHeading, locZero = 0.0f;
  aMaster.SetPosition(0.0f, 0.0f, 0.0f, &locZero);
  const int locSize = GetBillboardTextureSize(aMaster.GetHeight(false), aMaster.GetWidth(false));
  ourEditorRenderMode = 3;
  FillShared();
  s.myEditorTargetWidth = s.myEditorTargetHeight = locSize;
  bool locOk = true;
  for (int k = 0; k < 4 && locOk; ++k)
    locOk = (anOut.myImages[k] = locRenderView(*d, k, 0)) != nullptr;
  for (int k = 0; k < 2 && locOk; ++k)
  {
    KC_Image* locViews[8] = {};
    for (int i = 0; i < 8 && locOk; ++i)
      locOk = (locViews[i] = locRenderView(*d, k, i)) != nullptr;
    if (locOk)
      locOk = (anOut.myMultiImages[k] = ZA3D_SpeedTreeTemplateData::MakeMultiImage(locViews, 8)) != nullptr;
    for (KC_Image* locView : locViews)
      delete locView;
  }
  s.myEditorTargetWidth = locSavedWidth;
  s.myEditorTargetHeight = locSavedHeight;
  ourEditorRenderMode = locSavedMode;
  FillShared();
  aMaster.SetPosition(locPosition.x, locPosition.y, locPosition.z, &locHeading);
  if (!locOk)
    KC_ERROR("The billboard images of tree \"%s\" could not be rendered", (const char*)d->myFilename);
  return locOk;
}

bool ZA3D_SpeedTree::Editors_RenderSetBillboardImages(KC_GrowingArray<ZA3D_SpeedTreeBillboardImages*>& someOut)
{
  for (int f = 0; f < myForests.Count(); ++f)
    for (int i = 0; i < myForests[f]->myTrees.Count(); ++i)
    {
      ZA3D_SpeedTreeObject* t = myForests[f]->myTrees[i];
      if (!t || t->myInstanceFlag)
        continue;
      ZA3D_SpeedTreeBillboardImages* locImages = new ZA3D_SpeedTreeBillboardImages();
      if (!Editors_RenderTypeBillboardImages(*t, *locImages))
      {
        delete locImages;
        PrintConsole("Couldn't render the billboard images of a tree set");
        return false;
      }
      someOut.Add(locImages);
    }
  return true;
}
