// The grass's frame: culling the patches, the layer's register block and
// user constants, the blades expanded into quads in batches of the dynamic
// buffers, the camera gust, and the "GrassStats" line.
#include "za3d_grass.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "kr_customshader.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_view.h"
#include "sy3d_environment.h"
#include "sy3d_render.h"
#include "sy3d_tracks.h"
#include "sy3d_world.h"
#include "sy3d_worldvariables.h"
#include "syco_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
  enum { DRAW_TRIANGLE_LIST = 0 };
  // The exponent of the light term until the environment sets one.
  const float SPECULAR_EXPONENT = 8.0f;

  // Shared by all layers: overwritten by each layer's culling before its drawing.
  bool locVisible[ZA3D_GrassContainer::NUM_PATCHES];
  // Squared ground-plane distance from the camera to each patch centre, times the squared LOD
  // factor. Render compares it with a squared limit, so no square root is needed per patch.
  float locDistance[ZA3D_GrassContainer::NUM_PATCHES];

  void locSet(float* r, float x, float y, float z, float w)
  {
    r[0] = x;
    r[1] = y;
    r[2] = z;
    r[3] = w;
  }

  // Matrices here act on row vectors, so row 3 of the camera's matrix holds its world position.
  KC_Vector3f locCameraPosition(const KR_View& aView)
  {
    const KC_Matrix44& m = aView.myCamera.myMatrix;
    return KC_Vector3f(m.myM[3][0], m.myM[3][1], m.myM[3][2]);
  }

  // For each corner the program unpacks the base point, finds the sideways axis that turns the
  // quad towards c13, scales the offset from c16 to c19 by the blade's size, tilts it with the
  // ground slope and adds the sway. The register numbers must agree with those FillConstants
  // fills; 16 and 26 are subtracted because ExpandBlades writes corner and picture as absolute
  // register numbers.
  const char* const locGrassSource =
    "HLSL (vs_1_1, main)\n"
    "float4x4 myWorldToCamera : register(c0);\nfloat4x4 myProjection : register(c4);\n"
    "float4 myFogConstants : register(c8);\nfloat4 myUnpackPos : register(c9);\n"
    "float4 myTexGenConstants : register(c10);\nfloat4 myCameraPos01 : register(c11);\n"
    "float4 myWorldspaceUp : register(c12);\nfloat4 myWorldspaceCameraAtGround : register(c13);\n"
    "float4 myWorldspaceSlopePX : register(c14);\nfloat4 myWorldspaceSlopePZ : register(c15);\n"
    "float4 myVertexOffset[4] : register(c16);\nfloat4 myFogConstants2 : register(c20);\n"
    "float4 myCamspaceLightDirAndExponent : register(c21);\nfloat4 myCamspaceDummyNormal : register(c22);\n"
    "float4 mySunLightRGB : register(c23);\nfloat4 myFallenScale : register(c24);\n"
    "float4 myDownwashScale : register(c25);\nfloat4 myTexcoords[64] : register(c26);\n"
    "struct VSINPUT\n{\n\tfloat4 myPos : POSITION;\n\tfloat4 myColor : COLOR0;\n\tfloat2 myTex : TEXCOORD0;\n};\n"
    "struct VSOUT\n{\n\tfloat4 oPos : POSITION;\n\tfloat oFog : FOG;\n\tfloat4 oD0 : COLOR0;\n"
    "\tfloat4 oT0 : TEXCOORD0;\n\tfloat4 oT1 : TEXCOORD1;\n\tfloat4 oT2 : TEXCOORD2;\n\tfloat4 oT3 : TEXCOORD3;\n"
    "\tfloat4 oT4 : TEXCOORD4;\n\tfloat4 oT5 : TEXCOORD5;\n};\n"
    "VSOUT main(VSINPUT vsin)\n{\n\tVSOUT o = (VSOUT) 0;\n"
    "\tfloat3 up = myWorldspaceUp.xyz;\n"
    "\tfloat3 p = vsin.myPos.xyz * myUnpackPos.xyz;\n"
    "\tfloat3 side = normalize(cross(myWorldspaceCameraAtGround.xyz - p, up));\n"
    "\tfloat4 ofs = myVertexOffset[(int)(vsin.myPos.w - 16)] * vsin.myColor.x;\n"
    "\tfloat3 windA = side * ofs.z * vsin.myColor.y;\n"
    "\tfloat3 windB = side * ofs.w * (1 - vsin.myColor.y);\n"
    "\tfloat3 s = side * ofs.x;\n"
    "\tfloat sx = 2 * vsin.myColor.z - 1;\n"
    "\ts = s - up * dot(s, myWorldspaceSlopePX.xyz * sx);\n"
    "\tfloat sz = 2 * vsin.myColor.w - 1;\n"
    "\ts = s - up * dot(s, myWorldspaceSlopePZ.xyz * sz);\n"
    "\tfloat3 pp = p + s + up * ofs.y + windA + windB;\n"
    "\tfloat2 t = pp.xz * myTexGenConstants.xy;\n"
    "\to.oT1 = float4(t, 0, 1);\n\to.oT3 = float4(t, 0, 1);\n"
    "\to.oT4 = float4(t * myFallenScale.zw + myFallenScale.xy, 0, 1);\n"
    "\to.oT5 = float4(t * myDownwashScale.zw + myDownwashScale.xy, 0, 1);\n"
    "\to.oT2 = float4((myCameraPos01.xy - t) * myCameraPos01.z * 0.5 + 0.5, 0, 1);\n"
    "\tfloat4 q = mul(float4(pp, 1), myWorldToCamera);\n"
    "\to.oPos = mul(q, myProjection);\n"
    "\tfloat e = length(q.xyz) * myFogConstants.x + myFogConstants.y;\n"
    "\tfloat ep = e > 0 ? pow(e, myFogConstants2.z) : 0;\n"
    "\to.oFog = ep * myFogConstants2.y + myFogConstants2.x;\n"
    "\to.oT0 = myTexcoords[(int)(vsin.myTex.x - 26)];\n"
    "\tfloat3 n = normalize(myCamspaceDummyNormal.xyz + myWorldspaceSlopePX.xyz * sx + myWorldspaceSlopePZ.xyz * sz);\n"
    "\tfloat3 h = normalize(-normalize(q.xyz) + myCamspaceLightDirAndExponent.xyz);\n"
    "\tfloat v = dot(h, n);\n"
    "\to.oD0 = float4(mySunLightRGB.xyz * (v > 0 ? pow(v, myCamspaceLightDirAndExponent.w) : 0), 1);\n"
    "\treturn o;\n}\n";

  // The batch being gathered: at most one batch of vertices and indices.
  struct GrassBatch
  {
    // Both vectors stay at full batch size; the two counts below tell how much of them is in use.
    std::vector<ZA3D_GrassBlade> myVertices;
    std::vector<uint16_t> myIndices;
    int myVertexCount = 0;
    int myIndexCount = 0;
  };

  // Made on first use and then shared by the layers, so only one Render may be gathering at a
  // time. The vectors are sized once, which keeps pointers into them valid while a batch fills.
  GrassBatch& locBatch()
  {
    static GrassBatch locTheBatch;
    if (locTheBatch.myVertices.empty())
    {
      locTheBatch.myVertices.resize(ZA3D_GrassContainer::BATCH_VERTICES);
      locTheBatch.myIndices.resize(ZA3D_GrassContainer::BATCH_INDICES);
    }
    return locTheBatch;
  }
}

