// The mask maker without an editor around it: the information maps against a
// numpy model of the cell heights and normals (and their incremental update),
// layer masks from rules (fills, an altitude and slope band on a ramp against
// numpy, masking images, disabled layers), the sizes of the entry points and
// the requests refused with an error.
#include "kc_image.h"
#include "fractalnoise.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavedmaskmaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{
  // The mask maker's Generate calls and KC_Image::CreateImage return raw pointers that the tests
  // take over, so each result goes straight into an Image and is deleted when it leaves scope.
  typedef std::unique_ptr<KC_Image> Image;

  // The defaults matter to the tests: opacity starts at 1 and the numeric rule values at 0, while
  // the myUse flags carry no default. Layer({}) is therefore a layer with no active rule and full
  // opacity.
  const char* LayerTypes()
  {
    return "CLASS LayerMask\n{\n"
           "\tTEXT myUseMaxAltitude\n\tTEXT myUseMinAltitude\n\tTEXT myUseMaxSlope\n\tTEXT myUseMinSlope\n"
           "\tTEXT myUseDirection\n\tTEXT myUseFractalNoise\n"
           "\tDECIMAL myMaxAltitude 0\n\tDECIMAL myMinAltitude 0\n"
           "\tDECIMAL myMaxAltitudeSharpness 0\n\tDECIMAL myMinAltitudeSharpness 0\n"
           "\tDECIMAL myMaxSlope 0\n\tDECIMAL myMinSlope 0\n\tDECIMAL myMaxSlopeSharpness 0\n"
           "\tDECIMAL myMinSlopeSharpness 0\n\tDECIMAL myDirection 0\n\tDECIMAL myDirectionCutoff 0\n"
           "\tDECIMAL myDirectionSharpness 0\n\tDECIMAL myFractalNoiseCoverage 0\n"
           "\tDECIMAL myFractalNoiseContrast 0\n\tDECIMAL myFractalNoiseRoughness 0\n"
           "\tNUMBER myFractalNoiseSeed 0\n\tDECIMAL myOpacity 1\n}\n\n"
           "CLASS GroundLayer\n{\n\tTEXT myEnabledInPlayAreaFlag\n\tTEXT myEnabledInSurroundFlag\n"
           "\tLayerMask myMask\n}\n";
  }

  // Gives each test a fresh singleton mask maker, a temporary folder shared with the Python
  // models, and compiled layer types. Because the maker is created and destroyed per test,
  // information maps and the generation count don't carry over from one test to the next.
  class MaskMakerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
      // file before Compile reads it. A named stream would still hold the text in its buffer on
      // the next line.
      std::ofstream(myDir.File("layer.velmtype")) << LayerTypes();
      ASSERT_TRUE(myTypes.Compile(myDir.File("layer.velmtype").c_str()));
      ASSERT_TRUE(ZavedMaskMaker::Create());
      myMaker = ZavedMaskMaker::GetInstance();
      ASSERT_TRUE(myMaker);
    }
    // myMaker points at the instance destroyed here, so it must not be used after this call.
    void TearDown() override { ZavedMaskMaker::Destroy(); }

    // A layer enabled everywhere with the members given as name, value pairs
    // of "myMask" (or of the layer itself when the name has no dot).
    std::unique_ptr<VelmType> Layer(const std::vector<std::pair<const char*, const char*>>& someValues)
    {
      // Instantiate hands back a new object that the unique_ptr takes over. Both enable flags are
      // set because a layer that is off in an area yields an all-zero mask there, which would hide
      // what the rules do.
      std::unique_ptr<VelmType> locLayer(myTypes.FindType("GroundLayer")->Instantiate("myLayer"));
      locLayer->FindMember("myEnabledInPlayAreaFlag")->Assign("TRUE");
      locLayer->FindMember("myEnabledInSurroundFlag")->Assign("TRUE");
      for (const auto& v : someValues)
      {
        // A name without a dot gets the prefix, so "myOpacity" is looked up as "myMask.myOpacity".
        // A name written with a leading dot, such as ".myName", loses that dot and is looked up on
        // the layer itself.
        const std::string locName = std::string(std::strchr(v.first, '.') ? "" : "myMask.") + v.first;
        VelmType* locMember = locLayer->FindMember(std::strchr(v.first, '.') ? v.first + 1 : locName.c_str());
        // The && keeps a misspelt name from dereferencing null and reports the name instead.
        // EXPECT is used because gtest's ASSERT macros need a function returning void.
        EXPECT_TRUE(locMember && locMember->Assign(v.second)) << v.first;
      }
      return locLayer;
    }

    // Builds a square, row-major grid whose height is column * aPerColumn + row * aPerRow. The sum
    // is cut to 16 bits, so arguments that keep it a true ramp must stay at or below 65535 in the
    // last corner: Ramp(513, 60, 40) ends at 512 * 60 + 512 * 40 = 51200.
    static std::vector<uint16_t> Ramp(int aSide, int aPerColumn, int aPerRow)
    {
      std::vector<uint16_t> locHeights((size_t)aSide * aSide);
      for (int r = 0; r < aSide; ++r)
        for (int c = 0; c < aSide; ++c)
          locHeights[(size_t)r * aSide + c] = (uint16_t)(c * aPerColumn + r * aPerRow);
      return locHeights;
    }

    // aSize counts bytes, not elements. The bytes go out in memory layout, so the dtype and
    // element order in the reading script must match the array written here.
    void WriteRaw(const std::string& aName, const void* someData, size_t aSize)
    {
      std::ofstream(myDir.File(aName), std::ios::binary).write(static_cast<const char*>(someData), (long)aSize);
    }

    // Runs the script inside myDir, so it can open files from WriteRaw by bare name. Standard
    // error is merged into the result, which puts a Python traceback into the failure message. The
    // output is returned even after a failed run, so callers still check what they parse from it.
    std::string Python(const std::string& aScript)
    {
      std::ofstream(myDir.File("model.py")) << aScript;
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("cd " + myDir.Path() + " && /usr/bin/python3 model.py 2>&1", &locStatus);
      EXPECT_EQ(locStatus, 0) << locOut;
      return locOut;
    }

    ZavTempDir myDir;
    VelmTypeManager myTypes;
    // Not owned: it refers to the singleton between SetUp and TearDown.
    ZavedMaskMaker* myMaker = nullptr;
  };
}

