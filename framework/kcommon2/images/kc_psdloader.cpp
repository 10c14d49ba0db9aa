#include "kc_psdloader.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagestream.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

thread_local int KC_PSDLoader::ourLastError = KC_IMAGE_ERROR_NONE;

namespace
{
  const unsigned locHeaderSize = 26;

  unsigned ReadBig16(const unsigned char* someBytes)
  {
    unsigned short locValue;
    memcpy(&locValue, someBytes, 2);
    KC_ReverseBytes(&locValue, 2);
    return locValue;
  }

  unsigned ReadBig32(const unsigned char* someBytes)
  {
    unsigned locValue;
    memcpy(&locValue, someBytes, 4);
    KC_ReverseBytes(&locValue, 4);
    return locValue;
  }

  // PackBits: a header n of 0..127 copies n + 1 bytes, -127..-1 repeats the
  // next byte 1 - n times, and -128 is a no-op that writers use as padding.
  // A packet that would run past the input or the planes ends the decoding.
  // Returns the number of bytes written.
  size_t UnpackBits(const unsigned char* anInput, size_t anInputSize, unsigned char* anOutput, size_t anOutputSize)
  {
    size_t locIn = 0, locOut = 0;
    while (locIn < anInputSize)
    {
      const signed char locHeader = (signed char)anInput[locIn++];
      if (locHeader >= 0)
      {
        const size_t locCount = (size_t)locHeader + 1;
        if (locCount > anInputSize - locIn || locCount > anOutputSize - locOut)
          return locOut;
        memcpy(anOutput + locOut, anInput + locIn, locCount);
        locIn += locCount;
        locOut += locCount;
      }
      else if (locHeader != -128)
      {
        const size_t locCount = 1 - (int)locHeader;
        if (locIn >= anInputSize || locCount > anOutputSize - locOut)
          return locOut;
        memset(anOutput + locOut, anInput[locIn++], locCount);
        locOut += locCount;
      }
    }
    return locOut;
  }

  bool Skip(KC_ImageStream& aStream, uint64_t aCount)
  {
    const uint64_t locTarget = aStream.GetPos() + aCount;
    return locTarget <= aStream.GetSize() && aStream.Seek((unsigned)locTarget);
  }
}

const char* const* KC_PSDLoader::GetExtensions(int* aCount)
{
  static const char* const locExtensions[] = {"PSD"};
  if (aCount)
    *aCount = 1;
  return locExtensions;
}

KC_Image* KC_PSDLoader::Load(const char* aPath, int, int, int, int, int, int, int)
{
  KC_ImageFileStream locStream;
  if (!locStream.Open(aPath, true))
  {
    ourLastError = KC_IMAGE_ERROR_FILE;
    return nullptr;
  }
  return Decode(locStream);
}

