/*
 * Decodes a TGA picture, or a rectangle of it, into an image whose rows run top-down and left to
 * right. Decode reads the header, has the rectangle translated into the file's own row and column
 * order, checks that the file can hold the pixels, and then runs the uncompressed or the
 * run-length reader. Both readers share one Placement, which maps file pixels to image bytes, and
 * reverse the byte order of each pixel while copying.
 */
#include "kc_tgaloader.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagestream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

thread_local int KC_TGALoader::ourLastError = KC_IMAGE_ERROR_NONE;

namespace
{
  const unsigned locHeaderSize = 18;
  // When this bit is clear the file's first row is the bottom one.
  const unsigned char locTopDownBit = 0x20;
  const unsigned char locRightToLeftBit = 0x10;

  // File pixels are blue, green, red (and alpha), 16-bit ones little-endian;
  // the image wants them reversed.
  void CopyReversed(unsigned char* aTarget, const unsigned char* aSource, unsigned aCount, int aBytes,
                    int aTargetStep)
  {
    // The source always advances, while the target moves by aTargetStep, which is negative for
    // right-to-left files. The target pointer must therefore start at the pixel that belongs to
    // the first source pixel.
    switch (aBytes)
    {
    case 1:
      for (unsigned i = 0; i < aCount; ++i, aTarget += aTargetStep)
        aTarget[0] = aSource[i];
      break;
    case 2:
      for (unsigned i = 0; i < aCount; ++i, aSource += 2, aTarget += aTargetStep)
      {
        aTarget[0] = aSource[1];
        aTarget[1] = aSource[0];
      }
      break;
    case 3:
      for (unsigned i = 0; i < aCount; ++i, aSource += 3, aTarget += aTargetStep)
      {
        aTarget[0] = aSource[2];
        aTarget[1] = aSource[1];
        aTarget[2] = aSource[0];
      }
      break;
    default:
    {
      unsigned i = 0;
#if defined(__SSE2__)
      // Four pixels at a time: swap the halves of each word, then the bytes
      // of each half.
      if (aTargetStep == 4)
      {
        for (; i + 4 <= aCount; i += 4, aSource += 16, aTarget += 16)
        {
          __m128i locWords = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aSource));
          // Blue, green, red, alpha becomes red, alpha, blue, green here, and the byte swap on the
          // next line makes it alpha, red, green, blue.
          locWords = _mm_shufflehi_epi16(_mm_shufflelo_epi16(locWords, 0xB1), 0xB1);
          locWords = _mm_or_si128(_mm_slli_epi16(locWords, 8), _mm_srli_epi16(locWords, 8));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(aTarget), locWords);
        }
      }
#endif
      // Takes the last one to three pixels after the vector loop, or the whole row when that loop
      // did not run, as with a negative step.
      for (; i < aCount; ++i, aSource += 4, aTarget += aTargetStep)
      {
        uint32_t locWord;
        memcpy(&locWord, aSource, 4);
        locWord = __builtin_bswap32(locWord);
        memcpy(aTarget, &locWord, 4);
      }
      break;
    }
    }
  }

  void FillReversed(unsigned char* aTarget, const unsigned char* aPixel, unsigned aCount, int aBytes, int aTargetStep)
  {
    unsigned char locPixel[4];
    // The pixel is reversed once and then stamped aCount times.
    for (int k = 0; k < aBytes; ++k)
      locPixel[k] = aPixel[aBytes - 1 - k];
    if (aBytes == 1)
    {
      if (aTargetStep == 1)
        memset(aTarget, locPixel[0], aCount);
      else
        for (unsigned i = 0; i < aCount; ++i, aTarget += aTargetStep)
          aTarget[0] = locPixel[0];
      return;
    }
    for (unsigned i = 0; i < aCount; ++i, aTarget += aTargetStep)
      memcpy(aTarget, locPixel, (size_t)aBytes);
  }

  // Reads the stream in large pieces so that run-length packets cost no call
  // into the file layer each.
  class ChunkReader
  {
  public:
    // The bytes from myPos up to myFill are read from the stream but not yet handed out; both
    // start at 0, so the first Need fills the buffer.
    explicit ChunkReader(KC_ImageStream& aStream) : myStream(aStream), myBuffer(65536), myPos(0), myFill(0) {}

    // Makes aCount contiguous bytes available; NULL when the file ends first.
    const unsigned char* Need(unsigned aCount)
    {
      // The unread tail moves to the front before the refill, which makes a packet split between
      // two reads contiguous. That move also ends the life of pointers returned earlier, so use
      // the bytes before the next call. A request must fit the buffer: 128 literal pixels of 4
      // bytes take 512.
      if (myFill - myPos < aCount)
      {
        memmove(myBuffer.data(), myBuffer.data() + myPos, myFill - myPos);
        myFill -= myPos;
        myPos = 0;
        // A stream read is all or nothing, so it is limited to what the file still has; otherwise
        // the last, partial piece would fail.
        const unsigned locLeft = myStream.GetSize() - myStream.GetPos();
        const unsigned locWanted = std::min<unsigned>((unsigned)myBuffer.size() - myFill, locLeft);
        if (locWanted && myStream.Read(myBuffer.data() + myFill, locWanted))
          myFill += locWanted;
        if (myFill < aCount)
          return nullptr;
      }
      const unsigned char* locBytes = myBuffer.data() + myPos;
      myPos += aCount;
      return locBytes;
    }

  private:
    KC_ImageStream& myStream;
    std::vector<unsigned char> myBuffer;
    unsigned myPos;
    unsigned myFill;
  };

  // Where file pixels land in the image.
  struct Placement
  {
    // The first column and row are counted in file order, and myWidth and myHeight are the size of
    // the rectangle and so of the image.
    unsigned myFileWidth;
    unsigned myFileHeight;
    unsigned myFirstColumn;
    unsigned myFirstRow;
    unsigned myWidth;
    unsigned myHeight;
    bool myBottomUp;
    bool myRightToLeft;
    int myBytes;

    // The image byte of file pixel (aColumn, aRow) inside the rectangle.
    unsigned char* Target(KC_Image& anImage, unsigned aColumn, unsigned aRow) const
    {
      // Take a bottom-up file of 10 rows and a rectangle of 3 rows starting at picture row 2,
      // which makes myFirstRow 5. File row 5 is then locRow 0 and goes to image row 2, the last
      // one. The pixel must lie inside the rectangle, or the unsigned subtractions wrap.
      const unsigned locRow = aRow - myFirstRow;
      const unsigned locColumn = aColumn - myFirstColumn;
      const unsigned locY = myBottomUp ? myHeight - 1 - locRow : locRow;
      const unsigned locX = myRightToLeft ? myWidth - 1 - locColumn : locColumn;
      return anImage.GetPixel(locX, locY);
    }
    // In a right-to-left file the next file pixel belongs one pixel to the left in the image.
    int Step() const { return myRightToLeft ? -myBytes : myBytes; }
  };

  bool ReadUncompressed(KC_ImageStream& aStream, unsigned aDataStart, const Placement& aPlace, KC_Image& anImage)
  {
    const size_t locRowBytes = (size_t)aPlace.myWidth * aPlace.myBytes;
    // The test for row bytes also keeps the division below from dividing by zero.
    if (aPlace.myWidth == aPlace.myFileWidth && locRowBytes > 0)
    {
      // Whole rows lie one after the other in the file: read many at a time,
      // in pieces large enough to go past the file layer's stream buffer.
      // A small picture takes a piece of its own size, left unfilled.
      const unsigned locRowsPerPiece =
        std::min(aPlace.myHeight, (unsigned)std::max<size_t>(1, (1u << 20) / locRowBytes));
      // An empty height leaves nothing to read.
      if (locRowsPerPiece == 0)
        return true;
      std::unique_ptr<unsigned char[]> locPiece(new (std::nothrow) unsigned char[locRowsPerPiece * locRowBytes]);
      if (!locPiece)
        return false;
      const uint64_t locStart = aDataStart + (uint64_t)aPlace.myBytes * aPlace.myFileWidth * aPlace.myFirstRow;
      // Decode has already put the stream at the first pixel, so a whole picture starts without a
      // seek.
      if (locStart != aStream.GetPos() && !aStream.Seek((unsigned)locStart))
        return false;
      for (unsigned i = 0; i < aPlace.myHeight; i += locRowsPerPiece)
      {
        // The last piece may be shorter. Rows of 7680 bytes go 136 to a piece, so 1080 rows take
        // seven full pieces and one of 128.
        const unsigned locRows = std::min(locRowsPerPiece, aPlace.myHeight - i);
        if (!aStream.Read(locPiece.get(), (unsigned)(locRows * locRowBytes)))
          return false;
        // Target places each row on its own, which turns bottom-up files over; Step handles the
        // direction within the row.
        for (unsigned r = 0; r < locRows; ++r)
          CopyReversed(aPlace.Target(anImage, aPlace.myFirstColumn, aPlace.myFirstRow + i + r),
                       locPiece.get() + r * locRowBytes, aPlace.myWidth, aPlace.myBytes, aPlace.Step());
      }
      return true;
    }
    // A rectangle narrower than the file is read one row at a time, seeking over the columns on
    // either side.
    std::vector<unsigned char> locRow(locRowBytes > 0 ? locRowBytes : 1);
    for (unsigned i = 0; i < aPlace.myHeight; ++i)
    {
      const uint64_t locOffset =
        aDataStart + (uint64_t)aPlace.myBytes *
                       ((uint64_t)aPlace.myFileWidth * (i + aPlace.myFirstRow) + aPlace.myFirstColumn);
      if (locOffset != aStream.GetPos() && !aStream.Seek((unsigned)locOffset))
        return false;
      if (locRowBytes && !aStream.Read(locRow.data(), (unsigned)locRowBytes))
        return false;
      // Target must not be asked for a pixel of an empty row, as its column arithmetic would wrap.
      if (aPlace.myWidth)
        CopyReversed(aPlace.Target(anImage, aPlace.myFirstColumn, aPlace.myFirstRow + i), locRow.data(),
                     aPlace.myWidth, aPlace.myBytes, aPlace.Step());
    }
    return true;
  }

  // Run-length packets: bit 7 set repeats one pixel (header - 127) times,
  // otherwise (header + 1) literal pixels follow. Packets may cross rows.
  bool ReadRunLength(KC_ImageStream& aStream, const Placement& aPlace, KC_Image& anImage)
  {
    ChunkReader locReader(aStream);
    const uint64_t locTotal = (uint64_t)aPlace.myFileWidth * aPlace.myFileHeight;
    const int locBytes = aPlace.myBytes;
    const unsigned locRectEndRow = aPlace.myFirstRow + aPlace.myHeight;
    const unsigned locRectEndColumn = aPlace.myFirstColumn + aPlace.myWidth;
    // Counts pixels of the whole file picture, not of the rectangle. Packets vary in length, so
    // the position of a row is known only by walking through the packets before it.
    uint64_t locIndex = 0;
    while (locIndex < locTotal)
    {
      const unsigned char* locHeader = locReader.Need(1);
      if (!locHeader)
        return false;
      const bool locRepeat = (*locHeader & 0x80) != 0;
      // Header 0x83 is 131 and repeats one pixel 4 times; header 0x03 is followed by 4 literal
      // pixels.
      const unsigned locCount = locRepeat ? *locHeader - 127u : *locHeader + 1u;
      const unsigned char* locPixels = locReader.Need(locRepeat ? (unsigned)locBytes : locCount * locBytes);
      if (!locPixels)
        return false;
      // The covered file pixels, one row piece at a time (pixels past the
      // picture's end are dropped).
      unsigned locDone = 0;
      while (locDone < locCount && locIndex < locTotal)
      {
        // Row and column are worked out anew for each piece. With a width of 10, a packet of 6
        // starting at pixel 8 covers columns 8 and 9, then columns 0 to 3 of the next row. The
        // width cannot be zero here, since the loop would not have started.
        const unsigned locRow = (unsigned)(locIndex / aPlace.myFileWidth);
        const unsigned locColumn = (unsigned)(locIndex % aPlace.myFileWidth);
        const unsigned locPiece = std::min<unsigned>(locCount - locDone, aPlace.myFileWidth - locColumn);
        if (locRow >= aPlace.myFirstRow && locRow < locRectEndRow)
        {
          // The piece is clipped to the rectangle's columns; nothing is copied when the two do not
          // meet.
          const unsigned locFrom = std::max(locColumn, aPlace.myFirstColumn);
          const unsigned locTo = std::min(locColumn + locPiece, locRectEndColumn);
          if (locFrom < locTo)
          {
            unsigned char* locTarget = aPlace.Target(anImage, locFrom, locRow);
            // A repeated pixel is the same wherever the clipping starts, but literals need an
            // offset into the packet. In the example above, a rectangle starting at column 1 takes
            // the second piece from literal 2 + 1 - 0 = 3.
            if (locRepeat)
              FillReversed(locTarget, locPixels, locTo - locFrom, locBytes, aPlace.Step());
            else
              CopyReversed(locTarget, locPixels + (size_t)(locDone + locFrom - locColumn) * locBytes, locTo - locFrom,
                           locBytes, aPlace.Step());
          }
        }
        // Advances by the unclipped piece, so pixels outside the rectangle are still counted.
        locDone += locPiece;
        locIndex += locPiece;
      }
    }
    return true;
  }
}

