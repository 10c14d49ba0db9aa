/*
 * Turns a PSD stream into a 24- or 32-bit image. Decode works in file order: the header and the
 * skipped sections, the compression field, then the channel planes, taken raw or unpacked from
 * PackBits, which are finally interleaved into pixels. The sizes the file claims are checked
 * against the pixel limit and the bytes left in the stream before the planes are allocated. A null
 * image comes with the reason in the per-thread error code.
 */
#include "kc_psdloader.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagestream.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

// One value per thread, so loads running on different threads do not overwrite each other's
// result.
thread_local int KC_PSDLoader::ourLastError = KC_IMAGE_ERROR_NONE;

namespace
{
  const unsigned locHeaderSize = 26;

  // The bytes are copied to a local and then reversed, which gives the right value on a
  // little-endian machine: 01 02 becomes 258. The copy also means the field needs no alignment in
  // the header.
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
        // Both limits are compared with what is left instead of adding to the offsets, so the test
        // cannot wrap.
        if (locCount > anInputSize - locIn || locCount > anOutputSize - locOut)
          return locOut;
        memcpy(anOutput + locOut, anInput + locIn, locCount);
        locIn += locCount;
        locOut += locCount;
      }
      else if (locHeader != -128)
      {
        // A header byte of 0xFE is -2 and gives 1 + 2 = 3 copies of the next byte.
        const size_t locCount = 1 - (int)locHeader;
        if (locIn >= anInputSize || locCount > anOutputSize - locOut)
          return locOut;
        memset(anOutput + locOut, anInput[locIn++], locCount);
        locOut += locCount;
      }
    }
    return locOut;
  }

  // The sum is made in 64 bits because a section length near 4 GB would wrap a 32-bit position
  // back into the file. A target exactly at the end is accepted.
  bool Skip(KC_ImageStream& aStream, uint64_t aCount)
  {
    const uint64_t locTarget = aStream.GetPos() + aCount;
    return locTarget <= aStream.GetSize() && aStream.Seek((unsigned)locTarget);
  }
}

// The list has no terminating null, so a caller learns its length from aCount; null is accepted
// there.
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

namespace
{
  // The fields of the 26-byte header that the reader uses.
  struct PSDHeader
  {
    unsigned myChannels;
    unsigned myWidth;
    unsigned myHeight;
  };

  // The header, then the colour-mode data, image resources and layer and
  // mask information skipped; the stream is left at the compression field.
  int ReadHeader(KC_ImageStream& aStream, PSDHeader& anOut)
  {
    unsigned char locHeader[locHeaderSize];
    if (aStream.GetSize() <= 25 || !aStream.Seek(0) || !aStream.Read(locHeader, locHeaderSize) ||
        memcmp(locHeader, "8BPS", 4) != 0)
      return KC_IMAGE_ERROR_CORRUPT;
    const unsigned locVersion = ReadBig16(locHeader + 4);
    anOut.myChannels = ReadBig16(locHeader + 12);
    anOut.myHeight = ReadBig32(locHeader + 14);
    anOut.myWidth = ReadBig32(locHeader + 18);
    const unsigned locDepth = ReadBig16(locHeader + 22);
    const unsigned locMode = ReadBig16(locHeader + 24);
    // Version 2 files have wider fields throughout.
    if (locVersion != 1 || locMode != 3 || locDepth != 8 || (anOut.myChannels != 3 && anOut.myChannels != 4))
      return KC_IMAGE_ERROR_UNSUPPORTED;
    // Each of the three sections is a 4-byte length followed by that many bytes. An empty one has
    // length 0, and the skip then stays where it is.
    for (int i = 0; i < 3; ++i)
    {
      unsigned char locLength[4];
      if (!aStream.Read(locLength, 4) || !Skip(aStream, ReadBig32(locLength)))
        return KC_IMAGE_ERROR_CORRUPT;
    }
    return KC_IMAGE_ERROR_NONE;
  }

  // The packed rows of every channel: one big-endian byte count per row, then
  // the rows. Two packed bytes give at most 128 plane bytes, so a stream that
  // cannot fill the planes is refused before they are allocated.
  int ReadPackedRows(KC_ImageStream& aStream, const PSDHeader& aHeader, size_t aPlanesSize,
                     std::vector<unsigned char>& anOut)
  {
    // Counted in 64 bits, as a 32-bit height times four channels can exceed 32 bits. The size test
    // that follows keeps a huge claimed height from allocating a huge count table.
    const uint64_t locRows = (uint64_t)aHeader.myHeight * aHeader.myChannels;
    if (aStream.GetSize() - aStream.GetPos() < locRows * 2)
      return KC_IMAGE_ERROR_CORRUPT;
    std::vector<unsigned char> locCounts((size_t)locRows * 2);
    if (!locCounts.empty() && !aStream.Read(locCounts.data(), (unsigned)locCounts.size()))
      return KC_IMAGE_ERROR_CORRUPT;
    uint64_t locTotal = 0;
    for (size_t i = 0; i < locCounts.size(); i += 2)
      locTotal += ReadBig16(&locCounts[i]);
    // Dividing the 128 plane bytes by the two packed ones gives the factor 64. A 300x1 picture of
    // three channels has 900 plane bytes, so 14 packed bytes (at most 896) are refused and 15
    // (960) go on to be unpacked.
    if (locTotal > aStream.GetSize() - aStream.GetPos() || locTotal * 64 < aPlanesSize)
      return KC_IMAGE_ERROR_CORRUPT;
    anOut.resize((size_t)locTotal);
    if (locTotal && !aStream.Read(anOut.data(), (unsigned)locTotal))
      return KC_IMAGE_ERROR_CORRUPT;
    return KC_IMAGE_ERROR_NONE;
  }

