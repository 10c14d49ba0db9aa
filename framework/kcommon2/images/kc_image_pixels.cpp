// Pixel access of the image: reading and writing single pixels as bytes or
// floats, blending, and sampling at texture coordinates.
#include "kc_image.h"

#include "kc_image_parts.h"
#include "kc_imagesampler.h"

#include <cmath>
#include <cstring>

//----------------------------------------------------------------------------
// Pixel access

void KC_Image::GetPixelColor(unsigned anX, unsigned anY, KC_ImageColor& aColor) const
{
  // This method does no range check of its own, so the coordinates must be inside the image;
  // SetPixel and BlendPixel do check.
  const unsigned char* locPixel = GetPixel(anX, anY);
  switch (myBitDepth)
  {
  // One grey byte goes to all three colours, and formats without alpha read as opaque.
  case 8:
    aColor.r = aColor.g = aColor.b = locPixel[0];
    aColor.a = 255;
    break;
  case 24:
    aColor.r = locPixel[0];
    aColor.g = locPixel[1];
    aColor.b = locPixel[2];
    aColor.a = 255;
    break;
  // Four-byte pixels are stored alpha first, so the colours start at byte 1. All accessors in this
  // file use that order.
  case 32:
    aColor.r = locPixel[1];
    aColor.g = locPixel[2];
    aColor.b = locPixel[3];
    aColor.a = locPixel[0];
    break;
  // Depths not listed leave the caller's colour as it was.
  default:
    break;
  }
}

void KC_Image::GetPixelFloat(unsigned anX, unsigned anY, KC_ImageColorF& aColor) const
{
  const unsigned char* locPixel = GetPixel(anX, anY);
  switch (myBitDepth)
  {
  case 8:
    aColor.r = aColor.g = aColor.b = locPixel[0] * locByteToFloat;
    aColor.a = 1.0f;
    break;
  case 24:
    aColor.r = locPixel[0] * locByteToFloat;
    aColor.g = locPixel[1] * locByteToFloat;
    aColor.b = locPixel[2] * locByteToFloat;
    aColor.a = 1.0f;
    break;
  case 32:
    aColor.r = locPixel[1] * locByteToFloat;
    aColor.g = locPixel[2] * locByteToFloat;
    aColor.b = locPixel[3] * locByteToFloat;
    aColor.a = locPixel[0] * locByteToFloat;
    break;
  // Writing nothing here is relied on by SampleAtUV, which fills its cells beforehand.
  default:
    break;
  }
}

void KC_Image::SetPixelFloat(unsigned anX, unsigned anY, const KC_ImageColorF& aColor)
{
  unsigned char* locPixel = GetPixel(anX, anY);
  switch (myBitDepth)
  {
  case 8:
  case 16:
    // Values are clamped and then cut, not rounded: 0.5 becomes 127, 1.2 becomes 255 and -0.1
    // becomes 0.
    locPixel[0] = ClampToByte(aColor.r * 255.0f);
    break;
  case 24:
    locPixel[0] = ClampToByte(aColor.r * 255.0f);
    locPixel[1] = ClampToByte(aColor.g * 255.0f);
    locPixel[2] = ClampToByte(aColor.b * 255.0f);
    break;
  case 32:
    locPixel[0] = ClampToByte(aColor.a * 255.0f);
    locPixel[1] = ClampToByte(aColor.r * 255.0f);
    locPixel[2] = ClampToByte(aColor.g * 255.0f);
    locPixel[3] = ClampToByte(aColor.b * 255.0f);
    break;
  default:
    break;
  }
}

void KC_Image::SetPixel(int anX, int anY, const KC_ImageColor& aColor)
{
  // Pixels outside are silently ignored, so callers may draw across the border. The sign tests
  // come first because a negative number would turn into a large one in the unsigned comparison.
  if (anX < 0 || anY < 0 || (unsigned)anX >= myWidth || (unsigned)anY >= myHeight)
    return;
  unsigned char* locPixel = GetPixel((unsigned)anX, (unsigned)anY);
  switch (myBitDepth)
  {
  case 8:
    locPixel[0] = aColor.r;
    break;
  case 16:
    locPixel[0] = aColor.r;
    locPixel[1] = aColor.g;
    break;
  case 24:
    locPixel[0] = aColor.r;
    locPixel[1] = aColor.g;
    locPixel[2] = aColor.b;
    break;
  case 32:
    // Stores full alpha whatever aColor.a says; BlendPixel below uses the given alpha.
    locPixel[0] = 255;
    locPixel[1] = aColor.r;
    locPixel[2] = aColor.g;
    locPixel[3] = aColor.b;
    break;
  default:
    break;
  }
}

