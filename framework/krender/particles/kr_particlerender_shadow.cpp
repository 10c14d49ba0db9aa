// The particle shadow pass of the Direct3D 10 renderer: the emitters whose
// definition casts shadows are simulated once more for a view that looks
// along the light and drawn, without their own surfaces, into the shadow
// texture through "surfaces/game/particle_shadows.sur" with one of the two
// shadow programs (packed coordinates for the 32-byte vertex, float ones
// for the 24-byte vertex).
#include "kr_particlerender.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_customshader.h"
#include "kr_genericparticleemitter.h"
#include "kr_particleshaders.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_sharedgenericparticledata.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_texture.h"
#include "kr_view.h"

#include <cmath>

namespace
{
  // Surface that all casters share in the shadow pass; each run of casters only swaps its first
  // texture. RenderShadowCasters makes the resources on demand, sets up a temporary view along the
  // light, simulates the registered emitters for it and then draws them into the target.
  // ourShadowPass is on during both the simulation and the drawing.
  const char* const locShadowSurfaceName = "surfaces/game/particle_shadows.sur";
  const float locShadowScale = 0.0005f;

  // Returns a program the caller owns, or null after logging. A program whose Init fails is
  // deleted here, so callers never hold a half-made one.
  KR_CustomShader* locMakeShadowShader(const char* aName, const char* aSource, const KR_VertexElementEntry* someEntries,
                                       int aValue)
  {
    KR_CustomShader* locShader = KR_CustomShader::Create();
    if (locShader && locShader->Init(aName, aSource, someEntries, aValue, false))
      return locShader;
    KC_ERROR("KR_ParticleRender: the shadow program %s cannot be made; particles cast no shadows", aName);
    delete locShader;
    return nullptr;
  }

  // The light's view: rows X, Y and the normalised light direction, placed
  // 3000 units back along the light from the centre.
  void locSetUpLightCamera(KR_Camera& aCamera, const KC_Vector3f& L, const KC_Vector3f& C, const KC_Vector3f& X,
                           const KC_Vector3f& Y, int aWidth, int aHeight)
  {
    const float locLength = L.Length();
    const KC_Vector3f Z = locLength > 0.0f ? L * (1.0f / locLength) : L;
    // The distance is 3000 units for a light direction of length 1. With L = (1, 0, 0) and the
    // centre at the origin, the camera stands at (-3000, 0, 0).
    const KC_Vector3f P = C - L * 3000.0f;
    const KC_Vector3f locRows[4] = {X, Y, Z, P};
    // The loop writes three columns only; starting from identity leaves the fourth as 0, 0, 0, 1.
    aCamera.myMatrix = KC_Matrix44::Identity();
    for (int r = 0; r < 4; ++r)
    {
      aCamera.myMatrix(r, 0) = locRows[r].x;
      aCamera.myMatrix(r, 1) = locRows[r].y;
      aCamera.myMatrix(r, 2) = locRows[r].z;
    }
    aCamera.UpdateProjection(-1.0f);
    aCamera.SetViewport(0, 0, aWidth, aHeight, -1.0f);
    // The centre lies at depth 3000, about the middle of this range, so casters nearly 3000 units
    // before or behind it are still covered.
    aCamera.SetNearFar(2.0f, 6000.0f);
    aCamera.UpdateProjection(-1.0f);
  }
}

void KR_ParticleRender::AddShadowCaster(KR_GenericParticleEmittor* anEmitter)
{
  // Registering an emitter twice has no effect, so the pass neither simulates nor draws it twice.
  if (anEmitter && myShadowCasters.Find(anEmitter) < 0)
    myShadowCasters.Add(anEmitter);
}

// The list holds plain pointers that the pass dereferences, so an emitter has to leave it before
// it is destroyed. Removing one that was not registered is harmless.
void KR_ParticleRender::RemoveShadowCaster(KR_GenericParticleEmittor* anEmitter)
{
  const int i = myShadowCasters.Find(anEmitter);
  if (i >= 0)
    myShadowCasters.RemoveAtIndex(i);
}

bool KR_ParticleRender::CreateShadowResources()
{
  if (myShadow2UVParticleVertexShader && myShadow1UVParticleVertexShader && myShadowSurface)
    return true;
  // Another render type is refused without marking a failure or logging anything.
  if (myShadowFailed || KR_Render::ourRenderType != KR_Render::RENDERTYPE_D3D10)
    return false;
  myShadow2UVParticleVertexShader = locMakeShadowShader(
    "Shadow2UVParticleVertexShader", KR_ParticleShaders::GetShadow2UVSource(), KR_ParticleShaders::GetExtendedElements(),
    80);
  myShadow1UVParticleVertexShader = locMakeShadowShader(
    "Shadow1UVParticleVertexShader", KR_ParticleShaders::GetShadow1UVSource(), KR_ParticleShaders::GetPlainElements(),
    64);
  myShadowSurface = KR_Surface::GetInstanceByName(locShadowSurfaceName, 0, nullptr);
  if (!myShadowSurface)
    KC_ERROR("KR_ParticleRender: %s cannot be read; particles cast no shadows", locShadowSurfaceName);
  if (myShadow2UVParticleVertexShader && myShadow1UVParticleVertexShader && myShadowSurface)
    return true;
  // Logged once; the pass is not drawn on this renderer.
  myShadowFailed = true;
  ReleaseShadowResources();
  // ReleaseShadowResources clears this flag, so it has to be set after that call; otherwise each
  // shadow pass would try to make the resources and log the errors again.
  myShadowFailed = true;
  return false;
}

