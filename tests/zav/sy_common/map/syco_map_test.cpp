// Height, normal and segment queries of the map against the independent
// numpy references of map_reference.py, the height-map formats, the GetY
// objects and the map's life cycle.
#include "syco_map.h"

#include "kc_image.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "syco_testsupport.h"
#include "sycotest.h"
#include "zav_damagedinput.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_getyobject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // Reads a whitespace-separated number table into rows, skipping blank lines. A file that cannot
  // be opened gives an empty result rather than an error, so callers that need data check the row
  // count. A token that is not a number becomes 0.
  std::vector<std::vector<float>> ReadTable(const std::string& aPath)
  {
    std::vector<std::vector<float>> locRows;
    std::ifstream locIn(aPath);
    std::string locLine;
    while (std::getline(locIn, locLine))
    {
      std::istringstream locFields(locLine);
      std::vector<float> locRow;
      std::string locField;
      while (locFields >> locField)
        locRow.push_back(strtof(locField.c_str(), nullptr));
      if (!locRow.empty())
        locRows.push_back(locRow);
    }
    return locRows;
  }

  // One map loaded from the reference terrain, made by the first test that
  // needs it and shared by the others (a failure to make it fails each test).
  class SycoMapQueryTest : public ::testing::Test
  {
  protected:
    // The image factory is ensured before each test, but the terrain is generated and loaded only
    // while ourMap is still null. A failed ASSERT here keeps the test body from running, so the
    // tests can use ourMap without a null check.
    void SetUp() override
    {
      SycoEnsureImageFactory();
      if (!ourMap)
      {
        ourDir = new ZavTempDir();
        ASSERT_TRUE(SycoRunPython("map/map_reference.py", "make " + ourDir->Path() + " 5"));
        ourMap = new SYCO_Map();
        ASSERT_TRUE(ourMap->LoadHeightMap((ourDir->Path() + "/HeightMap.raw").c_str()));
      }
    }
    static void TearDownTestSuite()
    {
      // The pointers go back to null after the delete because SetUp takes a non-null ourMap as
      // ready to use. If the suite ran again in the same process, it would otherwise query a
      // deleted map.
      delete ourMap;
      delete ourDir;
      ourMap = nullptr;
      ourDir = nullptr;
    }
    static ZavTempDir* ourDir;
    static SYCO_Map* ourMap;
  };
  ZavTempDir* SycoMapQueryTest::ourDir = nullptr;
  SYCO_Map* SycoMapQueryTest::ourMap = nullptr;
}

// Fixes the sample spacing of 3 units and how positions turn into sample indices. 513 samples span
// 512 intervals, so the world is 512 * 3 = 1536 wide, while the sample area counts a full cell per
// sample: 513 * 3 = 1539.
TEST_F(SycoMapQueryTest, SizesOfALoadedMap)
{
  EXPECT_EQ(ourMap->GetHeightMapSize().x, 513);
  EXPECT_EQ(ourMap->GetHeightMapSize().z, 513);
  EXPECT_FLOAT_EQ(ourMap->GetWorldSize().x, 1536.0f);
  EXPECT_FLOAT_EQ(ourMap->GetSampleAreaSize().z, 1539.0f);
  // The far edge belongs to the map: exactly 1536 is inside, and a hundredth of a unit more is
  // outside.
  EXPECT_TRUE(ourMap->IsInside(KC_Vector3f(1536.0f, 0.0f, 0.0f)));
  EXPECT_FALSE(ourMap->IsInside(KC_Vector3f(1536.01f, 0.0f, 0.0f)));
  int c, r;
  // A position off the map returns false but still fills in the nearest valid sample: x -4 is
  // clamped to column 0 and z 2000 to row 512.
  EXPECT_FALSE(ourMap->WorldToSample(KC_Vector3f(-4.0f, 0.0f, 2000.0f), c, r));
  EXPECT_EQ(c, 0);
  EXPECT_EQ(r, 512);
  SYCO_Map::SizeI locFirst, locLast;
  // The rectangle is widened to whole samples and then clamped. 7 / 3 = 2.33 goes down to 2, 9.5 /
  // 3 = 3.17 goes up to 4, -10 becomes 0 and 1600 becomes 512.
  ourMap->GetSampleRect(SYCO_Map::SizeF{-10.0f, 7.0f}, SYCO_Map::SizeF{9.5f, 1600.0f}, locFirst, locLast);
  EXPECT_EQ(locFirst.x, 0);
  EXPECT_EQ(locFirst.z, 2);
  EXPECT_EQ(locLast.x, 4);
  EXPECT_EQ(locLast.z, 512);
}

// Each row holds x, z and the expected height. The comparison is exact, without a tolerance, so
// even a reordering of the float arithmetic in the height query can make this test fail.
TEST_F(SycoMapQueryTest, HeightsAgreeExactlyWithTheTwoTriangleRule)
{
  const auto locRows = ReadTable(ourDir->Path() + "/heights.txt");
  // Without this minimum a missing or truncated table would let the loop pass without checking
  // anything.
  ASSERT_GT(locRows.size(), 3000u);
  int locChecked = 0;
  for (const auto& r : locRows)
  {
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(ourMap->GetY(r[0], r[1], false, false), r[2]) << r[0] << " " << r[1];
    // The normal variant gives the same height.
    KC_Vector3f locNormal;
    EXPECT_EQ(ourMap->GetYAndNormal(r[0], r[1], &locNormal, false, false), r[2]);
    // Without an invisible map the invisible queries read the visible one.
    EXPECT_EQ(ourMap->GetInvisibleY(r[0], r[1], false, false), r[2]);
    ++locChecked;
  }
  EXPECT_EQ(locChecked, (int)locRows.size());
}

