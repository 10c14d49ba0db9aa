// The maps derived from the heights against numpy and scipy references
// (derived_reference.py): distance to water and the sun-shadow sweep; the
// shadow and camera queries on simple grounds.
#include "syco_map.h"

#include "syco_testsupport.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
  // The map with a sun of the test's choosing.
  class SunMap : public SYCO_Map
  {
  public:
    void SetSun(const KC_Vector3f& aDirection)
    {
      delete[] myLights;
      myLights = new Light[1];
      myNumLights = 1;
      myLights[0].myDirection = aDirection;
    }
  };

  void WriteFlatRaw(const std::string& aPath, uint16_t aSample)
  {
    std::vector<unsigned char> locRaw(513 * 513 * 2);
    for (size_t i = 0; i < locRaw.size(); i += 2)
    {
      locRaw[i] = (unsigned char)(aSample & 0xFF);
      locRaw[i + 1] = (unsigned char)(aSample >> 8);
    }
    ASSERT_TRUE(SycoWriteBinaryFile(aPath, locRaw));
  }
}

TEST(SycoMapDerived, DistanceToWaterIsTheClippedChessboardDistance)
{
  SycoEnsureImageFactory();
  ZavTempDir locDir;
  ASSERT_TRUE(SycoRunPython("map/derived_reference.py", "water " + locDir.Path() + " 10"));
  SYCO_Map locMap;
  ASSERT_TRUE(locMap.LoadHeightMap(locDir.File("HeightMap.raw").c_str()));
  locMap.SetWaterLevel(10.0f);
  locMap.BuildDistanceToWaterMap();
  ASSERT_EQ(locMap.GetDistanceToWaterMapSize().x, 256);
  const std::vector<unsigned char> locExpected = SycoReadBinaryFile(locDir.File("distance.bin"));
  ASSERT_EQ(locExpected.size(), 256u * 256u);
  int locMismatches = 0, locWater = 0, locFar = 0;
  for (int i = 0; i < 256 * 256; ++i)
  {
    locMismatches += locMap.GetDistanceToWaterMap()[i] != locExpected[i];
    locWater += locExpected[i] == 0;
    locFar += locExpected[i] == 101;
  }
  EXPECT_EQ(locMismatches, 0);
  // The fixture has both water and land beyond the 101-cell limit.
  EXPECT_GT(locWater, 100);
  EXPECT_GT(locFar, 100);
  // Queries: cell = trunc(x / 6 + 0.5), in world units of 6 per cell.
  EXPECT_FLOAT_EQ(locMap.GetDistanceToWater(6.0f * 37.0f, 6.0f * 90.0f), 6.0f * locExpected[90 * 256 + 37]);
  EXPECT_FLOAT_EQ(locMap.GetDistanceToWater(6.0f * 37.0f + 2.9f, 6.0f * 90.0f), 6.0f * locExpected[90 * 256 + 37]);
  EXPECT_FLOAT_EQ(locMap.GetDistanceToWater(-50.0f, 5000.0f), 6.0f * locExpected[255 * 256 + 0]);
}

TEST(SycoMapDerived, DistanceToWaterOfAllWaterAndNoWater)
{
  SycoEnsureImageFactory();
  ZavTempDir locDir;
  WriteFlatRaw(locDir.File("flat.raw"), 1024);  // 2 units
  SYCO_Map locMap;
  ASSERT_TRUE(locMap.LoadHeightMap(locDir.File("flat.raw").c_str()));
  locMap.SetWaterLevel(2.0f);  // a mean at the level is water
  locMap.BuildDistanceToWaterMap();
  for (int i = 0; i < 256 * 256; i += 97)
    EXPECT_EQ(locMap.GetDistanceToWaterMap()[i], 0);
  locMap.SetWaterLevel(1.99f);
  locMap.BuildDistanceToWaterMap();
  for (int i = 0; i < 256 * 256; i += 97)
    EXPECT_EQ(locMap.GetDistanceToWaterMap()[i], 101);
}

TEST(SycoMapDerived, SunShadowSweepOfStepsMatchesTheReference)
{
  SycoEnsureImageFactory();
  const struct
  {
    float myDirection[3];
  } locSuns[] = {{{0.7f, -0.5f, 0.2f}}, {{-0.3f, -0.6f, 0.8f}}, {{1.0f, -0.4f, 0.0f}}, {{-0.5f, -0.3f, -0.5f}}};
  for (const auto& locSun : locSuns)
  {
    ZavTempDir locDir;
    char locArguments[128];
    snprintf(locArguments, sizeof(locArguments), " %.9g %.9g %.9g", locSun.myDirection[0], locSun.myDirection[1],
             locSun.myDirection[2]);
    ASSERT_TRUE(SycoRunPython("map/derived_reference.py", "shadow " + locDir.Path() + locArguments));
    SunMap locMap;
    ASSERT_TRUE(locMap.LoadHeightMap(locDir.File("HeightMap.raw").c_str()));
    locMap.SetSun(KC_Vector3f(locSun.myDirection[0], locSun.myDirection[1], locSun.myDirection[2]));
    ASSERT_TRUE(locMap.BuildShadowHeightMap());
    const std::vector<unsigned char> locShadow = SycoReadBinaryFile(locDir.File("shadow.bin"));
    const std::vector<unsigned char> locOverride = SycoReadBinaryFile(locDir.File("override.bin"));
    ASSERT_EQ(locShadow.size(), 513u * 513u);
    int locShadowMismatches = 0, locOverrideMismatches = 0, locShaded = 0;
    for (int i = 0; i < 513 * 513; ++i)
    {
      locShadowMismatches += locMap.GetShadowHeightMap()[i] != locShadow[i];
      locOverrideMismatches += locMap.GetOverrideShadowHeightMap()[i] != locOverride[i];
      locShaded += locOverride[i] != 0;
    }
    EXPECT_EQ(locShadowMismatches, 0) << locArguments;
    EXPECT_EQ(locOverrideMismatches, 0) << locArguments;
    EXPECT_GT(locShaded, 500) << locArguments;
  }
}

