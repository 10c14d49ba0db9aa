// The image's filters: the box blur (with its vector row kernels), the colour
// key growth and the mask closing. The rest of KC_Image is in kc_image*.cpp.
#include "kc_image.h"

#include "kc_assert.h"
#include "kc_image_parts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The AVX2 kernels carry a target attribute of their own, so this macro needs only an x86-64 GCC
// or Clang build, not AVX2 enabled for the whole file. Whether they run is decided at run time by
// HaveWideRows.
#define KC_IMAGE_AVX2_ROWS 1
#endif

//----------------------------------------------------------------------------
// Filters

namespace
{
  // Read again at each HaveWideRows call. The wide and narrow kernels produce the same bytes, so
  // the flag changes speed and not results.
  bool ourWideRowsAllowed = true;
}

void KC_ImageAllowWideVectors(bool anAllowFlag)
{
  // A plain bool without synchronisation: set it while no other thread is blurring. It can only
  // hold the wide kernels back; a processor without AVX2 keeps the narrow ones whatever is passed.
  ourWideRowsAllowed = anAllowFlag;
}

namespace
{
  // Column sums of three rows, one per byte, and a copy of the middle row.
  void ColumnSums(const unsigned char* anAbove, const unsigned char* aMiddle, const unsigned char* aBelow,
                  uint16_t* __restrict someSums, unsigned char* __restrict aCopy, size_t aCount)
  {
    // A sum is at most 3 x 255 = 765, so 16 bits hold it. Above or below may be the same pointer
    // as the middle row, which happens at the image's top and bottom, but the two outputs must not
    // overlap anything else.
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i locZero = _mm_setzero_si128();
    for (; i + 16 <= aCount; i += 16)
    {
      const __m128i locA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(anAbove + i));
      const __m128i locB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aMiddle + i));
      const __m128i locC = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aBelow + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(aCopy + i), locB);
      // Interleaving with zero widens bytes to 16 bits. The low halves give sums i to i + 7 and
      // the high halves i + 8 to i + 15, so the two stores keep the byte order.
      const __m128i locLow = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(locA, locZero), _mm_unpacklo_epi8(locB, locZero)),
                                           _mm_unpacklo_epi8(locC, locZero));
      const __m128i locHigh = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(locA, locZero), _mm_unpackhi_epi8(locB, locZero)),
                                            _mm_unpackhi_epi8(locC, locZero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(someSums + i), locLow);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(someSums + i + 8), locHigh);
    }