const char* ZA3D_GrassContainer::GetHlslSource() { return locGrassSource; }

// Cull multiplies distances by this factor and FillConstants puts it into the fade term of c11, so
// patches are dropped on the same measure by which their blades fade.
float ZA3D_GetGrassLodScale()
{
  const KR_View* locView = KR_View::ourCurrentView;
  return locView ? 0.5f + 0.5f * locView->myLodScale : 1.0f;
}

// someVertices needs room for 4 * n entries and must not overlap the blades. A blade with register
// 30 yields corners 16 to 19 and registers 30 to 33, which the vertex program turns into offsets 0
// to 3 and myTexcoords 4 to 7.
void ZA3D_GrassContainer::ExpandBlades(const ZA3D_GrassBlade* locBlades, int n, ZA3D_GrassBlade* someVertices)
{
  for (int b = 0; b < n; ++b)
    for (int c = 0; c < 4; ++c)
    {
      ZA3D_GrassBlade& v = someVertices[4 * b + c];
      v = locBlades[b];
      v.myCorner = uint16_t(16 + c);
      v.myRegister = uint16_t(locBlades[b].myRegister + c);
    }
}

// Corners 0, 1, 2 and 0, 2, 3 form the two triangles. With aFirstVertex 100, blade 2 gets 108,
// 109, 110, 108, 110, 111. The numbers count from the start of the batch, not of the dynamic
// buffer, and must fit in 16 bits.
void ZA3D_GrassContainer::WriteQuadIndices(int aBladeCount, int aFirstVertex, uint16_t* someIndices)
{
  for (int b = 0; b < aBladeCount; ++b)
  {
    const int v = aFirstVertex + 4 * b;
    uint16_t* i = someIndices + 6 * b;
    i[0] = uint16_t(v);
    i[1] = uint16_t(v + 1);
    i[2] = uint16_t(v + 2);
    i[3] = uint16_t(v);
    i[4] = uint16_t(v + 2);
    i[5] = uint16_t(v + 3);
  }
}