KC_Image* KC_PSDLoader::Decode(KC_ImageStream& aStream)
{
  unsigned char locHeader[locHeaderSize];
  if (aStream.GetSize() <= 25 || !aStream.Seek(0) || !aStream.Read(locHeader, locHeaderSize) ||
      memcmp(locHeader, "8BPS", 4) != 0)
  {
    ourLastError = KC_IMAGE_ERROR_CORRUPT;
    return nullptr;
  }
  const unsigned locVersion = ReadBig16(locHeader + 4);
  const unsigned locChannels = ReadBig16(locHeader + 12);
  const unsigned locHeight = ReadBig32(locHeader + 14);
  const unsigned locWidth = ReadBig32(locHeader + 18);
  const unsigned locDepth = ReadBig16(locHeader + 22);
  const unsigned locMode = ReadBig16(locHeader + 24);
  // Version 2 files have wider fields throughout.
  if (locVersion != 1 || locMode != 3 || locDepth != 8 || (locChannels != 3 && locChannels != 4))
  {
    ourLastError = KC_IMAGE_ERROR_UNSUPPORTED;
    return nullptr;
  }
  // Colour-mode data, image resources, layer and mask information.
  for (int i = 0; i < 3; ++i)
  {
    unsigned char locLength[4];
    if (!aStream.Read(locLength, 4) || !Skip(aStream, ReadBig32(locLength)))
    {
      ourLastError = KC_IMAGE_ERROR_CORRUPT;
      return nullptr;
    }
  }
  unsigned char locCompressionField[2];
  if (!aStream.Read(locCompressionField, 2))
  {
    ourLastError = KC_IMAGE_ERROR_CORRUPT;
    return nullptr;
  }
  const unsigned locCompression = ReadBig16(locCompressionField);
  if (locCompression > 1)
  {
    ourLastError = KC_IMAGE_ERROR_UNSUPPORTED;
    return nullptr;
  }
  const uint64_t locPixels = (uint64_t)locWidth * locHeight;
  if (locPixels > KC_Image::MAX_PIXELS)
  {
    ourLastError = KC_IMAGE_ERROR_TOO_LARGE;
    return nullptr;
  }
  const size_t locPlanesSize = (size_t)locPixels * locChannels;
  const unsigned locLeft = aStream.GetSize() - aStream.GetPos();
  std::vector<unsigned char> locPacked;
  if (locCompression == 0)
  {
    if (locLeft < locPlanesSize)
    {
      ourLastError = KC_IMAGE_ERROR_CORRUPT;
      return nullptr;
    }
  }
  else
  {
    // One big-endian byte count per row of every channel.
    const uint64_t locRows = (uint64_t)locHeight * locChannels;
    if (locLeft < locRows * 2)
    {
      ourLastError = KC_IMAGE_ERROR_CORRUPT;
      return nullptr;
    }
    std::vector<unsigned char> locCounts((size_t)locRows * 2);
    if (!locCounts.empty() && !aStream.Read(locCounts.data(), (unsigned)locCounts.size()))
    {
      ourLastError = KC_IMAGE_ERROR_CORRUPT;
      return nullptr;
    }
    uint64_t locTotal = 0;
    for (size_t i = 0; i < locCounts.size(); i += 2)
      locTotal += ReadBig16(&locCounts[i]);
    // Two packed bytes give at most 128 plane bytes: a stream that cannot
    // fill the planes is refused before they are allocated.
    if (locTotal > aStream.GetSize() - aStream.GetPos() || locTotal * 64 < locPlanesSize)
    {
      ourLastError = KC_IMAGE_ERROR_CORRUPT;
      return nullptr;
    }
    locPacked.resize((size_t)locTotal);
    if (locTotal && !aStream.Read(locPacked.data(), (unsigned)locTotal))
    {
      ourLastError = KC_IMAGE_ERROR_CORRUPT;
      return nullptr;
    }
  }

  KC_Image* locImage = KC_Image::CreateImage((int)locChannels * 8, locWidth, locHeight);
  unsigned char* locPlanes = new (std::nothrow) unsigned char[locPlanesSize > 0 ? locPlanesSize : 1];
  if (!locImage || !locPlanes)
  {
    delete locImage;
    delete[] locPlanes;
    ourLastError = KC_IMAGE_ERROR_INTERNAL;
    return nullptr;
  }
  if (locCompression == 0)
  {
    if (locPlanesSize && !aStream.Read(locPlanes, (unsigned)locPlanesSize))
    {
      delete locImage;
      delete[] locPlanes;
      ourLastError = KC_IMAGE_ERROR_CORRUPT;
      return nullptr;
    }
  }
  else if (UnpackBits(locPacked.data(), locPacked.size(), locPlanes, locPlanesSize) != locPlanesSize)
  {
    KC_ERROR("The packed channels of the PSD file end before its %ux%u pixels", locWidth, locHeight);
    delete locImage;
    delete[] locPlanes;
    ourLastError = KC_IMAGE_ERROR_CORRUPT;
    return nullptr;
  }

  // Planes into pixels; four channels end up alpha first.
  const size_t locCount = (size_t)locPixels;
  unsigned char* locOut = locImage->GetData();
  const unsigned char* locR = locPlanes;
  const unsigned char* locG = locPlanes + locCount;
  const unsigned char* locB = locPlanes + 2 * locCount;
  if (locChannels == 3)
  {
    for (size_t p = 0; p < locCount; ++p, locOut += 3)
    {
      locOut[0] = locR[p];
      locOut[1] = locG[p];
      locOut[2] = locB[p];
    }
  }
  else
  {
    const unsigned char* locA = locPlanes + 3 * locCount;
    for (size_t p = 0; p < locCount; ++p, locOut += 4)
    {
      locOut[0] = locA[p];
      locOut[1] = locR[p];
      locOut[2] = locG[p];
      locOut[3] = locB[p];
    }
  }
  delete[] locPlanes;
  ourLastError = KC_IMAGE_ERROR_NONE;
  return locImage;
}