// Each row holds x, z and the three components of the expected normal. A tolerance is used here,
// unlike for the heights.
TEST_F(SycoMapQueryTest, NormalsAgreeWithTheTrianglesUnderThePoints)
{
  const auto locRows = ReadTable(ourDir->Path() + "/normals.txt");
  ASSERT_GT(locRows.size(), 3000u);
  for (const auto& r : locRows)
  {
    KC_Vector3f n;
    ourMap->GetYAndNormal(r[0], r[1], &n, false, false);
    EXPECT_NEAR(n.x, r[2], 1e-3) << r[0] << " " << r[1];
    EXPECT_NEAR(n.y, r[3], 1e-3) << r[0] << " " << r[1];
    EXPECT_NEAR(n.z, r[4], 1e-3) << r[0] << " " << r[1];
  }
}

// Each row holds the start point (0 to 2), the end point (3 to 5), a hit flag (6) and the expected
// hit point (7 to 9). Both the flag-driven query and the direct height-map query must agree with
// it.
TEST_F(SycoMapQueryTest, SegmentHitsAgreeWithABruteForceTriangleTest)
{
  const auto locRows = ReadTable(ourDir->Path() + "/segments.txt");
  ASSERT_GT(locRows.size(), 500u);
  int locHits = 0;
  for (const auto& r : locRows)
  {
    ASSERT_EQ(r.size(), 10u);
    const KC_Vector3f s(r[0], r[1], r[2]), e(r[3], r[4], r[5]);
    KC_Vector3f locHit(0.0f, 0.0f, 0.0f), locHit2(0.0f, 0.0f, 0.0f);
    const bool locFound = ourMap->IntersectSegment(s, e, SYCO_Map::INTERSECT_VISIBLE, locHit);
    const bool locFound2 = ourMap->IntersectHeightMap(s, e, locHit2);
    EXPECT_EQ(locFound, r[6] != 0.0f) << r[0] << " " << r[2] << " -> " << r[3] << " " << r[5];
    EXPECT_EQ(locFound2, locFound);
    // The hit point is compared only when both sides report a hit. A disagreement has already
    // failed above, and the coordinates would mean nothing then.
    if (locFound && r[6] != 0.0f)
    {
      ++locHits;
      EXPECT_NEAR(locHit.x, r[7], 1e-3) << r[0] << " " << r[2];
      EXPECT_NEAR(locHit.y, r[8], 1e-3) << r[0] << " " << r[2];
      EXPECT_NEAR(locHit.z, r[9], 1e-3) << r[0] << " " << r[2];
      EXPECT_NEAR(locHit2.y, r[8], 1e-3);
    }
  }
  // Makes sure the table contains enough real hits; rows that all miss would never compare a hit
  // point.
  EXPECT_GT(locHits, 450);
}

