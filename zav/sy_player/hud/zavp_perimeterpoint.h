// One perimeter point of a command point: a smaller capture circle that the
// teams take one by one. It shows the circle with two props (the 3D view's
// and the mega map's), one of five map markers by owner, and while the
// player points at its command point a line from the circle's edge to the
// command point. The fortification points the game attaches to it belong to
// the fortification container (zavp_cnmh_container.h); the command point
// owns, sorts, colours and draws its perimeter points.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class SY3D_Rep;
class SYP_MapMarker;
class Zek;
class ZAVP_CNMH_Container;
class ZAVP_CNMH_Zone;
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
    NUM_MARKERS = 5,
  };
  enum
  {
    PROP_WORLD = 0,
    PROP_MEGAMAP = 1,
    NUM_PROPS = 2,
  };
  // The props never show less than this alpha while drawn.
  static constexpr int MIN_PROP_ALPHA = 127;
  // The line fades in over 1/5 s and grows over 1/6 s (twice when it starts
  // at the command point, the first sixth being a wait).
  static constexpr float FADE_RATE = 5.0f;
  static constexpr float GROWTH_RATE = 6.0f;
  // The dashed line on the open mega map.
  static constexpr float MEGAMAP_LINE_THICKNESS = 2.0f;
  static constexpr float MEGAMAP_DASH_LENGTH = 3.0f;
  static constexpr float TOW_LINE_WIDTH = 2.0f;

  // The match and the screen as the perimeter points' drawing sees them
  // beyond the command points' match (ZAVP_CommandPoint::ourMatch); the
  // client player keeps it current.
  struct View
  {
    bool myMegaMapOpenFlag = false;
    // The mega map's "FILTER_SHOW_CPS".
    bool myMegaMapShowsCommandPointsFlag = true;
    bool myCameraSweepFlag = false;
    // The local player spectates with the all-teams view (team 1 is his).
    bool mySpectatorAllTeamsFlag = false;
    // The main view's viewport, fractions of the screen (left, top, right,
    // bottom).
    float myViewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // A world point in fractions of the screen: 0 on screen (or off its
    // sides), -1 behind the camera. Unset: the 3D world's view.
    int (*myProject)(const KC_Vector3f& aPoint, float (&anOut)[2]) = nullptr;
    // The prop type of a type name. Unset: the mission's.
    const Zek* (*myFindPropType)(const char* aName) = nullptr;
  };
  static View ourView;

  // The line tunables, console "CommandPoint.LineThickness",
  // "CommandPoint.DashLength", "CommandPoint.IsDashed" and
  // "CommandPoint.TOWLine".
  static float ourLineThickness;
  static float ourDashLength;
  static bool ourIsDashed;
  static bool ourTowLine;

  // The five markers, not owned; any may be null (then nothing shows it).
  struct Markers
  {
    SYP_MapMarker* myMarkers[NUM_MARKERS] = {};
  };

  // aType and aMegaMapType are the instance's type members (null: no prop;
  // a missing or empty mega-map type falls back to aType).
  ZAVP_PerimeterPoint(const KC_Vector3f& aPosition, float aRadius, int anId, const Zek* aType,
                      const Zek* aMegaMapType, int anOwner, const Markers& someMarkers,
                      ZAVP_CommandPoint* aCommandPoint, ZAVP_CNMH_Container* aFortifications);
  // Without props, markers and fortification points.
  ZAVP_PerimeterPoint(const KC_Vector3f& aPosition, float aRadius, int anId, int anOwner,
                      ZAVP_CommandPoint* aCommandPoint);
  ~ZAVP_PerimeterPoint();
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
  SYP_MapMarker* GetCurrentMarker() const { return myMarkers.myMarkers[myMarker]; }
  bool IsMarkerShown() const { return myMarkerShownFlag; }
  void HideMarker();
  void ShowMarker();
  // The current marker's colour; the assault "next" marker's colour.
  void SetMarkerColor(uint32_t aColor);
  void SetAssaultMarkerColor(uint32_t aColor);
  uint32_t GetMarkerColor(int aMarker) const { return myMarkerColors[aMarker]; }
  // The team's command-point state on the props.
  void SetTeamSurface(int aTeam);
  // Both props turn along the direction.
  void SetDirection(const KC_Vector3f& aDirection);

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
  // The cursor lies in the circle; a change tells the fortification
  // container.
  void SetHovered(bool aFlag);
  bool IsHovered() const { return myHoveredFlag; }
  void SetVisible(bool aFlag);
  bool IsVisible() const { return myVisibleFlag; }

  // Per frame from the command point: the circle's props at height aSize
  // and the command line.
  void Draw(float aSize, bool aCommandPointHoveredFlag);
  float GetSize() const { return mySize; }
  float GetFade() const { return myFade; }
  float GetLineGrowth() const { return myLineGrowth; }
  bool IsLineFromEdge() const { return myLineFromEdgeFlag; }
  SY3D_Rep* GetProp(int aWhich) const { return myProps[aWhich]; }

  // A fortification point of the game attached to this point.
  bool AddCNMH_Zone(int aZoneId, int aLevel);
  int GetNumZones() const { return myZones.Count(); }
  ZAVP_CNMH_Zone* GetZone(int anIndex) const { return myZones[anIndex]; }
  void SetContributing(bool aFlag) { myContributingFlag = aFlag; }
  bool IsContributing() const { return myContributingFlag; }
  void SetContributionTime(float aTime) { myContributionTime = aTime; }
  float GetContributionTime() const { return myContributionTime; }

  // The front line's anchors (x, z), set by the command point.
  float myLeftAnchor[2] = {0.0f, 0.0f};
  float myRightAnchor[2] = {0.0f, 0.0f};

private:
  static void RegisterConsoleVariables();
  static bool IsMegaMapOpen();
  static int GameMode();
  static int LocalTeam();
  bool CreateProps(const Zek* aType, const Zek* aMegaMapType, int anOwner);
  SY3D_Rep* CreateProp(bool aMegaMapFlag, const Zek* aType);
  static void SetPropRadius(SY3D_Rep* aProp, float aRadius);
  void DrawProps(float aSize, uint32_t aColor);
  // The fade and the length of the line this frame; false when nothing of
  // it shows.
  bool StepLine(bool aShownFlag, float& aLengthOut);
  void DrawCommandLine(uint32_t aColor, float aLength);
  void DrawLine(const float (&anEdge)[2], const float (&aCommandPoint)[2], float aLength, uint32_t aColor);

  int myId;
  float myCurrentColor[4] = {146.0f, 243.0f, 252.0f, 128.0f};
  float myTargetColor[4] = {146.0f, 243.0f, 252.0f, 128.0f};
  float myFade = 0.0f;
  float myLineGrowth = 0.0f;
  int myMarker = MARKER_NEUTRAL;
  Markers myMarkers;
  uint32_t myMarkerColors[NUM_MARKERS] = {};
  ZAVP_CommandPoint* myCommandPoint;
  ZAVP_CNMH_Container* myFortifications;
  KC_Vector3f myPosition;
  SY3D_Rep* myProps[NUM_PROPS] = {};
  float myRadius;
  float myRadiusSquared;
  int myOwner = 0;
  bool myHighlightedFlag = false;
  bool myHoveredFlag = false;
  bool myLineFromEdgeFlag = false;
  bool myWasShownFlag = false;
  float myShowTime = 0.0f;
  KC_GrowingArray<ZAVP_CNMH_Zone*> myZones;
  bool myContributingFlag = false;
  float myContributionTime = 0.0f;
  bool myVisibleFlag = true;
  bool myMarkerShownFlag = false;
  float mySize = 0.0f;
};
