// The arithmetic of the gameplay overview map's view, apart from its window:
// the straight-down camera and its field of view, the conversions between
// the 640 x 640 picture's pixels and the world, the hit tests of markers and
// of rectangle and deployment-zone edges, the clamps of the drags, and the
// eased wheel zoom. The window feeds it the mouse and the map's rectangles
// and hands the results to the gameplay tool.
#pragma once

// An integer rectangle of world units: {x0, z0, x1, z1}, x0 <= x1, z0 <= z1.
struct OverviewRect
{
  int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  bool IsZero() const { return x0 == 0 && z0 == 0 && x1 == 0 && z1 == 0; }
};

// A rectangle of picture pixels, left < right and top < bottom.
struct OverviewScreenRect
{
  int left = 0, top = 0, right = 0, bottom = 0;
};

// What the mouse drags. 1 to 8 are the edges and corners of a rectangle in
// screen orientation.
enum OverviewDragMode
{
  OVERVIEW_DRAG_NONE = 0,
  OVERVIEW_DRAG_TOP = 1,
  OVERVIEW_DRAG_LEFT = 2,
  OVERVIEW_DRAG_RIGHT = 3,
  OVERVIEW_DRAG_BOTTOM = 4,
  OVERVIEW_DRAG_TOP_LEFT = 5,
  OVERVIEW_DRAG_BOTTOM_LEFT = 6,
  OVERVIEW_DRAG_BOTTOM_RIGHT = 7,
  OVERVIEW_DRAG_TOP_RIGHT = 8,
  OVERVIEW_DRAG_MARKER = 9,
  OVERVIEW_DRAG_PAN = 10,
  OVERVIEW_DRAG_TEAM1_EDGE = 11,
  OVERVIEW_DRAG_TEAM2_EDGE = 12
};

// A point drawn on the map: world position, hit radius in world units (the
// last drawn icon's), and the pixel offset from the mouse to the marker that
// the last hit test stored.
struct OverviewMarker
{
  int x = 0, z = 0;
  float radius = 10.0f;
  int grabX = 0, grabY = 0;
};

// Another command point seen from a perimeter point being dragged in Tug of
// War: its coordinate along the deployment axis and the box of its own
// perimeter points (all zero when it has none).
struct OverviewNeighbour
{
  float axisCoordinate = 0.0f;
  OverviewRect perimeterBox;
};

class GameplayOverviewView
{
public:
  static constexpr int PICTURE_SIZE = 640;
  static constexpr float DEFAULT_FIELD_OF_VIEW = 0.4363323f; // 25 degrees
  static constexpr float MAX_FIELD_OF_VIEW = 0.6981317f;     // 40 degrees
  static constexpr float MIN_FIELD_OF_VIEW = 0.05235988f;    // 3 degrees
  // Radians per wheel unit (120 a notch): 0.03 degrees.
  static constexpr float WHEEL_STEP = 0.03f * 3.14159265f / 180.0f;
  // Radians per millisecond of easing: 100 degrees a second.
  static constexpr float ZOOM_RATE = 0.001f * 1.7453293f;
  static constexpr int ZOOM_TIMER_MILLISECONDS = 30;
  // A rectangle edge is hit under this many pixels away.
  static constexpr int EDGE_HIT_PIXELS = 5;
  // A zone edge is hit this many pixels away or nearer.
  static constexpr int ZONE_EDGE_HIT_PIXELS = 5;
  // A dragged rectangle edge stays this far from the opposite one.
  static constexpr int MIN_RECT_SIZE = 10;
  static constexpr float DEFAULT_ICON_WORLD_SIZE = 6.0f;
  static constexpr float MIN_ICON_PIXELS = 13.0f;
  static const OverviewRect PLAYFIELD_LIMIT;
  static const OverviewRect CAMERA_PLAYFIELD_LIMIT;

  float myCameraX = 768.0f, myCameraHeight = 3600.0f, myCameraZ = 768.0f;
  float myFieldOfView = DEFAULT_FIELD_OF_VIEW;
  float myTargetFieldOfView = DEFAULT_FIELD_OF_VIEW;

