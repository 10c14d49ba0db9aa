#include "gameplayoverviewpicture.h"

#include "gameplayoverviewview.h"
#include "kc_debug.h"
#include "kc_matrix44.h"
#include "kc_vector3f.h"
#include "kg_guidrawer.h"
#include "kr_camera.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "sy3d_environment.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldlight.h"
#include "sy3d_worldpasses.h"

#include <algorithm>
#include <cstring>
#include <utility>

const char* const GameplayOverviewPicture::TARGET_NAME = "zaved_GameplayMap_Default";
const char* const GameplayOverviewPicture::STAGING_NAME = "zaved_GameplayMap_Staging";
const char* const GameplayOverviewPicture::READ_FAILED_TEXT = "MapTextureData failed";

namespace
{
  // A render target with depth, and a texture of the same size the
  // processor reads.
  const uint32_t TARGET_FLAGS = KR_TEXTUREFLAG_NOPIXELS | KR_TEXTUREFLAG_NOPIXELS_EXTRA | KR_TEXTUREFLAG_EXACTSIZE |
                                KR_TEXTUREFLAG_NOQUALITYREDUCTION2;
  const uint32_t STAGING_FLAGS = KR_TEXTUREFLAG_NOPIXELS2 | KR_TEXTUREFLAG_EXACTSIZE;
  const int ROW_BYTES = GameplayOverviewPicture::SIDE * 4;

  // The 3D front end's world, when there is one to draw.
  SY3D_World* locWorld()
  {
    SY3D_Render* f = SY3D_Render::GetInstance();
    return f && !f->IsWorldFrameSuspended() && !f->IsInMiniView() ? f->GetWorld() : nullptr;
  }
}

GameplayOverviewPicture::~GameplayOverviewPicture()
{
  if (myTarget || myStaging)
  {
    KR_RenderLock locLock;
    ReleaseTextures();
  }
}

void GameplayOverviewPicture::ReleaseTextures()
{
  if (myTarget)
    myTarget->Release();
  if (myStaging)
    myStaging->Release();
  myTarget = myStaging = nullptr;
}

void GameplayOverviewPicture::MakeCamera(const GameplayOverviewView& aView, KR_Camera& aCameraOut)
{
  KC_Matrix44& m = aCameraOut.myMatrix;
  m = KC_Matrix44::Identity();
  // Rows: right (-x), up (-z), forward (down).
  m(0, 0) = -1.0f;
  m(1, 1) = 0.0f, m(1, 2) = -1.0f;
  m(2, 1) = -1.0f, m(2, 2) = 0.0f;
  m.SetTranslation(KC_Vector3f(aView.myCameraX, aView.myCameraHeight, aView.myCameraZ));
  aCameraOut.myOrthographic = false;
  aCameraOut.myFov = aView.myFieldOfView;
  aCameraOut.SetNearFar(std::max(10.0f, aView.myCameraHeight - 100.0f), aView.myCameraHeight + 100.0f);
  aCameraOut.SetViewport(0, 0, SIDE, SIDE, 1.0f);
  aCameraOut.UpdateProjection(1.0f);
}

bool GameplayOverviewPicture::MakeTextures()
{
  if (myTarget && (myTarget->GetAllocatedWidth() != SIDE || myTarget->GetAllocatedHeight() != SIDE))
    ReleaseTextures();
  if (myTarget && myStaging)
    return true;
  ReleaseTextures();
  KR_TexturePixelData locTarget = {SIDE, SIDE, 32, nullptr, 0};
  KR_TexturePixelData locStaging = locTarget;
  myTarget = KR_Texture::GetTexture(TARGET_NAME, KR_Texture::KIND_32BIT, TARGET_FLAGS, &locTarget);
  myStaging = KR_Texture::GetTexture(STAGING_NAME, KR_Texture::KIND_32BIT, STAGING_FLAGS, &locStaging);
  if (myTarget && myStaging)
    return true;
  KC_ERROR("The gameplay overview map has no %d x %d %s", SIDE, SIDE, myTarget ? "readable texture" : "render target");
  ReleaseTextures();
  return false;
}

