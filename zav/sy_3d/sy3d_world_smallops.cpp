// Small operations of the world that its passes, factories and the editor
// call: render targets and the near and far planes of the current view, the
// drawable test of a rep, the road stencil record, shadows of new models,
// crater effects, terrain update requests, the shadow fade overlay, the
// speed-tree job and tree regions, and the shadow distance.
#include "sy3d_world.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_rendertypes.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "sy3d_treeregionlist.h"
#include "sy3d_worldpasses.h"
#include "syco_groundeffect.h"
#include "syco_map.h"
#include "za3d_bloom.h"
#include "za3d_postfx.h"
#include "za3d_shadow.h"
#include "za3d_speedtreeforest.h"

#include <cstring>

// ---- Render targets and planes ---------------------------------------------------------------------

void SY3D_World::SelectRenderTarget(KR_Texture* aTarget, int someTargetFlags)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  // A given target is bound and nothing more; null stands for the scene target, and only then is
  // the current view made current again.
  if (aTarget)
  {
    locRender->SetRenderTarget(aTarget, true, 0);
    return;
  }
  locRender->SetRenderTarget(SY3D_WorldPasses::ourSceneTarget, true, 0);
  // Comes after the target change so that the view is set up on the target it will draw to.
  if (KR_View::ourCurrentView)
    KR_View::ourCurrentView->MakeCurrent();
}

void SY3D_World::SetSceneTarget(KR_Texture* aTarget)
{
  // Stored before the front end is looked up, so a later SelectRenderTarget with null finds the
  // new target even if there is no front end yet.
  SY3D_WorldPasses::ourSceneTarget = aTarget;
  SY3D_Render* locFront = SY3D_Render::GetInstance();
  if (!locFront)
    return;
  if (ZA3D_PostFX* locPostFX = locFront->GetPostFX())
    locPostFX->SetScreenTarget(aTarget);
  // Bloom hears of the target only while it is active and exists.
  if (locFront->IsBloomActive() && locFront->GetBloom())
    locFront->GetBloom()->SetMainTarget(aTarget);
}

void SY3D_World::ApplyNearFar(const NearFar& somePlanes)
{
  // The planes go to the camera of the current view; with no current view the call has no effect.
  if (KR_View::ourCurrentView)
    KR_View::ourCurrentView->myCamera.SetNearFar(somePlanes.myNear, somePlanes.myFar);
}

// ---- Reps, roads and shadows -------------------------------------------------------------------------

bool SY3D_World::IsRepDrawable(const SY3D_Rep& aRep) const
{
  // The shown flag is needed in both modes; in megamap mode the rep must carry the megamap flag as
  // well.
  if (!(aRep.myFlags & SY3D_Rep::FLAG_SHOWN))
    return false;
  return !myMegamapMode || (aRep.myFlags & SY3D_Rep::FLAG_MEGAMAP) != 0;
}

void SY3D_World::SetRoadStencil(KR_RenderStates& someStates, bool anEnableFlag)
{
  // When the stencil is switched off, the return below leaves the other stencil fields as the
  // caller had them.
  someStates.myStencilEnable = anEnableFlag;
  if (!anEnableFlag)
    return;
  someStates.myStencilFunction = 2;
  someStates.myStencilReference = 32;
  // Both masks keep all eight bits, so the reference of 32 is compared and written whole.
  someStates.myStencilReadMask = 255;
  someStates.myStencilWriteMask = 255;
  someStates.myStencilPass = someStates.myStencilFail = someStates.myStencilDepthFail = 0;
}

void SY3D_World::AttachShadow(SY3D_Rep* aRep, KR_MainObject* anObject, const SY3D_ModelParamList& someParams,
                              int someFlags)
{
  // Without a shadow file the method ends before it touches the rep, so a shadow the rep already
  // has stays in place.
  const char* locFile = someParams.myShadowFile;
  if (!aRep || !locFile || !locFile[0] || strcmp(locFile, "<empty>") == 0)
    return;
  ZA3D_ShadowManager* locShadows = ZA3D_ShadowManager::GetInstance();
  if (!locShadows)
    return;
  // A rep that had a shadow gives the old one back first.
  if (aRep->myShadow)
    locShadows->ReleaseInstance(static_cast<ZA3D_ShadowInstance*>(aRep->myShadow));
  aRep->myShadow = locShadows->CreateInstance(anObject, locFile, someFlags);
}

bool SY3D_World::Has3DViewTexture() const
{
  return my3DViewTexture != nullptr;
}

bool SY3D_World::IsCraterEffect(const SYCO_GroundEffect& anEffect) const
{
  // The index is checked against the table before the lookup, and without a map no effect counts
  // as a crater.
  const SYCO_Map* locMap = GetGameMap();
  // An index from outside the map's table is no crater (the map would assert).
  if (!locMap || anEffect.myHitEffectIndex < 0 || anEffect.myHitEffectIndex >= locMap->GetNumHitEffects())
    return false;
  return locMap->GetHitEffectKind(anEffect) == 1;
}

