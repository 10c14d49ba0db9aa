// The gridded brush: its falloff weights, and how Draw, Paint and the
// affected rectangle put them into an image.
#include "griddedbrush.h"

#include "kc_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
  std::unique_ptr<KC_Image> Blank(int aBitDepth, unsigned aSize, unsigned char aValue)
  {
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(aBitDepth, aSize, aSize));
    locImage->Fill(aValue);
    return locImage;
  }
}

TEST(GriddedBrush, WeightsFollowRadiusAndHardness)
{
  struct Row
  {
    int myRadius;
    float myHardness;
    int myRow, myColumn;
    float myWeight;
  };
  const Row locRows[] = {
    {0, 1.0f, 0, 0, 1.0f},                     // a single cell
    {4, 1.0f, 4, 4, 1.0f},                     // hard disc: the centre
    {4, 1.0f, 0, 4, 1.0f},                     // hard disc: the rim at distance r
    {4, 1.0f, 0, 0, 0.0f},                     // hard disc: the corner lies outside
    {4, 0.0f, 4, 4, 1.0f},                     // cone: the centre
    {4, 0.0f, 4, 2, std::pow(0.5f, 2.1f)},     // cone: half way, raised to 2.1
    {4, 0.0f, 4, 0, 0.0f},                     // cone: the rim
    {4, 0.5f, 4, 2, 1.0f},                     // inner radius trunc(4 * 0.5) = 2
    {4, 0.5f, 4, 1, std::pow(0.5f, 1.1f)},     // between inner radius and rim
    {4, 1.5f, 4, 1, 1.0f},                     // hardness past 1 is a hard disc
  };
  for (const Row& r : locRows)
  {
    GriddedBrush locBrush(r.myRadius, 1.0f, r.myHardness);
    ASSERT_EQ(locBrush.GetSize(), 2 * r.myRadius + 1);
    EXPECT_NEAR(locBrush.GetWeight(r.myRow, r.myColumn), r.myWeight, 1e-5f)
      << "radius " << r.myRadius << " hardness " << r.myHardness << " cell " << r.myRow << ", " << r.myColumn;
    // Symmetric in rows and columns.
    EXPECT_EQ(locBrush.GetWeight(r.myRow, r.myColumn), locBrush.GetWeight(r.myColumn, r.myRow));
  }
}

TEST(GriddedBrush, DrawIgnoresTheStrengthPaintHalvesIt)
{
  GriddedBrush locBrush(2, 0.5f, 1.0f);
  auto locDrawn = Blank(8, 16, 0);
  auto locPainted = Blank(8, 16, 0);
  const KC_ImageColor locWhite = {255, 255, 255, 255};
  locBrush.Draw(8, 8, locWhite, locDrawn.get(), 0, 0);
  locBrush.Paint(8, 8, locWhite, locPainted.get(), -1, nullptr);
  EXPECT_EQ(locDrawn->GetPixelByte(8, 8), 255);
  EXPECT_NEAR(locPainted->GetPixelByte(8, 8), 127, 1);
  // The disc of radius 2: (10, 8) inside, (10, 10) outside.
  EXPECT_EQ(locDrawn->GetPixelByte(10, 8), 255);
  EXPECT_EQ(locDrawn->GetPixelByte(10, 10), 0);
  // The offset moves a drawn stamp.
  auto locOffset = Blank(8, 16, 0);
  locBrush.Draw(8, 8, locWhite, locOffset.get(), 4, 2);
  EXPECT_EQ(locOffset->GetPixelByte(4, 6), 255);
  EXPECT_EQ(locOffset->GetPixelByte(8, 8), 0);
}

TEST(GriddedBrush, OneChannelAndSourcePaintingAndTheImageBorder)
{
  GriddedBrush locBrush(3, 1.0f, 1.0f);
  auto locImage = Blank(32, 8, 10);
  const KC_ImageColor locColor = {200, 0, 0, 0};
  // At the corner: only pixels inside change, only byte 2.
  locBrush.Paint(0, 0, locColor, locImage.get(), 2, nullptr);
  const unsigned char* p = locImage->GetPixel(0, 0);
  EXPECT_EQ(p[2], 200);
  EXPECT_EQ(p[0], 10);
  EXPECT_EQ(p[1], 10);
  EXPECT_EQ(p[3], 10);
  EXPECT_EQ(locImage->GetPixel(7, 7)[2], 10);
  // From a source image: every byte takes the source's.
  auto locSource = Blank(32, 8, 90);
  locBrush.Paint(7, 7, locColor, locImage.get(), -1, locSource.get());
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(locImage->GetPixel(7, 7)[c], 90) << c;
  EXPECT_EQ(locImage->GetPixel(0, 7)[0], 10);
  const Brush2DRect r = locBrush.GetDirtyRect(5, 6);
  EXPECT_EQ(r.myX0, 0);
  EXPECT_EQ(r.myY0, 1);
  EXPECT_EQ(r.myX1, 10);
  EXPECT_EQ(r.myY1, 11);
}

TEST(GriddedBrush, ARadiusOutsideTheGridIsClamped)
{
  GriddedBrush locBrush(-3, 1.0f, 1.0f);
  EXPECT_EQ(locBrush.GetRadius(), 0);
  locBrush.Set(GriddedBrush::MAX_RADIUS + 1, 1.0f, 1.0f);
  EXPECT_EQ(locBrush.GetRadius(), GriddedBrush::MAX_RADIUS);
}