TEST_F(MaskMakerTest, InformationMapsMatchANumpyModelAndUpdateOnlyWhatChanged)
{
  // The fixed seed makes the ground the same on each run, since the standard defines the output
  // sequence of mt19937.
  std::mt19937 locRandom(38);
  std::vector<uint16_t> locHeights((size_t)513 * 513);
  // Gentle random ground (many cells almost flat, where a normal's y rounds
  // to just above 1) and a steep corner.
  for (size_t i = 0; i < locHeights.size(); ++i)
    locHeights[i] = (uint16_t)(20000 + locRandom() % 3 + ((i % 513) < 40 ? (i % 513) * 900 : 0));
  MaskInfo* locMap = myMaker->GetPlayAreaInfoMap();
  // The return value is the number of cells recomputed. 513 samples a side bound 512 cells a side,
  // so the first update touches all of them, and the second, with unchanged heights, touches none.
  EXPECT_EQ(myMaker->UpdateInfoMap(locMap, locHeights.data(), 513, false, true), 512 * 512);
  EXPECT_EQ(myMaker->UpdateInfoMap(locMap, locHeights.data(), 513, false, true), 0);
  locHeights[100 * 513 + 200] += 700;
  // The raised sample at row 100, column 200 lies inside the grid and is a corner of exactly four
  // cells. A higher count would mean needless work, a lower one stale cells. The comparison with
  // numpy below also covers these updated records.
  EXPECT_EQ(myMaker->UpdateInfoMap(locMap, locHeights.data(), 513, false, true), 4);

  std::vector<float> locRecords;
  for (int k = 0; k < 512 * 512; ++k)
  {
    // acos of a value above 1 is NaN, so a normal whose y rounds past 1 would show up here, with
    // the index of the cell.
    ASSERT_FALSE(std::isnan(locMap[k].slope)) << k;
    // This order is the last axis of R in the script: 0 altitude, 1 slope, 2 normalX, 3 normalZ.
    locRecords.insert(locRecords.end(), {locMap[k].altitude, locMap[k].slope, locMap[k].normalX, locMap[k].normalZ});
  }
  WriteRaw("heights.raw", locHeights.data(), locHeights.size() * 2);
  WriteRaw("records.raw", locRecords.data(), locRecords.size() * 4);
  // The model mirrors the columns: record column i lies between samples 512 - i and 511 - i, so
  // record 0 uses the last two. Heights are divided by 512 and samples stand 3 units apart.
  // Altitude is the mean of the two triangles' centre heights, (2a + b + 2c + d) / 6, and the
  // normal is the normalised sum of both unit normals. The script prints the largest deviation of
  // each quantity.
  const std::string locOut = Python(
    "import numpy as np\n"
    "H = np.fromfile('heights.raw', dtype='<u2').reshape(513, 513).astype(np.float64) / 512\n"
    "R = np.fromfile('records.raw', dtype='<f4').reshape(512, 512, 4)\n"
    "i = np.arange(512); v = 512 - i; w = v - 1\n"
    "a = H[:-1][:, v]; b = H[1:][:, v]; c = H[1:][:, w]; d = H[:-1][:, w]\n"
    "alt = ((a + b + c) / 3 + (a + c + d) / 3) / 2\n"
    "def tri(p0, p1, p2):\n"
    "  n = np.cross(p0 - p1, p0 - p2)\n"
    "  return n / np.linalg.norm(n, axis=-1, keepdims=True)\n"
    "I, J = np.meshgrid(i, np.arange(512))\n"
    "P = lambda x, y, z: np.stack([x * 3.0, y, z * 3.0], axis=-1)\n"
    "A = P(512 - I, a, J); B = P(512 - I, b, J + 1); C = P(513 - I, c, J + 1); D = P(513 - I, d, J)\n"
    "n = tri(A, B, C) + tri(A, C, D); n /= np.linalg.norm(n, axis=-1, keepdims=True)\n"
    "slope = np.degrees(np.arccos(np.clip(n[..., 1], -1, 1)))\n"
    "print('alt %.6f slope %.5f nx %.6f nz %.6f steep %.2f' % (abs(R[..., 0] - alt).max(), abs(R[..., 1] - "
    "slope).max(), abs(R[..., 2] - n[..., 0]).max(), abs(R[..., 3] - n[..., 2]).max(), slope.max()))\n");
  float locAlt = 1, locSlope = 1, locNx = 1, locNz = 1, locSteep = 0;
  // Requiring all five conversions stops the test if the script printed anything else, so the
  // limits below are not checked against the starting values.
  ASSERT_EQ(std::sscanf(locOut.c_str(), "alt %f slope %f nx %f nz %f steep %f", &locAlt, &locSlope, &locNx, &locNz,
                        &locSteep),
            5)
    << locOut;
  EXPECT_LT(locAlt, 1e-4f);
  // float32 acos near 0 degrees is the coarsest step here.
  EXPECT_LT(locSlope, 0.05f);
  EXPECT_LT(locNx, 1e-5f);
  EXPECT_LT(locNz, 1e-5f);
  // The steep cells come from the drop after column 39: 39 * 900 = 35100 height units are about
  // 68.6 world units over a distance of 3, roughly 87 degrees. Without them the slope limits would
  // be checked on gentler ground alone.
  EXPECT_GT(locSteep, 80.0f) << "the fixture should hold steep cells too";
}

