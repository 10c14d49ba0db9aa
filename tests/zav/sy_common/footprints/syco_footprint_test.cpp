/*
 * Checks the footprint grids and slot layouts built from model and scene files. A Python script
 * writes the fixture files into a temporary folder from JSON text; for grids it also reads the
 * model back and prints all four rotations, which the tests compare with what SYCO_Grid built.
 * Slot tests use points worked out by hand instead. Log captures and assertion catchers are
 * created before the calls whose messages they count.
 */
#include "syco_grid.h"
#include "syco_slot.h"
#include "syco_slotmanager.h"

#include "sycotest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  std::string Script()
  {
    return "/usr/bin/python3 " + sycotest::TestRoot() + "/footprints/footprint_fixtures.py";
  }

  // The single quotes pass the path and the JSON as one argument each, double quotes included, so
  // neither may hold a single quote. The status starts at -1, so only a run that reports 0 counts
  // as written.
  bool WriteLwo(const std::string& aPath, const std::string& aSpec)
  {
    int locStatus = -1;
    sycotest::Run(Script() + " lwo '" + aPath + "' '" + aSpec + "'", &locStatus);
    return locStatus == 0;
  }

  bool WriteScene(const std::string& aPath, const std::string& aSpec)
  {
    int locStatus = -1;
    sycotest::Run(Script() + " scene '" + aPath + "' '" + aSpec + "'", &locStatus);
    return locStatus == 0;
  }

  // A 12 x 6 footprint on a 3-unit lattice with rising heights, five tags
  // (the first unused) and one large quad over the whole of it.
  std::string LatticeSpec()
  {
    std::ostringstream locOut;
    locOut << "{\"points\": [";
    // Point (x, z) gets index z * 5 + x, 0 to 14, covering x from 10 to 22 and z from -5 to 1. The
    // heights rise from 2 at index 0 to 3.25 at index 14.
    for (int z = 0; z <= 2; ++z)
      for (int x = 0; x <= 4; ++x)
        locOut << (x || z ? ", " : "") << "[" << 3 * x + 10 << ", " << 0.25 * x + 0.125 * z + 2 << ", " << 3 * z - 5
               << "]";
    // The two added points have indices 15 and 16. They share x and z with points 14 and 10 but
    // sit at heights 9 and 1, and no quad uses them.
    locOut << ", [22, 9, 1], [10, 1, 1]], \"tags\": [\"default\", \"Wood\", \"impassable\", \"CITY\", \"black\"],"
           << " \"quads\": [";
    const char* locSep = "";
    for (int z = 0; z < 2; ++z)
      for (int x = 0; x < 4; ++x)
      {
        // The corners go round the cell: for i = 0 they are 0, 1, 6 and 5. The last cell has i = 8
        // and reaches point 14.
        const int i = z * 5 + x;
        locOut << locSep << "[" << i << ", " << i + 1 << ", " << i + 6 << ", " << i + 5 << "]";
        locSep = ", ";
      }
    // The large quad: corners 12 units apart.
    locOut << ", [0, 4, 14, 10]], \"ptags\": [[0, 1], [1, 2], [2, 3], [5, 1], [7, 0], [8, 4]]}";
    // The large quad is polygon 8. Each ptags pair is polygon, then tag, so polygon 8 gets "black"
    // while polygons 3, 4 and 6 get no tag.
    return locOut.str();
  }

  struct Expected
  {
    int myW, myD, myOW, myOD;
    float myExtents[3];
    std::vector<int> myHeights;
    std::vector<int> myOccupancy;
  };

  // Reads four blocks in the order the script prints them; the sizes come first because they set
  // how many numbers follow. Output that is short or unreadable gives an empty list, which the
  // callers catch by asserting a size of 4.
  std::vector<Expected> Reference(const std::string& aPath)
  {
    std::istringstream locIn(sycotest::Run(Script() + " grid '" + aPath + "'"));
    std::vector<Expected> locReps;
    for (int r = 0; r < 4; ++r)
    {
      Expected e;
      locIn >> e.myW >> e.myD >> e.myOW >> e.myOD >> e.myExtents[0] >> e.myExtents[1] >> e.myExtents[2];
      e.myHeights.resize((size_t)(e.myW * e.myD));
      for (int& h : e.myHeights)
        locIn >> h;
      e.myOccupancy.resize((size_t)(e.myOW * e.myOD));
      for (int& o : e.myOccupancy)
        locIn >> o;
      if (!locIn)
        return {};
      locReps.push_back(e);
    }
    return locReps;
  }

  void ExpectRep(const SYCO_Grid::RotatedRep& aRep, const Expected& anExpected)
  {
    // The sizes are asserted before the loops index by them. A failed ASSERT leaves only this
    // helper, so the calling test goes on with its next rotation.
    ASSERT_EQ(aRep.myHeightmapGridSize.x, anExpected.myW);
    ASSERT_EQ(aRep.myHeightmapGridSize.z, anExpected.myD);
    ASSERT_EQ(aRep.myOccupancyGridSize.x, anExpected.myOW);
    ASSERT_EQ(aRep.myOccupancyGridSize.z, anExpected.myOD);
    for (int i = 0; i < anExpected.myW * anExpected.myD; ++i)
      EXPECT_EQ(aRep.myHeights[i], anExpected.myHeights[(size_t)i]) << "height " << i;
    for (int i = 0; i < anExpected.myOW * anExpected.myOD; ++i)
      EXPECT_EQ(aRep.myOccupancy[i], anExpected.myOccupancy[(size_t)i]) << "cell " << i;
    EXPECT_FLOAT_EQ(aRep.myExtents.x, anExpected.myExtents[0]);
    EXPECT_FLOAT_EQ(aRep.myExtents.y, anExpected.myExtents[1]);
    EXPECT_FLOAT_EQ(aRep.myExtents.z, anExpected.myExtents[2]);
  }

  void ExpectSameRep(const SYCO_Grid::RotatedRep& anA, const SYCO_Grid::RotatedRep& aB)
  {
    ASSERT_EQ(anA.myHeightmapGridSize.x, aB.myHeightmapGridSize.x);
    ASSERT_EQ(anA.myHeightmapGridSize.z, aB.myHeightmapGridSize.z);
    for (int i = 0; i < anA.myHeightmapGridSize.x * anA.myHeightmapGridSize.z; ++i)
      EXPECT_EQ(anA.myHeights[i], aB.myHeights[i]);
    for (int i = 0; i < anA.myOccupancyGridSize.x * anA.myOccupancyGridSize.z; ++i)
      EXPECT_EQ(anA.myOccupancy[i], aB.myOccupancy[i]);
  }
}

