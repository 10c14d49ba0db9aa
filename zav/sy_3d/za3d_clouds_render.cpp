// Drawing the cloud layers: the cloud vertex program, the per-frame CPU
// shading of one layer into the renderer's dynamic buffers, the passes of
// the frame, and the cloud shadow map with the light-shaft passes that the
// post effects read.
#include "za3d_clouds.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_mergesort.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_customshader.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacetexturelist.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_vertexdeclarations.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "za3d_moodmanager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
  enum { DRAW_TRIANGLE_LIST = 0, DRAW_TRIANGLE_STRIP = 1 };
  // This stream number marks the closing entry of the layout table below.
  const uint32_t locEnd = 255;
  // Position, colour, shape UV, noise UV, corner bytes, shape factors.
  const KR_VertexElementEntry locCloudLayout[] = {{0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0},
                                                  {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},
                                                  {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 0},
                                                  {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 1},
                                                  {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_TEXCOORD, 2},
                                                  {0, KR_DXGI_R32G32B32A32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 3},
                                                  {locEnd, 0, 0, 0}};

  // The constants arrive from ZA3D_CloudLayer::Render as c0 to c13. The fog register's z supplies
  // the 1 that the camera-space position needs before the projection. The step products act as a
  // switch on the corner number k: for k = 2 just the third product is 1, so oT2 is myCorner2.
  // Adding 0.5 before floor makes the byte survive its trip through a 0 to 1 value.
  const char* const locCloudSource =
    "HLSL (vs_2_0, main)\n"
    "float4x4 myWorldToCamera : register(c0);\nfloat4x4 myProjection : register(c4);\n"
    "float4 myFogConstants : register(c8);\nfloat4 myCorner0 : register(c9);\nfloat4 myCorner1 : register(c10);\n"
    "float4 myCorner2 : register(c11);\nfloat4 myCorner3 : register(c12);\nfloat4 myCameraPos : register(c13);\n"
    "struct VSINPUT\n{\n\tfloat3 myPos : POSITION;\n\tfloat4 myColor : COLOR0;\n\tfloat2 myShapeUV : TEXCOORD0;\n"
    "\tfloat2 myNoiseUV : TEXCOORD1;\n\tfloat4 myCorner : TEXCOORD2;\n\tfloat4 myShape : TEXCOORD3;\n};\n"
    "struct VSOUT\n{\n\tfloat4 oPos : POSITION;\n\tfloat oFog : FOG;\n\tfloat4 oD0 : COLOR0;\n"
    "\tfloat4 oT0 : TEXCOORD0;\n\tfloat4 oT1 : TEXCOORD1;\n\tfloat4 oT2 : TEXCOORD2;\n\tfloat4 oT3 : TEXCOORD3;\n"
    "\tfloat4 oT4 : TEXCOORD4;\n};\n"
    "VSOUT main(VSINPUT vsin)\n{\n\tVSOUT o = (VSOUT) 0;\n"
    "\tfloat4 c = mul(float4(vsin.myPos, 1), myWorldToCamera);\n\tc.w = myFogConstants.z;\n"
    "\to.oPos = mul(c, myProjection);\n"
    "\to.oFog = max(c.z * myFogConstants.x + myFogConstants.y, 0);\n"
    "\to.oD0 = vsin.myColor;\n"
    "\to.oT0 = float4(vsin.myShapeUV, 0, 1);\n\to.oT1 = float4(vsin.myNoiseUV, 0, 1);\n"
    "\tfloat k = floor(vsin.myCorner.y * 255 + 0.5);\n"
    "\tfloat4 corner = myCorner0 * step(k, 0.5) + myCorner1 * step(0.5, k) * step(k, 1.5) + "
    "myCorner2 * step(1.5, k) * step(k, 2.5) + myCorner3 * step(2.5, k);\n"
    "\to.oT2 = corner;\n\to.oT3 = vsin.myShape;\n"
    "\to.oT4 = float4(myCameraPos.xyz - vsin.myPos, 0);\n"
    "\treturn o;\n}\n";

  float locDot(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    return a.x * b.x + a.y * b.y + a.z * b.z;
  }
  // Truncates toward zero and clamps to 0..255, so light added past full brightness cannot spill
  // into the neighbouring channel when the colour is packed.
  int locChannel(float aValue)
  {
    const int v = int(aValue);
    return v < 0 ? 0 : (v > 255 ? 255 : v);
  }

  // Two particles keep their order unless the one behind lies more than
  // 30 units farther; the array is reversed afterwards.
  struct locSortByDistance
  {
    // With a at index 5, distance 100, and b at index 2, distance 80, b passes 80 > 70, so a sorts
    // first; the reversal then puts index 2 before index 5 again. The 30-unit slack keeps
    // near-equal particles from swapping, and popping visibly, as the camera moves.
    bool operator()(const ZA3D_CloudParticle& a, const ZA3D_CloudParticle& b) const
    {
      if (b.myIndex < a.myIndex)
        return b.myDistance > a.myDistance - 30.0f;
      return b.myDistance > a.myDistance + 30.0f;
    }
  };

  // Moves a coordinate by whole periods of 2 * aFar into the range from aCentre - aFar to aCentre
  // + aFar, so a finite set of particles seems endless. With centre 0 and far 100, 150 becomes
  // fmod(450, 200) - 100 = -50. The added 3 * aFar keeps the fmod operand non-negative for values
  // down to 3 * aFar below the centre.
  void locWrap(float& aValue, float aCentre, float aFar)
  {
    const float d = aValue - aCentre;
    // Squaring compares the size of the offset without regard to its sign, and leaves values
    // already in range bit for bit unchanged.
    if (d * d > aFar * aFar)
      aValue = std::fmod(aValue + 3.0f * aFar - aCentre, 2.0f * aFar) + aCentre - aFar;
  }

  // Writes two triangles per quad, (0,1,2) and (2,1,3), for corners numbered left to right, then
  // row by row. Both vertex builders emit their corners in that order. The indices are 16-bit, so
  // the corner numbers fit for up to 16384 quads.
  void locQuadIndices(int aQuads, KC_GrowingArray<uint16_t>& anOut)
  {
    anOut.SetCount(aQuads * 6);
    for (int q = 0; q < aQuads; ++q)
    {
      const uint16_t k = uint16_t(q * 4);
      uint16_t* i = &anOut[q * 6];
      i[0] = k;
      i[1] = uint16_t(k + 1);
      i[2] = uint16_t(k + 2);
      i[3] = uint16_t(k + 2);
      i[4] = uint16_t(k + 1);
      i[5] = uint16_t(k + 3);
    }
  }

  // Reads the camera matrix by rows: right, up, forward, then position. BuildVertices relies on
  // the first three being unit length, since it uses their dot products as distances.
  ZA3D_CloudCamera locCameraOf(const KR_View& aView)
  {
    const KC_Matrix44& m = aView.myCamera.myMatrix;
    ZA3D_CloudCamera c;
    c.myRight = KC_Vector3f(m.myM[0][0], m.myM[0][1], m.myM[0][2]);
    c.myUp = KC_Vector3f(m.myM[1][0], m.myM[1][1], m.myM[1][2]);
    c.myForward = KC_Vector3f(m.myM[2][0], m.myM[2][1], m.myM[2][2]);
    c.myPosition = KC_Vector3f(m.myM[3][0], m.myM[3][1], m.myM[3][2]);
    return c;
  }

  // Ends the temporary view's frame and makes the one before current again.
  struct locTemporaryView
  {
    KR_View myView{nullptr};
    // Captured at construction, before Begin makes the temporary view current; the destructor
    // depends on this order to put the right view back.
    KR_View* myPrevious = KR_View::ourCurrentView;
    bool myOpen = false;
    void Begin(int aWidth, int aHeight)
    {
      myView.myCamera.SetViewport(0, 0, aWidth, aHeight, -1.0f);
      myView.BeginFrame(false, 0);
      myView.MakeCurrent();
      myOpen = true;
    }
    // Clearing myOpen makes a second call harmless, so End may be called by hand and again by the
    // destructor.
    void End()
    {
      if (myOpen)
        myView.EndFrame(false);
      myOpen = false;
    }
    ~locTemporaryView()
    {
      End();
      if (myPrevious)
        myPrevious->MakeCurrent();
      else
        KR_View::ourCurrentView = nullptr;
    }
  };

  int locWidth(const KR_Texture* aTexture, int aDefault)
  {
    return aTexture ? aTexture->GetAllocatedWidth() : aDefault;
  }
  int locHeight(const KR_Texture* aTexture, int aDefault)
  {
    return aTexture ? aTexture->GetAllocatedHeight() : aDefault;
  }
}