TEST(SycoMapDerived, ShadowBehindAStepFallsBySixDyPerSample)
{
  SycoEnsureImageFactory();
  ZavTempDir locDir;
  ASSERT_TRUE(SycoRunPython("map/derived_reference.py", "shadow " + locDir.Path() + " 1 -0.5 0"));
  SunMap locMap;
  ASSERT_TRUE(locMap.LoadHeightMap(locDir.File("HeightMap.raw").c_str()));
  locMap.SetSun(KC_Vector3f(1.0f, -0.5f, 0.0f));
  ASSERT_TRUE(locMap.BuildShadowHeightMap());
  // The 60-unit block spans columns 150..169 of rows 200..259; the ground is
  // 10 units (20 half units). Behind it the shadow height starts near 120 - 3
  // half units and falls by 3 per sample.
  const uint8_t* s = locMap.GetShadowHeightMap();
  const int r = 230;
  for (int c = 171; c < 180; ++c)
    EXPECT_EQ((int)s[r * 513 + c] - (int)s[r * 513 + c + 1], 3) << c;
  // The ground far behind, and everything on flat ground, is lit.
  EXPECT_EQ(s[r * 513 + 300], 20);
  EXPECT_EQ(locMap.GetShadowAtSample(300, r, false), 0.0f);
  EXPECT_EQ(locMap.GetShadowAtSample(175, r, false), 1.0f);
  EXPECT_EQ(locMap.GetShadowAtSample(175, r, true), 0.0f);
  EXPECT_FLOAT_EQ(locMap.GetShadowFactor(KC_Vector3f(175 * 3.0f, 10.0f, r * 3.0f), 5.0f), 1.0f);
  EXPECT_FLOAT_EQ(locMap.GetShadowFactor(KC_Vector3f(175 * 3.0f, 10.0f, r * 3.0f), 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(locMap.GetShadowFactor(KC_Vector3f(175 * 3.0f, 200.0f, r * 3.0f), 5.0f), 0.0f);
  // A point on the far edge is outside the shadow map.
  EXPECT_FLOAT_EQ(locMap.GetShadowFactor(KC_Vector3f(1536.0f, 0.0f, 100.0f), 5.0f), 0.0f);
}

TEST(SycoMapDerived, FlatGroundIsNeverShadowed)
{
  SycoEnsureImageFactory();
  ZavTempDir locDir;
  WriteFlatRaw(locDir.File("flat.raw"), 5120);
  SunMap locMap;
  ASSERT_TRUE(locMap.LoadHeightMap(locDir.File("flat.raw").c_str()));
  locMap.SetSun(KC_Vector3f(0.6f, -0.7f, -0.3f));
  ASSERT_TRUE(locMap.BuildShadowHeightMap());
  for (int i = 0; i < 513 * 513; i += 101)
    EXPECT_EQ(locMap.GetOverrideShadowHeightMap()[i], 0);
}

TEST(SycoMapDerived, CameraFollowsTheGroundLowAndTheSmoothMapHigh)
{
  SycoEnsureImageFactory();
  ZavTempDir locDir;
  // Flat 10 units with a 40-unit tower at samples 250..252.
  std::vector<unsigned char> locRaw(513 * 513 * 2);
  for (int r = 0; r < 513; ++r)
    for (int c = 0; c < 513; ++c)
    {
      const int fileColumn = 512 - c;
      const uint16_t v = (r >= 250 && r <= 252 && c >= 250 && c <= 252) ? 40 * 512 : 10 * 512;
      locRaw[(r * 513 + fileColumn) * 2] = (unsigned char)v;
      locRaw[(r * 513 + fileColumn) * 2 + 1] = (unsigned char)(v >> 8);
    }
  ASSERT_TRUE(SycoWriteBinaryFile(locDir.File("tower.raw"), locRaw));
  SYCO_Map locMap;
  ASSERT_TRUE(locMap.LoadHeightMap(locDir.File("tower.raw").c_str()));
  locMap.BuildCameraHeightMaps();
  ASSERT_EQ(locMap.GetCameraHeightMapSize(), 256);
  // The raw map holds the highest sample of each cell; the smooth map is
  // never below it and spreads the tower to its neighbourhood.
  const uint16_t* raw = locMap.GetRawCameraHeightMap();
  const uint16_t* smooth = locMap.GetSmoothCameraHeightMap();
  EXPECT_EQ(raw[125 * 256 + 125], 40 * 512);
  EXPECT_EQ(raw[10 * 256 + 10], 10 * 512);
  for (int i = 0; i < 256 * 256; ++i)
    ASSERT_GE(smooth[i], raw[i]);
  EXPECT_GT(smooth[125 * 256 + 130], 10 * 512);
  const float x = 3.0f * 260.0f, z = 3.0f * 251.0f;
  const float locGround = locMap.GetInvisibleY(x, z, true, true);
  // Far above: the smooth map's height; at the ground: the local maximum.
  const float locHigh = locMap.GetCameraY(x, z, 1000.0f, 10.0f, 0.0f);
  const float locLow = locMap.GetCameraY(x, z, locGround, 10.0f, 0.0f);
  EXPECT_GT(locHigh, locGround);
  EXPECT_LE(locHigh, 40.0f);
  EXPECT_FLOAT_EQ(locLow, locGround);
}