const char* const* KC_TGALoader::GetExtensions(int* aCount)
{
  static const char* const locExtensions[] = {"TGA"};
  if (aCount)
    *aCount = 1;
  return locExtensions;
}

KC_Image* KC_TGALoader::Load(const char* aPath, int, int, int, int anX0, int anY0, int anX1, int anY1)
{
  KC_ImageFileStream locStream;
  if (!locStream.Open(aPath, true))
  {
    ourLastError = KC_IMAGE_ERROR_FILE;
    return nullptr;
  }
  return Decode(locStream, anX0, anY0, anX1, anY1);
}

namespace
{
  // Colour-mapped and grey pictures are 8-bit, true-colour ones 16, 24 or
  // 32-bit; every run-length type is read (its depth checked while reading).
  int CheckType(unsigned aType, int aDepth, bool& aRunLengthFlag)
  {
    aRunLengthFlag = false;
    // Colour-mapped pixels come out as their 8-bit map indices, because Decode skips the map
    // itself.
    if (aType == 1 || aType == 3)
      return aDepth == 8 ? KC_IMAGE_ERROR_NONE : KC_IMAGE_ERROR_CORRUPT;
    if (aType == 2)
      return (aDepth == 16 || aDepth == 24 || aDepth == 32) ? KC_IMAGE_ERROR_NONE : KC_IMAGE_ERROR_CORRUPT;
    // Bit 3 marks the run-length types, such as 9, 10 and 11.
    if (aType & 8)
    {
      aRunLengthFlag = true;
      return KC_IMAGE_ERROR_NONE;
    }
    return KC_IMAGE_ERROR_UNSUPPORTED;
  }

