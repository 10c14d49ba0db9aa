/*
 * Keeps an image as one buffer of packed rows with 1 to 4 bytes per pixel, alpha first at 32 bits,
 * and creates, converts, scales, turns and recolours it. Operations that change the depth or the
 * size fill a new buffer from the old one and hand it to TakeData, so that a failed allocation
 * leaves the image as it was; flips, byte orders and colour changes work in place. The static and
 * const creators return new images or bitmaps that the caller deletes, or null. Load and Save pass
 * through the KC_ImageFactory instance, which must exist by then.
 */
#include "kc_image.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image_parts.h"
#include "kc_imagebitmap.h"
#include "kc_imagefactory.h"
#include "kc_imagesampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

//----------------------------------------------------------------------------
// Creation and lifetime

KC_Image::KC_Image()
  : myWidth(0), myHeight(0), myBitDepth(0), myChannels(0), myData(nullptr), myDataSize(0)
{
}

KC_Image::~KC_Image()
{
  FreeData();
}

// Leaves the sizes as they were, so whoever calls this must set them afterwards or be done with
// the object. The array delete requires that buffers come from an array new.
void KC_Image::FreeData()
{
  delete[] myData;
  myData = nullptr;
}

// Takes ownership of someData and describes it anew. The old buffer dies first, so callers must
// have finished reading from it, and someData must not be myData itself.
void KC_Image::TakeData(unsigned char* someData, int aBitDepth, unsigned aWidth, unsigned aHeight)
{
  FreeData();
  // An image without pixels has neither side, so that no row loop runs long.
  if (aWidth == 0 || aHeight == 0)
    aWidth = aHeight = 0;
  myData = someData;
  myWidth = aWidth;
  myHeight = aHeight;
  myBitDepth = (unsigned)aBitDepth;
  myChannels = aBitDepth / 8;
  // The product is formed in 32 bits and kept in an int, so the pixel count has to be bounded
  // before a buffer gets here.
  myDataSize = (int)(aWidth * aHeight * (unsigned)myChannels);
}

// Replaces the pixels only after everything has succeeded; on false the object still holds its
// former image.
bool KC_Image::Init(int aBitDepth, unsigned aWidth, unsigned aHeight)
{
  KC_ASSERT((aBitDepth == 8 || aBitDepth == 16 || aBitDepth == 24 || aBitDepth == 32));
  if (aBitDepth != 8 && aBitDepth != 16 && aBitDepth != 24 && aBitDepth != 32)
    return false;
  // In 32 bits, 65536 x 65536 would wrap to 0 and pass the test.
  if ((uint64_t)aWidth * (uint64_t)aHeight > MAX_PIXELS)
    return false;
  unsigned char* locData = AllocatePixels((size_t)aWidth * aHeight * (aBitDepth / 8));
  if (!locData)
    return false;
  TakeData(locData, aBitDepth, aWidth, aHeight);
  return true;
}

KC_Image* KC_Image::CreateImage(int aBitDepth, unsigned aWidth, unsigned aHeight)
{
  // Init tests the depth as well, but asserts on a bad one; testing here first makes a bad depth a
  // quiet null.
  if (aBitDepth != 8 && aBitDepth != 16 && aBitDepth != 24 && aBitDepth != 32)
    return nullptr;
  KC_Image* locImage = new (std::nothrow) KC_Image();
  if (!locImage)
    return nullptr;
  if (!locImage->Init(aBitDepth, aWidth, aHeight))
  {
    delete locImage;
    return nullptr;
  }
  return locImage;
}

// An image that never received pixels has depth 0, which the creator rejects, so copying one gives
// null.
KC_Image* KC_Image::CreateImage(const KC_Image& anImage)
{
  KC_Image* locImage = CreateImage((int)anImage.myBitDepth, anImage.myWidth, anImage.myHeight);
  if (locImage)
    locImage->SetData(anImage.myData);
  return locImage;
}

// someData must hold aWidth * aHeight * aBitDepth / 8 bytes. With null, SetData logs a warning and
// the image is still returned, its pixels not set from anything.
KC_Image* KC_Image::CreateImage(int aBitDepth, unsigned aWidth, unsigned aHeight, const void* someData)
{
  KC_Image* locImage = CreateImage(aBitDepth, aWidth, aHeight);
  if (locImage)
    locImage->SetData(someData);
  return locImage;
}

