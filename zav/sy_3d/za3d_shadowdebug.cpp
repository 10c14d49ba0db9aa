// The shadow debug views: the swept cylinders the culling tests and the
// shadow bones' triangles as a red wireframe, through the renderer's debug
// line queue.
#include "za3d_shadow.h"

#include "kr_mainobject.h"
#include "kr_math.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_view.h"
#include "za3d_stencilshadow.h"

#include <cmath>

namespace
{
  constexpr uint32_t DEBUG_RED = 0xffff0000u;
  constexpr uint32_t DEBUG_GREEN = 0xff00ff00u;
  // 20 steps of this angle make 6.2831854, one full turn. The loop in DebugDrawCylinder counts to
  // 20 on its own, so the two have to change together.
  constexpr float DEBUG_STEP = 0.31415927f; // 20 steps round the circle
  // Depth function "always".
  constexpr int DEBUG_DEPTH_ALWAYS = 7;

  // Matrices here hold the translation in row 3, so points are row vectors multiplied from the
  // left.
  KC_Vector3f locPosition(const KC_Matrix44& m) { return KC_Vector3f(m(3, 0), m(3, 1), m(3, 2)); }
  // Applies the three axis rows and then the translation row. The fourth column is ignored, so the
  // matrix has to be affine.
  KC_Vector3f locTransform(const KC_Vector3f& p, const KC_Matrix44& m)
  {
    return KC_Vector3f(p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0),
                       p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1),
                       p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + m(3, 2));
  }
}

// Works out the sweep that both debug views pass on to IsSweepVisible. The instance is cast
// without a check, so callers must have tested for a stencil template first. On false the start
// and radius already hold the whole model's values and the extrusion is untouched, so none of the
// three should be used.
bool ZA3D_ShadowManager::GetEntrySweep(const Entry& anEntry, const ZA3D_ShadowLight& aLight, bool aGroundClipFlag,
                                       KC_Vector3f& aStartOut, KC_Vector3f& anExtrusionOut, float& aRadiusOut) const
{
  const ZA3D_ShadowStencilInstance* s = static_cast<const ZA3D_ShadowStencilInstance*>(anEntry.myInstance);
  const ZA3D_ShadowStencilTemplate* t = s->GetStencilTemplate();
  aStartOut = s->myModel->GetPosition();
  aRadiusOut = s->GetRadius();
  if (anEntry.myBone >= 0)
  {
    // The bone indexes the instance's volumes as well as the template's bones, so it has to lie
    // inside both counts before its matrix is read.
    if (anEntry.myBone >= t->myBones.Count() || anEntry.myBone >= s->myNumVolumes)
      return false;
    aStartOut = locPosition(*s->myVolumes[anEntry.myBone].myBoundMatrix);
    // A bone without a LOD record keeps the instance's radius set above.
    if (anEntry.myBone < t->myBoneLods.Count())
      aRadiusOut = t->myBoneLods[anEntry.myBone].myMaxDistance;
  }
  // A point light gives each entry its own direction, from the light to the start; a directional
  // light gives all entries the same one. Normalizing makes myExtrusionInUse the length of the
  // sweep.
  KC_Vector3f locDirection = aLight.myPointLightFlag ? aStartOut - aLight.myPosition : aLight.myDirection;
  locDirection.NormalizeSafe();
  anExtrusionOut = locDirection * s->myExtrusionInUse;
  if (aGroundClipFlag && !aLight.myPointLightFlag)
  {
    const float y0 = aStartOut.y, y1 = aStartOut.y + anExtrusionOut.y;
    // The ground is the plane y = 0, and opposite signs mean the sweep crosses it. With a start at
    // y = 2 and an extrusion of y = -10 the end is at -8, the scale is 0.2 and the sweep stops at
    // y = 0. A start exactly on the plane gives a product of 0 and is not shortened.
    if (y0 * y1 < 0.0f && anExtrusionOut.y != 0.0f)
      anExtrusionOut *= -y0 / anExtrusionOut.y;
  }
  return true;
}