TEST(SYCO_Grid, FootprintMatchesAnIndependentReading)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("house.lwo");
  ASSERT_TRUE(WriteLwo(locPath, LatticeSpec()));
  const std::vector<Expected> locReference = Reference(locPath);
  ASSERT_EQ(locReference.size(), 4u);
  sycotest::LogCapture locLog;
  SYCO_Grid* locGrid = SYCO_Grid::Create(locPath.c_str());
  ASSERT_NE(locGrid, nullptr);
  // "Wood" and "CITY" are surface names in any case; only "black" is not marking.
  EXPECT_EQ(locLog.CountErrors("bad surface name"), 0);
  for (int r = 0; r < 4; ++r)
  {
    SCOPED_TRACE(r);
    ExpectRep(locGrid->GetRotation(r), locReference[(size_t)r]);
  }
  EXPECT_TRUE(locGrid->HasWood());
  // A fifth quarter turn gives rotation 0 back.
  SYCO_Grid::RotatedRep locAgain;
  ASSERT_TRUE(locAgain.InitRotated(locGrid->GetRotation(3)));
  ExpectSameRep(locAgain, locGrid->GetRotation(0));
  // The heading picks the rotation.
  struct
  {
    float myAngle;
    // The quadrant counts down as the angle grows: one quarter turn gives 3 and three quarters
    // give 1. Angles round to the nearest quarter, so 0.7 and 6.0 both give 0. Whole turns drop
    // out: -1.57 gives 1 like 4.71, and 7.85 gives 3 like 1.57.
    int myQuadrant;
  } const locAngles[] = {{0.0f, 0}, {0.7f, 0}, {1.5707964f, 3}, {3.1415927f, 2}, {4.712389f, 1},
                         {6.0f, 0}, {-1.5707964f, 1}, {7.853982f, 3}};
  for (const auto& locAngle : locAngles)
    EXPECT_EQ(SYCO_Grid::AngleToQuadrant(locAngle.myAngle), locAngle.myQuadrant) << locAngle.myAngle;
  EXPECT_EQ(locGrid->GetHeights(3.1415927f), locGrid->GetRotation(2).myHeights);
  delete locGrid;
}