// ---- Shared resources -----------------------------------------------------------------------------

bool ZA3D_CloudsManager::CommonInit()
{
  KR_Render* locRender = KR_Render::GetInstance();
  // A later call replaces what an earlier one made.
  ReleaseLightShafts();
  // The pointer is cleared right after the delete because the exits below can leave without a new
  // shader, and Render tests it for null before drawing.
  delete myCloudShader;
  myCloudShader = nullptr;
  if (!locRender)
    return false;
  const bool locHlsl = KR_Render::ourRenderType == KR_Render::RENDERTYPE_D3D10;
  KR_CustomShader* locShader = KR_CustomShader::Create();
  // Init can fail after Create has succeeded, so the failure branch deletes the object here;
  // ownership passes to myCloudShader just on success.
  if (!locShader || !locShader->Init(locHlsl ? "ZAVCloudsHLSL" : "ZAVClouds", locCloudSource, locCloudLayout, 0, true))
  {
    delete locShader;
    KC_ERROR("ZA3D_CloudsManager::CreateFromZek: Vertex shader failed!");
    return false;
  }
  myCloudShader = locShader;
  // The light-shaft shaders and surface are made for the D3D10 renderer alone. Elsewhere the
  // clouds are complete at this point, and the null surface makes RenderShadowsAndLightShafts stop
  // early.
  if (!locHlsl)
    return true;
  if (KR_VertexShader* locDefault = KR_VertexShader::GetDefaultShader())
  {
    KR_VertexShaderSetupData locFirst;
    // Both variants take positions already in screen space (XYZRHW). This one has a single UV set,
    // matching the vertices of BuildShadowVertices; the second has four, matching
    // ZA3D_LightShaftVertex with its myT[0] to myT[3].
    locFirst.myVertexFormat = KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;
    locFirst.myNumTextureStages = 1;
    myLightShaftShaders[0] = locDefault->CreateVariant(locFirst);
    KR_VertexShaderSetupData locSecond;
    locSecond.myVertexFormat = KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV4;
    locSecond.myNumTextureStages = 4;
    locSecond.myTextureStageGen[1] = 1;
    locSecond.myTextureStageGen[2] = 2;
    locSecond.myTextureStageGen[3] = 3;
    myLightShaftShaders[1] = locDefault->CreateVariant(locSecond);
  }
  // The surface is created with two texture slots holding a placeholder. RenderLightShafts
  // replaces them with the real textures before each of its passes.
  KR_SurfaceTextureList locLists[2];
  locLists[0].SetTextureName("surfaces/dummy");
  locLists[1].SetTextureName("surfaces/dummy");
  myLightShaftSurface = KR_Surface::GetInstanceByName("surfaces/game/zav_light_shafts.sur", 2, locLists);
  // Without the surface the clouds still draw; only the shafts are missing.
  if (!myLightShaftSurface)
    KC_ERROR("ZA3D_CloudsManager::CommonInit: the light-shaft surface surfaces/game/zav_light_shafts.sur cannot "
             "be made; the clouds draw without light shafts");
  return true;
}

// ---- One pass ----------------------------------------------------------------------------------------