void KC_Image::BlendPixel(int anX, int anY, const KC_ImageColor& aColor, float anOpacity)
{
  if (anX < 0 || anY < 0 || (unsigned)anX >= myWidth || (unsigned)anY >= myHeight)
    return;
  unsigned char* locPixel = GetPixel((unsigned)anX, (unsigned)anY);
  // Filled in the pixel's storage order, so that the blend loop can treat every format alike.
  unsigned char locNew[4];
  switch (myBitDepth)
  {
  case 8:
    locNew[0] = aColor.r;
    break;
  case 16:
    locNew[0] = aColor.r;
    locNew[1] = aColor.g;
    break;
  case 24:
    locNew[0] = aColor.r;
    locNew[1] = aColor.g;
    locNew[2] = aColor.b;
    break;
  case 32:
    locNew[0] = aColor.a;
    locNew[1] = aColor.r;
    locNew[2] = aColor.g;
    locNew[3] = aColor.b;
    break;
  default:
    // Leaves before the blend, as locNew has not been set for this depth.
    return;
  }
  // Alpha is blended like a colour. Old 100 and new 200 at opacity 0.25 give 50 + 75 = 125.
  for (int i = 0; i < myChannels; ++i)
    locPixel[i] = BlendByte(locPixel[i], locNew[i], anOpacity);
}

void KC_Image::DrawPixel(int anX, int anY, const KC_ImageColor& aColor, float anOpacity)
{
  // Full opacity skips the arithmetic and, on 32-bit images, also takes SetPixel's fixed alpha of
  // 255.
  if (anOpacity >= 1.0f)
    SetPixel(anX, anY, aColor);
  else
    BlendPixel(anX, anY, aColor, anOpacity);
}

namespace
{
  // u or v wrapped into 0..1 by whole steps; 1 itself stays 1.
  inline float WrapUnit(float aValue)
  {
    return KC_WrapToRange(aValue, 0.0f, 1.0f);
  }

  inline unsigned UVToIndex(float aValue, unsigned aSize)
  {
    // With a size of 4, 0.6 scales to 2.4 and gives index 2. A value of exactly 1 scales to 4,
    // past the last index, and goes to 0 like the start of the next repeat.
    const float locScaled = truncf((float)aSize * aValue);
    // Written as a negated test so that NaN, which fails every comparison, also ends at index 0
    // instead of reaching the cast.
    if (!(locScaled >= 0) || locScaled > (float)aSize - 1)
      return 0;
    return (unsigned)locScaled;
  }
}

void KC_Image::SetPixelAtUV(float aU, float aV, const KC_ImageColorF& aColor)
{
  // An empty image has no valid index, not even the 0 that UVToIndex falls back to.
  if (myWidth == 0 || myHeight == 0)
    return;
  const float locU = WrapUnit(aU);
  const float locV = WrapUnit(aV);
  SetPixelFloat(UVToIndex(locU, myWidth), UVToIndex(locV, myHeight), aColor);
}

void KC_Image::GetPixelAtUV(float aU, float aV, KC_ImageColor& aColor, bool aFilterFlag) const
{
  if (myWidth == 0 || myHeight == 0)
    return;
  if (!aFilterFlag)
  {
    GetPixelColor(UVToIndex(WrapUnit(aU), myWidth), UVToIndex(WrapUnit(aV), myHeight), aColor);
    return;
  }
  // Starts from the caller's colour because SampleAtUV sets only the components the image has
  // channels for.
  KC_ImageColorF locColor = {aColor.r / 255.0f, aColor.g / 255.0f, aColor.b / 255.0f, aColor.a / 255.0f};
  SampleAtUV(aU, aV, locColor, true);
  aColor.r = ClampToByte(locColor.r * 255.0f);
  aColor.g = ClampToByte(locColor.g * 255.0f);
  aColor.b = ClampToByte(locColor.b * 255.0f);
  aColor.a = ClampToByte(locColor.a * 255.0f);
}