// Places the water 5 units above and then 5 units below the ground at one point, so that every
// expected value follows from locGround and no absolute height has to be known.
TEST_F(SycoMapQueryTest, WaterRaisesHeightsAndStopsSegments)
{
  const float x = 777.7f, z = 333.3f;
  const float locGround = ourMap->GetY(x, z, false, false);
  ourMap->SetWaterLevel(locGround + 5.0f);
  // The third argument switches water on: with it the higher of water and ground is returned, and
  // without it the ground is unchanged.
  EXPECT_FLOAT_EQ(ourMap->GetY(x, z, true, false), locGround + 5.0f);
  EXPECT_FLOAT_EQ(ourMap->GetY(x, z, false, false), locGround);
  KC_Vector3f n(0.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(ourMap->GetYAndNormal(x, z, &n, true, false), locGround + 5.0f);
  // Where the water lies on top, the normal is that of the level surface, straight up, and not
  // that of the terrain beneath.
  EXPECT_FLOAT_EQ(n.y, 1.0f);
  // The last argument is how far below the water level the result may lie, with the ground as the
  // lower limit. Water is at ground + 5, so 2 gives ground + 3, while 10 would give ground - 5 and
  // the ground wins.
  EXPECT_FLOAT_EQ(ourMap->GetYAboveWater(x, z, 2.0f), locGround + 3.0f);
  EXPECT_FLOAT_EQ(ourMap->GetYAboveWater(x, z, 10.0f), locGround);

  // Over land higher than the water the terrain is hit first; with the water
  // above the terrain the crossing of the water level comes first.
  KC_Vector3f locHit;
  // The vertical segment crosses both surfaces whatever the terrain is: 16-bit samples at 512 per
  // unit give heights from 0 to just under 128, well between 300 and -50.
  ASSERT_TRUE(ourMap->IntersectGroundOrWater(KC_Vector3f(x, 300.0f, z), KC_Vector3f(x, -50.0f, z), locHit));
  EXPECT_NEAR(locHit.y, locGround + 5.0f, 1e-3);
  ourMap->SetWaterLevel(locGround - 5.0f);
  ASSERT_TRUE(ourMap->IntersectGroundOrWater(KC_Vector3f(x, 300.0f, z), KC_Vector3f(x, -50.0f, z), locHit));
  EXPECT_NEAR(locHit.y, locGround, 1e-3);
  // Water alone.
  ASSERT_TRUE(ourMap->IntersectSegment(KC_Vector3f(x, 300.0f, z), KC_Vector3f(x, -50.0f, z),
                                       SYCO_Map::INTERSECT_WATER, locHit));
  // With the water flag alone the terrain does not stop the segment, so the hit lies 5 units under
  // the ground.
  EXPECT_NEAR(locHit.y, locGround - 5.0f, 1e-3);
  // Flag 2 without an invisible map tests the visible one.
  ASSERT_TRUE(ourMap->IntersectSegment(KC_Vector3f(x, 300.0f, z), KC_Vector3f(x, -50.0f, z),
                                       SYCO_Map::INTERSECT_INVISIBLE, locHit));
  EXPECT_NEAR(locHit.y, locGround, 1e-3);
  // The map is shared by the whole suite, so the level set here must not carry over into the tests
  // that follow.
  ourMap->SetWaterLevel(0.0f);
}

// ---- Height-map files ----------------------------------------------------------

TEST(SycoMapFiles, RawR32AndTgaSamples)
{
  SycoEnsureImageFactory();
  ZavTempDir locDir;
  // A raw map whose first file row ends with 7: map sample (0, 0) = 7.
  std::vector<unsigned char> locRaw(513 * 513 * 2, 0);
  // Two bytes per sample, low byte first: setting the first byte of file column 512 gives the
  // value 7, and in the next line setting the second byte gives 0x1200.
  locRaw[512 * 2] = 7;
  locRaw[(513 * 5 + 512 - 10) * 2 + 1] = 0x12;  // file (502, 5) -> map (10, 5)
  ASSERT_TRUE(SycoWriteBinaryFile(locDir.File("a.raw"), locRaw));
  // An r32 map with 1.0 at (0, 0), 0.5 at (1, 0) and out-of-range values.
  std::vector<unsigned char> locR32(513 * 513 * 4, 0);
  const float locValues[4] = {1.0f, 0.5f, 2.0f, -1.0f};
  memcpy(locR32.data(), locValues, sizeof(locValues));
  ASSERT_TRUE(SycoWriteBinaryFile(locDir.File("a.r32"), locR32));

  SYCO_Map locMap;
  // Handed by reference to each load in turn. The caller owns the array it ends up with, hence the
  // delete[] at the end of the test.
  uint16_t* locHeights = nullptr;
  ASSERT_TRUE(locMap.LoadMapData(locDir.File("a.raw").c_str(), locHeights));
  EXPECT_EQ(locHeights[0], 7);
  EXPECT_EQ(locHeights[5 * 513 + 10], 0x1200);
  ASSERT_TRUE(locMap.LoadMapData(locDir.File("a.r32").c_str(), locHeights));
  // r32 floats are clamped to 0..1 and scaled by 65535, dropping the fraction: 0.5 gives 32767.5
  // and is stored as 32767, 2.0 ends at 65535 and -1.0 at 0.
  EXPECT_EQ(locHeights[0], 65535);
  EXPECT_EQ(locHeights[1], 32767);
  EXPECT_EQ(locHeights[2], 65535);
  EXPECT_EQ(locHeights[3], 0);

  // An image map brings its own dimensions, so the sizes must follow the file instead of staying
  // at 513. The sides differ to expose swapped axes.
  std::unique_ptr<KC_Image> locTga(KC_Image::CreateImage(8, 65, 80));
  ASSERT_TRUE(locTga);
  locTga->Fill(0);
  locTga->GetData()[3 * 65 + 2] = 200;
  ASSERT_TRUE(locTga->Save(locDir.File("small.tga").c_str()));
  ASSERT_TRUE(locMap.LoadMapData(locDir.File("small.tga").c_str(), locHeights));
  EXPECT_EQ(locMap.GetHeightMapSize().x, 65);
  EXPECT_EQ(locMap.GetHeightMapSize().z, 80);
  // 80 samples make 79 intervals of 3 units, which is 237.
  EXPECT_FLOAT_EQ(locMap.GetWorldSize().z, 237.0f);
  // The 8-bit pixel becomes the high byte of the sample, so 200 is stored as 51200.
  EXPECT_EQ(locHeights[3 * 65 + 2], 200 * 256);
  delete[] locHeights;
}

// Each refused load must leave the caller's pointer null and the map's size at 0.
TEST(SycoMapFiles, RefusedFiles)
{
  SycoEnsureImageFactory();
  ZavTempDir locDir;
  std::vector<unsigned char> locRaw(513 * 513 * 2, 0);
  // This file has the right size for a 513 x 513 map, so the upper-case extension is the reason it
  // is refused.
  ASSERT_TRUE(SycoWriteBinaryFile(locDir.File("upper.RAW"), locRaw));
  // 1000 bytes instead of the 526338 that 513 * 513 two-byte samples take.
  ASSERT_TRUE(SycoWriteBinaryFile(locDir.File("short.raw"), std::vector<unsigned char>(1000, 1)));
  SYCO_Map locMap;
  uint16_t* locHeights = nullptr;
  for (const char* locName : {"upper.RAW", "short.raw", "missing.raw", "map.png"})
  {
    EXPECT_FALSE(locMap.LoadMapData(locDir.File(locName).c_str(), locHeights)) << locName;
    EXPECT_EQ(locHeights, nullptr);
    EXPECT_EQ(locMap.GetHeightMapSize().x, 0);
  }
  // A map without grids answers 0.
  EXPECT_EQ(locMap.GetY(10.0f, 10.0f, true, true), 0.0f);
  KC_Vector3f locHit;
  EXPECT_FALSE(locMap.IntersectGround(KC_Vector3f(10, 10, 10), KC_Vector3f(10, -10, 10), locHit, false));
}

// A failed invisible map must leave the visible one exactly as it was, because both share one set
// of dimensions.
TEST(SycoMapFiles, AnInvisibleMapOfAnotherSizeOrAMissingOneIsRefused)
{
  SycoEnsureImageFactory();
  ZavTempDir locDir;
  ASSERT_TRUE(SycoWriteBinaryFile(locDir.File("visible.raw"), std::vector<unsigned char>(513 * 513 * 2, 0)));
  std::unique_ptr<KC_Image> locTga(KC_Image::CreateImage(8, 65, 80));
  ASSERT_TRUE(locTga);
  // A value other than 0 makes a wrongly kept map visible: 9 * 256 / 512 would read as 4.5, where
  // the visible map gives 0.
  locTga->Fill(9);
  ASSERT_TRUE(locTga->Save(locDir.File("small.tga").c_str()));
  struct Case
  {
    const char* myFile;
    const char* myError;
  };
  const Case locCases[] = {
    {"small.tga", "is 65x80, the visible height map 513x513"},
    {"missing.raw", "failed to load"},
  };
  for (const Case& c : locCases)
  {
    SYCO_Map locMap;
    ASSERT_TRUE(locMap.LoadHeightMap(locDir.File("visible.raw").c_str()));
    // The capture starts after the visible map is loaded, so the single expected error can only
    // come from the refused invisible map.
    sycotest::LogCapture locLog;
    EXPECT_FALSE(locMap.LoadInvisibleHeightMap(locDir.File(c.myFile).c_str())) << c.myFile;
    EXPECT_EQ(locLog.CountErrors(c.myError), 1) << c.myFile;
    // The visible map and its sizes stay; invisible queries read the visible map.
    EXPECT_EQ(locMap.GetHeightMapSize().x, 513) << c.myFile;
    EXPECT_EQ(locMap.GetHeightMapSize().z, 513) << c.myFile;
    EXPECT_FLOAT_EQ(locMap.GetWorldSize().x, 1536.0f) << c.myFile;
    EXPECT_FLOAT_EQ(locMap.GetWorldSize().z, 1536.0f) << c.myFile;
    // Compares the pointers, not the contents: the collision map must be the visible grid itself.
    EXPECT_EQ(locMap.GetCollisionHeightMap(), locMap.GetHeightMap()) << c.myFile;
    EXPECT_EQ(locMap.GetInvisibleY(1500.0f, 1500.0f, false, false), 0.0f) << c.myFile;
  }
}

// Writes a dump and then a comparison with it. The first call leaves server.txt behind, and
// diff.tga can be loaded after the second.
TEST(SycoMapFiles, DebugDumpOfTheHighBytes)
{
  SycoEnsureImageFactory();
  ZavTempDir locDir;
  std::vector<unsigned char> locRaw(513 * 513 * 2, 0);
  locRaw[(513 * 7 + 512 - 3) * 2 + 1] = 0x9A;  // map sample (3, 7)
  ASSERT_TRUE(SycoWriteBinaryFile(locDir.File("dump.raw"), locRaw));
  SYCO_Map locMap;
  ASSERT_TRUE(locMap.LoadHeightMap(locDir.File("dump.raw").c_str()));
  const std::filesystem::path locOld = std::filesystem::current_path();
  // The dump's files are given by bare names and land in the current folder, so the test moves
  // into its temporary folder first.
  std::filesystem::current_path(locDir.Path());
  EXPECT_TRUE(locMap.DebugWriteHeightMap("ds.tga", false));
  EXPECT_TRUE(std::filesystem::exists("server.txt"));
  // Compared with itself, nothing differs.
  EXPECT_TRUE(locMap.DebugWriteHeightMap("again.tga", true));
  std::unique_ptr<KC_Image> locDiff(KC_Image::Load("diff.tga", 8));
  std::unique_ptr<KC_Image> locDump(KC_Image::Load("ds.tga", 8));
  // The former folder is restored before the ASSERTs below. They return at once on failure, and
  // later tests would then run inside a temporary folder that is going away.
  std::filesystem::current_path(locOld);
  ASSERT_TRUE(locDiff);
  ASSERT_TRUE(locDump);
  EXPECT_EQ(locDump->GetData()[7 * 513 + 3], 0x9A);
  // Sampling every 37th pixel keeps the loop short, and as 37 shares no factor with 513 the
  // samples wander across all columns rather than staying on a few.
  for (int i = 0; i < 513 * 513; i += 37)
    EXPECT_EQ(locDiff->GetData()[i], 0);
}

// ---- GetY objects ----------------------------------------------------------------

namespace
{
  // Each test gets its own fixture object and so its own folder, into which the script writes the
  // model files before the body runs.
  class SycoGetYTest : public ::testing::Test
  {
  protected:
    void SetUp() override { ASSERT_TRUE(SycoRunPython("lwo_fixture.py", myDir.Path())); }
    ZavTempDir myDir;
  };
}

// Compares height objects with tables the script writes for the same model and placement. The
// tables have the same names for every model, so they must be read after the script has run for
// the current one.
TEST_F(SycoGetYTest, HeightsAndHitsAgreeWithTheReference)
{
  // The same four numbers are repeated as text in the script's arguments below. Changing one place
  // without the other compares two different placements.
  const float px = 500.0f, py = 40.0f, pz = 600.0f, h = 0.6f;
  for (const char* locModel : {"ramp.lwo", "deck.lwo", "twolevel.lwo"})
  {
    ASSERT_TRUE(SycoRunPython("map/map_reference.py", "gety " + myDir.Path() + " " + myDir.File(locModel) +
                                                         " 500 40 600 0.6"));
    std::unique_ptr<ZAVO_GetYObject> locObject(
      ZAVO_GetYObject::Create(myDir.File(locModel).c_str(), KC_Vector3f(px, py, pz), KC_Vector3f(h, 0.0f, 0.0f)));
    ASSERT_TRUE(locObject) << locModel;
    int locFound = 0;
    for (const auto& r : ReadTable(myDir.Path() + "/gety_heights.txt"))
    {
      float locHeight = -1.0f;
      // Height rows hold x, z, a found flag and the height. The y passed in is 0 although the
      // object stands at 40, so the query must not depend on it.
      const bool locHas = locObject->GetHeight(KC_Vector3f(r[0], 0.0f, r[1]), locHeight);
      EXPECT_EQ(locHas, r[2] != 0.0f) << locModel << " " << r[0] << " " << r[1];
      if (locHas && r[2] != 0.0f)
      {
        ++locFound;
        EXPECT_NEAR(locHeight, r[3], 1e-3);
      }
    }
    // Requires more than 50 points on the model, so that a table of misses cannot pass.
    EXPECT_GT(locFound, 50) << locModel;
    int locHits = 0;
    for (const auto& r : ReadTable(myDir.Path() + "/gety_segments.txt"))
    {
      KC_Vector3f locHit;
      const bool locHas = locObject->IntersectSegment(KC_Vector3f(r[0], r[1], r[2]), KC_Vector3f(r[3], r[4], r[5]),
                                                      locHit);
      EXPECT_EQ(locHas, r[6] != 0.0f) << locModel << " " << r[0] << " " << r[2];
      if (locHas && r[6] != 0.0f)
      {
        ++locHits;
        EXPECT_NEAR(locHit.x, r[7], 1e-3);
        EXPECT_NEAR(locHit.y, r[8], 1e-3);
        EXPECT_NEAR(locHit.z, r[9], 1e-3);
      }
    }
    EXPECT_GT(locHits, 30) << locModel;
  }
}

// Two objects at different places share one set of model data when their paths differ only in the
// slashes, and the data goes away with the last of them.
TEST_F(SycoGetYTest, ModelsAreSharedByNormalisedPath)
{
  // The cache serves the whole process, so the checks are relative to what it holds at this point.
  const int locBefore = ZAVO_GetYObjectData::GetCacheCount();
  std::string locUpper = myDir.File("RAMP.lwo");
  ASSERT_TRUE(SycoWriteBinaryFile(locUpper, SycoReadBinaryFile(myDir.File("ramp.lwo"))));
  std::unique_ptr<ZAVO_GetYObject> a(
    ZAVO_GetYObject::Create(myDir.File("ramp.lwo").c_str(), KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 0)));
  std::string locBackslashed = myDir.File("ramp.lwo");
  for (char& c : locBackslashed)
    c = c == '/' ? '\\' : c;
  std::unique_ptr<ZAVO_GetYObject> b(
    ZAVO_GetYObject::Create(locBackslashed.c_str(), KC_Vector3f(5, 0, 5), KC_Vector3f(1, 0, 0)));
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_EQ(a->GetData(), b->GetData());
  EXPECT_EQ(ZAVO_GetYObjectData::GetCacheCount(), locBefore + 1);
  EXPECT_EQ(a->GetData()->myRefCount, 2);
  a.reset();
  b.reset();
  EXPECT_EQ(ZAVO_GetYObjectData::GetCacheCount(), locBefore);
  ZavAssertCatcher locCatcher;
  EXPECT_EQ(ZAVO_GetYObject::Create(myDir.File("nothing.lwo").c_str(), KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 0)),
            nullptr);
}