void ZA3D_CloudsManager::Render(const ZA3D_CloudRenderContext& aContext)
{
  KR_Render::AssertRenderLockOwned();
  KR_Render* locRender = KR_Render::GetInstance();
  KR_View* locView = KR_View::ourCurrentView;
  // A missing cloud shader, as after a failed CommonInit, makes the pass draw nothing. The reload
  // flag is then left standing for a later call.
  if (!locView || !locRender || !myCloudShader)
    return;
  if (myReloadFlag)
  {
    // The flag is cleared first, so one request gives one rebuild, in whichever pass comes first.
    // The remembered sort position and time are set far from ordinary values, so that they do not
    // pass for a recent sort of the new particles.
    myReloadFlag = false;
    myLastSortCameraX = myLastSortCameraZ = 100000.0f;
    myLastSortTime = -1000.0f;
    for (int i = 0; i < myLayers.Count(); ++i)
      myLayers[i]->Generate(aContext.mySun.x, aContext.mySun.y, aContext.mySun.z);
  }
  // The shadow passes select light-shaft variants on this same default shader, so the selection is
  // cleared before the cloud shader takes over, and again once the layers are drawn.
  KR_VertexShader* locStandard = KR_VertexShader::GetDefaultShader();
  if (locStandard)
    locStandard->SelectVariant(nullptr);
  KR_RenderStates locStates;
  // Culling is off because the flat billboards can be seen from above as well as from below.
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locRender->ApplyRenderStates(locStates, ~(KR_RenderStates::GROUP_STENCIL | KR_RenderStates::GROUP_COLORWRITE));
  myCloudShader->Activate();
  const ZA3D_CloudCamera locCamera = locCameraOf(*locView);
  // Decided once for the whole pass, so the layers drawn in it agree on whether to sort.
  const bool locSort = DecideSort(KI_Time::ourCurrentTime, locCamera.myPosition.x, locCamera.myPosition.z,
                                  aContext.myPass);
  for (int i = myLayers.Count() - 1; i >= 0; --i)
  {
    ZA3D_CloudLayer* locLayer = myLayers[i];
    if (locLayer->GetPass() != aContext.myPass)
      continue;
    // BuildVertices adds sun cover on top of the layer's current value, so it has to start from
    // zero here. The result is then added to the manager's total, which this function does not
    // reset; cover from several passes accumulates.
    locLayer->SetSunOcclusion(0.0f);
    locLayer->Render(aContext, locSort);
    mySunOcclusionTotal += locLayer->GetSunOcclusion();
  }
  if (locStandard)
    locStandard->SelectVariant(nullptr);
  myCloudShader->Deactivate();
}

// ---- One layer ---------------------------------------------------------------------------------------

void ZA3D_CloudLayer::SetPixelConstants(const KC_Vector3f& aSun)
{
  KR_Render* locRender = KR_Render::GetInstance();
  const ZA3D_CloudLayerSettings& S = mySettings;
  // The order of these values must match locNames below, because the mood loop pairs them by
  // position. The setting is passed as the default, so a mood without an entry for this layer
  // leaves it in force.
  float v[6] = {S.myBacklightBase, S.myBacklightTopLightScale, S.myBacklightAlphaInvertBase,
                S.myBacklightAlphaInvertScale, S.myBacklightAlphaScale, 0.0f};
  KC_Vector3f locColor = S.myBacklightColor;
  const ZA3D_MoodManager* locMoods = ZA3D_MoodManager::GetInstance();
  if (locMoods && locMoods->myEnabled)
  {
    const char* const locNames[5] = {"myBacklightBase", "myBacklightTopLightScale", "myBacklightAlphaInvertBase",
                                     "myBacklightAlphaInvertScale", "myBacklightAlphaScale"};
    for (int k = 0; k < 5; ++k)
      v[k] = locMoods->GetDecimal(MoodName(myIndex, locNames[k]).GetString(), v[k]);
    locColor = locMoods->GetRGB(MoodName(myIndex, "myBacklightColor").GetString(), locColor);
  }
  locRender->SetPixelShaderConstant(1, v[0], v[1], v[2], v[3]);
  locRender->SetPixelShaderConstant(2, v[4], 0.0f, 0.0f, 0.0f);
  // The colour is kept in the 0 to 255 range and scaled for the shader here, so 127.5 arrives as
  // 0.5.
  locRender->SetPixelShaderConstant(3, locColor.x / 255.0f, locColor.y / 255.0f, locColor.z / 255.0f, 1.0f);
  locRender->SetPixelShaderConstant(4, aSun.x, aSun.y, aSun.z, S.myBacklightExponent);
}

