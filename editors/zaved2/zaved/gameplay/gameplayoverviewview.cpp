/*
 * Converts between picture pixels and world x and z for a camera looking straight down, and builds
 * hit tests, dragging, panning, zooming and icon sizes on those conversions. World x grows toward
 * the screen's left and z toward its bottom, so a rectangle's left edge is x1 and its top is z0.
 * The scale follows the camera height and the current field of view through HalfExtent. Some calls
 * work in pairs: HitMarker stores the grab offset DragMarker uses, BeginPan the start Pan measures
 * from, and OnWheel the target AdvanceZoom moves toward.
 */
#include "gameplayoverviewview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

const OverviewRect GameplayOverviewView::PLAYFIELD_LIMIT = {50, 50, 1486, 1486};
const OverviewRect GameplayOverviewView::CAMERA_PLAYFIELD_LIMIT = {-1536, -1536, 3072, 3072};

namespace
{
  const float SIDE = static_cast<float>(GameplayOverviewView::PICTURE_SIZE);

  bool locNear(int a, int b, int aDistance) { return std::abs(a - b) < aDistance; }
}

float GameplayOverviewView::HalfExtent() const
{
  // Half the world width the picture covers. The field of view is in radians: pi/2 at a height of
  // 100 gives about 100.
  return std::tan(myFieldOfView * 0.5f) * myCameraHeight;
}

void GameplayOverviewView::PixelToWorld(float aPx, float aPy, float& anXOut, float& aZOut) const
{
  const float e = HalfExtent();
  // With the camera at x 768 and a half extent of 100, pixel 0 is x 868, the middle is 768 and the
  // far right is 668.
  anXOut = (myCameraX + e) - 2.0f * e * aPx / SIDE;
  aZOut = (myCameraZ - e) + 2.0f * e * aPy / SIDE;
}

void GameplayOverviewView::WorldToPixel(float anX, float aZ, int& aPxOut, int& aPyOut) const
{
  const float e = HalfExtent();
  // The added half makes the cast round to the nearest pixel inside the picture, where the cast
  // alone would drop the fraction.
  aPxOut = static_cast<int>(SIDE + 0.5f - (anX - (myCameraX - e)) * SIDE / (2.0f * e));
  aPyOut = static_cast<int>((aZ - (myCameraZ - e)) * SIDE / (2.0f * e) + 0.5f);
}

void GameplayOverviewView::PixelOffsetToWorld(float aDx, float aDy, float& aDxOut, float& aDzOut) const
{
  const float e = HalfExtent();
  // The signs are those of a camera move, not of a point's move: for the picture to follow the
  // pointer right and down, the camera goes to higher x and lower z.
  aDxOut = 2.0f * e * aDx / SIDE;
  aDzOut = -2.0f * e * aDy / SIDE;
}

float GameplayOverviewView::PixelsToWorldLength(float aPixels) const
{
  return 2.0f * HalfExtent() * aPixels / SIDE;
}

OverviewScreenRect GameplayOverviewView::WorldToScreen(const OverviewRect& aRect) const
{
  OverviewScreenRect r;
  WorldToPixel(static_cast<float>(aRect.x1), static_cast<float>(aRect.z0), r.left, r.top);
  WorldToPixel(static_cast<float>(aRect.x0), static_cast<float>(aRect.z1), r.right, r.bottom);
  return r;
}

OverviewRect GameplayOverviewView::ScreenToWorld(const OverviewScreenRect& aRect) const
{
  float locX1, locZ0, locX0, locZ1;
  PixelToWorld(static_cast<float>(aRect.left), static_cast<float>(aRect.top), locX1, locZ0);
  PixelToWorld(static_cast<float>(aRect.right), static_cast<float>(aRect.bottom), locX0, locZ1);
  // The casts drop fractions, so a rectangle sent to the screen and back can come out slightly
  // different.
  return {static_cast<int>(locX0), static_cast<int>(locZ0), static_cast<int>(locX1), static_cast<int>(locZ1)};
}