// Takes one object through being added, added twice, queried, removed and added again, checking
// each time whether the object or the flat terrain answers.
TEST_F(SycoGetYTest, MapRegistryAndObjectHeights)
{
  SycoEnsureImageFactory();
  // A flat map at height 10 with a ramp whose top reaches 3 units above 20.
  std::vector<unsigned char> locRaw(513 * 513 * 2);
  for (size_t i = 0; i < locRaw.size(); i += 2)
  {
    locRaw[i] = 0;
    locRaw[i + 1] = 20;  // 20 * 256 / 512 = 10 units
  }
  ASSERT_TRUE(SycoWriteBinaryFile(myDir.File("flat.raw"), locRaw));
  SYCO_Map locMap;
  ASSERT_TRUE(locMap.LoadHeightMap(myDir.File("flat.raw").c_str()));
  ZAVO_GetYObject* locRamp =
    ZAVO_GetYObject::Create(myDir.File("ramp.lwo").c_str(), KC_Vector3f(300, 20, 300), KC_Vector3f(0, 0, 0));
  ASSERT_TRUE(locRamp);
  ASSERT_TRUE(locMap.AddGetYObject(locRamp));
  EXPECT_EQ(locMap.GetNumGetYObjects(), 1);
  {
    ZavAssertCatcher locCatcher;
    // Adding an object twice raises one assertion, yet returns true and leaves a single entry.
    EXPECT_TRUE(locMap.AddGetYObject(locRamp));
    EXPECT_EQ(locCatcher.Count(), 1);
    EXPECT_EQ(locMap.GetNumGetYObjects(), 1);
  }
  // The ramp rises from y 20 at x 294 to 23 at x 306.
  EXPECT_NEAR(locMap.GetY(300.0f, 301.0f, false, true), 21.5f, 1e-4);
  // The last argument decides whether objects count. Without it the terrain at 10 answers,
  // although the ramp lies above this point.
  EXPECT_FLOAT_EQ(locMap.GetY(300.0f, 301.0f, false, false), 10.0f);
  EXPECT_FLOAT_EQ(locMap.GetY(320.0f, 301.0f, false, true), 10.0f);
  KC_Vector3f n;
  locMap.GetYAndNormal(300.0f, 301.0f, &n, false, true);
  // The ramp climbs 3 over a run of 12, so its normal has lengths 3 and 12 before scaling by
  // sqrt(9 + 144) = sqrt(153), about 0.243 along x. The sign is left open.
  EXPECT_NEAR(fabsf(n.x), 3.0f / sqrtf(153.0f), 1e-3);
  KC_Vector3f locHit;
  // IntersectGround sees the objects and stops on the ramp at 21.5. IntersectSegment with the
  // visible flag tests the terrain alone and goes on down to 10.
  ASSERT_TRUE(locMap.IntersectGround(KC_Vector3f(300, 50, 301), KC_Vector3f(300, 0, 301), locHit, false));
  EXPECT_NEAR(locHit.y, 21.5f, 1e-3);
  ASSERT_TRUE(locMap.IntersectSegment(KC_Vector3f(300, 50, 301), KC_Vector3f(300, 0, 301),
                                      SYCO_Map::INTERSECT_VISIBLE, locHit));
  EXPECT_NEAR(locHit.y, 10.0f, 1e-3);
  // A point outside the grid's range finds no objects.
  EXPECT_FLOAT_EQ(locMap.GetY(-2000.0f, 301.0f, false, true), 10.0f);
  // Removal hands the object back without destroying it, which is why the same pointer can be
  // added again at the end.
  locMap.RemoveGetYObject(locRamp);
  EXPECT_FLOAT_EQ(locMap.GetY(300.0f, 301.0f, false, true), 10.0f);
  {
    ZavAssertCatcher locCatcher;
    locMap.RemoveGetYObject(locRamp);
    EXPECT_EQ(locCatcher.Count(), 1);
  }
  // An object reaching outside the grid's range is an assertion of the grid.
  {
    std::unique_ptr<ZAVO_GetYObject> locOutside(
      ZAVO_GetYObject::Create(myDir.File("ramp.lwo").c_str(), KC_Vector3f(-1070, 20, 300), KC_Vector3f(0, 0, 0)));
    ASSERT_TRUE(locOutside);
    ZavAssertCatcher locCatcher;
    ASSERT_TRUE(locMap.AddGetYObject(locOutside.get()));
    EXPECT_EQ(locCatcher.Count(), 1);
    // The unique_ptr still owns this object, so it has to leave the map before the scope ends;
    // otherwise the map would hold a deleted object.
    locMap.RemoveGetYObject(locOutside.get());
  }
  // Removing by an unknown key does nothing; the map destroys what stays.
  locMap.RemoveGetYObjectByKey(12345);
  // Back in the map, the ramp is destroyed by it and needs no delete here.
  ASSERT_TRUE(locMap.AddGetYObject(locRamp));
}