// Must run just before this layer is drawn, as the next layer overwrites the results. Without a
// view the old results stay.
void ZA3D_GrassContainer::Cull(float)
{
  const KR_View* locView = KR_View::ourCurrentView;
  if (!locView)
    return;
  // Assigns only the KR_Camera part of the layer, so that IsSphereOutside below tests against the
  // current view's camera.
  static_cast<KR_Camera&>(*this) = locView->myCamera;
  const float lod = ZA3D_GetGrassLodScale();
  const KC_Vector3f P = locCameraPosition(*locView);
  for (int i = 0; i < NUM_PATCHES; ++i)
  {
    const KC_Vector3f& c = myPatches[i].myCenter;
    const KC_Vector4f locClip = locView->myViewProjection.Transform(KC_Vector4f(c.x, c.y, c.z, 1.0f));
    locVisible[i] = !IsSphereOutside(locClip, myPatchRadius);
    // Height is left out. At a LOD scale of 0 the factor is 0.5, so a patch 200 m away counts as
    // 100 m.
    const float dx = P.x - c.x, dz = P.z - c.z;
    locDistance[i] = (dx * dx + dz * dz) * lod * lod;
  }
}

// Needs a current view, which Render has checked, and NUM_REGISTERS rows in myConstants. P is the
// camera and C the point the blades turn to face. Clearing first leaves registers that are not set
// below at zero.
void ZA3D_GrassContainer::FillConstants(const KC_Vector3f& P, const KC_Vector3f& C)
{
  const KR_View& locView = *KR_View::ourCurrentView;
  float (*r)[4] = myConstants;
  memset(r, 0, sizeof(float) * 4 * NUM_REGISTERS);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
    {
      // Stored transposed: each register holds one matrix column, as the program's mul of a row
      // vector expects.
      r[i][j] = locView.myViewMatrix(j, i);
      r[4 + i][j] = locView.myCamera.myRenderProjection(j, i);
    }
  const SY3D_Environment* locEnvironment = SY3D_Environment::GetInstance();
  const float locFogStart = locEnvironment ? locEnvironment->myFogStart : 0.0f;
  const float locFogEnd = locEnvironment ? locEnvironment->myFogEnd : locView.myCamera.myFar;
  const float locRange = std::max(locFogEnd - locFogStart, 1.0f);
  // Gives (end - distance) / range, which is 1 at the fog start and 0 at its end. With fog from
  // 100 to 500, a blade at 300 gets -0.75 + 1.25 = 0.5. The range is kept at 1 or more so the
  // division holds when start and end coincide.
  locSet(r[8], -1.0f / locRange, locFogEnd / locRange, 1.0f, 2.0f);
  // Undoes the packing of the blades: a stored x of 18000 is 1000 m and a stored height of 1280 is
  // 10 m.
  locSet(r[9], 1.0f / 18.0f, 1.0f / 128.0f, 1.0f / 18.0f, 1.0f);
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  const float locMapW = float((locMap ? locMap->GetHeightMapSize().x : 513) - 1) * 3.0f;
  const float locMapH = float((locMap ? locMap->GetHeightMapSize().z : 513) - 1) * 3.0f;
  // Turns world x and z into 0 to 1 over the map. A height map of 513 points, also assumed without
  // a map, spans 512 * 3 = 1536, so x = 768 becomes 0.5.
  locSet(r[10], 1.0f / locMapW, 1.0f / locMapH, 0.5f, 0.0f);
  const float lod = ZA3D_GetGrassLodScale();
  // The third value scales the distance fade. On a map 1536 wide, with fade distance 100 and
  // factor 1, it is 15.36; a blade 100 m to the +x side then gets coordinate -1 * 0.5 + 0.5 = 0,
  // the edge of the fade picture. A fade distance of 0 switches the term off instead of dividing
  // by zero.
  locSet(r[11], P.x / locMapW, P.z / locMapH, myFadeDistance > 0.0f ? lod * locMapW / myFadeDistance : 0.0f, 0.0f);
  locSet(r[12], 0.0f, 1.0f, 0.0f, 1.0f);
  locSet(r[13], C.x, C.y, C.z, 1.0f);
  locSet(r[14], 1.0f, 0.0f, 0.0f, 1.0f);
  locSet(r[15], 0.0f, 0.0f, 1.0f, 1.0f);
  const float T = KI_Time::ourCurrentTime;
  // Sine and cosine are a quarter period apart, and the program blends them by the blade's wind
  // phase: 1 takes S, 0 takes K. Blades with different phases therefore do not sway in step.
  const float S = 0.2f * myWindFactor * std::sin(1.667f * T);
  const float K = 0.2f * myWindFactor * std::cos(1.667f * T);
  const float w = myBladeWidth, h = myBladeHeight;
  // The two top corners carry the sway; the two base corners have none, which keeps the blade
  // rooted.
  locSet(r[16], -w / 2.0f, h, S, K);
  locSet(r[17], w / 2.0f, h, S, K);
  locSet(r[18], w / 2.0f, 0.0f, 0.0f, 0.0f);
  locSet(r[19], -w / 2.0f, 0.0f, 0.0f, 0.0f);
  const float F = std::clamp(locView.myFadeValue, 0.0f, 1.0f);
  // The program computes fog * (1 - F) + F, so a view fade of 1 lifts every blade to the unfogged
  // value 1. The third value is the exponent applied to the fog term first.
  locSet(r[20], F, 1.0f - F, locView.myFadeParameter, 0.0f);
  const SYCO_Map::Light* locSun = locMap && locMap->GetNumLights() > 0 ? locMap->GetLight(0) : nullptr;
  const KC_Vector3f locDir = locSun ? locSun->myDirection : KC_Vector3f(0.0f, -1.0f, 0.0f);
  // Negated because the program wants the direction towards the light, here in camera space.
  const KC_Vector3f locCamDir = locView.myViewMatrix.TransformVector(KC_Vector3f(-locDir.x, -locDir.y, -locDir.z));
  locSet(r[21], locCamDir.x, locCamDir.y, locCamDir.z, SPECULAR_EXPONENT);
  // Row 1 of the view matrix is the world's up axis seen in camera space.
  locSet(r[22], locView.myViewMatrix(1, 0), locView.myViewMatrix(1, 1), locView.myViewMatrix(1, 2), 1.0f);
  if (locSun)
    locSet(r[23], locSun->myColor[0], locSun->myColor[1], locSun->myColor[2], locSun->myOverbrightFactor);
  else
    locSet(r[23], 1.0f, 1.0f, 1.0f, 1.0f);
  // Without unit tracks the beat-down map is centred on 0.
  const SY3D_Tracks* locTracks = SY3D_Tracks::GetInstance();
  const KC_Vector3f B = locTracks ? locTracks->GetCameraPosition() : KC_Vector3f(0.0f, 0.0f, 0.0f);
  // Places the beat-down map 256 m wide around its own camera: a blade 64 m to the +x side gets u
  // = 64.5 / 256 + 0.5, about 0.752. The scale for z is negative because v runs against world z.
  locSet(r[24], (0.5f - B.x) / 256.0f + 0.5f, (B.z + 0.5f) / 256.0f + 0.5f, locMapW / 256.0f, -locMapH / 256.0f);
  const KC_Vector3f locFront = ZA3D_GrassWind::GetCameraPosition();
  // Must match FillSourceQuad in mapping and in camera, or blades would read the wind at the wrong
  // place. A blade 64 m to the +x side reads u = 0.5 + 64 / 512 = 0.625.
  locSet(r[25], 0.5f - locFront.x / 512.0f, locFront.z / 512.0f + 0.5f, locMapW / 512.0f, -locMapH / 512.0f);
  // Eight registers per count. myNumTexcoords may be at most 8, which fills the 64 rows of
  // myTexcoords and ends at register 90 of 96.
  memcpy(r[FIRST_TEXCOORD_REGISTER], myTexcoords, sizeof(float) * 4 * 8 * myNumTexcoords);
}