bool ZA3D_ShadowManager::IsSweepVisible(const KC_Vector3f& aStart, const KC_Vector3f& anExtrusion, float aRadius)
{
  const KR_View* locView = KR_View::ourCurrentView;
  // With no current view there is nothing to cull against, so everything counts as visible.
  if (!locView)
    return true;
  float locPlanes[6][4];
  KR_MathUtil::GetFrustumPlanes(locPlanes, locView->myCullingViewProjection);
  return KR_MathUtil::IsSegmentInFrustum(locPlanes, aStart, aStart + anExtrusion, aRadius, 0.0f);
}

void ZA3D_ShadowManager::DebugDrawCylinder(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, float aRadius,
                                           uint32_t aColor)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  const KC_Vector3f d = anEnd - aStart;
  // a and b are unit vectors at right angles to the axis and to each other; the circle's points
  // are mixed from them.
  KC_Vector3f a = d.Cross(KC_Vector3f(0.0f, 1.0f, 0.0f));
  a.NormalizeSafe();
  KC_Vector3f b = d.Cross(a);
  b.NormalizeSafe();
  for (int i = 0; i < 20; ++i)
  {
    const float locFirst = i * DEBUG_STEP, locSecond = (i + 1) * DEBUG_STEP;
    const KC_Vector3f p = (b * std::cos(locFirst) + a * std::sin(locFirst)) * aRadius;
    const KC_Vector3f q = (b * std::cos(locSecond) + a * std::sin(locSecond)) * aRadius;
    // A spoke on the start cap, then the side line along the sweep; the end cap gets no spokes.
    locRender->AddDebugLine(aStart, aStart + p, aColor, aColor);
    locRender->AddDebugLine(aStart + p, anEnd + p, aColor, aColor);
    // Six rings, at 0, 0.2, 0.4, 0.6, 0.8 and 1 of the length. Each pass adds only the chord from
    // this angle to the next, so the rings close after all 20 steps.
    for (int k = 0; k <= 5; ++k)
    {
      const KC_Vector3f s = aStart + d * (float(k) / 5.0f);
      locRender->AddDebugLine(s + p, s + q, aColor, aColor);
    }
  }
  locRender->RenderDebugPrimitives(nullptr);
}

void ZA3D_ShadowManager::DebugDrawBounds(const ZA3D_ShadowLight& aLight, uint32_t aColor)
{
  for (int i = 0; i < myListed.Count(); ++i)
  {
    const Entry& e = myListed[i];
    // This test is what makes the stencil cast below valid; blob shadows are skipped.
    if (!e.myInstance || !e.myInstance->myTemplate || e.myInstance->myTemplate->myType != ZA3D_ShadowTemplate::TYPE_STENCIL)
      continue;
    ZA3D_ShadowStencilInstance* s = static_cast<ZA3D_ShadowStencilInstance*>(e.myInstance);
    KC_Vector3f locStart, locExtrusion;
    float locRadius;
    if (!GetEntrySweep(e, aLight, false, locStart, locExtrusion, locRadius))
      continue;
    const bool locVisible = IsSweepVisible(locStart, locExtrusion, locRadius);
    // Not only a drawing step: the result is stored in the instance. Single-bone entries leave the
    // flag alone, since one bone says nothing about the whole model.
    if (e.myBone < 0)
      s->myVisible = locVisible;
    if (!locVisible)
      continue;
    DebugDrawCylinder(locStart, locStart + locExtrusion, locRadius, aColor);
    // The green cylinder takes the same extrusion but plays no part in the visibility test above.
    if (s->myBoundsRadius > 0.0f)
      DebugDrawCylinder(s->myBoundsCentre, s->myBoundsCentre + locExtrusion, s->myBoundsRadius, DEBUG_GREEN);
  }
}

