/*
 * Connects the support marker container to the HUD by filling tables of function pointers with the
 * local functions here, which look up the HUD and its services afresh at each call. Install and
 * Remove belong together: two flags record which table was filled here, so that Remove clears no
 * one else's entries. The preview and the HUD switch work on the container that Install stored,
 * and touch no marker without one.
 */
#include "syp_supportmarkerview.h"

#include "kc_vector3f.h"
#include "syco_supportthing.h"
#include "syp_player.h"
#include "syp_tangibleui.h"
#include "syp_tangibleui_zones.h"
#include "syp_uihandler.h"
#include "zavo_supportmanager.h"
#include "zavp_root.h"
#include "zavp_supportmarkercontainer.h"

#include <cmath>

namespace
{
ZAVP_SupportMarkerContainer* locMarkers = nullptr;
bool locViewFlag = false;
bool locPreviewFlag = false;

// The HUD projection's code 0 is a point on the screen; the depth is the
// point's distance from the camera.
bool locProject(const KC_Vector3f& aPoint, float* anXOut, float* aYOut, float* aDepthOut)
{
  const SYP_UIHandler::Services& s = SYP_UIHandler::ourServices;
  if (!s.myProject)
    return false;
  float locScreen[2] = {0.0f, 0.0f};
  // On failure the outputs are left as they were, so a caller may read them only after true.
  if (s.myProject(aPoint, false, locScreen) != 0)
    return false;
  *anXOut = locScreen[0];
  *aYOut = locScreen[1];
  // A missing camera position does not fail the projection; the depth is then 0.
  if (s.myCameraPosition)
  {
    const KC_Vector3f d = aPoint - s.myCameraPosition();
    *aDepthOut = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  }
  else
    *aDepthOut = 0.0f;
  return true;
}

// Where the camera's forward ray meets the ground plane; the camera's own
// position when it looks level or up.
KC_Vector3f locLookAtPoint()
{
  const SYP_UIHandler::Services& s = SYP_UIHandler::ourServices;
  const KC_Vector3f locPosition = s.myCameraPosition ? s.myCameraPosition() : KC_Vector3f(0.0f, 0.0f, 0.0f);
  const KC_Vector3f locForward = s.myCameraForward ? s.myCameraForward() : KC_Vector3f(0.0f, 0.0f, 1.0f);
  // Rejects level and rising rays and keeps the division below away from zero.
  if (locForward.y >= -1.0e-4f)
    return locPosition;
  // The ground plane is y = 0. A camera at height 50 with a forward y of -0.5 gives t = 100, which
  // brings the point down to 0; a camera on or below the plane gives no positive t and falls back
  // to its own position.
  const float t = -locPosition.y / locForward.y;
  return t > 0.0f ? locPosition + locForward * t : locPosition;
}

void locCursor(float* anXOut, float* aYOut)
{
  if (SYP_UIHandler::ourServices.myCursor)
    SYP_UIHandler::ourServices.myCursor(anXOut, aYOut);
  else
  {
    *anXOut = -1.0f;
    *aYOut = -1.0f;
  }
}

bool locIsMegaMapOpen() { return ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsMegaMapOpen(); }

// The HUD's text box beside the icon; false for an empty box (no font).
bool locMeasureTextBox(const KC_LocChar* aText, const float (&aRect)[4], int anAlignment, float aSpacing,
                       float (&aBoxOut)[4])
{
  SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler;
  if (!locHud || !aText)
    return false;
  locHud->MeasureHudText(aText, anAlignment, aRect, aSpacing, aBoxOut);
  // The font is fetched again with each measurement, so the view follows the HUD's current font
  // even if there was no HUD at Install.
  ZAVP_SupportMarkerContainer::ourView.myHudFont = locHud->GetHudFont();
  return aBoxOut[2] > aBoxOut[0] && aBoxOut[3] > aBoxOut[1];
}

} // namespace

void SYP_SupportMarkerView::Install(ZAVP_SupportMarkerContainer* someMarkers)
{
  // Replaced at each call, even when both tables are already filled, so a second Install can
  // switch containers.
  locMarkers = someMarkers;
  ZAVP_SupportMarkerContainer::View& v = ZAVP_SupportMarkerContainer::ourView;
  // myProject stands for the whole view: if it is set, none of the other entries is touched.
  if (!v.myProject)
  {
    v.myProject = &locProject;
    v.myLookAtPoint = &locLookAtPoint;
    v.myCursor = &locCursor;
    v.myIsMegaMapOpen = &locIsMegaMapOpen;
    v.myMeasureTextBox = &locMeasureTextBox;
    if (ZAVP_Root::ourUIHandler)
      v.myHudFont = ZAVP_Root::ourUIHandler->GetHudFont();
    locViewFlag = true;
  }
  SYP_TangibleUI::ZoneServices& z = SYP_TangibleUI::ourZoneServices;
  if (someMarkers && !z.myPreviewSupportMarker)
  {
    z.myPreviewSupportMarker = &SYP_SupportMarkerView::PreviewSupportMarker;
    locPreviewFlag = true;
  }
}

void SYP_SupportMarkerView::Remove()
{
  ZAVP_SupportMarkerContainer::View& v = ZAVP_SupportMarkerContainer::ourView;
  // The flag alone is not enough, since another owner may have replaced the entry after Install;
  // the view is then left alone. Otherwise it returns to a default-built View, font included.
  if (locViewFlag && v.myProject == &locProject)
    v = ZAVP_SupportMarkerContainer::View();
  SYP_TangibleUI::ZoneServices& z = SYP_TangibleUI::ourZoneServices;
  if (locPreviewFlag && z.myPreviewSupportMarker == &SYP_SupportMarkerView::PreviewSupportMarker)
    z.myPreviewSupportMarker = nullptr;
  locViewFlag = false;
  locPreviewFlag = false;
  locMarkers = nullptr;
}

ZAVP_SupportMarkerContainer* SYP_SupportMarkerView::GetMarkers() { return locMarkers; }

void SYP_SupportMarkerView::PreviewSupportMarker(const SYP_SupportPlacement& aPlacement, const float (&aTarget)[3],
                                                 float (&aSecondPointOut)[3])
{
  // Written before the checks, so that each early return leaves a usable direction.
  aSecondPointOut[0] = 0.0f;
  aSecondPointOut[1] = 0.0f;
  aSecondPointOut[2] = 1.0f;
  SYP_UIHandler* locHud = ZAVP_Root::ourUIHandler;
  const SYCO_SupportThing* locThing =
    locHud ? SYP_Player::FindSupportThing(locHud->GetSupportWeaponIndex()) : nullptr;
  if (!locMarkers || !locThing)
    return;
  const float* f = aPlacement.GetFirstPoint();
  KC_Vector3f locDirection(0.0f, 0.0f, 1.0f);
  // locDirection is copied out only after a true result; on false the default above stands.
  if (!locMarkers->PreviewMarker(locThing, aPlacement.IsAiming(), aPlacement.IsArmed(),
                                 KC_Vector3f(aTarget[0], aTarget[1], aTarget[2]), locDirection, aPlacement.IsAiming(),
                                 KC_Vector3f(f[0], f[1], f[2])))
    return;
  aSecondPointOut[0] = locDirection.x;
  aSecondPointOut[1] = locDirection.y;
  aSecondPointOut[2] = locDirection.z;
}

void SYP_SupportMarkerView::SetHudShown(bool aShownFlag)
{
  if (!locMarkers)
    return;
  if (aShownFlag)
    locMarkers->ShowMarkers();
  else
    locMarkers->HideMarkers();
}