// The counters are cleared before the early returns, so a layer that draws nothing reports zeros
// to GrassStats instead of old numbers.
void ZA3D_GrassContainer::Render()
{
  myCpuQuads = myGpuQuads = myCpuDrawCalls = myGpuDrawCalls = 0;
  const KR_View* locView = KR_View::ourCurrentView;
  KR_Render* locRender = KR_Render::GetInstance();
  ZA3D_GrassManager* locManager = ZA3D_GrassManager::GetInstance();
  if (!locView || !locManager)
    return;
  const KC_Vector3f P = locCameraPosition(*locView);
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  const float g = locMap ? locMap->GetY(P.x, P.z) : 0.0f;
  const float locBand = myHeightFadeEnd - myHeightFadeStart;
  const float locAbove = std::max(P.y - (g + myHeightFadeStart), 0.0f);
  // Fades the layer out as the camera rises above the ground. With a band from 50 to 150 and the
  // camera 100 up, f = 1 - 50 / 100 = 0.5. An empty band becomes a hard cut at its start.
  const float f = 1.0f - std::clamp(locBand > 0.0f ? locAbove / locBand : (locAbove > 0.0f ? 1.0f : 0.0f), 0.0f, 1.0f);
  myHeightFade = f;

  // The camera gust, kept in the manager.
  const float dt = float(KI_Time::ourRealElapsedTime);
  // The gust falls by 1.5 a second and climbs by 2.5 towards a target set by ground speed. At 10
  // m/s the target is 0.4; with steps of 0.1 s it goes 0, 0.25, 0.35, 0.4.
  float locGust = std::max(locManager->myGust - 1.5f * dt, 0.0f);
  const KC_Vector3f& L = locManager->myLastCameraPosition;
  // L refers to the manager's own field, so the distance has to be taken before that field is
  // overwritten below.
  const float locMoved = std::sqrt((P.x - L.x) * (P.x - L.x) + (P.z - L.z) * (P.z - L.z));
  const float locSpeed = dt > 0.0f ? locMoved / dt : 0.0f;
  locManager->myLastCameraPosition = P;
  const float locTarget = std::min(0.04f * locSpeed, 1.0f);
  if (locTarget > locGust)
    locGust = std::min(locGust + 2.5f * dt, locTarget);
  locManager->myGust = locGust;

  const KC_Matrix44& m = locView->myCamera.myMatrix;
  const KC_Vector3f D(m.myM[2][0], m.myM[2][1], m.myM[2][2]);
  KC_Vector3f locBack(-D.x, 0.0f, -D.z);
  const float locLength = std::sqrt(locBack.x * locBack.x + locBack.z * locBack.z);
  // A camera looking straight down has no horizontal direction; locBack then stays zero and C
  // stays under the camera.
  if (locLength > 0.0f)
    locBack = KC_Vector3f(locBack.x / locLength, 0.0f, locBack.z / locLength);
  // Grows with the downward pitch, up to one radian, and is 0 when looking level or up. Looking
  // 0.5 radians down with a gust of 0.4 moves C by 0.4 * 5 = 2 m behind the camera, which makes
  // the blades turn.
  const float k = 10.0f * std::clamp(-std::asin(std::clamp(D.y, -1.0f, 1.0f)), 0.0f, 1.0f);
  const KC_Vector3f C(P.x + locGust * k * locBack.x, g, P.z + locGust * k * locBack.z);
  // Returns only after the gust and the last camera position are updated, so that coming back down
  // does not read the whole flight as one sudden move.
  if (f <= 0.0f)
    return;

  Cull(0.0f);
  if (!locRender || !myShader || !mySurfaceInstance)
    return;
  KR_RenderLock locLock;
  myShader->Activate();
  FillConstants(P, C);
  myUploadedRegisters = FIRST_TEXCOORD_REGISTER + 8 * myNumTexcoords;
  myShader->SetConstants(0, myUploadedRegisters, &myConstants[0][0]);
  locRender->ApplyRenderStates(KR_RenderStates(), ~0u);
  locRender->SetPixelShaderParam(1, myTint[0], myTint[1], myTint[2], locView->myFadeValue);
  locRender->SetPixelShaderParam(2, myChannelMask[0], myChannelMask[1], myChannelMask[2], f);
  locRender->SetPixelShaderParam(3, 1.5f / float(std::max(myNumTexcoords, 1)), 0.0f, 0.0f, 0.0f);
  // A reference on purpose: a pass number this surface lacks is reset to -1 in the world variable
  // itself, so later layers see the reset too.
  int& locDebugView = SY3D_WorldVariables::ourGrassDebugView;
  const int locPasses = mySurfaceInstance->mySurface ? mySurfaceInstance->mySurface->myCustomPasses.Count() : 0;
  if (locDebugView >= locPasses)
    locDebugView = -1;
  mySurfaceInstance->myCustomPass = locDebugView;
  const SY3D_World* locWorld = SY3D_World::GetInstance();
  const SY3D_Tracks* locTracks = SY3D_Tracks::GetInstance();
  if (locTracks && locWorld && locWorld->myRenderTracks && locTracks->GetCurrentBeatdownTexture())
    mySurfaceInstance->SetTexture(4, locTracks->GetCurrentBeatdownTexture());
  locRender->SetSurface(mySurfaceInstance, 0xff000000u, -1.0f, -1);

  // Whole patches go into one batch; a patch too large for any batch is
  // split over as many as it needs.
  const float locLimit = (myPatchRadius + myFadeDistance) * (0.5f * f + 0.5f);
  // The patch radius is added because distances run to patch centres, and the reach shrinks to
  // half as f nears 0. With radius 50 and fade distance 150 it is 200 m at f = 1 and 150 m at f =
  // 0.5.
  const float locLimit2 = locLimit * locLimit;
  // 32763 / 4 gives 8190 blades, or 32760 vertices and 49140 indices, which fit both batch arrays.
  const int locMaxBlades = (BATCH_LIMIT - 1) / 4;
  GrassBatch& B = locBatch();
  // A failed flush leaves its counts standing, so they are cleared here before gathering starts.
  B.myVertexCount = B.myIndexCount = 0;
  // locBase receives the batch's place in the dynamic buffer and goes to the draw call, since the
  // indices count from the batch's start. On failure nothing is drawn or cleared.
  auto locFlush = [&]() -> bool {
    int locBase = 0;
    if (!locRender->FillDynamicVertexAndIndexBuffer(B.myVertices.data(), B.myVertexCount, int(sizeof(ZA3D_GrassBlade)),
                                                    B.myIndices.data(), B.myIndexCount, &locBase))
      return false;
    locRender->DrawDynamicIndexedVertexBuffer(DRAW_TRIANGLE_LIST, B.myVertexCount, B.myIndexCount / 3, locBase);
    ++myCpuDrawCalls;
    B.myVertexCount = B.myIndexCount = 0;
    return true;
  };
  for (int i = 0; i < NUM_PATCHES; ++i)
  {
    const ZA3D_GrassPatch& locPatch = myPatches[i];
    if (locPatch.myBlades.Count() == 0 || !locVisible[i] || locDistance[i] > locLimit2)
      continue;
    for (int locFirst = 0; locFirst < locPatch.myBlades.Count(); locFirst += locMaxBlades)
    {
      const int n = std::min(locMaxBlades, locPatch.myBlades.Count() - locFirst);
      // Flushes before the limit would be reached; an empty batch is not flushed, as n blades fit
      // into it by the bound above. If the flush fails, the rest of the layer is given up for this
      // frame, with the shader deactivated first.
      if (B.myVertexCount > 0 && B.myVertexCount + 4 * n >= BATCH_LIMIT && !locFlush())
      {
        myShader->Deactivate();
        return;
      }
      ExpandBlades(locPatch.myBlades.GetBuffer() + locFirst, n, &B.myVertices[size_t(B.myVertexCount)]);
      WriteQuadIndices(n, B.myVertexCount, B.myIndices.data() + B.myIndexCount);
      B.myVertexCount += 4 * n;
      B.myIndexCount += 6 * n;
      myCpuQuads += n;
    }
  }
  if (B.myVertexCount > 0)
    locFlush();
  myShader->Deactivate();
}