  // The part of the file's picture to read: the whole picture, or the
  // rectangle (anX0, anY0)-(anX1, anY1) given top-down and left to right,
  // turned into the file's own row and column order.
  int PlaceRectangle(Placement& aPlace, int anX0, int anY0, int anX1, int anY1)
  {
    // One negative coordinate is enough to select the whole picture.
    if (anX0 < 0 || anY0 < 0 || anX1 < 0 || anY1 < 0)
    {
      aPlace.myWidth = aPlace.myFileWidth;
      aPlace.myHeight = aPlace.myFileHeight;
      aPlace.myFirstColumn = 0;
      aPlace.myFirstRow = 0;
      return KC_IMAGE_ERROR_NONE;
    }
    // The second corner is exclusive: (2, 1)-(6, 4) is 4 pixels wide and 3 high.
    aPlace.myWidth = (unsigned)(anX1 > anX0 ? anX1 - anX0 : anX0 - anX1);
    aPlace.myHeight = (unsigned)(anY1 > anY0 ? anY1 - anY0 : anY0 - anY1);
    if ((uint64_t)anX0 + aPlace.myWidth > aPlace.myFileWidth || (uint64_t)anY0 + aPlace.myHeight > aPlace.myFileHeight)
    {
      KC_ERROR("The rectangle (%d, %d)-(%d, %d) lies outside the %ux%u TGA picture", anX0, anY0, anX1, anY1,
               aPlace.myFileWidth, aPlace.myFileHeight);
      return KC_IMAGE_ERROR_ARGUMENTS;
    }
    // Mirrors the start for right-to-left files. With 100 columns, a rectangle from 10 to 30
    // starts at file column 100 - 20 - 10 = 70, which holds picture column 29.
    aPlace.myFirstColumn =
      aPlace.myRightToLeft ? aPlace.myFileWidth - aPlace.myWidth - (unsigned)anX0 : (unsigned)anX0;
    aPlace.myFirstRow = aPlace.myBottomUp ? aPlace.myFileHeight - aPlace.myHeight - (unsigned)anY0 : (unsigned)anY0;
    return KC_IMAGE_ERROR_NONE;
  }