#endif
    // Finishes the last bytes, fewer than 16 with SSE2, or does the whole row without it.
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
    // The step is 16 source bytes because they widen to sixteen 16-bit sums, which fill one
    // 256-bit register. The widening keeps the order across both lanes, so no permute is needed
    // here.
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
    // Adds the column sums of the left, own and right pixel, which completes the 3 x 3 box for
    // sixteen bytes. aStep is the channel count, so red is added to red and so on. The total is at
    // most 9 x 255 = 2295, and anIndex - aStep must not be negative.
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
    // 65536 / 9 is 7281.8, rounded up to 7282, and the high half of the product is the quotient.
    // The rounding adds 2/9 per unit of the sum, at most 510 for 2295, too little to reach the
    // next whole quotient: 2295 gives 255 and 8 gives 0.
    const __m256i locNinth = _mm256_set1_epi16(7282);
    int i = aFirst;
    // The furthest read is aStep sums past the 32 bytes written, so the caller must leave one
    // pixel of sums beyond aLast.
    for (; i + 32 <= aLast; i += 32)
    {
      const __m256i locLow = _mm256_mulhi_epu16(SumOfThree(someSums, i, aStep), locNinth);
      const __m256i locHigh = _mm256_mulhi_epu16(SumOfThree(someSums, i + 16, aStep), locNinth);
      // Packing works per 128-bit lane; the permute puts the bytes in order.
      __m256i locValue = _mm256_permute4x64_epi64(_mm256_packus_epi16(locLow, locHigh), 0xD8);
      // Mode is a template argument, so the compiler can drop this choice from the loop. The
      // comparison uses the saved original row, because anOut overwrites the image row itself.
      if (Mode == KC_Image::BLUR_LIGHTEN)
        locValue = _mm256_max_epu8(locValue, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aCurrent + i)));
      else if (Mode == KC_Image::BLUR_DARKEN)
        locValue = _mm256_min_epu8(locValue, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aCurrent + i)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(anOut + i), locValue);
    }
    // Fewer than 32 bytes are left; BlurRow carries on from this index with its narrower loops.
    return i;
  }

  bool HaveWideRows()
  {
    // The processor is asked once and the answer kept, while the switch is tested on every call so
    // that it can still be changed later.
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
    // The scalar twin of the vector steps, which has to match them byte for byte. A sum of 900
    // averages to 100; over an original of 120, lighten keeps 120 and darken gives 100.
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
    // One index runs through up to three loops, widest first, each starting where the last
    // stopped. An empty range falls through them all.
    int i = aFirst;
#if defined(KC_IMAGE_AVX2_ROWS)
    if (HaveWideRows())
      i = BlurRowWide<Mode>(someSums, aCurrent, anOut, aStep, aFirst, aLast);
#endif
#if defined(__SSE2__)
    const __m128i locNinth = _mm_set1_epi16(7282); // (sum * 7282) >> 16 is sum / 9 up to 9 x 255
    // After the wide kernel at most one block of 16 remains; without it this loop does the bulk of
    // the row.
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
      // The quotients are at most 255, so the saturating pack clips nothing. A 128-bit register
      // has a single lane, so the bytes are already in order.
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
    // The extra columns supply neighbours for the rectangle's outer pixels. They are read and
    // summed but not written.
    const int locSpanX1 = std::min(anX1 + 1, aWidth);
    const size_t locSpanBytes = (size_t)(locSpanX1 - locSpanX0) * aChannels;
    const size_t locSpanStart = (size_t)locSpanX0 * aChannels;
    // Both saved rows share one block. The row pointers below trade places after each row, so
    // locRows keeps the block's start for the delete.
    unsigned char* locRows = new (std::nothrow) unsigned char[locSpanBytes * 2];
    uint16_t* locSums = new (std::nothrow) uint16_t[locSpanBytes];
    // One of the two allocations may have succeeded; deleting the null one does nothing. The image
    // has not been changed by this pass yet.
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
    // Example with 3 channels and a width of 100: columns 10 to 19 give a span of columns 9 to 20,
    // 36 bytes, of which bytes 3 to 32 are written.
    const int locLast = (anX1 - locSpanX0) * locC;
    const int locSpanEnd = (int)locSpanBytes;
    // Splits the row into left edge, inner part and right edge. A full row of 100 pixels at 3
    // channels has inner bytes 3 to 296 and three edge bytes at each end. For an image one pixel
    // wide both limits become 3, so the inner part is empty and the left edge loop does the pixel
    // once.
    const int locInnerFirst = std::min(std::max(locFirst, locC), locLast);
    const int locInnerLast = std::max(std::min(locLast, locSpanEnd - locC), locInnerFirst);

    const bool locWide = HaveWideRows();
    (void)locWide;
    // The row above the rectangle is outside it and so still original. With aY0 at 0 the buffer
    // stays unset, and the y > 0 test below keeps it from being read.
    if (aY0 > 0)
      memcpy(locPrevious, someData + (size_t)(aY0 - 1) * locRowBytes + locSpanStart, locSpanBytes);
    for (int y = aY0; y < aY1; ++y)
    {
      unsigned char* locRow = someData + (size_t)y * locRowBytes + locSpanStart;
      // On the top row the row stands in for the missing one above and is counted twice; the
      // bottom row does the same below. Elsewhere the row above must come from the copy, since the
      // image already holds its blurred bytes.
      const unsigned char* locAbove = y > 0 ? locPrevious : locRow;
      const unsigned char* locBelow = y + 1 < aHeight ? locRow + locRowBytes : locRow;
#if defined(KC_IMAGE_AVX2_ROWS)
      if (locWide)
        ColumnSumsWide(locAbove, locRow, locBelow, locSums, locCurrent, locSpanBytes);
      else
#endif
        ColumnSums(locAbove, locRow, locBelow, locSums, locCurrent, locSpanBytes);
      // For bytes with no pixel on one side, the byte's own column sum replaces the missing one.
      // Sums and copy are complete before the first write to locRow, so the order of the three
      // parts does not matter.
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
      // The original of this row becomes the row above for the next; the older buffer is refilled
      // by the next column sums.
      std::swap(locPrevious, locCurrent);
    }
    delete[] locRows;
    delete[] locSums;
    return true;
  }
}