KC_Image* KC_Image::CreateImage(const KC_ImageBitmap& aBitmap)
{
  // Negative sides are refused before the casts to unsigned below would turn them into huge ones.
  if (!aBitmap.GetBits() || aBitmap.GetWidth() < 0 || aBitmap.GetHeight() < 0)
  {
    KC_ERROR("Failed to get image image data in KC_Image::CreateImage(HBITMAP)");
    return nullptr;
  }
  // One plane of 24 bits and three planes of 8 both give 24; a product other than 8, 16, 24 or 32
  // ends in null.
  const int locDepth = aBitmap.GetPlanes() * aBitmap.GetBitsPerPixel();
  KC_Image* locImage = CreateImage(locDepth, (unsigned)aBitmap.GetWidth(), (unsigned)aBitmap.GetHeight());
  if (!locImage)
    return nullptr;
  // The bitmap's bits are taken as packed rows.
  const size_t locBytes = std::min((size_t)locImage->myDataSize, (size_t)aBitmap.GetByteCount());
  memcpy(locImage->myData, aBitmap.GetBits(), locBytes);
  // A bitmap with fewer bytes than the image needs leaves a zeroed tail instead of undefined
  // pixels.
  if (locBytes < (size_t)locImage->myDataSize)
    memset(locImage->myData + locBytes, 0, (size_t)locImage->myDataSize - locBytes);
  // Bitmaps hold their channels in the opposite order: blue, green, red, alpha turns into alpha,
  // red, green, blue. CopyToBitmap makes the same swap on the way out.
  locImage->ReverseChannelOrder();
  return locImage;
}

KC_Image* KC_Image::CreateSubImage(unsigned anX, unsigned anY, unsigned aWidth, unsigned aHeight) const
{
  // A start outside gives an empty image rather than an error. Otherwise the size is cut at the
  // edge: in an image 10 wide, x = 8 with a width of 5 leaves 2. Since anX is below myWidth, the
  // subtraction cannot wrap, as anX + aWidth could.
  if (anX >= myWidth || anY >= myHeight)
    aWidth = aHeight = 0;
  else
  {
    aWidth = std::min(aWidth, myWidth - anX);
    aHeight = std::min(aHeight, myHeight - anY);
  }
  KC_Image* locImage = CreateImage((int)myBitDepth, aWidth, aHeight);
  if (!locImage)
    return nullptr;
  const size_t locRowBytes = (size_t)aWidth * myChannels;
  for (unsigned y = 0; y < aHeight; ++y)
    memcpy(locImage->myData + y * locRowBytes, GetPixel(anX, anY + y), locRowBytes);
  return locImage;
}

// Resizes a copy, so that this image stays unchanged; for a while the copy and the new buffer
// exist side by side. A size that Resize refuses, such as 0 x 10, gives null.
KC_Image* KC_Image::CreateResizedImage(unsigned aWidth, unsigned aHeight, bool aFilterFlag,
                                       bool aMultiSampleFlag) const
{
  KC_Image* locImage = CreateImage(*this);
  if (locImage && !locImage->Resize(aWidth, aHeight, aFilterFlag, aMultiSampleFlag))
  {
    delete locImage;
    return nullptr;
  }
  return locImage;
}

// Asking for the present depth gives a plain copy, as ConvertBitDepth then has nothing to do.
KC_Image* KC_Image::CreateConvertedImage(int aBitDepth) const
{
  KC_Image* locImage = CreateImage(*this);
  if (locImage && !locImage->ConvertBitDepth(aBitDepth))
  {
    delete locImage;
    return nullptr;
  }
  return locImage;
}

KC_Image* KC_Image::Load(const char* aPath, int aBitDepth, int aWidth, int aHeight, bool aFilterFlag,
                         bool aMultiSampleFlag)
{
  KC_ASSERT(KC_ImageFactory::GetInstance() && "Did you forget KC_ImageFactory::Create()?");
  if (!KC_ImageFactory::GetInstance())
    return nullptr;
  // The four -1 are the values that KC_IImageLoader::Load takes as the whole file.
  return KC_ImageFactory::GetInstance()->Load(aPath, aBitDepth, aWidth, aHeight, aFilterFlag, aMultiSampleFlag,
                                              -1, -1, -1, -1);
}

bool KC_Image::Save(const char* aPath, int aBitDepth, int aWidth, int aHeight, const char** someOptions,
                    bool aFilterFlag, bool aMultiSampleFlag) const
{
  KC_ASSERT(KC_ImageFactory::GetInstance() && "Did you forget KC_ImageFactory::Create()?");
  if (!KC_ImageFactory::GetInstance())
    return false;
  return KC_ImageFactory::GetInstance()->Save(aPath, *this, aBitDepth, aWidth, aHeight, someOptions, aFilterFlag,
                                              aMultiSampleFlag);
}

//----------------------------------------------------------------------------
// Depth conversion