int GameplayOverviewView::HitEdge(const OverviewScreenRect& r, int aPx, int aPy)
{
  const bool locLeft = locNear(aPx, r.left, EDGE_HIT_PIXELS);
  const bool locRight = locNear(aPx, r.right, EDGE_HIT_PIXELS);
  const bool locTop = locNear(aPy, r.top, EDGE_HIT_PIXELS);
  const bool locBottom = locNear(aPy, r.bottom, EDGE_HIT_PIXELS);
  // Corners come first, because a pointer near a corner is also near two edges and would otherwise
  // drag just one of them.
  if (locLeft && locTop)
    return OVERVIEW_DRAG_TOP_LEFT;
  if (locRight && locTop)
    return OVERVIEW_DRAG_TOP_RIGHT;
  if (locRight && locBottom)
    return OVERVIEW_DRAG_BOTTOM_RIGHT;
  if (locLeft && locBottom)
    return OVERVIEW_DRAG_BOTTOM_LEFT;
  // An edge counts only along its own span; without this test, the line extended beyond the
  // rectangle would also be caught.
  if (aPy >= r.top && aPy <= r.bottom)
  {
    if (locLeft)
      return OVERVIEW_DRAG_LEFT;
    if (locRight)
      return OVERVIEW_DRAG_RIGHT;
  }
  if (aPx >= r.left && aPx <= r.right)
  {
    if (locTop)
      return OVERVIEW_DRAG_TOP;
    if (locBottom)
      return OVERVIEW_DRAG_BOTTOM;
  }
  return OVERVIEW_DRAG_NONE;
}

bool GameplayOverviewView::HitMarker(OverviewMarker& aMarker, int aPx, int aPy) const
{
  int locMx = 0, locMy = 0;
  WorldToPixel(static_cast<float>(aMarker.x), static_cast<float>(aMarker.z), locMx, locMy);
  // The offset is stored even on a miss. With the marker at pixel 100 and the pointer at 97 it is
  // 3, so a drag to 150 aims at 153 and the marker does not jump to the pointer.
  aMarker.grabX = locMx - aPx;
  aMarker.grabY = locMy - aPy;
  float locDx = 0.0f, locDz = 0.0f;
  PixelOffsetToWorld(static_cast<float>(aMarker.grabX), static_cast<float>(aMarker.grabY), locDx, locDz);
  // Squared lengths are compared, so the offset's sign does not matter, and a radius of 0 is never
  // hit.
  return locDx * locDx + locDz * locDz < aMarker.radius * aMarker.radius;
}

int GameplayOverviewView::HitZoneEdge(const OverviewRect& aPlayfield, const OverviewRect& aTeam1Zone,
                                      const OverviewRect& aTeam2Zone, bool aVerticalFlag, int aPx, int aPy) const
{
  const OverviewScreenRect p = WorldToScreen(aPlayfield);
  if (aPx < p.left || aPx > p.right || aPy < p.top || aPy > p.bottom)
    return OVERVIEW_DRAG_NONE;
  const OverviewScreenRect t1 = WorldToScreen(aTeam1Zone);
  const OverviewScreenRect t2 = WorldToScreen(aTeam2Zone);
  // The inner edges: team 1 holds the playfield's screen start (its high x
  // on the left, or its low z at the top), team 2 the end.
  const int locMouse = aVerticalFlag ? aPx : aPy;
  const int locEdge1 = aVerticalFlag ? t1.right : t1.bottom;
  const int locEdge2 = aVerticalFlag ? t2.left : t2.top;
  // Team 1's edge is tested first and wins when both edges are within reach.
  if (std::abs(locMouse - locEdge1) <= ZONE_EDGE_HIT_PIXELS)
    return OVERVIEW_DRAG_TEAM1_EDGE;
  if (std::abs(locMouse - locEdge2) <= ZONE_EDGE_HIT_PIXELS)
    return OVERVIEW_DRAG_TEAM2_EDGE;
  return OVERVIEW_DRAG_NONE;
}