// Both files are well-formed but hold nothing to stand on. Each must give null, two logged errors,
// no assertion and no entry left in the cache.
TEST_F(SycoGetYTest, EmptyModelsAreRefusedWithTheirFileNamed)
{
  // A FORM of type LWO2 with nothing in it reads as one empty layer; one with
  // two points and a two-corner polygon between them has no triangles.
  const std::vector<unsigned char> locEmpty = {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'L', 'W', 'O', '2'};
  ASSERT_TRUE(SycoWriteBinaryFile(myDir.File("empty.lwo"), locEmpty));
  // Sizes are big-endian and leave out the 8-byte chunk header. The FORM size of 64 is 4 for the
  // type, 10 for TAGS, 32 for PNTS and 18 for POLS; changing a chunk means changing it too.
  std::vector<unsigned char> locLine = {'F', 'O', 'R', 'M', 0, 0, 0, 64, 'L', 'W', 'O', '2',
                                        'T', 'A', 'G', 'S', 0, 0, 0, 2, 'a', 0, 'P', 'N', 'T', 'S', 0, 0, 0, 24};
  locLine.resize(locLine.size() + 24, 0);
  // The point data starts at byte 30, after 12 bytes of FORM header, 10 of TAGS and 8 of PNTS
  // header. A point takes 12 bytes, and 0x3F000000 is 0.5 as a float.
  locLine[30 + 12] = 0x3F;  // the second point's x is 0.5
  // The 10 bytes of POLS are the type FACE, a corner count of 2 and the two point indices 0 and 1.
  const unsigned char locPolygons[] = {'P', 'O', 'L', 'S', 0, 0, 0, 10, 'F', 'A', 'C', 'E', 0, 2, 0, 0, 0, 1};
  locLine.insert(locLine.end(), locPolygons, locPolygons + sizeof(locPolygons));
  ASSERT_TRUE(SycoWriteBinaryFile(myDir.File("line.lwo"), locLine));

  const struct
  {
    const char* myFile;
    const char* myReason;
  } locCases[] = {
    { "empty.lwo", "has no points" },
    { "line.lwo", "has no triangles" },
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myFile);
    const int locBefore = ZAVO_GetYObjectData::GetCacheCount();
    ZavAssertCatcher locCatcher;
    sycotest::LogCapture locLog;
    const std::string locPath = myDir.File(locCase.myFile);
    EXPECT_EQ(ZAVO_GetYObject::Create(locPath.c_str(), KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 0)), nullptr);
    EXPECT_EQ(locCatcher.Count(), 0);
    EXPECT_EQ(locLog.CountErrors(locPath + "' " + locCase.myReason), 1) << ::testing::PrintToString(locLog.Errors());
    EXPECT_EQ(locLog.CountErrors("Failed to load object: " + locPath), 1);
    EXPECT_EQ(ZAVO_GetYObjectData::GetCacheCount(), locBefore);
  }
}

