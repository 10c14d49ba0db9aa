#include "zavp_perimeterpoint.h"

#include "kc_debug.h"
#include "zavp_commandpoint.h"

#include <algorithm>

ZAVP_PerimeterPoint::ZAVP_PerimeterPoint(const KC_Vector3f& aPosition, float aRadius, int anId, int anOwner,
                                         ZAVP_CommandPoint* aCommandPoint)
  : myId(anId)
  , myCommandPoint(aCommandPoint)
  , myPosition(aPosition)
  , myRadius(aRadius)
  , myRadiusSquared(aRadius * aRadius)
{
  KC_DEBUG("Adding PP %i", anId);
  myOwner = anOwner;
  RefreshMarker();
}

void ZAVP_PerimeterPoint::SetOwner(int aTeam)
{
  const ZAVP_CommandPoint::Match& m = ZAVP_CommandPoint::ourMatch;
  myMarkerShownFlag = false;
  if (aTeam == 0)
    myMarker = MARKER_NEUTRAL;
  else if (aTeam == m.myLocalTeam)
    myMarker = MARKER_OWN;
  else if (m.myGameMode == ZAVP_CommandPoint::MODE_ASSAULT && myCommandPoint && myCommandPoint->IsContested())
    myMarker = MARKER_ASSAULT_ENEMY_NEXT;
  else
    myMarker = MARKER_ENEMY;
  myOwner = aTeam;
  myMarkerShownFlag = true;
  if (myCommandPoint)
    myCommandPoint->UpdateEnemyTaking();
}

int ZAVP_PerimeterPoint::GetRelation() const
{
  if (myOwner == 0)
    return 1;
  return myOwner == ZAVP_CommandPoint::ourMatch.myLocalTeam ? 0 : 2;
}

void ZAVP_PerimeterPoint::RefreshMarker()
{
  const ZAVP_CommandPoint::Match& m = ZAVP_CommandPoint::ourMatch;
  myMarkerShownFlag = false;
  const bool locEnemyTaking = myCommandPoint && myCommandPoint->IsOwner(0) && myCommandPoint->IsEnemyTaking();
  if (myOwner == 0)
    myMarker = locEnemyTaking ? MARKER_CONTESTED : MARKER_NEUTRAL;
  else if (m.myGameMode == ZAVP_CommandPoint::MODE_ASSAULT && myCommandPoint && myCommandPoint->IsContested())
    myMarker = MARKER_ASSAULT_ENEMY_NEXT;
  else if (myOwner > 0)
    myMarker = myOwner == m.myLocalTeam ? MARKER_OWN : MARKER_ENEMY;
  if (!myCommandPoint || myCommandPoint->IsVisible())
    myMarkerShownFlag = true;
}

void ZAVP_PerimeterPoint::SetTargetAlpha(bool aHoverFlag)
{
  const bool locShown = ZAVP_CommandPoint::ourMatch.myHudDrawingFlag && (aHoverFlag || myHoveredFlag);
  myTargetColor[3] = locShown ? 255.0f : 0.0f;
}

void ZAVP_PerimeterPoint::MoveColorTowardsTarget(float aStep)
{
  for (int i = 0; i < 4; ++i)
  {
    const float locDelta = myTargetColor[i] - myCurrentColor[i];
    myCurrentColor[i] += std::clamp(locDelta, -aStep, aStep);
  }
}

void ZAVP_PerimeterPoint::SetTargetColor(uint32_t anRgb, float anAlpha)
{
  myTargetColor[0] = (float)((anRgb >> 16) & 0xFF);
  myTargetColor[1] = (float)((anRgb >> 8) & 0xFF);
  myTargetColor[2] = (float)(anRgb & 0xFF);
  myTargetColor[3] = anAlpha;
}

void ZAVP_PerimeterPoint::SetColor(uint32_t anRgb, float anAlpha)
{
  myCurrentColor[0] = (float)((anRgb >> 16) & 0xFF);
  myCurrentColor[1] = (float)((anRgb >> 8) & 0xFF);
  myCurrentColor[2] = (float)(anRgb & 0xFF);
  myCurrentColor[3] = anAlpha;
}

void ZAVP_PerimeterPoint::HideHighlight()
{
  myCurrentColor[3] = 0.0f;
  myTargetColor[3] = 0.0f;
}

uint32_t ZAVP_PerimeterPoint::GetPackedColor() const
{
  auto locChannel = [](float aValue) { return (uint32_t)std::clamp((int)aValue, 0, 255); };
  return locChannel(myCurrentColor[3]) << 24 | locChannel(myCurrentColor[0]) << 16 |
         locChannel(myCurrentColor[1]) << 8 | locChannel(myCurrentColor[2]);
}

void ZAVP_PerimeterPoint::SetVisible(bool aFlag)
{
  myVisibleFlag = aFlag;
  if (!aFlag)
    myMarkerShownFlag = false;
}

void ZAVP_PerimeterPoint::Draw(float aSize, bool aCommandPointHoveredFlag)
{
  (void)aCommandPointHoveredFlag;
  if (!myVisibleFlag || !ZAVP_CommandPoint::ourMatch.myHudDrawingFlag)
    return;
  mySize = aSize;
}