OverviewRect GameplayOverviewView::DragEdges(const OverviewRect& aRect, const OverviewRect& aLimit, int aMode, int aPx,
                                             int aPy) const
{
  bool locTop = false, locLeft = false, locRight = false, locBottom = false;
  switch (aMode)
  {
  case OVERVIEW_DRAG_TOP: locTop = true; break;
  case OVERVIEW_DRAG_LEFT: locLeft = true; break;
  case OVERVIEW_DRAG_RIGHT: locRight = true; break;
  case OVERVIEW_DRAG_BOTTOM: locBottom = true; break;
  case OVERVIEW_DRAG_TOP_LEFT: locTop = locLeft = true; break;
  case OVERVIEW_DRAG_BOTTOM_LEFT: locBottom = locLeft = true; break;
  case OVERVIEW_DRAG_BOTTOM_RIGHT: locBottom = locRight = true; break;
  case OVERVIEW_DRAG_TOP_RIGHT: locTop = locRight = true; break;
  default: return aRect;
  }
  float locX = 0.0f, locZ = 0.0f;
  PixelToWorld(static_cast<float>(aPx), static_cast<float>(aPy), locX, locZ);
  const int locNewX = static_cast<int>(locX);
  const int locNewZ = static_cast<int>(locZ);
  // Only the edges named by the mode move. The minimum size is applied after the limit and so
  // outranks it: with x0 at 100 and the pointer at x 90, x1 stops at 100 + MIN_RECT_SIZE.
  OverviewRect r = aRect;
  // The screen's top is the low z, its left the high x.
  if (locTop)
    r.z0 = std::min(std::max(aLimit.z0, locNewZ), r.z1 - MIN_RECT_SIZE);
  if (locBottom)
    r.z1 = std::max(std::min(aLimit.z1, locNewZ), r.z0 + MIN_RECT_SIZE);
  if (locLeft)
    r.x1 = std::max(std::min(aLimit.x1, locNewX), r.x0 + MIN_RECT_SIZE);
  if (locRight)
    r.x0 = std::min(std::max(aLimit.x0, locNewX), r.x1 - MIN_RECT_SIZE);
  return r;
}

void GameplayOverviewView::DragMarker(OverviewMarker& aMarker, const OverviewRect& aBounds, int aPx, int aPy) const
{
  float locX = 0.0f, locZ = 0.0f;
  PixelToWorld(static_cast<float>(aPx + aMarker.grabX), static_cast<float>(aPy + aMarker.grabY), locX, locZ);
  // The upper bound is applied last, so it decides if the bounds have crossed.
  aMarker.x = std::min(std::max(static_cast<int>(locX), aBounds.x0), aBounds.x1);
  aMarker.z = std::min(std::max(static_cast<int>(locZ), aBounds.z0), aBounds.z1);
}

int GameplayOverviewView::ZoneEdgePercent(const OverviewRect& aPlayfield, bool aVerticalFlag, int aPx, int aPy) const
{
  const OverviewScreenRect p = WorldToScreen(aPlayfield);
  const int locStart = aVerticalFlag ? p.left : p.top;
  const int locExtent = aVerticalFlag ? p.right - p.left : p.bottom - p.top;
  const int locMouse = aVerticalFlag ? aPx : aPy;
  // A playfield thinner than a pixel has no share to give: the middle.
  const int t = locExtent > 0 ? (locMouse - locStart) * 100 / locExtent : 50;
  // A playfield from pixel 100 to 500 with the pointer at 200 gives 25. The clamp keeps at least
  // one percent on either side, also when the pointer is outside the playfield.
  return std::min(std::max(t, 1), 99);
}

OverviewRect GameplayOverviewView::PerimeterDragBounds(const OverviewRect& aPlayfield, int aTeam1Size,
                                                       int aTeam2Size, bool aVerticalFlag, float anOwnAxisCoordinate,
                                                       const OverviewNeighbour* someNeighbours, int aNeighbourCount)
{
  OverviewRect b = aPlayfield;
  int locLower = 0, locUpper = 0;
  if (aVerticalFlag)
  {
    // Team 1 deploys at the high x, team 2 at the low x.
    const int w = aPlayfield.x1 - aPlayfield.x0;
    // The sizes are percentages and the division drops fractions: a playfield from 50 to 1486 with
    // team 2 at 20 gives 50 + 287 = 337.
    locLower = aPlayfield.x0 + w * aTeam2Size / 100;
    locUpper = aPlayfield.x1 - w * aTeam1Size / 100;
  }
  else
  {
    // Team 1 deploys at the low z, team 2 at the high z.
    const int d = aPlayfield.z1 - aPlayfield.z0;
    locLower = aPlayfield.z0 + d * aTeam1Size / 100;
    locUpper = aPlayfield.z1 - d * aTeam2Size / 100;
  }
  for (int i = 0; someNeighbours && i < aNeighbourCount; ++i)
  {
    const OverviewNeighbour& n = someNeighbours[i];
    // An all-zero box sets no limit; taken as real, it would pull the upper bound down to 0.
    if (n.perimeterBox.IsZero())
      continue;
    const int locMin = aVerticalFlag ? n.perimeterBox.x0 : n.perimeterBox.z0;
    const int locMax = aVerticalFlag ? n.perimeterBox.x1 : n.perimeterBox.z1;
    // A neighbour further up the axis lowers the upper bound to its box's near side, and one
    // further down raises the lower bound. One at the same coordinate limits neither.
    if (n.axisCoordinate > anOwnAxisCoordinate)
      locUpper = std::min(locUpper, locMin);
    else if (n.axisCoordinate < anOwnAxisCoordinate)
      locLower = std::max(locLower, locMax);
  }
  // Only the deployment axis is narrowed; the other keeps the playfield's full range.
  if (aVerticalFlag)
    b.x0 = locLower, b.x1 = locUpper;
  else
    b.z0 = locLower, b.z1 = locUpper;
  return b;
}