// The wind target is redrawn before the layers, so that they are drawn with this frame's wind.
// Exists is asked first because GetInstance asserts without an instance. A negative
// ourGrassOnlyLayer draws every layer.
void ZA3D_GrassManager::Render()
{
  if (ZA3D_GrassWind::Exists())
    ZA3D_GrassWind::GetInstance()->Update();
  const int locOnly = SY3D_WorldVariables::ourGrassOnlyLayer;
  for (int i = 0; i < myContainers.Count(); ++i)
    if (locOnly < 0 || locOnly == i)
      myContainers[i]->Render();
}

// Reports the counters left by each layer's last Render, and skips the same layers that
// ourGrassOnlyLayer keeps from drawing. With a manager but no layers the line is empty.
bool ZA3D_GrassManager::GrassStats(char* aBuffer)
{
  if (!ourInstance)
  {
    strcpy(aBuffer, "GrassStats: (no grass loaded!)");
    return true;
  }
  aBuffer[0] = 0;
  if (ourInstance->myContainers.Count() == 0)
    return true;
  int locMemory = 0, locCpuQuads = 0, locGpuQuads = 0, locCpuCalls = 0, locGpuCalls = 0;
  const int locOnly = SY3D_WorldVariables::ourGrassOnlyLayer;
  for (int i = 0; i < ourInstance->myContainers.Count(); ++i)
  {
    if (locOnly >= 0 && locOnly != i)
      continue;
    const ZA3D_GrassContainer* c = ourInstance->myContainers[i];
    locMemory += c->myBladeMemory / 1024;
    locCpuQuads += c->myCpuQuads;
    locGpuQuads += c->myGpuQuads;
    locCpuCalls += c->myCpuDrawCalls;
    locGpuCalls += c->myGpuDrawCalls;
  }
  sprintf(aBuffer, "Grass: RAM(%dkb (%dkbGPU) Quads(%d (%dcpu/%dgpu)) Drawcalls(%d (%dcpu/%dgpu)", locMemory,
          ourInstance->myGpuBufferBytes / 1024, locCpuQuads + locGpuQuads, locCpuQuads, locGpuQuads,
          locCpuCalls + locGpuCalls, locCpuCalls, locGpuCalls);
  return true;
}
