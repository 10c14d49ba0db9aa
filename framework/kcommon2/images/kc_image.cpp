#include "kc_image.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_imagebitmap.h"
#include "kc_imagefactory.h"
#include "kc_imagesampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KC_IMAGE_AVX2_ROWS 1
#endif

namespace
{
  const float locDegToRad = 0.017453292f;
  const float locByteToFloat = 0.003921569f;

  unsigned char* AllocatePixels(size_t aSize)
  {
    return new (std::nothrow) unsigned char[aSize > 0 ? aSize : 1];
  }

  // The 5-bit fields of a 16-bit pixel stored high byte first.
  inline void Unpack16(const unsigned char* aPixel, unsigned& anR5, unsigned& aG5, unsigned& aB5)
  {
    anR5 = (aPixel[0] >> 2) & 0x1F;
    aG5 = ((aPixel[0] & 3) << 3) | (aPixel[1] >> 5);
    aB5 = aPixel[1] & 0x1F;
  }

  inline void Pack16(unsigned char* aPixel, unsigned anAlpha, unsigned anR5, unsigned aG5, unsigned aB5)
  {
    aPixel[0] = (unsigned char)((anAlpha << 7) | (anR5 << 2) | (aG5 >> 3));
    aPixel[1] = (unsigned char)(((aG5 & 7) << 5) | aB5);
  }

  inline unsigned char ClampToByte(float aValue)
  {
    return aValue <= 0 ? 0 : aValue >= 255 ? 255 : (unsigned char)aValue;
  }

  inline unsigned char BlendByte(unsigned char anOld, unsigned char aNew, float anOpacity)
  {
    return ClampToByte(aNew * anOpacity + anOld * (1.0f - anOpacity));
  }

  inline int ClampIndex(int aValue, int aSize)
  {
    return aValue < 0 ? 0 : aValue >= aSize ? aSize - 1 : aValue;
  }

  // Exact trunc(aSum / 9) for sums of nine bytes (up to 2295).
  inline unsigned DivideBy9(unsigned aSum)
  {
    return (aSum * 7282u) >> 16;
  }
}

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

void KC_Image::FreeData()
{
  delete[] myData;
  myData = nullptr;
}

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
  myDataSize = (int)(aWidth * aHeight * (unsigned)myChannels);
}