TEST_F(MaskMakerTest, TheSurroundMapReadsEveryThirdSampleUnmirrored)
{
  // Heights rising with the column: unmirrored, altitude grows with the
  // record's column.
  const std::vector<uint16_t> locHeights = Ramp(1539, 30, 0);
  // 1539 is 3 * 513, so taking each third sample leaves the 513 samples that 512 records need, the
  // last one at index 1536.
  MaskInfo* locMap = myMaker->GetSurroundInfoMap();
  ASSERT_EQ(myMaker->UpdateInfoMap(locMap, locHeights.data(), 1539, true, false), 512 * 512);
  // On a ramp along the columns, a cell's altitude is the mean of its two column heights. Record 0
  // spans samples 0 and 3, heights 0 and 90, which gives 45 / 512.
  EXPECT_FLOAT_EQ(locMap[0].altitude, (0 + 3) * 30 / 2.0f / 512.0f);
  EXPECT_FLOAT_EQ(locMap[511].altitude, (1533 + 1536) * 30 / 2.0f / 512.0f);
  // 90 height units over 9 world units.
  EXPECT_NEAR(locMap[5].slope, std::atan(90.0f / 512.0f / 9.0f) * 57.29578f, 1e-3f);
  ZavDebugCapture locLog;
  // A surround update with the play area's side of 513 is refused, as is a null map. Each returns
  // -1, which stays distinct from 0 for nothing changed, and logs one error.
  EXPECT_EQ(myMaker->UpdateInfoMap(locMap, locHeights.data(), 513, true, false), -1);
  EXPECT_EQ(myMaker->UpdateInfoMap(nullptr, locHeights.data(), 1539, true, false), -1);
  EXPECT_EQ(locLog.CountErrors("terrain information map was not updated"), 2);
}

TEST_F(MaskMakerTest, LayersWithoutRulesFillWithTheirOpacity)
{
  const std::vector<uint16_t> locHeights = Ramp(513, 0, 0);
  myMaker->UpdateInfoMap(myMaker->GetPlayAreaInfoMap(), locHeights.data(), 513, false, true);
  struct Row
  {
    const char* myOpacity;
    int myExpected;
  };
  // The values show that opacity * 255 is truncated, not rounded: 0.5 gives 127.5 and 127, 0.999
  // gives 254.7 and 254.
  for (const Row& r : {Row{"0.5", 127}, Row{"1.0", 255}, Row{"0", 0}, Row{"0.999", 254}})
  {
    std::unique_ptr<VelmType> locLayer = Layer({{"myOpacity", r.myOpacity}});
    // The mask size is independent of the area covered: a single split is drawn here at 40 x 24
    // pixels.
    Image locMask(myMaker->GeneratePlayAreaMask(locLayer.get(), SplitRect{2, 5, 3, 4}, MaskSize{40, 24}, false,
                                                nullptr));
    ASSERT_TRUE(locMask) << r.myOpacity;
    ASSERT_EQ(locMask->GetBitDepth(), 8u);
    ASSERT_EQ(locMask->GetWidth() * locMask->GetHeight(), 40u * 24u);
    for (unsigned i = 0; i < 40 * 24; ++i)
      ASSERT_EQ(locMask->GetData()[i], r.myExpected) << r.myOpacity << " at " << i;
  }
  // One generation is counted for each of the four rows above, and Reset clears the count.
  EXPECT_EQ(myMaker->GetGenerationCount(), 4);
  myMaker->Reset();
  EXPECT_EQ(myMaker->GetGenerationCount(), 0);
}

