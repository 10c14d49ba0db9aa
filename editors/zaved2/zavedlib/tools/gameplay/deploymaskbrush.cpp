/*
 * Each brush turns a pixel position into one drawing call on the image it is handed and keeps
 * nothing of the stroke between calls.
 */
#include "deploymaskbrush.h"

#include "kc_image.h"

namespace
{
  KC_ImageColor locColour(const unsigned char (&aColour)[4])
  {
    return KC_ImageColor{aColour[0], aColour[1], aColour[2], aColour[3]};
  }
}

void RoundBrush::Paint(int anX, int aY, const unsigned char (&aColour)[4], KC_Image& anImage) const
{
  anImage.FillCircle(anX, aY, myRadius, aColour, 1.0f);
}

void RoundBrush::Preview(int anX, int aY, const unsigned char (&aColour)[4], KC_Image& anImage) const
{
  anImage.DrawCircle(anX, aY, myRadius, 0, locColour(aColour), 1.0f);
}

void SquareBrush::Paint(int anX, int aY, const unsigned char (&aColour)[4], KC_Image& anImage) const
{
  // The centre pixel belongs to neither half, hence the + 1: half size 3 at x = 10 covers 7 to 13,
  // and half size 0 a single pixel.
  anImage.FillRectangle(anX - myHalfSize, aY - myHalfSize, 2 * myHalfSize + 1, 2 * myHalfSize + 1, aColour, 1.0f);
}

void SquareBrush::Preview(int anX, int aY, const unsigned char (&aColour)[4], KC_Image& anImage) const
{
  // Same corner and side as in Paint, so the outline matches the square that would be filled.
  anImage.DrawRectangle(anX - myHalfSize, aY - myHalfSize, 2 * myHalfSize + 1, 2 * myHalfSize + 1, aColour, 1.0f);
}

void FillBrush::Paint(int anX, int aY, const unsigned char (&aColour)[4], KC_Image& anImage) const
{
  anImage.FloodFill(anX, aY, aColour);
}

void FillBrush::Preview(int anX, int aY, const unsigned char (&aColour)[4], KC_Image& anImage) const
{
  anImage.DrawPixel(anX, aY, locColour(aColour), 1.0f);
}