  // The file must be able to hold what is to be read before any pixel memory
  // is taken: a packet of at least one pixel per 128, or every byte up to the
  // rectangle's last pixel.
  bool HoldsThePixels(const Placement& aPlace, bool aRunLengthFlag, uint64_t aPixelBytes)
  {
    const uint64_t locBytes = (uint64_t)(aPlace.myBytes > 0 ? aPlace.myBytes : 1);
    if (aRunLengthFlag)
    {
      // Rounded up: 1000 pixels need at least 8 packets, and with 3-byte pixels each takes 4 bytes
      // or more, 32 in all.
      const uint64_t locPackets = ((uint64_t)aPlace.myFileWidth * aPlace.myFileHeight + 127) / 128;
      return aPixelBytes >= locPackets * (1 + locBytes);
    }
    // An empty rectangle needs no bytes, and a height of 0 would wrap in the subtraction below.
    if (!aPlace.myWidth || !aPlace.myHeight)
      return true;
    const uint64_t locEnd = locBytes * ((uint64_t)aPlace.myFileWidth * (aPlace.myFirstRow + aPlace.myHeight - 1) +
                                        aPlace.myFirstColumn + aPlace.myWidth);
    return aPixelBytes >= locEnd;
  }
}

KC_Image* KC_TGALoader::Decode(KC_ImageStream& aStream, int anX0, int anY0, int anX1, int anY1)
{
  const unsigned locFileSize = aStream.GetSize();
  unsigned char locHeader[locHeaderSize];
  if (locFileSize <= 17 || !aStream.Seek(0) || !aStream.Read(locHeader, locHeaderSize))
  {
    ourLastError = KC_IMAGE_ERROR_CORRUPT;
    return nullptr;
  }
  const unsigned locIdLength = locHeader[0];
  const unsigned locMapType = locHeader[1];
  const unsigned locType = locHeader[2];
  const unsigned locMapLength = KC_ImageReadU16(locHeader + 5);
  const unsigned locMapEntryBits = locHeader[7];
  const int locDepth = locHeader[16];
  const unsigned char locDescriptor = locHeader[17];

  bool locRunLength = false;
  ourLastError = CheckType(locType, locDepth, locRunLength);
  if (ourLastError != KC_IMAGE_ERROR_NONE)
    return nullptr;

  Placement locPlace;
  locPlace.myFileWidth = KC_ImageReadU16(locHeader + 12);
  locPlace.myFileHeight = KC_ImageReadU16(locHeader + 14);
  // Both directions must be known before PlaceRectangle, which mirrors the rectangle by them.
  locPlace.myBottomUp = (locDescriptor & locTopDownBit) == 0;
  locPlace.myRightToLeft = (locDescriptor & locRightToLeftBit) != 0;
  locPlace.myBytes = locDepth / 8;
  ourLastError = PlaceRectangle(locPlace, anX0, anY0, anX1, anY1);
  if (ourLastError != KC_IMAGE_ERROR_NONE)
    return nullptr;
  // The limit applies to the rectangle, so a part of a larger picture can still be loaded.
  if ((uint64_t)locPlace.myWidth * locPlace.myHeight > KC_Image::MAX_PIXELS)
  {
    ourLastError = KC_IMAGE_ERROR_TOO_LARGE;
    return nullptr;
  }

  // The pixels follow the ID text and the colour map, when one is present.
  uint64_t locDataStart = locHeaderSize + locIdLength;
  // Entries are rounded up to whole bytes: 256 entries of 15 bits take 512 bytes. The mapped types
  // 1 and 9 count the map whatever the map type byte says.
  if (locMapType == 1 || locType == 1 || locType == 9)
    locDataStart += (uint64_t)locMapLength * ((locMapEntryBits + 7) / 8);
  // The first test comes first because the unsigned subtraction in the second would wrap if the
  // data started past the end.
  if (locDataStart > locFileSize || !HoldsThePixels(locPlace, locRunLength, locFileSize - locDataStart))
  {
    ourLastError = KC_IMAGE_ERROR_CORRUPT;
    return nullptr;
  }

  KC_Image* locImage = KC_Image::CreateImage(locDepth, locPlace.myWidth, locPlace.myHeight);
  if (!locImage)
  {
    ourLastError = KC_IMAGE_ERROR_INTERNAL;
    return nullptr;
  }
  // The run-length reader relies on this position, as it reads on from wherever the stream stands.
  if (!aStream.Seek((unsigned)locDataStart))
  {
    delete locImage;
    ourLastError = KC_IMAGE_ERROR_CORRUPT;
    return nullptr;
  }
  const bool locOk = locRunLength ? ReadRunLength(aStream, locPlace, *locImage)
                                  : ReadUncompressed(aStream, (unsigned)locDataStart, locPlace, *locImage);
  if (!locOk)
  {
    delete locImage;
    // The size of uncompressed data was checked beforehand, so a failure there is reported as a
    // file error; run-length data can still turn out too short while it is unpacked.
    ourLastError = locRunLength ? KC_IMAGE_ERROR_CORRUPT : KC_IMAGE_ERROR_FILE;
    return nullptr;
  }
  ourLastError = KC_IMAGE_ERROR_NONE;
  return locImage;
}
