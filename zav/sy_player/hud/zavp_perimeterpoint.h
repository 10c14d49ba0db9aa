// One perimeter point of a command point: a smaller capture circle that the
// teams take one by one. Here the part its command point drives: position,
// radius, owner, the front-line anchors, the colour that the command point
// moves towards its target each frame, the highlight and hover flags and
// which of the five map markers it shows. The props, the map markers, the
// command line and the fortification points come with the full client
// presentation.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class ZAVP_CommandPoint;

class ZAVP_PerimeterPoint
{
public:
  // The map marker shown.
  enum Marker
  {
    MARKER_NEUTRAL = 0,
    MARKER_OWN = 1,
    MARKER_ENEMY = 2,
    MARKER_CONTESTED = 3,
    MARKER_ASSAULT_ENEMY_NEXT = 4,
  };

  ZAVP_PerimeterPoint(const KC_Vector3f& aPosition, float aRadius, int anId, int anOwner,
                      ZAVP_CommandPoint* aCommandPoint);
  ZAVP_PerimeterPoint(const ZAVP_PerimeterPoint&) = delete;
  ZAVP_PerimeterPoint& operator=(const ZAVP_PerimeterPoint&) = delete;

  int GetId() const { return myId; }
  const KC_Vector3f& GetPosition() const { return myPosition; }
  float GetRadius() const { return myRadius; }
  float GetRadiusSquared() const { return myRadiusSquared; }
  ZAVP_CommandPoint* GetCommandPoint() const { return myCommandPoint; }

  // The owner (0 neutral) and the marker that goes with it; the command
  // point's enemy-taking state follows.
  void SetOwner(int aTeam);
  int GetOwner() const { return myOwner; }
  // 1 when neutral, 0 when the local team owns it, 2 otherwise.
  int GetRelation() const;
  // The marker chosen again from the owner and the command point's state.
  void RefreshMarker();
  int GetMarker() const { return myMarker; }
  bool IsMarkerShown() const { return myMarkerShownFlag; }

  // The target alpha is 255 when the HUD draws and the point or its command
  // point is hovered, else 0.
  void SetTargetAlpha(bool aHoverFlag);
  // Moves each channel of the shown colour towards the target by at most
  // aStep.
  void MoveColorTowardsTarget(float aStep);
  void SetTargetColor(uint32_t anRgb, float anAlpha);
  void SetColor(uint32_t anRgb, float anAlpha);
  void SetAlpha(float anAlpha) { myCurrentColor[3] = anAlpha; }
  // Both colours' alpha 0: nothing of the circle shows.
  void HideHighlight();
  // 0xAARRGGBB from the shown colour, each channel truncated.
  uint32_t GetPackedColor() const;
  const float* GetCurrentColor() const { return myCurrentColor; }
  const float* GetTargetColor() const { return myTargetColor; }

  void SetHighlighted(bool aFlag) { myHighlightedFlag = aFlag; }
  bool IsHighlighted() const { return myHighlightedFlag; }
  // The cursor lies in the circle.
  void SetHovered(bool aFlag) { myHoveredFlag = aFlag; }
  bool IsHovered() const { return myHoveredFlag; }
  void SetVisible(bool aFlag);
  bool IsVisible() const { return myVisibleFlag; }

  // Per frame from the command point: the circle's height.
  void Draw(float aSize, bool aCommandPointHoveredFlag);
  float GetSize() const { return mySize; }

  // The front line's anchors (x, z), set by the command point.
  float myLeftAnchor[2] = {0.0f, 0.0f};
  float myRightAnchor[2] = {0.0f, 0.0f};

private:
  int myId;
  ZAVP_CommandPoint* myCommandPoint;
  KC_Vector3f myPosition;
  float myRadius;
  float myRadiusSquared;
  int myOwner = 0;
  float myCurrentColor[4] = {146.0f, 243.0f, 252.0f, 128.0f};
  float myTargetColor[4] = {146.0f, 243.0f, 252.0f, 128.0f};
  int myMarker = MARKER_NEUTRAL;
  bool myMarkerShownFlag = false;
  bool myHighlightedFlag = false;
  bool myHoveredFlag = false;
  bool myVisibleFlag = true;
  float mySize = 0.0f;
};