TEST(SYCO_Grid, SmallCases)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("small.lwo");
  struct Case
  {
    const char* myName;
    std::string mySpec;
  } const locCases[] = {
    {"one city quad",
     R"({"points": [[0,0,0],[3,0,0],[3,1,3],[0,0,3]], "tags": ["city"], "quads": [[0,1,2,3]], "ptags": [[0,0]]})"},
    {"without impassable among the first four the fifth tag counts as impassable",
     R"({"points": [[0,0,0],[3,0,0],[3,0,3],[0,0,3],[6,0,0],[6,0,3]],
         "tags": ["default","default","default","default","black"],
         "quads": [[0,1,2,3],[1,4,5,2]], "ptags": [[0,4],[1,1]]})"},
    {"a 9-unit quad gets its midpoints and centre",
     R"({"points": [[0,0,0],[9,2,0],[9,4,9],[0,2,9]], "tags": ["wood"], "quads": [[0,1,2,3]], "ptags": [[0,0]]})"},
    {"a bad surface name only logs",
     R"({"points": [[0,0,0],[3,0,0],[3,0,3],[0,0,3]], "tags": ["granite"], "quads": [[0,1,2,3]], "ptags": [[0,0]]})"},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    ASSERT_TRUE(WriteLwo(locPath, locCase.mySpec));
    const std::vector<Expected> locReference = Reference(locPath);
    ASSERT_EQ(locReference.size(), 4u);
    SYCO_Grid* locGrid = SYCO_Grid::Create(locPath.c_str());
    // The case with the unknown surface name must give a grid too: that error is logged but
    // doesn't refuse the file.
    ASSERT_NE(locGrid, nullptr);
    for (int r = 0; r < 4; ++r)
      ExpectRep(locGrid->GetRotation(r), locReference[(size_t)r]);
    delete locGrid;
  }
  // The single city quad: a 2 x 2 height grid with one city cell.
  ASSERT_TRUE(WriteLwo(locPath, locCases[0].mySpec));
  SYCO_Grid* locGrid = SYCO_Grid::Create(locPath.c_str());
  ASSERT_NE(locGrid, nullptr);
  EXPECT_EQ(locGrid->GetRotation(0).myHeightmapGridSize.x, 2);
  EXPECT_EQ(locGrid->GetRotation(0).myOccupancy[0], SYCO_Grid::OCCUPANCY_CITY);
  // Index 3 is the corner opposite the first point, at height 1. Heights are stored in steps of
  // 1/512 unit, so it reads 512.
  EXPECT_EQ(locGrid->GetRotation(0).myHeights[3], 512);
  EXPECT_FALSE(locGrid->HasWood());
  delete locGrid;
}

TEST(SYCO_Grid, DamagedFilesAreRefused)
{
  ZavTempDir locDir;
  const std::string locGoodPath = locDir.File("good.lwo");
  ASSERT_TRUE(WriteLwo(locGoodPath, LatticeSpec()));
  const std::string locGood = sycotest::ReadFile(locGoodPath);
  const std::string locPath = locDir.File("bad.lwo");
  sycotest::LogCapture locLog;

  // Named damages, each refused with an error.
  auto locPatched = [&](const char* aChunk, int anOffset, const std::string& someBytes) {
    // Overwrites bytes in place and keeps the file length. The offset counts from the four-letter
    // name. For PNTS and TAGS, 4 is the chunk size and 8 the first data byte. After FACE come a
    // corner count at 4 and a point index at 6; after SURF comes a polygon index at 4.
    std::string locBytes = locGood;
    const size_t locAt = locBytes.find(aChunk);
    locBytes.replace(locAt + (size_t)anOffset, someBytes.size(), someBytes);
    return locBytes;
  };
  // Byte strings that contain a zero are built with an explicit length, or they would end at the
  // zero. The 38 x's cover the five tag strings with their terminators and even padding: 8 + 6 +
  // 12 + 6 + 6.
  struct Case
  {
    const char* myName;
    std::string myBytes;
  } const locCases[] = {
    {"not a form", "LIST" + locGood.substr(4)},
    {"not an object", locGood.substr(0, 8) + "LWOB" + locGood.substr(12)},
    {"point chunk longer than the file", locPatched("PNTS", 4, std::string("\x7F\xFF\xFF\xF0", 4))},
    {"a coordinate that is not a number", locPatched("PNTS", 8, std::string("\x7F\xC0\x00\x00", 4))},
    {"polygon names a missing point", locPatched("FACE", 6, std::string("\x7F\x00", 2))},
    {"a triangle", locPatched("FACE", 4, std::string("\x00\x03", 2))},
    {"tag of a missing polygon", locPatched("SURF", 4, std::string("\x40\x00", 2))},
    {"unterminated tags", locPatched("TAGS", 8, std::string(38, 'x'))},
    {"empty file", ""},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    sycotest::WriteFile(locPath, locCase.myBytes);
    // One capture spans all the cases, so the error count is taken before each file and must have
    // grown after it.
    const int locErrors = (int)locLog.Errors().size();
    SYCO_Grid* locGrid = SYCO_Grid::Create(locPath.c_str());
    EXPECT_EQ(locGrid, nullptr);
    EXPECT_GT((int)locLog.Errors().size(), locErrors);
    delete locGrid;
  }
  EXPECT_EQ(SYCO_Grid::Create(locDir.File("missing.lwo").c_str()), nullptr);

  // Every truncation and every byte flip: refused or read, never out of bounds.
  for (size_t locLength = 0; locLength < locGood.size(); ++locLength)
  {
    sycotest::WriteFile(locPath, locGood.substr(0, locLength));
    // No result is expected here: the reader may return null or a grid, and delete takes both.
    delete SYCO_Grid::Create(locPath.c_str());
  }
  for (size_t locByte = 0; locByte < locGood.size(); ++locByte)
  {
    std::string locBytes = locGood;
    // Flips all eight bits, so the byte always differs from the good file. The result can still be
    // readable, for example with another height, so neither outcome is asserted.
    locBytes[locByte] = (char)(locBytes[locByte] ^ 0xFF);
    sycotest::WriteFile(locPath, locBytes);
    delete SYCO_Grid::Create(locPath.c_str());
  }
}