  // Half the side of the world square on show: tan(f / 2) x height.
  float HalfExtent() const;
  // World x runs right to left on the screen, z top to bottom.
  void PixelToWorld(float aPx, float aPy, float& anXOut, float& aZOut) const;
  void WorldToPixel(float anX, float aZ, int& aPxOut, int& aPyOut) const;
  void PixelOffsetToWorld(float aDx, float aDy, float& aDxOut, float& aDzOut) const;
  // The world length of aPixels pixels.
  float PixelsToWorldLength(float aPixels) const;
  // A world rectangle's x1 goes to the left edge and x0 to the right one.
  OverviewScreenRect WorldToScreen(const OverviewRect& aRect) const;
  OverviewRect ScreenToWorld(const OverviewScreenRect& aRect) const;

  // The edge or corner (drag modes 1 to 8) of aRect near the pixel, else 0.
  static int HitEdge(const OverviewScreenRect& aRect, int aPx, int aPy);
  // The world distance to the mouse under the marker's radius; stores the
  // pixel offset from the mouse to the marker in it.
  bool HitMarker(OverviewMarker& aMarker, int aPx, int aPy) const;
  // Team 1's (11) or team 2's (12) inner deployment-zone edge within 5
  // pixels of a mouse inside the playfield, else 0. aVerticalFlag: the
  // orientation is not "Horizontal" (the teams face each other along x).
  int HitZoneEdge(const OverviewRect& aPlayfield, const OverviewRect& aTeam1Zone, const OverviewRect& aTeam2Zone,
                  bool aVerticalFlag, int aPx, int aPy) const;

  // An edge drag (modes 1 to 8) to the mouse: each moved edge clamped into
  // aLimit and kept 10 world units from the opposite edge. Other modes
  // leave aRect as it is.
  OverviewRect DragEdges(const OverviewRect& aRect, const OverviewRect& aLimit, int aMode, int aPx, int aPy) const;
  // The marker to the mouse plus its grab offset, clamped into aBounds.
  void DragMarker(OverviewMarker& aMarker, const OverviewRect& aBounds, int aPx, int aPy) const;
  // The dragged team's share of the playfield, 1 to 99 percent, along the
  // deployment axis from the playfield's screen start (left or top). Team
  // 1 takes it, team 2 takes 100 minus it.
  int ZoneEdgePercent(const OverviewRect& aPlayfield, bool aVerticalFlag, int aPx, int aPy) const;
  // Where a Tug of War perimeter point may go: the playfield less both
  // deployment zones (sizes in percent), and along the deployment axis not
  // past the perimeter boxes of the other command points. A neighbour
  // without perimeter points (its box all zero) limits nothing.
  static OverviewRect PerimeterDragBounds(const OverviewRect& aPlayfield, int aTeam1Size, int aTeam2Size,
                                          bool aVerticalFlag, float anOwnAxisCoordinate,
                                          const OverviewNeighbour* someNeighbours, int aNeighbourCount);

  // The wheel (120 units a notch, positive away from the user) moves the
  // target field of view, kept within 3 to 40 degrees.
  void OnWheel(int aDelta);
  // Eases the field of view towards the target by the elapsed time, without
  // passing it; true while they still differ.
  bool AdvanceZoom(unsigned int anElapsedMilliseconds);
  bool IsZooming() const { return myFieldOfView != myTargetFieldOfView; }
  // The main view pauses while the window shows a drag or an easing zoom.
  bool WantsRenderPause(bool aVisibleFlag, int aDragMode) const
  {
    return aVisibleFlag && (aDragMode != OVERVIEW_DRAG_NONE || IsZooming());
  }

  // A middle-button pan: the camera follows the mouse from where it began.
  void BeginPan(int aPx, int aPy);
  void Pan(int aPx, int aPy);

  // An icon's half size: the larger of aMinPixels and aWorldSize, in
  // picture pixels on a GUI drawer screen of aScreenWidth x aScreenHeight;
  // negative sizes take the defaults. Its hit radius is the world length of
  // those pixels.
  int IconHalfPixels(float aWorldSize, float aMinPixels, float aScreenWidth, float aScreenHeight) const;
  float IconHitRadius(float aWorldSize, float aMinPixels, float aScreenWidth, float aScreenHeight) const;

private:
  int myPanStartX = 0, myPanStartY = 0;
  float myPanCameraX = 0.0f, myPanCameraZ = 0.0f;
};