void ZA3D_ShadowManager::DebugDrawGeometry(const ZA3D_ShadowLight& aLight, int aLayer, int anUnused)
{
  (void)aLayer;
  (void)anUnused;
  for (int i = 0; i < myListed.Count(); ++i)
  {
    const Entry& e = myListed[i];
    if (!e.myInstance || !e.myInstance->myTemplate || e.myInstance->myTemplate->myType != ZA3D_ShadowTemplate::TYPE_STENCIL)
      continue;
    ZA3D_ShadowStencilInstance* s = static_cast<ZA3D_ShadowStencilInstance*>(e.myInstance);
    KC_Vector3f locStart, locExtrusion;
    float locRadius;
    if (!GetEntrySweep(e, aLight, false, locStart, locExtrusion, locRadius))
      continue;
    const bool locVisible = IsSweepVisible(locStart, locExtrusion, locRadius);
    if (e.myBone < 0)
      s->myVisible = locVisible;
    if (!locVisible)
      continue;
    const ZA3D_ShadowStencilTemplate* t = s->GetStencilTemplate();
    // A whole-model entry covers all volumes; bone 3 gives the range 3 to 4, that bone alone.
    // GetEntrySweep has already turned down a bone outside the counts.
    const int locFirst = e.myBone < 0 ? 0 : e.myBone;
    const int locEnd = e.myBone < 0 ? s->myNumVolumes : e.myBone + 1;
    for (int b = locFirst; b < locEnd; ++b)
      ZA3D_ShadowStencilRenderer::DebugDrawBone(aLight, *s, s->myVolumes[b], *t->myBones[b], *s->myVolumes[b].myBoundMatrix);
  }
}

void ZA3D_ShadowStencilRenderer::DebugDrawBone(const ZA3D_ShadowLight& aLight, const ZA3D_ShadowStencilInstance& anInstance,
                                               const ZA3D_ShadowStencilBoneVolume& aRecord,
                                               const ZA3D_ShadowStencilBoneData& aBone, const KC_Matrix44& aBoundMatrix)
{
  (void)aLight;
  (void)anInstance;
  (void)aRecord;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  for (int t = 0; t < aBone.myNumTriangles; ++t)
  {
    // Three consecutive indices into the bone's vertices make a triangle, so triangle 2 starts at
    // index 6.
    const uint16_t* c = aBone.myTriangles + 3 * t;
    const KC_Vector3f p0 = locTransform(aBone.myVertices[c[0]], aBoundMatrix);
    const KC_Vector3f p1 = locTransform(aBone.myVertices[c[1]], aBoundMatrix);
    const KC_Vector3f p2 = locTransform(aBone.myVertices[c[2]], aBoundMatrix);
    locRender->AddDebugLine(p0, p1, DEBUG_RED, DEBUG_RED);
    locRender->AddDebugLine(p1, p2, DEBUG_RED, DEBUG_RED);
    locRender->AddDebugLine(p2, p0, DEBUG_RED, DEBUG_RED);
  }
  KR_RenderStates locStates;
  locStates.myCullMode = 0;
  // Without this depth function, surfaces in front of the bones would hide their lines.
  locStates.myDepthFunction = DEBUG_DEPTH_ALWAYS;
  locRender->RenderDebugPrimitives(&locStates);
}

void ZA3D_ShadowManager::RenderOverdraw(const ZA3D_ShadowLight& aLight, float anAlpha, int aMaxLayers, KR_Texture* aTexture)
{
  ZA3D_ShadowStencilRenderer& r = *myStencilRenderer;
  KR_Render* locRender = KR_Render::GetInstance();
  // With 8 layers at most each one adds 32; a limit of zero or less gives the full 256 in one
  // layer and avoids the division.
  const float locStep = aMaxLayers > 0 ? 256.0f / float(aMaxLayers) : 256.0f;
  // Has to be raised before the stencil pass below and stays up until the resolve is done, so that
  // normal shadow drawing never sees it.
  r.myOverdrawFlag = true;
  if (locRender)
  {
    locRender->SetPixelShaderParam(0, locStep, 0.0f, 0.0f, anAlpha);
    // The screen's alpha is the layer count: cleared first.
    const KR_RenderSettings& locScreen = locRender->GetSettings();
    r.BeginOverdraw(0, 0, locScreen.myWidth, locScreen.myHeight, 0);
    locRender->ApplyRenderStates(KR_RenderStates(), 0xffffffffu);
  }
  // Every volume layer adds its step through the soft surface's debug pass;
  // without that surface the layers are counted and nothing shows.
  RenderStencil_Start(aLight);
  RenderStencil(aLight, 0, false);
  if (locRender)
  {
    // Set again so that the resolve does not depend on what the stencil pass left in this
    // parameter.
    locRender->SetPixelShaderParam(0, locStep, 0.0f, 0.0f, anAlpha);
    r.ResolveOverdraw(anAlpha, aTexture);
  }
  r.myOverdrawFlag = false;
  myListed.RemoveAll();
}