// Turns the particles into camera-facing or flat quads, shaded on the CPU, and returns how many
// survived culling; anOut then holds four vertices for each. It also changes the layer: particles
// are wrapped around the camera, renumbered and perhaps reordered, and mySunOcclusion grows.
// Callers that need the sun cover must therefore reset it first and read it afterwards.
int ZA3D_CloudLayer::BuildVertices(const ZA3D_CloudCamera& aCamera, const KC_Vector3f& aSun,
                                   const ZA3D_CloudShading& aShading, bool aSortFlag, const ZA3D_CloudLight* someLights,
                                   int aLightCount, bool anOverviewFlag, KC_GrowingArray<ZA3D_CloudVertex>& anOut)
{
  const ZA3D_CloudLayerSettings& S = mySettings;
  const float F = S.myFarDist;
  const KC_Vector3f& c = aCamera.myPosition;
  const KC_Vector3f& f = aCamera.myForward;
  // Type 0 spans its quads with the camera's right and up axes. Other types use world X and Z,
  // which lays the quads flat in the horizontal plane.
  const KC_Vector3f R = S.myBillboadType == 0 ? aCamera.myRight : KC_Vector3f(1.0f, 0.0f, 0.0f);
  const KC_Vector3f U = S.myBillboadType == 0 ? aCamera.myUp : KC_Vector3f(0.0f, 0.0f, 1.0f);
  // The wrap around the camera, then the distances.
  for (int i = 0; i < myParticles.Count(); ++i)
  {
    ZA3D_CloudParticle& P = myParticles[i];
    locWrap(P.myX, c.x, F);
    locWrap(P.myZ, c.z, F);
    // The index is the particle's place before this sort, so the tolerance in locSortByDistance
    // works against the previous order. Distances are horizontal and must follow the wrap, which
    // can move a particle by the whole period.
    P.myIndex = i;
    P.myDistance = std::sqrt((P.myX - c.x) * (P.myX - c.x) + (P.myZ - c.z) * (P.myZ - c.z));
  }
  // The new order stays in myParticles, so frames without the sort flag go on using the last one.
  // The sort runs near to far and the reversal makes it far to near, as alpha blending needs.
  if (aSortFlag && myParticles.Count() > 1)
  {
    KC_MergeSort(&myParticles[0], &myParticles[0] + myParticles.Count(), locSortByDistance());
    std::reverse(&myParticles[0], &myParticles[0] + myParticles.Count());
  }
  const float locFadeStart = S.myFarFadeStartRelative * F;
  anOut.SetCount(0);
  int locQuads = 0;
  for (int i = 0; i < myParticles.Count(); ++i)
  {
    const ZA3D_CloudParticle& P = myParticles[i];
    const KC_Vector3f p(P.myX, P.myY, P.myZ);
    const KC_Vector3f d(p.x - c.x, p.y - c.y, p.z - c.z);
    const float locAhead = locDot(d, f);
    // Skips what lies behind the camera plane and what has reached the far distance. The wrap
    // bounds X and Z separately, so particles in the corners of that square can still be farther
    // than F.
    if (locAhead <= 0.0f || P.myDistance >= F)
      continue;
    // Fades linearly to zero at F, which hides the jump when a particle wraps to the other side.
    // With F = 1000 and a relative start of 0.8, a particle at 900 gets 1 - 100 / 200 = 0.5. The
    // max guards the division when the fade starts at F itself.
    float locFade = 1.0f;
    if (P.myDistance > locFadeStart)
      locFade = 1.0f - (P.myDistance - locFadeStart) / std::max(F - locFadeStart, 1e-4f);
    // Fades a quad out before the camera passes through it. For a half width of 100, the factor is
    // 0 at 20 units ahead, 0.5 at 45 and 1 from 70 on; closer than 20 it turns negative, and the
    // alpha test below drops the quad.
    const float locNear =
      std::min((locAhead - 0.2f * P.myHalfWidth) / std::max(0.5f * P.myHalfWidth, 1e-4f), 1.0f);
    float alpha = std::min(locNear * P.myAlpha * locFade * aShading.myOpacity, 1.0f);
    if (anOverviewFlag)
      alpha = std::min(alpha, ZA3D_CloudsManager::GetOverviewAlphaCap());
    // Written as a negated comparison so that a NaN is dropped along with zero and negative alpha.
    if (!(alpha > 0.001f))
      continue;
    const float locLength = std::sqrt(locDot(d, d));
    const KC_Vector3f v = locLength > 0.0f ? KC_Vector3f(d.x / locLength, d.y / locLength, d.z / locLength) : d;
    float hx = d.x, hz = d.z;
    const float locH2 = hx * hx + hz * hz;
    // Straight above or below the camera there is no horizontal direction. Zero is used instead of
    // dividing by almost nothing; the shape factors then become zero and the side shading
    // vanishes.
    if (locH2 > 1e-5f)
    {
      const float locH = std::sqrt(locH2);
      hx /= locH;
      hz /= locH;
    }
    else
      hx = hz = 0.0f;
    // Shape factors.
    const float ca = std::cos(P.myShapeAngle), sa = std::sin(P.myShapeAngle);
    // Rotates the horizontal view direction by the particle's own angle and splits it into four
    // one-sided weights, of which at most two are non-zero. For a = 0.6 and b = -0.8 they are 0.6,
    // 0, 0 and 0.8, or about 0.43, 0, 0 and 0.57 after the division. The tiny addend covers the
    // all-zero case.
    const float a = ca * hx + sa * hz, b = ca * hz - sa * hx;
    float locShape[4] = {std::max(a, 0.0f), std::max(b, 0.0f), std::max(-a, 0.0f), std::max(-b, 0.0f)};
    const float locSum = locShape[0] + locShape[1] + locShape[2] + locShape[3] + 1e-7f;
    for (float& s : locShape)
      s /= locSum;
    // Corners: the particle is the middle of the bottom edge.
    const float w = P.myHalfWidth, t = P.myHalfHeight;
    // Bit 0 of the corner number picks the right side and bit 1 the bottom edge. The index list,
    // the UV offsets, the corner constants and the light weights all depend on this numbering.
    const KC_Vector3f locCorner[4] = {
      KC_Vector3f(p.x - R.x * w + U.x * 2.0f * t, p.y - R.y * w + U.y * 2.0f * t, p.z - R.z * w + U.z * 2.0f * t),
      KC_Vector3f(p.x + R.x * w + U.x * 2.0f * t, p.y + R.y * w + U.y * 2.0f * t, p.z + R.z * w + U.z * 2.0f * t),
      KC_Vector3f(p.x - R.x * w, p.y - R.y * w, p.z - R.z * w),
      KC_Vector3f(p.x + R.x * w, p.y + R.y * w, p.z + R.z * w)};
    // Cloud lights, all measured from corner 0.
    float locLight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The bottom corners count a quarter of the height difference, so a light above or below
    // reaches them from farther away than it does the top corners.
    const float locWeight[4] = {1.0f, 1.0f, 0.25f, 0.25f};
    for (int l = 0; l < aLightCount; ++l)
    {
      const ZA3D_CloudLight& L = someLights[l];
      for (int k = 0; k < 4; ++k)
      {
        const float dx = locCorner[0].x - L.myX, dz = locCorner[0].z - L.myZ;
        const float dy = locWeight[k] * (locCorner[0].y - L.myY);
        const float locDist = std::sqrt(dx * dx + dz * dz + dy * dy);
        // A distance is at least zero, so passing this test also means the radius is positive and
        // the division below is valid.
        if (locDist < L.myRadius)
        {
          const float locNearness = 1.0f - locDist / L.myRadius;
          locLight[k] += locNearness * L.myIntensity * 255.0f;
          // This runs once per corner in reach, so one light can burn the quad four times. With
          // nearness 0.5 at all corners and a burn of 0.2, alpha is multiplied by 0.9 four times
          // and ends at about 0.66 of its value.
          alpha -= locNearness * L.myBurn * alpha;
        }
      }
    }
    // Scaling by 256 makes full alpha come out as 256, which would overflow the byte, hence the
    // cap. The test for less than 2 drops quads that are almost invisible and also those whose
    // alpha the lights drove below zero.
    int A = int(alpha * 256.0f);
    if (A >= 256)
      A = 255;
    if (A < 2)
      continue;
    // Sun cover.
    if (mySunOcclusion < 1.0f && locDot(v, aSun) < -0.75f)
    {
      // The line from the camera along minus the sun, and the plane through
      // p facing the camera.
      const KC_Vector3f n(-f.x, -f.y, -f.z);
      const KC_Vector3f locDir(-aSun.x, -aSun.y, -aSun.z);
      const float locDen = locDot(n, locDir);
      if (locDen != 0.0f)
      {
        // Finds where the ray towards the sun meets the particle's plane, by the usual ray and
        // plane division; the test above excludes a ray parallel to it.
        const float locT = locDot(n, d) / locDen;
        const KC_Vector3f q(c.x + locDir.x * locT, c.y + locDir.y * locT, c.z + locDir.z * locT);
        const KC_Vector3f qp(q.x - p.x, q.y - p.y, q.z - p.z);
        const float x = locDot(qp, R) / std::max(w, 1e-4f);
        // The particle sits on the bottom edge, so after dividing by the half height the middle is
        // at 1, and subtracting 1 centres it. The term e below is then 1 at the middle of the quad
        // and 0 on the ellipse that touches its edges.
        const float y = locDot(qp, U) / std::max(t, 1e-4f) - 1.0f;
        const float e = 1.0f - x * x - y * y;
        if (e > 0.0f)
        {
          const float o = mySunOcclusion;
          // Each quad covers a share of what is still uncovered, so the sum approaches 1
          // gradually. With e = 1, scale 1 and alpha 0.5, the first quad gives 0.075 and a second
          // one brings it to about 0.144.
          mySunOcclusion =
            o + std::pow(e, aShading.mySunOcclusionExponent) * S.mySunOcclusionScale * alpha * 0.15f * (1.0f - o);
        }
      }
    }
    // Colour.
    const float s = locDot(v, aSun) * 0.4999f + 0.5f;
    // Runs from 1 at cluster position 0 to myClusterShade at position 1; with a shade of 0.6,
    // position 0.5 gives 0.8.
    const float locCluster = 1.0f - P.myClusterPosition * (1.0f - aShading.myClusterShade);
    const KC_Vector3f& CL = aShading.myColorLight;
    const KC_Vector3f& CD = aShading.myColorDark;
    const KC_Vector3f base((CL.x + (CD.x - CL.x) * s) * locCluster, (CL.y + (CD.y - CL.y) * s) * locCluster,
                           (CL.z + (CD.z - CL.z) * s) * locCluster);
    // The cross product of view direction and sun in the horizontal plane has opposite signs for
    // clouds on either side of the sun. A value of 0.2 darkens the left corners to 0.8 and
    // brightens the right ones to 1.2, before the bottom shade is applied.
    const float side = (aSun.z * hx - aSun.x * hz) * aShading.mySideScale;
    const float locScale[4] = {1.0f - side, 1.0f + side, aShading.myBottomShade * (1.0f - side),
                               aShading.myBottomShade * (1.0f + side)};
    // The factor is 1 / (2 * pi), so a full turn around the particle moves the noise by one
    // texture width and the step where atan2 jumps from pi to -pi is a whole unit. The four
    // corners share the one noise coordinate.
    const float nu = P.myNoiseU + (std::atan2(hz, hx) + P.myNoiseAngle) * 0.15915494f;
    const float nv = P.myNoiseV + v.y * 0.8f;
    for (int k = 0; k < 4; ++k)
    {
      ZA3D_CloudVertex V;
      V.myX = locCorner[k].x;
      V.myY = locCorner[k].y;
      V.myZ = locCorner[k].z;
      // Light is added after the shading factors, so a lit cloud's underside is not dimmed by the
      // bottom shade. The base colours are in the 0 to 255 range already.
      const int r = locChannel(base.x * locScale[k] + locLight[k]);
      const int g = locChannel(base.y * locScale[k] + locLight[k]);
      const int bl = locChannel(base.z * locScale[k] + locLight[k]);
      V.myColor = uint32_t(A) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(bl);
      // A shape takes a quarter of the texture's width and the full height, starting at the
      // particle's own U and V.
      V.myShapeU = P.myShapeU + ((k & 1) ? 0.25f : 0.0f);
      V.myShapeV = P.myShapeV + ((k & 2) ? 1.0f : 0.0f);
      V.myNoiseU = nu;
      V.myNoiseV = nv;
      V.myCorner[0] = 0;
      // The second byte of a B8G8R8A8 element is read as y, which is where the vertex program
      // looks for the corner number.
      V.myCorner[1] = uint8_t(k);
      V.myCorner[2] = 0;
      V.myCorner[3] = 0;
      std::memcpy(V.myShape, locShape, sizeof(locShape));
      anOut.Add(V);
    }
    ++locQuads;
  }
  return locQuads;
}