bool KC_Image::Init(int aBitDepth, unsigned aWidth, unsigned aHeight)
{
  KC_ASSERT((aBitDepth == 8 || aBitDepth == 16 || aBitDepth == 24 || aBitDepth == 32));
  if (aBitDepth != 8 && aBitDepth != 16 && aBitDepth != 24 && aBitDepth != 32)
    return false;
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

KC_Image* KC_Image::CreateImage(const KC_Image& anImage)
{
  KC_Image* locImage = CreateImage((int)anImage.myBitDepth, anImage.myWidth, anImage.myHeight);
  if (locImage)
    locImage->SetData(anImage.myData);
  return locImage;
}

KC_Image* KC_Image::CreateImage(int aBitDepth, unsigned aWidth, unsigned aHeight, const void* someData)
{
  KC_Image* locImage = CreateImage(aBitDepth, aWidth, aHeight);
  if (locImage)
    locImage->SetData(someData);
  return locImage;
}

KC_Image* KC_Image::CreateImage(const KC_ImageBitmap& aBitmap)
{
  if (!aBitmap.GetBits() || aBitmap.GetWidth() < 0 || aBitmap.GetHeight() < 0)
  {
    KC_ERROR("Failed to get image image data in KC_Image::CreateImage(HBITMAP)");
    return nullptr;
  }
  const int locDepth = aBitmap.GetPlanes() * aBitmap.GetBitsPerPixel();
  KC_Image* locImage = CreateImage(locDepth, (unsigned)aBitmap.GetWidth(), (unsigned)aBitmap.GetHeight());
  if (!locImage)
    return nullptr;
  // The bitmap's bits are taken as packed rows.
  const size_t locBytes = std::min((size_t)locImage->myDataSize, (size_t)aBitmap.GetByteCount());
  memcpy(locImage->myData, aBitmap.GetBits(), locBytes);
  if (locBytes < (size_t)locImage->myDataSize)
    memset(locImage->myData + locBytes, 0, (size_t)locImage->myDataSize - locBytes);
  locImage->ReverseChannelOrder();
  return locImage;
}

KC_Image* KC_Image::CreateSubImage(unsigned anX, unsigned anY, unsigned aWidth, unsigned aHeight) const
{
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

bool KC_Image::ConvertBitDepth(int aBitDepth)
{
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
  for (size_t i = 0; i < locPixels; ++i, locSource += myChannels, locOut += locTargetChannels)
  {
    // Each source pixel as (red, green, blue) plus its own grey rule.
    unsigned locR, locG, locB;
    if (myBitDepth == 8)
    {
      const unsigned char locV = locSource[0];
      switch (aBitDepth)
      {
      case 16:
        Pack16(locOut, 1, locV >> 3, locV >> 3, locV >> 3);
        break;
      case 24:
        locOut[0] = locOut[1] = locOut[2] = locV;
        break;
      default:
        locOut[0] = 255;
        locOut[1] = locOut[2] = locOut[3] = locV;
        break;
      }
      continue;
    }
    if (myBitDepth == 16)
    {
      unsigned locR5, locG5, locB5;
      Unpack16(locSource, locR5, locG5, locB5);
      locR = locR5 << 3;
      locG = locG5 << 3;
      locB = locB5 << 3;
    }
    else if (myBitDepth == 24)
    {
      locR = locSource[0];
      locG = locSource[1];
      locB = locSource[2];
    }
    else
    {
      locR = locSource[1];
      locG = locSource[2];
      locB = locSource[3];
    }
    switch (aBitDepth)
    {
    case 8:
      locOut[0] = (unsigned char)((locR + locG + locB) / 3);
      break;
    case 16:
      Pack16(locOut, 1, locR >> 3, locG >> 3, locB >> 3);
      break;
    case 24:
      locOut[0] = (unsigned char)locR;
      locOut[1] = (unsigned char)locG;
      locOut[2] = (unsigned char)locB;
      break;
    default:
      locOut[0] = 255;
      locOut[1] = (unsigned char)locR;
      locOut[2] = (unsigned char)locG;
      locOut[3] = (unsigned char)locB;
      break;
    }
  }
  TakeData(locTarget, aBitDepth, myWidth, myHeight);
  return true;
}

//----------------------------------------------------------------------------
// Size changes

bool KC_Image::Crop(unsigned anX, unsigned anY, unsigned aWidth, unsigned aHeight)
{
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
  if (aWidth > myWidth || aHeight > myHeight)
    memset(locTarget, 0, locSize);
  const unsigned locCopyWidth = std::min(aWidth, myWidth);
  const unsigned locCopyHeight = std::min(aHeight, myHeight);
  for (unsigned y = 0; y < locCopyHeight; ++y)
    memcpy(locTarget + (size_t)y * aWidth * myChannels, GetPixel(0, y), (size_t)locCopyWidth * myChannels);
  TakeData(locTarget, (int)myBitDepth, aWidth, aHeight);
  return true;
}

bool KC_Image::ResizeUnfiltered(unsigned char* aTarget, unsigned aWidth, unsigned aHeight) const
{
  const float locScaleX = (float)myWidth / (float)aWidth;
  const float locScaleY = (float)myHeight / (float)aHeight;
  std::vector<unsigned> locColumns;
  locColumns.reserve(aWidth);
  float locSourceX = locScaleX * 0.5f;
  for (unsigned i = 0; i < aWidth; ++i, locSourceX += locScaleX)
    locColumns.push_back(std::min((unsigned)locSourceX, myWidth - 1));
  float locSourceY = locScaleY * 0.5f;
  unsigned char* locOut = aTarget;
  for (unsigned j = 0; j < aHeight; ++j, locSourceY += locScaleY)
  {
    const unsigned locRow = std::min((unsigned)locSourceY, myHeight - 1);
    for (unsigned i = 0; i < aWidth; ++i, locOut += myChannels)
      memcpy(locOut, GetPixel(locColumns[i], locRow), (size_t)myChannels);
  }
  return true;
}

void KC_Image::ResizeFiltered(unsigned char* aTarget, unsigned aWidth, unsigned aHeight) const
{
  const float locScaleX = (float)myWidth / (float)aWidth;
  const float locScaleY = (float)myHeight / (float)aHeight;
  const float locOffX = (aWidth > myWidth ? locScaleX - 1 : locScaleX) * 0.5f;
  const float locOffY = (aHeight > myHeight ? locScaleY - 1 : locScaleY) * 0.5f;
  KC_ImageSampler locSampler;
  locSampler.Init(*this, locOffX, locOffY, locScaleX, locScaleY, false);
  unsigned char* locOut = aTarget;
  for (unsigned j = 0; j < aHeight; ++j)
  {
    for (unsigned i = 0; i < aWidth; ++i, locOut += myChannels)
    {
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
  const int locCountX = std::max(1, (int)((myWidth + aWidth - 1) / aWidth));
  const int locCountY = std::max(1, (int)((myHeight + aHeight - 1) / aHeight));
  const float locSubStepX = locScaleX / locCountX;
  const float locSubStepY = locScaleY / locCountY;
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
  if (aWidth == 0 || aHeight == 0 || (uint64_t)aWidth * aHeight > MAX_PIXELS)
    return false;
  unsigned char* locTarget = AllocatePixels((size_t)aWidth * aHeight * myChannels);
  if (!locTarget)
    return false;
  if (myWidth == 0 || myHeight == 0)
    memset(locTarget, 0, (size_t)aWidth * aHeight * myChannels);
  else if (!aFilterFlag)
  {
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
  if (locNewWidth >= 0 && locNewHeight >= 0 && locNewWidth * locNewHeight <= (double)MAX_PIXELS)
    locTarget = AllocatePixels((size_t)locNewWidth * (size_t)locNewHeight * myChannels);
  if (!locTarget)
  {
    KC_ERROR("KC_Image::Rotate() failed (out of memory).");
    return false;
  }
  const unsigned locTargetWidth = (unsigned)locNewWidth;
  const unsigned locTargetHeight = (unsigned)locNewHeight;
  memset(locTarget, 0, (size_t)locTargetWidth * locTargetHeight * myChannels);
  unsigned char* locOut = locTarget;
  for (unsigned j = 0; j < locTargetHeight; ++j)
  {
    const float locY = (float)j + locMinY;
    for (unsigned i = 0; i < locTargetWidth; ++i, locOut += myChannels)
    {
      const float locX = (float)i + locMinX;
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
  unsigned char* locBottom = myData + (myHeight > 0 ? (myHeight - 1) * locRowBytes : 0);
  for (unsigned y = 0; y < myHeight / 2; ++y, locTop += locRowBytes, locBottom -= locRowBytes)
    std::swap_ranges(locTop, locTop + locRowBytes, locBottom);
  return true;
}

bool KC_Image::FlipHorizontal()
{
  const size_t locRowBytes = (size_t)myWidth * myChannels;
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
    locPixel[3] = locPixel[2];
    locPixel[2] = locPixel[1];
    locPixel[1] = locPixel[0];
    locPixel[0] = locLast;
  }
}

void KC_Image::SwapFirstAndLastByte()
{
  if (myBitDepth != 32)
    return;
  const size_t locPixels = (size_t)myWidth * myHeight;
  for (unsigned char* locPixel = myData; locPixel < myData + locPixels * 4; locPixel += 4)
    std::swap(locPixel[0], locPixel[3]);
}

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

void KC_Image::Fill(unsigned char aValue)
{
  if (myData)
    memset(myData, aValue, (size_t)myDataSize);
}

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
  for (int i = 0; i < myDataSize; ++i)
    myData[i] = myData[i] >= aThreshold ? 255 : 0;
}

//----------------------------------------------------------------------------
// Filters

namespace
{
  bool ourWideRowsAllowed = true;
}

void KC_ImageAllowWideVectors(bool anAllowFlag)
{
  ourWideRowsAllowed = anAllowFlag;
}

namespace
{
  // Column sums of three rows, one per byte, and a copy of the middle row.
  void ColumnSums(const unsigned char* anAbove, const unsigned char* aMiddle, const unsigned char* aBelow,
                  uint16_t* __restrict someSums, unsigned char* __restrict aCopy, size_t aCount)
  {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i locZero = _mm_setzero_si128();
    for (; i + 16 <= aCount; i += 16)
    {
      const __m128i locA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(anAbove + i));
      const __m128i locB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aMiddle + i));
      const __m128i locC = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aBelow + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(aCopy + i), locB);
      const __m128i locLow = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(locA, locZero), _mm_unpacklo_epi8(locB, locZero)),
                                           _mm_unpacklo_epi8(locC, locZero));
      const __m128i locHigh = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(locA, locZero), _mm_unpackhi_epi8(locB, locZero)),
                                            _mm_unpackhi_epi8(locC, locZero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(someSums + i), locLow);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(someSums + i + 8), locHigh);
    }