namespace
{
  // A grey (8-bit) source value as a pixel of aBitDepth (16, 24 or 32).
  inline void WriteGreyPixel(unsigned char* anOut, int aBitDepth, unsigned char aValue)
  {
    switch (aBitDepth)
    {
    case 16:
      // The channels go down to five bits by dropping the low three: 203 becomes 25.
      Pack16(anOut, 1, aValue >> 3, aValue >> 3, aValue >> 3);
      break;
    case 24:
      anOut[0] = anOut[1] = anOut[2] = aValue;
      break;
    default:
      anOut[0] = 255;
      anOut[1] = anOut[2] = anOut[3] = aValue;
      break;
    }
  }

  // A 16-, 24- or 32-bit source pixel as red, green, blue of 8 bits.
  inline void ReadColourPixel(const unsigned char* aSource, unsigned aBitDepth, unsigned& anR, unsigned& aG,
                              unsigned& aB)
  {
    if (aBitDepth == 16)
    {
      unsigned locR5, locG5, locB5;
      Unpack16(aSource, locR5, locG5, locB5);
      // The low three bits stay 0, so a channel of 31 becomes 248, not 255.
      anR = locR5 << 3;
      aG = locG5 << 3;
      aB = locB5 << 3;
    }
    else if (aBitDepth == 24)
    {
      anR = aSource[0];
      aG = aSource[1];
      aB = aSource[2];
    }
    else
    {
      // Byte 0, the alpha, is skipped, so converting from 32 bits loses it; going to 24 bits and
      // back gives 255 throughout.
      anR = aSource[1];
      aG = aSource[2];
      aB = aSource[3];
    }
  }

  // Red, green, blue as a pixel of aBitDepth; grey is their mean.
  inline void WriteColourPixel(unsigned char* anOut, int aBitDepth, unsigned anR, unsigned aG, unsigned aB)
  {
    switch (aBitDepth)
    {
    case 8:
      // All three channels weigh the same: 200, 100 and 30 give 110.
      anOut[0] = (unsigned char)((anR + aG + aB) / 3);
      break;
    case 16:
      Pack16(anOut, 1, anR >> 3, aG >> 3, aB >> 3);
      break;
    case 24:
      anOut[0] = (unsigned char)anR;
      anOut[1] = (unsigned char)aG;
      anOut[2] = (unsigned char)aB;
      break;
    default:
      anOut[0] = 255;
      anOut[1] = (unsigned char)anR;
      anOut[2] = (unsigned char)aG;
      anOut[3] = (unsigned char)aB;
      break;
    }
  }
}

bool KC_Image::ConvertBitDepth(int aBitDepth)
{
  // A negative depth turns into a huge unsigned value here, matches nothing and is refused by the
  // next test.
  if ((unsigned)aBitDepth == myBitDepth)
    return true;
  if (aBitDepth != 8 && aBitDepth != 16 && aBitDepth != 24 && aBitDepth != 32)
    return false;
  if (myBitDepth != 8 && myBitDepth != 16 && myBitDepth != 24 && myBitDepth != 32)
  {
    KC_ASSERT(false);
    return false;
  }
  const unsigned locTargetChannels = (unsigned)aBitDepth / 8;
  const size_t locPixels = (size_t)myWidth * myHeight;
  unsigned char* locTarget = AllocatePixels(locPixels * locTargetChannels);
  if (!locTarget)
    return false;

  const unsigned char* locSource = myData;
  unsigned char* locOut = locTarget;
  // The common widening of colour pixels: an opaque alpha before them.
  if (myBitDepth == 24 && aBitDepth == 32)
  {
    for (size_t i = 0; i < locPixels; ++i, locSource += 3, locOut += 4)
    {
      locOut[0] = 255;
      locOut[1] = locSource[0];
      locOut[2] = locSource[1];
      locOut[3] = locSource[2];
    }
    // locSource points into the buffer that TakeData frees, so this call has to wait until the
    // loop is done.
    TakeData(locTarget, aBitDepth, myWidth, myHeight);
    return true;
  }
  // Other conversions go pixel by pixel: grey sources are spread over the channels, colour ones
  // pass through 8-bit red, green and blue whatever the two depths are.
  for (size_t i = 0; i < locPixels; ++i, locSource += myChannels, locOut += locTargetChannels)
  {
    if (myBitDepth == 8)
    {
      WriteGreyPixel(locOut, aBitDepth, locSource[0]);
      continue;
    }
    unsigned locR, locG, locB;
    ReadColourPixel(locSource, myBitDepth, locR, locG, locB);
    WriteColourPixel(locOut, aBitDepth, locR, locG, locB);
  }
  TakeData(locTarget, aBitDepth, myWidth, myHeight);
  return true;
}

//----------------------------------------------------------------------------
// Size changes