// Uploads the constants, chooses the surface, builds the quads and draws them in a single call. An
// early return leaves the sun cover at the value Render of the manager set, since BuildVertices
// has not run.
void ZA3D_CloudLayer::Render(const ZA3D_CloudRenderContext& aContext, bool aSortFlag)
{
  if (!IsDrawn())
    return;
  KR_Render* locRender = KR_Render::GetInstance();
  KR_View* locView = KR_View::ourCurrentView;
  ZA3D_CloudsManager* locManager = ZA3D_CloudsManager::GetInstance();
  if (!locRender || !locView || !locManager || !locManager->GetCloudShader())
    return;
  ZA3D_CloudLight locLights[8];
  int locLightCount = 0;
  // Flat layers receive no cloud lights, so they are not burnt or brightened. Others take the
  // first eight at most, the size of the local array.
  if (mySettings.myBillboadType == 0)
    for (; locLightCount < 8 && locLightCount < locManager->GetNumLights(); ++locLightCount)
      locLights[locLightCount] = locManager->GetLight(locLightCount);
  SetPixelConstants(aContext.mySun);
  // The vertex program's registers.
  float r[14][4] = {};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
    {
      // The indices are swapped because the program multiplies row vectors by matrices stored one
      // column per register, the HLSL default.
      r[i][j] = locView->myViewMatrix(j, i);
      r[4 + i][j] = locView->myCamera.myRenderProjection(j, i);
    }
  const float d = std::max(locView->myCamera.myFar - locView->myCamera.myNear, 1.0f);
  // Gives a fog factor of 1 at the near plane and 0 at the far plane. With near 1 and far 1001, a
  // depth of 501 gives -0.501 + 1.001 = 0.5. The third value is the w the vertex program
  // substitutes.
  const float locC8[4] = {-1.0f / d, locView->myCamera.myFar / d, 1.0f, 256.0f};
  const float locCorners[4][4] = {{-1, -1, 0, 0}, {1, -1, 0, 0}, {-1, 1, 0, 0}, {1, 1, 0, 0}};
  std::memcpy(r[8], locC8, sizeof(locC8));
  std::memcpy(r[9], locCorners, sizeof(locCorners));
  const ZA3D_CloudCamera locCamera = locCameraOf(*locView);
  r[13][0] = locCamera.myPosition.x;
  r[13][1] = locCamera.myPosition.y;
  r[13][2] = locCamera.myPosition.z;
  locManager->GetCloudShader()->SetConstants(0, 14, &r[0][0]);
  KR_SurfaceInstance* locSurface = mySettings.myBillboadType != 0 ? myFlatSurface : myStandardSurface;
  if (!locSurface)
    return;
  locRender->SetSurface(locSurface, 0xFFFFFFFFu, -1.0f, -1);

  KC_GrowingArray<ZA3D_CloudVertex> locVerts(myParticles.Count() * 4, 16, false);
  const int locQuads = BuildVertices(locCamera, aContext.mySun, GetShading(), aSortFlag, locLights, locLightCount,
                                     locManager->myOverviewFlag, locVerts);
  // With no quads the arrays are empty, and taking the address of their first element below would
  // be invalid.
  if (locQuads == 0)
    return;
  KC_GrowingArray<uint16_t> locIndices(locQuads * 6, 16, false);
  locQuadIndices(locQuads, locIndices);
  int locBase = 0;
  if (!locRender->FillDynamicVertexAndIndexBuffer(&locVerts[0], locVerts.Count(), int(sizeof(ZA3D_CloudVertex)),
                                                  &locIndices[0], locIndices.Count(), &locBase))
    return;
  locRender->DrawDynamicIndexedVertexBuffer(DRAW_TRIANGLE_LIST, locVerts.Count(), locQuads * 2, locBase);
}

