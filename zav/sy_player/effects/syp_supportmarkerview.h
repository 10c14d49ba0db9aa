// The support markers' view of the client: the projection, cursor, camera,
// strategic-map state and text measure the marker drawing asks for, taken
// from the HUD controller (SYP_UIHandler::ourServices and the HUD of
// ZAVP_Root::ourUIHandler), and the tangible UI's marker preview while a
// support weapon is placed. Each part is installed only where the host left
// it unset, and taken down only while it is still this one's.
#pragma once

class SYP_SupportPlacement;
class ZAVP_SupportMarkerContainer;

class SYP_SupportMarkerView
{
public:
  // Fills ZAVP_SupportMarkerContainer::ourView and the tangible UI's
  // preview service over someMarkers (null: the view only).
  static void Install(ZAVP_SupportMarkerContainer* someMarkers);
  static void Remove();
  static ZAVP_SupportMarkerContainer* GetMarkers();

  // The tangible UI's preview: the HUD's chosen support weapon previewed at
  // the target; aSecondPointOut receives the marker's direction, (0, 0, 1)
  // when nothing is previewed.
  static void PreviewSupportMarker(const SYP_SupportPlacement& aPlacement, const float (&aTarget)[3],
                                   float (&aSecondPointOut)[3]);
  // Hides or shows the markers with the HUD's drawing switch.
  static void SetHudShown(bool aShownFlag);
};