bool KC_Image::Crop(unsigned anX, unsigned anY, unsigned aWidth, unsigned aHeight)
{
  // Clipped as in CreateSubImage; a start outside leaves an image without pixels. The result never
  // has more pixels than the source, so no test against MAX_PIXELS is needed.
  if (anX >= myWidth || anY >= myHeight)
    aWidth = aHeight = 0;
  else
  {
    aWidth = std::min(aWidth, myWidth - anX);
    aHeight = std::min(aHeight, myHeight - anY);
  }
  unsigned char* locTarget = AllocatePixels((size_t)aWidth * aHeight * myChannels);
  if (!locTarget)
  {
    KC_ERROR("KC_Image::Crop() failed (out of memory). %ux%u (at %u, %u)", aWidth, aHeight, anX, anY);
    return false;
  }
  const size_t locRowBytes = (size_t)aWidth * myChannels;
  for (unsigned y = 0; y < aHeight; ++y)
    memcpy(locTarget + y * locRowBytes, GetPixel(anX, anY + y), locRowBytes);
  TakeData(locTarget, (int)myBitDepth, aWidth, aHeight);
  return true;
}

// Changes the size without scaling: the top left corner stays in place, and pixels are cut off or
// added at the right and bottom. Unlike Crop, it refuses a side of 0.
bool KC_Image::ResizeCanvas(unsigned aWidth, unsigned aHeight)
{
  if (aWidth == myWidth && aHeight == myHeight)
    return true;
  if (aWidth == 0 || aHeight == 0 || (uint64_t)aWidth * aHeight > MAX_PIXELS)
    return false;
  const size_t locSize = (size_t)aWidth * aHeight * myChannels;
  unsigned char* locTarget = AllocatePixels(locSize);
  if (!locTarget)
    return false;
  // When neither side grows, the row copies below fill the whole buffer and clearing it would be
  // wasted. Added pixels are zero in all channels, so at 32 bits they are transparent.
  if (aWidth > myWidth || aHeight > myHeight)
    memset(locTarget, 0, locSize);
  const unsigned locCopyWidth = std::min(aWidth, myWidth);
  const unsigned locCopyHeight = std::min(aHeight, myHeight);
  for (unsigned y = 0; y < locCopyHeight; ++y)
    memcpy(locTarget + (size_t)y * aWidth * myChannels, GetPixel(0, y), (size_t)locCopyWidth * myChannels);
  TakeData(locTarget, (int)myBitDepth, aWidth, aHeight);
  return true;
}

// Takes the nearest source pixel for each target pixel. Both images must have pixels, or the
// scales and the subtractions of 1 break down; Resize sees to that before the call.
bool KC_Image::ResizeUnfiltered(unsigned char* aTarget, unsigned aWidth, unsigned aHeight) const
{
  const float locScaleX = (float)myWidth / (float)aWidth;
  const float locScaleY = (float)myHeight / (float)aHeight;
  std::vector<unsigned> locColumns;
  locColumns.reserve(aWidth);
  // Starting half a step in samples the middle of each target pixel: 4 to 2 columns reads columns
  // 1 and 3, 2 to 4 reads 0, 0, 1, 1. The columns are worked out once and reused for each row. The
  // limit catches float sums that drift past the last pixel.
  float locSourceX = locScaleX * 0.5f;
  for (unsigned i = 0; i < aWidth; ++i, locSourceX += locScaleX)
    locColumns.push_back(std::min((unsigned)locSourceX, myWidth - 1));
  float locSourceY = locScaleY * 0.5f;
  unsigned char* locOut = aTarget;
  for (unsigned j = 0; j < aHeight; ++j, locSourceY += locScaleY)
  {
    const unsigned locRow = std::min((unsigned)locSourceY, myHeight - 1);
    const unsigned char* locSourceRow = GetPixel(0, locRow);
    switch (myChannels)
    {
    case 4:
      for (unsigned i = 0; i < aWidth; ++i, locOut += 4)
        memcpy(locOut, locSourceRow + (size_t)locColumns[i] * 4, 4);
      break;
    case 3:
      for (unsigned i = 0; i < aWidth; ++i, locOut += 3)
        memcpy(locOut, locSourceRow + (size_t)locColumns[i] * 3, 3);
      break;
    default:
      for (unsigned i = 0; i < aWidth; ++i, locOut += myChannels)
        memcpy(locOut, locSourceRow + (size_t)locColumns[i] * myChannels, (size_t)myChannels);
      break;
    }
  }
  return true;
}

