// The terrain height brush on a new map's height samples: the three paint
// kinds with their clamping, smoothing (strength 0 leaves the ground alone),
// a ramp against a numpy model of the stamped walk, and the facade's brush
// list with its failures.
#include "tools_fixture.h"

#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtypemanager.h"
#include "zavedproblemhandler.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
  // The tests write into the height samples of the map that ToolsMapTest opens. Flatten takes the
  // sample count from the current heights, so only the values change, never the size.
  class GroundBrushTest : public ToolsMapTest
  {
  protected:
    // Every sample at one value.
    static void Flatten(uint16_t aValue) { SetHeights(std::vector<uint16_t>(Heights().size(), aValue)); }
  };
}

// The expected values are rounded to nearest: 1000 - 510.0078 = 489.99 must give 490, where
// truncation would give 489.
TEST_F(GroundBrushTest, PaintRaiseAndLowerUnderAFullMask)
{
  GroundBrush* locBrush = Facade()->GetCurrentBrush();
  ASSERT_EQ(locBrush->GetWidth(), 5);
  struct Row
  {
    int myKind;
    uint16_t myBase;
    float myStep;
    float myTarget;
    // Percent of the paint move: at 50 a base of 4000 rises by 0.5 x 0.9961 x 6240 = 3107.9, which
    // gives 7108.
    int myOpacity;
    // The clamped rows hold both ends of the 16-bit range: 65500 raised with a step of 127 stops
    // at 65535, and 100 lowered by 510 stops at 0 instead of wrapping.
    int myExpected;
  };
  // 512 x 255 x 256 / 65535 = 510.0078; paint moves 255 x 256 / 65535 =
  // 0.9961 of the way to 20 x 512 = 10240.
  const Row locRows[] = {
    {GroundBrush::KIND_RAISE, 1000, 1.0f, 0.0f, 0, 1510},     {GroundBrush::KIND_LOWER, 1000, 1.0f, 0.0f, 0, 490},
    {GroundBrush::KIND_RAISE, 65500, 127.0f, 0.0f, 0, 65535}, {GroundBrush::KIND_LOWER, 100, 1.0f, 0.0f, 0, 0},
    {GroundBrush::KIND_PAINT_TO_HEIGHT, 0, 0.0f, 20.0f, 100, 10200},
    {GroundBrush::KIND_PAINT_TO_HEIGHT, 10240, 0.0f, 20.0f, 100, 10240},
    {GroundBrush::KIND_PAINT_TO_HEIGHT, 4000, 0.0f, 20.0f, 50, 7108},
  };
  // The settings stay in the facade between rows, so each row sets the step, target and opacity
  // again, even those it leaves at 0.
  for (const Row& r : locRows)
  {
    Flatten(r.myBase);
    ASSERT_TRUE(Facade()->SetOption("myPlusMinusStepValue", r.myStep));
    Facade()->SetTargetHeight(r.myTarget);
    Facade()->SetPaintToHeightPressure(r.myOpacity);
    // World (300, 300) centres the 5 x 5 brush on sample (100, 100).
    EXPECT_TRUE(locBrush->Apply(World(), KC_Vector3f(300.0f, 0.0f, 300.0f), r.myKind, 0.0f));
    // The window is one sample wider than the brush on each side, so paint spilling past the
    // footprint fails too.
    for (int z = 97; z <= 103; ++z)
      for (int x = 97; x <= 103; ++x)
      {
        const bool locInside = x >= 98 && x <= 102 && z >= 98 && z <= 102;
        ASSERT_EQ(Sample(x, z), locInside ? r.myExpected : r.myBase) << r.myKind << " " << x << "," << z;
      }
  }
  // 0.996 of the way, as a fraction.
  EXPECT_NEAR(10200.0 / 10240.0, 0.996, 5e-4);
  // Off the map nothing is applied.
  const std::vector<uint16_t> locBefore = Heights();
  EXPECT_FALSE(locBrush->Apply(World(), KC_Vector3f(-100.0f, 0.0f, 300.0f), GroundBrush::KIND_RAISE, 0.0f));
  EXPECT_EQ(Heights(), locBefore);
  // A brush half off the map's corner paints the part on it.
  ASSERT_TRUE(Facade()->SetOption("myPlusMinusStepValue", 1.0f));
  // Centred on sample (0, 0) the brush covers -2 to 2 on both axes, of which 0 to 2 lie on the
  // map. The last table row left the step at 0, so it had to be set again first.
  EXPECT_TRUE(locBrush->Apply(World(), KC_Vector3f(0.0f, 0.0f, 0.0f), GroundBrush::KIND_LOWER, 0.0f));
  EXPECT_NE(Sample(0, 0), locBefore[0]);
}