// Feeds many damaged variants of a good model to the loader. Each must end either as a usable
// object or as null with one logged error, and loading must raise no assertion.
TEST_F(SycoGetYTest, DamagedModelsAreReadOrRefusedWithAnError)
{
  const std::vector<unsigned char> locRamp = SycoReadBinaryFile(myDir.File("ramp.lwo"));
  ASSERT_GT(locRamp.size(), 12u);
  const std::string locGood(locRamp.begin(), locRamp.end());
  ZavScratchFolder locScratch;
  ASSERT_FALSE(locScratch.Path().empty());
  const std::string locPath = locScratch.File("damaged.lwo");
  ZavDamageTally locTally;
  ZavForEachDamagedCopy(locGood, 256, 1000, [&](const std::string& aBad, const std::string& aWhat) {
    ++locTally.myTried;
    // Inside the lambda a failed ASSERT leaves only this call, not the whole test.
    ASSERT_TRUE(SycoWriteBinaryFile(locPath, std::vector<unsigned char>(aBad.begin(), aBad.end())));
    ZavDebugCapture locLog;
    ZavAssertCatcher locCatcher;
    // All variants use the same path and models are cached by path. The object must therefore die
    // at the end of each call, or the next variant would be answered from the cache instead of
    // being read.
    std::unique_ptr<ZAVO_GetYObject> locObject(
      ZAVO_GetYObject::Create(locPath.c_str(), KC_Vector3f(300, 20, 300), KC_Vector3f(0.3f, 0, 0)));
    EXPECT_EQ(locCatcher.Count(), 0) << aWhat;
    if (!locObject)
    {
      ++locTally.myRefused;
      EXPECT_EQ(locLog.CountErrors("Failed to load object: " + locPath), 1) << aWhat;
      return;
    }
    ++locTally.myAccepted;
    float locHeight = 0.0f;
    KC_Vector3f locNormal, locHit;
    // Runs the queries at nine positions from 290 to 310, past both ends of the intact ramp. The
    // results are not compared, as a damaged model has no known right height.
    for (float x = 290.0f; x <= 310.0f; x += 2.5f)
    {
      locObject->GetHeight(KC_Vector3f(x, 0, 301), locHeight);
      locObject->GetHeightAndNormal(KC_Vector3f(x, 0, 299), locHeight, locNormal);
      locObject->IntersectSegment(KC_Vector3f(x, 60, 300), KC_Vector3f(x, -10, 301), locHit);
    }
  });
  locTally.Print("GetY objects (LightWave models as height objects)");
  // Both outcomes must occur, otherwise one of the two branches above was never tried.
  EXPECT_GT(locTally.myRefused, 0);
  EXPECT_GT(locTally.myAccepted, 0);
}