TEST_F(MaskMakerTest, AnAltitudeAndSlopeBandOnARampCutsWhereNumpySays)
{
  // Rising 60 per column and 40 per row: altitude 0 .. 98 over the map, one
  // slope everywhere but steeper towards nothing, so the slope band is
  // checked on a second, bent ramp.
  std::vector<uint16_t> locHeights = Ramp(513, 60, 40);
  // Past column 300 the ground climbs by 210 per column, and the sum is kept modulo 65536: the
  // last corner is 51200 + 31800 = 83000, stored as 17464. The maker and the script read these
  // same stored samples, so the wrapped cells are compared like the others.
  for (int r = 0; r < 513; ++r)
    for (int c = 300; c < 513; ++c)
      locHeights[(size_t)r * 513 + c] += (uint16_t)((c - 300) * 150);
  myMaker->UpdateInfoMap(myMaker->GetPlayAreaInfoMap(), locHeights.data(), 513, false, true);
  // Sharpness sets where each fade starts. The upper altitude fade runs from 0.8 * 80.7 = 64.56
  // down to zero at 80.7, the lower one rises from 30.3 to about 59.6, and the slope fade runs
  // from 36 to 40 degrees. A cell at altitude 45 with a slope below 36 gets 14.7 / 29.3 of the
  // opacity, about 115.
  std::unique_ptr<VelmType> locLayer =
    Layer({{"myUseMaxAltitude", "TRUE"}, {"myMaxAltitude", "80.7"}, {"myMaxAltitudeSharpness", "0.8"},
           {"myUseMinAltitude", "TRUE"}, {"myMinAltitude", "30.3"}, {"myMinAltitudeSharpness", "0.7"},
           {"myUseMaxSlope", "TRUE"}, {"myMaxSlope", "40"}, {"myMaxSlopeSharpness", "0.9"}, {"myOpacity", "0.9"}});
  // The whole play area at 512 x 512 gives one pixel per cell, so the script can compare mask and
  // cells by index without resampling.
  Image locMask(myMaker->GeneratePlayAreaMask(locLayer.get(), SplitRect{0, 8, 8, 0}, MaskSize{512, 512}, false,
                                              nullptr));
  ASSERT_TRUE(locMask);
  WriteRaw("heights.raw", locHeights.data(), locHeights.size() * 2);
  WriteRaw("mask.raw", locMask->GetData(), 512 * 512);
  // The model repeats the mirrored cell lookup and multiplies the three fades, then truncates
  // value * 0.9 * 255, which makes an uncut pixel 229. It counts pixels that are zero on one side
  // and not on the other apart from the largest difference, so a shifted edge is not hidden by the
  // tolerance.
  const std::string locOut = Python(
    "import numpy as np\n"
    "H = np.fromfile('heights.raw', dtype='<u2').reshape(513, 513).astype(np.float64) / 512\n"
    "M = np.fromfile('mask.raw', dtype=np.uint8).reshape(512, 512).astype(np.int64)\n"
    "v = 512 - np.arange(512); w = v - 1\n"
    "a = H[:-1][:, v]; b = H[1:][:, v]; c = H[1:][:, w]; d = H[:-1][:, w]\n"
    "alt = ((a + b + c) / 3 + (a + c + d) / 3) / 2\n"
    "# both triangles' normals (x, y, z) before normalising, from the corner differences\n"
    "n1 = np.stack([3 * (c - b), np.full_like(a, 9.0), 3 * (b - a)], -1)\n"
    "n2 = np.stack([3 * (d - a), np.full_like(a, 9.0), 3 * (c - d)], -1)\n"
    "n = n1 / np.linalg.norm(n1, axis=-1, keepdims=True) + n2 / np.linalg.norm(n2, axis=-1, keepdims=True)\n"
    "slope = np.degrees(np.arccos(n[..., 1] / np.linalg.norm(n, axis=-1)))\n"
    "val = np.ones_like(alt)\n"
    "t = 0.8 * 80.7; val *= np.where(alt > t, 1 - (alt - t) / (80.7 - t), 1); val[alt > 80.7] = 0\n"
    "t = 0.3 * (65535 / 512 - 30.3) + 30.3; val *= np.where(alt < t, (alt - 30.3) / (t - 30.3), 1)\n"
    "val[alt < 30.3] = 0\n"
    "t = 0.9 * 40; val *= np.where(slope > t, 1 - (slope - t) / (40 - t), 1); val[slope > 40] = 0\n"
    "E = np.floor(np.clip(val, 0, 1) * 0.9 * 255).astype(np.int64)\n"
    "cut = (E == 0) != (M == 0)\n"
    "print('cutdiff %d maxdiff %d zero %d full %d' % (cut.sum(), abs(E - M).max(), (E == 0).sum(), (E == 229).sum()))\n");
  int locCutDiff = -1, locMaxDiff = -1, locZero = 0, locFull = 0;
  ASSERT_EQ(std::sscanf(locOut.c_str(), "cutdiff %d maxdiff %d zero %d full %d", &locCutDiff, &locMaxDiff, &locZero,
                        &locFull),
            4)
    << locOut;
  // Zero pixels must agree exactly, while other values may differ by 1, because a small precision
  // difference can move a product across a whole number before truncation. The two counts after
  // this make sure the rules really cut a large part and leave a large part at full strength.
  EXPECT_EQ(locCutDiff, 0) << locOut;
  EXPECT_LE(locMaxDiff, 1) << locOut;
  EXPECT_GT(locZero, 20000) << locOut;
  EXPECT_GT(locFull, 5000) << locOut;
}

