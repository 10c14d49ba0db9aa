// The "GrassLoad" argument line (eleven fields, width-limited names) and the
// tile offsets of large screenshots for odd and even scales.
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
  // Longer than the 255 characters a name may have. Together with the 255-character row below,
  // which must still parse, it pins the limit.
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
    // A new object for every row, so fields left from an earlier line cannot satisfy the checks.
    SY3D_GrassLoadArgs locArgs;
    EXPECT_EQ(locRow.myParses, SY3D_ParseGrassLoad(locRow.myLine.c_str(), locArgs)) << locRow.myLine;
    // The fields are compared only for the lines that parse and start with "w.tga"; the row with
    // the long name of b's is tested for acceptance alone.
    if (!locRow.myParses || locRow.myLine[0] != 'w')
      continue;
    // Names come back in capitals because the whole line is upper-cased before parsing, which also
    // lets "blades(4)" match.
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
  // The rows follow x = scale - 1 - 2 * column and y = 2 * row - (scale - 1). For scale 4, row 0,
  // column 3 that is 3 - 6 = -3 and 0 - 3 = -3. This last row is the only one whose row and column
  // differ, so it alone would reveal the two being swapped.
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