#endif
    for (; i < aCount; ++i)
    {
      aCopy[i] = aMiddle[i];
      someSums[i] = (uint16_t)(anAbove[i] + aMiddle[i] + aBelow[i]);
    }
  }

#if defined(KC_IMAGE_AVX2_ROWS)
  // The same two row steps 32 bytes at a time, for processors that have them.
  __attribute__((target("avx2"))) void ColumnSumsWide(const unsigned char* anAbove, const unsigned char* aMiddle,
                                                      const unsigned char* aBelow, uint16_t* __restrict someSums,
                                                      unsigned char* __restrict aCopy, size_t aCount)
  {
    size_t i = 0;
    for (; i + 16 <= aCount; i += 16)
    {
      const __m128i locB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aMiddle + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(aCopy + i), locB);
      const __m256i locSum = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(anAbove + i))),
                         _mm256_cvtepu8_epi16(locB)),
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(aBelow + i))));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(someSums + i), locSum);
    }
    for (; i < aCount; ++i)
    {
      aCopy[i] = aMiddle[i];
      someSums[i] = (uint16_t)(anAbove[i] + aMiddle[i] + aBelow[i]);
    }
  }

  __attribute__((target("avx2"))) inline __m256i SumOfThree(const uint16_t* someSums, int anIndex, int aStep)
  {
    return _mm256_add_epi16(
      _mm256_add_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(someSums + anIndex - aStep)),
                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(someSums + anIndex))),
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(someSums + anIndex + aStep)));
  }

  // Returns the first byte it did not do.
  template <int Mode>
  __attribute__((target("avx2"))) int BlurRowWide(const uint16_t* someSums, const unsigned char* aCurrent,
                                                  unsigned char* __restrict anOut, int aStep, int aFirst, int aLast)
  {
    const __m256i locNinth = _mm256_set1_epi16(7282);
    int i = aFirst;
    for (; i + 32 <= aLast; i += 32)
    {
      const __m256i locLow = _mm256_mulhi_epu16(SumOfThree(someSums, i, aStep), locNinth);
      const __m256i locHigh = _mm256_mulhi_epu16(SumOfThree(someSums, i + 16, aStep), locNinth);
      // Packing works per 128-bit lane; the permute puts the bytes in order.
      __m256i locValue = _mm256_permute4x64_epi64(_mm256_packus_epi16(locLow, locHigh), 0xD8);
      if (Mode == KC_Image::BLUR_LIGHTEN)
        locValue = _mm256_max_epu8(locValue, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aCurrent + i)));
      else if (Mode == KC_Image::BLUR_DARKEN)
        locValue = _mm256_min_epu8(locValue, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aCurrent + i)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(anOut + i), locValue);
    }
    return i;
  }

  bool HaveWideRows()
  {
    static const bool locHave = __builtin_cpu_supports("avx2");
    return locHave && ourWideRowsAllowed;
  }
#else
  bool HaveWideRows()
  {
    return false;
  }
#endif

  template <int Mode>
  inline unsigned char BlurValue(unsigned aSum, unsigned char aCurrent)
  {
    unsigned locValue = DivideBy9(aSum);
    if (Mode == KC_Image::BLUR_LIGHTEN)
      locValue = std::max<unsigned>(locValue, aCurrent);
    else if (Mode == KC_Image::BLUR_DARKEN)
      locValue = std::min<unsigned>(locValue, aCurrent);
    return (unsigned char)locValue;
  }

  // Output bytes [aFirst, aLast) of a row whose neighbours one pixel
  // (aStep bytes) left and right lie inside the sums.
  template <int Mode>
  void BlurRow(const uint16_t* someSums, const unsigned char* aCurrent, unsigned char* __restrict anOut, int aStep,
               int aFirst, int aLast)
  {
    int i = aFirst;
#if defined(KC_IMAGE_AVX2_ROWS)
    if (HaveWideRows())
      i = BlurRowWide<Mode>(someSums, aCurrent, anOut, aStep, aFirst, aLast);
#endif
#if defined(__SSE2__)
    const __m128i locNinth = _mm_set1_epi16(7282); // (sum * 7282) >> 16 is sum / 9 up to 9 x 255
    for (; i + 16 <= aLast; i += 16)
    {
      const __m128i locLow = _mm_add_epi16(
        _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(someSums + i - aStep)),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(someSums + i))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(someSums + i + aStep)));
      const __m128i locHigh = _mm_add_epi16(
        _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(someSums + i + 8 - aStep)),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(someSums + i + 8))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(someSums + i + 8 + aStep)));
      __m128i locValue = _mm_packus_epi16(_mm_mulhi_epu16(locLow, locNinth), _mm_mulhi_epu16(locHigh, locNinth));
      if (Mode == KC_Image::BLUR_LIGHTEN)
        locValue = _mm_max_epu8(locValue, _mm_loadu_si128(reinterpret_cast<const __m128i*>(aCurrent + i)));
      else if (Mode == KC_Image::BLUR_DARKEN)
        locValue = _mm_min_epu8(locValue, _mm_loadu_si128(reinterpret_cast<const __m128i*>(aCurrent + i)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(anOut + i), locValue);
    }