TEST_F(MaskMakerTest, AMaskingImageIsCutOutAtFullOpacityAndScalesThePixelsOtherwise)
{
  const std::vector<uint16_t> locHeights = Ramp(513, 0, 0);
  myMaker->UpdateInfoMap(myMaker->GetPlayAreaInfoMap(), locHeights.data(), 513, false, true);
  // The left half is a constant 200 and the right half stores row * 4, so a pixel read from the
  // right half tells which painted row it came from. The largest value, 63 * 4 = 252, still fits a
  // byte.
  Image locPainted(KC_Image::CreateImage(8, 64, 64));
  for (unsigned y = 0; y < 64; ++y)
    for (unsigned x = 0; x < 64; ++x)
      locPainted->GetData()[y * 64 + x] = (uint8_t)(x < 32 ? 200 : (y * 4));
  // Splits {4, 6, 6, 4}: columns 32..47, rows 16..31 of the painted mask.
  std::unique_ptr<VelmType> locFull = Layer({});
  // Each of the 8 splits covers 8 painted pixels. The first and third numbers are the column
  // bounds, the second and fourth the row bounds counted from the bottom of the image, so 6 and 4
  // mean rows 16 to 31. The 16 x 16 cut-out is doubled to 32 x 32 without blending, as the corner
  // values show.
  Image locCut(myMaker->GeneratePlayAreaMask(locFull.get(), SplitRect{4, 6, 6, 4}, MaskSize{32, 32}, false,
                                             locPainted.get()));
  ASSERT_TRUE(locCut);
  ASSERT_EQ(locCut->GetWidth(), 32u);
  EXPECT_EQ(locCut->GetPixelByte(0, 0), 16 * 4);
  EXPECT_EQ(locCut->GetPixelByte(31, 31), 31 * 4);
  std::unique_ptr<VelmType> locScaled = Layer({{"myOpacity", "0.5"}});
  // Here 32 painted pixels meet 32 mask pixels. The expected values repeat the float factors
  // because 200 * 0.5 = 100 lies so close to a whole number that truncation depends on rounding.
  Image locHalf(myMaker->GeneratePlayAreaMask(locScaled.get(), SplitRect{2, 6, 6, 2}, MaskSize{32, 32}, false,
                                              locPainted.get()));
  ASSERT_TRUE(locHalf);
  // Columns 16..47 and rows 16..47 of the painted mask, one pixel each.
  EXPECT_EQ(locHalf->GetPixelByte(0, 0), (int)(200 * 0.003921569f * 0.5f * 255));
  EXPECT_EQ(locHalf->GetPixelByte(31, 2), (int)(18 * 4 * 0.003921569f * 0.5f * 255));
  // A painted 0 stays 0 whatever the rules give.
  locPainted->GetData()[16 * 64 + 40] = 0;
  // An active altitude rule sends the layer through the per-cell rules. The flat ground at
  // altitude 0 passes the limit of 100 in full, so any change in the result comes from the painted
  // image.
  std::unique_ptr<VelmType> locRules = Layer({{"myUseMaxAltitude", "TRUE"}, {"myMaxAltitude", "100"}});
  Image locRuled(myMaker->GeneratePlayAreaMask(locRules.get(), SplitRect{4, 6, 6, 4}, MaskSize{16, 16}, false,
                                               locPainted.get()));
  ASSERT_TRUE(locRuled);
  // The 16 x 16 mask maps one to one onto the cut-out, so pixel (8, 0) is painted column 40, row
  // 16, the one just cleared. Its neighbour keeps 64.
  EXPECT_EQ(locRuled->GetPixelByte(8, 0), 0);
  EXPECT_EQ(locRuled->GetPixelByte(9, 0), 16 * 4);
}