TEST(SYCO_Slot, SidesBoxesAndRotations)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("house.lws");
  ASSERT_TRUE(WriteScene(locPath, R"([["MIN", -4, 0, -2], ["MAX", 4, 6, 2], ["Z+", 1, 0, 0], ["z+", 2, 0, 1],
      ["X-", -3, 0, 0.5], ["X-", -3, 0, -0.5], ["MARKER", 0, 5.5, 0], ["Light", 9, 9, 9]])"));
  SYCO_Slot* locSlot = SYCO_Slot::Create(locPath.c_str());
  ASSERT_NE(locSlot, nullptr);
  const SYCO_Slot::RotatedRep* locRep = locSlot->GetRotation(0);
  // This is the number of slots on each used side, not the total of 4. "Z+" and "z+" name the same
  // side.
  EXPECT_EQ(locRep->mySlotCount, 2);
  EXPECT_EQ(locRep->myQuadrants[SYCO_Slot::SIDE_Z_PLUS].mySlotCount, 2);
  EXPECT_EQ(locRep->myQuadrants[SYCO_Slot::SIDE_X_MINUS].mySlotCount, 2);
  EXPECT_EQ(locRep->myQuadrants[SYCO_Slot::SIDE_Z_MINUS].mySlotCount, 0);
  EXPECT_FLOAT_EQ(locRep->mySize.x, 8.0f);
  EXPECT_FLOAT_EQ(locRep->mySize.z, 4.0f);
  EXPECT_FLOAT_EQ(locRep->myMarkerHeight, 5.5f);
  // The point (1, 0, 0) on Z+ is on X- of the next rotation at (0, 0, 1).
  const SYCO_Slot::RotatedRep* locTurned = locSlot->GetRotation(1);
  // A quarter turn maps (x, z) to (-z, x). Points keep their order within a side, so index 0 is
  // still the first Z+ object of the scene.
  const KC_Vector3f locPoint = locTurned->myQuadrants[SYCO_Slot::SIDE_X_MINUS].myPoints[0];
  EXPECT_NEAR(locPoint.x, 0.0f, 1e-6f);
  EXPECT_NEAR(locPoint.z, 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(locTurned->mySize.x, 4.0f);
  EXPECT_FLOAT_EQ(locTurned->myMarkerHeight, 5.5f);
  // These are the two X- points: (-3, 0.5) in x and z goes to (-0.5, -3), on the low z side.
  EXPECT_EQ(locTurned->myQuadrants[SYCO_Slot::SIDE_Z_MINUS].mySlotCount, 2);
  // Four quarter turns bring every point back.
  SYCO_Slot::RotatedRep locAgain;
  ASSERT_TRUE(locAgain.InitRotated(*locSlot->GetRotation(3)));
  for (int s = 0; s < SYCO_Slot::NUM_SIDES; ++s)
  {
    ASSERT_EQ(locAgain.myQuadrants[s].mySlotCount, locRep->myQuadrants[s].mySlotCount);
    for (int i = 0; i < locRep->myQuadrants[s].mySlotCount; ++i)
    {
      EXPECT_NEAR(locAgain.myQuadrants[s].myPoints[i].x, locRep->myQuadrants[s].myPoints[i].x, 1e-5f);
      EXPECT_NEAR(locAgain.myQuadrants[s].myPoints[i].z, locRep->myQuadrants[s].myPoints[i].z, 1e-5f);
    }
  }
  EXPECT_EQ(locSlot->GetRep(3.1415927f), locSlot->GetRotation(2));
  EXPECT_TRUE(locSlot->HasPath(locPath.c_str()));
  delete locSlot;
}