#endif
    for (; i < aLast; ++i)
      anOut[i] = BlurValue<Mode>((unsigned)someSums[i - aStep] + someSums[i] + someSums[i + aStep], aCurrent[i]);
  }

  // One 3 x 3 box pass over the rectangle [anX0, anX1) x [aY0, aY1), in
  // place. The neighbourhood clamps at the image edges. Only the original of
  // the row above is kept as a copy: the row below is still unchanged in the
  // image when it is read.
  template <int Mode>
  bool BlurPass(unsigned char* someData, int aWidth, int aHeight, int aChannels, int anX0, int anX1, int aY0,
                int aY1)
  {
    const size_t locRowBytes = (size_t)aWidth * aChannels;
    // The source span: the rectangle's columns and one column either side.
    const int locSpanX0 = std::max(anX0 - 1, 0);
    const int locSpanX1 = std::min(anX1 + 1, aWidth);
    const size_t locSpanBytes = (size_t)(locSpanX1 - locSpanX0) * aChannels;
    const size_t locSpanStart = (size_t)locSpanX0 * aChannels;
    unsigned char* locRows = new (std::nothrow) unsigned char[locSpanBytes * 2];
    uint16_t* locSums = new (std::nothrow) uint16_t[locSpanBytes];
    if (!locRows || !locSums)
    {
      delete[] locRows;
      delete[] locSums;
      return false;
    }
    unsigned char* locPrevious = locRows;               // the original of row y - 1
    unsigned char* locCurrent = locRows + locSpanBytes; // the original of row y
    const int locC = aChannels;
    // Bytes of the rectangle relative to the span, and those whose left and
    // right neighbours both lie in the span.
    const int locFirst = (anX0 - locSpanX0) * locC;
    const int locLast = (anX1 - locSpanX0) * locC;
    const int locSpanEnd = (int)locSpanBytes;
    const int locInnerFirst = std::min(std::max(locFirst, locC), locLast);
    const int locInnerLast = std::max(std::min(locLast, locSpanEnd - locC), locInnerFirst);

    const bool locWide = HaveWideRows();
    (void)locWide;
    if (aY0 > 0)
      memcpy(locPrevious, someData + (size_t)(aY0 - 1) * locRowBytes + locSpanStart, locSpanBytes);
    for (int y = aY0; y < aY1; ++y)
    {
      unsigned char* locRow = someData + (size_t)y * locRowBytes + locSpanStart;
      const unsigned char* locAbove = y > 0 ? locPrevious : locRow;
      const unsigned char* locBelow = y + 1 < aHeight ? locRow + locRowBytes : locRow;
#if defined(KC_IMAGE_AVX2_ROWS)
      if (locWide)
        ColumnSumsWide(locAbove, locRow, locBelow, locSums, locCurrent, locSpanBytes);
      else
#endif
        ColumnSums(locAbove, locRow, locBelow, locSums, locCurrent, locSpanBytes);
      auto locEdge = [&](int anIndex) {
        const int locLeft = anIndex - locC >= 0 ? anIndex - locC : anIndex;
        const int locRight = anIndex + locC < locSpanEnd ? anIndex + locC : anIndex;
        locRow[anIndex] =
          BlurValue<Mode>((unsigned)locSums[locLeft] + locSums[anIndex] + locSums[locRight], locCurrent[anIndex]);
      };
      for (int i = locFirst; i < locInnerFirst; ++i)
        locEdge(i);
      BlurRow<Mode>(locSums, locCurrent, locRow, locC, locInnerFirst, locInnerLast);
      for (int i = locInnerLast; i < locLast; ++i)
        locEdge(i);
      std::swap(locPrevious, locCurrent);
    }
    delete[] locRows;
    delete[] locSums;
    return true;
  }
}

bool KC_Image::Blur(unsigned anX, unsigned anY, unsigned aWidth, unsigned aHeight, int aPassCount, int aMode)
{
  if (aPassCount <= 0 || anX >= myWidth || anY >= myHeight)
    return true;
  aWidth = std::min(aWidth, myWidth - anX);
  aHeight = std::min(aHeight, myHeight - anY);
  // Each pass reads the previous pass's result whole; working in place with
  // two saved rows gives the same result as a second image buffer.
  for (int locPass = 0; locPass < aPassCount; ++locPass)
  {
    const int locX0 = (int)anX, locX1 = (int)(anX + aWidth), locY0 = (int)anY, locY1 = (int)(anY + aHeight);
    bool locOk;
    if (aMode == BLUR_LIGHTEN)
      locOk = BlurPass<BLUR_LIGHTEN>(myData, (int)myWidth, (int)myHeight, myChannels, locX0, locX1, locY0, locY1);
    else if (aMode == BLUR_DARKEN)
      locOk = BlurPass<BLUR_DARKEN>(myData, (int)myWidth, (int)myHeight, myChannels, locX0, locX1, locY0, locY1);
    else
      locOk = BlurPass<BLUR_AVERAGE>(myData, (int)myWidth, (int)myHeight, myChannels, locX0, locX1, locY0, locY1);
    if (!locOk)
      return false;
  }
  return true;
}

bool KC_Image::Blur(int aPassCount, int aMode)
{
  return Blur(0, 0, myWidth, myHeight, aPassCount, aMode);
}