void GameplayOverviewView::OnWheel(int aDelta)
{
  // Only the target changes here, so several wheel turns add up before the view has caught up.
  const float f = myTargetFieldOfView - static_cast<float>(aDelta) * WHEEL_STEP;
  myTargetFieldOfView = std::min(std::max(f, MIN_FIELD_OF_VIEW), MAX_FIELD_OF_VIEW);
}

bool GameplayOverviewView::AdvanceZoom(unsigned int anElapsedMilliseconds)
{
  // The step grows with the elapsed time, which keeps the zoom speed independent of the call rate.
  // The min and max below stop exactly on the target instead of swinging around it.
  const float locStep = static_cast<float>(anElapsedMilliseconds) * ZOOM_RATE;
  if (myFieldOfView < myTargetFieldOfView)
    myFieldOfView = std::min(myFieldOfView + locStep, myTargetFieldOfView);
  else if (myFieldOfView > myTargetFieldOfView)
    myFieldOfView = std::max(myFieldOfView - locStep, myTargetFieldOfView);
  return IsZooming();
}

void GameplayOverviewView::BeginPan(int aPx, int aPy)
{
  myPanStartX = aPx;
  myPanStartY = aPy;
  myPanCameraX = myCameraX;
  myPanCameraZ = myCameraZ;
}

void GameplayOverviewView::Pan(int aPx, int aPy)
{
  float locDx = 0.0f, locDz = 0.0f;
  PixelOffsetToWorld(static_cast<float>(aPx - myPanStartX), static_cast<float>(aPy - myPanStartY), locDx, locDz);
  // The camera is set from where the pan began, not from its last position, so rounding does not
  // pile up over many moves.
  myCameraX = myPanCameraX + locDx;
  myCameraZ = myPanCameraZ + locDz;
}

int GameplayOverviewView::IconHalfPixels(float aWorldSize, float aMinPixels, float aScreenWidth,
                                         float aScreenHeight) const
{
  // A negative size or minimum selects the default; 0 is taken as given.
  const float w = aWorldSize < 0.0f ? DEFAULT_ICON_WORLD_SIZE : aWorldSize;
  const float m = aMinPixels < 0.0f ? MIN_ICON_PIXELS : aMinPixels;
  const float s = (aScreenWidth + aScreenHeight) * 0.5f;
  const float e = HalfExtent();
  // Written as negated comparisons so that a NaN also ends here, before the divisions.
  if (!(s > 0.0f) || !(e > 0.0f))
    return 0;
  // In double, and a hair over: 13 / 640 x 640 is 13 pixels, not the 12
  // a float's rounding would give.
  const double k = std::max(double(m) / s, double(w) / e);
  return static_cast<int>(k * s + 1e-6);
}

float GameplayOverviewView::IconHitRadius(float aWorldSize, float aMinPixels, float aScreenWidth,
                                          float aScreenHeight) const
{
  // Starts from the whole-pixel size, so the fraction dropped there is missing from the radius
  // too.
  return PixelsToWorldLength(static_cast<float>(IconHalfPixels(aWorldSize, aMinPixels, aScreenWidth, aScreenHeight)));
}