void KC_Image::ResizeFiltered(unsigned char* aTarget, unsigned aWidth, unsigned aHeight) const
{
  const float locScaleX = (float)myWidth / (float)aWidth;
  const float locScaleY = (float)myHeight / (float)aHeight;
  // Enlarging starts at (scale - 1) / 2, which lines up the pixel centres: from 2 to 4 columns the
  // positions are -0.25, 0.25, 0.75 and 1.25. Shrinking starts at half a step: from 4 to 2 they
  // are 1 and 3.
  const float locOffX = (aWidth > myWidth ? locScaleX - 1 : locScaleX) * 0.5f;
  const float locOffY = (aHeight > myHeight ? locScaleY - 1 : locScaleY) * 0.5f;
  KC_ImageSampler locSampler;
  locSampler.Init(*this, locOffX, locOffY, locScaleX, locScaleY, false);
  unsigned char* locOut = aTarget;
  for (unsigned j = 0; j < aHeight; ++j)
  {
    for (unsigned i = 0; i < aWidth; ++i, locOut += myChannels)
    {
      // The sampler keeps the position itself, so the loops must step it exactly once per pixel
      // and once per row.
      locSampler.Sample(locOut);
      locSampler.StepX();
    }
    locSampler.NextRow();
  }
}

void KC_Image::ResizeMultiSampled(unsigned char* aTarget, unsigned aWidth, unsigned aHeight) const
{
  const float locScaleX = (float)myWidth / (float)aWidth;
  const float locScaleY = (float)myHeight / (float)aHeight;
  const float locOffX = (aWidth > myWidth ? locScaleX - 1 : locScaleX) * 0.5f;
  const float locOffY = (aHeight > myHeight ? locScaleY - 1 : locScaleY) * 0.5f;
  // Source pixels per target pixel, rounded up, so that shrinking passes over none: 10 to 4
  // columns takes 3 samples. Enlarging takes 1.
  const int locCountX = std::max(1, (int)((myWidth + aWidth - 1) / aWidth));
  const int locCountY = std::max(1, (int)((myHeight + aHeight - 1) / aHeight));
  const float locSubStepX = locScaleX / locCountX;
  const float locSubStepY = locScaleY / locCountY;
  // Centres the samples on the position that ResizeFiltered would use. For 10 to 4 columns the
  // step is 2.5 / 3 = 0.83 and the offset 1.25, so the first pixel samples at about 0.42, 1.25 and
  // 2.08.
  const float locStartX = locOffX - locSubStepX * (locCountX - 1) * 0.5f;
  float locY = locOffY - locSubStepY * (locCountY - 1) * 0.5f;
  unsigned char* locOut = aTarget;
  for (unsigned j = 0; j < aHeight; ++j, locY += locScaleY)
  {
    float locX = locStartX;
    for (unsigned i = 0; i < aWidth; ++i, locX += locScaleX, locOut += myChannels)
      GetMultiSampledPixel(locOut, locX, locY, locSubStepX, locSubStepY, locCountX, locCountY);
  }
}

bool KC_Image::Resize(unsigned aWidth, unsigned aHeight, bool aFilterFlag, bool aMultiSampleFlag)
{
  if (aWidth == myWidth && aHeight == myHeight)
    return true;
  // The target size is checked before any allocation, so the scaling methods can divide by it.
  if (aWidth == 0 || aHeight == 0 || (uint64_t)aWidth * aHeight > MAX_PIXELS)
    return false;
  unsigned char* locTarget = AllocatePixels((size_t)aWidth * aHeight * myChannels);
  if (!locTarget)
    return false;
  // An empty source has no pixel to read, so the result is all zeros. This test must come before
  // the scaling methods, which rely on a last row and column.
  if (myWidth == 0 || myHeight == 0)
    memset(locTarget, 0, (size_t)aWidth * aHeight * myChannels);
  else if (!aFilterFlag)
  {
    // Several samples per pixel make sense just together with filtering; without aFilterFlag the
    // other flag has no effect on the result.
    KC_ASSERT(!aMultiSampleFlag);
    ResizeUnfiltered(locTarget, aWidth, aHeight);
  }
  else if (!aMultiSampleFlag)
    ResizeFiltered(locTarget, aWidth, aHeight);
  else
    ResizeMultiSampled(locTarget, aWidth, aHeight);
  TakeData(locTarget, (int)myBitDepth, aWidth, aHeight);
  return true;
}