TEST_F(MaskMakerTest, EntryPointsPickSizesAndDisabledLayersGiveEmptyMasks)
{
  std::unique_ptr<VelmType> locLayer = Layer({{"myOpacity", "0.5"}});
  struct Row
  {
    int myDetail;
    bool mySurround;
    unsigned myWidth, myHeight;
  };
  // {1, 4, 3, 2}: 2 x 2 splits of 512 pixels at detail 3.
  for (const Row& r : {Row{3, false, 1024, 1024}, Row{0, false, 128, 128}, Row{2, false, 512, 512},
                       Row{4, true, 3072, 3072}, Row{0, true, 192, 192}})
  {
    Image locMask(r.mySurround ? myMaker->GenerateSurroundMask(locLayer.get(), r.myDetail, false, nullptr)
                               : myMaker->GeneratePlayAreaMask(locLayer.get(), SplitRect{1, 4, 3, 2}, r.myDetail,
                                                               false, nullptr));
    ASSERT_TRUE(locMask) << r.myDetail;
    EXPECT_EQ(locMask->GetWidth(), r.myWidth);
    EXPECT_EQ(locMask->GetHeight(), r.myHeight);
    EXPECT_EQ(locMask->GetPixelByte(0, 0), 127);
  }
  // The road mask comes out at half the side of a layer mask for the same splits and detail: 512
  // instead of 1024.
  Image locRoad(myMaker->GenerateRoadMask(SplitRect{1, 4, 3, 2}, 3));
  ASSERT_TRUE(locRoad);
  EXPECT_EQ(locRoad->GetWidth(), 512u);
  // No surround heights handed in: the size overload gives an empty mask.
  Image locNoSurround(myMaker->GenerateSurroundMask(locLayer.get(), MaskSize{20, 10}, false, nullptr));
  ASSERT_TRUE(locNoSurround);
  EXPECT_EQ(locNoSurround->GetPixelByte(5, 5), 0);
  // A layer switched off for the play area is not an error: the caller still gets an image of the
  // requested size, filled with 0.
  locLayer->FindMember("myEnabledInPlayAreaFlag")->Assign("FALSE");
  Image locOff(myMaker->GeneratePlayAreaMask(locLayer.get(), SplitRect{0, 8, 8, 0}, MaskSize{30, 20}, false, nullptr));
  ASSERT_TRUE(locOff);
  EXPECT_EQ(locOff->GetWidth(), 30u);
  for (unsigned i = 0; i < 600; ++i)
    ASSERT_EQ(locOff->GetData()[i], 0);
}

TEST_F(MaskMakerTest, BadRequestsAreRefusedWithAnError)
{
  std::unique_ptr<VelmType> locLayer = Layer({});
  Image locColour(KC_Image::CreateImage(24, 64, 64));
  ZavDebugCapture locLog;
  // Wrapping each result in an Image frees it should a request unexpectedly succeed. The first two
  // rectangles fail because 9 lies beyond the 8 splits and because start column 5 is past end
  // column 4.
  EXPECT_FALSE(Image(myMaker->GeneratePlayAreaMask(locLayer.get(), SplitRect{0, 9, 8, 0}, 3, false, nullptr)));
  EXPECT_FALSE(Image(myMaker->GeneratePlayAreaMask(locLayer.get(), SplitRect{5, 8, 4, 0}, MaskSize{8, 8}, false,
                                                   nullptr)));
  // Detail 4 is accepted for the surround but refused here for the play area; the surround's own
  // refusal is tested with 5. The other requests pass a 24-bit masking image, a null layer and a
  // width of 0.
  EXPECT_FALSE(Image(myMaker->GeneratePlayAreaMask(locLayer.get(), SplitRect{0, 8, 8, 0}, 4, false, nullptr)));
  EXPECT_FALSE(Image(myMaker->GeneratePlayAreaMask(locLayer.get(), SplitRect{0, 8, 8, 0}, MaskSize{8, 8}, false,
                                                   locColour.get())));
  EXPECT_FALSE(Image(myMaker->GeneratePlayAreaMask(nullptr, SplitRect{0, 8, 8, 0}, MaskSize{8, 8}, false, nullptr)));
  EXPECT_FALSE(Image(myMaker->GeneratePlayAreaMask(locLayer.get(), SplitRect{0, 8, 8, 0}, MaskSize{0, 8}, false,
                                                   nullptr)));
  EXPECT_FALSE(Image(myMaker->GenerateSurroundMask(locLayer.get(), 5, false, nullptr)));
  locLayer->FindMember("myEnabledInSurroundFlag")->Assign("FALSE");
  locLayer->FindMember("myEnabledInPlayAreaFlag")->Assign("FALSE");
  // With both enable flags cleared, the direct call gives no image at all, unlike
  // GeneratePlayAreaMask, which returned an all-zero mask when the play area flag alone was off.
  EXPECT_FALSE(Image(myMaker->GenerateMask(locLayer.get(), SplitRect{0, 8, 8, 0}, MaskSize{8, 8}, false, nullptr,
                                           myMaker->GetPlayAreaInfoMap(), 512)));
  // Eight requests were refused, and the lower bound allows one of them to log more than one
  // error. None of them counts as a generation.
  EXPECT_GE(locLog.Errors().size(), 8u);
  EXPECT_EQ(myMaker->GetGenerationCount(), 0);
}