bool KC_Image::GrowColorKey(bool aFillFlag, const void* aKeyPixel, int anX, int anY, int aWidth, int aHeight,
                            int aPassCount, bool anEightNeighboursFlag)
{
  if (!aKeyPixel)
    return false;
  if (anX == -1)
    anX = 0;
  if (anY == -1)
    anY = 0;
  if (aWidth == -1)
    aWidth = (int)myWidth;
  if (aHeight == -1)
    aHeight = (int)myHeight;
  if (aPassCount <= 0 || anX < 0 || anY < 0 || (unsigned)anX >= myWidth || (unsigned)anY >= myHeight ||
      aWidth <= 0 || aHeight <= 0)
    return true;
  const int locW = (int)myWidth, locH = (int)myHeight, locC = myChannels;
  const int locX1 = (int)std::min<int64_t>((int64_t)anX + aWidth, locW);
  const int locY1 = (int)std::min<int64_t>((int64_t)anY + aHeight, locH);
  unsigned char locKey[4] = {0, 0, 0, 0};
  memcpy(locKey, aKeyPixel, (size_t)locC);

  unsigned char* locSecond = AllocatePixels((size_t)myDataSize);
  if (!locSecond)
    return false;
  memcpy(locSecond, myData, (size_t)myDataSize);
  static const int locOffsets8[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0},
                                        {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
  static const int locOffsets4[5][2] = {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}};
  const int (*locOffsets)[2] = anEightNeighboursFlag ? locOffsets8 : locOffsets4;
  const int locCount = anEightNeighboursFlag ? 9 : 5;

  unsigned char* locRead = myData;
  unsigned char* locWrite = locSecond;
  for (int locPass = 0; locPass < aPassCount; ++locPass)
  {
    for (int y = anY; y < locY1; ++y)
    {
      for (int x = anX; x < locX1; ++x)
      {
        const unsigned char* locCentre = locRead + ((size_t)y * locW + x) * locC;
        unsigned char* locOut = locWrite + ((size_t)y * locW + x) * locC;
        const bool locCentreIsKey = memcmp(locCentre, locKey, (size_t)locC) == 0;
        memcpy(locOut, locCentre, (size_t)locC);
        if (aFillFlag)
        {
          if (!locCentreIsKey)
            continue;
          unsigned locSums[4] = {0, 0, 0, 0};
          unsigned locUsed = 0;
          for (int n = 0; n < locCount; ++n)
          {
            const int locNx = ClampIndex(x + locOffsets[n][0], locW);
            const int locNy = ClampIndex(y + locOffsets[n][1], locH);
            const unsigned char* locNeighbour = locRead + ((size_t)locNy * locW + locNx) * locC;
            if (memcmp(locNeighbour, locKey, (size_t)locC) == 0)
              continue;
            for (int k = 0; k < locC; ++k)
              locSums[k] += locNeighbour[k];
            ++locUsed;
          }
          if (locUsed)
            for (int k = 0; k < locC; ++k)
              locOut[k] = (unsigned char)(locSums[k] / locUsed);
        }
        else
        {
          if (locCentreIsKey)
            continue;
          for (int n = 0; n < locCount; ++n)
          {
            if (locOffsets[n][0] == 0 && locOffsets[n][1] == 0)
              continue;
            const int locNx = ClampIndex(x + locOffsets[n][0], locW);
            const int locNy = ClampIndex(y + locOffsets[n][1], locH);
            if (memcmp(locRead + ((size_t)locNy * locW + locNx) * locC, locKey, (size_t)locC) == 0)
            {
              memcpy(locOut, locKey, (size_t)locC);
              break;
            }
          }
        }
      }
    }
    std::swap(locRead, locWrite);
  }
  if (locRead != myData)
    memcpy(myData, locRead, (size_t)myDataSize);
  delete[] locSecond;
  return true;
}

bool KC_Image::CloseMask(unsigned anX, unsigned anY, unsigned aWidth, unsigned aHeight, int aPassCount)
{
  if (myBitDepth != 8)
  {
    KC_ASSERT(0 && "Only for 8bpp grayscale images");
    return false;
  }
  if (anX >= myWidth || anY >= myHeight || aPassCount <= 0)
    return true;
  aWidth = std::min(aWidth, myWidth - anX);
  aHeight = std::min(aHeight, myHeight - anY);
  unsigned char* locSecond = AllocatePixels((size_t)myDataSize);
  if (!locSecond)
    return false;
  const int locW = (int)myWidth, locH = (int)myHeight;
  for (int locStep = 0; locStep < 2 * aPassCount; ++locStep)
  {
    const bool locDilate = locStep < aPassCount;
    memcpy(locSecond, myData, (size_t)myDataSize);
    for (int y = (int)anY; y < (int)(anY + aHeight); ++y)
    {
      for (int x = (int)anX; x < (int)(anX + aWidth); ++x)
      {
        const unsigned char locValue = myData[(size_t)y * locW + x];
        if (locDilate ? locValue != 0 : locValue == 0)
          continue;
        bool locHit = false;
        for (int dy = -1; dy <= 1 && !locHit; ++dy)
        {
          for (int dx = -1; dx <= 1 && !locHit; ++dx)
          {
            const unsigned char locNeighbour =
              myData[(size_t)ClampIndex(y + dy, locH) * locW + ClampIndex(x + dx, locW)];
            locHit = locDilate ? locNeighbour != 0 : locNeighbour != locValue;
          }
        }
        if (locHit)
          locSecond[(size_t)y * locW + x] = locDilate ? 255 : 0;
      }
    }
    memcpy(myData, locSecond, (size_t)myDataSize);
  }
  delete[] locSecond;
  return true;
}

bool KC_Image::CloseMask(int aPassCount)
{
  return CloseMask(0, 0, myWidth, myHeight, aPassCount);
}

//----------------------------------------------------------------------------
// Pixel access

void KC_Image::GetPixelColor(unsigned anX, unsigned anY, KC_ImageColor& aColor) const
{
  const unsigned char* locPixel = GetPixel(anX, anY);
  switch (myBitDepth)
  {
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
  case 32:
    aColor.r = locPixel[1];
    aColor.g = locPixel[2];
    aColor.b = locPixel[3];
    aColor.a = locPixel[0];
    break;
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
    return;
  }
  for (int i = 0; i < myChannels; ++i)
    locPixel[i] = BlendByte(locPixel[i], locNew[i], anOpacity);
}

void KC_Image::DrawPixel(int anX, int anY, const KC_ImageColor& aColor, float anOpacity)
{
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
    const float locScaled = truncf((float)aSize * aValue);
    if (!(locScaled >= 0) || locScaled > (float)aSize - 1)
      return 0;
    return (unsigned)locScaled;
  }
}