void KC_Image::SampleAtUV(float aU, float aV, KC_ImageColorF& aColor, bool aFilterFlag) const
{
  if (myWidth == 0 || myHeight == 0)
    return;
  const float locU = WrapUnit(aU);
  const float locV = WrapUnit(aV);
  const unsigned locX = UVToIndex(locU, myWidth);
  const unsigned locY = UVToIndex(locV, myHeight);
  if (!aFilterFlag)
  {
    GetPixelFloat(locX, locY, aColor);
    return;
  }
  // The 3 x 3 neighbourhood, clamped into the image.
  KC_ImageColorF locN[3][3];
  // Coordinates wrap, but the neighbourhood does not: at the border the edge pixel repeats instead
  // of the opposite side being read.
  for (int dy = -1; dy <= 1; ++dy)
  {
    for (int dx = -1; dx <= 1; ++dx)
    {
      // Gives the cell a defined value for depths that GetPixelFloat does not handle.
      locN[dy + 1][dx + 1] = aColor;
      GetPixelFloat((unsigned)ClampIndex((int)locX + dx, (int)myWidth), (unsigned)ClampIndex((int)locY + dy, (int)myHeight),
                    locN[dy + 1][dx + 1]);
    }
  }
  // The position inside the pixel: width 4 and u 0.6 scale to 2.4, so the fraction is 0.4. It
  // shifts weight from the left blocks to the right ones.
  const float locFu = (float)myWidth * locU - truncf((float)myWidth * locU);
  const float locFv = (float)myHeight * locV - truncf((float)myHeight * locV);
  // The order must match locCorners below. Fractions of 0.25 across and 0.5 down give 0.375,
  // 0.125, 0.125 and 0.375.
  float locWeights[4] = {(1 - locFu) * (1 - locFv), locFu * (1 - locFv), locFu * locFv, (1 - locFu) * locFv};
  const float locSum = locWeights[0] + locWeights[1] + locWeights[2] + locWeights[3];
  // The weights add up to 1 except for rounding, which this removes.
  if (locSum > 0)
    for (float& locWeight : locWeights)
      locWeight /= locSum;
  // The corner blocks containing the centre: top-left, top-right,
  // bottom-right, bottom-left (their upper-left cells in the 3 x 3 grid).
  static const int locCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  float locResult[4] = {0, 0, 0, 0};
  // Averages each 2 x 2 block and mixes the four averages. The centre pixel is in every block, so
  // in the middle of a pixel it counts 0.25, its direct neighbours 0.125 each and the diagonal
  // ones 0.0625 each.
  for (int c = 0; c < 4; ++c)
  {
    const int locCx = locCorners[c][0], locCy = locCorners[c][1];
    const KC_ImageColorF* locCells[4] = {&locN[locCy][locCx], &locN[locCy][locCx + 1], &locN[locCy + 1][locCx],
                                         &locN[locCy + 1][locCx + 1]};
    float locAverage[4] = {0, 0, 0, 0};
    for (const KC_ImageColorF* locCell : locCells)
    {
      locAverage[0] += locCell->r * 0.25f;
      locAverage[1] += locCell->g * 0.25f;
      locAverage[2] += locCell->b * 0.25f;
      locAverage[3] += locCell->a * 0.25f;
    }
    for (int k = 0; k < 4; ++k)
      locResult[k] += locAverage[k] * locWeights[c];
  }
  // Only as many components as the image has bytes per pixel.
  if (myChannels >= 1)
    aColor.r = locResult[0];
  // Images with one or two bytes per pixel set only r; the caller's other components stay.
  if (myChannels >= 3)
  {
    aColor.g = locResult[1];
    aColor.b = locResult[2];
  }
  if (myChannels >= 4)
    aColor.a = locResult[3];
}

void KC_Image::GetBilinearPixel(unsigned char* anOut, float anX, float anY) const
{
  // For an empty image anOut is left unwritten.
  if (myWidth == 0 || myHeight == 0)
    return;
  KC_ImageSampler locSampler;
  locSampler.Init(*this, anX, anY, 0, 0, false);
  locSampler.Sample(anOut);
}

void KC_Image::GetMultiSampledPixel(unsigned char* anOut, float anX, float anY, float aStepX, float aStepY,
                                    int aCountX, int aCountY) const
{
  if (myWidth == 0 || myHeight == 0 || aCountX <= 0 || aCountY <= 0)
    return;
  // Resets starts of -1 and below; -0.5 truncates to zero and goes on to GetTaps as it is.
  if (truncf(anX) < 0)
    anX = 0;
  if (truncf(anY) < 0)
    anY = 0;
  float locSums[4] = {0, 0, 0, 0};
  float locY = anY;
  for (int j = 0; j < aCountY; ++j, locY += aStepY)
  {
    unsigned locY0, locY1;
    float locFy;
    // The two rows and their fraction are the same for the whole sample row, so they are found
    // once, outside the inner loop.
    KC_ImageSampler::GetTaps(locY, myHeight, false, locY0, locY1, locFy);
    float locX = anX;
    for (int i = 0; i < aCountX; ++i, locX += aStepX)
    {
      unsigned locX0, locX1;
      float locFx;
      KC_ImageSampler::GetTaps(locX, myWidth, false, locX0, locX1, locFx);
      const unsigned char* locP00 = GetPixel(locX0, locY0);
      const unsigned char* locP10 = GetPixel(locX1, locY0);
      const unsigned char* locP01 = GetPixel(locX0, locY1);
      const unsigned char* locP11 = GetPixel(locX1, locY1);
      // The four weights add up to 1. Fractions of 0.25 across and 0.5 down give 0.375 to each
      // left pixel and 0.125 to each right one.
      for (int k = 0; k < myChannels; ++k)
        locSums[k] += (1 - locFx) * (1 - locFy) * locP00[k] + locFx * (1 - locFy) * locP10[k] +
                      (1 - locFx) * locFy * locP01[k] + locFx * locFy * locP11[k];
    }
  }
  // Turns the sums into a mean, 0.25 per sample for a 2 x 2 grid. The early return for counts of
  // zero or less keeps the divisor positive.
  const float locScale = 1.0f / (float)(aCountX * aCountY);
  for (int k = 0; k < myChannels; ++k)
    anOut[k] = ClampToByte(locSums[k] * locScale);
}