TEST(SYCO_Slot, BadSlotFilesAreRefused)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("bad.lws");
  sycotest::LogCapture locLog;
  // Sides that hold slots must hold equally many: two on Z+ and one on X- are refused, though
  // empty sides are allowed. Without MIN and MAX both x bounds are 0.0, so that case fails on the
  // box despite its valid slot.
  struct Case
  {
    const char* myName;
    const char* mySpec;
    const char* myMessage;
  } const locCases[] = {
    {"mismatched", R"([["MIN", -1, -1, -1], ["MAX", 1, 1, 1], ["Z+", 0, 0, 1], ["Z+", 0, 0, 2], ["X-", 1, 0, 0]])",
     "mismatched slot count in slot file"},
    {"no slots", R"([["MIN", -1, -1, -1], ["MAX", 1, 1, 1]])", "no slots in slot file"},
    {"flat box", R"([["MIN", -1, 1, -1], ["MAX", 1, 1, 1], ["X+", 0, 0, 1]])", "max.y (1.0) <= min.y (1.0)"},
    {"no box", R"([["X+", 0, 0, 1]])", "max.x (0.0) <= min.x (0.0)"},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    ASSERT_TRUE(WriteScene(locPath, locCase.mySpec));
    EXPECT_EQ(SYCO_Slot::Create(locPath.c_str()), nullptr);
    // Each message is looked for in one case only, so the count is exactly 1 although the capture
    // spans all the cases.
    EXPECT_EQ(locLog.CountErrors(locCase.myMessage), 1);
  }
  // A scene that ends before the third position value of an object.
  sycotest::WriteFile(locPath, "LWSC\r\n3\r\nAddNullObject Z+\r\n  Key 1 0 0 0 0 0 0 0 0\r\n  Key 2 0 0\r\n");
  EXPECT_EQ(SYCO_Slot::Create(locPath.c_str()), nullptr);
  EXPECT_EQ(SYCO_Slot::Create(locDir.File("missing.lws").c_str()), nullptr);
}

TEST(SYCO_SlotManager, SharedFilesAndRotationNumbers)
{
  ZavTempDir locDir;
  const std::string locFirst = locDir.File("first.lws");
  const std::string locSecond = locDir.File("second.lws");
  ASSERT_TRUE(WriteScene(locFirst, R"([["MIN", -1, -1, -1], ["MAX", 1, 1, 1], ["Z+", 0, 0, 1]])"));
  ASSERT_TRUE(WriteScene(locSecond, R"([["MIN", -2, -1, -1], ["MAX", 2, 1, 1], ["X+", 2, 0, 0]])"));
  SYCO_SlotManager locManager;
  // The order of adding numbers the files, first 0 and then 1, and the codes below depend on it.
  const SYCO_Slot* locA = locManager.AddSlotFile(locFirst.c_str());
  const SYCO_Slot* locB = locManager.AddSlotFile(locSecond.c_str());
  ASSERT_TRUE(locA && locB);
  EXPECT_EQ(locManager.AddSlotFile(locFirst.c_str()), locA);
  EXPECT_EQ(locManager.GetNumSlots(), 2);
  // The code is the file number times 4 plus the rotation: 1 * 4 + 2 = 6. Two files fill the codes
  // 0 to 7.
  EXPECT_EQ(locManager.EncodeRep(locB->GetRotation(2)), 6);
  EXPECT_EQ(locManager.DecodeRep(6), locB->GetRotation(2));
  EXPECT_EQ(locManager.EncodeRep(locA->GetRotation(0)), 0);

  ZavAssertCatcher locCatcher;
  SYCO_Slot::RotatedRep locStranger;
  EXPECT_EQ(locManager.EncodeRep(&locStranger), -1);
  // Code 8 would be rotation 0 of a third file. This call, the one with -1 and the one with the
  // unknown rep assert once each, which makes the count 3.
  EXPECT_EQ(locManager.DecodeRep(8), nullptr);
  EXPECT_EQ(locManager.DecodeRep(-1), nullptr);
  EXPECT_EQ(locCatcher.Count(), 3);
}