bool KC_Image::Blur(unsigned anX, unsigned anY, unsigned aWidth, unsigned aHeight, int aPassCount, int aMode)
{
  // An empty request counts as success. The start must lie inside the image before the
  // subtractions below, which are unsigned and would wrap.
  if (aPassCount <= 0 || anX >= myWidth || anY >= myHeight)
    return true;
  // Start 90 and width 50 in an image 100 wide leaves 10 columns. Comparing with the remaining
  // width avoids adding start and width before they are clipped.
  aWidth = std::min(aWidth, myWidth - anX);
  aHeight = std::min(aHeight, myHeight - anY);
  // Each pass reads the previous pass's result whole; working in place with
  // two saved rows gives the same result as a second image buffer.
  for (int locPass = 0; locPass < aPassCount; ++locPass)
  {
    const int locX0 = (int)anX, locX1 = (int)(anX + aWidth), locY0 = (int)anY, locY1 = (int)(anY + aHeight);
    bool locOk;
    // Picks the kernel once per pass, and any unknown mode means the plain average. Lighten and
    // darken compare with the result of the previous pass, not with the image as it was before the
    // first.
    if (aMode == BLUR_LIGHTEN)
      locOk = BlurPass<BLUR_LIGHTEN>(myData, (int)myWidth, (int)myHeight, myChannels, locX0, locX1, locY0, locY1);
    else if (aMode == BLUR_DARKEN)
      locOk = BlurPass<BLUR_DARKEN>(myData, (int)myWidth, (int)myHeight, myChannels, locX0, locX1, locY0, locY1);
    else
      locOk = BlurPass<BLUR_AVERAGE>(myData, (int)myWidth, (int)myHeight, myChannels, locX0, locX1, locY0, locY1);
    // Passes already done stay in the image; a false return does not restore it.
    if (!locOk)
      return false;
  }
  return true;
}

bool KC_Image::Blur(int aPassCount, int aMode)
{
  return Blur(0, 0, myWidth, myHeight, aPassCount, aMode);
}

namespace
{
  // One pass of the colour key growth over a rectangle: reads one buffer of
  // the image, writes the other. Neighbours past the image's edge repeat the
  // edge pixel.
  struct ColorKeyPass
  {
    // Both buffers hold a whole image of the same size. A pass reads only this one and writes only
    // the other, so pixels changed in a pass cannot influence their neighbours in it.
    unsigned char* myRead;
    unsigned char* myWrite;
    int myWidth, myHeight, myChannels;
    // Borrowed, and compared over myChannels bytes; the caller keeps it alive during the passes.
    const unsigned char* myKey;
    const int (*myOffsets)[2];
    int myOffsetCount;

    const unsigned char* Neighbour(int anX, int anY, int anOffset) const
    {
      // The first number of an offset is the column step and the second the row step.
      const int locNx = ClampIndex(anX + myOffsets[anOffset][0], myWidth);
      const int locNy = ClampIndex(anY + myOffsets[anOffset][1], myHeight);
      return myRead + ((size_t)locNy * myWidth + locNx) * myChannels;
    }

    // Every byte of the pixel has to match exactly, the alpha byte of a 32-bit pixel included.
    bool IsKey(const unsigned char* aPixel) const { return memcmp(aPixel, myKey, (size_t)myChannels) == 0; }

    // A key pixel takes the average of its non-key neighbours (itself
    // included in the neighbourhood); with none, it stays the key.
    void FillPixel(int anX, int anY, unsigned char* anOut) const
    {
      // Four sums, so a pixel can have at most four channels.
      unsigned locSums[4] = {0, 0, 0, 0};
      unsigned locUsed = 0;
      for (int n = 0; n < myOffsetCount; ++n)
      {
        const unsigned char* locNeighbour = Neighbour(anX, anY, n);
        // The centre is a key pixel whenever this method runs, so it drops out here too and does
        // not dilute the average.
        if (IsKey(locNeighbour))
          continue;
        for (int k = 0; k < myChannels; ++k)
          locSums[k] += locNeighbour[k];
        ++locUsed;
      }
      // Neighbours of 10, 20 and 40 give 70 / 3 = 23, rounded down. With none used, the division
      // is skipped and the key copied by Run stays.
      if (locUsed)
        for (int k = 0; k < myChannels; ++k)
          anOut[k] = (unsigned char)(locSums[k] / locUsed);
    }

    // A non-key pixel next to a key pixel becomes the key.
    void SpreadPixel(int anX, int anY, unsigned char* anOut) const
    {
      for (int n = 0; n < myOffsetCount; ++n)
      {
        if (myOffsets[n][0] == 0 && myOffsets[n][1] == 0)
          continue;
        // One key neighbour is enough, so the search ends at the first.
        if (IsKey(Neighbour(anX, anY, n)))
        {
          memcpy(anOut, myKey, (size_t)myChannels);
          return;
        }
      }
    }