int SY3D_World::QueueTerrainUpdate(int* aCounter)
{
  if (!myMap || !aCounter)
    return 0;
  // The counter is raised before the request is queued, so it already includes this update when
  // the map receives it. The result is 1 for a queued request and 0 when the map or the counter is
  // missing.
  ++*aCounter;
  myMap->QueueUpdate(aCounter, KI_Time::ourCurrentTime);
  return 1;
}

// ---- The shadow fade overlay ---------------------------------------------------------------------------

void SY3D_World::DrawShadowFadeQuad()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !myDefaultShader)
    return;
  // The shader variant is made at the first draw and kept in the member, so later frames reuse it.
  // Its format takes positions already in screen space, plus a colour, and therefore needs no
  // matrices.
  if (!myFullScreenVariant)
  {
    KR_VertexShaderSetupData locSetup;
    locSetup.myVertexFormat = KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_DIFFUSE;
    myFullScreenVariant = myDefaultShader->CreateVariant(locSetup);
  }
  KC_ASSERT(myFullScreenVariant && "fullscreenVertexShader");
  if (!myFullScreenVariant)
    return;
  float locStart = 0.0f, locStop = 0.0f;
  ZA3D_ShadowManager::GetScreenFade(locStart, locStop);
  const float W = float(locRender->GetSettings().myWidth);
  const float H = float(locRender->GetSettings().myHeight);
  // The fade's start and stop are fractions of the screen height, moved by half a pixel so that
  // the edges fall between pixel centres. With a height of 1080, 0.25 and 0.75 give 269.5 and
  // 809.5; a width of 1920 runs from -0.5 to 1919.5.
  const float locTop = locStart * H - 0.5f;
  const float locBottom = locStop * H - 0.5f;
  const float locLeft = -0.5f;
  const float locRight = W - 0.5f;
  // The top byte 0x55 is 85 of 255, so the band covers the picture at about a third of full
  // strength. In ARGB order it runs from green at the start of the fade to red at its end.
  const uint32_t locStartColor = 0x5500FF00u;
  const uint32_t locStopColor = 0x55FF0000u;
  // Two triangles share the diagonal from top right to bottom left and turn the same way, so
  // culling treats both alike.
  const ShadowFadeVertex locVertices[6] = {
    {locLeft, locTop, 0.5f, 1.0f, locStartColor},     {locRight, locTop, 0.5f, 1.0f, locStartColor},
    {locLeft, locBottom, 0.5f, 1.0f, locStopColor},   {locRight, locTop, 0.5f, 1.0f, locStartColor},
    {locRight, locBottom, 0.5f, 1.0f, locStopColor},  {locLeft, locBottom, 0.5f, 1.0f, locStopColor},
  };
  myDefaultShader->SelectVariant(myFullScreenVariant);
  // No texture on stage 0, so the colour comes from the vertices alone.
  locRender->SelectTexture(nullptr, 0);
  if (locRender->PreparePrimitives(KR_DRAWTYPES_TRIANGLELIST, 6, int(sizeof(ShadowFadeVertex)), locVertices))
    locRender->DrawPreparedPrimitives();
}

// ---- Trees and shadows --------------------------------------------------------------------------

void SY3D_World::RunSpeedTreeJob()
{
  if (ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance())
    locTrees->UpdateForests();
}

void SY3D_World::DestroySpeedTrees()
{
  // The forest pointer is only cleared, while the regions are deleted here as the world's own.
  // With the region pointer null, the three region methods below do nothing.
  ZA3D_SpeedTree::Destroy();
  myTreeForest = nullptr;
  delete myTreeRegions;
  myTreeRegions = nullptr;
}

void SY3D_World::SetTreeRegion(const KC_Rect& aRect, int aValue)
{
  if (myTreeRegions)
    myTreeRegions->Set(aRect, aValue);
}

void SY3D_World::ClearTreeRegion(const KC_Rect& aRect)
{
  if (myTreeRegions)
    myTreeRegions->Clear(aRect);
}

void SY3D_World::ClearTreeRegions()
{
  if (myTreeRegions)
    myTreeRegions->ClearAll();
}

float SY3D_World::GetSpeedTreeDistanceScale() const
{
  return ourAutolod.mySpeedTreeDistanceScale;
}

void SY3D_World::SetShadowDistance(float aDistance)
{
  // Without a shadow manager the distance is dropped, not kept for later, so the call has to come
  // after the manager exists.
  if (ZA3D_ShadowManager* locShadows = ZA3D_ShadowManager::GetInstance())
    locShadows->SetShadowDistance(aDistance);
}