void KC_Image::SetPixelAtUV(float aU, float aV, const KC_ImageColorF& aColor)
{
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
  for (int dy = -1; dy <= 1; ++dy)
  {
    for (int dx = -1; dx <= 1; ++dx)
    {
      locN[dy + 1][dx + 1] = aColor;
      GetPixelFloat((unsigned)ClampIndex((int)locX + dx, (int)myWidth), (unsigned)ClampIndex((int)locY + dy, (int)myHeight),
                    locN[dy + 1][dx + 1]);
    }
  }
  const float locFu = (float)myWidth * locU - truncf((float)myWidth * locU);
  const float locFv = (float)myHeight * locV - truncf((float)myHeight * locV);
  float locWeights[4] = {(1 - locFu) * (1 - locFv), locFu * (1 - locFv), locFu * locFv, (1 - locFu) * locFv};
  const float locSum = locWeights[0] + locWeights[1] + locWeights[2] + locWeights[3];
  if (locSum > 0)
    for (float& locWeight : locWeights)
      locWeight /= locSum;
  // The corner blocks containing the centre: top-left, top-right,
  // bottom-right, bottom-left (their upper-left cells in the 3 x 3 grid).
  static const int locCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  float locResult[4] = {0, 0, 0, 0};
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
      for (int k = 0; k < myChannels; ++k)
        locSums[k] += (1 - locFx) * (1 - locFy) * locP00[k] + locFx * (1 - locFy) * locP10[k] +
                      (1 - locFx) * locFy * locP01[k] + locFx * locFy * locP11[k];
    }
  }
  const float locScale = 1.0f / (float)(aCountX * aCountY);
  for (int k = 0; k < myChannels; ++k)
    anOut[k] = ClampToByte(locSums[k] * locScale);
}

//----------------------------------------------------------------------------
// Drawing

void KC_Image::FillRun(unsigned char* aTarget, int aCount, const unsigned char* aPixel, float anOpacity)
{
  if (anOpacity == 1.0f)
  {
    for (int i = 0; i < aCount; ++i, aTarget += myChannels)
      memcpy(aTarget, aPixel, (size_t)myChannels);
    return;
  }
  for (int i = 0; i < aCount; ++i, aTarget += myChannels)
    for (int k = 0; k < myChannels; ++k)
      aTarget[k] = BlendByte(aTarget[k], aPixel[k], anOpacity);
}

void KC_Image::DrawHorizontalLine(int anX, int anY, int aLength, const void* aPixel, float anOpacity)
{
  if (!aPixel || anY < 0 || (unsigned)anY >= myHeight || aLength <= 0)
    return;
  if (anX >= 0 && (unsigned)anX >= myWidth)
    return;
  int64_t locStart = anX;
  int64_t locLength = aLength;
  if (locStart + locLength < 0)
    return;
  if (locStart < 0)
  {
    locLength += locStart;
    locStart = 0;
  }
  locLength = std::min<int64_t>(locLength, (int64_t)myWidth - locStart);
  if (locLength <= 0)
    return;
  FillRun(GetPixel((unsigned)locStart, (unsigned)anY), (int)locLength, static_cast<const unsigned char*>(aPixel),
          anOpacity);
}

void KC_Image::DrawVerticalLine(int anX, int anY, int aLength, const void* aPixel, float anOpacity)
{
  if (!aPixel || anX < 0 || (unsigned)anX >= myWidth || aLength <= 0)
    return;
  if (anY >= 0 && (unsigned)anY >= myHeight)
    return;
  int64_t locStart = anY;
  int64_t locLength = aLength;
  if (locStart + locLength < 0)
    return;
  if (locStart < 0)
  {
    locLength += locStart;
    locStart = 0;
  }
  locLength = std::min<int64_t>(locLength, (int64_t)myHeight - locStart);
  const unsigned char* locPixel = static_cast<const unsigned char*>(aPixel);
  for (int64_t y = locStart; y < locStart + locLength; ++y)
    FillRun(GetPixel((unsigned)anX, (unsigned)y), 1, locPixel, anOpacity);
}

void KC_Image::DrawRectangle(int anX, int anY, int aWidth, int aHeight, const void* aPixel, float anOpacity)
{
  DrawHorizontalLine(anX, anY, aWidth, aPixel, anOpacity);
  DrawHorizontalLine(anX, anY + aHeight - 1, aWidth, aPixel, anOpacity);
  DrawVerticalLine(anX, anY, aHeight, aPixel, anOpacity);
  DrawVerticalLine(anX + aWidth - 1, anY, aHeight, aPixel, anOpacity);
}

void KC_Image::FillRectangle(int anX, int anY, int aWidth, int aHeight, const void* aPixel, float anOpacity)
{
  if (anX >= 0 && (int64_t)anX + aWidth > (int64_t)myWidth)
    aWidth = (int)myWidth - anX;
  if (anY >= 0 && (int64_t)anY + aHeight > (int64_t)myHeight)
    aHeight = (int)myHeight - anY;
  const int64_t locFirst = std::max<int64_t>(anY, 0);
  const int64_t locLast = std::min<int64_t>((int64_t)anY + aHeight, (int64_t)myHeight);
  for (int64_t y = locFirst; y < locLast; ++y)
    DrawHorizontalLine(anX, (int)y, aWidth, aPixel, anOpacity);
}

void KC_Image::FillCircle(int aCenterX, int aCenterY, int aRadius, const void* aPixel, float anOpacity)
{
  if (aRadius < 0 || !aPixel)
    return;
  // The midpoint stepping gives the half-width of every row; each row is then
  // drawn once, so that a translucent disc is blended evenly.
  std::vector<int> locHalfWidths((size_t)aRadius + 1, -1);
  int locX = aRadius, locY = 0;
  int locXChange = 1 - 2 * aRadius, locYChange = 0, locError = 0;
  while (locX >= locY)
  {
    locHalfWidths[(size_t)locY] = std::max(locHalfWidths[(size_t)locY], locX);
    locHalfWidths[(size_t)locX] = std::max(locHalfWidths[(size_t)locX], locY);
    ++locY;
    locError += locYChange;
    locYChange += 2;
    if (2 * locError + locXChange > 0)
    {
      --locX;
      locError += locXChange;
      locXChange += 2;
    }
  }
  for (int locRow = 0; locRow <= aRadius; ++locRow)
  {
    const int locHalf = locHalfWidths[(size_t)locRow];
    if (locHalf < 0)
      continue;
    DrawHorizontalLine(aCenterX - locHalf, aCenterY - locRow, 2 * locHalf + 1, aPixel, anOpacity);
    if (locRow != 0)
      DrawHorizontalLine(aCenterX - locHalf, aCenterY + locRow, 2 * locHalf + 1, aPixel, anOpacity);
  }
}