// Turns the image about its top left corner and enlarges the canvas to the box around the turned
// corners. With y pointing down, a positive angle turns counter-clockwise. A 4 x 2 image turned by
// 90 degrees spans about 2 x 4, its y running from -4 to 0.
bool KC_Image::Rotate(float aDegrees)
{
  const float locAngle = aDegrees * locDegToRad;
  const float locC = cosf(locAngle);
  const float locS = sinf(locAngle);
  const float locW = (float)myWidth;
  const float locH = (float)myHeight;
  const float locCornersX[4] = {0, locW * locC, locH * locS, locW * locC + locH * locS};
  const float locCornersY[4] = {0, -locW * locS, locH * locC, -locW * locS + locH * locC};
  float locMinX = 0, locMaxX = 0, locMinY = 0, locMaxY = 0;
  for (int i = 0; i < 4; ++i)
  {
    locMinX = std::min(locMinX, locCornersX[i]);
    locMaxX = std::max(locMaxX, locCornersX[i]);
    locMinY = std::min(locMinY, locCornersY[i]);
    locMaxY = std::max(locMaxY, locCornersY[i]);
  }
  const double locNewWidth = ceil((double)(locMaxX - locMinX));
  const double locNewHeight = ceil((double)(locMaxY - locMinY));
  unsigned char* locTarget = nullptr;
  // The limit is tested in double, before the casts, where the product cannot wrap. A result that
  // is too large takes the same error path as a failed allocation.
  if (locNewWidth >= 0 && locNewHeight >= 0 && locNewWidth * locNewHeight <= (double)MAX_PIXELS)
    locTarget = AllocatePixels((size_t)locNewWidth * (size_t)locNewHeight * myChannels);
  if (!locTarget)
  {
    KC_ERROR("KC_Image::Rotate() failed (out of memory).");
    return false;
  }
  const unsigned locTargetWidth = (unsigned)locNewWidth;
  const unsigned locTargetHeight = (unsigned)locNewHeight;
  // Target pixels that fall outside the source are skipped by the loop and keep these zeros.
  memset(locTarget, 0, (size_t)locTargetWidth * locTargetHeight * myChannels);
  unsigned char* locOut = locTarget;
  // Runs over the target and turns each position back into the source, the inverse of the corner
  // formula above. Going from source to target instead could leave holes.
  for (unsigned j = 0; j < locTargetHeight; ++j)
  {
    const float locY = (float)j + locMinY;
    for (unsigned i = 0; i < locTargetWidth; ++i, locOut += myChannels)
    {
      const float locX = (float)i + locMinX;
      // Truncating towards zero turns a position such as -0.00001, a rounding error at the edge,
      // into -0, which still counts as column 0.
      const float locSourceX = truncf(locX * locC - locY * locS);
      const float locSourceY = truncf(locX * locS + locY * locC);
      if (locSourceX >= 0 && locSourceX < locW && locSourceY >= 0 && locSourceY < locH)
        memcpy(locOut, GetPixel((unsigned)locSourceX, (unsigned)locSourceY), (size_t)myChannels);
    }
  }
  TakeData(locTarget, (int)myBitDepth, locTargetWidth, locTargetHeight);
  return true;
}

//----------------------------------------------------------------------------
// Flips and byte orders

bool KC_Image::FlipVertical()
{
  const size_t locRowBytes = (size_t)myWidth * myChannels;
  unsigned char* locTop = myData;
  // The test for rows keeps myHeight - 1 from wrapping in an empty image.
  unsigned char* locBottom = myData + (myHeight > 0 ? (myHeight - 1) * locRowBytes : 0);
  // The two pointers close in on the middle: of 5 rows, two pairs are swapped and row 2 stays.
  for (unsigned y = 0; y < myHeight / 2; ++y, locTop += locRowBytes, locBottom -= locRowBytes)
    std::swap_ranges(locTop, locTop + locRowBytes, locBottom);
  return true;
}

bool KC_Image::FlipHorizontal()
{
  const size_t locRowBytes = (size_t)myWidth * myChannels;
  // The row is read from a copy because the writes from the left would destroy pixels still needed
  // on the right. At least one byte is requested even for an empty row.
  unsigned char* locRow = new (std::nothrow) unsigned char[locRowBytes > 0 ? locRowBytes : 1];
  if (!locRow)
    return false;
  for (unsigned y = 0; y < myHeight; ++y)
  {
    unsigned char* locLine = myData + y * locRowBytes;
    memcpy(locRow, locLine, locRowBytes);
    for (unsigned x = 0; x < myWidth; ++x)
      memcpy(locLine + (size_t)x * myChannels, locRow + (size_t)(myWidth - 1 - x) * myChannels, (size_t)myChannels);
  }
  delete[] locRow;
  return true;
}