// ---- Shadows ----------------------------------------------------------------------------------------

bool ZA3D_CloudLayer::WrapForShadow(const KC_Vector3f& anOrigin, const KC_Vector3f& aSun)
{
  // A horizontal sun never crosses the layer: there is no centre to wrap to.
  if (aSun.y == 0.0f)
    return false;
  const ZA3D_CloudLayerSettings& S = mySettings;
  // With the layer's middle 400 above the origin and a sun of (0.6, -0.8, 0), the centre lies at
  // 0.6 * 400 / -0.8 = -300 in X, on the side the light comes from.
  const float h = S.myYBase + 0.5f * S.myYSpread - anOrigin.y;
  const float cx = anOrigin.x + aSun.x * h / aSun.y;
  const float cz = anOrigin.z + aSun.z * h / aSun.y;
  for (int i = 0; i < myParticles.Count(); ++i)
  {
    ZA3D_CloudParticle& P = myParticles[i];
    locWrap(P.myX, cx, S.myFarDist);
    locWrap(P.myZ, cz, S.myFarDist);
    P.myIndex = i;
    P.myDistance = std::sqrt((P.myX - anOrigin.x) * (P.myX - anOrigin.x) + (P.myZ - anOrigin.z) * (P.myZ - anOrigin.z));
  }
  return true;
}

// Projects the particles onto the plane spanned by aU and aV and writes their quads directly in
// shadow-map pixels. The offsets shift the whole set by multiples of the wrap period, so the
// copies join without overlap. Nothing is culled here, so the vertex count is fixed at four per
// particle.
void ZA3D_CloudLayer::BuildShadowVertices(const KC_Vector3f& anOrigin, const KC_Vector3f& aU, const KC_Vector3f& aV,
                                          int anOffsetX, int anOffsetZ,
                                          KC_GrowingArray<ZA3D_CloudShadowVertex>& anOut) const
{
  const float F2 = 2.0f * mySettings.myFarDist;
  anOut.SetCount(0);
  for (int i = 0; i < myParticles.Count(); ++i)
  {
    const ZA3D_CloudParticle& P = myParticles[i];
    const KC_Vector3f d(P.myX + float(anOffsetX) * F2 - anOrigin.x, P.myY - anOrigin.y,
                        P.myZ + float(anOffsetZ) * F2 - anOrigin.z);
    // The origin lands at pixel 512, the middle of a 1024 map, and 0.256 pixels per unit makes
    // such a map span 4000 units. A particle 1000 units along aU lands at 768.
    const float cu = locDot(d, aU) * 0.256f + 512.0f;
    const float cv = locDot(d, aV) * 0.256f + 512.0f;
    const float w = 0.256f * P.myHalfWidth, t = 0.256f * P.myHalfHeight;
    for (int k = 0; k < 4; ++k)
    {
      ZA3D_CloudShadowVertex V;
      V.myX = (k & 1) ? cu + w : cu - w;
      V.myY = (k & 2) ? cv + t : cv - t;
      V.myZ = 0.5f;
      V.myW = 1.0f;
      V.myColor = 0xFF000000u;
      V.myU = P.myShapeU + ((k & 1) ? 0.25f : 0.0f);
      V.myV = P.myShapeV + ((k & 2) ? 1.0f : 0.0f);
      anOut.Add(V);
    }
  }
}