void KC_Image::DrawCircle(int aCenterX, int aCenterY, int aRadius, int, const KC_ImageColor& aColor,
                          float anOpacity)
{
  if (aRadius < 0)
    return;
  int locX = aRadius, locY = 0;
  int locXChange = 1 - 2 * aRadius, locYChange = 0, locError = 0;
  while (locX >= locY)
  {
    DrawPixel(aCenterX + locX, aCenterY + locY, aColor, anOpacity);
    DrawPixel(aCenterX - locX, aCenterY + locY, aColor, anOpacity);
    DrawPixel(aCenterX + locX, aCenterY - locY, aColor, anOpacity);
    DrawPixel(aCenterX - locX, aCenterY - locY, aColor, anOpacity);
    DrawPixel(aCenterX + locY, aCenterY + locX, aColor, anOpacity);
    DrawPixel(aCenterX - locY, aCenterY + locX, aColor, anOpacity);
    DrawPixel(aCenterX + locY, aCenterY - locX, aColor, anOpacity);
    DrawPixel(aCenterX - locY, aCenterY - locX, aColor, anOpacity);
    ++locY;
    locError += locYChange;
    locYChange += 2;
    if (2 * locError + locXChange > 0)
    {
      --locX;
      locError += locXChange;
      locXChange += 2;
    }
  }
}

void KC_Image::DrawLine(int anX0, int anY0, int anX1, int anY1, const KC_ImageColor& aColor, float anOpacity)
{
  const int64_t locDx = (int64_t)anX1 - anX0;
  const int64_t locDy = (int64_t)anY1 - anY0;
  const bool locXMajor = (locDx < 0 ? -locDx : locDx) >= (locDy < 0 ? -locDy : locDy);
  const int64_t locMajor0 = locXMajor ? anX0 : anY0;
  const int64_t locMajor1 = locXMajor ? anX1 : anY1;
  const int64_t locMinor0 = locXMajor ? anY0 : anX0;
  const int64_t locDMajor = locXMajor ? locDx : locDy;
  const int64_t locDMinor = locXMajor ? locDy : locDx;
  const int64_t locSteps = locDMajor < 0 ? -locDMajor : locDMajor;
  const int64_t locIncrement = locSteps == 0 ? 0 : (locDMinor * 65536) / locSteps;
  const int64_t locDirection = locMajor1 >= locMajor0 ? 1 : -1;
  int64_t locValue = locMinor0 * 65536 + 0x8000;
  int64_t locMajor = locMajor0;
  for (int64_t i = 0; i <= locSteps; ++i, locMajor += locDirection, locValue += locIncrement)
  {
    const int64_t locMinor = locValue >> 16;
    if (locXMajor)
      DrawPixel((int)locMajor, (int)locMinor, aColor, anOpacity);
    else
      DrawPixel((int)locMinor, (int)locMajor, aColor, anOpacity);
  }
}

namespace
{
  // The x of an edge at scanline aY, stepped Bresenham style from the edge's
  // top vertex (the integer part of the exact position, towards the start).
  inline int64_t EdgeX(int64_t anX0, int64_t anY0, int64_t anX1, int64_t anY1, int64_t aY)
  {
    if (anY1 == anY0)
      return anX1;
    return anX0 + ((anX1 - anX0) * (aY - anY0)) / (anY1 - anY0);
  }
}

void KC_Image::FillTriangle(int anX0, int anY0, int anX1, int anY1, int anX2, int anY2, const void* aPixel,
                            float anOpacity)
{
  int64_t locV[3][2] = {{anX0, anY0}, {anX1, anY1}, {anX2, anY2}};
  if (locV[1][1] < locV[0][1])
    std::swap(locV[0], locV[1]);
  if (locV[2][1] < locV[1][1])
    std::swap(locV[1], locV[2]);
  if (locV[1][1] < locV[0][1])
    std::swap(locV[0], locV[1]);
  const int64_t locTop = locV[0][1], locMiddle = locV[1][1], locBottom = locV[2][1];
  const int64_t locFirst = std::max<int64_t>(locTop + 1, 0);
  const int64_t locLast = std::min<int64_t>(locBottom, (int64_t)myHeight - 1);
  for (int64_t y = locFirst; y <= locLast; ++y)
  {
    const int64_t locLong = EdgeX(locV[0][0], locTop, locV[2][0], locBottom, y);
    const int64_t locShort = y <= locMiddle ? EdgeX(locV[0][0], locTop, locV[1][0], locMiddle, y)
                                            : EdgeX(locV[1][0], locMiddle, locV[2][0], locBottom, y);
    const int64_t locLeft = std::min(locLong, locShort);
    const int64_t locRight = std::max(locLong, locShort);
    const int64_t locStart = std::max<int64_t>(locLeft + 1, INT32_MIN);
    const int64_t locLength = std::min<int64_t>(locRight - locLeft, INT32_MAX);
    if (locLength > 0 && locStart <= INT32_MAX)
      DrawHorizontalLine((int)locStart, (int)y, (int)locLength, aPixel, anOpacity);
  }
}