// Mirrors the bytes within each pixel; calling it twice restores the image. At 16 bits this
// exchanges the two bytes, not the colour channels.
void KC_Image::ReverseChannelOrder()
{
  const size_t locPixels = (size_t)myWidth * myHeight;
  unsigned char* locData = myData;
  switch (myBitDepth)
  {
  case 8:
    break;
  case 16:
    for (size_t i = 0; i < locPixels; ++i, locData += 2)
      std::swap(locData[0], locData[1]);
    break;
  case 24:
    for (size_t i = 0; i < locPixels; ++i, locData += 3)
      std::swap(locData[0], locData[2]);
    break;
  case 32:
    for (size_t i = 0; i < locPixels; ++i, locData += 4)
    {
      uint32_t locWord;
      // The copies in and out of a word avoid any demand on alignment, and since the whole word is
      // swapped, the effect on memory is the same for either byte order.
      memcpy(&locWord, locData, 4);
      locWord = __builtin_bswap32(locWord);
      memcpy(locData, &locWord, 4);
    }
    break;
  default:
    KC_ASSERT(false);
    break;
  }
}

// Rotates alpha, red, green, blue into red, green, blue, alpha. The colours keep their order,
// unlike in ReverseChannelOrder, and AlphaLastToFirst undoes it. Other depths are left alone.
void KC_Image::AlphaFirstToLast()
{
  if (myBitDepth != 32)
    return;
  const size_t locPixels = (size_t)myWidth * myHeight;
  for (unsigned char* locPixel = myData; locPixel < myData + locPixels * 4; locPixel += 4)
  {
    const unsigned char locFirst = locPixel[0];
    locPixel[0] = locPixel[1];
    locPixel[1] = locPixel[2];
    locPixel[2] = locPixel[3];
    locPixel[3] = locFirst;
  }
}

void KC_Image::AlphaLastToFirst()
{
  if (myBitDepth != 32)
    return;
  const size_t locPixels = (size_t)myWidth * myHeight;
  for (unsigned char* locPixel = myData; locPixel < myData + locPixels * 4; locPixel += 4)
  {
    const unsigned char locLast = locPixel[3];
    // Moves from the back to the front, so that each byte is read before it is overwritten.
    locPixel[3] = locPixel[2];
    locPixel[2] = locPixel[1];
    locPixel[1] = locPixel[0];
    locPixel[0] = locLast;
  }
}

// Exchanges the outer two bytes alone: alpha, red, green, blue becomes blue, red, green, alpha.
void KC_Image::SwapFirstAndLastByte()
{
  if (myBitDepth != 32)
    return;
  const size_t locPixels = (size_t)myWidth * myHeight;
  for (unsigned char* locPixel = myData; locPixel < myData + locPixels * 4; locPixel += 4)
    std::swap(locPixel[0], locPixel[3]);
}

// Keeps the depth and sets the colour channels to their mean; at 32 bits the alpha stays as it is.
void KC_Image::ConvertToGrayscale()
{
  const size_t locPixels = (size_t)myWidth * myHeight;
  unsigned char* locPixel = myData;
  switch (myBitDepth)
  {
  case 8:
    break;
  case 16:
    for (size_t i = 0; i < locPixels; ++i, locPixel += 2)
    {
      unsigned locR5, locG5, locB5;
      Unpack16(locPixel, locR5, locG5, locB5);
      // Averages in the 8-bit range: channels of 31, 0 and 0 give 248 / 3 = 82, which goes back as
      // 10.
      const unsigned locGrey = ((locR5 << 3) + (locG5 << 3) + (locB5 << 3)) / 3;
      Pack16(locPixel, 1, locGrey >> 3, locGrey >> 3, locGrey >> 3);
    }
    break;
  case 24:
    for (size_t i = 0; i < locPixels; ++i, locPixel += 3)
      locPixel[0] = locPixel[1] = locPixel[2] = (unsigned char)((locPixel[0] + locPixel[1] + locPixel[2]) / 3);
    break;
  case 32:
    for (size_t i = 0; i < locPixels; ++i, locPixel += 4)
      locPixel[1] = locPixel[2] = locPixel[3] = (unsigned char)((locPixel[1] + locPixel[2] + locPixel[3]) / 3);
    break;
  default:
    KC_ASSERT(false);
    break;
  }
}

void KC_Image::SetAlpha(unsigned char aValue)
{
  if (myBitDepth != 32)
    return;
  const size_t locPixels = (size_t)myWidth * myHeight;
  for (size_t i = 0; i < locPixels; ++i)
    myData[i * 4] = aValue;
}

// Replaces green by 255 minus green, so a second call restores it. Depths of 8 and 16 bits are
// left alone.
void KC_Image::InvertGreen()
{
  int locByte;
  if (myBitDepth == 24)
    locByte = 1;
  else if (myBitDepth == 32)
    locByte = 2;
  else
    return;
  const size_t locPixels = (size_t)myWidth * myHeight;
  for (size_t i = 0; i < locPixels; ++i)
    myData[i * myChannels + locByte] = (unsigned char)(255 - myData[i * myChannels + locByte]);
}