TEST_F(MaskMakerTest, FacingAndNoiseRulesShapeTheMask)
{
  // Saw-tooth ground, 3000 per sample column in teeth of 20 columns: steep
  // enough that the cells lean well towards +x (the rows are mirrored).
  std::vector<uint16_t> locHeights((size_t)513 * 513);
  for (size_t k = 0; k < locHeights.size(); ++k)
    locHeights[k] = (uint16_t)((k % 513) % 20 * 3000);
  myMaker->UpdateInfoMap(myMaker->GetPlayAreaInfoMap(), locHeights.data(), 513, false, true);
  // Pixel (200, 3) of a 512 mask is cell (200, 3): samples 312 and 311.
  const MaskInfo& c = myMaker->GetPlayAreaInfoMap()[3 * 512 + 200];
  // Samples 311 and 312 have tooth positions 11 and 12, so the cell lies on a rising flank and not
  // on a drop. It climbs 3000 / 512 = 5.86 over 3 units, which makes normalX about 0.89. The
  // expected values below rely on this lean.
  ASSERT_GT(c.normalX, 0.8f);
  struct Row
  {
    const char* myDirection;
    const char* myCutoff;
    const char* mySharpness;
  };
  int locNonZero = 0;
  // The five rows cover a facing match, the opposite direction, a sideways direction that misses
  // even the widest cone, a cutoff of 0 that still leaves a narrow cone, and an oblique match.
  for (const Row& r : {Row{"-90", "0.3", "0.25"}, Row{"90", "0.3", "0.25"}, Row{"0", "0.6", "0"},
                       Row{"-90", "0", "0.5"}, Row{"-60", "0.45", "0.5"}})
  {
    std::unique_ptr<VelmType> locLayer = Layer({{"myUseDirection", "TRUE"}, {"myDirection", r.myDirection},
                                                {"myDirectionCutoff", r.myCutoff},
                                                {"myDirectionSharpness", r.mySharpness}});
    Image locMask(myMaker->GeneratePlayAreaMask(locLayer.get(), SplitRect{0, 8, 8, 0}, MaskSize{512, 512}, false,
                                                nullptr));
    ASSERT_TRUE(locMask);
    const float a = std::stof(r.myDirection) * 0.017453292f;
    float q = c.normalX * -std::sin(a) + c.normalZ * -std::cos(a);
    // The cone is twice the cutoff, held between 0.01 and 0.99. In the first row it is 0.6, so
    // facing starts to count at q = 0.4. With q = 0.89, u is about 0.82, and sharpness 0.25 lifts
    // the value to about 0.86, a pixel near 219.
    float cone = std::min(std::max(2.0f * std::stof(r.myCutoff), 0.01f), 0.99f);
    int locExpected = 0;
    if (q >= 1.0f - cone)
    {
      q = std::min(q, 1.0f);
      const float u = (q - (1.0f - cone)) / cone;
      locExpected = (int)((1.0f - (1.0f - u) * (1.0f - std::stof(r.mySharpness))) * 255.0f);
    }
    EXPECT_NEAR(locMask->GetPixelByte(200, 3), locExpected, 1) << r.myDirection << " " << r.myCutoff;
    locNonZero += locExpected > 0 ? 1 : 0;
  }
  // The first and last rows give a value and the other three give zero. This keeps the comparison
  // above from passing on zeros alone.
  EXPECT_EQ(locNonZero, 2);
  // Noise: the same layer twice gives the same mask, values spread over the
  // range, and painted zeros stay zero.
  std::unique_ptr<VelmType> locNoisy =
    Layer({{"myUseFractalNoise", "TRUE"}, {"myFractalNoiseCoverage", "0.5"}, {"myFractalNoiseContrast", "0.3"},
           {"myFractalNoiseRoughness", "0.4"}, {"myFractalNoiseSeed", "99"}});
  Image locPainted(KC_Image::CreateImage(8, 64, 64));
  locPainted->Fill(255);
  locPainted->GetData()[5 * 64 + 5] = 0;
  Image a(myMaker->GeneratePlayAreaMask(locNoisy.get(), SplitRect{0, 8, 8, 0}, MaskSize{64, 64}, true, locPainted.get()));
  Image b(myMaker->GeneratePlayAreaMask(locNoisy.get(), SplitRect{0, 8, 8, 0}, MaskSize{64, 64}, true, locPainted.get()));
  ASSERT_TRUE(a && b);
  int locLow = 255, locHigh = 0;
  // The painted zero is left out of the range, since it would pin locLow to 0 and make the spread
  // check pass more easily.
  for (unsigned k = 0; k < 64 * 64; ++k)
  {
    ASSERT_EQ(a->GetData()[k], b->GetData()[k]) << k;
    if (k != 5 * 64 + 5)
      locLow = std::min<int>(locLow, a->GetData()[k]), locHigh = std::max<int>(locHigh, a->GetData()[k]);
  }
  EXPECT_EQ(a->GetPixelByte(5, 5), 0);
  EXPECT_GT(locHigh - locLow, 60);
}