// The same refusal as for the models built by hand, here with stored files.
TEST_F(SycoGetYTest, RegressionModelsAreRefused)
{
  for (const char* locName : {"lwo/no_points.lwo", "lwo/no_triangles.lwo"})
  {
    ZavAssertCatcher locCatcher;
    sycotest::LogCapture locLog;
    EXPECT_EQ(ZAVO_GetYObject::Create(ZavRegressionFile(locName).c_str(), KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 0)),
              nullptr)
      << locName;
    EXPECT_EQ(locCatcher.Count(), 0);
    EXPECT_EQ(locLog.CountErrors("Failed to load object: "), 1) << locName;
  }
}

// A prop type whose model cannot be used must cost only its own height object: the call still
// succeeds and the remaining props are handled.
TEST_F(SycoGetYTest, PropTypesWithAnEmptyHeightObjectGoOnWithoutIt)
{
  sycotest::CopyTypes(myDir.Path());
  // The model and data files are named without a folder from here on, so the temporary folder has
  // to be the current one.
  sycotest::WorkingFolder locFolder(myDir.Path());
  const std::vector<unsigned char> locEmpty = {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'L', 'W', 'O', '2'};
  ASSERT_TRUE(SycoWriteBinaryFile(myDir.File("empty.lwo"), locEmpty));
  const std::string locData = sycotest::MakeGameData(myDir.Path(), "");
  ASSERT_NE(SYCO_Directory::Create(locData.c_str()), nullptr);
  const std::string locTypes = "\tPropType hollow\n\t{\n\t\tmyGetYModel empty.lwo\n\t}\n"
                               "\tPropType ramp\n\t{\n\t\tmyGetYModel ramp.lwo\n\t}\n";
  // The prop with the unusable model comes first, so the second one proves that the loop goes on
  // after a failure.
  const std::string locInstances = "\t\tmyPropInstances\n\t\t{\n"
                                   "\t\t\tPropInstance first\n\t\t\t{\n\t\t\t\tmyType hollow\n\t\t\t}\n"
                                   "\t\t\tPropInstance second\n\t\t\t{\n\t\t\t\tmyType ramp\n"
                                   "\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tx 300\n\t\t\t\t\tz 300\n\t\t\t\t}\n"
                                   "\t\t\t}\n\t\t}\n";
  ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "proptypes",
                                     "INCLUDE types/mission.velmtype\nMissionPropTypeList myPropTypes\n{\n" +
                                       locTypes + "}\n")
                 .empty());
  // Compiles two nearly empty data files that the export below refers to by name. For singleplayer
  // the text declares SinglePlayerData mySinglePlayerData with an empty
  // mySinglePlayerInstanceData.
  for (const char* locName : {"singleplayer", "cinematics"})
  {
    const std::string locKind = std::string(locName) == "singleplayer" ? "SinglePlayer" : "Cinematics";
    ASSERT_FALSE(sycotest::CompileText(myDir.Path(), locName,
                                       "INCLUDE types/mission.velmtype\n" + locKind + "Data my" + locKind +
                                         "Data\n{\n\tmy" + locKind + "InstanceData\n\t{\n\t}\n}\n")
                   .empty());
  }
  ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "export",
                                     "INCLUDE types/mission.velmtype\nZavedMap myZavedMap\n{\n"
                                     "\tmySinglePlayerDataFile singleplayer.zek\n\tmyCinematicsDataFile cinematics.zek\n"
                                     "\tmyPropTypeDatabase proptypes.zek\n\tmyAgentTypesFile units.zek\n"
                                     "\tmyInstanceData\n\t{\n" + locInstances + "\t}\n}\n")
                 .empty());
  {
    // The inner scope ends the mission and the map before the directory is destroyed below.
    SYCO_MissionInfo locMission(nullptr);
    ASSERT_TRUE(locMission.Init("export.zek", nullptr, nullptr, false));
    SYCO_Map locMap;
    ZavAssertCatcher locCatcher;
    sycotest::LogCapture locLog;
    EXPECT_TRUE(locMap.AddHeightOverrides(locMission));
    EXPECT_EQ(locCatcher.Count(), 0);
    // Two errors are expected for the one bad model: this one names the cause, and the next names
    // the script field that asked for the file.
    EXPECT_EQ(locLog.CountErrors("empty.lwo' has no points"), 1) << ::testing::PrintToString(locLog.Errors());
    EXPECT_EQ(locLog.CountErrors("error in script for myGetYModel (empty.lwo)."), 1);
    // The prop after the broken one still gets its height object.
    EXPECT_EQ(locMap.GetNumGetYObjects(), 1);
  }
  SYCO_Directory::Destroy();
}