void GameplayOverviewPicture::DrawScene(KR_Render& aRender, const GameplayOverviewView& aView, Overlay anOverlay,
                                        void* aData)
{
  const KR_Rect locRect = {0, 0, SIDE, SIDE};
  aRender.SetRenderTarget(myTarget, true, 0);
  aRender.SetViewport(0, 0, SIDE, SIDE, 0.0f, 1.0f);
  aRender.Clear(&locRect, 1 | 2 | 4, 0xFF000000, 1.0f, 0);
  // The GUI drawer places its screen pixels by its view's viewport, which
  // is the back buffer's: over the picture it is the picture's.
  struct DrawerViewport
  {
    KR_View* myView = nullptr;
    int mySaved[4] = {0, 0, 0, 0};
    DrawerViewport()
    {
      KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
      myView = d ? d->GetView() : nullptr;
      if (!myView)
        return;
      const KR_Camera& c = myView->myCamera;
      mySaved[0] = c.myViewportX, mySaved[1] = c.myViewportY;
      mySaved[2] = c.myViewportWidth, mySaved[3] = c.myViewportHeight;
      myView->myCamera.SetViewport(0, 0, SIDE, SIDE, 0.0f);
    }
    ~DrawerViewport()
    {
      if (myView)
        myView->myCamera.SetViewport(mySaved[0], mySaved[1], mySaved[2], mySaved[3], 0.0f);
    }
  } locDrawerViewport;
  SY3D_World* w = locWorld();
  if (!w)
  {
    // No map world: the overlay alone, over black, and what it gave the
    // GUI drawer.
    if (anOverlay)
      anOverlay(aData);
    if (KG_GuiDrawer* d = KG_GuiDrawer::GetInstance())
      d->Render();
    return;
  }
  KR_Camera locCamera;
  MakeCamera(aView, locCamera);
  KR_Texture* locSavedScene = SY3D_WorldPasses::ourSceneTarget;
  SY3D_WorldPasses::ourSceneTarget = myTarget;
  // The overview state of the world: the megamap switch with its view
  // planes (the world gives its camera these, and its usual far plane lies
  // nearer than the ground below the overview's camera), turned off again
  // only when this render turned it on, and fog far beyond the camera's
  // height, so that the ground shows rather than the fog's colour.
  const bool locSwitchedFlag = !w->myMegamapMode;
  const float locNear = SY3D_WorldLight::GetNearPlane(), locFar = SY3D_WorldLight::GetFarPlane();
  if (locSwitchedFlag)
  {
    w->myMegamapMode = true;
    SY3D_WorldLight::SetNearFar(OVERVIEW_NEAR, OVERVIEW_FAR);
  }
  SY3D_Environment* e = SY3D_Environment::GetInstance();
  const float locFog[4] = {e ? e->myFogStart : 0.0f, e ? e->myFogEnd : 0.0f, e ? e->myFogThreshold : 0.0f,
                           e ? e->myFogExponent : 0.0f};
  if (e)
  {
    e->myFogStart = FOG_START;
    e->myFogEnd = FOG_END;
    e->myFogThreshold = FOG_THRESHOLD;
    e->myFogExponent = FOG_EXPONENT;
  }
  SY3D_Render::GetInstance()->RenderMiniView(locCamera, aView.myFieldOfView * LOD_SCALE, false, anOverlay, aData);
  if (e)
  {
    e->myFogStart = locFog[0];
    e->myFogEnd = locFog[1];
    e->myFogThreshold = locFog[2];
    e->myFogExponent = locFog[3];
  }
  if (locSwitchedFlag)
  {
    w->myMegamapMode = false;
    SY3D_WorldLight::SetNearFar(locNear, locFar);
  }
  SY3D_WorldPasses::ourSceneTarget = locSavedScene;
}

GameplayOverviewPicture::RenderResult GameplayOverviewPicture::Render(const GameplayOverviewView& aView,
                                                                      Overlay anOverlay, void* aData,
                                                                      bool aReadBackFlag,
                                                                      const std::vector<SY3D_Rep*>* someHiddenReps)
{
  KR_RenderTryLock locLock;
  if (!locLock.IsLocked())
    return PICTURE_BUSY;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
  {
    KC_ERROR("The gameplay overview map cannot be drawn without a renderer");
    return PICTURE_FAILED;
  }
  if (!MakeTextures())
    return PICTURE_FAILED;
  KR_Texture* locSavedTarget = locRender->GetRenderTarget();
  if (!locRender->BeginDraw(true))
  {
    KC_ERROR("The gameplay overview map could not be drawn: the renderer cannot begin a frame");
    return PICTURE_FAILED;
  }
  // The hidden models' alphas, to be given back.
  std::vector<std::pair<SY3D_Rep*, int>> locHidden;
  if (someHiddenReps)
    for (SY3D_Rep* r : *someHiddenReps)
      if (r)
      {
        locHidden.emplace_back(r, r->GetAlpha());
        r->SetAlpha(0);
      }
  DrawScene(*locRender, aView, anOverlay, aData);
  for (auto it = locHidden.rbegin(); it != locHidden.rend(); ++it)
    it->first->SetAlpha(it->second);
  locRender->EndDraw();
  locRender->SetRenderTarget(locSavedTarget, true, 0);
  return !aReadBackFlag || ReadBack(*locRender) ? PICTURE_RENDERED : PICTURE_FAILED;
}

bool GameplayOverviewPicture::ReadBack(KR_Render& aRender)
{
  void* locData = nullptr;
  int locPitch = 0;
  if (!aRender.CopyTexture(myStaging, myTarget) || !aRender.LockTextureForCpu(myStaging, &locData, &locPitch) ||
      !locData || locPitch < ROW_BYTES)
  {
    if (locData)
      aRender.UnlockTextureForCpu(myStaging);
    KC_ERROR("%s", READ_FAILED_TEXT);
    return false;
  }
  std::vector<uint32_t> locPixels(static_cast<size_t>(SIDE) * SIDE);
  // Padded rows are taken row by row.
  for (int y = 0; y < SIDE; ++y)
    memcpy(locPixels.data() + static_cast<size_t>(y) * SIDE, static_cast<const unsigned char*>(locData) +
                                                                  static_cast<size_t>(y) * static_cast<size_t>(locPitch),
           ROW_BYTES);
  aRender.UnlockTextureForCpu(myStaging);
  // The Direct3D 10 renderer's targets hold red in byte 0: bytes 0 and 2
  // change places, for blue, green, red, alpha.
  if (KR_Render::ourRenderType == KR_Render::RENDERTYPE_D3D10)
    for (uint32_t& p : locPixels)
      p = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
  myPixels.swap(locPixels);
  return true;
}

std::vector<uint32_t> GameplayOverviewPicture::GetOpaquePixels() const
{
  std::vector<uint32_t> locOut(myPixels.size());
  for (size_t i = 0; i < myPixels.size(); ++i)
    locOut[i] = myPixels[i] & 0xFFFFFFu;
  return locOut;
}