// A noise layer's pixels are each the noise rule on its own point's FBm:
// pixel (x, y) of a w x h mask over the whole play area at (x / w, y / h),
// log2(w h) - 2 octaves of weights f^-(1 - roughness), f = 1, 2, 4..., the
// layer's seed; masks of several widths, so that rows of every length are
// taken.
TEST_F(MaskMakerTest, ANoiseLayersPixelsAreTheNoiseRuleOnTheirOwnPointsFBm)
{
  // These numbers repeat the strings assigned to the layer below, and the two sets must be changed
  // together.
  const float locCoverage = 0.55f, locContrast = 0.3f, locRoughness = 0.4f, locOpacity = 0.9f;
  std::unique_ptr<VelmType> locLayer =
    Layer({{"myUseFractalNoise", "TRUE"}, {"myFractalNoiseCoverage", "0.55"}, {"myFractalNoiseContrast", "0.3"},
           {"myFractalNoiseRoughness", "0.4"}, {"myFractalNoiseSeed", "321"}, {"myOpacity", "0.9"}});
  // The reference noise is set up by hand with the layer's seed. Roughness 0.4 gives the exponent
  // 0.6, so the octave weights run 1, 0.66, 0.44 and so on.
  FractalNoise locNoise;
  locNoise.InitNoise(2, 321);
  locNoise.myH = 1.0f - locRoughness;
  locNoise.myLacunarity = 2.0f;
  for (int i = 0; i < FractalNoise::MAX_OCTAVES; ++i)
    locNoise.myExponents[i] = std::pow(std::pow(2.0f, float(i)), -(1.0f - locRoughness));
  for (const MaskSize locSize : {MaskSize{96, 40}, MaskSize{1, 7}, MaskSize{257, 3}})
  {
    const int w = locSize.width, h = locSize.height;
    Image locMask(myMaker->GeneratePlayAreaMask(locLayer.get(), SplitRect{0, 8, 8, 0}, locSize, false, nullptr));
    ASSERT_TRUE(locMask);
    // The octave count is usually fractional: about 9.9 for 96 x 40, 7.6 for 257 x 3 and 0.8 for 1
    // x 7.
    const float locOctaves = std::log2(float(w) * float(h)) - 2.0f;
    int locWrong = 0, locSpread = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
      {
        const int locGot = locMask->GetPixelByte((unsigned)x, (unsigned)y);
        const float locPoint[2] = {float(x) / float(w), float(y) / float(h)};
        const float n = locNoise.FBm(locPoint, locOctaves);
        // Coverage shifts the noise and contrast pulls it towards 0.5. With 0.55 and 0.3 the shift
        // is 0.1 and k is 0.4, so v is 0.2 + 0.6 * f before clamping. Noise of 0 gives f = 0.1 and
        // v = 0.26, which opacity 0.9 turns into 59.
        const float f = std::fabs(n) + (locCoverage - 0.5f) * 2.0f;
        const float k = ((1.0f - locContrast) - 0.5f) * 2.0f;
        const float v = std::min(std::max(k * (0.5f - f) + f, 0.0f), 1.0f) * locOpacity * 255.0f;
        const int locExpected = v >= 255.0f ? 255 : (v > 0.0f ? int(v) : 0);
        locWrong += std::abs(locGot - locExpected) > 1 ? 1 : 0;
        locSpread += locGot > 40 && locGot < 200 ? 1 : 0;
      }
    EXPECT_EQ(locWrong, 0) << w << " x " << h;
    // Of the three sizes, 96 x 40 alone has enough pixels for this check. It needs more than a
    // tenth of them in the middle range, so a mask that is nearly all black or white can't pass.
    if (w * h > 1000)
    {
      EXPECT_GT(locSpread, w * h / 10) << w << " x " << h;
    }
  }
}

TEST_F(MaskMakerTest, SoftShadowStepsMultiplyIntoTheLitMap)
{
  Image locMap(KC_Image::CreateImage(8, 4, 1));
  Image locCoverage(KC_Image::CreateImage(8, 4, 1));
  // Pairs of lit value and coverage: full, half and no coverage, then full coverage on a pixel
  // that is already dark. The last gives 90 * 128 / 255 = 45, so shadows multiply what is there
  // and do not replace it.
  const uint8_t locStart[4] = {255, 200, 255, 90};
  const uint8_t locCover[4] = {255, 128, 0, 255};
  std::memcpy(locMap->GetData(), locStart, 4);
  std::memcpy(locCoverage->GetData(), locCover, 4);
  // s = 127: 255 x (255 - 255 x 127 / 255) / 255 = 128; 200 x (255 - 63) / 255 = 150.
  ZavedMaskMaker::ApplyPropShadows(*locMap, *locCoverage, 0.5f);
  EXPECT_EQ(locMap->GetData()[0], 128);
  EXPECT_EQ(locMap->GetData()[1], 150);
  EXPECT_EQ(locMap->GetData()[2], 255);
  EXPECT_EQ(locMap->GetData()[3], 45);
  // A darkness cap of 0.5 is 127: no tree brings a pixel below 128/255 of
  // its value, whatever its colour; the first byte of a colour pixel counts.
  Image locTrees(KC_Image::CreateImage(24, 4, 1));
  // The first bytes are 255, 100, 0 and 127. The third pixel has 255 in its other two channels and
  // must still cast no shadow.
  const uint8_t locTreeBytes[12] = {255, 0, 0, 100, 9, 9, 0, 255, 255, 127, 0, 0};
  std::memcpy(locTrees->GetData(), locTreeBytes, 12);
  // The prop step changed the map in place, so the starting values are restored first.
  std::memcpy(locMap->GetData(), locStart, 4);
  ZavedMaskMaker::ApplyTreeShadows(*locMap, *locTrees, 0.5f);
  EXPECT_EQ(locMap->GetData()[0], 128);
  // The tree value 100 lies below the cap and is used as it is, leaving 155 / 255. The darkness
  // therefore limits tree shadows, whereas it scales the coverage of props.
  EXPECT_EQ(locMap->GetData()[1], 200 * 155 / 255);
  EXPECT_EQ(locMap->GetData()[2], 255);
  EXPECT_EQ(locMap->GetData()[3], 90 * 128 / 255);
}