    void Run(bool aFillFlag, int anX0, int anY0, int anX1, int anY1) const
    {
      for (int y = anY0; y < anY1; ++y)
      {
        for (int x = anX0; x < anX1; ++x)
        {
          const unsigned char* locCentre = myRead + ((size_t)y * myWidth + x) * myChannels;
          unsigned char* locOut = myWrite + ((size_t)y * myWidth + x) * myChannels;
          const bool locCentreIsKey = IsKey(locCentre);
          // The copy comes first because the write buffer holds an older pass, and the two methods
          // below write only when they change the pixel.
          memcpy(locOut, locCentre, (size_t)myChannels);
          if (aFillFlag && locCentreIsKey)
            FillPixel(x, y, locOut);
          else if (!aFillFlag && !locCentreIsKey)
            SpreadPixel(x, y, locOut);
        }
      }
    }
  };
}

bool KC_Image::GrowColorKey(bool aFillFlag, const void* aKeyPixel, int anX, int anY, int aWidth, int aHeight,
                            int aPassCount, bool anEightNeighboursFlag)
{
  if (!aKeyPixel)
    return false;
  // In each of the four rectangle arguments -1 asks for the default: start at 0, or the full size
  // of the image. Other negative values end in the early success below.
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
  // Added in 64 bits, since a large width plus the start could overflow an int. A start of 10 with
  // the full width of 100 gives 110 and is cut to 100.
  const int locX1 = (int)std::min<int64_t>((int64_t)anX + aWidth, (int)myWidth);
  const int locY1 = (int)std::min<int64_t>((int64_t)anY + aHeight, (int)myHeight);
  unsigned char locKey[4] = {0, 0, 0, 0};
  memcpy(locKey, aKeyPixel, (size_t)myChannels);

  unsigned char* locSecond = AllocatePixels((size_t)myDataSize);
  if (!locSecond)
    return false;
  // Passes write only inside the rectangle, so the surroundings must be the same in both buffers
  // from the start; neighbours are read there, and either buffer may end up holding the result.
  memcpy(locSecond, myData, (size_t)myDataSize);
  static const int locOffsets8[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0},
                                        {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
  static const int locOffsets4[5][2] = {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}};
  ColorKeyPass locPass = {myData,
                          locSecond,
                          (int)myWidth,
                          (int)myHeight,
                          myChannels,
                          locKey,
                          anEightNeighboursFlag ? locOffsets8 : locOffsets4,
                          anEightNeighboursFlag ? 9 : 5};
  // Each pass moves the border between key and colour by one pixel, because the swap makes its
  // output the next input.
  for (int i = 0; i < aPassCount; ++i)
  {
    locPass.Run(aFillFlag, anX, anY, locX1, locY1);
    std::swap(locPass.myRead, locPass.myWrite);
  }
  // After the last swap the result is in the read buffer.
  if (locPass.myRead != myData)
    memcpy(myData, locPass.myRead, (size_t)myDataSize);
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
  // All growing steps come before all shrinking ones, which is what closes gaps. A one-pixel hole
  // in a field of 255 is filled by the first step and survives the second, as its neighbours are
  // all 255 by then, while the field's outer border goes out by one and back.
  for (int locStep = 0; locStep < 2 * aPassCount; ++locStep)
  {
    const bool locDilate = locStep < aPassCount;
    // Neighbours are read from myData and changes go to the copy, so a step does not feed on its
    // own output.
    memcpy(locSecond, myData, (size_t)myDataSize);
    for (int y = (int)anY; y < (int)(anY + aHeight); ++y)
    {
      for (int x = (int)anX; x < (int)(anX + aWidth); ++x)
      {
        const unsigned char locValue = myData[(size_t)y * locW + x];
        // Growing can change only zero pixels and shrinking only non-zero ones; the rest keep
        // their copied value.
        if (locDilate ? locValue != 0 : locValue == 0)
          continue;
        bool locHit = false;
        for (int dy = -1; dy <= 1 && !locHit; ++dy)
        {
          for (int dx = -1; dx <= 1 && !locHit; ++dx)
          {
            // Past the image's edge the edge pixel repeats, so a mask touching the border is not
            // worn away from that side.
            const unsigned char locNeighbour =
              myData[(size_t)ClampIndex(y + dy, locH) * locW + ClampIndex(x + dx, locW)];
            // To survive shrinking, a pixel needs its whole neighbourhood equal to its own value.
            // Growing asks only for some non-zero neighbour and then writes 255.
            locHit = locDilate ? locNeighbour != 0 : locNeighbour != locValue;
          }
        }
        if (locHit)
          locSecond[(size_t)y * locW + x] = locDilate ? 255 : 0;
      }
    }
    // The finished step becomes the input of the next, and after the last one it is the result.
    memcpy(myData, locSecond, (size_t)myDataSize);
  }
  delete[] locSecond;
  return true;
}

bool KC_Image::CloseMask(int aPassCount)
{
  return CloseMask(0, 0, myWidth, myHeight, aPassCount);
}
