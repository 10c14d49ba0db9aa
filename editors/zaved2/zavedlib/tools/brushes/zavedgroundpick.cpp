/*
 * Turns pointer positions into world rays and ground points, and world points into screen
 * positions. Every query first copies the editor camera into the world's view, because the
 * projection and the ray origin are read from that view. Calling any of them therefore changes the
 * world's camera as a side effect.
 */
#include "zavedgroundpick.h"

#include "kc_misc.h"
#include "kr_camera.h"
#include "kr_render.h"
#include "kr_view.h"
#include "sy3d_projection.h"
#include "zavedrender.h"
#include "zavedworld.h"

namespace
{
  // Far enough to cross the map and its surround from any camera height.
  const float locPickLength = 20000.0f;

  // The world's main view takes the editor camera over the whole back
  // buffer, so that picking and projecting see what the next frame shows
  // and view fractions mean the same to both.
  bool locSyncView(ZavedRender* aRenderer, ZavedWorld* aWorld)
  {
    if (!aRenderer || !aWorld || !aWorld->myView)
      return false;
    // A copy, so the viewport change below does not reach the editor's own camera.
    KR_Camera locCamera = aRenderer->GetMainCamera();
    if (const KR_Render* locRender = KR_Render::GetInstance())
    {
      const int w = locRender->GetSettings().myWidth, h = locRender->GetSettings().myHeight;
      // The viewport is reset only when it differs, and never to an empty size; without a usable
      // size the camera keeps its own.
      if (w > 0 && h > 0 && (locCamera.myViewportX != 0 || locCamera.myViewportY != 0 ||
                             locCamera.myViewportWidth != w || locCamera.myViewportHeight != h))
        locCamera.SetViewport(0, 0, w, h, -1.0f);
    }
    aWorld->SetCamera(locCamera);
    return true;
  }
}

bool ZavedGroundPick::GetPointerRay(ZavedRender* aRenderer, ZavedWorld* aWorld, const KC_Vector2f& aPosition,
                                    KC_Vector3f& anOriginOut, KC_Vector3f& aDirectionOut)
{
  // Rejects unusable coordinates before the world's camera is touched; the outputs stay unwritten
  // on failure.
  if (!KC_Misc::SanityCheckFloat(aPosition.x) || !KC_Misc::SanityCheckFloat(aPosition.y))
    return false;
  if (!locSyncView(aRenderer, aWorld))
    return false;
  SY3D_Projection(*aWorld->myView).ScreenToWorldDirection(aPosition.x, aPosition.y, aDirectionOut);
  anOriginOut = aWorld->myView->myCamera.myMatrix.GetTranslation();
  return true;
}

// The surround is tried only when the terrain is missed, so a terrain hit wins without the two
// distances being compared.
ZavedGroundPick::Hit ZavedGroundPick::Intersect(ZavedRender* aRenderer, ZavedWorld* aWorld,
                                                const KC_Vector2f& aPosition, KC_Vector3f& aHitOut)
{
  KC_Vector3f locFrom, locDirection;
  if (!GetPointerRay(aRenderer, aWorld, aPosition, locFrom, locDirection))
    return HIT_NONE;
  const KC_Vector3f locTo = locFrom + locDirection * locPickLength;
  if (aWorld->IntersectTerrain(locFrom, locTo, aHitOut))
    return HIT_MAP;
  if (aWorld->IntersectSurround(locFrom, locTo, aHitOut))
    return HIT_SURROUND;
  return HIT_NONE;
}

bool ZavedGroundPick::WorldToScreen(ZavedRender* aRenderer, ZavedWorld* aWorld, const KC_Vector3f& aPoint,
                                    float& anXOut, float& aYOut)
{
  if (!locSyncView(aRenderer, aWorld))
    return false;
  return aWorld->WorldToScreen(aPoint, &anXOut, &aYOut);
}