void KR_ParticleRender::ReleaseShadowResources()
{
  delete myShadow2UVParticleVertexShader;
  delete myShadow1UVParticleVertexShader;
  delete myShadowSurface;
  myShadow2UVParticleVertexShader = myShadow1UVParticleVertexShader = nullptr;
  myShadowSurface = nullptr;
  // This points at one of the two programs just deleted, so it must not survive them.
  myActiveShadowShader = nullptr;
  myShadowFailed = false;
}

bool KR_ParticleRender::RenderShadowCasters(KR_Texture* aTarget, const float aLightDirection[3], const float aCentre[3])
{
  if (!aTarget || !CreateShadowResources())
    return false;
  // Switched on only after the early return above, so a refused call cannot leave the static flag
  // set for normal drawing.
  KR_GenericParticleEmittor::ourShadowPass = true;
  KR_View* locPreviousView = KR_View::ourCurrentView;
  const KC_Vector3f L(aLightDirection[0], aLightDirection[1], aLightDirection[2]);
  const KC_Vector3f C(aCentre[0], aCentre[1], aCentre[2]);
  // X is horizontal and at right angles to the light, and Y completes the pair: L = (1, 0, 0)
  // gives X = (0, 0, 1) and Y = (0, 1, 0).
  const KC_Vector3f X = KC_Vector3f(-L.z, 0.0f, L.x).NormalizeSafe();
  const KC_Vector3f Y = X.Cross(L);
  const int w = aTarget->GetAllocatedWidth(), h = aTarget->GetAllocatedHeight();
  KR_View* locView = new KR_View(nullptr);
  locSetUpLightCamera(locView->myCamera, L, C, X, Y, w, h);
  locView->BeginFrame(false, 0);
  // The light's view has to be current before the casters are simulated, since they are built for
  // that view and not for the player's.
  locView->MakeCurrent();
  for (KR_GenericParticleEmittor* e : myShadowCasters)
    e->Simulate();
  myRender.SetRenderTarget(aTarget, false, 0);
  myRender.SetViewport(0, 0, w, h, 0.0f, 1.0f);
  const float locRegisters[KR_ParticleShaders::NUM_SHADOW_REGISTERS][4] = {
    {C.x, C.y, C.z, 1.0f}, {X.x, X.y, X.z, 1.0f}, {Y.x, Y.y, Y.z, 1.0f}, {locShadowScale, 0.0f, 0.0f, 0.0f}};
  myShadow2UVParticleVertexShader->SetConstants(0, KR_ParticleShaders::NUM_SHADOW_REGISTERS, &locRegisters[0][0]);
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthTest = false;
  locStates.myDepthWrite = false;
  // The blend gives s + d * (1 - s), so 0.5 drawn over 0.5 becomes 0.75. Values from 0 to 1 stay
  // in that range and the colour does not depend on the drawing order, which suits casters drawn
  // without a depth test.
  locStates.myBlending = true;
  locStates.mySourceBlend = 2;       // one
  locStates.myDestinationBlend = 4;  // inverse source colour
  // The target's alpha takes the casters' own, as they are drawn.
  locStates.myUseD3D10BlendFlag = true;
  locStates.myD3D10SourceBlend = 2;       // one
  locStates.myD3D10DestinationBlend = 1;  // zero
  locStates.myColorWriteMask = 15;
  myRender.ApplyRenderStates(locStates, 0xFFFFFFFF);
  // Other drawing has bound its own programs since the last pass, so a remembered one would make
  // the first caster skip its Activate.
  myActiveShadowShader = nullptr;
  DrawShadowCasters();
  locView->EndFrame(true);
  if (locPreviousView)
    locPreviousView->MakeCurrent();
  KR_GenericParticleEmittor::ourShadowPass = false;
  KR_ParticleEmittor::NewFrame();
  delete locView;
  return true;
}

void KR_ParticleRender::DrawShadowCasters()
{
  for (int k = 0; k < myShadowCasters.Count(); ++k)
  {
    KR_GenericParticleEmittor* e = myShadowCasters[k];
    // Six-point and normal-mapped emitters use the 32-byte vertex, the others the 24-byte one; the
    // program has to fit the layout.
    KR_CustomShader* locShader = (e->IsSixPointLight() || e->IsNormalMapped()) ? myShadow2UVParticleVertexShader
                                                                               : myShadow1UVParticleVertexShader;
    if (locShader != myActiveShadowShader)
    {
      locShader->Activate();
      myActiveShadowShader = locShader;
    }
    KR_SurfaceInstance* locOwn = e->myData ? e->myData->mySurfaceInstance : nullptr;
    KR_Texture* locTexture = locOwn ? locOwn->GetFirstTexture(0) : nullptr;
    if (locTexture)
      myShadowSurface->SetTexture(0, locTexture);
    myRender.SetSurface(myShadowSurface, 0xFF000000, -1.0f, -1);
    myMergeList.RemoveAll();
    // Only neighbours in the list with the same data are merged, and ++k moves the outer loop past
    // them. With data A, A, B, A there are three draws: the first two together, then B, then the
    // last A. The emitter e itself is not in the merge list, because it is the one that renders.
    while (myEnableMerging && k + 1 < myShadowCasters.Count() && myShadowCasters[k + 1]->GetData() == e->GetData())
      myMergeList.Add(myShadowCasters[++k]);
    e->Render(&myMergeList, -1, -1);
  }
  // The list is a member, so it is emptied to keep no emitter pointers after the pass.
  myMergeList.RemoveAll();
}