// Draws the layer's shadows with the surface's own shadow pass. The caller has already set the
// target, the render states and the vertex shader variant for screen-space positions.
void ZA3D_CloudLayer::RenderShadow(const KC_Vector3f& anOrigin, const KC_Vector3f& aSun, const KC_Vector3f& aU,
                                   const KC_Vector3f& aV, bool anExtraCloudsFlag)
{
  if (!IsDrawn() || !myStandardSurface)
    return;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  const int locPass = myStandardSurface->mySurface ? myStandardSurface->mySurface->GetPassIndex("ShadowPass") : -1;
  myStandardSurface->myCustomPass = locPass;
  locRender->SetSurface(myStandardSurface, 0xFFFFFFFFu, -1.0f, -1);
  if (WrapForShadow(anOrigin, aSun))
  {
    // The extra clouds give a 3 by 3 block of copies, so nine draws instead of one. The indices
    // depend just on the particle count and are built once for them all.
    const int locRange = anExtraCloudsFlag ? 1 : 0;
    KC_GrowingArray<ZA3D_CloudShadowVertex> locVerts(myParticles.Count() * 4, 16, false);
    KC_GrowingArray<uint16_t> locIndices(myParticles.Count() * 6, 16, false);
    locQuadIndices(myParticles.Count(), locIndices);
    for (int oz = -locRange; oz <= locRange; ++oz)
      for (int ox = -locRange; ox <= locRange; ++ox)
      {
        BuildShadowVertices(anOrigin, aU, aV, ox, oz, locVerts);
        int locBase = 0;
        if (locRender->FillDynamicVertexAndIndexBuffer(&locVerts[0], locVerts.Count(),
                                                       int(sizeof(ZA3D_CloudShadowVertex)), &locIndices[0],
                                                       locIndices.Count(), &locBase))
          locRender->DrawDynamicIndexedVertexBuffer(DRAW_TRIANGLE_LIST, locVerts.Count(), myParticles.Count() * 2,
                                                    locBase);
      }
  }
  // Render uses the same surface instance, so the forced pass is undone here, also when the wrap
  // refused the sun's direction.
  myStandardSurface->myCustomPass = -1;
}

// ---- The shadow map and the light shafts ----------------------------------------------------------------

void ZA3D_CloudsManager::RenderShadowsAndLightShafts(const ZA3D_CloudShadowRecord& aRecord)
{
  KR_Render::AssertRenderLockOwned();
  KR_Render* locRender = KR_Render::GetInstance();
  if (!KR_View::ourCurrentView || !locRender)
    return;
  locRender->SetRenderTarget(aRecord.myShadowTexture, true, 0);
  if (!myLightShaftSurface)
    return;
  // Created after the early returns, so those leave the current view alone. Its destructor runs
  // after the last render-state change and ends whichever frame is then open.
  locTemporaryView locView;
  locView.Begin(locWidth(aRecord.myShadowTexture, 1024), locHeight(aRecord.myShadowTexture, 1024));
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  // The quads share one fixed depth of 0.5, so depth testing would have nothing to tell apart.
  locStates.myDepthTest = false;
  locStates.myDepthWrite = false;
  locRender->ApplyRenderStates(locStates, ~0u);
  KR_VertexShader* locStandard = KR_VertexShader::GetDefaultShader();
  if (locStandard && myLightShaftShaders[0])
  {
    locStandard->SelectVariant(myLightShaftShaders[0]);
    locStandard->Prepare(nullptr);
  }
  // Register 0 is free for this because SetPixelConstants starts at register 1.
  locRender->SetPixelShaderConstant(0, aRecord.myLightShaftMultiplier, aRecord.myLightShaftCutoff, 0.0f, 0.0f);
  if (!aRecord.myOnlyParticlesFlag)
    for (int i = myLayers.Count() - 1; i >= 0; --i)
      myLayers[i]->RenderShadow(aRecord.myOrigin, aRecord.mySun, aRecord.myU, aRecord.myV, aRecord.myExtraCloudsFlag);
  // A cutoff of 1 or more skips the shaft passes and leaves just the shadow map.
  if (aRecord.myLightShaftCutoff < 1.0f)
    RenderLightShafts(aRecord, locView.myView);
  locRender->ApplyRenderStates(KR_RenderStates(), ~0u);
}

