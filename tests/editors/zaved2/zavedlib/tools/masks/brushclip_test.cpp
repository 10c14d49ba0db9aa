// The terrain brush base: a stamp clipped to the grid on both sides (walked
// into a grid-sized buffer, so a stamp past either edge would write outside
// it under the address sanitizer), and stamps from Pillow images: the first
// byte of each pixel, turned stamps growing to hold the turn.
#include "brush.h"
#include "kc_imagefactory.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  class TestBrush : public Brush
  {
  public:
    TestBrush() : Brush(nullptr) {}
    void Draw(ZavedWorld*) override {}
    bool Apply(ZavedWorld*, const KC_Vector3f&, int, float) override { return false; }
  };

  struct Clip
  {
    float x, y;
    int bw, bh, gw, gh;
    bool ok;
    int firstColumn, firstRow, endColumn, endRow;
  };
}

TEST(BrushClip, StampsAreClippedOnBothSidesOfTheGrid)
{
  const Clip locCases[] = {
    {-2.5f, 0.0f, 8, 8, 513, 513, true, 3, 0, 8, 8},       // left overhang, halves away from zero
    {510.0f, 0.0f, 8, 8, 513, 513, true, 0, 0, 3, 8},      // right overhang
    {513.0f, 0.0f, 8, 8, 513, 513, false, 8, 8, 8, 8},     // wholly right
    {-8.0f, 0.0f, 8, 8, 513, 513, false, 8, 8, 8, 8},      // wholly left
    {-2.5f, -1.2f, 520, 520, 513, 513, true, 3, 1, 516, 514},  // past both edges at once
    {-3.0f, 508.6f, 600, 8, 513, 513, true, 3, 0, 516, 4},
    {0.4f, 0.6f, 4, 4, 3, 3, true, 0, 0, 3, 2},
  };
  for (const Clip& c : locCases)
  {
    int fc = -1, fr = -1, ec = -1, er = -1;
    EXPECT_EQ(Brush::ClipToGrid(c.x, c.y, c.bw, c.bh, c.gw, c.gh, fc, fr, ec, er), c.ok) << c.x << ", " << c.y;
    EXPECT_EQ(fc, c.firstColumn) << c.x;
    EXPECT_EQ(fr, c.firstRow) << c.y;
    EXPECT_EQ(ec, c.endColumn) << c.x;
    EXPECT_EQ(er, c.endRow) << c.y;
    if (!c.ok)
      continue;
    // Every walked cell lands on the grid, and every grid cell under the
    // stamp is walked once.
    std::vector<unsigned char> locGrid((size_t)c.gw * (size_t)c.gh, 0);
    const int rx = (int)(c.x < 0 ? std::ceil(c.x - 0.5f) : std::floor(c.x + 0.5f));
    const int ry = (int)(c.y < 0 ? std::ceil(c.y - 0.5f) : std::floor(c.y + 0.5f));
    for (int r = fr; r < er; ++r)
      for (int col = fc; col < ec; ++col)
      {
        const int gx = rx + col, gy = ry + r;
        ASSERT_TRUE(gx >= 0 && gx < c.gw && gy >= 0 && gy < c.gh) << gx << ", " << gy;
        ++locGrid[(size_t)gy * (size_t)c.gw + (size_t)gx];
      }
    size_t locCovered = 0;
    for (int gy = 0; gy < c.gh; ++gy)
      for (int gx = 0; gx < c.gw; ++gx)
      {
        const bool locUnder = gx >= rx && gx < rx + c.bw && gy >= ry && gy < ry + c.bh;
        ASSERT_EQ(locGrid[(size_t)gy * (size_t)c.gw + (size_t)gx], locUnder ? 1 : 0) << gx << ", " << gy;
        locCovered += locUnder ? 1 : 0;
      }
    EXPECT_EQ(locCovered, (size_t)(ec - fc) * (size_t)(er - fr));
  }
}

TEST(BrushClip, StampsComeFromTheFirstByteAndGrowWhenTurned)
{
  ZavTempDir locDir;
  ASSERT_TRUE(KC_ImageFactory::Create());
  std::ofstream(locDir.File("model.py"))
    << "from PIL import Image\nimport numpy as np\n"
       "a = np.zeros((64, 64, 3), np.uint8); a[..., 0] = np.arange(64)[None, :] * 4; a[..., 1] = 9; a[..., 2] = 200\n"
       "Image.fromarray(a, 'RGB').save('rgb.tga')\n"
       "Image.fromarray(a[..., 0]).save('grey.tga')\n";
  int locStatus = -1;
  ZavRunCommand("cd " + locDir.Path() + " && /usr/bin/python3 model.py", &locStatus);
  ASSERT_EQ(locStatus, 0);
  for (const char* locName : {"rgb.tga", "grey.tga"})
  {
    TestBrush locBrush;
    ASSERT_TRUE(locBrush.Init(locDir.File(locName).c_str(), "stamp")) << locName;
    ASSERT_EQ(locBrush.GetWidth(), 64);
    EXPECT_EQ(locBrush.GetMask()[10], 40) << locName;
    EXPECT_EQ(locBrush.GetFileName(), locDir.File(locName).c_str());
    ASSERT_TRUE(locBrush.LoadRotated(45.0f));
    EXPECT_GT(locBrush.GetWidth(), 88);
    EXPECT_GT(locBrush.GetHeight(), 88);
    ASSERT_TRUE(locBrush.LoadRotated(0.0f));
    EXPECT_EQ(locBrush.GetWidth(), 64);
  }
  KC_ImageFactory::Destroy();
}