// A single bump of 10000 on flat ground turns the result into the blur kernel itself, scaled by
// 10000, so each neighbour checks one product of weights.
TEST_F(GroundBrushTest, SmoothingAtStrengthZeroChangesNothingAndOtherwiseBlursTheBump)
{
  GroundBrush* locBrush = Facade()->GetCurrentBrush();
  Flatten(5000);
  Sample(100, 100) = 15000;
  const std::vector<uint16_t> locBefore = Heights();
  Facade()->SetSmoothPressure(0);
  EXPECT_FALSE(locBrush->Smooth(World(), KC_Vector3f(300.0f, 0.0f, 300.0f)));
  EXPECT_EQ(Heights(), locBefore);
  Facade()->SetSmoothPressure(100);
  EXPECT_TRUE(locBrush->Smooth(World(), KC_Vector3f(300.0f, 0.0f, 300.0f)));
  // Radius min(5 x 0.35, 25) = 1.75: two taps, weights 1 and e^-(3/1.75)^2/2.
  const double w1 = std::pow(2.7179999351501465, -0.5 * (3.0 / 1.75) * (3.0 / 1.75));
  // The centre counts twice and the neighbour on either side once, with w1. With w1 = 0.230 the
  // sum is 2.460; dividing by it makes flat ground keep its height.
  const double n = 2.0 * (1.0 + w1);
  // The model blurs along the row first and then along the column from the row's results: the bump
  // falls from 15000 to about 13130, then to about 11609.
  const double locRowCentre = 5000.0 + 2.0 * 10000.0 / n;
  const double locRowSide = 5000.0 + w1 * 10000.0 / n;
  EXPECT_NEAR(Sample(100, 100), 5000.0 + (2.0 * (locRowCentre - 5000.0)) / n, 1.0);
  EXPECT_NEAR(Sample(101, 100), 5000.0 + (2.0 * (locRowSide - 5000.0)) / n, 1.0);
  EXPECT_NEAR(Sample(101, 101), 5000.0 + (w1 * (locRowSide - 5000.0)) / n, 1.0);
  EXPECT_EQ(Sample(103, 100), 5000);
}

TEST_F(GroundBrushTest, ARampMatchesANumpyModelOfTheStampedWalk)
{
  // A 7 x 5 cone mask made by Pillow, read back by both sides.
  Python("from PIL import Image\n"
         "im = Image.new('L', (7, 5))\n"
         "for z in range(5):\n"
         "  for x in range(7):\n"
         "    im.putpixel((x, z), max(0, 255 - 60 * (abs(x - 3) + abs(z - 2))))\n"
         "im.save('cone.tga')\n");
  std::unique_ptr<GroundBrush> locBrush(GroundBrush::Create(Renderer(), "cone.tga", "cone"));
  ASSERT_NE(locBrush, nullptr);
  // Must equal the 80 in the model's S. Where the mask is 255, one stamp moves a sample 80 x 255 x
  // 256 x 7.629511e-8 = 0.398 of the way to the ramp height.
  Facade()->SetRampPressure(80);
  struct Walk
  {
    KC_Vector3f myStart;
    KC_Vector3f myEnd;
  };
  // The first walk runs mainly along x, the second mainly along z with both coordinates falling.
  // The third starts and ends at one place, which gives a single stamp at a height clamped from -5
  // to 0.
  const Walk locWalks[] = {
    {KC_Vector3f(300.0f, 10.0f, 330.0f), KC_Vector3f(420.0f, 40.5f, 360.0f)},
    {KC_Vector3f(600.0f, 60.0f, 600.0f), KC_Vector3f(590.0f, 2.0f, 500.0f)},
    {KC_Vector3f(30.0f, -5.0f, 900.0f), KC_Vector3f(30.0f, 12.0f, 900.0f)},
  };
  const std::vector<uint16_t> locOriginal = Heights();
  // The temporary stream closes at the end of the statement, so the file is complete before Python
  // opens it.
  std::ofstream(myFixture.myDir.Path() + "/before.raw", std::ios::binary)
    .write(reinterpret_cast<const char*>(locOriginal.data()), (std::streamsize)(locOriginal.size() * 2));
  std::ostringstream locWalkText;
  for (const Walk& w : locWalks)
  {
    locBrush->SetRampStart(w.myStart);
    locBrush->SetRampEnd(w.myEnd);
    EXPECT_TRUE(locBrush->Ramp(World()));
    // Printed with the stream's default six significant digits, so a coordinate that needs more
    // would reach the model rounded.
    locWalkText << "(" << w.myStart.x << "," << w.myStart.y << "," << w.myStart.z << "," << w.myEnd.x << ","
                << w.myEnd.y << "," << w.myEnd.z << "),";
  }
  const std::vector<uint16_t> locAfter = Heights();
  std::ofstream(myFixture.myDir.Path() + "/after.raw", std::ios::binary)
    .write(reinterpret_cast<const char*>(locAfter.data()), (std::streamsize)(locAfter.size() * 2));
  // The model stamps D + 1 times along the longer axis. The first walk goes from corner (97, 108)
  // to (137, 118), so D is 40 and the height climbs from 5120 by 15616 / 40 = 390.4 a stamp; err
  // drops by 10 each time and z moves by one when it turns negative. Each stamp is floored because
  // the next one blends over the stored samples.
  const std::string locOut = Python(
    "import numpy as np\nfrom PIL import Image\n"
    "H = np.fromfile('before.raw', dtype='<u2').reshape(513, 513).astype(np.float32)\n"
    "A = np.fromfile('after.raw', dtype='<u2').reshape(513, 513).astype(np.int64)\n"
    "M = np.asarray(Image.open('cone.tga'), dtype=np.float32)\n"
    "mh, mw = M.shape\n"
    "S = np.float32(80) * M * np.float32(256) * np.float32(7.629511e-8)\n"
    "def corner(v, n):\n"
    "  c = v / 3.0 - (n * 0.5 - 0.5)\n"
    "  return int(np.sign(c) * np.floor(abs(c) + 0.5))\n"
    "for (x0, y0, z0, x1, y1, z1) in [" + locWalkText.str() + "]:\n"
    "  a = np.float32(int(max(y0, 0) * 512)); b = np.float32(int(max(y1, 0) * 512))\n"
    "  x, z = corner(x0, mw), corner(z0, mh); ex, ez = corner(x1, mw), corner(z1, mh)\n"
    "  dx, dz = abs(ex - x), abs(ez - z); sx = 1 if ex >= x else -1; sz = 1 if ez >= z else -1\n"
    "  major = dx >= dz; D = dx if major else dz; minor = dz if major else dx\n"
    "  inc = np.float32(b - a) if D < 1 else np.float32(b - a) / np.float32(D)\n"
    "  err = D // 2; t = a\n"
    "  for step in range(D + 1):\n"
    "    zs, xs = slice(max(z, 0), min(z + mh, 513)), slice(max(x, 0), min(x + mw, 513))\n"
    "    m = S[zs.start - z:zs.stop - z, xs.start - x:xs.stop - x]\n"
    "    v = (np.float32(1) - m) * H[zs, xs] + m * t\n"
    "    H[zs, xs] = np.floor(np.clip(v, 0, 65535))\n"
    "    t = np.float32(t + inc)\n"
    "    if major: x += sx\n"
    "    else: z += sz\n"
    "    err -= minor\n"
    "    if err < 0:\n"
    "      if major: z += sz\n"
    "      else: x += sx\n"
    "      err += D\n"
    "d = np.abs(H.astype(np.int64) - A)\n"
    "print('changed', int((A != np.fromfile('before.raw', dtype='<u2').reshape(513, 513)).sum()), 'maxdiff', "
    "int(d.max()))\n");
  // If the script fails or prints something else, locChanged stays -1 and the first check below
  // fails with the output.
  int locChanged = -1, locMaxDiff = -1;
  std::sscanf(locOut.c_str(), "changed %d maxdiff %d", &locChanged, &locMaxDiff);
  EXPECT_GT(locChanged, 200) << locOut;
  EXPECT_LE(locMaxDiff, 1) << locOut;
}