// ---- Life cycle and the raw two-triangle edges ---------------------------------------

TEST(SycoMapEdges, DiagonalAndOutsideRules)
{
  // A 2 x 2 grid: A = 0, B = 512, C = 1024, D = 2048 (sample units).
  const uint16_t locGrid[4] = {0, 512, 1024, 2048};
  // On the diagonal both triangles agree.
  EXPECT_FLOAT_EQ(SYCO_Map::InterpolateHeight(locGrid, 2, 2, 1.5f, 1.5f), (0.0f + 4.0f) / 2.0f);
  // Below the diagonal (ax > az): A, B, D; above: A, C, D.
  EXPECT_FLOAT_EQ(SYCO_Map::InterpolateHeight(locGrid, 2, 2, 3.0f * 0.75f, 3.0f * 0.25f),
                  0.75f * 1.0f + 0.25f * (4.0f - 1.0f));
  // With heights A = 0, C = 2 and D = 4 this gives 0.75 * 2 + 0.25 * 2 = 2. The other triangle
  // would give 2.5, so a wrong choice shows.
  EXPECT_FLOAT_EQ(SYCO_Map::InterpolateHeight(locGrid, 2, 2, 3.0f * 0.25f, 3.0f * 0.75f),
                  0.75f * 2.0f + 0.25f * (4.0f - 2.0f));
  // Before the grid: column 0 interpolated along z; past it: the last column.
  EXPECT_FLOAT_EQ(SYCO_Map::InterpolateHeight(locGrid, 2, 2, -7.0f, 1.5f), 1.0f);
  // The last column runs from B = 1 to D = 4, and halfway along z that is 2.5.
  EXPECT_FLOAT_EQ(SYCO_Map::InterpolateHeight(locGrid, 2, 2, 50.0f, 1.5f), 2.5f);
  // Past both edges the corner sample D answers.
  EXPECT_FLOAT_EQ(SYCO_Map::InterpolateHeight(locGrid, 2, 2, 50.0f, 50.0f), 4.0f);
  // A missing grid gives 0 even though the dimensions passed are valid.
  EXPECT_EQ(SYCO_Map::InterpolateHeight(nullptr, 2, 2, 1.0f, 1.0f), 0.0f);
}

// Release must be harmless when there is no process-wide map. The test also depends on no earlier
// test leaving one behind; the maps made above are plain objects that do not register themselves.
TEST(SycoMapLifeCycle, ReleaseWithoutMapDoesNothing)
{
  EXPECT_EQ(SYCO_Map::GetInstance(), nullptr);
  SYCO_Map::Release();
  EXPECT_EQ(SYCO_Map::GetInstance(), nullptr);
}