void KC_Image::FloodFill(int anX, int anY, const void* aPixel)
{
  if (!aPixel || anX < 0 || anY < 0 || (unsigned)anX >= myWidth || (unsigned)anY >= myHeight)
    return;
  const size_t locC = (size_t)myChannels;
  unsigned char locTarget[4];
  memcpy(locTarget, GetPixel((unsigned)anX, (unsigned)anY), locC);
  if (memcmp(locTarget, aPixel, locC) == 0)
    return;
  const int locW = (int)myWidth, locH = (int)myHeight;
  auto locIsTarget = [&](int aX, int aY) { return memcmp(GetPixel((unsigned)aX, (unsigned)aY), locTarget, locC) == 0; };
  struct Point
  {
    int myX;
    int myY;
  };
  std::vector<Point> locWork;
  locWork.push_back({anX, anY});
  while (!locWork.empty())
  {
    // The first entry is taken and the last moves into its place.
    const Point locPoint = locWork.front();
    locWork.front() = locWork.back();
    locWork.pop_back();
    if (!locIsTarget(locPoint.myX, locPoint.myY))
      continue;
    int locLeft = locPoint.myX, locRight = locPoint.myX;
    while (locLeft > 0 && locIsTarget(locLeft - 1, locPoint.myY))
      --locLeft;
    while (locRight + 1 < locW && locIsTarget(locRight + 1, locPoint.myY))
      ++locRight;
    for (int locRow = locPoint.myY - 1; locRow <= locPoint.myY + 1; locRow += 2)
    {
      if (locRow < 0 || locRow >= locH)
        continue;
      bool locInStretch = false;
      for (int x = locLeft; x <= locRight; ++x)
      {
        const bool locHit = locIsTarget(x, locRow);
        if (locHit && !locInStretch)
          locWork.push_back({x, locRow});
        locInStretch = locHit;
      }
    }
    DrawHorizontalLine(locLeft, locPoint.myY, locRight - locLeft + 1, aPixel, 1.0f);
  }
}

bool KC_Image::Blit(int anX, int anY, const KC_Image& aSource, unsigned aMask, bool aBlendFlag)
{
  if (aSource.myBitDepth != myBitDepth)
    return false;
  int64_t locSourceX = 0, locSourceY = 0;
  int64_t locWidth = aSource.myWidth, locHeight = aSource.myHeight;
  int64_t locX = anX, locY = anY;
  if (locX < 0)
  {
    locSourceX = -locX;
    locWidth += locX;
    locX = 0;
  }
  if (locY < 0)
  {
    locSourceY = -locY;
    locHeight += locY;
    locY = 0;
  }
  locWidth = std::min<int64_t>(locWidth, (int64_t)myWidth - locX);
  locHeight = std::min<int64_t>(locHeight, (int64_t)myHeight - locY);
  if (locWidth <= 0 || locHeight <= 0)
    return true;
  const unsigned char locMask[4] = {(unsigned char)(aMask & 0xFF), (unsigned char)((aMask >> 8) & 0xFF),
                                    (unsigned char)((aMask >> 16) & 0xFF), (unsigned char)((aMask >> 24) & 0xFF)};
  const bool locCopy = !aBlendFlag || (myBitDepth == 24 && locMask[3] == 0xFF);
  const int locC = myChannels;
  for (int64_t j = 0; j < locHeight; ++j)
  {
    const unsigned char* locIn = aSource.GetPixel((unsigned)locSourceX, (unsigned)(locSourceY + j));
    unsigned char* locOut = GetPixel((unsigned)locX, (unsigned)(locY + j));
    for (int64_t i = 0; i < locWidth; ++i, locIn += locC, locOut += locC)
    {
      if (locCopy)
      {
        for (int k = 0; k < locC; ++k)
          locOut[k] = (unsigned char)(locMask[k] & locIn[k]);
        continue;
      }
      // The weight is the mask's fourth byte, for a 32-bit source also masked
      // with the source pixel's fourth byte.
      uint16_t locAlpha = locMask[3];
      if (myBitDepth == 32)
        locAlpha = (uint16_t)(locAlpha & locIn[3]);
      for (int k = 0; k < locC; ++k)
        locOut[k] = (unsigned char)((uint16_t)((locMask[k] & locIn[k]) * locAlpha + locOut[k] * (255 - locAlpha)) / 255);
    }
  }
  return true;
}

//----------------------------------------------------------------------------
// UI bitmaps

bool KC_Image::CopyToBitmap(KC_ImageBitmap& aBitmap, bool aResampleFlag) const
{
  if (!aBitmap.GetBits())
    return false;
  KC_Image* locCopy = CreateImage(*this);
  if (!locCopy)
    return false;
  bool locOk = locCopy->ConvertBitDepth(aBitmap.GetBitsPerPixel());
  if (locOk)
  {
    const unsigned locW = (unsigned)aBitmap.GetWidth(), locH = (unsigned)aBitmap.GetHeight();
    locOk = aResampleFlag ? locCopy->Resize(locW, locH, false, false) : locCopy->ResizeCanvas(locW, locH);
  }
  if (locOk)
  {
    locCopy->ReverseChannelOrder();
    const int locWritten = aBitmap.SetBits(locCopy->myData, locCopy->myDataSize);
    locOk = locWritten == aBitmap.GetWidth() * aBitmap.GetHeight() * aBitmap.GetBitsPerPixel() / 8;
  }
  delete locCopy;
  return locOk;
}

KC_ImageBitmap* KC_Image::CreateBitmap(int aBitCount, int aWidth, int aHeight) const
{
  if (aBitCount == -1)
    aBitCount = (int)myBitDepth;
  if (aWidth == -1)
    aWidth = (int)myWidth;
  if (aHeight == -1)
    aHeight = (int)myHeight;
  KC_ImageBitmap* locBitmap = new (std::nothrow) KC_ImageBitmap();
  if (!locBitmap)
    return nullptr;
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
  if (locBytes && aCount > 1)
    std::reverse(locBytes, locBytes + aCount);
}

float KC_WrapToRange(float aValue, float aLow, float aHigh)
{
  const float locRange = aHigh - aLow;
  if (!(locRange > 0) || !std::isfinite(aValue))
    return aValue;
  // Whole steps at a time, so that far values do not loop for long.
  if (aValue < aLow - locRange || aValue > aHigh + locRange)
    aValue -= floorf((aValue - aLow) / locRange) * locRange;
  while (aValue < aLow)
    aValue += locRange;
  while (aValue > aHigh)
    aValue -= locRange;
  return aValue;
}
