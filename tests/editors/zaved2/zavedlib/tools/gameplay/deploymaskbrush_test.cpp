// The deployment-mask brushes on a 32-bit mask: the spots they paint
// (sizes from 0, clipped at the edge), their outlines, and the flood fill
// that stops at painted pixels.
#include "deploymaskbrush.h"

#include "kc_image.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  const unsigned char WHITE[4] = {255, 255, 255, 255};

  std::unique_ptr<KC_Image> locMask()
  {
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(32, 32, 32));
    locImage->Fill(0);
    return locImage;
  }
  int locPainted(const KC_Image& anImage, int anX0 = 0, int aY0 = 0, int anX1 = 32, int aY1 = 32)
  {
    int n = 0;
    for (int y = aY0; y < aY1; ++y)
      for (int x = anX0; x < anX1; ++x)
        n += anImage.GetPixel(unsigned(x), unsigned(y))[0] == 255;
    return n;
  }
}

TEST(DeployMaskBrush, SpotsAreCentredAndClippedAndTheirOutlinesAreRings)
{
  struct Case
  {
    const char* myName;
    std::unique_ptr<DeployMaskBrush> myBrush;
    int myX, myY;
    int myPainted;  // pixels of the spot
    int myOutline;  // pixels of its preview
  };
  Case locCases[] = {
    {"square of size 1", std::make_unique<SquareBrush>(0), 10, 10, 1, 1},
    {"square 5 x 5", std::make_unique<SquareBrush>(2), 10, 10, 25, 16},
    {"square at the corner", std::make_unique<SquareBrush>(2), 1, 1, 16, 7},
    {"circle of size 1", std::make_unique<RoundBrush>(0), 10, 10, 1, 1},
    {"fill's preview", std::make_unique<FillBrush>(), 5, 6, 32 * 32, 1},
  };
  for (Case& c : locCases)
  {
    std::unique_ptr<KC_Image> locSpot = locMask(), locRing = locMask();
    c.myBrush->Paint(c.myX, c.myY, WHITE, *locSpot);
    c.myBrush->Preview(c.myX, c.myY, WHITE, *locRing);
    EXPECT_EQ(locPainted(*locSpot), c.myPainted) << c.myName;
    EXPECT_EQ(locPainted(*locRing), c.myOutline) << c.myName;
    EXPECT_EQ(locSpot->GetPixel(unsigned(c.myX), unsigned(c.myY))[0], 255) << c.myName;
  }
  // A circle of radius 3 reaches 3 pixels out along the axes, no further,
  // and is the same in all four quarters.
  std::unique_ptr<KC_Image> locCircle = locMask();
  RoundBrush(3).Paint(16, 16, WHITE, *locCircle);
  EXPECT_EQ(locPainted(*locCircle), locPainted(*locCircle, 13, 13, 20, 20));
  const int locEnds[4][2] = {{19, 16}, {13, 16}, {16, 19}, {16, 13}};
  for (const int(&p)[2] : locEnds)
    EXPECT_EQ(locCircle->GetPixel(unsigned(p[0]), unsigned(p[1]))[0], 255) << p[0] << " " << p[1];
  EXPECT_EQ(locPainted(*locCircle, 13, 13, 16, 16), locPainted(*locCircle, 17, 17, 20, 20));
}

TEST(DeployMaskBrush, TheFillStopsAtPaintedPixelsAndAFilledAreaStaysAsItIs)
{
  std::unique_ptr<KC_Image> locImage = locMask();
  // A painted ring of 7 x 7 around (10, 10), then a fill inside it.
  SquareBrush(3).Preview(10, 10, WHITE, *locImage);
  FillBrush().Paint(10, 10, WHITE, *locImage);
  EXPECT_EQ(locPainted(*locImage), 49);
  FillBrush().Paint(10, 10, WHITE, *locImage);
  EXPECT_EQ(locPainted(*locImage), 49);
  // Erasing from outside the ring clears nothing more: the outside is black.
  const unsigned char BLACK[4] = {0, 0, 0, 0};
  FillBrush().Paint(0, 0, BLACK, *locImage);
  EXPECT_EQ(locPainted(*locImage), 49);
}
