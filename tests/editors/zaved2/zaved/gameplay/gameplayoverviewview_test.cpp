// The gameplay overview map's view arithmetic against the overview's formulas
// and numbers: the expected values were worked out with Python (float64)
// from the formulas, away from rounding edges; the default camera is at
// (768, 3600, 768) with a 25 degree field of view (half extent 798.1008).
#include "gameplayoverviewview.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
  const float DEG = 3.14159265f / 180.0f;

  TEST(GameplayOverviewViewTest, PixelsAndWorldConvertBothWays)
  {
    GameplayOverviewView v;
    EXPECT_NEAR(v.HalfExtent(), 798.1008f, 1e-2f);
    struct PixelCase
    {
      float px, py, x, z;
    };
    const PixelCase locPixels[] = {
      {0, 0, 1566.1008f, -30.1008f},      // top left: the highest x, the lowest z
      {320, 320, 768.0f, 768.0f},         // the centre is the camera
      {640, 640, -30.1008f, 1566.1008f},  // bottom right
      {100, 500, 1316.6943f, 1216.9317f}, // anywhere
    };
    for (const PixelCase& c : locPixels)
    {
      float x = 0, z = 0;
      v.PixelToWorld(c.px, c.py, x, z);
      EXPECT_NEAR(x, c.x, 1e-2f) << c.px << ", " << c.py;
      EXPECT_NEAR(z, c.z, 1e-2f) << c.px << ", " << c.py;
    }
    struct WorldCase
    {
      float x, z;
      int px, py;
    };
    const WorldCase locWorld[] = {
      {768, 768, 320, 320},   // the camera
      {0, 0, 628, 12},        // the map's corner at x 0 is on the right
      {1536, 1536, 12, 628},  // and the far corner on the left
      {1486, 50, 32, 32},     // the playfield limit's screen top left
      {50, 1486, 608, 608},   // and bottom right
      {1000, 300, 227, 132},  // anywhere
    };
    for (const WorldCase& c : locWorld)
    {
      int px = -1, py = -1;
      v.WorldToPixel(c.x, c.z, px, py);
      EXPECT_EQ(px, c.px) << c.x << ", " << c.z;
      EXPECT_EQ(py, c.py) << c.x << ", " << c.z;
    }
    const OverviewScreenRect r = v.WorldToScreen(GameplayOverviewView::PLAYFIELD_LIMIT);
    EXPECT_EQ(r.left, 32);
    EXPECT_EQ(r.top, 32);
    EXPECT_EQ(r.right, 608);
    EXPECT_EQ(r.bottom, 608);
    // The screen rectangle back to the world puts x1 on the left again.
    const OverviewRect w = v.ScreenToWorld({0, 300, 300, 640});
    EXPECT_EQ(w.x1, 1566);
    EXPECT_EQ(w.x0, 817);
    EXPECT_EQ(w.z0, 718);
    EXPECT_EQ(w.z1, 1566);
  }

  TEST(GameplayOverviewViewTest, RectangleEdgesAreHitUnderFivePixels)
  {
    const OverviewScreenRect r = {100, 100, 300, 200};
    struct EdgeCase
    {
      int px, py, mode;
    };
    const EdgeCase locCases[] = {
      {100, 100, 5}, // top left corner
      {104, 96, 5},  // four pixels off both edges is still the corner
      {300, 100, 8}, // top right
      {300, 200, 7}, // bottom right
      {100, 200, 6}, // bottom left
      {98, 203, 6},  // near left and bottom
      {100, 150, 2}, // left edge
      {96, 150, 2},  // four pixels out
      {95, 150, 0},  // five is too far
      {300, 150, 3}, // right edge
      {200, 100, 1}, // top edge
      {200, 200, 4}, // bottom edge
      {200, 204, 4}, // four below
      {200, 205, 0}, // five below
      {200, 150, 0}, // inside
      {100, 210, 0}, // on the left edge's line but below the rectangle
      {310, 100, 0}, // on the top edge's line but right of it
    };
    for (const EdgeCase& c : locCases)
      EXPECT_EQ(GameplayOverviewView::HitEdge(r, c.px, c.py), c.mode) << c.px << ", " << c.py;
  }

  TEST(GameplayOverviewViewTest, MarkersAreHitInsideTheirWorldRadius)
  {
    GameplayOverviewView v;
    // A pixel is 2.494 world units; the marker at the centre has radius 10.
    struct MarkerCase
    {
      int px, py;
      bool hit;
    };
    const MarkerCase locCases[] = {
      {320, 320, true},  // on it
      {324, 320, true},  // 9.98 units: just inside
      {325, 320, false}, // 12.47 units
      {322, 322, true},  // 7.05 units diagonally
      {323, 323, false}, // 10.58 units diagonally
    };
    for (const MarkerCase& c : locCases)
    {
      OverviewMarker m;
      m.x = 768;
      m.z = 768;
      EXPECT_EQ(v.HitMarker(m, c.px, c.py), c.hit) << c.px << ", " << c.py;
      EXPECT_EQ(m.grabX, 320 - c.px);
      EXPECT_EQ(m.grabY, 320 - c.py);
    }
  }

  TEST(GameplayOverviewViewTest, EdgeDragsStopShortOfTheOppositeEdgeAndAtTheLimit)
  {
    GameplayOverviewView v;
    const OverviewRect p = {200, 200, 1300, 1300};
    const OverviewRect& locLimit = GameplayOverviewView::PLAYFIELD_LIMIT;
    struct DragCase
    {
      int mode, px, py;
      OverviewRect expected;
    };
    const DragCase locCases[] = {
      {OVERVIEW_DRAG_LEFT, 10, 320, {200, 200, 1486, 1300}},     // x 1516: the limit
      {OVERVIEW_DRAG_LEFT, 600, 320, {200, 200, 210, 1300}},     // past x0: 10 short of it
      {OVERVIEW_DRAG_LEFT, 100, 500, {200, 200, 1316, 1300}},    // x 1316.7
      {OVERVIEW_DRAG_RIGHT, 630, 320, {50, 200, 1300, 1300}},    // x -22: the limit
      {OVERVIEW_DRAG_RIGHT, 50, 320, {1290, 200, 1300, 1300}},   // past x1
      {OVERVIEW_DRAG_TOP, 320, 10, {200, 50, 1300, 1300}},       // z -5: the limit
      {OVERVIEW_DRAG_TOP, 320, 630, {200, 1290, 1300, 1300}},    // past z1
      {OVERVIEW_DRAG_BOTTOM, 320, 630, {200, 200, 1300, 1486}},  // z 1541
      {OVERVIEW_DRAG_BOTTOM, 320, 10, {200, 200, 1300, 210}},    // past z0
      {OVERVIEW_DRAG_TOP_LEFT, 300, 300, {200, 718, 817, 1300}}, // both, free
      {OVERVIEW_DRAG_BOTTOM_RIGHT, 0, 0, {1290, 200, 1300, 210}}, // both past
      {OVERVIEW_DRAG_MARKER, 0, 0, p},                           // not an edge drag
    };
    for (const DragCase& c : locCases)
    {
      const OverviewRect r = v.DragEdges(p, locLimit, c.mode, c.px, c.py);
      EXPECT_EQ(r.x0, c.expected.x0) << "mode " << c.mode << " to " << c.px << ", " << c.py;
      EXPECT_EQ(r.z0, c.expected.z0) << "mode " << c.mode << " to " << c.px << ", " << c.py;
      EXPECT_EQ(r.x1, c.expected.x1) << "mode " << c.mode << " to " << c.px << ", " << c.py;
      EXPECT_EQ(r.z1, c.expected.z1) << "mode " << c.mode << " to " << c.px << ", " << c.py;
    }
  }

  TEST(GameplayOverviewViewTest, MarkerDragsKeepTheGrabOffsetAndTheirBounds)
  {
    GameplayOverviewView v;
    OverviewMarker m;
    m.x = 768;
    m.z = 768;
    ASSERT_TRUE(v.HitMarker(m, 324, 320)); // grabbed 4 pixels right of it
    v.DragMarker(m, GameplayOverviewView::PLAYFIELD_LIMIT, 104, 500);
    EXPECT_EQ(m.x, 1316); // pixel (100, 500)
    EXPECT_EQ(m.z, 1216);
    v.DragMarker(m, GameplayOverviewView::PLAYFIELD_LIMIT, 4, 0);
    EXPECT_EQ(m.x, 1486); // pixel (0, 0) is (1566, -30): held in the playfield limit
    EXPECT_EQ(m.z, 50);
  }

  TEST(GameplayOverviewViewTest, ZoneEdgesGiveOneToNinetyNinePercent)
  {
    GameplayOverviewView v;
    const OverviewRect& p = GameplayOverviewView::PLAYFIELD_LIMIT; // pixels 32 to 608
    struct ZoneCase
    {
      bool vertical;
      int mouse, percent;
    };
    const ZoneCase locCases[] = {
      {true, 320, 50}, // the middle
      {true, 100, 11}, // 68 of 576 pixels
      {true, 33, 1},   // under one percent
      {true, 0, 1},    // outside on the left
      {true, 607, 99}, // 99.8
      {true, 640, 99}, // outside on the right
      {false, 320, 50},
      {false, 100, 11},
      {false, 0, 1},
      {false, 640, 99},
    };
    for (const ZoneCase& c : locCases)
    {
      const int px = c.vertical ? c.mouse : 320;
      const int py = c.vertical ? 320 : c.mouse;
      EXPECT_EQ(v.ZoneEdgePercent(p, c.vertical, px, py), c.percent) << c.vertical << " at " << c.mouse;
    }
  }

  TEST(GameplayOverviewViewTest, ZoneInnerEdgesAreHitWithinFivePixelsInsideThePlayfield)
  {
    GameplayOverviewView v;
    const OverviewRect& p = GameplayOverviewView::PLAYFIELD_LIMIT;
    // 20 percent each: team 1 at the high x (screen left), team 2 at the low x.
    const OverviewRect locVertical1 = {1199, 50, 1486, 1486}; // inner edge at pixel 147
    const OverviewRect locVertical2 = {50, 50, 337, 1486};    // inner edge at pixel 493
    // Horizontal: team 1 at the low z (screen top), team 2 at the high z.
    const OverviewRect locHorizontal1 = {50, 50, 1486, 337};  // inner edge at pixel 147
    const OverviewRect locHorizontal2 = {50, 1199, 1486, 1486}; // inner edge at pixel 493
    struct ZoneEdgeCase
    {
      bool vertical;
      int px, py, mode;
    };
    const ZoneEdgeCase locCases[] = {
      {true, 147, 320, 11}, {true, 152, 320, 11}, {true, 153, 320, 0},  {true, 142, 320, 11},
      {true, 490, 300, 12}, {true, 320, 320, 0},  {true, 147, 20, 0}, // above the playfield
      {false, 320, 147, 11}, {false, 320, 493, 12}, {false, 147, 320, 0},
    };
    for (const ZoneEdgeCase& c : locCases)
    {
      const OverviewRect& t1 = c.vertical ? locVertical1 : locHorizontal1;
      const OverviewRect& t2 = c.vertical ? locVertical2 : locHorizontal2;
      EXPECT_EQ(v.HitZoneEdge(p, t1, t2, c.vertical, c.px, c.py), c.mode) << c.px << ", " << c.py;
    }
  }

  TEST(GameplayOverviewViewTest, TugOfWarPerimeterBoundsLeaveTheZonesAndTheNeighbours)
  {
    const OverviewRect p = {0, 0, 1000, 1000};
    const OverviewNeighbour locNeighbours[] = {
      {900.0f, {850, 100, 950, 200}}, // further up, beyond the zone anyway
      {700.0f, {650, 100, 750, 200}}, // further up: its box's minimum
      {200.0f, {150, 100, 350, 200}}, // further down: its box's maximum
      {600.0f, {0, 0, 0, 0}},         // no perimeter points: no limit
    };
    // Team 1 20 percent at the high x, team 2 30 percent at the low x.
    const OverviewRect v = GameplayOverviewView::PerimeterDragBounds(p, 20, 30, true, 500.0f, locNeighbours, 4);
    EXPECT_EQ(v.x0, 350);
    EXPECT_EQ(v.x1, 650);
    EXPECT_EQ(v.z0, 0);
    EXPECT_EQ(v.z1, 1000);
    // Horizontal: along z, team 1 at the low z; no neighbours.
    const OverviewRect h = GameplayOverviewView::PerimeterDragBounds(p, 20, 30, false, 500.0f, nullptr, 0);
    EXPECT_EQ(h.x0, 0);
    EXPECT_EQ(h.x1, 1000);
    EXPECT_EQ(h.z0, 200);
    EXPECT_EQ(h.z1, 700);
  }

  TEST(GameplayOverviewViewTest, WheelZoomStaysWithinThreeToFortyDegreesAndEases)
  {
    struct WheelCase
    {
      int notches[3];
      float targetDegrees;
    };
    const WheelCase locCases[] = {
      {{120, 0, 0}, 21.4f},    // a notch is 3.6 degrees
      {{120, 120, 0}, 17.8f},  // notches accumulate
      {{-120, 0, 0}, 28.6f},   // away
      {{1200, 0, 0}, 3.0f},    // ten notches in: the minimum
      {{-1200, 0, 0}, 40.0f},  // ten out: the maximum
      {{1200, -120, 0}, 6.6f}, // back from the minimum
    };
    for (const WheelCase& c : locCases)
    {
      GameplayOverviewView v;
      for (int d : c.notches)
        v.OnWheel(d);
      EXPECT_NEAR(v.myTargetFieldOfView / DEG, c.targetDegrees, 1e-3f) << c.notches[0] << ", " << c.notches[1];
      EXPECT_NEAR(v.myFieldOfView / DEG, 25.0f, 1e-4f); // the view has not moved yet
    }
    // 100 degrees a second towards the target, never past it.
    struct EaseCase
    {
      unsigned int milliseconds;
      float degrees;
      bool moving;
    };
    const EaseCase locEase[] = {
      {10, 24.0f, true}, {20, 22.0f, true}, {5, 21.5f, true}, {30, 21.4f, false}, {30, 21.4f, false},
    };
    GameplayOverviewView v;
    v.OnWheel(120);
    for (const EaseCase& c : locEase)
    {
      EXPECT_EQ(v.AdvanceZoom(c.milliseconds), c.moving) << c.milliseconds;
      EXPECT_NEAR(v.myFieldOfView / DEG, c.degrees, 1e-3f) << c.milliseconds;
    }
    // Outwards as well.
    v.OnWheel(-240);
    EXPECT_TRUE(v.AdvanceZoom(50));
    EXPECT_NEAR(v.myFieldOfView / DEG, 26.4f, 1e-3f);
    EXPECT_FALSE(v.AdvanceZoom(1000));
    EXPECT_NEAR(v.myFieldOfView / DEG, 28.6f, 1e-3f);
  }

  TEST(GameplayOverviewViewTest, TheMainViewPausesWhileTheOverviewDragsOrZooms)
  {
    GameplayOverviewView v;
    EXPECT_FALSE(v.WantsRenderPause(true, OVERVIEW_DRAG_NONE));
    EXPECT_TRUE(v.WantsRenderPause(true, OVERVIEW_DRAG_PAN));
    EXPECT_FALSE(v.WantsRenderPause(false, OVERVIEW_DRAG_PAN)); // hidden
    v.OnWheel(120);
    EXPECT_TRUE(v.WantsRenderPause(true, OVERVIEW_DRAG_NONE));
    EXPECT_FALSE(v.WantsRenderPause(false, OVERVIEW_DRAG_NONE));
  }

  TEST(GameplayOverviewViewTest, MiddlePanMovesTheCameraWithTheMouse)
  {
    GameplayOverviewView v;
    v.BeginPan(320, 320);
    v.Pan(420, 320); // 100 pixels are 249.41 world units
    EXPECT_NEAR(v.myCameraX, 1017.41f, 1e-2f);
    EXPECT_NEAR(v.myCameraZ, 768.0f, 1e-3f);
    v.Pan(320, 420);
    EXPECT_NEAR(v.myCameraX, 768.0f, 1e-3f);
    EXPECT_NEAR(v.myCameraZ, 518.59f, 1e-2f);
    // The world point under the start pixel is under the mouse now.
    int px = 0, py = 0;
    v.WorldToPixel(768.0f, 768.0f, px, py);
    EXPECT_EQ(px, 320);
    EXPECT_EQ(py, 420);
  }

  TEST(GameplayOverviewViewTest, IconRadiusIsTheLargerOfItsWorldSizeAndMinimumPixels)
  {
    GameplayOverviewView v;
    // A 1024 x 1024 drawer: 6 world units are 7.7 pixels, the minimum 16 wins.
    EXPECT_EQ(v.IconHalfPixels(-1.0f, 16.0f, 1024.0f, 1024.0f), 16);
    EXPECT_NEAR(v.IconHitRadius(-1.0f, 16.0f, 1024.0f, 1024.0f), 39.905f, 1e-2f);
    // Zoomed in to 3 degrees (half extent 94.27) on 1024 x 768: 57.03 pixels.
    v.myFieldOfView = 3.0f * DEG;
    EXPECT_EQ(v.IconHalfPixels(-1.0f, -1.0f, 1024.0f, 768.0f), 57);
    EXPECT_NEAR(v.IconHitRadius(-1.0f, -1.0f, 1024.0f, 768.0f), 16.79f, 1e-2f);
  }
}
