// The "GrassLoad" argument line (eleven fields, width-limited names), the
// tile offsets of large screenshots for odd and even scales, and the merging
// of distortion rectangles.
#include "sy3d_worldparse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(WorldParse, GrassLoadLines)
{
  struct Row
  {
    std::string myLine;
    bool myParses;
  };
  const std::string locLong(300, 'a');
  const Row locRows[] = {
    {"w.tga g.dds c.dds f.dds BLADES(4) SIZE(2,1.5) FADE(100) (10,20,30)", true},
    {"w.tga g.dds c.dds f.dds blades(4) size(2,1.5) fade(100) (10,20,30)", true},  // upper-cased first
    {"w.tga g.dds c.dds f.dds BLADES(4) SIZE(2,1.5) FADE(100)", false},            // a missing field
    {"w.tga g.dds c.dds", false},
    {"", false},
    {locLong + " g.dds c.dds f.dds BLADES(4) SIZE(2,1.5) FADE(100) (10,20,30)", false},  // no overrun
    {std::string(255, 'b') + " g.dds c.dds f.dds BLADES(4) SIZE(2,1.5) FADE(100) (10,20,30)", true},
  };
  for (const Row& locRow : locRows)
  {
    SY3D_GrassLoadArgs locArgs;
    EXPECT_EQ(locRow.myParses, SY3D_ParseGrassLoad(locRow.myLine.c_str(), locArgs)) << locRow.myLine;
    if (!locRow.myParses || locRow.myLine[0] != 'w')
      continue;
    EXPECT_STREQ("W.TGA", locArgs.myWeightMap.GetString());
    EXPECT_STREQ("F.DDS", locArgs.myFadeTexture.GetString());
    EXPECT_EQ(4, locArgs.myBladeQuads);
    EXPECT_FLOAT_EQ(1.5f, locArgs.myHeight);
    EXPECT_FLOAT_EQ(100.0f, locArgs.myFadeDistance);
    EXPECT_EQ(30, locArgs.myBlue);
  }
  EXPECT_NE(nullptr, strstr(SY3D_GRASSLOAD_USAGE, "CreateGrass"));
}

TEST(WorldParse, TileOffsetsCentreOddAndEvenScales)
{
  struct Row
  {
    int myScale, myRow, myColumn;
    float myX, myY;
  };
  const Row locRows[] = {
    {3, 0, 0, 2.0f, -2.0f}, {3, 1, 1, 0.0f, 0.0f},  {3, 2, 2, -2.0f, 2.0f},
    {2, 0, 0, 1.0f, -1.0f}, {2, 1, 1, -1.0f, 1.0f}, {4, 0, 3, -3.0f, -3.0f},
  };
  for (const Row& locRow : locRows)
  {
    float locX = 0, locY = 0;
    SY3D_GetTileOffset(locRow.myRow, locRow.myColumn, locRow.myScale, locX, locY);
    EXPECT_FLOAT_EQ(locRow.myX, locX) << locRow.myScale << " " << locRow.myRow << " " << locRow.myColumn;
    EXPECT_FLOAT_EQ(locRow.myY, locY) << locRow.myScale << " " << locRow.myRow << " " << locRow.myColumn;
  }
}

TEST(WorldParse, DistortionRectangles)
{
  struct Row
  {
    const char* myCase;
    SY3D_DistortionRect myFirst, mySecond;
    int myCount;
    SY3D_DistortionRect myLast;
  };
  const Row locRows[] = {
    {"10 x 10, 50 apart: merged", {0, 0, 10, 10}, {0, 60, 10, 70}, 1, {0, 0, 10, 70}},
    {"300 x 300, 400 apart: separate", {0, 0, 300, 300}, {700, 0, 1000, 300}, 2, {700, 0, 1000, 300}},
    {"overlapping: merged", {0, 0, 300, 300}, {200, 200, 500, 500}, 1, {0, 0, 500, 500}},
    {"covered: unchanged", {0, 0, 300, 300}, {10, 10, 20, 20}, 1, {0, 0, 300, 300}},
    {"covering: replaces", {10, 10, 20, 20}, {0, 0, 600, 600}, 1, {0, 0, 600, 600}},
    {"partly outside: clamped", {0, 0, 10, 10}, {1000, 700, 1200, 900}, 2, {1000, 700, 1024, 768}},
    {"wholly outside: nothing", {0, 0, 10, 10}, {2000, 0, 2100, 10}, 1, {0, 0, 10, 10}},
  };
  for (const Row& locRow : locRows)
  {
    KC_GrowingArray<SY3D_DistortionRect> locRects(4, 4);
    SY3D_AddDistortionRect(locRects, locRow.myFirst, 1024, 768);
    SY3D_AddDistortionRect(locRects, locRow.mySecond, 1024, 768);
    ASSERT_EQ(locRow.myCount, locRects.Count()) << locRow.myCase;
    const SY3D_DistortionRect& r = locRects[locRects.Count() - 1];
    EXPECT_EQ(locRow.myLast.myX0, r.myX0) << locRow.myCase;
    EXPECT_EQ(locRow.myLast.myY0, r.myY0) << locRow.myCase;
    EXPECT_EQ(locRow.myLast.myX1, r.myX1) << locRow.myCase;
    EXPECT_EQ(locRow.myLast.myY1, r.myY1) << locRow.myCase;
  }
}
