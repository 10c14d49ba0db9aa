/*
 * Blends the four pixels around a fractional position, each weighted by its nearness. Init fixes
 * the image, the start and the steps; SetRow works out what depends on y, and Sample adds the x
 * part for one pixel. A caller alternates Sample and StepX along a row, then calls NextRow, which
 * returns x to the start and refreshes the row data.
 */
#include "kc_imagesampler.h"

#include "kc_image.h"

#include <cmath>

KC_ImageSampler::KC_ImageSampler()
  : myPixels(nullptr), myWidth(0), myHeight(0), myBytesPerPixel(0), myStartX(0), myCurrentX(0),
    myCurrentY(0), myStepX(0), myStepY(0), myUpperRowOffset(0), myLowerRowOffset(0), myFractionY(0),
    myWrapFlag(false)
{
}

void KC_ImageSampler::GetTaps(float aC, unsigned aSize, bool aWrapFlag, unsigned& aFirst, unsigned& aSecond,
                              float& aFraction)
{
  if (aSize == 0)
  {
    aFirst = aSecond = 0;
    aFraction = 0;
    return;
  }
  if (aWrapFlag)
  {
    // With size 4 and c = -0.25 the floor is -1 and the fraction 0.75; -1 % 4 is -1 in C++, so the
    // size is added to give 3, and the second tap wraps to 0.
    const float locFloor = floorf(aC);
    aFraction = aC - locFloor;
    long long locIndex = (long long)locFloor % (long long)aSize;
    if (locIndex < 0)
      locIndex += aSize;
    aFirst = (unsigned)locIndex;
    aSecond = aFirst + 1 < aSize ? aFirst + 1 : 0;
    return;
  }
  // Truncation towards zero: for -1 < c < 0 the index is 0 and the fraction
  // negative, so the sample extrapolates slightly from the first column.
  const float locTrunc = truncf(aC);
  if (locTrunc < 0)
  {
    aFirst = aSecond = 0;
    aFraction = 0;
    return;
  }
  aFraction = aC - locTrunc;
  // Clamped in double before the cast, because casting a value beyond the range of unsigned is
  // undefined. With size 4, c = 3.5 gives 3 for both taps.
  const double locIndex = locTrunc;
  const unsigned locLast = aSize - 1;
  aFirst = locIndex >= locLast ? locLast : (unsigned)locIndex;
  aSecond = locIndex + 1 >= locLast ? locLast : (unsigned)locIndex + 1;
}

void KC_ImageSampler::Init(const KC_Image& anImage, float aStartX, float aStartY, float aStepX, float aStepY,
                           bool aWrapFlag)
{
  // Only the pointer is kept, so the image must keep its buffer for as long as the sampler is
  // used.
  myPixels = anImage.GetData();
  myWidth = anImage.GetWidth();
  myHeight = anImage.GetHeight();
  myBytesPerPixel = anImage.GetChannels();
  myStartX = aStartX;
  myCurrentX = aStartX;
  myCurrentY = aStartY;
  myStepX = aStepX;
  myStepY = aStepY;
  myWrapFlag = aWrapFlag;
  SetRow();
}

void KC_ImageSampler::SetRow()
{
  unsigned locUpper, locLower;
  GetTaps(myCurrentY, myHeight, myWrapFlag, locUpper, locLower, myFractionY);
  const unsigned locRowBytes = myWidth * (unsigned)myBytesPerPixel;
  myUpperRowOffset = locUpper * locRowBytes;
  myLowerRowOffset = locLower * locRowBytes;
}

void KC_ImageSampler::Sample(unsigned char* anOut) const
{
  if (!myPixels || myWidth == 0 || myHeight == 0)
    return;
  unsigned locX0, locX1;
  float locFx;
  GetTaps(myCurrentX, myWidth, myWrapFlag, locX0, locX1, locFx);
  const float locFy = myFractionY;
  // The four weights add up to 1, so a flat area keeps its value up to float rounding.
  const float locW00 = (1 - locFx) * (1 - locFy);
  const float locW10 = locFx * (1 - locFy);
  const float locW01 = (1 - locFx) * locFy;
  const float locW11 = locFx * locFy;
  const unsigned char* locP00 = myPixels + myUpperRowOffset + locX0 * myBytesPerPixel;
  const unsigned char* locP10 = myPixels + myUpperRowOffset + locX1 * myBytesPerPixel;
  const unsigned char* locP01 = myPixels + myLowerRowOffset + locX0 * myBytesPerPixel;
  const unsigned char* locP11 = myPixels + myLowerRowOffset + locX1 * myBytesPerPixel;
  for (int i = 0; i < myBytesPerPixel; ++i)
  {
    const float locValue = locW00 * locP00[i] + locW10 * locP10[i] + locW01 * locP01[i] + locW11 * locP11[i];
    // A negative fraction extrapolates; keep the result a byte.
    anOut[i] = locValue <= 0 ? 0 : locValue >= 255 ? 255 : (unsigned char)locValue;
  }
}