  // Planes into pixels; four channels end up alpha first.
  void InterleavePlanes(const unsigned char* somePlanes, size_t aPixelCount, unsigned aChannels,
                        unsigned char* anOut)
  {
    // The planes lie one after the other, aPixelCount bytes each: with 10 pixels, green starts at
    // 10, blue at 20 and alpha at 30.
    const unsigned char* locR = somePlanes;
    const unsigned char* locG = somePlanes + aPixelCount;
    const unsigned char* locB = somePlanes + 2 * aPixelCount;
    if (aChannels == 3)
    {
      for (size_t p = 0; p < aPixelCount; ++p, anOut += 3)
      {
        anOut[0] = locR[p];
        anOut[1] = locG[p];
        anOut[2] = locB[p];
      }
      return;
    }
    const unsigned char* locA = somePlanes + 3 * aPixelCount;
    for (size_t p = 0; p < aPixelCount; ++p, anOut += 4)
    {
      anOut[0] = locA[p];
      anOut[1] = locR[p];
      anOut[2] = locG[p];
      anOut[3] = locB[p];
    }
  }
}

KC_Image* KC_PSDLoader::Decode(KC_ImageStream& aStream)
{
  PSDHeader locHeader;
  // ReadHeader must come first, as it leaves the stream at the compression field and fills the
  // sizes used below.
  ourLastError = ReadHeader(aStream, locHeader);
  if (ourLastError != KC_IMAGE_ERROR_NONE)
    return nullptr;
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
  // Multiplied in 64 bits and limited before the narrowing to size_t, so the plane size comes from
  // the true pixel count.
  const uint64_t locPixels = (uint64_t)locHeader.myWidth * locHeader.myHeight;
  if (locPixels > KC_Image::MAX_PIXELS)
  {
    ourLastError = KC_IMAGE_ERROR_TOO_LARGE;
    return nullptr;
  }
  const size_t locPlanesSize = (size_t)locPixels * locHeader.myChannels;
  std::vector<unsigned char> locPacked;
  // Raw planes are only measured here and read later, straight into their buffer; packed ones are
  // read now and unpacked later.
  if (locCompression == 0)
    ourLastError = aStream.GetSize() - aStream.GetPos() < locPlanesSize ? KC_IMAGE_ERROR_CORRUPT : KC_IMAGE_ERROR_NONE;
  else
    ourLastError = ReadPackedRows(aStream, locHeader, locPlanesSize, locPacked);
  if (ourLastError != KC_IMAGE_ERROR_NONE)
    return nullptr;

  KC_Image* locImage = KC_Image::CreateImage((int)locHeader.myChannels * 8, locHeader.myWidth, locHeader.myHeight);
  unsigned char* locPlanes = new (std::nothrow) unsigned char[locPlanesSize > 0 ? locPlanesSize : 1];
  // The two allocations are tested together, so the cleanup below frees whichever succeeded;
  // deleting a null pointer does nothing.
  if (!locImage || !locPlanes)
    ourLastError = KC_IMAGE_ERROR_INTERNAL;
  else if (locCompression == 0)
  {
    if (locPlanesSize && !aStream.Read(locPlanes, (unsigned)locPlanesSize))
      ourLastError = KC_IMAGE_ERROR_CORRUPT;
  }
  else if (UnpackBits(locPacked.data(), locPacked.size(), locPlanes, locPlanesSize) != locPlanesSize)
  {
    // Reached when the packets stop short of the planes. Packed bytes left over once the planes
    // are full are not an error.
    KC_ERROR("The packed channels of the PSD file end before its %ux%u pixels", locHeader.myWidth,
             locHeader.myHeight);
    ourLastError = KC_IMAGE_ERROR_CORRUPT;
  }
  if (ourLastError != KC_IMAGE_ERROR_NONE)
  {
    delete locImage;
    delete[] locPlanes;
    return nullptr;
  }
  InterleavePlanes(locPlanes, (size_t)locPixels, locHeader.myChannels, locImage->GetData());
  delete[] locPlanes;
  return locImage;
}