TEST_F(GroundBrushTest, TheBrushListComesFromTheConfigurationAndReportsWhatItCannotMake)
{
  EXPECT_EQ(Facade()->GetBrushCount(), 1);
  EXPECT_STREQ(Facade()->GetCurrentBrush()->GetName(), "square");
  EXPECT_FALSE(Facade()->SelectBrush(1));
  EXPECT_EQ(Facade()->GetCurrentBrush(), Facade()->GetBrush(0));
  // A list with an unreadable mask keeps the good brush, with a warning.
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  // The unreadable mask comes first and the default index 7 is beyond the list, so the good brush
  // has to be kept and made current in spite of both.
  ZavedFacadeFixture::Write("brushdata.velm", "INCLUDE editordata/zaved/velmtype/zaved.velmtype\n\n"
                                              "BrushData myData\n{\n\tmyBrushes\n\t{\n"
                                              "\t\tTEXT missing editordata/zaved/brushes/none.tga\n"
                                              "\t\tTEXT square editordata/zaved/brushes/square.tga\n\t}\n"
                                              "\tmyDefaultBrushIndex 7\n}\n"
                                              "WireType myNoBrushes\n{\n}\n");
  VelmTypeManager locTypes;
  VelmNameSpace locDocument;
  ASSERT_TRUE(VelmCompiler::Compile(locDocument, "brushdata.velm", &locTypes, nullptr));
  EXPECT_TRUE(Facade()->CreateBrushes(locDocument.FindInstance("myData", true)));
  EXPECT_EQ(Facade()->GetBrushCount(), 1);
  EXPECT_STREQ(Facade()->GetCurrentBrush()->GetName(), "square");
  EXPECT_NE(ZavedWorldFixture::Problems().find("(16, 8, 3)"), std::string::npos) << ZavedWorldFixture::Problems();
  // No list at all fails the map's brushes.
  EXPECT_FALSE(Facade()->CreateBrushes(locDocument.FindInstance("myNoBrushes", true)));
  // After the failed call the earlier brush is no longer current either, so code that asks for the
  // current brush has to expect null.
  EXPECT_EQ(Facade()->GetCurrentBrush(), nullptr);
}