// Sets each byte, alpha included, so at 32 bits a fill with 0 is transparent black.
void KC_Image::Fill(unsigned char aValue)
{
  if (myData)
    memset(myData, aValue, (size_t)myDataSize);
}

// Copies as many bytes as this image holds, so someData must be at least that long, in the same
// depth and packed rows, and must not overlap myData.
void KC_Image::SetData(const void* someData)
{
  if (!someData)
  {
    KC_DEBUG("Warning: KC_Image::SetData() called with NULL pointer");
    return;
  }
  if (myData)
    memcpy(myData, someData, (size_t)myDataSize);
}

void KC_Image::Threshold(unsigned char aThreshold)
{
  if (myBitDepth != 8)
  {
    KC_ASSERT(0 && "Only for 8bpp grayscale images");
    return;
  }
  // The threshold itself counts as bright: at 128, a 127 becomes 0 and a 128 becomes 255; at 0
  // everything becomes 255.
  for (int i = 0; i < myDataSize; ++i)
    myData[i] = myData[i] >= aThreshold ? 255 : 0;
}

//----------------------------------------------------------------------------
// UI bitmaps

bool KC_Image::CopyToBitmap(KC_ImageBitmap& aBitmap, bool aResampleFlag) const
{
  if (!aBitmap.GetBits())
    return false;
  // Works on a copy because depth, size and byte order are all changed to suit the bitmap.
  KC_Image* locCopy = CreateImage(*this);
  if (!locCopy)
    return false;
  bool locOk = locCopy->ConvertBitDepth(aBitmap.GetBitsPerPixel());
  if (locOk)
  {
    const unsigned locW = (unsigned)aBitmap.GetWidth(), locH = (unsigned)aBitmap.GetHeight();
    // Without aResampleFlag the picture is cut or padded with zeros to the bitmap's size instead
    // of being scaled.
    locOk = aResampleFlag ? locCopy->Resize(locW, locH, false, false) : locCopy->ResizeCanvas(locW, locH);
  }
  if (locOk)
  {
    locCopy->ReverseChannelOrder();
    const int locWritten = aBitmap.SetBits(locCopy->myData, locCopy->myDataSize);
    // Succeeds just when the bitmap accepted as many bytes as its own size and depth call for.
    locOk = locWritten == aBitmap.GetWidth() * aBitmap.GetHeight() * aBitmap.GetBitsPerPixel() / 8;
  }
  delete locCopy;
  return locOk;
}

KC_ImageBitmap* KC_Image::CreateBitmap(int aBitCount, int aWidth, int aHeight) const
{
  // Each -1 stands for this image's own value.
  if (aBitCount == -1)
    aBitCount = (int)myBitDepth;
  if (aWidth == -1)
    aWidth = (int)myWidth;
  if (aHeight == -1)
    aHeight = (int)myHeight;
  KC_ImageBitmap* locBitmap = new (std::nothrow) KC_ImageBitmap();
  if (!locBitmap)
    return nullptr;
  // The bitmap needs its size and depth before CopyToBitmap can fit the pixels to it. If either
  // step fails, it is deleted here and the caller gets null.
  if (!locBitmap->Init(aWidth, aHeight, aBitCount) || !CopyToBitmap(*locBitmap, true))
  {
    delete locBitmap;
    return nullptr;
  }
  return locBitmap;
}

//----------------------------------------------------------------------------

void KC_ReverseBytes(void* aBuffer, int aCount)
{
  unsigned char* locBytes = static_cast<unsigned char*>(aBuffer);
  // Null and counts below 2 leave nothing to do.
  if (locBytes && aCount > 1)
    std::reverse(locBytes, locBytes + aCount);
}

// Shifts aValue by whole ranges until it lies between aLow and aHigh, both ends included: in 0 to
// 360, 370 gives 10 and 360 stays 360.
float KC_WrapToRange(float aValue, float aLow, float aHigh)
{
  const float locRange = aHigh - aLow;
  // An empty or reversed range, or a value that is infinite or not a number, comes back unchanged,
  // as the steps below could not bring it into range.
  if (!(locRange > 0) || !std::isfinite(aValue))
    return aValue;
  // Whole steps at a time, so that far values do not loop for long.
  if (aValue < aLow - locRange || aValue > aHigh + locRange)
    aValue -= floorf((aValue - aLow) / locRange) * locRange;
  // These loops finish near values and correct rounding after the large step. In 0 to 360, 1000
  // has already dropped by 2 * 360 to 280, and -500 has risen by 720 to 220.
  while (aValue < aLow)
    aValue += locRange;
  while (aValue > aHigh)
    aValue -= locRange;
  return aValue;
}