// Packs the shadow map, gathers the shafts in four steps across two textures, then unpacks the
// result. The caller must have checked myLightShaftSurface, which is used here without a test.
void ZA3D_CloudsManager::RenderLightShafts(const ZA3D_CloudShadowRecord& aRecord, KR_View& aView)
{
  KR_Render* locRender = KR_Render::GetInstance();
  // Closes the frame the caller opened so a new one can start on the packed target. That new frame
  // is left open for the caller's locTemporaryView to end, which keeps begin and end calls paired.
  aView.EndFrame(false);
  const int W = locWidth(aRecord.myPackedShadowTexture, 256), H = locHeight(aRecord.myPackedShadowTexture, 256);
  locRender->SetRenderTarget(aRecord.myPackedShadowTexture, true, 0);
  aView.myCamera.SetViewport(0, 0, W, H, -1.0f);
  aView.BeginFrame(false, 0);
  aView.MakeCurrent();
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthTest = false;
  locStates.myDepthWrite = false;
  locStates.myColorWriteMask = 15;
  locRender->ApplyRenderStates(locStates, ~0u);
  KR_VertexShader* locStandard = KR_VertexShader::GetDefaultShader();
  if (locStandard && myLightShaftShaders[1])
  {
    locStandard->SelectVariant(myLightShaftShaders[1]);
    locStandard->Prepare(nullptr);
  }
  KR_Surface* locSurface = myLightShaftSurface->mySurface;
  const int locPack = locSurface ? locSurface->GetPassIndex("CloudPackPass") : -1;
  const int locStart = locSurface ? locSurface->GetPassIndex("CalcStartShaftsPass") : -1;
  const int locShafts = locSurface ? locSurface->GetPassIndex("CalcShaftsPass") : -1;
  const int locUnpack = locSurface ? locSurface->GetPassIndex("UnpackShaftsPass") : -1;
  auto locDraw = [&](const ZA3D_LightShaftVertex* someVerts, int aCount) {
    int locBase = 0;
    if (locRender->FillDynamicVertexBuffer(someVerts, aCount, int(sizeof(ZA3D_LightShaftVertex)), &locBase))
      locRender->DrawDynamicVertexBuffer(DRAW_TRIANGLE_STRIP, aCount);
  };
  // Fills a strip in the order top left, bottom left, top right, bottom right. Shifting the edges
  // by half a pixel lines texels up with pixel centres under the Direct3D 9 rule. The memset
  // clears the three UV sets that are not written here.
  auto locQuad = [](ZA3D_LightShaftVertex* v, int aWidth, int aHeight, float aScale, uint32_t aColor) {
    const float x[4] = {-0.5f, -0.5f, aWidth - 0.5f, aWidth - 0.5f};
    const float y[4] = {-0.5f, aHeight - 0.5f, -0.5f, aHeight - 0.5f};
    const float t[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int k = 0; k < 4; ++k)
    {
      std::memset(&v[k], 0, sizeof(v[k]));
      v[k].myX = x[k];
      v[k].myY = y[k];
      v[k].myZ = 0.5f;
      v[k].myW = 1.0f;
      v[k].myColor = aColor;
      v[k].myT[0][0] = t[k][0] * aScale;
      v[k].myT[0][1] = t[k][1] * aScale;
    }
  };
  // Pack.
  myLightShaftSurface->myCustomPass = locPack;
  myLightShaftSurface->SetTexture(0, aRecord.myShadowTexture);
  locRender->SetSurface(myLightShaftSurface, 0xFFFFFFFFu, -1.0f, -1);
  // Ten entries are what the gather strip needs; the full-target quads use the first four.
  ZA3D_LightShaftVertex locVerts[10];
  locQuad(locVerts, W, H, 0.5f, 0xFFFFFFFFu);
  locDraw(locVerts, 4);
  // Gather, ping-ponging between A and B.
  for (int i = 0; i < 4; ++i)
  {
    // Even steps write A and read B, odd steps do the reverse, so a texture is not read while it
    // is the target. Step 0 uses a pass of its own, as no earlier step has produced input for it.
    KR_Texture* locTarget = (i & 1) ? aRecord.myLightShaftTextureB : aRecord.myLightShaftTextureA;
    KR_Texture* locSource = (i & 1) ? aRecord.myLightShaftTextureA : aRecord.myLightShaftTextureB;
    const int TW = locWidth(locTarget, 256), TH = locHeight(locTarget, 256);
    locRender->SetRenderTarget(locTarget, true, 0);
    locRender->SetViewport(0, 0, TW, TH, 0.0f, 1.0f);
    myLightShaftSurface->SetTexture(0, aRecord.myPackedShadowTexture);
    myLightShaftSurface->SetTexture(1, locSource);
    myLightShaftSurface->myCustomPass = i == 0 ? locStart : locShafts;
    locRender->SetSurface(myLightShaftSurface, 0xFFFFFFFFu, -1.0f, -1);
    BuildGatherStrip(i, TW, TH, locVerts);
    locDraw(locVerts, 10);
  }
  // Unpack.
  const int UW = locWidth(aRecord.myUnpackedShaftTexture, 512), UH = locHeight(aRecord.myUnpackedShaftTexture, 512);
  locRender->SetRenderTarget(aRecord.myUnpackedShaftTexture, true, 0);
  aView.myCamera.SetViewport(0, 0, UW, UH, -1.0f);
  aView.MakeCurrent();
  myLightShaftSurface->myCustomPass = locUnpack;
  // Both textures are needed: the strips of steps 0 and 2 went into A, and those of steps 1 and 3
  // into B.
  myLightShaftSurface->SetTexture(0, aRecord.myLightShaftTextureA);
  myLightShaftSurface->SetTexture(1, aRecord.myLightShaftTextureB);
  locRender->SetSurface(myLightShaftSurface, 0xFFFFFFFFu, -1.0f, -1);
  locQuad(locVerts, UW, UH, 1.0f, 0xFFFFFFFFu);
  locDraw(locVerts, 4);
  // Leaves the shared surface instance without a forced pass for its next user.
  myLightShaftSurface->myCustomPass = -1;
}

// Builds the L-shaped band between the squares of relative size l and m, anchored at the top left
// corner. Over four steps the bands tile the whole target. For step 1 at width 256, l is 0.25 and
// m is 0.5, so the band's right arm runs from 63.5 to 127.5.
void ZA3D_CloudsManager::BuildGatherStrip(int anIteration, int aWidth, int aHeight, ZA3D_LightShaftVertex* anOut)
{
  const float l = 0.25f * float(anIteration), m = 0.25f * float(anIteration + 1);
  // D goes to the band's outer edge and E to its inner one. Step 1 gives D = 0.25 / 0.5 = 0.5 and
  // E = 0.005 / 0.25 = 0.02. In step 0, l is zero and the max keeps E at 5 instead of dividing by
  // zero.
  const float D = 0.25f / std::max(l + 0.25f, 0.001f), E = 0.005f / std::max(l, 0.001f);
  const float X0 = l * aWidth - 0.5f, X1 = m * aWidth - 0.5f, Y0 = l * aHeight - 0.5f, Y1 = m * aHeight - 0.5f;
  struct Row
  {
    float myPos[2], myT0[2], myT2[2], myT3;
  };
  // The first six rows draw the lower bar and the last four the upright one. Repeating (X1, Y0)
  // yields two triangles without area, which lets the strip turn the corner without drawing pixels
  // twice. The third group is the UV minus (l, m): at (0, m) it is (-l, 0). In step 0 the upright
  // bar collapses to nothing and a plain square remains.
  const Row locRows[10] = {
    {{-0.5f, Y1}, {0, m}, {-l, 0}, D},         {{-0.5f, Y0}, {0, l}, {-l, l - m}, E},
    {{X0, Y1}, {l, m}, {0, 0}, D},             {{X0, Y0}, {l, l}, {0, l - m}, E},
    {{X1, Y1}, {m, m}, {m - l, 0}, D},         {{X1, Y0}, {m, l}, {m - l, l - m}, D},
    {{X1, Y0}, {m, l}, {m - l, l - m}, D},     {{X0, Y0}, {l, l}, {0, l - m}, E},
    {{X1, -0.5f}, {m, 0}, {m - l, -m}, D},     {{X0, -0.5f}, {l, 0}, {0, -m}, E}};
  for (int k = 0; k < 10; ++k)
  {
    ZA3D_LightShaftVertex& v = anOut[k];
    std::memset(&v, 0, sizeof(v));
    v.myX = locRows[k].myPos[0];
    v.myY = locRows[k].myPos[1];
    v.myZ = 0.5f;
    v.myW = 1.0f;
    v.myColor = 0xFF000000u;
    v.myT[0][0] = locRows[k].myT0[0];
    v.myT[0][1] = locRows[k].myT0[1];
    // The band limits are the same at all ten vertices, so interpolation hands them to the pixel
    // shader unchanged.
    v.myT[1][0] = l;
    v.myT[1][1] = m;
    v.myT[2][0] = locRows[k].myT2[0];
    v.myT[2][1] = locRows[k].myT2[1];
    v.myT[3][0] = locRows[k].myT3;
  }
}
